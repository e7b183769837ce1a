// The gauge visualizer: a half-circle dial with three coloured zones filled
// from the left end of the dial up to the value's angle.
#include <algorithm>
#include <cmath>

#include "generation/fmxZKReportTableInternal.h"
#include "rtl/PropertyStream.h"
#include "visualizers/fmxZKReportValueVisualizer.h"
#include "visualizers/fmxZKReportValueVisualizerInternal.h"

namespace zk {

namespace {

constexpr TAlphaColor DesignLineColor = 0xFFC0C0C0;
// The angle of the samples, in degrees of the dial.
constexpr double SampleAngle = 120;

// Fills one zone of the dial: the part of the value angle Remaining that
// falls in the zone starting StartOffset degrees from the dial's left end.
void DrawGaugeZone(TZKGraphicInterface* GI, TZKFMXCanvas* W, const TRectF& Box, bool SingleColor, double& Remaining,
                   TAlphaColor Color, double StartOffset, double Angle) {
  // Remaining is what the zones to the left have not used up. With 100 degrees left and a zone of
  // 60, this zone takes 60 and passes 40 on.
  const double use = Angle <= Remaining ? Angle : Remaining;
  // Skips zones of no width, zones beyond the value, and the tiny rest that floating-point
  // subtraction can leave in an angle meant to be 0.
  if (use < 1e-8) return;
  double start, sweep;
  if (SingleColor) {
    // More than about a degree of the value lies beyond this zone: a later
    // zone paints the whole filled part.
    if (Remaining - use > 1.00000001) {
      Remaining -= use;
      return;
    }
    // The fill starts at the dial's left end and covers the earlier zones too. With zones of 60
    // and a value of 100 degrees, the first zone only passes 40 on, and the second paints 60 + 40
    // = 100 degrees in its own colour. If a degree or less lies beyond a zone, both zones paint
    // and the later one covers the earlier.
    start = 180;
    sweep = StartOffset + use;
  } else {
    // 180 degrees is the left end of the dial, and growing angles run over the top to the right
    // end.
    start = 180 + StartOffset;
    sweep = use;
  }
  GI->SetBrush(W, Color, 255);
  GI->Pie(W, Box, start, sweep);
  Remaining -= use;
}

}  // namespace

// Starts with a fixed range of 0 to 100 instead of automatic bounds, so a value reads as a
// percentage: 50 fills 90 degrees, up to the top of the dial.
TZKReportGaugeVisualizer::TZKReportGaugeVisualizer(TCollection* Collection)
    : TZKReportCustomValueVisualizer(Collection) {
  SetAlphaColor(DefaultDialColor);
  SetAutoMinValue(false);
  SetAutoMaxValue(false);
  SetMinValue(Variant(int32_t(0)));
  SetMaxValue(Variant(int32_t(100)));
}

void TZKReportGaugeVisualizer::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportGaugeVisualizer>(Source)) {
    if (s == this) return;
    FYellowAreaPercent = s->FYellowAreaPercent;
    FRedAreaPercent = s->FRedAreaPercent;
    FGreenAreaColor = s->FGreenAreaColor;
    FYellowAreaColor = s->FYellowAreaColor;
    FRedAreaColor = s->FRedAreaColor;
    FMiddleColor = s->FMiddleColor;
    FRedLowValues = s->FRedLowValues;
    FSingleColorMode = s->FSingleColorMode;
    FMaxSize = s->FMaxSize;
  }
  // Reached for sources of other types as well, so the settings held by the base are still offered
  // to it.
  TZKReportCustomValueVisualizer::Assign(Source);
}

void TZKReportGaugeVisualizer::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits,
                                                       TZKStyleUnits NewUnits) {
  TZKReportCustomValueVisualizer::ConvertToDifferentUnits(AZKStyle, OldUnits, NewUnits);
  // The maximum size is the one length among the fields added here; the zone percentages do not
  // depend on units.
  FMaxSize = TZKStyle::GetAsDifferentUnitsEx(FMaxSize, OldUnits, NewUnits);
}

void TZKReportGaugeVisualizer::DefineProperties(TFiler& Filer) {
  TZKReportCustomValueVisualizer::DefineProperties(Filer);
  // The four zone and middle colours are stored through these entries. Their published AlphaColor
  // counterparts are marked as never stored, so a colour is not written twice.
  DefineReportColor(Filer, u"GreenAreaColor", FGreenAreaColor, DefaultGreenAreaColor);
  DefineReportColor(Filer, u"YellowAreaColor", FYellowAreaColor, DefaultYellowAreaColor);
  DefineReportColor(Filer, u"RedAreaColor", FRedAreaColor, DefaultRedAreaColor);
  DefineReportColor(Filer, u"MiddleColor", FMiddleColor, DefaultMiddleColor);
  // An opacity entry works on the same field as its colour entry; there is no separate opacity to
  // keep in step.
  DefineReportOpacity(Filer, u"GreenAreaColorOpacity", FGreenAreaColor);
  DefineReportOpacity(Filer, u"YellowAreaColorOpacity", FYellowAreaColor);
  DefineReportOpacity(Filer, u"RedAreaColorOpacity", FRedAreaColor);
  DefineReportOpacity(Filer, u"MiddleColorOpacity", FMiddleColor);
}

// Turns the red and yellow percentages into angles and gives green whatever is left, so the three
// always fill the half circle.
void TZKReportGaugeVisualizer::GetAngles(double& RedAngle, double& YellowAngle, double& GreenAngle) const {
  int32_t r = std::clamp<int32_t>(FRedAreaPercent, 0, 100);
  int32_t y = std::clamp<int32_t>(FYellowAreaPercent, 0, 100);
  // Shares that exceed the dial are scaled to their proportion. Red 80 and yellow 60 become 57
  // (57.14 rounded) and 43, which leaves nothing for green. Yellow is taken as the difference, so
  // rounding cannot push the sum off 100.
  if (r + y > 100) {
    r = static_cast<int32_t>(RoundHalfEven(100.0 * r / (r + y)));
    y = 100 - r;
  }
  // One per cent of the dial is 180 / 100 = 1.8 degrees. Shares of 33 and 33 give 59.4 degrees
  // each and leave 61.2 for green.
  RedAngle = 1.8 * r;
  YellowAngle = 1.8 * y;
  GreenAngle = 180 - RedAngle - YellowAngle;
}

// Returns the size of the whole circle, of which only the upper half is drawn, so callers halve
// the height. The full circle must fit the cell: 100 by 50 pixels without margins gives a circle
// of 50 and a dial 25 high.
TSizeF TZKReportGaugeVisualizer::GetDialSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                                             float PixelsPerInch) const {
  return FitPictureBox(*this, FMaxSize, 100, MinCellSize, AZKStyle, PSaD, PixelsPerInch);
}

TSizeF TZKReportGaugeVisualizer::GetContentSize(const TSizeF& MinCellSize, TZKStyle* AZKStyle, int PixelsPerInch) {
  float s = std::min(MinCellSize.cx, MinCellSize.cy);
  if (!(s >= 1)) s = 1;
  // Half the width for the dial and one pixel for its base line: a side of 40 gives 40 by 21.
  float w = s, h = s / 2 + 1;
  const float hm = LengthToPixels(GetHMargin(), AZKStyle, PixelsPerInch);
  const float vm = LengthToPixels(GetVMargin(), AZKStyle, PixelsPerInch);
  if (FMaxSize > 0) {
    const float maxPx = LengthToPixels(FMaxSize, AZKStyle, PixelsPerInch);
    w = std::min(w, maxPx + 2 * hm);
    h = std::min(h, maxPx + 2 * vm);
  }
  // The dial is placed by its upper half; one more pixel holds its base line.
  const TSizeF dial = GetDialSize(MinCellSize, AZKStyle, nullptr, static_cast<float>(PixelsPerInch));
  // Comes after the cap, so that the maximum size cannot cut off part of the dial or its margin.
  return HoldPlacedPicture(*this, {w, h}, dial.cx, dial.cy / 2 + 1, hm, vm);
}

void TZKReportGaugeVisualizer::DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize,
                                            const Variant& Value, TZKStyle* AZKStyle, bool, bool,
                                            PZKScreenAndDevice PSaD, float PixelsPerInch,
                                            TZKReportDrawingMode DrawingMode, bool InPaintMethod) {
  // 1. The value angle.
  double valueAngle = SampleAngle;
  if (DrawingMode == zkrdmValue) {
    double mn, mx, v;
    // Leaving here, before anything is painted, means that a value without a usable range shows no
    // empty dial either.
    if (!GetMMV(mn, mx, v, Value, false, true)) return;
    // The value's share of the range in degrees of the dial: 30 in a range of 0 to 100 gives 54.
    valueAngle = (v - mn) * 180 / (mx - mn);
    if (!IsFiniteNumber(valueAngle)) return;
  }
  const float hm = ZKReportLengthToPixels(GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);

  // 2. The dial's diameter.
  const TSizeF dial = GetDialSize(MinCellSize, AZKStyle, PSaD, PixelsPerInch);
  const float w = dial.cx, h = dial.cy;

  // 3. The rectangle of the whole circle whose upper half is the dial.
  TRectF box = GetVisualizerRect(R, w, h / 2, hm, vm);
  // Only the upper half was placed in the cell. The box is now extended to the full circle,
  // because Pie and Arc take their angles within the whole ellipse.
  box.Bottom = box.Top + h;

  // 4.
  double redAngle, yellowAngle, greenAngle;
  GetAngles(redAngle, yellowAngle, greenAngle);

  // 5-6. The dial.
  TZKVisualizerDrawing d(Canvas, InPaintMethod);
  if (!d.Ready()) return;
  TZKGraphicInterface* gi = d.GI();
  TZKFMXCanvas* wr = d.W();
  gi->SetBrush(wr, GetAlphaColor(), 255);
  gi->SetPen(wr, 0, 0, zkpsClear);
  // The background covers the full dial and must come before the zones, which paint over it up to
  // the value. A colour of 0 leaves it out.
  if (GetAlphaColor() != 0) gi->Pie(wr, box, 180, 180);

  // 7. The zones, up to the value angle.
  if (DrawingMode != zkrdmDesign) {
    // One counter is passed by reference through the three calls, so they must run from left to
    // right, each offset being the sum of the angles before it. With zones of 61.2, 59.4 and 59.4
    // degrees, a value of 126 fills the first two and 5.4 degrees of the third.
    double remaining = valueAngle;
    if (FRedLowValues) {
      DrawGaugeZone(gi, wr, box, FSingleColorMode, remaining, FRedAreaColor, 0, redAngle);
      DrawGaugeZone(gi, wr, box, FSingleColorMode, remaining, FYellowAreaColor, redAngle, yellowAngle);
      DrawGaugeZone(gi, wr, box, FSingleColorMode, remaining, FGreenAreaColor, redAngle + yellowAngle, greenAngle);
    } else {
      DrawGaugeZone(gi, wr, box, FSingleColorMode, remaining, FGreenAreaColor, 0, greenAngle);
      DrawGaugeZone(gi, wr, box, FSingleColorMode, remaining, FYellowAreaColor, greenAngle, yellowAngle);
      DrawGaugeZone(gi, wr, box, FSingleColorMode, remaining, FRedAreaColor, greenAngle + yellowAngle, redAngle);
    }
  }

  // 8. The middle area: a half disc of half the diameter.
  const float qW = w / 4, qH = h / 4;
  // A quarter taken off each side keeps the centre and halves the diameter. Painted over the
  // zones, this half disc turns them into a ring.
  const TRectF middle(box.Left + qW, box.Top + qH, box.Right - qW, box.Bottom - qH);
  if (FMiddleColor != 0) {
    gi->SetBrush(wr, FMiddleColor, 255);
    gi->Pie(wr, middle, 180, 180);
  }

  // 9. The outline.
  const TAlphaColor lc = GetLineAlphaColor();
  // The outline comes last, or the zones and the middle area would cover its inner half.
  if (lc != 0 || DrawingMode == zkrdmDesign) {
    gi->SetPen(wr, lc != 0 ? lc : DesignLineColor, PSaD ? ZK_YToDevice(1.0f, PSaD) : 1.0f, zkpsSolid);
    gi->Arc(wr, box, 180, 180);
    const float yc = box.Top + 2 * qH;  // the base line of the dial
    if (FMiddleColor != 0) {
      gi->Arc(wr, middle, 180, 180);
      // With a middle area the base line is drawn only under the two ends of the ring, and the
      // inner half disc stays open at the bottom.
      gi->Line(wr, box.Left, yc, box.Left + qW, yc);
      gi->Line(wr, box.Right - qW, yc, box.Right, yc);
    } else {
      gi->Line(wr, box.Left, yc, box.Right, yc);
    }
  }
}

ZK_PUBLISHED_PROPERTIES(TZKReportGaugeVisualizer, P) {
  using T = TZKReportGaugeVisualizer;
  // Keeps the colour properties below out of the stream; DefineProperties stores the same fields.
  auto never = [](T&) { return false; };
  // The automatic bounds are off by default here; they keep their place in
  // the stream order.
  P.Boolean(u"AutoMinValue", &T::GetAutoMinValue, &T::SetAutoMinValue).Default(false);
  P.Boolean(u"AutoMaxValue", &T::GetAutoMaxValue, &T::SetAutoMaxValue).Default(false);
  P.Color(u"GreenAreaAlphaColor", &T::GetGreenAreaAlphaColor, &T::SetGreenAreaAlphaColor).Stored(never);
  P.Color(u"YellowAreaAlphaColor", &T::GetYellowAreaAlphaColor, &T::SetYellowAreaAlphaColor).Stored(never);
  P.Color(u"RedAreaAlphaColor", &T::GetRedAreaAlphaColor, &T::SetRedAreaAlphaColor).Stored(never);
  P.Color(u"MiddleAlphaColor", &T::GetMiddleAlphaColor, &T::SetMiddleAlphaColor).Stored(never);
  P.Integer(u"RedAreaPercent", &T::GetRedAreaPercent, &T::SetRedAreaPercent).Default(33);
  P.Integer(u"YellowAreaPercent", &T::GetYellowAreaPercent, &T::SetYellowAreaPercent).Default(33);
  P.Boolean(u"RedLowValues", &T::GetRedLowValues, &T::SetRedLowValues).Default(false);
  P.Boolean(u"SingleColorMode", &T::GetSingleColorMode, &T::SetSingleColorMode).Default(false);
  P.Integer(u"MaxSize", &T::GetMaxSize, &T::SetMaxSize).Default(0);
}

}  // namespace zk
