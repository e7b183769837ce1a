/*
 * Opens a gap at a position in a document's item list, puts text or picture items into it and
 * settles the neighbouring items afterwards. The state record links the steps: the first fills in
 * the index and paragraph flags, the insert functions only read them, and the last compares the
 * following item's present index with the recorded one to learn whether anything was inserted.
 * That item is tracked by pointer, so it must stay alive until the last step.
 */
#include "scrivane/TextInsertion.h"

#include <algorithm>

#include "rtl/SysUtils.h"

namespace zk {

namespace {

// BR counts only when ParaNo is negative, and PageBreakBefore only when it is not.
void ApplyParaFlags(TCustomZKItemInfo& Item, int ParaNo, bool BR, bool PageBreakBefore) {
  if (ParaNo >= 0) {
    Item.SetParaNo(ParaNo);
    Item.SetPageBreakBefore(PageBreakBefore);
  } else {
    Item.SetParaNo(-1);
    if (BR) Item.SetBR(true);
    else Item.SetSameAsPrev(true);
  }
}

// Searches from From onwards first because insertions push the item to higher indices; the
// whole-list lookup covers an item that now stands before From.
int FindFrom(TCustomZKData* Data, const TCustomZKItemInfo* Item, int From) {
  for (int i = std::max(From, 0); i < Data->GetItemCount(); ++i)
    if (Data->GetItem(i) == Item) return i;
  return Data->IndexOfItem(Item);
}

}  // namespace

void ZKBeforeInsertInTextItem(TCustomZKData* Data, int ItemNo, int Offs, TZKInsertInTextItemState& State,
                              bool AutoDeleteEmpty) {
  State = TZKInsertInTextItemState();
  State.AutoDeleteEmpty = AutoDeleteEmpty;
  // With no item to read, the first one starts a paragraph of style 0; FollowingItem stays null,
  // so the last step returns at once.
  if (Data->GetItemCount() == 0 && ItemNo == 0) {
    State.ItemNo = 0;
    State.NewPara = true;
    State.ParaNo = 0;
    return;
  }
  TCustomZKItemInfo* item = Data->GetItem(ItemNo);
  State.Tag = item->GetTag();
  State.FollowingParaNo = item->GetParaNo();
  const bool text = item->GetStyleNo() >= 0;
  const int len = text ? static_cast<int>(item->GetItemText().size()) : 0;
  // For a text "abc", offsets up to 1 are the start, 2 and 3 split it, and 4 or more are the end.
  // Empty text also satisfies atEnd at offset 1, so atStart has to be tested first.
  const bool atStart = text ? (Offs <= 1 || len == 0) : Offs <= 0;
  const bool atEnd = text ? Offs > len : Offs >= 1;
  if (atStart) {
    State.ItemNo = ItemNo;
    const bool start = Data->IsParaStart(ItemNo);
    State.NewPara = start;
    State.ParaNo = start ? item->GetParaNo() : -1;
    State.BR = !start && item->GetBR();
    State.PageBreakBefore = start && item->GetPageBreakBefore();
    State.FollowingItem = item;
    // Saved before the setters below change the options, so that the last step can put them back.
    State.FollowingOldOptions = item->GetItemOptions();
    State.TookParaStart = true;
    State.DeleteEmptyItem = text && len == 0;
    item->SetSameAsPrev(true);
    item->SetPageBreakBefore(false);
  } else if (atEnd) {
    State.ItemNo = ItemNo + 1;
    if (ItemNo + 1 < Data->GetItemCount() && !Data->IsParaStart(ItemNo + 1))
      State.FollowingItem = Data->GetItem(ItemNo + 1);
  } else {
    // Split: the right part is a copy of the item without its anchor.
    const UnicodeString whole = item->GetItemText();
    std::unique_ptr<TCustomZKItemInfo> right = item->Clone(Data);
    right->RemoveAnchor();
    right->SetSameAsPrev(true);
    right->SetPageBreakBefore(false);
    // Offs counts from 1: "abc" split at 3 keeps "ab" here and gives "c" to the copy.
    item->SetItemText(whole.substr(0, static_cast<size_t>(Offs - 1)));
    TCustomZKItemInfo* r = Data->InsertItem(ItemNo + 1, whole.substr(static_cast<size_t>(Offs - 1)), std::move(right));
    State.ItemNo = ItemNo + 1;
    State.FollowingItem = r;
    State.SplitLeft = item;
  }
}

void ZKAfterInsertInTextItem(TCustomZKData* Data, TZKInsertInTextItemState& State) {
  TCustomZKItemInfo* following = State.FollowingItem;
  if (!following) return;
  const int j = FindFrom(Data, following, State.ItemNo);
  if (j < 0) return;
  // The following item stood at State.ItemNo, so a higher index means new items precede it, for
  // example 7 against 5 after two insertions.
  const bool inserted = j > State.ItemNo;
  if (State.SplitLeft) {
    // The halves are joined only while they are still direct neighbours, and the right text is
    // read before its item is deleted.
    if (!inserted && j > 0 && Data->GetItem(j - 1) == State.SplitLeft) {
      State.SplitLeft->SetItemText(State.SplitLeft->GetItemText() + following->GetItemText());
      Data->DeleteItems(j, 1);
    }
    return;
  }
  if (!inserted) {
    if (State.TookParaStart) following->SetItemOptions(State.FollowingOldOptions);
    // Nothing replaced the empty item, so a caller acting on this flag must not remove it.
    State.DeleteEmptyItem = false;
    return;
  }
  // The text is tested again because it may have been filled since the flag was set.
  if (State.DeleteEmptyItem && State.AutoDeleteEmpty && following->GetStyleNo() >= 0 &&
      following->GetItemText().empty()) {
    Data->DeleteItems(j, 1);
    State.DeleteEmptyItem = false;
  }
}

TZKTextItemInfo* ZKInsertStringW(TCustomZKData* Data, int Index, const UnicodeString& S, int StyleNo, int ParaNo,
                                 const UnicodeString& Tag, bool BR, bool PageBreakBefore) {
  // Negative style numbers mark non-text items, so they are refused before anything is created.
  if (StyleNo < 0) throw EScrivaneError(u"Invalid style number " + IntToStr(StyleNo));
  auto item = std::make_unique<TZKTextItemInfo>(Data);
  item->SetStyleNo(StyleNo);
  item->SetTag(Tag);
  ApplyParaFlags(*item, ParaNo, BR, PageBreakBefore);
  return static_cast<TZKTextItemInfo*>(Data->InsertItem(Index, S, std::move(item)));
}

// State is not advanced: a second call with the same state inserts before the first call's item
// and repeats its paragraph flags.
TZKTextItemInfo* ZKInsertStringW(TCustomZKData* Data, const TZKInsertInTextItemState& State, const UnicodeString& S,
                                 int StyleNo) {
  return ZKInsertStringW(Data, State.ItemNo, S, StyleNo, State.NewPara ? State.ParaNo : -1, State.Tag, State.BR,
                         State.PageBreakBefore);
}

TZKGraphicItemInfo* ZKInsertGraphic(TCustomZKData* Data, int Index, std::unique_ptr<TZKGraphicFM> Graphic, int ParaNo,
                                    TZKVAlign VAlign, const UnicodeString& Tag, bool BR, bool PageBreakBefore,
                                    const UnicodeString& Name) {
  auto item = std::make_unique<TZKGraphicItemInfo>(Data);
  item->SetGraphic(std::move(Graphic));
  item->SetVAlign(VAlign);
  item->SetTag(Tag);
  ApplyParaFlags(*item, ParaNo, BR, PageBreakBefore);
  // Name is passed where a text item passes its text.
  return static_cast<TZKGraphicItemInfo*>(Data->InsertItem(Index, Name, std::move(item)));
}

TZKGraphicItemInfo* ZKInsertGraphic(TCustomZKData* Data, const TZKInsertInTextItemState& State,
                                    std::unique_ptr<TZKGraphicFM> Graphic, TZKVAlign VAlign,
                                    const UnicodeString& Name) {
  return ZKInsertGraphic(Data, State.ItemNo, std::move(Graphic), State.NewPara ? State.ParaNo : -1, VAlign, State.Tag,
                         State.BR, State.PageBreakBefore, Name);
}

}  // namespace zk
