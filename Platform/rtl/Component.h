// TComponent: named objects with an owner that owns them, and free
// notification between components that refer to each other.
//
// Ownership. A component created with an owner belongs to it: the owner keeps
// the list of its components and destroys them, last first, when it is
// destroyed itself. A component that is destroyed before its owner takes
// itself out of the owner's list. Components with an owner must therefore be
// created on the heap (the owner deletes them); a component without an owner
// belongs to whoever created it, usually through a std::unique_ptr.
//
// Free notification. A.FreeNotification(B) links A and B both ways: when either
// of them is destroyed, the other one gets Notification(<destroyed>, opRemove)
// and the link is gone. A component that keeps a raw pointer to another one
// asks for free notification and clears the pointer in Notification, so that
// pointers between components never dangle. The links themselves are kept in
// order by the base class, whether or not an override of Notification calls
// the inherited one.
//
// Inserting a component into an owner notifies the owner with opInsert;
// removing it (also when it is destroyed) notifies the owner with opRemove.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

namespace zk {

// The handler type of plain events: the object that fires the event.
using TNotifyEvent = std::function<void(TObject* Sender)>;

enum TOperation : uint8_t { opInsert, opRemove };

// States a component passes through; tested with TComponent::InState.
enum TComponentStateItem : uint8_t {
  csLoading,      // properties are being read from a stream
  csReading,
  csWriting,
  csDestroying,   // the destructor has started
  csDesigning,    // the component is used by a designer tool
};

class TComponent : public TPersistent {
  ZK_CLASS(TComponent, TPersistent)

  explicit TComponent(TComponent* AOwner = nullptr);
  ~TComponent() override;

  // The owner (null for none). The owner also serves as the streaming owner.
  TComponent* GetOwner() const override { return FOwner; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  // The Index-th owned component in insertion order; EListError
  // "List index out of bounds (%d)" for a bad index.
  TComponent* GetComponent(int Index) const;
  // Position of this component in its owner's list; -1 without an owner.
  int GetComponentIndex() const;
  void SetComponentIndex(int Value);
  // The owned component with this name (names compare ignoring ASCII case);
  // null when there is none or Name is empty.
  TComponent* FindComponent(const UnicodeString& AName) const;

  // Takes AComponent into this owner's list (removing it from a previous
  // owner first) and notifies this component with opInsert.
  void InsertComponent(TComponent* AComponent);
  // Takes AComponent out of this owner's list without destroying it; the
  // caller owns it afterwards. Notifies this component with opRemove.
  void RemoveComponent(TComponent* AComponent);
  // Destroys every owned component, last first.
  void DestroyComponents();

  // The name: empty, or an identifier (a letter or '_' followed by letters,
  // digits and '_') that no other component of the same owner carries
  // (compared ignoring ASCII case). Anything else raises EComponentError with
  // "'%s' is not a valid component name" or
  // "A component named %s already exists".
  const UnicodeString& GetName() const { return FName; }
  virtual void SetName(const UnicodeString& NewName);
  intptr_t GetTag() const { return FTag; }
  void SetTag(intptr_t Value) { FTag = Value; }

  // Links this component and AComponent for free notification (both ways).
  // Asking twice changes nothing; a null argument or this component itself is
  // ignored.
  void FreeNotification(TComponent* AComponent);
  // Removes the link made by FreeNotification, both ways.
  void RemoveFreeNotification(TComponent* AComponent);

  bool InState(TComponentStateItem Item) const noexcept { return (FState & (1u << Item)) != 0; }
  // Designer tools mark the components they edit.
  void SetDesigning(bool Value) { SetComponentState(csDesigning, Value); }

  UnicodeString GetNamePath() const override;

 protected:
  friend class TReader;
  friend class TWriter;

  // Called when AComponent is inserted into or removed from this owner, and
  // with opRemove when a component linked by FreeNotification is destroyed
  // (at that point only its TComponent part is alive: compare the pointer,
  // do not call it). The default does nothing.
  virtual void Notification(TComponent* AComponent, TOperation Operation) {}
  // Called once reading from a stream has finished; clears csLoading.
  virtual void Loaded();

  void SetComponentState(TComponentStateItem Item, bool On) noexcept {
    if (On) FState |= (1u << Item); else FState &= ~(1u << Item);
  }

 private:
  void ValidateRename(TComponent* AComponent, const UnicodeString& NewName) const;
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void Unlink(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::vector<TComponent*> FComponents;     // owned; destroyed last first
  std::vector<TComponent*> FFreeNotifies;   // linked both ways, not owned
  UnicodeString FName;
  intptr_t FTag = 0;
  uint32_t FState = 0;
};

}  // namespace zk
