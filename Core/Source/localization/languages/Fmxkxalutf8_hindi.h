// The "Hindi" language table.
#pragma once

#include "localization/fmxZKReportMessageIDs.h"

namespace zk {

// The table (filled while the module is started).
PKXAMessages Fmxkxalutf8_hindi_Messages();
// Fills the table and registers it as "Hindi".
void Fmxkxalutf8_hindi_Initialize();
// Releases the strings of the table.
void Fmxkxalutf8_hindi_Finalize();

}  // namespace zk
