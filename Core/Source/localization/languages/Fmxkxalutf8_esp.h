// The "Spanish" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_esp_Messages();
// Fills the table and registers it as "Spanish".
void Fmxkxalutf8_esp_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_esp_Finalize();

}  // namespace zk
