// Number parsing of the document component: the routines its readers and the
// report library use to turn text into numbers.
#pragma once

#include <cstdint>

#include "rtl/UString.h"

namespace zk {

// A 32-bit integer from text: an optional sign, then decimal digits or '$'/'0x'
// hexadecimal digits; surrounding blanks are allowed. Anything else, and values
// outside the 32-bit range, raise EConvertError "'%s' is not a valid integer value".
int32_t ZKStrToIntW(const UnicodeString& S);

// A floating number from text with the decimal separator of the global
// FormatSettings (exponents allowed, surrounding blanks allowed). Anything else
// raises EConvertError "'%s' is not a valid floating point value".
double ZKStrToFloatW(const UnicodeString& S);

}  // namespace zk
