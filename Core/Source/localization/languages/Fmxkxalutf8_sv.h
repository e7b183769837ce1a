// The "Swedish" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_sv_Messages();
// Fills the table and registers it as "Swedish".
void Fmxkxalutf8_sv_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_sv_Finalize();

}  // namespace zk
