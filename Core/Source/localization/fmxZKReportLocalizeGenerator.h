// Copies the texts of a language into a generator's customisable texts and
// into the error-text arrays that generations and hosts format messages with.
// Both routines take the language of Component (the default language for
// null; any other component must be a report generator).
#pragma once

#include "expressions/fmxZKReportErrors.h"
#include "localization/fmxZKReportLocalize.h"

namespace zk {

// Sets the generator's error templates and its Boolean words (texts 0 to 7,
// 9 and 10) from the language; the native-format keyword and the text of an
// invalid function result stay as they are.
void KXA_LocalizeReportGenerator(TCustomZKReportGenerator* Generator, TCustomZKReportGenerator* Component = nullptr);

// Fills the error-group captions 0 to 8, the 44 generator error texts, the
// parser texts 1 to 13 and the six evaluation error texts from the language.
// A null array stands for the built-in one of the error module; group
// caption 9 and parser text 0 stay as they are.
void KXA_LocalizeErrorMessages(TCustomZKReportGenerator* Component, TZKReportGeneratorErrorTypeStr* ErrorTypeTexts = nullptr,
                               TZKReportGeneratorErrorStr* ErrorTexts = nullptr,
                               TZKReportParserErrorStr* ParserErrorTexts = nullptr,
                               TZKReportExprEvalErrorStr* EvalErrorTexts = nullptr);

}  // namespace zk
