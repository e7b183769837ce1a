#include "localization/languages/Fmxkxalutf8_cat.h"

#include "localization/fmxZKReportLocalize.h"

namespace zk {

namespace {

TKXAMessageTexts Texts = {
    u"",  // kxm_Empty
    u"&Informe",  // kxm_menu_Report
    u"Kestrix Files (*.kx)|*.kx",  // kxm_flt_KX
    u"S'està executant la consulta de dades",  // kxm_pgs_Executing
    u"S'està aplicant la consulta a la plantilla",  // kxm_pgs_Applying
    u"Variable desconeguda «%s»",  // kxm_gen_UnknownVariable
    u"Valor no vàlid a la variable «%s»",  // kxm_gen_InvalidVariableValue
    u"Regla desconeguda «%s»",  // kxm_gen_UnknownTableGenerationRule
    u"Camp desconegut «%s»",  // kxm_gen_UnknownField
    u"Valor no vàlid o no admès al camp «%s»",  // kxm_gen_InvalidFieldValue
    u"El tipus del camp «%s» no és compatible",  // kxm_gen_UnsupportedFieldType
    u"Tipus o format incorrecte a %s",  // kxm_gen_TypeOrFormatError
    u"Error a l'expressió",  // kxm_gen_ErrorInExpression
    u"cert",  // kxm_gen_True
    u"fals",  // kxm_gen_False
    u"Row Generation R&ules...",  // kxm_act_RowGenerationRules
    u"Row Generation Rules|Edits row generation rules for the selected report table",  // kxm_act_RowGenerationRulesH
    u"&Cross Tabulation...",  // kxm_act_CrossTab
    u"Cross Tabulation|Edits the cross tabulation settings of the selected report table",  // kxm_act_CrossTabH
    u"Report C&ell Properties...",  // kxm_act_CellProperties
    u"Report Cell Properties|Edits the color scale and the diagram of the selected report cell",  // kxm_act_CellPropertiesH
    u"Document Report &Settings...",  // kxm_act_DocProperties
    u"Document Report Settings|Edits the data query and the options of the whole document",  // kxm_act_DocPropertiesH
    u"Con&vert to Report Table",  // kxm_act_ConvertToReportTable
    u"Convert to Report Table|Converts the selected table to a report table",  // kxm_act_ConvertToReportTableH
    u"&Highlight Rules",  // kxm_act_HighlightRules
    u"Highlight Rules|Shows or hides the colors of row generation rules in report tables",  // kxm_act_HighlightRulesH
    u"Insert &Report Table...",  // kxm_act_InsertTable
    u"&Report Table...",  // kxm_act_InsertTable2
    u"Insert Report Table|Inserts a new report table",  // kxm_act_InsertTableH
    u"&Make Report",  // kxm_act_MakeReport
    u"Make Report|Generates a report from the template",  // kxm_act_MakeReportH
    u"&Abort",  // kxm_act_Abort
    u"Abort|Stops the report generation",  // kxm_act_AbortH
    u"&Shape...",  // kxm_act_InsertShape
    u"Insert Shape|Inserts a shape",  // kxm_act_InsertShapeH
    u"Report &Wizard...",  // kxm_act_ReportWizard
    u"Report Wizard|Creates a new report template step by step",  // kxm_act_ReportWizardH
    u"Error de regla de generació de files",  // kxm_et_RuleError
    u"Error d'execució de la consulta",  // kxm_et_QueryError
    u"Error de camp de dades",  // kxm_et_DataFieldError
    u"Error de camp",  // kxm_et_FieldError
    u"Error de variable",  // kxm_et_VariableError
    u"Error d'ordre",  // kxm_et_CommandError
    u"Error de taula creuada",  // kxm_et_CrossTabError
    u"Error de funció",  // kxm_et_FunctionError
    u"Error d'expressió",  // kxm_et_ExpressionError
    u"interval de files o columnes no vàlid",  // kxm_err_RuleInvalidRange
    u"files superposades",  // kxm_err_RuleOverlaps
    u"no es pot crear el processador de consultes per a %s",  // kxm_err_NoQueryProcessor
    u"error d'execució per a %s",  // kxm_err_QueryExecution
    u"aquest tipus d'informe necessita conèixer el nombre de registres abans d'obtenir-los",  // kxm_err_RecordCountIsRequired
    u"variable desconeguda %s",  // kxm_err_VariableUnknown
    u"valor no vàlid per a %s",  // kxm_err_VariableInvalidValue
    u"nom no vàlid %s",  // kxm_err_VariableInvalidName
    u"objecte no admès a %s",  // kxm_err_VariableUnsupportedObject
    u"camp desconegut %s",  // kxm_err_FieldUnknown
    u"valor no vàlid a %s",  // kxm_err_FieldInvalidValue
    u"tipus de camp no admès per a %s",  // kxm_err_FieldUnsupportedType
    u"tipus no vàlid a %s",  // kxm_err_FieldUnknownType
    u"regla de generació de files desconeguda al camp %s",  // kxm_err_FieldUnknownRule
    u"conversió de tipus no vàlida a %s",  // kxm_err_InvalidTypeCast
    u"cadena de format no vàlida %s",  // kxm_err_InvalidFormatString
    u"dades o cadena de format no vàlides per a un tipus de camp personalitzat",  // kxm_err_CustomFieldTypeError
    u"ordre desconeguda %s",  // kxm_err_CommandUnknown
    u"calen paràmetres a %s",  // kxm_err_CommandNeedsParam
    u"aquesta ordre no ha de tenir paràmetres: %s",  // kxm_err_CommandDoesNotNeedParam
    u"valor de paràmetre incorrecte: %s",  // kxm_err_CommandWrongParamValue
    u"error de sintaxi %s",  // kxm_err_CommandSyntaxError
    u"ordre sense parella %s",  // kxm_err_CommandUnmatched
    u"una ordre ha d'estar en contingut afectat per una consulta: %s",  // kxm_err_CommandMustBeInQuery
    u"l'ordre no és vàlida en el seu context: %s",  // kxm_err_CommandWrongContext
    u"definició de taula creuada no vàlida",  // kxm_err_CrossTabInvalid
    u"ubicació no vàlida de la capçalera de la taula creuada",  // kxm_err_CrossTabInvalidPosition
    u"cal almenys una regla de generació de files",  // kxm_err_CrossTabNoRules
    u"camp desconegut %s",  // kxm_err_CrossTabUnknownField
    u"el camp de la taula creuada ha d'estar a la capçalera de la taula creuada",  // kxm_err_CrossTabWrongContext
    u"un registre no coincideix amb les columnes de la taula creuada (s'ometrà)",  // kxm_err_CrossTabRecordDoesNotMatch
    u"dos o més registres coincideixen amb la mateixa cel·la de la taula creuada (s'ometran tots menys el primer)",  // kxm_err_CrossTabDuplicateRecords
    u"el mateix camp s'usa com a camp clau i com a camp de capçalera de la taula creuada: %s",  // kxm_err_CrossTabKeyFieldInCrossTabColumn
    u"no hi ha columnes",  // kxm_err_CrossTabNoCrossTabColumns
    u"massa columnes en un grup",  // kxm_err_CrossTabTooManyColumns
    u"massa columnes en total",  // kxm_err_CrossTabTooManyTotalColumns
    u"s'esperava un parèntesi a %s",  // kxm_err_FuncParenthesisExpected
    u"funció desconeguda %s",  // kxm_err_FuncUnknown
    u"paràmetres incorrectes a %s",  // kxm_err_FuncBadParam
    u"la funció ha d'estar a files o columnes de resum d'una taula creuada",  // kxm_err_FuncMustBeInCrossTabSummary
    u"no es pot calcular la funció %s",  // kxm_err_FunCannotBeCalculated
    u"%s a «%s» a la posició %d",  // kxm_err_ExprParser
    u"%s a «%s» a la posició %d",  // kxm_err_ExprEvaluator
    u"error intern",  // kxm_err_InternalError
    u"S'esperava un exponent",  // kxm_perr_NoExponent
    u"Cadena sense acabar",  // kxm_perr_UnterminatedString
    u"Identificador sense acabar",  // kxm_perr_UnterminatedIdentifier
    u"S'esperava una operació binària",  // kxm_perr_BinaryOperationExpected
    u"S'esperava un operand",  // kxm_perr_OperandExpected
    u"La crida a la funció requereix «(»",  // kxm_perr_FunRequiresBracket
    u"«,» inesperada",  // kxm_perr_UnexpectedArgDelimiter
    u"«)» sense parella",  // kxm_perr_UnmatchedCloseBracket
    u"«(» sense parella",  // kxm_perr_UnmatchedOpenBracket
    u"S'esperava un argument de funció",  // kxm_perr_ArgumentExpected
    u"Nombre d'arguments incorrecte",  // kxm_perr_WrongArgumentCount
    u"Massa crides a funcions imbricades",  // kxm_perr_TooManyNestedFunctionCalls
    u"S'esperava una expressió",  // kxm_perr_EmptyExpression
    u"Tipus d'operand incorrecte",  // kxm_eerr_WrongOperandType
    u"Tipus d'argument incorrecte",  // kxm_eerr_WrongArgumentType
    u"Divisió per zero",  // kxm_eerr_DivisionByZero
    u"Operands no comparables",  // kxm_eerr_CompareMismatchedOperands
    u"Error de desbordament",  // kxm_eerr_NumOverflow
    u"L'argument de la funció és fora de l'interval",  // kxm_eerr_ArgumentOutOfRange
    u"S'ha iniciat la generació de l'informe",  // kxm_log_GenStarted
    u"S'ha completat la generació de l'informe",  // kxm_log_GenCompleted
    u"Ha fallat la generació de l'informe",  // kxm_log_GenFailed
    u"Massa errors",  // kxm_log_TooManyErrors
    u"Tables",  // kxm_dq_Tables
    u"Fields",  // kxm_dq_Fields
    u"Insert Data Query|Inserts a data query for the selected table",  // kxm_dq_TableInsertH
    u"Insert Field|Inserts the selected field",  // kxm_dq_FieldInsertH
    u"&Data query:",  // kxm_dq_DataQuery
    u"Fields",  // kxm_dqp_Fields
    u"Functions",  // kxm_dqp_Functions
    u"Cross Tabulation",  // kxm_dqp_CrossTab
    u"Commands",  // kxm_dqp_Commands
    u"&Insert",  // kxm_dq_Insert
    u"&Refresh",  // kxm_dq_Refresh
    u"Text",  // kxm_fg_Text
    u"Basic math",  // kxm_fg_BasicMath
    u"Logical",  // kxm_fg_Logical
    u"Date and time",  // kxm_fg_DateTime
    u"Trigonometry",  // kxm_fg_Trig
    u"Logarithms and exponents",  // kxm_fg_LogExp
    u"Data",  // kxm_fg_Data
    u"Conversion",  // kxm_fg_Conversion
    u"Other",  // kxm_fg_Other
    u"Aggregate",  // kxm_fg_Aggregate
    u"Aggregate functions can only be inserted in a report table (in summary columns or rows of a cross tabulation)",  // kxm_eh_AFErr
    u"Database:",  // kxm_dt_Database
    u"(not specified)",  // kxm_dt_NotSpecified
    u"&Change Database...",  // kxm_dt_ChangeDatabase
    u"Design",  // kxm_pg_Design
    u"Result",  // kxm_pg_Result
    u"Overview",  // kxm_pg_Overview
    u"Data",  // kxm_pg_Data
    u"Consultes de l'informe",  // kxm_ri_ReportQueries
    u"Vàlid",  // kxm_ri_Valid
    u"sí",  // kxm_ri_Yes
    u"no",  // kxm_ri_No
    u"Regla de generació de files de la taula",  // kxm_ri_RowGenerationRule
    u"(nivell %s)",  // kxm_ri_LevelN
    u"Camps clau per a les files de la taula creuada",  // kxm_ri_KeyFieldsForCrossTab
    u"Tot el document",  // kxm_ri_WholeDocument
    u"Capçalera i columnes de la taula creuada",  // kxm_ri_CrossTabHeaderAndColumns
    u"Les columnes es generen a partir de les mateixes dades que les files",  // kxm_ri_ColsFromSourceData
    u"Les columnes es generen a partir de les mateixes dades que les files; els nivells són independents entre si",  // kxm_ri_ColsFromSourceDataIndep
    u"Les columnes es generen a partir de les mateixes dades que les files; només en combinacions existents",  // kxm_ri_ColsFromSourceDataGroup
    u"Les columnes es generen mitjançant consultes de dades, de manera independent entre si",  // kxm_ri_ColsDataQueryIndep
    u"Les columnes es generen mitjançant una consulta de dades",  // kxm_ri_ColsDataQuery
    u"Les columnes es generen mitjançant consultes de dades; els nivells inferiors depenen dels superiors",  // kxm_ri_ColsDataQueryCascade
    u"Les columnes es generen a partir de l'interval de valors",  // kxm_ri_ColsRange
    u"Nivell %s",  // kxm_ri_CrossTabLevelN
    u"(camp no definit)",  // kxm_ri_UndefinedField
    u"Camp «%s»",  // kxm_ri_Field_
    u" i camp de títol «%s»",  // kxm_ri_AndCaptionField_
    u" de la primera regla de generació de files",  // kxm_ri_From1stRGR
    u" de ",  // kxm_ri_From
    u"«",  // kxm_ri_OQ
    u"»",  // kxm_ri_CQ
    u"El camp anterior es relaciona amb el camp «%s» de les regles de generació de files",  // kxm_ri_FieldMatch
    u"Els valors de %s a %s amb el pas %s es relacionen amb el camp «%s» de les regles de generació de files",  // kxm_ri_ValuesFromRange
    u"Cel·la de taula",  // kxm_ri_Cell
    u"Nota: a la taula anterior no es comprova la validesa de les consultes de dades.",  // kxm_ri_NoDataQueryCheck
    u"La plantilla encara no té consultes de dades.",  // kxm_ri_EmptyReport
    u"Aquest editor mostra un informe generat. El seu contingut s'omple automàticament quan feu clic a «Crea l'informe». Podeu modificar un informe generat abans de desar-lo o exportar-lo.",  // kxm_ri_EmptyResults
    u"This table cannot be converted to a report table.",  // kxm_msg_ConversionFailed
    u"Convert the selected table to a report table?",  // kxm_msg_ConversionPrompt
    u"Conversion",  // kxm_msg_ConversionTitle
    u"Initialization error",  // kxm_msg_InitError
    u"There is no place for a cross tabulation in this table.",  // kxm_msg_NoPlaceForCrossTab
    u"Document Report Settings",  // kxm_rp_Title
    u"Data Query",  // kxm_rp_TabDataQuery
    u"Options",  // kxm_rp_TabOptions
    u"Options",  // kxm_rp_GBOptions
    u"&Page breaks between records",  // kxm_rp_PageBreaks
    u"Row Generation Rules",  // kxm_rgr_Title
    u"&Rules:",  // kxm_rgr_Rules
    u"(untitled rule)",  // kxm_rgr_UntitledRule
    u"Delete the selected rule?",  // kxm_rgr_DeletePrompt
    u"Delete Rule",  // kxm_rgr_DeleteTitle
    u"The rule has been adjusted to fit the table.",  // kxm_rgr_Adjusted
    u"Do not copy columns",  // kxm_rgr_NoCopy
    u"Copy columns",  // kxm_rgr_Copy
    u"Rows of this rule are repeated once per record of its data query.",  // kxm_rgr_Overview1
    u"Subrules repeat their rows inside the rows of this rule.",  // kxm_rgr_Overview2
    u"Columns of this rule are copied to the right.",  // kxm_rgr_Overview3
    u"The rule is outside the table.",  // kxm_rgr_ErrorPos1
    u"The rule must contain at least one row.",  // kxm_rgr_ErrorPos2
    u"A subrule must be inside its parent rule.",  // kxm_rgr_ErrorPos3
    u"The rule overlaps the cross tabulation header.",  // kxm_rgr_ErrorCrossTabOverlap
    u"The rule overlaps another rule.",  // kxm_rgr_ErrorOverlap
    u"Invalid column copy settings.",  // kxm_rgr_ErrorCopy
    u"The data query is not specified.",  // kxm_rgr_ErrorNoDataQuery
    u"One or more subrules are not valid.",  // kxm_rgr_ErrorSubRules
    u"This rule seems to be valid.\r\nHowever, correctness of field names and data queries is not checked.",  // kxm_rgr_NoError
    u"Check",  // kxm_rgr_NoErrorTitle
    u"&Add Rule",  // kxm_rgr_AddRule
    u"Add &Subrule",  // kxm_rgr_AddSubRule
    u"&Delete",  // kxm_rgr_Delete
    u"C&heck",  // kxm_rgr_Check
    u"Rule &name:",  // kxm_rgr_RuleName
    u"&First row:",  // kxm_rgr_FirstRow
    u"Row &count:",  // kxm_rgr_RowCount
    u"&Highlight color:",  // kxm_rgr_HighlightColor
    u"(no subrules)",  // kxm_rgr_NoSubrules
    u"Main",  // kxm_rgr_PageMain
    u"Data Query",  // kxm_rgr_PageDataQuery
    u"Columns",  // kxm_rgr_PageColumns
    u"Cross Tabulation",  // kxm_rgr_PageCrossTab
    u"Subrule",  // kxm_rgr_PageSubruleProps
    u"Overview",  // kxm_rgr_PageOverview
    u"Columns of the rule can be copied to the right, once per record.",  // kxm_rgr_ColCopyInfo
    u"First c&olumn:",  // kxm_rgr_CopyFirstCol
    u"Co&lumn count:",  // kxm_rgr_CopyColCount
    u"&Spacing columns:",  // kxm_rgr_CopySpacingColCount
    u"&Maximal count of copies:",  // kxm_rgr_CopyMaxCount
    u"0 means no limit",  // kxm_rgr_CopyMaxCountHint
    u"Add Key Field|Adds a key field for rows of the cross tabulation",  // kxm_rgr_AddKeyFieldH
    u"Allow summary &columns",  // kxm_rgr_AllowSummaryCols
    u"Allow summary &rows",  // kxm_rgr_AllowSummaryRows
    u"&Key fields:",  // kxm_rgr_KeyFields
    u"Records with the same values of key fields are placed in the same row of the cross tabulation.",  // kxm_rgr_CrossTabHint
    u"Skip columns on the &left:",  // kxm_rgr_SkipLeftColCount
    u"Skip columns on the r&ight:",  // kxm_rgr_SkipRightColCount
    u"&Merge with the previous rule",  // kxm_rgr_MergeWithPrevious
    u"Preview",  // kxm_rgr_Preview
    u"Hide &colors",  // kxm_rgr_HideColors
    u"&Essential rule (the report fails when its query has no records)",  // kxm_rgr_EssentialRule
    u"Cross Tabulation",  // kxm_ct_Title
    u"Level %d",  // kxm_ct_LevelN
    u"Cross tabulation",  // kxm_ct_TreeRoot
    u"Delete the cross tabulation?",  // kxm_ct_DeletePrompt
    u"A cross tabulation generates columns from data.",  // kxm_ct_Overview1
    u"Columns are generated on one or more levels.",  // kxm_ct_Overview2
    u"Rows are generated by row generation rules with key fields.",  // kxm_ct_Overview3
    u"Summary rows and columns can use aggregate functions.",  // kxm_ct_Overview4
    u"The table has no cross tabulation.",  // kxm_ct_ErrorNoCrossTab
    u"Invalid position of the cross tabulation header.",  // kxm_ct_ErrorPosition
    u"Field names are not specified.",  // kxm_ct_ErrorNoFields
    u"Data queries are not specified.",  // kxm_ct_ErrorNoDataQueries
    u"Invalid range of values.",  // kxm_ct_ErrorRange
    u"The cross tabulation seems to be valid.\r\nHowever, correctness of field names and data queries is not checked.",  // kxm_ct_ErrorNoError
    u"The cross tabulation seems to be valid, but the table has no row generation rules.\r\nHowever, correctness of field names and data queries is not checked.",  // kxm_ct_ErrorNoRules
    u"&Add Level",  // kxm_ct_AddLevel
    u"&Delete Level",  // kxm_ct_DeleteLevel
    u"Fields",  // kxm_ct_PageFields
    u"Range",  // kxm_ct_PageRange
    u"First &row:",  // kxm_ct_FirstRow
    u"First &column:",  // kxm_ct_FirstCol
    u"Maximal count of &all columns:",  // kxm_ct_MaxTotalColCount
    u"Maximal count of columns &per level:",  // kxm_ct_MaxColCountPerLevel
    u"&Highlight color:",  // kxm_ct_HighlightColor
    u"Column &generation mode:",  // kxm_ct_ColGenerationMode
    u"&Text for empty cells:",  // kxm_ct_TextForEmptyCells
    u"From the same data as rows, independent levels",  // kxm_ct_CGMAutoSeparate
    u"From the same data as rows, existing combinations",  // kxm_ct_CGMAutoGroup
    u"Using data queries, independent levels",  // kxm_ct_CGMDataQueryIndependent
    u"Using data queries, dependent levels",  // kxm_ct_CGMDataQueryCascade
    u"From the range of values",  // kxm_ct_CGMRange
    u"Set Field Name|Uses the selected field",  // kxm_ct_SetFieldNameH
    u"Set Data Query Field Name|Uses the selected field of the data query",  // kxm_ct_SetDataQueryFieldNameH
    u"Set Caption Field Name|Uses the selected field for captions",  // kxm_ct_SetCaptionFieldNameH
    u"Case &sensitive",  // kxm_ct_CaseSensitive
    u"&Field name:",  // kxm_ct_FieldName
    u"Field name in the &data query:",  // kxm_ct_DataQueryFieldName
    u"&Caption field name:",  // kxm_ct_CaptionFieldName
    u"&Sort columns:",  // kxm_ct_SortColumns
    u"Do not sort",  // kxm_ct_SortNone
    u"By values, ascending",  // kxm_ct_SortAsc
    u"By values, descending",  // kxm_ct_SortDesc
    u"By captions, ascending",  // kxm_ct_SortCaptionsAsc
    u"By captions, descending",  // kxm_ct_SortCaptionsDesc
    u"Columns are created for all values of this field in the source data.",  // kxm_ct_FieldTipAuto
    u"Columns are created for all records of the data query.",  // kxm_ct_FieldTipDataQuery
    u"Columns are created for all values of the range.",  // kxm_ct_FieldTipRange
    u"Value &type:",  // kxm_ct_ValueType
    u"Integer",  // kxm_ct_VTInteger
    u"Floating point",  // kxm_ct_VTFloat
    u"Boolean",  // kxm_ct_VTBoolean
    u"Date",  // kxm_ct_VTDate
    u"Time",  // kxm_ct_VTTime
    u"False",  // kxm_ct_BoolFrom
    u"True",  // kxm_ct_BoolTo
    u"Two columns are created: for false and for true.",  // kxm_ct_BoolTip
    u"&From:",  // kxm_ct_From
    u"&To:",  // kxm_ct_To
    u"&Step:",  // kxm_ct_Step
    u"days",  // kxm_ct_Days
    u"milliseconds",  // kxm_ct_Milliseconds
    u"seconds",  // kxm_ct_Seconds
    u"minutes",  // kxm_ct_Minutes
    u"hours",  // kxm_ct_Hours
    u"Report Cell Properties",  // kxm_cell_Title
    u"Visualization",  // kxm_cell_TabVis
    u"&Color scale:",  // kxm_cell_ColorScale
    u"&Diagram:",  // kxm_cell_Diagram
    u"&Highlight color:",  // kxm_cell_HighlightColor
    u"Add...",  // kxm_cell_Add1
    u"Edit...",  // kxm_cell_Edit1
    u"Delete",  // kxm_cell_Delete1
    u"Add...",  // kxm_cell_Add2
    u"Edit...",  // kxm_cell_Edit2
    u"Delete",  // kxm_cell_Delete2
    u"(none)",  // kxm_cell_None
    u"This item cannot be edited.",  // kxm_cell_CannotEdit
    u"Diagram Type",  // kxm_cell_ChooseDiagramTypeTitle
    u"Choose the type of the diagram:",  // kxm_cell_ChooseDiagramTypePrompt
    u"Data bars",  // kxm_cell_VisDataBars
    u"Area size",  // kxm_cell_VisAreaSize
    u"Repeated shapes",  // kxm_cell_VisRepeatedShapes
    u"Colored shape",  // kxm_cell_VisColoredShape
    u"Signal strength",  // kxm_cell_VisSignalStrength
    u"Pie",  // kxm_cell_VisPie
    u"Gauge",  // kxm_cell_VisGauge
    u"Cell &name:",  // kxm_cell_CellName
    u"Color Scale",  // kxm_cs_Title
    u"Colors",  // kxm_cs_TabColors
    u"Set Value|Uses the selected field as the value",  // kxm_cs_SetValueH
    u"Color scale &name:",  // kxm_cs_ColorScaleName
    u"&Value:",  // kxm_cs_Expression
    u"Minimum",  // kxm_cs_Min
    u"Maximum",  // kxm_cs_Max
    u"Midpoint",  // kxm_cs_Midpoint
    u"Automatic",  // kxm_cs_Auto
    u"Exact",  // kxm_cs_Exact
    u"Not greater than",  // kxm_cs_NotGreater
    u"Not less than",  // kxm_cs_NotLess
    u"Value",  // kxm_cs_Value
    u"Color",  // kxm_cs_Color
    u"Preview",  // kxm_cs_Preview
    u"Midpoint position, %:",  // kxm_cs_MidpointPosition
    u"Diagram",  // kxm_vv_Title
    u"Range and Position",  // kxm_vv_TabRangeAndPosition
    u"Area Size",  // kxm_vv_TabAreaSize
    u"Bars",  // kxm_vv_TabBars
    u"Negative Values",  // kxm_vv_TabBarsNegative
    u"Shape",  // kxm_vv_TabShape
    u"Colors",  // kxm_vv_TabColors
    u"Layout",  // kxm_vv_TabLayout
    u"Pie Chart",  // kxm_vv_TabPieChart
    u"Signal",  // kxm_vv_TabSignal
    u"Conditions",  // kxm_vv_TabConditions
    u"Gauge",  // kxm_vv_TabGauge
    u"Diagram &name:",  // kxm_vv_DiagramName
    u"Range",  // kxm_vv_Range
    u"Margins",  // kxm_vv_Margins
    u"&Horizontal:",  // kxm_vv_MarginH
    u"&Vertical:",  // kxm_vv_MarginV
    u"Position in cell",  // kxm_vv_PositionInCell
    u"Sizes",  // kxm_vv_Sizes
    u"Maximal bar &width:",  // kxm_vv_MaxBarWidth
    u"Maximal bar &length:",  // kxm_vv_MaxBarLen
    u"Bar &fits the cell",  // kxm_vv_BarFitsCells
    u"Colors",  // kxm_vv_Colors
    u"&Line color:",  // kxm_vv_LineColor
    u"L&ine color:",  // kxm_vv_LineColor2
    u"&Fill color:",  // kxm_vv_FillColor
    u"F&ill color:",  // kxm_vv_FillColor2
    u"Fi&ll color:",  // kxm_vv_FillColor3
    u"&Background:",  // kxm_vv_Background
    u"&Direction:",  // kxm_vv_Direction
    u"Left to right",  // kxm_vv_DirLR
    u"Right to left",  // kxm_vv_DirRL
    u"Bottom to top",  // kxm_vv_DirBT
    u"Top to bottom",  // kxm_vv_DirTB
    u"&Gradient",  // kxm_vv_Gradient
    u"&Automatic line color",  // kxm_vv_AutoLineColor
    u"Axis",  // kxm_vv_Axis
    u"&Color:",  // kxm_vv_Color
    u"Axis &position:",  // kxm_vv_AxisPosition
    u"Automatic",  // kxm_vv_AxisAuto
    u"Cell midpoint",  // kxm_vv_AxisMidpoint
    u"None",  // kxm_vv_AxisNone
    u"Colors of negative bars",  // kxm_vv_BarNegativeColors
    u"Same line color as for &positive values",  // kxm_vv_NormalLineColor
    u"&Negative values in preview",  // kxm_vv_NegativeValuesInPreview
    u"M&inimal size, %:",  // kxm_vv_MinSize
    u"M&aximal size, %:",  // kxm_vv_MaxSize
    u"&Shape:",  // kxm_vv_Shape
    u"Circle",  // kxm_vv_Circle
    u"Square",  // kxm_vv_Square
    u"Shape",  // kxm_vv_GBShape
    u"&Point count:",  // kxm_vv_PointCount
    u"&Rotation:",  // kxm_vv_Rotation
    u"&Midpoint, %:",  // kxm_vv_ShapeMidpoint
    u"&Default fill color:",  // kxm_vv_DefaultFillColor
    u"Filled shapes",  // kxm_vv_FilledShapes
    u"Empty shapes",  // kxm_vv_EmptyShapes
    u"Layout",  // kxm_vv_Layout
    u"&Rows:",  // kxm_vv_RowCount
    u"&Columns:",  // kxm_vv_ColCount
    u"&Spacing:",  // kxm_vv_Spacing
    u"&Padding:",  // kxm_vv_Padding
    u"Line &width:",  // kxm_vv_LineWidth
    u"&Gap:",  // kxm_vv_PieGap
    u"S&lice count:",  // kxm_vv_SliceCount
    u"Bars",  // kxm_vv_Bars
    u"Wedges",  // kxm_vv_Wedges
    u"Shape &count:",  // kxm_vv_ShapeCount
    u"Zones",  // kxm_vv_Zones
    u"Zone size, %",  // kxm_vv_ZoneSize
    u"Zone color",  // kxm_vv_ZoneColor
    u"Good values",  // kxm_vv_GoodValues
    u"Normal values",  // kxm_vv_NormalValues
    u"Bad values",  // kxm_vv_BadValues
    u"Gauge",  // kxm_vv_Gauge
    u"&Middle area color:",  // kxm_vv_MiddleAreaColor
    u"Zone &order:",  // kxm_vv_ZoneOrder
    u"Good – Normal – Bad",  // kxm_vv_GNB
    u"Bad – Normal – Good",  // kxm_vv_BNG
    u"&Single color",  // kxm_vv_SingleColor
    u"Condition &type:",  // kxm_vv_CSConditionType
    u"Percent values",  // kxm_vv_PercentValues
    u"Absolute values",  // kxm_vv_AbsValues
    u"Conditional properties",  // kxm_vv_CSConditionalProps
    u"Apply to values not less than:",  // kxm_vv_ApplyToValuesNotLessThan
    u"Additional &rotation:",  // kxm_vv_CSAdditonalRotation
    u"&Set",  // kxm_vv_Set
    u"&Delete",  // kxm_vv_Delete
    u"S&cale, %:",  // kxm_vv_ShapeScaleX
    u"&Gradient",  // kxm_sp_Gradient
    u"Color &1:",  // kxm_sp_Color1
    u"Color &2:",  // kxm_sp_Color2
    u"&Equal sides",  // kxm_sp_EqualSides
    u"Main Document",  // kxm_szk_MainDocument
    u"Header",  // kxm_it_GBHeader
    u"Content",  // kxm_it_GBContent
    u"Table &header",  // kxm_it_TableHeader
    u"&Field names",  // kxm_it_FieldNames
    u"&Data table:",  // kxm_it_DataTable
    u"F&ields:",  // kxm_it_Fields
    u"Move &Up",  // kxm_it_MoveUp
    u"Move &Down",  // kxm_it_MoveDown
    u"New Report Wizard",  // kxm_kx_Title
    u"&Next >",  // kxm_kx_Next
    u"< &Back",  // kxm_kx_Back
    u"&Finish",  // kxm_kx_Finish
    u"Choose the main data table of the report",  // kxm_kx_HLDataRootMaster
    u"Choose a detail data table",  // kxm_kx_HLDataDetail
    u"Choose fields",  // kxm_kx_HLFields
    u"Choose how records of the main table are placed",  // kxm_kx_HLRTRoot
    u"Choose how detail records are placed in the document",  // kxm_kx_HLRTDetailInDoc
    u"Choose how detail records are placed in a table cell",  // kxm_kx_HLRTDetailInCell
    u"Choose how detail records are placed in a card",  // kxm_kx_HLRTDetailInCard
    u"Choose how detail records are placed in a table",  // kxm_kx_HLRTDetailInTable
    u"Enter the captions of the report",  // kxm_kx_HLCaptions
    u"&Data table:",  // kxm_kx_DataTable
    u"&Master-detail links:",  // kxm_kx_MDList
    u"&Add...",  // kxm_kx_Add
    u"&Remove",  // kxm_kx_Remove
    u"Table",  // kxm_kx_RTTable
    u"Column",  // kxm_kx_RTColumn
    u"Cards",  // kxm_kx_RTCards
    u"Paragraphs",  // kxm_kx_RTPara
    u"Text",  // kxm_kx_RTText
    u"Columns",  // kxm_kx_RTColumns
    u"1 card per row",  // kxm_kx_1Card
    u"%d cards per row",  // kxm_kx_NCards
    u"&Page breaks between records",  // kxm_kx_PageBreaks
    u"Detail records will be placed",  // kxm_kx_DetailsWillBePlaced
    u"at the right side",  // kxm_kx_AtTheRightSide
    u"below",  // kxm_kx_Below
    u"in a cell as",  // kxm_kx_InCellAs
    u"or as",  // kxm_kx_OrAs
    u"Report &title:",  // kxm_kx_ReportTitle
    u"Report &footer:",  // kxm_kx_ReportFooter
    u"Table &header",  // kxm_kx_TableHeader
    u"Report",  // kxm_kx_DefReportTitle
    u"[No detail data - finish]",  // kxm_kx_NoDetails
    u"The wizard needs at least one data table.",  // kxm_kx_NeedsTables
    u"Card",  // kxm_kx_CardPlaceHolder
    u"Master-Detail Link",  // kxm_md_Title
    u"Choose the fields that link detail records to master records",  // kxm_md_HL
    u"&Master field:",  // kxm_md_MasterField
    u"&Detail field:",  // kxm_md_DetailField
    u"from",  // kxm_md_From
    u"from the table",  // kxm_md_FromTable
    u"Master fields",  // kxm_md_MasterFieldList
    u"Detail fields",  // kxm_md_DetailFieldList
    u"&Add",  // kxm_md_Add
};

TKXAMessages& Table() {
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

PKXAMessages Fmxkxalutf8_cat_Messages() { return &Table(); }

void Fmxkxalutf8_cat_Initialize() {
  KXA_FillMessageTable(Table(), Texts);
  KXA_RegisterLanguage(u"Catalan", &Table());
}

void Fmxkxalutf8_cat_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
