// The base class of add-on expression functions: functions that hosts or the
// library register by name in the plug-in manager and that templates call like
// built-in functions (for example "char(65)").
#pragma once

#include <cstdint>
#include <vector>

#include "rtl/Object.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

// Arguments of a function call, first argument first.
using TZKFunctionArguments = std::vector<Variant>;

// The group in which designers list an add-on function.
enum TZKExpressionFunctionCategory : uint8_t {
  zkefcText,
  zkefcBasicMath,
  zkefcLogical,
  zkefcDateTime,
  zkefcTrogonometric,
  zkefcLogExp,
  zkefcData,
  zkefcConversion,
  zkefcOther,
  zkefcHidden
};

// One object may serve several function names; the name is passed to every
// operation. Registered objects are owned by whoever registered them.
class TZKReportCustomExpressionFunctionCalculator : public TObject {
  ZK_CLASS(TZKReportCustomExpressionFunctionCalculator, TObject)

  // Computes FunctionName for Args. Session is the generation session. On
  // False, Error holds a TZKReportGeneratorError code explaining the failure.
  virtual bool CalculateFunction(const UnicodeString& FunctionName, const TZKFunctionArguments& Args,
                                 Variant& Res, TObject* Session, int32_t& Error) = 0;
  // The exact number of arguments, 0..9.
  virtual int32_t GetFunctionArgCount(const UnicodeString& FunctionName) = 0;
  // The designer's caption (a call pattern such as "Char(code)") and group.
  virtual bool GetFunctionInfo(const UnicodeString& FunctionName, TZKExpressionFunctionCategory& Category,
                               UnicodeString& Caption) = 0;
};

}  // namespace zk
