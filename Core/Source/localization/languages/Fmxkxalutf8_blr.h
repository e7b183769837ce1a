// The "Byelorussian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_blr_Messages();
// Fills the table and registers it as "Byelorussian".
void Fmxkxalutf8_blr_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_blr_Finalize();

}  // namespace zk
