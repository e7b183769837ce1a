/*
 * Implements the arithmetic, comparison and conversion of a value that carries its own kind. The
 * operators hand two operands to BinaryOp, which settles Null and Empty first and then picks text,
 * Double, Currency or integer work by the kinds that remain. Integer and Currency results are
 * computed in 128 bits and narrowed only after a range check, so an overflow raises instead of
 * wrapping. Text becomes a number through ParseNumber, which like the text output reads the global
 * FormatSettings, so the same text can convert differently when those settings change. Comparison
 * follows its own ladder in VarCompareValue, on which the relational operators rest.
 */
#include "rtl/Variant.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace zk {

namespace {

using Int128 = __int128;

// The bounds are held as Int128 so that they compare with 128-bit results directly, with no mix of
// signed and unsigned 64-bit operands.
constexpr Int128 kInt32Min = std::numeric_limits<int32_t>::min();
constexpr Int128 kInt32Max = std::numeric_limits<int32_t>::max();
constexpr Int128 kInt64Min = std::numeric_limits<int64_t>::min();
constexpr Int128 kInt64Max = std::numeric_limits<int64_t>::max();
constexpr Int128 kUInt64Max = std::numeric_limits<uint64_t>::max();
constexpr int64_t kCurrencyScale = 10000;

// Being noreturn lets a value-returning function end a switch branch with this call and no return
// after it.
[[noreturn]] void CastError(TVarType From, TVarType To) {
  throw EVariantTypeCastError(u"Could not convert variant of type (" + VarTypeAsText(From) + u") into type (" +
                              VarTypeAsText(To) + u")");
}

[[noreturn]] void ConvertOverflow(TVarType From, TVarType To) {
  throw EVariantOverflowError(u"Overflow while converting variant of type (" + VarTypeAsText(From) +
                              u") into type (" + VarTypeAsText(To) + u")");
}

[[noreturn]] void ArithmeticOverflow() { throw EVariantOverflowError(u"Variant overflow"); }

// FloatToStr(V, FS) for a finite V, written straight into the text: V
// correctly rounded to 15 significant digits, trailing zeros dropped, in
// fixed notation while the decimal exponent is within -3..15, else as
// d.ddd"E"[-]x. The same digits and layout as the general form of
// FloatToStrF, without its intermediate strings. The text is written at Out
// (room for 48 characters); answers its length, or 0 when the value needs
// FloatToStr's own way.
size_t GeneralFloatChars(double V, const TFormatSettings& FS, Char* out) {
  // Negative zero compares equal to 0 too, so it is written as "0" without a sign.
  if (V == 0) {
    out[0] = u'0';
    return 1;
  }
  char buf[40];
  // Precision 14 gives one digit before the point and 14 after it, which makes the 15 significant
  // digits. The sign is left out here and added from signbit below.
  const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, std::fabs(V), std::chars_format::scientific, 14);
  const char* e = r.ec == std::errc() ? static_cast<const char*>(std::memchr(buf, 'e', static_cast<size_t>(r.ptr - buf)))
                                      : nullptr;
  // The mantissa "d." plus 14 digits takes exactly 16 characters. The fixed offsets used below
  // depend on that, so another layout is refused with 0.
  if (!e || e - buf != 16) return 0;
  char digits[15];
  digits[0] = buf[0];
  std::memcpy(digits + 1, buf + 2, 14);
  int n = 15;
  while (n > 1 && digits[n - 1] == '0') --n;
  int ex = 0;
  // from_chars accepts a minus but no plus, so a leading '+' is stepped over.
  std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, ex);
  const int exp = ex + 1;  // the value is 0.digits * 10^exp
  int p = 0;
  if (std::signbit(V)) out[p++] = u'-';
  // 1234.5 has digits 12345 and exp 4, giving "1234.5". 0.00012 has digits 12 and exp -3, giving
  // "0.00012". 1E15 has exp 16 and takes the exponent form.
  if (exp <= 15 && exp >= -3) {
    if (exp <= 0) out[p++] = u'0';
    // Dropped trailing zeros are put back when they stand before the separator: 1200 has n = 2 and
    // exp = 4, so two zeros follow "12".
    for (int k = 0; k < exp; ++k) out[p++] = k < n ? static_cast<Char>(digits[k]) : u'0';
    if (n > exp) {
      out[p++] = FS.DecimalSeparator;
      // Starting at a negative k writes the zeros between the separator and the first digit; exp
      // -3 gives three of them.
      for (int k = exp; k < n; ++k) out[p++] = k >= 0 ? static_cast<Char>(digits[k]) : u'0';
    }
  } else {
    out[p++] = static_cast<Char>(digits[0]);
    if (n > 1) {
      out[p++] = FS.DecimalSeparator;
      for (int k = 1; k < n; ++k) out[p++] = static_cast<Char>(digits[k]);
    }
    out[p++] = u'E';
    // One digit stands before the separator here, so the printed exponent is one less than exp:
    // 0.000012 has exp -4 and prints as "1.2E-5".
    int x = exp - 1;
    if (x < 0) {
      out[p++] = u'-';
      x = -x;
    }
    char xs[8];
    const std::to_chars_result xr = std::to_chars(xs, xs + sizeof xs, x);
    for (const char* c = xs; c < xr.ptr; ++c) out[p++] = static_cast<Char>(*c);
  }
  return static_cast<size_t>(p);
}

// V must be finite; VarToStr tests that before it calls. A length of 0 falls back to FloatToStr.
UnicodeString GeneralFloatText(double V, const TFormatSettings& FS) {
  Char out[48];
  const size_t n = GeneralFloatChars(V, FS, out);
  return n ? UnicodeString(out, n) : FloatToStr(V, FS);
}

// Boolean is left out on purpose: it stores 1 for True but counts as -1, so callers that accept it
// test for it separately.
bool IsIntegerKind(TVarType T) noexcept {
  switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte:
    case varWord: case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

bool IsDoubleKind(TVarType T) noexcept { return T == varSingle || T == varDouble; }

// The exact value of an integer or Boolean variant (True is -1).
Int128 OrdinalValue(const Variant& V) noexcept {
  if (V.Type() == varBoolean) return V.RawInt() ? -1 : 0;
  // FInt holds the bit pattern of a UInt64. Without the cast to uint64_t first,
  // 18446744073709551615 would widen to -1.
  if (V.Type() == varUInt64) return static_cast<Int128>(static_cast<uint64_t>(V.RawInt()));
  return V.RawInt();
}

// Rounds half to even; false for NaN, infinities and magnitudes of 2^64 or more.
bool RoundToInt128(double D, Int128& Out) noexcept {
  // The test is written as a negated range so that NaN, which fails both comparisons, is refused
  // as well. The limit is wide enough for UInt64, so callers with a narrower target must check the
  // range again.
  if (!(D > -18446744073709551616.0 && D < 18446744073709551616.0)) return false;
  // nearbyint follows the current rounding mode; in the default one 2.5 gives 2 and 3.5 gives 4.
  Out = static_cast<Int128>(std::nearbyint(D));
  return true;
}

// Integer division of a scaled currency by 10000, rounding half to even.
Int128 DivRoundHalfEven(Int128 N, Int128 D) noexcept {
  Int128 q = N / D;
  Int128 r = N % D;
  Int128 twice = (r < 0 ? -r : r) * 2;
  Int128 ad = D < 0 ? -D : D;
  // The sign comes from the operands because the truncated quotient may be 0: -7000 / 10000 gives
  // q = 0 and must still round to -1.
  bool negative = (N < 0) != (D < 0);
  // At exactly half, only an odd quotient moves away from zero: 25000 / 10000 stays 2, 35000 /
  // 10000 becomes 4 and -35000 / 10000 becomes -4.
  if (twice > ad || (twice == ad && (q % 2 != 0))) q += negative ? -1 : 1;
  return q;
}

// Decimal digits beyond the Int64 range that still fit 64 bits unsigned.
bool TryTextToUInt64(const UnicodeString& S, uint64_t& Out) {
  UnicodeString t = Trim(S);
  if (t.empty()) return false;
  uint64_t v = 0;
  for (Char c : t) {
    if (c < u'0' || c > u'9') return false;
    unsigned digit = c - u'0';
    // Tested before the multiplication so that v cannot wrap. With v = 1844674407370955161 a next
    // digit 5 still fits and gives the UInt64 maximum, while a 6 is refused.
    if (v > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
    v = v * 10 + digit;
  }
  Out = v;
  return true;
}

// Parses text as a 64-bit integer (signed, else unsigned), then as a floating
// number, through the global format settings. The result is an Int64, UInt64 or
// Double variant, or Empty on failure.
Variant ParseNumber(const UnicodeString& S) {
  // The order keeps integers exact: "9223372036854775808" is one too large for Int64 and becomes a
  // UInt64, where a Double would lose low digits of its neighbours. Float parsing is the last
  // resort.
  int64_t i = 0;
  if (TryStrToInt64(S, i)) return Variant(i);
  uint64_t u = 0;
  if (TryTextToUInt64(S, u)) return Variant(u);
  double d = 0;
  if (TryStrToFloat(S, d, FormatSettings)) return Variant(d);
  return Variant();
}

// Text to a number or raises the cast error naming Target.
Variant TextToNumber(const UnicodeString& S, TVarType Target) {
  // Target only names the kind in the error message. The result keeps the kind ParseNumber found,
  // so integer text stays an Int64 or UInt64 even when Target is varDouble.
  Variant n = ParseNumber(S);
  if (n.IsEmpty()) CastError(varUString, Target);
  return n;
}

// The exact integral value of V for a conversion to the integer kind Target;
// floating values and dates round half to even, Currency rounds to units.
Int128 ToInt128(const Variant& V, TVarType Target) {
  // No range of Target is applied here; CheckedRange does that. Null reaches the default branch
  // and raises the cast error.
  switch (V.Type()) {
    case varEmpty:
      return 0;
    case varBoolean:
      return OrdinalValue(V);
    case varSingle:
    case varDouble:
    case varDate: {
      Int128 r = 0;
      if (!RoundToInt128(V.RawFloat(), r)) ConvertOverflow(V.Type(), Target);
      return r;
    }
    case varCurrency:
      return DivRoundHalfEven(V.RawInt(), kCurrencyScale);
    case varUString: {
      Variant n = TextToNumber(V.RawString(), Target);
      // Integer text skips the floating path and so keeps all its digits; text such as "2.5" is
      // rounded like a Double and gives 2.
      if (VarIsOrdinal(n)) return OrdinalValue(n);
      Int128 r = 0;
      if (!RoundToInt128(n.RawFloat(), r)) ConvertOverflow(varUString, Target);
      return r;
    }
    default:
      if (IsIntegerKind(V.Type())) return OrdinalValue(V);
      CastError(V.Type(), Target);
  }
}

Int128 CheckedRange(const Variant& V, TVarType Target, Int128 Min, Int128 Max) {
  // Checking in 128 bits puts negative values and large UInt64 values on one scale, so the
  // caller's cast to the narrow type is exact. The error names the source kind: the text "300"
  // sent to Byte reports String into Byte.
  Int128 r = ToInt128(V, Target);
  if (r < Min || r > Max) ConvertOverflow(V.Type(), Target);
  return r;
}

double CheckedDouble(double R, double A, double B) {
  // An infinity counts as overflow only when both operands were finite; infinite and NaN operands
  // pass their result through.
  if (std::isinf(R) && std::isfinite(A) && std::isfinite(B)) throw EOverflow(u"Floating point overflow");
  return R;
}

enum class TArithOp { Add, Sub, Mul, Div };

double DoubleOp(TArithOp Op, double A, double B) {
  switch (Op) {
    case TArithOp::Add: return CheckedDouble(A + B, A, B);
    case TArithOp::Sub: return CheckedDouble(A - B, A, B);
    case TArithOp::Mul: return CheckedDouble(A * B, A, B);
    case TArithOp::Div:
      // Zero divisors are caught before dividing because CheckedDouble would let a NaN from 0 / 0
      // pass. An infinite dividend over zero raises EZeroDivide too.
      if (B == 0) {
        if (A == 0 || std::isnan(A)) throw EInvalidOp(u"Invalid floating point operation");
        throw EZeroDivide(u"Floating point division by zero");
      }
      return CheckedDouble(A / B, A, B);
  }
  return 0;
}

// BinaryOp calls this with at least one Currency, the other operand being Currency, an integer or
// a Boolean; OrdinalValue relies on that.
Variant CurrencyOp(TArithOp Op, const Variant& A, const Variant& B) {
  // Integers enter unscaled for a product, scaled for a sum or difference.
  auto scaled = [](const Variant& V) -> Int128 {
    return V.Type() == varCurrency ? Int128(V.RawInt()) : OrdinalValue(V) * kCurrencyScale;
  };
  Int128 r = 0;
  switch (Op) {
    // 1.5 + 2 becomes 15000 + 20000 = 35000, which is 3.5.
    case TArithOp::Add: r = scaled(A) + scaled(B); break;
    case TArithOp::Sub: r = scaled(A) - scaled(B); break;
    case TArithOp::Mul:
      if (A.Type() == varCurrency && B.Type() == varCurrency) {
        // Both factors carry the scale, so the product carries it twice and one is divided out:
        // 1.5 * 2.5 is 15000 * 25000 = 375000000, then 37500, which is 3.75.
        r = DivRoundHalfEven(Int128(A.RawInt()) * Int128(B.RawInt()), kCurrencyScale);
      } else {
        // Only one factor is scaled, so the product already has the right scale and needs no
        // rounding: 1.5 * 3 is 15000 * 3 = 45000, which is 4.5.
        Int128 cur = A.Type() == varCurrency ? A.RawInt() : B.RawInt();
        Int128 factor = A.Type() == varCurrency ? OrdinalValue(B) : OrdinalValue(A);
        if (__builtin_mul_overflow(cur, factor, &r)) ArithmeticOverflow();
      }
      break;
    case TArithOp::Div: break;  // division is done as Double before we get here
  }
  if (r < kInt64Min || r > kInt64Max) ArithmeticOverflow();
  return Variant::FromCurrencyScaled(static_cast<int64_t>(r));
}

Variant IntegerOp(TArithOp Op, const Variant& A, const Variant& B) {
  Int128 a = OrdinalValue(A), b = OrdinalValue(B), r = 0;
  bool overflow = false;
  switch (Op) {
    case TArithOp::Add: r = a + b; break;
    case TArithOp::Sub: r = a - b; break;
    // Sums and differences of 64-bit values fit 128 bits with ease, but the product of two large
    // UInt64 values can exceed a signed Int128, hence the checked multiplication.
    case TArithOp::Mul: overflow = __builtin_mul_overflow(a, b, &r); break;
    case TArithOp::Div: break;
  }
  if (overflow) ArithmeticOverflow();
  bool anyUInt64 = A.Type() == varUInt64 || B.Type() == varUInt64;
  auto wide = [](TVarType T) { return T == varInt64 || T == varUInt64 || T == varLongWord; };
  // A negative result leaves this branch and becomes an Int64: UInt64 5 - UInt64 7 gives Int64 -2.
  if (anyUInt64 && r >= 0) {
    if (r > kUInt64Max) ArithmeticOverflow();
    return Variant(static_cast<uint64_t>(r));
  }
  // Small kinds are not kept: Byte + Byte gives an Integer, and Integer 2147483647 + 1 gives an
  // Int64 rather than wrapping.
  if (wide(A.Type()) || wide(B.Type()) || r < kInt32Min || r > kInt32Max) {
    if (r < kInt64Min || r > kInt64Max) ArithmeticOverflow();
    return Variant(static_cast<int64_t>(r));
  }
  return Variant(static_cast<int32_t>(r));
}

Variant BinaryOp(TArithOp Op, const Variant& A0, const Variant& B0) {
  if (A0.IsNull() || B0.IsNull()) return Variant::Null();
  const Variant* a = &A0;
  const Variant* b = &B0;
  Variant zeroA, zeroB;
  if (a->IsEmpty()) {
    zeroA = Op == TArithOp::Add && b->Type() == varUString ? Variant(UnicodeString()) : Variant(int32_t(0));
    a = &zeroA;
  }
  // This looks at the kind of a after its own replacement, so Empty + Empty becomes 0 + 0 and
  // gives Integer 0.
  if (b->IsEmpty()) {
    zeroB = Op == TArithOp::Add && a->Type() == varUString ? Variant(UnicodeString()) : Variant(int32_t(0));
    b = &zeroB;
  }
  TVarType ta = a->Type(), tb = b->Type();
  // Concatenation needs text on both sides: "1" + "2" is "12", while "1" + Integer 2 falls through
  // to the Double rule and gives 3.
  if (Op == TArithOp::Add && ta == varUString && tb == varUString) return Variant(a->RawString() + b->RawString());
  // Division is settled before the Date and Currency rules, so Currency / Currency gives a Double
  // and the Div cases of CurrencyOp and IntegerOp are not reached.
  if (Op == TArithOp::Div) return Variant(DoubleOp(Op, a->AsDouble(), b->AsDouble()));
  if (ta == varDate || tb == varDate) {
    // Text beside a Date goes through AsDouble, so it must read as a number of days, not as a
    // date.
    double r = DoubleOp(Op, a->AsDouble(), b->AsDouble());
    if (Op == TArithOp::Mul || (Op == TArithOp::Sub && ta == varDate && tb == varDate)) return Variant(r);
    return Variant::FromDate(r);
  }
  if (ta == varUString || tb == varUString || IsDoubleKind(ta) || IsDoubleKind(tb))
    return Variant(DoubleOp(Op, a->AsDouble(), b->AsDouble()));
  if (ta == varCurrency || tb == varCurrency) return CurrencyOp(Op, *a, *b);
  return IntegerOp(Op, *a, *b);
}

TVariantRelationship CompareNumbers(double A, double B) noexcept {
  if (A < B) return vrLessThan;
  if (A > B) return vrGreaterThan;
  if (A == B) return vrEqual;
  return vrNotEqual;  // NaN
}

template <class T>
TVariantRelationship CompareExact(T A, T B) noexcept {
  return A < B ? vrLessThan : (A > B ? vrGreaterThan : vrEqual);
}

// The value Empty stands for beside a value of kind T.
Variant ZeroLike(TVarType T) {
  // Text gets an empty string, not 0, so that Empty beside text is compared as text and the other
  // side is never parsed as a number.
  switch (T) {
    case varUString: return Variant(UnicodeString());
    case varBoolean: return Variant(false);
    case varDate: return Variant::FromDate(0);
    default: return Variant(int32_t(0));
  }
}

}  // namespace

// ---- Variant ---------------------------------------------------------------

Variant Variant::FromCurrency(double V) {
  // The scaled range stops a little short of 2^63 so that the cast is defined.
  double scaled = V * kCurrencyScale;
  Int128 r = 0;
  // RoundToInt128 admits magnitudes up to 2^64, so the Int64 limits are tested as well. 1.23456
  // scales to 12345.6 and is stored as 12346.
  if (!RoundToInt128(scaled, r) || r < kInt64Min || r > kInt64Max) ConvertOverflow(varDouble, varCurrency);
  return FromCurrencyScaled(static_cast<int64_t>(r));
}

int32_t Variant::AsInteger() const {
  if (FType == varNull) CastError(varNull, varInteger);
  return static_cast<int32_t>(CheckedRange(*this, varInteger, kInt32Min, kInt32Max));
}

int64_t Variant::AsInt64() const {
  if (FType == varNull) CastError(varNull, varInt64);
  return static_cast<int64_t>(CheckedRange(*this, varInt64, kInt64Min, kInt64Max));
}

uint64_t Variant::AsUInt64() const {
  if (FType == varNull) CastError(varNull, varUInt64);
  return static_cast<uint64_t>(CheckedRange(*this, varUInt64, 0, kUInt64Max));
}

// Null reaches the default branch and raises. Integers beyond 2^53 in magnitude may round to the
// nearest double.
double Variant::AsDouble() const {
  switch (FType) {
    case varEmpty: return 0.0;
    case varSingle: case varDouble: case varDate: return FFloat;
    case varCurrency: return static_cast<double>(FInt) / kCurrencyScale;
    case varUString: {
      // The parsed number is never text, so this recursion ends after one step.
      return TextToNumber(FStr, varDouble).AsDouble();
    }
    default:
      if (FType == varBoolean || IsIntegerKind(FType)) return static_cast<double>(OrdinalValue(*this));
      CastError(FType, varDouble);
  }
}

int64_t Variant::AsCurrencyScaled() const {
  switch (FType) {
    case varEmpty: return 0;
    case varCurrency: return FInt;
    case varSingle: case varDouble: case varDate: return FromCurrency(FFloat).RawInt();
    case varUString: {
      Variant n = TextToNumber(FStr, varCurrency);
      if (n.Type() == varDouble) return FromCurrency(n.RawFloat()).RawInt();
      // Whole numbers are scaled in 128 bits instead of passing through a double, which keeps them
      // exact. 922337203685477 still fits; 922337203685478 overflows.
      Int128 r = OrdinalValue(n) * kCurrencyScale;
      if (r < kInt64Min || r > kInt64Max) ConvertOverflow(varUString, varCurrency);
      return static_cast<int64_t>(r);
    }
    default:
      if (FType == varBoolean || IsIntegerKind(FType)) {
        Int128 r = OrdinalValue(*this) * kCurrencyScale;
        if (r < kInt64Min || r > kInt64Max) ConvertOverflow(FType, varCurrency);
        return static_cast<int64_t>(r);
      }
      CastError(FType, varCurrency);
  }
}

TDateTime Variant::AsDateTime() const {
  if (FType == varUString) {
    TDateTime d = 0;
    // A date is tried first, so text that reads both as a date and as a number is taken as a date.
    if (TryStrToDateTime(FStr, d, FormatSettings)) return d;
    Variant n = ParseNumber(FStr);
    if (n.IsEmpty()) CastError(varUString, varDate);
    return n.AsDouble();
  }
  // AsDouble would raise for Null as well, but its message would name Double as the target instead
  // of Date.
  if (FType == varNull) CastError(varNull, varDate);
  return AsDouble();
}

bool Variant::AsBoolean() const {
  switch (FType) {
    case varEmpty: return false;
    case varBoolean: return FInt != 0;
    // There is no rounding here: 0.5 is True although it converts to the integer 0. NaN differs
    // from 0.0 and is True as well.
    case varSingle: case varDouble: case varDate: return FFloat != 0.0;
    case varCurrency: return FInt != 0;
    case varUString: {
      if (SameText(FStr, u"True")) return true;
      if (SameText(FStr, u"False")) return false;
      Variant n = ParseNumber(FStr);
      if (n.IsEmpty()) CastError(varUString, varBoolean);
      return n.AsBoolean();
    }
    default:
      if (IsIntegerKind(FType)) return FInt != 0;
      CastError(FType, varBoolean);
  }
}

UnicodeString Variant::AsString() const {
  if (FType == varNull) CastError(varNull, varUString);
  return VarToStr(*this);
}

// The right side is computed in full before the assignment, so a raised error leaves the left
// operand as it was. The assignment may change its kind: an Integer += Double becomes a Double.
Variant& Variant::operator+=(const Variant& B) { return *this = *this + B; }
Variant& Variant::operator-=(const Variant& B) { return *this = *this - B; }
Variant& Variant::operator*=(const Variant& B) { return *this = *this * B; }
Variant& Variant::operator/=(const Variant& B) { return *this = *this / B; }

// ---- kind tests --------------------------------------------------------------

bool VarIsOrdinal(const Variant& V) noexcept { return V.Type() == varBoolean || IsIntegerKind(V.Type()); }
// A true answer does not mean RawFloat is usable: Currency is kept in FInt, and RawFloat gives 0
// for it.
bool VarIsFloat(const Variant& V) noexcept { return IsDoubleKind(V.Type()) || V.Type() == varCurrency; }
bool VarIsNumeric(const Variant& V) noexcept { return VarIsOrdinal(V) || VarIsFloat(V); }
bool VarIsStr(const Variant& V) noexcept { return V.Type() == varUString; }

UnicodeString VarTypeAsText(TVarType T) {
  switch (T) {
    case varEmpty: return u"Empty";
    case varNull: return u"Null";
    case varSmallint: return u"Smallint";
    case varInteger: return u"Integer";
    case varSingle: return u"Single";
    case varDouble: return u"Double";
    case varCurrency: return u"Currency";
    case varDate: return u"Date";
    case varBoolean: return u"Boolean";
    case varShortInt: return u"ShortInt";
    case varByte: return u"Byte";
    case varWord: return u"Word";
    case varLongWord: return u"LongWord";
    case varInt64: return u"Int64";
    case varUInt64: return u"UInt64";
    case varUString: return u"String";
  }
  return u"Unknown";
}

// ---- conversions ----------------------------------------------------------------

UnicodeString VarToStr(const Variant& V) {
  switch (V.Type()) {
    case varEmpty: case varNull: return UnicodeString();
    case varBoolean: return V.RawInt() ? u"True" : u"False";
    // A Single is stored widened to double, and 15 digits would show the widening: 0.1 would print
    // as 0.100000001490116.
    case varSingle: return FloatToStrF(V.RawFloat(), TFloatFormat::ffGeneral, 7, 0, FormatSettings);
    case varDouble:
      return std::isfinite(V.RawFloat()) ? GeneralFloatText(V.RawFloat(), FormatSettings)
                                         : FloatToStr(V.RawFloat(), FormatSettings);
    case varCurrency: return CurrToStr(V.RawInt(), FormatSettings);
    case varDate: return DateTimeToStr(V.RawFloat(), FormatSettings);
    case varUString: return V.RawString();
    // Printed through uint64_t because the stored bit pattern of a large value reads as negative.
    case varUInt64: return UIntToStr(static_cast<uint64_t>(V.RawInt()));
    default: return IntToStr(V.RawInt());
  }
}

void AppendVarToStr(UnicodeString& Out, const Variant& V) {
  // The result must stay the same text as VarToStr gives; the Double and string branches only
  // avoid building a temporary string.
  switch (V.Type()) {
    case varDouble:
      if (std::isfinite(V.RawFloat())) {
        Char text[48];
        const size_t n = GeneralFloatChars(V.RawFloat(), FormatSettings, text);
        if (n) {
          Out.append(text, n);
          return;
        }
      }
      break;
    case varUString:
      Out.append(V.RawString());
      return;
    default:
      break;
  }
  Out.append(VarToStr(V));
}

UnicodeString VarToStrDef(const Variant& V, const UnicodeString& Default) {
  // Only Null selects Default; Empty still gives the empty string.
  return V.IsNull() ? Default : VarToStr(V);
}

Variant VarAsType(const Variant& V, TVarType T) {
  // The target is looked at before the source, so Null converts to Empty without an error, while
  // Null to any other kind except varNull raises.
  if (T == varNull) return Variant::Null();
  if (T == varEmpty) return Variant();
  if (V.IsNull()) CastError(varNull, T);
  switch (T) {
    case varShortInt: return Variant(static_cast<int8_t>(CheckedRange(V, T, -128, 127)));
    case varSmallint: return Variant(static_cast<int16_t>(CheckedRange(V, T, -32768, 32767)));
    case varInteger: return Variant(V.AsInteger());
    case varInt64: return Variant(V.AsInt64());
    case varByte: return Variant(static_cast<uint8_t>(CheckedRange(V, T, 0, 255)));
    case varWord: return Variant(static_cast<uint16_t>(CheckedRange(V, T, 0, 65535)));
    case varLongWord: return Variant(static_cast<uint32_t>(CheckedRange(V, T, 0, 4294967295u)));
    case varUInt64: return Variant(V.AsUInt64());
    case varSingle: {
      double d = V.AsDouble();
      // Only finite values can overflow; infinities and NaN carry over to Single. 1E39 exceeds the
      // float range and raises.
      if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) ConvertOverflow(V.Type(), T);
      return Variant(static_cast<float>(d));
    }
    case varDouble: return Variant(V.AsDouble());
    case varCurrency: return Variant::FromCurrencyScaled(V.AsCurrencyScaled());
    case varDate: return Variant::FromDate(V.AsDateTime());
    case varBoolean: return Variant(V.AsBoolean());
    case varUString: return Variant(V.AsString());
    default: CastError(V.Type(), T);
  }
}

// ---- arithmetic -----------------------------------------------------------------

Variant operator+(const Variant& A, const Variant& B) { return BinaryOp(TArithOp::Add, A, B); }
Variant operator-(const Variant& A, const Variant& B) { return BinaryOp(TArithOp::Sub, A, B); }
Variant operator*(const Variant& A, const Variant& B) { return BinaryOp(TArithOp::Mul, A, B); }
Variant operator/(const Variant& A, const Variant& B) { return BinaryOp(TArithOp::Div, A, B); }

Variant operator-(const Variant& A) {
  // RawInt gives 0 for floating and text kinds, which read their value in their own branches
  // instead.
  int64_t i = A.RawInt();
  switch (A.Type()) {
    case varNull: return Variant::Null();
    case varEmpty: return Variant(int32_t(0));
    // Goes through OrdinalValue because i is 1 for True, whereas its numeric value is -1; -True is
    // therefore Integer 1.
    case varBoolean: return Variant(static_cast<int32_t>(-OrdinalValue(A)));
    // The minimum of a signed kind has no positive partner in the same width, so it moves to the
    // next wider kind: -(-128) is Smallint 128.
    case varShortInt: return i == -128 ? Variant(int16_t(128)) : Variant(static_cast<int8_t>(-i));
    case varSmallint: return i == -32768 ? Variant(int32_t(32768)) : Variant(static_cast<int16_t>(-i));
    case varInteger:
      return i == kInt32Min ? Variant(int64_t(2147483648LL)) : Variant(static_cast<int32_t>(-i));
    case varInt64:
      if (i == std::numeric_limits<int64_t>::min()) ArithmeticOverflow();
      return Variant(-i);
    case varByte: case varWord: return Variant(static_cast<int32_t>(-i));
    // 2147483648 negates to the Integer minimum and stays 32-bit; 2147483649 needs an Int64.
    case varLongWord: return -i >= kInt32Min ? Variant(static_cast<int32_t>(-i)) : Variant(-i);
    case varUInt64: {
      // i is only the bit pattern here, so the true value is negated in 128 bits. 2^63 gives the
      // Int64 minimum; anything larger raises.
      Int128 r = -OrdinalValue(A);
      if (r < kInt64Min) ArithmeticOverflow();
      return Variant(static_cast<int64_t>(r));
    }
    case varSingle: return Variant(static_cast<float>(-A.RawFloat()));
    case varDouble: return Variant(-A.RawFloat());
    case varDate: return Variant::FromDate(-A.RawFloat());
    case varCurrency:
      if (i == std::numeric_limits<int64_t>::min()) ArithmeticOverflow();
      return Variant::FromCurrencyScaled(-i);
    case varUString: return Variant(-A.AsDouble());
  }
  CastError(A.Type(), A.Type());
}

// ---- comparison -----------------------------------------------------------------

TVariantRelationship VarCompareValue(const Variant& A0, const Variant& B0) {
  if (A0.IsNull()) return B0.IsNull() ? vrEqual : vrLessThan;
  if (B0.IsNull()) return vrGreaterThan;
  if (A0.IsEmpty() && B0.IsEmpty()) return vrEqual;
  // ZeroLike never gives Empty, so the repeated call cannot come back here.
  if (A0.IsEmpty()) return VarCompareValue(ZeroLike(B0.Type()), B0);
  if (B0.IsEmpty()) return VarCompareValue(A0, ZeroLike(A0.Type()));

  TVarType ta = A0.Type(), tb = B0.Type();
  if (ta == varUString && tb == varUString) {
    int c = CompareStr(A0.RawString(), B0.RawString());
    return c < 0 ? vrLessThan : (c > 0 ? vrGreaterThan : vrEqual);
  }
  if (ta == varUString || tb == varUString) {
    // Convert the text to the other side's kind of value, then compare again.
    const Variant& text = ta == varUString ? A0 : B0;
    TVarType other = ta == varUString ? tb : ta;
    Variant converted;
    // TextToNumber keeps integer text as an integer, so "9007199254740993" compares exactly with
    // an Int64, which a Double could not represent.
    if (other == varBoolean) converted = Variant(text.AsBoolean());
    else if (other == varDate) converted = Variant::FromDate(text.AsDateTime());
    else if (VarIsNumeric(ta == varUString ? B0 : A0)) converted = TextToNumber(text.RawString(), varDouble);
    else CastError(varUString, other);
    // The converted value keeps the side its text stood on; swapping the operands would turn less
    // into greater.
    return ta == varUString ? VarCompareValue(converted, B0) : VarCompareValue(A0, converted);
  }
  // Must come before the ordinal comparison below: there True counts as -1 and would order before
  // False.
  if (ta == varBoolean && tb == varBoolean) return CompareExact<int64_t>(A0.RawInt(), B0.RawInt());
  // An integer beside a Double is compared as a double, so Int64 9007199254740993 equals Double
  // 9007199254740992.
  if (ta == varDate || tb == varDate || IsDoubleKind(ta) || IsDoubleKind(tb))
    return CompareNumbers(A0.AsDouble(), B0.AsDouble());
  if (ta == varCurrency || tb == varCurrency) {
    auto scaled = [](const Variant& V) -> Int128 {
      return V.Type() == varCurrency ? Int128(V.RawInt()) : OrdinalValue(V) * kCurrencyScale;
    };
    // Both sides are brought to the Currency scale: 1.5 against Integer 1 compares 15000 with
    // 10000.
    return CompareExact<Int128>(scaled(A0), scaled(B0));
  }
  if (VarIsOrdinal(A0) && VarIsOrdinal(B0)) return CompareExact<Int128>(OrdinalValue(A0), OrdinalValue(B0));
  CastError(tb, ta);
}

bool VarSameValueAndType(const Variant& A, const Variant& B) noexcept {
  if (A.Type() != B.Type()) return false;
  switch (A.Type()) {
    case varEmpty: case varNull: return true;
    case varUString: return A.RawString() == B.RawString();
    case varSingle: case varDouble: case varDate: {
      double a = A.RawFloat(), b = B.RawFloat();
      return a == b || (std::isnan(a) && std::isnan(b));
    }
    // With equal kinds the stored integer decides alone, whether it is a plain integer, a Boolean,
    // a scaled Currency or the bit pattern of a UInt64.
    default: return A.RawInt() == B.RawInt();
  }
}

// These operators can raise, since comparing text with a number, date or Boolean converts the text
// first.
bool operator==(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrEqual; }
bool operator!=(const Variant& A, const Variant& B) { return VarCompareValue(A, B) != vrEqual; }
bool operator<(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrLessThan; }
bool operator>(const Variant& A, const Variant& B) { return VarCompareValue(A, B) == vrGreaterThan; }
bool operator<=(const Variant& A, const Variant& B) {
  // Testing for "not greater" would be wrong here: a NaN gives vrNotEqual, which must make both <=
  // and >= false.
  TVariantRelationship r = VarCompareValue(A, B);
  return r == vrLessThan || r == vrEqual;
}
bool operator>=(const Variant& A, const Variant& B) {
  TVariantRelationship r = VarCompareValue(A, B);
  return r == vrGreaterThan || r == vrEqual;
}

}  // namespace zk
