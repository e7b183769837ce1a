// The "Portuguese (Brazilian)" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_ptbr_Messages();
// Fills the table and registers it as "Portuguese (Brazilian)".
void Fmxkxalutf8_ptbr_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_ptbr_Finalize();

}  // namespace zk
