// The "Korean" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_kr_Messages();
// Fills the table and registers it as "Korean".
void Fmxkxalutf8_kr_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_kr_Finalize();

}  // namespace zk
