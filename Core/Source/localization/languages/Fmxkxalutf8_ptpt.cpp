/*
 * Supplies the European Portuguese texts of a report generator and registers them as a language.
 * The rows of OwnTexts pair message ids with texts; initialization lays them over the English
 * table in the file's single table object, then registers that object. The accessor and
 * finalization work on the same object, so whoever holds its address sees the texts appear with
 * initialization and go with finalization. Brazilian Portuguese has its own set of functions, so a
 * wording changed here has to be considered there separately.
 */
#include "localization/languages/Fmxkxalutf8_ptpt.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Relatório"},
    {kxm_pgs_Executing, u"A executar a consulta de dados"},
    {kxm_pgs_Applying, u"A aplicar a consulta ao modelo"},
    {kxm_gen_UnknownVariable, u"Variável desconhecida «%s»"},
    {kxm_gen_InvalidVariableValue, u"Valor inválido na variável «%s»"},
    {kxm_gen_UnknownTableGenerationRule, u"Regra desconhecida «%s»"},
    {kxm_gen_UnknownField, u"Campo desconhecido «%s»"},
    {kxm_gen_InvalidFieldValue, u"Valor inválido ou não suportado no campo «%s»"},
    {kxm_gen_UnsupportedFieldType, u"O tipo do campo «%s» não é suportado"},
    {kxm_gen_TypeOrFormatError, u"Tipo ou formato incorreto em %s"},
    {kxm_gen_ErrorInExpression, u"Erro na expressão"},
    {kxm_gen_True, u"verdadeiro"},
    {kxm_gen_False, u"falso"},
    {kxm_et_RuleError, u"Erro de regra de geração de linhas"},
    {kxm_et_QueryError, u"Erro de execução da consulta"},
    {kxm_et_DataFieldError, u"Erro de campo de dados"},
    {kxm_et_FieldError, u"Erro de campo"},
    {kxm_et_VariableError, u"Erro de variável"},
    {kxm_et_CommandError, u"Erro de comando"},
    {kxm_et_CrossTabError, u"Erro de tabulação cruzada"},
    {kxm_et_FunctionError, u"Erro de função"},
    {kxm_et_ExpressionError, u"Erro de expressão"},
    {kxm_err_RuleInvalidRange, u"intervalo de linhas ou colunas inválido"},
    {kxm_err_RuleOverlaps, u"linhas sobrepostas"},
    {kxm_err_NoQueryProcessor, u"não é possível criar o processador de consultas para %s"},
    {kxm_err_QueryExecution, u"erro de execução para %s"},
    {kxm_err_RecordCountIsRequired, u"este tipo de relatório exige saber o número de registos antes de obtê-los"},
    {kxm_err_VariableUnknown, u"variável desconhecida %s"},
    {kxm_err_VariableInvalidValue, u"valor inválido para %s"},
    {kxm_err_VariableInvalidName, u"nome inválido %s"},
    {kxm_err_VariableUnsupportedObject, u"objecto não suportado em %s"},
    {kxm_err_FieldUnknown, u"campo desconhecido %s"},
    {kxm_err_FieldInvalidValue, u"valor inválido em %s"},
    {kxm_err_FieldUnsupportedType, u"tipo de campo não suportado para %s"},
    {kxm_err_FieldUnknownType, u"tipo inválido em %s"},
    {kxm_err_FieldUnknownRule, u"regra de geração de linhas desconhecida no campo %s"},
    {kxm_err_InvalidTypeCast, u"conversão de tipo inválida em %s"},
    {kxm_err_InvalidFormatString, u"cadeia de formato inválida %s"},
    {kxm_err_CustomFieldTypeError, u"dados ou cadeia de formato inválidos para um tipo de campo personalizado"},
    {kxm_err_CommandUnknown, u"comando desconhecido %s"},
    {kxm_err_CommandNeedsParam, u"parâmetros são obrigatórios em %s"},
    {kxm_err_CommandDoesNotNeedParam, u"este comando não deve ter parâmetros: %s"},
    {kxm_err_CommandWrongParamValue, u"valor de parâmetro incorreto: %s"},
    {kxm_err_CommandSyntaxError, u"erro de sintaxe %s"},
    {kxm_err_CommandUnmatched, u"comando sem par %s"},
    {kxm_err_CommandMustBeInQuery, u"um comando deve estar em conteúdo afectado por uma consulta: %s"},
    {kxm_err_CommandWrongContext, u"o comando não é válido em o seu contexto: %s"},
    {kxm_err_CrossTabInvalid, u"definição de tabulação cruzada inválida"},
    {kxm_err_CrossTabInvalidPosition, u"posição inválida do cabeçalho da tabulação cruzada"},
    {kxm_err_CrossTabNoRules, u"é necessária pelo menos uma regra de geração de linhas"},
    {kxm_err_CrossTabUnknownField, u"campo desconhecido %s"},
    {kxm_err_CrossTabWrongContext, u"o campo de tabulação cruzada deve estar num cabeçalho de tabulação cruzada"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"um registo não corresponde às colunas da tabulação cruzada (será ignorado)"},
    {kxm_err_CrossTabDuplicateRecords, u"dois ou mais registos correspondem à mesma célula da tabulação cruzada (todos excepto o primeiro serão ignorados)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"o mesmo campo é usado como campo-chave e como campo de cabeçalho da tabulação cruzada: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"sem colunas"},
    {kxm_err_CrossTabTooManyColumns, u"demasiadas colunas num grupo"},
    {kxm_err_CrossTabTooManyTotalColumns, u"demasiadas colunas no total"},
    {kxm_err_FuncParenthesisExpected, u"parêntese esperado em %s"},
    {kxm_err_FuncUnknown, u"função desconhecida %s"},
    {kxm_err_FuncBadParam, u"parâmetros incorretos em %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"a função deve estar em linhas ou colunas de resumo de uma tabulação cruzada"},
    {kxm_err_FunCannotBeCalculated, u"a função %s não pode ser calculada"},
    {kxm_err_ExprParser, u"%s em «%s» na posição %d"},
    {kxm_err_ExprEvaluator, u"%s em «%s» na posição %d"},
    {kxm_err_InternalError, u"erro interno"},
    {kxm_perr_NoExponent, u"Expoente esperado"},
    {kxm_perr_UnterminatedString, u"Cadeia não terminada"},
    {kxm_perr_UnterminatedIdentifier, u"Identificador não terminado"},
    {kxm_perr_BinaryOperationExpected, u"Operação binária esperada"},
    {kxm_perr_OperandExpected, u"Operando esperado"},
    {kxm_perr_FunRequiresBracket, u"A chamada de função requer «(»"},
    {kxm_perr_UnexpectedArgDelimiter, u"«,» inesperada"},
    {kxm_perr_UnmatchedCloseBracket, u"«)» sem par"},
    {kxm_perr_UnmatchedOpenBracket, u"«(» sem par"},
    {kxm_perr_ArgumentExpected, u"Argumento de função esperado"},
    {kxm_perr_WrongArgumentCount, u"Número de argumentos incorreto"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Chamadas de função aninhadas em excesso"},
    {kxm_perr_EmptyExpression, u"Expressão esperada"},
    {kxm_eerr_WrongOperandType, u"Tipo de operando incorreto"},
    {kxm_eerr_WrongArgumentType, u"Tipo de argumento incorreto"},
    {kxm_eerr_DivisionByZero, u"Divisão por zero"},
    {kxm_eerr_CompareMismatchedOperands, u"Operandos não comparáveis"},
    {kxm_eerr_NumOverflow, u"Erro de capacidade excedida"},
    {kxm_eerr_ArgumentOutOfRange, u"O argumento da função está fora do intervalo"},
    {kxm_log_GenStarted, u"Geração do relatório iniciada"},
    {kxm_log_GenCompleted, u"Geração do relatório concluída"},
    {kxm_log_GenFailed, u"Falha na geração do relatório"},
    {kxm_log_TooManyErrors, u"Demasiados erros"},
    {kxm_ri_ReportQueries, u"Consultas do relatório"},
    {kxm_ri_Valid, u"Válido"},
    {kxm_ri_Yes, u"sim"},
    {kxm_ri_No, u"não"},
    {kxm_ri_RowGenerationRule, u"Regra de geração de linhas da tabela"},
    {kxm_ri_LevelN, u"(nível %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Campos-chave para as linhas da tabulação cruzada"},
    {kxm_ri_WholeDocument, u"Documento inteiro"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Cabeçalho e colunas da tabulação cruzada"},
    {kxm_ri_ColsFromSourceData, u"As colunas são geradas a partir dos mesmos dados que as linhas"},
    {kxm_ri_ColsFromSourceDataIndep, u"As colunas são geradas a partir dos mesmos dados que as linhas; os níveis são independentes entre si"},
    {kxm_ri_ColsFromSourceDataGroup, u"As colunas são geradas a partir dos mesmos dados que as linhas; apenas em combinações existentes"},
    {kxm_ri_ColsDataQueryIndep, u"As colunas são geradas por consultas de dados, independentemente umas das outras"},
    {kxm_ri_ColsDataQuery, u"As colunas são geradas por uma consulta de dados"},
    {kxm_ri_ColsDataQueryCascade, u"As colunas são geradas por consultas de dados; os níveis inferiores dependem dos superiores"},
    {kxm_ri_ColsRange, u"As colunas são geradas a partir do intervalo de valores"},
    {kxm_ri_CrossTabLevelN, u"Nível %s"},
    {kxm_ri_UndefinedField, u"(campo indefinido)"},
    {kxm_ri_Field_, u"Campo «%s»"},
    {kxm_ri_AndCaptionField_, u" e campo de legenda «%s»"},
    {kxm_ri_From1stRGR, u" da primeira regra de geração de linhas"},
    {kxm_ri_From, u" de "},
    {kxm_ri_OQ, u"«"},
    {kxm_ri_CQ, u"»"},
    {kxm_ri_FieldMatch, u"O campo acima é associado ao campo «%s» das regras de geração de linhas"},
    {kxm_ri_ValuesFromRange, u"Os valores de %s a %s com o passo %s são associados ao campo «%s» das regras de geração de linhas"},
    {kxm_ri_Cell, u"Célula da tabela"},
    {kxm_ri_NoDataQueryCheck, u"Nota: na tabela acima, a validade das consultas de dados não é verificada."},
    {kxm_ri_EmptyReport, u"O modelo ainda não tem consultas de dados."},
    {kxm_ri_EmptyResults, u"Este editor mostra um relatório gerado. O seu conteúdo é preenchido automaticamente quando clica em «Gerar relatório». Pode alterar um relatório gerado antes de guardá-lo ou exportá-lo."},
};

// The single access point to this file's table; going through it means that filling, registering,
// handing out and releasing cannot end up on different objects. It returns a reference, and a
// return by value would make the fill work on a temporary copy and leave the real table without
// its texts.
TKXAMessages& Table() {
  // A function-local static is constructed when control first reaches this line and then kept
  // until the program ends. Whichever function of this file is called first therefore finds a
  // constructed table, with no dependence on the order in which source files are initialized.
  // Later calls skip the construction and keep the texts already filled in.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Works before initialization too, since Table() constructs the object on demand, but the caller
// then gets a table without the Portuguese texts. As the address never changes, a pointer taken
// that early shows the texts once initialization has run.
PKXAMessages Fmxkxalutf8_ptpt_Messages() { return &Table(); }

// Run this while the module starts and let it finish before the texts are used. Nothing here
// guards against a reader in another thread, which could otherwise meet a half-filled table.
void Fmxkxalutf8_ptpt_Initialize() {
  // Some rows are pieces of a longer sentence, and their outer spaces are part of the text.
  // kxm_ri_Field_ filled with "Região" gives "Campo «Região»", and kxm_ri_AndCaptionField_ filled
  // with "Nome" gives " e campo de legenda «Nome»"; joined, they read "Campo «Região» e campo de
  // legenda «Nome»". Without the leading space the words would run together. kxm_ri_From needs its
  // space at both ends for the same reason. The marks « and » are also written inside many texts,
  // so changing only kxm_ri_OQ and kxm_ri_CQ would leave two quote styles.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Registers only once the texts are in place, so code that finds the language by this name does
  // not meet an unfilled table. The name is a plain literal, separate from OwnTexts: rewording the
  // rows does not alter it, and code that selects the language by name has to use this exact
  // spelling.
  KXA_RegisterLanguage(u"Portuguese (Portuguese)", &Table());
}

// Releases what initialization put into the table, so call it once nobody shows or formats these
// messages any longer. It does not end the life of the table object: the accessor still returns
// the same address afterwards, and only a new fill would make the texts readable again.
void Fmxkxalutf8_ptpt_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
