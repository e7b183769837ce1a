// String, number-text and container helpers of the document component, used
// by its readers and writers and by the report library.
//
// Interface strings: the component's interface string form is UTF-16, the
// same as the library's strings, so ZKU_UnicodeToUIString and
// ZKU_UIStringToUnicode hand the text back unchanged; they mark the places
// where text crosses between the two.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Lists.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "rtl/UString.h"
#include "scrivane/ZKStrings.h"

namespace zk {

// ---- containers --------------------------------------------------------------
// An owning list of objects, with checked indices (EListError).
template <class T>
using TZKList = TObjectList<T>;
using TZKIntegerList = TList<int32_t>;
using TZKMemoryStream = TMemoryStream;
using TZKStringList = TStringList;

// Frees what P owns and leaves it empty.
template <class T>
void ZKFreeAndNil(std::unique_ptr<T>& P) noexcept { P.reset(); }

// ---- formatting ----------------------------------------------------------------
// The platform's Format for UTF-16 text (%s, %d, %x, %f, ... and %0:s
// indexes); a malformed format or a missing argument raises EConvertError.
UnicodeString ZKFormatW(const UnicodeString& Fmt, const std::vector<TVarRec>& Args);
// The same for UTF-8 text (the native format's lines): the format is read
// as UTF-8 and the result written as UTF-8.
std::string ZKFormatA(const std::string& Fmt, const std::vector<TVarRec>& Args);
// S between two Quote characters, each Quote inside doubled: abc -> 'abc',
// it's -> 'it''s'.
UnicodeString ZKQuotedStrW(const UnicodeString& S, Char Quote = u'\'');

// ---- Unicode ---------------------------------------------------------------------
inline UnicodeString ZKU_UnicodeToUIString(const UnicodeString& S) { return S; }
inline UnicodeString ZKU_UIStringToUnicode(const UnicodeString& S) { return S; }
// The UTF-16 form of one code point (a surrogate pair above U+FFFF). Values
// that are not code points (surrogates, above U+10FFFF) give U+FFFD.
UnicodeString ZKU_UnicodeCharToUTF16(uint32_t CodePoint);
// Unicode case mapping (the current locale's, through ICU).
UnicodeString ZKLowerCaseW(const UnicodeString& S);
UnicodeString ZKUpperCaseW(const UnicodeString& S);
// S with its first character in upper case and the rest unchanged.
UnicodeString ZKUpperCaseFirstLetterW(const UnicodeString& S);
// S repeated Count times; Count <= 0 gives ''. A result of more than 2^30
// characters raises EOutOfMemory "Out of memory".
UnicodeString ZKMakeStringOfString(const UnicodeString& S, int Count);

// ---- numbers as text -------------------------------------------------------------
// Upper-case Roman numerals for 1 to 3999 (MCMXCIV); the decimal text otherwise.
UnicodeString ZK_IntToRoman(int32_t Value);
// Letters for 1 and up: A..Z, then AA, AB, ... (upper case); decimal text for 0 and below.
UnicodeString ZK_IntToAlpha(int32_t Value);
// Lower-case Greek letters for 1 and up: α..ω (24 letters), then αα, αβ, ...;
// decimal text for 0 and below.
UnicodeString ZK_IntToLowerGreek(int32_t Value);
// Upper-case hexadecimal with at least Digits digits (a negative value gives
// its 64-bit two's-complement pattern).
UnicodeString ZKIntToHexW(int64_t Value, int Digits);

}  // namespace zk
