// Reading the language tables in the localization tests.
#pragma once

#include <string>

#include "generation/fmxZKReportGenerator.h"
#include "localization/fmxZKReportLocalize.h"
#include "rtl/SysUtils.h"

namespace zktest {

inline std::string Utf8(const zk::UnicodeString& S) { return zk::ToUtf8(S); }

// The table of the language a generator is set to.
inline const zk::TKXAMessages& TableOf(const char16_t* Language) {
  zk::TZKReportGenerator Gen;
  Gen.SetLanguage(Language);
  return *zk::KXA_GetMessageTable(&Gen);
}

inline const zk::TKXAMessages& English() { return TableOf(u"English (US)"); }

}  // namespace zktest
