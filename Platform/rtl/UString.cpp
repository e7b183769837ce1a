/*
 * Converts text between UTF-8 and UTF-16 in single forward passes that replace malformed input
 * with U+FFFD instead of failing, decoding into a caller's buffer and encoding through PutUTF8.
 */
#include "rtl/UString.h"

namespace zk {

UnicodeString UTF8ToString(std::string_view s) {
  UnicodeString out;
  UTF8ToString(s, out);
  return out;
}

void UTF8ToString(std::string_view s, UnicodeString& out) {
  // A text never has more UTF-16 units than its UTF-8 bytes: the units are
  // written into the room of that many, which is then cut to what was written.
  const size_t n = s.size();
  out.resize(n);
  Char* const first = out.data();
  Char* w = first;
  size_t i = 0;
  // The bounds check comes first, so a sequence cut off by the end of the text fails here and is
  // never read past.
  auto cont = [&](size_t k) { return k < n && (static_cast<uint8_t>(s[k]) & 0xC0) == 0x80; };
  while (i < n) {
    uint8_t c = static_cast<uint8_t>(s[i]);
    if (c < 0x80) {
      // A run of ASCII characters.
      do {
        *w++ = static_cast<Char>(c);
        if (++i == n) break;
        c = static_cast<uint8_t>(s[i]);
      } while (c < 0x80);
      continue;
    }
    uint32_t cp;
    size_t len;
    if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
      cp = ((c & 0x1Fu) << 6) | (static_cast<uint8_t>(s[i + 1]) & 0x3Fu); len = 2;
    } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
      cp = ((c & 0x0Fu) << 12) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 6) |
           (static_cast<uint8_t>(s[i + 2]) & 0x3Fu);
      len = 3;
      // Overlong forms and encoded surrogates still consume all three bytes, so E0 80 80 yields a
      // single U+FFFD.
      if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) { cp = 0xFFFD; }
    } else if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      cp = ((c & 0x07u) << 18) | ((static_cast<uint8_t>(s[i + 1]) & 0x3Fu) << 12) |
           ((static_cast<uint8_t>(s[i + 2]) & 0x3Fu) << 6) | (static_cast<uint8_t>(s[i + 3]) & 0x3Fu);
      len = 4;
      if (cp < 0x10000 || cp > 0x10FFFF) { cp = 0xFFFD; }
    } else { cp = 0xFFFD; len = 1; }
    if (cp >= 0x10000) {
      // The remaining 20 bits split into two halves: U+1F600 leaves 0xF600, giving D83D and DE00.
      cp -= 0x10000;
      *w++ = static_cast<Char>(0xD800 + (cp >> 10));
      *w++ = static_cast<Char>(0xDC00 + (cp & 0x3FF));
    } else {
      *w++ = static_cast<Char>(cp);
    }
    i += len;
  }
  out.resize(static_cast<size_t>(w - first));
}

std::string UTF8Encode(UnicodeStringView s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    uint32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      // The low surrogate is already part of cp.
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      // PutUTF8 must not be given a surrogate, so an unpaired one is replaced first.
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else {
      char bytes[4];
      out.append(bytes, static_cast<size_t>(PutUTF8(bytes, cp) - bytes));
    }
  }
  return out;
}

}  // namespace zk
