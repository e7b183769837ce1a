// The walk EnumItemsEx and its contract.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScrivaneTestSupport.h"
#include "scrivane/TableItem.h"

namespace zk {
namespace {

using test::Layout;

// Each test builds a document in Data, which comes from the base fixture, runs one EnumItemsEx
// walk over it and compares the log in Visits with the expected order. Because the log is one flat
// list, it shows order, skipped items and depth together.
class EnumItemsTest : public ::testing::Test, public test::TDocFixture {
 protected:
  // Text items as "text", other items as "#<style>", cells prefixed by their depth.
  std::vector<std::string> Visits;
  // The returned callback holds this and its own copy of Then, so it may not be used after the
  // fixture is gone. It checks on entry that the three flags arrive as true, true and false,
  // whatever Then set them to on an earlier visit.
  TZKEnumItemsProc Recorder(TZKEnumItemsProc Then = nullptr) {
    return [this, Then](TCustomZKData* D, int& ItemNo, void*& UD, bool& Descend, bool& Continue, bool& Deleted) {
      EXPECT_TRUE(Descend);
      EXPECT_TRUE(Continue);
      EXPECT_FALSE(Deleted);
      std::string depth(D->GetFlags().Contains(zkdfTableCell) ? "cell:" : "");
      int s = D->GetItemStyle(ItemNo);
      // The visit is logged before Then runs, because Then may delete the item or move ItemNo,
      // after which the text could no longer be read here. A table has a negative style and is
      // logged as "#-60".
      Visits.push_back(depth + (s >= 0 ? UTF8Encode(D->GetItemTextW(ItemNo)) : "#" + std::to_string(s)));
      if (Then) Then(D, ItemNo, UD, Descend, Continue, Deleted);
    };
  }
  // Fills item 0 of each cell with its row and column digits, so row 1, column 0 reads "10". This
  // relies on a new cell already having one item.
  TZKTableItemInfo* AddTable(int Rows, int Cols) {
    auto t = TZKTableItemInfo::CreateEx(Rows, Cols, &Data);
    for (int r = 0; r < Rows; ++r)
      for (int c = 0; c < Cols; ++c) t->GetCells(r, c)->SetItemTextW(0, UTF8ToString(std::to_string(r) + std::to_string(c)));
    // The table is moved into Data, so callers get the pointer that AddItem answers and must not
    // free it.
    return static_cast<TZKTableItemInfo*>(Data.AddItem(u"", std::move(t)));
  }
};

TEST_F(EnumItemsTest, VisitsInDocumentOrderIntoCellsRowByRow) {
  Data.AddNLW(u"a", 0, 0);
  TZKTableItemInfo* t = AddTable(2, 2);
  // The span is given as columns, then rows: 2, 1 lets (0,0) cover (0,1), while row 1 keeps both
  // of its cells.
  t->MergeCells(0, 0, 2, 1, false);  // (0,1) is covered: skipped
  Data.AddNLW(u"b", 0, 0);
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"a", "#-60", "cell:00", "cell:10", "cell:11", "b"}));
}

TEST_F(EnumItemsTest, StartsAtTheStartIndexAndPassesUserData) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, 0);
  Data.AddNLW(u"c", 0, 0);
  int seen = 0;
  auto proc = [&](TCustomZKData*, int&, void*& UD, bool&, bool&, bool&) {
    EXPECT_EQ(UD, &seen);
    ++*static_cast<int*>(UD);
  };
  // Starting at index 1 of three items leaves "b" and "c", hence two calls.
  EXPECT_TRUE(Data.EnumItemsEx(proc, &seen, 1));
  EXPECT_EQ(seen, 2);
  EXPECT_TRUE(Data.EnumItemsEx(proc, &seen, 99));  // beyond the end: nothing
  EXPECT_EQ(seen, 2);
}

TEST_F(EnumItemsTest, DescendFalseKeepsTheWalkOutOfTheTable) {
  AddTable(1, 2);
  Data.AddNLW(u"after", 0, 0);
  auto noDescend = [](TCustomZKData* D, int& I, void*&, bool& Descend, bool&, bool&) {
    // Descend is cleared only at the table. Left at true, the log would also hold "cell:00" and
    // "cell:01".
    if (D->GetItemStyle(I) == zksTable) Descend = false;
  };
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(noDescend), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"#-60", "after"}));
}

TEST_F(EnumItemsTest, ContinueFalseStopsEverythingAndAnswersFalse) {
  Data.AddNLW(u"a", 0, 0);
  AddTable(2, 1);
  Data.AddNLW(u"b", 0, 0);
  auto stopInCell = [](TCustomZKData* D, int& I, void*&, bool&, bool& Continue, bool&) {
    // The stop is asked for inside a cell and has to end the outer walk too: neither cell "10" nor
    // "b" may follow.
    if (D->GetItemTextW(I) == u"00") Continue = false;
  };
  EXPECT_FALSE(Data.EnumItemsEx(Recorder(stopInCell), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"a", "#-60", "cell:00"}));
}

TEST_F(EnumItemsTest, InsertedItemsBeforeTheNextIndexAreSkipped) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, 0);
  // The callback inserts two items after "a" and moves ItemNo to the last
  // one it dealt with: the walk continues behind them.
  auto insert = [](TCustomZKData* D, int& I, void*&, bool&, bool&, bool&) {
    if (D->GetItemTextW(I) == u"a") {
      D->InsertItem(I + 1, u"x", std::make_unique<TZKTextItemInfo>(D));
      D->InsertItem(I + 2, u"y", std::make_unique<TZKTextItemInfo>(D));
      I += 2;
    }
  };
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(insert), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(Layout(Data), "|a|x|y|b");
}

TEST_F(EnumItemsTest, ItemDeletedContinuesAtTheSameIndex) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"del", 0, 0);
  Data.AddNLW(u"b", 0, 0);
  auto del = [](TCustomZKData* D, int& I, void*&, bool&, bool&, bool& Deleted) {
    if (D->GetItemTextW(I) == u"del") {
      D->DeleteItems(I, 1);
      // After the deletion "b" has moved from index 2 to 1. Without the flag the walk would step
      // on to index 2 and miss it.
      Deleted = true;
    }
  };
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(del), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"a", "del", "b"}));
  EXPECT_EQ(Layout(Data), "|a|b");
}

TEST_F(EnumItemsTest, DeletingATableIsNotFollowedByADescent) {
  AddTable(1, 1);
  Data.AddNLW(u"b", 0, 0);
  auto del = [](TCustomZKData* D, int& I, void*&, bool&, bool&, bool& Deleted) {
    if (D->GetItemStyle(I) == zksTable) {
      D->DeleteItems(I, 1);
      // The table no longer exists here although Descend is still true, so Deleted has to win over
      // Descend.
      Deleted = true;
    }
  };
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(del), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"#-60", "b"}));
}

TEST_F(EnumItemsTest, AppendedItemsAreVisited) {
  Data.AddNLW(u"a", 0, 0);
  auto append = [](TCustomZKData* D, int& I, void*&, bool&, bool&, bool&) {
    // The limit of four items ends the walk; an append on each visit would keep it going without
    // end. The names come from the count before the append, hence n1 to n3.
    if (D->GetItemCount() < 4) D->AddNLW(u"n" + UTF8ToString(std::to_string(D->GetItemCount())), 0, 0);
  };
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(append), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"a", "n1", "n2", "n3"}));
}

TEST_F(EnumItemsTest, UserDataChangedByTheCallbackReachesLaterItemsAndCells) {
  Data.AddNLW(u"a", 0, 0);
  AddTable(1, 1);
  int first = 0, second = 0;
  std::vector<void*> seen;
  auto proc = [&](TCustomZKData*, int&, void*& UD, bool&, bool&, bool&) {
    seen.push_back(UD);
    // UD is a reference, so the new pointer is carried on: "a" sees &first, the table and its cell
    // see &second.
    UD = &second;
  };
  EXPECT_TRUE(Data.EnumItemsEx(proc, &first, 0));
  EXPECT_EQ(seen, (std::vector<void*>{&first, &second, &second}));
}

TEST_F(EnumItemsTest, AMovedIndexIsClampedIntoTheData) {
  Data.AddNLW(u"a", 0, 0);
  Data.AddNLW(u"b", 0, 0);
  // Index 1000 lies behind both items, so the walk ends normally: "b" is not visited, yet the
  // answer is true.
  auto jump = [](TCustomZKData*, int& I, void*&, bool&, bool&, bool&) { I = 1000; };
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(jump), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"a"}));
}

TEST_F(EnumItemsTest, CellsCanBeChangedDuringTheirWalk) {
  TZKTableItemInfo* t = AddTable(1, 2);
  auto grow = [](TCustomZKData* D, int& I, void*&, bool&, bool&, bool&) {
    // The count is 1 only at a cell's original item. When the added "+" is visited the count is 2,
    // so nothing more is appended.
    if (D->GetFlags().Contains(zkdfTableCell) && D->GetItemCount() == 1) D->AddNLW(u"+", 0, 0);
  };
  EXPECT_TRUE(Data.EnumItemsEx(Recorder(grow), nullptr, 0));
  EXPECT_EQ(Visits, (std::vector<std::string>{"#-60", "cell:00", "cell:+", "cell:01", "cell:+"}));
  EXPECT_EQ(t->GetCells(0, 1)->GetItemCount(), 2);
}

}  // namespace
}  // namespace zk
