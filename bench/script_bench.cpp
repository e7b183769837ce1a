// The per-record cost of a record script and of an expression field, over
// SQLite: the document's data query gives N orders (qty, price) and one
// paragraph per order is generated.
//
//  - Plain: the paragraph "x" and no script (the base).
//  - Script: the same with the scripts of the orders report's rule, "set
//    %total = 0" at the start and "set %total = tonumber(%total) + qty *
//    price" after each record; the total is checked at the end.
//  - Expression: the paragraph {=qty*price float "0.00"} and no script.
//
// us_per_record of Script less that of Plain is what the script costs per
// record; Expression less Plain what the expression field costs.
//
//   bench_script_bench --benchmark_filter='Records(Plain|Script)'
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "common/ExampleDatabase.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/StringList.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

namespace {

using namespace zk;
using namespace zkexample;

// A database of N orders, made on first use and removed at exit.
struct TOrdersDb {
  std::string Path;
  double Total = 0;  // of qty * price, summed in record order
  explicit TOrdersDb(int64_t N) {
    Path = "/tmp/zk_bench_script_" + std::to_string(getpid()) + "_" + std::to_string(N) + ".db";
    std::remove(Path.c_str());
    TSQLiteConnection c;
    c.SetDatabaseName(U(Path));
    c.SetCreateIfMissing(true);
    c.Open();
    c.ExecSQL(u"CREATE TABLE orders(id INTEGER PRIMARY KEY, qty INTEGER, price REAL)");
    c.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
              u"INSERT INTO orders SELECT x, 1 + x % 100, (100 + (x * 37) % 99900) / 100.0 FROM n",
              {Variant(N)});
    c.Close();
    for (int64_t x = 1; x <= N; ++x) Total += static_cast<double>(1 + x % 100) * ((100 + (x * 37) % 99900) / 100.0);
  }
  ~TOrdersDb() { std::remove(Path.c_str()); }
};

const TOrdersDb& Db(int64_t N) {
  static std::map<int64_t, std::unique_ptr<TOrdersDb>> made;
  auto& d = made[N];
  if (!d) d = std::make_unique<TOrdersDb>(N);
  return *d;
}

enum TShape { Plain, Script, Expression };

void Records(benchmark::State& State, TShape Shape) {
  const int64_t n = State.range(0);
  const TOrdersDb& db = Db(n);
  TExampleSQLiteProvider provider(db.Path);
  TZKReportGenerator gen;
  gen.SetDataProvider(&provider);
  int errors = 0;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    ++errors;
  };
  double seconds = 0;
  for (auto _ : State) {
    auto doc = std::make_unique<TCustomScrivane>();
    ZKReportSetRootDataQuery(doc.get(), u"SELECT qty, price FROM orders ORDER BY id", false);
    doc->GetZKData()->AddNLW(Shape == Expression ? u"{=qty*price float \"0.00\"}" : u"x", 0, 0);
    if (Shape == Script) {
      ZKReportSetScriptAsString(doc.get(), zkrsOnStart, u"set %total = 0", false);
      ZKReportSetScriptAsString(doc.get(), zkrsAfterRecord, u"set %total = tonumber(%total) + qty * price", false);
    }
    gen.GetVariables()->Clear();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = gen.Execute(doc.get(), false);
    const auto t1 = std::chrono::steady_clock::now();
    bool expected = ok && errors == 0;
    if (expected && Shape == Script) {
      double total = 0;
      expected = TryStrToFloat(gen.GetVariables()->GetValue(u"total"), total) &&
                 std::fabs(total - db.Total) <= 1e-6 * db.Total;
    }
    if (!expected) {
      State.SkipWithError("the report is not the expected one");
      break;
    }
    const double took = std::chrono::duration<double>(t1 - t0).count();
    State.SetIterationTime(took);
    seconds += took;
  }
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(State.iterations(), 1));
  State.SetItemsProcessed(State.iterations() * n);
  State.counters["us_per_record"] = seconds * 1e6 / iterations / static_cast<double>(n);
}

void BM_RecordsPlain(benchmark::State& State) { Records(State, Plain); }
void BM_RecordsScript(benchmark::State& State) { Records(State, Script); }
void BM_RecordsExpression(benchmark::State& State) { Records(State, Expression); }

}  // namespace

BENCHMARK(BM_RecordsPlain)->Arg(100000)->ArgName("records")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsScript)->Arg(100000)->ArgName("records")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordsExpression)->Arg(100000)->ArgName("records")->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
