/*
 * Supplies the shared value handling of query processors, a list of processor classes that can be
 * built from a query text, and neutral defaults for data providers. GetAsVariant and IsEqual ask
 * GetFieldType for the type and call the matching virtual reader; the static comparisons work on
 * variants, with a type passed in or, in CompareVariantsEx, inferred from the values. The
 * comparisons settle null before they look at a type. The class list is one process-wide vector
 * without a lock, and a class has to be registered before it can be looked up there.
 */
#include "data/fmxZKReportDataProvider.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "data/fmxZKReportTypes.h"
#include "rtl/ClassRegistry.h"
#include "rtl/Exceptions.h"

namespace zk {

namespace {

// Shared by the equality and the ordering of floats, so that both agree on which values are equal.
// The tolerance is absolute: near 1E9 neighbouring doubles are already about 1.2E-7 apart, so
// there only identical values pass.
constexpr double kFloatTolerance = 1E-8;
constexpr double kMillisecondsPerDay = 86400000.0;

// The order of two date-times to the millisecond: -1, 0 or 1. Both are rounded
// to whole milliseconds as doubles, so no value (NaN, infinities) is undefined.
int32_t CompareDateTimeMs(double A, double B) noexcept {
  // Rounding absorbs arithmetic noise: 1.0 and 1.000000001 days both become 86400000 and compare
  // equal, while 1.00000001 becomes 86400001 and orders after 1.0.
  double a = std::nearbyint(A * kMillisecondsPerDay);
  double b = std::nearbyint(B * kMillisecondsPerDay);
  if (a == b) return 0;
  return a < b ? -1 : 1;
}

// |A - B| < 1E-8 for two values taken as floats; a NaN difference counts as
// equal. The difference is taken in floating point so that values near the
// limits compare instead of overflowing.
bool SameFloat(const Variant& A, const Variant& B) {
  double d = A.AsDouble() - B.AsDouble();
  // The NaN test also covers two infinities of the same sign, whose difference is NaN.
  return std::isnan(d) || std::fabs(d) < kFloatTolerance;
}

int32_t CompareTextOrdinal(const UnicodeString& S1, const UnicodeString& S2) noexcept {
  size_t n = S1.size() < S2.size() ? S1.size() : S2.size();
  // Code units are widened from unsigned 16-bit values, so the difference lies within
  // -65535..65535 and cannot overflow. "abc" against "abd" gives 99 - 100 = -1; "ab" against
  // "abcd" has no differing unit and falls through to the lengths, 2 - 4 = -2.
  for (size_t i = 0; i < n; ++i)
    if (S1[i] != S2[i]) return static_cast<int32_t>(static_cast<uint16_t>(S1[i])) - static_cast<uint16_t>(S2[i]);
  // Lengths beyond 2^31 cannot happen in practice; clamp so the sign stays right.
  int64_t d = static_cast<int64_t>(S1.size()) - static_cast<int64_t>(S2.size());
  if (d > INT32_MAX) return INT32_MAX;
  if (d < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(d);
}

// Folds types that compare alike into one, so that CompareVariantsEx can match a pair by plain
// equality: a time of 0.25 and a full date-time both become zkrftDateTime.
TZKReportFieldType NormalisedType(const Variant& V) noexcept {
  TZKReportFieldType t = TZKReportQueryProcessor::GetVariantType(V);
  if (t == zkrftBoolean) return zkrftInteger;
  if (IsDateTimeFieldType(t)) return zkrftDateTime;
  return t;
}

// The vector is built on the first call, so a registration made during static initialisation of
// another source file finds it ready whatever the initialisation order.
std::vector<TZKReportStandardQueryProcessorClass>& StandardClasses() {
  static std::vector<TZKReportStandardQueryProcessorClass> classes;
  return classes;
}

}  // namespace

// Relies on the date-time kinds being consecutive in the enum; an enumerator inserted between the
// two bounds would count as a date-time here and in each comparison.
bool IsDateTimeFieldType(TZKReportFieldType T) noexcept { return T >= zkrftDateTime && T <= zkrftMilliseconds; }

// ---- TZKReportQueryProcessor ---------------------------------------------------

bool TZKReportQueryProcessor::ForceRecordCount() { return true; }

void TZKReportQueryProcessor::GetAsStringTo(void* Field, UnicodeString& Text) {
  const UnicodeString value = GetAsString(Field);
  Text = value;  // copied into Text's block, which the caller keeps
}

// RaiseMethodError is [[noreturn]], which is why these bodies return nothing. GetAsVariant and
// IsEqual choose the reader by field type, so a processor has to override the readers for the
// types its GetFieldType reports.
int64_t TZKReportQueryProcessor::GetAsInteger(void*) { RaiseMethodError(u"GetAsInteger"); }
double TZKReportQueryProcessor::GetAsFloat(void*) { RaiseMethodError(u"GetAsFloat"); }
TDateTime TZKReportQueryProcessor::GetAsDateTime(void*) { RaiseMethodError(u"GetAsDateTime"); }
std::unique_ptr<TStream> TZKReportQueryProcessor::GetAsStream(void*) { RaiseMethodError(u"GetAsStream"); }
bool TZKReportQueryProcessor::GetAsBoolean(void*) { RaiseMethodError(u"GetAsBoolean"); }
std::unique_ptr<TZKReportQueryProcessor> TZKReportQueryProcessor::GetAsQueryProcessor(void*) {
  RaiseMethodError(u"GetAsQueryProcessor");
}

void TZKReportQueryProcessor::RaiseMethodError(const UnicodeString& MethodName) const {
  throw EScrivaneError(u"The method " + MethodName + u" is not supported in " + ClassName());
}

// With AllowNull false the reader is called even for an empty field. Stream kinds give null in
// either case, so a null result alone does not show that the field is empty.
Variant TZKReportQueryProcessor::GetAsVariant(void* Field, bool AllowNull) {
  if (AllowNull && IsFieldEmpty(Field)) return Variant::Null();
  TZKReportFieldType t = GetFieldType(Field);
  switch (t) {
    case zkrftText: return Variant(GetAsString(Field));
    case zkrftInteger: return Variant(GetAsInteger(Field));
    case zkrftFloat: return Variant(GetAsFloat(Field));
    case zkrftBoolean: return Variant(GetAsBoolean(Field));
    default:
      if (IsDateTimeFieldType(t)) return Variant::FromDate(GetAsDateTime(Field));
      return Variant::Null();
  }
}

bool TZKReportQueryProcessor::IsEqual(void* Field, const Variant& Val, bool CaseSensitive) {
  // Decided before the type is known, so a null Val can match an empty field of any type, a blob
  // included; any other Val against a blob gives false.
  if (VarIsClearOrNull(Val)) return IsFieldEmpty(Field);
  TZKReportFieldType t = GetFieldType(Field);
  switch (t) {
    case zkrftInteger: return Variant(GetAsInteger(Field)) == Val;
    case zkrftBoolean: return Variant(GetAsBoolean(Field)) == Val;
    case zkrftFloat: return SameFloat(Variant(GetAsFloat(Field)), Val);
    case zkrftText:
      if (CaseSensitive) return Variant(GetAsString(Field)) == Val;
      return AnsiCompareText(GetAsString(Field), VarToUStr(Val)) == 0;
    default:
      if (IsDateTimeFieldType(t)) return CompareDateTimeMs(GetAsDateTime(Field), Val.AsDouble()) == 0;
      return false;
  }
}

bool TZKReportQueryProcessor::AreEqualVariants(TZKReportFieldType FieldType, const Variant& Val1,
                                               const Variant& Val2, bool CaseSensitive) {
  if (VarIsClearOrNull(Val1)) return VarIsClearOrNull(Val2);
  // From here on both values are non-null, so the conversions below never meet a null.
  if (VarIsClearOrNull(Val2)) return false;
  switch (FieldType) {
    case zkrftInteger:
    case zkrftBoolean:
      return Val1 == Val2;
    case zkrftFloat:
      return SameFloat(Val1, Val2);
    case zkrftText:
      if (CaseSensitive) return Val1 == Val2;
      return AnsiCompareText(VarToUStr(Val1), VarToUStr(Val2)) == 0;
    default:
      if (IsDateTimeFieldType(FieldType)) return CompareDateTimeMs(Val1.AsDouble(), Val2.AsDouble()) == 0;
      return false;
  }
}

int32_t TZKReportQueryProcessor::CompareVariants(TZKReportFieldType FieldType, const Variant& Val1,
                                                 const Variant& Val2, bool CaseSensitive) {
  if (VarIsClearOrNull(Val1)) return VarIsClearOrNull(Val2) ? 0 : -1;
  if (VarIsClearOrNull(Val2)) return 1;
  switch (FieldType) {
    case zkrftInteger:
    case zkrftBoolean:
      if (Val1 == Val2) return 0;
      return Val1 > Val2 ? 1 : -1;
    case zkrftFloat: {
      double a = Val1.AsDouble(), b = Val2.AsDouble();
      double d = a - b;
      // The tolerance is tested before the order: 2.0 and 2.000000005 differ by 5E-9 and give 0,
      // while 2.0 and 2.1 give -1.
      if (std::isnan(d) || std::fabs(d) < kFloatTolerance) return 0;
      return a > b ? 1 : -1;
    }
    case zkrftText:
      if (CaseSensitive) return CompareTextOrdinal(VarToUStr(Val1), VarToUStr(Val2));
      return AnsiCompareText(VarToUStr(Val1), VarToUStr(Val2));
    default:
      if (IsDateTimeFieldType(FieldType)) return CompareDateTimeMs(Val1.AsDouble(), Val2.AsDouble());
      // Zero means "no order" here, not equality: for the same type AreEqualVariants returns
      // false.
      return 0;
  }
}

bool TZKReportQueryProcessor::CompareVariantsEx(const Variant& Val1, const Variant& Val2, int32_t& Res,
                                                bool CaseSensitive) {
  if (VarIsClearOrNull(Val1)) {
    Res = VarIsClearOrNull(Val2) ? 0 : -1;
    return true;
  }
  if (VarIsClearOrNull(Val2)) {
    Res = 1;
    return true;
  }
  TZKReportFieldType t1 = NormalisedType(Val1), t2 = NormalisedType(Val2);
  // Both types are changed together so that the equality test below succeeds; integer 3 against
  // float 3.5 is compared as floats and gives -1.
  if ((t1 == zkrftInteger && t2 == zkrftFloat) || (t1 == zkrftFloat && t2 == zkrftInteger)) t1 = t2 = zkrftFloat;
  TZKReportFieldType by;
  // Text "12" beside integer 12 is compared as integers. A date-time beside a float has neither
  // equal types nor a text and is refused.
  if (t1 == t2 && (t1 == zkrftText || t1 == zkrftInteger || t1 == zkrftFloat || t1 == zkrftDateTime)) {
    by = t1;
  } else if (t1 == zkrftText) {
    by = t2;
  } else if (t2 == zkrftText) {
    by = t1;
  } else {
    return false;
  }
  try {
    // Res is assigned only after CompareVariants has returned, so a failed conversion leaves the
    // caller's value as it was.
    Res = CompareVariants(by, Val1, Val2, CaseSensitive);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

TZKReportFieldType TZKReportQueryProcessor::GetVariantType(const Variant& V) noexcept {
  if (VarIsFloat(V)) return zkrftFloat;
  // Truncation drops the time of day: 0.75 gives 0 and is a time, 1.5 gives 1 and is a date-time.
  if (VarType(V) == varDate) return std::trunc(V.RawFloat()) == 0 ? zkrftTime : zkrftDateTime;
  // Tested before VarIsOrdinal, so a Boolean is reported as Boolean even if it also counts as an
  // ordinal.
  if (VarType(V) == varBoolean) return zkrftBoolean;
  if (VarIsOrdinal(V)) return zkrftInteger;
  if (VarIsStr(V)) return zkrftText;
  return zkrftUnknown;
}

// ---- standard query processors ---------------------------------------------------

std::unique_ptr<TZKReportStandardQueryProcessor> TZKReportStandardQueryProcessorClass::Create(
    const UnicodeString& DataQuery) const {
  // Calling an empty std::function would throw std::bad_function_call, so a null reference yields
  // a null processor instead.
  if (!*this) return nullptr;
  return FCreator(DataQuery);
}

void RegisterStandardQueryProcessorClass(const TZKReportStandardQueryProcessorClass& AClass) {
  // The null test comes first because GetClassInfo() may be a null pointer, which the second test
  // dereferences.
  if (!AClass || !AClass.GetClassInfo()->InheritsFrom(TZKReportStandardQueryProcessor::StaticClass()))
    throw EArgumentException(u"Not a standard query processor class");
  // The class registry creates it for an empty query; the generator uses the
  // recorded virtual constructor with the query text.
  TZKReportStandardQueryProcessorClass ref = AClass;
  // The lambda captures ref by value, since the registry may call it long after the AClass
  // parameter is gone.
  RegisterClass(AClass.GetClassInfo(),
                std::function<std::unique_ptr<TPersistent>()>([ref]() -> std::unique_ptr<TPersistent> {
                  return ref.Create(UnicodeString());
                }));
  auto& classes = StandardClasses();
  // Registering a class again replaces its entry, which keeps one entry per class; lookup and
  // removal rely on that when they stop at the first match.
  for (auto& c : classes) {
    if (c.GetClassInfo() == AClass.GetClassInfo()) {
      c = AClass;
      return;
    }
  }
  classes.push_back(AClass);
}

void UnregisterStandardQueryProcessorClass(TClass AClass) {
  auto& classes = StandardClasses();
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (it->GetClassInfo() == AClass) {
      // Erasing invalidates the iterator, so the loop has to end here. UnregisterClass is reached
      // only for a class found in this list.
      classes.erase(it);
      UnregisterClass(AClass);
      return;
    }
  }
}

TZKReportStandardQueryProcessorClass GetStandardQueryProcessorClass(TClass AClass) {
  if (!AClass) return {};
  for (const auto& c : StandardClasses())
    if (c.GetClassInfo() == AClass) return c;
  return {};
}

// ---- TZKReportDataProvider ---------------------------------------------------------

void TZKReportDataProvider::GetTableList(TStrings& List) { List.Clear(); }
// Clearing matters when a caller reuses one list: entries from an earlier call do not remain.
void TZKReportDataProvider::GetFieldList(const UnicodeString&, TStrings& List) { List.Clear(); }
UnicodeString TZKReportDataProvider::GetDataQueryForTableName(const UnicodeString& TableName) { return TableName; }
bool TZKReportDataProvider::IsMasterDetailPredefined() { return false; }
UnicodeString TZKReportDataProvider::GetDataQueryForDetail(const UnicodeString&, TZKStringList&) {
  return UnicodeString();
}
bool TZKReportDataProvider::IsDetailTableName(const UnicodeString&) { return false; }
bool TZKReportDataProvider::IsMasterTableName(const UnicodeString&) { return false; }
void TZKReportDataProvider::GetDetailTableList(const UnicodeString&, TZKStringList& List) { List.Clear(); }

}  // namespace zk
