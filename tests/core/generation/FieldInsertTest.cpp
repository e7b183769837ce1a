/*
 * Checks how field values are put into a document at the place of their code: single lines, text
 * of several lines, pictures, objects and whole documents. A typical test builds a small document,
 * calls an insert function with an item number and an offset, and compares the resulting items,
 * written as a compact string, along with the position, which the functions move behind the
 * inserted value. Reading and writing of formats goes through a shared set of services that some
 * tests replace with functions of their own. The fixture resets these services before and after
 * each test, so a replacement does not reach the next one. Pictures are given as bare headers
 * built byte by byte, because only the kind and the size are read from them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/fmxZKReportPlugins.h"
#include "generation/fmxZKReportFieldInsert.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/TextInsertion.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"

using namespace zk;

namespace {

// Opaque colours, with the alpha value in the top byte. The insert functions take a plain 0 as "no
// colour given", which therefore differs from opaque black.
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Yellow = 0xFFFFFF00;

// The items of a document in a compact form: "¶" before an item that starts a
// paragraph, "↵" before one that starts a new line; text items as
// s<style>"text", tabs as <tab s<style>>, pictures as <pic>, list markers as
// <marker>; items separated by "|".
std::string Dump(const TCustomZKData* D) {
  std::string out;
  for (int i = 0; i < D->GetItemCount(); ++i) {
    TCustomZKItemInfo* item = D->GetItem(i);
    if (i > 0) out += "|";
    // An item that starts a paragraph is shown as such even if its line break flag is set as well.
    if (D->IsParaStart(i)) out += "¶";
    else if (item->GetBR()) out += "↵";
    // Text items are those with a style number of 0 or more. What matches none of the branches is
    // written with its number, so an unexpected item shows up in the comparison instead of
    // vanishing.
    if (item->GetStyleNo() >= 0) {
      out += "s" + std::to_string(item->GetStyleNo()) + "\"" + ToUtf8(item->GetItemText()) + "\"";
    } else if (auto* tab = ObjectAs<TZKTabItemInfo>(item)) {
      out += "<tab s" + std::to_string(tab->GetTextStyleNo()) + ">";
    } else if (item->GetStyleNo() == zksListMarker) {
      out += "<marker>";
    } else if (ObjectAs<TZKGraphicItemInfo>(item)) {
      out += "<pic>";
    } else {
      out += "<item " + std::to_string(item->GetStyleNo()) + ">";
    }
  }
  return out;
}

// A document with text styles 0 (black) and 1 (bold), paragraph styles 0 and 1,
// and one list style.
class FieldInsert : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetZKFieldInsertServices();
    TZKStyle* s = Doc.GetStyle();
    TZKTextStyle* bold = s->GetTextStyles().Add();
    bold->SetStyle({zkfsBold});
    // The yellow background lets tests see whether an inserted error text or picture keeps the
    // background of the field it replaces.
    s->GetTextStyles()[0]->SetBackColor(Yellow);
    s->GetParaStyles().Add()->SetLeftIndent(10);
    s->GetListStyles().Add()->AddLevel();
  }
  // The services outlive the fixture, and the replaced ones may capture a test's locals by
  // reference, so they must not stay in place.
  void TearDown() override { ResetZKFieldInsertServices(); }

  TCustomZKData* Data() { return Doc.GetZKData(); }
  // Starts a paragraph of style ParaNo with the text S in style 0.
  void Para(const UnicodeString& S, int ParaNo = 0) { Data()->AddNLW(S, 0, ParaNo); }

  TCustomScrivane Doc;
  // The control that documents are loaded into before their contents are moved to Doc.
  TCustomScrivane Scratch;
};

std::unique_ptr<TMemoryStream> StreamOf(const TBytes& B) {
  auto s = std::make_unique<TMemoryStream>();
  // An empty vector may have a null data pointer, so nothing is written for it. The position then
  // goes back to 0, since writing leaves it at the end and a reader would find nothing.
  if (!B.empty()) s->WriteBuffer(B.data(), static_cast<int64_t>(B.size()));
  s->SetPosition(0);
  return s;
}

// Takes the bytes up to the first zero, so a literal with zeros inside gives only what stands
// before them. Data that needs zero bytes is written as a TBytes list instead.
TBytes Utf8Bytes(const char* S) { return TBytes(S, S + std::char_traits<char>::length(S)); }

// The header of a PNG picture of the given size (enough for the picture reader).
TBytes PngHeader(uint32_t W, uint32_t H) {
  TBytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Width, then height, each in four bytes with the highest first: 200 becomes 0, 0, 0, 200. They
  // take up bytes 16 to 19 and 20 to 23, which the test with the cut header relies on.
  for (uint32_t v : {W, H})
    for (int i = 3; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  for (uint8_t x : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(x);
  return b;
}

// The size is stored low byte first: a width of 300 becomes 0x2C, 0x01. A reader that takes one
// byte only would see 44.
TBytes GifHeader(uint16_t W, uint16_t H) {
  return TBytes{'G', 'I', 'F', '8', '9', 'a', static_cast<uint8_t>(W), static_cast<uint8_t>(W >> 8),
                static_cast<uint8_t>(H), static_cast<uint8_t>(H >> 8), 0, 0, 0};
}

// Height comes before width here, high byte first. Another segment stands in front of the one with
// the size, so a reader has to step over it by its length.
TBytes JpegHeader(uint16_t W, uint16_t H) {
  return TBytes{0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 'J', 'F', 0xFF, 0xC0, 0, 11, 8, static_cast<uint8_t>(H >> 8),
                static_cast<uint8_t>(H), static_cast<uint8_t>(W >> 8), static_cast<uint8_t>(W), 3, 0, 0, 0};
}

TBytes BmpHeader(int32_t W, int32_t H) {
  TBytes b{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
  // The conversion to unsigned before shifting gives the two's complement bytes of a negative
  // height: -4 becomes FC FF FF FF, low byte first.
  for (int32_t v : {W, H})
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  for (int i = 0; i < 8; ++i) b.push_back(0);
  return b;
}

TBytes TiffHeader(uint16_t W, uint16_t H) {
  // Little-endian, one directory at 8 with the width (SHORT) and height (LONG).
  TBytes b{'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
  // The two sizes are stored with different types, so a reader has to heed the type of an entry.
  // Both are written low byte first: a height of 260 becomes 4, 1.
  b.insert(b.end(), {0, 1, 3, 0, 1, 0, 0, 0, static_cast<uint8_t>(W), static_cast<uint8_t>(W >> 8), 0, 0});
  b.insert(b.end(), {1, 1, 4, 0, 1, 0, 0, 0, static_cast<uint8_t>(H), static_cast<uint8_t>(H >> 8), 0, 0});
  b.insert(b.end(), {0, 0, 0, 0});
  return b;
}

// An icon directory with one full entry (width, height, colours, reserved,
// planes, bits, size, offset).
TBytes IconHeader(uint8_t W, uint8_t H) {
  // The sizes have one byte each, so 256 does not fit; the format writes it as 0, and the test of
  // picture kinds expects 0 to be read as 256.
  return TBytes{0, 0, 1, 0, 1, 0, W, H, 0, 0, 1, 0, 32, 0, 0, 0, 0, 0, 22, 0, 0, 0};
}

// Gives null when the item is not a picture; the item number itself has to exist.
TZKGraphicItemInfo* PictureAt(TCustomZKData* D, int ItemNo) { return ObjectAs<TZKGraphicItemInfo>(D->GetItem(ItemNo)); }

}  // namespace

// ---- one line of text -----------------------------------------------------------------

TEST_F(FieldInsert, OneLineInTheFieldsStyleGoesIntoItsText) {
  Para(u"ab");
  // Offsets count the gaps of a text from 1, so 2 lies between "a" and "b". After two inserted
  // characters the position is 4, the gap in front of "b".
  int itemNo = 0, offs = 2;
  InsertSingleLineTextEx(Data(), itemNo, offs, u"XY", 0);
  EXPECT_EQ(Dump(Data()), "¶s0\"aXYb\"");
  EXPECT_EQ(itemNo, 0);
  EXPECT_EQ(offs, 4);
}

// A field that was the item's whole text leaves the item empty, with the
// code's block: a value that needs a block of its own takes no more room than
// that block.
TEST_F(FieldInsert, AValueReplacingTheWholeTextTakesNoMoreRoomThanItsOwn) {
  // The pairs cover values shorter than, as long as and longer than the code. With a code of 40
  // characters and a value of 20, the capacity may be at most 27 afterwards; keeping the code's
  // block of 40 would fail.
  const size_t lengths[] = {0, 3, 7, 8, 11, 12, 15, 16, 19, 20, 40};
  for (size_t codeLength : lengths)
    for (size_t valueLength : lengths) {
      if (valueLength == 0) continue;
      SCOPED_TRACE(std::to_string(codeLength) + " " + std::to_string(valueLength));
      TCustomScrivane doc;
      doc.GetZKData()->AddNLW(UnicodeString(codeLength, u'c'), 0, 0);
      TCustomZKItemInfo* item = doc.GetZKData()->GetItem(0);
      // Empties the item in place, the state a field leaves when its code was the whole text.
      item->EraseItemText(0, codeLength);
      const UnicodeString value(valueLength, u'v');
      int itemNo = 0, offs = 1;
      InsertSingleLineTextEx(doc.GetZKData(), itemNo, offs, value, 0);
      EXPECT_EQ(item->GetItemText(), value);
      EXPECT_EQ(offs, static_cast<int>(valueLength) + 1);
      // A value that needs a block keeps at most a block of its own size.
      if (valueLength > UnicodeString().capacity()) EXPECT_LE(item->GetItemText().capacity(), valueLength + 7);
    }
}

TEST_F(FieldInsert, OneLineInAnotherStyleBecomesItsOwnItem) {
  Para(u"ab");
  int itemNo = 0, offs = 2;
  // Style 1 differs from the item's style 0, so the text has to be split around the value. The
  // position now names the new item, at offset 3 behind its two characters.
  InsertSingleLineTextEx(Data(), itemNo, offs, u"XY", 1);
  EXPECT_EQ(Dump(Data()), "¶s0\"a\"|s1\"XY\"|s0\"b\"");
  EXPECT_EQ(itemNo, 1);
  EXPECT_EQ(offs, 3);
}

TEST_F(FieldInsert, EmptyValuesInsertNothing) {
  Para(u"ab");
  int itemNo = 0, offs = 2;
  // The last of these values holds nothing but a byte order mark, which is dropped and so leaves
  // an empty value as well. None of the calls may split the item or move the position.
  InsertSingleLineTextEx(Data(), itemNo, offs, u"", 1);
  InsertSingleLineText(Data(), itemNo, offs, u"", Red, 0);
  InsertMultilineText(Data(), itemNo, offs, u"");
  InsertMultilineText(Data(), itemNo, offs, u"\uFEFF");
  EXPECT_EQ(Dump(Data()), "¶s0\"ab\"");
  EXPECT_EQ(itemNo, 0);
  EXPECT_EQ(offs, 2);
}

TEST_F(FieldInsert, ColoursOfZeroKeepTheFieldsOwnItem) {
  Para(u"ab");
  int itemNo = 0, offs = 2;
  // The first call makes "avb" and moves the offset to 3, where the second puts its "w"; both stay
  // in the one item.
  InsertSingleLineText(Data(), itemNo, offs, u"v", 0, 0);
  // The field's own colours count as no change too.
  InsertSingleLineText(Data(), itemNo, offs, u"w", TAlphaColors::Black, Yellow);
  EXPECT_EQ(Dump(Data()), "¶s0\"avwb\"");
  EXPECT_EQ(offs, 4);
  // Still the two styles of the fixture: a colour that changes nothing must not add a style.
  EXPECT_EQ(Doc.GetStyle()->GetTextStyles().Count(), 2);
}

TEST_F(FieldInsert, ErrorColourMakesAndThenReusesARedCopyOfTheFieldsStyle) {
  Para(u"ab");
  int itemNo = 0, offs = 2;
  InsertSingleLineText(Data(), itemNo, offs, u"{err}", Red, 0);
  TZKTextStyles& styles = Doc.GetStyle()->GetTextStyles();
  // An ASSERT, because the lines below read style number 2.
  ASSERT_EQ(styles.Count(), 3);
  EXPECT_EQ(styles[2]->GetColor(), Red);
  EXPECT_EQ(styles[2]->GetBackColor(), Yellow);  // the field's background stays
  EXPECT_FALSE(styles[2]->GetStandard());
  // Apart from the two properties named here, the new style has to match the field's in full.
  EXPECT_TRUE(styles[2]->IsEqual(*styles[0], {zktpColor, zktpStandard}));
  EXPECT_EQ(Dump(Data()), "¶s0\"a\"|s2\"{err}\"|s0\"b\"");
  EXPECT_EQ(itemNo, 1);
  // The error text has five characters, so the gap behind it is 6.
  EXPECT_EQ(offs, 6);

  // This field stands at the end of the last item, so nothing is left over to become a text item
  // behind the value. The style made before fits and is used again, and the count stays at 3.
  int itemNo2 = 2, offs2 = 2;
  InsertSingleLineText(Data(), itemNo2, offs2, u"{again}", Red, 0);
  EXPECT_EQ(styles.Count(), 3);
  EXPECT_EQ(Dump(Data()), "¶s0\"a\"|s2\"{err}\"|s0\"b\"|s2\"{again}\"");
}

// ---- text of several lines ----------------------------------------------------------

TEST_F(FieldInsert, LinesContinueTheFieldThenStartParagraphsInItsStyle) {
  Para(u"ab", 1);
  int itemNo = 0, offs = 2;
  // The value ends in a line break, so it makes three lines, the last one empty. The rest of the
  // field's text, "b", goes onto that one.
  InsertMultilineText(Data(), itemNo, offs, u"x\r\ny\r\n");
  EXPECT_EQ(Dump(Data()), "¶s0\"ax\"|¶s0\"y\"|¶s0\"b\"");
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Data()->GetItemPara(i), 1);
  // Behind the value, before the rest of the field's text.
  EXPECT_EQ(itemNo, 2);
  EXPECT_EQ(offs, 1);
}

// As above, but with no text behind the field: the last line stays as an empty item, and the
// position is at its start.
TEST_F(FieldInsert, TrailingLineBreakAtTheEndOfTheTextGivesAnEmptyParagraph) {
  Para(u"a");
  int itemNo = 0, offs = 2;
  InsertMultilineText(Data(), itemNo, offs, u"x\r\ny\r\n");
  EXPECT_EQ(Dump(Data()), "¶s0\"ax\"|¶s0\"y\"|¶s0\"\"");
  EXPECT_EQ(itemNo, 2);
  EXPECT_EQ(offs, 1);
}

TEST_F(FieldInsert, LineBreakKindsAndByteOrderMark) {
  // A lone CR or LF divides lines like the pair does. At the very end they differ: the pair opens
  // one more paragraph, as in the two tests above, while a single LF does not.
  struct TCase {
    const char* What;
    UnicodeString Value;
    std::string Expected;
    int ItemNo, Offs;
  };
  // With two byte order marks the second is kept as a character, so three characters are inserted
  // and the offset goes from 2 to 5.
  const std::vector<TCase> cases = {
      {"LF", u"1\n2", "¶s0\"[1\"|¶s0\"2]\"", 1, 2},
      {"CR", u"1\r2", "¶s0\"[1\"|¶s0\"2]\"", 1, 2},
      {"a final LF adds no line", u"1\n", "¶s0\"[1]\"", 0, 3},
      {"byte order mark dropped", u"\uFEFFhi", "¶s0\"[hi]\"", 0, 4},
      {"only the first mark", u"\uFEFF\uFEFFhi", "¶s0\"[\uFEFFhi]\"", 0, 5},
      {"empty middle line", u"1\r\n\r\n2", "¶s0\"[1\"|¶s0\"\"|¶s0\"2]\"", 2, 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Data()->Clear();
    Para(u"[]");
    int itemNo = 0, offs = 2;
    InsertMultilineText(Data(), itemNo, offs, c.Value);
    EXPECT_EQ(Dump(Data()), c.Expected);
    EXPECT_EQ(itemNo, c.ItemNo);
    EXPECT_EQ(offs, c.Offs);
  }
}

TEST_F(FieldInsert, TabsBecomeSpacesWhenTheStyleAsks) {
  Doc.GetStyle()->SetSpacesInTab(4);
  Data()->AddNLW(u"", 1, 0);
  int itemNo = 0, offs = 1;
  // One tab becomes four spaces, so six characters are inserted in the one item and the offset
  // goes from 1 to 7.
  InsertMultilineText(Data(), itemNo, offs, u"a\tb");
  EXPECT_EQ(Dump(Data()), "¶s1\"a    b\"");
  EXPECT_EQ(offs, 7);
}

TEST_F(FieldInsert, TabsBecomeTabItemsInTheFieldsTextStyle) {
  Data()->AddNLW(u"", 1, 0);
  int itemNo = 0, offs = 1;
  InsertMultilineText(Data(), itemNo, offs, u"a\tb");
  EXPECT_EQ(Dump(Data()), "¶s1\"a\"|<tab s1>|s1\"b\"");
  // A tab is an item with a negative style number of its own; the text style it is drawn in is
  // kept apart from that, as the dump shows with s1.
  EXPECT_EQ(Data()->GetItemStyle(1), -12);
  EXPECT_EQ(itemNo, 2);
  EXPECT_EQ(offs, 2);
}

TEST_F(FieldInsert, TabsOnLaterLines) {
  Para(u"[]");
  int itemNo = 0, offs = 2;
  InsertMultilineText(Data(), itemNo, offs, u"x\r\n\ty\r\nz\t");
  // A tab at the start of a line starts the paragraph itself, with no empty text in front of it.
  // The value also ends in a tab, so the rest of the field's text needs a new item, number 5, and
  // the position is at its start.
  EXPECT_EQ(Dump(Data()), "¶s0\"[x\"|¶<tab s0>|s0\"y\"|¶s0\"z\"|<tab s0>|s0\"]\"");
  EXPECT_EQ(itemNo, 5);
  EXPECT_EQ(offs, 1);
}

TEST_F(FieldInsert, TextAfterAPictureGetsATextItemOfItsOwn) {
  Para(u"a");
  Data()->AddPicture(u"", std::make_unique<TZKEncodedGraphicFM>(zkgkPNG, PngHeader(1, 1), 1, 1), -1, zkvaBaseline);
  // For an item that is not text, offset 1 is the place behind it. No text can be added to a
  // picture, so "x" becomes an item that continues the line.
  int itemNo = 1, offs = 1;
  InsertMultilineText(Data(), itemNo, offs, u"x\r\ny");
  EXPECT_EQ(Dump(Data()), "¶s0\"a\"|<pic>|s0\"x\"|¶s0\"y\"");
  EXPECT_EQ(itemNo, 3);
  EXPECT_EQ(offs, 2);
}

// ---- pictures ---------------------------------------------------------------------------

TEST_F(FieldInsert, PictureSizeFollowsTheFormat) {
  struct TCase {
    const char* Format;
    int32_t W, H;  // 0, 0: the picture's own size
  };
  // The picture is 200 x 100. A width given outright sets the height by the ratio, and the limits
  // then change only that computed side: width=100 gives 50, which maxheight=20 cuts to 20. With
  // limits alone the ratio is kept: maxwidth=100 gives 100 x 50, then maxheight=20 gives 40 x 20.
  // Minimums come last, so maxwidth=50 minwidth=80 ends at 80 x 40.
  const std::vector<TCase> cases = {
      {"", 0, 0},
      {"width=100", 100, 50},
      {"height=50", 100, 50},
      {"width=30 height=40", 30, 40},
      {"width=100 maxheight=20", 100, 20},
      {"width=100 minheight=80", 100, 80},
      {"height=50 maxwidth=60", 60, 50},
      {"maxwidth=50", 50, 25},
      {"minheight=200", 400, 200},
      {"maxwidth=50 minwidth=80", 80, 40},
      {"maxwidth=400", 0, 0},
      {"maxwidth=100 maxheight=20", 40, 20},
      {"minwidth=300 minheight=120", 300, 150},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    Data()->Clear();
    Para(u"");
    auto stream = StreamOf(PngHeader(200, 100));
    int itemNo = 0, offs = 1;
    // Starts out false, so the check below also proves that the call sets it.
    bool formatOK = false;
    ASSERT_TRUE(InsertGraphic(Data(), itemNo, offs, stream.get(), zkvaBaseline, zkrftPng, U(c.Format), nullptr, nullptr,
                              formatOK));
    EXPECT_TRUE(formatOK);
    TZKGraphicItemInfo* pic = PictureAt(Data(), itemNo);
    ASSERT_NE(pic, nullptr);
    // Zero stays when the format changes nothing, as with maxwidth=400 for a picture 200 wide; the
    // item is then shown in the picture's own size.
    EXPECT_EQ(pic->GetImageWidth(), c.W);
    EXPECT_EQ(pic->GetImageHeight(), c.H);
    EXPECT_EQ(offs, 1);
  }
}

TEST_F(FieldInsert, HalvesRoundAwayFromZeroOrToEven) {
  // 3 x 1 at height 3 gives width 9; 3 x 2 at width 3 gives height 2;
  // 5 x 3 at width 3: 1.8 -> 2; 4 x 3 at width 2: 1.5 -> 2 (away from zero);
  // 5 x 5 scaled by maxwidth 3 stays exact; 2 x 5 by minwidth 5: 2.5x -> 5 x 12.5 -> 12 (to even).
  struct TCase {
    uint32_t GW, GH;
    const char* Format;
    int32_t W, H;
  };
  // The last two cases show rounding to even when a limit scales the picture: 5 * 5 / 2 = 12.5
  // gives 12, while 7 * 5 / 2 = 17.5 gives 18. Rounding away from zero would make the first 13.
  const std::vector<TCase> cases = {
      {4, 3, "width=2", 2, 2},
      {2, 5, "minwidth=5", 5, 12},
      {2, 7, "minwidth=5", 5, 18},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Format);
    Data()->Clear();
    Para(u"");
    auto stream = StreamOf(PngHeader(c.GW, c.GH));
    int itemNo = 0, offs = 1;
    bool formatOK = false;
    ASSERT_TRUE(
        InsertGraphic(Data(), itemNo, offs, stream.get(), zkvaBaseline, zkrftPng, U(c.Format), nullptr, nullptr, formatOK));
    EXPECT_EQ(PictureAt(Data(), itemNo)->GetImageWidth(), c.W);
    EXPECT_EQ(PictureAt(Data(), itemNo)->GetImageHeight(), c.H);
  }
}

TEST_F(FieldInsert, PictureSplitsTheFieldsTextAndTakesItsBackground) {
  Para(u"ab");
  auto stream = StreamOf(PngHeader(20, 10));
  int itemNo = 0, offs = 2;
  bool formatOK = false;
  // The field type says only that this is some picture; the kind checked further down is found
  // from the bytes.
  ASSERT_TRUE(InsertGraphic(Data(), itemNo, offs, stream.get(), zkvaBaseline, zkrftGraphic,
                            u"align=absmiddle padding=2 borderwidth=1 hspace=3 vspace=4 bordercolor=#00ff00", nullptr,
                            nullptr, formatOK));
  EXPECT_TRUE(formatOK);
  EXPECT_EQ(Dump(Data()), "¶s0\"a\"|<pic>|s0\"b\"");
  // The position is behind the picture and in front of the item with "b".
  EXPECT_EQ(itemNo, 1);
  EXPECT_EQ(offs, 1);
  TZKGraphicItemInfo* pic = PictureAt(Data(), 1);
  EXPECT_EQ(pic->GetVAlign(), zkvaAbsMiddle);
  // Taken from the background of the text style the field stood in, not from the format.
  EXPECT_EQ(pic->GetBackgroundColor(), Yellow);
  EXPECT_EQ(pic->GetPadding(), 2);
  EXPECT_EQ(pic->GetBorderWidthValue(), 1);
  EXPECT_EQ(pic->GetHSpacing(), 3);
  EXPECT_EQ(pic->GetVSpacing(), 4);
  EXPECT_EQ(pic->GetBorderColor(), 0u);  // the border colour of the format is not applied
  ASSERT_NE(pic->GetGraphic(), nullptr);
  EXPECT_EQ(pic->GetGraphic()->GetGraphicType(), zkgkPNG);
  EXPECT_EQ(pic->GetGraphic()->GetWidth(), 20);
}

TEST_F(FieldInsert, PictureLengthsAreConvertedToTheStylesUnits) {
  // Lengths in a format are pixels. One pixel is 15 twips at 96 pixels per inch (1440 / 96), so
  // 100 becomes 1500 and a padding of 2 becomes 30.
  Doc.GetStyle()->SetUnits(zkstuTwips);
  Para(u"");
  auto stream = StreamOf(PngHeader(200, 100));
  int itemNo = 0, offs = 1;
  bool formatOK = false;
  ASSERT_TRUE(InsertGraphic(Data(), itemNo, offs, stream.get(), zkvaBaseline, zkrftPng, u"width=100 padding=2", nullptr,
                            nullptr, formatOK));
  TZKGraphicItemInfo* pic = PictureAt(Data(), itemNo);
  EXPECT_EQ(pic->GetImageWidth(), 1500);
  // The ratio is kept through the conversion: 50 pixels, or 750 twips.
  EXPECT_EQ(pic->GetImageHeight(), 750);
  EXPECT_EQ(pic->GetPadding(), 30);
}

TEST_F(FieldInsert, PictureKindsAreRecognised) {
  struct TCase {
    const char* What;
    TBytes Bytes;
    TZKReportFieldType FieldType;
    TZKGraphicType Kind;
    int32_t W, H;
  };
  // A bitmap field also takes PNG bytes, and the kind reported is then that of the bytes. The
  // negative height of a top-down bitmap is given as a positive size.
  const std::vector<TCase> cases = {
      {"png", PngHeader(7, 5), zkrftPng, zkgkPNG, 7, 5},
      {"gif", GifHeader(300, 2), zkrftGif, zkgkGIF, 300, 2},
      {"jpeg", JpegHeader(640, 480), zkrftJpeg, zkgkJPEG, 640, 480},
      {"bitmap", BmpHeader(3, 4), zkrftBitmap, zkgkBitmap, 3, 4},
      {"top-down bitmap", BmpHeader(3, -4), zkrftBitmap, zkgkBitmap, 3, 4},
      {"bitmap as the drawing layer saves it", PngHeader(6, 2), zkrftBitmap, zkgkPNG, 6, 2},
      {"tiff", TiffHeader(9, 260), zkrftTiff, zkgkTIFF, 9, 260},
      {"icon", IconHeader(0, 16), zkrftIcon, zkgkIcon, 256, 16},
      {"detected from a blob", JpegHeader(10, 20), zkrftBlob, zkgkJPEG, 10, 20},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto stream = StreamOf(c.Bytes);
    std::unique_ptr<TZKGraphicFM> g = LoadFieldGraphic(stream.get(), c.FieldType);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetGraphicType(), c.Kind);
    EXPECT_EQ(g->GetWidth(), c.W);
    EXPECT_EQ(g->GetHeight(), c.H);
    // The picture keeps the bytes just as they were read and does not encode them again.
    EXPECT_EQ(g->GetEncodedBytes(), c.Bytes);
  }
}

TEST_F(FieldInsert, UnreadablePicturesInsertNothing) {
  struct TCase {
    const char* What;
    TBytes Bytes;
    TZKReportFieldType FieldType;
  };
  TBytes cutPng = PngHeader(5, 5);
  // Twenty bytes hold the width but stop right before the height.
  cutPng.resize(20);
  TBytes cutJpeg = JpegHeader(5, 5);
  // Twelve bytes end inside the segment with the size, before the height and width.
  cutJpeg.resize(12);
  // Most of these fail on their contents, but one is a sound PNG in a JPEG field: a field of a
  // definite kind does not accept just any picture.
  const std::vector<TCase> cases = {
      {"not a picture", Utf8Bytes("hello, world"), zkrftGraphic},
      {"empty", TBytes{}, zkrftPng},
      {"header cut short", cutPng, zkrftPng},
      {"jpeg without a frame", cutJpeg, zkrftJpeg},
      {"zero size", PngHeader(0, 5), zkrftPng},
      {"another kind than the field's", PngHeader(5, 5), zkrftJpeg},
      {"metafile", Utf8Bytes("\xD7\xCD\xC6\x9A\0\0"), zkrftMetafile},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Data()->Clear();
    Para(u"ab");
    auto stream = StreamOf(c.Bytes);
    int itemNo = 0, offs = 2;
    bool formatOK = false;
    EXPECT_FALSE(InsertGraphic(Data(), itemNo, offs, stream.get(), zkvaBaseline, c.FieldType, u"width=5", nullptr, nullptr,
                               formatOK));
    // The format itself is fine, so it must not be blamed for a picture that could not be read.
    EXPECT_TRUE(formatOK);
    // The text is whole again or was never split; a failed insert leaves neither a divided item
    // nor a moved position.
    EXPECT_EQ(Dump(Data()), "¶s0\"ab\"");
    EXPECT_EQ(itemNo, 0);
    EXPECT_EQ(offs, 2);
  }
  int itemNo = 0, offs = 2;
  bool formatOK = false;
  // No stream at all is refused like one that cannot be read.
  EXPECT_FALSE(InsertGraphic(Data(), itemNo, offs, nullptr, zkvaBaseline, zkrftPng, u"", nullptr, nullptr, formatOK));
}

TEST_F(FieldInsert, PictureReaderThatThrowsGivesNoPicture) {
  // A reader's exception must not reach the caller: the loader turns it into "no picture", as for
  // bytes it does not know.
  ZKFieldInsertServices().LoadGraphic = [](TStream&, TZKGraphicType) -> std::unique_ptr<TZKGraphicFM> {
    throw EReadError(u"broken picture");
  };
  auto stream = StreamOf(PngHeader(5, 5));
  EXPECT_EQ(LoadFieldGraphic(stream.get(), zkrftPng), nullptr);
}

TEST_F(FieldInsert, UnknownFormatItemIsReportedAndTheRestApplied) {
  Para(u"");
  auto stream = StreamOf(PngHeader(200, 100));
  int itemNo = 0, offs = 1;
  // Starts out true here, so the call has to clear it.
  bool formatOK = true;
  ASSERT_TRUE(InsertGraphic(Data(), itemNo, offs, stream.get(), zkvaBaseline, zkrftPng, u"width=100 sparkle=3", nullptr,
                            nullptr, formatOK));
  EXPECT_FALSE(formatOK);
  // The known word still works: reporting the unknown one does not stop the rest of the format.
  EXPECT_EQ(PictureAt(Data(), itemNo)->GetImageWidth(), 100);
}

namespace {

// A field object that lays out the picture items made from its values.
class TLayoutFieldObject : public TZKReportCustomFieldObject {
 public:
  TZKReportFieldType GetFieldType(const UnicodeString&, TZKReportFieldType, bool) override { return zkrftPng; }
  bool GetValue(const UnicodeString&, UnicodeString&, Variant&, std::unique_ptr<TStream>&, int32_t&, void*&,
                bool) override {
    return false;
  }
  // Sets the width alone, so the test can tell by the other properties whether the format was
  // applied as well. The two pointers are only noted for comparison.
  void ApplyToImageItem(TZKGraphicItemInfo* Item, TCustomZKData* ZKData, void* CustomData) override {
    Item->SetImageWidth(7);
    SeenData = ZKData;
    SeenCustom = CustomData;
  }
  TCustomZKData* SeenData = nullptr;
  void* SeenCustom = nullptr;
};

}  // namespace

TEST_F(FieldInsert, FieldObjectAloneLaysOutThePicture) {
  Para(u"");
  TLayoutFieldObject object;
  int custom = 0;
  auto stream = StreamOf(PngHeader(200, 100));
  int itemNo = 0, offs = 1;
  bool formatOK = false;
  // With a field object given, the format is passed over: the width is the object's 7 and not 100,
  // while height and padding stay 0. The caller's custom pointer reaches the object unchanged.
  ASSERT_TRUE(InsertGraphic(Data(), itemNo, offs, stream.get(), zkvaBaseline, zkrftPng, u"width=100 padding=3", &object,
                            &custom, formatOK));
  TZKGraphicItemInfo* pic = PictureAt(Data(), itemNo);
  EXPECT_EQ(pic->GetImageWidth(), 7);
  EXPECT_EQ(pic->GetImageHeight(), 0);
  EXPECT_EQ(pic->GetPadding(), 0);
  EXPECT_EQ(object.SeenData, Data());
  EXPECT_EQ(object.SeenCustom, &custom);
}

TEST_F(FieldInsert, ObjectsInsertCopiesOfPictures) {
  Para(u"ab");
  // Lives on the stack, so the document must take a copy: an item that owned this one would delete
  // an object that was never allocated.
  TZKEncodedGraphicFM picture(zkgkGIF, GifHeader(40, 20), 40, 20);
  int itemNo = 0, offs = 2;
  bool formatOK = false;
  ASSERT_TRUE(InsertObject(Data(), itemNo, offs, &picture, u"width=20", formatOK));
  EXPECT_TRUE(formatOK);
  EXPECT_EQ(Dump(Data()), "¶s0\"a\"|<pic>|s0\"b\"");
  TZKGraphicItemInfo* pic = PictureAt(Data(), itemNo);
  ASSERT_NE(pic->GetGraphic(), nullptr);
  EXPECT_NE(pic->GetGraphic(), &picture);
  // The format is applied to objects too: 40 x 20 at width 20 gives height 10.
  EXPECT_EQ(pic->GetImageHeight(), 10);

  // An object that is not a picture and a null pointer are both refused, and the item count of 3
  // shows that nothing was added.
  TStringList notAPicture;
  int i2 = 0, o2 = 1;
  EXPECT_FALSE(InsertObject(Data(), i2, o2, &notAPicture, u"", formatOK));
  EXPECT_FALSE(InsertObject(Data(), i2, o2, nullptr, u"", formatOK));
  EXPECT_EQ(Data()->GetItemCount(), 3);
}

// ---- documents ----------------------------------------------------------------------------

namespace {

// Records what the document loader was asked and loads like the text loader,
// or as a stand-in for another format.
struct TLoaderProbe {
  int Calls = 0;
  TZKYesNoAuto Unicode = zkynaNo;
  TZKLoadFormats Formats;
};

// Reads a tiny stand-in for native-format streams: lines of text, "¶" at the
// start of a line starting a paragraph of style 0, "*" a paragraph of style 1,
// "#" a list marker paragraph.
bool InsertStandIn(TCustomZKData& Data, TStream& Stream, int Index) {
  const TBytes b = Stream.ReadAllBytes();
  UnicodeString text = UTF8ToString(std::string(b.begin(), b.end()));
  // Tested before anything is inserted, so a stream of another kind is refused with the document
  // unchanged.
  if (text.rfind(u"ZKF:", 0) != 0) return false;
  TStringList lines;
  lines.SetText(text.substr(4));
  for (int i = 0; i < lines.GetCount(); ++i) {
    UnicodeString line = lines[i];
    // An empty line has no first character to read the kind from.
    if (line.empty()) continue;
    const Char kind = line[0];
    line.erase(0, 1);
    if (kind == u'#') {
      auto marker = std::make_unique<TZKListMarkerItemInfo>(&Data);
      marker->SetParaNo(0);
      // The marker and its text are two items, so the index moves on twice. The text gets
      // paragraph number -1, which makes it continue the marker's paragraph.
      Data.InsertItem(Index++, u"", std::move(marker));
      ZKInsertStringW(&Data, Index++, line, 0, -1, u"");
    } else {
      // Only "*" selects paragraph style 1; any other first character is dropped as well and gives
      // style 0.
      ZKInsertStringW(&Data, Index++, line, 0, kind == u'*' ? 1 : 0, u"");
    }
  }
  return true;
}

}  // namespace

TEST_F(FieldInsert, EmptyDocumentStreamInsertsNothing) {
  Para(u"ab");
  TMemoryStream empty;
  int itemNo = 0, offs = 2;
  bool formatOK = false;
  // An empty stream and a null one count as success with nothing to insert, unlike pictures, where
  // both are failures.
  EXPECT_TRUE(InsertDocument(Data(), &Scratch, itemNo, offs, &empty, zkrftRTF, u"", formatOK));
  EXPECT_TRUE(InsertDocument(Data(), &Scratch, itemNo, offs, nullptr, zkrftRTF, u"", formatOK));
  EXPECT_TRUE(formatOK);
  EXPECT_EQ(Dump(Data()), "¶s0\"ab\"");
}

TEST_F(FieldInsert, DocumentFieldTypesChooseTheFormatsTried) {
  struct TCase {
    TZKReportFieldType FieldType;
    TZKYesNoAuto Unicode;
    TZKLoadFormats Formats;
  };
  // Fields of unknown content allow the widest choice of formats, memos only those that are text,
  // and the rest just their own. The encoding is left open where the type does not settle it: an
  // 8-bit memo is never tried as Unicode, a Unicode memo always.
  const std::vector<TCase> cases = {
      {zkrftBlob, zkynaAuto, {zklfText, zklfHTML, zklfRTF, zklfZKF, zklfDocX}},
      {zkrftDocument, zkynaAuto, {zklfText, zklfHTML, zklfRTF, zklfZKF, zklfDocX}},
      {zkrftAnsiMemo, zkynaNo, {zklfText, zklfHTML, zklfRTF}},
      {zkrftUnicodeMemo, zkynaYes, {zklfText, zklfHTML, zklfRTF}},
      {zkrftRTF, zkynaNo, {zklfRTF}},
      {zkrftDocX, zkynaNo, {zklfDocX}},
      {zkrftHTML, zkynaNo, {zklfHTML}},
      {zkrftMarkdown, zkynaNo, {zklfMarkdown}},
      {zkrftZKF, zkynaAuto, {zklfZKF}},
  };
  TLoaderProbe probe;
  // Notes what it was asked for and refuses, so no document has to be read and the field's text
  // must stay as it is.
  ZKFieldInsertServices().LoadFromStreamEx = [&probe](TCustomScrivane&, TStream&, TZKYesNoAuto U, TZKLoadFormats F,
                                                      TZKLoadFormat&) {
    ++probe.Calls;
    probe.Unicode = U;
    probe.Formats = F;
    return false;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.FieldType));
    Data()->Clear();
    Para(u"ab");
    // Starts the count afresh, so the expected single call is the one of this case.
    probe = TLoaderProbe();
    auto stream = StreamOf(Utf8Bytes("x"));
    int itemNo = 0, offs = 2;
    bool formatOK = false;
    // The ZKF type passes through the loader only with font properties.
    const UnicodeString format = c.FieldType == zkrftZKF ? u"fontname" : u"";
    EXPECT_FALSE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), c.FieldType, format, formatOK));
    EXPECT_EQ(probe.Calls, 1);
    EXPECT_EQ(probe.Unicode, c.Unicode);
    EXPECT_EQ(probe.Formats, c.Formats);
    EXPECT_EQ(Dump(Data()), "¶s0\"ab\"");
  }
  // Types that do not hold documents are turned away before the loader is asked.
  for (TZKReportFieldType other : {zkrftText, zkrftInteger, zkrftPng, zkrftGraphic}) {
    probe = TLoaderProbe();
    auto stream = StreamOf(Utf8Bytes("x"));
    int itemNo = 0, offs = 2;
    bool formatOK = false;
    EXPECT_FALSE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), other, u"", formatOK));
    EXPECT_EQ(probe.Calls, 0);
  }
}

TEST_F(FieldInsert, MemoTextIsInsertedAsLines) {
  struct TCase {
    const char* What;
    TBytes Bytes;
    TZKReportFieldType FieldType;
  };
  // The same two lines in five encodings. In the first the umlaut is the UTF-8 pair C3 BC, in
  // UTF-16 it is FC 00. The literal with the mark is in two parts because a hex escape takes in
  // all hex digits that follow, and "1" would be one.
  const std::vector<TCase> cases = {
      {"8-bit memo", Utf8Bytes("1\r\n2\xC3\xBC"), zkrftAnsiMemo},
      {"Unicode memo", TBytes{'1', 0, '\r', 0, '\n', 0, '2', 0, 0xFC, 0}, zkrftUnicodeMemo},
      {"blob with a UTF-8 mark", Utf8Bytes("\xEF\xBB\xBF" "1\n2\xC3\xBC"), zkrftBlob},
      {"blob in UTF-16 with a mark", TBytes{0xFF, 0xFE, '1', 0, '\n', 0, '2', 0, 0xFC, 0}, zkrftDocument},
      {"blob in UTF-16 detected", TBytes{'1', 0, '\n', 0, '2', 0, 0xFC, 0}, zkrftBlob},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Data()->Clear();
    Para(u"[]");
    auto stream = StreamOf(c.Bytes);
    int itemNo = 0, offs = 2;
    bool formatOK = false;
    EXPECT_TRUE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), c.FieldType, u"", formatOK));
    // The first line goes into the field's own text and the second starts a paragraph that also
    // takes the rest, "]".
    EXPECT_EQ(Dump(Data()), "¶s0\"[1\"|¶s0\"2ü]\"");
    EXPECT_EQ(itemNo, 1);
    EXPECT_EQ(offs, 3);
  }
}

TEST_F(FieldInsert, RichFormatsThatNoReaderTakesInsertNothing) {
  ZKFieldInsertServices().LoadFromStreamEx = [](TCustomScrivane&, TStream&, TZKYesNoAuto, TZKLoadFormats,
                                                TZKLoadFormat&) { return false; };
  Para(u"ab");
  // For these types a refusal is final: the bytes are not inserted as plain text instead, which
  // would show markup in the report.
  for (TZKReportFieldType t : {zkrftRTF, zkrftHTML, zkrftDocX, zkrftMarkdown}) {
    auto stream = StreamOf(Utf8Bytes("{\\rtf1 x}"));
    int itemNo = 0, offs = 2;
    bool formatOK = false;
    EXPECT_FALSE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), t, u"", formatOK));
  }
  EXPECT_EQ(Dump(Data()), "¶s0\"ab\"");
}

TEST_F(FieldInsert, NativeDocumentWithoutFontGoesStraightIntoTheField) {
  int loads = 0;
  // Counts its calls, so the test can show that a native document with no font words in its format
  // does not go through the scratch control.
  ZKFieldInsertServices().LoadFromStreamEx = [&loads](TCustomScrivane&, TStream&, TZKYesNoAuto, TZKLoadFormats,
                                                      TZKLoadFormat&) {
    ++loads;
    return false;
  };
  ZKFieldInsertServices().InsertZKFFromStream = &InsertStandIn;
  Para(u"ab", 1);
  auto stream = StreamOf(Utf8Bytes("ZKF:¶X\n*Y"));
  int itemNo = 0, offs = 2;
  bool formatOK = false;
  EXPECT_TRUE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), zkrftZKF, u"", formatOK));
  EXPECT_EQ(loads, 0);
  // "X" continues the field's paragraph (and takes its style); the rest of
  // the field's text continues the last inserted paragraph, in its style.
  EXPECT_EQ(Dump(Data()), "¶s0\"a\"|s0\"X\"|¶s0\"Y\"|s0\"b\"");
  EXPECT_EQ(Data()->GetItemPara(1), 1);
  EXPECT_EQ(Data()->GetItemPara(2), 1);
  EXPECT_EQ(Data()->GetItemPara(3), 1);
  // The position is behind "Y", in the item that was inserted last, and not at the start of the
  // item with "b", number 3.
  EXPECT_EQ(itemNo, 2);
  EXPECT_EQ(offs, 2);
}

TEST_F(FieldInsert, NativeDocumentReplacesAnEmptiedField) {
  ZKFieldInsertServices().InsertZKFFromStream = &InsertStandIn;
  Para(u"first");
  Data()->AddNLW(u"", 0, 1);  // the field code was the whole paragraph
  Data()->GetItem(1)->SetPageBreakBefore(true);
  Para(u"last");
  auto stream = StreamOf(Utf8Bytes("ZKF:¶X\n¶Y"));
  int itemNo = 1, offs = 1;
  ASSERT_TRUE(InsertZKFStream(Data(), itemNo, offs, stream.get()));
  // The emptied item is gone, not left as a blank line, and its paragraph style and page break
  // pass to the first inserted paragraph. The neighbours before and behind keep paragraphs of
  // their own.
  EXPECT_EQ(Dump(Data()), "¶s0\"first\"|¶s0\"X\"|¶s0\"Y\"|¶s0\"last\"");
  EXPECT_TRUE(Data()->GetItem(1)->GetPageBreakBefore());
  EXPECT_EQ(Data()->GetItemPara(1), 1);
  EXPECT_EQ(itemNo, 2);
  EXPECT_EQ(offs, 2);
}

TEST_F(FieldInsert, NativeDocumentWithItsOwnListMarkerReplacesTheFieldsMarker) {
  ZKFieldInsertServices().InsertZKFFromStream = &InsertStandIn;
  // The field stands in a list: item 0 is the marker, and item 1 is its emptied text, which
  // continues the marker's paragraph.
  Data()->AddListMarker(0, 0, 0);
  Data()->AddNLW(u"", 0, -1);
  auto stream = StreamOf(Utf8Bytes("ZKF:#item"));
  int itemNo = 1, offs = 1;
  ASSERT_TRUE(InsertZKFStream(Data(), itemNo, offs, stream.get()));
  // Just one marker remains; keeping the field's as well would give two in one paragraph.
  EXPECT_EQ(Dump(Data()), "¶<marker>|s0\"item\"");
  EXPECT_EQ(itemNo, 1);
  EXPECT_EQ(offs, 5);
}

TEST_F(FieldInsert, UnreadableNativeDocumentLeavesTheFieldAsItWas) {
  ZKFieldInsertServices().InsertZKFFromStream = &InsertStandIn;
  Para(u"ab");
  // The text lacks the prefix the reader looks for, so the reader refuses it.
  auto stream = StreamOf(Utf8Bytes("not native"));
  int itemNo = 0, offs = 2;
  bool formatOK = false;
  EXPECT_FALSE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), zkrftZKF, u"", formatOK));
  EXPECT_EQ(Dump(Data()), "¶s0\"ab\"");

  // Unlike a picture reader's exception, this one is passed on to the caller, but the field's text
  // has to be whole when it arrives.
  ZKFieldInsertServices().InsertZKFFromStream = [](TCustomZKData&, TStream&, int) -> bool {
    throw EReadError(u"Invalid stream format");
  };
  auto again = StreamOf(Utf8Bytes("ZKF:¶X"));
  EXPECT_THROW(InsertZKFStream(Data(), itemNo, offs, again.get()), EReadError);
  EXPECT_EQ(Dump(Data()), "¶s0\"ab\"");
}

TEST_F(FieldInsert, FontWordsPassTheDocumentThroughTheScratchControl) {
  TZKTextStyle* field = Doc.GetStyle()->GetTextStyles()[1];
  field->SetFontName(u"Field Serif");
  field->SetSize(17);
  int saves = 0;
  // Puts a document with a font of its own into the scratch control and reports the native format,
  // as a real loader would after a successful read.
  ZKFieldInsertServices().LoadFromStreamEx = [](TCustomScrivane& S, TStream&, TZKYesNoAuto, TZKLoadFormats,
                                                TZKLoadFormat& Loaded) {
    S.GetStyle()->GetTextStyles()[0]->SetFontName(u"Loaded Sans");
    S.GetZKData()->AddNLW(u"Y", 0, 0);
    Loaded = zklfZKF;
    return true;
  };
  // Writes the scratch text in the form that InsertStandIn reads, so the document makes the full
  // round: loaded, given the field's font, saved and inserted.
  ZKFieldInsertServices().SaveZKFToStream = [&saves](TCustomScrivane& S, TStream& Out) {
    ++saves;
    const std::string text = "ZKF:¶" + ToUtf8(S.GetAllText());
    Out.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  };
  ZKFieldInsertServices().InsertZKFFromStream = &InsertStandIn;
  Data()->AddNLW(u"ab", 1, 0);
  auto stream = StreamOf(Utf8Bytes("whatever"));
  int itemNo = 0, offs = 3;
  bool formatOK = false;
  // The words of the format are matched without regard to case.
  EXPECT_TRUE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), zkrftZKF, u"fontname FONTSIZE", formatOK));
  EXPECT_TRUE(formatOK);
  EXPECT_EQ(saves, 1);
  // Looked up in the scratch control because the font is set there before saving; the simple
  // reader used here inserts in style 0 and would not carry it over.
  EXPECT_EQ(Scratch.GetStyle()->GetTextStyles()[0]->GetFontName(), u"Field Serif");
  EXPECT_EQ(Scratch.GetStyle()->GetTextStyles()[0]->GetSize(), 17);
  EXPECT_EQ(Dump(Data()), "¶s1\"ab\"|s0\"Y\"");

  // An unknown word is reported; the known ones still apply.
  Data()->Clear();
  Data()->AddNLW(u"", 1, 0);
  auto again = StreamOf(Utf8Bytes("whatever"));
  // The position is set again by hand, since the first call moved it and the document has been
  // cleared since.
  itemNo = 0;
  offs = 1;
  EXPECT_TRUE(InsertDocument(Data(), &Scratch, itemNo, offs, again.get(), zkrftDocument, u"fontname glitter", formatOK));
  EXPECT_FALSE(formatOK);
  EXPECT_EQ(Scratch.GetStyle()->GetTextStyles()[0]->GetFontName(), u"Field Serif");
}

TEST_F(FieldInsert, ScratchIsClearedBeforeEachDocument) {
  // Text from an earlier field; without clearing, it would be inserted in front of the new value.
  Scratch.GetZKData()->AddNLW(u"left over", 0, 0);
  Para(u"[]");
  auto stream = StreamOf(Utf8Bytes("new"));
  int itemNo = 0, offs = 2;
  bool formatOK = false;
  EXPECT_TRUE(InsertDocument(Data(), &Scratch, itemNo, offs, stream.get(), zkrftAnsiMemo, u"", formatOK));
  EXPECT_EQ(Dump(Data()), "¶s0\"[new]\"");
  EXPECT_EQ(Scratch.GetAllText(), u"new");
}

// A style can protect single properties with its options. Here one keeps its font name and another
// its colour, while both take everything else that was selected.
TEST(ApplyFieldFont, TakesTheSelectedPropertiesUnlessAStyleKeepsThem) {
  TZKTextStyle field;
  field.SetFontName(u"Field");
  field.SetSize(21);
  field.SetColor(Red);
  field.SetBackColor(Yellow);
  TZKStyle loaded;
  TZKTextStyles& texts = loaded.GetTextStyles();
  TZKTextStyle* keepName = texts.Add();
  keepName->SetOptions({zktsoKeepFontName});
  TZKTextStyle* keepColor = texts.Add();
  keepColor->SetOptions({zktsoKeepColor});
  TZKListStyle* list = loaded.GetListStyles().Add();
  TZKListLevel* textLevel = list->AddLevel();
  TZKListLevel* imageLevel = list->AddLevel();
  // A level that shows a picture has no text to draw, so its font is expected to stay as it was,
  // at size 10.
  imageLevel->SetListType(zkltImage);

  ApplyFieldFont(field, texts, loaded.GetListStyles(), {zkrfpFontName, zkrfpFontSize, zkrfpTextColor, zkrfpBackColor});
  EXPECT_EQ(texts[0]->GetFontName(), u"Field");
  EXPECT_EQ(texts[0]->GetColor(), Red);
  EXPECT_EQ(texts[0]->GetBackColor(), Yellow);
  EXPECT_EQ(texts[0]->GetSize(), 21);
  EXPECT_EQ(keepName->GetFontName(), u"sans-serif");
  EXPECT_EQ(keepName->GetColor(), Red);
  EXPECT_EQ(keepColor->GetFontName(), u"Field");
  // Only the text colour is protected by this option; the background on the next line is still
  // taken over.
  EXPECT_EQ(keepColor->GetColor(), TAlphaColors::Black);
  EXPECT_EQ(keepColor->GetBackColor(), Yellow);
  EXPECT_EQ(textLevel->GetFont().GetColor(), Red);
  EXPECT_EQ(textLevel->GetFont().GetSize(), 21);
  EXPECT_EQ(textLevel->GetFont().GetName(), u"sans-serif");  // levels take no font name
  EXPECT_EQ(imageLevel->GetFont().GetSize(), 10);

  TZKStyle untouched;
  // With just the background selected, the font name must stay at its default although the field
  // has another.
  ApplyFieldFont(field, untouched.GetTextStyles(), untouched.GetListStyles(), {zkrfpBackColor});
  EXPECT_EQ(untouched.GetTextStyles()[0]->GetFontName(), u"sans-serif");
  EXPECT_EQ(untouched.GetTextStyles()[0]->GetBackColor(), Yellow);
}

TEST(FieldGraphicReader, ArbitraryAndCutBytesNeverCrash) {
  // A fixed seed gives the same bytes in each run, so a failure can be repeated. The values are
  // reduced with % because the results of the library's distributions may differ between
  // implementations.
  std::mt19937 rng(20261226);
  std::vector<TBytes> seeds = {PngHeader(30, 20), GifHeader(3, 4), JpegHeader(8, 9), BmpHeader(5, -6), TiffHeader(7, 8),
                               IconHeader(16, 16)};
  // No particular answer is expected for damaged bytes: either no picture, or one whose size is
  // positive in both directions, which later scaling divides by.
  auto check = [](const TBytes& B) {
    auto stream = StreamOf(B);
    for (TZKReportFieldType t : {zkrftGraphic, zkrftPng, zkrftJpeg, zkrftTiff, zkrftBitmap}) {
      // The attempt before this one may have moved the position, and the next type has to see the
      // bytes from the start.
      stream->SetPosition(0);
      std::unique_ptr<TZKGraphicFM> g = LoadFieldGraphic(stream.get(), t);
      if (g) {
        EXPECT_GT(g->GetWidth(), 0);
        EXPECT_GT(g->GetHeight(), 0);
      }
    }
  };
  for (const TBytes& seed : seeds) {
    // Tries each length from no bytes to the full header, so a read past the end would show at
    // whichever field is cut.
    for (size_t n = 0; n <= seed.size(); ++n) check(TBytes(seed.begin(), seed.begin() + static_cast<std::ptrdiff_t>(n)));
    for (int round = 0; round < 200; ++round) {
      TBytes b = seed;
      // Changes up to three bytes, fewer if the same place is drawn twice, so that much of the
      // header stays valid and the reader gets past its first tests.
      for (int k = 0; k < 3; ++k) b[rng() % b.size()] = static_cast<uint8_t>(rng());
      check(b);
    }
  }
  for (int round = 0; round < 300; ++round) {
    // Lengths from 0 to 63, the empty stream included.
    TBytes b(rng() % 64);
    for (uint8_t& x : b) x = static_cast<uint8_t>(rng());
    check(b);
  }
}
