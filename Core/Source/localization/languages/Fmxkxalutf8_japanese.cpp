/*
 * Supplies the Japanese wording of a report generator's messages: the menu title, progress and log
 * lines, error texts and the phrases that describe a report's queries. A constant list of ID and
 * text pairs is laid over the English texts in one static table, which is then registered under a
 * language name. The public functions share that table, so Initialize has to run before its texts
 * are read, and Finalize comes last. The literals are UTF-16, and the compiler must read this file
 * in the encoding it is saved in, or the characters come out garbled.
 */
#include "localization/languages/Fmxkxalutf8_japanese.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"レポート(&R)"},
    {kxm_pgs_Executing, u"データクエリを実行しています"},
    {kxm_pgs_Applying, u"クエリをテンプレートに適用しています"},
    {kxm_gen_UnknownVariable, u"不明な変数「%s」"},
    {kxm_gen_InvalidVariableValue, u"変数「%s」の値が無効です"},
    {kxm_gen_UnknownTableGenerationRule, u"不明なルール「%s」"},
    {kxm_gen_UnknownField, u"不明なフィールド「%s」"},
    {kxm_gen_InvalidFieldValue, u"フィールド「%s」の値が無効かサポートされていません"},
    {kxm_gen_UnsupportedFieldType, u"フィールド「%s」の型はサポートされていません"},
    {kxm_gen_TypeOrFormatError, u"%s の型または書式が正しくありません"},
    {kxm_gen_ErrorInExpression, u"式にエラーがあります"},
    {kxm_gen_True, u"真"},
    {kxm_gen_False, u"偽"},
    {kxm_et_RuleError, u"行生成ルールのエラー"},
    {kxm_et_QueryError, u"クエリ実行エラー"},
    {kxm_et_DataFieldError, u"データフィールドのエラー"},
    {kxm_et_FieldError, u"フィールドのエラー"},
    {kxm_et_VariableError, u"変数のエラー"},
    {kxm_et_CommandError, u"コマンドのエラー"},
    {kxm_et_CrossTabError, u"クロス集計のエラー"},
    {kxm_et_FunctionError, u"関数のエラー"},
    {kxm_et_ExpressionError, u"式のエラー"},
    {kxm_err_RuleInvalidRange, u"行または列の範囲が無効です"},
    {kxm_err_RuleOverlaps, u"行が重なっています"},
    {kxm_err_NoQueryProcessor, u"%s のクエリプロセッサを作成できません"},
    {kxm_err_QueryExecution, u"%s の実行エラー"},
    {kxm_err_RecordCountIsRequired, u"この種類のレポートでは、レコードを取得する前にレコード数が必要です"},
    {kxm_err_VariableUnknown, u"不明な変数 %s"},
    {kxm_err_VariableInvalidValue, u"%s の値が無効です"},
    {kxm_err_VariableInvalidName, u"無効な名前 %s"},
    {kxm_err_VariableUnsupportedObject, u"%s のオブジェクトはサポートされていません"},
    {kxm_err_FieldUnknown, u"不明なフィールド %s"},
    {kxm_err_FieldInvalidValue, u"%s の値が無効です"},
    {kxm_err_FieldUnsupportedType, u"%s のフィールド型はサポートされていません"},
    {kxm_err_FieldUnknownType, u"%s の型が無効です"},
    {kxm_err_FieldUnknownRule, u"フィールド %s の行生成ルールが不明です"},
    {kxm_err_InvalidTypeCast, u"%s の型変換が無効です"},
    {kxm_err_InvalidFormatString, u"無効な書式文字列 %s"},
    {kxm_err_CustomFieldTypeError, u"カスタムフィールド型のデータまたは書式文字列が無効です"},
    {kxm_err_CommandUnknown, u"不明なコマンド %s"},
    {kxm_err_CommandNeedsParam, u"%s にはパラメータが必要です"},
    {kxm_err_CommandDoesNotNeedParam, u"このコマンドにパラメータは指定できません: %s"},
    {kxm_err_CommandWrongParamValue, u"パラメータの値が正しくありません: %s"},
    {kxm_err_CommandSyntaxError, u"構文エラー %s"},
    {kxm_err_CommandUnmatched, u"対応しないコマンド %s"},
    {kxm_err_CommandMustBeInQuery, u"コマンドはクエリの対象となる内容の中に置く必要があります: %s"},
    {kxm_err_CommandWrongContext, u"このコンテキストではコマンドは無効です: %s"},
    {kxm_err_CrossTabInvalid, u"クロス集計の定義が無効です"},
    {kxm_err_CrossTabInvalidPosition, u"クロス集計の見出しの位置が無効です"},
    {kxm_err_CrossTabNoRules, u"行生成ルールが少なくとも 1 つ必要です"},
    {kxm_err_CrossTabUnknownField, u"不明なフィールド %s"},
    {kxm_err_CrossTabWrongContext, u"クロス集計フィールドはクロス集計の見出しに置く必要があります"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"レコードがクロス集計の列に一致しません (スキップされます)"},
    {kxm_err_CrossTabDuplicateRecords, u"複数のレコードが同じクロス集計セルに一致します (最初のもの以外はスキップされます)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"同じフィールドがキーフィールドとクロス集計の見出しフィールドの両方に使われています: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"列がありません"},
    {kxm_err_CrossTabTooManyColumns, u"グループ内の列が多すぎます"},
    {kxm_err_CrossTabTooManyTotalColumns, u"列の合計数が多すぎます"},
    {kxm_err_FuncParenthesisExpected, u"%s に括弧が必要です"},
    {kxm_err_FuncUnknown, u"不明な関数 %s"},
    {kxm_err_FuncBadParam, u"%s のパラメータが正しくありません"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"関数はクロス集計の集計行または集計列に置く必要があります"},
    {kxm_err_FunCannotBeCalculated, u"関数 %s を計算できません"},
    {kxm_err_ExprParser, u"%s (式「%s」の位置 %d)"},
    {kxm_err_ExprEvaluator, u"%s (式「%s」の位置 %d)"},
    {kxm_err_InternalError, u"内部エラー"},
    {kxm_perr_NoExponent, u"指数が必要です"},
    {kxm_perr_UnterminatedString, u"文字列が閉じられていません"},
    {kxm_perr_UnterminatedIdentifier, u"識別子が閉じられていません"},
    {kxm_perr_BinaryOperationExpected, u"二項演算子が必要です"},
    {kxm_perr_OperandExpected, u"オペランドが必要です"},
    {kxm_perr_FunRequiresBracket, u"関数呼び出しには「(」が必要です"},
    {kxm_perr_UnexpectedArgDelimiter, u"予期しない「,」"},
    {kxm_perr_UnmatchedCloseBracket, u"対応しない「)」"},
    {kxm_perr_UnmatchedOpenBracket, u"対応しない「(」"},
    {kxm_perr_ArgumentExpected, u"関数の引数が必要です"},
    {kxm_perr_WrongArgumentCount, u"引数の数が正しくありません"},
    {kxm_perr_TooManyNestedFunctionCalls, u"関数呼び出しの入れ子が深すぎます"},
    {kxm_perr_EmptyExpression, u"式が必要です"},
    {kxm_eerr_WrongOperandType, u"オペランドの型が正しくありません"},
    {kxm_eerr_WrongArgumentType, u"引数の型が正しくありません"},
    {kxm_eerr_DivisionByZero, u"0 による除算"},
    {kxm_eerr_CompareMismatchedOperands, u"比較できないオペランド"},
    {kxm_eerr_NumOverflow, u"オーバーフロー エラー"},
    {kxm_eerr_ArgumentOutOfRange, u"関数の引数が範囲外です"},
    {kxm_log_GenStarted, u"レポートの生成を開始しました"},
    {kxm_log_GenCompleted, u"レポートの生成が完了しました"},
    {kxm_log_GenFailed, u"レポートの生成に失敗しました"},
    {kxm_log_TooManyErrors, u"エラーが多すぎます"},
    {kxm_ri_ReportQueries, u"レポートのクエリ"},
    {kxm_ri_Valid, u"有効"},
    {kxm_ri_Yes, u"はい"},
    {kxm_ri_No, u"いいえ"},
    {kxm_ri_RowGenerationRule, u"表の行生成ルール"},
    {kxm_ri_LevelN, u"(レベル %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"クロス集計の行のキーフィールド"},
    {kxm_ri_WholeDocument, u"文書全体"},
    {kxm_ri_CrossTabHeaderAndColumns, u"クロス集計の見出しと列"},
    {kxm_ri_ColsFromSourceData, u"列は行と同じデータから生成されます"},
    {kxm_ri_ColsFromSourceDataIndep, u"列は行と同じデータから生成されます。レベルは互いに独立しています"},
    {kxm_ri_ColsFromSourceDataGroup, u"列は行と同じデータから生成されます。存在する組み合わせのみです"},
    {kxm_ri_ColsDataQueryIndep, u"列はデータクエリを使って互いに独立に生成されます"},
    {kxm_ri_ColsDataQuery, u"列はデータクエリを使って生成されます"},
    {kxm_ri_ColsDataQueryCascade, u"列はデータクエリを使って生成されます。下位レベルは上位レベルに依存します"},
    {kxm_ri_ColsRange, u"列は値の範囲から生成されます"},
    {kxm_ri_CrossTabLevelN, u"レベル %s"},
    {kxm_ri_UndefinedField, u"(未定義のフィールド)"},
    {kxm_ri_Field_, u"フィールド「%s」"},
    {kxm_ri_AndCaptionField_, u"、見出しフィールド「%s」"},
    {kxm_ri_From1stRGR, u"、最初の行生成ルールから"},
    {kxm_ri_From, u"、取得元: "},
    {kxm_ri_OQ, u"「"},
    {kxm_ri_CQ, u"」"},
    {kxm_ri_FieldMatch, u"上のフィールドは行生成ルールのフィールド「%s」と照合されます"},
    {kxm_ri_ValuesFromRange, u"%s から %s まで、ステップ %s の値が行生成ルールのフィールド「%s」と照合されます"},
    {kxm_ri_Cell, u"表のセル"},
    {kxm_ri_NoDataQueryCheck, u"注: 上の表では、データクエリが有効かどうかは確認されません。"},
    {kxm_ri_EmptyReport, u"テンプレートにはまだデータクエリがありません。"},
    {kxm_ri_EmptyResults, u"このエディターには生成されたレポートが表示されます。「レポートの作成」をクリックすると内容が自動的に入力されます。生成されたレポートは、保存またはエクスポートする前に変更できます。"},
};

// Filling, registering and releasing all reach the table through this accessor, so they act on the
// same object. It sits in the unnamed namespace, as OwnTexts does, which lets the other language
// files use the same two names without a clash at link time.
TKXAMessages& Table() {
  // Built on the first call, so it exists even if a static initializer in another file asks for it
  // early; at that point it is constructed but not yet filled.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Gives the address of the static table, not a copy. The pointer is the same on each call and the
// caller must not delete it.
PKXAMessages Fmxkxalutf8_japanese_Messages() { return &Table(); }

// Some texts carry marks that must survive an edit. In レポート(&R) the & makes R the menu's access
// key, and the letter stands in brackets because the Japanese word has no Latin one. kxm_ri_From
// starts with a comma and ends with a space because it is a piece to be joined to other text;
// trimmed, it would run into its neighbours.
void Fmxkxalutf8_japanese_Initialize() {
  // Placeholders have no index and are filled in order, so a translation must keep the order of
  // the values: kxm_ri_ValuesFromRange takes start, end, step and field, and 1, 10, 2 and Id give
  // "1 から 10 まで、ステップ 2 の値が行生成ルールのフィールド「Id」と照合されます".
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Comes after the fill so that the language is registered with its texts in place. The name is
  // the English word, not 日本語, so a lookup has to use that spelling.
  KXA_RegisterLanguage(u"Japanese", &Table());
}

// Releases the strings but not the table object, which is static and lasts until the program ends.
// A pointer from Fmxkxalutf8_japanese_Messages still points to the table afterwards, but the texts
// must no longer be used.
void Fmxkxalutf8_japanese_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
