// The "German" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_de_Messages();
// Fills the table and registers it as "German".
void Fmxkxalutf8_de_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_de_Finalize();

}  // namespace zk
