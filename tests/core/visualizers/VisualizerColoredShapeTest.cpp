// The coloured-shape visualizer: the shape's box, the choice of a condition
// (by position in the range or by value), samples, rotation, the condition
// list's own operations, copies and pixels.
#include <gtest/gtest.h>

#include <climits>
#include <limits>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"
#include "rtl/Exceptions.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// Blue is the fill a new visualizer starts with, so the tests expect it whenever no condition
// applies. Red and Green are given to conditions.
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Green = 0xFF00FF00;
constexpr TAlphaColor Blue = 0xFF638EC6;

// Filter for RecordDraw: keeps the pen, brush and outline calls and leaves out the canvas wrapper,
// pixel snapping and brush colour calls. Expected lists that use it must still follow the order in
// which the calls are made.
const std::initializer_list<const char*> ShapeCalls = {"SetPen", "SetBrush", "SetGradientBrush", "Ellipse", "Polygon",
                                                       "Rectangle"};

class VisualizerColoredShapeTest : public ::testing::Test {
 protected:
  // Each call adds one more visualizer to the fixture's collection and returns a plain pointer
  // that the tests do not delete. With the default range 0..100 a value equals its position in per
  // cent, so thresholds read the same either way.
  TZKReportColoredShapeVisualizer* ShapeV(const Variant& Min = Variant(0), const Variant& Max = Variant(100)) {
    auto* s = Visualizers.Add<TZKReportColoredShapeVisualizer>();
    s->SetMinValue(Min);
    s->SetMaxValue(Max);
    return s;
  }
  // Appends to the end of the list, so the order of the calls is the order of the conditions. That
  // order matters, because drawing looks at the conditions from the last to the first.
  static void AddCondition(TZKReportColoredShapeVisualizer* S, const Variant& Value, TAlphaColor Color,
                           double DeltaAngle = 0) {
    TZKConditionalShapePropertiesItem* c = S->GetConditionalShapeProperties()->Add();
    c->SetValue(Value);
    c->SetAlphaColor(Color);
    c->SetDeltaAngle(DeltaAngle);
  }
  // The cell starts at 0,0, so expected boxes can be worked out from width and height alone. A 100
  // x 60 cell makes the height the limit for a circle.
  static TDrawRequest Cell(const Variant& Value, float W = 100, float H = 60) {
    TDrawRequest q;
    q.R = TRectF(0, 0, W, H);
    q.MinCellSize = TSizeF(W, H);
    q.Value = Value;
    return q;
  }
  // The fill colour the shape is drawn with (the brush set before it).
  std::string Brush(TZKReportColoredShapeVisualizer* S, const Variant& Value) {
    // Exactly one brush call is expected. Otherwise the recorded lines are reported and an empty
    // string is returned, so the caller's comparison fails too. ADD_FAILURE is used because a
    // fatal ASSERT cannot return from a function with a result.
    const auto lines = RecordDraw(*S, Cell(Value), &Style, {"SetBrush"});
    if (lines.size() != 1) {
      ADD_FAILURE() << Joined(lines);
      return {};
    }
    return lines[0];
  }
  // The box of a circle drawn.
  std::string Box(TZKReportColoredShapeVisualizer* S, const TDrawRequest& Q) {
    // If there is not exactly one ellipse, the joined lines are returned, so the failed comparison
    // shows what was recorded. This works for the circle, the default shape, but not for shapes
    // drawn as polygons.
    const auto lines = RecordDraw(*S, Q, &Style, {"Ellipse"});
    return lines.size() == 1 ? lines[0] : Joined(lines);
  }

  // Built anew for each test, because the framework creates a fixture object per test. Visualizers
  // added by one test are not seen by the next.
  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

}  // namespace

TEST_F(VisualizerColoredShapeTest, NewShapeVisualizerHasItsDefaults) {
  TZKReportColoredShapeVisualizer* s = ShapeV(Variant::Null(), Variant::Null());
  EXPECT_EQ(s->GetShapeProperties()->GetShape(), zkrshCircle);
  EXPECT_EQ(s->GetShapeProperties()->GetPointCount(), 5);
  EXPECT_EQ(s->GetShapeProperties()->GetMiddlePercent(), 50);
  EXPECT_EQ(s->GetShapeProperties()->GetStartAngle(), 0);
  EXPECT_TRUE(s->GetGradient());
  EXPECT_TRUE(s->GetLineUsesFillColor());
  EXPECT_EQ(s->GetShapeScaleX(), 100);
  EXPECT_FALSE(s->GetAbsoluteValues());
  EXPECT_EQ(s->GetMaxSize(), 0);
  EXPECT_EQ(s->GetConditionalShapeProperties()->GetCount(), 0);
  EXPECT_EQ(s->GetAlphaColor(), Blue);
  EXPECT_EQ(s->GetLineAlphaColor(), 0xFF000000u);
  TZKConditionalShapePropertiesItem* c = s->GetConditionalShapeProperties()->Add();
  EXPECT_EQ(c->GetAlphaColor(), 0xFFFFFFFFu);
  // A new condition holds an empty value, not Null. An empty threshold matches nothing, so the
  // white colour has no effect until a value is set.
  EXPECT_TRUE(VarIsEmpty(c->GetValue()));
  EXPECT_EQ(c->GetDeltaAngle(), 0);
}

TEST_F(VisualizerColoredShapeTest, AValueDrawsTheShapeWithAGradient) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  // A 60 x 60 circle centred in the 100 x 60 cell, outlined in the fill
  // colour, filled from a lighter colour at the top.
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(50)), &Style),
            (std::vector<std::string>{"CreateCanvasWrapper(nil,true)", "SetPen(0xFF638EC6,1,6)",
                                      "SetBrush(0xFF638EC6,255)", "GetBrushColor()",
                                      "SetGradientBrush(" + Hex(ZK_ChangeColorLuminance(Blue, 2.0)) +
                                          ",20,0,80,60,0xFF638EC6,true,255,255)",
                                      "SetPixelSnapping(false)", "Ellipse(20,0,80,60)", "SetPixelSnapping(true)",
                                      "FreeCanvasWrapper(true)"}));
  // A flat fill: the outline in the fill colour at half its lightness.
  s->SetGradient(false);
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(50)), &Style, ShapeCalls),
            (std::vector<std::string>{"SetPen(" + Hex(ZK_ChangeColorLuminance(Blue, 0.5)) + ",1,6)",
                                      "SetBrush(0xFF638EC6,255)", "Ellipse(20,0,80,60)"}));
  // Outlines in the line colour; none without one.
  s->SetLineUsesFillColor(false);
  // The line colour takes effect here because the outline no longer follows the fill colour. With
  // that switch on, the pen above came from the fill.
  s->SetLineAlphaColor(0xFF102030);
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(50)), &Style, {"SetPen"})[0], "SetPen(0xFF102030,1,6)");
  s->SetLineAlphaColor(0);
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(50)), &Style, {"SetPen"})[0], "SetPen(0x00000000,0,5)");
}

TEST_F(VisualizerColoredShapeTest, TheConditionWithTheHighestReachedThresholdWins) {
  // Each case gives the conditions in list order, the value drawn and the fill expected. With the
  // range 0..200 position and value differ: 99 lies at 49.5 per cent and misses 50, while 99.5
  // lies at 49.75 and meets a threshold of exactly 49.75. The value 60 lies at 30 per cent, so in
  // "absolute 60" Green can come only from comparing the value itself.
  struct {
    const char* Name;
    bool Absolute;
    std::vector<std::pair<Variant, TAlphaColor>> Conditions;
    Variant Value;
    TAlphaColor Expected;
  } cases[] = {
      // Range 0..200: the key is the position in per cent.
      {"key 50", false, {{Variant(0), Red}, {Variant(50), Green}}, Variant(100), Green},
      {"key 49.5", false, {{Variant(0), Red}, {Variant(50), Green}}, Variant(99), Red},
      {"the minimum reaches 0", false, {{Variant(0), Red}, {Variant(50), Green}}, Variant(0), Red},
      {"above the range", false, {{Variant(0), Red}, {Variant(50), Green}}, Variant(900), Green},
      {"absolute 40", true, {{Variant(0), Red}, {Variant(50), Green}}, Variant(40), Red},
      {"absolute 60", true, {{Variant(0), Red}, {Variant(50), Green}}, Variant(60), Green},
      {"no threshold reached", true, {{Variant(10), Red}, {Variant(50), Green}}, Variant(5), Blue},
      {"no conditions", false, {}, Variant(150), Blue},
      // Out of order: visited from the last, so 0 wins before 50 is seen.
      {"out of order", false, {{Variant(50), Green}, {Variant(0), Red}}, Variant(120), Red},
      // Thresholds that are not numbers never match; texts holding one do.
      {"a null threshold", true, {{Variant(0), Red}, {Variant::Null(), Green}}, Variant(60), Red},
      {"an empty threshold", true, {{Variant(0), Red}, {Variant(), Green}}, Variant(60), Red},
      {"a text threshold", true, {{Variant(0), Red}, {Variant(u"abc"), Green}}, Variant(60), Red},
      {"a numeric text", true, {{Variant(0), Red}, {Variant(u"30"), Green}}, Variant(60), Green},
      {"a Boolean threshold", true, {{Variant(0), Red}, {Variant(true), Green}}, Variant(1), Green},
      {"a fractional threshold", false, {{Variant(0), Red}, {Variant(49.75), Green}}, Variant(99.5), Green},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportColoredShapeVisualizer* s = ShapeV(Variant(0), Variant(200));
    // A flat fill keeps the expected result to the plain brush colour.
    s->SetGradient(false);
    s->SetAbsoluteValues(c.Absolute);
    for (const auto& [value, color] : c.Conditions) AddCondition(s, value, color);
    EXPECT_EQ(Brush(s, c.Value), "SetBrush(" + Hex(c.Expected) + ",255)");
  }
}

TEST_F(VisualizerColoredShapeTest, SortPutsTheConditionsInAscendingOrder) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  s->SetGradient(false);
  AddCondition(s, Variant(50), Green);
  AddCondition(s, Variant(0), Red);
  AddCondition(s, Variant::Null(), 0xFF0000FF);
  // The list is now 50, 0, Null, 20.5. Adding does not sort it.
  AddCondition(s, Variant(20.5), 0xFF123456);
  // Visited from the last: 20.5 is reached first.
  EXPECT_EQ(Brush(s, Variant(60)), "SetBrush(0xFF123456,255)");
  // From the last: 20.5 is not reached by 10, Null is passed over, and 0 is reached, which gives
  // Red.
  EXPECT_EQ(Brush(s, Variant(10)), "SetBrush(0xFFFF0000,255)");
  TZKConditionalShapePropertiesCollection* list = s->GetConditionalShapeProperties();
  list->Sort();
  ASSERT_EQ(list->GetCount(), 4);
  // Null sorts before the numbers, where it cannot hide a threshold from the search that starts at
  // the end.
  EXPECT_TRUE(VarIsNull(list->GetItem(0)->GetValue()));
  EXPECT_EQ(list->GetItem(1)->GetValue(), Variant(0));
  EXPECT_EQ(list->GetItem(2)->GetValue(), Variant(20.5));
  EXPECT_EQ(list->GetItem(3)->GetValue(), Variant(50));
  // With 50 now last, the same value 60 that gave the 20.5 colour before gives Green. The value 30
  // misses 50 and stops at 20.5.
  EXPECT_EQ(Brush(s, Variant(60)), "SetBrush(0xFF00FF00,255)");
  EXPECT_EQ(Brush(s, Variant(30)), "SetBrush(0xFF123456,255)");
}

TEST_F(VisualizerColoredShapeTest, SortingATextThatIsNoNumberRaisesAndKeepsTheOrder) {
  TZKConditionalShapePropertiesCollection list(nullptr);
  list.Add()->SetValue(Variant(50));
  list.Add()->SetValue(Variant(u"abc"));
  list.Add()->SetValue(Variant(0));
  // Drawing passes over such a text, but sorting has to compare it as a number and raises. The
  // list must come out as it went in, not partly sorted.
  EXPECT_THROW(list.Sort(), EVariantError);
  EXPECT_EQ(list.GetItem(0)->GetValue(), Variant(50));
  EXPECT_EQ(list.GetItem(1)->GetValue(), Variant(u"abc"));
  EXPECT_EQ(list.GetItem(2)->GetValue(), Variant(0));
  // Texts holding numbers sort as numbers.
  list.GetItem(1)->SetValue(Variant(u"7"));
  list.Sort();
  EXPECT_EQ(list.GetItem(0)->GetValue(), Variant(0));
  // The 7 lands between 0 and 50, where a comparison as text would put it after 50. The item still
  // holds the text; sorting does not convert it.
  EXPECT_EQ(list.GetItem(1)->GetValue(), Variant(u"7"));
  EXPECT_EQ(list.GetItem(2)->GetValue(), Variant(50));
}

TEST_F(VisualizerColoredShapeTest, FindByValue) {
  TZKConditionalShapePropertiesCollection list(nullptr);
  // An empty list gives -1, the same result as a value that is not there.
  EXPECT_EQ(list.FindByValue(Variant(10)), -1);
  list.Add()->SetValue(Variant(10));
  list.Add()->SetValue(Variant(10.000000001));
  list.Add()->SetValue(Variant::Null());
  EXPECT_EQ(list.FindByValue(Variant(10)), 0);
  // The two numbers differ by 1e-9 and count as equal, so the search stops at the first item
  // although the second matches exactly.
  EXPECT_EQ(list.FindByValue(Variant(10.000000001)), 0);
  // Null can be searched for and finds the Null item. The search for 11 below passes over that
  // item without an error.
  EXPECT_EQ(list.FindByValue(Variant::Null()), 2);
  EXPECT_EQ(list.FindByValue(Variant(11)), -1);
}

TEST_F(VisualizerColoredShapeTest, ConditionItemsAndTheirList) {
  TZKConditionalShapePropertiesCollection list(nullptr);
  TZKConditionalShapePropertiesItem* a = list.Add();
  a->SetValue(Variant(u"7"));
  a->SetAlphaColor(0x80FF00FF);
  a->SetDeltaAngle(12.5);
  TZKConditionalShapePropertiesItem* b = list.Add();
  // SetItem copies the settings into the existing item and does not replace it, so the pointer b
  // stays valid and shows the new values.
  list.SetItem(1, a);
  EXPECT_EQ(b->GetValue(), Variant(u"7"));
  EXPECT_EQ(b->GetAlphaColor(), 0x80FF00FFu);
  EXPECT_EQ(b->GetDeltaAngle(), 12.5);
  // Valid indexes are 0 and 1 here. One past the end and -1 both raise.
  EXPECT_THROW(list.GetItem(2), EListError);
  EXPECT_THROW(list.SetItem(-1, a), EListError);
  // Only conditions can be assigned to a condition.
  TZKReportShapeProperties props;
  EXPECT_THROW(a->Assign(&props), EConvertError);
  EXPECT_TRUE(a->StoreDeltaAngle());
  // An angle this close to zero counts as zero and is not stored, while 12.5 above is.
  a->SetDeltaAngle(-1e-9);
  EXPECT_FALSE(a->StoreDeltaAngle());
}

TEST_F(VisualizerColoredShapeTest, AConditionTurnsTheShape) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  s->GetShapeProperties()->SetShape(zkrshStar);
  s->GetShapeProperties()->SetStartAngle(45);
  s->SetAbsoluteValues(true);
  // The condition's angle is added to the shape's own: 60 reaches 50, so 45 + 90 = 135 degrees.
  // The value 40 does not reach it and leaves 45.
  AddCondition(s, Variant(50), Green, 90);
  // The shape as the library draws it at 135 degrees, and at its own 45.
  auto expected = [&](double Angle) {
    // The recorder must be installed before the graphic interface is created, so that the drawing
    // below goes through it. The box, middle per cent 50 and 5 points repeat what the visualizer
    // uses for this cell and its defaults.
    TRecordingGraphicInterfaceInstaller rec(false);
    auto gi = TZKReportCustomValueVisualizer::CreateGraphicInterface();
    auto w = gi->CreateCanvasWrapper(nullptr, true);
    DrawShape(gi.get(), w.get(), zkrshStar, TRectF(20, 0, 80, 60), 50, 5, Angle);
    return rec.Lines({"Polygon"});
  };
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(60)), &Style, {"Polygon"}), expected(135));
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(40)), &Style, {"Polygon"}), expected(45));
  // Guards the two checks above: if both angles recorded the same lines, or none, they would prove
  // nothing about the rotation.
  EXPECT_NE(expected(135), expected(45));
}

TEST_F(VisualizerColoredShapeTest, TheBoxFollowsScaleLimitAndAlignment) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  TDrawRequest square = Cell(Variant(50), 100, 100);
  s->SetShapeScaleX(200);
  // At 200 per cent the box is twice as wide as high: the width of 100 allows a height of 50,
  // centred from 25 to 75.
  EXPECT_EQ(Box(s, square), "Ellipse(0,25,100,75)");
  s->SetShapeScaleX(100);
  s->SetMaxSize(20);
  // The limit cuts the 60 x 60 box to 20 x 20 around the cell's centre at 50,30.
  EXPECT_EQ(Box(s, Cell(Variant(50))), "Ellipse(40,20,60,40)");
  // A negative limit means no limit, just like 0.
  s->SetMaxSize(-5);
  EXPECT_EQ(Box(s, Cell(Variant(50))), "Ellipse(20,0,80,60)");
  s->SetMaxSize(0);
  s->SetHAlign(zkchaRight);
  s->SetVAlign(zkcva2Bottom);
  s->SetHMargin(3);
  s->SetVMargin(2);
  // 94 x 56 available: a 56 x 56 box at the right and bottom margins.
  EXPECT_EQ(Box(s, Cell(Variant(50))), "Ellipse(41,2,97,58)");
}

TEST_F(VisualizerColoredShapeTest, AScaleOfZeroOrLessBecomesOneAndIsKept) {
  for (int scale : {0, -40}) {
    SCOPED_TRACE(scale);
    TZKReportColoredShapeVisualizer* s = ShapeV();
    s->SetShapeScaleX(scale);
    // One per cent of the height: a box one pixel wide.
    EXPECT_EQ(Box(s, Cell(Variant(50), 100, 100)), "Ellipse(49,0,50,100)");
    // Read after drawing: the stored setting itself is now 1, not the 0 or -40 that was set.
    EXPECT_EQ(s->GetShapeScaleX(), 1);
  }
}

TEST_F(VisualizerColoredShapeTest, Samples) {
  // Neither range nor value is set, which in normal drawing gives nothing. The sample modes must
  // draw all the same.
  TZKReportColoredShapeVisualizer* s = ShapeV(Variant::Null(), Variant::Null());
  AddCondition(s, Variant(0), Red);
  s->GetShapeProperties()->SetStartAngle(10);
  TDrawRequest q = Cell(Variant::Null());
  // Design: the outline only, also without a line colour; no gradient.
  q.Mode = zkrdmDesign;
  // The outline still follows the fill colour, so clearing the line colour does not remove it.
  // Here it is the fill colour itself, not the darker one of a flat fill.
  s->SetLineAlphaColor(0);
  EXPECT_EQ(RecordDraw(*s, q, &Style, ShapeCalls),
            (std::vector<std::string>{"SetPen(0xFF638EC6,1,6)", "SetBrush(0x00000000,255)", "Ellipse(20,0,80,60)"}));
  s->SetLineUsesFillColor(false);
  // With no fill colour to follow and no line colour, the design outline falls back to grey so
  // that the shape stays visible.
  EXPECT_EQ(RecordDraw(*s, q, &Style, {"SetPen"})[0], "SetPen(0xFFC0C0C0,1,6)");
  // Icon: filled with the visualizer's own colour (conditions ignored),
  // outlined only with a line colour.
  q.Mode = zkrdmIcon;
  s->SetGradient(false);
  EXPECT_EQ(RecordDraw(*s, q, &Style, ShapeCalls),
            (std::vector<std::string>{"SetPen(0x00000000,0,5)", "SetBrush(0xFF638EC6,255)", "Ellipse(20,0,80,60)"}));
}

TEST_F(VisualizerColoredShapeTest, AFillColourOfZeroDrawsNoFillAndNoGradient) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  // The condition is reached, so its colour 0 replaces the visualizer's Blue; zero does not mean
  // "not set" here. The gradient is still switched on but is skipped.
  AddCondition(s, Variant(0), 0);
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(50)), &Style, ShapeCalls),
            (std::vector<std::string>{"SetPen(0xFF000000,1,6)", "SetBrush(0x00000000,255)", "Ellipse(20,0,80,60)"}));
}

TEST_F(VisualizerColoredShapeTest, NothingIsDrawnWithoutAValueOrRange) {
  // No filter is given, so an empty list means that not even a canvas wrapper was created. The
  // cases are a Null value, an empty value, a range of no width and a range without a minimum.
  EXPECT_EQ(RecordDraw(*ShapeV(), Cell(Variant::Null()), &Style), std::vector<std::string>{});
  EXPECT_EQ(RecordDraw(*ShapeV(), Cell(Variant()), &Style), std::vector<std::string>{});
  EXPECT_EQ(RecordDraw(*ShapeV(Variant(3), Variant(3)), Cell(Variant(3)), &Style), std::vector<std::string>{});
  EXPECT_EQ(RecordDraw(*ShapeV(Variant::Null(), Variant(3)), Cell(Variant(3)), &Style), std::vector<std::string>{});
}

TEST_F(VisualizerColoredShapeTest, PrintingUsesTheDeviceResolutions) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  TZKScreenAndDevice device{96, 96, 192, 96};
  // The request holds a pointer to device, which must outlive the drawing.
  TDrawRequest q = Cell(Variant(50), 200, 60);
  q.PSaD = &device;
  // Physically square: twice as many device pixels across as down.
  EXPECT_EQ(Box(s, q), "Ellipse(40,0,160,60)");
}

TEST_F(VisualizerColoredShapeTest, ContentSize) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  EXPECT_EQ(s->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(60, 60));
  s->SetShapeScaleX(200);
  // The width is the limit now: 100 wide at twice the height gives 50, less than the 60 available.
  EXPECT_EQ(s->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(100, 50));
  s->SetShapeScaleX(100);
  s->SetMaxSize(20);
  s->SetHMargin(2);
  // The size is that of the shape alone: 20 wide, not 24 with the margins of 2 on both sides.
  EXPECT_EQ(s->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(20, 20));
  s->SetMaxSize(30);
  EXPECT_EQ(s->GetContentSize(TSizeF(100, 60), &Style, 96), TSizeF(30, 30));
}

TEST_F(VisualizerColoredShapeTest, AssignAndUnitChanges) {
  TZKReportColoredShapeVisualizer* a = ShapeV();
  a->GetShapeProperties()->SetShape(zkrshPolygon);
  a->GetShapeProperties()->SetPointCount(7);
  a->GetShapeProperties()->SetMiddlePercent(30);
  a->GetShapeProperties()->SetStartAngle(15);
  a->SetGradient(false);
  a->SetLineUsesFillColor(false);
  a->SetShapeScaleX(150);
  a->SetAbsoluteValues(true);
  a->SetMaxSize(40);
  a->SetHMargin(2);
  AddCondition(a, Variant(10), Red, 30);
  // A threshold that is not a number must survive copying, although sorting would raise on it.
  AddCondition(a, Variant(u"x"), Green);
  TZKReportColoredShapeVisualizer* b = ShapeV(Variant::Null(), Variant::Null());
  b->Assign(a);
  EXPECT_EQ(b->GetShapeProperties()->GetShape(), zkrshPolygon);
  EXPECT_EQ(b->GetShapeProperties()->GetPointCount(), 7);
  EXPECT_EQ(b->GetShapeProperties()->GetMiddlePercent(), 30);
  EXPECT_EQ(b->GetShapeProperties()->GetStartAngle(), 15);
  // The shape settings are copied into b's own object. Sharing one object would let a change to a
  // alter b.
  EXPECT_NE(b->GetShapeProperties(), a->GetShapeProperties());
  EXPECT_FALSE(b->GetGradient());
  EXPECT_FALSE(b->GetLineUsesFillColor());
  EXPECT_EQ(b->GetShapeScaleX(), 150);
  EXPECT_TRUE(b->GetAbsoluteValues());
  EXPECT_EQ(b->GetMaxSize(), 40);
  EXPECT_EQ(b->GetHMargin(), 2);
  EXPECT_EQ(b->GetMaxValue(), Variant(100));
  ASSERT_EQ(b->GetConditionalShapeProperties()->GetCount(), 2);
  EXPECT_EQ(b->GetConditionalShapeProperties()->GetItem(0)->GetValue(), Variant(10));
  EXPECT_EQ(b->GetConditionalShapeProperties()->GetItem(0)->GetDeltaAngle(), 30);
  EXPECT_EQ(b->GetConditionalShapeProperties()->GetItem(1)->GetAlphaColor(), Green);
  // At 96 pixels and 1440 twips per inch a pixel is 15 twips: 40 becomes 600 and the margin 2
  // becomes 30.
  b->ConvertToDifferentUnits(&Style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(b->GetMaxSize(), 600);
  EXPECT_EQ(b->GetHMargin(), 30);
  // From another kind of visualizer only the base settings are copied.
  TZKReportPieVisualizer pie(nullptr);
  pie.SetAlphaColor(Red);
  b->Assign(&pie);
  EXPECT_EQ(b->GetAlphaColor(), Red);
  // The conditions from the earlier assignment stay, because a pie has none to copy.
  EXPECT_EQ(b->GetConditionalShapeProperties()->GetCount(), 2);
}

TEST_F(VisualizerColoredShapeTest, DrawsPixelsOnACanvas) {
  TZKReportColoredShapeVisualizer* s = ShapeV();
  s->GetShapeProperties()->SetShape(zkrshSquare);
  s->SetGradient(false);
  s->SetLineAlphaColor(0);
  AddCondition(s, Variant(0), Red);
  AddCondition(s, Variant(50), 0xFF0000FF);
  // The value 20 reaches the threshold 0 but not 50, so the fill is Red; 70 below reaches 50.
  std::unique_ptr<TBitmap> low = s->MakeBitmap(TSizeF(40, 40), Variant(20), &Style, 96);
  ASSERT_EQ(low->GetWidth(), 40);
  ASSERT_EQ(low->GetHeight(), 40);
  EXPECT_EQ(low->GetPixel(20, 20), Red);
  // A point near the bottom left corner, which a circle would leave uncovered, shows that the
  // square fills the bitmap. It lies a little inside the edge, clear of the outline, which still
  // follows the fill colour.
  EXPECT_EQ(low->GetPixel(2, 37), Red);
  std::unique_ptr<TBitmap> high = s->MakeBitmap(TSizeF(40, 40), Variant(70), &Style, 96);
  EXPECT_EQ(high->GetPixel(20, 20), 0xFF0000FFu);
}

TEST_F(VisualizerColoredShapeTest, ExtremeSettingsNeverFail) {
  // The width of this range, 2e308, is more than a double can hold and becomes infinity, so
  // working out a position must cope with that.
  TZKReportColoredShapeVisualizer* s = ShapeV(Variant(-1e308), Variant(1e308));
  s->GetShapeProperties()->SetShape(zkrshStarInCircle);
  s->GetShapeProperties()->SetPointCount(INT_MAX);
  s->GetShapeProperties()->SetStartAngle(1e300);
  AddCondition(s, Variant(1e308), Red, -1e308);
  // Comparisons with NaN are false, so this threshold cannot be reached by an ordinary test of
  // order.
  AddCondition(s, Variant(std::numeric_limits<double>::quiet_NaN()), Green);
  for (int32_t scale : {INT_MAX, INT_MIN}) {
    s->SetShapeScaleX(scale);
    s->SetMaxSize(INT_MAX);
    s->SetHMargin(INT_MIN);
    s->SetVMargin(INT_MAX);
    // Only the absence of exceptions is checked, for drawing and for measuring; what is drawn with
    // these settings is left open.
    for (const TDrawRequest& q : ExtremeRequests()) {
      EXPECT_NO_THROW(RecordDraw(*s, q, &Style));
      EXPECT_NO_THROW(s->GetContentSize(q.MinCellSize, &Style, 96));
    }
  }
}
