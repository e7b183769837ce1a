// UTF-16 strings, the text type of the whole library, and their UTF-8 conversions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zk {

using Char = char16_t;
using UnicodeString = std::u16string;
using UnicodeStringView = std::u16string_view;

// UTF-8 bytes to UTF-16; malformed sequences become U+FFFD, never an error.
UnicodeString UTF8ToString(std::string_view Utf8);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string UTF8Encode(UnicodeStringView S);

// Shorthands for code and tests that mix the two encodings.
inline UnicodeString U(std::string_view Utf8) { return UTF8ToString(Utf8); }
inline std::string ToUtf8(UnicodeStringView S) { return UTF8Encode(S); }

}  // namespace zk
