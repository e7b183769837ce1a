// Collections: ordered lists of persistent items that the collection owns.
//
// A collection is made for an item class: a TClass and a creator that builds
// an item for a given collection. Add and Insert create items through the
// virtual CreateItem (the creator by default); every item gets an ID, unique
// within its collection and never reused, and keeps a pointer to its
// collection. Items belong to the collection (unique_ptr): Delete and Clear
// destroy them; Extract hands one back to the caller.
//
// Changes are announced through the protected virtuals Notify (an item was
// added, is being extracted or deleted) and Update (Item null: the collection
// as a whole changed; otherwise that item changed). Between BeginUpdate and
// EndUpdate, Update is held back and called once, with null, by the last
// EndUpdate.
//
// Assign from another collection clears this one and re-creates every item
// with the class of the source item, then assigns it from the source item.
// An item of this collection's item class is made by CreateItem; an item of
// a derived class by the class registry (RegisterClass) or, failing that, by
// the source collection's own creator when that class is its item class.
// Every class is checked before anything is cleared: a source item that does
// not descend from this collection's item class raises EConvertError
// "Cannot assign a <item class> to a <item class>", one that cannot be
// created raises EClassNotFound "Class %s not found". Assigning a collection
// to itself changes nothing.
//
// Bad indices raise EListError "List index out of bounds (%d)".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

class TCollection;

enum TCollectionNotification : uint8_t { cnAdded, cnExtracting, cnDeleting };

class TCollectionItem : public TPersistent {
  ZK_CLASS(TCollectionItem, TPersistent)

  // Records the collection the item is made for; only the collection's Add,
  // Insert or AddItem actually inserts it.
  explicit TCollectionItem(TCollection* ACollection);
  ~TCollectionItem() override = default;

  TCollection* GetCollection() const { return FCollection; }
  // Moves the item to the end of another collection, which takes ownership.
  // A null target raises EInvalidOperation (an item always has an owner once
  // it is in a collection).
  void SetCollection(TCollection* Value);
  // Position in the collection; -1 while the item is in none.
  int GetIndex() const;
  // Moves the item to position Value (0..Count-1) of its collection.
  virtual void SetIndex(int Value);
  // Unique within the collection, assigned on insertion (0, 1, 2, ...).
  int GetID() const { return FID; }
  // The text a designer shows for the item; the class name by default.
  virtual UnicodeString GetDisplayName() const;
  virtual void SetDisplayName(const UnicodeString& Value);

  // The collection, for property streaming paths.
  TPersistent* GetOwner() const override;
  // "<collection path>[<index>]".
  UnicodeString GetNamePath() const override;

 protected:
  // Tells the collection that this item (AllItems false) or everything
  // (AllItems true) changed; nothing while the collection is updating.
  void Changed(bool AllItems);

 private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  int FID = 0;
  bool FInserted = false;  // held by FCollection (not only made for it)
};

using TCollectionItemCreator = std::function<std::unique_ptr<TCollectionItem>(TCollection* Collection)>;

// The item class of a collection: its identity and how to make one.
struct TCollectionItemClass {
  TClass Class = nullptr;           // null means TCollectionItem
  TCollectionItemCreator Create;    // empty: TCollectionItem itself, or the class registry

  // The item class T with a creator from its T(TCollection*) constructor.
  template <class T>
  static TCollectionItemClass Of() {
    return {T::StaticClass(), [](TCollection* C) -> std::unique_ptr<TCollectionItem> {
              return std::make_unique<T>(C);
            }};
  }
};

class TCollection : public TPersistent {
  ZK_CLASS(TCollection, TPersistent)

  explicit TCollection(TCollectionItemClass ItemClass);
  ~TCollection() override;

  TClass GetItemClass() const { return FItemClass.Class; }
  const TCollectionItemClass& GetItemClassInfo() const { return FItemClass; }

  int GetCount() const { return static_cast<int>(FItems.size()); }
  int Count() const { return GetCount(); }
  // The item at Index, checked.
  TCollectionItem* GetItem(int Index) const;
  TCollectionItem* Items(int Index) const { return GetItem(Index); }
  // Assigns Value to the item at Index.
  void SetItem(int Index, TCollectionItem* Value);
  // The item at Index as a T; null when it is not one.
  template <class T>
  T* ItemAs(int Index) const { return ObjectAs<T>(GetItem(Index)); }

  // A new item at the end / before Index (0..Count).
  TCollectionItem* Add();
  TCollectionItem* Insert(int Index);
  // Inserts an item made elsewhere (at the end / before Index). Its class must
  // descend from the item class (EInvalidCast otherwise); a null item raises
  // EArgumentException. An item still held by another collection is not
  // accepted (EInvalidOperation): extract it first.
  TCollectionItem* AddItem(std::unique_ptr<TCollectionItem> Item);
  TCollectionItem* InsertItem(int Index, std::unique_ptr<TCollectionItem> Item);
  // Removes Item without destroying it; null when it is not in this collection.
  std::unique_ptr<TCollectionItem> Extract(TCollectionItem* Item);
  // Destroys the item at Index.
  void Delete(int Index);
  // Destroys every item, last first.
  void Clear();

  int IndexOf(const TCollectionItem* Item) const;
  // The item with this ID, null when there is none.
  TCollectionItem* FindItemID(int ID) const;

  virtual void BeginUpdate();
  virtual void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

  void Assign(TPersistent* Source) override;
  // The owner's path and the class name, or the class name alone.
  UnicodeString GetNamePath() const override;

 protected:
  friend class TCollectionItem;

  // Makes the item that Add and Insert insert; the default runs the item
  // class's creator (or the class registry for an item class without one).
  virtual std::unique_ptr<TCollectionItem> CreateItem();
  // Item null: the collection changed as a whole.
  virtual void Update(TCollectionItem* Item) {}
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action) {}
  // Update(null) unless an update is in progress.
  void Changed();

 private:
  std::unique_ptr<TCollectionItem> CreateItemLike(const TCollectionItem& Source, const TCollection& From);
  std::unique_ptr<TCollectionItem> CheckedItem(std::unique_ptr<TCollectionItem> Item) const;
  TCollectionItem* InsertOwned(int Index, std::unique_ptr<TCollectionItem> Item);
  void MoveItem(int CurIndex, int NewIndex);

  TCollectionItemClass FItemClass;
  std::vector<std::unique_ptr<TCollectionItem>> FItems;
  int FNextID = 0;
  int FUpdateCount = 0;
};

// Holds a collection's update (BeginUpdate now, EndUpdate when the scope
// ends, also when an exception leaves it; an exception raised by EndUpdate
// itself while another one is in flight is dropped).
class TCollectionUpdate {
 public:
  explicit TCollectionUpdate(TCollection& C);
  ~TCollectionUpdate() noexcept(false);
  TCollectionUpdate(const TCollectionUpdate&) = delete;
  TCollectionUpdate& operator=(const TCollectionUpdate&) = delete;

 private:
  TCollection& FCollection;
  int FExceptions;
};

// A collection that knows the object holding it (GetOwner), for streaming
// paths and for items that reach their owner.
class TOwnedCollection : public TCollection {
  ZK_CLASS(TOwnedCollection, TCollection)

  TOwnedCollection(TPersistent* AOwner, TCollectionItemClass ItemClass)
      : TCollection(std::move(ItemClass)), FOwner(AOwner) {}
  TPersistent* GetOwner() const override { return FOwner; }

 private:
  TPersistent* FOwner;
};

}  // namespace zk
