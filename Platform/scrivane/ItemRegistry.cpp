/*
 * Keeps two tables that pair a style number with a class and a creator, and makes document items
 * from them. Negative numbers are looked up among the host's registrations first and then among
 * the built-in kinds, while zero and above bypass both tables and give text items. Both tables are
 * created on first use, so a registration may run during static initialisation of another source
 * file.
 */
#include "scrivane/ItemRegistry.h"

#include <string>
#include <vector>

#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {

namespace {

struct TEntry {
  int StyleNo;
  TClass Cls;
  TZKItemCreator Creator;
};

template <class T>
TEntry Builtin(int StyleNo) {
  return {StyleNo, T::StaticClass(), [](TCustomZKData* D) -> std::unique_ptr<TCustomZKItemInfo> {
            return std::make_unique<T>(D);
          }};
}

// The component's own kinds; registrations by the host come first in the
// registry and so hide them.
const std::vector<TEntry>& Builtins() {
  static const std::vector<TEntry> b = {
      Builtin<TZKBreakItemInfo>(zksBreak),   Builtin<TZKGraphicItemInfo>(zksPicture),
      Builtin<TZKListMarkerItemInfo>(zksListMarker), Builtin<TZKTabItemInfo>(zksTab),
      Builtin<TZKTableItemInfo>(zksTable),
  };
  return b;
}

std::vector<TEntry>& Registered() {
  static std::vector<TEntry> r;
  return r;
}

// The pointer leads into a vector, so it must not be kept across a registration or removal.
const TEntry* FindByStyle(int StyleNo) {
  for (const TEntry& e : Registered())
    if (e.StyleNo == StyleNo) return &e;
  for (const TEntry& e : Builtins())
    if (e.StyleNo == StyleNo) return &e;
  return nullptr;
}

std::unique_ptr<TCustomZKItemInfo> Make(const TEntry& E, TCustomZKData* D) {
  std::unique_ptr<TCustomZKItemInfo> item = E.Creator(D);
  // The class must match exactly: a creator that returns null or an object of a derived class
  // raises here.
  if (!item || item->ClassType() != E.Cls) throw EInvalidCast(u"Invalid class typecast");
  return item;
}

}  // namespace

void RegisterScrivaneItemClass(int StyleNo, TClass Cls, TZKItemCreator Creator) {
  if (StyleNo >= 0)
    throw EScrivaneError(u"Invalid item style number " + UTF8ToString(std::to_string(StyleNo)));
  if (!Cls || !Creator) throw EArgumentException(u"An item class needs a class and a creator");
  // Replacing in place keeps at most one entry for a number.
  for (TEntry& e : Registered())
    if (e.StyleNo == StyleNo) {
      e.Cls = Cls;
      e.Creator = std::move(Creator);
      return;
    }
  Registered().push_back({StyleNo, Cls, std::move(Creator)});
}

void UnregisterScrivaneItemClass(TClass Cls) {
  auto& r = Registered();
  // Going backwards, an erase shifts only entries that were already checked.
  for (size_t i = r.size(); i-- > 0;)
    if (r[i].Cls == Cls) r.erase(r.begin() + static_cast<std::ptrdiff_t>(i));
}

TClass GetScrivaneItemClass(int StyleNo) {
  if (StyleNo >= 0) return TZKTextItemInfo::StaticClass();
  const TEntry* e = FindByStyle(StyleNo);
  return e ? e->Cls : nullptr;
}

std::unique_ptr<TCustomZKItemInfo> CreateScrivaneItem(int StyleNo, TCustomZKData* ZKData) {
  std::unique_ptr<TCustomZKItemInfo> item;
  if (StyleNo >= 0) {
    item = std::make_unique<TZKTextItemInfo>(ZKData);
  } else {
    const TEntry* e = FindByStyle(StyleNo);
    if (!e) return nullptr;
    item = Make(*e, ZKData);
  }
  // Set after creation, since creators receive only the data and not the number.
  item->SetStyleNo(StyleNo);
  return item;
}

// Unlike CreateScrivaneItem, this sets no style number on the item. A built-in class is still
// found when its number has been registered to another class.
std::unique_ptr<TCustomZKItemInfo> CreateScrivaneItemOfClass(TClass Cls, TCustomZKData* ZKData) {
  if (Cls == TZKTextItemInfo::StaticClass()) return std::make_unique<TZKTextItemInfo>(ZKData);
  for (const TEntry& e : Registered())
    if (e.Cls == Cls) return Make(e, ZKData);
  for (const TEntry& e : Builtins())
    if (e.Cls == Cls) return Make(e, ZKData);
  return nullptr;
}

}  // namespace zk
