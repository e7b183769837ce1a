// Lets a dataset provider answer every data query by running it as SQL on
// one SQLite connection (each query its own dataset, freed after use), and
// optionally records the query texts, so tests can check what reached SQL.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"
#include "rtl/UString.h"

namespace zktest {

inline void ServeQueriesFromSQLite(zk::TZKReportDBDataProvider& Provider, zk::TSQLiteConnection& Connection,
                                   std::vector<std::string>* Queries = nullptr) {
  Provider.OnCreateDataSet = [&Connection, Queries](zk::TObject*, const zk::UnicodeString& Query,
                                                    zk::TDataSet*& DataSet, bool& DestroyAfterUse,
                                                    zk::TZKReportRecordCountMode&) {
    if (Queries) Queries->push_back(zk::UTF8Encode(Query));
    auto q = std::make_unique<zk::TSQLiteQuery>();
    q->SetConnection(&Connection);
    q->SetSQLText(Query);
    DataSet = q.release();
    DestroyAfterUse = true;
  };
}

}  // namespace zktest
