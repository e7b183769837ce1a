// The signal strength visualizer: parts of rising height side by side, as
// bars or as slices of one right-angled wedge.
#include <algorithm>
#include <cmath>
#include <vector>

#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"
#include "visualizers/fmxZKReportValueVisualizer.h"
#include "visualizers/fmxZKReportValueVisualizerInternal.h"

namespace zk {

TZKReportSignalStrengthVisualizer::TZKReportSignalStrengthVisualizer(TCollection* Collection)
    : TZKReportCustomValueVisualizer(Collection) {}

// Copies the settings of another signal strength visualizer; the base class then handles the
// common part, and also sources of other types.
void TZKReportSignalStrengthVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportSignalStrengthVisualizer>(Source)) {
    if (s == this) return;
    FSpacing = s->FSpacing;
    FGradient = s->FGradient;
    FMaxSize = s->FMaxSize;
    FPartsCount = s->FPartsCount;
    FLineUsesFillColor = s->FLineUsesFillColor;
    FDisplayStyle = s->FDisplayStyle;
    FOpacityEmpty = s->FOpacityEmpty;
    FColorEmpty = s->FColorEmpty;
    FLineColorEmpty = s->FLineColorEmpty;
  }
  TZKReportCustomValueVisualizer::Assign(Source);
}

// Spacing and MaxSize are lengths in the style's units and are converted with the base class's
// lengths. PartsCount and OpacityEmpty are no lengths and stay as they are.
void TZKReportSignalStrengthVisualizer::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                                TZKStyleUnits NewUnits) {
  TZKReportCustomValueVisualizer::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
  FSpacing = TZKStyle::GetAsDifferentUnitsEx(FSpacing, OldUnits, NewUnits);
  FMaxSize = TZKStyle::GetAsDifferentUnitsEx(FMaxSize, OldUnits, NewUnits);
}

// The two colours for empty parts are streamed as a colour and an opacity each, which is why their
// AlphaColor properties below are marked as not stored.
void TZKReportSignalStrengthVisualizer::DefineProperties(TFiler& Filer) {
  TZKReportCustomValueVisualizer::DefineProperties(Filer);
  DefineReportColor(Filer, u"ColorEmpty", FColorEmpty, 0);
  DefineReportColor(Filer, u"LineColorEmpty", FLineColorEmpty, DefaultLineColorEmpty);
  DefineReportOpacity(Filer, u"ColorEmptyOpacity", FColorEmpty);
  DefineReportOpacity(Filer, u"LineColorEmptyOpacity", FLineColorEmpty);
}

// Sets pen and brush for either the filled or the empty parts. PenWidth reports the width of the
// outline, 0 when there is none, and DrawSignalWedge needs it to keep the outline inside the part.
void TZKReportSignalStrengthVisualizer::SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Empty, PZKScreenAndDevice PSaD,
                                                       float PixelsPerInch, TZKReportDrawingMode DrawingMode,
                                                       TZKStyle*, TZKGraphicInterface* GI, float& PenWidth) const {
  const TAlphaColor lc = Empty ? FLineColorEmpty : GetLineAlphaColor();
  const TAlphaColor fc = Empty ? FColorEmpty : GetAlphaColor();
  // A line colour of 0 switches the outline off, except in design mode, where the brush is empty
  // and the outline is all there is to see.
  if (lc != 0 || DrawingMode == zkrdmDesign) {
    PenWidth = VisualizerOnePixel(PSaD, PixelsPerInch);
    GI->SetPen(ZKCanvas, VisualizerOutlineColor(FGradient, FLineUsesFillColor, fc, lc), PenWidth, zkpsInsideFrame);
  } else {
    PenWidth = 0;
    GI->SetPen(ZKCanvas, 0, 0, zkpsClear);
  }
  GI->SetBrush(ZKCanvas, DrawingMode == zkrdmDesign ? 0 : fc, 255);
}

// Draws one slice of the wedge. Wd is the whole picture and P the part; the slanted edge is
// computed from the whole picture, so neighbouring slices line up along one straight line.
void TZKReportSignalStrengthVisualizer::DrawSignalWedge(const TRectF& Wd, const TRectF& P, TZKFMXCanvas* ZKCanvas,
                                                        TZKGraphicInterface* GI, int PartIndex,
                                                        float PenWidth) const {
  auto snapped = [&](const TRectF& X) {
    const TPointF tl = GI->SnapPoint(ZKCanvas, X.TopLeft());
    const TPointF br = GI->SnapPoint(ZKCanvas, X.BottomRight());
    TRectF r(tl.X, tl.Y, br.X, br.Y);
    // Shrinks the rectangle by half the pen width on all sides, because a polygon's outline is
    // centred on its edge and would otherwise stick out.
    r.Inflate(-PenWidth / 2, -PenWidth / 2);
    return r;
  };
  const TRectF wd = snapped(Wd);
  const TRectF p = snapped(P);
  // A wedge without width has no slanted edge to cut the parts with.
  const float width = wd.Right - wd.Left;
  // Written as a negation so that a NaN width is refused as well; the edge function divides by it.
  if (!(width > 0)) return;
  const float height = wd.Bottom - wd.Top;
  // The height of the slope at X grows linearly from 0 at the left to the full height at the
  // right. In a box 40 wide and 40 high with its bottom at 40, X = 20 gives 40 - 40 * 20 / 40 =
  // 20.
  auto edge = [&](float X) { return p.Bottom - height * (X - wd.Left) / width; };
  std::vector<TPointF> points;
  // The first slice starts where the slope has no height, so it is a triangle; the others have
  // four corners.
  if (PartIndex == 0) {
    points = {TPointF(p.Left, p.Bottom), TPointF(p.Right, p.Bottom), TPointF(p.Right, edge(p.Right))};
  } else {
    points = {TPointF(p.Left, p.Bottom), TPointF(p.Left, edge(p.Left)), TPointF(p.Right, edge(p.Right)),
              TPointF(p.Right, p.Bottom)};
  }
  GI->Polygon(ZKCanvas, points);
}

// Asks for a square based on the smaller side of the cell, capped by MaxSize plus the margins, and
// then lets HoldPlacedPicture account for the picture as it will be drawn.
TSizeF TZKReportSignalStrengthVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle,
                                                         int PixelsPerInch) {
  float s = std::min(MinCellSize.cx, MinCellSize.cy);
  // Raises the side to at least 1, and the negated test catches NaN too.
  if (!(s >= 1)) s = 1;
  float w = s, h = s;
  if (FMaxSize > 0) {
    const float hm = LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch);
    const float vm = LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch);
    const float m = LengthToPixels(FMaxSize, AZKStyle, PixelsPerInch);
    w = std::min(w, m + 2 * hm);
    h = std::min(h, m + 2 * vm);
  }
  float pw, ph, bw;
  // The parts count is tested first because GetPictureSize divides by it. If no picture can be
  // drawn, the plain square is the answer.
  if (FPartsCount < 1 || FPartsCount > VisualizerMaxPartCount ||
      !GetPictureSize(MinCellSize, AZKStyle, nullptr, static_cast<float>(PixelsPerInch), pw, ph, bw))
    return {w, h};
  return HoldPlacedPicture(*this, {w, h}, pw, ph, LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch),
                           LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch));
}

// Computes the width, height and part width of the picture in pixels. The outputs are set only
// when the result is true, and FPartsCount must have been checked to be at least 1.
bool TZKReportSignalStrengthVisualizer::GetPictureSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle,
                                                       PZKScreenAndDevice PSaD, float PixelsPerInch, float& W,
                                                       float& H, float& BW) const {
  const int n = FPartsCount;
  const float sp = ZKReportLengthToPixels(FSpacing, AZKStyle, PSaD, PixelsPerInch, false);
  // A physically square picture.
  const TSizeF box = FitPictureBox(*this, FMaxSize, 100, MinCellSize, AZKStyle, PSaD, PixelsPerInch);
  const float w = box.cx, h = box.cy;
  // Whole part widths; the picture shrinks to them.
  const float bwRaw = (w - static_cast<float>(n - 1) * sp) / static_cast<float>(n);
  // Parts narrower than one pixel cannot be shown, so the picture is given up.
  if (!(bwRaw >= 1) || !IsFiniteNumber(bwRaw)) return false;
  // Whole pixels make all parts equally wide. For a box of 45, 4 parts and a spacing of 1, (45 -
  // 3) / 4 = 10.5 becomes 10, and the picture is (10 + 1) * 4 - 1 = 43 wide while its height stays
  // 45.
  BW = std::trunc(bwRaw);
  W = (BW + sp) * static_cast<float>(n) - sp;
  H = h;
  return true;
}

void TZKReportSignalStrengthVisualizer::DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize,
                                                     const Variant& Value, TZKStyle* AZKStyle, bool, bool,
                                                     PZKScreenAndDevice PSaD, float PixelsPerInch,
                                                     TZKReportDrawingMode DrawingMode, bool InPaintMethod) {
  // 1. The parts and the value.
  if (FPartsCount < 1 || FPartsCount > VisualizerMaxPartCount) return;
  const int n = FPartsCount;
  double mn = 0, mx = 0, v = 0;
  if (DrawingMode == zkrdmValue && !GetMMV(mn, mx, v, Value, false, true)) return;

  // 2. Lengths in pixels.
  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  const float sp = ZKReportLengthToPixels(FSpacing, AZKStyle, PSaD, PixelsPerInch, false);

  // 3-7. A physically square picture of whole part widths.
  float w, h, bw;
  if (!GetPictureSize(MinCellSize, AZKStyle, PSaD, PixelsPerInch, w, h, bw)) return;

  // 8-9. Placement and the number of filled parts.
  TRectF box = GetVisualizerRect(R, w, h, hm, vm);
  // The samples show half of the parts as filled, rounded down: 2 of 4 and also 2 of 5.
  int filled = n / 2;
  if (DrawingMode == zkrdmValue) {
    // The value's share of the range, counted in parts. With 4 parts and a range of 0 to 100, 60
    // gives 2.4 and so 2 parts; 62.5 gives exactly 2.5, which goes to the even 2, while 87.5 gives
    // 3.5 and goes to 4.
    const double f = RoundHalfEven((v - mn) * n / (mx - mn));
    // Values outside the range are clamped to none or all parts before the cast, which has no
    // defined result for a double beyond the int range. A result that is not finite, as from an
    // empty range, fills nothing.
    filled = IsFiniteNumber(f) ? static_cast<int>(std::clamp(f, 0.0, static_cast<double>(n))) : 0;
  }

  // 10.
  TZKVisualizerDrawing d(Canvas, InPaintMethod);
  if (!d.Ready()) return;
  TZKGraphicInterface* gi = d.GI();
  TZKFMXCanvas* wr = d.W();

  // 11-13.
  box = gi->SnapRect(wr, box);
  float penWidth = 0;
  SetPenAndBrush(wr, false, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi, penWidth);
  uint8_t op = 255;
  TAlphaColor fill = gi->GetBrushColor(wr);
  const bool design = DrawingMode == zkrdmDesign;
  // Bars have only upright and level edges, which stay sharp without smoothing; the slanted edges
  // of wedges need it.
  if (FDisplayStyle == zkrsssBars) gi->SetAntialiasing(wr, false);

  // 14. The parts, rising evenly to the full height.
  float left = box.Left;
  for (int i = 0; i < n; ++i) {
    // Passed at most once, at the first empty part, and the settings then hold for the rest. When
    // all parts are filled, i never reaches filled.
    if (i == filled) {
      SetPenAndBrush(wr, true, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi, penWidth);
      fill = gi->GetBrushColor(wr);
      const TZKPen pen = gi->GetPen(wr);
      // Empty parts without outline and fill would be invisible.
      if (pen.Style == zkpsClear && fill == 0 && !design) break;
      op = GetPhysicalOpacity(FOpacityEmpty);
      // SetPenAndBrush set the brush at full opacity, so the opacity for empty parts is applied
      // here. With a gradient it goes into the gradient call below instead.
      if (!FGradient || design) gi->SetBrush(wr, fill, op);
    }
    // Part i is (i + 1) / n of the height: with 4 parts and 40 pixels the tops rise by 10, 20, 30
    // and 40.
    const TRectF p(left, box.Bottom - static_cast<float>(i + 1) * h / static_cast<float>(n), left + bw, box.Bottom);
    if (FGradient && fill != 0 && !design)
      gi->SetGradientBrush(wr, ZK_ChangeColorLuminance(fill, 2.0), p.Left, p.Top, p.Right, p.Bottom, fill, true, op,
                           op);
    switch (FDisplayStyle) {
      case zkrsssBars: {
        const TPointF tl = gi->SnapPoint(wr, p.TopLeft());
        const TPointF br = gi->SnapPoint(wr, p.BottomRight());
        gi->Rectangle(wr, tl.X, tl.Y, br.X, br.Y);
        // Continues from the snapped right edge, so the gap is measured from the bar as it was
        // drawn and rounding does not alter the spacing.
        left = br.X + sp;
        break;
      }
      case zkrsssWedges:
        // The whole box goes along with the part, since the slope is defined by the full picture.
        DrawSignalWedge(box, p, wr, gi, i, penWidth);
        left = left + bw + sp;
        break;
      default:
        left = left + bw + sp;
        break;
    }
  }
}

ZK_PUBLISHED_PROPERTIES(TZKReportSignalStrengthVisualizer, P) {
  using T = TZKReportSignalStrengthVisualizer;
  // These colours are already written by DefineProperties, so storing them here would duplicate
  // them.
  auto never = [](T&) { return false; };
  P.Color(u"AlphaColorEmpty", &T::GetAlphaColorEmpty, &T::SetAlphaColorEmpty).Stored(never);
  P.Color(u"LineAlphaColorEmpty", &T::GetLineAlphaColorEmpty, &T::SetLineAlphaColorEmpty).Stored(never);
  P.Integer(u"Spacing", &T::GetSpacing, &T::SetSpacing).Default(1);
  P.Integer(u"MaxSize", &T::GetMaxSize, &T::SetMaxSize).Default(0);
  P.Integer(u"PartsCount", &T::GetPartsCount, &T::SetPartsCount).Default(4);
  P.Boolean(u"Gradient", &T::GetGradient, &T::SetGradient).Default(true);
  P.Boolean(u"LineUsesFillColor", &T::GetLineUsesFillColor, &T::SetLineUsesFillColor).Default(true);
  P.Enumeration(u"DisplayStyle", &T::GetDisplayStyle, &T::SetDisplayStyle, {u"zkrsssBars", u"zkrsssWedges"})
      .Default(zkrsssWedges);
  P.Integer(u"OpacityEmpty", &T::GetOpacityEmpty, &T::SetOpacityEmpty).Default(T::DefaultOpacityEmpty);
}

}  // namespace zk
