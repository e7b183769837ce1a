// The DocX writer: the package, well-formed parts, pictures with their
// counters and relationships, the export helpers, item hooks, and round
// trips through the DocX reader.
#include "scrivane/DocxWriter.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "DocFormatTestSupport.h"
#include "rtl/SysUtils.h"
#include "scrivane/DocExport.h"
#include "scrivane/DocxReader.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/HtmlReader.h"

namespace zk {
namespace {

// Saves documents to memory and examines the package from both sides. SavedDocX gives the archive
// as a string, Parts unpacks it into a map from part name to content, and the tests search the XML
// for exact fragments or parse it with pugixml. Round trips load the same bytes into a second
// fixture and compare the two documents. A few tests call the export helpers directly, and two
// check how items and the host take part in saving through the shared counters and a global hook.
std::string SavedDocX(TCustomZKData& D) {
  TBytesStream s;
  SaveDocX(D, s);
  const TBytes b = s.GetBytes();
  return std::string(b.begin(), b.end());
}

// The map drops the archive's order, and of two entries with one name the later wins. Callers use
// at(), which throws and so fails the test when a part is absent.
std::map<std::string, std::string> Parts(const std::string& Package) {
  std::map<std::string, std::string> out;
  for (auto& [name, data] : test::ReadZip(Package)) out[name] = data;
  return out;
}

class DocxWriterTest : public ::testing::Test, public test::TDocFixture {};

TEST_F(DocxWriterTest, PackageHasItsPartsAsWellFormedXml) {
  test::BuildSample(Data, *Style);
  const auto parts = Parts(SavedDocX(Data));
  for (const char* name : {"[Content_Types].xml", "_rels/.rels", "word/document.xml", "word/styles.xml",
                           "word/numbering.xml", "word/_rels/document.xml.rels", "word/media/img1.png",
                           "docProps/core.xml", "docProps/app.xml"})
    EXPECT_EQ(parts.count(name), 1u) << name;
  for (const auto& [name, data] : parts) {
    if (name.find("media/") != std::string::npos) continue;
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(data.data(), data.size())) << name;
  }
  const std::vector<uint8_t> png = test::Png();
  EXPECT_EQ(parts.at("word/media/img1.png"), std::string(png.begin(), png.end()));
  const std::string& types = parts.at("[Content_Types].xml");
  EXPECT_NE(types.find("<Default Extension=\"png\" ContentType=\"image/png\"/>"), std::string::npos);
  EXPECT_NE(types.find("PartName=\"/word/numbering.xml\""), std::string::npos);
  const std::string& rels = parts.at("word/_rels/document.xml.rels");
  EXPECT_NE(rels.find("Id=\"prId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                      "Target=\"media/img1.png\""),
            std::string::npos);
  const std::string& doc = parts.at("word/document.xml");
  EXPECT_NE(doc.find("<a:blip r:embed=\"prId1\"/>"), std::string::npos);
  EXPECT_NE(doc.find("<w:gridSpan w:val=\"2\"/>"), std::string::npos);
  EXPECT_NE(doc.find("<w:vMerge w:val=\"restart\"/>"), std::string::npos);
  EXPECT_NE(doc.find("<w:vMerge/>"), std::string::npos);
  EXPECT_NE(doc.find("<w:pageBreakBefore/>"), std::string::npos);
  EXPECT_NE(doc.find("<w:vanish/>"), std::string::npos);
  EXPECT_NE(doc.find("<w:numId w:val=\"3\"/>"), std::string::npos);  // the restarted list
  EXPECT_NE(parts.at("word/numbering.xml").find("<w:startOverride w:val=\"7\"/>"), std::string::npos);
}

TEST_F(DocxWriterTest, EmptyDocumentIsAValidPackage) {
  // The document is made apart from the fixture and gets no style here, so saving has to work
  // without one. With no list there is no numbering part either.
  TCustomZKData empty;
  const auto parts = Parts(SavedDocX(empty));
  ASSERT_EQ(parts.count("word/document.xml"), 1u);
  EXPECT_EQ(parts.count("word/numbering.xml"), 0u);
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(parts.at("word/document.xml").c_str()));
}

TEST_F(DocxWriterTest, TextIsMadeXml) {
  // XML 1.0 does not allow the character U+0001, even escaped, so it is dropped, while the tab
  // stays. The last letter becomes its two UTF-8 bytes.
  EXPECT_EQ(ZK_MakeOOXMLStrW(u"a<b>&\"c\"'\x01\t\u00e9"), "a&lt;b&gt;&amp;&quot;c&quot;&apos;\t\xc3\xa9");
  // U+FFFE and U+FFFF are likewise outside what XML permits, and one of them would make the whole
  // part unreadable.
  EXPECT_EQ(ZK_MakeOOXMLStrW(u"\uFFFE\uFFFFx"), "x");
}

// Long texts are made XML a stretch at a time: a surrogate pair at any seam
// (also one parted by characters XML cannot hold, which are dropped) stays
// whole, and nothing is lost or repeated, on its own and in a saved body.
TEST_F(DocxWriterTest, LongTextsAreMadeXmlWholeAcrossStretches) {
  UnicodeString text;
  std::string expected;
  for (int k = 0; k < 90; ++k) {
    const size_t run = 505 + static_cast<size_t>(k % 11);
    text += UnicodeString(run, u'a');
    text += u"\U0001F600";
    text += u'\xD83D';
    text += u'\x0001';
    text += u'\xFFFF';
    text += u'\xDE00';
    text += u"<'\u00E9";
    expected += std::string(run, 'a') + "\xF0\x9F\x98\x80\xF0\x9F\x98\x80&lt;&apos;\xC3\xA9";
  }
  EXPECT_EQ(ZK_MakeOOXMLStrW(text), expected);
  Data.AddNLW(text, 0, 0);
  EXPECT_NE(Parts(SavedDocX(Data)).at("word/document.xml").find(expected), std::string::npos);
}

TEST_F(DocxWriterTest, ColoursAsHex) {
  // The first two digits of the value are the alpha and are left out. The flag chooses between the
  // bare OOXML form and the one with a hash sign.
  EXPECT_EQ(ZK_GetColorHex(0xFF12AB34, true), "12AB34");
  EXPECT_EQ(ZK_GetColorHex(0xFF12AB34, false), "#12AB34");
  // A value of 0 is fully transparent and has no hexadecimal form; it becomes a keyword, which
  // differs between the two forms.
  EXPECT_EQ(ZK_GetColorHex(0, true), "auto");
  EXPECT_EQ(ZK_GetColorHex(0, false), "transparent");
}

TEST_F(DocxWriterTest, SaveDocXImageWritesAnInlineOrFloatingDrawing) {
  TBytesStream s;
  // Sizes are in EMU, so 952500 by 476250 is 100 by 50 pixels. The 7 becomes the docPr id, and the
  // 9525 after it is the width of the red border, one pixel.
  ZK_SaveDocXImage(s, "img2.png", "prId2", u"", u"a \"shape\"", 952500, 476250, zkvaBaseline, 0, 9525, 7, 9525,
                   TAlphaColors::Red, 0, 0);
  TBytes b = s.GetBytes();
  const std::string inl(b.begin(), b.end());
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // drawing begins with this text.
  EXPECT_EQ(inl.rfind("<w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"9525\" distR=\"9525\">"
                      "<wp:extent cx=\"952500\" cy=\"476250\"/>",
                      0),
            0u);
  EXPECT_NE(inl.find("<wp:docPr id=\"7\" name=\"img2.png\" descr=\"a &quot;shape&quot;\"/>"), std::string::npos);
  EXPECT_NE(inl.find("<a:blip r:embed=\"prId2\"/>"), std::string::npos);
  EXPECT_NE(inl.find("<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"), std::string::npos);
  pugi::xml_document doc;
  const std::string wrapped = "<r xmlns:w=\"w\" xmlns:wp=\"wp\" xmlns:r=\"r\">" + inl + "</r>";
  EXPECT_TRUE(doc.load_string(wrapped.c_str()));

  TBytesStream f;
  // Alignment to the right makes the drawing a floating anchor instead of an inline one, and a
  // border width of 0 leaves the outline out altogether.
  ZK_SaveDocXImage(f, "img1.png", "prId1", u"T", u"", 10, 10, zkvaRight, 0, 0, 1, 0, 0, 0, 0);
  b = f.GetBytes();
  const std::string anchor(b.begin(), b.end());
  EXPECT_NE(anchor.find("<wp:anchor "), std::string::npos);
  EXPECT_NE(anchor.find("<wp:align>right</wp:align>"), std::string::npos);
  EXPECT_NE(anchor.find("title=\"T\""), std::string::npos);
  EXPECT_EQ(anchor.find("<a:ln"), std::string::npos);
}

// An item that writes itself as a picture through the saving data, the way
// shapes do.
class TBadgeItem : public TZKRectItemInfo, public IZKOOXMLItemExport {
  ZK_CLASS(TBadgeItem, TZKRectItemInfo)
  explicit TBadgeItem(TCustomZKData* D) : TZKRectItemInfo(D) { SetStyleNo(-301); }
  void SaveOOXML(TStream& S, TCustomZKData* D, int ItemNo, TZKDocXSavingData& SD, bool HiddenParent) override {
    // Both counters go up before they are used, so numbering starts at 1. The writer's own
    // pictures draw on the same counters; skipping this step would give two pictures one name or
    // one id.
    SD.SetPictureCounter(SD.GetPictureCounter() + 1);
    SD.SetObjectCounter(SD.GetObjectCounter() + 1);
    const std::string name = "img" + std::to_string(SD.GetPictureCounter()) + ".png";
    // This has to come before the id is built below, because the id is the length of the list
    // after the addition: the first image gets prId1.
    SD.GetCurCatalog()->GetImages().push_back(name);
    auto g = TZKGraphicHandler::CreateFromBytes(test::Png());
    // Hands over the bytes that end up as the media part under this name; the drawing only refers
    // to them.
    SD.AddGraphic(name, *g);
    ZK_SaveDocXImage(S, ZK_MakeOOXMLStrW(UTF8ToString(name)),
                     "prId" + std::to_string(SD.GetCurCatalog()->GetImages().size()), u"", u"", 19050, 28575,
                     zkvaBaseline, 0, 0, SD.GetObjectCounter(), 0, 0, 0, 0);
  }
  // The writer puts this text into the w:rPr of the run that holds the item's drawing.
  std::string GetAdditionalOOXMLRunProperties(TCustomZKData*, int, TZKDocXSavingData&) override {
    return "<w:bdr w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"FF0000\"/>";
  }
};

TEST_F(DocxWriterTest, ItemsWriteThemselvesAndShareTheCounters) {
  // A badge, an ordinary picture and a second badge follow one another, so the second badge must
  // get number 3 as name, relationship and object id. That holds only if the picture between them
  // advanced the same counters.
  Data.AddNLW(u"a", 0, 0);
  auto badge = std::make_unique<TBadgeItem>(&Data);
  badge->SetSameAsPrev(true);
  Data.AddItem(u"", std::move(badge));
  Data.AddPicture(u"", TZKGraphicHandler::CreateFromBytes(test::Png()), -1, zkvaBaseline);
  auto second = std::make_unique<TBadgeItem>(&Data);
  second->SetSameAsPrev(true);
  Data.AddItem(u"", std::move(second));
  const auto parts = Parts(SavedDocX(Data));
  const std::string& doc = parts.at("word/document.xml");
  EXPECT_NE(doc.find("<w:r><w:rPr><w:bdr w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"FF0000\"/></w:rPr>"
                     "<w:drawing>"),
            std::string::npos);
  EXPECT_NE(doc.find("name=\"img3.png\""), std::string::npos);
  EXPECT_NE(doc.find("<a:blip r:embed=\"prId3\"/>"), std::string::npos);
  EXPECT_NE(doc.find("<wp:docPr id=\"3\""), std::string::npos);
  for (const char* m : {"word/media/img1.png", "word/media/img2.png", "word/media/img3.png"}) EXPECT_EQ(parts.count(m), 1u) << m;
  pugi::xml_document x;
  EXPECT_TRUE(x.load_string(doc.c_str()));
}

TEST_F(DocxWriterTest, HostGivesObjectIdentifiersAndDescriptions) {
  Data.AddPicture(u"", TZKGraphicHandler::CreateFromBytes(test::Png()), 0, zkvaBaseline)->SetAlt(u"alt");
  // The hook gets the properties already filled in: the description holds the picture's alt text,
  // which is why appending gives "alt (item 0)". The identifier replaces the counter's number.
  ZKObjectPropertiesForSaving() = [](TCustomZKData&, int ItemNo, TZKSaveFormat Format, TZKObjectExportProperties& P) {
    if (Format == zksfDocX) {
      P.Identifier = u"40";
      P.Description += u" (item " + IntToStr(ItemNo) + u")";
    }
  };
  const auto parts = Parts(SavedDocX(Data));
  // The hook is shared by the whole process and has to be cleared, or later tests in the same run
  // would save with id 40.
  ZKObjectPropertiesForSaving() = nullptr;
  EXPECT_NE(parts.at("word/document.xml").find("<wp:docPr id=\"40\" name=\"img1.png\" descr=\"alt (item 0)\"/>"),
            std::string::npos);
}

// The docPr ids of the drawings of document.xml, in order.
std::vector<std::string> DrawingIds(const std::string& Doc) {
  std::vector<std::string> ids;
  const std::string key = "<wp:docPr id=\"";
  for (size_t at = Doc.find(key); at != std::string::npos; at = Doc.find(key, at + 1)) {
    const size_t from = at + key.size();
    ids.push_back(Doc.substr(from, Doc.find('"', from) - from));
  }
  return ids;
}

// The host's identifiers are kept where no other drawing has them already:
// a repeated one, or one the numbering gave out before, gives way to a free
// number, so that every drawing of the document has an id of its own.
TEST_F(DocxWriterTest, DrawingIdsStayUniqueWhenTheHostRepeatsOne) {
  for (int i = 0; i < 5; ++i) Data.AddPicture(u"", TZKGraphicHandler::CreateFromBytes(test::Png()), 0, zkvaBaseline);
  const std::vector<UnicodeString> given = {u"40", u"40", u"", u"1", u"41"};
  ZKObjectPropertiesForSaving() = [&](TCustomZKData&, int ItemNo, TZKSaveFormat, TZKObjectExportProperties& P) {
    P.Identifier = given[static_cast<size_t>(ItemNo)];
  };
  const auto parts = Parts(SavedDocX(Data));
  ZKObjectPropertiesForSaving() = nullptr;
  EXPECT_EQ(DrawingIds(parts.at("word/document.xml")), (std::vector<std::string>{"40", "41", "42", "1", "2"}));
}

TEST_F(DocxWriterTest, RoundTripKeepsTextStylesListsTablesAndPictures) {
  test::BuildSample(Data, *Style);
  const std::string docx = SavedDocX(Data);
  test::TDocFixture back;
  LoadDocXBytesIntoZKData(reinterpret_cast<const uint8_t*>(docx.data()), docx.size(), back.Data);
  test::ExpectSameDocument(Data, back.Data);
  const int texts = back.Style->GetTextStyles().GetCount();
  const int paras = back.Style->GetParaStyles().GetCount();
  // Loading the same package again must find the styles made by the first load and reuse them, so
  // the counts stay as they were.
  LoadDocXBytesIntoZKData(reinterpret_cast<const uint8_t*>(docx.data()), docx.size(), back.Data);
  EXPECT_EQ(back.Style->GetTextStyles().GetCount(), texts);
  EXPECT_EQ(back.Style->GetParaStyles().GetCount(), paras);
}

TEST_F(DocxWriterTest, NestedTablesRoundTrip) {
  auto inner = TZKTableItemInfo::CreateEx(1, 2, &Data);
  inner->GetCells(0, 0)->SetItemTextW(0, u"x");
  inner->GetCells(0, 1)->SetItemTextW(0, u"y");
  auto outer = TZKTableItemInfo::CreateEx(1, 1, &Data);
  outer->GetCells(0, 0)->SetItemTextW(0, u"out");
  outer->GetCells(0, 0)->AddItem(u"", std::move(inner));
  Data.AddItem(u"", std::move(outer));
  auto second = TZKTableItemInfo::CreateEx(1, 1, &Data);
  second->GetCells(0, 0)->SetItemTextW(0, u"next");
  Data.AddItem(u"", std::move(second));
  const std::string docx = SavedDocX(Data);
  test::TDocFixture back;
  LoadDocXBytesIntoZKData(reinterpret_cast<const uint8_t*>(docx.data()), docx.size(), back.Data);
  // The empty paragraph that keeps two tables apart is the only addition.
  ASSERT_EQ(test::Layout(back.Data), "|<table>||<table>");
  auto* t = static_cast<TZKTableItemInfo*>(back.Data.GetItem(0));
  // WordprocessingML wants a paragraph at the end of a cell, even after a nested table. It must
  // not come back as an extra empty item.
  EXPECT_EQ(test::Layout(*t->GetCells(0, 0)), "|out|<table>");
  EXPECT_EQ(test::Grid(*static_cast<TZKTableItemInfo*>(t->GetCells(0, 0)->GetItem(1))), "x y");
}


// Borders are stated once for the table; a cell says its own only where it
// differs from the table's.
TEST_F(DocxWriterTest, TableBordersAreStatedOnceUnlessACellDiffers) {
  auto t = TZKTableItemInfo::CreateEx(2, 2, &Data);
  // With a table border of 0, the outer edges have to be taken from the cell border set on the
  // next lines.
  t->SetBorderWidth(0);
  t->SetCellBorderWidth(1);
  t->SetCellBorderColor(0xFF112233u);
  t->GetCells(0, 1)->SetVisibleBorder(zkbsdTop, false);
  t->GetCells(1, 0)->SetBorderColor(0xFF445566u);
  t->GetCells(1, 1)->SetBorderColor(0xFF112233u);  // the table's own colour: nothing to say
  Data.AddItem(u"", std::move(t));
  auto count = [](const std::string& Doc, const std::string& What) {
    size_t n = 0;
    for (size_t at = Doc.find(What); at != std::string::npos; at = Doc.find(What, at + 1)) ++n;
    return n;
  };
  std::string doc = Parts(SavedDocX(Data)).at("word/document.xml");
  // The two are the cell with the hidden top and the one coloured 445566. The other cells match
  // the table and state nothing.
  EXPECT_EQ(count(doc, "<w:tcBorders>"), 2u);
  // Without a border of its own the table's edges are the cells' border.
  EXPECT_NE(doc.find("<w:top w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"112233\"/>"), std::string::npos);
  // Border sizes are in eighths of a point: one pixel is 0.75 point, hence 6, and the two pixels
  // set further down give 12.
  EXPECT_NE(doc.find("<w:insideH w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"112233\"/>"), std::string::npos);
  EXPECT_NE(doc.find("<w:top w:val=\"nil\"/>"), std::string::npos);  // the hidden side
  EXPECT_NE(doc.find("w:color=\"445566\""), std::string::npos);

  // With its own border the table shows it on its edges.
  auto* table = static_cast<TZKTableItemInfo*>(Data.GetItem(0));
  table->SetBorderWidth(2);
  table->SetBorderColor(0xFF0000FFu);
  doc = Parts(SavedDocX(Data)).at("word/document.xml");
  EXPECT_NE(doc.find("<w:left w:val=\"single\" w:sz=\"12\" w:space=\"0\" w:color=\"0000FF\"/>"), std::string::npos);
}

// Checks what a word processor relies on in a package: every part has a
// content type, every relationship has a unique id and a target that is a
// part of the package, and every part other than relationships and media is
// named by a relationship.
void ExpectCompletePackage(const std::map<std::string, std::string>& Parts) {
  pugi::xml_document types;
  ASSERT_TRUE(types.load_string(Parts.at("[Content_Types].xml").c_str()));
  std::set<std::string> defaults, overrides;
  for (pugi::xml_node n : types.child("Types").children()) {
    if (std::string(n.name()) == "Default") defaults.insert(n.attribute("Extension").value());
    if (std::string(n.name()) == "Override") {
      EXPECT_TRUE(overrides.insert(n.attribute("PartName").value()).second) << n.attribute("PartName").value();
      EXPECT_EQ(Parts.count(std::string(n.attribute("PartName").value()).substr(1)), 1u)
          << "content type of a missing part " << n.attribute("PartName").value();
    }
  }
  std::set<std::string> targeted;
  for (const auto& [name, data] : Parts) {
    const std::string ext = name.substr(name.rfind('.') + 1);
    EXPECT_TRUE(overrides.count("/" + name) || defaults.count(ext)) << "no content type for " << name;
    if (ext != "rels") continue;
    pugi::xml_document rels;
    ASSERT_TRUE(rels.load_string(data.c_str())) << name;
    // Targets are relative to the folder of the part the relationships belong to.
    const std::string owner = name.substr(0, name.find("_rels/"));
    std::set<std::string> ids;
    for (pugi::xml_node r : rels.child("Relationships").children("Relationship")) {
      EXPECT_TRUE(ids.insert(r.attribute("Id").value()).second) << name << ": repeated id " << r.attribute("Id").value();
      if (std::string(r.attribute("TargetMode").value()) == "External") continue;  // a hyperlink's address
      const std::string target = owner + r.attribute("Target").value();
      EXPECT_EQ(Parts.count(target), 1u) << name << ": missing target " << target;
      targeted.insert(target);
    }
  }
  for (const auto& [name, data] : Parts) {
    if (name != "[Content_Types].xml" && name.find("_rels/") == std::string::npos) {
      EXPECT_EQ(targeted.count(name), 1u) << "no relationship names " << name;
    }
  }
}

TEST_F(DocxWriterTest, PackageIsCompleteWithItsDocumentProperties) {
  test::BuildSample(Data, *Style);
  Data.GetRootProperties()->GetDocProperties().Add(u"author=Someone");
  Data.GetRootProperties()->GetDocProperties().Add(u"Title = Sales & <costs>");
  const auto parts = Parts(SavedDocX(Data));
  ExpectCompletePackage(parts);
  pugi::xml_document core;
  ASSERT_TRUE(core.load_string(parts.at("docProps/core.xml").c_str()));
  pugi::xml_node props = core.child("cp:coreProperties");
  EXPECT_STREQ(props.child_value("dc:title"), " Sales & <costs>");
  const std::string created = props.child_value("dcterms:created");
  EXPECT_EQ(created.size(), 20u) << created;  // 2024-05-06T07:08:09Z
  EXPECT_EQ(created.back(), 'Z');
  EXPECT_STREQ(props.child("dcterms:created").attribute("xsi:type").value(), "dcterms:W3CDTF");
  pugi::xml_document app;
  EXPECT_TRUE(app.load_string(parts.at("docProps/app.xml").c_str()));

  // A document without a title has none in its properties.
  TCustomZKData plain;
  plain.AddNLW(u"x", 0, 0);
  const auto bare = Parts(SavedDocX(plain));
  ExpectCompletePackage(bare);
  EXPECT_EQ(bare.at("docProps/core.xml").find("<dc:title"), std::string::npos);
}

// A paragraph style and a character style of one name: the character style
// is that name + " Char", so that no name is numbered and no two styles of
// the package share a name or an id.
TEST_F(DocxWriterTest, StyleNamesAreUniqueWithoutNumberingTheCharacterHalf) {
  Style->GetParaStyles().Add()->SetStyleName(u"Title");
  Style->GetTextStyles().Add()->SetStyleName(u"Title");
  Style->GetTextStyles().Add()->SetStyleName(u"title");
  Style->GetTextStyles().Add()->SetStyleName(u"Default Paragraph Font");
  Data.AddNLW(u"x", 0, 0);
  pugi::xml_document styles;
  ASSERT_TRUE(styles.load_string(Parts(SavedDocX(Data)).at("word/styles.xml").c_str()));
  std::map<std::string, std::string> kindOf;
  std::set<std::string> ids;
  for (pugi::xml_node st : styles.child("w:styles").children("w:style")) {
    const std::string name = st.child("w:name").attribute("w:val").value();
    EXPECT_TRUE(kindOf.emplace(name, st.attribute("w:type").value()).second) << "repeated name " << name;
    EXPECT_TRUE(ids.insert(st.attribute("w:styleId").value()).second) << st.attribute("w:styleId").value();
  }
  EXPECT_EQ(kindOf["Title"], "paragraph");
  EXPECT_EQ(kindOf["Title Char"], "character");
  EXPECT_EQ(kindOf["title Char (2)"], "character");
  EXPECT_EQ(kindOf["Default Paragraph Font (2)"], "character");
}

// A column's width is the room of its cells' content, in DOCX and in HTML
// alike: a word processor's cell holds the table's cell padding besides it, a
// browser's column the padding and the cells' borders. Both read back as the
// same columns.
TEST_F(DocxWriterTest, ColumnWidthsAreTheContentsRoomInDocxAndHtml) {
  auto t = TZKTableItemInfo::CreateEx(2, 2, &Data);
  t->SetColWidth(0, 100);
  t->SetColWidth(1, 50);
  t->SetCellHPadding(6);
  t->SetCellVPadding(3);
  t->SetCellBorderWidth(1);
  t->GetCells(0, 0)->SetItemTextW(0, u"Lines");
  t->MergeCells(1, 0, 2, 1, false);
  Data.AddItem(u"", std::move(t));

  const std::string docx = SavedDocX(Data);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(Parts(docx).at("word/document.xml").c_str()));
  pugi::xml_node tbl = doc.child("w:document").child("w:body").child("w:tbl");
  std::vector<int> grid;
  for (pugi::xml_node g : tbl.child("w:tblGrid").children("w:gridCol")) grid.push_back(g.attribute("w:w").as_int());
  EXPECT_EQ(grid, (std::vector<int>{(100 + 12) * 15, (50 + 12) * 15}));
  EXPECT_EQ(tbl.child("w:tblPr").child("w:tblCellMar").child("w:left").attribute("w:w").as_int(), 6 * 15);
  pugi::xml_node merged = tbl.child("w:tr").next_sibling("w:tr").child("w:tc");
  EXPECT_EQ(merged.child("w:tcPr").child("w:tcW").attribute("w:w").as_int(), (100 + 12 + 50 + 12) * 15);

  TZKHTMLSavingData saving;
  TBytesStream html;
  SaveHTML(Data, html, saving);
  const TBytes h = html.GetBytes();
  EXPECT_NE(std::string(h.begin(), h.end()).find("<col style=\"width:114px\"><col style=\"width:64px\">"),
            std::string::npos);

  test::TDocFixture fromDocx, fromHtml;
  LoadDocXBytesIntoZKData(reinterpret_cast<const uint8_t*>(docx.data()), docx.size(), fromDocx.Data);
  LoadHTMLBytesIntoZKData(h.data(), h.size(), fromHtml.Data);
  for (test::TDocFixture* back : {&fromDocx, &fromHtml}) {
    auto* b = ObjectAs<TZKTableItemInfo>(back->Data.GetItem(0));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetColWidth(0), 100);
    EXPECT_EQ(b->GetColWidth(1), 50);
  }
  auto* b = ObjectAs<TZKTableItemInfo>(fromDocx.Data.GetItem(0));
  EXPECT_EQ(b->GetCellHPadding(), 6);
  EXPECT_EQ(b->GetCellVPadding(), 3);
}

// A body far larger than the writer's chunks arrives whole and in order.
TEST_F(DocxWriterTest, LargeBodyArrivesWhole) {
  const UnicodeString line(2000, u'x');
  // The running number makes lines distinguishable, so a lost, repeated or swapped piece shows up.
  // The text alone is 4,006,890 bytes, and the markup around it takes the body past the 4,194,304
  // checked below.
  for (int i = 0; i < 2000; ++i) Data.AddNLW(line + IntToStr(i), 0, 0);
  const std::string doc = Parts(SavedDocX(Data)).at("word/document.xml");
  EXPECT_GT(doc.size(), size_t(4) << 20);
  pugi::xml_document xml;
  ASSERT_TRUE(xml.load_buffer(doc.data(), doc.size()));
  size_t paragraphs = 0;
  for (pugi::xml_node p : xml.child("w:document").child("w:body").children("w:p")) {
    EXPECT_EQ(p.child("w:r").child_value("w:t"), std::string(2000, 'x') + std::to_string(paragraphs));
    ++paragraphs;
  }
  // Needed beside the loop, which would pass without a single comparison if the body had no
  // paragraphs.
  EXPECT_EQ(paragraphs, 2000u);
}

}  // namespace
}  // namespace zk
