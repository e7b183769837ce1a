// The "Armenian" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_arm_Messages();
// Fills the table and registers it as "Armenian".
void Fmxkxalutf8_arm_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_arm_Finalize();

}  // namespace zk
