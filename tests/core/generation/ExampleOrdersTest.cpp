// The orders report example: its template as the repository holds it
// (examples/orders/orders-template.zkf), run on the example database and on
// other databases with an orders table, compared cell by cell.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "orders/OrdersTemplate.h"
#include "rtl/Stream.h"
#include "rtl/Thread.h"
#include "rtl/UString.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zkexample;

namespace {

// Saves the document to memory and returns the bytes. The length is given explicitly, so a zero
// byte inside would not cut the result short.
std::string ZKFText(TCustomScrivane& Doc) {
  TMemoryStream s;
  SaveZKFToStream(Doc, s);
  return std::string(static_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
}

// Has to return void, because a failing ASSERT_TRUE leaves the function with a plain return.
void LoadHeldTemplate(TCustomScrivane& Doc) {
  TFileStream file(UTF8ToString(OrdersTemplatePath()), fmOpenRead);
  ASSERT_TRUE(LoadZKFFromStream(Doc, file));
}

// Unlike the letters fixture, this one keeps only the document and the errors. The provider and
// the generator live inside Generate, so one test can run the template on several databases in
// turn.
class ExampleOrders : public ::testing::Test {
 protected:
  void SetUp() override {
    SetMainThread();
    char tmpl[] = "/tmp/zk_orders_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Generates the held template on the database DbPath.
  bool Generate(const std::string& DbPath) {
    // The run turns the template in Doc into a report, so each call has to load the template again
    // before it generates.
    LoadHeldTemplate(Doc);
    // Declared before the generator and thus destroyed after it, because the generator holds only
    // a pointer to the provider.
    TExampleSQLiteProvider provider(DbPath);
    TZKReportGenerator gen;
    gen.SetDataProvider(&provider);
    gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject* Obj, bool&) { Errors.push_back(DescribeError(Code, Text, Obj)); };
    return RunInWorkerThread(gen, Doc);
  }
  // Returns the first table in the document, or null if there is none.
  TZKReportTableItemInfo* Table() {
    for (int i = 0; i < Doc.GetZKData()->GetItemCount(); ++i)
      if (auto* t = ObjectAs<TZKReportTableItemInfo>(Doc.GetZKData()->GetItem(i))) return t;
    return nullptr;
  }
  // Reads the table into plain strings so that a test can compare it as a whole. Without a table
  // the result is empty, which no expected value here matches, since each has at least the header
  // row.
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> rows;
    TZKReportTableItemInfo* t = Table();
    if (!t) return rows;
    for (int r = 0; r < t->GetRowCount(); ++r) {
      rows.emplace_back();
      for (int c = 0; c < t->GetColCount(); ++c) rows.back().push_back(UTF8Encode(t->GetCells(r, c)->GetAllText()));
    }
    return rows;
  }
  // Takes the text of the last item, which is the whole paragraph only as long as that paragraph
  // consists of one item, as the total line does.
  std::string LastParagraph() {
    TCustomZKData* d = Doc.GetZKData();
    return UTF8Encode(d->GetItemTextW(d->GetItemCount() - 1));
  }
  // Writes the statements to a script in the test directory, overwriting the one from an earlier
  // call, and builds the database through the same function that the example script goes through.
  void MakeDatabase(const std::string& Path, const char* Sql) {
    const std::string script = Dir + "/db.sql";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(Sql, f);
    std::fclose(f);
    CreateDatabaseFromScript(script, Path);
  }

  std::string Dir;
  TCustomScrivane Doc;
  std::vector<std::string> Errors;
};

using TRows = std::vector<std::vector<std::string>>;
// The header is an ordinary row of the table, so it comes first in each expected result, even when
// there are no orders.
const std::vector<std::string> Header = {"Id", "Customer", "Date", "Qty", "Price", "Amount"};

TEST(ExampleOrdersTemplate, TheHeldTemplateIsTheOneTheCodeBuilds) {
  TCustomScrivane held, built;
  // One document comes from the file and the other from code, and both are then saved by the same
  // writer, so a difference in the bytes is a difference in the template.
  LoadHeldTemplate(held);
  BuildOrdersTemplate(built);
  // Compared in the form the writer gives both, so that the file only has to
  // be written again (example_orders_template) when the template changes.
  EXPECT_EQ(ZKFText(held), ZKFText(built)) << "run example_orders_template to write the template again";
}

TEST_F(ExampleOrders, OneRowPerOrderAndTheTotalOfTheAmounts) {
  CreateDatabaseFromScript(ExampleScriptPath(), Dir + "/example.db");
  ASSERT_TRUE(Generate(Dir + "/example.db"));
  EXPECT_EQ(Errors, std::vector<std::string>());
  EXPECT_EQ(UTF8Encode(Doc.GetZKData()->GetItemTextW(0)), "Orders report");
  // Amount is the quantity times the price, as in 3 × 12.50 = 37.50 for the first order. The seven
  // amounts add up to the 314.85 of the last paragraph. The dates come out as month, day and year.
  const TRows expected = {
      Header,
      {"1", "Zoë Ångström", "01/15/2024", "3", "12.50", "37.50"},
      {"2", "Jürgen Müller", "02/03/2024", "8", "8.40", "67.20"},
      {"3", "Łucja Żółkiewska", "02/20/2024", "1", "24.90", "24.90"},
      {"4", "Zoë Ångström", "03/02/2024", "4", "9.75", "39.00"},
      {"5", "Δημήτρης Παπαδόπουλος", "03/11/2024", "10", "6.15", "61.50"},
      {"6", "Δημήτρης Παπαδόπουλος", "03/28/2024", "5", "7.99", "39.95"},
      {"7", "佐藤 花子", "04/02/2024", "4", "11.20", "44.80"},
  };
  EXPECT_EQ(Rows(), expected);
  EXPECT_EQ(LastParagraph(), "Total: 314.85");
  // Stops here if there is no table, because the next line uses the pointer.
  ASSERT_NE(Table(), nullptr);
  EXPECT_TRUE(Table()->GetProcessed());
}

// Any database with the table will do: other column types, and no orders.
TEST_F(ExampleOrders, OtherDatabasesWithAnOrdersTable) {
  struct TCase {
    const char* Name;
    const char* Sql;
    TRows Rows;
    const char* Total;
  };
  // A date stored as text is shown as it is stored, a whole price still gets two decimals (2 × 5
  // gives 10.00), and null values leave empty cells. The total is 10.00 + 1000.00 = 1010.00. With
  // no orders the header stays and the total is 0.00.
  const TCase cases[] = {
      {"text dates and whole prices",
       "CREATE TABLE orders(id INTEGER, customer TEXT, order_date TEXT, qty INTEGER, price INTEGER);"
       "INSERT INTO orders VALUES (10, 'O''Neil & Sons <Ltd>', '2023-12-31', 2, 5), (11, NULL, NULL, 1, 1000);",
       {Header, {"10", "O'Neil & Sons <Ltd>", "2023-12-31", "2", "5.00", "10.00"},
        {"11", "", "", "1", "1000.00", "1000.00"}},
       "Total: 1010.00"},
      {"no orders",
       "CREATE TABLE orders(id INTEGER, customer TEXT, order_date DATE, qty INTEGER, price MONEY);",
       {Header}, "Total: 0.00"},
  };
  for (const TCase& c : cases) {
    // Adds the name of the case to each failure message of this round.
    SCOPED_TRACE(c.Name);
    // The list belongs to the fixture and would otherwise carry errors over from the previous
    // case.
    Errors.clear();
    // The cases share one path, so each database has to start empty: with the first table still
    // there, the second CREATE TABLE orders would fail.
    const std::string db = Dir + "/other.db";
    MakeDatabase(db, c.Sql);
    ASSERT_TRUE(Generate(db));
    EXPECT_EQ(Errors, std::vector<std::string>());
    EXPECT_EQ(Rows(), c.Rows);
    EXPECT_EQ(LastParagraph(), c.Total);
  }
}

TEST_F(ExampleOrders, TheOutputFormatFollowsTheExtension) {
  // The template is saved without being run, since only the choice of format is tested and no data
  // is needed for it.
  BuildOrdersTemplate(Doc);
  // The upper case name shows that the case of the extension does not matter, and that the short
  // form is accepted as well as the long one.
  for (const char* name : {"r.html", "r.HTM", "r.zkf", "r.docx"}) {
    const std::string path = Dir + "/" + name;
    SaveDocument(Doc, path, "Orders report");
    EXPECT_TRUE(std::filesystem::file_size(path) > 0) << name;
  }
  // The files are reopened and judged by their content, because a correct name and size would not
  // show that the right writer was used.
  TFileStream zkf(UTF8ToString(Dir + "/r.zkf"), fmOpenRead);
  EXPECT_TRUE(IsZKFStream(zkf));
  TFileStream docx(UTF8ToString(Dir + "/r.docx"), fmOpenRead);
  char magic[2] = {};
  ASSERT_EQ(docx.Read(magic, 2), 2);
  // The array has no terminating zero, so the length is given.
  EXPECT_EQ(std::string(magic, 2), "PK");  // a zip package
  // An extension without a writer and a name without an extension are both refused with an
  // exception, not saved in some default format.
  EXPECT_THROW(SaveDocument(Doc, Dir + "/r.pdf", ""), Exception);
  EXPECT_THROW(SaveDocument(Doc, Dir + "/noextension", ""), Exception);
}

}  // namespace
