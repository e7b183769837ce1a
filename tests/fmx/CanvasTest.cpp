// The canvas: fills, strokes, paths with even-odd holes, gradients, clipping,
// states and scenes, and robustness against coordinates that cannot be drawn.
#include "fmx/Canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fmx/Bitmap.h"

namespace zk {
namespace {

class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() : Bmp(20, 20), C(Bmp.GetCanvas()) {
    Bmp.Clear(TAlphaColors::White);
    C.SetAntialiasing(false);
    C.GetFill().SetColor(TAlphaColors::Red);
  }
  TAlphaColor Px(int X, int Y) const { return Bmp.GetPixel(X, Y); }
  TBitmap Bmp;
  TCanvas& C;
};

TEST_F(CanvasTest, FillRectCoversExactlyItsPixels) {
  C.FillRect({5, 5, 10, 8});
  struct Case { int X, Y; TAlphaColor Expected; };
  const Case cases[] = {{5, 5, TAlphaColors::Red}, {9, 7, TAlphaColors::Red}, {7, 6, TAlphaColors::Red},
                        {4, 5, TAlphaColors::White}, {10, 5, TAlphaColors::White}, {5, 8, TAlphaColors::White},
                        {5, 4, TAlphaColors::White}};
  for (const Case& c : cases) EXPECT_EQ(Px(c.X, c.Y), c.Expected) << c.X << "," << c.Y;
}

TEST_F(CanvasTest, AntialiasedEdgesOnWholePixelsAreStillExact) {
  C.SetAntialiasing(true);
  C.FillRect({2, 2, 6, 6});
  EXPECT_EQ(Px(2, 2), TAlphaColors::Red);
  EXPECT_EQ(Px(5, 5), TAlphaColors::Red);
  EXPECT_EQ(Px(6, 6), TAlphaColors::White);
  // A half-covered pixel is blended half way.
  C.FillRect({10, 10, 10.5f, 11});
  const TAlphaColor p = Px(10, 10);
  EXPECT_NEAR(TAlphaColorRec::G(p), 128, 2);
  EXPECT_EQ(TAlphaColorRec::R(p), 255);
}

TEST_F(CanvasTest, OpacityBlendsOverWhatIsThere) {
  C.GetFill().SetColor(TAlphaColors::Black);
  C.FillRect({0, 0, 4, 4}, 0.5f);
  EXPECT_NEAR(TAlphaColorRec::R(Px(1, 1)), 128, 1);
  C.GetFill().SetColor(0x80000000);  // the colour's alpha multiplies with the opacity
  C.FillRect({10, 0, 14, 4}, 0.5f);
  EXPECT_NEAR(TAlphaColorRec::R(Px(11, 1)), 191, 1);
  // Opacity outside 0..1 is clamped, NaN paints nothing.
  C.GetFill().SetColor(TAlphaColors::Blue);
  C.FillRect({0, 15, 4, 19}, 7.0f);
  EXPECT_EQ(Px(1, 16), TAlphaColors::Blue);
  C.FillRect({5, 15, 9, 19}, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Px(6, 16), TAlphaColors::White);
}

TEST_F(CanvasTest, PathsAreFilledEvenOddSoInnerFiguresAreHoles) {
  TPathData p;
  p.AddRectangle({2, 2, 18, 18});
  p.AddRectangle({6, 6, 14, 14});
  C.FillPath(p);
  EXPECT_EQ(Px(3, 3), TAlphaColors::Red);     // in the ring
  EXPECT_EQ(Px(10, 10), TAlphaColors::White);  // in the hole
  EXPECT_EQ(Px(19, 19), TAlphaColors::White);  // outside
  // The same holds for an ellipse inside an ellipse.
  Bmp.Clear(TAlphaColors::White);
  TPathData ring;
  ring.AddEllipse({0, 0, 20, 20});
  ring.AddEllipse({5, 5, 15, 15});
  C.FillPath(ring);
  EXPECT_EQ(Px(10, 10), TAlphaColors::White);
  EXPECT_EQ(Px(2, 10), TAlphaColors::Red);
  EXPECT_EQ(Px(0, 0), TAlphaColors::White);
}

TEST_F(CanvasTest, EllipsesFillTheirInsideOnly) {
  C.FillEllipse({0, 0, 20, 20});
  EXPECT_EQ(Px(10, 10), TAlphaColors::Red);
  EXPECT_EQ(Px(0, 10), TAlphaColors::Red);
  EXPECT_EQ(Px(0, 0), TAlphaColors::White);
  EXPECT_EQ(Px(19, 19), TAlphaColors::White);
}

TEST_F(CanvasTest, StrokesAreCentredOnTheirLine) {
  C.GetStroke().SetColor(TAlphaColors::Blue);
  C.GetStroke().SetThickness(1);
  C.DrawLine({5.5f, 0}, {5.5f, 20});
  EXPECT_EQ(Px(5, 10), TAlphaColors::Blue);
  EXPECT_EQ(Px(4, 10), TAlphaColors::White);
  EXPECT_EQ(Px(6, 10), TAlphaColors::White);
  C.GetStroke().SetThickness(3);
  C.DrawLine({0, 12.5f}, {20, 12.5f});
  EXPECT_EQ(Px(1, 11), TAlphaColors::Blue);
  EXPECT_EQ(Px(1, 13), TAlphaColors::Blue);
  EXPECT_EQ(Px(1, 14), TAlphaColors::White);
  // A thickness of 0 draws nothing.
  C.GetStroke().SetThickness(0);
  C.DrawLine({15.5f, 0}, {15.5f, 20});
  EXPECT_EQ(Px(15, 5), TAlphaColors::White);
}

TEST_F(CanvasTest, DashedStrokesLeaveGaps) {
  C.GetStroke().SetColor(TAlphaColors::Black);
  C.GetStroke().SetThickness(1);
  C.GetStroke().SetDash(TStrokeDash::Dash);  // 3 on, 1 off
  C.DrawLine({0, 0.5f}, {20, 0.5f});
  EXPECT_EQ(Px(0, 0), TAlphaColors::Black);
  EXPECT_EQ(Px(2, 0), TAlphaColors::Black);
  EXPECT_EQ(Px(3, 0), TAlphaColors::White);
  EXPECT_EQ(Px(4, 0), TAlphaColors::Black);
  // A pattern that would need more than 100,000 dashes on one path is solid.
  C.GetStroke().SetDash(TStrokeDash::Dot);
  C.DrawLine({-1e6f, 5.5f}, {1e6f, 5.5f});
  for (int x = 0; x < 20; ++x) EXPECT_EQ(Px(x, 5), TAlphaColors::Black) << x;
  C.DrawLine({0, 8.5f}, {20, 8.5f});
  EXPECT_EQ(Px(1, 8), TAlphaColors::White);  // a short one keeps its dots
}

TEST_F(CanvasTest, RectangleOutlinesFollowTheEdges) {
  C.GetStroke().SetColor(TAlphaColors::Black);
  C.GetStroke().SetThickness(1);
  C.DrawRect({2.5f, 2.5f, 9.5f, 9.5f});
  EXPECT_EQ(Px(2, 2), TAlphaColors::Black);
  EXPECT_EQ(Px(9, 5), TAlphaColors::Black);
  EXPECT_EQ(Px(5, 5), TAlphaColors::White);
  EXPECT_EQ(Px(10, 5), TAlphaColors::White);
}

TEST_F(CanvasTest, LinearGradientsRunFromTheFirstToTheLastColour) {
  C.GetFill().SetLinearGradient({0, 0}, {20, 0}, TAlphaColors::Black, TAlphaColors::White);
  C.FillRect({0, 0, 20, 20});
  const int left = TAlphaColorRec::R(Px(0, 5));
  const int middle = TAlphaColorRec::R(Px(10, 5));
  const int right = TAlphaColorRec::R(Px(19, 5));
  EXPECT_LT(left, 16);
  EXPECT_NEAR(middle, 134, 8);
  EXPECT_GT(right, 239);
  EXPECT_EQ(Px(0, 5), Px(0, 15));  // horizontal: every row is the same
  // A gradient without stops paints nothing.
  Bmp.Clear(TAlphaColors::White);
  TGradient g;
  C.GetFill().SetGradient(g);
  C.FillRect({0, 0, 20, 20});
  EXPECT_EQ(Px(5, 5), TAlphaColors::White);
}

TEST_F(CanvasTest, ArcsRunClockwiseFromThreeOClock) {
  TPathData p;
  p.AddArc({10, 10}, {5, 5}, 0, 90);
  EXPECT_FLOAT_EQ(p.GetPoint(0).Point.X, 15);
  EXPECT_FLOAT_EQ(p.GetPoint(0).Point.Y, 10);
  EXPECT_NEAR(p.GetLastPoint().X, 10, 1e-4);
  EXPECT_NEAR(p.GetLastPoint().Y, 15, 1e-4);  // a quarter turn clockwise is straight down
  TPathData back;
  back.AddArc({10, 10}, {8, 4}, 180, -90);
  EXPECT_NEAR(back.GetLastPoint().X, 10, 1e-4);
  EXPECT_NEAR(back.GetLastPoint().Y, 14, 1e-4);  // anticlockwise from nine o'clock reaches six o'clock
  // The quarter-circle control points keep the curve within 0.03% of the radius.
  TPathData circle;
  circle.AddEllipse({0, 0, 200, 200});
  const TRectF b = circle.GetBounds();
  EXPECT_NEAR(b.Left, 0, 1e-3);
  EXPECT_NEAR(b.Right, 200, 1e-3);
  // A pie: centre, arc and back.
  Bmp.Clear(TAlphaColors::White);
  TPathData pie;
  pie.MoveTo({10, 10});
  pie.AddArc({10, 10}, {10, 10}, 0, 90);
  pie.ClosePath();
  C.FillPath(pie);
  EXPECT_EQ(Px(14, 14), TAlphaColors::Red);    // lower right quadrant
  EXPECT_EQ(Px(5, 14), TAlphaColors::White);   // lower left
  EXPECT_EQ(Px(14, 5), TAlphaColors::White);   // upper right
}

TEST_F(CanvasTest, PathEntriesAreCheckedAndOpenFiguresAreJoined) {
  TPathData p;
  EXPECT_THROW(p.GetPoint(0), EListError);
  p.LineTo({1, 1});  // without a figure a line starts one
  EXPECT_EQ(p.GetPoint(0).Kind, TPathPointKind::MoveTo);
  p.LineTo({5, 1});
  p.AddArc({5, 5}, {4, 4}, -90, 90);  // joined to the open figure by a line
  EXPECT_EQ(p.GetPoint(2).Kind, TPathPointKind::LineTo);
  p.ClosePath();
  EXPECT_FALSE(p.HasOpenFigure());
  EXPECT_EQ(p.GetPoint(p.GetCount() - 1).Kind, TPathPointKind::Close);
  EXPECT_THROW(p.GetPoint(p.GetCount()), EListError);
  p.Clear();
  EXPECT_TRUE(p.IsEmpty());
}

TEST_F(CanvasTest, ClippingLimitsDrawingUntilTheStateIsRestored) {
  C.SaveState();
  C.IntersectClipRect({0, 0, 10, 20});
  C.FillRect({0, 0, 20, 20});
  EXPECT_EQ(Px(5, 5), TAlphaColors::Red);
  EXPECT_EQ(Px(15, 5), TAlphaColors::White);
  C.RestoreState();
  C.GetFill().SetColor(TAlphaColors::Blue);
  C.FillRect({0, 0, 20, 20});
  EXPECT_EQ(Px(15, 5), TAlphaColors::Blue);
  // Clipping to a path keeps only its even-odd inside.
  Bmp.Clear(TAlphaColors::White);
  TPathData ring;
  ring.AddRectangle({0, 0, 20, 20});
  ring.AddRectangle({5, 5, 15, 15});
  C.SaveState();
  C.IntersectClipPath(ring);
  C.FillRect({0, 0, 20, 20});
  C.RestoreState();
  EXPECT_EQ(Px(2, 2), TAlphaColors::Blue);
  EXPECT_EQ(Px(10, 10), TAlphaColors::White);
}

TEST_F(CanvasTest, ScenesRestoreTheStateTheyFound) {
  C.GetFill().SetColor(TAlphaColors::Green);
  ASSERT_TRUE(C.BeginScene());
  C.GetFill().SetColor(TAlphaColors::Red);
  C.SetAntialiasing(true);
  C.Translate(5, 5);
  C.BeginScene();
  C.SaveState();  // left open: the scene's end restores it too
  C.GetFill().SetColor(TAlphaColors::Blue);
  C.EndScene();
  EXPECT_EQ(C.GetFill().GetColor(), TAlphaColors::Red);
  C.RestoreState();  // cannot undo the scene's own state
  EXPECT_EQ(C.GetSceneDepth(), 1);
  C.FillRect({0, 0, 1, 1});  // translated
  EXPECT_EQ(Px(5, 5), TAlphaColors::Red);
  C.EndScene();
  EXPECT_EQ(C.GetSceneDepth(), 0);
  EXPECT_EQ(C.GetFill().GetColor(), TAlphaColors::Green);
  EXPECT_FALSE(C.GetAntialiasing());
  C.FillRect({0, 0, 1, 1});  // no longer translated
  EXPECT_EQ(Px(0, 0), TAlphaColors::Green);
  C.EndScene();  // unbalanced: nothing happens
  C.RestoreState();
  EXPECT_EQ(C.GetSceneDepth(), 0);
}

TEST_F(CanvasTest, ClearRectSetsPixelsWithoutBlending) {
  C.FillRect({0, 0, 20, 20});
  C.ClearRect({0, 0, 5, 5}, 0);
  EXPECT_EQ(Px(2, 2), 0u);
  EXPECT_EQ(Px(6, 6), TAlphaColors::Red);
  C.Clear(TAlphaColors::Silver);
  EXPECT_EQ(Px(19, 19), TAlphaColors::Silver);
}

TEST_F(CanvasTest, CoordinatesThatCannotBeDrawnDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  C.FillRect({nan, 0, 10, 10});
  C.FillRect({0, 0, inf, 10});
  C.FillEllipse({-inf, -inf, inf, inf});
  C.FillPolygon({{0, 0}, {nan, 5}, {5, 5}});
  C.DrawLine({0, 0}, {inf, inf});
  TPathData arc;
  arc.AddArc({5, 5}, {5, 5}, nan, 90);
  C.FillPath(arc);
  C.Translate(nan, 1);
  C.Scale(0, 1);
  for (TAlphaColor p : Bmp.GetPixels()) ASSERT_EQ(p, TAlphaColors::White);
  // Huge but finite coordinates are drawn, limited to what fits.
  C.FillRect({-3e38f, -3e38f, 3e38f, 3e38f});
  EXPECT_EQ(Px(10, 10), TAlphaColors::Red);
  C.GetFill().SetColor(TAlphaColors::Blue);
  C.FillPolygon({{0, 0}, {1e30f, 0}, {0, 1e30f}});
  EXPECT_EQ(Px(1, 1), TAlphaColors::Blue);
  // Fewer than two points make no polygon.
  C.GetFill().SetColor(TAlphaColors::Green);
  C.FillPolygon({{1, 1}});
  C.FillPolygon({});
  EXPECT_EQ(Px(1, 1), TAlphaColors::Blue);
}

TEST(CanvasOnEmptyBitmap, DrawsNothingAndDoesNotFail) {
  TBitmap b;
  TCanvas& c = b.GetCanvas();
  c.BeginScene();
  c.FillRect({0, 0, 10, 10});
  c.DrawLine({0, 0}, {5, 5});
  c.Clear(TAlphaColors::Red);
  c.EndScene();
  EXPECT_EQ(c.GetWidth(), 0);
}

}  // namespace
}  // namespace zk
