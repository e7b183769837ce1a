// The "Polish" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_polish_Messages();
// Fills the table and registers it as "Polish".
void Fmxkxalutf8_polish_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_polish_Finalize();

}  // namespace zk
