/*
 * Builds the message table registered as "Chinese (Big5)". Pairs of message id and traditional
 * Chinese text are laid over the English table, and the result lives in one static object that
 * Table() hands to the other functions. Initialize fills the object and then registers it,
 * Messages gives out its address, and Finalize releases its strings. The texts are UTF-16
 * literals, so Big5 is only part of the language's name here and not the encoding of the strings.
 */
#include "localization/languages/Fmxkxalutf8_chinesebig5.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"報表(&R)"},
    {kxm_pgs_Executing, u"正在執行資料查詢"},
    {kxm_pgs_Applying, u"正在將查詢套用到範本"},
    {kxm_gen_UnknownVariable, u"未知變數「%s」"},
    {kxm_gen_InvalidVariableValue, u"變數「%s」中的值無效"},
    {kxm_gen_UnknownTableGenerationRule, u"未知規則「%s」"},
    {kxm_gen_UnknownField, u"未知欄位「%s」"},
    {kxm_gen_InvalidFieldValue, u"欄位「%s」中的值無效或不受支援"},
    {kxm_gen_UnsupportedFieldType, u"不支援欄位「%s」的類型"},
    {kxm_gen_TypeOrFormatError, u"%s 中的類型或格式錯誤"},
    {kxm_gen_ErrorInExpression, u"運算式錯誤"},
    {kxm_gen_True, u"真"},
    {kxm_gen_False, u"假"},
    {kxm_et_RuleError, u"列產生規則錯誤"},
    {kxm_et_QueryError, u"查詢執行錯誤"},
    {kxm_et_DataFieldError, u"資料欄位錯誤"},
    {kxm_et_FieldError, u"欄位錯誤"},
    {kxm_et_VariableError, u"變數錯誤"},
    {kxm_et_CommandError, u"命令錯誤"},
    {kxm_et_CrossTabError, u"交叉表錯誤"},
    {kxm_et_FunctionError, u"函數錯誤"},
    {kxm_et_ExpressionError, u"運算式錯誤"},
    {kxm_err_RuleInvalidRange, u"列或欄範圍無效"},
    {kxm_err_RuleOverlaps, u"列重疊"},
    {kxm_err_NoQueryProcessor, u"無法為 %s 建立查詢處理器"},
    {kxm_err_QueryExecution, u"%s 執行錯誤"},
    {kxm_err_RecordCountIsRequired, u"此類報表需要在讀取記錄之前知道記錄數"},
    {kxm_err_VariableUnknown, u"未知變數 %s"},
    {kxm_err_VariableInvalidValue, u"%s 的值無效"},
    {kxm_err_VariableInvalidName, u"名稱無效 %s"},
    {kxm_err_VariableUnsupportedObject, u"%s 中的物件不受支援"},
    {kxm_err_FieldUnknown, u"未知欄位 %s"},
    {kxm_err_FieldInvalidValue, u"%s 中的值無效"},
    {kxm_err_FieldUnsupportedType, u"%s 的欄位類型不受支援"},
    {kxm_err_FieldUnknownType, u"%s 中的類型無效"},
    {kxm_err_FieldUnknownRule, u"欄位 %s 中的列產生規則未知"},
    {kxm_err_InvalidTypeCast, u"%s 中的類型轉換無效"},
    {kxm_err_InvalidFormatString, u"格式字串無效 %s"},
    {kxm_err_CustomFieldTypeError, u"自訂欄位類型的資料或格式字串無效"},
    {kxm_err_CommandUnknown, u"未知命令 %s"},
    {kxm_err_CommandNeedsParam, u"%s 中需要參數"},
    {kxm_err_CommandDoesNotNeedParam, u"此命令不能有參數：%s"},
    {kxm_err_CommandWrongParamValue, u"參數值錯誤：%s"},
    {kxm_err_CommandSyntaxError, u"語法錯誤 %s"},
    {kxm_err_CommandUnmatched, u"命令不成對 %s"},
    {kxm_err_CommandMustBeInQuery, u"命令必須位於受查詢影響的內容中：%s"},
    {kxm_err_CommandWrongContext, u"該命令在此情境中無效：%s"},
    {kxm_err_CrossTabInvalid, u"交叉表定義無效"},
    {kxm_err_CrossTabInvalidPosition, u"交叉表標題位置無效"},
    {kxm_err_CrossTabNoRules, u"至少需要一條列產生規則"},
    {kxm_err_CrossTabUnknownField, u"未知欄位 %s"},
    {kxm_err_CrossTabWrongContext, u"交叉表欄位必須位於交叉表標題中"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"記錄與交叉表的欄不相符（將被略過）"},
    {kxm_err_CrossTabDuplicateRecords, u"兩筆或更多記錄與同一個交叉表儲存格相符（除第一筆外均將被略過）"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"同一欄位既用作索引鍵欄位又用作交叉表標題欄位：%s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"沒有欄"},
    {kxm_err_CrossTabTooManyColumns, u"一個群組中的欄太多"},
    {kxm_err_CrossTabTooManyTotalColumns, u"欄的總數太多"},
    {kxm_err_FuncParenthesisExpected, u"%s 中需要括號"},
    {kxm_err_FuncUnknown, u"未知函數 %s"},
    {kxm_err_FuncBadParam, u"%s 中的參數錯誤"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"函數必須位於交叉表的摘要列或摘要欄中"},
    {kxm_err_FunCannotBeCalculated, u"無法計算函數 %s"},
    {kxm_err_ExprParser, u"%s，位於「%s」的位置 %d"},
    {kxm_err_ExprEvaluator, u"%s，位於「%s」的位置 %d"},
    {kxm_err_InternalError, u"內部錯誤"},
    {kxm_perr_NoExponent, u"需要指數"},
    {kxm_perr_UnterminatedString, u"字串未結束"},
    {kxm_perr_UnterminatedIdentifier, u"識別碼未結束"},
    {kxm_perr_BinaryOperationExpected, u"需要二元運算"},
    {kxm_perr_OperandExpected, u"需要運算元"},
    {kxm_perr_FunRequiresBracket, u"函數呼叫需要「(」"},
    {kxm_perr_UnexpectedArgDelimiter, u"非預期的「,」"},
    {kxm_perr_UnmatchedCloseBracket, u"不成對的「)」"},
    {kxm_perr_UnmatchedOpenBracket, u"不成對的「(」"},
    {kxm_perr_ArgumentExpected, u"需要函數引數"},
    {kxm_perr_WrongArgumentCount, u"引數個數錯誤"},
    {kxm_perr_TooManyNestedFunctionCalls, u"巢狀函數呼叫太多"},
    {kxm_perr_EmptyExpression, u"需要運算式"},
    {kxm_eerr_WrongOperandType, u"運算元類型錯誤"},
    {kxm_eerr_WrongArgumentType, u"引數類型錯誤"},
    {kxm_eerr_DivisionByZero, u"除數為零"},
    {kxm_eerr_CompareMismatchedOperands, u"運算元無法比較"},
    {kxm_eerr_NumOverflow, u"溢位錯誤"},
    {kxm_eerr_ArgumentOutOfRange, u"函數引數超出範圍"},
    {kxm_log_GenStarted, u"報表產生已開始"},
    {kxm_log_GenCompleted, u"報表產生已完成"},
    {kxm_log_GenFailed, u"報表產生失敗"},
    {kxm_log_TooManyErrors, u"錯誤太多"},
    {kxm_ri_ReportQueries, u"報表查詢"},
    {kxm_ri_Valid, u"有效"},
    {kxm_ri_Yes, u"是"},
    {kxm_ri_No, u"否"},
    {kxm_ri_RowGenerationRule, u"表格列產生規則"},
    {kxm_ri_LevelN, u"（第 %s 層）"},
    {kxm_ri_KeyFieldsForCrossTab, u"交叉表列的索引鍵欄位"},
    {kxm_ri_WholeDocument, u"整份文件"},
    {kxm_ri_CrossTabHeaderAndColumns, u"交叉表標題和欄"},
    {kxm_ri_ColsFromSourceData, u"欄由與列相同的資料產生"},
    {kxm_ri_ColsFromSourceDataIndep, u"欄由與列相同的資料產生；各層彼此獨立"},
    {kxm_ri_ColsFromSourceDataGroup, u"欄由與列相同的資料產生；僅限現有組合"},
    {kxm_ri_ColsDataQueryIndep, u"欄透過資料查詢產生，彼此獨立"},
    {kxm_ri_ColsDataQuery, u"欄透過一個資料查詢產生"},
    {kxm_ri_ColsDataQueryCascade, u"欄透過資料查詢產生；下層依賴於上層"},
    {kxm_ri_ColsRange, u"欄由值的範圍產生"},
    {kxm_ri_CrossTabLevelN, u"第 %s 層"},
    {kxm_ri_UndefinedField, u"（未定義的欄位）"},
    {kxm_ri_Field_, u"欄位「%s」"},
    {kxm_ri_AndCaptionField_, u"和標題欄位「%s」"},
    {kxm_ri_From1stRGR, u"，來自第一條列產生規則"},
    {kxm_ri_From, u"，來自 "},
    {kxm_ri_OQ, u"「"},
    {kxm_ri_CQ, u"」"},
    {kxm_ri_FieldMatch, u"上面的欄位與列產生規則中的欄位「%s」相符"},
    {kxm_ri_ValuesFromRange, u"從 %s 到 %s、間隔為 %s 的值與列產生規則中的欄位「%s」相符"},
    {kxm_ri_Cell, u"表格儲存格"},
    {kxm_ri_NoDataQueryCheck, u"注意：上表不檢查資料查詢的有效性。"},
    {kxm_ri_EmptyReport, u"範本還沒有資料查詢。"},
    {kxm_ri_EmptyResults, u"此編輯器用於顯示產生的報表。按一下「產生報表」時會自動填入其內容。在儲存或匯出之前，可以對產生的報表進行一些修改。"},
};

// Stands in the unnamed namespace because the other language sources define a Table() in zk too;
// with external linkage these definitions would clash at link time. It returns a reference, not a
// copy, so the table that Initialize fills is the one that Messages and Finalize see.
TKXAMessages& Table() {
  // Constructed on the first call, whichever function makes it, so the order in which static
  // objects of different sources are set up does not matter.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// The address is the same at any time; only the contents change. Code that reads texts through it
// has to run after Initialize and before Finalize.
PKXAMessages Fmxkxalutf8_chinesebig5_Messages() { return &Table(); }

// The placeholders in the texts carry no index, so they are matched by position, and a rewording
// has to keep their number and order. With 1, 10, 2 and Id, kxm_ri_ValuesFromRange reads 從 1 到
// 10、間隔為 2 的值與列產生規則中的欄位「Id」相符.
void Fmxkxalutf8_chinesebig5_Initialize() {
  // The texts write 列 for a table row and 欄 for a column, whereas the simplified Chinese list
  // writes 行 and 列. Converting one list into the other character by character would turn rows into
  // columns: kxm_err_RuleOverlaps is 列重疊 here and 行重叠 there.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Comes after the fill, so the name is not registered for a table that is still unfilled. The
  // address belongs to a static object and stays valid when this function returns.
  KXA_RegisterLanguage(u"Chinese (Big5)", &Table());
}

// The table object itself outlives this call. A pointer obtained earlier still points to it, but
// its texts must no longer be used.
void Fmxkxalutf8_chinesebig5_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
