// The orders report template: a title, one report table and a total line.
//
// The table has a header row "Id | Customer | Date | Qty | Price | Amount"
// and one row that a row generation rule repeats per record of
//   SELECT id, customer, order_date, qty, price FROM orders
// Price and Amount show two decimals through the template's own formats;
// Amount is the expression qty * price. The rule's scripts sum the amounts
// into the variable %total (set to 0 when the rule starts, increased after
// every record), and the line under the table prints it: "Total: ...".
//
// The template is held in the repository as examples/orders/orders-template.zkf,
// written by example_orders_template from BuildOrdersTemplate; the report
// program loads that file.
#pragma once

#include <string>

#include "rtl/UString.h"

namespace zk {
class TCustomScrivane;
}

namespace zkexample {

// The data query of the table's rule.
extern const char16_t* const OrdersQuery;

// Replaces Doc's content and styles with the orders template.
void BuildOrdersTemplate(zk::TCustomScrivane& Doc);

// examples/orders/orders-template.zkf in the source tree.
std::string OrdersTemplatePath();

}  // namespace zkexample
