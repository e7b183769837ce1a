/*
 * Builds the orders template: a title, a two-row table and a total line. The Columns array
 * describes the table, and BuildOrdersTemplate turns each entry into a header cell and a field
 * cell below it. A row generation rule ties the second row to OrdersQuery, and its scripts keep
 * the running sum in %total, which the last paragraph reads.
 */
#include "orders/OrdersTemplate.h"

#include <memory>

#include "common/ExampleDatabase.h"
#include "common/ExampleStyles.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportTable.h"
#include "generation/fmxZKReportTableRules.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

namespace zkexample {

using namespace zk;

// The column names are used by the field codes in Columns and by the rule's script. The amount is
// not selected; both work it out from qty and price.
const char16_t* const OrdersQuery = u"SELECT id, customer, order_date, qty, price FROM orders";

namespace {

// Positions in the style lists, so they must follow the order in which SetUpStyles adds the
// styles.
enum { tsBody, tsTitle, tsHeader, tsTotal };
enum { psBody, psTitle, psRight, psCenter, psTotal };

void SetUpStyles(TZKStyle& Style) {
  TZKTextStyles& text = Style.GetTextStyles();
  text.Clear();
  TZKTextStyle* body = AddTextStyle(text, u"Body");
  body->SetFontName(u"sans-serif");
  body->SetSize(10);
  TZKTextStyle* title = AddTextStyle(text, u"Title", body);
  title->SetSize(18);
  title->SetStyle({zkfsBold});
  title->SetColor(0xFF1A4D7A);
  TZKTextStyle* header = AddTextStyle(text, u"Header", body);
  header->SetStyle({zkfsBold});
  // White is readable only on the dark cell colour that BuildOrdersTemplate gives the header row.
  header->SetColor(TAlphaColors::White);
  TZKTextStyle* total = AddTextStyle(text, u"Total", body);
  total->SetSize(11);
  total->SetStyle({zkfsBold});

  TZKParaStyles& para = Style.GetParaStyles();
  para.Clear();
  AddParaStyle(para, u"Body");
  AddParaStyle(para, u"Title")->SetSpaceAfter(12);
  AddParaStyle(para, u"Right")->SetAlignment(zkaRight);
  AddParaStyle(para, u"Center")->SetAlignment(zkaCenter);
  AddParaStyle(para, u"Total")->SetSpaceBefore(10);
}

// One column of the table; Para aligns the header and the field alike.
struct TColumn {
  const char16_t* Header;
  const char16_t* Field;  // the field code of the repeated row
  int Para;
  TZKStyleLength Width;
};

// The order here is the order in the table. A new entry adds a column by itself, as the column
// count is taken from the array size.
const TColumn Columns[] = {
    {u"Id", u"{id}", psRight, 64},
    {u"Customer", u"{customer}", psBody, 194},
    {u"Date", u"{order_date}", psCenter, 100},
    {u"Qty", u"{qty}", psRight, 50},
    {u"Price", u"{price float \"0.00\"}", psRight, 80},
    {u"Amount", u"{=qty*price float \"0.00\"}", psRight, 90},
};

// Clearing first leaves Text as the only content of the cell.
void SetCellText(TZKReportTableCellData* Cell, const char16_t* Text, int TextStyle, int Para) {
  Cell->Clear();
  Cell->AddNLW(Text, TextStyle, Para);
}

}  // namespace

std::string OrdersTemplatePath() { return ExamplesDir() + "/orders/orders-template.zkf"; }

void BuildOrdersTemplate(TCustomScrivane& Doc) {
  Doc.Clear();
  SetUpStyles(*Doc.GetStyle());
  TCustomZKData* d = Doc.GetZKData();
  d->AddNLW(u"Orders report", tsTitle, psTitle);

  constexpr int colCount = sizeof(Columns) / sizeof(Columns[0]);
  // Row 0 is the header, row 1 the pattern for an order.
  std::unique_ptr<TZKReportTableItemInfo> table = TZKReportTableItemInfo::CreateEx(2, colCount, d);
  table->SetBorderWidth(1);
  table->SetCellBorderWidth(1);
  table->SetBorderColor(0xFF1A4D7A);
  table->SetCellBorderColor(0xFFB0BEC5);
  table->SetCellHPadding(6);
  table->SetCellVPadding(3);
  table->SetHeadingRowCount(1);
  for (int c = 0; c < colCount; ++c) {
    table->SetColWidth(c, Columns[c].Width);
    TZKReportTableCellData* head = table->GetReportCells(0, c);
    SetCellText(head, Columns[c].Header, tsHeader, Columns[c].Para);
    head->SetColor(0xFF1A4D7A);
    SetCellText(table->GetReportCells(1, c), Columns[c].Field, tsBody, Columns[c].Para);
  }

  // Row 1 is repeated once per order; its scripts sum the amounts.
  TZKRowGenerationRule* rule = table->GetRowGenerationRules()->Add();
  rule->SetDataQuery(OrdersQuery);
  // Rows count from 0, so 1 skips the header.
  rule->SetFirstRow(1);
  rule->SetRowCount(1);
  TStringList start;
  start.SetText(u"set %total = 0");
  rule->SetScript(zkrsOnStart, &start);
  TStringList after;
  // Uses the same product as the Amount column; change both together. Orders of 2 × 3.50 and 1 ×
  // 4.00 take %total from 0 to 7 and then 11.
  after.SetText(u"set %total = tonumber(%total) + qty * price");
  rule->SetScript(zkrsAfterRecord, &after);

  // The table pointer is empty after the move, so all settings must be made before it.
  d->AddItem(u"", std::move(table));
  d->AddNLW(u"Total: {=tonumber(%total) float \"0.00\"}", tsTotal, psTotal);
}

}  // namespace zkexample
