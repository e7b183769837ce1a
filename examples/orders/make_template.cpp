// Writes the orders report template, built by BuildOrdersTemplate, as a ZKF
// file: the file the repository holds and example_orders reads.
//
//   example_orders_template [<output.zkf>]
//
// Without an argument it writes examples/orders/orders-template.zkf in the
// source tree.
#include <cstdio>
#include <string>

#include "common/ExampleRun.h"
#include "orders/OrdersTemplate.h"
#include "scrivane/Scrivane.h"

int main(int argc, char** argv) {
  if (argc > 2) {
    std::fprintf(stderr, "usage: example_orders_template [<output.zkf>]\n");
    return 2;
  }
  const std::string path = argc == 2 ? argv[1] : zkexample::OrdersTemplatePath();
  try {
    zk::TCustomScrivane doc;
    zkexample::BuildOrdersTemplate(doc);
    zkexample::SaveZKF(doc, path);
    std::printf("orders template written to %s\n", path.c_str());
    return 0;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "example_orders_template: %s\n", E.what());
    return 1;
  }
}
