/*
 * Provides the Catalan texts for report generation: progress and log lines, error messages,
 * Boolean words and the descriptions of report queries. They are laid over the English table, so a
 * message without a Catalan entry appears in English rather than empty. Start-up fills the one
 * static table and then hands its address to the registry, from where lookups reach it by language
 * index. Shut-down releases the strings, so texts can be read only between the two.
 */
#include "localization/languages/Fmxkxalutf8_cat.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Informe"},
    {kxm_pgs_Executing, u"S'està executant la consulta de dades"},
    {kxm_pgs_Applying, u"S'està aplicant la consulta a la plantilla"},
    {kxm_gen_UnknownVariable, u"Variable desconeguda «%s»"},
    {kxm_gen_InvalidVariableValue, u"Valor no vàlid a la variable «%s»"},
    {kxm_gen_UnknownTableGenerationRule, u"Regla desconeguda «%s»"},
    {kxm_gen_UnknownField, u"Camp desconegut «%s»"},
    {kxm_gen_InvalidFieldValue, u"Valor no vàlid o no admès al camp «%s»"},
    {kxm_gen_UnsupportedFieldType, u"El tipus del camp «%s» no és compatible"},
    {kxm_gen_TypeOrFormatError, u"Tipus o format incorrecte a %s"},
    {kxm_gen_ErrorInExpression, u"Error a l'expressió"},
    {kxm_gen_True, u"cert"},
    {kxm_gen_False, u"fals"},
    {kxm_et_RuleError, u"Error de regla de generació de files"},
    {kxm_et_QueryError, u"Error d'execució de la consulta"},
    {kxm_et_DataFieldError, u"Error de camp de dades"},
    {kxm_et_FieldError, u"Error de camp"},
    {kxm_et_VariableError, u"Error de variable"},
    {kxm_et_CommandError, u"Error d'ordre"},
    {kxm_et_CrossTabError, u"Error de taula creuada"},
    {kxm_et_FunctionError, u"Error de funció"},
    {kxm_et_ExpressionError, u"Error d'expressió"},
    {kxm_err_RuleInvalidRange, u"interval de files o columnes no vàlid"},
    {kxm_err_RuleOverlaps, u"files superposades"},
    {kxm_err_NoQueryProcessor, u"no es pot crear el processador de consultes per a %s"},
    {kxm_err_QueryExecution, u"error d'execució per a %s"},
    {kxm_err_RecordCountIsRequired, u"aquest tipus d'informe necessita conèixer el nombre de registres abans d'obtenir-los"},
    {kxm_err_VariableUnknown, u"variable desconeguda %s"},
    {kxm_err_VariableInvalidValue, u"valor no vàlid per a %s"},
    {kxm_err_VariableInvalidName, u"nom no vàlid %s"},
    {kxm_err_VariableUnsupportedObject, u"objecte no admès a %s"},
    {kxm_err_FieldUnknown, u"camp desconegut %s"},
    {kxm_err_FieldInvalidValue, u"valor no vàlid a %s"},
    {kxm_err_FieldUnsupportedType, u"tipus de camp no admès per a %s"},
    {kxm_err_FieldUnknownType, u"tipus no vàlid a %s"},
    {kxm_err_FieldUnknownRule, u"regla de generació de files desconeguda al camp %s"},
    {kxm_err_InvalidTypeCast, u"conversió de tipus no vàlida a %s"},
    {kxm_err_InvalidFormatString, u"cadena de format no vàlida %s"},
    {kxm_err_CustomFieldTypeError, u"dades o cadena de format no vàlides per a un tipus de camp personalitzat"},
    {kxm_err_CommandUnknown, u"ordre desconeguda %s"},
    {kxm_err_CommandNeedsParam, u"calen paràmetres a %s"},
    {kxm_err_CommandDoesNotNeedParam, u"aquesta ordre no ha de tenir paràmetres: %s"},
    {kxm_err_CommandWrongParamValue, u"valor de paràmetre incorrecte: %s"},
    {kxm_err_CommandSyntaxError, u"error de sintaxi %s"},
    {kxm_err_CommandUnmatched, u"ordre sense parella %s"},
    {kxm_err_CommandMustBeInQuery, u"una ordre ha d'estar en contingut afectat per una consulta: %s"},
    {kxm_err_CommandWrongContext, u"l'ordre no és vàlida en el seu context: %s"},
    {kxm_err_CrossTabInvalid, u"definició de taula creuada no vàlida"},
    {kxm_err_CrossTabInvalidPosition, u"ubicació no vàlida de la capçalera de la taula creuada"},
    {kxm_err_CrossTabNoRules, u"cal almenys una regla de generació de files"},
    {kxm_err_CrossTabUnknownField, u"camp desconegut %s"},
    {kxm_err_CrossTabWrongContext, u"el camp de la taula creuada ha d'estar a la capçalera de la taula creuada"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"un registre no coincideix amb les columnes de la taula creuada (s'ometrà)"},
    {kxm_err_CrossTabDuplicateRecords, u"dos o més registres coincideixen amb la mateixa cel·la de la taula creuada (s'ometran tots menys el primer)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"el mateix camp s'usa com a camp clau i com a camp de capçalera de la taula creuada: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"no hi ha columnes"},
    {kxm_err_CrossTabTooManyColumns, u"massa columnes en un grup"},
    {kxm_err_CrossTabTooManyTotalColumns, u"massa columnes en total"},
    {kxm_err_FuncParenthesisExpected, u"s'esperava un parèntesi a %s"},
    {kxm_err_FuncUnknown, u"funció desconeguda %s"},
    {kxm_err_FuncBadParam, u"paràmetres incorrectes a %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"la funció ha d'estar a files o columnes de resum d'una taula creuada"},
    {kxm_err_FunCannotBeCalculated, u"no es pot calcular la funció %s"},
    {kxm_err_ExprParser, u"%s a «%s» a la posició %d"},
    {kxm_err_ExprEvaluator, u"%s a «%s» a la posició %d"},
    {kxm_err_InternalError, u"error intern"},
    {kxm_perr_NoExponent, u"S'esperava un exponent"},
    {kxm_perr_UnterminatedString, u"Cadena sense acabar"},
    {kxm_perr_UnterminatedIdentifier, u"Identificador sense acabar"},
    {kxm_perr_BinaryOperationExpected, u"S'esperava una operació binària"},
    {kxm_perr_OperandExpected, u"S'esperava un operand"},
    {kxm_perr_FunRequiresBracket, u"La crida a la funció requereix «(»"},
    {kxm_perr_UnexpectedArgDelimiter, u"«,» inesperada"},
    {kxm_perr_UnmatchedCloseBracket, u"«)» sense parella"},
    {kxm_perr_UnmatchedOpenBracket, u"«(» sense parella"},
    {kxm_perr_ArgumentExpected, u"S'esperava un argument de funció"},
    {kxm_perr_WrongArgumentCount, u"Nombre d'arguments incorrecte"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Massa crides a funcions imbricades"},
    {kxm_perr_EmptyExpression, u"S'esperava una expressió"},
    {kxm_eerr_WrongOperandType, u"Tipus d'operand incorrecte"},
    {kxm_eerr_WrongArgumentType, u"Tipus d'argument incorrecte"},
    {kxm_eerr_DivisionByZero, u"Divisió per zero"},
    {kxm_eerr_CompareMismatchedOperands, u"Operands no comparables"},
    {kxm_eerr_NumOverflow, u"Error de desbordament"},
    {kxm_eerr_ArgumentOutOfRange, u"L'argument de la funció és fora de l'interval"},
    {kxm_log_GenStarted, u"S'ha iniciat la generació de l'informe"},
    {kxm_log_GenCompleted, u"S'ha completat la generació de l'informe"},
    {kxm_log_GenFailed, u"Ha fallat la generació de l'informe"},
    {kxm_log_TooManyErrors, u"Massa errors"},
    {kxm_ri_ReportQueries, u"Consultes de l'informe"},
    {kxm_ri_Valid, u"Vàlid"},
    {kxm_ri_Yes, u"sí"},
    {kxm_ri_RowGenerationRule, u"Regla de generació de files de la taula"},
    {kxm_ri_LevelN, u"(nivell %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Camps clau per a les files de la taula creuada"},
    {kxm_ri_WholeDocument, u"Tot el document"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Capçalera i columnes de la taula creuada"},
    {kxm_ri_ColsFromSourceData, u"Les columnes es generen a partir de les mateixes dades que les files"},
    {kxm_ri_ColsFromSourceDataIndep, u"Les columnes es generen a partir de les mateixes dades que les files; els nivells són independents entre si"},
    {kxm_ri_ColsFromSourceDataGroup, u"Les columnes es generen a partir de les mateixes dades que les files; només en combinacions existents"},
    {kxm_ri_ColsDataQueryIndep, u"Les columnes es generen mitjançant consultes de dades, de manera independent entre si"},
    {kxm_ri_ColsDataQuery, u"Les columnes es generen mitjançant una consulta de dades"},
    {kxm_ri_ColsDataQueryCascade, u"Les columnes es generen mitjançant consultes de dades; els nivells inferiors depenen dels superiors"},
    {kxm_ri_ColsRange, u"Les columnes es generen a partir de l'interval de valors"},
    {kxm_ri_CrossTabLevelN, u"Nivell %s"},
    {kxm_ri_UndefinedField, u"(camp no definit)"},
    {kxm_ri_Field_, u"Camp «%s»"},
    {kxm_ri_AndCaptionField_, u" i camp de títol «%s»"},
    {kxm_ri_From1stRGR, u" de la primera regla de generació de files"},
    {kxm_ri_From, u" de "},
    {kxm_ri_OQ, u"«"},
    {kxm_ri_CQ, u"»"},
    {kxm_ri_FieldMatch, u"El camp anterior es relaciona amb el camp «%s» de les regles de generació de files"},
    {kxm_ri_ValuesFromRange, u"Els valors de %s a %s amb el pas %s es relacionen amb el camp «%s» de les regles de generació de files"},
    {kxm_ri_Cell, u"Cel·la de taula"},
    {kxm_ri_NoDataQueryCheck, u"Nota: a la taula anterior no es comprova la validesa de les consultes de dades."},
    {kxm_ri_EmptyReport, u"La plantilla encara no té consultes de dades."},
    {kxm_ri_EmptyResults, u"Aquest editor mostra un informe generat. El seu contingut s'omple automàticament quan feu clic a «Crea l'informe». Podeu modificar un informe generat abans de desar-lo o exportar-lo."},
};

// The registry stores the address of this table, not a copy, so the object has to stay in one
// place for as long as the language is registered. A function-local static does that, and it is
// constructed on the first call, so start-up code may use it whatever the order in which source
// files are initialised. Filling, registering and releasing all go through this function and
// therefore work on the same object.
TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Gives direct access to the table without a language index or a registry entry. The result is
// never null, even before start-up or after shut-down, so a non-null pointer does not prove that
// the texts are there. For a generator switched to "Catalan", KXA_GetMessageTable returns this
// same address.
PKXAMessages Fmxkxalutf8_cat_Messages() { return &Table(); }

// Meant to run once per start: the registry does not check for duplicates, so a second call would
// append another "Catalan" entry, while ZKA_SwitchLanguage would still pick the first. The
// position among the start-up calls matters too, since it decides the language index: with three
// languages already registered, Catalan gets index 3. In an empty registry it would get index 0
// and be the default until "English (US)" registers.
void Fmxkxalutf8_cat_Initialize() {
  // Lookups return the entries unchanged, so everything in a text counts. The leading space in " i
  // camp de títol «%s»" and the spaces around " de " separate joined fragments, and the "&" in
  // "&Informe" is an accelerator mark. Placeholders keep the order of the English wording:
  // kxm_ri_ValuesFromRange takes start, end, step and field. As an example of the path,
  // kxm_gen_True is stored as "cert", and KXA_LocalizeReportGenerator copies it to the zkrgtiTrue
  // item of a generator.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // The name is the key by which the language is selected, and it is compared exactly.
  // ZKA_SwitchLanguage finds "Catalan", but "catalan" or "Català" raises "Invalid language: "
  // followed by that name, so changing the spelling breaks every caller that passes the old one.
  // ZKA_GetListSeparator compares names as well; it has no case for this one, so lists are
  // separated by a comma.
  KXA_RegisterLanguage(u"Catalan", &Table());
}

// Only the strings are released; the registry entry and its pointer to the table stay until
// ZKA_FreeLanguageList. Pointers obtained from KXA_GetPC must not be used after this call, because
// they point into the released strings. Texts already copied, for example into a generator or the
// error arrays, are not affected.
void Fmxkxalutf8_cat_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
