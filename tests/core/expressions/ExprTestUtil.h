// Helpers shared by the expression tests: readable forms of tokens and postfix lists.
#pragma once

#include <string>

#include "expressions/fmxZKReportLexer.h"
#include "expressions/fmxZKReportParser.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk::test {

inline std::string Utf8(const UnicodeString& S) { return UTF8Encode(S); }

// "Integer:12", "Double:0.015", "String:abc", "Boolean:True", "Null", "Empty".
inline std::string Describe(const Variant& V) {
  if (V.IsEmpty()) return "Empty";
  if (V.IsNull()) return "Null";
  return Utf8(VarTypeAsText(V.Type())) + ":" + Utf8(VarToStr(V));
}

inline const char* OperationText(TZKLexerOperationType Op) {
  static const char* const Names[] = {"+", "-", "*", "/", "&", "|", "!", "=", "==", "<>", "!=", ">", "<", ">=", "<="};
  return Names[Op];
}

// The postfix list as text, items separated by spaces: literals as Describe
// gives them, variables and add-on functions by their value, operators and
// built-in functions by their symbol or name, separators as ",".
inline std::string PostfixText(const TZKExpressionItemList& L) {
  static const char* const Ops[] = {"+", "-", "*", "/", "neg", "pos", "&", "|", "!", "=", "==", "<>", "!=", ">", "<", ">=", "<="};
  std::string Out;
  for (int32_t I = 0; I < L.Count(); ++I) {
    if (!Out.empty()) Out += ' ';
    TZKParserItemType T = L.GetItemTypes(I);
    if (T <= zkpitLessOrEqual) {
      Out += Ops[T];
    } else if (T == zkpitValue) {
      Out += Describe(L.GetItemValues(I));
    } else if (T == zkpitVariable || T == zkpitFunction) {
      Out += Utf8(L.GetItemValues(I).RawString());
    } else if (T == zkpitArgSep) {
      Out += ",";
    } else {
      for (const auto& F : ZKBuiltInFunctions)
        if (F.Func == T) Out += Utf8(F.Name);
    }
  }
  return Out;
}

}  // namespace zk::test
