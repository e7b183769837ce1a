/*
 * Provides the Hindi wording of the report messages as a language table that the program can find
 * by name. The rows of OwnTexts pair a message id with a text; Initialize merges them with the
 * English texts into one static table and then registers it. The getter gives direct access to
 * that same table, and Finalize releases its strings at the end. Nothing is filled on demand, so
 * Initialize has to run before a text is read.
 */
#include "localization/languages/Fmxkxalutf8_hindi.h"

#include "localization/fmxZKReportLocalize.h"
#include "localization/languages/Fmxkxalutf8_engus.h"

namespace zk {

namespace {

// The texts that differ from the English table; every other entry is the
// English text.
const TKXAMessageText OwnTexts[] = {
    {kxm_menu_Report, u"&रिपोर्ट"},
    {kxm_pgs_Executing, u"डेटा क्वेरी चलाई जा रही है"},
    {kxm_pgs_Applying, u"क्वेरी को टेम्पलेट पर लागू किया जा रहा है"},
    {kxm_gen_UnknownVariable, u"अज्ञात चर “%s”"},
    {kxm_gen_InvalidVariableValue, u"चर “%s” में अमान्य मान"},
    {kxm_gen_UnknownTableGenerationRule, u"अज्ञात नियम “%s”"},
    {kxm_gen_UnknownField, u"अज्ञात फ़ील्ड “%s”"},
    {kxm_gen_InvalidFieldValue, u"फ़ील्ड “%s” में अमान्य या असमर्थित मान"},
    {kxm_gen_UnsupportedFieldType, u"फ़ील्ड “%s” का प्रकार समर्थित नहीं है"},
    {kxm_gen_TypeOrFormatError, u"%s में गलत प्रकार या प्रारूप"},
    {kxm_gen_ErrorInExpression, u"व्यंजक में त्रुटि"},
    {kxm_gen_True, u"सत्य"},
    {kxm_gen_False, u"असत्य"},
    {kxm_et_RuleError, u"पंक्ति निर्माण नियम त्रुटि"},
    {kxm_et_QueryError, u"क्वेरी निष्पादन त्रुटि"},
    {kxm_et_DataFieldError, u"डेटा फ़ील्ड त्रुटि"},
    {kxm_et_FieldError, u"फ़ील्ड त्रुटि"},
    {kxm_et_VariableError, u"चर त्रुटि"},
    {kxm_et_CommandError, u"कमांड त्रुटि"},
    {kxm_et_CrossTabError, u"क्रॉस टैबुलेशन त्रुटि"},
    {kxm_et_FunctionError, u"फ़ंक्शन त्रुटि"},
    {kxm_et_ExpressionError, u"व्यंजक त्रुटि"},
    {kxm_err_RuleInvalidRange, u"अमान्य पंक्ति या स्तंभ श्रेणी"},
    {kxm_err_RuleOverlaps, u"अतिव्यापी पंक्तियाँ"},
    {kxm_err_NoQueryProcessor, u"%s के लिए क्वेरी प्रोसेसर नहीं बनाया जा सकता"},
    {kxm_err_QueryExecution, u"%s के लिए निष्पादन त्रुटि"},
    {kxm_err_RecordCountIsRequired, u"इस प्रकार की रिपोर्ट को रिकॉर्ड लाने से पहले रिकॉर्ड की ज्ञात संख्या चाहिए"},
    {kxm_err_VariableUnknown, u"अज्ञात चर %s"},
    {kxm_err_VariableInvalidValue, u"%s के लिए अमान्य मान"},
    {kxm_err_VariableInvalidName, u"अमान्य नाम %s"},
    {kxm_err_VariableUnsupportedObject, u"%s में असमर्थित ऑब्जेक्ट"},
    {kxm_err_FieldUnknown, u"अज्ञात फ़ील्ड %s"},
    {kxm_err_FieldInvalidValue, u"%s में अमान्य मान"},
    {kxm_err_FieldUnsupportedType, u"%s के लिए असमर्थित फ़ील्ड प्रकार"},
    {kxm_err_FieldUnknownType, u"अमान्य प्रकार"},
    {kxm_err_FieldUnknownRule, u"फ़ील्ड %s में अज्ञात पंक्ति निर्माण नियम"},
    {kxm_err_InvalidTypeCast, u"%s में अमान्य प्रकार रूपांतरण"},
    {kxm_err_InvalidFormatString, u"अमान्य प्रारूप स्ट्रिंग %s"},
    {kxm_err_CustomFieldTypeError, u"कस्टम फ़ील्ड प्रकार के लिए अमान्य डेटा या प्रारूप स्ट्रिंग"},
    {kxm_err_CommandUnknown, u"अज्ञात कमांड %s"},
    {kxm_err_CommandNeedsParam, u"%s में पैरामीटर आवश्यक हैं"},
    {kxm_err_CommandDoesNotNeedParam, u"इस कमांड में पैरामीटर नहीं होने चाहिए: %s"},
    {kxm_err_CommandWrongParamValue, u"गलत पैरामीटर मान: %s"},
    {kxm_err_CommandSyntaxError, u"सिंटैक्स त्रुटि %s"},
    {kxm_err_CommandUnmatched, u"बेमेल कमांड %s"},
    {kxm_err_CommandMustBeInQuery, u"कमांड क्वेरी से प्रभावित सामग्री में होनी चाहिए: %s"},
    {kxm_err_CommandWrongContext, u"कमांड अपने संदर्भ में मान्य नहीं है: %s"},
    {kxm_err_CrossTabInvalid, u"अमान्य क्रॉस टैबुलेशन परिभाषा"},
    {kxm_err_CrossTabInvalidPosition, u"अमान्य क्रॉस टैबुलेशन शीर्षक स्थान"},
    {kxm_err_CrossTabNoRules, u"कम से कम एक पंक्ति निर्माण नियम आवश्यक है"},
    {kxm_err_CrossTabUnknownField, u"अज्ञात फ़ील्ड %s"},
    {kxm_err_CrossTabWrongContext, u"क्रॉस टैबुलेशन फ़ील्ड क्रॉस टैबुलेशन शीर्षक में होनी चाहिए"},
    {kxm_err_CrossTabRecordDoesNotMatch, u"एक रिकॉर्ड क्रॉस टैबुलेशन स्तंभों से मेल नहीं खाता (छोड़ दिया जाएगा)"},
    {kxm_err_CrossTabDuplicateRecords, u"दो या अधिक रिकॉर्ड एक ही क्रॉस टैबुलेशन सेल से मेल खाते हैं (पहले को छोड़कर सभी छोड़ दिए जाएँगे)"},
    {kxm_err_CrossTabKeyFieldInCrossTabColumn, u"एक ही फ़ील्ड कुंजी फ़ील्ड और क्रॉस टैबुलेशन शीर्षक फ़ील्ड दोनों के रूप में उपयोग की गई है: %s"},
    {kxm_err_CrossTabNoCrossTabColumns, u"कोई स्तंभ नहीं"},
    {kxm_err_CrossTabTooManyColumns, u"एक समूह में बहुत अधिक स्तंभ"},
    {kxm_err_CrossTabTooManyTotalColumns, u"कुल स्तंभ बहुत अधिक"},
    {kxm_err_FuncParenthesisExpected, u"%s में कोष्ठक अपेक्षित है"},
    {kxm_err_FuncUnknown, u"अज्ञात फ़ंक्शन %s"},
    {kxm_err_FuncBadParam, u"%s में गलत पैरामीटर"},
    {kxm_err_FuncMustBeInCrossTabSummary, u"फ़ंक्शन क्रॉस टैबुलेशन की सारांश पंक्तियों या स्तंभों में होना चाहिए"},
    {kxm_err_FunCannotBeCalculated, u"फ़ंक्शन %s की गणना नहीं की जा सकती"},
    {kxm_err_ExprParser, u"“%1:s” में स्थिति %2:d पर %0:s"},
    {kxm_err_ExprEvaluator, u"“%1:s” में स्थिति %2:d पर %0:s"},
    {kxm_err_InternalError, u"आंतरिक त्रुटि"},
    {kxm_perr_NoExponent, u"घातांक अपेक्षित"},
    {kxm_perr_UnterminatedString, u"अपूर्ण स्ट्रिंग"},
    {kxm_perr_UnterminatedIdentifier, u"अपूर्ण पहचानकर्ता"},
    {kxm_perr_BinaryOperationExpected, u"द्विआधारी संक्रिया अपेक्षित"},
    {kxm_perr_OperandExpected, u"संकार्य अपेक्षित"},
    {kxm_perr_FunRequiresBracket, u"फ़ंक्शन कॉल के लिए “(” आवश्यक है"},
    {kxm_perr_UnexpectedArgDelimiter, u"अनपेक्षित “,”"},
    {kxm_perr_UnmatchedCloseBracket, u"बेमेल “)”"},
    {kxm_perr_UnmatchedOpenBracket, u"बेमेल “(”"},
    {kxm_perr_ArgumentExpected, u"फ़ंक्शन तर्क अपेक्षित"},
    {kxm_perr_WrongArgumentCount, u"गलत तर्क संख्या"},
    {kxm_perr_TooManyNestedFunctionCalls, u"बहुत अधिक नेस्टेड फ़ंक्शन कॉल"},
    {kxm_perr_EmptyExpression, u"व्यंजक अपेक्षित"},
    {kxm_eerr_WrongOperandType, u"गलत संकार्य प्रकार"},
    {kxm_eerr_WrongArgumentType, u"गलत तर्क प्रकार"},
    {kxm_eerr_DivisionByZero, u"शून्य से भाग"},
    {kxm_eerr_CompareMismatchedOperands, u"अतुलनीय संकार्य"},
    {kxm_eerr_NumOverflow, u"अतिप्रवाह त्रुटि"},
    {kxm_eerr_ArgumentOutOfRange, u"फ़ंक्शन तर्क सीमा से बाहर है"},
    {kxm_log_GenStarted, u"रिपोर्ट निर्माण शुरू हुआ"},
    {kxm_log_GenCompleted, u"रिपोर्ट निर्माण पूरा हुआ"},
    {kxm_log_GenFailed, u"रिपोर्ट निर्माण विफल रहा"},
    {kxm_log_TooManyErrors, u"बहुत अधिक त्रुटियाँ"},
    {kxm_ri_ReportQueries, u"रिपोर्ट क्वेरी"},
    {kxm_ri_Valid, u"मान्य"},
    {kxm_ri_Yes, u"हाँ"},
    {kxm_ri_No, u"नहीं"},
    {kxm_ri_RowGenerationRule, u"तालिका पंक्ति निर्माण नियम"},
    {kxm_ri_LevelN, u"(स्तर %s)"},
    {kxm_ri_KeyFieldsForCrossTab, u"क्रॉस टैबुलेशन की पंक्तियों के लिए कुंजी फ़ील्ड"},
    {kxm_ri_WholeDocument, u"पूरा दस्तावेज़"},
    {kxm_ri_CrossTabHeaderAndColumns, u"क्रॉस टैबुलेशन शीर्षक और स्तंभ"},
    {kxm_ri_ColsFromSourceData, u"स्तंभ उसी डेटा से बनाए जाते हैं जिससे पंक्तियाँ"},
    {kxm_ri_ColsFromSourceDataIndep, u"स्तंभ उसी डेटा से बनाए जाते हैं जिससे पंक्तियाँ; स्तर एक-दूसरे से स्वतंत्र हैं"},
    {kxm_ri_ColsFromSourceDataGroup, u"स्तंभ उसी डेटा से बनाए जाते हैं जिससे पंक्तियाँ; केवल मौजूदा संयोजनों में"},
    {kxm_ri_ColsDataQueryIndep, u"स्तंभ डेटा क्वेरी से, एक-दूसरे से स्वतंत्र रूप से बनाए जाते हैं"},
    {kxm_ri_ColsDataQuery, u"स्तंभ एक डेटा क्वेरी से बनाए जाते हैं"},
    {kxm_ri_ColsDataQueryCascade, u"स्तंभ डेटा क्वेरी से बनाए जाते हैं; निचले स्तर ऊपरी स्तरों पर निर्भर हैं"},
    {kxm_ri_ColsRange, u"स्तंभ मानों की श्रेणी से बनाए जाते हैं"},
    {kxm_ri_CrossTabLevelN, u"स्तर %s"},
    {kxm_ri_UndefinedField, u"(अपरिभाषित फ़ील्ड)"},
    {kxm_ri_Field_, u"फ़ील्ड “%s”"},
    {kxm_ri_AndCaptionField_, u" और कैप्शन फ़ील्ड “%s”"},
    {kxm_ri_From1stRGR, u" पहले पंक्ति निर्माण नियम से"},
    {kxm_ri_From, u" स्रोत: "},
    {kxm_ri_FieldMatch, u"ऊपर की फ़ील्ड को पंक्ति निर्माण नियमों की फ़ील्ड “%s” से मिलाया जाता है"},
    {kxm_ri_ValuesFromRange, u"%s से %s तक, चरण %s वाले मान पंक्ति निर्माण नियमों की फ़ील्ड “%s” से मिलाए जाते हैं"},
    {kxm_ri_Cell, u"तालिका सेल"},
    {kxm_ri_NoDataQueryCheck, u"नोट: ऊपर की तालिका में डेटा क्वेरी की वैधता की जाँच नहीं की जाती।"},
    {kxm_ri_EmptyReport, u"टेम्पलेट में अभी कोई डेटा क्वेरी नहीं है।"},
    {kxm_ri_EmptyResults, u"यह संपादक बनाई गई रिपोर्ट दिखाने के लिए है। “रिपोर्ट बनाएँ” पर क्लिक करने पर इसकी सामग्री अपने-आप भर जाती है। सहेजने या निर्यात करने से पहले आप बनाई गई रिपोर्ट में कुछ बदलाव कर सकते हैं।"},
};

// Single access point to the Hindi table, so that filling, registering, reading and releasing all
// work on one object. Its name is repeated in the other language files; internal linkage from the
// unnamed namespace keeps those functions, and the tables inside them, apart.
TKXAMessages& Table() {
  // Creation waits for the first call, so the table does not depend on the order in which static
  // objects of different source files are set up. From then on the address is fixed, as the
  // registered pointer requires.
  static TKXAMessages Messages;
  return Messages;
}

}  // namespace

// Returns the address without checking whether the table has been filled, so reading texts through
// it is meaningful only after Initialize and before Finalize. The caller does not own the table
// and must not delete it, as it is a static object.
PKXAMessages Fmxkxalutf8_hindi_Messages() { return &Table(); }

// The literals are char16_t strings with Devanagari written directly in the source, so the file
// must be saved in the encoding the compiler reads, or the texts come out garbled. kxm_ri_From
// keeps a space on both sides, " स्रोत: ", and the texts kxm_ri_AndCaptionField_ and
// kxm_ri_From1stRGR keep a leading one, so that they can be joined to neighbouring words.
void Fmxkxalutf8_hindi_Initialize() {
  // Hindi word order puts the expression and position before the error, so kxm_err_ExprParser and
  // kxm_err_ExprEvaluator number their arguments from zero: %0:s is the error, %1:s the
  // expression, %2:d the position. With "शून्य से भाग", a/0 and 2 the result is "“a/0” में स्थिति
  // 2 पर शून्य से भाग". Plain %s, %s, %d in this sentence would put the error where the expression
  // belongs. Rows with plain placeholders, such as kxm_ri_ValuesFromRange, must keep the order
  // start, end, step, field.
  KXA_FillMessageTableOverEnglish(Table(), OwnTexts);
  // Only the table's address is passed, so a later change to the table would show through the
  // registry as well. Filling comes first, because a lookup by "Hindi" between the two calls would
  // otherwise reach a table without its texts.
  KXA_RegisterLanguage(u"Hindi", &Table());
}

// Counterpart of Initialize for the strings; the static table object itself outlives this call.
// Rows in OwnTexts are constants of the program and are not what is being released. A row may be
// left out because rows carry their own ids: kxm_ri_OQ has none here, so it holds the English
// text, and the rows after it are unaffected.
void Fmxkxalutf8_hindi_Finalize() { KXA_ReleaseMessageTable(Table()); }

}  // namespace zk
