// Reading HTML whose elements nest deeply through the tags whose end may be
// left out: list items inside lists, definitions inside quotations. Such
// input is refused ("HTML nested too deeply") before it is parsed, so it
// costs a look at its bytes; flat lists of the same size are read whole.
// Every case is a few hundred kilobytes to a megabyte and must be read or
// refused well within a second.
//
//   bench_html_reader_bench
#include <benchmark/benchmark.h>

#include <string>

#include "rtl/Exceptions.h"
#include "scrivane/HtmlReader.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

namespace {

using namespace zk;

std::string Repeat(const char* Piece, int N) {
  std::string s;
  for (int i = 0; i < N; ++i) s += Piece;
  return s;
}

void Read(benchmark::State& State, const std::string& Html, bool Refused) {
  for (auto _ : State) {
    TZKStyle style;
    TCustomZKData data;
    data.SetZKStyle(&style);
    bool refused = false;
    try {
      LoadHTMLBytesIntoZKData(reinterpret_cast<const uint8_t*>(Html.data()), Html.size(), data);
    } catch (const EScrivaneError&) {
      refused = true;
    }
    if (refused != Refused) State.SkipWithError(Refused ? "read, not refused" : "refused");
  }
  State.SetBytesProcessed(int64_t(State.iterations()) * int64_t(Html.size()));
}

void NestedListItems(benchmark::State& State) { Read(State, Repeat("<ul><li>", 100000), true); }
void DefinitionsInQuotations(benchmark::State& State) { Read(State, Repeat("<blockquote><dd>", 60000), true); }
void NestedOrderedItems(benchmark::State& State) { Read(State, Repeat("<ol><li>x", 100000), true); }
void FlatListItems(benchmark::State& State) { Read(State, "<ul>" + Repeat("<li>item", 100000) + "</ul>", false); }
void FlatDefinitions(benchmark::State& State) {
  Read(State, "<dl>" + Repeat("<dt>term<dd>definition", 40000) + "</dl>", false);
}

}  // namespace

BENCHMARK(NestedListItems)->Unit(benchmark::kMillisecond);
BENCHMARK(DefinitionsInQuotations)->Unit(benchmark::kMillisecond);
BENCHMARK(NestedOrderedItems)->Unit(benchmark::kMillisecond);
BENCHMARK(FlatListItems)->Unit(benchmark::kMillisecond);
BENCHMARK(FlatDefinitions)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
