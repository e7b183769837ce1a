// The letters example on the example database: the template that
// examples/letters builds, run on a database made from examples/sql/example.sql,
// in a worker thread as the example runs it. The letters' text is compared
// whole, and the report is checked in the forms the example saves.
#include <gtest/gtest.h>

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/ExampleDatabase.h"
#include "common/ExampleRun.h"
#include "generation/fmxZKReportGenerator.h"
#include "letters/LettersTemplate.h"
#include "rtl/Stream.h"
#include "rtl/Thread.h"
#include "rtl/UString.h"
#include "scrivane/DocxWriter.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zkexample;

namespace {

// One call of the generator's progress handler. The handler only stores it, and the tests judge
// the stored list once the run is over.
struct TProgressEvent {
  TZKReportProgressStep Step;
  int32_t Level;
  int32_t Percent;
  bool InMainThread;
};

// Each test starts with a new database directory, a new template in Doc and a generator wired to
// both, so a test can run it once and then look at the result in its own way. Errors and Progress
// fill up during Run() and are read after it.
class ExampleLetters : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to come before the run: the recorder below asks CurrentThreadIsMain() in each call, and
    // that question needs a thread that has been declared the main one.
    SetMainThread();
    // mkdtemp overwrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/zk_letters_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    Dir = tmpl;
    CreateDatabaseFromScript(ExampleScriptPath(), Dir + "/example.db");
    Provider = std::make_unique<TExampleSQLiteProvider>(Dir + "/example.db");
    BuildLettersTemplate(Doc);
    // The generator gets a plain pointer; the fixture's unique_ptr stays the owner.
    Gen.SetDataProvider(Provider.get());
    // Errors are kept as text and not asserted here, so that a test can compare the whole list
    // with an empty one and a failure prints what was reported.
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject* Obj, bool&) { Errors.push_back(DescribeError(Code, Text, Obj)); };
    Bar.SetOutput(false);
    // Attaching comes before the handler is read back below. In the other order the saved handler
    // would not be the bar's, and the bar would stay still.
    Bar.Attach(Gen, LettersRootQuery);
    // Record the progress too, behind the bar's own handler.
    TZKDataQueryProgressEvent bar = Gen.OnDataQueryProgress;
    // Assigning replaces the bar's handler, so the new one has to call it. The lambda holds a copy
    // of that handler because the local variable ends with SetUp, and it hands Proceed on by
    // reference so that both see the same flag.
    Gen.OnDataQueryProgress = [this, bar](TCustomZKReportGenerator* S, TZKRowGenerationCustomRule* R,
                                          TZKReportTableCellData* C, TZKReportProgressStep Step, int32_t Level,
                                          int32_t Percent, bool& Proceed) {
      // The thread can be told only inside the call, so the answer is stored with the step.
      Progress.push_back({Step, Level, Percent, TThread::CurrentThreadIsMain()});
      bar(S, R, C, Step, Level, Percent, Proceed);
    };
  }
  void TearDown() override {
    // The provider works on a database inside Dir, so it is released before the directory is
    // deleted.
    Provider.reset();
    std::filesystem::remove_all(Dir);
  }

  // The report takes the place of the template in Doc. After this call the checks read Doc as the
  // finished letters, and a second run would have no template to start from.
  bool Run() { return RunInWorkerThread(Gen, Doc); }
  std::string Text() { return UTF8Encode(Doc.GetAllText()); }
  // ObjectAs gives null for an item of another type, so only graphic items are counted. The data
  // is a parameter because a reloaded copy of the report is counted too.
  int PictureCount(TCustomZKData* D) {
    int n = 0;
    for (int i = 0; i < D->GetItemCount(); ++i)
      if (ObjectAs<TZKGraphicItemInfo>(D->GetItem(i))) ++n;
    return n;
  }

  std::string Dir;
  std::unique_ptr<TExampleSQLiteProvider> Provider;
  TCustomScrivane Doc;
  TZKReportGenerator Gen;
  TProgressBar Bar{"letters"};
  std::vector<std::string> Errors;
  std::vector<TProgressEvent> Progress;
};

// What each letter says, customer by customer.
struct TLetter {
  const char* NumberAndCity;
  const char* Name;
  const char* Since;
  const char* Orders;  // the orders paragraph
  // The balance is not the sum of the orders listed: customer 1 ordered for 3 × 12.50 = 37.50 and
  // 4 × 9.75 = 39.00 but owes 39.00, while customer 4 owes both orders, 61.50 + 39.95 = 101.45.
  const char* Balance;
  const char* Mail;
  // Goes with Balance: "paid" stands beside the thank-you sentence, also for customer 5, who has
  // no orders at all.
  const char* Status;
};

// The order matters: it is the order of the letters in the report, and the position of an entry is
// also its index in HasPicture and gives its letter number. A new customer needs an entry in both
// arrays.
const TLetter Letters[] = {
    {"00001, Malmö", "Zoë Ångström", "14 March 2019",
     "Your orders: no. 1 of 15 Jan 2024, 3 × 12.50 EUR; no. 4 of 2 Mar 2024, 4 × 9.75 EUR. "
     "Teas: 4 × Assam Breakfast, 2 × Darjeeling First Flush, 1 × Sencha.",
     "Your open balance is 39.00 EUR (thirty-nine euros). Please pay it within 30 days.",
     "We will send your invoices to zoe@example.org.", "open balance"},
    {"00002, Köln", "Jürgen Müller", "2 November 2021",
     "Your orders: no. 2 of 3 Feb 2024, 8 × 8.40 EUR. Teas: 6 × Earl Grey, 2 × Rooibos Vanille.",
     "Your open balance is 67.20 EUR (sixty-seven euros and twenty cents). Please pay it within 30 days.",
     "We have no e-mail address for you yet; please reply with one.", "open balance"},
    {"00003, Łódź", "Łucja Żółkiewska", "30 June 2020",
     "Your orders: no. 3 of 20 Feb 2024, 1 × 24.90 EUR. Teas: 1 × Gyokuro.",
     "Your account is fully paid. Thank you!", "We will send your invoices to lucja@example.net.", "paid"},
    {"00004, Θεσσαλονίκη", "Δημήτρης Παπαδόπουλος", "9 January 2018",
     "Your orders: no. 5 of 11 Mar 2024, 10 × 6.15 EUR; no. 6 of 28 Mar 2024, 5 × 7.99 EUR. "
     "Teas: 3 × Chamomile, 2 × Sencha, 10 × Τσάι του βουνού.",
     "Your open balance is 101.45 EUR (one hundred one euros and forty-five cents). Please pay it within 30 days.",
     "We will send your invoices to dimitris@example.gr.", "open balance"},
    {"00005, Besançon", "Amélie d'Arcy", "28 February 2023",
     "You have not ordered from us yet: our spring catalogue is enclosed.", "Your account is fully paid. Thank you!",
     "We have no e-mail address for you yet; please reply with one.", "paid"},
    {"00006, 京都", "佐藤 花子", "15 August 2022",
     "Your orders: no. 7 of 2 Apr 2024, 4 × 11.20 EUR. Teas: 2 × Genmaicha, 2 × Hōjicha.",
     "Your open balance is 44.80 EUR (forty-four euros and eighty cents). Please pay it within 30 days.",
     "We will send your invoices to hanako@example.jp.", "open balance"},
};

// Customers 1, 2, 4 and 6 have a picture.
const bool HasPicture[] = {true, true, false, true, false, true};

// Builds the full text of the report, with a line break before each paragraph except the first and
// none at the end. A single string is compared, so a missing, doubled or misplaced paragraph shows
// up as well as a wrong value.
std::string ExpectedReport() {
  std::string s = "Lindenhof Tea Company\r\n6 letters to our customers";
  int n = 0;
  for (const TLetter& l : Letters) {
    s += std::string("\r\nCustomer no. ") + l.NumberAndCity;
    // A picture adds no characters to the text, but its paragraph still adds a line break. Here n
    // is still the index from zero, since it is raised only at the end of the letter.
    if (HasPicture[n]) s += "\r\n";
    s += std::string("\r\nDear ") + l.Name + ",";
    s += std::string("\r\nthank you for being our customer since ") + l.Since +
         ". We are writing to let you know where your account stands.";
    s += std::string("\r\n") + l.Orders;
    s += std::string("\r\n") + l.Balance;
    s += std::string("\r\n") + l.Mail;
    s += std::string("\r\nAccount status: ") + l.Status + ".";
    // The increment turns the index into the number printed: the first letter has n = 0 and ends
    // with "Letter 1". It must stay the last use of n in the loop, or HasPicture would be read one
    // entry too far.
    s += "\r\nKind regards,\r\nLindenhof Tea Company\r\nLetter " + std::to_string(++n);
  }
  // The total is the sum of the four open balances: 39.00 + 67.20 + 101.45 + 44.80 = 252.45.
  s += "\r\n6 letters, 252.45 EUR open in total.";
  return s;
}

// The entries of a zip package in memory, by name.
std::map<std::string, std::string> UnzipAll(const std::string& Bytes) {
  // A package that cannot be opened gives an empty map, which the caller notices when it asks for
  // a part by name.
  std::map<std::string, std::string> out;
  zip_error_t err;
  zip_error_init(&err);
  // The 0 tells libzip not to free the buffer. The source reads straight from Bytes, which
  // therefore has to live until the archive is closed.
  zip_source_t* src = zip_source_buffer_create(Bytes.data(), Bytes.size(), 0, &err);
  zip_t* z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
  if (!z) {
    // The archive takes over the source only when opening succeeds. After a failure it has to be
    // freed here, while on the normal path zip_close releases it.
    if (src) zip_source_free(src);
    zip_error_fini(&err);
    return out;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    // An entry that cannot be described or opened is left out of the map, and the rest are still
    // read.
    if (zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
    zip_file_t* f = zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0);
    if (!f) continue;
    std::string data(static_cast<size_t>(st.size), '\0');
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    out[st.name] = data;
  }
  zip_close(z);
  zip_error_fini(&err);
  return out;
}

// The search goes on one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& S, const std::string& What) {
  size_t n = 0;
  for (size_t p = S.find(What); p != std::string::npos; p = S.find(What, p + 1)) ++n;
  return n;
}

TEST_F(ExampleLetters, EveryCustomerGetsALetterWithHerOwnData) {
  ASSERT_TRUE(Run());
  EXPECT_EQ(Errors, std::vector<std::string>());
  EXPECT_EQ(Text(), ExpectedReport());
  // The variable can still be read from the generator after the run, and its value has to agree
  // with the "6 letters" in the heading and the closing line.
  EXPECT_EQ(UTF8Encode(Gen.GetVariables()->GetValue(u"letters")), "6");
}

TEST_F(ExampleLetters, PicturesComeFromTheBlobColumnAtTheTemplatesSize) {
  ASSERT_TRUE(Run());
  TCustomZKData* d = Doc.GetZKData();
  // Counting first keeps the loop below from passing on a report without pictures.
  EXPECT_EQ(PictureCount(d), 4);
  for (int i = 0; i < d->GetItemCount(); ++i) {
    auto* pic = ObjectAs<TZKGraphicItemInfo>(d->GetItem(i));
    if (!pic) continue;
    ASSERT_NE(pic->GetGraphic(), nullptr);
    // The picture itself keeps its width of 32, while the item shows it at 48 by 48. Checking both
    // tells scaling for display from a change of the image.
    EXPECT_EQ(pic->GetGraphic()->GetWidth(), 32);
    EXPECT_EQ(pic->GetImageWidth(), 48);
    EXPECT_EQ(pic->GetImageHeight(), 48);
  }
}

// A page break belongs to a paragraph, so only items that start one are looked at. Customer 1 is
// not in the expected list because the first letter follows the heading without a break.
TEST_F(ExampleLetters, EveryLetterAfterTheFirstStartsOnANewPage) {
  ASSERT_TRUE(Run());
  TCustomZKData* d = Doc.GetZKData();
  std::vector<std::string> pageStarts;
  for (int i = 0; i < d->GetItemCount(); ++i)
    if (d->IsParaStart(i) && d->GetPageBreakBefore(i)) pageStarts.push_back(UTF8Encode(d->GetItemTextW(i)));
  const std::vector<std::string> expected = {"Customer no. 00002, Köln", "Customer no. 00003, Łódź",
                                             "Customer no. 00004, Θεσσαλονίκη", "Customer no. 00005, Besançon",
                                             "Customer no. 00006, 京都"};
  EXPECT_EQ(pageStarts, expected);
}

TEST_F(ExampleLetters, ProgressOfTheCustomerQueryReachesTheMainThreadAndTheBarEndsFull) {
  ASSERT_TRUE(Run());
  // Without this check the loop over the events would pass when nothing was recorded.
  ASSERT_FALSE(Progress.empty());
  for (const auto& p : Progress) EXPECT_TRUE(p.InMainThread);
  // The customer query opens the run; its steps are those of six records.
  EXPECT_EQ(Progress.front().Step, zkrpsExecutingQuery);
  EXPECT_EQ(Progress.front().Level, 1);
  // The values after the two zeros are one to four sixths of 100, cut to whole numbers: 100/6
  // gives 16 and 400/6 gives 66.
  std::vector<int32_t> outer;
  bool inner = false;
  for (const auto& p : Progress) {
    // The level of an applying step does not tell whose step it is, because steps of a query()
    // inside a record can carry level 1 as well. The executing step does tell, so it sets the
    // flag, and the finished step clears it.
    if (p.Step == zkrpsExecutingQuery) inner = p.Level > 1;
    else if (!inner && p.Step == zkrpsApplying) outer.push_back(p.Percent);
    else if (p.Step == zkrpsFinished) inner = false;
  }
  // 0 at the start, then, from the second record on, the percentage reached
  // before each record whenever the record's own percentage is higher.
  EXPECT_EQ(outer, (std::vector<int32_t>{0, 0, 16, 33, 50, 66}));
  // The last applying step of the outer query is only 66, so a full bar cannot come from the
  // applying steps alone.
  Bar.Finish(true);
  EXPECT_EQ(Bar.GetShownPercent(), 100);
}

TEST_F(ExampleLetters, TheReportSurvivesTheNativeFormat) {
  ASSERT_TRUE(Run());
  TMemoryStream stream;
  SaveZKFToStream(Doc, stream);
  // Writing leaves the position at the end, and loading reads from the current position.
  stream.SetPosition(0);
  TCustomScrivane copy;
  ASSERT_TRUE(LoadZKFFromStream(copy, stream));
  EXPECT_EQ(UTF8Encode(copy.GetAllText()), ExpectedReport());
  // The text alone would not show a lost picture, since an empty paragraph gives the same line
  // break.
  EXPECT_EQ(PictureCount(copy.GetZKData()), 4);
}

TEST_F(ExampleLetters, TheHtmlPageShowsTheLettersWithTheirPictures) {
  ASSERT_TRUE(Run());
  TMemoryStream stream;
  TZKHTMLSavingData saving;
  // With the images inside the page, each picture has to give one img tag and one data address,
  // and no image files are left to look after.
  saving.ImagesAsDataURIs = true;
  SaveHTML(Doc, stream, saving);
  // The size is passed because the stream's memory is a block of bytes, not a string with a
  // terminating zero.
  const std::string html(static_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize()));
  EXPECT_EQ(Count(html, "<img"), 4u);
  EXPECT_EQ(Count(html, "data:image/png;base64,"), 4u);
  EXPECT_EQ(Count(html, "Dear "), 6u);
  // The apostrophe in the name shows that text is escaped for HTML on its way out.
  EXPECT_NE(html.find("Dear Amélie d&#39;Arcy,"), std::string::npos);
  EXPECT_NE(html.find("Δημήτρης Παπαδόπουλος"), std::string::npos);
  // No field code is left in the report.
  EXPECT_EQ(html.find("{"), html.find("{margin"));  // braces appear only in the page's CSS
  // The first brace found says nothing about those after it, so this looks for an opening field
  // code in the whole page.
  EXPECT_EQ(Count(html, "{$"), 0u);
}

TEST_F(ExampleLetters, TheDocxPackageHoldsTheLettersPicturesAndPageBreaks) {
  ASSERT_TRUE(Run());
  TMemoryStream stream;
  SaveDocX(*Doc.GetZKData(), stream);
  const auto parts =
      UnzipAll(std::string(static_cast<const char*>(stream.GetMemory()), static_cast<size_t>(stream.GetSize())));
  // This is an ASSERT because at() below would throw if the part were absent.
  ASSERT_EQ(parts.count("word/document.xml"), 1u);
  const std::string& body = parts.at("word/document.xml");
  EXPECT_EQ(Count(body, "Dear "), 6u);
  EXPECT_NE(body.find("Dear Zoë Ångström,"), std::string::npos);
  // The same apostrophe as in the HTML test, here in its XML form.
  EXPECT_NE(body.find("Amélie d&apos;Arcy"), std::string::npos);
  // Six letters, of which all but the first begin with a page break.
  EXPECT_EQ(Count(body, "<w:pageBreakBefore/>"), 5u);
  size_t media = 0;
  // rfind with position 0 can match only at the start of the name, which makes it a prefix test.
  for (const auto& [name, data] : parts)
    if (name.rfind("word/media/", 0) == 0) {
      ++media;
      // A PNG file begins with a byte that is not a letter, followed by "PNG", hence the offset of
      // 1.
      EXPECT_EQ(data.substr(1, 3), "PNG") << name;
    }
  EXPECT_EQ(media, 4u);
}

// The bar follows the outermost query: the steps of a query() inside a record
// do not move it, also when that query reports nothing at all.
TEST(ExampleProgressBar, FollowsTheOuterQueryOnly) {
  // One call to the bar and what it must show afterwards. The steps build on each other, since the
  // bar remembers whether it is inside a nested query.
  struct TStep {
    TZKReportProgressStep Step;
    int32_t Level, Percent;
    bool NextRecord;  // NextOuterRecord before the step
    int Shown;        // the bar after the step
  };
  // The applying step at 50 has level 1 but follows a level 2 query, so the bar stays at 0. The
  // second nested query never sends a finished step, and only NextOuterRecord lets the following
  // 25 through. The last finished step comes with 75 and still fills the bar. Before the first
  // applying step the bar shows -1.
  const TStep steps[] = {
      {zkrpsExecutingQuery, 1, 0, false, -1},  // the document query
      {zkrpsApplying, 1, 0, false, 0},
      {zkrpsExecutingQuery, 2, 0, true, 0},  // a query() with records
      {zkrpsApplying, 1, 0, false, 0},
      {zkrpsApplying, 1, 50, false, 0},
      {zkrpsFinished, 1, 50, false, 0},
      {zkrpsExecutingQuery, 2, 0, false, 0},  // a query() without records: nothing more
      {zkrpsApplying, 1, 25, true, 25},       // the next outer record
      {zkrpsApplying, 1, -1, false, 25},      // an unknown count keeps the bar where it is
      {zkrpsFinished, 1, 75, false, 100},
  };
  TProgressBar bar("test");
  bar.SetOutput(false);
  int i = 0;
  for (const TStep& s : steps) {
    // Has to precede the step: it ends the nested query, so that the step counts as one of the
    // outer query.
    if (s.NextRecord) bar.NextOuterRecord();
    bar.OnProgress(s.Step, s.Level, s.Percent);
    EXPECT_EQ(bar.GetShownPercent(), s.Shown) << "step " << i;
    ++i;
  }
}

// Covers both ways to fail: a script that breaks off in the middle and a script that is not there.
TEST(ExampleDatabase, AFailingScriptIsReportedAndLeavesNoDatabase) {
  char tmpl[] = "/tmp/zk_exdb_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  {
    FILE* f = std::fopen((dir + "/bad.sql").c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The first statement is valid and the second is not, so the failure comes when a table
    // already exists. That makes the later check on bad.db mean that a half-built database is
    // removed.
    std::fputs("CREATE TABLE t(a);\nINSERT INTO nowhere VALUES (1);\n", f);
    std::fclose(f);
  }
  try {
    CreateDatabaseFromScript(dir + "/bad.sql", dir + "/bad.db");
    // Reached only if no exception came; without it the test would pass on a script that was
    // wrongly accepted.
    ADD_FAILURE() << "no error";
  } catch (const Exception& E) {
    // Only the middle of the message is compared, so what surrounds it may change.
    EXPECT_NE(std::string(E.what()).find("failed: no such table: nowhere"), std::string::npos) << E.what();
  }
  EXPECT_FALSE(std::filesystem::exists(dir + "/bad.db"));
  EXPECT_THROW(CreateDatabaseFromScript(dir + "/missing.sql", dir + "/x.db"), Exception);
  std::filesystem::remove_all(dir);
}

}  // namespace
