/*
 * Checks how TComponent handles ownership, names, positions and free notifications. TProbe logs
 * its own destruction and each notification it receives, so the order of teardown can be compared
 * as a list. Children are mostly created with plain new and left to their owner, which deletes
 * whatever it still owns when it goes. Addresses are saved as integers while an object is alive,
 * since the comparisons often run after it has been destroyed.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "rtl/Component.h"
#include "rtl/Exceptions.h"

using namespace zk;

namespace {

// Components are remembered by address so that a note about a destroyed one
// can still be compared.
uintptr_t Addr(const TComponent* C) { return reinterpret_cast<uintptr_t>(C); }

// A component that logs its destruction and the notifications it receives,
// and keeps one raw reference to another component.
class TProbe : public TComponent {
  ZK_CLASS(TProbe, TComponent)

  TProbe(TComponent* AOwner, std::string Id, std::vector<std::string>* Log)
      : TComponent(AOwner), FId(std::move(Id)), FLog(Log) {}
  ~TProbe() override {
    // Tests that don't care about destruction pass a null log. This body runs before the
    // TComponent destructor, so an owner's entry comes before those of the components it destroys.
    if (FLog) FLog->push_back("~" + FId);
  }

  // Refers to Other and asks to hear when it goes.
  void SetPeer(TComponent* Other) {
    // The link to the old peer is dropped before the new one is made; otherwise this probe would
    // go on hearing of a component it no longer refers to. Passing null just clears the reference.
    if (FPeer) FPeer->RemoveFreeNotification(this);
    FPeer = Other;
    if (FPeer) FPeer->FreeNotification(this);
  }
  TComponent* GetPeer() const { return FPeer; }
  // Each notification received, in order, with the address of its subject.
  std::vector<std::pair<uintptr_t, TOperation>> Notes;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    Notes.emplace_back(Addr(AComponent), Operation);
    // Without this the reference would dangle once the peer is gone. Other removals leave it
    // untouched.
    if (Operation == opRemove && AComponent == FPeer) FPeer = nullptr;
  }

 private:
  std::string FId;
  std::vector<std::string>* FLog;
  // Not owned; kept valid only by the free notification that SetPeer requests.
  TComponent* FPeer = nullptr;
};

}  // namespace

TEST(Component, OwnerDestroysItsComponentsLastFirst) {
  std::vector<std::string> log;
  {
    TProbe owner(nullptr, "owner", &log);
    new TProbe(&owner, "a", &log);
    new TProbe(&owner, "b", &log);
    new TProbe(&owner, "c", &log);
    EXPECT_EQ(owner.GetComponentCount(), 3);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"~owner", "~c", "~b", "~a"}));
}

TEST(Component, ComponentDestroyedFirstLeavesItsOwner) {
  std::vector<std::string> log;
  auto owner = std::make_unique<TProbe>(nullptr, "owner", &log);
  auto* a = new TProbe(owner.get(), "a", &log);
  auto* b = new TProbe(owner.get(), "b", &log);
  // A component that is deleted directly takes itself out of its owner's list, so b moves from
  // index 1 to 0 and the owner will not delete a second time.
  delete a;
  ASSERT_EQ(owner->GetComponentCount(), 1);
  EXPECT_EQ(owner->GetComponent(0), b);
  EXPECT_EQ(b->GetComponentIndex(), 0);
  owner.reset();
  EXPECT_EQ(log, (std::vector<std::string>{"~a", "~owner", "~b"}));
}

TEST(Component, BadComponentIndexRaisesListError) {
  TComponent owner;
  new TComponent(&owner);
  // With one component only index 0 is valid: -1 is below the range, 1 is just past it and 100 is
  // far past it.
  for (int index : {-1, 1, 100}) {
    try {
      owner.GetComponent(index);
      FAIL() << "no error for index " << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), u"List index out of bounds (" + UTF8ToString(std::to_string(index)) + u")");
    }
  }
}

TEST(Component, OwnerHearsOfInsertionAndRemoval) {
  TProbe owner(nullptr, "owner", nullptr);
  auto* child = new TComponent(&owner);
  const uintptr_t childAddr = Addr(child);
  owner.RemoveComponent(child);
  std::unique_ptr<TComponent> keep(child);  // removed: the caller owns it now
  EXPECT_EQ(child->GetOwner(), nullptr);
  EXPECT_EQ(owner.GetComponentCount(), 0);
  // The unique_ptr must give up the child as the owner takes it back, or both would delete it.
  owner.InsertComponent(keep.release());
  // The child is owned again, so its destruction produces the last of the four notes. The first
  // came from the constructor that was given the owner.
  delete child;
  ASSERT_EQ(owner.Notes.size(), 4u);
  EXPECT_EQ(owner.Notes[0], std::make_pair(childAddr, opInsert));
  EXPECT_EQ(owner.Notes[1], std::make_pair(childAddr, opRemove));
  EXPECT_EQ(owner.Notes[2], std::make_pair(childAddr, opInsert));
  EXPECT_EQ(owner.Notes[3], std::make_pair(childAddr, opRemove));
}

TEST(Component, InsertComponentMovesBetweenOwners) {
  TComponent first, second;
  auto* child = new TComponent(&first);
  // The child still belongs to the first owner. Insertion takes it out of there, so that it never
  // has two owners that would both delete it.
  second.InsertComponent(child);
  EXPECT_EQ(child->GetOwner(), &second);
  EXPECT_EQ(first.GetComponentCount(), 0);
  EXPECT_EQ(second.GetComponentCount(), 1);
}

TEST(Component, RefusesOwnershipCycles) {
  TComponent root;
  auto* child = new TComponent(&root);
  auto* grandchild = new TComponent(child);
  EXPECT_THROW(child->InsertComponent(child), EComponentError);
  // The root owns the child and the child owns the grandchild; putting the root under the
  // grandchild would close the ring, and nothing would be left to destroy it from outside.
  EXPECT_THROW(grandchild->InsertComponent(&root), EComponentError);
  EXPECT_EQ(root.GetComponentCount(), 1);
  EXPECT_EQ(grandchild->GetComponentCount(), 0);
}

TEST(Component, NamesAreIdentifiersUniqueAmongSiblings) {
  struct Case {
    std::u16string Name;
    bool Valid;
  };
  // The empty name is allowed and means unnamed. A leading digit, a space, a hyphen and accented
  // letters are refused.
  const Case cases[] = {{u"Provider1", true}, {u"_x", true}, {u"", true},       {u"1abc", false},
                        {u"my name", false},  {u"a-b", false}, {u"\u00e9t\u00e9", false}};
  for (const Case& c : cases) {
    TComponent comp;
    if (c.Valid) {
      comp.SetName(c.Name);
      EXPECT_EQ(comp.GetName(), c.Name);
    } else {
      try {
        comp.SetName(c.Name);
        FAIL() << "accepted " << ToUtf8(c.Name);
      } catch (const EComponentError& e) {
        EXPECT_EQ(e.Message(), u"'" + c.Name + u"' is not a valid component name");
      }
    }
  }

  TComponent owner, other;
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  a->SetName(u"Data");
  try {
    // Names are compared without regard to case, so DATA collides with Data.
    b->SetName(u"DATA");
    FAIL();
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), u"A component named DATA already exists");
  }
  a->SetName(u"data");  // renaming itself is no conflict
  auto* c = new TComponent(&other);
  c->SetName(u"Data");  // another owner: no conflict
  EXPECT_THROW(owner.InsertComponent(c), EComponentError);
  // The name conflict is found before the component leaves its old owner, so a refused move
  // changes nothing.
  EXPECT_EQ(c->GetOwner(), &other);
  EXPECT_EQ(owner.FindComponent(u"DATA"), a);
  EXPECT_EQ(owner.FindComponent(u"none"), nullptr);
  // Component b has an empty name, yet a search for the empty name must not find it.
  EXPECT_EQ(owner.FindComponent(u""), nullptr);
  EXPECT_EQ(a->GetNamePath(), u"data");
  // A component without a name uses its class name in the path.
  EXPECT_EQ(b->GetNamePath(), u"TComponent");
}

TEST(Component, KeepsTag) {
  TComponent comp;
  EXPECT_EQ(comp.GetTag(), 0);
  comp.SetTag(-42);
  EXPECT_EQ(comp.GetTag(), -42);
}

TEST(Component, FreeNotificationClearsReferencesInEitherOrder) {
  for (bool targetFirst : {true, false}) {
    SCOPED_TRACE(targetFirst);
    auto target = std::make_unique<TProbe>(nullptr, "target", nullptr);
    auto watcher = std::make_unique<TProbe>(nullptr, "watcher", nullptr);
    // Each refers to the other, so whichever is destroyed first, the survivor holds a reference
    // that has to be cleared.
    watcher->SetPeer(target.get());
    target->SetPeer(watcher.get());
    // A reference to the smart pointer itself, so that the reset below destroys the chosen object.
    std::unique_ptr<TProbe>& gone = targetFirst ? target : watcher;
    TProbe& stays = targetFirst ? *watcher : *target;
    const uintptr_t goneAddr = Addr(gone.get());
    gone.reset();
    EXPECT_EQ(stays.GetPeer(), nullptr);
    // Asking from both sides still yields one note, not one per request.
    ASSERT_EQ(stays.Notes.size(), 1u);
    EXPECT_EQ(stays.Notes[0], std::make_pair(goneAddr, opRemove));
  }
}

TEST(Component, FreeNotificationIsOneLinkHoweverOftenAsked) {
  auto watcher = std::make_unique<TProbe>(nullptr, "w", nullptr);
  auto target = std::make_unique<TComponent>();
  target->FreeNotification(watcher.get());
  target->FreeNotification(watcher.get());
  // Asks for the same link from the opposite end. The null and the component itself, passed next,
  // add no link.
  watcher->FreeNotification(target.get());
  target->FreeNotification(nullptr);
  target->FreeNotification(target.get());
  target.reset();
  EXPECT_EQ(watcher->Notes.size(), 1u);
}

TEST(Component, RemovedFreeNotificationStaysSilent) {
  auto watcher = std::make_unique<TProbe>(nullptr, "w", nullptr);
  auto target = std::make_unique<TComponent>();
  target->FreeNotification(watcher.get());
  // Withdrawing the request cuts the link before the target is destroyed, so no note arrives.
  target->RemoveFreeNotification(watcher.get());
  target.reset();
  EXPECT_TRUE(watcher->Notes.empty());
  // Destroying the watcher afterwards touches nothing that is gone.
  watcher.reset();
}

TEST(Component, OwnedComponentsNotifyOutsideWatchersWhenTheOwnerGoes) {
  auto watcher = std::make_unique<TProbe>(nullptr, "w", nullptr);
  auto owner = std::make_unique<TComponent>();
  auto* child = new TComponent(owner.get());
  const uintptr_t childAddr = Addr(child);
  // The watcher stands outside the ownership tree and watches a child, not the owner. It must
  // still hear of the child when the owner's destruction takes the child along.
  watcher->SetPeer(child);
  owner.reset();
  EXPECT_EQ(watcher->GetPeer(), nullptr);
  ASSERT_EQ(watcher->Notes.size(), 1u);
  EXPECT_EQ(watcher->Notes[0].first, childAddr);
}

TEST(Component, SiblingsReferringToEachOtherDoNotDangle) {
  std::vector<std::string> log;
  auto owner = std::make_unique<TComponent>();
  auto* a = new TProbe(owner.get(), "a", &log);
  auto* b = new TProbe(owner.get(), "b", &log);
  a->SetPeer(b);
  b->SetPeer(a);
  owner.reset();  // b goes first and a hears of it, then a goes
  EXPECT_EQ(log, (std::vector<std::string>{"~b", "~a"}));
}

TEST(Component, ComponentIndexCanBeChanged) {
  TComponent owner;
  auto* a = new TComponent(&owner);
  auto* b = new TComponent(&owner);
  auto* c = new TComponent(&owner);
  // The order a,b,c becomes c,a,b. Moving a to the end then gives c,b,a, which leaves b at index
  // 1.
  c->SetComponentIndex(0);
  EXPECT_EQ(owner.GetComponent(0), c);
  EXPECT_EQ(owner.GetComponent(1), a);
  a->SetComponentIndex(99);  // clamped to the last place
  EXPECT_EQ(owner.GetComponent(2), a);
  EXPECT_EQ(b->GetComponentIndex(), 1);
  TComponent lone;
  // Without an owner there is no position, which is reported as -1.
  EXPECT_EQ(lone.GetComponentIndex(), -1);
}

TEST(Component, DestroyComponentsEmptiesTheOwner) {
  std::vector<std::string> log;
  TComponent owner;
  new TProbe(&owner, "a", &log);
  new TProbe(&owner, "b", &log);
  // The owner itself stays alive and usable; only its components go, last first.
  owner.DestroyComponents();
  EXPECT_EQ(owner.GetComponentCount(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"~b", "~a"}));
}

TEST(Component, IsAPersistentWithClassIdentity) {
  TComponent owner;
  TProbe probe(&owner, "p", nullptr);
  owner.RemoveComponent(&probe);  // a stack object must not stay owned
  EXPECT_EQ(probe.ClassName(), u"TProbe");
  EXPECT_TRUE(probe.InheritsFrom(TComponent::StaticClass()));
  EXPECT_TRUE(probe.InheritsFrom(TPersistent::StaticClass()));
  // The destroying state must not be set on a living object.
  EXPECT_FALSE(probe.InState(csDestroying));
  probe.SetDesigning(true);
  EXPECT_TRUE(probe.InState(csDesigning));
}
