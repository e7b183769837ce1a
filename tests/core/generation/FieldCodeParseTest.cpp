// The words of a field code are read once per distinct text and reused for
// every record and every run of a generator: an edited template, a query
// reopened with other columns, other number settings and more codes than are
// kept must all give what a fresh reading gives.
#include <gtest/gtest.h>

#include <string>

#include "GeneratorTestUtil.h"
#include "data/fmxZKReportPlugins.h"
#include "rtl/SysUtils.h"

using namespace zk;
using namespace zktest;

namespace {

// An add-on function whose result depends on a number the test changes.
class TScaleFunction : public TZKReportCustomExpressionFunctionCalculator {
 public:
  bool CalculateFunction(const UnicodeString&, const TZKFunctionArguments& Args, Variant& Res, TObject*,
                         int32_t&) override {
    Res = Args[0] * Variant(Factor);
    return true;
  }
  int32_t GetFunctionArgCount(const UnicodeString&) override { return 1; }
  bool GetFunctionInfo(const UnicodeString&, TZKExpressionFunctionCategory& C, UnicodeString& Caption) override {
    C = zkefcOther;
    Caption = u"scale(x)";
    return true;
  }
  int Factor = 2;
};

// An add-on field type that writes its values as text in brackets.
class TBracketFieldObject : public TZKReportCustomFieldObject {
 public:
  TZKReportFieldType GetFieldType(const UnicodeString&, TZKReportFieldType, bool) override { return zkrftText; }
  bool GetValue(const UnicodeString&, UnicodeString&, Variant& Value, std::unique_ptr<TStream>&, int32_t&, void*&,
                bool) override {
    Value = Variant(u"<" + Value.AsString() + u">");
    return true;
  }
};

class FieldCodeParses : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    SetRootQuery("rows");
    Table = &Provider.Add("rows");
    Table->Field("t", zkrftText).Field("i", zkrftInteger).Field("f", zkrftFloat);
    Table->Row({Variant(u"42"), Variant(int64_t{1439}), Variant(2.5)});
  }
  void TearDown() override { FormatSettings = Saved; }
  // Runs the same generator on a template of one paragraph.
  std::string Gen1(const std::string& Template) {
    Data()->Clear();
    Para(Template.c_str());
    EXPECT_TRUE(Run());
    return Text();
  }
  TTestTable* Table = nullptr;
  const TFormatSettings Saved = FormatSettings;
};

TEST_F(FieldCodeParses, ATemplateEditedBetweenRunsIsReadAsItNowStands) {
  struct Case {
    const char* Template;
    const char* Expected;
  };
  // Each run changes the template of the one before it a little.
  const Case runs[] = {
      {"{f float \"0.00\"}", "2.50"},
      {"{f float \"0.000\"}", "2.500"},
      {"{f}", "2.5"},
      {"{f float \"0.00\"} {i float \"0.00\"}", "2.50 1439.00"},
      {"{i float \"0.00\"} {f float \"0.00\"}", "1439.00 2.50"},
      {"{i float 0.00}", "1439"},  // a format out of quotes is reported and left out
      {"{i float \"0.00\"}", "1439.00"},
      {"{=f*2 float \"0.0\"}", "5.0"},
      {"{=f*3 float \"0.0\"}", "7.5"},
      {"{=f*3}", "7.5"},
      {"{t}{i}{t}", "42143942"},
      {"{i FLOAT \"0.0\"}|{i Int}|{t Float \"0.00\"}", "1439.0|1439|42.00"},
  };
  for (const Case& c : runs) EXPECT_EQ(Gen1(c.Template), c.Expected) << c.Template;
}

TEST_F(FieldCodeParses, ACodeMetAgainReportsItsErrorsAgain) {
  Table->Row({Variant(u"43"), Variant(int64_t{-5}), Variant(-0.5)});
  EXPECT_EQ(Gen1("[{f float 0.00}][{f sausage}]"), "[2.5][2.5]\r\n[-0.5][-0.5]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeInvalidFormatString, zkrgeFieldUnknownType,
                                                           zkrgeInvalidFormatString, zkrgeFieldUnknownType}));
}

TEST_F(FieldCodeParses, ATypeWordIsReadWithTheAddOnFieldTypesOfEachRun) {
  // The same codes before, while and after an add-on type of that word is
  // known; a word of the library's own types keeps its meaning throughout.
  const std::string codes = "[{i brackets}][{t BRACKETS}][{i float \"0.0\"}]";
  EXPECT_EQ(Gen1(codes), "[1439][42][1439.0]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFieldUnknownType, zkrgeFieldUnknownType}));
  TBracketFieldObject brackets;
  ASSERT_TRUE(ZKReportPluginManager()->RegisterFieldObject(u"brackets", &brackets));
  Errors.clear();
  EXPECT_EQ(Gen1(codes), "[<1439>][<42>][1439.0]");
  EXPECT_TRUE(Codes().empty());
  ZKReportPluginManager()->UnRegisterFieldObject(u"brackets", &brackets);
  EXPECT_EQ(Gen1(codes), "[1439][42][1439.0]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFieldUnknownType, zkrgeFieldUnknownType}));
}

TEST_F(FieldCodeParses, AQueryReopenedWithOtherColumnsResolvesItsFieldsAgain) {
  EXPECT_EQ(Gen1("{t}|{i}|{f float \"0.00\"}"), "42|1439|2.50");
  // The same codes over other columns: other positions, other types, one gone.
  Table->Fields = {{u"f", zkrftText}, {u"t", zkrftFloat}, {u"x", zkrftInteger}};
  Table->Rows = {{Variant(u"text"), Variant(0.125), Variant(int64_t{7})}};
  EXPECT_EQ(Gen1("{t}|{i}|{f float \"0.00\"}"), "0.125|{Unknown field \"i\"}|text");
}

TEST_F(FieldCodeParses, FloatFormatsFollowTheSettingsOfEachUseUnlessTheyNameTheirOwn) {
  const std::string codes = "{i float \"#,##0.00\"} {i float \"[fmt,.]#,##0.00\"}";
  EXPECT_EQ(Gen1(codes), "1,439.00 1.439,00");
  FormatSettings.DecimalSeparator = u',';
  FormatSettings.ThousandSeparator = u' ';
  EXPECT_EQ(Gen1(codes), "1 439,00 1.439,00");
  FormatSettings = Saved;
  EXPECT_EQ(Gen1(codes), "1,439.00 1.439,00");
}

TEST_F(FieldCodeParses, MoreDistinctCodesThanAreKeptAllGiveTheirValues) {
  // Distinct expression codes past what the generator keeps, then codes it
  // has met before and new ones while it keeps no more.
  std::string tmpl, expected;
  for (int n = 0; n < 5000; ++n) {
    tmpl += "{=" + std::to_string(n) + "} ";
    expected += std::to_string(n) + " ";
  }
  tmpl += "{f float \"0.00\"} {=f*2 float \"0.000\"} {i float \"0.0\"}";
  expected += "2.50 5.000 1439.0";
  EXPECT_EQ(Gen1(tmpl), expected);
  EXPECT_EQ(Gen1(tmpl), expected);
  EXPECT_EQ(Gen1("{f float \"0.00\"} {t}"), "2.50 42");
}

TEST_F(FieldCodeParses, AnExpressionIsReadWithTheFunctionsOfEachRun) {
  // The same code text before, while and after an add-on function is known:
  // each run reads it with the functions known then.
  Table->Row({Variant(u"43"), Variant(int64_t{-5}), Variant(-0.5)});
  const std::string code = "[{=scale(i)}]";
  EXPECT_EQ(Gen1(code), "[{Error in expression}]\r\n[{Error in expression}]");
  EXPECT_EQ(Codes().size(), 2u);
  TScaleFunction scale;
  ASSERT_TRUE(ZKReportPluginManager()->RegisterExpressionFunctionCalculator(u"scale", &scale));
  EXPECT_EQ(Gen1(code), "[2878]\r\n[-10]");
  scale.Factor = 3;
  EXPECT_EQ(Gen1(code), "[4317]\r\n[-15]");
  ZKReportPluginManager()->UnRegisterExpressionFunctionCalculator(u"scale", &scale);
  Errors.clear();
  EXPECT_EQ(Gen1(code), "[{Error in expression}]\r\n[{Error in expression}]");
  EXPECT_EQ(Codes().size(), 2u);
}

}  // namespace
