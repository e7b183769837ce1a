// Inserting items at a position inside text: ZKBeforeInsertInTextItem,
// ZKInsertStringW, ZKInsertGraphic, ZKAfterInsertInTextItem.
#include "scrivane/TextInsertion.h"

#include <gtest/gtest.h>

#include "ScrivaneTestSupport.h"

namespace zk {
namespace {

using test::Layout;

// Runs insertions at a text position through three calls that share one state record: the first
// prepares the place and notes where and how the new item goes, the second puts in text or a
// picture accordingly, and the last cleans up around it. Text offsets count from 1, so in "ab" 1
// is before a, 2 between the letters and 3 after b. Results are compared as Layout strings, in
// which "|" opens a paragraph and "/" a new line within one. The first and last calls belong
// together, since the document is in an intermediate form between them.
class TextInsertionTest : public ::testing::Test, public test::TDocFixture {
 protected:
  // Inserts one text item of style 1 at (ItemNo, Offs) through the whole protocol.
  TZKInsertInTextItemState InsertText(int ItemNo, int Offs, const UnicodeString& S, bool AutoDelete = true) {
    // The record is returned so that a test can still look at the chosen position and flags once
    // the insertion is complete.
    TZKInsertInTextItemState st;
    ZKBeforeInsertInTextItem(&Data, ItemNo, Offs, st, AutoDelete);
    ZKInsertStringW(&Data, st, S, 1);
    ZKAfterInsertInTextItem(&Data, st);
    return st;
  }
};

TEST_F(TextInsertionTest, InsideATextItemSplitsIt) {
  Data.AddNLW(u"ab", 0, 1, u"tag");
  Data.GetItem(0)->CreateAnchor(u"here");
  // Offset 2 lies between the letters, so "ab" becomes two items and the new one lands between
  // them as item 1.
  TZKInsertInTextItemState st = InsertText(0, 2, u"X");
  EXPECT_EQ(Layout(Data), "|aXb");
  EXPECT_EQ(st.ItemNo, 1);
  // A paragraph number of -1 means that the new item continues the line, while FollowingParaNo
  // keeps the paragraph style of the text, 1.
  EXPECT_EQ(st.ParaNo, -1);
  EXPECT_EQ(st.FollowingParaNo, 1);
  EXPECT_EQ(Data.GetItemTag(1), u"tag");  // the new item takes the tag of the text
  EXPECT_EQ(Data.GetItemStyle(1), 1);
  EXPECT_EQ(Data.GetItemStyle(2), 0);
  EXPECT_NE(Data.GetItem(0)->GetAnchor(), nullptr);  // the anchor stays with the left part
  EXPECT_EQ(Data.GetItem(2)->GetAnchor(), nullptr);
  // Although it was inserted as a continuation, the new item reports the style of the paragraph it
  // belongs to.
  EXPECT_EQ(Data.GetItemPara(1), 1);
}

TEST_F(TextInsertionTest, AtTheStartTheNewItemTakesTheParagraphStart) {
  Data.AddNLW(u"x", 0, 0);
  Data.AddNLW(u"ab", 0, 1);
  Data.SetPageBreaksBeforeItems(1, 1, true);
  TZKInsertInTextItemState st;
  // At offset 1 nothing is split. The paragraph start and the page break move from "ab" into the
  // record and from there to the new item, so that X opens the paragraph and "ab" follows it on
  // the same line.
  ZKBeforeInsertInTextItem(&Data, 1, 1, st, true);
  EXPECT_TRUE(st.NewPara);
  EXPECT_EQ(st.ParaNo, 1);
  EXPECT_TRUE(st.PageBreakBefore);
  EXPECT_EQ(st.ItemNo, 1);
  ZKInsertStringW(&Data, st, u"X", 1);
  ZKAfterInsertInTextItem(&Data, st);
  EXPECT_EQ(Layout(Data), "|x|Xab");
  EXPECT_TRUE(Data.GetItem(1)->GetPageBreakBefore());
  EXPECT_FALSE(Data.GetItem(2)->GetPageBreakBefore());
  EXPECT_TRUE(Data.GetItem(2)->GetSameAsPrev());
}

TEST_F(TextInsertionTest, AtTheStartOfALineBreakItemTheNewItemStartsTheLine) {
  Data.AddTextNLW(u"a\nb", 0, 0, 0, true);
  // Item 1 begins a line without beginning a paragraph. X must take over that line break, or it
  // would end up on the line of a.
  InsertText(1, 1, u"X");
  EXPECT_EQ(Layout(Data), "|a/Xb");
}

TEST_F(TextInsertionTest, AtTheEndTheNewItemContinuesTheLine) {
  Data.AddNLW(u"ab", 0, 0);
  Data.AddNLW(u"c", 0, 0);
  // Offset 3 is behind the last letter. The new item stays in the first paragraph, and c keeps its
  // own paragraph start.
  TZKInsertInTextItemState st = InsertText(0, 3, u"X");
  EXPECT_EQ(st.ItemNo, 1);
  EXPECT_EQ(Layout(Data), "|abX|c");
}

TEST_F(TextInsertionTest, AnEmptiedTextItemIsDeletedOnceSomethingIsInserted) {
  Data.AddNLW(u"x", 0, 0);
  Data.AddNLW(u"", 0, 1);  // a field code that was the whole text, already removed
  // In an empty item offset 1 is start and end at once. The new text takes over the paragraph
  // start, the empty item is removed, and DeleteEmptyItem is cleared because nothing is left to
  // do.
  TZKInsertInTextItemState st = InsertText(1, 1, u"value");
  EXPECT_EQ(Layout(Data), "|x|value");
  EXPECT_EQ(Data.GetItemPara(1), 1);
  EXPECT_FALSE(st.DeleteEmptyItem);
}

TEST_F(TextInsertionTest, WithoutAutoDeleteTheEmptyItemIsLeftToTheCaller) {
  Data.AddNLW(u"", 0, 0);
  TZKInsertInTextItemState st = InsertText(0, 1, u"value", false);
  // The flag stays set to tell the caller that the empty item still follows the new one, at
  // st.ItemNo + 1. Layout cannot show it, as it has no text, so the item count is checked as well.
  EXPECT_TRUE(st.DeleteEmptyItem);
  EXPECT_EQ(Layout(Data), "|value");
  EXPECT_EQ(Data.GetItemCount(), 2);
  Data.DeleteItems(st.ItemNo + 1, 1);
  EXPECT_EQ(Layout(Data), "|value");
}

TEST_F(TextInsertionTest, AnEmptyItemAfterAListMarkerLeavesTheMarkerInFront) {
  Data.AddListMarker(0, 0, 0);
  // The -1 puts the empty item on the marker's line. The new text has to continue that line too;
  // starting a paragraph would separate it from its marker.
  Data.AddNLW(u"", 0, -1);
  InsertText(1, 1, u"entry");
  EXPECT_EQ(Layout(Data), "|<marker>entry");
}

TEST_F(TextInsertionTest, NothingInsertedRestoresTheItems) {
  Data.AddNLW(u"abc", 0, 1);
  TZKInsertInTextItemState st;
  // Offset 2 has already split "abc" in two. With nothing inserted, the closing call joins the
  // halves again.
  ZKBeforeInsertInTextItem(&Data, 0, 2, st, true);
  EXPECT_EQ(Data.GetItemCount(), 2);
  ZKAfterInsertInTextItem(&Data, st);
  EXPECT_EQ(Layout(Data), "|abc");
  ZKBeforeInsertInTextItem(&Data, 0, 1, st, true);
  // Here the paragraph start has been taken from the only item and is held in the record; leaving
  // out the closing call would lose it.
  EXPECT_TRUE(Data.GetItem(0)->GetSameAsPrev());
  ZKAfterInsertInTextItem(&Data, st);
  EXPECT_EQ(Layout(Data), "|abc");
  EXPECT_FALSE(Data.GetItem(0)->GetSameAsPrev());
}

TEST_F(TextInsertionTest, InsertingIntoAnEmptyData) {
  TZKInsertInTextItemState st;
  // An empty document accepts item 0 as a position, and the new item must open a paragraph, there
  // being no line to continue. Any later item number, like the 5 below, raises.
  ZKBeforeInsertInTextItem(&Data, 0, 1, st, true);
  EXPECT_TRUE(st.NewPara);
  ZKInsertStringW(&Data, st, u"first", 0);
  ZKAfterInsertInTextItem(&Data, st);
  EXPECT_EQ(Layout(Data), "|first");
  EXPECT_THROW(ZKBeforeInsertInTextItem(&Data, 5, 1, st, true), EListError);
}

TEST_F(TextInsertionTest, PicturesGoInTheSameWay) {
  Data.AddNLW(u"ab", 0, 0);
  TZKInsertInTextItemState st;
  ZKBeforeInsertInTextItem(&Data, 0, 2, st, true);
  // The graphic passes into the document with the call. The pointer that comes back refers to the
  // item now held there, as the last check shows.
  TZKGraphicItemInfo* pic = ZKInsertGraphic(
      &Data, st, std::make_unique<TZKEncodedGraphicFM>(zkgkJPEG, std::vector<uint8_t>{1}, 2, 2), zkvaMiddle);
  ZKAfterInsertInTextItem(&Data, st);
  EXPECT_EQ(Layout(Data), "|a<pic>b");
  EXPECT_EQ(pic->GetVAlign(), zkvaMiddle);
  EXPECT_EQ(Data.GetItem(st.ItemNo), pic);
}

TEST_F(TextInsertionTest, ExplicitInsertionFlags) {
  Data.AddNLW(u"a", 0, 0);
  // This form takes the place and flags directly, without a record: -1 continues the line, the
  // first flag starts a new line in the same paragraph, and the second puts a page break before
  // the item.
  ZKInsertStringW(&Data, 1, u"b", 0, -1, u"");
  ZKInsertStringW(&Data, 2, u"c", 0, -1, u"", true);
  ZKInsertStringW(&Data, 3, u"d", 0, 1, u"", false, true);
  EXPECT_EQ(Layout(Data), "|ab/c|d");
  EXPECT_TRUE(Data.GetItem(3)->GetPageBreakBefore());
  // The -3 is not accepted as the style of a text item.
  EXPECT_THROW(ZKInsertStringW(&Data, 0, u"x", -3, 0, u""), EScrivaneError);
}

TEST_F(TextInsertionTest, NonTextItemPositions) {
  Data.AddPicture(u"", nullptr, 0, zkvaBaseline);
  TZKInsertInTextItemState st;
  // A picture has two positions, 0 before it and 1 after it.
  ZKBeforeInsertInTextItem(&Data, 0, 0, st, true);  // before the picture
  EXPECT_EQ(st.ItemNo, 0);
  ZKInsertStringW(&Data, st, u"L", 0);
  ZKAfterInsertInTextItem(&Data, st);
  // The inserted "L" has moved the picture to item 1, so the second insertion names that item and
  // lands at 2.
  ZKBeforeInsertInTextItem(&Data, 1, 1, st, true);  // after the picture
  EXPECT_EQ(st.ItemNo, 2);
  ZKInsertStringW(&Data, st, u"R", 0);
  ZKAfterInsertInTextItem(&Data, st);
  EXPECT_EQ(Layout(Data), "|L<pic>R");
}

}  // namespace
}  // namespace zk
