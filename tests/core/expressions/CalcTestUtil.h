// A calculator wired to variables and add-on functions that the tests supply.
#pragma once

#include <map>
#include <string>

#include "ExprTestUtil.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "generation/fmxZKReportGenerator.h"

namespace zk::test {

// Entries are picked by the numeric value of the code, so their order must follow the enum; a
// value past the last entry gives "?" instead of a read beyond the array.
inline const char* EvaluatorCodeName(TZKReportEvaluatorErrorCode C) {
  static const char* const Names[] = {"OK",           "WrongOperandType", "WrongArgumentType",  "UnknownVariableOrFunction",
                                      "DivisionByZero", "CompareMismatched", "NumOverflow",       "ArgumentOutOfRange",
                                      "OperandNeeded",  "TooManyOperands",   "UnknownOperation",  "UnknownFunction"};
  return C < sizeof(Names) / sizeof(Names[0]) ? Names[C] : "?";
}

// The callbacks handed to Calc capture this, so the object has to stay where it was built while
// Calc is in use.
class TTestCalculator {
 public:
  TTestCalculator()
      : Calc(nullptr, nullptr,
             [this](const UnicodeString& Name, TObject*, Variant& V, int32_t& Error) {
               // Counted before the lookup, so failed lookups count too.
               ++IdentifierLookups;
               auto It = Variables.find(Name);
               if (It == Variables.end()) {
                 Error = zkrgeVariableUnknown;
                 return false;
               }
               V = It->second;
               return true;
             },
             [this](const UnicodeString& Name, int32_t& ArgCount) {
               ++FunctionNameQueries;
               auto It = FunctionArgCounts.find(Name);
               if (It == FunctionArgCounts.end()) return false;
               ArgCount = It->second;
               return true;
             },
             [this](const UnicodeString& Name, const TZKFunctionArguments& Args, Variant& Res, TObject*,
                    int32_t& Error) {
               // Error is passed on unset, so a handler that returns false without touching it
               // shows what the calculator reports by default.
               if (OnFunction) return OnFunction(Name, Args, Res, Error);
               Error = zkrgeFuncUnknown;
               return false;
             }) {}

  // "Integer:3", or "eval:<code name>@<char index>", or "parse:<code>@<char index>".
  std::string Outcome(const UnicodeString& S) {
    Variant V;
    if (Calc.Execute(S, V)) return Describe(V);
    // The parser code is tested first because a parse failure leaves the evaluator code of an
    // earlier evaluation in place.
    if (Calc.GetParserErrorCode() != zkpecOK)
      return "parse:" + std::to_string(Calc.GetParserErrorCode()) + "@" + std::to_string(Calc.GetCharIndex());
    return std::string("eval:") + EvaluatorCodeName(Calc.GetEvaluatorErrorCode()) + "@" +
           std::to_string(Calc.GetCharIndex());
  }

  std::map<UnicodeString, Variant> Variables;
  std::map<UnicodeString, int32_t> FunctionArgCounts;
  std::function<bool(const UnicodeString&, const TZKFunctionArguments&, Variant&, int32_t&)> OnFunction;
  int IdentifierLookups = 0;
  int FunctionNameQueries = 0;
  // Declared last, so it is destroyed before the maps and counters its callbacks use.
  TZKExpressionCalculator Calc;
};

}  // namespace zk::test
