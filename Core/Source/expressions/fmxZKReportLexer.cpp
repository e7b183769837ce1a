/*
 * Cuts one token out of an expression text per call by running a small state machine over its
 * characters. The first character that is not a blank picks the state, and the characters after it
 * extend the token or end it. Nothing is remembered between calls except the position, which the
 * caller passes in and gets back moved behind the token. Digits are gathered as text and converted
 * when the literal ends, so the choice between integer and double falls once. Faults in the text
 * come back as result codes, while a position outside the text raises an exception.
 */
#include "expressions/fmxZKReportLexer.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "rtl/Exceptions.h"

namespace zk {

TZKLexerOperationType GetOneCharOperation(Char C) {
  switch (C) {
    case u'+': return zklotAddition;
    case u'-': return zklotMinus;
    case u'*': return zklotMultiplication;
    case u'/': return zklotDivision;
    case u'&': return zklotAnd;
    case u'|': return zklotOr;
    case u'!': return zklotNot;
    case u'=': return zklotEqual;
    case u'>': return zklotGreater;
    case u'<': return zklotLess;
    default: throw EScrivaneError(u"Unknown operation");
  }
}

// Op is written on a match only, so the caller has to test the result before using it. Note the
// pairing: "==" and "!=" are the strict comparisons, "=" and "<>" the plain ones.
bool GetTwoCharOperation(Char C1, Char C2, TZKLexerOperationType& Op) {
  if (C1 == u'!' && C2 == u'=') Op = zklotNotEqualStrict;
  else if (C1 == u'<' && C2 == u'=') Op = zklotLessOrEqual;
  else if (C1 == u'<' && C2 == u'>') Op = zklotNotEqual;
  else if (C1 == u'=' && C2 == u'=') Op = zklotEqualStrict;
  else if (C1 == u'>' && C2 == u'=') Op = zklotGreaterOrEqual;
  else return false;
  return true;
}

namespace {

bool IsDigit(Char C) { return C >= u'0' && C <= u'9'; }

// Characters before which an unquoted identifier ends.
bool EndsIdentifier(Char C) {
  // The 0 is the end of the text as the tokenizer sees it. A character not listed is part of the
  // name, so "Sales.2024" is one identifier, dot and digits included.
  switch (C) {
    case 0: case u' ': case u'!': case u'"': case u'&': case u'\'': case u'(': case u')':
    case u'*': case u'+': case u',': case u'-': case u'/': case u';': case u'<': case u'=':
    case u'>': case u'[': case u']': case u'|':
      return true;
    default:
      return false;
  }
}

// The digits of a number literal as read so far.
struct TNumberText {
  std::string IntDigits;
  std::string FracDigits;
  std::string ExpDigits;
  bool HasExponent = false;
  bool NegativeExponent = false;
};

// Picks the narrowest type that holds the value: 2147483647 stays a 32-bit integer, 2147483648
// becomes a 64-bit one, and 9223372036854775808 still fits V but not int64_t and so ends as a
// double.
Variant DigitsToInteger(const std::string& Digits) {
  uint64_t V = 0;
  for (char C : Digits) {
    // The builtins report an overflow where plain arithmetic would wrap silently.
    // 18446744073709551616 is the first value to get here: V * 10 gives 18446744073709551610, and
    // adding the last digit 6 overflows.
    if (__builtin_mul_overflow(V, uint64_t{10}, &V) || __builtin_add_overflow(V, uint64_t(C - '0'), &V)) {
      double D = 0;
      std::from_chars(Digits.data(), Digits.data() + Digits.size(), D);
      return Variant(D);
    }
  }
  if (V <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return Variant(static_cast<int32_t>(V));
  if (V <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Variant(static_cast<int64_t>(V));
  return Variant(static_cast<double>(V));
}

Variant NumberValue(const TNumberText& N) {
  // A literal such as "5." also takes this way, because the dot leaves no fraction digits behind;
  // it yields the integer 5.
  if (N.FracDigits.empty() && !N.HasExponent) return DigitsToInteger(N.IntDigits);
  // Missing parts are filled with "0" so that from_chars gets a complete number: "2e3" is rebuilt
  // as "2.0e3", and "1e+" as "1.0e0".
  std::string Text = N.IntDigits + "." + (N.FracDigits.empty() ? std::string("0") : N.FracDigits);
  if (N.HasExponent) {
    Text += N.NegativeExponent ? "e-" : "e";
    Text += N.ExpDigits.empty() ? std::string("0") : N.ExpDigits;
  }
  double D = 0;
  auto R = std::from_chars(Text.data(), Text.data() + Text.size(), D);
  // On this error from_chars leaves D unchanged, so the result has to be set by hand.
  if (R.ec == std::errc::result_out_of_range) {
    // The exponent is beyond the range of a double: the value underflows to 0
    // or overflows to infinity, which the evaluator reports when it is used.
    D = N.NegativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
  }
  return Variant(D);
}

}  // namespace

// The loop has no end condition of its own. It stops because each state returns on the character
// 0, which At supplies behind the text; a new state must do so too. A token that ends on its own
// last character sets Pos to I + 1, one ended by a foreign character sets Pos to I, so that the
// next call reads that character.
TZKParserErrorCode GetNextToken(const UnicodeString& S, int32_t& Pos, TZKToken& Token) {
  const int64_t Len = static_cast<int64_t>(S.size());
  // Pos may be Len + 1, which gives zkttNothing. The limit on Len keeps Len + 1 within 32 bits,
  // and with it the casts to Pos below.
  if (Pos < 1 || Pos > Len + 1 || Len >= std::numeric_limits<int32_t>::max()) throw EScrivaneError(u"Lexer error");
  auto At = [&](int64_t I) -> Char { return I <= Len ? S[static_cast<size_t>(I - 1)] : Char(0); };

  // Clears what an earlier call left in the token; after an error code the type is therefore
  // zkttNothing and the value empty.
  Token = TZKToken();
  TZKLexerState State = zklsStart;
  UnicodeString Text;
  TNumberText Number;
  Char FirstOp = 0;
  int64_t Start = Pos;
  for (int64_t I = Pos;; ++I) {
    Char C = At(I);
    switch (State) {
      case zklsStart:
        switch (C) {
          case u' ':
            continue;
          case 0:
            // Pos stays as it was, even if blanks were skipped, so a repeated call gives the same
            // answer.
            Token.TokenType = zkttNothing;
            return zkpecOK;
          case u'(': Token.TokenType = zkttOpenBracket; Pos = static_cast<int32_t>(I + 1); return zkpecOK;
          case u')': Token.TokenType = zkttCloseBracket; Pos = static_cast<int32_t>(I + 1); return zkpecOK;
          case u',': Token.TokenType = zkttParamDelimiter; Pos = static_cast<int32_t>(I + 1); return zkpecOK;
          case u'&': case u'*': case u'+': case u'-': case u'/': case u'|':
            Token.TokenType = zkttOperation;
            Token.Operation = GetOneCharOperation(C);
            Pos = static_cast<int32_t>(I + 1);
            return zkpecOK;
          // Each of these may be the first half of a two-character operator, so the decision waits
          // for the next character.
          case u'!': case u'<': case u'=': case u'>':
            FirstOp = C;
            State = zklsOperation;
            continue;
          case u'"': Text.clear(); State = zklsString; continue;
          case u'\'': Text.clear(); State = zklsQuotedIdentifier; continue;
          case u'[': Text.clear(); State = zklsBracketedIdentifier; continue;
          default:
            if (IsDigit(C)) {
              Number = TNumberText();
              Number.IntDigits.push_back(static_cast<char>(C));
              State = zklsInteger;
            } else {
              Start = I;
              State = zklsIdentifier;
            }
            continue;
        }

      case zklsOperation: {
        TZKLexerOperationType Op;
        Token.TokenType = zkttOperation;
        // With "<=" both characters are consumed. With "<b" the "b" belongs to the next token, so
        // Pos stays on it.
        if (GetTwoCharOperation(FirstOp, C, Op)) {
          Token.Operation = Op;
          Pos = static_cast<int32_t>(I + 1);
        } else {
          Token.Operation = GetOneCharOperation(FirstOp);
          Pos = static_cast<int32_t>(I);
        }
        return zkpecOK;
      }

      case zklsIdentifier:
        if (EndsIdentifier(C)) {
          Token.TokenType = zkttIdentifier;
          Token.Value = Variant(S.substr(static_cast<size_t>(Start - 1), static_cast<size_t>(I - Start)));
          Pos = static_cast<int32_t>(I);
          return zkpecOK;
        }
        continue;

      case zklsString:
      case zklsQuotedIdentifier: {
        const Char Quote = State == zklsString ? u'"' : u'\'';
        if (C == 0) {
          Pos = static_cast<int32_t>(I);
          return State == zklsString ? zkpecUnterminatedString : zkpecUnterminatedIdentifier;
        }
        if (C == Quote) {
          // A doubled quote stands for one quote inside the text: "a""b" yields a"b. The extra
          // step skips the second quote, which would otherwise end the token.
          if (At(I + 1) == Quote) {
            Text.push_back(Quote);
            ++I;
            continue;
          }
          if (State == zklsString) {
            Token.TokenType = zkttString;
            Token.Value = Variant(std::move(Text));
          } else {
            Token.TokenType = zkttIdentifier;
            // The quotes are put back around the name, so 'Net Sales' and [Net Sales] give the
            // same value and both differ from an unquoted name.
            Token.Value = Variant(u"'" + Text + u"'");
          }
          Pos = static_cast<int32_t>(I + 1);
          return zkpecOK;
        }
        Text.push_back(C);
        continue;
      }

      case zklsBracketedIdentifier:
        if (C == 0) {
          Pos = static_cast<int32_t>(I);
          return zkpecUnterminatedIdentifier;
        }
        // There is no escape here: the first closing bracket ends the name, and quotes inside it
        // are plain characters.
        if (C == u']') {
          Token.TokenType = zkttIdentifier;
          Token.Value = Variant(u"'" + Text + u"'");
          Pos = static_cast<int32_t>(I + 1);
          return zkpecOK;
        }
        Text.push_back(C);
        continue;

      case zklsInteger:
      case zklsFrac:
      case zklsExp:
        if (IsDigit(C)) {
          std::string& Digits = State == zklsInteger ? Number.IntDigits
                                : State == zklsFrac  ? Number.FracDigits
                                                     : Number.ExpDigits;
          Digits.push_back(static_cast<char>(C));
          continue;
        }
        // One dot is accepted. In "1.2.3" the second dot finds the state already at zklsFrac and
        // ends the number at 1.2.
        if (State == zklsInteger && C == u'.') {
          State = zklsFrac;
          continue;
        }
        if (State != zklsExp && (C == u'E' || C == u'e')) {
          Number.HasExponent = true;
          State = zklsExpStart;
          continue;
        }
        Token.TokenType = zkttNumber;
        Token.Value = NumberValue(Number);
        Pos = static_cast<int32_t>(I);
        return zkpecOK;

      // The exponent letter needs a sign or a digit behind it; "2ex" fails with Pos on the "x".
      case zklsExpStart:
        if (C == u'+') {
          State = zklsExp;
        } else if (C == u'-') {
          Number.NegativeExponent = true;
          State = zklsExp;
        } else if (IsDigit(C)) {
          Number.ExpDigits.push_back(static_cast<char>(C));
          State = zklsExp;
        } else {
          Pos = static_cast<int32_t>(I);
          return zkpecNoExponent;
        }
        continue;
    }
  }
}

}  // namespace zk
