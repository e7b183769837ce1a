// The expression calculator: computes template expression texts for one
// generation run, parsing each distinct text once and keeping the details of
// the last failure for the error message.
//
// The parse cache is keyed by the exact text (case-sensitive, code unit by code
// unit) and keeps failures too, so a text that failed to parse fails again with
// the same code and position without being parsed again. It holds at most
// ZKExpressionCacheLimit texts of together at most ZKExpressionCacheTextLimit
// characters; when a new text would exceed either bound the cache is emptied
// first (texts already being evaluated stay alive until their evaluation ends).
//
// Execute may be re-entered from a callback (a function that computes another
// expression); the failure details then describe the last failed computation.
#pragma once

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>

#include "expressions/fmxZKReportEvaluator.h"
#include "expressions/fmxZKReportExprFunctions.h"
#include "expressions/fmxZKReportLexer.h"
#include "expressions/fmxZKReportParser.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

constexpr size_t ZKExpressionCacheLimit = 10000;
constexpr size_t ZKExpressionCacheTextLimit = 8 * 1024 * 1024;

// A cached parse failure.
class TZKExpressionErrorRes : public TObject {
  ZK_CLASS(TZKExpressionErrorRes, TObject)

  TZKExpressionErrorRes(TZKParserErrorCode AErrorCode, int32_t ACharIndex)
      : ErrorCode(AErrorCode), CharIndex(ACharIndex) {}
  TZKParserErrorCode ErrorCode;
  int32_t CharIndex;  // 1-based index of the offending token
};

// The parse of one text as the calculator found it (in its cache or by
// parsing it), kept by a caller that computes the same text many times so
// that the text is not looked up again. Valid for the calculator that made it.
struct TZKPreparedExpression {
  std::shared_ptr<TZKExpressionItemList> Items;  // null after a parse failure
  TZKParserErrorCode ErrorCode = zkpecOK;
  int32_t CharIndex = -1;  // of the failure
};

class TZKExpressionCalculator : public TObject {
  ZK_CLASS(TZKExpressionCalculator, TObject)

  TZKExpressionCalculator(TObject* AReportSession, TObject* AReportGenerator,
                          TZKGetIdentifierValueEvent AOnGetIdentifierValue, TZKIsFunctionNameEvent AOnGetFunctionInfo,
                          TZKCalculateFunctionEvent AOnCalculateFunction);
  ~TZKExpressionCalculator() override;

  // Computes S: True with the value in Res, or False with the failure details
  // in the properties below.
  bool Execute(const UnicodeString& S, Variant& Res);
  // Finds or parses S as Execute does (the cache sees the same lookups) and
  // keeps the outcome in P; Execute(P, Res) then computes it and leaves the
  // same results and failure details as Execute(S, Res).
  void Prepare(const UnicodeString& S, TZKPreparedExpression& P);
  bool Execute(const TZKPreparedExpression& P, Variant& Res);

  // The truth of values for "!", "&", "|", "if" and comparisons with Booleans;
  // the generator supplies its own. Unassigned: ZKDefaultEvaluateVariant.
  void SetOnEvaluateVariant(TZKEvaluateVariantEvent E);

  // zkpecOK after a successful parse; otherwise the parse failure.
  TZKParserErrorCode GetParserErrorCode() const noexcept { return FParserErrorCode; }
  // Meaningful only after a successful parse.
  TZKReportEvaluatorErrorCode GetEvaluatorErrorCode() const noexcept { return FEvaluatorErrorCode; }
  // The generator error code a callback gave for the failing name.
  int32_t GetIdentifierErrorCode() const noexcept { return FIdentifierErrorCode; }
  const UnicodeString& GetLastIdentifier() const noexcept { return FLastIdentifier; }
  // 1-based index in the text of the failing token; -1 when unknown.
  int32_t GetCharIndex() const noexcept { return FCharIndex; }
  // The postfix list used by the last Execute; null after a parse failure.
  const TZKExpressionItemList* GetLastExpression() const noexcept { return FLastExpression.get(); }

  // A number no other calculator of this process has: a prepared expression
  // kept beyond one run names the calculator it was prepared by with it (an
  // address may be taken again by a later calculator).
  uint64_t GetSerial() const noexcept { return FSerial; }

  TObject* GetReportSession() const noexcept { return FReportSession; }
  TObject* GetReportGenerator() const noexcept { return FReportGenerator; }
  // Number of texts in the parse cache.
  size_t GetCacheCount() const noexcept { return FExpressions ? FExpressions->size() : 0; }

 private:
  struct TCacheEntry {
    std::shared_ptr<TZKExpressionItemList> Items;  // a successful parse
    std::unique_ptr<TZKExpressionErrorRes> Error;  // or its failure
  };
  // Texts ordered by length, then by their bytes: no order is shown, and
  // two texts of different lengths differ at once.
  struct TKeyLess {
    bool operator()(const UnicodeString& A, const UnicodeString& B) const noexcept {
      if (A.size() != B.size()) return A.size() < B.size();
      return std::memcmp(A.data(), B.data(), A.size() * sizeof(Char)) < 0;
    }
  };
  using TCache = std::map<UnicodeString, TCacheEntry, TKeyLess>;

  // The cache entry of a key, or null; creates the cache on first use.
  TCacheEntry* FindExpressionInCache(const UnicodeString& S);
  TCacheEntry& AddToExpressionsCache(const UnicodeString& S);
  void AddErrorToExpressionsCache(const UnicodeString& S, TZKParserErrorCode ErrorCode, int32_t CharIndex);
  void FreeExpressionsCache();

  std::unique_ptr<TCache> FExpressions;
  size_t FCachedTextLength = 0;
  bool FParsing = false;
  TZKGetIdentifierValueEvent FOnGetIdentifierValue;
  TZKIsFunctionNameEvent FOnGetFunctionInfo;
  TZKCalculateFunctionEvent FOnCalculateFunction;
  TZKEvaluateVariantEvent FOnEvaluateVariant;
  TObject* FReportGenerator;
  TObject* FReportSession;
  TZKParserErrorCode FParserErrorCode = zkpecOK;
  TZKReportEvaluatorErrorCode FEvaluatorErrorCode = zkreeOK;
  int32_t FIdentifierErrorCode = 0;
  int32_t FCharIndex = 0;
  std::unique_ptr<TZKOperationStack> FOpStack;
  std::unique_ptr<TZKExpressionEvaluator> FEvaluator;
  std::shared_ptr<TZKExpressionItemList> FLastExpression;
  UnicodeString FLastIdentifier;
  uint64_t FSerial;
};

}  // namespace zk
