// The orders report of examples/orders, whole process, beside a plain loop
// over the same data.
//
// One iteration is what example_orders does for one report: load the
// template examples/orders/orders-template.zkf, open the SQLite database,
// generate (one table row per order, the total summed by the rule's
// scripts), save the report as DOCX or as HTML into a file, and free the
// document. The floor does the least a program can do for the same page:
// one SQLite query, the same table as WordprocessingML (no zip) or HTML,
// written through a 1 MiB buffer into a file. Both run in this binary, so
// that their ratio holds on a machine whose speed drifts.
//
// Counters:
//   us_per_record   microseconds per order (wall time of an iteration / orders)
//   peak_per_row_B  growth of the resident set during an iteration, at its
//                   peak, per order, in bytes (the high-water mark is reset
//                   before each iteration where the system allows it)
//   output_MiB      size of the written file
//
// The data: orders(id, customer, order_date, qty, price, note), made here
// with a fixed seed (customer names with accents, Cyrillic, CJK, "&", "<"
// and quotes; whole-cent prices; qty 1..100). ZK_BENCH_ORDERS_DATA=<folder>
// reads <folder>/n<N>/orders.sqlite instead where that file exists (the
// layout of the side-by-side harness).
//
//   bench_orders_bench --benchmark_filter='Orders(Docx|WmlFloor)/100000'
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "BenchMemory.h"
#include "BenchOrders.h"
#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "orders/OrdersTemplate.h"
#include "rtl/Stream.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKF.h"

namespace {

using namespace zk;
using namespace zkexample;

// ---- data ----------------------------------------------------------------------------------------

const char* const Customers[] = {
    "Zoë Alderbrook",      "Łucja Wiśniewska", "Фёдор Каменев",       "Inés Quiroga",   "Ærlendur Ødvin",
    "Çiğdem Aksoy",        "Đurđa Vuković",    "Θεοδώρα Λιάκου",      "陈静怡",          "佐藤 健一",
    "박서연",              "Hale & Crane",     "Murrow <Dublin>",     "\"Blue Fern\" Ltd", "O'Leary Farms",
    "Ñico Barrameda",      "Þóra Hallsdóttir", "Jiří Kratochvíl",     "Amélie Rousset", "Nguyễn Thị Lan",
    "Tessa Brookfield",    "Owen Marlowe",     "Priya Raman",         "Lena Vogt",      "Marco Bellandi",
};
const char* const Notes[] = {"", "Deliver before noon", "Fragile: glass & ceramics", "Call on arrival <ext. 42>",
                             "Paid in advance", "Use the \"blue\" box"};

// A small fixed-seed generator, so that every run reads the same orders.
struct TRandom {
  uint64_t S;
  uint64_t Next() {
    S += 0x9E3779B97F4A7C15ull;
    uint64_t z = S;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int N) { return static_cast<int>(Next() % static_cast<uint64_t>(N)); }
};

void Check(int Rc, sqlite3* Db, const char* What) {
  if (Rc != SQLITE_OK && Rc != SQLITE_DONE && Rc != SQLITE_ROW) {
    std::fprintf(stderr, "orders_bench: %s: %s\n", What, sqlite3_errmsg(Db));
    std::exit(1);
  }
}

void MakeDatabase(const std::string& Path, int64_t Rows) {
  std::remove(Path.c_str());
  sqlite3* db = nullptr;
  Check(sqlite3_open(Path.c_str(), &db), db, "open");
  Check(sqlite3_exec(db,
                     "CREATE TABLE orders(id INTEGER, customer TEXT, order_date TEXT, qty INTEGER, price REAL, "
                     "note TEXT); BEGIN",
                     nullptr, nullptr, nullptr),
        db, "create");
  sqlite3_stmt* ins = nullptr;
  Check(sqlite3_prepare_v2(db, "INSERT INTO orders VALUES (?1, ?2, ?3, ?4, ?5, ?6)", -1, &ins, nullptr), db,
        "prepare");
  TRandom rnd{20270103};
  for (int64_t i = 1; i <= Rows; ++i) {
    const int day = rnd.Below(6 * 365);
    // 2020-01-01 plus day, as text.
    int y = 2020, d = day;
    while (true) {
      const int len = (y % 4 == 0) ? 366 : 365;
      if (d < len) break;
      d -= len;
      ++y;
    }
    static const int mdays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int m = 0;
    while (true) {
      const int len = mdays[m] + (m == 1 && y % 4 == 0 ? 1 : 0);
      if (d < len) break;
      d -= len;
      ++m;
    }
    char date[40];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m + 1, d + 1);
    sqlite3_bind_int64(ins, 1, i);
    sqlite3_bind_text(ins, 2, Customers[rnd.Below(std::size(Customers))], -1, SQLITE_STATIC);
    sqlite3_bind_text(ins, 3, date, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(ins, 4, 1 + rnd.Below(100));
    sqlite3_bind_double(ins, 5, (50 + rnd.Below(99950)) / 100.0);
    sqlite3_bind_text(ins, 6, Notes[rnd.Below(std::size(Notes))], -1, SQLITE_STATIC);
    Check(sqlite3_step(ins), db, "insert");
    sqlite3_reset(ins);
  }
  sqlite3_finalize(ins);
  Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  sqlite3_close(db);
}

// One database per order count: the harness's file when it is there, else
// one made on first use and removed at exit.
struct TOrdersData {
  std::string Path;
  bool Own = false;
  explicit TOrdersData(int64_t Rows) {
    if (const char* dir = std::getenv("ZK_BENCH_ORDERS_DATA")) {
      const std::string p = std::string(dir) + "/n" + std::to_string(Rows) + "/orders.sqlite";
      if (std::filesystem::exists(p)) {
        Path = p;
        return;
      }
    }
    Path = "/tmp/zk_bench_orders_" + std::to_string(getpid()) + "_" + std::to_string(Rows) + ".sqlite";
    MakeDatabase(Path, Rows);
    Own = true;
  }
  ~TOrdersData() {
    if (Own) std::remove(Path.c_str());
  }
};

const std::string& OrdersData(int64_t Rows) {
  static std::map<int64_t, std::unique_ptr<TOrdersData>> made;
  auto& d = made[Rows];
  if (!d) d = std::make_unique<TOrdersData>(Rows);
  return d->Path;
}

std::string OutputPath(const char* Ext) {
  return "/tmp/zk_bench_orders_out_" + std::to_string(getpid()) + Ext;
}

// ---- counters ------------------------------------------------------------------------------------

// Times each iteration by hand (manual time), and keeps the largest growth
// of the resident set over the iterations.
template <typename Fn>
void Measure(benchmark::State& State, const char* Ext, Fn Run) {
  const int64_t rows = State.range(0);
  const std::string out = OutputPath(Ext);
  double growth = 0, seconds = 0;
  for (auto _ : State) {
    // Memory freed by an earlier run goes back to the system first, so
    // that the growth is this run's.
    malloc_trim(0);
    zkbench::ResetPeakRss();
    const double before = zkbench::CurrentRssMiB();
    const auto t0 = std::chrono::steady_clock::now();
    if (!Run(out)) {
      State.SkipWithError("the report was not produced");
      break;
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double took = std::chrono::duration<double>(t1 - t0).count();
    State.SetIterationTime(took);
    seconds += took;
    growth = std::max(growth, zkbench::PeakRssMiB() - before);
  }
  State.SetItemsProcessed(State.iterations() * rows);
  State.SetComplexityN(rows);
  const double iterations = static_cast<double>(std::max<benchmark::IterationCount>(State.iterations(), 1));
  State.counters["us_per_record"] = seconds * 1e6 / iterations / static_cast<double>(rows);
  State.counters["peak_per_row_B"] = growth * 1024.0 * 1024.0 / static_cast<double>(rows);
  std::error_code ec;
  State.counters["output_MiB"] = static_cast<double>(std::filesystem::file_size(out, ec)) / (1024.0 * 1024.0);
  std::remove(out.c_str());
}

// ---- the report ----------------------------------------------------------------------------------

bool RunReport(const std::string& Db, const std::string& Out) {
  auto doc = std::make_unique<TCustomScrivane>();
  {
    TFileStream file(UTF8ToString(OrdersTemplatePath()), fmOpenRead);
    LoadZKFFromStream(*doc, file);
  }
  TExampleSQLiteProvider provider(Db);
  TZKReportGenerator gen;
  gen.SetDataProvider(&provider);
  int errors = 0;
  gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    ++errors;
  };
  if (!gen.Execute(doc.get(), false) || errors != 0) return false;
  SaveDocument(*doc, Out, "Orders report");
  return true;
}

void BM_OrdersDocx(benchmark::State& State) {
  const std::string& db = OrdersData(State.range(0));
  Measure(State, ".docx", [&](const std::string& Out) { return RunReport(db, Out); });
}

void BM_OrdersHTML(benchmark::State& State) {
  const std::string& db = OrdersData(State.range(0));
  Measure(State, ".html", [&](const std::string& Out) { return RunReport(db, Out); });
}

// ---- the floor -----------------------------------------------------------------------------------

// A file written through a 1 MiB buffer.
class TBufferedFile {
 public:
  explicit TBufferedFile(const std::string& Path) : F(std::fopen(Path.c_str(), "wb")) {}
  ~TBufferedFile() { Close(); }
  bool Ok() const { return F != nullptr; }
  void Put(const char* S, size_t N) {
    if (Used + N > sizeof Buf) Flush();
    if (N > sizeof Buf) {
      std::fwrite(S, 1, N, F);
      return;
    }
    std::memcpy(Buf + Used, S, N);
    Used += N;
  }
  void Put(const char* S) { Put(S, std::strlen(S)); }
  template <size_t K>
  void Lit(const char (&S)[K]) {
    Put(S, K - 1);
  }
  void Int(int64_t V) {
    char b[24];
    auto r = std::to_chars(b, b + sizeof b, V);
    Put(b, static_cast<size_t>(r.ptr - b));
  }
  void Fixed2(double V) {
    char b[64];
    auto r = std::to_chars(b, b + sizeof b, V, std::chars_format::fixed, 2);
    Put(b, static_cast<size_t>(r.ptr - b));
  }
  // Text with the characters markup reserves written as entities.
  void Escaped(const unsigned char* S) {
    if (!S) return;
    const unsigned char* run = S;
    for (; *S; ++S) {
      const char* rep = nullptr;
      if (*S == '&') rep = "&amp;";
      else if (*S == '<') rep = "&lt;";
      else if (*S == '>') rep = "&gt;";
      else continue;
      Put(reinterpret_cast<const char*>(run), static_cast<size_t>(S - run));
      Put(rep);
      run = S + 1;
    }
    Put(reinterpret_cast<const char*>(run), static_cast<size_t>(S - run));
  }
  void Close() {
    if (!F) return;
    Flush();
    std::fclose(F);
    F = nullptr;
  }

 private:
  void Flush() {
    if (Used) std::fwrite(Buf, 1, Used, F);
    Used = 0;
  }
  std::FILE* F;
  size_t Used = 0;
  char Buf[1 << 20];
};

const char* const Heads[] = {"Id", "Customer", "Date", "Qty", "Price", "Amount"};

#define ZK_WML_TC "<w:tc><w:tcPr><w:tcW w:w=\"1440\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t xml:space=\"preserve\">"
#define ZK_WML_TC_END "</w:t></w:r></w:p></w:tc>"

bool RunFloor(const std::string& Db, const std::string& Out, bool Wml) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(Db.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT id, customer, order_date, qty, price FROM orders", -1, &st, nullptr) !=
      SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  auto f = std::make_unique<TBufferedFile>(Out);
  if (!f->Ok()) return false;
  if (Wml) {
    f->Lit("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
           "<w:p><w:pPr><w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t>Orders report</w:t></w:r></w:p>"
           "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr>"
           "<w:tblGrid>");
    for (int c = 0; c < 6; ++c) f->Lit("<w:gridCol w:w=\"1440\"/>");
    f->Lit("</w:tblGrid><w:tr>");
    for (const char* h : Heads) {
      f->Lit(ZK_WML_TC);
      f->Put(h);
      f->Lit(ZK_WML_TC_END);
    }
    f->Lit("</w:tr>");
  } else {
    f->Lit("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Orders report</title></head><body>\n"
           "<h1>Orders report</h1>\n<table border=\"1\"><thead><tr>");
    for (const char* h : Heads) {
      f->Lit("<th>");
      f->Put(h);
      f->Lit("</th>");
    }
    f->Lit("</tr></thead><tbody>\n");
  }
  double total = 0;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const int64_t id = sqlite3_column_int64(st, 0);
    const unsigned char* customer = sqlite3_column_text(st, 1);
    const unsigned char* date = sqlite3_column_text(st, 2);
    const int64_t qty = sqlite3_column_int64(st, 3);
    const double price = sqlite3_column_double(st, 4);
    const double amount = static_cast<double>(qty) * price;
    total += amount;
    if (Wml) {
      f->Lit("<w:tr>" ZK_WML_TC);
      f->Int(id);
      f->Lit(ZK_WML_TC_END ZK_WML_TC);
      f->Escaped(customer);
      f->Lit(ZK_WML_TC_END ZK_WML_TC);
      f->Escaped(date);
      f->Lit(ZK_WML_TC_END ZK_WML_TC);
      f->Int(qty);
      f->Lit(ZK_WML_TC_END ZK_WML_TC);
      f->Fixed2(price);
      f->Lit(ZK_WML_TC_END ZK_WML_TC);
      f->Fixed2(amount);
      f->Lit(ZK_WML_TC_END "</w:tr>");
    } else {
      f->Lit("<tr><td>");
      f->Int(id);
      f->Lit("</td><td>");
      f->Escaped(customer);
      f->Lit("</td><td>");
      f->Escaped(date);
      f->Lit("</td><td>");
      f->Int(qty);
      f->Lit("</td><td>");
      f->Fixed2(price);
      f->Lit("</td><td>");
      f->Fixed2(amount);
      f->Lit("</td></tr>\n");
    }
  }
  if (Wml) {
    f->Lit("</w:tbl><w:p><w:r><w:t xml:space=\"preserve\">Total: ");
    f->Fixed2(total);
    f->Lit("</w:t></w:r></w:p><w:sectPr/></w:body></w:document>\n");
  } else {
    f->Lit("</tbody></table>\n<p>Total: ");
    f->Fixed2(total);
    f->Lit("</p>\n</body></html>\n");
  }
  f->Close();
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rc == SQLITE_DONE;
}

void BM_OrdersWmlFloor(benchmark::State& State) {
  const std::string& db = OrdersData(State.range(0));
  Measure(State, ".xml", [&](const std::string& Out) { return RunFloor(db, Out, true); });
}

void BM_OrdersHTMLFloor(benchmark::State& State) {
  const std::string& db = OrdersData(State.range(0));
  Measure(State, ".html", [&](const std::string& Out) { return RunFloor(db, Out, false); });
}

#define ZK_ORDERS(fn) ZK_BENCH_THOUSAND_TO_MILLION(fn, "orders")->UseManualTime()

ZK_ORDERS(BM_OrdersWmlFloor);
ZK_ORDERS(BM_OrdersDocx);
ZK_ORDERS(BM_OrdersHTMLFloor);
ZK_ORDERS(BM_OrdersHTML);

}  // namespace

BENCHMARK_MAIN();
