/*
 * Keeps a document's content as one flat, owned list of items in which paragraphs and lines exist
 * only as flags on the items. The Add methods build an item, give it its paragraph flags and pass
 * it through InsertItem to InsertItemWithText, which settles the flags, checks the style numbers
 * and takes ownership. Removing items hands a lost paragraph start on to the item behind. Marker
 * numbers are cached in the markers: changes set FMarkersDirty, and the count runs when a number
 * is asked for or the last lock is released. Table cells are nested data, so the item walk
 * descends into them, while style, undo and change notices go up to the root.
 */
#include "scrivane/ZKData.h"

#include <algorithm>
#include <map>
#include <string>

#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

namespace {

UnicodeString Num(int V) { return UTF8ToString(std::to_string(V)); }

[[noreturn]] void IndexError(int Index) { throw EListError(u"List index out of bounds (" + Num(Index) + u")"); }

// Splits text into lines at CR LF, LF and CR; a final line break adds no
// empty line, and empty text gives one empty line.
std::vector<UnicodeString> SplitLines(const UnicodeString& S) {
  std::vector<UnicodeString> lines;
  UnicodeString cur;
  for (size_t i = 0; i < S.size(); ++i) {
    Char c = S[i];
    if (c == u'\r' || c == u'\n') {
      lines.push_back(std::move(cur));
      cur.clear();
      // CR LF counts as one break, so "a\r\nb" gives two lines, not three.
      if (c == u'\r' && i + 1 < S.size() && S[i + 1] == u'\n') ++i;
    } else {
      cur += c;
    }
  }
  // "a\n" ends with cur empty and one line stored, so nothing is added; "\n" gives one empty line,
  // and "a\n\nb" keeps its empty middle line.
  if (!cur.empty() || lines.empty()) lines.push_back(std::move(cur));
  return lines;
}

// The counter of one level as text in the level's own numbering.
UnicodeString CounterText(const TZKListLevel* L, int Counter) {
  switch (L->GetListType()) {
    case zkltDecimal: return IntToStr(Counter);
    case zkltLowerAlpha: return ZKLowerCaseW(ZK_IntToAlpha(Counter));
    case zkltUpperAlpha: return ZK_IntToAlpha(Counter);
    case zkltLowerRoman: return ZKLowerCaseW(ZK_IntToRoman(Counter));
    case zkltUpperRoman: return ZK_IntToRoman(Counter);
    case zkltLowerGreek: return ZK_IntToLowerGreek(Counter);
    // Bullet and image levels have no number to write and end in the empty text below.
    case zkltBullet:
    case zkltImage: break;
  }
  return UnicodeString();
}

}  // namespace

// ---- items ---------------------------------------------------------------------

TCustomZKData::TCustomZKData() = default;

TCustomZKData::~TCustomZKData() {
  // Items go last first, each after it has left the list.
  while (!FItems.empty()) {
    // The item is held by a local, so its destructor runs at the end of the pass, when the list no
    // longer contains it.
    std::unique_ptr<TCustomZKItemInfo> item = std::move(FItems.back());
    FItems.pop_back();
  }
}

void TCustomZKData::ItemIndexError(int ItemNo) { IndexError(ItemNo); }

// Compares pointers from the front, so the cost grows with the list. The answer is -1 for null and
// for an item that is not directly in this list, such as one inside a table cell.
int TCustomZKData::IndexOfItem(const TCustomZKItemInfo* Item) const {
  if (!Item) return -1;
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return static_cast<int>(i);
  return -1;
}

void TCustomZKData::SetItemTextW(int ItemNo, const UnicodeString& S) { GetItem(ItemNo)->SetItemText(S); }

void TCustomZKData::SetParagraphStyle(int ItemNo, int ParaNo) {
  TZKStyle* style = GetZKStyle();
  // The number is checked before any item changes. Without a style only negative numbers are
  // refused.
  if (ParaNo < 0 || (style && !style->GetParaStyles().IsValidIndex(ParaNo)))
    throw EScrivaneError(u"Invalid paragraph style number " + Num(ParaNo));
  // The items of a paragraph carry the same ParaNo, so the whole paragraph around ItemNo is
  // changed, not just the one item.
  int first = GetFirstParaItem(ItemNo), last = GetLastParaItem(ItemNo);
  for (int i = first; i <= last; ++i) FItems[static_cast<size_t>(i)]->SetParaNo(ParaNo);
}

bool TCustomZKData::IsParaStart(int ItemNo) const {
  TCustomZKItemInfo* item = GetItem(ItemNo);
  // Item 0 counts as a paragraph start whatever its flags say, because there is nothing before it
  // to continue.
  return ItemNo == 0 || item->StartsParagraph();
}

bool TCustomZKData::IsFromNewLine(int ItemNo) const {
  TCustomZKItemInfo* item = GetItem(ItemNo);
  // Wider than IsParaStart: an item with BR starts a new line here without starting a paragraph.
  return ItemNo == 0 || !item->GetSameAsPrev();
}

int TCustomZKData::GetFirstParaItem(int ItemNo) const {
  GetItem(ItemNo);
  while (ItemNo > 0 && !FItems[static_cast<size_t>(ItemNo)]->StartsParagraph()) --ItemNo;
  return ItemNo;
}

int TCustomZKData::GetLastParaItem(int ItemNo) const {
  GetItem(ItemNo);
  while (ItemNo + 1 < GetItemCount() && !FItems[static_cast<size_t>(ItemNo) + 1]->StartsParagraph()) ++ItemNo;
  return ItemNo;
}

void TCustomZKData::SetPageBreaksBeforeItems(int First, int Last, bool Value) {
  GetItem(First);
  GetItem(Last);
  for (int i = First; i <= Last; ++i) {
    // The flag goes to the paragraph's first item, which can lie before First. With paragraphs 0-2
    // and 3-4, First = 1 and Last = 3 set it on items 0 and 3.
    FItems[static_cast<size_t>(GetFirstParaItem(i))]->SetPageBreakBefore(Value);
    // Jumping to the paragraph's end lets the loop's own step land on the next paragraph, so each
    // one is handled once.
    i = GetLastParaItem(i);
  }
}

int TCustomZKData::GetOffsAfterItem(int ItemNo) const {
  TCustomZKItemInfo* item = GetItem(ItemNo);
  // Text offsets start at 1, so "abc" ends at 4. Any other item has just 0 before it and 1 after
  // it.
  return item->GetStyleNo() >= 0 ? static_cast<int>(item->GetItemText().size()) + 1 : 1;
}

void TCustomZKData::CheckItemStyles(const TCustomZKItemInfo& Item) const {
  TZKStyle* style = GetZKStyle();
  if (!style) return;
  // Items that are not text have negative style numbers, which are kinds and not indices into the
  // text styles, so only 0 and above are looked up. A tab keeps its text style in a field of its
  // own and is checked separately below.
  if (Item.GetStyleNo() >= 0 && !style->GetTextStyles().IsValidIndex(Item.GetStyleNo()))
    throw EScrivaneError(u"Invalid style number " + Num(Item.GetStyleNo()));
  if (!style->GetParaStyles().IsValidIndex(Item.GetParaNo()))
    throw EScrivaneError(u"Invalid paragraph style number " + Num(Item.GetParaNo()));
  if (auto* tab = ObjectAs<TZKTabItemInfo>(&Item))
    if (!style->GetTextStyles().IsValidIndex(tab->GetTextStyleNo()))
      throw EScrivaneError(u"Invalid style number " + Num(tab->GetTextStyleNo()));
}

TCustomZKItemInfo* TCustomZKData::InsertItem(int Index, const UnicodeString& Text,
                                             std::unique_ptr<TCustomZKItemInfo> Item) {
  return InsertItemWithText(Index, Text, std::move(Item));
}

TCustomZKItemInfo* TCustomZKData::InsertItemWithText(int Index, UnicodeString Text,
                                                     std::unique_ptr<TCustomZKItemInfo> Item) {
  if (!Item) throw EArgumentException(u"No item to insert");
  if (Index < 0 || Index > GetItemCount()) IndexError(Index);
  // Inserting is called before the list changes, Inserted once the item stands at its index.
  Item->Inserting(this, Text, false);
  Item->SetItemText(std::move(Text));
  if (Index == 0) {
    // Item 0 always starts a paragraph; without a style of its own it takes
    // the style of the paragraph it now stands before.
    if (!Item->StartsParagraph()) {
      TZKItemOptions o = Item->GetItemOptions();
      o.Exclude(zkioSameAsPrev);
      o.Exclude(zkioBR);
      Item->SetItemOptions(o);
    }
    // The -1 that SetParaFlags leaves behind is replaced here. In an empty list the style becomes
    // 0; otherwise it is that of the old first item.
    if (Item->GetParaNo() < 0) Item->SetParaNo(FItems.empty() ? 0 : FItems.front()->GetParaNo());
  } else {
    // Behind another item, a missing style number means the item cannot start a paragraph, so it
    // becomes a continuation.
    if (Item->StartsParagraph() && Item->GetParaNo() < 0) Item->SetSameAsPrev(true);
    // A continuing item takes its predecessor's number, which keeps one style per paragraph. This
    // must come before CheckItemStyles, which would refuse a ParaNo still at -1.
    if (!Item->StartsParagraph()) Item->SetParaNo(FItems[static_cast<size_t>(Index) - 1]->GetParaNo());
  }
  // The check stands before the list is touched: when it throws, the item is freed with the
  // parameter and the list stays as it was.
  CheckItemStyles(*Item);
  // Item is empty after the move below, so the steps behind it need this pointer.
  TCustomZKItemInfo* raw = Item.get();
  raw->SetOwnerData(this);
  FItems.insert(FItems.begin() + Index, std::move(Item));
  // Example: the list holds A (style 2) with B and C continuing it. Inserting X as a paragraph
  // start of style 5 at index 1 leaves B and C in X's paragraph, so both change from 2 to 5. The
  // loop ends at the next paragraph start.
  if (raw->StartsParagraph() || Index == 0) {
    // Items behind a new paragraph start that continue a line now belong to
    // its paragraph.
    for (size_t i = static_cast<size_t>(Index) + 1; i < FItems.size() && !FItems[i]->StartsParagraph(); ++i)
      FItems[i]->SetParaNo(raw->GetParaNo());
  }
  // Only markers take part in the numbering, so other items leave the cached numbers valid.
  if (raw->GetStyleNo() == zksListMarker) FMarkersDirty = true;
  raw->Inserted(this, Index);
  return raw;
}

TCustomZKItemInfo* TCustomZKData::InsertItem(int Index, std::unique_ptr<TCustomZKItemInfo> Item) {
  if (!Item) throw EArgumentException(u"No item to insert");
  // The item's own text is the text to insert: it is taken over, not copied
  // (InsertItemWithText gives it back to the item, or the item is freed).
  UnicodeString text = std::move(Item->FText);
  return InsertItemWithText(Index, std::move(text), std::move(Item));
}

TCustomZKItemInfo* TCustomZKData::AddItem(const UnicodeString& Text, std::unique_ptr<TCustomZKItemInfo> Item) {
  return InsertItem(GetItemCount(), Text, std::move(Item));
}

namespace {
// Paragraph flags of a new item: ParaNo -1 continues the previous line,
// anything else starts a paragraph in that style.
void SetParaFlags(TCustomZKItemInfo& Item, int ParaNo) {
  if (ParaNo < 0) {
    Item.SetSameAsPrev(true);
    // The -1 is a placeholder that lasts until InsertItemWithText puts in the real number.
    Item.SetParaNo(-1);
  } else {
    Item.SetParaNo(ParaNo);
  }
}
}  // namespace

TCustomZKItemInfo* TCustomZKData::AddNLW(const UnicodeString& S, int StyleNo, int ParaNo, const UnicodeString& Tag) {
  // Negative numbers mark the other item kinds, so a text item may not have one. The upper limit
  // is checked on insertion, where the style is known.
  if (StyleNo < 0) throw EScrivaneError(u"Invalid style number " + Num(StyleNo));
  auto item = std::make_unique<TZKTextItemInfo>(this);
  item->SetStyleNo(StyleNo);
  item->SetTag(Tag);
  SetParaFlags(*item, ParaNo);
  return AddItem(S, std::move(item));
}

void TCustomZKData::AddTextNLW(const UnicodeString& S, int StyleNo, int FirstParaNo, int OtherParaNo,
                               bool AsSingleParagraph, const UnicodeString& Tag) {
  TZKStyle* style = GetZKStyle();
  // With 0 spaces, tabs are kept and become tab items further down.
  const int spaces = style ? style->GetSpacesInTab() : 0;
  std::vector<UnicodeString> lines = SplitLines(S);
  for (size_t k = 0; k < lines.size(); ++k) {
    UnicodeString line = lines[k];
    if (spaces > 0 && line.find(u'\t') != UnicodeString::npos) {
      UnicodeString expanded;
      for (Char c : line) {
        // Every tab becomes the same number of spaces, whatever column it stands in.
        if (c == u'\t') expanded.append(static_cast<size_t>(spaces), u' ');
        else expanded += c;
      }
      line = std::move(expanded);
    }
    // The first item of the line carries the line's paragraph flags.
    bool first = true;
    // Must be called exactly once for each item, in insertion order, because the call also turns
    // first off.
    auto flags = [&](TCustomZKItemInfo& Item) {
      if (!first) {
        Item.SetSameAsPrev(true);
      } else if (k == 0) {
        SetParaFlags(Item, FirstParaNo);
      } else if (AsSingleParagraph) {
        // With BR the line stays in the paragraph of the line before it, and insertion copies that
        // item's ParaNo.
        Item.SetBR(true);
      } else {
        SetParaFlags(Item, OtherParaNo);
      }
      first = false;
    };
    size_t pos = 0;
    while (true) {
      size_t tab = line.find(u'\t', pos);
      UnicodeString part = line.substr(pos, tab == UnicodeString::npos ? UnicodeString::npos : tab - pos);
      // Empty parts are dropped unless the line would otherwise have no item. "a\tb" gives text,
      // tab, text; "\t" gives just the tab; an empty line gives one empty text item, so that the
      // line still exists.
      if (!part.empty() || (tab == UnicodeString::npos && first)) {
        auto item = std::make_unique<TZKTextItemInfo>(this);
        item->SetStyleNo(StyleNo);
        item->SetTag(Tag);
        flags(*item);
        AddItem(part, std::move(item));
      }
      if (tab == UnicodeString::npos) break;
      auto t = std::make_unique<TZKTabItemInfo>(this);
      t->SetTextStyleNo(StyleNo);
      t->SetTag(Tag);
      flags(*t);
      AddItem(u"", std::move(t));
      pos = tab + 1;
    }
  }
}

TZKGraphicItemInfo* TCustomZKData::AddPicture(const UnicodeString& Name, std::unique_ptr<TZKGraphicFM> Graphic,
                                              int ParaNo, TZKVAlign VAlign, const UnicodeString& Tag,
                                              TZKStyleLength Width, TZKStyleLength Height) {
  auto item = std::make_unique<TZKGraphicItemInfo>(this);
  item->SetGraphic(std::move(Graphic));
  item->SetVAlign(VAlign);
  item->SetTag(Tag);
  item->SetImageWidth(Width);
  item->SetImageHeight(Height);
  SetParaFlags(*item, ParaNo);
  // Insertion returns the same object it was given, so the cast fits the type made above.
  return static_cast<TZKGraphicItemInfo*>(AddItem(Name, std::move(item)));
}

TZKTabItemInfo* TCustomZKData::AddTab(int TextStyleNo, int ParaNo) {
  auto item = std::make_unique<TZKTabItemInfo>(this);
  item->SetTextStyleNo(TextStyleNo);
  SetParaFlags(*item, ParaNo);
  return static_cast<TZKTabItemInfo*>(AddItem(u"", std::move(item)));
}

TZKBreakItemInfo* TCustomZKData::AddBreak(int ParaNo, TZKStyleLength LineWidth, TAlphaColor Color) {
  auto item = std::make_unique<TZKBreakItemInfo>(this);
  // A negative number means style 0 here, not "continue the line", since a break forms a paragraph
  // of its own.
  item->SetParaNo(ParaNo < 0 ? 0 : ParaNo);
  item->SetLineWidth(LineWidth);
  item->SetColor(Color);
  return static_cast<TZKBreakItemInfo*>(AddItem(u"", std::move(item)));
}

TZKListMarkerItemInfo* TCustomZKData::AddListMarker(int ListNo, int ListLevel, int ParaNo, int StartFrom,
                                                    bool UseStartFrom) {
  TZKStyle* style = GetZKStyle();
  if (ListNo < 0 || (style && !style->GetListStyles().IsValidIndex(ListNo)))
    throw EScrivaneError(u"Invalid list style number " + Num(ListNo));
  auto item = std::make_unique<TZKListMarkerItemInfo>(this);
  item->SetListNo(ListNo);
  // The level is not checked against the list style. RecalcMarkers leaves a marker with a level
  // out of range at counter 0 and empty text.
  item->SetLevel(ListLevel);
  item->SetStartFrom(StartFrom);
  item->SetUseStartFrom(UseStartFrom);
  item->SetParaNo(ParaNo < 0 ? 0 : ParaNo);
  return static_cast<TZKListMarkerItemInfo*>(AddItem(u"", std::move(item)));
}

std::unique_ptr<TCustomZKItemInfo> TCustomZKData::ExtractItem(int ItemNo) {
  TCustomZKItemInfo* item = GetItem(ItemNo);
  // When the first item of a paragraph leaves, the next one becomes its start and takes over the
  // page break. Otherwise the rest of the paragraph would join the one before it. This has to
  // happen while the item is still in the list, since IsParaStart looks at its index.
  if (IsParaStart(ItemNo) && ItemNo + 1 < GetItemCount()) {
    TCustomZKItemInfo* next = FItems[static_cast<size_t>(ItemNo) + 1].get();
    if (!next->StartsParagraph()) {
      TZKItemOptions o = next->GetItemOptions();
      o.Exclude(zkioSameAsPrev);
      o.Exclude(zkioBR);
      o.Set(zkioPageBreakBefore, item->GetPageBreakBefore());
      next->SetItemOptions(o);
    }
  }
  if (item->GetStyleNo() == zksListMarker) FMarkersDirty = true;
  std::unique_ptr<TCustomZKItemInfo> out = std::move(FItems[static_cast<size_t>(ItemNo)]);
  FItems.erase(FItems.begin() + ItemNo);
  // The caller owns the item from here on, and the item no longer refers to this data.
  out->SetOwnerData(nullptr);
  return out;
}

void TCustomZKData::DeleteItems(int First, int Count) {
  if (Count <= 0) return;
  GetItem(First);
  if (int64_t(First) + Count > GetItemCount()) IndexError(First + Count - 1);
  const int after = First + Count;
  // The same handover as in ExtractItem, done for the first item that survives behind the range.
  // It reads First's page break, so it must run before the items are moved out.
  if (IsParaStart(First) && after < GetItemCount()) {
    TCustomZKItemInfo* next = FItems[static_cast<size_t>(after)].get();
    if (!next->StartsParagraph()) {
      TZKItemOptions o = next->GetItemOptions();
      o.Exclude(zkioSameAsPrev);
      o.Exclude(zkioBR);
      o.Set(zkioPageBreakBefore, FItems[static_cast<size_t>(First)]->GetPageBreakBefore());
      next->SetItemOptions(o);
    }
  }
  // Collects the items so that they outlive the erase. Between the moves and the erase their slots
  // in FItems hold null, so nothing that reads the list may be called there.
  std::vector<std::unique_ptr<TCustomZKItemInfo>> removed;
  removed.reserve(static_cast<size_t>(Count));
  for (int i = First; i < after; ++i) {
    if (FItems[static_cast<size_t>(i)]->GetStyleNo() == zksListMarker) FMarkersDirty = true;
    removed.push_back(std::move(FItems[static_cast<size_t>(i)]));
  }
  FItems.erase(FItems.begin() + First, FItems.begin() + after);
  for (auto& r : removed) r->SetOwnerData(nullptr);
  // The removed items are freed here, after the list is consistent again.
}

void TCustomZKData::Clear() {
  // The local frees the items at the closing brace, after the dirty flag is set.
  TZKOwnedVector<TCustomZKItemInfo> removed = std::move(FItems);
  FMarkersDirty = true;
}

// ---- the walk ------------------------------------------------------------------

bool TCustomZKData::EnumItemsEx(const TZKEnumItemsProc& Proc, void* UserData, int StartItemNo) {
  // The walk passes this one variable on by reference, so outer items and table cells share it.
  void* ud = UserData;
  return EnumItemsFrom(Proc, ud, StartItemNo);
}

bool TCustomZKData::EnumItemsFrom(const TZKEnumItemsProc& Proc, void*& UserData, int StartItemNo) {
  // A start outside the list is pulled into range: a negative one starts at item 0, one past the
  // end visits nothing.
  int i = std::clamp(StartItemNo, 0, GetItemCount());
  while (i < GetItemCount()) {
    // Kept to recognise the item after the callback, which may change the list.
    TCustomZKItemInfo* visited = FItems[static_cast<size_t>(i)].get();
    int itemNo = i;
    bool descend = true, cont = true, deleted = false;
    Proc(this, itemNo, UserData, descend, cont, deleted);
    if (!cont) return false;
    if (deleted) {
      // The next item has moved into the freed index, so there is no step forward. If item 2 is
      // deleted, index 2 is visited again and holds the former item 3.
      i = itemNo;
    } else {
      // The table is entered only if it still stands at that index; otherwise the pointer may
      // refer to an item that is gone.
      if (descend && itemNo >= 0 && itemNo < GetItemCount() && FItems[static_cast<size_t>(itemNo)].get() == visited) {
        if (auto* table = ObjectAs<TZKTableItemInfo>(visited)) {
          for (int r = 0; r < table->GetRowCount(); ++r)
            for (int c = 0; c < table->GetColCount(); ++c) {
              TZKTableCellData* cell = table->GetCells(r, c);
              // A stop inside a cell ends the walk at every level above it too.
              if (cell && !cell->EnumItemsFrom(Proc, UserData, 0)) return false;
            }
        }
      }
      i = itemNo + 1;
    }
    // The callback may have shortened the list, or left an index outside it.
    i = std::clamp(i, 0, GetItemCount());
  }
  return true;
}

// ---- places ----------------------------------------------------------------------

TCustomZKData* TCustomZKData::GetRootData() const {
  const TCustomZKData* d = this;
  while (TCustomZKData* p = d->GetParentData()) d = p;
  return const_cast<TCustomZKData*>(d);
}

TCustomScrivane* TCustomZKData::GetParentControl() const {
  TCustomZKData* root = GetRootData();
  // A root that gets here has no control to name, and asking itself again would never end.
  return root == this ? nullptr : root->GetParentControl();
}

TZKDataRootProperties* TCustomZKData::GetRootProperties() {
  TCustomZKData* root = GetRootData();
  TRootPart& part = root->Root();
  // Created on first use and kept at the root, so all nested cells share one set of properties.
  if (!part.Properties) part.Properties = std::make_unique<TZKDataRootProperties>();
  return part.Properties.get();
}

TZKStyle* TCustomZKData::GetZKStyle() const {
  if (TCustomZKData* p = GetParentData()) return p->GetZKStyle();
  // Null when the root has no style. The style checks in this code then let numbers through unless
  // they are negative.
  return FRoot ? FRoot->Style : nullptr;
}

TZKDataFlags TCustomZKData::GetFlags() const {
  TZKDataFlags f;
  if (FMarkerLock > 0) f.Include(zkdfMarkersLocked);
  if (FModified) f.Include(zkdfModified);
  return f;
}

void TCustomZKData::Changed() {
  FModified = true;
  TCustomZKData* root = GetRootData();
  // Marks this data and the root, but not the levels between them. The root is its own root, so
  // the call ends there.
  if (root != this) root->Changed();
}

TZKEditZKData* TCustomZKData::GetEditZKData() const { return ObjectAs<TZKEditZKData>(GetAbsoluteRootData()); }

void TCustomZKData::BeginUndoSequence(TZKUndoType UndoType, bool AllowFinalize) {
  // Outside an editor's document GetEditZKData gives null and no step is opened.
  if (TZKEditZKData* e = GetEditZKData()) e->DoBeginUndoSequence(UndoType, AllowFinalize);
}

// ---- list markers -----------------------------------------------------------------

void TCustomZKData::LockRecalcMarkers() { ++FMarkerLock; }

void TCustomZKData::UnlockRecalcMarkers() {
  // Locks nest: only the last unlock recounts, and only if something changed. An unlock without a
  // lock is ignored.
  if (FMarkerLock > 0 && --FMarkerLock == 0 && FMarkersDirty) RecalcMarkers();
}

void TCustomZKData::RecalcMarkers() {
  const TZKStyle* style = GetZKStyle();
  // Per list style: the counter of every level and whether it has started
  // since its last reset.
  struct TListState {
    std::vector<int> Counters;
    std::vector<bool> Started;
  };
  // Keyed by list style number, so markers of different list styles count independently even when
  // they alternate.
  std::map<int, TListState> lists;
  for (auto& it : FItems) {
    auto* m = ObjectAs<TZKListMarkerItemInfo>(it.get());
    if (!m) continue;
    // Cleared first, so that a marker without a valid level keeps no old number or text.
    m->FCounter = 0;
    m->FMarkerText.clear();
    const TZKListLevel* level = m->GetLevelInfo(style);
    if (!level) continue;
    const TZKListStyle* list = style->GetListStyles()[m->GetListNo()];
    TListState& st = lists[m->GetListNo()];
    const size_t n = static_cast<size_t>(list->GetLevelCount());
    if (st.Counters.size() < n) {
      st.Counters.resize(n, 0);
      st.Started.resize(n, false);
    }
    const size_t lv = static_cast<size_t>(m->GetLevel());
    // A marker's own start number comes first, then the level's start if the level has not begun
    // since its last reset, then the next number. Markers at levels 0, 0, 1, 1, 0, 1 with all
    // starts at 1 get 1, 2, 1, 2, 3, 1: the third level 0 marker resets level 1.
    if (m->GetUseStartFrom()) st.Counters[lv] = m->GetStartFrom();
    else if (!st.Started[lv]) st.Counters[lv] = level->GetStartFrom();
    else if (st.Counters[lv] < INT32_MAX) ++st.Counters[lv];
    st.Started[lv] = true;
    for (size_t d = lv + 1; d < n; ++d) st.Started[d] = false;
    m->FCounter = st.Counters[lv];
    if (!level->HasNumbering()) {
      // A bullet's format string is the text shown, with nothing filled in. An image level has no
      // text.
      m->FMarkerText = level->GetListType() == zkltBullet ? level->GetFormatString() : UnicodeString();
      continue;
    }
    // %N:s stands for the counter of level N in that level's numbering.
    std::vector<TVarRec> args;
    for (size_t d = 0; d <= lv; ++d) {
      const TZKListLevel* ld = list->GetLevel(static_cast<int>(d));
      // An outer level that has not started shows its start number without being marked as
      // started. A first marker at level 1 with format "%0:s.%1:s", decimal levels and starts at 1
      // reads "1.1", and the first level 0 marker after it still gets 1.
      int c = st.Started[d] ? st.Counters[d] : ld->GetStartFrom();
      // A level without numbering adds an empty text, so that the argument positions still match
      // the level numbers.
      args.emplace_back(ld->HasNumbering() ? CounterText(ld, c) : UnicodeString());
    }
    try {
      m->FMarkerText = ZKFormatW(level->GetFormatString(), args);
    } catch (const EConvertError&) {
      // A format string that cannot be used falls back to the marker's own number alone.
      m->FMarkerText = CounterText(level, m->FCounter);
    }
  }
  FMarkersDirty = false;
}

int TCustomZKData::GetListMarkerInfo(int ItemNo, int& ListNo, int& ListLevel, int& StartFrom,
                                     bool& UseStartFrom) const {
  int p = GetFirstParaItem(ItemNo);
  auto* m = ObjectAs<TZKListMarkerItemInfo>(FItems[static_cast<size_t>(p)].get());
  // ItemNo may be any item of the paragraph. Without a marker the output parameters are left
  // unchanged.
  if (!m) return -1;
  ListNo = m->GetListNo();
  ListLevel = m->GetLevel();
  StartFrom = m->GetStartFrom();
  UseStartFrom = m->GetUseStartFrom();
  return p;
}

void TCustomZKData::SetListMarkerInfo(int ItemNo, int ListNo, int ListLevel, int StartFrom, int ParaNo,
                                      bool UseStartFrom) {
  TZKStyle* style = GetZKStyle();
  if (ListNo < 0 || (style && !style->GetListStyles().IsValidIndex(ListNo)))
    throw EScrivaneError(u"Invalid list style number " + Num(ListNo));
  int p = GetFirstParaItem(ItemNo);
  auto* m = ObjectAs<TZKListMarkerItemInfo>(FItems[static_cast<size_t>(p)].get());
  if (!m) {
    // A new marker takes the paragraph start; the old first item follows it.
    TCustomZKItemInfo* old = FItems[static_cast<size_t>(p)].get();
    auto marker = std::make_unique<TZKListMarkerItemInfo>(this);
    marker->SetParaNo(old->GetParaNo());
    marker->SetPageBreakBefore(old->GetPageBreakBefore());
    old->SetPageBreakBefore(false);
    // The old first item must become a continuation before the insertion. Otherwise it would still
    // start its own paragraph and the marker would stand alone in front of it.
    old->SetSameAsPrev(true);
    m = static_cast<TZKListMarkerItemInfo*>(InsertItem(p, u"", std::move(marker)));
  }
  m->SetListNo(ListNo);
  m->SetLevel(ListLevel);
  m->SetStartFrom(StartFrom);
  m->SetUseStartFrom(UseStartFrom);
  // p is still right: the marker, old or new, stands at the paragraph's first index. A negative
  // ParaNo keeps the present style.
  if (ParaNo >= 0) SetParagraphStyle(p, ParaNo);
  // Needed for a marker that was already there, since changing its fields does not go through
  // InsertItem.
  FMarkersDirty = true;
}

void TCustomZKData::RemoveListMarker(int ItemNo) {
  int p = GetFirstParaItem(ItemNo);
  if (FItems[static_cast<size_t>(p)]->GetStyleNo() != zksListMarker) return;
  // DeleteItems passes the paragraph start and the page break to the item behind the marker. A
  // paragraph that held only the marker disappears.
  DeleteItems(p, 1);
}

int TCustomZKData::GetMarkerCounter(int ItemNo) {
  auto* m = ObjectAs<TZKListMarkerItemInfo>(GetItem(ItemNo));
  if (!m) throw EScrivaneError(u"Item " + Num(ItemNo) + u" is not a list marker");
  // Checks just the dirty flag, so an up-to-date number can be had even while recalculation is
  // locked.
  if (FMarkersDirty) RecalcMarkers();
  return m->GetCounter();
}

UnicodeString TCustomZKData::GetMarkerText(int ItemNo) {
  auto* m = ObjectAs<TZKListMarkerItemInfo>(GetItem(ItemNo));
  if (!m) throw EScrivaneError(u"Item " + Num(ItemNo) + u" is not a list marker");
  if (FMarkersDirty) RecalcMarkers();
  return m->GetMarkerText();
}

// ---- styles ------------------------------------------------------------------------

int TCustomZKData::GetFirstTextStyleNo(bool IncludeAssociated) const {
  for (const auto& it : FItems) {
    if (it->GetStyleNo() >= 0) return it->GetStyleNo();
    if (IncludeAssociated)
      if (auto* t = ObjectAs<TZKTabItemInfo>(it.get())) return t->GetTextStyleNo();
  }
  // Also the answer when no text is found, so 0 does not prove that style 0 is in use.
  return 0;
}

int TCustomZKData::GetFirstParaStyleNo() const { return FItems.empty() ? 0 : FItems.front()->GetParaNo(); }

void TCustomZKData::ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  TZKStyle* style = GetZKStyle();
  for (auto& it : FItems) it->ConvertToDifferentUnits(style, OldUnits, NewUnits, true);
}

void TCustomZKData::CollectStyleReferences(TZKStyleReferences& Refs) const {
  for (const auto& it : FItems) it->CollectStyleReferences(Refs);
}

void TCustomZKData::RemapStyles(const TZKStyleRemap& Map) {
  for (auto& it : FItems) it->RemapStyles(Map);
  // The map can give markers another list style, which makes their cached numbers stale.
  FMarkersDirty = true;
}

// ---- text and copies -----------------------------------------------------------------

UnicodeString TCustomZKData::GetAllText() const {
  UnicodeString out;
  for (size_t i = 0; i < FItems.size(); ++i) {
    // Both a paragraph start and a BR item get a line break. The first item gets none, and none is
    // added after the last.
    if (i > 0 && !FItems[i]->GetSameAsPrev()) out += u"\r\n";
    FItems[i]->AppendPlainText(out);
  }
  return out;
}

void TCustomZKData::AppendItemsFrom(const TCustomZKData& Source, int First, int Count) {
  // A negative Count means everything from First to the end.
  if (Count < 0) Count = Source.GetItemCount() - First;
  if (Count <= 0) return;
  Source.GetItem(First);
  Source.GetItem(First + Count - 1);
  if (Count == 1) {
    // A single item (the usual content of a table cell) needs no list:
    // InsertItem checks it before it changes anything.
    InsertItem(GetItemCount(), Source.GetItem(First)->Clone(this));
    return;
  }
  // Copy first, insert afterwards: a copy that fails leaves this data unchanged.
  std::vector<std::unique_ptr<TCustomZKItemInfo>> copies;
  copies.reserve(static_cast<size_t>(Count));
  for (int i = First; i < First + Count; ++i) copies.push_back(Source.GetItem(i)->Clone(this));
  // All copies are checked before the first insertion, since a refusal in the loop below would
  // leave part of them in the list.
  for (auto& c : copies) CheckItemStyles(*c);
  // A copy that continues a line joins the last paragraph already here and takes its style number.
  for (auto& c : copies) InsertItem(GetItemCount(), std::move(c));
}

void TCustomZKData::MoveItemsFrom(TCustomZKData& Source) {
  if (&Source == this) return;
  // Checked while Source still owns its items: a refusal after the move would lose them.
  for (auto& it : Source.FItems) CheckItemStyles(*it);
  TZKOwnedVector<TCustomZKItemInfo> moved = std::move(Source.FItems);
  Source.FMarkersDirty = true;
  for (auto& it : moved) {
    it->SetOwnerData(nullptr);
    InsertItem(GetItemCount(), std::move(it));
  }
}

void TCustomZKData::Assign(TPersistent* Source) {
  auto* s = ObjectAs<TCustomZKData>(Source);
  if (!s) {
    TPersistent::Assign(Source);
    return;
  }
  if (s == this) return;
  std::vector<std::unique_ptr<TCustomZKItemInfo>> copies;
  for (const auto& it : s->FItems) copies.push_back(it->Clone(this));
  for (auto& c : copies) CheckItemStyles(*c);
  // The old content goes only after every copy has been made and checked, so a failure above
  // leaves this data as it was.
  Clear();
  for (auto& c : copies) InsertItem(GetItemCount(), std::move(c));
}

// ---- TScrivaneZKData -------------------------------------------------------------------

TZKStyle* TScrivaneZKData::GetZKStyle() const {
  // The control's style takes precedence over one kept in the root part.
  if (FControl) return FControl->GetStyle();
  return TCustomZKData::GetZKStyle();
}

TZKDataFlags TScrivaneZKData::GetFlags() const {
  TZKDataFlags f = TCustomZKData::GetFlags();
  f.Include(zkdfRootData);
  if (FControl && FControl->GetScratch()) f.Include(zkdfScratch);
  return f;
}

void TScrivaneZKData::Changed() {
  // The modified flag is set before the control is told. Changes in table cells arrive here too,
  // through the root call in TCustomZKData::Changed.
  TCustomZKData::Changed();
  if (FControl) FControl->Change();
}

}  // namespace zk
