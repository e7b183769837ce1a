// The "Norwegian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_norbok_Messages();
// Fills the table and registers it as "Norwegian".
void Fmxkxalutf8_norbok_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_norbok_Finalize();

}  // namespace zk
