// The area size visualizer: a circle or square whose area, not its
// diameter, grows linearly with the value.
#include <algorithm>
#include <cmath>

#include "rtl/PropertyStream.h"
#include "visualizers/fmxZKReportValueVisualizer.h"
#include "visualizers/fmxZKReportValueVisualizerInternal.h"

namespace zk {

namespace {

// Stands in for a line colour of 0 in design mode, so that the figure still has a visible outline.
constexpr TAlphaColor DesignLineColor = 0xFFC0C0C0;
constexpr double Pi = 3.14159265358979323846;

}  // namespace

TZKReportAreaSizeVisualizer::TZKReportAreaSizeVisualizer(TCollection* Collection)
    : TZKReportCustomValueVisualizer(Collection) {}

// The own fields are copied only from a visualizer of the same type; any other source goes
// straight to the base, which takes what it can use. Assigning the object to itself ends before
// the base is called.
void TZKReportAreaSizeVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportAreaSizeVisualizer>(Source)) {
    if (s == this) return;
    FMinSize = s->FMinSize;
    FMaxSize = s->FMaxSize;
    FShape = s->FShape;
    FGradient = s->FGradient;
  }
  TZKReportCustomValueVisualizer::Assign(Source);
}

void TZKReportAreaSizeVisualizer::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                          TZKStyleUnits NewUnits) {
  TZKReportCustomValueVisualizer::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
  // Both limits are lengths and must change units together with the base's lengths. A length field
  // added later needs its own line here, or it would keep its old number under the new units.
  FMinSize = TZKStyle::GetAsDifferentUnitsEx(FMinSize, OldUnits, NewUnits);
  FMaxSize = TZKStyle::GetAsDifferentUnitsEx(FMaxSize, OldUnits, NewUnits);
}

void TZKReportAreaSizeVisualizer::SetPenAndBrush(TZKFMXCanvas* ZKCanvas, PZKScreenAndDevice PSaD,
                                                 float PixelsPerInch, TZKReportDrawingMode DrawingMode, TZKStyle*,
                                                 TZKGraphicInterface* GI) const {
  const TAlphaColor lc = GetLineAlphaColor();
  // A colour of 0 counts as no line. Design mode still needs a pen, because its brush is empty and
  // the outline is all there is to see.
  if (lc != 0 || DrawingMode == zkrdmDesign)
    GI->SetPen(ZKCanvas, lc != 0 ? lc : DesignLineColor, VisualizerOnePixel(PSaD, PixelsPerInch), zkpsInsideFrame);
  else
    GI->SetPen(ZKCanvas, 0, 0, zkpsClear);
  const TAlphaColor fc = GetAlphaColor();
  GI->SetBrush(ZKCanvas, fc != 0 && DrawingMode != zkrdmDesign ? fc : 0, 255);
}

// Measures without a device, so both axes share one resolution. The steps run in a fixed order:
// the cell's smaller side, raised to the minimum size, capped by the maximum size, then grown
// again to hold the figure as DisplayValue places it.
TSizeF TZKReportAreaSizeVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle,
                                                   int PixelsPerInch) {
  float s = std::min(MinCellSize.cx, MinCellSize.cy);
  // Written as a negated comparison so that a NaN side also becomes 1.
  if (!(s >= 1)) s = 1;
  float w = s, h = s;
  const float minPx = LengthToPixels(FMinSize, AZKStyle, PixelsPerInch);
  const float maxPx = std::max(LengthToPixels(FMaxSize, AZKStyle, PixelsPerInch), minPx);
  const float hm = LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch);
  const float vm = LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch);
  w = std::max(w, minPx + 2 * hm);
  h = std::max(h, minPx + 2 * vm);
  if (FMaxSize > 0) {
    // The cap cannot undo the minimum just applied, because maxPx was raised to at least minPx. A
    // maximum size of 0 sets no cap.
    w = std::min(w, maxPx + 2 * hm);
    h = std::min(h, maxPx + 2 * vm);
  }
  float sqW, sqH, wb, hb;
  GetFigureSizes(MinCellSize, AZKStyle, nullptr, static_cast<float>(PixelsPerInch), sqW, sqH, wb, hb);
  TSizeF content = HoldPlacedPicture(*this, {w, h}, wb, hb, hm, vm);
  // Centred, the figure's box is the content less both margins: it must not
  // be empty.
  if (GetHAlign() == zkchaCenter && !(content.cx > 2 * hm)) content.cx = wb + 2 * hm;
  // DisplayValue takes both margins off a centred box and draws nothing when no room is left. With
  // vm = 5 and a content height of 10 the box would be empty, so the height becomes hb + 10.
  if (GetVAlign() == zkcva2Center && !(content.cy > 2 * vm)) content.cy = hb + 2 * vm;
  return content;
}

// Returns the pixel boxes of the smallest figure (SqW, SqH) and the largest one (Wb, Hb).
// GetContentSize and DisplayValue both call it, which keeps the measured and the drawn figure in
// step. Lengths are converted once per axis, since a device may have different horizontal and
// vertical resolutions.
void TZKReportAreaSizeVisualizer::GetFigureSizes(const TSizeF& MinCellSize, TZKStyle* AZKStyle,
                                                 PZKScreenAndDevice PSaD, float PixelsPerInch, float& SqW, float& SqH,
                                                 float& Wb, float& Hb) const {
  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  const float minW = ZKReportLengthToPixels(FMinSize, AZKStyle, PSaD, PixelsPerInch, false);
  const float minH = ZKReportLengthToPixels(FMinSize, AZKStyle, PSaD, PixelsPerInch, true);
  // The largest figure is never smaller than the smallest one.
  const float maxW = std::max(ZKReportLengthToPixels(FMaxSize, AZKStyle, PSaD, PixelsPerInch, false), minW);
  const float maxH = std::max(ZKReportLengthToPixels(FMaxSize, AZKStyle, PSaD, PixelsPerInch, true), minH);
  // The smallest figure.
  SqW = 0;
  SqH = 0;
  EmbedSquare(minW, minH, SqW, SqH, 100, PSaD);
  // The largest figure.
  Wb = MinCellSize.cx - 2 * hm;
  Hb = MinCellSize.cy - 2 * vm;
  // Margins wider than the cell give a negative or zero side; one pixel is used instead.
  if (!(Wb >= 1)) Wb = 1;
  if (!(Hb >= 1)) Hb = 1;
  if (FMaxSize > 0) {
    if (maxW < Wb) Wb = maxW;
    if (maxH < Hb) Hb = maxH;
  }
  EmbedSquare(Wb, Hb, Wb, Hb, 100, PSaD);
  // A cell too small for the smallest figure does not shrink it. With a minimum of 30 pixels in a
  // 20 pixel cell both boxes become 30, the two areas are equal, and every value is drawn at the
  // same size, beyond the cell's room.
  if (Wb < SqW || Hb < SqH) {
    Wb = SqW;
    Hb = SqH;
  }
}

void TZKReportAreaSizeVisualizer::DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize,
                                               const Variant& Value, TZKStyle* AZKStyle, bool, bool,
                                               PZKScreenAndDevice PSaD, float PixelsPerInch,
                                               TZKReportDrawingMode DrawingMode, bool InPaintMethod) {
  // 1. Position in the range; the samples show the largest figure.
  double t = 1;
  if (DrawingMode == zkrdmValue) {
    double mn, mx, v;
    if (!GetMMV(mn, mx, v, Value, true, true)) return;
    // t is 0 at the lower bound and 1 at the upper one. Equal bounds would give a non-finite t,
    // which the test of the area below catches.
    t = (v - mn) / (mx - mn);
  }
  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  const bool circle = FShape != zkrsshSquare;

  // 2-4. The smallest and the largest figure.
  float sqW, sqH, wb, hb;
  GetFigureSizes(MinCellSize, AZKStyle, PSaD, PixelsPerInch, sqW, sqH, wb, hb);
  const double minArea = circle ? Pi * sqW * sqH / 4 : double(sqW) * sqH;

  // 5. The figure's area.
  const double maxArea = circle ? Pi * wb * hb / 4 : double(wb) * hb;
  // Interpolating the area rather than the side keeps the growth linear. For squares of 10 and 30
  // pixels the areas are 100 and 900; t = 0.5 gives 500, a side of about 22.4 and not 20.
  const double area = minArea + t * (maxArea - minArea);

  // 6. The box of the largest figure.
  TRectF box(R.Left + hm, R.Top + vm, R.Right - hm, R.Bottom - vm);
  // A left or right alignment narrows the box to the largest figure, not to the one being drawn.
  // Smaller figures are then centred in that box, so the figures of equally sized cells share one
  // centre line.
  switch (GetHAlign()) {
    case zkchaLeft: box.Right = box.Left + wb; break;
    case zkchaRight: box.Left = box.Right - wb; break;
    default: break;
  }
  switch (GetVAlign()) {
    case zkcva2Top: box.Bottom = box.Top + hb; break;
    case zkcva2Bottom: box.Top = box.Bottom - hb; break;
    default: break;
  }
  if (!(box.Left < box.Right) || !(box.Top < box.Bottom)) return;

  // 7. The centre and the pixel aspect of the device.
  const double cx = box.Left + (double(box.Right) - box.Left) / 2;
  const double cy = box.Top + (double(box.Bottom) - box.Top) / 2;
  double aspect = 1;
  // Horizontal pixels per vertical pixel for the same physical length: 200 by 100 dpi gives 2, so
  // rx is twice ry. Without a usable device the pixels count as square.
  if (PSaD && PSaD->ppixDevice > 0 && PSaD->ppiyDevice > 0) aspect = double(PSaD->ppixDevice) / PSaD->ppiyDevice;

  // 8-9.
  TZKVisualizerDrawing d(Canvas, InPaintMethod);
  if (!d.Ready()) return;
  TZKGraphicInterface* gi = d.GI();
  TZKFMXCanvas* wr = d.W();
  SetPenAndBrush(wr, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);
  gi->SetAntialiasing(wr, circle);

  // 10. Half sizes whose figure has exactly the area.
  if (!(area > 0) || !IsFiniteNumber(area)) return;
  // Solves the area for the vertical half size with rx = aspect * ry. The circle has Pi * aspect *
  // ry * ry, the square 4 * aspect * ry * ry. An area of 500 at aspect 1 gives the square ry =
  // 11.18.
  const double ry = circle ? std::sqrt(area / (Pi * aspect)) : std::sqrt(area / aspect) / 2;
  const double rx = aspect * ry;
  if (!(ry > 0) || !(rx > 0) || !IsFiniteNumber(rx) || !IsFiniteNumber(ry)) return;
  const TRectF f(static_cast<float>(cx - rx), static_cast<float>(cy - ry), static_cast<float>(cx + rx),
                 static_cast<float>(cy + ry));

  // 11. The lighter colour at the top, the fill colour at the bottom.
  if (FGradient && DrawingMode != zkrdmDesign) {
    // The colour is read back from the brush, so SetPenAndBrush must have run before this step.
    const TAlphaColor c = gi->GetBrushColor(wr);
    gi->SetGradientBrush(wr, ZK_ChangeColorLuminance(c, 2.0), f, c, true, 255, 255);
  }
  // 12.
  if (circle)
    gi->Ellipse(wr, f);
  else
    gi->Rectangle(wr, f);
}

ZK_PUBLISHED_PROPERTIES(TZKReportAreaSizeVisualizer, P) {
  using T = TZKReportAreaSizeVisualizer;
  // With a minimum of 0 the area at the lower bound is 0, and DisplayValue leaves the cell without
  // a figure.
  P.Integer(u"MinSize", &T::GetMinSize, &T::SetMinSize).Default(0);
  P.Integer(u"MaxSize", &T::GetMaxSize, &T::SetMaxSize).Default(0);
  P.Enumeration(u"Shape", &T::GetShape, &T::SetShape, {u"zkrsshCircle", u"zkrsshSquare"}).Default(zkrsshCircle);
  P.Boolean(u"Gradient", &T::GetGradient, &T::SetGradient).Default(false);
}

}  // namespace zk
