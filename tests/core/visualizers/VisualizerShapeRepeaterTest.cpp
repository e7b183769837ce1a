// The shape repeater visualizer: how many shapes are filled, the filling
// orders, the grid's geometry, empty shapes, gradients, the background,
// samples, content sizes, copies and pixels.
#include <gtest/gtest.h>

#include <climits>

#include <limits>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// Checks a grid of repeated shapes in which the value decides how many are filled. RepeaterV adds
// a repeater with a given range to the fixture's collection, Cell builds the request, and
// RecordDraw returns the selected canvas calls as text. Counts reduces such a list to the filled
// and total shapes, while other tests compare exact boxes, pens and brushes to pin down the
// geometry and the order of painting. The filling order is also asked for directly through
// GetRepeaterCell. The last tests cover copies, real pixels and settings at the limits of their
// types.
constexpr TAlphaColor Yellow = 0xFFF8CF39;
constexpr TAlphaColor Silver = 0xFFC0C0C0;

// GetPen is in the list although it paints nothing: it is called where drawing changes from filled
// to empty shapes.
const std::initializer_list<const char*> GridCalls = {"SetPen",    "SetBrush", "SetGradientBrush", "SetAntialiasing",
                                                      "Rectangle", "Ellipse",  "GetPen"};

class VisualizerShapeRepeaterTest : public ::testing::Test {
 protected:
  TZKReportShapeRepeaterVisualizer* RepeaterV(const Variant& Min = Variant(0), const Variant& Max = Variant(100)) {
    auto* r = Visualizers.Add<TZKReportShapeRepeaterVisualizer>();
    r->SetMinValue(Min);
    r->SetMaxValue(Max);
    return r;
  }
  static TDrawRequest Cell(const Variant& Value, float W = 100, float H = 20) {
    TDrawRequest q;
    q.R = TRectF(0, 0, W, H);
    q.MinCellSize = TSizeF(W, H);
    q.Value = Value;
    return q;
  }
  // The number of shapes drawn before the switch to the empty colours
  // (all of them when there is no switch), and the number drawn in all.
  std::pair<int, int> Counts(TZKReportShapeRepeaterVisualizer* V, const TDrawRequest& Q) {
    // Counting ellipses works only while the shape is the default circle, so tests that use Counts
    // must not change the shape.
    return CountBeforeSwitch(RecordDraw(*V, Q, &Style, {"Ellipse", "GetPen"}));
  }

  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

}  // namespace

TEST_F(VisualizerShapeRepeaterTest, NewRepeaterHasItsDefaults) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV(Variant::Null(), Variant::Null());
  EXPECT_EQ(r->GetRowCount(), 1);
  EXPECT_EQ(r->GetColCount(), 5);
  EXPECT_EQ(r->GetDirection(), zkrbdRight);
  EXPECT_EQ(r->GetSpacing(), 1);
  EXPECT_EQ(r->GetPadding(), 1);
  EXPECT_EQ(r->GetMaxShapeSize(), 0);
  EXPECT_EQ(r->GetAlphaColorEmpty(), Silver);
  EXPECT_EQ(r->GetLineAlphaColorEmpty(), 0xFF000000u);
  EXPECT_EQ(r->GetBackgroundAlphaColor(), 0u);
  // Opacities run up to 100000 for fully opaque, so empty shapes are drawn at half strength by
  // default.
  EXPECT_EQ(r->GetOpacityEmpty(), 50000);
  EXPECT_EQ(r->GetBackgroundOpacity(), 100000);
  EXPECT_EQ(r->GetAlphaColor(), Yellow);
  EXPECT_EQ(r->GetDefaultColorValue(), Yellow);
  EXPECT_EQ(r->GetLineAlphaColor(), 0xFF000000u);
  EXPECT_EQ(r->GetShapeProperties()->GetShape(), zkrshCircle);
  EXPECT_TRUE(r->GetGradient());
  EXPECT_TRUE(r->GetLineUsesFillColor());
  EXPECT_EQ(r->GetShapeScaleX(), 100);
}

TEST_F(VisualizerShapeRepeaterTest, TheValueFillsItsShareOfTheShapes) {
  // The share of the 5 shapes is rounded, with halves going to the even number: 50 gives 2.5 and
  // so 2, 70 gives 3.5 and so 4, and 29.9 gives 1.495 and so 1. Values outside the range stop at 0
  // or 5 shapes, and the text "60" counts as the number.
  struct {
    const char* Name;
    Variant Value;
    int Filled;
  } cases[] = {
      {"maximum", Variant(100), 5},     {"2.5 rounds to 2", Variant(50), 2}, {"3.5 rounds to 4", Variant(70), 4},
      {"minimum", Variant(0), 0},       {"above the range", Variant(250), 5}, {"below the range", Variant(-3), 0},
      {"a text", Variant(u"60"), 3},    {"a fraction", Variant(29.9), 1},
  };
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Counts(r, Cell(c.Value)), std::make_pair(c.Filled, 5));
  }
}

TEST_F(VisualizerShapeRepeaterTest, ARowOfShapesWithFlatFills) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  r->SetGradient(false);
  // 100 x 20 cell, padding and spacing 1: shapes of 18 x 18 (18.8 wide
  // available), a picture of 96 x 20 centred at x = 2.
  const std::string filledPen = "SetPen(" + Hex(ZK_ChangeColorLuminance(Yellow, 0.5)) + ",1,6)";
  const std::string emptyPen = "SetPen(" + Hex(ZK_ChangeColorLuminance(Silver, 0.5)) + ",1,6)";
  const std::string half = std::to_string(GetPhysicalOpacity(50000));
  // The width would allow (100 - 2 - 4) / 5 = 18.8, but the height allows 20 - 2 = 18, and the
  // smaller side wins. The picture is 5 * 18 + 4 + 2 = 96 wide and starts at 2, so with the
  // padding the first shape starts at 3 and each next one 19 further. Without a gradient the
  // outlines are a darker tone of the fill.
  EXPECT_EQ(RecordDraw(*r, Cell(Variant(60)), &Style, GridCalls),
            (std::vector<std::string>{filledPen, "SetBrush(0xFFF8CF39,255)", "Ellipse(3,1,21,19)",
                                      "Ellipse(22,1,40,19)", "Ellipse(41,1,59,19)", emptyPen,
                                      "SetBrush(0xFFC0C0C0,255)", "GetPen()", "SetBrush(0xFFC0C0C0," + half + ")",
                                      "Ellipse(60,1,78,19)", "Ellipse(79,1,97,19)"}));
}

TEST_F(VisualizerShapeRepeaterTest, FillingOrders) {
  // Right goes row by row from the top left and down goes column by column. Left and up are the
  // same two orders run backwards: in a 2 x 3 grid, left index 3 is right index 5 - 3 = 2, row 0
  // and column 2, and up index 2 is down index 3, row 1 and column 1.
  struct {
    TZKReportBarDirection Direction;
    int Rows, Cols;
    int64_t Index;
    int64_t Row, Col;
  } cases[] = {
      {zkrbdRight, 2, 3, 0, 0, 0}, {zkrbdRight, 2, 3, 4, 1, 1}, {zkrbdLeft, 2, 3, 0, 1, 2},
      {zkrbdLeft, 2, 3, 1, 1, 1},  {zkrbdLeft, 2, 3, 3, 0, 2},  {zkrbdUp, 2, 3, 0, 1, 2},
      {zkrbdUp, 2, 3, 1, 0, 2},    {zkrbdUp, 2, 3, 2, 1, 1},    {zkrbdDown, 2, 3, 0, 0, 0},
      {zkrbdDown, 2, 3, 1, 1, 0},  {zkrbdDown, 2, 3, 2, 0, 1},  {zkrbdUp, 1, 5, 0, 0, 4},
      {zkrbdDown, 1, 5, 3, 0, 3},
  };
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Direction) + " index " + std::to_string(c.Index));
    r->SetDirection(c.Direction);
    r->SetRowCount(c.Rows);
    r->SetColCount(c.Cols);
    int64_t row = -1, col = -1;
    // The cast comes before the multiplication so that the product is worked out in 64 bits.
    r->GetRepeaterCell(c.Index, int64_t(c.Rows) * c.Cols, row, col);
    EXPECT_EQ(row, c.Row);
    EXPECT_EQ(col, c.Col);
  }
  // Without a grid every shape sits at the origin.
  r->SetColCount(0);
  int64_t row = -1, col = -1;
  // The total is 0 here, so the row and column must be set without dividing by the grid's sizes.
  r->GetRepeaterCell(3, 0, row, col);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST_F(VisualizerShapeRepeaterTest, FillingToTheLeftStartsAtTheBottomRight) {
  // With a range of 0 to 6 for six shapes, one unit fills one shape.
  TZKReportShapeRepeaterVisualizer* r = RepeaterV(Variant(0), Variant(6));
  r->SetDirection(zkrbdLeft);
  r->SetRowCount(2);
  r->SetColCount(3);
  r->SetSpacing(0);
  r->SetPadding(0);
  // 60 x 40 cell: shapes of 20 x 20; the two filled ones are row 1,
  // columns 2 and 1.
  const auto lines = RecordDraw(*r, Cell(Variant(2), 60, 40), &Style, {"Ellipse"});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "Ellipse(40,20,60,40)");
  EXPECT_EQ(lines[1], "Ellipse(20,20,40,40)");
  EXPECT_EQ(lines[5], "Ellipse(0,0,20,20)");
}

TEST_F(VisualizerShapeRepeaterTest, InvisibleEmptyShapesAreLeftOut) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  r->SetAlphaColorEmpty(0);
  r->SetLineAlphaColorEmpty(0);
  // Value 60 fills 3 of 5 shapes. The other two have neither fill nor line and are not drawn at
  // all, so the total drops to 3 as well.
  EXPECT_EQ(Counts(r, Cell(Variant(60))), std::make_pair(3, 3));
  EXPECT_EQ(Counts(r, Cell(Variant(0))), std::make_pair(0, 0));
  TDrawRequest q = Cell(Variant::Null());
  q.Mode = zkrdmIcon;
  EXPECT_EQ(Counts(r, q), std::make_pair(2, 2));
  // In a template every shape is outlined, none filled.
  q.Mode = zkrdmDesign;
  // A template still makes the change after the second shape, as an icon does, but it draws all 5,
  // because outlines are shown there even where the empty colours are cleared.
  EXPECT_EQ(Counts(r, q), std::make_pair(2, 5));
  for (const std::string& l : RecordDraw(*r, q, &Style, {"SetBrush", "SetGradientBrush"}))
    EXPECT_EQ(l.rfind("SetBrush(0x00000000,", 0), 0u) << l;
  // An empty shape with a line but no fill is drawn.
  r->SetLineAlphaColorEmpty(0xFF000000);
  EXPECT_EQ(Counts(r, Cell(Variant(60))), std::make_pair(3, 5));
}

TEST_F(VisualizerShapeRepeaterTest, GradientsRunOppositeWaysForFilledAndEmptyShapes) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  // The width allows (40 - 2 - 1) / 2 = 18.5 and the height 18, so the shapes are 18 wide at x = 1
  // and x = 20. The filled shape runs from the lighter tone to its own colour, the empty one from
  // its own colour to the lighter tone, and the empty opacity applies to both ends of the
  // gradient.
  r->SetColCount(2);
  // 40 x 20 cell: two 18 x 18 shapes in a 39 x 20 picture at x = 0.
  const int half = GetPhysicalOpacity(50000);
  EXPECT_EQ(RecordDraw(*r, Cell(Variant(50), 40, 20), &Style, {"SetGradientBrush"}),
            (std::vector<std::string>{
                "SetGradientBrush(" + Hex(ZK_ChangeColorLuminance(Yellow, 2.0)) + ",1,1,19,19,0xFFF8CF39,true,255,255)",
                "SetGradientBrush(0xFFC0C0C0,20,1,38,19," + Hex(ZK_ChangeColorLuminance(Silver, 2.0)) + ",true," +
                    std::to_string(half) + "," + std::to_string(half) + ")"}));
  // Outlines take the fill colour itself.
  EXPECT_EQ(RecordDraw(*r, Cell(Variant(50), 40, 20), &Style, {"SetPen"}),
            (std::vector<std::string>{"SetPen(0xFFF8CF39,1,6)", "SetPen(0xFFC0C0C0,1,6)"}));
}

TEST_F(VisualizerShapeRepeaterTest, TheBackgroundLiesBehindTheGrid) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  r->SetBackgroundAlphaColor(0xFF112233);
  r->SetBackgroundOpacity(50000);
  const auto lines = RecordDraw(*r, Cell(Variant(100)), &Style);
  // The comparison below reads up to the eighth line, so a shorter recording has to stop the test
  // here.
  ASSERT_GE(lines.size(), 8u);
  // The first call is left out. The rectangle covers the 96 wide picture including its padding,
  // not the whole cell. Antialiasing is off just for the rectangle and has to come back on for the
  // shapes that follow.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.begin() + 8),
            (std::vector<std::string>{"SetPen(0x00000000,0,5)", "SetBrush(0xFF112233,255)", "SetAntialiasing(false)",
                                      "GetBrushColor()",
                                      "SetBrush(0xFF112233," + std::to_string(GetPhysicalOpacity(50000)) + ")",
                                      "Rectangle(2,0,98,20)", "SetAntialiasing(true)"}));
  r->SetBackgroundOpacity(100000);
  const auto opaque = RecordDraw(*r, Cell(Variant(100)), &Style, {"SetBrush", "Rectangle"});
  EXPECT_EQ(opaque[0], "SetBrush(0xFF112233,255)");
  EXPECT_EQ(opaque[1], "Rectangle(2,0,98,20)");
  // The background shows in templates too.
  TDrawRequest q = Cell(Variant::Null());
  q.Mode = zkrdmDesign;
  EXPECT_EQ(RecordDraw(*r, q, &Style, {"Rectangle"}), std::vector<std::string>{"Rectangle(2,0,98,20)"});
}

TEST_F(VisualizerShapeRepeaterTest, SizeLimitAndShapeScale) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  r->SetColCount(2);
  r->SetSpacing(0);
  r->SetPadding(0);
  // The limit holds for one shape, not for the grid: two shapes of 10 make 20, which starts at
  // (100 - 20) / 2 = 40.
  r->SetMaxShapeSize(10);
  // Two 10 x 10 shapes centred in the 100 x 20 cell.
  EXPECT_EQ(RecordDraw(*r, Cell(Variant(100)), &Style, {"Ellipse"}),
            (std::vector<std::string>{"Ellipse(40,5,50,15)", "Ellipse(50,5,60,15)"}));
  r->SetMaxShapeSize(0);
  // The scale is the width in per cent of the height. The shapes stay 20 high and become 40 wide,
  // so the pair takes 80 and starts at 10.
  r->SetShapeScaleX(200);
  EXPECT_EQ(RecordDraw(*r, Cell(Variant(100)), &Style, {"Ellipse"}),
            (std::vector<std::string>{"Ellipse(10,0,50,20)", "Ellipse(50,0,90,20)"}));
  // A scale below 1 counts as 1 and stays as it is.
  r->SetShapeScaleX(-5);
  EXPECT_EQ(RecordDraw(*r, Cell(Variant(100), 100, 100), &Style, {"Ellipse"}),
            (std::vector<std::string>{"Ellipse(49,0,50,100)", "Ellipse(50,0,51,100)"}));
  // Drawing works with a corrected scale of 1 per cent but leaves the setting alone.
  EXPECT_EQ(r->GetShapeScaleX(), -5);
}

TEST_F(VisualizerShapeRepeaterTest, NothingIsDrawnWithoutAGridOrValue) {
  // The grid of INT_MAX by INT_MAX has more cells than an int can count, so it also shows that the
  // number of shapes is not worked out in 32 bits.
  struct {
    const char* Name;
    int Rows, Cols;
    Variant Value;
  } cases[] = {
      {"no rows", 0, 5, Variant(50)},
      {"negative columns", 1, -2, Variant(50)},
      {"a grid no cell can show", INT_MAX, INT_MAX, Variant(50)},
      {"no value", 1, 5, Variant::Null()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportShapeRepeaterVisualizer* r = RepeaterV();
    r->SetRowCount(c.Rows);
    r->SetColCount(c.Cols);
    EXPECT_EQ(RecordDraw(*r, Cell(c.Value), &Style), std::vector<std::string>{});
  }
  EXPECT_EQ(RecordDraw(*RepeaterV(Variant(1), Variant(1)), Cell(Variant(1)), &Style), std::vector<std::string>{});
}

TEST_F(VisualizerShapeRepeaterTest, ContentSize) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  // 19.2 x 19.2 shapes (padding takes no part).
  const TSizeF s = r->GetContentSize(TSizeF(100, 20), &Style, 96);
  // Four gaps of 1 leave 96 for 5 shapes, 19.2 each, and the gaps bring the width back to 5 * 19.2
  // + 4 = 100.
  EXPECT_NEAR(s.cx, 100, 1e-4);
  EXPECT_NEAR(s.cy, 19.2, 1e-4);
  // The vertical margin counts for the height.
  r->SetColCount(1);
  r->SetRowCount(2);
  r->SetVMargin(10);
  r->SetSpacing(0);
  // The margins take 20 of the 60, so two rows share 40 and a shape is 20 high. With the limit of
  // 8 the height is 2 * 8 + 20 = 36. Without rows the margins do not count either and the size is
  // 0 x 0.
  EXPECT_EQ(r->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(20, 60));
  r->SetMaxShapeSize(8);
  EXPECT_EQ(r->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(8, 36));
  r->SetRowCount(0);
  EXPECT_EQ(r->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(0, 0));
}

TEST_F(VisualizerShapeRepeaterTest, AssignAndUnitChanges) {
  TZKReportShapeRepeaterVisualizer* a = RepeaterV();
  a->SetRowCount(3);
  a->SetColCount(4);
  a->SetDirection(zkrbdUp);
  a->SetSpacing(2);
  a->SetPadding(3);
  a->SetMaxShapeSize(40);
  a->SetAlphaColorEmpty(0x11223344);
  a->SetLineAlphaColorEmpty(0);
  a->SetBackgroundAlphaColor(0xFF010203);
  a->SetOpacityEmpty(1000);
  a->SetBackgroundOpacity(2000);
  a->GetShapeProperties()->SetShape(zkrshStar);
  // The target has no range of its own, so a maximum of 100 shows that the base settings are
  // copied too.
  TZKReportShapeRepeaterVisualizer* b = RepeaterV(Variant::Null(), Variant::Null());
  b->Assign(a);
  EXPECT_EQ(b->GetRowCount(), 3);
  EXPECT_EQ(b->GetColCount(), 4);
  EXPECT_EQ(b->GetDirection(), zkrbdUp);
  EXPECT_EQ(b->GetSpacing(), 2);
  EXPECT_EQ(b->GetPadding(), 3);
  EXPECT_EQ(b->GetMaxShapeSize(), 40);
  EXPECT_EQ(b->GetAlphaColorEmpty(), 0x11223344u);
  EXPECT_EQ(b->GetLineAlphaColorEmpty(), 0u);
  EXPECT_EQ(b->GetBackgroundAlphaColor(), 0xFF010203u);
  EXPECT_EQ(b->GetOpacityEmpty(), 1000);
  EXPECT_EQ(b->GetBackgroundOpacity(), 2000);
  EXPECT_EQ(b->GetShapeProperties()->GetShape(), zkrshStar);
  EXPECT_EQ(b->GetMaxValue(), Variant(100));
  b->ConvertToDifferentUnits(&Style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(b->GetSpacing(), 30);
  EXPECT_EQ(b->GetPadding(), 45);
  EXPECT_EQ(b->GetMaxShapeSize(), 600);
  // Copies of a table's visualizers keep the filling order.
  TZKReportValueVisualizers copy(nullptr);
  copy.Assign(&Visualizers);
  // Item 0 is the source repeater, the first one added; converting the units of its copy has not
  // touched it.
  EXPECT_EQ(ObjectAs<TZKReportShapeRepeaterVisualizer>(copy.GetItems(0))->GetDirection(), zkrbdUp);
}

TEST_F(VisualizerShapeRepeaterTest, DrawsPixelsOnACanvas) {
  TZKReportShapeRepeaterVisualizer* r = RepeaterV();
  r->GetShapeProperties()->SetShape(zkrshSquare);
  r->SetColCount(2);
  r->SetGradient(false);
  r->SetLineAlphaColor(0);
  r->SetLineAlphaColorEmpty(0);
  // An 81 x 40 bitmap; two 38 x 38 squares from x = 2 and x = 41.
  std::unique_ptr<TBitmap> bmp = r->MakeBitmap(TSizeF(100, 40), Variant(50), &Style, 96);
  // The content size leaves the padding out: two shapes of 40 and a gap of 1 make 81. Drawing then
  // takes the padding off, so the squares are 38 and the 79 wide picture starts at (81 - 79) / 2 =
  // 1.
  ASSERT_EQ(bmp->GetWidth(), 81);
  ASSERT_EQ(bmp->GetHeight(), 40);
  EXPECT_EQ(bmp->GetPixel(20, 20), Yellow);
  const TAlphaColor empty = bmp->GetPixel(60, 20);
  // The top byte is the alpha. A difference of 2 is allowed because a real canvas may round it
  // when blending.
  EXPECT_NEAR(static_cast<int>(empty >> 24), GetPhysicalOpacity(50000), 2);
  EXPECT_EQ(bmp->GetPixel(40, 20), 0u);  // the gap between the two
}

TEST_F(VisualizerShapeRepeaterTest, ExtremeSettingsNeverFail) {
  // The ends are finite, but their difference of 2e308 is more than a double can hold, so the
  // value's share has to cope with an infinite range.
  TZKReportShapeRepeaterVisualizer* r = RepeaterV(Variant(-1e308), Variant(1e308));
  for (int32_t length : {INT_MAX, INT_MIN}) {
    r->SetRowCount(4);
    r->SetColCount(6);
    r->SetSpacing(length);
    // Padding gets the opposite extreme to the spacing, so sums and differences of the two lengths
    // are strained in both directions.
    r->SetPadding(length == INT_MIN ? INT_MAX : INT_MIN);
    r->SetMaxShapeSize(length);
    r->SetHMargin(length);
    r->SetShapeScaleX(length);
    r->SetBackgroundAlphaColor(0xFF000001);
    r->SetBackgroundOpacity(length);
    r->SetOpacityEmpty(length);
    // The last entry is none of the four named directions. The drawings are not compared; each
    // just has to finish without an exception, for the picture as well as for the content size.
    for (TZKReportBarDirection d : {zkrbdRight, zkrbdLeft, zkrbdUp, zkrbdDown, TZKReportBarDirection(9)}) {
      r->SetDirection(d);
      for (const TDrawRequest& q : ExtremeRequests()) {
        EXPECT_NO_THROW(RecordDraw(*r, q, &Style));
        EXPECT_NO_THROW(r->GetContentSize(q.MinCellSize, &Style, 96));
      }
    }
  }
}
