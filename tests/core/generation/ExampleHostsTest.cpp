// The example host programs as a user runs them: what they print, the code
// they exit with, and the files they leave when something goes wrong.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/ExampleDatabase.h"
#include "orders/OrdersTemplate.h"

using namespace zkexample;

namespace {

// Runs the example programs through the shell and checks their exit code, their printed output and
// the files they leave. SetUp() creates a temporary directory that holds scripts, databases,
// templates and reports, and TearDown() deletes it with everything inside. A test usually creates
// a database from SQL text, builds a command line and passes it to Run(), which returns the exit
// code and the combined output in this struct.
struct TRun {
  int ExitCode = -1;
  std::string Output;  // stdout and stderr together
};

class ExampleHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing X characters in place, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/zk_hosts_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  TRun Run(const std::string& CommandLine) {
    const std::string log = Dir + "/run.log";
    TRun r;
    // The output is redirected to the log first and stderr is then joined to it; in the reverse
    // order stderr would miss the file.
    const int status = std::system((CommandLine + " >" + log + " 2>&1").c_str());
    // An exit status exists just for a normal end; otherwise the result is -1.
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(log);
    std::stringstream ss;
    ss << f.rdbuf();
    r.Output = ss.str();
    std::filesystem::remove(log);
    return r;
  }
  void Write(const std::string& Path, const std::string& Bytes) {
    std::ofstream f(Path, std::ios::binary);
    f << Bytes;
  }
  std::string Read(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Both file names are fixed, so a second call within one test uses the same paths again.
  std::string Database(const char* Sql) {
    const std::string script = Dir + "/db.sql";
    const std::string db = Dir + "/data.db";
    Write(script, Sql);
    CreateDatabaseFromScript(script, db);
    return db;
  }
  // The parts are joined without quoting, so paths must not contain blanks, and Extra has to begin
  // with one.
  std::string Orders(const std::string& Db, const std::string& Out, const std::string& Extra = "") {
    return std::string(ZK_EXAMPLE_ORDERS) + " " + Db + " " + Out + Extra;
  }

  std::string Dir;
};

const char* const GoodOrders =
    "CREATE TABLE orders(id INTEGER, customer TEXT, order_date TEXT, qty INTEGER, price REAL);"
    "INSERT INTO orders VALUES (1, 'A', '2024-01-01', 2, 1.5);";

TEST_F(ExampleHosts, AFailedDataQueryExitsWithTheReasonAndWritesNothing) {
  // The database is valid but has no orders table, so the program starts and then fails on its
  // query. The three extensions cover the different output formats.
  const std::string db = Database("CREATE TABLE customers(id INTEGER);");
  for (const char* name : {"new.zkf", "new.html", "new.docx"}) {
    const std::string out = Dir + "/" + name;
    const TRun r = Run(Orders(db, out));
    EXPECT_NE(r.ExitCode, 0) << name;
    EXPECT_NE(r.Output.find("no such table: orders"), std::string::npos) << r.Output;
    EXPECT_FALSE(std::filesystem::exists(out)) << name;
  }
  // A report written before stays as it was.
  const std::string old = Dir + "/old.html";
  Write(old, "the previous report");
  EXPECT_NE(Run(Orders(db, old)).ExitCode, 0);
  EXPECT_EQ(Read(old), "the previous report");
}

TEST_F(ExampleHosts, AnEmptyOrUnreadableTemplateExitsWithTheReasonAndWritesNothing) {
  const std::string db = Database(GoodOrders);
  const std::string empty = Dir + "/empty.zkf";
  Write(empty, "");
  const std::string garbage = Dir + "/garbage.zkf";
  Write(garbage, "this is not a template\n");
  struct TCase {
    std::string Template;
    // Text that the output has to contain; for the missing template this is its file name.
    const char* Reason;
  } cases[] = {{empty, "empty"}, {garbage, ""}, {Dir + "/missing.zkf", "missing.zkf"}};
  for (const TCase& c : cases) {
    // The cases share one output path, which works because none of them may create the file.
    const std::string out = Dir + "/report.html";
    const TRun r = Run(Orders(db, out, " --template " + c.Template));
    EXPECT_NE(r.ExitCode, 0) << c.Template;
    EXPECT_NE(r.Output.find(c.Reason), std::string::npos) << r.Output;
    EXPECT_FALSE(std::filesystem::exists(out)) << c.Template;
  }
}

TEST_F(ExampleHosts, AGoodRunExitsWithZeroAndFieldErrorsStillWriteTheReport) {
  const std::string out = Dir + "/report.html";
  TRun r = Run(Orders(Database(GoodOrders), out));
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_TRUE(std::filesystem::exists(out));
  // Removes the first report, so that the last check can succeed only through the second run.
  std::filesystem::remove(out);
  // A price that is no number is a field error: the report is written with
  // its error text, and the exit code says that errors were reported.
  r = Run(Orders(Database("CREATE TABLE orders(id INTEGER, customer TEXT, order_date TEXT, qty INTEGER, price TEXT);"
                          "INSERT INTO orders VALUES (1, 'A', '2024-01-01', 2, 'lots');"),
                 out));
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_NE(r.Output.find("error(s) reported"), std::string::npos) << r.Output;
  EXPECT_TRUE(std::filesystem::exists(out));
}

TEST_F(ExampleHosts, TheLettersHostStopsOnAFailedDataQuery) {
  const std::string script = Dir + "/empty.sql";
  // The script runs without error but creates none of the tables the letters need, so the failure
  // comes from the data query and not from the script.
  Write(script, "CREATE TABLE other(id INTEGER);");
  const std::string out = Dir + "/out";
  const TRun r = Run(std::string(ZK_EXAMPLE_LETTERS) + " --sql " + script + " --out " + out);
  EXPECT_NE(r.ExitCode, 0);
  EXPECT_NE(r.Output.find("no such table"), std::string::npos) << r.Output;
  for (const char* name : {"letters.zkf", "letters.html", "letters.docx"})
    EXPECT_FALSE(std::filesystem::exists(out + "/" + name)) << name;
}

}  // namespace
