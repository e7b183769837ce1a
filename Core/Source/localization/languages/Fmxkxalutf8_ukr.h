// The "Ukrainian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_ukr_Messages();
// Fills the table and registers it as "Ukrainian".
void Fmxkxalutf8_ukr_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_ukr_Finalize();

}  // namespace zk
