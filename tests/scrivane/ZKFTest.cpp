// The native format: round trips of every item kind and setting, insertion,
// item ranges, options, and malformed documents with their exact errors.
#include "scrivane/ZKF.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ZKFTestSupport.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

using namespace test;

// A is the document that is usually saved and B the one loaded into. Each has its own style
// object, because loading can add to or replace the styles of its target.
class ZKFTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestClasses();
    A.SetStyle(StyleA.get());
    B.SetStyle(StyleB.get());
  }
  std::unique_ptr<TZKStyle> StyleA = MakeStyle(), StyleB = MakeStyle();
  TCustomScrivane A, B;
  TCustomZKData& DA() { return *A.GetZKData(); }
  TCustomZKData& DB() { return *B.GetZKData(); }

  void Load(TCustomZKData& Into, const std::string& Text) {
    auto s = StreamOf(Text);
    LoadZKFFromStream(Into, *s);
  }
  // The message of the error that loading Text into B raises; B must be unchanged.
  std::string LoadError(const std::string& Text) {
    // Comparing saved texts covers the items together with the styles and settings that are
    // written, so a half-finished load shows up wherever it left something.
    const std::string before = SaveText(DB());
    std::string msg;
    try {
      Load(DB(), Text);
      msg = "(no error)";
    } catch (const EReadError& E) {
      // The class name goes into the result, so the cases check the kind of error as well as its
      // text. An exception of another class is not caught and fails the test.
      msg = "EReadError: " + UTF8Encode(E.Message());
    } catch (const EScrivaneError& E) {
      msg = "EScrivaneError: " + UTF8Encode(E.Message());
    }
    EXPECT_EQ(SaveText(DB()), before) << "a failed load changed the document";
    return msg;
  }
};

// ---- round trips ------------------------------------------------------------------------

TEST_F(ZKFTest, RandomDocumentsSurviveSaveLoadSave) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    TCustomScrivane a, b;
    // The target starts with a plain TZKStyle, not with the test styles, so the styles have to
    // come out of the saved text. The count at the end of the loop checks that.
    std::unique_ptr<TZKStyle> sa = MakeStyle(), sb = std::make_unique<TZKStyle>();
    a.SetStyle(sa.get());
    b.SetStyle(sb.get());
    TRandomDocument(seed).Fill(*a.GetZKData(), 12);
    const std::string first = SaveText(*a.GetZKData());
    Load(*b.GetZKData(), first);
    const std::string second = SaveText(*b.GetZKData());
    // Saving again and comparing texts finds differences in whatever is written, without naming
    // each property. The seed in the message is enough to build the failing document again.
    ASSERT_EQ(FirstDifference(first, second), "") << "seed " << seed;
    EXPECT_EQ(a.GetZKData()->GetItemCount(), b.GetZKData()->GetItemCount());
    EXPECT_EQ(a.GetAllText(), b.GetAllText()) << "seed " << seed;
    EXPECT_EQ(sb->GetTextStyles().Count(), sa->GetTextStyles().Count());
  }
}

TEST_F(ZKFTest, ItemKindsComeBackAsTheirClassesWithTheirFields) {
  DA().AddNLW(u"text", 1, 0, u"tag one");
  DA().AddTab(2, -1);
  DA().AddListMarker(1, 1, 1, 7, true);
  DA().AddNLW(u"item", 0, -1);
  DA().AddBreak(0, 3, 0xFF102030)->SetBreakStyle(zkbrsDashed);
  TZKGraphicItemInfo* pic =
      DA().AddPicture(u"photo", TZKGraphicHandler::CreateFromBytes(ReadFixture("pic_5x4.jpg")), 0, zkvaAbsMiddle);
  pic->SetImageWidth(50);
  pic->SetAlt(u"alt \"text\"");
  pic->SetBorderColor(0x80FF0000);
  auto shape = std::make_unique<TTestShape>(&DA());
  shape->Width = 77;
  shape->Alt = u"a shape";
  // The shape is added as an item made by hand, so it must be told itself to continue the
  // paragraph of the picture.
  shape->SetSameAsPrev(true);
  DA().AddItem(u"", std::move(shape));
  auto table = std::make_unique<TTestReportTable>(&DA());
  table->InitCells(2, 3);
  table->SetRules(u"rule text");
  table->Cell(0, 0)->SetDataQuery(u"select");
  table->Cell(1, 0)->SetHighlight(0x80123456);
  // Two columns by two rows from (0, 1): the cell covers (0, 1), (0, 2), (1, 1) and (1, 2), so
  // after loading (1, 1) must have no cell.
  table->MergeCells(0, 1, 2, 2, false);
  DA().AddItem(u"", std::move(table));

  Load(DB(), SaveText(DA()));
  ASSERT_EQ(DB().GetItemCount(), 8);
  EXPECT_EQ(DB().GetItemTag(0), u"tag one");
  EXPECT_EQ(static_cast<TZKTabItemInfo*>(DB().GetItem(1))->GetTextStyleNo(), 2);
  // ObjectAs checks the class, so this also proves that the loader created the right kind of item
  // for the record.
  auto* m = ObjectAs<TZKListMarkerItemInfo>(DB().GetItem(2));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetListNo(), 1);
  EXPECT_EQ(m->GetLevel(), 1);
  EXPECT_EQ(m->GetStartFrom(), 7);
  EXPECT_TRUE(m->GetUseStartFrom());
  auto* br = ObjectAs<TZKBreakItemInfo>(DB().GetItem(4));
  ASSERT_TRUE(br);
  EXPECT_EQ(br->GetColor(), 0xFF102030u);
  EXPECT_EQ(br->GetLineWidth(), 3);
  EXPECT_EQ(br->GetBreakStyle(), zkbrsDashed);
  auto* p = ObjectAs<TZKGraphicItemInfo>(DB().GetItem(5));
  ASSERT_TRUE(p && p->GetGraphic());
  EXPECT_EQ(p->GetItemText(), u"photo");
  EXPECT_EQ(p->GetGraphic()->GetGraphicType(), zkgkJPEG);
  // The picture must come back byte for byte; encoding a JPEG anew would change it.
  EXPECT_EQ(p->GetGraphic()->GetEncodedBytes(), ReadFixture("pic_5x4.jpg"));
  EXPECT_EQ(p->GetVAlign(), zkvaAbsMiddle);
  EXPECT_EQ(p->GetImageWidth(), 50);
  EXPECT_EQ(p->GetAlt(), u"alt \"text\"");
  EXPECT_EQ(p->GetBorderColor(), 0x80FF0000u);
  auto* s = ObjectAs<TTestShape>(DB().GetItem(6));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Width, 77);
  EXPECT_EQ(s->Alt, u"a shape");
  auto* t = ObjectAs<TTestReportTable>(DB().GetItem(7));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetRules(), u"rule text");
  EXPECT_EQ(t->Cell(0, 0)->GetDataQuery(), u"select");
  EXPECT_EQ(t->Cell(1, 0)->GetHighlight(), 0x80123456u);  // colour and opacity entries
  EXPECT_EQ(t->Cell(0, 1)->GetColSpan(), 2);
  EXPECT_EQ(t->Cell(0, 1)->GetRowSpan(), 2);
  EXPECT_EQ(t->GetCells(1, 1), nullptr);
}

TEST_F(ZKFTest, StringsKeepEveryUnit) {
  // The length 11 is needed because the text contains a zero unit, at which a plain literal would
  // end. The halves of surrogate pairs at DFFF and D834 stand alone, around one valid pair, so a
  // strict conversion to UTF-8 would lose them.
  const UnicodeString odd = UnicodeString(u"a\"b\\c\r\n\td\u0000e", 11) + UnicodeString(1, Char(0xDFFF)) +
                            u"\U00010348" + UnicodeString(1, Char(0xD834));
  DA().AddNLW(odd, 0, 0, odd);
  Load(DB(), SaveText(DA()));
  EXPECT_EQ(DB().GetItemTextW(0), odd);
  EXPECT_EQ(DB().GetItemTag(0), odd);
}

TEST_F(ZKFTest, WrittenFormIsReadable) {
  DA().AddNLW(u"Hi", 1, 0, u"t");
  DA().AddTab(0, -1);
  // With no options set, only the first line, the units and the items are written.
  A.GetRootProperties()->SetZKFOptions(TZKFOptions{});
  // An item header starts with the style number, the number of lines that follow and the paragraph
  // style. The text has style 1 and one line, its quoted text. The tab, -12, has no lines; its
  // fourth field is 1 because it continues the paragraph, and its last field is its text style.
  EXPECT_EQ(SaveText(DA()),
            "%ZKF 1\n"
            "units 0 0\n"
            "1 1 0 0 1 \"t\"\n"
            "\"Hi\"\n"
            "-12 0 0 1 0 \"\" 0\n");
}

TEST_F(ZKFTest, DocumentSettingsAndObjectsRoundTrip) {
  DA().AddNLW(u"x", 0, 0);
  TZKDataRootProperties* root = A.GetRootProperties();
  TZKPageLayout l;
  l.PageWidth = 12240;
  l.Orientation = zkpoLandscape;
  root->SetLayout(l);
  root->SetDocumentPixelsPerInch(120);
  root->GetDocProperties().Add(u"title=A \"report\"");
  root->SetBackgroundColor(0xFFEEDDCC);
  auto obj0 = std::make_unique<TTestDocObject>(&A.GetDocObjects());
  obj0->SetQuery(u"customers");
  A.GetDocObjects().AddItem(std::move(obj0));
  Load(DB(), SaveText(DA()));
  TZKDataRootProperties* rb = B.GetRootProperties();
  // The layout is compared as a whole, so its untouched fields must come back too.
  EXPECT_EQ(rb->GetLayout(), l);
  EXPECT_EQ(rb->GetDocumentPixelsPerInch(), 120);
  EXPECT_EQ(rb->GetDocProperties().GetStrings(0), u"title=A \"report\"");
  EXPECT_EQ(rb->GetBackgroundColor(), 0xFFEEDDCCu);
  ASSERT_EQ(B.GetDocObjects().GetCount(), 1);
  auto* obj = B.GetDocObjects().GetFirstObject<TTestDocObject>();
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->GetQuery(), u"customers");

  // A document saved without its objects leaves the control's; one saved
  // with none replaces them.
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  // Both parts are left out of the text now, so the cleared objects of A must not reach B: missing
  // from the file is not the same as empty.
  A.GetRootProperties()->SetZKFOptions(o - TZKFOptions{zkfoSaveDocObjects, zkfoSaveDocProperties});
  A.GetDocObjects().Clear();
  Load(DB(), SaveText(DA()));
  EXPECT_EQ(B.GetDocObjects().GetCount(), 1);
  EXPECT_EQ(rb->GetDocProperties().GetCount(), 1);
  A.GetRootProperties()->SetZKFOptions(o);
  A.GetRootProperties()->GetDocProperties().Clear();
  // With the options back, the empty lists are written as such, and loading them clears those of
  // B.
  Load(DB(), SaveText(DA()));
  EXPECT_EQ(B.GetDocObjects().GetCount(), 0);
  EXPECT_EQ(rb->GetDocProperties().GetCount(), 0);
}

TEST_F(ZKFTest, OptionsSwitchPartsOff) {
  DA().AddNLW(u"x", 0, 0);
  A.GetRootProperties()->SetBackgroundColor(0xFF000001);
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  o.Exclude(zkfoSaveStyles).Exclude(zkfoSaveLayout).Exclude(zkfoSaveBackground);
  A.GetRootProperties()->SetZKFOptions(o);
  const std::string text = SaveText(DA());
  // Each keyword is searched with its space, as it stands at the beginning of its record.
  EXPECT_EQ(text.find("styles "), std::string::npos);
  EXPECT_EQ(text.find("layout "), std::string::npos);
  EXPECT_EQ(text.find("background "), std::string::npos);
  // Without background and layout by the caller's choice.
  A.GetRootProperties()->SetZKFOptions(TZKDataRootProperties::DefaultZKFOptions());
  TBytesStream s;
  // The options allow both parts again at this point, so it is the two arguments alone that leave
  // them out.
  SaveZKFToStream(DA(), s, false, false);
  const TBytes b = s.GetBytes();
  const std::string t2(b.begin(), b.end());
  EXPECT_EQ(t2.find("background "), std::string::npos);
  EXPECT_EQ(t2.find("layout "), std::string::npos);
  EXPECT_NE(t2.find("styles "), std::string::npos);
}

TEST_F(ZKFTest, PictureBytesAreOptional) {
  DA().AddPicture(u"", TZKGraphicHandler::CreateFromBytes(ReadFixture("pic_3x2.png")), 0, zkvaBaseline);
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  // Only the bytes are dropped. The picture item is still written and comes back without a
  // graphic.
  o.Exclude(zkfoSavePictureBytes);
  A.GetRootProperties()->SetZKFOptions(o);
  Load(DB(), SaveText(DA()));
  auto* p = ObjectAs<TZKGraphicItemInfo>(DB().GetItem(0));
  ASSERT_TRUE(p);
  EXPECT_EQ(p->GetGraphic(), nullptr);
}

// ---- styles and units --------------------------------------------------------------------

TEST_F(ZKFTest, InsertingMapsStylesOntoTheDocumentsOwn) {
  // A's text style 2 is red; B has it at 1 and a new style is added for A's bold one.
  StyleB->GetTextStyles().Delete(1);  // B: 0 plain, 1 red
  DA().AddNLW(u"bold", 1, 0);
  DA().AddNLW(u"red", 2, -1);
  DB().AddNLW(u"b", 0, 0);
  auto s = StreamOf(SaveText(DA()));
  TAlphaColor color = 0;
  // The insertion leaves item 0 of B alone and puts bold at 1 and red at 2, with their style
  // numbers translated to those of B.
  ASSERT_TRUE(InsertZKFFromStream(DB(), *s, 1, color));
  ASSERT_EQ(DB().GetItemCount(), 3);
  // Plain and red are found among the two styles of B and only bold is new, which makes three.
  EXPECT_EQ(StyleB->GetTextStyles().Count(), 3);
  EXPECT_EQ(DB().GetItemStyle(2), 1);  // red found
  EXPECT_TRUE(StyleB->GetTextStyles()[DB().GetItemStyle(1)]->IsBold());  // bold added
}

TEST_F(ZKFTest, StyleNamesMatchWhenAsked) {
  StyleA->GetTextStyles()[1]->SetStyleName(u"Heading");
  StyleB->GetTextStyles()[2]->SetStyleName(u"Heading");
  DA().AddNLW(u"h", 1, 0);
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  o.Include(zkfoUseStyleNames);
  // The option is set on B, the document that takes the items, since that is where the styles are
  // matched.
  B.GetRootProperties()->SetZKFOptions(o);
  auto s = StreamOf(SaveText(DA()));
  TAlphaColor color = 0;
  InsertZKFFromStream(DB(), *s, 0, color);
  EXPECT_EQ(DB().GetItemStyle(0), 2);  // by name, though B's "Heading" is red, not bold
  // A's red style no longer equals B's, which has a name now: it is added.
  EXPECT_EQ(StyleB->GetTextStyles().Count(), 4);
}

TEST_F(ZKFTest, LengthsFollowTheDocumentsUnits) {
  TZKGraphicItemInfo* p = DA().AddPicture(u"", nullptr, 0, zkvaBaseline, u"", 96, 48);
  p->SetPadding(2);
  // B counts in twips while the text of A is in pixels. B may not change its units, so each loaded
  // length is multiplied by 15: 96 becomes 1440 and the padding of 2 becomes 30.
  StyleB->ConvertToDifferentUnits(zkstuTwips);
  Load(DB(), SaveText(DA()));
  auto* q = ObjectAs<TZKGraphicItemInfo>(DB().GetItem(0));
  ASSERT_TRUE(q);
  EXPECT_EQ(StyleB->GetUnits(), zkstuTwips);
  EXPECT_EQ(q->GetImageWidth(), 1440);
  EXPECT_EQ(q->GetPadding(), 30);
  // Allowed to change units, the document takes the stored ones.
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  o.Include(zkfoCanChangeUnits);
  B.GetRootProperties()->SetZKFOptions(o);
  Load(DB(), SaveText(DA()));
  EXPECT_EQ(StyleB->GetUnits(), zkstuPixels);
  // This time the units of B changed and not the numbers, so the width is the stored 96.
  EXPECT_EQ(ObjectAs<TZKGraphicItemInfo>(DB().GetItem(0))->GetImageWidth(), 96);
}

// ---- insertion and ranges ------------------------------------------------------------------

TEST_F(ZKFTest, InsertAtAnIndexKeepsTheRestInOrder) {
  for (const char16_t* t : {u"a", u"b", u"c"}) DB().AddNLW(t, 0, 0);
  DA().AddNLW(u"x", 0, 0);
  DA().AddNLW(u"y", 0, -1);
  const std::string text = SaveText(DA());
  for (int index : {0, 1, 3}) {
    // Each index gets its own copy of the three paragraphs, because an insertion would shift the
    // places for the next one.
    TCustomScrivane c;
    std::unique_ptr<TZKStyle> st = MakeStyle();
    c.SetStyle(st.get());
    Load(*c.GetZKData(), SaveText(DB()));
    auto s = StreamOf(text);
    TAlphaColor color = 0;
    ASSERT_TRUE(InsertZKFFromStream(*c.GetZKData(), *s, index, color));
    // Looked up by the index itself; the entry for 2 only fills the gap, as 2 is not in the loop.
    const std::string expect[] = {"|xy|a|b|c", "|a|xy|b|c", "", "|a|b|c|xy"};
    EXPECT_EQ(Layout(*c.GetZKData()), expect[index]);
  }
  auto s = StreamOf(text);
  TAlphaColor color = 0;
  // Index 3, the number of items, is still valid and appends, as the loop shows; 4 is past it.
  EXPECT_THROW(InsertZKFFromStream(DB(), *s, 4, color), EListError);
}

TEST_F(ZKFTest, ARangeFromInsideAParagraphContinuesWhereItIsInserted) {
  DA().AddNLW(u"one", 0, 0);
  DA().AddNLW(u"two", 0, -1);
  DA().AddNLW(u"three", 0, 1);
  TBytesStream range;
  // First and last item are both included. The range begins with "two", which continues a
  // paragraph and keeps doing so after loading: inserted behind "start", it joins that line.
  SaveZKFItemRangeToStream(DA(), range, 1, 2);
  DB().AddNLW(u"start", 0, 0);
  range.SetPosition(0);
  TAlphaColor color = 0;
  InsertZKFFromStream(DB(), range, 1, color);
  EXPECT_EQ(Layout(DB()), "|starttwo|three");
  TBytesStream none;
  SaveZKFItemRangeToStream(DA(), none, 2, 1);  // an empty range: a document without items
  none.SetPosition(0);
  // A document without items counts as loaded and gives true, unlike a stream without bytes.
  EXPECT_TRUE(InsertZKFFromStream(DB(), none, 0, color));
  EXPECT_EQ(DB().GetItemCount(), 3);
  // Item 3 does not exist, so the range is refused even though its beginning is valid.
  EXPECT_THROW(SaveZKFItemRangeToStream(DA(), none, 1, 3), EListError);
}

TEST_F(ZKFTest, InsertGivesTheStoredBackground) {
  DA().AddNLW(u"x", 0, 0);
  A.GetRootProperties()->SetBackgroundColor(0xFF336699);
  auto s = StreamOf(SaveText(DA()));
  TAlphaColor color = 0;
  // The stored background is handed back through the last argument, and the caller decides what to
  // do with it.
  InsertZKFFromStream(DB(), *s, 0, color);
  EXPECT_EQ(color, 0xFF336699u);
  EXPECT_EQ(B.GetRootProperties()->GetBackgroundColor(), 0u);  // inserting takes no settings
}

TEST_F(ZKFTest, AnEmptyStreamLoadsNothing) {
  DB().AddNLW(u"kept", 0, 0);
  TBytesStream empty;
  // No bytes is no error: the result is false and the items stay, though a successful load would
  // have replaced them.
  EXPECT_FALSE(LoadZKFFromStream(DB(), empty));
  TAlphaColor color = 0;
  EXPECT_FALSE(InsertZKFFromStream(DB(), empty, 0, color));
  EXPECT_EQ(DB().GetItemTextW(0), u"kept");
}

TEST_F(ZKFTest, CellDataSavesAndLoadsItsItemsOnly) {
  auto table = TZKTableItemInfo::CreateEx(1, 1, &DA());
  TZKTableCellData* cell = table->GetCells(0, 0);
  DA().AddItem(u"", std::move(table));
  // The cell starts with an item of its own, which would otherwise be item 0 in the checks below.
  cell->Clear();
  cell->AddNLW(u"in a cell", 1, 0);
  A.GetRootProperties()->SetBackgroundColor(0xFF000001);
  const std::string text = [&] {
    TBytesStream s;
    // Saving a cell leaves out the background, although the document has one and the options allow
    // it.
    SaveZKFToStream(*cell, s);
    const TBytes b = s.GetBytes();
    return std::string(b.begin(), b.end());
  }();
  EXPECT_EQ(text.find("background"), std::string::npos);
  auto s = StreamOf(text);
  // Loads the text back into the cell it came from. The items are replaced, not added to, so the
  // text is item 0 again.
  LoadZKFFromStream(*cell, *s);
  EXPECT_EQ(cell->GetItemTextW(0), u"in a cell");
  EXPECT_EQ(StyleA->GetTextStyles().Count(), 3);  // a cell never replaces the document's styles
}

// ---- options for unknown content ------------------------------------------------------------

TEST_F(ZKFTest, UnknownItemsAndStylesAsTheOptionsSay) {
  // Two problems in a row: an item kind that does not exist, with one line of its own, and a text
  // whose style 7 and paragraph style 5 are both out of range.
  const std::string text =
      "%ZKF 1\n"
      "-999 1 0 0 0 \"\"\n"
      "i 3 4\n"
      "7 1 5 0 1 \"\"\n"
      "\"x\"\n";
  EXPECT_EQ(LoadError(text), "EScrivaneError: ZKF line 2: unknown item style number -999");
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  o.Include(zkfoIgnoreUnknownItems);
  B.GetRootProperties()->SetZKFOptions(o);
  EXPECT_EQ(LoadError(text), "EScrivaneError: ZKF line 4: invalid style number 7");
  // Both bad numbers of the text become 0, and it is the one item left.
  o.Include(zkfoConvertUnknownStylesToZero);
  B.GetRootProperties()->SetZKFOptions(o);
  Load(DB(), text);
  ASSERT_EQ(DB().GetItemCount(), 1);
  EXPECT_EQ(DB().GetItemStyle(0), 0);
  EXPECT_EQ(DB().GetItemPara(0), 0);
}

TEST_F(ZKFTest, UnreadablePicturesAsTheOptionsSay) {
  const std::string text =
      "%ZKF 1\n"
      "-2 1 0 0 0 \"\" 0\n"
      "picture 4 3 2 0011223344\n";
  EXPECT_EQ(LoadError(text), "EReadError: ZKF line 3: Invalid PNG picture data");
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  // Only the picture data is given up. The item itself is loaded, without a graphic.
  o.Include(zkfoIgnoreUnknownPictures);
  B.GetRootProperties()->SetZKFOptions(o);
  Load(DB(), text);
  ASSERT_EQ(DB().GetItemCount(), 1);
  EXPECT_EQ(static_cast<TZKGraphicItemInfo*>(DB().GetItem(0))->GetGraphic(), nullptr);
}

TEST_F(ZKFTest, NamedLinesReachDerivedItems) {
  // The three lines show the ways a line can go. "shapecolor" is taken by the shape: 255 is red in
  // the classic order, 0xFFFF0000. "Shapecolor" differs in case, so it is a different name. "i 3"
  // is an integer property that the shape uses as its width.
  Load(DB(),
       "%ZKF 1\n"
       "-311 3 0 0 0 \"\" 2\n"
       "c \"shapecolor\" 255\n"
       "c \"Shapecolor\" 1\n"
       "i 3 60\n");
  auto* s = ObjectAs<TTestShape>(DB().GetItem(0));
  ASSERT_TRUE(s);
  EXPECT_EQ(s->Color, 0xFFFF0000u);
  EXPECT_EQ(s->Width, 60);
  EXPECT_EQ(s->GetVAlign(), zkvaAbsTop);
  UnicodeString v;
  EXPECT_TRUE(s->GetExtraCustomProperty(u"Shapecolor", v));  // not the shape's: kept by the base
  EXPECT_EQ(v, u"1");
}

TEST_F(ZKFTest, DerivedItemsWriteAndReadTheirOwnNamedLines) {
  // The classic number holds blue, green and red from high to low. For 0x40102030 it is 0x302010,
  // which is 3153936, and the opacity 0x40 needs its own line with 64. An opaque colour gets by
  // with the first line.
  struct Case {
    TAlphaColor Color;
    std::string Lines;  // the shape's own lines in the saved record
  } cases[] = {
      {0xFF638EC6, ""},  // the default colour writes nothing
      {0xFFFF0000, "c \"shapecolor\" 255\n"},
      {0x40102030, "c \"shapecolor\" 3153936\nc \"shapecoloropacity\" 64\n"},
  };
  for (const Case& c : cases) {
    TCustomScrivane a, b;
    std::unique_ptr<TZKStyle> sa = MakeStyle(), sb = MakeStyle();
    a.SetStyle(sa.get());
    b.SetStyle(sb.get());
    auto shape = std::make_unique<TTestShape>(a.GetZKData());
    shape->Color = c.Color;
    shape->Alt = u"alt";
    a.GetZKData()->AddItem(u"", std::move(shape));
    const std::string text = SaveText(*a.GetZKData());
    // The header must announce the line of the alt text plus one for each line break in Lines: 1,
    // 2 and 3 for the three cases.
    const std::string record = "-311 " + std::to_string(1 + std::count(c.Lines.begin(), c.Lines.end(), '\n')) +
                               " 0 0 0 \"\" 0\ns 2 \"alt\"\n" + c.Lines;
    EXPECT_NE(text.find(record), std::string::npos) << text;
    Load(*b.GetZKData(), text);
    auto* s = ObjectAs<TTestShape>(b.GetZKData()->GetItem(0));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Color, c.Color);
    EXPECT_EQ(s->Alt, u"alt");
    EXPECT_TRUE(s->GetCustomNamedProperties().empty());  // nothing fell through to the base
    // Saving the loaded shape gives the same text, so neither the default colour nor the opacity
    // changes on the way.
    EXPECT_EQ(SaveText(*b.GetZKData()), text);
  }
}

// An item whose header announces more lines than it writes.
class TMiscountingItem : public TCustomZKItemInfo {
  ZK_CLASS(TMiscountingItem, TCustomZKItemInfo)
  explicit TMiscountingItem(TCustomZKData* D) : TCustomZKItemInfo(D) { SetStyleNo(-312); }
  // Announces two lines and writes one. Read back, such a record would swallow the first line of
  // whatever follows it.
  void SaveZKF(TStream& Stream, const TCustomZKData*, int, int, const UnicodeString&, bool) const override {
    ZKFWriteLine(Stream, "-312 2 0 0 0 \"\"");
    ZKFWriteLine(Stream, "c \"only\" 1");
  }
};

TEST_F(ZKFTest, ARecordThatMiscountsItsLinesIsNotWritten) {
  DA().AddNLW(u"text", 0, 0);
  DA().AddItem(u"", std::make_unique<TMiscountingItem>(&DA()));
  TBytesStream s;
  try {
    // The writer compares what an item wrote with its header and raises an error that names the
    // class, so the mistake is found on saving and not when the file is loaded.
    SaveZKFToStream(DA(), s);
    FAIL() << "no error";
  } catch (const EScrivaneError& E) {
    EXPECT_EQ(UTF8Encode(E.Message()),
              "The item of class TMiscountingItem wrote a ZKF record whose header does not match its lines");
  }
}

TEST_F(ZKFTest, ItemsReadTheLinesOfTheirRecordThroughTheirHook) {
  // Lines the item does not understand fail with the line's number.
  EXPECT_EQ(LoadError("%ZKF 1\n-311 1 0 0 0 \"\" 2\nwhatever 1\n"),
            "EReadError: ZKF line 3: unknown property line \"whatever 1\"");
  // The shape is used directly here, without being added to a document, to see the results of its
  // hook for single lines.
  TTestShape shape(&DA());
  EXPECT_TRUE(shape.ReadZKFLine("c \"shapecolor\" 255"));
  EXPECT_EQ(shape.Color, 0xFFFF0000u);
  EXPECT_TRUE(shape.SetExtraPropertyFromZKFStr("i 3 12"));
  EXPECT_EQ(shape.Width, 12);
  // False means that the line is not one the hook handles, and leaves it to the caller what to do.
  // A line of a known kind that is malformed, like the empty name below, raises an error instead.
  EXPECT_FALSE(shape.ReadZKFLine("picture 4 1 1 00"));
  EXPECT_THROW(shape.ReadZKFLine("c \"\" 1"), EReadError);
}

// ---- malformed documents -------------------------------------------------------------------

TEST_F(ZKFTest, MalformedDocumentsNameTheLine) {
  // B is given content so that a load which clears the document before it fails would be noticed.
  DB().AddNLW(u"before", 0, 0);
  struct Case {
    const char* Text;
    const char* Error;
  };
  const Case cases[] = {
      {"", "(no error)"},  // no bytes: nothing loaded
      {"hello", "EReadError: ZKF line 1: not a ZKF document"},
      {"%ZKF 2\n", "EReadError: ZKF line 1: unsupported ZKF version \"2\""},
      {"%ZKF 1\n0 1 0 0 1 \"\"\n", "EReadError: ZKF line 2: the record announces 1 lines, 0 follow"},
      {"%ZKF 1\n0 -1 0 0 1 \"\"\n", "EReadError: ZKF line 2: the record announces -1 lines, 0 follow"},
      {"%ZKF 1\n0 99999999999999999999 0 0 1 \"\"\n",
       "EReadError: ZKF line 2: invalid number \"99999999999999999999\""},
      {"%ZKF 1\n0 1 0 0 1\n\"x\"\n", "EReadError: ZKF line 2: an item header needs at least 6 fields, 5 found"},
      {"%ZKF 1\n0 1 0 0 1 \"\" 5\n\"x\"\n", "EReadError: ZKF line 2: 6 fields expected, 7 found"},
      {"%ZKF 1\n0 1 0 64 1 \"\"\n\"x\"\n", "EReadError: ZKF line 2: number out of range \"64\""},
      {"%ZKF 1\nx1 1 0 0 1 \"\"\n\"x\"\n", "EReadError: ZKF line 2: unknown record \"x1\""},
      {"%ZKF 1\n0 1 0 0 1 \"abc\n\"x\"\n", "EReadError: ZKF line 2: unterminated string"},
      {"%ZKF 1\n0 1 0 0 1 \"a\\qb\"\n\"x\"\n", "EReadError: ZKF line 2: invalid escape sequence"},
      {"%ZKF 1\n0 1 0 0 1 \"\"\nx\n", "EReadError: ZKF line 3: a quoted text is expected"},
      {"%ZKF 1\n0 2 0 0 1 \"\"\n\"x\"\nq 1 2\n", "EReadError: ZKF line 4: unknown property line \"q 1 2\""},
      {"%ZKF 1\n0 2 0 0 1 \"\"\n\"x\"\ni 1\n", "EReadError: ZKF line 4: 3 fields expected, 2 found"},
      {"%ZKF 1\n0 2 0 0 1 \"\"\n\"x\"\ns 99 \"v\"\n",
       "EReadError: ZKF line 4: unknown string property 99 of TZKTextItemInfo"},
      {"%ZKF 1\n5 1 0 0 1 \"\"\n\"x\"\n", "EScrivaneError: ZKF line 2: invalid style number 5"},
      {"%ZKF 1\n0 1 9 0 1 \"\"\n\"x\"\n", "EScrivaneError: ZKF line 2: invalid paragraph style number 9"},
      {"%ZKF 1\n-12 0 0 0 0 \"\" 3\n", "EScrivaneError: ZKF line 2: invalid style number 3"},
      {"%ZKF 1\nbogus 0\n", "EReadError: ZKF line 2: unknown record \"bogus\""},
      {"%ZKF 1\n0 1 0 0 1 \"\"\n\"x\"\nunits 0 0\n", "EReadError: ZKF line 4: record \"units\" after the items"},
      {"%ZKF 1\nunits 0 7\n", "EReadError: ZKF line 2: number out of range \"7\""},
      {"%ZKF 1\n-2 1 0 0 0 \"\" 0\npicture 4 3 2 ABC\n", "EReadError: ZKF line 3: invalid hexadecimal data"},
      {"%ZKF 1\nstyles 1 0 0 48 #FFFFFFFF #FF3399FF #FFD3D3D3 40000\ntext \"\" \"sans\" -1 0 #FF000000 #0 0 100 0 0 1 0\n",
       "EScrivaneError: ZKF line 3: Invalid font size"},
      {"%ZKF 1\nstyles 0 0 0 48 #FFFFFFFF #FF3399FF #FFD3D3D3 40000\n",
       "EReadError: ZKF line 2: a styles record needs a text style and a paragraph style"},
      {"%ZKF 1\ndocobjects 1\nprops 0E0100\n", "EReadError: ZKF line 3: Stream read error"},
  };
  // LoadError also checks after every case that B is unchanged, so the cases cannot affect each
  // other.
  for (const Case& c : cases) EXPECT_EQ(LoadError(c.Text), c.Error) << c.Text;
  EXPECT_EQ(DB().GetItemTextW(0), u"before");
}

TEST_F(ZKFTest, MalformedTablesNameTheLine) {
  struct Case {
    std::string Text;
    const char* Error;
  };
  const std::string cell = "cell 0 0 1 1 1\nprops 00\n";
  const Case cases[] = {
      {"-60 0 0 0 0 \"\" 1 1\n", "EReadError: ZKF line 2: the table's props line is missing"},
      {"-60 1 0 0 0 \"\" 1 1\nprops 00\n", "EReadError: ZKF line 2: the table's widths and heights lines are missing"},
      {"-60 3 0 0 0 \"\" 1 1\nprops 00\nwidths\nheights 0\n", "EReadError: ZKF line 4: 2 fields expected, 1 found"},
      {"-60 5 0 0 0 \"\" 1 2\nprops 00\nwidths 0 0\nheights 0\ncell 0 0 1 1 1\nprops 00\n",
       "EReadError: ZKF line 2: no cell covers position (0, 1)"},
      {"-60 7 0 0 0 \"\" 1 1\nprops 00\nwidths 0\nheights 0\ncell 0 0 1 1 1\nprops 00\ncell 0 0 1 1 1\nprops 00\n",
       "EReadError: ZKF line 8: cell (0, 0) overlaps another cell"},
      {"-60 5 0 0 0 \"\" 1 1\nprops 00\nwidths 0\nheights 0\ncell 0 0 2 1 1\nprops 00\n",
       "EReadError: ZKF line 6: number out of range \"2\""},
      {"-60 4 0 0 0 \"\" 1 1\nprops 00\nwidths 0\nheights 0\ncell 0 0 1 1 0\n",
       "EReadError: ZKF line 6: the cell's props line is missing"},
      {"-60 5 0 0 0 \"\" 1 1\nprops 00\nwidths 0\nheights 0\ncell 0 0 1 1 1\nprops 05\n",
       "EReadError: ZKF line 7: Stream read error"},
      {"-60 3 0 0 0 \"\" 1000 1000\nprops 00\nwidths 0\nheights 0\n",
       "EReadError: ZKF line 4: 1001 fields expected, 2 found"},
      {"-60 5 0 0 0 \"\" 1 1\nprops 054E616D6573\nwidths 0\nheights 0\n" + std::string("cell 0 0 1 1 1\nprops 00\n"),
       "EReadError: ZKF line 3: Property Names does not exist"},
  };
  for (const Case& c : cases) EXPECT_EQ(LoadError("%ZKF 1\n" + c.Text), c.Error) << c.Text;
  (void)cell;
}

TEST_F(ZKFTest, TablesAreBounded) {
  // 2000 x 2000 positions with one cell record: far more covered positions
  // than the records allow, refused before anything is allocated.
  std::string widths = "widths", heights = "heights";
  // Both lines get their full 2000 entries, so that the size is the only thing wrong with the
  // table.
  for (int i = 0; i < 2000; ++i) widths += " 0", heights += " 0";
  const std::string text = "%ZKF 1\n-60 5 0 0 0 \"\" 2000 2000\nprops 00\n" + widths + "\n" + heights +
                           "\ncell 0 0 2000 2000 1\nprops 00\n";
  EXPECT_EQ(LoadError(text), "EReadError: ZKF line 2: table of 2000 x 2000 positions is too large");
  // Nesting: tables in cells in tables, one level too deep.
  std::string nested = "0 1 0 0 1 \"\"\n\"core\"\n";
  // The number of lines in nested so far, which the record around it has to announce correctly; a
  // wrong count would raise a different error than the nesting.
  int lines = 2;
  // The loop includes the limit itself, so it builds one table more than is allowed: 17 for a
  // limit of 16.
  for (int depth = 0; depth <= ZKFMaxNesting; ++depth) {
    // The cell announces its own props line and everything nested in it. In the first round that
    // is 2 + 1 = 3.
    const std::string body = "props 00\nwidths 0\nheights 0\ncell 0 0 1 1 " + std::to_string(lines + 1) +
                             "\nprops 00\n" + nested;
    // Five lines stand around the nested ones: props, widths, heights, cell and the cell's props.
    // The first round gives 7, and with the table's header 8 lines for the next round.
    const int bodyLines = 5 + lines;
    nested = "-60 " + std::to_string(bodyLines) + " 0 0 0 \"\" 1 1\n" + body;
    lines = bodyLines + 1;
  }
  const std::string err = LoadError("%ZKF 1\n" + nested);
  // Only the wording is checked, because the line number in the message depends on how the text
  // was built up.
  EXPECT_NE(err.find("tables nested more than 16 levels deep"), std::string::npos) << err;
}

// ---- colour entries ------------------------------------------------------------------------

TEST(ZKFColorTest, ClassicColoursBothWays) {
  // The classic form has red in the lowest byte and no opacity, so half-transparent red gives the
  // same number as opaque red would.
  EXPECT_EQ(ZK_ZKColorToTColor(0x80FF0000), 0x000000FFu);
  EXPECT_EQ(ZK_ZKColorToTColor(0xFF123456), 0x00563412u);
  // Zero, no colour at all, has no counterpart among plain colours and gets a special value; the
  // second argument chooses which one.
  EXPECT_EQ(ZK_ZKColorToTColor(0), 0x1FFFFFFFu);
  EXPECT_EQ(ZK_ZKColorToTColor(0, true), 0x20000000u);
  struct Case {
    uint32_t Classic;
    TAlphaColor Alpha;
  };
  // Some numbers with FF in the top byte stand for fixed colours. Others, such as 0xFF000019, are
  // read as plain colours: the low byte 19 becomes red. For plain colours the top byte is dropped,
  // so 0x12345678 gives red 78, green 56 and blue 34, fully opaque.
  const Case cases[] = {{0x1FFFFFFF, 0},          {0xFF00000F, 0xFFD3D3D3}, {0xFF000000, 0xFFD3D3D3},
                        {0xFF00001E, 0xFFDCDCDC}, {0xFF000018, 0xFFFFFFE0}, {0xFF000019, 0xFF190000},
                        {0x000000FF, 0xFFFF0000}, {0x12345678, 0xFF785634}, {0xFF00001F, 0xFF1F0000}};
  for (const Case& c : cases) EXPECT_EQ(ZK_TColorToZKColor(c.Classic), c.Alpha) << std::hex << c.Classic;
}

TEST(ZKFColorTest, ColourAndOpacityEntriesGiveTheColourBack) {
  // 0x00123456 is the tricky one: it is fully transparent but not zero, so its colour part must
  // survive too.
  for (TAlphaColor c : {0x80FF0000u, 0xFF00FF00u, 0x00123456u, 0x01ABCDEFu, 0xFEFFFFFFu, 0u}) {
    TBytesStream s;
    {
      TWriter w(s);
      WriteZKColorAsColor(w, c);
      WriteZKColorOpacity(w, c);
    }
    s.SetPosition(0);
    TReader r(s);
    // Starts at a value that is not among the cases, so a reader that leaves it untouched is
    // noticed.
    TAlphaColor back = 0xFFFFFFFF;
    ReadZKColorAsColor(r, back);
    // Zero is restored by the colour entry alone, so the opacity is read only for the other
    // colours.
    if (c != 0) ReadZKColorOpacity(r, back);
    EXPECT_EQ(back, c) << std::hex << c;
  }
}

}  // namespace
}  // namespace zk
