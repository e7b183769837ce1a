// Walks a SQLite table through a dataset query processor and reads five
// fields of every record, as a report does. Arguments: the row count and the
// record-count mode (0 = zkrrcmDoNotUse, 1 = zkrrcmUseIfAvailable, which walks
// the table once more to learn its count). Reported: records per second and
// the process's peak resident memory, which must not grow with the row count
// (the cursor streams).
#include <benchmark/benchmark.h>

#include "BenchMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/SQLiteDataSet.h"

namespace {

using namespace zk;

// One database file per row count, made on first use and removed at exit.
struct TBenchDatabase {
  std::string Path;
  explicit TBenchDatabase(int64_t Rows) {
    Path = "/tmp/zk_bench_walk_" + std::to_string(getpid()) + "_" + std::to_string(Rows) + ".db";
    std::remove(Path.c_str());
    TSQLiteConnection c;
    c.SetDatabaseName(U(Path));
    c.SetCreateIfMissing(true);
    c.ExecSQL(u"CREATE TABLE items(id INTEGER, name TEXT, price REAL, sold DATE, active BOOLEAN)");
    c.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
              u"INSERT INTO items SELECT x, 'item number ' || x, x * 0.25, "
              u"date('2024-01-01', '+' || (x % 365) || ' days'), x % 2 FROM n",
              {Variant(Rows)});
  }
  ~TBenchDatabase() { std::remove(Path.c_str()); }
};

const TBenchDatabase& Database(int64_t Rows) {
  static std::map<int64_t, std::unique_ptr<TBenchDatabase>> dbs;
  auto& db = dbs[Rows];
  if (!db) db = std::make_unique<TBenchDatabase>(Rows);
  return *db;
}

using zkbench::PeakRssMiB;

void BM_SQLiteWalk(benchmark::State& State) {
  const int64_t rows = State.range(0);
  const auto mode = static_cast<TZKReportRecordCountMode>(State.range(1));
  const TBenchDatabase& db = Database(rows);
  TSQLiteConnection conn;
  conn.SetDatabaseName(U(db.Path));
  conn.Open();
  int64_t records = 0;
  double checksum = 0;
  for (auto _ : State) {
    auto q = std::make_unique<TSQLiteQuery>();
    q->SetConnection(&conn);
    q->SetSQLText(u"SELECT id, name, price, sold, active FROM items");
    TZKReportDBQueryProcessor p(q.release(), true, mode);
    if (!p.Execute()) {
      State.SkipWithError("Execute failed");
      break;
    }
    void* id = p.GetField(u"id");
    void* name = p.GetField(u"name");
    void* price = p.GetField(u"price");
    void* sold = p.GetField(u"sold");
    void* active = p.GetField(u"active");
    const int32_t count = p.GetRecordCount();
    for (int32_t i = 0; i < count; ++i) {
      checksum += static_cast<double>(p.GetAsInteger(id));
      checksum += static_cast<double>(p.GetAsString(name).size());
      checksum += p.GetAsFloat(price);
      checksum += p.GetAsDateTime(sold);
      checksum += p.GetAsBoolean(active) ? 1 : 0;
      ++records;
      if (!p.MoveToNextRecord()) break;
    }
  }
  benchmark::DoNotOptimize(checksum);
  State.SetItemsProcessed(records);
  State.counters["peak_rss_MiB"] = PeakRssMiB();
}

BENCHMARK(BM_SQLiteWalk)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->ArgNames({"rows", "mode"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
