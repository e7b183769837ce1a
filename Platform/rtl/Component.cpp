/*
 * Maintains the tree of owners and owned components together with symmetric notification links,
 * both held as raw pointers. InsertComponent and RemoveComponent check and announce a change,
 * while the private Insert and Remove only edit the owner's list and the back pointer, which have
 * to change as a pair. The destructor first dissolves the notification links, then destroys the
 * owned components and leaves its own owner last. ValidateRename runs both when a component is
 * renamed and when it enters another owner, so sibling names stay unique.
 */
#include "rtl/Component.h"

#include <algorithm>

#include "rtl/Lists.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

bool IsIdentifierStart(Char C) {
  return (C >= u'A' && C <= u'Z') || (C >= u'a' && C <= u'z') || C == u'_';
}

bool IsIdentifier(const UnicodeString& S) {
  if (S.empty() || !IsIdentifierStart(S[0])) return false;
  return std::all_of(S.begin() + 1, S.end(),
                     [](Char C) { return IsIdentifierStart(C) || (C >= u'0' && C <= u'9'); });
}

void EraseFirst(std::vector<TComponent*>& List, TComponent* Item) {
  auto it = std::find(List.begin(), List.end(), Item);
  if (it != List.end()) List.erase(it);
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  SetComponentState(csDestroying, true);
  // Everyone linked to us learns that we go, after the link is undone, so
  // that a handler may safely touch its own links.
  while (!FFreeNotifies.empty()) {
    // Taking the last entry and testing the list afresh on each pass keeps the loop valid when a
    // handler changes links itself.
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    EraseFirst(other->FFreeNotifies, this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::GetComponent(int Index) const {
  if (Index < 0 || Index >= GetComponentCount()) RaiseListIndexError(Index);
  return FComponents[static_cast<size_t>(Index)];
}

int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TComponent::SetComponentIndex(int Value) {
  if (!FOwner) return;
  int cur = GetComponentIndex();
  if (cur < 0) return;
  auto& list = FOwner->FComponents;
  int last = static_cast<int>(list.size()) - 1;
  Value = std::clamp(Value, 0, last);
  if (Value == cur) return;
  // Value is the position after the move: taking A out of A, B, C leaves B, C, and inserting at 2
  // gives B, C, A.
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

TComponent* TComponent::FindComponent(const UnicodeString& AName) const {
  if (AName.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, AName)) return c;
  return nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  if (AComponent == this) throw EComponentError(u"A component cannot own itself");
  // Walking up the owners catches a cycle before it forms. This check and the name check come
  // before the first change, so an exception leaves both owners as they were.
  for (const TComponent* o = this; o; o = o->FOwner)
    if (o == AComponent) throw EComponentError(u"A component cannot own one of its owners");
  ValidateRename(nullptr, AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // The handler runs while AComponent is still in the list and still has its FOwner.
  Notification(AComponent, opRemove);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* last = FComponents.back();
    // Remove clears the child's FOwner before the delete, so the child's destructor does not call
    // back into RemoveComponent.
    Remove(last);
    delete last;  // the owner's one act of ownership
  }
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  EraseFirst(FComponents, AComponent);
  AComponent->FOwner = nullptr;
}

void TComponent::ValidateRename(TComponent* AComponent, const UnicodeString& NewName) const {
  if (NewName.empty()) return;
  // Skipping AComponent lets a component change just the case of its own name, as from button1 to
  // Button1.
  for (const TComponent* c : FComponents)
    if (c != AComponent && SameText(c->FName, NewName))
      throw EComponentError(u"A component named " + NewName + u" already exists");
}

void TComponent::SetName(const UnicodeString& NewName) {
  if (FName == NewName) return;
  if (!NewName.empty() && !IsIdentifier(NewName))
    throw EComponentError(u"'" + NewName + u"' is not a valid component name");
  if (FOwner) FOwner->ValidateRename(this, NewName);
  FName = NewName;
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  // Each side is searched before adding because EraseFirst takes out a single entry; a duplicate
  // would survive Unlink and dangle later.
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& theirs = AComponent->FFreeNotifies;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  Unlink(AComponent);
}

void TComponent::Unlink(TComponent* AComponent) {
  EraseFirst(FFreeNotifies, AComponent);
  EraseFirst(AComponent->FFreeNotifies, this);
}

void TComponent::Loaded() { SetComponentState(csLoading, false); }

UnicodeString TComponent::GetNamePath() const {
  return FName.empty() ? TPersistent::GetNamePath() : FName;
}

}  // namespace zk
