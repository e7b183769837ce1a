// The conventions every translating table keeps, checked text by text against
// the English table: accelerator marks, caption|hint pairs, the ellipsis of
// texts that open a dialog, line breaks, plain quotation marks and the dashes
// of the zone orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "LanguageTablesUtil.h"
#include "localization/fmxZKReportLocalize.h"
#include "rtl/SysUtils.h"

using namespace zk;
using namespace zktest;

namespace {

const char16_t* const TranslatingLanguages[] = {
    u"German",    u"Spanish",   u"Portuguese (Brazilian)", u"Portuguese (Portuguese)", u"Catalan",
    u"Danish",    u"Norwegian", u"Finnish",                u"Hungarian",               u"Lithuanian",
    u"Turkish",   u"Russian",   u"Ukrainian",              u"Chinese (Simplified)",    u"Chinese (Big5)",
    u"Japanese",  u"Korean",    u"Hindi",                  u"Thai"};

size_t CountOf(const UnicodeString& S, const UnicodeString& Part) {
  size_t N = 0;
  for (size_t At = S.find(Part); At != UnicodeString::npos; At = S.find(Part, At + Part.size())) ++N;
  return N;
}

bool EndsWith(const UnicodeString& S, const UnicodeString& End) {
  return S.size() >= End.size() && S.compare(S.size() - End.size(), End.size(), End) == 0;
}

// The capital of a letter of the Latin and Cyrillic alphabets the tables
// write in (accelerators ignore case); other characters stay.
Char CapitalOf(Char C) {
  if ((C >= u'a' && C <= u'z') || (C >= 0x00E0 && C <= 0x00FE && C != 0x00F7) ||
      (C >= 0x0430 && C <= 0x044F))
    return static_cast<Char>(C - 0x20);
  if (C >= 0x0450 && C <= 0x045F) return static_cast<Char>(C - 0x50);
  if (C == 0x0131) return u'I';
  // Latin Extended-A puts each small letter just after its capital; capitals
  // sit at even code points except in two runs, where they sit at odd ones.
  if (C >= 0x0100 && C <= 0x017E && C != 0x0138 && C != 0x0149 && C != 0x0178) {
    const bool SmallIsOdd = (C < 0x0138) || (C >= 0x014A && C <= 0x0177);
    if (SmallIsOdd == ((C & 1) == 1)) return static_cast<Char>(C - 1);
  }
  return C;
}

// The accelerator character of a caption (the one after "&"), 0 without one.
Char AcceleratorOf(const UnicodeString& S) {
  const size_t At = S.find(u'&');
  if (At == UnicodeString::npos || At + 1 >= S.size()) return 0;
  return CapitalOf(S[At + 1]);
}

// A caption without its accelerator mark: "(&X)" after a word written without
// Latin letters goes as a whole, otherwise only the "&".
UnicodeString WithoutAccelerator(UnicodeString S) {
  const size_t At = S.find(u'&');
  if (At == UnicodeString::npos) return S;
  if (At > 0 && S[At - 1] == u'(' && At + 2 < S.size() && S[At + 2] == u')')
    S.erase(At - 1, 4);
  else
    S.erase(At, 1);
  return S;
}

TEST(TranslatedTableConventions, AcceleratorsHintsEllipsesAndLineBreaksFollowTheEnglishText) {
  const TKXAMessages& En = English();
  for (const char16_t* Language : TranslatingLanguages) {
    const TKXAMessages& Table = TableOf(Language);
    const std::string L = Utf8(Language);
    for (size_t M = 1; M < Table.size(); ++M) {
      const UnicodeString& T = Table[M];
      const UnicodeString& E = En[M];
      EXPECT_FALSE(T.empty()) << L << " " << M;
      // One accelerator where English has one, on a character of the text.
      EXPECT_EQ(CountOf(T, u"&"), CountOf(E, u"&")) << L << " " << M << " " << Utf8(T);
      if (CountOf(T, u"&") == 1) {
        const Char A = AcceleratorOf(T);
        EXPECT_TRUE(A != 0 && UnicodeString(u" .,:;()[]<>-\u2013%|").find(A) == UnicodeString::npos)
            << L << " " << M << " " << Utf8(T);
      }
      // A caption and a hint, both present, where English pairs them.
      EXPECT_EQ(CountOf(T, u"|"), CountOf(E, u"|")) << L << " " << M;
      if (CountOf(E, u"|") == 1) {
        const size_t Bar = T.find(u'|');
        EXPECT_GT(Bar, 0u) << L << " " << M;
        EXPECT_LT(Bar + 1, T.size()) << L << " " << M;
      }
      // Texts that open a dialog keep their ellipsis, the others get none.
      EXPECT_EQ(EndsWith(T, u"..."), EndsWith(E, u"...")) << L << " " << M << " " << Utf8(T);
      // Line breaks are CR LF pairs, as many as in English.
      EXPECT_EQ(CountOf(T, u"\r\n"), CountOf(E, u"\r\n")) << L << " " << M;
      EXPECT_EQ(CountOf(T, u"\n"), CountOf(T, u"\r\n")) << L << " " << M;
      // Plain quotation marks only in the expression messages that English writes them in.
      if (E.find(u'"') == UnicodeString::npos) {
        EXPECT_EQ(T.find(u'"'), UnicodeString::npos) << L << " " << M << " " << Utf8(T);
      }
    }
    for (TKXMessageID Msg : {kxm_vv_GNB, kxm_vv_BNG})
      EXPECT_EQ(CountOf(Table[Msg], u"\u2013"), 2u) << L << " " << int(Msg) << " " << Utf8(Table[Msg]);
  }
}

TEST(TranslatedTableConventions, MenusAndButtonRowsKeepTheirAcceleratorsApart) {
  // Captions shown side by side; English gives each its own letter.
  const std::vector<std::vector<TKXMessageID>> Together = {
      {kxm_act_RowGenerationRules, kxm_act_CrossTab, kxm_act_CellProperties, kxm_act_DocProperties,
       kxm_act_ConvertToReportTable, kxm_act_HighlightRules, kxm_act_InsertTable, kxm_act_MakeReport,
       kxm_act_Abort, kxm_act_ReportWizard},
      {kxm_act_InsertTable2, kxm_act_InsertShape},
      {kxm_kx_Next, kxm_kx_Back, kxm_kx_Finish},
      {kxm_md_MasterField, kxm_md_DetailField, kxm_md_Add},
      {kxm_rgr_AddRule, kxm_rgr_AddSubRule, kxm_rgr_Delete, kxm_rgr_Check},
      {kxm_ct_AddLevel, kxm_ct_DeleteLevel},
      {kxm_sp_Gradient, kxm_sp_Color1, kxm_sp_Color2, kxm_sp_EqualSides}};
  std::vector<const char16_t*> Languages(std::begin(TranslatingLanguages), std::end(TranslatingLanguages));
  Languages.insert(Languages.begin(), u"English (US)");
  for (const char16_t* Language : Languages) {
    const TKXAMessages& Table = TableOf(Language);
    for (const auto& Group : Together)
      for (size_t I = 0; I < Group.size(); ++I)
        for (size_t J = I + 1; J < Group.size(); ++J)
          EXPECT_NE(AcceleratorOf(Table[Group[I]]), AcceleratorOf(Table[Group[J]]))
              << Utf8(Language) << ": " << Utf8(Table[Group[I]]) << " / " << Utf8(Table[Group[J]]);
  }
}

// Texts each language writes as English does: words that are the same in the
// language, the product's file filter, and quotation marks it shares.
struct SameAsEnglish {
  const char16_t* Language;
  std::vector<TKXMessageID> Texts;
};

const SameAsEnglish WrittenAsInEnglish[] = {
    {u"German", {kxm_fg_Text, kxm_cs_Min, kxm_cs_Max, kxm_vv_TabSignal, kxm_vv_MarginH, kxm_kx_RTText}},
    {u"Spanish", {kxm_ri_No, kxm_cs_Color, kxm_vv_MarginH, kxm_vv_MarginV, kxm_vv_Color, kxm_sp_Color1, kxm_sp_Color2}},
    {u"Portuguese (Brazilian)",
     {kxm_ri_OQ, kxm_ri_CQ, kxm_vv_TabLayout, kxm_vv_Layout, kxm_vv_MarginH, kxm_vv_MarginV}},
    {u"Portuguese (Portuguese)", {kxm_vv_MarginH, kxm_vv_MarginV}},
    {u"Catalan",
     {kxm_fg_Text, kxm_ri_No, kxm_cs_TabColors, kxm_cs_Color, kxm_vv_TabColors, kxm_vv_Colors, kxm_vv_Color,
      kxm_vv_MarginV, kxm_vv_Zones, kxm_sp_Color1, kxm_sp_Color2, kxm_kx_RTText}},
    {u"Danish",
     {kxm_fg_Data, kxm_dt_Database, kxm_pg_Design, kxm_pg_Data, kxm_cell_Diagram, kxm_cs_Min, kxm_vv_Title,
      kxm_vv_TabLayout, kxm_vv_TabSignal, kxm_vv_Rotation, kxm_vv_Layout}},
    {u"Norwegian",
     {kxm_fg_Data, kxm_dt_Database, kxm_pg_Data, kxm_cell_Diagram, kxm_cs_Min, kxm_vv_Title, kxm_vv_TabSignal}},
    {u"Finnish", {kxm_ri_CQ}},
    {u"Hungarian", {kxm_ri_CQ, kxm_cell_Diagram, kxm_cs_Min, kxm_cs_Max, kxm_vv_Title}},
    {u"Lithuanian", {}},
    {u"Turkish", {kxm_flt_KX, kxm_ri_OQ, kxm_ri_CQ}},
    {u"Russian", {kxm_flt_KX}},
    {u"Ukrainian", {kxm_flt_KX}},
    {u"Chinese (Simplified)", {kxm_flt_KX, kxm_ri_OQ, kxm_ri_CQ}},
    {u"Chinese (Big5)", {kxm_flt_KX}},
    {u"Japanese", {kxm_flt_KX}},
    {u"Korean", {kxm_flt_KX, kxm_ri_OQ, kxm_ri_CQ}},
    {u"Hindi", {kxm_flt_KX, kxm_ri_OQ, kxm_ri_CQ}},
    {u"Thai", {kxm_flt_KX, kxm_ri_OQ, kxm_ri_CQ}}};

TEST(TranslatedTableCompleteness, EveryTranslatingTableTranslatesAtLeast376Texts) {
  const TKXAMessages& En = English();
  ASSERT_EQ(std::size(WrittenAsInEnglish), std::size(TranslatingLanguages));
  for (const SameAsEnglish& Entry : WrittenAsInEnglish) {
    const TKXAMessages& Table = TableOf(Entry.Language);
    const std::string L = Utf8(Entry.Language);
    int Translated = 0;
    for (size_t M = 1; M < Table.size(); ++M) {
      const bool Same = std::find(Entry.Texts.begin(), Entry.Texts.end(), M) != Entry.Texts.end();
      if (Same) {
        EXPECT_EQ(Utf8(Table[M]), Utf8(En[M])) << L << " " << M;
      }
      Translated += Same || Table[M] != En[M];
    }
    EXPECT_GE(Translated, 376) << L;
  }
}

TEST(TranslatedTableCompleteness, TheEmptyResultNoteNamesTheMakeReportButtonByItsLabel) {
  for (const char16_t* Language : TranslatingLanguages) {
    const TKXAMessages& Table = TableOf(Language);
    const UnicodeString Label = WithoutAccelerator(Table[kxm_act_MakeReport]);
    EXPECT_NE(Table[kxm_ri_EmptyResults].find(Table[kxm_ri_OQ] + Label + Table[kxm_ri_CQ]), UnicodeString::npos)
        << Utf8(Language) << ": " << Utf8(Label) << " / " << Utf8(Table[kxm_ri_EmptyResults]);
  }
  EXPECT_EQ(Utf8(WithoutAccelerator(u"&Make Report")), "Make Report");
  EXPECT_EQ(Utf8(WithoutAccelerator(u"\u30ec\u30dd\u30fc\u30c8(&M)")), "\u30ec\u30dd\u30fc\u30c8");
}

}  // namespace
