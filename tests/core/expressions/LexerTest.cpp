/*
 * Checks how text is cut into tokens and where the position stands after each one. Most cases run
 * through a table: a loop carries one position from call to call until the end token or an error,
 * and the result is compared as a single line of text. The remaining tests call the lexer directly
 * for what that line doesn't show, such as positions between tokens, a start past the end,
 * operator lookups and extreme exponents. Positions count from 1, so the end of a text of N
 * characters is N+1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ExprTestUtil.h"
#include "expressions/fmxZKReportLexer.h"
#include "rtl/Exceptions.h"

namespace zk {
namespace {

using test::Describe;
using test::Utf8;

// Tokenizes all of S: "id:a op:<> id:b", ending with "end", or with "error:<code>@<pos>".
std::string TokenText(const UnicodeString& S) {
  std::string Out;
  int32_t Pos = 1;
  // Bounds the loop, so a lexer that stops advancing gives "(no end)" and a failed comparison
  // instead of a hang.
  for (int Guard = 0; Guard < 1000; ++Guard) {
    TZKToken T;
    int32_t Before = Pos;
    TZKParserErrorCode R = GetNextToken(S, Pos, T);
    if (!Out.empty()) Out += ' ';
    // Pos is printed as the lexer left it: "1e" gives error:1@3, one past its two characters.
    if (R != zkpecOK) return Out + "error:" + std::to_string(R) + "@" + std::to_string(Pos);
    switch (T.TokenType) {
      case zkttIdentifier: Out += "id:" + Utf8(T.Value.RawString()); break;
      case zkttString: Out += "str:" + Utf8(T.Value.RawString()); break;
      // Describe puts the variant type into the text, so the tables also check where Integer turns
      // into Int64 and Int64 into Double.
      case zkttNumber: Out += "num:" + Describe(T.Value); break;
      case zkttOperation: Out += std::string("op:") + test::OperationText(T.Operation); break;
      case zkttOpenBracket: Out += "("; break;
      case zkttCloseBracket: Out += ")"; break;
      case zkttParamDelimiter: Out += ","; break;
      case zkttNothing:
        EXPECT_EQ(Pos, Before) << "a zkttNothing token leaves Pos unchanged";
        return Out + "end";
    }
  }
  return Out + "(no end)";
}

struct LexCase {
  const char* Text;
  const char* Tokens;
};

class LexerTokens : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerTokens, CutsTextIntoTokens) {
  EXPECT_EQ(TokenText(U(GetParam().Text)), GetParam().Tokens) << GetParam().Text;
}

// A doubled quote stands for one quote, but a doubled "]" doesn't: "[a]]" closes at the first and
// leaves the second as an identifier. Names in square brackets come out in single quotes, like
// quoted ones. After "e" a sign alone is enough: "1e+x" gives 1 and then x, while "1ex" is an
// error.
INSTANTIATE_TEST_SUITE_P(
    Cases, LexerTokens,
    ::testing::Values(
        LexCase{"a<>b", "id:a op:<> id:b end"}, LexCase{"a<b", "id:a op:< id:b end"},
        LexCase{"a!b", "id:a op:! id:b end"}, LexCase{"a!=b", "id:a op:!= id:b end"},
        LexCase{"=<", "op:= op:< end"}, LexCase{"a==b>=c<=d", "id:a op:== id:b op:>= id:c op:<= id:d end"},
        LexCase{"!", "op:! end"}, LexCase{"1+2*3/4-5", "num:Integer:1 op:+ num:Integer:2 op:* num:Integer:3 op:/ num:Integer:4 op:- num:Integer:5 end"},
        LexCase{"a&b|c", "id:a op:& id:b op:| id:c end"},
        LexCase{"f(x, y)", "id:f ( id:x , id:y ) end"},
        LexCase{"\"say \"\"hi\"\"\"", "str:say \"hi\" end"}, LexCase{"\"\"", "str: end"},
        LexCase{"\"abc", "error:2@5"},
        LexCase{"'a b'", "id:'a b' end"}, LexCase{"[a b]", "id:'a b' end"},
        LexCase{"'it''s'", "id:'it's' end"}, LexCase{"[a]]", "id:'a' id:] end"},
        LexCase{"'abc", "error:3@5"}, LexCase{"[abc", "error:3@5"},
        LexCase{"1.5e-2", "num:Double:0.015 end"}, LexCase{"12.", "num:Integer:12 end"},
        LexCase{"1e", "error:1@3"}, LexCase{"1ex", "error:1@3"}, LexCase{"1.x", "num:Integer:1 id:x end"},
        LexCase{"2e3", "num:Double:2000 end"}, LexCase{"2E+3", "num:Double:2000 end"},
        LexCase{"1e+x", "num:Double:1 id:x end"}, LexCase{"12abc", "num:Integer:12 id:abc end"},
        LexCase{".5", "id:.5 end"}, LexCase{"1.25", "num:Double:1.25 end"},
        LexCase{"1.2.3", "num:Double:1.2 id:.3 end"},
        LexCase{"2147483647", "num:Integer:2147483647 end"},
        LexCase{"2147483648", "num:Int64:2147483648 end"},
        LexCase{"9223372036854775807", "num:Int64:9223372036854775807 end"},
        LexCase{"99999999999999999999", "num:Double:1E20 end"},
        LexCase{"0.1234567890123", "num:Double:0.1234567890123 end"},
        LexCase{"\tname", "id:\tname end"}, LexCase{"a\r\nb", "id:a\r\nb end"},
        LexCase{"   ", "end"}, LexCase{"x   ", "id:x end"},
        LexCase{"a.b:c#d$e%f?g@h", "id:a.b:c#d$e%f?g@h end"},
        LexCase{";a;b", "id:;a id:;b end"}, LexCase{"%name+1", "id:%name op:+ num:Integer:1 end"},
        LexCase{"a\"b\"", "id:a str:b end"}, LexCase{"a'b'", "id:a id:'b' end"},
        LexCase{"\xc3\xa9t\xc3\xa9", "id:\xc3\xa9t\xc3\xa9 end"}));

TEST(Lexer, NulCharacterEndsTheText) {
  // The zero is added as a character with more text behind it, so the string's length reaches past
  // it and "+3" would show up if the lexer went on.
  UnicodeString S = u"1+2";
  S.push_back(0);
  S += u"+3";
  EXPECT_EQ(TokenText(S), "num:Integer:1 op:+ num:Integer:2 end");
}

TEST(Lexer, PositionsAfterEachToken) {
  // The first "<" is at 3, "<=" at 6 and 7, the string at 9 to 11, the number at 13 and 14, the
  // bracket at 16. Blanks are skipped before a token, not after it: "c" leaves Pos at 5, on the
  // space.
  const UnicodeString S = u"ab<c <= \"x\" 12 (";
  std::vector<int32_t> Positions;
  int32_t Pos = 1;
  TZKToken T;
  while (GetNextToken(S, Pos, T) == zkpecOK && T.TokenType != zkttNothing) Positions.push_back(Pos);
  // identifier: the terminator; "<" alone: the next character; "<=": after it;
  // string: after the quote; number: the terminator; bracket: after it.
  EXPECT_EQ(Positions, (std::vector<int32_t>{3, 4, 5, 8, 12, 15, 17}));
}

TEST(Lexer, StartBeyondTheEndRaises) {
  TZKToken T;
  int32_t Pos = 5;
  try {
    GetNextToken(u"abc", Pos, T);
    // FAIL returns from the test, so the boundary check below runs only after the exception was
    // seen.
    FAIL() << "no exception";
  } catch (const EScrivaneError& E) {
    EXPECT_EQ(E.Message(), u"Lexer error");
  }
  Pos = 4;  // Length+1 is allowed: the end
  EXPECT_EQ(GetNextToken(u"abc", Pos, T), zkpecOK);
  EXPECT_EQ(T.TokenType, zkttNothing);
}

// The two lookups report a miss differently: the one-character form raises, the two-character form
// returns false. "=<" is such a miss, which agrees with its two separate tokens in the table
// above.
TEST(Lexer, OperatorCharacters) {
  EXPECT_EQ(GetOneCharOperation(u'|'), zklotOr);
  EXPECT_EQ(GetOneCharOperation(u'<'), zklotLess);
  try {
    GetOneCharOperation(u'x');
    FAIL() << "no exception";
  } catch (const EScrivaneError& E) {
    EXPECT_EQ(E.Message(), u"Unknown operation");
  }
  TZKLexerOperationType Op{};
  EXPECT_TRUE(GetTwoCharOperation(u'<', u'>', Op));
  EXPECT_EQ(Op, zklotNotEqual);
  EXPECT_FALSE(GetTwoCharOperation(u'=', u'<', Op));
  EXPECT_FALSE(GetTwoCharOperation(u'>', u'<', Op));
}

TEST(Lexer, HugeExponentsGiveInfinityOrZero) {
  TZKToken T;
  // The exponent is too large for 32 bits, yet the token is accepted: the value becomes infinity
  // or zero, not an error.
  int32_t Pos = 1;
  ASSERT_EQ(GetNextToken(u"1e999999999999999999", Pos, T), zkpecOK);
  EXPECT_EQ(T.Value.Type(), varDouble);
  EXPECT_TRUE(IsInfinite(T.Value.RawFloat()));
  Pos = 1;
  ASSERT_EQ(GetNextToken(u"1e-999999999999999999", Pos, T), zkpecOK);
  EXPECT_EQ(T.Value.RawFloat(), 0.0);
}

}  // namespace
}  // namespace zk
