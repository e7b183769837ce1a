// Storage of the visualizers: what each class stores, every setting back
// after a round trip through a report table in the native format, the two
// "LineColor" entries of a pie, and stored documents with bad values.
#include <gtest/gtest.h>

#include "VisualizerTestUtil.h"
#include "core/generation/ReportTableTestUtil.h"
#include "rtl/ClassRegistry.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// The collection serves the tests that look at stored names or copies. The round trips build their
// visualizers on the stack, outside any collection.
class VisualizerStorageTest : public ::testing::Test {
 protected:
  TZKReportValueVisualizers Visualizers{nullptr};
};

// Names come back in stored order with duplicates kept, so comparing the whole list also catches a
// moved, repeated or unwanted entry.
std::vector<std::string> StoredNames(TPersistent& Obj) { return zk::test::BlockNames(zk::test::WriteBlock(Obj)); }

}  // namespace

// Loading finds a visualizer's class by its stored name, so these strings are part of the file
// format: renaming a class would make existing documents unreadable.
TEST_F(VisualizerStorageTest, TheClassesAreRegisteredByName) {
  for (const char16_t* name : {u"TZKReportBarVisualizer", u"TZKReportAreaSizeVisualizer", u"TZKReportGaugeVisualizer",
                               u"TZKReportPieVisualizer"}) {
    TClass c = GetClass(name);
    // The name is converted to UTF-8 so that the failure message can show it as text.
    ASSERT_NE(c, nullptr) << UTF8Encode(name);
    EXPECT_TRUE(c->InheritsFrom(TZKReportCustomValueVisualizer::StaticClass()));
  }
}

TEST_F(VisualizerStorageTest, DefaultsStoreOnlyTheBaseEntries) {
  // At its defaults every class stores its (null or fixed) range and its
  // identifier, nothing else.
  const std::vector<std::string> base = {"MinValue", "MaxValue", "IDProp"};
  EXPECT_EQ(StoredNames(*Visualizers.Add<TZKReportBarVisualizer>()), base);
  EXPECT_EQ(StoredNames(*Visualizers.Add<TZKReportAreaSizeVisualizer>()), base);
  EXPECT_EQ(StoredNames(*Visualizers.Add<TZKReportGaugeVisualizer>()), base);
  // At its default line colour a pie writes neither of its two "LineColor" entries.
  EXPECT_EQ(StoredNames(*Visualizers.Add<TZKReportPieVisualizer>()), base);
}

// The stored order follows the class, not the order of the setter calls: changed plain settings
// first, then the range and the identifier, then the colours, and the opacities of translucent
// colours last.
TEST_F(VisualizerStorageTest, ChangedSettingsAreStoredInOrder) {
  auto* bar = Visualizers.Add<TZKReportBarVisualizer>();
  // The alpha of 0x80 is neither opaque nor zero, so this colour needs a second entry,
  // "NegativeColorOpacity".
  bar->SetNegativeAlphaColor(0x80112233);
  // A colour of zero is stored by its colour entry alone, so no "AxisColorOpacity" is expected.
  bar->SetAxisAlphaColor(0);
  bar->SetBackgroundOpacity(1);
  bar->SetBarDirection(zkrbdUp);
  bar->SetFitWidth(false);
  EXPECT_EQ(StoredNames(*bar),
            (std::vector<std::string>{"BackgroundOpacity", "BarDirection", "FitWidth", "MinValue", "MaxValue", "IDProp",
                                      "NegativeColor",
                                      "AxisColor", "NegativeColorOpacity"}));
  auto* gauge = Visualizers.Add<TZKReportGaugeVisualizer>();
  // This colour is opaque, so "Color" is enough. The middle colour below has an alpha of 0x10 and
  // gets an opacity entry as well.
  gauge->SetAlphaColor(0xFF000001);
  gauge->SetAutoMinValue(true);
  gauge->SetMiddleAlphaColor(0x10FFFFFF);
  gauge->SetRedAreaPercent(1);
  EXPECT_EQ(StoredNames(*gauge),
            (std::vector<std::string>{"AutoMinValue", "RedAreaPercent", "MinValue", "MaxValue", "IDProp", "Color",
                                      "MiddleColor", "MiddleColorOpacity"}));
  // A pie with another line colour stores it twice: as the published value
  // and as the colour entry.
  auto* pie = Visualizers.Add<TZKReportPieVisualizer>();
  // The two entries share a name but not a place: the published value comes before the range, the
  // colour entry after the identifier.
  pie->SetLineAlphaColor(0xFF000000);
  EXPECT_EQ(StoredNames(*pie), (std::vector<std::string>{"LineColor", "MinValue", "MaxValue", "IDProp", "LineColor"}));
}

TEST_F(VisualizerStorageTest, ABarSurvivesARoundTrip) {
  // Each setting gets a distinctive value, so that one lost or swapped with a neighbour on the way
  // does not go unnoticed.
  TZKReportBarVisualizer bar(nullptr);
  bar.SetAlphaColor(0x7F010203);
  bar.SetLineAlphaColor(0);
  bar.SetNegativeAlphaColor(0x40FF0000);
  bar.SetNegativeAlphaLineColor(0xFF0000FF);
  // Black with an alpha of 1 is almost invisible but must not come back as zero, which means no
  // colour at all.
  bar.SetAxisAlphaColor(0x01000000);
  bar.SetBackgroundAlphaColor(0xC0C0C0C0);
  bar.SetBackgroundOpacity(12345);
  bar.SetBarDirection(zkrbdDown);
  bar.SetMaxWidth(11);
  // Negative lengths are stored and read back as they are, without being limited to zero.
  bar.SetMaxLength(-12);
  bar.SetAxisPosition(zkrbapMiddle);
  bar.SetLineUsesFillColor(false);
  bar.SetGradient(true);
  bar.SetFitWidth(false);
  bar.SetHMargin(3);
  bar.SetVMargin(4);
  bar.SetHAlign(zkchaRight);
  bar.SetVAlign(zkcva2Top);
  // One limit is an integer and the other a fraction, so both kinds of number pass through the
  // stored range.
  bar.SetMinValue(Variant(-5));
  bar.SetMaxValue(Variant(5.5));
  bar.SetAutoMaxValue(false);
  bar.SetValueString(u"=qty*2");
  bar.SetName(u"bars");
  // The document is declared here and passed by reference so that it is still alive while the
  // loaded visualizer is examined.
  TCustomScrivane loaded;
  TZKReportBarVisualizer* b = StoreAndLoad(bar, loaded);
  ASSERT_NE(b, nullptr);
  // The identifier has to survive too, not just the visible settings.
  EXPECT_EQ(b->GetId(), bar.GetId());
  EXPECT_EQ(b->GetAlphaColor(), 0x7F010203u);
  EXPECT_EQ(b->GetLineAlphaColor(), 0u);
  EXPECT_EQ(b->GetNegativeAlphaColor(), 0x40FF0000u);
  EXPECT_EQ(b->GetNegativeAlphaLineColor(), 0xFF0000FFu);
  EXPECT_EQ(b->GetAxisAlphaColor(), 0x01000000u);
  EXPECT_EQ(b->GetBackgroundAlphaColor(), 0xC0C0C0C0u);
  EXPECT_EQ(b->GetBackgroundOpacity(), 12345);
  EXPECT_EQ(b->GetBarDirection(), zkrbdDown);
  EXPECT_EQ(b->GetMaxWidth(), 11);
  EXPECT_EQ(b->GetMaxLength(), -12);
  EXPECT_EQ(b->GetAxisPosition(), zkrbapMiddle);
  EXPECT_FALSE(b->GetLineUsesFillColor());
  EXPECT_TRUE(b->GetGradient());
  EXPECT_FALSE(b->GetFitWidth());
  EXPECT_EQ(b->GetHMargin(), 3);
  EXPECT_EQ(b->GetVMargin(), 4);
  EXPECT_EQ(b->GetHAlign(), zkchaRight);
  EXPECT_EQ(b->GetVAlign(), zkcva2Top);
  EXPECT_EQ(b->GetMinValue(), Variant(-5));
  EXPECT_EQ(b->GetMaxValue(), Variant(5.5));
  EXPECT_FALSE(b->GetAutoMaxValue());
  EXPECT_EQ(b->GetValueString(), u"=qty*2");
  EXPECT_EQ(b->GetName(), u"bars");
}

// Minimum and maximum size differ, so a reader that mixed up the two entries would fail here.
TEST_F(VisualizerStorageTest, AnAreaSizeVisualizerSurvivesARoundTrip) {
  TZKReportAreaSizeVisualizer area(nullptr);
  area.SetMinSize(7);
  area.SetMaxSize(70);
  area.SetShape(zkrsshSquare);
  area.SetGradient(true);
  area.SetAlphaColor(0xFF00FF00);
  TCustomScrivane loaded;
  TZKReportAreaSizeVisualizer* a = StoreAndLoad(area, loaded);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetMinSize(), 7);
  EXPECT_EQ(a->GetMaxSize(), 70);
  EXPECT_EQ(a->GetShape(), zkrsshSquare);
  EXPECT_TRUE(a->GetGradient());
  EXPECT_EQ(a->GetAlphaColor(), 0xFF00FF00u);
}

TEST_F(VisualizerStorageTest, AGaugeSurvivesARoundTrip) {
  TZKReportGaugeVisualizer gauge(nullptr);
  // Percentages outside 0 to 100 are kept unchanged by both the setters and the storage.
  gauge.SetYellowAreaPercent(-4);
  gauge.SetRedAreaPercent(140);
  gauge.SetGreenAreaAlphaColor(0x20010101);
  // A zero colour differs from the default and must be stored. If it were left out, loading would
  // bring back the default colour.
  gauge.SetYellowAreaAlphaColor(0);
  gauge.SetRedAreaAlphaColor(0xFF030303);
  gauge.SetMiddleAlphaColor(0);
  gauge.SetRedLowValues(true);
  gauge.SetSingleColorMode(true);
  gauge.SetMaxSize(9);
  gauge.SetAlphaColor(0x80FFFFFF);
  gauge.SetAutoMinValue(true);
  // A null minimum has to be written explicitly and must stay null after loading, while the
  // maximum, which this test does not set, comes back as 100.
  gauge.SetMinValue(Variant::Null());
  TCustomScrivane loaded;
  TZKReportGaugeVisualizer* g = StoreAndLoad(gauge, loaded);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetYellowAreaPercent(), -4);
  EXPECT_EQ(g->GetRedAreaPercent(), 140);
  EXPECT_EQ(g->GetGreenAreaAlphaColor(), 0x20010101u);
  EXPECT_EQ(g->GetYellowAreaAlphaColor(), 0u);
  EXPECT_EQ(g->GetRedAreaAlphaColor(), 0xFF030303u);
  EXPECT_EQ(g->GetMiddleAlphaColor(), 0u);
  EXPECT_TRUE(g->GetRedLowValues());
  EXPECT_TRUE(g->GetSingleColorMode());
  EXPECT_EQ(g->GetMaxSize(), 9);
  EXPECT_EQ(g->GetAlphaColor(), 0x80FFFFFFu);
  EXPECT_TRUE(g->GetAutoMinValue());
  EXPECT_FALSE(g->GetAutoMaxValue());
  EXPECT_TRUE(VarIsNull(g->GetMinValue()));
  EXPECT_EQ(g->GetMaxValue(), Variant(100));
}

TEST_F(VisualizerStorageTest, APieSurvivesARoundTripWithBothLineColourEntries) {
  // The cases cover the ways a line colour can be stored: nothing written for the default, an
  // opaque colour, one whose alpha must be restored as well, and none. As both entries have the
  // same name, reading the second must not spoil the result of the first.
  struct {
    const char* Name;
    TAlphaColor LineColor;
  } cases[] = {{"default", 0xFF638EC6}, {"black", 0xFF000000}, {"translucent", 0x33445566}, {"none", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TZKReportPieVisualizer pie(nullptr);
    pie.SetLineAlphaColor(c.LineColor);
    // Zero width and a negative gap are unusual but distinct from "not stored", and have to return
    // exactly.
    pie.SetLineWidth(0);
    pie.SetGap(-1);
    pie.SetGradient(true);
    pie.SetMaxSize(33);
    pie.SetPartsCount(12);
    TCustomScrivane loaded;
    TZKReportPieVisualizer* p = StoreAndLoad(pie, loaded);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetLineAlphaColor(), c.LineColor);
    EXPECT_EQ(p->GetLineWidth(), 0);
    EXPECT_EQ(p->GetGap(), -1);
    EXPECT_TRUE(p->GetGradient());
    EXPECT_EQ(p->GetMaxSize(), 33);
    EXPECT_EQ(p->GetPartsCount(), 12);
  }
}

// Four different classes in one collection show that the copy creates each item in the class of
// its source, in the same order.
TEST_F(VisualizerStorageTest, CollectionCopiesKeepEveryClass) {
  auto* bar = Visualizers.Add<TZKReportBarVisualizer>();
  bar->SetBarDirection(zkrbdLeft);
  auto* pie = Visualizers.Add<TZKReportPieVisualizer>();
  pie->SetPartsCount(3);
  Visualizers.Add<TZKReportGaugeVisualizer>()->SetRedLowValues(true);
  Visualizers.Add<TZKReportAreaSizeVisualizer>()->SetShape(zkrsshSquare);
  TZKReportValueVisualizers copy(nullptr);
  copy.AssignWithId(&Visualizers);
  // The count is asserted first because the following lines index the items and dereference the
  // cast results.
  ASSERT_EQ(copy.GetCount(), 4);
  EXPECT_EQ(ObjectAs<TZKReportBarVisualizer>(copy.GetItems(0))->GetBarDirection(), zkrbdLeft);
  EXPECT_EQ(ObjectAs<TZKReportPieVisualizer>(copy.GetItems(1))->GetPartsCount(), 3);
  EXPECT_TRUE(ObjectAs<TZKReportGaugeVisualizer>(copy.GetItems(2))->GetRedLowValues());
  EXPECT_EQ(ObjectAs<TZKReportAreaSizeVisualizer>(copy.GetItems(3))->GetShape(), zkrsshSquare);
  // Identifiers are carried over as well, so a reference by identifier finds the matching item in
  // the copy.
  EXPECT_EQ(copy.GetItems(1)->GetId(), pie->GetId());
}

TEST_F(VisualizerStorageTest, BadStoredValuesRaiseTheReadError) {
  TZKReportBarVisualizer bar(nullptr);
  // Each setting damaged below is moved off its default first; a default is not stored, and there
  // would be no text to replace.
  bar.SetBarDirection(zkrbdDown);
  bar.SetGradient(true);
  TZKReportAreaSizeVisualizer area(nullptr);
  area.SetShape(zkrsshSquare);
  TZKReportPieVisualizer pie(nullptr);
  pie.SetPartsCount(5);
  struct {
    const char* Name;
    std::string Text;
    // Each replacement is as long as the text it replaces, so length bytes in the stored data
    // remain right and just the intended value is wrong. In the count case 0x0A is the length of
    // "PartsCount", and the 12 characters are that byte, the ten letters and the tag.
    std::string From, To;
  } cases[] = {
      {"an unknown bar direction", SavedText(bar), "zkrbdDown", "zkrbdDowx"},
      {"an unknown shape", SavedText(area), "zkrsshSquare", "zkrsshSquarx"},
      // "PartsCount" followed by a small integer: the integer tag becomes a string tag.
      {"a count that is no number", SavedText(pie), std::string("\x0APartsCount\x02", 12),
       std::string("\x0APartsCount\x06", 12)},
      {"an unknown property", SavedText(bar), "Gradient", "Gradienx"},
      {"an unknown visualizer class", SavedText(area), "TZKReportAreaSizeVisualizer", "TZKReportAreaSizeVisualizex"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text = c.Text;
    // If the pattern were not found, the text would still be valid and the test would prove
    // nothing, so this stops it.
    ASSERT_TRUE(ReplaceStored(text, c.From, c.To));
    TCustomScrivane target;
    // An item present before the load shows whether a failed load disturbs the target: afterwards
    // it must be the only item, with its text unchanged.
    target.GetZKData()->AddNLW(u"kept", 0, 0);
    const std::string error = LoadText(text, target);
    // Searching backwards from position 0 can match just at the start, so this tests for the
    // prefix. An empty message, as after a load without an error, fails too.
    EXPECT_EQ(error.rfind("ZKF line ", 0), 0u) << error;
    ASSERT_EQ(target.GetZKData()->GetItemCount(), 1);
    EXPECT_EQ(target.GetZKData()->GetItemTextW(0), u"kept");
  }
}
