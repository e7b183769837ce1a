// Floating point conversions: FloatToStr, FloatToStrF, CurrToStrF, FormatFloat
// and StrToFloat.
//
// Every output goes through a decimal form of the value: the double is first
// written with 15 significant digits (correctly rounded by the C library, with
// our own fixed conversion string), and any further rounding is done on those
// decimal digits, half away from zero. So 2.675 with two decimals gives "2.68",
// as a reader of the decimal value expects, although the nearest double is a
// little below 2.675.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"

namespace zk {

namespace {

// value = (Neg ? -1 : 1) * 0.D[0]D[1]... * 10^Exp; zero has no digits.
struct TDecimal {
  // Can stay true for a value of zero: minus zero, or a negative number rounded away. Writers that
  // show a sign therefore check IsZero as well.
  bool Neg = false;
  std::string D;  // significant digits, without leading or trailing zeros
  // Places the decimal point relative to the start of D: 123.45 is "12345" with Exp 3, and 0.05 is
  // "5" with Exp -1.
  int Exp = 0;

  bool IsZero() const { return D.empty(); }
  // Restores the form the other helpers rely on after digits were cut or carried. Trailing zeros
  // go without touching Exp, while a leading zero taken away lowers Exp by one: "0050" with Exp 3
  // becomes "5" with Exp 1, still 5.
  void Normalize() {
    while (!D.empty() && D.back() == '0') D.pop_back();
    size_t lead = 0;
    while (lead < D.size() && D[lead] == '0') ++lead;
    if (lead) {
      D.erase(0, lead);
      Exp -= static_cast<int>(lead);
    }
    if (D.empty()) Exp = 0;
  }
};

// Keeps N significant digits, rounding half away from zero.
void RoundSignificant(TDecimal& d, int n) {
  // A value with n digits or fewer is left as it is and not padded. This also guarantees that the
  // digit at index n exists below.
  if (d.IsZero() || static_cast<int>(d.D.size()) <= n) return;
  // A negative n means that even the first digit lies more than one place below the last one kept,
  // so the result is zero. With n equal to 0 the first digit still decides: 0.06 to one decimal
  // becomes 0.1.
  if (n < 0) {
    d.D.clear();
    d.Exp = 0;
    return;
  }
  // The first dropped digit settles the rounding alone, since a half goes away from zero and the
  // sign is held apart from the digits.
  bool up = d.D[static_cast<size_t>(n)] >= '5';
  d.D.resize(static_cast<size_t>(n));
  if (up) {
    // The carry runs left through the nines. If it leaves the number, a new leading 1 is put in
    // and Exp grows: 9.96 at two digits goes from "99" to "00" to "100" with Exp 2, which
    // Normalize shortens to "1", that is 10.
    int i = n - 1;
    while (i >= 0 && d.D[static_cast<size_t>(i)] == '9') d.D[static_cast<size_t>(i--)] = '0';
    if (i >= 0) {
      ++d.D[static_cast<size_t>(i)];
    } else {
      d.D.insert(d.D.begin(), '1');
      ++d.Exp;
    }
  }
  d.Normalize();
}

// Keeps Decimals digits after the decimal point.
void RoundDecimals(TDecimal& d, int decimals) {
  if (d.IsZero()) return;
  // Exp digits stand before the point, so Exp + decimals is the number of significant digits to
  // keep. For 2.675 with two decimals that is 1 + 2 = 3, and "2675" becomes "268".
  RoundSignificant(d, d.Exp + decimals);
}

// The digits and the exponent of a form written by to_chars in scientific
// notation ("d.ddde+xx"): false when it is not one.
bool ReadScientific(const char* buf, const char* end, char* digits, int& count, int& exponent) {
  const char* e = static_cast<const char*>(std::memchr(buf, 'e', static_cast<size_t>(end - buf)));
  if (!e) return false;
  count = 0;
  for (const char* c = buf; c < e && count < 17; ++c)
    if (*c >= '0' && *c <= '9') digits[count++] = *c;
  int ex = 0;
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, ex);
  exponent = ex + 1;
  return true;
}

// Writes the decimal digits of N (none for 0) so that they end at End;
// returns where they start.
template <class C>
C* WriteDigits(uint64_t n, C* end) {
  // Two digits per division.
  static constexpr char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  C* first = end;
  while (n >= 100) {
    const unsigned pair = static_cast<unsigned>(n % 100);
    n /= 100;
    *--first = static_cast<C>(kPairs[2 * pair + 1]);
    *--first = static_cast<C>(kPairs[2 * pair]);
  }
  if (n >= 10) {
    *--first = static_cast<C>(kPairs[2 * n + 1]);
    *--first = static_cast<C>(kPairs[2 * n]);
  } else if (n > 0) {
    *--first = static_cast<C>('0' + n);
  }
  return first;
}

// The rounding of A (positive) to 15 significant digits as N * 10^-K, by
// one multiplication with an exact power of ten, for values from 1e-7 to
// 1e15: the product, between 1e14 and 1e15, is off the exact one by at most
// 1/16, so its rounding to an integer is the exact one's unless its fraction
// lies near one half. False otherwise. (N may be 10^15 when the digits
// round up.)
bool ScaledFifteen(double A, uint64_t& N, int& K) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  if (!(A >= 1e-7 && A < 1e15)) return false;
  int bin = 0;
  std::frexp(A, &bin);
  // 14 - floor(log10(A)), estimated from the binary exponent, then corrected.
  int k = 14 - static_cast<int>(std::floor((bin - 1) * 0.30102999566398120));
  for (int pass = 0; pass < 3; ++pass) {
    if (k < 0 || k > 22) return false;
    const double m = A * kPow10[k];
    if (m >= 1e15) {
      --k;
    } else if (m < 1e14) {
      ++k;
    } else {
      const double whole = std::floor(m);
      const double frac = m - whole;
      if (frac > 0.43 && frac < 0.57) return false;
      N = static_cast<uint64_t>(whole) + (frac >= 0.57 ? 1 : 0);
      K = k;
      return true;
    }
  }
  return false;
}

// The rounding of A (positive) to 15 significant digits into D's digits and
// exponent (see ScaledFifteen). False (D unchanged) when that cannot tell.
bool ScaledFifteenDigits(double A, TDecimal& D) {
  uint64_t n = 0;
  int k = 0;
  if (!ScaledFifteen(A, n, k)) return false;
  char digits[20];
  char* const end = digits + sizeof digits;
  const char* first = WriteDigits(n, end);
  const int count = static_cast<int>(end - first);
  D.D.assign(first, static_cast<size_t>(count));
  D.Exp = count - k;
  D.Normalize();
  return true;
}

// The finite value V with Sig significant digits (1..17).
TDecimal FromDouble(double v, int sig) {
  TDecimal d;
  d.Neg = std::signbit(v);
  if (v == 0) return d;
  int conv = sig <= 15 ? 15 : (sig > 17 ? 17 : sig);
  char buf[64];
  char digits[17];
  int count = 0;
  bool roundUp = false;
  bool done = false;
  if (conv == 15 && ScaledFifteenDigits(std::fabs(v), d)) {
    if (sig < conv) RoundSignificant(d, sig);
    return d;
  }
  if (conv == 15 && std::fabs(v) >= DBL_MIN) {
    // The shortest digits that read back as the value (much cheaper to find
    // than a rounding to a precision) give its rounding to 15 digits. A
    // normal double lies within half a unit of its last place of them, and
    // that is less than 12 units of the 17th significant digit. So when there
    // are at most 15 digits they are the rounding; when there are more, the
    // 16th and 17th digits tell the rounding unless they are within 12 of the
    // half-way 50, where the value may lie on the other side of half-way.
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
    if (r.ec != std::errc() || !ReadScientific(buf, r.ptr, digits, count, d.Exp)) return d;
    if (count <= 15) {
      done = true;
    } else {
      const int tail = (digits[15] - '0') * 10 + (count > 16 ? digits[16] - '0' : 0);
      if (tail <= 37 || tail >= 63) {
        done = true;
        roundUp = tail >= 63;
        count = 15;
      }
    }
  }
  if (!done) {
    // The value correctly rounded to conv significant digits in scientific
    // form (what "%.*e" writes), without the stdio formatting machinery.
    const std::to_chars_result r =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, conv - 1);
    if (r.ec != std::errc() || !ReadScientific(buf, r.ptr, digits, count, d.Exp)) return d;
  }
  if (roundUp) {
    int k = count - 1;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      // 999...9 rounds up to 1000...0: one digit, one place higher.
      digits[0] = '1';
      count = 1;
      ++d.Exp;
    }
  }
  d.D.assign(digits, static_cast<size_t>(count));
  d.Normalize();
  if (sig < conv) RoundSignificant(d, sig);
  return d;
}

// Reads a currency value held as a count of ten-thousandths: 12345 stands for 1.2345. No floating
// point is involved, so the digits are exact.
TDecimal FromCurrency(int64_t scaled) {
  TDecimal d;
  d.Neg = scaled < 0;
  // Negating in unsigned arithmetic gives the right magnitude even for the lowest int64_t, whose
  // positive counterpart does not fit the signed type.
  uint64_t u = d.Neg ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
  if (u == 0) return d;
  d.D = std::to_string(u);
  d.Exp = static_cast<int>(d.D.size()) - 4;
  d.Normalize();
  return d;
}

// Widens character by character, which is correct for the ASCII digits passed here but would
// garble UTF-8 text.
UnicodeString Ascii(const std::string& s) { return UnicodeString(s.begin(), s.end()); }

// Digits before the decimal point ("" for values below one).
std::string IntegerDigits(const TDecimal& d) {
  if (d.Exp <= 0) return std::string();
  std::string r = d.D.substr(0, static_cast<size_t>(d.Exp));
  // Puts back the trailing zeros that Normalize removed: 1200 is held as "12" with Exp 4.
  r.resize(static_cast<size_t>(d.Exp), '0');
  return r;
}

// The first Count digits after the decimal point.
std::string FractionDigits(const TDecimal& d, int count) {
  std::string r;
  for (int k = 0; k < count; ++k) {
    // A negative index is a zero between the point and the first digit, and an index past the end
    // is a trailing zero. For 0.05, Exp -1 makes the first index -1, giving '0' and then '5'.
    int idx = d.Exp + k;
    r += (idx >= 0 && idx < static_cast<int>(d.D.size())) ? d.D[static_cast<size_t>(idx)] : '0';
  }
  return r;
}

// The decimals needed to show the value in full: 2 - 1 = 1 for 2.5, and 1 + 1 = 2 for 0.05. For
// 1200 the difference is negative and counts as 0.
int FractionLength(const TDecimal& d) {
  int n = static_cast<int>(d.D.size()) - d.Exp;
  return n > 0 ? n : 0;
}

UnicodeString Grouped(const std::string& digits, Char sep) {
  UnicodeString r;
  const size_t len = digits.size();
  for (size_t i = 0; i < len; ++i) {
    r += static_cast<Char>(digits[i]);
    // Groups are counted from the right end, so the separator follows a digit that has a multiple
    // of three digits after it. A zero sep turns grouping off.
    size_t right = len - 1 - i;
    if (sep && right > 0 && right % 3 == 0) r += sep;
  }
  return r;
}

// A minus is written for any negative exponent, a plus only on request. minDigits pads but does
// not cut: 7 with a sign and three digits gives "+007".
UnicodeString ExponentText(int e, bool alwaysSign, int minDigits) {
  UnicodeString r;
  if (e < 0) r += u'-';
  else if (alwaysSign) r += u'+';
  std::string digits = std::to_string(e < 0 ? -static_cast<long>(e) : static_cast<long>(e));
  if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
  return r + Ascii(digits);
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Fixed notation of a value already rounded to Decimals decimals.
UnicodeString FixedText(const TDecimal& d, int decimals, bool grouping, const TFormatSettings& FS) {
  std::string ip = IntegerDigits(d);
  // IntegerDigits is empty below one, and this supplies the zero before the point. The sign is
  // left to the caller.
  if (ip.empty()) ip = "0";
  UnicodeString r = grouping ? Grouped(ip, FS.ThousandSeparator) : Ascii(ip);
  if (decimals > 0) {
    r += FS.DecimalSeparator;
    r += Ascii(FractionDigits(d, decimals));
  }
  return r;
}

UnicodeString GeneralText(TDecimal d, int precision, int expDigits, const TFormatSettings& FS) {
  // Rounding comes before the choice of notation because a carry can raise Exp: 99.6 at two digits
  // becomes 100 with Exp 3, which no longer fits and is written "1E2".
  RoundSignificant(d, precision);
  // Returning before the sign is looked at makes minus zero a plain "0".
  if (d.IsZero()) return u"0";
  UnicodeString r = d.Neg ? u"-" : u"";
  // Plain notation is used while the integer part fits the precision and the value is at least
  // 0.0001, which has Exp -3. With no minimum of exponent digits, 0.00001 becomes "1E-5".
  if (d.Exp <= precision && d.Exp >= -3) {
    std::string ip = IntegerDigits(d);
    r += ip.empty() ? u"0" : Ascii(ip);
    int fl = FractionLength(d);
    if (fl > 0) {
      r += FS.DecimalSeparator;
      r += Ascii(FractionDigits(d, fl));
    }
    return r;
  }
  r += static_cast<Char>(d.D[0]);
  if (d.D.size() > 1) {
    r += FS.DecimalSeparator;
    r += Ascii(d.D.substr(1));
  }
  return r + u"E" + ExponentText(d.Exp - 1, false, expDigits);
}

UnicodeString ExponentFormText(TDecimal d, int precision, int expDigits, const TFormatSettings& FS) {
  RoundSignificant(d, precision);
  UnicodeString r = (d.Neg && !d.IsZero()) ? u"-" : u"";
  std::string digits = d.D;
  // Unlike the general form, this one keeps a fixed number of mantissa digits: 1.5 at precision 4
  // shows "1.500". The padding also gives zero its digits, so digits[0] exists as long as
  // precision is at least 1, which both callers ensure.
  digits.resize(static_cast<size_t>(precision), '0');
  r += static_cast<Char>(digits[0]);
  if (precision > 1) {
    r += FS.DecimalSeparator;
    r += Ascii(digits.substr(1));
  }
  return r + u"E" + ExponentText(d.IsZero() ? 0 : d.Exp - 1, true, expDigits);
}

// The number must come without a sign, since the pattern places the minus or the parentheses. With
// "kr" as currency string, negative pattern 8 turns "1.50" into "-1.50 kr".
UnicodeString CurrencyText(const UnicodeString& number, bool neg, const TFormatSettings& FS) {
  const UnicodeString& c = FS.CurrencyString;
  if (!neg) {
    switch (FS.CurrencyFormat) {
      case 1: return number + c;
      case 2: return c + u" " + number;
      case 3: return number + u" " + c;
      default: return c + number;
    }
  }
  switch (FS.NegCurrFormat) {
    case 1: return u"-" + c + number;
    case 2: return c + u"-" + number;
    case 3: return c + number + u"-";
    case 4: return u"(" + number + c + u")";
    case 5: return u"-" + number + c;
    case 6: return number + u"-" + c;
    case 7: return number + c + u"-";
    case 8: return u"-" + number + u" " + c;
    case 9: return u"-" + c + u" " + number;
    case 10: return number + u" " + c + u"-";
    case 11: return c + u" " + number + u"-";
    case 12: return c + u" -" + number;
    case 13: return number + u"- " + c;
    case 14: return u"(" + c + u" " + number + u")";
    case 15: return u"(" + number + u" " + c + u")";
    default: return u"(" + c + number + u")";
  }
}

// The three fixed-point forms for a decimal value.
UnicodeString FixedForms(TDecimal d, TFloatFormat format, int digits, const TFormatSettings& FS) {
  digits = Clamp(digits, 0, 18);
  RoundDecimals(d, digits);
  // The sign is decided after rounding, so -0.004 with two decimals shows "0.00" without a minus.
  const bool neg = d.Neg && !d.IsZero();
  UnicodeString number = FixedText(d, digits, format != TFloatFormat::ffFixed, FS);
  if (format == TFloatFormat::ffCurrency) return CurrencyText(number, neg, FS);
  return neg ? u"-" + number : number;
}

UnicodeString SpecialText(double v) {
  if (std::isnan(v)) return u"NAN";
  return v < 0 ? u"-INF" : u"INF";
}

}  // namespace

// ---- FloatToStr / FloatToStrF / CurrToStrF -------------------------------------

UnicodeString FloatToStrF(double V, TFloatFormat Format, int Precision, int Digits, const TFormatSettings& FS) {
  // Must come first: FromDouble looks for an exponent in the printed text, and infinities and NaN
  // print none.
  if (!std::isfinite(V)) return SpecialText(V);
  Precision = Clamp(Precision, 1, 18);
  TDecimal d = FromDouble(V, Precision > 17 ? 17 : Precision);
  switch (Format) {
    case TFloatFormat::ffGeneral:
      // In the general and exponent forms Digits is the minimum number of exponent digits, whereas
      // in the fixed forms it is the number of decimals.
      return GeneralText(d, Precision, Clamp(Digits, 0, 4), FS);
    case TFloatFormat::ffExponent:
      return ExponentFormText(d, Precision, Clamp(Digits, 0, 4), FS);
    default:
      // Values with more integer digits than the precision have no exact
      // fixed form; they are written in the general form.
      if (d.Exp > Precision) return GeneralText(d, Precision, 0, FS);
      return FixedForms(d, Format, Digits, FS);
  }
}

UnicodeString FloatToStrF(double V, TFloatFormat Format, int Precision, int Digits) {
  return FloatToStrF(V, Format, Precision, Digits, FormatSettings);
}

UnicodeString FloatToStr(double V, const TFormatSettings& FS) {
  // Fifteen digits hide the usual binary residue, so 0.1 + 0.2 shows as "0.3". Doubles that differ
  // only beyond the fifteenth digit give the same text.
  return FloatToStrF(V, TFloatFormat::ffGeneral, 15, 0, FS);
}

UnicodeString FloatToStr(double V) { return FloatToStr(V, FormatSettings); }

UnicodeString CurrToStrF(int64_t Scaled, TFloatFormat Format, int Digits, const TFormatSettings& FS) {
  TDecimal d = FromCurrency(Scaled);
  switch (Format) {
    case TFloatFormat::ffGeneral:
      // Nineteen digits hold any int64_t, so nothing is rounded. Exp lies between -3 and 15 here,
      // which keeps currency values out of exponent notation.
      return GeneralText(d, 19, 0, FS);
    case TFloatFormat::ffExponent:
      // Digits counts the mantissa digits after the point, and the one before it is added. The
      // value 1.5 with Digits 2 gives "1.50E+000".
      return ExponentFormText(d, Clamp(Digits, 0, 18) + 1, 3, FS);
    default:
      return FixedForms(d, Format, Digits, FS);
  }
}

UnicodeString CurrToStrF(int64_t Scaled, TFloatFormat Format, int Digits) {
  return CurrToStrF(Scaled, Format, Digits, FormatSettings);
}

UnicodeString CurrToStr(int64_t Scaled, const TFormatSettings& FS) {
  return CurrToStrF(Scaled, TFloatFormat::ffGeneral, 4, FS);
}

UnicodeString CurrToStr(int64_t Scaled) { return CurrToStr(Scaled, FormatSettings); }

// ---- StrToFloat ---------------------------------------------------------------

bool TryStrToFloat(const UnicodeString& S, double& Value, const TFormatSettings& FS) {
  // Value is assigned only on success, so the caller's variable keeps its content when the result
  // is false.
  UnicodeString t = Trim(S);
  if (t.empty()) return false;
  // Named values, as FloatToStr writes them.
  UnicodeString up = UpperCase(t);
  if (up == u"NAN") { Value = std::nan(""); return true; }
  if (up == u"INF" || up == u"+INF") { Value = HUGE_VAL; return true; }
  if (up == u"-INF") { Value = -HUGE_VAL; return true; }

  std::string a;  // the number in the C locale's form, for from_chars
  size_t i = 0, n = t.size();
  bool neg = false;
  // The sign is kept out of the text for from_chars, which would refuse a plus, and is applied to
  // the result at the end.
  if (t[i] == u'+' || t[i] == u'-') {
    neg = t[i] == u'-';
    ++i;
  }
  size_t mantDigits = 0;
  while (i < n && t[i] >= u'0' && t[i] <= u'9') { a += static_cast<char>(t[i++]); ++mantDigits; }
  // Only the separator from FS is accepted. If that is a comma, "1.5" stops at the point and fails
  // the check for leftover characters below.
  if (i < n && t[i] == FS.DecimalSeparator) {
    a += '.';
    ++i;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') { a += static_cast<char>(t[i++]); ++mantDigits; }
  }
  // Digits on both sides of the separator count together, so "5." and ".5" pass where the
  // separator is a point, but a lone sign or separator does not.
  if (mantDigits == 0) return false;
  bool negExp = false;
  if (i < n && (t[i] == u'e' || t[i] == u'E')) {
    a += 'e';
    ++i;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
      negExp = t[i] == u'-';
      if (negExp) a += '-';
      ++i;
    }
    size_t expDigits = 0;
    while (i < n && t[i] >= u'0' && t[i] <= u'9') { a += static_cast<char>(t[i++]); ++expDigits; }
    if (expDigits == 0) return false;
  }
  if (i != n) return false;
  double v = 0;
  auto res = std::from_chars(a.data(), a.data() + a.size(), v, std::chars_format::general);
  if (res.ptr != a.data() + a.size()) return false;
  if (res.ec == std::errc::result_out_of_range) {
    // Too small to represent is zero; too large is not a number we can give.
    bool tiny = negExp || a.find_first_not_of("0.") == std::string::npos;
    // For instance, "1e-400" is accepted as zero and "1e400" is refused.
    if (!tiny) return false;
    v = 0;
  } else if (res.ec != std::errc()) {
    return false;
  }
  Value = neg ? -v : v;
  return true;
}

bool TryStrToFloat(const UnicodeString& S, double& Value) { return TryStrToFloat(S, Value, FormatSettings); }

double StrToFloat(const UnicodeString& S, const TFormatSettings& FS) {
  double v;
  if (!TryStrToFloat(S, v, FS)) throw EConvertError(u"'" + S + u"' is not a valid floating point value");
  return v;
}

double StrToFloat(const UnicodeString& S) { return StrToFloat(S, FormatSettings); }

double StrToFloatDef(const UnicodeString& S, double Default) {
  double v;
  return TryStrToFloat(S, v) ? v : Default;
}

// ---- FormatFloat ---------------------------------------------------------------

namespace {

// The digit layout of one section of a picture.
struct TPicture {
  int IntPlaces = 0;   // '0' and '#' before the decimal point
  int MinInt = 0;      // integer digits always shown (from the first '0' on)
  int MaxDec = 0;      // '0' and '#' after the point
  int MinDec = 0;      // decimals always shown (up to the last '0')
  bool Grouping = false;
  bool Scientific = false;
  // Only digit places, commas and one point, with a place or the point: the
  // section prints the number and nothing else.
  bool Plain = false;
};

bool IsQuote(Char c) { return c == u'"' || c == u'\''; }

// Index just past the quoted literal starting at i (an unclosed one runs to the end).
size_t SkipQuoted(const UnicodeString& s, size_t i) {
  Char q = s[i++];
  while (i < s.size() && s[i] != q) ++i;
  return i < s.size() ? i + 1 : i;
}

// Returns one to three sections, so sec[0] exists even for an empty format. Sections may be empty,
// and a ';' inside quotes does not split.
std::vector<UnicodeString> SplitSections(const UnicodeString& f) {
  std::vector<UnicodeString> out;
  size_t start = 0, i = 0;
  while (i < f.size()) {
    if (IsQuote(f[i])) {
      i = SkipQuoted(f, i);
    } else if (f[i] == u';') {
      out.push_back(f.substr(start, i - start));
      start = ++i;
      if (out.size() == 3) break;  // a fourth section and beyond are ignored
    } else {
      ++i;
    }
  }
  if (out.size() < 3) out.push_back(f.substr(start));
  return out;
}

bool IsExponentAt(const UnicodeString& s, size_t i) {
  // The sign is required, so an E followed by anything else stays ordinary text.
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() && (s[i + 1] == u'+' || s[i + 1] == u'-');
}

TPicture Analyse(const UnicodeString& s) {
  TPicture p;
  bool afterPoint = false;
  bool plain = true;
  int firstZero = -1, lastDecZero = -1;
  for (size_t i = 0; i < s.size();) {
    Char c = s[i];
    if (IsQuote(c)) {
      plain = false;
      i = SkipQuoted(s, i);
      continue;
    }
    if (IsExponentAt(s, i)) {
      p.Scientific = true;
      plain = false;
      break;
    }
    if (c == u'0' || c == u'#') {
      if (afterPoint) {
        if (c == u'0') lastDecZero = p.MaxDec;
        ++p.MaxDec;
      } else {
        if (c == u'0' && firstZero < 0) firstZero = p.IntPlaces;
        ++p.IntPlaces;
      }
    } else if (c == u'.') {
      if (afterPoint) plain = false;  // a second point is printed as it stands
      afterPoint = true;
    } else if (c == u',') {
      if (!afterPoint) p.Grouping = true;
    } else {
      plain = false;
    }
    ++i;
  }
  p.MinInt = firstZero < 0 ? 0 : p.IntPlaces - firstZero;
  p.MinDec = lastDecZero + 1;
  // Without a place before the point and without a point, the integer part
  // is never printed: that is the general walk's business.
  p.Plain = plain && (p.IntPlaces > 0 || afterPoint);
  return p;
}

// A picture split into its sections, each analysed once.
struct TCompiledFormat {
  UnicodeString Format;
  std::vector<UnicodeString> Sections;
  std::vector<TPicture> Pictures;
};

void Compile(const UnicodeString& Format, TCompiledFormat& C) {
  C.Format = Format;
  C.Sections = SplitSections(Format);
  C.Pictures.clear();
  for (const UnicodeString& s : C.Sections) C.Pictures.push_back(Analyse(s));
}

// The pictures used last by this thread: a report formats many values with
// the same few pictures, so they are split and analysed once, not per value.
const TCompiledFormat& CompiledFormat(const UnicodeString& Format) {
  constexpr size_t kSlots = 8;
  thread_local TCompiledFormat slots[kSlots];
  thread_local bool used[kSlots] = {};
  thread_local size_t next = 0;
  for (size_t k = 0; k < kSlots; ++k)
    if (used[k] && slots[k].Format == Format) return slots[k];
  const size_t k = next;
  next = (next + 1) % kSlots;
  Compile(Format, slots[k]);
  used[k] = true;
  return slots[k];
}

// Appends the integer digits [from, to) of Digits (L in all) with a separator
// before every group of three from the right.
void AppendGrouped(UnicodeString& out, const std::string& digits, int from, int to, Char sep) {
  const int L = static_cast<int>(digits.size());
  for (int i = from; i < to; ++i) {
    out += static_cast<Char>(digits[static_cast<size_t>(i)]);
    int right = L - 1 - i;
    if (sep && right > 0 && right % 3 == 0) out += sep;
  }
}

// Writes a finite, non-negative decimal value through one section. Returns
// false when the value rounds to zero (the caller may pick the zero section).
bool RenderSection(const UnicodeString& s, const TPicture& p, TDecimal d, bool minus, const TFormatSettings& FS,
                   UnicodeString& out) {
  if (p.Plain) {
    // Digits, grouping and the point only: the integer part (padded to the
    // places shown), then the decimals behind the separator when there are
    // any, read straight from the rounded digits. The last decimal of the
    // value is never a zero, so only the places always shown pad it.
    RoundDecimals(d, p.MaxDec);
    const bool zero = d.IsZero();
    const int count = static_cast<int>(d.D.size());
    const int intLen = d.Exp > 0 ? d.Exp : 0;
    const int lead = intLen < p.MinInt ? p.MinInt - intLen : 0;
    const int L = lead + intLen;
    const int fl = FractionLength(d) < p.MaxDec ? FractionLength(d) : p.MaxDec;
    const int fracLen = fl < p.MinDec ? p.MinDec : fl;
    const Char sep = p.Grouping ? FS.ThousandSeparator : Char(0);
    out.clear();
    out.reserve(static_cast<size_t>(2 + L + L / 3 + fracLen));
    if (minus && !zero) out += u'-';
    for (int i = 0; i < L; ++i) {
      const int idx = i - lead;
      out += idx >= 0 && idx < count ? static_cast<Char>(d.D[static_cast<size_t>(idx)]) : u'0';
      const int right = L - 1 - i;
      if (sep && right > 0 && right % 3 == 0) out += sep;
    }
    if (fracLen > 0) {
      out += FS.DecimalSeparator;
      for (int k = 0; k < fracLen; ++k) {
        const int idx = d.Exp + k;
        out += idx >= 0 && idx < count ? static_cast<Char>(d.D[static_cast<size_t>(idx)]) : u'0';
      }
    }
    return !zero;
  }
  std::string intDigits, frac;
  int exponent = 0;
  if (p.Scientific) {
    int total = p.IntPlaces + p.MaxDec;
    RoundSignificant(d, total < 1 ? 1 : total);
    if (!d.IsZero()) {
      exponent = d.Exp - p.IntPlaces;
      intDigits = d.D.substr(0, static_cast<size_t>(p.IntPlaces));
      intDigits.resize(static_cast<size_t>(p.IntPlaces), '0');
      size_t firstNonZero = intDigits.find_first_not_of('0');
      intDigits.erase(0, firstNonZero == std::string::npos ? intDigits.size() : firstNonZero);
      if (d.D.size() > static_cast<size_t>(p.IntPlaces)) frac = d.D.substr(static_cast<size_t>(p.IntPlaces));
    }
  } else {
    RoundDecimals(d, p.MaxDec);
    intDigits = IntegerDigits(d);
    frac = FractionDigits(d, FractionLength(d) < p.MaxDec ? FractionLength(d) : p.MaxDec);
  }
  const bool zero = d.IsZero();
  if (static_cast<int>(intDigits.size()) < p.MinInt)
    intDigits.insert(0, static_cast<size_t>(p.MinInt) - intDigits.size(), '0');
  if (static_cast<int>(frac.size()) < p.MinDec) frac.resize(static_cast<size_t>(p.MinDec), '0');
  while (static_cast<int>(frac.size()) > p.MinDec && frac.back() == '0') frac.pop_back();

  const Char sep = p.Grouping ? FS.ThousandSeparator : Char(0);
  const int L = static_cast<int>(intDigits.size());
  out.clear();
  if (minus && !zero) out += u'-';

  auto emitInt = [&](int from, int to) { AppendGrouped(out, intDigits, from, to, sep); };
  bool afterPoint = false, intDone = false, expDone = false;
  int intPlace = 0, decPlace = 0;
  auto flushIntIfNoPlaces = [&]() {
    if (!intDone && p.IntPlaces == 0) {
      emitInt(0, L);
      intDone = true;
    }
  };
  for (size_t i = 0; i < s.size();) {
    Char c = s[i];
    if (IsQuote(c)) {
      size_t end = SkipQuoted(s, i);
      const bool closed = end - 1 > i && s[end - 1] == c;
      out.append(s, i + 1, (closed ? end - 1 : end) - (i + 1));
      i = end;
      continue;
    }
    if (!expDone && IsExponentAt(s, i)) {
      flushIntIfNoPlaces();
      bool always = s[i + 1] == u'+';
      out += c;
      i += 2;
      int minDigits = 0;
      while (i < s.size() && (s[i] == u'0' || s[i] == u'#')) { ++minDigits; ++i; }
      out += ExponentText(exponent, always, minDigits);
      expDone = true;
      continue;
    }
    if ((c == u'0' || c == u'#') && !expDone) {
      if (!afterPoint) {
        const int right = p.IntPlaces - 1 - intPlace;  // this place's index from the right
        if (intPlace == 0) emitInt(0, L - right > 0 ? L - right : 0);
        else if (right < L) emitInt(L - 1 - right, L - right);
        ++intPlace;
        if (intPlace == p.IntPlaces) intDone = true;
      } else {
        if (decPlace < static_cast<int>(frac.size())) out += static_cast<Char>(frac[static_cast<size_t>(decPlace)]);
        ++decPlace;
      }
    } else if (c == u'.' && !afterPoint && !expDone) {
      flushIntIfNoPlaces();
      afterPoint = true;
      if (!frac.empty()) out += FS.DecimalSeparator;
    } else if (c == u',' && !expDone) {
      // Grouping is decided for the whole integer part; the comma prints nothing.
    } else {
      out += c;
    }
    ++i;
  }
  return !zero;
}

// A plain section for a value A (positive) whose fifteen digits
// ScaledFifteen finds: what RenderSection's plain way writes, read from
// those digits in a buffer of their own rather than from a decimal string.
// False (Out unchanged) when the value takes the general way: its digits are
// not found so, or it rounds to zero (the caller may pick the zero section).
bool RenderPlainScaled(const TPicture& p, double A, bool minus, const TFormatSettings& FS, UnicodeString& out) {
  if (p.MinInt > 24 || p.MaxDec > 24) return false;
  uint64_t n = 0;
  int k = 0;
  if (!ScaledFifteen(A, n, k)) return false;
  // The value is 0.D[0]D[1]... * 10^exp.
  char buf[24];
  char* const end = buf + sizeof buf;
  char* d = WriteDigits(n, end);
  int count = static_cast<int>(end - d);
  int exp = count - k;
  // Decimals behind the section's last place are rounded off, half away
  // from zero (as RoundDecimals does).
  const int keep = exp + p.MaxDec;
  if (keep < 0) return false;
  if (keep < count) {
    const bool up = d[keep] >= '5';
    count = keep;
    if (up) {
      int i = count - 1;
      while (i >= 0 && d[i] == '9') --i;
      if (i >= 0) {
        ++d[i];
        count = i + 1;
      } else {
        // 9...9 rounds up to 10...0.
        *--d = '1';
        count = 1;
        ++exp;
      }
    }
  }
  while (count > 0 && d[count - 1] == '0') --count;
  if (count == 0) return false;
  const int intLen = exp > 0 ? exp : 0;
  const int lead = intLen < p.MinInt ? p.MinInt - intLen : 0;
  const int L = lead + intLen;
  const int decimals = count - exp > 0 ? count - exp : 0;
  const int fl = decimals < p.MaxDec ? decimals : p.MaxDec;
  const int fracLen = fl < p.MinDec ? p.MinDec : fl;
  const Char sep = p.Grouping ? FS.ThousandSeparator : Char(0);
  Char text[96];
  Char* w = text;
  if (minus) *w++ = u'-';
  for (int i = 0; i < L; ++i) {
    const int idx = i - lead;
    *w++ = idx >= 0 && idx < count ? static_cast<Char>(d[idx]) : u'0';
    const int right = L - 1 - i;
    if (sep && right > 0 && right % 3 == 0) *w++ = sep;
  }
  if (fracLen > 0) {
    *w++ = FS.DecimalSeparator;
    for (int j = 0; j < fracLen; ++j) {
      const int idx = exp + j;
      *w++ = idx >= 0 && idx < count ? static_cast<Char>(d[idx]) : u'0';
    }
  }
  out.assign(text, static_cast<size_t>(w - text));
  return true;
}

}  // namespace

void FormatFloat(const UnicodeString& Format, double V, const TFormatSettings& FS, UnicodeString& out) {
  if (!std::isfinite(V)) {
    out = SpecialText(V);
    return;
  }
  if (Format.empty()) {
    out = FloatToStr(V, FS);
    return;
  }
  const TCompiledFormat& cf = CompiledFormat(Format);
  const std::vector<UnicodeString>& sec = cf.Sections;
  const std::vector<TPicture>& pic = cf.Pictures;
  const bool hasNeg = sec.size() > 1 && !sec[1].empty();
  const bool hasZero = sec.size() > 2 && !sec[2].empty();
  if (V != 0) {
    // A plain section of the sign's: mostly written without the general walk.
    const bool neg = V < 0;
    const size_t si = neg && hasNeg ? 1 : 0;
    if (pic[si].Plain && RenderPlainScaled(pic[si], std::fabs(V), neg && si == 0, FS, out)) return;
  }
  TDecimal d = FromDouble(V, 15);
  d.Neg = false;
  if (V == 0) {
    if (hasZero) {
      RenderSection(sec[2], pic[2], d, false, FS, out);
      return;
    }
  } else if (V < 0 && hasNeg) {
    if (RenderSection(sec[1], pic[1], d, false, FS, out)) return;
  } else {
    if (sec[0].empty()) {
      out = FloatToStr(V, FS);
      return;
    }
    if (RenderSection(sec[0], pic[0], d, V < 0, FS, out)) return;
  }
  // The value is zero or rounds to zero: the zero section, else the first one
  // without a sign.
  if (hasZero) {
    RenderSection(sec[2], pic[2], TDecimal(), false, FS, out);
    return;
  }
  if (sec[0].empty()) {
    out = u"0";
    return;
  }
  RenderSection(sec[0], pic[0], TDecimal(), false, FS, out);
}

UnicodeString FormatFloat(const UnicodeString& Format, double V, const TFormatSettings& FS) {
  UnicodeString out;
  FormatFloat(Format, V, FS, out);
  return out;
}

UnicodeString FormatFloat(const UnicodeString& Format, double V) { return FormatFloat(Format, V, FormatSettings); }

}  // namespace zk
