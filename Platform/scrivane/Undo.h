// Undo: records of changes, grouped into undo steps, kept by the editor's
// document data.
//
// A step is opened with BeginUndoSequence (an undo type names what the step
// does) and receives records through AddInfo. Each record keeps what is
// needed to go back (a copy of the old state) and knows where its document
// data lies (a path from the document's main data through table cells, so a
// record never keeps a pointer to a data that may be gone). Undo takes the
// last step and calls Undo on its records, last first; while it runs, the
// records that the undone changes add form the redo step, so Redo can go
// forward again (and undoing a redone step works the same way).
//
// UndoLimit is the number of steps kept; 0 or less turns undo off: nothing is
// recorded (GetUndoList answers null) and steps are not opened.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

class TCustomZKData;

// What an undo step does. The numbers are fixed (document settings use 18,
// table settings 26).
enum TZKUndoType : uint8_t {
  zkutNone = 0,
  zkutDelete = 1,
  zkutInsert = 2,
  zkutPara = 3,
  zkutModifyItem = 4,
  zkutInsertPageBreak = 5,
  zkutRemovePageBreak = 6,
  zkutTyping = 7,
  zkutTag = 8,
  zkutStyleNo = 9,
  zkutAddAnchor = 10,
  zkutRemoveAnchor = 11,
  zkutModifyAnchor = 12,
  zkutList = 13,
  zkutResize = 14,
  zkutBackground = 15,
  zkutLayout = 16,
  zkutDocProperties = 17,
  zkutDocSettings = 18,        // document-level settings kept in document objects
  zkutStyleTemplate = 19,
  zkutInsertTable = 20,
  zkutModifyCellProperty = 21,
  zkutTableInsertRows = 22,
  zkutTableInsertCols = 23,
  zkutTableDeleteRows = 24,
  zkutTableDeleteCols = 25,
  zkutTableSettings = 26,      // settings objects of a table item
  zkutCustom = 27,
};

// Action codes of undo records (TZKUndoInfo::GetAction).
enum : int32_t {
  zkuaNone = 0,
  zkuaModifyItemProps = 4,   // a property of an item (table settings, cell properties)
  zkuaCustom = 19,           // a record of code outside the component, undone by its own Undo
};

// One step of the way from the main data to a document data: the table's item
// index, then the cell's row and column.
struct TZKDataPathStep {
  int ItemNo = 0, Row = 0, Col = 0;
  bool operator==(const TZKDataPathStep& O) const { return ItemNo == O.ItemNo && Row == O.Row && Col == O.Col; }
};
using TZKDataPath = std::vector<TZKDataPathStep>;

// The path from Data's root to Data (empty for the root itself).
TZKDataPath ZKGetDataPath(TCustomZKData* Data);
// The data at Path below Root; null when the path no longer leads anywhere.
TCustomZKData* ZKResolveDataPath(TCustomZKData* Root, const TZKDataPath& Path);

class TZKUndoInfo : public TObject {
  ZK_CLASS(TZKUndoInfo, TObject)

  TZKUndoInfo() = default;
  int32_t GetAction() const { return FAction; }
  void SetAction(int32_t V) { FAction = V; }
  // Where the record's document data lies (set when the record is added).
  const TZKDataPath& GetDataPath() const { return FDataPath; }
  void SetDataPath(TZKDataPath V) { FDataPath = std::move(V); }
  // Goes back; ZKData is the document data the record belongs to. The
  // default does nothing.
  virtual void Undo(TCustomZKData* ZKData) {}
  // True when undoing needs the document laid out again.
  virtual bool RequiresFormat() const { return true; }

 private:
  int32_t FAction = zkuaNone;
  TZKDataPath FDataPath;
};

// A change of an item's properties; the item is identified by its index in
// the document data that holds it.
class TZKUndoModifyItemProps : public TZKUndoInfo {
  ZK_CLASS(TZKUndoModifyItemProps, TZKUndoInfo)

  TZKUndoModifyItemProps() { SetAction(zkuaModifyItemProps); }
  int GetItemNo() const { return FItemNo; }
  void SetItemNo(int V) { FItemNo = V; }

 private:
  int FItemNo = -1;
};

// A record class for AddTableUndoInfo: makes an empty record.
using TZKUndoModifyItemPropsClass = std::unique_ptr<TZKUndoModifyItemProps> (*)();
template <class T>
TZKUndoModifyItemPropsClass ZKUndoClass() {
  return []() -> std::unique_ptr<TZKUndoModifyItemProps> { return std::make_unique<T>(); };
}

// The old value of a published property of a table cell.
class TZKUndoModifyCellProperty : public TZKUndoModifyItemProps {
  ZK_CLASS(TZKUndoModifyCellProperty, TZKUndoModifyItemProps)

  TZKUndoModifyCellProperty() = default;
  int Row = 0, Col = 0;
  UnicodeString PropName;
  bool IsString = false;
  UnicodeString OldString;
  int64_t OldInteger = 0;
  // Sets the old value again through the table's cell-property setter, which
  // records the opposite change.
  void Undo(TCustomZKData* ZKData) override;
};

// An undo step: records in the order they were added.
struct TZKUndoGroup {
  TZKUndoType UndoType = zkutNone;
  bool AllowFinalize = true;
  std::vector<std::unique_ptr<TZKUndoInfo>> Items;
};

class TZKUndoList : public TObject {
  ZK_CLASS(TZKUndoList, TObject)

  TZKUndoList() = default;
  int GetGroupCount() const { return static_cast<int>(FGroups.size()); }
  // The step at Index (0 = oldest), checked.
  const TZKUndoGroup& GetGroup(int Index) const;
  // Opens a new step. A step opened with AllowFinalize false is continued
  // (not replaced) by a following BeginUndoSequence of the same type.
  void BeginUndoSequence(TZKUndoType UndoType, bool AllowFinalize);
  // Adds a record to the open step (opening a zkutCustom step when there is
  // none); returns it.
  TZKUndoInfo* AddInfo(std::unique_ptr<TZKUndoInfo> Info);
  // Removes and returns the newest step.
  std::unique_ptr<TZKUndoGroup> PopGroup();
  void PushGroup(std::unique_ptr<TZKUndoGroup> Group);
  // Drops the oldest steps until at most Limit remain.
  void Trim(int Limit);
  void Clear() { FGroups.clear(); }
  // Called after every AddInfo (the editor data uses it to drop the redo
  // steps when a new change is recorded).
  std::function<void()> OnAdd;

 private:
  std::vector<std::unique_ptr<TZKUndoGroup>> FGroups;
};

}  // namespace zk
