// The letters example: creates the example database from its SQL script,
// builds the letters template, generates one letter per customer in a worker
// thread while a progress bar runs, and saves the report as ZKF, HTML and
// DOCX.
//
//   example_letters [--sql <script>] [--out <folder>]
//
// Defaults: the script examples/sql/example.sql of the source tree and the
// folder "out" (created when missing). It writes <out>/example.db,
// <out>/letters.zkf, <out>/letters.html and <out>/letters.docx.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "generation/fmxZKReportGenerator.h"
#include "letters/LettersTemplate.h"
#include "rtl/Exceptions.h"
#include "rtl/StringList.h"
#include "scrivane/Scrivane.h"

using namespace zk;
using namespace zkexample;

namespace {

int Usage() {
  std::fprintf(stderr, "usage: example_letters [--sql <script>] [--out <folder>]\n");
  return 2;
}

void Report(const std::string& Path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(Path, ec);
  if (ec) std::printf("  %s (missing)\n", Path.c_str());
  else std::printf("  %s (%ju bytes)\n", Path.c_str(), static_cast<uintmax_t>(size));
}

}  // namespace

int main(int argc, char** argv) {
  std::string script = ExampleScriptPath();
  std::string outDir = "out";
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--sql") == 0 && i + 1 < argc) script = argv[++i];
    else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) outDir = argv[++i];
    else return Usage();
  }

  try {
    std::filesystem::create_directories(outDir);
    const std::string db = outDir + "/example.db";
    CreateDatabaseFromScript(script, db);
    std::printf("letters: database %s created from %s\n", db.c_str(), script.c_str());

    TExampleSQLiteProvider provider(db);
    TCustomScrivane doc;
    BuildLettersTemplate(doc);

    TZKReportGenerator gen;
    gen.SetDataProvider(&provider);
    TErrorLog errors("letters");
    errors.Attach(gen);
    TProgressBar bar("letters");
    bar.Attach(gen, LettersRootQuery);

    const bool ok = RunInWorkerThread(gen, doc);
    bar.Finish(ok);
    if (!ok) {
      if (errors.GetFatal().empty()) std::fprintf(stderr, "letters: the generation failed\n");
      else std::fprintf(stderr, "letters: the generation failed: %s\n", errors.GetFatal().c_str());
      return 1;
    }
    std::printf("letters: %s letters generated, %d error(s) reported\n",
                UTF8Encode(gen.GetVariables()->GetValue(u"letters")).c_str(), errors.GetCount());

    const std::string zkf = outDir + "/letters.zkf";
    const std::string html = outDir + "/letters.html";
    const std::string docx = outDir + "/letters.docx";
    SaveZKF(doc, zkf);
    SaveHTMLPage(doc, html, "Letters to our customers");
    SaveDocX(doc, docx);
    std::printf("letters: written\n");
    for (const std::string& p : {zkf, html, docx}) Report(p);
    return errors.GetCount() == 0 ? 0 : 1;
  } catch (const std::exception& E) {
    std::fprintf(stderr, "letters: %s\n", E.what());
    return 1;
  }
}
