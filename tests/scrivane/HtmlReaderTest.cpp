// The HTML reader: blocks and whitespace, formatting, lists, tables,
// pictures, encodings, skipped elements, detection and bounds.
#include "scrivane/HtmlReader.h"

#include <gtest/gtest.h>

#include <string>

#include "DocFormatTestSupport.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {
namespace {

// Each test feeds markup through Load into the fixture's Data and checks what the document then
// holds. test::Layout gives the coarse picture as one string, in which "|" opens a paragraph, "/"
// is a line break inside it, and names such as <marker> or <table> stand for items that are not
// text. Finer checks go by item number, which counts runs, markers, pictures and tables alike, so
// a change in how runs are split or merged shifts the numbers that later lines use.
class HtmlReaderTest : public ::testing::Test, public test::TDocFixture {
 protected:
  // The size travels with the pointer, so zero bytes inside the input reach the reader; the UTF-16
  // case depends on that.
  void Load(const std::string& Html, const TZKReaderOptions& Options = {}) {
    LoadHTMLBytesIntoZKData(reinterpret_cast<const uint8_t*>(Html.data()), Html.size(), Data, Options);
  }
  // An item holds only the number of its style; the formatting itself is looked up in the shared
  // style table.
  const TZKTextStyle& TextOf(int ItemNo) { return *Style->GetTextStyles().GetItem(Data.GetItemStyle(ItemNo)); }
  const TZKParaStyle& ParaOf(int ItemNo) { return *Style->GetParaStyles().GetItem(Data.GetItemPara(ItemNo)); }
};

// Whitespace at a paragraph's edges is dropped, and a run of it inside shrinks to one space, even
// across a tag. That space goes with the text after it: item 0 is "Hello" and item 1 is " bold".
// Title, style, script and display:none contents leave no text.
TEST_F(HtmlReaderTest, BlocksBecomeParagraphsAndWhitespaceCollapses) {
  Load("<html><head><title>T</title><style>p{color:red}</style><script>x()</script></head><body>\n"
       "<p>  Hello \n  <b>bold</b>  world </p>\n<div>Two</div>loose <span style=\"display:none\">gone</span>text</body>"
       "</html>");
  EXPECT_EQ(test::Layout(Data), "|Hello bold world|Two|loose text");
  EXPECT_EQ(Data.GetItemTextW(0), u"Hello");
  EXPECT_EQ(Data.GetItemTextW(1), u" bold");
  EXPECT_TRUE(TextOf(1).IsBold());
}

TEST_F(HtmlReaderTest, LineBreaksAndHorizontalLines) {
  // The second <br/> stands last in its paragraph and opens no further line, hence "a/b" and not
  // "a/b/". The rule becomes a paragraph of its own.
  Load("<p>a<br>b<br/></p><hr><p>c</p>");
  EXPECT_EQ(test::Layout(Data), "|a/b|<break>|c");
}

// A newline in <pre> breaks the line but not the paragraph, and the tab shows up in the layout
// apart from the text.
TEST_F(HtmlReaderTest, PreformattedTextKeepsItsSpacesAndLines) {
  Load("<pre>a  b\n\tc</pre>");
  EXPECT_EQ(test::Layout(Data), "|a  b/<tab>c");
  EXPECT_EQ(TextOf(0).GetFontName(), u"monospace");
}

// Each block here holds a single run, so item numbers 0 to 2 are also paragraph numbers. The third
// shows that heading formatting ends with its element.
TEST_F(HtmlReaderTest, HeadingsAreBoldLargerAndMarked) {
  Load("<h1>Big</h1><h3 style=\"text-align:center\">Mid</h3><p>body</p>");
  EXPECT_TRUE(TextOf(0).IsBold());
  EXPECT_EQ(TextOf(0).GetSize(), 20);
  EXPECT_TRUE(ParaOf(0).GetOptions().Contains(zkpoHeading));
  EXPECT_EQ(ParaOf(1).GetAlignment(), zkaCenter);
  EXPECT_FALSE(ParaOf(2).GetOptions().Contains(zkpoHeading));
  EXPECT_FALSE(TextOf(2).IsBold());
}

TEST_F(HtmlReaderTest, InlineFormattingAndStyles) {
  Load("<p><i>i</i><u>u</u><s>s</s><sup>sup</sup>"
       "<span style=\"color:#00ff00; background-color: rgb(0,0,255); font-family:'Courier New', mono; "
       "font-size:24pt; font-weight:700; font-style:italic; text-decoration:underline line-through\">css</span>"
       "<font color=red face=Arial size=5>font</font><code>code</code></p>");
  // Neighbouring runs all differ in style, so none merge and the items follow the order of the
  // elements. The checks below rely on these numbers, hence the assertion.
  ASSERT_EQ(Data.GetItemCount(), 7);
  EXPECT_TRUE(TextOf(0).IsItalic());
  EXPECT_TRUE(TextOf(1).IsUnderline());
  EXPECT_TRUE(TextOf(2).IsStrikeOut());
  EXPECT_EQ(TextOf(3).GetVShift(), 33);
  const TZKTextStyle& css = TextOf(4);
  EXPECT_EQ(css.GetColor(), TAlphaColors::Lime);
  EXPECT_EQ(css.GetBackColor(), TAlphaColors::Blue);
  // Of a font list the first family is taken, without its quotes.
  EXPECT_EQ(css.GetFontName(), u"Courier New");
  EXPECT_EQ(css.GetSize(), 24);
  EXPECT_EQ(css.GetStyle(), (TZKFontStyles{zkfsBold, zkfsItalic, zkfsUnderline, zkfsStrikeOut}));
  EXPECT_EQ(TextOf(5).GetColor(), TAlphaColors::Red);
  EXPECT_EQ(TextOf(5).GetFontName(), u"Arial");
  // The size attribute of <font> is a step on HTML's old scale and not a point size: step 5 gives
  // 18 pt.
  EXPECT_EQ(TextOf(5).GetSize(), 18);
  EXPECT_EQ(TextOf(6).GetFontName(), u"monospace");
}

TEST_F(HtmlReaderTest, EqualFormattingReusesStyles) {
  // The space between the two elements is outside both, yet it joins the bold text that follows
  // it. Left plain, it would split "one two" into three items.
  Load("<p><b>one</b> <strong>two</strong></p><p><b>three</b></p>");
  // Runs of one style become one item.
  ASSERT_EQ(test::Layout(Data), "|one two|three");
  EXPECT_EQ(Data.GetItemStyle(0), 1);  // the fixture's bold style
  EXPECT_EQ(Data.GetItemStyle(1), 1);
}

TEST_F(HtmlReaderTest, ListsBecomeMarkersAndEveryListRestarts) {
  // A marker is an item before its text, so markers sit at 0, 2, 4 and on to 12. The empty <li>
  // has a marker and no text, which puts the marker of "g" at 13. start="3" numbers b and c as 3
  // and 4; value="9" sets f to 9, and the empty item goes on with 10.
  Load("<ul><li>a<ol start=\"3\"><li>b</li><li>c</li></ol></li><li>d</li></ul>"
       "<ol><li>e</li><li value=\"9\">f</li><li></li></ol><ol><li>g</li></ol>");
  EXPECT_EQ(test::Layout(Data), "|<marker>a|<marker>b|<marker>c|<marker>d|<marker>e|<marker>f|<marker>|<marker>g");
  EXPECT_EQ(Data.GetMarkerText(0), u"\u2022");
  EXPECT_EQ(Data.GetMarkerText(2), u"3.");
  EXPECT_EQ(Data.GetMarkerText(4), u"4.");
  EXPECT_EQ(Data.GetMarkerText(8), u"1.");
  EXPECT_EQ(Data.GetMarkerText(10), u"9.");
  EXPECT_EQ(Data.GetMarkerText(12), u"10.");
  EXPECT_EQ(Data.GetMarkerText(13), u"1.");
  // Levels count from 0, so the inner list is at level 1. One list style describes both depths:
  // the bullet of the outer list and the numbers of the inner one.
  auto* inner = static_cast<TZKListMarkerItemInfo*>(Data.GetItem(2));
  EXPECT_EQ(inner->GetLevel(), 1);
  const TZKListStyle* list = Style->GetListStyles().GetItem(inner->GetListNo());
  ASSERT_EQ(list->GetLevelCount(), 2);
  EXPECT_EQ(list->GetLevel(0)->GetListType(), zkltBullet);
  EXPECT_EQ(list->GetLevel(1)->GetListType(), zkltDecimal);
}

TEST_F(HtmlReaderTest, TablesWithSpansHeadersAndColours) {
  Load("<p>before</p><table border=1 cellpadding=4><caption>Cap</caption>"
       "<tr><th colspan=2>H</th><td rowspan=3>R</td></tr>"
       "<tr><td bgcolor=\"#ff0000\">a</td><td style=\"vertical-align:bottom\">b</td></tr>"
       "<tr><td>c<br>d</td></tr></table>after");
  ASSERT_EQ(test::Layout(Data), "|before|Cap|<table>|after");
  auto* t = static_cast<TZKTableItemInfo*>(Data.GetItem(2));
  // In the grid string "H1x2" is a cell one row high and two columns wide, "." a position covered
  // by a merged cell, and "_" an empty cell. The last row supplies one cell: the second position
  // is filled in empty, and the third lies under R, which spans all three rows.
  EXPECT_EQ(test::Grid(*t), "H1x2 . R3x1 | a b . | c\r\nd _ .");
  const TCustomZKData* h = t->GetCells(0, 0);
  EXPECT_TRUE(Style->GetTextStyles().GetItem(h->GetItemStyle(0))->IsBold());
  EXPECT_EQ(Style->GetParaStyles().GetItem(h->GetItemPara(0))->GetAlignment(), zkaCenter);
  EXPECT_EQ(t->GetCells(1, 0)->GetColor(), TAlphaColors::Red);
  EXPECT_EQ(t->GetCells(1, 1)->GetVAlign(), zkcvaBottom);
  EXPECT_EQ(t->GetCellHPadding(), 4);
}

TEST_F(HtmlReaderTest, NestedTablesStayInTheirCell) {
  Load("<table><tr><td>out<table><tr><td>in</td></tr></table></td></tr></table>");
  ASSERT_EQ(test::Layout(Data), "|<table>");
  auto* t = static_cast<TZKTableItemInfo*>(Data.GetItem(0));
  EXPECT_EQ(test::Layout(*t->GetCells(0, 0)), "|out|<table>");
}

TEST_F(HtmlReaderTest, DataUriPicturesAreLoaded) {
  // The picture with a network address leaves no item, so x, the embedded picture and y are items
  // 0, 1 and 2. The markup gives a width only; the height has to come from the picture.
  Load(std::string("<p>x<img src=\"data:image/png;base64,") + test::PngBase64() +
       "\" width=\"20\" alt=\"dot\"><img src=\"http://example.invalid/a.png\">y</p>");
  ASSERT_EQ(test::Layout(Data), "|x<pic>y");
  auto* pic = static_cast<TZKGraphicItemInfo*>(Data.GetItem(1));
  ASSERT_NE(pic->GetGraphic(), nullptr);
  EXPECT_EQ(pic->GetGraphic()->GetGraphicType(), zkgkPNG);
  EXPECT_EQ(pic->GetImageWidth(), 20);
  EXPECT_EQ(pic->GetImageHeight(), 30);
  EXPECT_EQ(pic->GetAlt(), u"dot");
}

TEST_F(HtmlReaderTest, PageBreaksAndIndents) {
  Load("<p>one</p><p style=\"page-break-before:always; margin-left:30px; text-indent:-10px\">two</p>"
       "<blockquote>quote</blockquote>");
  EXPECT_FALSE(Data.GetItem(0)->GetPageBreakBefore());
  EXPECT_TRUE(Data.GetItem(1)->GetPageBreakBefore());
  EXPECT_EQ(ParaOf(1).GetLeftIndent(), 30);
  EXPECT_EQ(ParaOf(1).GetFirstIndent(), -10);
  EXPECT_EQ(ParaOf(2).GetLeftIndent(), 40);
}

// Box shorthands give one to four sides as CSS repeats them: paragraph
// margins and padding indent, and a column's width loses its first plain
// cell's padding and borders.
TEST_F(HtmlReaderTest, BoxShorthandsRepeatTheirSides) {
  // Four values run top, right, bottom, left; with three, the second serves both right and left;
  // one serves all sides.
  Load("<p style=\"margin:10px 20px 30px 40px\">a</p><p style=\"padding:5px 7px 9px\">b</p>"
       "<p style=\"margin:6px\">c</p>"
       "<table><colgroup><col width=100><col width=50><col width=60></colgroup>"
       "<tr><td style=\"padding:4px 6px;border:1px solid black\">x</td>"
       "<td style=\"padding:1px 2px 3px 7px\">y</td><td style=\"padding:3px;border-left:none\">z</td></tr>"
       "</table>");
  EXPECT_EQ(ParaOf(0).GetLeftIndent(), 40);
  EXPECT_EQ(ParaOf(0).GetRightIndent(), 20);
  EXPECT_EQ(ParaOf(0).GetSpaceBefore(), 10);
  EXPECT_EQ(ParaOf(0).GetSpaceAfter(), 30);
  EXPECT_EQ(ParaOf(1).GetLeftIndent(), 7);
  EXPECT_EQ(ParaOf(1).GetRightIndent(), 7);
  EXPECT_EQ(ParaOf(2).GetLeftIndent(), 6);
  EXPECT_EQ(ParaOf(2).GetSpaceAfter(), 6);
  auto* t = ObjectAs<TZKTableItemInfo>(Data.GetItem(3));
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->GetColCount(), 3);
  // 100 less 6 px padding and 1 px border on each side is 86. The next column has unequal padding,
  // 50 - 2 - 7 = 41, and the last 60 - 3 - 3 = 54, as border-left:none takes nothing away.
  EXPECT_EQ(t->GetColWidth(0), 86);
  EXPECT_EQ(t->GetColWidth(1), 41);
  EXPECT_EQ(t->GetColWidth(2), 54);
}

// Bytes is a std::string because one case contains zero bytes.
struct TEncodingCase {
  std::string Bytes;
  const char16_t* Text;
};

class HtmlEncodingTest : public HtmlReaderTest, public ::testing::WithParamInterface<TEncodingCase> {};

TEST_P(HtmlEncodingTest, TextIsDecoded) {
  Load(GetParam().Bytes);
  ASSERT_GE(Data.GetItemCount(), 1);
  EXPECT_EQ(Data.GetItemTextW(0), GetParam().Text);
}

// Undeclared bytes are read as UTF-8 if they are valid as such; "caf\xe9\x80" is not, and its 0x80
// becomes the euro sign, as in Windows-1252. A byte order mark selects the encoding and stays out
// of the text. The UTF-16 case passes its length of 10, since a plain literal would end at the
// first zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlEncodingTest,
    ::testing::Values(TEncodingCase{"<p>caf\xc3\xa9 &amp; &lt;&euro;&#x263A;</p>", u"caf\u00e9 & <\u20ac\u263a"},
                      TEncodingCase{"\xef\xbb\xbf<p>bom \xc3\xa9</p>", u"bom \u00e9"},
                      TEncodingCase{"<meta charset=\"windows-1251\"><p>\xc0</p>", u"\u0410"},
                      TEncodingCase{"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">"
                                    "<p>\xe9</p>",
                                    u"\u00e9"},
                      TEncodingCase{"<p>caf\xe9\x80</p>", u"caf\u00e9\u20ac"},
                      TEncodingCase{std::string("\xff\xfe<\0p\0>\0\x16\x04", 10), u"\u0416"}));

TEST_F(HtmlReaderTest, DeepNestingIsRefusedAndLeavesTheTarget) {
  Data.AddNLW(u"kept", 0, 0);
  std::string deep;
  for (int i = 0; i < 5000; ++i) deep += "<div>";
  deep += "x";
  try {
    Load(deep);
    // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
    FAIL() << "no error";
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"HTML nested too deeply");
  }
  EXPECT_EQ(test::Layout(Data), "|kept");
  // Unclosed paragraphs and list items do not nest.
  std::string flat;
  for (int i = 0; i < 5000; ++i) flat += "<p>p<li>l";
  Load(flat);
  // The bound is loose on purpose: it shows that the long input was loaded and not refused.
  EXPECT_GT(Data.GetItemCount(), 5000);
}

// Items of nested lists and definitions inside quotations nest, though their
// end tags may be left out: such input is refused before it is parsed; items
// of one list stay flat.
TEST_F(HtmlReaderTest, NestingMadeOfListItemsAndDefinitionsIsRefused) {
  auto repeat = [](const char* Piece, int N) {
    std::string s;
    for (int i = 0; i < N; ++i) s += Piece;
    return s;
  };
  // Some inputs put text between the tags, so nesting must be recognised even where the opening
  // tags do not adjoin.
  for (const std::string& deep : {repeat("<ul><li>", 100000), repeat("<blockquote><dd>", 60000),
                                  repeat("<ol><li>x", 2000), repeat("<dl><dt>t<dd>", 2000)}) {
    SCOPED_TRACE(deep.substr(0, 16));
    try {
      Load(deep);
      // Unlike FAIL, this does not return, so the remaining inputs are still tried.
      ADD_FAILURE() << "no error";
    } catch (const EScrivaneError& e) {
      EXPECT_EQ(e.Message(), u"HTML nested too deeply");
    }
  }
  // The last input does nest: each piece closes its inner list only, so 400 pieces end 400 lists
  // deep. That depth must still be accepted, while 2000 rounds above are refused.
  for (const std::string& flat :
       {"<ul>" + repeat("<li>item", 5000) + "</ul>", "<dl>" + repeat("<dt>term<dd>definition", 5000) + "</dl>",
        repeat("<ul><li>a<li>b</ul>", 2000), repeat("<ul><li><ul><li>inner</ul>", 400)}) {
    SCOPED_TRACE(flat.substr(0, 16));
    Load(flat);
    EXPECT_GT(Data.GetItemCount(), 400);
  }
}

TEST_F(HtmlReaderTest, StyleSheetRulesApplyByElementAndClass) {
  // The @media block must be skipped whole, inner braces included; otherwise its green would
  // override the earlier red. The inline font-weight wins over span.b, and the spans inherit their
  // colour from the paragraph.
  Load("<style>/* c */ p{color:red} .big{font-size:20pt} span.b{font-weight:bold} div p.x{color:blue}"
       "@media print{p{color:green}} a:hover{color:lime}</style>"
       "<p class=\"big\">a<span class=\"b big\">b</span><span class=b style=\"font-weight:normal\">c</span></p>");
  ASSERT_EQ(Data.GetItemCount(), 3);
  EXPECT_EQ(TextOf(0).GetColor(), TAlphaColors::Red);
  EXPECT_EQ(TextOf(0).GetSize(), 20);
  EXPECT_TRUE(TextOf(1).IsBold());
  EXPECT_FALSE(TextOf(2).IsBold());
  EXPECT_EQ(TextOf(2).GetColor(), TAlphaColors::Red);
}

TEST_F(HtmlReaderTest, RoundTripThroughTheHtmlExportKeepsTextStylesAndTables) {
  test::BuildSample(Data, *Style);
  Data.DeleteItems(Data.GetItemCount() - 1, 1);  // the export leaves hidden items out
  TBytesStream html;
  TZKHTMLSavingData saving;
  // The page goes to a stream with no folder beside it, so the picture has to travel inside the
  // page to come back.
  saving.ImagesAsDataURIs = true;
  SaveHTML(Data, html, saving);
  const TBytes bytes = html.GetBytes();
  test::TDocFixture back;
  LoadHTMLBytesIntoZKData(bytes.data(), bytes.size(), back.Data);
  // List markers come back as list items; their numbering is the reader's own.
  test::ExpectSameDocument(Data, back.Data, false);
}

TEST_F(HtmlReaderTest, EmptyInputGivesOneEmptyParagraph) {
  Load("");
  EXPECT_EQ(test::Layout(Data), "|");
}

struct TDetectCase {
  const char* Bytes;
  bool IsHtml;
};

class HtmlDetectTest : public ::testing::TestWithParam<TDetectCase> {};

TEST_P(HtmlDetectTest, DetectsHtml) {
  const std::string b = GetParam().Bytes;
  EXPECT_EQ(ZKIsHTMLData(reinterpret_cast<const uint8_t*>(b.data()), b.size()), GetParam().IsHtml) << b;
}

// Leading spaces, letter case and a comment before the first tag do not matter, but text before it
// rules HTML out. The tag name is compared whole: "<pre-x>" is not taken for <pre>.
INSTANTIATE_TEST_SUITE_P(Cases, HtmlDetectTest,
                         ::testing::Values(TDetectCase{"<!DOCTYPE html><html>", true}, TDetectCase{"  <HTML>", true},
                                           TDetectCase{"<p>text", true}, TDetectCase{"<b>x</b>", true},
                                           TDetectCase{"<!-- c --><div>", true}, TDetectCase{"plain <b>", false},
                                           TDetectCase{"<xml>", false}, TDetectCase{"<pre-x>", false},
                                           TDetectCase{"{\\rtf1}", false}, TDetectCase{"", false}));

}  // namespace
}  // namespace zk
