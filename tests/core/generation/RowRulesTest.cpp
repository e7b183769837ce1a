// Row generation rules and cross-tabulation settings: checks, copies and storage.
#include <gtest/gtest.h>

#include <algorithm>

#include "ReportTableTestUtil.h"
#include "rtl/StringList.h"

using namespace zk;
using namespace zk::test;

namespace {

// The tests run against one fresh table of 8 rows and 10 columns, and the expected numbers follow
// from that size. Rules and the cross-tabulation are reached through the table; a rule's row
// range, its nested rules and its column copies are checked against the table's size and merged
// cells. The helpers build valid rules, so that a test can spoil one setting at a time. The later
// tests copy settings with Assign, or write them to a block and read them back into an object that
// holds defaults.
class RowRulesTest : public ::testing::Test {
 protected:
  // Rows come first, then columns. GoogleTest builds a new fixture for each test, so a test may
  // merge cells or even reset the table without affecting another.
  std::unique_ptr<TZKReportTableItemInfo> Table = TZKReportTableItemInfo::CreateEx(8, 10, nullptr);
  // Goes through Table on each call, so it must not be used after Table.reset().
  TZKRowGenerationRules& Rules() { return *Table->GetRowGenerationRules(); }

  // The collection keeps the rule, so the pointer is good until Clear, Delete or the end of the
  // table. The default query is not empty because a rule with an empty query is not valid.
  TZKRowGenerationRule* AddRule(int FirstRow, int RowCount, const UnicodeString& Query = u"q") {
    TZKRowGenerationRule* r = Rules().Add();
    r->SetFirstRow(FirstRow);
    r->SetRowCount(RowCount);
    r->SetDataQuery(Query);
    return r;
  }
  // Takes the common base type, so it can nest below a top-level rule or below another nested
  // rule. FirstRow counts from the parent's first row, not from the top of the table.
  static TZKRowGenerationNestedRule* AddNested(TZKRowGenerationCustomRule* Parent, int FirstRow, int RowCount,
                                               const UnicodeString& Query = u"n") {
    TZKRowGenerationNestedRule* r = Parent->GetSubRules()->Add();
    r->SetFirstRow(FirstRow);
    r->SetRowCount(RowCount);
    r->SetDataQuery(Query);
    return r;
  }
};

// A null list and an empty list both give an empty vector; tests that must tell them apart compare
// the pointer with nullptr.
std::vector<UnicodeString> Lines(const TStrings* S) { return S ? S->ToStringArray() : std::vector<UnicodeString>{}; }

}  // namespace

// ---- defaults and structure ----------------------------------------------------------------

TEST_F(RowRulesTest, NewRulesHaveTheirDefaults) {
  // Added without AddRule, which would overwrite the very defaults checked here.
  TZKRowGenerationRule* r = Rules().Add();
  EXPECT_EQ(r->GetRowCount(), 1);
  EXPECT_EQ(r->GetFirstRow(), 0);
  EXPECT_EQ(r->GetHighlightAlphaColor(), 0xFF1984B1u);
  EXPECT_TRUE(r->GetAllowSummaryRows());
  EXPECT_TRUE(r->GetAllowSummaryCols());
  EXPECT_FALSE(r->GetEssential());
  // GetScriptNoCreate has to be used for this check, since GetScript would create the list it asks
  // for.
  EXPECT_EQ(r->GetScriptNoCreate(zkrsOnStart), nullptr);
  EXPECT_EQ(r->GetTable(), Table.get());
  EXPECT_EQ(r->GetParentRule(), nullptr);
  TZKCrossTab* ct = Table->GetCrossTabulation();
  EXPECT_EQ(ct->GetHighlightAlphaColor(), 0xFF9900FFu);
  // The limit for the whole cross-tabulation and the limit of one level are separate settings with
  // different defaults, 1000 here and 100 for a level.
  EXPECT_EQ(ct->GetMaxColCount(), 1000);
  EXPECT_EQ(ct->GetColumnGenerationType(), zkcgtAutoSeparate);
  TZKCrossTabLevel* l = ct->GetLevels()->Add();
  EXPECT_EQ(l->GetMaxColCount(), 100);
  EXPECT_EQ(l->GetSortType(), zkrstAscending);
  EXPECT_TRUE(l->GetMinValue().IsEmpty());
}

TEST_F(RowRulesTest, NestedRulesKnowTheirParentTableAndPosition) {
  // Offsets add up along the chain of parents: row 2 + 1 + 1 = 4, and left skip 1 + 2 = 3. The
  // right skip of 3 comes from the innermost rule alone, as mid leaves its own at the default.
  TZKRowGenerationRule* top = AddRule(2, 5);
  TZKRowGenerationNestedRule* mid = AddNested(top, 1, 3);
  mid->SetSkipLeftColCount(1);
  TZKRowGenerationNestedRule* inner = AddNested(mid, 1, 1);
  inner->SetSkipLeftColCount(2);
  inner->SetSkipRightColCount(3);
  EXPECT_EQ(inner->GetParentRule(), mid);
  EXPECT_EQ(mid->GetParentRule(), top);
  EXPECT_EQ(inner->GetTable(), Table.get());
  int row, left, right;
  inner->GetPositionInTable(row, left, right);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 3);
  // A top-level rule has nothing to add up: its position is its own first row, and it starts at
  // column 0.
  top->GetPositionInTable(row, left, right);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(left, 0);
}

TEST_F(RowRulesTest, RulesWithoutCollectionOrTableAnswerNull) {
  // A collection may exist without a table. Its rules then answer null for the table, at any
  // nesting shown here, and no position counts as valid because there is nothing to measure it
  // against.
  TZKRowGenerationRules loose(nullptr);
  TZKRowGenerationRule* r = loose.Add();
  EXPECT_EQ(r->GetTable(), nullptr);
  EXPECT_EQ(AddNested(r, 0, 1)->GetTable(), nullptr);
  EXPECT_FALSE(r->IsValidPosition());
  EXPECT_EQ(loose.GetFirstRow(), 0);
}

TEST_F(RowRulesTest, GetFirstRowStartsFromTheRowCount) {
  // The result is the smallest first row among the rules, with the table's row count as the
  // starting value. No rules give 8, and rules at 5 and 3 give 3.
  EXPECT_EQ(Rules().GetFirstRow(), 8);
  AddRule(5, 1);
  AddRule(3, 1);
  EXPECT_EQ(Rules().GetFirstRow(), 3);
  TZKRowGenerationRules other(Table.get());
  TZKRowGenerationRule* below = other.Add();
  // A rule that starts below the table cannot raise the result: the smaller of 8 and 20 is 8.
  below->SetFirstRow(20);
  EXPECT_EQ(other.GetFirstRow(), 8);
}

// ---- overlaps and positions ----------------------------------------------------------------------

TEST_F(RowRulesTest, OverlapsComparesRowRanges) {
  // A rule covers FirstRow up to FirstRow + RowCount - 1. Rows 2..3 and 4..5 only touch, so they
  // do not overlap, while 2..3 and 3..4 share row 3. Several pairs also appear in reverse order,
  // since the answer must not depend on which rule is asked.
  struct {
    int FirstA, CountA, FirstB, CountB;
    bool Overlap;
  } cases[] = {
      {2, 2, 4, 2, false}, {2, 2, 3, 2, true}, {4, 2, 2, 2, false}, {3, 2, 2, 2, true},
      {2, 1, 2, 1, true},  {0, 8, 5, 1, true}, {5, 1, 0, 8, true},
  };
  for (const auto& c : cases) {
    // A separate collection per case, so that a and b are the only siblings.
    TZKRowGenerationRules rules(Table.get());
    TZKRowGenerationRule* a = rules.Add();
    a->SetFirstRow(c.FirstA);
    a->SetRowCount(c.CountA);
    TZKRowGenerationRule* b = rules.Add();
    b->SetFirstRow(c.FirstB);
    b->SetRowCount(c.CountB);
    EXPECT_EQ(a->Overlaps(b), c.Overlap) << c.FirstA << "," << c.FirstB;
    // With one sibling the answer must match the pair's. The cases without overlap also show that
    // a rule does not count itself as a sibling.
    EXPECT_EQ(a->OverlapSiblings(), c.Overlap);
  }
}

TEST_F(RowRulesTest, TopLevelRuleValidity) {
  // The range must lie inside rows 0..7: 0 + 8 just fits, while 6 + 3 = 9 runs past the end. A
  // negative first row, a count of zero or an empty query also makes the rule invalid.
  struct {
    int First, Count;
    const char16_t* Query;
    bool Valid;
  } cases[] = {
      {0, 1, u"q", true}, {7, 1, u"q", true},  {6, 3, u"q", false}, {0, 0, u"q", false},
      {-1, 2, u"q", false}, {2, 2, u"", false}, {0, 8, u"q", true},
  };
  for (const auto& c : cases) {
    // Removes the rule of the previous case, so that each one is judged alone.
    Rules().Clear();
    TZKRowGenerationRule* r = AddRule(c.First, c.Count, c.Query);
    EXPECT_EQ(r->IsValid(), c.Valid) << c.First << "+" << c.Count;
  }
}

// A cell merged over several rows has to lie whole within the rule when the rule touches it; a cut
// at the top or at the bottom border is refused alike.
TEST_F(RowRulesTest, ARuleCuttingAVerticalMergeIsNotValid) {
  ASSERT_TRUE(Table->MergeCells(2, 0, 1, 2, false));  // rows 2..3 in column 0
  EXPECT_FALSE(AddRule(3, 2)->IsValid());              // starts inside the merge
  Rules().Clear();
  EXPECT_FALSE(AddRule(1, 2)->IsValid());              // ends inside it
  Rules().Clear();
  EXPECT_TRUE(AddRule(2, 2)->IsValid());               // holds it whole
}

TEST_F(RowRulesTest, NestedRuleValidity) {
  // The parent gives its nested rules four rows, numbered 0..3 from its own first row.
  TZKRowGenerationRule* top = AddRule(1, 4);
  // Rows are measured against the parent: 3 + 2 = 5 exceeds its 4 rows. The two skips must leave
  // at least one of the 10 columns, so 4 + 5 is accepted and 5 + 5 is not. Negative values are
  // refused.
  struct {
    int First, Count, SkipL, SkipR;
    bool Valid;
  } cases[] = {
      {0, 4, 0, 0, true},  {1, 2, 2, 3, true},  {3, 2, 0, 0, false}, {-1, 1, 0, 0, false},
      {0, 0, 0, 0, false}, {0, 1, 5, 5, false}, {0, 1, 4, 5, true},  {0, 1, -1, 0, false},
  };
  for (const auto& c : cases) {
    top->GetSubRules()->Clear();
    TZKRowGenerationNestedRule* n = AddNested(top, c.First, c.Count);
    n->SetSkipLeftColCount(c.SkipL);
    n->SetSkipRightColCount(c.SkipR);
    EXPECT_EQ(n->IsValid(), c.Valid) << c.First << "+" << c.Count << " skip " << c.SkipL << "/" << c.SkipR;
  }
}

TEST_F(RowRulesTest, ANestedRuleMustNotCutMergesAtItsBorders) {
  // This rule starts at row 0, so the nested rule's row 1 is also row 1 of the table, where the
  // merge lies.
  TZKRowGenerationRule* top = AddRule(0, 6);
  ASSERT_TRUE(Table->MergeCells(1, 1, 2, 1, false));  // row 1, columns 1..2
  TZKRowGenerationNestedRule* n = AddNested(top, 1, 1);
  n->SetSkipLeftColCount(2);  // its left border cuts the merged cell
  EXPECT_FALSE(n->IsValid());
  // With one column skipped, the border falls in front of column 1 and the merged cell over
  // columns 1..2 lies whole inside the nested rule.
  n->SetSkipLeftColCount(1);
  EXPECT_TRUE(n->IsValid());
}

TEST_F(RowRulesTest, AreSubRulesValidChecksValidityAndOverlaps) {
  TZKRowGenerationRule* top = AddRule(0, 6);
  // With no nested rules there is nothing to refuse, so the answer is true.
  EXPECT_TRUE(top->AreSubRulesValid());
  AddNested(top, 0, 2);
  AddNested(top, 2, 2);
  EXPECT_TRUE(top->AreSubRulesValid());
  // Valid when taken alone, but row 3 already belongs to the second nested rule, which covers rows
  // 2..3.
  AddNested(top, 3, 1);
  EXPECT_FALSE(top->AreSubRulesValid());
  // Takes the overlapping rule out again, so that the next failure can only come from the rule
  // with the empty query.
  top->GetSubRules()->Delete(2);
  AddNested(top, 4, 1, u"");
  EXPECT_FALSE(top->AreSubRulesValid());
}

// ---- column copies ---------------------------------------------------------------------------------

TEST_F(RowRulesTest, GetCopyCountOfTenColumns) {
  TZKRowGenerationRule* r = AddRule(0, 1);
  // The count is the columns from First to the table's end, divided by Cols + Spacing: (10 - 1) /
  // 3 = 3, and (10 - 1) / (2 + 1) = 3 with spacing. Max, when not zero, lowers the count but
  // cannot raise it: 20 still gives 10. Where only the first block fits, as with 9 / 5 = 1, the
  // result is 0, as it is for a column count of zero or below.
  struct {
    int First, Cols, Spacing, Max, Expected;
  } cases[] = {
      {1, 3, 0, 0, 3}, {1, 3, 0, 2, 2}, {1, 5, 0, 0, 0}, {0, 0, 0, 0, 0},  {1, 2, 1, 0, 3},
      {9, 3, 0, 0, 0}, {12, 3, 0, 0, 0}, {0, -3, 0, 0, 0}, {0, 1, 0, 0, 10}, {0, 1, 0, 20, 10},
  };
  for (const auto& c : cases) {
    r->SetCopyFirstCol(c.First);
    r->SetCopyColCount(c.Cols);
    r->SetCopySpacingColCount(c.Spacing);
    r->SetCopyMaxCount(c.Max);
    EXPECT_EQ(r->GetCopyCount(), c.Expected) << c.First << "/" << c.Cols << "/" << c.Spacing << "/" << c.Max;
  }
  // Here (10 - 13) / 3 gives -1. A first column of 12 gives 0 in the table above, because C++
  // integer division drops the fraction of -2 / 3. Callers therefore have to expect values below
  // zero.
  r->SetCopyFirstCol(13);
  r->SetCopyColCount(3);
  EXPECT_EQ(r->GetCopyCount(), -1);  // beyond the last column: negative, never a valid copy count
}

TEST_F(RowRulesTest, IsValidColCopyOfTheSettings) {
  // The rule is valid in all other respects, so IsValid must follow IsValidColCopy in each case.
  TZKRowGenerationRule* r = AddRule(0, 2);
  // All zeros mean that no copies are wanted, which is valid. Otherwise at least two copies must
  // fit: 4 columns, 1 of spacing and 4 more take 9 of the 10 columns, while 5 columns from column
  // 1 leave no room for a second copy.
  struct {
    int First, Cols, Spacing;
    bool Valid;
  } cases[] = {
      {0, 0, 0, true},   {1, 3, 0, true},   {1, 5, 0, false}, {-1, 3, 0, false},
      {8, 3, 0, false},  {1, 3, -1, false}, {0, 4, 1, true},
  };
  for (const auto& c : cases) {
    r->SetCopyFirstCol(c.First);
    r->SetCopyColCount(c.Cols);
    r->SetCopySpacingColCount(c.Spacing);
    EXPECT_EQ(r->IsValidColCopy(), c.Valid) << c.First << "/" << c.Cols << "/" << c.Spacing;
    EXPECT_EQ(r->IsValid(), c.Valid);
  }
}

TEST_F(RowRulesTest, CopiesMustRepeatTheMergesOfTheFirstCopy) {
  TZKRowGenerationRule* r = AddRule(0, 2);
  // Starting at column 1 with 3 columns each, the copies cover columns 1..3, 4..6 and 7..9.
  r->SetCopyFirstCol(1);
  r->SetCopyColCount(3);
  ASSERT_TRUE(Table->MergeCells(0, 5, 2, 1, false));  // in the second copy only
  EXPECT_FALSE(r->IsValidColCopy());
  EXPECT_FALSE(r->IsValid());
  // Columns 2..3 lie one column into the first copy, just as 5..6 lie one column into the second.
  ASSERT_TRUE(Table->MergeCells(0, 2, 2, 1, false));  // the same merge in the first copy
  EXPECT_FALSE(r->IsValidColCopy());                    // the third copy still lacks it
  // Columns 8..9 complete the pattern: the merge now starts at the same offset in all three
  // copies.
  ASSERT_TRUE(Table->MergeCells(0, 8, 2, 1, false));
  EXPECT_TRUE(r->IsValidColCopy());
}

TEST_F(RowRulesTest, CopyBordersOfTheFirstCopyMustNotCutMerges) {
  TZKRowGenerationRule* r = AddRule(0, 2);
  r->SetCopyFirstCol(1);
  r->SetCopyColCount(3);
  // The merge is in row 1, the second of the rule's two rows, so looking at the first row alone
  // would not find it.
  ASSERT_TRUE(Table->MergeCells(1, 0, 2, 1, false));  // columns 0..1 cross the left border
  EXPECT_FALSE(r->IsValidColCopy());
}

TEST_F(RowRulesTest, CrossTabulationLevelsSkipTheCopyCheck) {
  // The rule covers rows 2..3 and fits the table, so only the column copies can decide the
  // outcome.
  TZKRowGenerationRule* r = AddRule(2, 2);
  r->SetCopyFirstCol(1);
  r->SetCopyColCount(3);
  // Lies in the second copy only, which makes the copies unequal and the rule invalid as long as
  // the cross-tabulation has no levels.
  ASSERT_TRUE(Table->MergeCells(2, 5, 2, 1, false));
  EXPECT_FALSE(r->IsValid());
  // One level is enough to switch the copy check off; neither the rule nor the merge has changed.
  Table->GetCrossTabulation()->GetLevels()->Add()->SetFieldName(u"f");
  EXPECT_TRUE(r->IsValid());
  r->SetCopyColCount(20);  // settings that cannot fit are not examined either
  EXPECT_TRUE(r->IsValid());
}

// ---- scripts and copies ---------------------------------------------------------------------------------

TEST_F(RowRulesTest, ScriptsAreCreatedOnFirstAccessAndFreedWithNull) {
  TZKRowGenerationRule* r = AddRule(0, 1);
  // GetScript creates the list when it is first asked for, so text can be added at once. Reading
  // with GetScriptNoCreate leaves the other scripts null.
  r->GetScript(zkrsBeforeRecord)->Add(u"x := 1");
  EXPECT_EQ(Lines(r->GetScriptNoCreate(zkrsBeforeRecord)), std::vector<UnicodeString>{u"x := 1"});
  EXPECT_EQ(r->GetScriptNoCreate(zkrsOnEnd), nullptr);
  r->SetScript(zkrsBeforeRecord, nullptr);
  EXPECT_EQ(r->GetScriptNoCreate(zkrsBeforeRecord), nullptr);
  // The cast makes a value outside the script kinds; the access is refused with an exception
  // instead of reading past them.
  EXPECT_THROW(r->GetScript(static_cast<TZKReportScript>(9)), EListError);
}

TEST_F(RowRulesTest, AssignOfATopLevelRuleCopiesEverything) {
  // Each setting gets a value other than its default, so one that Assign forgot would show up in
  // the checks below.
  TZKRowGenerationRule* a = AddRule(3, 2, u"orders");
  a->SetName(u"r1");
  a->SetHighlightAlphaColor(0xFF010203);
  a->SetKeyFieldNames(u"id");
  a->SetCaseSensitive(true);
  a->SetAllowSummaryCols(false);
  a->SetAllowSummaryRows(false);
  a->SetCopyFirstCol(1);
  a->SetCopyColCount(2);
  a->SetCopySpacingColCount(1);
  a->SetCopyMaxCount(4);
  a->SetEssential(true);
  a->GetScript(zkrsOnStart)->Add(u"s");
  AddNested(a, 1, 1, u"lines")->SetMergeWithPrevious(true);

  TZKRowGenerationRule* b = AddRule(0, 1);
  // Gives the target a script that the source does not have: Assign must remove it, not merge the
  // two sets.
  b->GetScript(zkrsOnEnd)->Add(u"gone");
  b->Assign(a);
  EXPECT_EQ(b->GetDataQuery(), u"orders");
  EXPECT_EQ(b->GetName(), u"r1");
  EXPECT_EQ(b->GetFirstRow(), 3);
  EXPECT_EQ(b->GetRowCount(), 2);
  EXPECT_EQ(b->GetHighlightAlphaColor(), 0xFF010203u);
  EXPECT_EQ(b->GetKeyFieldNames(), u"id");
  EXPECT_TRUE(b->GetCaseSensitive());
  EXPECT_FALSE(b->GetAllowSummaryCols());
  EXPECT_FALSE(b->GetAllowSummaryRows());
  EXPECT_EQ(b->GetCopyFirstCol(), 1);
  EXPECT_EQ(b->GetCopyColCount(), 2);
  EXPECT_EQ(b->GetCopySpacingColCount(), 1);
  EXPECT_EQ(b->GetCopyMaxCount(), 4);
  EXPECT_TRUE(b->GetEssential());
  EXPECT_EQ(Lines(b->GetScriptNoCreate(zkrsOnStart)), std::vector<UnicodeString>{u"s"});
  EXPECT_EQ(b->GetScriptNoCreate(zkrsOnEnd), nullptr);  // absent in the source
  ASSERT_EQ(b->GetSubRules()->GetCount(), 1);
  EXPECT_EQ(b->GetSubRules()->GetItems(0)->GetDataQuery(), u"lines");
  EXPECT_TRUE(b->GetSubRules()->GetItems(0)->GetMergeWithPrevious());
  // Nested rules are copied, not shared: the copy has the target as its parent.
  EXPECT_EQ(b->GetSubRules()->GetItems(0)->GetParentRule(), b);
}

TEST_F(RowRulesTest, AssignOfANestedRuleAndOfUnrelatedSources) {
  TZKRowGenerationRule* top = AddRule(0, 4);
  TZKRowGenerationNestedRule* a = AddNested(top, 1, 2, u"x");
  a->SetSkipLeftColCount(1);
  a->SetSkipRightColCount(2);
  TZKRowGenerationNestedRule* b = AddNested(top, 0, 1);
  // Between two nested rules the column skips are copied along with the common settings.
  b->Assign(a);
  EXPECT_EQ(b->GetSkipLeftColCount(), 1);
  EXPECT_EQ(b->GetSkipRightColCount(), 2);
  EXPECT_EQ(b->GetDataQuery(), u"x");
  // A top-level rule and a nested rule share the common settings only.
  TZKRowGenerationRule* t = AddRule(5, 1);
  t->SetCopyColCount(2);
  // The source has no column skips, so the target keeps its left skip of 1 while its first row
  // changes from 1 to 5.
  b->Assign(t);
  EXPECT_EQ(b->GetFirstRow(), 5);
  EXPECT_EQ(b->GetSkipLeftColCount(), 1);
  TStringList list;
  // A string list has no settings in common with a rule, so Assign must raise an exception rather
  // than do nothing.
  EXPECT_THROW(b->Assign(&list), EConvertError);
  EXPECT_THROW(Table->GetCrossTabulation()->Assign(&list), EConvertError);
}

TEST_F(RowRulesTest, SubRulesCanBeTakenFromTheRulesOwnDescendants) {
  TZKRowGenerationRule* top = AddRule(0, 6);
  TZKRowGenerationNestedRule* child = AddNested(top, 0, 4, u"child");
  AddNested(child, 1, 1, u"grandchild");
  // The source belongs to child, and child is destroyed when the old nested rules of top are
  // replaced. The setter therefore has to copy the source before it clears the target; the other
  // order would read a freed collection.
  top->SetSubRules(child->GetSubRules());
  ASSERT_EQ(top->GetSubRules()->GetCount(), 1);
  EXPECT_EQ(top->GetSubRules()->GetItems(0)->GetDataQuery(), u"grandchild");
  // Source and target are the same collection here. Clearing first would leave it empty, so the
  // count must still be 1.
  top->SetSubRules(top->GetSubRules());
  EXPECT_EQ(top->GetSubRules()->GetCount(), 1);
}

TEST_F(RowRulesTest, DestroyingTheSelectedRuleClearsTheSelection) {
  TZKRowGenerationRule* top = AddRule(0, 4);
  TZKRowGenerationNestedRule* n = AddNested(top, 0, 1);
  // The table holds a plain pointer to the selected rule, so a rule that is destroyed has to take
  // itself out of the selection. This is tried for a nested rule first and for a top-level rule
  // after it.
  Table->SetSelectedRule(n);
  top->GetSubRules()->Clear();
  EXPECT_EQ(Table->GetSelectedRule(), nullptr);
  Table->SetSelectedRule(top);
  Rules().Delete(0);
  EXPECT_EQ(Table->GetSelectedRule(), nullptr);
  TZKRowGenerationRule* other = AddRule(0, 1);
  Table->SetSelectedRule(other);
  Table.reset();  // destroying the table with a selection never touches freed memory
}

// ---- cross-tabulation checks ---------------------------------------------------------------------------------

TEST_F(RowRulesTest, CrossTabContentChecksByGenerationType) {
  TZKCrossTab* ct = Table->GetCrossTabulation();
  EXPECT_TRUE(ct->IsValid());  // no levels
  TZKCrossTabLevel* l = ct->GetLevels()->Add();
  // A new level has no field name, and that alone makes the cross-tabulation invalid.
  EXPECT_FALSE(ct->AreAllFieldsDefined());
  EXPECT_FALSE(ct->IsValid());
  l->SetFieldName(u"region");
  EXPECT_TRUE(ct->IsValid());
  // This type takes the columns from a query for each level, so a field name is no longer enough.
  ct->SetColumnGenerationType(zkcgtDataQuerySeparate);
  EXPECT_FALSE(ct->IsValid());
  l->SetDataQuery(u"select region from r");
  EXPECT_TRUE(ct->IsValid());
  ct->SetColumnGenerationType(zkcgtAutoGroup);
  // Grouping automatically needs no level query, so emptying it again does no harm under this
  // type.
  l->SetDataQuery(u"");
  EXPECT_TRUE(ct->IsValid());
}

TEST_F(RowRulesTest, CrossTabRangeLevels) {
  // The step must lead from Min to Max: 1 to 10 needs a positive step, 10 to 1 a negative one, and
  // zero is refused. Equal bounds and Boolean bounds do not look at the step. Both bounds must be
  // of the same type, so 1 with 2.0 fails. Integer bounds refuse a step of 1.5, and dates take a
  // floating-point step but not an integer one. Strings and empty bounds form no range.
  struct {
    Variant Min, Max, Step;
    bool Valid;
  } cases[] = {
      {Variant(1), Variant(10), Variant(1), true},
      {Variant(1), Variant(10), Variant(-1), false},
      {Variant(1), Variant(10), Variant(0), false},
      {Variant(1), Variant(10), Variant(1.5), false},
      {Variant(5), Variant(5), Variant(u"any"), true},
      {Variant(10), Variant(1), Variant(-2), true},
      {Variant(true), Variant(false), Variant(), true},
      {Variant(1.0), Variant(2.0), Variant(0.25), true},
      {Variant(1), Variant(2.0), Variant(1), false},
      {Variant::FromDate(45000), Variant::FromDate(45010), Variant(1.0), true},
      {Variant::FromDate(45000), Variant::FromDate(45010), Variant(1), false},
      {Variant(u"a"), Variant(u"z"), Variant(1), false},
      {Variant(), Variant(), Variant(), false},
  };
  TZKCrossTab* ct = Table->GetCrossTabulation();
  ct->SetColumnGenerationType(zkcgtRange);
  TZKCrossTabLevel* l = ct->GetLevels()->Add();
  // With the field name set, the range is the only thing left that can make IsValid fail.
  l->SetFieldName(u"f");
  int i = 0;
  for (const auto& c : cases) {
    l->SetMinValue(c.Min);
    l->SetMaxValue(c.Max);
    l->SetStep(c.Step);
    EXPECT_EQ(ct->AreAllRangesValid(), c.Valid) << "case " << i;
    EXPECT_EQ(ct->IsValid(), c.Valid) << "case " << i;
    ++i;
  }
}

TEST_F(RowRulesTest, CrossTabPositionWithoutLevelsIsAlwaysValid) {
  TZKCrossTab* ct = Table->GetCrossTabulation();
  // Neither value lies inside the table, but without levels there is no header block to place, so
  // the position is not examined.
  ct->SetColumn(-5);
  ct->SetFirstRow(99);
  EXPECT_TRUE(ct->IsValidPosition());
}

TEST_F(RowRulesTest, CrossTabPositionOfTheHeaderBlock) {
  TZKCrossTab* ct = Table->GetCrossTabulation();
  ct->GetLevels()->Add()->SetFieldName(u"a");
  ct->GetLevels()->Add()->SetFieldName(u"b");
  // The header block has one row per level, so two levels from row 1 take rows 1..2.
  ct->SetFirstRow(1);
  ct->SetColumn(2);
  EXPECT_TRUE(ct->IsValidPosition());
  // Columns are numbered 0..9, so 10 is one past the last.
  ct->SetColumn(10);
  EXPECT_FALSE(ct->IsValidPosition());
  ct->SetColumn(2);
  ct->SetFirstRow(7);  // two level rows do not fit
  EXPECT_FALSE(ct->IsValidPosition());
  ct->SetFirstRow(1);
  AddRule(2, 1);  // a rule starting inside the block
  EXPECT_FALSE(ct->IsValidPosition());
  Rules().Clear();
  // Row 3 is the first below the block, so a rule may start there.
  AddRule(3, 1);
  EXPECT_TRUE(ct->IsValidPosition());
}

TEST_F(RowRulesTest, CrossTabPositionAndMergesAroundTheBlock) {
  TZKCrossTab* ct = Table->GetCrossTabulation();
  ct->GetLevels()->Add()->SetFieldName(u"a");
  ct->GetLevels()->Add()->SetFieldName(u"b");
  ct->SetFirstRow(1);
  ct->SetColumn(2);
  // The first level's merged cell sets the width of the block, here columns 2..4.
  ASSERT_TRUE(Table->MergeCells(1, 2, 3, 1, false));  // the first level spans columns 2..4
  EXPECT_TRUE(ct->IsValidPosition());
  // A second-level cell wider than the first level's is refused.
  ASSERT_TRUE(Table->MergeCells(2, 2, 4, 1, false));
  // Columns 2..5 reach one column beyond the block.
  EXPECT_FALSE(ct->IsValidPosition());
  // Each merge is undone before the next one, so that a check sees only one merge besides the
  // first level's.
  Table->UnmergeCells(2, 2);
  // A merged cell directly under the block across its left edge is allowed ...
  ASSERT_TRUE(Table->MergeCells(3, 1, 2, 1, false));
  EXPECT_TRUE(ct->IsValidPosition());
  Table->UnmergeCells(3, 1);
  // ... one row lower it is not.
  ASSERT_TRUE(Table->MergeCells(4, 1, 2, 1, false));
  // Row 4 is the second row below the block, which ends at row 2.
  EXPECT_FALSE(ct->IsValidPosition());
  Table->UnmergeCells(4, 1);
  // A cell above the block that ends inside it is refused.
  ASSERT_TRUE(Table->MergeCells(0, 1, 2, 1, false));
  EXPECT_FALSE(ct->IsValidPosition());
  Table->UnmergeCells(0, 1);
  // One that covers the whole block from the left is fine.
  ASSERT_TRUE(Table->MergeCells(0, 1, 4, 1, false));
  // Columns 1..4 end exactly where the block ends, so the cell above does not cut it.
  EXPECT_TRUE(ct->IsValidPosition());
}

TEST_F(RowRulesTest, CrossTabAssignCopiesEverything) {
  TZKCrossTab* a = Table->GetCrossTabulation();
  a->SetColumnGenerationType(zkcgtRange);
  a->SetColumn(3);
  a->SetFirstRow(1);
  a->SetTextForEmptyCells(u"-");
  a->SetHighlightAlphaColor(0xFF000001);
  a->SetMaxColCount(50);
  TZKCrossTabLevel* l = a->GetLevels()->Add();
  l->SetFieldName(u"f");
  l->SetCaptionFieldName(u"c");
  l->SetDataQueryFieldName(u"d");
  l->SetDataQuery(u"q");
  l->SetMinValue(Variant(1));
  l->SetMaxValue(Variant(9));
  l->SetStep(Variant(2));
  l->SetCaseSensitive(true);
  l->SetSortType(zkrstCaptionsDescending);
  l->SetClearEmptySummaryCols(true);
  l->SetMaxColCount(7);
  // A cross-tabulation without a table can take the settings; Assign copies them but not the link
  // to the source's table, so GetTable stays null.
  TZKCrossTab b(nullptr);
  b.Assign(a);
  EXPECT_EQ(b.GetColumnGenerationType(), zkcgtRange);
  EXPECT_EQ(b.GetColumn(), 3);
  EXPECT_EQ(b.GetFirstRow(), 1);
  EXPECT_EQ(b.GetTextForEmptyCells(), u"-");
  EXPECT_EQ(b.GetHighlightAlphaColor(), 0xFF000001u);
  EXPECT_EQ(b.GetMaxColCount(), 50);
  EXPECT_EQ(b.GetTable(), nullptr);
  ASSERT_EQ(b.GetLevels()->GetCount(), 1);
  TZKCrossTabLevel* r = b.GetLevels()->GetItems(0);
  EXPECT_EQ(r->GetCaptionFieldName(), u"c");
  EXPECT_EQ(r->GetDataQueryFieldName(), u"d");
  EXPECT_EQ(r->GetDataQuery(), u"q");
  EXPECT_EQ(r->GetStep(), Variant(2));
  EXPECT_TRUE(r->GetCaseSensitive());
  EXPECT_EQ(r->GetSortType(), zkrstCaptionsDescending);
  EXPECT_TRUE(r->GetClearEmptySummaryCols());
  EXPECT_EQ(r->GetMaxColCount(), 7);
}

// ---- storage ------------------------------------------------------------------------------------------------

TEST_F(RowRulesTest, ADefaultRuleStoresItsCollectionOnly) {
  TZKRowGenerationRule* r = Rules().Add();
  const std::vector<std::string> names = BlockNames(WriteBlock(*r));
  // Settings that equal their defaults are not written. The nested rules' collection is the
  // exception and is stored even when it is empty.
  EXPECT_EQ(names, std::vector<std::string>{"SubRules"});
  // Writing created the four scripts.
  EXPECT_NE(r->GetScriptNoCreate(zkrsOnStart), nullptr);
  EXPECT_NE(r->GetScriptNoCreate(zkrsAfterRecord), nullptr);
}

TEST_F(RowRulesTest, RuleSettingsSurviveARoundTrip) {
  TZKRowGenerationRule* a = AddRule(2, 3, u"orders");
  a->SetName(u"main");
  // The alpha byte 0x7F is not fully opaque, so the opacity has to be stored as an entry of its
  // own beside the colour.
  a->SetHighlightAlphaColor(0x7F112233);
  a->SetKeyFieldNames(u"id");
  a->SetCaseSensitive(true);
  a->SetAllowSummaryRows(false);
  a->SetCopyFirstCol(1);
  a->SetCopyColCount(3);
  a->SetCopySpacingColCount(1);
  a->SetCopyMaxCount(2);
  a->SetEssential(true);
  a->GetScript(zkrsAfterRecord)->Add(u"total := total + amount");
  TZKRowGenerationNestedRule* n = AddNested(a, 1, 1, u"lines");
  n->SetSkipLeftColCount(1);
  n->SetSkipRightColCount(2);
  n->SetMergeWithPrevious(true);
  n->SetHighlightAlphaColor(0xFF445566);
  AddNested(n, 0, 1, u"deeper");

  const TBytes bytes = WriteBlock(*a);
  // Only changed settings and the collection appear: AllowSummaryCols was left at its default and
  // has no entry, and only the one script with text is written. The nested rules show up as the
  // single entry SubRules.
  EXPECT_EQ(BlockNames(bytes),
            (std::vector<std::string>{"FirstRow", "RowCount", "DataQuery", "Name", "SubRules", "KeyFieldNames",
                                      "CaseSensitive", "AllowSummaryRows", "CopyFirstCol", "CopyColCount",
                                      "CopySpacingColCount", "CopyMaxCount", "Script_AfterRecord.Strings",
                                      "Essential", "HighlightColor", "HighlightColorOpacity"}));
  // A second collection gives a target that starts from defaults, so a value found in it must come
  // from the block.
  TZKRowGenerationRules other(Table.get());
  TZKRowGenerationRule* b = other.Add();
  ReadBlock(bytes, *b);
  EXPECT_EQ(b->GetFirstRow(), 2);
  EXPECT_EQ(b->GetRowCount(), 3);
  EXPECT_EQ(b->GetDataQuery(), u"orders");
  EXPECT_EQ(b->GetName(), u"main");
  EXPECT_EQ(b->GetKeyFieldNames(), u"id");
  EXPECT_TRUE(b->GetCaseSensitive());
  EXPECT_EQ(b->GetCopyFirstCol(), 1);
  EXPECT_EQ(b->GetCopyColCount(), 3);
  EXPECT_EQ(b->GetCopySpacingColCount(), 1);
  // Colour and opacity come from two entries and must be joined again: 0x7F in the top byte,
  // 0x112233 in the lower 24 bits.
  EXPECT_EQ(TAlphaColorRec::A(b->GetHighlightAlphaColor()), 0x7F);
  EXPECT_EQ(b->GetHighlightAlphaColor() & 0xFFFFFF, 0x112233u);
  EXPECT_FALSE(b->GetAllowSummaryRows());
  EXPECT_TRUE(b->GetAllowSummaryCols());
  EXPECT_EQ(b->GetCopyMaxCount(), 2);
  EXPECT_TRUE(b->GetEssential());
  EXPECT_EQ(Lines(b->GetScriptNoCreate(zkrsAfterRecord)), std::vector<UnicodeString>{u"total := total + amount"});
  ASSERT_EQ(b->GetSubRules()->GetCount(), 1);
  TZKRowGenerationNestedRule* bn = b->GetSubRules()->GetItems(0);
  EXPECT_EQ(bn->GetFirstRow(), 1);
  EXPECT_EQ(bn->GetRowCount(), 1);
  EXPECT_EQ(bn->GetDataQuery(), u"lines");
  EXPECT_EQ(bn->GetSkipLeftColCount(), 1);
  EXPECT_EQ(bn->GetSkipRightColCount(), 2);
  EXPECT_TRUE(bn->GetMergeWithPrevious());
  EXPECT_EQ(bn->GetHighlightAlphaColor(), 0xFF445566u);
  ASSERT_EQ(bn->GetSubRules()->GetCount(), 1);
  EXPECT_EQ(bn->GetSubRules()->GetItems(0)->GetDataQuery(), u"deeper");
  // Nothing stored is lost: the copy writes the same block.
  EXPECT_EQ(WriteBlock(*b), bytes);
}

TEST_F(RowRulesTest, EveryScriptSurvivesARoundTrip) {
  const TZKReportScript kinds[] = {zkrsOnStart, zkrsBeforeRecord, zkrsAfterRecord, zkrsOnEnd};
  TZKRowGenerationRule* a = AddRule(0, 1, u"q");
  // The text holds the number of its own kind, so a script stored or read under the wrong kind
  // would be noticed.
  for (TZKReportScript k : kinds) a->GetScript(k)->Add(U(std::to_string(int(k)) + " := 1"));
  const TBytes bytes = WriteBlock(*a);
  TZKRowGenerationRules other(Table.get());
  TZKRowGenerationRule* b = other.Add();
  ReadBlock(bytes, *b);
  for (TZKReportScript k : kinds)
    EXPECT_EQ(Lines(b->GetScriptNoCreate(k)), std::vector<UnicodeString>{U(std::to_string(int(k)) + " := 1")})
        << int(k);
  // Equal bytes also cover order and entries that the checks above do not look at.
  EXPECT_EQ(WriteBlock(*b), bytes);
}

TEST_F(RowRulesTest, CrossTabSettingsSurviveARoundTrip) {
  TZKCrossTab* a = Table->GetCrossTabulation();
  // An untouched cross-tabulation writes its level collection only, even when that is empty.
  EXPECT_EQ(BlockNames(WriteBlock(*a)), std::vector<std::string>{"Levels"});
  a->SetColumnGenerationType(zkcgtDataQueryCascade);
  a->SetColumn(2);
  a->SetFirstRow(1);
  a->SetTextForEmptyCells(u"n/a");
  a->SetMaxColCount(12);
  // Fully opaque, so the block below has a HighlightColor entry but none for the opacity.
  a->SetHighlightAlphaColor(0xFF000000);
  TZKCrossTabLevel* l = a->GetLevels()->Add();
  l->SetFieldName(u"f");
  l->SetDataQuery(u"q");
  l->SetMinValue(Variant(1));
  l->SetMaxValue(Variant(2.5));
  // Null is a value of its own and has to come back as null.
  l->SetStep(Variant::Null());
  l->SetSortType(zkrstNoSort);
  l->SetMaxColCount(5);
  const TBytes bytes = WriteBlock(*a);
  EXPECT_EQ(BlockNames(bytes), (std::vector<std::string>{"ColumnGenerationType", "Column", "FirstRow",
                                                         "TextForEmptyCells", "MaxColCount", "Levels",
                                                         "HighlightColor"}));
  TZKCrossTab b(nullptr);
  ReadBlock(bytes, b);
  EXPECT_EQ(b.GetColumnGenerationType(), zkcgtDataQueryCascade);
  EXPECT_EQ(b.GetColumn(), 2);
  EXPECT_EQ(b.GetFirstRow(), 1);
  EXPECT_EQ(b.GetTextForEmptyCells(), u"n/a");
  EXPECT_EQ(b.GetMaxColCount(), 12);
  EXPECT_EQ(b.GetHighlightAlphaColor(), 0xFF000000u);
  ASSERT_EQ(b.GetLevels()->GetCount(), 1);
  TZKCrossTabLevel* r = b.GetLevels()->GetItems(0);
  EXPECT_EQ(r->GetFieldName(), u"f");
  EXPECT_EQ(r->GetDataQuery(), u"q");
  // Compares the type as well, since an integer 1 that came back as 1.0 would pass a comparison by
  // value.
  EXPECT_TRUE(VarSameValueAndType(r->GetMinValue(), Variant(1)));
  EXPECT_TRUE(VarSameValueAndType(r->GetMaxValue(), Variant(2.5)));
  EXPECT_TRUE(VarIsNull(r->GetStep()));
  EXPECT_EQ(r->GetSortType(), zkrstNoSort);
  EXPECT_FALSE(r->GetClearEmptySummaryCols());
  EXPECT_EQ(r->GetMaxColCount(), 5);
  EXPECT_EQ(WriteBlock(b), bytes);
}

TEST_F(RowRulesTest, LevelsAlwaysStoreClearEmptySummaryCols) {
  TZKCrossTabLevel* l = Table->GetCrossTabulation()->GetLevels()->Add();
  // This setting is written even though the level still has its default, false; the other defaults
  // are left out.
  EXPECT_EQ(BlockNames(WriteBlock(*l)), std::vector<std::string>{"ClearEmptySummaryCols"});
}

TEST_F(RowRulesTest, MalformedStoredRulesRaiseReadErrors) {
  TZKRowGenerationRule* a = AddRule(2, 3, u"orders");
  AddNested(a, 0, 1, u"x");
  const TBytes good = WriteBlock(*a);
  // Every truncation of a valid block is refused with a read error.
  for (size_t n = 0; n < good.size(); ++n) {
    // Holds the first n bytes. The loop starts with an empty block and stops one byte short of the
    // complete one.
    TBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    TZKRowGenerationRules other(Table.get());
    EXPECT_THROW(ReadBlock(cut, *other.Add()), EReadError) << n;
  }
  // A level bound of a kind that is no value.
  TZKCrossTabLevel* l = Table->GetCrossTabulation()->GetLevels()->Add();
  // The bound must be set, or it would not be written and there would be no tag to change.
  l->SetMinValue(Variant(1));
  TBytes bytes = WriteBlock(*l);
  // Find the value tag after the name "MinValue" and make it a list.
  const std::string name = "MinValue";
  auto it = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  // Must stop the test here if the name was not found, because the next statement writes through
  // the iterator.
  ASSERT_NE(it, bytes.end());
  *(it + static_cast<std::ptrdiff_t>(name.size())) = vaList;
  TZKCrossTabLevels levels(nullptr);
  EXPECT_THROW(ReadBlock(bytes, *levels.Add()), EReadError);
}
