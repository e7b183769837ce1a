/*
 * Makes the Hungarian wording of the report messages available as a language table. Initialize
 * starts from the English texts, replaces those that have a row in OwnTexts, and registers the
 * result, so a message without a row still has a readable text. The table lives in a static object
 * that the getter exposes and the registry points to. Finalize ends its use by releasing the
 * strings. Initialize must therefore come before the first lookup, and Finalize after the last.
 */
#include "localization/languages/Fmxkxalutf8_hun.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Jelentés"},
    {kxm_pgs_Executing, u"Adatlekérdezés végrehajtása"},
    {kxm_pgs_Applying, u"A lekérdezés alkalmazása a sablonra"},
    {kxm_gen_UnknownVariable, u"Ismeretlen változó: „%s”"},
    {kxm_gen_InvalidVariableValue, u"Érvénytelen érték a(z) „%s” változóban"},
    {kxm_gen_UnknownTableGenerationRule, u"Ismeretlen szabály: „%s”"},
    {kxm_gen_UnknownField, u"Ismeretlen mező: „%s”"},
    {kxm_gen_InvalidFieldValue, u"Érvénytelen vagy nem támogatott érték a(z) „%s” mezőben"},
    {kxm_gen_UnsupportedFieldType, u"A(z) „%s” mező típusa nem támogatott"},
    {kxm_gen_TypeOrFormatError, u"Hibás típus vagy formátum: %s"},
    {kxm_gen_ErrorInExpression, u"Hiba a kifejezésben"},
    {kxm_gen_True, u"igaz"},
    {kxm_gen_False, u"hamis"},
    {kxm_et_RuleError, u"Sorgenerálási szabály hibája"},
    {kxm_et_QueryError, u"Lekérdezés-végrehajtási hiba"},
    {kxm_et_DataFieldError, u"Adatmező hiba"},
    {kxm_et_FieldError, u"Mezőhiba"},
    {kxm_et_VariableError, u"Változóhiba"},
    {kxm_et_CommandError, u"Parancshiba"},
    {kxm_et_CrossTabError, u"Kereszttábla hiba"},
    {kxm_et_FunctionError, u"Függvényhiba"},
    {kxm_et_ExpressionError, u"Kifejezéshiba"},
    {kxm_err_RuleInvalidRange, u"érvénytelen sor- vagy oszloptartomány"},
    {kxm_err_RuleOverlaps, u"átfedő sorok"},
    {kxm_err_NoQueryProcessor, u"nem hozható létre lekérdezésfeldolgozó ehhez: %s"},
    {kxm_err_QueryExecution, u"végrehajtási hiba: %s"},
    {kxm_err_RecordCountIsRequired, u"ehhez a jelentéstípushoz a rekordok száma szükséges a lekérésük előtt"},
    {kxm_err_VariableUnknown, u"ismeretlen változó: %s"},
    {kxm_err_VariableInvalidValue, u"érvénytelen érték: %s"},
    {kxm_err_VariableInvalidName, u"érvénytelen név: %s"},
    {kxm_err_VariableUnsupportedObject, u"nem támogatott objektum: %s"},
    {kxm_err_FieldUnknown, u"ismeretlen mező: %s"},
    {kxm_err_FieldInvalidValue, u"érvénytelen érték ebben: %s"},
    {kxm_err_FieldUnsupportedType, u"nem támogatott mezőtípus: %s"},
    {kxm_err_FieldUnknownType, u"érvénytelen típus ebben: %s"},
    {kxm_err_FieldUnknownRule, u"ismeretlen sorgenerálási szabály a mezőben: %s"},
    {kxm_err_InvalidTypeCast, u"érvénytelen típuskonverzió ebben: %s"},
    {kxm_err_InvalidFormatString, u"érvénytelen formátumkarakterlánc: %s"},
    {kxm_err_CustomFieldTypeError, u"érvénytelen adat vagy formátumkarakterlánc egyéni mezőtípushoz"},
    {kxm_err_CommandUnknown, u"ismeretlen parancs: %s"},
    {kxm_err_CommandNeedsParam, u"paraméterek szükségesek ebben: %s"},
    {kxm_err_CommandDoesNotNeedParam, u"ennek a parancsnak nem lehetnek paraméterei: %s"},
    {kxm_err_CommandWrongParamValue, u"hibás paraméterérték: %s"},
    {kxm_err_CommandSyntaxError, u"szintaktikai hiba: %s"},
    {kxm_err_CommandUnmatched, u"pár nélküli parancs: %s"},
    {kxm_err_CommandMustBeInQuery, u"a parancsnak lekérdezés által érintett tartalomban kell lennie: %s"},
    {kxm_err_CommandWrongContext, u"a parancs nem érvényes a környezetében: %s"},
    {kxm_err_CrossTabInvalid, u"érvénytelen kereszttábla-definíció"},
    {kxm_err_CrossTabInvalidPosition, u"érvénytelen kereszttábla-fejléc hely"},
    {kxm_err_CrossTabNoRules, u"legalább egy sorgenerálási szabály szükséges"},
    {kxm_err_CrossTabUnknownField, u"ismeretlen mező: %s"},
    {kxm_err_CrossTabWrongContext, u"a kereszttábla mezőjének a kereszttábla fejlécében kell lennie"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"egy rekord nem illeszkedik a kereszttábla oszlopaihoz (kimarad)"},
    {kxm_err_CrossTabDuplicateRecords, u"két vagy több rekord illeszkedik ugyanahhoz a kereszttábla-cellához (az első kivételével mind kimarad)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"ugyanaz a mező kulcsmezőként és kereszttábla-fejléc mezőként is szerepel: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"nincsenek oszlopok"},
    {kxm_err_CrossTabTooManyColumns, u"túl sok oszlop egy csoportban"},
    {kxm_err_CrossTabTooManyTotalColumns, u"túl sok oszlop összesen"},
    {kxm_err_FuncParenthesisExpected, u"zárójel szükséges ebben: %s"},
    {kxm_err_FuncUnknown, u"ismeretlen függvény: %s"},
    {kxm_err_FuncBadParam, u"hibás paraméterek ebben: %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"a függvénynek kereszttábla összegző soraiban vagy oszlopaiban kell lennie"},
    {kxm_err_FunCannotBeCalculated, u"a(z) %s függvény nem számítható ki"},
    {kxm_err_ExprParser, u"%s itt: „%s”, pozíció: %d"},
    {kxm_err_ExprEvaluator, u"%s itt: „%s”, pozíció: %d"},
    {kxm_err_InternalError, u"belső hiba"},
    {kxm_perr_NoExponent, u"Kitevő szükséges"},
    {kxm_perr_UnterminatedString, u"Lezáratlan karakterlánc"},
    {kxm_perr_UnterminatedIdentifier, u"Lezáratlan azonosító"},
    {kxm_perr_BinaryOperationExpected, u"Bináris művelet szükséges"},
    {kxm_perr_OperandExpected, u"Operandus szükséges"},
    {kxm_perr_FunRequiresBracket, u"A függvényhíváshoz „(” szükséges"},
    {kxm_perr_UnexpectedArgDelimiter, u"Váratlan „,”"},
    {kxm_perr_UnmatchedCloseBracket, u"Pár nélküli „)”"},
    {kxm_perr_UnmatchedOpenBracket, u"Pár nélküli „(”"},
    {kxm_perr_ArgumentExpected, u"Függvényargumentum szükséges"},
    {kxm_perr_WrongArgumentCount, u"Hibás argumentumszám"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Túl sok egymásba ágyazott függvényhívás"},
    {kxm_perr_EmptyExpression, u"Kifejezés szükséges"},
    {kxm_eerr_WrongOperandType, u"Hibás operandustípus"},
    {kxm_eerr_WrongArgumentType, u"Hibás argumentumtípus"},
    {kxm_eerr_DivisionByZero, u"Osztás nullával"},
    {kxm_eerr_CompareMismatchedOperands, u"Nem összehasonlítható operandusok"},
    {kxm_eerr_NumOverflow, u"Túlcsordulási hiba"},
    {kxm_eerr_ArgumentOutOfRange, u"A függvényargumentum a tartományon kívül esik"},
    {kxm_log_GenStarted, u"A jelentés generálása elindult"},
    {kxm_log_GenCompleted, u"A jelentés generálása befejeződött"},
    {kxm_log_GenFailed, u"A jelentés generálása sikertelen"},
    {kxm_log_TooManyErrors, u"Túl sok hiba"},
    {kxm_ri_ReportQueries, u"A jelentés lekérdezései"},
    {kxm_ri_Valid, u"Érvényes"},
    {kxm_ri_Yes, u"igen"},
    {kxm_ri_No, u"nem"},
    {kxm_ri_RowGenerationRule, u"Táblázat sorgenerálási szabálya"},
    {kxm_ri_LevelN, u"(%s. szint)"},
    {kxm_ri_KeyFieldsForCrossTab, u"A kereszttábla sorainak kulcsmezői"},
    {kxm_ri_WholeDocument, u"Teljes dokumentum"},
    {kxm_ri_CrossTabHeaderAndColumns, u"A kereszttábla fejléce és oszlopai"},
    {kxm_ri_ColsFromSourceData, u"Az oszlopok ugyanazokból az adatokból jönnek létre, mint a sorok"},
    {kxm_ri_ColsFromSourceDataIndep, u"Az oszlopok ugyanazokból az adatokból jönnek létre, mint a sorok; a szintek egymástól függetlenek"},
    {kxm_ri_ColsFromSourceDataGroup, u"Az oszlopok ugyanazokból az adatokból jönnek létre, mint a sorok; csak a létező kombinációkban"},
    {kxm_ri_ColsDataQueryIndep, u"Az oszlopok adatlekérdezésekkel jönnek létre, egymástól függetlenül"},
    {kxm_ri_ColsDataQuery, u"Az oszlopok egy adatlekérdezéssel jönnek létre"},
    {kxm_ri_ColsDataQueryCascade, u"Az oszlopok adatlekérdezésekkel jönnek létre; az alsóbb szintek a felsőbbektől függnek"},
    {kxm_ri_ColsRange, u"Az oszlopok egy értéktartományból jönnek létre"},
    {kxm_ri_CrossTabLevelN, u"%s. szint"},
    {kxm_ri_UndefinedField, u"(nem definiált mező)"},
    {kxm_ri_Field_, u"„%s” mező"},
    {kxm_ri_AndCaptionField_, u" és „%s” feliratmező"},
    {kxm_ri_From1stRGR, u" az első sorgenerálási szabályból"},
    {kxm_ri_From, u" forrás: "},
    {kxm_ri_OQ, u"„"},
    {kxm_ri_FieldMatch, u"A fenti mező a sorgenerálási szabályok „%s” mezőjével van párosítva"},
    {kxm_ri_ValuesFromRange, u"A(z) %s és %s közötti, %s lépésközű értékek a sorgenerálási szabályok „%s” mezőjével vannak párosítva"},
    {kxm_ri_Cell, u"Táblázatcella"},
    {kxm_ri_NoDataQueryCheck, u"Megjegyzés: a fenti táblázatban az adatlekérdezések érvényessége nincs ellenőrizve."},
    {kxm_ri_EmptyReport, u"A sablonnak még nincsenek adatlekérdezései."},
    {kxm_ri_EmptyResults, u"Ez a szerkesztő egy elkészült jelentést jelenít meg. Tartalma automatikusan kitöltődik, amikor a „Jelentés készítése” gombra kattint. Az elkészült jelentést mentés vagy exportálás előtt módosíthatja."},
};

// Returns a reference so that Initialize writes into the very object whose address is registered
// and later released. Being in the unnamed namespace, it cannot be reached from other source
// files; they have to go through the public getter or the registry.
TKXAMessages& Table() {
  // One instance serves the whole program run. It is built when Table() is first called, by the
  // getter or by Initialize, whichever comes first, and since C++11 that first construction is
  // guarded even if two threads arrive together. Filling the table afterwards has no such guard.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Gives the table without a lookup by name. The result is the same pointer on each call, so it can
// be compared with a registered table to tell whether that one is Hungarian.
PKXAMessages Fmxkxalutf8_hun_Messages() { return &Table(); }

// Several texts are worded around names unknown until run time. "a(z)" covers both forms of the
// Hungarian article, "a" before a consonant and "az" before a vowel, as in "a(z) „%s” változóban".
// Others put the name after a colon, as in "ismeretlen mező: %s", so that it needs no case ending.
// New rows should use one of these two patterns.
void Fmxkxalutf8_hun_Initialize() {
  // Arguments are consumed from left to right, so a translation may move words but not the
  // placeholders. For kxm_ri_ValuesFromRange, 1, 10, 2 and Id give "A(z) 1 és 10 közötti, 2
  // lépésközű értékek a sorgenerálási szabályok „Id” mezőjével vannak párosítva". The period after
  // %s in kxm_ri_LevelN and kxm_ri_CrossTabLevelN makes an ordinal: 2 becomes "(2. szint)" and "2.
  // szint". OwnTexts is passed without a count and has no end row, so it must stay a true array
  // and not become a pointer.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Publishes the table under its English name once the texts are in place. The registry receives
  // a pointer to the static object, which is why nothing here may replace that object with another
  // one later.
  KXA_RegisterLanguage(u"Hungarian", &Table());
}

// Belongs at module shutdown, after the last message has been shown. It does not remove the
// "Hungarian" entry from the registry itself, so no text should be fetched by that name after this
// call. The quotation marks „ and ”, including the „ in kxm_ri_OQ, are part of the table's texts
// and go with them.
void Fmxkxalutf8_hun_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
