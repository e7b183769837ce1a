// HTML export: the page a styled document with a list, a merged table and
// a picture becomes; escaping; pictures as files or data URIs.
#include "scrivane/HTMLExport.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ZKFTestSupport.h"
#include "rtl/SysUtils.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

using namespace test;

// A document with the things a report has: a heading, a paragraph of
// styled runs, a two-level list, a table with merged and coloured cells,
// a picture, a page break and a hidden item.
void BuildSample(TCustomScrivane& Doc, TZKStyle& Style) {
  // The trailing numbers on this line and the next added style are the list indexes the new styles
  // get, so the style set passed in must hold exactly three text styles. The AddNLW calls below
  // use 3 and 4 directly, and the tests look for the classes ts3 and ts4.
  TZKTextStyle* heading = Style.GetTextStyles().Add();  // 3
  heading->SetSize(18);
  heading->SetStyle({zkfsBold});
  heading->SetColor(0xFF1F4E79);
  TZKTextStyle* link = Style.GetTextStyles().Add();  // 4
  link->SetJump(true);
  link->SetStyle({zkfsUnderline});
  link->SetColor(0xFF0563C1);
  Style.GetParaStyles()[1]->SetBackgroundColor(0xFFEEF3F8);
  TCustomZKData& d = *Doc.GetZKData();
  // The second argument is the text style index and the third the paragraph style index. A
  // paragraph index of -1 keeps the item in the paragraph already open, so "Plain, ", "bold", "
  // and red." and the link form one paragraph.
  d.AddNLW(u"Quarterly <report> & \"notes\"", 3, 1);
  d.AddNLW(u"Plain, ", 0, 0);
  d.AddNLW(u"bold", 1, -1);
  d.AddNLW(u" and red.", 2, -1);
  // The space and the quotes in the target are deliberate: the export has to treat one for the URL
  // and the other for the attribute.
  d.AddNLW(u"A link", 4, -1)->SetTarget(u"https://example.invalid/a b?x=\"1\"");
  d.AddNLW(u"secret", 0, -1)->SetHidden(true);
  // The first argument picks the list style and the second the level, counted from 0. Text added
  // next with -1 joins the marker's paragraph and becomes the content of that list item.
  d.AddListMarker(0, 0, 0);
  d.AddNLW(u"First", 0, -1);
  d.AddListMarker(0, 1, 0);
  d.AddNLW(u"Nested", 0, -1);
  d.AddListMarker(0, 0, 0);
  d.AddNLW(u"Second", 0, -1);
  d.AddListMarker(1, 0, 0);
  d.AddNLW(u"Bullet", 0, -1);
  auto t = TZKTableItemInfo::CreateEx(3, 3, &d);
  const char16_t* names[3][3] = {{u"Region", u"Q1", u"Q2"}, {u"North", u"10", u"12"}, {u"South", u"7", u"9"}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      // Clearing first makes the given name the sole content of the cell, whatever a new cell
      // starts with. The exact markup checked for the merged cell depends on this.
      t->GetCells(r, c)->Clear();
      t->GetCells(r, c)->AddNLW(names[r][c], r == 0 ? 1 : 0, 0);
    }
  t->GetCells(0, 0)->SetColor(0xFFD9E2F3);
  t->GetCells(2, 2)->SetColor(0x80FF0000);
  // The arguments are top row, left column, column span and row span. Cell (1, 2) grows over (2,
  // 2) and takes its content, so both cells must be filled before this call.
  t->MergeCells(1, 2, 1, 2, true);  // Q2 of North and South in one cell
  t->SetColWidth(0, 120);
  // Ownership moves to the document here and t is null afterwards, so all work on the table has to
  // be done above this line.
  d.AddItem(u"", std::move(t));
  d.AddPicture(u"", TZKGraphicHandler::CreateFromBytes(ReadFixture("pic_40x30.png")), 0, zkvaMiddle)->SetAlt(u"chart");
  d.AddNLW(u"After the break", 0, 0)->SetPageBreakBefore(true);
}

// Saves to memory and returns the bytes unchanged as a string, so the tests can search the markup
// without touching the disk.
std::string Html(TCustomScrivane& Doc, TZKHTMLSavingData& Sd) {
  TBytesStream s;
  SaveHTML(Doc, s, Sd);
  const TBytes b = s.GetBytes();
  return std::string(b.begin(), b.end());
}

class HtmlExportTest : public ::testing::Test {
 protected:
  // The document only gets a raw pointer to the style, and the sample's indexes refer to it, so
  // the style is attached before the content is added. Each test gets a freshly built sample.
  void SetUp() override {
    Doc.SetStyle(Style.get());
    BuildSample(Doc, *Style);
  }
  // Declared before Doc because members are destroyed in reverse order: the style must outlive the
  // document that points to it.
  std::unique_ptr<TZKStyle> Style = MakeStyle();
  TCustomScrivane Doc;
};

// Class names carry the style's index: text style 3 becomes ts3 and paragraph style 1 becomes ps1.
// Renumbering the styles in BuildSample would therefore break these strings.
TEST_F(HtmlExportTest, StylesBecomeCSSClasses) {
  TZKHTMLSavingData sd;
  const std::string h = Html(Doc, sd);
  EXPECT_NE(h.find("<!DOCTYPE html>"), std::string::npos);
  EXPECT_NE(h.find(".ts1{font-family:sans-serif;font-size:10pt;font-weight:bold;color:#000000;}"), std::string::npos);
  EXPECT_NE(h.find(".ts3{font-family:sans-serif;font-size:18pt;font-weight:bold;color:#1F4E79;}"), std::string::npos);
  EXPECT_NE(h.find(".ps1{text-align:center;margin:0px 0px 0px 0px;background-color:#EEF3F8;}"), std::string::npos);
  EXPECT_NE(h.find("<p class=\"ps1\"><span class=\"ts3\">Quarterly &lt;report&gt; &amp; &quot;notes&quot;</span></p>"),
            std::string::npos);
  EXPECT_NE(h.find("<span class=\"ts1\">bold</span>"), std::string::npos);
  EXPECT_EQ(h.find("secret"), std::string::npos);  // hidden
  // The address is escaped twice over: the space becomes %20 for the URL, then the quotes become
  // &quot; so that they do not end the href attribute.
  EXPECT_NE(h.find("<a class=\"ts4\" href=\"https://example.invalid/a%20b?x=&quot;1&quot;\">A link</a>"),
            std::string::npos);
}

TEST_F(HtmlExportTest, ListsNestByLevelWithTheirOwnMarkers) {
  TZKHTMLSavingData sd;
  const std::string h = Html(Doc, sd);
  const size_t ol = h.find("<ol>");
  ASSERT_NE(ol, std::string::npos);
  // Cuts out everything from the first list up to the table, so the comparison below also catches
  // stray markup between the lists. The assertion above is needed because substr throws when its
  // start is npos.
  const std::string lists = h.substr(ol, h.find("<table") - ol);
  // The nested list sits inside the item of "First", before its closing tag, and "Second" still
  // counts on to 2. The bullet is written as a CSS escape: the first space after \2022 ends the
  // escape, and the second is the real space of the marker.
  EXPECT_EQ(lists,
            "<ol>\n"
            "<li class=\"ps0\" style=\"list-style-type:&#39;1. &#39;;font-family:sans-serif;font-size:10pt;color:#000000;\"><span class=\"ts0\">First</span>"
            "<ol>\n"
            "<li class=\"ps0\" style=\"list-style-type:&#39;1.a &#39;;font-family:sans-serif;font-size:10pt;color:#000000;\"><span class=\"ts0\">Nested</span></li></ol>\n"
            "</li>\n"
            "<li class=\"ps0\" style=\"list-style-type:&#39;2. &#39;;font-family:sans-serif;font-size:10pt;color:#000000;\"><span class=\"ts0\">Second</span></li></ol>\n"
            "<ul>\n"
            "<li class=\"ps0\" style=\"list-style-type:&#39;\\2022  &#39;;font-family:sans-serif;font-size:10pt;color:#000000;\"><span class=\"ts0\">Bullet</span></li></ul>\n");
}

// Paragraphs of one text item in all their kinds: after a list, empty,
// hidden, after a page break, and beside paragraphs of several items.
TEST(HtmlParagraphTest, ParagraphsOfOneTextItem) {
  std::unique_ptr<TZKStyle> st = MakeStyle();
  TCustomScrivane doc;
  doc.SetStyle(st.get());
  TCustomZKData& d = *doc.GetZKData();
  d.AddListMarker(1, 0, 0);
  d.AddNLW(u"Bullet", 0, -1);
  d.AddNLW(u"After the list", 1, 1);
  d.AddNLW(u"", 0, 0);
  d.AddNLW(u"hidden", 0, 0)->SetHidden(true);
  d.AddNLW(u"New page", 2, 0)->SetPageBreakBefore(true);
  d.AddNLW(u"Two ", 0, 0);
  d.AddNLW(u"items", 1, -1);
  d.AddNLW(u"Last", 0, 1);
  TZKHTMLSavingData sd;
  const std::string h = Html(doc, sd);
  const size_t body = h.find("<body>\n");
  ASSERT_NE(body, std::string::npos);
  EXPECT_EQ(h.substr(body + 7),
            "<ul>\n<li class=\"ps0\" style=\"list-style-type:&#39;\\2022  &#39;;font-family:sans-serif;font-size:10pt;"
            "color:#000000;\"><span class=\"ts0\">Bullet</span></li></ul>\n"
            "<p class=\"ps1\"><span class=\"ts1\">After the list</span></p>\n"
            "<p class=\"ps0\"><span class=\"ts0\"></span><br></p>\n"
            "<p class=\"ps0\" style=\"break-before:page;page-break-before:always;\"><span class=\"ts2\">New page</span></p>\n"
            "<p class=\"ps0\"><span class=\"ts0\">Two </span><span class=\"ts1\">items</span></p>\n"
            "<p class=\"ps1\"><span class=\"ts0\">Last</span></p>\n"
            "</body>\n</html>\n");
}

// Each side of a cell's border is drawn or not on its own; cells that
// differ in one side get classes of their own.
TEST(HtmlTableTest, CellBorderSidesOneByOne) {
  std::unique_ptr<TZKStyle> st = MakeStyle();
  TCustomScrivane doc;
  doc.SetStyle(st.get());
  TCustomZKData& d = *doc.GetZKData();
  auto t = TZKTableItemInfo::CreateEx(1, 5, &d);
  t->SetCellBorderWidth(1);
  t->SetCellBorderColor(0xFF102030);
  const TZKBorderSide sides[] = {zkbsdLeft, zkbsdTop, zkbsdRight, zkbsdBottom};
  for (int c = 1; c < 5; ++c) t->GetCells(0, c)->SetVisibleBorder(sides[c - 1], false);
  d.AddItem(u"", std::move(t));
  TZKHTMLSavingData sd;
  const std::string h = Html(doc, sd);
  const std::string on = "1px solid #102030";
  const char* names[] = {"left", "top", "right", "bottom"};
  for (int k = 0; k < 5; ++k) {
    std::string rule = "td.cs" + std::to_string(k) + "{padding:";
    const size_t at = h.find(rule);
    ASSERT_NE(at, std::string::npos) << k;
    std::string borders;
    for (int side = 0; side < 4; ++side)
      borders += std::string("border-") + names[side] + ":" + (k == side + 1 ? "none" : on) + ";";
    EXPECT_NE(h.substr(at, h.find('}', at) - at).find(borders), std::string::npos) << k << ": " << h.substr(at, 200);
    EXPECT_NE(h.find("<td class=\"cs" + std::to_string(k) + "\">"), std::string::npos) << k;
  }
}

TEST_F(HtmlExportTest, TablesKeepMergesWidthsAndBackgrounds) {
  TZKHTMLSavingData sd;
  const std::string h = Html(Doc, sd);
  // The column holds its 120 px of content and the cells' padding (2 px) and borders (1 px) on both sides.
  EXPECT_NE(h.find("<colgroup><col style=\"width:126px\"><col><col></colgroup>"), std::string::npos);
  // Cells of one style share one class.
  EXPECT_NE(h.find("<td rowspan=\"2\" class=\"cs"), std::string::npos);
  EXPECT_NE(h.find("td.cs0{padding:2px 2px;"), std::string::npos);
  const size_t coloured = h.find("background-color:#D9E2F3;");
  ASSERT_NE(coloured, std::string::npos);
  const size_t rule = h.rfind("td.cs", coloured);
  ASSERT_NE(rule, std::string::npos);
  const std::string cls = h.substr(rule + 3, h.find('{', rule) - rule - 3);
  EXPECT_NE(h.find("<td class=\"" + cls + "\">"), std::string::npos);
  EXPECT_EQ(h.find("<td style="), std::string::npos);
  auto count = [&h](const std::string& What) {
    size_t n = 0;
    for (size_t at = h.find(What); at != std::string::npos; at = h.find(What, at + 1)) ++n;
    return n;
  };
  EXPECT_LT(count("td.cs"), count("<td "));
  // The covered position (2, 2) writes no cell: the South row has two.
  const size_t south = h.find("South");
  const size_t rowEnd = h.find("</tr>", south);
  const std::string rest = h.substr(south, rowEnd - south);
  EXPECT_EQ(rest.find("<td"), rest.rfind("<td"));
  // The merged content: 12, then the 9 of the absorbed cell as a paragraph of its own.
  EXPECT_NE(h.find("<span class=\"ts0\">12</span></p>\n<p class=\"ps0\"><span class=\"ts0\">9</span></p>"),
            std::string::npos);
}

TEST_F(HtmlExportTest, PicturesAsDataURIsOrFilesBeside) {
  TZKHTMLSavingData sd;
  sd.ImagesAsDataURIs = true;
  std::string h = Html(Doc, sd);
  EXPECT_NE(h.find("<img src=\"data:image/png;base64,iVBORw0KGgo"), std::string::npos);
  EXPECT_NE(h.find("alt=\"chart\" width=\"40\" height=\"30\" style=\"vertical-align:middle;\">"), std::string::npos);

  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zk_html_export_test";
  // Files left by an interrupted run would otherwise be able to satisfy the checks below.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const UnicodeString file = U((dir / "page.html").string());
  SaveHTML(Doc, file, u"Sample <page>");
  std::ifstream in(dir / "page.html");
  const std::string page((std::istreambuf_iterator<char>(in)), {});
  EXPECT_NE(page.find("<title>Sample &lt;page&gt;</title>"), std::string::npos);
  // The picture's name is built from the page's name, page.html giving page_img1.png, and the link
  // is relative, so the two files can be moved together.
  EXPECT_NE(page.find("<img src=\"page_img1.png\""), std::string::npos);
  // Binary mode keeps the bytes untranslated on every platform; the picture must be stored exactly
  // as it was loaded.
  std::ifstream pic(dir / "page_img1.png", std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(pic)), {});
  EXPECT_EQ(bytes, ReadFixture("pic_40x30.png"));
  // Setting this variable to an existing folder keeps the output for viewing in a browser. The
  // copy has to come before the folder is removed at the end of the test.
  if (const char* keep = std::getenv("ZK_KEEP_HTML")) {
    std::filesystem::copy(dir / "page.html", std::filesystem::path(keep) / "page.html",
                          std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy(dir / "page_img1.png", std::filesystem::path(keep) / "page_img1.png",
                          std::filesystem::copy_options::overwrite_existing);
  }
  std::filesystem::remove_all(dir);
}

// The page goes into its file as it is made; a save that fails half-way
// (here its picture cannot be written) leaves the previous page as it was
// and no partial file beside it: also when blocks of a long page before the
// picture are in the temporary file already.
TEST_F(HtmlExportTest, AFailedSaveLeavesThePreviousPage) {
  for (const int leading : {0, 5000}) {
    SCOPED_TRACE(leading);
    std::unique_ptr<TZKStyle> style = MakeStyle();
    TCustomScrivane doc;
    doc.SetStyle(style.get());
    for (int i = 0; i < leading; ++i) doc.GetZKData()->AddNLW(u"A paragraph before the picture", 0, 0);
    BuildSample(doc, *style);
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("zk_html_failed_save_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "page_img1.png");  // a folder where the picture would go
    std::ofstream(dir / "page.html") << "previous";
    EXPECT_THROW(SaveHTML(doc, U((dir / "page.html").string()), u"t"), Exception);
    std::ifstream in(dir / "page.html");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "previous");
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
    std::filesystem::remove_all(dir);
  }
}

// A page of many blocks in a file holds the same bytes as the page written
// to a stream.
TEST_F(HtmlExportTest, ALongPageInAFileIsThePageOfTheStream) {
  for (int i = 0; i < 20000; ++i) Doc.GetZKData()->AddNLW(u"Row " + IntToStr(i) + u" <of> a long report", i % 3, 0);
  TZKHTMLSavingData sd;
  sd.Title = u"Long";
  sd.ImagesAsDataURIs = true;
  const std::string expected = Html(Doc, sd);
  ASSERT_GT(expected.size(), 1024u * 1024u);
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("zk_html_long_page_" + std::to_string(::getpid()) + ".html");
  SaveHTML(Doc, U(path.string()), u"Long", true);
  std::ifstream in(path, std::ios::binary);
  const std::string page((std::istreambuf_iterator<char>(in)), {});
  EXPECT_TRUE(page == expected) << page.size() << " bytes against " << expected.size();
  std::filesystem::remove(path);
}

TEST_F(HtmlExportTest, PageBreaksAreCSS) {
  TZKHTMLSavingData sd;
  const std::string h = Html(Doc, sd);
  // The break is written on the paragraph itself rather than in ps0, since other paragraphs share
  // that class and would break too.
  EXPECT_NE(h.find("<p class=\"ps0\" style=\"break-before:page;page-break-before:always;\">"
                   "<span class=\"ts0\">After the break</span></p>"),
            std::string::npos);
}

TEST(HtmlItemHookTest, ItemsThatExportThemselvesWriteTheirOwnMarkup) {
  RegisterTestClasses();
  std::unique_ptr<TZKStyle> style = MakeStyle();
  TCustomScrivane doc;
  doc.SetStyle(style.get());
  TCustomZKData& d = *doc.GetZKData();
  d.AddNLW(u"Before ", 0, 0);
  auto shape = std::make_unique<TTestShape>(&d);
  shape->Alt = u"a <shape>";
  shape->Color = 0xFF00FF00;
  // Keeps the shape in the paragraph of "Before ", so its markup is expected inside the same p
  // element. Its data-item of 1 is its position in the document, after the text at 0.
  shape->SetSameAsPrev(true);
  d.AddItem(u"", std::move(shape));
  TZKHTMLSavingData sd;
  EXPECT_NE(Html(doc, sd).find("<p class=\"ps0\"><span class=\"ts0\">Before </span><span class=\"shape\" "
                               "data-item=\"1\" title=\"a &lt;shape&gt;\" style=\"background:#00FF00\"></span></p>"),
            std::string::npos)
      << Html(doc, sd);
  // A kind of its own with the default operation writes nothing.
  TZKRectItemInfo plain(&d);
  TBytesStream s;
  // The hook is called directly on an item that was not added to the document, so any byte in the
  // stream could only come from the hook itself.
  plain.SaveToHTML(s, d, 0, u"", sd);
  EXPECT_EQ(s.GetSize(), 0);
}

// Cells of nested tables get the classes of their own styles: the page
// names, for every cell, the class whose rule holds that cell's colour,
// whether the cell stands before, inside or after a nested table.
TEST(HtmlCellClassTest, NestedTablesKeepTheClassesOfTheirCells) {
  std::unique_ptr<TZKStyle> st = MakeStyle();
  TCustomScrivane doc;
  doc.SetStyle(st.get());
  TCustomZKData& d = *doc.GetZKData();
  // Colours 0xFF1000xx: outer cells get xx = 1..4, inner ones 0x11..0x14.
  auto colour = [](int N) { return TAlphaColor(0xFF100000u + static_cast<uint32_t>(N)); };
  auto outer = TZKTableItemInfo::CreateEx(2, 2, &d);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      TZKTableCellData* cell = outer->GetCells(r, c);
      cell->Clear();
      cell->SetColor(colour(1 + r * 2 + c));
      cell->AddNLW(u"o" + IntToStr(r * 2 + c), 0, 0);
    }
  auto inner = TZKTableItemInfo::CreateEx(2, 2, outer->GetCells(0, 1));
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      TZKTableCellData* cell = inner->GetCells(r, c);
      cell->Clear();
      cell->SetColor(colour(0x11 + r * 2 + c));
      cell->AddNLW(u"i" + IntToStr(r * 2 + c), 0, 0);
    }
  outer->GetCells(0, 1)->AddItem(u"", std::move(inner));
  d.AddItem(u"", std::move(outer));
  // A second table after the first, sharing one of its styles.
  auto after = TZKTableItemInfo::CreateEx(1, 2, &d);
  for (int c = 0; c < 2; ++c) {
    after->GetCells(0, c)->Clear();
    after->GetCells(0, c)->SetColor(colour(c == 0 ? 0x12 : 5));
    after->GetCells(0, c)->AddNLW(u"a" + IntToStr(c), 0, 0);
  }
  d.AddItem(u"", std::move(after));
  TZKHTMLSavingData sd;
  const std::string h = Html(doc, sd);
  // Every cell's text, and the colour its class must have.
  const std::pair<const char*, int> cells[] = {{"o0", 1},    {"i0", 0x11}, {"i1", 0x12}, {"i2", 0x13}, {"i3", 0x14},
                                               {"o2", 3},    {"o3", 4},    {"a0", 0x12}, {"a1", 5}};
  for (const auto& [text, n] : cells) {
    SCOPED_TRACE(text);
    const size_t at = h.find(std::string(">") + text + "<");
    ASSERT_NE(at, std::string::npos);
    const size_t td = h.rfind("<td class=\"", at);
    ASSERT_NE(td, std::string::npos);
    const size_t from = td + 11;
    const std::string cls = h.substr(from, h.find('"', from) - from);
    const size_t rule = h.find("td." + cls + "{");
    ASSERT_NE(rule, std::string::npos);
    char hex[16];
    std::snprintf(hex, sizeof hex, "#1000%02X;", n);
    EXPECT_NE(h.substr(rule, h.find('}', rule) - rule).find(std::string("background-color:") + hex), std::string::npos)
        << h.substr(rule, h.find('}', rule) - rule);
  }
  // The second cell of the outer table holds the nested one after its text.
  EXPECT_NE(h.find(">o1<"), std::string::npos);
}

// A table with more cell styles than two bytes number: every cell still
// names the class of its own colour.
TEST(HtmlCellClassTest, ATableOfVeryManyCellStylesKeepsTheClassOfEveryCell) {
  std::unique_ptr<TZKStyle> st = MakeStyle();
  TCustomScrivane doc;
  doc.SetStyle(st.get());
  TCustomZKData& d = *doc.GetZKData();
  constexpr int kRows = 260, kCols = 256;
  auto t = TZKTableItemInfo::CreateEx(kRows, kCols, &d);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) t->GetCells(r, c)->SetColor(0xFF000000u | static_cast<uint32_t>(r * kCols + c));
  d.AddItem(u"", std::move(t));
  TZKHTMLSavingData sd;
  const std::string h = Html(doc, sd);
  // The colour of every class, from the style sheet.
  std::vector<std::string> colours;
  for (size_t at = h.find("td.cs"); at != std::string::npos; at = h.find("td.cs", at + 1)) {
    const size_t bg = h.find("background-color:#", at);
    ASSERT_NE(bg, std::string::npos);
    colours.push_back(h.substr(bg + 18, 6));
  }
  ASSERT_EQ(colours.size(), static_cast<size_t>(kRows * kCols));
  int n = 0;
  for (size_t at = h.find("<td class=\"cs"); at != std::string::npos; at = h.find("<td class=\"cs", at + 1), ++n) {
    const size_t cls = std::stoul(h.substr(at + 13, 8));
    ASSERT_LT(cls, colours.size());
    char hex[8];
    std::snprintf(hex, sizeof hex, "%06X", n);
    ASSERT_EQ(colours[cls], hex) << "cell " << n;
  }
  EXPECT_EQ(n, kRows * kCols);
}

// Many short texts fill the writer's buffer up to every possible offset:
// escapes and surrogate pairs that come at the end of the buffer arrive
// whole, in order.
TEST(HtmlEscapeTest, ShortTextsArriveWholeAcrossTheBuffersEnd) {
  std::unique_ptr<TZKStyle> st = MakeStyle();
  TCustomScrivane doc;
  doc.SetStyle(st.get());
  std::string expected;
  for (int k = 0; k < 6000; ++k) {
    UnicodeString text(static_cast<size_t>(k % 23), u'x');
    text += u"\U0001F600<\u00E9&\"'\u0001";
    text += UnicodeString(static_cast<size_t>(k % 7), u'\u4E2D');
    doc.GetZKData()->AddNLW(text, 0, 0);
    expected += "<p class=\"ps0\"><span class=\"ts0\">" + ZKHTMLEscape(text) + "</span></p>\n";
  }
  TZKHTMLSavingData sd;
  const std::string h = Html(doc, sd);
  EXPECT_NE(h.find(expected), std::string::npos);
}

// A text longer than the writer's buffer, with surrogate pairs across every
// likely seam, arrives whole and escaped as ZKHTMLEscape escapes it.
TEST(HtmlEscapeTest, LongTextsArriveWholeInThePage) {
  UnicodeString text;
  for (int k = 0; k < 40; ++k) {
    text += UnicodeString(4095 + k % 3, u'a');
    text += u"\U0001F600<&\uFFFE";
  }
  std::unique_ptr<TZKStyle> st = MakeStyle();
  TCustomScrivane doc;
  doc.SetStyle(st.get());
  doc.GetZKData()->AddNLW(text, 0, 0);
  TZKHTMLSavingData sd;
  EXPECT_NE(Html(doc, sd).find("<span class=\"ts0\">" + ZKHTMLEscape(text) + "</span>"), std::string::npos);
}

// Escaping a long text on its own: surrogate pairs that straddle any
// stretch boundary of the escaper stay whole, and nothing is lost or repeated.
TEST(HtmlEscapeTest, LongTextsEscapeWholeOnTheirOwn) {
  UnicodeString text;
  std::string expected;
  for (int k = 0; k < 64; ++k) {
    text += UnicodeString(static_cast<size_t>(500 + k), u'a');
    text += u"\U0001F600&\u00E9\u0001";
    expected += std::string(static_cast<size_t>(500 + k), 'a');
    expected += "\xF0\x9F\x98\x80&amp;\xC3\xA9&#xFFFD;";
  }
  EXPECT_EQ(ZKHTMLEscape(text), expected);
}

// Every code unit outside a surrogate pair, at any place among plain ASCII
// (the escaper takes runs of plain ASCII several units at a time), becomes
// what the rules make of it: an entity for & < > " ', U+FFFD's entity for
// control characters but tab and for noncharacters, U+FFFD for a lone
// surrogate, else its UTF-8.
TEST(HtmlEscapeTest, EveryUnitIsEscapedTheSameWhereverItStands) {
  auto expect = [](uint32_t C) -> std::string {
    switch (C) {
      case '&': return "&amp;";
      case '<': return "&lt;";
      case '>': return "&gt;";
      case '"': return "&quot;";
      case '\'': return "&#39;";
      default: break;
    }
    if ((C < 0x20 && C != '\t') || C == 0x7F || (C >= 0xFDD0 && C <= 0xFDEF) || C >= 0xFFFE) return "&#xFFFD;";
    if (C >= 0xD800 && C <= 0xDFFF) C = 0xFFFD;
    std::string out;
    if (C < 0x80) {
      out += static_cast<char>(C);
    } else if (C < 0x800) {
      out += static_cast<char>(0xC0 | (C >> 6));
      out += static_cast<char>(0x80 | (C & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (C >> 12));
      out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (C & 0x3F));
    }
    return out;
  };
  for (const size_t at : {size_t{0}, size_t{3}, size_t{7}, size_t{8}, size_t{12}, size_t{16}}) {
    for (uint32_t c = 0; c <= 0xFFFF; ++c) {
      UnicodeString text(17, u'a');
      text[at] = static_cast<char16_t>(c);
      const std::string got = ZKHTMLEscape(text);
      const std::string want = std::string(at, 'a') + expect(c) + std::string(16 - at, 'a');
      if (got != want) {
        ADD_FAILURE() << "unit " << c << " at " << at << ": " << got;
        return;
      }
    }
  }
}

TEST(HtmlEscapeTest, TextAttributesAndCSSStringsAreEscaped) {
  EXPECT_EQ(ZKHTMLEscape(u"<a href='x'>&\"</a>\u0001\t"), "&lt;a href=&#39;x&#39;&gt;&amp;&quot;&lt;/a&gt;&#xFFFD;\t");
  // Noncharacters, like control characters, are not HTML text; their
  // neighbours (U+FDCF, U+FDF0, U+FFFD, U+1FFFD) are.
  EXPECT_EQ(ZKHTMLEscape(u"a\uFFFEb\uFFFF\uFDD0\uFDEF\U0001FFFE\U0010FFFF\uFDCF\uFDF0\uFFFD\U0001FFFDz"),
            "a&#xFFFD;b&#xFFFD;&#xFFFD;&#xFFFD;&#xFFFD;&#xFFFD;\xEF\xB7\x8F\xEF\xB7\xB0\xEF\xBF\xBD\xF0\x9F\xBF\xBDz");
  EXPECT_EQ(ZKColorToCSS(0xFF102030), "#102030");
  EXPECT_EQ(ZKColorToCSS(0x80102030), "rgba(16,32,48,0.502)");
  EXPECT_EQ(ZKColorToCSS(0), "transparent");
  // A font name cannot end the style element or the declaration.
  std::unique_ptr<TZKStyle> st = MakeStyle();
  st->GetTextStyles()[0]->SetFontName(u"x';}</style><script>alert(1)</script>");
  TCustomScrivane doc;
  doc.SetStyle(st.get());
  doc.GetZKData()->AddNLW(u"t", 0, 0);
  TZKHTMLSavingData sd;
  const std::string h = Html(doc, sd);
  EXPECT_EQ(h.find("<script>"), std::string::npos) << h;
  EXPECT_NE(h.find("font-family:'x\\27 \\3B \\7D \\3C \\2F style\\3E \\3C script\\3E alert\\28 1\\29 \\3C \\2F script\\3E ';"),
            std::string::npos);
}

}  // namespace
}  // namespace zk
