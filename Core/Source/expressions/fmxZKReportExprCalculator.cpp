/*
 * Computes template expressions in two stages: a text becomes a postfix list, or a parse failure,
 * and the list is then run by an evaluator. Prepare does the first stage through the cache and
 * hands the outcome over in a TZKPreparedExpression; the Execute overload taking that struct does
 * the second, and the text overload chains the two. Lists are shared by reference count between
 * cache, prepared expressions and the last run, so emptying the cache cannot destroy one in use.
 * The operation stack and the evaluator are created on first need and reused.
 */
#include "expressions/fmxZKReportExprCalculator.h"

#include <atomic>

namespace zk {

namespace {
// Relaxed ordering is enough because only the uniqueness of the number matters. The constructor
// adds 1 to the value fetched, so the first calculator gets serial 1.
std::atomic<uint64_t> CalculatorSerials{0};
}  // namespace

TZKExpressionCalculator::TZKExpressionCalculator(TObject* AReportSession, TObject* AReportGenerator,
                                                 TZKGetIdentifierValueEvent AOnGetIdentifierValue,
                                                 TZKIsFunctionNameEvent AOnGetFunctionInfo,
                                                 TZKCalculateFunctionEvent AOnCalculateFunction)
    : FOnGetIdentifierValue(std::move(AOnGetIdentifierValue)),
      FOnGetFunctionInfo(std::move(AOnGetFunctionInfo)),
      FOnCalculateFunction(std::move(AOnCalculateFunction)),
      FReportGenerator(AReportGenerator),
      FReportSession(AReportSession),
      FSerial(CalculatorSerials.fetch_add(1, std::memory_order_relaxed) + 1) {}

TZKExpressionCalculator::~TZKExpressionCalculator() { FreeExpressionsCache(); }

void TZKExpressionCalculator::SetOnEvaluateVariant(TZKEvaluateVariantEvent E) {
  FOnEvaluateVariant = std::move(E);
  // The evaluator holds its own copy of the callback, so one that already exists must be given the
  // new one; otherwise Execute passes it on at creation.
  if (FEvaluator) FEvaluator->SetOnEvaluateVariant(FOnEvaluateVariant);
}

// The pointer returned leads into the map and is good only until the cache is next emptied.
TZKExpressionCalculator::TCacheEntry* TZKExpressionCalculator::FindExpressionInCache(const UnicodeString& S) {
  if (!FExpressions) FExpressions = std::make_unique<TCache>();
  auto It = FExpressions->find(S);
  return It == FExpressions->end() ? nullptr : &It->second;
}

TZKExpressionCalculator::TCacheEntry& TZKExpressionCalculator::AddToExpressionsCache(const UnicodeString& S) {
  if (!FExpressions) FExpressions = std::make_unique<TCache>();
  // With 10000 texts held, the next new one empties the cache and is then its only entry.
  if (FExpressions->size() >= ZKExpressionCacheLimit || FCachedTextLength + S.size() > ZKExpressionCacheTextLimit)
    FreeExpressionsCache();
  FCachedTextLength += S.size();
  // The entry starts with neither Items nor Error; the caller must set one of them, since Prepare
  // tells a failure from a success by Error.
  return (*FExpressions)[S];
}

void TZKExpressionCalculator::AddErrorToExpressionsCache(const UnicodeString& S, TZKParserErrorCode ErrorCode,
                                                         int32_t CharIndex) {
  AddToExpressionsCache(S).Error = std::make_unique<TZKExpressionErrorRes>(ErrorCode, CharIndex);
}

void TZKExpressionCalculator::FreeExpressionsCache() {
  // A list still being evaluated (by an outer Execute) is kept alive by its
  // evaluation's own reference.
  if (FExpressions) FExpressions->clear();
  FCachedTextLength = 0;
}

void TZKExpressionCalculator::Prepare(const UnicodeString& S, TZKPreparedExpression& P) {
  // A reused P would otherwise keep the list of its former text after a failed parse.
  P.Items.reset();
  // Texts beyond the parser's limit fail at once and are not worth a cache entry.
  const bool Cacheable = S.size() <= static_cast<size_t>(ZKMaxExpressionLength);
  TCacheEntry* Entry = Cacheable ? FindExpressionInCache(S) : nullptr;
  if (!Entry) {
    auto List = std::make_shared<TZKExpressionItemList>();
    if (!FOpStack) FOpStack = std::make_unique<TZKOperationStack>();
    // A parse started from inside another parse's callback gets its own stack.
    std::unique_ptr<TZKOperationStack> Local;
    TZKOperationStack* Stack = FOpStack.get();
    if (FParsing) {
      Local = std::make_unique<TZKOperationStack>();
      Stack = Local.get();
    }
    FCharIndex = 1;
    FParsing = true;
    // Local exists only if a parse was already running, so Saved equals the flag's earlier value:
    // an inner parse leaves it true, the outermost resets it to false, also when an exception
    // leaves the function.
    struct TParsingGuard {
      bool& Flag;
      bool Saved;
      ~TParsingGuard() { Flag = Saved; }
    } Guard{FParsing, Local != nullptr};
    P.ErrorCode = ParseExpression(S, FCharIndex, *Stack, *List, FOnGetFunctionInfo);
    P.CharIndex = FCharIndex;
    if (P.ErrorCode == zkpecOK) {
      // P takes its reference before the move below leaves List null.
      P.Items = List;
      if (Cacheable) AddToExpressionsCache(S).Items = std::move(List);
    } else if (Cacheable) {
      AddErrorToExpressionsCache(S, P.ErrorCode, P.CharIndex);
    }
  } else if (Entry->Error) {
    P.ErrorCode = Entry->Error->ErrorCode;
    P.CharIndex = Entry->Error->CharIndex;
  } else {
    P.ErrorCode = zkpecOK;
    P.CharIndex = -1;
    P.Items = Entry->Items;
  }
}

bool TZKExpressionCalculator::Execute(const UnicodeString& S, Variant& Res) {
  TZKPreparedExpression P;
  Prepare(S, P);
  return Execute(P, Res);
}

bool TZKExpressionCalculator::Execute(const TZKPreparedExpression& P, Variant& Res) {
  Res.Clear();
  FParserErrorCode = P.ErrorCode;
  if (P.ErrorCode != zkpecOK || !P.Items) {
    // A default-constructed P has code zkpecOK but no list; it is reported as zkpecEmptyExpression
    // with character index -1.
    if (P.ErrorCode == zkpecOK) FParserErrorCode = zkpecEmptyExpression;  // never prepared
    FCharIndex = P.CharIndex;
    FLastExpression.reset();
    return false;
  }
  if (FLastExpression != P.Items) FLastExpression = P.Items;  // the same list most times: no count traffic
  // P keeps the list alive for this run even when the cache is emptied meanwhile.
  const TZKExpressionItemList* Items = P.Items.get();

  if (!FEvaluator) {
    FEvaluator = std::make_unique<TZKExpressionEvaluator>(FReportSession, FReportGenerator);
    FEvaluator->SetOnGetIdentifierValue(FOnGetIdentifierValue);
    FEvaluator->SetOnCalculateFunction(FOnCalculateFunction);
    FEvaluator->SetOnEvaluateVariant(FOnEvaluateVariant);
  }
  int32_t ErrorIndex = -1;
  // A nested Execute from a callback sets this same field, but the assignment happens after the
  // outer run returns, so the outer result is the one tested below.
  FEvaluatorErrorCode = FEvaluator->Execute(*Items, Res, ErrorIndex);
  if (FEvaluatorErrorCode != zkreeOK) {
    FIdentifierErrorCode = FEvaluator->GetIdentifierErrorCode();
    FLastIdentifier = FEvaluator->GetLastIdentifier();
    // Translates an item index into a text position: in a list of 3 items, index 2 gives the
    // position of the last one, while 3 or -1 gives -1.
    FCharIndex = ErrorIndex >= 0 && ErrorIndex < Items->Count() ? Items->GetItemPositions(ErrorIndex) : -1;
  }
  return FEvaluatorErrorCode == zkreeOK;
}

}  // namespace zk
