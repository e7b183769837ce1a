// Value visualizers of report tables: the abstract base that every concrete
// visualizer (bar, gauge, pie, ...) derives from, its shared drawing
// routines, and the collection of visualizers of mixed classes that a report
// table owns (part of the module fmxZKReportTable).
//
// A visualizer draws a small picture of a cell's value in the cell's
// background. It is a cell decoration (name, value string, value range,
// persistent identifier: fmxZKReportTableColorScales.h) with a fill colour, a
// line colour, margins and an alignment. Drawing creates its own graphic
// interface and canvas wrapper for every call and changes no setting.
//
// Stored form: after the decoration's entries, published VMargin and HMargin
// (written when not 0), VAlign and HAlign (when not centred), then the
// defined entries "Color" and "LineColor" (when they differ from
// GetDefaultColorValue / GetDefaultLineColorValue) and "ColorOpacity" and
// "LineColorOpacity" (when IsColorOpacityStored). Concrete classes append
// their own entries after these. A collection stores each item with its class
// name; the classes are found in the class registry when a document is read,
// so every concrete visualizer class must be registered (RegisterClass).
#pragma once

#include <cstdint>
#include <memory>

#include "fmx/Bitmap.h"
#include "fmx/Canvas.h"
#include "fmx/Types.h"
#include "generation/fmxZKReportTableColorScales.h"
#include "rtl/Variant.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"

namespace zk {

// What DisplayValue draws: the given value, a sample in outline for a
// template, or a filled sample (for designers' icons).
enum TZKReportDrawingMode : uint8_t { zkrdmValue, zkrdmDesign, zkrdmIcon };

// True when a colour needs an opacity entry besides its colour entry: it is
// not 0 and its alpha byte is not 255.
bool IsColorOpacityStored(TAlphaColor Color);

// A style length as pixels at PixelsPerInch, by the style's units (pixels,
// twips, EMU; 0 for a null style or other units). A non-zero length never
// becomes less than one pixel in magnitude.
TZKCoord LengthToPixels(TZKStyleLength Length, const TZKStyle* AZKStyle, double PixelsPerInch);

class TZKReportCustomValueVisualizer : public TZKReportCustomValueVisualizerBase {
  ZK_CLASS(TZKReportCustomValueVisualizer, TZKReportCustomValueVisualizerBase)

  static constexpr TAlphaColor DefaultColor = 0xFF638EC6;      // opaque blue
  static constexpr TAlphaColor DefaultLineColor = 0xFF000000;  // opaque black

  // Blue fill, black line, no margins, centred both ways.
  explicit TZKReportCustomValueVisualizer(TCollection* Collection);

  // The fill colour.
  TAlphaColor GetAlphaColor() const { return FColor; }
  void SetAlphaColor(TAlphaColor Value) { FColor = Value; }
  // The line colour; 0 draws no line.
  TAlphaColor GetLineAlphaColor() const { return FLineColor; }
  void SetLineAlphaColor(TAlphaColor Value) { FLineColor = Value; }
  // Margins in the document style's units.
  TZKStyleLength GetVMargin() const { return FVMargin; }
  void SetVMargin(TZKStyleLength Value) { FVMargin = Value; }
  TZKStyleLength GetHMargin() const { return FHMargin; }
  void SetHMargin(TZKStyleLength Value) { FHMargin = Value; }
  TZKCellHAlign GetHAlign() const { return FHAlign; }
  // Values outside left .. right count as centred.
  void SetHAlign(TZKCellHAlign Value);
  TZKCellVAlign2 GetVAlign() const { return FVAlign; }
  void SetVAlign(TZKCellVAlign2 Value);

  // ---- the contract of a concrete visualizer ----------------------------------
  // The default fill and line colours, against which storage compares. A
  // class with other defaults sets its colours in its constructor and
  // overrides these.
  virtual TAlphaColor GetDefaultColorValue() const { return DefaultColor; }
  virtual TAlphaColor GetDefaultLineColorValue() const { return DefaultLineColor; }
  // The size in pixels at PixelsPerInch of the picture drawn for a cell of
  // size MinCellSize; MinCellSize itself by default.
  virtual TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch);
  // Draws the visualizer inside R on Canvas:
  //  - MinCellSize: the size common to every cell that uses this visualizer,
  //    so that all of them draw at one scale;
  //  - Value: the cell's value (read in zkrdmValue only);
  //  - AZKStyle: the document style (its length units);
  //  - Printing, Preview: passed through from the document component;
  //  - PSaD: null on screen and into bitmaps; when printing, the resolutions
  //    from which lengths take the device's;
  //  - PixelsPerInch: the resolution of style lengths when PSaD is null;
  //  - InPaintMethod: true when the canvas is already being painted (passed
  //    to CreateCanvasWrapper / FreeCanvasWrapper).
  // A visualizer draws through its own graphic interface and wrapper and
  // releases both in every case; in zkrdmValue it draws nothing when GetMMV
  // fails.
  virtual void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                            TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD,
                            float PixelsPerInch, TZKReportDrawingMode DrawingMode, bool InPaintMethod) = 0;
  // Converts the lengths held in style units (VMargin, then HMargin); a
  // concrete class converts its own after calling this.
  virtual void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);

  // From another visualizer: colours, margins and alignments; then, for any
  // source, the decoration's Assign. A concrete class copies its own fields,
  // then calls this.
  void Assign(TPersistent* Source) override;

  // ---- shared routines of concrete visualizers ----------------------------------
  // A new drawing graphic interface (the document component's factory); the
  // caller owns it.
  static std::unique_ptr<TZKGraphicInterface> CreateGraphicInterface();
  // The range and the value to draw: false (nothing set) when a bound or the
  // value is empty or null, or, with CheckRange, when the range is 1e-8 or
  // less. NonNegativeMin raises a negative minimum to 0. The value is
  // limited to the range.
  bool GetMMV(double& AMin, double& AMax, double& AValue, const Variant& Value, bool NonNegativeMin,
              bool CheckRange) const;
  // A Width x Height picture placed in R by HAlign and VAlign (pixels); the
  // margins apply to the left/right and top/bottom placements only, centring
  // truncates to whole pixels.
  TRectF GetVisualizerRect(const TRectF& R, float Width, float Height, float HMarginPx, float VMarginPx) const;
  // The largest box inside Width x Height pixels whose physical width is
  // Percent per cent of its physical height on the device of PSaD (square
  // pixels without one).
  static void EmbedSquare(float Width, float Height, float& W, float& H, int Percent, PZKScreenAndDevice PSaD);
  // The visualizer drawn for Value into a new bitmap of GetContentSize (for
  // HTML exports); the caller owns it.
  std::unique_ptr<TBitmap> MakeBitmap(const TSizeF& MinCellSize, const Variant& Value, TZKStyle* AZKStyle,
                                      int PixelsPerInch);

 protected:
  void DefineProperties(TFiler& Filer) override;

 private:
  TAlphaColor FColor = DefaultColor;
  TAlphaColor FLineColor = DefaultLineColor;
  TZKStyleLength FVMargin = 0;
  TZKStyleLength FHMargin = 0;
  TZKCellHAlign FHAlign = zkchaCenter;
  TZKCellVAlign2 FVAlign = zkcva2Center;
};

// The background visualizers of one report table: items of any concrete
// visualizer class. Add() of the abstract item class is not possible; items
// are added as objects (Add(unique_ptr), Add<T>()) or made by Assign and by
// reading a stored table, both of which re-create every item with its own
// class (the class must be registered, or EClassNotFound leaves the
// collection as it was).
class TZKReportValueVisualizers : public TZKReportCustomValueVisualizerCollection {
  ZK_CLASS(TZKReportValueVisualizers, TZKReportCustomValueVisualizerCollection)

  // AOwner: the owning table, or null for a copy.
  explicit TZKReportValueVisualizers(TPersistent* AOwner);
  ~TZKReportValueVisualizers() override;

  // The item at Index (checked).
  TZKReportCustomValueVisualizer* GetItems(int Index) const;
  // Assigns Value to the item at Index.
  void SetItems(int Index, TZKReportCustomValueVisualizer* Value);
  // Appends a visualizer made elsewhere (not held by another collection).
  TZKReportCustomValueVisualizer* Add(std::unique_ptr<TZKReportCustomValueVisualizer> Item);
  // Appends a new visualizer of class T.
  template <class T>
  T* Add() {
    return static_cast<T*>(Add(std::make_unique<T>(this)));
  }

 protected:
  // The abstract item class cannot be created: EClassNotFound.
  std::unique_ptr<TCollectionItem> CreateItem() override;
};

}  // namespace zk
