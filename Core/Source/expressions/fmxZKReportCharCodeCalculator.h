// The add-on expression function "char": the text of a Unicode code point.
#pragma once

#include "expressions/fmxZKReportExprFunctions.h"

namespace zk {

// char(code): code points from 32 up, outside the surrogate range and at most
// U+10FFFF, give their UTF-16 text (a surrogate pair above U+FFFF); other whole
// numbers give "?"; anything that is not a whole number, or a call with another
// argument count, fails with zkrgeFuncBadParam.
class TZKReportCharCodeCalculator : public TZKReportCustomExpressionFunctionCalculator {
  ZK_CLASS(TZKReportCharCodeCalculator, TZKReportCustomExpressionFunctionCalculator)

  bool CalculateFunction(const UnicodeString& FunctionName, const TZKFunctionArguments& Args, Variant& Res,
                         TObject* Session, int32_t& Error) override;
  int32_t GetFunctionArgCount(const UnicodeString& FunctionName) override;
  bool GetFunctionInfo(const UnicodeString& FunctionName, TZKExpressionFunctionCategory& Category,
                       UnicodeString& Caption) override;
};

// Start-up registers one calculator under the name "char"; shut-down removes and frees it.
void fmxZKReportCharCodeCalculator_Initialize();
void fmxZKReportCharCodeCalculator_Finalize();

}  // namespace zk
