// The "Hungarian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_hun_Messages();
// Fills the table and registers it as "Hungarian".
void Fmxkxalutf8_hun_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_hun_Finalize();

}  // namespace zk
