// The "Thai" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_thai_Messages();
// Fills the table and registers it as "Thai".
void Fmxkxalutf8_thai_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_thai_Finalize();

}  // namespace zk
