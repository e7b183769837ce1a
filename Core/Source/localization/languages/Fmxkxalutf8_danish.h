// The "Danish" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_danish_Messages();
// Fills the table and registers it as "Danish".
void Fmxkxalutf8_danish_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_danish_Finalize();

}  // namespace zk
