/*
 * Turns a generator error code into a group caption and a message, reading mutable global text
 * tables that are indexed directly by the codes. The built-in tables are guarded by one
 * process-wide shared mutex, so a lookup takes the lock first, picks the caller's or the built-in
 * table, and formats afterwards. Expression errors go through two levels: the calculator supplies
 * a parser or evaluator detail, which is then set into the outer template together with its
 * position. The result still holds a placeholder that the caller fills in a later formatting pass.
 */
#include "expressions/fmxZKReportErrors.h"

#include "expressions/fmxZKReportExprCalculator.h"
#include "rtl/SysUtils.h"

namespace zk {

// The position in this table is the group number, so its order must match
// ZKReportGeneratorErrorGroups and TZKReportGeneratorErrorType; moving one entry alone would put
// captions on the wrong codes.
TZKReportGeneratorErrorTypeStr ZKReportGeneratorErrorTypeStr = {
    u"Row generation rule error", u"Query execution error", u"Data field error", u"Field error",
    u"Variable error",            u"Command error",         u"Cross tabulation error",
    u"Function error",            u"Expression error",      u""};

// Indexed by generator error code, so an entry may not be inserted or moved without changing the
// codes and the ranges in ZKReportGeneratorErrorGroups. The two templates with "%d" are filled
// here with a detail, a literal "%s" and a position; the others are passed on with their "%s"
// still open.
TZKReportGeneratorErrorStr ZKReportGeneratorErrorStr = {
    u"invalid row or column range",
    u"overlapping rows",
    u"can't create query processor for %s",
    u"execution error for %s",
    u"this type of report requires a known record count before retrieving records",
    u"unknown variable %s",
    u"invalid value for %s",
    u"invalid name %s",
    u"unsupported object in %s",
    u"unknown field %s",
    u"invalid value for %s",
    u"unsupported field type for %s",
    u"invalid type in %s",
    u"unknown row generation rule in the field %s",
    u"invalid type casting in %s",
    u"invalid format string %s",
    u"invalid data or format string for a custom field type",
    u"unknown command %s",
    u"parameters are required in %s",
    u"this command must not have parameters: %s",
    u"wrong parameter value: %s",
    u"syntax error %s",
    u"unmatched command %s",
    u"a command must be in content affected by a query: %s",
    u"the command is not valid in its context: %s",
    u"invalid cross-tab definition",
    u"invalid cross-tab header location",
    u"at least one row generation rule is required",
    u"unknown field %s",
    u"cross-tab field must be in a cross-tab header",
    u"a record does not match the cross-tab columns (will be skipped)",
    u"two or more records match the same cross-tab cell (all but the first one will be skipped)",
    u"the same field is used both as a key field as a cross-tab header field: %s",
    u"no columns",
    u"too many columns in a group",
    u"too many total columns",
    u"parenthesis is expected in %s",
    u"unknown function %s",
    u"bad parameters in %s",
    u"function must be in a cross-tab summary rows or columns",
    u"function cannot be calculated",
    u"%s in \"%s\" at position %d",
    u"%s in \"%s\" at position %d",
    u"Internal error"};

// Indexed by parser error code. ParserErrorText handles the codes from ZKParserErrorTextCount
// upwards itself, so translated tables need no entries for them.
TZKReportParserErrorStr ZKReportParserErrorStr = {u"",
                                                        u"Expected exponent",
                                                        u"Unterminated string",
                                                        u"Unterminated identifier",
                                                        u"Expected binary operation",
                                                        u"Expected operand",
                                                        u"Function call requires \"(\"",
                                                        u"Unexpected \",\"",
                                                        u"Unmatched \")\"",
                                                        u"Unmatched \"(\"",
                                                        u"Expected function argument",
                                                        u"Wrong argument count",
                                                        u"Too many nested function calls",
                                                        u"Expected expression"};

// Ordered as TZKReportEvaluatorErrorCodeForLocalization, not as the evaluator's own result codes;
// GetExprEvalErrorIndex translates between the two.
TZKReportExprEvalErrorStr ZKReportExprEvalErrorStr = {
    u"Wrong operand type", u"Wrong argument type", u"Division by zero", u"Incomparable operands",
    u"Overflow error",     u"Function argument is out of range"};

// The ranges are disjoint and together cover codes 0 to 43. They follow the order of the captions,
// not of the codes: codes 5 to 8 stand at index 4 because "Variable error" is the fifth caption.
const std::array<TZKReportGeneratorErrorSet, 10> ZKReportGeneratorErrorGroups = {
    TZKReportGeneratorErrorSet::Range(0, 1),   TZKReportGeneratorErrorSet::Range(2, 4),
    TZKReportGeneratorErrorSet::Range(9, 13),  TZKReportGeneratorErrorSet::Range(14, 16),
    TZKReportGeneratorErrorSet::Range(5, 8),   TZKReportGeneratorErrorSet::Range(17, 24),
    TZKReportGeneratorErrorSet::Range(25, 35), TZKReportGeneratorErrorSet::Range(36, 40),
    TZKReportGeneratorErrorSet::Range(41, 42), TZKReportGeneratorErrorSet::Range(43, 43)};

std::shared_mutex& ZKReportErrorTextsLock() {
  // Never destroyed: lookups may run in threads that outlive static destructors.
  static auto* lock = new std::shared_mutex;
  return *lock;
}

namespace {

bool IsValidGeneratorError(int Code) { return Code >= 0 && Code < ZKReportGeneratorErrorCount; }

// Format that never raises: a template the formatter rejects is formatted as
// Fallback instead (the built-in text), and as it stands if that fails too.
UnicodeString SafeFormat(const UnicodeString& Template, const UnicodeString& Fallback,
                         const std::vector<TVarRec>& Args) {
  try {
    return Format(Template, Args);
  } catch (const Exception&) {
  }
  try {
    return Format(Fallback, Args);
  } catch (const Exception&) {
  }
  return Template;
}

}  // namespace

// Prepares text that will pass through one more formatting: "a%b" becomes "a%%b", which Format
// turns back into "a%b". Calling it twice on the same text would leave a doubled sign in the
// message.
void DoublePercentSigns(UnicodeString& S) {
  UnicodeString Out;
  Out.reserve(S.size());
  for (Char C : S) {
    Out.push_back(C);
    if (C == u'%') Out.push_back(u'%');
  }
  S = std::move(Out);
}

// Index is written only when the result is True, so a caller must test the result before reading
// it.
bool GetExprEvalErrorIndex(TZKReportEvaluatorErrorCode Code, TZKReportEvaluatorErrorCodeForLocalization& Index) {
  switch (Code) {
    case zkreeWrongOperandType: Index = zkreelWrongOperandType; return true;
    case zkreeWrongArgumentType: Index = zkreelWrongArgumentType; return true;
    case zkreeDivisionByZero: Index = zkreelDivisionByZero; return true;
    case zkreeCompareMismatchedOperands: Index = zkreelCompareMismatchedOperands; return true;
    case zkreeNumOverflow: Index = zkreelNumOverflow; return true;
    case zkreeArgumentOutOfRange: Index = zkreelArgumentOutOfRange; return true;
    default: return false;
  }
}

namespace {

// GetParserErrorText for a caller that holds the lock when it is needed.
UnicodeString ParserErrorText(TZKParserErrorCode Code, PZKReportParserErrorStr ParserErrStrs) {
  // With a null table this reads the shared built-in one, so the caller must already hold
  // ZKReportErrorTextsLock.
  if (!ParserErrStrs) ParserErrStrs = &ZKReportParserErrorStr;
  if (Code < ZKParserErrorTextCount) return (*ParserErrStrs)[Code];
  switch (Code) {
    case zkpecExpressionTooLong: return u"Expression is too long";
    case zkpecTooManyNestedBrackets: return u"Too many nested brackets";
    default: return UnicodeString();
  }
}

}  // namespace

UnicodeString GetParserErrorText(TZKParserErrorCode Code, PZKReportParserErrorStr ParserErrStrs) {
  // A caller's own table is not covered by the lock, so it is read without taking it; the caller
  // keeps it unchanged during the call.
  if (ParserErrStrs) return ParserErrorText(Code, ParserErrStrs);
  std::shared_lock<std::shared_mutex> lock(ZKReportErrorTextsLock());
  return ParserErrorText(Code, nullptr);
}

void ZKReportGetErrorString(TZKReportGeneratorError ErrorCode, UnicodeString& ErrorTypeStr, UnicodeString& ErrorStr,
                            TObject* RelatedObject, PZKReportGeneratorErrorTypeStr TypeStrs,
                            PZKReportGeneratorErrorStr ErrStrs, PZKReportParserErrorStr ParserErrStrs,
                            PZKReportExprEvalErrorStr EvalErrStrs) {
  ErrorTypeStr.clear();
  ErrorStr.clear();
  // The built-in tables are read as one (see the header); the English
  // fall-back templates are among them.
  std::shared_lock<std::shared_mutex> lock(ZKReportErrorTextsLock());
  if (!TypeStrs) TypeStrs = &ZKReportGeneratorErrorTypeStr;
  if (!ErrStrs) ErrStrs = &ZKReportGeneratorErrorStr;
  if (!EvalErrStrs) EvalErrStrs = &ZKReportExprEvalErrorStr;
  // From here on the code is a valid index into both the chosen and the built-in message table,
  // which TextOf and BuiltInOf rely on as they do no checking.
  const int Code = IsValidGeneratorError(ErrorCode) ? static_cast<int>(ErrorCode) : zkrgeInternalError;
  auto TextOf = [&](int C) -> const UnicodeString& { return (*ErrStrs)[static_cast<size_t>(C)]; };
  auto BuiltInOf = [](int C) -> const UnicodeString& { return ZKReportGeneratorErrorStr[static_cast<size_t>(C)]; };

  // Default for codes without special treatment: the template goes out unformatted, for example
  // "unknown variable %s", and the caller supplies the name.
  ErrorStr = TextOf(Code);
  const TZKExpressionCalculator* Calc = ObjectAs<TZKExpressionCalculator>(RelatedObject);
  if (Calc && Code == zkrExpressionParserError) {
    // "%s" is passed as an argument so that the placeholder survives this formatting: detail
    // "Expected operand" at position 7 gives: Expected operand in "%s" at position 7.
    // ParserErrorText is called instead of GetParserErrorText because the lock is already held,
    // and a std::shared_mutex must not be locked again by the same thread.
    ErrorStr = SafeFormat(TextOf(Code), BuiltInOf(Code),
                          {ParserErrorText(Calc->GetParserErrorCode(), ParserErrStrs), UnicodeString(u"%s"),
                           Calc->GetCharIndex()});
  } else if (Calc && Code == zkrExpressionEvaluationError) {
    TZKReportEvaluatorErrorCodeForLocalization Index;
    if (Calc->GetEvaluatorErrorCode() == zkreeUnknownVariableOrFunctionError) {
      // A code a callback left unset or out of range reads as the internal error.
      const int IdCode = IsValidGeneratorError(Calc->GetIdentifierErrorCode()) ? Calc->GetIdentifierErrorCode()
                                                                               : zkrgeInternalError;
      // The name is only an argument in the next two formatting steps, so its doubled "%" passes
      // through both unchanged and is reduced by the caller's final Format. Without the doubling,
      // a name such as "a%s" would add a second placeholder.
      UnicodeString Name = Calc->GetLastIdentifier();
      DoublePercentSigns(Name);
      UnicodeString Detail = SafeFormat(TextOf(IdCode), BuiltInOf(IdCode), {Name});
      ErrorStr = SafeFormat(TextOf(Code), BuiltInOf(Code), {Detail, UnicodeString(u"%s"), Calc->GetCharIndex()});
    } else if (GetExprEvalErrorIndex(Calc->GetEvaluatorErrorCode(), Index)) {
      ErrorStr = SafeFormat(TextOf(Code), BuiltInOf(Code),
                            {(*EvalErrStrs)[Index], UnicodeString(u"%s"), Calc->GetCharIndex()});
    } else {
      // Evaluator results without a text of their own, such as zkreeOperandNeeded or
      // zkreeTooManyOperands, end here.
      ErrorStr = TextOf(zkrgeInternalError);
    }
  }
  // The position of the matching set doubles as the index of the caption; the sets do not overlap,
  // so the first match is the sole one.
  for (size_t G = 0; G < ZKReportGeneratorErrorGroups.size(); ++G) {
    if (ZKReportGeneratorErrorGroups[G].Contains(Code)) {
      ErrorTypeStr = (*TypeStrs)[G];
      break;
    }
  }
}

}  // namespace zk
