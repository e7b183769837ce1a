/*
 * Exercises a list-backed bind adapter, which reads members through plain getter functions, and a
 * bind source that points at an adapter without owning it. Members are registered before the list
 * is set, and the tests then move the current index and read fields of the item it selects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "bind/BindSource.h"

using namespace zk;

namespace {

class TPerson : public TObject {
  ZK_CLASS(TPerson, TObject)
  TPerson(UnicodeString N, int A) : Name(std::move(N)), Age(A) {}
  UnicodeString Name;
  int Age;
};

TValue NameOf(TObject* O) { return TValue(static_cast<TPerson*>(O)->Name); }
TValue AgeOf(TObject* O) { return TValue(static_cast<TPerson*>(O)->Age); }

TEST(BindSourceTest, ListAdapterWalksItsItems) {
  TListBindSourceAdapter a;
  a.AddMember(u"Name", NameOf);
  a.AddMember(u"Age", AgeOf);
  a.SetList({new TPerson(u"Ann", 31), new TPerson(u"Bob", 42)}, true);
  EXPECT_EQ(a.GetItemCount(), 2);
  EXPECT_EQ(a.GetItemIndex(), 0);
  EXPECT_EQ(a.FindField(u"name")->GetValue().ToString(), u"Ann");
  EXPECT_TRUE(a.Next());
  EXPECT_EQ(a.GetFields(1)->GetValue().AsInt64(), 42);
  // A refused Next leaves the index on the last item, 1, and that is when EOF becomes true.
  EXPECT_FALSE(a.Next());
  EXPECT_EQ(a.GetItemIndex(), 1);
  EXPECT_TRUE(a.GetEOF());
  a.First();
  EXPECT_TRUE(a.GetBOF());
  TStringList names;
  names.Add(u"stale");
  // The call replaces the content of the list, so the stale entry must be gone.
  a.GetMemberNames(names);
  EXPECT_EQ(names.GetCommaText(), u"Name,Age");
  EXPECT_THROW(a.GetFields(2), EListError);
  EXPECT_EQ(a.FindField(u"missing"), nullptr);
}

TEST(BindSourceTest, ItemIndexIsClamped) {
  TListBindSourceAdapter a;
  a.AddMember(u"Name", NameOf);
  EXPECT_EQ(a.GetItemIndex(), -1);
  EXPECT_TRUE(a.FindField(u"Name")->GetValue().IsEmpty());
  TPerson p1(u"A", 1), p2(u"B", 2), p3(u"C", 3);
  a.SetList({&p1, &p2, &p3});
  // With three items the index is held to 0..2: -5 becomes 0 and 99 becomes 2.
  struct Case {
    int Set, Got;
  } cases[] = {{-5, 0}, {1, 1}, {2, 2}, {99, 2}};
  for (const auto& c : cases) {
    a.SetItemIndex(c.Set);
    EXPECT_EQ(a.GetItemIndex(), c.Got) << c.Set;
  }
  EXPECT_THROW(a.GetItem(3), EListError);
}

TEST(BindSourceTest, BindSourceExposesItsAdapterUntilItGoes) {
  auto adapter = std::make_unique<TListBindSourceAdapter>();
  TAdapterBindSource src;
  src.SetAdapter(adapter.get());
  EXPECT_EQ(src.GetInternalAdapter(), adapter.get());
  adapter.reset();
  EXPECT_EQ(src.GetInternalAdapter(), nullptr);
}

}  // namespace
