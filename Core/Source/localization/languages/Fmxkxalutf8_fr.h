// The "French" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_fr_Messages();
// Fills the table and registers it as "French".
void Fmxkxalutf8_fr_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_fr_Finalize();

}  // namespace zk
