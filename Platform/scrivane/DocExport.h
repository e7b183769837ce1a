// What the exporters (RTF, DocX) share: the save formats, the export
// properties of objects, and the colour text of the OOXML and CSS forms.
//
// Objects written into an export (pictures, shapes) may carry an identifier
// and a description there. A host gives them by setting
// ZKObjectPropertiesForSaving(): the hook receives the document data, the
// item number, the save format and the properties as the item filled them,
// and may change them. Without a hook the item's own values are kept.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "fmx/Types.h"
#include "rtl/UString.h"

namespace zk {

class TCustomZKData;

// Save formats, numbered like the load formats: text 0, HTML 1, RTF 2,
// ZKF 3, DocX 4, Markdown 5.
enum TZKSaveFormat : uint8_t {
  zksfText = 0,
  zksfHTML = 1,
  zksfRTF = 2,
  zksfZKF = 3,
  zksfDocX = 4,
  zksfMarkdown = 5,
};

// An object's identifier and description in an export.
struct TZKObjectExportProperties {
  UnicodeString Identifier;
  UnicodeString Description;
};

using TZKObjectPropertiesForSavingEvent =
    std::function<void(TCustomZKData& ZKData, int ItemNo, TZKSaveFormat Format, TZKObjectExportProperties& Props)>;

// The hook of the host (empty by default; set before exports run, not locked).
TZKObjectPropertiesForSavingEvent& ZKObjectPropertiesForSaving();

// Passes Props through the host's hook for item ItemNo of ZKData.
void ZKGetObjectPropertiesForSaving(TCustomZKData& ZKData, int ItemNo, TZKSaveFormat Format,
                                    TZKObjectExportProperties& Props);

// The RTF object identifier of item ItemNo: the identifier the host's hook
// gives for the RTF format, when it is a whole number; false (Id 0) otherwise.
bool ZKGetRTFObjectId(TCustomZKData& ZKData, int ItemNo, int& Id);

// Whether a hyperlink target taken from a document is written as a link by
// the exports (HTML, RTF, DocX): a relative reference (a path, a query, a
// fragment) or an absolute URL with the scheme http, https, mailto or ftp.
// Any other scheme (javascript:, data:, file:, ...) is refused, and so is a
// blank target; the exports then write the text without the link. The scheme
// is read as browsers read it: blanks and control characters around the
// target, and tabs and line breaks inside it, do not count.
bool ZKIsSafeLinkTarget(const UnicodeString& Target);

// UTF-8 bytes of a link target or file location with blanks, control
// characters, bytes outside ASCII and the bytes in Extra percent-encoded
// ("%XX", upper case), so that the exports can quote them.
std::string ZKPercentEncode(std::string_view Utf8, std::string_view Extra = std::string_view());

// A colour as six hexadecimal digits "RRGGBB" (upper case) for OOXML
// (ForOOXML true; the colour 0, "no colour", gives "auto") or as "#RRGGBB"
// for CSS (ForOOXML false; the colour 0 gives "transparent").
std::string ZK_GetColorHex(TAlphaColor Color, bool ForOOXML);
// The same appended to Out, for writers that build their text in place.
void ZK_AppendColorHex(std::string& Out, TAlphaColor Color, bool ForOOXML);

}  // namespace zk
