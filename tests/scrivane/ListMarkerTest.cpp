// List markers: numbering, marker info of a paragraph, locking the recount.
#include <gtest/gtest.h>

#include "ScrivaneTestSupport.h"
#include "scrivane/TableItem.h"

namespace zk {
namespace {

// Works on the document that TDocFixture supplies as Data. The tests refer to markers by item
// index, so they depend on the order in which items are added.
class ListMarkerTest : public ::testing::Test, public test::TDocFixture {
 protected:
  // Adds a marker and its text as one paragraph; the -1 lets the text continue the marker's
  // paragraph. The index must be taken between the two calls, while the marker is still the last
  // item. A first entry gives marker 0 and text 1, the next one marker 2.
  int AddEntry(int List, int Level, const char16_t* Text, bool Restart = false, int StartFrom = 1) {
    Data.AddListMarker(List, Level, 0, StartFrom, Restart);
    int marker = Data.GetItemCount() - 1;
    Data.AddNLW(Text, 0, -1);
    return marker;
  }
};

// The deeper level counts 1, 2 under "one". The next top-level entry raises its own counter to 2
// and resets the level below, so m5 starts at 1 again and reads "2.a", not "2.c".
TEST_F(ListMarkerTest, MarkersCountPerLevelAndRestartDeeperLevels) {
  int m1 = AddEntry(0, 0, u"one");
  int m2 = AddEntry(0, 1, u"one-a");
  int m3 = AddEntry(0, 1, u"one-b");
  int m4 = AddEntry(0, 0, u"two");
  int m5 = AddEntry(0, 1, u"two-a");
  struct Case { int Item; int Counter; const char16_t* Text; };
  const Case cases[] = {{m1, 1, u"1."}, {m2, 1, u"1.a"}, {m3, 2, u"1.b"}, {m4, 2, u"2."}, {m5, 1, u"2.a"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Data.GetMarkerCounter(c.Item), c.Counter) << c.Item;
    EXPECT_EQ(Data.GetMarkerText(c.Item), c.Text) << c.Item;
  }
}

// The bullet of list 1 stands between a and b but does not disturb list 0, where b gets 2. Entry c
// restarts at 7 and d simply goes on from there, giving 8.
TEST_F(ListMarkerTest, UseStartFromRestartsAndListsCountSeparately) {
  int a = AddEntry(0, 0, u"a");
  int bullet = AddEntry(1, 0, u"bullet");
  int b = AddEntry(0, 0, u"b");
  int c = AddEntry(0, 0, u"c", true, 7);
  int d = AddEntry(0, 0, u"d");
  EXPECT_EQ(Data.GetMarkerCounter(a), 1);
  EXPECT_EQ(Data.GetMarkerText(bullet), u"\u2022");
  EXPECT_EQ(Data.GetMarkerCounter(b), 2);
  EXPECT_EQ(Data.GetMarkerCounter(c), 7);
  EXPECT_EQ(Data.GetMarkerText(d), u"8.");
}

TEST_F(ListMarkerTest, NumberingFollowsChanges) {
  AddEntry(0, 0, u"a");
  int b = AddEntry(0, 0, u"b");
  EXPECT_EQ(Data.GetMarkerCounter(b), 2);
  // Removes the first entry, marker and text. The marker of b moves to index 0 and must drop from
  // 2 to 1.
  Data.DeleteItems(0, 2);
  EXPECT_EQ(Data.GetMarkerCounter(0), 1);
}

// The list has no level 5. Such a marker is tolerated with counter 0 and empty text, whereas
// asking an item that is no marker is an error.
TEST_F(ListMarkerTest, AMarkerOfAMissingLevelShowsNothing) {
  int m = AddEntry(0, 5, u"deep");
  EXPECT_EQ(Data.GetMarkerCounter(m), 0);
  EXPECT_EQ(Data.GetMarkerText(m), u"");
  EXPECT_THROW(Data.GetMarkerCounter(m + 1), EScrivaneError);
}

// The items are plain text 0, marker 1 and texts 2 and 3. Asking with item 3 must walk back to the
// start of its paragraph and return the marker's index 1.
TEST_F(ListMarkerTest, GetListMarkerInfoReadsTheMarkerOfTheParagraph) {
  Data.AddNLW(u"plain", 0, 0);
  AddEntry(0, 1, u"entry", true, 3);
  Data.AddNLW(u" more", 2, -1);
  int list = -1, level = -1, start = -1;
  bool use = false;
  EXPECT_EQ(Data.GetListMarkerInfo(0, list, level, start, use), -1);
  EXPECT_EQ(list, -1);  // nothing set without a marker
  EXPECT_EQ(Data.GetListMarkerInfo(3, list, level, start, use), 1);
  EXPECT_EQ(list, 0);
  EXPECT_EQ(level, 1);
  EXPECT_EQ(start, 3);
  EXPECT_TRUE(use);
}

TEST_F(ListMarkerTest, SetListMarkerInfoChangesOrCreatesTheMarker) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, -1);
  Data.SetPageBreaksBeforeItems(0, 0, true);
  // Item 1 is in the middle of the paragraph, yet the marker goes in at index 0 and pushes both
  // texts back. The page break must move from the old first item to the marker, as the marker now
  // starts the paragraph.
  Data.SetListMarkerInfo(1, 0, 0, 1, 1, false);  // a new marker at the paragraph start
  EXPECT_EQ(test::Layout(Data), "|<marker>ab");
  EXPECT_TRUE(Data.GetItem(0)->GetPageBreakBefore());
  EXPECT_FALSE(Data.GetItem(1)->GetPageBreakBefore());
  EXPECT_EQ(Data.GetItemPara(2), 1);
  Data.SetListMarkerInfo(2, 0, 0, 1, -1, true);  // the existing one changes
  EXPECT_EQ(Data.GetItemCount(), 3);
  int list, level, start;
  bool use;
  Data.GetListMarkerInfo(2, list, level, start, use);
  EXPECT_TRUE(use);
  // A list number that does not exist throws instead of leaving a marker without a list.
  EXPECT_THROW(Data.SetListMarkerInfo(0, 9, 0, 1, 0, false), EScrivaneError);
  // Any item of the paragraph will do here too: item 2 is text, and the marker at 0 goes.
  Data.RemoveListMarker(2);
  EXPECT_EQ(test::Layout(Data), "|ab");
}

// Locks are counted, so two locks need two unlocks before the recount runs.
TEST_F(ListMarkerTest, LockingHoldsTheRecountBackUntilTheLastUnlock) {
  AddEntry(0, 0, u"a");
  Data.LockRecalcMarkers();
  Data.LockRecalcMarkers();
  EXPECT_TRUE(Data.GetFlags().Contains(zkdfMarkersLocked));
  AddEntry(0, 0, u"b");
  // Items 0 and 1 are the first entry, so 2 is the marker added under the lock. Its counter is
  // read from the item directly to see what is stored there.
  auto* marker = ObjectAs<TZKListMarkerItemInfo>(Data.GetItem(2));
  Data.UnlockRecalcMarkers();
  EXPECT_EQ(marker->GetCounter(), 0);  // not counted yet
  Data.UnlockRecalcMarkers();
  EXPECT_EQ(marker->GetCounter(), 2);
  EXPECT_FALSE(Data.GetFlags().Contains(zkdfMarkersLocked));
  Data.UnlockRecalcMarkers();  // unbalanced unlocks do nothing
}

// The same list and level are used outside and inside the cell. The result 1 shows separate
// counting; a shared count would give 2.
TEST_F(ListMarkerTest, MarkersInCellsCountInTheirCell) {
  AddEntry(0, 0, u"outside");
  auto t = TZKTableItemInfo::CreateEx(1, 1, &Data);
  // The pointer stays valid after the table is moved into the document, since moving a unique_ptr
  // hands over ownership without moving the object.
  TZKTableCellData* cell = t->GetCells(0, 0);
  cell->Clear();
  cell->AddListMarker(0, 0, 0);
  cell->AddNLW(u"inside", 0, -1);
  Data.AddItem(u"", std::move(t));
  EXPECT_EQ(cell->GetMarkerCounter(0), 1);
}

}  // namespace
}  // namespace zk
