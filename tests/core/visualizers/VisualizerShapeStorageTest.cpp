// Storage of the shape, shape repeater and signal strength visualizers
// (what they store, every setting back after a round trip through a report
// table in the native format, stored documents with bad values), and the
// registration of all seven visualizer classes by name.
#include <gtest/gtest.h>

#include <functional>

#include "VisualizerTestUtil.h"
#include "core/generation/ReportTableTestUtil.h"
#include "rtl/ClassRegistry.h"

using namespace zk;
using namespace zk::vztest;

namespace {

// Checks what the visualizers write to a document and what comes back when it is read. StoredNames
// writes one object and lists its entries in order, which shows that default values are left out.
// StoreAndLoad takes a visualizer through a document and returns the loaded one for comparison,
// while ExpectRefused loads spoilt text and makes sure that the target is unchanged. Loading finds
// the classes by name, so the last tests also cover their registration, including stopping and
// starting it again. Those tests change state that the whole program shares and have to restore
// it.
class VisualizerShapeStorageTest : public ::testing::Test {
 protected:
  TZKReportValueVisualizers Visualizers{nullptr};
  TZKStyle Style;
};

// The names come in the order in which they are written, so a comparison also fixes the order of
// the entries in the file.
std::vector<std::string> StoredNames(TPersistent& Obj) { return zk::test::BlockNames(zk::test::WriteBlock(Obj)); }

const char16_t* const SevenClasses[] = {
    u"TZKReportAreaSizeVisualizer",      u"TZKReportBarVisualizer", u"TZKReportColoredShapeVisualizer",
    u"TZKReportShapeRepeaterVisualizer", u"TZKReportPieVisualizer", u"TZKReportGaugeVisualizer",
    u"TZKReportSignalStrengthVisualizer"};

// Expects Text to fail loading with the native format's read error and to
// leave the target document as it was.
void ExpectRefused(const std::string& Text) {
  // An item that is already there shows whether a failed load clears the target or leaves parts of
  // the new document in it.
  TCustomScrivane target;
  target.GetZKData()->AddNLW(u"kept", 0, 0);
  const std::string error = LoadText(Text, target);
  // LoadText returns the message of the error, or an empty string after success, so text that
  // loads by mistake fails here too.
  EXPECT_EQ(error.rfind("ZKF line ", 0), 0u) << error;
  ASSERT_EQ(target.GetZKData()->GetItemCount(), 1);
  EXPECT_EQ(target.GetZKData()->GetItemTextW(0), u"kept");
}

}  // namespace

TEST_F(VisualizerShapeStorageTest, DefaultsStoreOnlyTheBaseEntries) {
  const std::vector<std::string> base = {"MinValue", "MaxValue", "IDProp"};
  // The condition list is always stored, also when it is empty.
  EXPECT_EQ(StoredNames(*Visualizers.Add<TZKReportColoredShapeVisualizer>()),
            (std::vector<std::string>{"ConditionalShapeProperties", "MinValue", "MaxValue", "IDProp"}));
  // The repeater has its own default colour and still stores no colour entry, so the default of
  // its own class must be the one compared with.
  EXPECT_EQ(StoredNames(*Visualizers.Add<TZKReportShapeRepeaterVisualizer>()), base);
  EXPECT_EQ(StoredNames(*Visualizers.Add<TZKReportSignalStrengthVisualizer>()), base);
}

TEST_F(VisualizerShapeStorageTest, ChangedSettingsAreStoredInOrder) {
  auto* shape = Visualizers.Add<TZKReportColoredShapeVisualizer>();
  shape->GetShapeProperties()->SetShape(zkrshStar);
  shape->SetGradient(false);
  shape->SetMaxSize(3);
  // A colour that is not fully opaque takes two entries, one for the colour and one for its
  // opacity. The opaque colours further down store no opacity.
  shape->SetAlphaColor(0x80010203);
  EXPECT_EQ(StoredNames(*shape),
            (std::vector<std::string>{"ShapeProperties.Shape", "Gradient", "ConditionalShapeProperties", "MaxSize",
                                      "MinValue", "MaxValue", "IDProp", "Color", "ColorOpacity"}));
  // The repeater's colour is stored against its own yellow; the background
  // colour goes under "BackgroundColorEmpty".
  auto* repeater = Visualizers.Add<TZKReportShapeRepeaterVisualizer>();
  // This is the default of the base class but not of the repeater. If it were left out of the
  // file, the loaded repeater would come back yellow.
  repeater->SetAlphaColor(TZKReportCustomValueVisualizer::DefaultColor);
  repeater->SetBackgroundAlphaColor(0x80112233);
  repeater->SetDirection(zkrbdDown);
  repeater->SetBackgroundOpacity(5);
  EXPECT_EQ(StoredNames(*repeater),
            (std::vector<std::string>{"Direction", "BackgroundOpacity", "MinValue", "MaxValue", "IDProp", "Color",
                                      "BackgroundColorEmpty", "BackgroundColorOpacity"}));
  auto* signal = Visualizers.Add<TZKReportSignalStrengthVisualizer>();
  // Black lines and a silver fill are the repeater's defaults for empty shapes, not those of the
  // signal strength visualizer, so here both have to be stored.
  signal->SetLineAlphaColorEmpty(0xFF000000);
  signal->SetAlphaColorEmpty(0xFFC0C0C0);
  signal->SetDisplayStyle(zkrsssBars);
  EXPECT_EQ(StoredNames(*signal), (std::vector<std::string>{"DisplayStyle", "MinValue", "MaxValue", "IDProp",
                                                            "ColorEmpty", "LineColorEmpty"}));
  // A condition: its turn, its threshold and its colour.
  TZKConditionalShapePropertiesItem* c = shape->GetConditionalShapeProperties()->Add();
  // A new condition differs from its defaults in nothing and has no entries at all.
  EXPECT_EQ(StoredNames(*c), std::vector<std::string>{});
  c->SetValue(Variant(5));
  c->SetDeltaAngle(90);
  c->SetAlphaColor(0x40FF0000);
  EXPECT_EQ(StoredNames(*c), (std::vector<std::string>{"DeltaAngle", "Value", "Color", "ColorOpacity"}));
  // A turn this close to 0 counts as 0, so its entry disappears again.
  c->SetDeltaAngle(1e-9);
  EXPECT_EQ(StoredNames(*c), (std::vector<std::string>{"Value", "Color", "ColorOpacity"}));
}

TEST_F(VisualizerShapeStorageTest, AColoredShapeSurvivesARoundTripWithItsConditions) {
  TZKReportColoredShapeVisualizer shape(nullptr);
  shape.GetShapeProperties()->SetShape(zkrshStarInPolygon);
  shape.GetShapeProperties()->SetPointCount(8);
  // Negative and odd numbers are used on purpose here and below: storing must keep a setting as it
  // is, not correct it.
  shape.GetShapeProperties()->SetMiddlePercent(-3);
  shape.GetShapeProperties()->SetStartAngle(22.5);
  shape.SetGradient(false);
  shape.SetLineUsesFillColor(false);
  shape.SetShapeScaleX(250);
  shape.SetAbsoluteValues(true);
  shape.SetMaxSize(-7);
  shape.SetAlphaColor(0);
  shape.SetLineAlphaColor(0x7F00FF00);
  shape.SetHMargin(4);
  shape.SetVAlign(zkcva2Bottom);
  shape.SetValueString(u"=a+b");
  // The values cover a whole number, a fraction, a text, Null and a variant that was never set.
  // The last two are different states and must not turn into each other on the way.
  struct {
    Variant Value;
    TAlphaColor Color;
    double DeltaAngle;
  } conditions[] = {{Variant(0), 0x80FF0000, 1e-9},
                    {Variant(12.5), 0xFF00FF00, 90},
                    {Variant(u"abc"), 0, -45},
                    {Variant::Null(), 0xFFFFFFFF, 0},
                    {Variant(), 0x01020304, 0}};
  for (const auto& c : conditions) {
    TZKConditionalShapePropertiesItem* item = shape.GetConditionalShapeProperties()->Add();
    item->SetValue(c.Value);
    item->SetAlphaColor(c.Color);
    item->SetDeltaAngle(c.DeltaAngle);
  }
  // The returned visualizer belongs to this document, so the document has to live as long as the
  // pointer is used.
  TCustomScrivane loaded;
  TZKReportColoredShapeVisualizer* s = StoreAndLoad(shape, loaded);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetId(), shape.GetId());
  EXPECT_EQ(s->GetShapeProperties()->GetShape(), zkrshStarInPolygon);
  EXPECT_EQ(s->GetShapeProperties()->GetPointCount(), 8);
  EXPECT_EQ(s->GetShapeProperties()->GetMiddlePercent(), -3);
  EXPECT_EQ(s->GetShapeProperties()->GetStartAngle(), 22.5);
  EXPECT_FALSE(s->GetGradient());
  EXPECT_FALSE(s->GetLineUsesFillColor());
  EXPECT_EQ(s->GetShapeScaleX(), 250);
  EXPECT_TRUE(s->GetAbsoluteValues());
  EXPECT_EQ(s->GetMaxSize(), -7);
  EXPECT_EQ(s->GetAlphaColor(), 0u);
  EXPECT_EQ(s->GetLineAlphaColor(), 0x7F00FF00u);
  EXPECT_EQ(s->GetHMargin(), 4);
  EXPECT_EQ(s->GetVAlign(), zkcva2Bottom);
  EXPECT_EQ(s->GetValueString(), u"=a+b");
  TZKConditionalShapePropertiesCollection* list = s->GetConditionalShapeProperties();
  // The items are read by index below, so a wrong count must stop the test.
  ASSERT_EQ(list->GetCount(), 5);
  // The type is compared as well, because a plain comparison could accept a zero of another type.
  EXPECT_TRUE(VarSameValueAndType(list->GetItem(0)->GetValue(), Variant(0)));
  EXPECT_EQ(list->GetItem(0)->GetAlphaColor(), 0x80FF0000u);
  EXPECT_EQ(list->GetItem(0)->GetDeltaAngle(), 0);  // too small to be stored
  EXPECT_EQ(list->GetItem(1)->GetValue(), Variant(12.5));
  EXPECT_EQ(list->GetItem(1)->GetAlphaColor(), 0xFF00FF00u);
  EXPECT_EQ(list->GetItem(1)->GetDeltaAngle(), 90);
  EXPECT_EQ(list->GetItem(2)->GetValue(), Variant(u"abc"));
  EXPECT_EQ(list->GetItem(2)->GetAlphaColor(), 0u);
  EXPECT_EQ(list->GetItem(2)->GetDeltaAngle(), -45);
  EXPECT_TRUE(VarIsNull(list->GetItem(3)->GetValue()));
  EXPECT_EQ(list->GetItem(3)->GetAlphaColor(), 0xFFFFFFFFu);
  EXPECT_TRUE(VarIsEmpty(list->GetItem(4)->GetValue()));
  EXPECT_EQ(list->GetItem(4)->GetAlphaColor(), 0x01020304u);
}

TEST_F(VisualizerShapeStorageTest, ACorrectedShapeScaleIsStored) {
  TZKReportColoredShapeVisualizer shape(nullptr);
  shape.SetShapeScaleX(0);
  TDrawRequest q;
  // Drawing writes the corrected scale back into the setting, so the 0 is gone before the shape is
  // stored. The shape repeater differs here: it corrects the scale just for the drawing.
  RecordDraw(shape, q, &Style);
  EXPECT_EQ(shape.GetShapeScaleX(), 1);
  TCustomScrivane loaded;
  TZKReportColoredShapeVisualizer* s = StoreAndLoad(shape, loaded);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetShapeScaleX(), 1);
}

TEST_F(VisualizerShapeStorageTest, AShapeRepeaterSurvivesARoundTrip) {
  TZKReportShapeRepeaterVisualizer rep(nullptr);
  rep.SetRowCount(2);
  // A column count below 0 draws nothing but is still a setting that has to come back.
  rep.SetColCount(-1);
  rep.SetDirection(zkrbdLeft);
  rep.SetSpacing(0);
  rep.SetPadding(6);
  rep.SetMaxShapeSize(12);
  rep.SetAlphaColorEmpty(0x20304050);
  rep.SetLineAlphaColorEmpty(0);
  rep.SetBackgroundAlphaColor(0x80FFFFFF);
  // Zero is a real value here, not a missing one: if it were left out, the default of 50000 would
  // come back.
  rep.SetOpacityEmpty(0);
  rep.SetBackgroundOpacity(99999);
  rep.GetShapeProperties()->SetShape(zkrshWoman2);
  rep.SetShapeScaleX(80);
  rep.SetGradient(false);
  rep.SetAlphaColor(0xFF00FF00);
  TCustomScrivane loaded;
  TZKReportShapeRepeaterVisualizer* r = StoreAndLoad(rep, loaded);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->GetRowCount(), 2);
  EXPECT_EQ(r->GetColCount(), -1);
  EXPECT_EQ(r->GetDirection(), zkrbdLeft);
  EXPECT_EQ(r->GetSpacing(), 0);
  EXPECT_EQ(r->GetPadding(), 6);
  EXPECT_EQ(r->GetMaxShapeSize(), 12);
  EXPECT_EQ(r->GetAlphaColorEmpty(), 0x20304050u);
  EXPECT_EQ(r->GetLineAlphaColorEmpty(), 0u);
  EXPECT_EQ(r->GetBackgroundAlphaColor(), 0x80FFFFFFu);
  EXPECT_EQ(r->GetOpacityEmpty(), 0);
  EXPECT_EQ(r->GetBackgroundOpacity(), 99999);
  EXPECT_EQ(r->GetShapeProperties()->GetShape(), zkrshWoman2);
  EXPECT_EQ(r->GetShapeScaleX(), 80);
  EXPECT_FALSE(r->GetGradient());
  EXPECT_EQ(r->GetAlphaColor(), 0xFF00FF00u);
  // The default yellow comes back without being stored.
  TZKReportShapeRepeaterVisualizer plain(nullptr);
  TCustomScrivane loaded2;
  TZKReportShapeRepeaterVisualizer* p = StoreAndLoad(plain, loaded2);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetAlphaColor(), 0xFFF8CF39u);
}

TEST_F(VisualizerShapeStorageTest, ASignalStrengthVisualizerSurvivesARoundTrip) {
  // The empty colours are stored only where they differ from this class's own defaults, no fill
  // and silver lines. Black lines and a silver fill are defaults of the repeater, so a comparison
  // with the wrong class would lose them. A colour of 0 where the default is not 0 has to be
  // stored too, as in the last row.
  struct {
    const char* Name;
    TAlphaColor ColorEmpty, LineColorEmpty;
  } colours[] = {{"defaults", 0, 0xFFC0C0C0},
                 {"black lines", 0, 0xFF000000},
                 {"silver fill", 0xFFC0C0C0, 0xFFC0C0C0},
                 {"translucent", 0x10203040, 0x7F000000},
                 {"no line", 0xFF0000FF, 0}};
  for (const auto& c : colours) {
    SCOPED_TRACE(c.Name);
    TZKReportSignalStrengthVisualizer sig(nullptr);
    sig.SetAlphaColorEmpty(c.ColorEmpty);
    sig.SetLineAlphaColorEmpty(c.LineColorEmpty);
    sig.SetPartsCount(9);
    sig.SetGradient(false);
    sig.SetSpacing(-2);
    sig.SetMaxSize(31);
    sig.SetLineUsesFillColor(false);
    sig.SetDisplayStyle(zkrsssBars);
    sig.SetOpacityEmpty(123);
    // A new document for each row keeps the loaded visualizers apart.
    TCustomScrivane loaded;
    TZKReportSignalStrengthVisualizer* s = StoreAndLoad(sig, loaded);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetAlphaColorEmpty(), c.ColorEmpty);
    EXPECT_EQ(s->GetLineAlphaColorEmpty(), c.LineColorEmpty);
    EXPECT_EQ(s->GetPartsCount(), 9);
    EXPECT_FALSE(s->GetGradient());
    EXPECT_EQ(s->GetSpacing(), -2);
    EXPECT_EQ(s->GetMaxSize(), 31);
    EXPECT_FALSE(s->GetLineUsesFillColor());
    EXPECT_EQ(s->GetDisplayStyle(), zkrsssBars);
    EXPECT_EQ(s->GetOpacityEmpty(), 123);
  }
}

TEST_F(VisualizerShapeStorageTest, CollectionCopiesKeepEveryClass) {
  auto* shape = Visualizers.Add<TZKReportColoredShapeVisualizer>();
  shape->GetConditionalShapeProperties()->Add()->SetValue(Variant(3));
  Visualizers.Add<TZKReportShapeRepeaterVisualizer>()->SetDirection(zkrbdUp);
  Visualizers.Add<TZKReportSignalStrengthVisualizer>()->SetDisplayStyle(zkrsssBars);
  TZKReportValueVisualizers copy(nullptr);
  // The copy has to make each item in the class of its source; items of one common class would
  // lose the settings read below. Unlike the values, the ids are kept only because this form of
  // Assign is used.
  copy.AssignWithId(&Visualizers);
  ASSERT_EQ(copy.GetCount(), 3);
  auto* s = ObjectAs<TZKReportColoredShapeVisualizer>(copy.GetItems(0));
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->GetConditionalShapeProperties()->GetCount(), 1);
  EXPECT_EQ(s->GetConditionalShapeProperties()->GetItem(0)->GetValue(), Variant(3));
  EXPECT_EQ(ObjectAs<TZKReportShapeRepeaterVisualizer>(copy.GetItems(1))->GetDirection(), zkrbdUp);
  EXPECT_EQ(ObjectAs<TZKReportSignalStrengthVisualizer>(copy.GetItems(2))->GetDisplayStyle(), zkrsssBars);
  EXPECT_EQ(copy.GetItems(0)->GetId(), shape->GetId());
}

TEST_F(VisualizerShapeStorageTest, BadStoredValuesRaiseTheReadError) {
  TZKReportColoredShapeVisualizer shape(nullptr);
  shape.GetShapeProperties()->SetShape(zkrshStar);
  TZKConditionalShapePropertiesItem* c = shape.GetConditionalShapeProperties()->Add();
  c->SetValue(Variant(5));
  // Default values are not stored, so each setting that is spoilt below must first be changed;
  // otherwise its name would not be in the text.
  c->SetDeltaAngle(2.5);
  TZKReportShapeRepeaterVisualizer rep(nullptr);
  rep.SetDirection(zkrbdDown);
  rep.SetRowCount(3);
  TZKReportSignalStrengthVisualizer sig(nullptr);
  sig.SetDisplayStyle(zkrsssBars);
  // Each replacement is as long as the text it replaces, so the lengths in front of the names stay
  // right and only the intended part is bad. Strings with control bytes are given with their
  // length. The literal for DeltaAngle is split because its D would otherwise be read as part of
  // the hexadecimal escape before it.
  struct {
    const char* Name;
    std::string Text;
    std::string From, To;
  } cases[] = {
      {"an unknown shape", SavedText(shape), "zkrshStar", "zkrshStax"},
      // The condition's threshold as a small integer: the tag becomes a set's.
      {"a threshold of no kind", SavedText(shape), std::string("\x05Value\x02", 7), std::string("\x05Value\x0B", 7)},
      {"a turn that is no number", SavedText(shape), std::string("\x0A" "DeltaAngle\x05", 12),
       std::string("\x0A" "DeltaAngle\x06", 12)},
      {"an unknown condition property", SavedText(shape), "DeltaAngle", "DeltaAngla"},
      {"an unknown filling order", SavedText(rep), "zkrbdDown", "zkrbdDowx"},
      {"a row count that is no number", SavedText(rep), std::string("\x08RowCount\x02", 10),
       std::string("\x08RowCount\x06", 10)},
      {"an unknown display style", SavedText(sig), "zkrsssBars", "zkrsssBarx"},
      {"an unknown shape class", SavedText(shape), "TZKReportColoredShapeVisualizer",
       "TZKReportColoredShapeVisualizex"},
      {"an unknown repeater class", SavedText(rep), "TZKReportShapeRepeaterVisualizer",
       "TZKReportShapeRepeaterVisualizex"},
      {"an unknown signal class", SavedText(sig), "TZKReportSignalStrengthVisualizer",
       "TZKReportSignalStrengthVisualizex"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text = c.Text;
    // Without this check a text that no longer contains the searched part would be loaded
    // unspoilt, and the failure would point to the wrong cause.
    ASSERT_TRUE(ReplaceStored(text, c.From, c.To));
    ExpectRefused(text);
  }
}

TEST(VisualizerRegistrationTest, AllSevenClassesAreRegisteredByName) {
  for (const char16_t* name : SevenClasses) {
    // Looking up a name gives the class itself, or null when it is not registered, so no object is
    // made here.
    TClass c = GetClass(name);
    ASSERT_NE(c, nullptr) << UTF8Encode(name);
    // A name that leads to a class outside the visualizers would pass the null check alone.
    EXPECT_TRUE(c->InheritsFrom(TZKReportCustomValueVisualizer::StaticClass()));
  }
  // The abstract classes and the conditions are never made by name.
  for (const char16_t* name : {u"TZKReportCustomValueVisualizer", u"TZKReportCustomShapeVisualizer",
                               u"TZKConditionalShapePropertiesItem", u"TZKConditionalShapePropertiesCollection"})
    EXPECT_EQ(GetClass(name), nullptr) << UTF8Encode(name);
}

TEST(VisualizerRegistrationTest, AStoredDocumentHoldingEachClassLoads) {
  TZKReportAreaSizeVisualizer area(nullptr);
  TZKReportBarVisualizer bar(nullptr);
  TZKReportColoredShapeVisualizer shape(nullptr);
  TZKReportShapeRepeaterVisualizer rep(nullptr);
  TZKReportPieVisualizer pie(nullptr);
  TZKReportGaugeVisualizer gauge(nullptr);
  TZKReportSignalStrengthVisualizer sig(nullptr);
  // Each visualizer has default settings and a document of its own, so a failure points to one
  // class.
  TCustomScrivane l1, l2, l3, l4, l5, l6, l7;
  EXPECT_NE(StoreAndLoad(area, l1), nullptr);
  EXPECT_NE(StoreAndLoad(bar, l2), nullptr);
  EXPECT_NE(StoreAndLoad(shape, l3), nullptr);
  EXPECT_NE(StoreAndLoad(rep, l4), nullptr);
  EXPECT_NE(StoreAndLoad(pie, l5), nullptr);
  EXPECT_NE(StoreAndLoad(gauge, l6), nullptr);
  EXPECT_NE(StoreAndLoad(sig, l7), nullptr);
}

TEST(VisualizerRegistrationTest, ShutDownForgetsTheClassesAndStartUpBringsThemBack) {
  TZKReportPieVisualizer pie(nullptr);
  pie.SetPartsCount(3);
  // The text is saved while the classes are still registered, so that the later refusal comes from
  // loading alone.
  const std::string text = SavedText(pie);
  fmxZKReportValueVisualizer_Finalize();
  // The destructor registers the classes again even when an ASSERT leaves the test early;
  // otherwise later tests in the same program would not find them. When the test runs to its end,
  // this is one more start, which changes nothing.
  struct TRestart {
    ~TRestart() { fmxZKReportValueVisualizer_Initialize(); }
  } restart;
  for (const char16_t* name : SevenClasses) EXPECT_EQ(GetClass(name), nullptr) << UTF8Encode(name);
  // The text is valid, as the last part of the test shows; it is refused here because its class
  // name is unknown.
  ExpectRefused(text);
  fmxZKReportValueVisualizer_Finalize();  // a second stop changes nothing

  fmxZKReportValueVisualizer_Initialize();
  fmxZKReportValueVisualizer_Initialize();  // a second start changes nothing
  for (const char16_t* name : SevenClasses) EXPECT_NE(GetClass(name), nullptr) << UTF8Encode(name);
  TCustomScrivane loaded;
  // The very text that was refused loads once the classes are back.
  EXPECT_EQ(LoadText(text, loaded), "");
  ASSERT_EQ(loaded.GetZKData()->GetItemCount(), 1);
  // The document holds one report table, and the pie sits in that table's list of background
  // visualizers. Each step is asserted because the next one uses its pointer or index.
  auto* table = ObjectAs<TZKReportTableItemInfo>(loaded.GetZKData()->GetItem(0));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetBackgroundVisualizers()->GetCount(), 1);
  auto* back = ObjectAs<TZKReportPieVisualizer>(table->GetBackgroundVisualizers()->GetItems(0));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetPartsCount(), 3);
}
