// Undo in editors: steps, limits, records of cell properties, paths, redo.
#include "scrivane/Undo.h"

#include <gtest/gtest.h>

#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"

namespace zk {
namespace {

// A record that keeps an integer of the test and restores it, recording the
// opposite change as the component's records do.
int gValue = 0;
class TValueRecord : public TZKUndoModifyItemProps {
  ZK_CLASS(TValueRecord, TZKUndoModifyItemProps)
  int Old = 0;
  void Undo(TCustomZKData* ZKData) override;
};

// The record is made before the assignment so that it can take the value about to be replaced.
// AddTableUndoInfo gives null when nothing is being recorded; the value then changes without a
// record.
void SetValue(TCustomZKData* Data, int V) {
  if (auto* rec = static_cast<TValueRecord*>(AddTableUndoInfo(Data, ZKUndoClass<TValueRecord>(), 0, false, false)))
    rec->Old = gValue;
  gValue = V;
}

// Undoing goes through SetValue instead of assigning, so the undo leaves a record of its own. With
// gValue 2 and Old 1, a new record keeps 2 before gValue becomes 1, and a later Redo restores the
// 2 from it.
void TValueRecord::Undo(TCustomZKData* ZKData) { SetValue(ZKData, Old); }

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // gValue is a global that outlives the fixture, so a value left by an earlier test would end
    // up in the first record's Old.
    gValue = 0;
    Data = Ed.GetEditZKData();
  }
  // Opens a step that may be finalized and makes one recorded change in it, so consecutive calls
  // give separate steps.
  void Change(int V, TZKUndoType T = zkutCustom) {
    Ed.BeginUndoSequence(T, true);
    SetValue(Data, V);
  }
  TCustomScrivaneEdit Ed;
  TZKEditZKData* Data = nullptr;
};

TEST_F(UndoTest, UndoAndRedoWalkTheSteps) {
  Change(1);
  Change(2);
  EXPECT_TRUE(Ed.CanUndo());
  EXPECT_FALSE(Ed.CanRedo());
  EXPECT_TRUE(Ed.Undo());
  EXPECT_EQ(gValue, 1);
  EXPECT_TRUE(Ed.CanRedo());
  EXPECT_TRUE(Ed.Undo());
  EXPECT_EQ(gValue, 0);
  // With no step left, Undo returns false and leaves the value alone.
  EXPECT_FALSE(Ed.Undo());
  EXPECT_TRUE(Ed.Redo());
  EXPECT_EQ(gValue, 1);
  EXPECT_TRUE(Ed.Redo());
  EXPECT_EQ(gValue, 2);
  EXPECT_FALSE(Ed.Redo());
  // Redoing put the step back on the undo side, so it can be undone a second time.
  EXPECT_TRUE(Ed.Undo());
  EXPECT_EQ(gValue, 1);
}

TEST_F(UndoTest, ANewChangeDropsTheRedoSteps) {
  Change(1);
  Ed.Undo();
  EXPECT_TRUE(Ed.CanRedo());
  Change(5);
  EXPECT_FALSE(Ed.CanRedo());
}

TEST_F(UndoTest, StepsAreTypedAndGroupRecords) {
  Ed.BeginUndoSequence(zkutTableSettings, true);
  SetValue(Data, 1);
  // No sequence is begun between the two changes, so both records go into the same step.
  SetValue(Data, 2);
  ASSERT_EQ(Data->GetUndoSteps().GetGroupCount(), 1);
  EXPECT_EQ(Data->GetUndoSteps().GetGroup(0).UndoType, zkutTableSettings);
  EXPECT_EQ(Data->GetUndoSteps().GetGroup(0).Items.size(), 2u);
  Ed.Undo();  // both records of the step, last first
  // The records hold 0 and 1. Undone last first they set 1 and then 0; in the other order the
  // value would end at 1.
  EXPECT_EQ(gValue, 0);
  // Pins the numbers of the enumerators, so that inserting or removing one before them is noticed.
  EXPECT_EQ(static_cast<int>(zkutDocSettings), 18);
  EXPECT_EQ(static_cast<int>(zkutTableSettings), 26);
}

TEST_F(UndoTest, AStepThatMayNotBeFinalizedIsContinuedBySameTypeSteps) {
  Ed.BeginUndoSequence(zkutTyping, false);
  SetValue(Data, 1);
  Ed.BeginUndoSequence(zkutTyping, false);
  SetValue(Data, 2);
  EXPECT_EQ(Data->GetUndoSteps().GetGroupCount(), 1);
  // A different type starts a new step even though the typing step was left open.
  Ed.BeginUndoSequence(zkutDelete, true);
  SetValue(Data, 3);
  EXPECT_EQ(Data->GetUndoSteps().GetGroupCount(), 2);
}

TEST_F(UndoTest, TheLimitBoundsTheStepsAndZeroOrLessTurnsUndoOff) {
  Ed.SetUndoLimit(2);
  Change(1);
  Change(2);
  Change(3);
  EXPECT_EQ(Data->GetUndoSteps().GetGroupCount(), 2);
  // With undo off there is no recording list at all: GetUndoList gives null, so code that records
  // must be ready for that.
  Ed.SetUndoLimit(-1);
  EXPECT_EQ(Data->GetUndoList(), nullptr);
  EXPECT_FALSE(Ed.CanUndo());
  Change(4);  // nothing recorded
  EXPECT_EQ(Data->GetUndoSteps().GetGroupCount(), 0);
  EXPECT_EQ(gValue, 4);
  // A positive limit turns recording on again, which gives ClearUndo a step to remove.
  Ed.SetUndoLimit(10);
  Change(5);
  Ed.ClearUndo();
  EXPECT_FALSE(Ed.CanUndo());
}

TEST_F(UndoTest, TheRecordingListIsTheRedoListWhileUndoing) {
  TZKUndoList* normal = Data->GetUndoList();
  EXPECT_EQ(normal, &Data->GetUndoSteps());
  Change(1);
  // This record changes nothing. It only notes which list the data offers for recording at the
  // moment its Undo runs.
  struct TProbe : TZKUndoInfo {
    TZKEditZKData* D;
    // Points to a variable of the test, because the record itself is handed over to the undo list.
    TZKUndoList** Seen;
    void Undo(TCustomZKData*) override { *Seen = D->GetUndoList(); }
  };
  TZKUndoList* seen = nullptr;
  auto probe = std::make_unique<TProbe>();
  probe->D = Data;
  probe->Seen = &seen;
  // The probe is added without beginning a new sequence, so it joins the step of Change(1) and the
  // one Undo below runs it.
  Data->AddUndoInfo(std::move(probe), nullptr);
  Ed.Undo();
  EXPECT_EQ(seen, &Data->GetRedoSteps());
}

TEST_F(UndoTest, OutsideEditorsNothingIsRecorded) {
  TCustomScrivane doc;
  // Both a document outside an editor and a null data give a null record instead of an error.
  EXPECT_EQ(AddTableUndoInfo(doc.GetZKData(), ZKUndoClass<TValueRecord>(), 0, false, false), nullptr);
  EXPECT_EQ(AddTableUndoInfo(nullptr, ZKUndoClass<TValueRecord>(), 0, false, false), nullptr);
}

TEST_F(UndoTest, CellPropertyChangesInAnEditorAreUndone) {
  Data->AddNLW(u"x", 0, 0);
  auto t = TZKTableItemInfo::CreateEx(2, 2, Data);
  TZKTableItemInfo* table = static_cast<TZKTableItemInfo*>(Data->AddItem(u"", std::move(t)));
  // One sequence covers both property changes, so a single Undo has to take back the colour and
  // the hint together.
  Ed.BeginUndoSequence(zkutModifyCellProperty, true);
  table->SetCellIntProperty(-1, u"Color", 0xFFFF0000, 1, 1);
  table->SetCellStrProperty(-1, u"Hint", u"new", 1, 1);
  EXPECT_EQ(table->GetCells(1, 1)->GetColor(), 0xFFFF0000u);
  ASSERT_TRUE(Ed.Undo());
  EXPECT_EQ(table->GetCells(1, 1)->GetColor(), 0u);
  EXPECT_EQ(table->GetCells(1, 1)->GetHint(), u"");
  ASSERT_TRUE(Ed.Redo());
  EXPECT_EQ(table->GetCells(1, 1)->GetColor(), 0xFFFF0000u);
  EXPECT_EQ(table->GetCells(1, 1)->GetHint(), u"new");
}

TEST_F(UndoTest, RecordsFindTheirDataThroughNestedCells) {
  auto outer = TZKTableItemInfo::CreateEx(1, 2, Data);
  // The cell pointer stays good after the move below, since only the ownership of the table
  // changes hands, not its address.
  TZKTableCellData* cell = outer->GetCells(0, 1);
  Data->AddItem(u"", std::move(outer));
  auto inner = TZKTableItemInfo::CreateEx(1, 1, cell);
  TZKTableItemInfo* innerTable = static_cast<TZKTableItemInfo*>(cell->AddItem(u"", std::move(inner)));
  // The path runs from the outermost table inwards, each step giving item, row and column. The
  // outer table is item 0 and its cell (0, 1) is used: {0, 0, 1}. The inner table is item 1 of
  // that cell, after the item a new cell starts with: {1, 0, 0}.
  TZKDataPath path = ZKGetDataPath(innerTable->GetCells(0, 0));
  ASSERT_EQ(path.size(), 2u);
  EXPECT_EQ(path[0], (TZKDataPathStep{0, 0, 1}));
  EXPECT_EQ(path[1], (TZKDataPathStep{1, 0, 0}));
  EXPECT_EQ(ZKResolveDataPath(Data, path), innerTable->GetCells(0, 0));
  // An empty path means the starting data itself, while a step to an item that does not exist
  // gives null and no exception.
  EXPECT_EQ(ZKResolveDataPath(Data, {}), Data);
  EXPECT_EQ(ZKResolveDataPath(Data, {{5, 0, 0}}), nullptr);
  Ed.BeginUndoSequence(zkutModifyCellProperty, true);
  innerTable->SetCellIntProperty(-1, u"BestWidth", 40, 0, 0);
  ASSERT_TRUE(Ed.Undo());
  EXPECT_EQ(innerTable->GetCells(0, 0)->GetBestWidth(), 0);
}

TEST_F(UndoTest, ARecordWhoseDataIsGoneIsSkipped) {
  auto t = TZKTableItemInfo::CreateEx(1, 1, Data);
  TZKTableItemInfo* table = static_cast<TZKTableItemInfo*>(Data->AddItem(u"", std::move(t)));
  Ed.BeginUndoSequence(zkutModifyCellProperty, true);
  table->SetCellIntProperty(-1, u"BestWidth", 40, 0, 0);
  // The record finds its cell by path, and after this deletion the path leads nowhere. Undo still
  // returns true, because a step was taken.
  Data->DeleteItems(0, 1);
  EXPECT_TRUE(Ed.Undo());  // the table is gone: nothing to do, nothing breaks
}

TEST_F(UndoTest, ClearingTheEditorClearsItsUndo) {
  Change(1);
  Ed.Clear();
  EXPECT_FALSE(Ed.CanUndo());
}

}  // namespace
}  // namespace zk
