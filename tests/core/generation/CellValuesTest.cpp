// The values of cell decorations: every kind of value string, type words and
// their conversions, the errors and what the cell keeps, one evaluation for
// a visualizer and a colour scale that share a value string, the automatic
// ranges, and the stored value of a generated report.
#include <gtest/gtest.h>

#include "TableGenTestUtil.h"
#include "rtl/ClassRegistry.h"
#include "scrivane/ZKF.h"

using namespace zk;
using namespace zktest;

namespace {

// Tests put a value string on a visualizer or colour scale, run the generator and read the values
// back from the cell. Evaluate covers the common case of one visualizer; the others build their
// own table.
class CellValues : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    // The single row supplies two texts ending in a half for the rounding cases, a fraction, an
    // integer that also converts to true, and a null. With one row the table still has its cell at
    // 0, 0 after the run.
    Rows("vals")
        .Field("t", zkrftText)
        .Field("h", zkrftText)
        .Field("q", zkrftInteger)
        .Field("f", zkrftFloat)
        .Field("nul", zkrftText)
        .Row({Variant(u"2.5"), Variant(u"3.5"), Variant(int64_t{1}), Variant(0.25), Variant::Null()});
    // The variables cover a number, a word that is no number, and an empty value; the title is for
    // the hint test.
    Gen.GetVariables()->Add(u"twelve=12");
    Gen.GetVariables()->Add(u"word=abc");
    Gen.GetVariables()->Add(u"empty=");
    Gen.GetVariables()->Add(u"title=T");
  }
  // A one-row table over "vals" whose only cell has a visualizer with the
  // value string S; answers the cell after the run.
  TZKReportTableCellData* Evaluate(const UnicodeString& S) {
    // Tests call this in a loop, so the previous table and its errors have to go first. Otherwise
    // Codes() would still list the errors of the earlier value string.
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(1, 1, {{"cell"}});
    auto* vis = t->GetBackgroundVisualizers()->Add<TTestValueVisualizer>();
    vis->SetValueString(S);
    // The cell refers to its visualizer by id. Without this link the value string would not be
    // evaluated for the cell.
    t->GetReportCells(0, 0)->SetVisualizerId(vis->GetId());
    AddRule(t, 0, 1, "vals");
    Result = Run();
    return t->GetReportCells(0, 0);
  }
  // The outcome of the last run, kept here because Evaluate returns the cell. Tests check it
  // before they rely on the value.
  bool Result = false;
};

// Single quotes around a whole value string are removed, which gives "'%twelve'" the same 12 as
// the bare form. A type word converts the field: "t float" reads the text "2.5" as 2.5. A format
// after the type, as in "q float \"0.0\"", is accepted but leaves the value a number.
TEST_F(CellValues, ValueStringsGiveNumbersAndBooleans) {
  struct Case {
    const char16_t* S;
    Variant Expected;
  } cases[] = {
      {u"%twelve", Variant(12.0)},
      {u"'%twelve'", Variant(12.0)},
      {u"=2*3", Variant(6.0)},
      {u"'=2 * 3 + 1'", Variant(7.0)},
      {u"q", Variant(int64_t{1})},
      {u"f", Variant(0.25)},
      {u"t float", Variant(2.5)},
      {u"t int", Variant(int64_t{2})},  // halves go to the even neighbour
      {u"h int", Variant(int64_t{4})},
      {u"f int", Variant(int64_t{0})},
      {u"q bool", Variant(true)},
      {u"q float \"0.0\"", Variant(1.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.S));
    TZKReportTableCellData* cell = Evaluate(c.S);
    ASSERT_TRUE(Result);
    EXPECT_TRUE(Errors.empty()) << ErrorList();
    const Variant& v = cell->GetValue();
    // Booleans must match in type, but for integers any ordinal type will do, and for the rest any
    // numeric one, since the width of the stored number isn't fixed here.
    if (VarType(c.Expected) == varBoolean) {
      ASSERT_EQ(VarType(v), varBoolean);
      EXPECT_EQ(v.AsBoolean(), c.Expected.AsBoolean());
    } else if (VarType(c.Expected) == varInt64) {
      ASSERT_TRUE(VarIsOrdinal(v)) << ToUtf8(VarToUStr(v));
      EXPECT_EQ(v.AsInt64(), c.Expected.AsInt64());
    } else {
      ASSERT_TRUE(VarIsNumeric(v)) << ToUtf8(VarToUStr(v));
      EXPECT_DOUBLE_EQ(v.AsDouble(), c.Expected.AsDouble());
    }
    // The value is stored beside the text of the cell and must not replace it.
    EXPECT_EQ(CellText(cell->GetTable(), 0, 0), "cell");
  }
}

TEST_F(CellValues, EmptyValueStringsGiveNullWithoutErrors) {
  for (const char16_t* s : {u"", u"   ", u"''"}) {
    SCOPED_TRACE(ToUtf8(s));
    TZKReportTableCellData* cell = Evaluate(s);
    ASSERT_TRUE(Result);
    EXPECT_TRUE(Errors.empty()) << ErrorList();
    EXPECT_TRUE(VarIsNull(cell->GetValue()));
    // No colour scale is attached to this cell, so its colour value has to stay null too.
    EXPECT_TRUE(VarIsNull(cell->GetColorValue()));
  }
}

// An invalid value string doesn't fail the run: it is reported once and the generator goes on. The
// reported text is mostly the value string itself, but a syntax error names the expression without
// its equals sign, so "=1+" is reported as "1+". A wrong result type keeps the sign, as in
// "=\"a\"".
TEST_F(CellValues, InvalidValueStringsAreReportedWithTheirTexts) {
  struct Case {
    const char16_t* S;
    std::vector<TZKReportGeneratorError> Codes;
    const char* Text;
  } cases[] = {
      {u"%word", {zkrgeVariableInvalidValue}, "%word"},
      {u"%nosuch", {zkrgeVariableInvalidValue}, "%nosuch"},
      {u"%empty", {zkrgeVariableInvalidValue}, "%empty"},
      {u"t", {zkrgeInvalidTypeCast}, "t"},  // text needs a type word
      {u"nul", {zkrgeFieldInvalidValue}, "nul"},
      {u"t bool", {zkrgeFieldInvalidValue}, "t bool"},
      {u"nofield", {zkrgeFieldUnknown}, "nofield"},
      {u"other:q", {zkrgeFieldUnknownRule}, "other:q"},
      {u"=\"a\"", {zkrgeInvalidTypeCast}, "=\"a\""},
      {u"=1+", {zkrExpressionParserError}, "1+"},
      {u"#x", {zkrgeCrossTabWrongContext}, "#x"},
      {u"sum(q)", {zkrgeFuncBadParam}, "sum(q)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.S));
    TZKReportTableCellData* cell = Evaluate(c.S);
    ASSERT_TRUE(Result);
    // This must stop the case on a mismatch, because the next line reads the first error and the
    // list could be empty.
    ASSERT_EQ(Codes(), c.Codes) << ErrorList();
    EXPECT_EQ(Errors[0].Text, c.Text);
    // A value that is not valid leaves the range alone.
    TZKReportCustomValueVisualizer* vis = cell->GetVisualizer();
    ASSERT_NE(vis, nullptr);
    EXPECT_TRUE(VarIsNull(vis->GetMinValue()));
    EXPECT_TRUE(VarIsNull(vis->GetMaxValue()));
  }
}

// Unlike the cases above, the field itself has a usable number here. The faulty type or format is
// reported, and the cell still gets 1 from the field q.
TEST_F(CellValues, ProblemsWithTheTypeWordOrFormatOfANumberAreReportedAndTheNumberIsUsed) {
  struct Case {
    const char16_t* S;
    TZKReportGeneratorError Code;
  } cases[] = {{u"q nosuchtype", zkrgeFieldUnknownType},
               {u"q \"unclosed", zkrgeInvalidFormatString},
               {u"q date", zkrgeInvalidTypeCast}};  // a refused type keeps the field's own
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(c.S));
    TZKReportTableCellData* cell = Evaluate(c.S);
    ASSERT_TRUE(Result);
    EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{c.Code});
    EXPECT_EQ(cell->GetValue().AsInt64(), 1);
  }
}

// The same bad variable that is merely reported elsewhere now makes Run return false, with that
// one error recorded.
TEST_F(CellValues, AnErrorHandlerThatStopsEndsTheRun) {
  StopOnError = true;
  Evaluate(u"%word");
  EXPECT_FALSE(Result);
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeVariableInvalidValue});
}

// Errors serve as the counter: "%word" is reported once for each evaluation. Equal strings give
// one error. The trailing space makes the second string different, so it is evaluated separately
// and gives two, even though both name the same variable.
TEST_F(CellValues, AVisualizerAndAColourScaleWithOneValueStringEvaluateItOnce) {
  for (bool same : {true, false}) {
    SCOPED_TRACE(same);
    Data()->Clear();
    Errors.clear();
    TZKReportTableItemInfo* t = AddTable(1, 1, {{"x"}});
    auto* vis = t->GetBackgroundVisualizers()->Add<TTestValueVisualizer>();
    vis->SetValueString(u"%word");
    TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
    scale->SetValueString(same ? u"%word" : u"%word ");
    TZKReportTableCellData* cell = t->GetReportCells(0, 0);
    cell->SetVisualizerId(vis->GetId());
    cell->SetColorChangerId(scale->GetId());
    ASSERT_TRUE(Run());
    EXPECT_EQ(Errors.size(), same ? 1u : 2u);
  }
  // The second half uses a valid variable to show that the shared result still reaches both users:
  // the two values of the cell and the ranges of the scale and the visualizer.
  Data()->Clear();
  TZKReportTableItemInfo* t = AddTable(1, 1, {{"x"}});
  auto* vis = t->GetBackgroundVisualizers()->Add<TTestValueVisualizer>();
  vis->SetValueString(u"%twelve");
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"%twelve");
  TZKReportTableCellData* cell = t->GetReportCells(0, 0);
  cell->SetVisualizerId(vis->GetId());
  cell->SetColorChangerId(scale->GetId());
  ASSERT_TRUE(Run());
  EXPECT_DOUBLE_EQ(cell->GetValue().AsDouble(), 12.0);
  EXPECT_DOUBLE_EQ(cell->GetColorValue().AsDouble(), 12.0);
  EXPECT_DOUBLE_EQ(scale->GetMinValue().AsDouble(), 12.0);
  EXPECT_DOUBLE_EQ(vis->GetMaxValue().AsDouble(), 12.0);
}

// The table has no rule, so a constant expression is evaluated for a cell outside any generated
// rows as well.
TEST_F(CellValues, AColourScaleAloneFillsOnlyTheColourValue) {
  TZKReportTableItemInfo* t = AddTable(1, 1, {{"x"}});
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"=5");
  TZKReportTableCellData* cell = t->GetReportCells(0, 0);
  cell->SetColorChangerId(scale->GetId());
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_TRUE(VarIsNull(cell->GetValue()));
  EXPECT_DOUBLE_EQ(cell->GetColorValue().AsDouble(), 5.0);
  // One value: the range is empty and the cell takes the begin colour.
  EXPECT_EQ(cell->GetColor(), TZKReportColorChangerItem::DefaultColorBegin);
}

// The visualizer is shared by the three generated rows and its range grows with each value: 5
// starts it, 2 lowers the minimum and 9 raises the maximum. With the automatic minimum switched
// off the minimum remains null, while the maximum still becomes 9.
TEST_F(CellValues, TheAutomaticRangeWidensOverTheGeneratedValues) {
  TTestTable& nums = Rows("nums").Field("v", zkrftInteger);
  for (int64_t v : {5, 2, 9}) nums.Row({Variant(v)});
  for (bool autoMin : {true, false}) {
    SCOPED_TRACE(autoMin);
    Data()->Clear();
    TZKReportTableItemInfo* t = AddTable(1, 1, {{"{v}"}});
    auto* vis = t->GetBackgroundVisualizers()->Add<TTestValueVisualizer>();
    vis->SetValueString(u"v");
    vis->SetAutoMinValue(autoMin);
    t->GetReportCells(0, 0)->SetVisualizerId(vis->GetId());
    AddRule(t, 0, 1, "nums");
    ASSERT_TRUE(Run()) << ErrorList();
    if (autoMin)
      EXPECT_EQ(vis->GetMinValue().AsInt64(), 2);
    else
      EXPECT_TRUE(VarIsNull(vis->GetMinValue()));
    EXPECT_EQ(vis->GetMaxValue().AsInt64(), 9);
    std::vector<int64_t> values;
    // Each generated row keeps its own value in the order of the data, even though the range
    // belongs to the shared visualizer.
    for (int r = 0; r < t->GetRowCount(); ++r) values.push_back(t->GetReportCells(r, 0)->GetValue().AsInt64());
    EXPECT_EQ(values, (std::vector<int64_t>{5, 2, 9}));
  }
}

// The bounds are variants and can hold text, which can't be compared with the 5 as a number. The
// run must still succeed and store the colour value.
TEST_F(CellValues, DesignerBoundsThatAreNotNumbersDoNotStopTheRun) {
  TZKReportTableItemInfo* t = AddTable(1, 1, {{"x"}});
  TZKReportColorChangerItem* scale = t->GetBackgroundColorChangers()->Add();
  scale->SetValueString(u"=5");
  scale->SetMinValue(Variant(u"low"));
  scale->SetMaxValue(Variant(u"high"));
  t->GetReportCells(0, 0)->SetColorChangerId(scale->GetId());
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_DOUBLE_EQ(t->GetReportCells(0, 0)->GetColorValue().AsDouble(), 5.0);
}

TEST_F(CellValues, TheCellStringAttributeIsProcessedForReportAndOrdinaryCells) {
  TZKReportTableItemInfo* report = AddTable(1, 1, {{"r"}});
  report->GetReportCells(0, 0)->SetHint(u"hint {%title}");
  auto plain = TZKTableItemInfo::CreateEx(1, 1, Data());
  // The plain pointer is taken before the item is moved into the document, because plain no longer
  // holds the object after that.
  TZKTableItemInfo* ordinary = plain.get();
  Data()->AddItem(u"", std::move(plain));
  ordinary->GetCells(0, 0)->SetHint(u"plain {%title}");
  ASSERT_TRUE(Run()) << ErrorList();
  EXPECT_EQ(ToUtf8(report->GetReportCells(0, 0)->GetHint()), "hint T");
  EXPECT_EQ(ToUtf8(ordinary->GetCells(0, 0)->GetHint()), "plain T");
  // The hint is processed without a visualizer, and a cell that has none gets no value.
  EXPECT_TRUE(VarIsNull(report->GetReportCells(0, 0)->GetValue()));
}

TEST_F(CellValues, AGeneratedReportKeepsItsCellValuesInTheNativeFormat) {
  // Loading has to create the visualizer again from what the stream says, so its class must be
  // registered before that.
  RegisterClass<TTestValueVisualizer>();
  TTestTable& nums = Rows("nums").Field("v", zkrftInteger);
  for (int64_t v : {7, 3}) nums.Row({Variant(v)});
  TZKReportTableItemInfo* t = AddTable(1, 1, {{"{v}"}});
  auto* vis = t->GetBackgroundVisualizers()->Add<TTestValueVisualizer>();
  vis->SetValueString(u"v");
  t->GetReportCells(0, 0)->SetVisualizerId(vis->GetId());
  AddRule(t, 0, 1, "nums");
  ASSERT_TRUE(Run()) << ErrorList();
  TMemoryStream stream;
  SaveZKFToStream(*Data(), stream);
  // Saving leaves the position at the end of the stream, so it goes back to the start for loading.
  stream.SetPosition(0);
  TCustomScrivane copy;
  ASSERT_TRUE(LoadZKFFromStream(*copy.GetZKData(), stream));
  auto* back = ObjectAs<TZKReportTableItemInfo>(copy.GetZKData()->GetItem(0));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetRowCount(), 2);
  EXPECT_EQ(back->GetReportCells(0, 0)->GetValue().AsInt64(), 7);
  EXPECT_EQ(back->GetReportCells(1, 0)->GetValue().AsInt64(), 3);
  // The link to the visualizer must survive as well: the loaded cell finds it at index 0, the only
  // one in the list. The range comes back too, with 7 as the larger of the two values.
  EXPECT_EQ(back->GetReportCells(1, 0)->GetVisualizerIndex(), 0);
  EXPECT_EQ(back->GetBackgroundVisualizers()->GetItems(0)->GetMaxValue().AsInt64(), 7);
}

}  // namespace
