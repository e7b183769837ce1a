// Cross-tabulation columns: built from the first rule's records (separate
// and grouped), from level queries (separate and cascade) and from ranges;
// their order, limits, header cells and merges; and the checks of the
// settings.
#include <gtest/gtest.h>

#include "CrossTabTestUtil.h"
#include "rtl/Stream.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zktest;

namespace {

// Checks how the template columns of a cross-tabulation multiply into output columns. Tables are
// registered with the provider under query names, a small template with a header block and rules
// is added to the document, and the run rewrites that same table in place, so its texts, merges
// and the reported codes can be compared afterwards. All level and rule settings have to be made
// before the run. Clearing the document keeps the registered tables, which lets one test run
// several templates over the same records, while Errors is cleared separately. The cascade fixture
// derived from this one adds level queries that depend on a parent value.
class CrossTabColumns : public CrossTabFixture {
 protected:
  void SetUp() override {
    CrossTabFixture::SetUp();
    // B has no record with y, and that gap is what tells the two automatic types apart: crossing
    // A, B with x, y gives four columns, while the pairs that really occur give three.
    Rows("pairs")
        .Field("L0", zkrftText)
        .Field("L1", zkrftText)
        .Field("V", zkrftInteger)
        .Row({Variant(u"A"), Variant(u"x"), Variant(int64_t{1})})
        .Row({Variant(u"A"), Variant(u"y"), Variant(int64_t{2})})
        .Row({Variant(u"B"), Variant(u"x"), Variant(int64_t{3})});
  }
  // Two header rows over one column, one rule row.
  TZKReportTableItemInfo* PairsTable(TZKColGenerationType Type) {
    TZKReportTableItemInfo* t = AddTable(3, 1, {{"{#L0}"}, {"{#L1}"}, {"{V}"}});
    // The level names go from the outermost to the innermost, matching header rows 0 and 1. With
    // no key fields on the rule, the three records share one output row.
    CrossTab(t, 0, 0, Type, {"L0", "L1"});
    AddRule(t, 2, 1, "pairs");
    return t;
  }
};

TEST_F(CrossTabColumns, TwoLevelsFromTheRecordsSeparateOrGrouped) {
  TZKReportTableItemInfo* t = PairsTable(zkcgtAutoSeparate);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // A caret stands for a cell covered by the merge to its left. Column y under B is made although
  // no record reaches it, so its value cell stays empty.
  EXPECT_EQ(Grid(t), (TGrid{{"A", "^", "B", "^"}, {"x", "y", "x", "y"}, {"1", "2", "3", ""}}));
  EXPECT_EQ(Merges(t)[0], (std::vector<std::string>{"1x2", "^", "1x2", "^"}));

  Data()->Clear();
  // The pairs table is still registered, so the same records now give B just one sub-column, and
  // its header cell needs no merge.
  t = PairsTable(zkcgtAutoGroup);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"A", "^", "B"}, {"x", "y", "x"}, {"1", "2", "3"}}));
}

TEST_F(CrossTabColumns, SortTypesOrderTheValues) {
  // The captions run against the values: b, c, a carry 2, 1, 3. Ascending captions therefore give
  // c, b, a, which is the descending order of the values, so sorting by the wrong key shows up as
  // a reversed header. The record order b, c, a differs from both.
  Rows("order")
      .Field("L", zkrftText)
      .Field("C", zkrftText)
      .Field("V", zkrftInteger)
      .Row({Variant(u"b"), Variant(u"2"), Variant(int64_t{1})})
      .Row({Variant(u"c"), Variant(u"1"), Variant(int64_t{2})})
      .Row({Variant(u"a"), Variant(u"3"), Variant(int64_t{3})});
  struct Case {
    TZKReportSortType Sort;
    std::vector<std::string> Header;
  } cases[] = {
      {zkrstNoSort, {"b", "c", "a"}},
      {zkrstAscending, {"a", "b", "c"}},
      {zkrstDescending, {"c", "b", "a"}},
      {zkrstCaptionsAscending, {"c", "b", "a"}},
      {zkrstCaptionsDescending, {"a", "b", "c"}},
  };
  // A single level has no parent to group under, so separate and grouped generation must agree,
  // and one expected header serves both.
  for (TZKColGenerationType type : {zkcgtAutoSeparate, zkcgtAutoGroup})
    for (const Case& c : cases) {
      // The trace number packs both loop variables, type times ten plus sort type, to identify a
      // failing combination.
      SCOPED_TRACE(int(type) * 10 + c.Sort);
      Data()->Clear();
      TZKReportTableItemInfo* t = AddTable(2, 1, {{"{#L}"}, {"{V}"}});
      CrossTab(t, 0, 0, type, {"L"});
      Level(t, 0)->SetSortType(c.Sort);
      // The header prints the value through {#L}, so the caption field influences nothing here but
      // the order.
      Level(t, 0)->SetCaptionFieldName(u"C");
      AddRule(t, 1, 1, "order");
      ASSERT_TRUE(Run()) << ErrorList();
      EXPECT_EQ(Grid(t)[0], c.Header);
    }
}

TEST_F(CrossTabColumns, CaptionSortingOfGroupsMovesTheirSubColumns) {
  // The two records of A are split by the one of B, and both A and B come in an order that caption
  // sorting has to reverse.
  Rows("cap")
      .Field("L0", zkrftText)
      .Field("N", zkrftText)
      .Field("L1", zkrftText)
      .Row({Variant(u"A"), Variant(u"zulu"), Variant(u"x")})
      .Row({Variant(u"B"), Variant(u"alpha"), Variant(u"y")})
      .Row({Variant(u"A"), Variant(u"zulu"), Variant(u"w")});
  TZKReportTableItemInfo* t = AddTable(3, 1, {{"{#N}"}, {"{#L1}"}, {"v"}});
  CrossTab(t, 0, 0, zkcgtAutoGroup, {"L0", "L1"});
  Level(t, 0)->SetCaptionFieldName(u"N");
  Level(t, 0)->SetSortType(zkrstCaptionsAscending);
  AddRule(t, 2, 1, "cap");
  ASSERT_TRUE(Run()) << ErrorList();
  // Group B moves to the front because alpha precedes zulu, and its y moves with it. Inside A the
  // second level keeps its default ascending order of values, so w stands before x although x was
  // read first.
  EXPECT_EQ(Grid(t)[0], (std::vector<std::string>{"alpha", "zulu", "^"}));
  EXPECT_EQ(Grid(t)[1], (std::vector<std::string>{"y", "w", "x"}));
}

TEST_F(CrossTabColumns, ALevelQueryGivesTheColumnsInItsOwnOrder) {
  // 2021 occurs twice: the first record makes the column and supplies its caption, and the later
  // one named "again" adds nothing. 2019 has no sales, so its column holds just the empty text.
  Rows("years")
      .Field("Y", zkrftInteger)
      .Field("Name", zkrftText)
      .Row({Variant(int64_t{2021}), Variant(u"twenty-one")})
      .Row({Variant(int64_t{2020}), Variant(u"twenty")})
      .Row({Variant(int64_t{2021}), Variant(u"again")})
      .Row({Variant(int64_t{2019}), Variant(u"nineteen")});
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"", "{#Name} {#Year}"}, {"{Region}", "{Amount}"}});
  CrossTab(t, 0, 1, zkcgtDataQuerySeparate, {"Year"})->SetTextForEmptyCells(u"-");
  Level(t, 0)->SetDataQuery(u"years");
  // The level query calls the value Y, while the records of the rule call it Year. The level's own
  // field name still serves for {#Year} and for placing the sales records.
  Level(t, 0)->SetDataQueryFieldName(u"Y");
  Level(t, 0)->SetCaptionFieldName(u"Name");
  AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // The years stay in the order read, 2021, 2020, 2019, whereas levels built from the rule's
  // records sort ascending by default.
  EXPECT_EQ(Grid(t), (TGrid{{"", "twenty-one 2021", "twenty 2020", "nineteen 2019"},
                            {"North", "3", "5", "-"},
                            {"South", "7", "-", "-"}}));
}

// Adds a region level whose city level is queried once per region. The data covers a region with
// two cities, one with a single city and one, W, with none, so that both repeated and vanishing
// parent columns occur.
class CrossTabCascade : public CrossTabColumns {
 protected:
  void SetUp() override {
    CrossTabColumns::SetUp();
    Rows("regions").Field("Region", zkrftText).Row({Variant(u"N")}).Row({Variant(u"S")}).Row({Variant(u"W")});
    // The quotes belong to the query name: a text value put in place of {#Region} arrives as a
    // quoted literal, so region N asks for cities_'N'. Without them the lookup would miss these
    // tables.
    Rows("cities_'N'").Field("City", zkrftText).Row({Variant(u"n1")}).Row({Variant(u"n2")});
    Rows("cities_'S'").Field("City", zkrftText).Row({Variant(u"s1")});
    Rows("cities_'W'").Field("City", zkrftText);
    Rows("shops")
        .Field("Region", zkrftText)
        .Field("City", zkrftText)
        .Field("V", zkrftInteger)
        .Row({Variant(u"N"), Variant(u"n2"), Variant(int64_t{1})})
        .Row({Variant(u"S"), Variant(u"s1"), Variant(int64_t{2})});
  }
  // The city query is the one thing that varies: with {#Region} in it the query follows the
  // parent, without it each region gets the same cities.
  TZKReportTableItemInfo* Template(const char* CityQuery) {
    TZKReportTableItemInfo* t = AddTable(4, 1, {{"Shops"}, {"{#Region}"}, {"{#City}"}, {"{V}"}});
    // The block starts at row 1, below the title, so the two levels occupy rows 1 and 2 and the
    // rule starts at row 3.
    CrossTab(t, 1, 0, zkcgtDataQueryCascade, {"Region", "City"});
    Level(t, 0)->SetDataQuery(u"regions");
    Level(t, 1)->SetDataQuery(U(CityQuery));
    AddRule(t, 3, 1, "shops");
    return t;
  }
};

TEST_F(CrossTabCascade, EachParentValueRunsItsOwnQueryAndEmptyOnesGo) {
  TZKReportTableItemInfo* t = Template("cities_{#Region}");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // W has no cities and loses its own column too. City n1 keeps its column without a matching
  // shop, because the columns come from the level queries and not from the shops.
  EXPECT_EQ(Grid(t), (TGrid{{"Shops", "^", "^"}, {"N", "^", "S"}, {"n1", "n2", "s1"}, {"", "1", "2"}}));
  // The title over the block widened with it.
  EXPECT_EQ(Merges(t)[0][0], "1x3");
}

TEST_F(CrossTabCascade, NoParentValueKeepingAnyChildMeansNoColumns) {
  // A fixed query that returns no records leaves N, S and W alike without children, so the whole
  // header has no leaf column.
  TZKReportTableItemInfo* t = Template("cities_'W'");
  ASSERT_TRUE(Run()) << ErrorList();
  // The first code reports the missing columns. The two that follow come from the header cells
  // {#Region} and {#City}, which are then evaluated outside a cross-tabulation.
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeCrossTabNoCrossTabColumns, zkrgeCrossTabWrongContext,
                                                           zkrgeCrossTabWrongContext}));
  EXPECT_EQ(Errors[0].Object, t);
  // Abandoned: the rule's rows are deleted; the template header is processed
  // like any other row, outside a cross-tabulation.
  EXPECT_EQ(Grid(t), (TGrid{{"Shops"}, {"{Unknown field \"#Region\"}"}, {"{Unknown field \"#City\"}"}}));
}

TEST_F(CrossTabColumns, RangesMakeTheirColumns) {
  Rows("r").Field("X", zkrftFloat).Row({Variant(1.5)});
  // The cases cover an exact binary step, a step of 0.1 that binary floating point cannot hold
  // exactly and that must still reach 1, a limit of 4 that keeps the first four columns and
  // reports the cut, a boolean range, and equal bounds that give one column.
  struct Case {
    Variant Min, Max, Step;
    int MaxColCount;
    std::vector<std::string> Header;
    std::vector<TZKReportGeneratorError> Codes;
  } cases[] = {
      {Variant(1.0), Variant(2.0), Variant(0.25), 100, {"1", "1.25", "1.5", "1.75", "2"}, {}},
      {Variant(0.0), Variant(1.0), Variant(0.1), 100, {"0", "0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1"}, {}},
      {Variant(1.0), Variant(2.0), Variant(0.25), 4, {"1", "1.25", "1.5", "1.75"}, {zkrgeCrossTabTooManyColumns}},
      {Variant(false), Variant(true), Variant(1), 100, {"false", "true"}, {}},
      {Variant(3), Variant(3), Variant(1), 100, {"3"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Header.size());
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(2, 1, {{"{#X}"}, {"v"}});
    CrossTab(t, 0, 0, zkcgtRange, {"X"});
    TZKCrossTabLevel* level = Level(t, 0);
    level->SetMinValue(c.Min);
    level->SetMaxValue(c.Max);
    level->SetStep(c.Step);
    level->SetMaxColCount(c.MaxColCount);
    AddRule(t, 1, 1, "r");
    ASSERT_TRUE(Run()) << ErrorList();
    // Only the first case's value matches X = 1.5 and is not an error.
    std::vector<TZKReportGeneratorError> codes = Codes();
    // Whether the record 1.5 finds a column depends on the range, which is not the point here, so
    // those reports are removed before the comparison.
    codes.erase(std::remove(codes.begin(), codes.end(), zkrgeCrossTabRecordDoesNotMatch), codes.end());
    EXPECT_EQ(codes, c.Codes);
    // A record without a column leaves no rule row, so the header may be the last row standing;
    // this guards the access to row 0 below.
    ASSERT_GE(t->GetRowCount(), 1);
    EXPECT_EQ(Grid(t)[0], c.Header);
  }
}

TEST_F(CrossTabColumns, LimitsOnLevelQueriesAndOnAllLeafColumns) {
  TTestTable& many = Rows("many").Field("Y", zkrftInteger);
  // The values i % 40 repeat, so the 40 distinct years are all seen within the first 40 of the 150
  // records. The column count can therefore stay complete even though reading stops early.
  for (int i = 0; i < 150; ++i) many.Row({Variant(int64_t{i % 40})});
  TZKReportTableItemInfo* t = AddTable(2, 1, {{"{#Y}"}, {"v"}});
  CrossTab(t, 0, 0, zkcgtDataQuerySeparate, {"Y"});
  Level(t, 0)->SetDataQuery(u"many");
  Rows("one").Field("Y", zkrftInteger).Row({Variant(int64_t{1})});
  AddRule(t, 1, 1, "one");
  ASSERT_TRUE(Run()) << ErrorList();
  // The limit counts records of the level query: reported once at record 100.
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeCrossTabTooManyColumns});
  EXPECT_EQ(t->GetColCount(), 40);

  // Two levels of five: 25 leaf columns exceed a total limit of 20.
  Data()->Clear();
  Errors.clear();
  t = AddTable(3, 1, {{"{#A}"}, {"{#B}"}, {"v"}});
  TZKCrossTab* ct = CrossTab(t, 0, 0, zkcgtRange, {"A", "B"});
  // Each level stays within its own limit with five values; it is the product 5 * 5 = 25 that
  // breaks the total.
  ct->SetMaxColCount(20);
  for (int l = 0; l < 2; ++l) {
    Level(t, l)->SetMinValue(Variant(1));
    Level(t, l)->SetMaxValue(Variant(5));
    Level(t, l)->SetStep(Variant(1));
  }
  AddRule(t, 2, 1, "one");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeCrossTabTooManyTotalColumns, zkrgeCrossTabWrongContext,
                                                           zkrgeCrossTabWrongContext}));
  // Unlike the level limit above, which cuts the columns and goes on, exceeding the total abandons
  // the cross-tabulation: the rule row is gone and the header cells turn into unknown fields.
  EXPECT_EQ(Grid(t), (TGrid{{"{Unknown field \"#A\"}"}, {"{Unknown field \"#B\"}"}}));
}

// Separate levels from the data multiply their values: three levels of 101
// values would be 1,030,301 columns, more than a table row can hold. They
// are refused before any is inserted.
TEST_F(CrossTabColumns, SeparateLevelsFromTheDataCannotMultiplyPastATableRow) {
  TTestTable& data = Rows("cube").Field("A", zkrftInteger).Field("B", zkrftInteger).Field("C", zkrftInteger);
  // Each record holds the same number in all three fields, so 101 records are enough to give every
  // level 101 distinct values.
  for (int i = 0; i < 101; ++i) data.Row({Variant(int64_t{i}), Variant(int64_t{i}), Variant(int64_t{i})});
  TZKReportTableItemInfo* t = AddTable(4, 1, {{"{#A}"}, {"{#B}"}, {"{#C}"}, {"v"}});
  CrossTab(t, 0, 0, zkcgtAutoSeparate, {"A", "B", "C"});
  // The level limit is raised above 101 so that it does not cut the values first; otherwise the
  // product would not be put to the test.
  for (int l = 0; l < 3; ++l) Level(t, l)->SetMaxColCount(200);
  AddRule(t, 3, 1, "cube");
  ASSERT_TRUE(Run()) << ErrorList();
  ASSERT_FALSE(Codes().empty());
  EXPECT_EQ(Codes().front(), zkrgeCrossTabTooManyTotalColumns);
  // The small column count shows that the refusal came before the table grew, and not after a
  // partial insertion.
  EXPECT_LT(t->GetColCount(), 10);
}

TEST_F(CrossTabColumns, ThreeLevelsShareTheirSubColumnsAndKnowEveryParentValue) {
  // The third header row names the outer levels as well, so a leaf column has to know the values
  // of its parents and not just its own.
  TZKReportTableItemInfo* t = AddTable(4, 1, {{"{#A}"}, {"{#B}"}, {"{#A}{#B}{#C}"}, {"v"}});
  CrossTab(t, 0, 0, zkcgtRange, {"A", "B", "C"});
  for (int l = 0; l < 3; ++l) {
    Level(t, l)->SetMinValue(Variant(1));
    Level(t, l)->SetMaxValue(Variant(2));
    Level(t, l)->SetStep(Variant(1));
  }
  Rows("abc").Field("A", zkrftInteger).Field("B", zkrftInteger).Field("C", zkrftInteger);
  Provider.Tables[u"abc"]->Row({Variant(int64_t{2}), Variant(int64_t{1}), Variant(int64_t{2})});
  AddRule(t, 3, 1, "abc");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Grid(t)[2], (std::vector<std::string>{"111", "112", "121", "122", "211", "212", "221", "222"}));
  // With two values per level, the record 2, 1, 2 lands at (2-1)*4 + (1-1)*2 + (2-1) = 5, the
  // column headed 212.
  EXPECT_EQ(Grid(t)[3], (std::vector<std::string>{"", "", "", "", "", "v", "", ""}));
}

TEST_F(CrossTabColumns, MergedCellsOfTheTemplateGroupRepeatInEveryGroup) {
  TZKReportTableItemInfo* t = AddTable(3, 3, {{"Title", "", ""}, {"{#Year}", "", "x"}, {"{Amount}", "", "{Region}"}});
  Merge(t, 0, 0, 2);  // ends where the block ends: it widens
  // The merged {#Year} cell makes the template group two columns wide, so two years take four
  // columns, and the side column x moves from index 2 to 4.
  Merge(t, 1, 0, 2);
  Merge(t, 2, 0, 2);
  CrossTab(t, 1, 0, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 2, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // Each year brings its own merged pair in the header and in the value rows, while the title
  // stays one cell that grows from two columns to four.
  EXPECT_EQ(Grid(t), (TGrid{{"Title", "^", "^", "^", ""},
                            {"2020", "^", "2021", "^", "x"},
                            {"5", "^", "3", "^", "North"},
                            {"", "^", "7", "^", "South"}}));
  EXPECT_EQ(Merges(t)[0][0], "1x4");
}

TEST_F(CrossTabColumns, ATitleEndingBeforeTheBlockDoesNotWiden) {
  // The block begins at column 1, so T ends before it and u lies over it.
  TZKReportTableItemInfo* t = AddTable(3, 2, {{"T", "u"}, {"", "{#Year}"}, {"{Region}", "{Amount}"}});
  CrossTab(t, 1, 1, zkcgtAutoSeparate, {"Year"});
  AddRule(t, 2, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t)[0], (std::vector<std::string>{"T", "u", "^"}));
  // T keeps its single column, and u grows to cover both years.
  EXPECT_EQ(Merges(t)[0], (std::vector<std::string>{"1x1", "1x2", "^"}));
}

TEST_F(CrossTabColumns, InvalidSettingsAreReportedAndNeverCrash) {
  Rows("blob").Field("B", zkrftBlob).Field("Year", zkrftInteger).Row({Variant(u"x"), Variant(int64_t{1})});
  // Build is a function because the document is cleared before each run, so the table has to be
  // created afterwards. Codes lists what is reported when the run goes on after errors; its first
  // entry is also what a stopping run must report.
  struct Case {
    const char* Name;
    std::function<TZKReportTableItemInfo*()> Build;
    std::vector<TZKReportGeneratorError> Codes;
    TGrid Result;
  } cases[] = {
      {"no rules",
       [&] {
         TZKReportTableItemInfo* t = AddTable(1, 1, {{"{#Year}"}});
         // Without a rule there are no records to take years from, so the template column stays
         // and its header cell is processed as an ordinary one.
         CrossTab(t, 0, 0, zkcgtAutoSeparate, {"Year"});
         return t;
       },
       {zkrgeCrossTabNoRules, zkrgeCrossTabWrongContext},
       {{"{Unknown field \"#Year\"}"}}},
      {"level without field",
       [&] {
         TZKReportTableItemInfo* t = AddTable(2, 1, {{"h"}, {"{Amount}"}});
         // An empty field name makes the settings invalid as a whole, and the rule row is removed
         // with them.
         CrossTab(t, 0, 0, zkcgtAutoSeparate, {""});
         AddRule(t, 1, 1, "sales");
         return t;
       },
       {zkrgeCrossTabInvalid},
       {{"h"}}},
      {"rule inside the header",
       [&] {
         TZKReportTableItemInfo* t = AddTable(2, 1, {{"h"}, {"{Amount}"}});
         // Two levels need header rows 0 and 1, but the rule already starts at row 1.
         CrossTab(t, 0, 0, zkcgtAutoSeparate, {"Year", "Region"});
         AddRule(t, 1, 1, "sales");
         return t;
       },
       {zkrgeCrossTabInvalidPosition},
       {{"h"}}},
      {"unknown level field",
       [&] {
         TZKReportTableItemInfo* t = AddTable(2, 2, {{"h", "{#Nope}"}, {"{Region}", "{Amount}"}});
         // The field is looked up in the records and not found, so the block's column disappears.
         // The rule still runs, and without key fields its three records make three rows of the
         // side cell.
         CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Nope"});
         AddRule(t, 1, 1, "sales");
         return t;
       },
       {zkrgeCrossTabUnknownField},
       {{"h"}, {"North"}, {"South"}, {"North"}}},
      {"level field of another type",
       [&] {
         TZKReportTableItemInfo* t = AddTable(2, 1, {{"{#B}"}, {"{Year}"}});
         // The block is the only column here, so once the unusable level is dropped the header and
         // the rule row remain with no cells at all.
         CrossTab(t, 0, 0, zkcgtAutoGroup, {"B"});
         AddRule(t, 1, 1, "blob");
         return t;
       },
       {zkrgeFieldUnsupportedType},
       {{}, {}}},
      {"level query without processor",
       [&] {
         TZKReportTableItemInfo* t = AddTable(2, 1, {{"{#Year}"}, {"{Amount}"}});
         CrossTab(t, 0, 0, zkcgtDataQuerySeparate, {"Year"});
         // No table is registered under this name. The template column then stays with its header
         // text untouched, and each of the three sales records is reported as fitting nowhere.
         Level(t, 0)->SetDataQuery(u"missing");
         AddRule(t, 1, 1, "sales");
         return t;
       },
       {zkrgeNoQueryProcessor, zkrgeCrossTabRecordDoesNotMatch, zkrgeCrossTabRecordDoesNotMatch,
        zkrgeCrossTabRecordDoesNotMatch},
       {{"{#Year}"}}},
  };
  // Every case runs twice, first carrying on after errors and then stopping at the first, which
  // makes the run return false.
  for (bool stop : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (stop ? " (stop)" : ""));
      Data()->Clear();
      Errors.clear();
      StopOnError = stop;
      TZKReportTableItemInfo* t = c.Build();
      EXPECT_EQ(Run(), !stop);
      ASSERT_FALSE(Errors.empty());
      if (stop) {
        EXPECT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0].Code, c.Codes[0]);
        // A stopped run leaves the table partly processed, so its contents are not compared.
        continue;
      }
      EXPECT_EQ(Codes(), c.Codes) << ErrorList();
      // The grid is read through t, so this first confirms that the table is still the one in the
      // document.
      ASSERT_EQ(TableAt(0), t);
      EXPECT_EQ(Grid(t), c.Result);
    }
}

TEST_F(CrossTabColumns, ACrossTabulatedTemplateSurvivesTheNativeFormat) {
  // The template is built straight into the given data, with an empty cell text, a descending sort
  // and key fields that the stream has to carry along with the cells.
  auto build = [&](TCustomZKData* D) {
    auto tbl = TZKReportTableItemInfo::CreateEx(3, 3, D);
    TZKReportTableItemInfo* t = tbl.get();
    D->AddItem(u"", std::move(tbl));
    const char* texts[3][3] = {{"Region", "{#Year}", "Total"},
                               {"{Region}", "{Amount}", "{sum(Amount)}"},
                               {"All", "{sum(Amount)}", "{average(Amount) float \"0.0\"}"}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) t->GetCells(r, c)->SetItemTextW(0, U(texts[r][c]));
    CrossTab(t, 0, 1, zkcgtAutoSeparate, {"Year"})->SetTextForEmptyCells(u"n/a");
    Level(t, 0)->SetSortType(zkrstDescending);
    AddRule(t, 1, 1, "sales")->SetKeyFieldNames(u"Region");
  };
  build(Data());
  TMemoryStream stream;
  // Saving has to come before the run, because generation overwrites the template with its output.
  SaveZKFToStream(*Data(), stream);
  stream.SetPosition(0);
  TCustomScrivane copy;
  ASSERT_TRUE(LoadZKFFromStream(*copy.GetZKData(), stream));
  ASSERT_TRUE(Run()) << ErrorList();
  // The loaded copy is generated from its own settings. A property lost in the stream would change
  // its texts or merges.
  ASSERT_TRUE(Gen.Execute(&copy, false)) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  auto* original = TableAt(0);
  auto* loaded = ObjectAs<TZKReportTableItemInfo>(copy.GetZKData()->GetItem(0));
  ASSERT_NE(loaded, nullptr);
  // The average in the corner is (3 + 5 + 7) / 3 = 5.0. Counting the empty cell of South in 2020
  // would make it 3.75.
  const TGrid expected{{"Region", "2021", "2020", "Total"},
                       {"North", "3", "5", "8"},
                       {"South", "7", "n/a", "7"},
                       {"All", "10", "5", "5.0"}};
  EXPECT_EQ(Grid(original), expected);
  EXPECT_EQ(Grid(loaded), expected);
  EXPECT_EQ(Merges(loaded), Merges(original));
}

TEST_F(CrossTabColumns, LevelQueryColumnsComeBeforeTheFirstRuleThatRuns) {
  Rows("years").Field("Year", zkrftInteger).Row({Variant(int64_t{2020})}).Row({Variant(int64_t{2021})});
  // This query exists but fails on execution, so the rule placed first cannot deliver any records.
  Rows("broken").Field("Year", zkrftInteger).FailExecute = true;
  TZKReportTableItemInfo* t = AddTable(3, 2, {{"", "{#Year}"}, {"x", "{Year}"}, {"{Region}", "{Amount}"}});
  CrossTab(t, 0, 1, zkcgtDataQuerySeparate, {"Year"});
  Level(t, 0)->SetDataQuery(u"years");
  AddRule(t, 1, 1, "broken");
  AddRule(t, 2, 1, "sales")->SetKeyFieldNames(u"Region");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeQueryExecution});
  // The columns come from the level query and are made despite the failed rule. Its row keeps the
  // unprocessed {Year}, repeated in both columns, and the second rule fills in as usual.
  EXPECT_EQ(Grid(t), (TGrid{{"", "2020", "2021"}, {"x", "{Year}", "{Year}"}, {"North", "5", "3"}, {"South", "", "7"}}));
}

TEST_F(CrossTabColumns, OddSettingsOfEveryGenerationTypeNeverCrash) {
  Rows("years").Field("Year", zkrftInteger).Row({Variant(int64_t{2020})}).Row({Variant(int64_t{2021})});
  // The sets hold negative and zero limits, reversed bounds with a negative step, a zero step, a
  // sort type cast from a bare number, and texts as bounds. In the third, 1e300 divided by 1e-300
  // overflows a double, so the number of steps cannot be counted that way.
  struct Odd {
    int MaxColCount;
    TZKReportSortType Sort;
    Variant Min, Max, Step;
  } odds[] = {
      {-1, zkrstAscending, Variant(2021), Variant(2020), Variant(-1)},
      {0, zkrstNoSort, Variant(1), Variant(1), Variant(0)},
      {1, static_cast<TZKReportSortType>(7), Variant(0.0), Variant(1e300), Variant(1e-300)},
      {3, zkrstCaptionsDescending, Variant(u"a"), Variant(u"b"), Variant(u"c")},
  };
  const TZKColGenerationType types[] = {zkcgtAutoSeparate, zkcgtAutoGroup, zkcgtDataQuerySeparate,
                                        zkcgtDataQueryCascade, zkcgtRange};
  for (TZKColGenerationType type : types)
    for (const Odd& o : odds) {
      SCOPED_TRACE(int(type) * 100 + o.MaxColCount);
      Data()->Clear();
      Errors.clear();
      TZKReportTableItemInfo* t = AddTable(4, 3,
                                           {{"t", "", ""},
                                            {"{#Year}", "{#Region}", "s"},
                                            {"{#Region}", "", ""},
                                            {"{Amount}", "{sum(Amount)}", "{Region}"}});
      Merge(t, 1, 0, 2);
      CrossTab(t, 1, 0, type, {"Year", "Region"});
      for (int l = 0; l < 2; ++l) {
        TZKCrossTabLevel* level = Level(t, l);
        level->SetMaxColCount(o.MaxColCount);
        level->SetSortType(o.Sort);
        level->SetMinValue(o.Min);
        level->SetMaxValue(o.Max);
        level->SetStep(o.Step);
        // Everything is set on both levels whatever the generation type, so each type also meets
        // settings meant for the others.
        level->SetDataQuery(l == 0 ? u"years" : u"sales");
        level->SetCaptionFieldName(u"Region");
        level->SetClearEmptySummaryCols(true);
      }
      // The key list contains an empty name between the two semicolons.
      AddRule(t, 3, 1, "sales")->SetKeyFieldNames(u"Region;;Amount");
      // The result is not compared, since it differs by combination; what counts is that the run
      // returns, reports something and leaves a usable table.
      Run();
      EXPECT_FALSE(Errors.empty());
      // The table itself may be missing after the run, so it is checked before it is asked for its
      // columns.
      if (TableAt(0)) EXPECT_GE(TableAt(0)->GetColCount(), 1);
    }
}

}  // namespace
