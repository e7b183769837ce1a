// The texts of the language tables: the English catalogue, the English-text
// tables with their variants, and the arguments every translation keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "LanguageTablesUtil.h"
#include "localization/fmxZKReportLocalize.h"
#include "rtl/SysUtils.h"

using namespace zk;
using namespace zktest;

namespace {

// The format arguments of a text as (index, type) pairs in argument order;
// "%%" is not an argument. Texts without arguments are not format strings.
std::vector<std::pair<int, char>> ArgumentsOf(const UnicodeString& S) {
  // Scans for a percent sign, an optional "number:" index and a type letter, keeping a running
  // counter for arguments without an index. "%s in %d" gives (0,s), (1,d). An index also moves the
  // counter, so "%1:s %s" gives (1,s), (2,s).
  std::vector<std::pair<int, char>> Args;
  int Next = 0;
  // The bound leaves out the last character: a percent sign there has nothing after it that could
  // make it an argument. It also keeps an empty text from entering the loop.
  for (size_t I = 0; I + 1 < S.size(); ++I) {
    if (S[I] != u'%') continue;
    size_t J = I + 1;
    int Index = -1, Number = 0;
    bool Digits = false;
    while (J < S.size() && S[J] >= u'0' && S[J] <= u'9') {
      Number = Number * 10 + (S[J] - u'0');
      Digits = true;
      ++J;
    }
    // Digits count as an index only when a colon follows. In "%10d" the 10 is passed over and the
    // argument takes the next running number.
    if (J < S.size() && S[J] == u':' && Digits) {
      Index = Number;
      ++J;
    }
    // Only s and d are recorded. A text such as "S&cale, %:" therefore yields no argument.
    if (J < S.size() && (S[J] == u's' || S[J] == u'd')) {
      Args.push_back({Index < 0 ? Next : Index, static_cast<char>(S[J])});
      Next = (Index < 0 ? Next : Index) + 1;
      I = J;
    }
  }
  // Sorting makes the order of appearance irrelevant: "%1:s %0:s" and "%s %s" both end as (0,s),
  // (1,s). A dropped argument, a repeated one or a changed type still makes the lists differ.
  std::sort(Args.begin(), Args.end());
  return Args;
}

// Tables expected to equal the English catalogue except for six texts. Armenian is not listed
// because its differences are of another kind and have their own test.
const char16_t* const EnglishTextLanguages[] = {u"Malay",        u"Bulgarian",  u"Romanian", u"Polish",
                                                u"Byelorussian", u"Farsi",      u"Slovenian", u"Slovak",
                                                u"Dutch (NL)",   u"Czech",      u"French",   u"Italian",
                                                u"Swedish"};

// Tables that must differ from English in the run-time texts while keeping its arguments. A
// language added here is held to both checks.
const char16_t* const TranslatingLanguages[] = {
    u"Japanese", u"Korean",  u"Danish",    u"Catalan", u"Thai",      u"Hindi",     u"Finnish",
    u"Chinese (Big5)",       u"Hungarian", u"Chinese (Simplified)",  u"Turkish",   u"Ukrainian",
    u"Spanish",  u"Lithuanian", u"Portuguese (Portuguese)", u"Portuguese (Brazilian)", u"German",
    u"Norwegian", u"Russian"};

TEST(EnglishTable, HoldsTheTextsThePackageUses) {
  const std::pair<TKXMessageID, const char16_t*> Cases[] = {
      {kxm_menu_Report, u"&Report"},
      {kxm_flt_KX, u"Kestrix Files (*.kx)|*.kx"},
      {kxm_pgs_Executing, u"Executing data query"},
      {kxm_pgs_Applying, u"Applying the query to the template"},
      {kxm_gen_UnknownVariable, u"Unknown variable \u201c%s\u201d"},
      {kxm_gen_TypeOrFormatError, u"Wrong type or format in %s"},
      {kxm_gen_True, u"true"},
      {kxm_gen_False, u"false"},
      {kxm_act_RowGenerationRules, u"Row Generation R&ules..."},
      {kxm_act_RowGenerationRulesH, u"Row Generation Rules|Edits row generation rules for the selected report table"},
      {kxm_et_RuleError, u"Row generation rule error"},
      {kxm_et_ExpressionError, u"Expression error"},
      {kxm_err_RuleInvalidRange, u"invalid row or column range"},
      {kxm_err_FunCannotBeCalculated, u"function %s cannot be calculated"},
      {kxm_err_ExprParser, u"%s in \"%s\" at position %d"},
      {kxm_err_ExprEvaluator, u"%s in \"%s\" at position %d"},
      {kxm_err_InternalError, u"internal error"},
      {kxm_perr_FunRequiresBracket, u"Function call requires \"(\""},
      {kxm_perr_EmptyExpression, u"Expected expression"},
      {kxm_eerr_ArgumentOutOfRange, u"Function argument is out of range"},
      {kxm_log_GenStarted, u"Report generation started"},
      {kxm_log_TooManyErrors, u"Too many errors"},
      {kxm_eh_AFErr,
       u"Aggregate functions can only be inserted in a report table (in summary columns or rows of a cross "
       u"tabulation)"},
      {kxm_ri_ReportQueries, u"Report Queries"},
      {kxm_ri_Field_, u"Field \u201c%s\u201d"},
      {kxm_ri_OQ, u"\u201c"},
      {kxm_ri_CQ, u"\u201d"},
      {kxm_ri_ValuesFromRange,
       u"Values from %s to %s with the step %s are matched with the field \u201c%s\u201d from row generation rules"},
      {kxm_rgr_NoError,
       u"This rule seems to be valid.\r\nHowever, correctness of field names and data queries is not checked."},
      {kxm_vv_GNB, u"Good \u2013 Normal \u2013 Bad"},
      {kxm_vv_ShapeScaleX, u"S&cale, %:"},
      {kxm_szk_MainDocument, u"Main Document"},
      {kxm_kx_NCards, u"%d cards per row"},
      {kxm_kx_NoDetails, u"[No detail data - finish]"},
      {kxm_md_Add, u"&Add"}};
  // EXPECT rather than ASSERT, so one run reports every wrong text; the number printed is the
  // message's enum value.
  for (const auto& [Msg, Text] : Cases) EXPECT_EQ(Utf8(English()[Msg]), Utf8(Text)) << int(Msg);
}

TEST(EnglishTable, HintTextsHoldACaptionAndAHint) {
  const TKXMessageID Hints[] = {kxm_act_RowGenerationRulesH, kxm_act_CrossTabH, kxm_act_InsertTableH,
                                kxm_act_ReportWizardH,       kxm_dq_TableInsertH, kxm_rgr_AddKeyFieldH,
                                kxm_ct_SetFieldNameH,        kxm_cs_SetValueH};
  for (TKXMessageID Msg : Hints) {
    const UnicodeString& S = English()[Msg];
    const size_t Bar = S.find(u'|');
    // Has to stop the test here. With no bar found, npos is greater than 0 and npos + 1 wraps to
    // 0, so both checks below would pass.
    ASSERT_NE(Bar, UnicodeString::npos) << int(Msg);
    EXPECT_GT(Bar, 0u);
    EXPECT_LT(Bar + 1, S.size());
  }
}

TEST(EnglishTextTables, ArmenianWritesPlainQuotationMarksAndHyphens) {
  const TKXAMessages& Armenian = TableOf(u"Armenian");
  EXPECT_EQ(Utf8(Armenian[kxm_gen_UnknownField]), "Unknown field \"%s\"");
  EXPECT_EQ(Utf8(Armenian[kxm_vv_BNG]), "Bad - Normal - Good");
  EXPECT_EQ(Utf8(Armenian[kxm_act_InsertTable]), "Insert &Report Table...");
  for (size_t M = 0; M < Armenian.size(); ++M) {
    EXPECT_EQ(Armenian[M].find_first_of(u"\u201c\u201d\u2013"), UnicodeString::npos) << M;
    UnicodeString Plain = English()[M];
    for (Char& C : Plain) {
      if (C == u'\u201c' || C == u'\u201d') C = u'"';
      if (C == u'\u2013') C = u'-';
    }
    EXPECT_EQ(Armenian[M], Plain) << M;
  }
}

TEST(EnglishTextTables, ThirteenTablesKeepTheOlderWordingOfSixTexts) {
  const std::pair<TKXMessageID, const char16_t*> Older[] = {
      {kxm_act_InsertTable, u"Insert &Report Table"},
      {kxm_act_InsertShape, u"&Shape"},
      {kxm_vv_ShapeScaleX, u"S&cale:"},
      {kxm_rgr_NoError,
       u"This rule seems to be valid.\r\nHowever, a correctness of field names and data queries is not checked."}};
  // The first of these is also in Older, so the two lists name 4 + 3 - 1 = 6 distinct messages,
  // the number expected below.
  const TKXMessageID Validity[] = {kxm_rgr_NoError, kxm_ct_ErrorNoError, kxm_ct_ErrorNoRules};
  for (const char16_t* Language : EnglishTextLanguages) {
    const TKXAMessages& Table = TableOf(Language);
    for (const auto& [Msg, Text] : Older) EXPECT_EQ(Utf8(Table[Msg]), Utf8(Text)) << Utf8(Language);
    for (TKXMessageID Msg : Validity) {
      EXPECT_NE(Table[Msg].find(u"a correctness"), UnicodeString::npos) << Utf8(Language) << " " << int(Msg);
      EXPECT_EQ(English()[Msg].find(u"a correctness"), UnicodeString::npos) << int(Msg);
    }
    int Different = 0;
    // The comparison is evaluated first and adds 0 or 1. The total catches a seventh difference in
    // a message that neither list names.
    for (size_t M = 0; M < Table.size(); ++M) Different += Table[M] != English()[M];
    EXPECT_EQ(Different, 6) << Utf8(Language);
  }
}

TEST(TranslatedTables, TranslateTheRunTimeTextsAndKeepEveryArgument) {
  const TKXMessageID RunTime[] = {kxm_pgs_Executing, kxm_gen_UnknownField, kxm_gen_True,
                                  kxm_et_QueryError, kxm_err_FieldUnknown, kxm_perr_EmptyExpression,
                                  kxm_eerr_DivisionByZero, kxm_log_GenCompleted};
  for (const char16_t* Language : TranslatingLanguages) {
    const TKXAMessages& Table = TableOf(Language);
    for (TKXMessageID Msg : RunTime) EXPECT_NE(Table[Msg], English()[Msg]) << Utf8(Language) << " " << int(Msg);
    // Compared as a string, since comparing the two pointers would compare addresses, not text.
    const bool Hindi = UnicodeString(Language) == u"Hindi";
    for (size_t M = 1; M < Table.size(); ++M) {
      // These three Hindi texts skip both the argument and the bar check; the next test covers
      // their arguments instead.
      if (Hindi && (M == kxm_err_ExprParser || M == kxm_err_ExprEvaluator || M == kxm_err_FieldUnknownType))
        continue;
      EXPECT_EQ(ArgumentsOf(Table[M]), ArgumentsOf(English()[M])) << Utf8(Language) << " " << M;
      // Both texts must have a bar or both lack one, because it separates the parts of a text,
      // such as caption and hint. The number of bars is not compared.
      EXPECT_EQ(Table[M].find(u'|') == UnicodeString::npos, English()[M].find(u'|') == UnicodeString::npos)
          << Utf8(Language) << " " << M;
    }
  }
}

TEST(TranslatedTables, HindiPlacesTheExpressionFirstInExpressionMessages) {
  const TKXAMessages& Hindi = TableOf(u"Hindi");
  for (TKXMessageID Msg : {kxm_err_ExprParser, kxm_err_ExprEvaluator}) {
    // The three values are easy to tell apart, so their positions in the result show the order in
    // which the Hindi text places them.
    const UnicodeString S = Format(Hindi[Msg], {UnicodeString(u"MSG"), UnicodeString(u"EXPR"), 7});
    const size_t Expr = S.find(u"EXPR"), Message = S.find(u"MSG"), Pos = S.find(u"7");
    ASSERT_NE(Expr, UnicodeString::npos);
    // A missing message would give npos, the largest size_t, and both order checks below would
    // then pass.
    ASSERT_NE(Message, UnicodeString::npos);
    ASSERT_NE(Pos, UnicodeString::npos);
    EXPECT_LT(Expr, Message);
    EXPECT_LT(Pos, Message);
    // The same argument list, in the same order, must also suit the English text, so callers need
    // not know which language is active.
    const UnicodeString E = Format(English()[Msg], {UnicodeString(u"MSG"), UnicodeString(u"EXPR"), 7});
    EXPECT_EQ(Utf8(E), "MSG in \"EXPR\" at position 7");
  }
  // The Hindi text takes no argument where the English one takes one, hence its exemption from the
  // comparison above.
  EXPECT_TRUE(ArgumentsOf(Hindi[kxm_err_FieldUnknownType]).empty());
  EXPECT_EQ(ArgumentsOf(English()[kxm_err_FieldUnknownType]).size(), 1u);
}

}  // namespace
