// The "Farsi" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_farsi_Messages();
// Fills the table and registers it as "Farsi".
void Fmxkxalutf8_farsi_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_farsi_Finalize();

}  // namespace zk
