// Shared small types of the document component: lengths and opacities, the
// style numbers of the built-in item kinds, the option and flag sets of items,
// documents and the native format, and a typed bit set for them.
//
// Numbers given here are part of the component's contract: stored documents
// and the report library rely on them, so they never change.
#pragma once

#include <cstdint>
#include <initializer_list>

namespace zk {

// A length in the units of a document's style (pixels, twips or EMU, see
// TZKStyle); 32-bit.
using TZKStyleLength = int32_t;
// A length in standard pixels (96 per inch), 32-bit.
using TZKPixelLength = int32_t;
// Opacity from 0 (transparent) to 100000 (opaque).
using TZKOpacity = int32_t;
constexpr TZKOpacity zkOpaque = 100000;

// A set of up to 32 enumeration values, stored as bits (bit N for value N).
template <class E>
class TZKSet {
 public:
  constexpr TZKSet() = default;
  constexpr TZKSet(std::initializer_list<E> Values) {
    for (E v : Values) FBits |= Bit(v);
  }
  static constexpr TZKSet FromBits(uint32_t Bits) { TZKSet s; s.FBits = Bits; return s; }

  constexpr bool Contains(E V) const { return (FBits & Bit(V)) != 0; }
  constexpr TZKSet& Include(E V) { FBits |= Bit(V); return *this; }
  constexpr TZKSet& Exclude(E V) { FBits &= ~Bit(V); return *this; }
  constexpr TZKSet& Set(E V, bool On) { return On ? Include(V) : Exclude(V); }
  constexpr bool IsEmpty() const { return FBits == 0; }
  constexpr uint32_t Bits() const { return FBits; }

  constexpr TZKSet operator+(TZKSet O) const { return FromBits(FBits | O.FBits); }
  constexpr TZKSet operator-(TZKSet O) const { return FromBits(FBits & ~O.FBits); }
  constexpr TZKSet operator*(TZKSet O) const { return FromBits(FBits & O.FBits); }
  constexpr bool operator==(TZKSet O) const { return FBits == O.FBits; }
  constexpr bool operator!=(TZKSet O) const { return FBits != O.FBits; }

 private:
  static constexpr uint32_t Bit(E V) { return uint32_t(1) << (static_cast<uint32_t>(V) & 31u); }
  uint32_t FBits = 0;
};

// ---- style numbers ---------------------------------------------------------
// Text items have the number of their text style (0 or more); every other
// item kind has a fixed negative number. The report library adds its own
// kinds (report tables -61, shapes -211) through the item-class registry.
constexpr int zksBreak = -1;        // horizontal line
constexpr int zksPicture = -2;      // picture (TZKGraphicItemInfo)
constexpr int zksListMarker = -11;  // list marker at the start of a paragraph
constexpr int zksTab = -12;         // tab
constexpr int zksTable = -60;       // table (TZKTableItemInfo)

// ---- units -----------------------------------------------------------------
enum TZKStyleUnits : uint8_t {
  zkstuPixels,  // pixels of TZKStyle::GetUnitsPixelsPerInch (96) per inch
  zkstuTwips,   // 1440 per inch
  zkstuEMU,     // 914400 per inch
};

// ---- items -----------------------------------------------------------------
// Paragraph flags and options of one item. An item starts a paragraph unless
// it has zkioSameAsPrev (it continues the line of the previous item) or zkioBR
// (it starts a new line inside the previous item's paragraph); item 0 always
// starts a paragraph. zkioPageBreakBefore, zkioKeepLinesTogether and
// zkioKeepWithNext are read on paragraph starts only.
enum TZKItemOption : uint8_t {
  zkioSameAsPrev = 0,
  zkioBR = 1,
  zkioPageBreakBefore = 2,
  zkioKeepLinesTogether = 3,
  zkioKeepWithNext = 4,
  zkioHidden = 5,          // the item is hidden text: kept and stored, not shown or exported
};
using TZKItemOptions = TZKSet<TZKItemOption>;

// Vertical alignment of a picture-like item against the text line. The order
// is fixed: the format strings of reports name these values by position
// ("baseline", "middle", "abstop", "absbottom", "absmiddle", "left", "right").
enum TZKVAlign : uint8_t {
  zkvaBaseline,   // bottom on the baseline
  zkvaMiddle,     // centre on the baseline
  zkvaAbsTop,     // top at the line's top
  zkvaAbsBottom,  // bottom at the line's bottom
  zkvaAbsMiddle,  // centre at the line's centre
  zkvaLeft,       // floating at the left margin
  zkvaRight,      // floating at the right margin
};

// Boolean queries of an item (TCustomZKItemInfo::GetBoolValue).
enum TZKItemBoolQuery : uint8_t {
  zkbqValid = 0,            // the item is usable (always true for the built-in kinds)
  zkbqListMarker = 1,       // the item acts as the list marker of its paragraph
  zkbqFullLine = 2,         // the item occupies a whole line (breaks, tables)
  zkbqHasSubDocuments = 3,  // the item holds document data of its own (tables)
  zkbqHasText = 4,          // the item's text is document text (text items)
  zkbqResizable = 5,        // the item has a display size that editors may change
  zkbqHasExtraProperties = 6, // the item keeps extra properties by number or name
  zkbqCanBeSelected = 7,
  zkbqPrintsAsBitmap = 8,   // the item paints itself into a bitmap when printed (PrintToBitmap)
  zkbqNoHTMLImageSize = 9,  // HTML export writes no width and height for the item
  zkbqOwnExports = 21,      // the item writes itself in exports (SaveToHTML and the like)
};

// Boolean queries of an item that depend on the style (GetBoolValueEx).
enum TZKItemBoolQueryEx : uint8_t {
  zkbqxNone = 0,
  zkbqxTransparent = 1,     // the item lets the background through
  zkbqxActsAsPicture = 2,   // exports and layout treat the item like a picture
  zkbqxShowsSpecialChars = 3,
};

// How much of a document must be laid out again after an extra property of
// an item changed (TCustomZKItemInfo::GetExtraIntPropertyReformat).
enum TZKReformatKind : uint8_t {
  zkrkNone = 0,
  zkrkRedraw = 1,
  zkrkSize = 2,
  zkrkFormat = 3,  // full layout
};

// Standard extra integer properties of items, by number.
enum TZKExtraIntProperty : int32_t {
  zkeipUnknown = 0,
  zkeipVShift = 1,            // vertical shift of the item, style units
  zkeipVAlign = 2,            // TZKVAlign ordinal
  zkeipImageWidth = 3,        // display width, style units (0 = natural)
  zkeipImageHeight = 4,       // display height, style units (0 = natural)
  zkeipBackgroundColor = 5,   // TAlphaColor
  zkeipBorderWidth = 6,       // style units
  zkeipBorderColor = 7,       // TAlphaColor
  zkeipPadding = 8,           // between border and content, style units
  zkeipOuterHSpacing = 9,     // outside the border, left and right, style units
  zkeipOuterVSpacing = 10,    // outside the border, top and bottom, style units
  zkeipHidden = 11,           // 0 or 1: zkioHidden
};

// Standard extra string properties of items, by number.
enum TZKExtraStrProperty : int32_t {
  zkespUnknown = 0,
  zkespHint = 1,       // the item's first string attribute
  zkespAlt = 2,        // alternative text of pictures and shapes
  zkespTarget = 3,     // the item's second string attribute
  zkespFileName = 4,   // file a picture was taken from
};

// ---- documents -----------------------------------------------------------
// Flags of a document data (TCustomZKData::GetFlags). Values are stable; the
// gaps are unused.
enum TZKDataFlag : uint8_t {
  zkdfEditable = 0,        // the data belongs to an editor control
  zkdfReadOnly = 1,        // the editor refuses changes
  zkdfTableCell = 2,       // the data is the content of a table cell
  zkdfScratch = 3,         // the data belongs to a hidden scratch control
  zkdfMarkersLocked = 4,   // list marker numbering is held back (LockRecalcMarkers)
  zkdfModified = 5,        // changed since the flag was last cleared
  zkdfRootData = 10,       // the data is the main data of a document control
};
using TZKDataFlags = TZKSet<TZKDataFlag>;

// Options of a document data (TCustomZKData::GetOptions).
enum TZKDataOption : uint8_t {
  zkdoAllowLinks = 0,        // text styles marked as links act as links
  zkdoShowPageBreaks = 1,
  zkdoShowSpecialChars = 2,
  zkdoKeepEmptyParagraphs = 3,
  zkdoTagsAreText = 8,       // tags are free text (written quoted) rather than identifiers
};
using TZKDataOptions = TZKSet<TZKDataOption>;

// Options of the native format ZKF, kept in a document's root properties
// (TZKDataRootProperties::GetZKFOptions). The generator of reports switches
// 9, 11, 12 and 13 off while it copies document parts; scratch documents add
// 11 and 12.
enum TZKFOption : uint8_t {
  zkfoSavePictureBytes = 0,       // pictures are stored with their encoded bytes
  zkfoIgnoreUnknownPictures = 1,  // an unreadable picture loads as an empty picture
  zkfoIgnoreUnknownItems = 2,     // an item of an unregistered style number is skipped
  zkfoConvertUnknownStylesToZero = 3,  // out-of-range style numbers become 0 when loading
  zkfoSaveBackground = 4,
  zkfoLoadBackground = 5,
  zkfoSaveDocObjects = 6,
  zkfoLoadDocObjects = 7,
  zkfoUseStyleNames = 8,          // styles are matched by name when inserting
  zkfoSaveStyles = 9,             // text, paragraph and list styles are written with the document
  zkfoLoadStyles = 10,
  zkfoSaveLayout = 11,            // page layout
  zkfoLoadLayout = 12,
  zkfoSaveDocProperties = 13,     // document properties (title, author, ...)
  zkfoLoadDocProperties = 14,
  zkfoCanChangeUnits = 15,        // loading may change the style's units
};
using TZKFOptions = TZKSet<TZKFOption>;

// Document load formats, as bits of a set: text 0, HTML 1, RTF 2, ZKF 3,
// DocX 4, Markdown 5.
enum TZKLoadFormat : uint8_t {
  zklfText = 0,
  zklfHTML = 1,
  zklfRTF = 2,
  zklfZKF = 3,
  zklfDocX = 4,
  zklfMarkdown = 5,
};
using TZKLoadFormats = TZKSet<TZKLoadFormat>;

// Three-valued setting: no, yes, decide from the data.
enum TZKYesNoAuto : uint8_t { zkynaNo, zkynaYes, zkynaAuto };

}  // namespace zk
