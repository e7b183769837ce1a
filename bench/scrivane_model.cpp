// Cost of building documents in the document component: appending items to a
// document and appending rows to a table, for N from 1,000 to 100,000. Both
// must grow linearly: the time per item stays flat as N grows.
#include <benchmark/benchmark.h>

#include <memory>

#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"

namespace {

using namespace zk;

void BM_AppendTextItems(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TCustomScrivane doc;
    TScrivaneZKData* data = doc.GetZKData();
    for (int i = 0; i < n; ++i) data->AddNLW(u"Some text of a report line", 0, (i % 4 == 0) ? 0 : -1);
    benchmark::DoNotOptimize(data->GetItemCount());
  }
  State.SetItemsProcessed(State.iterations() * n);
  State.SetComplexityN(n);
}
BENCHMARK(BM_AppendTextItems)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_AppendTableRows(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TCustomScrivane doc;
    auto t = TZKTableItemInfo::CreateEx(1, 4, doc.GetZKData());
    t->MergeCells(0, 1, 2, 1, false);
    for (int i = 1; i < n; ++i) t->InsertRows(t->GetRowCount(), 1, 0);
    benchmark::DoNotOptimize(t->GetRowCount());
  }
  State.SetItemsProcessed(State.iterations() * n);
  State.SetComplexityN(n);
}
BENCHMARK(BM_AppendTableRows)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// Rows inserted in one call, as the generator does for a known record count.
void BM_InsertRowsAtOnce(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  for (auto _ : State) {
    TCustomScrivane doc;
    auto t = TZKTableItemInfo::CreateEx(1, 4, doc.GetZKData());
    t->InsertRows(1, n - 1, -1);
    benchmark::DoNotOptimize(t->GetRowCount());
  }
  State.SetItemsProcessed(State.iterations() * n);
  State.SetComplexityN(n);
}
BENCHMARK(BM_InsertRowsAtOnce)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

// A walk over every item of a document that holds a table.
void BM_EnumItems(benchmark::State& State) {
  const int n = static_cast<int>(State.range(0));
  TCustomScrivane doc;
  TScrivaneZKData* data = doc.GetZKData();
  for (int i = 0; i < n; ++i) data->AddNLW(u"x", 0, 0);
  auto t = TZKTableItemInfo::CreateEx(n / 10, 2, data);
  data->AddItem(u"", std::move(t));
  for (auto _ : State) {
    int count = 0;
    data->EnumItemsEx([&](TCustomZKData*, int&, void*&, bool&, bool&, bool&) { ++count; }, nullptr, 0);
    benchmark::DoNotOptimize(count);
  }
  State.SetItemsProcessed(State.iterations() * n);
  State.SetComplexityN(n);
}
BENCHMARK(BM_EnumItems)->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
