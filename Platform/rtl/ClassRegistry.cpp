/*
 * Holds one process-wide map from upper-cased class names to a class and its creator. Registration
 * fills the map, the Get and Find functions read it, and CreateObject looks up the entry, runs its
 * creator and checks what comes back. Lookups that start from a class go through FindEntry, which
 * also compares the class itself and not just its name.
 */
#include "rtl/ClassRegistry.h"

#include <unordered_map>

#include "rtl/Collection.h"

namespace zk {

namespace {

struct TRegisteredClass {
  TClass Class = nullptr;
  TPersistentCreator Creator;
};

// Names compare ignoring ASCII case, as the class library does.
UnicodeString NameKey(UnicodeStringView Name) {
  UnicodeString key(Name);
  for (Char& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<Char>(c - (u'a' - u'A'));
  return key;
}

// Created on first use, so registrations made during static initialisation
// of other files are safe.
std::unordered_map<UnicodeString, TRegisteredClass>& Registry() {
  static std::unordered_map<UnicodeString, TRegisteredClass> map;
  return map;
}

// The name finds the entry, then the class pointer must match too, so a class that merely shares a
// registered name counts as unregistered.
const TRegisteredClass* FindEntry(TClass AClass) {
  if (!AClass) return nullptr;
  auto& map = Registry();
  auto it = map.find(NameKey(AClass->ClassName()));
  return it != map.end() && it->second.Class == AClass ? &it->second : nullptr;
}

[[noreturn]] void RaiseClassNotFound(const UnicodeString& Name) {
  throw EClassNotFound(u"Class " + Name + u" not found");
}

}  // namespace

TCollection* OwnerAsCollection(TPersistent* Owner) noexcept { return ObjectAs<TCollection>(Owner); }

void RegisterClass(TClass AClass, TPersistentCreator Creator) {
  if (!AClass || !Creator) throw EArgumentException(u"RegisterClass needs a class and a creator");
  // The index operator adds an empty entry for a new name, so a null Class below means that the
  // name was free.
  auto& entry = Registry()[NameKey(AClass->ClassName())];
  if (entry.Class && entry.Class != AClass)
    throw EStreamError(u"A class named " + AClass->ClassName() + u" already exists");
  entry.Class = AClass;
  entry.Creator = std::move(Creator);
}

void RegisterClass(TClass AClass, std::function<std::unique_ptr<TPersistent>()> Creator) {
  // This check has to come before the wrapping: the lambda below is never empty, so the other
  // overload could not notice a missing creator.
  if (!Creator) throw EArgumentException(u"RegisterClass needs a class and a creator");
  RegisterClass(AClass, TPersistentCreator([c = std::move(Creator)](TPersistent*) { return c(); }));
}

void UnregisterClass(TClass AClass) {
  if (!FindEntry(AClass)) return;
  Registry().erase(NameKey(AClass->ClassName()));
}

TClass GetClass(const UnicodeString& ClassName) {
  auto& map = Registry();
  auto it = map.find(NameKey(ClassName));
  return it == map.end() ? nullptr : it->second.Class;
}

TClass FindClass(const UnicodeString& ClassName) {
  TClass c = GetClass(ClassName);
  if (!c) RaiseClassNotFound(ClassName);
  return c;
}

bool IsClassRegistered(TClass AClass) { return FindEntry(AClass) != nullptr; }

std::unique_ptr<TPersistent> CreateObject(TClass AClass, TPersistent* Owner) {
  const TRegisteredClass* entry = FindEntry(AClass);
  if (!entry) RaiseClassNotFound(AClass ? AClass->ClassName() : UnicodeString(u"nil"));
  // A copy: the creator may itself register classes.
  TPersistentCreator creator = entry->Creator;
  std::unique_ptr<TPersistent> obj = creator(Owner);
  // A descendant of AClass is accepted as well as AClass itself.
  if (!obj || !obj->InheritsFrom(AClass)) throw EInvalidCast(u"Invalid class typecast");
  return obj;
}

}  // namespace zk
