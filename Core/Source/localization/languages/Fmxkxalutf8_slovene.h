// The "Slovenian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_slovene_Messages();
// Fills the table and registers it as "Slovenian".
void Fmxkxalutf8_slovene_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_slovene_Finalize();

}  // namespace zk
