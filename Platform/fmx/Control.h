// TControl: a visual element with an owner, a position and a size that
// paints itself on a canvas.
//
// There is no window system underneath: a control paints when somebody asks
// it to, on the canvas that is handed to it. PaintTo paints the control on
// any canvas (a host's window surface, a page), MakeScreenshot paints it on a
// new bitmap of its own size. Repaint only says that the picture is out of
// date: it counts the request and fires OnRepaint, where a host schedules the
// painting; it never paints by itself, so a control may ask for repainting
// from its setters at any time, also while it is being constructed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "fmx/Bitmap.h"
#include "fmx/Canvas.h"
#include "fmx/Types.h"
#include "rtl/Component.h"

namespace zk {

// Handler of the painting events: the control, the canvas it paints on and
// the control's rectangle in its own coordinates.
using TOnPaintEvent = std::function<void(TObject* Sender, TCanvas& Canvas, const TRectF& ARect)>;

class TControl : public TComponent {
  ZK_CLASS(TControl, TComponent)

  explicit TControl(TComponent* AOwner = nullptr);
  ~TControl() override;

  // Position of the top-left corner in the host's coordinates.
  TPointF GetPosition() const { return FPosition; }
  void SetPosition(const TPointF& V);
  // The size in pixels. Negative and non-finite values count as 0. A change
  // calls Resize, fires OnResize and OnResized and asks for a repaint.
  float GetWidth() const { return FWidth; }
  float GetHeight() const { return FHeight; }
  void SetWidth(float V) { SetSize(V, FHeight); }
  void SetHeight(float V) { SetSize(FWidth, V); }
  void SetSize(float AWidth, float AHeight);
  void SetBounds(float X, float Y, float AWidth, float AHeight);
  // (0, 0, Width, Height).
  TRectF GetLocalRect() const { return {0, 0, FWidth, FHeight}; }
  // The local rectangle moved to the position.
  TRectF GetBoundsRect() const { return {FPosition.X, FPosition.Y, FPosition.X + FWidth, FPosition.Y + FHeight}; }

  bool GetVisible() const { return FVisible; }
  void SetVisible(bool V);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool V);

  // The canvas the control is being painted on; null outside painting.
  TCanvas* GetCanvas() const { return FCanvas; }
  bool IsPainting() const { return FCanvas != nullptr; }

  // Asks for the control to be painted again. Requests made while the
  // control is painting are ignored (the picture being made is current).
  void Repaint();
  // How many repaint requests were taken since the control was made.
  int64_t GetRepaintCount() const { return FRepaintCount; }

  // Paints the control on Canvas into ARect (in the canvas's coordinates):
  // the drawing is moved to ARect's top-left corner and scaled by ARect's size
  // over the control's size. The canvas's state is the same afterwards.
  void PaintTo(TCanvas& Canvas, const TRectF& ARect);
  // A new bitmap of the control's size (rounded up to whole pixels), cleared
  // to transparent, with the control painted on it.
  std::unique_ptr<TBitmap> MakeScreenshot();

  // Before and after Paint, with the canvas painted on.
  TOnPaintEvent OnPainting;
  TOnPaintEvent OnPaint;
  // A repaint was asked for (Repaint).
  TNotifyEvent OnRepaint;
  TNotifyEvent OnResize;
  TNotifyEvent OnResized;

 protected:
  // Draws the control on GetCanvas() in its local coordinates; the default
  // draws nothing.
  virtual void Paint() {}
  // Called when the size changed, before the events.
  virtual void Resize() {}

 private:
  TPointF FPosition;
  float FWidth = 0;
  float FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TCanvas* FCanvas = nullptr;
  int64_t FRepaintCount = 0;
};

}  // namespace zk
