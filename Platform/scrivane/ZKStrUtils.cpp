/*
 * Turns numbers and text into the strings that documents show or store, mostly as free functions
 * that share no state. Case mapping, formatting and hex conversion pass straight to the platform
 * library, while quoting, UTF-16 encoding, repetition and numbering are worked out here. Numbers
 * that a numbering style cannot express fall back to decimal text instead of raising an error.
 */
#include "scrivane/ZKStrUtils.h"

namespace zk {

UnicodeString ZKFormatW(const UnicodeString& Fmt, const std::vector<TVarRec>& Args) { return Format(Fmt, Args); }

std::string ZKFormatA(const std::string& Fmt, const std::vector<TVarRec>& Args) {
  return UTF8Encode(Format(UTF8ToString(Fmt), Args));
}

UnicodeString ZKQuotedStrW(const UnicodeString& S, Char Quote) {
  UnicodeString r;
  r.reserve(S.size() + 2);
  r += Quote;
  for (Char c : S) {
    r += c;
    if (c == Quote) r += c;
  }
  r += Quote;
  return r;
}

UnicodeString ZKU_UnicodeCharToUTF16(uint32_t CodePoint) {
  if (CodePoint > 0x10FFFF || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF)) return UnicodeString(1, u'\uFFFD');
  if (CodePoint < 0x10000) return UnicodeString(1, static_cast<Char>(CodePoint));
  // The 20 bits left after the subtraction are split in halves: U+1F600 gives 0xF600, hence D83D
  // and DE00.
  uint32_t v = CodePoint - 0x10000;
  UnicodeString r;
  r += static_cast<Char>(0xD800 + (v >> 10));
  r += static_cast<Char>(0xDC00 + (v & 0x3FF));
  return r;
}

UnicodeString ZKLowerCaseW(const UnicodeString& S) { return AnsiLowerCase(S); }
UnicodeString ZKUpperCaseW(const UnicodeString& S) { return AnsiUpperCase(S); }

UnicodeString ZKUpperCaseFirstLetterW(const UnicodeString& S) {
  if (S.empty()) return S;
  // The first character may be a surrogate pair.
  size_t n = (S.size() >= 2 && S[0] >= 0xD800 && S[0] <= 0xDBFF && S[1] >= 0xDC00 && S[1] <= 0xDFFF) ? 2 : 1;
  return AnsiUpperCase(S.substr(0, n)) + S.substr(n);
}

UnicodeString ZKMakeStringOfString(const UnicodeString& S, int Count) {
  if (Count <= 0 || S.empty()) return UnicodeString();
  constexpr uint64_t kMax = uint64_t(1) << 30;
  // The product is taken in 64 bits so that it cannot wrap before the comparison, and the test
  // precedes the reserve.
  if (static_cast<uint64_t>(S.size()) * static_cast<uint64_t>(Count) > kMax) throw EOutOfMemory(u"Out of memory");
  UnicodeString r;
  r.reserve(S.size() * static_cast<size_t>(Count));
  for (int i = 0; i < Count; ++i) r += S;
  return r;
}

UnicodeString ZK_IntToRoman(int32_t Value) {
  if (Value < 1 || Value > 3999) return IntToStr(Value);
  // Values must stay in falling order with the subtractive pairs among them, as the loop takes the
  // largest that fits: 1994 gives M, CM, XC, IV.
  static const struct { int V; const char16_t* S; } table[] = {
      {1000, u"M"}, {900, u"CM"}, {500, u"D"}, {400, u"CD"}, {100, u"C"}, {90, u"XC"}, {50, u"L"},
      {40, u"XL"},  {10, u"X"},   {9, u"IX"},  {5, u"V"},    {4, u"IV"},  {1, u"I"}};
  UnicodeString r;
  for (const auto& t : table)
    while (Value >= t.V) { r += t.S; Value -= t.V; }
  return r;
}

namespace {
// Bijective numbering over an alphabet: 1 -> first letter, n -> last, n + 1 -> first twice.
UnicodeString Bijective(int32_t Value, const char16_t* Letters, int N) {
  if (Value <= 0) return IntToStr(Value);
  UnicodeString r;
  int64_t v = Value;
  while (v > 0) {
    --v;
    r.insert(r.begin(), Letters[v % N]);
    v /= N;
  }
  return r;
}
}  // namespace

UnicodeString ZK_IntToAlpha(int32_t Value) { return Bijective(Value, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 26); }

UnicodeString ZK_IntToLowerGreek(int32_t Value) {
  // The final form of sigma, U+03C2, is left out, which makes 24 letters.
  return Bijective(Value, u"\u03B1\u03B2\u03B3\u03B4\u03B5\u03B6\u03B7\u03B8\u03B9\u03BA\u03BB\u03BC"
                          u"\u03BD\u03BE\u03BF\u03C0\u03C1\u03C3\u03C4\u03C5\u03C6\u03C7\u03C8\u03C9",
                   24);
}

UnicodeString ZKIntToHexW(int64_t Value, int Digits) { return IntToHex(Value, Digits); }

}  // namespace zk
