// The "Finnish" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_fin_Messages();
// Fills the table and registers it as "Finnish".
void Fmxkxalutf8_fin_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_fin_Finalize();

}  // namespace zk
