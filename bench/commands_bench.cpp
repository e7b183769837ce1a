// Conditional blocks in one paragraph: N nested "{$if 1}" around one "x" and
// N sequential "{$if 1}x{$endif}", generated once each, at 1,000, 10,000 and
// 30,000 commands. The cost of matching an if with its else and endif must
// grow linearly with the paragraph (BigO O(N), small RMS); 30,000 of either
// kind generate in well under a second.
//
//   bench_commands_bench
#include <benchmark/benchmark.h>

#include <string>

#include "generation/fmxZKReportGenerator.h"
#include "rtl/UString.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

namespace {

using namespace zk;

UnicodeString Nested(int N) {
  UnicodeString s;
  for (int i = 0; i < N; ++i) s += u"{$if 1}";
  s += u"x";
  for (int i = 0; i < N; ++i) s += u"{$endif}";
  return s;
}

UnicodeString Sequential(int N) {
  UnicodeString s;
  for (int i = 0; i < N; ++i) s += u"{$if 1}x{$endif}";
  return s;
}

// Generates the paragraph Make(N) and checks that Expected(N) is the report.
void Generate(benchmark::State& State, UnicodeString (*Make)(int), UnicodeString (*Expected)(int)) {
  const int n = static_cast<int>(State.range(0));
  const UnicodeString text = Make(n);
  const UnicodeString expected = Expected(n);
  for (auto _ : State) {
    State.PauseTiming();
    TCustomScrivane doc;
    doc.GetZKData()->AddNLW(text, 0, 0);
    TZKReportGenerator gen;
    State.ResumeTiming();
    if (!gen.Execute(&doc, false)) State.SkipWithError("the generation failed");
    State.PauseTiming();
    if (doc.GetZKData()->GetAllText() != expected) State.SkipWithError("unexpected report");
    State.ResumeTiming();
  }
  State.SetComplexityN(n);
}

UnicodeString OneX(int) { return u"x"; }
UnicodeString ManyX(int N) { return UnicodeString(static_cast<size_t>(N), u'x'); }

void NestedIfs(benchmark::State& State) { Generate(State, Nested, OneX); }
void SequentialIfs(benchmark::State& State) { Generate(State, Sequential, ManyX); }

}  // namespace

BENCHMARK(NestedIfs)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
BENCHMARK(SequentialIfs)->Arg(1000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
