/*
 * Tests a provider whose queries may carry conditions: a dataset name followed by Field=value
 * parts, separated by commas. The parser turns those parts into a list of field names and typed
 * values, and the processor created for the query keeps that list. The provider refuses conditions
 * unless DoesDataSetSupportConditions agrees, so a small subclass here switches them on. Several
 * tests also cover the freeing of a dataset that was made for a query which then fails.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/fmxZKReportMemDataProvider.h"
#include "db/MemDataSet.h"

using namespace zk;

namespace {

struct Expected {
  UnicodeString Field;
  Variant Value;
};

TEST(ConditionParserTest, Accepted) {
  // The spelling of a value decides its type: '007' in quotes stays text with its zeros, a bare
  // 007 becomes the integer 7, and a decimal point gives a floating-point value. Spaces around
  // names and values are dropped, and a doubled quote inside text stands for one.
  struct Case {
    const char16_t* Text;
    std::vector<Expected> Conditions;
  } cases[] = {
      {u"Qty=5", {{u"Qty", Variant(5)}}},
      {u"Qty = 5", {{u"Qty", Variant(5)}}},
      {u"  Qty   =   5   ", {{u"Qty", Variant(5)}}},
      {u"Name='O''Brien'", {{u"Name", Variant(u"O'Brien")}}},
      {u"Flag=TRUE", {{u"Flag", Variant(true)}}},
      {u"Flag=false", {{u"Flag", Variant(false)}}},
      {u"Price=2.5", {{u"Price", Variant(2.5)}}},
      {u"Code='007'", {{u"Code", Variant(u"007")}}},
      {u"Code=007", {{u"Code", Variant(7)}}},
      {u"N=-12", {{u"N", Variant(-12)}}},
      {u"N=+12", {{u"N", Variant(12)}}},
      {u"A=1,B='x'", {{u"A", Variant(1)}, {u"B", Variant(u"x")}}},
      {u"A=1 , B='x, y' ", {{u"A", Variant(1)}, {u"B", Variant(u"x, y")}}},
      {u"S=''", {{u"S", Variant(u"")}}},
      {u"A=1,,B=2", {{u"A", Variant(1)}, {u",B", Variant(2)}}},  // a doubled comma starts the next name
      {u"T\t=1", {{u"T\t", Variant(1)}}},                       // a tab belongs to the name
  };
  TZKReportDBMemDataProvider p;
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Text));
    TZKReportConditionList list;
    ASSERT_TRUE(p.ParseConditions(c.Text, list));
    // The loop indexes the expected conditions by position in the parsed list, so a wrong count
    // has to end the test here.
    ASSERT_EQ(list.GetCount(), static_cast<int>(c.Conditions.size()));
    for (int i = 0; i < list.GetCount(); ++i) {
      EXPECT_EQ(list[i]->FieldName, c.Conditions[static_cast<size_t>(i)].Field);
      // The type is compared too, so a 5 that was parsed as text would not pass.
      EXPECT_TRUE(VarSameValueAndType(list[i]->Value, c.Conditions[static_cast<size_t>(i)].Value))
          << ToUtf8(VarToStr(list[i]->Value));
    }
  }
}

TEST(ConditionParserTest, PriceParsesInEveryLocale) {
  // FormatSettings is global. It is put back right after the parse, before an assertion can leave
  // the test and affect later ones.
  TFormatSettings saved = FormatSettings;
  FormatSettings.DecimalSeparator = u',';
  TZKReportDBMemDataProvider p;
  TZKReportConditionList list;
  EXPECT_TRUE(p.ParseConditions(u"Price=2.5", list));
  FormatSettings = saved;
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_DOUBLE_EQ(list[0]->Value.AsDouble(), 2.5);
}

TEST(ConditionParserTest, Refused) {
  // An empty text is a failure, not an empty list. After a finished value only a comma may follow,
  // and the comma needs another condition behind it.
  const char16_t* cases[] = {
      u"", u"   ", u"A=1,", u"A 1", u"A,B=1", u"A='x", u"A=1 2", u"A='x'y", u"A=", u"A", u"=1",
      u"A=abc", u"A=-", u"A=+", u"A=99999999999",  // no number, a lone sign, beyond 32 bits
      u"A==1", u"A=1.2.3",
  };
  TZKReportDBMemDataProvider p;
  for (const char16_t* c : cases) {
    SCOPED_TRACE(ToUtf8(c));
    TZKReportConditionList list;
    EXPECT_FALSE(p.ParseConditions(c, list));
  }
}

// A provider whose datasets accept conditions.
class TFilteringProvider : public TZKReportDBMemDataProvider {
  ZK_CLASS(TFilteringProvider, TZKReportDBMemDataProvider)
  using TZKReportDBMemDataProvider::TZKReportDBMemDataProvider;

 protected:
  bool DoesDataSetSupportConditions(TDataSet*) override { return true; }
};

struct TMemProviderFixture : ::testing::Test {
  std::unique_ptr<TMemDataSet> Orders = std::make_unique<TMemDataSet>();
  void SetUp() override {
    Orders->SetName(u"Orders");
    Orders->AddFieldDef(u"Qty", ftInteger);
    Orders->AppendRecord({Variant(1)});
  }
};

TEST_F(TMemProviderFixture, PlainQueryIsADatasetQuery) {
  TZKReportDBMemDataProvider p;
  p.GetDataSets()->Add()->SetDataSet(Orders.get());
  auto q = p.CreateQueryProcessor(u"Orders");
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(ObjectAs<TZKReportDBQueryProcessorWithConditions>(q.get()), nullptr);
  EXPECT_TRUE(q->Execute());
}

TEST_F(TMemProviderFixture, ConditionsAreRefusedByDefault) {
  TZKReportDBMemDataProvider p;
  p.GetDataSets()->Add()->SetDataSet(Orders.get());
  // The dataset exists, but dropping the condition would return unfiltered records, so the whole
  // query is refused.
  EXPECT_EQ(p.CreateQueryProcessor(u"Orders,Qty=1"), nullptr);
  // A dataset the provider owns is freed (ASan checks that nothing leaks).
  int made = 0;
  p.OnCreateDataSet = [&](TObject*, const UnicodeString& Q, TDataSet*& DS, bool&, TZKReportRecordCountMode&) {
    if (Q == u"Fresh") {
      DS = new TMemDataSet();
      ++made;
    }
  };
  EXPECT_EQ(p.CreateQueryProcessor(u"Fresh,Qty=1"), nullptr);
  // The handler saw the name Fresh without the condition, and it was asked just once.
  EXPECT_EQ(made, 1);
}

TEST_F(TMemProviderFixture, ProcessorOwnsTheParsedConditions) {
  TFilteringProvider p;
  p.GetDataSets()->Add()->SetDataSet(Orders.get());
  // Orders has no field called Name, yet the processor is created: field names are not checked
  // against the dataset at this point.
  auto q = p.CreateQueryProcessor(u"Orders,Qty=5,Name='x'");
  auto* cp = ObjectAs<TZKReportDBQueryProcessorWithConditions>(q.get());
  ASSERT_NE(cp, nullptr);
  ASSERT_EQ(cp->GetConditions().GetCount(), 2);
  EXPECT_EQ(cp->GetConditions()[1]->FieldName, u"Name");
  EXPECT_FALSE(cp->GetDestroyAfterUse());
  EXPECT_EQ(p.CreateQueryProcessor(u"Orders ,Qty=5"), nullptr);  // the name keeps its space
  EXPECT_EQ(p.CreateQueryProcessor(u"Orders,Qty=-"), nullptr);   // a failed number: no processor, no leak
  EXPECT_EQ(p.CreateQueryProcessor(u"Nobody,Qty=5"), nullptr);
}

TEST_F(TMemProviderFixture, OwnedDatasetIsFreedWhenConditionsFail) {
  TFilteringProvider p;
  p.OnCreateDataSet = [&](TObject*, const UnicodeString&, TDataSet*& DS, bool&, TZKReportRecordCountMode&) {
    DS = new TMemDataSet();
  };
  // The texts fail on a missing value, a number beyond 32 bits and an open quote. No processor
  // exists to own the new dataset in these cases, so the provider has to free it.
  for (const char16_t* q : {u"X,A=", u"X,A=99999999999", u"X,A='open"}) EXPECT_EQ(p.CreateQueryProcessor(q), nullptr);
  auto ok = p.CreateQueryProcessor(u"X,A=1");
  ASSERT_NE(ok, nullptr);
  // On success the processor takes over the dataset, although the handler never touched the flag.
  EXPECT_TRUE(static_cast<TZKReportDBQueryProcessor*>(ok.get())->GetDestroyAfterUse());
}

}  // namespace
