/*
 * Tests the drawing of report shapes and the property object that describes them. A table pairs
 * each shape and its parameters with the exact calls DrawShape should make, captured by a
 * recording interface that draws nothing; a second table draws on a real canvas and reads single
 * pixels. Further tests cover the pen, brush and snapping state left behind, extreme input and an
 * exception in the middle of drawing. The last group checks change notification, assignment and
 * streaming of the shape properties.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/visualizers/ShapeTestSupport.h"
#include "fmx/Bitmap.h"
#include "rtl/Exceptions.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"
#include "support/RecordingGraphicInterface.h"
#include "visualizers/fmxZKReportShapes.h"

namespace zk {
namespace {

// Draws through a recording interface that keeps the wrapper's state but
// draws nothing, and answers the recorded calls.
class ShapeRecorder {
 public:
  // The recorder has no real interface behind it. The wrapper is made in the body because it needs
  // both the bitmap's canvas and FGI, and the Clear then drops the calls of this setup.
  ShapeRecorder() : FBitmap(200, 200), FGI(nullptr, false) {
    FW = FGI.CreateCanvasWrapper(&FBitmap.GetCanvas(), false);
    FGI.Clear();
  }
  // The wrapper goes back to the interface that made it while FGI and FBitmap still exist; members
  // are destroyed only after this body has run.
  ~ShapeRecorder() { FGI.FreeCanvasWrapper(FW, false); }

  // Clears the log, so the answer holds the calls of this one drawing. The wrapper is reused, so a
  // pen or brush set earlier through GI() is still in force.
  std::vector<std::string> Draw(TZKReportShape Shape, const TRectF& R, int MiddlePercent, int PointCount,
                                double StartAngle = 0) {
    FGI.Clear();
    DrawShape(&FGI, FW.get(), Shape, R, MiddlePercent, PointCount, StartAngle);
    return FGI.Lines();
  }
  TRecordingGraphicInterface& GI() { return FGI; }
  TZKFMXCanvas* W() { return FW.get(); }

 private:
  TBitmap FBitmap;
  TRecordingGraphicInterface FGI;
  std::unique_ptr<TZKFMXCanvas> FW;
};

// Figures leaves out the snapping calls, which the test adds itself. An empty list means that the
// shape draws nothing for these parameters, yet snapping is still switched off and on.
struct ShapeCase {
  const char* Name;
  TZKReportShape Shape;
  TRectF R;
  int MiddlePercent;
  int PointCount;
  double StartAngle;
  std::vector<std::string> Figures;  // the calls between the two snapping calls
};

const TRectF R100(0, 0, 100, 100);

// Expected coordinates are for a 100 x 100 rectangle unless a case gives its own: centre 50, outer
// radius 50, and an inner radius of MiddlePercent of that, 25 at 50 percent. Point 0 is at the top
// and the others follow clockwise, so the four-point star has its inner points at 50 +/- 25 *
// 0.7071, that is 67.6777 and 32.3223.
std::vector<ShapeCase> ShapeCases() {
  // The left eye is centred at 50 - 12.5 * 0.7071 = 41.16117 in both directions, half the inner
  // radius away from the centre on the diagonal, with a diameter of 6.25. It is filled in the pen
  // colour, so the brush is saved before and restored after.
  const std::string smileEyes[] = {"SaveBrush()", "SetBrushFromPen()", "Ellipse(38.03617,38.03617,44.28617,44.28617)"};
  // Builds the call list shared by most faces: head, mouth, then the eyes between SaveBrush and
  // RestoreBrush. The right eye is a parameter because the winking face has a line there; the
  // shouting face has larger eyes and is written out in full.
  auto face = [&](std::vector<std::string> Mouth, std::string RightEye) {
    std::vector<std::string> v = {"Ellipse(0,0,100,100)"};
    v.insert(v.end(), Mouth.begin(), Mouth.end());
    v.insert(v.end(), std::begin(smileEyes), std::end(smileEyes));
    v.push_back(RightEye);
    v.push_back("RestoreBrush()");
    return v;
  };
  // Mirrors the left eye about x = 50, with its centre at 58.83883.
  const std::string rightEye = "Ellipse(55.71383,38.03617,61.96383,44.28617)";
  // Shapes with holes are collected in a single path between these calls, so that an inner figure
  // cuts a hole into the outer one. Drawn one by one, both would simply be filled.
  const std::string path1 = "BeginPath()", pathEnd1 = "EndPath()", pathEnd2 = "DrawPath(true,true)";
  // Some results worth knowing: a polygon in a width of 47 has radius 23 around the exact centre
  // 23.5, hence 0.5 to 46.5. A star inside another figure is drawn one pixel smaller, from 1 to
  // 99. The stop sign's bar ends at 50 +/- 25 * cos 30 = 71.6506 and 28.3494. 90.004 degrees is
  // drawn as exactly 90, 90.02 is not. A flag's pole takes 5 percent of the width but at least 2
  // pixels, and PointCount 3, 4 or 9 gives a pennant, a rectangle or a swallowtail.
  return {
      {"circle", zkrshCircle, TRectF(1, 2, 30, 40), 50, 5, 0, {"Ellipse(1,2,30,40)"}},
      {"polygon", zkrshPolygon, R100, 50, 4, 0, {"Polygon([(50,0),(100,50),(50,100),(0,50)])"}},
      {"polygon turned 45 degrees", zkrshPolygon, R100, 50, 4, 45,
       {"Polygon([(85.3553,14.6447),(85.3553,85.3553),(14.6447,85.3553),(14.6447,14.6447)])"}},
      {"polygon in an odd width keeps the exact centre", zkrshPolygon, TRectF(0, 0, 47, 47), 50, 4, 0,
       {"Polygon([(23.5,0.5),(46.5,23.5),(23.5,46.5),(0.5,23.5)])"}},
      {"polygon of two points", zkrshPolygon, R100, 50, 2, 0, {}},
      {"star", zkrshStar, R100, 50, 4, 0,
       {"Polygon([(50,0),(67.6777,32.3223),(100,50),(67.6777,67.6777),(50,100),(32.3223,67.6777),(0,50),(32.3223,"
        "32.3223)])"}},
      {"star with middle percent below 0", zkrshStar, R100, -5, 4, 0,
       {"Polygon([(50,0),(50,50),(100,50),(50,50),(50,100),(50,50),(0,50),(50,50)])"}},
      {"star of two points", zkrshStar, R100, 50, 2, 0, {}},
      {"rough gear", zkrshRoughGear, R100, 50, 3, 0,
       {"Polygon([(37.059,1.7037),(62.941,1.7037),(67.6777,32.3223),(74.1481,43.5295),(98.2963,62.941),(85.3553,"
        "85.3553),(56.4705,74.1481),(43.5295,74.1481),(14.6447,85.3553),(1.7037,62.941),(25.8519,43.5295),(32.3223,"
        "32.3223)])"}},
      {"rough gear without inner radius", zkrshRoughGear, R100, 0, 3, 0, {}},
      {"rough gear of two points", zkrshRoughGear, R100, 50, 2, 0, {}},
      {"blunt point star", zkrshBluntPointStar, R100, 50, 3, 0,
       {"Polygon([(32.899,3.0154),(67.101,3.0154),(71.6506,37.5),(99.2404,58.6824),(82.1394,88.3022),(50,75),("
        "17.8606,88.3022),(0.7596,58.6824),(28.3494,37.5)])"}},
      {"blunt point star without inner radius", zkrshBluntPointStar, R100, 0, 3, 0, {}},
      {"arrow with a triangular head", zkrshArrow1, R100, 50, 5, 0,
       {"Polygon([(50,0),(100,50),(75,50),(75,93.3013),(25,93.3013),(25,50),(0,50)])"}},
      {"arrow stretched to a flat rectangle", zkrshArrow1, TRectF(0, 0, 100, 50), 50, 5, 0,
       {"Polygon([(50,0),(100,25),(75,25),(75,46.6506),(25,46.6506),(25,25),(0,25)])"}},
      {"arrow without shaft", zkrshArrow1, R100, 0, 5, 0, {}},
      {"arrow with a right-angled head", zkrshArrow2, R100, 40, 5, 0,
       {"Polygon([(50,0),(80,30),(70,30),(70,95.8258),(30,95.8258),(30,30),(20,30)])"}},
      {"right-angled arrow without shaft", zkrshArrow2, R100, 0, 5, 0, {}},
      {"ring", zkrshRing, R100, 50, 5, 0,
       {path1, "PathEllipse(0,0,100,100)", "PathEllipse(25,25,75,75)", pathEnd1, pathEnd2}},
      {"ring with middle percent above 100", zkrshRing, R100, 150, 5, 0,
       {path1, "PathEllipse(0,0,100,100)", "PathEllipse(0,0,100,100)", pathEnd1, pathEnd2}},
      {"polygon in circle", zkrshPolygonInCircle, R100, 50, 4, 0,
       {path1, "PathEllipse(0,0,100,100)", "PathPolygon([(50,25),(75,50),(50,75),(25,50)])", pathEnd1, pathEnd2}},
      {"polygon in circle of two points is the disc", zkrshPolygonInCircle, R100, 50, 2, 0,
       {path1, "PathEllipse(0,0,100,100)", pathEnd1, pathEnd2}},
      {"star in circle", zkrshStarInCircle, R100, 50, 4, 0,
       {path1, "PathEllipse(0,0,100,100)",
        "PathPolygon([(50,1),(67.6777,32.3223),(99,50),(67.6777,67.6777),(50,99),(32.3223,67.6777),(1,50),(32.3223,"
        "32.3223)])",
        pathEnd1, pathEnd2}},
      {"star in circle of two points is the disc", zkrshStarInCircle, R100, 50, 2, 0,
       {path1, "PathEllipse(0,0,100,100)", pathEnd1, pathEnd2}},
      {"star in polygon", zkrshStarInPolygon, R100, 50, 4, 0,
       {path1, "PathPolygon([(50,0),(100,50),(50,100),(0,50)])",
        "PathPolygon([(50,1),(67.6777,32.3223),(99,50),(67.6777,67.6777),(50,99),(32.3223,67.6777),(1,50),(32.3223,"
        "32.3223)])",
        pathEnd1, pathEnd2}},
      {"star in polygon of two points", zkrshStarInPolygon, R100, 50, 2, 0, {}},
      {"square", zkrshSquare, TRectF(0.4f, 0.6f, 10.5f, 20.2f), 50, 5, 0,
       {"SnapRect(0.4,0.6,10.5,20.2)", "GetPen()", "SetPen(0xFF000000,1,6)", "Rectangle(0,1,11,20)",
        "SetPen(0xFF000000,1,0)"}},
      {"stop sign", zkrshStopRect, R100, 50, 5, 0,
       {path1, "PathEllipse(0,0,100,100)",
        "PathPolygon([(71.6506,37.5),(71.6506,62.5),(28.3494,62.5),(28.3494,37.5)])", pathEnd1, pathEnd2}},
      {"stop sign near 90 degrees has an exactly vertical bar", zkrshStopRect, R100, 50, 5, 90.004,
       {path1, "PathEllipse(0,0,100,100)",
        "PathPolygon([(62.5,71.6506),(37.5,71.6506),(37.5,28.3494),(62.5,28.3494)])", pathEnd1, pathEnd2}},
      {"stop sign at 90.02 degrees is turned", zkrshStopRect, R100, 50, 5, 90.02,
       {path1, "PathEllipse(0,0,100,100)",
        "PathPolygon([(62.4924,71.655),(37.4924,71.6463),(37.5076,28.345),(62.5076,28.3537)])", pathEnd1, pathEnd2}},
      {"stop sign with a bar thicker than the inner circle", zkrshStopRect, R100, 33, 5, 0,
       {path1, "PathEllipse(0,0,100,100)", pathEnd1, pathEnd2}},
      {"stop sign without inner circle", zkrshStopRect, R100, 0, 5, 0, {}},
      {"no sign", zkrshNo, R100, 50, 5, 0,
       {path1, "PathEllipse(0,0,100,100)", "PathLine(71.6506,37.5,28.3494,37.5)", "PathArc(25,25,75,75,210,120)",
        "PathCloseFigure()", "PathLine(28.3494,62.5,71.6506,62.5)", "PathArc(25,25,75,75,30,120)",
        "PathCloseFigure()", pathEnd1, pathEnd2}},
      {"no sign at -90 degrees", zkrshNo, R100, 50, 5, -90,
       {path1, "PathEllipse(0,0,100,100)", "PathLine(37.5,28.3494,37.5,71.6506)", "PathArc(25,25,75,75,480,120)",
        "PathCloseFigure()", "PathLine(62.5,71.6506,62.5,28.3494)", "PathArc(25,25,75,75,300,120)",
        "PathCloseFigure()", pathEnd1, pathEnd2}},
      {"no sign without inner circle", zkrshNo, R100, 0, 5, 0, {}},
      {"check", zkrshCheck, TRectF(0, 0, 90, 90), 50, 5, 0,
       {"Polygon([(30,82.95495),(0,52.95495),(15.9099,37.04505),(30,51.13515),(74.0901,7.04505),(90,22.95495)])"}},
      {"smiling face", zkrshEmoticonSmile, R100, 50, 5, 0, face({"Arc(25,25,75,75,20,140)"}, rightEye)},
      {"laughing face", zkrshEmoticonLaugh, R100, 50, 5, 0,
       face({"Arc(25,25,75,75,20,140)", "Line(73.4923,58.5505,26.5077,58.5505)"}, rightEye)},
      {"straight face", zkrshEmoticonStraight, R100, 50, 5, 0, face({"Line(71.6506,75,28.3494,75)"}, rightEye)},
      {"sad face", zkrshEmoticonSad, R100, 50, 5, 0, face({"Arc(35,65,65,85,180,180)"}, rightEye)},
      {"winking face", zkrshEmoticonWink, R100, 50, 5, 0,
       face({"Arc(25,25,75,75,0,120)"}, "Line(58.83883,41.16117,68.21383,41.16117)")},
      {"shouting face", zkrshEmoticonShout, R100, 50, 5, 0,
       {"Ellipse(0,0,100,100)", "Ellipse(37.5,62.5,62.5,87.5)", "SaveBrush()", "SetBrushFromPen()",
        "Ellipse(34.91117,34.91117,47.41117,47.41117)", "Ellipse(52.58883,34.91117,65.08883,47.41117)",
        "RestoreBrush()"}},
      {"face without mouth and eyes", zkrshEmoticonSmile, R100, 0, 5, 0, {"Ellipse(0,0,100,100)"}},
      {"pennant", zkrshFlag, R100, 50, 3, 0,
       {"Polygon([(10,0),(100,25),(10,50)])", "SaveBrush()", "SetBrushFromPen()", "Rectangle(0,0,5,100)",
        "RestoreBrush()"}},
      {"rectangular flag", zkrshFlag, R100, 50, 4, 0,
       {"Polygon([(10,0),(100,0),(100,50),(10,50)])", "SaveBrush()", "SetBrushFromPen()", "Rectangle(0,0,5,100)",
        "RestoreBrush()"}},
      {"swallowtail flag", zkrshFlag, R100, 50, 9, 0,
       {"Polygon([(10,0),(100,0),(65.8,25),(100,50),(10,50)])", "SaveBrush()", "SetBrushFromPen()",
        "Rectangle(0,0,5,100)", "RestoreBrush()"}},
      {"narrow flag keeps a pole of two pixels", zkrshFlag, TRectF(10, 0, 30, 100), 50, 4, 0,
       {"Polygon([(12,0),(30,0),(30,50),(12,50)])", "SaveBrush()", "SetBrushFromPen()", "Rectangle(10,0,12,100)",
        "RestoreBrush()"}},
      {"man", zkrshMan1, R100, 50, 5, 0,
       {"Polygon([(25,33.3333),(75,33.3333),(50,100)])", "Ellipse(37.5,0,62.5,25)"}},
      {"woman", zkrshWoman1, R100, 50, 5, 0,
       {"Polygon([(50,33.3333),(25,100),(75,100)])", "Ellipse(37.5,0,62.5,25)"}},
      {"man with legs", zkrshMan2, R100, 50, 5, 0,
       {"Polygon([(25,30),(75,30),(65.5,67),(62.5,67),(62.5,100),(37.5,100),(37.5,67),(34.5,67)])",
        "Ellipse(37.3,0,62.7,25.4)"}},
      {"woman with legs", zkrshWoman2, R100, 50, 5, 0,
       {"Polygon([(34.5,30),(65.5,30),(75,67),(62.5,67),(62.5,100),(37.5,100),(37.5,67),(25,67)])",
        "Ellipse(37.3,0,62.7,25.4)"}},
      {"value above the last shape", static_cast<TZKReportShape>(26), R100, 50, 5, 0, {}},
  };
}

class DrawShapeCase : public ::testing::TestWithParam<ShapeCase> {};

// Snapping has to be off for the figures, which have fractional coordinates, and on again
// afterwards. The frame is added here for every case, including those that draw no figure.
TEST_P(DrawShapeCase, DrawsTheFiguresBetweenSnappingOffAndOn) {
  const ShapeCase& c = GetParam();
  ShapeRecorder rec;
  std::vector<std::string> expected = {"SetPixelSnapping(false)"};
  expected.insert(expected.end(), c.Figures.begin(), c.Figures.end());
  expected.push_back("SetPixelSnapping(true)");
  EXPECT_TRUE(SameShapeCalls(rec.Draw(c.Shape, c.R, c.MiddlePercent, c.PointCount, c.StartAngle), expected));
}

INSTANTIATE_TEST_SUITE_P(AllShapes, DrawShapeCase, ::testing::ValuesIn(ShapeCases()),
                         [](const ::testing::TestParamInfo<ShapeCase>& I) {
                           std::string n;
                           for (const char* p = I.param.Name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// The square replaces a solid pen with style 6 for its rectangle, as the table shows. A dashed pen
// is used as it is, so no SetPen comes before the rectangle, but the one after it still runs and
// has to give back the colour, width and style that GetPen returned.
TEST(DrawShape, SquareLeavesANonSolidPenAsItFoundIt) {
  ShapeRecorder rec;
  rec.GI().SetPen(rec.W(), 0xFF112233, 3, zkpsDash);
  const std::vector<std::string> calls = rec.Draw(zkrshSquare, TRectF(0, 0, 10, 10), 50, 5);
  EXPECT_TRUE(SameShapeCalls(calls, {"SetPixelSnapping(false)", "SnapRect(0,0,10,10)", "GetPen()",
                                     "Rectangle(0,0,10,10)", "SetPen(0xFF112233,3,1)", "SetPixelSnapping(true)"}));
  EXPECT_EQ(rec.W()->GetPen(), (TZKPen{0xFF112233, 3, zkpsDash}));
}

TEST(DrawShape, FacesAndFlagLeaveTheBrushAsTheyFoundIt) {
  for (TZKReportShape s : {zkrshEmoticonSmile, zkrshEmoticonWink, zkrshFlag}) {
    ShapeRecorder rec;
    // A colour and opacity set by hand make a missing restore visible, as these shapes switch to
    // the pen colour for eyes or pole. The saved count of 0 shows that each SaveBrush had its
    // RestoreBrush.
    rec.GI().SetBrush(rec.W(), 0xFF00FF00, 128);
    rec.Draw(s, R100, 50, 5);
    EXPECT_EQ(rec.W()->GetBrush().Color, 0xFF00FF00u) << s;
    EXPECT_EQ(rec.W()->GetBrush().Opacity, 128) << s;
    EXPECT_EQ(rec.W()->GetSavedBrushCount(), 0) << s;
  }
}

// Without a limit the largest int would ask for billions of points and the multiplication by four
// would overflow. The count is capped at ZKReportShapeMaxPointCount, and the gear is still drawn.
TEST(DrawShape, HugePointCountsAreLimited) {
  ShapeRecorder rec;
  const std::vector<std::string> calls = rec.Draw(zkrshRoughGear, R100, 50, 2147483647);
  // Snapping off, one polygon, snapping on; the polygon is therefore at index 1.
  ASSERT_EQ(calls.size(), 3u);
  // Four points per tooth, one tooth per point.
  EXPECT_EQ(rec.GI().GetLog().Calls()[1].Args[0].find('('), 1u);
  size_t points = 0;
  for (char ch : calls[1]) points += ch == '(';
  // The text has one '(' after the word Polygon and one for each point, hence the added 1.
  EXPECT_EQ(points, 1u + 4u * ZKReportShapeMaxPointCount);
}

// Runs all shapes, ZKReportShapeMax included, with an infinite width, an angle that is not a
// number, a huge negative angle and a rectangle whose right and bottom lie before its left and
// top. What is drawn is left open; the calls just must not throw.
TEST(DrawShape, NonFiniteRectanglesAndAnglesDoNotFail) {
  ShapeRecorder rec;
  const float inf = std::numeric_limits<float>::infinity();
  for (int s = 0; s <= ZKReportShapeMax; ++s) {
    EXPECT_NO_THROW(rec.Draw(static_cast<TZKReportShape>(s), TRectF(0, 0, inf, 10), 50, 5, 0));
    EXPECT_NO_THROW(rec.Draw(static_cast<TZKReportShape>(s), R100, 50, 5, std::nan("")));
    EXPECT_NO_THROW(rec.Draw(static_cast<TZKReportShape>(s), R100, 50, 5, -1e300));
    EXPECT_NO_THROW(rec.Draw(static_cast<TZKReportShape>(s), TRectF(100, 100, 0, 0), 50, 5, 0));
  }
}

// The null interface has to be noticed before the first call, as even switching the snapping off
// would go through it.
TEST(DrawShape, NullGraphicInterfaceDrawsNothing) {
  EXPECT_NO_THROW(DrawShape(nullptr, nullptr, zkrshStar, R100, 50, 5, 0));
}

// Raises on the first polygon it is asked to draw.
class FailingGraphicInterface : public TRecordingGraphicInterface {
 public:
  FailingGraphicInterface() : TRecordingGraphicInterface(nullptr, false) {}
  // Records the call before throwing, so the log shows how far the drawing got.
  void Polygon(TZKFMXCanvas* W, const std::vector<TPointF>& Points) override {
    TRecordingGraphicInterface::Polygon(W, Points);
    throw Exception(u"drawing failed");
  }
};

// The flag begins with a polygon, so the exception leaves DrawShape in the middle of its work.
// Snapping must nevertheless be switched on again as the last recorded call, or whatever is drawn
// next with this wrapper would be unsnapped.
TEST(DrawShape, AFailingDrawingStillTurnsSnappingOnAndRestoresTheBrush) {
  TBitmap bmp(10, 10);
  FailingGraphicInterface gi;
  auto w = gi.CreateCanvasWrapper(&bmp.GetCanvas(), false);
  gi.Clear();
  EXPECT_THROW(DrawShape(&gi, w.get(), zkrshFlag, R100, 50, 4, 0), Exception);
  EXPECT_TRUE(w->GetPixelSnapping());
  EXPECT_EQ(gi.Lines().back(), "SetPixelSnapping(true)");
  EXPECT_EQ(w->GetSavedBrushCount(), 0);
  gi.FreeCanvasWrapper(w, false);
}

// ---- pixels on a real canvas --------------------------------------------------------------------

struct PixelCase {
  const char* Name;
  TZKReportShape Shape;
  int MiddlePercent;
  int PointCount;
  int X, Y;
  TAlphaColor Expected;
};

class DrawShapePixels : public ::testing::TestWithParam<PixelCase> {};

TEST_P(DrawShapePixels, FillsWithTheBrushAndLeavesHolesEmpty) {
  const PixelCase& c = GetParam();
  TBitmap bmp(100, 100);
  auto gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  auto w = gi->CreateCanvasWrapper(&bmp.GetCanvas(), false);
  // The outline is turned off so that the pixels show the fill alone and a line along an edge
  // can't hide a wrong result.
  gi->SetPen(w.get(), 0, 0, zkpsClear);
  gi->SetBrush(w.get(), 0xFFFF0000, 255);
  DrawShape(gi.get(), w.get(), c.Shape, TRectF(0, 0, 100, 100), c.MiddlePercent, c.PointCount, 0);
  // The wrapper is released before the bitmap is read, so drawing is finished by then.
  gi->FreeCanvasWrapper(w, false);
  EXPECT_EQ(bmp.GetPixel(c.X, c.Y), c.Expected);
}

// The points follow from the geometry: (50, 10) is 40 from the centre and so lies between the
// ring's radii 25 and 50. At 100 percent both circles coincide and cancel out, leaving no area.
// The bars of the stop and no signs reach from y = 37.5 to 62.5; (50, 50) is thus a hole in the
// first and filled in the second, while (50, 30) is in the cut-out above the no sign's bar.
INSTANTIATE_TEST_SUITE_P(
    Canvas, DrawShapePixels,
    ::testing::Values(PixelCase{"circle centre", zkrshCircle, 50, 5, 50, 50, 0xFFFF0000},
                      PixelCase{"circle corner", zkrshCircle, 50, 5, 2, 2, 0},
                      PixelCase{"ring hole", zkrshRing, 50, 5, 50, 50, 0},
                      PixelCase{"ring body", zkrshRing, 50, 5, 50, 10, 0xFFFF0000},
                      PixelCase{"full ring has no area", zkrshRing, 100, 5, 50, 10, 0},
                      PixelCase{"square corner", zkrshSquare, 50, 5, 1, 1, 0xFFFF0000},
                      PixelCase{"stop sign bar is cut out", zkrshStopRect, 50, 5, 50, 50, 0},
                      PixelCase{"stop sign above the bar", zkrshStopRect, 50, 5, 50, 20, 0xFFFF0000},
                      PixelCase{"no sign bar is filled", zkrshNo, 50, 5, 50, 50, 0xFFFF0000},
                      PixelCase{"no sign cap is a hole", zkrshNo, 50, 5, 50, 30, 0},
                      PixelCase{"star tip", zkrshStar, 50, 5, 50, 5, 0xFFFF0000},
                      PixelCase{"polygon in circle hole", zkrshPolygonInCircle, 50, 4, 50, 50, 0}),
    [](const ::testing::TestParamInfo<PixelCase>& I) {
      std::string n;
      for (const char* p = I.param.Name; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return n;
    });

// ---- shape properties ----------------------------------------------------------------------------

class CountingShapeProperties : public TZKReportShapeProperties {
 public:
  int Changes = 0;

 protected:
  void PropChanged() override { ++Changes; }
};

TEST(ShapeProperties, DefaultsAreACircleWithFivePointsAndFiftyPercent) {
  TZKReportShapeProperties p;
  EXPECT_EQ(p.GetShape(), zkrshCircle);
  EXPECT_EQ(p.GetPointCount(), 5);
  EXPECT_EQ(p.GetMiddlePercent(), 50);
  EXPECT_EQ(p.GetStartAngle(), 0.0);
  EXPECT_FALSE(p.StoreStartAngle());
}

// Setting the current value must stay silent, otherwise owners would react to changes that never
// happened. Four real changes follow, and out-of-range numbers are kept as given.
TEST(ShapeProperties, SettersNotifyOnlyOnChange) {
  CountingShapeProperties p;
  p.SetShape(zkrshCircle);
  p.SetPointCount(5);
  p.SetMiddlePercent(50);
  p.SetStartAngle(0);
  EXPECT_EQ(p.Changes, 0);
  p.SetShape(zkrshStar);
  p.SetPointCount(-7);  // no range checks
  p.SetMiddlePercent(300);
  // Counts as a change because it isn't equal to 0, yet it is too close to 0 to be stored; -0.5
  // further down is stored.
  p.SetStartAngle(1e-12);
  EXPECT_EQ(p.Changes, 4);
  EXPECT_EQ(p.GetPointCount(), -7);
  EXPECT_EQ(p.GetMiddlePercent(), 300);
  EXPECT_FALSE(p.StoreStartAngle());
  p.SetStartAngle(-0.5);
  EXPECT_TRUE(p.StoreStartAngle());
}

// The four values differ from the defaults, so the first Assign notifies four times. The second
// finds them equal and adds nothing, which shows that the copy runs through the comparing setters.
TEST(ShapeProperties, AssignCopiesThroughTheSetters) {
  TZKReportShapeProperties src;
  src.SetShape(zkrshNo);
  src.SetPointCount(8);
  src.SetMiddlePercent(70);
  src.SetStartAngle(12.5);
  CountingShapeProperties dst;
  dst.Assign(&src);
  EXPECT_EQ(dst.Changes, 4);
  EXPECT_EQ(dst.GetShape(), zkrshNo);
  EXPECT_EQ(dst.GetPointCount(), 8);
  EXPECT_EQ(dst.GetMiddlePercent(), 70);
  EXPECT_EQ(dst.GetStartAngle(), 12.5);
  dst.Assign(&src);
  EXPECT_EQ(dst.Changes, 4);
}

TEST(ShapeProperties, AssignFromAnotherClassFails) {
  TZKReportShapeProperties p;
  // Shares only the base class TPersistent, so the call compiles and the mismatch has to be
  // detected at run time.
  class Other : public TPersistent {};
  Other o;
  try {
    p.Assign(&o);
    FAIL() << "no error";
  } catch (const EConvertError& E) {
    // Checks just the start of the wording, as the rest depends on class names.
    EXPECT_NE(E.Message().find(u"Cannot assign a "), UnicodeString::npos);
  }
}

// The point count keeps its default and must be missing from the stream; the reading object then
// supplies 5 from its own constructor. The shape is looked up as text in the raw bytes because it
// is stored by name, so renumbering the enumeration would not change stored data, but renaming a
// value would.
TEST(ShapeProperties, StreamsShapeByNameAndOnlyChangedValues) {
  TZKReportShapeProperties p;
  p.SetShape(zkrshEmoticonWink);
  p.SetMiddlePercent(20);
  p.SetStartAngle(30);
  TMemoryStream s;
  {
    TWriter w(s);
    w.WriteProperties(&p);
  }
  s.SetPosition(0);
  TZKReportShapeProperties q;
  {
    TReader r(s);
    r.ReadProperties(&q);
  }
  EXPECT_EQ(q.GetShape(), zkrshEmoticonWink);
  EXPECT_EQ(q.GetPointCount(), 5);
  EXPECT_EQ(q.GetMiddlePercent(), 20);
  EXPECT_EQ(q.GetStartAngle(), 30.0);
  const auto* bytes = static_cast<const char*>(s.GetMemory());
  const std::string text(bytes, static_cast<size_t>(s.GetSize()));
  EXPECT_NE(text.find("zkrshEmoticonWink"), std::string::npos);
  EXPECT_EQ(text.find("PointCount"), std::string::npos);
}

}  // namespace
}  // namespace zk
