#include "data/fmxZKReportTypes.h"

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

bool TextToNumber(Variant& V, bool IntegerOnly) {
  const UnicodeString& s = V.RawString();
  if (s.empty()) return false;
  size_t digitsFrom = s[0] == u'-' ? 1 : 0;
  if (digitsFrom == 1 && s.size() == 1) return false;
  if (IsDecimalDigits(s, digitsFrom)) {
    try {
      V = Variant(ZKStrToIntW(s));
      return true;
    } catch (const EConvertError&) {
      // Beyond 32 bits: keep the exact value when it fits 64 bits.
      int64_t wide = 0;
      if (TryStrToInt64(s, wide)) {
        V = Variant(wide);
        return true;
      }
    }
  }
  if (IntegerOnly) return false;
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
