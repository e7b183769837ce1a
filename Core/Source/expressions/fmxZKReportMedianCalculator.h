// The add-on aggregate "median".
#pragma once

#include "expressions/fmxZKReportFunctions.h"

namespace zk {

// The median of the non-empty cells: the middle value in its own type for an
// odd count, the mean of the two middle values (a Double) for an even count;
// False for no cell, and for values that cannot be compared or added (the
// median of texts or dates is whatever their comparison gives).
class TZKReportMedianCalculator : public TZKReportCustomAggregateFunctionCalculator {
  ZK_CLASS(TZKReportMedianCalculator, TZKReportCustomAggregateFunctionCalculator)

  bool CalculateFunction(const UnicodeString& FunctionName, IZKReportValueMatrix* Ifc, int32_t ValueID,
                         Variant& Res) override;
  TZKReportFieldType GetFunctionFieldType(const UnicodeString& FunctionName,
                                          TZKReportFieldType ParamFieldType) override;
  // Sorts Values[L..R] ascending (quicksort with variant comparisons). The
  // recursion goes into the smaller part only, so its depth stays logarithmic,
  // and the scans stay within L..R even for inconsistent comparisons.
  static void Sort(TZKReportVariantArray& Values, int32_t L, int32_t R);
};

// Start-up registers one calculator under the name "median"; shut-down removes and frees it.
void fmxZKReportMedianCalculator_Initialize();
void fmxZKReportMedianCalculator_Finalize();

}  // namespace zk
