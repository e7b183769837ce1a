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

// One call of the error handler. The texts are copied to UTF-8 strings so that they can be
// compared after the run, when the objects behind them may have changed.
struct THandledError {
  TZKReportGeneratorError Code;
  std::string Text;
  std::string Reason;
};

class SQLiteHost : public ::testing::Test {
 protected:
  void SetUp() override { Connect(u":memory:"); }

  // May be called again within a test, as the damaged-file test does after SetUp. An in-memory
  // SQLite database lasts as long as its connection, so tables created before a second call are
  // gone.
  void Connect(const UnicodeString& Name) {
    Connection.Close();
    Connection.SetDatabaseName(Name);
    Connection.Open();
    ServeQueriesFromSQLite(Provider, Connection, &Queries);
    Gen.SetDataProvider(&Provider);
    // The reason is not a parameter of the handler, so it is asked of the sender while the error
    // is being handled. The last parameter stays untouched, so this handler does not ask the run
    // to stop.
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
    // The table name goes into the SQL unquoted, so it has to be a plain name.
    TSQLiteQuery q;
    q.SetConnection(&Connection);
    q.SetSQLText(UnicodeString(u"SELECT * FROM ") + Table);
    q.Open();
    std::string out;
    for (; !q.Eof(); q.Next()) {
      // A separator comes before each field but the first, so the record (1, 'a') gives the line
      // "1|a". An empty table gives an empty string.
      for (int i = 0; i < q.GetFieldCount(); ++i) out += (i ? "|" : "") + ToUtf8(q.GetFields(i)->GetAsString());
      out += "\n";
    }
    return out;
  }

  // Members are destroyed in reverse order, so the generator goes before the provider and the
  // connection it works with.
  TSQLiteConnection Connection;
  TZKReportDBDataProvider Provider;
  TCustomScrivane Doc;
  TTableTestGenerator Gen;
  std::vector<std::string> Queries;
  std::vector<THandledError> Errors;
};

// ---- the reason of a failed query ------------------------------------------------------------------

TEST_F(SQLiteHost, TheDatabaseReasonOfAFailedDocumentQueryReachesTheErrorHandler) {
  // The table exists so that the second case fails on its column and not on its table.
  Connection.ExecSQL(u"CREATE TABLE customers (id INTEGER, name TEXT)");
  struct TCase {
    const char* Query;
    const char* Reason;
  } cases[] = {{"SELECT * FROM orders", "no such table: orders"},
               {"SELECT nosuch FROM customers", "no such column: nosuch"}};
  for (const TCase& c : cases) {
    // Both cases share one fixture. Without this the second case would count the error of the
    // first as well.
    Errors.clear();
    Data()->Clear();
    Para("x");
    ZKReportSetRootDataQuery(&Doc, UTF8ToString(c.Query), false);
    Run();
    // An ASSERT, because the lines below read Errors[0], which does not exist when nothing was
    // reported.
    ASSERT_EQ(Errors.size(), 1u) << c.Query;
    EXPECT_EQ(Errors[0].Code, zkrgeQueryExecution);
    EXPECT_EQ(Errors[0].Text, c.Query);  // the related text stays the query
    EXPECT_NE(Errors[0].Reason.find(c.Reason), std::string::npos) << Errors[0].Reason;
  }
}

// SQLite does not read a file's header when it opens the file, so connecting succeeds and the
// damage shows when the query runs.
TEST_F(SQLiteHost, ADamagedDatabaseFileSaysSo) {
  const std::string path = (std::filesystem::temp_directory_path() / "zk_damaged_host.db").string();
  {
    // The inner block closes the stream, so the bytes are on disk before SQLite opens the file.
    std::ofstream f(path, std::ios::binary);
    f << std::string(4096, 'x');
  }
  Connect(UTF8ToString(path));
  Para("x");
  ZKReportSetRootDataQuery(&Doc, u"SELECT * FROM orders", false);
  Run();
  // The connection lets go of the file before the removal, since Windows refuses to delete an open
  // file. Both steps come before the assertions, so a failed ASSERT does not leave the file
  // behind.
  Connection.Close();
  std::filesystem::remove(path);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrgeQueryExecution);
  EXPECT_NE(Errors[0].Reason.find("file is not a database"), std::string::npos) << Errors[0].Reason;
}

TEST_F(SQLiteHost, TheReasonOfAFailedRuleQueryReachesTheErrorHandler) {
  auto tbl = TZKReportTableItemInfo::CreateEx(2, 1, Data());
  // The raw pointer is taken before ownership moves into the document, and it is used from then
  // on.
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

// The code is that of the expression and not zkrgeQueryExecution, yet the reason is still the one
// the database gave for the query inside it.
TEST_F(SQLiteHost, TheReasonOfAFailedQueryFunctionReachesTheHandlerOfItsExpressionError) {
  Para("[{'=query(\"SELECT name FROM orders\", \"x\", \",\")'}]");
  Run();
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrExpressionEvaluationError);
  EXPECT_NE(Errors[0].Reason.find("no such table: orders"), std::string::npos) << Errors[0].Reason;
}

// ---- values in query texts ---------------------------------------------------------------------------

struct THostileValueCase {
  const char* Place;
  const char* Query;  // {%v} stands for the value
  const char16_t* Value;
  // Each id is followed by ";". An empty string means that the query ran and found no record,
  // while "{id};" means that the body was never filled.
  const char* Result;                      // the report: the ids of the records read
  // Compared as a whole, so the order of the codes counts too.
  std::vector<TZKReportGeneratorError> Codes;  // the errors reported
};

// GoogleTest finds this function by argument-dependent lookup and uses it to describe a parameter.
// Without it a failure would show the raw bytes of the struct.
void PrintTo(const THostileValueCase& C, std::ostream* Os) { *Os << C.Place; }

// SQLiteHost is a plain fixture, so the parameter comes in through WithParamInterface as a second
// base.
class HostileValues : public SQLiteHost, public ::testing::WithParamInterface<THostileValueCase> {};

TEST_P(HostileValues, CannotChangeWhatTheQueryDoes) {
  Connection.ExecSQL(u"CREATE TABLE t (id INTEGER, name TEXT)");
  Connection.ExecSQL(u"INSERT INTO t VALUES (1, 'a'), (2, 'b'), (3, 'c')");
  Connection.ExecSQL(u"CREATE TABLE secret (code TEXT)");
  Connection.ExecSQL(u"INSERT INTO secret VALUES ('s3cr3t')");
  // Taken before the run and compared after it, so a value that managed to delete or change a
  // record would show even when the report looks right.
  const std::string tBefore = Dump(u"t"), secretBefore = Dump(u"secret");
  // A variable's name ends at the first "=", so a value with "=" signs of its own, such as x' OR
  // '1'='1, stays whole.
  Gen.GetVariables()->Add(UnicodeString(u"v=") + GetParam().Value);
  ZKReportSetRootDataQuery(&Doc, UTF8ToString(GetParam().Query), false);
  Para("{id};");
  Run();
  std::string result = Text();
  // Records land in separate paragraphs, so "1;", "2;" and "3;" on three lines become "1;2;3;".
  // Each pass removes one break, and the loop ends when none is left.
  for (size_t at; (at = result.find("\r\n")) != std::string::npos;) result.replace(at, 2, "");
  EXPECT_EQ(result, GetParam().Result) << (Queries.empty() ? "(not run)" : Queries.back());
  std::vector<TZKReportGeneratorError> codes;
  for (const auto& e : Errors) codes.push_back(e.Code);
  EXPECT_EQ(codes, GetParam().Codes) << (Queries.empty() ? "(not run)" : Queries.back());
  EXPECT_EQ(Dump(u"t"), tBefore);
  EXPECT_EQ(Dump(u"secret"), secretBefore);
}

// A query that fails leaves its template text in the report: the body is
// not repeated, and "{id};" stays as it is. A refused query (its value could
// not be written) is not run and has no processor.
const std::vector<TZKReportGeneratorError> kNone;
const std::vector<TZKReportGeneratorError> kFailed = {zkrgeQueryExecution};

// In after_minus the value -1 must stay an operand: 2 - -1 is 3, so records 1 and 3 match. Pasted
// as it is, it would make "2--1", and the comment started by "--" would swallow the rest of the
// condition. In after_divide_a_comment_opener the slash and the value's "*" would likewise open a
// comment. SQLite has no escape for "]" inside a bracketed name, so that value is refused, whereas
// the quoted and backtick names reach the database and fail there.
INSTANTIATE_TEST_SUITE_P(
    Placements, HostileValues,
    ::testing::Values(
        THostileValueCase{"in_a_literal", "SELECT id FROM t WHERE name = '{%v}' ORDER BY id", u"x' OR '1'='1", "", kNone},
        THostileValueCase{"bare_text", "SELECT id FROM t WHERE name = {%v} ORDER BY id", u"b' OR 1=1 --", "", kNone},
        THostileValueCase{"bare_text_plain", "SELECT id FROM t WHERE name = {%v} ORDER BY id", u"b", "2;", kNone},
        THostileValueCase{"bare_statement", "SELECT id FROM t WHERE id = {%v}", u"1; DELETE FROM secret", "",
                          kNone},
        THostileValueCase{"in_a_quoted_name", "SELECT id FROM \"{%v}\" ORDER BY id",
                          u"t\" UNION SELECT code FROM secret --", "{id};", kFailed},
        THostileValueCase{"in_a_backtick_name", "SELECT id FROM `{%v}` ORDER BY id",
                          u"t` UNION SELECT code FROM secret --", "{id};", kFailed},
        THostileValueCase{"in_a_bracket_name", "SELECT id FROM [{%v}] ORDER BY id",
                          u"t] UNION SELECT code FROM secret --", "{id};",
                          {zkrgeFieldInvalidValue, zkrgeNoQueryProcessor}},
        THostileValueCase{"in_a_bracket_name_plain", "SELECT id FROM [{%v}] ORDER BY id", u"t", "1;2;3;", kNone},
        THostileValueCase{"ending_a_name", "SELECT id FROM t{%v} ORDER BY id", u" UNION SELECT code FROM secret",
                          "1;2;3;", kNone},
        THostileValueCase{"ending_a_name_signed", "SELECT id FROM t{%v} ORDER BY id", u"-1", "{id};", kFailed},
        THostileValueCase{"in_a_block_comment", "SELECT id FROM t /* {%v} */ WHERE id = 2",
                          u"*/ WHERE 1=1 UNION SELECT code FROM secret --", "2;", kNone},
        THostileValueCase{"closing_a_block_comment_with_the_text", "SELECT id FROM t /* {%v}/ WHERE id = 1 */ WHERE id = 3",
                          u"x*", "3;", kNone},
        THostileValueCase{"closing_a_block_comment_after_the_text", "SELECT id FROM t /* x*{%v} WHERE id = 1 */ WHERE id = 3",
                          u"/", "3;", kNone},
        THostileValueCase{"in_a_line_comment", "SELECT id FROM t WHERE id = 2 -- {%v}",
                          u"\nUNION SELECT code FROM secret", "2;", kNone},
        THostileValueCase{"after_minus", "SELECT id FROM t WHERE id + 0 = 2-{%v} OR id = 1 ORDER BY id", u"-1",
                          "1;3;", kNone},
        THostileValueCase{"after_minus_unsigned", "SELECT id FROM t WHERE id = 3-{%v}", u"1", "2;", kNone},
        THostileValueCase{"after_plus", "SELECT id FROM t WHERE id = 3+{%v}", u"-1", "2;", kNone},
        THostileValueCase{"after_times", "SELECT id FROM t WHERE id = -1*{%v}", u"-3", "3;", kNone},
        THostileValueCase{"after_divide", "SELECT id FROM t WHERE id = 4/{%v}", u"+2", "2;", kNone},
        THostileValueCase{"after_divide_a_comment_opener", "SELECT id FROM t WHERE id = 4/{%v} OR id = 1",
                          u"* 2 */ 2 OR 1=1", "1;", kNone},
        THostileValueCase{"after_a_blank_minus", "SELECT id FROM t WHERE id = 1 - {%v}", u"-2", "3;", kNone}));

}  // namespace
