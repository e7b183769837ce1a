// Fuzzes the report generator with template texts: field codes, commands,
// expressions, variables, header and footer markers, type words and formats,
// generated against a small in-memory dataset. The first byte chooses the
// shape of the template (root data query or not, the text also as a string
// attribute, the last line as a script); the rest, read as UTF-8, is split
// into lines, each line a paragraph (a line starting with a tab continues
// the previous paragraph in another text style). A run must never crash,
// never let an exception out, and always fire its completion event.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/MemDataSet.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKF.h"

namespace {

using namespace zk;

constexpr size_t MaxInput = 4096;
constexpr size_t MaxLines = 24;

void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

TBytes PngHeader(uint32_t W, uint32_t H) {
  TBytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (uint32_t v : {W, H})
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  for (int v : {8, 6, 0, 0, 0, 0, 0, 0, 0}) b.push_back(static_cast<uint8_t>(v));
  return b;
}

TBytes NativeDocument() {
  TCustomScrivane doc;
  doc.GetZKData()->AddNLW(u"stored {id} text", 0, 0);
  TBytesStream s;
  SaveZKFToStream(doc, s);
  return s.GetBytes();
}

// The data every run reads: "items" (with a picture, a document, a null and
// a nested query target) and "lines", served by name.
struct TFuzzData {
  TMemDataSet Items;
  TMemDataSet Lines;
  TZKReportDBDataProvider Provider;

  TFuzzData() {
    Items.AddFieldDef(u"id", ftInteger);
    Items.AddFieldDef(u"name", ftWideString, 40);
    Items.AddFieldDef(u"price", ftFloat);
    Items.AddFieldDef(u"sold", ftDateTime);
    Items.AddFieldDef(u"active", ftBoolean);
    Items.AddFieldDef(u"note", ftWideString, 40);
    Items.AddFieldDef(u"pic", ftBlob);
    Items.AddFieldDef(u"doc", ftBlob);
    Items.AddFieldDef(u"big", ftLargeint);
    Items.Open();
    Items.AppendRecord({Variant(1), Variant(u"Zo\u00eb {x}"), Variant(1234.5),
                        Variant::FromDate(EncodeDate(2024, 3, 9) + EncodeTime(14, 30, 0, 0)), Variant(true),
                        Variant(u"it's 100%s"), Variant(u"-"), Variant(u"-"), Variant(int64_t{9223372036854775807})});
    Items.AppendRecord({Variant(-2), Variant(u"x' OR '1'='1"), Variant(-0.0), Variant::FromDate(0.0), Variant(false),
                        Variant::Null(), Variant::Null(), Variant(u"line 1\r\nline 2"),
                        Variant(int64_t{-9223372036854775807 - 1})});
    Items.AppendRecord({Variant(0), Variant(u""), Variant(1e300), Variant::FromDate(2958465.99), Variant::Null(),
                        Variant(u"items"), Variant(u"\x01\x02garbage"), Variant(u"%ZKF 1\nbroken\n"),
                        Variant::Null()});
    Items.SetBlob(0, u"pic", PngHeader(16, 8));
    Items.SetBlob(0, u"doc", NativeDocument());
    Lines.AddFieldDef(u"item", ftInteger);
    Lines.AddFieldDef(u"text", ftWideString, 40);
    Lines.Open();
    for (int i = 0; i < 4; ++i) Lines.AppendRecord({Variant(i % 2), Variant(UnicodeString(u"line ") + IntToStr(i))});
    for (auto [name, ds] : {std::pair<const char16_t*, TDataSet*>{u"items", &Items}, {u"lines", &Lines}}) {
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

void Prepare(TCustomScrivane& Doc, uint8_t Flags, const UnicodeString& Text) {
  TZKStyle* st = Doc.GetStyle();
  st->GetTextStyles().Add()->SetStyle({zkfsBold});
  st->GetParaStyles().Add()->SetAlignment(zkaCenter);
  std::vector<UnicodeString> lines;
  size_t start = 0;
  while (lines.size() < MaxLines) {
    const size_t nl = Text.find(u'\n', start);
    lines.push_back(Text.substr(start, nl == UnicodeString::npos ? UnicodeString::npos : nl - start));
    if (nl == UnicodeString::npos) break;
    start = nl + 1;
  }
  if ((Flags & 4) && lines.size() > 1) {
    const TZKReportScript kind = static_cast<TZKReportScript>((Flags >> 4) % ZKReportScriptCount);
    ZKReportSetScriptAsString(&Doc, kind, lines.back(), false);
    lines.pop_back();
  }
  TCustomZKData* d = Doc.GetZKData();
  for (size_t i = 0; i < lines.size(); ++i) {
    const UnicodeString& line = lines[i];
    if (!line.empty() && line[0] == u'\t' && d->GetItemCount() > 0)
      d->AddNLW(line.substr(1), 1, -1);
    else
      d->AddNLW(line, static_cast<int>(i % 2), static_cast<int>(i % 2));
  }
  if (d->GetItemCount() == 0) d->AddNLW(u"", 0, 0);
  if (Flags & 2) d->GetItem(0)->SetHint(Text);
  if (Flags & 1) ZKReportSetRootDataQuery(&Doc, (Flags & 8) ? u"lines" : u"items", false);
  ZKReportSetPageBreaksBetweenCopies(&Doc, (Flags & 0x40) != 0, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0 || Size > MaxInput) return 0;
  const uint8_t flags = Data[0];
  const UnicodeString text = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data) + 1, Size - 1));

  TFuzzData& shared = Shared();
  TCustomScrivane doc;
  Prepare(doc, flags, text);

  TZKReportGenerator gen;
  gen.SetDataProvider(&shared.Provider);
  int generated = 0;
  int errors = 0;
  gen.OnError = [&errors, flags](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*,
                                 bool& Proceed) {
    // Now and then a handler stops the run at its first error.
    if (++errors == 1 && (flags & 0x80)) Proceed = false;
  };
  gen.OnGenerated = [&generated](TObject*, bool) { ++generated; };
  gen.GetVariables()->Add(u"v=12");
  gen.GetVariables()->Add(u"w={id}");
  try {
    gen.Execute(&doc, false);
  } catch (...) {
    Check(false);  // no exception leaves a run
  }
  Check(generated == 1);
  Check(!gen.GetGenerating());

  // The report is a sound document: it saves and reads back.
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
