/*
 * Checks the conversion of expression text to postfix order, and the code and position reported
 * when it fails. A helper gives each parse a fresh stack and item list, plus a callback that
 * recognizes add-on functions, and returns code, position and postfix text together. Two tables
 * drive it, one of accepted expressions and one made up mainly of rejected ones. Separate tests
 * cover item positions, the limits on length and nesting, and the tables of built-in functions and
 * operators.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ExprTestUtil.h"
#include "expressions/fmxZKReportParser.h"
#include "rtl/Exceptions.h"

namespace zk {
namespace {

// Postfix stays empty unless Code is zkpecOK, so the items left by a failed parse are never turned
// into text.
struct ParseOutcome {
  TZKParserErrorCode Code;
  int32_t Pos;
  std::string Postfix;
};

// Add-on functions known to these tests: their argument counts.
const std::map<std::u16string, int32_t>& AddOns() {
  // The counts sit on both sides of what the parser accepts: a call of nine with 9 arguments
  // parses, while ten and neg (-1) are refused at the name itself with zkpecWrongArgumentCount.
  static const std::map<std::u16string, int32_t> M = {{u"myfunc", 2}, {u"nothing", 0}, {u"one", 1},
                                                       {u"nine", 9},  {u"ten", 10},    {u"neg", -1}};
  return M;
}

ParseOutcome Parse(const UnicodeString& S, bool WithAddOns = true) {
  TZKOperationStack Stack;
  TZKExpressionItemList Items;
  // Without add-ons this stays as constructed, and a name such as myfunc parses as a variable.
  TZKIsFunctionNameEvent IsFunction;
  if (WithAddOns)
    IsFunction = [](const UnicodeString& Name, int32_t& N) {
      // The name must match a key exactly, including case. On false N is left alone and the name
      // is taken as a variable; on true N is the argument count the call must have.
      auto It = AddOns().find(Name);
      if (It == AddOns().end()) return false;
      N = It->second;
      return true;
    };
  // The parser sets this value, which comes in as 0: an empty text reports 1, and "1e+", which
  // succeeds, reports 4, one past its end.
  int32_t Pos = 0;
  TZKParserErrorCode R = ParseExpression(S, Pos, Stack, Items, IsFunction);
  return {R, Pos, R == zkpecOK ? test::PostfixText(Items) : std::string()};
}

struct PostfixCase {
  const char* Text;
  const char* Postfix;
};

class ParserPostfix : public ::testing::TestWithParam<PostfixCase> {};

TEST_P(ParserPostfix, GivesPostfixOrder) {
  ParseOutcome R = Parse(U(GetParam().Text));
  // Stops here on a failed parse, so the message shows the error position rather than a comparison
  // with an empty postfix text.
  ASSERT_EQ(R.Code, zkpecOK) << GetParam().Text << " at " << R.Pos;
  EXPECT_EQ(R.Postfix, GetParam().Postfix) << GetParam().Text;
}

// Operators of equal priority group from the left ("a-b-c" gives "a b - c -"), and signs bind
// tighter than "*", so "-a*b" negates a first. Argument separators stay in the list as items of
// their own. An add-on function's item carries its argument count before the name: "nothing()"
// gives "0nothing", while the same kind of name taken as a variable has no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParserPostfix,
    ::testing::Values(
        PostfixCase{"a+b*c", "a b c * +"}, PostfixCase{"-a*b", "a neg b *"}, PostfixCase{"2*-3", "Integer:2 Integer:3 neg *"},
        PostfixCase{"!a = b", "a ! b ="}, PostfixCase{"maxval(1, 2)", "Integer:1 , Integer:2 maxval"},
        PostfixCase{"a-b-c", "a b - c -"}, PostfixCase{"a/b*c", "a b / c *"},
        PostfixCase{"(a+b)*c", "a b + c *"}, PostfixCase{"a|b&c", "a b c & |"},
        PostfixCase{"a=b|c<>d", "a b = c d <> |"}, PostfixCase{"--a", "a neg neg"}, PostfixCase{"+a", "a pos"},
        PostfixCase{"!!a", "a ! !"}, PostfixCase{"a ! b", "a b !"},
        PostfixCase{"true()", "true"}, PostfixCase{"pi()*2", "pi Integer:2 *"}, PostfixCase{"SIN(0)", "Integer:0 sin"},
        PostfixCase{"if(a>1, \"x\", 'y z')", "a Integer:1 > , String:x , 'y z' if"},
        PostfixCase{"myfunc(1, sin(2))", "Integer:1 , Integer:2 sin 2myfunc"}, PostfixCase{"nothing()", "0nothing"},
        PostfixCase{"nine(1,2,3,4,5,6,7,8,9)",
                    "Integer:1 , Integer:2 , Integer:3 , Integer:4 , Integer:5 , Integer:6 , Integer:7 , Integer:8 , Integer:9 9nine"},
        PostfixCase{"sin((1))", "Integer:1 sin"}, PostfixCase{"  x  ", "x"},
        PostfixCase{"substring(\"abc\", 1+1, 2)", "String:abc , Integer:1 Integer:1 + , Integer:2 substring"}));

TEST(Parser, UnknownNamesAreVariablesWithoutCallback) {
  EXPECT_EQ(Parse(u"myfunc", false).Postfix, "myfunc");
  // With myfunc taken as a variable, the bracket stands where a binary operator must come.
  EXPECT_EQ(Parse(u"myfunc(1,2)", false).Code, zkpecBinaryOperationExpected);
}

struct ErrorCase {
  const char* Text;
  TZKParserErrorCode Code;
  int32_t Pos;
};

class ParserErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ParserErrors, ReportsCodeAndPosition) {
  ParseOutcome R = Parse(U(GetParam().Text));
  EXPECT_EQ(R.Code, GetParam().Code) << GetParam().Text;
  EXPECT_EQ(R.Pos, GetParam().Pos) << GetParam().Text;
}

// The position depends on the kind of error. Too few arguments are reported at the closing bracket
// ("maxval(1)" at 9), too many at the separator that starts the extra one ("maxval(1,2,3)" at 11).
// An unmatched opening bracket is reported where it stands: in "((1)" the inner one is closed, so
// the outer one at 1 is named. Unterminated strings and names are reported at their start. The
// "1e+" row expects success and checks the final position.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParserErrors,
    ::testing::Values(
        ErrorCase{"", zkpecEmptyExpression, 1}, ErrorCase{"   ", zkpecEmptyExpression, 4},
        ErrorCase{"true", zkpecFunRequiresBracket, 5}, ErrorCase{"true+1", zkpecFunRequiresBracket, 5},
        ErrorCase{"pi(1)", zkpecWrongArgumentCount, 4}, ErrorCase{"maxval(1)", zkpecWrongArgumentCount, 9},
        ErrorCase{"maxval(1,2,3)", zkpecWrongArgumentCount, 11}, ErrorCase{"1,2", zkpecUnexpectedArgDelimiter, 2},
        ErrorCase{"(1,2)", zkpecUnexpectedArgDelimiter, 3}, ErrorCase{"sin((1,2))", zkpecUnexpectedArgDelimiter, 7},
        ErrorCase{"a b", zkpecBinaryOperationExpected, 3}, ErrorCase{"a (b)", zkpecBinaryOperationExpected, 3},
        ErrorCase{"1 2", zkpecBinaryOperationExpected, 3}, ErrorCase{"(a+)", zkpecOperandExpected, 4},
        ErrorCase{"((1)", zkpecUnmatchedOpenBracket, 1}, ErrorCase{"(1)+(2", zkpecUnmatchedOpenBracket, 5},
        ErrorCase{"1)", zkpecUnmatchedCloseBracket, 2}, ErrorCase{"1+", zkpecOperandExpected, 3},
        ErrorCase{"*1", zkpecOperandExpected, 1}, ErrorCase{"sin()", zkpecOperandExpected, 5},
        ErrorCase{"maxval(1,)", zkpecOperandExpected, 10}, ErrorCase{"maxval(,1)", zkpecOperandExpected, 8},
        ErrorCase{"sin(1", zkpecUnmatchedOpenBracket, 4}, ErrorCase{"sin", zkpecFunRequiresBracket, 4},
        ErrorCase{"\"abc", zkpecUnterminatedString, 1}, ErrorCase{"1 + 'abc", zkpecUnterminatedIdentifier, 5},
        ErrorCase{"1e+", zkpecOK, 4}, ErrorCase{"2 * 1e", zkpecNoExponent, 5},
        ErrorCase{"ten(1)", zkpecWrongArgumentCount, 1}, ErrorCase{"neg(1)", zkpecWrongArgumentCount, 1},
        ErrorCase{"x + one(1) + ten(1)", zkpecWrongArgumentCount, 14}, ErrorCase{"nothing(1)", zkpecWrongArgumentCount, 9}));

TEST(Parser, NestedCallsAreLimitedToTen) {
  UnicodeString Ten, Eleven;
  for (int I = 0; I < 10; ++I) Ten += u"abs(";
  Ten += u"1" + UnicodeString(10, u')');
  EXPECT_EQ(Parse(Ten).Code, zkpecOK);
  // Ten "sin(" of four characters fill positions 1 to 40, so the eleventh name starts at 41. The
  // inner call is once a built-in and once an add-on function, as both count toward the limit.
  for (const char16_t* Inner : {u"abs(", u"one("}) {
    Eleven = UnicodeString();
    for (int I = 0; I < 10; ++I) Eleven += u"sin(";
    Eleven += Inner;
    Eleven += u"1" + UnicodeString(11, u')');
    ParseOutcome R = Parse(Eleven);
    EXPECT_EQ(R.Code, zkpecTooManyNestedFunctionCalls);
    EXPECT_EQ(R.Pos, 41) << "at the eleventh name";
  }
}

TEST(Parser, NulEndsTheExpression) {
  UnicodeString S = u"1+2";
  S.push_back(0);
  // If it were read, the closing bracket would give zkpecUnmatchedCloseBracket.
  S += u") garbage (";
  ParseOutcome R = Parse(S);
  EXPECT_EQ(R.Code, zkpecOK);
  EXPECT_EQ(R.Postfix, "Integer:1 Integer:2 +");
}

TEST(Parser, ItemPositionsPointAtTokens) {
  TZKOperationStack Stack;
  TZKExpressionItemList Items;
  int32_t Pos = 0;
  ASSERT_EQ(ParseExpression(u"a + sin(bb)", Pos, Stack, Items, nullptr), zkpecOK);
  // a bb sin +
  ASSERT_EQ(Items.Count(), 4);
  // Items are in postfix order but keep their place in the source text, so the positions don't
  // rise: a at 1, bb at 9, sin at 5, "+" at 3.
  EXPECT_EQ(Items.GetItemPositions(0), 1);
  EXPECT_EQ(Items.GetItemPositions(1), 9);
  EXPECT_EQ(Items.GetItemPositions(2), 5);
  EXPECT_EQ(Items.GetItemPositions(3), 3);
  // Four items make 0 to 3 the valid indexes; the neighbours on both sides must raise.
  EXPECT_THROW(Items.GetItemTypes(4), EListError);
  EXPECT_THROW(Items.GetItemValues(-1), EListError);
}

TEST(Parser, OversizedInputGivesClearErrors) {
  UnicodeString Long(100000, u'1');
  ParseOutcome R = Parse(Long);
  EXPECT_EQ(R.Code, zkpecExpressionTooLong);
  // At 20001 characters this is shorter than the texts accepted below, so the nesting is what gets
  // refused, at the first bracket over the limit.
  UnicodeString Deep = UnicodeString(10000, u'(') + u"1" + UnicodeString(10000, u')');
  R = Parse(Deep);
  EXPECT_EQ(R.Code, zkpecTooManyNestedBrackets);
  EXPECT_EQ(R.Pos, ZKMaxBracketNesting + 1);
  UnicodeString Fits = UnicodeString(ZKMaxBracketNesting, u'(') + u"1" + UnicodeString(ZKMaxBracketNesting, u')');
  EXPECT_EQ(Parse(Fits).Postfix, "Integer:1");
  // A long expression within the limit parses (and without recursion).
  UnicodeString Sum = u"1";
  while (Sum.size() < 60000) Sum += u"+1";
  EXPECT_EQ(Parse(Sum).Code, zkpecOK);
  // In postfix the signs come after their operand, so all 60000 have to be held until the "1" is
  // read.
  UnicodeString Negations = UnicodeString(60000, u'-') + u"1";
  EXPECT_EQ(Parse(Negations).Code, zkpecOK);
}

// The comparison is strict, so a duplicate name fails as well as a wrong order. Each name must
// also lead back to its own item type.
TEST(Parser, FunctionTableIsSortedAndComplete) {
  for (size_t I = 1; I < ZKBuiltInFunctions.size(); ++I)
    EXPECT_LT(std::u16string(ZKBuiltInFunctions[I - 1].Name), std::u16string(ZKBuiltInFunctions[I].Name));
  for (const auto& F : ZKBuiltInFunctions) {
    TZKParserItemType T;
    // ASSERT ends the test on a miss, before T is read without having been set.
    ASSERT_TRUE(FindTextFunc(F.Name, T));
    EXPECT_EQ(T, F.Func);
    EXPECT_TRUE(IsFunctionItemType(T));
  }
  TZKParserItemType T;
  // The lookup ignores case but needs the whole name: an empty name, or "log1" with a character
  // too many, finds nothing.
  EXPECT_TRUE(FindTextFunc(u"DayOfWeekShortName", T));
  EXPECT_EQ(T, zkpitDayOfWeekShortName);
  EXPECT_FALSE(FindTextFunc(u"min", T));
  EXPECT_FALSE(FindTextFunc(u"", T));
  EXPECT_FALSE(FindTextFunc(u"log1", T));
}

// A higher priority binds tighter: "&" with 2 goes before "|" with 1, so "a|b&c" gives "a b c &
// |". The opening bracket has 0, lower than each operator checked here. Right association of the
// sign fits "--a" giving "a neg neg".
TEST(Parser, OperatorTable) {
  EXPECT_EQ(OpInfo[zkpitOr].Priority, 1);
  EXPECT_EQ(OpInfo[zkpitAnd].Priority, 2);
  EXPECT_EQ(OpInfo[zkpitLessOrEqual].Priority, 3);
  EXPECT_EQ(OpInfo[zkpitSubtraction].Priority, 4);
  EXPECT_EQ(OpInfo[zkpitDivision].Priority, 5);
  EXPECT_EQ(OpInfo[zkpitNot].Priority, 6);
  EXPECT_TRUE(OpInfo[zkpitMinus].RightAssoc);
  EXPECT_EQ(OpInfo[zkpitSubstring].Operands, 3);
  EXPECT_EQ(OpInfo[zkpitPi].Operands, 0);
  EXPECT_EQ(OpInfo[zkpitRound].Operands, 2);
  EXPECT_EQ(OpInfo[zkpitFunction].Priority, 7);
  EXPECT_EQ(OpInfo[zkpitOpeningBracket].Priority, 0);
}

}  // namespace
}  // namespace zk
