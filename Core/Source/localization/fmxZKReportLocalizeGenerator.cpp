#include "localization/fmxZKReportLocalizeGenerator.h"

#include <cstddef>

#include "generation/fmxZKReportGenerator.h"

namespace zk {

namespace {

struct TGeneratorTextSource {
  TZKReportGeneratorTextItem Item;
  TKXMessageID Msg;
};

// Items absent from this list keep the text the generator already has.
constexpr TGeneratorTextSource GeneratorTexts[] = {
    {zkrgtiUnknownVariable, kxm_gen_UnknownVariable},
    {zkrgtiInvalidVariableValue, kxm_gen_InvalidVariableValue},
    {zkrgtiUnknownTableGenerationRule, kxm_gen_UnknownTableGenerationRule},
    {zkrgtiUnknownField, kxm_gen_UnknownField},
    {zkrgtiInvalidFieldValue, kxm_gen_InvalidFieldValue},
    {zkrgtiUnsupportedFieldType, kxm_gen_UnsupportedFieldType},
    {zkrgtiTypeOrFormatError, kxm_gen_TypeOrFormatError},
    {zkrgtiErrorInExpression, kxm_gen_ErrorInExpression},
    {zkrgtiTrue, kxm_gen_True},
    {zkrgtiFalse, kxm_gen_False},
};

// Array[First..First+Count-1] := the messages from FirstMsg on.
template <class TArray>
void CopyMessages(TArray& Array, size_t First, size_t Count, TKXMessageID FirstMsg,
                  TCustomZKReportGenerator* Component) {
  for (size_t I = 0; I < Count && First + I < Array.size(); ++I)
    Array[First + I] = KXA_GetUS(static_cast<TKXMessageID>(FirstMsg + I), Component);
}

}  // namespace

void KXA_LocalizeReportGenerator(TCustomZKReportGenerator* Generator, TCustomZKReportGenerator* Component) {
  if (!Generator) return;
  TZKReportGeneratorTexts* Texts = Generator->GetTexts();
  // All lookups share one language index, so an index beyond the registry throws at the first one,
  // before any text is set.
  for (const TGeneratorTextSource& Source : GeneratorTexts)
    Texts->SetText(Source.Item, KXA_GetUS(Source.Msg, Component));
}

void KXA_LocalizeErrorMessages(TCustomZKReportGenerator* Component, TZKReportGeneratorErrorTypeStr* ErrorTypeTexts,
                               TZKReportGeneratorErrorStr* ErrorTexts, TZKReportParserErrorStr* ParserErrorTexts,
                               TZKReportExprEvalErrorStr* EvalErrorTexts) {
  if (!ErrorTypeTexts) ErrorTypeTexts = &ZKReportGeneratorErrorTypeStr;
  if (!ErrorTexts) ErrorTexts = &ZKReportGeneratorErrorStr;
  if (!ParserErrorTexts) ParserErrorTexts = &ZKReportParserErrorStr;
  if (!EvalErrorTexts) EvalErrorTexts = &ZKReportExprEvalErrorStr;
  // Every text is looked up first, so that a failing lookup (an index beyond
  // the registry) leaves all four arrays as they were; then all four are
  // put in place at once, under the lock that lookups of the built-in
  // arrays hold (a reader sees the old texts or the new ones, never a mix).
  TZKReportGeneratorErrorTypeStr Types;
  TZKReportGeneratorErrorStr Errors;
  TZKReportParserErrorStr Parser;
  TZKReportExprEvalErrorStr Eval;
  {
    std::shared_lock<std::shared_mutex> lock(ZKReportErrorTextsLock());
    Types = *ErrorTypeTexts;
    Errors = *ErrorTexts;
    Parser = *ParserErrorTexts;
    Eval = *EvalErrorTexts;
  }
  CopyMessages(Types, 0, kxm_et_ExpressionError - kxm_et_RuleError + 1, kxm_et_RuleError, Component);
  CopyMessages(Errors, 0, kxm_err_InternalError - kxm_err_RuleInvalidRange + 1, kxm_err_RuleInvalidRange, Component);
  CopyMessages(Parser, 1, kxm_perr_EmptyExpression - kxm_perr_NoExponent + 1, kxm_perr_NoExponent, Component);
  CopyMessages(Eval, 0, kxm_eerr_ArgumentOutOfRange - kxm_eerr_WrongOperandType + 1, kxm_eerr_WrongOperandType,
               Component);
  std::unique_lock<std::shared_mutex> lock(ZKReportErrorTextsLock());
  *ErrorTypeTexts = std::move(Types);
  *ErrorTexts = std::move(Errors);
  *ParserErrorTexts = std::move(Parser);
  *EvalErrorTexts = std::move(Eval);
}

}  // namespace zk
