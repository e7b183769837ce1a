/*
 * Provides the report messages in simplified Chinese under the language name "Chinese
 * (Simplified)". The list of translated texts is merged with the English table into a single
 * static table, which is filled and registered at startup and has its strings released at
 * shutdown. A message id without a row in the list shows up in English, so a newly added message
 * works here before it is translated. The public functions share nothing but that table, and they
 * reach it through Table().
 */
#include "localization/languages/Fmxkxalutf8_chszh.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"报表(&R)"},
    {kxm_pgs_Executing, u"正在执行数据查询"},
    {kxm_pgs_Applying, u"正在将查询应用到模板"},
    {kxm_gen_UnknownVariable, u"未知变量“%s”"},
    {kxm_gen_InvalidVariableValue, u"变量“%s”中的值无效"},
    {kxm_gen_UnknownTableGenerationRule, u"未知规则“%s”"},
    {kxm_gen_UnknownField, u"未知字段“%s”"},
    {kxm_gen_InvalidFieldValue, u"字段“%s”中的值无效或不受支持"},
    {kxm_gen_UnsupportedFieldType, u"不支持字段“%s”的类型"},
    {kxm_gen_TypeOrFormatError, u"%s 中的类型或格式错误"},
    {kxm_gen_ErrorInExpression, u"表达式错误"},
    {kxm_gen_True, u"真"},
    {kxm_gen_False, u"假"},
    {kxm_et_RuleError, u"行生成规则错误"},
    {kxm_et_QueryError, u"查询执行错误"},
    {kxm_et_DataFieldError, u"数据字段错误"},
    {kxm_et_FieldError, u"字段错误"},
    {kxm_et_VariableError, u"变量错误"},
    {kxm_et_CommandError, u"命令错误"},
    {kxm_et_CrossTabError, u"交叉表错误"},
    {kxm_et_FunctionError, u"函数错误"},
    {kxm_et_ExpressionError, u"表达式错误"},
    {kxm_err_RuleInvalidRange, u"行或列范围无效"},
    {kxm_err_RuleOverlaps, u"行重叠"},
    {kxm_err_NoQueryProcessor, u"无法为 %s 创建查询处理器"},
    {kxm_err_QueryExecution, u"%s 执行错误"},
    {kxm_err_RecordCountIsRequired, u"此类报表需要在读取记录之前知道记录数"},
    {kxm_err_VariableUnknown, u"未知变量 %s"},
    {kxm_err_VariableInvalidValue, u"%s 的值无效"},
    {kxm_err_VariableInvalidName, u"名称无效 %s"},
    {kxm_err_VariableUnsupportedObject, u"%s 中的对象不受支持"},
    {kxm_err_FieldUnknown, u"未知字段 %s"},
    {kxm_err_FieldInvalidValue, u"%s 中的值无效"},
    {kxm_err_FieldUnsupportedType, u"%s 的字段类型不受支持"},
    {kxm_err_FieldUnknownType, u"%s 中的类型无效"},
    {kxm_err_FieldUnknownRule, u"字段 %s 中的行生成规则未知"},
    {kxm_err_InvalidTypeCast, u"%s 中的类型转换无效"},
    {kxm_err_InvalidFormatString, u"格式字符串无效 %s"},
    {kxm_err_CustomFieldTypeError, u"自定义字段类型的数据或格式字符串无效"},
    {kxm_err_CommandUnknown, u"未知命令 %s"},
    {kxm_err_CommandNeedsParam, u"%s 中需要参数"},
    {kxm_err_CommandDoesNotNeedParam, u"此命令不能有参数：%s"},
    {kxm_err_CommandWrongParamValue, u"参数值错误：%s"},
    {kxm_err_CommandSyntaxError, u"语法错误 %s"},
    {kxm_err_CommandUnmatched, u"命令不匹配 %s"},
    {kxm_err_CommandMustBeInQuery, u"命令必须位于受查询影响的内容中：%s"},
    {kxm_err_CommandWrongContext, u"该命令在此上下文中无效：%s"},
    {kxm_err_CrossTabInvalid, u"交叉表定义无效"},
    {kxm_err_CrossTabInvalidPosition, u"交叉表表头位置无效"},
    {kxm_err_CrossTabNoRules, u"至少需要一条行生成规则"},
    {kxm_err_CrossTabUnknownField, u"未知字段 %s"},
    {kxm_err_CrossTabWrongContext, u"交叉表字段必须位于交叉表表头中"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"记录与交叉表的列不匹配（将被跳过）"},
    {kxm_err_CrossTabDuplicateRecords, u"两条或更多记录与同一个交叉表单元格匹配（除第一条外均将被跳过）"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"同一字段既用作关键字段又用作交叉表表头字段：%s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"没有列"},
    {kxm_err_CrossTabTooManyColumns, u"一个组中的列太多"},
    {kxm_err_CrossTabTooManyTotalColumns, u"列的总数太多"},
    {kxm_err_FuncParenthesisExpected, u"%s 中需要括号"},
    {kxm_err_FuncUnknown, u"未知函数 %s"},
    {kxm_err_FuncBadParam, u"%s 中的参数错误"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"函数必须位于交叉表的汇总行或汇总列中"},
    {kxm_err_FunCannotBeCalculated, u"无法计算函数 %s"},
    {kxm_err_ExprParser, u"%s，位于“%s”的位置 %d"},
    {kxm_err_ExprEvaluator, u"%s，位于“%s”的位置 %d"},
    {kxm_err_InternalError, u"内部错误"},
    {kxm_perr_NoExponent, u"需要指数"},
    {kxm_perr_UnterminatedString, u"字符串未结束"},
    {kxm_perr_UnterminatedIdentifier, u"标识符未结束"},
    {kxm_perr_BinaryOperationExpected, u"需要二元运算"},
    {kxm_perr_OperandExpected, u"需要操作数"},
    {kxm_perr_FunRequiresBracket, u"函数调用需要“(”"},
    {kxm_perr_UnexpectedArgDelimiter, u"意外的“,”"},
    {kxm_perr_UnmatchedCloseBracket, u"不匹配的“)”"},
    {kxm_perr_UnmatchedOpenBracket, u"不匹配的“(”"},
    {kxm_perr_ArgumentExpected, u"需要函数参数"},
    {kxm_perr_WrongArgumentCount, u"参数个数错误"},
    {kxm_perr_TooManyNestedFunctionCalls, u"嵌套的函数调用太多"},
    {kxm_perr_EmptyExpression, u"需要表达式"},
    {kxm_eerr_WrongOperandType, u"操作数类型错误"},
    {kxm_eerr_WrongArgumentType, u"参数类型错误"},
    {kxm_eerr_DivisionByZero, u"除数为零"},
    {kxm_eerr_CompareMismatchedOperands, u"操作数无法比较"},
    {kxm_eerr_NumOverflow, u"溢出错误"},
    {kxm_eerr_ArgumentOutOfRange, u"函数参数超出范围"},
    {kxm_log_GenStarted, u"报表生成已开始"},
    {kxm_log_GenCompleted, u"报表生成已完成"},
    {kxm_log_GenFailed, u"报表生成失败"},
    {kxm_log_TooManyErrors, u"错误太多"},
    {kxm_ri_ReportQueries, u"报表查询"},
    {kxm_ri_Valid, u"有效"},
    {kxm_ri_Yes, u"是"},
    {kxm_ri_No, u"否"},
    {kxm_ri_RowGenerationRule, u"表格行生成规则"},
    {kxm_ri_LevelN, u"（第 %s 级）"},
    {kxm_ri_KeyFieldsForCrossTab, u"交叉表行的关键字段"},
    {kxm_ri_WholeDocument, u"整个文档"},
    {kxm_ri_CrossTabHeaderAndColumns, u"交叉表表头和列"},
    {kxm_ri_ColsFromSourceData, u"列由与行相同的数据生成"},
    {kxm_ri_ColsFromSourceDataIndep, u"列由与行相同的数据生成；各级相互独立"},
    {kxm_ri_ColsFromSourceDataGroup, u"列由与行相同的数据生成；仅限现有组合"},
    {kxm_ri_ColsDataQueryIndep, u"列通过数据查询生成，彼此独立"},
    {kxm_ri_ColsDataQuery, u"列通过一个数据查询生成"},
    {kxm_ri_ColsDataQueryCascade, u"列通过数据查询生成；下级依赖于上级"},
    {kxm_ri_ColsRange, u"列由值的范围生成"},
    {kxm_ri_CrossTabLevelN, u"第 %s 级"},
    {kxm_ri_UndefinedField, u"（未定义的字段）"},
    {kxm_ri_Field_, u"字段“%s”"},
    {kxm_ri_AndCaptionField_, u"和标题字段“%s”"},
    {kxm_ri_From1stRGR, u"，来自第一条行生成规则"},
    {kxm_ri_From, u"，来自 "},
    {kxm_ri_FieldMatch, u"上面的字段与行生成规则中的字段“%s”匹配"},
    {kxm_ri_ValuesFromRange, u"从 %s 到 %s、步长为 %s 的值与行生成规则中的字段“%s”匹配"},
    {kxm_ri_Cell, u"表格单元格"},
    {kxm_ri_NoDataQueryCheck, u"注意：上表不检查数据查询的有效性。"},
    {kxm_ri_EmptyReport, u"模板还没有数据查询。"},
    {kxm_ri_EmptyResults, u"此编辑器用于显示生成的报表。单击“生成报表”时会自动填充其内容。在保存或导出之前，可以对生成的报表进行一些修改。"},
};

// Gives the functions below one common table. The unnamed namespace keeps the name private to this
// source, so the Table() of another language is a different function with a different object.
TKXAMessages& Table() {
  // As a static object it is zeroed before anything else happens to it, and it keeps its address
  // until the program ends, which the pointers given out below rely on.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Calling this before Initialize is possible and creates the table, but the translated texts are
// not in it yet.
PKXAMessages Fmxkxalutf8_chszh_Messages() { return &Table(); }

// In kxm_menu_Report, the & marks the following letter as the shortcut key, as is usual in Windows
// menu captions. The Chinese word offers no Latin letter to mark, so the text appends one in
// brackets: 报表(&R).
void Fmxkxalutf8_chszh_Initialize() {
  // OwnTexts has no rows for kxm_ri_OQ and kxm_ri_CQ, which the traditional Chinese, Danish and
  // German lists do have, so these two entries keep the English text. The sentences in the list
  // write their quotes “ and ” directly and do not depend on the two entries.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // The name is a plain English string and not a text of the table, so it reads the same whichever
  // language is active. Code that looks the language up by name needs this exact spelling,
  // brackets included.
  KXA_RegisterLanguage(u"Chinese (Simplified)", &Table());
}

// Belongs at the end of the table's use: it is the counterpart of the fill in Initialize, and
// texts read from the table must not be needed after it.
void Fmxkxalutf8_chszh_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
