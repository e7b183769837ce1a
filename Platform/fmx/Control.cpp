/*
 * Keeps a control's position, size and flags, and paints the control on a canvas that the caller
 * lends. The setters return early when nothing changes and otherwise end in Repaint, which only
 * counts and notifies. PaintTo sets FCanvas for the length of one painting; while it is set,
 * Repaint and a nested PaintTo return at once. MakeScreenshot runs the same PaintTo on a new
 * bitmap.
 */
#include "fmx/Control.h"

#include <cmath>

namespace zk {

namespace {

float ValidLength(float V) { return std::isfinite(V) && V > 0 ? V : 0; }

}  // namespace

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {}

TControl::~TControl() = default;

void TControl::SetPosition(const TPointF& V) {
  const TPointF p(std::isfinite(V.X) ? V.X : 0, std::isfinite(V.Y) ? V.Y : 0);
  if (p == FPosition) return;
  FPosition = p;
  Repaint();
}

void TControl::SetSize(float AWidth, float AHeight) {
  const float w = ValidLength(AWidth);
  const float h = ValidLength(AHeight);
  // The comparison uses the filtered values, so SetSize(-5, NaN) on a 0 by 0 control fires
  // nothing.
  if (w == FWidth && h == FHeight) return;
  FWidth = w;
  FHeight = h;
  Resize();
  if (OnResize) OnResize(this);
  if (OnResized) OnResized(this);
  Repaint();
}

void TControl::SetBounds(float X, float Y, float AWidth, float AHeight) {
  SetPosition({X, Y});
  SetSize(AWidth, AHeight);
}

void TControl::SetVisible(bool V) {
  if (V == FVisible) return;
  FVisible = V;
  Repaint();
}

void TControl::SetEnabled(bool V) {
  if (V == FEnabled) return;
  FEnabled = V;
  Repaint();
}

void TControl::Repaint() {
  if (FCanvas) return;
  ++FRepaintCount;
  if (OnRepaint) OnRepaint(this);
}

void TControl::PaintTo(TCanvas& Canvas, const TRectF& ARect) {
  if (FCanvas) return;  // already painting: no recursion
  // The destructor of this scope clears FCanvas and ends the scene even when Paint or a handler
  // throws; otherwise the control would count as painting forever.
  struct TPaintScope {
    TControl* Control;
    TCanvas& Canvas;
    TPaintScope(TControl* C, TCanvas& Cv) : Control(C), Canvas(Cv) {
      Canvas.BeginScene();
      Control->FCanvas = &Canvas;
    }
    ~TPaintScope() {
      Control->FCanvas = nullptr;
      Canvas.EndScene();
    }
  } scope(this, Canvas);
  Canvas.Translate(ARect.Left, ARect.Top);
  // A 50 by 20 control painted into a 100 by 20 rectangle is scaled by 2 and 1. A zero side skips
  // the scaling, which would divide by it.
  if (FWidth > 0 && FHeight > 0 && (ARect.Width() != FWidth || ARect.Height() != FHeight))
    Canvas.Scale(ARect.Width() / FWidth, ARect.Height() / FHeight);
  const TRectF local = GetLocalRect();
  if (OnPainting) OnPainting(this, Canvas, local);
  Paint();
  if (OnPaint) OnPaint(this, Canvas, local);
}

std::unique_ptr<TBitmap> TControl::MakeScreenshot() {
  // Sizes past the bitmap limit are passed on as just past it, so that the
  // bitmap refuses them with its own error (and no conversion overflows).
  auto side = [](float V) {
    const double c = std::ceil(static_cast<double>(V));
    return c > TBitmap::MaxSide ? TBitmap::MaxSide + 1 : static_cast<int32_t>(c);
  };
  auto bmp = std::make_unique<TBitmap>(side(FWidth), side(FHeight));
  PaintTo(bmp->GetCanvas(), GetLocalRect());
  return bmp;
}

}  // namespace zk
