// Putting a field's value into a document at a field position: one line of
// text, text of several lines, a whole document read from a stream, a
// picture read from a stream, or a copy of a picture object.
//
// A field position is an item index and an offset (ItemNo, Offs): in a text
// item the 1-based position before which text goes; for another item 0 is
// before it and 1 after it. Every routine takes both by reference and leaves
// them behind what it inserted, so that a caller scanning the document goes
// on there. Nothing here records undo steps.
//
// The value takes the look of the field: its text style and paragraph style.
// Inserted documents and pictures follow the field's format string (the
// document words "fontname fontsize color backcolor", the picture items
// "width=... maxheight=..."; see expressions/fmxZKReportValueFormat.h);
// FormatOK turns false when the format had an item that was not understood,
// and the value is inserted with the items that were.
#pragma once

#include <functional>
#include <memory>

#include "data/fmxZKReportDataProvider.h"
#include "expressions/fmxZKReportValueFormat.h"
#include "fmx/Types.h"
#include "rtl/Stream.h"
#include "rtl/UString.h"
#include "scrivane/Graphic.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

class TCustomScrivane;
class TCustomZKData;
class TObject;
class TZKListStyles;
class TZKReportCustomFieldObject;
class TZKTextStyle;
class TZKTextStyles;

// S at the field position in text style StyleNo: into the field's own text
// item when it has that style, otherwise as a new text item. Nothing for an
// empty S.
void InsertSingleLineTextEx(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& S, int StyleNo);

// S in the style of the field's text, with another text or background colour
// when TextColor or BackColor is not 0 (a text style with those colours is
// reused or added). Nothing for an empty S.
void InsertSingleLineText(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& S,
                          TAlphaColor TextColor, TAlphaColor BackColor);

// S split into lines (CR LF, LF or CR): the first line continues the field's
// text, every further line starts a paragraph in the field's paragraph style,
// and the text that followed the field ends the last line. A leading U+FEFF
// is dropped. Tabs become tab items, or spaces when the document style asks
// for them (GetSpacesInTab).
void InsertMultilineText(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& S);

// A whole document read from Stream, in the formats that FieldType allows
// (text, HTML, RTF, ZKF, DocX, Markdown). Scratch is a document control used
// to load the value; it is cleared first. True when the document was
// inserted (also for an empty or null stream, which inserts nothing); false
// when it could not be read in the allowed formats or FieldType is no
// document kind.
bool InsertDocument(TCustomZKData* ZKData, TCustomScrivane* Scratch, int& ItemNo, int& Offs, TStream* Stream,
                    TZKReportFieldType FieldType, const UnicodeString& Format, bool& FormatOK);

// A picture read from Stream (of the kind a picture field type names, or of
// any recognised kind for other types). VAlign is not used: the alignment
// comes from Format. With a field object, the object lays out the picture
// item. False, with nothing inserted, when no picture could be read (or
// Stream is null).
bool InsertGraphic(TCustomZKData* ZKData, int& ItemNo, int& Offs, TStream* Stream, TZKVAlign VAlign,
                   TZKReportFieldType FieldType, const UnicodeString& Format, TZKReportCustomFieldObject* FieldObject,
                   void* FieldObjectData, bool& FormatOK);

// A copy of Obj when it is a picture (TZKGraphicFM); false otherwise.
bool InsertObject(TCustomZKData* ZKData, int& ItemNo, int& Offs, TObject* Obj, const UnicodeString& Format,
                  bool& FormatOK);

// ---- building blocks ------------------------------------------------------------------

// The picture in Stream (from its current position) for a field of FieldType;
// null when it cannot be read.
std::unique_ptr<TZKGraphicFM> LoadFieldGraphic(TStream* Stream, TZKReportFieldType FieldType);
// Inserts a picture item owning Picture at the field position and lays it out
// by Props (or by FieldObject, when given); leaves ItemNo at the picture item
// and Offs after it.
void InsertPictureItem(TCustomZKData* ZKData, int& ItemNo, int& Offs, std::unique_ptr<TZKGraphicFM> Picture,
                       const TZKReportRectItemProperties& Props, TZKReportCustomFieldObject* FieldObject,
                       void* FieldObjectData);
// Inserts a document in the native format (ZKF) from the start of Stream at
// the field position, continuing the field's paragraph. True for an empty
// stream; otherwise the result of the native-format reader.
bool InsertZKFStream(TCustomZKData* ZKData, int& ItemNo, int& Offs, TStream* Stream);
// Gives the text styles and list levels of a loaded document the field's
// font name, size, colour and background colour, as Props selects. Styles
// that keep their font name or colour (zktsoKeepFontName, zktsoKeepColor)
// keep it; list levels take only the colour and the size.
void ApplyFieldFont(const TZKTextStyle& FieldFont, TZKTextStyles& TextStyles, TZKListStyles& ListStyles,
                    TZKReportFontProperties Props);

// ---- document format services -------------------------------------------------------------
// The document component's loaders and native-format copies that the
// insertion of documents and pictures uses. The defaults are the component's
// own: its document loaders with detection (ZKF and text built in, HTML, RTF,
// DocX and Markdown once their readers have registered), its native-format
// reader and writer, and its graphic handler for pictures. Tests and hosts
// may replace a service; ResetZKFieldInsertServices brings the defaults back.
struct TZKFieldInsertServices {
  // Loads Stream (from its start) into Scratch, trying the formats of
  // Formats; true with the format it was read in, false when none fits.
  std::function<bool(TCustomScrivane& Scratch, TStream& Stream, TZKYesNoAuto UnicodeMode, TZKLoadFormats Formats,
                     TZKLoadFormat& Loaded)>
      LoadFromStreamEx;
  // Inserts the native-format document in Stream (from its current position)
  // into Data before Index; false when the stream cannot be read.
  std::function<bool(TCustomZKData& Data, TStream& Stream, int Index)> InsertZKFFromStream;
  // Writes the whole document of Scratch in the native format.
  std::function<void(TCustomScrivane& Scratch, TStream& Stream)> SaveZKFToStream;
  // A picture of kind Kind read from Stream (zkgkNone: of the kind its bytes
  // show); null or an exception when it cannot be read.
  std::function<std::unique_ptr<TZKGraphicFM>(TStream& Stream, TZKGraphicType Kind)> LoadGraphic;
};

// The services in use (set before generations start; not locked).
TZKFieldInsertServices& ZKFieldInsertServices();
// Back to the built-in services.
void ResetZKFieldInsertServices();

}  // namespace zk
