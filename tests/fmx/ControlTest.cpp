// Controls: size and position, repaint requests, painting on a canvas.
#include "fmx/Control.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace zk {
namespace {

// Fills its whole rectangle and notes the canvas it painted on.
class TFilledControl : public TControl {
  ZK_CLASS(TFilledControl, TControl)
  using TControl::TControl;
  TAlphaColor Color = TAlphaColors::Red;
  int Paints = 0;
  int Resizes = 0;
  // Makes Paint ask for a repaint while it is running, to test that such a request is dropped and
  // does not lead to endless painting.
  bool RepaintInsidePaint = false;

 protected:
  void Paint() override {
    ++Paints;
    if (RepaintInsidePaint) Repaint();
    // The canvas exists only while the control is being painted; outside of that GetCanvas returns
    // null, so this code must not be called directly.
    GetCanvas()->GetFill().SetColor(Color);
    GetCanvas()->FillRect(GetLocalRect());
  }
  void Resize() override { ++Resizes; }
};

TEST(Control, SizeChangesAskForARepaintOnlyWhenTheyChangeSomething) {
  TFilledControl c;
  std::vector<std::string> events;
  c.OnResize = [&](TObject*) { events.push_back("resize"); };
  c.OnResized = [&](TObject*) { events.push_back("resized"); };
  c.OnRepaint = [&](TObject*) { events.push_back("repaint"); };
  c.SetSize(30, 20);
  EXPECT_EQ(c.GetWidth(), 30);
  EXPECT_EQ(c.GetHeight(), 20);
  EXPECT_EQ(events, (std::vector<std::string>{"resize", "resized", "repaint"}));
  EXPECT_EQ(c.Resizes, 1);
  // The width is 30 already, and so is the size in the next call, so neither may add to the count.
  c.SetWidth(30);
  c.SetSize(30, 20);
  EXPECT_EQ(c.GetRepaintCount(), 1);
  c.SetHeight(25);
  EXPECT_EQ(c.GetRepaintCount(), 2);
  c.SetVisible(false);
  c.SetVisible(false);
  c.SetEnabled(false);
  // The four requests are the first size, the new height, the first SetVisible(false) and
  // SetEnabled(false). The second SetVisible(false) changes nothing and does not count.
  EXPECT_EQ(c.GetRepaintCount(), 4);
  EXPECT_EQ(c.Paints, 0);  // asking for a repaint paints nothing by itself
}

TEST(Control, UnusableSizesCountAsZero) {
  TControl c;
  // NaN needs care of its own, since it compares false with everything and passes a plain test for
  // values below 0.
  const float bad[] = {-5.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()};
  for (float v : bad) {
    // Going back to 10 first shows that the 0 comes from the bad value and not from the round
    // before.
    c.SetSize(10, 10);
    c.SetWidth(v);
    EXPECT_EQ(c.GetWidth(), 0);
  }
  // Just the unusable coordinate becomes 0; the other keeps its value.
  c.SetPosition({std::numeric_limits<float>::infinity(), 3});
  EXPECT_EQ(c.GetPosition(), TPointF(0, 3));
  c.SetBounds(1, 2, 3, 4);
  // SetBounds takes a position and a size, TRectF takes edges: 1 + 3 = 4 and 2 + 4 = 6.
  EXPECT_EQ(c.GetBoundsRect(), TRectF(1, 2, 4, 6));
  EXPECT_EQ(c.GetLocalRect(), TRectF(0, 0, 3, 4));
}

TEST(Control, ScreenshotPaintsTheControlOnABitmapOfItsSize) {
  TFilledControl c;
  c.SetSize(4.5f, 3);
  std::vector<std::string> order;
  c.OnPainting = [&](TObject*, TCanvas&, const TRectF& r) {
    order.push_back("painting");
    EXPECT_EQ(r, TRectF(0, 0, 4.5f, 3));
  };
  c.OnPaint = [&](TObject*, TCanvas&, const TRectF&) { order.push_back("paint"); };
  EXPECT_EQ(c.GetCanvas(), nullptr);
  auto shot = c.MakeScreenshot();
  // The width of 4.5 is rounded up so that nothing is cut off. Column 4 is half covered, which is
  // why the colour is checked in column 3.
  EXPECT_EQ(shot->GetWidth(), 5);
  EXPECT_EQ(shot->GetHeight(), 3);
  EXPECT_EQ(shot->GetPixel(0, 0), TAlphaColors::Red);
  EXPECT_EQ(shot->GetPixel(3, 2), TAlphaColors::Red);
  EXPECT_EQ(order, (std::vector<std::string>{"painting", "paint"}));
  EXPECT_EQ(c.GetCanvas(), nullptr);
  EXPECT_EQ(c.Paints, 1);
}

TEST(Control, PaintToMovesAndScalesTheDrawingAndKeepsTheCanvasState) {
  TFilledControl c;
  c.SetSize(2, 2);
  TBitmap b(10, 10);
  TCanvas& cv = b.GetCanvas();
  cv.GetFill().SetColor(TAlphaColors::Green);
  // The scale is the target size over the control's size, 4 / 2 = 2, so the local rectangle (0, 0,
  // 2, 2) covers the pixels 4 to 7 on both axes.
  c.PaintTo(cv, {4, 4, 8, 8});  // twice the size, at (4, 4)
  EXPECT_EQ(b.GetPixel(3, 3), 0u);
  EXPECT_EQ(b.GetPixel(4, 4), TAlphaColors::Red);
  EXPECT_EQ(b.GetPixel(7, 7), TAlphaColors::Red);
  EXPECT_EQ(b.GetPixel(8, 8), 0u);
  EXPECT_EQ(cv.GetFill().GetColor(), TAlphaColors::Green);
  cv.FillRect({0, 0, 1, 1});
  EXPECT_EQ(b.GetPixel(0, 0), TAlphaColors::Green);  // not moved any more
}

TEST(Control, RepaintRequestsWhilePaintingAreIgnored) {
  TFilledControl c;
  c.SetSize(2, 2);
  // Taken after SetSize, which asks for a repaint itself.
  const int64_t before = c.GetRepaintCount();
  c.RepaintInsidePaint = true;
  c.MakeScreenshot();
  EXPECT_EQ(c.GetRepaintCount(), before);
}

TEST(Control, OwnerDestroysItsControls) {
  auto owner = std::make_unique<TComponent>();
  // The owner holds this object, so the test must not delete it, nor use the pointer once the
  // owner is gone.
  auto* c = new TFilledControl(owner.get());
  EXPECT_EQ(c->GetOwner(), owner.get());
  EXPECT_EQ(owner->GetComponentCount(), 1);
  owner.reset();  // deletes the control; a leak checker would complain otherwise
}

TEST(Control, ScreenshotOfAnOversizedControlIsRefused) {
  TControl c;
  // SetSize accepts this width; the refusal comes when a bitmap is needed. 1e20 does not fit an
  // int, and converting such a float is undefined in C++, so it has to be limited before the cast.
  c.SetSize(1e20f, 10);
  EXPECT_THROW(c.MakeScreenshot(), EInvalidGraphicOperation);
}

}  // namespace
}  // namespace zk
