// Strings, case mapping, integer conversions, arithmetic, random numbers and
// Sleep. Floating conversions live in FloatConv.cpp, Format in Format.cpp and
// dates in DateTime.cpp.
#include "rtl/SysUtils.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace zk {

// ---- format settings ----------------------------------------------------------

TFormatSettings TFormatSettings::Default() {
  // The values are fixed, so the defaults are the same whatever locale the machine uses.
  TFormatSettings fs;
  fs.CurrencyString = u"$";
  fs.CurrencyFormat = 0;
  fs.NegCurrFormat = 0;
  fs.ThousandSeparator = u',';
  fs.DecimalSeparator = u'.';
  fs.CurrencyDecimals = 2;
  fs.DateSeparator = u'/';
  fs.TimeSeparator = u':';
  fs.ListSeparator = u',';
  fs.ShortDateFormat = u"mm/dd/yyyy";
  fs.LongDateFormat = u"dddd, mmmm d, yyyy";
  fs.TimeAMString = u"AM";
  fs.TimePMString = u"PM";
  fs.ShortTimeFormat = u"hh:nn";
  fs.LongTimeFormat = u"hh:nn:ss";
  fs.ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                        u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  fs.LongMonthNames = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                       u"July",    u"August",   u"September", u"October", u"November", u"December"};
  // The list begins with Sunday and the month lists begin with January, so code that indexes them
  // must count from there.
  fs.ShortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
  fs.LongDayNames = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
  fs.TwoDigitYearCenturyWindow = 50;
  return fs;
}

// A global that is filled while this translation unit initialises, so initialisers of globals in
// other units cannot rely on it being ready.
TFormatSettings FormatSettings = TFormatSettings::Default();

// ---- strings ------------------------------------------------------------------

UnicodeString Trim(const UnicodeString& S) {
  // b and e bound the part that is kept, e exclusive. Every unit up to U+0020 counts as blank, so
  // tabs, line breaks and NULs go too, while a no-break space (U+00A0) stays. The second loop
  // stops at b, so a text of blanks alone gives an empty string.
  size_t b = 0, e = S.size();
  while (b < e && S[b] <= u' ') ++b;
  while (e > b && S[e - 1] <= u' ') --e;
  return S.substr(b, e - b);
}

UnicodeString TrimLeft(const UnicodeString& S) {
  size_t b = 0;
  while (b < S.size() && S[b] <= u' ') ++b;
  return S.substr(b);
}

UnicodeString TrimRight(const UnicodeString& S) {
  size_t e = S.size();
  while (e > 0 && S[e - 1] <= u' ') --e;
  return S.substr(0, e);
}

namespace {
// Only the 26 ASCII letters change, whose two cases lie 32 apart; "é" comes back as it is.
inline Char AsciiUpper(Char c) { return (c >= u'a' && c <= u'z') ? static_cast<Char>(c - 32) : c; }
inline Char AsciiLower(Char c) { return (c >= u'A' && c <= u'Z') ? static_cast<Char>(c + 32) : c; }
}  // namespace

// Works unit by unit without the locale, so the length never changes. AnsiUpperCase is the
// counterpart that follows the locale.
UnicodeString UpperCase(const UnicodeString& S) {
  UnicodeString r(S);
  for (auto& c : r) c = AsciiUpper(c);
  return r;
}

UnicodeString LowerCase(const UnicodeString& S) {
  UnicodeString r(S);
  for (auto& c : r) c = AsciiLower(c);
  return r;
}

// Ordinal comparison by UTF-16 unit. The result is a difference, not just -1, 0 or 1, so callers
// should use only its sign. When one text is the start of the other, the shorter comes first: "ab"
// against "abc" gives -1.
int CompareStr(const UnicodeString& A, const UnicodeString& B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i)
    if (A[i] != B[i]) return static_cast<int>(A[i]) - static_cast<int>(B[i]);
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

// Letters are compared in upper case, which decides where the signs between "Z" and "a" fall: "_"
// (95) sorts after "a", which counts as 65.
int CompareText(const UnicodeString& A, const UnicodeString& B) {
  size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    Char a = AsciiUpper(A[i]), b = AsciiUpper(B[i]);
    if (a != b) return static_cast<int>(a) - static_cast<int>(b);
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

bool SameStr(const UnicodeString& A, const UnicodeString& B) { return A == B; }
bool SameText(const UnicodeString& A, const UnicodeString& B) {
  // ASCII folding keeps the length, so texts of different sizes can be rejected before any unit is
  // compared.
  return A.size() == B.size() && CompareText(A, B) == 0;
}

// ---- locale-aware strings (ICU) -----------------------------------------------
//
// One collator per strength for the current locale. ICU collators may be used
// from several threads for comparison, but changing the locale replaces them,
// so every access holds the mutex.
namespace {
// Collators are opened on first use by Get and kept until Close. The methods do not take Lock
// themselves; outside the destructor, the caller must hold it for as long as it uses a collator
// that Get returned.
struct TCollation {
  std::mutex Lock;
  std::string Locale = "en_US";
  UCollator* CaseSensitive = nullptr;    // tertiary strength: case matters
  UCollator* CaseInsensitive = nullptr;  // secondary strength: accents matter, case does not

  ~TCollation() { Close(); }
  void Close() {
    if (CaseSensitive) ucol_close(CaseSensitive);
    if (CaseInsensitive) ucol_close(CaseInsensitive);
    // Clearing both pointers makes the next Get open a collator for the Locale then in force, and
    // makes a second Close harmless.
    CaseSensitive = CaseInsensitive = nullptr;
  }
  UCollator* Open(UCollationStrength strength) {
    UErrorCode err = U_ZERO_ERROR;
    UCollator* c = ucol_open(Locale.c_str(), &err);
    if (U_FAILURE(err) || !c) {
      // ICU functions do nothing when they are handed a failure code, so it must be reset before
      // the second attempt.
      err = U_ZERO_ERROR;
      c = ucol_open("", &err);  // the root collation
      if (U_FAILURE(err)) return nullptr;
    }
    ucol_setStrength(c, strength);
    return c;
  }
  UCollator* Get(bool caseSensitive) {
    // A reference to the member, so the assignment below caches the collator. If opening fails the
    // slot stays null and the next call tries again.
    UCollator*& slot = caseSensitive ? CaseSensitive : CaseInsensitive;
    if (!slot) slot = Open(caseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
    return slot;
  }
};

// Being a local static, the object is built on the first call, under the language's thread-safe
// initialisation, so it is ready even for calls made during start-up.
TCollation& Collation() {
  static TCollation c;
  return c;
}

int Collate(const UnicodeString& A, const UnicodeString& B, bool caseSensitive) {
  TCollation& col = Collation();
  std::lock_guard<std::mutex> g(col.Lock);
  UCollator* c = col.Get(caseSensitive);
  // Without a collator the comparison is ordinal and may return any difference, whereas the paths
  // below give only -1, 0 or 1.
  if (!c) return caseSensitive ? CompareStr(A, B) : CompareText(A, B);
  // Lengths are passed explicitly, so a NUL inside a text does not end the comparison.
  UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar*>(A.data()), static_cast<int32_t>(A.size()),
                                    reinterpret_cast<const UChar*>(B.data()), static_cast<int32_t>(B.size()));
  if (r == UCOL_EQUAL && caseSensitive) {
    // Strings the collator finds equal but that differ (ignorable characters)
    // keep a stable, ordinal order so that only identical strings compare equal.
    int o = CompareStr(A, B);
    // For example, "é" as one unit (233) and as "e" (101) plus a combining accent are equal to the
    // collator; CompareStr gives 132, reduced here to 1.
    return o < 0 ? -1 : (o > 0 ? 1 : 0);
  }
  return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

// Returns a copy, so the caller can map case without holding the lock while another thread changes
// the locale.
std::string CaseLocale() {
  TCollation& col = Collation();
  std::lock_guard<std::mutex> g(col.Lock);
  return col.Locale;
}

using TCaseFn = int32_t (*)(UChar*, int32_t, const UChar*, int32_t, const char*, UErrorCode*);

// Case mapping can change the length: "ß" becomes "SS" in upper case. The text is therefore mapped
// into a buffer with a little room to spare, and a second time if that was too small. If ICU
// reports a failure, S is returned unchanged.
UnicodeString MapCase(const UnicodeString& S, TCaseFn fn) {
  if (S.empty()) return S;
  std::string loc = CaseLocale();
  UnicodeString out(S.size() + 8, u'\0');
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = fn(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                 reinterpret_cast<const UChar*>(S.data()), static_cast<int32_t>(S.size()), loc.c_str(), &err);
  if (err == U_BUFFER_OVERFLOW_ERROR) {
    // On overflow n is the length needed. Twenty "ß" get a buffer of 28 units but need 40, so the
    // second call runs with exactly 40. The missing room for a terminator is only a warning to
    // ICU, not a failure.
    out.assign(static_cast<size_t>(n), u'\0');
    err = U_ZERO_ERROR;
    n = fn(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
           reinterpret_cast<const UChar*>(S.data()), static_cast<int32_t>(S.size()), loc.c_str(), &err);
  }
  if (U_FAILURE(err) || n < 0) return S;
  out.resize(static_cast<size_t>(n));
  return out;
}
}  // namespace

UnicodeString AnsiUpperCase(const UnicodeString& S) { return MapCase(S, &u_strToUpper); }
UnicodeString AnsiLowerCase(const UnicodeString& S) { return MapCase(S, &u_strToLower); }
int AnsiCompareStr(const UnicodeString& A, const UnicodeString& B) { return Collate(A, B, true); }
int AnsiCompareText(const UnicodeString& A, const UnicodeString& B) { return Collate(A, B, false); }

// Gives a byte string that is equal for two texts when the matching comparison finds them equal,
// so it can serve as a lookup key. Keys are comparable only with keys made with the same
// CaseSensitive and under the same locale. The case-sensitive form is the raw memory of the units,
// whose byte order need not follow the order of the texts.
std::string AnsiCompareKey(const UnicodeString& S, bool CaseSensitive) {
  auto bytes = [](const UnicodeString& T) {
    return std::string(reinterpret_cast<const char*>(T.data()), T.size() * sizeof(Char));
  };
  // Only identical texts are equal case-sensitively.
  if (CaseSensitive) return bytes(S);
  TCollation& col = Collation();
  std::lock_guard<std::mutex> g(col.Lock);
  UCollator* c = col.Get(false);
  if (!c) return bytes(UpperCase(S));  // the comparison falls back to CompareText
  // Sort keys compare as the collator compares their texts.
  const UChar* text = reinterpret_cast<const UChar*>(S.data());
  const int32_t length = static_cast<int32_t>(S.size());
  std::string key(64, '\0');
  int32_t n = ucol_getSortKey(c, text, length, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  // The return value is the full size needed, even when the buffer was too small, so one retry
  // with that size is enough.
  if (n > static_cast<int32_t>(key.size())) {
    key.assign(static_cast<size_t>(n), '\0');
    n = ucol_getSortKey(c, text, length, reinterpret_cast<uint8_t*>(key.data()), static_cast<int32_t>(key.size()));
  }
  // Cuts off the unused part of the buffer. A result of 0, which signals an error, leaves an empty
  // key.
  key.resize(static_cast<size_t>(std::max(n, 0)));
  return key;
}
bool AnsiSameStr(const UnicodeString& A, const UnicodeString& B) { return AnsiCompareStr(A, B) == 0; }
// Accents still count: "é" equals "É" but not "e".
bool AnsiSameText(const UnicodeString& A, const UnicodeString& B) { return AnsiCompareText(A, B) == 0; }

// Affects comparison, keys and case mapping alike; collators are reopened at the next comparison.
// Orders and keys made under the former locale may no longer agree with new comparisons, so they
// have to be rebuilt. Null or an empty name selects en_US.
void SetCollationLocale(const char* IcuLocale) {
  TCollation& col = Collation();
  std::lock_guard<std::mutex> g(col.Lock);
  col.Close();
  col.Locale = (IcuLocale && *IcuLocale) ? IcuLocale : "en_US";
}

// Positions count from 1 and 0 means not found. The result counts from the start of S, not from
// Offset: "b" in "abcb" from Offset 3 gives 4.
int Pos(const UnicodeString& Sub, const UnicodeString& S, int Offset) {
  if (Sub.empty() || Offset < 1 || static_cast<size_t>(Offset) > S.size()) return 0;
  size_t p = S.find(Sub, static_cast<size_t>(Offset - 1));
  return p == UnicodeString::npos ? 0 : static_cast<int>(p) + 1;
}

UnicodeString Copy(const UnicodeString& S, int Index, int Count) {
  // Must precede the casts below, since a negative Index would turn into a huge size. Count is not
  // shortened to match: Copy("abc", -5, 2) gives "ab".
  if (Index < 1) Index = 1;
  if (Count <= 0 || static_cast<size_t>(Index) > S.size()) return UnicodeString();
  return S.substr(static_cast<size_t>(Index - 1), static_cast<size_t>(Count));
}

namespace {
// Simple (one unit to one unit) case folding, so that positions in the folded
// text are positions in the original.
UnicodeString FoldUnits(const UnicodeString& S) {
  UnicodeString r(S);
  for (auto& c : r) {
    // Half of a surrogate pair is not a character by itself, so characters beyond U+FFFF keep
    // their case and match only exactly.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    UChar32 f = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    if (f <= 0xFFFF) c = static_cast<Char>(f);
  }
  return r;
}
}  // namespace

UnicodeString StringReplace(const UnicodeString& S, const UnicodeString& OldPattern,
                            const UnicodeString& NewPattern, bool ReplaceAll, bool IgnoreCase) {
  // An empty pattern would be found at every position without moving forward, and the loop would
  // not end.
  if (OldPattern.empty()) return S;
  const UnicodeString hay = IgnoreCase ? FoldUnits(S) : S;
  const UnicodeString pat = IgnoreCase ? FoldUnits(OldPattern) : OldPattern;
  UnicodeString out;
  size_t from = 0;
  while (true) {
    size_t p = hay.find(pat, from);
    if (p == UnicodeString::npos) break;
    // The search runs in the folded text but the copy comes from S, so text outside the matches
    // keeps its case.
    out.append(S, from, p - from);
    out += NewPattern;
    // The search goes on behind the match in the source, so inserted text is not searched again
    // and matches do not overlap: replacing "aa" by "b" in "aaa" gives "ba".
    from = p + pat.size();
    if (!ReplaceAll) break;
  }
  out.append(S, from, UnicodeString::npos);
  return out;
}

UnicodeString QuotedStr(const UnicodeString& S, Char Quote) {
  UnicodeString r(1, Quote);
  for (Char c : S) {
    r += c;
    if (c == Quote) r += c;
  }
  r += Quote;
  return r;
}

UnicodeString StringOfChar(Char C, int Count) {
  return Count > 0 ? UnicodeString(static_cast<size_t>(Count), C) : UnicodeString();
}

// ---- integers -----------------------------------------------------------------

namespace {
// The decimal digits of V, after a minus sign when Minus is set.
UnicodeString UnsignedDigits(uint64_t v, bool Minus = false) {
  // The largest 64-bit value has 20 digits, so 24 units hold it with its sign. Digits are written
  // from the end backwards, and the loop runs at least once so that zero gives "0".
  Char buf[24];
  int i = 24;
  do {
    buf[--i] = static_cast<Char>(u'0' + v % 10);
    v /= 10;
  } while (v);
  if (Minus) buf[--i] = u'-';
  return UnicodeString(buf + i, buf + 24);
}
}  // namespace

UnicodeString IntToStr(int32_t V) { return IntToStr(static_cast<int64_t>(V)); }

UnicodeString IntToStr(int64_t V) {
  // Negating in unsigned arithmetic also works for the lowest value, -2^63, whose positive
  // counterpart does not fit in int64_t.
  if (V < 0) return UnsignedDigits(0 - static_cast<uint64_t>(V), true);
  return UnsignedDigits(static_cast<uint64_t>(V));
}

UnicodeString UIntToStr(uint64_t V) { return UnsignedDigits(V); }

UnicodeString IntToHex(int64_t V, int Digits) {
  static const char16_t* hex = u"0123456789ABCDEF";
  // As an unsigned value, a negative number shows its two's complement pattern, so -1 gives
  // sixteen "F"; a signed shift would never reach zero.
  uint64_t u = static_cast<uint64_t>(V);
  UnicodeString r;
  do {
    r.insert(r.begin(), hex[u & 15]);
    u >>= 4;
  } while (u);
  if (Digits > 64) Digits = 64;
  // Digits is a minimum: 10 with Digits 4 gives "000A", while longer numbers are not cut.
  if (static_cast<int>(r.size()) < Digits) r.insert(0, static_cast<size_t>(Digits) - r.size(), u'0');
  return r;
}

namespace {
// Parses an optionally signed decimal or '$'/'0x' hexadecimal integer with
// surrounding blanks. Decimal values must fit in [Min, Max]; hexadecimal ones
// may also give the full unsigned pattern of the width (HexMax), which is
// reinterpreted as two's complement, as the class library does ("$FFFFFFFF" is -1).
bool ParseInteger(const UnicodeString& S, int64_t Min, int64_t Max, uint64_t HexMax, int64_t& Out) {
  UnicodeString t = Trim(S);
  size_t i = 0, n = t.size();
  bool neg = false;
  if (i < n && (t[i] == u'+' || t[i] == u'-')) {
    neg = t[i] == u'-';
    ++i;
  }
  bool hex = false;
  if (i < n && t[i] == u'$') {
    hex = true;
    ++i;
  } else if (i + 1 < n && t[i] == u'0' && (t[i + 1] == u'x' || t[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Rejects blank text as well as a sign or prefix without digits, such as "-" or "$".
  if (i >= n) return false;
  uint64_t acc = 0;
  // A negative decimal may be one larger in magnitude than Max, which lets "-2147483648" through
  // for 32 bits.
  const uint64_t limit = hex ? HexMax : static_cast<uint64_t>(Max) + (neg ? 1u : 0u);
  for (; i < n; ++i) {
    Char c = t[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (hex && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    const unsigned base = hex ? 16 : 10;
    // Tests before multiplying, so acc cannot overflow. With limit 2147483647 and acc 214748364,
    // the digit 7 gives 2147483640 / 10 = 214748364 and passes, while 8 gives 214748363 and fails.
    if (acc > (limit - d) / base) return false;
    acc = acc * base + d;
  }
  int64_t v;
  if (hex) {
    // Reinterpret the pattern in the target width.
    if (HexMax == 0xFFFFFFFFull) v = static_cast<int32_t>(static_cast<uint32_t>(acc));
    else v = static_cast<int64_t>(acc);
    if (neg) {
      // Min has no positive counterpart, so "-$80000000" is rejected for 32 bits.
      if (v == Min) return false;
      v = -v;
    }
  } else {
    if (neg) v = acc == static_cast<uint64_t>(Max) + 1u ? Min : -static_cast<int64_t>(acc);
    else v = static_cast<int64_t>(acc);
  }
  if (v < Min || v > Max) return false;
  // Out is written only on success, so the Try functions leave the caller's Value alone when they
  // return false.
  Out = v;
  return true;
}

[[noreturn]] void RaiseInvalidInteger(const UnicodeString& S) {
  throw EConvertError(u"'" + S + u"' is not a valid integer value");
}
}  // namespace

bool TryStrToInt(const UnicodeString& S, int32_t& Value) {
  int64_t v;
  if (!ParseInteger(S, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                    0xFFFFFFFFull, v))
    return false;
  Value = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(const UnicodeString& S) {
  int32_t v;
  // v is set only on success; the helper does not return, so an unset v is never read.
  if (!TryStrToInt(S, v)) RaiseInvalidInteger(S);
  return v;
}

int32_t StrToIntDef(const UnicodeString& S, int32_t Default) {
  int32_t v;
  return TryStrToInt(S, v) ? v : Default;
}

bool TryStrToInt64(const UnicodeString& S, int64_t& Value) {
  int64_t v;
  if (!ParseInteger(S, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max(),
                    std::numeric_limits<uint64_t>::max(), v))
    return false;
  Value = v;
  return true;
}

int64_t StrToInt64(const UnicodeString& S) {
  int64_t v;
  if (!TryStrToInt64(S, v)) RaiseInvalidInteger(S);
  return v;
}

int64_t StrToInt64Def(const UnicodeString& S, int64_t Default) {
  int64_t v;
  return TryStrToInt64(S, v) ? v : Default;
}

UnicodeString BoolToStr(bool B, bool UseBoolStrs) {
  if (UseBoolStrs) return B ? u"True" : u"False";
  return B ? u"-1" : u"0";
}

// ---- arithmetic -----------------------------------------------------------------

namespace {
constexpr double kTwo63 = 9223372036854775808.0;  // 2^63, exactly representable

// A value already made integral, checked against the 64-bit range.
int64_t CheckedToInt64(double integral) {
  // The upper bound is exclusive because the largest int64_t is no exact double and would round up
  // to 2^63. Written as a negated condition, the test also catches NaN, for which both comparisons
  // are false. Converting a value outside the range would be undefined.
  if (!(integral >= -kTwo63 && integral < kTwo63)) throw EInvalidOp(u"Invalid floating point operation");
  return static_cast<int64_t>(integral);
}
}  // namespace

// Rounds to the nearest integer, halves to the even one: 2.5 gives 2 and 3.5 gives 4. For -2.5 the
// floor is -3, which is odd, so the result is -2.
int64_t Round(double X) {
  if (std::isnan(X) || std::isinf(X)) throw EInvalidOp(u"Invalid floating point operation");
  double f = std::floor(X);
  double diff = X - f;  // exact for every double: 0 <= diff < 1
  double r;
  if (diff > 0.5) r = f + 1;
  else if (diff < 0.5) r = f;
  else r = std::fmod(f, 2.0) == 0 ? f : f + 1;  // a half goes to the even neighbour
  return CheckedToInt64(r);
}

int64_t Trunc(double X) {
  if (std::isnan(X) || std::isinf(X)) throw EInvalidOp(u"Invalid floating point operation");
  return CheckedToInt64(std::trunc(X));
}

// The sign of X is kept: -2.75 gives -0.75. NaN passes through, and infinity gives NaN instead of
// raising as Trunc does.
double Frac(double X) {
  if (std::isinf(X)) return std::numeric_limits<double>::quiet_NaN();
  return X - std::trunc(X);
}

int64_t Ceil(double X) {
  if (std::isnan(X) || std::isinf(X)) throw EInvalidOp(u"Invalid floating point operation");
  return CheckedToInt64(std::ceil(X));
}

int64_t Floor(double X) {
  if (std::isnan(X) || std::isinf(X)) throw EInvalidOp(u"Invalid floating point operation");
  return CheckedToInt64(std::floor(X));
}

bool IsNan(double X) { return std::isnan(X); }
bool IsInfinite(double X) { return std::isinf(X); }

// ---- random numbers -------------------------------------------------------------
//
// One generator for the process, seeded with 0 at start so that a run that
// never calls Randomize or RandSeed is repeatable. The mapping from the raw
// 64-bit output to a range is our own, so a seed gives the same numbers with
// every standard library.
namespace {
struct TRandomState {
  std::mutex Lock;
  std::mt19937_64 Engine{0};
};
TRandomState& RandomState() {
  static TRandomState s;
  return s;
}
// Threads share one sequence, so a seed repeats the numbers a thread sees only if the draws of all
// threads come in the same order.
uint64_t NextRandom() {
  TRandomState& s = RandomState();
  std::lock_guard<std::mutex> g(s.Lock);
  return s.Engine();
}
}  // namespace

int32_t Random(int32_t Range) {
  // Returns before drawing, so such a call does not advance the sequence.
  if (Range <= 0) return 0;
  // The high half of a 64x32-bit product: uniform enough for 32-bit ranges.
  unsigned __int128 p = static_cast<unsigned __int128>(NextRandom()) * static_cast<uint32_t>(Range);
  // The draw is below 2^64, so the high half is always below Range: a draw of 2^63 with Range 10
  // gives 5.
  return static_cast<int32_t>(static_cast<uint64_t>(p >> 64));
}

// Keeps the top 53 bits, as many as a double holds exactly, and scales them by 2^-53. The result
// can be 0 but never reaches 1.
double Random() { return static_cast<double>(NextRandom() >> 11) * 0x1.0p-53; }

void Randomize() {
  auto t = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  std::random_device rd;
  // The device value goes into the high half, leaving the fast-changing low bits of the clock as
  // they are.
  uint64_t seed = static_cast<uint64_t>(t) ^ (static_cast<uint64_t>(rd()) << 32);
  // RandSeed takes the lock itself, and the mutex is not recursive, so it must not be called with
  // the lock held.
  RandSeed(seed);
}

void RandSeed(uint64_t Seed) {
  TRandomState& s = RandomState();
  std::lock_guard<std::mutex> g(s.Lock);
  s.Engine.seed(Seed);
}

// ---- process --------------------------------------------------------------------

void Sleep(uint32_t Milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(Milliseconds)); }

}  // namespace zk
