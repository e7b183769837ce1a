/*
 * Runs expressions given as text through the calculator and compares the outcome with a single
 * string: type and value, such as Integer:7, or the failure and its one-based character position,
 * such as eval:DivisionByZero@3. Four tables of cases share one test body, and a new set of
 * variables is built for each case. The tests after them install handlers for functions and for
 * truth values, and also call the calculator again from inside a handler. The calculator keeps the
 * last name and error code of a run, so checks on these must come before the next run. The final
 * test bypasses the parser and hands item lists straight to the evaluator, which reports a
 * zero-based item index instead of a character position.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalcTestUtil.h"
#include "rtl/SysUtils.h"

namespace zk {
namespace {

using test::TTestCalculator;

// A plain object, not a googletest fixture: tests create it as a local F, so variables and
// handlers that one test changes are gone before the next. Handlers that capture F by reference
// stay valid for the same reason, since F owns the calculator that calls them.
class EvaluatorFixture {
 public:
  EvaluatorFixture() {
    auto& V = T.Variables;
    // Zero serves both as a false condition and as a divisor: if(x, 1, 2) takes the second value
    // and 1 / x fails.
    V[u"x"] = Variant(int32_t{0});
    // Null and Empty are separate kinds, kept side by side because the tables expect them to act
    // alike: both count as 0 in n + 1 and e + 1, and n = e is true.
    V[u"n"] = Variant::Null();
    V[u"e"] = Variant();
    // A Friday with a time part, so that the weekday, the hour and the text form abc03/15/2024
    // 10:20:30 can all be checked from one value.
    V[u"d"] = Variant::FromDate(EncodeDateTime(2024, 3, 15, 10, 20, 30, 0));
    V[u"s"] = Variant(u"abc");
    V[u"b"] = Variant(true);
    V[u"f"] = Variant(2.5);
    // The next three sit on the limits of their types, where one step more must either widen (32
    // bits) or fail (64 bits).
    V[u"big"] = Variant(std::numeric_limits<int64_t>::max());
    V[u"min64"] = Variant(std::numeric_limits<int64_t>::min());
    V[u"i32max"] = Variant(std::numeric_limits<int32_t>::max());
    // The space means that the name has to be written quoted, as 'a b' or [a b].
    V[u"a b"] = Variant(int32_t{40});
    // Narrower than Integer on purpose: w + w must come back as Integer:14, not as a 16-bit value.
    V[u"w"] = Variant(int16_t{7});
  }
  TTestCalculator T;
};

// Text is UTF-8 and may name the variables of EvaluatorFixture. Outcome includes the type, so a
// right number of the wrong type fails: 8 / 2 has to be Double:4, not Integer:4.
struct EvalCase {
  const char* Text;
  const char* Outcome;
};

class ExpressionValues : public ::testing::TestWithParam<EvalCase> {};

TEST_P(ExpressionValues, HaveExactValueAndKind) {
  EvaluatorFixture F;
  // The expression is added to the message because the two outcomes alone would not show which row
  // of a table failed.
  EXPECT_EQ(F.T.Outcome(U(GetParam().Text)), GetParam().Outcome) << GetParam().Text;
}

// Integer results widen only when they must: i32max + 1 is Int64:2147483648, while -i32max - 1
// still fits Integer. Nothing is wider than Int64, so big + 1 is NumOverflow at the plus sign,
// character 5. A divisor close to zero counts as zero, as in 7 / 0.000000001, and a quotient too
// large for a double, 1e308 / 1e-7, gets the same code. Both values of an if are computed before
// it chooses, so if(x = 0, 0, 1 / x) fails at the slash, character 16, and cannot guard a
// division.
INSTANTIATE_TEST_SUITE_P(
    Operators, ExpressionValues,
    ::testing::Values(
        EvalCase{"1 + \"a\"", "String:1a"}, EvalCase{"\"2\" - 1", "Integer:1"}, EvalCase{"n + 1", "Integer:1"},
        EvalCase{"e + 1", "Integer:1"}, EvalCase{"n + \"a\"", "String:a"}, EvalCase{"s + d", "String:abc03/15/2024 10:20:30"},
        EvalCase{"d - 1", "eval:WrongOperandType@3"}, EvalCase{"d + 1", "eval:WrongOperandType@3"},
        EvalCase{"2 * -3", "Integer:-6"}, EvalCase{"1 + 2 * 3", "Integer:7"}, EvalCase{"(1 + 2) * 3", "Integer:9"},
        EvalCase{"w + w", "Integer:14"}, EvalCase{"1 + 1.5", "Double:2.5"}, EvalCase{"b + 1", "Integer:2"},
        EvalCase{"7 / 2", "Double:3.5"}, EvalCase{"8 / 2", "Double:4"}, EvalCase{"7 / 0", "eval:DivisionByZero@3"},
        EvalCase{"7 / 0.000000001", "eval:DivisionByZero@3"}, EvalCase{"1e308 / 1e-7", "eval:DivisionByZero@7"},
        EvalCase{"s * 2", "eval:WrongOperandType@3"}, EvalCase{"-x", "Integer:0"}, EvalCase{"-\"5\"", "Integer:-5"},
        EvalCase{"+\"5\"", "Integer:5"}, EvalCase{"-s", "eval:WrongOperandType@1"},
        // integer overflow and widening
        EvalCase{"big + 1", "eval:NumOverflow@5"}, EvalCase{"big * 2", "eval:NumOverflow@5"},
        EvalCase{"min64 - 1", "eval:NumOverflow@7"}, EvalCase{"-min64", "eval:NumOverflow@1"},
        EvalCase{"i32max + 1", "Int64:2147483648"}, EvalCase{"-i32max - 1", "Integer:-2147483648"},
        EvalCase{"-(-i32max - 1)", "Int64:2147483648"}, EvalCase{"big - 1", "Int64:9223372036854775806"},
        EvalCase{"1e308 * 10", "eval:NumOverflow@7"}, EvalCase{"1e999 - 1e999", "eval:NumOverflow@7"},
        // logic, no short-circuit
        EvalCase{"true() & false()", "Boolean:False"}, EvalCase{"1 | 0", "Boolean:True"}, EvalCase{"!0", "Boolean:True"},
        EvalCase{"!s", "eval:WrongOperandType@1"}, EvalCase{"\"true\" & \"FALSE\"", "Boolean:False"},
        EvalCase{"0 & (1 / 0)", "eval:DivisionByZero@8"}, EvalCase{"if(x = 0, 0, 1 / x)", "eval:DivisionByZero@16"},
        EvalCase{"if(b, 1, 2)", "Integer:1"}, EvalCase{"if(x, 1, 2)", "Integer:2"}, EvalCase{"if(n, 1, \"no\")", "String:no"},
        EvalCase{"if(\"maybe\", 1, 2)", "eval:WrongArgumentType@1"}, EvalCase{"if(d, 1, 2)", "eval:WrongArgumentType@1"},
        EvalCase{"1 ! 2", "eval:TooManyOperands@1"},
        // comparisons
        EvalCase{"\"abc\" = \"ABC\"", "Boolean:True"}, EvalCase{"\"abc\" == \"ABD\"", "Boolean:False"},
        EvalCase{"n < 1", "Boolean:True"}, EvalCase{"n = n", "Boolean:True"}, EvalCase{"n = e", "Boolean:True"},
        EvalCase{"1 > n", "Boolean:True"}, EvalCase{"true() = 1", "Boolean:True"}, EvalCase{"2 = true()", "Boolean:True"},
        EvalCase{"false() < true()", "Boolean:True"}, EvalCase{"b = s", "eval:CompareMismatched@3"},
        EvalCase{"\"x\" < 1", "eval:WrongArgumentType@5"}, EvalCase{"\"10\" > 9", "Boolean:True"},
        EvalCase{"9 < \"10\"", "Boolean:True"}, EvalCase{"\"b\" > \"a\"", "Boolean:True"}, EvalCase{"1 = 1.0", "Boolean:True"},
        EvalCase{"1 <> 2", "Boolean:True"}, EvalCase{"1 != 1", "Boolean:False"}, EvalCase{"2 >= 2", "Boolean:True"},
        EvalCase{"2 <= 1", "Boolean:False"}, EvalCase{"d = d", "Boolean:True"}, EvalCase{"d > 1", "eval:CompareMismatched@3"},
        EvalCase{"maxval(2, 2.0)", "Double:2"}, EvalCase{"minval(2, 2.0)", "Integer:2"}, EvalCase{"maxval(\"b\", \"a\")", "String:b"},
        EvalCase{"minval(n, 3)", "Null"}, EvalCase{"maxval(\"x\", 1)", "eval:WrongArgumentType@1"},
        // identifiers
        EvalCase{"zz + 1", "eval:UnknownVariableOrFunction@1"}, EvalCase{"1 + 'a b'", "Integer:41"},
        EvalCase{"[a b] * 2", "Integer:80"}, EvalCase{"pi()", "Double:3.14159265358979"}));

// Failures inside a function are placed at its name, hence @1. div and mod cut toward zero, so
// div(-7, 2) is -3 and mod(-7, 2) is -1. Dividing min64 by -1 has no Int64 result, yet its
// remainder is 0 and must not fail. round moves halves away from zero and gives Int64 for 0 digits
// but Double otherwise; round(big, 0) has to keep all 19 digits, which a detour through double
// would lose. floor and ceiling return 32-bit Integer, so floor(1e10) overflows where trunc still
// has room.
INSTANTIATE_TEST_SUITE_P(
    Numeric, ExpressionValues,
    ::testing::Values(
        EvalCase{"div(7, 2)", "Int64:3"}, EvalCase{"mod(-7, 2)", "Int64:-1"}, EvalCase{"mod(7, -2)", "Int64:1"},
        EvalCase{"div(-7, 2)", "Int64:-3"}, EvalCase{"mod(7, 0)", "eval:DivisionByZero@1"},
        EvalCase{"div(7.5, 2)", "eval:WrongOperandType@1"}, EvalCase{"mod(min64, -1)", "Int64:0"},
        EvalCase{"div(min64, -1)", "eval:NumOverflow@1"}, EvalCase{"div(min64, 1)", "Int64:-9223372036854775808"},
        EvalCase{"round(2.5, 0)", "Int64:3"}, EvalCase{"round(-2.5, 0)", "Int64:-3"}, EvalCase{"round(-2.3, 0)", "Int64:-2"},
        EvalCase{"round(1.2345, 2)", "Double:1.23"}, EvalCase{"round(1234, -2)", "Double:1200"},
        EvalCase{"round(-1.255, 1)", "Double:-1.3"}, EvalCase{"round(big, 0)", "Int64:9223372036854775807"},
        EvalCase{"round(1e19, 0)", "eval:NumOverflow@1"}, EvalCase{"round(1, 38)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"round(1e300, 20)", "eval:NumOverflow@1"}, EvalCase{"round(\"x\", 1)", "eval:WrongOperandType@1"},
        EvalCase{"round(1, 0.5)", "eval:WrongOperandType@1"},
        EvalCase{"power(2.5, 2)", "eval:WrongOperandType@1"}, EvalCase{"power(2, 10)", "Double:1024"},
        EvalCase{"power(2, -1)", "Double:0.5"}, EvalCase{"power(0, -1)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"power(10, 400)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"log(8, 2)", "Double:3"}, EvalCase{"log(8, 1)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"log(0, 2)", "eval:ArgumentOutOfRange@1"}, EvalCase{"log(8, 0)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"sqrt(0)", "Double:0"}, EvalCase{"sqrt(16)", "Double:4"}, EvalCase{"sqrt(-1)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"ln(0)", "eval:ArgumentOutOfRange@1"}, EvalCase{"log10(-1)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"log10(1000)", "Double:3"}, EvalCase{"ln(1)", "Double:0"}, EvalCase{"exp(0)", "Double:1"},
        EvalCase{"exp(1000)", "eval:NumOverflow@1"}, EvalCase{"cotan(0)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"tan(0)", "Double:0"}, EvalCase{"sin(0)", "Double:0"}, EvalCase{"cos(0)", "Double:1"},
        EvalCase{"sin(1e999)", "eval:NumOverflow@1"}, EvalCase{"tan(1e999)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"degrees(pi())", "Double:180"}, EvalCase{"radians(180)", "Double:3.14159265358979"},
        EvalCase{"floor(2.7)", "Integer:2"}, EvalCase{"floor(-2.5)", "Integer:-3"}, EvalCase{"ceiling(2.1)", "Integer:3"},
        EvalCase{"floor(1e10)", "eval:NumOverflow@1"}, EvalCase{"ceiling(big)", "eval:NumOverflow@1"},
        EvalCase{"floor(i32max)", "Integer:2147483647"}, EvalCase{"trunc(-2.7)", "Int64:-2"},
        EvalCase{"trunc(big)", "Int64:9223372036854775807"}, EvalCase{"trunc(1e19)", "eval:NumOverflow@1"},
        EvalCase{"abs(-3)", "Double:3"}, EvalCase{"abs(min64)", "Double:9.22337203685478E18"},
        EvalCase{"sign(-5)", "Integer:-1"}, EvalCase{"sign(0)", "Integer:0"}, EvalCase{"sign(0.1)", "Integer:1"},
        EvalCase{"sin(\"x\")", "eval:WrongOperandType@1"}, EvalCase{"sqrt(\"16\")", "Double:4"},
        EvalCase{"abs(n)", "Double:0"}));

// Counts that are too large are cut to the text, while negative ones are refused. substring counts
// from 1 and treats a start of 0 as 1 without shortening the count, so substring("abc", 0, 2) is
// ab. repeat is limited by the length of its result, not by the count: repeating an empty text big
// times succeeds, but "ab" 1000000 times does not. When adding UTF-8 escapes, note that a hex
// escape swallows following hex digits: \xa9x works because x is not one, whereas \xa9a would not.
INSTANTIATE_TEST_SUITE_P(
    Text, ExpressionValues,
    ::testing::Values(
        EvalCase{"len(\"abc\")", "Integer:3"}, EvalCase{"len(n)", "Integer:0"}, EvalCase{"len(12.5)", "Integer:4"},
        EvalCase{"upper(\"ab\xc3\xa9\")", "String:AB\xc3\x89"}, EvalCase{"lower(\"\xc3\x89X\")", "String:\xc3\xa9x"},
        EvalCase{"upperfirst(\"abc def\")", "String:Abc def"}, EvalCase{"upperfirst(\"\")", "String:"},
        EvalCase{"trim(\"  a  \")", "String:a"}, EvalCase{"ltrim(\"  a  \")", "String:a  "},
        EvalCase{"rtrim(\"  a  \")", "String:  a"}, EvalCase{"left(\"abcdef\", 2)", "String:ab"},
        EvalCase{"right(\"abcdef\", 2)", "String:ef"}, EvalCase{"left(\"ab\", 5)", "String:ab"},
        EvalCase{"right(\"ab\", 5)", "String:ab"}, EvalCase{"left(\"ab\", -1)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"left(\"ab\", 1.5)", "eval:WrongArgumentType@1"}, EvalCase{"left(\"ab\", \"1\")", "String:a"},
        EvalCase{"repeat(\"ab\", 3)", "String:ababab"}, EvalCase{"repeat(\"ab\", 0)", "String:"},
        EvalCase{"repeat(\"\", big)", "String:"}, EvalCase{"repeat(\"ab\", 1000000)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"repeat(\"ab\", big)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"substring(\"abcdef\", 2, 3)", "String:bcd"}, EvalCase{"substring(\"abc\", 0, 2)", "String:ab"},
        EvalCase{"substring(\"abc\", 5, 2)", "String:"}, EvalCase{"substring(\"abc\", 2, big)", "String:bc"},
        EvalCase{"substring(\"abc\", 1, -1)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"substring(\"abc\", \"x\", 1)", "eval:WrongOperandType@1"},
        EvalCase{"tonumber(\"12\")", "Integer:12"}, EvalCase{"tonumber(\"1.5\")", "Double:1.5"},
        EvalCase{"tonumber(\"x\")", "eval:WrongArgumentType@1"}, EvalCase{"tonumber(n)", "Integer:0"},
        EvalCase{"totext(12)", "String:12"}, EvalCase{"totext(n)", "String:"}, EvalCase{"totext(b)", "String:True"}));

// Days of the week run from Monday = 1 to Sunday = 7, and weeks of the month also start on Monday:
// 3 March 2024, a Sunday, is still in week 1 and the 4th opens week 2. Dates are day numbers,
// 45292 being 1 January 2024. makedate accepts day 366 in any year, so makedate(2023, 366) rolls
// over to that same number, while 367 is refused. A time alone has day number 0, which falls in
// 1899; Null and Empty give Null rather than that date.
INSTANTIATE_TEST_SUITE_P(
    Dates, ExpressionValues,
    ::testing::Values(
        EvalCase{"getday(d)", "Integer:15"}, EvalCase{"getmonth(d)", "Integer:3"}, EvalCase{"getyear(d)", "Integer:2024"},
        EvalCase{"gethour(d)", "Integer:10"}, EvalCase{"getminutes(d)", "Integer:20"}, EvalCase{"getseconds(d)", "Integer:30"},
        EvalCase{"getdayofweek(d)", "Integer:5"}, EvalCase{"getdayofweek(datefromparts(2024, 3, 17))", "Integer:7"},
        EvalCase{"getweekofmonth(datefromparts(2024, 1, 8))", "Integer:2"},
        EvalCase{"getweekofmonth(datefromparts(2024, 1, 1))", "Integer:1"},
        EvalCase{"getweekofmonth(datefromparts(2024, 1, 7))", "Integer:1"},
        EvalCase{"getweekofmonth(datefromparts(2024, 3, 3))", "Integer:1"},
        EvalCase{"getweekofmonth(datefromparts(2024, 3, 4))", "Integer:2"},
        EvalCase{"getweekofmonth(datefromparts(2024, 3, 31))", "Integer:5"},
        EvalCase{"getday(n)", "Null"}, EvalCase{"getyear(e)", "Null"}, EvalCase{"getday(\"x\")", "eval:WrongArgumentType@1"},
        EvalCase{"getday(45292)", "Integer:1"}, EvalCase{"getyear(1e20)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"makedate(2024, 1)", "Double:45292"}, EvalCase{"makedate(2023, 366)", "Double:45292"},
        EvalCase{"makedate(0, 1)", "eval:ArgumentOutOfRange@1"}, EvalCase{"makedate(2024, 367)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"makedate(2024.5, 1)", "eval:WrongOperandType@1"},
        EvalCase{"datefromparts(2024, 2, 29)", "Date:02/29/2024"}, EvalCase{"datefromparts(2023, 2, 29)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"datefromparts(2024, 13, 1)", "eval:ArgumentOutOfRange@1"}, EvalCase{"datefromparts(\"a\", 1, 1)", "eval:WrongOperandType@1"},
        EvalCase{"gethour(maketime(10, 20, 30)) * 100 + getseconds(maketime(10, 20, 30))", "Integer:1030"},
        EvalCase{"maketime(24, 0, 0)", "eval:ArgumentOutOfRange@1"}, EvalCase{"maketime(1, 60, 0)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"monthname(1)", "String:January"}, EvalCase{"monthshortname(12)", "String:Dec"},
        EvalCase{"monthname(13)", "eval:ArgumentOutOfRange@1"}, EvalCase{"monthname(\"x\")", "eval:WrongArgumentType@1"},
        EvalCase{"dayofweekname(7)", "String:Sunday"}, EvalCase{"dayofweekname(1)", "String:Monday"},
        EvalCase{"dayofweekshortname(6)", "String:Sat"}, EvalCase{"dayofweekname(0)", "eval:ArgumentOutOfRange@1"},
        EvalCase{"monthname(n)", "Null"}, EvalCase{"getday(now()) = getday(curdate())", "Boolean:True"},
        EvalCase{"getyear(curtime())", "Integer:1899"}, EvalCase{"curdate() > 1", "eval:CompareMismatched@11"}));

TEST(Evaluator, FailingVariableReportsItsPositionNameAndCode) {
  EvaluatorFixture F;
  // Character 5 is the start of the name, not the plus sign that needed its value.
  EXPECT_EQ(F.T.Outcome(u"1 + price"), "eval:UnknownVariableOrFunction@5");
  EXPECT_EQ(F.T.Calc.GetLastIdentifier(), u"price");
  EXPECT_EQ(F.T.Calc.GetIdentifierErrorCode(), zkrgeVariableUnknown);
  // The position is that of the opening bracket, while the name checked next comes without its
  // brackets and replaces price from the run before.
  EXPECT_EQ(F.T.Outcome(u"2 * [net price]"), "eval:UnknownVariableOrFunction@5");
  EXPECT_EQ(F.T.Calc.GetLastIdentifier(), u"net price");
}

// A handler returns true with Res filled in, or false with a reason in Error. The evaluator
// reports UnknownVariableOrFunction for either kind of refusal, and the handler's own reason is
// read back through GetIdentifierErrorCode.
TEST(Evaluator, AddOnFunctionsGetTheirArgumentsFirstToLast) {
  EvaluatorFixture F;
  F.T.FunctionArgCounts[u"concat3"] = 3;
  F.T.FunctionArgCounts[u"fails"] = 0;
  F.T.FunctionArgCounts[u"silent"] = 0;
  F.T.OnFunction = [](const UnicodeString& Name, const TZKFunctionArguments& Args, Variant& Res, int32_t& Error) {
    if (Name == u"concat3") {
      // Index 0 is the leftmost argument, although a stack gives up the last one first. The
      // arguments arrive computed: 2 + 1 is passed as 3, giving 1b3.
      Res = Variant(VarToStr(Args.at(0)) + VarToStr(Args.at(1)) + VarToStr(Args.at(2)));
      return true;
    }
    if (Name == u"fails") Error = zkrgeFuncBadParam;
    return false;  // "silent" leaves Error as it is
  };
  EXPECT_EQ(F.T.Outcome(u"concat3(1, \"b\", 2 + 1)"), "String:1b3");
  EXPECT_EQ(F.T.Outcome(u"1 + fails()"), "eval:UnknownVariableOrFunction@5");
  EXPECT_EQ(F.T.Calc.GetLastIdentifier(), u"fails");
  EXPECT_EQ(F.T.Calc.GetIdentifierErrorCode(), zkrgeFuncBadParam);
  EXPECT_EQ(F.T.Outcome(u"silent()"), "eval:UnknownVariableOrFunction@1");
  // A refusal without a reason must not pass as success or keep zkrgeFuncBadParam from the
  // previous run.
  EXPECT_EQ(F.T.Calc.GetIdentifierErrorCode(), zkrgeInternalError);
}

TEST(Evaluator, ARunInsideACallbackLeavesTheOuterRunsOperandsAndNamesAlone) {
  EvaluatorFixture F;
  F.T.Variables[u"a"] = Variant(int32_t{3});
  // Replaces the Boolean b of the fixture, so b is the number 4 in this test.
  F.T.Variables[u"b"] = Variant(int32_t{4});
  F.T.FunctionArgCounts[u"inner"] = 1;
  // The function computes another expression while the outer one has operands waiting.
  F.T.OnFunction = [&F](const UnicodeString& Name, const TZKFunctionArguments& Args, Variant& Res, int32_t&) {
    const UnicodeString Text = VarToStr(Args.at(0));
    // The inner run uses the same calculator and writes straight into the outer call's Res. Its
    // failure becomes the failure of the function.
    return Name == u"inner" && F.T.Calc.Execute(Text, Res);
  };
  // While inner runs, 5 (2.5 * 2) is waiting as the left operand. The inner text gives 3 * 10 + 4
  // = 34, so the sum is 39, a Double because f is one.
  EXPECT_EQ(F.T.Outcome(u"f * 2 + inner(\"a * 10 + b\") - x"), "Double:39");
  // Two inner runs inside one outer expression: 40 + 7 * -4 = 12.
  EXPECT_EQ(F.T.Outcome(u"[a b] + inner(\"a + b\") * -inner(\"b\")"), "Integer:12");
  // A failure after the inner run names the outer run's name ...
  EXPECT_EQ(F.T.Outcome(u"f + inner(\"a + b\") + nosuch"), "eval:UnknownVariableOrFunction@22");
  // The inner run looked up a and b in between, and neither may remain as the reported name.
  EXPECT_EQ(F.T.Calc.GetLastIdentifier(), u"nosuch");
  // ... and one inside it the inner run's.
  EXPECT_EQ(F.T.Outcome(u"f + inner(\"a + zz\")"), "eval:UnknownVariableOrFunction@5");
  // The call in the outer text and zz in the inner text both start at character 5, so here it is
  // the name that shows which run supplied it.
  EXPECT_EQ(F.T.Calc.GetLastIdentifier(), u"zz");
  EXPECT_EQ(F.T.Outcome(u"[no such] + inner(\"a\")"), "eval:UnknownVariableOrFunction@1");
  EXPECT_EQ(F.T.Calc.GetLastIdentifier(), u"no such");
}

TEST(Evaluator, TruthComesFromTheCallback) {
  EvaluatorFixture F;
  EXPECT_EQ(F.T.Outcome(u"if(\"yes\", 1, 2)"), "eval:WrongArgumentType@1");
  // The return value says whether V can be judged at all, and Res carries the verdict. For strings
  // this replaces the default words completely: "true" would now be refused.
  F.T.Calc.SetOnEvaluateVariant([](const Variant& V, bool& Res) {
    if (VarIsStr(V)) {
      Res = V.RawString() == u"yes";
      return V.RawString() == u"yes" || V.RawString() == u"no";
    }
    // Other kinds go on to the default, without which false() in the second expression below could
    // not be judged.
    return ZKDefaultEvaluateVariant(V, Res);
  });
  EXPECT_EQ(F.T.Outcome(u"if(\"yes\", 1, 2)"), "Integer:1");
  EXPECT_EQ(F.T.Outcome(u"\"no\" | false()"), "Boolean:False");
  // Comparing a Boolean with a string asks the same callback, so "yes" equals true here.
  EXPECT_EQ(F.T.Outcome(u"true() = \"yes\""), "Boolean:True");
  // An unjudged value is WrongOperandType for an operator but WrongArgumentType for if, as in the
  // first check of this test.
  EXPECT_EQ(F.T.Outcome(u"!\"maybe\""), "eval:WrongOperandType@1");
}

TEST(Evaluator, DefaultTruthOfValues) {
  // Judged is the expected return value and Truth the expected Res. The two small numbers enclose
  // the tolerance around zero: 1e-9 still counts as false, -1e-8 as true.
  struct Case {
    Variant V;
    bool Judged, Truth;
  } Cases[] = {{Variant(), true, false},         {Variant::Null(), true, false},    {Variant(int32_t{2}), true, true},
               {Variant(int64_t{0}), true, false}, {Variant(true), true, true},       {Variant(1e-9), true, false},
               {Variant(-1e-8), true, true},       {Variant(u"TRUE"), true, true},    {Variant(u"false"), true, false},
               {Variant(u"yes"), false, false},    {Variant::FromDate(1.0), false, false}};
  for (const auto& C : Cases) {
    // Starting from the opposite value exposes a function that leaves Res alone. This holds for
    // unjudged values too: "yes" must return false and also set Res to false.
    bool Res = !C.Truth;
    EXPECT_EQ(ZKDefaultEvaluateVariant(C.V, Res), C.Judged) << test::Describe(C.V);
    EXPECT_EQ(Res, C.Truth) << test::Describe(C.V);
  }
}

TEST(Evaluator, ReentrantCallsKeepTheOuterStack) {
  EvaluatorFixture F;
  F.T.FunctionArgCounts[u"inner"] = 1;
  F.T.OnFunction = [&F](const UnicodeString&, const TZKFunctionArguments& Args, Variant& Res, int32_t&) {
    // Computes another expression while the outer one has values on its stack.
    return F.T.Calc.Execute(u"10 * " + VarToStr(Args.at(0)) + u" + 2 - 2", Res);
  };
  // The inner text becomes 10 * 3 + 2 - 2 = 30, so the outer result is 1 + 2 * 30 + 4 = 65. Its
  // extra + 2 - 2 makes the inner run push and pop while 1 and 2 are waiting.
  EXPECT_EQ(F.T.Outcome(u"1 + 2 * inner(3) + 4"), "Integer:65");
  // Unbounded re-entry stops with an error instead of exhausting the stack.
  F.T.FunctionArgCounts[u"loop"] = 0;
  F.T.OnFunction = [&F](const UnicodeString&, const TZKFunctionArguments&, Variant& Res, int32_t& Error) {
    // Set before the nested call, so that every level that unwinds with false already has a
    // reason. Nothing in this handler ends the recursion; the limit has to come from the
    // calculator.
    Error = zkrgeFuncCannotBeCalculated;
    return F.T.Calc.Execute(u"loop()", Res);
  };
  EXPECT_EQ(F.T.Outcome(u"loop()"), "eval:UnknownVariableOrFunction@1");
}

TEST(Evaluator, HandBuiltListsWithMissingOperandsFail) {
  TZKExpressionEvaluator E(nullptr, nullptr);
  TZKOperationStack Stack;
  TZKExpressionItemList Items;
  Items.AddValue(Variant(int32_t{1}), 1);
  Items.AddOperation(zkpitAddition, 2, u"");
  Variant V;
  // An impossible index, so the check below proves that Execute wrote one.
  int32_t Index = -5;
  EXPECT_EQ(E.Execute(Items, V, Index), zkreeOperandNeeded);
  // The addition is item 1 counting from zero, though it was added with position 2: the evaluator
  // reports the item, not the position.
  EXPECT_EQ(Index, 1);
  Items.Clear();
  Items.AddOperation(zkpitFunction, 1, u"x");
  EXPECT_EQ(E.Execute(Items, V, Index), zkreeUnknownFunction);
  Items.Clear();
  // Both function items meet an empty stack, but only the name that begins with a digit is short
  // of operands; plain x was an unknown function.
  Items.AddOperation(zkpitFunction, 1, u"2f");
  EXPECT_EQ(E.Execute(Items, V, Index), zkreeOperandNeeded);
  Items.Clear();
  // Brackets have no meaning in a postfix list, so one that gets in must be refused, not skipped.
  Items.AddOperation(zkpitOpeningBracket, 1, u"");
  EXPECT_EQ(E.Execute(Items, V, Index), zkreeUnknownOperation);
  Items.Clear();
  // An empty list leaves no value to return. It shares the code for surplus values, and Index has
  // to be reset to 0 instead of keeping that of the previous run.
  EXPECT_EQ(E.Execute(Items, V, Index), zkreeTooManyOperands);
  EXPECT_EQ(Index, 0);
}

}  // namespace
}  // namespace zk
