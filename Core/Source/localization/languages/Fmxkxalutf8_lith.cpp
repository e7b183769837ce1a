/*
 * Supplies Lithuanian texts for the messages of a report generator, including its errors, log
 * lines and the description of its queries. The rows of a constant list replace the English texts
 * with the same IDs in a static table, and IDs without a row keep the English wording. Initialize
 * fills and registers that table, the accessor hands out its address, and Finalize releases its
 * strings, so texts may be read only between the first and the last of these. The rows hold
 * finished phrases as well as pieces and patterns with placeholders, whose spaces, quotation marks
 * and order of values are part of the translation.
 */
#include "localization/languages/Fmxkxalutf8_lith.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Ataskaita"},
    {kxm_pgs_Executing, u"Vykdoma duomenų užklausa"},
    {kxm_pgs_Applying, u"Užklausa taikoma šablonui"},
    {kxm_gen_UnknownVariable, u"Nežinomas kintamasis „%s“"},
    {kxm_gen_InvalidVariableValue, u"Netinkama kintamojo „%s“ reikšmė"},
    {kxm_gen_UnknownTableGenerationRule, u"Nežinoma taisyklė „%s“"},
    {kxm_gen_UnknownField, u"Nežinomas laukas „%s“"},
    {kxm_gen_InvalidFieldValue, u"Netinkama arba nepalaikoma lauko „%s“ reikšmė"},
    {kxm_gen_UnsupportedFieldType, u"Lauko „%s“ tipas nepalaikomas"},
    {kxm_gen_TypeOrFormatError, u"Neteisingas tipas arba formatas: %s"},
    {kxm_gen_ErrorInExpression, u"Klaida išraiškoje"},
    {kxm_gen_True, u"tiesa"},
    {kxm_gen_False, u"netiesa"},
    {kxm_et_RuleError, u"Eilučių generavimo taisyklės klaida"},
    {kxm_et_QueryError, u"Užklausos vykdymo klaida"},
    {kxm_et_DataFieldError, u"Duomenų lauko klaida"},
    {kxm_et_FieldError, u"Lauko klaida"},
    {kxm_et_VariableError, u"Kintamojo klaida"},
    {kxm_et_CommandError, u"Komandos klaida"},
    {kxm_et_CrossTabError, u"Kryžminės lentelės klaida"},
    {kxm_et_FunctionError, u"Funkcijos klaida"},
    {kxm_et_ExpressionError, u"Išraiškos klaida"},
    {kxm_err_RuleInvalidRange, u"netinkamas eilučių ar stulpelių intervalas"},
    {kxm_err_RuleOverlaps, u"persidengiančios eilutės"},
    {kxm_err_NoQueryProcessor, u"nepavyksta sukurti užklausos procesoriaus: %s"},
    {kxm_err_QueryExecution, u"vykdymo klaida: %s"},
    {kxm_err_RecordCountIsRequired, u"šiam ataskaitos tipui reikia žinoti įrašų skaičių prieš juos gaunant"},
    {kxm_err_VariableUnknown, u"nežinomas kintamasis %s"},
    {kxm_err_VariableInvalidValue, u"netinkama reikšmė: %s"},
    {kxm_err_VariableInvalidName, u"netinkamas vardas %s"},
    {kxm_err_VariableUnsupportedObject, u"nepalaikomas objektas: %s"},
    {kxm_err_FieldUnknown, u"nežinomas laukas %s"},
    {kxm_err_FieldInvalidValue, u"netinkama reikšmė: %s"},
    {kxm_err_FieldUnsupportedType, u"nepalaikomas lauko tipas: %s"},
    {kxm_err_FieldUnknownType, u"netinkamas tipas: %s"},
    {kxm_err_FieldUnknownRule, u"nežinoma eilučių generavimo taisyklė lauke %s"},
    {kxm_err_InvalidTypeCast, u"netinkamas tipo keitimas: %s"},
    {kxm_err_InvalidFormatString, u"netinkama formato eilutė %s"},
    {kxm_err_CustomFieldTypeError, u"netinkami duomenys arba formato eilutė pasirinktiniam lauko tipui"},
    {kxm_err_CommandUnknown, u"nežinoma komanda %s"},
    {kxm_err_CommandNeedsParam, u"reikia parametrų: %s"},
    {kxm_err_CommandDoesNotNeedParam, u"ši komanda neturi turėti parametrų: %s"},
    {kxm_err_CommandWrongParamValue, u"neteisinga parametro reikšmė: %s"},
    {kxm_err_CommandSyntaxError, u"sintaksės klaida %s"},
    {kxm_err_CommandUnmatched, u"komanda be poros %s"},
    {kxm_err_CommandMustBeInQuery, u"komanda turi būti turinyje, kurį apdoroja užklausa: %s"},
    {kxm_err_CommandWrongContext, u"komanda netinkama šiame kontekste: %s"},
    {kxm_err_CrossTabInvalid, u"netinkamas kryžminės lentelės apibrėžimas"},
    {kxm_err_CrossTabInvalidPosition, u"netinkama kryžminės lentelės antraštės vieta"},
    {kxm_err_CrossTabNoRules, u"reikia bent vienos eilučių generavimo taisyklės"},
    {kxm_err_CrossTabUnknownField, u"nežinomas laukas %s"},
    {kxm_err_CrossTabWrongContext, u"kryžminės lentelės laukas turi būti kryžminės lentelės antraštėje"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"įrašas neatitinka kryžminės lentelės stulpelių (bus praleistas)"},
    {kxm_err_CrossTabDuplicateRecords, u"du ar daugiau įrašų atitinka tą pačią kryžminės lentelės langelį (visi, išskyrus pirmąjį, bus praleisti)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"tas pats laukas naudojamas ir kaip raktinis, ir kaip kryžminės lentelės antraštės laukas: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"nėra stulpelių"},
    {kxm_err_CrossTabTooManyColumns, u"per daug stulpelių grupėje"},
    {kxm_err_CrossTabTooManyTotalColumns, u"per daug stulpelių iš viso"},
    {kxm_err_FuncParenthesisExpected, u"tikimasi skliausto: %s"},
    {kxm_err_FuncUnknown, u"nežinoma funkcija %s"},
    {kxm_err_FuncBadParam, u"netinkami parametrai: %s"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"funkcija turi būti kryžminės lentelės suvestinės eilutėse ar stulpeliuose"},
    {kxm_err_FunCannotBeCalculated, u"funkcijos %s neįmanoma apskaičiuoti"},
    {kxm_err_ExprParser, u"%s išraiškoje „%s“ pozicijoje %d"},
    {kxm_err_ExprEvaluator, u"%s išraiškoje „%s“ pozicijoje %d"},
    {kxm_err_InternalError, u"vidinė klaida"},
    {kxm_perr_NoExponent, u"Tikimasi laipsnio rodiklio"},
    {kxm_perr_UnterminatedString, u"Neužbaigta eilutė"},
    {kxm_perr_UnterminatedIdentifier, u"Neužbaigtas identifikatorius"},
    {kxm_perr_BinaryOperationExpected, u"Tikimasi dvinarės operacijos"},
    {kxm_perr_OperandExpected, u"Tikimasi operando"},
    {kxm_perr_FunRequiresBracket, u"Funkcijos iškvietimui reikia „(“"},
    {kxm_perr_UnexpectedArgDelimiter, u"Netikėtas „,“"},
    {kxm_perr_UnmatchedCloseBracket, u"„)“ be poros"},
    {kxm_perr_UnmatchedOpenBracket, u"„(“ be poros"},
    {kxm_perr_ArgumentExpected, u"Tikimasi funkcijos argumento"},
    {kxm_perr_WrongArgumentCount, u"Neteisingas argumentų skaičius"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Per daug įdėtųjų funkcijų iškvietimų"},
    {kxm_perr_EmptyExpression, u"Tikimasi išraiškos"},
    {kxm_eerr_WrongOperandType, u"Neteisingas operando tipas"},
    {kxm_eerr_WrongArgumentType, u"Neteisingas argumento tipas"},
    {kxm_eerr_DivisionByZero, u"Dalyba iš nulio"},
    {kxm_eerr_CompareMismatchedOperands, u"Nepalyginami operandai"},
    {kxm_eerr_NumOverflow, u"Perpildymo klaida"},
    {kxm_eerr_ArgumentOutOfRange, u"Funkcijos argumentas už leistino intervalo ribų"},
    {kxm_log_GenStarted, u"Ataskaitos generavimas pradėtas"},
    {kxm_log_GenCompleted, u"Ataskaitos generavimas baigtas"},
    {kxm_log_GenFailed, u"Ataskaitos generavimas nepavyko"},
    {kxm_log_TooManyErrors, u"Per daug klaidų"},
    {kxm_ri_ReportQueries, u"Ataskaitos užklausos"},
    {kxm_ri_Valid, u"Tinkama"},
    {kxm_ri_Yes, u"taip"},
    {kxm_ri_No, u"ne"},
    {kxm_ri_RowGenerationRule, u"Lentelės eilučių generavimo taisyklė"},
    {kxm_ri_LevelN, u"(%s lygis)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Kryžminės lentelės eilučių raktiniai laukai"},
    {kxm_ri_WholeDocument, u"Visas dokumentas"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Kryžminės lentelės antraštė ir stulpeliai"},
    {kxm_ri_ColsFromSourceData, u"Stulpeliai generuojami iš tų pačių duomenų kaip ir eilutės"},
    {kxm_ri_ColsFromSourceDataIndep, u"Stulpeliai generuojami iš tų pačių duomenų kaip ir eilutės; lygiai nepriklauso vienas nuo kito"},
    {kxm_ri_ColsFromSourceDataGroup, u"Stulpeliai generuojami iš tų pačių duomenų kaip ir eilutės; tik esamuose deriniuose"},
    {kxm_ri_ColsDataQueryIndep, u"Stulpeliai generuojami duomenų užklausomis, nepriklausomai vienas nuo kito"},
    {kxm_ri_ColsDataQuery, u"Stulpeliai generuojami duomenų užklausa"},
    {kxm_ri_ColsDataQueryCascade, u"Stulpeliai generuojami duomenų užklausomis; žemesni lygiai priklauso nuo aukštesnių"},
    {kxm_ri_ColsRange, u"Stulpeliai generuojami iš reikšmių intervalo"},
    {kxm_ri_CrossTabLevelN, u"%s lygis"},
    {kxm_ri_UndefinedField, u"(neapibrėžtas laukas)"},
    {kxm_ri_Field_, u"Laukas „%s“"},
    {kxm_ri_AndCaptionField_, u" ir antraštės laukas „%s“"},
    {kxm_ri_From1stRGR, u" iš pirmosios eilučių generavimo taisyklės"},
    {kxm_ri_From, u" iš "},
    {kxm_ri_OQ, u"„"},
    {kxm_ri_CQ, u"“"},
    {kxm_ri_FieldMatch, u"Aukščiau esantis laukas susiejamas su eilučių generavimo taisyklių lauku „%s“"},
    {kxm_ri_ValuesFromRange, u"Reikšmės nuo %s iki %s su žingsniu %s susiejamos su eilučių generavimo taisyklių lauku „%s“"},
    {kxm_ri_Cell, u"Lentelės langelis"},
    {kxm_ri_NoDataQueryCheck, u"Pastaba: aukščiau esančioje lentelėje duomenų užklausų tinkamumas netikrinamas."},
    {kxm_ri_EmptyReport, u"Šablonas dar neturi duomenų užklausų."},
    {kxm_ri_EmptyResults, u"Šis redaktorius rodo sugeneruotą ataskaitą. Jo turinys užpildomas automatiškai, kai spustelite „Kurti ataskaitą“. Sugeneruotą ataskaitą galite pakeisti prieš ją įrašydami ar eksportuodami."},
};

// Single point of access to the table. Because it and OwnTexts have internal linkage, the same
// names in the other language files refer to other objects; moved out of the unnamed namespace,
// they would collide when the program is linked.
TKXAMessages& Table() {
  // Being local to the function, the table is constructed when first asked for, so it does not
  // depend on the order in which the static objects of different files are initialized.
  // Construction alone brings in no Lithuanian text.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// The result points into static storage: it is never null, it stays the same for the whole run and
// it is not the caller's to free. What it shows depends on the time of the call, as the texts are
// there only after Initialize and before Finalize.
PKXAMessages Fmxkxalutf8_lith_Messages() { return &Table(); }

// Lithuanian quotation marks open low with „ and close with “, the character that opens a
// quotation in English. The closing mark is therefore right as it stands and must not be turned
// into ”. A straight quote in its place would end the C++ literal early. The rows for kxm_ri_OQ
// and kxm_ri_CQ hold the same pair, so that text quoted by means of them matches the marks written
// inside the other messages.
void Fmxkxalutf8_lith_Initialize() {
  // The kxm_err texts start in lower case, while the kxm_perr and kxm_eerr texts start with a
  // capital where they begin with a letter. This fits kxm_err_ExprEvaluator, whose first
  // placeholder opens the sentence: "Dalyba iš nulio", "1/0" and 1 give "Dalyba iš nulio
  // išraiškoje „1/0“ pozicijoje 1". Many rows put the inserted name after a colon, as in
  // "netinkamas tipas: %s", where it needs no case ending. In kxm_ri_LevelN the value comes first,
  // so 2 gives "(2 lygis)"; the placeholder is %s, so the level is passed as text.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Passes the address of the table, not a copy, which is sound only because the table is static
  // and outlives this call. The fill stands before it so that the registered table already has its
  // texts. The name is the full English word, not the lith of the function names.
  KXA_RegisterLanguage(u"Lithuanian", &Table());
}

// Ends the use of the texts: string pointers taken from the table earlier must not be used after
// this call. The table object remains, as it is static, so the address given out by
// Fmxkxalutf8_lith_Messages does not dangle.
void Fmxkxalutf8_lith_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
