/*
 * Holds the Finnish wording of the report messages and offers it to the program as one language
 * table. Initialize lays the rows of OwnTexts over the English texts in the table behind Table(),
 * then registers that table's address under the language name. The getter hands out the same
 * address, so its callers and the registry share one object. The texts are there to be read only
 * between Initialize and Finalize, which fixes the order of calls. A change of wording touches
 * OwnTexts alone; the functions stay as they are.
 */
#include "localization/languages/Fmxkxalutf8_fin.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Raportti"},
    {kxm_pgs_Executing, u"Suoritetaan tietokyselyä"},
    {kxm_pgs_Applying, u"Sovelletaan kyselyä malliin"},
    {kxm_gen_UnknownVariable, u"Tuntematon muuttuja ”%s”"},
    {kxm_gen_InvalidVariableValue, u"Virheellinen arvo muuttujassa ”%s”"},
    {kxm_gen_UnknownTableGenerationRule, u"Tuntematon sääntö ”%s”"},
    {kxm_gen_UnknownField, u"Tuntematon kenttä ”%s”"},
    {kxm_gen_InvalidFieldValue, u"Virheellinen tai tukematon arvo kentässä ”%s”"},
    {kxm_gen_UnsupportedFieldType, u"Kentän ”%s” tyyppiä ei tueta"},
    {kxm_gen_TypeOrFormatError, u"Väärä tyyppi tai muoto kohteessa %s"},
    {kxm_gen_ErrorInExpression, u"Virhe lausekkeessa"},
    {kxm_gen_True, u"tosi"},
    {kxm_gen_False, u"epätosi"},
    {kxm_et_RuleError, u"Rivinmuodostussäännön virhe"},
    {kxm_et_QueryError, u"Kyselyn suoritusvirhe"},
    {kxm_et_DataFieldError, u"Tietokentän virhe"},
    {kxm_et_FieldError, u"Kenttävirhe"},
    {kxm_et_VariableError, u"Muuttujavirhe"},
    {kxm_et_CommandError, u"Komentovirhe"},
    {kxm_et_CrossTabError, u"Ristiintaulukoinnin virhe"},
    {kxm_et_FunctionError, u"Funktiovirhe"},
    {kxm_et_ExpressionError, u"Lausekevirhe"},
    {kxm_err_RuleInvalidRange, u"virheellinen rivi- tai sarakealue"},
    {kxm_err_RuleOverlaps, u"päällekkäiset rivit"},
    {kxm_err_NoQueryProcessor, u"kyselyn käsittelijää ei voi luoda kohteelle %s"},
    {kxm_err_QueryExecution, u"suoritusvirhe kohteessa %s"},
    {kxm_err_RecordCountIsRequired, u"tämä raporttityyppi vaatii tietueiden määrän ennen tietueiden hakemista"},
    {kxm_err_VariableUnknown, u"tuntematon muuttuja %s"},
    {kxm_err_VariableInvalidValue, u"virheellinen arvo kohteelle %s"},
    {kxm_err_VariableInvalidName, u"virheellinen nimi %s"},
    {kxm_err_VariableUnsupportedObject, u"tukematon objekti kohteessa %s"},
    {kxm_err_FieldUnknown, u"tuntematon kenttä %s"},
    {kxm_err_FieldInvalidValue, u"virheellinen arvo kohteessa %s"},
    {kxm_err_FieldUnsupportedType, u"tukematon kenttätyyppi kohteelle %s"},
    {kxm_err_FieldUnknownType, u"virheellinen tyyppi kohteessa %s"},
    {kxm_err_FieldUnknownRule, u"tuntematon rivinmuodostussääntö kentässä %s"},
    {kxm_err_InvalidTypeCast, u"virheellinen tyyppimuunnos kohteessa %s"},
    {kxm_err_InvalidFormatString, u"virheellinen muotoilumerkkijono %s"},
    {kxm_err_CustomFieldTypeError, u"virheelliset tiedot tai muotoilumerkkijono mukautetulle kenttätyypille"},
    {kxm_err_CommandUnknown, u"tuntematon komento %s"},
    {kxm_err_CommandNeedsParam, u"parametrit vaaditaan kohteessa %s"},
    {kxm_err_CommandDoesNotNeedParam, u"tällä komennolla ei saa olla parametreja: %s"},
    {kxm_err_CommandWrongParamValue, u"väärä parametrin arvo: %s"},
    {kxm_err_CommandSyntaxError, u"syntaksivirhe %s"},
    {kxm_err_CommandUnmatched, u"pariton komento %s"},
    {kxm_err_CommandMustBeInQuery, u"komennon on oltava kyselyn käsittelemässä sisällössä: %s"},
    {kxm_err_CommandWrongContext, u"komento ei ole kelvollinen yhteydessään: %s"},
    {kxm_err_CrossTabInvalid, u"virheellinen ristiintaulukoinnin määritys"},
    {kxm_err_CrossTabInvalidPosition, u"virheellinen ristiintaulukoinnin otsikon sijainti"},
    {kxm_err_CrossTabNoRules, u"vähintään yksi rivinmuodostussääntö vaaditaan"},
    {kxm_err_CrossTabUnknownField, u"tuntematon kenttä %s"},
    {kxm_err_CrossTabWrongContext, u"ristiintaulukoinnin kentän on oltava ristiintaulukoinnin otsikossa"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"tietue ei vastaa ristiintaulukoinnin sarakkeita (ohitetaan)"},
    {kxm_err_CrossTabDuplicateRecords, u"kaksi tai useampi tietue vastaa samaa ristiintaulukoinnin solua (kaikki paitsi ensimmäinen ohitetaan)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"samaa kenttää käytetään sekä avainkenttänä että ristiintaulukoinnin otsikon kenttänä: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"ei sarakkeita"},
    {kxm_err_CrossTabTooManyColumns, u"liian monta saraketta ryhmässä"},
    {kxm_err_CrossTabTooManyTotalColumns, u"liian monta saraketta yhteensä"},
    {kxm_err_FuncParenthesisExpected, u"sulkumerkki odotettiin kohteessa %s"},
    {kxm_err_FuncUnknown, u"tuntematon funktio %s"},
    {kxm_err_FuncBadParam, u"virheelliset parametrit kohteessa %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"funktion on oltava ristiintaulukoinnin yhteenvetoriveillä tai -sarakkeissa"},
    {kxm_err_FunCannotBeCalculated, u"funktiota %s ei voi laskea"},
    {kxm_err_ExprParser, u"%s lausekkeessa ”%s” kohdassa %d"},
    {kxm_err_ExprEvaluator, u"%s lausekkeessa ”%s” kohdassa %d"},
    {kxm_err_InternalError, u"sisäinen virhe"},
    {kxm_perr_NoExponent, u"Eksponentti odotettiin"},
    {kxm_perr_UnterminatedString, u"Päättymätön merkkijono"},
    {kxm_perr_UnterminatedIdentifier, u"Päättymätön tunniste"},
    {kxm_perr_BinaryOperationExpected, u"Binäärioperaatio odotettiin"},
    {kxm_perr_OperandExpected, u"Operandi odotettiin"},
    {kxm_perr_FunRequiresBracket, u"Funktiokutsu vaatii merkin ”(”"},
    {kxm_perr_UnexpectedArgDelimiter, u"Odottamaton ”,”"},
    {kxm_perr_UnmatchedCloseBracket, u"Pariton ”)”"},
    {kxm_perr_UnmatchedOpenBracket, u"Pariton ”(”"},
    {kxm_perr_ArgumentExpected, u"Funktion argumentti odotettiin"},
    {kxm_perr_WrongArgumentCount, u"Väärä argumenttien määrä"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Liian monta sisäkkäistä funktiokutsua"},
    {kxm_perr_EmptyExpression, u"Lauseke odotettiin"},
    {kxm_eerr_WrongOperandType, u"Väärä operandin tyyppi"},
    {kxm_eerr_WrongArgumentType, u"Väärä argumentin tyyppi"},
    {kxm_eerr_DivisionByZero, u"Jako nollalla"},
    {kxm_eerr_CompareMismatchedOperands, u"Vertailukelvottomat operandit"},
    {kxm_eerr_NumOverflow, u"Ylivuotovirhe"},
    {kxm_eerr_ArgumentOutOfRange, u"Funktion argumentti on sallitun alueen ulkopuolella"},
    {kxm_log_GenStarted, u"Raportin muodostus aloitettu"},
    {kxm_log_GenCompleted, u"Raportin muodostus valmis"},
    {kxm_log_GenFailed, u"Raportin muodostus epäonnistui"},
    {kxm_log_TooManyErrors, u"Liian monta virhettä"},
    {kxm_ri_ReportQueries, u"Raportin kyselyt"},
    {kxm_ri_Valid, u"Kelvollinen"},
    {kxm_ri_Yes, u"kyllä"},
    {kxm_ri_No, u"ei"},
    {kxm_ri_RowGenerationRule, u"Taulukon rivinmuodostussääntö"},
    {kxm_ri_LevelN, u"(taso %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Ristiintaulukoinnin rivien avainkentät"},
    {kxm_ri_WholeDocument, u"Koko asiakirja"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Ristiintaulukoinnin otsikko ja sarakkeet"},
    {kxm_ri_ColsFromSourceData, u"Sarakkeet muodostetaan samoista tiedoista kuin rivit"},
    {kxm_ri_ColsFromSourceDataIndep, u"Sarakkeet muodostetaan samoista tiedoista kuin rivit; tasot ovat toisistaan riippumattomia"},
    {kxm_ri_ColsFromSourceDataGroup, u"Sarakkeet muodostetaan samoista tiedoista kuin rivit; vain olemassa olevina yhdistelminä"},
    {kxm_ri_ColsDataQueryIndep, u"Sarakkeet muodostetaan tietokyselyillä toisistaan riippumatta"},
    {kxm_ri_ColsDataQuery, u"Sarakkeet muodostetaan tietokyselyllä"},
    {kxm_ri_ColsDataQueryCascade, u"Sarakkeet muodostetaan tietokyselyillä; alemmat tasot riippuvat ylemmistä"},
    {kxm_ri_ColsRange, u"Sarakkeet muodostetaan arvoalueesta"},
    {kxm_ri_CrossTabLevelN, u"Taso %s"},
    {kxm_ri_UndefinedField, u"(määrittämätön kenttä)"},
    {kxm_ri_Field_, u"Kenttä ”%s”"},
    {kxm_ri_AndCaptionField_, u" ja otsikkokenttä ”%s”"},
    {kxm_ri_From1stRGR, u" ensimmäisestä rivinmuodostussäännöstä"},
    {kxm_ri_From, u" kyselystä "},
    {kxm_ri_OQ, u"”"},
    {kxm_ri_FieldMatch, u"Yllä oleva kenttä yhdistetään rivinmuodostussääntöjen kenttään ”%s”"},
    {kxm_ri_ValuesFromRange, u"Arvot %s–%s askeleella %s yhdistetään rivinmuodostussääntöjen kenttään ”%s”"},
    {kxm_ri_Cell, u"Taulukon solu"},
    {kxm_ri_NoDataQueryCheck, u"Huomautus: yllä olevassa taulukossa tietokyselyjen kelvollisuutta ei tarkisteta."},
    {kxm_ri_EmptyReport, u"Mallissa ei ole vielä tietokyselyjä."},
    {kxm_ri_EmptyResults, u"Tämä editori näyttää muodostetun raportin. Sen sisältö täytetään automaattisesti, kun napsautat ”Tee raportti”. Voit muuttaa muodostettua raporttia ennen tallentamista tai vientiä."},
};

// Gives the getter, Initialize and Finalize the same object. The unnamed namespace keeps the
// function local to this source file, so the other language files can each define a Table() of
// their own without a clash at link time. It must return a reference: with a copy, the filled
// table and the registered one would be different objects.
TKXAMessages& Table() {
  // A local static is created on the first call and keeps its address until the program ends. The
  // pointer passed to KXA_RegisterLanguage depends on that; an automatic variable would leave it
  // dangling as soon as Table() returned.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// The pointer is never null and equals the registered one. Calling this does not fill anything:
// before Initialize has run, the caller gets a valid address but not yet the Finnish texts.
PKXAMessages Fmxkxalutf8_fin_Messages() { return &Table(); }

// Row texts may be pieces of a longer line, so their outer spaces matter: kxm_ri_From is "
// kyselystä " with a space on both sides, and kxm_ri_AndCaptionField_ and kxm_ri_From1stRGR start
// with one. Trimming them would run words together. The ampersand in kxm_menu_Report marks the
// access key of a menu caption, here R.
void Fmxkxalutf8_fin_Initialize() {
  // Placeholders in a row must keep the number, order and kind of the arguments, since plain %s
  // and %d are taken one after another. kxm_ri_ValuesFromRange takes start, end, step and field:
  // 1, 10, 2 and Id give "Arvot 1–10 askeleella 2 yhdistetään rivinmuodostussääntöjen kenttään
  // ”Id”". kxm_err_ExprParser takes two strings and then a number: "Jako nollalla", a/0 and 2 give
  // "Jako nollalla lausekkeessa ”a/0” kohdassa 2". Names go in uninflected, because a carrier word
  // such as "kohteessa" bears the case ending.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Runs after the fill, so that the table already has its texts when it becomes available by
  // name. The name is the English word for the language, not "suomi", and code that looks the
  // language up by name has to use this spelling.
  KXA_RegisterLanguage(u"Finnish", &Table());
}

// Frees the strings but not the table object, which is static, so pointers to it still point at an
// object afterwards. Texts taken from the table must no longer be used by then, so call this only
// when nothing displays or formats messages any more.
void Fmxkxalutf8_fin_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
