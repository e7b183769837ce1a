/*
 * Makes the Danish report messages available under the name "Danish". The Danish texts are written
 * over a copy of the English ones in a static table, so an id missing from the list falls back to
 * English instead of being blank. Control runs in a fixed order: Initialize fills and registers
 * the table, other code reads it through the registered address or through Messages, and Finalize
 * releases the strings at the end. Table() is the single point through which these functions reach
 * the shared data.
 */
#include "localization/languages/Fmxkxalutf8_danish.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Rapport"},
    {kxm_pgs_Executing, u"Udfører dataforespørgsel"},
    {kxm_pgs_Applying, u"Anvender forespørgslen på skabelonen"},
    {kxm_gen_UnknownVariable, u"Ukendt variabel »%s«"},
    {kxm_gen_InvalidVariableValue, u"Ugyldig værdi i variablen »%s«"},
    {kxm_gen_UnknownTableGenerationRule, u"Ukendt regel »%s«"},
    {kxm_gen_UnknownField, u"Ukendt felt »%s«"},
    {kxm_gen_InvalidFieldValue, u"Ugyldig eller ikke understøttet værdi i feltet »%s«"},
    {kxm_gen_UnsupportedFieldType, u"Typen af feltet »%s« understøttes ikke"},
    {kxm_gen_TypeOrFormatError, u"Forkert type eller format i %s"},
    {kxm_gen_ErrorInExpression, u"Fejl i udtryk"},
    {kxm_gen_True, u"sand"},
    {kxm_gen_False, u"falsk"},
    {kxm_et_RuleError, u"Fejl i rækkegenereringsregel"},
    {kxm_et_QueryError, u"Fejl ved udførelse af forespørgsel"},
    {kxm_et_DataFieldError, u"Fejl i datafelt"},
    {kxm_et_FieldError, u"Feltfejl"},
    {kxm_et_VariableError, u"Variabelfejl"},
    {kxm_et_CommandError, u"Kommandofejl"},
    {kxm_et_CrossTabError, u"Krydstabuleringsfejl"},
    {kxm_et_FunctionError, u"Funktionsfejl"},
    {kxm_et_ExpressionError, u"Udtryksfejl"},
    {kxm_err_RuleInvalidRange, u"ugyldigt række- eller kolonneinterval"},
    {kxm_err_RuleOverlaps, u"overlappende rækker"},
    {kxm_err_NoQueryProcessor, u"kan ikke oprette forespørgselsprocessor til %s"},
    {kxm_err_QueryExecution, u"udførelsesfejl for %s"},
    {kxm_err_RecordCountIsRequired, u"denne rapporttype kræver et kendt antal poster, før posterne hentes"},
    {kxm_err_VariableUnknown, u"ukendt variabel %s"},
    {kxm_err_VariableInvalidValue, u"ugyldig værdi for %s"},
    {kxm_err_VariableInvalidName, u"ugyldigt navn %s"},
    {kxm_err_VariableUnsupportedObject, u"ikke understøttet objekt i %s"},
    {kxm_err_FieldUnknown, u"ukendt felt %s"},
    {kxm_err_FieldInvalidValue, u"ugyldig værdi i %s"},
    {kxm_err_FieldUnsupportedType, u"ikke understøttet felttype for %s"},
    {kxm_err_FieldUnknownType, u"ugyldig type i %s"},
    {kxm_err_FieldUnknownRule, u"ukendt rækkegenereringsregel i feltet %s"},
    {kxm_err_InvalidTypeCast, u"ugyldig typekonvertering i %s"},
    {kxm_err_InvalidFormatString, u"ugyldig formatstreng %s"},
    {kxm_err_CustomFieldTypeError, u"ugyldige data eller formatstreng for en brugerdefineret felttype"},
    {kxm_err_CommandUnknown, u"ukendt kommando %s"},
    {kxm_err_CommandNeedsParam, u"parametre er påkrævet i %s"},
    {kxm_err_CommandDoesNotNeedParam, u"denne kommando må ikke have parametre: %s"},
    {kxm_err_CommandWrongParamValue, u"forkert parameterværdi: %s"},
    {kxm_err_CommandSyntaxError, u"syntaksfejl %s"},
    {kxm_err_CommandUnmatched, u"uparret kommando %s"},
    {kxm_err_CommandMustBeInQuery, u"en kommando skal stå i indhold, der påvirkes af en forespørgsel: %s"},
    {kxm_err_CommandWrongContext, u"kommandoen er ikke gyldig i sin sammenhæng: %s"},
    {kxm_err_CrossTabInvalid, u"ugyldig krydstabuleringsdefinition"},
    {kxm_err_CrossTabInvalidPosition, u"ugyldig placering af krydstabuleringshovedet"},
    {kxm_err_CrossTabNoRules, u"mindst én rækkegenereringsregel er påkrævet"},
    {kxm_err_CrossTabUnknownField, u"ukendt felt %s"},
    {kxm_err_CrossTabWrongContext, u"et krydstabuleringsfelt skal stå i et krydstabuleringshoved"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"en post passer ikke til krydstabuleringens kolonner (springes over)"},
    {kxm_err_CrossTabDuplicateRecords, u"to eller flere poster passer til samme krydstabuleringscelle (alle undtagen den første springes over)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"det samme felt bruges både som nøglefelt og som felt i krydstabuleringshovedet: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"ingen kolonner"},
    {kxm_err_CrossTabTooManyColumns, u"for mange kolonner i en gruppe"},
    {kxm_err_CrossTabTooManyTotalColumns, u"for mange kolonner i alt"},
    {kxm_err_FuncParenthesisExpected, u"parentes forventet i %s"},
    {kxm_err_FuncUnknown, u"ukendt funktion %s"},
    {kxm_err_FuncBadParam, u"forkerte parametre i %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"funktionen skal stå i sumrækker eller -kolonner i en krydstabulering"},
    {kxm_err_FunCannotBeCalculated, u"funktionen %s kan ikke beregnes"},
    {kxm_err_ExprParser, u"%s i »%s« ved position %d"},
    {kxm_err_ExprEvaluator, u"%s i »%s« ved position %d"},
    {kxm_err_InternalError, u"intern fejl"},
    {kxm_perr_NoExponent, u"Eksponent forventet"},
    {kxm_perr_UnterminatedString, u"Uafsluttet streng"},
    {kxm_perr_UnterminatedIdentifier, u"Uafsluttet identifikator"},
    {kxm_perr_BinaryOperationExpected, u"Binær operation forventet"},
    {kxm_perr_OperandExpected, u"Operand forventet"},
    {kxm_perr_FunRequiresBracket, u"Funktionskald kræver »(«"},
    {kxm_perr_UnexpectedArgDelimiter, u"Uventet »,«"},
    {kxm_perr_UnmatchedCloseBracket, u"Uparret »)«"},
    {kxm_perr_UnmatchedOpenBracket, u"Uparret »(«"},
    {kxm_perr_ArgumentExpected, u"Funktionsargument forventet"},
    {kxm_perr_WrongArgumentCount, u"Forkert antal argumenter"},
    {kxm_perr_TooManyNestedFunctionCalls, u"For mange indlejrede funktionskald"},
    {kxm_perr_EmptyExpression, u"Udtryk forventet"},
    {kxm_eerr_WrongOperandType, u"Forkert operandtype"},
    {kxm_eerr_WrongArgumentType, u"Forkert argumenttype"},
    {kxm_eerr_DivisionByZero, u"Division med nul"},
    {kxm_eerr_CompareMismatchedOperands, u"Operanderne kan ikke sammenlignes"},
    {kxm_eerr_NumOverflow, u"Overløbsfejl"},
    {kxm_eerr_ArgumentOutOfRange, u"Funktionsargumentet er uden for det tilladte område"},
    {kxm_log_GenStarted, u"Rapportgenerering startet"},
    {kxm_log_GenCompleted, u"Rapportgenerering fuldført"},
    {kxm_log_GenFailed, u"Rapportgenerering mislykkedes"},
    {kxm_log_TooManyErrors, u"For mange fejl"},
    {kxm_ri_ReportQueries, u"Rapportforespørgsler"},
    {kxm_ri_Valid, u"Gyldig"},
    {kxm_ri_Yes, u"ja"},
    {kxm_ri_No, u"nej"},
    {kxm_ri_RowGenerationRule, u"Tabellens rækkegenereringsregel"},
    {kxm_ri_LevelN, u"(niveau %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Nøglefelter for krydstabuleringens rækker"},
    {kxm_ri_WholeDocument, u"Hele dokumentet"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Krydstabuleringens hoved og kolonner"},
    {kxm_ri_ColsFromSourceData, u"Kolonnerne dannes ud fra de samme data som rækkerne"},
    {kxm_ri_ColsFromSourceDataIndep, u"Kolonnerne dannes ud fra de samme data som rækkerne; niveauerne er uafhængige af hinanden"},
    {kxm_ri_ColsFromSourceDataGroup, u"Kolonnerne dannes ud fra de samme data som rækkerne; kun i eksisterende kombinationer"},
    {kxm_ri_ColsDataQueryIndep, u"Kolonnerne dannes med dataforespørgsler, uafhængigt af hinanden"},
    {kxm_ri_ColsDataQuery, u"Kolonnerne dannes med en dataforespørgsel"},
    {kxm_ri_ColsDataQueryCascade, u"Kolonnerne dannes med dataforespørgsler; lavere niveauer afhænger af højere niveauer"},
    {kxm_ri_ColsRange, u"Kolonnerne dannes ud fra et værdiområde"},
    {kxm_ri_CrossTabLevelN, u"Niveau %s"},
    {kxm_ri_UndefinedField, u"(udefineret felt)"},
    {kxm_ri_Field_, u"Feltet »%s«"},
    {kxm_ri_AndCaptionField_, u" og titelfeltet »%s«"},
    {kxm_ri_From1stRGR, u" fra den første rækkegenereringsregel"},
    {kxm_ri_From, u" fra "},
    {kxm_ri_OQ, u"»"},
    {kxm_ri_CQ, u"«"},
    {kxm_ri_FieldMatch, u"Feltet ovenfor matches med feltet »%s« fra rækkegenereringsreglerne"},
    {kxm_ri_ValuesFromRange, u"Værdier fra %s til %s med trinnet %s matches med feltet »%s« fra rækkegenereringsreglerne"},
    {kxm_ri_Cell, u"Tabelcelle"},
    {kxm_ri_NoDataQueryCheck, u"Bemærk: I tabellen ovenfor kontrolleres dataforespørgslernes gyldighed ikke."},
    {kxm_ri_EmptyReport, u"Skabelonen har endnu ingen dataforespørgsler."},
    {kxm_ri_EmptyResults, u"Denne editor viser en dannet rapport. Indholdet udfyldes automatisk, når du klikker på »Lav rapport«. Du kan ændre en dannet rapport, før du gemmer eller eksporterer den."},
};

// Returns the table by reference, so a fill through one call is visible through the next.
// Returning it by value would let Initialize fill a temporary, and the address passed to the
// registration would not be that of a lasting object. The unnamed namespace keeps this function
// apart from the equally named ones of the other languages.
TKXAMessages& Table() {
  // Created when Table() is first called and not at program start. A startup routine in another
  // source can therefore call Initialize without caring whether the static objects of this source
  // have been set up. The language also guarantees that this creation happens once, even if
  // threads race to it; filling the table has no such protection.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Hands out the table itself, not a snapshot, so the caller sees later changes, including the
// release of the strings in Finalize. The caller does not own the object and must not delete it.
PKXAMessages Fmxkxalutf8_danish_Messages() { return &Table(); }

// Some texts are pieces meant to follow another one, and their leading space is part of the text.
// Joined directly, kxm_ri_Field_, kxm_ri_AndCaptionField_ and kxm_ri_From1stRGR with Id and Name
// filled in read: Feltet »Id« og titelfeltet »Name« fra den første rækkegenereringsregel. Trimming
// the spaces would run the words together. kxm_ri_From has a space at both ends for the same
// reason.
void Fmxkxalutf8_danish_Initialize() {
  // Danish quotes point inwards, so » opens and « closes, which is the reverse of French usage.
  // kxm_ri_OQ and kxm_ri_CQ hold the same pair that the sentences write directly, so a change of
  // quote style has to cover both. The text of kxm_ri_EmptyResults also names a button, »Lav
  // rapport«, whose caption has no row in this list; if the button is renamed, the sentence has to
  // be changed by hand.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Registered last, once the texts are in place. If the fill throws an exception, this line is
  // not reached and no half-filled Danish table is registered.
  KXA_RegisterLanguage(u"Danish", &Table());
}

// Works on the same object that was registered, and only its strings are released here. The
// registration is not undone by this function, so Danish texts must not be requested from the
// table afterwards.
void Fmxkxalutf8_danish_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
