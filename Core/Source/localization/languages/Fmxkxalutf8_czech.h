// The "Czech" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_czech_Messages();
// Fills the table and registers it as "Czech".
void Fmxkxalutf8_czech_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_czech_Finalize();

}  // namespace zk
