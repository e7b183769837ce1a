// The shape repeater visualizer: a grid of library shapes of which the
// first ones, as many as the value's share of the range, are filled.
#include <algorithm>
#include <cmath>

#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"
#include "visualizers/fmxZKReportValueVisualizer.h"
#include "visualizers/fmxZKReportValueVisualizerInternal.h"

namespace zk {

// Shows a value as a row or grid of equal shapes, the first of them in the filled style and the
// rest in the empty one. DisplayValue sizes one shape, derives the size of the whole picture,
// counts the filled shapes, paints the background and then draws all shapes in one loop. The loop
// runs in fill order and changes pen and brush once, at the first empty shape, while
// GetRepeaterCell turns each index into a row and column. The filling direction therefore affects
// only placement, never the styles.
TZKReportShapeRepeaterVisualizer::TZKReportShapeRepeaterVisualizer(TCollection* Collection)
    : TZKReportCustomShapeVisualizer(Collection) {
  // Runs after the base constructor, so it replaces whatever fill colour the base has set.
  SetAlphaColor(DefaultRepeaterColor);
}

void TZKReportShapeRepeaterVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportShapeRepeaterVisualizer>(Source)) {
    if (s == this) return;
    // A field added to this class has to be copied here as well, or assigned visualizers would
    // lose it.
    FRowCount = s->FRowCount;
    FColCount = s->FColCount;
    FDirection = s->FDirection;
    FSpacing = s->FSpacing;
    FPadding = s->FPadding;
    FMaxShapeSize = s->FMaxShapeSize;
    FColorEmpty = s->FColorEmpty;
    FLineColorEmpty = s->FLineColorEmpty;
    FBackgroundColor = s->FBackgroundColor;
    FOpacityEmpty = s->FOpacityEmpty;
    FBackgroundOpacity = s->FBackgroundOpacity;
  }
  TZKReportCustomShapeVisualizer::Assign(Source);
}

void TZKReportShapeRepeaterVisualizer::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                               TZKStyleUnits NewUnits) {
  // Spacing, padding and the shape limit are lengths and are rescaled; counts, colours and
  // opacities have no unit.
  TZKReportCustomShapeVisualizer::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
  FSpacing = TZKStyle::GetAsDifferentUnitsEx(FSpacing, OldUnits, NewUnits);
  FPadding = TZKStyle::GetAsDifferentUnitsEx(FPadding, OldUnits, NewUnits);
  FMaxShapeSize = TZKStyle::GetAsDifferentUnitsEx(FMaxShapeSize, OldUnits, NewUnits);
}

void TZKReportShapeRepeaterVisualizer::DefineProperties(TFiler& Filer) {
  TZKReportCustomShapeVisualizer::DefineProperties(Filer);
  // Colour entries first, so that a translucent colour comes back whole. The
  // background colour is kept under the name "BackgroundColorEmpty".
  DefineReportColor(Filer, u"ColorEmpty", FColorEmpty, DefaultColorEmpty);
  DefineReportColor(Filer, u"LineColorEmpty", FLineColorEmpty, DefaultLineColorEmpty);
  DefineReportColor(Filer, u"BackgroundColorEmpty", FBackgroundColor, 0);
  DefineReportOpacity(Filer, u"ColorEmptyOpacity", FColorEmpty);
  DefineReportOpacity(Filer, u"LineColorEmptyOpacity", FLineColorEmpty);
  // Completes the colour stored under "BackgroundColorEmpty". The two entry names do not match,
  // and both must stay as they are for saved reports to load.
  DefineReportOpacity(Filer, u"BackgroundColorOpacity", FBackgroundColor);
}

// Maps a position in fill order to a grid cell, with row 0 at the top and column 0 at the left.
// Count must be the number of cells in the grid; the two backward directions count from its end.
void TZKReportShapeRepeaterVisualizer::GetRepeaterCell(int64_t Index, int64_t Count, int64_t& Row,
                                                       int64_t& Col) const {
  Row = Col = 0;
  // Guards the divisions below; an empty grid yields cell 0, 0.
  if (FRowCount < 1 || FColCount < 1) return;
  const int64_t rows = FRowCount, cols = FColCount;
  // Position counted from the last cell, so that the first index lands in the bottom right corner.
  const int64_t back = Count - 1 - Index;
  switch (FDirection) {
    case zkrbdLeft:
      // With 2 rows and 5 columns, index 0 gives back = 9, row 1, column 4; index 5 gives back =
      // 4, row 0, column 4. The bottom row fills first, from right to left.
      Row = back / cols;
      Col = back % cols;
      break;
    case zkrbdUp:
      // The same grid filled by columns: index 0 goes to row 1, column 4, and index 1 above it to
      // row 0, column 4.
      Row = back % rows;
      Col = back / rows;
      break;
    case zkrbdDown:
      // With 2 rows, index 3 goes to row 1, column 1: each column is filled from the top before
      // the next one begins.
      Row = Index % rows;
      Col = Index / rows;
      break;
    case zkrbdRight:
    // Unknown directions are treated as rightward. With 5 columns, index 7 goes to row 1, column
    // 2.
    default:
      Row = Index / cols;
      Col = Index % cols;
      break;
  }
}

void TZKReportShapeRepeaterVisualizer::SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Empty, PZKScreenAndDevice PSaD,
                                                      float PixelsPerInch, TZKReportDrawingMode DrawingMode,
                                                      TZKStyle*, TZKGraphicInterface* GI) const {
  const TAlphaColor lc = Empty ? FLineColorEmpty : GetLineAlphaColor();
  const TAlphaColor fc = Empty ? FColorEmpty : GetAlphaColor();
  // The fill colour is passed along because the outline may be derived from it, separately for
  // filled and empty shapes.
  SetShapePen(ZKCanvas, lc, fc, PSaD, PixelsPerInch, DrawingMode, GI);
  GI->SetBrush(ZKCanvas, DrawingMode == zkrdmDesign ? 0 : fc, 255);
}

TSizeF TZKReportShapeRepeaterVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle,
                                                        int PixelsPerInch) {
  // Returns before the divisions by the two counts.
  if (FColCount <= 0 || FRowCount <= 0) return {0, 0};
  const float hm = LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch);
  const float vm = LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch);
  const float sp = LengthToPixels(FSpacing, AZKStyle, PixelsPerInch);
  const float cols = static_cast<float>(FColCount), rows = static_cast<float>(FRowCount);
  // There is one gap fewer than there are columns. A width of 100 with margins of 2, 5 columns and
  // a spacing of 4 leaves (100 - 4 - 16) / 5 = 16 for each shape.
  float w = (MinCellSize.cx - 2 * hm - (cols - 1) * sp) / cols;
  float h = (MinCellSize.cy - 2 * vm - (rows - 1) * sp) / rows;
  if (!(w >= 1)) w = 1;
  if (!(h >= 1)) h = 1;
  if (FMaxShapeSize > 0) {
    const float m = LengthToPixels(FMaxShapeSize, AZKStyle, PixelsPerInch);
    w = std::min(w, m);
    h = std::min(h, m);
  }
  EmbedSquare(w, h, w, h, GetShapeScaleX(), nullptr);
  // Reverses the division above: each shape brings one gap, and the surplus last one is taken off.
  // For the same numbers, (16 + 4) * 5 - 4 + 4 = 100.
  return {(w + sp) * cols - sp + 2 * hm, (h + sp) * rows - sp + 2 * vm};
}

void TZKReportShapeRepeaterVisualizer::DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize,
                                                    const Variant& Value, TZKStyle* AZKStyle, bool, bool,
                                                    PZKScreenAndDevice PSaD, float PixelsPerInch,
                                                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) {
  // 1. The grid and the value.
  if (FRowCount < 1 || FColCount < 1) return;
  // Widened before multiplying, so that two large counts cannot overflow an int.
  const int64_t n = int64_t(FRowCount) * FColCount;
  // Bounds the drawing loop; a larger grid is not drawn at all.
  if (n > VisualizerMaxPartCount) return;
  double mn = 0, mx = 0, v = 0;
  if (DrawingMode == zkrdmValue && !GetMMV(mn, mx, v, Value, false, true)) return;

  // 2. Lengths in pixels, each in the direction it is used in.
  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  const float spX = ZKReportLengthToPixels(FSpacing, AZKStyle, PSaD, PixelsPerInch, false);
  const float spY = ZKReportLengthToPixels(FSpacing, AZKStyle, PSaD, PixelsPerInch, true);
  const float padX = ZKReportLengthToPixels(FPadding, AZKStyle, PSaD, PixelsPerInch, false);
  const float padY = ZKReportLengthToPixels(FPadding, AZKStyle, PSaD, PixelsPerInch, true);

  // 3-5. One shape's box.
  const float cols = static_cast<float>(FColCount), rows = static_cast<float>(FRowCount);
  // The margin lies outside the background rectangle and the padding inside it, but both reduce
  // the room for shapes.
  float w = (MinCellSize.cx - 2 * (hm + padX) - (cols - 1) * spX) / cols;
  float h = (MinCellSize.cy - 2 * (vm + padY) - (rows - 1) * spY) / rows;
  if (!(w >= 1)) w = 1;
  if (!(h >= 1)) h = 1;
  if (FMaxShapeSize > 0) {
    w = std::min(w, static_cast<float>(ZKReportLengthToPixels(FMaxShapeSize, AZKStyle, PSaD, PixelsPerInch, false)));
    h = std::min(h, static_cast<float>(ZKReportLengthToPixels(FMaxShapeSize, AZKStyle, PSaD, PixelsPerInch, true)));
  }
  EmbedSquare(w, h, w, h, GetShapeScaleX(), PSaD);

  // 6-7. The whole picture.
  const float totalW = (w + spX) * cols - spX + 2 * padX;
  // Includes the padding but not the margins, which GetVisualizerRect receives separately.
  const float totalH = (h + spY) * rows - spY + 2 * padY;
  const TRectF box = GetVisualizerRect(R, totalW, totalH, hm, vm);

  // 8. The number of filled shapes.
  int64_t filled = n / 2;
  // The samples fill half of the shapes, rounded down: 2 of 5.
  if (DrawingMode == zkrdmValue) {
    // With 5 shapes and a range from 0 to 100, the value 70 gives 3.5 and fills 4 shapes; 50 gives
    // 2.5 and fills 2, as halves go to the even number.
    const double f = RoundHalfEven((v - mn) / (mx - mn) * static_cast<double>(n));
    // Values outside the range fill none or all of the shapes. The test and the clamp must precede
    // the cast, since casting NaN or an oversized number to an integer is undefined.
    filled = IsFiniteNumber(f) ? static_cast<int64_t>(std::clamp(f, 0.0, static_cast<double>(n))) : 0;
  }

  // 9.
  TZKVisualizerDrawing d(Canvas, InPaintMethod);
  if (!d.Ready()) return;
  TZKGraphicInterface* gi = d.GI();
  TZKFMXCanvas* wr = d.W();

  // 10. The background rectangle.
  if (FBackgroundColor != 0) {
    gi->SetPen(wr, 0, 0, zkpsClear);
    gi->SetBrush(wr, FBackgroundColor, 255);
    // Keeps the rectangle's edges sharp; it is switched on again below for the shapes.
    gi->SetAntialiasing(wr, false);
    if (FBackgroundOpacity != zkOpaque)
      gi->SetBrush(wr, gi->GetBrushColor(wr), GetPhysicalOpacity(FBackgroundOpacity));
    gi->Rectangle(wr, box.Left, box.Top, box.Right, box.Bottom);
    gi->SetAntialiasing(wr, true);
  }

  // 11-12. The shapes.
  SetPenAndBrush(wr, false, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);
  // Read back from the brush, so it is zero in design mode and the gradient is left out there.
  TAlphaColor fill = gi->GetBrushColor(wr);
  uint8_t op = 255;
  const bool design = DrawingMode == zkrdmDesign;
  const TZKReportShapeProperties* sp = GetShapeProperties();
  for (int64_t i = 0; i < n; ++i) {
    // True at most once: on the first pass when nothing is filled, and never when all shapes are.
    // Leaving the loop here drops all remaining shapes, which are all empty ones.
    if (i == filled) {
      SetPenAndBrush(wr, true, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);
      fill = gi->GetBrushColor(wr);
      const TZKPen pen = gi->GetPen(wr);
      // Empty shapes without outline and fill would be invisible.
      if (pen.Style == zkpsClear && fill == 0 && !design) break;
      op = GetPhysicalOpacity(FOpacityEmpty);
      // A flat brush is set once for all empty shapes. Gradient brushes are made for each shape
      // below and take the opacity from op.
      if (!GetGradient() && !design) gi->SetBrush(wr, fill, op);
    }
    int64_t row, col;
    GetRepeaterCell(i, n, row, col);
    // Each position is computed from the box and the cell, not from the previous shape, so any
    // filling direction works.
    const float x = box.Left + padX + static_cast<float>(col) * (w + spX);
    const float y = box.Top + padY + static_cast<float>(row) * (h + spY);
    const TRectF s(x, y, x + w, y + h);
    // Set anew for each shape because the gradient runs between the shape's own coordinates.
    if (GetGradient() && fill != 0 && !design) {
      const TAlphaColor light = ZK_ChangeColorLuminance(fill, 2.0);
      // Filled shapes are light at the top, empty ones at the bottom.
      if (i < filled)
        gi->SetGradientBrush(wr, light, s.Left, s.Top, s.Right, s.Bottom, fill, true, op, op);
      else
        gi->SetGradientBrush(wr, fill, s.Left, s.Top, s.Right, s.Bottom, light, true, op, op);
    }
    DrawShape(gi, wr, sp->GetShape(), s, sp->GetMiddlePercent(), sp->GetPointCount(), sp->GetStartAngle());
  }
}

ZK_PUBLISHED_PROPERTIES(TZKReportShapeRepeaterVisualizer, P) {
  using T = TZKReportShapeRepeaterVisualizer;
  // These three properties are not written to the stream; the colour and opacity entries of
  // DefineProperties carry their values.
  auto never = [](T&) { return false; };
  P.Color(u"AlphaColorEmpty", &T::GetAlphaColorEmpty, &T::SetAlphaColorEmpty).Stored(never);
  P.Color(u"LineAlphaColorEmpty", &T::GetLineAlphaColorEmpty, &T::SetLineAlphaColorEmpty).Stored(never);
  P.Color(u"BackgroundAlphaColor", &T::GetBackgroundAlphaColor, &T::SetBackgroundAlphaColor).Stored(never);
  P.Integer(u"RowCount", &T::GetRowCount, &T::SetRowCount).Default(1);
  P.Integer(u"ColCount", &T::GetColCount, &T::SetColCount).Default(5);
  P.Enumeration(u"Direction", &T::GetDirection, &T::SetDirection,
                {u"zkrbdRight", u"zkrbdLeft", u"zkrbdUp", u"zkrbdDown"})
      .Default(zkrbdRight);
  P.Integer(u"Spacing", &T::GetSpacing, &T::SetSpacing).Default(1);
  P.Integer(u"Padding", &T::GetPadding, &T::SetPadding).Default(1);
  P.Integer(u"MaxShapeSize", &T::GetMaxShapeSize, &T::SetMaxShapeSize).Default(0);
  P.Integer(u"OpacityEmpty", &T::GetOpacityEmpty, &T::SetOpacityEmpty).Default(T::DefaultOpacityEmpty);
  P.Integer(u"BackgroundOpacity", &T::GetBackgroundOpacity, &T::SetBackgroundOpacity).Default(zkOpaque);
}

}  // namespace zk
