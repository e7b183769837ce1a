// The "Turkish" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_turkish_Messages();
// Fills the table and registers it as "Turkish".
void Fmxkxalutf8_turkish_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_turkish_Finalize();

}  // namespace zk
