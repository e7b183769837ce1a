// The "Bulgarian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_bul_Messages();
// Fills the table and registers it as "Bulgarian".
void Fmxkxalutf8_bul_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_bul_Finalize();

}  // namespace zk
