/*
 * Runs report queries against a real SQLite database, from SQL text to the values read back. The
 * fixture builds a small shop database for each test, and the tests read it through query
 * processors, created by a provider or wrapped directly around a query. A processor is executed
 * first, and then its fields are looked up by name and its records stepped through. The tests
 * cover master-detail filtering, quoting of values in built SQL, record counting, failing queries
 * and field lookup after the SQL changes.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"
#include "rtl/StringList.h"

using namespace zk;

namespace {

// Pasted between quotes without escaping, this gives customer_id='x' OR '1'='1', which is true for
// all four orders instead of just the key.
const char16_t* const Hostile = u"x' OR '1'='1";

// A real database file with customers and their orders; one customer's id is
// an injection attempt, and a row of another customer is a trap it would reach.
class SQLiteReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array. The unique
    // directory keeps parallel runs apart.
    char tmpl[] = "/tmp/zk_report_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    Path = Dir + "/shop.db";
    Conn.SetDatabaseName(U(Path));
    Conn.SetCreateIfMissing(true);
    Conn.ExecSQL(u"CREATE TABLE customers(id TEXT, name TEXT)");
    Conn.ExecSQL(u"CREATE TABLE orders(customer_id TEXT, item TEXT, qty INTEGER)");
    // Binding the value stores its quotes as plain text, so the row holds exactly the characters
    // of Hostile.
    Conn.ExecSQL(u"INSERT INTO customers VALUES ('c1', 'Ann'), (?, 'Mallory'), ('c3', 'Bob')", {Variant(Hostile)});
    Conn.ExecSQL(u"INSERT INTO orders VALUES ('c1', 'pen', 1), ('c1', 'ink', 2), (?, 'key', 3), ('c3', 'cup', 4)",
                 {Variant(Hostile)});
  }
  void TearDown() override {
    Conn.Close();
    std::remove(Path.c_str());
    // rmdir removes only an empty directory, so the database file has to go first.
    rmdir(Dir.c_str());
  }
  std::unique_ptr<TSQLiteQuery> Query(const UnicodeString& SQL) {
    auto q = std::make_unique<TSQLiteQuery>();
    q->SetConnection(&Conn);
    q->SetSQLText(SQL);
    return q;
  }
  // Reads from the current record onwards, so P must be freshly executed. When the count is
  // ZKReportUnknownRecordCount, it is MoveToNextRecord returning false that ends the loop.
  static std::vector<UnicodeString> Items(TZKReportQueryProcessor& P) {
    std::vector<UnicodeString> out;
    void* f = P.GetField(u"item");
    int32_t n = P.GetRecordCount();
    for (int32_t i = 0; i < n; ++i) {
      out.push_back(P.GetAsString(f));
      if (!P.MoveToNextRecord()) break;
    }
    return out;
  }

  std::string Dir, Path;
  TSQLiteConnection Conn;
};

TEST_F(SQLiteReport, MasterDetailThroughTheProviderShowsOnlyMatchingRows) {
  auto customers = Query(u"SELECT id, name FROM customers ORDER BY rowid");
  customers->SetName(u"Customers");
  TDataSource src;
  src.SetDataSet(customers.get());
  auto orders = Query(u"SELECT item FROM orders WHERE customer_id = :id ORDER BY rowid");
  orders->SetName(u"Orders");
  // The :id parameter takes its value from the id column of the master's current row.
  orders->SetMasterSource(&src);
  TZKReportDBDataProvider provider;
  provider.GetDataSets()->Add()->SetDataSet(customers.get());
  provider.GetDataSets()->Add()->SetDataSet(orders.get());
  EXPECT_TRUE(provider.IsDetailTableName(u"Orders"));

  auto master = provider.CreateQueryProcessor(u"Customers");
  ASSERT_TRUE(master->Execute());
  ASSERT_EQ(master->GetRecordCount(), 3);
  std::vector<std::vector<UnicodeString>> report;
  for (int32_t i = 0; i < master->GetRecordCount(); ++i) {
    // A new detail processor per master row makes the query run with that row's id: c1 gives pen
    // and ink, Hostile gives key, c3 gives cup.
    auto detail = provider.CreateQueryProcessor(u"Orders");
    ASSERT_TRUE(detail->Execute());
    report.push_back(Items(*detail));
    if (!master->MoveToNextRecord()) break;
  }
  EXPECT_EQ(report, (std::vector<std::vector<UnicodeString>>{{u"pen", u"ink"}, {u"key"}, {u"cup"}}));
}

TEST_F(SQLiteReport, DetailQueryTextKeepsTheMasterValueInOneLiteral) {
  TZKReportDBDataProvider provider;
  // The host turns table names and SQL texts into queries on the database.
  provider.OnCreateDataSet = [&](TObject*, const UnicodeString& Q, TDataSet*& DS, bool& Destroy,
                                 TZKReportRecordCountMode&) {
    // A text without a space counts as a table name, so "orders" becomes "SELECT * FROM orders",
    // while built SQL passes unchanged. Ownership leaves the unique_ptr here, and Destroy hands it
    // on.
    DS = Query(Q.find(u' ') == UnicodeString::npos ? u"SELECT * FROM " + Q : Q).release();
    Destroy = true;
  };
  struct Case {
    const char16_t* Value;
    std::vector<UnicodeString> Rows;
  } cases[] = {
      {Hostile, {u"key"}},
      {u"c1", {u"pen", u"ink"}},
      {u"c1' --", {}},
      {u"c1'; DELETE FROM orders; --", {}},
      {u"c1\\", {}},
      {u"c1\\' OR 1=1 --", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Value));
    TStringList cond;
    // Hostile contains '=' itself, so the condition has to be split at its first '=' to keep the
    // value whole.
    cond.Add(UnicodeString(u"customer_id=") + c.Value);
    UnicodeString sql = provider.BuildDataQueryForDetail(u"orders", cond);
    auto p = provider.CreateQueryProcessor(sql + u" ORDER BY rowid");
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->Execute()) << ToUtf8(sql);
    EXPECT_EQ(p->GetRecordCount() == 0 ? std::vector<UnicodeString>{} : Items(*p), c.Rows);
  }
  auto all = provider.CreateQueryProcessor(u"orders");
  ASSERT_TRUE(all->Execute());
  EXPECT_EQ(all->GetRecordCount(), 4);  // nothing was deleted
}

TEST_F(SQLiteReport, CountModesOnAStreamingDataset) {
  struct Case {
    TZKReportRecordCountMode Mode;
    int32_t Count;
    int Executions;
  } cases[] = {
      {zkrrcmDoNotUse, ZKReportUnknownRecordCount, 1},  // First on the first row runs nothing
      {zkrrcmUseIfAvailable, 4, 2},                      // Last walked, then First ran again
      {zkrrcmUseAlways, 4, 2},                           // counted, then reopened
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.Mode));
    auto q = Query(u"SELECT item FROM orders");
    // The processor takes over the query, so this pointer is valid only while p lives.
    TSQLiteQuery* raw = q.get();
    TZKReportDBQueryProcessor p(q.release(), true, c.Mode);
    ASSERT_TRUE(p.Execute());
    EXPECT_EQ(p.GetRecordCount(), c.Count);
    // Checked before Items, which asks for the count again and moves through the rows.
    EXPECT_EQ(raw->GetExecuteCount(), c.Executions);
    EXPECT_EQ(Items(p).size(), c.Count == ZKReportUnknownRecordCount ? 4u : size_t(c.Count));
  }
}

TEST_F(SQLiteReport, BadQueriesFailClearly) {
  TZKReportDBDataProvider provider;
  provider.OnCreateDataSet = [&](TObject*, const UnicodeString& Q, TDataSet*& DS, bool&, TZKReportRecordCountMode&) {
    DS = Query(Q).release();
  };
  // A missing table, a syntax error and a second statement behind a valid one all surface as
  // Execute returning false, not as a null processor.
  for (const char16_t* sql : {u"SELECT * FROM nowhere", u"SELEKT 1", u"SELECT 1; DROP TABLE orders", u""}) {
    SCOPED_TRACE(ToUtf8(sql));
    auto p = provider.CreateQueryProcessor(sql);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Execute());
  }
  // SetCreateIfMissing is not called, so the absent file must make Execute fail. SELECT 1 needs no
  // table, which leaves the database as the only cause.
  TSQLiteConnection missing;
  missing.SetDatabaseName(U(Dir + "/absent.db"));
  auto q = std::make_unique<TSQLiteQuery>();
  q->SetConnection(&missing);
  q->SetSQLText(u"SELECT 1");
  TZKReportDBQueryProcessor p(q.release(), true, zkrrcmUseIfAvailable);
  EXPECT_FALSE(p.Execute());
}

}  // namespace

namespace {

// Field lookups by name answer the dataset's current fields: a query whose
// text changes between runs makes new fields in other positions, and every
// spelling of a name finds the same field.
TEST_F(SQLiteReport, FieldsFoundByNameFollowTheFieldsOfTheCurrentRun) {
  std::unique_ptr<TSQLiteQuery> q = Query(u"SELECT 1 AS a, 2 AS b");
  // Passing false leaves the query owned by q, so the test can close it and change its text
  // between runs.
  TZKReportDBQueryProcessor p(q.get(), false, zkrrcmUseIfAvailable);
  ASSERT_TRUE(p.Execute());
  // The second pass repeats the lookups, so an answer remembered from the first is checked as
  // well.
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(p.GetAsInteger(p.GetField(u"b")), 2);
    EXPECT_EQ(p.GetField(u"B"), p.GetField(u"b"));
    EXPECT_EQ(p.GetField(u"b"), p.GetField(1));
  }
  q->Close();
  // Here b moves from position 1 to 0. A lookup still using the old position would read 4 instead
  // of 3.
  q->SetSQLText(u"SELECT 3 AS b, 4 AS a, 5 AS c");
  ASSERT_TRUE(p.Execute());
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(p.GetField(u"b"), p.GetField(0));
    EXPECT_EQ(p.GetAsInteger(p.GetField(u"b")), 3);
    EXPECT_EQ(p.GetAsInteger(p.GetField(u"B")), 3);
    EXPECT_EQ(p.GetAsInteger(p.GetField(u"a")), 4);
    EXPECT_EQ(p.GetAsInteger(p.GetField(u"c")), 5);
  }
  q->Close();
  q->SetSQLText(u"SELECT 6 AS a");
  ASSERT_TRUE(p.Execute());
  // The column is gone from this run, so the lookup must give null and not a field of an earlier
  // run.
  EXPECT_EQ(p.GetField(u"b"), nullptr);
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"a")), 6);
}

}  // namespace
