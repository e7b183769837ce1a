// The "Dutch (NL)" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_dutch_Messages();
// Fills the table and registers it as "Dutch (NL)".
void Fmxkxalutf8_dutch_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_dutch_Finalize();

}  // namespace zk
