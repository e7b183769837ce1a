// Report tables: tables of the document component that carry report
// settings (row generation rules, table variables, cross-tabulation settings,
// background colour scales and background value visualizers), and their
// cells, which carry a data query, a name, a value and the identifiers of a
// colour scale and a visualizer.
//
// TZKReportTableItemInfo is the item class of document item type -61
// (registered at start-up), so that stored templates bring their report
// tables back as this class. The settings classes are declared in
// fmxZKReportTableRules.h (rules, cross-tabulation), fmxZKReportTableColorScales.h
// (decorations, colour scales) and fmxZKReportTableVisualizers.h (visualizers).
//
// Stored form (property streaming, published properties first, base class
// first, then the defined ones):
//  - table, published, after the base table's: RowGenerationRules (when there
//    is a rule), Variables (the lines, when there is one; attached objects are
//    never stored), BackgroundColorChangers (when there is a colour scale),
//    CrossTabulation (always: writing creates the settings), QueriesVisible
//    and Processed (when True); defined: "BackgroundVisualizersProp", one
//    collection value (tag 14) whose items carry their class names, when
//    there is a visualizer. While the table's storage-suppression state
//    (zktsNoStoreSettings) is set, none of the four settings nor the
//    visualizers are written.
//  - cell, published, after the base cell's: DataQuery and Name (when not
//    empty), VisualizerId and ColorChangerId (when not -1); defined: "Value"
//    (the visualizer value, when not Empty, so that a saved report keeps
//    drawing its values), "HighlightColor" (when not 0xFF89C541) and
//    "HighlightColorOpacity" (when the colour is not 0 and not opaque).
//
// Editing: the Set... operations of settings record the old state for undo
// (undo type 26) when the table lies in an editor with undo on, then apply
// the new state and notify the change; the Assign... operations only copy.
// Cells refer to decorations by identifier only: an identifier that matches
// no decoration of the table means no decoration.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fmx/Types.h"
#include "generation/fmxZKReportTableColorScales.h"
#include "generation/fmxZKReportTableRules.h"
#include "generation/fmxZKReportTableVisualizers.h"
#include "rtl/StringList.h"
#include "rtl/Variant.h"
#include "scrivane/TableItem.h"
#include "scrivane/Undo.h"
#include "scrivane/ZKData.h"

namespace zk {

class TZKReportTableItemInfo;

// The document item type of report tables.
constexpr int ZKReportTableStyleNo = -61;

// ---- drawing support ---------------------------------------------------------------------

// One page part of a table split across pages, as the document component
// hands it to AfterPageSplitting: the table rows it shows followed by one
// more entry after the last row, the vertical position (pixels) of each of
// those entries, and, for a part that starts inside cells continued from the
// previous part, one flag per column (1 = the cell at the part's top
// continues from the previous part; empty: no flags).
struct TZKMultiDrawItemPart {
  std::vector<int> Rows;
  std::vector<float> Positions;
  std::vector<uint8_t> ColFlags;
};

// The page parts of a split table, in page order.
class TZKMultiDrawItemPartsList {
 public:
  std::vector<TZKMultiDrawItemPart> Parts;
  int GetCount() const { return static_cast<int>(Parts.size()); }
};

// A style length as pixels for drawing: LengthToPixels at PixelsPerInch
// without a device record; with one, at its vertical (Vertical) or
// horizontal resolution (pixel lengths scaled from the style's own pixels
// per inch). A non-zero length never becomes less than one pixel in magnitude.
TZKCoord ZKReportLengthToPixels(TZKStyleLength Length, const TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                                float PixelsPerInch, bool Vertical);

// ---- cells -----------------------------------------------------------------------------

class TZKReportTableCellData : public TZKTableCellData {
  ZK_CLASS(TZKReportTableCellData, TZKTableCellData)

  static constexpr TAlphaColor DefaultHighlightColor = 0xFF89C541;  // opaque green

  explicit TZKReportTableCellData(TZKTableItemInfo* ATable);

  // A cell data query: the generator repeats the cell's content per record.
  const UnicodeString& GetDataQuery() const { return X().DataQuery; }
  void SetDataQuery(const UnicodeString& Value) {
    if (HasExtras() || !Value.empty()) Extras().DataQuery = Value;
  }
  const UnicodeString& GetName() const { return X().Name; }
  void SetName(const UnicodeString& Value) {
    if (HasExtras() || !Value.empty()) Extras().Name = Value;
  }
  // The visualizer's value, written by the generator.
  const Variant& GetValue() const { return HasExtras() ? X().Value : SmallValue(sbValueNull); }
  void SetValue(const Variant& Value) { SetValueOf(Value, sbValueNull, &TExtras::Value); }
  // The colour scale's value, written by the generator; not stored.
  const Variant& GetColorValue() const { return HasExtras() ? X().ColorValue : SmallValue(sbColorValueNull); }
  void SetColorValue(const Variant& Value) { SetValueOf(Value, sbColorValueNull, &TExtras::ColorValue); }
  // Identifiers of a background visualizer and a colour scale of the table (-1: none).
  TZKValueVisualizerId GetVisualizerId() const { return X().VisualizerId; }
  void SetVisualizerId(TZKValueVisualizerId Value) {
    if (HasExtras() || Value != ZKNoVisualizerId) Extras().VisualizerId = Value;
  }
  TZKValueVisualizerId GetColorChangerId() const { return X().ColorChangerId; }
  void SetColorChangerId(TZKValueVisualizerId Value) {
    if (HasExtras() || Value != ZKNoVisualizerId) Extras().ColorChangerId = Value;
  }
  // The tint of a cell with a data query in template drawing.
  TAlphaColor GetHighlightAlphaColor() const { return X().HighlightColor; }
  void SetHighlightAlphaColor(TAlphaColor Value) {
    if (HasExtras() || Value != DefaultHighlightColor) Extras().HighlightColor = Value;
  }

  // The cell's table as a report table (null for a cell of another table).
  TZKReportTableItemInfo* GetReportTable() const;
  // Index < 0: the cell's own visualizer (null when it has none); otherwise
  // the table's visualizer at Index (checked).
  TZKReportCustomValueVisualizer* GetVisualizer(int Index = -1) const;
  // FindById of VisualizerId in the table's visualizers (-1: none or unknown).
  int GetVisualizerIndex() const;
  TZKReportColorChangerItem* GetColorChanger() const;
  int GetColorChangerIndex() const;

  // The base attributes, and from a report cell also DataQuery, Name, the
  // identifiers and the highlight colour (not the values).
  void AssignAttributesFrom(TZKTableCellData* Cell, bool IncludeSize, int DivColSpan, int DivRowSpan) override;
  // Identifiers -1, the default highlight colour, then the base attributes.
  void ResetProperties() override;
  // A whole copy (attributes and content) also copies Value and ColorValue.
  void Assign(TPersistent* Source) override;

  // ---- drawing hooks ----------------------------------------------------------------------
  // Draws the cell's visualizer in its background at the common size of
  // AFmt (converted to screen pixels with ConvertSizeToScreen, which then
  // draws without the device record), with the cell's value in a generated
  // table and as a sample in a template; only in the cell's first page part
  // (LocalPageNo 1 or less). PixelsPerInch is not used: lengths follow the
  // document's resolution.
  void DrawExtraBackground(TZKFMXCanvas* ZKCanvas, const TRectF& R, bool Printing, bool Preview,
                           PZKScreenAndDevice PSaD, float PixelsPerInch, TZKTableItemFormattingInfo* AFmt,
                           bool ConvertSizeToScreen, int LocalPageNo) override;
  // True when VisualizerId finds a visualizer of the table.
  bool HasExtraBackground() const override;

 protected:
  void DefineProperties(TFiler& Filer) override;

 private:
  // What only some cells have is kept apart, made when first set, so that
  // the many cells of a generated table stay small. It lives in the base
  // cell's settings block (the derived part), so the cell holds no pointer
  // of its own; this class is the only one that sets that part.
  struct TExtras : TZKTableCellPart {
    UnicodeString DataQuery;
    UnicodeString Name;
    Variant Value;
    Variant ColorValue;
    TZKValueVisualizerId VisualizerId = ZKNoVisualizerId;
    TZKValueVisualizerId ColorChangerId = ZKNoVisualizerId;
    TAlphaColor HighlightColor = DefaultHighlightColor;
  };
  using TZKTableCellData::SetDerivedPart;
  bool HasExtras() const { return GetDerivedPart() != nullptr; }
  const TExtras& X() const {
    TZKTableCellPart* p = GetDerivedPart();
    return p ? static_cast<const TExtras&>(*p) : NoExtras();
  }
  TExtras& Extras();
  static const TExtras& NoExtras();
  // Without extras, each value is empty or null (what the generator writes
  // into most cells): one bit each, in the data's bits for subclasses.
  static constexpr uint8_t sbValueNull = 1;
  static constexpr uint8_t sbColorValueNull = 2;
  const Variant& SmallValue(uint8_t Bit) const;
  void SetValueOf(const Variant& Value, uint8_t Bit, Variant TExtras::*Field);
};

// ---- formatting record ---------------------------------------------------------------

class TZKReportTableItemFormattingInfo : public TZKTableItemFormattingInfo {
  ZK_CLASS(TZKReportTableItemFormattingInfo, TZKTableItemFormattingInfo)

  TZKReportTableItemFormattingInfo() = default;

  // One common drawing size per background visualizer (same index).
  std::vector<TSizeF> VizualizerSizes;
  int GetVizualizerSizeCount() const { return static_cast<int>(VizualizerSizes.size()); }
  // Checked access (EListError "List index out of bounds (%d)").
  const TSizeF& GetVizualizerSize(int Index) const;
  void SetVizualizerSize(int Index, const TSizeF& Value);
};

// ---- the table -------------------------------------------------------------------------

class TZKReportTableItemInfo : public TZKTableItemInfo {
  ZK_CLASS(TZKReportTableItemInfo, TZKTableItemInfo)

  // An empty report table (item type -61) made for ZKData (may be null):
  // no rules, variables, visualizers or colour scales.
  explicit TZKReportTableItemInfo(TCustomZKData* ZKData);
  ~TZKReportTableItemInfo() override;
  // A report table of nRows x nCols empty report cells.
  static std::unique_ptr<TZKReportTableItemInfo> CreateEx(int nRows, int nCols, TCustomZKData* AMainZKData);

  // ---- settings ------------------------------------------------------------------------
  TZKRowGenerationRules* GetRowGenerationRules() const { return FRowGenerationRules.get(); }
  // The table variables: "name=value" lines; the list owns the objects
  // attached to its lines (a variable's value object).
  TStringList* GetVariables() const { return FVariables.get(); }
  // The cross-tabulation settings, created on first read.
  TZKCrossTab* GetCrossTabulation();
  // The settings, or null when they were never read.
  TZKCrossTab* GetCrossTabulationNoCreate() const { return FCrossTabulation.get(); }
  TZKReportValueVisualizers* GetBackgroundVisualizers() const { return FBackgroundVisualizers.get(); }
  TZKReportColorChangers* GetBackgroundColorChangers() const { return FBackgroundColorChangers.get(); }
  // A designer's display switch, stored and copied, read by nothing else here.
  bool GetQueriesVisible() const { return FQueriesVisible; }
  void SetQueriesVisible(bool Value) { FQueriesVisible = Value; }
  // True once the generator has generated the table: cells then draw values.
  bool GetProcessed() const { return FProcessed; }
  void SetProcessed(bool Value) { FProcessed = Value; }
  // Drawing state, set at the start of every drawing; not stored.
  bool GetHighlightRules() const { return FHighlightRules; }
  void SetHighlightRules(bool Value) { FHighlightRules = Value; }
  // The rule a designer has selected (not owned; cleared when it is destroyed).
  TZKRowGenerationCustomRule* GetSelectedRule() const { return FSelectedRule; }
  void SetSelectedRule(TZKRowGenerationCustomRule* Value) { FSelectedRule = Value; }
  bool GetCrossTabSelected() const { return FCrossTabSelected; }
  void SetCrossTabSelected(bool Value) { FCrossTabSelected = Value; }

  // Plain copies into the owned settings (no undo). Assigning the table's
  // own object changes nothing.
  void AssignRowGenerationRules(TZKRowGenerationRules* Value);
  // The lines only: attached objects are not copied (each object keeps one owner).
  void AssignVariables(TStrings* Value);
  // Null frees the settings.
  void AssignCrossTabulation(TZKCrossTab* Value);
  // Identifiers are not copied.
  void AssignBackgroundVisualizers(TZKReportValueVisualizers* Value);
  void AssignBackgroundColorChangers(TZKReportColorChangers* Value);
  // Clears the variable list (freeing the attached objects).
  void ClearVariables();

  // ---- undoable setters for editors ---------------------------------------------------------
  // Each records a copy of the current setting (undo type 26) when the table
  // lies in an editor with undo on, applies the new one and notifies the
  // change. Passing the table's own object changes and records nothing.
  void SetRowGenerationRules(TZKRowGenerationRules* Rules);
  // Moves the attached objects: afterwards AVariables keeps its lines and
  // holds no objects. Null empties the variables.
  void SetVariables(TStringList* AVariables);
  // Visualizers and colour scales keep their identifiers.
  void SetBackgroundVisualizers(TZKReportValueVisualizers* Visualizers);
  void SetBackgroundColorChangers(TZKReportColorChangers* ColorChangers);
  // Null frees the settings.
  void SetCrossTabulation(TZKCrossTab* CrossTab);

  // ---- cells --------------------------------------------------------------------------------
  // The cell at (Row, Col) as a report cell; null where a merged cell covers
  // the position. Indices are checked.
  TZKReportTableCellData* GetReportCells(int Row, int Col) const;
  // Cell setters through the document component's cell-property setters
  // (undoable in an editor). The _ forms take the table's item index.
  void SetCellDataQuery(const UnicodeString& Value, int Row, int Col);
  void SetCellName(const UnicodeString& Value, int Row, int Col);
  void SetCellHighlightColor(TAlphaColor Value, int Row, int Col);
  void SetCellVisualizer(TZKValueVisualizerId VisualizerId, int Row, int Col);
  void SetCellColorChanger(TZKValueVisualizerId ColorChangerId, int Row, int Col);
  void SetCellVisualizer_(int ItemNo, TZKValueVisualizerId VisualizerId, int Row, int Col);
  void SetCellColorChanger_(int ItemNo, TZKValueVisualizerId ColorChangerId, int Row, int Col);

  // ---- table item overrides -------------------------------------------------------------------
  TZKTableCellDataClass GetCellClass() const override;
  TZKTableItemFormattingInfoClass GetFormattingInfoClass() const override;
  // The base attributes of the cell, then (from a report cell) its data
  // query, decorations and highlight colour through the cell setters; the
  // target keeps its name.
  void DoAssignCellAttributes(int ItemNo, int Row, int Col, TZKTableCellData* Source, bool IncludeSize,
                              int DivColSpan, int DivRowSpan) override;
  // From a report table: variables (lines), rules, cross-tabulation settings,
  // QueriesVisible and Processed (not the decorations); then the base settings.
  void AssignProperties(TZKTableItemInfo* Source) override;
  // The base conversion, then every background visualizer's.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                               bool Recursive) override;
  // A whole copy (the component's copy of an item) also copies the
  // visualizers and colour scales with their identifiers, so that the copied
  // cells keep their decorations.
  void Assign(TPersistent* Source) override;

  // ---- drawing and formatting hooks ------------------------------------------------------------
  // At the start of every drawing: template overlays follow the document's
  // highlighting setting on screen, never when printing.
  void BeginDraw(bool Printing) override;
  // One common drawing size per visualizer: the width of its narrowest cell
  // and the height of its lowest cell (2147483648 in both for an unused one).
  void AfterFormatting(TZKTableItemFormattingInfo* AFmt) override;
  // Keeps the common heights within the visible part of cells split across pages.
  void AfterPageSplitting(TZKTableItemFormattingInfo* AFmt, TZKMultiDrawItemPartsList* Parts,
                          PZKScreenAndDevice PSaD) override;
  // Draws the visualizer of the cell at (Row, Col) in R.
  void AfterDrawCellBackground(TZKFMXCanvas* ZKCanvas, const TRectF& R, int Row, int Col, bool Printing,
                               bool Preview, PZKScreenAndDevice PSaD, TZKTableItemFormattingInfo* AFmt) override;
  // Template overlay of the rows FirstRow .. LastRow drawn at (X, Y): tints of
  // the cross-tabulation block and of every rule (nested rules included),
  // frames of the selected ones.
  void DrawExtra(float X, float Y, TZKFMXCanvas* ZKCanvas, int FirstRow, int LastRow, float RowGap, float ColGap,
                 float RowExtra, float ColExtra) override;
  // Template tint of a cell with a data query.
  void DrawExtraInCell(int Row, int Col, float Left, float Top, float Width, float Height,
                       TZKFMXCanvas* ZKCanvas) override;
  // The cell's visualizer as a CSS background picture of HTML exports:
  // Location is the saved picture's location (the exporter wraps it in
  // url('...')), Position its placement ("center bottom", ...).
  void GetSecondCellBackgroundImage(int Row, int Col, TZKHTMLSavingData* SavingData, std::string& Location,
                                    std::string& Position) override;
  // AfterFormatting with the table's current formatting data.
  void RecalcBackgroundVisualizersPositions();

 protected:
  void DefineProperties(TFiler& Filer) override;
  // Item type -61 and empty settings.
  void Init();

 private:
  std::unique_ptr<TZKRowGenerationRules> FRowGenerationRules;
  std::unique_ptr<TStringList> FVariables;
  std::unique_ptr<TZKCrossTab> FCrossTabulation;
  std::unique_ptr<TZKReportValueVisualizers> FBackgroundVisualizers;
  std::unique_ptr<TZKReportColorChangers> FBackgroundColorChangers;
  bool FQueriesVisible = false;
  bool FProcessed = false;
  bool FHighlightRules = false;
  TZKRowGenerationCustomRule* FSelectedRule = nullptr;
  bool FCrossTabSelected = false;
};

// Dest.Assign(Source) (lines and object references; Dest frees the objects
// it held), then Source's object slots are emptied without freeing the
// objects, so that every object has one owner, Dest.
void AssignStringsMovingObjects(TStringList* Source, TStringList* Dest);

// ---- undo records ---------------------------------------------------------------------------
// Each record owns a copy (without owner) of one setting of the table at its
// item index, as it was before the change. Undo records the opposite change
// (a copy of the current setting) and applies its own copy. A record applied
// to an item that is not a report table changes nothing.

class TZKUndoModifyRowGenerationRules : public TZKUndoModifyItemProps {
  ZK_CLASS(TZKUndoModifyRowGenerationRules, TZKUndoModifyItemProps)
  TZKUndoModifyRowGenerationRules();
  ~TZKUndoModifyRowGenerationRules() override;
  std::unique_ptr<TZKRowGenerationRules> Rules;
  void Undo(TCustomZKData* ZKData) override;
};

class TZKUndoModifyVisualizers : public TZKUndoModifyItemProps {
  ZK_CLASS(TZKUndoModifyVisualizers, TZKUndoModifyItemProps)
  TZKUndoModifyVisualizers();
  ~TZKUndoModifyVisualizers() override;
  std::unique_ptr<TZKReportValueVisualizers> Visualizers;
  void Undo(TCustomZKData* ZKData) override;
};

class TZKUndoModifyColorChangers : public TZKUndoModifyItemProps {
  ZK_CLASS(TZKUndoModifyColorChangers, TZKUndoModifyItemProps)
  TZKUndoModifyColorChangers();
  ~TZKUndoModifyColorChangers() override;
  std::unique_ptr<TZKReportColorChangers> ColorChangers;
  void Undo(TCustomZKData* ZKData) override;
};

class TZKUndoModifyVariables : public TZKUndoModifyItemProps {
  ZK_CLASS(TZKUndoModifyVariables, TZKUndoModifyItemProps)
  TZKUndoModifyVariables();
  // Clears the list first, freeing the objects it holds.
  ~TZKUndoModifyVariables() override;
  // Owns the objects attached to its lines.
  std::unique_ptr<TStringList> Variables;
  void Undo(TCustomZKData* ZKData) override;
};

class TZKUndoModifyCrossTab : public TZKUndoModifyItemProps {
  ZK_CLASS(TZKUndoModifyCrossTab, TZKUndoModifyItemProps)
  TZKUndoModifyCrossTab();
  ~TZKUndoModifyCrossTab() override;
  std::unique_ptr<TZKCrossTab> CrossTab;
  void Undo(TCustomZKData* ZKData) override;
};

// Start-up and shut-down: the report table as the item class of type -61,
// and the classes of the module's collection items in the class registry.
void fmxZKReportTable_Initialize();
void fmxZKReportTable_Finalize();

}  // namespace zk
