// A cross-tabulated report over SQLite: region and year columns from level
// queries (the year query cascading from each region), one row per product,
// summary columns per region, a summary row, and a region whose values come
// from outside input kept inside a literal of the cascading query.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/SQLiteQueries.h"
#include "CrossTabTestUtil.h"
#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"

using namespace zk;
using namespace zktest;

namespace {

// Fills a small sales table in an in-memory SQLite database, lets a generator expand a 4 by 4
// template table in place, and compares the resulting grid cell by cell. SetUp connects the parts
// in order: the connection is filled, the provider is set to answer queries from it, and the
// generator receives the provider. While the generator runs, the SQL it sends lands in Queries and
// its error events land in Errors, so the test can check the final text of a query as well as the
// table. Levels and row rule must be configured before Execute.
class CrossTabSQLite : public ::testing::Test {
 protected:
  void SetUp() override {
    // A ":memory:" database exists only within its connection, so the report has to read through
    // the same connection that creates the rows.
    Connection.SetDatabaseName(u":memory:");
    Connection.Open();
    Connection.ExecSQL(u"CREATE TABLE sales (region TEXT, product TEXT, year INTEGER, amount REAL)");
    struct Sale {
      const char16_t* Region;
      const char16_t* Product;
      int Year;
      double Amount;
    } sales[] = {
        {u"East", u"tea", 2020, 1.5}, {u"East", u"tea", 2021, 2.5},  {u"East", u"rice", 2021, 4.0},
        {u"o'West", u"tea", 2019, 3.0}, {u"o'West", u"rice", 2019, 1.0},
    };
    // Values are bound as parameters, so the quote in o'West reaches the table unchanged and needs
    // no escaping here.
    for (const Sale& s : sales)
      Connection.ExecSQL(u"INSERT INTO sales VALUES (?, ?, ?, ?)",
                         {Variant(s.Region), Variant(s.Product), Variant(s.Year), Variant(s.Amount)});
    zktest::ServeQueriesFromSQLite(Provider, Connection, &Queries);
    Gen.SetDataProvider(&Provider);
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject*, bool&) { Errors.push_back(ToUtf8(Text) + " (" + std::to_string(Code) + ")"); };
  }

  // Members are destroyed in reverse order of declaration, so the generator goes before the
  // document and the provider it works with, and the connection goes after them.
  TSQLiteConnection Connection;
  TZKReportDBDataProvider Provider;
  TCustomScrivane Doc;
  TTableTestGenerator Gen;
  std::vector<std::string> Queries;
  std::vector<std::string> Errors;
};

TEST_F(CrossTabSQLite, RegionsAndTheirYearsAcrossProductsDown) {
  auto tbl = TZKReportTableItemInfo::CreateEx(4, 4, Doc.GetZKData());
  TZKReportTableItemInfo* t = tbl.get();
  Doc.GetZKData()->AddItem(u"", std::move(tbl));
  const char* texts[4][4] = {{"Product", "{#region}", "", "Total"},
                             {"", "{#year}", "sum", ""},
                             {"{product}", "{amount float \"0.0\"}", "{sum(amount) float \"0.0\"}",
                              "{sum(amount) float \"0.0\"}"},
                             {"All", "{sum(amount) float \"0.0\"}", "{sum(amount) float \"0.0\"}",
                              "{count(amount)}"}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t->GetCells(r, c)->SetItemTextW(0, U(texts[r][c]));
  // The region caption spans the year column and the "sum" column beside it, so it widens with the
  // years: East has two years plus its sum and covers three columns.
  ASSERT_TRUE(t->MergeCells(0, 1, 2, 1, false));
  TZKCrossTab* ct = t->GetCrossTabulation();
  ct->SetFirstRow(0);
  ct->SetColumn(1);
  ct->SetColumnGenerationType(zkcgtDataQueryCascade);
  ct->SetTextForEmptyCells(u"-");
  TZKCrossTabLevel* region = ct->GetLevels()->Add();
  region->SetFieldName(u"region");
  region->SetDataQuery(u"SELECT DISTINCT region FROM sales ORDER BY region");
  TZKCrossTabLevel* year = ct->GetLevels()->Add();
  year->SetFieldName(u"year");
  // The placeholder stands without quotes because its value is put in as a complete SQL literal,
  // quotes included.
  year->SetDataQuery(u"SELECT DISTINCT year FROM sales WHERE region = {#region} ORDER BY year");
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  rule->SetFirstRow(2);
  // Descending product order is what puts tea above rice in the expected grid.
  rule->SetDataQuery(u"SELECT region, product, year, amount FROM sales ORDER BY product DESC, region, year");
  rule->SetKeyFieldNames(u"product");

  ASSERT_TRUE(Gen.Execute(&Doc, false));
  // The streamed message is evaluated only when the check fails, and then Errors has a first
  // element to show.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  // East 2021 adds 2.5 for tea and 4.0 for rice to 6.5 in the last row; with 1.5 from 2020 the
  // region gives 8.0. The corner cell counts the five sales.
  EXPECT_EQ(Grid(t), (TGrid{{"Product", "East", "^", "^", "o'West", "^", "Total"},
                            {"", "2020", "2021", "sum", "2019", "sum", ""},
                            {"tea", "1.5", "2.5", "4.0", "3.0", "3.0", "7.0"},
                            {"rice", "-", "4.0", "4.0", "1.0", "1.0", "5.0"},
                            {"All", "1.5", "6.5", "8.0", "4.0", "4.0", "5"}}));
  // The region reached its year query as one literal.
  EXPECT_NE(std::find(Queries.begin(), Queries.end(),
                      "SELECT DISTINCT year FROM sales WHERE region = 'o''West' ORDER BY year"),
            Queries.end());
}

}  // namespace
