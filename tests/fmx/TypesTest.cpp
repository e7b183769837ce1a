// Geometry and colour types of the drawing layer.
#include "fmx/Types.h"

#include <gtest/gtest.h>

#include <climits>

namespace zk {
namespace {

TEST(AlphaColor, ChannelsAreReadAndBuiltInArgbOrder) {
  const TAlphaColor c = 0x80FF4020;
  EXPECT_EQ(TAlphaColorRec::A(c), 0x80);
  EXPECT_EQ(TAlphaColorRec::R(c), 0xFF);
  EXPECT_EQ(TAlphaColorRec::G(c), 0x40);
  EXPECT_EQ(TAlphaColorRec::B(c), 0x20);
  EXPECT_EQ(TAlphaColorRec::Make(0x80, 0xFF, 0x40, 0x20), c);
  // The new alpha replaces the old one and is not multiplied with it; the colour bits stay as they
  // are.
  EXPECT_EQ(TAlphaColorRec::WithAlpha(TAlphaColors::Red, 0x7F), 0x7FFF0000u);
}

TEST(AlphaColor, NamedColoursHaveTheirWebValues) {
  struct Case { TAlphaColor Color; TAlphaColor Value; };
  const Case cases[] = {
      {TAlphaColors::Null, 0x00000000}, {TAlphaColors::Black, 0xFF000000}, {TAlphaColors::White, 0xFFFFFFFF},
      {TAlphaColors::Red, 0xFFFF0000},  {TAlphaColors::Lime, 0xFF00FF00},  {TAlphaColors::Green, 0xFF008000},
      {TAlphaColors::LightGray, 0xFFD3D3D3}, {TAlphaColors::DodgerBlue, 0xFF1E90FF},
  };
  for (const Case& c : cases) EXPECT_EQ(c.Color, c.Value);
}

TEST(RectF, SizeCentreAndContainment) {
  // Edges are half-open: left and top belong to the rectangle, right and bottom do not, so two
  // rectangles side by side never share a point. The centre is (10 + 110) / 2 = 60 and (20 + 70) /
  // 2 = 45.
  TRectF r(10, 20, 110, 70);
  EXPECT_FLOAT_EQ(r.Width(), 100);
  EXPECT_FLOAT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), TPointF(60, 45));
  EXPECT_EQ(r.Size(), TSizeF(100, 50));
  EXPECT_TRUE(r.Contains({10, 20}));      // left/top edge inside
  EXPECT_FALSE(r.Contains({110, 45}));    // right edge outside
  EXPECT_FALSE(r.Contains({60, 70}));     // bottom edge outside
  EXPECT_FALSE(r.IsEmpty());
  // No width is enough to be empty, even with a height of 5.
  EXPECT_TRUE(TRectF(5, 5, 5, 10).IsEmpty());
}

TEST(RectF, InflateOffsetAndNormalize) {
  TRectF r(10, 10, 20, 20);
  // Each edge moves outwards by the full amount, so the width grows by twice 2, from 10 to 14, and
  // the height by twice 3, from 10 to 16.
  r.Inflate(2, 3);
  EXPECT_EQ(r, TRectF(8, 7, 22, 23));
  r.Offset(-8, -7);
  EXPECT_EQ(r, TRectF(0, 0, 14, 16));
  // Both pairs of edges are the wrong way round, and Normalize has to swap each pair.
  TRectF n(30, 40, 10, 20);
  n.Normalize();
  EXPECT_EQ(n, TRectF(10, 20, 30, 40));
}

TEST(RectF, IntersectAndUnion) {
  const TRectF a(0, 0, 10, 10), b(5, 5, 15, 15), far(20, 20, 30, 30);
  EXPECT_TRUE(a.IntersectsWith(b));
  EXPECT_FALSE(a.IntersectsWith(far));
  EXPECT_FALSE(a.IntersectsWith(TRectF(10, 0, 20, 10)));  // touching edges share no area
  EXPECT_EQ(TRectF::Intersect(a, b), TRectF(5, 5, 10, 10));
  // Only emptiness is promised for rectangles that do not meet; the edges of the result are not
  // checked.
  EXPECT_TRUE(TRectF::Intersect(a, far).IsEmpty());
  EXPECT_EQ(TRectF::Union(a, far), TRectF(0, 0, 30, 30));
  // An empty rectangle adds nothing to a union. If its corner at (0, 0) counted, the result would
  // be (0, 0, 15, 15).
  EXPECT_EQ(TRectF::Union(TRectF(), b), b);
}

TEST(Rect, ArithmeticSaturatesInsteadOfOverflowing) {
  // The true width is 4294967295, twice INT32_MAX plus 1, and is limited to INT32_MAX. Inflating
  // by 5 would likewise push both edges out of range, so they stay where they are.
  TRect r(INT32_MIN, 0, INT32_MAX, 10);
  EXPECT_EQ(r.Width(), INT32_MAX);
  r.Inflate(5, 0);
  EXPECT_EQ(r.Left, INT32_MIN);
  EXPECT_EQ(r.Right, INT32_MAX);
  TRect s(0, 0, 10, 10);
  s.Offset(3, 4);
  EXPECT_EQ(s, TRect(3, 4, 13, 14));
  EXPECT_TRUE(s.Contains({3, 4}));
  EXPECT_FALSE(s.Contains({13, 4}));
  EXPECT_EQ(s.ToRectF(), TRectF(3, 4, 13, 14));
}

TEST(PointF, ArithmeticAndDistance) {
  TPointF p(3, 4);
  EXPECT_EQ(p + TPointF(1, 1), TPointF(4, 5));
  EXPECT_EQ(p - TPointF(3, 4), TPointF(0, 0));
  EXPECT_EQ(p * 2, TPointF(6, 8));
  // A 3-4-5 triangle: the root of 9 + 16 is exactly 5.
  EXPECT_FLOAT_EQ(p.Distance({0, 0}), 5);
  EXPECT_EQ(TPoint(2, 3).ToPointF(), TPointF(2, 3));
}

}  // namespace
}  // namespace zk
