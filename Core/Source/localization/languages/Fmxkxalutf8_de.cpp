/*
 * Sets up the German report messages and registers them as "German". The list holds pairs of
 * message id and text; merged over the English table, they form one complete static table in which
 * untranslated ids keep their English wording. Initialize has to run before the texts are read,
 * and Finalize after the last reader is done. In between, the address from Messages and the one
 * given to the registration refer to the same object, because both come from Table().
 */
#include "localization/languages/Fmxkxalutf8_de.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Bericht"},
    {kxm_pgs_Executing, u"Datenabfrage wird ausgeführt"},
    {kxm_pgs_Applying, u"Abfrage wird auf die Vorlage angewendet"},
    {kxm_gen_UnknownVariable, u"Unbekannte Variable „%s“"},
    {kxm_gen_InvalidVariableValue, u"Ungültiger Wert in Variable „%s“"},
    {kxm_gen_UnknownTableGenerationRule, u"Unbekannte Regel „%s“"},
    {kxm_gen_UnknownField, u"Unbekanntes Feld „%s“"},
    {kxm_gen_InvalidFieldValue, u"Ungültiger oder nicht unterstützter Wert in Feld „%s“"},
    {kxm_gen_UnsupportedFieldType, u"Typ des Feldes „%s“ wird nicht unterstützt"},
    {kxm_gen_TypeOrFormatError, u"Falscher Typ oder falsches Format in %s"},
    {kxm_gen_ErrorInExpression, u"Fehler im Ausdruck"},
    {kxm_gen_True, u"wahr"},
    {kxm_gen_False, u"falsch"},
    {kxm_et_RuleError, u"Fehler in Zeilengenerierungsregel"},
    {kxm_et_QueryError, u"Fehler beim Ausführen der Abfrage"},
    {kxm_et_DataFieldError, u"Datenfeldfehler"},
    {kxm_et_FieldError, u"Feldfehler"},
    {kxm_et_VariableError, u"Variablenfehler"},
    {kxm_et_CommandError, u"Befehlsfehler"},
    {kxm_et_CrossTabError, u"Kreuztabellenfehler"},
    {kxm_et_FunctionError, u"Funktionsfehler"},
    {kxm_et_ExpressionError, u"Ausdrucksfehler"},
    {kxm_err_RuleInvalidRange, u"ungültiger Zeilen- oder Spaltenbereich"},
    {kxm_err_RuleOverlaps, u"überlappende Zeilen"},
    {kxm_err_NoQueryProcessor, u"Abfrageprozessor für %s kann nicht erstellt werden"},
    {kxm_err_QueryExecution, u"Fehler beim Ausführen von %s"},
    {kxm_err_RecordCountIsRequired, u"dieser Berichtstyp benötigt die Anzahl der Datensätze, bevor sie gelesen werden"},
    {kxm_err_VariableUnknown, u"unbekannte Variable %s"},
    {kxm_err_VariableInvalidValue, u"ungültiger Wert für %s"},
    {kxm_err_VariableInvalidName, u"ungültiger Name %s"},
    {kxm_err_VariableUnsupportedObject, u"nicht unterstütztes Objekt in %s"},
    {kxm_err_FieldUnknown, u"unbekanntes Feld %s"},
    {kxm_err_FieldInvalidValue, u"ungültiger Wert in %s"},
    {kxm_err_FieldUnsupportedType, u"nicht unterstützter Feldtyp für %s"},
    {kxm_err_FieldUnknownType, u"ungültiger Typ in %s"},
    {kxm_err_FieldUnknownRule, u"unbekannte Zeilengenerierungsregel im Feld %s"},
    {kxm_err_InvalidTypeCast, u"ungültige Typumwandlung in %s"},
    {kxm_err_InvalidFormatString, u"ungültiger Formatstring %s"},
    {kxm_err_CustomFieldTypeError, u"ungültige Daten oder ungültiger Formatstring für einen benutzerdefinierten Feldtyp"},
    {kxm_err_CommandUnknown, u"unbekannter Befehl %s"},
    {kxm_err_CommandNeedsParam, u"Parameter sind erforderlich in %s"},
    {kxm_err_CommandDoesNotNeedParam, u"dieser Befehl darf keine Parameter haben: %s"},
    {kxm_err_CommandWrongParamValue, u"falscher Parameterwert: %s"},
    {kxm_err_CommandSyntaxError, u"Syntaxfehler %s"},
    {kxm_err_CommandUnmatched, u"Befehl ohne Gegenstück %s"},
    {kxm_err_CommandMustBeInQuery, u"ein Befehl muss in einem von einer Abfrage betroffenen Inhalt stehen: %s"},
    {kxm_err_CommandWrongContext, u"der Befehl ist in seinem Kontext nicht gültig: %s"},
    {kxm_err_CrossTabInvalid, u"ungültige Kreuztabellendefinition"},
    {kxm_err_CrossTabInvalidPosition, u"ungültige Position des Kreuztabellenkopfes"},
    {kxm_err_CrossTabNoRules, u"mindestens eine Zeilengenerierungsregel ist erforderlich"},
    {kxm_err_CrossTabUnknownField, u"unbekanntes Feld %s"},
    {kxm_err_CrossTabWrongContext, u"ein Kreuztabellenfeld muss im Kreuztabellenkopf stehen"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"ein Datensatz passt zu keiner Kreuztabellenspalte (wird übersprungen)"},
    {kxm_err_CrossTabDuplicateRecords, u"zwei oder mehr Datensätze passen zur selben Kreuztabellenzelle (alle außer dem ersten werden übersprungen)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"dasselbe Feld wird als Schlüsselfeld und als Feld des Kreuztabellenkopfes verwendet: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"keine Spalten"},
    {kxm_err_CrossTabTooManyColumns, u"zu viele Spalten in einer Gruppe"},
    {kxm_err_CrossTabTooManyTotalColumns, u"zu viele Spalten insgesamt"},
    {kxm_err_FuncParenthesisExpected, u"Klammer erwartet in %s"},
    {kxm_err_FuncUnknown, u"unbekannte Funktion %s"},
    {kxm_err_FuncBadParam, u"falsche Parameter in %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"die Funktion muss in Summenzeilen oder -spalten einer Kreuztabelle stehen"},
    {kxm_err_FunCannotBeCalculated, u"Funktion %s kann nicht berechnet werden"},
    {kxm_err_ExprParser, u"%s in „%s“ an Position %d"},
    {kxm_err_ExprEvaluator, u"%s in „%s“ an Position %d"},
    {kxm_err_InternalError, u"interner Fehler"},
    {kxm_perr_NoExponent, u"Exponent erwartet"},
    {kxm_perr_UnterminatedString, u"Nicht abgeschlossene Zeichenkette"},
    {kxm_perr_UnterminatedIdentifier, u"Nicht abgeschlossener Bezeichner"},
    {kxm_perr_BinaryOperationExpected, u"Binäre Operation erwartet"},
    {kxm_perr_OperandExpected, u"Operand erwartet"},
    {kxm_perr_FunRequiresBracket, u"Funktionsaufruf erfordert „(“"},
    {kxm_perr_UnexpectedArgDelimiter, u"Unerwartetes „,“"},
    {kxm_perr_UnmatchedCloseBracket, u"„)“ ohne Gegenstück"},
    {kxm_perr_UnmatchedOpenBracket, u"„(“ ohne Gegenstück"},
    {kxm_perr_ArgumentExpected, u"Funktionsargument erwartet"},
    {kxm_perr_WrongArgumentCount, u"Falsche Anzahl von Argumenten"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Zu viele verschachtelte Funktionsaufrufe"},
    {kxm_perr_EmptyExpression, u"Ausdruck erwartet"},
    {kxm_eerr_WrongOperandType, u"Falscher Operandentyp"},
    {kxm_eerr_WrongArgumentType, u"Falscher Argumenttyp"},
    {kxm_eerr_DivisionByZero, u"Division durch Null"},
    {kxm_eerr_CompareMismatchedOperands, u"Nicht vergleichbare Operanden"},
    {kxm_eerr_NumOverflow, u"Überlauf"},
    {kxm_eerr_ArgumentOutOfRange, u"Funktionsargument liegt außerhalb des gültigen Bereichs"},
    {kxm_log_GenStarted, u"Berichterstellung gestartet"},
    {kxm_log_GenCompleted, u"Berichterstellung abgeschlossen"},
    {kxm_log_GenFailed, u"Berichterstellung fehlgeschlagen"},
    {kxm_log_TooManyErrors, u"Zu viele Fehler"},
    {kxm_ri_ReportQueries, u"Berichtsabfragen"},
    {kxm_ri_Valid, u"Gültig"},
    {kxm_ri_Yes, u"ja"},
    {kxm_ri_No, u"nein"},
    {kxm_ri_RowGenerationRule, u"Zeilengenerierungsregel der Tabelle"},
    {kxm_ri_LevelN, u"(Ebene %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Schlüsselfelder für Zeilen der Kreuztabelle"},
    {kxm_ri_WholeDocument, u"Gesamtes Dokument"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Kopf und Spalten der Kreuztabelle"},
    {kxm_ri_ColsFromSourceData, u"Spalten werden aus denselben Daten wie die Zeilen erzeugt"},
    {kxm_ri_ColsFromSourceDataIndep, u"Spalten werden aus denselben Daten wie die Zeilen erzeugt; die Ebenen sind voneinander unabhängig"},
    {kxm_ri_ColsFromSourceDataGroup, u"Spalten werden aus denselben Daten wie die Zeilen erzeugt; nur in vorhandenen Kombinationen"},
    {kxm_ri_ColsDataQueryIndep, u"Spalten werden mit Datenabfragen erzeugt, unabhängig voneinander"},
    {kxm_ri_ColsDataQuery, u"Spalten werden mit einer Datenabfrage erzeugt"},
    {kxm_ri_ColsDataQueryCascade, u"Spalten werden mit Datenabfragen erzeugt; untere Ebenen hängen von oberen Ebenen ab"},
    {kxm_ri_ColsRange, u"Spalten werden aus einem Wertebereich erzeugt"},
    {kxm_ri_CrossTabLevelN, u"Ebene %s"},
    {kxm_ri_UndefinedField, u"(undefiniertes Feld)"},
    {kxm_ri_Field_, u"Feld „%s“"},
    {kxm_ri_AndCaptionField_, u" und Beschriftungsfeld „%s“"},
    {kxm_ri_From1stRGR, u" aus der ersten Zeilengenerierungsregel"},
    {kxm_ri_From, u" aus "},
    {kxm_ri_OQ, u"„"},
    {kxm_ri_CQ, u"“"},
    {kxm_ri_FieldMatch, u"Das obige Feld wird mit dem Feld „%s“ der Zeilengenerierungsregeln abgeglichen"},
    {kxm_ri_ValuesFromRange, u"Werte von %s bis %s mit der Schrittweite %s werden mit dem Feld „%s“ der Zeilengenerierungsregeln abgeglichen"},
    {kxm_ri_Cell, u"Tabellenzelle"},
    {kxm_ri_NoDataQueryCheck, u"Hinweis: In der obigen Tabelle wird die Gültigkeit der Datenabfragen nicht geprüft."},
    {kxm_ri_EmptyReport, u"Die Vorlage hat noch keine Datenabfragen."},
    {kxm_ri_EmptyResults, u"Dieser Editor zeigt einen erzeugten Bericht an. Sein Inhalt wird automatisch gefüllt, wenn Sie auf „Bericht erstellen“ klicken. Sie können einen erzeugten Bericht vor dem Speichern oder Exportieren ändern."},
};

// Owner of the German table. The functions below take it from here instead of from a global
// variable, which ties its creation to its first use. Its name can repeat that of the other
// languages' functions because the unnamed namespace gives it internal linkage.
TKXAMessages& Table() {
  // Lives until the program ends, so its address can be handed out freely. The strings in it have
  // a shorter life: they arrive with Initialize and go with Finalize.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// The result is not null, even before the table is filled, so a null check does not tell whether
// the German texts are loaded.
PKXAMessages Fmxkxalutf8_de_Messages() { return &Table(); }

// kxm_err_ExprParser and kxm_err_ExprEvaluator take two strings and then a number, and their text
// fixes that order. Filled with Operand erwartet, a+ and 3, they read: Operand erwartet in „a+“ an
// Position 3. German word order may tempt a translator to move a placeholder, but without an index
// each one takes the next argument, so moving %d forward would pair it with a string. The two ids
// have the same wording here but are separate entries and can be changed independently.
void Fmxkxalutf8_de_Initialize() {
  // The German quotes are „ to open and “ to close. The closing sign is the very character that
  // opens a quote in the simplified Chinese list, so quotes copied between the lists end up the
  // wrong way round. Neither is the plain ASCII quote, so they need no escaping inside the
  // literals. Like the umlauts, they are outside ASCII, which means the source has to be saved in
  // the encoding the compiler expects; otherwise the u literals would hold wrong characters.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Passes on the address of the table filled just above. The object is static, so the address
  // remains valid whether the registration stores it or only reads it. Swapping the two lines
  // would for a moment offer a German language without its texts.
  KXA_RegisterLanguage(u"German", &Table());
}

// Goes through Table() again, so it needs no pointer from the caller and cannot be given the table
// of another language. If Initialize was not called, this call itself creates the table, with
// nothing filled in. Texts that must outlast this point have to be copied beforehand.
void Fmxkxalutf8_de_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
