// The graphic interface: figures, pens and brushes, even-odd paths, pies,
// arcs and gradients checked on the pixels they produce; the canvas wrapper's
// life cycle; the factory; the colour and coordinate helpers.
#include "scrivane/GraphicInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "fmx/Bitmap.h"
#include "scrivane/RasterGraphic.h"
#include "scrivane/Style.h"

namespace zk {
namespace {

constexpr TAlphaColor kWhite = TAlphaColors::White;
constexpr TAlphaColor kRed = TAlphaColors::Red;
constexpr TAlphaColor kBlack = TAlphaColors::Black;
constexpr TAlphaColor kBlue = TAlphaColors::Blue;

// Gives each test a white 40 by 40 bitmap, an interface from the factory and a wrapper with an
// open scene on the bitmap's canvas. Tests set pen and brush through GI, draw on W and read the
// result back with Px.
class GraphicInterfaceTest : public ::testing::Test {
 protected:
  GraphicInterfaceTest() : Bmp(40, 40), GI(TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface()) {
    Bmp.Clear(kWhite);
    // Made in the body because it needs both Bmp and GI. The false says that nobody is painting on
    // the canvas yet, so the wrapper opens a scene of its own.
    W = GI->CreateCanvasWrapper(&Bmp.GetCanvas(), false);
    // Without antialiasing an edge pixel has either the one colour or the other, so colours can be
    // compared exactly.
    GI->SetAntialiasing(W.get(), false);
  }
  // Releases the wrapper, and with it the scene, while the interface and the bitmap still exist.
  ~GraphicInterfaceTest() override { GI->FreeCanvasWrapper(W, false); }
  TAlphaColor Px(int X, int Y) {
    // The wrapper's scene is still open while a test runs, so the drawing is flushed before a
    // pixel is read.
    Bmp.Flush();
    return Bmp.GetPixel(X, Y);
  }
  struct Probe { int X, Y; TAlphaColor Expected; };
  void ExpectPixels(std::initializer_list<Probe> Probes) {
    for (const Probe& p : Probes) EXPECT_EQ(Px(p.X, p.Y), p.Expected) << "pixel " << p.X << "," << p.Y;
  }
  // The order matters: members are destroyed from last to first, so the wrapper goes before the
  // interface and the bitmap whose canvas it uses.
  TBitmap Bmp;
  std::unique_ptr<TZKGraphicInterface> GI;
  std::unique_ptr<TZKFMXCanvas> W;
};

TEST_F(GraphicInterfaceTest, RectangleIsFilledWithTheBrushAndFramedInsideByThePen) {
  GI->SetPen(W.get(), kBlack, 1, zkpsInsideFrame);
  GI->SetBrush(W.get(), kRed, 255);
  GI->Rectangle(W.get(), 5, 5, 15, 15);
  // Right and bottom are exclusive: 5 to 15 covers the pixels 5 to 14. The frame takes 5 and 14,
  // the fill 6 to 13.
  ExpectPixels({{5, 5, kBlack}, {14, 14, kBlack}, {5, 10, kBlack}, {6, 6, kRed}, {10, 10, kRed},
                {4, 4, kWhite}, {15, 15, kWhite}, {15, 10, kWhite}});
}

TEST_F(GraphicInterfaceTest, PenStylesAndColoursDecideWhetherThereIsAnOutline) {
  // Corner is what pixel (5, 5) must show: black where an outline is drawn, red where only the
  // fill reaches it. The unknown style 42 is expected to draw an outline as the solid style does.
  struct Case { const char* Name; TAlphaColor Color; float Width; int32_t Style; TAlphaColor Corner; };
  const Case cases[] = {
      {"solid", kBlack, 1, zkpsSolid, kBlack},          // a one-pixel outline on whole pixels stays inside
      {"inside", kBlack, 1, zkpsInsideFrame, kBlack},
      {"none", kBlack, 1, zkpsClear, kRed},
      {"colour 0", 0, 1, zkpsSolid, kRed},
      {"width 0", kBlack, 0, zkpsSolid, kRed},
      {"unknown style", kBlack, 1, 42, kBlack},
  };
  for (const Case& c : cases) {
    Bmp.Clear(kWhite);
    GI->SetPen(W.get(), c.Color, c.Width, c.Style);
    GI->SetBrush(W.get(), kRed, 255);
    GI->Rectangle(W.get(), 5, 5, 15, 15);
    EXPECT_EQ(Px(5, 5), c.Corner) << c.Name;
    EXPECT_EQ(Px(4, 4), kWhite) << c.Name;
    EXPECT_EQ(Px(10, 10), kRed) << c.Name;
  }
}

TEST_F(GraphicInterfaceTest, WideOutlinesStayInsideOnlyWithStyleSix) {
  GI->SetBrush(W.get(), 0, 255);
  GI->SetPen(W.get(), kBlack, 4, zkpsInsideFrame);
  GI->Rectangle(W.get(), 10, 10, 30, 30);
  // The left edge is at 10 and the pen 4 wide, so the frame covers columns 10 to 13. Column 14
  // stays white because brush colour 0 does not fill.
  ExpectPixels({{9, 20, kWhite}, {10, 20, kBlack}, {13, 20, kBlack}, {14, 20, kWhite}});
  Bmp.Clear(kWhite);
  GI->SetPen(W.get(), kBlack, 4, zkpsSolid);  // centred on the edge
  GI->Rectangle(W.get(), 10, 10, 30, 30);
  // The same pen now lies two pixels to each side of the edge at 10 and covers columns 8 to 11.
  ExpectPixels({{7, 20, kWhite}, {8, 20, kBlack}, {11, 20, kBlack}, {12, 20, kWhite}});
}

TEST_F(GraphicInterfaceTest, BrushColourZeroMeansNoFillAndOpacityBlends) {
  GI->SetPen(W.get(), 0, 0, zkpsClear);
  GI->SetBrush(W.get(), 0, 255);
  GI->Rectangle(W.get(), 0, 0, 20, 20);
  EXPECT_EQ(Px(10, 10), kWhite);
  GI->SetBrush(W.get(), kBlack, 128);
  GI->Rectangle(W.get(), 20, 20, 40, 40);
  // Black at 128 of 255 leaves 255 - 128 = 127 of the white.
  EXPECT_NEAR(TAlphaColorRec::R(Px(30, 30)), 127, 1);
  GI->SetBrush(W.get(), kBlack, 0);
  GI->Rectangle(W.get(), 0, 20, 20, 40);
  EXPECT_EQ(Px(10, 30), kWhite);
}

TEST_F(GraphicInterfaceTest, FillRectangleTintsWithoutPenOrBrush) {
  // A wide black pen and a blue brush are set on purpose: any trace of them in the tint below
  // would show that FillRectangle uses them.
  GI->SetPen(W.get(), kBlack, 3, zkpsSolid);
  GI->SetBrush(W.get(), kBlue, 255);
  GI->FillRectangle(W.get(), {0, 0, 20, 20}, kRed, GetPhysicalOpacity(20000));
  const TAlphaColor tint = Px(0, 0);  // no outline either
  EXPECT_EQ(TAlphaColorRec::R(tint), 255);
  // The opacity 20000 becomes 51 of 255, so green falls from 255 to 255 - 51 = 204, while red
  // stays at 255 in both colours.
  EXPECT_NEAR(TAlphaColorRec::G(tint), 204, 1);  // a fifth of red over white
  EXPECT_EQ(Px(20, 20), kWhite);
  EXPECT_EQ(GI->GetBrushColor(W.get()), kBlue);
  GI->FillRectangle(W.get(), {20, 20, 40, 40}, 0, 255);  // colour 0 paints nothing
  EXPECT_EQ(Px(30, 30), kWhite);
}

TEST_F(GraphicInterfaceTest, PathsAreFilledEvenOddSoAnInnerEllipseIsAHole) {
  GI->SetPen(W.get(), 0, 0, zkpsClear);
  GI->SetBrush(W.get(), kRed, 255);
  GI->BeginPath(W.get());
  GI->PathEllipse(W.get(), 0, 0, 40, 40);
  // A point in the inner ellipse lies in two figures, an even number, and is left open. The ring
  // between the two lies in one figure and is filled.
  GI->PathEllipse(W.get(), 10, 10, 30, 30);
  GI->EndPath(W.get());
  GI->DrawPath(W.get(), true, true);
  ExpectPixels({{20, 20, kWhite}, {5, 20, kRed}, {20, 35, kRed}, {0, 0, kWhite}, {39, 39, kWhite}});
  EXPECT_TRUE(W->GetPath().IsEmpty());  // drawing consumes the path
}

TEST_F(GraphicInterfaceTest, PathPolygonHoleAndLinesWithArcsMakeClosedFigures) {
  GI->SetPen(W.get(), 0, 0, zkpsClear);
  GI->SetBrush(W.get(), kRed, 255);
  GI->BeginPath(W.get());
  GI->PathPolygon(W.get(), {{0, 0}, {40, 0}, {40, 40}, {0, 40}});
  // Both squares run in the same direction, so a non-zero winding rule would fill the middle as
  // well. Only the even-odd rule leaves (20, 20) white.
  GI->PathPolygon(W.get(), {{10, 10}, {30, 10}, {30, 30}, {10, 30}});
  GI->EndPath(W.get());
  GI->DrawPath(W.get(), true, false);
  ExpectPixels({{5, 5, kRed}, {20, 20, kWhite}});
  // A half disc: a chord and the arc over the top, closed.
  Bmp.Clear(kWhite);
  GI->BeginPath(W.get());
  // The chord is drawn from right to left so that it ends at (0, 20), where the arc starts at 180
  // degrees. The arc then returns over the top to (40, 20), and the two join into one outline.
  GI->PathLine(W.get(), 40, 20, 0, 20);
  GI->PathArc(W.get(), {0, 0, 40, 40}, 180, 180);
  GI->PathCloseFigure(W.get());
  GI->EndPath(W.get());
  GI->DrawPath(W.get(), true, true);
  ExpectPixels({{20, 10, kRed}, {20, 30, kWhite}, {2, 2, kWhite}});
}

TEST_F(GraphicInterfaceTest, PieCoversItsSectorClockwiseFromThreeOClock) {
  GI->SetPen(W.get(), 0, 0, zkpsClear);
  GI->SetBrush(W.get(), kRed, 255);
  // Angles are in degrees, and y grows downwards: 0 to 90 runs from three to six o'clock, the
  // lower right quarter with (30, 30) in it.
  GI->Pie(W.get(), 0, 0, 40, 40, 0, 90);
  ExpectPixels({{30, 30, kRed}, {10, 30, kWhite}, {30, 10, kWhite}, {10, 10, kWhite}});
  struct Case { double Start, Sweep; int InX, InY; int OutX, OutY; };
  // For each row the first pixel must be red and the second white. A start of 450 is 450 - 360 =
  // 90, so a sweep of 90 covers the lower left quarter: (10, 30) is inside, (30, 30) is not.
  const Case cases[] = {
      {-90, 90, 30, 10, 10, 10},     // from twelve o'clock to three: upper right
      {180, 180, 20, 5, 20, 35},     // the upper half, as a gauge's dial
      {90, -90, 30, 30, 10, 30},     // anticlockwise from six o'clock to three
      {-90, 360, 10, 30, 0, 0},      // a full turn is the whole ellipse
      {450, 90, 10, 30, 30, 30},     // angles beyond a turn wrap around
  };
  for (const Case& c : cases) {
    Bmp.Clear(kWhite);
    GI->Pie(W.get(), {0, 0, 40, 40}, c.Start, c.Sweep);
    EXPECT_EQ(Px(c.InX, c.InY), kRed) << c.Start << " " << c.Sweep;
    EXPECT_EQ(Px(c.OutX, c.OutY), kWhite) << c.Start << " " << c.Sweep;
  }
  Bmp.Clear(kWhite);
  GI->Pie(W.get(), {0, 0, 40, 40}, 0, 0);  // a sweep of 0 draws nothing
  // Looks at the whole bitmap, since a stray line could miss a few sampled points. ASSERT stops at
  // the first wrong pixel; EXPECT could report up to 1600 of them.
  for (TAlphaColor p : Bmp.GetPixels()) ASSERT_EQ(p, kWhite);
}

TEST_F(GraphicInterfaceTest, ArcDrawsOnlyTheCurveWithThePen) {
  GI->SetBrush(W.get(), kRed, 255);  // not used by arcs
  GI->SetPen(W.get(), kBlack, 2, zkpsSolid);
  GI->Arc(W.get(), 0, 0, 40, 40, 180, 180);
  // The pen is centred on the curve, so at the top only its inner half falls on the bitmap, in row
  // 0. The centre (20, 20) would be black if the ends were joined by a chord and red if the arc
  // were filled.
  ExpectPixels({{20, 0, kBlack}, {0, 19, kBlack}, {39, 19, kBlack}, {20, 20, kWhite}, {20, 39, kWhite},
                {20, 5, kWhite}});
  Bmp.Clear(kWhite);
  GI->SetPen(W.get(), kBlack, 2, zkpsClear);
  GI->Arc(W.get(), 0, 0, 40, 40, 0, 360);
  for (TAlphaColor p : Bmp.GetPixels()) ASSERT_EQ(p, kWhite);
}

TEST_F(GraphicInterfaceTest, GradientBrushRunsFromStartToEndColour) {
  GI->SetPen(W.get(), 0, 0, zkpsClear);
  GI->SetBrush(W.get(), kRed, 255);
  // Has to come after SetBrush, which would end the gradient. The true before the two opacities
  // makes it run from top to bottom.
  GI->SetGradientBrush(W.get(), kBlack, 0, 0, 40, 40, kWhite, true, 255, 255);
  GI->Rectangle(W.get(), 0, 0, 40, 40);
  const int top = TAlphaColorRec::R(Px(20, 0));
  const int bottom = TAlphaColorRec::R(Px(20, 39));
  // The end pixels only come close to the end colours, because their centres lie half a pixel
  // inside: a linear run gives about 255 * 0.5 / 40 = 3 in row 0 and about 252 in row 39.
  EXPECT_LT(top, 10);
  EXPECT_GT(bottom, 245);
  EXPECT_EQ(Px(0, 20), Px(39, 20));  // vertical: every column the same
  EXPECT_EQ(GI->GetBrushColor(W.get()), kRed);  // the solid brush is kept under the gradient
  EXPECT_TRUE(W->GetBrush().Gradient);
  // SetBrush ends the gradient.
  GI->SetBrush(W.get(), kBlue, 255);
  GI->Ellipse(W.get(), 10, 10, 30, 30);
  EXPECT_EQ(Px(20, 20), kBlue);
  // Opacities of the two ends: a transparent start shows what is below.
  Bmp.Clear(kWhite);
  // Both ends are black, so only the opacity changes, from 0 at the left to 255 at the right. The
  // white ground shows at the left and fades out towards the right.
  GI->SetGradientBrush(W.get(), kBlack, {0, 0, 40, 40}, kBlack, false, 0, 255);
  GI->Rectangle(W.get(), 0, 0, 40, 40);
  EXPECT_GT(TAlphaColorRec::R(Px(0, 20)), 245);
  EXPECT_LT(TAlphaColorRec::R(Px(39, 20)), 10);
}

TEST_F(GraphicInterfaceTest, GradientRectangleHasNoOutlineAndKeepsTheBrush) {
  // The wide red pen would show at the edge if GradientRectangle used it.
  GI->SetPen(W.get(), kRed, 3, zkpsSolid);
  GI->SetBrush(W.get(), kBlue, 255);
  GI->GradientRectangle(W.get(), kBlack, {0, 0, 40, 10}, kWhite, false);
  EXPECT_LT(TAlphaColorRec::R(Px(0, 5)), 10);
  EXPECT_GT(TAlphaColorRec::R(Px(39, 5)), 245);
  // The gradient is grey, with equal red and green. A red outline would give 255 against 0 here.
  EXPECT_EQ(TAlphaColorRec::G(Px(0, 0)), TAlphaColorRec::R(Px(0, 0)));  // no red outline
  EXPECT_EQ(Px(20, 10), kWhite);
  EXPECT_EQ(GI->GetBrushColor(W.get()), kBlue);
  // The gradient belongs to the one call only; the solid brush is in force again afterwards.
  EXPECT_FALSE(W->GetBrush().Gradient);
}

TEST_F(GraphicInterfaceTest, AxisLinesLieOnWholePixelsAndDashedLinesHaveGaps) {
  GI->SetPen(W.get(), kBlack, 1, zkpsSolid);
  GI->Line(W.get(), 10, 0, 10, 40);
  // Centred on x = 10, a one-pixel line would cover half of column 9 and half of column 10. It is
  // moved so that it fills column 10 alone.
  ExpectPixels({{10, 5, kBlack}, {10, 39, kBlack}, {9, 5, kWhite}, {11, 5, kWhite}});
  GI->Line(W.get(), 0, 20.7f, 40, 20.7f);  // snapped into the pixel row it falls in
  ExpectPixels({{30, 20, kBlack}, {30, 21, kWhite}, {30, 19, kWhite}});
  Bmp.Clear(kWhite);
  GI->SetPen(W.get(), kBlack, 1, zkpsDash);
  GI->Line(W.get(), 0, 5, 40, 5);
  int black = 0;
  for (int x = 0; x < 40; ++x) black += Px(x, 5) == kBlack;
  // A period is 4 pixels, so 40 pixels hold ten periods of 3 black ones. The pattern starts at the
  // line's first point: 0 to 2 are black, 3 is a gap.
  EXPECT_EQ(black, 30);  // 3 on, 1 off
  EXPECT_EQ(Px(0, 5), kBlack);
  EXPECT_EQ(Px(3, 5), kWhite);
}

TEST_F(GraphicInterfaceTest, EllipseAndPolygonFillTheirInside) {
  GI->SetPen(W.get(), kBlack, 1, zkpsInsideFrame);
  GI->SetBrush(W.get(), kRed, 255);
  GI->Ellipse(W.get(), 0, 0, 40, 40);
  ExpectPixels({{20, 20, kRed}, {0, 20, kBlack}, {20, 0, kBlack}, {1, 1, kWhite}, {39, 39, kWhite}});
  Bmp.Clear(kWhite);
  GI->SetPen(W.get(), 0, 0, zkpsClear);
  GI->Polygon(W.get(), {{0, 0}, {40, 0}, {0, 40}});
  ExpectPixels({{5, 5, kRed}, {35, 35, kWhite}});
  GI->SetBrush(W.get(), kBlue, 255);
  // (5, 5) is red from the triangle above, so a dot drawn by this call would turn it blue.
  GI->Polygon(W.get(), {{5, 5}});  // a single point is no polygon
  EXPECT_EQ(Px(5, 5), kRed);
}

TEST_F(GraphicInterfaceTest, PixelSnappingMakesFractionalRectanglesCrisp) {
  // Turned on again for this test: without it edges are hard anyway and snapping would make no
  // visible difference.
  GI->SetAntialiasing(W.get(), true);
  GI->SetPen(W.get(), 0, 0, zkpsClear);
  // 5.4 and 10.4 round to 5 and 10, so the pixels 5 to 9 are fully red and 10 is untouched.
  GI->FillRectangle(W.get(), {5.4f, 5.4f, 10.4f, 10.4f}, kRed, 255);
  EXPECT_EQ(Px(5, 5), kRed);
  EXPECT_EQ(Px(10, 10), kWhite);
  GI->SetPixelSnapping(W.get(), false);
  GI->FillRectangle(W.get(), {20.4f, 20.4f, 25.4f, 25.4f}, kRed, 255);
  // Unsnapped, pixel (20, 20) is covered by 0.6 in each direction, about 0.36 of its area, so it
  // must be a mix of red and white.
  const TAlphaColor edge = Px(20, 20);
  EXPECT_NE(edge, kRed);
  EXPECT_NE(edge, kWhite);
  EXPECT_TRUE(W->GetAntialiasing());
  EXPECT_FALSE(W->GetPixelSnapping());
}

TEST_F(GraphicInterfaceTest, SnapRectAndSnapPointRoundToWholePixels) {
  GI->SetPixelSnapping(W.get(), false);  // they round whatever the setting
  // Halves round away from zero: 1.5 becomes 2 and -0.5 becomes -1. The rectangle is not put in
  // order, so its bottom stays above its top.
  EXPECT_EQ(GI->SnapRect(W.get(), {1.4f, 1.5f, 2.6f, -0.5f}), TRectF(1, 2, 3, -1));
  EXPECT_EQ(GI->SnapPoint(W.get(), {7.49f, 7.5f}), TPointF(7, 8));
  // Works without a wrapper too, as the rounding needs none of its state.
  EXPECT_EQ(GI->SnapRect(nullptr, {0.2f, 0.2f, 9.8f, 9.8f}), TRectF(0, 0, 10, 10));
}

TEST_F(GraphicInterfaceTest, PenAndBrushStateIsKeptByTheWrapper) {
  // What a new wrapper starts with: a solid black pen of width 1 and a brush that does not fill.
  EXPECT_EQ(GI->GetPen(W.get()), (TZKPen{kBlack, 1, zkpsSolid}));
  EXPECT_EQ(GI->GetBrushColor(W.get()), 0u);
  EXPECT_EQ(GI->GetBrushOpacity(W.get()), 255);
  GI->SetPen(W.get(), kRed, 2.5f, zkpsDashDot);
  TAlphaColor c;
  float w;
  int32_t s;
  GI->GetPen(W.get(), c, w, s);
  EXPECT_EQ(c, kRed);
  EXPECT_EQ(w, 2.5f);
  EXPECT_EQ(s, zkpsDashDot);
  GI->SetPenColor(W.get(), kBlue);
  EXPECT_EQ(GI->GetPen(W.get()).Color, kBlue);
  EXPECT_EQ(GI->GetPen(W.get()).Width, 2.5f);

  GI->SetBrush(W.get(), 0xFF00FF00, 100);
  GI->SaveBrush(W.get());
  // Takes over the pen's colour at full opacity; the 100 of the former brush is not kept.
  GI->SetBrushFromPen(W.get());
  EXPECT_EQ(GI->GetBrushColor(W.get()), kBlue);
  EXPECT_EQ(GI->GetBrushOpacity(W.get()), 255);
  GI->SetGradientBrush(W.get(), kRed, {0, 0, 1, 1}, kBlue, true, 1, 2);
  // The stack now holds the green brush at 100 and, on top of it, the gradient. The red brush set
  // next is never saved, so the two restores bring back the gradient first and then the green.
  GI->SaveBrush(W.get());
  GI->SetBrush(W.get(), kRed, 7);
  EXPECT_EQ(W->GetSavedBrushCount(), 2);
  GI->RestoreBrush(W.get());
  EXPECT_TRUE(W->GetBrush().Gradient);
  GI->RestoreBrush(W.get());
  EXPECT_EQ(GI->GetBrushColor(W.get()), 0xFF00FF00u);
  EXPECT_EQ(GI->GetBrushOpacity(W.get()), 100);
  EXPECT_FALSE(W->GetBrush().Gradient);
  GI->RestoreBrush(W.get());  // an empty stack changes nothing
  EXPECT_EQ(GI->GetBrushColor(W.get()), 0xFF00FF00u);
  GI->SetPen(W.get(), kBlue, 1, zkpsClear);
  GI->SetBrushFromPen(W.get());  // without a pen there is no fill
  EXPECT_EQ(GI->GetBrushColor(W.get()), 0u);
}

TEST_F(GraphicInterfaceTest, ASwatchDrawnOnARasterPicture) {
  // A small highlight swatch: a tint of the colour framed in its darker shade.
  auto pic = TZKGraphicHandler::CreateBitmap(32, 32, false, 0);
  ASSERT_TRUE(TZKGraphicHandler::FillBitmapGraphic(pic.get(), kWhite));
  const TAlphaColor color = 0xFF3080C0;
  // A second wrapper on another canvas, used while the fixture's own wrapper is still open.
  auto w = GI->CreateCanvasWrapper(TZKGraphicHandler::GetBitmapCanvas(pic.get()), false);
  GI->SetPen(w.get(), ZK_ChangeColorLuminance(color, 0.5), 1.0f, zkpsInsideFrame);
  GI->SetBrush(w.get(), 0, 255);
  // The tint covers the whole square including its border, so the frame has to be drawn after it;
  // the other way round the frame would be tinted over.
  GI->FillRectangle(w.get(), {0, 0, 32, 32}, color, GetPhysicalOpacity(20000));
  GI->Rectangle(w.get(), 0, 0, 32, 32);
  // Closes the scene before the pixels are read, and also resets w to null.
  GI->FreeCanvasWrapper(w, false);
  EXPECT_EQ(w, nullptr);
  const TBitmap& b = pic->GetBitmap();
  EXPECT_EQ(b.GetPixel(0, 0), ZK_ChangeColorLuminance(color, 0.5));
  EXPECT_EQ(b.GetPixel(31, 31), ZK_ChangeColorLuminance(color, 0.5));
  const TAlphaColor tint = b.GetPixel(16, 16);
  // A fifth of the colour over white: red is 255 - (255 - 48) / 5 = 214 and blue 255 - (255 - 192)
  // / 5 = 243, each give or take 1.
  EXPECT_NEAR(TAlphaColorRec::R(tint), 255 - (255 - 0x30) / 5, 1);
  EXPECT_NEAR(TAlphaColorRec::B(tint), 255 - (255 - 0xC0) / 5, 1);
}

TEST(CanvasWrapper, OpensAndClosesASceneUnlessTheCanvasIsBeingPainted) {
  TBitmap b(4, 4);
  TCanvas& c = b.GetCanvas();
  // Gives the canvas a fill of its own, so that the check after the wrapper is freed can tell
  // whether it was put back.
  c.GetFill().SetColor(kBlue);
  auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  auto w = gi->CreateCanvasWrapper(&c, false);
  EXPECT_EQ(gi->GetCanvas(w.get()), &c);
  EXPECT_EQ(w->GetCanvas(), &c);
  EXPECT_EQ(c.GetSceneDepth(), 1);
  gi->SetBrush(w.get(), kRed, 255);
  gi->SetPen(w.get(), 0, 0, zkpsClear);
  gi->Rectangle(w.get(), 0, 0, 4, 4);
  gi->FreeCanvasWrapper(w, false);
  EXPECT_EQ(c.GetSceneDepth(), 0);
  EXPECT_EQ(c.GetFill().GetColor(), kBlue);  // the canvas got its own state back
  EXPECT_EQ(b.GetPixel(2, 2), kRed);

  // Plays the part of a painter that has already opened a scene. With true the wrapper neither
  // opens nor closes one, so the depth stays at 1 until EndScene.
  c.BeginScene();
  auto inPaint = gi->CreateCanvasWrapper(&c, true);
  EXPECT_EQ(c.GetSceneDepth(), 1);  // the painter's scene only
  gi->FreeCanvasWrapper(inPaint, true);
  EXPECT_EQ(c.GetSceneDepth(), 1);
  c.EndScene();

  {
    auto dropped = gi->CreateCanvasWrapper(&c, false);  // released by its destructor
    EXPECT_EQ(c.GetSceneDepth(), 1);
  }
  EXPECT_EQ(c.GetSceneDepth(), 0);
  std::unique_ptr<TZKFMXCanvas> none;
  gi->FreeCanvasWrapper(none, false);  // freeing nothing is harmless
}

TEST(CanvasWrapper, WithoutCanvasOrWrapperNothingIsDrawnAndNothingFails) {
  auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  auto w = gi->CreateCanvasWrapper(nullptr, false);
  // Goes through all calls twice, first with a wrapper that has no canvas, then with no wrapper at
  // all. The cast is needed because the elements of a braced list must share one type. There are
  // no checks in the loop: getting to its end is the test.
  for (TZKFMXCanvas* target : {w.get(), static_cast<TZKFMXCanvas*>(nullptr)}) {
    gi->SetPen(target, kBlack, 1, zkpsSolid);
    gi->SetBrush(target, kRed, 255);
    gi->SetGradientBrush(target, kRed, 0, 0, 1, 1, kBlue, true, 255, 255);
    gi->SaveBrush(target);
    gi->RestoreBrush(target);
    gi->SetBrushFromPen(target);
    gi->Rectangle(target, 0, 0, 4, 4);
    gi->FillRectangle(target, {0, 0, 4, 4}, kRed, 255);
    gi->GradientRectangle(target, kRed, {0, 0, 4, 4}, kBlue, false);
    gi->Ellipse(target, 0, 0, 4, 4);
    gi->Polygon(target, {{0, 0}, {1, 1}, {0, 1}});
    gi->Pie(target, 0, 0, 4, 4, 0, 90);
    gi->Arc(target, 0, 0, 4, 4, 0, 90);
    gi->Line(target, 0, 0, 4, 4);
    gi->BeginPath(target);
    gi->PathEllipse(target, 0, 0, 4, 4);
    gi->PathLine(target, 0, 0, 1, 1);
    gi->PathArc(target, {0, 0, 4, 4}, 0, 90);
    gi->PathPolygon(target, {{0, 0}, {1, 1}, {0, 1}});
    gi->PathCloseFigure(target);
    gi->EndPath(target);
    gi->DrawPath(target, true, true);
  }
  EXPECT_EQ(gi->GetCanvas(nullptr), nullptr);
  EXPECT_EQ(gi->GetPen(nullptr), TZKPen());
  EXPECT_EQ(gi->GetBrushColor(nullptr), 0u);
  gi->FreeCanvasWrapper(w, false);
}

TEST_F(GraphicInterfaceTest, CoordinatesThatAreNotFiniteDrawNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  GI->SetPen(W.get(), kBlack, 1, zkpsSolid);
  GI->SetBrush(W.get(), kRed, 255);
  // Nothing is cleared between the calls, so the one check at the end covers them all: a single
  // painted pixel from any of them fails it.
  GI->Rectangle(W.get(), nan, 0, 10, 10);
  GI->FillRectangle(W.get(), {0, 0, inf, 10}, kRed, 255);
  GI->Ellipse(W.get(), -inf, 0, 10, 10);
  GI->Pie(W.get(), {0, 0, 40, 40}, std::nan(""), 90);
  GI->Arc(W.get(), {0, 0, 40, 40}, 0, std::numeric_limits<double>::infinity());
  GI->Line(W.get(), 0, 0, nan, 5);
  GI->Polygon(W.get(), {{0, 0}, {nan, 1}, {0, 1}});
  GI->BeginPath(W.get());
  // One bad figure spoils the whole path: the sound ellipse added next would cover most of the
  // bitmap, yet nothing may be drawn.
  GI->PathEllipse(W.get(), 0, 0, nan, 40);
  GI->PathEllipse(W.get(), 0, 0, 40, 40);
  GI->DrawPath(W.get(), true, true);
  // A pen width that is not a number has to count as no outline, even though the line's own
  // coordinates are fine.
  GI->SetPen(W.get(), kBlack, std::numeric_limits<float>::quiet_NaN(), zkpsSolid);
  GI->Line(W.get(), 0, 0, 40, 40);
  for (TAlphaColor p : Bmp.GetPixels()) ASSERT_EQ(p, kWhite);
}

// Records the figures drawn, to show that drawing code can be given another
// interface through the factory.
class TCountingInterface : public TZKGraphicInterface {
 public:
  using TZKGraphicInterface::Rectangle;
  // Overriding this form alone would hide the four-coordinate one in this class, which is why the
  // using declaration above is there. The call is recorded first and then drawn by the base class.
  void Rectangle(TZKFMXCanvas* ZKCanvas, const TRectF& R) override {
    Rects.push_back(R);
    TZKGraphicInterface::Rectangle(ZKCanvas, R);
  }
  // Static because the factory makes the instances and tests only see them through the base class.
  // It outlives each instance, so tests clear it before they count.
  static std::vector<TRectF> Rects;
};
std::vector<TRectF> TCountingInterface::Rects;

TEST(GraphicInterfaceFactory, HandsOutTheInstalledInterfaceUntilTheBuiltInIsRestored) {
  auto previous = TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(
      [] { return std::make_unique<TCountingInterface>(); });
  // An empty previous creator means that the built-in interface was in force. This also fails if
  // an earlier test left its creator installed.
  EXPECT_FALSE(previous);
  TCountingInterface::Rects.clear();
  {
    auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
    gi->Rectangle(nullptr, 1, 2, 3, 4);  // the four-coordinate form reaches the override
  }
  ASSERT_EQ(TCountingInterface::Rects.size(), 1u);
  EXPECT_EQ(TCountingInterface::Rects[0], TRectF(1, 2, 3, 4));
  // A creator that answers null must not leave callers without an interface.
  TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator([] { return std::unique_ptr<TZKGraphicInterface>(); });
  EXPECT_NE(TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface(), nullptr);  // null answers fall back
  // Null puts the built-in interface back and hands out the creator installed last. The setting is
  // shared by the whole program, so leaving it in place would affect later tests.
  auto mine = TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(nullptr);
  EXPECT_TRUE(mine);
  auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  EXPECT_EQ(dynamic_cast<TCountingInterface*>(gi.get()), nullptr);
}

TEST(GraphicInterfaceFactory, AStyleKeepsItsInterfaceAndFollowsTheFactory) {
  TZKStyle style;
  TZKGraphicInterface* built = style.GetGraphicInterface();
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(style.GetGraphicInterface(), built);  // made once, owned by the style
  EXPECT_EQ(dynamic_cast<TCountingInterface*>(built), nullptr);
  auto previous = TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(
      [] { return std::make_unique<TCountingInterface>(); });
  TCountingInterface::Rects.clear();
  // The style kept its interface while the factory was unchanged. After the change it has to make
  // a new one, so the pointer in built is not used from here on.
  TZKGraphicInterface* counting = style.GetGraphicInterface();
  ASSERT_NE(dynamic_cast<TCountingInterface*>(counting), nullptr);
  counting->Rectangle(nullptr, 0, 0, 5, 5);
  EXPECT_EQ(TCountingInterface::Rects.size(), 1u);
  // Puts the former creator back, and the style has to follow this second change too.
  TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(previous);
  EXPECT_EQ(dynamic_cast<TCountingInterface*>(style.GetGraphicInterface()), nullptr);
}

TEST(GraphicHelpers, PhysicalOpacityMapsHundredThousandsOntoBytes) {
  // The scale is 255 / 100000 with rounding: 20000 gives 51, 50000 gives 127.5 and so 128, 99999
  // gives 254.997 and so 255. Values outside 0 to 100000 are clamped to the ends.
  const std::pair<TZKOpacity, int> cases[] = {{0, 0},       {20000, 51}, {50000, 128}, {99999, 255},
                                              {100000, 255}, {-5, 0},    {250000, 255}, {INT32_MIN, 0}};
  for (auto [in, out] : cases) EXPECT_EQ(GetPhysicalOpacity(in), out) << in;
}

TEST(GraphicHelpers, LuminanceScalesLightnessAndKeepsHueAndAlpha) {
  struct Case { TAlphaColor In; double Factor; TAlphaColor Out; };
  // The factor multiplies the lightness, and the result is clamped. Pure red has lightness 0.5, so
  // a factor of 2 reaches 1, which is white. Black stays black, as 0 times 2 is 0, and a negative
  // factor ends at black. A factor that is not a number leaves the colour alone.
  const Case cases[] = {
      {0xFF808080, 0.5, 0xFF404040},
      {0xFFFFFFFF, 0.5, 0xFF808080},
      {0xFFFF0000, 0.5, 0xFF800000},
      {0xFFFF0000, 2.0, 0xFFFFFFFF},
      {0xFF000000, 2.0, 0xFF000000},
      {0x80FF0000, 0.5, 0x80800000},   // alpha stays
      {0xFF638EC6, 1.0, 0xFF638EC6},   // a factor of 1 changes nothing
      {0xFF638EC6, -1.0, 0xFF000000},
      {0xFF638EC6, std::nan(""), 0xFF638EC6},
  };
  for (const Case& c : cases) EXPECT_EQ(ZK_ChangeColorLuminance(c.In, c.Factor), c.Out) << std::hex << c.In;
  // Half the lightness of the default fill colour keeps its hue: blue stays the strongest channel.
  const TAlphaColor dark = ZK_ChangeColorLuminance(0xFF638EC6, 0.5);
  EXPECT_GT(TAlphaColorRec::B(dark), TAlphaColorRec::G(dark));
  EXPECT_GT(TAlphaColorRec::G(dark), TAlphaColorRec::R(dark));
  EXPECT_LT(TAlphaColorRec::B(dark), 0xC6);
}

TEST(GraphicHelpers, ColourModesAndDarkMode) {
  // Fore is the answer of ZK_GetColor and Back that of ZK_GetBackColor for the same input. They
  // differ only in dark mode, where text has to end up light and backgrounds dark.
  struct Case { TAlphaColor In; int Mode; bool Dark; TAlphaColor Fore; TAlphaColor Back; };
  // In mode 1 red becomes 0.299 * 255 = 76, which is 0x4C in all three channels. Mode 2 ignores
  // the dark flag, so black text stays black.
  const Case cases[] = {
      {0xFF112233, 0, false, 0xFF112233, 0xFF112233},
      {0xFFFF0000, 1, false, 0xFF4C4C4C, 0xFF4C4C4C},  // grey of equal luminance
      {0xFF000000, 0, true, 0xFFFFFFFF, 0xFF000000},   // dark text turns light, a dark back stays
      {0xFFFFFFFF, 0, true, 0xFFFFFFFF, 0xFF000000},   // a light back turns dark
      {0xFF000000, 2, true, 0xFF000000, 0xFF000000},   // paper is never dark
      {0xFFFFFFFF, 7, true, 0xFFFFFFFF, 0xFF000000},   // an unknown mode counts as 0
      {0, 1, true, 0, 0},                               // no colour stays no colour
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZK_GetColor(nullptr, c.In, c.Mode, c.Dark), c.Fore) << std::hex << c.In << " " << c.Mode;
    EXPECT_EQ(ZK_GetBackColor(nullptr, c.In, c.Mode, c.Dark), c.Back) << std::hex << c.In << " " << c.Mode;
  }
}

TEST(GraphicHelpers, CoordinateConversions) {
  // The value is multiplied by the second argument and divided by the third: 1 * 96 / 1440 = 1 /
  // 15. A divisor of 0 answers 0 instead of infinity.
  EXPECT_FLOAT_EQ(MulDivCoords(15, 96, 96), 15);
  EXPECT_FLOAT_EQ(MulDivCoords(1, 96, 1440), 1.0f / 15);
  EXPECT_EQ(MulDivCoords(5, 7, 0), 0);
  EXPECT_EQ(FloatToCoord(std::nan("")), 0);
  // Results are limited to plus and minus 1e9, infinities included, and what is not a number
  // becomes 0, so a coordinate is always finite.
  EXPECT_EQ(FloatToCoord(1e300), 1e9f);
  EXPECT_EQ(FloatToCoord(-std::numeric_limits<double>::infinity()), -1e9f);
  EXPECT_EQ(FloatToCoord(2.5), 2.5f);

  // Screen resolutions come first, then those of the device. Across, 600 device units are 600 * 96
  // / 600 = 96 on the screen; down, 1 screen unit is 300 / 96 = 3.125 on the device.
  const TZKScreenAndDevice sad{96, 96, 600, 300};
  EXPECT_FLOAT_EQ(ZK_XToScreen(600, &sad), 96);
  EXPECT_FLOAT_EQ(ZK_YToScreen(300, &sad), 96);
  EXPECT_FLOAT_EQ(ZK_XToDevice(96, &sad), 600);
  EXPECT_FLOAT_EQ(ZK_YToDevice(1, &sad), 3.125f);
  EXPECT_EQ(ZK_XToScreen(42, nullptr), 42);
  EXPECT_EQ(ZK_YToDevice(42, nullptr), 42);
  // A device resolution of 0 or below cannot be used for scaling, so the value comes back
  // unchanged, as it does without a record.
  const TZKScreenAndDevice broken{96, 96, 0, -3};
  EXPECT_EQ(ZK_XToScreen(42, &broken), 42);
  EXPECT_EQ(ZK_YToDevice(42, &broken), 42);
}

}  // namespace
}  // namespace zk
