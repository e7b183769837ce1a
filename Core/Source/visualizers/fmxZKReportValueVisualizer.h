// Concrete value visualizers: pictures of a cell's value drawn in the
// background of report table cells (module fmxZKReportValueVisualizer).
//
//  - TZKReportBarVisualizer: a data bar growing from an axis in one of four
//    directions, with colours of its own for negative values, an optional
//    gradient, background rectangle and axis line.
//  - TZKReportAreaSizeVisualizer: a circle or square whose area grows
//    linearly with the value.
//  - TZKReportGaugeVisualizer: a half-circle dial with green, yellow and red
//    zones filled up to the value's angle.
//  - TZKReportPieVisualizer: a pie sector from 12 o'clock, clockwise, inside
//    an outline circle, optionally rounded to whole slices.
//  - TZKReportColoredShapeVisualizer: one library shape whose fill colour and
//    rotation are chosen from a list of value conditions.
//  - TZKReportShapeRepeaterVisualizer: a grid of library shapes, the first
//    ones (as many as the value's share of the range) filled.
//  - TZKReportSignalStrengthVisualizer: parts of rising height side by side,
//    as bars or as slices of one wedge, the first ones filled.
//
// Every class draws through a graphic interface and canvas wrapper of its
// own (created and released on every call), keeps no state between calls
// and changes none of its settings while drawing. Lengths are style lengths
// of the document style (pixels, twips or EMU) and become pixels at the
// PixelsPerInch given, or at the device's resolutions when a device record
// (PSaD) is given: horizontal lengths at its horizontal resolution, vertical
// ones at its vertical resolution.
//
// Stored form: the base's (fmxZKReportTableVisualizers.h), then each class's
// published properties (written when they differ from their defaults) and
// its colour entries (a colour entry when the colour differs from its
// default, an opacity entry when it is not 0 and not opaque; colour entries
// first). The classes are registered by name at start-up
// (fmxZKReportValueVisualizer_Initialize) so that stored documents re-create
// them.
#pragma once

#include <cstdint>
#include <memory>

#include "generation/fmxZKReportTableVisualizers.h"
#include "visualizers/fmxZKReportShapes.h"

namespace zk {

// Direction in which a bar grows from its axis: Right and Left are
// horizontal bars, Up and Down vertical ones.
enum TZKReportBarDirection : uint8_t { zkrbdRight, zkrbdLeft, zkrbdUp, zkrbdDown };

// Where a bar's axis lies: where 0 falls in the range (Auto), in the middle
// of a range symmetrical around 0 (Middle), or nowhere, every bar growing
// from the start edge with the magnitude of its value (Side).
enum TZKReportBarAxisPosition : uint8_t { zkrbapAuto, zkrbapMiddle, zkrbapSide };

// The figure of the area size visualizer.
enum TZKReportSimpleShape : uint8_t { zkrsshCircle, zkrsshSquare };

// ---- bar --------------------------------------------------------------------------------

class TZKReportBarVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TZKReportBarVisualizer, TZKReportCustomValueVisualizer)

  static constexpr TAlphaColor DefaultNegativeColor = 0xFFFF0000;
  static constexpr TAlphaColor DefaultAxisColor = 0xFF000000;
  static constexpr TZKOpacity DefaultBackgroundOpacity = 50000;

  explicit TZKReportBarVisualizer(TCollection* Collection);

  // Fill and line colours of a bar for a negative value; 0 uses Color / LineColor.
  TAlphaColor GetNegativeAlphaColor() const { return FNegativeColor; }
  void SetNegativeAlphaColor(TAlphaColor Value) { FNegativeColor = Value; }
  TAlphaColor GetNegativeAlphaLineColor() const { return FNegativeLineColor; }
  void SetNegativeAlphaLineColor(TAlphaColor Value) { FNegativeLineColor = Value; }
  // The axis line's colour; 0 draws no axis line.
  TAlphaColor GetAxisAlphaColor() const { return FAxisColor; }
  void SetAxisAlphaColor(TAlphaColor Value) { FAxisColor = Value; }
  // The background rectangle's colour; 0 draws no background.
  TAlphaColor GetBackgroundAlphaColor() const { return FBackgroundColor; }
  void SetBackgroundAlphaColor(TAlphaColor Value) { FBackgroundColor = Value; }
  // Opacity of the background rectangle (100000 = opaque).
  TZKOpacity GetBackgroundOpacity() const { return FBackgroundOpacity; }
  void SetBackgroundOpacity(TZKOpacity Value) { FBackgroundOpacity = Value; }
  TZKReportBarDirection GetBarDirection() const { return FBarDirection; }
  void SetBarDirection(TZKReportBarDirection Value) { FBarDirection = Value; }
  // Largest thickness and length of a bar in style units; 0 or less: no limit.
  TZKStyleLength GetMaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(TZKStyleLength Value) { FMaxWidth = Value; }
  TZKStyleLength GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(TZKStyleLength Value) { FMaxLength = Value; }
  TZKReportBarAxisPosition GetAxisPosition() const { return FAxisPosition; }
  void SetAxisPosition(TZKReportBarAxisPosition Value) { FAxisPosition = Value; }
  // Outlines take their colour from the fill colour.
  bool GetLineUsesFillColor() const { return FLineUsesFillColor; }
  void SetLineUsesFillColor(bool Value) { FLineUsesFillColor = Value; }
  // Bars are filled with a two-colour gradient (full colour at the axis end).
  bool GetGradient() const { return FGradient; }
  void SetGradient(bool Value) { FGradient = Value; }
  // The bar's thickness follows the cell's own rectangle instead of the
  // size common to every cell of the visualizer.
  bool GetFitWidth() const { return FFitWidth; }
  void SetFitWidth(bool Value) { FFitWidth = Value; }

  // The two colours of a bar's gradient, ordered for GradientRectangle
  // (first at the left or top edge) so that the full colour lies at the
  // axis end and the lighter one at the tip.
  void GetGradientColors(TAlphaColor& Color1, TAlphaColor& Color2, bool Negative) const;

  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) override;
  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override;
  // The base conversion (margins), then MaxWidth and MaxLength.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) override;
  // From a bar visualizer: its twelve own settings; then the base's Assign.
  void Assign(TPersistent* Source) override;

 protected:
  void DefineProperties(TFiler& Filer) override;
  // Pen and brush of the background rectangle (Background) or of a bar.
  void SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Background, bool Negative, PZKScreenAndDevice PSaD,
                      float PixelsPerInch, TZKReportDrawingMode DrawingMode, TZKStyle* AZKStyle,
                      TZKGraphicInterface* GI) const;

 private:
  TAlphaColor FNegativeColor = DefaultNegativeColor;
  TAlphaColor FNegativeLineColor = 0;
  TAlphaColor FAxisColor = DefaultAxisColor;
  TAlphaColor FBackgroundColor = 0;
  TZKStyleLength FMaxWidth = 0;
  TZKReportBarDirection FBarDirection = zkrbdRight;
  TZKReportBarAxisPosition FAxisPosition = zkrbapAuto;
  bool FGradient = false;
  bool FFitWidth = true;
  TZKOpacity FBackgroundOpacity = DefaultBackgroundOpacity;
  TZKStyleLength FMaxLength = 0;
  bool FLineUsesFillColor = true;
};

// ---- area size ---------------------------------------------------------------------------

class TZKReportAreaSizeVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TZKReportAreaSizeVisualizer, TZKReportCustomValueVisualizer)

  explicit TZKReportAreaSizeVisualizer(TCollection* Collection);

  // Width and height of the figure at the minimum of the range, style units.
  TZKStyleLength GetMinSize() const { return FMinSize; }
  void SetMinSize(TZKStyleLength Value) { FMinSize = Value; }
  // Largest width and height of the figure; 0 or less: limited by the cell only.
  TZKStyleLength GetMaxSize() const { return FMaxSize; }
  void SetMaxSize(TZKStyleLength Value) { FMaxSize = Value; }
  TZKReportSimpleShape GetShape() const { return FShape; }
  void SetShape(TZKReportSimpleShape Value) { FShape = Value; }
  // A vertical gradient from a lighter colour at the top to Color at the bottom.
  bool GetGradient() const { return FGradient; }
  void SetGradient(bool Value) { FGradient = Value; }

  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) override;
  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override;
  // The base conversion (margins), then MinSize and MaxSize.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) override;
  void Assign(TPersistent* Source) override;

 protected:
  void SetPenAndBrush(TZKFMXCanvas* ZKCanvas, PZKScreenAndDevice PSaD, float PixelsPerInch,
                      TZKReportDrawingMode DrawingMode, TZKStyle* AZKStyle, TZKGraphicInterface* GI) const;
  // The boxes of the smallest (SqW x SqH) and the largest figure (Wb x Hb)
  // drawn for a cell of MinCellSize.
  void GetFigureSizes(const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, float PixelsPerInch,
                      float& SqW, float& SqH, float& Wb, float& Hb) const;

 private:
  TZKStyleLength FMinSize = 0;
  TZKStyleLength FMaxSize = 0;
  TZKReportSimpleShape FShape = zkrsshCircle;
  bool FGradient = false;
};

// ---- gauge -------------------------------------------------------------------------------

class TZKReportGaugeVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TZKReportGaugeVisualizer, TZKReportCustomValueVisualizer)

  static constexpr TAlphaColor DefaultDialColor = 0xFFFFFFFF;
  static constexpr TAlphaColor DefaultGreenAreaColor = 0xFF89C541;
  static constexpr TAlphaColor DefaultYellowAreaColor = 0xFFF8CF39;
  static constexpr TAlphaColor DefaultRedAreaColor = 0xFFD93033;
  static constexpr TAlphaColor DefaultMiddleColor = 0xFFFFFFFF;

  // A white dial on the fixed scale 0..100 (automatic bounds off).
  explicit TZKReportGaugeVisualizer(TCollection* Collection);

  TAlphaColor GetGreenAreaAlphaColor() const { return FGreenAreaColor; }
  void SetGreenAreaAlphaColor(TAlphaColor Value) { FGreenAreaColor = Value; }
  TAlphaColor GetYellowAreaAlphaColor() const { return FYellowAreaColor; }
  void SetYellowAreaAlphaColor(TAlphaColor Value) { FYellowAreaColor = Value; }
  TAlphaColor GetRedAreaAlphaColor() const { return FRedAreaColor; }
  void SetRedAreaAlphaColor(TAlphaColor Value) { FRedAreaColor = Value; }
  // The middle area that turns the dial into a half ring; 0: none.
  TAlphaColor GetMiddleAlphaColor() const { return FMiddleColor; }
  void SetMiddleAlphaColor(TAlphaColor Value) { FMiddleColor = Value; }
  // Shares of the dial in per cent; the green zone takes the rest. Values
  // outside 0..100 are accepted and limited when drawing.
  int32_t GetRedAreaPercent() const { return FRedAreaPercent; }
  void SetRedAreaPercent(int32_t Value) { FRedAreaPercent = Value; }
  int32_t GetYellowAreaPercent() const { return FYellowAreaPercent; }
  void SetYellowAreaPercent(int32_t Value) { FYellowAreaPercent = Value; }
  // The red zone lies at the low end of the scale.
  bool GetRedLowValues() const { return FRedLowValues; }
  void SetRedLowValues(bool Value) { FRedLowValues = Value; }
  // The whole filled part takes the colour of the zone the value lies in.
  bool GetSingleColorMode() const { return FSingleColorMode; }
  void SetSingleColorMode(bool Value) { FSingleColorMode = Value; }
  // Largest diameter of the dial; 0 or less: limited by the cell only.
  TZKStyleLength GetMaxSize() const { return FMaxSize; }
  void SetMaxSize(TZKStyleLength Value) { FMaxSize = Value; }

  TAlphaColor GetDefaultColorValue() const override { return DefaultDialColor; }
  // The angles of the three zones in degrees (1.8 per per cent); shares
  // adding up to more than 100 are scaled down.
  void GetAngles(double& RedAngle, double& YellowAngle, double& GreenAngle) const;
  // The diameter box of the dial drawn for a cell of MinCellSize (the dial
  // is its upper half).
  TSizeF GetDialSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                     float PixelsPerInch) const;

  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) override;
  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override;
  // The base conversion (margins), then MaxSize.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) override;
  void Assign(TPersistent* Source) override;

 protected:
  void DefineProperties(TFiler& Filer) override;

 private:
  int32_t FYellowAreaPercent = 33;
  int32_t FRedAreaPercent = 33;
  TAlphaColor FGreenAreaColor = DefaultGreenAreaColor;
  TAlphaColor FYellowAreaColor = DefaultYellowAreaColor;
  TAlphaColor FRedAreaColor = DefaultRedAreaColor;
  TAlphaColor FMiddleColor = DefaultMiddleColor;
  bool FRedLowValues = false;
  bool FSingleColorMode = false;
  TZKStyleLength FMaxSize = 0;
};

// ---- pie ---------------------------------------------------------------------------------

class TZKReportPieVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TZKReportPieVisualizer, TZKReportCustomValueVisualizer)

  static constexpr TAlphaColor DefaultPieLineColor = 0xFF638EC6;

  // Outline 1 wide in the fill colour's blue, gap 2.
  explicit TZKReportPieVisualizer(TCollection* Collection);

  // Width of the outline circle, style units.
  TZKStyleLength GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(TZKStyleLength Value) { FLineWidth = Value; }
  // Distance between the outline circle and the sector, on each side.
  TZKStyleLength GetGap() const { return FGap; }
  void SetGap(TZKStyleLength Value) { FGap = Value; }
  // A vertical gradient from a lighter colour at the top to Color.
  bool GetGradient() const { return FGradient; }
  void SetGradient(bool Value) { FGradient = Value; }
  // Largest width and height of the circle; 0 or less: no limit.
  TZKStyleLength GetMaxSize() const { return FMaxSize; }
  void SetMaxSize(TZKStyleLength Value) { FMaxSize = Value; }
  // Number of equal slices the sector is rounded to; 0 or less: continuous.
  int32_t GetPartsCount() const { return FPartsCount; }
  void SetPartsCount(int32_t Value) { FPartsCount = Value; }

  TAlphaColor GetDefaultLineColorValue() const override { return DefaultPieLineColor; }

  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) override;
  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override;
  // The base conversion (margins), then LineWidth, Gap and MaxSize.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) override;
  void Assign(TPersistent* Source) override;

 protected:
  // Pen and brush of the sector (Outline false) or of the outline circle.
  void SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Outline, PZKScreenAndDevice PSaD, float PixelsPerInch,
                      TZKReportDrawingMode DrawingMode, TZKStyle* AZKStyle, TZKGraphicInterface* GI) const;
  // The box of the outline circle drawn for a cell of MinCellSize.
  TSizeF GetCircleSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                       float PixelsPerInch) const;

 private:
  TZKStyleLength FLineWidth = 1;
  bool FGradient = false;
  TZKStyleLength FGap = 2;
  TZKStyleLength FMaxSize = 0;
  int32_t FPartsCount = 0;
};

// ---- shapes ------------------------------------------------------------------------------

// Grids and rows of parts larger than this draw nothing: a cell cannot show
// them, and a stored count must not make one drawing call loop for hours.
inline constexpr int64_t VisualizerMaxPartCount = 10000;

// The base of the visualizers that draw library shapes: the shape with its
// parameters and how shapes are filled and outlined. Abstract.
class TZKReportCustomShapeVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TZKReportCustomShapeVisualizer, TZKReportCustomValueVisualizer)

  // A circle (5 points, 50 per cent, start angle 0), gradient fill, outline
  // in the fill colour, a square box.
  explicit TZKReportCustomShapeVisualizer(TCollection* Collection);
  ~TZKReportCustomShapeVisualizer() override;

  // The shape and its parameters (owned); the setter copies into it.
  TZKReportShapeProperties* GetShapeProperties() const { return FShapeProperties.get(); }
  void SetShapeProperties(TZKReportShapeProperties* Value);
  // Shapes are filled with a vertical gradient instead of a flat colour.
  bool GetGradient() const { return FGradient; }
  void SetGradient(bool Value) { FGradient = Value; }
  // Outlines take their colour from the fill colour.
  bool GetLineUsesFillColor() const { return FLineUsesFillColor; }
  void SetLineUsesFillColor(bool Value) { FLineUsesFillColor = Value; }
  // Width of a shape's box in per cent of its height, measured physically.
  int32_t GetShapeScaleX() const { return FShapeScaleX; }
  void SetShapeScaleX(int32_t Value) { FShapeScaleX = Value; }

  // From a shape visualizer: the shape parameters, Gradient,
  // LineUsesFillColor and ShapeScaleX; then the base's Assign.
  void Assign(TPersistent* Source) override;

 protected:
  // The pen of a shape with fill colour FillColor and line colour LineColor:
  // one pixel wide, inside the figure, when there is a line colour or in the
  // design mode, else none.
  void SetShapePen(TZKFMXCanvas* ZKCanvas, TAlphaColor LineColor, TAlphaColor FillColor, PZKScreenAndDevice PSaD,
                   float PixelsPerInch, TZKReportDrawingMode DrawingMode, TZKGraphicInterface* GI) const;

 private:
  std::unique_ptr<TZKReportShapeProperties> FShapeProperties;
  bool FGradient = true;
  bool FLineUsesFillColor = true;
  int32_t FShapeScaleX = 100;
};

// One condition of a coloured shape: when the value (or its position in the
// range) reaches Value, the shape takes Color and is turned by DeltaAngle.
class TZKConditionalShapePropertiesItem : public TCollectionItem {
  ZK_CLASS(TZKConditionalShapePropertiesItem, TCollectionItem)

  static constexpr TAlphaColor DefaultColor = 0xFFFFFFFF;

  // White, no threshold (Empty), no turn.
  explicit TZKConditionalShapePropertiesItem(TCollection* Collection);

  TAlphaColor GetAlphaColor() const { return FColor; }
  void SetAlphaColor(TAlphaColor Value) { FColor = Value; }
  // The threshold; a number (or a text holding one). Other values never match.
  const Variant& GetValue() const { return FValue; }
  void SetValue(const Variant& Value) { FValue = Value; }
  // Degrees added to the shape's start angle.
  double GetDeltaAngle() const { return FDeltaAngle; }
  void SetDeltaAngle(double Value) { FDeltaAngle = Value; }
  // True when |DeltaAngle| > 1e-8 (it is then stored).
  bool StoreDeltaAngle() const;

  // From another condition: colour, value and turn. Any other source raises
  // the assignment error.
  void Assign(TPersistent* Source) override;

 protected:
  // "Value" (when not Empty), "Color" (when not white), "ColorOpacity".
  void DefineProperties(TFiler& Filer) override;

 private:
  TAlphaColor FColor = DefaultColor;
  Variant FValue;
  double FDeltaAngle = 0;
};

// The conditions of a coloured shape, expected in ascending order of Value
// (Sort establishes it).
class TZKConditionalShapePropertiesCollection : public TCollection {
  ZK_CLASS(TZKConditionalShapePropertiesCollection, TCollection)

  // AOwner: the visualizer the conditions belong to (not kept).
  explicit TZKConditionalShapePropertiesCollection(TZKReportCustomValueVisualizer* AOwner);

  // A new condition at the end.
  TZKConditionalShapePropertiesItem* Add();
  // The condition at Index (checked).
  TZKConditionalShapePropertiesItem* GetItem(int Index) const;
  // Assigns Value to the condition at Index.
  void SetItem(int Index, TZKConditionalShapePropertiesItem* Value);
  // Puts the conditions in ascending order of Value: null and empty values
  // first, numbers within 1e-8 equal. A value that is no number (a text that
  // holds none) raises the variant conversion error and leaves the order as
  // it was.
  void Sort();
  // The index of the first condition whose Value equals AValue (numbers
  // within 1e-8, null and empty values equal); -1 when none does. Conversion
  // errors pass to the caller.
  int FindByValue(const Variant& AValue) const;
};

// One shape whose fill colour and rotation follow the value.
class TZKReportColoredShapeVisualizer : public TZKReportCustomShapeVisualizer {
  ZK_CLASS(TZKReportColoredShapeVisualizer, TZKReportCustomShapeVisualizer)

  explicit TZKReportColoredShapeVisualizer(TCollection* Collection);
  ~TZKReportColoredShapeVisualizer() override;

  // The conditions (owned); the setter copies into them.
  TZKConditionalShapePropertiesCollection* GetConditionalShapeProperties() const {
    return FConditionalShapeProperties.get();
  }
  void SetConditionalShapeProperties(TZKConditionalShapePropertiesCollection* Value);
  // Conditions compare with the value itself instead of its position in the
  // range in per cent.
  bool GetAbsoluteValues() const { return FAbsoluteValues; }
  void SetAbsoluteValues(bool Value) { FAbsoluteValues = Value; }
  // Largest width and height of the shape's box; 0 or less: no limit.
  TZKStyleLength GetMaxSize() const { return FMaxSize; }
  void SetMaxSize(TZKStyleLength Value) { FMaxSize = Value; }

  // The fill colour and the angle for the value V in Min..Max: those of the
  // last condition (visited from the end) whose Value the key reaches, else
  // Color and the shape's start angle.
  void GetConditionalColorAndAngle(double V, double Min, double Max, TAlphaColor& Color, double& Angle) const;

  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) override;
  // A ShapeScaleX of 0 or less is set to 1 first (and kept).
  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override;
  // The base conversion (margins), then MaxSize.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) override;
  void Assign(TPersistent* Source) override;

 protected:
  void SetPenAndBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor Color, PZKScreenAndDevice PSaD, float PixelsPerInch,
                      TZKReportDrawingMode DrawingMode, TZKStyle* AZKStyle, TZKGraphicInterface* GI) const;
  // The box of the shape drawn for a cell of MinCellSize.
  TSizeF GetShapeBoxSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                         float PixelsPerInch) const;

 private:
  bool FAbsoluteValues = false;
  std::unique_ptr<TZKConditionalShapePropertiesCollection> FConditionalShapeProperties;
  TZKStyleLength FMaxSize = 0;
};

// A grid of RowCount x ColCount shapes, the first ones in the order of
// Direction filled, the others in the "empty" colours.
class TZKReportShapeRepeaterVisualizer : public TZKReportCustomShapeVisualizer {
  ZK_CLASS(TZKReportShapeRepeaterVisualizer, TZKReportCustomShapeVisualizer)

  static constexpr TAlphaColor DefaultRepeaterColor = 0xFFF8CF39;
  static constexpr TAlphaColor DefaultColorEmpty = 0xFFC0C0C0;
  static constexpr TAlphaColor DefaultLineColorEmpty = 0xFF000000;
  static constexpr TZKOpacity DefaultOpacityEmpty = 50000;

  // Five yellow circles in one row.
  explicit TZKReportShapeRepeaterVisualizer(TCollection* Collection);

  TAlphaColor GetAlphaColorEmpty() const { return FColorEmpty; }
  void SetAlphaColorEmpty(TAlphaColor Value) { FColorEmpty = Value; }
  TAlphaColor GetLineAlphaColorEmpty() const { return FLineColorEmpty; }
  void SetLineAlphaColorEmpty(TAlphaColor Value) { FLineColorEmpty = Value; }
  // The rectangle behind the grid; 0: none.
  TAlphaColor GetBackgroundAlphaColor() const { return FBackgroundColor; }
  void SetBackgroundAlphaColor(TAlphaColor Value) { FBackgroundColor = Value; }
  int32_t GetRowCount() const { return FRowCount; }
  void SetRowCount(int32_t Value) { FRowCount = Value; }
  int32_t GetColCount() const { return FColCount; }
  void SetColCount(int32_t Value) { FColCount = Value; }
  // The order in which shapes are filled.
  TZKReportBarDirection GetDirection() const { return FDirection; }
  void SetDirection(TZKReportBarDirection Value) { FDirection = Value; }
  // Gap between neighbouring shapes, both ways.
  TZKStyleLength GetSpacing() const { return FSpacing; }
  void SetSpacing(TZKStyleLength Value) { FSpacing = Value; }
  // Space between the background's edge and the grid.
  TZKStyleLength GetPadding() const { return FPadding; }
  void SetPadding(TZKStyleLength Value) { FPadding = Value; }
  // Largest width and height of one shape; 0 or less: no limit.
  TZKStyleLength GetMaxShapeSize() const { return FMaxShapeSize; }
  void SetMaxShapeSize(TZKStyleLength Value) { FMaxShapeSize = Value; }
  TZKOpacity GetOpacityEmpty() const { return FOpacityEmpty; }
  void SetOpacityEmpty(TZKOpacity Value) { FOpacityEmpty = Value; }
  TZKOpacity GetBackgroundOpacity() const { return FBackgroundOpacity; }
  void SetBackgroundOpacity(TZKOpacity Value) { FBackgroundOpacity = Value; }

  TAlphaColor GetDefaultColorValue() const override { return DefaultRepeaterColor; }
  // Row and column of the shape with filling index Index among Count shapes.
  void GetRepeaterCell(int64_t Index, int64_t Count, int64_t& Row, int64_t& Col) const;

  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) override;
  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override;
  // The base conversion (margins), then Spacing, Padding and MaxShapeSize.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) override;
  void Assign(TPersistent* Source) override;

 protected:
  void DefineProperties(TFiler& Filer) override;
  // Pen and brush of the filled (Empty false) or the empty shapes.
  void SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Empty, PZKScreenAndDevice PSaD, float PixelsPerInch,
                      TZKReportDrawingMode DrawingMode, TZKStyle* AZKStyle, TZKGraphicInterface* GI) const;

 private:
  int32_t FRowCount = 1;
  int32_t FColCount = 5;
  TZKReportBarDirection FDirection = zkrbdRight;
  TZKStyleLength FSpacing = 1;
  TZKStyleLength FMaxShapeSize = 0;
  TAlphaColor FColorEmpty = DefaultColorEmpty;
  TAlphaColor FLineColorEmpty = DefaultLineColorEmpty;
  TAlphaColor FBackgroundColor = 0;
  TZKStyleLength FPadding = 1;
  TZKOpacity FOpacityEmpty = DefaultOpacityEmpty;
  TZKOpacity FBackgroundOpacity = zkOpaque;
};

// ---- signal strength -----------------------------------------------------------------------

enum TZKReportSignalStrengthStyle : uint8_t { zkrsssBars, zkrsssWedges };

// Parts of rising height side by side, as separate bars or as slices of one
// right-angled wedge; the first ones filled, the others in the "empty"
// colours.
class TZKReportSignalStrengthVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TZKReportSignalStrengthVisualizer, TZKReportCustomValueVisualizer)

  static constexpr TAlphaColor DefaultLineColorEmpty = 0xFFC0C0C0;
  static constexpr TZKOpacity DefaultOpacityEmpty = 50000;

  // Four wedge slices with gradients.
  explicit TZKReportSignalStrengthVisualizer(TCollection* Collection);

  // Fill colour of the empty parts; 0: not filled.
  TAlphaColor GetAlphaColorEmpty() const { return FColorEmpty; }
  void SetAlphaColorEmpty(TAlphaColor Value) { FColorEmpty = Value; }
  TAlphaColor GetLineAlphaColorEmpty() const { return FLineColorEmpty; }
  void SetLineAlphaColorEmpty(TAlphaColor Value) { FLineColorEmpty = Value; }
  // Horizontal gap between neighbouring parts.
  TZKStyleLength GetSpacing() const { return FSpacing; }
  void SetSpacing(TZKStyleLength Value) { FSpacing = Value; }
  // Largest width and height of the picture; 0 or less: no limit.
  TZKStyleLength GetMaxSize() const { return FMaxSize; }
  void SetMaxSize(TZKStyleLength Value) { FMaxSize = Value; }
  int32_t GetPartsCount() const { return FPartsCount; }
  void SetPartsCount(int32_t Value) { FPartsCount = Value; }
  // Parts are filled with a vertical gradient.
  bool GetGradient() const { return FGradient; }
  void SetGradient(bool Value) { FGradient = Value; }
  bool GetLineUsesFillColor() const { return FLineUsesFillColor; }
  void SetLineUsesFillColor(bool Value) { FLineUsesFillColor = Value; }
  TZKReportSignalStrengthStyle GetDisplayStyle() const { return FDisplayStyle; }
  void SetDisplayStyle(TZKReportSignalStrengthStyle Value) { FDisplayStyle = Value; }
  TZKOpacity GetOpacityEmpty() const { return FOpacityEmpty; }
  void SetOpacityEmpty(TZKOpacity Value) { FOpacityEmpty = Value; }

  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) override;
  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override;
  // The base conversion (margins), then Spacing and MaxSize.
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) override;
  void Assign(TPersistent* Source) override;

 protected:
  void DefineProperties(TFiler& Filer) override;
  // Pen and brush of the filled (Empty false) or the empty parts; PenWidth
  // receives the pen's width, 0 without an outline.
  void SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Empty, PZKScreenAndDevice PSaD, float PixelsPerInch,
                      TZKReportDrawingMode DrawingMode, TZKStyle* AZKStyle, TZKGraphicInterface* GI,
                      float& PenWidth) const;
  // The picture drawn for a cell of MinCellSize: W x H, made of parts BW
  // wide; false when a part would be narrower than a pixel (nothing drawn).
  bool GetPictureSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD, float PixelsPerInch,
                      float& W, float& H, float& BW) const;
  // One slice of the wedge Wd: the part P below the line from Wd's
  // bottom-left to its top-right corner, inset by half the pen width.
  void DrawSignalWedge(const TRectF& Wd, const TRectF& P, TZKFMXCanvas* ZKCanvas, TZKGraphicInterface* GI,
                       int PartIndex, float PenWidth) const;

 private:
  int32_t FPartsCount = 4;
  bool FGradient = true;
  TZKStyleLength FSpacing = 1;
  TZKStyleLength FMaxSize = 0;
  TAlphaColor FLineColorEmpty = DefaultLineColorEmpty;
  TAlphaColor FColorEmpty = 0;
  bool FLineUsesFillColor = true;
  TZKReportSignalStrengthStyle FDisplayStyle = zkrsssWedges;
  TZKOpacity FOpacityEmpty = DefaultOpacityEmpty;
};

// ---- shared pieces -----------------------------------------------------------------------

// The width of a one-pixel line: one standard pixel at PixelsPerInch, or
// one pixel of the device.
float VisualizerOnePixel(PZKScreenAndDevice PSaD, float PixelsPerInch);

// Start-up and shut-down: the visualizer classes in the class registry, by
// which stored documents re-create them.
void fmxZKReportValueVisualizer_Initialize();
void fmxZKReportValueVisualizer_Finalize();

}  // namespace zk
