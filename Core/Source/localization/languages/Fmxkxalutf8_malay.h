// The "Malay" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_malay_Messages();
// Fills the table and registers it as "Malay".
void Fmxkxalutf8_malay_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_malay_Finalize();

}  // namespace zk
