/*
 * Gathers the filled cells of a range, sorts them and takes the middle value, or the mean of the
 * middle two. One calculator object serves all calls; it is owned here, while the plugin manager
 * gets a raw pointer to it. An exception during the calculation is turned into False with an empty
 * result.
 */
#include "expressions/fmxZKReportMedianCalculator.h"

#include <memory>
#include <utility>

#include "data/fmxZKReportPlugins.h"

namespace zk {

namespace {

std::unique_ptr<TZKReportMedianCalculator> MedianCalculator;

// The non-empty values of the range in visiting order.
TZKReportVariantArray CollectValues(IZKReportValueMatrix* Ifc, int32_t ValueID) {
  TZKReportVariantArray Out;
  // These defaults describe an empty range, so a GetRange that sets nothing leads to an empty
  // result.
  int32_t R1 = 0, R2 = -1, C1 = 0, C2 = -1;
  Ifc->GetRange(R1, R2, C1, C2);
  if (R2 < R1 || C2 < C1) return Out;
  const TZKReportVariantArray& Values = Ifc->GetValues(ValueID);
  // The 64-bit counters can step past R2 or C2 even if that is the largest 32-bit value.
  for (int64_t R = R1; R <= R2; ++R) {
    const TZKReportIntegerArray Indexes = Ifc->GetIndexes(static_cast<int32_t>(R));
    for (int64_t C = C1; C <= C2; ++C) {
      if (C < 0 || C >= static_cast<int64_t>(Indexes.size())) continue;
      const int32_t Index = Indexes[static_cast<size_t>(C)];
      // An index that points at no value marks an empty cell, which is left out rather than
      // counted as zero.
      if (Index < 0 || static_cast<size_t>(Index) >= Values.size()) continue;
      Out.push_back(Values[static_cast<size_t>(Index)]);
    }
  }
  return Out;
}

}  // namespace

void TZKReportMedianCalculator::Sort(TZKReportVariantArray& Values, int32_t L, int32_t R) {
  if (L < 0 || R >= static_cast<int32_t>(Values.size())) return;
  while (L < R) {
    // The pivot is a copy because the swaps below may move the element it came from.
    const Variant Pivot = Values[static_cast<size_t>(L + (R - L) / 2)];
    int32_t I = L, J = R;
    do {
      while (I < R && Values[static_cast<size_t>(I)] < Pivot) ++I;
      while (J > L && Values[static_cast<size_t>(J)] > Pivot) --J;
      // Equal values are swapped too, and both indexes then move on; this keeps the loop going
      // forward when many values are the same.
      if (I <= J) {
        std::swap(Values[static_cast<size_t>(I)], Values[static_cast<size_t>(J)]);
        ++I;
        --J;
      }
    } while (I <= J);
    // Recurse into the smaller part, loop over the larger one.
    if (J - L < R - I) {
      if (L < J) Sort(Values, L, J);
      L = I;
    } else {
      if (I < R) Sort(Values, I, R);
      R = J;
    }
  }
}

bool TZKReportMedianCalculator::CalculateFunction(const UnicodeString& FunctionName, IZKReportValueMatrix* Ifc,
                                                  int32_t ValueID, Variant& Res) {
  Res.Clear();
  if (!Ifc) return false;
  try {
    TZKReportVariantArray Values = CollectValues(Ifc, ValueID);
    const size_t N = Values.size();
    if (N == 0) return false;
    Sort(Values, 0, static_cast<int32_t>(N) - 1);
    // Five values give Values[2]. Four values give the mean of Values[1] and Values[2], so 1, 3,
    // 8, 9 yields 5.5.
    if (N % 2 == 1)
      Res = Values[N / 2];
    else
      Res = Variant((Values[N / 2 - 1] + Values[N / 2]).AsDouble() / 2.0);
  } catch (const Exception&) {
    Res.Clear();
    return false;
  }
  return true;
}

TZKReportFieldType TZKReportMedianCalculator::GetFunctionFieldType(const UnicodeString& FunctionName,
                                                                   TZKReportFieldType ParamFieldType) {
  return zkrftFloat;
}

void fmxZKReportMedianCalculator_Initialize() {
  if (MedianCalculator) return;
  MedianCalculator = std::make_unique<TZKReportMedianCalculator>();
  ZKReportPluginManager()->RegisterAggregateFunctionCalculator(u"median", MedianCalculator.get());
}

void fmxZKReportMedianCalculator_Finalize() {
  if (!MedianCalculator) return;
  // The calculator must leave the manager before it is freed, or the manager would keep a dangling
  // pointer.
  if (TZKReportPluginManager* M = ZKReportPluginManager())
    M->UnRegisterAggregateFunctionCalculator(u"median", MedianCalculator.get());
  MedianCalculator.reset();
}

}  // namespace zk
