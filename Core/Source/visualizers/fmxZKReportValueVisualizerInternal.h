// Shared pieces of the concrete visualizers' drawing (not part of the
// module's interface).
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>

#include "generation/fmxZKReportTable.h"
#include "visualizers/fmxZKReportValueVisualizer.h"

namespace zk {

// The graphic interface and canvas wrapper of one drawing call: made
// together, released together when the call ends, also when a drawing
// operation raises.
class TZKVisualizerDrawing {
 public:
  TZKVisualizerDrawing(TCanvas* Canvas, bool InPaintMethod)
      : FGI(TZKReportCustomValueVisualizer::CreateGraphicInterface()), FInPaintMethod(InPaintMethod) {
    if (FGI) FWrapper = FGI->CreateCanvasWrapper(Canvas, InPaintMethod);
  }
  ~TZKVisualizerDrawing() {
    try {
      if (FGI && FWrapper) FGI->FreeCanvasWrapper(FWrapper, FInPaintMethod);
    } catch (...) {
      // Releasing never fails the drawing call; the wrapper is freed anyway.
    }
  }
  TZKVisualizerDrawing(const TZKVisualizerDrawing&) = delete;
  TZKVisualizerDrawing& operator=(const TZKVisualizerDrawing&) = delete;

  // False when no interface or wrapper could be made: nothing is drawn.
  bool Ready() const { return FGI && FWrapper; }
  TZKGraphicInterface* GI() const { return FGI.get(); }
  TZKFMXCanvas* W() const { return FWrapper.get(); }

 private:
  std::unique_ptr<TZKGraphicInterface> FGI;
  std::unique_ptr<TZKFMXCanvas> FWrapper;
  bool FInPaintMethod;
};

// The colour of an outline, by the first rule that applies: the fill colour
// (gradient fills with outlines in the fill colour), the fill colour at half
// its lightness (flat fills with outlines in the fill colour), the line
// colour, silver.
inline TAlphaColor VisualizerOutlineColor(bool Gradient, bool LineUsesFillColor, TAlphaColor Fill, TAlphaColor Line) {
  if (Gradient && LineUsesFillColor && Fill != 0) return Fill;
  if (!Gradient && LineUsesFillColor && Fill != 0) return ZK_ChangeColorLuminance(Fill, 0.5);
  if (Line != 0) return Line;
  return 0xFFC0C0C0;
}

// The box of a picture drawn in a cell of MinCellSize: the cell less both
// margins of V (at least one pixel each way), no larger than MaxSize when one
// is set, then the largest box inside that whose physical width is Percent
// per cent of its physical height on the device of PSaD.
inline TSizeF FitPictureBox(const TZKReportCustomValueVisualizer& V, TZKStyleLength MaxSize, int Percent,
                            const TSizeF& MinCellSize, TZKStyle* AZKStyle, PZKScreenAndDevice PSaD,
                            float PixelsPerInch) {
  const float hm = ZKReportLengthToPixels(V.GetHMargin(), AZKStyle, PSaD, PixelsPerInch, false);
  const float vm = ZKReportLengthToPixels(V.GetVMargin(), AZKStyle, PSaD, PixelsPerInch, true);
  float w = MinCellSize.cx - 2 * hm, h = MinCellSize.cy - 2 * vm;
  if (!(w >= 1)) w = 1;
  if (!(h >= 1)) h = 1;
  if (MaxSize > 0) {
    w = std::min(w, ZKReportLengthToPixels(MaxSize, AZKStyle, PSaD, PixelsPerInch, false));
    h = std::min(h, ZKReportLengthToPixels(MaxSize, AZKStyle, PSaD, PixelsPerInch, true));
  }
  TZKReportCustomValueVisualizer::EmbedSquare(w, h, w, h, Percent, PSaD);
  return {w, h};
}

// A content size grown, where it must be, so that a Width x Height picture
// placed in it as GetVisualizerRect places it (the margins on the side of a
// left/right or top/bottom alignment) lies wholly inside: an exported
// picture then holds all that the cell shows, margin included.
inline TSizeF HoldPlacedPicture(const TZKReportCustomValueVisualizer& V, TSizeF Content, float Width, float Height,
                                float HMarginPx, float VMarginPx) {
  const float needW = Width + (V.GetHAlign() == zkchaCenter ? 0.0f : std::max(HMarginPx, 0.0f));
  const float needH = Height + (V.GetVAlign() == zkcva2Center ? 0.0f : std::max(VMarginPx, 0.0f));
  if (needW > Content.cx) Content.cx = needW;
  if (needH > Content.cy) Content.cy = needH;
  return Content;
}

// True for a finite number.
inline bool IsFiniteNumber(double X) { return std::isfinite(X); }

// Rounds to the nearest integer, halves to the even neighbour (the current
// rounding mode of the process is the default one).
inline double RoundHalfEven(double X) { return std::nearbyint(X); }

}  // namespace zk
