// Cost of the document operations report generation repeats per record:
// appending items, loading a native-format document, inserting rows at the
// end of a table, and copying a template row into new rows. Each should grow
// linearly with N (the complexity line of each benchmark says so).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "rtl/Stream.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKF.h"

namespace {

using namespace zk;

void Prepare(TCustomScrivane& Doc) {
  Doc.GetStyle()->GetTextStyles().Add()->SetStyle({zkfsBold});
  Doc.GetStyle()->GetParaStyles().Add()->SetAlignment(zkaCenter);
}

// Paragraphs of three runs, as generated reports have them.
void AppendItems(TCustomZKData& Data, int64_t N) {
  for (int64_t i = 0; i < N; ++i)
    Data.AddNLW(u"value " + UTF8ToString(std::to_string(i)), static_cast<int>(i % 2), i % 3 == 0 ? 0 : -1);
}

void BM_AppendItems(benchmark::State& State) {
  for (auto _ : State) {
    TCustomScrivane doc;
    Prepare(doc);
    AppendItems(*doc.GetZKData(), State.range(0));
    benchmark::DoNotOptimize(doc.GetZKData()->GetItemCount());
  }
  State.SetComplexityN(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

void BM_LoadZKF(benchmark::State& State) {
  TCustomScrivane src;
  Prepare(src);
  AppendItems(*src.GetZKData(), State.range(0));
  TBytesStream saved;
  SaveZKFToStream(src, saved);
  for (auto _ : State) {
    TCustomScrivane doc;
    Prepare(doc);
    saved.SetPosition(0);
    LoadZKFFromStream(doc, saved);
    benchmark::DoNotOptimize(doc.GetZKData()->GetItemCount());
  }
  State.SetComplexityN(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
  State.SetBytesProcessed(State.iterations() * saved.GetSize());
}

void BM_SaveZKF(benchmark::State& State) {
  TCustomScrivane src;
  Prepare(src);
  AppendItems(*src.GetZKData(), State.range(0));
  for (auto _ : State) {
    TBytesStream s;
    SaveZKFToStream(src, s);
    benchmark::DoNotOptimize(s.GetSize());
  }
  State.SetComplexityN(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// Inserting at the end of the document (the record copies of a document data query).
void BM_InsertZKFAtEnd(benchmark::State& State) {
  TCustomScrivane part;
  Prepare(part);
  AppendItems(*part.GetZKData(), 3);
  TBytesStream saved;
  SaveZKFToStream(part, saved, false, false);
  for (auto _ : State) {
    TCustomScrivane doc;
    Prepare(doc);
    TAlphaColor color = 0;
    for (int64_t i = 0; i < State.range(0); ++i) {
      saved.SetPosition(0);
      InsertZKFFromStream(doc, saved, doc.GetZKData()->GetItemCount(), color);
    }
    benchmark::DoNotOptimize(doc.GetZKData()->GetItemCount());
  }
  State.SetComplexityN(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

TZKTableItemInfo* AddTable(TCustomScrivane& Doc) {
  auto t = TZKTableItemInfo::CreateEx(1, 4, Doc.GetZKData());
  for (int c = 0; c < 4; ++c) {
    t->GetCells(0, c)->Clear();
    t->GetCells(0, c)->AddNLW(u"{field}", 0, 0);
  }
  return static_cast<TZKTableItemInfo*>(Doc.GetZKData()->AddItem(u"", std::move(t)));
}

void BM_InsertRowsAtEnd(benchmark::State& State) {
  for (auto _ : State) {
    TCustomScrivane doc;
    Prepare(doc);
    TZKTableItemInfo* t = AddTable(doc);
    for (int64_t i = 0; i < State.range(0); ++i) t->InsertRows(t->GetRowCount(), 1, t->GetRowCount() - 1);
    benchmark::DoNotOptimize(t->GetRowCount());
  }
  State.SetComplexityN(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

// The template row saved once and loaded into every new row at the end.
void BM_CopyTemplateRowAtEnd(benchmark::State& State) {
  for (auto _ : State) {
    TCustomScrivane doc;
    Prepare(doc);
    TZKTableItemInfo* t = AddTable(doc);
    TBytesStream row;
    t->SaveRowsToStream(row, 0, 1, true);
    for (int64_t i = 0; i < State.range(0); ++i) {
      t->InsertRows(t->GetRowCount(), 1, -1);
      row.SetPosition(0);
      t->LoadFromStreamEx(row, t->GetRowCount() - 1, 0, true);
    }
    benchmark::DoNotOptimize(t->GetRowCount());
  }
  State.SetComplexityN(State.range(0));
  State.SetItemsProcessed(State.iterations() * State.range(0));
}

#define ZK_SIZES ->RangeMultiplier(10)->Range(1000, 100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN)
BENCHMARK(BM_AppendItems) ZK_SIZES;
BENCHMARK(BM_SaveZKF) ZK_SIZES;
BENCHMARK(BM_LoadZKF) ZK_SIZES;
BENCHMARK(BM_InsertZKFAtEnd) ZK_SIZES;
BENCHMARK(BM_InsertRowsAtEnd) ZK_SIZES;
BENCHMARK(BM_CopyTemplateRowAtEnd) ZK_SIZES;

}  // namespace

BENCHMARK_MAIN();
