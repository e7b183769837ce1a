// The bar visualizer: a data bar growing from an axis.
#include <algorithm>
#include <cmath>

#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"
#include "visualizers/fmxZKReportValueVisualizer.h"
#include "visualizers/fmxZKReportValueVisualizerInternal.h"

namespace zk {

namespace {

// Draws a bar whose length is the value's distance from zero, scaled to the room along the bar
// direction. DisplayValue settles the range first, then the box and usable length, then the scale
// and the position of zero, and only after that draws background, bar and axis in that order, so
// that the axis ends up on top. The axis position decides how negative values appear: on the other
// side of zero, or as their magnitude when the axis is at the side. SetPenAndBrush is called
// twice, for the background and for the bar, and GetGradientColors supplies the bar's colour pair
// when a gradient is on.
constexpr TAlphaColor DesignLineColor = 0xFFC0C0C0;

// Directions other than right and left count as vertical, in line with the default branches of
// DisplayValue, which treat them as upward.
bool IsHorizontal(TZKReportBarDirection D) { return D == zkrbdRight || D == zkrbdLeft; }

}  // namespace

TZKReportBarVisualizer::TZKReportBarVisualizer(TCollection* Collection) : TZKReportCustomValueVisualizer(Collection) {}

void TZKReportBarVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportBarVisualizer>(Source)) {
    if (s == this) return;
    FNegativeColor = s->FNegativeColor;
    FNegativeLineColor = s->FNegativeLineColor;
    FAxisColor = s->FAxisColor;
    FBackgroundColor = s->FBackgroundColor;
    FMaxWidth = s->FMaxWidth;
    FBarDirection = s->FBarDirection;
    FAxisPosition = s->FAxisPosition;
    FGradient = s->FGradient;
    FFitWidth = s->FFitWidth;
    FBackgroundOpacity = s->FBackgroundOpacity;
    FMaxLength = s->FMaxLength;
    FLineUsesFillColor = s->FLineUsesFillColor;
  }
  TZKReportCustomValueVisualizer::Assign(Source);
}

void TZKReportBarVisualizer::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                     TZKStyleUnits NewUnits) {
  TZKReportCustomValueVisualizer::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
  FMaxWidth = TZKStyle::GetAsDifferentUnitsEx(FMaxWidth, OldUnits, NewUnits);
  FMaxLength = TZKStyle::GetAsDifferentUnitsEx(FMaxLength, OldUnits, NewUnits);
}

void TZKReportBarVisualizer::DefineProperties(TFiler& Filer) {
  TZKReportCustomValueVisualizer::DefineProperties(Filer);
  // Colour entries first, so that a translucent colour comes back whole.
  DefineReportColor(Filer, u"NegativeColor", FNegativeColor, DefaultNegativeColor);
  DefineReportColor(Filer, u"NegativeLineColor", FNegativeLineColor, 0);
  DefineReportColor(Filer, u"AxisColor", FAxisColor, DefaultAxisColor);
  DefineReportColor(Filer, u"BackgroundColor", FBackgroundColor, 0);
  DefineReportOpacity(Filer, u"NegativeColorOpacity", FNegativeColor);
  DefineReportOpacity(Filer, u"NegativeLineColorOpacity", FNegativeLineColor);
  DefineReportOpacity(Filer, u"AxisColorOpacity", FAxisColor);
  DefineReportOpacity(Filer, u"BackgroundColorOpacity", FBackgroundColor);
}

void TZKReportBarVisualizer::GetGradientColors(TAlphaColor& Color1, TAlphaColor& Color2, bool Negative) const {
  Color1 = Negative && FNegativeColor != 0 ? FNegativeColor : GetAlphaColor();
  Color2 = ZK_ChangeColorLuminance(Color1, 2.0);
  // With the axis at the side, negative bars grow the same way as positive ones, so the sign must
  // stop affecting the order of the colours. It is cleared only after Color1 has been chosen,
  // which keeps the negative fill colour.
  if (FAxisPosition == zkrbapSide) Negative = false;
  // Given Color1 at the left or top end, the swap keeps the plain fill colour next to the axis and
  // the lighter one at the tip. A negative bar in a rightward layout grows to the left, so it
  // needs the swap that a positive one does not.
  const bool swap = Negative ? (FBarDirection == zkrbdRight || FBarDirection == zkrbdDown)
                             : (FBarDirection == zkrbdLeft || FBarDirection == zkrbdUp);
  if (swap) std::swap(Color1, Color2);
}

void TZKReportBarVisualizer::SetPenAndBrush(TZKFMXCanvas* ZKCanvas, bool Background, bool Negative,
                                            PZKScreenAndDevice PSaD, float PixelsPerInch,
                                            TZKReportDrawingMode DrawingMode, TZKStyle*,
                                            TZKGraphicInterface* GI) const {
  if (Background) {
    GI->SetPen(ZKCanvas, 0, 0, zkpsClear);
    GI->SetBrush(ZKCanvas, FBackgroundColor, 255);
    return;
  }
  const TAlphaColor lc = Negative && FNegativeLineColor != 0 ? FNegativeLineColor : GetLineAlphaColor();
  const TAlphaColor fc = Negative && FNegativeColor != 0 ? FNegativeColor : GetAlphaColor();
  // A line colour of 0 switches the outline off even when LineUsesFillColor is set; that option
  // only replaces the colour of an outline that is drawn anyway.
  if (lc == 0 && DrawingMode != zkrdmDesign) {
    GI->SetPen(ZKCanvas, 0, 0, zkpsClear);
  } else {
    TAlphaColor pen;
    if (FGradient && FLineUsesFillColor && fc != 0)
      pen = fc;
    else if (FLineUsesFillColor && fc != 0)
      pen = ZK_ChangeColorLuminance(fc, 0.5);
    else if (lc != 0)
      pen = lc;
    else
      pen = DesignLineColor;
    GI->SetPen(ZKCanvas, pen, VisualizerOnePixel(PSaD, PixelsPerInch), zkpsInsideFrame);
  }
  if (fc != 0 && DrawingMode != zkrdmDesign)
    GI->SetBrush(ZKCanvas, fc, 255);
  else
    GI->SetBrush(ZKCanvas, 0, 255);
}

TSizeF TZKReportBarVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) {
  float w = MinCellSize.cx, h = MinCellSize.cy;
  if (!(w >= 1)) w = 1;
  if (!(h >= 1)) h = 1;
  const float hm = LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch);
  const float vm = LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch);
  const bool horizontal = IsHorizontal(FBarDirection);
  // The settings can only enlarge the cell here. For a horizontal bar, a thickness of 20 pixels
  // with vertical margins of 2 raises a height of 15 to 24, while a height of 30 stays.
  if (FMaxWidth > 0) {
    const float mw = LengthToPixels(FMaxWidth, AZKStyle, PixelsPerInch);
    if (horizontal)
      h = std::max(h, mw + 2 * vm);
    else
      w = std::max(w, mw + 2 * hm);
  }
  if (FMaxLength > 0) {
    const float ml = LengthToPixels(FMaxLength, AZKStyle, PixelsPerInch);
    if (horizontal)
      w = std::max(w, ml + 2 * hm);
    else
      h = std::max(h, ml + 2 * vm);
  }
  return {w, h};
}

void TZKReportBarVisualizer::DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize,
                                          const Variant& Value, TZKStyle* AZKStyle, bool, bool,
                                          PZKScreenAndDevice PSaD, float PixelsPerInch,
                                          TZKReportDrawingMode DrawingMode, bool InPaintMethod) {
  // 1. Range and value; the samples show a full bar.
  double mn = 0, mx = 100, v = 100;
  if (DrawingMode == zkrdmValue && !GetMMV(mn, mx, v, Value, false, true)) return;
  // The axis line is needed only when the range reaches below zero; otherwise zero lies at the
  // edge of the box.
  const bool drawAxis = FAxisColor != 0 && FAxisPosition != zkrbapSide && mn < 0;

  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  // The thickness and the length limits are measured across and along the
  // bar, so on a device each takes the resolution of its own direction.
  const bool horizontal = IsHorizontal(FBarDirection);
  const float mw = ZKReportLengthToPixels(FMaxWidth, AZKStyle, PSaD, PixelsPerInch, horizontal);
  const float ml = ZKReportLengthToPixels(FMaxLength, AZKStyle, PSaD, PixelsPerInch, !horizontal);

  // 3-5. The box and the available length.
  float w = MinCellSize.cx - 2 * hm, h = MinCellSize.cy - 2 * vm;
  if (!(w >= 1)) w = 1;
  if (!(h >= 1)) h = 1;
  float len;
  if (horizontal) {
    // FFitWidth takes the thickness from the real cell rectangle instead of MinCellSize. The
    // thickness limit comes afterwards, so it still applies.
    if (FFitWidth) h = (R.Bottom - R.Top) - 2 * vm;
    // The length is computed afresh, without the floor of 1 that w has. A cell narrower than its
    // margins therefore gives a length of zero or less, and the test below ends the drawing.
    len = MinCellSize.cx - 2 * hm;
    if (0 < mw && mw < h) h = mw;
    if (0 < ml && ml < w) w = ml;
  } else {
    if (FFitWidth) w = (R.Right - R.Left) - 2 * hm;
    len = MinCellSize.cy - 2 * vm;
    if (0 < mw && mw < w) w = mw;
    if (0 < ml && ml < h) h = ml;
  }
  if (0 < ml && ml < len) len = ml;
  // The pixel is given up even if no axis line gets drawn, because the bars are shifted past it in
  // either case.
  if (FAxisPosition != zkrbapSide) len -= 1;  // one pixel for the axis
  if (!(len > 0) || !IsFiniteNumber(len)) return;

  // 6. The box in the cell.
  const TRectF box = GetVisualizerRect(R, w, h, hm, vm);

  // 7-8. Split of the value, scale and axis offset.
  double neg = 0, pos = 0;
  // One of the two parts stays 0 and neg is not positive, so pos - neg further down is the
  // magnitude of the value.
  if (v < 0)
    neg = v;
  else
    pos = v;
  double range = 0;
  float axisOffset = 0;
  switch (FAxisPosition) {
    case zkrbapMiddle: {
      // The larger magnitude is used on both sides to keep zero in the middle. For a range of -20
      // to 50 and a length of 100, the total is 100 and the scale is 1, so -20 becomes 20 pixels
      // on the negative side.
      const double m = std::fabs(mx) >= std::fabs(mn) ? std::fabs(mx) : std::fabs(mn);
      range = 2 * m;
      axisOffset = len / 2;
      break;
    }
    case zkrbapSide: {
      range = std::fabs(mx) >= std::fabs(mn) ? std::fabs(mx) : std::fabs(mn);
      neg = 0;
      pos = std::fabs(v);
      axisOffset = 0;
      break;
    }
    default: {
      // Bars start from zero, not from the minimum: with a range of 20 to 100 and a length of 200,
      // the value 50 gets 100 pixels. A range of -50 to 150 spans 200, which puts zero 50 pixels
      // in. If no bound is above zero, the whole length serves negative values.
      if (mn > 0)
        range = mx;
      else if (mx > 0)
        range = mx - mn;
      else
        range = -mn;
      break;
    }
  }
  // A range of zero, as when both bounds are 0, would divide by zero below.
  if (!(range > 0) || !IsFiniteNumber(range)) return;
  const double scale = len / range;
  if (FAxisPosition == zkrbapAuto) {
    if (mn >= 0)
      axisOffset = 0;
    else if (mx >= 0)
      axisOffset = static_cast<float>(scale * std::fabs(mn));
    else
      axisOffset = len;
  }

  // 9. Drawing.
  TZKVisualizerDrawing d(Canvas, InPaintMethod);
  if (!d.Ready()) return;
  TZKGraphicInterface* gi = d.GI();
  TZKFMXCanvas* wr = d.W();

  // 10-11. The background rectangle.
  SetPenAndBrush(wr, true, false, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);
  gi->SetAntialiasing(wr, false);
  if (FBackgroundColor != 0) {
    // The brush is set again with the extra opacity on the colour SetPenAndBrush has just given
    // it, so that call has to come first.
    if (FBackgroundOpacity != zkOpaque) gi->SetBrush(wr, gi->GetBrushColor(wr), GetPhysicalOpacity(FBackgroundOpacity));
    gi->Rectangle(wr, box);
  }

  // 12-14. The bar.
  const bool negative = v < 0;
  SetPenAndBrush(wr, false, negative, PSaD, PixelsPerInch, DrawingMode, AZKStyle, gi);
  // Truncation gives whole pixels and never lengthens the bar. A value worth less than one pixel
  // yields 0, so the bar is skipped while the axis can still appear.
  const double nRaw = std::trunc((pos - neg) * scale);
  // A length beyond the coordinate range cannot be drawn sensibly.
  const float n = IsFiniteNumber(nRaw) ? static_cast<float>(std::min(nRaw, 1e9)) : 0.0f;
  TRectF b = box;
  const bool side = FAxisPosition == zkrbapSide;
  switch (FBarDirection) {
    case zkrbdRight:
      // With box.Left at 0, an offset of 50 and a length of 20, a positive bar covers 51 to 71 and
      // a negative one 30 to 50. The pixel from 50 to 51 stays free for the axis.
      b.Left = box.Left + axisOffset;
      b.Right = b.Left + n;
      if (!side) {
        const float dx = negative ? -n : 1.0f;
        b.Left += dx;
        b.Right += dx;
      }
      break;
    case zkrbdLeft:
      // This mirrors the rightward case, measured from the right edge. In a box ending at 100 with
      // an offset of 50 and a length of 20, a positive bar covers 29 to 49 and a negative one 50
      // to 70.
      b.Right = box.Right - axisOffset;
      b.Left = b.Right - n;
      if (!side) {
        const float dx = negative ? n : -1.0f;
        b.Left += dx;
        b.Right += dx;
      }
      break;
    case zkrbdDown:
      b.Top = box.Top + axisOffset;
      b.Bottom = b.Top + n;
      if (!side) {
        const float dy = negative ? -n : 1.0f;
        b.Top += dy;
        b.Bottom += dy;
      }
      break;
    case zkrbdUp:
    default:
      b.Bottom = box.Bottom - axisOffset;
      b.Top = b.Bottom - n;
      if (!side) {
        const float dy = negative ? n : -1.0f;
        b.Top += dy;
        b.Bottom += dy;
      }
      break;
  }
  if (b.Left < b.Right && b.Top < b.Bottom) {
    if (FGradient && DrawingMode != zkrdmDesign) {
      TAlphaColor c1, c2;
      GetGradientColors(c1, c2, negative);
      gi->GradientRectangle(wr, c1, b, c2, FBarDirection == zkrbdUp || FBarDirection == zkrbdDown);
    } else {
      gi->Rectangle(wr, b);
    }
  }

  // 15. The axis line across the box and both margins.
  if (drawAxis) {
    gi->SetPen(wr, FAxisColor, PSaD ? ZK_YToDevice(1.0f, PSaD) : 1.0f, zkpsDash);
    gi->SetBrush(wr, 0, 255);
    switch (FBarDirection) {
      case zkrbdRight: {
        const float x = box.Left + axisOffset;
        gi->Line(wr, x, box.Top - vm, x, box.Bottom + vm);
        break;
      }
      case zkrbdLeft: {
        // Counting from the right, the free pixel starts one before the offset. In the example of
        // a box ending at 100 and an offset of 50 this is 49, between the two kinds of bar.
        const float x = box.Right - axisOffset - 1;
        gi->Line(wr, x, box.Top - vm, x, box.Bottom + vm);
        break;
      }
      case zkrbdDown: {
        const float y = box.Top + axisOffset;
        gi->Line(wr, box.Left - hm, y, box.Right + hm, y);
        break;
      }
      case zkrbdUp:
      default: {
        const float y = box.Bottom - axisOffset - 1;
        gi->Line(wr, box.Left - hm, y, box.Right + hm, y);
        break;
      }
    }
  }
}

ZK_PUBLISHED_PROPERTIES(TZKReportBarVisualizer, P) {
  using T = TZKReportBarVisualizer;
  // DefineProperties already handles the colours and their opacities, so the alpha colour
  // properties are kept out of the stream.
  auto never = [](T&) { return false; };
  P.Color(u"NegativeAlphaColor", &T::GetNegativeAlphaColor, &T::SetNegativeAlphaColor).Stored(never);
  P.Color(u"NegativeAlphaLineColor", &T::GetNegativeAlphaLineColor, &T::SetNegativeAlphaLineColor).Stored(never);
  P.Color(u"AxisAlphaColor", &T::GetAxisAlphaColor, &T::SetAxisAlphaColor).Stored(never);
  P.Color(u"BackgroundAlphaColor", &T::GetBackgroundAlphaColor, &T::SetBackgroundAlphaColor).Stored(never);
  P.Integer(u"BackgroundOpacity", &T::GetBackgroundOpacity, &T::SetBackgroundOpacity)
      .Default(T::DefaultBackgroundOpacity);
  P.Enumeration(u"BarDirection", &T::GetBarDirection, &T::SetBarDirection,
                {u"zkrbdRight", u"zkrbdLeft", u"zkrbdUp", u"zkrbdDown"})
      .Default(zkrbdRight);
  P.Integer(u"MaxWidth", &T::GetMaxWidth, &T::SetMaxWidth).Default(0);
  P.Integer(u"MaxLength", &T::GetMaxLength, &T::SetMaxLength).Default(0);
  P.Enumeration(u"AxisPosition", &T::GetAxisPosition, &T::SetAxisPosition,
                {u"zkrbapAuto", u"zkrbapMiddle", u"zkrbapSide"})
      .Default(zkrbapAuto);
  P.Boolean(u"LineUsesFillColor", &T::GetLineUsesFillColor, &T::SetLineUsesFillColor).Default(true);
  P.Boolean(u"Gradient", &T::GetGradient, &T::SetGradient).Default(false);
  P.Boolean(u"FitWidth", &T::GetFitWidth, &T::SetFitWidth).Default(true);
}

}  // namespace zk
