// Generates a report from a template with a root data query and four
// formatted data fields per record (an integer padded to six digits, money
// with thousands separators, a date, a Boolean with its own words), over the
// in-memory dataset and over SQLite, at 1,000, 10,000 and 100,000 records.
//
// Reported per run: the time per record (sec_per_record), records per
// second, and the peak resident memory of the run (peak_rss_MiB: the high
// water mark is reset before each benchmark where the system allows it, so
// each size shows its own peak). The fitted complexity (BigO, RMS) shows how
// the cost grows with the record count; it must be linear, O(N) with a small
// RMS.
//
// Run one family at a time for clean memory figures, e.g.
//   bench_generation_bench --benchmark_filter=SQLite
#include <benchmark/benchmark.h>

#include "BenchMemory.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/MemDataSet.h"
#include "db/SQLiteDataSet.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/SysUtils.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

namespace {

using namespace zk;

const char16_t* const RecordLine =
    u"No. {id int \"decimal6\"}: {price float \"#,##0.00\"} on {sold date \"yyyy-mm-dd\"}, active {active bool "
    u"\"yes;no\"}";

using zkbench::PeakRssMiB;
using zkbench::ResetPeakRss;

// ---- data ----------------------------------------------------------------------------------

// One SQLite database file per record count, made on first use and removed at exit.
struct TBenchDatabase {
  std::string Path;
  explicit TBenchDatabase(int64_t Rows) {
    Path = "/tmp/zk_bench_generation_" + std::to_string(getpid()) + "_" + std::to_string(Rows) + ".db";
    std::remove(Path.c_str());
    TSQLiteConnection c;
    c.SetDatabaseName(U(Path));
    c.SetCreateIfMissing(true);
    c.ExecSQL(u"CREATE TABLE items(id INTEGER, price REAL, sold DATE, active BOOLEAN)");
    c.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
              u"INSERT INTO items SELECT x, x * 12.25, date('2024-01-01', '+' || (x % 365) || ' days'), x % 2 FROM n",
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

// The same records in an in-memory dataset.
std::unique_ptr<TMemDataSet> MemoryRecords(int64_t Rows) {
  auto ds = std::make_unique<TMemDataSet>();
  ds->AddFieldDef(u"id", ftInteger);
  ds->AddFieldDef(u"price", ftFloat);
  ds->AddFieldDef(u"sold", ftDate);
  ds->AddFieldDef(u"active", ftBoolean);
  ds->Open();
  const TDateTime start = EncodeDate(2024, 1, 1);
  for (int64_t x = 1; x <= Rows; ++x)
    ds->AppendRecord({Variant(static_cast<int32_t>(x)), Variant(static_cast<double>(x) * 12.25),
                      Variant::FromDate(start + static_cast<double>(x % 365)), Variant(x % 2 == 1)});
  return ds;
}

// ---- the run -----------------------------------------------------------------------------------

void BuildTemplate(TCustomScrivane& Doc, const UnicodeString& RootQuery) {
  Doc.Clear();
  ZKReportSetRootDataQuery(&Doc, RootQuery, false);
  Doc.GetZKData()->AddNLW(RecordLine, 0, 0);
}

// Generates the template over Provider once per iteration; the template is
// built outside the timed part, the report freed there too.
void RunGeneration(benchmark::State& State, TZKReportDataProvider& Provider, const UnicodeString& RootQuery) {
  const int64_t rows = State.range(0);
  TZKReportGenerator gen;
  gen.SetDataProvider(&Provider);
  int errors = 0;
  std::string firstError;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject*,
                    bool&) {
    if (errors++ == 0) firstError = "error " + std::to_string(Code) + ": " + ToUtf8(Text);
  };
  const bool peakReset = ResetPeakRss();
  for (auto _ : State) {
    State.PauseTiming();
    auto doc = std::make_unique<TCustomScrivane>();
    BuildTemplate(*doc, RootQuery);
    State.ResumeTiming();
    const bool ok = gen.Execute(doc.get(), false);
    State.PauseTiming();
    // One paragraph per record, and no error: the run did the whole job.
    int paragraphs = 0;
    TCustomZKData* data = doc->GetZKData();
    for (int i = 0; i < data->GetItemCount(); ++i)
      if (data->IsParaStart(i)) ++paragraphs;
    if (!ok || errors != 0 || paragraphs != rows) {
      static std::string message;
      message = "the report is not the expected one: " + std::to_string(paragraphs) + " paragraphs, " +
                std::to_string(errors) + " errors" + (firstError.empty() ? "" : ", first " + firstError);
      State.SkipWithError(message.c_str());
      break;
    }
    doc.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * rows);
  State.SetComplexityN(rows);
  State.counters["sec_per_record"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  State.counters["peak_rss_MiB"] = PeakRssMiB();
  State.counters["peak_reset"] = peakReset ? 1 : 0;
}

void BM_GenerateFromMemory(benchmark::State& State) {
  std::unique_ptr<TMemDataSet> records = MemoryRecords(State.range(0));
  TZKReportDBDataProvider provider;
  TZKDataSetItem* item = provider.GetDataSets()->Add();
  item->SetName(u"items");
  item->SetDataSet(records.get());
  RunGeneration(State, provider, u"items");
}

void BM_GenerateFromSQLite(benchmark::State& State) {
  const TBenchDatabase& db = Database(State.range(0));
  TSQLiteConnection conn;
  conn.SetDatabaseName(U(db.Path));
  conn.Open();
  TZKReportDBDataProvider provider;
  provider.OnCreateDataSet = [&conn](TObject*, const UnicodeString& Query, TDataSet*& DataSet, bool& DestroyAfterUse,
                                     TZKReportRecordCountMode&) {
    auto q = std::make_unique<TSQLiteQuery>();
    q->SetConnection(&conn);
    q->SetSQLText(Query);
    DataSet = q.release();
    DestroyAfterUse = true;
  };
  RunGeneration(State, provider, u"SELECT id, price, sold, active FROM items ORDER BY id");
}

BENCHMARK(BM_GenerateFromMemory)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->ArgName("records")
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_GenerateFromSQLite)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->ArgName("records")
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
