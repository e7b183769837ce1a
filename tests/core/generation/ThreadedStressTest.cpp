// Many short threaded generations, several at once, each with its own
// generator, document and data provider: some run to their end, some are
// stopped by their progress handler, some are destroyed from the main thread
// while they run, some destroy their generator inside a synchronized handler.
// Every run must end exactly as its kind says, with one completion event for
// every run whose generator is not destroyed inside its own handler. Under
// ThreadSanitizer and AddressSanitizer this also checks that the runs share
// nothing unguarded and leave nothing behind.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "GeneratorTestUtil.h"
#include "rtl/Thread.h"

using namespace zk;
using namespace zktest;

namespace {

enum TRunKind { rkComplete, rkStopped, rkDestroyed, rkFreedInHandler, rkKindCount };

struct TStressRun {
  TRunKind Kind = rkComplete;
  std::unique_ptr<TCustomScrivane> Doc;
  std::unique_ptr<TTestDataProvider> Provider;
  std::unique_ptr<TTestGenerator> Gen;
  int Progress = 0;
  int Completions = 0;
  bool Result = false;
  bool Freed = false;
};

constexpr int RecordCount = 12;

void Prepare(TStressRun& R, TRunKind Kind) {
  R.Kind = Kind;
  R.Doc = std::make_unique<TCustomScrivane>();
  R.Provider = std::make_unique<TTestDataProvider>();
  auto& rows = R.Provider->Add("rows").Field("n", zkrftInteger);
  for (int i = 0; i < RecordCount; ++i) rows.Row({Variant(i)});
  ZKReportSetRootDataQuery(R.Doc.get(), u"rows", false);
  R.Doc->GetZKData()->AddNLW(u"n={n} {=n*2}", 0, 0);
  R.Gen = std::make_unique<TTestGenerator>();
  R.Gen->SetDataProvider(R.Provider.get());
  TStressRun* run = &R;
  R.Gen->OnDataQueryProgress = [run](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                     TZKReportProgressStep, int32_t, int32_t, bool& Proceed) {
    ++run->Progress;
    if (run->Kind == rkStopped && run->Progress == 3) Proceed = false;
    if (run->Kind == rkFreedInHandler && run->Progress == 2) {
      run->Gen.reset();
      run->Freed = true;
    }
  };
  R.Gen->OnGenerated = [run](TObject*, bool Res) {
    ++run->Completions;
    run->Result = Res;
  };
}

std::string Expected() {
  std::string s;
  for (int i = 0; i < RecordCount; ++i) {
    if (i) s += "\r\n";
    s += "n=" + std::to_string(i) + " " + std::to_string(i * 2);
  }
  return s;
}

bool Finished(const TStressRun& R) {
  switch (R.Kind) {
    case rkFreedInHandler: return R.Freed;
    case rkDestroyed: return R.Gen == nullptr;
    default: return R.Completions > 0;
  }
}

TEST(ThreadedStress, ManyShortRunsAtOnceEachEndOnceAsTheirKindSays) {
  SetMainThread();
  constexpr int Batches = 25, PerBatch = 4;
  const std::string expected = Expected();
  for (int b = 0; b < Batches; ++b) {
    std::vector<TStressRun> runs(PerBatch);
    for (int i = 0; i < PerBatch; ++i) Prepare(runs[i], static_cast<TRunKind>((b + i) % rkKindCount));
    for (auto& r : runs) ASSERT_TRUE(r.Gen->Execute(r.Doc.get(), true));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
      bool all = true;
      for (auto& r : runs) {
        // Destroyed from the main loop once it has shown some progress.
        if (r.Kind == rkDestroyed && r.Gen && r.Progress > 0) r.Gen.reset();
        all = all && Finished(r);
      }
      if (all) break;
      ASSERT_LT(std::chrono::steady_clock::now(), until) << "batch " << b;
      CheckSynchronize(10);
    }
    for (int i = 0; i < PerBatch; ++i) {
      const TStressRun& r = runs[i];
      const std::string where = "batch " + std::to_string(b) + " run " + std::to_string(i);
      const std::string text = ToUtf8(r.Doc->GetZKData()->GetAllText());
      switch (r.Kind) {
        case rkComplete:
          EXPECT_EQ(r.Completions, 1) << where;
          EXPECT_TRUE(r.Result) << where;
          EXPECT_EQ(text, expected) << where;
          break;
        case rkStopped:
          EXPECT_EQ(r.Completions, 1) << where;
          EXPECT_FALSE(r.Result) << where;
          EXPECT_NE(text, expected) << where;
          break;
        case rkDestroyed:
          // Destroyed while running, or just after its end: one completion either way.
          EXPECT_EQ(r.Completions, 1) << where;
          break;
        case rkFreedInHandler:
          EXPECT_EQ(r.Completions, 0) << where;
          EXPECT_FALSE(r.Doc->GetZKData()->GetFlags().Contains(zkdfMarkersLocked)) << where;
          break;
        default: break;
      }
      EXPECT_EQ(r.Provider->LiveProcessors, 0) << where;
    }
    // The documents and providers go now, while the workers of the last
    // generators may still be finishing: they must not touch them.
    runs.clear();
  }
  while (CheckSynchronize(50)) {
  }
}

}  // namespace
