// How long destroying a generator takes while its threaded run goes on: the
// template holds N field codes that each raise an error, the errors are
// handed to the main thread (the default), and the generator is destroyed
// from the main thread as soon as the first error has reached it. The
// destructor stops the run and waits until the worker has left it and the
// completion event has run; its time must not grow with N.
//
//   bench_generator_destroy_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "generation/fmxZKReportGenerator.h"
#include "rtl/Thread.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

namespace {

using namespace zk;

void BM_DestroyDuringAThreadedRun(benchmark::State& State) {
  SetMainThread();
  const int codes = static_cast<int>(State.range(0));
  UnicodeString text;
  for (int i = 0; i < codes; ++i) text += u"{%missing} ";
  for (auto _ : State) {
    State.PauseTiming();
    TCustomScrivane doc;
    doc.GetZKData()->AddNLW(text, 0, 0);
    auto gen = std::make_unique<TZKReportGenerator>();
    int errors = 0;
    gen->OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
      ++errors;
    };
    gen->Execute(&doc, true);
    while (errors == 0) CheckSynchronize(10);
    State.ResumeTiming();
    gen.reset();
    State.PauseTiming();
    while (CheckSynchronize(20)) {
    }
    State.ResumeTiming();
  }
}
BENCHMARK(BM_DestroyDuringAThreadedRun)->Arg(10)->Arg(146)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
