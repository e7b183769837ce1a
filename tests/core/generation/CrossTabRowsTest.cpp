// Cross-tabulated rows: records grouped by key into output rows, placed in
// the column of their level values, empty cells, side cells, summary columns
// and summary rows with aggregates over the value matrix.
#include <gtest/gtest.h>

#include "CrossTabTestUtil.h"

using namespace zk;
using namespace zktest;

namespace {

// Checks how a cross-tabulated row rule turns records into table rows. A test typically builds a
// template table, places the column levels with CrossTab(), attaches a query with AddRule() and
// its key fields, and then calls Run(). The generator expands the table in place, so the same
// pointer serves as the template before the run and as the result after it. Results are read back
// as text through Grid(), Column() or CellText(), and reported problems through Errors and
// Codes(). Those belong to the fixture, so a test that runs several cases clears the document and
// the error list between them.
class CrossTabRows : public CrossTabFixture {};

// Region | one column per year | Total; a summary row below.
TEST_F(CrossTabRows, RecordsGroupByKeyAndFillTheirYearColumns) {
  TZKReportTableItemInfo* t = AddTable(3, 3,
                                       {{"Region", "{#Year}", "Total"},
                                        {"{Region}", "{Amount}", "{sum(Amount)}"},
                                        {"All", "{sum(Amount)}", "{sum(Amount)}"}});
  // The level sits in row 0, column 1, so that template column is repeated per year and the Total
  // column moves right.
  CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"})->SetTextForEmptyCells(u"-");
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // Rows appear in the order in which their key is first met: North (records 0 and 2), then South.
  // North totals 5+3=8. South has no 2020 record, so that cell shows the dash and its total is 7.
  // The summary row adds down the columns, 5 and 3+7=10, and over the whole matrix, 15.
  EXPECT_EQ(Grid(t), (TGrid{{"Region", "2020", "2021", "Total"},
                            {"North", "5", "3", "8"},
                            {"South", "-", "7", "7"},
                            {"All", "5", "10", "15"}}));
  EXPECT_TRUE(t->GetProcessed());
}

// The rule gets no SetKeyFieldNames call, so 2020 and 2022 land side by side in one output row and
// count(Amount) sees both records. No column appears for 2021, because separate generation makes
// columns for values that occur.
TEST_F(CrossTabRows, WithoutKeyFieldsEveryRecordFallsIntoOneRow) {
  Rows("once")
      .Field("Year", zkrftInteger)
      .Field("Amount", zkrftInteger)
      .Row({Variant(int64_t{2020}), Variant(int64_t{1})})
      .Row({Variant(int64_t{2022}), Variant(int64_t{2})});
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"{#Year}", "n"}, {"{Amount}", "{count(Amount)}"}});
  CrossTab(t, 0, 0, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 1, 1, "once");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"2020", "2022", "n"}, {"1", "2", "2"}}));
}

TEST_F(CrossTabRows, AggregatesOverTheRowAndOverAllRows) {
  Rows("m")
      .Field("K", zkrftText)
      .Field("C", zkrftInteger)
      .Field("V", zkrftFloat)
      .Row({Variant(u"a"), Variant(int64_t{1}), Variant(2.0)})
      .Row({Variant(u"a"), Variant(int64_t{2}), Variant(4.0)})
      .Row({Variant(u"a"), Variant(int64_t{3}), Variant(9.0)})
      .Row({Variant(u"b"), Variant(int64_t{1}), Variant(1.0)});
  // Expected texts for the summary cell in the row of key a, in the row of key b and in the row
  // below both; element 0 of each vector is compared.
  struct Case {
    const char* Code;
    std::vector<std::string> RowA, RowB, All;
  } cases[] = {
      {"{sum(V)}", {"15"}, {"1"}, {"16"}},
      {"{count(V)}", {"3"}, {"1"}, {"4"}},
      {"{average(V)}", {"5"}, {"1"}, {"4"}},
      {"{min(V)}", {"2"}, {"1"}, {"1"}},
      {"{max(V)}", {"9"}, {"1"}, {"9"}},
      {"{median(V)}", {"4"}, {"1"}, {"3"}},
      {"{=max(\"V\")*2}", {"18"}, {"2"}, {"18"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    // Start from an empty document and an empty error list, so that neither the table nor the
    // errors of the previous case count in this one.
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(3, 3, {{"", "{#C}", ""}, {"{K}", "{V}", c.Code}, {"", "", c.Code}});
    CrossTab(t, 0, 1, zkcgtAutoSeparate, {"C"});
    AddRule(t, 1, 1, "m")->SetKeyFieldNames(u"K");
    ASSERT_TRUE(Run()) << ErrorList();
    EXPECT_TRUE(Errors.empty()) << ErrorList();
    // Level C has the values 1, 2 and 3, which fill columns 1 to 3 and push the summary cell from
    // template column 2 to column 4. Rows 1 and 2 are the keys a and b; row 3 is the summary row.
    EXPECT_EQ(CellText(t, 1, 4), c.RowA[0]);
    EXPECT_EQ(CellText(t, 2, 4), c.RowB[0]);
    EXPECT_EQ(CellText(t, 3, 4), c.All[0]);
  }
}

// Two levels; each year group has a value column and a summary column.
class CrossTabSummaryColumns : public CrossTabRows {
 protected:
  // The base SetUp has to run first, because Rows() works on the state it prepares. S has no
  // record at all in 2020, which gives the tests a year group that is empty for one row but not
  // for the other.
  void SetUp() override {
    CrossTabRows::SetUp();
    Rows("q")
        .Field("Region", zkrftText)
        .Field("Year", zkrftInteger)
        .Field("Q", zkrftInteger)
        .Field("Amount", zkrftInteger)
        .Row({Variant(u"N"), Variant(int64_t{2020}), Variant(int64_t{1}), Variant(int64_t{5})})
        .Row({Variant(u"N"), Variant(int64_t{2020}), Variant(int64_t{2}), Variant(int64_t{6})})
        .Row({Variant(u"N"), Variant(int64_t{2021}), Variant(int64_t{1}), Variant(int64_t{7})})
        .Row({Variant(u"S"), Variant(int64_t{2021}), Variant(int64_t{2}), Variant(int64_t{8})});
  }
  TZKReportTableItemInfo* Template() {
    TZKReportTableItemInfo* t = AddTable(4, 3,
                                         {{"", "{#Year}", ""},
                                          {"", "Q{#Q}", "sum {#Year}"},
                                          {"{Region}", "{Amount}", "{sum(Amount)}"},
                                          {"all", "{sum(Amount)}", "{sum(Amount)}"}});
    // The merged year cell spans the value column and the summary column, so both belong to the
    // year group and are repeated with it. This is what gives every year its own sum column
    // instead of one at the end of the table.
    Merge(t, 0, 1, 2);
    CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year", "Q"})->SetTextForEmptyCells(u".");
    AddRule(t, 2, 1, "q")->SetKeyFieldNames(u"Region");
    return t;
  }
};

TEST_F(CrossTabSummaryColumns, EachGroupSummarisesItsOwnColumns) {
  TZKReportTableItemInfo* t = Template();
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // The mark ^ stands for a cell covered by a merge. Each sum stays within its year: N has 5+6=11
  // for 2020 and 7 for 2021. For S the 2020 sum is taken over no records and shows 0, while the
  // value cells beside it show the empty text.
  EXPECT_EQ(Grid(t), (TGrid{{"", "2020", "^", "^", "2021", "^", "^"},
                            {"", "Q1", "Q2", "sum 2020", "Q1", "Q2", "sum 2021"},
                            {"N", "5", "6", "11", "7", ".", "7"},
                            {"S", ".", ".", "0", ".", "8", "8"},
                            {"all", "5", "6", "11", "7", "8", "15"}}));
  // The year cell spanned two template columns and now spans three: two quarters and the sum.
  EXPECT_EQ(Merges(t)[0], (std::vector<std::string>{"1x1", "1x3", "^", "^", "1x3", "^", "^"}));
}

TEST_F(CrossTabSummaryColumns, ClearedSummariesOfEmptyGroupsShowTheEmptyText) {
  TZKReportTableItemInfo* t = Template();
  // Level 1 is the quarter level, whose values the summary column adds up. With the setting on,
  // the 2020 sum of S changes from 0 to the empty text, while its 2021 sum stays 8.
  Level(t, 1)->SetClearEmptySummaryCols(true);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t)[3], (std::vector<std::string>{"S", ".", ".", ".", ".", "8", "8"}));
}

// With both summary settings off, sum(Amount) has no values to work on. The error is reported once
// per output row, here for North and South, and the cell shows the generator's text for an invalid
// result. The run itself still succeeds.
TEST_F(CrossTabRows, ARuleWithoutSummarySettingsKeepsNoValues) {
  TZKReportTableItemInfo* t = AddTable(2, 3, {{"", "{#Year}", ""}, {"{Region}", "{Amount}", "{sum(Amount)}"}});
  CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"});
  TZKRowGenerationRule* rule = AddRule(t, 1, 1, "sales");
  rule->SetKeyFieldNames(u"Region");
  rule->SetAllowSummaryCols(false);
  rule->SetAllowSummaryRows(false);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFuncBadParam, zkrgeFuncBadParam}));
  const std::string invalid = ToUtf8(Gen.GetTexts()->GetText(zkrgtiInvalidFunctionResult));
  // Column 3 is the former column 2, moved by the second year column. Its header cell is empty in
  // the template.
  EXPECT_EQ(Column(t, 3), (std::vector<std::string>{"", invalid, invalid}));
}

// In the header, {#} without a field name gives the value of the level itself. In a value cell,
// {#Year} gives the year of the column the cell belongs to, so 5 becomes 5@2020. The cell for
// South in 2020 has no record and stays wholly empty, including the fixed @ character.
TEST_F(CrossTabRows, CrossTabulationFieldsInValueAndSummaryCells) {
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"{#}", "x"}, {"{Amount}@{#Year}", "{Region}"}});
  CrossTab(t, 0, 0, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"2020", "2021", "x"}, {"5@2020", "3@2021", "North"}, {"", "7@2021", "South"}}));
}

TEST_F(CrossTabRows, RecordsThatFitNoColumnOrRepeatACellAreReportedAndLeftOut) {
  Rows("dup")
      .Field("Region", zkrftText)
      .Field("Year", zkrftInteger)
      .Field("Amount", zkrftInteger)
      .Row({Variant(u"N"), Variant(int64_t{1}), Variant(int64_t{5})})
      .Row({Variant(u"N"), Variant(int64_t{1}), Variant(int64_t{6})})
      .Row({Variant(u"N"), Variant(int64_t{9}), Variant(int64_t{7})})
      .Row({Variant(u"S"), Variant(int64_t{2}), Variant(int64_t{8})});
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"{#Year}", "t"}, {"{Amount}", "{sum(Amount)}"}});
  TZKCrossTab* ct = CrossTab(t, 0, 0, zkcgtRange, {"Year"});
  // A range level makes its columns from the bounds and the step, here 1 and 2, so a record can
  // carry a value that has no column.
  Level(t, 0)->SetMinValue(Variant(1));
  Level(t, 0)->SetMaxValue(Variant(2));
  Level(t, 0)->SetStep(Variant(1));
  ct->SetTextForEmptyCells(u"-");
  AddRule(t, 1, 1, "dup")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  // The errors follow record order. Record 1 repeats the cell (N, 1) that record 0 has already
  // filled, and record 2 has the value 9, outside the range.
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeCrossTabDuplicateRecords,
                                                           zkrgeCrossTabRecordDoesNotMatch}));
  // The first record of a cell wins, and rejected ones stay out of the aggregates too: the total
  // of N is 5, without the 6 and the 7.
  EXPECT_EQ(Grid(t), (TGrid{{"1", "2", "t"}, {"5", "-", "5"}, {"-", "8", "8"}}));
}

// West comes first in the data, but its records 0 and 2 are from 2019 and match no column. Its row
// is therefore made by record 3, after the row of North, and the side cell under First must read 2
// from that record, not the 1 or 4 of the rejected ones.
TEST_F(CrossTabRows, SideCellsReadTheFirstRecordOfTheirOwnRowWhenEarlierRecordsMatchNoColumn) {
  Rows("west")
      .Field("Region", zkrftText)
      .Field("Year", zkrftInteger)
      .Field("Amount", zkrftInteger)
      .Row({Variant(u"West"), Variant(int64_t{2019}), Variant(int64_t{1})})
      .Row({Variant(u"North"), Variant(int64_t{2020}), Variant(int64_t{5})})
      .Row({Variant(u"West"), Variant(int64_t{2019}), Variant(int64_t{4})})
      .Row({Variant(u"West"), Variant(int64_t{2020}), Variant(int64_t{2})})
      .Row({Variant(u"North"), Variant(int64_t{2021}), Variant(int64_t{3})})
      .Row({Variant(u"South"), Variant(int64_t{2021}), Variant(int64_t{7})});
  TZKReportTableItemInfo* t = AddTable(2, 4, {{"Region", "{#Year}", "Total", "First"},
                                              {"{Region}", "{Amount}", "{sum(Amount)}", "{Amount}"}});
  TZKCrossTab* ct = CrossTab(t, 0, 1, zkcgtRange, {"Year"});
  Level(t, 0)->SetMinValue(Variant(2020));
  Level(t, 0)->SetMaxValue(Variant(2021));
  Level(t, 0)->SetStep(Variant(1));
  ct->SetTextForEmptyCells(u"-");
  AddRule(t, 1, 1, "west")->SetKeyFieldNames(u"Region");
  std::vector<int32_t> secondPass;
  int32_t calls = 0;
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                            TZKReportTableCellData*, TZKReportGenerationSession*, int32_t RecNo,
                            TZKReportQueryProcessor*) {
    if (++calls > 4) secondPass.push_back(RecNo);  // pass 1 takes the four matching records
  };
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>(2, zkrgeCrossTabRecordDoesNotMatch)));
  EXPECT_EQ(Grid(t), (TGrid{{"Region", "2020", "2021", "Total", "First"},
                            {"North", "5", "3", "8", "5"},
                            {"West", "2", "-", "2", "2"},
                            {"South", "-", "7", "7", "7"}}));
  // Record numbers start at 0. The second pass visits an output row at the record that created it:
  // North at 1, West at 3, South at 5.
  EXPECT_EQ(secondPass, (std::vector<int32_t>{1, 3, 5}));
}

// The range yields a single column for the value 1, while the sales years are 2020 and 2021. All
// three records are rejected, so the template row of the rule is removed and the end row moves up
// from row 2 to row 1.
TEST_F(CrossTabRows, ARuleWhoseRecordsMakeNoRowLosesItsRows) {
  TZKReportTableItemInfo* t = AddTable(3, 1, {{"{#Year}"}, {"{Amount}"}, {"end"}});
  CrossTab(t, 0, 0, zkcgtRange, {"Year"});
  Level(t, 0)->SetMinValue(Variant(1));
  Level(t, 0)->SetMaxValue(Variant(1));
  Level(t, 0)->SetStep(Variant(1));
  AddRule(t, 1, 1, "sales");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>(3, zkrgeCrossTabRecordDoesNotMatch)));
  EXPECT_EQ(Grid(t), (TGrid{{"1"}, {"end"}}));
}

TEST_F(CrossTabRows, KeyFieldProblemsAreReportedAndTheKeyIsNotUsed) {
  Rows("blob").Field("Year", zkrftInteger).Field("B", zkrftBlob).Row({Variant(int64_t{1}), Variant(u"x")});
  // One key problem per case: a key that is already a column level, a field that does not exist,
  // and a field whose type cannot serve as a key. Codes lists the errors in the order they are
  // reported, and Text is the field name carried by the first of them.
  struct Case {
    const char* Query;
    const char* Keys;
    std::vector<TZKReportGeneratorError> Codes;
    std::string Text;
  } cases[] = {
      // North and South of 2021 then share one cell.
      {"sales", "Year", {zkrgeCrossTabKeyFieldInCrossTabColumn, zkrgeCrossTabDuplicateRecords}, "Year"},
      {"sales", "Nope", {zkrgeFieldUnknown, zkrgeCrossTabDuplicateRecords}, "Nope"},
      {"blob", "B", {zkrgeFieldUnsupportedType, zkrgeFieldUnknown}, "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(2, 1, {{"{#Year}"}, {"x"}});
    CrossTab(t, 0, 0, zkcgtAutoSeparate, {"Year"});
    AddRule(t, 1, 1, c.Query)->SetKeyFieldNames(U(c.Keys));
    ASSERT_TRUE(Run()) << ErrorList();
    EXPECT_EQ(Codes(), c.Codes);
    EXPECT_EQ(Errors.front().Text, c.Text);
    // Without a usable key every record shares one row.
    EXPECT_EQ(t->GetRowCount(), 2);
  }
}

TEST_F(CrossTabRows, AnUnknownRecordCountIsForcedOrReported) {
  // The flag stays set for both halves of the test. In the first, the generator can still obtain
  // the count by forcing it, and the result is the same as with a known count.
  Provider.Tables[u"sales"]->UnknownCount = true;
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"", "{#Year}"}, {"{Region}", "{Amount}"}});
  CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"", "2020", "2021"}, {"North", "5", "3"}, {"South", "", "7"}}));

  Data()->Clear();
  // Now forcing the count fails as well. Run() still returns true, since the problem is reported
  // as an error and does not stop the generation.
  Provider.Tables[u"sales"]->RefuseForcedCount = true;
  t = AddTable(3, 2, {{"", "{#Year}"}, {"{Region}", "{Amount}"}, {"end", ""}});
  CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Codes().back(), zkrgeRecordCountIsRequired);
  // The rule's rows stay unprocessed and the rows after it keep their place.
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"", "{Region}", "end"}));
}

TEST_F(CrossTabRows, EventsAndProgressOfACrossTabulatedRule) {
  std::vector<int32_t> recNos;
  std::vector<std::pair<int32_t, int32_t>> finished;
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                            TZKReportTableCellData*, TZKReportGenerationSession*, int32_t RecNo,
                            TZKReportQueryProcessor*) { recNos.push_back(RecNo); };
  Gen.OnRuleFinished = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                           TZKReportGenerationSession*, int32_t FirstRow, int32_t RowCount,
                           TZKReportQueryProcessor*) { finished.push_back({FirstRow, RowCount}); };
  std::vector<TProgressRecord> progress;
  Gen.OnDataQueryProgress = [&](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                TZKReportProgressStep Step, int32_t Level, int32_t Percent, bool&) {
    progress.push_back({Step, Level, Percent});
  };
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"", "{#Year}"}, {"{Region}", "{Amount}"}});
  CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  // Pass 1 per record, then pass 2 per output row at its first record.
  EXPECT_EQ(recNos, (std::vector<int32_t>{0, 1, 2, 0, 1}));
  // The rule finishes once and covers the two rows generated from row 1 on, North and South.
  EXPECT_EQ(finished, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}}));
  // The size is asserted first, because front() and back() must not be called on an empty vector.
  ASSERT_GE(progress.size(), 3u);
  EXPECT_EQ(progress.front(), (TProgressRecord{zkrpsExecutingQuery, 1, 0}));
  EXPECT_EQ(progress.back().Step, zkrpsFinished);
}

TEST_F(CrossTabRows, DecorationsTakeTheirValuesFromRecordsAggregatesAndEmptyCells) {
  TZKReportTableItemInfo* t = AddTable(2, 3, {{"", "{#Year}", "T"}, {"{Region}", "{Amount}", "{sum(Amount)}"}});
  auto* vis = t->GetBackgroundVisualizers()->Add<TTestValueVisualizer>();
  // The visualizer takes its value from the record field and the color changer from an aggregate.
  // Both are tied by id to template cells, and the cells generated from those carry the values on.
  vis->SetValueString(u"Amount");
  t->GetReportCells(1, 1)->SetVisualizerId(vis->GetId());
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"sum(Amount)");
  t->GetReportCells(1, 2)->SetColorChangerId(scale->GetId());
  CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // South has no record in 2020: its cell holds 0 for the visualizer.
  EXPECT_EQ(t->GetReportCells(2, 1)->GetValue().AsInt64(), 0);
  EXPECT_EQ(t->GetReportCells(2, 2)->GetValue().AsInt64(), 7);
  // The 0 of the empty cell takes part in the range, so the minimum is 0 although the smallest
  // amount is 3.
  EXPECT_EQ(vis->GetMinValue().AsInt64(), 0);
  EXPECT_EQ(vis->GetMaxValue().AsInt64(), 7);
  // The summary column moved from 2 to 3. The row sums 8 and 7 become the color values and also
  // the bounds of the scale.
  EXPECT_EQ(t->GetReportCells(1, 3)->GetColorValue().AsInt64(), 8);
  EXPECT_EQ(t->GetReportCells(2, 3)->GetColorValue().AsInt64(), 7);
  EXPECT_EQ(scale->GetMinValue().AsInt64(), 7);
  EXPECT_EQ(scale->GetMaxValue().AsInt64(), 8);
}

// Both rules fill the same two year columns. The second is keyed by a unique Id, so each of its
// records gets a row of its own with one filled cell.
TEST_F(CrossTabRows, SeveralRulesShareTheColumnsAndTheLastOneFeedsTheSummaryRow) {
  TZKReportTableItemInfo* t = AddTable(4, 2,
                                       {{"", "{#Year}"},
                                        {"{Region}", "{Amount}"},
                                        {"all", "{Amount}"},
                                        {"sum", "{count(Amount)}"}});
  Rows("ids")
      .Field("Id", zkrftInteger)
      .Field("Year", zkrftInteger)
      .Field("Amount", zkrftInteger)
      .Row({Variant(int64_t{1}), Variant(int64_t{2020}), Variant(int64_t{5})})
      .Row({Variant(int64_t{2}), Variant(int64_t{2021}), Variant(int64_t{7})})
      .Row({Variant(int64_t{3}), Variant(int64_t{2021}), Variant(int64_t{3})});
  CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  AddRule(t, 2, 1, "ids")->SetKeyFieldNames(u"Id");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // The last row counts the records of a single rule, 1 for 2020 and 2 for 2021. Counting both
  // rules together would give 2 and 4.
  EXPECT_EQ(Grid(t), (TGrid{{"", "2020", "2021"},
                            {"North", "5", "3"},
                            {"South", "", "7"},
                            {"all", "5", ""},
                            {"all", "", "7"},
                            {"all", "", "3"},
                            {"sum", "1", "2"}}));
}

}  // namespace
