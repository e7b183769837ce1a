/*
 * Supplies the Russian texts of a report generator and offers them as a registered language. Data
 * flows one way: the constant rows of OwnTexts are laid over the English table into one static
 * table, whose address is then registered and is also what the accessor returns. An id without a
 * row in OwnTexts shows its English text, so a message added to the English table appears in
 * English until a row is added here. Initialization has to come before the first use of a text and
 * finalization after the last.
 */
#include "localization/languages/Fmxkxalutf8_rus.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Отчёт"},
    {kxm_pgs_Executing, u"Выполнение запроса данных"},
    {kxm_pgs_Applying, u"Применение запроса к шаблону"},
    {kxm_gen_UnknownVariable, u"Неизвестная переменная «%s»"},
    {kxm_gen_InvalidVariableValue, u"Недопустимое значение в переменной «%s»"},
    {kxm_gen_UnknownTableGenerationRule, u"Неизвестное правило «%s»"},
    {kxm_gen_UnknownField, u"Неизвестное поле «%s»"},
    {kxm_gen_InvalidFieldValue, u"Недопустимое или неподдерживаемое значение в поле «%s»"},
    {kxm_gen_UnsupportedFieldType, u"Тип поля «%s» не поддерживается"},
    {kxm_gen_TypeOrFormatError, u"Неверный тип или формат в %s"},
    {kxm_gen_ErrorInExpression, u"Ошибка в выражении"},
    {kxm_gen_True, u"истина"},
    {kxm_gen_False, u"ложь"},
    {kxm_et_RuleError, u"Ошибка правила генерации строк"},
    {kxm_et_QueryError, u"Ошибка выполнения запроса"},
    {kxm_et_DataFieldError, u"Ошибка поля данных"},
    {kxm_et_FieldError, u"Ошибка поля"},
    {kxm_et_VariableError, u"Ошибка переменной"},
    {kxm_et_CommandError, u"Ошибка команды"},
    {kxm_et_CrossTabError, u"Ошибка перекрёстной таблицы"},
    {kxm_et_FunctionError, u"Ошибка функции"},
    {kxm_et_ExpressionError, u"Ошибка выражения"},
    {kxm_err_RuleInvalidRange, u"недопустимый диапазон строк или столбцов"},
    {kxm_err_RuleOverlaps, u"перекрывающиеся строки"},
    {kxm_err_NoQueryProcessor, u"невозможно создать обработчик запроса для %s"},
    {kxm_err_QueryExecution, u"ошибка выполнения для %s"},
    {kxm_err_RecordCountIsRequired, u"для этого типа отчёта нужно знать число записей до их получения"},
    {kxm_err_VariableUnknown, u"неизвестная переменная %s"},
    {kxm_err_VariableInvalidValue, u"недопустимое значение для %s"},
    {kxm_err_VariableInvalidName, u"недопустимое имя %s"},
    {kxm_err_VariableUnsupportedObject, u"неподдерживаемый объект в %s"},
    {kxm_err_FieldUnknown, u"неизвестное поле %s"},
    {kxm_err_FieldInvalidValue, u"недопустимое значение в %s"},
    {kxm_err_FieldUnsupportedType, u"неподдерживаемый тип поля для %s"},
    {kxm_err_FieldUnknownType, u"недопустимый тип в %s"},
    {kxm_err_FieldUnknownRule, u"неизвестное правило генерации строк в поле %s"},
    {kxm_err_InvalidTypeCast, u"недопустимое приведение типа в %s"},
    {kxm_err_InvalidFormatString, u"недопустимая строка формата %s"},
    {kxm_err_CustomFieldTypeError, u"недопустимые данные или строка формата для пользовательского типа поля"},
    {kxm_err_CommandUnknown, u"неизвестная команда %s"},
    {kxm_err_CommandNeedsParam, u"требуются параметры в %s"},
    {kxm_err_CommandDoesNotNeedParam, u"эта команда не должна иметь параметров: %s"},
    {kxm_err_CommandWrongParamValue, u"неверное значение параметра: %s"},
    {kxm_err_CommandSyntaxError, u"синтаксическая ошибка %s"},
    {kxm_err_CommandUnmatched, u"непарная команда %s"},
    {kxm_err_CommandMustBeInQuery, u"команда должна находиться в содержимом, обрабатываемом запросом: %s"},
    {kxm_err_CommandWrongContext, u"команда недопустима в этом контексте: %s"},
    {kxm_err_CrossTabInvalid, u"недопустимое определение перекрёстной таблицы"},
    {kxm_err_CrossTabInvalidPosition, u"недопустимое положение заголовка перекрёстной таблицы"},
    {kxm_err_CrossTabNoRules, u"требуется хотя бы одно правило генерации строк"},
    {kxm_err_CrossTabUnknownField, u"неизвестное поле %s"},
    {kxm_err_CrossTabWrongContext, u"поле перекрёстной таблицы должно быть в её заголовке"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"запись не соответствует столбцам перекрёстной таблицы (будет пропущена)"},
    {kxm_err_CrossTabDuplicateRecords, u"две или более записи соответствуют одной ячейке перекрёстной таблицы (все, кроме первой, будут пропущены)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"одно и то же поле используется и как ключевое, и как поле заголовка перекрёстной таблицы: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"нет столбцов"},
    {kxm_err_CrossTabTooManyColumns, u"слишком много столбцов в группе"},
    {kxm_err_CrossTabTooManyTotalColumns, u"слишком много столбцов всего"},
    {kxm_err_FuncParenthesisExpected, u"ожидается скобка в %s"},
    {kxm_err_FuncUnknown, u"неизвестная функция %s"},
    {kxm_err_FuncBadParam, u"неверные параметры в %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"функция должна находиться в итоговых строках или столбцах перекрёстной таблицы"},
    {kxm_err_FunCannotBeCalculated, u"функция %s не может быть вычислена"},
    {kxm_err_ExprParser, u"%s в «%s» в позиции %d"},
    {kxm_err_ExprEvaluator, u"%s в «%s» в позиции %d"},
    {kxm_err_InternalError, u"внутренняя ошибка"},
    {kxm_perr_NoExponent, u"Ожидается показатель степени"},
    {kxm_perr_UnterminatedString, u"Незавершённая строка"},
    {kxm_perr_UnterminatedIdentifier, u"Незавершённый идентификатор"},
    {kxm_perr_BinaryOperationExpected, u"Ожидается бинарная операция"},
    {kxm_perr_OperandExpected, u"Ожидается операнд"},
    {kxm_perr_FunRequiresBracket, u"Вызов функции требует «(»"},
    {kxm_perr_UnexpectedArgDelimiter, u"Неожиданная «,»"},
    {kxm_perr_UnmatchedCloseBracket, u"Непарная «)»"},
    {kxm_perr_UnmatchedOpenBracket, u"Непарная «(»"},
    {kxm_perr_ArgumentExpected, u"Ожидается аргумент функции"},
    {kxm_perr_WrongArgumentCount, u"Неверное число аргументов"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Слишком много вложенных вызовов функций"},
    {kxm_perr_EmptyExpression, u"Ожидается выражение"},
    {kxm_eerr_WrongOperandType, u"Неверный тип операнда"},
    {kxm_eerr_WrongArgumentType, u"Неверный тип аргумента"},
    {kxm_eerr_DivisionByZero, u"Деление на ноль"},
    {kxm_eerr_CompareMismatchedOperands, u"Несравнимые операнды"},
    {kxm_eerr_NumOverflow, u"Переполнение"},
    {kxm_eerr_ArgumentOutOfRange, u"Аргумент функции вне допустимого диапазона"},
    {kxm_log_GenStarted, u"Генерация отчёта начата"},
    {kxm_log_GenCompleted, u"Генерация отчёта завершена"},
    {kxm_log_GenFailed, u"Генерация отчёта не удалась"},
    {kxm_log_TooManyErrors, u"Слишком много ошибок"},
    {kxm_ri_ReportQueries, u"Запросы отчёта"},
    {kxm_ri_Valid, u"Допустимо"},
    {kxm_ri_Yes, u"да"},
    {kxm_ri_No, u"нет"},
    {kxm_ri_RowGenerationRule, u"Правило генерации строк таблицы"},
    {kxm_ri_LevelN, u"(уровень %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Ключевые поля для строк перекрёстной таблицы"},
    {kxm_ri_WholeDocument, u"Весь документ"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Заголовок и столбцы перекрёстной таблицы"},
    {kxm_ri_ColsFromSourceData, u"Столбцы создаются из тех же данных, что и строки"},
    {kxm_ri_ColsFromSourceDataIndep, u"Столбцы создаются из тех же данных, что и строки; уровни не зависят друг от друга"},
    {kxm_ri_ColsFromSourceDataGroup, u"Столбцы создаются из тех же данных, что и строки; только в существующих сочетаниях"},
    {kxm_ri_ColsDataQueryIndep, u"Столбцы создаются с помощью запросов данных, независимо друг от друга"},
    {kxm_ri_ColsDataQuery, u"Столбцы создаются с помощью запроса данных"},
    {kxm_ri_ColsDataQueryCascade, u"Столбцы создаются с помощью запросов данных; нижние уровни зависят от верхних"},
    {kxm_ri_ColsRange, u"Столбцы создаются из диапазона значений"},
    {kxm_ri_CrossTabLevelN, u"Уровень %s"},
    {kxm_ri_UndefinedField, u"(неопределённое поле)"},
    {kxm_ri_Field_, u"Поле «%s»"},
    {kxm_ri_AndCaptionField_, u" и поле заголовка «%s»"},
    {kxm_ri_From1stRGR, u" из первого правила генерации строк"},
    {kxm_ri_From, u" из "},
    {kxm_ri_OQ, u"«"},
    {kxm_ri_CQ, u"»"},
    {kxm_ri_FieldMatch, u"Поле выше сопоставляется с полем «%s» из правил генерации строк"},
    {kxm_ri_ValuesFromRange, u"Значения от %s до %s с шагом %s сопоставляются с полем «%s» из правил генерации строк"},
    {kxm_ri_Cell, u"Ячейка таблицы"},
    {kxm_ri_NoDataQueryCheck, u"Примечание: в таблице выше правильность запросов данных не проверяется."},
    {kxm_ri_EmptyReport, u"В шаблоне пока нет запросов данных."},
    {kxm_ri_EmptyResults, u"Этот редактор показывает готовый отчёт. Его содержимое заполняется автоматически, когда вы нажимаете «Создать отчёт». Перед сохранением или экспортом готовый отчёт можно изменить."},
};

// Hands out the file's only table, so the address that is registered and the one returned by the
// accessor are equal. Being in the unnamed namespace, it is invisible to other files; they reach
// the table through the accessor or through the registered language.
TKXAMessages& Table() {
  // Created at the first call and reused by the later ones. With a plain local variable in its
  // place, the returned reference would dangle as soon as the function ended. With a
  // namespace-scope variable, the table might not be constructed yet when another file's static
  // initialization asks for it.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Returns the address of the static table and not a snapshot of it: a caller that keeps the
// pointer sees the table change when it is filled and when its strings are released. The call
// itself neither fills nor checks anything.
PKXAMessages Fmxkxalutf8_rus_Messages() { return &Table(); }

// The two steps share one table and their order matters: fill first, then register. Call it at
// start-up, before other threads can ask for messages, since there is no locking here.
void Fmxkxalutf8_rus_Initialize() {
  // The texts are UTF-16 literals, although the file name says utf8: u"нет" is 3 code units, where
  // UTF-8 would take 6 bytes. The compiler must read this source in its real encoding, or the
  // Cyrillic is damaged before it reaches the table. kxm_ri_ValuesFromRange takes four values by
  // position: 1, 10, 2 and "Месяц" give "Значения от 1 до 10 с шагом 2 сопоставляются с полем
  // «Месяц» из правил генерации строк", so a rewording must keep start, end, step and field in
  // that order. The texts spell ё out, so a search for "отчет" misses "отчёт".
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Passes the address of the table just filled, so the registered language and the accessor lead
  // to the same texts. The language name is in English and does not come from the table, so it
  // stays the same whatever the rows say.
  KXA_RegisterLanguage(u"Russian", &Table());
}

// Counterpart of the initialization, for the time when the module shuts down. Any text pointer
// taken from the table has to be dropped before this call, because the strings behind it are
// released here; a pointer to the table object still points to a live object.
void Fmxkxalutf8_rus_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
