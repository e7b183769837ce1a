#include "common/ExampleDatabase.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "rtl/Exceptions.h"
#include "rtl/UString.h"

namespace zkexample {

using namespace zk;

std::string ExamplesDir() { return ZK_EXAMPLES_DIR; }

std::string ExampleScriptPath() { return ExamplesDir() + "/sql/example.sql"; }

void CreateDatabaseFromScript(const std::string& ScriptPath, const std::string& DbPath) {
  std::ifstream in(ScriptPath, std::ios::binary);
  if (!in) throw Exception(u"Cannot read the SQL script \"" + UTF8ToString(ScriptPath) + u"\"");
  std::ostringstream text;
  text << in.rdbuf();
  std::remove(DbPath.c_str());

  TSQLiteConnection conn;
  conn.SetDatabaseName(UTF8ToString(DbPath));
  conn.SetCreateIfMissing(true);
  conn.Open();
  // The script is ours and holds many statements, so it goes to SQLite as a
  // whole rather than through the one-statement dataset.
  char* err = nullptr;
  if (sqlite3_exec(conn.GetHandle(), text.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    const UnicodeString msg = UTF8ToString(err ? err : "unknown error");
    sqlite3_free(err);
    conn.Close();
    std::remove(DbPath.c_str());
    throw Exception(u"The SQL script \"" + UTF8ToString(ScriptPath) + u"\" failed: " + msg);
  }
  conn.Close();
}

TExampleSQLiteProvider::TExampleSQLiteProvider(const std::string& DbPath)
    : FConnection(std::make_unique<TSQLiteConnection>()) {
  FConnection->SetDatabaseName(UTF8ToString(DbPath));
  FConnection->SetReadOnly(true);
  FConnection->Open();
  // Every data query is a SQL text: it gets a query dataset of its own, which
  // the query processor frees when the query is done.
  OnCreateDataSet = [this](TObject*, const UnicodeString& DataQuery, TDataSet*& DataSet, bool& DestroyAfterUse,
                           TZKReportRecordCountMode&) {
    auto query = std::make_unique<TSQLiteQuery>();
    query->SetConnection(FConnection.get());
    query->SetSQLText(DataQuery);
    DataSet = query.release();
    DestroyAfterUse = true;
  };
}

TExampleSQLiteProvider::~TExampleSQLiteProvider() = default;

}  // namespace zkexample
