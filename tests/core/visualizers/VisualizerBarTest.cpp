// The bar visualizer: geometry and colours of bars, axis and background,
// content sizes, copies and unit changes.
#include <gtest/gtest.h>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// Checks how a value, its range and the axis position become a bar's rectangle, colours and axis
// line. Each test adds bars to the fixture's collection, changes the settings under test, and
// compares the calls captured by RecordDraw with exact strings. Figures narrows the recording to
// shapes, while other tests name the pen and brush calls they need. Because the background's pen
// and brush are set before the bar's, tests that index a filtered recording skip those first
// entries. Gradient colours, content sizes, bitmaps, copies and unit changes are checked through
// direct calls.
const TAlphaColor Blue = 0xFF638EC6;
const TAlphaColor Red = 0xFFFF0000;

class VisualizerBarTest : public ::testing::Test {
 protected:
  // The collection keeps the new bar, so a test may add several and never deletes them. Null
  // bounds are passed on as they are, which the sample and copy tests use.
  TZKReportBarVisualizer* Bar(const Variant& Min, const Variant& Max) {
    auto* b = Visualizers.Add<TZKReportBarVisualizer>();
    b->SetMinValue(Min);
    b->SetMaxValue(Max);
    return b;
  }
  std::vector<std::string> Figures(TZKReportBarVisualizer* B, const TDrawRequest& Q) {
    return RecordDraw(*B, Q, &Style, FigureCalls);
  }
  // The cell rectangles keep the request's defaults, which the expected coordinates below treat as
  // 100 x 20. Tests that need another cell overwrite them afterwards.
  TDrawRequest Value(const Variant& V) {
    TDrawRequest q;
    q.Value = V;
    return q;
  }

  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

}  // namespace

// Several zeros here stand for behaviour: a zero negative line colour falls back to the normal
// line colour, and a zero width or length sets no limit. Background opacity is counted to 100000,
// so 50000 is half.
TEST_F(VisualizerBarTest, NewBarHasItsDefaults) {
  TZKReportBarVisualizer* b = Bar(Variant::Null(), Variant::Null());
  EXPECT_EQ(b->GetAlphaColor(), Blue);
  EXPECT_EQ(b->GetLineAlphaColor(), 0xFF000000u);
  EXPECT_EQ(b->GetNegativeAlphaColor(), Red);
  EXPECT_EQ(b->GetNegativeAlphaLineColor(), 0u);
  EXPECT_EQ(b->GetAxisAlphaColor(), 0xFF000000u);
  EXPECT_EQ(b->GetBackgroundAlphaColor(), 0u);
  EXPECT_EQ(b->GetBackgroundOpacity(), 50000);
  EXPECT_EQ(b->GetBarDirection(), zkrbdRight);
  EXPECT_EQ(b->GetAxisPosition(), zkrbapAuto);
  EXPECT_EQ(b->GetMaxWidth(), 0);
  EXPECT_EQ(b->GetMaxLength(), 0);
  EXPECT_FALSE(b->GetGradient());
  EXPECT_TRUE(b->GetFitWidth());
  EXPECT_TRUE(b->GetLineUsesFillColor());
  EXPECT_TRUE(b->GetAutoMinValue());
}

// Values above the maximum are clamped to it and those below the minimum give no bar. Text is
// converted to a number where possible, otherwise it counts as no value to draw. No Line call is
// expected, since a range starting at 0 draws no axis line.
TEST_F(VisualizerBarTest, ValuesOfAPositiveRangeDrawBarsFromTheStartEdge) {
  // A 100 x 20 cell: 99 pixels of length (one is kept for the axis), so
  // value 50 of 0..100 is Trunc(49.5) = 49 pixels, one pixel past the axis.
  struct {
    const char* Name;
    Variant Value;
    std::vector<std::string> Expected;
  } cases[] = {
      {"halfway", Variant(50), {"Rectangle(1,0,50,20)"}},
      {"minimum", Variant(0), {}},
      {"maximum", Variant(100), {"Rectangle(1,0,100,20)"}},
      {"above the range", Variant(250), {"Rectangle(1,0,100,20)"}},
      {"below the range", Variant(-30), {}},
      {"a number as text", Variant(u"50"), {"Rectangle(1,0,50,20)"}},
      {"a text that is no number", Variant(u"abc"), {}},
      {"true", Variant(true), {}},  // 1 of 100 is less than one pixel
  };
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Figures(b, Value(c.Value)), c.Expected);
  }
}

TEST_F(VisualizerBarTest, PenAndBrushOfAPositiveBar) {
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
  // The outline colour is derived from the fill at half luminance because LineUsesFillColor is on
  // by default; the line colour itself is not used.
  const std::string outline = Hex(ZK_ChangeColorLuminance(Blue, 0.5));
  // The first pen and brush belong to the background. Its colour is 0, so no rectangle follows
  // them, and the second pair is the one that draws the bar.
  EXPECT_EQ(RecordDraw(*b, Value(Variant(50)), &Style),
            (std::vector<std::string>{"CreateCanvasWrapper(nil,true)", "SetPen(0x00000000,0,5)",
                                      "SetBrush(0x00000000,255)", "SetAntialiasing(false)",
                                      "SetPen(" + outline + ",1,6)", "SetBrush(0xFF638EC6,255)",
                                      "Rectangle(1,0,50,20)", "FreeCanvasWrapper(true)"}));
}

TEST_F(VisualizerBarTest, NothingIsDrawnWithoutAValueOrRange) {
  struct {
    const char* Name;
    Variant Min, Max, Value;
  } cases[] = {
      {"null value", Variant(0), Variant(100), Variant::Null()},
      {"empty value", Variant(0), Variant(100), Variant()},
      {"null minimum", Variant::Null(), Variant(100), Variant(5)},
      {"null maximum", Variant(0), Variant::Null(), Variant(5)},
      {"empty range", Variant(7), Variant(7), Variant(7)},
      {"reversed range", Variant(10), Variant(0), Variant(5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportBarVisualizer* b = Bar(c.Min, c.Max);
    // The recording is unfiltered, so an empty list means that not even a canvas wrapper is
    // created. Null bounds and ranges such as 7..7 or 10..0 are rejected before any drawing
    // starts.
    EXPECT_EQ(RecordDraw(*b, Value(c.Value), &Style), std::vector<std::string>{});
  }
}

TEST_F(VisualizerBarTest, ANegativeValueEndsAtTheAxisInTheNegativeColours) {
  // Range -50..100: 150 units over 99 pixels; the axis lies 33 pixels in.
  TZKReportBarVisualizer* b = Bar(Variant(-50), Variant(100));
  // At 99 / 150 = 0.66 pixels per unit, -25 is 16.5, cut to 16, so the bar runs from 33 - 16 = 17
  // to the axis. The axis pen is set after the bar's rectangle, which puts the line on top. For
  // the value 50 the length is 33, from 34 to 67.
  EXPECT_EQ(RecordDraw(*b, Value(Variant(-25)), &Style, DrawingCalls),
            (std::vector<std::string>{"SetPen(0x00000000,0,5)", "SetBrush(0x00000000,255)", "SetAntialiasing(false)",
                                      "SetPen(" + Hex(ZK_ChangeColorLuminance(Red, 0.5)) + ",1,6)",
                                      "SetBrush(0xFFFF0000,255)", "Rectangle(17,0,33,20)",
                                      "SetPen(0xFF000000,1,1)", "SetBrush(0x00000000,255)", "Line(33,0,33,20)"}));
  // A positive value starts one pixel past the axis.
  EXPECT_EQ(Figures(b, Value(Variant(50))), (std::vector<std::string>{"Rectangle(34,0,67,20)", "Line(33,0,33,20)"}));
  // Value 0: no bar, but the axis.
  EXPECT_EQ(Figures(b, Value(Variant(0))), (std::vector<std::string>{"Line(33,0,33,20)"}));
}

TEST_F(VisualizerBarTest, NegativeColoursOfZeroUseTheBarColours) {
  TZKReportBarVisualizer* b = Bar(Variant(-100), Variant(100));
  b->SetNegativeAlphaColor(0);
  // While the outline follows the fill colour, the two line colours below would have no effect.
  b->SetLineUsesFillColor(false);
  b->SetNegativeAlphaLineColor(0);
  b->SetLineAlphaColor(0xFF112233);
  const auto lines = RecordDraw(*b, Value(Variant(-50)), &Style, {"SetPen", "SetBrush"});
  // The assertion protects the indexed reads that follow. Entries 0 and 1 are the background's pen
  // and brush, and entries 2 and 3 are those of the bar.
  ASSERT_GE(lines.size(), 4u) << Joined(lines);
  EXPECT_EQ(lines[2], "SetPen(0xFF112233,1,6)");
  EXPECT_EQ(lines[3], "SetBrush(0xFF638EC6,255)");
  b->SetNegativeAlphaLineColor(0xFF445566);
  // With only pens recorded, the bar's pen moves to index 1, right after the background's.
  EXPECT_EQ(RecordDraw(*b, Value(Variant(-50)), &Style, {"SetPen"})[1], "SetPen(0xFF445566,1,6)");
}

TEST_F(VisualizerBarTest, AxisPositions) {
  // With a middle axis each side has 99 / 2 = 49.5 pixels for the larger magnitude of the range.
  // Value 50 of 100 is 24.75, cut to 24, and starts one pixel past the axis: 50.5 to 74.5. Value
  // -100 is cut to 49 and ends at the axis: 0.5 to 49.5. A side axis keeps no pixel free, so
  // magnitude 80 of 100 covers 80 of the 100 pixels.
  struct {
    const char* Name;
    TZKReportBarAxisPosition Axis;
    Variant Min, Max, Value;
    std::vector<std::string> Expected;
  } cases[] = {
      // Min 20 counts from 0: Trunc(20 * 99 / 100) = 19 pixels.
      {"auto, positive minimum", zkrbapAuto, Variant(20), Variant(100), Variant(20), {"Rectangle(1,0,20,20)"}},
      // Max <= 0: the axis lies at the far end, bars grow back.
      {"auto, negative range", zkrbapAuto, Variant(-100), Variant(0), Variant(-50),
       {"Rectangle(50,0,99,20)", "Line(99,0,99,20)"}},
      // Middle of 0..100: the axis in the middle, no axis line.
      {"middle", zkrbapMiddle, Variant(0), Variant(100), Variant(50), {"Rectangle(50.5,0,74.5,20)"}},
      {"middle, negative", zkrbapMiddle, Variant(-100), Variant(50), Variant(-100),
       {"Rectangle(0.5,0,49.5,20)", "Line(49.5,0,49.5,20)"}},
      // Side: from the start edge with the magnitude, the full length used.
      {"side", zkrbapSide, Variant(-100), Variant(50), Variant(-80), {"Rectangle(0,0,80,20)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The range is set anew for each case because the axis position is derived from it in the
    // automatic setting.
    TZKReportBarVisualizer* b = Bar(c.Min, c.Max);
    b->SetAxisPosition(c.Axis);
    EXPECT_EQ(Figures(b, Value(c.Value)), c.Expected);
  }
}

TEST_F(VisualizerBarTest, ASideBarOfANegativeValueUsesTheNegativeColours) {
  TZKReportBarVisualizer* b = Bar(Variant(-100), Variant(50));
  b->SetAxisPosition(zkrbapSide);
  // The side layout draws from the start edge whatever the sign, so the colour is what tells a
  // negative value from a positive one. Index 1 skips the background's brush.
  EXPECT_EQ(RecordDraw(*b, Value(Variant(-80)), &Style, {"SetBrush"})[1], "SetBrush(0xFFFF0000,255)");
}

// Left and up mirror the right and down layouts: the free pixel lies at the far edge, so a
// 49-pixel bar covers 50 to 99 instead of 1 to 50. Vertical cases swap width and height, and their
// axis is a horizontal line.
TEST_F(VisualizerBarTest, Directions) {
  struct {
    const char* Name;
    TZKReportBarDirection Direction;
    TRectF R;
    TSizeF Min;
    Variant Value;
    std::vector<std::string> Expected;
  } cases[] = {
      {"right", zkrbdRight, {0, 0, 100, 20}, {100, 20}, Variant(50), {"Rectangle(1,0,50,20)"}},
      {"left", zkrbdLeft, {0, 0, 100, 20}, {100, 20}, Variant(50), {"Rectangle(50,0,99,20)"}},
      {"up", zkrbdUp, {0, 0, 20, 100}, {20, 100}, Variant(50), {"Rectangle(0,50,20,99)"}},
      {"down", zkrbdDown, {0, 0, 20, 100}, {20, 100}, Variant(50), {"Rectangle(0,1,20,50)"}},
      {"left, negative", zkrbdLeft, {0, 0, 100, 20}, {100, 20}, Variant(-50),
       {"Rectangle(50.5,0,74.5,20)", "Line(49.5,0,49.5,20)"}},
      {"up, negative", zkrbdUp, {0, 0, 20, 100}, {20, 100}, Variant(-50),
       {"Rectangle(0,50.5,20,74.5)", "Line(0,49.5,20,49.5)"}},
      {"down, negative", zkrbdDown, {0, 0, 20, 100}, {20, 100}, Variant(-50),
       {"Rectangle(0,25.5,20,49.5)", "Line(0,49.5,20,49.5)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool negative = c.Value.AsInt64() < 0;
    // Negative cases use -100..100, which puts the axis at 99 / 2 = 49.5. Value -50 is then 24.75,
    // cut to 24 pixels. The others use 0..100 and so have no axis line.
    TZKReportBarVisualizer* b = Bar(Variant(negative ? -100 : 0), Variant(100));
    b->SetBarDirection(c.Direction);
    // Both the cell rectangle and the common cell size have to change together, since the length
    // and thickness of the bar are taken from them.
    TDrawRequest q;
    q.R = c.R;
    q.MinCellSize = c.Min;
    q.Value = c.Value;
    EXPECT_EQ(Figures(b, q), c.Expected);
  }
}

TEST_F(VisualizerBarTest, SamplesShowAFullBar) {
  // Null bounds and a null value would draw nothing in a normal request, so what is recorded here
  // comes from the sample modes alone.
  TZKReportBarVisualizer* b = Bar(Variant::Null(), Variant::Null());
  TDrawRequest q;
  q.Value = Variant::Null();
  q.Mode = zkrdmDesign;
  // Outlined at half luminance, unfilled, no axis.
  EXPECT_EQ(RecordDraw(*b, q, &Style, {"SetPen", "SetBrush", "Rectangle", "Line"}),
            (std::vector<std::string>{"SetPen(0x00000000,0,5)", "SetBrush(0x00000000,255)",
                                      "SetPen(" + Hex(ZK_ChangeColorLuminance(Blue, 0.5)) + ",1,6)",
                                      "SetBrush(0x00000000,255)", "Rectangle(1,0,100,20)"}));
  // Without a line colour the design sample is outlined in grey.
  b->SetLineUsesFillColor(false);
  // Both settings are needed to remove the outline: a zero line colour has no effect while the
  // outline is derived from the fill.
  b->SetLineAlphaColor(0);
  EXPECT_EQ(RecordDraw(*b, q, &Style, {"SetPen"})[1], "SetPen(0xFFC0C0C0,1,6)");
  // The icon sample is filled.
  q.Mode = zkrdmIcon;
  // The settings are still without an outline, so the bar's pen has width 0, unlike the grey one
  // of the design sample. The first pen and brush are again the background's.
  EXPECT_EQ(RecordDraw(*b, q, &Style, {"SetPen", "SetBrush", "Rectangle"}),
            (std::vector<std::string>{"SetPen(0x00000000,0,5)", "SetBrush(0x00000000,255)", "SetPen(0x00000000,0,5)",
                                      "SetBrush(0xFF638EC6,255)", "Rectangle(1,0,100,20)"}));
}

TEST_F(VisualizerBarTest, BackgroundRectangleAndGradient) {
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
  b->SetBackgroundAlphaColor(0xFF00FF00);
  b->SetGradient(true);
  // The light end of the gradient comes from the same function the bar uses, so the test fixes its
  // place and not the formula.
  const std::string light = Hex(ZK_ChangeColorLuminance(Blue, 2.0));
  // For a translucent background the brush colour is read back and set again with the converted
  // opacity before the rectangle is filled. That rectangle starts at 0 and covers the pixel kept
  // for the axis, while the bar starts at 1.
  EXPECT_EQ(RecordDraw(*b, Value(Variant(50)), &Style),
            (std::vector<std::string>{
                "CreateCanvasWrapper(nil,true)", "SetPen(0x00000000,0,5)", "SetBrush(0xFF00FF00,255)",
                "SetAntialiasing(false)", "GetBrushColor()",
                "SetBrush(0xFF00FF00," + std::to_string(GetPhysicalOpacity(50000)) + ")", "Rectangle(0,0,100,20)",
                // A gradient bar has no outline: the pen is the fill colour.
                "SetPen(0xFF638EC6,1,6)", "SetBrush(0xFF638EC6,255)",
                "GradientRectangle(0xFF638EC6,1,0,50,20," + light + ",false)", "FreeCanvasWrapper(true)"}));
  // An opaque background keeps the brush; the design sample keeps the background.
  b->SetBackgroundOpacity(100000);
  // With a null value the second rectangle is the sample bar. It is a plain Rectangle although the
  // gradient is still on, and the missing GetBrushColor shows that the brush was not set again.
  TDrawRequest q = Value(Variant::Null());
  q.Mode = zkrdmDesign;
  EXPECT_EQ(RecordDraw(*b, q, &Style, {"Rectangle", "GradientRectangle", "GetBrushColor"}),
            (std::vector<std::string>{"Rectangle(0,0,100,20)", "Rectangle(1,0,100,20)"}));
}

TEST_F(VisualizerBarTest, GradientColoursPutTheFullColourAtTheAxis) {
  TZKReportBarVisualizer* b = Bar(Variant(-1), Variant(1));
  const TAlphaColor blueLight = ZK_ChangeColorLuminance(Blue, 2.0), redLight = ZK_ChangeColorLuminance(Red, 2.0);
  // C1 is the colour at the left or top and C2 the one at the right or bottom. A positive bar to
  // the right starts at the axis, so C1 is the full colour; a negative one ends there, so C2 is. A
  // side bar starts at the edge for either sign, which keeps the full colour in C1.
  struct {
    TZKReportBarDirection Direction;
    TZKReportBarAxisPosition Axis;
    bool Negative;
    TAlphaColor C1, C2;
  } cases[] = {
      {zkrbdRight, zkrbapAuto, false, Blue, blueLight}, {zkrbdRight, zkrbapAuto, true, redLight, Red},
      {zkrbdLeft, zkrbapAuto, false, blueLight, Blue},  {zkrbdLeft, zkrbapAuto, true, Red, redLight},
      {zkrbdDown, zkrbapAuto, false, Blue, blueLight},  {zkrbdUp, zkrbapAuto, false, blueLight, Blue},
      {zkrbdRight, zkrbapSide, true, Red, redLight},
  };
  for (const auto& c : cases) {
    b->SetBarDirection(c.Direction);
    b->SetAxisPosition(c.Axis);
    // Both start at 0, which no case expects, so an output left unset would fail the comparison.
    TAlphaColor c1 = 0, c2 = 0;
    b->GetGradientColors(c1, c2, c.Negative);
    EXPECT_EQ(c1, c.C1) << c.Direction << " " << c.Negative;
    EXPECT_EQ(c2, c.C2) << c.Direction << " " << c.Negative;
  }
}

TEST_F(VisualizerBarTest, ThicknessLengthAndMargins) {
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
  b->SetHMargin(2);
  b->SetVMargin(3);
  b->SetMaxWidth(10);
  // The margins leave 96 x 14 pixels, which the limits cut to 50 x 10. Centred in the cell this is
  // 25 to 75 and 5 to 15, and the bar begins at 26 because the first pixel is kept for the axis.
  b->SetMaxLength(50);
  // Box 50 x 10 centred in the cell; 49 pixels of length.
  EXPECT_EQ(Figures(b, Value(Variant(100))), std::vector<std::string>{"Rectangle(26,5,75,15)"});

  // FitWidth: the cell's own height, else the common one.
  TZKReportBarVisualizer* f = Bar(Variant(0), Variant(100));
  // The cell is 40 pixels high while the common size stays at 20. Without FitWidth the 20-pixel
  // bar is centred, from (40 - 20) / 2 = 10 to 30.
  TDrawRequest q = Value(Variant(100));
  q.R = TRectF(0, 0, 100, 40);
  EXPECT_EQ(Figures(f, q), std::vector<std::string>{"Rectangle(1,0,100,40)"});
  f->SetFitWidth(false);
  EXPECT_EQ(Figures(f, q), std::vector<std::string>{"Rectangle(1,10,100,30)"});
  // A cell without room for a bar draws nothing.
  q.MinCellSize = TSizeF(1, 20);
  EXPECT_EQ(RecordDraw(*f, q, &Style), std::vector<std::string>{});
}

TEST_F(VisualizerBarTest, PrintingUsesTheDeviceResolutions) {
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
  b->SetMaxWidth(5);  // 10 device pixels at 192 pixels per inch
  // The factor 192 / 96 = 2 doubles the thickness to 10, centred in 40 as 15 to 25, and the pen
  // width to 2. The pixel kept for the axis is not scaled: the bar starts at 1.
  TZKScreenAndDevice device{96, 96, 192, 192};
  TDrawRequest q = Value(Variant(100));
  q.R = TRectF(0, 0, 200, 40);
  q.MinCellSize = TSizeF(200, 40);
  q.PSaD = &device;
  EXPECT_EQ(RecordDraw(*b, q, &Style, {"SetPen", "Rectangle"}),
            (std::vector<std::string>{"SetPen(0x00000000,0,5)",
                                      "SetPen(" + Hex(ZK_ChangeColorLuminance(Blue, 0.5)) + ",2,6)",
                                      "Rectangle(1,15,200,25)"}));
}

TEST_F(VisualizerBarTest, LengthLimitsFollowTheDirectionOnDevicesWithOtherResolutions) {
  // 192 pixels per inch across, 96 down: a length limit of 50 is 100 device
  // pixels along a horizontal bar and 50 along a vertical one.
  TZKScreenAndDevice device{96, 96, 192, 96};
  // The thickness uses the other resolution. For the bar to the right it stays 10, from 145 to
  // 155, and the length runs from 100 + 1 to 200. For the bar down the thickness is 10 * 2 = 20,
  // from 140 to 160, and the length runs from 125 + 1 to 175.
  struct {
    TZKReportBarDirection Direction;
    TRectF R;
    const char* Expected;
  } cases[] = {{zkrbdRight, {0, 0, 300, 300}, "Rectangle(101,145,200,155)"},
               {zkrbdDown, {0, 0, 300, 300}, "Rectangle(140,126,160,175)"}};
  for (const auto& c : cases) {
    TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
    b->SetBarDirection(c.Direction);
    b->SetMaxLength(50);
    b->SetMaxWidth(10);
    b->SetFitWidth(false);
    TDrawRequest q = Value(Variant(100));
    q.R = c.R;
    q.MinCellSize = TSizeF(300, 300);
    q.PSaD = &device;
    EXPECT_EQ(Figures(b, q), std::vector<std::string>{c.Expected}) << c.Direction;
  }
}

TEST_F(VisualizerBarTest, HugeAndOddSizesDrawNothingHarmful) {
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(1e300));
  TDrawRequest q = Value(Variant(1e300));
  // The size is 2 to the power of 31, one more than a signed 32-bit integer can hold. The test
  // asks for no exception here and says nothing about the calls made.
  q.MinCellSize = TSizeF(2147483648.0f, 2147483648.0f);
  EXPECT_NO_THROW(RecordDraw(*b, q, &Style));
  // Comparisons with NaN are false, so a plain test for a size of 0 or less would let it through.
  // The expected result is no drawing at all.
  q.MinCellSize = TSizeF(std::nanf(""), 20);
  EXPECT_EQ(RecordDraw(*b, q, &Style), std::vector<std::string>{});
  // The range is tiny but not empty, so it is not rejected like 7..7. Its scale is 99 / 2e-8,
  // about 5e9 pixels per unit.
  TZKReportBarVisualizer* tiny = Bar(Variant(0), Variant(2e-8));
  EXPECT_NO_THROW(RecordDraw(*tiny, Value(Variant(1e-8)), &Style));
}

TEST_F(VisualizerBarTest, ContentSize) {
  struct {
    const char* Name;
    TZKReportBarDirection Direction;
    int MaxWidth, MaxLength, HMargin, VMargin;
    TSizeF Cell, Expected;
  } cases[] = {
      {"the cell", zkrbdRight, 0, 0, 0, 0, {100, 20}, {100, 20}},
      {"at least one pixel", zkrbdRight, 0, 0, 0, 0, {0, -5}, {1, 1}},
      {"thickness, horizontal", zkrbdRight, 30, 0, 0, 2, {100, 20}, {100, 34}},
      {"length, horizontal", zkrbdLeft, 0, 150, 2, 0, {100, 20}, {154, 20}},
      {"thickness, vertical", zkrbdUp, 30, 0, 2, 0, {20, 100}, {34, 100}},
      {"length, vertical", zkrbdDown, 0, 150, 0, 2, {20, 100}, {20, 154}},
  };
  // A limit replaces the cell's own size in its direction, and the margin is added on both sides:
  // 30 + 2 * 2 = 34 and 150 + 2 * 2 = 154. Whether it changes the width or the height depends on
  // the bar's direction. Sizes of 0 or less become 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportBarVisualizer* b = Bar(Variant(0), Variant(1));
    b->SetBarDirection(c.Direction);
    b->SetMaxWidth(c.MaxWidth);
    b->SetMaxLength(c.MaxLength);
    b->SetHMargin(c.HMargin);
    b->SetVMargin(c.VMargin);
    EXPECT_EQ(b->GetContentSize(c.Cell, &Style, 96), c.Expected);
  }
}

TEST_F(VisualizerBarTest, DrawsPixelsOnACanvas) {
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
  b->SetLineAlphaColor(0);
  // Together with the zero line colour this removes the outline, so the pixel inside the bar shows
  // the pure fill colour.
  b->SetLineUsesFillColor(false);
  std::unique_ptr<TBitmap> bmp = b->MakeBitmap(TSizeF(100, 20), Variant(50), &Style, 96);
  // The sizes are asserted before pixels are read. Value 50 fills columns 1 to 49, so column 25 is
  // inside, column 0 is left free and column 75 is past the end.
  ASSERT_EQ(bmp->GetWidth(), 100);
  ASSERT_EQ(bmp->GetHeight(), 20);
  EXPECT_EQ(bmp->GetPixel(25, 10), Blue);
  EXPECT_EQ(bmp->GetPixel(0, 10), 0u);   // the pixel kept for the axis
  EXPECT_EQ(bmp->GetPixel(75, 10), 0u);  // beyond the bar
}

TEST_F(VisualizerBarTest, AssignCopiesEverySetting) {
  TZKReportBarVisualizer* a = Bar(Variant(1), Variant(9));
  // The numbers differ from one another, so two settings swapped in the copy would be noticed.
  // They need not be sensible colours or sizes, because nothing is drawn.
  a->SetNegativeAlphaColor(1);
  a->SetNegativeAlphaLineColor(2);
  a->SetAxisAlphaColor(3);
  a->SetBackgroundAlphaColor(4);
  a->SetBackgroundOpacity(5);
  a->SetBarDirection(zkrbdDown);
  a->SetMaxWidth(6);
  a->SetMaxLength(7);
  a->SetAxisPosition(zkrbapSide);
  // The flags are set to the opposite of their defaults; otherwise a flag that was not copied
  // would still compare equal.
  a->SetLineUsesFillColor(false);
  a->SetGradient(true);
  a->SetFitWidth(false);
  a->SetHMargin(8);
  a->SetAlphaColor(10);
  a->SetValueString(u"qty");
  // The target has null bounds and default settings, so the maximum of 9 can only arrive through
  // the copy.
  TZKReportBarVisualizer* b = Bar(Variant::Null(), Variant::Null());
  b->Assign(a);
  EXPECT_EQ(b->GetNegativeAlphaColor(), 1u);
  EXPECT_EQ(b->GetNegativeAlphaLineColor(), 2u);
  EXPECT_EQ(b->GetAxisAlphaColor(), 3u);
  EXPECT_EQ(b->GetBackgroundAlphaColor(), 4u);
  EXPECT_EQ(b->GetBackgroundOpacity(), 5);
  EXPECT_EQ(b->GetBarDirection(), zkrbdDown);
  EXPECT_EQ(b->GetMaxWidth(), 6);
  EXPECT_EQ(b->GetMaxLength(), 7);
  EXPECT_EQ(b->GetAxisPosition(), zkrbapSide);
  EXPECT_FALSE(b->GetLineUsesFillColor());
  EXPECT_TRUE(b->GetGradient());
  EXPECT_FALSE(b->GetFitWidth());
  EXPECT_EQ(b->GetHMargin(), 8);
  EXPECT_EQ(b->GetAlphaColor(), 10u);
  EXPECT_EQ(b->GetValueString(), u"qty");
  EXPECT_EQ(b->GetMaxValue(), Variant(9));
}

TEST_F(VisualizerBarTest, ConvertToDifferentUnitsChangesOnlyLengths) {
  TZKReportBarVisualizer* b = Bar(Variant(0), Variant(100));
  b->SetMaxWidth(10);
  b->SetMaxLength(20);
  b->SetHMargin(2);
  b->SetVMargin(1);
  // The opacity is a plain number and not a length, so it has to come through the conversion
  // unchanged, while the lengths grow by 15 twips per pixel: 10 becomes 150 and 20 becomes 300.
  b->SetBackgroundOpacity(40000);
  b->ConvertToDifferentUnits(&Style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(b->GetMaxWidth(), 150);
  EXPECT_EQ(b->GetMaxLength(), 300);
  EXPECT_EQ(b->GetHMargin(), 30);
  EXPECT_EQ(b->GetVMargin(), 15);
  EXPECT_EQ(b->GetBackgroundOpacity(), 40000);
}
