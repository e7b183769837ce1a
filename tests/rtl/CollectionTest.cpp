/*
 * Exercises zk's TCollection, TCollectionItem and TOwnedCollection through small note item
 * classes. TColLog overrides the protected hooks and turns what a collection announces into
 * strings, so a test can compare whole event sequences. AddNote and Texts fill a collection and
 * flatten it again, and MessageOf turns a thrown exception into its text. The class registry is
 * shared by the tests: each one that registers TColBoldNote unregisters it at its end, because
 * another test starts by expecting that class to be unknown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "rtl/ClassRegistry.h"
#include "rtl/Collection.h"

using namespace zk;

namespace {

class TColNote : public TCollectionItem {
  ZK_CLASS(TColNote, TCollectionItem)
  explicit TColNote(TCollection* C) : TCollectionItem(C) {}
  UnicodeString Text;
  // Assigning Text directly is silent; this setter also reports the change. Text is stored before
  // Changed runs, so the logged "update x" already shows the new text. The false argument limits
  // the report to this item instead of the whole collection.
  void SetText(const UnicodeString& V) {
    Text = V;
    Changed(false);
  }
  UnicodeString GetDisplayName() const override { return Text.empty() ? TCollectionItem::GetDisplayName() : Text; }
  void Assign(TPersistent* Source) override {
    // Matches derived notes too, so a TColBoldNote can be assigned to a plain TColNote and only
    // its text is taken.
    if (auto* n = ObjectAs<TColNote>(Source)) {
      Text = n->Text;
      // Returning here keeps a handled source away from the inherited Assign, which raises
      // EConvertError for a pair of classes it cannot copy between.
      return;
    }
    TCollectionItem::Assign(Source);
  }
};

// A derived item class that the class registry knows.
class TColBoldNote : public TColNote {
  ZK_CLASS(TColBoldNote, TColNote)
  explicit TColBoldNote(TCollection* C) : TColNote(C) {}
  int Weight = 700;
  void Assign(TPersistent* Source) override {
    // A plain TColNote as source leaves Weight as it is; the inherited call still copies its text.
    if (auto* b = ObjectAs<TColBoldNote>(Source)) Weight = b->Weight;
    TColNote::Assign(Source);
  }
};

// A derived item class that nobody registers.
class TColSecretNote : public TColNote {
  ZK_CLASS(TColSecretNote, TColNote)
  explicit TColSecretNote(TCollection* C) : TColNote(C) {}
};

// Unrelated to TColNote, so note collections must refuse it.
class TColOtherItem : public TCollectionItem {
  ZK_CLASS(TColOtherItem, TCollectionItem)
  explicit TColOtherItem(TCollection* C) : TCollectionItem(C) {}
};

// Records what the collection announces.
class TColLog : public TCollection {
  ZK_CLASS(TColLog, TCollection)
  TColLog() : TCollection(TCollectionItemClass::Of<TColNote>()) {}
  std::vector<std::string> Events;
  // When set, replaces the way Add and Insert make their items; when empty, the inherited
  // CreateItem is used.
  std::function<std::unique_ptr<TCollectionItem>()> MakeItem;

 protected:
  std::unique_ptr<TCollectionItem> CreateItem() override {
    return MakeItem ? MakeItem() : TCollection::CreateItem();
  }
  void Update(TCollectionItem* Item) override {
    // A null Item stands for a change of the whole collection; otherwise the one changed item is
    // named by its display text.
    Events.push_back(Item ? "update " + UTF8Encode(Item->GetDisplayName()) : "update all");
  }
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    // Indexed by the enumerator's value, so the order of the names must follow that of
    // TCollectionNotification. Events carry the ID rather than the index, because indices shift
    // when earlier items go.
    static const char* names[] = {"added", "extracting", "deleting"};
    Events.push_back(std::string(names[Action]) + " " + std::to_string(Item->GetID()));
  }
};

// Sets Text directly, so it logs nothing beyond what Add itself announces. The cast holds only for
// collections whose items derive from TColNote. The collection keeps ownership of the returned
// item.
TColNote* AddNote(TCollection& C, const UnicodeString& Text) {
  auto* n = static_cast<TColNote*>(C.Add());
  n->Text = Text;
  return n;
}

std::string Texts(const TCollection& C) {
  std::string out;
  for (int i = 0; i < C.GetCount(); ++i) {
    // The comma goes before every item but the first, so two notes give "a,b" and an empty
    // collection gives "".
    if (i) out += ",";
    out += UTF8Encode(static_cast<TColNote*>(C.GetItem(i))->Text);
  }
  return out;
}

// Catches only E; an exception of another type escapes and fails the test. The closing "<no
// exception>" differs from every message expected here, so a call that does not throw fails too.
template <class E>
std::string MessageOf(const std::function<void()>& Fn) {
  try {
    Fn();
  } catch (const E& e) {
    return e.what();
  }
  return "<no exception>";
}

}  // namespace

TEST(Collection, AddCreatesItemsOfTheItemClassWithRisingIDs) {
  TCollection c(TCollectionItemClass::Of<TColNote>());
  EXPECT_EQ(c.GetItemClass(), TColNote::StaticClass());
  TCollectionItem* a = c.Add();
  TCollectionItem* b = c.Add();
  EXPECT_EQ(a->ClassType(), TColNote::StaticClass());
  EXPECT_EQ(c.GetCount(), 2);
  EXPECT_EQ(a->GetID(), 0);
  EXPECT_EQ(b->GetID(), 1);
  EXPECT_EQ(a->GetCollection(), &c);
  EXPECT_EQ(a->GetOwner(), &c);
  EXPECT_EQ(b->GetIndex(), 1);
  c.Delete(0);
  EXPECT_EQ(c.Add()->GetID(), 2);  // IDs are never reused
  // After Delete(0) this item sits at index 0 but is still found under ID 1: IDs do not follow
  // positions.
  EXPECT_EQ(c.FindItemID(1), b);
  EXPECT_EQ(c.FindItemID(0), nullptr);
}

TEST(Collection, InsertPlacesTheItemBeforeTheIndex) {
  TCollection c(TCollectionItemClass::Of<TColNote>());
  AddNote(c, u"a");
  AddNote(c, u"c");
  static_cast<TColNote*>(c.Insert(1))->Text = u"b";
  // An index equal to the count, here 3, appends.
  static_cast<TColNote*>(c.Insert(3))->Text = u"d";
  EXPECT_EQ(Texts(c), "a,b,c,d");
}

TEST(Collection, BadIndicesRaiseListErrors) {
  TCollection c(TCollectionItemClass::Of<TColNote>());
  c.Add();
  struct Case {
    const char* What;
    std::function<void()> Call;
    const char* Message;
  };
  // With one item, 0 is the only valid item index. Insert also accepts 1, the place after the last
  // item, so 2 is the first index it refuses.
  const Case cases[] = {
      {"Items(1)", [&] { c.GetItem(1); }, "List index out of bounds (1)"},
      {"Items(-1)", [&] { c.Items(-1); }, "List index out of bounds (-1)"},
      {"Delete(5)", [&] { c.Delete(5); }, "List index out of bounds (5)"},
      {"Insert(2)", [&] { c.Insert(2); }, "List index out of bounds (2)"},
      {"Insert(-1)", [&] { c.Insert(-1); }, "List index out of bounds (-1)"},
      {"SetIndex(3)", [&] { c.GetItem(0)->SetIndex(3); }, "List index out of bounds (3)"},
  };
  for (const Case& k : cases) EXPECT_EQ(MessageOf<EListError>(k.Call), k.Message) << k.What;
  // None of the failed calls may have added or removed an item.
  EXPECT_EQ(c.GetCount(), 1);
}

TEST(Collection, SettingAnItemsIndexMovesIt) {
  TCollection c(TCollectionItemClass::Of<TColNote>());
  for (auto t : {u"a", u"b", u"c", u"d"}) AddNote(c, t);
  // The index is the final position after the move: "a" leaves 0 and ends at 2, giving b,c,a,d.
  // Inserting before the old index 2 would give b,a,c,d instead.
  c.GetItem(0)->SetIndex(2);
  EXPECT_EQ(Texts(c), "b,c,a,d");
  c.GetItem(3)->SetIndex(0);
  EXPECT_EQ(Texts(c), "d,b,c,a");
  EXPECT_EQ(c.GetItem(0)->GetIndex(), 0);
}

TEST(Collection, DeleteAndClearDestroyItemsLastFirstWithNotifications) {
  TColLog c;
  c.Add();
  c.Add();
  c.Add();
  // Drops the events of the three Add calls, so that only the deletion is compared.
  c.Events.clear();
  c.Delete(1);
  EXPECT_EQ(c.Events, (std::vector<std::string>{"deleting 1", "update all"}));
  c.Events.clear();
  c.Clear();
  // IDs 2 and 0 remain after the first deletion. They go from the end, and one update covers them
  // all.
  EXPECT_EQ(c.Events, (std::vector<std::string>{"deleting 2", "deleting 0", "update all"}));
  EXPECT_EQ(c.GetCount(), 0);
}

TEST(Collection, UpdatesAreHeldBackUntilTheLastEndUpdate) {
  TColLog c;
  c.BeginUpdate();
  c.BeginUpdate();
  TColNote* n = static_cast<TColNote*>(c.Add());
  n->SetText(u"x");
  c.EndUpdate();
  // Notifications are sent at once even while updates are held back. The inner EndUpdate leaves
  // one level open, so no update has appeared yet.
  EXPECT_EQ(c.Events, (std::vector<std::string>{"added 0"}));
  c.EndUpdate();
  // The Add and the SetText inside the block merge into a single update of the whole collection.
  EXPECT_EQ(c.Events, (std::vector<std::string>{"added 0", "update all"}));
  c.EndUpdate();  // unbalanced: ignored
  // The count stops at 0. A negative count would upset the nesting of the next BeginUpdate.
  EXPECT_EQ(c.GetUpdateCount(), 0);
  c.Events.clear();
  n->SetText(u"y");
  EXPECT_EQ(c.Events, (std::vector<std::string>{"update y"}));
}

TEST(Collection, ExtractHandsTheItemToTheCallerAndAddItemTakesItBack) {
  TColLog c;
  AddNote(c, u"a");
  TColNote* b = AddNote(c, u"b");
  c.Events.clear();
  // The raw pointer b stays usable below because the object lives on, first in owned and then in
  // the other collection.
  std::unique_ptr<TCollectionItem> owned = c.Extract(b);
  ASSERT_EQ(owned.get(), b);
  EXPECT_EQ(b->GetCollection(), nullptr);
  EXPECT_EQ(b->GetIndex(), -1);
  EXPECT_EQ(c.Events, (std::vector<std::string>{"extracting 1", "update all"}));
  // An item that is no longer in the collection gives a null result, not an exception.
  EXPECT_EQ(c.Extract(b), nullptr);

  TCollection other(TCollectionItemClass::Of<TColNote>());
  other.AddItem(std::move(owned));
  EXPECT_EQ(b->GetCollection(), &other);
  EXPECT_EQ(Texts(other), "b");
}

TEST(Collection, AddItemChecksWhatItIsGiven) {
  TCollection notes(TCollectionItemClass::Of<TColNote>());
  TCollection others(TCollectionItemClass::Of<TColOtherItem>());
  EXPECT_THROW(notes.AddItem(nullptr), EArgumentException);
  EXPECT_EQ(MessageOf<EInvalidCast>([&] { notes.AddItem(std::make_unique<TColOtherItem>(nullptr)); }),
            "Invalid class typecast");
  // Classes derived from the item class are accepted and keep their own class.
  EXPECT_EQ(notes.AddItem(std::make_unique<TColBoldNote>(nullptr))->ClassType(), TColBoldNote::StaticClass());
  EXPECT_THROW(others.InsertItem(3, std::make_unique<TColOtherItem>(nullptr)), EListError);
  EXPECT_EQ(notes.GetCount(), 1);
}

TEST(Collection, AVirtualCreateItemMakesTheItemsOfAddAndInsert) {
  TColLog c;
  c.MakeItem = [&c] { return std::make_unique<TColBoldNote>(&c); };
  EXPECT_EQ(c.Add()->ClassType(), TColBoldNote::StaticClass());
  // What the hook returns is checked like an argument of AddItem: a foreign class raises
  // EInvalidCast and a null raises EArgumentException. Neither leaves an item behind.
  c.MakeItem = [] { return std::make_unique<TColOtherItem>(nullptr); };
  EXPECT_THROW(c.Insert(0), EInvalidCast);
  c.MakeItem = [] { return nullptr; };
  EXPECT_THROW(c.Add(), EArgumentException);
  EXPECT_EQ(c.GetCount(), 1);
}

TEST(Collection, SetCollectionMovesAnItemBetweenCollections) {
  TCollection a(TCollectionItemClass::Of<TColNote>());
  TCollection b(TCollectionItemClass::Of<TColNote>());
  TCollection others(TCollectionItemClass::Of<TColOtherItem>());
  TColNote* n = AddNote(a, u"moving");
  n->SetCollection(&b);
  EXPECT_EQ(a.GetCount(), 0);
  EXPECT_EQ(Texts(b), "moving");
  // Null is refused as a target, so an item cannot be detached this way; Extract does that and
  // hands over ownership.
  EXPECT_THROW(n->SetCollection(nullptr), EInvalidOperation);
  EXPECT_THROW(n->SetCollection(&others), EInvalidCast);
  // Both refused moves leave the item where it was.
  EXPECT_EQ(n->GetCollection(), &b);
}

TEST(Collection, AssignRecreatesEveryItemWithItsOwnClass) {
  // The source's item class is TColNote, whose creator cannot make a TColBoldNote, so the copy of
  // that item has to come from the registry.
  RegisterClass<TColBoldNote>();
  TCollection src(TCollectionItemClass::Of<TColNote>());
  AddNote(src, u"plain");
  auto* bold = static_cast<TColBoldNote*>(src.AddItem(std::make_unique<TColBoldNote>(&src)));
  bold->Text = u"bold";
  bold->Weight = 900;

  TColLog dst;
  AddNote(dst, u"old");
  dst.Events.clear();
  dst.Assign(&src);
  ASSERT_EQ(dst.GetCount(), 2);
  EXPECT_EQ(Texts(dst), "plain,bold");
  EXPECT_EQ(dst.GetItem(0)->ClassType(), TColNote::StaticClass());
  ASSERT_EQ(dst.GetItem(1)->ClassType(), TColBoldNote::StaticClass());
  EXPECT_EQ(dst.ItemAs<TColBoldNote>(1)->Weight, 900);
  EXPECT_EQ(dst.GetItem(1)->GetCollection(), &dst);
  // One update for the whole assignment.
  EXPECT_EQ(std::count(dst.Events.begin(), dst.Events.end(), "update all"), 1);
  // The update comes last, when the target already holds its new items.
  EXPECT_EQ(dst.Events.back(), "update all");
  UnregisterClass(TColBoldNote::StaticClass());
}

TEST(Collection, AssignUsesTheSourcesItemCreatorForItsItemClass) {
  // Neither collection's item class is registered: the source knows how to
  // make its own items.
  TCollection src(TCollectionItemClass::Of<TColSecretNote>());
  static_cast<TColNote*>(src.Add())->Text = u"secret";
  TCollection dst(TCollectionItemClass::Of<TColNote>());
  dst.Assign(&src);
  ASSERT_EQ(dst.GetCount(), 1);
  // The copy keeps the source item's class although the target's own item class is TColNote.
  EXPECT_EQ(dst.GetItem(0)->ClassType(), TColSecretNote::StaticClass());
  EXPECT_EQ(Texts(dst), "secret");
}

TEST(Collection, AssignThatCannotRecreateAnItemLeavesTheTargetAlone) {
  TCollection src(TCollectionItemClass::Of<TColNote>());
  src.AddItem(std::make_unique<TColSecretNote>(&src));  // unregistered, not the item class
  TCollection dst(TCollectionItemClass::Of<TColNote>());
  AddNote(dst, u"kept");
  EXPECT_EQ(MessageOf<EClassNotFound>([&] { dst.Assign(&src); }), "Class TColSecretNote not found");
  // The old item survives, so a failed assignment must not have cleared the target first.
  EXPECT_EQ(Texts(dst), "kept");

  TCollection others(TCollectionItemClass::Of<TColOtherItem>());
  others.Add();
  EXPECT_EQ(MessageOf<EConvertError>([&] { dst.Assign(&others); }), "Cannot assign a TColOtherItem to a TColNote");
  EXPECT_EQ(Texts(dst), "kept");
}

TEST(Collection, AssignFromItselfChangesNothing) {
  TColLog c;
  AddNote(c, u"a");
  AddNote(c, u"b");
  TCollectionItem* first = c.GetItem(0);
  c.Events.clear();
  c.Assign(&c);
  EXPECT_EQ(Texts(c), "a,b");
  // Clearing before copying would destroy the source here; the unchanged pointer shows that the
  // items were not even recreated.
  EXPECT_EQ(c.GetItem(0), first);
  EXPECT_TRUE(c.Events.empty());
}

TEST(Collection, AssignFromSomethingElseIsTheAssignmentError) {
  TCollection c(TCollectionItemClass::Of<TColNote>());
  // An item without a collection serves as a persistent object that is not a collection.
  TColNote loose(nullptr);
  EXPECT_EQ(MessageOf<EConvertError>([&] { c.Assign(&loose); }), "Cannot assign a TColNote to a TCollection");
  EXPECT_EQ(MessageOf<EConvertError>([&] { c.Assign(nullptr); }), "Cannot assign a nil to a TCollection");
}

TEST(Collection, ItemsWithoutAnItemClassAreBareCollectionItems) {
  TCollection c(TCollectionItemClass{});
  EXPECT_EQ(c.GetItemClass(), TCollectionItem::StaticClass());
  EXPECT_EQ(c.Add()->ClassType(), TCollectionItem::StaticClass());
  // With no text of its own to show, the display name is the class name.
  EXPECT_EQ(c.GetItem(0)->GetDisplayName(), u"TCollectionItem");
}

TEST(Collection, AnItemClassWithoutCreatorIsMadeByTheRegistry) {
  // The class is given without a creator function, so Add depends on the registry and fails until
  // the class is registered.
  TCollection c(TCollectionItemClass{TColBoldNote::StaticClass(), nullptr});
  EXPECT_THROW(c.Add(), EClassNotFound);
  RegisterClass<TColBoldNote>();
  EXPECT_EQ(c.Add()->ClassType(), TColBoldNote::StaticClass());
  UnregisterClass(TColBoldNote::StaticClass());
}

TEST(OwnedCollection, KnowsItsOwnerForNamePaths) {
  // Declared before the collection, so it is destroyed after the collection that points to it.
  TColNote owner(nullptr);
  TOwnedCollection c(&owner, TCollectionItemClass::Of<TColNote>());
  c.Add();
  c.Add();
  EXPECT_EQ(c.GetOwner(), &owner);
  EXPECT_EQ(c.GetNamePath(), u"TColNote.TOwnedCollection");
  // The path is the owner's path, a dot and the collection's class name; an item appends its index
  // in brackets.
  EXPECT_EQ(c.GetItem(1)->GetNamePath(), u"TColNote.TOwnedCollection[1]");
}

TEST(OwnedCollection, AssignRecreatesTheItemsAndKeepsItsOwnOwner) {
  RegisterClass<TColBoldNote>();
  TColNote ownerA(nullptr), ownerB(nullptr);
  TOwnedCollection src(&ownerA, TCollectionItemClass::Of<TColNote>());
  AddNote(src, u"plain");
  auto* bold = static_cast<TColBoldNote*>(src.AddItem(std::make_unique<TColBoldNote>(&src)));
  bold->Text = u"bold";
  bold->Weight = 900;

  TOwnedCollection dst(&ownerB, TCollectionItemClass::Of<TColNote>());
  AddNote(dst, u"old");
  dst.Assign(&src);
  // Assign copies the items but not the owner link.
  EXPECT_EQ(dst.GetOwner(), &ownerB);
  ASSERT_EQ(dst.GetCount(), 2);
  EXPECT_EQ(Texts(dst), "plain,bold");
  ASSERT_EQ(dst.GetItem(1)->ClassType(), TColBoldNote::StaticClass());
  EXPECT_NE(dst.GetItem(1), src.GetItem(1));  // a copy, not the source's item
  EXPECT_EQ(dst.ItemAs<TColBoldNote>(1)->Weight, 900);
  EXPECT_EQ(dst.GetItem(1)->GetCollection(), &dst);
  EXPECT_EQ(src.GetCount(), 2);
  UnregisterClass(TColBoldNote::StaticClass());
}
