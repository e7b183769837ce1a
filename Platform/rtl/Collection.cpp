/*
 * Implements an owning, ordered list of items and the items' side of that link. Insertions end in
 * InsertOwned, which sets the item's collection, inserted flag and ID before it notifies; Extract
 * and Delete notify first and then take the item out. Changes reach the virtual Update through
 * Changed, which stays quiet while FUpdateCount is above zero. TCollectionUpdate raises that count
 * for a scope, so Clear and Assign report once at the end.
 */
#include "rtl/Collection.h"

#include <algorithm>
#include <exception>
#include <string>

#include "rtl/ClassRegistry.h"
#include "rtl/Lists.h"

namespace zk {

// The number of exceptions in flight is stored so that the destructor can tell whether a new one
// is unwinding this scope, even if the scope was opened during another unwinding.
TCollectionUpdate::TCollectionUpdate(TCollection& C)
    : FCollection(C), FExceptions(std::uncaught_exceptions()) {
  FCollection.BeginUpdate();
}

TCollectionUpdate::~TCollectionUpdate() noexcept(false) {
  // An exception leaving a destructor during unwinding would end the program, so it is swallowed
  // here. EndUpdate lowers the count before it calls Changed, so the count is right even when
  // Update throws.
  if (std::uncaught_exceptions() > FExceptions) {
    try {
      FCollection.EndUpdate();
    } catch (...) {
      // The exception in flight is the one the caller needs to see.
    }
  } else {
    FCollection.EndUpdate();
  }
}

// ---- TCollectionItem ---------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* ACollection) : FCollection(ACollection) {}

void TCollectionItem::SetCollection(TCollection* Value) {
  // An item can already point to Value without being in its list, so both conditions are needed.
  if (Value == FCollection && FInserted) return;
  if (!Value) throw EInvalidOperation(u"A collection item cannot leave its collection without a new one");
  // The class is checked before the item is extracted, so a wrong target leaves the item where it
  // is.
  if (!InheritsFrom(Value->GetItemClass())) throw EInvalidCast(u"Invalid class typecast");
  if (FInserted) {
    std::unique_ptr<TCollectionItem> self = FCollection->Extract(this);
    Value->AddItem(std::move(self));
  } else {
    // An item that is in no list only gets the pointer; it is not inserted.
    FCollection = Value;
  }
}

// FInserted decides, not FCollection, because an item may know its collection before it is in the
// list.
int TCollectionItem::GetIndex() const { return FInserted ? FCollection->IndexOf(this) : -1; }

void TCollectionItem::SetIndex(int Value) {
  int cur = GetIndex();
  if (cur < 0 || cur == Value) return;
  FCollection->MoveItem(cur, Value);
  // Moving one item shifts its neighbours, so the whole collection is reported as changed.
  Changed(true);
}

UnicodeString TCollectionItem::GetDisplayName() const { return ClassName(); }

void TCollectionItem::SetDisplayName(const UnicodeString&) { Changed(false); }

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

// With an owner path of Form1 and a collection class TItems, the third item gives Form1.TItems[2].
// An item not yet inserted shows index -1.
UnicodeString TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return FCollection->GetNamePath() + u"[" + UTF8ToString(std::to_string(GetIndex())) + u"]";
}

void TCollectionItem::Changed(bool AllItems) {
  // A single item's change during an update is not remembered; EndUpdate later reports the whole
  // collection instead.
  if (!FInserted || FCollection->FUpdateCount > 0) return;
  FCollection->Update(AllItems ? nullptr : this);
}

// ---- TCollection -------------------------------------------------------------

TCollection::TCollection(TCollectionItemClass ItemClass) : FItemClass(std::move(ItemClass)) {
  if (!FItemClass.Class) FItemClass.Class = TCollectionItem::StaticClass();
}

TCollection::~TCollection() {
  // Last first, without notifications: a derived collection is already gone.
  while (!FItems.empty()) {
    // The item leaves the list before it is destroyed, and with FInserted cleared its destructor
    // gets index -1 and cannot trigger Update.
    std::unique_ptr<TCollectionItem> item = std::move(FItems.back());
    FItems.pop_back();
    item->FInserted = false;
  }
}

TCollectionItem* TCollection::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

void TCollection::SetItem(int Index, TCollectionItem* Value) { GetItem(Index)->Assign(Value); }

// The collection's own creator comes first, then the plain base item, and the class registry is
// the last resort, which raises EClassNotFound for an unregistered class.
std::unique_ptr<TCollectionItem> TCollection::CreateItem() {
  if (FItemClass.Create) return FItemClass.Create(this);
  if (FItemClass.Class == TCollectionItem::StaticClass()) return std::make_unique<TCollectionItem>(this);
  std::unique_ptr<TPersistent> obj = CreateObject(FItemClass.Class, this);
  return std::unique_ptr<TCollectionItem>(static_cast<TCollectionItem*>(obj.release()));
}

std::unique_ptr<TCollectionItem> TCollection::CheckedItem(std::unique_ptr<TCollectionItem> Item) const {
  if (!Item) throw EArgumentException(u"No collection item to insert");
  if (!Item->InheritsFrom(FItemClass.Class)) throw EInvalidCast(u"Invalid class typecast");
  return Item;
}

// Callers must have checked the index and the item's class. IDs come from a counter that deletion
// does not turn back, so an item moved here from another collection gets a new ID.
TCollectionItem* TCollection::InsertOwned(int Index, std::unique_ptr<TCollectionItem> Item) {
  TCollectionItem* item = Item.get();
  item->FCollection = this;
  item->FInserted = true;
  item->FID = FNextID++;
  FItems.insert(FItems.begin() + Index, std::move(Item));
  Notify(item, cnAdded);
  Changed();
  return item;
}

TCollectionItem* TCollection::Add() { return Insert(GetCount()); }

TCollectionItem* TCollection::Insert(int Index) {
  // An index equal to the count is allowed and appends.
  if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
  return InsertOwned(Index, CheckedItem(CreateItem()));
}

TCollectionItem* TCollection::AddItem(std::unique_ptr<TCollectionItem> Item) {
  return InsertItem(GetCount(), std::move(Item));
}

TCollectionItem* TCollection::InsertItem(int Index, std::unique_ptr<TCollectionItem> Item) {
  if (Index < 0 || Index > GetCount()) RaiseListIndexError(Index);
  Item = CheckedItem(std::move(Item));
  if (Item->FInserted)
    throw EInvalidOperation(u"The item belongs to another collection");
  return InsertOwned(Index, std::move(Item));
}

std::unique_ptr<TCollectionItem> TCollection::Extract(TCollectionItem* Item) {
  int index = IndexOf(Item);
  if (index < 0) return nullptr;
  // The item is still in the list during this call, so a handler can read its index.
  Notify(Item, cnExtracting);
  // Notify may have changed the list: find the item again.
  index = IndexOf(Item);
  if (index < 0) return nullptr;
  std::unique_ptr<TCollectionItem> owned = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  owned->FCollection = nullptr;
  owned->FInserted = false;
  Changed();
  return owned;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = GetItem(Index);
  Notify(item, cnDeleting);
  // The handler may have moved or removed the item. IndexOf only compares addresses, so the search
  // does not touch the item even if it is gone.
  int index = IndexOf(item);
  if (index < 0) return;  // a handler removed it already
  std::unique_ptr<TCollectionItem> owned = std::move(FItems[static_cast<size_t>(index)]);
  FItems.erase(FItems.begin() + index);
  owned->FInserted = false;
  // The item is destroyed before Changed, so Update sees the list without it.
  owned.reset();
  Changed();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  TCollectionUpdate scope(*this);
  while (!FItems.empty()) Delete(GetCount() - 1);
}

int TCollection::IndexOf(const TCollectionItem* Item) const {
  for (size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == Item) return static_cast<int>(i);
  return -1;
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (const auto& item : FItems)
    if (item->FID == ID) return item.get();
  return nullptr;
}

// Only NewIndex is checked; CurIndex must be a valid index. In A B C D, moving 0 to 2 gives B C A
// D, and moving 3 to 1 gives A D B C.
void TCollection::MoveItem(int CurIndex, int NewIndex) {
  if (NewIndex < 0 || NewIndex >= GetCount()) RaiseListIndexError(NewIndex);
  auto first = FItems.begin();
  if (CurIndex < NewIndex)
    std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
  else
    std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the count never goes negative here. In
  // nested updates only the outermost end calls Changed.
  if (FUpdateCount <= 0) return;
  if (--FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

// Items of this collection's own class use CreateItem. A descendant is made through the registry
// or, failing that, by the source collection's creator, so its exact class is kept.
std::unique_ptr<TCollectionItem> TCollection::CreateItemLike(const TCollectionItem& Source, const TCollection& From) {
  TClass c = Source.ClassType();
  if (c == FItemClass.Class) return CreateItem();
  if (!c->InheritsFrom(FItemClass.Class))
    throw EConvertError(u"Cannot assign a " + c->ClassName() + u" to a " + FItemClass.Class->ClassName());
  if (IsClassRegistered(c)) {
    std::unique_ptr<TPersistent> obj = CreateObject(c, this);
    return std::unique_ptr<TCollectionItem>(static_cast<TCollectionItem*>(obj.release()));
  }
  if (c == From.FItemClass.Class && From.FItemClass.Create) return From.FItemClass.Create(this);
  throw EClassNotFound(u"Class " + c->ClassName() + u" not found");
}

void TCollection::Assign(TPersistent* Source) {
  if (Source == this) return;
  const TCollection* source = ObjectAs<TCollection>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Make every item first, so that a class that cannot be re-created leaves
  // this collection as it was.
  std::vector<std::unique_ptr<TCollectionItem>> fresh;
  fresh.reserve(source->FItems.size());
  for (const auto& item : source->FItems) fresh.push_back(CheckedItem(CreateItemLike(*item, *source)));
  TCollectionUpdate scope(*this);
  Clear();
  for (size_t i = 0; i < fresh.size(); ++i) {
    // The item is inserted before it is assigned, so it has its collection and index while
    // copying. The open update holds back the notices of both steps.
    TCollectionItem* item = InsertOwned(GetCount(), std::move(fresh[i]));
    item->Assign(source->FItems[i].get());
  }
}

UnicodeString TCollection::GetNamePath() const {
  TPersistent* owner = GetOwner();
  if (!owner) return ClassName();
  return owner->GetNamePath() + u"." + ClassName();
}

}  // namespace zk
