// TCustomZKData: a document data, the ordered list of items of a document, of
// a table cell or of a scratch document.
//
// Paragraphs. Items form paragraphs: an item starts one unless it continues
// the previous item's line (SameAsPrev) or starts a new line in it (BR); item
// 0 always starts one. All items of a paragraph have the paragraph's style
// (its first item's ParaNo); adding or inserting an item that continues a
// paragraph gives it that style. A paragraph number of -1 passed to the Add
// operations means "continue the last paragraph".
//
// Offsets inside items are 1-based UTF-16 positions: in a text item of length
// L, 1 is before the first character and L + 1 after the last; a non-text
// item has 0 (before it) and 1 (after it).
//
// Places. A data has a parent (the data holding the table of a cell; null for
// a document's main data), a root (climbing parents), a control (the
// document control of the root), root properties (kept by the root) and a
// style (the control's, or one set with SetZKStyle on a data without parent).
//
// Style numbers are checked against the style when one is reachable: an
// Add or Insert of a text item whose text style or paragraph style does not
// exist raises EScrivaneError "Invalid style number %d" / "Invalid paragraph
// style number %d". Item indices are checked (EListError "List index out of
// bounds (%d)").
#pragma once

#include "scrivane/SmallBlocks.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "scrivane/Graphic.h"
#include "scrivane/ItemInfo.h"
#include "scrivane/ItemVector.h"
#include "scrivane/RootProperties.h"
#include "scrivane/ScrivaneTypes.h"
#include "scrivane/Undo.h"

namespace zk {

class TZKStyle;
class TCustomScrivane;
class TZKTabItemInfo;
class TZKBreakItemInfo;
class TZKListMarkerItemInfo;
class TZKGraphicItemInfo;
class TZKEditZKData;

// The callback of EnumItemsEx; see there.
using TZKEnumItemsProc = std::function<void(TCustomZKData* ZKData, int& ItemNo, void*& UserData, bool& Descend,
                                            bool& Continue, bool& ItemDeleted)>;

class TCustomZKData : public TPersistent {
  ZK_CLASS(TCustomZKData, TPersistent)
  ZK_SMALL_BLOCKS

  TCustomZKData();
  ~TCustomZKData() override;

  // ---- items ------------------------------------------------------------------
  int GetItemCount() const { return static_cast<int>(FItems.size()); }
  int ItemCount() const { return GetItemCount(); }
  TCustomZKItemInfo* GetItem(int ItemNo) const {
    if (ItemNo < 0 || ItemNo >= GetItemCount()) [[unlikely]]
      ItemIndexError(ItemNo);
    return FItems[static_cast<size_t>(ItemNo)].get();
  }
  // The style number of item ItemNo (text style for text items).
  int GetItemStyle(int ItemNo) const { return GetItem(ItemNo)->GetStyleNo(); }
  // The style number an item is shown in: its own style number (0 or more:
  // the text style of a text item; negative: the item kind).
  int GetActualStyle(const TCustomZKItemInfo* Item) const { return Item->GetStyleNo(); }
  int GetActualStyle(int ItemNo) const { return GetActualStyle(GetItem(ItemNo)); }
  bool IsTextItem(int ItemNo) const { return GetItemStyle(ItemNo) >= 0; }
  // The index of Item in this data; -1 when it is not here.
  int IndexOfItem(const TCustomZKItemInfo* Item) const;

  // Text of item ItemNo (the name of a non-text item).
  UnicodeString GetItemTextW(int ItemNo) const { return GetItem(ItemNo)->GetItemText(); }
  void SetItemTextW(int ItemNo, const UnicodeString& S);
  UnicodeString GetItemTag(int ItemNo) const { return GetItem(ItemNo)->GetTag(); }
  void SetItemTag(int ItemNo, const UnicodeString& Tag) { GetItem(ItemNo)->SetTag(Tag); }
  int GetItemPara(int ItemNo) const { return GetItem(ItemNo)->GetParaNo(); }
  // Sets the paragraph style of the whole paragraph holding ItemNo.
  void SetParagraphStyle(int ItemNo, int ParaNo);

  // ---- paragraphs ---------------------------------------------------------------
  bool IsParaStart(int ItemNo) const;
  // True when the item starts a line (a paragraph start or a line break).
  bool IsFromNewLine(int ItemNo) const;
  // The first and last item of the paragraph holding ItemNo.
  int GetFirstParaItem(int ItemNo) const;
  int GetLastParaItem(int ItemNo) const;
  // Sets or clears the page break before the paragraphs that hold the items
  // First to Last (the flag lives on each paragraph's first item).
  void SetPageBreaksBeforeItems(int First, int Last, bool Value);
  bool GetPageBreakBefore(int ItemNo) const { return GetItem(GetFirstParaItem(ItemNo))->GetPageBreakBefore(); }
  // Offsets before the start and after the end of an item (see the header comment).
  int GetOffsBeforeItem(int ItemNo) const { return IsTextItem(ItemNo) ? 1 : 0; }
  int GetOffsAfterItem(int ItemNo) const;

  // ---- adding and inserting -------------------------------------------------------
  // A text item at the end. ParaNo -1 continues the last paragraph; any other
  // value starts a paragraph in that style (an empty data always starts one,
  // in style 0 for -1).
  TCustomZKItemInfo* AddNLW(const UnicodeString& S, int StyleNo, int ParaNo, const UnicodeString& Tag = u"");
  TCustomZKItemInfo* AddNL(const UnicodeString& S, int StyleNo, int ParaNo, const UnicodeString& Tag = u"") {
    return AddNLW(S, StyleNo, ParaNo, Tag);
  }
  // Text of several lines (CR LF, LF or CR). The first line goes like AddNLW
  // with FirstParaNo (-1 continues the last paragraph); every further line
  // starts a paragraph in OtherParaNo, or a new line of the same paragraph
  // when AsSingleParagraph. A final line break adds no empty line; an empty
  // S adds one empty text item. Tabs become GetSpacesInTab spaces when the
  // style asks for it, otherwise tab items in the text style.
  void AddTextNLW(const UnicodeString& S, int StyleNo, int FirstParaNo, int OtherParaNo,
                  bool AsSingleParagraph = false, const UnicodeString& Tag = u"");
  // A picture item at the end; the item owns Graphic (which may be null for
  // an empty picture). Width and Height are the display size in style units
  // (0 = the picture's own). ParaNo as for AddNLW.
  TZKGraphicItemInfo* AddPicture(const UnicodeString& Name, std::unique_ptr<TZKGraphicFM> Graphic, int ParaNo,
                                 TZKVAlign VAlign, const UnicodeString& Tag = u"", TZKStyleLength Width = 0,
                                 TZKStyleLength Height = 0);
  TZKTabItemInfo* AddTab(int TextStyleNo, int ParaNo);
  // A break: always a paragraph of its own (ParaNo -1 takes style 0).
  TZKBreakItemInfo* AddBreak(int ParaNo = -1, TZKStyleLength LineWidth = 1, TAlphaColor Color = 0);
  // A list marker starting a new paragraph in ParaNo (-1: style 0).
  TZKListMarkerItemInfo* AddListMarker(int ListNo, int ListLevel, int ParaNo, int StartFrom = 1,
                                       bool UseStartFrom = false);
  // Any item at the end, with its own paragraph flags and paragraph style (a
  // paragraph start whose ParaNo is negative continues the last paragraph).
  TCustomZKItemInfo* AddItem(const UnicodeString& Text, std::unique_ptr<TCustomZKItemInfo> Item);
  // Any item before Index (0..ItemCount): the item's Inserting hook, the
  // insertion, its Inserted hook. Paragraph flags are kept as the item has
  // them, except that an item at 0 always starts a paragraph and an item
  // that continues a paragraph takes that paragraph's style.
  TCustomZKItemInfo* InsertItem(int Index, const UnicodeString& Text, std::unique_ptr<TCustomZKItemInfo> Item);
  TCustomZKItemInfo* InsertItem(int Index, std::unique_ptr<TCustomZKItemInfo> Item);
  // Takes the item at ItemNo out of the data (the caller owns it); paragraph
  // flags of the neighbours are kept right as for DeleteItems.
  std::unique_ptr<TCustomZKItemInfo> ExtractItem(int ItemNo);

  // ---- deleting -------------------------------------------------------------------
  // Deletes Count items from First. When the first deleted item started a
  // paragraph and the item after the range continued it, that item becomes
  // the paragraph start (taking the page break). Count <= 0 deletes nothing;
  // a range beyond the end raises EListError.
  void DeleteItems(int First, int Count);
  // Deletes every item.
  virtual void Clear();

  // ---- the walk -------------------------------------------------------------------
  // Visits the items in document order from StartItemNo and calls Proc for
  // each one:
  //   Proc(ZKData, ItemNo, UserData, Descend, Continue, ItemDeleted)
  // with ZKData the data holding the item, ItemNo its index, UserData as
  // given (the callback may change it for the rest of the walk), Descend and
  // Continue true and ItemDeleted false on entry.
  //  - Continue := false stops the whole walk; EnumItemsEx then answers false.
  //  - The callback may insert and delete items of ZKData. It moves ItemNo to
  //    the item where the walk continues: the walk goes on at ItemNo + 1
  //    (the callback's ItemNo is the last item it dealt with), or, when it
  //    sets ItemDeleted because it removed the visited item, at ItemNo itself.
  //    Items it appends at the end are visited in their turn (the count is
  //    read again before every item). A next index outside 0..count is
  //    clamped into it.
  //  - After the callback, when ItemDeleted is false, Descend is true and
  //    the item at ItemNo is still the visited item and a table, the walk
  //    enters its cells row by row, left to right, skipping positions covered
  //    by merged cells, each cell's data from its item 0 (with the same
  //    callback and user data), before it moves on. Descend := false keeps
  //    it out. A cell walk that stops stops everything.
  //  - The callback must not delete or restructure a table while the walk is
  //    inside one of that table's cells (or inside a table above it).
  // Answers true when every item was visited without a stop.
  bool EnumItemsEx(const TZKEnumItemsProc& Proc, void* UserData, int StartItemNo = 0);

  // ---- places ---------------------------------------------------------------------
  // The data holding the table whose cell this is; null for a main data.
  virtual TCustomZKData* GetParentData() const { return nullptr; }
  TCustomZKData* GetRootData() const;
  // The root of the whole document (there are no in-place cell editors, so
  // this is GetRootData).
  TCustomZKData* GetAbsoluteRootData() const { return GetRootData(); }
  // The data this data stands for: for a table cell the cell itself, for a
  // document its main data.
  virtual TCustomZKData* GetSourceZKData() { return this; }
  // The data to read and change (the data itself).
  TCustomZKData* GetZKData() { return this; }
  // The document control of the root data; null when there is none.
  virtual TCustomScrivane* GetParentControl() const;
  // The root properties, kept by the root data (made on first use).
  TZKDataRootProperties* GetRootProperties();
  // The style: the root's control's, or the one set with SetZKStyle on the
  // root; null when there is none.
  virtual TZKStyle* GetZKStyle() const;
  // Sets the style of a data without control (not owned). Cells use their table's.
  void SetZKStyle(TZKStyle* AStyle) {
    if (FRoot || AStyle) Root().Style = AStyle;
  }
  // Flags of the data (TZKDataFlag): zkdfRootData for a control's main
  // data, zkdfTableCell for cells, zkdfMarkersLocked while markers are
  // locked, and so on.
  virtual TZKDataFlags GetFlags() const;
  TZKDataOptions GetOptions() const { return TZKDataOptions::FromBits(FOptions); }
  void SetOptions(TZKDataOptions V) { FOptions = static_cast<uint16_t>(V.Bits()); }
  bool GetModified() const { return FModified; }
  void SetModified(bool V) { FModified = V; }
  // Marks the data modified and tells the control of the root. The editing
  // operations of this class do not call it themselves; code that changes a
  // document on behalf of a user does.
  virtual void Changed();

  // ---- undo ---------------------------------------------------------------------
  // The editor data of the document this data belongs to; null outside editors.
  TZKEditZKData* GetEditZKData() const;
  // Opens an undo step in the document's editor (nothing outside editors or
  // with undo off).
  void BeginUndoSequence(TZKUndoType UndoType, bool AllowFinalize);

  // ---- list markers -------------------------------------------------------------------
  // Marker numbers are counted lazily: changes mark them stale, and the
  // next read (or UnlockRecalcMarkers) counts the whole data once. Lock and
  // unlock nest; the last unlock recounts when something changed.
  void LockRecalcMarkers();
  void UnlockRecalcMarkers();
  // Counts the markers of this data now (markers of cells are counted in
  // their own data).
  void RecalcMarkers();
  // The marker of the paragraph holding ItemNo: answers its index and its
  // list, level, start value and start flag; -1 (and nothing set) when the
  // paragraph has no marker.
  int GetListMarkerInfo(int ItemNo, int& ListNo, int& ListLevel, int& StartFrom, bool& UseStartFrom) const;
  // Gives the paragraph holding ItemNo a marker of list ListNo at ListLevel
  // (changing the existing one, or inserting one at the paragraph start), and
  // sets the paragraph's style to ParaNo (when 0 or more).
  void SetListMarkerInfo(int ItemNo, int ListNo, int ListLevel, int StartFrom, int ParaNo, bool UseStartFrom);
  // Removes the marker of the paragraph holding ItemNo, if any.
  void RemoveListMarker(int ItemNo);
  // The number and text shown by the marker at ItemNo (EScrivaneError
  // "Item %d is not a list marker" for other items).
  int GetMarkerCounter(int ItemNo);
  UnicodeString GetMarkerText(int ItemNo);

  // ---- styles ---------------------------------------------------------------------
  // The text style of the first text item (or, with IncludeAssociated, of the
  // first tab as well); 0 when there is none.
  int GetFirstTextStyleNo(bool IncludeAssociated) const;
  // The paragraph style of item 0; 0 for an empty data.
  int GetFirstParaStyleNo() const;
  // Converts every item's style lengths (cells included).
  void ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);
  void CollectStyleReferences(TZKStyleReferences& Refs) const;
  void RemapStyles(const TZKStyleRemap& Map);

  // ---- text and copies ------------------------------------------------------------
  // The plain text: lines joined by CR LF, tabs as tab characters, table cells
  // separated by tabs and table rows by CR LF.
  UnicodeString GetAllText() const;
  // Appends copies of Count items of Source from First (Count < 0: to the end).
  void AppendItemsFrom(const TCustomZKData& Source, int First = 0, int Count = -1);
  // Moves every item of Source (another data) to the end of this one;
  // Source is left empty.
  void MoveItemsFrom(TCustomZKData& Source);
  // Marks the list numbering stale (after items were changed behind the
  // data's back, for example when rows were loaded into a table).
  void MarkMarkersDirty() { FMarkersDirty = true; }
  // Replaces the items with copies of another data's items.
  void Assign(TPersistent* Source) override;

 protected:
  // Raises for style numbers the style does not have (see the header comment).
  void CheckItemStyles(const TCustomZKItemInfo& Item) const;
  bool EnumItemsFrom(const TZKEnumItemsProc& Proc, void*& UserData, int StartItemNo);
  // InsertItem with the text taken over.
  TCustomZKItemInfo* InsertItemWithText(int Index, UnicodeString Text, std::unique_ptr<TCustomZKItemInfo> Item);
  // Six bits a derived class may use for flags of its own (they cost no
  // room: the data's own flags take the other two bits of the byte).
  uint8_t GetSubclassBits() const { return FSubclassBits; }
  void SetSubclassBits(uint8_t V) { FSubclassBits = V & 0x3F; }

 private:
  TZKOwnedVector<TCustomZKItemInfo> FItems;
  [[noreturn]] static void ItemIndexError(int ItemNo);
  // What only a data without parent uses (the root properties, a style set
  // with SetZKStyle) is kept apart, made when first needed, so that the many
  // cells of a generated table stay small.
  struct TRootPart {
    std::unique_ptr<TZKDataRootProperties> Properties;
    TZKStyle* Style = nullptr;
  };
  TRootPart& Root() {
    if (!FRoot) FRoot = std::make_unique<TRootPart>();
    return *FRoot;
  }
  std::unique_ptr<TRootPart> FRoot;
  int FMarkerLock = 0;
  uint16_t FOptions = 0;  // the bits of TZKDataOptions
  bool FMarkersDirty : 1 = false;
  bool FModified : 1 = false;
  uint8_t FSubclassBits : 6 = 0;
};

// The main data of a document control.
class TScrivaneZKData : public TCustomZKData {
  ZK_CLASS(TScrivaneZKData, TCustomZKData)

  explicit TScrivaneZKData(TCustomScrivane* AControl) : FControl(AControl) {}
  TCustomScrivane* GetParentControl() const override { return FControl; }
  TZKStyle* GetZKStyle() const override;
  TZKDataFlags GetFlags() const override;
  void Changed() override;

 private:
  TCustomScrivane* FControl;
};

// The main data of an editor control: a document data with undo.
class TZKEditZKData : public TScrivaneZKData {
  ZK_CLASS(TZKEditZKData, TScrivaneZKData)

  explicit TZKEditZKData(TCustomScrivane* AEditor);
  ~TZKEditZKData() override;

  TZKDataFlags GetFlags() const override;
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool V) { FReadOnly = V; }

  // Steps kept; 0 or less turns undo off (the default keeps 100).
  int GetUndoLimit() const { return FUndoLimit; }
  void SetUndoLimit(int V);
  // The list that records changes now: the undo list, or the redo list while
  // a step is being undone; null when undo is off.
  TZKUndoList* GetUndoList();
  const TZKUndoList& GetUndoSteps() const { return *FUndo; }
  const TZKUndoList& GetRedoSteps() const { return *FRedo; }
  void DoBeginUndoSequence(TZKUndoType UndoType, bool AllowFinalize);
  // Adds a record for a change of ForData (a data of this document; null:
  // this data): it gets ForData's path and goes to the recording list.
  // Answers the record, or null when undo is off (the record is dropped).
  TZKUndoInfo* AddUndoInfo(std::unique_ptr<TZKUndoInfo> Info, TCustomZKData* ForData);
  bool CanUndo() const { return FUndo->GetGroupCount() > 0; }
  bool CanRedo() const { return FRedo->GetGroupCount() > 0; }
  // Undoes (redoes) the newest step; false when there is none.
  bool Undo();
  bool Redo();
  void ClearUndo();
  bool IsUndoing() const { return FState != TState::Normal; }

 private:
  enum class TState : uint8_t { Normal, Undoing, Redoing };
  bool Replay(TZKUndoList& From, TZKUndoList& To, TState State);
  std::unique_ptr<TZKUndoList> FUndo, FRedo;
  int FUndoLimit = 100;
  TState FState = TState::Normal;
  bool FReadOnly = false;
};

// Records a change of the item ItemNo of ZKData (a table, usually): a new
// record of class Cls with ItemNo, added to the editor of ZKData's document.
// Null when the document is in no editor or undo is off. FullReformat and
// Redraw say what the change needs after an undo.
TZKUndoModifyItemProps* AddTableUndoInfo(TCustomZKData* ZKData, TZKUndoModifyItemPropsClass Cls, int ItemNo,
                                         bool FullReformat, bool Redraw);

}  // namespace zk
