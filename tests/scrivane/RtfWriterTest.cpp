// The RTF writer: text escapes, tables of fonts and colours, pictures, item
// hooks, and round trips through the RTF reader.
#include "scrivane/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "ScrivaneTestSupport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/RtfReader.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

std::vector<uint8_t> FromHex(const std::string& Hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < Hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(Hex.substr(i, 2), nullptr, 16)));
  return out;
}

// A 2 x 3 red PNG.
std::vector<uint8_t> Png() {
  return FromHex(
      "89504e470d0a1a0a0000000d4948445200000002000000030806000000b9eade810000001149444154789c63f8cfc0f01f8419301800a1"
      "790bf54dc49a070000000049454e44ae426082");
}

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
  Data.AddNLW(u"x", 2, 0);
  const std::string rtf = Saved(Data);
  EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0", 0), 0u);
  EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 sans-serif;}}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\f0\\fs20\\cf2 x}\\par"), std::string::npos);
  EXPECT_EQ(rtf.back(), '}');
}

TEST_F(RtfWriterTest, PicturesAreWrittenAsPictGroups) {
  TZKGraphicFM* png = nullptr;
  auto g = TZKGraphicHandler::CreateFromBytes(Png());
  png = g.get();
  TBytesStream s;
  ASSERT_TRUE(ZKSaveImageToRTF(s, Style.get(), png, 0, 0, {zkrtfoSavePictures}, nullptr, 0xFFFFFFFF, 0, false));
  TBytes b = s.GetBytes();
  std::string rtf(b.begin(), b.end());
  EXPECT_EQ(rtf.rfind("{\\pict\\pngblip\\picw2\\pich3\\picwgoal30\\pichgoal45\r\n89504e47", 0), 0u);
  EXPECT_EQ(rtf.back(), '}');

  TBytesStream tagged;
  ASSERT_TRUE(ZKSaveImageToRTF(tagged, Style.get(), png, 20, 10, {zkrtfoSavePictures}, nullptr, 0xFFFFFFFF, 42, true));
  b = tagged.GetBytes();
  EXPECT_EQ(std::string(b.begin(), b.end()).rfind("{\\pict\\bliptag42\\pngblip\\picw2\\pich3\\picwgoal300\\pichgoal150", 0),
            0u);

  TBytesStream none;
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
  void FillRTFTables(TZKRTFTables* Tables, TZKIntegerList* Lists, TCustomZKData* D) override {
    if (Tables) Tables->AddColor(0xFF112233);
  }
  void SaveRTF(TStream& S, TCustomZKData* D, int ItemNo, int Level, TZKRTFSavingData& SavingData, TZKRTFDocType,
               bool HiddenParent) override {
    std::string text = "{\\stamp" + std::to_string(SavingData.GetColorIndex(0xFF112233)) + " item" +
                       std::to_string(ItemNo) + " level" + std::to_string(Level) + "}";
    S.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  }
};

TEST_F(RtfWriterTest, ItemsWriteThemselvesThroughTheirHooks) {
  Data.AddNLW(u"a", 0, 0);
  auto stamp = std::make_unique<TStampItem>(&Data);
  stamp->SetSameAsPrev(true);
  Data.AddItem(u"", std::move(stamp));
  const std::string rtf = Saved(Data);
  // Black and red of the text styles come first.
  EXPECT_NE(rtf.find("\\red255\\green0\\blue0;\\red17\\green34\\blue51;}"), std::string::npos);
  EXPECT_NE(rtf.find("{\\stamp3 item1 level0}"), std::string::npos);
}

// A document with most of what the writer knows.
void BuildSample(TCustomZKData& D, TZKStyle& S) {
  TZKTextStyle* courier = S.GetTextStyles().Add();
  courier->SetFontName(u"Courier New");
  courier->SetSize(16);
  courier->SetStyle({zkfsItalic, zkfsUnderline});
  courier->SetBackColor(TAlphaColors::Yellow);
  TZKParaStyle* indented = S.GetParaStyles().Add();
  indented->SetLeftIndent(48);
  indented->SetFirstIndent(-24);
  indented->SetSpaceAfter(8);
  indented->SetAlignment(zkaJustify);
  D.AddNLW(u"Title \u00e9\u20ac", 1, 1);
  D.AddNLW(u" red", 2, -1);
  D.AddTab(0, -1);
  D.AddNLW(u"after tab", 3, -1);
  TCustomZKItemInfo* line = D.AddNLW(u"second line", 0, -1);
  line->SetBR(true);
  D.AddNLW(u"indented", 0, 2);
  D.AddListMarker(0, 0, 0);
  D.AddNLW(u"one", 0, -1);
  D.AddListMarker(0, 1, 0);
  D.AddNLW(u"one.a", 0, -1);
  D.AddListMarker(0, 0, 0, 7, true);
  D.AddNLW(u"seven", 0, -1);
  D.AddBreak(0, 2, TAlphaColors::Blue);
  auto t = TZKTableItemInfo::CreateEx(3, 3, &D);
  const char* names[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t->GetCells(r, c)->SetItemTextW(0, U(names[r * 3 + c]));
  t->MergeCells(0, 0, 2, 1, false);
  t->MergeCells(1, 2, 1, 2, false);
  t->GetCells(2, 0)->SetColor(TAlphaColors::Green);
  t->GetCells(2, 0)->AddNLW(u"g2", 1, 0);
  t->SetColWidth(0, 100);
  D.AddItem(u"", std::move(t));
  TCustomZKItemInfo* after = D.AddNLW(u"after page break", 0, 0);
  after->SetPageBreakBefore(true);
  TZKGraphicItemInfo* pic = D.AddPicture(u"", TZKGraphicHandler::CreateFromBytes(Png()), -1, zkvaBaseline, u"", 20, 30);
  (void)pic;
  TCustomZKItemInfo* hidden = D.AddNLW(u"hidden", 0, -1);
  hidden->SetHidden(true);
}

std::string Grid(const TZKTableItemInfo& T) {
  std::string out;
  for (int r = 0; r < T.GetRowCount(); ++r) {
    if (r) out += " | ";
    for (int c = 0; c < T.GetColCount(); ++c) {
      if (c) out += " ";
      const TZKTableCellData* cell = T.GetCells(r, c);
      if (!cell) { out += "."; continue; }
      std::string text = UTF8Encode(cell->GetAllText());
      out += text.empty() ? "_" : text;
      if (cell->GetRowSpan() > 1 || cell->GetColSpan() > 1)
        out += std::to_string(cell->GetRowSpan()) + "x" + std::to_string(cell->GetColSpan());
    }
  }
  return out;
}

// Text, styles and kinds of the items of two documents are the same.
void ExpectSameDocument(const TCustomZKData& A, const TCustomZKData& B) {
  ASSERT_EQ(test::Layout(A), test::Layout(B));
  const TZKStyle* sa = A.GetZKStyle();
  const TZKStyle* sb = B.GetZKStyle();
  for (int i = 0; i < A.GetItemCount(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const TCustomZKItemInfo* ia = A.GetItem(i);
    const TCustomZKItemInfo* ib = B.GetItem(i);
    EXPECT_EQ(ia->GetHidden(), ib->GetHidden());
    EXPECT_EQ(ia->GetPageBreakBefore(), ib->GetPageBreakBefore());
    const TZKParaStyle* pa = sa->GetParaStyles().GetItem(ia->GetParaNo());
    const TZKParaStyle* pb = sb->GetParaStyles().GetItem(ib->GetParaNo());
    EXPECT_EQ(pa->GetAlignment(), pb->GetAlignment());
    EXPECT_EQ(pa->GetLeftIndent(), pb->GetLeftIndent());
    EXPECT_EQ(pa->GetFirstIndent(), pb->GetFirstIndent());
    EXPECT_EQ(pa->GetSpaceAfter(), pb->GetSpaceAfter());
    if (ia->GetStyleNo() >= 0) {
      const TZKTextStyle* ta = sa->GetTextStyles().GetItem(ia->GetStyleNo());
      const TZKTextStyle* tb = sb->GetTextStyles().GetItem(ib->GetStyleNo());
      EXPECT_TRUE(ta->IsEqual(*tb, {zktpStandard, zktpStyleName})) << UTF8Encode(ta->GetFontName()) << " / "
                                                                     << UTF8Encode(tb->GetFontName());
    }
    if (auto* ma = ObjectAs<TZKListMarkerItemInfo>(ia)) {
      auto* mb = ObjectAs<TZKListMarkerItemInfo>(ib);
      EXPECT_EQ(const_cast<TCustomZKData&>(A).GetMarkerText(i), const_cast<TCustomZKData&>(B).GetMarkerText(i));
      EXPECT_EQ(ma->GetLevel(), mb->GetLevel());
    }
    if (auto* ta = ObjectAs<TZKTableItemInfo>(ia)) {
      auto* tb = ObjectAs<TZKTableItemInfo>(ib);
      EXPECT_EQ(Grid(*ta), Grid(*tb));
      EXPECT_EQ(ta->GetActualColWidth(0), tb->GetActualColWidth(0));
      EXPECT_EQ(ta->GetCells(2, 0)->GetColor(), tb->GetCells(2, 0)->GetColor());
    }
    if (auto* ga = ObjectAs<TZKGraphicItemInfo>(ia)) {
      auto* gb = ObjectAs<TZKGraphicItemInfo>(ib);
      ASSERT_NE(gb->GetGraphic(), nullptr);
      EXPECT_EQ(ga->GetGraphic()->GetEncodedBytes(), gb->GetGraphic()->GetEncodedBytes());
      EXPECT_EQ(ga->GetImageWidth(), gb->GetImageWidth());
      EXPECT_EQ(ga->GetImageHeight(), gb->GetImageHeight());
    }
    if (auto* ba = ObjectAs<TZKBreakItemInfo>(ia)) {
      auto* bb = ObjectAs<TZKBreakItemInfo>(ib);
      EXPECT_EQ(ba->GetColor(), bb->GetColor());
      EXPECT_EQ(ba->GetLineWidth(), bb->GetLineWidth());
    }
  }
}

TEST_F(RtfWriterTest, RoundTripKeepsTextStylesListsTablesAndPictures) {
  BuildSample(Data, *Style);
  const std::string rtf = Saved(Data);
  test::TDocFixture back;
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), back.Data);
  ExpectSameDocument(Data, back.Data);
  // Loading it again into the same document reuses every style.
  const int texts = back.Style->GetTextStyles().GetCount();
  const int paras = back.Style->GetParaStyles().GetCount();
  const int lists = back.Style->GetListStyles().GetCount();
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), back.Data);
  EXPECT_EQ(back.Style->GetTextStyles().GetCount(), texts);
  EXPECT_EQ(back.Style->GetParaStyles().GetCount(), paras);
  EXPECT_EQ(back.Style->GetListStyles().GetCount(), lists);
}

TEST_F(RtfWriterTest, SavingTheLoadedDocumentGivesTheSameRtf) {
  BuildSample(Data, *Style);
  const std::string first = Saved(Data);
  test::TDocFixture back;
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(first.data()), first.size(), back.Data);
  test::TDocFixture again;
  const std::string second = Saved(back.Data);
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(second.data()), second.size(), again.Data);
  ExpectSameDocument(back.Data, again.Data);
}

TEST_F(RtfWriterTest, TwipUnitsRoundTrip) {
  Style->SetUnits(zkstuTwips);
  TZKParaStyle* p = Style->GetParaStyles().Add();
  p->SetLeftIndent(1440);
  Data.AddNLW(u"inch", 0, 2);
  const std::string rtf = Saved(Data);
  EXPECT_NE(rtf.find("\\li1440"), std::string::npos);
  test::TDocFixture back;
  back.Style->SetUnits(zkstuTwips);
  LoadRTFBytesIntoZKData(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size(), back.Data);
  EXPECT_EQ(back.Style->GetParaStyles().GetItem(back.Data.GetItemPara(0))->GetLeftIndent(), 1440);
}

}  // namespace
}  // namespace zk
