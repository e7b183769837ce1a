/*
 * Records changes as undo steps and plays them back. AddUndoInfo stamps a record with the path of
 * its document data and puts it in the list GetUndoList picks for the current state. Undo and Redo
 * both run Replay, which pops a step from one list, opens a step in the other and lets the undone
 * changes record their opposites there. FState routes those records and blocks nested replays.
 */
#include "scrivane/Undo.h"

#include <string>

#include "scrivane/TableItem.h"
#include "scrivane/ZKData.h"

namespace zk {

// ---- paths ----------------------------------------------------------------------

TZKDataPath ZKGetDataPath(TCustomZKData* Data) {
  TZKDataPath path;
  // Climbs from the data to the root, putting each step in front so that the path reads from the
  // root down. A cell at row 1, column 2 of a table that is item 5 of the root gives the single
  // step 5, 1, 2.
  for (TCustomZKData* d = Data; d;) {
    auto* cell = ObjectAs<TZKTableCellData>(d);
    if (!cell || !cell->GetTable()) break;
    TZKTableItemInfo* table = cell->GetTable();
    TZKDataPathStep step;
    step.ItemNo = table->GetMyItemNo();
    if (step.ItemNo < 0 || !table->GetCellPosition(cell, step.Row, step.Col)) {
      // The cell's table is in no document: the path leads nowhere.
      path.insert(path.begin(), TZKDataPathStep{-1, -1, -1});
      break;
    }
    path.insert(path.begin(), step);
    d = table->GetOwnerData();
  }
  return path;
}

// Follows the path downwards and tests every index, because the document may have changed since
// the path was taken. The -1 step of a detached table fails the first test; an empty path answers
// Root.
TCustomZKData* ZKResolveDataPath(TCustomZKData* Root, const TZKDataPath& Path) {
  TCustomZKData* d = Root;
  for (const TZKDataPathStep& s : Path) {
    if (!d || s.ItemNo < 0 || s.ItemNo >= d->GetItemCount()) return nullptr;
    auto* table = ObjectAs<TZKTableItemInfo>(d->GetItem(s.ItemNo));
    if (!table || s.Row < 0 || s.Row >= table->GetRowCount() || s.Col < 0 || s.Col >= table->GetColCount())
      return nullptr;
    d = table->GetCells(s.Row, s.Col);
  }
  return d;
}

// ---- records ------------------------------------------------------------------------

void TZKUndoModifyCellProperty::Undo(TCustomZKData* ZKData) {
  // A record whose item or cell no longer exists is passed over silently.
  if (!ZKData || GetItemNo() < 0 || GetItemNo() >= ZKData->GetItemCount()) return;
  auto* table = ObjectAs<TZKTableItemInfo>(ZKData->GetItem(GetItemNo()));
  if (!table || Row < 0 || Row >= table->GetRowCount() || Col < 0 || Col >= table->GetColCount() ||
      !table->GetCells(Row, Col))
    return;
  if (IsString) table->SetCellStrProperty(GetItemNo(), PropName, OldString, Row, Col);
  else table->SetCellIntProperty(GetItemNo(), PropName, OldInteger, Row, Col);
}

// ---- TZKUndoList ----------------------------------------------------------------------

const TZKUndoGroup& TZKUndoList::GetGroup(int Index) const {
  if (Index < 0 || Index >= GetGroupCount())
    throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
  return *FGroups[static_cast<size_t>(Index)];
}

void TZKUndoList::BeginUndoSequence(TZKUndoType UndoType, bool AllowFinalize) {
  // Only the newest step can be continued, and only if it was opened with AllowFinalize false and
  // has the same type.
  if (!FGroups.empty() && !FGroups.back()->AllowFinalize && FGroups.back()->UndoType == UndoType) return;
  auto g = std::make_unique<TZKUndoGroup>();
  g->UndoType = UndoType;
  g->AllowFinalize = AllowFinalize;
  FGroups.push_back(std::move(g));
}

TZKUndoInfo* TZKUndoList::AddInfo(std::unique_ptr<TZKUndoInfo> Info) {
  if (!Info) return nullptr;
  if (FGroups.empty()) BeginUndoSequence(zkutCustom, true);
  // The step owns the record, so the returned pointer lives only until that step is popped,
  // trimmed or cleared.
  TZKUndoInfo* raw = Info.get();
  FGroups.back()->Items.push_back(std::move(Info));
  if (OnAdd) OnAdd();
  return raw;
}

std::unique_ptr<TZKUndoGroup> TZKUndoList::PopGroup() {
  if (FGroups.empty()) return nullptr;
  std::unique_ptr<TZKUndoGroup> g = std::move(FGroups.back());
  FGroups.pop_back();
  return g;
}

void TZKUndoList::PushGroup(std::unique_ptr<TZKUndoGroup> Group) {
  if (Group) FGroups.push_back(std::move(Group));
}

void TZKUndoList::Trim(int Limit) {
  if (Limit < 0) Limit = 0;
  // Steps are stored oldest first: with 5 steps and a limit of 3, the first 2 are erased.
  if (FGroups.size() > static_cast<size_t>(Limit))
    FGroups.erase(FGroups.begin(), FGroups.begin() + static_cast<std::ptrdiff_t>(FGroups.size() - static_cast<size_t>(Limit)));
}

// ---- TZKEditZKData ----------------------------------------------------------------------

TZKEditZKData::TZKEditZKData(TCustomScrivane* AEditor)
    : TScrivaneZKData(AEditor), FUndo(std::make_unique<TZKUndoList>()), FRedo(std::make_unique<TZKUndoList>()) {
  // A new change makes the undone steps unreachable.
  FUndo->OnAdd = [this] {
    // Redo also adds records to FUndo; without the state test, the first of them would wipe the
    // steps still waiting to be redone.
    if (FState == TState::Normal) FRedo->Clear();
  };
}

TZKEditZKData::~TZKEditZKData() = default;

TZKDataFlags TZKEditZKData::GetFlags() const {
  TZKDataFlags f = TScrivaneZKData::GetFlags();
  f.Include(zkdfEditable);
  if (FReadOnly) f.Include(zkdfReadOnly);
  return f;
}

void TZKEditZKData::SetUndoLimit(int V) {
  FUndoLimit = V;
  if (V <= 0) {
    ClearUndo();
  } else {
    FUndo->Trim(V);
    FRedo->Trim(V);
  }
}

TZKUndoList* TZKEditZKData::GetUndoList() {
  if (FUndoLimit <= 0) return nullptr;
  return FState == TState::Undoing ? FRedo.get() : FUndo.get();
}

void TZKEditZKData::DoBeginUndoSequence(TZKUndoType UndoType, bool AllowFinalize) {
  // While a step is replayed its records go to the step opened for it.
  if (FUndoLimit <= 0 || FState != TState::Normal) return;
  FUndo->BeginUndoSequence(UndoType, AllowFinalize);
  // The step just opened counts towards the limit, and as the limit is at least 1 here, it is
  // never the one dropped.
  FUndo->Trim(FUndoLimit);
}

TZKUndoInfo* TZKEditZKData::AddUndoInfo(std::unique_ptr<TZKUndoInfo> Info, TCustomZKData* ForData) {
  TZKUndoList* list = GetUndoList();
  if (!list || !Info) return nullptr;
  // The path is taken now, while the data is still in place; a null ForData means the main data.
  Info->SetDataPath(ZKGetDataPath(ForData ? ForData : this));
  return list->AddInfo(std::move(Info));
}

bool TZKEditZKData::Replay(TZKUndoList& From, TZKUndoList& To, TState State) {
  if (FUndoLimit <= 0 || FState != TState::Normal) return false;
  std::unique_ptr<TZKUndoGroup> g = From.PopGroup();
  if (!g) return false;
  auto opened = std::make_unique<TZKUndoGroup>();
  opened->UndoType = g->UndoType;
  // Pushed directly, since BeginUndoSequence could merge it into an earlier step of the same type.
  To.PushGroup(std::move(opened));
  FState = State;
  try {
    // Running backwards restores, before each record, the layout in which its path and item index
    // were taken, so they lead to the right place.
    for (size_t i = g->Items.size(); i-- > 0;) {
      TZKUndoInfo* rec = g->Items[i].get();
      if (TCustomZKData* data = ZKResolveDataPath(this, rec->GetDataPath())) rec->Undo(data);
    }
  } catch (...) {
    // Without this reset, later changes would be recorded in the wrong list and Replay would
    // refuse to run.
    FState = TState::Normal;
    throw;
  }
  FState = TState::Normal;
  // A step whose records had no effect leaves nothing to play back, so its empty counterpart is
  // removed.
  if (To.GetGroupCount() > 0 && To.GetGroup(To.GetGroupCount() - 1).Items.empty()) To.PopGroup();
  To.Trim(FUndoLimit);
  return true;
}

bool TZKEditZKData::Undo() { return Replay(*FUndo, *FRedo, TState::Undoing); }
bool TZKEditZKData::Redo() { return Replay(*FRedo, *FUndo, TState::Redoing); }

void TZKEditZKData::ClearUndo() {
  FUndo->Clear();
  FRedo->Clear();
}

TZKUndoModifyItemProps* AddTableUndoInfo(TCustomZKData* ZKData, TZKUndoModifyItemPropsClass Cls, int ItemNo,
                                         bool FullReformat, bool Redraw) {
  if (!ZKData || !Cls) return nullptr;
  TZKEditZKData* e = ZKData->GetEditZKData();
  // Tested before the record is made, so callers get null when undo is off and must check before
  // filling in the old values.
  if (!e || !e->GetUndoList()) return nullptr;
  std::unique_ptr<TZKUndoModifyItemProps> rec = Cls();
  if (!rec) return nullptr;
  rec->SetItemNo(ItemNo);
  return static_cast<TZKUndoModifyItemProps*>(e->AddUndoInfo(std::move(rec), ZKData));
}

}  // namespace zk
