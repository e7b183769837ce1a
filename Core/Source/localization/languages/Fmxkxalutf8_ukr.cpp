/*
 * Prepares the Ukrainian message table in two steps, first combining the English texts with the
 * Ukrainian ones and then registering the table under "Ukrainian". The table is a single static
 * object, reached through Table() by each function here, so a change made by one is seen by the
 * others and by holders of the pointer. Besides the messages, the list sets the opening and
 * closing quote entries, which the Thai and Turkish lists leave in English. Texts may be read only
 * between start-up and shut-down.
 */
#include "localization/languages/Fmxkxalutf8_ukr.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Звіт"},
    {kxm_pgs_Executing, u"Виконання запиту даних"},
    {kxm_pgs_Applying, u"Застосування запиту до шаблону"},
    {kxm_gen_UnknownVariable, u"Невідома змінна «%s»"},
    {kxm_gen_InvalidVariableValue, u"Неприпустиме значення у змінній «%s»"},
    {kxm_gen_UnknownTableGenerationRule, u"Невідоме правило «%s»"},
    {kxm_gen_UnknownField, u"Невідоме поле «%s»"},
    {kxm_gen_InvalidFieldValue, u"Неприпустиме або непідтримуване значення в полі «%s»"},
    {kxm_gen_UnsupportedFieldType, u"Тип поля «%s» не підтримується"},
    {kxm_gen_TypeOrFormatError, u"Неправильний тип або формат у %s"},
    {kxm_gen_ErrorInExpression, u"Помилка у виразі"},
    {kxm_gen_True, u"істина"},
    {kxm_gen_False, u"хиба"},
    {kxm_et_RuleError, u"Помилка правила генерації рядків"},
    {kxm_et_QueryError, u"Помилка виконання запиту"},
    {kxm_et_DataFieldError, u"Помилка поля даних"},
    {kxm_et_FieldError, u"Помилка поля"},
    {kxm_et_VariableError, u"Помилка змінної"},
    {kxm_et_CommandError, u"Помилка команди"},
    {kxm_et_CrossTabError, u"Помилка перехресної таблиці"},
    {kxm_et_FunctionError, u"Помилка функції"},
    {kxm_et_ExpressionError, u"Помилка виразу"},
    {kxm_err_RuleInvalidRange, u"неприпустимий діапазон рядків або стовпців"},
    {kxm_err_RuleOverlaps, u"рядки перекриваються"},
    {kxm_err_NoQueryProcessor, u"неможливо створити обробник запиту для %s"},
    {kxm_err_QueryExecution, u"помилка виконання для %s"},
    {kxm_err_RecordCountIsRequired, u"для цього типу звіту потрібно знати кількість записів до їх отримання"},
    {kxm_err_VariableUnknown, u"невідома змінна %s"},
    {kxm_err_VariableInvalidValue, u"неприпустиме значення для %s"},
    {kxm_err_VariableInvalidName, u"неприпустиме ім'я %s"},
    {kxm_err_VariableUnsupportedObject, u"непідтримуваний об'єкт у %s"},
    {kxm_err_FieldUnknown, u"невідоме поле %s"},
    {kxm_err_FieldInvalidValue, u"неприпустиме значення в %s"},
    {kxm_err_FieldUnsupportedType, u"непідтримуваний тип поля для %s"},
    {kxm_err_FieldUnknownType, u"неприпустимий тип у %s"},
    {kxm_err_FieldUnknownRule, u"невідоме правило генерації рядків у полі %s"},
    {kxm_err_InvalidTypeCast, u"неприпустиме перетворення типу в %s"},
    {kxm_err_InvalidFormatString, u"неприпустимий рядок формату %s"},
    {kxm_err_CustomFieldTypeError, u"неприпустимі дані або рядок формату для користувацького типу поля"},
    {kxm_err_CommandUnknown, u"невідома команда %s"},
    {kxm_err_CommandNeedsParam, u"потрібні параметри в %s"},
    {kxm_err_CommandDoesNotNeedParam, u"ця команда не повинна мати параметрів: %s"},
    {kxm_err_CommandWrongParamValue, u"неправильне значення параметра: %s"},
    {kxm_err_CommandSyntaxError, u"синтаксична помилка %s"},
    {kxm_err_CommandUnmatched, u"непарна команда %s"},
    {kxm_err_CommandMustBeInQuery, u"команда має бути у вмісті, що обробляється запитом: %s"},
    {kxm_err_CommandWrongContext, u"команда неприпустима в цьому контексті: %s"},
    {kxm_err_CrossTabInvalid, u"неприпустиме визначення перехресної таблиці"},
    {kxm_err_CrossTabInvalidPosition, u"неприпустиме розташування заголовка перехресної таблиці"},
    {kxm_err_CrossTabNoRules, u"потрібне хоча б одне правило генерації рядків"},
    {kxm_err_CrossTabUnknownField, u"невідоме поле %s"},
    {kxm_err_CrossTabWrongContext, u"поле перехресної таблиці має бути в її заголовку"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"запис не відповідає стовпцям перехресної таблиці (буде пропущено)"},
    {kxm_err_CrossTabDuplicateRecords, u"два або більше записів відповідають одній клітинці перехресної таблиці (усі, крім першого, буде пропущено)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"те саме поле використовується і як ключове, і як поле заголовка перехресної таблиці: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"немає стовпців"},
    {kxm_err_CrossTabTooManyColumns, u"забагато стовпців у групі"},
    {kxm_err_CrossTabTooManyTotalColumns, u"забагато стовпців загалом"},
    {kxm_err_FuncParenthesisExpected, u"очікується дужка в %s"},
    {kxm_err_FuncUnknown, u"невідома функція %s"},
    {kxm_err_FuncBadParam, u"неправильні параметри в %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"функція має бути в підсумкових рядках або стовпцях перехресної таблиці"},
    {kxm_err_FunCannotBeCalculated, u"функцію %s неможливо обчислити"},
    {kxm_err_ExprParser, u"%s у «%s» у позиції %d"},
    {kxm_err_ExprEvaluator, u"%s у «%s» у позиції %d"},
    {kxm_err_InternalError, u"внутрішня помилка"},
    {kxm_perr_NoExponent, u"Очікується показник степеня"},
    {kxm_perr_UnterminatedString, u"Незавершений рядок"},
    {kxm_perr_UnterminatedIdentifier, u"Незавершений ідентифікатор"},
    {kxm_perr_BinaryOperationExpected, u"Очікується бінарна операція"},
    {kxm_perr_OperandExpected, u"Очікується операнд"},
    {kxm_perr_FunRequiresBracket, u"Виклик функції потребує «(»"},
    {kxm_perr_UnexpectedArgDelimiter, u"Неочікувана «,»"},
    {kxm_perr_UnmatchedCloseBracket, u"Непарна «)»"},
    {kxm_perr_UnmatchedOpenBracket, u"Непарна «(»"},
    {kxm_perr_ArgumentExpected, u"Очікується аргумент функції"},
    {kxm_perr_WrongArgumentCount, u"Неправильна кількість аргументів"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Забагато вкладених викликів функцій"},
    {kxm_perr_EmptyExpression, u"Очікується вираз"},
    {kxm_eerr_WrongOperandType, u"Неправильний тип операнда"},
    {kxm_eerr_WrongArgumentType, u"Неправильний тип аргументу"},
    {kxm_eerr_DivisionByZero, u"Ділення на нуль"},
    {kxm_eerr_CompareMismatchedOperands, u"Непорівнянні операнди"},
    {kxm_eerr_NumOverflow, u"Переповнення"},
    {kxm_eerr_ArgumentOutOfRange, u"Аргумент функції поза допустимим діапазоном"},
    {kxm_log_GenStarted, u"Генерацію звіту розпочато"},
    {kxm_log_GenCompleted, u"Генерацію звіту завершено"},
    {kxm_log_GenFailed, u"Генерація звіту не вдалася"},
    {kxm_log_TooManyErrors, u"Забагато помилок"},
    {kxm_ri_ReportQueries, u"Запити звіту"},
    {kxm_ri_Valid, u"Припустимо"},
    {kxm_ri_Yes, u"так"},
    {kxm_ri_No, u"ні"},
    {kxm_ri_RowGenerationRule, u"Правило генерації рядків таблиці"},
    {kxm_ri_LevelN, u"(рівень %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Ключові поля для рядків перехресної таблиці"},
    {kxm_ri_WholeDocument, u"Увесь документ"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Заголовок і стовпці перехресної таблиці"},
    {kxm_ri_ColsFromSourceData, u"Стовпці створюються з тих самих даних, що й рядки"},
    {kxm_ri_ColsFromSourceDataIndep, u"Стовпці створюються з тих самих даних, що й рядки; рівні не залежать один від одного"},
    {kxm_ri_ColsFromSourceDataGroup, u"Стовпці створюються з тих самих даних, що й рядки; лише в наявних поєднаннях"},
    {kxm_ri_ColsDataQueryIndep, u"Стовпці створюються за допомогою запитів даних, незалежно один від одного"},
    {kxm_ri_ColsDataQuery, u"Стовпці створюються за допомогою запиту даних"},
    {kxm_ri_ColsDataQueryCascade, u"Стовпці створюються за допомогою запитів даних; нижчі рівні залежать від вищих"},
    {kxm_ri_ColsRange, u"Стовпці створюються з діапазону значень"},
    {kxm_ri_CrossTabLevelN, u"Рівень %s"},
    {kxm_ri_UndefinedField, u"(невизначене поле)"},
    {kxm_ri_Field_, u"Поле «%s»"},
    {kxm_ri_AndCaptionField_, u" і поле заголовка «%s»"},
    {kxm_ri_From1stRGR, u" з першого правила генерації рядків"},
    {kxm_ri_From, u" з "},
    {kxm_ri_OQ, u"«"},
    {kxm_ri_CQ, u"»"},
    {kxm_ri_FieldMatch, u"Поле вище зіставляється з полем «%s» з правил генерації рядків"},
    {kxm_ri_ValuesFromRange, u"Значення від %s до %s з кроком %s зіставляються з полем «%s» з правил генерації рядків"},
    {kxm_ri_Cell, u"Клітинка таблиці"},
    {kxm_ri_NoDataQueryCheck, u"Примітка: у таблиці вище правильність запитів даних не перевіряється."},
    {kxm_ri_EmptyReport, u"У шаблоні ще немає запитів даних."},
    {kxm_ri_EmptyResults, u"Цей редактор показує готовий звіт. Його вміст заповнюється автоматично, коли ви натискаєте «Створити звіт». Перед збереженням або експортом готовий звіт можна змінити."},
};

// Keeps the table private to this source while its address can still be given out. Code elsewhere
// gets at it through the getter or the registered name, so the points where the table is filled
// and emptied remain the two functions at the end of this source.
TKXAMessages& Table() {
  // The keyword static is what makes the functions share data: without it each call would create a
  // new table, the fill would be lost on return and the returned reference would dangle. Static
  // storage is also zeroed before a constructor runs, so the table does not start out with random
  // contents.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Hands out a pointer to the live table, not a snapshot, so a holder sees the start-up fill and is
// equally affected by the release at shut-down. Ownership stays here; code that needs a text
// beyond shut-down has to make its own copy of the string before then.
PKXAMessages Fmxkxalutf8_ukr_Messages() { return &Table(); }

// Has to finish before the first Ukrainian text is asked for. The two calls are ordered so that
// the table is complete by the time it becomes known by name; in the reverse order a reader could
// pick it up while its entries are still being written.
void Fmxkxalutf8_ukr_Initialize() {
  // The messages write their quotes directly as «», and kxm_ri_OQ and kxm_ri_CQ are set to the
  // same pair, so change them together to keep the quoting uniform. Some entries are fragments
  // with their own spacing: kxm_ri_Field_ with Qty gives "Поле «Qty»", kxm_ri_AndCaptionField_
  // with Name gives " і поле заголовка «Name»", and one after the other they read "Поле «Qty» і
  // поле заголовка «Name»". Without the leading space the two would run together. Each %s and %d
  // must stay in its place in the sequence, as the values are matched to them by position.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // The registration receives an address, so the table must not be moved or replaced afterwards; a
  // later change of texts has to be made in the same object. The static in Table() meets this, as
  // its address does not change while the program runs. The name is separate from the translated
  // texts and is not taken from the table.
  KXA_RegisterLanguage(u"Ukrainian", &Table());
}

// Counterpart of the fill: it gives up the strings while the static table stays in existence. If
// it is called without an earlier start-up, Table() first constructs the object and the release
// then works on a table that was not filled here. It should run before the static objects of the
// program are destroyed, and after other threads have stopped reading texts, because no lock is
// taken.
void Fmxkxalutf8_ukr_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
