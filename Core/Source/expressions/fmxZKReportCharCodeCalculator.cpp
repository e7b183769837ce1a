/*
 * Implements the expression function "char" and keeps its single calculator object. A call
 * converts its argument to a whole number with VarToNumber and encodes that as UTF-16. The
 * registry holds only a bare pointer to the calculator, so the object has to outlive its
 * registration.
 */
#include "expressions/fmxZKReportCharCodeCalculator.h"

#include <memory>

#include "data/fmxZKReportPlugins.h"
#include "data/fmxZKReportTypes.h"
#include "generation/fmxZKReportGenerator.h"

namespace zk {

namespace {

UnicodeString CodePointToUTF16(int64_t Code) {
  if (Code < 32 || (Code >= 0xD800 && Code <= 0xDFFF) || Code > 0x10FFFF) return u"?";
  if (Code < 0x10000) return UnicodeString(1, static_cast<Char>(Code));
  // U+1F600 leaves V = 0xF600: the upper ten bits (0x3D) give 0xD83D, the lower ten (0x200) give
  // 0xDE00.
  int64_t V = Code - 0x10000;
  return UnicodeString{static_cast<Char>(0xD800 + (V >> 10)), static_cast<Char>(0xDC00 + (V & 0x3FF))};
}

std::unique_ptr<TZKReportCharCodeCalculator> CharCodeCalculator;

}  // namespace

bool TZKReportCharCodeCalculator::CalculateFunction(const UnicodeString& FunctionName, const TZKFunctionArguments& Args,
                                                    Variant& Res, TObject* Session, int32_t& Error) {
  Res.Clear();
  // Set in advance for all the failing returns below; it keeps this value on success too, so only
  // the result tells whether the call worked.
  Error = zkrgeFuncBadParam;
  if (Args.size() != 1) return false;
  Variant V = Args[0];
  // Converts a copy, as VarToNumber works in place. Text "65" gives "A"; null becomes 0 and so
  // gives "?".
  if (!VarToNumber(V, true)) return false;
  int64_t Code;
  try {
    Code = V.AsInt64();
  } catch (const Exception&) {
    return false;
  }
  Res = Variant(CodePointToUTF16(Code));
  return true;
}

int32_t TZKReportCharCodeCalculator::GetFunctionArgCount(const UnicodeString& FunctionName) { return 1; }

bool TZKReportCharCodeCalculator::GetFunctionInfo(const UnicodeString& FunctionName,
                                                  TZKExpressionFunctionCategory& Category, UnicodeString& Caption) {
  Category = zkefcText;
  Caption = u"Char(code)";
  return true;
}

void fmxZKReportCharCodeCalculator_Initialize() {
  if (CharCodeCalculator) return;
  CharCodeCalculator = std::make_unique<TZKReportCharCodeCalculator>();
  ZKReportPluginManager()->RegisterExpressionFunctionCalculator(u"char", CharCodeCalculator.get());
}

void fmxZKReportCharCodeCalculator_Finalize() {
  if (!CharCodeCalculator) return;
  // Unregister before the reset: the entry is matched by this very pointer and would dangle
  // afterwards.
  if (TZKReportPluginManager* M = ZKReportPluginManager())
    M->UnRegisterExpressionFunctionCalculator(u"char", CharCodeCalculator.get());
  CharCodeCalculator.reset();
}

}  // namespace zk
