// The tokenizer of template expressions: cuts an expression text into tokens,
// one token per call. Also declares the result codes shared with the parser.
#pragma once

#include <cstdint>

#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

enum TZKTokenType : uint8_t {
  zkttIdentifier,
  zkttOperation,
  zkttNumber,
  zkttString,
  zkttOpenBracket,
  zkttCloseBracket,
  zkttParamDelimiter,
  zkttNothing
};

enum TZKLexerOperationType : uint8_t {
  zklotAddition,
  zklotMinus,
  zklotMultiplication,
  zklotDivision,
  zklotAnd,
  zklotOr,
  zklotNot,
  zklotEqual,
  zklotEqualStrict,
  zklotNotEqual,
  zklotNotEqualStrict,
  zklotGreater,
  zklotLess,
  zklotGreaterOrEqual,
  zklotLessOrEqual
};

// Results of the tokenizer (the first four) and of the parser. The last two are
// the parser's guards against oversized input; they have no translated texts.
enum TZKParserErrorCode : uint8_t {
  zkpecOK,
  zkpecNoExponent,
  zkpecUnterminatedString,
  zkpecUnterminatedIdentifier,
  zkpecBinaryOperationExpected,
  zkpecOperandExpected,
  zkpecFunRequiresBracket,
  zkpecUnexpectedArgDelimiter,
  zkpecUnmatchedCloseBracket,
  zkpecUnmatchedOpenBracket,
  zkpecArgumentExpected,
  zkpecWrongArgumentCount,
  zkpecTooManyNestedFunctionCalls,
  zkpecEmptyExpression,
  zkpecExpressionTooLong,
  zkpecTooManyNestedBrackets
};

// The codes that have a text in the (translatable) parser text table.
constexpr int ZKParserErrorTextCount = 14;

enum TZKLexerState : uint8_t {
  zklsStart,
  zklsInteger,
  zklsOperation,
  zklsIdentifier,
  zklsQuotedIdentifier,
  zklsString,
  zklsFrac,
  zklsExpStart,
  zklsExp,
  zklsBracketedIdentifier
};

struct TZKToken {
  TZKTokenType TokenType = zkttNothing;
  // The identifier text, the string, or the number.
  Variant Value;
  // Meaningful for zkttOperation only.
  TZKLexerOperationType Operation = zklotAddition;
};

// Reads one token of S starting at the 1-based index Pos; on return Pos is the
// index at which the next call starts. The character after the end of S, and a
// U+0000 inside S, end every token. Returns zkpecOK, zkpecNoExponent,
// zkpecUnterminatedString or zkpecUnterminatedIdentifier (Pos then points at the
// offending character). A Pos outside 1..Length+1 raises EScrivaneError "Lexer error".
//
// Numbers: digits with an optional fraction and exponent, no sign. A number
// without fraction digits is an Integer when it fits 32 bits, an Int64 when it
// fits 64 bits and a Double beyond; a fraction or an exponent makes a Double.
TZKParserErrorCode GetNextToken(const UnicodeString& S, int32_t& Pos, TZKToken& Token);

// Maps + - * / & | ! = > <; any other character raises EScrivaneError "Unknown operation".
TZKLexerOperationType GetOneCharOperation(Char C);
// Recognises != <= <> == >=.
bool GetTwoCharOperation(Char C1, Char C2, TZKLexerOperationType& Op);

}  // namespace zk
