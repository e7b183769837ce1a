// The sales report: makes the example database from examples/sales/sales.sql,
// generates the report from the template examples/sales/sales-template.zkf
// and writes it in every format asked for.
//
//   example_sales <database> <output>... [--template <file.zkf>]
//
// The database file is created afresh (an existing file is replaced). Each
// output's extension picks its format: .docx, .html (or .htm), .rtf or .zkf.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/Stream.h"
#include "sales/SalesTemplate.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zkexample;

int main(int argc, char** argv) {
  std::string templ = SalesTemplatePath();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--template") == 0 && i + 1 < argc) templ = argv[++i];
    else args.push_back(argv[i]);
  }
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: example_sales <database> <output.docx|.html|.rtf|.zkf>... [--template <file.zkf>]\n");
    return 2;
  }
  const std::string& db = args[0];

  try {
    CreateDatabaseFromScript(SalesScriptPath(), db);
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
      std::printf("\nsales: %s\n", DescribeError(Code, Text, Obj).c_str());
    };
    TProgressBar bar("sales");
    bar.Attach(gen, SalesCustomersQuery);

    const bool ok = RunInWorkerThread(gen, doc);
    bar.Finish(ok);
    if (!ok) {
      std::fprintf(stderr, "sales: the generation failed\n");
      return 1;
    }
    for (size_t i = 1; i < args.size(); ++i) {
      SaveSalesReport(doc, args[i]);
      std::printf("sales: %s written\n", args[i].c_str());
    }
    std::printf("sales: total %s, %d error(s) reported\n", UTF8Encode(gen.GetVariables()->GetValue(u"grand")).c_str(),
                errors);
    return errors == 0 ? 0 : 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "sales: %s\n", E.what());
    return 1;
  }
}
