/*
 * Checks a registry that maps class names to class records and to creator functions, and makes
 * objects from them by name. The tests register small classes of their own, look them up, create
 * objects and compare the results or the exact error texts. The registry is shared by all the
 * tests, so the fixture takes these classes out again after each one; a new test class has to be
 * added to that list. A wrong creator is noticed when an object is created, not when it is
 * registered.
 */
#include <gtest/gtest.h>

#include "rtl/ClassRegistry.h"
#include "rtl/Collection.h"

#include <functional>

using namespace zk;

namespace {

// Sides shows which code made an object: 0 from the plain constructor, 4 from TRegSquare, and 3 or
// 7 from the creators that tests register themselves.
class TRegShape : public TPersistent {
  ZK_CLASS(TRegShape, TPersistent)
  int Sides = 0;
};

class TRegSquare : public TRegShape {
  ZK_CLASS(TRegSquare, TRegShape)
  TRegSquare() { Sides = 4; }
};

class TRegOther : public TPersistent {
  ZK_CLASS(TRegOther, TPersistent)
};

// Has no default constructor, so its creation has to pass a collection, which may be null.
class TRegItem : public TCollectionItem {
  ZK_CLASS(TRegItem, TCollectionItem)
  explicit TRegItem(TCollection* C) : TCollectionItem(C) {}
};

// Every test starts and ends with these classes unregistered.
class ClassRegistry : public ::testing::Test {
 protected:
  void TearDown() override {
    // Unregistering a class that is not registered does nothing, so the list can name all four
    // whatever the test used. A creator left behind would change the results of later tests.
    for (TClass c : {TRegShape::StaticClass(), TRegSquare::StaticClass(), TRegOther::StaticClass(),
                     TRegItem::StaticClass()})
      UnregisterClass(c);
  }
};

// Runs Fn and returns the text of the E it raises. Without an exception the result is a marker
// that matches no expected text, so the comparison fails; an exception of another type passes
// through and fails the test.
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

TEST_F(ClassRegistry, FindsRegisteredClassesByNameIgnoringCase) {
  RegisterClass<TRegSquare>();
  EXPECT_EQ(GetClass(u"TRegSquare"), TRegSquare::StaticClass());
  EXPECT_EQ(GetClass(u"tregsquare"), TRegSquare::StaticClass());
  EXPECT_EQ(FindClass(u"TREGSQUARE"), TRegSquare::StaticClass());
  EXPECT_EQ(GetClass(u"TRegSquare")->Parent, TRegShape::StaticClass());
  EXPECT_TRUE(IsClassRegistered(TRegSquare::StaticClass()));
  // Registering a class does not register its parent, although the parent can be reached through
  // the class record.
  EXPECT_FALSE(IsClassRegistered(TRegShape::StaticClass()));
}

TEST_F(ClassRegistry, UnknownNamesGiveNullOrClassNotFound) {
  EXPECT_EQ(GetClass(u"TRegNothing"), nullptr);
  EXPECT_EQ(MessageOf<EClassNotFound>([] { FindClass(u"TRegNothing"); }), "Class TRegNothing not found");
}

TEST_F(ClassRegistry, UnregisterForgetsTheClass) {
  RegisterClass<TRegSquare>();
  UnregisterClass(TRegSquare::StaticClass());
  EXPECT_EQ(GetClass(u"TRegSquare"), nullptr);
  UnregisterClass(TRegSquare::StaticClass());  // again: nothing happens
  UnregisterClass(nullptr);
}

TEST_F(ClassRegistry, CreatesObjectsThroughTheirCreator) {
  RegisterClass<TRegSquare>();
  std::unique_ptr<TPersistent> obj = CreateObject(FindClass(u"TRegSquare"));
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->ClassType(), TRegSquare::StaticClass());
  EXPECT_EQ(static_cast<TRegSquare*>(obj.get())->Sides, 4);

  // This creator sets 3 where the constructor leaves 0, which proves that the object came from the
  // registered function.
  RegisterClass(TRegShape::StaticClass(), [] {
    auto s = std::make_unique<TRegShape>();
    s->Sides = 3;
    return s;
  });
  auto shape = CreateObjectAs<TRegShape>(u"TRegShape");
  EXPECT_EQ(shape->Sides, 3);
}

TEST_F(ClassRegistry, CreateObjectAsChecksTheBaseClass) {
  RegisterClass<TRegOther>();
  RegisterClass<TRegSquare>();
  // TRegOther is registered and can be created, but it descends from TPersistent and not from
  // TRegShape, so the cast is refused. A descendant such as TRegSquare is accepted.
  EXPECT_EQ(MessageOf<EInvalidCast>([] { CreateObjectAs<TRegShape>(u"TRegOther"); }), "Invalid class typecast");
  EXPECT_NE(CreateObjectAs<TRegShape>(u"TRegSquare"), nullptr);
  EXPECT_THROW(CreateObjectAs<TRegShape>(u"TRegMissing"), EClassNotFound);
}

TEST_F(ClassRegistry, CreatingAnUnregisteredClassRaises) {
  EXPECT_EQ(MessageOf<EClassNotFound>([] { CreateObject(TRegOther::StaticClass()); }), "Class TRegOther not found");
  EXPECT_THROW(CreateObject(nullptr), EClassNotFound);
}

TEST_F(ClassRegistry, ACreatorThatMakesTheWrongClassIsCaught) {
  // Registration accepts this creator, since it cannot know what the function will return. The
  // class is compared once the object exists, and a null result raises the same exception.
  RegisterClass(TRegSquare::StaticClass(), [] { return std::make_unique<TRegOther>(); });
  EXPECT_THROW(CreateObject(TRegSquare::StaticClass()), EInvalidCast);
  RegisterClass(TRegSquare::StaticClass(), []() -> std::unique_ptr<TPersistent> { return nullptr; });
  EXPECT_THROW(CreateObject(TRegSquare::StaticClass()), EInvalidCast);
}

TEST_F(ClassRegistry, ReRegisteringAClassReplacesItsCreator) {
  RegisterClass<TRegShape>();
  RegisterClass(TRegShape::StaticClass(), [] {
    auto s = std::make_unique<TRegShape>();
    s->Sides = 7;
    return s;
  });
  EXPECT_EQ(CreateObjectAs<TRegShape>(u"TRegShape")->Sides, 7);
}

TEST_F(ClassRegistry, BadRegistrationsAreRefused) {
  EXPECT_THROW(RegisterClass(nullptr, [] { return std::make_unique<TRegOther>(); }), EArgumentException);
  // An empty function object is refused at once, because calling it later would fail far from the
  // mistake.
  EXPECT_THROW(RegisterClass(TRegOther::StaticClass(), TPersistentCreator()), EArgumentException);
}

TEST_F(ClassRegistry, AnotherClassUnderATakenNameIsRefused) {
  // Two distinct classes that carry the same name.
  static const TClassInfo impostor{"TRegShape", TPersistent::StaticClass()};
  RegisterClass<TRegShape>();
  // Names identify classes, but only the same class record may register again under its name. The
  // impostor differs by address, so it is refused and the first entry stays. Being static, it can
  // be used in the lambda without a capture.
  EXPECT_EQ(MessageOf<EStreamError>([] { RegisterClass(&impostor, [] { return std::make_unique<TRegShape>(); }); }),
            "A class named TRegShape already exists");
  EXPECT_EQ(GetClass(u"TRegShape"), TRegShape::StaticClass());
  EXPECT_FALSE(IsClassRegistered(&impostor));
}

TEST_F(ClassRegistry, CollectionItemsAreCreatedForTheGivenCollection) {
  RegisterClass<TRegItem>();
  TCollection items(TCollectionItemClass::Of<TRegItem>());
  // The extra argument is handed on to the item's constructor; without it, as further down, the
  // item belongs to no collection.
  auto obj = CreateObjectAs<TRegItem>(u"TRegItem", &items);
  EXPECT_EQ(obj->GetCollection(), &items);
  EXPECT_EQ(items.GetCount(), 0);  // made for the collection, not inserted
  auto loose = CreateObjectAs<TRegItem>(u"TRegItem");
  EXPECT_EQ(loose->GetCollection(), nullptr);
}
