// Cell decorations: identifiers, automatic bounds, colour scales and their storage.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ReportTableTestUtil.h"
#include "fmx/Bitmap.h"
#include "generation/fmxZKReportTable.h"
#include "rtl/SysUtils.h"

using namespace zk;
using namespace zk::test;

namespace {

// Each test gets its own empty collection and a generator seeded anew. The collection draws
// identifiers lazily from that generator, so the first one drawn is the same in every test, and a
// test that calls RandSeed(12345) again can make it come up a second time.
class ColorScaleTest : public ::testing::Test {
 protected:
  // Tests that seed again repeat this number literally, so a change here has to be made there too.
  void SetUp() override { RandSeed(12345); }
  TZKReportColorChangers Scales{nullptr};
};

// A scale over 0 .. 100 with the default colours.
TZKReportColorChangerItem* Scale0To100(TZKReportColorChangers& C) {
  // The item stays in the collection, and the helpers only pass its pointer around. Setting the
  // bounds leaves the automatic flags on, so a later ProcessValue could still widen them.
  TZKReportColorChangerItem* s = C.Add();
  s->SetMinValue(Variant(0));
  s->SetMaxValue(Variant(100));
  return s;
}

// Only for values that must get a colour: a false answer fails the test but does not end it, and
// the caller then goes on with whatever c holds. The opacity is dropped, so tests that need it
// call GetColor themselves.
TAlphaColor ColorOf(const TZKReportColorChangerItem& S, const Variant& V) {
  TAlphaColor c = 0;
  TZKOpacity o = -1;
  EXPECT_TRUE(S.GetColor(V, c, o));
  return c;
}

}  // namespace

// ---- identifiers -------------------------------------------------------------------------

TEST_F(ColorScaleTest, IdentifiersAreDrawnOnFirstUseAndKept) {
  TZKReportColorChangerItem* a = Scales.Add();
  EXPECT_FALSE(a->HasId());
  // Adding an item draws nothing; this first call does. The limits leave out 0, negative numbers
  // and the largest 32-bit integer.
  const TZKValueVisualizerId id = a->GetId();
  EXPECT_GE(id, 1);
  EXPECT_LE(id, 0x7FFFFFFE);
  EXPECT_EQ(a->GetId(), id);
}

TEST_F(ColorScaleTest, IdentifiersAreRepeatableWithASeededGenerator) {
  const TZKValueVisualizerId first = Scales.Add()->GetId();
  // A second collection is needed here. In Scales the repeated draw would meet the identifier
  // already given and be passed over, so the two could not be equal.
  TZKReportColorChangers other(nullptr);
  RandSeed(12345);
  EXPECT_EQ(other.Add()->GetId(), first);
}

TEST_F(ColorScaleTest, ItemsOfOneCollectionNeverShareAnIdentifier) {
  for (int i = 0; i < 50; ++i) Scales.Add();
  std::set<TZKValueVisualizerId> ids;
  // No item has an identifier until this loop asks for it, so each draw has to be checked against
  // those given earlier in the loop. The set drops duplicates, and a single clash would leave 49.
  for (int i = 0; i < Scales.GetCount(); ++i) ids.insert(Scales.GetItems(i)->GetId());
  EXPECT_EQ(ids.size(), 50u);
}

TEST_F(ColorScaleTest, ASecondItemAvoidsTheIdentifierOfTheFirst) {
  TZKReportColorChangerItem* a = Scales.Add();
  TZKReportColorChangerItem* b = Scales.Add();
  // Both items exist, but only a may have drawn by now. If b drew before the generator is seeded
  // again, the clash would not arise.
  const TZKValueVisualizerId ida = a->GetId();
  // The same seed draws a's identifier again first: b must take the next one.
  RandSeed(12345);
  EXPECT_NE(b->GetId(), ida);
}

TEST_F(ColorScaleTest, ForbiddenIdentifiersAreNeverGiven) {
  const TZKValueVisualizerId first = Scales.Add()->GetId();
  TZKReportColorChangers other(nullptr);
  // The list has to be filled before the draw. The other collection has no item with this
  // identifier, so only the forbidden list can turn the repeated draw away.
  other.GetForbiddenIds()->Add(first);
  RandSeed(12345);
  EXPECT_NE(other.Add()->GetId(), first);
}

TEST_F(ColorScaleTest, FindByIdAnswersIndicesAndMinusOne) {
  TZKReportColorChangerItem* a = Scales.Add();
  TZKReportColorChangerItem* b = Scales.Add();
  // Here b draws its identifier before a does, yet the answers are 1 and 0: the index follows the
  // order of adding, not that of drawing.
  EXPECT_EQ(Scales.FindById(b->GetId()), 1);
  EXPECT_EQ(Scales.FindById(a->GetId()), 0);
  EXPECT_EQ(Scales.FindById(-1), -1);
  EXPECT_EQ(Scales.FindItemById(-1), nullptr);
  // Counts up past the two identifiers in use, so it ends after at most two steps with a valid
  // number that no item has.
  TZKValueVisualizerId unknown = 1;
  while (unknown == a->GetId() || unknown == b->GetId()) ++unknown;
  EXPECT_EQ(Scales.FindById(unknown), -1);
  EXPECT_EQ(Scales.FindItemById(unknown), nullptr);
  EXPECT_EQ(Scales.FindItemById(a->GetId()), a);
}

TEST_F(ColorScaleTest, AssignWithIdKeepsIdentifiersAndPlainAssignDoesNot) {
  Scales.Add()->SetName(u"first");
  Scales.Add()->SetName(u"second");
  // Both identifiers are drawn before the copy, so AssignWithId has something to carry over.
  const TZKValueVisualizerId id0 = Scales.GetItems(0)->GetId(), id1 = Scales.GetItems(1)->GetId();

  TZKReportColorChangers withIds(nullptr);
  withIds.AssignWithId(&Scales);
  ASSERT_EQ(withIds.GetCount(), 2);
  EXPECT_EQ(withIds.GetItems(0)->GetId(), id0);
  EXPECT_EQ(withIds.GetItems(1)->GetId(), id1);
  EXPECT_EQ(withIds.GetItems(1)->GetName(), u"second");

  TZKReportColorChangers plain(nullptr);
  plain.Assign(&Scales);
  ASSERT_EQ(plain.GetCount(), 2);
  // HasId comes before FindById and GetId, because asking for an identifier could draw one and
  // hide that none was copied.
  EXPECT_FALSE(plain.GetItems(0)->HasId());
  EXPECT_EQ(plain.FindById(id0) == 0 && plain.FindById(id1) == 1, false);
}

TEST_F(ColorScaleTest, AssignFromAnUnrelatedClassFails) {
  TZKReportColorChangerItem* a = Scales.Add();
  TStringList list;
  // The item and the collection each have their own Assign, and both must refuse a foreign source
  // by an exception instead of copying nothing silently.
  EXPECT_THROW(a->Assign(&list), EConvertError);
  EXPECT_THROW(Scales.Assign(&list), EConvertError);
}

// ---- automatic bounds ----------------------------------------------------------------------

TEST_F(ColorScaleTest, ProcessValueWidensAutomaticBounds) {
  TZKReportColorChangerItem* s = Scales.Add();
  // Both bounds start as Null, so the first value has to replace that. The smallest value comes in
  // the middle, so neither the first nor the last value seen could pass for the minimum.
  for (int v : {5, 2, 9}) s->ProcessValue(Variant(v));
  EXPECT_EQ(s->GetMinValue(), Variant(2));
  EXPECT_EQ(s->GetMaxValue(), Variant(9));
}

TEST_F(ColorScaleTest, ProcessValueLeavesFixedBoundsAndIgnoresNoValue) {
  TZKReportColorChangerItem* s = Scales.Add();
  // Only the minimum is fixed. It stays Null through all the values, while the maximum still
  // follows them up to 9.
  s->SetAutoMinValue(false);
  // Neither Null nor an unassigned value may count as 0 here, or the maximum would become 0
  // instead of staying Null.
  s->ProcessValue(Variant::Null());
  s->ProcessValue(Variant());
  EXPECT_TRUE(VarIsNull(s->GetMaxValue()));
  for (int v : {5, 2, 9}) s->ProcessValue(Variant(v));
  EXPECT_TRUE(VarIsNull(s->GetMinValue()));
  EXPECT_EQ(s->GetMaxValue(), Variant(9));
}

TEST_F(ColorScaleTest, ProcessValueKeepsABoundThatCannotBeCompared) {
  TZKReportColorChangerItem* s = Scales.Add();
  // These bounds are still automatic, but text that is no number cannot be ordered against the
  // integer 5. The failed comparison must stay inside ProcessValue and leave both bounds as they
  // were.
  s->SetMinValue(Variant(u"abc"));
  s->SetMaxValue(Variant(u"xyz"));
  EXPECT_NO_THROW(s->ProcessValue(Variant(5)));
  EXPECT_EQ(s->GetMinValue(), Variant(u"abc"));
  EXPECT_EQ(s->GetMaxValue(), Variant(u"xyz"));
}

// Conversion never fails: text that is no number, Null and unassigned values all give 0. True
// gives 1, not the -1 that Delphi variants use, and a scale over 0 .. 1 depends on that.
TEST_F(ColorScaleTest, GetFloatConvertsEveryKind) {
  struct {
    Variant V;
    double Expected;
  } cases[] = {
      {Variant(u"12.5"), 12.5}, {Variant(u"abc"), 0},  {Variant(true), 1}, {Variant(false), 0},
      {Variant(int64_t(7)), 7}, {Variant(2.25), 2.25}, {Variant(), 0},     {Variant::Null(), 0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(TZKReportCustomValueVisualizerBase::GetFloat(c.V), c.Expected);
}

// ---- colours ------------------------------------------------------------------------------------

TEST_F(ColorScaleTest, DefaultScaleGivesItsThreeColoursAtMinimumMiddleAndMaximum) {
  TZKReportColorChangerItem* s = Scale0To100(Scales);
  EXPECT_EQ(ColorOf(*s, Variant(0)), 0xFF63BE7Bu);
  EXPECT_EQ(ColorOf(*s, Variant(50)), 0xFFFFEB84u);
  EXPECT_EQ(ColorOf(*s, Variant(100)), 0xFFF8696Bu);
  // Both may stay unset, because the ASSERT leaves the test before they are read if GetColor gives
  // nothing.
  TAlphaColor c;
  TZKOpacity o;
  ASSERT_TRUE(s->GetColor(Variant(50), c, o));
  // 100000 stands for fully opaque, so opacities are whole thousandths of a percent.
  EXPECT_EQ(o, 100000);
}

TEST_F(ColorScaleTest, ValuesBetweenAndBeyondTheBounds) {
  TZKReportColorChangerItem* s = Scale0To100(Scales);
  // Halfway between begin (63 BE 7B) and middle (FF EB 84): 177.0 / 212.5 / 127.5, halves to even.
  EXPECT_EQ(ColorOf(*s, Variant(25)), 0xFFB1D480u);
  // Halfway between middle and end (F8 69 6B): 251.5 / 170.0 / 119.5.
  EXPECT_EQ(ColorOf(*s, Variant(75)), 0xFFFCAA78u);
  // Values outside the bounds are limited to the nearer end; the colours are not extrapolated,
  // which could push a channel out of 0 .. 255.
  EXPECT_EQ(ColorOf(*s, Variant(150)), 0xFFF8696Bu);
  EXPECT_EQ(ColorOf(*s, Variant(-10)), 0xFF63BE7Bu);
}

TEST_F(ColorScaleTest, NullValueOrBoundGivesNoColour) {
  TZKReportColorChangerItem* s = Scales.Add();
  // Unlikely start values, to show that a false answer leaves both output arguments untouched.
  TAlphaColor c = 123;
  TZKOpacity o = 456;
  EXPECT_FALSE(s->GetColor(Variant(5), c, o));  // Null bounds
  s->SetMinValue(Variant(0));
  s->SetMaxValue(Variant(10));
  EXPECT_FALSE(s->GetColor(Variant::Null(), c, o));
  EXPECT_EQ(c, 123u);
  EXPECT_EQ(o, 456);
  // An empty value is no null: it counts as 0.
  EXPECT_EQ(ColorOf(*s, Variant()), 0xFF63BE7Bu);
}

// With both bounds at 7 the position within the range would be a division by zero. Every value
// gets the begin colour instead, even 100, which lies above the maximum. The opacity of 40000
// differs from the default, so it shows that the opacity comes from the begin as well.
TEST_F(ColorScaleTest, AnEmptyRangeGivesTheBeginColourAndOpacity) {
  TZKReportColorChangerItem* s = Scales.Add();
  s->SetMinValue(Variant(7));
  s->SetMaxValue(Variant(7));
  s->SetOpacityBegin(40000);
  for (int v : {-100, 7, 100}) {
    TAlphaColor c;
    TZKOpacity o;
    ASSERT_TRUE(s->GetColor(Variant(v), c, o));
    EXPECT_EQ(c, 0xFF63BE7Bu);
    EXPECT_EQ(o, 40000);
  }
}

TEST_F(ColorScaleTest, MiddleAtTheEndsOfTheRange) {
  TZKReportColorChangerItem* s = Scale0To100(Scales);
  // The part from begin to middle has no length now, so the begin colour is not reached even at
  // the minimum.
  s->SetPercentMiddle(0);
  EXPECT_EQ(ColorOf(*s, Variant(0)), 0xFFFFEB84u);    // starts at the middle colour
  EXPECT_EQ(ColorOf(*s, Variant(100)), 0xFFF8696Bu);
  // Now the part from middle to end has no length, and no fraction can be computed in it. The
  // maximum then counts as halfway through that part, so it gives neither the middle nor the end
  // colour.
  s->SetPercentMiddle(100);
  EXPECT_EQ(ColorOf(*s, Variant(0)), 0xFF63BE7Bu);
  EXPECT_EQ(ColorOf(*s, Variant(50)), 0xFFB1D480u);   // halfway from begin to middle
  EXPECT_EQ(ColorOf(*s, Variant(100)), 0xFFFCAA78u);  // halfway between middle and end
}

TEST_F(ColorScaleTest, NoMiddleColourMakesATwoColourScale) {
  TZKReportColorChangerItem* s = Scale0To100(Scales);
  s->SetAlphaColorBegin(0xFF000000);
  s->SetAlphaColorEnd(0xFFC8C8C8);
  // Colour 0 means that there is no middle, so its percentage must have no effect. The value 25
  // lies a quarter of the way from 0 to C8 (200), which is 50, or hexadecimal 32, for each
  // percentage tried.
  s->SetAlphaColorMiddle(0);
  for (float p : {0.0f, 30.0f, 100.0f}) {
    s->SetPercentMiddle(p);
    EXPECT_EQ(ColorOf(*s, Variant(25)), 0xFF323232u);
  }
}

TEST_F(ColorScaleTest, OpacitiesAreInterpolated) {
  TZKReportColorChangerItem* s = Scale0To100(Scales);
  // Without this the default middle opacity would take part, and the value 25 would not lie on a
  // straight line from 0 to 100000.
  s->SetAlphaColorMiddle(0);
  s->SetOpacityBegin(0);
  s->SetOpacityEnd(100000);
  TAlphaColor c;
  TZKOpacity o;
  ASSERT_TRUE(s->GetColor(Variant(25), c, o));
  EXPECT_EQ(o, 25000);
  EXPECT_EQ(TAlphaColorRec::A(c), 255);  // the colour itself stays opaque
}

// True has to count as 1. Taken as -1 it would fall below the minimum and give the begin colour.
TEST_F(ColorScaleTest, ABooleanTrueWithBoundsZeroAndOneGivesTheEndColour) {
  TZKReportColorChangerItem* s = Scales.Add();
  s->SetMinValue(Variant(0));
  s->SetMaxValue(Variant(1));
  EXPECT_EQ(ColorOf(*s, Variant(true)), 0xFFF8696Bu);
}

TEST_F(ColorScaleTest, PercentMiddleIsLimited) {
  TZKReportColorChangerItem* s = Scales.Add();
  struct {
    float In, Out;
  } cases[] = {{150, 100}, {-3, 0}, {42.5f, 42.5f}, {NAN, 50}};
  for (const auto& c : cases) {
    s->SetPercentMiddle(c.In);
    EXPECT_EQ(s->GetPercentMiddle(), c.Out);
  }
}

TEST_F(ColorScaleTest, AssignCopiesColoursAndValueRange) {
  TZKReportColorChangerItem* a = Scale0To100(Scales);
  a->SetAlphaColorMiddle(0);
  a->SetOpacityEnd(5000);
  a->SetPercentMiddle(20);
  a->SetAutoMaxValue(false);
  a->SetValueString(u"=x");
  a->SetName(u"heat");
  // The target is in the same collection as the source, so a copied identifier would occur twice.
  // Assign leaves it out, and GetId below draws a new one for b.
  TZKReportColorChangerItem* b = Scales.Add();
  b->Assign(a);
  EXPECT_EQ(b->GetAlphaColorMiddle(), 0u);
  EXPECT_EQ(b->GetOpacityEnd(), 5000);
  EXPECT_EQ(b->GetPercentMiddle(), 20.0f);
  EXPECT_EQ(b->GetMinValue(), Variant(0));
  EXPECT_EQ(b->GetMaxValue(), Variant(100));
  EXPECT_FALSE(b->GetAutoMaxValue());
  // Only the maximum was switched off in the source, so this shows that the two flags are copied
  // separately.
  EXPECT_TRUE(b->GetAutoMinValue());
  EXPECT_EQ(b->GetValueString(), u"=x");
  EXPECT_EQ(b->GetName(), u"heat");
  EXPECT_NE(b->GetId(), a->GetId());
}

TEST_F(ColorScaleTest, DrawGradientDrawsOneLinePerPixelColumn) {
  TZKReportColorChangerItem* s = Scale0To100(Scales);
  TBitmap bmp(11, 4);
  std::unique_ptr<TZKGraphicInterface> gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  // Eleven columns make ten steps, so column x shows the value 100 * x / 10: column 0 the minimum,
  // column 5 the middle value 50 and column 10 the maximum. The background does not show through,
  // since the default opacities are full.
  s->DrawGradient(&bmp.GetCanvas(), TRectF(0, 0, 11, 4), 0xFFFFFFFF, gi.get());
  EXPECT_EQ(bmp.GetPixel(0, 2), 0xFF63BE7Bu);
  EXPECT_EQ(bmp.GetPixel(5, 2), 0xFFFFEB84u);
  EXPECT_EQ(bmp.GetPixel(10, 2), 0xFFF8696Bu);
}

TEST_F(ColorScaleTest, DrawGradientBlendsTranslucentColoursOverTheBackground) {
  TZKReportColorChangerItem* s = Scale0To100(Scales);
  // The default middle colour would otherwise tint column 1, which is the middle of the three.
  s->SetAlphaColorMiddle(0);
  s->SetAlphaColorBegin(0xFF000000);
  s->SetAlphaColorEnd(0xFF000000);
  s->SetOpacityBegin(50000);
  s->SetOpacityEnd(50000);
  TBitmap bmp(3, 2);
  std::unique_ptr<TZKGraphicInterface> gi = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
  s->DrawGradient(&bmp.GetCanvas(), TRectF(0, 0, 3, 2), 0xFFC8C8C8, gi.get());
  // Black at half opacity over C8 (200) leaves 200 * 0.5 = 100, which is hexadecimal 64 in each
  // channel.
  EXPECT_EQ(bmp.GetPixel(1, 1), 0xFF646464u);
}

// ---- storage ---------------------------------------------------------------------------------------

TEST_F(ColorScaleTest, ADefaultScaleStoresOnlyItsBoundsAndIdentifier) {
  TZKReportColorChangerItem* s = Scales.Add();
  const std::vector<std::string> names = BlockNames(WriteBlock(*s));
  // The bounds are still Null here and are written all the same; only an unassigned bound is left
  // out. Other settings are skipped while they have their defaults.
  EXPECT_EQ(names, (std::vector<std::string>{"MinValue", "MaxValue", "IDProp"}));
  EXPECT_TRUE(s->HasId());  // storing gave it an identifier
}

TEST_F(ColorScaleTest, EverySettingSurvivesARoundTrip) {
  TZKReportColorChangerItem* s = Scales.Add();
  s->SetName(u"scale");
  s->SetValueString(u"%total");
  s->SetMinValue(Variant(-2.5));
  // Too large for 32 bits, so the bound must be stored and read as a 64-bit integer.
  s->SetMaxValue(Variant(int64_t(5000000000)));
  s->SetAutoMinValue(false);
  s->SetAutoMaxValue(false);
  // A partly transparent colour needs the additional entry ColorBeginOpacity for its alpha. The
  // middle colour 0 and the opaque end colour do without one.
  s->SetAlphaColorBegin(0x80102030);  // alpha 128
  s->SetAlphaColorMiddle(0);
  s->SetAlphaColorEnd(0xFF405060);
  s->SetOpacityBegin(10);
  s->SetOpacityMiddle(20);
  s->SetOpacityEnd(30);
  s->SetPercentMiddle(75);
  const TBytes bytes = WriteBlock(*s);
  // The order of the names is compared too, not only their presence.
  EXPECT_EQ(BlockNames(bytes),
            (std::vector<std::string>{"Name", "AutoMinValue", "AutoMaxValue", "ValueString", "OpacityBegin",
                                      "OpacityMiddle", "OpacityEnd", "PercentMiddle", "MinValue", "MaxValue",
                                      "IDProp", "ColorBegin", "ColorMiddle", "ColorEnd", "ColorBeginOpacity"}));

  TZKReportColorChangers other(nullptr);
  TZKReportColorChangerItem* r = other.Add();
  ReadBlock(bytes, *r);
  EXPECT_EQ(r->GetName(), u"scale");
  EXPECT_EQ(r->GetValueString(), u"%total");
  EXPECT_TRUE(VarSameValueAndType(r->GetMinValue(), Variant(-2.5)));
  EXPECT_TRUE(VarSameValueAndType(r->GetMaxValue(), Variant(int64_t(5000000000))));
  EXPECT_FALSE(r->GetAutoMinValue());
  EXPECT_FALSE(r->GetAutoMaxValue());
  EXPECT_EQ(TAlphaColorRec::A(r->GetAlphaColorBegin()), 128);
  EXPECT_EQ(r->GetAlphaColorBegin() & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(r->GetAlphaColorMiddle(), 0u);
  EXPECT_EQ(r->GetAlphaColorEnd(), 0xFF405060u);
  EXPECT_EQ(r->GetOpacityBegin(), 10);
  EXPECT_EQ(r->GetOpacityMiddle(), 20);
  EXPECT_EQ(r->GetOpacityEnd(), 30);
  EXPECT_EQ(r->GetPercentMiddle(), 75.0f);
  EXPECT_EQ(r->GetId(), s->GetId());
  // Writing the copy again must give the same bytes, which also covers anything that the getters
  // above do not show.
  EXPECT_EQ(WriteBlock(*r), bytes);
}

TEST_F(ColorScaleTest, PercentMiddleCloseToFiftyIsNotStored) {
  TZKReportColorChangerItem* s = Scales.Add();
  s->SetPercentMiddle(50.000000001f);
  EXPECT_FALSE(HasName(BlockNames(WriteBlock(*s)), "PercentMiddle"));
  s->SetPercentMiddle(50.5f);
  EXPECT_TRUE(HasName(BlockNames(WriteBlock(*s)), "PercentMiddle"));
}

TEST_F(ColorScaleTest, VariantBoundsOfEveryKindRoundTrip) {
  const Variant values[] = {Variant::Null(),     Variant(true),         Variant(int32_t(-7)),
                            Variant(1.5f),       Variant(3.25),         Variant::FromCurrencyScaled(123456),
                            Variant::FromDate(45000.5), Variant(u"text é")};
  for (const Variant& v : values) {
    TZKReportColorChangerItem* s = Scales.Add();
    s->SetMinValue(v);
    TZKReportColorChangers other(nullptr);
    TZKReportColorChangerItem* r = other.Add();
    // Reading goes into a fresh collection, so the stored identifier cannot clash with that of the
    // item it came from.
    ReadBlock(WriteBlock(*s), *r);
    // The type is compared as well as the value, so a single-precision 1.5 that came back as a
    // double would fail.
    EXPECT_TRUE(VarSameValueAndType(r->GetMinValue(), v)) << UTF8Encode(VarToStr(v));
  }
}

TEST_F(ColorScaleTest, AnUnassignedBoundIsNotStored) {
  TZKReportColorChangerItem* s = Scales.Add();
  // Unassigned differs from the Null that a new item starts with: Null is written, this is not.
  s->SetMinValue(Variant());
  EXPECT_FALSE(HasName(BlockNames(WriteBlock(*s)), "MinValue"));
}
