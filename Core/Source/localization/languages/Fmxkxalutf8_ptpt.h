// The "Portuguese (Portuguese)" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_ptpt_Messages();
// Fills the table and registers it as "Portuguese (Portuguese)".
void Fmxkxalutf8_ptpt_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_ptpt_Finalize();

}  // namespace zk
