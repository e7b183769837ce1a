// The built-in English texts of every error a generation can report, the
// grouping of the generator error codes into ten groups, and
// ZKReportGetErrorString, which turns a code (and, for expression errors, the
// calculator that failed) into a group caption and a message.
//
// The message keeps exactly one "%s" in which the caller puts the related text
// (the field code, expression or command) with Format. A "%" in a failing
// identifier is doubled so that it reads as one "%" after that formatting.
// Codes outside the tables read as zkrgeInternalError; a translated template
// that Format rejects falls back to the built-in English one.
#pragma once

#include <array>
#include <cstdint>
#include <shared_mutex>

#include "expressions/fmxZKReportEvaluator.h"
#include "expressions/fmxZKReportLexer.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

enum TZKReportGeneratorErrorType : uint8_t {
  zkretRuleError,
  zkreportQueryError,
  zkretDataFieldError,
  zkretFieldError,
  zkretVariableError,
  zkretCommandError,
  zkretCrossTabError,
  zkretFunctionError,
  zkretExpressionError,
  zkretOtherError
};

// The evaluator results that have their own text.
enum TZKReportEvaluatorErrorCodeForLocalization : uint8_t {
  zkreelWrongOperandType,
  zkreelWrongArgumentType,
  zkreelDivisionByZero,
  zkreelCompareMismatchedOperands,
  zkreelNumOverflow,
  zkreelArgumentOutOfRange
};

using TZKReportGeneratorErrorTypeStr = std::array<UnicodeString, 10>;
using PZKReportGeneratorErrorTypeStr = const TZKReportGeneratorErrorTypeStr*;
using TZKReportGeneratorErrorStr = std::array<UnicodeString, ZKReportGeneratorErrorCount>;
using PZKReportGeneratorErrorStr = const TZKReportGeneratorErrorStr*;
using TZKReportParserErrorStr = std::array<UnicodeString, ZKParserErrorTextCount>;
using PZKReportParserErrorStr = const TZKReportParserErrorStr*;
using TZKReportExprEvalErrorStr = std::array<UnicodeString, 6>;
using PZKReportExprEvalErrorStr = const TZKReportExprEvalErrorStr*;

// A set of generator error codes.
class TZKReportGeneratorErrorSet {
 public:
  constexpr TZKReportGeneratorErrorSet() = default;
  // The codes First..Last inclusive.
  static constexpr TZKReportGeneratorErrorSet Range(int First, int Last) {
    TZKReportGeneratorErrorSet S;
    for (int I = First; I <= Last; ++I) S.FBits |= uint64_t{1} << I;
    return S;
  }
  constexpr bool Contains(int Code) const { return Code >= 0 && Code < 48 && ((FBits >> Code) & 1) != 0; }

 private:
  uint64_t FBits = 0;
};

// The built-in texts. KXA_LocalizeErrorMessages rewrites them while holding
// ZKReportErrorTextsLock exclusively, and the lookups below read them while
// holding it shared, so a lookup in any thread sees the texts of one
// language, never a table half rewritten. A host that writes to them itself
// holds the lock exclusively too (or does so before it starts generations),
// and one that reads them while generations may localize holds it shared.
extern TZKReportGeneratorErrorTypeStr ZKReportGeneratorErrorTypeStr;
extern TZKReportGeneratorErrorStr ZKReportGeneratorErrorStr;
extern TZKReportParserErrorStr ZKReportParserErrorStr;
extern TZKReportExprEvalErrorStr ZKReportExprEvalErrorStr;
extern const std::array<TZKReportGeneratorErrorSet, 10> ZKReportGeneratorErrorGroups;
std::shared_mutex& ZKReportErrorTextsLock();

// Builds the caption of the code's group and its message. For the two
// expression codes RelatedObject is the TZKExpressionCalculator that failed;
// without one the message is the unformatted template. Null tables mean the
// built-in English ones.
void ZKReportGetErrorString(TZKReportGeneratorError ErrorCode, UnicodeString& ErrorTypeStr, UnicodeString& ErrorStr,
                            TObject* RelatedObject, PZKReportGeneratorErrorTypeStr TypeStrs = nullptr,
                            PZKReportGeneratorErrorStr ErrStrs = nullptr,
                            PZKReportParserErrorStr ParserErrStrs = nullptr,
                            PZKReportExprEvalErrorStr EvalErrStrs = nullptr);

// The text index of an evaluator result; False for results without their own text.
bool GetExprEvalErrorIndex(TZKReportEvaluatorErrorCode Code, TZKReportEvaluatorErrorCodeForLocalization& Index);

// The text of a parser result; the codes beyond the translatable table have
// built-in English texts only.
UnicodeString GetParserErrorText(TZKParserErrorCode Code, PZKReportParserErrorStr ParserErrStrs = nullptr);

// Doubles every "%" of S.
void DoublePercentSigns(UnicodeString& S);

}  // namespace zk
