/*
 * Draws one library shape as a control, with optional background, outline and gradient. The
 * setters store a value and ask for a repaint, and the owned shape parameters do the same through
 * their link back to the control, so the drawing itself is left to Paint. Paint narrows one
 * rectangle step by step, from the control's bounds through margin, square and padding, and hands
 * what remains to DrawShape.
 */
#include "visualizers/fmxZKReportShapeComponent.h"

#include "rtl/PropertyStream.h"

namespace zk {

void TZKControlShapeProperties::PropChanged() {
  if (FOwner) FOwner->Repaint();
}

TZKShape::TZKShape(TComponent* AOwner)
    : TControl(AOwner), FShapeProperties(std::make_unique<TZKControlShapeProperties>(this)) {
  SetWidth(65);
  SetHeight(65);
}

TZKShape::~TZKShape() = default;

// The owned object stays the same one and takes over the contents, so its link back to this
// control is kept.
void TZKShape::SetShapeProperties(TZKReportShapeProperties* Value) {
  if (Value) FShapeProperties->Assign(Value);
}

void TZKShape::SetColor(TAlphaColor V) { Change(FColor, V); }
void TZKShape::SetStartColor(TAlphaColor V) { Change(FStartColor, V); }
void TZKShape::SetLineColor(TAlphaColor V) { Change(FLineColor, V); }
void TZKShape::SetLineWidth(int32_t V) { Change(FLineWidth, V); }
void TZKShape::SetLineUsesFillColor(bool V) { Change(FLineUsesFillColor, V); }
void TZKShape::SetGradientType(TZKGradientType V) { Change(FGradientType, V); }
void TZKShape::SetEqualSides(bool V) { Change(FEqualSides, V); }
void TZKShape::SetBackgroundColor(TAlphaColor V) { Change(FBackgroundColor, V); }
void TZKShape::SetBackgroundOpacity(TZKOpacity V) { Change(FBackgroundOpacity, V); }
void TZKShape::SetOpacity(TZKOpacity V) { Change(FOpacity, V); }
void TZKShape::SetMargin(int32_t V) { Change(FMargin, V); }
void TZKShape::SetPadding(int32_t V) { Change(FPadding, V); }

std::unique_ptr<TZKGraphicInterface> TZKShape::CreateGraphicInterface() {
  return TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
}

namespace {
// R shrunk by D on every side; false when nothing is left of it.
bool ShrinkRect(TRectF& R, float D) {
  // A 65-pixel side shrunk by 32 leaves 1 and passes; shrunk by 33 it gives -1 and fails. R is
  // changed even when the result is false.
  R.Inflate(-D, -D);
  return R.Right > R.Left && R.Bottom > R.Top;
}
}  // namespace

void TZKShape::Paint() {
  TCanvas* canvas = GetCanvas();
  if (!canvas) return;
  TRectF r(0, 0, GetWidth(), GetHeight());
  if (!ShrinkRect(r, static_cast<float>(FMargin))) return;
  // Cuts the longer side to the shorter and centres the result: 100 x 60 becomes 60 x 60, starting
  // 20 pixels further right. Background and shape both use this square.
  if (FEqualSides) {
    const float w = r.Right - r.Left, h = r.Bottom - r.Top;
    if (h < w) {
      r.Left += (w - h) / 2;
      r.Right = r.Left + h;
    } else {
      r.Top += (h - w) / 2;
      r.Bottom = r.Top + w;
    }
  }
  std::unique_ptr<TZKGraphicInterface> gi = CreateGraphicInterface();
  std::unique_ptr<TZKFMXCanvas> wrapper = gi->CreateCanvasWrapper(canvas, true);
  TZKFMXCanvas* w = wrapper.get();
  try {
    if (FBackgroundColor != 0 && FBackgroundOpacity > 0) {
      gi->SetPen(w, 0, 0, zkpsClear);
      gi->SetBrush(w, FBackgroundColor, GetPhysicalOpacity(FBackgroundOpacity));
      // Antialiasing is off for the rectangle alone, to keep its edges sharp, and must be on again
      // before the shape is drawn. The snapped rectangle replaces r, so the padding is measured
      // from the painted edges.
      gi->SetAntialiasing(w, false);
      r = gi->SnapRect(w, r);
      gi->Rectangle(w, r);
      gi->SetAntialiasing(w, true);
    }
    if (ShrinkRect(r, static_cast<float>(FPadding))) {
      const bool gradient = FGradientType == zkgtVertical || FGradientType == zkgtHorizontal;
      TAlphaColor line = FLineColor;
      // With a gradient the outline takes the end colour itself, otherwise a shade derived from
      // the fill. A fill of 0 has no shade to derive, so LineColor stays.
      if (FLineUsesFillColor && FColor != 0) line = gradient ? FColor : ZK_ChangeColorLuminance(FColor, 0.5);
      // The control decides on an outline by its line colour alone.
      const int32_t style = FLineColor != 0 && FLineWidth > 0 ? zkpsSolid : zkpsClear;
      gi->SetPen(w, line, static_cast<float>(FLineWidth), style);
      const uint8_t opacity = GetPhysicalOpacity(FOpacity);
      gi->SetBrush(w, FColor, opacity);
      if (gradient)
        gi->SetGradientBrush(w, FStartColor, r.Left, r.Top, r.Right, r.Bottom, FColor, FGradientType == zkgtVertical,
                             opacity, opacity);
      const TZKReportShapeProperties& sp = *FShapeProperties;
      DrawShape(gi.get(), w, sp.GetShape(), r, sp.GetMiddlePercent(), sp.GetPointCount(), sp.GetStartAngle());
    }
  } catch (...) {
    try {
      gi->FreeCanvasWrapper(wrapper, true);
    } catch (...) {
    }
    throw;
  }
  gi->FreeCanvasWrapper(wrapper, true);
}

// Each default here equals the initial value of its field in the class; change both together.
ZK_PUBLISHED_PROPERTIES(TZKShape, P) {
  P.Object(u"ShapeProperties", [](TZKShape& S) -> TPersistent* { return S.GetShapeProperties(); });
  P.Color(u"Color", &TZKShape::GetColor, &TZKShape::SetColor).Default(TZKShape::DefaultColor);
  P.Color(u"StartColor", &TZKShape::GetStartColor, &TZKShape::SetStartColor).Default(TZKShape::DefaultStartColor);
  P.Color(u"LineColor", &TZKShape::GetLineColor, &TZKShape::SetLineColor).Default(TZKShape::DefaultLineColor);
  P.Integer(u"LineWidth", &TZKShape::GetLineWidth, &TZKShape::SetLineWidth).Default(1);
  P.Boolean(u"LineUsesFillColor", &TZKShape::GetLineUsesFillColor, &TZKShape::SetLineUsesFillColor).Default(false);
  P.Enumeration(u"GradientType", &TZKShape::GetGradientType, &TZKShape::SetGradientType,
                {u"zkgtNone", u"zkgtVertical", u"zkgtHorizontal"})
      .Default(static_cast<int>(zkgtNone));
  P.Boolean(u"EqualSides", &TZKShape::GetEqualSides, &TZKShape::SetEqualSides).Default(true);
  P.Color(u"BackgroundColor", &TZKShape::GetBackgroundColor, &TZKShape::SetBackgroundColor).Default(0u);
  P.Integer(u"BackgroundOpacity", &TZKShape::GetBackgroundOpacity, &TZKShape::SetBackgroundOpacity)
      .Default(zkOpaque);
  P.Integer(u"Opacity", &TZKShape::GetOpacity, &TZKShape::SetOpacity).Default(zkOpaque);
  P.Integer(u"Margin", &TZKShape::GetMargin, &TZKShape::SetMargin).Default(0);
  P.Integer(u"Padding", &TZKShape::GetPadding, &TZKShape::SetPadding).Default(0);
}

}  // namespace zk
