/*
 * Supplies the Norwegian texts of a report generator, from the menu caption and progress lines to
 * errors, log lines and cross-tab descriptions, and makes them available under a language name.
 * One table object serves the whole file: initialization lays the OwnTexts rows over the English
 * table and then registers the table's address, the accessor hands out that same address, and
 * finalization releases the strings. The texts can therefore be read only between initialization
 * and finalization, although the address can be taken at any time. Each row is tied to its use by
 * a message id, so a text can be reworded here as long as its placeholders stay the same.
 */
#include "localization/languages/Fmxkxalutf8_norbok.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Rapport"},
    {kxm_pgs_Executing, u"Utfører dataspørring"},
    {kxm_pgs_Applying, u"Bruker spørringen på malen"},
    {kxm_gen_UnknownVariable, u"Ukjent variabel «%s»"},
    {kxm_gen_InvalidVariableValue, u"Ugyldig verdi i variabelen «%s»"},
    {kxm_gen_UnknownTableGenerationRule, u"Ukjent regel «%s»"},
    {kxm_gen_UnknownField, u"Ukjent felt «%s»"},
    {kxm_gen_InvalidFieldValue, u"Ugyldig eller ikke støttet verdi i feltet «%s»"},
    {kxm_gen_UnsupportedFieldType, u"Typen til feltet «%s» støttes ikke"},
    {kxm_gen_TypeOrFormatError, u"Feil type eller format i %s"},
    {kxm_gen_ErrorInExpression, u"Feil i uttrykk"},
    {kxm_gen_True, u"sann"},
    {kxm_gen_False, u"usann"},
    {kxm_et_RuleError, u"Feil i radgenereringsregel"},
    {kxm_et_QueryError, u"Feil ved utføring av spørring"},
    {kxm_et_DataFieldError, u"Feil i datafelt"},
    {kxm_et_FieldError, u"Feltfeil"},
    {kxm_et_VariableError, u"Variabelfeil"},
    {kxm_et_CommandError, u"Kommandofeil"},
    {kxm_et_CrossTabError, u"Krysstabellfeil"},
    {kxm_et_FunctionError, u"Funksjonsfeil"},
    {kxm_et_ExpressionError, u"Uttrykksfeil"},
    {kxm_err_RuleInvalidRange, u"ugyldig rad- eller kolonneområde"},
    {kxm_err_RuleOverlaps, u"overlappende rader"},
    {kxm_err_NoQueryProcessor, u"kan ikke opprette spørringsprosessor for %s"},
    {kxm_err_QueryExecution, u"utføringsfeil for %s"},
    {kxm_err_RecordCountIsRequired, u"denne rapporttypen krever et kjent antall poster før postene hentes"},
    {kxm_err_VariableUnknown, u"ukjent variabel %s"},
    {kxm_err_VariableInvalidValue, u"ugyldig verdi for %s"},
    {kxm_err_VariableInvalidName, u"ugyldig navn %s"},
    {kxm_err_VariableUnsupportedObject, u"ikke støttet objekt i %s"},
    {kxm_err_FieldUnknown, u"ukjent felt %s"},
    {kxm_err_FieldInvalidValue, u"ugyldig verdi i %s"},
    {kxm_err_FieldUnsupportedType, u"ikke støttet felttype for %s"},
    {kxm_err_FieldUnknownType, u"ugyldig type i %s"},
    {kxm_err_FieldUnknownRule, u"ukjent radgenereringsregel i feltet %s"},
    {kxm_err_InvalidTypeCast, u"ugyldig typekonvertering i %s"},
    {kxm_err_InvalidFormatString, u"ugyldig formatstreng %s"},
    {kxm_err_CustomFieldTypeError, u"ugyldige data eller formatstreng for en egendefinert felttype"},
    {kxm_err_CommandUnknown, u"ukjent kommando %s"},
    {kxm_err_CommandNeedsParam, u"parametere kreves i %s"},
    {kxm_err_CommandDoesNotNeedParam, u"denne kommandoen kan ikke ha parametere: %s"},
    {kxm_err_CommandWrongParamValue, u"feil parameterverdi: %s"},
    {kxm_err_CommandSyntaxError, u"syntaksfeil %s"},
    {kxm_err_CommandUnmatched, u"kommando uten motstykke %s"},
    {kxm_err_CommandMustBeInQuery, u"en kommando må stå i innhold som påvirkes av en spørring: %s"},
    {kxm_err_CommandWrongContext, u"kommandoen er ikke gyldig i sin sammenheng: %s"},
    {kxm_err_CrossTabInvalid, u"ugyldig krysstabelldefinisjon"},
    {kxm_err_CrossTabInvalidPosition, u"ugyldig plassering av krysstabellhodet"},
    {kxm_err_CrossTabNoRules, u"minst én radgenereringsregel kreves"},
    {kxm_err_CrossTabUnknownField, u"ukjent felt %s"},
    {kxm_err_CrossTabWrongContext, u"et krysstabellfelt må stå i et krysstabellhode"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"en post passer ikke til krysstabellens kolonner (hoppes over)"},
    {kxm_err_CrossTabDuplicateRecords, u"to eller flere poster passer til samme krysstabellcelle (alle unntatt den første hoppes over)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"det samme feltet brukes både som nøkkelfelt og som felt i krysstabellhodet: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"ingen kolonner"},
    {kxm_err_CrossTabTooManyColumns, u"for mange kolonner i en gruppe"},
    {kxm_err_CrossTabTooManyTotalColumns, u"for mange kolonner totalt"},
    {kxm_err_FuncParenthesisExpected, u"parentes forventet i %s"},
    {kxm_err_FuncUnknown, u"ukjent funksjon %s"},
    {kxm_err_FuncBadParam, u"feil parametere i %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"funksjonen må stå i summerader eller -kolonner i en krysstabell"},
    {kxm_err_FunCannotBeCalculated, u"funksjonen %s kan ikke beregnes"},
    {kxm_err_ExprParser, u"%s i «%s» ved posisjon %d"},
    {kxm_err_ExprEvaluator, u"%s i «%s» ved posisjon %d"},
    {kxm_err_InternalError, u"intern feil"},
    {kxm_perr_NoExponent, u"Eksponent forventet"},
    {kxm_perr_UnterminatedString, u"Uavsluttet streng"},
    {kxm_perr_UnterminatedIdentifier, u"Uavsluttet identifikator"},
    {kxm_perr_BinaryOperationExpected, u"Binær operasjon forventet"},
    {kxm_perr_OperandExpected, u"Operand forventet"},
    {kxm_perr_FunRequiresBracket, u"Funksjonskall krever «(»"},
    {kxm_perr_UnexpectedArgDelimiter, u"Uventet «,»"},
    {kxm_perr_UnmatchedCloseBracket, u"«)» uten motstykke"},
    {kxm_perr_UnmatchedOpenBracket, u"«(» uten motstykke"},
    {kxm_perr_ArgumentExpected, u"Funksjonsargument forventet"},
    {kxm_perr_WrongArgumentCount, u"Feil antall argumenter"},
    {kxm_perr_TooManyNestedFunctionCalls, u"For mange nestede funksjonskall"},
    {kxm_perr_EmptyExpression, u"Uttrykk forventet"},
    {kxm_eerr_WrongOperandType, u"Feil operandtype"},
    {kxm_eerr_WrongArgumentType, u"Feil argumenttype"},
    {kxm_eerr_DivisionByZero, u"Divisjon med null"},
    {kxm_eerr_CompareMismatchedOperands, u"Operandene kan ikke sammenlignes"},
    {kxm_eerr_NumOverflow, u"Overflytfeil"},
    {kxm_eerr_ArgumentOutOfRange, u"Funksjonsargumentet er utenfor tillatt område"},
    {kxm_log_GenStarted, u"Rapportgenerering startet"},
    {kxm_log_GenCompleted, u"Rapportgenerering fullført"},
    {kxm_log_GenFailed, u"Rapportgenerering mislyktes"},
    {kxm_log_TooManyErrors, u"For mange feil"},
    {kxm_ri_ReportQueries, u"Rapportspørringer"},
    {kxm_ri_Valid, u"Gyldig"},
    {kxm_ri_Yes, u"ja"},
    {kxm_ri_No, u"nei"},
    {kxm_ri_RowGenerationRule, u"Tabellens radgenereringsregel"},
    {kxm_ri_LevelN, u"(nivå %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Nøkkelfelt for krysstabellens rader"},
    {kxm_ri_WholeDocument, u"Hele dokumentet"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Krysstabellens hode og kolonner"},
    {kxm_ri_ColsFromSourceData, u"Kolonnene lages fra de samme dataene som radene"},
    {kxm_ri_ColsFromSourceDataIndep, u"Kolonnene lages fra de samme dataene som radene; nivåene er uavhengige av hverandre"},
    {kxm_ri_ColsFromSourceDataGroup, u"Kolonnene lages fra de samme dataene som radene; bare i eksisterende kombinasjoner"},
    {kxm_ri_ColsDataQueryIndep, u"Kolonnene lages med dataspørringer, uavhengig av hverandre"},
    {kxm_ri_ColsDataQuery, u"Kolonnene lages med en dataspørring"},
    {kxm_ri_ColsDataQueryCascade, u"Kolonnene lages med dataspørringer; lavere nivåer avhenger av høyere nivåer"},
    {kxm_ri_ColsRange, u"Kolonnene lages fra et verdiområde"},
    {kxm_ri_CrossTabLevelN, u"Nivå %s"},
    {kxm_ri_UndefinedField, u"(udefinert felt)"},
    {kxm_ri_Field_, u"Feltet «%s»"},
    {kxm_ri_AndCaptionField_, u" og tittelfeltet «%s»"},
    {kxm_ri_From1stRGR, u" fra den første radgenereringsregelen"},
    {kxm_ri_From, u" fra "},
    {kxm_ri_OQ, u"«"},
    {kxm_ri_CQ, u"»"},
    {kxm_ri_FieldMatch, u"Feltet ovenfor sammenholdes med feltet «%s» fra radgenereringsreglene"},
    {kxm_ri_ValuesFromRange, u"Verdier fra %s til %s med trinnet %s sammenholdes med feltet «%s» fra radgenereringsreglene"},
    {kxm_ri_Cell, u"Tabellcelle"},
    {kxm_ri_NoDataQueryCheck, u"Merk: I tabellen ovenfor kontrolleres ikke gyldigheten til dataspørringene."},
    {kxm_ri_EmptyReport, u"Malen har ingen dataspørringer ennå."},
    {kxm_ri_EmptyResults, u"Denne redigeringen viser en ferdig rapport. Innholdet fylles ut automatisk når du klikker «Lag rapport». Du kan endre en ferdig rapport før du lagrer eller eksporterer den."},
};

// Gives the functions below one shared table by reference. The unnamed namespace keeps the name
// local to this file. That matters because the other language files define a Table() with the same
// signature, and with external linkage those definitions would clash at link time.
TKXAMessages& Table() {
  // Constructed on the first call to Table(), not at program start, so it exists even if that call
  // comes from the static initialization of another file. The language runs the construction once
  // even when several threads make the first call together. Filling in the texts is a separate
  // step without that guard.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// The pointer is the same on every call, so a caller may keep it. Asking for it does not fill the
// table: before initialization the Norwegian texts are not in it yet, and after finalization its
// strings have been released.
PKXAMessages Fmxkxalutf8_norbok_Messages() { return &Table(); }

// Belongs to start-up, before anything reads the table. It takes no lock of its own, so no other
// thread should be reading the texts while it runs.
void Fmxkxalutf8_norbok_Initialize() {
  // OwnTexts is passed without a count and has no end row, so its length has to come from the
  // array type; a plain pointer in its place would lose it. Placeholders are filled by position,
  // so a new wording must keep their number, kind and order. For example, kxm_err_ExprParser
  // filled with "Operand forventet", "a+" and 2 reads "Operand forventet i «a+» ved posisjon 2";
  // with %d moved to the front, the number and the texts would no longer match.
  // kxm_err_ExprEvaluator has the same wording under its own id, so a change to one usually
  // belongs in both.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Comes after the fill so that the language is not announced while its table still lacks the
  // texts. The address passed is that of the static object, which outlives this function; a local
  // table would leave a dangling pointer if the address were kept.
  KXA_RegisterLanguage(u"Norwegian", &Table());
}

// Belongs to shutdown, after the last reader of the texts. The table object itself stays until the
// program's static objects are destroyed, so pointers to it remain valid, but text pointers taken
// from it earlier must not be used any more.
void Fmxkxalutf8_norbok_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
