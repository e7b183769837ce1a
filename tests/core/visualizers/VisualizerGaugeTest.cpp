// The gauge visualizer: zone angles, the dial and its zones for values and
// samples, placement, content sizes and copies.
#include <gtest/gtest.h>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// Checks the gauge mainly by comparing recorded canvas calls. The fixture adds gauges to its own
// collection, Cell wraps a value in a request for a square cell, and RecordDraw paints the gauge
// with the fixture's style and returns the calls as text. Zones cuts the coloured slices out of
// that list, and ExpectCalls matches lines against numeric calls built by Pie and Brush. The
// colours are doubles because those calls hold numbers, and a double keeps a 32-bit colour
// exactly. One test looks at the pixels of a real bitmap, and others read settings, angles and
// sizes directly.
const double Green = 0xFF89C541, Yellow = 0xFFF8CF39, RedC = 0xFFD93033, White = 0xFFFFFFFF;

class VisualizerGaugeTest : public ::testing::Test {
 protected:
  TZKReportGaugeVisualizer* Gauge() { return Visualizers.Add<TZKReportGaugeVisualizer>(); }
  static TDrawRequest Cell(const Variant& Value) {
    TDrawRequest q;
    q.R = TRectF(0, 0, 100, 100);
    q.MinCellSize = TSizeF(100, 100);
    q.Value = Value;
    return q;
  }
  // The zone slices drawn: "SetBrush" and "Pie" calls after the dial, up
  // to the middle area.
  std::vector<std::string> Zones(TZKReportGaugeVisualizer* G, const TDrawRequest& Q) {
    auto lines = RecordDraw(*G, Q, &Style, {"SetBrush", "Pie"});
    // Leave out the dial (brush and pie) and the middle area (brush and pie).
    std::vector<std::string> zones;
    // Starting at 2 skips the dial. With a middle area the last two lines go as well: the 8 lines
    // for value 50 leave indexes 2 to 5. Without one the added 2 cancels that cut. Adding to i
    // instead of subtracting from size() keeps the unsigned arithmetic from wrapping when nothing
    // was drawn.
    for (size_t i = 2; i + 2 < lines.size() + (G->GetMiddleAlphaColor() == 0 ? 2 : 0); ++i) zones.push_back(lines[i]);
    return zones;
  }

  // Gauge() hands out raw pointers to items of this collection, so the tests delete nothing.
  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

// Left, top, right and bottom of the full dial circle. Only its upper half is painted; that half
// is 50 high and centred in rows 25 to 75, so the box itself reaches down to 125, past the cell.
const std::vector<double> Box = {0, 25, 100, 125};

// Angles are in degrees. 180 is the left end and a positive sweep runs clockwise over the top, so
// (180, 180) is the whole upper half.
TNumericCall Pie(double Start, double Sweep, const std::vector<double>& R = Box) {
  return {"Pie", {R[0], R[1], R[2], R[3], Start, Sweep}};
}
TNumericCall Brush(double Color) { return {"SetBrush", {Color, 255}}; }

}  // namespace

TEST_F(VisualizerGaugeTest, NewGaugeHasAFixedScaleAndWhiteDial) {
  TZKReportGaugeVisualizer* g = Gauge();
  EXPECT_EQ(g->GetAlphaColor(), 0xFFFFFFFFu);
  EXPECT_EQ(g->GetDefaultColorValue(), 0xFFFFFFFFu);
  EXPECT_EQ(g->GetLineAlphaColor(), 0xFF000000u);
  EXPECT_FALSE(g->GetAutoMinValue());
  EXPECT_FALSE(g->GetAutoMaxValue());
  EXPECT_EQ(g->GetMinValue(), Variant(0));
  EXPECT_EQ(g->GetMaxValue(), Variant(100));
  EXPECT_EQ(g->GetRedAreaPercent(), 33);
  EXPECT_EQ(g->GetYellowAreaPercent(), 33);
  EXPECT_EQ(g->GetGreenAreaAlphaColor(), 0xFF89C541u);
  EXPECT_EQ(g->GetYellowAreaAlphaColor(), 0xFFF8CF39u);
  EXPECT_EQ(g->GetRedAreaAlphaColor(), 0xFFD93033u);
  EXPECT_EQ(g->GetMiddleAlphaColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(g->GetRedLowValues());
  EXPECT_FALSE(g->GetSingleColorMode());
  EXPECT_EQ(g->GetMaxSize(), 0);
  // The fixed scale is not widened by generated values.
  g->ProcessValue(Variant(500));
  EXPECT_EQ(g->GetMaxValue(), Variant(100));
}

TEST_F(VisualizerGaugeTest, ZoneAngles) {
  // Shares are per cent of 180 degrees and green gets the rest: 33 gives 59.4, the remaining 34
  // gives 61.2. Shares adding up to more than 100 are scaled first: of 70 and 50, red becomes 70 /
  // 120, rounded to 58, yellow the other 42 and green nothing. A negative share counts as 0.
  struct {
    int Red, Yellow;
    double RedAngle, YellowAngle, GreenAngle;
  } cases[] = {
      {33, 33, 59.4, 59.4, 61.2},  {70, 50, 104.4, 75.6, 0},  // 58 and 42 per cent
      {13, 91, 21.6, 158.4, 0},                               // 12.5 rounds to 12
      {-5, 20, 0, 36, 144},        {150, 0, 180, 0, 0},       {0, 0, 0, 0, 180},
  };
  for (const auto& c : cases) {
    TZKReportGaugeVisualizer* g = Gauge();
    g->SetRedAreaPercent(c.Red);
    g->SetYellowAreaPercent(c.Yellow);
    // No expected angle is negative, so a result that GetAngles leaves unset fails.
    double r = -1, y = -1, gr = -1;
    g->GetAngles(r, y, gr);
    EXPECT_NEAR(r, c.RedAngle, 1e-9) << c.Red << "/" << c.Yellow;
    EXPECT_NEAR(y, c.YellowAngle, 1e-9) << c.Red << "/" << c.Yellow;
    EXPECT_NEAR(gr, c.GreenAngle, 1e-9) << c.Red << "/" << c.Yellow;
    // The stored shares are not changed.
    EXPECT_EQ(g->GetRedAreaPercent(), c.Red);
  }
}

TEST_F(VisualizerGaugeTest, AValueDrawsTheDialZonesMiddleAndOutline) {
  TZKReportGaugeVisualizer* g = Gauge();
  // Value 50 covers 90 of the 180 degrees: green takes its full 61.2, yellow starts at 180 + 61.2
  // = 241.2 with the remaining 28.8, and red is not reached. The middle area has to follow the
  // zones because it covers their inner half. The base line comes in two pieces, leaving out the
  // middle area's width from 25 to 75.
  ExpectCalls(RecordDraw(*g, Cell(Variant(50)), &Style, DrawingCalls),
              {Brush(White),
               {"SetPen", {0, 0, 5}},
               Pie(180, 180),
               Brush(Green),
               Pie(180, 61.2),
               Brush(Yellow),
               Pie(241.2, 28.8),
               Brush(White),
               Pie(180, 180, {25, 50, 75, 100}),
               {"SetPen", {0xFF000000, 1, 0}},
               {"Arc", {0, 25, 100, 125, 180, 180}},
               {"Arc", {25, 50, 75, 100, 180, 180}},
               {"Line", {0, 75, 25, 75}},
               {"Line", {75, 75, 100, 75}}});
}

TEST_F(VisualizerGaugeTest, ZonesByValueAndMode) {
  // Low red values reverse the zones: red takes 59.4 and yellow the other 30.6 of 90 degrees.
  // Single colour mode paints the whole sweep in the colour of the zone where it ends; 90 lies
  // between 61.2 and 120.6, hence yellow. A value above the range stops at 180 degrees.
  struct {
    const char* Name;
    Variant Value;
    bool RedLow, Single;
    std::vector<TNumericCall> Expected;
  } cases[] = {
      {"halfway, red low", Variant(50), true, false, {Brush(RedC), Pie(180, 59.4), Brush(Yellow), Pie(239.4, 30.6)}},
      {"halfway, single colour", Variant(50), false, true, {Brush(Yellow), Pie(180, 90)}},
      {"maximum", Variant(100), false, false,
       {Brush(Green), Pie(180, 61.2), Brush(Yellow), Pie(241.2, 59.4), Brush(RedC), Pie(300.6, 59.4)}},
      {"above the range", Variant(400), false, true, {Brush(RedC), Pie(180, 180)}},
      {"minimum", Variant(0), false, false, {}},
      {"below the range", Variant(-3), false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportGaugeVisualizer* g = Gauge();
    g->SetRedLowValues(c.RedLow);
    g->SetSingleColorMode(c.Single);
    ExpectCalls(Zones(g, Cell(c.Value)), c.Expected);
  }
}

TEST_F(VisualizerGaugeTest, NothingIsDrawnWithoutAValueOrRange) {
  TZKReportGaugeVisualizer* g = Gauge();
  EXPECT_EQ(RecordDraw(*g, Cell(Variant::Null()), &Style), std::vector<std::string>{});
  // The minimum is still 0, so the range has no width, and even a value equal to both ends draws
  // nothing.
  g->SetMaxValue(Variant(0));
  EXPECT_EQ(RecordDraw(*g, Cell(Variant(0)), &Style), std::vector<std::string>{});
  g->SetMinValue(Variant::Null());
  EXPECT_EQ(RecordDraw(*g, Cell(Variant(5)), &Style), std::vector<std::string>{});
}

TEST_F(VisualizerGaugeTest, Samples) {
  TZKReportGaugeVisualizer* g = Gauge();
  // Without a line colour a template falls back to a grey outline, while an icon gets none.
  g->SetLineAlphaColor(0);
  TDrawRequest q = Cell(Variant::Null());
  q.Mode = zkrdmDesign;
  // The white dial, the middle area and a grey outline; no zones.
  ExpectCalls(RecordDraw(*g, q, &Style, {"SetBrush", "Pie", "SetPen", "Arc"}),
              {Brush(White),
               {"SetPen", {0, 0, 5}},
               Pie(180, 180),
               Brush(White),
               Pie(180, 180, {25, 50, 75, 100}),
               {"SetPen", {0xFFC0C0C0, 1, 0}},
               {"Arc", {0, 25, 100, 125, 180, 180}},
               {"Arc", {25, 50, 75, 100, 180, 180}}});
  // The icon: zones up to 120 degrees, no outline without a line colour.
  q.Mode = zkrdmIcon;
  // Green keeps its 61.2 degrees and yellow is cut from 59.4 to 120 - 61.2 = 58.8.
  ExpectCalls(Zones(g, q), {Brush(Green), Pie(180, 61.2), Brush(Yellow), Pie(241.2, 58.8)});
  EXPECT_EQ(RecordDraw(*g, q, &Style, {"Arc", "Line"}), std::vector<std::string>{});
}

TEST_F(VisualizerGaugeTest, WithoutMiddleAreaTheBaseLineCrossesTheDial) {
  TZKReportGaugeVisualizer* g = Gauge();
  // Value 0 gives no zones, and clearing both fill colours leaves the outline alone.
  g->SetMiddleAlphaColor(0);
  g->SetAlphaColor(0);
  ExpectCalls(RecordDraw(*g, Cell(Variant(0)), &Style, FigureCalls),
              {{"Arc", {0, 25, 100, 125, 180, 180}}, {"Line", {0, 75, 100, 75}}});
}

TEST_F(VisualizerGaugeTest, PlacementAndSizeLimits) {
  TZKReportGaugeVisualizer* g = Gauge();
  g->SetMaxSize(40);
  g->SetHAlign(zkchaLeft);
  g->SetVAlign(zkcva2Top);
  g->SetHMargin(2);
  g->SetVMargin(3);
  // The dial is the first pie. Its box shows that the margins set the left and top edges and that
  // the limit of 40 is the diameter of the full circle, not the height of the visible half.
  const auto lines = RecordDraw(*g, Cell(Variant(0)), &Style, {"Pie"});
  ASSERT_FALSE(lines.empty());
  ExpectCalls({lines[0]}, {Pie(180, 180, {2, 3, 42, 43})});
}

TEST_F(VisualizerGaugeTest, ContentSize) {
  TZKReportGaugeVisualizer* g = Gauge();
  // The height is half the side plus 1: a side of 40 gives 21, and an empty cell, counted as 1
  // wide, gives 1.5.
  EXPECT_EQ(g->GetContentSize(TSizeF(100, 40), &Style, 96), TSizeF(40, 21));
  g->SetMaxSize(30);
  EXPECT_EQ(g->GetContentSize(TSizeF(100, 40), &Style, 96), TSizeF(30, 21));
  EXPECT_EQ(g->GetContentSize(TSizeF(0, 0), &Style, 96), TSizeF(1, 1.5f));
}

TEST_F(VisualizerGaugeTest, DrawsPixelsOnACanvas) {
  TZKReportGaugeVisualizer* g = Gauge();
  g->SetMiddleAlphaColor(0);
  g->SetLineAlphaColor(0);
  // A 100 x 51 picture: the dial's upper half; value 100 fills all zones.
  std::unique_ptr<TBitmap> bmp = g->MakeBitmap(TSizeF(100, 100), Variant(100), &Style, 96);
  ASSERT_EQ(bmp->GetWidth(), 100);
  ASSERT_EQ(bmp->GetHeight(), 51);
  // The box is centred: its upper half covers rows 25 .. 75 of a 100-pixel
  // cell, here rows 0 .. 25 of the 51-pixel picture (centring truncates).
  EXPECT_EQ(bmp->GetPixel(10, 24), static_cast<TAlphaColor>(Green));  // left end
  EXPECT_EQ(bmp->GetPixel(90, 24), static_cast<TAlphaColor>(RedC));   // right end
  EXPECT_EQ(bmp->GetPixel(50, 8), static_cast<TAlphaColor>(Yellow));  // top
}

TEST_F(VisualizerGaugeTest, AssignCopiesEverySetting) {
  TZKReportGaugeVisualizer* a = Gauge();
  // The values all differ from a new gauge's, and the four colours from each other, so a setting
  // that is skipped or copied into the wrong place shows up.
  a->SetYellowAreaPercent(10);
  a->SetRedAreaPercent(20);
  a->SetGreenAreaAlphaColor(1);
  a->SetYellowAreaAlphaColor(2);
  a->SetRedAreaAlphaColor(3);
  a->SetMiddleAlphaColor(4);
  a->SetRedLowValues(true);
  a->SetSingleColorMode(true);
  a->SetMaxSize(5);
  a->SetMinValue(Variant(-1));
  a->SetAutoMaxValue(true);
  TZKReportGaugeVisualizer* b = Gauge();
  b->Assign(a);
  EXPECT_EQ(b->GetYellowAreaPercent(), 10);
  EXPECT_EQ(b->GetRedAreaPercent(), 20);
  EXPECT_EQ(b->GetGreenAreaAlphaColor(), 1u);
  EXPECT_EQ(b->GetYellowAreaAlphaColor(), 2u);
  EXPECT_EQ(b->GetRedAreaAlphaColor(), 3u);
  EXPECT_EQ(b->GetMiddleAlphaColor(), 4u);
  EXPECT_TRUE(b->GetRedLowValues());
  EXPECT_TRUE(b->GetSingleColorMode());
  EXPECT_EQ(b->GetMaxSize(), 5);
  EXPECT_EQ(b->GetMinValue(), Variant(-1));
  EXPECT_TRUE(b->GetAutoMaxValue());
  // At 96 pixels and 1440 twips to the inch a pixel is 15 twips, so 5 becomes 75.
  b->ConvertToDifferentUnits(&Style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(b->GetMaxSize(), 75);
}
