// Generates a cross-tabulated report over an in-memory sales dataset: one
// column per region (four, from the records themselves), one output row per
// product (a quarter as many products as records, each with one record per
// region, the records ordered by product), a value cell, a summary column
// and a summary row summing the amounts. Run at 1,000, 10,000 and 100,000 records.
//
// Reported per run: the time per record (sec_per_record), records per second
// and the peak resident memory (peak_rss_MiB, reset before each benchmark
// where the system allows it). The fitted complexity (BigO, RMS) shows how
// the cost grows with the number of records.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchMemory.h"
#include "data/fmxZKReportDBDataProvider.h"
#include "db/MemDataSet.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableRules.h"
#include "rtl/SysUtils.h"
#include "scrivane/Scrivane.h"

namespace {

using namespace zk;
using zkbench::PeakRssMiB;
using zkbench::ResetPeakRss;

std::unique_ptr<TMemDataSet> Sales(int64_t Records) {
  auto ds = std::make_unique<TMemDataSet>();
  ds->AddFieldDef(u"product", ftWideString, 20);
  ds->AddFieldDef(u"region", ftWideString, 20);
  ds->AddFieldDef(u"amount", ftFloat);
  ds->Open();
  const char16_t* regions[] = {u"East", u"North", u"South", u"West"};
  for (int64_t i = 0; i < Records; ++i)
    ds->AppendRecord({Variant(u"p" + IntToStr(static_cast<int32_t>(i / 4))), Variant(regions[i % 4]),
                      Variant(static_cast<double>(i % 97) / 4)});
  return ds;
}

// Product | {#region} | Total, then {product} | {amount} | {sum(amount)}, then
// All | {sum(amount)} | {sum(amount)}.
TZKReportTableItemInfo* BuildTemplate(TCustomScrivane& Doc) {
  auto table = TZKReportTableItemInfo::CreateEx(3, 3, Doc.GetZKData());
  TZKReportTableItemInfo* t = table.get();
  Doc.GetZKData()->AddItem(u"", std::move(table));
  const char16_t* texts[3][3] = {{u"Product", u"{#region}", u"Total"},
                                 {u"{product}", u"{amount float \"0.00\"}", u"{sum(amount) float \"0.00\"}"},
                                 {u"All", u"{sum(amount) float \"0.00\"}", u"{sum(amount) float \"0.00\"}"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t->GetCells(r, c)->SetItemTextW(0, texts[r][c]);
  TZKCrossTab* ct = t->GetCrossTabulation();
  ct->SetFirstRow(0);
  ct->SetColumn(1);
  ct->SetColumnGenerationType(zkcgtAutoSeparate);
  ct->GetLevels()->Add()->SetFieldName(u"region");
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"sales");
  rule->SetKeyFieldNames(u"product");
  return t;
}

void BM_CrossTabFromMemory(benchmark::State& State) {
  const int64_t records = State.range(0);
  std::unique_ptr<TMemDataSet> sales = Sales(records);
  TZKReportDBDataProvider provider;
  TZKDataSetItem* item = provider.GetDataSets()->Add();
  item->SetName(u"sales");
  item->SetDataSet(sales.get());
  TZKReportGenerator gen;
  gen.SetDataProvider(&provider);
  int errors = 0;
  gen.OnError = [&errors](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*,
                          bool&) { ++errors; };
  const bool peakReset = ResetPeakRss();
  for (auto _ : State) {
    State.PauseTiming();
    auto doc = std::make_unique<TCustomScrivane>();
    TZKReportTableItemInfo* t = BuildTemplate(*doc);
    State.ResumeTiming();
    const bool ok = gen.Execute(doc.get(), false);
    State.PauseTiming();
    // Header, one row per product, the summary row; four regions and the total.
    if (!ok || errors != 0 || t->GetRowCount() != records / 4 + 2 || t->GetColCount() != 6) {
      static std::string message;
      message = "the report is not the expected one: " + std::to_string(t->GetRowCount()) + " rows, " +
                std::to_string(t->GetColCount()) + " columns, " + std::to_string(errors) + " errors";
      State.SkipWithError(message.c_str());
      break;
    }
    doc.reset();
    State.ResumeTiming();
  }
  State.SetItemsProcessed(State.iterations() * records);
  State.SetComplexityN(records);
  State.counters["sec_per_record"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  State.counters["peak_rss_MiB"] = PeakRssMiB();
  State.counters["peak_reset"] = peakReset ? 1 : 0;
}

BENCHMARK(BM_CrossTabFromMemory)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->ArgName("records")
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
