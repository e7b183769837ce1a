// The RTF writer: text escapes, tables of fonts and colours, pictures, item
// hooks, and round trips through the RTF reader.
#include "scrivane/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "DocFormatTestSupport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/RtfReader.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

// A document is saved to RTF and then either searched for expected fragments or loaded into a
// second fixture and compared with the source. Saved turns the document into a string for these
// checks, while text escaping and picture output are also tested by calling their functions
// directly. Round trips use a separate fixture with its own Style, so formatting has to travel
// through the RTF itself. Lengths are in pixels, 15 twips each, except in the test that switches
// the style's units.
std::string Saved(TCustomZKData& D) {
  TBytesStream s;
  SaveRTF(D, s);
  const TBytes b = s.GetBytes();
  return std::string(b.begin(), b.end());
}

struct TEscapeCase {
  const char16_t* Text;
  const char* Rtf;
};

class RtfTextTest : public ::testing::TestWithParam<TEscapeCase> {};

TEST_P(RtfTextTest, TextIsWrittenInSevenBits) { EXPECT_EQ(ZKRTFText(GetParam().Text), GetParam().Rtf); }

INSTANTIATE_TEST_SUITE_P(Cases, RtfTextTest,
                         ::testing::Values(TEscapeCase{u"plain", "plain"}, TEscapeCase{u"a{b}\\", "a\\{b\\}\\\\"},
                                           TEscapeCase{u"caf\u00e9", "caf\\u233\\'e9"},
                                           TEscapeCase{u"\u20ac", "\\u8364\\'80"},
                                           TEscapeCase{u"\u0416", "\\u1046?"},
                                           TEscapeCase{u"\U0001F600", "\\u-10179?\\u-8704?"},
                                           TEscapeCase{u"a\tb\x01", "a\\tab b"}));

class RtfWriterTest : public ::testing::Test, public test::TDocFixture {};

TEST_F(RtfWriterTest, HeaderHasTheFontAndColourTables) {
  // Text style 2 is the fixture's red one.
  Data.AddNLW(u"x", 2, 0);
  const std::string rtf = Saved(Data);
  // Searching backwards from position 0 can match just at the start, so this is a prefix test.
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0", 0), 0u);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 sans-serif;}}"), std::string::npos);
  // Entry 0 is the empty automatic colour, so black is 1 and red is 2, which explains \cf2 below.
  // Black is listed although the item is red, because the table is filled from the style list and
  // not from the styles in use.
  EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\f0\\fs20\\cf2 x}\\par"), std::string::npos);
  EXPECT_EQ(rtf.back(), '}');
}

TEST_F(RtfWriterTest, PicturesAreWrittenAsPictGroups) {
  TZKGraphicFM* png = nullptr;
  auto g = TZKGraphicHandler::CreateFromBytes(test::Png());
  // g keeps ownership; png is a plain pointer to the same graphic and is valid as long as g lives.
  png = g.get();
  TBytesStream s;
  // A display size of 0 by 0 means the image's own size: 2 and 3 pixels become goals of 30 and 45
  // twips.
  ASSERT_TRUE(ZKSaveImageToRTF(s, Style.get(), png, 0, 0, {zkrtfoSavePictures}, nullptr, 0xFFFFFFFF, 0, false));
  TBytes b = s.GetBytes();
  std::string rtf(b.begin(), b.end());
  EXPECT_EQ(rtf.rfind("{\\pict\\pngblip\\picw2\\pich3\\picwgoal30\\pichgoal45\r\n89504e47", 0), 0u);
  EXPECT_EQ(rtf.back(), '}');

  TBytesStream tagged;
  // A given size replaces the natural one in the goal values, 20 and 10 pixels becoming 300 and
  // 150 twips, while \picw and \pich still hold the image's pixels.
  ASSERT_TRUE(ZKSaveImageToRTF(tagged, Style.get(), png, 20, 10, {zkrtfoSavePictures}, nullptr, 0xFFFFFFFF, 42, true));
  b = tagged.GetBytes();
  EXPECT_EQ(std::string(b.begin(), b.end()).rfind("{\\pict\\bliptag42\\pngblip\\picw2\\pich3\\picwgoal300\\pichgoal150", 0),
            0u);

  TBytesStream none;
  // Three refusals: pictures not asked for, a GIF, and no graphic at all. They share one stream,
  // so its size of 0 shows that none of them left a partial group behind.
  EXPECT_FALSE(ZKSaveImageToRTF(none, Style.get(), png, 0, 0, {}, nullptr, 0xFFFFFFFF, 0, false));
  TZKEncodedGraphicFM gif(zkgkGIF, {'G', 'I', 'F', '8', '9', 'a'}, 1, 1);
  EXPECT_FALSE(ZKSaveImageToRTF(none, Style.get(), &gif, 0, 0, {zkrtfoSavePictures}, nullptr, 0xFFFFFFFF, 0, false));
  EXPECT_FALSE(ZKSaveImageToRTF(none, Style.get(), nullptr, 0, 0, {zkrtfoSavePictures}, nullptr, 0xFFFFFFFF, 0, false));
  EXPECT_EQ(none.GetSize(), 0);
}

// An item that writes itself and adds its own colour.
class TStampItem : public TZKRectItemInfo, public IZKRTFItemExport {
  ZK_CLASS(TStampItem, TZKRectItemInfo)
  explicit TStampItem(TCustomZKData* D) : TZKRectItemInfo(D) { SetStyleNo(-300); }
  // Tables can be null and must be checked. The colour has to be added here, because its index is
  // looked up later, in SaveRTF.
  void FillRTFTables(TZKRTFTables* Tables, TZKIntegerList* Lists, TCustomZKData* D) override {
    if (Tables) Tables->AddColor(0xFF112233);
  }
  void SaveRTF(TStream& S, TCustomZKData* D, int ItemNo, int Level, TZKRTFSavingData& SavingData, TZKRTFDocType,
               bool HiddenParent) override {
    // The colour is written as its position in the table: after automatic, black and red it is
    // number 3. The text goes to the stream as it is, so the item must produce valid RTF itself.
    std::string text = "{\\stamp" + std::to_string(SavingData.GetColorIndex(0xFF112233)) + " item" +
                       std::to_string(ItemNo) + " level" + std::to_string(Level) + "}";
    S.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
};

TEST_F(RtfWriterTest, ItemsWriteThemselvesThroughTheirHooks) {
  Data.AddNLW(u"a", 0, 0);
  auto stamp = std::make_unique<TStampItem>(&Data);
  // Keeps the stamp in the paragraph of "a". This is set before the item is moved into Data, which
  // then owns it.
  stamp->SetSameAsPrev(true);
  Data.AddItem(u"", std::move(stamp));
  const std::string rtf = Saved(Data);
  // Black and red of the text styles come first.
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0;\\red17\\green34\\blue51;}"), std::string::npos);
  // The hook receives the item's own number, 1, and level 0 for an item directly in the document.
  EXPECT_NE(rtf.find("{\\stamp3 item1 level0}"), std::string::npos);
}

TEST_F(RtfWriterTest, RoundTripKeepsTextStylesListsTablesAndPictures) {
  test::BuildSample(Data, *Style);
  const std::string rtf = Saved(Data);
  // A new fixture starts with the same basic styles but shares no objects with the source.
  test::TDocFixture back;
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), back.Data);
  test::ExpectSameDocument(Data, back.Data);
  // Loading it again into the same document reuses every style.
  const int texts = back.Style->GetTextStyles().GetCount();
  const int paras = back.Style->GetParaStyles().GetCount();
  const int lists = back.Style->GetListStyles().GetCount();
  // The styles needed are there after the first load, so growing counts would mean that the reader
  // fails to match a style it added itself.
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), back.Data);
  EXPECT_EQ(back.Style->GetTextStyles().GetCount(), texts);
  EXPECT_EQ(back.Style->GetParaStyles().GetCount(), paras);
  EXPECT_EQ(back.Style->GetListStyles().GetCount(), lists);
}

// The chain is Data, first, back, second, again. Comparing back with again shows that nothing more
// changes once a document has passed through RTF.
TEST_F(RtfWriterTest, SavingTheLoadedDocumentGivesTheSameRtf) {
  test::BuildSample(Data, *Style);
  const std::string first = Saved(Data);
  test::TDocFixture back;
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(first.data()), first.size(), back.Data);
  test::TDocFixture again;
  const std::string second = Saved(back.Data);
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(second.data()), second.size(), again.Data);
  test::ExpectSameDocument(back.Data, again.Data);
}

// A table's cell padding: the horizontal one as the gap of each row, the
// vertical one as the rows' top and bottom padding in twips.
TEST_F(RtfWriterTest, TablesKeepTheirCellPadding) {
  // Two rows, so the row definition must appear twice. Padding of 6 pixels is 90 twips and 4
  // pixels is 60.
  auto t = TZKTableItemInfo::CreateEx(2, 2, &Data);
  t->SetCellHPadding(6);
  t->SetCellVPadding(4);
  Data.AddItem(u"", std::move(t));
  const std::string rtf = Saved(Data);
  size_t rows = 0;
  for (size_t at = rtf.find("\\trowd"); at != std::string::npos; at = rtf.find("\\trowd", at + 1)) {
    ++rows;
    // Cuts out one row definition, up to the end of its line, so that a match in another row
    // cannot satisfy the checks.
    const std::string def = rtf.substr(at, rtf.find("\r\n", at) - at);
    EXPECT_NE(def.find("\\trgaph90"), std::string::npos) << def;
    EXPECT_NE(def.find("\\trpaddt60\\trpaddft3\\trpaddb60\\trpaddfb3"), std::string::npos) << def;
  }
  EXPECT_EQ(rows, 2u);
}

TEST_F(RtfWriterTest, TwipUnitsRoundTrip) {
  Style->SetUnits(zkstuTwips);
  // The fixture has paragraph styles 0 and 1, so this one is number 2, as used for the item below.
  TZKParaStyle* p = Style->GetParaStyles().Add();
  p->SetLeftIndent(1440);
  Data.AddNLW(u"inch", 0, 2);
  const std::string rtf = Saved(Data);
  EXPECT_NE(rtf.find("\\li1440"), std::string::npos);
  test::TDocFixture back;
  // The target must use twips too; with pixels the same \li1440 would be read as 96.
  back.Style->SetUnits(zkstuTwips);
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), back.Data);
  EXPECT_EQ(back.Style->GetParaStyles().GetItem(back.Data.GetItemPara(0))->GetLeftIndent(), 1440);
}

}  // namespace
}  // namespace zk
