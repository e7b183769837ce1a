/*
 * Forwards to the runtime conversions and catches nothing, so their exceptions reach callers.
 */
#include "scrivane/ZKStrings.h"

#include "rtl/SysUtils.h"

namespace zk {

int32_t ZKStrToIntW(const UnicodeString& S) { return StrToInt(S); }

double ZKStrToFloatW(const UnicodeString& S) { return StrToFloat(S, FormatSettings); }

}  // namespace zk
