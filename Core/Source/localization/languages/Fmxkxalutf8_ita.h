// The "Italian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_ita_Messages();
// Fills the table and registers it as "Italian".
void Fmxkxalutf8_ita_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_ita_Finalize();

}  // namespace zk
