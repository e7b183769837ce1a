// Saving documents as DOCX, beside a plain loop that writes the same
// WordprocessingML, with and without deflating it.
//
// The documents are built directly (no generation), once per size, outside
// the timed part:
//  - Orders: the shape of the generated orders report (a title, a table with
//    a coloured header row and one row per order: Id | Customer | Date | Qty |
//    Price | Amount, right-aligned and centred paragraph styles, a total);
//  - Text: paragraphs of several runs in a few character styles;
//  - Colours: a table whose every cell has a colour of its own and some cells
//    a border of their own, as colour scales and conditional colours make.
// The floors (OrdersWmlFloor, OrdersWmlDeflateFloor) write the orders
// report's document.xml from prepared UTF-8 texts into a buffer, the second
// deflating it at the writer's level on one thread as it goes.
//
// Reported: the wall time per row or paragraph (sec_per_record; the deflating
// runs on helper threads, so the process's time is the one that counts), the
// package size (output_MiB) and the peak resident memory while saving
// (peak_rss_MiB; it includes the document, and is only meaningful for the
// first size run in a process).
// DeflateLevels deflates the orders body (100,000 rows) at several levels and
// with one to four helper threads: the time against the size is how the
// writer's level was chosen.
//
//   bench_docx_writer_bench --benchmark_filter=Orders
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchMemory.h"
#include "BenchOrders.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "scrivane/DocxWriter.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZipPackage.h"

namespace {

using namespace zk;
using namespace zkbench;

const char16_t* CustomerOf(int64_t Id) {
  static const char16_t* const names[] = {u"Zoë Ångström & Co", u"Jürgen Müller", u"Łucja Żółkiewska",
                                          u"Νίκος Παπαδόπουλος", u"Amélie O'Brien", u"山田 花子 <Tokyo>"};
  return names[Id % 6];
}

// The texts of order I's cells.
std::vector<UnicodeString> OrderCells(int64_t I) {
  const int64_t qty = 1 + I % 17;
  const int64_t cents = 199 + (I * 7919) % 100000;
  auto money = [](int64_t C) { return IntToStr(C / 100) + u"." + (C % 100 < 10 ? u"0" : u"") + IntToStr(C % 100); };
  const int day = static_cast<int>(1 + I % 28), month = static_cast<int>(1 + I % 12);
  return {IntToStr(I),
          CustomerOf(I),
          u"2024-" + UnicodeString(month < 10 ? u"0" : u"") + IntToStr(month) + u"-" + (day < 10 ? u"0" : u"") +
              IntToStr(day),
          IntToStr(qty),
          money(cents),
          money(cents * qty)};
}

void SetUpStyles(TZKStyle& Style) {
  TZKTextStyles& text = Style.GetTextStyles();
  text.Clear();
  TZKTextStyle* body = text.Add();
  body->SetStyleName(u"Body");
  body->SetFontName(u"sans-serif");
  body->SetSize(10);
  for (const char16_t* name : {u"Title", u"Header", u"Total"}) {
    TZKTextStyle* t = text.Add();
    t->Assign(body);
    t->SetStyleName(name);
    t->SetStyle({zkfsBold});
  }
  text.GetItem(tsTitle)->SetSize(18);
  text.GetItem(tsHeader)->SetColor(TAlphaColors::White);
  TZKParaStyles& para = Style.GetParaStyles();
  para.Clear();
  for (const char16_t* name : {u"Body", u"Title", u"Right", u"Center", u"Total"}) para.Add()->SetStyleName(name);
  para.GetItem(psRight)->SetAlignment(zkaRight);
  para.GetItem(psCenter)->SetAlignment(zkaCenter);
  para.GetItem(psTitle)->SetSpaceAfter(12);
  para.GetItem(psTotal)->SetSpaceBefore(10);
}

std::unique_ptr<TCustomScrivane> OrdersDocument(int64_t Rows) {
  auto doc = std::make_unique<TCustomScrivane>();
  SetUpStyles(*doc->GetStyle());
  TCustomZKData* d = doc->GetZKData();
  d->AddNLW(u"Orders report", tsTitle, psTitle);
  auto table = TZKTableItemInfo::CreateEx(static_cast<int>(Rows) + 1, 6, d);
  FillOrdersTable(*table, Rows, OrderCells);
  d->AddItem(u"", std::move(table));
  d->AddNLW(u"Total: 123456.78", tsTotal, psTotal);
  return doc;
}

std::unique_ptr<TCustomScrivane> TextDocument(int64_t Paragraphs) {
  auto doc = std::make_unique<TCustomScrivane>();
  SetUpStyles(*doc->GetStyle());
  TCustomZKData* d = doc->GetZKData();
  for (int64_t p = 0; p < Paragraphs; ++p) {
    d->AddNLW(u"Paragraph " + IntToStr(p) + u": the customer ", tsBody, p % 7 == 0 ? psTitle : psBody);
    d->AddNLW(CustomerOf(p), tsHeader, -1);
    d->AddNLW(u" ordered " + IntToStr(1 + p % 17) + u" items, which were shipped on time and paid in full; ",
              tsBody, -1);
    d->AddNLW(u"thank you.", tsTotal, -1);
  }
  return doc;
}

std::unique_ptr<TCustomScrivane> ColourDocument(int64_t Rows) {
  auto doc = std::make_unique<TCustomScrivane>();
  SetUpStyles(*doc->GetStyle());
  TCustomZKData* d = doc->GetZKData();
  auto table = TZKTableItemInfo::CreateEx(static_cast<int>(Rows), 6, d);
  table->SetCellBorderWidth(1);
  for (int64_t r = 0; r < Rows; ++r) {
    const std::vector<UnicodeString> cells = OrderCells(r + 1);
    for (int c = 0; c < 6; ++c) {
      TZKTableCellData* cell = table->GetCells(static_cast<int>(r), c);
      cell->Clear();
      cell->AddNLW(cells[static_cast<size_t>(c)], tsBody, kOrderColPara[c]);
      const uint32_t shade = static_cast<uint32_t>((r * 37 + c * 101) % 256);
      cell->SetColor(0xFF000000u | (shade << 16) | ((255 - shade) << 8) | 0x80u);
      if ((r + c) % 5 == 0) cell->SetBorderColor(0xFFCC0000u);
    }
  }
  d->AddItem(u"", std::move(table));
  return doc;
}

// The document of the last shape and size asked for, kept while the
// benchmarks of that shape and size run (one at a time, so that the memory
// figures stay the writer's).
using TMaker = std::unique_ptr<TCustomScrivane> (*)(int64_t);
TCustomScrivane& Cached(TMaker Make, int64_t N) {
  static TMaker lastMake = nullptr;
  static int64_t lastN = -1;
  static std::unique_ptr<TCustomScrivane> doc;
  if (!doc || lastMake != Make || lastN != N) {
    doc.reset();
    doc = Make(N);
    lastMake = Make;
    lastN = N;
  }
  return *doc;
}

void RunSave(benchmark::State& State, TMaker Make) {
  const int64_t n = State.range(0);
  TCustomScrivane& doc = Cached(Make, n);
  const bool peakReset = zkbench::ResetPeakRss();
  int64_t bytes = 0;
  for (auto _ : State) {
    TCountingStream out;
    SaveDocX(*doc.GetZKData(), out);
    bytes = out.GetSize();
  }
  State.counters["sec_per_record"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  State.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  State.counters["peak_rss_MiB"] = peakReset ? zkbench::PeakRssMiB() : -1;
  State.SetComplexityN(n);
}

void BM_SaveOrdersDocx(benchmark::State& State) { RunSave(State, OrdersDocument); }
void BM_SaveTextDocx(benchmark::State& State) { RunSave(State, TextDocument); }
void BM_SaveColoursDocx(benchmark::State& State) { RunSave(State, ColourDocument); }

// ---- the floor --------------------------------------------------------------------------------

struct TFloorRows {
  std::vector<std::string> Cells;  // 6 per row, XML text already
  explicit TFloorRows(int64_t Rows) {
    Cells.reserve(static_cast<size_t>(Rows) * 6);
    for (int64_t r = 1; r <= Rows; ++r)
      for (const UnicodeString& c : OrderCells(r)) Cells.push_back(ZK_MakeOOXMLStrW(c));
  }
};

// Writes the orders document.xml the way a plain loop would; Sink gets
// blocks of about 1 MiB.
template <class TSink>
void WriteFloor(const TFloorRows& Rows, TSink&& Sink) {
  static const char* const kWidth[6] = {"960", "3090", "1500", "750", "1200", "1350"};
  static const char* const kPara[6] = {"P2", "P0", "P3", "P2", "P2", "P2"};
  std::string buf;
  buf.reserve((size_t(1) << 20) + 4096);
  buf += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<w:document xmlns:w=\"http://schemas."
         "openxmlformats.org/wordprocessingml/2006/main\"><w:body><w:tbl>";
  const size_t n = Rows.Cells.size();
  for (size_t i = 0; i < n; i += 6) {
    buf += "<w:tr>";
    for (int c = 0; c < 6; ++c) {
      buf += "<w:tc><w:tcPr><w:tcW w:w=\"";
      buf += kWidth[c];
      buf += "\" w:type=\"dxa\"/></w:tcPr><w:p><w:pPr><w:pStyle w:val=\"";
      buf += kPara[c];
      buf += "\"/></w:pPr><w:r><w:rPr><w:rStyle w:val=\"T0\"/></w:rPr><w:t xml:space=\"preserve\">";
      buf += Rows.Cells[i + static_cast<size_t>(c)];
      buf += "</w:t></w:r></w:p></w:tc>";
    }
    buf += "</w:tr>";
    if (buf.size() >= (size_t(1) << 20)) {
      Sink(buf, false);
      buf.clear();
    }
  }
  buf += "</w:tbl></w:body></w:document>";
  Sink(buf, true);
}

void BM_OrdersWmlFloor(benchmark::State& State) {
  const TFloorRows rows(State.range(0));
  int64_t bytes = 0;
  for (auto _ : State) {
    bytes = 0;
    WriteFloor(rows, [&](const std::string& B, bool) {
      bytes += static_cast<int64_t>(B.size());
      benchmark::DoNotOptimize(B.data());
    });
  }
  State.counters["sec_per_record"] = benchmark::Counter(
      static_cast<double>(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  State.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  State.SetComplexityN(State.range(0));
}

void BM_OrdersWmlDeflateFloor(benchmark::State& State) {
  const TFloorRows rows(State.range(0));
  std::vector<unsigned char> out(size_t(2) << 20);
  int64_t bytes = 0;
  for (auto _ : State) {
    z_stream z{};
    deflateInit2(&z, kZKZipDeflateLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    bytes = 0;
    WriteFloor(rows, [&](const std::string& B, bool Last) {
      z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(B.data()));
      z.avail_in = static_cast<uInt>(B.size());
      int r;
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        r = deflate(&z, Last ? Z_FINISH : Z_NO_FLUSH);
        bytes += static_cast<int64_t>(out.size() - z.avail_out);
      } while (z.avail_out == 0 || (Last && r != Z_STREAM_END));
      crc32_z(0, reinterpret_cast<const Bytef*>(B.data()), B.size());
    });
    deflateEnd(&z);
  }
  State.counters["sec_per_record"] = benchmark::Counter(
      static_cast<double>(State.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  State.counters["output_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  State.SetComplexityN(State.range(0));
}

// ---- deflate levels -----------------------------------------------------------------------------

void BM_DeflateLevels(benchmark::State& State) {
  static const std::string body = [] {
    std::string b;
    WriteFloor(TFloorRows(100000), [&](const std::string& B, bool) { b += B; });
    return b;
  }();
  const int level = static_cast<int>(State.range(0));
  const int threads = static_cast<int>(State.range(1));
  uint64_t compressed = 0;
  for (auto _ : State) {
    TZKDeflatingStream s(level, threads);
    for (size_t at = 0; at < body.size(); at += 65536)
      s.WriteBuffer(body.data() + at, static_cast<int64_t>(std::min<size_t>(65536, body.size() - at)));
    s.Finish();
    compressed = s.GetCompressedSize();
  }
  State.counters["input_MiB"] = static_cast<double>(body.size()) / (1024.0 * 1024.0);
  State.counters["output_MiB"] = static_cast<double>(compressed) / (1024.0 * 1024.0);
  State.counters["ratio_pct"] = 100.0 * static_cast<double>(compressed) / static_cast<double>(body.size());
}

#define ZK_WRITER_BENCH(fn) ZK_BENCH_THOUSAND_TO_MILLION(fn, "rows")->UseRealTime()

ZK_WRITER_BENCH(BM_OrdersWmlFloor);
ZK_WRITER_BENCH(BM_OrdersWmlDeflateFloor);
ZK_WRITER_BENCH(BM_SaveOrdersDocx);
ZK_WRITER_BENCH(BM_SaveTextDocx);
ZK_WRITER_BENCH(BM_SaveColoursDocx);
BENCHMARK(BM_DeflateLevels)
    ->ArgsProduct({{1, 3, 6, 9}, {1, 2, 4}})
    ->ArgNames({"level", "threads"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
