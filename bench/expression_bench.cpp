// Evaluates a cached expression with three identifiers, as a report does once
// per row or cell.
#include <benchmark/benchmark.h>

#include "expressions/fmxZKReportExprCalculator.h"

namespace {

using namespace zk;

void BM_CachedExpressionThreeIdentifiers(benchmark::State& State) {
  Variant Price(19.99), Quantity(int32_t{3}), Name(UnicodeString(u"Widget"));
  // One calculator serves the whole run; building it inside the loop would discard its cached
  // expression on each pass.
  TZKExpressionCalculator Calc(
      nullptr, nullptr,
      [&](const UnicodeString& S, TObject*, Variant& V, int32_t& Error) {
        if (S == u"price") V = Price;
        else if (S == u"quantity") V = Quantity;
        else if (S == u"name") V = Name;
        else return false;
        return true;
      },
      nullptr, nullptr);
  // Quantity 3 passes the test, so round(19.99 * 3, 2) gives 59.97, and the 6 letters of "Widget"
  // make it 65.97.
  const UnicodeString Expr = u"if(quantity > 2, round(price * quantity, 2), 0) + len(name)";
  Variant Res;
  for (auto _ : State) {
    bool OK = Calc.Execute(Expr, Res);
    // Keeps the compiler from discarding results that nothing reads.
    benchmark::DoNotOptimize(OK);
    benchmark::DoNotOptimize(Res);
  }
  State.SetItemsProcessed(State.iterations());
}
// A fixed million passes spreads the cost of the first evaluation thin.
BENCHMARK(BM_CachedExpressionThreeIdentifiers)->Iterations(1000000);

}  // namespace

BENCHMARK_MAIN();
