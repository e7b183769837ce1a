/*
 * Drives TZKReportPluginManager, which maps names to field objects, aggregate calculators,
 * expression calculators and query processor class names. Small stub classes give it something to
 * register, and ObjectRegistry wraps the calls of the three object lists in one shape so that the
 * same parameterised cases run against each of them. The later tests cover what differs: the
 * argument counts and captions asked from expression calculators, and the query prefixes, which
 * are stored as text. The manager does not own the registered objects, so the tests keep them
 * alive while they look them up.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "data/fmxZKReportPlugins.h"
#include "rtl/Stream.h"

using namespace zk;

namespace {

// Overrides the field type and value calls and leaves ApplyToImageItem and FreeCustomData to the
// base class, which the last test in this file exercises. An integer field is reported as text and
// other types as unknown.
class TTestFieldObject : public TZKReportCustomFieldObject {
  ZK_CLASS(TTestFieldObject, TZKReportCustomFieldObject)

  TZKReportFieldType GetFieldType(const UnicodeString&, TZKReportFieldType InputFieldType, bool) override {
    return InputFieldType == zkrftInteger ? zkrftText : zkrftUnknown;
  }
  bool GetValue(const UnicodeString&, UnicodeString&, Variant&, std::unique_ptr<TStream>& Stream, int32_t&,
                void*& CustomData, bool) override {
    Stream = std::make_unique<TMemoryStream>();
    // The block comes from std::malloc because the inherited FreeCustomData is expected to release
    // it; memory from new would not match that release.
    CustomData = std::malloc(16);
    return true;
  }
};

// Hands back the argument count and category given to its constructor, so a test can tell which
// calculator the manager asked.
class TTestExpressionCalculator : public TZKReportCustomExpressionFunctionCalculator {
  ZK_CLASS(TTestExpressionCalculator, TZKReportCustomExpressionFunctionCalculator)

  explicit TTestExpressionCalculator(int32_t ArgCount, TZKExpressionFunctionCategory Category)
      : FArgCount(ArgCount), FCategory(Category) {}
  bool CalculateFunction(const UnicodeString&, const TZKFunctionArguments&, Variant&, TObject*, int32_t&) override {
    return false;
  }
  int32_t GetFunctionArgCount(const UnicodeString&) override { return FArgCount; }
  bool GetFunctionInfo(const UnicodeString& FunctionName, TZKExpressionFunctionCategory& Category,
                       UnicodeString& Caption) override {
    Category = FCategory;
    // The caption repeats the name as it was passed in, so an expected Alpha(x) also shows that
    // the manager kept the spelling used at registration.
    Caption = FunctionName + u"(x)";
    return true;
  }

 private:
  int32_t FArgCount;
  TZKExpressionFunctionCategory FCategory;
};

class TTestAggregateCalculator : public TZKReportCustomAggregateFunctionCalculator {
  ZK_CLASS(TTestAggregateCalculator, TZKReportCustomAggregateFunctionCalculator)

  bool CalculateFunction(const UnicodeString&, IZKReportValueMatrix*, int32_t, Variant&) override { return false; }
  TZKReportFieldType GetFunctionFieldType(const UnicodeString&, TZKReportFieldType ParamFieldType) override {
    return ParamFieldType;
  }
};

}  // namespace

// The three object registries behave alike; each case drives one of them.
struct ObjectRegistry {
  // Becomes the last part of the test name, so it must be unique among the entries and hold just
  // letters, digits or underscores, as GoogleTest requires.
  const char* Name;
  // Takes a plain TObject so that the three lists share one signature; the lambda casts it down,
  // so the object must come from Make of the same record, or be null.
  std::function<bool(TZKReportPluginManager&, const UnicodeString&, TObject*)> Register;
  std::function<bool(TZKReportPluginManager&, const UnicodeString&, TObject*)> UnRegister;
  std::function<TObject*(TZKReportPluginManager&, const UnicodeString&)> Get;
  std::function<int32_t(TZKReportPluginManager&)> Count;
  // Gives a new object at each call; the caller owns it and must keep it alive while the manager
  // may return it.
  std::function<std::unique_ptr<TObject>()> Make;
};

// Carries no state of its own. The four cases below run once per ObjectRegistry value, twelve
// tests in total, each with a fresh manager.
class PluginObjectRegistry : public ::testing::TestWithParam<ObjectRegistry> {};

TEST_P(PluginObjectRegistry, SameObjectUnderAnyCaseIsOneEntryAnotherObjectIsRefused) {
  const ObjectRegistry& r = GetParam();
  TZKReportPluginManager pm;
  auto first = r.Make(), second = r.Make();
  EXPECT_TRUE(r.Register(pm, u"Num2Words", first.get()));
  // Registering the same object again under another casing reports success but adds nothing, hence
  // the count of 1.
  EXPECT_TRUE(r.Register(pm, u"num2words", first.get()));
  EXPECT_EQ(r.Count(pm), 1);
  EXPECT_FALSE(r.Register(pm, u"NUM2WORDS", second.get()));
  EXPECT_EQ(r.Get(pm, u"nUm2wOrDs"), first.get());
  EXPECT_EQ(r.Get(pm, u"other"), nullptr);
  EXPECT_FALSE(r.Register(pm, u"nothing", nullptr));
  EXPECT_EQ(r.Count(pm), 1);
}

TEST_P(PluginObjectRegistry, UnregisteringNeedsTheSameObjectAndTheLastEntryFreesTheList) {
  const ObjectRegistry& r = GetParam();
  TZKReportPluginManager pm;
  auto first = r.Make(), second = r.Make();
  EXPECT_FALSE(r.UnRegister(pm, u"a", first.get()));  // no list yet
  ASSERT_TRUE(r.Register(pm, u"a", first.get()));
  ASSERT_TRUE(r.Register(pm, u"b", second.get()));
  // The name exists but belongs to first; the pair has to match, and a refused removal leaves the
  // entry in place.
  EXPECT_FALSE(r.UnRegister(pm, u"a", second.get()));
  EXPECT_EQ(r.Get(pm, u"a"), first.get());
  EXPECT_FALSE(r.UnRegister(pm, u"c", first.get()));
  EXPECT_TRUE(r.UnRegister(pm, u"A", first.get()));
  EXPECT_EQ(r.Get(pm, u"a"), nullptr);
  EXPECT_TRUE(r.UnRegister(pm, u"b", second.get()));
  EXPECT_EQ(r.Count(pm), 0);
  EXPECT_EQ(r.Get(pm, u"b"), nullptr);
  EXPECT_FALSE(r.UnRegister(pm, u"b", second.get()));
  EXPECT_TRUE(r.Register(pm, u"b", second.get()));  // the list comes back
  EXPECT_EQ(r.Get(pm, u"B"), second.get());
}

TEST_P(PluginObjectRegistry, NamesCompareIgnoringCaseBeyondAscii) {
  const ObjectRegistry& r = GetParam();
  TZKReportPluginManager pm;
  auto obj = r.Make();
  // Folding only a to z would match the middle letter but not the accented ones, so this fails
  // unless the comparison folds beyond ASCII.
  ASSERT_TRUE(r.Register(pm, u"\u00e9t\u00e9", obj.get()));
  EXPECT_EQ(r.Get(pm, u"\u00c9T\u00c9"), obj.get());
}

TEST_P(PluginObjectRegistry, ManyNamesAreFoundAndNothingIsOwned) {
  const ObjectRegistry& r = GetParam();
  std::vector<std::unique_ptr<TObject>> objects;
  auto pm = std::make_unique<TZKReportPluginManager>();
  for (int i = 0; i < 200; ++i) {
    objects.push_back(r.Make());
    // Since 37 and 200 share no factor, the products modulo 200 visit each number from 0 to 199
    // once, out of order: 0, 37, 74, 111, 148, 185, 22 and so on. The names are therefore distinct
    // and do not arrive sorted.
    ASSERT_TRUE(r.Register(*pm, u"fn" + UTF8ToString(std::to_string((i * 37) % 200)), objects.back().get()));
  }
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(r.Get(*pm, u"FN" + UTF8ToString(std::to_string((i * 37) % 200))), objects[static_cast<size_t>(i)].get());
  pm.reset();  // frees its lists only; the objects stay ours
  // Calling into each object after the manager is gone would touch freed memory if its destructor
  // had deleted them.
  for (auto& o : objects) EXPECT_NE(o->ClassName(), u"");
}

INSTANTIATE_TEST_SUITE_P(
    AllObjectLists, PluginObjectRegistry,
    ::testing::Values(
        ObjectRegistry{
            "FieldObjects",
            [](TZKReportPluginManager& pm, const UnicodeString& n, TObject* o) {
              // static_cast does no runtime check and keeps a null pointer null, which the null
              // registration case relies on.
              return pm.RegisterFieldObject(n, static_cast<TZKReportCustomFieldObject*>(o));
            },
            [](TZKReportPluginManager& pm, const UnicodeString& n, TObject* o) {
              return pm.UnRegisterFieldObject(n, static_cast<TZKReportCustomFieldObject*>(o));
            },
            [](TZKReportPluginManager& pm, const UnicodeString& n) -> TObject* { return pm.GetFieldObject(n); },
            [](TZKReportPluginManager& pm) { return pm.GetFieldObjectCount(); },
            []() -> std::unique_ptr<TObject> { return std::make_unique<TTestFieldObject>(); }},
        ObjectRegistry{
            "AggregateFunctions",
            [](TZKReportPluginManager& pm, const UnicodeString& n, TObject* o) {
              return pm.RegisterAggregateFunctionCalculator(n, static_cast<TZKReportCustomAggregateFunctionCalculator*>(o));
            },
            [](TZKReportPluginManager& pm, const UnicodeString& n, TObject* o) {
              return pm.UnRegisterAggregateFunctionCalculator(
                  n, static_cast<TZKReportCustomAggregateFunctionCalculator*>(o));
            },
            [](TZKReportPluginManager& pm, const UnicodeString& n) -> TObject* {
              return pm.GetAggregateFunctionCalculator(n);
            },
            [](TZKReportPluginManager& pm) { return pm.GetAggregateFunctionCount(); },
            []() -> std::unique_ptr<TObject> { return std::make_unique<TTestAggregateCalculator>(); }},
        ObjectRegistry{
            "ExpressionFunctions",
            [](TZKReportPluginManager& pm, const UnicodeString& n, TObject* o) {
              return pm.RegisterExpressionFunctionCalculator(
                  n, static_cast<TZKReportCustomExpressionFunctionCalculator*>(o));
            },
            [](TZKReportPluginManager& pm, const UnicodeString& n, TObject* o) {
              return pm.UnRegisterExpressionFunctionCalculator(
                  n, static_cast<TZKReportCustomExpressionFunctionCalculator*>(o));
            },
            [](TZKReportPluginManager& pm, const UnicodeString& n) -> TObject* {
              return pm.GetExpressionFunctionCalculator(n);
            },
            [](TZKReportPluginManager& pm) { return pm.GetExpressionFunctionCount(); },
            []() -> std::unique_ptr<TObject> { return std::make_unique<TTestExpressionCalculator>(1, zkefcText); }}),
    [](const ::testing::TestParamInfo<ObjectRegistry>& Info) { return std::string(Info.param.Name); });

// The answer is -1 both before a list exists and for a name that is not in it; otherwise the
// calculator's own 3 is passed on. The calculator is destroyed before the manager, so the
// manager's destructor must not use registered objects.
TEST(PluginManager, ExpressionFunctionArgCountComesFromTheCalculator) {
  TZKReportPluginManager pm;
  TTestExpressionCalculator calc(3, zkefcText);
  EXPECT_EQ(pm.GetExpressionFunctionArgCount(u"pad"), -1);
  ASSERT_TRUE(pm.RegisterExpressionFunctionCalculator(u"Pad", &calc));
  EXPECT_EQ(pm.GetExpressionFunctionArgCount(u"PAD"), 3);
  EXPECT_EQ(pm.GetExpressionFunctionArgCount(u"other"), -1);
}

TEST(PluginManager, ExpressionFunctionInfoGoesInNameOrder) {
  TZKReportPluginManager pm;
  UnicodeString caption = u"stale";
  TZKExpressionFunctionCategory category = zkefcHidden;
  EXPECT_FALSE(pm.GetExpressionFunctionInfo(0, caption, category));  // no list
  EXPECT_EQ(caption, u"");

  TTestExpressionCalculator text(1, zkefcText), math(2, zkefcBasicMath);
  // Registered as zeta, Alpha, mid but numbered 0 for Alpha, 1 for mid and 2 for zeta; the index
  // follows the sorted names, not the order of registration.
  ASSERT_TRUE(pm.RegisterExpressionFunctionCalculator(u"zeta", &math));
  ASSERT_TRUE(pm.RegisterExpressionFunctionCalculator(u"Alpha", &text));
  ASSERT_TRUE(pm.RegisterExpressionFunctionCalculator(u"mid", &text));

  struct Case {
    int32_t Index;
    bool Result;
    UnicodeString Caption;
    TZKExpressionFunctionCategory Category;
  };
  const Case cases[] = {
      {0, true, u"Alpha(x)", zkefcText}, {1, true, u"mid(x)", zkefcText}, {2, true, u"zeta(x)", zkefcBasicMath},
      {-1, false, u"", zkefcText},       {3, false, u"", zkefcText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    caption = u"stale";
    category = zkefcHidden;
    EXPECT_EQ(pm.GetExpressionFunctionInfo(c.Index, caption, category), c.Result);
    EXPECT_EQ(caption, c.Caption);
    if (c.Result) {
      EXPECT_EQ(category, c.Category);
    }
  }
}

TEST(PluginManager, QueryPrefixFirstRegistrationWins) {
  TZKReportPluginManager pm;
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"calendar"), u"");
  EXPECT_FALSE(pm.UnRegisterQueryProcessor(u"calendar", u"TZKReportDateTimeQueryProcessor"));
  EXPECT_TRUE(pm.RegisterQueryProcessor(u"calendar", u"TZKReportDateTimeQueryProcessor"));
  // Class names compare ignoring case as well, so this counts as the same registration; the first
  // spelling is the one returned below.
  EXPECT_TRUE(pm.RegisterQueryProcessor(u"Calendar", u"tzkreportdatetimequeryprocessor"));
  EXPECT_EQ(pm.GetQueryProcessorCount(), 1);
  EXPECT_FALSE(pm.RegisterQueryProcessor(u"CALENDAR", u"TOtherProcessor"));
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"CaLeNdAr"), u"TZKReportDateTimeQueryProcessor");
  EXPECT_FALSE(pm.UnRegisterQueryProcessor(u"calendar", u"TOtherProcessor"));
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"calendar"), u"TZKReportDateTimeQueryProcessor");
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"other"), u"");
}

TEST(PluginManager, QueryPrefixesKeepTheirOwnEntries) {
  TZKReportPluginManager pm;
  ASSERT_TRUE(pm.RegisterQueryProcessor(u"b", u"TB"));
  ASSERT_TRUE(pm.RegisterQueryProcessor(u"a", u"TA"));
  ASSERT_TRUE(pm.RegisterQueryProcessor(u"x=y", u"TXY"));  // a separator in the prefix is just a character
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"x=y"), u"TXY");
  // Cutting the stored entry at the first equals sign would wrongly make x a known prefix.
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"x"), u"");
  EXPECT_FALSE(pm.UnRegisterQueryProcessor(u"c", u"TB"));
  EXPECT_TRUE(pm.UnRegisterQueryProcessor(u"B", u"tb"));
  EXPECT_TRUE(pm.UnRegisterQueryProcessor(u"x=y", u"TXY"));
  EXPECT_EQ(pm.GetQueryProcessorCount(), 1);
  EXPECT_TRUE(pm.UnRegisterQueryProcessor(u"a", u"TA"));
  EXPECT_EQ(pm.GetQueryProcessorCount(), 0);
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"a"), u"");
  EXPECT_TRUE(pm.RegisterQueryProcessor(u"a", u"TA2"));
  EXPECT_EQ(pm.GetQueryProcessorClassName(u"a"), u"TA2");
}

TEST(PluginManager, FieldObjectDefaultsLeaveItemsAloneAndFreeMallocData) {
  TTestFieldObject obj;
  UnicodeString format = u"fmt";
  Variant value;
  std::unique_ptr<TStream> stream;
  int32_t styleNo = -1;
  void* data = nullptr;
  ASSERT_TRUE(obj.GetValue(u"test", format, value, stream, styleNo, data, true));
  EXPECT_NE(stream, nullptr);  // the caller owns the produced stream
  // Must come before the release, as it is given the same data pointer; null items have to be
  // tolerated.
  obj.ApplyToImageItem(nullptr, nullptr, data);
  obj.FreeCustomData(data);  // a std::malloc block, released without a leak
  obj.FreeCustomData(nullptr);
  EXPECT_EQ(obj.GetFieldType(u"test", zkrftFloat, true), zkrftUnknown);
}
