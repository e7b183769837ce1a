/*
 * Finds a document object's control through the collection that holds it, and looks objects up by
 * class in collection order.
 */
#include "scrivane/DocObject.h"

#include "scrivane/Scrivane.h"

namespace zk {

TCustomScrivane* TZKDocObject::GetControl() const {
  auto* c = ObjectAs<TZKDocObjectCollection>(GetCollection());
  return c ? c->GetControl() : nullptr;
}

TZKDocObjectCollection::TZKDocObjectCollection(TCustomScrivane* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TZKDocObject>()), FControl(AOwner) {}

TZKDocObject* TZKDocObjectCollection::GetFirstObject(TClass ObjClass) const {
  for (int i = 0; i < GetCount(); ++i) {
    TCollectionItem* item = GetItem(i);
    // Tested before casting, which lets the template overload cast to T unchecked.
    if (item->InheritsFrom(ObjClass)) return static_cast<TZKDocObject*>(item);
  }
  return nullptr;
}

}  // namespace zk
