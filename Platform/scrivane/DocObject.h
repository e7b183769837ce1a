// Document objects: settings objects that a document carries in a
// collection and stores with its content (the report library keeps its
// document-level report settings in one). The collection holds objects of
// any class derived from TZKDocObject; stored documents re-create them by
// class name through the class registry.
#pragma once

#include "rtl/Collection.h"
#include "rtl/Object.h"

namespace zk {

class TCustomScrivane;

class TZKDocObject : public TCollectionItem {
  ZK_CLASS(TZKDocObject, TCollectionItem)

  explicit TZKDocObject(TCollection* ACollection) : TCollectionItem(ACollection) {}
  // The document control whose collection holds the object; null outside one.
  TCustomScrivane* GetControl() const;
};

class TZKDocObjectCollection : public TOwnedCollection {
  ZK_CLASS(TZKDocObjectCollection, TOwnedCollection)

  explicit TZKDocObjectCollection(TCustomScrivane* AOwner);
  TCustomScrivane* GetControl() const { return FControl; }
  TZKDocObject* GetItems(int Index) const { return static_cast<TZKDocObject*>(GetItem(Index)); }
  // The first object of class ObjClass (or a class derived from it); null when none.
  TZKDocObject* GetFirstObject(TClass ObjClass) const;
  template <class T>
  T* GetFirstObject() const { return static_cast<T*>(GetFirstObject(T::StaticClass())); }

 private:
  TCustomScrivane* FControl;
};

}  // namespace zk
