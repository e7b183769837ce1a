// The "Chinese (Simplified)" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_chszh_Messages();
// Fills the table and registers it as "Chinese (Simplified)".
void Fmxkxalutf8_chszh_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_chszh_Finalize();

}  // namespace zk
