// Whole generations against the library's real data providers: letters from
// an in-memory dataset, a master-detail report from SQLite whose master
// values cannot change the detail query, and the report's native-format
// round trip.
#include <gtest/gtest.h>

#include "support/SQLiteQueries.h"
#include "GeneratorTestUtil.h"
#include "data/fmxZKReportDBDataProvider.h"
#include "data/fmxZKReportMemDataProvider.h"
#include "db/MemDataSet.h"
#include "expressions/fmxZKReportSpellNumber.h"
#include "db/SQLiteDataSet.h"
#include "generation/fmxZKReportTable.h"
#include "rtl/SysUtils.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zktest;

namespace {

// Runs complete generations against real data providers and compares the text of the finished
// document. The Letters fixture repeats a small document for each record of an in-memory dataset;
// the SQLiteReport fixture serves root and detail queries from a SQLite database and logs them. In
// both, the document is the template before Gen.Execute() and the report after it, so anything
// that needs the template must be taken beforehand. Errors arrive through the OnError handler and
// are collected as text with their code.
class Letters : public ::testing::Test {
 protected:
  void SetUp() override {
    Customers.AddFieldDef(u"id", ftInteger);
    Customers.AddFieldDef(u"name", ftWideString, 60);
    Customers.AddFieldDef(u"balance", ftFloat);
    Customers.AddFieldDef(u"since", ftDate);
    Customers.AddFieldDef(u"vip", ftBoolean);
    Customers.AddFieldDef(u"note", ftWideString, 60);
    // The fields are defined first, then the dataset is opened, and then the records are appended.
    Customers.Open();
    Customers.AppendRecord({Variant(1), Variant(u"Zoë Ångström"), Variant(1234.5),
                            Variant::FromDate(EncodeDate(2019, 5, 1)), Variant(true), Variant(u"prefers e-mail")});
    // The second customer is the opposite of the first where the template branches: vip is false,
    // so the $else text is used, and note is null, so the $ifdef paragraph has nothing to show.
    Customers.AppendRecord({Variant(2), Variant(u"José Núñez"), Variant(21.0), Variant::FromDate(EncodeDate(2023, 11, 30)),
                            Variant(false), Variant::Null()});
    TZKDataSetItem* item = Provider.GetDataSets()->Add();
    item->SetName(u"customers");
    item->SetDataSet(&Customers);
    Gen.SetDataProvider(&Provider);
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject*, bool&) { Errors.push_back(ToUtf8(Text) + " (" + std::to_string(Code) + ")"); };
    // The root query repeats the whole document once per customer, and the next call puts a page
    // break between the copies.
    ZKReportSetRootDataQuery(&Doc, u"customers", false);
    ZKReportSetPageBreaksBetweenCopies(&Doc, true, false);
    TCustomZKData* d = Doc.GetZKData();
    d->AddNLW(u"Dear {name},", 0, 0);
    d->AddNLW(u"{$if vip}Thank you for being one of our best customers.{$else}Join our club.{$endif}", 0, 0);
    d->AddNLW(u"Your balance is {balance float \"#,##0.00\"} ({'=spellcurrency(balance, \"en\", \"usd\", \"\")'}).", 0, 0);
    d->AddNLW(u"Customer since {since date \"yyyy-mm-dd\"}, letter {=recno(0)}.", 0, 0);
    d->AddNLW(u"{$ifdef note}Note: {note}.{$endif}", 0, 0);
  }

  // Provider is given the address of Customers, and Gen that of Provider. Members are destroyed in
  // reverse order, so with this declaration order the data outlives its users.
  TMemDataSet Customers;
  TZKReportDBMemDataProvider Provider;
  TCustomScrivane Doc;
  TTestGenerator Gen;
  std::vector<std::string> Errors;
};

TEST_F(Letters, OneLetterPerCustomer) {
  ASSERT_TRUE(Gen.Execute(&Doc, false));
  // The message is evaluated when the expectation fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  // The amounts in words come from calling SpellCurrency directly. The test thus checks that the
  // expression passes the right arguments and does not depend on the wording.
  const std::string expected =
      "Dear Zoë Ångström,\r\n"
      "Thank you for being one of our best customers.\r\n"
      "Your balance is 1,234.50 (" + ToUtf8(SpellCurrency(1234.5, u"en", u"usd", u"")) + ").\r\n"
      "Customer since 2019-05-01, letter 1.\r\n"
      "Note: prefers e-mail.\r\n"
      "Dear José Núñez,\r\n"
      "Join our club.\r\n"
      "Your balance is 21.00 (" + ToUtf8(SpellCurrency(21.0, u"en", u"usd", u"")) + ").\r\n"
      "Customer since 2023-11-30, letter 2.";  // the emptied last paragraph is gone
  EXPECT_EQ(ToUtf8(Doc.GetAllText()), expected);
  // The second letter starts on a new page.
  int second = -1;
  // Finds the item that opens the second letter. If there is none, second stays -1, and the
  // assertion below stops the test before it is used as an index.
  for (int i = 0; i < Doc.GetZKData()->GetItemCount(); ++i)
    if (ToUtf8(Doc.GetZKData()->GetItemTextW(i)).rfind("Dear José", 0) == 0) second = i;
  ASSERT_GT(second, 0);
  EXPECT_TRUE(Doc.GetZKData()->GetPageBreakBefore(second));
}

TEST_F(Letters, TheReportSurvivesANativeFormatRoundTrip) {
  ASSERT_TRUE(Gen.Execute(&Doc, false));
  TMemoryStream stream;
  SaveZKFToStream(Doc, stream);
  // Saving leaves the position at the end of the stream, so it has to go back to the start before
  // loading.
  stream.SetPosition(0);
  TCustomScrivane copy;
  ASSERT_TRUE(LoadZKFFromStream(copy, stream));
  EXPECT_EQ(copy.GetAllText(), Doc.GetAllText());
  // Asserted, because the loop uses the same index in both documents.
  ASSERT_EQ(copy.GetZKData()->GetItemCount(), Doc.GetZKData()->GetItemCount());
  for (int i = 0; i < copy.GetZKData()->GetItemCount(); ++i) {
    EXPECT_EQ(copy.GetZKData()->GetItemStyle(i), Doc.GetZKData()->GetItemStyle(i));
    EXPECT_EQ(copy.GetZKData()->IsParaStart(i), Doc.GetZKData()->IsParaStart(i));
  }
}

TEST_F(Letters, AThreadedRunGivesTheSameLetters) {
  SetMainThread();
  TCustomScrivane plain;
  // The copy is taken while Doc still holds the template. The plain run then gives the reference
  // text for the threaded one.
  plain.GetZKData()->Assign(Doc.GetZKData());
  ZKReportSetRootDataQuery(&plain, u"customers", false);
  ASSERT_TRUE(Gen.Execute(&plain, false));
  bool done = false;
  Gen.OnGenerated = [&](TObject*, bool) { done = true; };
  ASSERT_TRUE(Gen.Execute(&Doc, true));
  // The loop lets this thread handle calls queued by the worker. It ends when OnGenerated sets
  // done, or after 1000 rounds of up to 10 ms, about ten seconds, so a run that never finishes
  // fails instead of hanging.
  for (int i = 0; i < 1000 && !done; ++i) CheckSynchronize(10);
  ASSERT_TRUE(done);
  EXPECT_EQ(Doc.GetAllText(), plain.GetAllText());
}

// ---- SQLite --------------------------------------------------------------------------------------------

class SQLiteReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // An in-memory SQLite database lives as long as its connection, so the tables are filled and
    // later queried through the same one.
    Connection.SetDatabaseName(u":memory:");
    Connection.Open();
    Connection.ExecSQL(u"CREATE TABLE customers (id INTEGER, name TEXT)");
    Connection.ExecSQL(u"CREATE TABLE orders (customer TEXT, item TEXT, amount REAL)");
    // The second name contains quotes and an OR condition. Put unchanged into a quoted SQL string,
    // it would end the string and make the condition true for all orders. It is stored here
    // through a bound parameter and so keeps its exact characters.
    const std::vector<std::pair<const char16_t*, int>> customers = {{u"Ann", 1}, {u"x' OR '1'='1", 2}, {u"Bob", 3}};
    for (const auto& [name, id] : customers)
      Connection.ExecSQL(u"INSERT INTO customers VALUES (?, ?)", {Variant(id), Variant(name)});
    const std::vector<std::pair<const char16_t*, const char16_t*>> orders = {
        {u"Ann", u"apples"}, {u"Ann", u"pears"}, {u"Bob", u"bread"}, {u"x' OR '1'='1", u"injected?"}};
    for (const auto& [who, item] : orders)
      Connection.ExecSQL(u"INSERT INTO orders VALUES (?, ?, 1.0)", {Variant(who), Variant(item)});
    zktest::ServeQueriesFromSQLite(Provider, Connection, &Queries);
    Gen.SetDataProvider(&Provider);
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject*, bool&) { Errors.push_back(ToUtf8(Text) + " (" + std::to_string(Code) + ")"); };
  }

  TSQLiteConnection Connection;
  TZKReportDBDataProvider Provider;
  TCustomScrivane Doc;
  TTestGenerator Gen;
  std::vector<std::string> Queries;
  std::vector<std::string> Errors;
};

TEST_F(SQLiteReport, AMasterValueCannotWidenTheDetailQuery) {
  ZKReportSetRootDataQuery(&Doc, u"SELECT id, name FROM customers ORDER BY id", false);
  // The expression is itself in single quotes, so a doubled quote stands for one quote in the SQL,
  // and a doubled closing brace stands for one that does not end the outer field.
  Doc.GetZKData()->AddNLW(
      u"{name}: {'=query(\"SELECT item FROM orders WHERE customer = ''{name}}'' ORDER BY item\", \"{item}}\", \", \")'}",
      0, 0);
  ASSERT_TRUE(Gen.Execute(&Doc, false));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  EXPECT_EQ(ToUtf8(Doc.GetAllText()), "Ann: apples, pears\r\nx' OR '1'='1: injected?\r\nBob: bread");
  // One root query and one detail query for each of the three customers, in id order; index 2 is
  // the second customer.
  ASSERT_EQ(Queries.size(), 4u);
  // Each quote in the value is doubled, so the whole name remains one string literal and finds
  // just its own order.
  EXPECT_EQ(Queries[2], "SELECT item FROM orders WHERE customer = 'x'' OR ''1''=''1' ORDER BY item");
}

TEST_F(SQLiteReport, ADetailQueryBuiltForAMasterFieldWithABlankReadsThatField) {
  // The provider learns the detail table's field types from the table itself.
  auto serve = Provider.OnCreateDataSet;
  // The earlier handler is captured by value and called from the new one. It runs SQL text, so the
  // bare table name is turned into a SELECT before it is passed on.
  Provider.OnCreateDataSet = [serve](TObject* Sender, const UnicodeString& Query, TDataSet*& DataSet,
                                     bool& DestroyAfterUse, TZKReportRecordCountMode& Mode) {
    serve(Sender, Query == u"orders" ? UnicodeString(u"SELECT * FROM orders") : Query, DataSet, DestroyAfterUse, Mode);
  };
  TZKStringList conditions;
  conditions.Add(u"customer={cust name}");
  const UnicodeString detail = Provider.GetDataQueryForDetail(u"orders", conditions);
  // A field name with a blank has to be quoted inside the braces; the outer quotes belong to the
  // SQL string.
  EXPECT_EQ(detail, u"SELECT * FROM orders WHERE customer='{'cust name'}'");

  ZKReportSetRootDataQuery(&Doc, u"SELECT name AS \"cust name\" FROM customers ORDER BY id", false);
  TCustomZKData* d = Doc.GetZKData();
  d->AddNLW(u"{'cust name'}:", 0, 0);
  auto table = TZKReportTableItemInfo::CreateEx(1, 1, d);
  table->GetCells(0, 0)->SetItemTextW(0, u"{item}");
  TZKRowGenerationRule* rule = table->GetRowGenerationRules()->Add();
  rule->SetDataQuery(detail);
  // The document takes over the table here, so its cell and rule are set up before this call.
  d->AddItem(u"", std::move(table));
  // Drops whatever was logged while the detail query was being built, so that the count below
  // covers the generation alone.
  Queries.clear();
  ASSERT_TRUE(Gen.Execute(&Doc, false));
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  std::vector<std::string> items;
  for (int i = 0; i < d->GetItemCount(); ++i)
    if (auto* t = ObjectAs<TZKReportTableItemInfo>(d->GetItem(i)))
      for (int r = 0; r < t->GetRowCount(); ++r) items.push_back(ToUtf8(t->GetCells(r, 0)->GetAllText()));
  EXPECT_EQ(items, (std::vector<std::string>{"apples", "pears", "injected?", "bread"}));
  ASSERT_EQ(Queries.size(), 4u);
  EXPECT_EQ(Queries[2], "SELECT * FROM orders WHERE customer='x'' OR ''1''=''1'");
}

TEST_F(SQLiteReport, AFailingQueryIsReportedAndTheRestOfTheReportStays) {
  ZKReportSetRootDataQuery(&Doc, u"SELECT nosuchcolumn FROM nosuchtable", false);
  Doc.GetZKData()->AddNLW(u"body {x}", 0, 0);
  // Execute() returns true even though the root query fails. The failure reaches OnError, and the
  // template text stays with its field unreplaced.
  EXPECT_TRUE(Gen.Execute(&Doc, false));
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "SELECT nosuchcolumn FROM nosuchtable (3)");  // the query could not be executed
  EXPECT_EQ(ToUtf8(Doc.GetAllText()), "body {x}");
}

}  // namespace
