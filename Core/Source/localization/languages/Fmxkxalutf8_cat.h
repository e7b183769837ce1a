// The "Catalan" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_cat_Messages();
// Fills the table and registers it as "Catalan".
void Fmxkxalutf8_cat_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_cat_Finalize();

}  // namespace zk
