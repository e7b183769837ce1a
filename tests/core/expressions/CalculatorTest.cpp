/*
 * Checks that the calculator parses a text once, evaluates it anew on later calls, and reports
 * failures with a code and a 1-based position. The callback counters of the test calculator tell a
 * parse from an evaluation, since names are offered to the function callback while parsing and
 * variables are fetched while evaluating. The later tests run the "char" function, first through
 * the plug-in manager alone and then from inside an expression.
 */
#include <gtest/gtest.h>

#include "CalcTestUtil.h"
#include "data/fmxZKReportPlugins.h"
#include "expressions/fmxZKReportCharCodeCalculator.h"

namespace zk {
namespace {

using test::TTestCalculator;

TEST(Calculator, ParsesEachTextOnce) {
  TTestCalculator T;
  T.Variables[u"foo"] = Variant(int32_t{2});
  EXPECT_EQ(T.Outcome(u"foo + 1"), "Integer:3");
  // foo is offered as a possible function name during the parse although it is a variable, so one
  // query stands for one parse.
  EXPECT_EQ(T.FunctionNameQueries, 1);
  T.Variables[u"foo"] = Variant(int32_t{5});
  EXPECT_EQ(T.Outcome(u"foo + 1"), "Integer:6");
  EXPECT_EQ(T.FunctionNameQueries, 1) << "the second computation is not parsed again";
  EXPECT_EQ(T.IdentifierLookups, 2) << "but evaluated again";
  ASSERT_NE(T.Calc.GetLastExpression(), nullptr);
  EXPECT_EQ(test::PostfixText(*T.Calc.GetLastExpression()), "foo Integer:1 +");
  EXPECT_EQ(T.Calc.GetCacheCount(), 1u);
}

TEST(Calculator, ParseFailuresAreCachedWithCodeAndPosition) {
  TTestCalculator T;
  // Position 7 is the unclosed bracket, not the end of the text. The name foo comes before it, so
  // the failed parse still makes one name query.
  EXPECT_EQ(T.Outcome(u"foo + (1"), "parse:9@7");
  EXPECT_EQ(T.FunctionNameQueries, 1);
  EXPECT_EQ(T.Calc.GetLastExpression(), nullptr);
  EXPECT_EQ(T.Outcome(u"2 + 2"), "Integer:4");
  EXPECT_EQ(T.Outcome(u"foo + (1"), "parse:9@7");
  EXPECT_EQ(T.FunctionNameQueries, 1) << "not parsed again";
  // The successful "2 + 2" in between left an expression behind; a failure answered from the cache
  // has to clear it again.
  EXPECT_EQ(T.Calc.GetLastExpression(), nullptr);
}

TEST(Calculator, CacheIsCaseSensitive) {
  TTestCalculator T;
  T.Variables[u"A"] = Variant(int32_t{10});
  T.Variables[u"a"] = Variant(int32_t{20});
  EXPECT_EQ(T.Outcome(u"A+1"), "Integer:11");
  EXPECT_EQ(T.Outcome(u"a+1"), "Integer:21");
  EXPECT_EQ(T.Calc.GetCacheCount(), 2u);
  // Texts that differ only in characters a collation would ignore stay distinct too.
  EXPECT_EQ(T.Outcome(u"a"), "Integer:20");
  // If the key ignored the tab, the cached "a" would answer 20 here.
  EXPECT_EQ(T.Outcome(u"a\t"), "eval:UnknownVariableOrFunction@1");
}

TEST(Calculator, CacheIsBounded) {
  TTestCalculator T;
  // Produces "0+0", "1+0" and so on, ten more distinct texts than the limit, so the cache has to
  // make room.
  for (size_t I = 0; I < ZKExpressionCacheLimit + 10; ++I) {
    UnicodeString S = IntToStr(static_cast<int64_t>(I)) + u"+0";
    Variant V;
    ASSERT_TRUE(T.Calc.Execute(S, V));
  }
  EXPECT_LE(T.Calc.GetCacheCount(), ZKExpressionCacheLimit);
  // An early text must give its value whether it is still cached or parsed again.
  EXPECT_EQ(T.Outcome(u"5+0"), "Integer:5");
  // Oversized texts fail at once and take no room.
  size_t Before = T.Calc.GetCacheCount();
  // The error sits one past 65536 characters, well before the end of the text.
  EXPECT_EQ(T.Outcome(UnicodeString(100000, u'1')), "parse:14@65537");
  EXPECT_EQ(T.Calc.GetCacheCount(), Before);
}

TEST(Calculator, EvaluationFailureDetails) {
  TTestCalculator T;
  T.Variables[u"zero"] = Variant(int32_t{0});
  // A failing operator is reported at its own position: the slash is the fourth character.
  EXPECT_EQ(T.Outcome(u"10 / zero"), "eval:DivisionByZero@4");
  EXPECT_EQ(T.Calc.GetParserErrorCode(), zkpecOK);
  // The two leading blanks count, so the name starts at 3.
  EXPECT_EQ(T.Outcome(u"  missing"), "eval:UnknownVariableOrFunction@3");
  EXPECT_EQ(T.Calc.GetLastIdentifier(), u"missing");
  EXPECT_EQ(T.Calc.GetIdentifierErrorCode(), zkrgeVariableUnknown);
  // The "!" takes a single operand, which leaves two values where one result is expected.
  EXPECT_EQ(T.Outcome(u"1 ! 2"), "eval:TooManyOperands@1");
  // A later parse failure keeps the evaluator's code of the last evaluation.
  EXPECT_EQ(T.Outcome(u")"), "parse:5@1");
  EXPECT_EQ(T.Calc.GetEvaluatorErrorCode(), zkreeTooManyOperands);
}

TEST(Calculator, AddOnFunctionNamesOutsideTheDigitRangeAreRefused) {
  TTestCalculator T;
  T.FunctionArgCounts[u"wide"] = 12;
  // A count of 12 does not fit one digit, so the parse fails at position 5, where the name begins.
  EXPECT_EQ(T.Outcome(u"1 + wide(1)"), "parse:11@5");
}

// The "char" function through the plug-in manager, as the generator calls it.
std::string CharOf(const TZKFunctionArguments& Args) {
  TZKReportCustomExpressionFunctionCalculator* C = ZKReportPluginManager()->GetExpressionFunctionCalculator(u"CHAR");
  if (!C) return "not registered";
  // The preset text shows up as "with a result" if a failing call does not clear Res.
  Variant Res = Variant(u"untouched");
  int32_t Error = -1;
  if (!C->CalculateFunction(u"char", Args, Res, nullptr, Error))
    return "error " + std::to_string(Error) + (Res.IsEmpty() ? "" : " with a result");
  return test::Utf8(Res.RawString()) + " (" + std::to_string(Res.RawString().size()) + ")";
}

TEST(CharFunction, CodePointsToText) {
  // The number in brackets is the count of UTF-16 units. Whole numbers that are no usable
  // character, such as the control code 9, the surrogate 55296 or 0x110000, just past the last
  // code point, give "?" and no error. 128512 lies above 65535 and takes two units. Values that
  // are not whole numbers, and a wrong argument count, are errors.
  EXPECT_EQ(CharOf({Variant(int32_t{65})}), "A (1)");
  EXPECT_EQ(CharOf({Variant(int32_t{9})}), "? (1)");
  EXPECT_EQ(CharOf({Variant(int32_t{55296})}), "? (1)");
  EXPECT_EQ(CharOf({Variant(int32_t{128512})}), "\xf0\x9f\x98\x80 (2)");
  EXPECT_EQ(CharOf({Variant(int32_t{0x110000})}), "? (1)");
  EXPECT_EQ(CharOf({Variant(int32_t{-65})}), "? (1)");
  EXPECT_EQ(CharOf({Variant(u"66")}), "B (1)");
  EXPECT_EQ(CharOf({Variant(u"x")}), "error 38");
  EXPECT_EQ(CharOf({Variant(65.5)}), "error 38");
  EXPECT_EQ(CharOf({Variant(65.0)}), "A (1)");
  EXPECT_EQ(CharOf({}), "error 38");
  EXPECT_EQ(CharOf({Variant(int32_t{65}), Variant(int32_t{66})}), "error 38");
  auto* C = ZKReportPluginManager()->GetExpressionFunctionCalculator(u"char");
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetFunctionArgCount(u"char"), 1);
  TZKExpressionFunctionCategory Category = zkefcHidden;
  UnicodeString Caption;
  EXPECT_TRUE(C->GetFunctionInfo(u"char", Category, Caption));
  EXPECT_EQ(Category, zkefcText);
  EXPECT_EQ(Caption, u"Char(code)");
}

TEST(CharFunction, InsideAnExpression) {
  TTestCalculator T;
  // The count comes from the plug-in manager, so the parser accepts the name with the same arity
  // as the plug-in declares.
  T.FunctionArgCounts[u"char"] = ZKReportPluginManager()->GetExpressionFunctionArgCount(u"char");
  T.OnFunction = [](const UnicodeString& Name, const TZKFunctionArguments& Args, Variant& Res, int32_t& Error) {
    auto* C = ZKReportPluginManager()->GetExpressionFunctionCalculator(Name);
    return C && C->CalculateFunction(Name, Args, Res, nullptr, Error);
  };
  EXPECT_EQ(T.Outcome(u"char(72) + char(105)"), "String:Hi");
  // The evaluator reports one general code for a failed add-on call; the plug-in's own reason is
  // kept in the identifier error code.
  EXPECT_EQ(T.Outcome(u"char(\"x\")"), "eval:UnknownVariableOrFunction@1");
  EXPECT_EQ(T.Calc.GetIdentifierErrorCode(), zkrgeFuncBadParam);
  EXPECT_EQ(T.Calc.GetLastIdentifier(), u"char");
}

}  // namespace
}  // namespace zk
