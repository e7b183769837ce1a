/*
 * Builds the sales template, with two tables and closing total lines, and saves a finished report.
 * The first table nests a rule for orders inside a rule for customers; the second is a cross table
 * of regions by year. Each table runs its own query, and the helpers NewTable, HeaderRow and
 * SetCell give both the same look. The customers rule sums %grand, which the closing lines print
 * as a figure and in words.
 */
#include "sales/SalesTemplate.h"

#include <cctype>
#include <memory>

#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "common/ExampleStyles.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableRules.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "scrivane/RtfWriter.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"
#include "visualizers/fmxZKReportValueVisualizer.h"

namespace zkexample {

using namespace zk;

// The inner join leaves out customers without orders, so total is summed from at least one order.
// The aliases orders and total are read by the customer's second row and by the after-record
// script.
const char16_t* const SalesCustomersQuery =
    u"SELECT c.id, c.name, c.region, COUNT(o.id) AS orders, SUM(o.amount) AS total "
    u"FROM customers c JOIN orders o ON o.customer_id = c.id GROUP BY c.id ORDER BY c.name";

namespace {

// Money: thousands separated, two decimals, negative amounts in red.
#define ZK_MONEY u" float \"$#,##0.00;[red]-$#,##0.00\""

// {customers:id} takes the id from the current record of the rule named "customers"; the prefix
// must match the name set in CustomersTable.
const char16_t* const OrdersOfCustomerQuery =
    u"SELECT id, order_date, amount, paid FROM orders WHERE customer_id = {customers:id} ORDER BY order_date, id";
// Gives one record per region and year. The year is the first four characters of the date, so
// "2023-05-14" becomes the integer 2023. Sorting puts a region's records next to each other.
const char16_t* const SalesByRegionQuery =
    u"SELECT c.region, CAST(substr(o.order_date, 1, 4) AS INTEGER) AS year, SUM(o.amount) AS amount "
    u"FROM orders o JOIN customers c ON c.id = o.customer_id GROUP BY c.region, year ORDER BY c.region, year";

// The top byte is the opacity; FF is fully opaque.
const TAlphaColor Navy = 0xFF1A4D7A;
const TAlphaColor Rule = 0xFFB0BEC5;
const TAlphaColor Shade = 0xFFE8EEF3;

// Both enums are positions in the style lists and must follow the order of the Add calls in
// SetUpStyles.
enum { tsBody, tsTitle, tsHeading, tsHeader, tsBold };
enum { psBody, psTitle, psHeading, psRight, psCenter };

void SetUpStyles(TZKStyle& Style) {
  TZKTextStyles& text = Style.GetTextStyles();
  text.Clear();
  TZKTextStyle* body = AddTextStyle(text, u"Body");
  body->SetFontName(u"sans-serif");
  body->SetSize(10);
  TZKTextStyle* title = AddTextStyle(text, u"Title", body);
  title->SetSize(18);
  title->SetStyle({zkfsBold});
  title->SetColor(Navy);
  TZKTextStyle* heading = AddTextStyle(text, u"Heading", body);
  heading->SetSize(13);
  heading->SetStyle({zkfsBold});
  heading->SetColor(Navy);
  TZKTextStyle* header = AddTextStyle(text, u"Header", body);
  header->SetStyle({zkfsBold});
  header->SetColor(TAlphaColors::White);
  // Named "Strong" but used as tsBold: the link is its fifth place in the list, not the name.
  TZKTextStyle* bold = AddTextStyle(text, u"Strong", body);
  bold->SetStyle({zkfsBold});

  TZKParaStyles& para = Style.GetParaStyles();
  para.Clear();
  AddParaStyle(para, u"Body");
  AddParaStyle(para, u"Title")->SetSpaceAfter(6);
  TZKParaStyle* headingPara = AddParaStyle(para, u"Heading");
  headingPara->SetSpaceBefore(14);
  headingPara->SetSpaceAfter(6);
  AddParaStyle(para, u"Right")->SetAlignment(zkaRight);
  AddParaStyle(para, u"Center")->SetAlignment(zkaCenter);
}

void SetCell(TZKReportTableItemInfo* Table, int Row, int Col, const char16_t* Text, int TextStyle, int Para) {
  TZKReportTableCellData* cell = Table->GetReportCells(Row, Col);
  cell->Clear();
  cell->AddNLW(Text, TextStyle, Para);
}

// The caller owns the table until it moves it into the document. Row 0 is set as the heading, so
// callers fill it through HeaderRow.
std::unique_ptr<TZKReportTableItemInfo> NewTable(int Rows, int Cols, TCustomZKData* Data) {
  std::unique_ptr<TZKReportTableItemInfo> table = TZKReportTableItemInfo::CreateEx(Rows, Cols, Data);
  table->SetBorderWidth(1);
  table->SetCellBorderWidth(1);
  table->SetBorderColor(Navy);
  table->SetCellBorderColor(Rule);
  table->SetCellHPadding(6);
  table->SetCellVPadding(3);
  table->SetHeadingRowCount(1);
  return table;
}

// Texts may not hold more entries than the table has columns, since each one addresses the next
// cell of row 0. The first is set in the body paragraph style, the others are centred.
void HeaderRow(TZKReportTableItemInfo* Table, std::initializer_list<const char16_t*> Texts) {
  int c = 0;
  for (const char16_t* t : Texts) {
    SetCell(Table, 0, c, t, tsHeader, c == 0 ? psBody : psCenter);
    Table->GetReportCells(0, c)->SetColor(Navy);
    ++c;
  }
}

// Orders per customer: the customer's name beside their orders, then the
// customer's total.
std::unique_ptr<TZKReportTableItemInfo> CustomersTable(TCustomZKData* Data) {
  // Row 0 is the header, row 1 an order, row 2 the customer's total.
  std::unique_ptr<TZKReportTableItemInfo> t = NewTable(3, 5, Data);
  const TZKStyleLength widths[] = {170, 60, 100, 100, 70};
  for (int c = 0; c < 5; ++c) t->SetColWidth(c, widths[c]);
  HeaderRow(t.get(), {u"Customer", u"Order", u"Date", u"Amount", u"Status"});
  // The name comes from the customers record, while the other cells of this row show the orders
  // record.
  SetCell(t.get(), 1, 0, u"{name}", tsBold, psBody);
  SetCell(t.get(), 1, 1, u"{id}", tsBody, psRight);
  SetCell(t.get(), 1, 2, u"{order_date}", tsBody, psCenter);
  // The compiler joins the three literals into one field code, with the format inside the braces.
  // An amount of -1234.5 appears as -$1,234.50 in red.
  SetCell(t.get(), 1, 3, u"{amount" ZK_MONEY u"}", tsBody, psRight);
  // The expression holds blanks, so the code quotes it whole.
  SetCell(t.get(), 1, 4, u"{'=if(paid, \"paid\", \"OPEN\")'}", tsBody, psCenter);
  SetCell(t.get(), 2, 0, u"{region}", tsBody, psBody);
  SetCell(t.get(), 2, 1, u"", tsBody, psBody);
  SetCell(t.get(), 2, 2, u"{orders} orders", tsBody, psCenter);
  SetCell(t.get(), 2, 3, u"{total" ZK_MONEY u"}", tsBold, psRight);
  SetCell(t.get(), 2, 4, u"", tsBody, psBody);
  for (int c = 0; c < 5; ++c) t->GetReportCells(2, c)->SetColor(Shade);

  // Two rows per customer; the first holds the orders.
  TZKRowGenerationRule* customers = t->GetRowGenerationRules()->Add();
  customers->SetName(u"customers");
  customers->SetDataQuery(SalesCustomersQuery);
  customers->SetFirstRow(1);
  // Covers table rows 1 and 2. A customer with three orders gives four output rows: three for the
  // orders and one for the total.
  customers->SetRowCount(2);
  TStringList start;
  start.SetText(u"set %grand = 0");
  customers->SetScript(zkrsOnStart, &start);
  TStringList after;
  // Runs once per customer, not per order, so it adds the customer's whole total: 120 and 80 give
  // 200.
  after.SetText(u"set %grand = tonumber(%grand) + total");
  customers->SetScript(zkrsAfterRecord, &after);

  TZKRowGenerationNestedRule* orders = customers->GetSubRules()->Add();
  orders->SetName(u"orders");
  orders->SetDataQuery(OrdersOfCustomerQuery);
  // Counts from the first row of the outer rule, so 0 is table row 1.
  orders->SetFirstRow(0);
  orders->SetRowCount(1);
  // Keeps the name column out of the repetition, so the name stands once beside all the orders of
  // its customer.
  orders->SetSkipLeftColCount(1);
  return t;
}

// Sales by region and year.
std::unique_ptr<TZKReportTableItemInfo> RegionsTable(TCustomZKData* Data) {
  // Column 1 stands for a year and is repeated, so data for 2022 and 2023 gives four columns:
  // region, two years, total.
  std::unique_ptr<TZKReportTableItemInfo> t = NewTable(3, 3, Data);
  t->SetColWidth(0, 120);
  t->SetColWidth(1, 100);
  t->SetColWidth(2, 130);
  HeaderRow(t.get(), {u"Region", u"{#year}", u"Total"});
  SetCell(t.get(), 1, 0, u"{region}", tsBold, psBody);
  SetCell(t.get(), 1, 1, u"{amount" ZK_MONEY u"}", tsBody, psRight);
  SetCell(t.get(), 1, 2, u"{sum(amount)" ZK_MONEY u"}", tsBold, psRight);
  SetCell(t.get(), 2, 0, u"All regions", tsBold, psBody);
  // The same code as in the row above sums over other cells here: one year across the regions, and
  // in the last column everything.
  SetCell(t.get(), 2, 1, u"{sum(amount)" ZK_MONEY u"}", tsBold, psRight);
  SetCell(t.get(), 2, 2, u"{sum(amount)" ZK_MONEY u"}", tsBold, psRight);
  for (int c = 0; c < 3; ++c) t->GetReportCells(2, c)->SetColor(Shade);

  // The years come from the rule's records; one output row per region.
  TZKCrossTab* ct = t->GetCrossTabulation();
  ct->SetFirstRow(0);
  ct->SetColumn(1);
  ct->SetColumnGenerationType(zkcgtAutoSeparate);
  // A region without sales in some year has no record for it, and its cell shows this dash.
  ct->SetTextForEmptyCells(u"-");
  ct->GetLevels()->Add()->SetFieldName(u"year");
  TZKRowGenerationRule* rule = t->GetRowGenerationRules()->Add();
  rule->SetName(u"regions");
  rule->SetDataQuery(SalesByRegionQuery);
  rule->SetFirstRow(1);
  // Records with the same region share one row: North 2022 and North 2023 fill two cells of a
  // single North row.
  rule->SetKeyFieldNames(u"region");

  // A colour scale over the yearly amounts, from pale to strong green.
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"amount");
  scale->SetAlphaColorBegin(0xFFF1F8E9);
  scale->SetAlphaColorMiddle(0xFFC5E1A5);
  scale->SetAlphaColorEnd(0xFF81C784);
  // The cell refers to the colour scale by id, so the scale must have been added to the table
  // first.
  t->GetReportCells(1, 1)->SetColorChangerId(scale->GetId());
  // A data bar in each region's total.
  auto* bar = t->GetBackgroundVisualizers()->Add<TZKReportBarVisualizer>();
  // Must stay the same expression as the cell's own field, or the bar and the printed total would
  // disagree.
  bar->SetValueString(u"sum(amount)");
  // Starting at 0 keeps the bar lengths in proportion to the totals.
  bar->SetMinValue(Variant(0));
  t->GetReportCells(1, 2)->SetVisualizerId(bar->GetId());
  return t;
}

}  // namespace

std::string SalesTemplatePath() { return ExamplesDir() + "/sales/sales-template.zkf"; }
std::string SalesScriptPath() { return ExamplesDir() + "/sales/sales.sql"; }

// Only RTF is handled here, and other extensions go to SaveDocument. The test looks at the last
// four characters in lower case, so "Report.RTF" matches; a path shorter than four characters
// counts as having no extension.
void SaveSalesReport(TCustomScrivane& Doc, const std::string& Path) {
  std::string ext = Path.size() >= 4 ? Path.substr(Path.size() - 4) : "";
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes of a UTF-8 name can be.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".rtf") {
    TFileStream file(UTF8ToString(Path), fmCreate);
    SaveRTF(*Doc.GetZKData(), file);
  } else {
    SaveDocument(Doc, Path, "Sales report");
  }
}

// The customers table comes before the closing lines because its rule fills the %grand they read.
void BuildSalesTemplate(TCustomScrivane& Doc) {
  Doc.Clear();
  SetUpStyles(*Doc.GetStyle());
  TCustomZKData* d = Doc.GetZKData();
  d->AddNLW(u"Sales report", tsTitle, psTitle);
  d->AddNLW(u"Orders per customer", tsHeading, psHeading);
  d->AddItem(u"", CustomersTable(d));
  d->AddNLW(u"Sales by region and year", tsHeading, psHeading);
  d->AddItem(u"", RegionsTable(d));
  d->AddNLW(u"Total of all orders: ", tsBold, psHeading);
  // With -1 in place of a paragraph style, the amount continues the line begun by the label before
  // it.
  d->AddNLW(u"{=tonumber(%grand)" ZK_MONEY u"}", tsBold, -1);
  d->AddNLW(u"In words: {'=spellcurrency(tonumber(%grand), \"en\", \"usd\", \"\")'}", tsBody, psBody);
}

}  // namespace zkexample
