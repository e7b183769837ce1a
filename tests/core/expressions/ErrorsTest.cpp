/*
 * Checks how error codes become a caption and a message. A test first makes the calculator fail,
 * then passes that calculator as the related object, so that the message can draw the parser or
 * evaluator code, the position and the identifier from it. The position is filled in at once,
 * while "%s" stays for the expression text, which is put in by a second formatting pass. Other
 * tests cover the code groups, the replacement tables and the small helpers.
 */
#include <gtest/gtest.h>

#include "CalcTestUtil.h"
#include "expressions/fmxZKReportErrors.h"
#include "rtl/SysUtils.h"

namespace zk {
namespace {

using test::TTestCalculator;
using test::Utf8;

struct Message {
  std::string Caption, Text;
};

// Both strings start as "stale", so an output that is not written shows up, even where an empty
// caption is expected. A null table pointer selects the built-in texts.
Message ErrorString(TZKReportGeneratorError Code, TObject* Related = nullptr,
                    PZKReportGeneratorErrorTypeStr TypeStrs = nullptr, PZKReportGeneratorErrorStr ErrStrs = nullptr,
                    PZKReportParserErrorStr ParserStrs = nullptr, PZKReportExprEvalErrorStr EvalStrs = nullptr) {
  UnicodeString Caption = u"stale", Text = u"stale";
  ZKReportGetErrorString(Code, Caption, Text, Related, TypeStrs, ErrStrs, ParserStrs, EvalStrs);
  return {Utf8(Caption), Utf8(Text)};
}

// Without a related object the templates keep their placeholders, as in "unsupported object in
// %s". The last row uses 200, which has no message of its own and must fall back to the internal
// error.
TEST(ErrorTexts, CaptionsAndMessagesOfCodes) {
  struct Case {
    TZKReportGeneratorError Code;
    const char* Caption;
    const char* Text;
  } Cases[] = {
      {zkrgeRuleInvalidRange, "Row generation rule error", "invalid row or column range"},
      {zkrgeRecordCountIsRequired, "Query execution error",
       "this type of report requires a known record count before retrieving records"},
      {zkrgeVariableUnsupportedObject, "Variable error", "unsupported object in %s"},
      {zkrgeFieldUnknownRule, "Data field error", "unknown row generation rule in the field %s"},
      {zkrgeCustomFieldTypeError, "Field error", "invalid data or format string for a custom field type"},
      {zkrgeCommandWrongContext, "Command error", "the command is not valid in its context: %s"},
      {zkrgeCrossTabTooManyTotalColumns, "Cross tabulation error", "too many total columns"},
      {zkrgeFuncCannotBeCalculated, "Function error", "function cannot be calculated"},
      {zkrExpressionParserError, "Expression error", "%s in \"%s\" at position %d"},
      {zkrgeInternalError, "", "Internal error"},
      {static_cast<TZKReportGeneratorError>(200), "", "Internal error"},
  };
  for (const auto& C : Cases) {
    Message M = ErrorString(C.Code);
    EXPECT_EQ(M.Caption, C.Caption) << int(C.Code);
    EXPECT_EQ(M.Text, C.Text) << int(C.Code);
  }
}

TEST(ErrorTexts, EveryCodeBelongsToExactlyOneGroup) {
  for (int Code = 0; Code < ZKReportGeneratorErrorCount; ++Code) {
    int Groups = 0;
    // Adds one for each group that contains the code, so 0 would mean a gap and 2 an overlap
    // between groups.
    for (const auto& G : ZKReportGeneratorErrorGroups) Groups += G.Contains(Code);
    EXPECT_EQ(Groups, 1) << Code;
    EXPECT_FALSE(ZKReportGeneratorErrorStr[static_cast<size_t>(Code)].empty()) << Code;
  }
}

TEST(ErrorTexts, ParseFailureNamesTheCodeAndPosition) {
  TTestCalculator T;
  // The operand is missing after the last character, so the position is 3 for a text of length 2.
  EXPECT_EQ(T.Outcome(u"1+"), "parse:5@3");
  EXPECT_EQ(ErrorString(zkrExpressionParserError, &T.Calc).Text, "Expected operand in \"%s\" at position 3");
  EXPECT_EQ(T.Outcome(u"sin"), "parse:6@4");
  EXPECT_EQ(ErrorString(zkrExpressionParserError, &T.Calc).Text,
            "Function call requires \"(\" in \"%s\" at position 4");
  // 256 open brackets are accepted and the 257th is refused, before the missing closing brackets
  // matter.
  EXPECT_EQ(T.Outcome(UnicodeString(300, u'(')), "parse:15@257");
  EXPECT_EQ(ErrorString(zkrExpressionParserError, &T.Calc).Text, "Too many nested brackets in \"%s\" at position 257");
  // Without a calculator the template stays as it is.
  EXPECT_EQ(ErrorString(zkrExpressionParserError).Text, "%s in \"%s\" at position %d");
  EXPECT_EQ(ErrorString(zkrExpressionEvaluationError).Text, "%s in \"%s\" at position %d");
}

TEST(ErrorTexts, EvaluationFailures) {
  TTestCalculator T;
  T.Variables[u"zero"] = Variant(int32_t{0});
  EXPECT_EQ(T.Outcome(u"1 / zero"), "eval:DivisionByZero@3");
  Message M = ErrorString(zkrExpressionEvaluationError, &T.Calc);
  EXPECT_EQ(M.Caption, "Expression error");
  EXPECT_EQ(M.Text, "Division by zero in \"%s\" at position 3");
  // This failure has no text for users, so the whole message is replaced, and neither the
  // placeholder nor a position remains.
  EXPECT_EQ(T.Outcome(u"1 ! 2"), "eval:TooManyOperands@1");
  M = ErrorString(zkrExpressionEvaluationError, &T.Calc);
  EXPECT_EQ(M.Caption, "Expression error");
  EXPECT_EQ(M.Text, "Internal error");
  // Both names are unknown; evaluation stops at the first, so price is not mentioned.
  EXPECT_EQ(T.Outcome(u"a + price"), "eval:UnknownVariableOrFunction@1");
  EXPECT_EQ(ErrorString(zkrExpressionEvaluationError, &T.Calc).Text, "unknown variable a in \"%s\" at position 1");
}

// The name goes into a text that is formatted once more, so its percent sign is doubled: a%b
// becomes a%%b, and the final pass turns it back into a%b. The expression itself is passed as an
// argument of that pass and needs no doubling.
TEST(ErrorTexts, PercentInANameSurvivesTheFinalFormatting) {
  TTestCalculator T;
  EXPECT_EQ(T.Outcome(u"1 + a%b"), "eval:UnknownVariableOrFunction@5");
  Message M = ErrorString(zkrExpressionEvaluationError, &T.Calc);
  EXPECT_EQ(M.Text, "unknown variable a%%b in \"%s\" at position 5");
  EXPECT_EQ(Utf8(Format(U(M.Text), {UnicodeString(u"1 + a%b")})), "unknown variable a%b in \"1 + a%b\" at position 5");
}

TEST(ErrorTexts, UnsetOrInvalidAddOnCodesReadAsInternalError) {
  TTestCalculator T;
  T.FunctionArgCounts[u"bad"] = 0;
  T.FunctionArgCounts[u"silent"] = 0;
  // "bad" stores a code without a message and "silent" leaves Error alone; both must end in the
  // same neutral text, with the position kept.
  T.OnFunction = [](const UnicodeString& Name, const TZKFunctionArguments&, Variant&, int32_t& Error) {
    if (Name == u"bad") Error = 99;
    return false;
  };
  EXPECT_EQ(T.Outcome(u"bad()"), "eval:UnknownVariableOrFunction@1");
  EXPECT_EQ(ErrorString(zkrExpressionEvaluationError, &T.Calc).Text, "Internal error in \"%s\" at position 1");
  EXPECT_EQ(T.Outcome(u"2 * silent()"), "eval:UnknownVariableOrFunction@5");
  EXPECT_EQ(ErrorString(zkrExpressionEvaluationError, &T.Calc).Text, "Internal error in \"%s\" at position 5");
  T.OnFunction = [](const UnicodeString&, const TZKFunctionArguments&, Variant&, int32_t& Error) {
    // A negative code must not be used as an index into the message table.
    Error = -3;
    return false;
  };
  EXPECT_EQ(T.Outcome(u"bad()"), "eval:UnknownVariableOrFunction@1");
  EXPECT_EQ(ErrorString(zkrExpressionEvaluationError, &T.Calc).Text, "Internal error in \"%s\" at position 1");
}

TEST(ErrorTexts, TranslatedTablesReplaceOnlyTheirOwnTexts) {
  TTestCalculator T;
  // The tables are copied from the built-in ones and one entry is changed in each, so a text that
  // is still English shows which table was not passed.
  TZKReportExprEvalErrorStr Eval = ZKReportExprEvalErrorStr;
  Eval[zkreelDivisionByZero] = u"Division par zéro";
  TZKReportGeneratorErrorStr Gen = ZKReportGeneratorErrorStr;
  Gen[zkrExpressionEvaluationError] = u"%s dans « %s » à la position %d";
  TZKReportGeneratorErrorTypeStr Types = ZKReportGeneratorErrorTypeStr;
  Types[zkretExpressionError] = u"Erreur d'expression";
  T.Variables[u"zero"] = Variant(int32_t{0});
  EXPECT_EQ(T.Outcome(u"1 / zero"), "eval:DivisionByZero@3");
  // With just the evaluator table given, the reason is French while the caption and the template
  // around it stay English.
  Message M = ErrorString(zkrExpressionEvaluationError, &T.Calc, nullptr, nullptr, nullptr, &Eval);
  EXPECT_EQ(M.Caption, "Expression error");
  EXPECT_EQ(M.Text, "Division par zéro in \"%s\" at position 3");
  // The reverse case: caption and template are translated, but the reason comes from the built-in
  // table.
  M = ErrorString(zkrExpressionEvaluationError, &T.Calc, &Types, &Gen);
  EXPECT_EQ(M.Caption, "Erreur d'expression");
  EXPECT_EQ(M.Text, "Division by zero dans « %s » à la position 3");
  // A translated template the formatter rejects falls back to the built-in one.
  Gen[zkrExpressionEvaluationError] = u"%d %d %d";
  EXPECT_EQ(ErrorString(zkrExpressionEvaluationError, &T.Calc, nullptr, &Gen).Text,
            "Division by zero in \"%s\" at position 3");
}

TEST(ErrorTexts, Helpers) {
  // The helper doubles the percent sign of "%s" as well, so it suits inserted names and not
  // templates.
  UnicodeString S = u"50% of %s";
  DoublePercentSigns(S);
  EXPECT_EQ(S, u"50%% of %%s");
  // The localized texts have an index of their own, separate from the evaluator code. Codes such
  // as OK have no entry, and the function then returns false.
  TZKReportEvaluatorErrorCodeForLocalization I;
  EXPECT_TRUE(GetExprEvalErrorIndex(zkreeArgumentOutOfRange, I));
  EXPECT_EQ(I, zkreelArgumentOutOfRange);
  EXPECT_TRUE(GetExprEvalErrorIndex(zkreeCompareMismatchedOperands, I));
  EXPECT_EQ(I, zkreelCompareMismatchedOperands);
  EXPECT_FALSE(GetExprEvalErrorIndex(zkreeUnknownFunction, I));
  EXPECT_FALSE(GetExprEvalErrorIndex(zkreeOK, I));
  EXPECT_EQ(Utf8(ZKReportParserErrorStr[zkpecUnexpectedArgDelimiter]), "Unexpected \",\"");
  EXPECT_EQ(Utf8(ZKReportParserErrorStr[zkpecEmptyExpression]), "Expected expression");
  EXPECT_EQ(Utf8(ZKReportExprEvalErrorStr[zkreelCompareMismatchedOperands]), "Incomparable operands");
}

}  // namespace
}  // namespace zk
