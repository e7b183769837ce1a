/*
 * Paints a shape control into screenshots while a recorder logs the drawing calls, then compares
 * the log with the expected geometry, pens and brushes. A few tests look at the pixels as well, to
 * see that the calls lead to the right picture. The remaining tests count repaint requests as
 * settings change, and send a control through a property stream and back. Expected calls are plain
 * text, so a change in their order or number format affects many tests at once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/visualizers/ShapeTestSupport.h"
#include "fmx/Bitmap.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"
#include "support/RecordingGraphicInterface.h"
#include "visualizers/fmxZKReportShapeComponent.h"

namespace zk {
namespace {

// The recorder lives just as long as this function, so the log holds a single paint. The
// screenshot itself is dropped, and an empty result means that nothing was drawn.
std::vector<std::string> PaintCalls(TZKShape& Shape) {
  TRecordingGraphicInterfaceInstaller rec;
  Shape.MakeScreenshot();
  return rec.Lines();
}

TEST(ShapeControl, NewControlShowsABlueGreyCircleWithABlackOutline) {
  TZKShape shape;
  EXPECT_EQ(shape.GetWidth(), 65);
  EXPECT_EQ(shape.GetHeight(), 65);
  EXPECT_TRUE(SameShapeCalls(PaintCalls(shape),
                             {"CreateCanvasWrapper(canvas,true)", "SetPen(0xFF000000,1,0)", "SetBrush(0xFF638EC6,255)",
                              "SetPixelSnapping(false)", "Ellipse(0,0,65,65)", "SetPixelSnapping(true)",
                              "FreeCanvasWrapper(true)"}));
  std::unique_ptr<TBitmap> shot = shape.MakeScreenshot();
  EXPECT_EQ(shot->GetPixel(32, 32), 0xFF638EC6u);
  // The antialiased outline at the top edge is dark.
  const TAlphaColor top = shot->GetPixel(32, 0);
  // The three channels together must stay below 240, an average of 80 each. That leaves room for
  // an outline pixel that is blended with its surroundings and so isn't pure black.
  EXPECT_LT(TAlphaColorRec::R(top) + TAlphaColorRec::G(top) + TAlphaColorRec::B(top), 3 * 0x50) << std::hex << top;
  EXPECT_EQ(shot->GetPixel(1, 1), 0u);
}

TEST(ShapeControl, MarginThatLeavesNoAreaPaintsNothing) {
  TZKShape shape;
  // The margin is taken from both sides: 65 - 2 * 40 is negative. No canvas wrapper is created
  // then either, so the log is completely empty.
  shape.SetMargin(40);
  EXPECT_TRUE(PaintCalls(shape).empty());
}

// One layout with the figures it should produce, in drawing order. A background of 0 means that no
// background is painted.
struct LayoutCase {
  const char* Name;
  float Width, Height;
  bool EqualSides;
  int Margin, Padding;
  TAlphaColor Background;
  std::vector<std::string> Figures;
};

class ShapeControlLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ShapeControlLayout, PlacesTheShape) {
  const LayoutCase& c = GetParam();
  TZKShape shape;
  shape.SetSize(c.Width, c.Height);
  shape.SetEqualSides(c.EqualSides);
  shape.SetMargin(c.Margin);
  shape.SetPadding(c.Padding);
  shape.SetBackgroundColor(c.Background);
  TRecordingGraphicInterfaceInstaller rec;
  shape.MakeScreenshot();
  // The log is filtered to calls that place something, so pens and brushes can change without
  // touching these cases.
  EXPECT_TRUE(SameShapeCalls(rec.Lines({"Ellipse", "Rectangle", "SnapRect"}), c.Figures));
}

// Equal sides use the shorter side and centre the result: in 100 by 40 the side is 40 and the left
// edge (100 - 40) / 2 = 30. The background covers the area inside the margin, and the padding then
// shrinks the shape alone: 5 to 60 becomes 15 to 50. Padding that uses up the area drops the shape
// but keeps the background. The case names become part of the test names, so they must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ShapeControlLayout,
    ::testing::Values(LayoutCase{"square_in_wide", 100, 40, true, 0, 0, 0, {"Ellipse(30,0,70,40)"}},
                      LayoutCase{"square_in_tall", 40, 100, true, 0, 0, 0, {"Ellipse(0,30,40,70)"}},
                      LayoutCase{"stretched", 100, 40, false, 0, 0, 0, {"Ellipse(0,0,100,40)"}},
                      LayoutCase{"margin_background_padding", 65, 65, true, 5, 10, 0xFFFF0000,
                                 {"SnapRect(5,5,60,60)", "Rectangle(5,5,60,60)", "Ellipse(15,15,50,50)"}},
                      LayoutCase{"padding_leaves_nothing", 65, 65, true, 0, 40, 0xFFFF0000,
                                 {"SnapRect(0,0,65,65)", "Rectangle(0,0,65,65)"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& I) { return std::string(I.param.Name); });

TEST(ShapeControl, OutlineDependsOnTheLineColourAlone) {
  struct Case {
    int LineWidth;
    TAlphaColor LineColor;
    bool UsesFill;
    TZKGradientType Gradient;
    std::string Pen;
  };
  const std::string darker = TZKGraphicCallFormat::Color(ZK_ChangeColorLuminance(0xFF638EC6, 0.5));
  // The last pen argument is 5 when the line width or the line colour is 0, and 0 otherwise.
  // Taking the colour from the fill gives half its luminance without a gradient and the fill
  // colour itself with one.
  const Case cases[] = {
      {0, 0xFF000000, false, zkgtNone, "SetPen(0xFF000000,0,5)"},
      {1, 0, true, zkgtNone, "SetPen(" + darker + ",1,5)"},
      {2, 0xFF000000, true, zkgtNone, "SetPen(" + darker + ",2,0)"},
      {2, 0xFF000000, true, zkgtHorizontal, "SetPen(0xFF638EC6,2,0)"},
  };
  for (const Case& c : cases) {
    TZKShape shape;
    shape.SetLineWidth(c.LineWidth);
    shape.SetLineColor(c.LineColor);
    shape.SetLineUsesFillColor(c.UsesFill);
    shape.SetGradientType(c.Gradient);
    // Entry 0 is the creation of the canvas wrapper, and the pen is set right after it.
    EXPECT_EQ(PaintCalls(shape)[1], c.Pen);
  }
}

TEST(ShapeControl, GradientAndOpacity) {
  TZKShape shape;
  shape.SetGradientType(zkgtVertical);
  shape.SetStartColor(0xFF0000FF);
  // An opacity of 50000 arrives as alpha 128, about half of 255, in the solid brush and at both
  // ends of the gradient.
  shape.SetOpacity(50000);
  const std::vector<std::string> calls = PaintCalls(shape);
  ASSERT_GE(calls.size(), 4u);
  EXPECT_EQ(calls[2], "SetBrush(0xFF638EC6,128)");
  EXPECT_EQ(calls[3], "SetGradientBrush(0xFF0000FF,0,0,65,65,0xFF638EC6,true,128,128)");
}

TEST(ShapeControl, RepaintsOnlyWhenASettingChanges) {
  TZKShape shape;
  const int64_t start = shape.GetRepaintCount();
  // These three calls repeat the values that a new control already has, so they must not ask for a
  // repaint.
  shape.SetColor(TZKShape::DefaultColor);
  shape.SetMargin(0);
  shape.GetShapeProperties()->SetPointCount(5);
  EXPECT_EQ(shape.GetRepaintCount(), start);
  shape.SetColor(0xFF123456);
  EXPECT_EQ(shape.GetRepaintCount(), start + 1);
  // The nested properties report their changes to the control, which is why a change made through
  // them counts as well.
  shape.GetShapeProperties()->SetPointCount(6);
  EXPECT_EQ(shape.GetRepaintCount(), start + 2);
  // Its point count is still the default 5 while the control now has 6, so that setting changes
  // too. The settings are taken over one by one, with a repaint for each change instead of one for
  // the whole assignment.
  TZKReportShapeProperties other;
  other.SetShape(zkrshStar);
  other.SetMiddlePercent(20);
  shape.SetShapeProperties(&other);
  EXPECT_EQ(shape.GetRepaintCount(), start + 5);  // point count, middle percent and shape changed
  EXPECT_EQ(shape.GetShapeProperties()->GetShape(), zkrshStar);
}

TEST(ShapeControl, StreamsItsSettings) {
  TZKShape shape;
  shape.SetColor(0xFF010203);
  shape.SetGradientType(zkgtHorizontal);
  shape.SetPadding(4);
  shape.GetShapeProperties()->SetShape(zkrshCheck);
  TMemoryStream s;
  {
    // The writer's scope ends before the stream is rewound, so its work is finished by the time
    // reading starts.
    TWriter w(s);
    w.WriteProperties(&shape);
  }
  s.SetPosition(0);
  TZKShape back;
  {
    TReader r(s);
    r.ReadProperties(&back);
  }
  EXPECT_EQ(back.GetColor(), 0xFF010203u);
  EXPECT_EQ(back.GetGradientType(), zkgtHorizontal);
  EXPECT_EQ(back.GetPadding(), 4);
  EXPECT_EQ(back.GetShapeProperties()->GetShape(), zkrshCheck);
  // A setting that was left at its default must still have that value after reading.
  EXPECT_EQ(back.GetLineWidth(), 1);
}

}  // namespace
}  // namespace zk
