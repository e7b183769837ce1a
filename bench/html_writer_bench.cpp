// The HTML writer on a generated orders report: a title, a report table with
// a header row and one row per order (Id | Customer | Date | Qty | Price |
// Amount, bordered cells with padding, right-aligned numbers) and a total,
// built directly in the document (no generation), at 1,000 to 1,000,000
// orders.
//
// BM_HTMLFloor writes the same page from the same texts with nothing but
// appends to a buffer (escaping and UTF-8 included): the least any writer
// could spend. BM_SaveHTML is the writer itself. Both write to a stream that
// only counts the bytes (the file system's cost is not the writer's);
// BM_SaveHTMLToFile writes a real file.
//
// Reported per run: time per order (sec_per_record), the size of the page,
// and the growth of the resident memory during the save (save_growth_KiB:
// the peak during the benchmark less the resident size before it), which
// shows whether the writer keeps a copy of the page.
#include <benchmark/benchmark.h>

#include "BenchMemory.h"
#include "BenchOrders.h"

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "generation/fmxZKReportTable.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

namespace {

using namespace zk;
using namespace zkbench;

const char16_t* CustomerOf(int64_t Id) {
  static const char16_t* const names[] = {u"Zoë Ångström",        u"Jürgen Müller", u"Łucja Żółkiewska",
                                          u"Νίκος Παπαδόπουλος", u"Amélie O'Brien & Co", u"山田 花子"};
  return names[Id % 6];
}

// The texts of the cells of order Id.
std::vector<UnicodeString> RowTexts(int64_t Id) {
  const int64_t qty = 1 + Id % 97;
  const int64_t cents = 100 + (Id * 7919) % 99900;
  char price[32], amount[32], date[32];
  std::snprintf(price, sizeof price, "%lld.%02lld", static_cast<long long>(cents / 100),
                static_cast<long long>(cents % 100));
  std::snprintf(amount, sizeof amount, "%lld.%02lld", static_cast<long long>(cents * qty / 100),
                static_cast<long long>(cents * qty % 100));
  std::snprintf(date, sizeof date, "20%02lld-%02lld-%02lld", static_cast<long long>(20 + Id % 5),
                static_cast<long long>(1 + Id % 12), static_cast<long long>(1 + Id % 28));
  return {UTF8ToString(std::to_string(Id)), CustomerOf(Id), UTF8ToString(date),
          UTF8ToString(std::to_string(qty)), UTF8ToString(price), UTF8ToString(amount)};
}

void SetUpStyles(TZKStyle& Style) {
  TZKTextStyles& text = Style.GetTextStyles();
  text.Clear();
  TZKTextStyle* body = text.Add();
  body->SetFontName(u"sans-serif");
  body->SetSize(10);
  TZKTextStyle* title = text.Add();
  title->Assign(body);
  title->SetSize(18);
  title->SetStyle({zkfsBold});
  TZKTextStyle* header = text.Add();
  header->Assign(body);
  header->SetStyle({zkfsBold});
  header->SetColor(TAlphaColors::White);
  TZKTextStyle* total = text.Add();
  total->Assign(body);
  total->SetStyle({zkfsBold});
  TZKParaStyles& para = Style.GetParaStyles();
  para.Clear();
  para.Add();
  para.Add()->SetSpaceAfter(12);
  para.Add()->SetAlignment(zkaRight);
  para.Add()->SetAlignment(zkaCenter);
  para.Add()->SetSpaceBefore(10);
}

void BuildReport(TCustomScrivane& Doc, int64_t Orders) {
  Doc.Clear();
  SetUpStyles(*Doc.GetStyle());
  TCustomZKData* d = Doc.GetZKData();
  d->AddNLW(u"Orders report", tsTitle, psTitle);
  std::unique_ptr<TZKReportTableItemInfo> table =
      TZKReportTableItemInfo::CreateEx(static_cast<int>(Orders + 1), 6, d);
  FillOrdersTable(*table, Orders, RowTexts);
  table->SetProcessed(true);
  d->AddItem(u"", std::move(table));
  d->AddNLW(u"Total: 12345.67", tsTotal, psTotal);
}

// One report per order count, built on first use and kept for the process.
TCustomScrivane& Report(int64_t Orders) {
  static int64_t built = -1;
  static std::unique_ptr<TCustomScrivane> doc;
  if (built != Orders) {
    doc.reset();  // one at a time: the previous size is done
    doc = std::make_unique<TCustomScrivane>();
    BuildReport(*doc, Orders);
    built = Orders;
  }
  return *doc;
}

void SetCounters(benchmark::State& State, int64_t Bytes, double RssBefore, bool PeakReset) {
  const int64_t orders = State.range(0);
  State.SetComplexityN(orders);
  State.counters["sec_per_record"] =
      benchmark::Counter(static_cast<double>(orders), benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
  State.counters["page_MiB"] = static_cast<double>(Bytes) / (1024.0 * 1024.0);
  if (PeakReset) State.counters["save_growth_KiB"] = (zkbench::PeakRssMiB() - RssBefore) * 1024.0;
}

void BM_SaveHTML(benchmark::State& State) {
  TCustomScrivane& doc = Report(State.range(0));
  const double before = zkbench::CurrentRssMiB();
  const bool peakReset = zkbench::ResetPeakRss();
  int64_t bytes = 0;
  for (auto _ : State) {
    TCountingStream out;
    TZKHTMLSavingData saving;
    saving.Title = u"Orders report";
    SaveHTML(doc, out, saving);
    bytes = out.GetSize();
  }
  SetCounters(State, bytes, before, peakReset);
}

void BM_SaveHTMLToFile(benchmark::State& State) {
  TCustomScrivane& doc = Report(State.range(0));
  const std::string path = "/tmp/zk_bench_html_" + std::to_string(getpid()) + ".html";
  const double before = zkbench::CurrentRssMiB();
  const bool peakReset = zkbench::ResetPeakRss();
  int64_t bytes = 0;
  for (auto _ : State) {
    TFileStream out(UTF8ToString(path), fmCreate);
    TZKHTMLSavingData saving;
    saving.Title = u"Orders report";
    SaveHTML(doc, out, saving);
    bytes = out.GetSize();
  }
  std::remove(path.c_str());
  SetCounters(State, bytes, before, peakReset);
}

// The floor: the same page from texts already in memory, appended to a
// buffer that goes to the counting stream whenever it fills.
void BM_HTMLFloor(benchmark::State& State) {
  const int64_t orders = State.range(0);
  std::vector<std::string> cells;
  cells.reserve(static_cast<size_t>(orders) * 6);
  for (int64_t r = 1; r <= orders; ++r)
    for (const UnicodeString& t : RowTexts(r)) cells.push_back(UTF8Encode(t));
  const double before = zkbench::CurrentRssMiB();
  const bool peakReset = zkbench::ResetPeakRss();
  int64_t bytes = 0;
  for (auto _ : State) {
    TCountingStream out;
    std::string buf;
    buf.reserve(1 << 20);
    auto flush = [&] {
      out.WriteBuffer(buf.data(), static_cast<int64_t>(buf.size()));
      buf.clear();
    };
    buf += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Orders report</title>\n</head>\n<body>\n";
    buf += "<p class=\"ps1\"><span class=\"ts1\">Orders report</span></p>\n<table>\n";
    for (int64_t r = 0; r < orders; ++r) {
      buf += "<tr>";
      for (int c = 0; c < 6; ++c) {
        buf += "<td class=\"cs1\"><p class=\"ps";
        buf += static_cast<char>('0' + kOrderColPara[c]);
        buf += "\"><span class=\"ts0\">";
        for (char ch : cells[static_cast<size_t>(r * 6 + c)]) {
          switch (ch) {
            case '&': buf += "&amp;"; break;
            case '<': buf += "&lt;"; break;
            case '\'': buf += "&#39;"; break;
            default: buf += ch;
          }
        }
        buf += "</span></p>\n</td>";
      }
      buf += "</tr>\n";
      if (buf.size() >= (1 << 20) - 4096) flush();
    }
    buf += "</table>\n</body>\n</html>\n";
    flush();
    bytes = out.GetSize();
  }
  SetCounters(State, bytes, before, peakReset);
}

#define ZK_HTML_BENCH(fn) ZK_BENCH_THOUSAND_TO_MILLION(fn, "orders")

ZK_HTML_BENCH(BM_HTMLFloor);
ZK_HTML_BENCH(BM_SaveHTML);
ZK_HTML_BENCH(BM_SaveHTMLToFile);

}  // namespace

BENCHMARK_MAIN();
