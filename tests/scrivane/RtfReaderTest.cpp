// The RTF reader: text, formatting, code pages, lists, tables, pictures,
// skipped destinations and malformed input.
#include "scrivane/RtfReader.h"

#include "scrivane/DocumentLoader.h"
#include "scrivane/DocumentReaders.h"
#include "scrivane/Scrivane.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "DocFormatTestSupport.h"
#include "scrivane/RectItem.h"
#include "scrivane/RtfWriter.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

// The RTF reader is run on short literals, and the resulting items, styles, lists, tables and
// pictures are compared with compact text forms. Load sends the bytes into the fixture's Data, and
// the two style helpers go from an item number through its style number to the shared Style list.
// Data and Style live as long as one test, so a test that loads twice empties Data in between
// while styles added by the first load remain. Two parameterised subclasses reuse Load for
// character decoding and for malformed input. The final test instead goes through
// LoadFromStreamEx, which depends on the readers having been registered first.
class RtfReaderTest : public ::testing::Test, public test::TDocFixture {
 protected:
  // The size is passed separately, so the bytes need no terminator. Exceptions from the reader
  // pass straight through, which RtfMalformedTest relies on.
  void Load(const std::string& Rtf, const TZKReaderOptions& Options = {}) {
    LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(Rtf.data()), Rtf.size(), Data, Options);
  }
  // Use this for text items. Tables, pictures, tabs and similar items carry reserved style
  // numbers, which are not indexes into the text style list.
  const TZKTextStyle& TextStyleOfItem(int ItemNo) { return *Style->GetTextStyles().GetItem(Data.GetItemStyle(ItemNo)); }
  const TZKParaStyle& ParaStyleOfItem(int ItemNo) { return *Style->GetParaStyles().GetItem(Data.GetItemPara(ItemNo)); }
};

// The space after a control word is its delimiter and does not become text. \par starts a new
// paragraph ("|"), \line a new line within it ("/"), and a tab becomes an item of its own. \fs
// counts half points, so 24 gives size 12.
TEST_F(RtfReaderTest, ParagraphsLinesAndTabsBecomeItems) {
  Load("{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 Hello\\par World\\line next\\tab x\\par}");
  EXPECT_EQ(test::Layout(Data), "|Hello|World/next<tab>x");
  EXPECT_EQ(TextStyleOfItem(0).GetFontName(), u"Arial");
  EXPECT_EQ(TextStyleOfItem(0).GetSize(), 12);
}

// Three \par marks give three paragraphs: a, an empty one and b. The last mark closes b, so no
// fourth, empty paragraph follows it.
TEST_F(RtfReaderTest, EmptyParagraphsAreKeptAndTheFinalMarkAddsNone) {
  Load("{\\rtf1 a\\par\\par b\\par}");
  EXPECT_EQ(test::Layout(Data), "|a||b");
}

// The leading semicolon of the colour table makes entry 0 the automatic colour, so \cf1 is red and
// \highlight2 is blue. A closing brace restores the formatting, so each group differs from the
// base of Arial at 10 points just by its own control words.
TEST_F(RtfReaderTest, CharacterFormattingMapsToReusedTextStyles) {
  Load("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
       "\\f0\\fs20 {\\b bold}{\\i italic}{\\ul under}{\\strike gone}{\\cf1 red}{\\highlight2 marked}{\\f1\\fs32 big}"
       "{\\b again}\\par}");
  // Seven differently formatted runs and the repeated bold one; the indexes below depend on this
  // count.
  ASSERT_EQ(Data.GetItemCount(), 8);
  EXPECT_TRUE(TextStyleOfItem(0).IsBold());
  EXPECT_TRUE(TextStyleOfItem(1).IsItalic());
  EXPECT_TRUE(TextStyleOfItem(2).IsUnderline());
  EXPECT_TRUE(TextStyleOfItem(3).IsStrikeOut());
  EXPECT_EQ(TextStyleOfItem(4).GetColor(), TAlphaColors::Red);
  EXPECT_EQ(TextStyleOfItem(5).GetBackColor(), TAlphaColors::Blue);
  EXPECT_EQ(TextStyleOfItem(6).GetFontName(), u"Courier New");
  EXPECT_EQ(TextStyleOfItem(6).GetSize(), 16);
  EXPECT_EQ(TextStyleOfItem(0).GetSize(), 10);
  // The second bold run reuses the style of the first.
  EXPECT_EQ(Data.GetItemStyle(7), Data.GetItemStyle(0));
  // The fixture's bold style is sans-serif, so bold Arial had to be added by the reader, and a
  // style added that way is not marked as standard.
  EXPECT_FALSE(TextStyleOfItem(0).GetStandard());
}

TEST_F(RtfReaderTest, AnEqualExistingStyleIsReused) {
  // Text style 1 of the fixture: sans-serif, 10 points, bold.
  const int before = Style->GetTextStyles().GetCount();
  // Font, size and weight must agree for a match: \fs20 is 10 points, the size of the fixture's
  // style.
  Load("{\\rtf1{\\fonttbl{\\f0 sans-serif;}}\\f0\\fs20\\b x\\par}");
  EXPECT_EQ(Data.GetItemStyle(0), 1);
  EXPECT_EQ(Style->GetTextStyles().GetCount(), before);
}

// With zkrsmIgnore the formatting is dropped and items get style 0. With zkrsmUseExisting they get
// a matching style from the list. Neither mode may add a text style, so the count stays the same
// after both loads.
TEST_F(RtfReaderTest, StyleModesIgnoreAndUseExisting) {
  TZKReaderOptions ignore;
  ignore.TextStyleMode = zkrsmIgnore;
  ignore.ParaStyleMode = zkrsmIgnore;
  const int before = Style->GetTextStyles().GetCount();
  Load("{\\rtf1\\qc{\\b x}{\\i y}\\par}", ignore);
  EXPECT_EQ(Data.GetItemStyle(0), 0);
  EXPECT_EQ(Data.GetItemPara(0), 0);
  EXPECT_EQ(Style->GetTextStyles().GetCount(), before);

  // Item 0 below must come from the second load. Clearing the items leaves the separately owned
  // Style untouched.
  Data.Clear();
  TZKReaderOptions existing;
  existing.TextStyleMode = zkrsmUseExisting;
  existing.ParaStyleMode = zkrsmUseExisting;
  Load("{\\rtf1{\\fonttbl{\\f0 sans-serif;}}\\f0\\fs20\\qc{\\b x}\\par}", existing);
  EXPECT_EQ(Data.GetItemStyle(0), 1);  // the bold style
  EXPECT_EQ(Data.GetItemPara(0), 1);   // the centred style
  EXPECT_EQ(Style->GetTextStyles().GetCount(), before);
}

struct TCharCase {
  const char* Rtf;
  const char16_t* Text;
};

// RtfReaderTest already derives from ::testing::Test, so just the parameter interface is added.
// TestWithParam would bring in a second Test base.
class RtfCharactersTest : public RtfReaderTest, public ::testing::WithParamInterface<TCharCase> {};

TEST_P(RtfCharactersTest, TextIsDecoded) {
  Load(GetParam().Rtf);
  // Fatal on purpose: without an item the text lookup on the next line would have no valid index.
  ASSERT_GE(Data.GetItemCount(), 1);
  EXPECT_EQ(Data.GetItemTextW(0), GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RtfCharactersTest,
    ::testing::Values(TCharCase{"{\\rtf1\\ansi caf\\'e9\\par}", u"caf\u00e9"},
                      TCharCase{"{\\rtf1\\ansi\\ansicpg1251 \\'c0\\'e1\\par}", u"\u0410\u0431"},
                      TCharCase{"{\\rtf1{\\fonttbl{\\f0\\fcharset204 X;}}\\f0 \\'c0\\par}", u"\u0410"},
                      TCharCase{"{\\rtf1\\uc1 \\u8364?uro\\par}", u"\u20acuro"},
                      TCharCase{"{\\rtf1\\uc2 \\u8364\\'80\\'80x\\par}", u"\u20acx"},
                      TCharCase{"{\\rtf1\\u-10179?\\u-8704?\\par}", u"\U0001F600"},
                      TCharCase{"{\\rtf1 a\\~b\\_c\\{\\}\\\\\\par}", u"a\u00a0b\u2011c{}\\"},
                      TCharCase{"{\\rtf1 \\ldblquote x\\rdblquote\\emdash\\par}", u"\u201cx\u201d\u2014"},
                      TCharCase{"{\\rtf1{\\*\\unknown secret}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}seen\\par}",
                                u"seen"},
                      TCharCase{"{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt link}}\\par}", u"link"},
                      TCharCase{"{\\rtf1 text\\par}trailing junk }}}", u"text"}));

// \pard resets the paragraph formatting, so the settings of one paragraph do not leak into the
// next. Lengths are converted from twips to the style's pixels by dividing by 15: 360 gives 24,
// 120 gives 8 and 240 gives 16.
TEST_F(RtfReaderTest, ParagraphFormattingMapsToParagraphStyles) {
  Load("{\\rtf1\\pard\\qc centred\\par\\pard\\qr\\li720\\ri360\\fi-360\\sb120\\sa240\\sl360\\slmult1 right\\par"
       "\\pard\\keep\\keepn\\pagebb kept\\par}");
  ASSERT_EQ(Data.GetItemCount(), 3);
  EXPECT_EQ(Data.GetItemPara(0), 1);  // the existing centred style
  const TZKParaStyle& p = ParaStyleOfItem(1);
  EXPECT_EQ(p.GetAlignment(), zkaRight);
  EXPECT_EQ(p.GetLeftIndent(), 48);  // 720 twips at 96 pixels per inch
  EXPECT_EQ(p.GetRightIndent(), 24);
  EXPECT_EQ(p.GetFirstIndent(), -24);
  EXPECT_EQ(p.GetSpaceBefore(), 8);
  EXPECT_EQ(p.GetSpaceAfter(), 16);
  // With \slmult1 the value is a multiple of 240, so 360 / 240 = 1.5 lines, stored as 150 percent.
  EXPECT_EQ(p.GetLineSpacing(), 150);
  // Keeping lines together, keeping with the next paragraph and the page break are stored on the
  // item, not in its paragraph style.
  const TCustomZKItemInfo* kept = Data.GetItem(2);
  EXPECT_TRUE(kept->GetItemOptions().Contains(zkioKeepLinesTogether));
  EXPECT_TRUE(kept->GetItemOptions().Contains(zkioKeepWithNext));
  EXPECT_TRUE(kept->GetPageBreakBefore());
}

// There is no \par between the two words: \page itself ends the paragraph and sets the flag on the
// first item of the one that follows.
TEST_F(RtfReaderTest, PageBreakGoesBeforeTheNextParagraph) {
  Load("{\\rtf1 one\\page two\\par}");
  EXPECT_EQ(test::Layout(Data), "|one|two");
  EXPECT_FALSE(Data.GetItem(0)->GetPageBreakBefore());
  EXPECT_TRUE(Data.GetItem(1)->GetPageBreakBefore());
}

// Hiding is a property of the item, so the text survives loading. The group limits \v to its own
// run, which is why item 0 stays visible.
TEST_F(RtfReaderTest, HiddenTextIsKeptAsHiddenItems) {
  Load("{\\rtf1 shown{\\v hidden}\\par}");
  ASSERT_EQ(Data.GetItemCount(), 2);
  EXPECT_FALSE(Data.GetItem(0)->GetHidden());
  EXPECT_TRUE(Data.GetItem(1)->GetHidden());
  EXPECT_EQ(Data.GetItemTextW(1), u"hidden");
}

// An empty paragraph has no text to carry its border, so the border is turned into a break item.
// \brdrcf1 is an index into the colour table, here red, and \brdrw30 is 30 twips, or 2 pixels. The
// \pard before b clears the border again.
TEST_F(RtfReaderTest, EmptyParagraphWithBottomBorderIsAHorizontalLine) {
  Load("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}a\\par\\pard\\brdrb\\brdrs\\brdrw30\\brdrcf1\\par\\pard b\\par}");
  EXPECT_EQ(test::Layout(Data), "|a|<break>|b");
  auto* br = static_cast<TZKBreakItemInfo*>(Data.GetItem(1));
  EXPECT_EQ(br->GetColor(), TAlphaColors::Red);
  EXPECT_EQ(br->GetLineWidth(), 2);
}

// \ls picks an override, which points to a list by its id; both overrides lead to list 7. In
// \leveltext the first byte is the length and \'00 stands for the number of level 0, so \'02\'00.
// becomes "%0:s.". The \listtext fallback is dropped because a real marker replaces it, while the
// \pntext of a paragraph without \ls stays as ordinary text and a tab.
TEST_F(RtfReaderTest, ListsBecomeMarkersAndDropTheirFallbackText) {
  Load("{\\rtf1{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
       "{\\levelnumbers\\'01;}\\fi-360\\li720}{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}\\li1440}\\listid7}}"
       "{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}"
       "{\\listoverride\\listid7\\listoverridecount1{\\lfolevel\\listoverridestartat\\levelstartat5}\\ls2}}"
       "{\\listtext 1.\\tab}\\pard\\ls1\\ilvl0 first\\par"
       "{\\listtext \\'95\\tab}\\pard\\ls1\\ilvl1 inner\\par"
       "\\pard\\ls2\\ilvl0 restarted\\par"
       "\\pard {\\pntext 9)\\tab}plain\\par}");
  EXPECT_EQ(test::Layout(Data), "|<marker>first|<marker>inner|<marker>restarted|9)<tab>plain");
  // Marker and text alternate, so the markers are items 0, 2 and 4.
  auto* m0 = static_cast<TZKListMarkerItemInfo*>(Data.GetItem(0));
  auto* m1 = static_cast<TZKListMarkerItemInfo*>(Data.GetItem(2));
  auto* m2 = static_cast<TZKListMarkerItemInfo*>(Data.GetItem(4));
  // Both paragraphs use \ls1, so they share one list style and differ in level.
  EXPECT_EQ(m0->GetListNo(), m1->GetListNo());
  EXPECT_EQ(m1->GetLevel(), 1);
  const TZKListStyle* list = Style->GetListStyles().GetItem(m0->GetListNo());
  ASSERT_EQ(list->GetLevelCount(), 2);
  EXPECT_EQ(list->GetLevel(0)->GetListType(), zkltDecimal);
  EXPECT_EQ(list->GetLevel(0)->GetFormatString(), u"%0:s.");
  EXPECT_EQ(list->GetLevel(0)->GetLeftIndent(), 48);
  EXPECT_EQ(list->GetLevel(1)->GetListType(), zkltBullet);
  EXPECT_EQ(list->GetLevel(1)->GetFormatString(), u"\u2022");
  // The second override changes just the start value, so it is kept on the marker and the shared
  // list style is left alone.
  EXPECT_TRUE(m2->GetUseStartFrom());
  EXPECT_EQ(m2->GetStartFrom(), 5);
  // Marker texts come from the numbering rather than the file: item 0 counts from 1, item 4 from
  // its own start value.
  EXPECT_EQ(Data.GetMarkerText(0), u"1.");
  EXPECT_EQ(Data.GetMarkerText(4), u"5.");
}

// Columns come from the edges of all rows together: 1000, 2000 and 3000. Row 0 has no edge at
// 2000, so b spans two columns without any merge word. \clvmrg continues a downwards, and \clmrg
// joins its position to e. A covered position still has its own \cell, which must be consumed or
// the later texts would shift one column to the left.
TEST_F(RtfReaderTest, TablesWithHorizontalAndVerticalMerges) {
  Load("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}before\\par"
       "\\trowd\\clvmgf\\cellx1000\\cellx3000\\pard\\intbl a\\cell\\pard\\intbl b\\cell\\row"
       "\\trowd\\clvmrg\\cellx1000\\clcbpat1\\cellx2000\\cellx3000\\pard\\intbl\\cell\\pard\\intbl c\\cell d\\cell\\row"
       "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl e\\cell\\cell f\\par g\\cell\\row"
       "\\pard after\\par}");
  ASSERT_EQ(test::Layout(Data), "|before|<table>|after");
  auto* t = static_cast<TZKTableItemInfo*>(Data.GetItem(1));
  EXPECT_EQ(test::Grid(*t), "a2x1 b1x2 . | . c d | e1x2 . f\r\ng");
  // \clcbpat1 comes before the second \cellx and so belongs to that cell, the one holding c.
  EXPECT_EQ(t->GetCells(1, 1)->GetColor(), TAlphaColors::Red);
  EXPECT_EQ(t->GetColWidth(0), 67);  // 1000 twips
  // A cell is document data of its own, so \par inside it starts a paragraph there and does not
  // end the table.
  EXPECT_EQ(test::Layout(*t->GetCells(2, 2)), "|f|g");
}

// No paragraph follows the table, and none may be invented after it.
TEST_F(RtfReaderTest, TableAtTheEndOfTheDocument) {
  Load("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl x\\cell y\\cell\\row}");
  ASSERT_EQ(test::Layout(Data), "|<table>");
  EXPECT_EQ(test::Grid(*static_cast<TZKTableItemInfo*>(Data.GetItem(0))), "x y");
  // A cell still open when the document's group closes ends the table there.
  Data.Clear();
  // The second row repeats no \trowd, so it takes the cell edges of the row before. z has neither
  // \cell nor \row after it, yet it is kept, and the missing second cell is filled with an empty
  // one, shown as "_".
  Load("{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl x\\cell y\\row\\intbl z}");
  ASSERT_EQ(test::Layout(Data), "|<table>");
  EXPECT_EQ(test::Grid(*static_cast<TZKTableItemInfo*>(Data.GetItem(0))), "x y | z _");
}

// Cell edges at the end of the 32-bit range or past it (the reader's and the
// writer's arithmetic on them used to overflow): every cell keeps a column
// of its own, in order, no width is negative, and the table is written and
// read again with the same grid.
TEST_F(RtfReaderTest, HugeCellEdgesAreClamped) {
  // Grid is the expected table text, both after reading and after writing and reading again; null
  // asks just for a read without an error.
  struct TCase {
    const char* Rtf;
    const char* Grid;
  };
  // The cases cover edges beyond 32 bits, fewer edges than cells, equal edges, and edges to the
  // left of the row's start. In the last one the distance between the two edges is 4294967295,
  // which does not fit in 32 bits although both ends do.
  const TCase cases[] = {
      {"{\\rtf\\cellx\\cellx10333333333\\row}", nullptr},
      {"{\\rtf1\\trowd\\cellx10333333333\\cellx10333333334\\pard\\intbl a\\cell b\\cell\\row}", "a b"},
      {"{\\rtf1\\trowd\\cellx2147483647\\pard\\intbl a\\cell b\\cell c\\cell\\row}", "a b c"},
      {"{\\rtf1\\trowd\\cellx2147483647\\cellx2147483647\\pard\\intbl a\\cell b\\cell\\row}", "a b"},
      {"{\\rtf1\\trowd\\trleft2147483647\\cellx-2147483648\\cellx5\\pard\\intbl a\\cell b\\cell\\row}", "a b"},
      {"{\\rtf1\\trowd\\trleft-2147483648\\cellx2147483647\\pard\\intbl a\\cell\\row}", "a"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Rtf);
    // Fresh data for each case, so item counts are not affected by the case before. Style is
    // shared and outlives it.
    TCustomZKData d;
    d.SetZKStyle(Style.get());
    LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(c.Rtf), std::strlen(c.Rtf), d);
    TZKTableItemInfo* t = nullptr;
    // ObjectAs gives null for items of another class, so the loop stops at the first table.
    for (int i = 0; i < d.GetItemCount() && !t; ++i) t = ObjectAs<TZKTableItemInfo>(d.GetItem(i));
    if (!c.Grid) continue;  // read without failing is all that is asked
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(test::Grid(*t), c.Grid);
    for (int col = 0; col < t->GetColCount(); ++col) EXPECT_GE(t->GetColWidth(col), 0) << col;
    TBytesStream rtf;
    SaveRTF(d, rtf);
    const TBytes bytes = rtf.GetBytes();
    const std::string text(bytes.begin(), bytes.end());
    // The written edges grow and stay in the 32-bit range.
    int64_t last = 0;
    // 6 is the length of "\cellx". std::stoll stops at the first character that is not a digit,
    // and a 64-bit value lets an edge past the 32-bit range be reported instead of throwing. Since
    // last starts at 0 and is not reset, the first edge must be positive and the check expects one
    // row per table, as in these cases.
    for (size_t at = text.find("\\cellx"); at != std::string::npos; at = text.find("\\cellx", at + 1)) {
      const int64_t edge = std::stoll(text.substr(at + 6, 20));
      EXPECT_GT(edge, last) << text;
      EXPECT_LE(edge, int64_t(INT32_MAX)) << text;
      last = edge;
    }
    TCustomZKData back;
    back.SetZKStyle(Style.get());
    LoadRTFBytesIntoZKData(bytes.data(), bytes.size(), back);
    // Fatal, because the loop below walks the items of the reloaded data.
    ASSERT_EQ(back.GetItemCount(), d.GetItemCount());
    for (int i = 0; i < back.GetItemCount(); ++i) {
      if (auto* bt = ObjectAs<TZKTableItemInfo>(back.GetItem(i))) {
        EXPECT_EQ(test::Grid(*bt), c.Grid);
      }
    }
  }
}

// Cells without an edge of their own after an edge at the end of the 32-bit
// range still get an inch each.
TEST_F(RtfReaderTest, CellsAfterTheLastEdgeGetAnInchPastThe32BitRange) {
  Load("{\\rtf1\\trowd\\cellx2147483647\\pard\\intbl a\\cell b\\cell c\\cell\\row}");
  auto* t = ObjectAs<TZKTableItemInfo>(Data.GetItem(0));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetColCount(), 3);
  // Widths are differences between edges, so they must stay exact even where the edges themselves
  // lie beyond 2147483647.
  EXPECT_EQ(t->GetColWidth(1), 96);  // 1440 twips
  EXPECT_EQ(t->GetColWidth(2), 96);
}

// Raised and lowered text at the end of the 32-bit range (the percentage
// of the font size used to overflow).
TEST_F(RtfReaderTest, HugeShiftsAreClamped) {
  Load("{\\rtf1\\fs20{\\up2147483647 a}{\\dn2147483647 b}{\\up-2147483648 c}\\par}");
  ASSERT_EQ(Data.GetItemCount(), 2);  // b and c share their formatting
  EXPECT_EQ(Data.GetItem(1)->GetItemText(), u"bc");
  EXPECT_EQ(TextStyleOfItem(0).GetVShift(), 100);
  EXPECT_EQ(TextStyleOfItem(1).GetVShift(), -100);
}

// The same picture is offered twice: the PNG in \shppict is taken and the \nonshppict alternative
// skipped, or two pictures would appear. The unknown \picprop group inside must not disturb the
// hex data after it.
TEST_F(RtfReaderTest, PicturesAreReadWithTheirDisplaySize) {
  Load(std::string("{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop x}\\pngblip\\picw2\\pich3\\picwgoal300\\pichgoal450 ") +
       test::PngHex() + "}}{\\nonshppict{\\pict\\wmetafile8 0102}}b\\par}");
  ASSERT_EQ(test::Layout(Data), "|a<pic>b");
  auto* pic = static_cast<TZKGraphicItemInfo*>(Data.GetItem(1));
  ASSERT_NE(pic->GetGraphic(), nullptr);
  EXPECT_EQ(pic->GetGraphic()->GetGraphicType(), zkgkPNG);
  EXPECT_EQ(pic->GetGraphic()->GetWidth(), 2);
  EXPECT_EQ(pic->GetGraphic()->GetHeight(), 3);
  // The display size comes from the goal values in twips, 300 / 15 = 20 and 450 / 15 = 30, and is
  // separate from the 2 by 3 pixels of the image.
  EXPECT_EQ(pic->GetImageWidth(), 20);
  EXPECT_EQ(pic->GetImageHeight(), 30);
}

// A picture that is not wanted, or whose bytes are no PNG, is left out without an error, and the
// text on both sides still belongs to one paragraph.
TEST_F(RtfReaderTest, UnknownOrIgnoredPicturesAreLeftOut) {
  TZKReaderOptions noPictures;
  noPictures.IgnorePictures = true;
  Load(std::string("{\\rtf1 a{\\pict\\pngblip ") + test::PngHex() + "}{\\pict\\pngblip 0102}b\\par}", noPictures);
  EXPECT_EQ(test::Layout(Data), "|ab");
  Data.Clear();
  Load("{\\rtf1 a{\\pict\\pngblip 0102}b\\par}");
  EXPECT_EQ(test::Layout(Data), "|ab");
}

// Rtf is a std::string because the nesting case is assembled at run time.
struct TBadCase {
  std::string Rtf;
  const char16_t* Message;
};

class RtfMalformedTest : public RtfReaderTest, public ::testing::WithParamInterface<TBadCase> {};

// A load that fails must undo everything: items read so far and styles added for them. The
// existing item and the counts taken beforehand make any leftover visible.
TEST_P(RtfMalformedTest, RaisesAndLeavesTheTargetAsItWas) {
  Data.AddNLW(u"kept", 0, 0);
  const int texts = Style->GetTextStyles().GetCount();
  const int paras = Style->GetParaStyles().GetCount();
  // A try block instead of EXPECT_THROW, since the message is compared as well. FAIL returns from
  // the test, so a load that succeeds is not checked further.
  try {
    Load(GetParam().Rtf);
    FAIL() << "no error";
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), GetParam().Message);
  }
  EXPECT_EQ(test::Layout(Data), "|kept");
  EXPECT_EQ(Style->GetTextStyles().GetCount(), texts);
  EXPECT_EQ(Style->GetParaStyles().GetCount(), paras);
}

// The nesting case has balanced braces, 301 of each, so it fails for its depth and not for a
// missing brace. \bin999 announces more bytes than are left. Its bold 20-point run comes before
// the error, so there is formatting to undo.
INSTANTIATE_TEST_SUITE_P(
    Cases, RtfMalformedTest,
    ::testing::Values(TBadCase{"plain text", u"Not an RTF document"},
                      TBadCase{"", u"Not an RTF document"},
                      TBadCase{"{\\rtf1 {\\b bold text\\par", u"Unexpected end of RTF data"},
                      TBadCase{"{\\rtf1 " + std::string(300, '{') + "x" + std::string(301, '}'),
                               u"RTF groups nested too deeply"},
                      TBadCase{"{\\rtf1 {\\b\\fs40 x}{\\pict\\pngblip\\bin999 ab}}", u"Invalid RTF binary data"}));

}  // namespace
}  // namespace zk

namespace zk {
namespace {

// The readers plugged into the document loader, chosen by the data.
TEST(DocumentReadersTest, LoadFromStreamExReadsEveryRegisteredFormat) {
  // Must come first: it plugs in the readers that LoadFromStreamEx chooses from.
  ZKRegisterDocumentReaders();
  const std::string docx = test::MakeZip(
      {{"[Content_Types].xml", "<Types/>"},
       {"word/document.xml", "<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>docx</w:t></w:r></w:p></w:body>"
                             "</w:document>"}});
  struct TCase {
    std::string Bytes;
    TZKLoadFormats Formats;
    TZKLoadFormat Expected;
    const char* Layout;
  };
  // Formats limits what may be recognised, and plain text is the last resort: RTF data loads as
  // RTF even though text is offered too, while an unknown tag is not enough for HTML and stays
  // text with its brackets.
  const TCase cases[] = {
      {"{\\rtf1 rtf\\par}", {zklfText, zklfHTML, zklfRTF, zklfZKF, zklfDocX}, zklfRTF, "|rtf"},
      {"<p>html</p>", {zklfText, zklfHTML, zklfRTF}, zklfHTML, "|html"},
      {docx, {zklfText, zklfHTML, zklfRTF, zklfZKF, zklfDocX}, zklfDocX, "|docx"},
      {"*md*", {zklfMarkdown}, zklfMarkdown, "|md"},
      {"<xyz> plain", {zklfText, zklfHTML}, zklfText, "|<xyz> plain"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Layout);
    TCustomScrivane control;
    // The old item shows that a successful load replaces the content and does not append to it.
    control.GetZKData()->AddNLW(u"old", 0, 0);
    TBytesStream s(TBytes(c.Bytes.begin(), c.Bytes.end()));
    TAlphaColor color = 0;
    TZKLoadFormat loaded = zklfText;
    ASSERT_TRUE(LoadFromStreamEx(control, s, zkynaAuto, c.Formats, color, loaded));
    EXPECT_EQ(loaded, c.Expected);
    EXPECT_EQ(test::Layout(*control.GetZKData()), c.Layout);
  }
  // Malformed data of a recognised format raises and changes nothing.
  TCustomScrivane control;
  control.GetZKData()->AddNLW(u"old", 0, 0);
  const std::string bad = "{\\rtf1 {unclosed";
  TBytesStream s(TBytes(bad.begin(), bad.end()));
  TAlphaColor color = 0;
  TZKLoadFormat loaded = zklfText;
  // Plain text is among the offered formats, but data recognised as RTF does not fall back to it
  // when parsing fails.
  EXPECT_THROW(LoadFromStreamEx(control, s, zkynaAuto, {zklfText, zklfRTF}, color, loaded), EScrivaneError);
  EXPECT_EQ(test::Layout(*control.GetZKData()), "|old");
}

}  // namespace
}  // namespace zk
