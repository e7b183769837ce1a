// Hyperlinks in the exports: which targets are written as links (one rule
// for HTML, RTF and DocX), and the form each format gives them. A refused
// target keeps its text without the link.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <string>

#include "DocFormatTestSupport.h"
#include "scrivane/DocExport.h"
#include "scrivane/DocxWriter.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/RtfReader.h"
#include "scrivane/RtfWriter.h"

namespace zk {
namespace {

// Checks the link rule and the percent encoding on their own, then their effect in whole exports.
// For the exports, Build fills a document with a linked run and a linked picture, and Html, Rtf or
// Docx saves it to memory and returns the result for searching. Build has to run before any of
// these. Each format is tried with an ordinary address and a refused one, and RTF and DocX also
// with a fragment.
struct TTargetCase {
  const char16_t* Target;
  bool Safe;
};

class LinkTargetRuleTest : public ::testing::TestWithParam<TTargetCase> {};

TEST_P(LinkTargetRuleTest, OnlySafeSchemesAndRelativeReferencesAreLinks) {
  EXPECT_EQ(ZKIsSafeLinkTarget(GetParam().Target), GetParam().Safe) << UTF8Encode(GetParam().Target);
}

// The scheme is compared without regard to case, and blanks around a target do not matter. A colon
// counts as a scheme mark only before any slash, question mark or hash, so "dir/a:b" and "?q=a:b"
// are relative references. Control characters in front of or inside a scheme do not hide it, "c:"
// reads as a scheme that is not allowed, and an empty or blank target is no link.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkTargetRuleTest,
    ::testing::Values(TTargetCase{u"http://example.invalid/", true}, TTargetCase{u"HTTPS://example.invalid/a", true},
                      TTargetCase{u"mailto:someone@example.invalid", true}, TTargetCase{u"ftp://example.invalid/f", true},
                      TTargetCase{u"page.html", true}, TTargetCase{u"../up/page.html?x=1", true},
                      TTargetCase{u"#top", true}, TTargetCase{u"?q=a:b", true}, TTargetCase{u"dir/a:b", true},
                      TTargetCase{u"//example.invalid/x", true}, TTargetCase{u"  http://example.invalid/ ", true},
                      TTargetCase{u"javascript:alert(1)", false}, TTargetCase{u"JavaScript:alert(1)", false},
                      TTargetCase{u" \x01javascript:alert(1)", false}, TTargetCase{u"java\tscript:alert(1)", false},
                      TTargetCase{u"java\nscript:alert(1)", false}, TTargetCase{u"vbscript:msgbox", false},
                      TTargetCase{u"data:text/html,<script>alert(1)</script>", false},
                      TTargetCase{u"file:///etc/passwd", false}, TTargetCase{u"c:\\windows", false},
                      TTargetCase{u"", false}, TTargetCase{u"   ", false}));

// Blanks, controls, bytes outside ASCII and the caller's extra bytes become
// "%XX"; everything else stays as it is.
TEST(PercentEncodeTest, EncodesBlanksControlsHighBytesAndTheExtraBytes) {
  struct TCase {
    std::string In, Extra, Out;
  };
  // Strings holding a zero byte need an explicit length, or they would end at that byte. A percent
  // sign stays unless the caller lists it, so text that is already encoded is not encoded twice:
  // "%g" stays "%g" with the fifth case's extras and becomes "%25g" with the sixth's.
  const TCase cases[] = {
      {"https://example.invalid/a?b=c#d", "", "https://example.invalid/a?b=c#d"},
      {std::string("a b\tc\x7F\x01", 7), "", "a%20b%09c%7F%01"},
      {std::string("a\0b", 3), "", "a%00b"},
      {"\xC3\xA9t\xC3\xA9", "", "%C3%A9t%C3%A9"},
      {"a\"b\\c'd(e)f%g#h?i", "\"\\", "a%22b%5Cc'd(e)f%g#h?i"},
      {"a\"b\\c'd(e)f%g#h?i", "'\"()\\%#?", "a%22b%5Cc%27d%28e%29f%25g%23h%3Fi"},
      {"", "%", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(ZKPercentEncode(c.In, c.Extra), c.Out) << c.In;
}

// A paragraph "before <link> after" whose middle run is in a jump style with
// the given target, and a picture linked to the same target.
class LinkExportTest : public ::testing::Test, public test::TDocFixture {
 protected:
  void Build(const char16_t* Target) {
    TZKTextStyle* link = Style->GetTextStyles().Add();
    link->SetJump(true);
    link->SetStyle({zkfsUnderline});
    // Add appends, so the new style's index is the count less one.
    const int linkStyle = Style->GetTextStyles().Count() - 1;
    Data.AddNLW(u"before ", 0, 0);
    // Paragraph number -1 continues the current paragraph, while 0 starts one. The three runs
    // therefore share a line, and the link stands between plain text on both sides.
    Data.AddNLW(u"the link", linkStyle, -1)->SetTarget(Target);
    Data.AddNLW(u" after", 0, -1);
    Data.AddPicture(u"", TZKGraphicHandler::CreateFromBytes(test::Png()), 0, zkvaBaseline)->SetTarget(Target);
  }
  std::string Html() {
    TBytesStream s;
    TZKHTMLSavingData sd;
    SaveHTML(Data, s, sd);
    const TBytes b = s.GetBytes();
    return std::string(b.begin(), b.end());
  }
  std::string Rtf() {
    TBytesStream s;
    SaveRTF(Data, s);
    const TBytes b = s.GetBytes();
    return std::string(b.begin(), b.end());
  }
  // A DocX file is a zip archive. The result maps each part's name to its unpacked content, so
  // tests can look up one part by its path.
  std::map<std::string, std::string> Docx() {
    TBytesStream s;
    SaveDocX(Data, s);
    const TBytes b = s.GetBytes();
    std::map<std::string, std::string> parts;
    for (auto& [name, data] : test::ReadZip(std::string(b.begin(), b.end()))) parts[name] = data;
    return parts;
  }
};

TEST_F(LinkExportTest, HtmlWritesSafeTargetsAsLinks) {
  Build(u"https://example.invalid/a b");
  const std::string h = Html();
  // The blank in the target becomes "%20". The run and the picture each get a link element of
  // their own, and only the run's carries the style class.
  EXPECT_NE(h.find("<a class=\"ts3\" href=\"https://example.invalid/a%20b\">the link</a>"), std::string::npos) << h;
  EXPECT_NE(h.find("<a href=\"https://example.invalid/a%20b\"><img "), std::string::npos) << h;
}

TEST_F(LinkExportTest, HtmlKeepsTheTextOfRefusedTargetsWithoutTheLink) {
  Build(u"javascript:alert(1)");
  const std::string h = Html();
  // Nothing of the refused target may remain, not even as plain text. The run falls back to a span
  // with the same style class, and the picture is written without a link around it.
  EXPECT_EQ(h.find("javascript"), std::string::npos) << h;
  EXPECT_EQ(h.find("<a "), std::string::npos) << h;
  EXPECT_NE(h.find("<span class=\"ts3\">the link</span>"), std::string::npos) << h;
  EXPECT_NE(h.find("<img "), std::string::npos) << h;
}

TEST_F(LinkExportTest, RtfWritesHyperlinkFields) {
  Build(u"https://example.invalid/a b\"{c}\\");
  const std::string r = Rtf();
  // The address stands in quotes inside the field, so a quote or backslash in it would break the
  // field code and is percent-encoded as %22 or %5C. Braces are group marks in RTF and get a
  // backslash escape instead.
  EXPECT_NE(r.find("{\\field{\\*\\fldinst{HYPERLINK \"https://example.invalid/a%20b%22\\{c\\}%5C\"}}{\\fldrslt{"),
            std::string::npos)
      << r;
  // The three braces close the run's group, the field result and the field, in that order.
  EXPECT_NE(r.find(" the link}}}"), std::string::npos) << r;
  // Read back, the text is whole.
  TCustomZKData back;
  TZKStyle style;
  back.SetZKStyle(&style);
  TBytesStream s;
  SaveRTF(Data, s);
  // Saving leaves the stream at its end, so it is wound back before reading.
  s.SetPosition(0);
  LoadRTFIntoZKData(s, back);
  // The link comes back as an item of its own, so the sentence is joined from the first three
  // items.
  EXPECT_EQ(UTF8Encode(back.GetItem(0)->GetItemText() + back.GetItem(1)->GetItemText() +
                       back.GetItem(2)->GetItemText()),
            "before the link after");
}

TEST_F(LinkExportTest, RtfWritesFragmentsAsLocations) {
  Build(u"#totals");
  // A fragment uses the field's \l switch, which names a place within the document, and loses its
  // hash. The switch's backslash is itself escaped in RTF, so two of them stand in the output.
  EXPECT_NE(Rtf().find("{\\field{\\*\\fldinst{HYPERLINK \\\\l \"totals\"}}"), std::string::npos) << Rtf();
}

TEST_F(LinkExportTest, RtfKeepsTheTextOfRefusedTargetsWithoutTheLink) {
  Build(u"javascript:alert(1)");
  const std::string r = Rtf();
  EXPECT_EQ(r.find("\\field"), std::string::npos) << r;
  EXPECT_EQ(r.find("javascript"), std::string::npos) << r;
  // A single closing brace follows the text here: the run has only its own group and no field
  // around it.
  EXPECT_NE(r.find(" the link}"), std::string::npos) << r;
}

TEST_F(LinkExportTest, DocxWritesHyperlinksWithExternalRelationships) {
  Build(u"https://example.invalid/a b&c");
  const auto parts = Docx();
  const std::string& doc = parts.at("word/document.xml");
  const std::string& rels = parts.at("word/_rels/document.xml.rels");
  // Each part except the images must parse as XML. The ampersand in the target would make a part
  // unreadable if it were written without escaping.
  for (const auto& [name, data] : parts) {
    if (name.find("media/") != std::string::npos) continue;
    pugi::xml_document x;
    EXPECT_TRUE(x.load_buffer(data.data(), data.size())) << name;
  }
  pugi::xml_document x;
  ASSERT_TRUE(x.load_string(doc.c_str()));
  // pugixml matches the prefixed name as written, so no namespace has to be registered for this
  // query.
  const pugi::xpath_node_set links = x.select_nodes("//w:hyperlink");
  ASSERT_EQ(links.size(), 2u) << doc;
  EXPECT_EQ(std::string(links[0].node().child("w:r").child("w:t").text().get()), "the link");
  EXPECT_FALSE(links[1].node().select_node(".//w:drawing").node().empty());
  // The document holds only a relationship id; the address itself stands in the rels part and is
  // looked up there by this id.
  const std::string id = links[0].node().attribute("r:id").value();
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(std::string(links[1].node().attribute("r:id").value()), id);  // one relationship per target
  pugi::xml_document r;
  ASSERT_TRUE(r.load_string(rels.c_str()));
  const pugi::xml_node rel = r.select_node(("//Relationship[@Id='" + id + "']").c_str()).node();
  ASSERT_FALSE(rel.empty()) << rels;
  EXPECT_EQ(std::string(rel.attribute("Type").value()),
            "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink");
  // The parser has already decoded the XML escape, so the ampersand is compared as a plain
  // character. It is not percent-encoded, unlike the blank.
  EXPECT_EQ(std::string(rel.attribute("Target").value()), "https://example.invalid/a%20b&c");
  EXPECT_EQ(std::string(rel.attribute("TargetMode").value()), "External");
}

TEST_F(LinkExportTest, DocxWritesFragmentsAsAnchors) {
  Build(u"#totals");
  // Docx returns a temporary map, so the part is copied into a string. A reference would dangle
  // after this line.
  const std::string doc = Docx().at("word/document.xml");
  // The tag closes right after the anchor, so a fragment carries no relationship id, and the hash
  // is dropped.
  EXPECT_NE(doc.find("<w:hyperlink w:anchor=\"totals\">"), std::string::npos) << doc;
}

TEST_F(LinkExportTest, DocxKeepsTheTextOfRefusedTargetsWithoutTheLink) {
  Build(u"javascript:alert(1)");
  const auto parts = Docx();
  // Both places are checked: the document must have no link element, and the relationships must
  // not keep the refused address either.
  EXPECT_EQ(parts.at("word/document.xml").find("hyperlink"), std::string::npos);
  EXPECT_EQ(parts.at("word/_rels/document.xml.rels").find("javascript"), std::string::npos);
  EXPECT_NE(parts.at("word/document.xml").find(">the link</w:t>"), std::string::npos);
}

}  // namespace
}  // namespace zk
