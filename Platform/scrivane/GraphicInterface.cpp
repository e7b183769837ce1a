/*
 * Turns drawing calls into fills and strokes on a canvas, taking the pen, brush, path and switches
 * from the wrapper passed in. Setters only record values there; most figure calls build a path and
 * hand it to one helper, which copies brush and pen to the canvas, fills, then outlines.
 * Rectangles can bypass that helper, to fill directly or to shift an odd-width outline. Creating a
 * wrapper may open a scene and saves the canvas state; releasing it undoes both in reverse order.
 * Colour and coordinate conversions keep no state, while the interface creator and its generation
 * counter are shared by the whole process.
 */
#include "scrivane/GraphicInterface.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

// Twice this limit still fits a signed 32-bit integer, so the sum or difference of two limited
// coordinates does too.
constexpr double kCoordLimit = 1e9;

bool IsFiniteRect(const TRectF& R) {
  return std::isfinite(R.Left) && std::isfinite(R.Top) && std::isfinite(R.Right) && std::isfinite(R.Bottom);
}

TRectF Normalized(TRectF R) {
  R.Normalize();
  return R;
}

// Edges are rounded one by one, not the size, so rectangles that share an edge still share it
// afterwards. The width can change: edges 0.4 and 1.6 become 0 and 2.
TRectF RoundRect(const TRectF& R) { return {std::round(R.Left), std::round(R.Top), std::round(R.Right), std::round(R.Bottom)}; }

// A colour's alpha multiplied by an opacity of 0..255.
TAlphaColor ScaleAlpha(TAlphaColor C, uint8_t Opacity) {
  // Adding 127 before the division rounds to nearest: alpha 50 at opacity 100 gives 5127 / 255 =
  // 20, where plain truncation would give 19.
  const uint32_t a = (uint32_t(TAlphaColorRec::A(C)) * Opacity + 127) / 255;
  return TAlphaColorRec::WithAlpha(C, static_cast<uint8_t>(a));
}

// The nearest coordinate on which a stroke of this width covers whole pixels:
// a pixel centre for odd widths, a pixel edge for even ones.
float SnapStrokeCoord(float V, float Width) {
  // The cap keeps lround within the range of a 32-bit long. Parity is that of the rounded width:
  // at V = 10.3 a width of 1 gives 10.5, while widths of 1.5 and 2 both count as 2 and give 10.
  const long w = std::lround(std::min(Width, 100000.0f));
  return w % 2 == 1 ? std::floor(V) + 0.5f : std::round(V);
}

bool IsOddWidth(float Width) { return std::lround(std::min(Width, 100000.0f)) % 2 == 1; }

// ---- hue, saturation, lightness ----

struct THSL {
  // All three lie in 0..1; hue is a fraction of the full circle, not degrees.
  double H, S, L;
};

THSL ToHSL(TAlphaColor C) {
  const double r = TAlphaColorRec::R(C) / 255.0, g = TAlphaColorRec::G(C) / 255.0, b = TAlphaColorRec::B(C) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  THSL out{0, 0, (mx + mn) / 2};
  const double d = mx - mn;
  // Greys leave here with hue and saturation 0. Going on would divide by d, and for black or white
  // also by a zero saturation denominator.
  if (d <= 0) return out;
  out.S = out.L > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
  // Hue is first counted in sixths of the circle, starting at red. When blue exceeds green the
  // quotient is negative, and adding 6 keeps it in range: (255, 0, 128) gives about 5.5, then 0.92
  // after the division by 6.
  if (mx == r) out.H = (g - b) / d + (g < b ? 6 : 0);
  else if (mx == g) out.H = (b - r) / d + 2;
  else out.H = (r - g) / d + 4;
  out.H /= 6;
  return out;
}

double HueToChannel(double P, double Q, double T) {
  // One wrap in either direction is enough, because callers pass a hue of 0..1 shifted by at most
  // a third.
  if (T < 0) T += 1;
  if (T > 1) T -= 1;
  if (T < 1.0 / 6) return P + (Q - P) * 6 * T;
  if (T < 0.5) return Q;
  if (T < 2.0 / 3) return P + (Q - P) * (2.0 / 3 - T) * 6;
  return P;
}

TAlphaColor FromHSL(const THSL& V, uint8_t Alpha) {
  double r, g, b;
  if (V.S <= 0) {
    r = g = b = V.L;
  } else {
    // Here q is the highest channel value and p the lowest, with the lightness midway between
    // them. For L = 0.75 and S = 1, q is 1 and p is 0.5.
    const double q = V.L < 0.5 ? V.L * (1 + V.S) : V.L + V.S - V.L * V.S;
    const double p = 2 * V.L - q;
    r = HueToChannel(p, q, V.H + 1.0 / 3);
    g = HueToChannel(p, q, V.H);
    b = HueToChannel(p, q, V.H - 1.0 / 3);
  }
  // The clamp catches rounding errors that leave a channel just outside 0..1, which the cast to a
  // byte would otherwise wrap.
  auto byte = [](double X) { return static_cast<uint8_t>(std::clamp(std::lround(X * 255), 0L, 255L)); };
  return TAlphaColorRec::Make(Alpha, byte(r), byte(g), byte(b));
}

TAlphaColor ToGray(TAlphaColor C) {
  // The weights add up to 1, so white stays 255 and greys keep their value; pure red becomes 76.
  const long y = std::lround(0.299 * TAlphaColorRec::R(C) + 0.587 * TAlphaColorRec::G(C) + 0.114 * TAlphaColorRec::B(C));
  const uint8_t v = static_cast<uint8_t>(std::clamp(y, 0L, 255L));
  return TAlphaColorRec::Make(TAlphaColorRec::A(C), v, v, v);
}

// Colour mode and dark mode applied to one colour; Foreground chooses which
// colours dark mode mirrors.
TAlphaColor AdaptColor(TAlphaColor Color, int ColorMode, bool DarkMode, bool Foreground) {
  // Colour 0 marks "none" for pens and brushes. In dark mode it would otherwise count as black,
  // and mirroring would change its channels to white, so it would no longer compare equal to 0.
  if (Color == 0) return 0;
  const int mode = (ColorMode == zkcmGrayScale || ColorMode == zkcmPrinterColor) ? ColorMode : zkcmColor;
  // Grey conversion comes before mirroring, so the lightness test sees the grey that will be
  // shown, and the mirrored result is still grey.
  TAlphaColor c = mode == zkcmGrayScale ? ToGray(Color) : Color;
  if (DarkMode && mode != zkcmPrinterColor) {
    THSL h = ToHSL(c);
    // A lightness of exactly one half, such as pure red, stays as it is in both roles. Foreground
    // (0, 0, 128) has lightness 64/255, is mirrored to 191/255 and comes out as (127, 127, 255).
    if (Foreground ? h.L < 0.5 : h.L > 0.5) {
      h.L = 1 - h.L;
      c = FromHSL(h, TAlphaColorRec::A(c));
    }
  }
  return c;
}

TZKGraphicInterfaceFactory::TCreator& Creator() {
  // Being local, the creator is constructed on first use, so it can be installed even from another
  // file's static initialiser.
  static TZKGraphicInterfaceFactory::TCreator creator;
  return creator;
}

}  // namespace

// ---- coordinates ------------------------------------------------------------

TZKCoord FloatToCoord(double Value) {
  // NaN has to be caught first, since its comparisons are false and clamp would hand it back.
  // Infinities need no test; they end at the limit.
  if (std::isnan(Value)) return 0;
  return static_cast<TZKCoord>(std::clamp(Value, -kCoordLimit, kCoordLimit));
}

TZKCoord MulDivCoords(double A, double B, double C) {
  if (C == 0) return 0;
  return FloatToCoord(A * B / C);
}

// With 600 pixels per inch on the device and 96 on the screen, 1200 device pixels become 192
// screen pixels. ZK_XToDevice applies the inverse ratio and leaves the value alone under the same
// conditions, so the pair stays consistent.
TZKCoord ZK_XToScreen(TZKCoord X, PZKScreenAndDevice PSaD) {
  if (!PSaD || PSaD->ppixDevice <= 0 || PSaD->ppixScreen <= 0) return X;
  return FloatToCoord(double(X) * PSaD->ppixScreen / PSaD->ppixDevice);
}

TZKCoord ZK_YToScreen(TZKCoord Y, PZKScreenAndDevice PSaD) {
  if (!PSaD || PSaD->ppiyDevice <= 0 || PSaD->ppiyScreen <= 0) return Y;
  return FloatToCoord(double(Y) * PSaD->ppiyScreen / PSaD->ppiyDevice);
}

TZKCoord ZK_XToDevice(TZKCoord X, PZKScreenAndDevice PSaD) {
  if (!PSaD || PSaD->ppixDevice <= 0 || PSaD->ppixScreen <= 0) return X;
  return FloatToCoord(double(X) * PSaD->ppixDevice / PSaD->ppixScreen);
}

TZKCoord ZK_YToDevice(TZKCoord Y, PZKScreenAndDevice PSaD) {
  if (!PSaD || PSaD->ppiyDevice <= 0 || PSaD->ppiyScreen <= 0) return Y;
  return FloatToCoord(double(Y) * PSaD->ppiyDevice / PSaD->ppiyScreen);
}

// ---- colours --------------------------------------------------------------

TAlphaColor ZK_ChangeColorLuminance(TAlphaColor Color, double Factor) {
  if (std::isnan(Factor)) return Color;
  THSL h = ToHSL(Color);
  // The lightness is scaled, not shifted, so black stays black under any finite factor. A
  // lightness of 0.6 with factor 2 would be 1.2 and is limited to 1, which is white.
  h.L = std::clamp(h.L * std::max(Factor, 0.0), 0.0, 1.0);
  return FromHSL(h, TAlphaColorRec::A(Color));
}

uint8_t GetPhysicalOpacity(TZKOpacity Opacity) {
  const int64_t o = std::clamp<int64_t>(Opacity, 0, zkOpaque);
  // Adding half the divisor rounds to nearest: 50000 stands for 127.5 and gives 128.
  return static_cast<uint8_t>((o * 255 + zkOpaque / 2) / zkOpaque);
}

TAlphaColor ZK_GetColor(TControl* AControl, TAlphaColor Color, int ColorMode, bool DarkMode) {
  return AdaptColor(Color, ColorMode, DarkMode, true);
}

TAlphaColor ZK_GetBackColor(TControl* AControl, TAlphaColor Color, int ColorMode, bool DarkMode) {
  return AdaptColor(Color, ColorMode, DarkMode, false);
}

// ---- TZKFMXCanvas -----------------------------------------------------------

TZKFMXCanvas::TZKFMXCanvas(TCanvas* ACanvas) : FCanvas(ACanvas) {}

TZKFMXCanvas::~TZKFMXCanvas() { Release(); }

void TZKFMXCanvas::Attach(bool InPaintMethod) {
  // A saved state means the wrapper is already attached; a second pass would open and save again
  // while Release undoes only one of each.
  if (!FCanvas || FSavedState) return;
  if (!InPaintMethod) {
    FCanvas->BeginScene();
    FStartedScene = true;
  }
  // The state is saved inside the scene, so Release has to restore it before it ends that scene.
  FCanvas->SaveState();
  FSavedState = true;
}

void TZKFMXCanvas::Release() {
  if (!FCanvas) return;
  if (FSavedState) FCanvas->RestoreState();
  if (FStartedScene) FCanvas->EndScene();
  // Clearing both flags makes a repeated call harmless, which matters because FreeCanvasWrapper
  // releases and the destructor then does so again.
  FSavedState = false;
  FStartedScene = false;
}

// ---- TZKGraphicInterface: wrappers, pen and brush ------------------------------

std::unique_ptr<TZKFMXCanvas> TZKGraphicInterface::CreateCanvasWrapper(TCanvas* Canvas, bool InPaintMethod) {
  auto w = std::make_unique<TZKFMXCanvas>(Canvas);
  w->Attach(InPaintMethod);
  return w;
}

void TZKGraphicInterface::FreeCanvasWrapper(std::unique_ptr<TZKFMXCanvas>& ZKCanvas, bool InPaintMethod) {
  if (ZKCanvas) ZKCanvas->Release();
  ZKCanvas.reset();
}

TCanvas* TZKGraphicInterface::GetCanvas(TZKFMXCanvas* ZKCanvas) { return ZKCanvas ? ZKCanvas->FCanvas : nullptr; }

void TZKGraphicInterface::SetPen(TZKFMXCanvas* ZKCanvas, TAlphaColor Color, float Width, int32_t Style) {
  if (!ZKCanvas) return;
  // Values are stored unchecked; PenDraws decides at drawing time whether they give a visible
  // outline.
  ZKCanvas->FPen = {Color, Width, Style};
}

TZKPen TZKGraphicInterface::GetPen(TZKFMXCanvas* ZKCanvas) { return ZKCanvas ? ZKCanvas->FPen : TZKPen(); }

void TZKGraphicInterface::GetPen(TZKFMXCanvas* ZKCanvas, TAlphaColor& Color, float& Width, int32_t& Style) {
  // Goes through the virtual GetPen, so a derived interface that overrides it answers here as
  // well.
  const TZKPen p = GetPen(ZKCanvas);
  Color = p.Color;
  Width = p.Width;
  Style = p.Style;
}

void TZKGraphicInterface::SetPenColor(TZKFMXCanvas* ZKCanvas, TAlphaColor Color) {
  if (ZKCanvas) ZKCanvas->FPen.Color = Color;
}

void TZKGraphicInterface::SetBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor Color, uint8_t Opacity) {
  if (!ZKCanvas) return;
  ZKCanvas->FBrush.Color = Color;
  ZKCanvas->FBrush.Opacity = Opacity;
  // Only the flag ends the gradient; its colours and rectangle stay in the brush but are no longer
  // read.
  ZKCanvas->FBrush.Gradient = false;
}

TAlphaColor TZKGraphicInterface::GetBrushColor(TZKFMXCanvas* ZKCanvas) {
  return ZKCanvas ? ZKCanvas->FBrush.Color : TZKBrush().Color;
}

uint8_t TZKGraphicInterface::GetBrushOpacity(TZKFMXCanvas* ZKCanvas) {
  return ZKCanvas ? ZKCanvas->FBrush.Opacity : TZKBrush().Opacity;
}

void TZKGraphicInterface::SetGradientBrush(TZKFMXCanvas* ZKCanvas, TAlphaColor StartColor, const TRectF& R,
                                           TAlphaColor EndColor, bool Vertical, uint8_t StartOpacity,
                                           uint8_t EndOpacity) {
  if (!ZKCanvas) return;
  TZKBrush& b = ZKCanvas->FBrush;
  b.Gradient = true;
  b.StartColor = StartColor;
  b.EndColor = EndColor;
  // Normalizing makes the gradient run from left to right, or top to bottom, even if the edges
  // were given reversed. A rectangle that is not finite is stored too, and ApplyBrush then refuses
  // the fill.
  b.GradientRect = Normalized(R);
  b.Vertical = Vertical;
  b.StartOpacity = StartOpacity;
  b.EndOpacity = EndOpacity;
}

void TZKGraphicInterface::SaveBrush(TZKFMXCanvas* ZKCanvas) {
  if (ZKCanvas) ZKCanvas->FSavedBrushes.push_back(ZKCanvas->FBrush);
}

void TZKGraphicInterface::RestoreBrush(TZKFMXCanvas* ZKCanvas) {
  if (!ZKCanvas || ZKCanvas->FSavedBrushes.empty()) return;
  ZKCanvas->FBrush = ZKCanvas->FSavedBrushes.back();
  ZKCanvas->FSavedBrushes.pop_back();
}

void TZKGraphicInterface::SetBrushFromPen(TZKFMXCanvas* ZKCanvas) {
  if (!ZKCanvas) return;
  // Starting from a fresh brush also resets the gradient fields, unlike SetBrush. Only the style
  // is tested, so a pen of width 0 still passes on its colour.
  TZKBrush b;
  b.Color = ZKCanvas->FPen.Style == zkpsClear ? 0 : ZKCanvas->FPen.Color;
  b.Opacity = 255;
  ZKCanvas->FBrush = b;
}

void TZKGraphicInterface::SetAntialiasing(TZKFMXCanvas* ZKCanvas, bool Value) {
  // Recorded only; the drawing methods hand it to the canvas before they draw.
  if (ZKCanvas) ZKCanvas->FAntialiasing = Value;
}

void TZKGraphicInterface::SetPixelSnapping(TZKFMXCanvas* ZKCanvas, bool Value) {
  if (ZKCanvas) ZKCanvas->FPixelSnapping = Value;
}

TRectF TZKGraphicInterface::SnapRect(TZKFMXCanvas* ZKCanvas, const TRectF& R) { return RoundRect(R); }

TPointF TZKGraphicInterface::SnapPoint(TZKFMXCanvas* ZKCanvas, const TPointF& P) {
  return {std::round(P.X), std::round(P.Y)};
}

// ---- drawing helpers ----------------------------------------------------------

bool TZKGraphicInterface::PenDraws(const TZKPen& Pen) {
  return Pen.Style != zkpsClear && Pen.Color != 0 && std::isfinite(Pen.Width) && Pen.Width > 0;
}

bool TZKGraphicInterface::ApplyPen(TZKFMXCanvas& W, float Width) {
  // The test looks at the pen's own width, while the Width argument is just the thickness to set,
  // which DrawFigure doubles for inside-frame outlines.
  if (!PenDraws(W.FPen)) return false;
  TStrokeBrush& s = W.FCanvas->GetStroke();
  s.SetKind(TBrushKind::Solid);
  s.SetColor(W.FPen.Color);
  s.SetThickness(std::min(Width, 100000.0f));
  switch (W.FPen.Style) {
    case zkpsDash: s.SetDash(TStrokeDash::Dash); break;
    case zkpsDot: s.SetDash(TStrokeDash::Dot); break;
    case zkpsDashDot: s.SetDash(TStrokeDash::DashDot); break;
    case zkpsDashDotDot: s.SetDash(TStrokeDash::DashDotDot); break;
    // Covers solid, inside-frame and unknown numbers; a clear pen has already been turned away
    // above.
    default: s.SetDash(TStrokeDash::Solid); break;
  }
  // Flat caps end a line exactly at its end points, so a line whose ends were rounded to pixel
  // edges covers whole pixels lengthwise as well.
  s.SetCap(TStrokeCap::Flat);
  s.SetJoin(TStrokeJoin::Miter);
  return true;
}

// Loads the brush into the canvas fill and returns through Opacity what the caller must pass to
// the fill call. On false there is nothing to fill and Opacity is left untouched.
bool TZKGraphicInterface::ApplyBrush(TZKFMXCanvas& W, float& Opacity) {
  const TZKBrush& b = W.FBrush;
  TBrush& fill = W.FCanvas->GetFill();
  if (b.Gradient) {
    if (!IsFiniteRect(b.GradientRect)) return false;
    const TRectF& r = b.GradientRect;
    // The end point shares one coordinate with the top left corner, which keeps the gradient axis
    // exactly vertical or horizontal.
    const TPointF stop = b.Vertical ? TPointF(r.Left, r.Bottom) : TPointF(r.Right, r.Top);
    fill.SetLinearGradient(r.TopLeft(), stop, ScaleAlpha(b.StartColor, b.StartOpacity),
                           ScaleAlpha(b.EndColor, b.EndOpacity));
    // Each end colour already carries its own opacity in its alpha, so a further factor here would
    // apply it twice.
    Opacity = 1;
    return true;
  }
  if (b.Color == 0 || b.Opacity == 0) return false;
  fill.SetKind(TBrushKind::Solid);
  fill.SetColor(b.Color);
  Opacity = b.Opacity / 255.0f;
  return true;
}

void TZKGraphicInterface::DrawFigure(TZKFMXCanvas& W, const TPathData& Figure, bool Fill, bool Closed) {
  TCanvas* c = W.FCanvas;
  if (!c || Figure.IsEmpty()) return;
  c->SetAntialiasing(W.FAntialiasing);
  float op = 1;
  // The fill comes first, so the outline lies on top of it.
  if (Fill && ApplyBrush(W, op)) c->FillPath(Figure, op);
  if (!PenDraws(W.FPen)) return;
  if (Closed && W.FPen.Style == zkpsInsideFrame) {
    // Twice the width, clipped to the figure: the outer half falls away.
    c->SaveState();
    // A pen of width 2 is drawn 4 wide, and the clip keeps the 2 inside the edge. The clip must
    // sit between SaveState and RestoreState, or it would also cut off later drawing.
    c->IntersectClipPath(Figure);
    ApplyPen(W, W.FPen.Width * 2);
    c->DrawPath(Figure);
    c->RestoreState();
  } else {
    ApplyPen(W, W.FPen.Width);
    c->DrawPath(Figure);
  }
}

// ---- figures -------------------------------------------------------------------

void TZKGraphicInterface::Rectangle(TZKFMXCanvas* ZKCanvas, const TRectF& R) {
  if (!ZKCanvas || !ZKCanvas->FCanvas || !IsFiniteRect(R)) return;
  TZKFMXCanvas& w = *ZKCanvas;
  TRectF r = Normalized(R);
  if (w.FPixelSnapping) r = RoundRect(r);
  TPathData fig;
  fig.AddRectangle(r);
  // Even widths centred on a whole-pixel edge already cover whole pixels, and an inside-frame pen
  // is kept inside by clipping, so neither needs the shift.
  const bool inset = w.FPixelSnapping && PenDraws(w.FPen) && w.FPen.Style != zkpsInsideFrame &&
                     IsOddWidth(w.FPen.Width);
  if (!inset) {
    DrawFigure(w, fig, true, true);
    return;
  }
  // An odd-width outline on whole-pixel edges is moved half a pixel inwards,
  // so that it covers whole pixels.
  TCanvas* c = w.FCanvas;
  c->SetAntialiasing(w.FAntialiasing);
  float op = 1;
  if (ApplyBrush(w, op)) c->FillPath(fig, op);
  TPathData outline;
  // For edges 0 and 32 with width 1 the outline runs at 0.5 and 31.5, covering pixel columns 0 and
  // 31. The fill above still uses the unshifted rectangle. The shift is half a pixel whatever the
  // width, so a width of 3 still reaches one pixel outside.
  outline.AddRectangle({r.Left + 0.5f, r.Top + 0.5f, r.Right - 0.5f, r.Bottom - 0.5f});
  ApplyPen(w, w.FPen.Width);
  c->DrawPath(outline);
}

void TZKGraphicInterface::FillRectangle(TZKFMXCanvas* ZKCanvas, const TRectF& R, TAlphaColor Color,
                                        uint8_t Opacity) {
  if (!ZKCanvas || !ZKCanvas->FCanvas || !IsFiniteRect(R) || Color == 0 || Opacity == 0) return;
  TRectF r = Normalized(R);
  if (ZKCanvas->FPixelSnapping) r = RoundRect(r);
  TCanvas* c = ZKCanvas->FCanvas;
  c->SetAntialiasing(ZKCanvas->FAntialiasing);
  // This overwrites the canvas fill but not the wrapper's brush; ApplyBrush loads the fill again
  // before the next figure that needs it.
  c->GetFill().SetKind(TBrushKind::Solid);
  c->GetFill().SetColor(Color);
  c->FillRect(r, Opacity / 255.0f);
}

void TZKGraphicInterface::GradientRectangle(TZKFMXCanvas* ZKCanvas, TAlphaColor Color1, const TRectF& R,
                                            TAlphaColor Color2, bool Vertical) {
  if (!ZKCanvas || !ZKCanvas->FCanvas || !IsFiniteRect(R)) return;
  TRectF r = Normalized(R);
  if (ZKCanvas->FPixelSnapping) r = RoundRect(r);
  TCanvas* c = ZKCanvas->FCanvas;
  c->SetAntialiasing(ZKCanvas->FAntialiasing);
  const TPointF stop = Vertical ? TPointF(r.Left, r.Bottom) : TPointF(r.Right, r.Top);
  c->GetFill().SetLinearGradient(r.TopLeft(), stop, Color1, Color2);
  c->FillRect(r, 1);
}

void TZKGraphicInterface::Ellipse(TZKFMXCanvas* ZKCanvas, const TRectF& R) {
  if (!ZKCanvas || !IsFiniteRect(R)) return;
  TPathData fig;
  // The bounds are left unrounded whatever the snapping setting, and a missing canvas is caught in
  // DrawFigure.
  fig.AddEllipse(Normalized(R));
  DrawFigure(*ZKCanvas, fig, true, true);
}

void TZKGraphicInterface::Polygon(TZKFMXCanvas* ZKCanvas, const std::vector<TPointF>& Points) {
  if (!ZKCanvas || Points.size() < 2) return;
  TPathData fig;
  fig.AddPolygon(Points);
  DrawFigure(*ZKCanvas, fig, true, true);
}

namespace {

// The figure of a pie or an arc of the ellipse bounded by R.
bool MakeSector(TPathData& P, const TRectF& R, double StartAngle, double SweepAngle, bool Pie) {
  if (!IsFiniteRect(R) || !std::isfinite(StartAngle) || !std::isfinite(SweepAngle) || SweepAngle == 0) return false;
  const TRectF r = Normalized(R);
  const TPointF c = r.CenterPoint();
  const TPointF radius(r.Width() / 2, r.Height() / 2);
  // Whole turns are removed in double precision before the narrowing to float; the sign stays, so
  // 450 becomes 90 and -450 becomes -90.
  const float start = static_cast<float>(std::fmod(StartAngle, 360.0));
  // The sweep is compared rather than reduced, since a remainder would turn 360 into 0. A full pie
  // is a plain ellipse, without the radius line that a sector would show.
  if (std::fabs(SweepAngle) >= 360) {
    if (Pie) {
      P.AddEllipse(r);
    } else {
      P.AddArc(c, radius, start, 360);
    }
    return true;
  }
  // Starting at the centre makes the join to the arc the first radius, and closing the figure adds
  // the second.
  if (Pie) P.MoveTo(c);
  P.AddArc(c, radius, start, static_cast<float>(SweepAngle));
  if (Pie) P.ClosePath();
  return true;
}

}  // namespace

void TZKGraphicInterface::Pie(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle) {
  if (!ZKCanvas) return;
  TPathData fig;
  if (MakeSector(fig, R, StartAngle, SweepAngle, true)) DrawFigure(*ZKCanvas, fig, true, true);
}

void TZKGraphicInterface::Arc(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle) {
  if (!ZKCanvas) return;
  TPathData fig;
  // Neither filled nor closed, so an inside-frame pen falls back to a centred solid stroke.
  if (MakeSector(fig, R, StartAngle, SweepAngle, false)) DrawFigure(*ZKCanvas, fig, false, false);
}

void TZKGraphicInterface::Line(TZKFMXCanvas* ZKCanvas, TZKCoord X1, TZKCoord Y1, TZKCoord X2, TZKCoord Y2) {
  if (!ZKCanvas || !std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return;
  if (ZKCanvas->FPixelSnapping) {
    const float w = ZKCanvas->FPen.Width;
    // Only exactly vertical or horizontal lines are snapped; slanted ones and single points keep
    // their coordinates. A vertical line at 10.3 moves to 10.5 with width 1, covering column 10,
    // and to 10 with width 2, covering columns 9 and 10.
    if (X1 == X2 && Y1 != Y2) {
      X1 = X2 = SnapStrokeCoord(X1, w);
      Y1 = std::round(Y1);
      Y2 = std::round(Y2);
    } else if (Y1 == Y2 && X1 != X2) {
      Y1 = Y2 = SnapStrokeCoord(Y1, w);
      X1 = std::round(X1);
      X2 = std::round(X2);
    }
  }
  TPathData fig;
  fig.MoveTo({X1, Y1});
  fig.LineTo({X2, Y2});
  DrawFigure(*ZKCanvas, fig, false, false);
}

// ---- paths ---------------------------------------------------------------------

void TZKGraphicInterface::BeginPath(TZKFMXCanvas* ZKCanvas) {
  // Drops figures left over from a path that was built but never drawn.
  if (ZKCanvas) ZKCanvas->FPath.Clear();
}

void TZKGraphicInterface::PathEllipse(TZKFMXCanvas* ZKCanvas, const TRectF& R) {
  if (ZKCanvas) ZKCanvas->FPath.AddEllipse(Normalized(R));
}

void TZKGraphicInterface::PathPolygon(TZKFMXCanvas* ZKCanvas, const std::vector<TPointF>& Points) {
  if (ZKCanvas) ZKCanvas->FPath.AddPolygon(Points);
}

void TZKGraphicInterface::PathLine(TZKFMXCanvas* ZKCanvas, const TPointF& P1, const TPointF& P2) {
  if (!ZKCanvas) return;
  TPathData& p = ZKCanvas->FPath;
  // Joining to an open figure makes consecutive lines one outline with proper corners, and one
  // area to fill; a MoveTo each time would leave separate strokes.
  if (p.HasOpenFigure()) p.LineTo(P1); else p.MoveTo(P1);
  p.LineTo(P2);
}

void TZKGraphicInterface::PathArc(TZKFMXCanvas* ZKCanvas, const TRectF& R, double StartAngle, double SweepAngle) {
  if (!ZKCanvas || !std::isfinite(StartAngle) || !std::isfinite(SweepAngle)) return;
  const TRectF r = Normalized(R);
  ZKCanvas->FPath.AddArc(r.CenterPoint(), {r.Width() / 2, r.Height() / 2},
                         static_cast<float>(std::fmod(StartAngle, 360.0)), static_cast<float>(SweepAngle));
}

void TZKGraphicInterface::PathCloseFigure(TZKFMXCanvas* ZKCanvas) {
  if (ZKCanvas) ZKCanvas->FPath.ClosePath();
}

// Nothing to finish here: the figures are already in the wrapper's path, where DrawPath reads
// them.
void TZKGraphicInterface::EndPath(TZKFMXCanvas* ZKCanvas) {}

void TZKGraphicInterface::DrawPath(TZKFMXCanvas* ZKCanvas, bool Fill, bool Stroke) {
  if (!ZKCanvas) return;
  if (ZKCanvas->FCanvas && (Fill || Stroke)) {
    if (Stroke) {
      DrawFigure(*ZKCanvas, ZKCanvas->FPath, Fill, true);
    } else {
      const TZKPen pen = ZKCanvas->FPen;
      // DrawFigure has no switch for the outline, so the pen is made clear for this one call and
      // put back afterwards.
      ZKCanvas->FPen.Style = zkpsClear;
      DrawFigure(*ZKCanvas, ZKCanvas->FPath, true, true);
      ZKCanvas->FPen = pen;
    }
  }
  // Runs even when nothing was drawn, so the next path starts empty without BeginPath.
  ZKCanvas->FPath.Clear();
}

// ---- the factory ---------------------------------------------------------------

namespace {
uint64_t& CreatorGeneration() {
  static uint64_t generation = 0;
  return generation;
}
}  // namespace

std::unique_ptr<TZKGraphicInterface> TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface() {
  // An empty creator tests false and is skipped; one that returns null falls through to the
  // built-in interface, so the result is never null.
  if (const TCreator& c = Creator()) {
    if (auto gi = c()) return gi;
  }
  return std::make_unique<TZKGraphicInterface>();
}

TZKGraphicInterfaceFactory::TCreator TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(TCreator C) {
  // The old creator is moved out before the new one is stored, so a caller can keep it and install
  // it again later.
  TCreator old = std::move(Creator());
  Creator() = std::move(C);
  // Counts each call, even one that installs an equivalent creator, so holders should compare for
  // a different number rather than a particular one.
  ++CreatorGeneration();
  return old;
}

uint64_t TZKGraphicInterfaceFactory::GetCreatorGeneration() { return CreatorGeneration(); }

}  // namespace zk
