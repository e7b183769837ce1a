// The drawing and formatting hooks of report tables: common visualizer
// sizes, visualizers drawn in cell backgrounds (screen, print, split pages,
// HTML), and the template overlays of rules, cross-tabulation and cells.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "VisualizerTestUtil.h"
#include "core/generation/TableGenTestUtil.h"
#include "fmx/Bitmap.h"
#include "generation/fmxZKReportDocObject.h"
#include "scrivane/HTMLExport.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// A document with one 4 x 3 report table of 80 x 20 pixel cells.
class ReportTableDrawTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, because t is empty once the document owns the table.
  // Table therefore stays valid as long as Doc does.
  void SetUp() override {
    auto t = TZKReportTableItemInfo::CreateEx(4, 3, Doc.GetZKData());
    Table = t.get();
    Doc.GetZKData()->AddItem(u"", std::move(t));
  }
  // The range of 0 to 100 lets a cell's value be read as a percentage of the bar's length. Minimum
  // and maximum are set directly because the tests of this fixture run no report that could work
  // them out.
  TZKReportBarVisualizer* AddBar() {
    auto* b = Table->GetBackgroundVisualizers()->Add<TZKReportBarVisualizer>();
    b->SetMinValue(Variant(0));
    b->SetMaxValue(Variant(100));
    return b;
  }
  // A cell refers to its visualizer by id, not by pointer. The value is put straight into the
  // cell, as a generated report would leave it; tests that look at sizes alone leave it empty.
  void Use(TZKReportCustomValueVisualizer* V, int Row, int Col, const Variant& Value = Variant()) {
    TZKReportTableCellData* cell = Table->GetReportCells(Row, Col);
    cell->SetVisualizerId(V->GetId());
    cell->SetValue(Value);
  }
  // The formatting is asked from the table at each call, so a test that formats again and then
  // calls this sees what the table holds at that moment.
  TZKReportTableItemFormattingInfo* Fmt() {
    return ObjectAs<TZKReportTableItemFormattingInfo>(Table->GetFormattingInfo());
  }
  // A wrapper without a canvas, for hooks whose calls are recorded.
  std::unique_ptr<TZKFMXCanvas> Wrapper() { return std::make_unique<TZKFMXCanvas>(nullptr); }

  // Doc owns the table that Table points to, so Table must not be deleted or used after Doc is
  // gone.
  TCustomScrivane Doc;
  TZKReportTableItemInfo* Table = nullptr;
};

}  // namespace

// ---- common sizes --------------------------------------------------------------------------------

TEST_F(ReportTableDrawTest, EachVisualizerGetsTheSizeOfItsNarrowestAndLowestCell) {
  TZKReportBarVisualizer* used = AddBar();
  TZKReportBarVisualizer* unused = AddBar();
  Table->SetColWidth(0, 100);
  Table->SetColWidth(1, 80);
  Table->SetRowHeight(1, 40);
  Use(used, 0, 0);  // 100 x 20
  Use(used, 1, 1);  // 80 x 40
  // Width and height are minimised separately: 100 x 20 and 80 x 40 give 80 x 20, a size that
  // neither cell has.
  Table->Format();
  ASSERT_EQ(Fmt()->GetVizualizerSizeCount(), 2);
  EXPECT_EQ(Fmt()->GetVizualizerSize(0), TSizeF(80, 20));
  // Sizes are indexed in the order the visualizers were added. The second one is used by no cell,
  // so it keeps the starting value of 2^31 that any real cell would lower.
  EXPECT_EQ(Fmt()->GetVizualizerSize(1), TSizeF(2147483648.0f, 2147483648.0f));
  (void)unused;
  // A merged cell counts with its whole size.
  ASSERT_TRUE(Table->MergeCells(2, 0, 2, 2, false));
  // The id -1 releases the cell, otherwise its width of 80 would still win. What remains is cell
  // (0, 0) with 100 x 20 and the merged cell with 180 x 40, so the first decides.
  Table->GetReportCells(1, 1)->SetVisualizerId(-1);
  Use(used, 2, 0);
  Table->Format();
  EXPECT_EQ(Fmt()->GetVizualizerSize(0), TSizeF(100, 20));
}

TEST_F(ReportTableDrawTest, WithContentSizesTheCommonSizeAddsThePadding) {
  TZKReportBarVisualizer* bar = AddBar();
  Use(bar, 0, 0);
  Use(bar, 3, 2);
  Table->Format();
  TZKReportTableItemFormattingInfo* f = Fmt();
  // The list holds one content size per cell, row by row, so cell (3, 2) is at 3 * 3 + 2 = 11. The
  // smallest width, 50, comes from the other cells and the smallest height, 8, from that one: 50 +
  // 4 by 8 + 4.
  f->CellSizes.assign(12, TSizeF(50, 10));
  f->CellSizes[11] = TSizeF(60, 8);  // cell (3, 2)
  Table->RecalcBackgroundVisualizersPositions();
  // Padding 2 on each side.
  EXPECT_EQ(f->GetVizualizerSize(0), TSizeF(54, 12));
  // A list shorter than the table is not read beyond its end.
  f->CellSizes.resize(3);
  // Three entries cover row 0 alone, so cell (3, 2) no longer counts and the height goes back to
  // that of cell (0, 0), 10 + 4 = 14.
  Table->RecalcBackgroundVisualizersPositions();
  EXPECT_EQ(f->GetVizualizerSize(0), TSizeF(54, 14));
}

TEST_F(ReportTableDrawTest, SplitPagesLowerTheCommonHeightToTheVisiblePart) {
  TZKReportBarVisualizer* bar = AddBar();
  Use(bar, 1, 0);
  Table->Format();
  ASSERT_EQ(Fmt()->GetVizualizerSize(0), TSizeF(80, 20));
  // Row 1 shows 10 of its 20 pixels at the bottom of the first page, less
  // the padding above and below (2 each).
  TZKMultiDrawItemPartsList parts;
  // The first list names rows and the second their positions on the page, where the last entry
  // closes the row before it. Row 1 lies between 20 and 30, which leaves 10 - 4 = 6.
  parts.Parts.push_back({{0, 1, 2}, {0, 20, 30}, {}});
  Table->AfterPageSplitting(Fmt(), &parts, nullptr);
  EXPECT_EQ(Fmt()->GetVizualizerSize(0), TSizeF(80, 6));
  // The continued part: 5 pixels at the top of the next page.
  Table->Format();
  parts.Parts.clear();
  // The 1 in the third list marks row 1 as a continuation from the page before. It lies between
  // 100 and 105 here, so 5 - 4 = 1 pixel of height remains.
  parts.Parts.push_back({{1, 2, 3}, {100, 105, 125}, {1, 0, 0}});
  Table->AfterPageSplitting(Fmt(), &parts, nullptr);
  EXPECT_EQ(Fmt()->GetVizualizerSize(0), TSizeF(80, 1));
  // Parts with odd entries change nothing and read nothing beyond them.
  Table->Format();
  parts.Parts.clear();
  // Rows 7 to 12 do not exist in a table of four, and there are fewer positions than rows. The
  // next two parts add the cases of empty lists and of a negative row.
  parts.Parts.push_back({{7, 9, 12}, {0, 1}, {1, 1, 1, 1, 1}});
  parts.Parts.push_back({{}, {}, {}});
  parts.Parts.push_back({{-5, 1, 2, 3}, {0, 0, 0, 0}, {1}});
  EXPECT_NO_THROW(Table->AfterPageSplitting(Fmt(), &parts, nullptr));
  // The width is what can be relied on after such parts: splitting a page cuts rows, so the 80
  // pixels of the column must survive.
  EXPECT_EQ(Fmt()->GetVizualizerSize(0).cx, 80);
}

// In both cases 2 visible pixels less 4 of padding would give -2. The height has to stop at 0, and
// the width of 80 must stay as it was.
TEST_F(ReportTableDrawTest, APartShowingLessThanThePaddingOfARowGivesNoNegativeHeight) {
  TZKReportBarVisualizer* bar = AddBar();
  Use(bar, 1, 0);
  struct Case {
    const char* Name;
    TZKMultiDrawItemPart Part;
  } cases[] = {
      // 2 of row 1's pixels at the bottom of a page, less 2 x 2 of padding.
      {"at the bottom", {{0, 1, 2}, {0, 20, 22}, {}}},
      // 2 pixels at the top of the next page.
      {"at the top", {{1, 2, 3}, {100, 102, 122}, {1, 0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Formatting again brings the size back to 80 x 20. Without it the second case would start
    // from the height of 0 left by the first and could prove nothing.
    Table->Format();
    TZKMultiDrawItemPartsList parts;
    parts.Parts.push_back(c.Part);
    Table->AfterPageSplitting(Fmt(), &parts, nullptr);
    EXPECT_EQ(Fmt()->GetVizualizerSize(0), TSizeF(80, 0));
  }
}

// ---- visualizers in cells ------------------------------------------------------------------------

TEST_F(ReportTableDrawTest, AGeneratedTableDrawsValuesAndATemplateDrawsSamples) {
  TZKReportBarVisualizer* bar = AddBar();
  // With a transparent line that does not follow the fill colour there is no outline, so the
  // recorded rectangle is the bar alone.
  bar->SetLineAlphaColor(0);
  bar->SetLineUsesFillColor(false);
  Use(bar, 0, 0, Variant(50));
  Table->Format();
  auto w = Wrapper();
  // The rectangle is 80 pixels wide, and the bar starts one pixel inside it, at 2. Half of the
  // remaining 79 pixels is 39.5, cut to 39, so the bar for 50 ends at 2 + 39 = 41.
  const TRectF r(1, 1, 81, 21);
  for (bool processed : {true, false}) {
    SCOPED_TRACE(processed);
    // The processed flag tells a generated table from a template. The cell holds 50 in both
    // passes, yet the template ignores it and shows the full sample bar.
    Table->SetProcessed(processed);
    // The recorder is created inside the loop, so each pass starts with an empty log and the
    // expected lines belong to that pass alone.
    TRecordingGraphicInterfaceInstaller rec(false);
    Table->AfterDrawCellBackground(w.get(), r, 0, 0, false, false, nullptr, Fmt());
    // 79 pixels of length: value 50 is 39 pixels; the sample a full bar.
    EXPECT_EQ(rec.Lines({"CreateCanvasWrapper", "Rectangle"}),
              (std::vector<std::string>{"CreateCanvasWrapper(nil,true)",
                                        processed ? "Rectangle(2,1,41,21)" : "Rectangle(2,1,81,21)"}));
  }
  // Cells without a (known) visualizer, and positions outside the table, draw nothing.
  TRecordingGraphicInterfaceInstaller rec(false);
  // No visualizer has this id, so looking it up finds nothing. The calls after it try a cell that
  // was given no id, a row past the end and a negative column.
  Table->GetReportCells(1, 0)->SetVisualizerId(123456);
  Table->AfterDrawCellBackground(w.get(), r, 1, 0, false, false, nullptr, Fmt());
  Table->AfterDrawCellBackground(w.get(), r, 0, 1, false, false, nullptr, Fmt());
  Table->AfterDrawCellBackground(w.get(), r, 9, 0, false, false, nullptr, Fmt());
  Table->AfterDrawCellBackground(w.get(), r, 0, -1, false, false, nullptr, Fmt());
  // A formatting made before the visualizer existed draws nothing either.
  TZKReportTableItemFormattingInfo stale;
  // This formatting was not filled by Format(), so it has no common size for the bar. The hook
  // must check its index against the list it is handed, not against the table's visualizers.
  Table->AfterDrawCellBackground(w.get(), r, 0, 0, false, false, nullptr, &stale);
  EXPECT_EQ(rec.Lines({"CreateCanvasWrapper"}), std::vector<std::string>{});
}

TEST_F(ReportTableDrawTest, TheCellsBackgroundHookDrawsInTheFirstPagePartOnly) {
  TZKReportBarVisualizer* bar = AddBar();
  Use(bar, 0, 0, Variant(100));
  Table->SetProcessed(true);
  Table->Format();
  TZKReportTableCellData* cell = Table->GetReportCells(0, 0);
  EXPECT_TRUE(cell->HasExtraBackground());
  EXPECT_FALSE(Table->GetReportCells(0, 1)->HasExtraBackground());
  auto w = Wrapper();
  // The device has twice the screen's resolution, 192 against 96 dots per inch, so a cell of 80 x
  // 20 screen pixels becomes 160 x 40 on the device.
  TZKScreenAndDevice device{96, 96, 192, 192};
  {
    TRecordingGraphicInterfaceInstaller rec(false);
    // The last argument is the number of the page part. At 2 the cell is a continuation, and not
    // even a pen may be set, which is why the whole log is counted.
    cell->DrawExtraBackground(w.get(), TRectF(0, 0, 160, 40), true, false, &device, 300, Fmt(), false, 2);
    EXPECT_EQ(rec.GetLog().Count(), 0u);
  }
  {
    // Printing: device pixels, a two-pixel outline.
    TRecordingGraphicInterfaceInstaller rec(false);
    // The common width of 80 is centred in 160 pixels, from 40 to 120, and the bar starts one
    // pixel further in, at 41. The height of 40 comes from the cell.
    cell->DrawExtraBackground(w.get(), TRectF(0, 0, 160, 40), true, false, &device, 300, Fmt(), false, 1);
    // The common size (80 x 20) centred in the cell, as thick as the cell.
    EXPECT_EQ(rec.Lines({"Rectangle"}), std::vector<std::string>{"Rectangle(41,0,120,40)"}) << rec.Dump();
    // The second pen recorded is the outline: a darker shade of the bar's default fill colour. Its
    // width of 1 pixel doubles with the resolution of the device.
    EXPECT_EQ(rec.Lines({"SetPen"})[1], "SetPen(" + Hex(ZK_ChangeColorLuminance(0xFF638EC6, 0.5)) + ",2,6)");
  }
  {
    // The size converted to the screen: drawn without the device.
    TRecordingGraphicInterfaceInstaller rec(false);
    TZKReportTableItemFormattingInfo* f = Fmt();
    // The size stored here is the cell's 80 x 20 in device pixels. With the flag in the next call
    // set to true, the bar comes out in screen pixels again, 80 x 20 with a pen of width 1.
    f->SetVizualizerSize(0, TSizeF(160, 40));
    cell->DrawExtraBackground(w.get(), TRectF(0, 0, 80, 20), true, false, &device, 300, f, true, 0);
    EXPECT_EQ(rec.Lines({"Rectangle"}), std::vector<std::string>{"Rectangle(1,0,80,20)"}) << rec.Dump();
    EXPECT_EQ(rec.Lines({"SetPen"})[1], "SetPen(" + Hex(ZK_ChangeColorLuminance(0xFF638EC6, 0.5)) + ",1,6)");
  }
}

TEST_F(ReportTableDrawTest, VisualizersDrawPixelsThroughTheCellHook) {
  TZKReportBarVisualizer* bar = AddBar();
  bar->SetAlphaColor(0xFF00FF00);
  bar->SetLineAlphaColor(0);
  bar->SetLineUsesFillColor(false);
  Use(bar, 0, 0, Variant(100));
  Table->SetProcessed(true);
  Table->Format();
  TBitmap bmp;
  bmp.SetSize(100, 30);
  // Here a real drawing interface is used in place of the recorder, so the test sees what lands in
  // the bitmap and not just which calls were made.
  auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  auto w = gi->CreateCanvasWrapper(&bmp.GetCanvas(), false);
  Table->AfterDrawCellBackground(w.get(), TRectF(1, 1, 81, 21), 0, 0, false, false, nullptr, Fmt());
  gi->FreeCanvasWrapper(w, false);
  // The first point is inside the full bar. The other two lie right of the cell (90 > 81) and
  // below it (25 > 21), where the bitmap must still be transparent.
  EXPECT_EQ(bmp.GetPixel(40, 10), 0xFF00FF00u);
  EXPECT_EQ(bmp.GetPixel(90, 10), 0u);
  EXPECT_EQ(bmp.GetPixel(40, 25), 0u);
}

// ---- a generated report ----------------------------------------------------------------------------

namespace {

class ReportTableDrawGeneration : public zktest::TableFixture {};

}  // namespace

TEST_F(ReportTableDrawGeneration, AGeneratedReportDrawsItsCellsValues) {
  Rows("sales").Field("qty", zkrftInteger).Row({Variant(int64_t{25})}).Row({Variant(int64_t{50})}).Row(
      {Variant(int64_t{100})});
  TZKReportTableItemInfo* t = AddTable(1, 1, {{"{qty}"}});
  auto* bar = t->GetBackgroundVisualizers()->Add<TZKReportBarVisualizer>();
  // The value string names a data field. While the report is generated, it supplies the value for
  // the cell in each row made from the query.
  bar->SetValueString(u"qty");
  bar->SetMinValue(Variant(0));
  // The minimum is pinned at 0 and the maximum left automatic, so the run sets it to the largest
  // quantity, 100. The bars then show 25, 50 and 100 percent.
  bar->SetAutoMinValue(false);
  t->GetReportCells(0, 0)->SetVisualizerId(bar->GetId());
  AddRule(t, 0, 1, "sales");
  ASSERT_TRUE(Run()) << ErrorList();
  ASSERT_TRUE(t->GetProcessed());
  ASSERT_EQ(t->GetRowCount(), 3);
  EXPECT_EQ(bar->GetMaxValue().AsInt64(), 100);
  t->Format();
  TZKTableItemFormattingInfo* fmt = t->GetFormattingInfo();
  TZKFMXCanvas w(nullptr);
  TRecordingGraphicInterfaceInstaller rec(false);
  for (int r = 0; r < 3; ++r) {
    // The table's own row positions are used, which start at 1 and go on to 21 and 41. The lengths
    // are cut to whole pixels: 25 percent of 79 is 19.75, so the first bar runs from 1 to 20.
    const float top = fmt->RowTops[static_cast<size_t>(r)];
    t->AfterDrawCellBackground(&w, TRectF(0, top, 80, top + 20), r, 0, false, false, nullptr, fmt);
  }
  // 79 pixels of length for 0..100.
  EXPECT_EQ(rec.Lines({"Rectangle"}),
            (std::vector<std::string>{"Rectangle(1,1,20,21)", "Rectangle(1,21,40,41)", "Rectangle(1,41,80,61)"}));
}

TEST_F(ReportTableDrawGeneration, ASavedReportKeepsDrawingAfterLoading) {
  Rows("sales").Field("qty", zkrftInteger).Row({Variant(int64_t{30})}).Row({Variant(int64_t{60})});
  TZKReportTableItemInfo* t = AddTable(1, 1, {{"{qty}"}});
  auto* pie = t->GetBackgroundVisualizers()->Add<TZKReportPieVisualizer>();
  pie->SetValueString(u"qty");
  pie->SetMinValue(Variant(0));
  // As the minimum is fixed at 0 and the maximum becomes 60, the value 30 is half of the range, a
  // sweep of 180 degrees, and 60 is the whole circle. Both start at -90, the top.
  pie->SetAutoMinValue(false);
  t->GetReportCells(0, 0)->SetVisualizerId(pie->GetId());
  AddRule(t, 0, 1, "sales");
  ASSERT_TRUE(Run()) << ErrorList();
  TBytesStream out;
  SaveZKFToStream(*Data(), out);
  // Writing leaves the position at the end of the stream, so it has to be set back before loading
  // or there would be nothing to read.
  out.SetPosition(0);
  TCustomScrivane loaded;
  ASSERT_TRUE(LoadZKFFromStream(*loaded.GetZKData(), out));
  auto* back = ObjectAs<TZKReportTableItemInfo>(loaded.GetZKData()->GetItem(0));
  ASSERT_NE(back, nullptr);
  // The processed flag has to survive saving. Without it the loaded table would count as a
  // template and draw samples in place of the stored values.
  ASSERT_TRUE(back->GetProcessed());
  back->Format();
  TZKFMXCanvas w(nullptr);
  TRecordingGraphicInterfaceInstaller rec(false);
  // The pie is a circle of 20 - 2 * 2 = 16 pixels centred in the cell, so it starts at (80 - 16) /
  // 2 = 32 across and 2 down.
  back->AfterDrawCellBackground(&w, TRectF(0, 0, 80, 20), 0, 0, false, false, nullptr, back->GetFormattingInfo());
  back->AfterDrawCellBackground(&w, TRectF(0, 20, 80, 40), 1, 0, false, false, nullptr, back->GetFormattingInfo());
  EXPECT_EQ(rec.Lines({"Pie"}),
            (std::vector<std::string>{"Pie(32,2,48,18,-90,180)", "Pie(32,22,48,38,-90,360)"}));
}

// ---- HTML export ---------------------------------------------------------------------------------------

TEST_F(ReportTableDrawTest, TheHTMLExportShowsTheVisualizerAsACellBackground) {
  TZKReportBarVisualizer* bar = AddBar();
  bar->SetVAlign(zkcva2Bottom);
  Use(bar, 0, 0, Variant(40));
  Table->SetProcessed(true);
  TZKHTMLSavingData data;
  data.ImagesAsDataURIs = true;
  // The strings start with content, so a call that left them alone could not pass for one that
  // cleared them.
  std::string location = "x", position = "y";
  // Never formatted: the export formats the table first.
  Table->GetSecondCellBackgroundImage(0, 0, &data, location, position);
  EXPECT_EQ(location.rfind("data:image/png;base64,", 0), 0u) << location;
  EXPECT_EQ(position, "center bottom");
  // Cells without a visualizer, and no saving context, give empty strings.
  Table->GetSecondCellBackgroundImage(0, 1, &data, location, position);
  EXPECT_EQ(location, "");
  EXPECT_EQ(position, "");
  Table->GetSecondCellBackgroundImage(0, 0, nullptr, location, position);
  EXPECT_EQ(location, "");
  // A position outside the table is answered like a cell without a visualizer, with empty strings
  // and no error.
  Table->GetSecondCellBackgroundImage(-1, 7, &data, location, position);
  EXPECT_EQ(position, "");

  TBytesStream html;
  bar->SetHAlign(zkchaLeft);
  bar->SetVAlign(zkcva2Top);
  // The same data now goes through the export of the whole document, which has to turn the two
  // strings into CSS properties of the cell.
  SaveHTML(Doc, html, data);
  const auto* p = static_cast<const char*>(html.GetMemory());
  const std::string text(p, p + html.GetSize());
  EXPECT_NE(text.find("background-image:url('data:image/png;base64,"), std::string::npos) << text;
  EXPECT_NE(text.find("background-position:left top;"), std::string::npos) << text;
}

TEST_F(ReportTableDrawTest, TheHTMLExportSavesThePictureAsAFile) {
  TZKReportPieVisualizer* pie = Table->GetBackgroundVisualizers()->Add<TZKReportPieVisualizer>();
  pie->SetMinValue(Variant(0));
  pie->SetMaxValue(Variant(10));
  Use(pie, 1, 1, Variant(5));
  Table->Format();
  const std::string dir = ::testing::TempDir();
  TZKHTMLSavingData data;
  data.ImagePath = UTF8ToString(dir);
  data.ImagePrefix = u"vztest_pie";
  std::string location, position;
  // The file name is made of the prefix, the raised counter and the extension. The counter begins
  // at 0, so the first picture is number 1, and the location leaves out the folder.
  Table->GetSecondCellBackgroundImage(1, 1, &data, location, position);
  EXPECT_EQ(location, "vztest_pie1.png");
  EXPECT_EQ(position, "center center");
  EXPECT_EQ(data.ImageCounter, 1);
  // The temporary folder may or may not end with a slash, so one is added where needed.
  TFileStream f(UTF8ToString(dir + (dir.empty() || dir.back() == '/' ? "" : "/") + location), fmOpenRead);
  // A PNG signature alone takes 8 bytes, so a larger file holds more than the bare start of a
  // picture.
  EXPECT_GT(f.GetSize(), 8);
}

// The picture's url names the file saved whatever its prefix holds: nothing
// in it ends the CSS string or the url, or is read as an escape, a query or
// a fragment.
TEST_F(ReportTableDrawTest, TheHTMLBackgroundURLNamesTheSavedFileWhateverThePrefix) {
  TZKReportBarVisualizer* bar = AddBar();
  Use(bar, 0, 0, Variant(40));
  Table->SetProcessed(true);
  // The process id keeps test runs that go on at the same time out of each other's folders.
  const std::string dir = ::testing::TempDir() + "vz_url_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  // Each prefix holds characters with a meaning in CSS or in a url. For example, a%41b must have
  // its percent sign encoded as %25, or the browser would ask for aAb.
  for (const char16_t* prefix : {u"a'b", u"a\"b", u"a)b(", u"a\\d1", u"a%41b", u"a#b?c", u"a b\u00e9"}) {
    SCOPED_TRACE(UTF8Encode(prefix));
    TZKHTMLSavingData data;
    data.ImagePath = UTF8ToString(dir);
    data.ImagePrefix = prefix;
    TBytesStream html;
    SaveHTML(Doc, html, data);
    const auto* p = static_cast<const char*>(html.GetMemory());
    const std::string text(p, p + html.GetSize());
    const size_t at = text.find("background-image:url('");
    ASSERT_NE(at, std::string::npos) << text;
    // 22 is the length of the text searched for, so start is the first character of the url. The
    // next plain apostrophe ends it; one left raw in the prefix would cut the url short and fail
    // the checks below.
    const size_t start = at + 22, end = text.find('\'', start);
    ASSERT_NE(end, std::string::npos);
    // The attribute as a browser reads it: entities replaced.
    std::string url = text.substr(start, end - start);
    // The ampersand entity comes last. Replaced first, it would turn &amp;lt; into &lt; and then
    // into a less-than sign, decoding the text twice.
    for (const auto& [entity, ch] : {std::pair<std::string, char>{"&#39;", '\''}, {"&quot;", '"'}, {"&lt;", '<'},
                                     {"&gt;", '>'}, {"&amp;", '&'}})
      for (size_t k; (k = url.find(entity)) != std::string::npos;) url.replace(k, entity.size(), 1, ch);
    EXPECT_EQ(url.find_first_of("'\"()\\ \t\n#?"), std::string::npos) << url;
    EXPECT_EQ(text.compare(end, 3, "');"), 0) << text.substr(at, 80);
    // Percent-decoded, the url is the name of the picture file.
    std::string name;
    for (size_t k = 0; k < url.size(); ++k) {
      // An escape needs two digits after the percent sign, hence the bounds check. %27, for
      // instance, becomes the byte 0x27, an apostrophe.
      if (url[k] == '%' && k + 2 < url.size()) {
        name += static_cast<char>(std::stoi(url.substr(k + 1, 2), nullptr, 16));
        k += 2;
      } else {
        name += url[k];
      }
    }
    // The comparison is made on UTF-8 bytes, so the accented letter arrives as two escapes and
    // must give the same two bytes.
    EXPECT_EQ(name, UTF8Encode(prefix) + "1.png");
    EXPECT_TRUE(std::filesystem::exists(dir + "/" + name)) << name;
  }
  std::filesystem::remove_all(dir);
}

// ---- template overlays -------------------------------------------------------------------------------

TEST_F(ReportTableDrawTest, BeginDrawFollowsTheDocumentsHighlightingOnScreenOnly) {
  // BeginDraw takes true for printing and stores the outcome in the table, where the overlay
  // methods find it. It has to run before them, and again whenever the document's setting or the
  // target changes.
  Table->BeginDraw(false);
  EXPECT_FALSE(Table->GetHighlightRules());
  ZKReportSetHighlightRules(&Doc, true);
  Table->BeginDraw(false);
  EXPECT_TRUE(Table->GetHighlightRules());
  Table->BeginDraw(true);
  EXPECT_FALSE(Table->GetHighlightRules());
}

TEST_F(ReportTableDrawTest, TemplatesTintRulesCrossTabulationAndSelections) {
  ZKReportSetHighlightRules(&Doc, true);
  TZKRowGenerationRule* rule = Table->GetRowGenerationRules()->Add();
  rule->SetFirstRow(1);
  rule->SetRowCount(2);
  rule->SetCopyFirstCol(2);
  rule->SetCopyColCount(1);
  TZKRowGenerationNestedRule* nested = rule->GetSubRules()->Add();
  // The nested rule counts its rows from the first row of its parent, so 0 means table row 1.
  // Skipping one column on the left makes its tint start at column 1.
  nested->SetFirstRow(0);
  nested->SetRowCount(1);
  nested->SetSkipLeftColCount(1);
  TZKCrossTab* ct = Table->GetCrossTabulation();
  ct->GetLevels()->Add();
  ct->SetFirstRow(0);
  ct->SetColumn(1);
  Table->SetSelectedRule(rule);
  Table->Format();
  Table->BeginDraw(false);
  auto w = Wrapper();
  const std::string op = std::to_string(GetPhysicalOpacity(20000));
  const std::string rc = Hex(rule->GetHighlightAlphaColor()), nc = Hex(nested->GetHighlightAlphaColor());
  TRecordingGraphicInterfaceInstaller rec(false);
  // The table is drawn at (10, 5) with a border of 1. Row 1 starts at 5 + 1 + 20 = 26, and tints
  // are shrunk by 2, so the rule covers 28 to 64 down and 13 to 249 across.
  Table->DrawExtra(10, 5, w.get(), 0, 3, 0, 0, 0, 0);
  // The order of the lines is checked too: cross-tabulation, rule, frame of the selected rule,
  // frame of its copied column, nested rule. The copied column 2 spans 171 to 251 and its frame is
  // shrunk by 5.
  EXPECT_EQ(rec.Lines({"FillRectangle", "SetPen", "Rectangle"}),
            (std::vector<std::string>{
                "FillRectangle(93,8,169,24," + Hex(ct->GetHighlightAlphaColor()) + "," + op + ")",
                "FillRectangle(13,28,249,64," + rc + "," + op + ")", "SetPen(" + rc + ",2,6)",
                "Rectangle(13,28,249,64)", "SetPen(" + rc + ",1,6)", "Rectangle(176,31,246,61)",
                "FillRectangle(93,28,249,44," + nc + "," + op + ")"}))
      << rec.Dump();

  // A selected nested rule is framed across its parent's columns; a
  // selected cross-tabulation block is framed too.
  Table->SetSelectedRule(nested);
  Table->SetCrossTabSelected(true);
  rec.Clear();
  Table->DrawExtra(10, 5, w.get(), 0, 3, 0, 0, 0, 0);
  EXPECT_EQ(rec.Lines({"Rectangle"}),
            (std::vector<std::string>{"Rectangle(93,8,169,24)", "Rectangle(13,28,249,44)"}));

  // Rows outside the drawn ones are left out.
  rec.Clear();
  // Just row 3 is drawn here, while the cross-tabulation is in row 0 and the rule covers rows 1
  // and 2.
  Table->DrawExtra(10, 5, w.get(), 3, 3, 0, 0, 0, 0);
  EXPECT_EQ(rec.Lines({"FillRectangle"}), std::vector<std::string>{});
}

TEST_F(ReportTableDrawTest, GapsAndExtrasWidenTheOverlay) {
  ZKReportSetHighlightRules(&Doc, true);
  TZKRowGenerationRule* rule = Table->GetRowGenerationRules()->Add();
  rule->SetFirstRow(0);
  rule->SetRowCount(2);
  Table->Format();
  Table->BeginDraw(false);
  auto w = Wrapper();
  TRecordingGraphicInterfaceInstaller rec(false);
  // The last four arguments are the vertical gap 4, the horizontal gap 6, the vertical extra 1 and
  // the horizontal extra 2. With three columns and two rows, the extras count on both sides and
  // the gaps between cells.
  Table->DrawExtra(0, 0, w.get(), 0, 3, 4, 6, 1, 2);
  // Width 80 + 2*2 + 2 * (80 + 6), height 20 + 2*1 + (20 + 4), shrunk by 2.
  EXPECT_EQ(rec.Lines({"FillRectangle"}).at(0).substr(0, 27), "FillRectangle(3,3,255,45,0x");
}

TEST_F(ReportTableDrawTest, OverlaysThatCannotBeDrawnAreLeftOut) {
  ZKReportSetHighlightRules(&Doc, true);
  struct {
    const char* Name;
    int FirstRow, RowCount, SkipLeft, SkipRight;
    size_t Drawn;  // tints drawn
  } cases[] = {{"beyond the table", 3, 2, 0, 0, 0},
               // The rules below are drawn in their own right.
               {"no rows", 1, 0, 0, 0, 1},
               {"negative rows", 1, -3, 0, 0, 1},
               {"above the table", -1, 1, 0, 0, 0},
               {"huge", 2147483647, 2147483647, 0, 0, 0},
               // Only the top-level rule: the nested one and its own are left out.
               {"skips leave no column", 0, 1, 2, 1, 1},
               {"skips beyond the table", 0, 1, -5, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The cases share one table, so the rules of the case before are removed first; pointers to
    // them must not be used after this.
    Table->GetRowGenerationRules()->Clear();
    TZKRowGenerationRule* rule = Table->GetRowGenerationRules()->Add();
    // Cases about skipped columns use row 0 with one row, so the top-level rule is valid and gives
    // the one tint expected. The other cases take their rows from the table of cases.
    rule->SetFirstRow(c.SkipLeft || c.SkipRight ? 0 : c.FirstRow);
    rule->SetRowCount(c.SkipLeft || c.SkipRight ? 1 : c.RowCount);
    TZKRowGenerationNestedRule* nested = rule->GetSubRules()->Add();
    nested->SetFirstRow(c.SkipLeft || c.SkipRight ? 0 : c.FirstRow);
    nested->SetRowCount(c.RowCount);
    nested->SetSkipLeftColCount(c.SkipLeft);
    nested->SetSkipRightColCount(c.SkipRight);
    // A rule below the nested one.
    nested->GetSubRules()->Add()->SetRowCount(1);
    Table->Format();
    Table->BeginDraw(false);
    auto w = Wrapper();
    TRecordingGraphicInterfaceInstaller rec(false);
    EXPECT_NO_THROW(Table->DrawExtra(0, 0, w.get(), 0, 3, 0, 0, 0, 0));
    EXPECT_EQ(rec.Lines({"FillRectangle"}).size(), c.Drawn) << rec.Dump();
  }
}

TEST_F(ReportTableDrawTest, GeneratedTablesAndPrintingDrawNoOverlays) {
  ZKReportSetHighlightRules(&Doc, true);
  Table->GetRowGenerationRules()->Add()->SetRowCount(1);
  Table->GetReportCells(2, 2)->SetDataQuery(u"items");
  Table->Format();
  auto w = Wrapper();
  TRecordingGraphicInterfaceInstaller rec(false);
  Table->SetProcessed(true);
  Table->BeginDraw(false);
  Table->DrawExtra(0, 0, w.get(), 0, 3, 0, 0, 0, 0);
  Table->DrawExtraInCell(2, 2, 0, 0, 80, 20, w.get());
  // With the flag taken back the table is a template again, so in the second half printing is the
  // one reason left for drawing nothing.
  Table->SetProcessed(false);
  Table->BeginDraw(true);
  Table->DrawExtra(0, 0, w.get(), 0, 3, 0, 0, 0, 0);
  Table->DrawExtraInCell(2, 2, 0, 0, 80, 20, w.get());
  EXPECT_EQ(rec.GetLog().Count(), 0u) << rec.Dump();
}

TEST_F(ReportTableDrawTest, TemplatesTintCellsWithADataQuery) {
  ZKReportSetHighlightRules(&Doc, true);
  Table->GetReportCells(2, 2)->SetDataQuery(u"items");
  Table->GetReportCells(2, 2)->SetHighlightAlphaColor(0xFF112233);
  Table->BeginDraw(false);
  auto w = Wrapper();
  TRecordingGraphicInterfaceInstaller rec(false);
  // The edges are rounded to whole pixels: 10.4 to 10, 20.6 to 21, and the far corner to 90 and
  // 41. Unlike the tints of rules, this one is not shrunk.
  Table->DrawExtraInCell(2, 2, 10.4f, 20.6f, 80, 20, w.get());
  Table->DrawExtraInCell(2, 1, 0, 0, 80, 20, w.get());
  Table->DrawExtraInCell(7, 1, 0, 0, 80, 20, w.get());
  EXPECT_EQ(rec.Lines({"FillRectangle"}),
            std::vector<std::string>{"FillRectangle(10,21,90,41,0xFF112233," +
                                     std::to_string(GetPhysicalOpacity(20000)) + ")"});
}
