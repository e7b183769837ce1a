// What the document loaders (HTML, RTF, DocX, Markdown) share: a builder that
// collects a loaded document beside its target and moves it in only when the
// whole input was read, a writer that lays text, tabs, pictures, markers and
// tables into paragraphs, and a grid that turns cells with spans into a table.
//
// A loader never changes its target until it has succeeded: the builder works
// on a copy of the target's style and on a document data of its own. Commit
// appends the styles that were added and then moves every item in. Any error
// before Commit leaves the target, and its style, as they were.
//
// Styles. Each piece of text is described by a complete TZKTextStyle and each
// paragraph by a TZKParaStyle; the builder answers a style number by the
// reader's style mode: zkrsmAddIfNeeded reuses an equal style (the standard
// flag and the name aside) or appends one, zkrsmUseExisting takes the closest
// existing style, zkrsmIgnore takes style 0. List styles are always reused or
// added (a marker needs its list).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/UString.h"
#include "scrivane/Graphic.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKData.h"

namespace zk {

class TZKGraphicItemInfo;

// Bounds that every loader keeps on outside input.
struct TZKReaderLimits {
  // Largest input a loader accepts, in bytes.
  static constexpr int64_t MaxInputSize = int64_t(256) << 20;
  // Deepest nesting of groups, elements, lists and tables.
  static constexpr int MaxNesting = 256;
  // Largest picture, in bytes of encoded data.
  static constexpr int64_t MaxPictureSize = int64_t(64) << 20;
  // Positions of one table (rows x columns, merged positions included).
  static constexpr int64_t MaxTablePositions = 250'000;
  // Largest column or row span of one cell.
  static constexpr int MaxSpan = 1000;
  // List levels a loader makes.
  static constexpr int MaxListLevels = 9;
};

// Settings of a load.
struct TZKReaderOptions {
  TZKReaderStyleMode TextStyleMode = zkrsmAddIfNeeded;
  TZKReaderStyleMode ParaStyleMode = zkrsmAddIfNeeded;
  // Code page of 8-bit text whose code page the input does not declare.
  int DefaultCodePage = 1252;
  // Pictures are left out.
  bool IgnorePictures = false;
  // The loaded document replaces the target's items instead of following them.
  bool Replace = false;
  // The settings of a control's RTF reader.
  static TZKReaderOptions FromRTFProperties(const TZKRTFReadProperties& P);
};

// Raises EScrivaneError with Text; the common way loaders report malformed input.
[[noreturn]] void ZKReaderError(const UnicodeString& Text);

// The whole remaining content of Stream, at most TZKReaderLimits::MaxInputSize
// bytes (EScrivaneError "Document too large" beyond).
std::vector<uint8_t> ZKReadAllInput(TStream& Stream);

// The attributes of a run of text as a loader tracks them (a copyable form
// of TZKTextStyle plus the hidden flag, which is an item option).
struct TZKRunFormat {
  UnicodeString FontName = u"sans-serif";
  double Size = 10;  // points
  TZKFontStyles Style;
  TAlphaColor Color = TAlphaColors::Black;
  TAlphaColor BackColor = 0;
  int32_t VShift = 0;  // per cent of the font height
  bool Jump = false;
  TZKTextStyleOptions Options;
  bool Hidden = false;
  void Set(TZKFontStyle S, bool On) { Style.Set(S, On); }
};

// The attributes of a paragraph as a loader tracks them.
struct TZKParaFormat {
  UnicodeString StyleName;
  TZKAlignment Alignment = zkaLeft;
  TZKStyleLength SpaceBefore = 0, SpaceAfter = 0, LeftIndent = 0, RightIndent = 0, FirstIndent = 0;
  int32_t LineSpacing = 100;
  TAlphaColor BackgroundColor = 0;
  TZKBorder Border;
  TZKParaOptions Options;
};

class TZKDocBuilder {
 public:
  // Collects a document for Target, with the styles of Target's style (a
  // default style when Target has none).
  TZKDocBuilder(TCustomZKData& Target, const TZKReaderOptions& Options);
  ~TZKDocBuilder();
  TZKDocBuilder(const TZKDocBuilder&) = delete;
  TZKDocBuilder& operator=(const TZKDocBuilder&) = delete;

  const TZKReaderOptions& GetOptions() const { return FOptions; }
  // The working style: a copy of the target's, with the styles added so far.
  TZKStyle& GetStyle() { return *FStyle; }
  // The document data the loaded items go to.
  TCustomZKData& GetRoot() { return *FRoot; }
  // A new data for the content of a table cell, using the working style.
  std::unique_ptr<TCustomZKData> NewCellContent();

  // Style numbers for the given attributes (see the header comment).
  int TextStyle(const TZKRunFormat& F);
  int ParaStyle(const TZKParaFormat& F);
  int ListStyle(const TZKListStyle& S);
  // The attributes of style 0, the base of what the loaders read.
  const TZKRunFormat& BaseRunFormat() const { return FBaseRun; }
  const TZKParaFormat& BaseParaFormat() const { return FBasePara; }
  // A length given in twips, in the working style's units.
  TZKStyleLength FromTwips(int64_t Twips) const;
  // A length given in pixels (96 per inch), in the working style's units.
  TZKStyleLength FromPixels(double Pixels) const;
  // A length given in EMU, in the working style's units.
  TZKStyleLength FromEMU(int64_t EMU) const;

  // Counts a table position against the load's bounds.
  void CountPositions(int64_t Positions);

  // Moves the loaded document in after Target's last item (in place of its
  // items with the Replace option); the styles added while loading are
  // appended to Target's style first. Called once.
  void Commit();

 private:
  TCustomZKData& FTarget;
  TZKReaderOptions FOptions;
  std::unique_ptr<TZKStyle> FStyle;
  std::unique_ptr<TCustomZKData> FRoot;
  TZKRunFormat FBaseRun;
  TZKParaFormat FBasePara;
  int FTextCount0 = 0, FParaCount0 = 0, FListCount0 = 0;
  int64_t FPositions = 0;
  bool FCommitted = false;
};

// Lays items into paragraphs of one document data (a document or a cell).
//
// The writer keeps what the next item does: start a paragraph (in a given
// paragraph style, with a page break or the keep flags), start a line in the
// current paragraph, or continue the line. Text that continues text of the
// same style is gathered into one item (placed when something else comes,
// and by Flush). Tab characters become tab items and line feeds new lines;
// other control characters are dropped. Call Finish (or Flush) before the
// data is used.
class TZKFlowWriter {
 public:
  explicit TZKFlowWriter(TCustomZKData& Data) : FData(Data) {}

  TCustomZKData& GetData() { return FData; }
  // The next item starts a paragraph in ParaNo with the given options
  // (zkioPageBreakBefore, zkioKeepLinesTogether, zkioKeepWithNext).
  void NewParagraph(int ParaNo, TZKItemOptions Options = {});
  // The next item starts a line of the current paragraph (a paragraph when
  // there is none yet).
  void NewLine();
  // Asks for a page break before the next paragraph.
  void PageBreak() { FPageBreak = true; }
  // Sets the paragraph style of the current paragraph, and of the next one
  // when no item has been placed in it yet.
  void SetParaNo(int ParaNo);
  // Places an empty text item in StyleNo when the current paragraph (the one
  // asked for with NewParagraph) has no item yet; so empty paragraphs stay.
  void FinishParagraph(int StyleNo);
  // True when the current paragraph has at least one item.
  bool ParagraphHasItems() const { return FNext != TNext::Paragraph || FHasPending; }
  // True when nothing was placed yet.
  bool IsEmpty() const { return FData.GetItemCount() == 0 && !FHasPending; }

  void AddText(const UnicodeString& S, int StyleNo, bool Hidden = false);
  void AddTab(int StyleNo, bool Hidden = false);
  TZKGraphicItemInfo* AddPicture(std::unique_ptr<TZKGraphicFM> Graphic, TZKStyleLength Width,
                                 TZKStyleLength Height, const UnicodeString& Alt = u"");
  // A list marker; it starts a paragraph in ParaNo.
  void AddListMarker(int ListNo, int Level, int ParaNo, int StartFrom, bool UseStartFrom);
  // A horizontal line, a paragraph of its own.
  void AddBreak(TZKStyleLength LineWidth, TAlphaColor Color);
  // A table, a paragraph of its own.
  void AddTable(std::unique_ptr<TZKTableItemInfo> Table);
  // Places gathered text.
  void Flush();
  // Flushes, and makes sure the data holds at least one item (an empty text
  // item in StyleNo).
  void Finish(int StyleNo);

 private:
  enum class TNext : uint8_t { Paragraph, Line, Continue };
  void Place(std::unique_ptr<TCustomZKItemInfo> Item, const UnicodeString& Text);
  void PlaceText(const UnicodeString& Text, int StyleNo, bool Hidden);
  TCustomZKData& FData;
  TNext FNext = TNext::Paragraph;
  int FNextParaNo = 0;
  TZKItemOptions FNextOptions;
  bool FPageBreak = false;
  int FParaStart = -1;
  // Gathered text, placed as one item.
  UnicodeString FPending;
  int FPendingStyle = 0;
  bool FPendingHidden = false;
  bool FHasPending = false;
};

// The cells of a table being read, placed on a grid with their spans, then
// made into a table.
//
// Cells are added row by row. A cell goes to the first free position of its
// row at or after the column asked for (positions covered by cells spanning
// from rows above are skipped); column spans are cut where they would run
// into another cell, row spans at the last row. Rows are made as long as the
// longest row. Every position counts against the load's table bound.
class TZKTableGrid {
 public:
  // The attributes of one cell, as the loaders read them.
  struct TCellAttrs {
    TAlphaColor Color = 0;
    TZKCellVAlign VAlign = zkcvaDefault;
    TZKStyleLength BestWidth = 0;
    bool HasBorders = true;
  };

  explicit TZKTableGrid(TZKDocBuilder& Builder) : FBuilder(Builder) {}

  void NewRow();
  // Adds a cell to the current row; Content may be null (an empty cell).
  // Answers the column where it was placed.
  int AddCell(std::unique_ptr<TCustomZKData> Content, int ColSpan, int RowSpan, const TCellAttrs& Attrs,
              int AtCol = 0);
  // Continues the cell above (vertical merges given as continuation cells):
  // the cell of the row above that starts at Col and ends there grows by
  // one row; false, with nothing changed, when there is none.
  bool ExtendFromAbove(int Col);
  // The cell placed at Row that covers Col (its start column), or -1.
  int FindCellStart(int Row, int Col) const;
  int GetRowCount() const { return static_cast<int>(FRows.size()); }
  bool IsEmpty() const { return FRows.empty(); }
  // Widths of the columns in style units (0 = automatic), when known.
  void SetColWidths(std::vector<TZKStyleLength> Widths) { FColWidths = std::move(Widths); }
  // The table; null when no row has a cell.
  std::unique_ptr<TZKTableItemInfo> Build();

 private:
  struct TCell {
    std::unique_ptr<TCustomZKData> Content;
    int Row = 0, Col = 0, ColSpan = 1;
    int RowSpan = 1;  // asked for
    int Rows = 1;     // reserved so far
    TCellAttrs Attrs;
  };
  bool Occupied(int Row, int Col) const;
  void Reserve(int Row, int Col, int ColSpan, int Index);
  TZKDocBuilder& FBuilder;
  std::vector<std::vector<int>> FRows;  // per row: cell index per column (-1 free)
  std::vector<TCell> FCells;
  std::vector<int> FSpanning;  // cells whose row span reaches rows still to come
  std::vector<TZKStyleLength> FColWidths;
};

// List styles the loaders make: every level of the given kinds (one per
// level, outermost first), indented by 24 pixels per level. Numbered levels
// show their own counter followed by a dot.
std::unique_ptr<TZKListStyle> ZKMakeListStyle(TZKDocBuilder& Builder, const std::vector<TZKListType>& LevelTypes);

// Helpers for the text of outside documents.
// Appends the code point CP to S (U+FFFD for values that are no code points).
void ZKAppendCodePoint(UnicodeString& S, uint32_t CP);
// Bytes in a Windows code page (or UTF-8 for 65001) as text; unknown code
// pages are read as 1252.
UnicodeString ZKDecodeCodePage(const std::string& Bytes, int CodePage);
// Bytes of a data URI ("data:image/png;base64,...") or an empty vector when
// Uri is none (or its data is no valid base64 within the picture bound).
std::vector<uint8_t> ZKDecodeDataUri(const std::string& Uri);
// Base64 text to bytes; false for malformed text.
bool ZKDecodeBase64(const std::string& Text, std::vector<uint8_t>& Out);

}  // namespace zk
