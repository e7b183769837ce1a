/*
 * Lays a list of Turkish texts over the English table and registers the outcome as "Turkish", so a
 * message without a translation still shows in English. The texts pass from the constant list into
 * a table held by Table(), and from there they are read through the pointer that the getter
 * returns or the registration received. The order of calls is start-up, reading, shut-down.
 * Nothing in these functions records which of these stages has been reached, so the calling code
 * has to keep to it.
 */
#include "localization/languages/Fmxkxalutf8_turkish.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&Rapor"},
    {kxm_pgs_Executing, u"Veri sorgusu yürütülüyor"},
    {kxm_pgs_Applying, u"Sorgu şablona uygulanıyor"},
    {kxm_gen_UnknownVariable, u"Bilinmeyen değişken “%s”"},
    {kxm_gen_InvalidVariableValue, u"“%s” değişkeninde geçersiz değer"},
    {kxm_gen_UnknownTableGenerationRule, u"Bilinmeyen kural “%s”"},
    {kxm_gen_UnknownField, u"Bilinmeyen alan “%s”"},
    {kxm_gen_InvalidFieldValue, u"“%s” alanında geçersiz veya desteklenmeyen değer"},
    {kxm_gen_UnsupportedFieldType, u"“%s” alanının türü desteklenmiyor"},
    {kxm_gen_TypeOrFormatError, u"%s içinde yanlış tür veya biçim"},
    {kxm_gen_ErrorInExpression, u"İfadede hata"},
    {kxm_gen_True, u"doğru"},
    {kxm_gen_False, u"yanlış"},
    {kxm_et_RuleError, u"Satır oluşturma kuralı hatası"},
    {kxm_et_QueryError, u"Sorgu yürütme hatası"},
    {kxm_et_DataFieldError, u"Veri alanı hatası"},
    {kxm_et_FieldError, u"Alan hatası"},
    {kxm_et_VariableError, u"Değişken hatası"},
    {kxm_et_CommandError, u"Komut hatası"},
    {kxm_et_CrossTabError, u"Çapraz tablo hatası"},
    {kxm_et_FunctionError, u"İşlev hatası"},
    {kxm_et_ExpressionError, u"İfade hatası"},
    {kxm_err_RuleInvalidRange, u"geçersiz satır veya sütun aralığı"},
    {kxm_err_RuleOverlaps, u"çakışan satırlar"},
    {kxm_err_NoQueryProcessor, u"%s için sorgu işlemcisi oluşturulamıyor"},
    {kxm_err_QueryExecution, u"%s için yürütme hatası"},
    {kxm_err_RecordCountIsRequired, u"bu rapor türü, kayıtlar alınmadan önce kayıt sayısının bilinmesini gerektirir"},
    {kxm_err_VariableUnknown, u"bilinmeyen değişken %s"},
    {kxm_err_VariableInvalidValue, u"%s için geçersiz değer"},
    {kxm_err_VariableInvalidName, u"geçersiz ad %s"},
    {kxm_err_VariableUnsupportedObject, u"%s içinde desteklenmeyen nesne"},
    {kxm_err_FieldUnknown, u"bilinmeyen alan %s"},
    {kxm_err_FieldInvalidValue, u"%s içinde geçersiz değer"},
    {kxm_err_FieldUnsupportedType, u"%s için desteklenmeyen alan türü"},
    {kxm_err_FieldUnknownType, u"%s içinde geçersiz tür"},
    {kxm_err_FieldUnknownRule, u"%s alanında bilinmeyen satır oluşturma kuralı"},
    {kxm_err_InvalidTypeCast, u"%s içinde geçersiz tür dönüştürme"},
    {kxm_err_InvalidFormatString, u"geçersiz biçim dizesi %s"},
    {kxm_err_CustomFieldTypeError, u"özel alan türü için geçersiz veri veya biçim dizesi"},
    {kxm_err_CommandUnknown, u"bilinmeyen komut %s"},
    {kxm_err_CommandNeedsParam, u"%s içinde parametre gerekli"},
    {kxm_err_CommandDoesNotNeedParam, u"bu komutun parametresi olmamalı: %s"},
    {kxm_err_CommandWrongParamValue, u"yanlış parametre değeri: %s"},
    {kxm_err_CommandSyntaxError, u"sözdizimi hatası %s"},
    {kxm_err_CommandUnmatched, u"eşleşmeyen komut %s"},
    {kxm_err_CommandMustBeInQuery, u"komut, bir sorgunun etkilediği içerikte olmalıdır: %s"},
    {kxm_err_CommandWrongContext, u"komut bu bağlamda geçerli değil: %s"},
    {kxm_err_CrossTabInvalid, u"geçersiz çapraz tablo tanımı"},
    {kxm_err_CrossTabInvalidPosition, u"geçersiz çapraz tablo başlığı konumu"},
    {kxm_err_CrossTabNoRules, u"en az bir satır oluşturma kuralı gerekli"},
    {kxm_err_CrossTabUnknownField, u"bilinmeyen alan %s"},
    {kxm_err_CrossTabWrongContext, u"çapraz tablo alanı bir çapraz tablo başlığında olmalıdır"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"bir kayıt çapraz tablo sütunlarıyla eşleşmiyor (atlanacak)"},
    {kxm_err_CrossTabDuplicateRecords, u"iki veya daha fazla kayıt aynı çapraz tablo hücresiyle eşleşiyor (ilki dışındakiler atlanacak)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"aynı alan hem anahtar alan hem de çapraz tablo başlık alanı olarak kullanılıyor: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"sütun yok"},
    {kxm_err_CrossTabTooManyColumns, u"bir grupta çok fazla sütun"},
    {kxm_err_CrossTabTooManyTotalColumns, u"toplamda çok fazla sütun"},
    {kxm_err_FuncParenthesisExpected, u"%s içinde parantez bekleniyor"},
    {kxm_err_FuncUnknown, u"bilinmeyen işlev %s"},
    {kxm_err_FuncBadParam, u"%s içinde hatalı parametreler"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"işlev, çapraz tablonun özet satırlarında veya sütunlarında olmalıdır"},
    {kxm_err_FunCannotBeCalculated, u"%s işlevi hesaplanamıyor"},
    {kxm_err_ExprParser, u"%s, “%s” içinde, %d konumunda"},
    {kxm_err_ExprEvaluator, u"%s, “%s” içinde, %d konumunda"},
    {kxm_err_InternalError, u"iç hata"},
    {kxm_perr_NoExponent, u"Üs bekleniyor"},
    {kxm_perr_UnterminatedString, u"Sonlandırılmamış dize"},
    {kxm_perr_UnterminatedIdentifier, u"Sonlandırılmamış tanımlayıcı"},
    {kxm_perr_BinaryOperationExpected, u"İkili işlem bekleniyor"},
    {kxm_perr_OperandExpected, u"İşlenen bekleniyor"},
    {kxm_perr_FunRequiresBracket, u"İşlev çağrısı “(” gerektirir"},
    {kxm_perr_UnexpectedArgDelimiter, u"Beklenmeyen “,”"},
    {kxm_perr_UnmatchedCloseBracket, u"Eşleşmeyen “)”"},
    {kxm_perr_UnmatchedOpenBracket, u"Eşleşmeyen “(”"},
    {kxm_perr_ArgumentExpected, u"İşlev bağımsız değişkeni bekleniyor"},
    {kxm_perr_WrongArgumentCount, u"Yanlış bağımsız değişken sayısı"},
    {kxm_perr_TooManyNestedFunctionCalls, u"Çok fazla iç içe işlev çağrısı"},
    {kxm_perr_EmptyExpression, u"İfade bekleniyor"},
    {kxm_eerr_WrongOperandType, u"Yanlış işlenen türü"},
    {kxm_eerr_WrongArgumentType, u"Yanlış bağımsız değişken türü"},
    {kxm_eerr_DivisionByZero, u"Sıfıra bölme"},
    {kxm_eerr_CompareMismatchedOperands, u"Karşılaştırılamayan işlenenler"},
    {kxm_eerr_NumOverflow, u"Taşma hatası"},
    {kxm_eerr_ArgumentOutOfRange, u"İşlev bağımsız değişkeni aralık dışında"},
    {kxm_log_GenStarted, u"Rapor oluşturma başladı"},
    {kxm_log_GenCompleted, u"Rapor oluşturma tamamlandı"},
    {kxm_log_GenFailed, u"Rapor oluşturma başarısız oldu"},
    {kxm_log_TooManyErrors, u"Çok fazla hata"},
    {kxm_ri_ReportQueries, u"Rapor sorguları"},
    {kxm_ri_Valid, u"Geçerli"},
    {kxm_ri_Yes, u"evet"},
    {kxm_ri_No, u"hayır"},
    {kxm_ri_RowGenerationRule, u"Tablo satırı oluşturma kuralı"},
    {kxm_ri_LevelN, u"(düzey %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"Çapraz tablo satırları için anahtar alanlar"},
    {kxm_ri_WholeDocument, u"Belgenin tamamı"},
    {kxm_ri_CrossTabHeaderAndColumns, u"Çapraz tablo başlığı ve sütunları"},
    {kxm_ri_ColsFromSourceData, u"Sütunlar satırlarla aynı verilerden oluşturulur"},
    {kxm_ri_ColsFromSourceDataIndep, u"Sütunlar satırlarla aynı verilerden oluşturulur; düzeyler birbirinden bağımsızdır"},
    {kxm_ri_ColsFromSourceDataGroup, u"Sütunlar satırlarla aynı verilerden oluşturulur; yalnızca var olan birleşimlerde"},
    {kxm_ri_ColsDataQueryIndep, u"Sütunlar veri sorgularıyla, birbirinden bağımsız olarak oluşturulur"},
    {kxm_ri_ColsDataQuery, u"Sütunlar bir veri sorgusuyla oluşturulur"},
    {kxm_ri_ColsDataQueryCascade, u"Sütunlar veri sorgularıyla oluşturulur; alt düzeyler üst düzeylere bağlıdır"},
    {kxm_ri_ColsRange, u"Sütunlar değer aralığından oluşturulur"},
    {kxm_ri_CrossTabLevelN, u"Düzey %s"},
    {kxm_ri_UndefinedField, u"(tanımsız alan)"},
    {kxm_ri_Field_, u"“%s” alanı"},
    {kxm_ri_AndCaptionField_, u" ve “%s” başlık alanı"},
    {kxm_ri_From1stRGR, u" ilk satır oluşturma kuralından"},
    {kxm_ri_From, u" kaynağı: "},
    {kxm_ri_FieldMatch, u"Yukarıdaki alan, satır oluşturma kurallarındaki “%s” alanıyla eşleştirilir"},
    {kxm_ri_ValuesFromRange, u"%s ile %s arasındaki, %s adımlı değerler satır oluşturma kurallarındaki “%s” alanıyla eşleştirilir"},
    {kxm_ri_Cell, u"Tablo hücresi"},
    {kxm_ri_NoDataQueryCheck, u"Not: Yukarıdaki tabloda veri sorgularının geçerliliği denetlenmez."},
    {kxm_ri_EmptyReport, u"Şablonda henüz veri sorgusu yok."},
    {kxm_ri_EmptyResults, u"Bu düzenleyici oluşturulmuş bir raporu gösterir. İçeriği, “Rapor Oluştur”a tıkladığınızda otomatik olarak doldurulur. Oluşturulmuş bir raporu kaydetmeden veya dışa aktarmadan önce değiştirebilirsiniz."},
};

// Returns a reference, so the fill, the registration and the release act on the one table itself.
// Returning by value would fill a temporary copy, and the table behind the registered pointer
// would stay without its texts.
TKXAMessages& Table() {
  // The language guarantees that this object is constructed exactly once, even if two threads make
  // the first call together. That guarantee covers the construction only, not the later writes of
  // the fill or the release. Being created on first use, it also exists in time for a caller that
  // runs during the initialization of other static objects.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Does not start the fill by itself: a call ahead of start-up yields a pointer to a table without
// the Turkish texts. That pointer need not be fetched again later, because start-up fills the same
// object in place and the texts then appear behind the old pointer.
PKXAMessages Fmxkxalutf8_turkish_Messages() { return &Table(); }

// Start-up step for this language, which needs the English texts to be available, since they
// supply each entry that OwnTexts leaves out. The registration comes last, so the name "Turkish"
// is not offered for a table that is still being filled.
void Fmxkxalutf8_turkish_Initialize() {
  // Turkish often puts the placeholder ahead of the words that govern it, but the values still
  // have to be used in the given order. kxm_ri_ValuesFromRange takes the start, the end, the step
  // and the field: 1, 10, 2 and Qty give "1 ile 10 arasındaki, 2 adımlı değerler satır oluşturma
  // kurallarındaki “Qty” alanıyla eşleştirilir". Swapping two %s would still format without an
  // error but state the wrong range. The spaces at the ends of kxm_ri_From and the space that
  // begins kxm_ri_AndCaptionField_ belong to the texts and must survive editing.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Passes the pointer that the getter also returns, so a table found by name and one fetched
  // directly are the same object. Texts are stored with their final capitals, which spares a case
  // conversion: one that ignores the Turkish rules would turn "iç hata" into "Iç hata" instead of
  // "İç hata".
  KXA_RegisterLanguage(u"Turkish", &Table());
}

// Must come after the last use of a text from this table, including uses through a pointer that
// was fetched earlier. The static object itself remains until program end, so Table() can still be
// called afterwards, but the texts are not there to be read until the table is filled again.
void Fmxkxalutf8_turkish_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
