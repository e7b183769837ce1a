/*
 * Provides the Korean texts for report generation, from the menu title and progress lines to error
 * messages and the description of a report's queries. Initialize merges the constant list with the
 * English texts into a static table and registers it; the accessor then gives out that same table,
 * and Finalize releases its strings. The order matters, because the table exists from its first
 * use but has no texts until Initialize has run. An ID that is missing from the list is no error:
 * its message simply appears in English.
 */
#include "localization/languages/Fmxkxalutf8_kr.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"보고서(&R)"},
    {kxm_pgs_Executing, u"데이터 쿼리 실행 중"},
    {kxm_pgs_Applying, u"쿼리를 템플릿에 적용하는 중"},
    {kxm_gen_UnknownVariable, u"알 수 없는 변수 “%s”"},
    {kxm_gen_InvalidVariableValue, u"변수 “%s”의 값이 잘못되었습니다"},
    {kxm_gen_UnknownTableGenerationRule, u"알 수 없는 규칙 “%s”"},
    {kxm_gen_UnknownField, u"알 수 없는 필드 “%s”"},
    {kxm_gen_InvalidFieldValue, u"필드 “%s”의 값이 잘못되었거나 지원되지 않습니다"},
    {kxm_gen_UnsupportedFieldType, u"필드 “%s”의 형식은 지원되지 않습니다"},
    {kxm_gen_TypeOrFormatError, u"%s의 형식 또는 서식이 잘못되었습니다"},
    {kxm_gen_ErrorInExpression, u"식 오류"},
    {kxm_gen_True, u"참"},
    {kxm_gen_False, u"거짓"},
    {kxm_et_RuleError, u"행 생성 규칙 오류"},
    {kxm_et_QueryError, u"쿼리 실행 오류"},
    {kxm_et_DataFieldError, u"데이터 필드 오류"},
    {kxm_et_FieldError, u"필드 오류"},
    {kxm_et_VariableError, u"변수 오류"},
    {kxm_et_CommandError, u"명령 오류"},
    {kxm_et_CrossTabError, u"교차 집계 오류"},
    {kxm_et_FunctionError, u"함수 오류"},
    {kxm_et_ExpressionError, u"식 오류"},
    {kxm_err_RuleInvalidRange, u"행 또는 열 범위가 잘못되었습니다"},
    {kxm_err_RuleOverlaps, u"행이 겹칩니다"},
    {kxm_err_NoQueryProcessor, u"%s에 대한 쿼리 프로세서를 만들 수 없습니다"},
    {kxm_err_QueryExecution, u"%s 실행 오류"},
    {kxm_err_RecordCountIsRequired, u"이 보고서 유형은 레코드를 가져오기 전에 레코드 수를 알아야 합니다"},
    {kxm_err_VariableUnknown, u"알 수 없는 변수 %s"},
    {kxm_err_VariableInvalidValue, u"%s의 값이 잘못되었습니다"},
    {kxm_err_VariableInvalidName, u"잘못된 이름 %s"},
    {kxm_err_VariableUnsupportedObject, u"%s의 개체는 지원되지 않습니다"},
    {kxm_err_FieldUnknown, u"알 수 없는 필드 %s"},
    {kxm_err_FieldInvalidValue, u"%s의 값이 잘못되었습니다"},
    {kxm_err_FieldUnsupportedType, u"%s의 필드 형식은 지원되지 않습니다"},
    {kxm_err_FieldUnknownType, u"%s의 형식이 잘못되었습니다"},
    {kxm_err_FieldUnknownRule, u"필드 %s의 행 생성 규칙을 알 수 없습니다"},
    {kxm_err_InvalidTypeCast, u"%s의 형식 변환이 잘못되었습니다"},
    {kxm_err_InvalidFormatString, u"잘못된 서식 문자열 %s"},
    {kxm_err_CustomFieldTypeError, u"사용자 지정 필드 형식의 데이터 또는 서식 문자열이 잘못되었습니다"},
    {kxm_err_CommandUnknown, u"알 수 없는 명령 %s"},
    {kxm_err_CommandNeedsParam, u"%s에 매개 변수가 필요합니다"},
    {kxm_err_CommandDoesNotNeedParam, u"이 명령에는 매개 변수를 사용할 수 없습니다: %s"},
    {kxm_err_CommandWrongParamValue, u"잘못된 매개 변수 값: %s"},
    {kxm_err_CommandSyntaxError, u"구문 오류 %s"},
    {kxm_err_CommandUnmatched, u"짝이 맞지 않는 명령 %s"},
    {kxm_err_CommandMustBeInQuery, u"명령은 쿼리가 적용되는 내용 안에 있어야 합니다: %s"},
    {kxm_err_CommandWrongContext, u"이 컨텍스트에서는 명령이 유효하지 않습니다: %s"},
    {kxm_err_CrossTabInvalid, u"교차 집계 정의가 잘못되었습니다"},
    {kxm_err_CrossTabInvalidPosition, u"교차 집계 머리글 위치가 잘못되었습니다"},
    {kxm_err_CrossTabNoRules, u"행 생성 규칙이 하나 이상 필요합니다"},
    {kxm_err_CrossTabUnknownField, u"알 수 없는 필드 %s"},
    {kxm_err_CrossTabWrongContext, u"교차 집계 필드는 교차 집계 머리글에 있어야 합니다"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"레코드가 교차 집계 열과 일치하지 않습니다(건너뜀)"},
    {kxm_err_CrossTabDuplicateRecords, u"둘 이상의 레코드가 같은 교차 집계 셀과 일치합니다(첫 번째를 제외하고 건너뜀)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"같은 필드가 키 필드와 교차 집계 머리글 필드로 모두 사용됩니다: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"열이 없습니다"},
    {kxm_err_CrossTabTooManyColumns, u"그룹의 열이 너무 많습니다"},
    {kxm_err_CrossTabTooManyTotalColumns, u"전체 열이 너무 많습니다"},
    {kxm_err_FuncParenthesisExpected, u"%s에 괄호가 필요합니다"},
    {kxm_err_FuncUnknown, u"알 수 없는 함수 %s"},
    {kxm_err_FuncBadParam, u"%s의 매개 변수가 잘못되었습니다"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"함수는 교차 집계의 요약 행 또는 열에 있어야 합니다"},
    {kxm_err_FunCannotBeCalculated, u"함수 %s을(를) 계산할 수 없습니다"},
    {kxm_err_ExprParser, u"%s (식 “%s”, 위치 %d)"},
    {kxm_err_ExprEvaluator, u"%s (식 “%s”, 위치 %d)"},
    {kxm_err_InternalError, u"내부 오류"},
    {kxm_perr_NoExponent, u"지수가 필요합니다"},
    {kxm_perr_UnterminatedString, u"끝나지 않은 문자열"},
    {kxm_perr_UnterminatedIdentifier, u"끝나지 않은 식별자"},
    {kxm_perr_BinaryOperationExpected, u"이항 연산이 필요합니다"},
    {kxm_perr_OperandExpected, u"피연산자가 필요합니다"},
    {kxm_perr_FunRequiresBracket, u"함수 호출에는 “(”가 필요합니다"},
    {kxm_perr_UnexpectedArgDelimiter, u"예기치 않은 “,”"},
    {kxm_perr_UnmatchedCloseBracket, u"짝이 맞지 않는 “)”"},
    {kxm_perr_UnmatchedOpenBracket, u"짝이 맞지 않는 “(”"},
    {kxm_perr_ArgumentExpected, u"함수 인수가 필요합니다"},
    {kxm_perr_WrongArgumentCount, u"인수 개수가 잘못되었습니다"},
    {kxm_perr_TooManyNestedFunctionCalls, u"중첩된 함수 호출이 너무 많습니다"},
    {kxm_perr_EmptyExpression, u"식이 필요합니다"},
    {kxm_eerr_WrongOperandType, u"피연산자 형식이 잘못되었습니다"},
    {kxm_eerr_WrongArgumentType, u"인수 형식이 잘못되었습니다"},
    {kxm_eerr_DivisionByZero, u"0으로 나누기"},
    {kxm_eerr_CompareMismatchedOperands, u"비교할 수 없는 피연산자"},
    {kxm_eerr_NumOverflow, u"오버플로 오류"},
    {kxm_eerr_ArgumentOutOfRange, u"함수 인수가 범위를 벗어났습니다"},
    {kxm_log_GenStarted, u"보고서 생성이 시작되었습니다"},
    {kxm_log_GenCompleted, u"보고서 생성이 완료되었습니다"},
    {kxm_log_GenFailed, u"보고서 생성에 실패했습니다"},
    {kxm_log_TooManyErrors, u"오류가 너무 많습니다"},
    {kxm_ri_ReportQueries, u"보고서 쿼리"},
    {kxm_ri_Valid, u"유효"},
    {kxm_ri_Yes, u"예"},
    {kxm_ri_No, u"아니요"},
    {kxm_ri_RowGenerationRule, u"표 행 생성 규칙"},
    {kxm_ri_LevelN, u"(수준 %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"교차 집계 행의 키 필드"},
    {kxm_ri_WholeDocument, u"전체 문서"},
    {kxm_ri_CrossTabHeaderAndColumns, u"교차 집계 머리글 및 열"},
    {kxm_ri_ColsFromSourceData, u"열은 행과 같은 데이터에서 생성됩니다"},
    {kxm_ri_ColsFromSourceDataIndep, u"열은 행과 같은 데이터에서 생성됩니다. 수준은 서로 독립적입니다"},
    {kxm_ri_ColsFromSourceDataGroup, u"열은 행과 같은 데이터에서 생성됩니다. 기존 조합에서만 생성됩니다"},
    {kxm_ri_ColsDataQueryIndep, u"열은 데이터 쿼리를 사용하여 서로 독립적으로 생성됩니다"},
    {kxm_ri_ColsDataQuery, u"열은 데이터 쿼리를 사용하여 생성됩니다"},
    {kxm_ri_ColsDataQueryCascade, u"열은 데이터 쿼리를 사용하여 생성됩니다. 하위 수준은 상위 수준에 따라 달라집니다"},
    {kxm_ri_ColsRange, u"열은 값 범위에서 생성됩니다"},
    {kxm_ri_CrossTabLevelN, u"수준 %s"},
    {kxm_ri_UndefinedField, u"(정의되지 않은 필드)"},
    {kxm_ri_Field_, u"필드 “%s”"},
    {kxm_ri_AndCaptionField_, u" 및 캡션 필드 “%s”"},
    {kxm_ri_From1stRGR, u", 첫 번째 행 생성 규칙에서"},
    {kxm_ri_From, u", 원본: "},
    {kxm_ri_FieldMatch, u"위 필드는 행 생성 규칙의 필드 “%s”와 일치시킵니다"},
    {kxm_ri_ValuesFromRange, u"%s부터 %s까지 간격 %s의 값은 행 생성 규칙의 필드 “%s”와 일치시킵니다"},
    {kxm_ri_Cell, u"표 셀"},
    {kxm_ri_NoDataQueryCheck, u"참고: 위 표에서는 데이터 쿼리의 유효성을 검사하지 않습니다."},
    {kxm_ri_EmptyReport, u"템플릿에 아직 데이터 쿼리가 없습니다."},
    {kxm_ri_EmptyResults, u"이 편집기는 생성된 보고서를 표시합니다. “보고서 만들기”를 클릭하면 내용이 자동으로 채워집니다. 생성된 보고서는 저장하거나 내보내기 전에 변경할 수 있습니다."},
};

// Returns a reference so that the fill and the release change the one shared table; returning by
// value would fill a temporary copy and leave the registered table without texts.
TKXAMessages& Table() {
  // A local static is constructed once, on first use, and keeps its address for the rest of the
  // run. The registration relies on this, since it is given a pointer to the table.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Does not fill the table on demand: a call made before Initialize gets a valid pointer to a table
// that has no Korean texts yet.
PKXAMessages Fmxkxalutf8_kr_Messages() { return &Table(); }

// The list has no rows for kxm_ri_OQ and kxm_ri_CQ, so these two quotation marks come from the
// English table, while the Korean texts write “ and ” directly. Whoever changes the quotation
// style here has to add both rows, or the marks will differ within one report description.
void Fmxkxalutf8_kr_Initialize() {
  // The array is passed without a count and has no closing row, so its length has to come from its
  // type; a plain pointer would lose it. In the rows, each placeholder must keep its kind and
  // place: kxm_err_ExprEvaluator takes two texts and an integer, so "0으로 나누기", "1/0" and 1 give
  // "0으로 나누기 (식 “1/0”, 위치 1)". The form 을(를) in kxm_err_FunCannotBeCalculated names both
  // particles, because the right one depends on the last sound of the inserted name.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // The language is registered as "Korean", although the file and its functions use the short form
  // kr; a search by name needs the full word. Registering last keeps a half-filled table from
  // being offered.
  KXA_RegisterLanguage(u"Korean", &Table());
}

// Counterpart of Initialize, to be called when no code reads the Korean texts any more. The static
// table itself is not deleted.
void Fmxkxalutf8_kr_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
