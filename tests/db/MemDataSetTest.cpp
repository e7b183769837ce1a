/*
 * Checks the in-memory dataset through its public calls: moving the cursor, looking fields up,
 * reading typed values, blobs, object and nested fields, events, forced failures and master-detail
 * links. Tests work on datasets they fill themselves, so no database is needed. The usual order is
 * to define fields, append records, then call Open, because adding a field to an open dataset
 * raises an error. Expected values follow from the rows written, many of them by a shared helper
 * that numbers its records from 1.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/MemDataSet.h"
#include "rtl/PropertyStream.h"

using namespace zk;

namespace {

// Answers a dataset that is still closed, so a test can attach handlers or set switches before it
// calls Open. IDs start at 1, so the ID read back is also the position of the record; record 3 is
// 3, C3, 4.5. A Count of 0 skips the loop and leaves three fields without records.
std::unique_ptr<TMemDataSet> MakeOrders(int Count) {
  auto ds = std::make_unique<TMemDataSet>();
  ds->AddFieldDef(u"ID", ftInteger);
  ds->AddFieldDef(u"Customer", ftWideString);
  ds->AddFieldDef(u"Amount", ftFloat);
  for (int i = 1; i <= Count; ++i)
    ds->AppendRecord({Variant(i), Variant(UnicodeString(u"C") + IntToStr(i)), Variant(i * 1.5)});
  return ds;
}

TEST(MemDataSetTest, NavigationStaysOnTheLastRecordAtTheEnd) {
  auto ds = MakeOrders(3);
  ds->Open();
  EXPECT_TRUE(ds->Bof());
  EXPECT_FALSE(ds->Eof());
  EXPECT_EQ(ds->FieldByName(u"ID")->GetAsInteger(), 1);
  ds->Next();
  ds->Next();
  EXPECT_EQ(ds->FieldByName(u"ID")->GetAsInteger(), 3);
  // Standing on the last record is not yet Eof. The flag rises when a further Next finds nowhere
  // to go, and the cursor then keeps record 3 instead of passing behind it. Last, by contrast,
  // raises Eof at once.
  EXPECT_FALSE(ds->Eof());
  ds->Next();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->FieldByName(u"ID")->GetAsInteger(), 3);
  ds->First();
  EXPECT_EQ(ds->GetRecNo(), 1);
  ds->Last();
  EXPECT_TRUE(ds->Eof());
  EXPECT_EQ(ds->FieldByName(u"ID")->GetAsInteger(), 3);
  ds->Prior();
  EXPECT_EQ(ds->FieldByName(u"ID")->GetAsInteger(), 2);
}

// MoveBy answers the signed number of records really passed, cut at either end. From ID 1 a
// distance of 10 passes 4 records, stops on ID 5 and sets Eof, while a distance of exactly 4
// reaches the same record with Eof still false. The low 32 bits of 2^40 are zero, so a distance
// narrowed to 32 bits would move nothing there.
TEST(MemDataSetTest, MoveByAnswersTheDistanceMoved) {
  struct Case {
    int64_t From, Distance, Moved, AtId;
    bool Eof;
  } cases[] = {
      {1, 2, 2, 3, false}, {1, 4, 4, 5, false}, {1, 10, 4, 5, true},
      {1, int64_t(1) << 40, 4, 5, true},  // far beyond the 32-bit range
      {5, -2, -2, 3, false}, {3, -10, -2, 1, false}, {2, 0, 0, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Distance);
    // A new dataset for every case keeps the position and Eof flag of one case out of the next.
    // The move by From - 1 turns a 1-based ID into a distance from the first record.
    auto ds = MakeOrders(5);
    ds->Open();
    ds->MoveBy(c.From - 1);
    EXPECT_EQ(ds->MoveBy(c.Distance), c.Moved);
    EXPECT_EQ(ds->FieldByName(u"ID")->GetAsInteger(), c.AtId);
    EXPECT_EQ(ds->Eof(), c.Eof);
  }
}

TEST(MemDataSetTest, EmptyDatasetIsAtBothEnds) {
  auto ds = MakeOrders(0);
  ds->Open();
  EXPECT_TRUE(ds->Bof());
  EXPECT_TRUE(ds->Eof());
  EXPECT_TRUE(ds->IsEmpty());
  EXPECT_EQ(ds->GetRecordCount(), 0);
  // Fields still exist without a current record; they read as null or as empty text instead of
  // raising.
  EXPECT_TRUE(ds->FieldByName(u"ID")->IsNull());
  EXPECT_EQ(ds->FieldByName(u"Customer")->GetAsString(), u"");
  EXPECT_EQ(ds->MoveBy(3), 0);
}

// The fields can be looked up before Open. FindField answers null for an unknown or empty name,
// while FieldByName raises an error that quotes the name. With three fields the valid indexes are
// 0 to 2, so both 3 and -1 raise.
TEST(MemDataSetTest, FieldsAreFoundIgnoringCaseAndCheckedByIndex) {
  auto ds = MakeOrders(1);
  EXPECT_EQ(ds->FindField(u"customer"), ds->GetFields(1));
  EXPECT_EQ(ds->FindField(u"CUSTOMER"), ds->GetFields(1));
  EXPECT_EQ(ds->FindField(u"Nope"), nullptr);
  EXPECT_EQ(ds->FindField(u""), nullptr);
  try {
    ds->FieldByName(u"Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"Field 'Nope' not found");
  }
  EXPECT_THROW(ds->GetFields(3), EListError);
  EXPECT_THROW(ds->GetFields(-1), EListError);
  EXPECT_EQ(ds->GetFieldCount(), 3);
}

TEST(MemDataSetTest, TypedReaders) {
  TMemDataSet ds;
  ds.AddFieldDef(u"I", ftInteger);
  ds.AddFieldDef(u"L", ftLargeint);
  ds.AddFieldDef(u"F", ftFloat);
  ds.AddFieldDef(u"B", ftBoolean);
  ds.AddFieldDef(u"D", ftDate);
  ds.AddFieldDef(u"T", ftTime);
  ds.AddFieldDef(u"DT", ftDateTime);
  ds.AddFieldDef(u"S", ftWideString);
  TDateTime d = EncodeDate(2024, 3, 1);
  // The date type counts days, with the time as the fraction: 0.75 is 18:00 and d + 0.5 is noon on
  // 1 March.
  ds.AppendRecord({Variant(42), Variant(int64_t(1) << 40), Variant(2.5), Variant(true), Variant::FromDate(d),
                   Variant::FromDate(0.75), Variant::FromDate(d + 0.5), Variant(u"x")});
  // A record without values leaves its eight fields null, which the loop at the end reads as empty
  // text and 0.
  ds.AppendRecord({});
  ds.Open();
  EXPECT_EQ(ds.FieldByName(u"I")->GetAsString(), u"42");
  EXPECT_EQ(ds.FieldByName(u"L")->GetAsLargeInt(), int64_t(1) << 40);
  // 2^40 does not fit 32 bits, so the integer reader raises instead of answering a cut-off number.
  EXPECT_THROW(ds.FieldByName(u"L")->GetAsInteger(), EVariantError);
  EXPECT_DOUBLE_EQ(ds.FieldByName(u"F")->GetAsExtended(), 2.5);
  EXPECT_EQ(ds.FieldByName(u"F")->GetAsString(), u"2.5");
  EXPECT_TRUE(ds.FieldByName(u"B")->GetAsBoolean());
  EXPECT_EQ(ds.FieldByName(u"B")->GetAsString(), u"True");
  EXPECT_EQ(ds.FieldByName(u"D")->GetAsString(), u"03/01/2024");
  EXPECT_EQ(ds.FieldByName(u"T")->GetAsString(), u"18:00:00");
  EXPECT_EQ(ds.FieldByName(u"DT")->GetAsString(), u"03/01/2024 12:00:00");
  EXPECT_DOUBLE_EQ(ds.FieldByName(u"DT")->GetAsDateTime(), d + 0.5);
  ds.Next();
  for (int i = 0; i < ds.GetFieldCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(ds.GetFields(i)->IsNull());
    EXPECT_EQ(ds.GetFields(i)->GetAsString(), u"");
    EXPECT_EQ(ds.GetFields(i)->GetAsLargeInt(), 0);
  }
}

TEST(MemDataSetTest, BlobsSaveToStreamAndOpenAsStreams) {
  TMemDataSet ds;
  ds.AddFieldDef(u"Name", ftWideString);
  ds.AddFieldDef(u"Picture", ftBlob);
  ds.AddFieldDef(u"Notes", ftWideMemo);
  ds.AddFieldDef(u"Raw", ftBytes);
  // Three values for four fields leave Raw unset; SetBlob then fills Picture and Raw by record
  // index, counted from 0.
  ds.AppendRecord({Variant(u"a"), Variant::Null(), Variant(u"line1\nline2")});
  ds.SetBlob(0, u"Picture", TBytes{0x89, 'P', 'N', 'G', 0});
  ds.SetBlob(0, u"Raw", TBytes{1, 2, 3});
  ds.Open();
  auto* pic = ObjectAs<TBlobField>(ds.FieldByName(u"Picture"));
  ASSERT_NE(pic, nullptr);
  EXPECT_TRUE(pic->IsBlob());
  EXPECT_FALSE(pic->IsNull());
  TMemoryStream ms;
  pic->SaveToStream(ms);
  // The size counts the closing zero byte, so the content is not treated as a zero-terminated
  // string.
  EXPECT_EQ(ms.GetSize(), 5);
  EXPECT_TRUE(ds.FieldByName(u"Notes")->IsBlob());
  EXPECT_EQ(ds.FieldByName(u"Notes")->GetAsString(), u"line1\nline2");
  EXPECT_FALSE(ds.FieldByName(u"Raw")->IsBlob());
  // A plain bytes field is not reported as a blob, yet it can be opened as a stream for reading.
  // Asking for write mode raises.
  auto s = ds.CreateBlobStream(ds.FieldByName(u"Raw"), bmRead);
  EXPECT_EQ(s->GetSize(), 3);
  EXPECT_THROW(ds.CreateBlobStream(ds.FieldByName(u"Raw"), bmWrite), EDatabaseError);
  EXPECT_FALSE(ds.FieldByName(u"Name")->IsBlob());
}

TEST(MemDataSetTest, ObjectFieldsHoldChildFields) {
  TMemDataSet ds;
  ds.AddFieldDef(u"Name", ftWideString);
  TObjectField* addr = ds.AddObjectFieldDef(u"Address");
  ds.AddChildFieldDef(addr, u"City", ftWideString);
  ds.AddChildFieldDef(addr, u"Zip", ftInteger);
  // Values are given flat, with the children in place of their parent: Name, then City and Zip.
  // GetFieldCount on the dataset still answers 2, since children count under their object field
  // and are reached by a dotted name.
  ds.AppendRecord({Variant(u"Ann"), Variant(u"Bern"), Variant(3000)});
  ds.Open();
  EXPECT_EQ(ds.GetFieldCount(), 2);
  ASSERT_EQ(addr->GetFieldCount(), 2);
  EXPECT_EQ(addr->GetFields(0)->GetFullName(), u"Address.City");
  EXPECT_EQ(ds.FindField(u"address.city"), addr->GetFields(0));
  EXPECT_EQ(ds.FieldByName(u"Address.Zip")->GetAsInteger(), 3000);
  EXPECT_EQ(addr->GetAsString(), u"(Bern, 3000)");
  EXPECT_THROW(addr->GetFields(2), EListError);
}

TEST(MemDataSetTest, NestedDataSetFieldOwnsItsDataset) {
  TMemDataSet ds;
  ds.AddFieldDef(u"ID", ftInteger);
  // The pointer belongs to the field, so the test fills the nested dataset but must not delete it.
  TMemDataSet* lines = ds.AddDataSetFieldDef(u"Lines");
  lines->AddFieldDef(u"Item", ftWideString);
  lines->AppendRecord({Variant(u"pen")});
  auto* f = ObjectAs<TDataSetField>(ds.FieldByName(u"Lines"));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->GetNestedDataSet(), lines);
  EXPECT_EQ(f->GetDataType(), ftDataSet);
}

// The handlers keep a reference to log, which is destroyed before ds, so the dataset has to be
// closed before the test body ends. Opening gives no scroll events here; the one scroll pair comes
// from Next.
TEST(MemDataSetTest, EventsFireAroundOpenCloseAndScroll) {
  auto ds = MakeOrders(2);
  std::vector<std::string> log;
  ds->BeforeOpen = [&](TDataSet*) { log.push_back("bo"); };
  ds->AfterOpen = [&](TDataSet*) { log.push_back("ao"); };
  ds->BeforeScroll = [&](TDataSet*) { log.push_back("bs"); };
  ds->AfterScroll = [&](TDataSet*) { log.push_back("as"); };
  ds->BeforeClose = [&](TDataSet*) { log.push_back("bc"); };
  ds->AfterClose = [&](TDataSet*) { log.push_back("ac"); };
  ds->Open();
  ds->Next();
  ds->Close();
  EXPECT_EQ(log, (std::vector<std::string>{"bo", "ao", "bs", "as", "bc", "ac"}));
}

TEST(MemDataSetTest, InjectedFaults) {
  auto ds = MakeOrders(7);
  // The reported count replaces the answer of GetRecordCount while the seven records stay in
  // place. Even -1 is passed on unchanged, and nullopt brings the real count back.
  ds->SetReportedRecordCount(5);
  ds->Open();
  EXPECT_EQ(ds->GetRecordCount(), 5);
  ds->SetReportedRecordCount(-1);
  EXPECT_EQ(ds->GetRecordCount(), -1);
  ds->SetReportedRecordCount(std::nullopt);
  EXPECT_EQ(ds->GetRecordCount(), 7);
  ds->SetLastRaises(true);
  EXPECT_THROW(ds->Last(), EDatabaseError);
  ds->Close();
  ds->SetOpenRaises(true);
  EXPECT_THROW(ds->Open(), EDatabaseError);
  // A failed Open must leave the dataset inactive.
  EXPECT_FALSE(ds->GetActive());
}

TEST(MemDataSetTest, FollowsItsMasterSource) {
  auto customers = std::make_unique<TMemDataSet>();
  customers->AddFieldDef(u"ID", ftInteger);
  for (int i = 1; i <= 3; ++i) customers->AppendRecord({Variant(i)});
  TMemDataSet orders;
  orders.AddFieldDef(u"CustID", ftInteger);
  orders.AddFieldDef(u"No", ftInteger);
  // i % 2 + 1 alternates between customers 1 and 2, so customer 2 gets orders 1, 3 and 5 and
  // customer 3 gets none.
  for (int i = 0; i < 6; ++i) orders.AppendRecord({Variant(i % 2 + 1), Variant(i)});
  auto src = std::make_unique<TDataSource>();
  src->SetDataSet(customers.get());
  orders.SetMasterSource(src.get());
  orders.SetMasterFields(u"ID");
  orders.SetDetailFields(u"CustID");
  customers->Open();
  orders.Open();
  EXPECT_EQ(orders.GetRecordCount(), 3);  // customer 1: orders 0, 2, 4
  // Moving the master filters the open detail again and puts it on its first match, here order 1.
  // No call on orders is needed.
  customers->Next();
  EXPECT_EQ(orders.GetRecordCount(), 3);
  EXPECT_EQ(orders.FieldByName(u"No")->GetAsInteger(), 1);
  customers->Next();
  EXPECT_EQ(orders.GetRecordCount(), 0);
  EXPECT_TRUE(orders.Eof());
  // The published property gives the master source by name.
  const TPublishedProperty* p = FindPublishedProperty(orders.ClassType(), u"MasterSource");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetObject(orders), src.get());
  // Destroying the source clears the link.
  src.reset();
  EXPECT_EQ(orders.GetMasterSource(), nullptr);
  customers.reset();
  orders.Close();
}

TEST(MemDataSetTest, FieldsCannotChangeWhileOpen) {
  auto ds = MakeOrders(1);
  ds->Open();
  EXPECT_THROW(ds->AddFieldDef(u"X", ftInteger), EDatabaseError);
  EXPECT_THROW(ds->AppendRecord({Variant(1), Variant(u"a"), Variant(1.0), Variant(2)}), EDatabaseError);
}

}  // namespace
