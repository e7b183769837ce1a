// Fuzzes report table generation with stored templates: the input is read as
// a native-format document (report tables with rules, nested rules, column
// copies, cross-tabulation settings and levels, colour scales and
// visualizers, shape items) and, when it loads, generated against a small
// in-memory sales dataset. A run must never crash, never let an exception
// out, and always fire its completion event once; the report then saves and
// reads back as a sound document.
//   build-fuzz/report_table_fuzz -dict=fuzz/zkf_fuzz.dict corpus/ fuzz/report_table_seeds/
#include <cstddef>
#include <cstdint>
#include <memory>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/MemDataSet.h"
#include "fmxZKReportStartup.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

namespace {

using namespace zk;

constexpr size_t MaxInput = 16384;

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

// "sales" (region, product, year, amount) and "regions" (region), by name.
struct TFuzzData {
  TMemDataSet Sales;
  TMemDataSet Regions;
  TZKReportDBDataProvider Provider;

  TFuzzData() {
    Sales.AddFieldDef(u"region", ftWideString, 20);
    Sales.AddFieldDef(u"product", ftWideString, 20);
    Sales.AddFieldDef(u"year", ftInteger);
    Sales.AddFieldDef(u"amount", ftFloat);
    Sales.Open();
    const char16_t* regions[] = {u"North", u"South", u"o'East"};
    const char16_t* products[] = {u"tea", u"rice", u""};
    for (int i = 0; i < 12; ++i)
      Sales.AppendRecord({Variant(regions[i % 3]), Variant(products[(i / 3) % 3]), Variant(2019 + i % 4),
                          i == 7 ? Variant::Null() : Variant(1.5 * i - 4)});
    Regions.AddFieldDef(u"region", ftWideString, 20);
    Regions.Open();
    for (const char16_t* r : regions) Regions.AppendRecord({Variant(r)});
    for (auto [name, ds] : {std::pair<const char16_t*, TDataSet*>{u"sales", &Sales}, {u"regions", &Regions}}) {
      TZKDataSetItem* item = Provider.GetDataSets()->Add();
      item->SetName(name);
      item->SetDataSet(ds);
    }
  }
};

TFuzzData& Shared() {
  static TFuzzData* data = new TFuzzData();  // kept to the end of the process
  return *data;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zk::ZKReportStartup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0 || Size > MaxInput) return 0;
  TCustomScrivane doc;
  {
    TMemoryStream in;
    in.WriteBuffer(Data, static_cast<int64_t>(Size));
    in.SetPosition(0);
    try {
      if (!LoadZKFFromStream(doc, in)) return 0;
    } catch (const Exception&) {
      return 0;  // a malformed template is refused; that is the reader's own target
    }
  }
  TZKReportGenerator gen;
  gen.SetDataProvider(&Shared().Provider);
  int generated = 0;
  gen.OnGenerated = [&generated](TObject*, bool) { ++generated; };
  try {
    gen.Execute(&doc, false);
  } catch (...) {
    Check(false);  // no exception leaves a run
  }
  Check(generated == 1);
  Check(!gen.GetGenerating());

  TBytesStream s;
  SaveZKFToStream(doc, s);
  s.SetPosition(0);
  TCustomScrivane copy;
  try {
    LoadZKFFromStream(copy, s);
  } catch (...) {
    Check(false);
  }
  Check(copy.GetAllText() == doc.GetAllText());
  return 0;
}
