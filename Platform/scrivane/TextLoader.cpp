// Plain text: decoding (byte-order marks, UTF-8, UTF-16, code pages) and
// loading into a control.
#include <string>
#include <string_view>

#include <unicode/ucnv.h>

#include "scrivane/DocumentLoader.h"
#include "scrivane/Scrivane.h"

namespace zk {

namespace {

// Windows-1252 in 0x80..0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                      0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

// Checks the whole buffer by decoding each sequence; empty input is valid. For E2 82 AC the lead
// byte gives length 3 and cp 0x2, then the next bytes make it 0x82 and 0x20AC.
bool IsValidUtf8(const uint8_t* D, size_t N) {
  size_t i = 0;
  while (i < N) {
    const uint8_t c = D[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t len;
    uint32_t cp;
    if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
    else return false;
    // A sequence cut off by the end of the buffer makes the text invalid, and the test keeps the
    // loop below from reading past N.
    if (N - i < len) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((D[i + k] & 0xC0) != 0x80) return false;
      cp = cp << 6 | (D[i + k] & 0x3F);
    }
    static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
    // Rejects values written longer than needed, values above the Unicode range and UTF-16
    // surrogates. C0 80 decodes to 0, which is below the two-byte minimum 0x80, so it fails.
    if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

UnicodeString Utf16(const uint8_t* D, size_t N, bool BigEndian) {
  UnicodeString s;
  s.reserve(N / 2);
  for (size_t i = 0; i + 1 < N; i += 2)
    s.push_back(static_cast<Char>(BigEndian ? (D[i] << 8 | D[i + 1]) : (D[i + 1] << 8 | D[i])));
  if (N % 2) s.push_back(u'\uFFFD');  // a lone last byte
  return s;
}

UnicodeString CodePageText(const uint8_t* D, size_t N, uint32_t CodePage) {
  if (CodePage == 65001) return UTF8ToString(std::string_view(reinterpret_cast<const char*>(D), N));
  if (CodePage == 1252 || CodePage == 28591) {
    // Both code pages map a byte to the character of the same value, except that 1252 looks up
    // 0x80 to 0x9F in the table: 0x80 reads entry 0 and gives 0x20AC.
    UnicodeString s;
    s.reserve(N);
    for (size_t i = 0; i < N; ++i) {
      const uint8_t c = D[i];
      s.push_back(CodePage == 1252 && c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : static_cast<Char>(c));
    }
    return s;
  }
  // Other code pages through ICU's converters, by their usual names.
  const std::string n = std::to_string(CodePage);
  for (const std::string& name : {"windows-" + n, "cp" + n, "ibm-" + n}) {
    UErrorCode err = U_ZERO_ERROR;
    UConverter* conv = ucnv_open(name.c_str(), &err);
    // A name ICU does not know leads to the next spelling, while a failed conversion further down
    // leaves the loop for the fallback.
    if (U_FAILURE(err) || !conv) continue;
    UnicodeString s(N * 2 + 1, u'\0');
    err = U_ZERO_ERROR;
    const int32_t len = ucnv_toUChars(conv, reinterpret_cast<UChar*>(s.data()), static_cast<int32_t>(s.size()),
                                      reinterpret_cast<const char*>(D), static_cast<int32_t>(N), &err);
    ucnv_close(conv);
    if (U_FAILURE(err) || len < 0) break;
    s.resize(static_cast<size_t>(len));
    return s;
  }
  // The recursion ends at once because 1252 is handled above without a converter.
  return CodePageText(D, N, 1252);  // unknown code page: the common default
}

// UTF-16 without a byte-order mark: high halves mostly zero.
bool LooksLikeUtf16(const uint8_t* D, size_t N, bool& BigEndian) {
  if (N < 2 || N % 2 != 0) return false;
  size_t zeroEven = 0, zeroOdd = 0;
  for (size_t i = 0; i < N; i += 2) {
    if (D[i] == 0) ++zeroEven;
    if (D[i + 1] == 0) ++zeroOdd;
  }
  const size_t units = N / 2;
  // At least half of the units must have a zero high byte, and zeros must be fewer on the other
  // side. 48 00 69 00 has 2 units, zeroOdd 2 and zeroEven 0, so it is little-endian.
  if (zeroOdd * 2 >= units && zeroEven < zeroOdd) {
    BigEndian = false;
    return true;
  }
  if (zeroEven * 2 >= units && zeroOdd < zeroEven) {
    BigEndian = true;
    return true;
  }
  return false;
}

}  // namespace

// The order decides the result. A byte-order mark wins over both parameters and is dropped from
// the text. Then a demanded Unicode is read as little-endian, the automatic mode may guess UTF-16,
// and valid UTF-8 is preferred to CodePage, which therefore matters only for bytes that are not
// UTF-8.
UnicodeString ZKDecodeText(const uint8_t* Data, size_t Size, TZKYesNoAuto Unicode, uint32_t CodePage) {
  if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF)
    return UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data) + 3, Size - 3));
  if (Size >= 2 && Data[0] == 0xFF && Data[1] == 0xFE) return Utf16(Data + 2, Size - 2, false);
  if (Size >= 2 && Data[0] == 0xFE && Data[1] == 0xFF) return Utf16(Data + 2, Size - 2, true);
  bool big = false;
  if (Unicode == zkynaYes) return Utf16(Data, Size, false);
  if (Unicode == zkynaAuto && LooksLikeUtf16(Data, Size, big)) return Utf16(Data, Size, big);
  if (IsValidUtf8(Data, Size)) return UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  return CodePageText(Data, Size, CodePage);
}

void LoadTextFromStream(TCustomScrivane& Control, TStream& Stream, TZKYesNoAuto Unicode, uint32_t CodePage) {
  // The value 0xFFFFFFFF asks for the control's default code page.
  if (CodePage == 0xFFFFFFFF) CodePage = static_cast<uint32_t>(Control.GetRTFProperties().GetDefaultCodePage());
  const TBytes bytes = [&] {
    const int64_t rest = Stream.GetRemaining();
    TBytes b(static_cast<size_t>(rest > 0 ? rest : 0));
    if (!b.empty()) Stream.ReadBuffer(b.data(), static_cast<int64_t>(b.size()));
    return b;
  }();
  const UnicodeString text = ZKDecodeText(bytes.data(), bytes.size(), Unicode, CodePage);
  // Built aside, then moved in: a failure leaves the document as it was.
  TCustomZKData scratch;
  // The scratch data needs the control's style so that tabs expand and style numbers are checked
  // as they would be in the control.
  scratch.SetZKStyle(Control.GetStyle());
  scratch.AddTextNLW(text, 0, 0, 0);
  Control.Clear();
  Control.GetZKData()->MoveItemsFrom(scratch);
}

}  // namespace zk
