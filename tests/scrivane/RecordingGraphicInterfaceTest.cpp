// The recording graphic interface of the test support: the exact calls it
// records for drawing done through a style, the way it writes arguments,
// forwarding to the built-in drawing (same pixels) or recording only (canvas
// untouched), and the installer that swaps the factory's creator and puts the
// previous one back.
#include "support/RecordingGraphicInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fmx/Bitmap.h"
#include "scrivane/Style.h"

namespace zk {
namespace {

using Lines = std::vector<std::string>;

// Opaque colours, alpha first. In the recorded lines kRed appears as 0xFFFF0000 and kBlue as
// 0xFF0000FF.
constexpr TAlphaColor kWhite = TAlphaColors::White;
constexpr TAlphaColor kRed = TAlphaColors::Red;
constexpr TAlphaColor kBlack = TAlphaColors::Black;
constexpr TAlphaColor kBlue = TAlphaColors::Blue;

// The cast gives null for any other interface and also for a null pointer, so both count as not
// recording.
bool IsRecording(const TZKGraphicInterface* GI) { return dynamic_cast<const TRecordingGraphicInterface*>(GI); }

// A rectangle, an even-odd path (an ellipse with a triangle), a pie and a
// gradient-filled rectangle, drawn the way painting code of a document does.
void DrawScene(TZKGraphicInterface* GI, TBitmap& Bmp) {
  auto w = GI->CreateCanvasWrapper(&Bmp.GetCanvas(), false);
  // Without smoothing, edge pixels get their full colour, which the exact pixel checks further
  // down rely on.
  GI->SetAntialiasing(w.get(), false);
  GI->SetPen(w.get(), kBlack, 1, zkpsInsideFrame);
  GI->SetBrush(w.get(), kRed, 255);
  GI->Rectangle(w.get(), 1, 2, 30, 40);
  GI->BeginPath(w.get());
  GI->PathEllipse(w.get(), 40, 0, 80, 40);
  // The triangle lies inside the ellipse, so under the even-odd rule it is cut out as a hole.
  GI->PathPolygon(w.get(), {{50, 10}, {70, 10}, {60, 30}});
  GI->EndPath(w.get());
  GI->DrawPath(w.get(), true, true);
  // The pie and the second rectangle are to have no frame. The clear style achieves that; the
  // width and colour are merely recorded.
  GI->SetPen(w.get(), 0, 1, zkpsClear);
  GI->SetBrush(w.get(), kBlue, 128);
  GI->Pie(w.get(), 0, 40, 40, 80, -90, 90.5);
  GI->SetGradientBrush(w.get(), kRed, 40, 40, 80, 80, kBlue, true, 255, 0);
  GI->Rectangle(w.get(), 40, 40, 80, 80);
  // The wrapper is taken by reference and is null afterwards, so this has to be the last call.
  GI->FreeCanvasWrapper(w, false);
}

// One line for each call in DrawScene, in order, so a change there needs the same change here. The
// wrapper argument is left out, the canvas appears as a plain word, and pen styles are written as
// numbers.
const Lines kSceneCalls = {
    "CreateCanvasWrapper(canvas,false)",
    "SetAntialiasing(false)",
    "SetPen(0xFF000000,1,6)",
    "SetBrush(0xFFFF0000,255)",
    "Rectangle(1,2,30,40)",
    "BeginPath()",
    "PathEllipse(40,0,80,40)",
    "PathPolygon([(50,10),(70,10),(60,30)])",
    "EndPath()",
    "DrawPath(true,true)",
    "SetPen(0x00000000,1,5)",
    "SetBrush(0xFF0000FF,128)",
    "Pie(0,40,40,80,-90,90.5)",
    "SetGradientBrush(0xFFFF0000,40,40,80,80,0xFF0000FF,true,255,0)",
    "Rectangle(40,40,80,80)",
    "FreeCanvasWrapper(false)",
};

// The installer comes first, so the interface the style hands out is a recording one. The scene
// then runs unchanged, as it would in painting code.
TEST(RecordingGraphicInterface, RecordsEveryCallOfDrawingThroughAStyleInOrder) {
  TRecordingGraphicInterfaceInstaller recording;
  TZKStyle style;
  TZKGraphicInterface* gi = style.GetGraphicInterface();
  ASSERT_TRUE(IsRecording(gi));
  TBitmap bmp(80, 80);
  DrawScene(gi, bmp);
  // The dump becomes part of the failure message, which shows the whole sequence at once.
  EXPECT_EQ(recording.Lines(), kSceneCalls) << recording.Dump();
  // The records keep each parameter apart: a rectangle is one argument.
  const TZKGraphicCall& rect = recording.GetLog().Calls().at(4);
  EXPECT_EQ(rect.Name, "Rectangle");
  EXPECT_EQ(rect.Args, (Lines{"1,2,30,40"}));
  // The filter keeps the order of the calls, not that of the names: the pie stays between the two
  // rectangles.
  EXPECT_EQ(recording.Lines({"Rectangle", "Pie"}),
            (Lines{"Rectangle(1,2,30,40)", "Pie(0,40,40,80,-90,90.5)", "Rectangle(40,40,80,80)"}));
}

// Expected strings elsewhere depend on this notation. With no inner interface and forwarding off,
// nothing is drawn, so even a null canvas and values such as NaN can be passed.
TEST(RecordingGraphicInterface, WritesArgumentsInAFixedForm) {
  TRecordingGraphicInterface gi(nullptr, false);
  auto w = gi.CreateCanvasWrapper(nullptr, true);
  struct Case {
    const char* Expected;
    std::function<void()> Call;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Pairs each expected line with the call that produces it. Overloads share one form: points
  // (1,2) and (3,4) are written like four separate numbers. Whole floats lose their decimals, and
  // a million becomes 1e+06.
  const Case cases[] = {
      {"Line(0.5,-0.125,1e+06,3)", [&] { gi.Line(w.get(), 0.5f, -0.125f, 1e6f, 3); }},
      {"Line(nan,inf,-inf,0)", [&] { gi.Line(w.get(), nan, inf, -inf, 0); }},
      {"Line(1,2,3,4)", [&] { gi.Line(w.get(), TPointF(1, 2), TPointF(3, 4)); }},
      {"Ellipse(30,40,1,2)", [&] { gi.Ellipse(w.get(), 30, 40, 1, 2); }},
      {"Arc(0,0,10,10,45,-720)", [&] { gi.Arc(w.get(), 0, 0, 10, 10, 45, -720); }},
      {"Polygon([])", [&] { gi.Polygon(w.get(), {}); }},
      {"Polygon([(0,0),(2.5,1)])", [&] { gi.Polygon(w.get(), {{0, 0}, {2.5f, 1}}); }},
      {"FillRectangle(0,0,4,4,0x80FF0000,7)", [&] { gi.FillRectangle(w.get(), TRectF(0, 0, 4, 4), 0x80FF0000, 7); }},
      {"GradientRectangle(0x00000000,0,0,4,4,0xFFFFFFFF,false)",
       [&] { gi.GradientRectangle(w.get(), 0, TRectF(0, 0, 4, 4), 0xFFFFFFFF, false); }},
      {"PathLine(1,2,3,4)", [&] { gi.PathLine(w.get(), 1, 2, 3, 4); }},
      {"PathArc(0,0,8,8,0,360)", [&] { gi.PathArc(w.get(), TRectF(0, 0, 8, 8), 0, 360); }},
      {"PathCloseFigure()", [&] { gi.PathCloseFigure(w.get()); }},
      {"SetPenColor(0x12345678)", [&] { gi.SetPenColor(w.get(), 0x12345678); }},
      {"SetPixelSnapping(true)", [&] { gi.SetPixelSnapping(w.get(), true); }},
      {"SaveBrush()", [&] { gi.SaveBrush(w.get()); }},
      {"RestoreBrush()", [&] { gi.RestoreBrush(w.get()); }},
      {"SetBrushFromPen()", [&] { gi.SetBrushFromPen(w.get()); }},
      {"GetBrushColor()", [&] { gi.GetBrushColor(w.get()); }},
      {"GetBrushOpacity()", [&] { gi.GetBrushOpacity(w.get()); }},
      {"GetCanvas()", [&] { gi.GetCanvas(w.get()); }},
      {"SnapRect(0.5,1.5,2,3)", [&] { gi.SnapRect(w.get(), TRectF(0.5f, 1.5f, 2, 3)); }},
      {"SnapPoint(-1.5,2)", [&] { gi.SnapPoint(w.get(), TPointF(-1.5f, 2)); }},
      // The form with three results asks the one that answers a pen.
      {"GetPen()", [&] {
         TAlphaColor c;
         float width;
         int32_t style;
         gi.GetPen(w.get(), c, width, style);
       }},
  };
  for (const Case& c : cases) {
    // Clearing before each call makes the comparison strict: a call that recorded a second line,
    // say from a helper it uses, would fail.
    gi.Clear();
    c.Call();
    EXPECT_EQ(gi.Lines(), (Lines{c.Expected})) << c.Expected;
  }
  gi.FreeCanvasWrapper(w, true);
  // Only the last line is compared, since the log still holds the line of the final case.
  EXPECT_EQ(gi.Lines().back(), "FreeCanvasWrapper(true)");
  EXPECT_EQ(w, nullptr);
}

// When only recording, the path calls accept a null wrapper. Every line of the dump ends with a
// newline, and an empty log gives an empty string.
TEST(RecordingGraphicInterface, LogCanBeDumpedAndCleared) {
  TRecordingGraphicInterface gi(nullptr, false);
  gi.BeginPath(nullptr);
  gi.DrawPath(nullptr, false, true);
  EXPECT_EQ(gi.Dump(), "BeginPath()\nDrawPath(false,true)\n");
  EXPECT_EQ(gi.GetLog().Count(), 2u);
  gi.Clear();
  EXPECT_EQ(gi.GetLog().Count(), 0u);
  EXPECT_EQ(gi.Dump(), "");
  EXPECT_TRUE(gi.Lines().empty());
}

// The same scene is drawn twice on equal white bitmaps, first directly and then through the
// recorder, and every pixel must agree.
TEST(RecordingGraphicInterface, ForwardingDrawsTheSamePixelsAsTheBuiltInInterface) {
  TBitmap expected(80, 80), recorded(80, 80);
  expected.Clear(kWhite);
  recorded.Clear(kWhite);
  // Done before an installer exists, so this is the built-in drawing that serves as the reference.
  DrawScene(TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface().get(), expected);
  {
    TRecordingGraphicInterfaceInstaller recording;
    TZKStyle style;
    DrawScene(style.GetGraphicInterface(), recorded);
    EXPECT_EQ(recording.Lines(), kSceneCalls);
  }
  // Pending drawing has to reach both bitmaps before their pixels are read.
  expected.Flush();
  recorded.Flush();
  // The scene really changed the bitmap: the rectangle's frame and fill, the
  // path with its hole, the pie.
  EXPECT_EQ(recorded.GetPixel(1, 2), kBlack);
  EXPECT_EQ(recorded.GetPixel(10, 10), kRed);
  EXPECT_EQ(recorded.GetPixel(45, 20), kRed);
  // This point is inside the triangle, so the white background shows through the hole, while
  // (45,20) lies in the ellipse but outside the triangle and is red.
  EXPECT_EQ(recorded.GetPixel(60, 15), kWhite);
  // The pie covers the quarter to the upper right of its centre (20,60). Its blue is half
  // transparent, so the test asks only that the pixel is no longer white.
  EXPECT_NE(recorded.GetPixel(30, 50), kWhite);
  EXPECT_EQ(recorded.GetPixels(), expected.GetPixels());
}

// Painting code reads pens, brushes and paths back from the wrapper. These must keep working when
// nothing is drawn, or the code would behave differently under test.
TEST(RecordingGraphicInterface, RecordingOnlyLeavesTheCanvasAloneButKeepsTheWrapperState) {
  TRecordingGraphicInterfaceInstaller recording(false);
  TZKStyle style;
  TZKGraphicInterface* gi = style.GetGraphicInterface();
  TBitmap bmp(80, 80);
  bmp.Clear(kWhite);
  auto w = gi->CreateCanvasWrapper(&bmp.GetCanvas(), false);
  EXPECT_EQ(gi->GetCanvas(w.get()), &bmp.GetCanvas());
  gi->SetPen(w.get(), kBlue, 3, zkpsDash);
  gi->SetBrush(w.get(), kRed, 200);
  gi->FillRectangle(w.get(), TRectF(0, 0, 80, 80), kBlack, 255);
  gi->Rectangle(w.get(), 0, 0, 80, 80);
  EXPECT_EQ(gi->GetPen(w.get()), (TZKPen{kBlue, 3, zkpsDash}));
  EXPECT_EQ(gi->GetBrushColor(w.get()), kRed);
  EXPECT_EQ(gi->GetBrushOpacity(w.get()), 200);
  gi->BeginPath(w.get());
  gi->PathEllipse(w.get(), 0, 0, 80, 80);
  EXPECT_FALSE(w->GetPath().IsEmpty());
  gi->DrawPath(w.get(), true, true);
  // Drawing uses up the path even though no pixel changes; otherwise the next figure would be
  // added to this one.
  EXPECT_TRUE(w->GetPath().IsEmpty());
  gi->FreeCanvasWrapper(w, false);
  bmp.Flush();
  // ASSERT stops at the first wrong pixel instead of reporting up to 6400 of them.
  for (TAlphaColor c : bmp.GetPixels()) ASSERT_EQ(c, kWhite);
  EXPECT_EQ(recording.Lines({"FillRectangle", "Rectangle", "DrawPath"}),
            (Lines{"FillRectangle(0,0,80,80,0xFF000000,255)", "Rectangle(0,0,80,80)", "DrawPath(true,true)"}));
}

// Installers nest like scopes: each one remembers the creator it found and puts it back when it
// ends, so they have to end in reverse order.
TEST(RecordingGraphicInterface, InstallerRestoresThePreviousCreator) {
  TZKStyle style;
  ASSERT_FALSE(IsRecording(style.GetGraphicInterface()));
  {
    TRecordingGraphicInterfaceInstaller outer;
    // The style was made before the installer and still returns a recorder, so it notices when the
    // creator changes.
    EXPECT_TRUE(IsRecording(style.GetGraphicInterface()));
    {
      TRecordingGraphicInterfaceInstaller inner;
      style.GetGraphicInterface()->BeginPath(nullptr);
      // The inner log holds just its own call; the outer one must not see it, as the last check in
      // this block shows.
      EXPECT_EQ(inner.Lines(), (Lines{"BeginPath()"}));
    }
    // Interfaces made after the inner installer ended record for the outer one.
    style.GetGraphicInterface()->EndPath(nullptr);
    EXPECT_EQ(outer.Lines(), (Lines{"EndPath()"}));
  }
  EXPECT_FALSE(IsRecording(style.GetGraphicInterface()));
  EXPECT_FALSE(IsRecording(TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface().get()));

  // A creator of the host's own comes back too.
  int made = 0;
  // Setting a creator returns the one before it, which is kept here so that the test can restore
  // it at the end.
  TZKGraphicInterfaceFactory::TCreator original =
      TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator([&made]() {
        // Counts through a reference to the local variable, so this creator must be replaced
        // before the test returns.
        ++made;
        return std::make_unique<TZKGraphicInterface>();
      });
  {
    TRecordingGraphicInterfaceInstaller recording;
    EXPECT_TRUE(IsRecording(TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface().get()));
    // While the recorder is installed, the host's creator is not called; the count rises only
    // after the block ends.
    EXPECT_EQ(made, 0);
  }
  EXPECT_FALSE(IsRecording(TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface().get()));
  EXPECT_EQ(made, 1);
  TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(std::move(original));
  // The creator that was put back is empty, which stands for the built-in drawing. Setting null
  // leaves that state as it is for the tests that follow.
  EXPECT_FALSE(TZKGraphicInterfaceFactory::SetDrawingGraphicInterfaceCreator(nullptr));
}

}  // namespace
}  // namespace zk
