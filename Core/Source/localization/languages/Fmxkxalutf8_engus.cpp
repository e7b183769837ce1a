/*
 * Holds the English interface texts and turns them into message tables, for English itself and for
 * languages that replace part of the texts. The list of texts is the source; a table is the filled
 * result that is registered and handed out by address. English fills its table straight from the
 * list, while another language passes its own table and texts to the shared fill function. That
 * function reads the list and not the English table, so it does not depend on English being
 * initialized first. For English the order is fill, register, and release at the end.
 */
#include "localization/languages/Fmxkxalutf8_engus.h"

#include "localization/fmxZKReportLocalize.h"

namespace zk {

namespace {

// The list is positional: the id beside a text is just a comment, so a text added, removed or
// moved here needs the same change in the order of the ids, or the texts behind it shift to wrong
// messages. The %s and %d marks are filled in order; kxm_err_ExprParser takes two strings and then
// a number. In "Midpoint position, %:" the percent sign is a visible unit, not a mark. An
// ampersand stands before the access key, which is why "&Fill color:", "F&ill color:" and "Fi&ll
// color:" are separate entries. Leading and trailing blanks, as in " from ", belong to texts meant
// to be joined.
TKXAMessageTexts Texts = {
    u"",  // kxm_Empty
    u"&Report",  // kxm_menu_Report
    u"Kestrix Files (*.kx)|*.kx",  // kxm_flt_KX
    u"Executing data query",  // kxm_pgs_Executing
    u"Applying the query to the template",  // kxm_pgs_Applying
    u"Unknown variable “%s”",  // kxm_gen_UnknownVariable
    u"Invalid value in variable “%s”",  // kxm_gen_InvalidVariableValue
    u"Unknown rule “%s”",  // kxm_gen_UnknownTableGenerationRule
    u"Unknown field “%s”",  // kxm_gen_UnknownField
    u"Invalid or unsupported value in field “%s”",  // kxm_gen_InvalidFieldValue
    u"Type of field “%s” is not supported",  // kxm_gen_UnsupportedFieldType
    u"Wrong type or format in %s",  // kxm_gen_TypeOrFormatError
    u"Error in expression",  // kxm_gen_ErrorInExpression
    u"true",  // kxm_gen_True
    u"false",  // kxm_gen_False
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
    u"Row generation rule error",  // kxm_et_RuleError
    u"Query execution error",  // kxm_et_QueryError
    u"Data field error",  // kxm_et_DataFieldError
    u"Field error",  // kxm_et_FieldError
    u"Variable error",  // kxm_et_VariableError
    u"Command error",  // kxm_et_CommandError
    u"Cross tabulation error",  // kxm_et_CrossTabError
    u"Function error",  // kxm_et_FunctionError
    u"Expression error",  // kxm_et_ExpressionError
    u"invalid row or column range",  // kxm_err_RuleInvalidRange
    u"overlapping rows",  // kxm_err_RuleOverlaps
    u"can't create query processor for %s",  // kxm_err_NoQueryProcessor
    u"execution error for %s",  // kxm_err_QueryExecution
    u"this type of report requires a known record count before retrieving records",  // kxm_err_RecordCountIsRequired
    u"unknown variable %s",  // kxm_err_VariableUnknown
    u"invalid value for %s",  // kxm_err_VariableInvalidValue
    u"invalid name %s",  // kxm_err_VariableInvalidName
    u"unsupported object in %s",  // kxm_err_VariableUnsupportedObject
    u"unknown field %s",  // kxm_err_FieldUnknown
    u"invalid value in %s",  // kxm_err_FieldInvalidValue
    u"unsupported field type for %s",  // kxm_err_FieldUnsupportedType
    u"invalid type in %s",  // kxm_err_FieldUnknownType
    u"unknown row generation rule in the field %s",  // kxm_err_FieldUnknownRule
    u"invalid type casting in %s",  // kxm_err_InvalidTypeCast
    u"invalid format string %s",  // kxm_err_InvalidFormatString
    u"invalid data or format string for a custom field type",  // kxm_err_CustomFieldTypeError
    u"unknown command %s",  // kxm_err_CommandUnknown
    u"parameters are required in %s",  // kxm_err_CommandNeedsParam
    u"this command must not have parameters: %s",  // kxm_err_CommandDoesNotNeedParam
    u"wrong parameter value: %s",  // kxm_err_CommandWrongParamValue
    u"syntax error %s",  // kxm_err_CommandSyntaxError
    u"unmatched command %s",  // kxm_err_CommandUnmatched
    u"a command must be in content affected by a query: %s",  // kxm_err_CommandMustBeInQuery
    u"the command is not valid in its context: %s",  // kxm_err_CommandWrongContext
    u"invalid cross-tab definition",  // kxm_err_CrossTabInvalid
    u"invalid cross-tab header location",  // kxm_err_CrossTabInvalidPosition
    u"at least one row generation rule is required",  // kxm_err_CrossTabNoRules
    u"unknown field %s",  // kxm_err_CrossTabUnknownField
    u"cross-tab field must be in a cross-tab header",  // kxm_err_CrossTabWrongContext
    u"a record does not match the cross-tab columns (will be skipped)",  // kxm_err_CrossTabRecordDoesNotMatch
    u"two or more records match the same cross-tab cell (all but the first one will be skipped)",  // kxm_err_CrossTabDuplicateRecords
    u"the same field is used both as a key field as a cross-tab header field: %s",  // kxm_err_CrossTabKeyFieldInCrossTabColumn
    u"no columns",  // kxm_err_CrossTabNoCrossTabColumns
    u"too many columns in a group",  // kxm_err_CrossTabTooManyColumns
    u"too many total columns",  // kxm_err_CrossTabTooManyTotalColumns
    u"parenthesis is expected in %s",  // kxm_err_FuncParenthesisExpected
    u"unknown function %s",  // kxm_err_FuncUnknown
    u"bad parameters in %s",  // kxm_err_FuncBadParam
    u"function must be in a cross-tab summary rows or columns",  // kxm_err_FuncMustBeInCrossTabSummary
    u"function %s cannot be calculated",  // kxm_err_FunCannotBeCalculated
    u"%s in \"%s\" at position %d",  // kxm_err_ExprParser
    u"%s in \"%s\" at position %d",  // kxm_err_ExprEvaluator
    u"internal error",  // kxm_err_InternalError
    u"Expected exponent",  // kxm_perr_NoExponent
    u"Unterminated string",  // kxm_perr_UnterminatedString
    u"Unterminated identifier",  // kxm_perr_UnterminatedIdentifier
    u"Expected binary operation",  // kxm_perr_BinaryOperationExpected
    u"Expected operand",  // kxm_perr_OperandExpected
    u"Function call requires \"(\"",  // kxm_perr_FunRequiresBracket
    u"Unexpected \",\"",  // kxm_perr_UnexpectedArgDelimiter
    u"Unmatched \")\"",  // kxm_perr_UnmatchedCloseBracket
    u"Unmatched \"(\"",  // kxm_perr_UnmatchedOpenBracket
    u"Expected function argument",  // kxm_perr_ArgumentExpected
    u"Wrong argument count",  // kxm_perr_WrongArgumentCount
    u"Too many nested function calls",  // kxm_perr_TooManyNestedFunctionCalls
    u"Expected expression",  // kxm_perr_EmptyExpression
    u"Wrong operand type",  // kxm_eerr_WrongOperandType
    u"Wrong argument type",  // kxm_eerr_WrongArgumentType
    u"Division by zero",  // kxm_eerr_DivisionByZero
    u"Incomparable operands",  // kxm_eerr_CompareMismatchedOperands
    u"Overflow error",  // kxm_eerr_NumOverflow
    u"Function argument is out of range",  // kxm_eerr_ArgumentOutOfRange
    u"Report generation started",  // kxm_log_GenStarted
    u"Report generation completed",  // kxm_log_GenCompleted
    u"Report generation failed",  // kxm_log_GenFailed
    u"Too many errors",  // kxm_log_TooManyErrors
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
    u"Report Queries",  // kxm_ri_ReportQueries
    u"Valid",  // kxm_ri_Valid
    u"yes",  // kxm_ri_Yes
    u"no",  // kxm_ri_No
    u"Table row generation rule",  // kxm_ri_RowGenerationRule
    u"(level %s)",  // kxm_ri_LevelN
    u"Key fields for rows of the cross tabulation",  // kxm_ri_KeyFieldsForCrossTab
    u"Whole document",  // kxm_ri_WholeDocument
    u"Cross tabulation header and columns",  // kxm_ri_CrossTabHeaderAndColumns
    u"Columns are generated from the same data as rows",  // kxm_ri_ColsFromSourceData
    u"Columns are generated from the same data as rows; levels are independent from each other",  // kxm_ri_ColsFromSourceDataIndep
    u"Columns are generated from the same data as rows; only in existing combinations",  // kxm_ri_ColsFromSourceDataGroup
    u"Columns are generated using data queries, independently from each other",  // kxm_ri_ColsDataQueryIndep
    u"Columns are generated using a data query",  // kxm_ri_ColsDataQuery
    u"Columns are generated using data queries; lower levels depend on upper levels",  // kxm_ri_ColsDataQueryCascade
    u"Columns are generated from the range of values",  // kxm_ri_ColsRange
    u"Level %s",  // kxm_ri_CrossTabLevelN
    u"(undefined field)",  // kxm_ri_UndefinedField
    u"Field “%s”",  // kxm_ri_Field_
    u" and caption field “%s”",  // kxm_ri_AndCaptionField_
    u" from the first row generation rule",  // kxm_ri_From1stRGR
    u" from ",  // kxm_ri_From
    u"“",  // kxm_ri_OQ
    u"”",  // kxm_ri_CQ
    u"The field above is matched with the field “%s” from row generation rules",  // kxm_ri_FieldMatch
    u"Values from %s to %s with the step %s are matched with the field “%s” from row generation rules",  // kxm_ri_ValuesFromRange
    u"Table cell",  // kxm_ri_Cell
    u"Note: In the table above, validity of data queries is not checked.",  // kxm_ri_NoDataQueryCheck
    u"The template does not have data queries yet.",  // kxm_ri_EmptyReport
    u"This editor is used to display a resulting report. Its content is filled automatically, when you click “Make Report”. You can make some changes in a generated report before saving or exporting.",  // kxm_ri_EmptyResults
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

// Gives the functions below one shared English table. The unnamed namespace keeps the name local
// to this source file, so the Dutch and Spanish files can define their own Table() without a clash
// at link time. The result is a reference, so the fill and release calls work on the one stored
// table and not on a copy. In KXA_FillMessageTableOverEnglish this function is hidden by a
// parameter of the same name, and there Table means the caller's table.
TKXAMessages& Table() {
  // A local static is created on the first call and not at program start, so the table exists
  // whenever a caller asks for it, even from the start-up code of another source file. Later calls
  // skip the creation and return the same object. Since C++11 the language also makes sure that
  // two threads arriving here together create it once; that covers the creation alone, not
  // filling, reading or releasing the table afterwards. Being created does not mean being filled:
  // the texts arrive with Fmxkxalutf8_engus_Initialize.
  static TKXAMessages Messages;
  // Returning a reference to a local is valid here because the object is static and outlives the
  // call. Its address stays the same until the program ends, which the registration and the
  // pointer getter rely on.
  return Messages;
}

}  // namespace

// Shared with other language files, so it stands outside the unnamed namespace. A const array at
// namespace scope would be local to its source file by default; the extern declaration in the
// included header is what makes it visible to them. The size 6 is repeated in that header, and the
// two must change together. Rows are found by their id, so their order is free. The differences
// are small but intended to be kept: kxm_act_InsertTable has no dots here, and kxm_vv_ShapeScaleX
// has no percent sign. kxm_act_InsertTable2 is not listed and so keeps "&Report Table..." from the
// main list.
const TKXAMessageText KXAOlderEnglishTexts[6] = {
    {kxm_act_InsertTable, u"Insert &Report Table"},
    {kxm_act_InsertShape, u"&Shape"},
    {kxm_rgr_NoError, u"This rule seems to be valid.\r\nHowever, a correctness of field names and data queries is not checked."},
    {kxm_ct_ErrorNoError, u"The cross tabulation seems to be valid.\r\nHowever, a correctness of field names and data queries is not checked."},
    {kxm_ct_ErrorNoRules, u"The cross tabulation seems to be valid, but the table has no row generation rules.\r\nHowever, a correctness of field names and data queries is not checked."},
    {kxm_vv_ShapeScaleX, u"S&cale:"},
};

// Works in two passes over the caller's table: first the whole English list, then the rows of Own
// on top. Own may be empty, which leaves plain English, and it may be a built-in array of any
// length, since the span takes the count from the array type. Own is only read, and only during
// the call. Registering is left to the caller, so a language calls this first and
// KXA_RegisterLanguage next. A replacement text has to keep the marks of the English one in kind
// and order, because nothing here compares them: kxm_kx_NCards needs its single %d in any
// language.
void KXA_FillMessageTableOverEnglish(TKXAMessages& Table, std::span<const TKXAMessageText> Own) {
  // Has to come before the loop, since filling afterwards would put the English texts back over
  // the replacements. It is also what gives a text to the ids that Own leaves out: the Spanish
  // rows have none for kxm_act_MakeReport, so that entry stays "&Make Report". A message newly
  // added to the English list therefore shows up in English in such a language until a row for it
  // is written. Texts is local to this source file, which makes this function the way for other
  // languages to reach it.
  KXA_FillMessageTable(Table, Texts);
  // Rows are applied in order, so if an id occurs twice the later row wins. The id is compared
  // with KXAMessageCount before it is used as an index; a row at or above that count is skipped
  // without a report and the loop goes on. A null text is turned into an empty one, so it blanks
  // the English entry; to keep the English text, leave the row out. With KXAOlderEnglishTexts,
  // kxm_vv_ShapeScaleX goes from "S&cale, %:" to "S&cale:", while kxm_vv_MinSize has no row and
  // stays "M&inimal size, %:".
  for (const TKXAMessageText& T : Own)
    if (T.Id < KXAMessageCount) Table[T.Id] = T.Text ? T.Text : u"";
}

// Never returns null, because asking for the address creates the table if it does not exist yet. A
// non-null result is thus no sign that the texts are there: before Fmxkxalutf8_engus_Initialize
// the table is not filled, and after Fmxkxalutf8_engus_Finalize its strings are released. The
// table belongs to this source file, so a caller must not delete the pointer. It is the same
// address that is passed on when the language is registered.
PKXAMessages Fmxkxalutf8_engus_Messages() { return &Table(); }

// Meant to run at module start, before English texts are read through the table. It needs no other
// language to be set up first, and the other languages do not need it either, as they take the
// English texts from the list. What it does provide for the rest of the program is the registered
// language "English (US)" and the contents behind Fmxkxalutf8_engus_Messages.
void Fmxkxalutf8_engus_Initialize() {
  // Fills directly and not through KXA_FillMessageTableOverEnglish, since English has no texts to
  // lay over its own list. The six older wordings are therefore not used here: kxm_act_InsertShape
  // is "&Shape..." in this table, but "&Shape" in a table filled with KXAOlderEnglishTexts. An
  // edit to the list reaches this table and also each language that leaves the edited id out of
  // its own rows.
  KXA_FillMessageTable(Table(), Texts);
  // Comes after the fill so that the table already has its texts when it becomes known under this
  // name. What is handed over is the address of the static table and not of a temporary, so it
  // stays valid for the rest of the run. The name is a text of its own, not an entry of the
  // message table, and so does not change with the table's contents.
  KXA_RegisterLanguage(u"English (US)", &Table());
}

// Counterpart of Fmxkxalutf8_engus_Initialize, for the end of the module. It releases the strings
// but not the table object, which is static and lives until the program ends, so pointers to the
// table still point to an object while the texts read through them are gone. Reading of English
// messages has to be over by then. Other languages are not touched: they have tables of their own,
// and the list of texts that they are filled from is not passed to the release.
void Fmxkxalutf8_engus_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
