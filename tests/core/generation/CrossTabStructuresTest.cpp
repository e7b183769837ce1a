// The run-time structures of cross-tabulation: where values go in a column
// node, shared nodes, leaf counts, caption sorting, output rows and the value
// matrix that aggregates read.
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include "generation/fmxZKReportCrossTab.h"
#include "generation/fmxZKReportTable.h"

using namespace zk;
using namespace zktest;

namespace {

// Checks the cross-tabulation structures directly, without running a generator. The fixture
// supplies one level, owned by a one-cell table, and a helper that builds column nodes on that
// level; tests fill in values, captions and children by hand and read back positions, counts and
// order. Other tests work on the row list, which finds rows by their key fields, and on the value
// matrix, which reads a row list through a borrowed pointer. The nodes of a test share the level,
// so its sort settings must be in place before a node is sorted.
class CrossTabStructures : public ::testing::Test {
 protected:
  void SetUp() override {
    Table = TZKReportTableItemInfo::CreateEx(1, 1, nullptr);
    Level = Table->GetCrossTabulation()->GetLevels()->Add();
  }
  // The node gets values but no captions and no parent; tests that need captions must add one per
  // value themselves.
  std::unique_ptr<TZKCrossTabColumn> Node(std::vector<int64_t> Values) {
    auto n = std::make_unique<TZKCrossTabColumn>(Level, nullptr);
    for (int64_t v : Values) n->FieldValues.push_back(Variant(v));
    return n;
  }

  std::unique_ptr<TZKReportTableItemInfo> Table;
  TZKCrossTabLevel* Level = nullptr;
};

TEST_F(CrossTabStructures, InsertionIndexFollowsTheSortOrder) {
  // Index is where the value is or would go, and Insertion tells the two apart. Ascending, 5 goes
  // between 3 and 7 at index 2; descending, it goes after 7 at index 1. Without sorting a new
  // value goes to the end. With ForInsertionOnly a value already present gives -1, and so does a
  // sort type outside the known ones.
  struct Case {
    TZKReportSortType Sort;
    std::vector<int64_t> Values;
    int64_t V;
    bool ForInsertionOnly;
    int32_t Index;
    bool Insertion;
  } cases[] = {
      {zkrstAscending, {1, 3, 7}, 5, false, 2, true},
      {zkrstAscending, {1, 3, 7}, 0, false, 0, true},
      {zkrstAscending, {1, 3, 7}, 9, false, 3, true},
      {zkrstAscending, {1, 3, 7}, 3, false, 1, false},
      {zkrstAscending, {1, 3, 7}, 3, true, -1, true},
      {zkrstCaptionsAscending, {1, 3, 7}, 5, false, 2, true},
      {zkrstDescending, {7, 3, 1}, 5, false, 1, true},
      {zkrstDescending, {7, 3, 1}, 9, false, 0, true},
      {zkrstDescending, {7, 3, 1}, 0, false, 3, true},
      {zkrstDescending, {7, 3, 1}, 1, false, 2, false},
      {zkrstAscending, {4}, 4, false, 0, false},
      {zkrstAscending, {4}, 5, false, 1, true},
      {zkrstNoSort, {5, 1, 9}, 3, false, 3, true},
      {zkrstNoSort, {5, 1, 9}, 1, false, 1, false},
      {zkrstNoSort, {5, 1, 9}, 9, true, -1, true},
      {zkrstAscending, {}, 9, true, 0, true},
      {static_cast<TZKReportSortType>(9), {1}, 2, false, -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Sort) + " " + std::to_string(c.V));
    auto node = Node(c.Values);
    // Starting from the opposite of the expected flag proves that the call writes it; a flag left
    // untouched would fail the check.
    bool insertion = !c.Insertion;
    EXPECT_EQ(node->GetValueInsertionIndex(zkrftInteger, Variant(c.V), c.Sort, false, c.ForInsertionOnly, insertion),
              c.Index);
    EXPECT_EQ(insertion, c.Insertion);
  }
}

TEST_F(CrossTabStructures, InsertValueShiftsValuesAndCaptions) {
  auto node = Node({1, 7});
  node->FieldCaptions = {u"one", u"seven"};
  // Passing true opens a slot in the captions too, so values and captions stay parallel. The
  // caption text is filled in afterwards by the caller.
  node->InsertValue(1, Variant(int64_t{3}), true);
  node->FieldCaptions[1] = u"three";
  ASSERT_EQ(node->FieldValues.size(), 3u);
  EXPECT_EQ(node->FieldValues[1].AsInt64(), 3);
  EXPECT_EQ(node->FieldValues[2].AsInt64(), 7);
  EXPECT_EQ(node->FieldCaptions, (TZKReportStringArray{u"one", u"three", u"seven"}));
  // Three values are present, so index 5 lies beyond the end and is refused instead of leaving a
  // gap.
  EXPECT_THROW(node->InsertValue(5, Variant(1), false), EListError);
}

TEST_F(CrossTabStructures, ASharedNodeShowsItsSourceAndFreesNothingOfIt) {
  auto source = Node({1, 2});
  source->GetChildren()->Add(std::make_unique<TZKCrossTabColumn>(Level, source.get()));
  {
    auto shared = Node({});
    // The source is borrowed, so it has to outlive the node that shows its children and values.
    shared->ChildrenSource = source.get();
    EXPECT_EQ(shared->GetChildrenSource(), source.get());
    EXPECT_EQ(shared->GetChildren(), source->GetChildren());
    EXPECT_TRUE(shared->HasChildren());
    EXPECT_EQ(shared->GetChildrenSource()->FieldValues.size(), 2u);
  }
  // The sharing node was destroyed at the end of the block; the source's child must have survived
  // that.
  EXPECT_EQ(source->GetChildren()->GetCount(), 1);
}

TEST_F(CrossTabStructures, DescendantAndLeafCounts) {
  auto leaf = Node({1, 2, 3});
  // A node without a child list is its own final descendant and counts as one, however many values
  // it holds.
  EXPECT_EQ(leaf->GetFinalDescendantCount(), 1);
  EXPECT_EQ(leaf->GetLeafValueCount(), 3);
  auto root = Node({10, 20});
  auto a = std::make_unique<TZKCrossTabColumn>(Level, root.get());
  for (int i = 0; i < 3; ++i) a->GetChildren()->Add(std::make_unique<TZKCrossTabColumn>(Level, a.get()));
  auto b = std::make_unique<TZKCrossTabColumn>(Level, root.get());
  for (int i = 0; i < 2; ++i) b->GetChildren()->Add(std::make_unique<TZKCrossTabColumn>(Level, b.get()));
  root->GetChildren()->Add(std::move(a));
  root->GetChildren()->Add(std::move(b));
  // Neither the root nor its two children count themselves, just the nodes at the bottom: 3 + 2 =
  // 5.
  EXPECT_EQ(root->GetFinalDescendantCount(), 5);
  // An existing but empty child list counts no descendant.
  auto empty = Node({});
  // Called for its side effect: asking for the children creates the list, which changes the count
  // from one to zero.
  empty->GetChildren();
  EXPECT_EQ(empty->GetFinalDescendantCount(), 0);
  // Leaf columns: the values of the deepest nodes, shared nodes counted like their source.
  auto top = Node({1, 2, 3});
  auto first = std::make_unique<TZKCrossTabColumn>(Level, top.get());
  for (int64_t v : {5, 6}) first->FieldValues.push_back(Variant(v));
  TZKCrossTabColumn* firstPtr = first.get();
  top->GetChildren()->Add(std::move(first));
  // The first child holds the values 5 and 6, and the other two borrow it. Three values on top
  // with two leaf values below each make 3 * 2 = 6 leaf columns. The raw pointer stays valid
  // because the top node keeps the first child.
  for (int k = 1; k < 3; ++k) {
    auto child = std::make_unique<TZKCrossTabColumn>(Level, top.get());
    child->ChildrenSource = firstPtr;
    top->GetChildren()->Add(std::move(child));
  }
  EXPECT_EQ(top->GetLeafValueCount(), 6);
}

TEST_F(CrossTabStructures, CaptionSortingFollowsTheLevelsCaseMode) {
  // With case respected, the capital B sorts before the small a, so Banana leads; without case,
  // apple comes first.
  struct Case {
    bool CaseSensitive;
    TZKReportSortType Sort;
    TZKReportStringArray Expected;
  } cases[] = {
      {false, zkrstCaptionsAscending, {u"apple", u"Banana", u"cherry"}},
      {true, zkrstCaptionsAscending, {u"Banana", u"apple", u"cherry"}},
      {false, zkrstCaptionsDescending, {u"cherry", u"Banana", u"apple"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.CaseSensitive) * 10 + c.Sort);
    Level->SetCaseSensitive(c.CaseSensitive);
    Level->SetSortType(c.Sort);
    auto node = Node({1, 2, 3});
    node->FieldCaptions = {u"cherry", u"apple", u"Banana"};
    for (int i = 0; i < 3; ++i) {
      auto child = std::make_unique<TZKCrossTabColumn>(Level, node.get());
      child->SummaryColCount = i + 1;  // marks the child of each value
      node->GetChildren()->Add(std::move(child));
    }
    // Descending without case, the captions end up as cherry, Banana, apple, so the values must
    // read 1, 3, 2. A child's mark equals the value it was created for, which exposes a caption
    // moved without its value or child.
    node->SortByCaptions(true);
    EXPECT_EQ(node->FieldCaptions, c.Expected);
    // Values and children moved with their captions.
    for (int i = 0; i < 3; ++i) {
      const int64_t value = node->FieldValues[static_cast<size_t>(i)].AsInt64();
      EXPECT_EQ(node->GetChildren()->GetItems(i)->SummaryColCount, value);
    }
  }
}

TEST_F(CrossTabStructures, ALongCaptionListSortsWithoutDeepRecursion) {
  Level->SetSortType(zkrstCaptionsAscending);
  auto node = Node({});
  // Multiples of 7 all become "k5", which gives a run of 2859 equal captions including the one
  // from i = 5. Long runs of equal keys are a bad case for a partitioning sort. The rest are
  // unsorted as text, since "k10" comes before "k9".
  for (int i = 0; i < 20000; ++i) {
    node->FieldValues.push_back(Variant(int64_t{i}));
    node->FieldCaptions.push_back(UnicodeString(u"k") + IntToStr(i % 7 == 0 ? 5 : i));
  }
  node->SortByCaptions(false);
  for (size_t i = 1; i < node->FieldCaptions.size(); ++i)
    ASSERT_LE(AnsiCompareText(node->FieldCaptions[i - 1], node->FieldCaptions[i]), 0) << i;
}

TEST_F(CrossTabStructures, TheValueMatrixOffersTheRowsAndTheRange) {
  TZKCrossTabRowList rows;
  rows.Add(std::make_unique<TZKCrossTabRowInfo>(0, 3));
  rows.Add(std::make_unique<TZKCrossTabRowInfo>(0, 3));
  // The map has one entry per value column; -1 marks a column for which this row has no record.
  rows.GetItems(0)->CrossTabRecordMap = {0, -1, 2};
  TZKCrossTabValues m;
  m.FieldNames = {u"Amount", u"Qty"};
  m.FieldTypes = {zkrftFloat, zkrftInteger};
  m.FieldIndexes = {2, 3};
  m.AllocateValuesArray(3);
  // Names, types and allocated values are not enough; the matrix is ready once it also has its
  // rows.
  EXPECT_FALSE(m.IsReady());
  m.Rows = &rows;
  EXPECT_TRUE(m.IsReady());
  int32_t r1, r2, c1, c2;
  m.RangeStart = 0;
  m.RangeEnd = 2;
  // No row has been selected yet, so the range covers both rows, 0 to 1.
  m.GetRange(r1, r2, c1, c2);
  EXPECT_EQ((std::vector<int32_t>{r1, r2, c1, c2}), (std::vector<int32_t>{0, 1, 0, 2}));
  m.RowIndex = 1;
  m.RangeStart = 2;
  m.RangeEnd = 1;
  // With a row selected, the range shrinks to that row. The columns are passed through as set,
  // even though the start 2 lies after the end 1, so a caller must cope with an empty range.
  m.GetRange(r1, r2, c1, c2);
  EXPECT_EQ((std::vector<int32_t>{r1, r2, c1, c2}), (std::vector<int32_t>{1, 1, 2, 1}));
  EXPECT_EQ(m.GetIndexes(0), (TZKReportIntegerArray{0, -1, 2}));
  // Indexes outside the rows or fields give an empty array, -1 or the unknown type instead of
  // raising an error.
  EXPECT_TRUE(m.GetIndexes(7).empty());
  EXPECT_EQ(m.GetValueID(u"amount"), 0);
  EXPECT_EQ(m.GetValueID(u"QTY"), 1);
  EXPECT_EQ(m.GetValueID(u"price"), -1);
  EXPECT_EQ(m.GetFieldType(1), zkrftInteger);
  EXPECT_EQ(m.GetFieldType(5), zkrftUnknown);
  EXPECT_EQ(m.GetValues(0).size(), 3u);
  EXPECT_TRUE(m.GetValues(-1).empty());
}

TEST_F(CrossTabStructures, OutputRowsAreFoundByTheirKeys) {
  auto data = std::make_shared<TTestTable>();
  data->Field("region", zkrftText).Field("year", zkrftInteger);
  data->Row({Variant(u"North"), Variant(int64_t{2020})});
  data->Row({Variant(u"south"), Variant(int64_t{2021})});
  data->Row({Variant(u"NORTH"), Variant(int64_t{2021})});
  TTestQueryProcessor qp(data);
  qp.Execute();
  TZKCrossTabRowList rows;
  // Keys are field indexes, so this one compares regions and ignores the year.
  const TZKReportIntegerArray keys{0};
  EXPECT_EQ(rows.GetIndexOfRecord(keys, &qp, false), -1);
  rows.AddItem(keys, &qp, 4, 0);
  ASSERT_EQ(rows.GetCount(), 1);
  // A new row starts with -1 in all four columns: adding it stores the key values but assigns no
  // record to a column.
  EXPECT_EQ(rows.GetItems(0)->CrossTabRecordMap, (TZKReportIntegerArray{-1, -1, -1, -1}));
  EXPECT_EQ(ToUtf8(VarToUStr(rows.GetItems(0)->KeyFieldValues[0])), "North");
  qp.MoveToNextRecord();
  EXPECT_EQ(rows.GetIndexOfRecord(keys, &qp, false), -1);
  rows.AddItem(keys, &qp, 4, 1);
  qp.MoveToNextRecord();
  // The third record, NORTH, matches the first row, North, when case is ignored and matches
  // nothing when case counts.
  EXPECT_EQ(rows.GetIndexOfRecord(keys, &qp, false), 0);
  EXPECT_EQ(rows.GetIndexOfRecord(keys, &qp, true), -1);
  // Without keys the first row takes every record.
  EXPECT_EQ(rows.GetIndexOfRecord({}, &qp, true), 0);
}

// The row index finds what a search row by row finds: texts compared with
// and without case, integers, empty keys and several keys at once, over rows
// added as records arrive.
TEST_F(CrossTabStructures, IndexedRowsAreFoundAsASearchRowByRowFindsThem) {
  auto data = std::make_shared<TTestTable>();
  data->Field("region", zkrftText).Field("year", zkrftInteger);
  // The list mixes pairs that are easy to confuse in a lookup: spellings differing in case, a
  // letter outside ASCII, null beside the empty text, and a trailing blank.
  const Variant regions[] = {Variant(u"North"), Variant(u"north"), Variant(u"NORTH"), Variant(u"Nörth"),
                             Variant(u"South"), Variant::Null(), Variant(u""), Variant(u"south ")};
  const Variant years[] = {Variant(int64_t{2020}), Variant(int64_t{2021}), Variant(int64_t{0}), Variant(int64_t{-1})};
  // Regions repeat after 8 records and years after 12, so the pairs repeat after 24. The 96
  // records pass through them four times, which tests finding old rows as well as missing new
  // ones.
  for (int i = 0; i < 96; ++i) data->Row({regions[(i * 5) % 8], years[(i / 3) % 4]});
  // A negative key index stands for no field and is skipped in the comparison, so the last set
  // matches by year alone.
  for (const TZKReportIntegerArray& keys : {TZKReportIntegerArray{0}, TZKReportIntegerArray{1},
                                            TZKReportIntegerArray{0, 1}, TZKReportIntegerArray{-1, 1}}) {
    for (bool caseSensitive : {false, true}) {
      SCOPED_TRACE(std::to_string(keys.size()) + " keys, case " + (caseSensitive ? "sensitive" : "insensitive"));
      TTestQueryProcessor qp(data);
      qp.Execute();
      TZKCrossTabRowList rows;
      for (int r = 0; r < 96; ++r, qp.MoveToNextRecord()) {
        int32_t expected = -1;
        // This plain search is the reference. It stops at the first matching row, so the index
        // must also answer with the lowest one.
        for (int i = 0; i < rows.GetCount() && expected < 0; ++i) {
          bool match = true;
          for (size_t k = 0; k < keys.size() && match; ++k)
            if (keys[k] >= 0)
              match = qp.IsEqual(qp.GetField(keys[k]), rows.GetItems(i)->KeyFieldValues[k], caseSensitive);
          if (match) expected = i;
        }
        // The lookup comes before the row is added, so the index is checked at each size it grows
        // through.
        ASSERT_EQ(rows.GetIndexOfRecord(keys, &qp, caseSensitive), expected) << "record " << r;
        if (expected < 0) rows.AddItem(keys, &qp, 1, r);
      }
      // Guards against a comparison that merges everything: the year alone already gives four
      // rows.
      EXPECT_GT(rows.GetCount(), 3);
    }
  }
}

}  // namespace
