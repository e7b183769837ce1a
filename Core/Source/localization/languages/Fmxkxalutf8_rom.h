// The "Romanian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_rom_Messages();
// Fills the table and registers it as "Romanian".
void Fmxkxalutf8_rom_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_rom_Finalize();

}  // namespace zk
