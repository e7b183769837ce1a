/*
 * Checks the dataset-backed query processor and the provider that makes such processors, on
 * in-memory datasets whose contents, counts and failures the tests set. A processor gets a dataset
 * pointer, an ownership flag and a record-count mode; Execute opens the dataset and may count its
 * records, after which values are read through opaque field handles. Where the flag is false, the
 * dataset has to outlive the processor. The provider tests share a fixture with a master and a
 * detail dataset, and go from item names to processors, table and field lists, and SQL text for
 * detail queries.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/fmxZKReportDBDataProvider.h"
#include "db/MemDataSet.h"
#include "rtl/StringList.h"

using namespace zk;

namespace {

// Numbering starts at 1: MakeNumbers(3) holds (1, "n1"), (2, "n2") and (3, "n3"), so the value of
// N is also the record's position. A Count of 0 gives both fields and no records.
std::unique_ptr<TMemDataSet> MakeNumbers(int Count) {
  auto ds = std::make_unique<TMemDataSet>();
  ds->AddFieldDef(u"N", ftInteger);
  ds->AddFieldDef(u"Name", ftWideString);
  for (int i = 1; i <= Count; ++i) ds->AppendRecord({Variant(i), Variant(u"n" + IntToStr(i))});
  return ds;
}

// Walks a processor the way the generator does and collects field N.
std::vector<int64_t> Walk(TZKReportQueryProcessor& P) {
  std::vector<int64_t> out;
  // The handle is taken once and serves for all the records. The walk starts at whatever record is
  // current and does not rewind.
  void* f = P.GetField(u"N");
  int32_t count = P.GetRecordCount();
  // With ZKReportUnknownRecordCount the loop relies on the break below to end, so that constant
  // has to be larger than the number of records held.
  for (int32_t i = 0; i < count; ++i) {
    out.push_back(P.GetAsInteger(f));
    if (!P.MoveToNextRecord()) break;
  }
  return out;
}

// The count a dataset reports and the records it holds vary apart. In the always mode, a report of
// 5 with 7 records held gives 7, because the records are walked, whereas a report of 0 gives 0
// even with 7 held.
TEST(DBQueryProcessorTest, RecordCountModes) {
  struct Case {
    const char* Name;
    TZKReportRecordCountMode Mode;
    int Held;
    // No value leaves the dataset's own count in force. A reported -1 is not passed on as a count:
    // the if-available mode then gives the unknown count for 3 records and 0 for an empty dataset.
    std::optional<int64_t> Reported;
    bool LastRaises;
    int32_t Count;
    // Differs from Mode in one row: when the move to the last record raises, the processor gives
    // up counting and drops to do-not-use.
    TZKReportRecordCountMode ModeAfter;
  } cases[] = {
      {"do-not-use, empty", zkrrcmDoNotUse, 0, {}, false, 0, zkrrcmDoNotUse},
      {"do-not-use, records", zkrrcmDoNotUse, 3, {}, false, ZKReportUnknownRecordCount, zkrrcmDoNotUse},
      {"if-available", zkrrcmUseIfAvailable, 3, {}, false, 3, zkrrcmUseIfAvailable},
      {"if-available, Last raises", zkrrcmUseIfAvailable, 3, {}, true, ZKReportUnknownRecordCount, zkrrcmDoNotUse},
      {"if-available, count -1", zkrrcmUseIfAvailable, 3, -1, false, ZKReportUnknownRecordCount, zkrrcmUseIfAvailable},
      {"if-available, count -1, empty", zkrrcmUseIfAvailable, 0, -1, false, 0, zkrrcmUseIfAvailable},
      {"always, own count 0", zkrrcmUseAlways, 7, 0, false, 0, zkrrcmUseAlways},
      {"always, reports 5 holds 7", zkrrcmUseAlways, 7, 5, false, 7, zkrrcmUseAlways},
      {"always, count -1", zkrrcmUseAlways, 4, -1, false, 4, zkrrcmUseAlways},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto ds = MakeNumbers(c.Held);
    ds->SetReportedRecordCount(c.Reported);
    ds->SetLastRaises(c.LastRaises);
    // Read before the processor exists, so that the difference checked below is made up of the
    // opens of its Execute.
    int opensBefore = ds->GetOpenCount();
    TZKReportDBQueryProcessor p(ds.get(), false, c.Mode);
    ASSERT_TRUE(p.Execute());
    EXPECT_EQ(p.GetRecordCount(), c.Count);
    EXPECT_EQ(p.GetUseRecordCount(), c.ModeAfter);
    // The first open is the query's own, the second goes back to the start after the counting
    // walk. The row reporting 0 is left out: it expects 0 despite 7 records, so no walk decides
    // its count.
    if (c.Mode == zkrrcmUseAlways && c.Reported != std::optional<int64_t>(0))
      EXPECT_EQ(ds->GetOpenCount(), opensBefore + 2);  // counted, then reopened
    // Counting must not leave the dataset at its end. An empty dataset has no value to read, hence
    // the condition.
    if (c.Held > 0) EXPECT_EQ(p.GetAsInteger(p.GetField(u"N")), 1);  // on the first record
  }
}

// Without this setting the if-available mode moves to the last record before it believes the
// count, which is how the row with a raising Last loses its count.
TEST(DBQueryProcessorTest, SupportsRecordCountByDefaultSkipsTheMoveToTheEnd) {
  auto ds = MakeNumbers(3);
  TZKReportDBQueryProcessor p(ds.get(), false, zkrrcmUseIfAvailable);
  p.SetSupportsRecordCountByDefault(true);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(ds->GetLastCount(), 0);
  EXPECT_EQ(p.GetRecordCount(), 3);
}

TEST(DBQueryProcessorTest, WalkEndsOnTheLastRecord) {
  auto ds = MakeNumbers(3);
  TZKReportDBQueryProcessor p(ds.get(), false, zkrrcmUseIfAvailable);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(Walk(p), (std::vector<int64_t>{1, 2, 3}));
  // Walk has already been refused a fourth record; asking again must neither raise nor move.
  EXPECT_FALSE(p.MoveToNextRecord());
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"N")), 3);  // the last record stays current
  EXPECT_TRUE(p.MoveToFirstRecord());
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"N")), 1);
}

TEST(DBQueryProcessorTest, UnknownCountLoopsUntilTheEnd) {
  auto ds = MakeNumbers(4);
  TZKReportDBQueryProcessor p(ds.get(), false, zkrrcmDoNotUse);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(Walk(p), (std::vector<int64_t>{1, 2, 3, 4}));
  // Taken after the walk, so that the extra open can come from nothing but MoveToFirstRecord.
  int opens = ds->GetOpenCount();
  EXPECT_TRUE(p.MoveToFirstRecord());
  EXPECT_EQ(ds->GetOpenCount(), opens + 1);  // reopened in this mode
  // Forcing a count works in do-not-use mode too, and replaces the unknown count with the 4
  // records held.
  EXPECT_TRUE(p.ForceRecordCount());
  EXPECT_EQ(p.GetRecordCount(), 4);
}

TEST(DBQueryProcessorTest, MoveByReportsWhetherItWentAllTheWay) {
  auto ds = MakeNumbers(5);
  TZKReportDBQueryProcessor p(ds.get(), false, zkrrcmUseIfAvailable);
  ASSERT_TRUE(p.Execute());
  EXPECT_TRUE(p.MoveBy(2));
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"N")), 3);
  // Five steps from record 3 would lead to record 8 of 5, so the move stops on the last record and
  // returns false.
  EXPECT_FALSE(p.MoveBy(5));
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"N")), 5);
  p.MoveToFirstRecord();
  // As a signed 32-bit number 0x80000001 is -2147483647, a move backwards that would stay on
  // record 1. Ending on 5 shows that the distance is taken as unsigned.
  EXPECT_FALSE(p.MoveBy(0x80000001u));  // beyond the signed 32-bit range: forward, not back
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"N")), 5);
}

// An opening that raises and a missing dataset both come back as false and not as an exception, so
// a caller has to test the result of Execute before reading.
TEST(DBQueryProcessorTest, FailuresOfTheDataset) {
  auto ds = MakeNumbers(2);
  ds->SetOpenRaises(true);
  TZKReportDBQueryProcessor p(ds.get(), false, zkrrcmUseIfAvailable);
  EXPECT_FALSE(p.Execute());
  TZKReportDBQueryProcessor none(nullptr, false, zkrrcmUseIfAvailable);
  EXPECT_FALSE(none.Execute());
  EXPECT_FALSE(none.MoveToFirstRecord());
}

TEST(DBQueryProcessorTest, ACountingWalkThatFailsFallsBackToDoNotUse) {
  auto ds = MakeNumbers(3);
  ds->SetReportedRecordCount(5);
  ds->SetNextRaises(true);
  TZKReportDBQueryProcessor p(ds.get(), false, zkrrcmUseAlways);
  EXPECT_TRUE(p.Execute());  // the failed count does not fail the query
  EXPECT_EQ(p.GetRecordCount(), ZKReportUnknownRecordCount);
  EXPECT_EQ(p.GetUseRecordCount(), zkrrcmDoNotUse);
  // The dataset still raises on Next, so a second attempt at counting fails as well, and the
  // position stays on record 1.
  EXPECT_FALSE(p.ForceRecordCount());
  EXPECT_FALSE(p.MoveToNextRecord());  // a failed fetch ends the walk without raising
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"N")), 1);
}

// A dataset whose fetch of the next record, or whose opening, fails once, at
// the given call.
class TFlakyDataSet : public TMemDataSet {
 public:
  int FailAtNext = 0;  // 1-based number of the call to Next that fails
  int NextCalls = 0;
  int FailAtOpen = 0;  // likewise for opening
  int OpenCalls = 0;

 protected:
  bool InternalNext() override {
    // The counter goes up before the comparison and matches at one call, so calls after the failed
    // one succeed. That lets the tests see whether a processor recovers by starting over. With 0
    // nothing fails, as the first call is number 1.
    if (++NextCalls == FailAtNext) throw EDatabaseError(u"Lost the connection");
    return TMemDataSet::InternalNext();
  }
  bool InternalOpen() override {
    if (++OpenCalls == FailAtOpen) throw EDatabaseError(u"Lost the connection");
    return TMemDataSet::InternalOpen();
  }
};

// Had the processor stayed where the count broke off, the walk would return 3 to 7. Getting 1 to 7
// shows that it went back to the start and lost nothing but the count.
TEST(DBQueryProcessorTest, ACountingWalkThatFailsHalfWayStartsAgainAtTheFirstRecord) {
  TFlakyDataSet ds;
  ds.AddFieldDef(u"N", ftInteger);
  for (int i = 1; i <= 7; ++i) ds.AppendRecord({Variant(i)});
  ds.SetReportedRecordCount(5);  // the dataset's own count is wrong: the records are walked
  ds.FailAtNext = 3;             // on record 3
  TZKReportDBQueryProcessor p(&ds, false, zkrrcmUseAlways);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetRecordCount(), ZKReportUnknownRecordCount);
  EXPECT_EQ(p.GetUseRecordCount(), zkrrcmDoNotUse);
  EXPECT_EQ(Walk(p), (std::vector<int64_t>{1, 2, 3, 4, 5, 6, 7}));

  // A count the generator asks for later gives up the same way.
  TFlakyDataSet later;
  later.AddFieldDef(u"N", ftInteger);
  for (int i = 1; i <= 4; ++i) later.AppendRecord({Variant(i)});
  TZKReportDBQueryProcessor q(&later, false, zkrrcmDoNotUse);
  ASSERT_TRUE(q.Execute());
  // Clears whatever calls Execute made, so the failure falls on the second step of
  // ForceRecordCount, made on record 2.
  later.NextCalls = 0;
  later.FailAtNext = 2;
  EXPECT_FALSE(q.ForceRecordCount());
  EXPECT_EQ(Walk(q), (std::vector<int64_t>{1, 2, 3, 4}));
}

// The first opening passes and the second Next breaks off the count. When the reopening fails too,
// there is no way back to the first record, so here the failed count does fail the query.
TEST(DBQueryProcessorTest, ACountingWalkThatCannotStartAgainFailsTheQuery) {
  TFlakyDataSet ds;
  ds.AddFieldDef(u"N", ftInteger);
  for (int i = 1; i <= 3; ++i) ds.AppendRecord({Variant(i)});
  ds.SetReportedRecordCount(5);
  ds.FailAtNext = 2;
  ds.FailAtOpen = 2;  // reopening to start again fails as well
  TZKReportDBQueryProcessor p(&ds, false, zkrrcmUseAlways);
  EXPECT_FALSE(p.Execute());
}

// Several dataset types share one report type, such as ftFloat and ftCurrency for zkrftFloat.
// Types without a counterpart, such as ftGuid, become zkrftUnknown and do not raise.
TEST(DBQueryProcessorTest, FieldsTypesAndHandles) {
  TMemDataSet ds;
  struct Case {
    const char16_t* Name;
    TFieldType Type;
    TZKReportFieldType Expected;
  } cases[] = {
      {u"s", ftString, zkrftText},        {u"ws", ftWideString, zkrftText},     {u"i", ftInteger, zkrftInteger},
      {u"l", ftLargeint, zkrftInteger},   {u"w", ftWord, zkrftInteger},         {u"f", ftFloat, zkrftFloat},
      {u"c", ftCurrency, zkrftFloat},     {u"b", ftBoolean, zkrftBoolean},      {u"d", ftDate, zkrftDate},
      {u"t", ftTime, zkrftTime},          {u"dt", ftDateTime, zkrftDateTime},   {u"ts", ftTimeStamp, zkrftDateTime},
      {u"by", ftBytes, zkrftBlob},        {u"bl", ftBlob, zkrftBlob},           {u"g", ftGraphic, zkrftBlob},
      {u"m", ftMemo, zkrftAnsiMemo},      {u"wm", ftWideMemo, zkrftUnicodeMemo}, {u"fm", ftFmtMemo, zkrftRTF},
      {u"v", ftVariant, zkrftUnknown},    {u"gu", ftGuid, zkrftUnknown},
  };
  // Added in table order, so that row i is also field i; the lookup by index below depends on it.
  for (const auto& c : cases) ds.AddFieldDef(c.Name, c.Type);
  ds.AppendRecord({});
  TZKReportDBQueryProcessor p(&ds, false, zkrrcmUseIfAvailable);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetFieldCount(), static_cast<int32_t>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(ToUtf8(cases[i].Name));
    void* f = p.GetField(cases[i].Name);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(p.GetField(static_cast<int32_t>(i)), f);
    EXPECT_EQ(p.GetFieldType(f), cases[i].Expected);
    EXPECT_EQ(p.GetFieldName(f), cases[i].Name);
    EXPECT_TRUE(p.IsFieldEmpty(f));
  }
  // The two lookups fail differently: an unknown name gives null, an index out of range raises.
  EXPECT_EQ(p.GetField(u"nope"), nullptr);
  EXPECT_THROW(p.GetField(99), EListError);
  // A handle that is no field of this dataset is an error, not a crash.
  TMemDataSet other;
  TField* foreign = other.AddFieldDef(u"x", ftInteger);
  int local = 0;
  // The first handle is a real field of another dataset and the second is no field object at all,
  // so a handle has to be compared with the dataset's own fields before anything is read through
  // it.
  for (void* bad : {static_cast<void*>(foreign), static_cast<void*>(&local), static_cast<void*>(nullptr)}) {
    EXPECT_THROW(p.GetAsString(bad), EScrivaneError);
    EXPECT_THROW(p.GetFieldType(bad), EScrivaneError);
    EXPECT_THROW(p.IsFieldEmpty(bad), EScrivaneError);
  }
}

TEST(DBQueryProcessorTest, TypedReaders) {
  TMemDataSet ds;
  ds.AddFieldDef(u"L", ftLargeint);
  ds.AddFieldDef(u"B", ftBoolean);
  ds.AddFieldDef(u"I", ftInteger);
  ds.AddFieldDef(u"F", ftFloat);
  ds.AddFieldDef(u"D", ftDateTime);
  ds.AddFieldDef(u"S", ftWideString);
  // 1 << 40 is 1099511627776, which a reader that narrows to 32 bits on the way would lose.
  ds.AppendRecord({Variant(int64_t(1) << 40), Variant(true), Variant(-5), Variant(1.25), Variant::FromDate(45000.5),
                   Variant(u"abc")});
  TZKReportDBQueryProcessor p(&ds, false, zkrrcmUseIfAvailable);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"L")), int64_t(1) << 40);
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"B")), 1);
  EXPECT_EQ(p.GetAsInteger(p.GetField(u"I")), -5);
  EXPECT_TRUE(p.GetAsBoolean(p.GetField(u"B")));
  EXPECT_DOUBLE_EQ(p.GetAsFloat(p.GetField(u"F")), 1.25);
  EXPECT_DOUBLE_EQ(p.GetAsDateTime(p.GetField(u"D")), 45000.5);
  EXPECT_EQ(p.GetAsString(p.GetField(u"S")), u"abc");
  EXPECT_EQ(p.GetAsVariant(p.GetField(u"L"), true).Type(), varInt64);
  EXPECT_THROW(p.GetAsInteger(p.GetField(u"S")), EVariantError);  // passes to the caller
}

// Forced into a signed 32-bit integer, 4294967295 would become -1 and 2147483648 would become
// -2147483648. The small values 0 and 7 must give varInt64 as well: the variant's type follows the
// field, not the size of the number.
TEST(DBQueryProcessorTest, UnsignedThirtyTwoBitFieldsReadWhole) {
  TMemDataSet ds;
  ds.AddFieldDef(u"W", ftLongWord);
  const uint32_t values[] = {4294967295u, 2147483648u, 0u, 7u};
  for (uint32_t v : values) ds.AppendRecord({Variant(v)});
  TZKReportDBQueryProcessor p(&ds, false, zkrrcmUseIfAvailable);
  ASSERT_TRUE(p.Execute());
  void* f = p.GetField(u"W");
  ASSERT_EQ(p.GetFieldType(f), zkrftInteger);
  for (uint32_t v : values) {
    SCOPED_TRACE(v);
    EXPECT_EQ(p.GetAsInteger(f), int64_t(v));
    const Variant got = p.GetAsVariant(f, true);
    EXPECT_EQ(got.Type(), varInt64);
    EXPECT_EQ(got.AsInt64(), int64_t(v));
    // Keeps the processor in step with the loop over the values. The last call has nowhere to go,
    // and its false is ignored.
    p.MoveToNextRecord();
  }
}

TEST(DBQueryProcessorTest, Streams) {
  TMemDataSet ds;
  ds.AddFieldDef(u"S", ftWideString);
  ds.AddFieldDef(u"Pic", ftBlob);
  ds.AddFieldDef(u"Raw", ftVarBytes);
  ds.AppendRecord({Variant(u"x")});
  ds.SetBlob(0, u"Pic", TBytes{1, 2, 3, 4});
  ds.SetBlob(0, u"Raw", TBytes{9, 8});
  TZKReportDBQueryProcessor p(&ds, false, zkrrcmUseIfAvailable);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetAsStream(p.GetField(u"S")), nullptr);
  auto pic = p.GetAsStream(p.GetField(u"Pic"));
  ASSERT_NE(pic, nullptr);
  // A stream handed over at its end would look empty to a reader that does not rewind.
  EXPECT_EQ(pic->GetPosition(), 0);
  EXPECT_EQ(pic->ReadAllBytes(), (TBytes{1, 2, 3, 4}));
  auto raw = p.GetAsStream(p.GetField(u"Raw"));
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->ReadAllBytes(), (TBytes{9, 8}));
}

// A nested processor reads a dataset that belongs to the parent dataset, so it is made with
// ownership off, and it takes over the parent's count mode. An ordinary field such as ID gives
// null.
TEST(DBQueryProcessorTest, NestedDatasetProcessorDoesNotOwnIt) {
  TMemDataSet ds;
  ds.AddFieldDef(u"ID", ftInteger);
  TMemDataSet* lines = ds.AddDataSetFieldDef(u"Lines");
  lines->AddFieldDef(u"N", ftInteger);
  lines->AppendRecord({Variant(7)});
  ds.AppendRecord({Variant(1)});
  TZKReportDBQueryProcessor p(&ds, false, zkrrcmUseAlways);
  ASSERT_TRUE(p.Execute());
  EXPECT_EQ(p.GetAsQueryProcessor(p.GetField(u"ID")), nullptr);
  {
    // The block ends this processor's life before the last check, which would touch freed memory
    // if the processor had freed the dataset.
    auto nested = p.GetAsQueryProcessor(p.GetField(u"Lines"));
    ASSERT_NE(nested, nullptr);
    auto* np = ObjectAs<TZKReportDBQueryProcessor>(nested.get());
    ASSERT_NE(np, nullptr);
    EXPECT_EQ(np->GetUseRecordCount(), zkrrcmUseAlways);
    EXPECT_FALSE(np->GetDestroyAfterUse());
    ASSERT_TRUE(nested->Execute());
    EXPECT_EQ(Walk(*nested), (std::vector<int64_t>{7}));
  }
  EXPECT_EQ(lines->GetFieldCount(), 1);  // still alive
}

TEST(DBQueryProcessorTest, OwnedDatasetIsFreedUnownedStaysOpen) {
  auto ds = MakeNumbers(3);
  {
    TZKReportDBQueryProcessor p(ds.get(), false, zkrrcmUseIfAvailable);
    ASSERT_TRUE(p.Execute());
    // Leaves the dataset on record 3, so that the checks after the block notice if the destructor
    // closes or rewinds it.
    p.MoveBy(2);
  }
  EXPECT_TRUE(ds->GetActive());
  EXPECT_EQ(ds->FieldByName(u"N")->GetAsInteger(), 3);
  // An owned dataset: ASan sees a leak or a double free if ownership is wrong.
  TZKReportDBQueryProcessor owner(MakeNumbers(2).release(), true, zkrrcmUseIfAvailable);
  EXPECT_TRUE(owner.Execute());
}

// ---- providers -----------------------------------------------------------------

struct TProviderFixture : ::testing::Test {
  // Declared first and so destroyed last: the datasets go while its items still point at them,
  // which works because an item lets go of a destroyed dataset.
  TZKReportDBDataProvider Provider;
  std::unique_ptr<TMemDataSet> Customers = std::make_unique<TMemDataSet>();
  std::unique_ptr<TMemDataSet> Orders = std::make_unique<TMemDataSet>();
  std::unique_ptr<TDataSource> CustomerSource = std::make_unique<TDataSource>();
  void SetUp() override {
    Customers->SetName(u"CustomersTable");
    Customers->AddFieldDef(u"ID", ftInteger);
    TObjectField* addr = Customers->AddObjectFieldDef(u"Address");
    Customers->AddChildFieldDef(addr, u"City", ftWideString);
    // The values are those of ID and City; the object field Address takes none of its own.
    Customers->AppendRecord({Variant(1), Variant(u"Rome")});
    Orders->SetName(u"OrdersTable");
    // A text field, unlike Qty: the detail queries quote its values and leave those of Qty bare.
    Orders->AddFieldDef(u"CustomerID", ftWideString);
    Orders->AddFieldDef(u"Qty", ftInteger);
    CustomerSource->SetDataSet(Customers.get());
    // This link makes Orders a detail of Customers; the master and detail answers of the provider
    // rest on it.
    Orders->SetMasterSource(CustomerSource.get());
    // Gets no name, so it takes over the dataset's name in SetDataSet. The second item is named
    // beforehand and keeps "Orders", although its dataset is called OrdersTable.
    TZKDataSetItem* c = Provider.GetDataSets()->Add();
    c->SetDataSet(Customers.get());
    TZKDataSetItem* o = Provider.GetDataSets()->Add();
    o->SetName(u"Orders");
    o->SetDataSet(Orders.get());
  }
};

TEST_F(TProviderFixture, ItemsTakeTheDatasetNameAndRefuseDuplicates) {
  EXPECT_EQ(Provider.GetDataSets()->GetItem(0)->GetName(), u"CustomersTable");
  EXPECT_EQ(Provider.GetDataSets()->GetItem(1)->GetDisplayName(), u"OrdersTable (Orders)");
  TZKDataSetItem* o = Provider.GetDataSets()->GetItem(1);
  try {
    // The check ignores case and takes in the item's own present name, "Orders". A refused name
    // leaves the old one in place.
    o->SetName(u"orders");
    FAIL();
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"Duplicate dataset name orders");
  }
  EXPECT_EQ(o->GetName(), u"Orders");
  EXPECT_THROW(o->SetName(u"customerstable"), EScrivaneError);
  o->SetName(u"");
  EXPECT_EQ(o->GetName(), u"");
  TZKDataSetItem* empty = Provider.GetDataSets()->Add();
  EXPECT_EQ(empty->GetDisplayName(), u"(undefined)");
  // Two items may hold the same dataset.
  TZKDataSetItem* again = Provider.GetDataSets()->Add();
  again->SetName(u"Again");
  again->SetDataSet(Customers.get());
  EXPECT_EQ(again->GetDataSet(), Customers.get());
}

// Names match in any case but otherwise in full, and a miss gives null, not an exception.
TEST_F(TProviderFixture, QueriesNameItemsIgnoringCase) {
  auto p = Provider.CreateQueryProcessor(u"customerstable");
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(p->Execute());
  EXPECT_EQ(p->GetAsString(p->GetField(u"Address.City")), u"Rome");
  EXPECT_FALSE(static_cast<TZKReportDBQueryProcessor*>(p.get())->GetDestroyAfterUse());
  EXPECT_EQ(Provider.CreateQueryProcessor(u"Nobody"), nullptr);
  EXPECT_EQ(Provider.CreateQueryProcessor(u"CustomersTable "), nullptr);  // names are not trimmed
  static_cast<TZKDataSetItem*>(Provider.GetDataSets()->Insert(0))->SetName(u"Hollow");
  EXPECT_EQ(Provider.CreateQueryProcessor(u"Hollow"), nullptr);  // an item without a dataset
}

TEST_F(TProviderFixture, TablesFieldsAndMasterDetailLinks) {
  Provider.GetDataSets()->Add()->SetName(u"Hollow");
  TStringList list;
  Provider.GetTableList(list);
  EXPECT_EQ(list.GetCommaText(), u"CustomersTable,Orders,Hollow");
  // The list is replaced, not added to. The children of an object field follow it under dotted
  // names, and an unknown table leaves the list empty.
  Provider.GetFieldList(u"CustomersTable", list);
  EXPECT_EQ(list.GetCommaText(), u"ID,Address,Address.City");
  Provider.GetFieldList(u"Nobody", list);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_TRUE(Provider.IsMasterDetailPredefined());
  EXPECT_TRUE(Provider.IsDetailTableName(u"Orders"));
  EXPECT_FALSE(Provider.IsDetailTableName(u"CustomersTable"));
  EXPECT_TRUE(Provider.IsMasterTableName(u"CustomersTable"));
  EXPECT_FALSE(Provider.IsMasterTableName(u"Orders"));
  EXPECT_FALSE(Provider.IsMasterTableName(u"Hollow"));
  TZKStringList details;
  // Details are listed by item name, Orders, and not by the dataset's own name.
  Provider.GetDetailTableList(u"CustomersTable", details);
  EXPECT_EQ(details.GetCommaText(), u"Orders");
  Provider.GetDetailTableList(u"Nobody", details);
  EXPECT_EQ(details.GetCount(), 0);
  EXPECT_EQ(Provider.GetDataSets()->GetItem(1)->GetMasterSource(), CustomerSource.get());
}

TEST_F(TProviderFixture, DestroyedDatasetLeavesItsItems) {
  Orders.reset();
  EXPECT_EQ(Provider.GetDataSets()->GetItem(1)->GetDataSet(), nullptr);
  EXPECT_EQ(Provider.CreateQueryProcessor(u"Orders"), nullptr);
}

TEST_F(TProviderFixture, OnCreateDataSetAndOwnedDatasetEvents) {
  std::vector<std::string> log;
  Provider.OnCreateDataSet = [&](TObject*, const UnicodeString& Q, TDataSet*& DS, bool& Destroy,
                                 TZKReportRecordCountMode& Mode) {
    if (Q == u"made") {
      // The processor becomes the owner: the handler leaves Destroy alone, and it arrives as true,
      // as the check on GetDestroyAfterUse shows. An exception from the handler ends as a null
      // processor.
      DS = MakeNumbers(2).release();
      Mode = zkrrcmUseAlways;
    }
    if (Q == u"boom") throw EScrivaneError(u"no");
  };
  auto p = Provider.CreateQueryProcessor(u"made");
  ASSERT_NE(p, nullptr);
  auto* dbp = static_cast<TZKReportDBQueryProcessor*>(p.get());
  EXPECT_TRUE(dbp->GetDestroyAfterUse());
  EXPECT_EQ(dbp->GetUseRecordCount(), zkrrcmUseAlways);
  EXPECT_TRUE(p->Execute());
  EXPECT_EQ(p->GetRecordCount(), 2);
  EXPECT_EQ(Provider.CreateQueryProcessor(u"boom"), nullptr);
  // Queries the handler leaves alone still reach the items.
  EXPECT_NE(Provider.CreateQueryProcessor(u"Orders"), nullptr);
}

// A plain or dotted name stays bare. A blank, a quote, a semicolon or a leading digit brings
// quotes, with embedded ones doubled. A string is quoted in all cases and doubles just the
// apostrophe; a backslash stays as it is.
TEST(SQLTextTest, IdentifiersAndStrings) {
  TZKReportDBDataProvider p;
  struct Case {
    const char16_t* In;
    const char16_t* Identifier;
    const char16_t* String;
  } cases[] = {
      {u"Orders", u"Orders", u"'Orders'"},
      {u"main.Orders", u"main.Orders", u"'main.Orders'"},
      {u"Order Lines", u"\"Order Lines\"", u"'Order Lines'"},
      {u"O'Brien", u"\"O'Brien\"", u"'O''Brien'"},
      {u"say \"hi\" now", u"\"say \"\"hi\"\" now\"", u"'say \"hi\" now'"},
      {u"x' OR '1'='1", u"\"x' OR '1'='1\"", u"'x'' OR ''1''=''1'"},
      {u"a\\b", u"\"a\\b\"", u"'a\\b'"},
      {u"a;b", u"\"a;b\"", u"'a;b'"},
      {u"tab\there", u"\"tab\there\"", u"'tab\there'"},
      {u"1st", u"\"1st\"", u"'1st'"},
      {u"", u"\"\"", u"''"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.In));
    EXPECT_EQ(p.GetSQLIdentifier(c.In), c.Identifier);
    EXPECT_EQ(p.GetSQLString(c.In), c.String);
  }
  // When the quotes differ, the closing one is doubled inside a name, since it is the one that
  // would end the name too early.
  p.SetSQLIdentifierOpenQuote(u'[');
  p.SetSQLIdentifierCloseQuote(u']');
  EXPECT_EQ(p.GetSQLIdentifier(u"a]b c"), u"[a]]b c]");
}

// Text in braces is quoted when it contains white space or begins with an apostrophe, and its
// apostrophes are then doubled: {it's here} becomes {'it''s here'}. {o'k} needs no quotes, and an
// unclosed {a b is left alone.
TEST(SQLTextTest, QuoteKXDataField) {
  struct Case {
    const char16_t* In;
    const char16_t* Out;
  } cases[] = {
      {u"{a b}", u"{'a b'}"}, {u"{it's here}", u"{'it''s here'}"}, {u"{ab}", u"{ab}"},
      {u"a b", u"a b"},       {u"{a b", u"{a b"},                  {u"", u""},
      {u"{a\tb}", u"{'a\tb'}"}, {u"{'ab}", u"{'''ab'}"},             {u"{o'k}", u"{o'k}"},
  };
  for (const auto& c : cases) EXPECT_EQ(TZKReportCustomDBDataProvider::QuoteKXDataField(c.In), c.Out) << ToUtf8(c.In);
}

// The whole value is put in quotes because CustomerID is text, but the quotes set inside a field
// code stay single so that the code can still be read. An apostrophe outside a code is doubled:
// {x}'s gives '{x}''s'.
TEST_F(TProviderFixture, DetailQueryLeavesTheFieldCodesOfTextFieldsReadable) {
  struct Case {
    const char16_t* Value;
    const char16_t* Condition;
  } cases[] = {
      {u"{Customer Name}", u"CustomerID='{'Customer Name'}'"},
      {u"{Customers:cust name}", u"CustomerID='{'Customers:cust name'}'"},
      {u"{it's here}", u"CustomerID='{'it''s here'}'"},
      {u"{'lead}", u"CustomerID='{'''lead'}'"},
      {u"{a}}b}", u"CustomerID='{a}}b}'"},
      {u"O'Brien", u"CustomerID='O''Brien'"},
      {u"{x}'s", u"CustomerID='{x}''s'"},
      {u"{{x'}", u"CustomerID='{{x''}'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Value));
    TZKStringList cond;
    cond.Add(UnicodeString(u"CustomerID=") + c.Value);
    EXPECT_EQ(Provider.BuildDataQueryForDetail(u"Orders", cond),
              UnicodeString(u"SELECT * FROM Orders WHERE ") + c.Condition);
  }
}

TEST_F(TProviderFixture, DetailQueryQuotesTextFieldsOnly) {
  TZKStringList cond;
  // Calls through the base class to show that the override is reached; with no conditions the
  // table name itself is the query.
  TZKReportDataProvider& base = Provider;
  EXPECT_EQ(base.GetDataQueryForDetail(u"Orders", cond), u"Orders");
  EXPECT_EQ(Provider.BuildDataQueryForDetail(u"Orders", cond), u"Orders");
  cond.Add(u"CustomerID={Customers:ID}");
  EXPECT_EQ(base.GetDataQueryForDetail(u"Orders", cond),
            u"SELECT * FROM Orders WHERE CustomerID='{Customers:ID}'");
  cond.Clear();
  // Conditions are joined with AND, and each is quoted by the type of its own field: Qty is an
  // integer, so its field code stays bare.
  cond.Add(u"Qty={Customers:ID}");
  cond.Add(u"CustomerID={Customer Name}");
  EXPECT_EQ(Provider.BuildDataQueryForDetail(u"Orders", cond),
            u"SELECT * FROM Orders WHERE Qty={Customers:ID} AND CustomerID='{'Customer Name'}'");
  // Without a processor nothing is known about the types.
  EXPECT_EQ(Provider.BuildDataQueryForDetail(u"Order Lines", cond),
            u"SELECT * FROM \"Order Lines\" WHERE Qty={Customers:ID} AND CustomerID={'Customer Name'}");
}

}  // namespace
