// The signal strength visualizer: filled parts, the bar and wedge
// geometries, empty parts, samples, narrow cells, content sizes, copies and
// pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>

#include <limits>

#include "VisualizerTestUtil.h"
#include "fmx/Bitmap.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// The tests check this as the default fill colour of a new visualizer, and the recorded calls
// below spell it out as 0xFF638EC6, so a change of the default has to be made in those strings
// too.
constexpr TAlphaColor Blue = 0xFF638EC6;

// These are the calls kept when a test compares a whole drawing sequence. GetPen paints nothing,
// but it is recorded between the last filled part and the first empty one, so it pins down where
// the colours change.
const std::initializer_list<const char*> PartCalls = {"SetPen",    "SetBrush", "SetGradientBrush", "SetAntialiasing",
                                                      "Rectangle", "Polygon",  "GetPen"};

// The points of a recorded polygon.
std::vector<TPointF> PolygonPoints(const std::string& Line) {
  std::vector<TPointF> points;
  // A line without a point list gives an empty vector, which the callers' size assertions report
  // before any point is indexed.
  const size_t list = Line.find('[');
  if (list == std::string::npos) return points;
  // Starting at the bracket skips the parenthesis of the call itself:
  // "Polygon([(0,1),(1,1),(1,0)])" yields three points, not a failed parse at "([".
  for (size_t at = Line.find('(', list); at != std::string::npos; at = Line.find('(', at + 1)) {
    float x = 0, y = 0;
    if (std::sscanf(Line.c_str() + at, "(%f,%f)", &x, &y) != 2) break;
    points.emplace_back(x, y);
  }
  return points;
}

// Visualizers are created inside the collection and handed out as plain pointers, so no test
// deletes one. The collection and the style live as long as the fixture, and each test starts with
// fresh ones.
class VisualizerSignalStrengthTest : public ::testing::Test {
 protected:
  // The default range 0 to 100 lets a test value be read as a percentage. Tests that need a
  // visualizer without a range pass nulls for both ends.
  TZKReportSignalStrengthVisualizer* SignalV(const Variant& Min = Variant(0), const Variant& Max = Variant(100)) {
    auto* s = Visualizers.Add<TZKReportSignalStrengthVisualizer>();
    s->SetMinValue(Min);
    s->SetMaxValue(Max);
    return s;
  }
  // The cell sits at the origin and its minimum size equals its rectangle, so expected coordinates
  // can be worked out from W and H alone. The mode keeps its initial value; tests of samples set
  // it afterwards.
  static TDrawRequest Cell(const Variant& Value, float W = 100, float H = 100) {
    TDrawRequest q;
    q.R = TRectF(0, 0, W, H);
    q.MinCellSize = TSizeF(W, H);
    q.Value = Value;
    return q;
  }
  // Parts drawn before the switch to the empty colours, and in all.
  std::pair<int, int> Counts(TZKReportSignalStrengthVisualizer* V, const TDrawRequest& Q) {
    // Rectangle covers the bars and Polygon the wedges, so one count serves both styles. GetPen
    // has to stay in the filter as the mark between the two groups: two parts before it and two
    // after it give (2, 4).
    return CountBeforeSwitch(RecordDraw(*V, Q, &Style, {"Rectangle", "Polygon", "GetPen"}));
  }

  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

}  // namespace

TEST_F(VisualizerSignalStrengthTest, NewSignalStrengthVisualizerHasItsDefaults) {
  TZKReportSignalStrengthVisualizer* s = SignalV(Variant::Null(), Variant::Null());
  EXPECT_EQ(s->GetPartsCount(), 4);
  EXPECT_TRUE(s->GetGradient());
  EXPECT_EQ(s->GetSpacing(), 1);
  EXPECT_EQ(s->GetMaxSize(), 0);
  EXPECT_EQ(s->GetLineAlphaColorEmpty(), 0xFFC0C0C0u);
  EXPECT_EQ(s->GetAlphaColorEmpty(), 0u);
  EXPECT_TRUE(s->GetLineUsesFillColor());
  EXPECT_EQ(s->GetDisplayStyle(), zkrsssWedges);
  EXPECT_EQ(s->GetOpacityEmpty(), 50000);
  EXPECT_EQ(s->GetAlphaColor(), Blue);
  EXPECT_EQ(s->GetLineAlphaColor(), 0xFF000000u);
}

// The filled count is the value's share of the range times four, rounded with halves going to the
// even number: 62.5 gives 2.5 and then 2, 87.5 gives 3.5 and then 4. Rounding halves up would fail
// the first case, truncating the second. Values outside the range act like its nearer end.
TEST_F(VisualizerSignalStrengthTest, TheValueFillsItsShareOfTheParts) {
  struct {
    const char* Name;
    Variant Value;
    int Filled;
  } cases[] = {
      {"half", Variant(50), 2},          {"2.5 rounds to 2", Variant(62.5), 2}, {"3.5 rounds to 4", Variant(87.5), 4},
      {"minimum", Variant(0), 0},        {"maximum", Variant(100), 4},          {"above the range", Variant(1e9), 4},
      {"below the range", Variant(-7), 0},
  };
  for (TZKReportSignalStrengthStyle style : {zkrsssBars, zkrsssWedges}) {
    TZKReportSignalStrengthVisualizer* s = SignalV();
    s->SetDisplayStyle(style);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (style == zkrsssBars ? " (bars)" : " (wedges)"));
      // The total stays 4 even when nothing is filled, because the default silver outline keeps
      // the empty parts visible.
      EXPECT_EQ(Counts(s, Cell(c.Value)), std::make_pair(c.Filled, 4));
    }
  }
}

// The part width is (100 - 3 * 1) / 4 = 24.25, cut to 24, so the picture is 4 * 24 + 3 = 99 wide
// and the parts start at 0, 25, 50 and 75. All bars stand on the bottom edge at 100.
TEST_F(VisualizerSignalStrengthTest, BarsRiseToTheFullHeight) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  s->SetDisplayStyle(zkrsssBars);
  // 100 x 100, four parts, spacing 1: bars 24 wide, a picture 99 wide, bar
  // heights 25, 50, 75 and 100. Empty parts: silver outlines, no fill.
  const std::string light = Hex(ZK_ChangeColorLuminance(Blue, 2.0));
  // Each filled bar gets its own gradient brush spanning just that bar, so the light-to-dark run
  // restarts with every part. The outline takes the plain fill colour here. The empty bars have a
  // transparent fill and therefore share one brush.
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(50)), &Style, PartCalls),
            (std::vector<std::string>{"SetPen(0xFF638EC6,1,6)", "SetBrush(0xFF638EC6,255)", "SetAntialiasing(false)",
                                      "SetGradientBrush(" + light + ",0,75,24,100,0xFF638EC6,true,255,255)",
                                      "Rectangle(0,75,24,100)",
                                      "SetGradientBrush(" + light + ",25,50,49,100,0xFF638EC6,true,255,255)",
                                      "Rectangle(25,50,49,100)", "SetPen(0xFFC0C0C0,1,6)", "SetBrush(0x00000000,255)",
                                      "GetPen()", "Rectangle(50,25,74,100)", "Rectangle(75,0,99,100)"}));
}

// Without a gradient an outline that follows the fill is drawn at half its luminance, so that it
// stands out from the flat colour. The same holds for the empty parts once they have a fill of
// their own, which replaces the silver pen.
TEST_F(VisualizerSignalStrengthTest, FlatFillsAndTranslucentEmptyParts) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  s->SetDisplayStyle(zkrsssBars);
  s->SetGradient(false);
  s->SetAlphaColorEmpty(0xFF00FF00);
  // The expected opacity goes through the same conversion as the drawing, since the property's
  // scale is not the 0 to 255 of the brush calls.
  const std::string half = std::to_string(GetPhysicalOpacity(50000));
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(75)), &Style, {"SetPen", "SetBrush", "SetGradientBrush"}),
            (std::vector<std::string>{"SetPen(" + Hex(ZK_ChangeColorLuminance(Blue, 0.5)) + ",1,6)",
                                      "SetBrush(0xFF638EC6,255)",
                                      "SetPen(" + Hex(ZK_ChangeColorLuminance(0xFF00FF00, 0.5)) + ",1,6)",
                                      "SetBrush(0xFF00FF00,255)", "SetBrush(0xFF00FF00," + half + ")"}));
  // With a gradient, empty parts run light to dark like the filled ones.
  s->SetGradient(true);
  const auto gradients = RecordDraw(*s, Cell(Variant(75)), &Style, {"SetGradientBrush"});
  // At 75 three parts are filled, so index 3 is the single empty one, the full-height bar from 75
  // to 99.
  ASSERT_EQ(gradients.size(), 4u);
  EXPECT_EQ(gradients[3], "SetGradientBrush(" + Hex(ZK_ChangeColorLuminance(0xFF00FF00, 2.0)) +
                              ",75,0,99,100,0xFF00FF00,true," + half + "," + half + ")");
}

TEST_F(VisualizerSignalStrengthTest, WedgeSlicesLieBelowTheDiagonal) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  // A line colour of zero switches the outline off even though the line is set to use the fill
  // colour.
  s->SetLineAlphaColor(0);
  // No outline, so the slices are not inset: the slanted edge runs from
  // (0, 100) to (99, 0).
  const auto lines = RecordDraw(*s, Cell(Variant(100)), &Style, {"Polygon"});
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<TPointF> first = PolygonPoints(lines[0]);
  // The first slice begins at the tip of the wedge, where the height is zero, so its two left
  // corners coincide and it is a triangle. The later slices have four corners.
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], TPointF(0, 100));
  EXPECT_EQ(first[1], TPointF(24, 100));
  EXPECT_NEAR(first[2].X, 24, 1e-4);
  // The slanted edge drops 100 over a width of 99, so at x = 24 its height is about 24.24 and y
  // about 75.76. Points on that edge are calculated in floating point and need a tolerance; the
  // bottom corners are exact.
  EXPECT_NEAR(first[2].Y, 100 - 100 * 24 / 99.0, 1e-3);
  // Slices are 24 wide with a gap of 1, which gives a step of 25.
  const float lefts[] = {0, 25, 50, 75}, rights[] = {24, 49, 74, 99};
  for (int i = 1; i < 4; ++i) {
    SCOPED_TRACE(i);
    const std::vector<TPointF> p = PolygonPoints(lines[i]);
    ASSERT_EQ(p.size(), 4u);
    // The corners run from bottom left up to the slanted edge, along it and down to bottom right.
    // For i = 1 the edge is met at about y = 74.75 for x = 25 and y = 50.51 for x = 49.
    EXPECT_EQ(p[0], TPointF(lefts[i], 100));
    EXPECT_NEAR(p[1].X, lefts[i], 1e-4);
    EXPECT_NEAR(p[1].Y, 100 - 100 * lefts[i] / 99.0, 1e-3);
    EXPECT_NEAR(p[2].X, rights[i], 1e-4);
    EXPECT_NEAR(p[2].Y, 100 - 100 * rights[i] / 99.0, 1e-3);
    EXPECT_EQ(p[3], TPointF(rights[i], 100));
  }
}

// The default outline is one pixel wide and centred on the path, so half a pixel is taken off each
// side to keep it within the slice: 0 to 24 becomes 0.5 to 23.5. The slanted edge now spans 98 by
// 99, which puts the first slice's top corner at 99.5 - 99 * 23 / 98, about 76.27.
TEST_F(VisualizerSignalStrengthTest, OutlinedWedgesAreInsetByHalfThePen) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  const auto lines = RecordDraw(*s, Cell(Variant(100)), &Style, {"Polygon"});
  ASSERT_EQ(lines.size(), 4u);
  const std::vector<TPointF> first = PolygonPoints(lines[0]);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], TPointF(0.5f, 99.5f));
  EXPECT_EQ(first[1], TPointF(23.5f, 99.5f));
  // The wedge itself is inset too: (0.5, 99.5) to (98.5, 0.5).
  EXPECT_NEAR(first[2].Y, 99.5 - 99 * 23 / 98.0, 1e-3);
}

TEST_F(VisualizerSignalStrengthTest, InvisibleEmptyPartsAreLeftOut) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  // The empty fill is transparent by default, so removing the empty outline leaves nothing to see
  // and the empty parts are skipped.
  s->SetLineAlphaColorEmpty(0);
  EXPECT_EQ(Counts(s, Cell(Variant(50))), std::make_pair(2, 2));
  EXPECT_EQ(Counts(s, Cell(Variant(0))), std::make_pair(0, 0));
  // In an icon a null value still draws a sample with two filled parts, whereas an ordinary cell
  // with a null value stays blank.
  TDrawRequest q = Cell(Variant::Null());
  q.Mode = zkrdmIcon;
  EXPECT_EQ(Counts(s, q), std::make_pair(2, 2));
  // Design mode outlines all four parts even though both empty colours are transparent.
  q.Mode = zkrdmDesign;
  EXPECT_EQ(Counts(s, q), std::make_pair(2, 4));
}

TEST_F(VisualizerSignalStrengthTest, Samples) {
  TZKReportSignalStrengthVisualizer* s = SignalV(Variant::Null(), Variant::Null());
  // The design sample must remain visible without an outline colour, so its pen falls back to the
  // fill colour, as the first expected call shows.
  s->SetLineAlphaColor(0);
  TDrawRequest q = Cell(Variant::Null());
  // Design: outlines only, two in the filled parts' pen, two in silver.
  q.Mode = zkrdmDesign;
  const auto design = RecordDraw(*s, q, &Style, {"SetPen", "SetBrush", "SetGradientBrush"});
  EXPECT_EQ(design, (std::vector<std::string>{"SetPen(0xFF638EC6,1,6)", "SetBrush(0x00000000,255)",
                                              "SetPen(0xFFC0C0C0,1,6)", "SetBrush(0x00000000,255)",
                                              "SetBrush(0x00000000," + std::to_string(GetPhysicalOpacity(50000)) +
                                                  ")"}));
  // Icon: the first two parts filled with gradients.
  q.Mode = zkrdmIcon;
  EXPECT_EQ(RecordDraw(*s, q, &Style, {"SetGradientBrush"}).size(), 2u);
}

// Four parts in a width of 5 would be (5 - 3) / 4 = 0.5 pixels wide, less than the one pixel a
// part needs. With INT_MAX parts the gaps alone exceed the cell.
TEST_F(VisualizerSignalStrengthTest, NothingIsDrawnWhenThePartsCannotBeShown) {
  struct {
    const char* Name;
    int PartsCount;
    float Width;
    Variant Value;
  } cases[] = {
      {"no parts", 0, 100, Variant(50)},
      {"negative parts", -3, 100, Variant(50)},
      {"more parts than any cell shows", INT_MAX, 100, Variant(50)},
      {"parts narrower than a pixel", 4, 5, Variant(50)},
      {"no value", 4, 100, Variant::Null()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportSignalStrengthVisualizer* s = SignalV();
    s->SetPartsCount(c.PartsCount);
    // No call names are passed here, so a stray pen or brush call would fail the comparison as
    // well as a drawn part.
    EXPECT_EQ(RecordDraw(*s, Cell(c.Value, c.Width, 100), &Style), std::vector<std::string>{});
  }
  // A range from 2 to 2 has no length, so not even the value 2 has a share of it.
  EXPECT_EQ(RecordDraw(*SignalV(Variant(2), Variant(2)), Cell(Variant(2)), &Style), std::vector<std::string>{});
}

TEST_F(VisualizerSignalStrengthTest, AWedgeWithoutWidthDrawsNoSlice) {
  // One part in a one-pixel cell: inset by half the pen on each side, the
  // wedge has no width left and no slanted edge.
  TZKReportSignalStrengthVisualizer* s = SignalV();
  s->SetPartsCount(1);
  // SetBrush is recorded next to Polygon to show that drawing did begin and that just the slice
  // was dropped.
  const auto lines = RecordDraw(*s, Cell(Variant(100), 1, 1), &Style, {"Polygon", "SetBrush"});
  EXPECT_EQ(lines, std::vector<std::string>{"SetBrush(0xFF638EC6,255)"});
  // Without an outline the slice is the whole one-pixel triangle.
  s->SetLineAlphaColor(0);
  EXPECT_EQ(RecordDraw(*s, Cell(Variant(100), 1, 1), &Style, {"Polygon"}),
            std::vector<std::string>{"Polygon([(0,1),(1,1),(1,0)])"});
}

TEST_F(VisualizerSignalStrengthTest, SizeLimitAndAlignment) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  s->SetDisplayStyle(zkrsssBars);
  s->SetMaxSize(43);
  s->SetHAlign(zkchaLeft);
  s->SetHMargin(2);
  // 43 x 43 limited, parts of 10 (40 / 4): a picture 43 wide at x = 2,
  // vertically centred (top 28); bar corners are snapped to whole pixels
  // (the first bar's top 60.25 becomes 60).
  const auto lines = RecordDraw(*s, Cell(Variant(100)), &Style, {"Rectangle"});
  ASSERT_EQ(lines.size(), 4u);
  // A quarter of 43 is 10.75, and 71 - 10.75 is the 60.25 that becomes 60. The fourth bar starts
  // at 2 + 3 * (10 + 1) = 35.
  EXPECT_EQ(lines[0], "Rectangle(2,60,12,71)");
  EXPECT_EQ(lines[3], "Rectangle(35,28,45,71)");
}

TEST_F(VisualizerSignalStrengthTest, ContentSize) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  // The content is a square with the smaller side of the available area, here 40.
  EXPECT_EQ(s->GetContentSize(TSizeF(100, 40), &Style, 96), TSizeF(40, 40));
  s->SetMaxSize(30);
  s->SetVMargin(2);
  // The limit of 30 applies to the picture, and the vertical margin is added above and below it:
  // 30 + 2 * 2 = 34.
  EXPECT_EQ(s->GetContentSize(TSizeF(100, 40), &Style, 96), TSizeF(30, 34));
  // A negative width leaves no room for a picture; the result is then one by one pixel, without
  // the margin.
  EXPECT_EQ(s->GetContentSize(TSizeF(-4, 40), &Style, 96), TSizeF(1, 1));
}

TEST_F(VisualizerSignalStrengthTest, AssignAndUnitChanges) {
  TZKReportSignalStrengthVisualizer* a = SignalV();
  // Every setting differs from its default, so a field that Assign forgot would show up in the
  // copy.
  a->SetSpacing(3);
  a->SetGradient(false);
  a->SetMaxSize(50);
  a->SetPartsCount(6);
  a->SetLineUsesFillColor(false);
  a->SetDisplayStyle(zkrsssBars);
  a->SetOpacityEmpty(7);
  a->SetAlphaColorEmpty(0xFF111111);
  a->SetLineAlphaColorEmpty(0xFF222222);
  // The target starts without a range, so the maximum of 100 checked below can come from the copy
  // alone.
  TZKReportSignalStrengthVisualizer* b = SignalV(Variant::Null(), Variant::Null());
  b->Assign(a);
  EXPECT_EQ(b->GetSpacing(), 3);
  EXPECT_FALSE(b->GetGradient());
  EXPECT_EQ(b->GetMaxSize(), 50);
  EXPECT_EQ(b->GetPartsCount(), 6);
  EXPECT_FALSE(b->GetLineUsesFillColor());
  EXPECT_EQ(b->GetDisplayStyle(), zkrsssBars);
  EXPECT_EQ(b->GetOpacityEmpty(), 7);
  EXPECT_EQ(b->GetAlphaColorEmpty(), 0xFF111111u);
  EXPECT_EQ(b->GetLineAlphaColorEmpty(), 0xFF222222u);
  EXPECT_EQ(b->GetMaxValue(), Variant(100));
  // At 96 pixels and 1440 twips to the inch a pixel is 15 twips: 3 becomes 45 and 50 becomes 750.
  b->ConvertToDifferentUnits(&Style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(b->GetSpacing(), 45);
  EXPECT_EQ(b->GetMaxSize(), 750);
}

TEST_F(VisualizerSignalStrengthTest, DrawsPixelsOnACanvas) {
  TZKReportSignalStrengthVisualizer* s = SignalV();
  s->SetDisplayStyle(zkrsssBars);
  s->SetGradient(false);
  // Without outline and gradient each bar is one flat colour, so single pixels can be compared
  // exactly.
  s->SetLineAlphaColor(0);
  s->SetAlphaColor(0xFF0000FF);
  // 40 x 40: bars 9 wide at x = 0, 10, 20, 30, 10 to 40 high.
  std::unique_ptr<TBitmap> bmp = s->MakeBitmap(TSizeF(40, 40), Variant(100), &Style, 96);
  ASSERT_EQ(bmp->GetWidth(), 40);
  // The first bar covers y from 30 to 40, so (5, 35) is inside it and (5, 5) lies in the
  // transparent area above. The last bar is full height and is hit at (35, 5).
  EXPECT_EQ(bmp->GetPixel(5, 35), 0xFF0000FFu);
  EXPECT_EQ(bmp->GetPixel(5, 5), 0u);
  EXPECT_EQ(bmp->GetPixel(35, 5), 0xFF0000FFu);
  EXPECT_EQ(bmp->GetPixel(9, 35), 0u);  // the gap
}

TEST_F(VisualizerSignalStrengthTest, ExtremeSettingsNeverFail) {
  // The difference of these limits, 2e308, is beyond the largest double and becomes infinite, so
  // the share must be computed without failing on that.
  TZKReportSignalStrengthVisualizer* s = SignalV(Variant(-1e308), Variant(1e308));
  for (int32_t length : {INT_MAX, INT_MIN}) {
    s->SetSpacing(length);
    // The size limit gets the opposite extreme of the spacing. It is chosen by comparison because
    // negating INT_MIN would overflow.
    s->SetMaxSize(length == INT_MIN ? INT_MAX : INT_MIN);
    s->SetVMargin(length);
    s->SetOpacityEmpty(length);
    for (int parts : {1, 3, 40}) {
      s->SetPartsCount(parts);
      for (auto style : {zkrsssBars, zkrsssWedges, TZKReportSignalStrengthStyle(7)}) {
        s->SetDisplayStyle(style);
        for (const TDrawRequest& q : ExtremeRequests()) {
          // Just the absence of exceptions is checked, since no particular picture is expected
          // from such settings.
          EXPECT_NO_THROW(RecordDraw(*s, q, &Style));
          EXPECT_NO_THROW(s->GetContentSize(q.MinCellSize, &Style, 96));
        }
      }
    }
  }
}
