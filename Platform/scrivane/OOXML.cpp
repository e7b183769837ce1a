/*
 * Builds the DocX markup of a picture and keeps the picture bytes for the package.
 * ZK_SaveDocXImage assembles a drawing element from shared pieces, as a floating anchor or an
 * inline object depending on the alignment, and writes it to the stream in one go. It refers to
 * the image by relationship id only; the bytes are handed over separately through AddGraphic, so a
 * caller needs both steps.
 */
#include "scrivane/OOXML.h"

#include <algorithm>

#include "scrivane/DocExport.h"

namespace zk {

std::string ZK_MakeOOXMLStrW(const UnicodeString& S) {
  // Dropping works on characters and escaping on UTF-8 bytes. The escaped signs are ASCII, which
  // never occurs inside a multi-byte sequence, so no character is split. "A&B" becomes "A&amp;B".
  UnicodeString clean;
  clean.reserve(S.size());
  for (Char c : S) {
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xFFFE || c == 0xFFFF) continue;
    clean += c;
  }
  const std::string utf8 = UTF8Encode(clean);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c; break;
    }
  }
  return out;
}

void TZKDocXSavingData::AddGraphic(const std::string& Name, const TZKGraphicFM& Graphic) {
  // A name already present gets the new bytes and keeps its place, so each name occurs once.
  for (auto& m : FMedia)
    if (m.first == Name) {
      m.second = Graphic.GetEncodedBytes();
      return;
    }
  FMedia.emplace_back(Name, Graphic.GetEncodedBytes());
}

namespace {

// Lengths below zero are written as 0.
std::string N(int64_t V) { return std::to_string(std::max<int64_t>(0, V)); }

}  // namespace

void ZK_SaveDocXImage(TStream& Stream, const std::string& PartName, const std::string& RelId,
                      const UnicodeString& Title, const UnicodeString& Description, int64_t WidthEMU,
                      int64_t HeightEMU, TZKVAlign VAlign, int64_t VSpacingEMU, int64_t HSpacingEMU, int ObjectId,
                      int64_t BorderWidthEMU, TAlphaColor BorderColor, int64_t VShiftEMU, int64_t PaddingEMU) {
  const bool border = BorderWidthEMU > 0 && BorderColor != 0;
  const int64_t pad = std::max<int64_t>(0, PaddingEMU);
  // Room on each side: a border of 12700 and padding of 6350 give 19050. A border without a colour
  // adds nothing, whatever its width.
  const int64_t frame = (border ? BorderWidthEMU : 0) + pad;
  const std::string id = std::to_string(ObjectId < 1 ? 1 : ObjectId);
  const std::string dist = "distT=\"" + N(VSpacingEMU) + "\" distB=\"" + N(VSpacingEMU) + "\" distL=\"" +
                           N(HSpacingEMU) + "\" distR=\"" + N(HSpacingEMU) + "\"";
  const std::string extent = "<wp:extent cx=\"" + N(WidthEMU) + "\" cy=\"" + N(HeightEMU) + "\"/>";
  const std::string effect = "<wp:effectExtent l=\"" + N(frame) + "\" t=\"" + N(frame) + "\" r=\"" + N(frame) +
                             "\" b=\"" + N(frame) + "\"/>";
  // PartName goes in as it is, so escaping it here would escape it twice; the title and
  // description are escaped here.
  std::string docPr = "<wp:docPr id=\"" + id + "\" name=\"" + PartName + "\"";
  if (!Description.empty()) docPr += " descr=\"" + ZK_MakeOOXMLStrW(Description) + "\"";
  if (!Title.empty()) docPr += " title=\"" + ZK_MakeOOXMLStrW(Title) + "\"";
  docPr += "/>";
  std::string graphic =
      "<wp:cNvGraphicFramePr><a:graphicFrameLocks "
      "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" noChangeAspect=\"1\"/>"
      "</wp:cNvGraphicFramePr><a:graphic xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\">"
      "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
      "<pic:pic xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"><pic:nvPicPr><pic:cNvPr id=\"0\" "
      "name=\"" + PartName + "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + RelId +
      "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
      N(WidthEMU) + "\" cy=\"" + N(HeightEMU) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>";
  if (border)
    graphic += "<a:ln w=\"" + N(BorderWidthEMU) + "\"><a:solidFill><a:srgbClr val=\"" +
               ZK_GetColorHex(BorderColor, true) + "\"/></a:solidFill></a:ln>";
  graphic += "</pic:spPr></pic:pic></a:graphicData></a:graphic>";
  // The prefixes w, wp and r are not declared in this fragment, so the surrounding document must
  // declare them; a and pic are declared where they are used.
  std::string xml = "<w:drawing>";
  // The schema fixes the order of the child elements: position, extent, effect extent, wrapping,
  // docPr, then the graphic. VShiftEMU is written without N, so a negative offset survives, and it
  // has no effect on inline pictures.
  if (VAlign == zkvaLeft || VAlign == zkvaRight) {
    xml += "<wp:anchor " + dist + " simplePos=\"0\" relativeHeight=\"" + id +
           "\" behindDoc=\"0\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>"
           "<wp:positionH relativeFrom=\"column\"><wp:align>" +
           std::string(VAlign == zkvaLeft ? "left" : "right") +
           "</wp:align></wp:positionH><wp:positionV relativeFrom=\"paragraph\"><wp:posOffset>" +
           std::to_string(VShiftEMU) + "</wp:posOffset></wp:positionV>" + extent + effect +
           "<wp:wrapSquare wrapText=\"bothSides\"/>" + docPr + graphic + "</wp:anchor>";
  } else {
    xml += "<wp:inline " + dist + ">" + extent + effect + docPr + graphic + "</wp:inline>";
  }
  xml += "</w:drawing>";
  Stream.WriteBuffer(xml.data(), static_cast<int64_t>(xml.size()));
}

}  // namespace zk
