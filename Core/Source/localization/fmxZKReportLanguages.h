// Starts the 34 language tables in registration order ("English (US)" last,
// so that it is the default language) and stops them in reverse order.
#pragma once

namespace zk {

// The English names of the built-in languages, in registration order.
extern const char16_t* const ZKALanguageTableNames[34];

void fmxZKReportLanguages_Initialize();
void fmxZKReportLanguages_Finalize();

}  // namespace zk
