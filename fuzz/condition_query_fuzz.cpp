// Fuzzes the condition parser of in-memory data queries ("Name,Field=Value,...")
// through the provider, as the generator reaches it. Parsing must never raise
// and never leak: a refused query gives no processor.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/fmxZKReportMemDataProvider.h"
#include "db/MemDataSet.h"

namespace {

using namespace zk;

// A provider that accepts conditions for every dataset, so that every query
// runs the whole path.
class TFuzzProvider : public TZKReportDBMemDataProvider {
  ZK_CLASS(TFuzzProvider, TZKReportDBMemDataProvider)
  using TZKReportDBMemDataProvider::TZKReportDBMemDataProvider;

 protected:
  bool DoesDataSetSupportConditions(TDataSet*) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  UnicodeString text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  {
    TZKReportDBMemDataProvider plain;
    TZKReportConditionList list;
    plain.ParseConditions(text, list);
  }
  TMemDataSet orders;
  orders.SetName(u"Orders");
  orders.AddFieldDef(u"Qty", ftInteger);
  orders.AppendRecord({Variant(1)});
  TFuzzProvider provider;
  provider.GetDataSets()->Add()->SetDataSet(&orders);
  // Half of the inputs also go through a dataset the provider owns.
  provider.OnCreateDataSet = [](TObject*, const UnicodeString& Q, TDataSet*& DS, bool&, TZKReportRecordCountMode&) {
    if (Q == u"Owned") DS = new TMemDataSet();
  };
  for (const char16_t* name : {u"Orders,", u"Owned,"}) {
    std::unique_ptr<TZKReportQueryProcessor> p = provider.CreateQueryProcessor(name + text);
    if (p) p->Execute();
  }
  return 0;
}
