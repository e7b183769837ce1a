// Nested rules (rows repeated inside every parent record, side columns
// merged down, joined to the rule above) and column copies (records side by
// side in blocks, a partial last block), against the test provider and a
// master-detail report over SQLite.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>

#include "support/SQLiteQueries.h"
#include "TableGenTestUtil.h"
#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zktest;

namespace {

// The row span of every position of a column ("^" where a merged cell covers it).
std::vector<std::string> Spans(TZKTableItemInfo* Table, int Col) {
  // Shows the vertical merges of one column. A column of four rows whose first three are merged
  // gives 3, ^, ^, 1.
  std::vector<std::string> spans;
  for (int r = 0; r < Table->GetRowCount(); ++r) {
    TZKTableCellData* cell = Table->GetCells(r, Col);
    // GetCells gives null for a position that lies under another cell's span, so null is a normal
    // result here and has to be tested before the span is read.
    spans.push_back(cell ? std::to_string(cell->GetRowSpan()) : "^");
  }
  return spans;
}

// The parent table and one order table for each customer. The nested query text orders{id} takes
// the id of the parent record, so customer 1 is served by orders1 and customer 2 by orders2.
class NestedRules : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    Rows("customers")
        .Field("id", zkrftInteger)
        .Field("name", zkrftText)
        .Row({Variant(int64_t{1}), Variant(u"Ann")})
        .Row({Variant(int64_t{2}), Variant(u"Bob")});
    Rows("orders1").Field("item", zkrftText).Row({Variant(u"pen")}).Row({Variant(u"ink")}).Row({Variant(u"cup")});
    Rows("orders2").Field("item", zkrftText).Row({Variant(u"key")}).Row({Variant(u"map")}).Row({Variant(u"box")});
    // Two small tables for the test of adjacent nested rules: a single parent record keeps the
    // attention on how the two nested blocks meet.
    Rows("one").Field("x", zkrftText).Row({Variant(u"X")});
    Rows("two").Field("k", zkrftText).Row({Variant(u"1")}).Row({Variant(u"2")});
  }
};

TEST_F(NestedRules, EachParentRecordRepeatsTheNestedRowsAndMergesTheSideCells) {
  // A parent rule of two rows; the nested rule is its first row without
  // the first column. The side cell below the nested row is emptied first.
  TZKReportTableItemInfo* t = AddTable(4, 2, {{"Customer", "Item"}, {"{name}", "{item}"}, {"side", "total"}, {"end"}});
  TZKRowGenerationRule* parent = AddRule(t, 1, 2, "customers");
  // The first row of a nested rule counts from the first row of its parent: 0 here means table row
  // 1. The last two arguments are the columns left out on the left and on the right.
  AddNested(parent, 0, 1, "orders{id}", 1, 0);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // Each customer takes three order rows and one side row, so the table has 1 + 2 x 4 + 1 = 10
  // rows. The header and the end row stand outside the rule and appear once.
  EXPECT_EQ(Grid(t), (TGrid{{"Customer", "Item"},
                            {"Ann", "pen"},
                            {"^", "ink"},
                            {"^", "cup"},
                            {"side", "total"},
                            {"Bob", "key"},
                            {"^", "map"},
                            {"^", "box"},
                            {"side", "total"},
                            {"end", ""}}));
  EXPECT_EQ(Spans(t, 0), (std::vector<std::string>{"1", "3", "^", "^", "1", "3", "^", "^", "1", "1"}));
  // The parent query runs once and the nested one once for each parent record, in that order, with
  // the id already filled in.
  EXPECT_EQ((std::vector<UnicodeString>(Provider.Queries.begin(), Provider.Queries.end())),
            (std::vector<UnicodeString>{u"customers", u"orders1", u"orders2"}));
}

TEST_F(NestedRules, TheLowerSideCellsAreEmptiedBeforeTheyAreMerged) {
  TZKReportTableItemInfo* t = AddTable(2, 2, {{"{name}", "{item}"}, {"dropped", "{item}!"}});
  TZKRowGenerationRule* parent = AddRule(t, 0, 2, "customers");
  // The nested rule covers both rows of its parent, so three orders give six rows for each
  // customer and twelve in all. The left column is one cell over the six rows, and the text from
  // its lower template cell must appear nowhere.
  AddNested(parent, 0, 2, "orders{id}", 1, 0);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Spans(t, 0), (std::vector<std::string>{"6", "^", "^", "^", "^", "^", "6", "^", "^", "^", "^", "^"}));
  EXPECT_EQ(CellText(t, 0, 0), "Ann");
  EXPECT_EQ(CellText(t, 6, 0), "Bob");
  EXPECT_EQ(Column(t, 1), (std::vector<std::string>{"pen", "pen!", "ink", "ink!", "cup", "cup!", "key", "key!", "map",
                                                     "map!", "box", "box!"}));
}

TEST_F(NestedRules, RightSideCellsAreMergedToo) {
  TZKReportTableItemInfo* t = AddTable(1, 3, {{"{name}", "{item}", "#{id}"}});
  TZKRowGenerationRule* parent = AddRule(t, 0, 1, "customers");
  // One column is left out on each side. The right one prints {id}, a field of the parent record,
  // so it is filled once for each customer and merged over that customer's three rows.
  AddNested(parent, 0, 1, "orders{id}", 1, 1);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Column(t, 2), (std::vector<std::string>{"#1", "^", "^", "#2", "^", "^"}));
  EXPECT_EQ(Spans(t, 2), (std::vector<std::string>{"3", "^", "^", "3", "^", "^"}));
}

// Side cells of two neighbouring nested rules join when three things hold: the second rule asks
// for it, both leave out the same number of columns, and no row lies between them. The first case
// meets all three, and each other case breaks one.
TEST_F(NestedRules, AdjacentNestedRulesJoinTheirSideCellsOnlyWhenTheyFit) {
  struct Case {
    const char* Name;
    bool MergeWithPrevious;
    int SecondSkip;
    bool Gap;
    std::vector<std::string> Col0, Col1;
  } cases[] = {
      {"joined", true, 1, false, {"4", "^", "^", "^"}, {"1", "1", "1", "1"}},
      {"not asked", false, 1, false, {"2", "^", "2", "^"}, {"1", "1", "1", "1"}},
      {"other skip", true, 2, false, {"2", "^", "2", "^"}, {"1", "1", "2", "^"}},
      {"gap", true, 1, true, {"2", "^", "1", "2", "^"}, {"1", "1", "1", "1", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Data()->Clear();
    // In the gap case a plain row stands between the two nested rows. Both rules have two records,
    // so the table ends with 2 + 2 = 4 rows, or 5 with the plain row, which keeps a span of 1.
    TZKReportTableItemInfo* t = c.Gap ? AddTable(3, 3, {{"L{x}", "m{k}", "a{k}"}, {"plain", "", ""}, {"", "", "b{k}"}})
                                      : AddTable(2, 3, {{"L{x}", "m{k}", "a{k}"}, {"", "", "b{k}"}});
    TZKRowGenerationRule* parent = AddRule(t, 0, c.Gap ? 3 : 2, "one");
    AddNested(parent, 0, 1, "two", 1, 0);
    // With a skip of 2 the second rule leaves out the middle column too, so that column is merged
    // over its two rows, which gives the spans 1, 1, 2, ^ expected for it.
    TZKRowGenerationNestedRule* second = AddNested(parent, c.Gap ? 2 : 1, 1, "two", c.SecondSkip, 0);
    second->SetMergeWithPrevious(c.MergeWithPrevious);
    ASSERT_TRUE(Run()) << ErrorList();
    EXPECT_TRUE(Errors.empty()) << ErrorList();
    EXPECT_EQ(Spans(t, 0), c.Col0);
    EXPECT_EQ(Spans(t, 1), c.Col1);
    // The joined cell keeps the text of the upper one, filled from the parent record, whichever
    // way the lower cells were merged.
    EXPECT_EQ(CellText(t, 0, 0), "LX");
    // The last row comes from the second rule's second record, which shows that this rule repeated
    // its own row and not the one above it.
    EXPECT_EQ(Column(t, 2).back(), "b2");
  }
}

TEST_F(NestedRules, ANestedRuleWithoutRecordsRemovesItsRowsFromThatParentOnly) {
  // The table stays known to the provider and just has no rows, so the query runs and gives an
  // empty result. That is a different case from a query that cannot run, tested further down.
  Provider.Tables[u"orders2"]->Rows.clear();
  TZKReportTableItemInfo* t = AddTable(3, 1, {{"{name}"}, {"- {item}"}, {"end"}});
  TZKRowGenerationRule* parent = AddRule(t, 0, 2, "customers");
  AddNested(parent, 1, 1, "orders{id}");
  ASSERT_TRUE(Run()) << ErrorList();
  // Bob's own row stays although his nested row is gone, and Ann's three orders are not affected.
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"Ann", "- pen", "- ink", "- cup", "Bob", "end"}));
}

TEST_F(NestedRules, ANestedRuleOfUnknownCountThatTurnsOutEmptyGeneratesNoRow) {
  Provider.Tables[u"orders2"]->Rows.clear();
  // The provider does not say how many records there are, so the rule learns that there are none
  // when it asks for the first. The result must be the same as with a known count of 0, without a
  // leftover row.
  Provider.Tables[u"orders2"]->UnknownCount = true;
  TZKReportTableItemInfo* t = AddTable(3, 1, {{"{name}"}, {"- {item}"}, {"end"}});
  TZKRowGenerationRule* parent = AddRule(t, 0, 2, "customers");
  AddNested(parent, 1, 1, "orders{id}");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"Ann", "- pen", "- ink", "- cup", "Bob", "end"}));
}

TEST_F(NestedRules, ANestedRuleThatCannotRunIsReportedAndSkipped) {
  TZKReportTableItemInfo* t = AddTable(2, 1, {{"{name}"}, {"{item}"}});
  TZKRowGenerationRule* parent = AddRule(t, 0, 2, "customers");
  // No table is called missing1 or missing2, so no processor can be made for this query, and that
  // is an error, unlike an empty result.
  TZKRowGenerationNestedRule* nested = AddNested(parent, 1, 1, "missing{id}");
  ASSERT_TRUE(Run());
  // The nested query is tried again for each parent record, so two customers give two errors.
  // Their texts show the query with the id filled in.
  ASSERT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeNoQueryProcessor, zkrgeNoQueryProcessor}));
  EXPECT_EQ(Errors[0].Object, nested);
  EXPECT_EQ(Errors[0].Text, "missing1");
  EXPECT_EQ(Errors[1].Text, "missing2");
  // A rule that could not run leaves its template row in place with the code unprocessed, once
  // under each customer. An empty result would have removed the row.
  EXPECT_EQ(Column(t, 0), (std::vector<std::string>{"Ann", "{item}", "Bob", "{item}"}));
}

// ---- column copies ------------------------------------------------------------------------------

class ColumnCopies : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    TTestTable& labels = Rows("labels").Field("n", zkrftText).Field("q", zkrftInteger);
    const char16_t* names[] = {u"a", u"b", u"c", u"d", u"e", u"f", u"g"};
    // Seven records, a to g, numbered 1 to 7, so a letter and its number in the output identify
    // the same record.
    for (int i = 0; i < 7; ++i) labels.Row({Variant(names[i]), Variant(int64_t{i + 1})});
  }
  // A label column, then three copy columns of one column each; the last
  // copy column of the template holds its own text.
  TZKReportTableItemInfo* LabelTable() {
    TZKReportTableItemInfo* t = AddTable(3, 4, {{"B{n}", "{n}", "", "x{n}"}, {"", "#{q}", "", ""}, {"end", "", "", ""}});
    TZKRowGenerationRule* rule = AddRule(t, 0, 2, "labels");
    // Copies begin at column 1 and are one column wide. Column 0 lies before them and belongs to
    // the block as a whole, so the four columns hold three copies.
    rule->SetCopyFirstCol(1);
    rule->SetCopyColCount(1);
    return t;
  }
};

TEST_F(ColumnCopies, SevenRecordsInBlocksOfThreeLeaveAPartialLastBlock) {
  TZKReportTableItemInfo* t = LabelTable();
  // The number of copies is derived from the table's width: (4 - 1) / 1 = 3. The expected grid
  // below rests on it.
  ASSERT_EQ(t->GetRowGenerationRules()->GetItems(0)->GetCopyCount(), 3);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  // The label column comes from the first record of each block; the last
  // record's slot reaches to the last column, whose cells keep the template's
  // content there.
  EXPECT_EQ(Grid(t), (TGrid{{"Ba", "a", "b", "c"},
                            {"", "#1", "#2", "#3"},
                            {"Bd", "d", "e", "f"},
                            {"", "#4", "#5", "#6"},
                            {"Bg", "g", "", "xg"},
                            {"", "#7", "", ""},
                            {"end", "", "", ""}}));
}

TEST_F(ColumnCopies, SevenRecordsInBlocksOfThreeKeepTheMergesAndColoursOfTheTemplate) {
  // The label column is merged over the block's two rows; the row below the
  // rule is one merged cell; each template column has its own colours.
  TZKReportTableItemInfo* t =
      AddTable(3, 4, {{"B{n}", "{n}", "", "x{n}"}, {"", "#{q}", "", ""}, {"end", "", "", ""}});
  // Each part of the template gets a colour of its own, so the colour of a generated cell tells
  // which template cell it was made from.
  const TAlphaColor label = 0xFFAA0000, top = 0xFF00AA00, bottom = 0xFF0000AA, other = 0xFF777777, end = 0xFF123456;
  for (int r = 0; r < 2; ++r) {
    // The colours are set before the merges below, because a position covered by a merge has no
    // cell to set a colour on.
    t->GetCells(r, 0)->SetColor(label);
    t->GetCells(r, 1)->SetColor(r == 0 ? top : bottom);
    t->GetCells(r, 2)->SetColor(other);
    t->GetCells(r, 3)->SetColor(other);
  }
  t->GetCells(2, 0)->SetColor(end);
  // MergeCells takes the column span before the row span, so 1, 2 is a cell two rows high. The
  // Merges helper writes rows first and shows the same cell as 2x1.
  ASSERT_TRUE(t->MergeCells(0, 0, 1, 2, false));
  ASSERT_TRUE(t->MergeCells(2, 0, 4, 1, false));
  TZKRowGenerationRule* rule = AddRule(t, 0, 2, "labels");
  rule->SetCopyFirstCol(1);
  rule->SetCopyColCount(1);
  ASSERT_EQ(rule->GetCopyCount(), 3);
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(Errors.empty()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"Ba", "a", "b", "c"},
                            {"^", "#1", "#2", "#3"},
                            {"Bd", "d", "e", "f"},
                            {"^", "#4", "#5", "#6"},
                            {"Bg", "g", "", "xg"},
                            {"^", "#7", "", ""},
                            {"end", "^", "^", "^"}}));
  // The two-row label merge is repeated with each block, the partial one too, while the merged end
  // row is outside the rule and stays a single cell four columns wide.
  EXPECT_EQ(Merges(t), (TGrid{{"2x1", "1x1", "1x1", "1x1"},
                              {"^", "1x1", "1x1", "1x1"},
                              {"2x1", "1x1", "1x1", "1x1"},
                              {"^", "1x1", "1x1", "1x1"},
                              {"2x1", "1x1", "1x1", "1x1"},
                              {"^", "1x1", "1x1", "1x1"},
                              {"1x4", "^", "^", "^"}}));
  // Full blocks take the first slot's colours in every slot; the empty slots
  // of the partial last block keep the template's.
  EXPECT_EQ(Colours(t), (TGrid{{"FFAA0000", "FF00AA00", "FF00AA00", "FF00AA00"},
                               {"^", "FF0000AA", "FF0000AA", "FF0000AA"},
                               {"FFAA0000", "FF00AA00", "FF00AA00", "FF00AA00"},
                               {"^", "FF0000AA", "FF0000AA", "FF0000AA"},
                               {"FFAA0000", "FF00AA00", "FF777777", "FF777777"},
                               {"^", "FF0000AA", "FF777777", "FF777777"},
                               {"FF123456", "^", "^", "^"}}));
}

TEST_F(ColumnCopies, RecordsThatFitOneBlockFillItFromTheLeft) {
  // Two records leave the third slot empty, so the first block is also the partial last one. Its
  // last column keeps the template's own text, filled from record b: xb.
  Provider.Tables[u"labels"]->Rows.resize(2);
  TZKReportTableItemInfo* t = LabelTable();
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"Ba", "a", "b", "xb"}, {"", "#1", "#2", ""}, {"end", "", "", ""}}));
}

TEST_F(ColumnCopies, AFullLastBlockIsCopiedLikeTheOthers) {
  // Six records fill exactly two blocks of three. With no empty slot left, the text x{n} of the
  // last template column must not appear anywhere.
  Provider.Tables[u"labels"]->Rows.resize(6);
  TZKReportTableItemInfo* t = LabelTable();
  std::vector<int32_t> records;
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                            TZKReportTableCellData*, TZKReportGenerationSession*, int32_t RecNo,
                            TZKReportQueryProcessor*) { records.push_back(RecNo); };
  int32_t finishedRows = 0;
  Gen.OnRuleFinished = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                           TZKReportGenerationSession*, int32_t, int32_t RowCount,
                           TZKReportQueryProcessor*) { finishedRows = RowCount; };
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(Grid(t), (TGrid{{"Ba", "a", "b", "c"},
                            {"", "#1", "#2", "#3"},
                            {"Bd", "d", "e", "f"},
                            {"", "#4", "#5", "#6"},
                            {"end", "", "", ""}}));
  // The event comes once for each record and not once for each block, and its numbers run on
  // across the blocks from 0 to 5.
  EXPECT_EQ(records, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  // The finished event counts table rows and not records: two blocks of two rows make 4.
  EXPECT_EQ(finishedRows, 4);
}

TEST_F(ColumnCopies, CopySpacingColumnsGoWithTheSlotBeforeThem) {
  Provider.Tables[u"labels"]->Rows.resize(3);
  // Copies of two columns with one spacing column: (name, qty) | gap | ...
  TZKReportTableItemInfo* t = AddTable(1, 6, {{"{n}", "{q}", "~{n}", "", "", ""}});
  TZKRowGenerationRule* rule = AddRule(t, 0, 1, "labels");
  // A slot takes 2 columns and 1 spacing column, so six columns hold two copies: data in 0 and 1
  // with the gap in 2, then data in 3 and 4 with the gap in 5.
  rule->SetCopyColCount(2);
  rule->SetCopySpacingColCount(1);
  ASSERT_EQ(rule->GetCopyCount(), 2);
  ASSERT_TRUE(Run()) << ErrorList();
  // The gap column reads the record of the slot to its left: ~a stands before record b. The third
  // record opens a second block, whose second slot stays empty.
  EXPECT_EQ(Grid(t), (TGrid{{"a", "1", "~a", "b", "2", ""}, {"c", "3", "~c", "", "", ""}}));
}

// ---- master-detail over SQLite ---------------------------------------------------------------------

class SQLiteMasterDetail : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the generated name over the six X characters, so the template has to be a
    // writable array and not a pointer to a literal.
    char tmpl[] = "/tmp/zk_tables_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    Path = Dir + "/shop.db";
    Connection.SetDatabaseName(U(Path));
    // The directory is new and holds no database yet, so the connection must be allowed to create
    // the file.
    Connection.SetCreateIfMissing(true);
    Connection.ExecSQL(u"CREATE TABLE customers(id INTEGER, name TEXT)");
    Connection.ExecSQL(u"CREATE TABLE orders(customer_id INTEGER, item TEXT, qty INTEGER, price REAL)");
    Connection.ExecSQL(u"INSERT INTO customers VALUES (1, 'Ann'), (2, 'Bob'), (3, 'Cy')");
    Connection.ExecSQL(
        u"INSERT INTO orders VALUES (1, 'pen', 2, 1.5), (1, 'ink', 1, 4.0), (2, 'cup', 3, 2.25), "
        u"(1, 'pad', 5, 0.5)");
    zktest::ServeQueriesFromSQLite(Provider, Connection);
    Gen.SetDataProvider(&Provider);
    // Errors are kept as plain strings of code and text. The related object is dropped, as nothing
    // here may hold on to it after the event.
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject*, bool&) { Errors.push_back(std::to_string(Code) + ":" + ToUtf8(Text)); };
  }
  void TearDown() override {
    // The connection is closed before its file is deleted, and the file is deleted before the
    // directory, because rmdir removes only an empty one.
    Connection.Close();
    std::remove(Path.c_str());
    rmdir(Dir.c_str());
  }

  std::string Dir, Path;
  // Members are destroyed in reverse order of declaration, so the generator goes first, then the
  // document and the provider, and the connection they were served from after them. Keep this
  // order when adding members.
  TSQLiteConnection Connection;
  TZKReportDBDataProvider Provider;
  TCustomScrivane Doc;
  TTableTestGenerator Gen;
  std::vector<std::string> Errors;
};

// A whole report with real SQL: header, one block for each customer with the orders beside a
// merged name, and a total row. It is checked for text, merges and colours, then once more after
// saving and loading.
TEST_F(SQLiteMasterDetail, CustomersWithTheirOrdersAndMergedNames) {
  auto table = TZKReportTableItemInfo::CreateEx(3, 4, Doc.GetZKData());
  TZKReportTableItemInfo* t = table.get();
  Doc.GetZKData()->AddItem(u"", std::move(table));
  const char* texts[3][4] = {{"Customer", "Item", "Qty", "Amount"},
                             {"{name}", "{item}", "{qty}", "{=qty*price float \"0.00\"}"},
                             {"Total", "", "", ""}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) t->GetCells(r, c)->SetItemTextW(0, U(texts[r][c]));
  // Header, customer, order and total colours; the total spans the last three columns.
  const TAlphaColor head = 0xFF336699, customer = 0xFFE0E0FF, order = 0xFFFFFFE0, total = 0xFFCCCCCC;
  for (int c = 0; c < 4; ++c) {
    t->GetCells(0, c)->SetColor(head);
    t->GetCells(1, c)->SetColor(c == 0 ? customer : order);
    t->GetCells(2, c)->SetColor(total);
  }
  // Columns 1 to 3 of the total row become one cell. It lies below the rule, so it has to move
  // down unchanged as rows are added above it.
  ASSERT_TRUE(t->MergeCells(2, 1, 3, 1, false));
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"SELECT id, name FROM customers ORDER BY id");
  TZKRowGenerationNestedRule* nested = rule->GetSubRules()->Add();
  // {id} comes from the customer record above. Ordering by rowid keeps the order of insertion, so
  // Ann's orders come as pen, ink, pad although Bob's cup was inserted between the last two.
  nested->SetDataQuery(u"SELECT item, qty, price FROM orders WHERE customer_id = {id} ORDER BY rowid");
  // The first column stays with the customer, so the name is not repeated for each order but
  // merged over the customer's rows.
  nested->SetSkipLeftColCount(1);
  ASSERT_TRUE(Gen.Execute(&Doc, false));
  // The text after the check is evaluated only when the check fails, that is when the list has an
  // entry, so front() is not called on an empty list.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  // Cy has no order: the nested row goes and the customer's block is gone.
  EXPECT_EQ(Grid(t), (TGrid{{"Customer", "Item", "Qty", "Amount"},
                            {"Ann", "pen", "2", "3.00"},
                            {"^", "ink", "1", "4.00"},
                            {"^", "pad", "5", "2.50"},
                            {"Bob", "cup", "3", "6.75"},
                            {"Total", "", "^", "^"}}));
  // Ann has three orders and Bob one, so the name cells span three rows and one row.
  EXPECT_EQ(t->GetCells(1, 0)->GetRowSpan(), 3);
  EXPECT_EQ(t->GetCells(4, 0)->GetRowSpan(), 1);
  const TGrid merges{{"1x1", "1x1", "1x1", "1x1"}, {"3x1", "1x1", "1x1", "1x1"}, {"^", "1x1", "1x1", "1x1"},
                     {"^", "1x1", "1x1", "1x1"}, {"1x1", "1x1", "1x1", "1x1"}, {"1x1", "1x3", "^", "^"}};
  EXPECT_EQ(Merges(t), merges);
  const TGrid colours{{"FF336699", "FF336699", "FF336699", "FF336699"},
                      {"FFE0E0FF", "FFFFFFE0", "FFFFFFE0", "FFFFFFE0"},
                      {"^", "FFFFFFE0", "FFFFFFE0", "FFFFFFE0"},
                      {"^", "FFFFFFE0", "FFFFFFE0", "FFFFFFE0"},
                      {"FFE0E0FF", "FFFFFFE0", "FFFFFFE0", "FFFFFFE0"},
                      {"FFCCCCCC", "FFCCCCCC", "^", "^"}};
  EXPECT_EQ(Colours(t), colours);

  // The generated table survives the native format.
  TMemoryStream stream;
  SaveZKFToStream(*Doc.GetZKData(), stream);
  TCustomScrivane copy;
  // Saving left the position at the end, so the stream is rewound before the copy is loaded from
  // it.
  stream.SetPosition(0);
  ASSERT_TRUE(LoadZKFFromStream(*copy.GetZKData(), stream));
  // The cast gives null when the loaded item is of another class, so the check after it also
  // proves that the table came back as a report table and not as a plain one.
  auto* back = ObjectAs<TZKReportTableItemInfo>(copy.GetZKData()->GetItem(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Grid(back), Grid(t));
  // The mark that the table has been generated is stored with it and must survive loading.
  EXPECT_TRUE(back->GetProcessed());
  EXPECT_EQ(back->GetCells(1, 0)->GetRowSpan(), 3);
  EXPECT_EQ(Merges(back), merges);
  EXPECT_EQ(Colours(back), colours);
}

}  // namespace

namespace {

// A table that rules would grow past the positions a table can have stops
// with an error that says so, before the rows are made; the run ends with
// false and keeps the table it had.
class GrowthBound : public TableFixture {
 protected:
  // Collects the texts of internal errors alone, so a test can look for the message about the size
  // limit without depending on what else was reported.
  std::string InternalErrors() {
    std::string s;
    for (const auto& e : Errors)
      if (e.Code == zkrgeInternalError) s += e.Text + "\n";
    return s;
  }
  static constexpr int kCols = 1000;  // one merged cell a row: few cells per position
  TZKReportTableItemInfo* WideTable() {
    // One template row with a single cell over all 1000 columns, so a thousand generated rows
    // already count as a million positions.
    TZKReportTableItemInfo* t = AddTable(1, kCols, {{"{n}"}});
    t->MergeCells(0, 0, kCols, 1, false);
    return t;
  }
};

TEST_F(GrowthBound, NestedRulesStopAtThePositionsATableCanHold) {
  auto& many = Rows("many").Field("n", zkrftInteger);
  for (int i = 0; i < 25; ++i) many.Row({Variant(i)});
  TZKReportTableItemInfo* t = WideTable();
  // Held as the common base type, because the loop of nesting goes through a top rule and nested
  // rules alike: each AddNested call takes the previous rule as its parent.
  TZKRowGenerationCustomRule* rule = AddRule(t, 0, 1, "many");
  // 25 x 25 x 25 = 15625 rows of 1000 positions: past the bound.
  rule = AddNested(AddNested(rule, 0, 1, "many"), 0, 1, "many");
  EXPECT_FALSE(Run());
  EXPECT_NE(InternalErrors().find("positions a table can hold"), std::string::npos) << ErrorList();
  // The product is worked out in 64 bits, so it cannot overflow before it is compared with the
  // limit.
  EXPECT_LE(int64_t(t->GetRowCount()) * t->GetColCount(), TZKTableItemInfo::MaxPositions);
  // The limit is met while the nested rules are already repeating rows, so the table has grown by
  // then and keeps what was made.
  EXPECT_GT(t->GetRowCount(), 1);
}

TEST_F(GrowthBound, ARuleWithAKnownCountIsRefusedBeforeItsRowsAreMade) {
  for (bool unknown : {false, true}) {
    SCOPED_TRACE(unknown ? "unknown count" : "known count");
    Errors.clear();
    Data()->Clear();
    // The two passes use tables of different names, so the second does not add its records to
    // those of the first.
    auto& many = Rows(unknown ? "many_unknown" : "many").Field("n", zkrftInteger);
    // 10001 rows of 1000 columns make 10,001,000 positions, a single row past the limit of
    // 10,000,000. One record fewer would just fit.
    for (int i = 0; i < 10'001; ++i) many.Row({Variant(i)});
    many.UnknownCount = unknown;
    TZKReportTableItemInfo* t = WideTable();
    AddRule(t, 0, 1, unknown ? "many_unknown" : "many");
    EXPECT_FALSE(Run());
    // Both passes give the same numbers by different ways: with a known count the final size is
    // worked out beforehand, without one the limit is met when row 10001 is about to be added to
    // 10000.
    EXPECT_NE(InternalErrors().find("would grow to 10001 rows of 1000 columns, past the 10000000 positions"),
              std::string::npos)
        << ErrorList();
    // With a known count nothing was added; without, the rows up to the bound.
    EXPECT_EQ(t->GetRowCount(), unknown ? 10'000 : 1);
  }
}

}  // namespace
