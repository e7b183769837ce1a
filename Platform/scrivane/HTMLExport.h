// HTML export of documents.
//
// A whole document becomes one HTML page: text styles and paragraph styles
// as CSS classes (.ts<N>, .ps<N>), paragraphs as <p>, lines of a paragraph
// joined by <br>, list paragraphs as <li> in <ul>/<ol> nested by level (each
// item shows the document's own marker text), tables with their merges,
// column widths, cell backgrounds and borders, pictures as <img> (written as
// files beside the page, or as data URIs), breaks as <hr>, and page breaks as
// CSS break-before. Every text, attribute and CSS string taken from the
// document is escaped. Hidden items are left out. Text in a jump style and
// pictures with a target are links (<a href>) when the target is one to link
// to (ZKIsSafeLinkTarget); otherwise they are written without the link.
//
// The page is written to the stream as it is made (through a small buffer):
// the writer keeps no copy of it.
#pragma once

#include <cstdint>
#include <string>

#include "fmx/Types.h"
#include "rtl/Stream.h"
#include "rtl/UString.h"
#include "scrivane/Graphic.h"

namespace zk {

class TCustomScrivane;
class TCustomZKData;
class TZKRectItemInfo;

// The settings and running state of one HTML export.
class TZKHTMLSavingData {
 public:
  TZKHTMLSavingData() = default;

  // Pictures are written as files named ImagePrefix + counter + extension
  // into ImagePath (the page's folder when saving to a file), and referred
  // to by that name; with ImagesAsDataURIs, or without an ImagePath, they
  // are embedded as data URIs.
  UnicodeString ImagePrefix = u"img";
  UnicodeString ImagePath;
  bool ImagesAsDataURIs = false;
  // Pictures written so far; the next one gets ImageCounter + 1.
  int ImageCounter = 0;
  // Page background; 0 takes the document's (its root properties', else its style's).
  TAlphaColor BackgroundColor = 0;
  // The page title.
  UnicodeString Title;
};

// The whole document of Control (or Data) as an HTML page.
void SaveHTML(TCustomScrivane& Control, TStream& Stream, TZKHTMLSavingData& SavingData);
void SaveHTML(TCustomZKData& Data, TStream& Stream, TZKHTMLSavingData& SavingData);
// The same into a file; pictures go beside it (named after the file:
// "<name>_img1.png", ...) unless ImagesAsDataURIs. Each file is written
// whole or not at all (SaveToFileAtomically): a failed save leaves the page
// that was there before, and raises with the path and the system's reason.
void SaveHTML(TCustomScrivane& Control, const UnicodeString& FileName, const UnicodeString& Title = u"",
              bool ImagesAsDataURIs = false);

// ---- pieces for items that write themselves ----------------------------------------------
// Text escaped for HTML content and attribute values (& < > " '); control
// characters other than tab and noncharacters become U+FFFD.
std::string ZKHTMLEscape(const UnicodeString& S);
// Writes UTF-8 text.
void ZKWrite(TStream& Stream, const std::string& S);
// A CSS colour: #RRGGBB, or rgba(...) when not opaque; "transparent" for 0.
std::string ZKColorToCSS(TAlphaColor Color);
// Stores Graphic for the export and answers its location for src
// attributes (a file name relative to the page, or a data URI); empty when
// the picture has no bytes. ItemNo is the item's index (for names).
std::string ZKSaveImageForHTML(TCustomZKData& Data, const TZKGraphicFM& Graphic, TZKHTMLSavingData& SavingData,
                               int ItemNo);
// The <img> element for a picture at Location: alternative text, size in
// pixels (0: not written), and the box of BoxItem (border, padding, spacing,
// background, vertical alignment) when given.
std::string ZKGetImageHTMLString(const std::string& Location, const UnicodeString& Alt, int Width, int Height,
                                 const TZKRectItemInfo* BoxItem, const TCustomZKData* Data);

}  // namespace zk
