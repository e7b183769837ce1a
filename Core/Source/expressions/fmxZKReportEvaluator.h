// The evaluator of template expressions: runs the postfix list of the parser on
// a stack of values and gives the value of the expression, or a result code
// with the index of the failing item. Implements every operator and the 57
// built-in functions; variables and other functions are resolved through
// callbacks, and the truth of a value is decided by a callback as well.
//
// Rules worth knowing:
// - Nothing short-circuits: "&", "|" and "if" evaluate every operand first.
// - Integer arithmetic stays integer (Integer while the result fits 32 bits and
//   no operand is a 64-bit kind, else Int64); a result beyond 64 bits is
//   zkreeNumOverflow. Floating results that are NaN or infinite are errors
//   (zkreeNumOverflow; "/" reports zkreeDivisionByZero, tan, cotan, power and
//   log report zkreeArgumentOutOfRange).
// - floor and ceiling answer 32-bit integers, trunc and round(x, 0) 64-bit ones;
//   values beyond those ranges are zkreeNumOverflow.
// - sqrt(0) is 0; sqrt of a negative number is zkreeArgumentOutOfRange.
// - round(x, d) accepts d in -37..37 (else zkreeArgumentOutOfRange); d = 0
//   rounds halves away from zero.
// - repeat(s, n) gives at most ZKMaxRepeatLength characters; a longer result is
//   zkreeArgumentOutOfRange.
// - The date extraction functions accept date numbers of the years 1..9999;
//   others are zkreeArgumentOutOfRange.
// - Execute may be re-entered from a callback (a function that computes another
//   expression): the inner run uses its own stack and leaves the outer one intact.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "expressions/fmxZKReportExprFunctions.h"
#include "expressions/fmxZKReportParser.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

constexpr int64_t ZKMaxRepeatLength = 1048576;

enum TZKReportEvaluatorErrorCode : uint8_t {
  zkreeOK,
  zkreeWrongOperandType,
  zkreeWrongArgumentType,
  zkreeUnknownVariableOrFunctionError,
  zkreeDivisionByZero,
  zkreeCompareMismatchedOperands,
  zkreeNumOverflow,
  zkreeArgumentOutOfRange,
  zkreeOperandNeeded,
  zkreeTooManyOperands,
  zkreeUnknownOperation,
  zkreeUnknownFunction
};

// The value of a variable, field or cross-tabulation name. On False, Error
// holds a TZKReportGeneratorError code explaining why.
using TZKGetIdentifierValueEvent =
    std::function<bool(const UnicodeString& S, TObject* Session, Variant& V, int32_t& Error)>;
// The value of a function that is not built in; Error as above.
using TZKCalculateFunctionEvent = std::function<bool(const UnicodeString& FunName, const TZKFunctionArguments& Args,
                                                     Variant& Res, TObject* Session, int32_t& Error)>;
// The truth of a value: True when it could be judged, with the truth in Res.
using TZKEvaluateVariantEvent = std::function<bool(const Variant& Val, bool& Res)>;

// The truth of a value when no generator decides it: null and empty are false,
// integers and Booleans are true when not 0, floating values when their
// magnitude is at least 1e-8, the texts "true" and "false" (any case) are what
// they say; anything else cannot be judged.
bool ZKDefaultEvaluateVariant(const Variant& Val, bool& Res);

// The evaluator's stack of values.
class TZKValueStack {
 public:
  TZKValueStack() { FData.reserve(20); }
  void Push(const Variant& V) { FData.push_back(V); }
  void Push(Variant&& V) { FData.push_back(std::move(V)); }
  // Clears Value; False on an empty stack, else moves the top value out.
  bool Pop(Variant& Value);
  // The top value, changed in place; only when Count() > 0.
  Variant& Top() noexcept { return FData.back(); }
  // A new empty value on top, to be filled in place.
  Variant& PushEmpty() { return FData.emplace_back(); }
  // Drops the top value; only when Count() > 0.
  void Drop() noexcept { FData.pop_back(); }
  void Clear() noexcept { FData.clear(); }
  int32_t Count() const noexcept { return static_cast<int32_t>(FData.size()); }

 private:
  std::vector<Variant> FData;
};

class TZKExpressionEvaluator : public TObject {
  ZK_CLASS(TZKExpressionEvaluator, TObject)

  TZKExpressionEvaluator(TObject* AReportSession, TObject* AReportGenerator);

  // Runs Expression. On zkreeOK Value is the result; otherwise ErrorIndex is the
  // index of the item at which evaluation stopped (0 for zkreeTooManyOperands).
  TZKReportEvaluatorErrorCode Execute(const TZKExpressionItemList& Expression, Variant& Value, int32_t& ErrorIndex);

  TObject* GetReportSession() const noexcept { return FReportSession; }
  TObject* GetReportGenerator() const noexcept { return FReportGenerator; }
  const TZKGetIdentifierValueEvent& GetOnGetIdentifierValue() const noexcept { return FOnGetIdentifierValue; }
  void SetOnGetIdentifierValue(TZKGetIdentifierValueEvent E) { FOnGetIdentifierValue = std::move(E); }
  const TZKCalculateFunctionEvent& GetOnCalculateFunction() const noexcept { return FOnCalculateFunction; }
  void SetOnCalculateFunction(TZKCalculateFunctionEvent E) { FOnCalculateFunction = std::move(E); }
  // When unassigned, ZKDefaultEvaluateVariant decides.
  const TZKEvaluateVariantEvent& GetOnEvaluateVariant() const noexcept { return FOnEvaluateVariant; }
  void SetOnEvaluateVariant(TZKEvaluateVariantEvent E) { FOnEvaluateVariant = std::move(E); }

  // The generator error code of the last failed lookup (zkrgeInternalError when
  // a callback failed without setting one).
  int32_t GetIdentifierErrorCode() const noexcept { return FIdentifierErrorCode; }
  // The last variable or function name looked up (also while a run is on:
  // the name is then read from the list being run).
  const UnicodeString& GetLastIdentifier() const noexcept {
    return FLastIdentifierRef ? *FLastIdentifierRef : FLastIdentifier;
  }

 private:
  bool EvaluateVariant(const Variant& V, bool& Res) const;
  void KeepLastIdentifier() noexcept;
  TZKReportEvaluatorErrorCode GetItemValue(const TZKExpressionItemList& Expression, int32_t Index, Variant& V);
  TZKReportEvaluatorErrorCode CallFunction(const TZKExpressionItemList& Expression, int32_t Index,
                                           TZKValueStack& Stack);
  TZKReportEvaluatorErrorCode RunItems(const TZKExpressionItemList& Expression, TZKValueStack& Stack,
                                       Variant& Value, int32_t& ErrorIndex);

  // Operations: each writes its result into its last operand.
  TZKReportEvaluatorErrorCode CalcNoArgFunction(TZKParserItemType Kind, Variant& Res);
  TZKReportEvaluatorErrorCode CalcUnaryFunction(TZKParserItemType Kind, Variant& V);
  TZKReportEvaluatorErrorCode CalcBinaryFunction(TZKParserItemType Kind, const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcTernaryFunction(TZKParserItemType Kind, const Variant& A, const Variant& B,
                                                  Variant& C);
  TZKReportEvaluatorErrorCode Arithmetic(TZKParserItemType Kind, const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode Add(const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode Divide(const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcModDiv(bool IsMod, const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcLog(const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcPower(const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcRound(const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode LogicalAndOr(bool IsAnd, const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode LogicalNot(Variant& V);
  TZKReportEvaluatorErrorCode CompareVariants(const Variant& L, const Variant& R, int& Order);
  TZKReportEvaluatorErrorCode Compare(TZKParserItemType Kind, const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcMinMax(bool IsMax, const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcUnaryMath(TZKParserItemType Kind, Variant& V);
  TZKReportEvaluatorErrorCode CalcUnaryText(TZKParserItemType Kind, Variant& V);
  TZKReportEvaluatorErrorCode CalcBinaryTextInt(TZKParserItemType Kind, const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode CalcSubstring(const Variant& A, const Variant& B, Variant& C);
  TZKReportEvaluatorErrorCode MakeDate(const Variant& L, Variant& R);
  TZKReportEvaluatorErrorCode DateFromParts(const Variant& A, const Variant& B, Variant& C);
  TZKReportEvaluatorErrorCode MakeTime(const Variant& A, const Variant& B, Variant& C);
  TZKReportEvaluatorErrorCode ExtractFromDateTime(TZKParserItemType Kind, Variant& V);
  TZKReportEvaluatorErrorCode GetCalendarNames(TZKParserItemType Kind, Variant& V);
  TZKReportEvaluatorErrorCode CalcIf(const Variant& C, const Variant& A, Variant& B);

  TObject* FReportGenerator;
  TObject* FReportSession;
  TZKValueStack FStack;
  int32_t FDepth = 0;
  TZKGetIdentifierValueEvent FOnGetIdentifierValue;
  int32_t FIdentifierErrorCode = 0;
  UnicodeString FLastIdentifier;
  const UnicodeString* FLastIdentifierRef = nullptr;  // the last name, while its list runs
  TZKCalculateFunctionEvent FOnCalculateFunction;
  TZKEvaluateVariantEvent FOnEvaluateVariant;
};

// ISO day of the week: 1 = Monday .. 7 = Sunday.
int GetIsoDayOfWeek(TDateTime D);
// Weeks start on Monday; the partial first week of the month is week 1.
int GetWeekOfMonth(TDateTime D);

}  // namespace zk
