// The item-class registry: which class makes the items of a style number.
//
// Readers of stored documents create every non-text item through this
// registry, so that derived item kinds (the report library's report tables
// under -61 and shapes under -211) come back as their own classes. The
// component's own kinds are registered from the start: break -1, picture -2,
// list marker -11, tab -12, table -60; text items (style 0 or more) are always
// TZKTextItemInfo. Registering a number again replaces its class.
//
// The registry is not locked: hosts and start-up code register before
// documents are read in other threads.
#pragma once

#include <functional>
#include <memory>

#include "rtl/Object.h"
#include "scrivane/ItemInfo.h"

namespace zk {

// Makes an item for the given data (which may be null).
using TZKItemCreator = std::function<std::unique_ptr<TCustomZKItemInfo>(TCustomZKData* ZKData)>;

// Registers Cls, made by Creator, as the class of style number StyleNo
// (negative numbers only: EScrivaneError "Invalid item style number %d"
// otherwise; a null class or an empty creator raises EArgumentException).
void RegisterScrivaneItemClass(int StyleNo, TClass Cls, TZKItemCreator Creator);
template <class T>
void RegisterScrivaneItemClass(int StyleNo) {
  RegisterScrivaneItemClass(StyleNo, T::StaticClass(), [](TCustomZKData* D) -> std::unique_ptr<TCustomZKItemInfo> {
    return std::make_unique<T>(D);
  });
}
// Removes every registration of Cls. When it replaced one of the component's
// own kinds, that kind comes back.
void UnregisterScrivaneItemClass(TClass Cls);

// The class registered for StyleNo (TZKTextItemInfo for 0 and above); null when none.
TClass GetScrivaneItemClass(int StyleNo);
// A new item of the class registered for StyleNo, with that style number;
// null when the number has no class.
std::unique_ptr<TCustomZKItemInfo> CreateScrivaneItem(int StyleNo, TCustomZKData* ZKData);
// A new item of exactly class Cls, when Cls is registered (under any style
// number) or is one of the component's own classes; null otherwise.
std::unique_ptr<TCustomZKItemInfo> CreateScrivaneItemOfClass(TClass Cls, TCustomZKData* ZKData);

}  // namespace zk
