// The "Russian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_rus_Messages();
// Fills the table and registers it as "Russian".
void Fmxkxalutf8_rus_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_rus_Finalize();

}  // namespace zk
