// The DocX reader: styles and their hierarchy, runs, numbering, tables,
// pictures, page breaks, wrapped content and malformed packages.
#include "scrivane/DocxReader.h"

#include <gtest/gtest.h>

#include <string>

#include "DocFormatTestSupport.h"

namespace zk {
namespace {

// Feeds hand-written WordprocessingML to the reader and checks the document that results. A test
// writes a body as a string, Package adds the relationships and optional parts around it and zips
// it in memory, and Load reads the bytes into the fixture's Data, with new styles going to Style.
// Checks then start with Layout, a one-line picture of the items in which a bar opens a paragraph,
// and go on to styles, markers, cells or pictures by item number. Malformed input goes through the
// same Load and must raise EScrivaneError with an exact message.
const char* const kW = "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                       "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                       "xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                       "xmlns:v=\"urn:schemas-microsoft-com:vml\"";

std::string Rels(const std::string& Items) {
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" + Items +
         "</Relationships>";
}

// Names word/document.xml as the main part. The malformed packages use it too, so that they fail
// for the fault under test and not for a missing relationship.
const std::string kPackageRels =
    Rels("<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
         "officeDocument\" Target=\"word/document.xml\"/>");

// A package with the given body (and optionally styles, numbering, more parts).
std::string Package(const std::string& Body, const std::string& Styles = "", const std::string& Numbering = "",
                    std::vector<std::pair<std::string, std::string>> More = {}) {
  // Styles and numbering get a relationship here only when their part is written below; the two
  // conditions must stay in step, or a relationship would point at nothing.
  std::string docRels;
  if (!Styles.empty())
    docRels += "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "styles\" Target=\"styles.xml\"/>";
  if (!Numbering.empty())
    docRels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
               "numbering\" Target=\"numbering.xml\"/>";
  // The image relationship is there even when no picture is. A body that uses rId9 must pass
  // word/media/pic.png in More.
  docRels += "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "image\" Target=\"media/pic.png\"/>";
  // The content types list is empty, so these tests also show that the reader finds its parts
  // through names and relationships, without declared types.
  std::vector<std::pair<std::string, std::string>> parts = {
      {"[Content_Types].xml", "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
      {"_rels/.rels", kPackageRels},
      {"word/document.xml", std::string("<w:document ") + kW + "><w:body>" + Body + "</w:body></w:document>"},
      {"word/_rels/document.xml.rels", Rels(docRels)}};
  if (!Styles.empty()) parts.push_back({"word/styles.xml", std::string("<w:styles ") + kW + ">" + Styles + "</w:styles>"});
  if (!Numbering.empty())
    parts.push_back({"word/numbering.xml", std::string("<w:numbering ") + kW + ">" + Numbering + "</w:numbering>"});
  for (auto& m : More) parts.push_back(std::move(m));
  // MakeZip hands libzip pointers into these strings without copying them, so parts has to live
  // until the archive is closed, which it does for the length of this call.
  return test::MakeZip(parts);
}

class DocxReaderTest : public ::testing::Test, public test::TDocFixture {
 protected:
  void Load(const std::string& Docx) {
    LoadDocXBytesIntoZKData(reinterpret_cast<const uint8_t*>(Docx.data()), Docx.size(), Data);
  }
  // Goes from the item to its style number and from there to the shared style list. ItemNo counts
  // items, not paragraphs, and the item must have a text style number that is not negative.
  const TZKTextStyle& TextOf(int ItemNo) { return *Style->GetTextStyles().GetItem(Data.GetItemStyle(ItemNo)); }
  const TZKParaStyle& ParaOf(int ItemNo) { return *Style->GetParaStyles().GetItem(Data.GetItemPara(ItemNo)); }
};

TEST_F(DocxReaderTest, ParagraphsRunsTabsAndBreaks) {
  Load(Package("<w:p><w:r><w:t>Hello </w:t></w:r><w:r><w:rPr><w:b/></w:rPr><w:t>bold</w:t><w:tab/>"
               "<w:t xml:space=\"preserve\"> </w:t><w:br/><w:t>next</w:t></w:r></w:p><w:p/>"
               "<w:p><w:r><w:t>a</w:t><w:noBreakHyphen/><w:sym w:font=\"Symbol\" w:char=\"F0B7\"/></w:r></w:p>"));
  // The first run keeps its trailing space although it lacks xml:space. The line break shows as a
  // slash, the empty paragraph as two bars in a row, and character F0B7 of the Symbol font becomes
  // the bullet U+2022.
  EXPECT_EQ(test::Layout(Data), "|Hello bold<tab> /next||a\u2011\u2022");
  EXPECT_FALSE(TextOf(0).IsBold());
  EXPECT_TRUE(TextOf(1).IsBold());
}

TEST_F(DocxReaderTest, RunPropertiesComeFromDefaultsStylesAndDirectFormatting) {
  // Three layers are set up to overlap: document defaults (Calibri, 22 half-points), Heading1
  // based on Normal, and the character style Emph. Loop is based on itself, so following its
  // parents without a guard would never end.
  const std::string styles =
      "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Calibri\"/><w:sz w:val=\"22\"/></w:rPr></w:rPrDefault>"
      "</w:docDefaults>"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:pPr><w:spacing w:after=\"120\"/></w:pPr>"
      "</w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:basedOn w:val=\"Normal\"/><w:pPr><w:jc w:val=\"center\"/>"
      "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:sz w:val=\"32\"/><w:color w:val=\"FF0000\"/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop\"/></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Emph\"><w:rPr><w:i/><w:u w:val=\"single\"/></w:rPr></w:style>";
  Load(Package("<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Head</w:t></w:r>"
               "<w:r><w:rPr><w:b w:val=\"0\"/><w:rStyle w:val=\"Emph\"/></w:rPr><w:t>emph</w:t></w:r></w:p>"
               "<w:p><w:r><w:rPr><w:strike/><w:highlight w:val=\"yellow\"/><w:vertAlign w:val=\"superscript\"/>"
               "<w:rFonts w:ascii=\"Arial\"/><w:vanish/></w:rPr><w:t>plain</w:t></w:r></w:p>"
               "<w:p><w:pPr><w:pStyle w:val=\"Loop\"/></w:pPr><w:r><w:t>loop</w:t></w:r></w:p>",
               styles));
  // Two runs with different formatting give two items in one paragraph, so the item numbers below
  // are 0 Head, 1 emph, 2 plain and 3 loop.
  ASSERT_EQ(test::Layout(Data), "|Heademph|plain|loop");
  EXPECT_TRUE(TextOf(0).IsBold());
  // Sizes are in half-points: 32 from Heading1 gives 16, which wins over the default 22, that is
  // 11.
  EXPECT_EQ(TextOf(0).GetSize(), 16);
  EXPECT_EQ(TextOf(0).GetColor(), TAlphaColors::Red);
  EXPECT_EQ(TextOf(0).GetFontName(), u"Calibri");
  EXPECT_EQ(ParaOf(0).GetAlignment(), zkaCenter);
  EXPECT_TRUE(ParaOf(0).GetOptions().Contains(zkpoHeading));
  EXPECT_EQ(ParaOf(0).GetSpaceAfter(), 8);  // 120 twips from Normal
  const TZKTextStyle& emph = TextOf(1);
  // A direct w:b with value 0 switches off the bold of Heading1, while the red that nothing
  // overrides still comes through.
  EXPECT_FALSE(emph.IsBold());
  EXPECT_TRUE(emph.IsItalic());
  EXPECT_TRUE(emph.IsUnderline());
  EXPECT_EQ(emph.GetColor(), TAlphaColors::Red);
  const TZKTextStyle& plain = TextOf(2);
  // This paragraph names no style and its run gives no size, so the 22 half-points of the defaults
  // apply; the font is given directly and replaces Calibri.
  EXPECT_EQ(plain.GetSize(), 11);
  EXPECT_EQ(plain.GetFontName(), u"Arial");
  EXPECT_TRUE(plain.IsStrikeOut());
  EXPECT_EQ(plain.GetBackColor(), TAlphaColors::Yellow);
  EXPECT_EQ(plain.GetVShift(), 33);
  EXPECT_TRUE(Data.GetItem(2)->GetHidden());
}

TEST_F(DocxReaderTest, NumberingBecomesListMarkers) {
  // Both w:num entries share abstract list 4, which starts at 3. The second overrides the start
  // with 1. Level 1 has no w:start and counts from 1.
  const std::string numbering =
      "<w:abstractNum w:abstractNumId=\"4\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"3\"/><w:numFmt w:val=\"decimal\"/>"
      "<w:lvlText w:val=\"%1)\"/><w:pPr><w:ind w:left=\"720\" w:hanging=\"360\"/></w:pPr></w:lvl>"
      "<w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"lowerRoman\"/><w:lvlText w:val=\"%1.%2\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"4\"/></w:num>"
      "<w:num w:numId=\"2\"><w:abstractNumId w:val=\"4\"/><w:lvlOverride w:ilvl=\"0\"><w:startOverride w:val=\"1\"/>"
      "</w:lvlOverride></w:num>";
  auto item = [](int Num, int Level, const char* Text) {
    return std::string("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"") + std::to_string(Level) + "\"/><w:numId w:val=\"" +
           std::to_string(Num) + "\"/></w:numPr></w:pPr><w:r><w:t>" + Text + "</w:t></w:r></w:p>";
  };
  Load(Package(item(1, 0, "a") + item(1, 1, "b") + item(1, 0, "c") + item(2, 0, "d") + item(2, 0, "e") +
                   "<w:p><w:pPr><w:numPr><w:numId w:val=\"0\"/></w:numPr></w:pPr><w:r><w:t>none</w:t></w:r></w:p>",
               "", numbering));
  // A marker is an item of its own before the text, so markers have the even numbers 0 to 8.
  // Number id 0 means no list, hence no marker before the last text.
  EXPECT_EQ(test::Layout(Data), "|<marker>a|<marker>b|<marker>c|<marker>d|<marker>e|none");
  EXPECT_EQ(Data.GetMarkerText(0), u"3)");
  // The pattern %1.%2 takes the current number of level 0, still 3, and then the level's own
  // number in lower-case Roman.
  EXPECT_EQ(Data.GetMarkerText(2), u"3.i");
  // The nested item in between does not restart level 0: it goes on from 3 to 4.
  EXPECT_EQ(Data.GetMarkerText(4), u"4)");
  EXPECT_EQ(Data.GetMarkerText(6), u"1)");
  // The start override counts once for the list and not for each paragraph, so the second item
  // gets 2.
  EXPECT_EQ(Data.GetMarkerText(8), u"2)");
  auto* m = static_cast<TZKListMarkerItemInfo*>(Data.GetItem(0));
  const TZKListLevel* level = Style->GetListStyles().GetItem(m->GetListNo())->GetLevel(0);
  // Twips become pixels at 96 to the inch: 720 / 1440 * 96 = 48. The hanging indent pulls the
  // marker back by 360 twips, which leaves 360, or 24 pixels.
  EXPECT_EQ(level->GetLeftIndent(), 48);
  EXPECT_EQ(level->GetMarkerIndent(), 24);
}

TEST_F(DocxReaderTest, TablesWithGridSpanVMergeAndShading) {
  auto tc = [](const std::string& Pr, const std::string& Text) {
    return "<w:tc><w:tcPr>" + Pr + "</w:tcPr><w:p><w:r><w:t>" + Text + "</w:t></w:r></w:p></w:tc>";
  };
  Load(Package("<w:tbl><w:tblGrid><w:gridCol w:w=\"1440\"/><w:gridCol w:w=\"720\"/><w:gridCol w:w=\"720\"/></w:tblGrid>"
               "<w:tr>" + tc("<w:gridSpan w:val=\"2\"/>", "a") + tc("<w:vMerge w:val=\"restart\"/>", "b") + "</w:tr>"
               "<w:tr>" + tc("<w:shd w:val=\"clear\" w:fill=\"00FF00\"/><w:vAlign w:val=\"bottom\"/>", "c") +
               tc("", "d") + tc("<w:vMerge/>", "") + "</w:tr>"
               "<w:tr><w:trPr><w:gridBefore w:val=\"1\"/></w:trPr>" + tc("", "e") + "</w:tr></w:tbl>"
               "<w:p><w:r><w:t>after</w:t></w:r></w:p>"));
  ASSERT_EQ(test::Layout(Data), "|<table>|after");
  auto* t = static_cast<TZKTableItemInfo*>(Data.GetItem(0));
  // Cell a spans two columns; b starts a vertical merge that the bare w:vMerge in the next row
  // continues. In the last row gridBefore skips column 0, so e lands in column 1, and the
  // positions without a w:tc come out as empty cells.
  EXPECT_EQ(test::Grid(*t), "a1x2 . b2x1 | c d . | _ e _");
  // The fill 00FF00 is Lime among the named colours; Green is the darker 008000.
  EXPECT_EQ(t->GetCells(1, 0)->GetColor(), TAlphaColors::Lime);
  EXPECT_EQ(t->GetCells(1, 0)->GetVAlign(), zkcvaBottom);
  EXPECT_EQ(t->GetColWidth(0), 96);
}

TEST_F(DocxReaderTest, PicturesComeFromTheMediaParts) {
  const std::vector<uint8_t> png = test::Png();
  // Extents are in EMU, 9525 to a pixel at 96 to the inch: 190500 / 9525 = 20 and 285750 / 9525 =
  // 30.
  const std::string drawing =
      "<w:drawing><wp:inline><wp:extent cx=\"190500\" cy=\"285750\"/><wp:docPr id=\"1\" name=\"p\" descr=\"dot\"/>"
      "<a:graphic><a:graphicData><a:blip r:embed=\"rId9\"/></a:graphicData></a:graphic></wp:inline></w:drawing>";
  Load(Package("<w:p><w:r><w:t>x</w:t>" + drawing +
                   "</w:r><w:r><w:pict><v:shape><v:imagedata r:id=\"rId9\"/></v:shape></w:pict></w:r>"
                   "<w:r><w:drawing><a:blip r:embed=\"missing\"/></w:drawing></w:r></w:p>",
               "", "", {{"word/media/pic.png", std::string(png.begin(), png.end())}}));
  // The drawing and the older VML picture both resolve rId9. The third names a relationship that
  // does not exist and is left out without an error.
  ASSERT_EQ(test::Layout(Data), "|x<pic><pic>");
  auto* pic = static_cast<TZKGraphicItemInfo*>(Data.GetItem(1));
  ASSERT_NE(pic->GetGraphic(), nullptr);
  // The graphic keeps the encoded bytes of the part as they were, with no decoding and encoding
  // again.
  EXPECT_EQ(pic->GetGraphic()->GetEncodedBytes(), png);
  EXPECT_EQ(pic->GetImageWidth(), 20);
  EXPECT_EQ(pic->GetImageHeight(), 30);
  EXPECT_EQ(pic->GetAlt(), u"dot");
}

TEST_F(DocxReaderTest, PageBreaksSplitParagraphs) {
  Load(Package("<w:p><w:r><w:t>one</w:t><w:br w:type=\"page\"/><w:t>two</w:t></w:r></w:p>"
               "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p><w:p><w:r><w:t>three</w:t></w:r></w:p>"
               "<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>four</w:t></w:r></w:p>"));
  // The break inside the first paragraph cuts it in two. The paragraph that holds nothing but a
  // break leaves no empty item; its break moves to the text that follows.
  ASSERT_EQ(test::Layout(Data), "|one|two|three|four");
  EXPECT_FALSE(Data.GetItem(0)->GetPageBreakBefore());
  EXPECT_TRUE(Data.GetItem(1)->GetPageBreakBefore());
  EXPECT_TRUE(Data.GetItem(2)->GetPageBreakBefore());
  EXPECT_TRUE(Data.GetItem(3)->GetPageBreakBefore());
}

TEST_F(DocxReaderTest, WrappedContentIsReadAndDeletionsAndFieldCodesAreNot) {
  Load(Package("<w:sdt><w:sdtContent><w:p><w:hyperlink r:id=\"x\"><w:r><w:t>link</w:t></w:r></w:hyperlink>"
               "<w:ins><w:r><w:t>+ins</w:t></w:r></w:ins><w:del><w:r><w:delText>gone</w:delText></w:r></w:del>"
               "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
               "<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>1</w:t></w:r>"
               "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p></w:sdtContent></w:sdt>"));
  // The link text is kept although its relationship is missing. Of the page field only the result
  // 1 is read, not the instruction PAGE.
  EXPECT_EQ(test::Layout(Data), "|link+ins1");
}

struct TBadCase {
  std::string Bytes;
  const char16_t* Message;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from DocxReaderTest.
class DocxMalformedTest : public DocxReaderTest, public ::testing::WithParamInterface<TBadCase> {};

TEST_P(DocxMalformedTest, RaisesAndLeavesTheTargetAsItWas) {
  Data.AddNLW(u"kept", 0, 0);
  const int texts = Style->GetTextStyles().GetCount();
  try {
    Load(GetParam().Bytes);
    // FAIL records the failure and returns from the test, so the checks after the catch do not run
    // when nothing was raised.
    FAIL() << "no error";
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), GetParam().Message);
  }
  // A failed load must leave neither items nor text styles behind, even when the fault shows up
  // after the package itself could be opened.
  EXPECT_EQ(test::Layout(Data), "|kept");
  EXPECT_EQ(Style->GetTextStyles().GetCount(), texts);
}

// The third case has no relationships, yet its document part is still found and parsed. Offset 27
// is the name in the closing body tag: 12 + 8 + 5 characters of opening tags, then two for the
// bracket and slash. The fourth is well-formed but has no body.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocxMalformedTest,
    ::testing::Values(
        TBadCase{"not a zip at all", u"Not a DocX document"},
        TBadCase{test::MakeZip({{"other.txt", "x"}}), u"Not a DocX document"},
        TBadCase{test::MakeZip({{"word/document.xml", "<w:document><w:body><w:p></w:body>"}}),
                 u"Invalid DocX XML in word/document.xml: Start-end tags mismatch at offset 27"},
        TBadCase{test::MakeZip({{"_rels/.rels", kPackageRels}, {"word/document.xml", "<w:document/>"}}),
                 u"Not a DocX document"}));

TEST_F(DocxReaderTest, DeepNestingAndOversizedPartsAreRefused) {
  // The XML is well-formed, so the refusal comes from the depth alone: 300 tables within one
  // another, each adding a table, a row and a cell.
  std::string nested;
  for (int i = 0; i < 300; ++i) nested += "<w:tbl><w:tr><w:tc>";
  nested += "<w:p/>";
  for (int i = 0; i < 300; ++i) nested += "</w:tc></w:tr></w:tbl>";
  try {
    Load(Package(nested));
    FAIL() << "no error";
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"DocX nested too deeply");
  }
  // A part that inflates beyond the bound, whatever its size.
  const std::string huge(size_t(65) << 20, ' ');
  // The part holds 68,157,440 spaces and no XML, so getting the size message shows that the size
  // is checked before the parser sees the text.
  try {
    Load(test::MakeZip({{"_rels/.rels", kPackageRels}, {"word/document.xml", huge}}));
    FAIL() << "no error";
  } catch (const EScrivaneError& e) {
    EXPECT_EQ(e.Message(), u"DocX part too large: word/document.xml");
  }
  EXPECT_EQ(Data.GetItemCount(), 0);
}

TEST_F(DocxReaderTest, DetectsPackages) {
  const std::string docx = Package("<w:p/>");
  EXPECT_TRUE(ZKIsDocXData(reinterpret_cast<const uint8_t*>(docx.data()), docx.size()));
  // A valid archive is not enough; it has to hold a document. The last check passes a length of 2,
  // too short for any archive, though it begins with the zip letters.
  const std::string other = test::MakeZip({{"a.txt", "x"}});
  EXPECT_FALSE(ZKIsDocXData(reinterpret_cast<const uint8_t*>(other.data()), other.size()));
  EXPECT_FALSE(ZKIsDocXData(reinterpret_cast<const uint8_t*>("PK"), 2));
}

}  // namespace
}  // namespace zk
