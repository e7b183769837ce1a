#include "data/fmxZKReportTypes.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "scrivane/ZKStrings.h"

namespace zk {

namespace {

constexpr double kFractionTolerance = 1E-8;

bool IsDecimalDigits(const UnicodeString& S, size_t From) noexcept {
  if (From >= S.size()) return false;
  for (size_t i = From; i < S.size(); ++i)
    if (S[i] < u'0' || S[i] > u'9') return false;
  return true;
}

// A floating value as an Int64 when it lies within the tolerance of an
// integer, on either side (rounding errors make 0.29*100 28.999999999999996),
// and is representable; false for NaN, infinities and out-of-range values.
bool IntegralFloatToInt64(double D, int64_t& Out) noexcept {
  if (!std::isfinite(D)) return false;
  double r = std::nearbyint(D);  // the default rounding mode: half to even
  if (std::fabs(D - r) >= kFractionTolerance) return false;
  // 2^63 itself is out of range; every double below it converts exactly.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
  Out = static_cast<int64_t>(r);
  return true;
}

bool NumericToInteger(Variant& V) {
  switch (VarType(V)) {
    case varSingle:
    case varDouble: {
      int64_t i = 0;
      if (!IntegralFloatToInt64(V.RawFloat(), i)) return false;
      V = Variant(i);
      return true;
    }
    case varCurrency: {
      int64_t scaled = V.RawInt();
      if (scaled % 10000 != 0) return false;  // any fraction of a currency is at least 1E-4
      V = Variant(static_cast<int64_t>(scaled / 10000));
      return true;
    }
    case varUInt64:
      if (static_cast<uint64_t>(V.RawInt()) > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return false;
      V = Variant(V.RawInt());
      return true;
    default:
      V = Variant(V.AsInt64());  // every other integer kind fits Int64 exactly
      return true;
  }
}

// A text of digits, one "." and digits (at least one on each side, From the
// first digit, "-" before it when From is 1) of a length that can neither
// overflow nor underflow, as a Double in V; false for any other text (or
// when the decimal separator could be taken for a digit or the sign).
bool PlainDecimalToDouble(Variant& V, const UnicodeString& S, size_t From) {
  constexpr size_t kMax = 64;
  const Char separator = FormatSettings.DecimalSeparator;
  if (S.size() > kMax || (separator >= u'0' && separator <= u'9') || separator == u'-' || separator == u'+')
    return false;
  char buf[kMax];
  size_t n = 0, intDigits = 0, fracDigits = 0;
  bool point = false;
  for (size_t i = From; i < S.size(); ++i) {
    const Char c = S[i];
    if (c >= u'0' && c <= u'9') {
      (point ? fracDigits : intDigits) += 1;
    } else if (c == u'.' && !point) {
      point = true;
    } else {
      return false;
    }
    buf[n++] = static_cast<char>(c);
  }
  if (!point || intDigits == 0 || fracDigits == 0) return false;
  double v = 0;
  const std::from_chars_result r = std::from_chars(buf, buf + n, v, std::chars_format::fixed);
  if (r.ec != std::errc() || r.ptr != buf + n) return false;
  V = Variant(From == 1 ? -v : v);
  return true;
}

bool TextToNumber(Variant& V, bool IntegerOnly) {
  const UnicodeString& s = V.RawString();
  if (s.empty()) return false;
  size_t digitsFrom = s[0] == u'-' ? 1 : 0;
  if (digitsFrom == 1 && s.size() == 1) return false;
  if (IsDecimalDigits(s, digitsFrom)) {
    int32_t narrow = 0;
    if (TryStrToInt(s, narrow)) {
      V = Variant(narrow);
      return true;
    }
    // Beyond 32 bits: keep the exact value when it fits 64 bits.
    int64_t wide = 0;
    if (TryStrToInt64(s, wide)) {
      V = Variant(wide);
      return true;
    }
  }
  if (IntegerOnly) return false;
  // The common plain decimal, "-"? digits "." digits: read here as the float
  // reading below reads it (correctly rounded, the sign applied afterwards),
  // without copying the text.
  if (PlainDecimalToDouble(V, s, digitsFrom)) return true;
  UnicodeString text = s;
  Char separator = FormatSettings.DecimalSeparator;
  if (separator != u'.') {
    size_t dot = text.find(u'.');
    if (dot != UnicodeString::npos) text[dot] = separator;
  }
  try {
    V = Variant(ZKStrToFloatW(text));
    return true;
  } catch (const Exception&) {
    return false;
  }
}

template <class T>
void DeleteItem(std::vector<T>& A, uint32_t Index) {
  if (Index >= A.size())
    throw EListError(u"List index out of bounds (" + UIntToStr(Index) + u")");
  A.erase(A.begin() + Index);
}

}  // namespace

bool VarIsClearOrNull(const Variant& V) noexcept { return VarIsEmpty(V) || VarIsNull(V); }

UnicodeString VarToUStr(const Variant& V) { return VarToStr(V); }

void AppendVarToUStr(UnicodeString& Out, const Variant& V) { AppendVarToStr(Out, V); }

bool VarToNumber(Variant& V, bool IntegerOnly) {
  if (VarIsClearOrNull(V)) {
    V = Variant(int32_t(0));
    return true;
  }
  if (VarType(V) == varBoolean) {
    V = Variant(int32_t(V.RawInt() ? 1 : 0));
    return true;
  }
  if (VarIsNumeric(V)) return IntegerOnly ? NumericToInteger(V) : true;
  if (VarIsStr(V)) return TextToNumber(V, IntegerOnly);
  return false;
}

void DeleteItemFromArray(TZKReportStringArray& A, uint32_t Index) { DeleteItem(A, Index); }
void DeleteItemFromArray(TZKReportIntegerArray& A, uint32_t Index) { DeleteItem(A, Index); }
void DeleteItemFromArray(TZKReportVariantArray& A, uint32_t Index) { DeleteItem(A, Index); }

}  // namespace zk
