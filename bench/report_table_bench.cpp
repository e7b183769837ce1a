// Generates the orders report — a title, one report table whose rule row is
// repeated per order, and a "Total:" line summed by the rule's scripts — over
// an in-memory dataset and over SQLite, at 1,000 to 1,000,000 orders;
// and saves the generated report as DOCX and as HTML.
//
// The template is built here the way the orders example builds its own
// (header "Id | Customer | Date | Qty | Price | Amount", Price and Amount with
// two decimals through the fields' formats, Amount as the expression
// qty*price, %total summed in the after-record script).
//
// Reported per run: the time per order (sec_per_record), orders per second,
// and the peak resident memory (peak_rss_MiB; the high-water mark is reset
// before each benchmark where the system allows it). The fitted complexity
// (BigO, RMS) shows how the cost grows with the number of orders; it must be
// linear, O(N) with a small RMS.
//
// Run one family at a time for clean memory figures, e.g.
//   bench_report_table_bench --benchmark_filter=GenerateFromSQLite
#include <benchmark/benchmark.h>

#include "BenchMemory.h"
#include "BenchOrders.h"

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
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableRules.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"
#include "scrivane/DocxWriter.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

namespace {

using namespace zk;

const char16_t* const OrdersSQL = u"SELECT id, customer, order_date, qty, price FROM orders";

using zkbench::PeakRssMiB;
using zkbench::ResetPeakRss;

// ---- data ----------------------------------------------------------------------------------

// The customer of order Id, from a short list of names in several scripts.
const char16_t* CustomerOf(int64_t Id) {
  static const char16_t* const names[] = {u"Zoë Ångström",        u"Jürgen Müller", u"Łucja Żółkiewska",
                                          u"Νίκος Παπαδόπουλος", u"Amélie O'Brien", u"山田 花子"};
  return names[Id % 6];
}

// One SQLite database file per order count, made on first use and removed at exit.
struct TOrdersDatabase {
  std::string Path;
  explicit TOrdersDatabase(int64_t Rows) {
    Path = "/tmp/zk_bench_orders_" + std::to_string(getpid()) + "_" + std::to_string(Rows) + ".db";
    std::remove(Path.c_str());
    TSQLiteConnection c;
    c.SetDatabaseName(U(Path));
    c.SetCreateIfMissing(true);
    c.ExecSQL(u"CREATE TABLE customers(n INTEGER, name TEXT)");
    for (int i = 0; i < 6; ++i)
      c.ExecSQL(u"INSERT INTO customers VALUES (?1, ?2)", {Variant(i), Variant(UnicodeString(CustomerOf(i)))});
    c.ExecSQL(
        u"CREATE TABLE orders(id INTEGER PRIMARY KEY, customer TEXT, order_date DATE, qty INTEGER, price MONEY)");
    c.ExecSQL(u"WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < ?1) "
              u"INSERT INTO orders SELECT x, (SELECT name FROM customers WHERE n = x % 6), "
              u"date('2024-01-01', '+' || (x % 700) || ' days'), 1 + x % 20, (100 + (x * 37) % 9900) / 100.0 FROM n",
              {Variant(Rows)});
  }
  ~TOrdersDatabase() { std::remove(Path.c_str()); }
};

const TOrdersDatabase& Database(int64_t Rows) {
  static std::map<int64_t, std::unique_ptr<TOrdersDatabase>> dbs;
  auto& db = dbs[Rows];
  if (!db) db = std::make_unique<TOrdersDatabase>(Rows);
  return *db;
}

// The same orders in an in-memory dataset (dates as text, as SQLite gives them).
std::unique_ptr<TMemDataSet> MemoryOrders(int64_t Rows) {
  auto ds = std::make_unique<TMemDataSet>();
  ds->AddFieldDef(u"id", ftInteger);
  ds->AddFieldDef(u"customer", ftWideString, 64);
  ds->AddFieldDef(u"order_date", ftWideString, 10);
  ds->AddFieldDef(u"qty", ftInteger);
  ds->AddFieldDef(u"price", ftFloat);
  ds->Open();
  const TDateTime start = EncodeDate(2024, 1, 1);
  for (int64_t x = 1; x <= Rows; ++x)
    ds->AppendRecord({Variant(static_cast<int32_t>(x)), Variant(UnicodeString(CustomerOf(x))),
                      Variant(FormatDateTime(u"yyyy-mm-dd", start + static_cast<double>(x % 700))),
                      Variant(static_cast<int32_t>(1 + x % 20)),
                      Variant(static_cast<double>(100 + (x * 37) % 9900) / 100.0)});
  return ds;
}

// ---- the template ----------------------------------------------------------------------------

enum { tsBody, tsTitle, tsHeader, tsTotal };
enum { psBody, psTitle, psRight, psCenter, psTotal };

void SetUpStyles(TZKStyle& Style) {
  TZKTextStyles& text = Style.GetTextStyles();
  text.Clear();
  TZKTextStyle* body = text.Add();
  body->SetStyleName(u"Body");
  body->SetFontName(u"sans-serif");
  body->SetSize(10);
  TZKTextStyle* title = text.Add();
  title->Assign(body);
  title->SetStyleName(u"Title");
  title->SetSize(18);
  title->SetStyle({zkfsBold});
  TZKTextStyle* header = text.Add();
  header->Assign(body);
  header->SetStyleName(u"Header");
  header->SetStyle({zkfsBold});
  header->SetColor(TAlphaColors::White);
  TZKTextStyle* total = text.Add();
  total->Assign(body);
  total->SetStyleName(u"Total");
  total->SetStyle({zkfsBold});

  TZKParaStyles& para = Style.GetParaStyles();
  para.Clear();
  para.Add()->SetStyleName(u"Body");
  para.Add()->SetStyleName(u"Title");
  TZKParaStyle* right = para.Add();
  right->SetStyleName(u"Right");
  right->SetAlignment(zkaRight);
  TZKParaStyle* center = para.Add();
  center->SetStyleName(u"Center");
  center->SetAlignment(zkaCenter);
  para.Add()->SetStyleName(u"Total");
}

struct TColumn {
  const char16_t* Header;
  const char16_t* Field;
  int Para;
};

const TColumn Columns[] = {
    {u"Id", u"{id}", psRight},
    {u"Customer", u"{customer}", psBody},
    {u"Date", u"{order_date}", psCenter},
    {u"Qty", u"{qty}", psRight},
    {u"Price", u"{price float \"0.00\"}", psRight},
    {u"Amount", u"{=qty*price float \"0.00\"}", psRight},
};
constexpr int ColCount = sizeof(Columns) / sizeof(Columns[0]);

void BuildOrdersTemplate(TCustomScrivane& Doc, const UnicodeString& DataQuery) {
  Doc.Clear();
  SetUpStyles(*Doc.GetStyle());
  TCustomZKData* d = Doc.GetZKData();
  d->AddNLW(u"Orders report", tsTitle, psTitle);
  std::unique_ptr<TZKReportTableItemInfo> table = TZKReportTableItemInfo::CreateEx(2, ColCount, d);
  table->SetBorderWidth(1);
  table->SetCellBorderWidth(1);
  table->SetHeadingRowCount(1);
  for (int c = 0; c < ColCount; ++c) {
    TZKReportTableCellData* head = table->GetReportCells(0, c);
    head->Clear();
    head->AddNLW(Columns[c].Header, tsHeader, Columns[c].Para);
    head->SetColor(0xFF1A4D7A);
    TZKReportTableCellData* cell = table->GetReportCells(1, c);
    cell->Clear();
    cell->AddNLW(Columns[c].Field, tsBody, Columns[c].Para);
  }
  TZKRowGenerationRule* rule = table->GetRowGenerationRules()->Add();
  rule->SetDataQuery(DataQuery);
  rule->SetFirstRow(1);
  rule->SetRowCount(1);
  TStringList start;
  start.SetText(u"set %total = 0");
  rule->SetScript(zkrsOnStart, &start);
  TStringList after;
  after.SetText(u"set %total = tonumber(%total) + qty * price");
  rule->SetScript(zkrsAfterRecord, &after);
  d->AddItem(u"", std::move(table));
  d->AddNLW(u"Total: {=tonumber(%total) float \"0.00\"}", tsTotal, psTotal);
}

TZKReportTableItemInfo* FindTable(TCustomScrivane& Doc) {
  TCustomZKData* d = Doc.GetZKData();
  for (int i = 0; i < d->GetItemCount(); ++i)
    if (auto* t = ObjectAs<TZKReportTableItemInfo>(d->GetItem(i))) return t;
  return nullptr;
}

// ---- the runs ----------------------------------------------------------------------------------

void SetCounters(benchmark::State& State, bool PeakReset) {
  const int64_t rows = State.range(0);
  State.SetItemsProcessed(State.iterations() * rows);
  State.SetComplexityN(rows);
  State.counters["sec_per_record"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  State.counters["peak_rss_MiB"] = PeakRssMiB();
  State.counters["peak_reset"] = PeakReset ? 1 : 0;
}

// Generates the orders report over Provider into Doc, and checks the result:
// one table row per order below the header, no error, the rule processed.
// Answers false (after SkipWithError) when the report is not the expected one.
bool GenerateOnce(benchmark::State& State, TZKReportGenerator& Gen, TCustomScrivane& Doc, int& Errors,
                  const std::string& FirstError) {
  const bool ok = Gen.Execute(&Doc, false);
  TZKReportTableItemInfo* table = FindTable(Doc);
  const int64_t rows = State.range(0);
  if (!ok || Errors != 0 || !table || table->GetRowCount() != rows + 1) {
    static std::string message;
    message = "the report is not the expected one: " + std::to_string(table ? table->GetRowCount() : -1) +
              " rows, " + std::to_string(Errors) + " errors" + (FirstError.empty() ? "" : ", first " + FirstError);
    State.SkipWithError(message.c_str());
    return false;
  }
  return true;
}

void RunGeneration(benchmark::State& State, TZKReportDataProvider& Provider, const UnicodeString& DataQuery) {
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
    BuildOrdersTemplate(*doc, DataQuery);
    State.ResumeTiming();
    const bool ok = GenerateOnce(State, gen, *doc, errors, firstError);
    State.PauseTiming();
    if (!ok) break;
    doc.reset();
    State.ResumeTiming();
  }
  SetCounters(State, peakReset);
}

// A provider of SQL queries on one SQLite connection.
struct TSQLiteOrders {
  TSQLiteConnection Conn;
  TZKReportDBDataProvider Provider;
  explicit TSQLiteOrders(int64_t Rows) {
    Conn.SetDatabaseName(U(Database(Rows).Path));
    Conn.Open();
    Provider.OnCreateDataSet = [this](TObject*, const UnicodeString& Query, TDataSet*& DataSet,
                                      bool& DestroyAfterUse, TZKReportRecordCountMode&) {
      auto q = std::make_unique<TSQLiteQuery>();
      q->SetConnection(&Conn);
      q->SetSQLText(Query);
      DataSet = q.release();
      DestroyAfterUse = true;
    };
  }
};

void BM_GenerateFromMemory(benchmark::State& State) {
  std::unique_ptr<TMemDataSet> orders = MemoryOrders(State.range(0));
  TZKReportDBDataProvider provider;
  TZKDataSetItem* item = provider.GetDataSets()->Add();
  item->SetName(u"orders");
  item->SetDataSet(orders.get());
  RunGeneration(State, provider, u"orders");
}

void BM_GenerateFromSQLite(benchmark::State& State) {
  TSQLiteOrders db(State.range(0));
  RunGeneration(State, db.Provider, OrdersSQL);
}

// Saving a generated report (generated once, outside the timed part).
enum TOutput { otDocx, otHTML };

void RunSave(benchmark::State& State, TOutput Output) {
  TSQLiteOrders db(State.range(0));
  TZKReportGenerator gen;
  gen.SetDataProvider(&db.Provider);
  int errors = 0;
  std::string firstError;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject*,
                    bool&) {
    if (errors++ == 0) firstError = "error " + std::to_string(Code) + ": " + ToUtf8(Text);
  };
  TCustomScrivane doc;
  BuildOrdersTemplate(doc, OrdersSQL);
  if (!GenerateOnce(State, gen, doc, errors, firstError)) return;
  const bool peakReset = ResetPeakRss();
  int64_t bytes = 0;
  for (auto _ : State) {
    TMemoryStream out;
    if (Output == otDocx) {
      SaveDocX(*doc.GetZKData(), out);
    } else {
      TZKHTMLSavingData saving;
      saving.Title = u"Orders report";
      saving.ImagesAsDataURIs = true;
      SaveHTML(doc, out, saving);
    }
    bytes = out.GetSize();
    benchmark::DoNotOptimize(bytes);
  }
  SetCounters(State, peakReset);
  State.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}

void BM_SaveDocx(benchmark::State& State) { RunSave(State, otDocx); }
void BM_SaveHTML(benchmark::State& State) { RunSave(State, otHTML); }

#define ZK_ORDERS_BENCH(fn) ZK_BENCH_THOUSAND_TO_MILLION(fn, "orders")

ZK_ORDERS_BENCH(BM_GenerateFromMemory);
ZK_ORDERS_BENCH(BM_GenerateFromSQLite);
ZK_ORDERS_BENCH(BM_SaveDocx);
ZK_ORDERS_BENCH(BM_SaveHTML);

}  // namespace

BENCHMARK_MAIN();
