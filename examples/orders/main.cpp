// The orders report: reads the orders of any SQLite database that has the
// table
//   orders(id, customer, order_date, qty, price)
// and writes a report with one table row per order and the total of the
// amounts, from the template examples/orders/orders-template.zkf.
//
//   example_orders <database> <output> [--template <file.zkf>]
//
// The output's extension picks the format: .docx, .html (or .htm), or .zkf.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "generation/fmxZKReportGenerator.h"
#include "orders/OrdersTemplate.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zkexample;

int main(int argc, char** argv) {
  std::string templ = OrdersTemplatePath();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--template") == 0 && i + 1 < argc) templ = argv[++i];
    else args.push_back(argv[i]);
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: example_orders <database> <output.docx|.html|.zkf> [--template <file.zkf>]\n");
    return 2;
  }
  const std::string& db = args[0];
  const std::string& out = args[1];

  try {
    TCustomScrivane doc;
    {
      TFileStream file(UTF8ToString(templ), fmOpenRead);
      LoadZKFFromStream(doc, file);
    }
    TExampleSQLiteProvider provider(db);
    TZKReportGenerator gen;
    gen.SetDataProvider(&provider);
    int errors = 0;
    gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                      TObject* Obj, bool&) {
      ++errors;
      std::printf("\norders: %s\n", DescribeError(Code, Text, Obj).c_str());
    };
    TProgressBar bar("orders");
    bar.Attach(gen, OrdersQuery);

    const bool ok = RunInWorkerThread(gen, doc);
    bar.Finish(ok);
    if (!ok) {
      std::fprintf(stderr, "orders: the generation failed\n");
      return 1;
    }
    SaveDocument(doc, out, "Orders report");
    std::printf("orders: %s written (total %s), %d error(s) reported\n", out.c_str(),
                UTF8Encode(gen.GetVariables()->GetValue(u"total")).c_str(), errors);
    return errors == 0 ? 0 : 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "orders: %s\n", E.what());
    return 1;
  }
}
