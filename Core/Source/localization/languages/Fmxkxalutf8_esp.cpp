/*
 * Builds the table registered as "Spanish" from a partial translation laid over the English texts.
 * The rows cover the report menu, progress and error messages, log lines and the descriptions of
 * report queries; dialog texts such as those of the kxm_rgr_ and kxm_ct_ groups have no row and
 * appear in English. Initializing fills the static table and then registers its address, the
 * getter hands out that same address, and finalizing releases the strings. The rows are matched by
 * id, so they can stand in any order.
 */
#include "localization/languages/Fmxkxalutf8_esp.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Informe"},
    {kxm_pgs_Executing, u"Ejecutando la consulta de datos"},
    {kxm_pgs_Applying, u"Aplicando la consulta a la plantilla"},
    {kxm_gen_UnknownVariable, u"Variable desconocida «%s»"},
    {kxm_gen_InvalidVariableValue, u"Valor no válido en la variable «%s»"},
    {kxm_gen_UnknownTableGenerationRule, u"Regla desconocida «%s»"},
    {kxm_gen_UnknownField, u"Campo desconocido «%s»"},
    {kxm_gen_InvalidFieldValue, u"Valor no válido o no admitido en el campo «%s»"},
    {kxm_gen_UnsupportedFieldType, u"El tipo del campo «%s» no es compatible"},
    {kxm_gen_TypeOrFormatError, u"Tipo o formato incorrecto en %s"},
    {kxm_gen_ErrorInExpression, u"Error en la expresión"},
    {kxm_gen_True, u"verdadero"},
    {kxm_gen_False, u"falso"},
    {kxm_et_RuleError, u"Error de regla de generación de filas"},
    {kxm_et_QueryError, u"Error de ejecución de la consulta"},
    {kxm_et_DataFieldError, u"Error de campo de datos"},
    {kxm_et_FieldError, u"Error de campo"},
    {kxm_et_VariableError, u"Error de variable"},
    {kxm_et_CommandError, u"Error de comando"},
    {kxm_et_CrossTabError, u"Error de tabulación cruzada"},
    {kxm_et_FunctionError, u"Error de función"},
    {kxm_et_ExpressionError, u"Error de expresión"},
    {kxm_err_RuleInvalidRange, u"rango de filas o columnas no válido"},
    {kxm_err_RuleOverlaps, u"filas superpuestas"},
    {kxm_err_NoQueryProcessor, u"no se puede crear el procesador de consultas para %s"},
    {kxm_err_QueryExecution, u"error de ejecución para %s"},
    {kxm_err_RecordCountIsRequired, u"este tipo de informe requiere conocer el número de registros antes de obtenerlos"},
    {kxm_err_VariableUnknown, u"variable desconocida %s"},
    {kxm_err_VariableInvalidValue, u"valor no válido para %s"},
    {kxm_err_VariableInvalidName, u"nombre no válido %s"},
    {kxm_err_VariableUnsupportedObject, u"objeto no admitido en %s"},
    {kxm_err_FieldUnknown, u"campo desconocido %s"},
    {kxm_err_FieldInvalidValue, u"valor no válido en %s"},
    {kxm_err_FieldUnsupportedType, u"tipo de campo no admitido para %s"},
    {kxm_err_FieldUnknownType, u"tipo no válido en %s"},
    {kxm_err_FieldUnknownRule, u"regla de generación de filas desconocida en el campo %s"},
    {kxm_err_InvalidTypeCast, u"conversión de tipo no válida en %s"},
    {kxm_err_InvalidFormatString, u"cadena de formato no válida %s"},
    {kxm_err_CustomFieldTypeError, u"datos o cadena de formato no válidos para un tipo de campo personalizado"},
    {kxm_err_CommandUnknown, u"comando desconocido %s"},
    {kxm_err_CommandNeedsParam, u"se requieren parámetros en %s"},
    {kxm_err_CommandDoesNotNeedParam, u"este comando no debe tener parámetros: %s"},
    {kxm_err_CommandWrongParamValue, u"valor de parámetro incorrecto: %s"},
    {kxm_err_CommandSyntaxError, u"error de sintaxis %s"},
    {kxm_err_CommandUnmatched, u"comando sin pareja %s"},
    {kxm_err_CommandMustBeInQuery, u"un comando debe estar en contenido afectado por una consulta: %s"},
    {kxm_err_CommandWrongContext, u"el comando no es válido en su contexto: %s"},
    {kxm_err_CrossTabInvalid, u"definición de tabulación cruzada no válida"},
    {kxm_err_CrossTabInvalidPosition, u"ubicación no válida del encabezado de la tabulación cruzada"},
    {kxm_err_CrossTabNoRules, u"se requiere al menos una regla de generación de filas"},
    {kxm_err_CrossTabUnknownField, u"campo desconocido %s"},
    {kxm_err_CrossTabWrongContext, u"el campo de tabulación cruzada debe estar en un encabezado de tabulación cruzada"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"un registro no coincide con las columnas de la tabulación cruzada (se omitirá)"},
    {kxm_err_CrossTabDuplicateRecords, u"dos o más registros coinciden con la misma celda de la tabulación cruzada (se omitirán todos menos el primero)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"el mismo campo se usa como campo clave y como campo de encabezado de la tabulación cruzada: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"no hay columnas"},
    {kxm_err_CrossTabTooManyColumns, u"demasiadas columnas en un grupo"},
    {kxm_err_CrossTabTooManyTotalColumns, u"demasiadas columnas en total"},
    {kxm_err_FuncParenthesisExpected, u"se esperaba un paréntesis en %s"},
    {kxm_err_FuncUnknown, u"función desconocida %s"},
    {kxm_err_FuncBadParam, u"parámetros incorrectos en %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"la función debe estar en filas o columnas de resumen de una tabulación cruzada"},
    {kxm_err_FunCannotBeCalculated, u"no se puede calcular la función %s"},
    {kxm_err_ExprParser, u"%s en «%s» en la posición %d"},
    {kxm_err_ExprEvaluator, u"%s en «%s» en la posición %d"},
    {kxm_err_InternalError, u"error interno"},
    {kxm_perr_NoExponent, u"Se esperaba un exponente"},
    {kxm_perr_UnterminatedString, u"Cadena sin terminar"},
    {kxm_perr_UnterminatedIdentifier, u"Identificador sin terminar"},
    {kxm_perr_BinaryOperationExpected, u"Se esperaba una operación binaria"},
    {kxm_perr_OperandExpected, u"Se esperaba un operando"},
    {kxm_perr_FunRequiresBracket, u"La llamada a la función requiere «(»"},
    {kxm_perr_UnexpectedArgDelimiter, u"«,» inesperada"},
    {kxm_perr_UnmatchedCloseBracket, u"«)» sin pareja"},
    {kxm_perr_UnmatchedOpenBracket, u"«(» sin pareja"},
    {kxm_perr_ArgumentExpected, u"Se esperaba un argumento de función"},
    {kxm_perr_WrongArgumentCount, u"Número de argumentos incorrecto"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Demasiadas llamadas a funciones anidadas"},
    {kxm_perr_EmptyExpression, u"Se esperaba una expresión"},
    {kxm_eerr_WrongOperandType, u"Tipo de operando incorrecto"},
    {kxm_eerr_WrongArgumentType, u"Tipo de argumento incorrecto"},
    {kxm_eerr_DivisionByZero, u"División por cero"},
    {kxm_eerr_CompareMismatchedOperands, u"Operandos no comparables"},
    {kxm_eerr_NumOverflow, u"Error de desbordamiento"},
    {kxm_eerr_ArgumentOutOfRange, u"El argumento de la función está fuera de rango"},
    {kxm_log_GenStarted, u"Generación del informe iniciada"},
    {kxm_log_GenCompleted, u"Generación del informe completada"},
    {kxm_log_GenFailed, u"Error en la generación del informe"},
    {kxm_log_TooManyErrors, u"Demasiados errores"},
    {kxm_ri_ReportQueries, u"Consultas del informe"},
    {kxm_ri_Valid, u"Válido"},
    {kxm_ri_Yes, u"sí"},
    {kxm_ri_RowGenerationRule, u"Regla de generación de filas de la tabla"},
    {kxm_ri_LevelN, u"(nivel %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Campos clave para las filas de la tabulación cruzada"},
    {kxm_ri_WholeDocument, u"Todo el documento"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Encabezado y columnas de la tabulación cruzada"},
    {kxm_ri_ColsFromSourceData, u"Las columnas se generan a partir de los mismos datos que las filas"},
    {kxm_ri_ColsFromSourceDataIndep, u"Las columnas se generan a partir de los mismos datos que las filas; los niveles son independientes entre sí"},
    {kxm_ri_ColsFromSourceDataGroup, u"Las columnas se generan a partir de los mismos datos que las filas; solo en combinaciones existentes"},
    {kxm_ri_ColsDataQueryIndep, u"Las columnas se generan mediante consultas de datos, de forma independiente entre sí"},
    {kxm_ri_ColsDataQuery, u"Las columnas se generan mediante una consulta de datos"},
    {kxm_ri_ColsDataQueryCascade, u"Las columnas se generan mediante consultas de datos; los niveles inferiores dependen de los superiores"},
    {kxm_ri_ColsRange, u"Las columnas se generan a partir del rango de valores"},
    {kxm_ri_CrossTabLevelN, u"Nivel %s"},
    {kxm_ri_UndefinedField, u"(campo no definido)"},
    {kxm_ri_Field_, u"Campo «%s»"},
    {kxm_ri_AndCaptionField_, u" y campo de título «%s»"},
    {kxm_ri_From1stRGR, u" de la primera regla de generación de filas"},
    {kxm_ri_From, u" de "},
    {kxm_ri_OQ, u"«"},
    {kxm_ri_CQ, u"»"},
    {kxm_ri_FieldMatch, u"El campo anterior se relaciona con el campo «%s» de las reglas de generación de filas"},
    {kxm_ri_ValuesFromRange, u"Los valores de %s a %s con el paso %s se relacionan con el campo «%s» de las reglas de generación de filas"},
    {kxm_ri_Cell, u"Celda de tabla"},
    {kxm_ri_NoDataQueryCheck, u"Nota: en la tabla anterior no se comprueba la validez de las consultas de datos."},
    {kxm_ri_EmptyReport, u"La plantilla aún no tiene consultas de datos."},
    {kxm_ri_EmptyResults, u"Este editor muestra un informe generado. Su contenido se rellena automáticamente al hacer clic en «Crear informe». Puede modificar un informe generado antes de guardarlo o exportarlo."},
};

// One table for the whole file, reached by reference so that filling, registering and releasing
// all act on the same object. It is separate from the English table of the same function name,
// because both functions are local to their source files; releasing one language leaves the
// other's table as it is.
TKXAMessages& Table() {
  // Created on the first call and kept until the program ends. This lets the getter be called
  // before the language is initialized, though the table has no Spanish texts at that point.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// The address is never null and does not change during the run, so it cannot tell whether the
// language is ready. The texts can be read between Fmxkxalutf8_esp_Initialize and
// Fmxkxalutf8_esp_Finalize. The caller gets access to the table, not ownership of it.
PKXAMessages Fmxkxalutf8_esp_Messages() { return &Table(); }

// Can run before or after the English set-up, since the fill takes the English texts from their
// list and not from the registered English table. Within this function the order of the two steps
// does matter.
void Fmxkxalutf8_esp_Initialize() {
  // The English texts go in first and the rows of OwnTexts replace them by id. For example,
  // kxm_ri_Yes changes from "yes" to "sí", while kxm_ri_No has no row and keeps "no", which is
  // also the Spanish word. The row count comes from the array itself, so a new row needs no other
  // change here. A row must keep the marks of the English text in the same order:
  // kxm_ri_ValuesFromRange takes start, end, step and field name in both languages, and a sentence
  // that needs another word order has to be reworded around that.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Registers the table once both layers are in it, so that the language does not become known
  // with a table still waiting for its texts. The static table gives an address that remains valid
  // after this function returns.
  KXA_RegisterLanguage(u"Spanish", &Table());
}

// Ends the use of the Spanish texts, the ones taken over from English included, because both kinds
// sit in this one table. The table object itself remains, so its address stays valid but no longer
// leads to usable texts.
void Fmxkxalutf8_esp_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
