// The sales report template: orders per customer (master-detail), sales by
// region and year (cross-tabulation) with totals, a colour scale and a data
// bar, money formats, an if() per order and the grand total in words.
//
// 1. "Orders per customer": a report table whose rule "customers" repeats
//    two rows per customer of
//      SELECT ... FROM customers JOIN orders ... GROUP BY the customer
//    The first row holds a nested rule that repeats the columns right of the
//    customer's name once per order of that customer; the query names its
//    master's field as {customers:id}. Each order shows its amount in the
//    money format and "paid" or "OPEN" through
//      {'=if(paid, "paid", "OPEN")'}
//    The second row is the customer's total. The rule's scripts add the
//    customers' totals into %grand.
// 2. "Sales by region and year": a cross-tabulated table, one row per region
//    (the rule's key field), one column per year found in the data ({#year}
//    in the header), a "Total" column of sum(amount) beside the block and an
//    "All regions" row of sums below it. The year cells take a colour scale
//    from their amounts; the total cells draw a bar of theirs.
// 3. The grand total as a figure and in words (spellcurrency).
//
// The template is held in the repository as examples/sales/sales-template.zkf,
// written by example_sales_template from BuildSalesTemplate; the report
// program loads that file. The example database comes from
// examples/sales/sales.sql.
#pragma once

#include <string>

namespace zk {
class TCustomScrivane;
}

namespace zkexample {

// The data query of the customers rule (the outer query of a run).
extern const char16_t* const SalesCustomersQuery;

// Replaces Doc's content and styles with the sales template.
void BuildSalesTemplate(zk::TCustomScrivane& Doc);

// Saves the generated report by the extension of Path: ".rtf", or any
// format SaveDocument knows (".docx", ".html"/".htm", ".zkf"). Raises
// zk::Exception on failure.
void SaveSalesReport(zk::TCustomScrivane& Doc, const std::string& Path);

// examples/sales/sales-template.zkf and examples/sales/sales.sql in the
// source tree.
std::string SalesTemplatePath();
std::string SalesScriptPath();

}  // namespace zkexample
