// Fuzzes the expression tokenizer, parser and evaluator with expression texts.
// The input is read as UTF-8; variables and add-on functions answer from the
// name, so every kind of value reaches the operators.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "expressions/fmxZKReportErrors.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "expressions/fmxZKReportLexer.h"
#include "rtl/SysUtils.h"

namespace {

using namespace zk;

Variant ValueForName(const UnicodeString& Name) {
  size_t H = 0;
  for (Char C : Name) H = H * 31 + C;
  switch (H % 9) {
    case 0: return Variant::Null();
    case 1: return Variant(int32_t(H % 2001) - 1000);
    case 2: return Variant(static_cast<int64_t>(H * 0x9E3779B97F4A7C15ull));
    case 3: return Variant(static_cast<double>(H % 100000) / 7.0);
    case 4: return Variant(Name);
    case 5: return Variant((H & 16) != 0);
    case 6: return Variant::FromDate(static_cast<double>(H % 80000));
    case 7: return Variant(UnicodeString(u"12"));
    default: return Variant();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const UnicodeString S = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));

  // The tokenizer alone, over the whole text.
  int32_t Pos = 1;
  for (int Guard = 0; Guard <= static_cast<int>(S.size()) + 1; ++Guard) {
    TZKToken T;
    if (GetNextToken(S, Pos, T) != zkpecOK || T.TokenType == zkttNothing) break;
  }

  TZKExpressionCalculator Calc(
      nullptr, nullptr,
      [](const UnicodeString& Name, TObject*, Variant& V, int32_t& Error) {
        if (Name.size() % 5 == 4) {
          Error = zkrgeVariableUnknown;
          return false;
        }
        V = ValueForName(Name);
        return true;
      },
      [](const UnicodeString& Name, int32_t& N) {
        if (Name.empty() || Name[0] != u'f') return false;
        N = static_cast<int32_t>(Name.size() % 12) - 1;  // also answers out of 0..9
        return true;
      },
      [](const UnicodeString& Name, const TZKFunctionArguments& Args, Variant& Res, TObject*, int32_t& Error) {
        if (Args.empty()) return false;  // leaves Error unset
        Res = Args[Name.size() % Args.size()];
        Error = static_cast<int32_t>(Name.size() * 7);  // sometimes out of range
        return Name.size() % 3 != 0;
      });
  Variant Res;
  for (int Round = 0; Round < 2; ++Round) {  // the second round is served by the cache
    bool OK = Calc.Execute(S, Res);
    if (!OK) {
      UnicodeString Caption, Text;
      ZKReportGetErrorString(Calc.GetParserErrorCode() != zkpecOK ? zkrExpressionParserError
                                                                  : zkrExpressionEvaluationError,
                             Caption, Text, &Calc);
      Format(Text, {S});
    } else {
      VarToStr(Res);
    }
  }
  return 0;
}
