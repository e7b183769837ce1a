// Document data: paragraphs, adding, inserting and deleting items, text.
#include "scrivane/ZKData.h"

#include <gtest/gtest.h>

#include "ScrivaneTestSupport.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

using test::Layout;

// GoogleTest builds a new fixture for each test, so Data starts empty every time and no test
// depends on another. In the strings compared through Layout, "|" marks an item that starts a
// paragraph, "/" a new line inside the same paragraph, and names in angle brackets stand for items
// that are not text.
class ZKDataTest : public ::testing::Test, public test::TDocFixture {};

TEST_F(ZKDataTest, AddNLWStartsOrContinuesParagraphs) {
  // The arguments are text, text style and paragraph style, where -1 as paragraph style means
  // "continue the current paragraph". Here "a" and "b" share paragraph 0, while "c" opens one of
  // style 1 that "d" joins, which gives "|ab|cd".
  Data.AddNLW(u"a", 0, -1);  // an empty data always starts a paragraph
  Data.AddNLW(u"b", 1, -1);
  Data.AddNLW(u"c", 0, 1);
  Data.AddNL(u"d", 2, -1);
  EXPECT_EQ(Layout(Data), "|ab|cd");
  EXPECT_EQ(Data.GetItemPara(1), 0);
  EXPECT_EQ(Data.GetItemPara(3), 1);  // continuations take their paragraph's style
  EXPECT_EQ(Data.GetItemStyle(1), 1);
  EXPECT_EQ(Data.GetFirstParaItem(3), 2);
  EXPECT_EQ(Data.GetLastParaItem(0), 1);
  EXPECT_TRUE(Data.IsFromNewLine(2));
  EXPECT_FALSE(Data.IsFromNewLine(3));
}

TEST_F(ZKDataTest, AddTextNLWSplitsLines) {
  // First is the paragraph style passed for the first line, and Single asks for one paragraph.
  // With Single set, "x\r\ny" gives "|x/y" instead of "|x|y", so the break is kept as a line
  // within the paragraph.
  struct Case { const char16_t* Text; int First; bool Single; const char* Layout; };
  const Case cases[] = {
      {u"x\r\ny\nz", 0, false, "|x|y|z"},
      {u"x\r\ny", 0, true, "|x/y"},
      {u"x\r\n", 0, false, "|x"},            // a final line break adds no empty line
      {u"x\r\n\r\ny", 0, false, "|x||y"},    // an empty line in the middle stays
      {u"", 0, false, "|"},                  // empty text: one empty item
      {u"a\tb", 0, false, "|a<tab>b"},
      {u"\t", 0, false, "|<tab>"},
  };
  for (const Case& c : cases) {
    // Each case gets a fixture of its own, because items left by the previous case would otherwise
    // appear in its layout.
    test::TDocFixture f;
    f.Data.AddTextNLW(c.Text, 1, c.First, 0, c.Single);
    EXPECT_EQ(Layout(f.Data), c.Layout) << UTF8Encode(c.Text);
  }
}

TEST_F(ZKDataTest, AddTextNLWContinuesTheLastParagraphWithMinusOne) {
  Data.AddNLW(u"Level ", 1, 0);
  // The two paragraph arguments act separately: "2" gets -1 and joins "Level ", while "next" comes
  // after the line break and opens a paragraph of style 1. The items are then "Level ", "2" and
  // "next", so index 2 is the new paragraph.
  Data.AddTextNLW(u"2\nnext", 0, -1, 1);
  EXPECT_EQ(Layout(Data), "|Level 2|next");
  EXPECT_EQ(Data.GetItemPara(2), 1);
}

TEST_F(ZKDataTest, AddTextNLWTurnsTabsIntoSpacesWhenTheStyleAsks) {
  // With a non-zero count the tab turns into that many spaces inside the text, and no tab item
  // appears in the layout.
  Style->SetSpacesInTab(4);
  Data.AddTextNLW(u"a\tb", 0, 0, 0);
  EXPECT_EQ(Layout(Data), "|a    b");
}

TEST_F(ZKDataTest, TabItemsKeepTheirTextStyle) {
  Data.AddTextNLW(u"a\tb", 2, 0, 0);
  // The text splits into "a", the tab and "b", so the tab is item 1. The cast result is asserted,
  // not just expected, because the next line dereferences it.
  auto* tab = ObjectAs<TZKTabItemInfo>(Data.GetItem(1));
  ASSERT_NE(tab, nullptr);
  EXPECT_EQ(tab->GetTextStyleNo(), 2);
  EXPECT_EQ(Data.GetFirstTextStyleNo(false), 2);
}

TEST_F(ZKDataTest, InvalidStyleNumbersAreRefused) {
  // The fixture's style accepts text styles 0 to 2 and paragraph styles 0 and 1 elsewhere in these
  // tests, so 3 and 2 are the first numbers past each end. As a text style -1 is refused too; only
  // the paragraph argument gives it a meaning.
  EXPECT_THROW(Data.AddNLW(u"x", 3, 0), EScrivaneError);
  EXPECT_THROW(Data.AddNLW(u"x", 0, 2), EScrivaneError);
  EXPECT_THROW(Data.AddNLW(u"x", -1, 0), EScrivaneError);
  EXPECT_THROW(Data.AddTab(7, 0), EScrivaneError);
  EXPECT_THROW(Data.AddListMarker(5, 0, 0), EScrivaneError);
  // Refused calls must not leave a half-added item behind, so the count is still zero after all
  // five.
  EXPECT_EQ(Data.GetItemCount(), 0);
  // The call is repeated to read the message. If it did not throw, the check in the handler would
  // be skipped, but the first expectation of this test already covers that.
  try {
    Data.AddNLW(u"x", 3, 0);
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"Invalid style number 3");
  }
}

TEST_F(ZKDataTest, BadIndicesRaiseListErrors) {
  Data.AddNLW(u"a", 0, 0);
  EXPECT_THROW(Data.GetItem(1), EListError);
  EXPECT_THROW(Data.GetItem(-1), EListError);
  // The second argument is a count, not a last index: two items from 0 go past the end of a data
  // that holds one.
  EXPECT_THROW(Data.DeleteItems(0, 2), EListError);
  EXPECT_THROW(Data.InsertItem(3, std::make_unique<TZKTextItemInfo>(&Data)), EListError);
  EXPECT_THROW(Data.GetFirstParaItem(4), EListError);
  try {
    Data.GetItem(7);
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (7)");
  }
}

TEST_F(ZKDataTest, DeletingAParagraphStartPassesItOn) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, 1);
  Data.AddNLW(u"c", 0, -1);
  Data.AddNLW(u"d", 0, -1);
  Data.SetPageBreaksBeforeItems(1, 1, true);
  // Removing "b" leaves "c" and "d" without a start, so "c" becomes the start and takes over
  // paragraph style 1 and the page break set on "b". Without this, both would slide into the
  // paragraph of "a".
  Data.DeleteItems(1, 1);
  EXPECT_EQ(Layout(Data), "|a|cd");
  EXPECT_TRUE(Data.GetItem(1)->GetPageBreakBefore());
  EXPECT_EQ(Data.GetItemPara(1), 1);
  Data.DeleteItems(0, 1);  // item 0 goes: the next paragraph was a start already
  EXPECT_EQ(Layout(Data), "|cd");
  Data.DeleteItems(0, 0);  // nothing
  EXPECT_EQ(Data.GetItemCount(), 2);
}

TEST_F(ZKDataTest, InsertItemKeepsTheFirstItemAParagraphStart) {
  Data.AddNLW(u"b", 0, 1);
  auto item = std::make_unique<TZKTextItemInfo>(&Data);
  // The item asks to continue a previous one, but at index 0 there is none. The insert has to turn
  // it into a paragraph start and replace its -1 with a real style, here the 1 of "b".
  item->SetSameAsPrev(true);
  item->SetParaNo(-1);
  Data.InsertItem(0, u"a", std::move(item));
  EXPECT_EQ(Layout(Data), "|a|b");
  EXPECT_EQ(Data.GetItemPara(0), 1);  // took the style of the paragraph it stands before
  auto cont = std::make_unique<TZKTextItemInfo>(&Data);
  cont->SetSameAsPrev(true);
  // At index 1 the same flag is honoured: "x" joins the paragraph of "a" before it, and "b" stays
  // a start.
  Data.InsertItem(1, u"x", std::move(cont));
  EXPECT_EQ(Layout(Data), "|ax|b");
  EXPECT_EQ(Data.GetItem(1)->GetOwnerData(), &Data);
  EXPECT_EQ(Data.GetItem(1)->GetMyItemNo(), 1);
}

TEST_F(ZKDataTest, ANewParagraphStartTakesOverTheLineThatFollowsIt) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, -1);
  auto start = std::make_unique<TZKTextItemInfo>(&Data);
  start->SetParaNo(1);
  // "b" keeps its continuation flag, so it now continues "X" instead of "a". Its paragraph style
  // changes from 0 to 1 although "b" itself was not touched.
  Data.InsertItem(1, u"X", std::move(start));
  EXPECT_EQ(Layout(Data), "|a|Xb");
  EXPECT_EQ(Data.GetItemPara(2), 1);
}

TEST_F(ZKDataTest, PageBreaksGoOnTheParagraphStarts) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, -1);
  Data.AddNLW(u"c", 0, 0);
  // Item 1 lies inside the paragraph that starts at item 0, so its break is stored on item 0. Item
  // 2 is a start and takes its own.
  Data.SetPageBreaksBeforeItems(1, 2, true);
  EXPECT_TRUE(Data.GetItem(0)->GetPageBreakBefore());
  EXPECT_FALSE(Data.GetItem(1)->GetPageBreakBefore());
  EXPECT_TRUE(Data.GetPageBreakBefore(2));
  Data.SetPageBreaksBeforeItems(0, 0, false);
  EXPECT_FALSE(Data.GetPageBreakBefore(1));
}

TEST_F(ZKDataTest, SetParagraphStyleChangesTheWholeParagraph) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, -1);
  Data.AddNLW(u"c", 0, 0);
  // The index may point anywhere in the paragraph: item 1 is a continuation, yet item 0 changes
  // with it, while "c" in the next paragraph keeps style 0.
  Data.SetParagraphStyle(1, 1);
  EXPECT_EQ(Data.GetItemPara(0), 1);
  EXPECT_EQ(Data.GetItemPara(1), 1);
  EXPECT_EQ(Data.GetItemPara(2), 0);
  EXPECT_THROW(Data.SetParagraphStyle(0, 5), EScrivaneError);
}

TEST_F(ZKDataTest, PicturesAndOffsets) {
  Data.AddNLW(u"abc", 0, 0);
  TZKGraphicItemInfo* pic = Data.AddPicture(
      u"", std::make_unique<TZKEncodedGraphicFM>(zkgkPNG, std::vector<uint8_t>{1}, 16, 8), -1, zkvaAbsMiddle, u"t", 0, 0);
  EXPECT_EQ(Layout(Data), "|abc<pic>");
  EXPECT_EQ(pic->GetVAlign(), zkvaAbsMiddle);
  EXPECT_EQ(pic->GetGraphic()->GetWidth(), 16);
  // Offsets in text count from 1 and stand between characters, so "abc" runs from 1 to 4. An item
  // that is not text has just two places, 0 before it and 1 after it.
  EXPECT_EQ(Data.GetOffsBeforeItem(0), 1);
  EXPECT_EQ(Data.GetOffsAfterItem(0), 4);
  EXPECT_EQ(Data.GetOffsBeforeItem(1), 0);
  EXPECT_EQ(Data.GetOffsAfterItem(1), 1);
}

TEST_F(ZKDataTest, BreaksAndMarkersStartParagraphs) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddBreak();
  Data.AddListMarker(0, 0, 1);
  // The text continues the paragraph opened by the marker, so it stands beside the marker and
  // reports paragraph style 1.
  Data.AddNLW(u"item", 0, -1);
  EXPECT_EQ(Layout(Data), "|a|<break>|<marker>item");
  EXPECT_EQ(Data.GetItemPara(3), 1);
}

TEST_F(ZKDataTest, GetAllTextJoinsLinesTabsAndCells) {
  Data.AddTextNLW(u"a\tb\nc", 0, 0, 0);
  // With -1 the text "d" continues the paragraph of "c", which is why the expected string has "cd"
  // on one line.
  Data.AddTextNLW(u"d", 0, -1, 0, true);
  auto table = TZKTableItemInfo::CreateEx(2, 2, &Data);
  table->GetCells(0, 0)->SetItemTextW(0, u"1");
  table->GetCells(1, 1)->SetItemTextW(0, u"4");
  Data.AddItem(u"", std::move(table));
  Data.AddNLW(u"e", 0, 0);
  // Cells in a row are joined by a tab and rows by a line break, and empty cells keep their
  // separators: row 0 gives "1\t" and row 1 gives "\t4".
  EXPECT_EQ(Data.GetAllText(), u"a\tb\r\ncd\r\n1\t\r\n\t4\r\ne");
}

TEST_F(ZKDataTest, FirstStyles) {
  EXPECT_EQ(Data.GetFirstTextStyleNo(true), 0);
  EXPECT_EQ(Data.GetFirstParaStyleNo(), 0);
  Data.AddTab(2, 1);
  // The flag tells whether tabs count. With only a tab of style 2 present, false finds no text and
  // falls back to 0, the same answer as for an empty data, while true returns 2.
  EXPECT_EQ(Data.GetFirstTextStyleNo(false), 0);
  EXPECT_EQ(Data.GetFirstTextStyleNo(true), 2);
  Data.AddNLW(u"x", 1, -1);
  EXPECT_EQ(Data.GetFirstTextStyleNo(false), 1);
  EXPECT_EQ(Data.GetFirstParaStyleNo(), 1);
}

TEST_F(ZKDataTest, AssignMakesIndependentCopies) {
  Data.AddNLW(u"a", 1, 0);
  Data.AddPicture(u"p", std::make_unique<TZKEncodedGraphicFM>(zkgkGIF, std::vector<uint8_t>{9}, 1, 1), -1, zkvaBaseline);
  TCustomZKData copy;
  // The target needs its style before copying, because style numbers are checked against the
  // target's own style, as the failing copy below shows.
  copy.SetZKStyle(Style.get());
  copy.Assign(&Data);
  EXPECT_EQ(Layout(copy), Layout(Data));
  // Different item pointers, and an owner that is the copy, show a deep copy; the text change that
  // follows must not reach Data.
  EXPECT_NE(copy.GetItem(0), Data.GetItem(0));
  EXPECT_EQ(copy.GetItem(0)->GetOwnerData(), &copy);
  copy.SetItemTextW(0, u"changed");
  EXPECT_EQ(Data.GetItemTextW(0), u"a");
  copy.AppendItemsFrom(Data, 1, 1);
  EXPECT_EQ(Layout(copy), "|changed<pic><pic>");
  TZKStyle other;  // one text style only: style 1 does not exist there
  TCustomZKData narrow;
  narrow.SetZKStyle(&other);
  narrow.AddNLW(u"keep", 0, 0);
  // Item "a" uses text style 1, which this target lacks. The check has to come before the old
  // items are dropped, or "keep" would be lost.
  EXPECT_THROW(narrow.Assign(&Data), EScrivaneError);
  EXPECT_EQ(Layout(narrow), "|keep");  // a failed copy leaves the target as it was
}

TEST_F(ZKDataTest, ExtractItemHandsTheItemOver) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, -1);
  // Ownership passes to the caller, so the item's owner becomes null. "b" was a continuation and
  // is promoted to paragraph start, as with deletion.
  std::unique_ptr<TCustomZKItemInfo> a = Data.ExtractItem(0);
  EXPECT_EQ(a->GetItemText(), u"a");
  EXPECT_EQ(a->GetOwnerData(), nullptr);
  EXPECT_EQ(Layout(Data), "|b");
}

TEST_F(ZKDataTest, TheOnlyItemOfADataCanBeReplacedRemovedAndJoined) {
  // A data with one item keeps it in place; these steps go from and back to that.
  Data.AddNLW(u"a", 0, 0);
  Data.InsertItem(0, u"b", std::make_unique<TZKTextItemInfo>(&Data));
  EXPECT_EQ(Layout(Data), "|b|a");
  Data.DeleteItems(0, 1);
  EXPECT_EQ(Layout(Data), "|a");
  std::unique_ptr<TCustomZKItemInfo> a = Data.ExtractItem(0);
  EXPECT_EQ(Data.GetItemCount(), 0);
  EXPECT_EQ(a->GetOwnerData(), nullptr);
  EXPECT_EQ(a->GetMainZKData(), &Data);  // outside a data: the one that held it last
  Data.InsertItem(0, std::move(a));
  EXPECT_EQ(Data.GetItem(0)->GetOwnerData(), &Data);
  EXPECT_EQ(Layout(Data), "|a");
  // The data grows to four items and then shrinks back to one, so both changes of storage are
  // crossed with live items.
  for (const char16_t* t : {u"c", u"d", u"e"}) Data.AddNLW(t, 0, -1);
  Data.DeleteItems(1, 3);
  EXPECT_EQ(Layout(Data), "|a");
  TCustomZKData other;
  other.SetZKStyle(Style.get());
  other.AddNLW(u"x", 0, 0);
  // Moving appends to the target, empties the source and points each item's owner at the new data.
  // The return trip below does the same into an empty target.
  other.MoveItemsFrom(Data);
  EXPECT_EQ(Data.GetItemCount(), 0);
  EXPECT_EQ(Layout(other), "|x|a");
  EXPECT_EQ(other.GetItem(1)->GetOwnerData(), &other);
  Data.MoveItemsFrom(other);
  EXPECT_EQ(Layout(Data), "|x|a");
  Data.Clear();
  Data.AddNLW(u"y", 0, 0);
  EXPECT_EQ(Layout(Data), "|y");
}

TEST(OwnedVectorTest, InsertsErasesAndMovesFreeEveryObjectOnce) {
  struct TCounted {
    // The counter rises on construction and falls on destruction, so a leaked object leaves it too
    // high and one freed twice leaves it too low.
    explicit TCounted(int V, int& L) : Value(V), Live(L) { ++Live; }
    ~TCounted() { --Live; }
    int Value;
    int& Live;
  };
  int live = 0;
  auto values = [](const TZKOwnedVector<TCounted>& V) {
    std::string s;
    for (const auto& p : V) s += std::to_string(p->Value);
    return s;
  };
  {
    TZKOwnedVector<TCounted> v;
    v.push_back(std::make_unique<TCounted>(1, live));
    TZKOwnedVector<TCounted> one = std::move(v);  // the single object moves out of place
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(values(one), "1");
    one.insert(one.begin(), std::make_unique<TCounted>(0, live));
    one.insert(one.end(), std::make_unique<TCounted>(3, live));
    // Before this insert the values are 0, 1, 3, so position 2 lies between 1 and 3 and the later
    // element has to shift.
    one.insert(one.begin() + 2, std::make_unique<TCounted>(2, live));
    EXPECT_EQ(values(one), "0123");
    one.erase(one.begin() + 1, one.begin() + 3);
    EXPECT_EQ(values(one), "03");
    EXPECT_EQ(live, 2);
    TZKOwnedVector<TCounted> many = std::move(one);  // the heap block moves
    EXPECT_TRUE(one.empty());
    one.push_back(std::make_unique<TCounted>(7, live));
    // Move assignment must first free what the target holds. Three objects are alive before it (0,
    // 3 and 7), and only 7 remains afterwards.
    many = std::move(one);
    EXPECT_EQ(values(many), "7");
    EXPECT_EQ(live, 1);
    many.pop_back();
    EXPECT_EQ(live, 0);
    for (int i = 0; i < 9; ++i) many.push_back(std::make_unique<TCounted>(i, live));
    EXPECT_EQ(values(many), "012345678");
  }
  // The inner block has ended, so all three vectors are destroyed, including the two that were
  // moved from.
  EXPECT_EQ(live, 0);
}

TEST_F(ZKDataTest, PlacesOfAStandAloneData) {
  EXPECT_EQ(Data.GetParentData(), nullptr);
  EXPECT_EQ(Data.GetRootData(), &Data);
  EXPECT_EQ(Data.GetAbsoluteRootData(), &Data);
  EXPECT_EQ(Data.GetSourceZKData(), &Data);
  EXPECT_EQ(Data.GetParentControl(), nullptr);
  EXPECT_EQ(Data.GetZKStyle(), Style.get());
  EXPECT_FALSE(Data.GetFlags().Contains(zkdfRootData));
  // The second call must return the same object, since settings made through one pointer have to
  // be seen through the next.
  TZKDataRootProperties* p = Data.GetRootProperties();
  EXPECT_EQ(p, Data.GetRootProperties());
  EXPECT_TRUE(p->GetZKFOptions().Contains(zkfoSaveStyles));
  EXPECT_EQ(p->GetRealDocumentPixelsPerInch(), 96);
  EXPECT_EQ(Data.GetEditZKData(), nullptr);
  Data.BeginUndoSequence(zkutCustom, true);  // outside editors: nothing
}

TEST_F(ZKDataTest, ConvertToDifferentUnitsConvertsItemLengths) {
  TZKGraphicItemInfo* pic = Data.AddPicture(u"", nullptr, 0, zkvaBaseline, u"", 96, 48);
  pic->SetPadding(2);
  TZKBreakItemInfo* brk = Data.AddBreak(0, 3);
  // At 96 pixels and 1440 twips per inch one pixel is 15 twips: 96 becomes 1440, 48 becomes 720,
  // the padding 2 becomes 30 and the line width 3 becomes 45.
  Data.ConvertToDifferentUnits(zkstuPixels, zkstuTwips);
  EXPECT_EQ(pic->GetImageWidth(), 1440);
  EXPECT_EQ(pic->GetImageHeight(), 720);
  EXPECT_EQ(pic->GetPadding(), 30);
  EXPECT_EQ(brk->GetLineWidth(), 45);
}

}  // namespace
}  // namespace zk
