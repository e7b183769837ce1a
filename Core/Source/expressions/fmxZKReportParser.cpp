#include "expressions/fmxZKReportParser.h"

#include <algorithm>

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

// Anything not listed counts as a function of one argument, so a new function with another count
// needs its own case here.
constexpr int32_t FunctionArgCount(TZKParserItemType T) {
  switch (T) {
    case zkpitPi: case zkpitNow: case zkpitCurDate: case zkpitCurTime: case zkpitTrue: case zkpitFalse:
      return 0;
    case zkpitMin: case zkpitMax: case zkpitRound: case zkpitMod: case zkpitDiv: case zkpitLog:
    case zkpitPower: case zkpitLeft: case zkpitRight: case zkpitRepeat: case zkpitMakeDate:
      return 2;
    case zkpitSubstring: case zkpitMakeTime: case zkpitDateFromParts: case zkpitIf:
      return 3;
    default:
      return 1;
  }
}

// Fills one entry per item type with priority, operand count and right associativity. A higher
// priority binds tighter: signs (6) come before multiplication (5), so "-2 * 3" negates 2 first.
constexpr std::array<TZKOperationInfo, ZKParserOperationTypeCount> MakeOpInfo() {
  std::array<TZKOperationInfo, ZKParserOperationTypeCount> A{};
  for (int I = 0; I < ZKParserOperationTypeCount; ++I) {
    auto T = static_cast<TZKParserItemType>(I);
    TZKOperationInfo Info{0, 0, false};
    switch (T) {
      case zkpitOr: Info = {1, 2, false}; break;
      case zkpitAnd: Info = {2, 2, false}; break;
      case zkpitEqual: case zkpitEqualStrict: case zkpitNotEqual: case zkpitNotEqualStrict:
      case zkpitGreater: case zkpitLess: case zkpitGreaterOrEqual: case zkpitLessOrEqual:
        Info = {3, 2, false};
        break;
      case zkpitAddition: case zkpitSubtraction: Info = {4, 2, false}; break;
      case zkpitMultiplication: case zkpitDivision: Info = {5, 2, false}; break;
      case zkpitMinus: case zkpitPlus: case zkpitNot: Info = {6, 1, true}; break;
      // The operand count stays 0 because it differs from function to function; it travels in the
      // item's value instead.
      case zkpitFunction: Info = {7, 0, false}; break;
      // Priority 0 lies below that of every operator, so popping by priority stops at an opening
      // bracket and cannot reach operators outside it.
      case zkpitArgSep: case zkpitOpeningBracket: Info = {0, 0, false}; break;
      default: Info = {7, FunctionArgCount(T), false}; break;  // the built-in functions
    }
    A[I] = Info;
  }
  return A;
}

}  // namespace

const std::array<TZKOperationInfo, ZKParserOperationTypeCount> OpInfo = MakeOpInfo();

// Must stay sorted by name and in lower case, because FindTextFunc does a binary search with a
// lowered key. An entry in the wrong place may not be found.
const std::array<TTextFunc, ZKBuiltInFunctionCount> ZKBuiltInFunctions = {{
    {u"abs", zkpitAbs},
    {u"ceiling", zkpitCeil},
    {u"cos", zkpitCos},
    {u"cotan", zkpitCotan},
    {u"curdate", zkpitCurDate},
    {u"curtime", zkpitCurTime},
    {u"datefromparts", zkpitDateFromParts},
    {u"dayofweekname", zkpitDayOfWeekName},
    {u"dayofweekshortname", zkpitDayOfWeekShortName},
    {u"degrees", zkpitDegrees},
    {u"div", zkpitDiv},
    {u"exp", zkpitExp},
    {u"false", zkpitFalse},
    {u"floor", zkpitFloor},
    {u"getday", zkpitGetDay},
    {u"getdayofweek", zkpitGetDayOfWeek},
    {u"gethour", zkpitGetHour},
    {u"getminutes", zkpitGetMinute},
    {u"getmonth", zkpitGetMonth},
    {u"getseconds", zkpitGetSecond},
    {u"getweekofmonth", zkpitGetWeekOfMonth},
    {u"getyear", zkpitGetYear},
    {u"if", zkpitIf},
    {u"left", zkpitLeft},
    {u"len", zkpitLen},
    {u"ln", zkpitLn},
    {u"log", zkpitLog},
    {u"log10", zkpitLog10},
    {u"lower", zkpitLower},
    {u"ltrim", zkpitLTrim},
    {u"makedate", zkpitMakeDate},
    {u"maketime", zkpitMakeTime},
    {u"maxval", zkpitMax},
    {u"minval", zkpitMin},
    {u"mod", zkpitMod},
    {u"monthname", zkpitMonthName},
    {u"monthshortname", zkpitMonthShortName},
    {u"now", zkpitNow},
    {u"pi", zkpitPi},
    {u"power", zkpitPower},
    {u"radians", zkpitRadians},
    {u"repeat", zkpitRepeat},
    {u"right", zkpitRight},
    {u"round", zkpitRound},
    {u"rtrim", zkpitRTrim},
    {u"sign", zkpitSign},
    {u"sin", zkpitSin},
    {u"sqrt", zkpitSqrt},
    {u"substring", zkpitSubstring},
    {u"tan", zkpitTan},
    {u"tonumber", zkpitToNumber},
    {u"totext", zkpitToText},
    {u"trim", zkpitTrim},
    {u"true", zkpitTrue},
    {u"trunc", zkpitTrunc},
    {u"upper", zkpitUpper},
    {u"upperfirst", zkpitUpperFirst},
}};

// ---- lists ----------------------------------------------------------------------

TZKParserList::TZKParserList() {
  FItemTypes.reserve(20);
  FItemValues.reserve(20);
  FItemPositions.reserve(20);
}

void TZKParserList::RaiseIndexError(int32_t Index) {
  throw EListError(Format(u"List index out of bounds (%d)", {Index}));
}

int32_t TZKParserList::GetItemPositions(int32_t Index) const {
  CheckIndex(Index);
  return FItemPositions[static_cast<size_t>(Index)];
}

void TZKParserList::Append(TZKParserItemType T, const Variant& V, int32_t Position) {
  // The arrays keep their length when the list is cleared and are reused.
  size_t I = static_cast<size_t>(FCount);
  // A slot below the array length is left from a removed item and is overwritten. All three arrays
  // grow together, so one length test serves for all.
  if (I < FItemTypes.size()) {
    FItemTypes[I] = T;
    FItemValues[I] = V;
    FItemPositions[I] = Position;
  } else {
    FItemTypes.push_back(T);
    FItemValues.push_back(V);
    FItemPositions.push_back(Position);
  }
  ++FCount;
}

void TZKOperationStack::Push(TZKParserOperationType AOperation, int32_t APosition, const UnicodeString& AName) {
  Append(AOperation, Variant(AName), APosition);
}

// Does not check for an empty stack; each caller has done so. The entry stays in the arrays and
// merely falls out of the count.
void TZKOperationStack::PopTop(TZKParserOperationType& AOperation, int32_t& APosition, UnicodeString& AName) {
  --FCount;
  size_t I = static_cast<size_t>(FCount);
  AOperation = FItemTypes[I];
  APosition = FItemPositions[I];
  AName = FItemValues[I].RawString();
}

// Takes the top item off if it binds tighter than APriority, or equally tight when ADoIfEqual is
// set. The equal case makes operators group from the left.
bool TZKOperationStack::PopIfHigherOrEqual(int32_t APriority, bool ADoIfEqual, TZKParserOperationType& AOperation,
                                           int32_t& APosition, UnicodeString& AName) {
  // Clears the name before any return, so on False it is empty, while the operation and the
  // position keep their old contents.
  AName.clear();
  if (FCount == 0) return false;
  TZKParserItemType T = Top();
  // Item types beyond the table have no entry in it; they count as priority 0 instead of reading
  // past its end.
  int32_t P = T < ZKParserOperationTypeCount ? OpInfo[T].Priority : 0;
  if (!(P > APriority || (P == APriority && ADoIfEqual))) return false;
  PopTop(AOperation, APosition, AName);
  return true;
}

// Leaves the bracket itself on the stack: a comma still needs it there, and CloseBracket removes
// it with Pop.
bool TZKOperationStack::PopIfNotOpenBracket(TZKParserOperationType& AOperation, int32_t& APosition,
                                            UnicodeString& AName) {
  AName.clear();
  if (FCount == 0 || Top() == zkpitOpeningBracket) return false;
  PopTop(AOperation, APosition, AName);
  return true;
}

bool TZKOperationStack::Pop(TZKParserOperationType& AOperation, int32_t& APosition, UnicodeString& AName) {
  AName.clear();
  if (FCount == 0) return false;
  PopTop(AOperation, APosition, AName);
  return true;
}

// Meant for the moment after an opening bracket was popped. A function then on top owns that
// bracket; anything else means the brackets were for grouping.
bool TZKOperationStack::PopFunction(TZKParserOperationType& AOperation, int32_t& APosition, UnicodeString& AName) {
  AName.clear();
  if (FCount == 0 || !IsFunctionItemType(Top())) return false;
  PopTop(AOperation, APosition, AName);
  return true;
}

void TZKExpressionItemList::AddOperation(TZKParserOperationType AOperation, int32_t APosition,
                                         const UnicodeString& AName) {
  Append(AOperation, Variant(AName), APosition);
}

void TZKExpressionItemList::AddValue(const Variant& AValue, int32_t APosition) {
  Append(zkpitValue, AValue, APosition);
}

void TZKExpressionItemList::AddVariable(const UnicodeString& AName, int32_t APosition) {
  Append(zkpitVariable, Variant(AName), APosition);
}

// ---- vocabulary ---------------------------------------------------------------------

bool FindTextFunc(const UnicodeString& Name, TZKParserItemType& Func) {
  // Every built-in name is ASCII, and no other character lowers to an ASCII
  // letter that occurs in them, so ASCII lowering decides the match.
  UnicodeString L = LowerCase(Name);
  // The comparison is written from the key's side: it is true while the table name sorts before
  // the key. The search yields the first name not below the key, which need not be equal, hence
  // the test that follows.
  auto It = std::lower_bound(ZKBuiltInFunctions.begin(), ZKBuiltInFunctions.end(), L,
                             [](const TTextFunc& F, const UnicodeString& K) { return K.compare(F.Name) > 0; });
  if (It == ZKBuiltInFunctions.end() || L != It->Name) return false;
  Func = It->Func;
  return true;
}

// ---- parsing --------------------------------------------------------------------------

namespace {

// Covers the operators that follow an operand, so a minus here is a subtraction. The sign forms
// are made in Operation.
TZKParserItemType BinaryItemType(TZKLexerOperationType Op) {
  switch (Op) {
    case zklotAddition: return zkpitAddition;
    case zklotMinus: return zkpitSubtraction;
    case zklotMultiplication: return zkpitMultiplication;
    case zklotDivision: return zkpitDivision;
    case zklotAnd: return zkpitAnd;
    case zklotOr: return zkpitOr;
    case zklotNot: return zkpitNot;
    case zklotEqual: return zkpitEqual;
    case zklotEqualStrict: return zkpitEqualStrict;
    case zklotNotEqual: return zkpitNotEqual;
    case zklotNotEqualStrict: return zkpitNotEqualStrict;
    case zklotGreater: return zkpitGreater;
    case zklotLess: return zkpitLess;
    case zklotGreaterOrEqual: return zkpitGreaterOrEqual;
    case zklotLessOrEqual: return zkpitLessOrEqual;
  }
  return zkpitAddition;
}

// The working state of one parse.
class TExpressionParser {
 public:
  TExpressionParser(const UnicodeString& S, TZKOperationStack& OpStack, TZKExpressionItemList& Items,
                    const TZKIsFunctionNameEvent& IsFunctionName)
      : FS(S), FOpStack(OpStack), FItems(Items), FIsFunctionName(IsFunctionName) {}

  TZKParserErrorCode Run(int32_t& Pos);

 private:
  // Notes that the current argument of the innermost open call has content. Outside a call there
  // is nothing to note.
  void MarkArgSeen() {
    if (FLevel >= 0) FArgSeen[FLevel] = true;
  }
  TZKParserErrorCode EnterFunction(TZKParserItemType Kind, const UnicodeString& Name, int32_t ArgCount);
  TZKParserErrorCode Identifier(const UnicodeString& Name);
  TZKParserErrorCode Operation(TZKLexerOperationType Op);
  TZKParserErrorCode OpenBracket();
  TZKParserErrorCode CloseBracket();
  TZKParserErrorCode Delimiter();
  // Appends popped items until the top of the stack is an opening bracket.
  void PopToOpenBracket() {
    TZKParserItemType T;
    int32_t P;
    UnicodeString N;
    while (FOpStack.PopIfNotOpenBracket(T, P, N)) FItems.AddOperation(T, P, N);
  }

  // These four refer to objects of the caller, so a parser must not outlive the call that made it.
  const UnicodeString& FS;
  TZKOperationStack& FOpStack;
  TZKExpressionItemList& FItems;
  const TZKIsFunctionNameEvent& FIsFunctionName;

  // True after a complete operand, when a binary operator, a comma or a closing bracket may
  // follow; False while an operand is still due. A function name sets it as well, before its
  // bracket is seen.
  bool FPrevOperand = false;
  // Set from a function name until its opening bracket.
  bool FFunBracketExpected = false;
  // Set after the opening bracket of a function without arguments, where nothing but the closing
  // bracket is allowed.
  bool FCloseBracketExpected = false;
  // Index of the innermost open call in the two arrays below, or -1 outside any call.
  int32_t FLevel = -1;
  int32_t FBracketDepth = 0;
  // Arguments still due in each open call, the current one included. For "maxval" it starts at 2,
  // and the comma lowers it to 1.
  int32_t FArgCount[ZKMaxNestedFunctionCalls] = {};
  bool FArgSeen[ZKMaxNestedFunctionCalls] = {};
  // Where the current token starts, counted from 1. Items are stored with it and errors are
  // reported at it.
  int32_t FTokenStart = 1;
};

TZKParserErrorCode TExpressionParser::EnterFunction(TZKParserItemType Kind, const UnicodeString& Name,
                                                    int32_t ArgCount) {
  // The call is itself an argument of the call around it, so this has to happen before FLevel
  // moves on to the new call.
  MarkArgSeen();
  FOpStack.Push(Kind, FTokenStart, Name);
  ++FLevel;
  // Must come before the writes below, because both arrays have exactly ZKMaxNestedFunctionCalls
  // entries.
  if (FLevel >= ZKMaxNestedFunctionCalls) return zkpecTooManyNestedFunctionCalls;
  FArgCount[FLevel] = ArgCount;
  FArgSeen[FLevel] = false;
  FFunBracketExpected = true;
  return zkpecOK;
}

// Built-in names win over names known to the callback, and what neither knows becomes a variable.
// A quoted or bracketed name arrives with its quotes, so [left] does not match the built-in
// "left".
TZKParserErrorCode TExpressionParser::Identifier(const UnicodeString& Name) {
  if (FPrevOperand) return zkpecBinaryOperationExpected;
  TZKParserItemType Func;
  int32_t N = 0;
  TZKParserErrorCode R = zkpecOK;
  if (FindTextFunc(Name, Func)) {
    R = EnterFunction(Func, UnicodeString(), OpInfo[Func].Operands);
  } else if (FIsFunctionName && FIsFunctionName(Name, N)) {
    // The argument count travels as one digit in the item value.
    if (N < 0 || N > 9) return zkpecWrongArgumentCount;
    R = EnterFunction(zkpitFunction, IntToStr(N) + Name, N);
  } else {
    MarkArgSeen();
    FItems.AddVariable(Name, FTokenStart);
  }
  FPrevOperand = true;
  return R;
}

TZKParserErrorCode TExpressionParser::Operation(TZKLexerOperationType Op) {
  // With no operand before it, the operator is a sign or a negation. It is pushed without popping
  // anything, since its operand is still to come: "2 * -3" becomes 2, 3, minus, multiplication.
  if (!FPrevOperand) {
    switch (Op) {
      case zklotMinus: FOpStack.Push(zkpitMinus, FTokenStart, UnicodeString()); return zkpecOK;
      case zklotAddition: FOpStack.Push(zkpitPlus, FTokenStart, UnicodeString()); return zkpecOK;
      case zklotNot: FOpStack.Push(zkpitNot, FTokenStart, UnicodeString()); return zkpecOK;
      default: return zkpecOperandExpected;
    }
  }
  // Operators that bind at least as tight are finished first. In "8 - 2 - 1" the second minus
  // meets the first at equal priority and moves it to the items, which gives (8 - 2) - 1.
  TZKParserItemType K = BinaryItemType(Op);
  TZKParserItemType T;
  int32_t P;
  UnicodeString N;
  while (FOpStack.PopIfHigherOrEqual(OpInfo[K].Priority, !OpInfo[K].RightAssoc, T, P, N)) FItems.AddOperation(T, P, N);
  FOpStack.Push(K, FTokenStart, UnicodeString());
  FPrevOperand = false;
  return zkpecOK;
}

TZKParserErrorCode TExpressionParser::OpenBracket() {
  // A bracket straight after an operand, as in "2 (3)", is an error unless that operand is a
  // function name waiting for its bracket.
  if (FPrevOperand && !FFunBracketExpected) return zkpecBinaryOperationExpected;
  if (++FBracketDepth > ZKMaxBracketNesting) return zkpecTooManyNestedBrackets;
  FOpStack.Push(zkpitOpeningBracket, FTokenStart, UnicodeString());
  FPrevOperand = false;
  // Has to be tested before the flag is cleared in the next step, as it tells a call such as
  // "now()" from a grouping bracket inside another call.
  if (FFunBracketExpected && FArgCount[FLevel] == 0) FCloseBracketExpected = true;
  FFunBracketExpected = false;
  return zkpecOK;
}

TZKParserErrorCode TExpressionParser::CloseBracket() {
  // Rejects "()" and "(1 +)"; the second flag lets the empty brackets of a function without
  // arguments pass.
  if (!FPrevOperand && !FCloseBracketExpected) return zkpecOperandExpected;
  PopToOpenBracket();
  TZKParserItemType T;
  int32_t P;
  UnicodeString N;
  // After the popping above, the stack is either empty or has the bracket on top. Empty means that
  // this closing bracket has no partner.
  if (!FOpStack.Pop(T, P, N)) return zkpecUnmatchedCloseBracket;
  --FBracketDepth;
  if (FOpStack.PopFunction(T, P, N)) {
    if (!FCloseBracketExpected) {
      if (!FArgSeen[FLevel]) return zkpecArgumentExpected;
      // One is the right rest, because the last argument has no comma behind it. "minval(1)" still
      // has 2 here and fails, while "minval(1, 2)" was lowered to 1 by its comma.
      if (FArgCount[FLevel] != 1) return zkpecWrongArgumentCount;  // too few arguments
    }
    FItems.AddOperation(T, P, N);
    --FLevel;
  }
  // The closed pair counts as an operand, so an operator may follow it.
  FPrevOperand = true;
  FCloseBracketExpected = false;
  return zkpecOK;
}

TZKParserErrorCode TExpressionParser::Delimiter() {
  if (!FPrevOperand) return zkpecOperandExpected;
  // Completes the argument before the comma, so in "maxval(1 + 2, 3)" the addition precedes the
  // separator in the item list.
  PopToOpenBracket();
  if (FLevel >= 0) {
    if (!FArgSeen[FLevel]) return zkpecArgumentExpected;
    FArgSeen[FLevel] = false;
  }
  FItems.AddOperation(zkpitArgSep, FTokenStart, UnicodeString());
  int32_t C = FOpStack.Count();
  // A comma belongs directly to a call: "(" on top with the function under it.
  if (C < 2 || !IsFunctionItemType(FOpStack.GetItemTypes(C - 2)) || FLevel < 0) return zkpecUnexpectedArgDelimiter;
  // "abs(1, 2)" goes from 1 to 0 and fails at its comma; "maxval(1, 2, 3)" fails at the second
  // one.
  if (--FArgCount[FLevel] <= 0) return zkpecWrongArgumentCount;  // too many arguments
  FPrevOperand = false;
  return zkpecOK;
}

TZKParserErrorCode TExpressionParser::Run(int32_t& Pos) {
  const int32_t Len = static_cast<int32_t>(std::min<size_t>(FS.size(), static_cast<size_t>(INT32_MAX - 1)));
  if (FS.size() > static_cast<size_t>(ZKMaxExpressionLength)) {
    // Points at the first character beyond the limit.
    Pos = ZKMaxExpressionLength + 1;
    return zkpecExpressionTooLong;
  }
  bool FirstToken = true;
  Pos = 1;
  TZKToken Token;
  // Puts Pos back to the start of the token, also for tokenizer errors, whose own position lies
  // further on.
  auto Fail = [&](TZKParserErrorCode Code) {
    Pos = FTokenStart;
    return Code;
  };
  // The body runs at least once, so that an empty text reaches the zkpecEmptyExpression check.
  do {
    while (Pos <= Len && FS[static_cast<size_t>(Pos - 1)] == u' ') ++Pos;
    // The tokenizer skips blanks too but does not tell where the token began. Skipping them
    // beforehand makes this the true start.
    FTokenStart = Pos;
    TZKParserErrorCode R = GetNextToken(FS, Pos, Token);
    if (R != zkpecOK) return Fail(R);
    if (Token.TokenType == zkttNothing) {
      if (FirstToken) return Fail(zkpecEmptyExpression);
      break;
    }
    FirstToken = false;
    // Both checks stand before the switch so that they hold for each kind of token: "abs 5" fails
    // here, and "pi(3)" on the next one.
    if (FFunBracketExpected && Token.TokenType != zkttOpenBracket) return Fail(zkpecFunRequiresBracket);
    if (FCloseBracketExpected && Token.TokenType != zkttCloseBracket) return Fail(zkpecWrongArgumentCount);
    switch (Token.TokenType) {
      case zkttIdentifier:
        R = Identifier(Token.Value.RawString());
        break;
      case zkttNumber:
      case zkttString:
        if (FPrevOperand) return Fail(zkpecBinaryOperationExpected);
        MarkArgSeen();
        FItems.AddValue(Token.Value, FTokenStart);
        FPrevOperand = true;
        break;
      case zkttOperation:
        R = Operation(Token.Operation);
        break;
      case zkttOpenBracket:
        R = OpenBracket();
        break;
      case zkttCloseBracket:
        R = CloseBracket();
        break;
      case zkttParamDelimiter:
        R = Delimiter();
        break;
      case zkttNothing:
        break;
    }
    if (R != zkpecOK) return Fail(R);
    // Lets an error found after the loop point behind the last token rather than at it.
    FTokenStart = Pos;
  } while (Pos <= Len);

  // Must come before the operand check: in "1 + abs" the bare function name has set FPrevOperand,
  // so that check would pass.
  if (FFunBracketExpected) return Fail(zkpecFunRequiresBracket);
  if (!FPrevOperand) return Fail(zkpecOperandExpected);
  TZKParserItemType T;
  int32_t P;
  UnicodeString N;
  while (FOpStack.Pop(T, P, N)) {
    // A bracket still on the stack was not closed. The error is moved back to it, and in "((1"
    // that is the inner one.
    if (T == zkpitOpeningBracket) {
      FTokenStart = P;
      return Fail(zkpecUnmatchedOpenBracket);
    }
    FItems.AddOperation(T, P, N);
  }
  return zkpecOK;
}

}  // namespace

// Both lists are emptied first, so they can be used again for the next text. After an error Items
// holds the part read so far and must not be evaluated. On success "maxval(1, 2 + 3)" leaves 1,
// separator, 2, 3, addition, maxval.
TZKParserErrorCode ParseExpression(const UnicodeString& S, int32_t& Pos, TZKOperationStack& OpStack,
                                   TZKExpressionItemList& Items, const TZKIsFunctionNameEvent& IsFunctionName) {
  OpStack.Clear();
  Items.Clear();
  TExpressionParser Parser(S, OpStack, Items, IsFunctionName);
  return Parser.Run(Pos);
}

}  // namespace zk
