// The area size visualizer: figures whose area follows the value, their
// placement, samples, device aspect, content sizes and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// Checks how a value becomes the diameter, position and colours of a circle or square, mostly by
// comparing recorded drawing calls as exact strings. A test adds a visualizer to the fixture's
// collection, sets its range and sizes, and draws a request through RecordDraw with the shared
// style. Figures narrows the recording to the shapes, and FigureRect turns a single shape back
// into numbers where an exact string would be too strict. The last tests read real bitmap pixels
// and copied settings instead.
const double Pi = 3.14159265358979323846;

class VisualizerAreaSizeTest : public ::testing::Test {
 protected:
  // The new visualizer lives in the fixture's collection, so tests keep just the pointer and never
  // delete it. The default MinSize of 10 keeps the lowest value visible as a 10-pixel figure.
  TZKReportAreaSizeVisualizer* Area(const Variant& Min, const Variant& Max, int MinSize = 10) {
    auto* a = Visualizers.Add<TZKReportAreaSizeVisualizer>();
    a->SetMinValue(Min);
    a->SetMaxValue(Max);
    a->SetMinSize(MinSize);
    return a;
  }
  // Both rectangles are 100 x 40, so the largest figure is limited by the height to 40 pixels and
  // its centre falls on (50, 20).
  static TDrawRequest Cell(const Variant& Value) {
    TDrawRequest q;
    q.R = TRectF(0, 0, 100, 40);
    q.MinCellSize = TSizeF(100, 40);
    q.Value = Value;
    return q;
  }
  std::vector<std::string> Figures(TZKReportAreaSizeVisualizer* A, const TDrawRequest& Q) {
    return RecordDraw(*A, Q, &Style, FigureCalls);
  }
  // The rectangle of the one figure drawn.
  TRectF FigureRect(TZKReportAreaSizeVisualizer* A, const TDrawRequest& Q) {
    const auto lines = Figures(A, Q);
    TRectF r;
    // The count is tested first, so an empty recording never reaches lines[0]. ADD_FAILURE is used
    // because the fatal gtest macros need a function returning void; the caller therefore goes on
    // with whatever was parsed.
    if (lines.size() != 1 || std::sscanf(lines[0].c_str() + lines[0].find('(') + 1, "%f,%f,%f,%f", &r.Left, &r.Top,
                                         &r.Right, &r.Bottom) != 4)
      ADD_FAILURE() << Joined(lines);
    return r;
  }

  // gtest builds a new fixture for each test, so the collection starts without visualizers from
  // other tests.
  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

}  // namespace

TEST_F(VisualizerAreaSizeTest, NewVisualizerHasItsDefaults) {
  auto* a = Visualizers.Add<TZKReportAreaSizeVisualizer>();
  EXPECT_EQ(a->GetMinSize(), 0);
  EXPECT_EQ(a->GetMaxSize(), 0);
  EXPECT_EQ(a->GetShape(), zkrsshCircle);
  EXPECT_FALSE(a->GetGradient());
  EXPECT_EQ(a->GetAlphaColor(), 0xFF638EC6u);
  EXPECT_EQ(a->GetLineAlphaColor(), 0xFF000000u);
}

TEST_F(VisualizerAreaSizeTest, TheAreaGrowsLinearlyWithTheValue) {
  // Range 0..100 in a 100 x 40 cell: from a 10-pixel circle to a 40-pixel
  // one, centred on (50, 20).
  TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(100));
  // The unfiltered recording also fixes the frame: pen, brush and antialiasing come before the
  // ellipse, and the canvas wrapper is freed last.
  EXPECT_EQ(RecordDraw(*a, Cell(Variant(100)), &Style),
            (std::vector<std::string>{"CreateCanvasWrapper(nil,true)", "SetPen(0xFF000000,1,6)",
                                      "SetBrush(0xFF638EC6,255)", "SetAntialiasing(true)", "Ellipse(30,0,70,40)",
                                      "FreeCanvasWrapper(true)"}));
  // Values outside the range are clamped to its ends: -40 draws the same figure as 0, and 1000 the
  // same as 100.
  struct {
    const char* Name;
    Variant Value;
    const char* Expected;
  } cases[] = {{"minimum", Variant(0), "Ellipse(45,15,55,25)"},
               {"below the range", Variant(-40), "Ellipse(45,15,55,25)"},
               {"above the range", Variant(1000), "Ellipse(30,0,70,40)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Figures(a, Cell(c.Value)), std::vector<std::string>{c.Expected});
  }
  // Halfway: the mean of the two areas, not the mean diameter.
  const TRectF half = FigureRect(a, Cell(Variant(50)));
  // The diameter is the root of the averaged squares: sqrt((100 + 1600) / 2) = 29.155. Scaling the
  // diameter itself would give 25.
  EXPECT_NEAR(half.Right - half.Left, std::sqrt((10.0 * 10 + 40.0 * 40) / 2), 1e-4);
  // The tolerance is wider than for the diameter because an error in the diameter is multiplied by
  // about Pi * 29.155 / 2 = 45.8 in the area.
  EXPECT_NEAR(Pi * (half.Right - half.Left) * (half.Bottom - half.Top) / 4, (Pi * 100 / 4 + Pi * 1600 / 4) / 2, 1e-2);
}

TEST_F(VisualizerAreaSizeTest, RangesThatDrawNothingOrTheSmallestFigure) {
  struct {
    const char* Name;
    Variant Min, Max, Value;
    int MinSize;
    std::vector<std::string> Expected;
  } cases[] = {
      // A negative minimum counts as 0.
      {"negative minimum", Variant(-50), Variant(100), Variant(-20), 10, {"Ellipse(45,15,55,25)"}},
      {"maximum 0 or less", Variant(-10), Variant(0), Variant(-5), 10, {}},
      {"no value", Variant(0), Variant(10), Variant::Null(), 10, {}},
      {"no minimum", Variant::Null(), Variant(10), Variant(5), 10, {}},
      // MinSize 0: the minimum has no area.
      {"minimum of size 0", Variant(0), Variant(10), Variant(0), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new visualizer per case keeps the range and sizes of one case out of the next.
    TZKReportAreaSizeVisualizer* a = Area(c.Min, c.Max, c.MinSize);
    EXPECT_EQ(Figures(a, Cell(c.Value)), c.Expected);
  }
}

TEST_F(VisualizerAreaSizeTest, SizeLimits) {
  // MaxSize below MinSize: every value draws the figure of MinSize.
  TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(100), 20);
  // With 10 against a minimum of 20 the lower limit wins, so both ends of the range give a
  // 20-pixel circle, from 40 to 60 and from 10 to 30.
  a->SetMaxSize(10);
  EXPECT_EQ(Figures(a, Cell(Variant(0))), std::vector<std::string>{"Ellipse(40,10,60,30)"});
  EXPECT_EQ(Figures(a, Cell(Variant(100))), std::vector<std::string>{"Ellipse(40,10,60,30)"});
  // MaxSize limits the largest figure.
  a->SetMinSize(0);
  // The cell would allow 40 pixels. The limit of 30 gives 50 - 15 = 35 to 65 across and 20 - 15 =
  // 5 to 35 down.
  a->SetMaxSize(30);
  EXPECT_EQ(Figures(a, Cell(Variant(100))), std::vector<std::string>{"Ellipse(35,5,65,35)"});
  // A cell smaller than MinSize: the figure keeps MinSize.
  TZKReportAreaSizeVisualizer* big = Area(Variant(0), Variant(100), 60);
  // The 60-pixel circle stays centred on (50, 20) and so reaches 10 pixels beyond the cell at the
  // top and bottom.
  EXPECT_EQ(Figures(big, Cell(Variant(100))), std::vector<std::string>{"Ellipse(20,-10,80,50)"});
}

TEST_F(VisualizerAreaSizeTest, AlignmentPlacesTheLargestFigure) {
  TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(100));
  a->SetHAlign(zkchaLeft);
  // The largest figure touches the left edge; smaller ones share its centre.
  EXPECT_EQ(Figures(a, Cell(Variant(100))), std::vector<std::string>{"Ellipse(0,0,40,40)"});
  EXPECT_EQ(Figures(a, Cell(Variant(0))), std::vector<std::string>{"Ellipse(15,15,25,25)"});
  a->SetHAlign(zkchaRight);
  // The 40-pixel box now ends at 100 - 5 = 95 and starts at 55. Its centre is 75, which puts the
  // 10-pixel figure at 70 to 80.
  a->SetHMargin(5);
  EXPECT_EQ(Figures(a, Cell(Variant(0))), std::vector<std::string>{"Ellipse(70,15,80,25)"});
  a->SetVMargin(100);  // centred, margins that leave no box draw nothing
  EXPECT_EQ(Figures(a, Cell(Variant(0))), std::vector<std::string>{});
}

TEST_F(VisualizerAreaSizeTest, SquaresGradientsAndSamples) {
  TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(100));
  a->SetShape(zkrsshSquare);
  a->SetGradient(true);
  // Taking the lighter colour from the library's own function leaves the luminance formula out of
  // this test.
  const std::string light = Hex(ZK_ChangeColorLuminance(0xFF638EC6, 2.0));
  // A square is drawn without antialiasing. The gradient brush is set after the solid one and
  // spans exactly the figure's rectangle, from the light colour to the fill colour.
  EXPECT_EQ(RecordDraw(*a, Cell(Variant(100)), &Style, DrawingCalls),
            (std::vector<std::string>{"SetPen(0xFF000000,1,6)", "SetBrush(0xFF638EC6,255)", "SetAntialiasing(false)",
                                      "SetGradientBrush(" + light + ",30,0,70,40,0xFF638EC6,true,255,255)",
                                      "Rectangle(30,0,70,40)"}));
  // The template sample: the largest figure, outlined in grey without a
  // line colour, unfilled, without gradient.
  a->SetShape(zkrsshCircle);
  a->SetLineAlphaColor(0);
  // A null value draws nothing in a normal request, so the figure below comes from the design mode
  // alone. Gradient is still switched on here, which shows that the sample ignores it.
  TDrawRequest q = Cell(Variant::Null());
  q.Mode = zkrdmDesign;
  EXPECT_EQ(RecordDraw(*a, q, &Style, DrawingCalls),
            (std::vector<std::string>{"SetPen(0xFFC0C0C0,1,6)", "SetBrush(0x00000000,255)", "SetAntialiasing(true)",
                                      "Ellipse(30,0,70,40)"}));
  // Without a line colour a value draws no outline.
  EXPECT_EQ(RecordDraw(*a, Cell(Variant(100)), &Style, {"SetPen"}), std::vector<std::string>{"SetPen(0x00000000,0,5)"});
}

TEST_F(VisualizerAreaSizeTest, CirclesStayRoundOnDevicesWithOtherResolutions) {
  TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(100), 0);
  // The cell of 600 x 300 device pixels is one inch each way at these resolutions, so a round
  // circle fills it as an ellipse. The one-pixel line becomes 300 / 96 = 3.125 device pixels.
  TZKScreenAndDevice device{96, 96, 600, 300};
  TDrawRequest q;
  q.R = TRectF(0, 0, 600, 300);
  q.MinCellSize = TSizeF(600, 300);
  q.Value = Variant(100);
  // The request holds a pointer, so the device has to stay alive until the drawing is done.
  q.PSaD = &device;
  EXPECT_EQ(RecordDraw(*a, q, &Style, {"SetPen", "Ellipse"}),
            (std::vector<std::string>{"SetPen(0xFF000000,3.125,6)", "Ellipse(0,0,600,300)"}));
}

TEST_F(VisualizerAreaSizeTest, ContentSize) {
  struct {
    const char* Name;
    int MinSize, MaxSize;
    TSizeF Cell, Expected;
  } cases[] = {{"square of the smaller side", 0, 0, {100, 40}, {40, 40}},
               {"at least MinSize", 50, 0, {100, 40}, {50, 50}},
               {"at most MaxSize", 0, 30, {100, 40}, {30, 30}},
               {"at least one pixel", 0, 0, {0, 0}, {1, 1}}};
  // MinSize and MaxSize of 0 mean no limit. The smaller side, 40, is raised to 50 by the first
  // limit or cut to 30 by the second, and an empty cell still yields 1 x 1.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(1), c.MinSize);
    a->SetMaxSize(c.MaxSize);
    EXPECT_EQ(a->GetContentSize(c.Cell, &Style, 96), c.Expected);
  }
}

TEST_F(VisualizerAreaSizeTest, DrawsPixelsOnACanvas) {
  TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(100), 0);
  a->SetLineAlphaColor(0);
  a->SetAlphaColor(0xFFFF0000);
  std::unique_ptr<TBitmap> bmp = a->MakeBitmap(TSizeF(40, 40), Variant(100), &Style, 96);
  // The size is asserted before the pixel reads, which rely on it. Pixel (1, 1) is about 26 pixels
  // from the centre, outside the radius of 20.
  ASSERT_EQ(bmp->GetWidth(), 40);
  EXPECT_EQ(bmp->GetPixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(bmp->GetPixel(1, 1), 0u);  // outside the circle
}

TEST_F(VisualizerAreaSizeTest, AssignAndUnitChanges) {
  TZKReportAreaSizeVisualizer* a = Area(Variant(0), Variant(5), 4);
  a->SetMaxSize(8);
  a->SetShape(zkrsshSquare);
  a->SetGradient(true);
  a->SetVMargin(2);
  // The target starts with null bounds and zero sizes, so the values checked below can only come
  // from Assign.
  TZKReportAreaSizeVisualizer* b = Area(Variant::Null(), Variant::Null(), 0);
  b->Assign(a);
  EXPECT_EQ(b->GetMinSize(), 4);
  EXPECT_EQ(b->GetMaxSize(), 8);
  EXPECT_EQ(b->GetShape(), zkrsshSquare);
  EXPECT_TRUE(b->GetGradient());
  EXPECT_EQ(b->GetVMargin(), 2);
  EXPECT_EQ(b->GetMaxValue(), Variant(5));
  // A pixel at 96 per inch is 1440 / 96 = 15 twips, so 4, 8 and the margin of 2 become 60, 120 and
  // 30.
  b->ConvertToDifferentUnits(&Style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(b->GetMinSize(), 60);
  EXPECT_EQ(b->GetMaxSize(), 120);
  EXPECT_EQ(b->GetVMargin(), 30);
}
