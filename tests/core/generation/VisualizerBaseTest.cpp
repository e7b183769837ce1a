// The value visualizer base: value ranges, placement, fitting, lengths,
// bitmaps, copying and the collection of mixed classes.
#include <gtest/gtest.h>

#include "ReportTableTestUtil.h"
#include "fmx/Bitmap.h"
#include "rtl/SysUtils.h"
#include "scrivane/Style.h"

using namespace zk;
using namespace zk::test;

namespace {

// Shared set-up for the tests that need a collection. The collection is a member, so a new one
// comes with each test, and the raw pointers returned by Add and Box are used within the test and
// not deleted by it.
class VisualizerBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestVisualizers();
    // The fixed seed keeps numbers drawn from this generator the same in every run, whichever
    // tests ran before.
    RandSeed(777);
  }
  TZKReportValueVisualizers Visualizers{nullptr};

  // Adds another visualizer on each call, so a test that calls it and then counts items must
  // include this one. Null is accepted as a bound, which the tests use to describe a missing
  // limit.
  TTestBoxVisualizer* Box(const Variant& Min, const Variant& Max) {
    auto* v = Visualizers.Add<TTestBoxVisualizer>();
    v->SetMinValue(Min);
    v->SetMaxValue(Max);
    return v;
  }
};

// Result of one GetMMV call: Ok is the return value, the doubles are what the reference parameters
// held afterwards.
struct TMMV {
  bool Ok;
  double Min, Max, Value;
};

TMMV MMV(const TZKReportCustomValueVisualizer& V, const Variant& Value, bool NonNegativeMin, bool CheckRange) {
  // The value -999 lies outside the ranges used in these tests, so a field that still holds it was
  // not written by GetMMV.
  TMMV r{false, -999, -999, -999};
  r.Ok = V.GetMMV(r.Min, r.Max, r.Value, Value, NonNegativeMin, CheckRange);
  return r;
}

}  // namespace

TEST_F(VisualizerBaseTest, NewVisualizerHasTheBaseDefaults) {
  auto* v = Visualizers.Add<TTestBoxVisualizer>();
  EXPECT_EQ(v->GetAlphaColor(), 0xFF638EC6u);
  EXPECT_EQ(v->GetLineAlphaColor(), 0xFF000000u);
  EXPECT_EQ(v->GetHAlign(), zkchaCenter);
  EXPECT_EQ(v->GetVAlign(), zkcva2Center);
  EXPECT_EQ(v->GetVMargin(), 0);
  EXPECT_EQ(v->GetHMargin(), 0);
  EXPECT_TRUE(VarIsNull(v->GetMinValue()));
  EXPECT_TRUE(v->GetAutoMinValue());
  // An item starts without an id. The collection tests below depend on this when they tell a
  // copied id from one that was left out.
  EXPECT_FALSE(v->HasId());
}

TEST_F(VisualizerBaseTest, GetMMVResolvesRangeAndValue) {
  TTestBoxVisualizer* v = Box(Variant(-5), Variant(5));
  // With the range -5 to 5, NonNegative first lifts the minimum to 0 and the value is then limited
  // to the resulting range. So 7 becomes 5 in both modes, while -7 becomes 0, the lifted minimum,
  // and not -5.
  struct {
    Variant Value;
    bool NonNegative;
    TMMV Expected;
  } cases[] = {
      {Variant(7), false, {true, -5, 5, 5}},
      {Variant(7), true, {true, 0, 5, 5}},
      {Variant(-7), true, {true, 0, 5, 0}},
      {Variant(2), false, {true, -5, 5, 2}},
      {Variant(u"abc"), false, {true, -5, 5, 0}},  // a text that is no number counts as 0
  };
  for (const auto& c : cases) {
    const TMMV r = MMV(*v, c.Value, c.NonNegative, true);
    EXPECT_EQ(r.Ok, c.Expected.Ok);
    EXPECT_DOUBLE_EQ(r.Min, c.Expected.Min);
    EXPECT_DOUBLE_EQ(r.Max, c.Expected.Max);
    EXPECT_DOUBLE_EQ(r.Value, c.Expected.Value);
  }
}

TEST_F(VisualizerBaseTest, GetMMVWithAnEmptyRange) {
  TTestBoxVisualizer* v = Box(Variant(3), Variant(3));
  // Minimum and maximum are both 3, so the range has no width. CheckRange makes GetMMV refuse it;
  // without the check the call succeeds and 10 is limited to 3, the one value the range holds.
  EXPECT_FALSE(MMV(*v, Variant(10), false, true).Ok);
  const TMMV r = MMV(*v, Variant(10), false, false);
  EXPECT_TRUE(r.Ok);
  EXPECT_DOUBLE_EQ(r.Value, 3);
}

TEST_F(VisualizerBaseTest, GetMMVWithoutValueOrBoundsSetsNothing) {
  TTestBoxVisualizer* v = Box(Variant(0), Variant::Null());
  EXPECT_FALSE(MMV(*v, Variant(1), false, false).Ok);
  // With both bounds present, the missing value is the sole reason for the next call to fail. The
  // minimum stays at -999, so a failing call must not be expected to deliver the range.
  v->SetMaxValue(Variant(10));
  const TMMV r = MMV(*v, Variant(), false, false);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Min, -999);
}

TEST_F(VisualizerBaseTest, GetVisualizerRectPlacesByAlignment) {
  auto* v = Visualizers.Add<TTestBoxVisualizer>();
  const TRectF cell(0, 0, 100, 20);
  // Centring leaves (100 - 31) / 2 = 34.5 and (20 - 9) / 2 = 5.5. Truncation is applied to the
  // left and top edges and the size is added afterwards, so the box keeps its full 31 x 9: 34 + 31
  // = 65 and 5 + 9 = 14.
  TRectF r = v->GetVisualizerRect(cell, 31, 9, 2, 2);
  EXPECT_EQ(r.Left, 34);  // 34.5 truncated
  EXPECT_EQ(r.Top, 5);    // 5.5 truncated
  EXPECT_EQ(r.Right, 65);
  EXPECT_EQ(r.Bottom, 14);
  v->SetHAlign(zkchaRight);
  v->SetVAlign(zkcva2Top);
  // The two margins differ from here on to show which argument belongs to which axis: 2 is taken
  // from the right edge (100 - 2 = 98), 3 from the top. With equal margins a swap would go
  // unnoticed.
  r = v->GetVisualizerRect(cell, 31, 9, 2, 3);
  EXPECT_EQ(r.Right, 98);
  EXPECT_EQ(r.Left, 67);
  EXPECT_EQ(r.Top, 3);
  EXPECT_EQ(r.Bottom, 12);
  v->SetHAlign(zkchaLeft);
  v->SetVAlign(zkcva2Bottom);
  r = v->GetVisualizerRect(cell, 31, 9, 2, 3);
  EXPECT_EQ(r.Left, 2);
  EXPECT_EQ(r.Right, 33);
  EXPECT_EQ(r.Bottom, 17);
  EXPECT_EQ(r.Top, 8);
}

TEST(VisualizerEmbedSquare, FitsTheRatioInTheBox) {
  // Percent is the width in relation to the height. In the 120 x 80 box, 200 gives 120 x 60,
  // limited by the width, and 50 gives 40 x 80, limited by the height. A ratio of 0 still yields a
  // width of 1, so the result does not vanish.
  struct {
    int Percent;
    float W, H;
  } cases[] = {{100, 80, 80}, {200, 120, 60}, {50, 40, 80}, {0, 1, 80}};
  for (const auto& c : cases) {
    float w = 0, h = 0;
    TZKReportCustomValueVisualizer::EmbedSquare(120, 80, w, h, c.Percent, nullptr);
    EXPECT_EQ(w, c.W) << c.Percent;
    EXPECT_EQ(h, c.H) << c.Percent;
  }
}

TEST(VisualizerEmbedSquare, KeepsCirclesRoundOnDevicesWithOtherResolutions) {
  TZKScreenAndDevice d;
  d.ppixDevice = 600;
  d.ppiyDevice = 300;
  float w = 0, h = 0;
  // 120 x 80 device pixels are 0.2 x 0.2667 inches: the box is limited by the width.
  TZKReportCustomValueVisualizer::EmbedSquare(120, 80, w, h, 100, &d);
  EXPECT_EQ(w, 120);
  // A width of 120 at 600 pixels per inch is 0.2 inch, and 0.2 inch at 300 per inch is 60 rows.
  // The pixel counts differ so that the printed shape is square.
  EXPECT_FLOAT_EQ(h, 60);
}

TEST(VisualizerLengthToPixels, ConvertsByTheStyleUnits) {
  TZKStyle style;
  // Lengths go through inches: 1440 twips or 914400 EMU make one inch, and 48 pixels count as half
  // an inch at 96 per inch, which is 96 at 192 PPI. One twip would be 0.07 pixel but is widened to
  // 1 with its sign kept, so that a thin line does not disappear; zero stays zero.
  struct {
    TZKStyleUnits Units;
    TZKStyleLength Length;
    double PPI;
    float Expected;
  } cases[] = {
      {zkstuTwips, 1, 96, 1},      {zkstuTwips, 0, 96, 0},       {zkstuTwips, -1, 96, -1},
      {zkstuTwips, 1440, 96, 96},  {zkstuPixels, 48, 192, 96},   {zkstuEMU, 914400, 72, 72},
  };
  for (const auto& c : cases) {
    style.SetUnits(c.Units);
    EXPECT_FLOAT_EQ(LengthToPixels(c.Length, &style, c.PPI), c.Expected) << c.Length;
  }
  // Without a style the number is read as twips: 5 twips are a third of a pixel and are raised to
  // 1, whereas 5 pixels would have stayed 5.
  EXPECT_EQ(LengthToPixels(5, nullptr, 96), 1);
}

TEST_F(VisualizerBaseTest, MakeBitmapDrawsTheValueAtTheContentSize) {
  TTestBoxVisualizer* v = Box(Variant(0), Variant(10));
  v->SetAlphaColor(0xFFFF0000);
  TZKStyle style;
  std::unique_ptr<TBitmap> bmp = v->MakeBitmap(TSizeF(12, 7), Variant(5), &style, 96);
  ASSERT_EQ(bmp->GetWidth(), 12);
  ASSERT_EQ(bmp->GetHeight(), 7);
  EXPECT_EQ(bmp->GetPixel(6, 3), 0xFFFF0000u);
  // The test class logs its display calls, which shows how MakeBitmap drives the drawing: once, in
  // value mode, outside a paint method, with the requested size used both for the rectangle and as
  // the minimal cell size.
  ASSERT_EQ(v->Calls.size(), 1u);
  const TDisplayCall& call = v->Calls[0];
  EXPECT_EQ(call.Mode, zkrdmValue);
  EXPECT_FALSE(call.InPaintMethod);
  EXPECT_FALSE(call.PSaDGiven);
  EXPECT_EQ(call.PixelsPerInch, 96);
  EXPECT_EQ(call.R.Right, 12);
  EXPECT_EQ(call.MinCellSize, TSizeF(12, 7));

  auto* dot = Visualizers.Add<TTestDotVisualizer>();
  // The class of the visualizer has a say in the bitmap size. The box keeps the requested size,
  // while the dot turns 10 x 4 into 20 x 8.
  std::unique_ptr<TBitmap> big = dot->MakeBitmap(TSizeF(10, 4), Variant(1), &style, 96);
  EXPECT_EQ(big->GetWidth(), 20);
  EXPECT_EQ(big->GetHeight(), 8);
}

TEST_F(VisualizerBaseTest, MakeBitmapOfANullValueIsEmptyButSized) {
  TTestBoxVisualizer* v = Box(Variant(0), Variant(10));
  // A null value leaves nothing to draw, yet the caller still gets a bitmap of the requested size
  // whose tested pixel is fully transparent. The style may be null here.
  std::unique_ptr<TBitmap> bmp = v->MakeBitmap(TSizeF(4, 4), Variant::Null(), nullptr, 96);
  ASSERT_EQ(bmp->GetWidth(), 4);
  EXPECT_EQ(bmp->GetPixel(2, 2), 0u);
}

TEST_F(VisualizerBaseTest, ConvertToDifferentUnitsConvertsTheMargins) {
  auto* v = Visualizers.Add<TTestBoxVisualizer>();
  v->SetVMargin(2);
  v->SetHMargin(4);
  TZKStyle style;
  // At 96 pixels and 1440 twips per inch one pixel is 15 twips, so 2 becomes 30 and 4 becomes 60.
  // The old and new units are passed as arguments and not taken from the style.
  v->ConvertToDifferentUnits(&style, zkstuPixels, zkstuTwips);
  EXPECT_EQ(v->GetVMargin(), 30);
  EXPECT_EQ(v->GetHMargin(), 60);
}

TEST_F(VisualizerBaseTest, AssignCopiesTheVisualizerAndDecorationSettings) {
  TTestBoxVisualizer* a = Box(Variant(1), Variant(2));
  a->SetAlphaColor(0x11223344);
  a->SetLineAlphaColor(0);
  a->SetVMargin(3);
  a->SetHMargin(4);
  a->SetHAlign(zkchaRight);
  a->SetVAlign(zkcva2Bottom);
  a->SetValueString(u"price");
  auto* b = Visualizers.Add<TTestLineVisualizer>();
  // Source and target are different classes, so this covers the settings they share through their
  // base. The colours, margins and alignments set above differ from the defaults, so one that was
  // skipped would show.
  b->Assign(a);
  EXPECT_EQ(b->GetAlphaColor(), 0x11223344u);
  EXPECT_EQ(b->GetLineAlphaColor(), 0u);
  EXPECT_EQ(b->GetVMargin(), 3);
  EXPECT_EQ(b->GetHMargin(), 4);
  EXPECT_EQ(b->GetHAlign(), zkchaRight);
  EXPECT_EQ(b->GetVAlign(), zkcva2Bottom);
  EXPECT_EQ(b->GetValueString(), u"price");
  EXPECT_EQ(b->GetMaxValue(), Variant(2));
  TStringList list;
  EXPECT_THROW(b->Assign(&list), EConvertError);
}

TEST_F(VisualizerBaseTest, CollectionAssignRecreatesEveryItemWithItsClass) {
  auto* box = Box(Variant(0), Variant(9));
  box->SetName(u"box");
  auto* dot = Visualizers.Add<TTestDotVisualizer>();
  dot->SetRadius(8);
  // Reading the id gives the source item one before the copies are made. The missing id in the
  // first copy therefore shows that Assign leaves ids out, while AssignWithId carries them over.
  const TZKValueVisualizerId boxId = box->GetId();

  TZKReportValueVisualizers copy(nullptr);
  copy.Assign(&Visualizers);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_TRUE(copy.GetItems(0)->Is<TTestBoxVisualizer>());
  ASSERT_TRUE(copy.GetItems(1)->Is<TTestDotVisualizer>());
  EXPECT_EQ(copy.GetItems(0)->GetName(), u"box");
  EXPECT_EQ(copy.GetItems(0)->GetMaxValue(), Variant(9));
  EXPECT_EQ(static_cast<TTestDotVisualizer*>(copy.GetItems(1))->GetRadius(), 8);
  EXPECT_FALSE(copy.GetItems(0)->HasId());

  TZKReportValueVisualizers withIds(nullptr);
  withIds.AssignWithId(&Visualizers);
  EXPECT_EQ(withIds.GetItems(0)->GetId(), boxId);
  EXPECT_EQ(withIds.FindById(boxId), 0);
}

TEST_F(VisualizerBaseTest, AssignOfTheCollectionToItselfChangesNothing) {
  Box(Variant(0), Variant(1));
  Visualizers.Add<TTestDotVisualizer>();
  // An assignment that empties the target before reading the source would lose both items here,
  // because source and target are the same object.
  Visualizers.Assign(&Visualizers);
  Visualizers.AssignWithId(&Visualizers);
  EXPECT_EQ(Visualizers.GetCount(), 2);
}

TEST_F(VisualizerBaseTest, TheAbstractItemClassCannotBeAdded) {
  // The base reference selects the Add that names no class. It would have to create the abstract
  // item class, so it raises, and the count below shows that no half-made item stays behind.
  TCollection& plain = Visualizers;
  EXPECT_THROW(plain.Add(), EClassNotFound);
  EXPECT_EQ(Visualizers.GetCount(), 0);
}

TEST_F(VisualizerBaseTest, DefaultsAreNotStoredAndColoursUseEntries) {
  auto* v = Visualizers.Add<TTestBoxVisualizer>();
  EXPECT_EQ(BlockNames(WriteBlock(*v)), (std::vector<std::string>{"MinValue", "MaxValue", "IDProp"}));
  v->SetAlphaColor(0x80FF0000);
  v->SetLineAlphaColor(0);
  v->SetVMargin(5);
  v->SetHAlign(zkchaLeft);
  // Names come out in a fixed order, not in the order of the setters. The colour needs an opacity
  // entry because its alpha is 0x80; the line colour is 0, for which no opacity is stored.
  EXPECT_EQ(BlockNames(WriteBlock(*v)), (std::vector<std::string>{"VMargin", "HAlign", "MinValue", "MaxValue",
                                                                  "IDProp", "Color", "LineColor", "ColorOpacity"}));
}

TEST_F(VisualizerBaseTest, StorageComparesAgainstTheClassDefaultColour) {
  auto* dot = Visualizers.Add<TTestDotVisualizer>();
  EXPECT_FALSE(HasName(BlockNames(WriteBlock(*dot)), "Color"));
  dot->SetAlphaColor(0xFF638EC6);  // the base default is not this class's default
  // Leaving out a colour equal to the base default would lose it: on reading, a dot without a
  // stored colour would keep the default of its own class.
  EXPECT_TRUE(HasName(BlockNames(WriteBlock(*dot)), "Color"));
}

TEST_F(VisualizerBaseTest, SettingsSurviveARoundTrip) {
  TTestBoxVisualizer* v = Box(Variant(1.5), Variant(int32_t(40)));
  v->SetAlphaColor(0x40123456);
  v->SetLineAlphaColor(0xFF00FF00);
  v->SetVMargin(3);
  v->SetHMargin(7);
  v->SetHAlign(zkchaRight);
  v->SetVAlign(zkcva2Top);
  v->SetName(u"n");
  v->SetAutoMinValue(false);
  v->SetAutoMaxValue(false);
  v->SetValueString(u"amount");
  // Replaces the opaque line colour set above with a translucent one, so the opacity of the line
  // colour has to survive the trip too.
  v->SetLineAlphaColor(0x20ABCDEF);
  const TBytes bytes = WriteBlock(*v);
  TZKReportValueVisualizers other(nullptr);
  auto* r = other.Add<TTestBoxVisualizer>();
  ReadBlock(bytes, *r);
  EXPECT_EQ(r->GetAlphaColor() & 0xFFFFFF, 0x123456u);
  EXPECT_EQ(TAlphaColorRec::A(r->GetAlphaColor()), 0x40);
  EXPECT_EQ(r->GetLineAlphaColor(), 0x20ABCDEFu);
  EXPECT_EQ(r->GetVMargin(), 3);
  EXPECT_EQ(r->GetHMargin(), 7);
  EXPECT_EQ(r->GetHAlign(), zkchaRight);
  EXPECT_EQ(r->GetVAlign(), zkcva2Top);
  EXPECT_EQ(r->GetName(), u"n");
  EXPECT_EQ(r->GetMinValue(), Variant(1.5));
  // Comparing the type as well makes sure that an integer bound does not come back as a
  // floating-point number of equal value.
  EXPECT_TRUE(VarSameValueAndType(r->GetMaxValue(), Variant(int32_t(40))));
  EXPECT_FALSE(r->GetAutoMinValue());
  EXPECT_FALSE(r->GetAutoMaxValue());
  EXPECT_EQ(r->GetValueString(), u"amount");
  EXPECT_EQ(r->GetId(), v->GetId());
  // Writing the restored object again must give identical bytes, which also covers stored
  // properties that have no check of their own above.
  EXPECT_EQ(WriteBlock(*r), bytes);
}

TEST(VisualizerColorOpacity, IsStoredForTranslucentNonZeroColours) {
  EXPECT_FALSE(IsColorOpacityStored(0));
  EXPECT_FALSE(IsColorOpacityStored(0xFF123456));
  EXPECT_TRUE(IsColorOpacityStored(0x80123456));
  // Alpha 0 with a colour in the lower bytes still needs its opacity stored, or the colour could
  // not be told from an opaque one. The value 0 as a whole is the exception.
  EXPECT_TRUE(IsColorOpacityStored(0x00123456));
}
