/*
 * Turns a shape ordinal and a few parameters into drawing calls on a graphic interface, and holds
 * the same parameters as a streamable object. Each DrawShape call builds one TShapeFrame, which
 * derives centre and radii from the rectangle, and its Draw method picks a routine per shape.
 * Those routines fill the shared point list Pts and send it out as a polygon, or gather several
 * figures between BeginPath and FinishPath. Some steps change the frame's working angle and radii,
 * so a frame serves a single drawing and the order of steps inside it matters.
 */
#include "visualizers/fmxZKReportShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rtl/PropertyStream.h"

namespace zk {

// The position in the list is the ordinal, so an entry must stay at the index of its enum value;
// swapping two would make streamed names select the wrong shape. The list is built on the first
// call, and the returned reference stays valid afterwards.
const std::vector<UnicodeString>& GetZKReportShapeNames() {
  static const std::vector<UnicodeString> names = {
      u"zkrshCircle",          u"zkrshPolygon",          u"zkrshStar",           u"zkrshRoughGear",
      u"zkrshBluntPointStar",  u"zkrshArrow1",           u"zkrshArrow2",         u"zkrshRing",
      u"zkrshPolygonInCircle", u"zkrshStarInCircle",     u"zkrshStarInPolygon",  u"zkrshSquare",
      u"zkrshStopRect",        u"zkrshNo",               u"zkrshCheck",          u"zkrshEmoticonSmile",
      u"zkrshEmoticonLaugh",   u"zkrshEmoticonStraight", u"zkrshEmoticonSad",    u"zkrshEmoticonShout",
      u"zkrshEmoticonWink",    u"zkrshFlag",             u"zkrshMan1",           u"zkrshWoman1",
      u"zkrshMan2",            u"zkrshWoman2"};
  return names;
}

// ---- TZKReportShapeProperties -------------------------------------------------------------

void TZKReportShapeProperties::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKReportShapeProperties>(Source)) {
    // Without this exit, assigning an object to itself would still notify when its start angle is
    // NaN, because SetStartAngle sees a NaN as a change.
    if (s == this) return;
    SetPointCount(s->FPointCount);
    SetMiddlePercent(s->FMiddlePercent);
    SetStartAngle(s->FStartAngle);
    SetShape(s->FShape);
    return;
  }
  TPersistent::Assign(Source);
}

// The field is written before PropChanged runs, so an override already reads the new value. The
// other setters follow the same pattern.
void TZKReportShapeProperties::SetShape(TZKReportShape Value) {
  if (Value == FShape) return;
  FShape = Value;
  PropChanged();
}

void TZKReportShapeProperties::SetPointCount(int32_t Value) {
  if (Value == FPointCount) return;
  FPointCount = Value;
  PropChanged();
}

void TZKReportShapeProperties::SetMiddlePercent(int32_t Value) {
  if (Value == FMiddlePercent) return;
  FMiddlePercent = Value;
  PropChanged();
}

void TZKReportShapeProperties::SetStartAngle(double Value) {
  // Exact comparison; a NaN never equals itself and is therefore always stored.
  if (Value == FStartAngle) return;
  FStartAngle = Value;
  PropChanged();
}

// The sign does not matter: -45 is streamed and 1e-9 is not. A NaN fails the comparison and is not
// streamed either.
bool TZKReportShapeProperties::StoreStartAngle() const { return std::fabs(FStartAngle) > 1e-8; }

// The defaults given here are the constants that also initialise the fields, so a new object
// already has them. Change both together.
ZK_PUBLISHED_PROPERTIES(TZKReportShapeProperties, P) {
  P.Enumeration(u"Shape", &TZKReportShapeProperties::GetShape, &TZKReportShapeProperties::SetShape,
                GetZKReportShapeNames())
      .Default(static_cast<int>(zkrshCircle));
  P.Integer(u"PointCount", &TZKReportShapeProperties::GetPointCount, &TZKReportShapeProperties::SetPointCount)
      .Default(TZKReportShapeProperties::DefaultPointCount);
  P.Integer(u"MiddlePercent", &TZKReportShapeProperties::GetMiddlePercent,
            &TZKReportShapeProperties::SetMiddlePercent)
      .Default(TZKReportShapeProperties::DefaultMiddlePercent);
  P.Float(u"StartAngle", &TZKReportShapeProperties::GetStartAngle, &TZKReportShapeProperties::SetStartAngle)
      .NoDefault()
      .Stored(&TZKReportShapeProperties::StoreStartAngle);
}

// ---- DrawShape ---------------------------------------------------------------------------------

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Sqrt2 = std::numbers::sqrt2;

// Inner radii closer to 0 than this count as 0.
constexpr float RadiusEpsilon = 0.001f;

bool NearZero(float V) { return std::fabs(V) <= RadiusEpsilon; }

// Restores the brush saved at construction when the scope ends, also on an
// exception of the drawing calls in between.
class TSavedBrush {
 public:
  TSavedBrush(TZKGraphicInterface& GI, TZKFMXCanvas* W) : FGI(GI), FW(W) { FGI.SaveBrush(FW); }
  ~TSavedBrush() {
    // A destructor that throws while another exception is unwinding ends the program, so an error
    // from RestoreBrush is swallowed here.
    try {
      FGI.RestoreBrush(FW);
    } catch (...) {
    }
  }
  // A copy would restore the same saved brush a second time.
  TSavedBrush(const TSavedBrush&) = delete;
  TSavedBrush& operator=(const TSavedBrush&) = delete;

 private:
  TZKGraphicInterface& FGI;
  TZKFMXCanvas* FW;
};

// The values one drawing works on, and its internal routines.
class TShapeFrame {
 public:
  // MiddlePercent is limited before GetShapeRadii runs, because that reads MP. PointCount is only
  // capped from above: zero and negative counts pass through, and each routine that divides by N
  // must first reject values below 3.
  TShapeFrame(TZKGraphicInterface& GI, TZKFMXCanvas* W, const TRectF& R, int32_t MiddlePercent, int32_t PointCount,
              double StartAngle)
      : GI(GI), W(W), R(R), MP(std::clamp(MiddlePercent, 0, 100)),
        N(std::min(PointCount, ZKReportShapeMaxPointCount)), StartAngle(StartAngle) {
    GetShapeRadii();
    a = StartAngle * Pi / 180.0;
  }

  void Draw(TZKReportShape Shape);

 private:
  TZKGraphicInterface& GI;
  TZKFMXCanvas* W;
  TRectF R;
  int32_t MP;
  int32_t N;
  double StartAngle;

  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float Wd = 0, Ht = 0;  // width and height of R
  float cx = 0, cy = 0, rx = 0, ry = 0, irx = 0, iry = 0;
  float p = 0;  // MiddlePercent / 100
  // Start angle in radians, as a working copy: MakeStarPoints advances it and StopOrNo may replace
  // it, while StartAngle keeps the caller's degrees.
  double a = 0;
  std::vector<TPointF> Pts;

  // rx, ry, irx, iry, cx, cy from R and MiddlePercent.
  void GetShapeRadii() {
    x0 = R.Left;
    y0 = R.Top;
    x1 = R.Right;
    y1 = R.Bottom;
    Wd = x1 - x0;
    Ht = y1 - y0;
    cx = x0 + Wd / 2;
    cy = y0 + Ht / 2;
    // Radii are cut to whole pixels but the centre is not: a width of 101 gives cx = x0 + 50.5 and
    // rx = 50. A rectangle less than 2 pixels wide gives rx = 0 and therefore irx = 0, which the
    // guards in the shape routines catch.
    rx = std::trunc(Wd / 2);
    ry = std::trunc(Ht / 2);
    p = static_cast<float>(MP) / 100.0f;
    irx = static_cast<float>(MP) * rx / 100.0f;
    iry = static_cast<float>(MP) * ry / 100.0f;
  }

  // The shape point at angle Phi (radians, 0 straight above the centre,
  // clockwise on the screen) on the ellipse of radii Rx, Ry.
  TPointF S(double Phi, double Rx, double Ry) const {
    // Y grows downwards, so the cosine is subtracted. An angle of Pi / 2 gives (cx + Rx, cy), the
    // point to the right of the centre.
    return {static_cast<float>(cx + Rx * std::sin(Phi)), static_cast<float>(cy - Ry * std::cos(Phi))};
  }
  TPointF C(double Phi, double Rho) const { return S(Phi, Rho, Rho); }

  // Needs N of at least 3, checked by the callers. With N = 4 and a = 0 the corners lie above,
  // right of, below and left of the centre, which makes a diamond.
  void MakePolygonPoints(float Rx, float Ry) {
    Pts.clear();
    const double s = 2 * Pi / N;
    for (int32_t i = 0; i < N; ++i) Pts.push_back(S(a + i * s, Rx, Ry));
  }

  // Outer points on rx, ry, inner ones on irx, iry halfway between; leaves a
  // increased by half a step.
  void MakeStarPoints() {
    // Gives 2 * N points, outer and inner in turn. With N = 5 the outer ones are 72 degrees apart
    // and the first inner one lies at 36 degrees.
    Pts.clear();
    const double s = 2 * Pi / N;
    for (int32_t i = 0; i < N; ++i) {
      Pts.push_back(S(a + i * s, rx, ry));
      Pts.push_back(S(a + s / 2 + i * s, irx, iry));
    }
    a += s / 2;
  }

  // Moves the points so that their bounding box is centred in R.
  void CenterShapePoints() {
    if (Pts.empty()) return;
    float minX = Pts[0].X, maxX = Pts[0].X, minY = Pts[0].Y, maxY = Pts[0].Y;
    for (const TPointF& q : Pts) {
      minX = std::min(minX, q.X);
      maxX = std::max(maxX, q.X);
      minY = std::min(minY, q.Y);
      maxY = std::max(maxY, q.Y);
    }
    // Half the difference between the free space on the right and on the left. In R from 0 to 100,
    // points from 10 to 70 give ((100 - 70) - (10 - 0)) / 2 = 10 and end up from 20 to 80.
    const float dx = ((x1 - maxX) - (minX - x0)) / 2;
    const float dy = ((y1 - maxY) - (minY - y0)) / 2;
    for (TPointF& q : Pts) q.Offset(dx, dy);
  }

  // R shrunk about its centre by the factor p.
  TRectF Shrunk() const { return {cx + (x0 - cx) * p, cy + (y0 - cy) * p, cx + (x1 - cx) * p, cy + (y1 - cy) * p}; }

  void BeginPath() { GI.BeginPath(W); }
  void FinishPath() {
    GI.EndPath(W);
    GI.DrawPath(W, true, true);
  }

  // Reduces rx and ry by one pixel each (when above 1) for the star holes;
  // true when both stay above the inner-radius limit.
  bool ReduceRadii() {
    // Keeps the star's tips one pixel inside the figure around it. The change lasts for the rest
    // of the frame's life and leaves irx and iry alone; a radius of 1 stays 1 rather than
    // vanishing.
    if (rx > 1) rx -= 1;
    if (ry > 1) ry -= 1;
    return rx > RadiusEpsilon && ry > RadiusEpsilon;
  }

  void Gear(int PerTooth, int OuterPerTooth);
  void Arrow(bool RightAngledHead);
  void StopOrNo(bool No);
  void Check();
  void Face(TZKReportShape Shape);
  void Flag();
  void Figure(TZKReportShape Shape);
};

// Gears and blunt stars: PerTooth points per tooth, the first OuterPerTooth
// of them on the outer radii.
void TShapeFrame::Gear(int PerTooth, int OuterPerTooth) {
  if (N < 3 || NearZero(irx) || NearZero(iry)) return;
  const int32_t count = PerTooth * N;
  // The angles start half a step early so that the flat tip of the first tooth is centred on the
  // start angle. With N = 5 and 4 points per tooth, s is 18 degrees and the first tip runs from -9
  // to +9 degrees.
  const double s = 2 * Pi / count;
  Pts.clear();
  for (int32_t i = 0; i < count; ++i) {
    const bool outer = i % PerTooth < OuterPerTooth;
    Pts.push_back(S(a - s / 2 + i * s, outer ? rx : irx, outer ? ry : iry));
  }
  GI.Polygon(W, Pts);
}

void TShapeFrame::Arrow(bool RightAngledHead) {
  // A non-zero irx also means a non-zero rx, on which the divisions by rx below rely.
  if (NearZero(irx) || NearZero(iry)) return;
  const double b = a + Pi;
  const double h = Pi / 2;
  // The arcsine of irx / rx: the tail corners at b - t and b + t on the circle of radius rx lie
  // exactly irx from the axis, so the shaft has parallel sides. At 50 per cent t is 30 degrees.
  // The clamp keeps a rounded quotient inside the range of acos.
  const double t = Pi / 2 - std::acos(std::clamp(static_cast<double>(irx) / rx, -1.0, 1.0));
  Pts.clear();
  if (!RightAngledHead) {
    // Tip, head corner, shaft joint, the two tail corners, then the other side in reverse. The
    // base of the head passes through the centre.
    Pts = {C(a, rx), C(a + h, rx), C(a + h, irx), C(b - t, rx), C(b + t, rx), C(a - h, irx), C(a - h, rx)};
  } else {
    const double q = Pi / 4;
    // The head's edges leave the tip at 45 degrees to the axis. With rx = 100, irx = 30 and no
    // rotation, p1 is 70 right of the centre and 30 above it, and the shaft joint is 30 right and
    // 30 above, so the base of the head is a straight line.
    const double d = Sqrt2 * (static_cast<double>(rx) - irx);
    const double e = Sqrt2 * irx;
    const TPointF p0 = C(a, rx);
    const TPointF p1(static_cast<float>(p0.X + d * std::sin(b - q)), static_cast<float>(p0.Y - d * std::cos(b - q)));
    const TPointF p6(static_cast<float>(p0.X + d * std::sin(b + q)), static_cast<float>(p0.Y - d * std::cos(b + q)));
    Pts = {p0, p1, C(a + q, e), C(b - t, rx), C(b + t, rx), C(a - q, e), p6};
  }
  // The arrow is built and rotated on a circle of radius rx and only then stretched vertically, so
  // its angles are exact only when rx equals ry.
  if (rx != ry)
    for (TPointF& q : Pts) q.Y = static_cast<float>(cy + (static_cast<double>(q.Y) - cy) * ry / rx);
  GI.Polygon(W, Pts);
}

void TShapeFrame::StopOrNo(bool No) {
  if (NearZero(irx) || NearZero(iry)) return;
  BeginPath();
  GI.PathEllipse(W, R);
  // The bar uses the smaller radius, so it keeps its proportions in an oblong rectangle while the
  // outer ellipse fills R.
  const double m = std::min(rx, ry);
  const double rho = MP * m / 100.0;
  const double k = m - rho;
  // Cosine of the angle between the start direction and a bar corner on the circle of radius rho;
  // it makes the bar k thick, as wide as the ring around it. With m = 100 and 50 per cent, rho and
  // k are 50, the ratio is 0.5 and alpha is 60 degrees. Below about 33.3 per cent the ratio
  // exceeds 1, no such corner exists, and only the outer ellipse is drawn.
  const double ratio = k / (2 * rho);
  if (ratio <= 1) {
    const double alpha = std::acos(std::clamp(ratio, -1.0, 1.0));
    double angle = StartAngle;
    // A bar at a whole multiple of 90 degrees is made exactly axis-parallel,
    // so that it is not drawn slightly slanted by rounding.
    const double frac = angle - std::trunc(angle);
    bool axis = false;
    if (std::fabs(frac) < 0.01) {
      double whole = std::round(angle);
      if (std::fmod(whole, 90.0) == 0) {
        // Folded into 0 up to 360 so that the comparison with 0 and 180 below covers all turns:
        // 450 becomes 90 and -90 becomes 270.
        whole = std::fmod(whole, 360.0);
        if (whole < 0) whole += 360.0;
        angle = whole;
        a = angle * Pi / 180.0;
        axis = true;
      }
    }
    TPointF q0 = C(a + alpha, rho), q1 = C(a + Pi - alpha, rho), q2 = C(a + Pi + alpha, rho),
            q3 = C(a + 2 * Pi - alpha, rho);
    if (axis) {
      // The opposite corners q0 and q2 are kept and the other two borrow their coordinates, so
      // each side has exactly equal X or Y at both ends. At 90 and 270 degrees the bar stands
      // upright and q1 and q3 swap roles.
      if (angle == 0 || angle == 180) {
        q1 = TPointF(q0.X, q2.Y);
        q3 = TPointF(q2.X, q0.Y);
      } else {
        q3 = TPointF(q0.X, q2.Y);
        q1 = TPointF(q2.X, q0.Y);
      }
    }
    if (!No) {
      GI.PathPolygon(W, {q0, q1, q2, q3});
    } else {
      // Two circle segments, one on each side of the bar, instead of the bar itself. Arc angles
      // count from three o'clock, so the start direction is angle + 270. Each arc begins where its
      // line ended, which lets the figure close without an extra edge.
      const double theta = alpha * 180.0 / Pi;
      const auto r = static_cast<float>(rho);
      const TRectF square(cx - r, cy - r, cx + r, cy + r);
      GI.PathLine(W, q0, q3);
      GI.PathArc(W, square, angle + 270 - theta, 2 * theta);
      GI.PathCloseFigure(W);
      GI.PathLine(W, q2, q1);
      GI.PathArc(W, square, angle + 90 - theta, 2 * theta);
      GI.PathCloseFigure(W);
    }
  }
  FinishPath();
}

void TShapeFrame::Check() {
  // The stroke thickness comes from MiddlePercent; the start angle and point count play no part.
  // In a square R both limbs run at 45 degrees, so moving a point by s in X and in Y shifts it by
  // w across the stroke, and the inner corner p3 lies Sqrt2 * w above p0.
  const double w = iry;
  const double s = w / Sqrt2;
  TPointF p0(x0 + Wd / 3, y1);
  TPointF p1(x0, y0 + 2 * Ht / 3);
  TPointF p2(static_cast<float>(p1.X + s), static_cast<float>(p1.Y - s));
  TPointF p3(p0.X, static_cast<float>(p0.Y - Sqrt2 * w));
  TPointF p5(x1, y0 + Ht / 3);
  TPointF p4(static_cast<float>(p5.X - s), static_cast<float>(p5.Y - s));
  // With a thick stroke the long limb's end would rise above R. Both end corners move down by the
  // same amount, so the end keeps its width.
  if (p4.Y < y0) {
    p5.Y += y0 - p4.Y;
    p4.Y = y0;
  }
  Pts = {p0, p1, p2, p3, p4, p5};
  CenterShapePoints();
  GI.Polygon(W, Pts);
}

void TShapeFrame::Face(TZKReportShape Shape) {
  GI.Ellipse(W, R);
  // The head is already drawn, so inner radii of zero leave a face without mouth or eyes.
  if (irx <= RadiusEpsilon || iry <= RadiusEpsilon) return;
  const TRectF m = Shrunk();
  switch (Shape) {
    // Arc angles run clockwise from three o'clock, so 20 to 160 degrees is centred on the lowest
    // point. The wink's 0 to 120 reaches higher on the right and gives a lopsided smile.
    case zkrshEmoticonSmile: GI.Arc(W, m, 20, 140); break;
    case zkrshEmoticonWink: GI.Arc(W, m, 0, 120); break;
    case zkrshEmoticonLaugh: {
      GI.Arc(W, m, 20, 140);
      // The points of the mouth's ellipse in the directions 20 and 160 degrees.
      auto onEllipse = [&](double Degrees) {
        const double dx = std::cos(Degrees * Pi / 180), dy = std::sin(Degrees * Pi / 180);
        // Distance from the centre to the ellipse in the given direction; when irx equals iry it
        // is simply that radius.
        const double k = static_cast<double>(irx) * iry / std::sqrt(std::pow(irx * dy, 2) + std::pow(iry * dx, 2));
        return TPointF(static_cast<float>(cx + k * dx), static_cast<float>(cy + k * dy));
      };
      GI.Line(W, onEllipse(20), onEllipse(160));
      break;
    }
    case zkrshEmoticonStraight: {
      // Finds where the head's outline crosses the height cy + iry; the mouth is the middle half
      // of that chord. At 50 per cent t is 30 degrees, the chord reaches 0.866 * rx to each side
      // and the mouth 0.433 * rx.
      const double t = std::asin(std::clamp(static_cast<double>(iry) / ry, -1.0, 1.0));
      const double xa = cx + rx * std::cos(t), xb = cx - rx * std::cos(t);
      const auto y = static_cast<float>(cy + iry);
      GI.Line(W, static_cast<float>(xa + (xb - xa) / 4), y, static_cast<float>(xb - (xb - xa) / 4), y);
      break;
    }
    case zkrshEmoticonSad: {
      const float my = cy + ry / 2;
      // The upper half of a small ellipse below the centre, so the corners of the mouth point
      // down.
      GI.Arc(W, TRectF(cx - 0.6f * irx, my - 0.4f * iry, cx + 0.6f * irx, my + 0.4f * iry), 180, 180);
      break;
    }
    case zkrshEmoticonShout:
      GI.Ellipse(W, cx - irx / 2, cy + ry / 2 - iry / 2, cx + irx / 2, cy + ry / 2 + iry / 2);
      break;
    default: break;
  }
  // The eyes lie on an ellipse half the size of the mouth's, at 45 degrees above the centre. A
  // width of 100 at 50 per cent puts them about 8.8 pixels to each side.
  const auto u = static_cast<float>((Wd / 2) * p / (2 * Sqrt2));
  const auto ey = static_cast<float>(cy - (Ht / 2) * p / (2 * Sqrt2));
  const float e = std::max(std::min(irx, iry) / (Shape == zkrshEmoticonShout ? 4.0f : 8.0f), 1.0f);
  // Taken only after the mouth, because the shouting mouth is an ellipse filled with the caller's
  // brush.
  TSavedBrush saved(GI, W);
  GI.SetBrushFromPen(W);  // the eyes are filled with the line colour
  GI.Ellipse(W, cx - u - e, ey - e, cx - u + e, ey + e);
  if (Shape == zkrshEmoticonWink)
    GI.Line(W, cx + u, ey, cx + u + 3 * e, ey);
  else
    GI.Ellipse(W, cx + u - e, ey - e, cx + u + e, ey + e);
}

void TShapeFrame::Flag() {
  // The point count selects the form: up to 3 a pennant, 4 a rectangle, 5 or more a cloth with a
  // notch. MiddlePercent sets the cloth's height.
  const int n = N <= 3 ? 3 : N == 4 ? 4 : 5;
  const float f = x0 + Wd / 10;
  const float g = p * Ht;
  Pts.assign(static_cast<size_t>(n), TPointF());
  Pts[0] = TPointF(f, y0);
  // The last point is set before the branches because they read its Y. In a width of 100 the cloth
  // starts at 10 and the pole covers 0 to 5.
  Pts[static_cast<size_t>(n - 1)] = TPointF(f, y0 + g);
  if (n == 3) {
    Pts[1] = TPointF(x1, (Pts[0].Y + Pts[2].Y) / 2);
  } else if (n == 4) {
    Pts[1] = TPointF(x1, y0);
    Pts[2] = TPointF(x1, Pts[3].Y);
  } else {
    Pts[1] = TPointF(x1, y0);
    // The notch cuts 38 per cent of the cloth's width in from the free edge, at half height.
    Pts[2] = TPointF(x1 - 0.38f * (x1 - f), (Pts[0].Y + Pts[4].Y) / 2);
    Pts[3] = TPointF(x1, Pts[4].Y);
  }
  GI.Polygon(W, Pts);
  // The pole, a twentieth of the width and at least two pixels wide.
  const float xp = std::max(x0 + Wd / 20, x0 + 2.0f);
  TSavedBrush saved(GI, W);
  GI.SetBrushFromPen(W);
  GI.Rectangle(W, x0, y0, xp, y1);
}

void TShapeFrame::Figure(TZKReportShape Shape) {
  const bool man = Shape == zkrshMan1 || Shape == zkrshMan2;
  float hr = 0;
  if (Shape == zkrshMan1 || Shape == zkrshWoman1) {
    const float yt = y0 + Ht / 3;
    // The man is a triangle standing on its tip, the woman one standing on its base. In the
    // eight-point bodies below, the wide and narrow ends of the torso are exchanged in the same
    // way.
    if (man)
      Pts = {{cx - irx, yt}, {cx + irx, yt}, {cx, y1}};
    else
      Pts = {{cx, yt}, {cx - irx, y1}, {cx + irx, y1}};
    hr = std::max(Ht / 8, 1.0f);
  } else {
    const float ya = y0 + 0.3f * Ht, yb = y0 + 0.67f * Ht;
    const float i62 = 0.62f * irx, i50 = 0.5f * irx;
    if (man)
      Pts = {{cx - irx, ya}, {cx + irx, ya}, {cx + i62, yb}, {cx + i50, yb},
             {cx + i50, y1}, {cx - i50, y1}, {cx - i50, yb}, {cx - i62, yb}};
    else
      Pts = {{cx - i62, ya}, {cx + i62, ya}, {cx + irx, yb}, {cx + i50, yb},
             {cx + i50, y1}, {cx - i50, y1}, {cx - i50, yb}, {cx - irx, yb}};
    hr = std::max(0.127f * Ht, 1.0f);
  }
  GI.Polygon(W, Pts);
  // The head's size depends on the height alone, so at 0 per cent the body collapses to no width
  // while the head remains. With a height of 96 the head ends at 24 and the body starts at 32.
  GI.Ellipse(W, cx - hr, y0, cx + hr, y0 + 2 * hr);
}

void TShapeFrame::Draw(TZKReportShape Shape) {
  switch (Shape) {
    case zkrshCircle: GI.Ellipse(W, x0, y0, x1, y1); break;
    case zkrshPolygon:
      if (N < 3) return;
      MakePolygonPoints(rx, ry);
      GI.Polygon(W, Pts);
      break;
    case zkrshStar:
      if (N < 3) return;
      MakeStarPoints();
      GI.Polygon(W, Pts);
      break;
    case zkrshRoughGear: Gear(4, 2); break;
    case zkrshBluntPointStar: Gear(3, 2); break;
    case zkrshArrow1: Arrow(false); break;
    case zkrshArrow2: Arrow(true); break;
    case zkrshRing:
      BeginPath();
      GI.PathEllipse(W, R);
      GI.PathEllipse(W, Shrunk());
      FinishPath();
      break;
    case zkrshPolygonInCircle:
      BeginPath();
      GI.PathEllipse(W, R);
      // Tested inside the open path so that FinishPath runs in either case and the circle is drawn
      // even without a polygon.
      if (N >= 3 && irx > RadiusEpsilon && iry > RadiusEpsilon) {
        MakePolygonPoints(irx, iry);
        GI.PathPolygon(W, Pts);
      }
      FinishPath();
      break;
    case zkrshStarInCircle:
      BeginPath();
      GI.PathEllipse(W, R);
      if (N >= 3 && ReduceRadii()) {
        MakeStarPoints();
        GI.PathPolygon(W, Pts);
      }
      FinishPath();
      break;
    case zkrshStarInPolygon:
      // Leaves before BeginPath, so no path stays open.
      if (N < 3) return;
      BeginPath();
      // The polygon comes before the star: ReduceRadii shrinks rx and ry, and MakeStarPoints turns
      // a by half a step, so a polygon built later would be smaller and rotated.
      MakePolygonPoints(rx, ry);
      GI.PathPolygon(W, Pts);
      if (ReduceRadii()) {
        MakeStarPoints();
        GI.PathPolygon(W, Pts);
      }
      FinishPath();
      break;
    case zkrshSquare: {
      const TRectF snapped = GI.SnapRect(W, R);
      // Kept as a copy because the closing SetPen needs the original style. A solid pen is
      // switched to zkpsInsideFrame for the rectangle; other styles are used unchanged.
      const TZKPen pen = GI.GetPen(W);
      if (pen.Style == zkpsSolid) GI.SetPen(W, pen.Color, pen.Width, zkpsInsideFrame);
      GI.Rectangle(W, snapped);
      GI.SetPen(W, pen.Color, pen.Width, pen.Style);
      break;
    }
    case zkrshStopRect: StopOrNo(false); break;
    case zkrshNo: StopOrNo(true); break;
    case zkrshCheck: Check(); break;
    case zkrshEmoticonSmile:
    case zkrshEmoticonLaugh:
    case zkrshEmoticonStraight:
    case zkrshEmoticonSad:
    case zkrshEmoticonShout:
    case zkrshEmoticonWink: Face(Shape); break;
    case zkrshFlag: Flag(); break;
    case zkrshMan1:
    case zkrshWoman1:
    case zkrshMan2:
    case zkrshWoman2: Figure(Shape); break;
    default: break;  // not a shape of the library
  }
}

}  // namespace

void DrawShape(TZKGraphicInterface* GraphicInterface, TZKFMXCanvas* Canvas, TZKReportShape Shape, const TRectF& R,
               int32_t MiddlePercent, int32_t PointCount, double StartAngle) {
  if (!GraphicInterface) return;
  // The constructor only calculates and draws nothing, so the canvas is still untouched at this
  // point.
  TShapeFrame frame(*GraphicInterface, Canvas, R, MiddlePercent, PointCount, StartAngle);
  GraphicInterface->SetPixelSnapping(Canvas, false);
  try {
    frame.Draw(Shape);
  } catch (...) {
    // Snapping is turned on again also when drawing fails; the drawing's
    // exception is the one that passes through.
    try {
      GraphicInterface->SetPixelSnapping(Canvas, true);
    } catch (...) {
    }
    throw;
  }
  GraphicInterface->SetPixelSnapping(Canvas, true);
}

}  // namespace zk
