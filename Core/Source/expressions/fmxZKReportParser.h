// The parser of template expressions: turns the infix text into a postfix list
// of items (operator-precedence parsing with an operator stack), checking the
// order of operands and operators, brackets and the exact argument count of
// every function call. Also holds the language's vocabulary: the operators
// with their priorities and the 57 built-in function names.
//
// Limits that keep every input cheap to reject: an expression longer than
// ZKMaxExpressionLength characters gives zkpecExpressionTooLong, brackets
// nested deeper than ZKMaxBracketNesting give zkpecTooManyNestedBrackets, and
// function calls nest at most ZKMaxNestedFunctionCalls deep.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "expressions/fmxZKReportLexer.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

constexpr int32_t ZKMaxExpressionLength = 65536;
constexpr int32_t ZKMaxBracketNesting = 256;
constexpr int32_t ZKMaxNestedFunctionCalls = 10;

enum TZKParserItemType : uint8_t {
  // operators
  zkpitAddition,
  zkpitSubtraction,
  zkpitMultiplication,
  zkpitDivision,
  zkpitMinus,  // unary
  zkpitPlus,   // unary
  zkpitAnd,
  zkpitOr,
  zkpitNot,
  zkpitEqual,
  zkpitEqualStrict,
  zkpitNotEqual,
  zkpitNotEqualStrict,
  zkpitGreater,
  zkpitLess,
  zkpitGreaterOrEqual,
  zkpitLessOrEqual,
  // built-in functions
  zkpitSin,
  zkpitCos,
  zkpitTan,
  zkpitCotan,
  zkpitRadians,
  zkpitDegrees,
  zkpitPi,
  zkpitMin,
  zkpitMax,
  zkpitRound,
  zkpitMod,
  zkpitDiv,
  zkpitFloor,
  zkpitCeil,
  zkpitTrunc,
  zkpitAbs,
  zkpitSign,
  zkpitLog,
  zkpitLog10,
  zkpitLn,
  zkpitExp,
  zkpitPower,
  zkpitSqrt,
  zkpitUpper,
  zkpitLower,
  zkpitUpperFirst,
  zkpitToNumber,
  zkpitToText,
  zkpitTrim,
  zkpitLTrim,
  zkpitRTrim,
  zkpitSubstring,
  zkpitLeft,
  zkpitRight,
  zkpitRepeat,
  zkpitLen,
  zkpitNow,
  zkpitCurDate,
  zkpitCurTime,
  zkpitMakeDate,
  zkpitMakeTime,
  zkpitDateFromParts,
  zkpitGetDay,
  zkpitGetMonth,
  zkpitGetYear,
  zkpitGetHour,
  zkpitGetMinute,
  zkpitGetSecond,
  zkpitGetDayOfWeek,
  zkpitGetWeekOfMonth,
  zkpitMonthName,
  zkpitMonthShortName,
  zkpitDayOfWeekName,
  zkpitDayOfWeekShortName,
  zkpitIf,
  zkpitTrue,
  zkpitFalse,
  // other items
  zkpitFunction,  // a function that is not built in
  zkpitArgSep,    // an argument separator (kept in the postfix list, skipped when evaluated)
  zkpitOpeningBracket,
  zkpitVariable,
  zkpitValue
};

// The kinds that can stand on the operator stack: zkpitAddition .. zkpitOpeningBracket.
using TZKParserOperationType = TZKParserItemType;
constexpr int ZKParserOperationTypeCount = zkpitOpeningBracket + 1;

// True for the built-in functions and zkpitFunction.
constexpr bool IsFunctionItemType(TZKParserItemType T) { return T >= zkpitSin && T <= zkpitFunction; }

struct TZKOperationInfo {
  int32_t Priority;
  int32_t Operands;  // values the item takes from the evaluator's stack
  bool RightAssoc;
};

// Indexed by TZKParserOperationType.
extern const std::array<TZKOperationInfo, ZKParserOperationTypeCount> OpInfo;

struct TTextFunc {
  const char16_t* Name;
  TZKParserItemType Func;
};

// The built-in functions, sorted by name (ordinal order of code units, a
// shorter name before a longer one with the same beginning).
constexpr int ZKBuiltInFunctionCount = 57;
extern const std::array<TTextFunc, ZKBuiltInFunctionCount> ZKBuiltInFunctions;

// The base of the operator stack and of the postfix list: three parallel arrays.
class TZKParserList : public TObject {
  ZK_CLASS(TZKParserList, TObject)

  TZKParserList();
  void Clear() noexcept { FCount = 0; }
  int32_t Count() const noexcept { return FCount; }
  // Checked accessors: an index outside 0..Count-1 raises EListError.
  TZKParserItemType GetItemTypes(int32_t Index) const {
    CheckIndex(Index);
    return FItemTypes[static_cast<size_t>(Index)];
  }
  const Variant& GetItemValues(int32_t Index) const {
    CheckIndex(Index);
    return FItemValues[static_cast<size_t>(Index)];
  }
  int32_t GetItemPositions(int32_t Index) const;

 protected:
  // Appends one item.
  void Append(TZKParserItemType T, const Variant& V, int32_t Position);
  void CheckIndex(int32_t Index) const {
    if (Index < 0 || Index >= FCount) RaiseIndexError(Index);
  }
  [[noreturn]] static void RaiseIndexError(int32_t Index);

  int32_t FCount = 0;
  std::vector<TZKParserItemType> FItemTypes;
  std::vector<Variant> FItemValues;
  std::vector<int32_t> FItemPositions;
};

// The parser's operator stack; its top is the item at Count-1. Every pop clears
// the name first and returns the item's kind, position and value as text.
class TZKOperationStack : public TZKParserList {
  ZK_CLASS(TZKOperationStack, TZKParserList)

  void Push(TZKParserOperationType AOperation, int32_t APosition, const UnicodeString& AName);
  // Pops the top item when its priority is above APriority, or equal to it and ADoIfEqual.
  bool PopIfHigherOrEqual(int32_t APriority, bool ADoIfEqual, TZKParserOperationType& AOperation,
                          int32_t& APosition, UnicodeString& AName);
  // Pops the top item unless it is an opening bracket.
  bool PopIfNotOpenBracket(TZKParserOperationType& AOperation, int32_t& APosition, UnicodeString& AName);
  bool Pop(TZKParserOperationType& AOperation, int32_t& APosition, UnicodeString& AName);
  // Pops the top item when it is a function.
  bool PopFunction(TZKParserOperationType& AOperation, int32_t& APosition, UnicodeString& AName);
  // The kind of the top item; only when Count > 0.
  TZKParserItemType Top() const { return GetItemTypes(FCount - 1); }

 private:
  void PopTop(TZKParserOperationType& AOperation, int32_t& APosition, UnicodeString& AName);
};

// The postfix form of one expression, first item first. Item values:
// zkpitValue the literal; zkpitVariable the identifier as written (quoted and
// bracketed identifiers in single quotes); zkpitFunction the argument count as
// one digit followed by the name ("2myfunc"); every other kind an empty string.
class TZKExpressionItemList : public TZKParserList {
  ZK_CLASS(TZKExpressionItemList, TZKParserList)

  void AddOperation(TZKParserOperationType AOperation, int32_t APosition, const UnicodeString& AName);
  void AddValue(const Variant& AValue, int32_t APosition);
  void AddVariable(const UnicodeString& AName, int32_t APosition);
};

// Finds a built-in function by name, without regard to letter case.
bool FindTextFunc(const UnicodeString& Name, TZKParserItemType& Func);

// Whether Name (not a built-in) is a function, and how many arguments it takes (0..9).
using TZKIsFunctionNameEvent = std::function<bool(const UnicodeString& Name, int32_t& ArgCount)>;

// Parses S into Items (meaningful only on zkpecOK). OpStack is the working
// stack; both are cleared first. On failure Pos is the 1-based index of the
// offending token (Length+1 for errors found at the end, the bracket's index for
// an unmatched "("). With no IsFunctionName every name that is not built in is a
// variable. An IsFunctionName answer outside 0..9 is refused with
// zkpecWrongArgumentCount at the name.
TZKParserErrorCode ParseExpression(const UnicodeString& S, int32_t& Pos, TZKOperationStack& OpStack,
                                   TZKExpressionItemList& Items, const TZKIsFunctionNameEvent& IsFunctionName);

}  // namespace zk
