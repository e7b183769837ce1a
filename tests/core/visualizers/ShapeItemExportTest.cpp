/*
 * Checks how a shape item is turned into a picture and how that picture is carried by the HTML,
 * RTF and DocX exports. Most tests put a shape into a document, save it to a memory stream and
 * search the text; some load the result back, where the shape has become an ordinary picture item.
 * Other tests call the item's own saving methods with a saving context, which holds the counters
 * and media shared by the items of one export. The handler that lets the host name objects is
 * global, so tests that replace it put the former one back.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "rtl/Stream.h"
#include "scrivane/DocFormatTestSupport.h"
#include "scrivane/DocExport.h"
#include "scrivane/DocxReader.h"
#include "scrivane/DocxWriter.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/HTMLExport.h"
#include "scrivane/OOXML.h"
#include "scrivane/RasterGraphic.h"
#include "scrivane/RectItem.h"
#include "scrivane/RtfReader.h"
#include "scrivane/RtfWriter.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "visualizers/fmxZKReportShapeItem.h"

namespace zk {
namespace {

// The whole stream is read, whatever its position. An empty stream may have no memory, and a
// string must not be built from a null pointer, hence the empty literal.
std::string StreamText(TMemoryStream& S) {
  const auto* p = static_cast<const char*>(S.GetMemory());
  return std::string(p ? p : "", static_cast<size_t>(S.GetSize()));
}

// The document owns the shape, and the pointer returned is valid while the document keeps the
// item. The cast is right because AddItem gives back the item it was handed.
TZKShapeItemInfo* AddShape(TCustomScrivane& Doc) {
  return static_cast<TZKShapeItemInfo*>(
      Doc.GetZKData()->AddItem(u"", std::make_unique<TZKShapeItemInfo>(Doc.GetZKData())));
}

// True when every brace of the RTF text is matched (escaped braces aside).
bool BracesBalance(const std::string& Rtf) {
  int depth = 0;
  for (size_t i = 0; i < Rtf.size(); ++i) {
    if (Rtf[i] == '\\') {
      ++i;
      continue;
    }
    if (Rtf[i] == '{') ++depth;
    // A closing brace before its opening one fails at once. Otherwise text such as }{ would end at
    // depth 0 and pass.
    if (Rtf[i] == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

TEST(ShapeItemBitmap, HoldsTheAreaAndThePadding) {
  TZKStyle style;
  TZKShapeItemInfo it(nullptr);
  it.SetPadding(2);
  // The default shape is 48 pixels wide, and 2 of padding on both sides make 52. The corner lies
  // in the padding and shows the back colour, the middle the default fill.
  std::unique_ptr<TZKRasterGraphicFM> bmp = it.GetBitmap(&style, 0xFFFFFFFF, false, 96, nullptr);
  EXPECT_EQ(bmp->GetWidth(), 52);
  EXPECT_EQ(bmp->GetHeight(), 52);
  EXPECT_EQ(bmp->GetBitmap().GetPixel(0, 0), 0xFFFFFFFFu);  // the back colour in the corners
  EXPECT_EQ(bmp->GetBitmap().GetPixel(26, 26), 0xFF638EC6u);
  // At 192 dots per inch the padding grows with the shape: 52 * 2 = 104. A transparent background
  // leaves the corner at 0.
  std::unique_ptr<TZKRasterGraphicFM> big = it.GetBitmap(&style, 0, true, 192, nullptr);
  EXPECT_EQ(big->GetWidth(), 104);
  EXPECT_EQ(big->GetBitmap().GetPixel(0, 0), 0u);
}

TEST(ShapeItemBitmap, StretchesTheShapeOverTheWholeArea) {
  TZKStyle style;
  TZKShapeItemInfo it(nullptr);
  it.SetWidth(100);
  it.SetHeight(40);
  it.SetLineColor(0);
  std::unique_ptr<TZKRasterGraphicFM> bmp = it.GetBitmap(&style, 0, true, 96, nullptr);
  EXPECT_EQ(bmp->GetWidth(), 100);
  EXPECT_EQ(bmp->GetHeight(), 40);
  // A shape kept square would be 40 wide and cover 30 to 70 across. Finding the fill at 5 and 95
  // shows that it follows the width of 100.
  EXPECT_EQ(bmp->GetBitmap().GetPixel(5, 20), 0xFF638EC6u);
  EXPECT_EQ(bmp->GetBitmap().GetPixel(95, 20), 0xFF638EC6u);
}

TEST(ShapeItemBitmap, AbsurdSizesFailCleanly) {
  TZKStyle style;
  TZKShapeItemInfo it(nullptr);
  it.SetWidth(-5);
  // A negative size gives an empty picture, while one too large to hold raises an exception, so
  // callers have to expect both outcomes.
  EXPECT_TRUE(it.GetBitmap(&style, 0, true, 96, nullptr)->IsEmpty());
  it.SetWidth(2000000000);
  EXPECT_THROW(it.GetBitmap(&style, 0, true, 96, nullptr), Exception);
}

TEST(ShapeItemHTML, WritesAnEscapedImage) {
  TCustomScrivane doc;
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetAlt(u"<b>\"a&b\"</b>");
  it->SetBorderWidthValue(1);
  it->SetBorderColor(0xFFFF0000);
  it->SetPadding(3);
  it->SetBackgroundColor(0xFF00FF00);
  TZKHTMLSavingData sd;
  sd.ImagesAsDataURIs = true;
  TMemoryStream s;
  SaveHTML(doc, s, sd);
  const std::string html = StreamText(s);
  EXPECT_NE(html.find("<img src=\"data:image/png;base64,"), std::string::npos) << html;
  EXPECT_NE(html.find("alt=\"&lt;b&gt;&quot;a&amp;b&quot;&lt;/b&gt;\""), std::string::npos) << html;
  EXPECT_EQ(html.find("<b>"), std::string::npos);
  // The size counts the padding, 48 + 2 * 3 = 54, but not the border, which is written as a style
  // beside the picture.
  EXPECT_NE(html.find("width=\"54\" height=\"54\""), std::string::npos) << html;
  EXPECT_NE(html.find("border:1px solid #FF0000"), std::string::npos) << html;
  // Padding and background are inside the picture.
  EXPECT_EQ(html.find("padding:"), std::string::npos) << html;
}

TEST(ShapeItemHTML, HiddenItemsAreLeftOut) {
  TCustomScrivane doc;
  AddShape(doc)->SetHidden(true);
  TZKHTMLSavingData sd;
  sd.ImagesAsDataURIs = true;
  TMemoryStream s;
  SaveHTML(doc, s, sd);
  EXPECT_EQ(StreamText(s).find("<img"), std::string::npos);
}

TEST(ShapeItemRTF, WritesAPictureWithItsBorderAndReadsBack) {
  TCustomScrivane doc;
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetBorderWidthValue(1);
  it->SetBorderColor(0xFF0000FF);
  TMemoryStream s;
  SaveRTF(*doc.GetZKData(), s);
  const std::string rtf = StreamText(s);
  EXPECT_TRUE(BracesBalance(rtf));
  // One pixel at 96 dots per inch is 15 twips (1440 / 96), the unit of the border width. The
  // colour is given as an index into the colour table, so the table must hold it as well.
  EXPECT_NE(rtf.find("{\\chbrdr\\brdrs\\brdrw15\\brdrcf"), std::string::npos) << rtf.substr(0, 400);
  EXPECT_NE(rtf.find("\\pngblip\\picw48\\pich48"), std::string::npos);
  EXPECT_NE(rtf.find("\\red0\\green0\\blue255;"), std::string::npos);  // the border colour in the table

  TCustomScrivane back;
  // The stream is read back from its start; after saving it stands at the end.
  s.SetPosition(0);
  LoadRTFIntoZKData(s, *back.GetZKData());
  bool found = false;
  for (int i = 0; i < back.ItemCount(); ++i)
    if (auto* pic = ObjectAs<TZKGraphicItemInfo>(back.GetZKData()->GetItem(i))) {
      ASSERT_NE(pic->GetGraphic(), nullptr);
      EXPECT_EQ(pic->GetGraphic()->GetWidth(), 48);
      EXPECT_EQ(pic->GetGraphic()->GetHeight(), 48);
      found = true;
    }
  EXPECT_TRUE(found);
}

TEST(ShapeItemRTF, HiddenItemIsWrappedInHiddenText) {
  TCustomScrivane doc;
  TZKShapeItemInfo* it = AddShape(doc);
  it->SetHidden(true);
  TZKRTFSavingData sd(doc.GetStyle(), {zkrtfoSavePictures});
  TMemoryStream s;
  it->SaveRTF(s, doc.GetZKData(), 0, 0, sd, zkrdtMain, false);
  const std::string rtf = StreamText(s);
  // The outer group switches hidden text on and the inner one holds the picture, so the text ends
  // with two closing braces.
  EXPECT_EQ(rtf.substr(0, 4), "{\\v{");
  EXPECT_EQ(rtf.substr(rtf.size() - 2), "}}");
  EXPECT_TRUE(BracesBalance(rtf));
}

TEST(ShapeItemRTF, WithoutPicturesTheGroupStaysValid) {
  TCustomScrivane doc;
  TZKShapeItemInfo* it = AddShape(doc);
  TZKRTFSavingData sd(doc.GetStyle(), {});
  TMemoryStream s;
  // The shape is not hidden itself; here the last argument asks for hidden text. With pictures
  // switched off the inner group is empty, but both groups must still be closed.
  it->SaveRTF(s, doc.GetZKData(), 0, 0, sd, zkrdtMain, true);
  EXPECT_EQ(StreamText(s), "{\\v{}}");
}

TEST(ShapeItemDocX, NamesPicturesByTheCounterOfThePart) {
  TCustomScrivane doc;
  TZKShapeItemInfo* first = AddShape(doc);
  TZKShapeItemInfo* second = AddShape(doc);
  second->SetAlt(u"second & <last>");
  TZKDocXSavingData sd(doc.GetStyle());
  TMemoryStream s1, s2;
  // Both shapes are saved with one context, so the second gets picture number 2. The file name,
  // the relation id and the media list have to agree on it, or the drawing would point to the
  // wrong picture.
  first->SaveOOXML(s1, doc.GetZKData(), 0, sd, false);
  second->SaveOOXML(s2, doc.GetZKData(), 1, sd, false);
  EXPECT_EQ(sd.GetPictureCounter(), 2);
  EXPECT_EQ(sd.GetObjectCounter(), 2);
  ASSERT_EQ(sd.GetCurCatalog()->GetImages().size(), 2u);
  EXPECT_EQ(sd.GetCurCatalog()->GetImages()[1], "img2.png");
  ASSERT_EQ(sd.GetMedia().size(), 2u);
  EXPECT_EQ(sd.GetMedia()[1].first, "img2.png");
  const std::string xml = StreamText(s2);
  EXPECT_NE(xml.find("r:embed=\"prId2\""), std::string::npos) << xml;
  EXPECT_NE(xml.find("descr=\"second &amp; &lt;last&gt;\""), std::string::npos) << xml;
  // 48 pixels are 457200 EMU.
  EXPECT_NE(xml.find("cx=\"457200\""), std::string::npos) << xml;
  pugi::xml_document d;
  // The item writes a fragment, so it is placed in a run element with its prefixes declared, and
  // parsing then shows that its tags and escapes are well formed.
  const std::string wrapped =
      "<w:r xmlns:w=\"w\" xmlns:wp=\"wp\" xmlns:a=\"a\" xmlns:pic=\"pic\" xmlns:r=\"r\">" + xml + "</w:r>";
  EXPECT_TRUE(d.load_string(wrapped.c_str())) << xml;
}

TEST(ShapeItemDocX, HostIdentifierBecomesTheObjectNumber) {
  TCustomScrivane doc;
  TZKShapeItemInfo* it = AddShape(doc);
  TZKObjectPropertiesForSavingEvent saved = ZKObjectPropertiesForSaving();
  for (const auto& [ident, expected] : std::vector<std::pair<UnicodeString, int>>{{u"77", 77}, {u"x", 1}}) {
    // The lambda captures a plain copy, because a structured binding cannot be captured before
    // C++20.
    const UnicodeString id = ident;
    ZKObjectPropertiesForSaving() = [id](TCustomZKData&, int, TZKSaveFormat, TZKObjectExportProperties& P) {
      P.Identifier = id;
    };
    // A new context for each pass starts the counter at 0. The identifier 77 is taken as the
    // number, while x is not a number and leaves the normal count, 1.
    TZKDocXSavingData sd(doc.GetStyle());
    TMemoryStream s;
    it->SaveOOXML(s, doc.GetZKData(), 0, sd, false);
    EXPECT_EQ(sd.GetObjectCounter(), expected);
  }
  ZKObjectPropertiesForSaving() = saved;
}

// Two shapes the host gives one identifier, and a shape given the number a
// picture had already: every drawing keeps an id of its own.
TEST(ShapeItemDocX, RepeatedHostIdentifiersGiveUniqueDrawingIds) {
  TCustomScrivane doc;
  AddShape(doc);
  AddShape(doc);
  doc.GetZKData()->AddPicture(u"", TZKGraphicHandler::CreateFromBytes(test::Png()), 0, zkvaBaseline);
  AddShape(doc);
  TZKObjectPropertiesForSavingEvent saved = ZKObjectPropertiesForSaving();
  // Items 0 and 1 both ask for 7, so the second moves on to 8. The picture, item 2, takes 9, and
  // item 3 asks for 8, which is in use, and gets 10.
  ZKObjectPropertiesForSaving() = [](TCustomZKData&, int ItemNo, TZKSaveFormat, TZKObjectExportProperties& P) {
    if (ItemNo < 2) P.Identifier = u"7";
    else if (ItemNo == 3) P.Identifier = u"8";
  };
  TBytesStream s;
  SaveDocX(*doc.GetZKData(), s);
  // The former handler is put back before the results are checked, so a failed check cannot leave
  // this one in place for other tests.
  ZKObjectPropertiesForSaving() = saved;
  const TBytes bytes = s.GetBytes();
  std::string xml;
  for (const auto& [name, data] : test::ReadZip(std::string(bytes.begin(), bytes.end())))
    if (name == "word/document.xml") xml = data;
  std::vector<std::string> ids;
  const std::string key = "<wp:docPr id=\"";
  for (size_t at = xml.find(key); at != std::string::npos; at = xml.find(key, at + 1))
    ids.push_back(xml.substr(at + key.size(), xml.find('"', at + key.size()) - at - key.size()));
  // The picture has no identifier from the host: it takes the next number.
  EXPECT_EQ(ids, (std::vector<std::string>{"7", "8", "9", "10"}));
}

TEST(ShapeItemDocX, BorderBecomesARunBorder) {
  TCustomScrivane doc;
  TZKShapeItemInfo* it = AddShape(doc);
  TZKDocXSavingData sd(doc.GetStyle());
  // Without a border the result is an empty string, so nothing is added to the properties of the
  // run.
  EXPECT_EQ(it->GetAdditionalOOXMLRunProperties(doc.GetZKData(), 0, sd), "");
  it->SetBorderWidthValue(1);
  // The width is written in eighths of a point: one pixel is 0.75 points, which gives 6. The
  // colour loses its alpha byte.
  it->SetBorderColor(0xFF00FF00);
  EXPECT_EQ(it->GetAdditionalOOXMLRunProperties(doc.GetZKData(), 0, sd),
            "<w:bdr w:val=\"single\" w:sz=\"6\" w:space=\"0\" w:color=\"00FF00\"/>");
}

TEST(ShapeItemDocX, WholeDocumentReadsBackWithThePicture) {
  TCustomScrivane doc;
  doc.GetZKData()->AddNLW(u"Before", 0, 0);
  AddShape(doc)->SetBorderWidthValue(2);
  TMemoryStream s;
  SaveDocX(*doc.GetZKData(), s);
  TCustomScrivane back;
  s.SetPosition(0);
  LoadDocXIntoZKData(s, *back.GetZKData());
  int pictures = 0;
  // Pictures are counted, not just looked for, so a shape that was written twice would be noticed
  // as well as one that got lost.
  for (int i = 0; i < back.ItemCount(); ++i)
    if (auto* pic = ObjectAs<TZKGraphicItemInfo>(back.GetZKData()->GetItem(i))) {
      ++pictures;
      ASSERT_NE(pic->GetGraphic(), nullptr);
      EXPECT_EQ(pic->GetGraphic()->GetGraphicType(), zkgkPNG);
    }
  EXPECT_EQ(pictures, 1);
  EXPECT_NE(back.GetAllText().find(u"Before"), UnicodeString::npos);
}

}  // namespace
}  // namespace zk
