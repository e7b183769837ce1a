/*
 * Reduces the cells of a cross-tabulation range to one value, or to a failure that leaves the
 * result null. CalculateAggregateFunction picks a helper by function, and the cells are read
 * through VisitCells, which alone decides what is skipped as empty. Exceptions from variant
 * arithmetic pass up through the helpers to that one entry point. Separate lookups map a name to a
 * function and a function to its result's field type.
 */
#include "expressions/fmxZKReportFunctions.h"

#include <cmath>
#include <limits>

#include "data/fmxZKReportPlugins.h"
#include "rtl/SysUtils.h"

namespace zk {

// The order must follow TZKReportFunction, because GetAggregateFunction casts the matching index
// to that type.
const std::array<const char16_t*, 10> ZKReportFunctionStr = {u"min",     u"max",     u"sum",     u"average", u"var.s",
                                                             u"var.p",   u"stdev.s", u"stdev.p", u"count",   u""};

bool GetAggregateFunction(const UnicodeString& Name, TZKReportFunction& Func,
                          TZKReportCustomAggregateFunctionCalculator*& Calculator) {
  // Calculator is overwritten in every case and is null for a built-in or unknown name; Func stays
  // as it was when nothing matches.
  Calculator = ZKReportPluginManager()->GetAggregateFunctionCalculator(Name);
  if (Calculator) {
    Func = zkrfCustomCalculator;
    return true;
  }
  UnicodeString L = AnsiLowerCase(Name);
  for (int I = 0; I < zkrfCustomCalculator; ++I) {
    if (L == ZKReportFunctionStr[static_cast<size_t>(I)]) {
      Func = static_cast<TZKReportFunction>(I);
      return true;
    }
  }
  return false;
}

TZKReportFieldType GetFunctionFieldType(TZKReportFunction Func, TZKReportFieldType ParamFieldType) {
  // Tested before the function, so even count has an unknown result type over a field that is
  // neither integer nor float.
  if (ParamFieldType != zkrftInteger && ParamFieldType != zkrftFloat) return zkrftUnknown;
  switch (Func) {
    case zkrfMin: case zkrfMax: case zkrfSum: return ParamFieldType;
    case zkrfAverage: case zkrfVarS: case zkrfVarP: case zkrfStDevS: case zkrfStDevP: return zkrftFloat;
    case zkrfCount: return zkrftInteger;
    default: return zkrftUnknown;
  }
}

namespace {

// Calls Visit for the value of every non-empty cell of the range, row by row,
// columns left to right.
template <class F>
void VisitCells(IZKReportValueMatrix* Ifc, int32_t ValueID, F&& Visit) {
  int32_t R1 = 0, R2 = -1, C1 = 0, C2 = -1;
  Ifc->GetRange(R1, R2, C1, C2);
  if (R2 < R1 || C2 < C1) return;
  const TZKReportVariantArray& Values = Ifc->GetValues(ValueID);
  // The 64-bit counters let the loops end when a bound is the largest int32_t, where a 32-bit
  // counter would overflow.
  for (int64_t R = R1; R <= R2; ++R) {
    const TZKReportIntegerArray Indexes = Ifc->GetIndexes(static_cast<int32_t>(R));
    for (int64_t C = C1; C <= C2; ++C) {
      if (C < 0 || C >= static_cast<int64_t>(Indexes.size())) continue;
      const int32_t Index = Indexes[static_cast<size_t>(C)];
      if (Index < 0 || static_cast<size_t>(Index) >= Values.size()) continue;
      Visit(Values[static_cast<size_t>(Index)]);
    }
  }
}

bool IsIntegerVariant(const Variant& V) {
  switch (V.Type()) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord: case varLongWord:
    case varInt64:
      return true;
    default:
      return false;
  }
}

bool MinMaxSum(TZKReportFunction Func, IZKReportValueMatrix* Ifc, int32_t ValueID, Variant& Res) {
  const TZKReportFieldType T = Ifc->GetFieldType(ValueID);
  if (T != zkrftInteger && T != zkrftFloat) return false;
  const bool IsInt = T == zkrftInteger;
  if (Func == zkrfSum) {
    // Over a range without values a sum succeeds with 0, whereas min and max fail.
    int64_t ISum = 0;
    double FSum = 0;
    VisitCells(Ifc, ValueID, [&](const Variant& V) {
      if (!IsInt) {
        FSum += V.AsDouble();
      } else if (IsIntegerVariant(V)) {
        if (__builtin_add_overflow(ISum, V.RawInt(), &ISum)) throw EVariantOverflowError(u"Variant overflow");
      } else {
        ISum = (Variant(ISum) + V).AsInt64();
      }
    });
    if (IsInt) {
      Res = Variant(ISum);
      return true;
    }
    if (!std::isfinite(FSum)) return false;
    Res = Variant(FSum);
    return true;
  }
  bool Found = false;
  Variant Kept;
  VisitCells(Ifc, ValueID, [&](const Variant& V) {
    // Found is tested first so that the unset Kept is never compared. The strict comparisons keep
    // the first of equal values, and only the final one is converted to the field's type.
    if (!Found || (Func == zkrfMin ? V < Kept : V > Kept)) Kept = V;
    Found = true;
  });
  if (!Found) return false;
  if (IsInt)
    Res = Variant(Kept.AsInt64());
  else
    Res = Variant(Kept.AsDouble());
  return true;
}

bool Average(IZKReportValueMatrix* Ifc, int32_t ValueID, double& Mean, int64_t& N) {
  double Sum = 0;
  N = 0;
  VisitCells(Ifc, ValueID, [&](const Variant& V) {
    Sum += V.AsDouble();
    ++N;
  });
  if (N == 0) return false;
  Mean = Sum / static_cast<double>(N);
  return std::isfinite(Mean);
}

// Makes two passes, one for the mean and one for the squared distances from it. For 2, 4 and 6 the
// mean is 4 and S is 4 + 0 + 4 = 8, so var.s gives 8 / 2 = 4 and stdev.s 2, while var.p gives 8 /
// 3, about 2.67. A sample function needs two values, since N - 1 would otherwise be 0.
bool Variance(TZKReportFunction Func, IZKReportValueMatrix* Ifc, int32_t ValueID, Variant& Res) {
  double Mean;
  int64_t N;
  if (!Average(Ifc, ValueID, Mean, N)) return false;
  const bool Sample = Func == zkrfVarS || Func == zkrfStDevS;
  if (Sample && N <= 1) return false;
  double S = 0;
  const Variant M(Mean);
  VisitCells(Ifc, ValueID, [&](const Variant& V) {
    double D = (V - M).AsDouble();
    S += D * D;
  });
  double Var = S / static_cast<double>(Sample ? N - 1 : N);
  double R = (Func == zkrfStDevS || Func == zkrfStDevP) ? std::sqrt(Var) : Var;
  if (!std::isfinite(R)) return false;
  Res = Variant(R);
  return true;
}

}  // namespace

bool CalculateAggregateFunction(TZKReportFunction Func, IZKReportValueMatrix* Ifc, int32_t ValueID, Variant& Res) {
  Res = Variant::Null();
  if (!Ifc) return false;
  Variant Out = Variant::Null();
  bool OK = false;
  try {
    switch (Func) {
      case zkrfMin: case zkrfMax: case zkrfSum:
        OK = MinMaxSum(Func, Ifc, ValueID, Out);
        break;
      case zkrfAverage: {
        double Mean;
        int64_t N;
        OK = Average(Ifc, ValueID, Mean, N);
        if (OK) Out = Variant(Mean);
        break;
      }
      case zkrfVarS: case zkrfVarP: case zkrfStDevS: case zkrfStDevP:
        OK = Variance(Func, Ifc, ValueID, Out);
        break;
      case zkrfCount: {
        int64_t N = 0;
        // Counts by index alone: a cell with a valid index counts even if the stored value is null
        // or a text, and an empty range gives 0.
        VisitCells(Ifc, ValueID, [&](const Variant&) { ++N; });
        Out = Variant(N);
        OK = true;
        break;
      }
      default:
        OK = false;
        break;
    }
  } catch (const Exception&) {
    // A value the platform cannot add, compare or convert: no value.
    OK = false;
  }
  if (OK) Res = std::move(Out);
  return OK;
}

}  // namespace zk
