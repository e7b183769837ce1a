// Generation over real SQLite databases as a host meets them: the database's
// own reason for a query that cannot run reaches the error handler, and
// values from the data substituted into query texts never change what the
// query does, wherever in the text they land.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/SQLiteQueries.h"
#include "TableGenTestUtil.h"
#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"

using namespace zk;
using namespace zktest;

namespace {

struct THandledError {
  TZKReportGeneratorError Code;
  std::string Text;
  std::string Reason;
};

class SQLiteHost : public ::testing::Test {
 protected:
  void SetUp() override { Connect(u":memory:"); }

  void Connect(const UnicodeString& Name) {
    Connection.Close();
    Connection.SetDatabaseName(Name);
    Connection.Open();
    ServeQueriesFromSQLite(Provider, Connection, &Queries);
    Gen.SetDataProvider(&Provider);
    Gen.OnError = [this](TCustomZKReportGenerator* Sender, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject*, bool&) {
      Errors.push_back({Code, ToUtf8(Text), ToUtf8(Sender->GetQueryErrorReason())});
    };
  }

  TCustomZKData* Data() { return Doc.GetZKData(); }
  void Para(const std::string& Text) { Data()->AddNLW(UTF8ToString(Text), 0, 0); }
  std::string Text() { return ToUtf8(Data()->GetAllText()); }
  bool Run() { return Gen.Execute(&Doc, false); }
  // Every row of the table, as "a|b|..." lines.
  std::string Dump(const char16_t* Table) {
    TSQLiteQuery q;
    q.SetConnection(&Connection);
    q.SetSQLText(UnicodeString(u"SELECT * FROM ") + Table);
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
      for (int i = 0; i < q.GetFieldCount(); ++i) out += (i ? "|" : "") + ToUtf8(q.GetFields(i)->GetAsString());
      out += "\n";
    }
    return out;
  }

  TSQLiteConnection Connection;
  TZKReportDBDataProvider Provider;
  TCustomScrivane Doc;
  TTableTestGenerator Gen;
  std::vector<std::string> Queries;
  std::vector<THandledError> Errors;
};

// ---- the reason of a failed query ------------------------------------------------------------------

TEST_F(SQLiteHost, TheDatabaseReasonOfAFailedDocumentQueryReachesTheErrorHandler) {
  Connection.ExecSQL(u"CREATE TABLE customers (id INTEGER, name TEXT)");
  struct TCase {
    const char* Query;
    const char* Reason;
  } cases[] = {{"SELECT * FROM orders", "no such table: orders"},
               {"SELECT nosuch FROM customers", "no such column: nosuch"}};
  for (const TCase& c : cases) {
    Errors.clear();
    Data()->Clear();
    Para("x");
    ZKReportSetRootDataQuery(&Doc, UTF8ToString(c.Query), false);
    Run();
    ASSERT_EQ(Errors.size(), 1u) << c.Query;
    EXPECT_EQ(Errors[0].Code, zkrgeQueryExecution);
    EXPECT_EQ(Errors[0].Text, c.Query);  // the related text stays the query
    EXPECT_NE(Errors[0].Reason.find(c.Reason), std::string::npos) << Errors[0].Reason;
  }
}

TEST_F(SQLiteHost, ADamagedDatabaseFileSaysSo) {
  const std::string path = (std::filesystem::temp_directory_path() / "zk_damaged_host.db").string();
  {
    std::ofstream f(path, std::ios::binary);
    f << std::string(4096, 'x');
  }
  Connect(UTF8ToString(path));
  Para("x");
  ZKReportSetRootDataQuery(&Doc, u"SELECT * FROM orders", false);
  Run();
  Connection.Close();
  std::filesystem::remove(path);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrgeQueryExecution);
  EXPECT_NE(Errors[0].Reason.find("file is not a database"), std::string::npos) << Errors[0].Reason;
}

TEST_F(SQLiteHost, TheReasonOfAFailedRuleQueryReachesTheErrorHandler) {
  auto tbl = TZKReportTableItemInfo::CreateEx(2, 1, Data());
  TZKReportTableItemInfo* t = tbl.get();
  Data()->AddItem(u"", std::move(tbl));
  t->GetCells(1, 0)->SetItemTextW(0, u"{name}");
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"SELECT name FROM orders");
  Run();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrgeQueryExecution);
  EXPECT_NE(Errors[0].Reason.find("no such table: orders"), std::string::npos) << Errors[0].Reason;
}

TEST_F(SQLiteHost, TheReasonOfAFailedQueryFunctionReachesTheHandlerOfItsExpressionError) {
  Para("[{'=query(\"SELECT name FROM orders\", \"x\", \",\")'}]");
  Run();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrExpressionEvaluationError);
  EXPECT_NE(Errors[0].Reason.find("no such table: orders"), std::string::npos) << Errors[0].Reason;
}

}  // namespace
