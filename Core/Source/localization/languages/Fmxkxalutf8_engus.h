// The "English (US)" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_engus_Messages();
// Fills the table and registers it as "English (US)".
void Fmxkxalutf8_engus_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_engus_Finalize();

}  // namespace zk
