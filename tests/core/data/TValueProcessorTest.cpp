/*
 * Tests the query processor that reads records from a bind source adapter, and the provider that
 * finds adapters by name. An adapter holds a list of objects and named members, each a function
 * that computes a value from the current object. The processor moves the adapter's own item index,
 * so a walk changes state the host can see, and Execute has to come first to rewind it. Field
 * handles come from GetField and are checked when they are used, not when they are made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/fmxZKReportBindSourceDataProvider.h"
#include "fmx/Bitmap.h"
#include "rtl/StringList.h"

using namespace zk;

namespace {

class TThing : public TObject {
  ZK_CLASS(TThing, TObject)
  explicit TThing(int AId) : Id(AId) {}
  int Id;
};

// A value's ordinal is its index here, so ordinal 1 reads as Large.
const char* const SizeNames[] = {"Small", "Large"};
const TTypeInfo SizeInfo{"TSize", tkEnumeration, nullptr, SizeNames, 2};

// The adapter gets plain pointers, so Keep owns the objects and must outlive their use. Repeated
// calls may share one Keep: each appends its own objects, with ids starting at 1 again.
std::unique_ptr<TListBindSourceAdapter> MakeAdapter(int Count, std::vector<std::unique_ptr<TThing>>& Keep) {
  auto a = std::make_unique<TListBindSourceAdapter>();
  a->SetName(u"Things");
  a->AddMember(u"Id", [](TObject* O) { return TValue(static_cast<TThing*>(O)->Id); });
  std::vector<TObject*> items;
  for (int i = 1; i <= Count; ++i) {
    Keep.push_back(std::make_unique<TThing>(i));
    items.push_back(Keep.back().get());
  }
  a->SetList(items);
  return a;
}

std::vector<int64_t> Walk(TZKReportQueryProcessor& P) {
  std::vector<int64_t> out;
  void* f = P.GetField(u"Id");
  int32_t n = P.GetRecordCount();
  for (int32_t i = 0; i < n; ++i) {
    out.push_back(P.GetAsInteger(f));
    if (!P.MoveToNextRecord()) break;
  }
  return out;
}

TEST(BindSourceProcessorTest, MaxRecordCountLimitsTheRecords) {
  struct Case {
    // A limit of -1 means no limit and 0 means no records. A limit above the 5000 items, such as
    // 6000, gives just those 5000.
    int32_t Max;
    int32_t Count;
  } cases[] = {{1000, 1000}, {-1, 5000}, {0, 0}, {6000, 5000}, {3, 3}};
  std::vector<std::unique_ptr<TThing>> keep;
  auto a = MakeAdapter(5000, keep);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Max);
    // The cases share one adapter, so each Execute also has to rewind the item index that the
    // previous walk left behind, 999 after the first case.
    TZKReportBindSourceAdapterQueryProcessor p(a.get(), c.Max);
    ASSERT_TRUE(p.Execute());
    EXPECT_EQ(p.GetRecordCount(), c.Count);
    std::vector<int64_t> ids = Walk(p);
    ASSERT_EQ(ids.size(), static_cast<size_t>(c.Count));
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(ids[i], static_cast<int64_t>(i) + 1);
  }
}

TEST(BindSourceProcessorTest, WalkStopsOnTheLastCountedRecordAndNeverGoesBack) {
  std::vector<std::unique_ptr<TThing>> keep;
  auto a = MakeAdapter(10, keep);
  a->SetItemIndex(7);  // the host left a later item current
  TZKReportBindSourceAdapterQueryProcessor p(a.get(), 5);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(Walk(p), (std::vector<int64_t>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(p.MoveToNextRecord());
  // Item indexes start at 0, so the fifth and last counted record is item 4.
  EXPECT_EQ(a->GetItemIndex(), 4);
  a->SetItemIndex(8);  // beyond the counted records
  // From outside the counted range a move fails and leaves the host's item alone, rather than
  // pulling it back to item 4.
  EXPECT_FALSE(p.MoveBy(1));
  EXPECT_EQ(a->GetItemIndex(), 8);
  p.MoveToFirstRecord();
  // Added to an index in 32 bits, this step would wrap around and act as -1.
  EXPECT_TRUE(p.MoveBy(0xFFFFFFFFu));  // clamps to the last counted record
  EXPECT_EQ(a->GetItemIndex(), 4);
}

TEST(BindSourceProcessorTest, NoMembersNoRecords) {
  TListBindSourceAdapter empty;
  TZKReportBindSourceAdapterQueryProcessor p(&empty, 1000);
  // Without members there are no fields to read, so Execute reports failure and the count stays 0.
  EXPECT_FALSE(p.Execute());
  EXPECT_EQ(p.GetRecordCount(), 0);
}

TEST(BindSourceProcessorTest, TypesReadersAndStreams) {
  TStringList lines;
  lines.Add(u"a");
  lines.Add(u"é");
  TThing thing(1);
  TListBindSourceAdapter a;
  a.AddMember(u"Flag", [](TObject*) { return TValue(true); });
  a.AddMember(u"Size", [](TObject*) { return TValue::FromOrdinal(&SizeInfo, 1); });
  a.AddMember(u"Born", [](TObject*) { return TValue::FromDate(45000); });
  a.AddMember(u"At", [](TObject*) { return TValue::FromTime(0.5); });
  a.AddMember(u"When", [](TObject*) { return TValue::FromDateTime(45000.5); });
  a.AddMember(u"Price", [](TObject*) { return TValue(2.5); });
  a.AddMember(u"Text", [](TObject*) { return TValue(u"hi"); });
  a.AddMember(u"Lines", [&](TObject*) { return TValue(&lines); });
  a.AddMember(u"None", [](TObject*) { return TValue(nullptr); });
  a.AddMember(u"Other", [&](TObject*) { return TValue(&thing); });
  // This value needs more than 32 bits, so it would be cut off if an integer read narrowed it.
  a.AddMember(u"Big", [](TObject*) { return TValue(int64_t(1) << 40); });
  // One object is enough, but it is needed: the field types below are taken from the values of a
  // current record.
  a.SetList({&thing});
  TZKReportBindSourceAdapterQueryProcessor p(&a, -1);
  ASSERT_TRUE(p.Execute());
  struct Case {
    const char16_t* Name;
    TZKReportFieldType Type;
  } cases[] = {
      {u"Flag", zkrftBoolean}, {u"Size", zkrftInteger},  {u"Born", zkrftDate},          {u"At", zkrftTime},
      {u"When", zkrftDateTime}, {u"Price", zkrftFloat},  {u"Text", zkrftText},          {u"Lines", zkrftUnicodeMemo},
      {u"None", zkrftBlob},    {u"Other", zkrftUnknown}, {u"Big", zkrftInteger},
  };
  for (const auto& c : cases) EXPECT_EQ(p.GetFieldType(p.GetField(c.Name)), c.Type) << ToUtf8(c.Name);
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"Flag")), 1);
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"Size")), 1);
  EXPECT_TRUE(p.GetAsBoolean(p.GetField(u"Flag")));
  EXPECT_EQ(p.GetAsString(p.GetField(u"Size")), u"Large");
  EXPECT_DOUBLE_EQ(p.GetAsDateTime(p.GetField(u"When")), 45000.5);
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"Big")), int64_t(1) << 40);
  EXPECT_TRUE(p.IsFieldEmpty(p.GetField(u"None")));
  EXPECT_FALSE(p.IsFieldEmpty(p.GetField(u"Text")));
  // The lookup ignores case, while the name returned is spelled as it was declared.
  EXPECT_EQ(p.GetFieldName(p.GetField(u"price")), u"Price");
  auto s = p.GetAsStream(p.GetField(u"Lines"));
  ASSERT_NE(s, nullptr);
  // The stream must be rewound after it is filled, or a reader would start at its end and get
  // nothing.
  EXPECT_EQ(s->GetPosition(), 0);
  // UTF-16 little-endian text: the byte order mark FF FE, then two bytes per character. Each line,
  // the last included, ends in CR LF, and é is E9 00.
  EXPECT_EQ(s->ReadAllBytes(), (TBytes{0xFF, 0xFE, 'a', 0, '\r', 0, '\n', 0, 0xE9, 0, '\r', 0, '\n', 0}));
  EXPECT_EQ(p.GetAsStream(p.GetField(u"Text")), nullptr);
  EXPECT_EQ(p.GetAsStream(p.GetField(u"Other")), nullptr);
}

TEST(BindSourceProcessorTest, BitmapsStreamAsPictures) {
  TBitmap picture(2, 3);
  TBitmap empty;
  TThing thing(1);
  TListBindSourceAdapter a;
  a.AddMember(u"Picture", [&](TObject*) { return TValue(&picture); });
  a.AddMember(u"Empty", [&](TObject*) { return TValue(&empty); });
  a.SetList({&thing});
  TZKReportBindSourceAdapterQueryProcessor p(&a, -1);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetFieldType(p.GetField(u"Picture")), zkrftGraphic);
  auto s = p.GetAsStream(p.GetField(u"Picture"));
  ASSERT_NE(s, nullptr);
  TBytes png = s->ReadAllBytes();
  // Stops the test before the slice below could run past the end of a short result.
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(TBytes(png.begin(), png.begin() + 4), (TBytes{0x89, 'P', 'N', 'G'}));
  EXPECT_EQ(p.GetAsStream(p.GetField(u"Empty")), nullptr);  // nothing to save
}

TEST(BindSourceProcessorTest, BadHandlesRaiseTheirIndex) {
  std::vector<std::unique_ptr<TThing>> keep;
  auto a = MakeAdapter(1, keep);
  TZKReportBindSourceAdapterQueryProcessor p(a.get(), 10);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetField(u"unknown"), nullptr);
  // The address of a local variable stands for a pointer that never came from GetField.
  // GetValueIndex turns it into the number the error message has to show.
  int local = 0;
  struct Case {
    void* Handle;
    int64_t Index;
  } cases[] = {
      {p.GetField(1), 1},
      {p.GetField(-1), -1},
      {p.GetField(100), 100},
      {&local, TZKReportTValueQueryProcessor::GetValueIndex(&local)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Index);
    try {
      p.GetAsString(c.Handle);
      // Reached only when the read did not throw.
      FAIL();
    } catch (const EScrivaneError& e) {
      EXPECT_EQ(e.Message(), u"Invalid field index: " + IntToStr(c.Index));
    }
    EXPECT_THROW(p.GetAsInteger(c.Handle), EScrivaneError);
    EXPECT_THROW(p.GetFieldName(c.Handle), EScrivaneError);
    // Asking for the type does not throw: a bad handle is simply of unknown type.
    EXPECT_EQ(p.GetFieldType(c.Handle), zkrftUnknown);
  }
  EXPECT_EQ(p.GetFieldType(nullptr), zkrftUnknown);
}

TEST(BindSourceProviderTest, ItemsNameAdaptersOrBindSources) {
  std::vector<std::unique_ptr<TThing>> keep;
  auto a = MakeAdapter(3, keep);
  auto b = MakeAdapter(2, keep);
  auto src = std::make_unique<TAdapterBindSource>();
  src->SetName(u"Source");
  src->SetAdapter(b.get());
  TZKReportBindSourceDataProvider prov;
  TZKBindSourceItem* i1 = prov.GetBindSources()->Add();
  i1->SetBindSourceAdapter(a.get());
  TZKBindSourceItem* i2 = prov.GetBindSources()->Add();
  i2->SetBindSource(src.get());
  i2->SetMaxRecordCount(-1);
  EXPECT_EQ(i1->GetName(), u"Things");
  EXPECT_EQ(i1->GetDisplayName(), u"Adapter Things (Things)");
  EXPECT_EQ(i2->GetDisplayName(), u"Source (Source)");
  EXPECT_EQ(i1->GetMaxRecordCount(), 1000);
  try {
    // Names are compared without regard to case, so this clashes with Things. The message quotes
    // the name as it was given.
    i2->SetName(u"THINGS");
    FAIL();
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"Duplicate bind source name THINGS");
  }
  EXPECT_THROW(i1->SetName(u"things"), EScrivaneError);
  TStringList tables;
  prov.GetTableList(tables);
  EXPECT_EQ(tables.GetCommaText(), u"Things,Source");
  auto p = prov.CreateQueryProcessor(u"source");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->Execute());
  EXPECT_EQ(Walk(*p), (std::vector<int64_t>{1, 2}));
  // An item with both uses its adapter.
  i2->SetBindSourceAdapter(a.get());
  auto both = prov.CreateQueryProcessor(u"Source");
  ASSERT_TRUE(both->Execute());
  // Three records come from the adapter set on the item; the bind source's own adapter has two.
  EXPECT_EQ(both->GetRecordCount(), 3);
  EXPECT_EQ(prov.CreateQueryProcessor(u"nobody"), nullptr);
  // Removing components clears the items that hold them.
  a.reset();
  EXPECT_EQ(i1->GetBindSourceAdapter(), nullptr);
  EXPECT_EQ(i2->GetBindSourceAdapter(), nullptr);
  EXPECT_EQ(prov.CreateQueryProcessor(u"Things"), nullptr);
  src.reset();
  EXPECT_EQ(i2->GetBindSource(), nullptr);
  // With neither an adapter nor a bind source left, the item has no component to take a name from.
  EXPECT_EQ(i2->GetDisplayName(), u"(undefined)");
}

}  // namespace
