// The pie visualizer: sectors from 12 o'clock, whole slices, the outline
// circle and gap, samples, content sizes and copies.
#include <gtest/gtest.h>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// Checks the pie visualizer by the exact text of its recorded canvas calls. PieV adds a pie with a
// given range to the fixture's collection, Cell wraps a value in a request for a 100 x 60 cell,
// and RecordDraw paints it and returns the calls whose names were asked for. The cell is wider
// than high, so the height limits the circle and horizontal placement becomes visible. Sweep
// reduces a drawing to one angle for the table of values, while the last tests check sizes, real
// pixels and copied settings.
class VisualizerPieTest : public ::testing::Test {
 protected:
  // With the default range of 0 to 100 one unit is 3.6 degrees. Tests that want a pie without a
  // range pass Null for both ends.
  TZKReportPieVisualizer* PieV(const Variant& Min = Variant(0), const Variant& Max = Variant(100)) {
    auto* p = Visualizers.Add<TZKReportPieVisualizer>();
    p->SetMinValue(Min);
    p->SetMaxValue(Max);
    return p;
  }
  static TDrawRequest Cell(const Variant& Value) {
    TDrawRequest q;
    q.R = TRectF(0, 0, 100, 60);
    q.MinCellSize = TSizeF(100, 60);
    q.Value = Value;
    return q;
  }
  // The sweep of the sector drawn.
  double Sweep(TZKReportPieVisualizer* P, const Variant& Value) {
    const auto lines = RecordDraw(*P, Cell(Value), &Style, {"Pie"});
    // ASSERT_EQ cannot be used in a function that returns a value, so a wrong number of pies is
    // recorded with ADD_FAILURE. The -1 then matches no expected sweep either.
    if (lines.size() != 1) {
      ADD_FAILURE() << Joined(lines);
      return -1;
    }
    // The arguments are the four edges of the box, the start angle and the sweep, so the sweep has
    // index 5.
    return ParseCall(lines[0]).Args[5];
  }

  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

}  // namespace

TEST_F(VisualizerPieTest, NewPieHasItsDefaults) {
  TZKReportPieVisualizer* p = PieV(Variant::Null(), Variant::Null());
  EXPECT_EQ(p->GetLineAlphaColor(), 0xFF638EC6u);
  EXPECT_EQ(p->GetDefaultLineColorValue(), 0xFF638EC6u);
  EXPECT_EQ(p->GetAlphaColor(), 0xFF638EC6u);
  EXPECT_EQ(p->GetLineWidth(), 1);
  EXPECT_EQ(p->GetGap(), 2);
  EXPECT_FALSE(p->GetGradient());
  EXPECT_EQ(p->GetMaxSize(), 0);
  EXPECT_EQ(p->GetPartsCount(), 0);
}

TEST_F(VisualizerPieTest, AValueDrawsASectorInsideTheOutline) {
  // The sector starts at -90, which is 12 o'clock, and 25 of 100 sweeps 90 degrees clockwise. The
  // brush is cleared before the ellipse; a filled circle drawn after the sector would cover it.
  TZKReportPieVisualizer* p = PieV();
  // A 60 x 60 circle centred in the 100 x 60 cell; the sector 2 pixels inside.
  EXPECT_EQ(RecordDraw(*p, Cell(Variant(25)), &Style),
            (std::vector<std::string>{"CreateCanvasWrapper(nil,true)", "SetPen(0x00000000,0,5)",
                                      "SetBrush(0xFF638EC6,255)", "Pie(22,2,78,58,-90,90)",
                                      "SetPen(0xFF638EC6,1,6)", "SetBrush(0x00000000,255)", "Ellipse(20,0,80,60)",
                                      "FreeCanvasWrapper(true)"}));
}

TEST_F(VisualizerPieTest, SweepsByValue) {
  // With 4 parts a slice is 90 degrees and the value is rounded to whole slices, halves going to
  // the even number: 37.5 is 1.5 slices and gives 2, but 62.5 is 2.5 and also gives 2. A negative
  // parts count turns the rounding off, so 30 gives 30 * 3.6 = 108. With a huge count the slices
  // are so thin that the result is the same within the tolerance.
  struct {
    const char* Name;
    int PartsCount;
    Variant Value;
    double Sweep;
  } cases[] = {
      {"a quarter", 0, Variant(25), 90},          {"full", 0, Variant(100), 360},
      {"minimum", 0, Variant(0), 0},              {"above the range", 0, Variant(130), 360},
      {"below the range", 0, Variant(-1), 0},     {"1.2 slices", 4, Variant(30), 90},
      {"1.6 slices", 4, Variant(40), 180},        {"1.5 slices", 4, Variant(37.5), 180},
      {"2.5 slices", 4, Variant(62.5), 180},      {"negative parts count", -3, Variant(30), 108},
      {"a huge parts count", 2147483647, Variant(30), 108},
  };
  TZKReportPieVisualizer* p = PieV();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    p->SetPartsCount(c.PartsCount);
    EXPECT_NEAR(Sweep(p, c.Value), c.Sweep, 1e-4);
  }
}

TEST_F(VisualizerPieTest, NothingIsDrawnWithoutAValueOrRange) {
  EXPECT_EQ(RecordDraw(*PieV(), Cell(Variant::Null()), &Style), std::vector<std::string>{});
  EXPECT_EQ(RecordDraw(*PieV(Variant(3), Variant(3)), Cell(Variant(3)), &Style), std::vector<std::string>{});
  // A minimum that was never set leaves the pie without a range, even though the maximum is there.
  EXPECT_EQ(RecordDraw(*PieV(Variant(), Variant(3)), Cell(Variant(3)), &Style), std::vector<std::string>{});
}

TEST_F(VisualizerPieTest, SizeLimitAndAlignment) {
  TZKReportPieVisualizer* p = PieV();
  p->SetMaxSize(40);
  // The circle is 40 wide and centred, so it starts at (100 - 40) / 2 = 30 and (60 - 40) / 2 = 10.
  // Aligned right with a margin of 4 it starts at 100 - 4 - 40 = 56.
  EXPECT_EQ(RecordDraw(*p, Cell(Variant(50)), &Style, {"Pie", "Ellipse"}),
            (std::vector<std::string>{"Pie(32,12,68,48,-90,180)", "Ellipse(30,10,70,50)"}));
  p->SetHAlign(zkchaRight);
  p->SetHMargin(4);
  EXPECT_EQ(RecordDraw(*p, Cell(Variant(50)), &Style, {"Ellipse"}),
            std::vector<std::string>{"Ellipse(56,10,96,50)"});
}

TEST_F(VisualizerPieTest, ColoursOutlinesAndGradient) {
  TZKReportPieVisualizer* p = PieV();
  // A fill colour of 0 draws black; no outline without line colour or width.
  p->SetAlphaColor(0);
  p->SetLineAlphaColor(0);
  EXPECT_EQ(RecordDraw(*p, Cell(Variant(50)), &Style, {"SetBrush", "Ellipse"}),
            std::vector<std::string>{"SetBrush(0xFF000000,255)"});
  p->SetLineAlphaColor(0xFF00FF00);
  p->SetLineWidth(0);
  EXPECT_EQ(RecordDraw(*p, Cell(Variant(50)), &Style, {"Ellipse"}), std::vector<std::string>{});
  p->SetLineWidth(3);
  // The first pen is the sector's empty one, so the outline's pen has index 1.
  EXPECT_EQ(RecordDraw(*p, Cell(Variant(50)), &Style, {"SetPen"})[1], "SetPen(0xFF00FF00,3,6)");
  // Gradient: lighter at the top.
  p->SetAlphaColor(0xFF638EC6);
  p->SetGradient(true);
  EXPECT_EQ(RecordDraw(*p, Cell(Variant(50)), &Style, {"SetGradientBrush"}),
            std::vector<std::string>{"SetGradientBrush(" + Hex(ZK_ChangeColorLuminance(0xFF638EC6, 2.0)) +
                                     ",22,2,78,58,0xFF638EC6,true,255,255)"});
}

TEST_F(VisualizerPieTest, Samples) {
  TZKReportPieVisualizer* p = PieV(Variant::Null(), Variant::Null());
  // Width and colour are both cleared to show that a template replaces them, with 1 and grey,
  // instead of losing its circle.
  p->SetLineWidth(0);
  p->SetLineAlphaColor(0);
  p->SetGradient(true);
  TDrawRequest q = Cell(Variant::Null());
  q.Mode = zkrdmDesign;
  // Only the circle shows, in grey and one standard pixel wide.
  EXPECT_EQ(RecordDraw(*p, q, &Style, DrawingCalls),
            (std::vector<std::string>{"SetPen(0x00000000,0,5)", "SetBrush(0x00000000,255)", "Pie(22,2,78,58,-90,250)",
                                      "SetPen(0xFFC0C0C0,1,6)", "SetBrush(0x00000000,255)", "Ellipse(20,0,80,60)"}));
  // The icon: a filled 250-degree sector.
  q.Mode = zkrdmIcon;
  EXPECT_EQ(RecordDraw(*p, q, &Style, {"SetBrush", "Pie"})[0], "SetBrush(0xFF638EC6,255)");
}

TEST_F(VisualizerPieTest, PrintingUsesTheDeviceResolutions) {
  TZKReportPieVisualizer* p = PieV();
  // The device has 192 dots to the inch across and 96 down against a 96 dpi screen, so widths
  // double and heights stay. A circle 60 high becomes 120 wide and is centred from (200 - 120) / 2
  // = 40.
  TZKScreenAndDevice device{96, 96, 192, 96};
  TDrawRequest q = Cell(Variant(50));
  q.R = TRectF(0, 0, 200, 60);
  q.MinCellSize = TSizeF(200, 60);
  q.PSaD = &device;
  // Twice as wide as high in device pixels; the gap 4 wide and 2 high.
  EXPECT_EQ(RecordDraw(*p, q, &Style, {"Pie", "Ellipse"}),
            (std::vector<std::string>{"Pie(44,2,156,58,-90,180)", "Ellipse(40,0,160,60)"}));
}

TEST_F(VisualizerPieTest, ContentSize) {
  TZKReportPieVisualizer* p = PieV();
  EXPECT_EQ(p->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(60, 60));
  // The limit gives a side of 40 and the vertical margin counts twice, which makes 42 high. A
  // negative width falls back to 1 x 1, without the margins.
  p->SetMaxSize(40);
  p->SetVMargin(1);
  EXPECT_EQ(p->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(40, 42));
  EXPECT_EQ(p->GetContentSize(TSizeF(-1, 60), &Style, 96), TSizeF(1, 1));
}

TEST_F(VisualizerPieTest, DrawsPixelsOnACanvas) {
  TZKReportPieVisualizer* p = PieV();
  p->SetAlphaColor(0xFF0000FF);
  p->SetLineAlphaColor(0);
  std::unique_ptr<TBitmap> bmp = p->MakeBitmap(TSizeF(60, 60), Variant(25), &Style, 96);
  ASSERT_EQ(bmp->GetWidth(), 60);
  EXPECT_EQ(bmp->GetPixel(45, 15), 0xFF0000FFu);  // upper right quarter
  EXPECT_EQ(bmp->GetPixel(15, 45), 0u);           // lower left: empty
}

TEST_F(VisualizerPieTest, AssignAndUnitChanges) {
  TZKReportPieVisualizer* a = PieV();
  a->SetLineWidth(3);
  a->SetGap(4);
  a->SetGradient(true);
  a->SetMaxSize(50);
  a->SetPartsCount(6);
  a->SetLineAlphaColor(0xFF000000);
  // The copy starts without a range, so its maximum of 100 can only come from Assign.
  TZKReportPieVisualizer* b = PieV(Variant::Null(), Variant::Null());
  b->Assign(a);
  EXPECT_EQ(b->GetLineWidth(), 3);
  EXPECT_EQ(b->GetGap(), 4);
  EXPECT_TRUE(b->GetGradient());
  EXPECT_EQ(b->GetMaxSize(), 50);
  EXPECT_EQ(b->GetPartsCount(), 6);
  EXPECT_EQ(b->GetLineAlphaColor(), 0xFF000000u);
  EXPECT_EQ(b->GetMaxValue(), Variant(100));
  // Lengths grow by 15 twips to the pixel; the parts count is a number of slices and has to stay
  // 6.
  b->ConvertToDifferentUnits(&Style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(b->GetLineWidth(), 45);
  EXPECT_EQ(b->GetGap(), 60);
  EXPECT_EQ(b->GetMaxSize(), 750);
  EXPECT_EQ(b->GetPartsCount(), 6);
}
