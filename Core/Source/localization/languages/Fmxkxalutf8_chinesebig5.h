// The "Chinese (Big5)" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_chinesebig5_Messages();
// Fills the table and registers it as "Chinese (Big5)".
void Fmxkxalutf8_chinesebig5_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_chinesebig5_Finalize();

}  // namespace zk
