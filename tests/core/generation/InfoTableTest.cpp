// The information table of a template, compared cell by cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportInfoTable.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableRules.h"
#include "localization/fmxZKReportLocalize.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/RasterGraphic.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

using namespace zk;

namespace {

std::string Utf8(const UnicodeString& S) { return ToUtf8(S); }

// Style numbers of the target document.
constexpr int Normal = 0, Strong = 1, Title = 2, Field = 3;
constexpr int LeftPara = 0, CenterPara = 1;
// Indexed by the style numbers above: N is 0, S is 1, T is 2 and F is 3. The letters have to stay
// in step with those constants.
const char* const StyleLetter = "NSTF";

// A cell as text: each item is "|" when it starts a paragraph (followed by
// the paragraph style in brackets for a centred one), then a letter for its
// text style and its text, or "[pic]" for a picture.
std::string Describe(const TCustomZKData* Cell) {
  // A position hidden under a merged cell has no cell of its own and comes back as null.
  if (!Cell) return "<covered>";
  std::string S;
  for (int I = 0; I < Cell->GetItemCount(); ++I) {
    if (Cell->IsParaStart(I)) S += Cell->GetItemPara(I) == CenterPara ? "|c" : "|";
    const int Style = Cell->GetItemStyle(I);
    // The style number doubles as the kind of item here: anything outside the four text styles is
    // shown as a picture, which also keeps the index into StyleLetter in range.
    if (Style >= 0 && Style < 4)
      S += std::string(1, StyleLetter[Style]) + ":" + Utf8(Cell->GetItemTextW(I));
    else
      S += "[pic]";
  }
  return S;
}

// Turns the table into nested vectors of strings so that one comparison covers layout, merging,
// styles and text, and a failure prints both tables.
std::vector<std::vector<std::string>> Grid(const TZKTableItemInfo& T) {
  std::vector<std::vector<std::string>> G;
  for (int R = 0; R < T.GetRowCount(); ++R) {
    G.emplace_back();
    for (int C = 0; C < T.GetColCount(); ++C) G.back().push_back(Describe(T.GetCells(R, C)));
  }
  return G;
}

class InfoTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Styles are added until the numbers used above exist in the target; the information table
    // refers to them by number, and one test passes a number beyond them.
    TZKStyle* Style = Target.GetStyle();
    while (Style->GetTextStyles().GetCount() < 4) Style->GetTextStyles().Add();
    while (Style->GetParaStyles().GetCount() < 2) Style->GetParaStyles().Add();
    // An ordinary text item ahead of any table. It must leave no trace in the information table,
    // which the test without queries shows.
    Template.GetZKData()->AddNLW(u"Orders", 0, 0);
  }

  // The template's data takes over the table, so the raw pointer is read before the move. It stays
  // usable while the item remains in the template.
  TZKReportTableItemInfo* AddReportTable(int Rows, int Cols) {
    auto T = TZKReportTableItemInfo::CreateEx(Rows, Cols, Template.GetZKData());
    TZKReportTableItemInfo* Raw = T.get();
    Template.GetZKData()->AddItem(u"", std::move(T));
    return Raw;
  }

  // Without a generator the captions come out in English, which most expectations here rely on; a
  // generator passes in its language.
  std::unique_ptr<TZKTableItemInfo> Make(bool ShowValidity, TCustomZKReportGenerator* Language = nullptr) {
    return MakeInfoTable(&Template, &Target, Normal, Strong, Title, Field, LeftPara, CenterPara, ShowValidity,
                         Language);
  }

  TCustomScrivane Template;
  TCustomScrivane Target;
};

// The title is merged over the picture and text columns, hence one covered position. Asking for
// validity adds a third column with its own heading and leaves the span of the title at 2.
TEST_F(InfoTable, ATemplateWithoutQueriesGivesTheTitleRowOnly) {
  auto Plain = Make(false);
  EXPECT_EQ(Grid(*Plain), (std::vector<std::vector<std::string>>{{"|cT:Report Queries", "<covered>"}}));
  auto WithValidity = Make(true);
  EXPECT_EQ(Grid(*WithValidity),
            (std::vector<std::vector<std::string>>{{"|cT:Report Queries", "<covered>", "|cT:Valid"}}));
  EXPECT_EQ(WithValidity->GetCells(0, 2)->GetBestWidth(), 40);
  EXPECT_EQ(WithValidity->GetCells(0, 0)->GetColSpan(), 2);
}

TEST_F(InfoTable, ListsTheRootQueryCrossTabRulesAndCells) {
  // Covers brace handling inside a real query: "{{" shrinks to "{", "{ID}" becomes a field
  // reference, and "}}" outside a reference is left as typed.
  ZKReportSetRootDataQuery(&Template, u"SELECT {{x}} FROM t WHERE id = {ID} AND y = '}}'", false);
  TZKReportTableItemInfo* T = AddReportTable(4, 3);
  TZKCrossTab* CrossTab = T->GetCrossTabulation();
  // Levels generated from a range are described by minimum, maximum and step, not by a query.
  CrossTab->SetColumnGenerationType(zkcgtRange);
  CrossTab->SetFirstRow(0);
  CrossTab->SetColumn(1);
  TZKCrossTabLevel* Level = CrossTab->GetLevels()->Add();
  Level->SetFieldName(u"n");
  Level->SetMinValue(Variant(1));
  Level->SetMaxValue(Variant(5));
  // A Null limit has to show up as "?" in the level's description, so the text reads "with the
  // step ?".
  Level->SetStep(Variant::Null());
  TZKRowGenerationRule* Rule = T->GetRowGenerationRules()->Add();
  // The name is appended to the caption of the rule; the nested rule below has none and is
  // captioned by its level alone.
  Rule->SetName(u"Orders");
  Rule->SetFirstRow(1);
  Rule->SetRowCount(2);
  Rule->SetDataQuery(u"SELECT * FROM orders WHERE c = {ID}");
  // Key fields are printed in a paragraph of their own under the query of the top-level rule. The
  // nested rule gets no such paragraph.
  Rule->SetKeyFieldNames(u"k");
  TZKRowGenerationNestedRule* Nested = Rule->GetSubRules()->Add();
  Nested->SetFirstRow(1);
  Nested->SetDataQuery(u"lines");
  // A query attached to a single cell is listed as well, after the cross tabulation and the rules
  // of its table.
  T->GetReportCells(3, 2)->SetDataQuery(u"items {N}");

  auto Info = Make(true);
  const std::string Yes = "|cN:yes", No = "|cN:no";
  // The expected answer is computed from the model itself, so this test checks that validity is
  // carried into the table, not what makes a cross tabulation valid. Position and content both
  // have to be valid for a "yes".
  const std::string CrossTabValid = CrossTab->IsValidPosition() && CrossTab->IsValid() ? Yes : No;
  // The order matters as much as the text: title, root query, cross tabulation, rule, nested rule,
  // cell. The root query and the cell query have an empty validity cell because neither is marked
  // valid or invalid.
  EXPECT_EQ(Grid(*Info),
            (std::vector<std::vector<std::string>>{
                {"|cT:Report Queries", "<covered>", "|cT:Valid"},
                {"|c[pic]", "|S:Whole document|N:\u201cSELECT {x}} FROM t WHERE id = F:{ID}N: AND y = '}}'\u201d", ""},
                {"|c[pic]",
                 "|S:Cross tabulation header and columns|N:Columns are generated from the range of values"
                 "|S:Level 1|N:Values from 1 to 5 with the step ? are matched with the field \u201cn\u201d from row "
                 "generation rules",
                 CrossTabValid},
                {"|c[pic]",
                 "|S:Table row generation rule Orders|N:\u201cSELECT * FROM orders WHERE c = F:{ID}N:\u201d"
                 "|N:Key fields for rows of the cross tabulation: k",
                 Rule->IsValid() ? Yes : No},
                {"|c[pic]", "|S:Table row generation rule (level 2)|N:\u201clines\u201d", Nested->IsValid() ? Yes : No},
                {"|c[pic]", "|S:Table cell|N:\u201citems F:{N}N:\u201d", ""}}));
  // The picture and validity cells are centred vertically; the first two
  // cells of a row have no border between them.
  EXPECT_EQ(Info->GetCells(1, 0)->GetVAlign(), zkcvaMiddle);
  EXPECT_EQ(Info->GetCells(3, 2)->GetVAlign(), zkcvaMiddle);
  // The picture column is as wide as the 32-pixel icons checked further down.
  EXPECT_EQ(Info->GetCells(1, 0)->GetBestWidth(), 32);
  // The edge between two cells belongs to both, so it has to be switched off on the right of one
  // and on the left of the other to disappear.
  EXPECT_FALSE(Info->GetCells(1, 0)->GetVisibleBorder(zkbsdRight));
  EXPECT_FALSE(Info->GetCells(1, 1)->GetVisibleBorder(zkbsdLeft));
}

// Checks that captions, quotation marks and the placeholder for a missing field all come from the
// language of the generator. The generator is never run; it serves here as the source of the
// language.
TEST_F(InfoTable, CaptionsFollowTheGeneratorsLanguage) {
  TZKReportTableItemInfo* T = AddReportTable(3, 2);
  TZKCrossTab* CrossTab = T->GetCrossTabulation();
  CrossTab->SetColumnGenerationType(zkcgtAutoSeparate);
  CrossTab->GetLevels()->Add()->SetFieldName(u"region");
  // This level has a caption field but no field name, so the German text for an undefined field
  // must appear beside the real caption field.
  CrossTab->GetLevels()->Add()->SetCaptionFieldName(u"title");
  TZKRowGenerationRule* Rule = T->GetRowGenerationRules()->Add();
  Rule->SetFirstRow(1);
  Rule->SetDataQuery(u"q");
  Rule->GetSubRules()->Add()->SetDataQuery(u"r");
  TZKReportGenerator Gen;
  // Has to be set before the table is made, since the captions are written into its cells as plain
  // text.
  Gen.SetLanguage(u"German");
  auto Info = Make(false, &Gen);
  // The key field line is printed even though no key was set, ending right after the colon. The
  // rule has no name, so its caption stops at the general wording.
  EXPECT_EQ(Grid(*Info),
            (std::vector<std::vector<std::string>>{
                {"|cT:Berichtsabfragen", "<covered>"},
                {"|c[pic]",
                 "|S:Kopf und Spalten der Kreuztabelle|N:Spalten werden aus denselben Daten wie die Zeilen erzeugt; "
                 "die Ebenen sind voneinander unabh\u00e4ngig"
                 "|S:Ebene 1|N:Feld \u201eregion\u201c aus der ersten Zeilengenerierungsregel"
                 "|S:Ebene 2|N:Feld \u201e(undefiniertes Feld)\u201c und Beschriftungsfeld \u201etitle\u201c aus der "
                 "ersten Zeilengenerierungsregel"},
                {"|c[pic]",
                 "|S:Zeilengenerierungsregel der Tabelle|N:\u201eq\u201c"
                 "|N:Schl\u00fcsselfelder f\u00fcr Zeilen der Kreuztabelle: "},
                {"|c[pic]", "|S:Zeilengenerierungsregel der Tabelle (Ebene 2)|N:\u201er\u201c"}}));
}

// The target has styles 0 to 3 and the number 9 is passed for the strong text. The rule is needed
// to reach it, because the title row uses the title style alone. The kind of exception is left
// open.
TEST_F(InfoTable, AnInvalidStyleNumberReachesTheCaller) {
  TZKReportTableItemInfo* T = AddReportTable(2, 1);
  T->GetRowGenerationRules()->Add()->SetDataQuery(u"q");
  EXPECT_ANY_THROW(MakeInfoTable(&Template, &Target, Normal, 9, Title, Field, LeftPara, CenterPara, false, nullptr));
}

// A level with its own query mentions a field in two places, once as the source of the column
// values and once as the field to match in the rows. With neither name set, both places must show
// the placeholder.
TEST_F(InfoTable, ADataQueryLevelWithoutFieldNamesShowsTheUndefinedFieldTwice) {
  TZKReportTableItemInfo* T = AddReportTable(2, 2);
  TZKCrossTab* CrossTab = T->GetCrossTabulation();
  CrossTab->SetColumnGenerationType(zkcgtDataQuerySeparate);
  CrossTab->GetLevels()->Add()->SetDataQuery(u"SELECT {A}");
  auto Info = Make(false);
  // Stops the test here if the row is missing, since the next check reads row 1.
  ASSERT_EQ(Info->GetRowCount(), 2);
  EXPECT_EQ(Describe(Info->GetCells(1, 1)),
            "|S:Cross tabulation header and columns|N:Columns are generated using a data query"
            "|S:Level 1|N:Field \u201c(undefined field)\u201d from N:\u201cSELECT F:{A}N:\u201d"
            "|N:The field above is matched with the field \u201c(undefined field)\u201d from row generation rules");
}

// The icon of a nested rule draws its parent's frame around its own. The corner pixel (0, 0) must
// carry the parent's red, and (4, 4), further in, the nested rule's blue.
TEST_F(InfoTable, RuleIconsNestTheFramesOfTheRuleAndItsParents) {
  TZKReportTableItemInfo* T = AddReportTable(3, 1);
  TZKRowGenerationRule* Rule = T->GetRowGenerationRules()->Add();
  Rule->SetRowCount(3);
  // Both colours are fully opaque and far apart, so that a frame drawn in the wrong order or place
  // cannot pass by accident.
  Rule->SetHighlightAlphaColor(0xFFFF0000);
  TZKRowGenerationNestedRule* Nested = Rule->GetSubRules()->Add();
  Nested->SetHighlightAlphaColor(0xFF0000FF);
  TZKMakeInfoTableData Data;
  Data.Target = &Target;
  // The second argument is the depth of the rule, 2 for a rule directly under a top-level one.
  auto Icon = Data.MakeRuleIcon(Nested, 2);
  const TBitmap& B = Icon->GetBitmap();
  ASSERT_EQ(B.GetWidth(), 32);
  // Frames use the rule's colour with its luminance changed by 0.5, so comparing with the plain
  // colour would fail.
  EXPECT_EQ(B.GetPixel(0, 0), ZK_ChangeColorLuminance(0xFFFF0000, 0.5));
  EXPECT_EQ(B.GetPixel(4, 4), ZK_ChangeColorLuminance(0xFF0000FF, 0.5));
  // Inside the inner frame both tints lie over white.
  const TAlphaColor Middle = B.GetPixel(16, 16);
  // The top byte is alpha: the middle must be opaque, and the next check makes sure that it was
  // tinted and not left white.
  EXPECT_EQ(Middle >> 24, 0xFFu);
  EXPECT_NE(Middle, 0xFFFFFFFFu);

  // Colour 0 stands for no colour and must give a fully transparent picture, not a black one.
  auto Empty = Data.MakeColorSwatch(0);
  EXPECT_EQ(Empty->GetBitmap().GetPixel(16, 16), 0u);
  auto Swatch = Data.MakeColorSwatch(0xFF00FF00);
  EXPECT_EQ(Swatch->GetBitmap().GetPixel(0, 0), ZK_ChangeColorLuminance(0xFF00FF00, 0.5));
}

// Outside a reference "{{" becomes "{" and "}}" is kept; inside one it is the reverse. So "{a}}b}
// z" is the reference "{a}b}" followed by " z", while "{a{{b}" keeps both braces. A brace that is
// never closed stays ordinary text, and an empty string adds no item.
TEST(InfoTableText, FieldReferencesAreSetOffInTheFieldStyle) {
  struct TCase {
    const char16_t* Text;
    const char* Expected;
  };
  const TCase Cases[] = {
      {u"plain", "|N:plain"},
      {u"{ID}", "|F:{ID}"},
      {u"a {{b}} c", "|N:a {b}} c"},
      {u"x {a{{b} y", "|N:x F:{a{{b}N: y"},
      {u"{a}}b} z", "|F:{a}b}N: z"},
      {u"open {ref", "|N:open {ref"},
      {u"end {", "|N:end {"},
      {u"", ""},
  };
  for (const TCase& C : Cases) {
    // A new document for every case, so that the items of one text are not mixed with those of the
    // one before.
    TCustomScrivane Doc;
    while (Doc.GetStyle()->GetTextStyles().GetCount() < 4) Doc.GetStyle()->GetTextStyles().Add();
    AddTextWithFields(C.Text, Doc.GetZKData(), Normal, Field, LeftPara, LeftPara);
    std::string S;
    TCustomZKData* D = Doc.GetZKData();
    // No range check on the style is needed: the texts add nothing but text items in styles 0 and
    // 3.
    for (int I = 0; I < D->GetItemCount(); ++I)
      S += (D->IsParaStart(I) ? "|" : "") + std::string(1, StyleLetter[D->GetItemStyle(I)]) + ":" +
           Utf8(D->GetItemTextW(I));
    EXPECT_EQ(S, C.Expected) << Utf8(C.Text);
  }
  // An unassigned value and Null both print as "?", the same mark that stands for the missing step
  // of a level above.
  EXPECT_EQ(Utf8(VariantToInfoText(Variant())), "?");
  EXPECT_EQ(Utf8(VariantToInfoText(Variant::Null())), "?");
  EXPECT_EQ(Utf8(VariantToInfoText(Variant(2))), "2");
  // Falls through empty strings to the first one with content, and gives an empty string when none
  // has any.
  EXPECT_EQ(Utf8(FirstNonEmpty({u"", u"b", u"c"})), "b");
  EXPECT_EQ(Utf8(FirstNonEmpty({u"", u""})), "");
}

}  // namespace
