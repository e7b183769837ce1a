// The class registry: classes that can be created by name.
//
// RegisterClass stores a class (its TClassInfo gives the name and the parent)
// with a creator. GetClass and FindClass find a class by name (names compare
// ignoring ASCII case); CreateObject runs the creator. A caller that needs a
// given base checks InheritsFrom on the found class before creating it, or
// uses CreateObjectAs, which checks.
//
// A creator receives an owner context: for a collection item, the collection
// that will hold it (the item constructor takes it); other classes may ignore
// it. The created object is not inserted anywhere: the caller owns it.
//
// The registry is not locked: hosts register their classes before they start
// generations or read streams in other threads.
#pragma once

#include <functional>
#include <memory>
#include <type_traits>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

class TCollection;

using TPersistentCreator = std::function<std::unique_ptr<TPersistent>(TPersistent* Owner)>;

// Owner as a collection (null when it is none).
TCollection* OwnerAsCollection(TPersistent* Owner) noexcept;

// Registers AClass with its creator. Registering the same class again replaces
// the creator; another class under an already registered name raises
// EStreamError "A class named %s already exists". A null class or an empty
// creator raises EArgumentException.
void RegisterClass(TClass AClass, TPersistentCreator Creator);
void RegisterClass(TClass AClass, std::function<std::unique_ptr<TPersistent>()> Creator);

// Registers T with a creator made from its constructor: T(TCollection*) when
// it has one (collection items), else T().
template <class T>
void RegisterClass() {
  static_assert(std::is_base_of_v<TPersistent, T>, "only persistent classes can be registered");
  if constexpr (std::is_constructible_v<T, TCollection*>) {
    RegisterClass(T::StaticClass(), TPersistentCreator([](TPersistent* Owner) -> std::unique_ptr<TPersistent> {
      return std::make_unique<T>(OwnerAsCollection(Owner));
    }));
  } else {
    static_assert(std::is_default_constructible_v<T>, "T needs T() or T(TCollection*)");
    RegisterClass(T::StaticClass(), TPersistentCreator([](TPersistent*) -> std::unique_ptr<TPersistent> {
      return std::make_unique<T>();
    }));
  }
}

// Forgets AClass; unknown classes are ignored.
void UnregisterClass(TClass AClass);

// The registered class with this name, null when there is none.
TClass GetClass(const UnicodeString& ClassName);
// The registered class with this name; raises EClassNotFound "Class %s not found".
TClass FindClass(const UnicodeString& ClassName);
// True when AClass itself is registered.
bool IsClassRegistered(TClass AClass);

// Creates an object of the registered class AClass. An unregistered class
// raises EClassNotFound "Class %s not found"; a creator that gives nothing or
// an object of another class raises EInvalidCast "Invalid class typecast".
std::unique_ptr<TPersistent> CreateObject(TClass AClass, TPersistent* Owner = nullptr);

// Creates the registered class named ClassName as a Base. EClassNotFound when
// no such class is registered, EInvalidCast when it does not descend from Base.
template <class Base>
std::unique_ptr<Base> CreateObjectAs(const UnicodeString& ClassName, TPersistent* Owner = nullptr) {
  TClass c = FindClass(ClassName);
  if (!c->InheritsFrom(Base::StaticClass())) throw EInvalidCast(u"Invalid class typecast");
  std::unique_ptr<TPersistent> obj = CreateObject(c, Owner);
  return std::unique_ptr<Base>(static_cast<Base*>(obj.release()));
}

}  // namespace zk
