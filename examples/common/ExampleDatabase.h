// The example database and the data provider the example reports read it
// through.
#pragma once

#include <memory>
#include <string>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"

namespace zkexample {

// The folder of the examples in the source tree (examples/).
std::string ExamplesDir();
// examples/sql/example.sql.
std::string ExampleScriptPath();

// Creates the SQLite database DbPath from the SQL script ScriptPath: an
// existing file is replaced, and the whole script runs (it is our own,
// trusted text, so it may hold any number of statements). Raises
// zk::Exception with the reason on failure.
void CreateDatabaseFromScript(const std::string& ScriptPath, const std::string& DbPath);

// A data provider whose data queries are SQL texts run on one SQLite
// database, opened read-only: a report cannot change the data it reads.
// Each query runs as one statement (a text of several statements is
// refused by the dataset); values that a template puts into a query text
// stay inside literals (the generator sees to that).
class TExampleSQLiteProvider : public zk::TZKReportDBDataProvider {
 public:
  // Opens DbPath, which must exist (raises zk::ESQLiteError otherwise).
  explicit TExampleSQLiteProvider(const std::string& DbPath);
  ~TExampleSQLiteProvider() override;

  zk::TSQLiteConnection& GetConnection() { return *FConnection; }

 private:
  std::unique_ptr<zk::TSQLiteConnection> FConnection;
};

}  // namespace zkexample
