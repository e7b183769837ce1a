// The orders report's table, a stream that only counts, and the run sizes
// shared by the writer and report benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "rtl/Stream.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"

namespace zkbench {

// A stream that keeps nothing and counts what is written.
class TCountingStream : public zk::TStream {
 public:
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t Count) override {
    FSize += Count;
    return Count;
  }
  int64_t Seek(int64_t, zk::TSeekOrigin) override { return FSize; }
  int64_t GetSize() override { return FSize; }

 private:
  int64_t FSize = 0;
};

// The text and paragraph styles of the orders report, in this order.
enum { tsBody, tsTitle, tsHeader, tsTotal };
enum { psBody, psTitle, psRight, psCenter, psTotal };

// The orders table's columns: Id | Customer | Date | Qty | Price | Amount.
inline const char16_t* const kOrderHeaders[6] = {u"Id", u"Customer", u"Date", u"Qty", u"Price", u"Amount"};
inline const int kOrderColPara[6] = {psRight, psBody, psCenter, psRight, psRight, psRight};
inline const zk::TZKStyleLength kOrderColWidth[6] = {64, 206, 100, 50, 80, 90};

// Fills Table (Rows + 1 rows of six columns) as the orders report's table:
// bordered cells with padding, a coloured heading row, and in row r the six
// texts CellsOf(r) gives.
template <class TCellsOf>
void FillOrdersTable(zk::TZKTableItemInfo& Table, int64_t Rows, TCellsOf&& CellsOf) {
  Table.SetBorderWidth(1);
  Table.SetCellBorderWidth(1);
  Table.SetBorderColor(0xFF1A4D7A);
  Table.SetCellBorderColor(0xFFB0BEC5);
  Table.SetCellHPadding(6);
  Table.SetCellVPadding(3);
  Table.SetHeadingRowCount(1);
  for (int c = 0; c < 6; ++c) {
    Table.SetColWidth(c, kOrderColWidth[c]);
    zk::TZKTableCellData* head = Table.GetCells(0, c);
    head->Clear();
    head->AddNLW(kOrderHeaders[c], tsHeader, kOrderColPara[c]);
    head->SetColor(0xFF1A4D7A);
  }
  for (int64_t r = 1; r <= Rows; ++r) {
    const std::vector<zk::UnicodeString> cells = CellsOf(r);
    for (int c = 0; c < 6; ++c) {
      zk::TZKTableCellData* cell = Table.GetCells(static_cast<int>(r), c);
      cell->Clear();
      cell->AddNLW(cells[static_cast<size_t>(c)], tsBody, kOrderColPara[c]);
    }
  }
}

}  // namespace zkbench

// Registers fn at 1,000, 10,000, 100,000 and 1,000,000 (the argument named
// Name), timed in milliseconds, with its O(N) fit; more settings may follow.
#define ZK_BENCH_THOUSAND_TO_MILLION(fn, Name) \
  BENCHMARK(fn)                                \
      ->RangeMultiplier(10)                    \
      ->Range(1000, 1000000)                   \
      ->ArgName(Name)                          \
      ->Unit(benchmark::kMillisecond)          \
      ->Complexity(benchmark::oN)
