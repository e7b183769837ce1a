// The "Japanese" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_japanese_Messages();
// Fills the table and registers it as "Japanese".
void Fmxkxalutf8_japanese_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_japanese_Finalize();

}  // namespace zk
