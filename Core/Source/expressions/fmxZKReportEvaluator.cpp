/*
 * Computes a parsed expression by running its postfix item list over a stack of variants. Execute
 * prepares the run and RunItems walks the items: constants are pushed, variables and custom
 * functions are fetched through callbacks, and built-in operations are dispatched by operand count
 * to the Calc methods. These read their operands, write the result over the last one and report
 * failure by a result code instead of raising. The name looked up last and the callback's error
 * code stay in the object after a run, so an error message can be built from them.
 */
#include "expressions/fmxZKReportEvaluator.h"

#include <cmath>
#include <limits>

#include "data/fmxZKReportDataProvider.h"
#include "data/fmxZKReportTypes.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

// Shared tolerance: floats closer to zero than this count as False, divisors up to this size count
// as zero, and CalcLog uses it around 0 and 1.
constexpr double ZKFloatEpsilon = 1E-8;
// Nested runs (a callback computing another expression) beyond this depth fail.
constexpr int32_t ZKMaxEvaluationDepth = 32;
// Date numbers of 0001-01-01 and of the day after 9999-12-31.
constexpr double ZKMinDateNumber = -693593.0;
constexpr double ZKMaxDateNumber = 2958466.0;

// Boolean and Currency are absent on purpose of the callers: a Boolean operand goes through
// VarToNumber first, and Currency has its own branch in Arithmetic.
bool IsIntegerKind(TVarType T) {
  switch (T) {
    case varSmallint: case varInteger: case varShortInt: case varByte: case varWord:
    case varLongWord: case varInt64: case varUInt64:
      return true;
    default:
      return false;
  }
}

// Kinds that number conversion leaves as they are.
bool IsIntegerOrDouble(TVarType T) { return T == varDouble || IsIntegerKind(T); }

// Kinds whose arithmetic is done in 64 bits whatever the size of the result.
bool IsWideKind(TVarType T) { return T == varInt64 || T == varUInt64 || T == varLongWord; }

// The value of an integer variant as a signed 64-bit integer; False for other
// kinds and for an unsigned value beyond the signed range.
bool ToInt64Exact(const Variant& V, int64_t& Out) {
  if (!IsIntegerKind(V.Type())) return false;
  // An unsigned value of 2^63 or more shows up as negative in the signed raw field. Refusing it
  // makes Arithmetic continue in floating point instead of computing with a wrong sign.
  if (V.Type() == varUInt64 && V.RawInt() < 0) return false;
  Out = V.RawInt();
  return true;
}

// Keeps results in 32 bits where possible, but widens rather than fails: 2000000000 + 2000000000
// gives 4000000000, which does not fit and is returned as Int64. With Wide set, even a small
// result stays Int64.
Variant IntResult(int64_t V, bool Wide) {
  if (!Wide && V >= std::numeric_limits<int32_t>::min() && V <= std::numeric_limits<int32_t>::max())
    return Variant(static_cast<int32_t>(V));
  return Variant(V);
}

bool IsNullOrEmpty(const Variant& V) { return V.IsNull() || V.IsEmpty(); }

// A number variant as a double; Currency and integers included.
double NumberAsDouble(const Variant& V) {
  switch (V.Type()) {
    case varSingle: case varDouble: case varDate: return V.RawFloat();
    default: return V.AsDouble();
  }
}

bool FitsInt32(double D) { return D >= -2147483648.0 && D <= 2147483647.0; }
// The upper bound is exclusive because the largest Int64 has no exact double; the nearest one is
// 2^63, which is already out of range. NaN fails both comparisons, here and in FitsInt32.
bool FitsInt64(double D) { return D >= -9223372036854775808.0 && D < 9223372036854775808.0; }

// Both operands converted to numbers; False at the first failure.
bool OperandsToNumbers(Variant& A, Variant& B, bool IntegerOnly) {
  // B is left unconverted when A fails, and A may be changed even though the result is False, so
  // callers pass copies or operands they are about to discard.
  return VarToNumber(A, IntegerOnly) && VarToNumber(B, IntegerOnly);
}

// One operand converted with IntegerOnly and read as a 64-bit integer.
bool ToIntegerArgument(const Variant& V, int64_t& Out) {
  Variant C = V;
  if (!VarToNumber(C, true)) return false;
  if (ToInt64Exact(C, Out)) return true;
  double D = NumberAsDouble(C);
  // The range must be tested before the cast, since casting a double outside the Int64 range is
  // undefined. A fraction that is still present is cut off toward zero by the cast.
  if (!std::isfinite(D) || !FitsInt64(D)) return false;
  Out = static_cast<int64_t>(D);
  return true;
}

// The first code point of S upper-cased, the rest unchanged.
UnicodeString UpperCaseFirstLetter(const UnicodeString& S) {
  if (S.empty()) return S;
  // A surrogate pair is taken as two units so that upper-casing sees the whole character;
  // splitting it would hand over half a code point.
  size_t N = (S.size() > 1 && S[0] >= 0xD800 && S[0] <= 0xDBFF && S[1] >= 0xDC00 && S[1] <= 0xDFFF) ? 2 : 1;
  return AnsiUpperCase(S.substr(0, N)) + S.substr(N);
}

// 10^N for 0 <= N <= 37, exact where a double can be.
double PowerOfTen(int N) {
  double P = 1.0;
  for (int I = 0; I < N; ++I) P *= 10.0;
  return P;
}

}  // namespace

// The return value says whether the truth could be decided, and Res holds the truth itself. Null
// and empty are a decided False, while a text other than "true" or "false", such as "1", is
// undecided and makes the calling operation fail.
bool ZKDefaultEvaluateVariant(const Variant& Val, bool& Res) {
  Res = false;
  if (IsNullOrEmpty(Val)) return true;
  if (VarIsOrdinal(Val)) {
    Res = Val.RawInt() != 0;
    return true;
  }
  if (VarIsFloat(Val)) {
    Res = std::fabs(NumberAsDouble(Val)) >= ZKFloatEpsilon;
    return true;
  }
  if (VarIsStr(Val)) {
    if (SameText(Val.RawString(), u"true")) {
      Res = true;
      return true;
    }
    // Res is still False here, so the text "false" succeeds with that value and other texts report
    // failure.
    return SameText(Val.RawString(), u"false");
  }
  return false;
}

// An empty stack clears Value, so a failed Pop does not leave an earlier operand in it.
bool TZKValueStack::Pop(Variant& Value) {
  if (FData.empty()) {
    Value.Clear();
    return false;
  }
  Value = std::move(FData.back());
  FData.pop_back();
  return true;
}

// Monday is 1 and Sunday is 7, the numbering GetWeekOfMonth and GetCalendarNames depend on.
int GetIsoDayOfWeek(TDateTime D) { return DayOfTheWeek(D); }

int GetWeekOfMonth(TDateTime D) {
  uint16_t Y, M, Day;
  DecodeDate(D, Y, M, Day);
  // K is the number of days in the month's first Monday-to-Sunday week. If the 1st is a Wednesday
  // (3), K is 5: days 1 to 5 are week 1, day 6 gives 0 / 7 + 2 = 2, and day 13 gives 7 / 7 + 2 =
  // 3.
  int K = 8 - GetIsoDayOfWeek(EncodeDate(Y, M, 1));
  return Day <= K ? 1 : (Day - K - 1) / 7 + 2;
}

TZKExpressionEvaluator::TZKExpressionEvaluator(TObject* AReportSession, TObject* AReportGenerator)
    : FReportGenerator(AReportGenerator), FReportSession(AReportSession) {}

// A host callback replaces the default rules completely, for And, Or, Not, If and comparisons with
// a Boolean alike.
bool TZKExpressionEvaluator::EvaluateVariant(const Variant& V, bool& Res) const {
  Res = false;
  return FOnEvaluateVariant ? FOnEvaluateVariant(V, Res) : ZKDefaultEvaluateVariant(V, Res);
}

// ---- running the postfix list --------------------------------------------------------

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::Execute(const TZKExpressionItemList& Expression, Variant& Value,
                                                            int32_t& ErrorIndex) {
  Value.Clear();
  ErrorIndex = 0;
  // Tested before the guard below is created, so a refused run leaves both the depth and the last
  // identifier as they were.
  if (FDepth >= ZKMaxEvaluationDepth) return zkreeUnknownOperation;
  // The depth is restored by a destructor because variable and function callbacks run outside the
  // try block in RunItems: an exception from one of them leaves Execute, and a counter left too
  // high would in time block further runs.
  struct TDepthGuard {
    int32_t& D;
    explicit TDepthGuard(int32_t& Depth) : D(Depth) { ++D; }
    ~TDepthGuard() { --D; }
  } Guard(FDepth);
  // However the run ends, the last name it looked up is copied before its list may go.
  struct TKeepLast {
    TZKExpressionEvaluator& E;
    ~TKeepLast() { E.KeepLastIdentifier(); }
  } Keep{*this};
  if (FDepth > 1) {
    // Re-entered from a callback: the outer run's stack stays untouched.
    TZKValueStack Local;
    return RunItems(Expression, Local, Value, ErrorIndex);
  }
  // A run that failed leaves its operands behind, so the stack has to be emptied before the next
  // one; otherwise the final count check would be wrong.
  FStack.Clear();
  return RunItems(Expression, FStack, Value, ErrorIndex);
}

// The last name looked up is kept as a reference into the list being run and
// copied once, when its run ends (a run inside a callback copies its own and
// clears the reference, so the outer run copies only a name it looks up later).
void TZKExpressionEvaluator::KeepLastIdentifier() noexcept {
  // Nothing to copy if no name was looked up, or if the name was stored directly, as happens for
  // quoted names and functions.
  if (!FLastIdentifierRef) return;
  const UnicodeString* Last = FLastIdentifierRef;
  // The reference points into an expression list that may be freed after the run, so it is dropped
  // before the copy, whether or not the copy succeeds.
  FLastIdentifierRef = nullptr;
  try {
    FLastIdentifier = *Last;
  } catch (...) {
    FLastIdentifier.clear();  // out of memory: no name rather than a stale one
  }
}

// Items run strictly left to right. For 2 + 3 * 4 the list is 2, 3, 4, *, +: three pushes, then *
// pops 4 and replaces 3 with 12, then + pops 12 and replaces 2 with 14, leaving one value. On
// failure ErrorIndex is the position of the item that failed.
TZKReportEvaluatorErrorCode TZKExpressionEvaluator::RunItems(const TZKExpressionItemList& Expression,
                                                             TZKValueStack& Stack, Variant& Value,
                                                             int32_t& ErrorIndex) {
  Variant A, B, C;
  const int32_t Count = Expression.Count();
  for (int32_t I = 0; I < Count; ++I) {
    TZKParserItemType Kind = Expression.GetItemTypes(I);
    TZKReportEvaluatorErrorCode R = zkreeOK;
    // Relies on the order of the item types: those before zkpitFunction are built-in operations
    // and have an entry in OpInfo.
    if (Kind < zkpitFunction) {
      // Unary and binary operations leave their result in the slot of their
      // first operand; the others push it. (After a failure the stack is
      // not read again: the run ends.)
      bool InPlace = false;
      try {
        switch (OpInfo[Kind].Operands) {
          case 0:
            R = CalcNoArgFunction(Kind, C);
            break;
          case 1:
            if (Stack.Count() < 1) {
              R = zkreeOperandNeeded;
            } else {
              InPlace = true;
              R = CalcUnaryFunction(Kind, Stack.Top());
            }
            break;
          case 2:
            if (Stack.Count() < 2) {
              R = zkreeOperandNeeded;
            } else {
              InPlace = true;
              // The right operand was pushed last, so it comes off first. The left one stays in
              // its slot and is read there, which saves moving it off and back.
              Stack.Pop(C);
              R = CalcBinaryFunction(Kind, Stack.Top(), C);
              if (R == zkreeOK) Stack.Top() = std::move(C);
            }
            break;
          case 3:
            // Operands come off in reverse, so A is the first argument as written. The result is
            // returned in C and pushed below, unlike the unary and binary cases.
            if (!Stack.Pop(C) || !Stack.Pop(B) || !Stack.Pop(A)) R = zkreeOperandNeeded;
            else R = CalcTernaryFunction(Kind, A, B, C);
            break;
          default:
            R = zkreeUnknownOperation;
            break;
        }
      } catch (const std::exception&) {
        // A platform conversion or arithmetic failure that no rule above caught.
        switch (Kind) {
          case zkpitDivision: R = zkreeDivisionByZero; break;
          case zkpitTan: case zkpitCotan: case zkpitPower: case zkpitLog: case zkpitMakeDate:
            R = zkreeArgumentOutOfRange;
            break;
          case zkpitGetDay: case zkpitGetMonth: case zkpitGetYear: case zkpitGetHour: case zkpitGetMinute:
          case zkpitGetSecond: case zkpitGetDayOfWeek: case zkpitGetWeekOfMonth:
            R = zkreeWrongArgumentType;
            break;
          default: R = zkreeNumOverflow; break;
        }
      }
      if (R == zkreeOK && !InPlace) Stack.Push(std::move(C));
    } else if (Kind == zkpitFunction) {
      R = CallFunction(Expression, I, Stack);
    } else if (Kind == zkpitArgSep) {
      // Separators leave no trace on the stack; the argument count is stored with the function
      // item itself.
      continue;
    } else if (Kind == zkpitValue) {
      Stack.Push(Expression.GetItemValues(I));
    } else if (Kind == zkpitVariable) {
      // Read straight into a new top slot (a run re-entered from the
      // callback uses a stack of its own, so the slot stays put).
      R = GetItemValue(Expression, I, Stack.PushEmpty());
      // The slot was added before the lookup, so a failed lookup has to take it off again.
      if (R != zkreeOK) Stack.Drop();
    } else {
      R = zkreeUnknownOperation;
    }
    if (R != zkreeOK) {
      ErrorIndex = I;
      return R;
    }
  }
  // A well-formed expression leaves exactly one value. An empty list leaves none and is reported
  // with this same code.
  if (Stack.Count() != 1) {
    ErrorIndex = 0;
    return zkreeTooManyOperands;
  }
  Stack.Pop(Value);
  // -1 marks success, as 0 is a valid item position.
  ErrorIndex = -1;
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::GetItemValue(const TZKExpressionItemList& Expression,
                                                                 int32_t Index, Variant& V) {
  V.Clear();
  if (Expression.GetItemTypes(Index) == zkpitValue) {
    V = Expression.GetItemValues(Index);
    return zkreeOK;
  }
  const UnicodeString& Written = Expression.GetItemValues(Index).RawString();
  const UnicodeString* Name = &Written;
  // A name in quotes is looked up without them: 'my name' has 9 characters, and 7 are taken from
  // position 1. The bare name does not exist in the list, so it is stored at once and the
  // reference cleared; otherwise the end of the run would overwrite it with the quoted form.
  if (Written.size() >= 2 && Written.front() == u'\'') {
    FLastIdentifierRef = nullptr;
    FLastIdentifier = Written.substr(1, Written.size() - 2);
    Name = &FLastIdentifier;
  } else {
    // The name as written is the name: it is copied when the run ends.
    FLastIdentifierRef = &Written;
  }
  // A callback that fails without saying why reads as an internal error.
  FIdentifierErrorCode = zkrgeInternalError;
  // Without a callback no name can be known, so the specific code replaces the internal error set
  // just above.
  if (!FOnGetIdentifierValue) {
    FIdentifierErrorCode = zkrgeVariableUnknown;
    return zkreeUnknownVariableOrFunctionError;
  }
  if (!FOnGetIdentifierValue(*Name, FReportSession, V, FIdentifierErrorCode))
    return zkreeUnknownVariableOrFunctionError;
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CallFunction(const TZKExpressionItemList& Expression,
                                                                 int32_t Index, TZKValueStack& Stack) {
  FLastIdentifierRef = nullptr;
  // The item text is one digit for the argument count followed by the function name: "2total"
  // means two arguments and the name "total". One digit limits a call to 9 arguments.
  FLastIdentifier = Expression.GetItemValues(Index).RawString();
  if (FLastIdentifier.size() < 2 || FLastIdentifier[0] < u'0' || FLastIdentifier[0] > u'9')
    return zkreeUnknownFunction;
  const int32_t N = FLastIdentifier[0] - u'0';
  // With the digit removed the member holds just the name, which is what the callback receives and
  // what an error message shows.
  FLastIdentifier.erase(0, 1);
  if (Stack.Count() < N) return zkreeOperandNeeded;
  TZKFunctionArguments Args(static_cast<size_t>(N));
  // The last argument is on top of the stack, so filling from the end puts the first argument at
  // index 0.
  for (int32_t K = N - 1; K >= 0; --K) Stack.Pop(Args[static_cast<size_t>(K)]);
  Variant Res;
  FIdentifierErrorCode = zkrgeInternalError;
  if (!FOnCalculateFunction) {
    FIdentifierErrorCode = zkrgeFuncUnknown;
    return zkreeUnknownVariableOrFunctionError;
  }
  if (!FOnCalculateFunction(FLastIdentifier, Args, Res, FReportSession, FIdentifierErrorCode))
    return zkreeUnknownVariableOrFunctionError;
  Stack.Push(std::move(Res));
  return zkreeOK;
}

// ---- dispatch ----------------------------------------------------------------------------

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcNoArgFunction(TZKParserItemType Kind, Variant& Res) {
  // The clock is read when the item runs, so two such items in one expression can see slightly
  // different times.
  switch (Kind) {
    case zkpitPi: Res = Variant(3.14159265358979323846); return zkreeOK;
    case zkpitNow: Res = Variant::FromDate(Now()); return zkreeOK;
    case zkpitCurDate: Res = Variant::FromDate(Date()); return zkreeOK;
    case zkpitCurTime: Res = Variant::FromDate(Time()); return zkreeOK;
    case zkpitTrue: Res = Variant(true); return zkreeOK;
    case zkpitFalse: Res = Variant(false); return zkreeOK;
    default: return zkreeUnknownOperation;
  }
}

// V is the stack slot itself, both operand and result; a handler must finish reading it before it
// assigns.
TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcUnaryFunction(TZKParserItemType Kind, Variant& V) {
  switch (Kind) {
    case zkpitMinus: case zkpitPlus:
    case zkpitSin: case zkpitCos: case zkpitTan: case zkpitCotan: case zkpitRadians: case zkpitDegrees:
    case zkpitFloor: case zkpitCeil: case zkpitTrunc: case zkpitAbs: case zkpitSign: case zkpitLog10:
    case zkpitLn: case zkpitExp: case zkpitSqrt:
      return CalcUnaryMath(Kind, V);
    case zkpitNot:
      return LogicalNot(V);
    case zkpitUpper: case zkpitLower: case zkpitUpperFirst: case zkpitToNumber: case zkpitToText:
    case zkpitTrim: case zkpitLTrim: case zkpitRTrim: case zkpitLen:
      return CalcUnaryText(Kind, V);
    case zkpitGetDay: case zkpitGetMonth: case zkpitGetYear: case zkpitGetHour: case zkpitGetMinute:
    case zkpitGetSecond: case zkpitGetDayOfWeek: case zkpitGetWeekOfMonth:
      return ExtractFromDateTime(Kind, V);
    case zkpitMonthName: case zkpitMonthShortName: case zkpitDayOfWeekName: case zkpitDayOfWeekShortName:
      return GetCalendarNames(Kind, V);
    default:
      return zkreeUnknownOperation;
  }
}

// R carries the right operand in and the result out. RunItems moves it over L's slot only on
// zkreeOK, so a handler may leave R half converted when it fails.
TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcBinaryFunction(TZKParserItemType Kind, const Variant& L,
                                                                       Variant& R) {
  switch (Kind) {
    case zkpitAddition: return Add(L, R);
    case zkpitSubtraction: case zkpitMultiplication: return Arithmetic(Kind, L, R);
    case zkpitDivision: return Divide(L, R);
    case zkpitAnd: return LogicalAndOr(true, L, R);
    case zkpitOr: return LogicalAndOr(false, L, R);
    case zkpitEqual: case zkpitEqualStrict: case zkpitNotEqual: case zkpitNotEqualStrict: case zkpitGreater:
    case zkpitLess: case zkpitGreaterOrEqual: case zkpitLessOrEqual:
      return Compare(Kind, L, R);
    case zkpitMin: return CalcMinMax(false, L, R);
    case zkpitMax: return CalcMinMax(true, L, R);
    case zkpitRound: return CalcRound(L, R);
    case zkpitMod: return CalcModDiv(true, L, R);
    case zkpitDiv: return CalcModDiv(false, L, R);
    case zkpitLog: return CalcLog(L, R);
    case zkpitPower: return CalcPower(L, R);
    case zkpitLeft: case zkpitRight: case zkpitRepeat: return CalcBinaryTextInt(Kind, L, R);
    case zkpitMakeDate: return MakeDate(L, R);
    default: return zkreeUnknownOperation;
  }
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcTernaryFunction(TZKParserItemType Kind, const Variant& A,
                                                                        const Variant& B, Variant& C) {
  // For zkpitIf the three operands are the condition, the value if true and the value if false, in
  // that order.
  switch (Kind) {
    case zkpitSubstring: return CalcSubstring(A, B, C);
    case zkpitMakeTime: return MakeTime(A, B, C);
    case zkpitDateFromParts: return DateFromParts(A, B, C);
    case zkpitIf: return CalcIf(A, B, C);
    default: return zkreeUnknownOperation;
  }
}

// ---- arithmetic -------------------------------------------------------------------------------

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::Add(const Variant& L, Variant& R) {
  // One text operand is enough to make this a concatenation: "5" + 3 gives "53", whereas "5" - 3
  // goes to Arithmetic, is converted and gives 2.
  if (VarIsStr(L) || VarIsStr(R)) {
    R = Variant(VarToUStr(L) + VarToUStr(R));
    return zkreeOK;
  }
  return Arithmetic(zkpitAddition, L, R);
}

// Tries the exact forms first: 64-bit integers, then Currency, and floating point last. The order
// matters because converting a large integer or a Currency to double can lose digits.
TZKReportEvaluatorErrorCode TZKExpressionEvaluator::Arithmetic(TZKParserItemType Kind, const Variant& L, Variant& R) {
  // Integers and doubles are numbers already: only other operands are converted.
  Variant Converted;
  // Skips copying the left operand in the common case; A then refers straight to L.
  const bool Numbers = IsIntegerOrDouble(L.Type()) && IsIntegerOrDouble(R.Type());
  if (!Numbers) {
    Converted = L;
    if (!OperandsToNumbers(Converted, R, false)) return zkreeWrongOperandType;
  }
  const Variant& A = Numbers ? L : Converted;
  int64_t X, Y, Res = 0;
  if (ToInt64Exact(A, X) && ToInt64Exact(R, Y)) {
    bool Overflow = Kind == zkpitAddition      ? __builtin_add_overflow(X, Y, &Res)
                    : Kind == zkpitSubtraction ? __builtin_sub_overflow(X, Y, &Res)
                                               : __builtin_mul_overflow(X, Y, &Res);
    // Integer overflow is an error and does not switch to floating point, so a sum does not
    // silently become inexact.
    if (Overflow) return zkreeNumOverflow;
    // Both kinds are read before R is overwritten; assigning first would lose the width of the
    // right operand.
    R = IntResult(Res, IsWideKind(A.Type()) || IsWideKind(R.Type()));
    return zkreeOK;
  }
  if (A.Type() == varCurrency || R.Type() == varCurrency) {
    // Exact currency arithmetic; the platform reports a result beyond its range.
    try {
      R = Kind == zkpitAddition ? A + R : Kind == zkpitSubtraction ? A - R : A * R;
    } catch (const Exception&) {
      return zkreeNumOverflow;
    }
    return zkreeOK;
  }
  double DA = NumberAsDouble(A), DB = NumberAsDouble(R);
  double D = Kind == zkpitAddition ? DA + DB : Kind == zkpitSubtraction ? DA - DB : DA * DB;
  if (!std::isfinite(D)) return zkreeNumOverflow;
  R = Variant(D);
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::Divide(const Variant& L, Variant& R) {
  Variant A = L;
  if (!OperandsToNumbers(A, R, false)) return zkreeWrongOperandType;
  double DB = NumberAsDouble(R);
  // Written as a negated comparison so that a NaN divisor is rejected too. A divisor of
  // 0.000000005 is below the tolerance and counts as zero.
  if (!(std::fabs(DB) > ZKFloatEpsilon)) return zkreeDivisionByZero;
  double D = NumberAsDouble(A) / DB;
  if (!std::isfinite(D)) return zkreeDivisionByZero;
  // The quotient is a double even for whole operands: 6 / 3 gives 2.0. CalcModDiv is the one that
  // returns integers.
  R = Variant(D);
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcModDiv(bool IsMod, const Variant& L, Variant& R) {
  Variant A = L;
  if (!OperandsToNumbers(A, R, true)) return zkreeWrongOperandType;
  int64_t X, Y;
  // No floating-point fallback here: an operand that is not a signed 64-bit integer after
  // conversion ends the operation.
  if (!ToInt64Exact(A, X) || !ToInt64Exact(R, Y)) return zkreeNumOverflow;
  if (Y == 0) return zkreeDivisionByZero;
  bool Wide = IsWideKind(A.Type()) || IsWideKind(R.Type());
  // Must come before the operators below, because in C++ both the quotient and the remainder of
  // the smallest Int64 and -1 are undefined.
  if (Y == -1) {
    // The smallest Int64 divided by -1 has no 64-bit quotient; its remainder is 0.
    if (IsMod) {
      R = IntResult(0, Wide);
      return zkreeOK;
    }
    if (X == std::numeric_limits<int64_t>::min()) return zkreeNumOverflow;
  }
  // C++ truncates toward zero and gives the remainder the sign of the left operand: -7 and 2 yield
  // quotient -3 and remainder -1.
  R = IntResult(IsMod ? X % Y : X / Y, Wide);
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcPower(const Variant& L, Variant& R) {
  Variant A = L;
  if (!OperandsToNumbers(A, R, true)) return zkreeWrongOperandType;
  double D = std::pow(NumberAsDouble(A), NumberAsDouble(R));
  // Catches the cases pow has no finite answer for, such as 0 to the power -1; a result too large
  // for a double is reported in the same way.
  if (!std::isfinite(D)) return zkreeArgumentOutOfRange;
  R = Variant(D);
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcLog(const Variant& L, Variant& R) {
  Variant A = L;
  if (!OperandsToNumbers(A, R, true)) return zkreeWrongOperandType;
  double X = NumberAsDouble(A), Base = NumberAsDouble(R);
  // L is the number and R the base. A base near 1 has a logarithm near 0 and would blow up the
  // division below. Valid input: number 8 and base 2 give 3 / 1 = 3.
  if (Base < ZKFloatEpsilon || std::fabs(Base - 1) < ZKFloatEpsilon || X < ZKFloatEpsilon)
    return zkreeArgumentOutOfRange;
  double D = std::log2(X) / std::log2(Base);
  if (!std::isfinite(D)) return zkreeArgumentOutOfRange;
  R = Variant(D);
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcRound(const Variant& L, Variant& R) {
  Variant A = L;
  if (!VarToNumber(A, false) || !VarToNumber(R, true)) return zkreeWrongOperandType;
  int64_t Digits, XI;
  if (!ToInt64Exact(R, Digits)) return zkreeArgumentOutOfRange;
  // Rounding to no decimals returns an Int64, and an integer passes through without a detour over
  // double, keeping its full precision. Other digit counts return a double.
  if (Digits == 0) {
    if (ToInt64Exact(A, XI)) {
      R = Variant(XI);
      return zkreeOK;
    }
    double D = std::round(NumberAsDouble(A));  // halves away from zero
    if (!std::isfinite(D) || !FitsInt64(D)) return zkreeNumOverflow;
    R = Variant(static_cast<int64_t>(D));
    return zkreeOK;
  }
  // Checked before the narrowing cast below, and it keeps the argument of PowerOfTen within its
  // stated range.
  if (Digits < -37 || Digits > 37) return zkreeArgumentOutOfRange;
  double X = NumberAsDouble(A);
  double P = PowerOfTen(static_cast<int>(Digits < 0 ? -Digits : Digits));
  double Half = X >= 0 ? 0.5 : -0.5;
  // Scales, adds a half away from zero, cuts and scales back. With 2 digits, 2.346 becomes 235.1,
  // then 235, then 2.35; with -2 digits, 1250 becomes 13, then 1300. The sign of Half makes -2.25
  // with 1 digit give -2.3.
  double D = Digits > 0 ? std::trunc(X * P + Half) / P : std::trunc(X / P + Half) * P;
  if (!std::isfinite(D)) return zkreeNumOverflow;
  R = Variant(D);
  return zkreeOK;
}

// ---- logic and comparison ------------------------------------------------------------------------

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::LogicalAndOr(bool IsAnd, const Variant& L, Variant& R) {
  bool A, B;
  // Both operands were computed before this point, so there is no short circuit: False And an
  // undecidable text is an error, not False.
  if (!EvaluateVariant(L, A) || !EvaluateVariant(R, B)) return zkreeWrongOperandType;
  R = Variant(IsAnd ? (A && B) : (A || B));
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::LogicalNot(Variant& V) {
  bool A;
  if (!EvaluateVariant(V, A)) return zkreeWrongOperandType;
  V = Variant(!A);
  return zkreeOK;
}

// Order is negative, zero or positive for L below, equal to or above R. The checks run from Null
// to Boolean to the rest, so Null against a Boolean is settled by the Null rule.
TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CompareVariants(const Variant& L, const Variant& R, int& Order) {
  Order = 0;
  bool LN = IsNullOrEmpty(L), RN = IsNullOrEmpty(R);
  if (LN) {
    // Two Nulls are equal and a Null sorts below other values, so comparing with Null gives a
    // plain True or False.
    Order = RN ? 0 : -1;
    return zkreeOK;
  }
  if (RN) {
    Order = 1;
    return zkreeOK;
  }
  bool Truth;
  if (L.Type() == varBoolean) {
    if (R.Type() == varBoolean) {
      Order = static_cast<int>(L.RawInt() - R.RawInt());
      return zkreeOK;
    }
    if (!EvaluateVariant(R, Truth)) return zkreeCompareMismatchedOperands;
    // The other side is reduced to its truth value first, so True and 5 compare as 1 - 1 = 0, that
    // is, equal.
    Order = static_cast<int>(L.RawInt()) - (Truth ? 1 : 0);
    return zkreeOK;
  }
  if (R.Type() == varBoolean) {
    if (!EvaluateVariant(L, Truth)) return zkreeCompareMismatchedOperands;
    Order = (Truth ? 1 : 0) - static_cast<int>(R.RawInt());
    return zkreeOK;
  }
  Variant A = L, B = R;
  // Text against a number is compared as numbers: "10" is above 9, although as text it would sort
  // below. Two texts are not converted. A text that is no number fails instead of counting as
  // unequal.
  if (VarIsStr(A) && VarIsNumeric(B)) {
    if (!VarToNumber(A, false)) return zkreeWrongArgumentType;
  } else if (VarIsStr(B) && VarIsNumeric(A)) {
    if (!VarToNumber(B, false)) return zkreeWrongArgumentType;
  }
  int32_t C = 0;
  if (!TZKReportQueryProcessor::CompareVariantsEx(A, B, C, false)) return zkreeCompareMismatchedOperands;
  Order = C;
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::Compare(TZKParserItemType Kind, const Variant& L, Variant& R) {
  int C;
  TZKReportEvaluatorErrorCode E = CompareVariants(L, R, C);
  if (E != zkreeOK) return E;
  bool B = false;
  switch (Kind) {
    // The strict forms give the same answer as the plain ones, since both rest on the same
    // CompareVariants result.
    case zkpitEqual: case zkpitEqualStrict: B = C == 0; break;
    case zkpitNotEqual: case zkpitNotEqualStrict: B = C != 0; break;
    case zkpitLess: B = C < 0; break;
    case zkpitLessOrEqual: B = C <= 0; break;
    case zkpitGreater: B = C > 0; break;
    case zkpitGreaterOrEqual: B = C >= 0; break;
    default: return zkreeUnknownOperation;
  }
  R = Variant(B);
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcMinMax(bool IsMax, const Variant& L, Variant& R) {
  int C;
  TZKReportEvaluatorErrorCode E = CompareVariants(L, R, C);
  if (E != zkreeOK) return E;
  // minval keeps x when x <= y, maxval when x > y; otherwise y, unconverted.
  if (IsMax ? C > 0 : C <= 0) R = L;
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcIf(const Variant& C, const Variant& A, Variant& B) {
  bool Truth;
  // The parameters are condition, value if true, and value if false, which also takes the result.
  // Both values are computed before the choice, so an error in the branch not chosen, such as a
  // division by zero, still fails the expression.
  if (!EvaluateVariant(C, Truth)) return zkreeWrongArgumentType;
  if (Truth) B = A;
  return zkreeOK;
}

// ---- numeric functions of one argument ---------------------------------------------------------------

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcUnaryMath(TZKParserItemType Kind, Variant& V) {
  if (!VarToNumber(V, false)) return zkreeWrongOperandType;
  int64_t XI;
  const bool IsInt = ToInt64Exact(V, XI);
  // Unary plus is not a no-op for text: the conversion above has already turned "5" into the
  // number 5.
  if (Kind == zkpitPlus) return zkreeOK;
  if (Kind == zkpitMinus) {
    if (IsInt) {
      // The smallest Int64 has no positive counterpart, and negating it would be undefined. The
      // smallest 32-bit value is fine: the result does not fit 32 bits, so IntResult widens it.
      if (XI == std::numeric_limits<int64_t>::min()) return zkreeNumOverflow;
      V = IntResult(-XI, IsWideKind(V.Type()));
      return zkreeOK;
    }
    // Negated as a variant so that the value keeps its kind; the line after this block would turn
    // it into a double.
    if (V.Type() == varCurrency || V.Type() == varSingle) {
      try {
        V = -V;
      } catch (const Exception&) {
        return zkreeNumOverflow;
      }
      return zkreeOK;
    }
    V = Variant(-NumberAsDouble(V));
    return zkreeOK;
  }
  const double X = NumberAsDouble(V);
  double D = 0;
  switch (Kind) {
    case zkpitSin: D = std::sin(X); break;
    case zkpitCos: D = std::cos(X); break;
    case zkpitTan:
      D = std::tan(X);
      if (!std::isfinite(D)) return zkreeArgumentOutOfRange;
      break;
    case zkpitCotan: {
      double T = std::tan(X);
      // The tangent is tested before the division, as the cotangent does not exist where it is 0.
      if (T == 0 || !std::isfinite(T)) return zkreeArgumentOutOfRange;
      D = 1.0 / T;
      if (!std::isfinite(D)) return zkreeArgumentOutOfRange;
      break;
    }
    case zkpitRadians: D = X * 0.017453292519943295; break;
    case zkpitDegrees: D = X * 57.29577951308232; break;
    case zkpitFloor:
    case zkpitCeil:
      // Floor and ceiling return 32-bit integers, so a whole number such as 3000000000 is an
      // overflow here, while zkpitTrunc accepts it and returns Int64.
      if (IsInt) {
        if (XI < std::numeric_limits<int32_t>::min() || XI > std::numeric_limits<int32_t>::max())
          return zkreeNumOverflow;
        V = Variant(static_cast<int32_t>(XI));
        return zkreeOK;
      }
      D = Kind == zkpitFloor ? std::floor(X) : std::ceil(X);
      if (!std::isfinite(D) || !FitsInt32(D)) return zkreeNumOverflow;
      V = Variant(static_cast<int32_t>(D));
      return zkreeOK;
    case zkpitTrunc:
      if (IsInt) {
        V = Variant(XI);
        return zkreeOK;
      }
      D = std::trunc(X);
      if (!std::isfinite(D) || !FitsInt64(D)) return zkreeNumOverflow;
      V = Variant(static_cast<int64_t>(D));
      return zkreeOK;
    // Continues to the common end of the method, so an integer comes back as a double.
    case zkpitAbs: D = std::fabs(X); break;
    case zkpitSign:
      // NaN would compare as neither above nor below 0 and pass as sign 0.
      if (std::isnan(X)) return zkreeNumOverflow;
      V = Variant(static_cast<int32_t>(IsInt ? (XI > 0) - (XI < 0) : (X > 0) - (X < 0)));
      return zkreeOK;
    case zkpitLog10:
    case zkpitLn:
      // The negated form rejects NaN together with zero and negative numbers.
      if (!(X > 0)) return zkreeArgumentOutOfRange;
      D = Kind == zkpitLn ? std::log(X) : std::log10(X);
      break;
    case zkpitSqrt:
      if (X < 0) return zkreeArgumentOutOfRange;
      D = std::sqrt(X);
      break;
    case zkpitExp: D = std::exp(X); break;
    default: return zkreeUnknownOperation;
  }
  // Common end for the cases that only set D. The exponential of 1000, for instance, is infinite
  // and becomes an overflow here.
  if (!std::isfinite(D)) return zkreeNumOverflow;
  V = Variant(D);
  return zkreeOK;
}

// ---- text functions -------------------------------------------------------------------------------

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcUnaryText(TZKParserItemType Kind, Variant& V) {
  // Handled before the text conversion below, because a value that is already a number should keep
  // its kind.
  if (Kind == zkpitToNumber) {
    if (!VarToNumber(V, false)) return zkreeWrongArgumentType;
    return zkreeOK;
  }
  // Non-text values are accepted and measured or changed as their text, so the length of 12345 is
  // 5.
  UnicodeString S = VarToUStr(V);
  switch (Kind) {
    case zkpitUpper: V = Variant(AnsiUpperCase(S)); break;
    case zkpitLower: V = Variant(AnsiLowerCase(S)); break;
    case zkpitUpperFirst: V = Variant(UpperCaseFirstLetter(S)); break;
    case zkpitToText: V = Variant(std::move(S)); break;
    case zkpitTrim: V = Variant(Trim(S)); break;
    case zkpitLTrim: V = Variant(TrimLeft(S)); break;
    case zkpitRTrim: V = Variant(TrimRight(S)); break;
    // Counts UTF-16 units, so a character stored as a surrogate pair counts as 2.
    case zkpitLen: V = Variant(static_cast<int32_t>(std::min<size_t>(S.size(), INT32_MAX))); break;
    default: return zkreeUnknownOperation;
  }
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcBinaryTextInt(TZKParserItemType Kind, const Variant& L,
                                                                      Variant& R) {
  int64_t N;
  if (!ToIntegerArgument(R, N)) return zkreeWrongArgumentType;
  if (N < 0) return zkreeArgumentOutOfRange;
  UnicodeString S = VarToUStr(L);
  const int64_t Len = static_cast<int64_t>(S.size());
  // Asking for more characters than there are returns the whole text, and the limit keeps the
  // subtraction for zkpitRight from wrapping. For "report" and 2, the right part starts at 6 - 2 =
  // 4 and is "rt".
  const size_t Take = static_cast<size_t>(std::min(N, Len));
  switch (Kind) {
    case zkpitLeft: R = Variant(S.substr(0, Take)); return zkreeOK;
    case zkpitRight: R = Variant(S.substr(S.size() - Take)); return zkreeOK;
    case zkpitRepeat: {
      int64_t Total;
      // The size is checked before memory is reserved, and the multiplication itself may overflow
      // for a huge count.
      if (__builtin_mul_overflow(Len, N, &Total) || Total > ZKMaxRepeatLength) return zkreeArgumentOutOfRange;
      UnicodeString Out;
      Out.reserve(static_cast<size_t>(Total));
      // An empty text has total length 0 for whatever count and so passes the check; testing Len
      // keeps a huge count from looping without effect.
      for (int64_t I = 0; I < N && Len > 0; ++I) Out += S;
      R = Variant(std::move(Out));
      return zkreeOK;
    }
    default: return zkreeUnknownOperation;
  }
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::CalcSubstring(const Variant& A, const Variant& B, Variant& C) {
  int64_t Start, Count;
  if (!ToIntegerArgument(B, Start) || !ToIntegerArgument(C, Count)) return zkreeWrongOperandType;
  if (Count < 0) return zkreeArgumentOutOfRange;
  UnicodeString S = VarToUStr(A);
  const int64_t Len = static_cast<int64_t>(S.size());
  // Positions start at 1. A smaller start is moved to 1 without shortening Count, so "abcdef" from
  // -2 for 3 characters gives "abc".
  if (Start < 1) Start = 1;
  if (Start > Len) {
    C = Variant(UnicodeString());
    return zkreeOK;
  }
  // The count is limited to what remains from Start: "abcdef" from 5 for 10 characters takes
  // min(10, 2) = 2 and gives "ef". Comparing with the remainder avoids adding Start and Count,
  // which could overflow.
  C = Variant(S.substr(static_cast<size_t>(Start - 1), static_cast<size_t>(std::min(Count, Len - Start + 1))));
  return zkreeOK;
}

// ---- dates and times ----------------------------------------------------------------------------------

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::MakeDate(const Variant& L, Variant& R) {
  int64_t Year, Day;
  if (!ToIntegerArgument(L, Year) || !ToIntegerArgument(R, Day)) return zkreeWrongOperandType;
  if (Year < 1 || Year > 9999 || Day < 1 || Day > 366) return zkreeArgumentOutOfRange;
  TDateTime D;
  if (!TryEncodeDate(static_cast<uint16_t>(Year), 1, 1, D)) return zkreeArgumentOutOfRange;
  // L is the year and R the day within it, counted from 1 January: day 1 adds nothing and day 32
  // adds 31, which is 1 February.
  R = Variant(D + static_cast<double>(Day - 1));
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::DateFromParts(const Variant& A, const Variant& B, Variant& C) {
  int64_t Year, Month, Day;
  if (!ToIntegerArgument(A, Year) || !ToIntegerArgument(B, Month) || !ToIntegerArgument(C, Day))
    return zkreeWrongOperandType;
  // The order of the tests matters: year and month must be in range before they are narrowed to 16
  // bits and given to DaysInAMonth. 29 February passes for 2024 and fails for 2023.
  if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 ||
      Day > DaysInAMonth(static_cast<uint16_t>(Year), static_cast<uint16_t>(Month)))
    return zkreeArgumentOutOfRange;
  C = Variant::FromDate(EncodeDate(static_cast<uint16_t>(Year), static_cast<uint16_t>(Month), static_cast<uint16_t>(Day)));
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::MakeTime(const Variant& A, const Variant& B, Variant& C) {
  int64_t Hour, Minute, Second;
  if (!ToIntegerArgument(A, Hour) || !ToIntegerArgument(B, Minute) || !ToIntegerArgument(C, Second))
    return zkreeWrongOperandType;
  // Fields are not carried over: second 60 or hour 24 is an error, not the start of the next
  // minute or day.
  if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59) return zkreeArgumentOutOfRange;
  C = Variant::FromDate(
      EncodeTime(static_cast<uint16_t>(Hour), static_cast<uint16_t>(Minute), static_cast<uint16_t>(Second), 0));
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::ExtractFromDateTime(TZKParserItemType Kind, Variant& V) {
  // A missing date gives a missing part: the result is Null and not an error, so an empty field
  // does not stop the expression.
  if (IsNullOrEmpty(V)) {
    V = Variant::Null();
    return zkreeOK;
  }
  TDateTime D;
  try {
    D = V.AsDateTime();
  } catch (const Exception&) {
    return zkreeWrongArgumentType;
  }
  // Decoding comes after this test, so it meets finite dates of years 1 to 9999. The upper limit
  // is exclusive, which keeps times late on the last day valid.
  if (!std::isfinite(D) || D < ZKMinDateNumber || D >= ZKMaxDateNumber) return zkreeArgumentOutOfRange;
  uint16_t Year, Month, Day, Hour, Min, Sec, MSec;
  DecodeDateTime(D, Year, Month, Day, Hour, Min, Sec, MSec);
  int32_t R = 0;
  switch (Kind) {
    case zkpitGetDay: R = Day; break;
    case zkpitGetMonth: R = Month; break;
    case zkpitGetYear: R = Year; break;
    case zkpitGetHour: R = Hour; break;
    case zkpitGetMinute: R = Min; break;
    case zkpitGetSecond: R = Sec; break;
    case zkpitGetDayOfWeek: R = GetIsoDayOfWeek(D); break;
    case zkpitGetWeekOfMonth: R = GetWeekOfMonth(D); break;
    default: return zkreeUnknownOperation;
  }
  V = Variant(R);
  return zkreeOK;
}

TZKReportEvaluatorErrorCode TZKExpressionEvaluator::GetCalendarNames(TZKParserItemType Kind, Variant& V) {
  if (IsNullOrEmpty(V)) {
    V = Variant::Null();
    return zkreeOK;
  }
  int64_t N;
  if (!ToIntegerArgument(V, N)) return zkreeWrongArgumentType;
  const bool Month = Kind == zkpitMonthName || Kind == zkpitMonthShortName;
  if (N < 1 || N > (Month ? 12 : 7)) return zkreeArgumentOutOfRange;
  // Days are numbered from Monday = 1 as in GetIsoDayOfWeek, so the result of zkpitGetDayOfWeek
  // can be passed on directly. Sunday is 7 and 7 % 7 = 0, the first entry, while Monday stays at
  // index 1. Months just shift from 1-based to 0-based.
  const size_t I = static_cast<size_t>(Month ? N - 1 : N % 7);  // the day lists begin with Sunday
  switch (Kind) {
    case zkpitMonthName: V = Variant(FormatSettings.LongMonthNames[I]); break;
    case zkpitMonthShortName: V = Variant(FormatSettings.ShortMonthNames[I]); break;
    case zkpitDayOfWeekName: V = Variant(FormatSettings.LongDayNames[I]); break;
    case zkpitDayOfWeekShortName: V = Variant(FormatSettings.ShortDayNames[I]); break;
    default: return zkreeUnknownOperation;
  }
  return zkreeOK;
}

}  // namespace zk
