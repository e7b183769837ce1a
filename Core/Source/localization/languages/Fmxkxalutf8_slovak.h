// The "Slovak" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_slovak_Messages();
// Fills the table and registers it as "Slovak".
void Fmxkxalutf8_slovak_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_slovak_Finalize();

}  // namespace zk
