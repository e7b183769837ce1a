// Saving a document as RTF.
//
// SaveRTF writes a whole document data: the font and colour tables, a style
// sheet with the paragraph styles, the list table with one list per list
// style (and one list override per list style, plus one for every marker
// that restarts its numbering), the document information and page layout
// when the document's RTF options ask for them, then the paragraphs with
// their formatting (text styles as character formatting, paragraph styles as
// paragraph formatting and a \s reference), list markers (\ls, \ilvl and a
// \listtext fallback), tabs, line and page breaks, horizontal lines (an
// empty paragraph with a bottom border), pictures (ZKSaveImageToRTF), hidden
// items (\v), hyperlinks (text in a jump style and pictures with a target
// that ZKIsSafeLinkTarget accepts, as HYPERLINK fields) and tables with
// their column widths, cell colours and
// horizontal and vertical merges. A table inside a table cell is written as
// the paragraphs of its cells, inside the outer cell.
//
// Items of other kinds write themselves when their class implements
// IZKRTFItemExport: the writer asks every such item to add its colours to the
// tables first (FillRTFTables) and calls its SaveRTF where it stands. Items
// that neither the writer knows nor write themselves are left out.
//
// Text is written in 7-bit RTF: ASCII as it is, everything else as \uN with a
// one-character fallback (the Windows 1252 byte where there is one, "?"
// otherwise).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fmx/Types.h"
#include "rtl/Lists.h"
#include "scrivane/ZKStrUtils.h"
#include "rtl/Stream.h"
#include "rtl/UString.h"
#include "scrivane/Graphic.h"
#include "scrivane/RootProperties.h"
#include "scrivane/ZKData.h"

namespace zk {

class TZKStyle;
class TCustomZKItemInfo;
class TZKListMarkerItemInfo;

// The font and colour tables of an RTF export.
class TZKRTFTables {
 public:
  // The index of a font name in the font table, added when it is new.
  int AddFont(const UnicodeString& Name);
  // The index of a font, or -1.
  int GetFontIndex(const UnicodeString& Name) const;
  // The index of a colour in the colour table, added when it is new. Index 0
  // is the automatic colour; the colour 0 ("no colour") answers 0.
  int AddColor(TAlphaColor Color);
  // The index of a colour; 0 for the colour 0 and for colours not in the table.
  int GetColorIndex(TAlphaColor Color) const;
  const std::vector<UnicodeString>& GetFonts() const { return FFonts; }
  // The colours from index 1 on (index 0, the automatic colour, is not stored).
  const std::vector<TAlphaColor>& GetColors() const { return FColors; }

 private:
  std::vector<UnicodeString> FFonts;
  std::map<UnicodeString, int> FFontIndex;
  std::vector<TAlphaColor> FColors;
  std::map<TAlphaColor, int> FColorIndex;
};

// The part of a document that is being written.
enum TZKRTFDocType : uint8_t { zkrdtMain, zkrdtHeader, zkrdtFooter, zkrdtNote };

// What an RTF export knows while it writes: the tables, the options, the style.
class TZKRTFSavingData {
 public:
  TZKRTFSavingData(TZKStyle* AStyle, TZKRTFOptions AOptions) : FStyle(AStyle), FOptions(AOptions) {}
  TZKRTFTables& GetTables() { return FTables; }
  const TZKRTFTables& GetTables() const { return FTables; }
  // The index of Color in the colour table (0 when it is not there).
  int GetColorIndex(TAlphaColor Color) const { return FTables.GetColorIndex(Color); }
  int GetFontIndex(const UnicodeString& Name) const { return FTables.GetFontIndex(Name); }
  TZKStyle* GetStyle() const { return FStyle; }
  TZKRTFOptions GetOptions() const { return FOptions; }
  // List overrides written for each list style (index = list style number).
  TZKIntegerList& GetListOverrideCounts() { return FListOverrideCounts; }

 private:
  TZKStyle* FStyle;
  TZKRTFOptions FOptions;
  TZKRTFTables FTables;
  TZKIntegerList FListOverrideCounts;
};

// Items that write themselves in RTF implement this next to their item class.
class IZKRTFItemExport {
 public:
  virtual ~IZKRTFItemExport() = default;
  // Adds the colours (and fonts) the item needs to the tables; RTFTables may be null.
  virtual void FillRTFTables(TZKRTFTables* RTFTables, TZKIntegerList* ListOverrideCountList, TCustomZKData* ZKData) {}
  // Writes item ItemNo of ZKData. Level is the table nesting (0 in the
  // document itself); HiddenParent is true inside a hidden item.
  virtual void SaveRTF(TStream& Stream, TCustomZKData* ZKData, int ItemNo, int Level, TZKRTFSavingData& SavingData,
                       TZKRTFDocType DocType, bool HiddenParent) = 0;
};

// Writes Data as an RTF document. Options are the document's RTF options
// (the root properties' when Data has them).
void SaveRTF(TCustomZKData& Data, TStream& Stream);
void SaveRTF(TCustomZKData& Data, TStream& Stream, TZKRTFOptions Options);

// Writes a picture as an RTF \pict group: PNG and JPEG as they are, bitmaps
// as device-independent bitmaps; other kinds (and empty pictures, or any
// picture when Options lack zkrtfoSavePictures) write nothing, and the
// answer is false. ImageWidth and ImageHeight are the display size in the
// style's units (0: the picture's own). Item is the item the picture
// belongs to (may be null), BackColor a colour for transparent parts
// (0xFFFFFFFF: none; RTF keeps the picture's own transparency). With
// HasObjectId the picture carries RTFObjectId as its tag (\bliptag).
bool ZKSaveImageToRTF(TStream& Stream, const TZKStyle* Style, const TZKGraphicFM* Graphic, TZKStyleLength ImageWidth,
                      TZKStyleLength ImageHeight, TZKRTFOptions Options, const TCustomZKItemInfo* Item,
                      TAlphaColor BackColor, int RTFObjectId, bool HasObjectId);

// Text in 7-bit RTF (see the header comment).
std::string ZKRTFText(const UnicodeString& S);

}  // namespace zk
