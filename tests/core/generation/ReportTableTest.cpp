// Report tables: the item and its cells, storage (property streams and the
// native format), editing with undo, copies and registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "ReportTableTestUtil.h"
#include "rtl/SysUtils.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zk::test;

namespace {

// An object attached to a variable line, counting how many are alive.
class TCounted : public TObject {
 public:
  // The counter is kept by reference, so the int passed in must outlive each object. A test
  // therefore declares its counter before any list that owns such objects.
  explicit TCounted(int& Alive) : FAlive(Alive) { ++FAlive; }
  ~TCounted() override { --FAlive; }

 private:
  int& FAlive;
};

// A null list gives an empty vector. The result of GetScriptNoCreate can then be compared
// directly, without a check for a script that was never created.
std::vector<UnicodeString> Lines(const TStrings* S) { return S ? S->ToStringArray() : std::vector<UnicodeString>{}; }

// The names stored for a table's own settings (the base table's are left out).
std::vector<std::string> ReportNames(TZKReportTableItemInfo& T) {
  // These are the top-level names that ReportNames lets through. A further stored setting of the
  // report table stays invisible to the storage tests until its name is added here.
  static const std::vector<std::string> own = {"RowGenerationRules", "Variables", "BackgroundColorChangers",
                                               "CrossTabulation", "QueriesVisible", "Processed",
                                               "BackgroundVisualizersProp"};
  std::vector<std::string> out;
  // Walks the stored names in the order they were written. The names of nested properties shrink
  // to their owner's name, and a repeated owner is kept once, at its first appearance, so tests
  // can compare the result with an ordered list.
  for (const std::string& n : BlockNames(WriteBlock(T))) {
    // A dotted name such as "CrossTabulation.X" becomes "CrossTabulation". Without a dot, find
    // returns npos and substr keeps the whole name.
    const std::string head = n.substr(0, n.find('.'));
    if (std::find(own.begin(), own.end(), head) != own.end() && std::find(out.begin(), out.end(), head) == out.end())
      out.push_back(head);
  }
  return out;
}

// Base fixture with a table of 3 rows and 4 columns that belongs to no document. The member
// initialiser builds the table when the fixture is constructed, so it already exists when SetUp
// runs.
class ReportTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Stored visualizers are recreated from their class names, so the test classes have to be
    // registered before any test reads a block back.
    RegisterTestVisualizers();
    // The fixed seed gives each test the same random sequence on every run.
    RandSeed(4242);
  }
  std::unique_ptr<TZKReportTableItemInfo> Table = TZKReportTableItemInfo::CreateEx(3, 4, nullptr);
};

// An editor holding a paragraph and a report table (item 1).
class ReportTableEditorTest : public ReportTableTest {
 protected:
  // Hides the base SetUp, so it has to call it first: without that the visualizer classes would
  // not be registered here. It then fills the document with the paragraph as item 0 and the table
  // as item 1.
  void SetUp() override {
    ReportTableTest::SetUp();
    Editor.GetZKData()->AddNLW(u"Title", 0, 0);
    auto t = TZKReportTableItemInfo::CreateEx(3, 3, Editor.GetZKData());
    // The raw pointer is taken before the move, because t is empty once AddItem has received the
    // table.
    T = t.get();
    Editor.GetZKData()->AddItem(u"", std::move(t));
    // Forgets whatever filling the document recorded. The tests that expect CanUndo to be false,
    // or that undo until nothing is left, count only their own edits.
    Editor.ClearUndo();
  }
  // Returns the type of the newest undo group, or zkutNone when the list is empty. The check on
  // the count keeps GetGroup from being asked for index -1.
  TZKUndoType LastUndoType() const {
    const TZKUndoList& u = Editor.GetEditZKData()->GetUndoSteps();
    return u.GetGroupCount() ? u.GetGroup(u.GetGroupCount() - 1).UndoType : zkutNone;
  }
  TCustomScrivaneEdit Editor;
  // Points into the editor's document and does not own the table. It dangles as soon as item 1 is
  // deleted, so a test that removes the table must not use it afterwards.
  TZKReportTableItemInfo* T = nullptr;
};

}  // namespace

// ---- the model -------------------------------------------------------------------------------

TEST_F(ReportTableTest, ANewTableIsItemTypeMinus61WithEmptySettings) {
  EXPECT_EQ(Table->GetStyleNo(), -61);
  EXPECT_EQ(Table->GetRowGenerationRules()->GetCount(), 0);
  EXPECT_EQ(Table->GetVariables()->GetCount(), 0);
  EXPECT_TRUE(Table->GetVariables()->GetOwnsObjects());
  EXPECT_EQ(Table->GetBackgroundVisualizers()->GetCount(), 0);
  EXPECT_EQ(Table->GetBackgroundColorChangers()->GetCount(), 0);
  // This check has to stand before the next one: GetCrossTabulation creates the settings on first
  // use, while the NoCreate variant only reports what is there.
  EXPECT_EQ(Table->GetCrossTabulationNoCreate(), nullptr);
  EXPECT_NE(Table->GetCrossTabulation(), nullptr);
  EXPECT_EQ(Table->GetCrossTabulation()->GetTable(), Table.get());
  EXPECT_FALSE(Table->GetProcessed());
  EXPECT_FALSE(Table->GetQueriesVisible());
  EXPECT_EQ(Table->GetBackgroundColorChangers()->GetTable(), Table.get());
}

TEST_F(ReportTableTest, CellsAreReportCellsWithTheirDefaults) {
  TZKReportTableCellData* c = Table->GetReportCells(1, 2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetReportTable(), Table.get());
  EXPECT_EQ(c->GetVisualizerId(), -1);
  EXPECT_EQ(c->GetColorChangerId(), -1);
  EXPECT_EQ(c->GetHighlightAlphaColor(), 0xFF89C541u);
  EXPECT_TRUE(c->GetValue().IsEmpty());
  // Index -1 asks for the visualizer the cell itself refers to, while 0 and up address the table's
  // list. The cell's identifier is -1 here and the list is empty, so the answer is null.
  EXPECT_EQ(c->GetVisualizer(-1), nullptr);
  EXPECT_EQ(c->GetColorChanger(), nullptr);
  // Merges two columns and one row from the top left cell, which covers the cell at row 0, column
  // 1. A covered cell is reported as null, whereas a position outside the table raises EListError.
  ASSERT_TRUE(Table->MergeCells(0, 0, 2, 1, false));
  EXPECT_EQ(Table->GetReportCells(0, 1), nullptr);
  EXPECT_THROW(Table->GetReportCells(5, 0), EListError);
  EXPECT_TRUE(Table->GetFormattingInfo()->Is<TZKReportTableItemFormattingInfo>());
}

TEST_F(ReportTableTest, CellsFindTheirDecorationsByIdentifier) {
  auto* box = Table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  auto* dot = Table->GetBackgroundVisualizers()->Add<TTestDotVisualizer>();
  TZKReportColorChangerItem* scale = Table->GetBackgroundColorChangers()->Add();
  TZKReportTableCellData* c = Table->GetReportCells(0, 0);
  // A cell refers to its decorations by identifier, not by position. Moving entries within the
  // table's list therefore does not need a change to the cells.
  c->SetVisualizerId(dot->GetId());
  c->SetColorChangerId(scale->GetId());
  // The dot was added after the box, so its identifier resolves to position 1 in the list.
  EXPECT_EQ(c->GetVisualizerIndex(), 1);
  EXPECT_EQ(c->GetVisualizer(-1), dot);
  EXPECT_EQ(c->GetVisualizer(0), box);
  // The list holds two entries, so 2 is the first index past its end. An explicit index out of
  // range raises an error, unlike an identifier that matches nothing.
  EXPECT_THROW(c->GetVisualizer(2), EListError);
  EXPECT_EQ(c->GetColorChangerIndex(), 0);
  EXPECT_EQ(c->GetColorChanger(), scale);
  // Searches upwards from 1 for an identifier that neither visualizer has. With identifiers 1 and
  // 2, for example, the loop would stop at 3.
  TZKValueVisualizerId unknown = 1;
  while (unknown == box->GetId() || unknown == dot->GetId()) ++unknown;
  c->SetVisualizerId(unknown);
  // An identifier with no match counts as no visualizer and raises nothing. Cells may thus keep an
  // identifier while its visualizer is gone, which undo relies on.
  EXPECT_EQ(c->GetVisualizer(-1), nullptr);
}

TEST_F(ReportTableTest, VizualizerSizesAreIndexChecked) {
  auto* f = static_cast<TZKReportTableItemFormattingInfo*>(Table->GetFormattingInfo());
  // The array is filled directly with two entries, so indices 0 and 1 are valid. The setter does
  // not grow it: writing to index 2 raises EListError just as reading does.
  f->VizualizerSizes.assign(2, TSizeF(1, 2));
  f->SetVizualizerSize(1, TSizeF(5, 6));
  EXPECT_EQ(f->GetVizualizerSize(1), TSizeF(5, 6));
  EXPECT_THROW(f->GetVizualizerSize(2), EListError);
  EXPECT_THROW(f->GetVizualizerSize(-1), EListError);
  EXPECT_THROW(f->SetVizualizerSize(2, TSizeF()), EListError);
}

TEST_F(ReportTableTest, CellAttributesAndReset) {
  TZKReportTableCellData* a = Table->GetReportCells(0, 0);
  a->SetDataQuery(u"lines");
  a->SetName(u"total");
  a->SetVisualizerId(5);
  a->SetColorChangerId(6);
  a->SetHighlightAlphaColor(0x11111111);
  a->SetValue(Variant(3));
  a->SetColorValue(Variant(4));
  TZKReportTableCellData* b = Table->GetReportCells(0, 1);
  // Copies the settings of one cell to another, the name included. DoAssignCellAttributes, tested
  // further down, leaves the target's name alone.
  b->AssignAttributesFrom(a, false, 1, 1);
  EXPECT_EQ(b->GetDataQuery(), u"lines");
  EXPECT_EQ(b->GetName(), u"total");
  EXPECT_EQ(b->GetVisualizerId(), 5);
  EXPECT_EQ(b->GetColorChangerId(), 6);
  EXPECT_EQ(b->GetHighlightAlphaColor(), 0x11111111u);
  // The two values are content rather than attributes, so they stay behind: b remains empty
  // although a holds 3 and 4.
  EXPECT_TRUE(b->GetValue().IsEmpty());
  EXPECT_TRUE(b->GetColorValue().IsEmpty());
  // Brings the identifiers and the highlight colour back to their defaults. The data query is not
  // part of the reset, as the test of independent settings below shows.
  b->ResetProperties();
  EXPECT_EQ(b->GetVisualizerId(), -1);
  EXPECT_EQ(b->GetColorChangerId(), -1);
  EXPECT_EQ(b->GetHighlightAlphaColor(), 0xFF89C541u);
}

TEST_F(ReportTableTest, CellValuesKeepEmptyNullAndOtherValuesApart) {
  TZKReportTableCellData* c = Table->GetReportCells(0, 0);
  EXPECT_TRUE(c->GetValue().IsEmpty());
  EXPECT_TRUE(c->GetColorValue().IsEmpty());
  // Null is a value in its own right: the cell now reports IsNull and no longer IsEmpty. The
  // colour value is stored apart from it and stays empty.
  c->SetValue(Variant::Null());
  EXPECT_TRUE(c->GetValue().IsNull());
  EXPECT_TRUE(c->GetColorValue().IsEmpty());
  // Settings made afterwards keep the values.
  c->SetName(u"n");
  c->SetColorValue(Variant(1.5));
  EXPECT_TRUE(c->GetValue().IsNull());
  EXPECT_DOUBLE_EQ(c->GetColorValue().AsDouble(), 1.5);
  EXPECT_EQ(c->GetName(), u"n");
  // Assigning an empty Variant is the way to take a value away again, including a Null that was
  // set before.
  c->SetValue(Variant());
  EXPECT_TRUE(c->GetValue().IsEmpty());
  // A whole copy takes both values, whatever the cell held before.
  TZKReportTableCellData* d = Table->GetReportCells(0, 1);
  // The target starts with a Null colour value to show that Assign replaces it with 1.5 and does
  // not merge the two cells.
  d->SetColorValue(Variant::Null());
  d->Assign(c);
  EXPECT_TRUE(d->GetValue().IsEmpty());
  EXPECT_DOUBLE_EQ(d->GetColorValue().AsDouble(), 1.5);
  TZKReportTableCellData* e = Table->GetReportCells(1, 0);
  c->SetValue(Variant::Null());
  c->SetColorValue(Variant::Null());
  // The same check the other way round: the 2 held by the target has to give way to the source's
  // Null, so a Null in the source must not be skipped as if it were nothing.
  e->SetValue(Variant(2));
  e->Assign(c);
  EXPECT_TRUE(e->GetValue().IsNull());
  EXPECT_TRUE(e->GetColorValue().IsNull());
}

// The report settings of a cell share the block of its base settings
// (colour, spans): changing or resetting one kind leaves the other as it was.
TEST_F(ReportTableTest, ReportSettingsAndBaseSettingsOfACellAreIndependent) {
  TZKReportTableCellData* c = Table->GetReportCells(0, 0);
  c->SetValue(Variant::Null());
  c->SetColor(0xFF112233);
  c->SetBorderColor(0xFF000001);
  EXPECT_TRUE(c->GetValue().IsNull());
  // Resets the colour to 0 and leaves the value alone. The Null has to survive both the creation
  // of the base settings and their removal.
  c->ResetProperties();
  EXPECT_EQ(c->GetColor(), 0u);
  EXPECT_TRUE(c->GetValue().IsNull());
  c->SetDataQuery(u"lines");
  c->SetHighlightAlphaColor(0x22334455);
  c->SetColor(0xFF445566);
  c->SetHint(u"h");
  EXPECT_TRUE(c->GetValue().IsNull());
  EXPECT_TRUE(c->GetColorValue().IsEmpty());
  // By now both kinds of settings hold something. The reset clears colour, hint and highlight
  // colour, but the data query and the Null value stay.
  c->ResetProperties();
  EXPECT_EQ(c->GetColor(), 0u);
  EXPECT_EQ(c->GetHint(), u"");
  EXPECT_EQ(c->GetDataQuery(), u"lines");
  EXPECT_EQ(c->GetHighlightAlphaColor(), TZKReportTableCellData::DefaultHighlightColor);
  EXPECT_TRUE(c->GetValue().IsNull());
  // Merging moves spans into the settings; the report settings stay.
  ASSERT_TRUE(Table->MergeCells(0, 0, 2, 1, false));
  EXPECT_EQ(c->GetColSpan(), 2);
  EXPECT_EQ(c->GetDataQuery(), u"lines");
  // Spans belong to the structure of the table and not to the look of the cell, so a reset must
  // keep the 2. Clearing it would disagree with the cell that the merge removed.
  c->ResetProperties();
  EXPECT_EQ(c->GetColSpan(), 2);
  EXPECT_EQ(c->GetDataQuery(), u"lines");
  // A cell copied from one with report settings only gets them, and no colour.
  TZKReportTableCellData* d = Table->GetReportCells(1, 0);
  // The source spans two columns, but the target keeps its span of 1: copying attributes does not
  // copy the merge.
  d->AssignAttributesFrom(c, true, 1, 1);
  EXPECT_EQ(d->GetDataQuery(), u"lines");
  EXPECT_EQ(d->GetColor(), 0u);
  EXPECT_EQ(d->GetColSpan(), 1);
}

TEST_F(ReportTableTest, PlainSettersCopyAndIgnoreTheTablesOwnObjects) {
  // A collection can be built without a table. Its items get their table when they are copied into
  // one, which the check of GetTable below confirms.
  TZKRowGenerationRules rules(nullptr);
  rules.Add()->SetDataQuery(u"a");
  Table->AssignRowGenerationRules(&rules);
  ASSERT_EQ(Table->GetRowGenerationRules()->GetCount(), 1);
  EXPECT_EQ(Table->GetRowGenerationRules()->GetItems(0)->GetTable(), Table.get());

  Table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  Table->GetBackgroundColorChangers()->Add();
  Table->GetVariables()->Add(u"x=1");
  Table->GetCrossTabulation()->GetLevels()->Add();
  // From here each setter receives the very object it would fill. A setter that cleared its target
  // first would empty the source as well, and the counts below would drop from 1 to 0.
  Table->AssignRowGenerationRules(Table->GetRowGenerationRules());
  Table->AssignBackgroundVisualizers(Table->GetBackgroundVisualizers());
  Table->AssignBackgroundColorChangers(Table->GetBackgroundColorChangers());
  Table->AssignVariables(Table->GetVariables());
  Table->AssignCrossTabulation(Table->GetCrossTabulation());
  EXPECT_EQ(Table->GetRowGenerationRules()->GetCount(), 1);
  EXPECT_EQ(Table->GetBackgroundVisualizers()->GetCount(), 1);
  EXPECT_EQ(Table->GetBackgroundColorChangers()->GetCount(), 1);
  EXPECT_EQ(Table->GetVariables()->GetCount(), 1);
  EXPECT_EQ(Table->GetCrossTabulation()->GetLevels()->GetCount(), 1);

  // Null removes the cross-tabulation settings altogether. Only the NoCreate getter can show this,
  // because GetCrossTabulation would create them anew.
  Table->AssignCrossTabulation(nullptr);
  EXPECT_EQ(Table->GetCrossTabulationNoCreate(), nullptr);
}

TEST_F(ReportTableTest, PlainDecorationSettersDoNotCopyIdentifiers) {
  TZKReportColorChangers scales(nullptr);
  const TZKValueVisualizerId id = scales.Add()->GetId();
  Table->AssignBackgroundColorChangers(&scales);
  ASSERT_EQ(Table->GetBackgroundColorChangers()->GetCount(), 1);
  // The plain setter gives the copied scale an identifier of its own. Cells that refer to the
  // source's identifier will not find the copy; the undoable setter tested further down does keep
  // identifiers.
  EXPECT_NE(Table->GetBackgroundColorChangers()->GetItems(0)->GetId(), id);
}

TEST_F(ReportTableTest, TheVariablesSetterCopiesLinesOnly) {
  int alive = 0;
  // The argument makes this list own its objects, and the table's variable list owns its objects
  // too. Each counted object must therefore sit in exactly one of them, or it would be freed
  // twice.
  TStringList source(true);
  source.AddObject(u"a=1", new TCounted(alive));
  Table->GetVariables()->AddObject(u"old=0", new TCounted(alive));
  EXPECT_EQ(alive, 2);
  // Replacing the lines clears the table's owning list and so frees its old object. The count goes
  // from 2 to 1.
  Table->AssignVariables(&source);
  EXPECT_EQ(alive, 1);  // the table's old object was freed, the source keeps its own
  EXPECT_EQ(Lines(Table->GetVariables()), std::vector<UnicodeString>{u"a=1"});
  // The object is not shared with the source: the line arrives with a null object.
  EXPECT_EQ(Table->GetVariables()->GetObjects(0), nullptr);
  EXPECT_NE(source.GetObjects(0), nullptr);
}

TEST_F(ReportTableTest, AssignPropertiesCopiesSettingsButNotDecorations) {
  auto src = TZKReportTableItemInfo::CreateEx(1, 1, nullptr);
  src->GetRowGenerationRules()->Add()->SetDataQuery(u"q");
  src->GetVariables()->Add(u"v=2");
  src->GetCrossTabulation()->SetTextForEmptyCells(u"none");
  src->SetQueriesVisible(true);
  src->SetProcessed(true);
  src->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  src->SetCellBorderWidth(7);
  // The target has a scale and no visualizer, the source the reverse. After the call both lists
  // must be as they were before, so neither copying nor clearing would go unnoticed.
  Table->GetBackgroundColorChangers()->Add();
  Table->AssignProperties(src.get());
  EXPECT_EQ(Table->GetRowGenerationRules()->GetItems(0)->GetDataQuery(), u"q");
  EXPECT_EQ(Lines(Table->GetVariables()), std::vector<UnicodeString>{u"v=2"});
  EXPECT_EQ(Table->GetCrossTabulation()->GetTextForEmptyCells(), u"none");
  EXPECT_TRUE(Table->GetQueriesVisible());
  EXPECT_TRUE(Table->GetProcessed());
  // A setting of the base table class is copied along with the report settings.
  EXPECT_EQ(Table->GetCellBorderWidth(), 7);
  EXPECT_EQ(Table->GetBackgroundVisualizers()->GetCount(), 0);
  EXPECT_EQ(Table->GetBackgroundColorChangers()->GetCount(), 1);
}

TEST_F(ReportTableTest, AWholeCopyKeepsDecorationsAndCellValues) {
  auto* box = Table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  TZKReportTableCellData* c = Table->GetReportCells(1, 1);
  c->SetVisualizerId(box->GetId());
  c->SetValue(Variant(42));
  std::unique_ptr<TCustomZKItemInfo> copy = Table->Clone();
  auto* t = ObjectAs<TZKReportTableItemInfo>(copy.get());
  ASSERT_NE(t, nullptr);
  TZKReportTableCellData* cc = t->GetReportCells(1, 1);
  // The lookup succeeds only if the identifier in the copied cell still matches one in the copied
  // list. This is where a whole copy differs from the plain decoration setter, which hands out new
  // identifiers.
  EXPECT_NE(cc->GetVisualizer(-1), nullptr);
  EXPECT_TRUE(cc->GetVisualizer(-1)->Is<TTestBoxVisualizer>());
  EXPECT_EQ(cc->GetValue(), Variant(42));
}

TEST_F(ReportTableTest, ConvertingUnitsConvertsTheVisualizers) {
  auto* box = Table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  box->SetHMargin(3);
  TZKStyle style;
  Table->ConvertToDifferentUnits(&style, zkstuPixels, zkstuTwips, true);
  // At 96 pixels and 1440 twips to the inch, one pixel is 15 twips, so a margin of 3 becomes 45.
  // The table has to pass the conversion on to each visualizer in its list.
  EXPECT_EQ(box->GetHMargin(), 45);
}

// Uses plain TEST without the fixture, so the item type and the classes have to be registered
// without any call to SetUp.
TEST(ReportTableRegistration, ItemTypeMinus61MakesReportTables) {
  EXPECT_EQ(GetScrivaneItemClass(-61), TZKReportTableItemInfo::StaticClass());
  std::unique_ptr<TCustomZKItemInfo> item = CreateScrivaneItem(-61, nullptr);
  EXPECT_TRUE(item && item->Is<TZKReportTableItemInfo>());
  EXPECT_NE(GetClass(u"TZKReportColorChangerItem"), nullptr);
  EXPECT_NE(GetClass(u"TZKRowGenerationRule"), nullptr);
}

// ---- storage ------------------------------------------------------------------------------------------

TEST_F(ReportTableTest, ANewTableStoresOnlyItsCrossTabulationSettings) {
  EXPECT_EQ(ReportNames(*Table), std::vector<std::string>{"CrossTabulation"});
  EXPECT_NE(Table->GetCrossTabulationNoCreate(), nullptr);  // writing created them
  auto back = TZKReportTableItemInfo::CreateEx(3, 4, nullptr);
  // Writes one table and reads the block into a second one of the same size.
  ReadBlock(WriteBlock(*Table), *back);
  EXPECT_EQ(back->GetCrossTabulation()->GetMaxColCount(), 1000);
  EXPECT_EQ(back->GetCrossTabulation()->GetLevels()->GetCount(), 0);
}

TEST_F(ReportTableTest, TheSuppressionStateStoresNoReportSettings) {
  Table->GetRowGenerationRules()->Add();
  Table->GetVariables()->Add(u"a=1");
  Table->GetBackgroundColorChangers()->Add();
  Table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  Table->SetProcessed(true);
  EXPECT_EQ(ReportNames(*Table),
            (std::vector<std::string>{"RowGenerationRules", "Variables", "BackgroundColorChangers", "CrossTabulation",
                                      "Processed", "BackgroundVisualizersProp"}));
  // With this flag the five collections drop out of the block, while the simple property Processed
  // is still written. QueriesVisible is missing in both lists because it was never changed from
  // its default.
  Table->SetStateFlag(zktsNoStoreSettings, true);
  EXPECT_EQ(ReportNames(*Table), std::vector<std::string>{"Processed"});
}

TEST_F(ReportTableTest, EverySettingSurvivesAPropertyStreamRoundTrip) {
  TZKRowGenerationRule* r = Table->GetRowGenerationRules()->Add();
  r->SetFirstRow(1);
  r->SetDataQuery(u"orders");
  r->GetScript(zkrsOnEnd)->Add(u"done := 1");
  TZKRowGenerationNestedRule* n = r->GetSubRules()->Add();
  n->SetDataQuery(u"lines");
  n->SetSkipRightColCount(1);
  Table->GetVariables()->Add(u"total=0");
  Table->GetVariables()->Add(u"name=x y");
  TZKReportColorChangerItem* scale = Table->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"amount");
  // The top byte holds the opacity, here 0x80. It is checked separately after reading, since an
  // alpha that got lost would not show in the colour alone.
  scale->SetAlphaColorEnd(0x80FF0000);
  TZKCrossTab* ct = Table->GetCrossTabulation();
  ct->SetColumn(2);
  ct->GetLevels()->Add()->SetFieldName(u"region");
  auto* box = Table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  box->SetName(u"b");
  auto* dot = Table->GetBackgroundVisualizers()->Add<TTestDotVisualizer>();
  dot->SetRadius(9);
  // Three different visualizer classes in one list make sure that each entry is recreated with its
  // own class and at its own position.
  auto* line = Table->GetBackgroundVisualizers()->Add<TTestLineVisualizer>();
  line->SetMaxValue(Variant(5));
  Table->SetQueriesVisible(true);
  Table->SetProcessed(true);

  // The block is kept until the end of the test, where the table read back has to write the same
  // bytes again. That comparison covers settings without a check of their own.
  const TBytes bytes = WriteBlock(*Table);
  auto back = TZKReportTableItemInfo::CreateEx(3, 4, nullptr);
  ReadBlock(bytes, *back);
  ASSERT_EQ(back->GetRowGenerationRules()->GetCount(), 1);
  TZKRowGenerationRule* br = back->GetRowGenerationRules()->GetItems(0);
  EXPECT_EQ(br->GetTable(), back.get());
  EXPECT_EQ(br->GetFirstRow(), 1);
  EXPECT_EQ(br->GetDataQuery(), u"orders");
  EXPECT_EQ(br->GetSubRules()->GetItems(0)->GetDataQuery(), u"lines");
  EXPECT_EQ(Lines(br->GetScriptNoCreate(zkrsOnEnd)), std::vector<UnicodeString>{u"done := 1"});
  ASSERT_EQ(br->GetSubRules()->GetCount(), 1);
  EXPECT_EQ(br->GetSubRules()->GetItems(0)->GetSkipRightColCount(), 1);
  EXPECT_EQ(Lines(back->GetVariables()), (std::vector<UnicodeString>{u"total=0", u"name=x y"}));
  ASSERT_EQ(back->GetBackgroundColorChangers()->GetCount(), 1);
  EXPECT_EQ(back->GetBackgroundColorChangers()->GetItems(0)->GetValueString(), u"amount");
  // The identifier is stored with the scale. If reading gave out a new one, cells that refer to
  // the scale would lose it.
  EXPECT_EQ(back->GetBackgroundColorChangers()->GetItems(0)->GetId(), scale->GetId());
  EXPECT_EQ(TAlphaColorRec::A(back->GetBackgroundColorChangers()->GetItems(0)->GetAlphaColorEnd()), 0x80);
  EXPECT_EQ(back->GetCrossTabulation()->GetColumn(), 2);
  EXPECT_EQ(back->GetCrossTabulation()->GetLevels()->GetItems(0)->GetFieldName(), u"region");
  TZKReportValueVisualizers* bv = back->GetBackgroundVisualizers();
  ASSERT_EQ(bv->GetCount(), 3);
  EXPECT_TRUE(bv->GetItems(0)->Is<TTestBoxVisualizer>());
  EXPECT_TRUE(bv->GetItems(1)->Is<TTestDotVisualizer>());
  EXPECT_TRUE(bv->GetItems(2)->Is<TTestLineVisualizer>());
  EXPECT_EQ(bv->GetItems(0)->GetName(), u"b");
  EXPECT_EQ(static_cast<TTestDotVisualizer*>(bv->GetItems(1))->GetRadius(), 9);
  EXPECT_EQ(bv->GetItems(2)->GetMaxValue(), Variant(5));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(bv->GetItems(i)->GetId(), Table->GetBackgroundVisualizers()->GetItems(i)->GetId());
  EXPECT_TRUE(back->GetQueriesVisible());
  EXPECT_TRUE(back->GetProcessed());
  // Nothing stored is lost: the copy writes the same block.
  EXPECT_EQ(WriteBlock(*back), bytes);
}

TEST_F(ReportTableTest, CellSettingsSurviveARoundTrip) {
  TZKReportTableCellData* c = Table->GetReportCells(0, 0);
  // The block of an untouched cell comes first, to show that values equal to their default are not
  // written.
  const std::vector<std::string> defaults = BlockNames(WriteBlock(*c));
  EXPECT_FALSE(HasName(defaults, "HighlightColor"));
  EXPECT_FALSE(HasName(defaults, "HighlightColorOpacity"));
  EXPECT_FALSE(HasName(defaults, "Value"));
  c->SetDataQuery(u"q");
  c->SetName(u"cell");
  c->SetValue(Variant(2.5));
  c->SetColorValue(Variant(9));
  c->SetVisualizerId(11);
  c->SetColorChangerId(12);
  // The highlight colour is stored as two properties, one for the colour and one for the opacity.
  // The combined name must not appear in the block.
  c->SetHighlightAlphaColor(0x80102030);
  const std::vector<std::string> names = BlockNames(WriteBlock(*c));
  for (const char* n : {"DataQuery", "Name", "VisualizerId", "ColorChangerId", "Value", "HighlightColor",
                        "HighlightColorOpacity"})
    EXPECT_TRUE(HasName(names, n)) << n;
  // The colour value is not stored at all, so the cell read back has an empty one although the
  // source holds 9.
  EXPECT_FALSE(HasName(names, "ColorValue"));
  EXPECT_FALSE(HasName(names, "HighlightAlphaColor"));
  TZKReportTableCellData* d = Table->GetReportCells(2, 3);
  const TBytes bytes = WriteBlock(*c);
  ReadBlock(bytes, *d);
  EXPECT_EQ(d->GetDataQuery(), u"q");
  EXPECT_EQ(d->GetName(), u"cell");
  EXPECT_EQ(d->GetValue(), Variant(2.5));
  EXPECT_TRUE(d->GetColorValue().IsEmpty());
  EXPECT_EQ(d->GetVisualizerId(), 11);
  EXPECT_EQ(d->GetColorChangerId(), 12);
  // 0x80 is 128 and has to come back exactly after its detour through the stored opacity. The mask
  // on the following check leaves only the colour bytes 0x102030.
  EXPECT_EQ(TAlphaColorRec::A(d->GetHighlightAlphaColor()), 128);
  EXPECT_EQ(d->GetHighlightAlphaColor() & 0xFFFFFF, 0x102030u);
  EXPECT_EQ(WriteBlock(*d), bytes);
}

TEST_F(ReportTableTest, AMalformedVisualizerEntryRaisesAReadError) {
  // A block holding "BackgroundVisualizersProp" with a value that is no collection.
  TMemoryStream s;
  {
    // The inner scope destroys the writer before the stream is read, so nothing it may still be
    // buffering is missing from the bytes.
    TWriter w(s);
    w.WritePropName(u"BackgroundVisualizersProp");
    // The property expects a collection, but the value written here is an integer. The reader has
    // to notice this from the type of the value.
    w.WriteInteger(5);
    w.WriteListEnd();
  }
  const TBytes bytes = StreamBytes(s);
  try {
    ReadBlock(bytes, *Table);
    // FAIL leaves the test at once. It is reached only when reading accepted the block without an
    // error.
    FAIL() << "no error";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), u"Invalid property value");
  }
}

TEST_F(ReportTableTest, AStoredVisualizerOfAnUnknownClassRaisesAReadError) {
  Table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  TBytes bytes = WriteBlock(*Table);
  const std::string name = "TTestBoxVisualizer";
  // The class name stands in the block as plain characters, so it can be found by a byte search.
  // Counting from 0, position 5 is the "B". Changing it to "X" keeps the length, so the block
  // stays well formed and only the class lookup can fail.
  auto it = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(it, bytes.end());
  *(it + 5) = 'X';  // TTestXoxVisualizer
  auto back = TZKReportTableItemInfo::CreateEx(3, 4, nullptr);
  try {
    ReadBlock(bytes, *back);
    FAIL() << "no error";
  } catch (const EReadError& E) {
    EXPECT_EQ(E.Message(), u"Class TTestXoxVisualizer not found");
  }
}

TEST_F(ReportTableTest, AStoredVisualizerWithoutItsClassRaisesAReadError) {
  // A collection item stored without a class name would be the abstract base.
  TMemoryStream s;
  {
    TWriter w(s);
    w.WritePropName(u"BackgroundVisualizersProp");
    // Starts a collection by hand. The list that follows opens an item directly, without the class
    // name that a stored visualizer carries.
    w.WriteValue(vaCollection);
    w.WriteListBegin();
    w.WriteListEnd();  // the item's empty properties block
    w.WriteListEnd();  // the end of the collection
    w.WriteListEnd();  // the end of the table's block
  }
  // Without a name the reader cannot tell which class to create. It has to report this as a read
  // error and not try to create the abstract base.
  EXPECT_THROW(ReadBlock(StreamBytes(s), *Table), EReadError);
}

TEST_F(ReportTableTest, TruncatedStoredTablesRaiseReadErrors) {
  Table->GetRowGenerationRules()->Add()->SetDataQuery(u"q");
  Table->GetBackgroundVisualizers()->Add<TTestDotVisualizer>();
  Table->GetBackgroundColorChangers()->Add();
  const TBytes good = WriteBlock(*Table);
  // Tries each cut from the empty block to one byte short of the whole. None of them may pass as a
  // complete table, and the length is printed when one does.
  for (size_t n = 0; n < good.size(); ++n) {
    // Each cut gets a new table, because a read that failed half way may leave settings behind.
    auto back = TZKReportTableItemInfo::CreateEx(3, 4, nullptr);
    TBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_THROW(ReadBlock(cut, *back), EReadError) << n;
  }
}

// ---- the native format --------------------------------------------------------------------------------

TEST_F(ReportTableTest, ADocumentWithAReportTableSurvivesTheNativeFormat) {
  TCustomScrivane doc;
  auto t = TZKReportTableItemInfo::CreateEx(3, 7, doc.GetZKData());
  // Keeps a pointer to the table for the settings below, since t gives it up on the next line.
  TZKReportTableItemInfo* table = t.get();
  doc.GetZKData()->AddItem(u"", std::move(t));
  TZKRowGenerationRule* rule = table->GetRowGenerationRules()->Add();
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"SELECT id FROM orders");
  rule->SetCopyFirstCol(1);
  rule->SetCopyColCount(3);
  rule->GetScript(zkrsAfterRecord)->Add(u"sum := sum + 1");
  TZKRowGenerationNestedRule* nested = rule->GetSubRules()->Add();
  nested->SetDataQuery(u"lines");
  nested->SetMergeWithPrevious(true);
  // A rule nested in a nested rule, to check that the format follows the levels down and does not
  // stop at the first.
  nested->GetSubRules()->Add()->SetDataQuery(u"deeper");
  table->GetVariables()->Add(u"sum=0");
  TZKReportColorChangerItem* scale = table->GetBackgroundColorChangers()->Add();
  scale->SetMinValue(Variant(0));
  scale->SetPercentMiddle(30);
  auto* box = table->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  auto* dot = table->GetBackgroundVisualizers()->Add<TTestDotVisualizer>();
  dot->SetRadius(4);
  TZKReportTableCellData* cell = table->GetReportCells(1, 2);
  cell->SetDataQuery(u"cellq");
  cell->SetVisualizerId(dot->GetId());
  cell->SetColorChangerId(scale->GetId());
  cell->SetValue(Variant(7));
  // Empties the text of the cell before the new line is added, so that the loaded cell holds just
  // "text". The query, the value and the identifiers set above have to survive this call, as the
  // checks after loading show.
  cell->Clear();
  cell->AddNLW(u"text", 0, 0);
  table->GetCrossTabulation()->SetTextForEmptyCells(u"-");

  TBytesStream out;
  SaveZKFToStream(*doc.GetZKData(), out);
  TCustomScrivane loaded;
  // Writing left the position at the end of the stream, so it must go back to the start before
  // loading.
  out.SetPosition(0);
  ASSERT_TRUE(LoadZKFFromStream(*loaded.GetZKData(), out));
  ASSERT_EQ(loaded.GetZKData()->GetItemCount(), 1);
  auto* back = ObjectAs<TZKReportTableItemInfo>(loaded.GetZKData()->GetItem(0));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetRowGenerationRules()->GetCount(), 1);
  TZKRowGenerationRule* br = back->GetRowGenerationRules()->GetItems(0);
  EXPECT_EQ(br->GetDataQuery(), u"SELECT id FROM orders");
  EXPECT_EQ(br->GetCopyColCount(), 3);
  EXPECT_EQ(Lines(br->GetScriptNoCreate(zkrsAfterRecord)), std::vector<UnicodeString>{u"sum := sum + 1"});
  ASSERT_EQ(br->GetSubRules()->GetCount(), 1);
  EXPECT_TRUE(br->GetSubRules()->GetItems(0)->GetMergeWithPrevious());
  EXPECT_EQ(br->GetSubRules()->GetItems(0)->GetSubRules()->GetItems(0)->GetDataQuery(), u"deeper");
  EXPECT_EQ(Lines(back->GetVariables()), std::vector<UnicodeString>{u"sum=0"});
  EXPECT_EQ(back->GetBackgroundColorChangers()->GetItems(0)->GetPercentMiddle(), 30.0f);
  EXPECT_EQ(back->GetCrossTabulation()->GetTextForEmptyCells(), u"-");
  ASSERT_EQ(back->GetBackgroundVisualizers()->GetCount(), 2);
  EXPECT_EQ(back->GetBackgroundVisualizers()->GetItems(0)->GetId(), box->GetId());
  TZKReportTableCellData* bc = back->GetReportCells(1, 2);
  ASSERT_NE(bc, nullptr);
  EXPECT_EQ(bc->GetDataQuery(), u"cellq");
  EXPECT_EQ(bc->GetValue(), Variant(7));
  // The identifiers of the list and of the cell are stored separately and have to fit together
  // again after loading. Expecting the dot, the second of two visualizers, rules out a lookup that
  // simply takes the first.
  ASSERT_NE(bc->GetVisualizer(-1), nullptr);
  EXPECT_TRUE(bc->GetVisualizer(-1)->Is<TTestDotVisualizer>());
  EXPECT_EQ(static_cast<TTestDotVisualizer*>(bc->GetVisualizer(-1))->GetRadius(), 4);
  ASSERT_NE(bc->GetColorChanger(), nullptr);
  EXPECT_EQ(bc->GetAllText(), u"text");

  // Saved again, the document is the same text.
  TBytesStream again;
  SaveZKFToStream(*loaded.GetZKData(), again);
  EXPECT_EQ(StreamBytes(again), StreamBytes(out));
}

TEST_F(ReportTableTest, AMalformedStoredReportTableLoadsNothing) {
  TCustomScrivane doc;
  // A valid paragraph stands before the damaged table. It may be read successfully before the
  // error occurs, but it must not end up in the target either.
  doc.GetZKData()->AddNLW(u"before", 0, 0);
  auto t = TZKReportTableItemInfo::CreateEx(1, 1, doc.GetZKData());
  t->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  doc.GetZKData()->AddItem(u"", std::move(t));
  TBytesStream out;
  SaveZKFToStream(*doc.GetZKData(), out);
  const TBytes bytes = StreamBytes(out);
  std::string text(bytes.begin(), bytes.end());
  // "TTestBox" in the hexadecimal settings line becomes "TTestXox".
  bool changed = false;
  // Both spellings are tried, so the test does not depend on whether the writer uses small or
  // capital hexadecimal digits.
  for (const char* from : {"5454657374426f78", "5454657374426F78"}) {
    const size_t at = text.find(from);
    if (at == std::string::npos) continue;
    // Each character takes two digits, so the sixth character starts at offset 5 * 2 = 10.
    // Replacing two digits by two keeps the length of the line.
    text.replace(at + 10, 2, "58");
    changed = true;
  }
  ASSERT_TRUE(changed);

  TCustomScrivane target;
  // Content that is already in the target, to show that a failed load neither removes it nor adds
  // to it.
  target.GetZKData()->AddNLW(u"kept", 0, 0);
  TBytesStream in;
  in.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  in.SetPosition(0);
  try {
    LoadZKFFromStream(*target.GetZKData(), in);
    FAIL() << "no error";
  } catch (const EReadError& E) {
    const std::string msg = UTF8Encode(E.Message());
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the prefix. The line number after it is left open.
    EXPECT_EQ(msg.rfind("ZKF line ", 0), 0u) << msg;
    EXPECT_NE(msg.find("Class TTestXoxVisualizer not found"), std::string::npos) << msg;
  }
  ASSERT_EQ(target.GetZKData()->GetItemCount(), 1);
  EXPECT_EQ(target.GetZKData()->GetItemTextW(0), u"kept");
}

TEST_F(ReportTableTest, AStoredTableWithAMalformedRuleCollectionOrPropertyLoadsNothing) {
  TCustomScrivane doc;
  doc.GetZKData()->AddNLW(u"before", 0, 0);
  auto t = TZKReportTableItemInfo::CreateEx(2, 2, doc.GetZKData());
  t->GetRowGenerationRules()->Add()->SetDataQuery(u"orders");
  t->GetBackgroundColorChangers()->Add()->SetValueString(u"qty");
  t->SetProcessed(true);
  doc.GetZKData()->AddItem(u"", std::move(t));
  doc.GetZKData()->AddNLW(u"after", 0, 0);
  TBytesStream out;
  SaveZKFToStream(*doc.GetZKData(), out);
  const TBytes bytes = StreamBytes(out);
  const std::string good(bytes.begin(), bytes.end());
  // Turns bytes into hexadecimal text. Going through unsigned char keeps values from 0x80 up from
  // being extended to negative numbers, and the buffer has room for two digits and the terminator.
  auto hex = [](const std::string& Text, bool Upper) {
    std::string h;
    char buf[3];
    for (unsigned char ch : Text) {
      std::snprintf(buf, sizeof buf, Upper ? "%02X" : "%02x", ch);
      h += buf;
    }
    return h;
  };
  struct Case {
    const char* Name;
    const char* Property;  // the stored name whose value type is replaced
    const char* Type;      // the new value type, in hexadecimal
  } cases[] = {{"a rule of an unknown value kind", "DataQuery", "EE"},
               {"colour scales that are no collection", "BackgroundColorChangers", "02"},
               {"a Boolean property holding a list", "Processed", "01"}};
  // The cases damage a rule's own property, a collection of the table and a simple property of the
  // table, so that the error has to come up from different depths of the reader.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string text = good;
    bool changed = false;
    for (bool upper : {true, false}) {
      // A stored name consists of a length byte and its characters. "BackgroundColorChangers" has
      // 23 of them, so the search text begins with 17. The length byte also prevents a match
      // inside a longer name.
      const std::string name = hex(std::string(1, char(std::strlen(c.Property))) + c.Property, upper);
      const size_t at = text.find(name);
      if (at == std::string::npos) continue;
      // The byte after the name gives the type of the value. Only its two digits are replaced, so
      // the value that follows no longer fits the announced type. A name whose digits contain no
      // letters is found in both passes, and the second one merely writes the same type again.
      text.replace(at + name.size(), 2, c.Type);
      changed = true;
    }
    ASSERT_TRUE(changed);
    // Each case loads into its own document, so a leftover from one failure cannot affect the
    // next.
    TCustomScrivane target;
    target.GetZKData()->AddNLW(u"kept", 0, 0);
    TBytesStream in;
    in.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    in.SetPosition(0);
    try {
      LoadZKFFromStream(*target.GetZKData(), in);
      FAIL() << "no error";
    } catch (const EReadError& E) {
      const std::string msg = UTF8Encode(E.Message());
      EXPECT_EQ(msg.rfind("ZKF line ", 0), 0u) << msg;
    }
    ASSERT_EQ(target.GetZKData()->GetItemCount(), 1);
    EXPECT_EQ(target.GetZKData()->GetItemTextW(0), u"kept");
  }
}

// ---- editing with undo -------------------------------------------------------------------------------------

TEST_F(ReportTableEditorTest, SetRowGenerationRulesIsUndoneAndRedone) {
  TZKRowGenerationRules first(nullptr);
  first.Add()->SetDataQuery(u"one");
  T->SetRowGenerationRules(&first);
  // The undoable setter files its change as a change of table settings.
  EXPECT_EQ(LastUndoType(), zkutTableSettings);
  TZKRowGenerationRules second(nullptr);
  second.Add()->SetDataQuery(u"two");
  second.Add()->SetDataQuery(u"three");
  // A second call with a different number of rules. The two changes must stay separate undo steps,
  // so undoing leads from 2 rules to 1 and then to 0.
  T->SetRowGenerationRules(&second);
  EXPECT_EQ(T->GetRowGenerationRules()->GetCount(), 2);
  ASSERT_TRUE(Editor.Undo());
  ASSERT_EQ(T->GetRowGenerationRules()->GetCount(), 1);
  EXPECT_EQ(T->GetRowGenerationRules()->GetItems(0)->GetDataQuery(), u"one");
  ASSERT_TRUE(Editor.Undo());
  EXPECT_EQ(T->GetRowGenerationRules()->GetCount(), 0);
  ASSERT_TRUE(Editor.Redo());
  ASSERT_TRUE(Editor.Redo());
  ASSERT_EQ(T->GetRowGenerationRules()->GetCount(), 2);
  EXPECT_EQ(T->GetRowGenerationRules()->GetItems(1)->GetDataQuery(), u"three");
  // Rules that come back from an undo record have to be attached to the table again, not just
  // carry the right settings.
  EXPECT_EQ(T->GetRowGenerationRules()->GetItems(1)->GetTable(), T);
}

TEST_F(ReportTableEditorTest, UndoOfVisualizersRestoresTheirIdentifiers) {
  TZKReportValueVisualizers v1(nullptr);
  v1.Add<TTestBoxVisualizer>();
  const TZKValueVisualizerId oldId = v1.GetItems(0)->GetId();
  T->SetBackgroundVisualizers(&v1);
  // Set directly on the cell, so it leaves no undo record. The undo steps below concern only the
  // table's list.
  T->GetReportCells(0, 0)->SetVisualizerId(oldId);
  // Unlike the plain setter, the undoable one keeps the identifiers of the list passed in.
  EXPECT_EQ(T->GetBackgroundVisualizers()->GetItems(0)->GetId(), oldId);

  TZKReportValueVisualizers v2(nullptr);
  v2.Add<TTestDotVisualizer>();
  const TZKValueVisualizerId newId = v2.GetItems(0)->GetId();
  T->SetBackgroundVisualizers(&v2);
  // The cell still holds the old identifier, which the new list does not contain, so it finds
  // nothing for the moment.
  EXPECT_EQ(T->GetReportCells(0, 0)->GetVisualizer(-1), nullptr);
  ASSERT_TRUE(Editor.Undo());
  // The cell was not touched in between. It finds its box again only because undo restores the
  // list with the old identifier.
  ASSERT_NE(T->GetReportCells(0, 0)->GetVisualizer(-1), nullptr);
  EXPECT_TRUE(T->GetReportCells(0, 0)->GetVisualizer(-1)->Is<TTestBoxVisualizer>());
  ASSERT_TRUE(Editor.Redo());
  ASSERT_EQ(T->GetBackgroundVisualizers()->GetCount(), 1);
  EXPECT_TRUE(T->GetBackgroundVisualizers()->GetItems(0)->Is<TTestDotVisualizer>());
  EXPECT_EQ(T->GetBackgroundVisualizers()->GetItems(0)->GetId(), newId);
}

TEST_F(ReportTableEditorTest, UndoOfColourScalesAndCrossTabulation) {
  TZKReportColorChangers scales(nullptr);
  scales.Add()->SetName(u"s");
  const TZKValueVisualizerId id = scales.GetItems(0)->GetId();
  T->SetBackgroundColorChangers(&scales);
  EXPECT_EQ(T->GetBackgroundColorChangers()->GetItems(0)->GetId(), id);
  TZKCrossTab ct(nullptr);
  ct.SetTextForEmptyCells(u"x");
  T->SetCrossTabulation(&ct);
  EXPECT_EQ(T->GetCrossTabulation()->GetTextForEmptyCells(), u"x");
  T->SetCrossTabulation(nullptr);
  // Has to use the NoCreate getter: asking with GetCrossTabulation would create new settings and
  // hide the removal.
  EXPECT_EQ(T->GetCrossTabulationNoCreate(), nullptr);
  ASSERT_TRUE(Editor.Undo());
  EXPECT_EQ(T->GetCrossTabulation()->GetTextForEmptyCells(), u"x");
  // The second undo returns to the state before any cross-tabulation was set. The getter then
  // shows an empty text, as new settings do.
  ASSERT_TRUE(Editor.Undo());
  EXPECT_EQ(T->GetCrossTabulation()->GetTextForEmptyCells(), u"");
  ASSERT_TRUE(Editor.Undo());
  EXPECT_EQ(T->GetBackgroundColorChangers()->GetCount(), 0);
  // Three changes were undone, last one first, so the first redo brings back the scales. They must
  // return with the same identifier.
  ASSERT_TRUE(Editor.Redo());
  EXPECT_EQ(T->GetBackgroundColorChangers()->GetItems(0)->GetId(), id);
}

TEST_F(ReportTableEditorTest, SetVariablesMovesObjectsAndUndoMovesThemBack) {
  int alive = 0;
  T->GetVariables()->AddObject(u"old=1", new TCounted(alive));
  TObject* oldObject = T->GetVariables()->GetObjects(0);
  // This list does not own its objects. Until SetVariables takes over the new object, nothing else
  // would free it.
  TStringList arg(false);
  auto* fresh = new TCounted(alive);
  arg.AddObject(u"new=2", fresh);
  // Hands the objects over instead of copying them: the caller's list keeps its lines, but its
  // object becomes null. The plain setter does the opposite and leaves the objects with the
  // source.
  T->SetVariables(&arg);
  EXPECT_EQ(Lines(&arg), std::vector<UnicodeString>{u"new=2"});
  EXPECT_EQ(arg.GetObjects(0), nullptr);
  EXPECT_EQ(T->GetVariables()->GetObjects(0), fresh);
  EXPECT_EQ(alive, 2);  // the old object now lives in the undo record
  ASSERT_TRUE(Editor.Undo());
  EXPECT_EQ(Lines(T->GetVariables()), std::vector<UnicodeString>{u"old=1"});
  // Undo has to bring back the very same object, not a new one made from the line. The two objects
  // change places between the table and the record.
  EXPECT_EQ(T->GetVariables()->GetObjects(0), oldObject);
  ASSERT_TRUE(Editor.Redo());
  EXPECT_EQ(T->GetVariables()->GetObjects(0), fresh);
  EXPECT_EQ(alive, 2);
  // After the redo the record holds the old object again. Clearing the undo list frees it, and
  // only the one in the table is left.
  Editor.ClearUndo();
  EXPECT_EQ(alive, 1);
  // The last object counts into this test's local: free it before the
  // counter goes out of scope, not with the fixture's document.
  T->GetVariables()->Clear();
  EXPECT_EQ(alive, 0);
}

TEST_F(ReportTableEditorTest, PassingTheTablesOwnSettingsChangesAndRecordsNothing) {
  // The settings are changed directly on the table's own objects, which records nothing. Any undo
  // step found at the end must therefore come from the setters below.
  T->GetRowGenerationRules()->Add();
  T->GetBackgroundVisualizers()->Add<TTestBoxVisualizer>();
  T->GetBackgroundColorChangers()->Add();
  T->GetVariables()->Add(u"a=1");
  T->GetCrossTabulation()->GetLevels()->Add();
  // Each setter must recognise its own object before it records or clears anything. Otherwise the
  // settings would be emptied, or an undo step would appear that changes nothing.
  T->SetRowGenerationRules(T->GetRowGenerationRules());
  T->SetBackgroundVisualizers(T->GetBackgroundVisualizers());
  T->SetBackgroundColorChangers(T->GetBackgroundColorChangers());
  T->SetVariables(T->GetVariables());
  T->SetCrossTabulation(T->GetCrossTabulation());
  EXPECT_EQ(T->GetRowGenerationRules()->GetCount(), 1);
  EXPECT_EQ(T->GetBackgroundVisualizers()->GetCount(), 1);
  EXPECT_EQ(T->GetBackgroundColorChangers()->GetCount(), 1);
  EXPECT_EQ(T->GetVariables()->GetCount(), 1);
  EXPECT_EQ(T->GetCrossTabulation()->GetLevels()->GetCount(), 1);
  EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(ReportTableEditorTest, WithUndoOffTheChangeIsAppliedAllTheSame) {
  // A limit of 0 turns undo off. The setter still has to apply the change, so it must not depend
  // on a record being created.
  Editor.SetUndoLimit(0);
  TZKRowGenerationRules rules(nullptr);
  rules.Add()->SetDataQuery(u"x");
  T->SetRowGenerationRules(&rules);
  EXPECT_EQ(T->GetRowGenerationRules()->GetCount(), 1);
  EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(ReportTableEditorTest, CellSettersAreUndoable) {
  T->SetCellDataQuery(u"q", 0, 1);
  T->SetCellName(u"n", 0, 1);
  T->SetCellHighlightColor(0xFF000000, 0, 1);
  T->SetCellVisualizer(17, 0, 1);
  // This variant takes the item number first, here 1 for the table, followed by the identifier,
  // row and column.
  T->SetCellColorChanger_(1, 18, 0, 1);
  // The cell is fetched once and still used after the undo loop, so undo has to change it in place
  // and not replace it.
  TZKReportTableCellData* c = T->GetReportCells(0, 1);
  EXPECT_EQ(c->GetDataQuery(), u"q");
  EXPECT_EQ(c->GetName(), u"n");
  EXPECT_EQ(c->GetHighlightAlphaColor(), 0xFF000000u);
  EXPECT_EQ(c->GetVisualizerId(), 17);
  EXPECT_EQ(c->GetColorChangerId(), 18);
  while (Editor.CanUndo()) ASSERT_TRUE(Editor.Undo());
  EXPECT_EQ(c->GetDataQuery(), u"");
  EXPECT_EQ(c->GetName(), u"");
  // Undo returns each setting to the default it had before, not to zero: the highlight colour goes
  // back to its own default and the identifiers to -1.
  EXPECT_EQ(c->GetHighlightAlphaColor(), 0xFF89C541u);
  EXPECT_EQ(c->GetVisualizerId(), -1);
  EXPECT_EQ(c->GetColorChangerId(), -1);
}

TEST_F(ReportTableEditorTest, DoAssignCellAttributesCopiesReportSettingsButKeepsTheName) {
  TZKReportTableCellData* src = T->GetReportCells(0, 0);
  src->SetDataQuery(u"q");
  src->SetName(u"source");
  src->SetVisualizerId(3);
  src->SetColorChangerId(4);
  src->SetHighlightAlphaColor(0xFF0000FF);
  src->SetColor(0xFF00FF00);
  TZKReportTableCellData* dst = T->GetReportCells(1, 1);
  dst->SetName(u"target");
  // The first argument is the item number of the table, followed by the row and column of the
  // target cell. A name belongs to one cell, so "target" stays, while the query, the identifiers
  // and the colours are taken over.
  T->DoAssignCellAttributes(1, 1, 1, src, false, 1, 1);
  EXPECT_EQ(dst->GetDataQuery(), u"q");
  EXPECT_EQ(dst->GetVisualizerId(), 3);
  EXPECT_EQ(dst->GetColorChangerId(), 4);
  EXPECT_EQ(dst->GetHighlightAlphaColor(), 0xFF0000FFu);
  EXPECT_EQ(dst->GetColor(), 0xFF00FF00u);
  EXPECT_EQ(dst->GetName(), u"target");
  // The report settings were recorded with their old values.
  while (Editor.CanUndo()) ASSERT_TRUE(Editor.Undo());
  EXPECT_EQ(dst->GetDataQuery(), u"");
  EXPECT_EQ(dst->GetVisualizerId(), -1);
}

TEST_F(ReportTableEditorTest, ARecordAppliedToAnotherItemChangesNothing) {
  TZKRowGenerationRules rules(nullptr);
  rules.Add();
  T->SetRowGenerationRules(&rules);
  // Replace the table by a paragraph at the same index: the record now points at text.
  Editor.GetZKData()->DeleteItems(1, 1);
  Editor.GetZKData()->AddNLW(u"text", 0, 0);
  EXPECT_NO_THROW(Editor.Undo());
  // Both paragraphs must still be there, whatever the undo call does with its record.
  EXPECT_EQ(Editor.GetZKData()->GetItemCount(), 2);
  // Records on their own, with indices that lead nowhere.
  TZKUndoModifyCrossTab rec;
  rec.CrossTab = std::make_unique<TZKCrossTab>(nullptr);
  // Item 0 is a paragraph and 99 lies beyond the end of the document; later the call gets no
  // document at all. In each case the record has to do nothing.
  rec.SetItemNo(0);
  EXPECT_NO_THROW(rec.Undo(Editor.GetZKData()));
  rec.SetItemNo(99);
  EXPECT_NO_THROW(rec.Undo(Editor.GetZKData()));
  EXPECT_NO_THROW(rec.Undo(nullptr));
}

TEST_F(ReportTableEditorTest, RecordsOfEveryKindAppliedToAnotherItemChangeNothing) {
  // The records are held through their common base class, so the loop below can run the same
  // checks on all five kinds.
  std::vector<std::unique_ptr<TZKUndoModifyItemProps>> records;
  auto rules = std::make_unique<TZKUndoModifyRowGenerationRules>();
  rules->Rules = std::make_unique<TZKRowGenerationRules>(nullptr);
  rules->Rules->Add();
  records.push_back(std::move(rules));
  auto vis = std::make_unique<TZKUndoModifyVisualizers>();
  vis->Visualizers = std::make_unique<TZKReportValueVisualizers>(nullptr);
  vis->Visualizers->Add<TTestBoxVisualizer>();
  records.push_back(std::move(vis));
  auto scales = std::make_unique<TZKUndoModifyColorChangers>();
  scales->ColorChangers = std::make_unique<TZKReportColorChangers>(nullptr);
  scales->ColorChangers->Add();
  records.push_back(std::move(scales));
  auto vars = std::make_unique<TZKUndoModifyVariables>();
  vars->Variables = std::make_unique<TStringList>();
  vars->Variables->Add(u"a=1");
  records.push_back(std::move(vars));
  auto ct = std::make_unique<TZKUndoModifyCrossTab>();
  ct->CrossTab = std::make_unique<TZKCrossTab>(nullptr);
  records.push_back(std::move(ct));
  // The table's block serves as a reference: after each kind of record it has to be the same byte
  // for byte.
  const TBytes table = WriteBlock(*T);
  for (auto& rec : records) {
    SCOPED_TRACE(UTF8Encode(rec->ClassName()));
    // The document holds items 0 and 1. So 0 is a paragraph, -1 lies before the start, 2 is the
    // first index past the end and 99 is far outside.
    for (int itemNo : {0, -1, 2, 99}) {
      rec->SetItemNo(itemNo);
      EXPECT_NO_THROW(rec->Undo(Editor.GetZKData()));
    }
    EXPECT_NO_THROW(rec->Undo(nullptr));
    EXPECT_EQ(Editor.GetZKData()->GetItemCount(), 2);
    EXPECT_EQ(Editor.GetZKData()->GetItemTextW(0), u"Title");
    EXPECT_EQ(WriteBlock(*T), table);
  }
  // Calling the records directly must not put anything on the editor's undo list either.
  EXPECT_FALSE(Editor.CanUndo());
}

TEST_F(ReportTableEditorTest, UndoAndRedoRestoreEveryStoredSetting) {
  // Writing creates the cross-tabulation settings if there are none, so both reference blocks
  // contain them. This keeps the comparison after the last undo fair even if undo removes the
  // settings.
  const TBytes before = WriteBlock(*T);
  TZKRowGenerationRules rules(nullptr);
  TZKRowGenerationRule* rule = rules.Add();
  rule->SetFirstRow(1);
  rule->SetDataQuery(u"orders");
  rule->GetSubRules()->Add()->SetDataQuery(u"lines");
  T->SetRowGenerationRules(&rules);
  TStringList vars;
  vars.Add(u"sum=0");
  T->SetVariables(&vars);
  TZKReportColorChangers scales(nullptr);
  scales.Add()->SetValueString(u"qty");
  T->SetBackgroundColorChangers(&scales);
  TZKReportValueVisualizers visualizers(nullptr);
  visualizers.Add<TTestDotVisualizer>()->SetRadius(3);
  T->SetBackgroundVisualizers(&visualizers);
  TZKCrossTab ct(nullptr);
  ct.SetTextForEmptyCells(u"-");
  ct.SetMaxColCount(9);
  ct.GetLevels()->Add()->SetFieldName(u"region");
  T->SetCrossTabulation(&ct);
  T->SetCellDataQuery(u"cq", 1, 1);
  T->SetCellName(u"cell", 1, 1);
  T->SetCellHighlightColor(0x80102030, 1, 1);
  // The identifiers are read from the table's lists, so the decorations have to be set before the
  // cells that refer to them.
  T->SetCellVisualizer(T->GetBackgroundVisualizers()->GetItems(0)->GetId(), 1, 1);
  T->SetCellColorChanger(T->GetBackgroundColorChangers()->GetItems(0)->GetId(), 1, 1);
  const TBytes after = WriteBlock(*T);
  ASSERT_NE(after, before);

  // The steps are counted and not assumed, because the test does not fix how the setters are
  // grouped. Redo then runs exactly as often as undo did.
  int steps = 0;
  while (Editor.CanUndo()) {
    ASSERT_TRUE(Editor.Undo());
    ++steps;
  }
  EXPECT_EQ(WriteBlock(*T), before);
  for (int i = 0; i < steps; ++i) ASSERT_TRUE(Editor.Redo());
  // The comparison includes the stored identifiers, so decorations that were rebuilt with new ones
  // would be noticed.
  EXPECT_EQ(WriteBlock(*T), after);
  // The cell finds its decorations again, with the identifiers they had.
  ASSERT_NE(T->GetReportCells(1, 1)->GetVisualizer(-1), nullptr);
  EXPECT_TRUE(T->GetReportCells(1, 1)->GetVisualizer(-1)->Is<TTestDotVisualizer>());
  EXPECT_NE(T->GetReportCells(1, 1)->GetColorChanger(), nullptr);
  // The pointer to the table is not covered by the comparison of blocks and is checked on its own.
  EXPECT_EQ(T->GetRowGenerationRules()->GetItems(0)->GetTable(), T);
}

TEST_F(ReportTableTest, OutsideAnEditorSettersApplyWithoutRecords) {
  TZKRowGenerationRules rules(nullptr);
  rules.Add()->SetDataQuery(u"x");
  // Without an editor there is no undo list, but the undoable setter still has to apply the
  // change.
  Table->SetRowGenerationRules(&rules);
  EXPECT_EQ(Table->GetRowGenerationRules()->GetCount(), 1);
  TStringList vars;
  vars.Add(u"a=1");
  Table->SetVariables(&vars);
  EXPECT_EQ(Lines(Table->GetVariables()), std::vector<UnicodeString>{u"a=1"});
  // Null means an empty list for the variables and no settings for the cross-tabulation. For the
  // row generation rules it is an error.
  Table->SetVariables(nullptr);
  EXPECT_EQ(Table->GetVariables()->GetCount(), 0);
  EXPECT_THROW(Table->SetRowGenerationRules(nullptr), EConvertError);
  // The error has to come before anything is cleared, so the rule set earlier is still there.
  EXPECT_EQ(Table->GetRowGenerationRules()->GetCount(), 1);
}
