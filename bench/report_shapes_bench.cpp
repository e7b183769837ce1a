// Generation of report shapes other than one flat table, over SQLite, so
// that making one shape faster is seen not to make another slower:
//
//  - MasterDetail: a report table of customers with their orders (a rule
//    with a nested rule, the customer's name merged down its block), a
//    colour scale on the amount column and a bar visualizer on the quantity
//    column; the argument is the number of orders (ten per customer).
//  - FieldParagraphs: one paragraph per record of the document's data query,
//    with a dozen field codes of every kind (text, padded integer, money
//    with separators, date, Boolean words, expressions, a condition).
//  - Letters: the letters of examples/letters (a page per customer with
//    conditions, inner queries and spelled-out amounts) over the example
//    database copied until it has the given number of customers.
//
// The template is built outside the timed part, the report freed inside.
// Reported: us_per_record (microseconds per order, record or letter) and
// peak_per_row_B (growth of the resident set at its peak, per record).
//
//   bench_report_shapes_bench --benchmark_filter=MasterDetail
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "BenchMemory.h"
#include "common/ExampleDatabase.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableRules.h"
#include "letters/LettersTemplate.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"
#include "visualizers/fmxZKReportValueVisualizer.h"

namespace {

using namespace zk;
using namespace zkexample;

// ---- running ------------------------------------------------------------------------------------

// Runs Build (untimed) and the generation over Db (timed) once per
// iteration; Check tells whether the report is the expected one.
void Run(benchmark::State& State, const std::string& Db, int64_t Records,
         const std::function<void(TCustomScrivane&)>& Build,
         const std::function<bool(TCustomScrivane&)>& Check) {
  TExampleSQLiteProvider provider(Db);
  TZKReportGenerator gen;
  gen.SetDataProvider(&provider);
  int errors = 0;
  std::string firstError;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject*,
                    bool&) {
    if (errors++ == 0) firstError = "error " + std::to_string(Code) + ": " + ToUtf8(Text);
  };
  double growth = 0, seconds = 0;
  for (auto _ : State) {
    auto doc = std::make_unique<TCustomScrivane>();
    Build(*doc);
    malloc_trim(0);
    zkbench::ResetPeakRss();
    const double before = zkbench::CurrentRssMiB();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ok = gen.Execute(doc.get(), false);
    const bool expected = ok && errors == 0 && Check(*doc);
    doc.reset();
    const auto t1 = std::chrono::steady_clock::now();
    if (!expected) {
      static std::string message;
      message = "the report is not the expected one (" + std::to_string(errors) + " errors" +
                (firstError.empty() ? "" : ", first " + firstError) + ")";
      std::fprintf(stderr, "%s\n", message.c_str());
      State.SkipWithError(message.c_str());
      break;
    }
    const double took = std::chrono::duration<double>(t1 - t0).count();
    State.SetIterationTime(took);
    seconds += took;
    growth = std::max(growth, zkbench::PeakRssMiB() - before);
  }
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(State.iterations(), 1));
  State.SetItemsProcessed(State.iterations() * Records);
  State.SetComplexityN(Records);
  State.counters["us_per_record"] = seconds * 1e6 / iterations / static_cast<double>(Records);
  State.counters["peak_per_row_B"] = growth * 1024.0 * 1024.0 / static_cast<double>(Records);
}

// A database file per shape and size, made on first use and removed at exit.
struct TBenchDb {
  std::string Path;
  TBenchDb(const std::string& Name, int64_t N, const std::function<void(TSQLiteConnection&)>& Fill) {
    Path = "/tmp/zk_bench_shapes_" + std::to_string(getpid()) + "_" + Name + "_" + std::to_string(N) + ".db";
    std::remove(Path.c_str());
    TSQLiteConnection c;
    c.SetDatabaseName(U(Path));
    c.SetCreateIfMissing(true);
    c.Open();
    Fill(c);
    c.Close();
  }
  ~TBenchDb() { std::remove(Path.c_str()); }
};

const std::string& Db(const std::string& Name, int64_t N, const std::function<void(TSQLiteConnection&)>& Fill) {
  static std::map<std::string, std::unique_ptr<TBenchDb>> made;
  auto& d = made[Name + std::to_string(N)];
  if (!d) d = std::make_unique<TBenchDb>(Name, N, Fill);
  return d->Path;
}

// ---- master-detail with a colour scale and a visualizer ---------------------------------------

void FillMasterDetail(TSQLiteConnection& C, int64_t Orders) {
  C.ExecSQL(u"CREATE TABLE customers(id INTEGER PRIMARY KEY, name TEXT)");
  C.ExecSQL(u"CREATE TABLE orders(id INTEGER PRIMARY KEY, customer_id INTEGER, item TEXT, qty INTEGER, price REAL)");
  C.ExecSQL(u"CREATE INDEX orders_customer ON orders(customer_id)");
  C.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
            u"INSERT INTO customers SELECT x, 'Customer ' || x || ' & Søns' FROM n",
            {Variant(Orders / 10)});
  C.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
            u"INSERT INTO orders SELECT x, 1 + (x - 1) / 10, 'item ' || (x % 37), 1 + x % 20, "
            u"(100 + (x * 37) % 9900) / 100.0 FROM n",
            {Variant(Orders)});
}

void BuildMasterDetail(TCustomScrivane& Doc) {
  Doc.Clear();
  TCustomZKData* d = Doc.GetZKData();
  auto table = TZKReportTableItemInfo::CreateEx(3, 4, d);
  TZKReportTableItemInfo* t = table.get();
  d->AddNLW(u"Customers and their orders", 0, 0);
  d->AddItem(u"", std::move(table));
  const char* texts[3][4] = {{"Customer", "Item", "Qty", "Amount"},
                             {"{name}", "{item}", "{qty}", "{=qty*price float \"#,##0.00\"}"},
                             {"Total", "", "", "{%total}"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c) t->GetCells(r, c)->SetItemTextW(0, U(texts[r][c]));
  for (int c = 0; c < 4; ++c) t->GetCells(0, c)->SetColor(0xFF336699);
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"=qty*price");
  auto* bar = t->GetBackgroundVisualizers()->Add<TZKReportBarVisualizer>();
  bar->SetValueString(u"qty");
  bar->SetMinValue(Variant(0));
  bar->SetMaxValue(Variant(20));
  t->GetReportCells(1, 3)->SetColorChangerId(scale->GetId());
  t->GetReportCells(1, 2)->SetVisualizerId(bar->GetId());
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"SELECT id, name FROM customers ORDER BY id");
  TZKRowGenerationNestedRule* nested = rule->GetSubRules()->Add();
  nested->SetDataQuery(u"SELECT item, qty, price FROM orders WHERE customer_id = {id} ORDER BY id");
  nested->SetSkipLeftColCount(1);
  TStringList start;
  start.SetText(u"set %total = 0");
  rule->SetScript(zkrsOnStart, &start);
}

TZKReportTableItemInfo* FirstTable(TCustomScrivane& Doc) {
  TCustomZKData* d = Doc.GetZKData();
  for (int i = 0; i < d->GetItemCount(); ++i)
    if (auto* t = ObjectAs<TZKReportTableItemInfo>(d->GetItem(i))) return t;
  return nullptr;
}

void BM_MasterDetail(benchmark::State& State) {
  const int64_t orders = State.range(0);
  const std::string& db = Db("md", orders, [&](TSQLiteConnection& C) { FillMasterDetail(C, orders); });
  Run(State, db, orders, BuildMasterDetail, [&](TCustomScrivane& Doc) {
    TZKReportTableItemInfo* t = FirstTable(Doc);
    return t && t->GetRowCount() == orders + 2;
  });
}

// ---- paragraphs full of field codes -----------------------------------------------------------

void FillRecords(TSQLiteConnection& C, int64_t Rows) {
  C.ExecSQL(u"CREATE TABLE items(id INTEGER PRIMARY KEY, name TEXT, city TEXT, price REAL, qty INTEGER, "
            u"sold DATE, active BOOLEAN, note TEXT)");
  C.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
            u"INSERT INTO items SELECT x, 'Name ' || x, CASE x % 3 WHEN 0 THEN 'Malmö' WHEN 1 THEN 'Köln' "
            u"ELSE 'Łódź' END, (x * 7919 % 1000000) / 100.0, x % 50, date('2024-01-01', '+' || (x % 365) || "
            u"' days'), x % 2, CASE WHEN x % 5 = 0 THEN NULL ELSE 'note <' || x || '>' END FROM n",
            {Variant(Rows)});
}

const char16_t* const FieldLine =
    u"No. {id int \"decimal6\"}: {name} of {city}, {qty} at {price float \"#,##0.00\"} = "
    u"{=qty*price float \"#,##0.00\"} on {sold date \"d mmmm yyyy\"}, {active bool \"yes;no\"}, "
    u"{$ifdef note}{note}{$else}no note{$endif}; running {=id*2}, {=upper(city)}, {=id+1}.";

void BuildFieldParagraphs(TCustomScrivane& Doc) {
  Doc.Clear();
  ZKReportSetRootDataQuery(&Doc, u"SELECT id, name, city, price, qty, sold, active, note FROM items ORDER BY id",
                           false);
  Doc.GetZKData()->AddNLW(FieldLine, 0, 0);
}

void BM_FieldParagraphs(benchmark::State& State) {
  const int64_t rows = State.range(0);
  const std::string& db = Db("fp", rows, [&](TSQLiteConnection& C) { FillRecords(C, rows); });
  Run(
      State, db, rows,
      [](TCustomScrivane& Doc) { BuildFieldParagraphs(Doc); },
      [&](TCustomScrivane& Doc) {
        int paragraphs = 0;
        TCustomZKData* d = Doc.GetZKData();
        for (int i = 0; i < d->GetItemCount(); ++i)
          if (d->IsParaStart(i)) ++paragraphs;
        return paragraphs == rows;
      });
}

// ---- letters ------------------------------------------------------------------------------------

// The example database with its customers (and their orders and order
// lines) copied until there are Letters customers.
void FillLetters(const std::string& Path, int64_t Letters) {
  CreateDatabaseFromScript(ExampleScriptPath(), Path);
  TSQLiteConnection c;
  c.SetDatabaseName(U(Path));
  c.Open();
  const int64_t base = 6;
  const int64_t copies = (Letters + base - 1) / base;
  c.ExecSQL(u"CREATE TABLE k(x INTEGER)");
  c.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) INSERT INTO k SELECT x FROM n",
            {Variant(copies - 1)});
  c.ExecSQL(u"INSERT INTO customers SELECT c.id + k.x * 100, c.name, c.city, c.email, c.customer_since, c.photo "
            u"FROM customers c, k WHERE c.id <= 6");
  c.ExecSQL(u"INSERT INTO orders SELECT o.id + k.x * 100, o.customer_id + k.x * 100, o.customer, o.order_date, "
            u"o.shipped, o.qty, o.price, o.paid FROM orders o, k WHERE o.id < 100");
  c.ExecSQL(u"INSERT INTO order_lines SELECT l.id + k.x * 100, l.order_id + k.x * 100, l.product, l.qty "
            u"FROM order_lines l, k WHERE l.id < 100");
  // The letters' inner queries look orders up by customer and lines by order.
  c.ExecSQL(u"CREATE INDEX orders_customer ON orders(customer_id)");
  c.ExecSQL(u"CREATE INDEX lines_order ON order_lines(order_id)");
  c.ExecSQL(u"DELETE FROM customers WHERE id NOT IN (SELECT id FROM customers ORDER BY id LIMIT ?1)",
            {Variant(Letters)});
  c.Close();
}

struct TLettersDb {
  std::string Path;
  explicit TLettersDb(int64_t N) {
    Path = "/tmp/zk_bench_shapes_" + std::to_string(getpid()) + "_letters_" + std::to_string(N) + ".db";
    FillLetters(Path, N);
  }
  ~TLettersDb() { std::remove(Path.c_str()); }
};

void BM_Letters(benchmark::State& State) {
  const int64_t letters = State.range(0);
  static std::map<int64_t, std::unique_ptr<TLettersDb>> made;
  auto& db = made[letters];
  if (!db) db = std::make_unique<TLettersDb>(letters);
  Run(
      State, db->Path, letters, [](TCustomScrivane& Doc) { BuildLettersTemplate(Doc); },
      [](TCustomScrivane& Doc) { return Doc.GetZKData()->GetItemCount() > 0; });
}

BENCHMARK(BM_MasterDetail)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->ArgName("orders")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_FieldParagraphs)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->ArgName("records")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_Letters)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->ArgName("letters")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
