// Writes the sales report template, built by BuildSalesTemplate, as a ZKF
// file: the file the repository holds and example_sales reads.
//
//   example_sales_template [<output.zkf>]
//
// Without an argument it writes examples/sales/sales-template.zkf in the
// source tree.
#include <cstdio>
#include <string>

#include "common/ExampleRun.h"
#include "sales/SalesTemplate.h"
#include "scrivane/Scrivane.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: example_sales_template [<output.zkf>]\n");
    return 2;
  }
  const std::string path = argc == 2 ? argv[1] : zkexample::SalesTemplatePath();
  try {
    zk::TCustomScrivane doc;
    zkexample::BuildSalesTemplate(doc);
    zkexample::SaveZKF(doc, path);
    std::printf("sales template written to %s\n", path.c_str());
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "example_sales_template: %s\n", E.what());
    return 1;
  }
}
