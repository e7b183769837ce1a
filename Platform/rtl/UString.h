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
// The same conversion written into Out, which keeps its block when the text
// fits (a caller that converts many values reuses one buffer).
void UTF8ToString(std::string_view Utf8, UnicodeString& Out);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string UTF8Encode(UnicodeStringView S);

// Writes the code point CP (up to U+10FFFF, not a surrogate) as UTF-8 at Out,
// which has room for 4 bytes; answers the end of what it wrote.
inline char* PutUTF8(char* Out, uint32_t CP) noexcept {
  if (CP < 0x80) {
    *Out++ = static_cast<char>(CP);
  } else if (CP < 0x800) {
    *Out++ = static_cast<char>(0xC0 | (CP >> 6));
    *Out++ = static_cast<char>(0x80 | (CP & 0x3F));
  } else if (CP < 0x10000) {
    *Out++ = static_cast<char>(0xE0 | (CP >> 12));
    *Out++ = static_cast<char>(0x80 | ((CP >> 6) & 0x3F));
    *Out++ = static_cast<char>(0x80 | (CP & 0x3F));
  } else {
    *Out++ = static_cast<char>(0xF0 | (CP >> 18));
    *Out++ = static_cast<char>(0x80 | ((CP >> 12) & 0x3F));
    *Out++ = static_cast<char>(0x80 | ((CP >> 6) & 0x3F));
    *Out++ = static_cast<char>(0x80 | (CP & 0x3F));
  }
  return Out;
}

// Shorthands for code and tests that mix the two encodings.
inline UnicodeString U(std::string_view Utf8) { return UTF8ToString(Utf8); }
inline std::string ToUtf8(UnicodeStringView S) { return UTF8Encode(S); }

}  // namespace zk
