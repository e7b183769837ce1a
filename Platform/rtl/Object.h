// TObject and TPersistent: the root classes, with run-time class identity.
//
// Every class that takes part in class identity (ClassName, InheritsFrom, the
// class registry, property streaming) declares itself with ZK_CLASS at the top
// of its body:
//
//   class TFoo : public TBar {
//     ZK_CLASS(TFoo, TBar)
//    public: ...
//   };
//
// The macro leaves the access at public.
#pragma once

#include <memory>

#include "rtl/UString.h"

namespace zk {

class TObject;
class TFiler;

// The identity of a class: its name and its parent. One static instance per
// class; compare by address.
struct TClassInfo {
  const char* Name;
  const TClassInfo* Parent;

  UnicodeString ClassName() const;
  // True when this class is Other or descends from it.
  bool InheritsFrom(const TClassInfo* Other) const noexcept {
    for (const TClassInfo* c = this; c; c = c->Parent)
      if (c == Other) return true;
    return false;
  }
};

using TClass = const TClassInfo*;

#define ZK_CLASS(Cls, ParentCls)                                                  \
 public:                                                                         \
  static constexpr ::zk::TClassInfo ZKClassInfo{#Cls, &ParentCls::ZKClassInfo};  \
  static ::zk::TClass StaticClass() noexcept { return &ZKClassInfo; }            \
  ::zk::TClass ClassType() const noexcept override { return &ZKClassInfo; }      \
                                                                                 \
 public:

class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // Each class's identity is a constant, so class tests need no guarded
  // initialisation.
  static constexpr TClassInfo ZKClassInfo{"TObject", nullptr};
  static TClass StaticClass() noexcept { return &ZKClassInfo; }
  virtual TClass ClassType() const noexcept;

  UnicodeString ClassName() const;
  bool InheritsFrom(TClass C) const noexcept { return ClassType()->InheritsFrom(C); }
  template <class T>
  bool Is() const noexcept { return InheritsFrom(T::StaticClass()); }
};

// Checked downcast through class identity; null when Obj is null or of another class.
template <class T>
T* ObjectAs(TObject* Obj) noexcept {
  return Obj && Obj->Is<T>() ? static_cast<T*>(Obj) : nullptr;
}
template <class T>
const T* ObjectAs(const TObject* Obj) noexcept {
  return Obj && Obj->Is<T>() ? static_cast<const T*>(Obj) : nullptr;
}

// The base of objects that can be assigned to each other and stored through
// property streaming.
class TPersistent : public TObject {
  ZK_CLASS(TPersistent, TObject)

  // Copies Source into this object. The default asks Source to AssignTo this
  // object; a source that cannot do that raises EConvertError
  // "Cannot assign a <source class> to a <this class>" ("nil" for a null source).
  virtual void Assign(TPersistent* Source);
  // The owner in the sense of property streaming paths (a collection for its
  // items, a component's owner); null by default.
  virtual TPersistent* GetOwner() const { return nullptr; }
  // The dotted path of this object, used in streaming error texts.
  virtual UnicodeString GetNamePath() const;

 protected:
  friend class TFiler;
  friend class TReader;
  friend class TWriter;
  // Copies this object into Dest; the default raises the assignment error.
  virtual void AssignTo(TPersistent* Dest);
  // Declares properties that are stored in another form than the published ones.
  virtual void DefineProperties(TFiler& Filer) {}

  // Raises the "Cannot assign a %s to a %s" error for Source and this object.
  [[noreturn]] void AssignError(TPersistent* Source);
};

}  // namespace zk
