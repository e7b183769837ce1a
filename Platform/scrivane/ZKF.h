// ZKF, the native format of the document component: saving and loading whole
// documents, item ranges and parts of tables, and the colour entries that
// settings objects store in property streams.
//
// ---- The format ---------------------------------------------------------------------
// UTF-8 text, one record per line, lines ended by LF (a CR before it is
// ignored). The first line is the signature "%ZKF 1" (the version after a
// space); a UTF-8 byte-order mark before it is allowed. Every other line
// belongs to a record: a header line followed by exactly as many lines as
// its second field announces.
//
// Fields are separated by spaces. A field is a number (decimal with an
// optional '-', or '#' and 1 to 8 hexadecimal digits for colours and other
// 32-bit patterns), a bare word, or a quoted string: "..." in which \\, \",
// \n, \r, \t and \uXXXX (one UTF-16 unit: control characters and unpaired
// surrogates) are the escapes. Strings are therefore always one line.
//
// Document records (in this order when written; a document data inside a
// table cell holds items only):
//   units 0 <units>                          the style units of the lengths that follow
//   styles <n> <units> <spacesInTab> <defaultTabWidth> <color> <selColor> <inactiveSelColor> <selOpacity>
//     n lines: text ..., para ..., list ... <levelCount> each followed by its level lines
//   layout 0 <pageW> <pageH> <left> <top> <right> <bottom> <orientation> <documentPixelsPerInch>
//   docproperties <n>                        n quoted "Name=Value" lines
//   background 0 <color>
//   docobjects 1                             props <hex>: the collection as one property-stream value
//   fragment <n> <rows> <cols> <settings>    a part of a table (SaveRowsToStream, SaveRectangleToStream)
//   <item>...
//
// An item record:
//   <styleNo> <n> <paraNo> <options> <hasText> <tag> <tail...>
// styleNo is the text style (0 or more) or the item kind (negative, created
// through the item-class registry); n the number of lines that follow;
// options the byte of TZKItemOptions bits; hasText 1 when the first following
// line is the item's text (a text item's text, another item's name) as a
// quoted string; tag a quoted string; the tail holds the few fields of the
// item's kind (tab: its text style; list marker: list, level, start value,
// start flag; break: colour, width, line style; rectangle items and pictures:
// vertical alignment; table: rows and columns). The other lines are named
// property lines, read in order:
//   i <number> <value>           integer property by number (SetExtraIntPropertyEx)
//   s <number> "<value>"         string property by number (SetExtraStrProperty)
//   c "<name>" <value>           named property, the value a number or a string (SetExtraCustomProperty)
//   anchor "<name>" "<data>"     the item's anchor
//   picture <kind> <w> <h> <hex> a picture item's picture (its encoded bytes)
// so that derived item classes (the report library's shapes) store their own
// fields as further named lines. A table continues with
//   props <hex>                  the table's settings as a property stream (derived tables add theirs)
//   widths <w>...                one column width per column (0 = automatic)
//   heights <h>...               one row height per row
//   cell <row> <col> <rowSpan> <colSpan> <n>   then n lines: props <hex> (the cell's
//                                settings) and the item records of the cell's content
// where the cells, row by row, cover every position of the grid exactly once.
//
// ---- Reading ------------------------------------------------------------------------
// Every count, length, number and string is checked; a malformed document
// raises EReadError (EScrivaneError for style numbers and item kinds the
// document cannot hold) whose message starts with "ZKF line <n>: ". Reading
// goes into a scratch document first: on any error the target is left as it
// was. Sizes are bounded by the data itself (every item, cell and row needs
// its own line or field), and a table may not have more than
// ZKFMaxTablePositions positions nor, beyond ZKFMaxCoveredBase, more than
// ZKFMaxCoveredPerCell positions covered by merged cells per cell record.
//
// ---- Options ------------------------------------------------------------------------
// The ZKF options of the document's root properties decide what is written
// and read: styles (zkfoSaveStyles/zkfoLoadStyles), layout, document
// properties, background, document objects, picture bytes, and whether
// unknown pictures and items are errors or are skipped, and unknown style
// numbers errors or style 0. Without a styles record, style numbers are taken
// as they are (and checked); with one, loading a whole document replaces the
// styles (zkfoLoadStyles) and inserting maps every stored style to an equal
// one of the document, adding it when there is none (by name with
// zkfoUseStyleNames). Lengths are converted from the stored units to the
// document's (or, with zkfoCanChangeUnits on a whole load, the style takes
// the stored units).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fmx/Types.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "scrivane/ItemInfo.h"
#include "scrivane/RootProperties.h"
#include "scrivane/ZKData.h"

namespace zk {

class TCustomScrivane;

// The signature line and the version it names.
inline constexpr char ZKFSignature[] = "%ZKF 1";
// Bounds of tables read from outside data (see the reading notes above).
inline constexpr int64_t ZKFMaxTablePositions = 1'000'000;
inline constexpr int64_t ZKFMaxCoveredBase = 4096;
inline constexpr int64_t ZKFMaxCoveredPerCell = 64;
// Tables inside cells inside tables ... at most this deep.
inline constexpr int ZKFMaxNesting = 16;

// True when the bytes from the stream's position start with the signature;
// the position is kept.
bool IsZKFStream(TStream& Stream);
bool IsZKFData(const uint8_t* Data, size_t Size);

// ---- saving ---------------------------------------------------------------------------
// The whole document data. SaveBackground and SaveLayout switch the
// background, layout and document properties off whatever the options say
// (they are written for a document's main data only).
void SaveZKFToStream(TCustomZKData& Data, TStream& Stream, bool SaveBackground = true, bool SaveLayout = true);
void SaveZKFToStream(TCustomScrivane& Control, TStream& Stream, bool SaveBackground = true, bool SaveLayout = true);
// Items FirstItem to LastItem (inclusive, checked: EListError) with the
// styles as the options say, without background, layout, document properties
// or document objects. An empty range (LastItem < FirstItem) writes a
// document without items.
void SaveZKFItemRangeToStream(TCustomZKData& Data, TStream& Stream, int FirstItem, int LastItem);
void SaveZKFItemRangeToStream(TCustomScrivane& Control, TStream& Stream, int FirstItem, int LastItem);

// ---- loading --------------------------------------------------------------------------
// Replaces the content of Data with the document in Stream (from its position
// to the end); a document's main data also takes the stored layout,
// document properties, background and document objects as the options say.
// False when the stream has no bytes left (nothing changes); malformed data
// raises (see above) and changes nothing.
bool LoadZKFFromStream(TCustomZKData& Data, TStream& Stream);
bool LoadZKFFromStream(TCustomScrivane& Control, TStream& Stream);
// Inserts the items of the document in Stream before item Index
// (0..ItemCount, checked: EListError) of Data. Color receives the stored
// background colour (left alone when there is none); Layout, when given, the
// stored page layout. The first inserted item keeps its stored paragraph
// flags (a range saved from inside a paragraph continues the paragraph it is
// inserted into). False for a stream without bytes; malformed data raises
// and changes nothing.
bool InsertZKFFromStream(TCustomZKData& Data, TStream& Stream, int Index, TAlphaColor& Color,
                         TZKPageLayout* Layout = nullptr);
bool InsertZKFFromStream(TCustomScrivane& Control, TStream& Stream, int Index, TAlphaColor& Color,
                         TZKPageLayout* Layout = nullptr);

// ---- lines for item classes -------------------------------------------------------------
// The pieces item classes use to write their header and property lines, and
// to read property lines back (a derived item writes its own named lines
// with these and receives them through SetExtraCustomProperty and
// SetExtraIntPropertyEx).
// One line: Line and '\n'.
void ZKFWriteLine(TStream& Stream, const std::string& Line);
// A quoted string field.
std::string ZKFQuote(const UnicodeString& S);
// A colour field: '#' and eight hexadecimal digits.
std::string ZKFColor(uint32_t Color);
// The paragraph field of an item header.
std::string ZKFItemSavePara(int ParaNo);
// The options field: the option bits, with zkioSameAsPrev set when
// ForceSameAsPrev (and zkioBR then cleared).
int ZKItemOptionsToInt(TZKItemOptions Options, bool ForceSameAsPrev);
// The tag field. Tags are always written as quoted strings, so that free-text
// tags (zkdoTagsAreText) and identifiers read back alike.
std::string ZKFSaveTag(bool TagsAreText, const UnicodeString& Tag);
// The tail of a rectangle item's header (its vertical alignment), which
// derived rectangle items (shapes) write after their tag.
std::string ZKFRectItemHeaderTail(const TCustomZKItemInfo& Item);
// Property lines: "i <prop> <value>", "s <prop> "<value>"", "c "<name>" <value>".
void WriteZKFExtraIntPropertyStr(TStream& Stream, int Prop, int32_t Value);
void WriteZKFExtraStrPropertyStr(TStream& Stream, int Prop, const UnicodeString& Value);
void WriteZKFExtraCustomPropertyInt(TStream& Stream, const UnicodeString& Name, int32_t Value);
void WriteZKFExtraCustomPropertyStr(TStream& Stream, const UnicodeString& Name, const UnicodeString& Value);
// The generic property lines of an item (everything but its text line and,
// for pictures, its picture line): the anchor, the custom numbered and named
// values the base class keeps, and every standard integer and string
// property (TZKExtraIntProperty 1 and 3..10, TZKExtraStrProperty 1..4) that
// the item answers through its virtual getters with a value that differs
// from a new item's of its class. A derived item's own standard properties
// (a shape's width, height and alternative text) are therefore among them;
// it adds only its named lines.
std::vector<std::string> ZKFBaseExtraPropertyLines(const TCustomZKItemInfo& Item);
// Applies one property line ("i", "s", "c" or "anchor") to Item. False when
// the line is none of these; a malformed line raises EReadError (without a
// line number: the reader adds it).
bool ZKFSetExtraPropertyFromStr(TCustomZKItemInfo& Item, const std::string& Line);

// ---- colour entries in property streams -----------------------------------------------------
// The classic integer form of a colour: red, green and blue as 0x00BBGGRR
// (the alpha byte is dropped); 0 (no colour) is 0x1FFFFFFF, or 0x20000000
// (the default colour) when NoneAsDefault.
uint32_t ZK_ZKColorToTColor(TAlphaColor Color, bool NoneAsDefault = false);
// The alpha colour of a classic integer colour: 0x1FFFFFFF gives 0; the
// system colours 0xFF000000..0xFF00001E (except 0xFF000019) map to fixed
// colours; anything else has red and blue exchanged, alpha 255, the top byte
// dropped.
TAlphaColor ZK_TColorToZKColor(uint32_t Color);
// A colour entry: the classic form of Color as one integer value.
void WriteZKColorAsColor(TWriter& Writer, TAlphaColor Color);
// Reads a colour entry into the whole of Color (alpha 255, or 0 for no colour).
void ReadZKColorAsColor(TReader& Reader, TAlphaColor& Color);
// An opacity entry: the alpha byte of Color as an opacity, 0..100000.
void WriteZKColorOpacity(TWriter& Writer, TAlphaColor Color);
// Reads an opacity entry into the alpha byte of Color only (values outside
// 0..100000 are limited to it).
void ReadZKColorOpacity(TReader& Reader, TAlphaColor& Color);

}  // namespace zk
