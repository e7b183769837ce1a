// Fuzzes the native-format reader: whole documents, insertion into a
// document, and parts of tables. A load either succeeds, and then what it
// loaded saves and loads again to the same text, or raises and leaves the
// target exactly as it was. The options come from the input's length, so
// that the skipping paths (unknown items, pictures, style numbers) run too.
// The library is started first, so that the report library's item classes
// (report tables with their cells, rules and settings) are registered and
// their records are read as such; the target documents hold one.
//   build-fuzz/zkf_fuzz -dict=fuzz/zkf_fuzz.dict corpus/ fuzz/zkf_seeds/
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fmxZKReportStartup.h"
#include "generation/fmxZKReportTable.h"
#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKF.h"

namespace {

using namespace zk;

std::string Save(TCustomZKData& Data) {
  TBytesStream s;
  SaveZKFToStream(Data, s);
  const TBytes b = s.GetBytes();
  return std::string(b.begin(), b.end());
}

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

void Prepare(TCustomScrivane& Doc, size_t Size) {
  TZKStyle* st = Doc.GetStyle();
  st->GetTextStyles().Add()->SetStyle({zkfsBold});
  st->GetParaStyles().Add()->SetAlignment(zkaCenter);
  Doc.GetZKData()->AddNLW(u"before", 0, 0);
  Doc.GetZKData()->AddItem(u"", TZKTableItemInfo::CreateEx(2, 2, Doc.GetZKData()));
  auto report = TZKReportTableItemInfo::CreateEx(2, 2, Doc.GetZKData());
  report->GetRowGenerationRules()->Add();
  Doc.GetZKData()->AddItem(u"", std::move(report));
  TZKFOptions o = TZKDataRootProperties::DefaultZKFOptions();
  o.Set(zkfoIgnoreUnknownItems, Size & 1).Set(zkfoIgnoreUnknownPictures, Size & 2);
  o.Set(zkfoConvertUnknownStylesToZero, Size & 4).Set(zkfoCanChangeUnits, Size & 8);
  Doc.GetRootProperties()->SetZKFOptions(o);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zk::ZKReportStartup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // A whole document.
  {
    TCustomScrivane doc;
    Prepare(doc, Size);
    const std::string before = Save(*doc.GetZKData());
    TReadOnlyMemoryStream s(Data, static_cast<int64_t>(Size));
    bool loaded = false;
    try {
      loaded = LoadZKFFromStream(doc, s);
    } catch (const Exception&) {
      Check(Save(*doc.GetZKData()) == before);
    }
    if (loaded) {
      const std::string first = Save(*doc.GetZKData());
      TCustomScrivane again;
      Prepare(again, Size);
      TReadOnlyMemoryStream s2(first.data(), static_cast<int64_t>(first.size()));
      LoadZKFFromStream(again, s2);  // must not raise
      Check(Save(*again.GetZKData()) == first);
    }
  }
  // Inserted between two items.
  {
    TCustomScrivane doc;
    Prepare(doc, Size);
    const std::string before = Save(*doc.GetZKData());
    TReadOnlyMemoryStream s(Data, static_cast<int64_t>(Size));
    TAlphaColor color = 0;
    try {
      InsertZKFFromStream(doc, s, 1, color);
    } catch (const Exception&) {
      Check(Save(*doc.GetZKData()) == before);
    }
  }
  // A part of a table: a plain one, or the report table.
  {
    TCustomScrivane doc;
    Prepare(doc, Size);
    auto* table = static_cast<TZKTableItemInfo*>(doc.GetZKData()->GetItem(Size & 16 ? 2 : 1));
    const std::string before = Save(*doc.GetZKData());
    TReadOnlyMemoryStream s(Data, static_cast<int64_t>(Size));
    try {
      table->LoadFromStreamEx(s, 0, 0, Size & 1);
    } catch (const Exception&) {
      Check(Save(*doc.GetZKData()) == before);
    }
  }
  return 0;
}
