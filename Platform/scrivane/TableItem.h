// Tables: TZKTableItemInfo (style number -60) and its cells, TZKTableCellData,
// whose content is a document data of its own.
//
// Grid. A table has RowCount rows of ColCount positions. A merged cell sits at
// its top-left position with RowSpan x ColSpan; the other positions it covers
// hold no cell (GetCells answers null there) and GetMainCell gives the
// covering cell. Structure changes keep merges right:
//  - InsertRows/InsertCols with a copy index give each new cell the
//    attributes (not the content) of the cell at that row/column (-1: default
//    cells); a merged cell crossed by the insertion line grows over the new
//    positions, one starting at or after it moves.
//  - DeleteRows/DeleteCols shrink merged cells that lose positions; a merged
//    cell whose top-left position is deleted while it reaches beyond the
//    deleted range moves, with its content, to the first remaining position.
//  - MergeCells makes a cell cover a rectangle (also widening a merge it
//    already has); every cell inside must lie wholly inside.
// New cells hold one empty paragraph. Every index is checked (EListError
// "List index out of bounds (%d)").
//
// Sizes. Columns have widths and rows heights as style lengths (0 = automatic:
// the largest best width/height of the single cells in it, or the table's
// default). Format turns them into pixel positions in a formatting record
// (TZKTableItemFormattingInfo), which the drawing hooks read; there is no
// text layout.
//
// Hooks. The virtual operations after "hooks" are the points where a derived
// table (the report table) takes part in formatting, drawing and exports;
// the defaults do nothing.
//
// Stored form. The table's and cells' settings are published properties
// (property streaming), base class first, so that derived tables and cells
// add theirs after them. SaveRowsToStream, SaveRectangleToStream and
// LoadFromStreamEx, the native-format copies of parts of a table, are
// implemented with the native format.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "fmx/Types.h"
#include "rtl/Stream.h"
#include "scrivane/ItemInfo.h"
#include "scrivane/Style.h"
#include "scrivane/ZKData.h"

namespace zk {

class TZKTableItemInfo;
class TZKTableItemFormattingInfo;
class TZKFMXCanvas;                 // drawing layer
struct TZKScreenAndDevice;          // drawing layer: screen and device resolutions
using PZKScreenAndDevice = const TZKScreenAndDevice*;
class TZKMultiDrawItemPartsList;    // page parts of an item split across pages
class TZKHTMLSavingData;            // HTML export

// Vertical alignment of a cell's content (a one-byte cell setting).
enum TZKCellVAlign : uint8_t { zkcvaTop, zkcvaMiddle, zkcvaBottom, zkcvaDefault };
// Horizontal and vertical placement inside a cell, as decorations use them.
enum TZKCellHAlign : uint8_t { zkchaLeft, zkchaCenter, zkchaRight };
enum TZKCellVAlign2 : uint8_t { zkcva2Top, zkcva2Center, zkcva2Bottom };

// Horizontal placement of the table in its line.
enum TZKTableHAlign : uint8_t { zkthaLeft, zkthaCenter, zkthaRight };

// State flags of a table item.
enum TZKTableState : uint8_t {
  zktsNoStoreSettings = 0,  // storage suppression: derived tables store none of their own settings
  zktsUndoEnabled = 1,      // settings changes are recorded for undo (set while the table is in a document)
};
using TZKTableStates = TZKSet<TZKTableState>;

// ---- cells -------------------------------------------------------------------

// What a derived cell class keeps in the cell's settings block (see
// TZKTableCellData::SetDerivedPart): such a class needs no pointer of its own.
struct TZKTableCellPart {
  virtual ~TZKTableCellPart() = default;
};

class TZKTableCellData : public TCustomZKData {
  ZK_CLASS(TZKTableCellData, TCustomZKData)

  // A cell of ATable without content (the table gives the cells it makes one
  // empty paragraph).
  explicit TZKTableCellData(TZKTableItemInfo* ATable) : FTable(ATable) {}

  TZKTableItemInfo* GetTable() const { return FTable; }
  int GetRowSpan() const { return FSettings ? FSettings->RowSpan : 1; }
  int GetColSpan() const { return FSettings ? FSettings->ColSpan : 1; }

  // Background colour (0 = none) and its opacity.
  TAlphaColor GetColor() const { return FSettings ? FSettings->Color : 0; }
  void SetColor(TAlphaColor V) {
    if (FSettings || V != 0) Settings().Color = V;
  }
  TZKOpacity GetOpacity() const { return FSettings ? FSettings->Opacity : zkOpaque; }
  void SetOpacity(TZKOpacity V) {
    V = V < 0 ? 0 : (V > zkOpaque ? zkOpaque : V);
    if (FSettings || V != zkOpaque) Settings().Opacity = V;
  }
  // Border colour; 0 uses the table's cell border colour.
  TAlphaColor GetBorderColor() const { return FSettings ? FSettings->BorderColor : 0; }
  void SetBorderColor(TAlphaColor V) {
    if (FSettings || V != 0) Settings().BorderColor = V;
  }
  // Which sides of the cell border are drawn (Boolean settings per side).
  TZKBorderSides GetVisibleBorders() const {
    return TZKBorderSides::FromBits(FSettings ? FSettings->VisibleBorders : AllBorders);
  }
  void SetVisibleBorders(TZKBorderSides V) {
    const auto bits = static_cast<uint8_t>(V.Bits());
    if (FSettings || bits != AllBorders) Settings().VisibleBorders = bits;
  }
  bool GetVisibleBorder(TZKBorderSide Side) const { return GetVisibleBorders().Contains(Side); }
  void SetVisibleBorder(TZKBorderSide Side, bool V) { SetVisibleBorders(GetVisibleBorders().Set(Side, V)); }
  TZKCellVAlign GetVAlign() const { return FSettings ? FSettings->VAlign : zkcvaDefault; }
  void SetVAlign(TZKCellVAlign V) {
    if (FSettings || V != zkcvaDefault) Settings().VAlign = V;
  }
  // Preferred width and height in style units (0 = automatic).
  TZKStyleLength GetBestWidth() const { return FSettings ? FSettings->BestWidth : 0; }
  void SetBestWidth(TZKStyleLength V) {
    if (FSettings || V > 0) Settings().BestWidth = V < 0 ? 0 : V;
  }
  TZKStyleLength GetBestHeight() const { return FSettings ? FSettings->BestHeight : 0; }
  void SetBestHeight(TZKStyleLength V) {
    if (FSettings || V > 0) Settings().BestHeight = V < 0 ? 0 : V;
  }
  // The cell's string attribute (shown as its hint; the report library
  // replaces field codes in it).
  const UnicodeString& GetHint() const { return FSettings && FSettings->Hint ? *FSettings->Hint : NoHint(); }
  void SetHint(const UnicodeString& V);

  // True when the content is nothing or one empty text item.
  bool IsEmptyContent() const;

  TCustomZKData* GetParentData() const override;
  TZKStyle* GetZKStyle() const override;
  TZKDataFlags GetFlags() const override;
  void Changed() override;

  // ---- hooks -----------------------------------------------------------------
  // Copies Cell's attributes (not its content). With IncludeSize the best
  // width and height too, divided by DivColSpan and DivRowSpan (when above 1).
  virtual void AssignAttributesFrom(TZKTableCellData* Cell, bool IncludeSize, int DivColSpan, int DivRowSpan);
  // Back to the attributes of a new cell.
  virtual void ResetProperties();
  // Drawing of an extra background (decorations); nothing by default.
  virtual void DrawExtraBackground(TZKFMXCanvas* ZKCanvas, const TRectF& R, bool Printing, bool Preview,
                                   PZKScreenAndDevice PSaD, float PixelsPerInch, TZKTableItemFormattingInfo* AFmt,
                                   bool ConvertSizeToScreen, int LocalPageNo) {}
  virtual bool HasExtraBackground() const { return false; }

  // Attributes with sizes, and copies of the content.
  void Assign(TPersistent* Source) override;
  void ConvertCellUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);

 protected:
  // The part a derived class keeps with the settings (null until it sets
  // one). It stays through ResetProperties and AssignAttributesFrom: the
  // derived class copies and resets what it holds there itself.
  TZKTableCellPart* GetDerivedPart() const { return FSettings ? FSettings->Derived.get() : nullptr; }
  void SetDerivedPart(std::unique_ptr<TZKTableCellPart> Part);

 private:
  friend class TZKTableItemInfo;
  static constexpr uint8_t AllBorders = 0xF;  // the four sides
  // The spans and settings of a cell. The cells of a generated table mostly
  // have them all at their defaults, so they are kept apart and made when
  // one is first set to something else: such a cell holds a null pointer.
  struct TSettings {
    int RowSpan = 1;
    int ColSpan = 1;
    TAlphaColor Color = 0;
    TZKOpacity Opacity = zkOpaque;
    TAlphaColor BorderColor = 0;
    TZKStyleLength BestWidth = 0;
    TZKStyleLength BestHeight = 0;
    TZKCellVAlign VAlign = zkcvaDefault;
    uint8_t VisibleBorders = AllBorders;  // the bits of TZKBorderSides
    // Few cells have a string attribute: it is made when first set.
    std::unique_ptr<UnicodeString> Hint;
    std::unique_ptr<TZKTableCellPart> Derived;
    bool IsDefault() const;
  };
  const TSettings& S() const { return FSettings ? *FSettings : DefaultSettings(); }
  TSettings& Settings() {
    if (!FSettings) FSettings = std::make_unique<TSettings>();
    return *FSettings;
  }
  static const TSettings& DefaultSettings();
  // Sets the spans (the table keeps them right).
  void SetSpans(int RowSpan, int ColSpan);
  // Frees the settings when they are all back at their defaults.
  void DropDefaultSettings() {
    if (FSettings && FSettings->IsDefault()) FSettings.reset();
  }
  TZKTableItemInfo* FTable;
  std::unique_ptr<TSettings> FSettings;
  static const UnicodeString& NoHint();
};

// The cell class of a table: its identity and how to make one.
struct TZKTableCellDataClass {
  TClass Class = nullptr;
  std::unique_ptr<TZKTableCellData> (*Create)(TZKTableItemInfo* Table) = nullptr;
};

// ---- formatting record -----------------------------------------------------------

// Positions of a formatted table in pixels: column lefts and widths, row tops
// and heights, from the table's left/top edge. CellSizes, when the table was
// formatted for a device, holds one content size per position (row-major).
class TZKTableItemFormattingInfo : public TObject {
  ZK_CLASS(TZKTableItemFormattingInfo, TObject)

  TZKTableItemFormattingInfo() = default;
  std::vector<float> ColLefts, ColWidths, RowTops, RowHeights;
  std::vector<TSizeF> CellSizes;
  bool HasCellSizes() const { return !CellSizes.empty(); }
};

struct TZKTableItemFormattingInfoClass {
  TClass Class = nullptr;
  std::unique_ptr<TZKTableItemFormattingInfo> (*Create)() = nullptr;
};

// ---- parts ----------------------------------------------------------------------

// A part of a table (a rectangle of cells with their sizes, optionally the
// table's settings) read once from the native format, so that it can be
// pasted any number of times without being parsed again (see
// TZKTableItemInfo::ReadPartFromStream and PastePart).
class TZKTablePart {
 public:
  TZKTablePart();
  ~TZKTablePart();
  TZKTablePart(const TZKTablePart&) = delete;
  TZKTablePart& operator=(const TZKTablePart&) = delete;
  int GetRowCount() const { return FRows; }
  int GetColCount() const { return FCols; }

 private:
  friend class TZKTableItemInfo;
  // The cells as read, in a table of the class of the table they came from.
  std::unique_ptr<TCustomZKItemInfo> FScratch;
  // The stored settings of each cell (row-major) and of the table.
  std::vector<std::vector<uint8_t>> FCellProps;
  std::vector<uint8_t> FSettings;
  bool FHasSettings = false;
  int FRows = 0, FCols = 0;
  // Units of the stored sizes and of the table the part was read for.
  TZKStyleUnits FUnits = zkstuPixels, FOwnUnits = zkstuPixels;
};

// ---- the table -------------------------------------------------------------------

class TZKTableItemInfo : public TCustomZKItemInfo {
  ZK_CLASS(TZKTableItemInfo, TCustomZKItemInfo)

  // An empty table (0 x 0) made for ZKData, which may be null.
  explicit TZKTableItemInfo(TCustomZKData* ZKData);
  ~TZKTableItemInfo() override;
  // Positions (rows x columns) a table may have: enough for any report,
  // small enough that a damaged stored size cannot exhaust memory. Growing
  // past it raises EScrivaneError "Table too large (<rows> x <cols>)".
  static constexpr int64_t MaxPositions = 10'000'000;
  // A table of nRows x nCols empty cells made for AMainZKData.
  static std::unique_ptr<TZKTableItemInfo> CreateEx(int nRows, int nCols, TCustomZKData* AMainZKData);
  // Replaces the whole grid with nRows x nCols new cells of the table's cell
  // class (negative sizes raise EListError).
  void InitCells(int nRows, int nCols);

  // ---- grid -------------------------------------------------------------------
  int GetRowCount() const { return static_cast<int>(FRows.size()); }
  int GetColCount() const { return FColCount; }
  int RowCount() const { return GetRowCount(); }
  int ColCount() const { return GetColCount(); }
  // The cell at (Row, Col); null where a merged cell covers the position.
  TZKTableCellData* GetCells(int Row, int Col) const;
  TZKTableCellData* Cells(int Row, int Col) const { return GetCells(Row, Col); }
  // The cell covering (Row, Col) and its position.
  TZKTableCellData* GetMainCell(int Row, int Col, int& MRow, int& MCol) const;
  // Row and column of a cell of this table; false when it is not one.
  bool GetCellPosition(const TZKTableCellData* Cell, int& Row, int& Col) const;

  void InsertRows(int Index, int Count, int CopyIndex, bool Select = false);
  // InsertRows(Index, Count, -1) for rows that are about to be filled (by
  // PastePart): the new cells have no content at all. Rows that end up not
  // filled get the empty paragraph of a new cell from GiveEmptyParagraphs,
  // which adds it to every cell without content in rows Row .. Row + Count - 1.
  void InsertRowsWithoutContent(int Index, int Count);
  void GiveEmptyParagraphs(int Row, int Count);
  void InsertCols(int Index, int Count, int CopyIndex, bool Select = false);
  // DecreaseHeight (DecreaseWidth): a merged cell that loses rows (columns)
  // has its best height (width) lowered by the size of what it lost.
  void DeleteRows(int Index, int Count, bool DecreaseHeight, bool Select = false);
  void DeleteCols(int Index, int Count, bool DecreaseWidth, bool Select = false);
  // Makes the cell at (TopRow, LeftCol) cover ColSpan x RowSpan positions.
  // With MergeContent the non-empty content of the cells it absorbs is
  // appended to it, row by row, as further paragraphs; otherwise it is
  // dropped. False, with nothing changed, when the rectangle leaves the table,
  // (TopRow, LeftCol) holds no cell, the rectangle does not contain the
  // cell's current area, or it cuts through another merged cell.
  bool MergeCells(int TopRow, int LeftCol, int ColSpan, int RowSpan, bool MergeContent);
  // Splits the merged cell at (Row, Col) into single cells; the new cells
  // copy its attributes.
  void UnmergeCells(int Row, int Col);
  // True when no merged cell crosses the line above/below Row between the
  // columns Col1 and Col2 (Col2 -1: the last column). Out-of-range rows answer false.
  bool CanSplitAboveRow(int Row, int Col1, int Col2) const;
  bool CanSplitBelowRow(int Row, int Col1, int Col2) const;
  // The same for the vertical lines left/right of Col between Row1 and Row2 (-1: the last row).
  bool CanSplitToTheLeftFromCol(int Col, int Row1, int Row2) const;
  bool CanSplitToTheRightFromCol(int Col, int Row1, int Row2) const;

  // A simple selection rectangle, kept for editors (the Select arguments set it).
  void Select(int StartRow, int StartCol, int RowCount, int ColCount);
  void GetSelection(int& StartRow, int& StartCol, int& RowCount, int& ColCount) const;

  // Calls Fn for every cell, row by row (positions covered by merges skipped).
  void EnumCells(const std::function<void(TZKTableCellData* Cell, int Row, int Col)>& Fn) const;

  // ---- sizes and settings ----------------------------------------------------------
  TZKStyleLength GetColWidth(int Col) const;
  void SetColWidth(int Col, TZKStyleLength V);
  TZKStyleLength GetRowHeight(int Row) const;
  void SetRowHeight(int Row, TZKStyleLength V);
  // The width/height in force: the set value, else the largest best size of
  // the single cells, else the default.
  TZKStyleLength GetActualColWidth(int Col) const;
  TZKStyleLength GetActualRowHeight(int Row) const;
  TZKStyleLength GetDefaultColWidth() const { return FDefaultColWidth; }
  void SetDefaultColWidth(TZKStyleLength V) { FDefaultColWidth = V < 0 ? 0 : V; }
  TZKStyleLength GetDefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(TZKStyleLength V) { FDefaultRowHeight = V < 0 ? 0 : V; }
  // The box of a cell (merges included) in style units from the table's
  // top-left corner: borders, spacing and padding as the settings give them.
  TRect GetCellBounds(int Row, int Col) const;

  // Preferred table width, style units (0 = automatic).
  TZKStyleLength GetBestWidth() const { return FBestWidth; }
  void SetBestWidth(TZKStyleLength V) { FBestWidth = V < 0 ? 0 : V; }
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }
  TZKStyleLength GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TZKStyleLength V) { FBorderWidth = V < 0 ? 0 : V; }
  TAlphaColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TAlphaColor V) { FBorderColor = V; }
  TZKStyleLength GetCellBorderWidth() const { return FCellBorderWidth; }
  void SetCellBorderWidth(TZKStyleLength V) { FCellBorderWidth = V < 0 ? 0 : V; }
  TAlphaColor GetCellBorderColor() const { return FCellBorderColor; }
  void SetCellBorderColor(TAlphaColor V) { FCellBorderColor = V; }
  // Padding inside cells and spacing between cells and from the border.
  TZKStyleLength GetCellHPadding() const { return FCellHPadding; }
  void SetCellHPadding(TZKStyleLength V) { FCellHPadding = V < 0 ? 0 : V; }
  TZKStyleLength GetCellVPadding() const { return FCellVPadding; }
  void SetCellVPadding(TZKStyleLength V) { FCellVPadding = V < 0 ? 0 : V; }
  TZKStyleLength GetCellHSpacing() const { return FCellHSpacing; }
  void SetCellHSpacing(TZKStyleLength V) { FCellHSpacing = V < 0 ? 0 : V; }
  TZKStyleLength GetCellVSpacing() const { return FCellVSpacing; }
  void SetCellVSpacing(TZKStyleLength V) { FCellVSpacing = V < 0 ? 0 : V; }
  TZKStyleLength GetBorderHSpacing() const { return FBorderHSpacing; }
  void SetBorderHSpacing(TZKStyleLength V) { FBorderHSpacing = V < 0 ? 0 : V; }
  TZKStyleLength GetBorderVSpacing() const { return FBorderVSpacing; }
  void SetBorderVSpacing(TZKStyleLength V) { FBorderVSpacing = V < 0 ? 0 : V; }
  // Rows repeated at the top of every page.
  int GetHeadingRowCount() const { return FHeadingRowCount; }
  void SetHeadingRowCount(int V) { FHeadingRowCount = V < 0 ? 0 : V; }
  TZKTableHAlign GetHAlign() const { return FHAlign; }
  void SetHAlign(TZKTableHAlign V) { FHAlign = V; }

  TZKTableStates GetState() const { return FState; }
  void SetState(TZKTableStates V) { FState = V; }
  bool HasState(TZKTableState S) const { return FState.Contains(S); }
  void SetStateFlag(TZKTableState S, bool On) { FState.Set(S, On); }

  // The table changed: its holding data is marked modified and the editor told.
  void Changed();
  // Pixels per inch of the document the table is shown in.
  int GetPixelsPerInch() const;

  // ---- cell properties with undo ---------------------------------------------------
  // Set the published property PropName of the cell at (Row, Col). When the
  // table lies in an editor with undo on, the old value is recorded (undo
  // type zkutModifyCellProperty) so that Undo restores it. ItemNo is the
  // table's index in its data (-1: found with GetMyItemNo). An unknown
  // property raises EScrivaneError "Cell property %s does not exist"; a
  // position without a cell raises EListError.
  void SetCellStrProperty(int ItemNo, const UnicodeString& PropName, const UnicodeString& Value, int Row, int Col);
  void SetCellIntProperty(int ItemNo, const UnicodeString& PropName, int64_t Value, int Row, int Col,
                          bool Reformat = false, bool Redraw = false);

  // ---- formatting ------------------------------------------------------------------
  // Computes the pixel positions at PixelsPerInch (0: the document's) into the
  // table's formatting record, then calls AfterFormatting.
  void Format(float PixelsPerInch = 0);
  // The current formatting record (made by GetFormattingInfoClass on first use).
  TZKTableItemFormattingInfo* GetFormattingInfo();

  // ---- hooks -------------------------------------------------------------------
  virtual TZKTableCellDataClass GetCellClass() const;
  virtual TZKTableItemFormattingInfoClass GetFormattingInfoClass() const;
  virtual void AfterFormatting(TZKTableItemFormattingInfo* AFmt) {}
  virtual void AfterPageSplitting(TZKTableItemFormattingInfo* AFmt, TZKMultiDrawItemPartsList* Parts,
                                  PZKScreenAndDevice PSaD) {}
  virtual void AfterDrawCellBackground(TZKFMXCanvas* ZKCanvas, const TRectF& R, int Row, int Col, bool Printing,
                                       bool Preview, PZKScreenAndDevice PSaD, TZKTableItemFormattingInfo* AFmt) {}
  virtual void BeginDraw(bool Printing) {}
  virtual void DrawExtra(float X, float Y, TZKFMXCanvas* ZKCanvas, int FirstRow, int LastRow, float RowGap,
                         float ColGap, float RowExtra, float ColExtra) {}
  virtual void DrawExtraInCell(int Row, int Col, float Left, float Top, float Width, float Height,
                               TZKFMXCanvas* ZKCanvas) {}
  // Gives the cell at (Row, Col) Source's attributes (AssignAttributesFrom).
  virtual void DoAssignCellAttributes(int ItemNo, int Row, int Col, TZKTableCellData* Source, bool IncludeSize,
                                      int DivColSpan, int DivRowSpan);
  // CSS of a second background picture of a cell in HTML exports; both
  // strings empty by default.
  virtual void GetSecondCellBackgroundImage(int Row, int Col, TZKHTMLSavingData* SavingData, std::string& Location,
                                            std::string& Position);
  // Copies the table-wide settings (not the cells) from Source.
  virtual void AssignProperties(TZKTableItemInfo* Source);
  // Called after rows FirstRow .. FirstRow + RowCount - 1 were loaded from a
  // stream of Format: refreshes what the cells derive from their content
  // (list numbering). Derived tables add their own.
  virtual void AfterLoadingEx(TZKLoadFormat Format, int FirstRow, int RowCount);

  // ---- native-format copies (implemented with the native format) --------------------
  void SaveRowsToStream(TStream& Stream, int Index, int Count, bool IncludeMerges);
  void SaveRectangleToStream(TStream& Stream, int TopRow, int LeftCol, int RowCount, int ColCount,
                             bool IncludeTableSettings, bool IncludeMerges);
  void LoadFromStreamEx(TStream& Stream, int Row, int Col, bool WholeRows);
  // The part of a table stored in Stream (by SaveRowsToStream or
  // SaveRectangleToStream), read and checked once for this table; null when
  // the stream holds nothing. PastePart then does what LoadFromStreamEx does
  // with that stream, on a copy of the part's content, as often as needed.
  std::unique_ptr<TZKTablePart> ReadPartFromStream(TStream& Stream);
  void PastePart(const TZKTablePart& Part, int Row, int Col, bool WholeRows);

  // ---- item overrides --------------------------------------------------------------
  bool GetBoolValue(int Prop) const override;
  // Entering a document turns undo recording of the settings on.
  void Inserted(TCustomZKData* Data, int ItemNo) override;
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                               bool Recursive) override;
  // A deep copy of the grid (cells re-made with this table's cell class) and
  // of the settings (AssignProperties).
  void Assign(TPersistent* Source) override;
  void CollectStyleReferences(TZKStyleReferences& Refs) const override;
  void RemapStyles(const TZKStyleRemap& Map) override;
  void AppendPlainText(UnicodeString& Out) const override;

 private:
  // One position, in one word: the cell that starts here (owned), or, where
  // a merged cell covers the position, the offset back to that cell's
  // position (the lowest bit tells the two apart; cells are aligned). A
  // generated table has many positions.
  class TSlot {
   public:
    TSlot() = default;
    TSlot(TSlot&& O) noexcept : FBits(O.FBits) { O.FBits = 0; }
    TSlot& operator=(TSlot&& O) noexcept {
      if (this != &O) {
        Free();
        FBits = O.FBits;
        O.FBits = 0;
      }
      return *this;
    }
    ~TSlot() { Free(); }
    TZKTableCellData* Cell() const {
      return FBits & 1 ? nullptr : reinterpret_cast<TZKTableCellData*>(static_cast<uintptr_t>(FBits));
    }
    int DR() const { return FBits & 1 ? static_cast<int>((FBits >> 1) & 0x7FFFFFFF) : 0; }
    int DC() const { return FBits & 1 ? static_cast<int>(FBits >> 32) : 0; }
    // Holds Cell (null: nothing), freeing what the slot held.
    void SetCell(std::unique_ptr<TZKTableCellData> Cell) {
      Free();
      FBits = reinterpret_cast<uintptr_t>(Cell.release());
    }
    // Hands the cell over (null for a covered position, which stays covered).
    std::unique_ptr<TZKTableCellData> TakeCell() {
      std::unique_ptr<TZKTableCellData> cell(Cell());
      if (cell) FBits = 0;
      return cell;
    }
    // Covered by the cell DR rows up and DC columns left (both 0 or more,
    // below MaxPositions), freeing the cell it held.
    void Cover(int DR, int DC) {
      Free();
      if (DR > 0 || DC > 0) FBits = 1 | uint64_t(uint32_t(DR)) << 1 | uint64_t(uint32_t(DC)) << 32;
    }

   private:
    void Free() {
      TZKTableCellData* cell = Cell();
      FBits = 0;
      delete cell;
    }
    uint64_t FBits = 0;
  };
  // The positions of one row: a vector's operations used here, in a pointer
  // and a count (a generated table has many rows).
  class TSlots {
   public:
    TSlots() = default;
    TSlots(TSlots&& O) noexcept : FData(O.FData), FSize(O.FSize) {
      O.FData = nullptr;
      O.FSize = 0;
    }
    TSlots& operator=(TSlots&& O) noexcept {
      if (this != &O) {
        Release();
        FData = O.FData;
        FSize = O.FSize;
        O.FData = nullptr;
        O.FSize = 0;
      }
      return *this;
    }
    ~TSlots() { Release(); }
    size_t size() const { return FSize; }
    TSlot& operator[](size_t I) { return FData[I]; }
    const TSlot& operator[](size_t I) const { return FData[I]; }
    TSlot* begin() { return FData; }
    TSlot* end() { return FData + FSize; }
    const TSlot* begin() const { return FData; }
    const TSlot* end() const { return FData + FSize; }
    // N positions: the first ones kept, any new ones empty.
    void resize(size_t N) { Rebuild(N, FSize < N ? FSize : N, 0, nullptr); }
    // Moves the slots of [First, Last) in before Pos.
    void insert(TSlot* Pos, std::move_iterator<TSlot*> First, std::move_iterator<TSlot*> Last) {
      const auto n = static_cast<size_t>(Last - First);
      Rebuild(FSize + n, static_cast<size_t>(Pos - FData), n, First.base());
    }
    // Frees the slots of [First, Last) and closes the gap.
    void erase(TSlot* First, TSlot* Last) {
      const auto at = static_cast<size_t>(First - FData), n = static_cast<size_t>(Last - First);
      TSlot* d = Allocate(FSize - n);
      for (size_t i = 0; i < at; ++i) new (d + i) TSlot(std::move(FData[i]));
      for (size_t i = at + n; i < FSize; ++i) new (d + i - n) TSlot(std::move(FData[i]));
      const size_t size = FSize - n;
      Release();
      FData = d;
      FSize = static_cast<uint32_t>(size);
    }

   private:
    static TSlot* Allocate(size_t N) {
      return N ? static_cast<TSlot*>(ZKAllocSmall(N * sizeof(TSlot))) : nullptr;
    }
    // A block of N slots: the first Keep of this one, then Count moved from
    // From (or empty ones) at Keep, then the rest of this one, then empty ones.
    void Rebuild(size_t N, size_t Keep, size_t Count, TSlot* From) {
      TSlot* d = Allocate(N);
      size_t i = 0;
      for (; i < Keep; ++i) new (d + i) TSlot(std::move(FData[i]));
      for (size_t k = 0; k < Count; ++k, ++i) new (d + i) TSlot(From ? std::move(From[k]) : TSlot());
      for (size_t k = Keep; k < FSize && i < N; ++k, ++i) new (d + i) TSlot(std::move(FData[k]));
      for (; i < N; ++i) new (d + i) TSlot();
      Release();
      FData = d;
      FSize = static_cast<uint32_t>(N);
    }
    void Release() {
      for (size_t i = FSize; i > 0; --i) FData[i - 1].~TSlot();
      ZKFreeSmall(FData, FSize * sizeof(TSlot));
      FData = nullptr;
      FSize = 0;
    }
    TSlot* FData = nullptr;
    uint32_t FSize = 0;
  };
  struct TRow {
    TSlots Slots;
    TZKStyleLength Height = 0;
  };
  // A cell of the cell class with one empty paragraph (attributes and first
  // styles taken from AttributesFrom when given); CreateCellObject without content.
  std::unique_ptr<TZKTableCellData> NewCell(TZKTableCellData* AttributesFrom);
  std::unique_ptr<TZKTableCellData> CreateCellObject();
  std::unique_ptr<TZKTableCellData> CreateCellObject(const TZKTableCellDataClass& Cls);
  const TSlot& Slot(int Row, int Col) const {
    return FRows[static_cast<size_t>(Row)].Slots[static_cast<size_t>(Col)];
  }
  TSlot& Slot(int Row, int Col) { return FRows[static_cast<size_t>(Row)].Slots[static_cast<size_t>(Col)]; }
  void CheckRow(int Row) const;
  void CheckCol(int Col) const;
  // Raises the error of CheckRow or CheckCol for a position outside the grid.
  [[noreturn]] void CellIndexError(int Row, int Col) const;
  // Marks the positions covered by the cell at (Row, Col).
  void Cover(int Row, int Col);
  void CheckGridSize(int64_t Rows, int64_t Cols) const;
  void InsertRowsEx(int Index, int Count, int CopyIndex, bool Select, bool WithoutContent);
  // Pastes Part at (Row, Col), copying its content, or moving it out of the
  // part when Move.
  void PastePartEx(TZKTablePart& Part, int Row, int Col, bool WholeRows, bool Move);

  std::vector<TRow> FRows;
  std::vector<TZKStyleLength> FColWidths;
  int FColCount = 0;
  TZKStyleLength FDefaultColWidth = 80;
  TZKStyleLength FDefaultRowHeight = 20;
  TZKStyleLength FBestWidth = 0;
  TAlphaColor FColor = 0;
  TZKStyleLength FBorderWidth = 1;
  TAlphaColor FBorderColor = TAlphaColors::Black;
  TZKStyleLength FCellBorderWidth = 1;
  TAlphaColor FCellBorderColor = TAlphaColors::Black;
  TZKStyleLength FCellHPadding = 2, FCellVPadding = 2;
  TZKStyleLength FCellHSpacing = 0, FCellVSpacing = 0;
  TZKStyleLength FBorderHSpacing = 0, FBorderVSpacing = 0;
  int FHeadingRowCount = 0;
  TZKTableHAlign FHAlign = zkthaLeft;
  TZKTableStates FState;
  int FSelRow = -1, FSelCol = -1, FSelRowCount = 0, FSelColCount = 0;
  std::unique_ptr<TZKTableItemFormattingInfo> FFormatting;
};

// Checked in place: a table's cells are read in many inner loops.
inline TZKTableCellData* TZKTableItemInfo::GetCells(int Row, int Col) const {
  if (static_cast<size_t>(Row) >= FRows.size() || static_cast<unsigned>(Col) >= static_cast<unsigned>(FColCount))
    CellIndexError(Row, Col);
  return Slot(Row, Col).Cell();
}

}  // namespace zk
