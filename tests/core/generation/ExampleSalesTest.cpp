// The sales report example: its held template (examples/sales/sales-template.zkf)
// run on the database the example makes from examples/sales/sales.sql, the
// generated tables compared cell by cell, and the report written in the
// three output formats.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "generation/fmxZKReportGenerator.h"
#include "generation/fmxZKReportTable.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "rtl/Thread.h"
#include "rtl/UString.h"
#include "sales/SalesTemplate.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zkexample;

namespace {

using TRows = std::vector<std::vector<std::string>>;

// Copies the saved bytes with an explicit length, so zero bytes within the stream do not cut the
// text short and two documents can be compared byte for byte.
std::string ZKFText(TCustomScrivane& Doc) {
  TMemoryStream s;
  SaveZKFToStream(Doc, s);
  return std::string(static_cast<const char*>(s.GetMemory()), static_cast<size_t>(s.GetSize()));
}

// A failed ASSERT leaves only this helper: the test is marked as failed, but the caller goes on
// with whatever Doc holds then.
void LoadHeldTemplate(TCustomScrivane& Doc) {
  TFileStream file(UTF8ToString(SalesTemplatePath()), fmOpenRead);
  ASSERT_TRUE(LoadZKFFromStream(Doc, file));
}

std::string FileText(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExampleSalesTemplate, TheHeldTemplateIsTheOneTheCodeBuilds) {
  TCustomScrivane held, built;
  LoadHeldTemplate(held);
  // The visualizers' identifiers come from the process's random numbers,
  // which example_sales_template draws from their start: tests run before
  // this one in the same process must not shift them.
  RandSeed(0);
  BuildSalesTemplate(built);
  // Both documents are compared in their saved form, so a difference anywhere in what the format
  // stores fails here. The message names the program that writes the held template.
  EXPECT_EQ(ZKFText(held), ZKFText(built)) << "run example_sales_template to write the template again";
}

class ExampleSales : public ::testing::Test {
 protected:
  // The order matters: the directory has to exist before the database is made in it, and the
  // template has to be in Doc before the run. The provider and the generator live only until SetUp
  // ends, so whatever the tests need of them is copied into the fixture's fields.
  void SetUp() override {
    SetMainThread();
    // mkdtemp writes the chosen name over the X's, which takes a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/zk_sales_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    CreateDatabaseFromScript(SalesScriptPath(), Dir + "/sales.db");
    LoadHeldTemplate(Doc);
    TExampleSQLiteProvider provider(Dir + "/sales.db");
    TZKReportGenerator gen;
    gen.SetDataProvider(&provider);
    // Errors are turned into text at once, inside the handler, so the tests can compare the whole
    // list with an empty one and show its contents when it is not.
    gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject* Obj, bool&) { Errors.push_back(DescribeError(Code, Text, Obj)); };
    Generated = RunInWorkerThread(gen, Doc);
    // Read here because the generator, and its variables with it, is gone once SetUp returns.
    Grand = UTF8Encode(gen.GetVariables()->GetValue(u"grand"));
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  // Collects the tables among the document's own items in document order, so index 0 is the orders
  // table and 1 the region table. The pointers still belong to Doc.
  std::vector<TZKReportTableItemInfo*> Tables() {
    std::vector<TZKReportTableItemInfo*> r;
    for (int i = 0; i < Doc.GetZKData()->GetItemCount(); ++i)
      if (auto* t = ObjectAs<TZKReportTableItemInfo>(Doc.GetZKData()->GetItem(i))) r.push_back(t);
    return r;
  }
  // The cells' texts; "^" where a merged cell covers the position.
  static TRows Rows(TZKTableItemInfo* T, int First = 0, int Count = -1) {
    TRows rows;
    // A negative Count means up to the last row. Rows(t, 0, 8) reads rows 0 to 7, and Rows(t, 28,
    // 1) reads row 28 alone.
    const int last = Count < 0 ? T->GetRowCount() : First + Count;
    for (int r = First; r < last; ++r) {
      rows.emplace_back();
      for (int c = 0; c < T->GetColCount(); ++c) {
        TZKTableCellData* cell = T->GetCells(r, c);
        rows.back().push_back(cell ? UTF8Encode(cell->GetAllText()) : "^");
      }
    }
    return rows;
  }
  // Joins the text items of a paragraph into one string, since a paragraph with several styles
  // consists of several items. Items with a negative style, such as tables, carry no text of this
  // kind and are left out.
  std::vector<std::string> Paragraphs() {
    std::vector<std::string> r;
    TCustomZKData* d = Doc.GetZKData();
    for (int i = 0; i < d->GetItemCount(); ++i) {
      if (d->GetItemStyle(i) < 0) continue;
      // The second condition keeps r.back() valid when the first text item met does not start a
      // paragraph itself, for instance because a skipped item before it did.
      if (d->IsParaStart(i) || r.empty()) r.emplace_back();
      r.back() += UTF8Encode(d->GetItemTextW(i));
    }
    return r;
  }

  std::string Dir;
  // Belongs to the fixture, so the table pointers taken from it stay valid throughout a test.
  TCustomScrivane Doc;
  bool Generated = false;
  std::string Grand;
  std::vector<std::string> Errors;
};

TEST_F(ExampleSales, OrdersPerCustomerWithTheirTotals) {
  ASSERT_TRUE(Generated);
  EXPECT_EQ(Errors, std::vector<std::string>());
  ASSERT_EQ(Tables().size(), 2u);
  TZKReportTableItemInfo* t = Tables()[0];
  // The header, then per customer (by name) their orders beside the merged
  // name, and a total row.
  const TRows firstTwo = {
      {"Customer", "Order", "Date", "Amount", "Status"},
      {"Blue Lantern Studio", "1017", "2024-06-05", "$2,245.19", "paid"},
      {"^", "1018", "2024-09-14", "$1,058.34", "paid"},
      {"West", "", "2 orders", "$3,303.53", ""},
      {"Copper Kettle Cafe", "1010", "2024-06-04", "$1,350.77", "paid"},
      {"^", "1021", "2025-11-20", "-$120.00", "paid"},
      {"^", "1011", "2026-10-21", "$225.67", "OPEN"},
      {"West", "", "3 orders", "$1,456.44", ""},
  };
  // The header is one row, the first customer takes 2 orders and a total, the second 3 orders and
  // a total: 1 + 3 + 4 = 8 rows.
  EXPECT_EQ(Rows(t, 0, 8), firstTwo);
  // 7 customers, 21 orders.
  EXPECT_EQ(t->GetRowCount(), 1 + 21 + 7);
  EXPECT_EQ(Rows(t, t->GetRowCount() - 1, 1), (TRows{{"South", "", "2 orders", "$2,614.08", ""}}));
  // The credit note's amount is red.
  int redItems = 0;
  // Row 5 is order 1021: row 0 is the header, rows 1 to 3 belong to the first customer, and row 4
  // is the second customer's first order. Column 3 is the amount.
  TZKTableCellData* credit = t->GetCells(5, 3);
  // The style number is tested before it is used as an index, because items that are not text have
  // negative ones.
  for (int i = 0; i < credit->GetItemCount(); ++i)
    if (credit->GetItemStyle(i) >= 0 &&
        Doc.GetStyle()->GetTextStyles().GetItem(credit->GetItemStyle(i))->GetColor() == TAlphaColors::Red)
      ++redItems;
  EXPECT_EQ(redItems, 1);
}

// The loop at the end compares numbers with shown texts: "$9,070.79" loses the dollar sign and
// then the character behind its first digit, giving 9070.79. That suits totals from 1,000 up to
// below 10,000, as all three regions have.
TEST_F(ExampleSales, SalesByRegionAndYearWithTotalsScaleAndBars) {
  ASSERT_TRUE(Generated);
  ASSERT_EQ(Tables().size(), 2u);
  TZKReportTableItemInfo* t = Tables()[1];
  // The figures check each other: North gives 857.50 + 3,590.83 + 4,622.46 = 9,070.79, and the
  // last row adds up the regions column by column.
  const TRows expected = {
      {"Region", "2024", "2025", "2026", "Total"},
      {"North", "$857.50", "$3,590.83", "$4,622.46", "$9,070.79"},
      {"South", "$3,238.21", "$1,121.30", "$2,641.74", "$7,001.25"},
      {"West", "$4,654.30", "-$120.00", "$225.67", "$4,759.97"},
      {"All regions", "$8,750.01", "$4,592.13", "$7,489.87", "$20,832.01"},
  };
  EXPECT_EQ(Rows(t), expected);
  // The colour scale runs from the lowest yearly amount (West 2025) to the
  // highest (West 2024); the cells between take colours between.
  const TAlphaColor low = t->GetCells(3, 2)->GetColor(), high = t->GetCells(3, 1)->GetColor();
  EXPECT_EQ(low, 0xFFF1F8E9u);
  EXPECT_EQ(high, 0xFF81C784u);
  // North 2025 is $3,590.83, which lies strictly between -$120.00 and $4,654.30, so its colour
  // must be neither end of the scale.
  EXPECT_NE(t->GetCells(1, 2)->GetColor(), low);
  EXPECT_NE(t->GetCells(1, 2)->GetColor(), high);
  // Each region's total carries the value its bar draws.
  for (int r = 1; r <= 3; ++r)
    EXPECT_NEAR(t->GetReportCells(r, 4)->GetValue().AsDouble(),
                std::stod(Rows(t, r, 1)[0][4].substr(1).erase(1, 1)), 0.005)
        << r;
}

TEST_F(ExampleSales, TheGrandTotalAsAFigureAndInWords) {
  ASSERT_TRUE(Generated);
  // The variable holds the bare figure; the dollar sign and the thousands separator appear only in
  // the paragraph's text below.
  EXPECT_EQ(Grand, "20832.01");
  const std::vector<std::string> paras = Paragraphs();
  ASSERT_GE(paras.size(), 2u);
  // Counted from the end, so paragraphs added further up in the template do not disturb the check.
  // The size test above keeps the index from running below zero.
  EXPECT_EQ(paras[paras.size() - 2], "Total of all orders: $20,832.01");
  EXPECT_EQ(paras.back(), "In words: twenty thousand eight hundred thirty-two dollars and one cent");
}

TEST_F(ExampleSales, TheReportIsWrittenAsDocxHtmlAndRtf) {
  ASSERT_TRUE(Generated);
  for (const char* name : {"sales.docx", "sales.html", "sales.rtf"}) SaveSalesReport(Doc, Dir + "/" + name);
  // A DOCX file is a ZIP archive, and those begin with the letters PK.
  EXPECT_EQ(FileText(Dir + "/sales.docx").substr(0, 2), "PK");
  const std::string html = FileText(Dir + "/sales.html");
  // The search needs the phrase in one unbroken run: markup written in the middle of it would make
  // this fail.
  EXPECT_NE(html.find("twenty thousand eight hundred thirty-two dollars and one cent"), std::string::npos);
  EXPECT_NE(html.find("Copper Kettle Cafe"), std::string::npos);
  const std::string rtf = FileText(Dir + "/sales.rtf");
  EXPECT_EQ(rtf.substr(0, 5), "{\\rtf");
  EXPECT_NE(rtf.find("twenty thousand eight hundred thirty-two dollars and one cent"), std::string::npos);
  // An extension with no writer has to raise an exception and not fall back to one of the three
  // formats.
  EXPECT_THROW(SaveSalesReport(Doc, Dir + "/sales.pdf"), Exception);
}

}  // namespace
