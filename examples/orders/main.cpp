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
      // An empty template would make an empty report that looks like a good one.
      if (!LoadZKFFromStream(doc, file) || doc.GetZKData()->GetItemCount() == 0) {
        std::fprintf(stderr, "orders: the template %s is empty\n", templ.c_str());
        return 1;
      }
    }
    TExampleSQLiteProvider provider(db);
    TZKReportGenerator gen;
    gen.SetDataProvider(&provider);
    TErrorLog errors("orders");
    errors.Attach(gen);
    TProgressBar bar("orders");
    bar.Attach(gen, OrdersQuery);

    const bool ok = RunInWorkerThread(gen, doc);
    bar.Finish(ok);
    if (!ok) {
      if (errors.GetFatal().empty()) std::fprintf(stderr, "orders: the generation failed\n");
      else std::fprintf(stderr, "orders: the generation failed: %s\n", errors.GetFatal().c_str());
      return 1;
    }
    SaveDocument(doc, out, "Orders report");
    std::printf("orders: %s written (total %s), %d error(s) reported\n", out.c_str(),
                UTF8Encode(gen.GetVariables()->GetValue(u"total")).c_str(), errors.GetCount());
    return errors.GetCount() == 0 ? 0 : 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "orders: %s\n", E.what());
    return 1;
  }
}
