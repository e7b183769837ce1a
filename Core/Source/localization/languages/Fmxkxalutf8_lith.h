// The "Lithuanian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_lith_Messages();
// Fills the table and registers it as "Lithuanian".
void Fmxkxalutf8_lith_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_lith_Finalize();

}  // namespace zk
