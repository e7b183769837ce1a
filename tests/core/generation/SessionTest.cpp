// The generation session: its stack of data-query levels and the lookups
// made against it, and its scratch document.
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"

using namespace zk;
using namespace zktest;

namespace {

// A value matrix with one value field, "amount".
class TFakeMatrix : public IZKReportValueMatrix {
 public:
  // Readiness is set by the test, because a matrix that is not ready must be treated differently
  // in the lookups.
  explicit TFakeMatrix(bool AReady) : FReady(AReady) {}
  void GetRange(int32_t& R1, int32_t& R2, int32_t& C1, int32_t& C2) override { R1 = R2 = C1 = C2 = 0; }
  TZKReportIntegerArray GetIndexes(int32_t) override { return {0}; }
  const TZKReportVariantArray& GetValues(int32_t) override { return FValues; }
  TZKReportFieldType GetFieldType(int32_t) override { return zkrftFloat; }
  bool IsReady() override { return FReady; }
  // Returns -1 for any other name, which the lookup test expects to see again as the index.
  int32_t GetValueID(const UnicodeString& Name) override { return SameText(Name, u"amount") ? 0 : -1; }

 private:
  bool FReady;
  // A member, because GetValues returns a reference that has to stay valid after the call.
  TZKReportVariantArray FValues{Variant(1.5)};
};

class Session : public ::testing::Test {
 protected:
  Session() : S(&Gen, Doc.GetZKData()) {}
  // The session takes ownership of the processor. The returned pointer is for comparisons and is
  // valid as long as the level exists.
  TZKReportQueryProcessor* Push(const char* Name) {
    auto p = std::make_unique<TTestQueryProcessor>(std::make_shared<TTestTable>(), &Live);
    TZKReportQueryProcessor* raw = p.get();
    S.Push(std::move(p), nullptr, nullptr, U(Name));
    return raw;
  }
  TCustomScrivane Doc;
  TTestGenerator Gen;
  int Live = 0;
  // Declared last, so it is built after the generator and document it refers to and destroyed
  // before them. Levels still on the stack can then count themselves off in Live.
  TZKReportGenerationSession S;
};

// Live is the number of processors in existence, so it shows exactly when a level lets go of its
// own. PopTemporary hands the level to the caller, while Pop(false) destroys it at once.
TEST_F(Session, LevelsOwnTheirProcessors) {
  Push("a");
  Push("b");
  EXPECT_EQ(S.GetCount(), 2);
  EXPECT_EQ(Live, 2);
  std::unique_ptr<TZKReportGenerationSessionItem> top = S.PopTemporary();
  EXPECT_EQ(top->Name, u"b");
  EXPECT_EQ(S.GetCount(), 1);
  EXPECT_EQ(Live, 2);  // the caller owns the level now
  top.reset();
  EXPECT_EQ(Live, 1);
  S.Pop(false);
  EXPECT_EQ(Live, 0);
  S.Pop(false);  // nothing on an empty stack
  EXPECT_EQ(S.PopTemporary(), nullptr);
}

// Each caret goes one level outwards from the innermost one. With "", "Orders" and "lines" on the
// stack, "^" is "Orders", "^^" is the document level and "^^^" runs past the bottom.
TEST_F(Session, NamesCaretsAndFinishedLevels) {
  TZKReportQueryProcessor* doc = Push("");
  TZKReportQueryProcessor* orders = Push("Orders");
  TZKReportQueryProcessor* lines = Push("lines");
  EXPECT_EQ(S.GetQueryProcessor(u""), lines);
  EXPECT_EQ(S.GetQueryProcessor(u"ORDERS"), orders);
  EXPECT_EQ(S.GetQueryProcessor(u"^"), orders);
  EXPECT_EQ(S.GetQueryProcessor(u"^^"), doc);
  EXPECT_EQ(S.GetQueryProcessor(u"^^^"), nullptr);
  EXPECT_EQ(S.GetQueryProcessor(u"nosuch"), nullptr);
  S.Pop(true);  // "lines" finished: ordinary lookups skip it
  EXPECT_EQ(S.GetFinishedItemsCount(), 1);
  EXPECT_EQ(S.GetQueryProcessor(u""), orders);
  EXPECT_EQ(S.GetQueryProcessor(u"lines"), nullptr);
  // Carets count from the innermost unfinished level, now "Orders", so a single one already
  // reaches the document level.
  EXPECT_EQ(S.GetQueryProcessor(u"^"), doc);
  S.Pop(true);  // the top level is already finished: nothing changes
  EXPECT_EQ(S.GetFinishedItemsCount(), 1);
  // Pop(false) removes the top level even though it is finished, which leaves two of the three.
  S.Pop(false);
  EXPECT_EQ(S.GetFinishedItemsCount(), 0);
  EXPECT_EQ(S.GetCount(), 2);
}

TEST_F(Session, ACaretWithOneLevelFindsNothing) {
  Push("");
  EXPECT_EQ(S.GetQueryProcessor(u"^"), nullptr);
}

TEST_F(Session, RecordNumbersByDepth) {
  Push("outer");
  Push("inner");
  bool first = true;
  // A value no level has, so the checks below can tell that a failed lookup leaves the argument
  // alone.
  int recNo = 99;
  EXPECT_TRUE(S.IsFirstRecord(0, first));
  EXPECT_FALSE(first);  // right after Push the level is before its first record
  // GetItem counts from the bottom of the stack, whereas IsFirstRecord and GetRecNo count from the
  // top. Item 1 is therefore depth 0, and item 0 is depth 1.
  S.GetItem(1)->RecNo = 0;
  S.GetItem(0)->RecNo = 4;
  EXPECT_TRUE(S.IsFirstRecord(0, first));
  EXPECT_TRUE(first);
  EXPECT_TRUE(S.GetRecNo(1, recNo));
  EXPECT_EQ(recNo, 4);
  recNo = 99;
  EXPECT_FALSE(S.GetRecNo(2, recNo));
  EXPECT_EQ(recNo, 99);
  EXPECT_FALSE(S.GetRecNo(-1, recNo));
  S.Pop(true);
  // The finished inner level is skipped, so depth 0 now means the outer level with its record
  // number 4.
  EXPECT_TRUE(S.GetRecNo(0, recNo));
  EXPECT_EQ(recNo, 4);
}

TEST_F(Session, VariablesOfTheGenerator) {
  Gen.GetVariables()->Add(u"Total=12");
  auto* obj = new TStringList();
  Gen.GetVariables()->AddObject(u"pic=x", obj);
  TStringList* list = nullptr;
  int index = -1;
  EXPECT_TRUE(S.FindVariable(u"total", list, index));
  EXPECT_EQ(list, Gen.GetVariables());
  EXPECT_EQ(index, 0);
  UnicodeString value;
  TObject* found = nullptr;
  EXPECT_TRUE(S.GetVariableValue(u"PIC", value, found));
  EXPECT_EQ(value, u"x");
  EXPECT_EQ(found, obj);
  // A failed lookup empties the value but does not touch the object. Both start with something in
  // them so that the difference shows.
  TObject* untouched = obj;
  value = u"old";
  EXPECT_FALSE(S.GetVariableValue(u"nosuch", value, untouched));
  EXPECT_EQ(value, u"");
  EXPECT_EQ(untouched, obj);
  EXPECT_FALSE(S.FindVariable(u"nosuch", list, index));
  EXPECT_EQ(list, Gen.GetVariables());
}

// A variable's name is the text of its line before the separator, compared
// without regard to case (letters beyond ASCII as the locale lowers them).
TEST_F(Session, VariableNamesMatchWithoutRegardToCase) {
  // The name ends at the first separator, so "total==x" has the value "=x". Letters are matched
  // one for one, so "ß" does not match "SS".
  struct TCase {
    const char16_t* Line;
    const char16_t* Name;
    bool Found;
    const char16_t* Value;
  } cases[] = {
      {u"Total=12", u"total", true, u"12"},
      {u"total=12", u"TOTAL", true, u"12"},
      {u"total=", u"total", true, u""},
      {u"total==x", u"total", true, u"=x"},
      {u"totals=1", u"total", false, u""},
      {u"tota=1", u"total", false, u""},
      {u"total", u"total", false, u""},  // no separator: no name
      {u"=1", u"", true, u"1"},
      {u"Ärger=1", u"ärger", true, u"1"},
      {u"ÄRGER=1", u"Ärger", true, u"1"},
      {u"Ärger=1", u"arger", false, u""},
      {u"Straße=1", u"STRASSE", false, u""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Line) + " / " + ToUtf8(c.Name));
    Gen.GetVariables()->Clear();
    // Comes first, so the line looked for is not simply the first one in the list.
    Gen.GetVariables()->Add(u"other=0");
    Gen.GetVariables()->Add(c.Line);
    UnicodeString value = u"old";
    TObject* obj = nullptr;
    EXPECT_EQ(S.GetVariableValue(c.Name, value, obj), c.Found);
    EXPECT_EQ(value, c.Value);
  }
  // Another separator is the list's own.
  Gen.GetVariables()->Clear();
  // With ":" as the separator the "=" is an ordinary character, so "a=b:c" has the name "a=b" and
  // the value "c".
  Gen.GetVariables()->SetNameValueSeparator(u':');
  Gen.GetVariables()->Add(u"a=b:c");
  UnicodeString value;
  TObject* obj = nullptr;
  EXPECT_TRUE(S.GetVariableValue(u"A=B", value, obj));
  EXPECT_EQ(value, u"c");
  Gen.GetVariables()->SetNameValueSeparator(u'=');
}

TEST_F(Session, NestingInTablesLooksBelowTheTop) {
  int cellStandIn = 0;  // the session only compares the pointer
  auto* cell = reinterpret_cast<TZKReportTableCellData*>(&cellStandIn);
  // The level belongs to a table cell. It counts as nesting once another level lies above it, as
  // after the next Push.
  S.Push(std::make_unique<TTestQueryProcessor>(std::make_shared<TTestTable>()), nullptr, cell, u"c");
  EXPECT_FALSE(S.IsNestedInTable());  // the cell's level is the top one
  Push("query");
  EXPECT_TRUE(S.IsNestedInTable());
  S.GetItem(0)->IsFinished = true;  // finished levels count here
  EXPECT_TRUE(S.IsNestedInTable());
}

// The search goes from the innermost level outwards and stops at the first one with a matrix. The
// inner level has none at first, so the outer one answers. Once the inner level has a matrix that
// is not ready, the lookup fails and does not fall back to the outer one.
TEST_F(Session, ValueMatricesOfTheInnermostLevelThatHasOne) {
  std::shared_ptr<IZKReportValueMatrix> ifc;
  // Neither a valid index nor -1, so the checks below show that the lookup wrote it.
  int index = -5;
  EXPECT_FALSE(S.GetCrossTabValues(u"amount", ifc, index));
  Push("outer");
  S.GetItem(0)->CrossTabValuesIfc = std::make_shared<TFakeMatrix>(true);
  Push("inner");
  EXPECT_TRUE(S.GetCrossTabValues(u"AMOUNT", ifc, index));
  EXPECT_EQ(index, 0);
  EXPECT_EQ(ifc, S.GetItem(0)->CrossTabValuesIfc);
  EXPECT_FALSE(S.GetCrossTabValues(u"other", ifc, index));
  EXPECT_EQ(index, -1);
  S.GetItem(1)->CrossTabValuesIfc = std::make_shared<TFakeMatrix>(false);  // the innermost is not ready
  EXPECT_FALSE(S.GetCrossTabValues(u"amount", ifc, index));
  EXPECT_EQ(ifc, nullptr);
}

TEST_F(Session, NoCrossTabulationFieldOutsideAColumn) {
  // Starts with a value, so the check shows that the failed lookup cleared it.
  Variant v(1);
  EXPECT_FALSE(S.GetCrossTabField(u"x", v));
  EXPECT_TRUE(VarIsEmpty(v));
}

TEST(SessionScratch, TheScratchDocumentTakesTheTargetsSettingsAndStyles) {
  TCustomScrivane doc;
  TZKStyle style;
  style.SetUnits(zkstuTwips);
  // Joins the text style a new TZKStyle already has, which is why the scratch document is expected
  // to hold two.
  style.GetTextStyles().Add()->SetFontName(u"Serif Two");
  doc.SetStyle(&style);
  TZKFOptions options = doc.GetRootProperties()->GetZKFOptions();
  // Taken out of the target on purpose: the scratch document must have both layout options even
  // when the target does not.
  options.Exclude(zkfoSaveLayout).Exclude(zkfoLoadLayout);
  doc.GetRootProperties()->SetZKFOptions(options);
  doc.GetRootProperties()->SetUseStyleTemplates(true);
  TTestGenerator gen;
  TZKReportGenerationSession s(&gen, doc.GetZKData());
  TCustomScrivane* scratch = s.GetScratchControl();
  ASSERT_NE(scratch, nullptr);
  // The scratch document has a style object of its own with equal contents, so changes to it do
  // not reach the target's styles.
  EXPECT_NE(scratch->GetStyle(), &style);
  EXPECT_EQ(scratch->GetStyle()->GetUnits(), zkstuTwips);
  ASSERT_EQ(scratch->GetStyle()->GetTextStyles().Count(), 2);
  EXPECT_EQ(scratch->GetStyle()->GetTextStyles()[1]->GetFontName(), u"Serif Two");
  EXPECT_TRUE(scratch->GetRootProperties()->GetZKFOptions().Contains(zkfoSaveLayout));
  EXPECT_TRUE(scratch->GetRootProperties()->GetZKFOptions().Contains(zkfoLoadLayout));
  EXPECT_TRUE(scratch->GetRootProperties()->GetUseStyleTemplates());
  EXPECT_EQ(scratch->GetRTFProperties().GetTextStyleMode(), zkrsmAddIfNeeded);
  // Later styles of the target reach the scratch document on ResetTempStyles.
  style.GetTextStyles().Add();
  // Refreshes the styles of the same scratch document, so the pointer obtained above stays in use.
  s.ResetTempStyles();
  EXPECT_EQ(scratch->GetStyle()->GetTextStyles().Count(), 3);
}

}  // namespace
