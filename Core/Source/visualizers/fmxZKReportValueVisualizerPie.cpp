// The pie visualizer: a sector from 12 o'clock, clockwise, through the
// value's share of the range, inside an outline circle.
#include <algorithm>
#include <cmath>

#include "rtl/PropertyStream.h"
#include "visualizers/fmxZKReportValueVisualizer.h"
#include "visualizers/fmxZKReportValueVisualizerInternal.h"

namespace zk {

namespace {

constexpr TAlphaColor DesignLineColor = 0xFFC0C0C0;
// The sweep of the samples, in degrees.
constexpr double SampleSweep = 250;

}  // namespace

// The starting line colour is the same constant that the published LineColor names as its default;
// the two must stay equal.
TZKReportPieVisualizer::TZKReportPieVisualizer(TCollection* Collection) : TZKReportCustomValueVisualizer(Collection) {
  SetLineAlphaColor(DefaultPieLineColor);
}

void TZKReportPieVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportPieVisualizer>(Source)) {
    if (s == this) return;
    FLineWidth = s->FLineWidth;
    FGap = s->FGap;
    FGradient = s->FGradient;
    FMaxSize = s->FMaxSize;
    FPartsCount = s->FPartsCount;
  }
  // Also runs when the source is another kind of visualizer, whose pie fields do not exist.
  TZKReportCustomValueVisualizer::Assign(Source);
}

void TZKReportPieVisualizer::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                     TZKStyleUnits NewUnits) {
  TZKReportCustomValueVisualizer::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
  // Line width, gap and maximum size are lengths and follow the units. The number of parts is a
  // plain count and stays.
  FLineWidth = TZKStyle::GetAsDifferentUnitsEx(FLineWidth, OldUnits, NewUnits);
  FGap = TZKStyle::GetAsDifferentUnitsEx(FGap, OldUnits, NewUnits);
  FMaxSize = TZKStyle::GetAsDifferentUnitsEx(FMaxSize, OldUnits, NewUnits);
}

// Serves two passes. The first, with Outline false, gives the sector a brush and no pen; the
// second gives the circle a pen and no brush.
void TZKReportPieVisualizer::SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Outline, PZKScreenAndDevice PSaD,
                                            float PixelsPerInch, TZKReportDrawingMode DrawingMode,
                                            TZKStyle* AZKStyle, TZKGraphicInterface* GI) const {
  const TAlphaColor lc = GetLineAlphaColor();
  if (Outline && (lc != 0 || DrawingMode == zkrdmDesign)) {
    float width = ZKReportLengthToPixels(FLineWidth, AZKStyle, PSaD, PixelsPerInch, true);
    // A line width of 0 would leave nothing to see in design mode, so one standard pixel is used
    // there.
    if (FLineWidth == 0 && DrawingMode == zkrdmDesign) width = TZKStyle::StandardPixelsToPixels(1, PixelsPerInch);
    GI->SetPen(ZKCanvas, lc != 0 ? lc : DesignLineColor, width, zkpsInsideFrame);
  } else {
    GI->SetPen(ZKCanvas, 0, 0, zkpsClear);
  }
  if (!Outline && DrawingMode != zkrdmDesign) {
    const TAlphaColor fc = GetAlphaColor();
    // A fill colour of 0 turns into opaque black, so the sector never disappears for lack of a
    // colour.
    GI->SetBrush(ZKCanvas, fc != 0 ? fc : TAlphaColor(0xFF000000), 255);
  } else {
    // The outline pass needs an empty brush, or the ellipse would paint over the sector drawn
    // before it.
    GI->SetBrush(ZKCanvas, 0, 255);
  }
}

// Used for both measuring and drawing, so that the exported size fits the circle that DisplayValue
// draws.
TSizeF TZKReportPieVisualizer::GetCircleSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                                             float PixelsPerInch) const {
  return FitPictureBox(*this, FMaxSize, 100, MinCellSize, AZKStyle, PSaD, PixelsPerInch);
}

TSizeF TZKReportPieVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) {
  float s = std::min(MinCellSize.cx, MinCellSize.cy);
  if (!(s >= 1)) s = 1;
  float w = s, h = s;
  const float hm = LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch);
  const float vm = LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch);
  if (FMaxSize > 0) {
    const float maxPx = LengthToPixels(FMaxSize, AZKStyle, PixelsPerInch);
    w = std::min(w, maxPx + 2 * hm);
    h = std::min(h, maxPx + 2 * vm);
  }
  const TSizeF circle = GetCircleSize(MinCellSize, AZKStyle, nullptr, static_cast<float>(PixelsPerInch));
  // The cap above may be smaller than the circle plus its margin; this last step grows the content
  // again where needed.
  return HoldPlacedPicture(*this, {w, h}, circle.cx, circle.cy, hm, vm);
}

void TZKReportPieVisualizer::DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize,
                                          const Variant& Value, TZKStyle* AZKStyle, bool, bool,
                                          PZKScreenAndDevice PSaD, float PixelsPerInch,
                                          TZKReportDrawingMode DrawingMode, bool InPaintMethod) {
  // 1 and 7. The sweep angle.
  double sweep = SampleSweep;
  if (DrawingMode == zkrdmValue) {
    double mn, mx, v;
    if (!GetMMV(mn, mx, v, Value, false, true)) return;
    // The share of the range as part of a full turn: 25 in a range of 0 to 100 gives 90 degrees, a
    // sector from 12 to 3 o'clock.
    sweep = (v - mn) * 360 / (mx - mn);
    // Equal bounds end here, since the division then gives no finite angle.
    if (!IsFiniteNumber(sweep)) return;
  }
  // 2. Lengths in pixels.
  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  // The gap is converted per axis, so it looks equally wide all round on a device with unequal
  // resolutions.
  const float gapX = ZKReportLengthToPixels(FGap, AZKStyle, PSaD, PixelsPerInch, false);
  const float gapY = ZKReportLengthToPixels(FGap, AZKStyle, PSaD, PixelsPerInch, true);

  // 3-5. A physically square box.
  const TSizeF circle = GetCircleSize(MinCellSize, AZKStyle, PSaD, PixelsPerInch);
  const float w = circle.cx, h = circle.cy;

  // 6. The outline rectangle.
  TRectF box = GetVisualizerRect(R, w, h, hm, vm);
  // Copied before the box is shrunk by the gap: the outline keeps the full circle, the sector gets
  // the smaller one.
  const TRectF outline = box;

  // 8. Whole slices.
  if (FPartsCount > 0) {
    const double step = 360.0 / FPartsCount;
    // Rounds to the nearest whole slice, halves to the even count. With 8 parts a step is 45
    // degrees: 100 becomes 2 slices or 90, and 112.5, exactly 2.5 slices, also becomes 90. The
    // test for a positive count keeps the division valid.
    sweep = RoundHalfEven(sweep / step) * step;
  }

  // 9-10.
  TZKVisualizerDrawing d(Canvas, InPaintMethod);
  if (!d.Ready()) return;
  TZKGraphicInterface* gi = d.GI();
  TZKFMXCanvas* wr = d.W();
  SetPenAndBrush(wr, false, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);

  // 11-13. The sector inside the gap.
  box.Inflate(-gapX, -gapY);
  if (FGradient && DrawingMode != zkrdmDesign) {
    const TAlphaColor c = gi->GetBrushColor(wr);
    // The gradient spans the box of the whole disc and not just the sector, so a point's colour
    // does not depend on the value.
    gi->SetGradientBrush(wr, ZK_ChangeColorLuminance(c, 2.0), box.Left, box.Top, box.Right, box.Bottom, c, true, 255,
                         255);
  }
  // Angle 0 lies at 3 o'clock and positive sweeps run clockwise, so -90 starts the sector at 12
  // o'clock.
  gi->Pie(wr, box, -90, sweep);

  // 14. The outline circle.
  if ((GetLineAlphaColor() != 0 && FLineWidth > 0) || DrawingMode == zkrdmDesign) {
    // Replaces the sector's pen and brush, so it must follow the Pie call. Outside design mode it
    // needs both a line colour and a positive width.
    SetPenAndBrush(wr, true, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);
    gi->Ellipse(wr, outline);
  }
}

ZK_PUBLISHED_PROPERTIES(TZKReportPieVisualizer, P) {
  using T = TZKReportPieVisualizer;
  // The line colour also as a plain published value; the base's colour
  // entries "LineColor" and "LineColorOpacity" follow among the defined
  // ones and carry the same colour.
  P.Color(u"LineColor", &T::GetLineAlphaColor, &T::SetLineAlphaColor).Default(T::DefaultPieLineColor);
  P.Integer(u"LineWidth", &T::GetLineWidth, &T::SetLineWidth).Default(1);
  P.Integer(u"Gap", &T::GetGap, &T::SetGap).Default(2);
  P.Boolean(u"Gradient", &T::GetGradient, &T::SetGradient).Default(false);
  P.Integer(u"MaxSize", &T::GetMaxSize, &T::SetMaxSize).Default(0);
  // A count of 0 leaves the sweep continuous, without rounding to slices.
  P.Integer(u"PartsCount", &T::GetPartsCount, &T::SetPartsCount).Default(0);
}

}  // namespace zk
