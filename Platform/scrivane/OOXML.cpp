/*
 * Turns UTF-16 text into escaped UTF-8 XML, hands out drawing numbers, keeps picture bytes and
 * writes the drawing markup of a picture. The text functions are layers over one routine that
 * escapes into a raw buffer: one calls it a stretch at a time and appends to a string, the other
 * wraps that for a new string. The picture writer uses them for title and description but puts the
 * part name and relationship id in as given. Numbers and picture bytes live in the saving data, so
 * they stay consistent only while one such object serves the whole export.
 */
#include "scrivane/OOXML.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>

#include "rtl/SysUtils.h"

#include "scrivane/DocExport.h"

namespace zk {

namespace {

// Surrogates pass this test although XML cannot hold one alone; the caller has to pair or replace
// them.
bool FitsXml(Char C) { return !((C < 0x20 && C != u'\t' && C != u'\n' && C != u'\r') || C == 0xFFFE || C == 0xFFFF); }

}  // namespace

char* ZK_PutOOXMLStrW(char* Out, UnicodeStringView S, size_t& I, size_t End) {
  // What an ASCII character becomes: 0 itself, 7 nothing (a control XML
  // cannot hold), else the number of its entity.
  static constexpr auto kAscii = [] {
    std::array<uint8_t, 128> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = 7;
    t[u'\t'] = t[u'\n'] = t[u'\r'] = 0;
    t[u'&'] = 1;
    t[u'<'] = 2;
    t[u'>'] = 3;
    t[u'"'] = 4;
    t[u'\''] = 5;
    return t;
  }();
  auto put = [&Out](const char* Text, size_t Len) {
    std::memcpy(Out, Text, Len);
    Out += Len;
  };
  const size_t n = S.size();
  size_t i = I;
  // End bounds only where a character starts. A pair that begins on the last unit is read to its
  // second half, so i can finish beyond End but not beyond S.
  for (; i < End; ++i) {
    const Char c = S[i];
    if (c < 0x80) {
      switch (kAscii[c]) {
        case 0: *Out++ = static_cast<char>(c); break;
        case 1: put("&amp;", 5); break;
        case 2: put("&lt;", 4); break;
        case 3: put("&gt;", 4); break;
        case 4: put("&quot;", 6); break;
        case 5: put("&apos;", 6); break;
        default: break;
      }
      continue;
    }
    // ASCII was dealt with above, so this drops only U+FFFE and U+FFFF.
    if (!FitsXml(c)) continue;
    uint32_t cp = c;
    if (c >= 0xD800 && c <= 0xDBFF) {
      // A dropped character between the halves of a pair does not part them.
      size_t j = i + 1;
      while (j < n && !FitsXml(S[j])) ++j;
      if (j < n && S[j] >= 0xDC00 && S[j] <= 0xDFFF) {
        // For example D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (S[j] - 0xDC00u);
        // Moves to the second half, which would otherwise come up next as a lone surrogate and add
        // a U+FFFD.
        i = j;
      } else {
        cp = 0xFFFD;
      }
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A second half with no first half before it becomes the replacement character, as does an
      // unpaired first half.
      cp = 0xFFFD;
    }
    Out = PutUTF8(Out, cp);
  }
  I = i;
  return Out;
}

void ZK_AppendOOXMLStrW(std::string& Out, UnicodeStringView S) {
  // A stretch at a time through a small buffer: a long text takes no more
  // room than its escaped form.
  constexpr size_t kUnits = 512;
  char buf[kUnits * kZKOOXMLMaxBytesPerUnit + 4];
  // There is no step here because the call moves i, possibly past the stretch when a pair
  // straddles its end; the next stretch then starts after that pair.
  for (size_t i = 0; i < S.size();) {
    const char* end = ZK_PutOOXMLStrW(buf, S, i, std::min(S.size(), i + kUnits));
    Out.append(buf, static_cast<size_t>(end - buf));
  }
}

std::string ZK_MakeOOXMLStrW(const UnicodeString& S) {
  std::string out;
  out.reserve(S.size());
  ZK_AppendOOXMLStrW(out, S);
  return out;
}

int TZKDocXSavingData::ClaimObjectId(const UnicodeString& Identifier) {
  int32_t id = 0;
  // A host number is taken once: if "7" is claimed twice in a new export, the first claim gets 7
  // and the second gets 8.
  if (!TryStrToInt(Trim(Identifier), id) || id <= 0 || FObjectIds.count(id)) {
    // Past the largest number the search starts again from 1.
    int64_t next = int64_t(FObjectCounter) + 1;
    for (;; ++next) {
      if (next > INT32_MAX || next < 1) next = 1;
      if (!FObjectIds.count(static_cast<int>(next))) break;
    }
    id = static_cast<int32_t>(next);
  }
  FObjectIds.insert(id);
  // The counter follows the number given out, even downwards: after a claim of "3" the search
  // starts at 4, and the set keeps it off numbers in use.
  FObjectCounter = id;
  return id;
}

void TZKDocXSavingData::AddGraphic(const std::string& Name, const TZKGraphicFM& Graphic) {
  // A name has one entry; adding it again replaces the bytes and keeps its place in the order.
  for (auto& m : FMedia)
    if (m.first == Name) {
      m.second = Graphic.GetEncodedBytes();
      return;
    }
  FMedia.emplace_back(Name, Graphic.GetEncodedBytes());
}

namespace {

// Negative sizes and distances are written as 0, since the markup takes no negative values for
// them.
std::string N(int64_t V) { return std::to_string(std::max<int64_t>(0, V)); }

}  // namespace

void ZK_SaveDocXImage(TStream& Stream, const std::string& PartName, const std::string& RelId,
                      const UnicodeString& Title, const UnicodeString& Description, int64_t WidthEMU,
                      int64_t HeightEMU, TZKVAlign VAlign, int64_t VSpacingEMU, int64_t HSpacingEMU, int ObjectId,
                      int64_t BorderWidthEMU, TAlphaColor BorderColor, int64_t VShiftEMU, int64_t PaddingEMU) {
  const bool border = BorderWidthEMU > 0 && BorderColor != 0;
  const int64_t pad = std::max<int64_t>(0, PaddingEMU);
  // The room reserved on each side: a border of 9525 with padding of 19050 gives 28575. The
  // picture's own extent stays unchanged.
  const int64_t frame = (border ? BorderWidthEMU : 0) + pad;
  const std::string id = std::to_string(ObjectId < 1 ? 1 : ObjectId);
  const std::string dist = "distT=\"" + N(VSpacingEMU) + "\" distB=\"" + N(VSpacingEMU) + "\" distL=\"" +
                           N(HSpacingEMU) + "\" distR=\"" + N(HSpacingEMU) + "\"";
  const std::string extent = "<wp:extent cx=\"" + N(WidthEMU) + "\" cy=\"" + N(HeightEMU) + "\"/>";
  const std::string effect = "<wp:effectExtent l=\"" + N(frame) + "\" t=\"" + N(frame) + "\" r=\"" + N(frame) +
                             "\" b=\"" + N(frame) + "\"/>";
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
  // The prefixes w, wp and r are not declared in this markup, so the enclosing part must declare
  // them; a and pic are declared above.
  std::string xml = "<w:drawing>";
  if (VAlign == zkvaLeft || VAlign == zkvaRight) {
    // The order of the child elements is fixed by the schema, here and in the inline form. The
    // object id also serves as the stacking height, so a higher number lies in front.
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
