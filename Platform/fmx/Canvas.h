// Drawing on bitmaps: brushes and strokes, vector paths and the canvas.
//
// A TCanvas draws on the pixels of a TBitmap (a Cairo image surface in
// premultiplied 32-bit ARGB, see Bitmap.h). Coordinates are floating-point
// pixels with (0, 0) at the top-left corner of the bitmap and y growing
// downwards; the pixel (X, Y) covers the square from (X, Y) to (X + 1, Y + 1).
//
// Angles are degrees, 0 along the positive x axis (three o'clock) and positive
// values clockwise on the screen. Every fill (paths, polygons, clip paths)
// uses the even-odd rule, so a figure drawn inside another one in the same
// path is a hole.
//
// Opacities are 0 (invisible) to 1 (as the colour says); they multiply the
// alpha of the brush colour. Values outside 0..1 are clamped, NaN counts as 0.
// Coordinates that are NaN or infinite make the call draw nothing; finite
// coordinates are limited to +/-4,000,000 pixels so that the rasteriser's fixed
// point arithmetic never overflows.
#pragma once

#include <cstdint>
#include <vector>

#include "fmx/Types.h"
#include "rtl/Object.h"

typedef struct _cairo cairo_t;

namespace zk {

class TBitmap;

enum class TBrushKind : uint8_t {
  None,      // nothing is painted
  Solid,     // one colour
  Gradient,  // a linear gradient (TGradient)
};

// A colour at a relative position (0..1) of a gradient.
struct TGradientStop {
  float Offset = 0;
  TAlphaColor Color = 0;
};

// A linear gradient between two points given in canvas coordinates; before
// the start point the first stop's colour holds, after the stop point the
// last one's. A gradient without stops paints nothing.
struct TGradient {
  TPointF StartPoint;
  TPointF StopPoint;
  std::vector<TGradientStop> Stops;
};

// What fills figures (TCanvas::GetFill) and the base of the stroke.
class TBrush {
 public:
  TBrush() = default;
  TBrush(TBrushKind AKind, TAlphaColor AColor) : FKind(AKind), FColor(AColor) {}

  TBrushKind GetKind() const { return FKind; }
  void SetKind(TBrushKind V) { FKind = V; }
  TAlphaColor GetColor() const { return FColor; }
  // Changes the colour only; the kind stays.
  void SetColor(TAlphaColor V) { FColor = V; }
  const TGradient& GetGradient() const { return FGradient; }
  // Changes the gradient only; the kind stays.
  void SetGradient(const TGradient& V) { FGradient = V; }
  // Makes this a gradient brush from Color1 at Start to Color2 at Stop.
  void SetLinearGradient(const TPointF& Start, const TPointF& Stop, TAlphaColor Color1, TAlphaColor Color2);

 private:
  TBrushKind FKind = TBrushKind::Solid;
  TAlphaColor FColor = TAlphaColors::Black;
  TGradient FGradient;
};

// Dash patterns of strokes, in multiples of the stroke's thickness: dash 3 on
// 1 off, dot 1 on 1 off, and their combinations. A pattern that would need
// more than 100,000 dashes on one path is drawn solid.
enum class TStrokeDash : uint8_t { Solid, Dash, Dot, DashDot, DashDotDot };
enum class TStrokeCap : uint8_t { Flat, Round, Square };
enum class TStrokeJoin : uint8_t { Miter, Round, Bevel };

// What outlines figures and draws lines (TCanvas::GetStroke): a brush with a
// thickness in pixels (0 or less draws nothing), a dash pattern, caps and joins.
// A stroke is centred on the outline it follows.
class TStrokeBrush : public TBrush {
 public:
  TStrokeBrush() = default;
  TStrokeBrush(TBrushKind AKind, TAlphaColor AColor) : TBrush(AKind, AColor) {}

  float GetThickness() const { return FThickness; }
  void SetThickness(float V) { FThickness = V; }
  TStrokeDash GetDash() const { return FDash; }
  void SetDash(TStrokeDash V) { FDash = V; }
  TStrokeCap GetCap() const { return FCap; }
  void SetCap(TStrokeCap V) { FCap = V; }
  TStrokeJoin GetJoin() const { return FJoin; }
  void SetJoin(TStrokeJoin V) { FJoin = V; }

 private:
  float FThickness = 1;
  TStrokeDash FDash = TStrokeDash::Solid;
  TStrokeCap FCap = TStrokeCap::Flat;
  TStrokeJoin FJoin = TStrokeJoin::Miter;
};

enum class TPathPointKind : uint8_t { MoveTo, LineTo, CurveTo, Close };

// One entry of a path. A cubic curve takes three consecutive CurveTo entries:
// the two control points and the end point. Close has no point of its own
// (its Point repeats the figure's start).
struct TPathPoint {
  TPathPointKind Kind = TPathPointKind::MoveTo;
  TPointF Point;
};

// A vector path: figures made of lines and cubic curves, each open or closed.
// Ellipses and arcs are stored as cubic curves (at most a quarter turn each).
class TPathData {
 public:
  // Starts a new figure at P.
  void MoveTo(const TPointF& P);
  // A line from the current point to P; without a current point it starts a
  // figure at P.
  void LineTo(const TPointF& P);
  // A cubic curve from the current point through the control points C1 and C2
  // to P; without a current point a figure starts at C1 first.
  void CurveTo(const TPointF& C1, const TPointF& C2, const TPointF& P);
  // Closes the current figure (nothing when there is none); the next line or
  // curve starts a new figure.
  void ClosePath();

  // Closed figures, each its own figure.
  void AddRectangle(const TRectF& R);
  void AddEllipse(const TRectF& R);
  // A closed polygon; fewer than two points add nothing.
  void AddPolygon(const std::vector<TPointF>& Points);
  // An arc of the ellipse with this centre and these radii, from StartAngle
  // through SweepAngle degrees (negative sweeps run anticlockwise; more than a
  // full turn is limited to one). When a figure is open a line joins its
  // current point to the start of the arc, otherwise the arc starts a figure.
  void AddArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle);

  void Clear() { FPoints.clear(); FFigureOpen = false; }
  bool IsEmpty() const { return FPoints.empty(); }
  int GetCount() const { return static_cast<int>(FPoints.size()); }
  // The Index-th entry; EListError for a bad index.
  const TPathPoint& GetPoint(int Index) const;
  const std::vector<TPathPoint>& GetPoints() const { return FPoints; }
  // The smallest rectangle holding every point (control points included);
  // an empty rectangle at (0, 0) for an empty path.
  TRectF GetBounds() const;
  // True while the last figure is open (lines and curves continue it).
  bool HasOpenFigure() const { return FFigureOpen; }
  // The current point (the end of the last entry); (0, 0) for an empty path.
  TPointF GetLastPoint() const;

 private:
  std::vector<TPathPoint> FPoints;
  TPointF FFigureStart;
  bool FFigureOpen = false;
};

// Draws on a bitmap. The canvas belongs to its bitmap (TBitmap::GetCanvas) and
// lives as long as the bitmap does.
//
// Scenes. BeginScene and EndScene bracket a piece of drawing: the scene keeps
// the fill, the stroke, the antialiasing, the transformation and the clip as
// they were at BeginScene and restores them at the matching EndScene, and the
// pixels are up to date for reading after the outermost EndScene. Scenes nest.
// Drawing outside a scene is allowed as well.
class TCanvas : public TObject {
  ZK_CLASS(TCanvas, TObject)

  explicit TCanvas(TBitmap& ABitmap);
  ~TCanvas() override;

  TBitmap& GetBitmap() const { return *FBitmap; }
  int32_t GetWidth() const;
  int32_t GetHeight() const;

  bool BeginScene();
  // Ends the innermost scene; nothing when no scene is open.
  void EndScene();
  int GetSceneDepth() const { return FSceneDepth; }

  TBrush& GetFill() { return FFill; }
  TStrokeBrush& GetStroke() { return FStroke; }
  // Antialiasing smooths edges (on by default); without it a pixel is
  // covered or not by whether its centre lies inside the figure.
  bool GetAntialiasing() const { return FAntialiasing; }
  void SetAntialiasing(bool V) { FAntialiasing = V; }

  // Saves the fill, stroke, antialiasing, transformation and clip; states nest.
  void SaveState();
  // Restores the last saved state; nothing when none is saved.
  void RestoreState();
  // Moves or scales later drawing (in the current coordinates).
  void Translate(float DX, float DY);
  void Scale(float SX, float SY);
  // Limits later drawing to the rectangle, or to the inside of the path
  // (even-odd), intersected with the current clip. Reset by RestoreState.
  void IntersectClipRect(const TRectF& R);
  void IntersectClipPath(const TPathData& Path);

  // Sets every pixel (Clear) or the pixels of R (ClearRect, in the current
  // coordinates) to Color exactly, without blending and ignoring the clip
  // for Clear.
  void Clear(TAlphaColor Color);
  void ClearRect(const TRectF& R, TAlphaColor Color);

  void FillRect(const TRectF& R, float Opacity = 1);
  void DrawRect(const TRectF& R, float Opacity = 1);
  void FillEllipse(const TRectF& R, float Opacity = 1);
  void DrawEllipse(const TRectF& R, float Opacity = 1);
  // A closed polygon; fewer than two points draw nothing.
  void FillPolygon(const std::vector<TPointF>& Points, float Opacity = 1);
  void DrawPolygon(const std::vector<TPointF>& Points, float Opacity = 1);
  void DrawLine(const TPointF& P1, const TPointF& P2, float Opacity = 1);
  void FillPath(const TPathData& Path, float Opacity = 1);
  void DrawPath(const TPathData& Path, float Opacity = 1);

 private:
  friend class TBitmap;
  struct TState {
    TBrush Fill;
    TStrokeBrush Stroke;
    bool Antialiasing;
  };
  // The bitmap replaced its surface: the drawing context is made anew.
  void SurfaceChanged();
  void ReleaseContext();
  // False when the canvas cannot draw (no context) or Path holds a point that
  // is not finite; otherwise the path is set on the context.
  bool PreparePath(const TPathData& Path);
  bool ApplyBrush(const TBrush& Brush, float Opacity);
  bool ApplyStroke(float Opacity, double PathLength);
  void FillCurrent(const TPathData& Path, float Opacity);
  void StrokeCurrent(const TPathData& Path, float Opacity);

  TBitmap* FBitmap;
  cairo_t* FContext = nullptr;
  int FSceneDepth = 0;
  std::vector<int> FSceneStates;  // saved-state depth at each open scene
  std::vector<TState> FStates;
  TBrush FFill{TBrushKind::Solid, TAlphaColors::White};
  TStrokeBrush FStroke{TBrushKind::Solid, TAlphaColors::Black};
  bool FAntialiasing = true;
};

}  // namespace zk
