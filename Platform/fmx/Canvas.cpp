/*
 * Turns figures into Cairo calls on the surface of a bitmap. A figure is first collected as a list
 * of path entries; PreparePath then replays that list onto the Cairo context, while ApplyBrush or
 * ApplyStroke sets the colour and line settings, and FillCurrent or StrokeCurrent joins the two
 * and paints. The context comes from SurfaceChanged, which must run again whenever the bitmap gets
 * another surface. While there is no context, the drawing calls that need one do nothing. Fill,
 * stroke and antialiasing live in the canvas, transformation and clip live in Cairo, and SaveState
 * and RestoreState keep both stacks in step.
 */
#include "fmx/Canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "fmx/Bitmap.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Beyond this the rasteriser's 24.8 fixed point numbers would wrap around.
constexpr float kMaxCoord = 4000000.0f;

float ClampCoord(float V) { return std::clamp(V, -kMaxCoord, kMaxCoord); }

// The test is written as a negated comparison because every comparison with NaN is false, so NaN
// ends up at 0 along with the negative values.
double ClampOpacity(float Opacity) {
  if (!(Opacity > 0)) return 0;  // NaN too
  return Opacity >= 1 ? 1.0 : static_cast<double>(Opacity);
}

bool IsFinitePoint(const TPointF& P) { return std::isfinite(P.X) && std::isfinite(P.Y); }

// Cairo takes colour channels as doubles from 0 to 1 and not premultiplied: 255 gives 1.0 and 128
// gives about 0.502.
double Channel(uint8_t V) { return V / 255.0; }

}  // namespace

// ---- TBrush ----------------------------------------------------------------

void TBrush::SetLinearGradient(const TPointF& Start, const TPointF& Stop, TAlphaColor Color1, TAlphaColor Color2) {
  // FColor is left alone, so setting the kind back to Solid brings the earlier colour back.
  FKind = TBrushKind::Gradient;
  FGradient.StartPoint = Start;
  FGradient.StopPoint = Stop;
  FGradient.Stops = {{0.0f, Color1}, {1.0f, Color2}};
}

// ---- TPathData -------------------------------------------------------------

void TPathData::MoveTo(const TPointF& P) {
  FPoints.push_back({TPathPointKind::MoveTo, P});
  FFigureStart = P;
  FFigureOpen = true;
}

void TPathData::LineTo(const TPointF& P) {
  // After ClosePath the next line does not continue from the closed figure: LineTo(5, 5) then adds
  // a single MoveTo entry at (5, 5) and no line.
  if (!FFigureOpen) {
    MoveTo(P);
    return;
  }
  FPoints.push_back({TPathPointKind::LineTo, P});
}

void TPathData::CurveTo(const TPointF& C1, const TPointF& C2, const TPointF& P) {
  if (!FFigureOpen) MoveTo(C1);
  FPoints.push_back({TPathPointKind::CurveTo, C1});
  FPoints.push_back({TPathPointKind::CurveTo, C2});
  FPoints.push_back({TPathPointKind::CurveTo, P});
}

// The start point is stored in the Close entry so that GetLastPoint returns the right current
// point and PathLengthBound counts the closing edge without a special case. A second call in a row
// adds nothing.
void TPathData::ClosePath() {
  if (!FFigureOpen) return;
  FPoints.push_back({TPathPointKind::Close, FFigureStart});
  FFigureOpen = false;
}

void TPathData::AddRectangle(const TRectF& R) {
  MoveTo({R.Left, R.Top});
  LineTo({R.Right, R.Top});
  LineTo({R.Right, R.Bottom});
  LineTo({R.Left, R.Bottom});
  ClosePath();
}

void TPathData::AddEllipse(const TRectF& R) {
  FFigureOpen = false;  // the ellipse is a figure of its own
  const TPointF c = R.CenterPoint();
  // A full turn gives one MoveTo, four curves of three entries each and the Close, 14 entries in
  // all, starting at the rightmost point.
  AddArc(c, {R.Width() / 2, R.Height() / 2}, 0, 360);
  ClosePath();
}

void TPathData::AddPolygon(const std::vector<TPointF>& Points) {
  // This also protects the access to Points[0]. Two points pass and make a line that runs out and
  // back, which has an outline but no area to fill.
  if (Points.size() < 2) return;
  MoveTo(Points[0]);
  for (size_t i = 1; i < Points.size(); ++i) LineTo(Points[i]);
  ClosePath();
}

// The sweep is cut into equal segments, each stored as three CurveTo entries. A sweep of 100
// degrees gives 1.11 quarter turns, so two segments of 50 degrees. Subtracting 1e-9 before
// rounding up keeps rounding noise from splitting an exact quarter turn in two, and the minimum of
// 1 keeps the division valid for a sweep of 0.
void TPathData::AddArc(const TPointF& Center, const TPointF& Radius, float StartAngle, float SweepAngle) {
  if (!std::isfinite(StartAngle) || !std::isfinite(SweepAngle)) return;
  const double sweep = std::clamp(static_cast<double>(SweepAngle), -360.0, 360.0);
  const double a0 = StartAngle * kPi / 180.0;
  const double total = sweep * kPi / 180.0;
  const double cx = Center.X, cy = Center.Y, rx = Radius.X, ry = Radius.Y;
  auto at = [&](double a) {
    return TPointF(static_cast<float>(cx + rx * std::cos(a)), static_cast<float>(cy + ry * std::sin(a)));
  };
  const TPointF start = at(a0);
  if (FFigureOpen) LineTo(start); else MoveTo(start);
  // Cubic segments of at most a quarter turn: the control points lie on the
  // tangents at k = 4/3 tan(segment / 4) of the radius.
  const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(total) / (kPi / 2) - 1e-9)));
  const double step = total / segments;
  // For a quarter turn k is about 0.5523. A negative sweep makes step and k negative, which turns
  // the control points to the other side, so the same formulas serve both directions.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = a0;
  for (int i = 0; i < segments; ++i) {
    const double b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const TPointF c1(static_cast<float>(cx + rx * (ca - k * sa)), static_cast<float>(cy + ry * (sa + k * ca)));
    const TPointF c2(static_cast<float>(cx + rx * (cb + k * sb)), static_cast<float>(cy + ry * (sb - k * cb)));
    FPoints.push_back({TPathPointKind::CurveTo, c1});
    FPoints.push_back({TPathPointKind::CurveTo, c2});
    FPoints.push_back({TPathPointKind::CurveTo, at(b)});
    a = b;
  }
}

const TPathPoint& TPathData::GetPoint(int Index) const {
  // The check comes before the cast, since a negative index would become a huge unsigned one. The
  // returned reference holds only until the path is changed.
  if (Index < 0 || Index >= GetCount())
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
  return FPoints[static_cast<size_t>(Index)];
}

TRectF TPathData::GetBounds() const {
  if (FPoints.empty()) return {};
  // Starting from the first point rather than from zero keeps the origin out of the result: a path
  // around (100, 100) must not stretch to (0, 0). A curve lies within the hull of its control
  // points, so the rectangle contains it but can be larger than the visible shape.
  TRectF r(FPoints[0].Point.X, FPoints[0].Point.Y, FPoints[0].Point.X, FPoints[0].Point.Y);
  for (const TPathPoint& p : FPoints) {
    r.Left = std::min(r.Left, p.Point.X);
    r.Top = std::min(r.Top, p.Point.Y);
    r.Right = std::max(r.Right, p.Point.X);
    r.Bottom = std::max(r.Bottom, p.Point.Y);
  }
  return r;
}

TPointF TPathData::GetLastPoint() const { return FPoints.empty() ? TPointF() : FPoints.back().Point; }

// ---- TCanvas ---------------------------------------------------------------

TCanvas::TCanvas(TBitmap& ABitmap) : FBitmap(&ABitmap) { SurfaceChanged(); }

TCanvas::~TCanvas() { ReleaseContext(); }

int32_t TCanvas::GetWidth() const { return FBitmap->GetWidth(); }
int32_t TCanvas::GetHeight() const { return FBitmap->GetHeight(); }

// Drops every saved state and open scene along with the context, because the saved Cairo states go
// with it. An EndScene that arrives later finds depth 0 and does nothing. The current fill, stroke
// and antialiasing are kept.
void TCanvas::ReleaseContext() {
  if (FContext) cairo_destroy(FContext);
  FContext = nullptr;
  FStates.clear();
  FSceneStates.clear();
  FSceneDepth = 0;
}

void TCanvas::SurfaceChanged() {
  ReleaseContext();
  if (cairo_surface_t* s = FBitmap->GetSurface()) {
    cairo_t* cr = cairo_create(s);
    // cairo_create reports failure through the status of the object it returns, not through a null
    // pointer, so the failed context must still be destroyed. FContext then stays null.
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(cr);
      return;
    }
    // The fill rule belongs to the context and nothing here changes it later, so setting it once
    // covers fills and clips alike.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    FContext = cr;
  }
}

bool TCanvas::BeginScene() {
  // The depth is recorded before SaveState adds the scene's own entry, so EndScene can unwind that
  // entry too.
  FSceneStates.push_back(static_cast<int>(FStates.size()));
  SaveState();
  ++FSceneDepth;
  return true;
}

void TCanvas::EndScene() {
  // This guards the call to back() on an empty list.
  if (FSceneDepth == 0) return;
  const size_t target = static_cast<size_t>(FSceneStates.back());
  // The scene must be taken off before the loop. With scenes at depths 0 and 2 and three states
  // saved, RestoreState would otherwise see 3 <= 2 + 1, refuse to restore, and the loop would
  // never end. After the pop it compares with the outer scene, 3 <= 0 + 1 is false, and the state
  // is restored.
  FSceneStates.pop_back();
  while (FStates.size() > target) RestoreState();
  if (--FSceneDepth == 0) FBitmap->Flush();
}

void TCanvas::SaveState() {
  // One cairo_save goes with each entry of FStates. RestoreState relies on this pairing, and
  // ReleaseContext clears both sides together.
  FStates.push_back({FFill, FStroke, FAntialiasing});
  if (FContext) cairo_save(FContext);
}

void TCanvas::RestoreState() {
  if (FStates.empty()) return;
  // A scene's own state is restored by EndScene only.
  if (!FSceneStates.empty() && FStates.size() <= static_cast<size_t>(FSceneStates.back()) + 1) return;
  // s refers into FStates, so its fields must be copied out before pop_back.
  const TState& s = FStates.back();
  FFill = s.Fill;
  FStroke = s.Stroke;
  FAntialiasing = s.Antialiasing;
  FStates.pop_back();
  if (FContext) cairo_restore(FContext);
}

void TCanvas::Translate(float DX, float DY) {
  if (FContext && std::isfinite(DX) && std::isfinite(DY)) cairo_translate(FContext, ClampCoord(DX), ClampCoord(DY));
}

// A singular matrix puts a Cairo context into an error state that later calls do not clear, which
// would stop all further drawing; such a call is therefore skipped. Negative factors are accepted
// and mirror the drawing.
void TCanvas::Scale(float SX, float SY) {
  // A zero or non-finite scale would make the transformation singular.
  if (FContext && std::isfinite(SX) && std::isfinite(SY) && SX != 0 && SY != 0) cairo_scale(FContext, SX, SY);
}

void TCanvas::IntersectClipRect(const TRectF& R) {
  TPathData p;
  p.AddRectangle(R);
  IntersectClipPath(p);
}

void TCanvas::IntersectClipPath(const TPathData& Path) {
  if (!FContext) return;
  // The context was checked above, so false here means a point that is not finite. Clipping to an
  // empty path leaves an empty clip area until an earlier state is restored; an empty Path has the
  // same effect.
  if (!PreparePath(Path)) cairo_new_path(FContext);  // nothing stays drawable
  cairo_set_antialias(FContext, FAntialiasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(FContext);
}

// Goes straight to the bitmap, so neither the transformation nor the clip applies and no context
// is needed.
void TCanvas::Clear(TAlphaColor Color) { FBitmap->Clear(Color); }

void TCanvas::ClearRect(const TRectF& R, TAlphaColor Color) {
  if (!FContext) return;
  TPathData p;
  p.AddRectangle(R);
  if (!PreparePath(p)) return;
  // Saving around the fill keeps the operator, colour and antialiasing set here from leaking into
  // later drawing. The current path is not part of what Cairo saves, so the one just prepared
  // remains available.
  cairo_save(FContext);
  // SOURCE replaces pixels instead of blending, so a Color of 0 makes the area transparent.
  // Antialiasing is off because partly covered edge pixels would otherwise mix old and new
  // colours.
  cairo_set_operator(FContext, CAIRO_OPERATOR_SOURCE);
  cairo_set_antialias(FContext, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(FContext, Channel(TAlphaColorRec::R(Color)), Channel(TAlphaColorRec::G(Color)),
                        Channel(TAlphaColorRec::B(Color)), Channel(TAlphaColorRec::A(Color)));
  cairo_fill(FContext);
  cairo_restore(FContext);
}

bool TCanvas::PreparePath(const TPathData& Path) {
  if (!FContext) return false;
  const std::vector<TPathPoint>& pts = Path.GetPoints();
  // All points are checked before the context is touched, so a bad point late in the list cannot
  // leave half a figure behind.
  for (const TPathPoint& p : pts)
    if (!IsFinitePoint(p.Point)) return false;
  cairo_new_path(FContext);
  for (size_t i = 0; i < pts.size(); ++i) {
    const TPointF& p = pts[i].Point;
    switch (pts[i].Kind) {
      case TPathPointKind::MoveTo: cairo_move_to(FContext, ClampCoord(p.X), ClampCoord(p.Y)); break;
      case TPathPointKind::LineTo: cairo_line_to(FContext, ClampCoord(p.X), ClampCoord(p.Y)); break;
      case TPathPointKind::CurveTo:
        // A curve uses this entry and the two after it; i moves on by 2 here and by 1 in the loop.
        // An entry without two CurveTo followers becomes a line, so nothing is read past the end
        // of the list.
        if (i + 2 < pts.size() && pts[i + 1].Kind == TPathPointKind::CurveTo &&
            pts[i + 2].Kind == TPathPointKind::CurveTo) {
          const TPointF& c2 = pts[i + 1].Point;
          const TPointF& e = pts[i + 2].Point;
          cairo_curve_to(FContext, ClampCoord(p.X), ClampCoord(p.Y), ClampCoord(c2.X), ClampCoord(c2.Y),
                         ClampCoord(e.X), ClampCoord(e.Y));
          i += 2;
        } else {
          cairo_line_to(FContext, ClampCoord(p.X), ClampCoord(p.Y));
        }
        break;
      case TPathPointKind::Close: cairo_close_path(FContext); break;
    }
  }
  return true;
}

// Makes the brush the source of the context; false means there is nothing to paint and the caller
// must skip the drawing. FContext is used unchecked, so callers test it first.
bool TCanvas::ApplyBrush(const TBrush& Brush, float Opacity) {
  const double op = ClampOpacity(Opacity);
  if (op <= 0) return false;
  switch (Brush.GetKind()) {
    case TBrushKind::None: return false;
    case TBrushKind::Solid: {
      const TAlphaColor c = Brush.GetColor();
      // Brush alpha and opacity multiply: alpha 128 at opacity 0.5 paints with about 0.25.
      const double a = Channel(TAlphaColorRec::A(c)) * op;
      if (a <= 0) return false;
      cairo_set_source_rgba(FContext, Channel(TAlphaColorRec::R(c)), Channel(TAlphaColorRec::G(c)),
                            Channel(TAlphaColorRec::B(c)), a);
      return true;
    }
    case TBrushKind::Gradient: {
      const TGradient& g = Brush.GetGradient();
      if (g.Stops.empty() || !IsFinitePoint(g.StartPoint) || !IsFinitePoint(g.StopPoint)) return false;
      cairo_pattern_t* pat = cairo_pattern_create_linear(ClampCoord(g.StartPoint.X), ClampCoord(g.StartPoint.Y),
                                                         ClampCoord(g.StopPoint.X), ClampCoord(g.StopPoint.Y));
      for (const TGradientStop& s : g.Stops) {
        // Offsets outside 0..1 are clamped, and one that is not finite counts as 0.
        const double offset = std::isfinite(s.Offset) ? std::clamp(static_cast<double>(s.Offset), 0.0, 1.0) : 0.0;
        cairo_pattern_add_color_stop_rgba(pat, offset, Channel(TAlphaColorRec::R(s.Color)),
                                          Channel(TAlphaColorRec::G(s.Color)), Channel(TAlphaColorRec::B(s.Color)),
                                          Channel(TAlphaColorRec::A(s.Color)) * op);
      }
      cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
      cairo_set_source(FContext, pat);
      // The context holds its own reference to the pattern after cairo_set_source, so only the
      // local one is released here.
      cairo_pattern_destroy(pat);
      return true;
    }
  }
  return false;
}

namespace {

// An upper bound of the length of a path (curves count their control polygon).
double PathLengthBound(const TPathData& Path) {
  double len = 0;
  TPointF prev;
  bool has = false;
  for (const TPathPoint& p : Path.GetPoints()) {
    const TPointF q(ClampCoord(p.Point.X), ClampCoord(p.Point.Y));
    // A MoveTo adds no length but still becomes the previous point. A 10 x 10 rectangle counts 40,
    // its closing edge included.
    if (has && p.Kind != TPathPointKind::MoveTo) len += std::hypot(double(q.X) - prev.X, double(q.Y) - prev.Y);
    prev = q;
    has = true;
  }
  return len;
}

}  // namespace

// Requires a context, like ApplyBrush. Line settings stay on the context between strokes, so each
// one is set again on every successful call.
bool TCanvas::ApplyStroke(float Opacity, double PathLength) {
  const double w = FStroke.GetThickness();
  if (!std::isfinite(w) || w <= 0) return false;
  if (!ApplyBrush(FStroke, Opacity)) return false;
  const double width = std::min(w, 100000.0);
  cairo_set_line_width(FContext, width);
  // The numbers alternate between on and off lengths, in multiples of the thickness.
  static const double dash[] = {3, 1};
  static const double dot[] = {1, 1};
  static const double dashDot[] = {3, 1, 1, 1};
  static const double dashDotDot[] = {3, 1, 1, 1, 1, 1};
  const double* pattern = nullptr;
  int count = 0;
  // A pattern would need more than this many dashes on one path: far too fine
  // to see, and slow to build, so the stroke is drawn solid.
  constexpr double kMaxDashes = 100000;
  // Two thicknesses are the shortest on and off pair, that of Dot. At width 1 a path of 300,000
  // gives 150,000 and is drawn solid; at width 2 it gives 75,000 and keeps its dashes. The
  // thickness check above rules out a division by zero.
  const bool tooFine = PathLength / (width * 2) > kMaxDashes;
  switch (tooFine ? TStrokeDash::Solid : FStroke.GetDash()) {
    case TStrokeDash::Solid: break;
    case TStrokeDash::Dash: pattern = dash; count = 2; break;
    case TStrokeDash::Dot: pattern = dot; count = 2; break;
    case TStrokeDash::DashDot: pattern = dashDot; count = 4; break;
    case TStrokeDash::DashDotDot: pattern = dashDotDot; count = 6; break;
  }
  if (pattern) {
    double scaled[6];
    // Cairo expects lengths, not multiples: Dash at thickness 2 becomes 6 on and 2 off.
    for (int i = 0; i < count; ++i) scaled[i] = pattern[i] * width;
    cairo_set_dash(FContext, scaled, count, 0);
  } else {
    // Without this a solid stroke would inherit the dashes of the stroke before it.
    cairo_set_dash(FContext, nullptr, 0, 0);
  }
  switch (FStroke.GetCap()) {
    case TStrokeCap::Flat: cairo_set_line_cap(FContext, CAIRO_LINE_CAP_BUTT); break;
    case TStrokeCap::Round: cairo_set_line_cap(FContext, CAIRO_LINE_CAP_ROUND); break;
    case TStrokeCap::Square: cairo_set_line_cap(FContext, CAIRO_LINE_CAP_SQUARE); break;
  }
  switch (FStroke.GetJoin()) {
    case TStrokeJoin::Miter: cairo_set_line_join(FContext, CAIRO_LINE_JOIN_MITER); break;
    case TStrokeJoin::Round: cairo_set_line_join(FContext, CAIRO_LINE_JOIN_ROUND); break;
    case TStrokeJoin::Bevel: cairo_set_line_join(FContext, CAIRO_LINE_JOIN_BEVEL); break;
  }
  return true;
}

void TCanvas::FillCurrent(const TPathData& Path, float Opacity) {
  if (!FContext || Path.IsEmpty()) return;
  if (!ApplyBrush(FFill, Opacity)) return;
  if (!PreparePath(Path)) return;
  // SetAntialiasing changes only the field, so the setting is handed to Cairo at each drawing
  // call. cairo_fill then uses up the path, leaving none for the next figure.
  cairo_set_antialias(FContext, FAntialiasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_fill(FContext);
}

void TCanvas::StrokeCurrent(const TPathData& Path, float Opacity) {
  if (!FContext || Path.IsEmpty()) return;
  // The length matters only for dash patterns, so a solid stroke passes 0 and saves the walk over
  // the path.
  if (!ApplyStroke(Opacity, FStroke.GetDash() == TStrokeDash::Solid ? 0 : PathLengthBound(Path))) return;
  if (!PreparePath(Path)) return;
  cairo_set_antialias(FContext, FAntialiasing ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_stroke(FContext);
}

// Like the other shape calls below, this builds a temporary path, so the checks on brush, opacity
// and coordinates stay in FillCurrent and StrokeCurrent.
void TCanvas::FillRect(const TRectF& R, float Opacity) {
  TPathData p;
  p.AddRectangle(R);
  FillCurrent(p, Opacity);
}

void TCanvas::DrawRect(const TRectF& R, float Opacity) {
  TPathData p;
  p.AddRectangle(R);
  StrokeCurrent(p, Opacity);
}

void TCanvas::FillEllipse(const TRectF& R, float Opacity) {
  TPathData p;
  p.AddEllipse(R);
  FillCurrent(p, Opacity);
}

void TCanvas::DrawEllipse(const TRectF& R, float Opacity) {
  TPathData p;
  p.AddEllipse(R);
  StrokeCurrent(p, Opacity);
}

void TCanvas::FillPolygon(const std::vector<TPointF>& Points, float Opacity) {
  TPathData p;
  p.AddPolygon(Points);
  FillCurrent(p, Opacity);
}

void TCanvas::DrawPolygon(const std::vector<TPointF>& Points, float Opacity) {
  TPathData p;
  p.AddPolygon(Points);
  StrokeCurrent(p, Opacity);
}

// The figure stays open, so the stroke's caps apply at both ends. The stroke is centred on the
// line: at thickness 1, a horizontal line at y = 10 covers 9.5 to 10.5, half of two pixel rows,
// while y = 10.5 fills exactly one row.
void TCanvas::DrawLine(const TPointF& P1, const TPointF& P2, float Opacity) {
  TPathData p;
  p.MoveTo(P1);
  p.LineTo(P2);
  StrokeCurrent(p, Opacity);
}

void TCanvas::FillPath(const TPathData& Path, float Opacity) { FillCurrent(Path, Opacity); }
void TCanvas::DrawPath(const TPathData& Path, float Opacity) { StrokeCurrent(Path, Opacity); }

}  // namespace zk
