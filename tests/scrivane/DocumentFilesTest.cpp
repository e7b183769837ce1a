// Saving to named files in every format: a save that fails half-way (a full
// disk, here a file-size limit) leaves the file that was there before and no
// temporary file, and says which file and why; a save that succeeds replaces
// the file whole.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "fmx/Bitmap.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "scrivane/DocumentFiles.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"

using namespace zk;

namespace {

class DocumentFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zk_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    for (int i = 0; i < 40; ++i) Doc.GetZKData()->AddNLW(u"A paragraph of the report that takes some room.", 0, 0);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  std::vector<std::string> Files() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Read(const std::string& Path) {
    std::ifstream f(Path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Runs Save in a child process whose files may not grow beyond Limit bytes;
  // answers the message of the exception the save raised ("" when it did not).
  std::string SaveWithFileSizeLimit(const std::function<void()>& Save, rlim_t Limit) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    const pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit then fails with EFBIG
      rlimit rl{Limit, Limit};
      setrlimit(RLIMIT_FSIZE, &rl);
      std::string msg;
      try {
        Save();
      } catch (const std::exception& E) {
        msg = E.what();
        if (msg.empty()) msg = "(empty message)";
      }
      if (!msg.empty() && write(fds[1], msg.data(), msg.size()) < 0) _exit(3);
      _exit(0);
    }
    close(fds[1]);
    std::string msg;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) msg.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return msg;
  }

  std::string Dir;
  TCustomScrivane Doc;
};

struct TFormat {
  const char* Name;
  std::function<void(TCustomScrivane&, const UnicodeString&)> Save;
};

std::vector<TFormat> Formats() {
  return {
      {"report.zkf", [](TCustomScrivane& D, const UnicodeString& P) { SaveZKFToFile(D, P); }},
      {"report.html", [](TCustomScrivane& D, const UnicodeString& P) { SaveHTML(D, P, u"Report", true); }},
      {"report.rtf", [](TCustomScrivane& D, const UnicodeString& P) { SaveRTFToFile(*D.GetZKData(), P); }},
      {"report.docx", [](TCustomScrivane& D, const UnicodeString& P) { SaveDocXToFile(*D.GetZKData(), P); }},
      {"picture.png",
       [](TCustomScrivane&, const UnicodeString& P) {
         TBitmap b(300, 200);
         for (int y = 0; y < 200; ++y)
           for (int x = 0; x < 300; ++x) b.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(x * 7919 + y * 104729));
         b.SaveToFile(P);
       }},
  };
}

TEST_F(DocumentFiles, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
  for (const TFormat& f : Formats()) {
    SCOPED_TRACE(f.Name);
    const std::string path = Dir + "/" + f.Name;
    {
      std::ofstream old(path, std::ios::binary);
      old << "the previous good report";
    }
    const std::string msg = SaveWithFileSizeLimit([&] { f.Save(Doc, UTF8ToString(path)); }, 100);
    EXPECT_EQ(msg.rfind("Cannot write file \"" + path + "\". ", 0), 0u) << msg;
    EXPECT_NE(msg.find(std::strerror(EFBIG)), std::string::npos) << msg;
    EXPECT_EQ(Read(path), "the previous good report");
    EXPECT_EQ(Files(), std::vector<std::string>{f.Name});
    std::filesystem::remove(path);
  }
}

// A long page goes to its file a block at a time as it is made; a write
// that fails after the first blocks is reported the same way, and leaves the
// same: the previous file and no temporary one.
TEST_F(DocumentFiles, AnHTMLPageThatFailsAfterItsFirstBlocksLeavesThePreviousFile) {
  for (int i = 0; i < 20000; ++i) Doc.GetZKData()->AddNLW(u"Row " + IntToStr(i) + u" of a long report", 0, 0);
  const std::string path = Dir + "/report.html";
  {
    std::ofstream old(path, std::ios::binary);
    old << "the previous good report";
  }
  const std::string msg =
      SaveWithFileSizeLimit([&] { SaveHTML(Doc, UTF8ToString(path), u"Report", true); }, 300 * 1024);
  EXPECT_EQ(msg.rfind("Cannot write file \"" + path + "\". ", 0), 0u) << msg;
  EXPECT_NE(msg.find(std::strerror(EFBIG)), std::string::npos) << msg;
  EXPECT_EQ(Read(path), "the previous good report");
  EXPECT_EQ(Files(), std::vector<std::string>{"report.html"});
}

TEST_F(DocumentFiles, ASuccessfulSaveReplacesTheFileWhole) {
  for (const TFormat& f : Formats()) {
    SCOPED_TRACE(f.Name);
    const std::string path = Dir + "/" + f.Name;
    {
      std::ofstream old(path, std::ios::binary);
      old << std::string(1 << 20, 'x');  // longer than the new content
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    f.Save(Doc, UTF8ToString(path));
    const std::string bytes = Read(path);
    EXPECT_GT(bytes.size(), 100u);
    EXPECT_LT(bytes.size(), size_t{1} << 20);
    EXPECT_EQ(bytes.find("xxxx"), std::string::npos);
    // The replaced file's permissions carry over.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_EQ(Files(), std::vector<std::string>{f.Name});
    std::filesystem::remove(path);
  }
}

TEST_F(DocumentFiles, SavesThatCannotStartNameTheFileAndTheReason) {
  struct TCase {
    std::string Path;
    const char* Start;
    int Err;
  } cases[] = {
      // The folder does not exist: no temporary file can be made there.
      {Dir + "/no/such/folder/report.zkf", "Cannot create file \"", ENOENT},
      // A folder stands where the file should go: the rename fails.
      {Dir + "/taken", "Cannot write file \"", EISDIR},
  };
  std::filesystem::create_directory(Dir + "/taken");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    try {
      SaveZKFToFile(Doc, UTF8ToString(c.Path));
      ADD_FAILURE() << "no error";
    } catch (const Exception& E) {
      EXPECT_EQ(std::string(E.what()), std::string(c.Start) + c.Path + "\". " + std::strerror(c.Err));
    }
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"taken"});
}

TEST_F(DocumentFiles, AnErrorOfTheWriterPassesOnAndRemovesTheTemporaryFile) {
  const std::string path = Dir + "/data.bin";
  EXPECT_THROW(SaveToFileAtomically(UTF8ToString(path),
                                    [](TStream& S) {
                                      S.WriteBuffer("half", 4);
                                      throw EConvertError(u"the writer gave up");
                                    }),
               EConvertError);
  EXPECT_TRUE(Files().empty());
  try {
    SaveToFileAtomically(UTF8ToString(path), [](TStream&) { throw EConvertError(u"the writer gave up"); });
  } catch (const EConvertError& E) {
    EXPECT_EQ(std::string(E.what()), "Cannot write file \"" + path + "\". the writer gave up");
  }
}

}  // namespace
