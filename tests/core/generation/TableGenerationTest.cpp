// Generation of report tables: rule rows repeated per record (known and
// unknown counts), the shift of later rules, the checks of the rules,
// cells with their own data queries, rules without records, the rows no rule
// covers, scripts and events, colour scales, and the failures of queries.
#include <gtest/gtest.h>

#include "TableGenTestUtil.h"
#include "data/fmxZKReportMemDataProvider.h"
#include "db/MemDataSet.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

using namespace zk;
using namespace zktest;

namespace {

// Adds shared data to the table fixture: "items" with three records, "none" with a field but no
// records, and the variable title, whose value T shows that a row was processed.
class TableGeneration : public TableFixture {
 protected:
  void SetUp() override {
    // Sets the provider and the error handler. Without this call the generator would have no data
    // and Errors would stay empty whatever happened.
    TableFixture::SetUp();
    Rows("items")
        .Field("n", zkrftText)
        .Field("q", zkrftInteger)
        .Row({Variant(u"a"), Variant(int64_t{1})})
        .Row({Variant(u"b"), Variant(int64_t{2})})
        .Row({Variant(u"c"), Variant(int64_t{3})});
    Rows("none").Field("n", zkrftText);
    Gen.GetVariables()->Add(u"title=T");
  }
  // Header, a two-row rule, a footer.
  TZKReportTableItemInfo* ItemsTable() {
    // The rule covers rows 1 and 2, so three records give 1 + 3 * 2 + 1 = 8 rows.
    TZKReportTableItemInfo* t = AddTable(4, 2, {{"Name", "Qty"}, {"{n}", "{q}"}, {"-", "x{q}"}, {"end", "{%title}"}});
    AddRule(t, 1, 2, "items");
    return t;
  }
  std::vector<TProgressRecord> Progress;
  // Opt-in: Progress stays empty in tests that do not call this before the run.
  void RecordProgress() {
    Gen.OnDataQueryProgress = [this](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                     TZKReportProgressStep Step, int32_t Level, int32_t Percent, bool&) {
      Progress.push_back({Step, Level, Percent});
    };
  }
};

TEST_F(TableGeneration, RuleRowsRepeatPerRecordAndOtherRowsAreProcessedOnce) {
  TZKReportTableItemInfo* t = ItemsTable();
  RecordProgress();
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"Name", "Qty"},
                            {"a", "1"},
                            {"-", "x1"},
                            {"b", "2"},
                            {"-", "x2"},
                            {"c", "3"},
                            {"-", "x3"},
                            {"end", "T"}}));
  EXPECT_TRUE(t->GetProcessed());
  // The rows for the records are made at once; per-record progress reports
  // the percentage stored before each step, then the closing 100.
  EXPECT_EQ(Progress, (std::vector<TProgressRecord>{{zkrpsExecutingQuery, 1, 0},
                                                    {zkrpsApplying, 1, 0},
                                                    {zkrpsApplying, 1, 0},
                                                    {zkrpsApplying, 1, 33},
                                                    {zkrpsApplying, 1, 100},
                                                    {zkrpsFinished, 1, 100}}));
  // The rule keeps its template settings.
  EXPECT_EQ(t->GetRowGenerationRules()->GetItems(0)->GetRowCount(), 2);
}

// The rows come out the same as with a known count, but there is no percentage to work out. A
// single applying step with -1 takes the place of the steps per record.
TEST_F(TableGeneration, AnUnknownRecordCountGrowsTheTableRecordByRecord) {
  Provider.Tables[u"items"]->UnknownCount = true;
  TZKReportTableItemInfo* t = ItemsTable();
  RecordProgress();
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"Qty", "1", "x1", "2", "x2", "3", "x3", "T"}));
  EXPECT_EQ(Progress, (std::vector<TProgressRecord>{
                          {zkrpsExecutingQuery, 1, 0}, {zkrpsApplying, 1, -1}, {zkrpsFinished, 1, 100}}));
}

TEST_F(TableGeneration, OneRecordUsesTheTemplateRowsInPlace) {
  // With one record the template rows are enough, so the table keeps its four rows.
  Provider.Tables[u"items"]->Rows.resize(1);
  TZKReportTableItemInfo* t = ItemsTable();
  ASSERT_TRUE(Run());
  EXPECT_EQ(Grid(t), (TGrid{{"Name", "Qty"}, {"a", "1"}, {"-", "x1"}, {"end", "T"}}));
}

// "five" turns one row into five and so adds 4, which moves the rule at template row 3 down to row
// 7. In the other order the lower rule runs first, and the upper one still starts at row 1.
TEST_F(TableGeneration, LaterRulesStartLowerByTheRowsEarlierRulesAdded) {
  auto& five = Rows("five").Field("k", zkrftText);
  for (const char16_t* k : {u"1", u"2", u"3", u"4", u"5"}) five.Row({Variant(k)});
  // The same two rules in both collection orders: a rule above an earlier
  // one is not moved by it.
  for (bool upperFirst : {true, false}) {
    SCOPED_TRACE(upperFirst);
    TZKReportTableItemInfo* t = AddTable(5, 1, {{"top"}, {"k{k}"}, {"mid"}, {"n{n}"}, {"bottom"}});
    if (upperFirst) {
      AddRule(t, 1, 1, "five");
      AddRule(t, 3, 1, "items");
    } else {
      AddRule(t, 3, 1, "items");
      AddRule(t, 1, 1, "five");
    }
    ASSERT_TRUE(Run()) << ErrorList();
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"top", "k1", "k2", "k3", "k4", "k5", "mid", "na", "nb", "nc",
                                                       "bottom"}));
    // Execute walks the whole document, so the finished table is removed before the next round
    // adds its own.
    Data()->Clear();
  }
}

// The rules cover template rows 1-2, 5 and 3, in that collection order. A rule's start moves by
// the rows added by rules that are both earlier in the collection and above it.
TEST_F(TableGeneration, RuleStartsAreShiftedOnlyByAppliedRulesAbove) {
  TZKReportTableItemInfo* t = AddTable(8, 1);
  AddRule(t, 1, 2, "items");
  AddRule(t, 5, 1, "items");
  AddRule(t, 3, 1, "items");
  // The calculation is called directly with figures filled in by hand, so no query runs and the
  // table itself keeps its 8 rows.
  TZKReportTableGenerator driver(&Gen, t, nullptr);
  TZKRuleApplicationInfo info;
  info.ValidRules = {true, true, true};
  info.InsertedRowCount = {4, 2, 7};
  TCollection* rules = t->GetRowGenerationRules();
  struct Case {
    // The index of a rule, or 3, the number of rules, when the position of a plain template row is
    // wanted. In that case all the rules are looked at.
    int Index;
    // The template row to place, or -1 to take the rule's own first row.
    int32_t DefaultRow;
    int32_t Expected;
  } cases[] = {
      {0, -1, 1},   // nothing above
      {1, -1, 9},   // 5 + 4 (rule 0 ends above); rule 2 comes later in the collection
      {2, -1, 7},   // 3 + 4
      {3, 7, 20},   // a template row below all three: 7 + 4 + 2 + 7
      {3, 0, 0},    // a row above every rule
      {3, 4, 15},   // rule 2 ends at row 4: 4 + 4 + 7
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index * 100 + c.DefaultRow);
    EXPECT_EQ(driver.GetRuleActualFirstRow(c.Index, c.DefaultRow, rules, info), c.Expected);
  }
  info.ValidRules[0] = false;  // a rule that is not applied moves nothing
  // Without the 4 rows of rule 0, template row 7 lands at 7 + 2 + 7 = 16.
  EXPECT_EQ(driver.GetRuleActualFirstRow(3, 7, rules, info), 16);
}

TEST_F(TableGeneration, InvalidAndOverlappingRulesAreReportedOnceAndLeftAsTheyAre) {
  TZKReportTableItemInfo* t = AddTable(6, 1, {{"h"}, {"a{n}"}, {"b{n}"}, {"mid"}, {"c{n}"}, {"d{n}"}});
  AddRule(t, 1, 1, "items");
  AddRule(t, 2, 1, "items");
  // Covers rows 1 and 2, which the first two rules already hold. The later rule is the one
  // reported, and the earlier ones still run.
  TZKRowGenerationRule* both = AddRule(t, 1, 2, "items");     // overlaps the two above
  TZKRowGenerationRule* noQuery = AddRule(t, 4, 1, "");       // never valid
  // Covers rows 5 and 6, while the last row of the table is 5.
  TZKRowGenerationRule* outside = AddRule(t, 5, 2, "items");  // beyond the last row
  // A rule that is turned down is reported but does not make the run fail.
  ASSERT_TRUE(Run());
  ASSERT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeRuleOverlaps, zkrgeRuleInvalidRange,
                                                           zkrgeRuleInvalidRange}));
  EXPECT_EQ(Errors[0].Object, both);
  EXPECT_EQ(Errors[1].Object, noQuery);
  EXPECT_EQ(Errors[2].Object, outside);
  // Rule errors name their rule through the object and carry no text.
  EXPECT_EQ(Errors[0].Text, "");
  // The valid rules ran; the others keep their template rows untouched.
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"h", "aa", "ab", "ac", "ba", "bb", "bc", "mid", "c{n}", "d{n}"}));
}

TEST_F(TableGeneration, RulesWithInvalidNestedRulesAreReportedAndLeftAsTheyAre) {
  struct Case {
    const char* Name;
    // FirstRow counts from the first row of the parent rule, which has two rows here. 1 with two
    // rows therefore ends one row too low, and -1 starts above the parent.
    int FirstRow, RowCount, SkipLeft;
    bool Second;
  } cases[] = {{"beyond its parent", 1, 2, 0, false},
               {"before its parent", -1, 1, 0, false},
               {"negative skip", 0, 1, -1, false},
               {"skips every column", 0, 1, 2, false},
               {"overlapping", 0, 2, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(4, 2, {{"h", ""}, {"{n}", "{q}"}, {"-", "x{q}"}, {"end", "{%title}"}});
    TZKRowGenerationRule* parent = AddRule(t, 1, 2, "items");
    AddNested(parent, c.FirstRow, c.RowCount, "items", c.SkipLeft);
    // The first nested rule already covers both rows of the parent, so a second one on row 1 must
    // collide with it.
    if (c.Second) AddNested(parent, 1, 1, "items");
    ASSERT_TRUE(Run());
    ASSERT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeRuleInvalidRange});
    // The outer rule is reported, not the nested one that is wrong, and the outer rule as a whole
    // is left out. The footer below it is still processed.
    EXPECT_EQ(Errors[0].Object, parent);
    EXPECT_EQ(Grid(t), (TGrid{{"h", ""}, {"{n}", "{q}"}, {"-", "x{q}"}, {"end", "T"}}));
  }
}

// Rules are checked before any of them is applied. The first rule is valid by itself, yet its row
// keeps the template text because the handler stops at the overlap of the second.
TEST_F(TableGeneration, AnErrorHandlerThatStopsEndsTheRunBeforeAnyRow) {
  StopOnError = true;
  TZKReportTableItemInfo* t = AddTable(3, 1, {{"h"}, {"{n}"}, {"{n}"}});
  AddRule(t, 1, 1, "items");
  AddRule(t, 1, 2, "items");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeRuleOverlaps});
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"h", "{n}", "{n}"}));
  EXPECT_FALSE(t->GetProcessed());
}

TEST_F(TableGeneration, RulesWithNestedRulesAreInvalidInATableWithCrossTabulationLevels) {
  TZKReportTableItemInfo* t = AddTable(4, 1, {{"h"}, {"{n}"}, {"p{n}"}, {"c{n}"}});
  // The level is what makes the second rule invalid. Its nested rule lies within the parent's two
  // rows and would fit in a table without levels.
  t->GetCrossTabulation()->GetLevels()->Add()->SetFieldName(u"n");
  AddRule(t, 1, 1, "items");
  TZKRowGenerationRule* parent = AddRule(t, 2, 2, "items");
  AddNested(parent, 1, 1, "items");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeRuleInvalidRange});
  EXPECT_EQ(Errors[0].Object, parent);
  // The first rule cross-tabulates its records into one row; the invalid
  // rule's rows stay as they are.
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"h", "a", "p{n}", "c{n}"}));
}

// The shift of later rules can be negative. The first rule loses its single row, so the second
// moves from row 2 up to row 1 and fills rows 1 to 3.
TEST_F(TableGeneration, ARuleWithoutRecordsDeletesItsRows) {
  TZKReportTableItemInfo* t = AddTable(4, 1, {{"h"}, {"{n}"}, {"{n}"}, {"f {%title}"}});
  AddRule(t, 1, 1, "none");
  AddRule(t, 2, 1, "items");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"h", "a", "b", "c", "f T"}));
}

TEST_F(TableGeneration, AnUnknownCountThatTurnsOutEmptyGeneratesNoRow) {
  // The generator cannot know beforehand that there are no records, so the template row must still
  // go once the query turns out to be empty.
  Provider.Tables[u"none"]->UnknownCount = true;
  // Between other rows, the rule's rows go.
  TZKReportTableItemInfo* t = AddTable(3, 1, {{"h"}, {"row {n}"}, {"f {%title}"}});
  AddRule(t, 1, 1, "none");
  // Covering the whole table, the table goes.
  Para("between");
  TZKReportTableItemInfo* whole = AddTable(1, 1, {{"row {n}"}});
  AddRule(whole, 0, 1, "none");
  Para("after");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"h", "f T"}));
  // Of the four items the covered table is gone. The first table, "between" and "after" are left,
  // the last of them at index 2.
  ASSERT_EQ(Data()->GetItemCount(), 3);
  EXPECT_EQ(ToUtf8(Data()->GetItemTextW(2)), "after");
}

TEST_F(TableGeneration, AnUnknownCountWithARecordOfEmptyFieldsKeepsItsRow) {
  Rows("blank").Field("n", zkrftText).Row({Variant::Null()});
  Provider.Tables[u"blank"]->UnknownCount = true;
  // Keeps the generator from settling the matter with an exact count. It must tell a record whose
  // fields print as nothing from no record at all, or this row would be lost.
  Provider.Tables[u"blank"]->RefuseForcedCount = true;
  TZKReportTableItemInfo* t = AddTable(3, 1, {{"h"}, {"row {n}"}, {"f"}});
  AddRule(t, 1, 1, "blank");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"h", "row ", "f"}));
}

// Unlike a rule's rows, a cell cannot disappear when its query finds nothing. Its content is
// replaced by one empty paragraph.
TEST_F(TableGeneration, ACellQueryOfUnknownCountThatTurnsOutEmptyLeavesOneEmptyParagraph) {
  Provider.Tables[u"none"]->UnknownCount = true;
  TZKReportTableItemInfo* t = AddTable(1, 1);
  TZKReportTableCellData* cell = t->GetReportCells(0, 0);
  cell->SetItemTextW(0, u"cell {n}");
  cell->SetDataQuery(u"none");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  ASSERT_EQ(cell->GetItemCount(), 1);
  EXPECT_EQ(ToUtf8(cell->GetItemTextW(0)), "");
}

TEST_F(TableGeneration, ARuleWithoutRecordsKeepsTheMergesAndColoursOfTheOtherRows) {
  TZKReportTableItemInfo* t = AddTable(4, 2, {{"Head", ""}, {"{n}", "-"}, {"{n}", "{q}"}, {"f {%title}", ""}});
  // One colour per template row, so the result shows where each row came from. FF202020 goes with
  // the deleted row, and the three generated rows carry FF303030.
  const TAlphaColor colours[4] = {0xFF101010, 0xFF202020, 0xFF303030, 0xFF404040};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 2; ++c) t->GetCells(r, c)->SetColor(colours[r]);
  // The third argument is the number of columns and the fourth the number of rows, so this gives
  // the "1x2" that Merges reports.
  ASSERT_TRUE(t->MergeCells(0, 0, 2, 1, false));
  ASSERT_TRUE(t->MergeCells(3, 0, 2, 1, false));
  AddRule(t, 1, 1, "none");
  AddRule(t, 2, 1, "items");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"Head", "^"}, {"a", "1"}, {"b", "2"}, {"c", "3"}, {"f T", "^"}}));
  EXPECT_EQ(Merges(t), (TGrid{{"1x2", "^"}, {"1x1", "1x1"}, {"1x1", "1x1"}, {"1x1", "1x1"}, {"1x2", "^"}}));
  EXPECT_EQ(Colours(t), (TGrid{{"FF101010", "^"},
                               {"FF303030", "FF303030"},
                               {"FF303030", "FF303030"},
                               {"FF303030", "FF303030"},
                               {"FF404040", "^"}}));
}

TEST_F(TableGeneration, ARuleWithoutRecordsRemovesTheTableItCoversOrWhenEssential) {
  // With one row the rule covers the whole table, which then goes. With two rows the other one
  // keeps the table, unless the rule is essential.
  struct Case {
    int Rows;
    bool Essential;
    bool Removed;
  } cases[] = {{1, false, true}, {2, false, false}, {2, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rows * 10 + c.Essential);
    Data()->Clear();
    Para("before {%title}");
    // AddTable ignores texts beyond the row count, so "kept" is used in the two-row cases.
    TZKReportTableItemInfo* t = AddTable(c.Rows, 1, {{"{n}"}, {"kept"}});
    TZKRowGenerationRule* rule = AddRule(t, 0, 1, "none");
    rule->SetEssential(c.Essential);
    // The end script runs even though there was no record, and also when the table is removed.
    SetScript(rule, zkrsOnEnd, "set %ended = \"yes\"");
    Para("after {%title}");
    // Removes the variable set by the end script of the previous case, which would otherwise
    // satisfy the check below. The title goes with it and is added again.
    Gen.GetVariables()->Clear();
    Gen.GetVariables()->Add(u"title=T");
    ASSERT_TRUE(Run()) << ErrorList();
    EXPECT_EQ(Var("ended"), u"yes");
    if (c.Removed) {
      ASSERT_EQ(Data()->GetItemCount(), 2);
      // The walk went on with the item after the table.
      EXPECT_EQ(ToUtf8(Data()->GetItemTextW(1)), "after T");
    } else {
      // The table pointer is read in this branch alone, because in the other one the table has
      // been taken out of the document.
      ASSERT_EQ(TableAt(1), t);
      EXPECT_EQ(Column(t, 0), std::vector<std::string>{"kept"});
      EXPECT_EQ(ToUtf8(Data()->GetItemTextW(2)), "after T");
    }
  }
}

// The log reads S, then "b", the record's text and "a" for each record, then E: S + baa + bba +
// bca + E. The text of n in the middle shows that the script before a record already sees that
// record.
TEST_F(TableGeneration, ScriptsAndEventsFollowTheRecords) {
  TZKReportTableItemInfo* t = AddTable(2, 1, {{"h"}, {"{n}"}});
  TZKRowGenerationRule* rule = AddRule(t, 1, 1, "items", "Items");
  // The variable has to exist first: "set ... to" on an unknown variable is an error, as the test
  // after this one uses.
  Gen.GetVariables()->Add(u"log=");
  SetScript(rule, zkrsOnStart, "set %log to %log + \"S\"");
  SetScript(rule, zkrsBeforeRecord, "set %log to %log + \"b\" + n");
  SetScript(rule, zkrsAfterRecord, "set %log to %log + \"a\"");
  SetScript(rule, zkrsOnEnd, "set %log to %log + \"E\"");
  std::vector<int32_t> records;
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator* Sender, const UnicodeString& Query,
                            TZKRowGenerationCustomRule* Rule, TZKReportTableCellData* Cell,
                            TZKReportGenerationSession* Session, int32_t RecNo, TZKReportQueryProcessor* QP) {
    EXPECT_EQ(Sender, &Gen);
    EXPECT_EQ(Query, u"items");
    EXPECT_EQ(Rule, rule);
    EXPECT_EQ(Cell, nullptr);
    ASSERT_NE(QP, nullptr);
    EXPECT_EQ(Session->GetQueryProcessor(u"items"), QP);  // the level carries the rule's name
    // Record numbers passed to the event start at 0.
    records.push_back(RecNo);
  };
  int finished = 0;
  Gen.OnRuleFinished = [&](TCustomZKReportGenerator*, const UnicodeString& Query, TZKRowGenerationCustomRule* Rule,
                           TZKReportGenerationSession*, int32_t FirstRow, int32_t RowCount, TZKReportQueryProcessor*) {
    ++finished;
    EXPECT_EQ(Query, u"items");
    EXPECT_EQ(Rule, rule);
    // The range is that of the generated rows, one template row having become three, and not that
    // of the template.
    EXPECT_EQ(FirstRow, 1);
    EXPECT_EQ(RowCount, 3);
  };
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Var("log"), u"SbaabbabcaE");
  EXPECT_EQ(records, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(finished, 1);
}

// The count is known, so the rows for all three records are made before the first is filled.
// Stopping after the first leaves two empty rows. The header still shows its template text,
// because rows outside the rules are processed after the rules.
TEST_F(TableGeneration, ARecordScriptThatStopsEndsTheRunAfterThatRecord) {
  TZKReportTableItemInfo* t = AddTable(2, 1, {{"h {%title}"}, {"{n}"}});
  TZKRowGenerationRule* rule = AddRule(t, 1, 1, "items");
  SetScript(rule, zkrsAfterRecord, "set %x to 1");  // an unknown variable: reported, and the handler stops
  StopOnError = true;
  EXPECT_FALSE(Run());
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeVariableUnknown});
  // The first record's row was processed; the rows made for the others stay empty.
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"h {%title}", "a", "", ""}));
  EXPECT_FALSE(t->GetProcessed());
}

// After the header, the records take rows 1-2, 3-4 and 5-6, and the footer is row 7. The script
// stops the run after "b", so rows 3 and 4 are filled and rows 5 and 6 are still as they were
// made.
TEST_F(TableGeneration, RowsLeftByAStoppedRunHoldTheEmptyParagraphOfNewCells) {
  // A two-row rule between a header and a footer; the second record's script stops the run.
  TZKReportTableItemInfo* t = ItemsTable();
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->GetItems(0);
  SetScript(rule, zkrsAfterRecord, "$if n = \"b\"\nset %x to 1\n$endif");
  StopOnError = true;
  EXPECT_FALSE(Run());
  ASSERT_EQ(t->GetRowCount(), 8);
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"Qty", "1", "x1", "2", "x2", "", "", "{%title}"}));
  for (int r = 5; r <= 6; ++r)
    for (int c = 0; c < 2; ++c) {
      SCOPED_TRACE(r * 10 + c);
      TZKTableCellData* cell = t->GetCells(r, c);
      // An empty cell is not a cell without items: it needs one empty paragraph, here in the
      // default styles.
      ASSERT_EQ(cell->GetItemCount(), 1);
      EXPECT_TRUE(cell->IsEmptyContent());
      EXPECT_EQ(cell->GetItemStyle(0), 0);
      EXPECT_EQ(cell->GetItemPara(0), 0);
    }
}

TEST_F(TableGeneration, TheDataQueryIsProcessedOnACopyWithValuesKeptInLiterals) {
  // The table is named after the finished query text. The value b is put in as a quoted literal,
  // so "pick {%which}" finds this table as "pick 'b'".
  Rows("pick 'b'").Field("n", zkrftText).Row({Variant(u"picked")});
  Gen.GetVariables()->Add(u"which=b");
  TZKReportTableItemInfo* t = AddTable(1, 1, {{"{n}"}});
  TZKRowGenerationRule* rule = AddRule(t, 0, 1, "pick {%which}");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Column(t, 0), std::vector<std::string>{"picked"});
  // Substitution must not write back to the rule, or a later run with another value would repeat
  // the old query.
  EXPECT_EQ(rule->GetDataQuery(), u"pick {%which}");
  EXPECT_EQ(Provider.Queries.back(), u"pick 'b'");
}

TEST_F(TableGeneration, QueriesThatCannotRunAreReportedAndTheirRowsStayAsTheyAre) {
  // The provider knows this table but fails to execute it, whereas it has none called "missing".
  // The two cases therefore fail at different stages and give different codes.
  Provider.Add("broken").Field("n", zkrftText).FailExecute = true;
  struct Case {
    const char* Query;
    TZKReportGeneratorError Code;
  } cases[] = {{"missing", zkrgeNoQueryProcessor}, {"broken", zkrgeQueryExecution}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Query);
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(3, 1, {{"{n}"}, {"{%title}"}, {"{n}"}});
    TZKRowGenerationRule* rule = AddRule(t, 0, 1, c.Query);
    // A second rule below the failing one, to show that the run goes on and that its start is not
    // moved.
    AddRule(t, 2, 1, "items");
    ASSERT_TRUE(Run());
    ASSERT_EQ(Codes(), std::vector<TZKReportGeneratorError>{c.Code});
    EXPECT_EQ(Errors[0].Object, rule);
    EXPECT_EQ(Errors[0].Text, c.Query);
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"{n}", "T", "a", "b", "c"}));
  }
}

// ---- cells with data queries -------------------------------------------------------------------

TEST_F(TableGeneration, ACellWithADataQueryRepeatsItsContentPerRecord) {
  struct Case {
    size_t Records;
    const char* Text;
  } cases[] = {{3, "[a 1]\r\n[b 2]\r\n[c 3]"}, {1, "[a 1]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Records);
    Data()->Clear();
    // The cases go from three records down to one. In the other order, resize would add records
    // without values.
    Provider.Tables[u"items"]->Rows.resize(c.Records);
    // recno(0) in an expression counts from 1, unlike the record number passed to OnProcessRecord.
    TZKReportTableItemInfo* t = AddTable(1, 2, {{"[{n} {=recno(0)}]", "{%title}"}});
    t->GetReportCells(0, 0)->SetDataQuery(u"items");
    ASSERT_TRUE(Run()) << ErrorList();
    EXPECT_EQ(CellText(t, 0, 0), c.Text);
    EXPECT_EQ(CellText(t, 0, 1), "T");
  }
}

// The records repeat inside the one cell, so no row is added and the merge, the colours and the
// cells around it must come through unchanged.
TEST_F(TableGeneration, AMergedCellWithADataQueryKeepsItsMergeAndColour) {
  TZKReportTableItemInfo* t = AddTable(2, 3, {{"[{n} {=recno(0)}]", "", "{%title}"}, {"a", "b", "c"}});
  t->GetCells(0, 0)->SetColor(0xFFABCDEF);
  t->GetCells(0, 2)->SetColor(0xFF010203);
  ASSERT_TRUE(t->MergeCells(0, 0, 2, 1, false));
  t->GetReportCells(0, 0)->SetDataQuery(u"items");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"[a 1]\r\n[b 2]\r\n[c 3]", "^", "T"}, {"a", "b", "c"}}));
  EXPECT_EQ(Merges(t), (TGrid{{"1x2", "^", "1x1"}, {"1x1", "1x1", "1x1"}}));
  EXPECT_EQ(Colours(t), (TGrid{{"FFABCDEF", "^", "FF010203"}, {"00000000", "00000000", "00000000"}}));
}

TEST_F(TableGeneration, ACellQueryWithoutRecordsLeavesOneEmptyParagraphInTheCellsStyles) {
  // Adds a second text style, and the next line a second paragraph style, so that index 1 exists
  // and can be told from the default 0.
  Doc.GetStyle()->GetTextStyles().Add();
  Doc.GetStyle()->GetParaStyles().Add();
  TZKReportTableItemInfo* t = AddTable(1, 1);
  TZKReportTableCellData* cell = t->GetReportCells(0, 0);
  // Takes away the paragraph a new cell starts with, so that the first item is the one in style 1.
  cell->Clear();
  cell->AddNLW(u"{n}", 1, 1);
  cell->AddNLW(u" more", 0, -1);
  cell->SetDataQuery(u"none");
  ASSERT_TRUE(Run()) << ErrorList();
  ASSERT_EQ(cell->GetItemCount(), 1);
  EXPECT_EQ(ToUtf8(cell->GetItemTextW(0)), "");
  // The paragraph left behind takes its styles from the first item of the cell and not from "
  // more", which has text style 0.
  EXPECT_EQ(cell->GetItemStyle(0), 1);
  EXPECT_EQ(cell->GetItemPara(0), 1);
}

// A failed cell query differs from a failed rule query. A rule's rows keep their template text,
// but the cell is then processed once like any other, so {%title} becomes T.
TEST_F(TableGeneration, ACellQueryThatCannotRunLeavesAPlainCell) {
  Provider.Add("broken").Field("n", zkrftText).FailExecute = true;
  for (const char* query : {"missing", "broken"}) {
    SCOPED_TRACE(query);
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(1, 1, {{"v {%title}"}});
    t->GetReportCells(0, 0)->SetDataQuery(U(query));
    ASSERT_TRUE(Run());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Object, t->GetReportCells(0, 0));
    EXPECT_EQ(Errors[0].Text, query);
    EXPECT_EQ(CellText(t, 0, 0), "v T");
  }
}

TEST_F(TableGeneration, ACellQueryInsideARuleSeesTheRulesRecord) {
  auto& detail = Rows("detail").Field("d", zkrftText);
  detail.Row({Variant(u"x")}).Row({Variant(u"y")});
  // {^:n} reads n from the level around the cell's own query, which is the rule's record. The
  // detail query runs again for each generated row, so each of a, b and c meets both x and y.
  TZKReportTableItemInfo* t = AddTable(1, 2, {{"{n}", "{^:n}{d}"}});
  AddRule(t, 0, 1, "items");
  t->GetReportCells(0, 1)->SetDataQuery(u"detail");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"ax\r\nay", "bx\r\nby", "cx\r\ncy"}));
}

// ---- column copies that cannot be laid out --------------------------------------------------------

TEST_F(TableGeneration, CopySettingsGivingNoCopiesGenerateRowsDownwards) {
  // The copy check is skipped in tables with cross-tabulation levels, so
  // copy settings that give no copies reach the generation when the
  // cross-tabulation gives up after the first rule's query has run (its
  // level field is not in the query).
  struct Case {
    // In a table of 3 columns these give fewer than two copies: five columns are too wide, the
    // spacing is negative, column 10 does not exist, and three columns fill the table with one
    // copy.
    int CopyFirstCol, CopyColCount, CopySpacing;
  } cases[] = {{0, 5, 0}, {0, 1, -1}, {10, 1, 0}, {0, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.CopyFirstCol * 100 + c.CopyColCount * 10 + c.CopySpacing);
    Data()->Clear();
    TZKReportTableItemInfo* t = AddTable(2, 3, {{"", "", "t"}, {"{n}", "{q}", ""}});
    t->GetCrossTabulation()->SetColumn(2);
    // "items" has no field zz, which is what makes the cross-tabulation give up.
    t->GetCrossTabulation()->GetLevels()->Add()->SetFieldName(u"zz");
    TZKRowGenerationRule* rule = AddRule(t, 1, 1, "items");
    rule->SetCopyFirstCol(c.CopyFirstCol);
    rule->SetCopyColCount(c.CopyColCount);
    rule->SetCopySpacingColCount(c.CopySpacing);
    // Guards the test itself: with two or more copies the case would no longer reach the path it
    // is meant for.
    ASSERT_LT(rule->GetCopyCount(), 2);
    ASSERT_TRUE(Run()) << ErrorList();
    EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"", "a", "b", "c"}));
  }
}

// Without cross-tabulation levels the copy settings are checked before generation. Unusable ones
// therefore make the rule invalid instead of falling back to rows going downwards.
TEST_F(TableGeneration, CopySettingsThatDoNotFitMakeTheRuleInvalid) {
  struct Case {
    const char* Name;
    int CopyFirstCol, CopyColCount, CopySpacing;
    bool MergeSecondCopy;
  } cases[] = {{"one copy only", 0, 3, 0, false},
               {"beyond the table", 2, 2, 0, false},
               {"negative spacing", 0, 1, -1, false},
               {"copies differ", 0, 1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(3, 3, {{"{n}", "", ""}, {"", "", ""}, {"{%title}", "", ""}});
    if (c.MergeSecondCopy) {
      // Joins two rows in column 1 and not in column 0, so the second copy no longer has the same
      // cell structure as the first.
      ASSERT_TRUE(t->MergeCells(0, 1, 1, 2, false));
    }
    TZKRowGenerationRule* rule = AddRule(t, 0, 2, "items");
    rule->SetCopyFirstCol(c.CopyFirstCol);
    rule->SetCopyColCount(c.CopyColCount);
    rule->SetCopySpacingColCount(c.CopySpacing);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeRuleInvalidRange});
    EXPECT_EQ(CellText(t, 0, 0), "{n}");
    EXPECT_EQ(CellText(t, 2, 0), "T");
  }
}

TEST_F(TableGeneration, ColumnCopiesNeedTheRecordCount) {
  Provider.Tables[u"items"]->UnknownCount = true;
  for (bool refuse : {true, false}) {
    SCOPED_TRACE(refuse);
    Data()->Clear();
    Errors.clear();
    // Decides whether the provider gives an exact count when one is demanded. Copies are laid out
    // in blocks, so the generator has to have that number first.
    Provider.Tables[u"items"]->RefuseForcedCount = refuse;
    TZKReportTableItemInfo* t = AddTable(2, 2, {{"{n}", ""}, {"{%title}", ""}});
    TZKRowGenerationRule* rule = AddRule(t, 0, 1, "items");
    // One column per copy and no spacing give two copies in a table of two columns.
    rule->SetCopyColCount(1);
    ASSERT_EQ(rule->GetCopyCount(), 2);
    ASSERT_TRUE(Run());
    if (refuse) {
      ASSERT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeRecordCountIsRequired});
      // The class name was noted inside the handler, because the query processor may no longer
      // exist here.
      EXPECT_EQ(ErrorClasses[0], "TTestQueryProcessor");
      EXPECT_EQ(Grid(t), (TGrid{{"{n}", ""}, {"T", ""}}));
    } else {
      EXPECT_TRUE(Errors.empty()) << ErrorList();
      // Two blocks of two; the partial last block holds one record.
      EXPECT_EQ(Grid(t), (TGrid{{"a", "b"}, {"c", ""}, {"T", ""}}));
    }
  }
}

// The unknown count is settled before any copy is made. It comes out as zero, and the rule's row
// goes as it does for a rule without copies.
TEST_F(TableGeneration, ColumnCopiesWhoseExactCountIsZeroRemoveTheirRows) {
  Provider.Tables[u"none"]->UnknownCount = true;
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"{n}", ""}, {"{%title}", ""}});
  TZKRowGenerationRule* rule = AddRule(t, 0, 1, "none");
  rule->SetCopyColCount(1);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"T", ""}}));
}

// ---- colour scales ------------------------------------------------------------------------------

TEST_F(TableGeneration, AColourScaleColoursANumericColumnOverTheRangeOfItsValues) {
  auto& values = Rows("values").Field("v", zkrftInteger);
  // The smallest and largest values are neither first nor last, so the first record can get its
  // colour only when the range of all records is known.
  for (int64_t v : {50, 0, 100, 25}) values.Row({Variant(v)});
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"Value", "Plain"}, {"{v}", "{v}"}});
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"v");
  // A cell refers to its scale by id and not by pointer, so the generated rows can share one
  // scale.
  t->GetReportCells(1, 0)->SetColorChangerId(scale->GetId());
  // A header cell whose scale has no value string: its value is null and
  // the cell keeps its colour.
  TZKReportColorChangerItem* none = t->GetBackgroundColorChangers()->Add();
  t->GetReportCells(0, 0)->SetColorChangerId(none->GetId());
  t->GetReportCells(0, 0)->SetColor(0xFF112233);
  AddRule(t, 1, 1, "values");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"Value", "50", "0", "100", "25"}));
  EXPECT_EQ(scale->GetMinValue().AsInt64(), 0);
  EXPECT_EQ(scale->GetMaxValue().AsInt64(), 100);
  // Expected colours by row: the header keeps its own, 50 is the middle of the range 0 to 100, 0
  // the lower end and 100 the upper end. The last entry is not compared, since row 4 is checked
  // against the colour the scale itself gives for 25.
  const TAlphaColor expected[] = {0xFF112233, 0xFFFFEB84, 0xFF63BE7B, 0xFFF8696B, 0};
  TAlphaColor quarter = 0;
  TZKOpacity opacity = 0;
  // Works after the run, because the scale then holds the limits found in the data.
  ASSERT_TRUE(scale->GetColor(Variant(int64_t{25}), quarter, opacity));
  for (int r = 0; r < 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(t->GetReportCells(r, 0)->GetColor(), r == 4 ? quarter : expected[r]);
    EXPECT_EQ(t->GetReportCells(r, 1)->GetColor(), TAlphaColor(0));  // no scale
  }
  EXPECT_EQ(t->GetReportCells(2, 0)->GetOpacity(), zkOpaque);
}

// Each generated row must repeat the merge of its template row, with the colour set on the merged
// cell. The covered position has no cell that could take one.
TEST_F(TableGeneration, AColourScaleColoursMergedCellsOfTheGeneratedRows) {
  auto& values = Rows("values").Field("v", zkrftInteger);
  for (int64_t v : {50, 0, 100, 25}) values.Row({Variant(v)});
  TZKReportTableItemInfo* t = AddTable(2, 3, {{"Value", "", "Plain"}, {"{v}", "", "{v}"}});
  ASSERT_TRUE(t->MergeCells(0, 0, 2, 1, false));
  ASSERT_TRUE(t->MergeCells(1, 0, 2, 1, false));
  t->GetCells(0, 0)->SetColor(0xFF112233);
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"v");
  t->GetReportCells(1, 0)->SetColorChangerId(scale->GetId());
  AddRule(t, 1, 1, "values");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"Value", "^", "Plain"}, {"50", "^", "50"}, {"0", "^", "0"}, {"100", "^", "100"},
                            {"25", "^", "25"}}));
  const TGrid spans{{"1x2", "^", "1x1"}, {"1x2", "^", "1x1"}, {"1x2", "^", "1x1"}, {"1x2", "^", "1x1"},
                    {"1x2", "^", "1x1"}};
  EXPECT_EQ(Merges(t), spans);
  TAlphaColor quarter = 0;
  TZKOpacity opacity = 0;
  ASSERT_TRUE(scale->GetColor(Variant(int64_t{25}), quarter, opacity));
  char q[16];
  // The same format as in Colours, so the two strings can be compared.
  std::snprintf(q, sizeof q, "%08X", static_cast<unsigned>(quarter));
  EXPECT_EQ(Colours(t), (TGrid{{"FF112233", "^", "00000000"},
                               {"FFFFEB84", "^", "00000000"},
                               {"FF63BE7B", "^", "00000000"},
                               {"FFF8696B", "^", "00000000"},
                               {q, "^", "00000000"}}));
}

// With no rule there is no query and no repetition. Fields and expressions are still filled in
// place, and the table is marked as processed.
TEST_F(TableGeneration, ATableWithoutRulesIsProcessedAsAWhole) {
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"{%title}", "a"}, {"b", "{=1+1}"}});
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"T", "a"}, {"b", "2"}}));
  EXPECT_TRUE(t->GetProcessed());
}

// ---- the in-memory dataset provider ---------------------------------------------------------------

TEST(TableGenerationWithDatasets, AnOrdersTableWithAmountsAndATotalFromTheAfterRecordScript) {
  // Declared before the provider that is given a pointer to it, so it is still there when the
  // provider is destroyed.
  TMemDataSet orders;
  orders.AddFieldDef(u"id", ftInteger);
  orders.AddFieldDef(u"customer", ftWideString, 40);
  orders.AddFieldDef(u"qty", ftInteger);
  orders.AddFieldDef(u"price", ftFloat);
  orders.Open();
  orders.AppendRecord({Variant(1), Variant(u"Zoë"), Variant(2), Variant(1.5)});
  orders.AppendRecord({Variant(2), Variant(u"José"), Variant(3), Variant(2.25)});
  orders.AppendRecord({Variant(3), Variant(u"Ann"), Variant(1), Variant(10.0)});
  TZKReportDBMemDataProvider provider;
  TZKDataSetItem* item = provider.GetDataSets()->Add();
  item->SetName(u"orders");
  item->SetDataSet(&orders);
  TTableTestGenerator gen;
  gen.SetDataProvider(&provider);
  std::vector<std::string> errors;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject*,
                    bool&) { errors.push_back(std::to_string(Code) + ":" + ToUtf8(Text)); };
  // Has to exist before the script runs, because the "set ... to" form reports an unknown
  // variable.
  gen.GetVariables()->Add(u"total=0");

  TCustomScrivane doc;
  auto table = TZKReportTableItemInfo::CreateEx(3, 5, doc.GetZKData());
  TZKReportTableItemInfo* t = table.get();
  doc.GetZKData()->AddNLW(u"Orders report", 0, 0);
  doc.GetZKData()->AddItem(u"", std::move(table));
  // Stands after the table. The walk reaches it when the record script has already added up all
  // the orders.
  doc.GetZKData()->AddNLW(u"Total: {=tonumber(%total) float \"0.00\"}", 0, 0);
  const char* texts[3][5] = {{"Id", "Customer", "Qty", "Price", "Amount"},
                             {"{id}", "{customer}", "{qty}", "{price float \"0.00\"}",
                              "{=qty*price float \"0.00\"}"},
                             {"", "", "", "", ""}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) t->GetCells(r, c)->SetItemTextW(0, U(texts[r][c]));
  // Drops the blank third row, which leaves the header and the template row of the rule.
  t->DeleteRows(2, 1, false);
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"orders");
  TStringList script;
  // Variables hold text, so tonumber is needed for "+" to add up numbers.
  script.SetText(u"set %total to tonumber(%total) + qty * price");
  rule->SetScript(zkrsAfterRecord, &script);

  ASSERT_TRUE(gen.Execute(&doc, false));
  // The message is evaluated when the check fails, and then there is at least one error for
  // front() to return.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(Grid(t), (TGrid{{"Id", "Customer", "Qty", "Price", "Amount"},
                            {"1", "Zoë", "2", "1.50", "3.00"},
                            {"2", "José", "3", "2.25", "6.75"},
                            {"3", "Ann", "1", "10.00", "10.00"}}));
  // 2 * 1.5 + 3 * 2.25 + 1 * 10 = 3 + 6.75 + 10 = 19.75. The paragraph is item 2, after the
  // heading and the table.
  EXPECT_EQ(ToUtf8(doc.GetZKData()->GetItemTextW(2)), "Total: 19.75");
}

}  // namespace
