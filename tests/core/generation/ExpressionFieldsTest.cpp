// Expressions in templates: the truth of values, the identifiers and
// functions the calculator asks the generator for, and the computed fields
// (variables, expressions, cross-tabulation and aggregate function fields).
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "GeneratorTestUtil.h"
#include "data/fmxZKReportPlugins.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "expressions/fmxZKReportSpellNumber.h"
#include "scrivane/Graphic.h"
#include "scrivane/RectItem.h"

using namespace zk;
using namespace zktest;

namespace {

// The texts are tried first with the generator's default words and then with replaced ones.
// Numbers count as true by their magnitude: 5e-9 is still false, 1e-8 and -0.5 are true. Dates,
// the empty text and unknown words are not judged at all.
TEST(Truth, OfValuesWithTheGeneratorsTexts) {
  TTestGenerator g;
  struct TCase {
    Variant V;
    bool Judged;
    bool Res;
  } cases[] = {
      {Variant(), true, false},          {Variant::Null(), true, false},      {Variant(0), true, false},
      {Variant(int64_t{-3}), true, true}, {Variant(true), true, true},         {Variant(false), true, false},
      {Variant(5e-9), true, false},      {Variant(1e-8), true, true},         {Variant(-0.5), true, true},
      {Variant(u"Yes"), true, true},     {Variant(u"OFF"), true, false},      {Variant(u"t"), true, true},
      {Variant(u"0"), true, false},      {Variant(u"TRUE"), true, true},      {Variant(u"maybe"), false, false},
      {Variant(u""), false, false},      {Variant::FromDate(45000.0), false, false},
  };
  for (const auto& c : cases) {
    // Starts as the opposite of the expected result, so a call that reports success without
    // setting it fails the check below.
    bool res = !c.Res;
    EXPECT_EQ(g.EvaluateVariant(c.V, res), c.Judged) << ToUtf8(VarToStr(c.V));
    if (c.Judged) EXPECT_EQ(res, c.Res) << ToUtf8(VarToStr(c.V));
  }
  // The replaced words are matched without regard to case too: "oui" against "Oui", "NON" against
  // "Non".
  g.GetTexts()->SetText(zkrgtiTrue, u"Oui");
  g.GetTexts()->SetText(zkrgtiFalse, u"Non");
  bool res = false;
  EXPECT_TRUE(g.EvaluateString(u"oui", res));
  EXPECT_TRUE(res);
  EXPECT_TRUE(g.EvaluateString(u"NON", res));
  EXPECT_FALSE(res);
}

// An add-on function that doubles its argument and checks that it gets the session.
class TTwiceFunction : public TZKReportCustomExpressionFunctionCalculator {
 public:
  bool CalculateFunction(const UnicodeString&, const TZKFunctionArguments& Args, Variant& Res, TObject* Session,
                         int32_t& Error) override {
    // ObjectAs gives null for an object of another class, so this becomes true only when a
    // generation session was really passed.
    SawSession = ObjectAs<TZKReportGenerationSession>(Session) != nullptr;
    Res = Args[0] * Variant(2);
    return true;
  }
  // One argument, which is what lets CalculateFunction read Args[0] without looking at the count.
  int32_t GetFunctionArgCount(const UnicodeString&) override { return 1; }
  bool GetFunctionInfo(const UnicodeString&, TZKExpressionFunctionCategory& C, UnicodeString& Caption) override {
    C = zkefcOther;
    Caption = u"twice(x)";
    return true;
  }
  bool SawSession = false;
};

class Expressions : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    // The two records differ in z on purpose: null in the first and an empty text in the second,
    // which defined(z) tells apart as false and true.
    auto& rows = Provider.Add("rows").Field("n", zkrftInteger).Field("amount", zkrftFloat).Field("z", zkrftText);
    rows.Row({Variant(1), Variant(12.5), Variant::Null()}).Row({Variant(2), Variant(3.0), Variant(u"")});
    Provider.Add("inner").Field("n", zkrftInteger).Row({Variant(7)}).Row({Variant(8)});
    Gen.GetVariables()->Add(u"name=World");
  }
  // Adds a paragraph to what the document already holds. A test that calls this twice has to clear
  // the data in between, or the earlier result would be part of the text returned.
  std::string Gen1(const char* Template) {
    Para(Template);
    EXPECT_TRUE(Run());
    return Text();
  }
};

struct TExprCase {
  const char* Template;
  const char* Expected;
};

class ExpressionValues : public Expressions, public ::testing::WithParamInterface<TExprCase> {};

// GoogleTest finds this overload by the argument's type and uses it to print the parameter.
// Everything but letters and digits becomes an underscore, and the cast is needed because isalnum
// is undefined for negative char values.
void PrintTo(const TExprCase& C, std::ostream* Os) {
  for (const char* p = C.Template; *p; ++p) *Os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

TEST_P(ExpressionValues, InsertTheirValues) {
  // The query has two records, so the paragraph is repeated and the expected texts hold two
  // results with a line break between them.
  SetRootQuery("rows");
  EXPECT_EQ(Gen1(GetParam().Template), GetParam().Expected);
  EXPECT_TRUE(Errors.empty()) << (Errors.empty() ? 0 : Errors[0].Code) << " " << (Errors.empty() ? "" : Errors[0].Text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionValues,
    ::testing::Values(
        TExprCase{"{=n*10}", "10\r\n20"}, TExprCase{"{=1/4 float \"0.00\"}", "0.25\r\n0.25"},
        TExprCase{"{=1/4 \"0.0\"}", "0.3\r\n0.3"}, TExprCase{"{'=%name + \"!\"'}", "World!\r\nWorld!"},
        TExprCase{"{=recno(0)}", "1\r\n2"}, TExprCase{"{=defined(z)}", "false\r\ntrue"},
        TExprCase{"{=spellnumber(21,\"en\",\"$\")}", "twenty-one\r\ntwenty-one"},
        TExprCase{"{=query(\"\",\"x\",\",\")}|", "|\r\n|"}, TExprCase{"{=n>1 \"[red]Y;N\"}", "N\r\nY"},
        // The calculator is re-entered by query(): the outer evaluation goes on intact.
        TExprCase{"{'=query(\"rows\", \"{=n*100}}\", \",\") + \"|\" + (n + 1)'}", "100,200|2\r\n100,200|3"},
        TExprCase{"{'=query(\"rows\", \"{=recno(0)}}.{=recno(1)}}\", \" \")'}", "1.1 2.1\r\n1.2 2.2"},
        // The same code outside and inside query(): each reads the innermost query's field.
        TExprCase{"{=n*10} {'=query(\"inner\", \"{=n*10}}\", \",\")'}", "10 70,80\r\n20 70,80"}));

// A data set whose columns changed between two runs: the same expression
// reads the field by its name in the data as it now is.
TEST_F(Expressions, AFieldOfADataSetWithOtherColumnsIsReadByItsName) {
  SetRootQuery("rows");
  EXPECT_EQ(Gen1("{=n*10}"), "10\r\n20");
  // The column n moves from position 0 to 1 and turns from integer to float, so a remembered
  // position would read m and give 50 instead of 0.5 * 10 = 5.
  Provider.Add("rows").Field("m", zkrftInteger).Field("n", zkrftFloat).Row({Variant(5), Variant(0.5)});
  Data()->Clear();
  EXPECT_EQ(Gen1("{=n*10}"), "5");
  Provider.Add("rows").Field("m", zkrftInteger).Row({Variant(5)});
  Data()->Clear();
  // Only the errors of the next run are to be counted; there n no longer exists.
  Errors.clear();
  Gen1("{=n*10}");
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrExpressionEvaluationError);
}

TEST_F(Expressions, SpellCurrencyMatchesNumberSpelling) {
  SetRootQuery("rows");
  EXPECT_EQ(Gen1("{=spellcurrency(amount,\"en\",\"usd\",\"\")}"),
            ToUtf8(SpellCurrency(12.5, u"en", u"usd", u"")) + "\r\n" + ToUtf8(SpellCurrency(3.0, u"en", u"usd", u"")));
}

TEST_F(Expressions, FailingExpressionsShowTheErrorText) {
  SetRootQuery("rows");
  struct TCase {
    const char* Template;
    TZKReportGeneratorError Code;
    // The calculator's own code for what went wrong with a name or function; 0 where the
    // expression cannot even be parsed, and then it is not compared.
    int32_t IdentifierError;
  } cases[] = {
      {"{=1+}", zkrExpressionParserError, 0},
      {"{=%nosuch+1}", zkrExpressionEvaluationError, zkrgeVariableUnknown},
      {"{=nofield}", zkrExpressionEvaluationError, zkrgeFieldUnknown},
      {"{=other:n}", zkrExpressionEvaluationError, zkrgeFieldUnknownRule},
      {"{=recno(5)}", zkrExpressionEvaluationError, zkrgeFuncBadParam},
      {"{=spellnumber(\"abc\",\"en\",\"\")}", zkrExpressionEvaluationError, zkrgeFuncBadParam},
      {"{=sum(\"amount\")}", zkrExpressionEvaluationError, zkrgeFuncBadParam},
      {"{=#col}", zkrExpressionEvaluationError, zkrgeCrossTabWrongContext},
      {"{=query(\"nosuchtable\",\"x\",\",\")}", zkrExpressionEvaluationError, zkrgeNoQueryProcessor},
  };
  for (const auto& c : cases) {
    Data()->Clear();
    Errors.clear();
    // No case expects -1, so it shows when the handler never got a calculator to ask.
    int32_t identifierError = -1;
    bool fromCalculator = false;
    // The handler captures this round's locals by reference, so it has to be assigned anew for
    // each case before the run. It fills Errors itself because the checks below read that list.
    Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                      TObject* Obj, bool&) {
      Errors.push_back({Code, ToUtf8(Text), Obj});
      // The calculator lives only during the run.
      auto* calc = ObjectAs<TZKExpressionCalculator>(Obj);
      fromCalculator = calc != nullptr;
      if (calc) identifierError = calc->GetIdentifierErrorCode();
    };
    Para(c.Template);
    // A bad expression does not fail the run: it is reported through the handler, and the error
    // text takes the field's place.
    ASSERT_TRUE(Run()) << c.Template;
    EXPECT_EQ(Item(0), "{Error in expression}") << c.Template;
    ASSERT_GE(Errors.size(), 1u) << c.Template;
    EXPECT_EQ(Errors.back().Code, c.Code) << c.Template;
    EXPECT_TRUE(fromCalculator) << c.Template;
    if (c.IdentifierError) EXPECT_EQ(identifierError, c.IdentifierError) << c.Template;
  }
}

TEST_F(Expressions, AddOnFunctionsReceiveTheSession) {
  TTwiceFunction twice;
  // The manager gets the address of a local object, so it has to be unregistered before the test
  // ends; otherwise later runs could call into a destroyed object.
  ASSERT_TRUE(ZKReportPluginManager()->RegisterExpressionFunctionCalculator(u"twice", &twice));
  EXPECT_EQ(Gen1("{=twice(21)}"), "42");
  EXPECT_TRUE(twice.SawSession);
  ZKReportPluginManager()->UnRegisterExpressionFunctionCalculator(u"twice", &twice);
}

TEST_F(Expressions, QueryWithoutRecordsGivesTheEmptyText) {
  Provider.Add("none").Field("n", zkrftInteger);
  // The brackets make the empty result visible: no record means no text and no separator, and this
  // is not an error.
  EXPECT_EQ(Gen1("[{=query(\"none\",\"{n}}\",\",\")}]"), "[]");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Expressions, AggregateFieldsOutsideACrossTabulationShowTheInvalidResultText) {
  Gen.GetTexts()->SetText(zkrgtiInvalidFunctionResult, u"n/a");
  EXPECT_EQ(Gen1("[{sum(amount)}] [{nosuch(x)}] [{sum(\"amount\") float}]"), "[n/a] [n/a] [n/a]");
  // Errors come in the order of the fields. An unknown function has a code of its own, while a
  // known one used outside a cross-tabulation counts as a bad parameter.
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFuncBadParam, zkrgeFuncUnknown, zkrgeFuncBadParam}));
  // The error carries the field's code without its braces.
  EXPECT_EQ(Errors[0].Text, "sum(amount)");
}

TEST_F(Expressions, CrossTabulationFieldsOutsideAColumn) {
  EXPECT_EQ(Gen1("[{#region}]"), "[{Unknown field \"#region\"}]");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeCrossTabWrongContext});
  EXPECT_EQ(Errors[0].Text, "#region");
}

TEST_F(Expressions, VariableFields) {
  Gen.GetVariables()->Add(u"phone=5551234");
  Gen.GetVariables()->Add(u"my var=spaced");
  // The mask turns 5551234 into 555-1234, and quotes around the code allow a name with a space. An
  // empty name and an unknown one show the same message but are reported with different codes
  // below.
  EXPECT_EQ(Gen1("[{%phone \"000-0000;0;_\"}] [{'%my var'}] [{%}] [{%nosuch}]"),
            "[555-1234] [spaced] [{Unknown variable \"\"}] [{Unknown variable \"nosuch\"}]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeVariableInvalidName, zkrgeVariableUnknown}));
}

TEST_F(Expressions, AVariableObjectIsInsertedAsAPictureCopy) {
  // The release() call below hands the picture over to the variables, as does the bare new for the
  // list. The raw pointer is kept only to compare addresses after the run.
  auto picture = std::make_unique<TZKEncodedGraphicFM>(zkgkPNG, TBytes{1, 2, 3}, 40, 20);
  TZKEncodedGraphicFM* original = picture.get();
  Gen.GetVariables()->AddObject(u"logo=", picture.release());
  Gen.GetVariables()->AddObject(u"notpic=x", new TStringList());
  Para("<>");
  // The hint is plain text and cannot hold a picture, so the same field that works in the
  // paragraph is an error here.
  Data()->GetItem(0)->SetHint(u"<{%logo object}>");
  Para("a{%logo object \"width=80\"}b [{%notpic object}]");
  ASSERT_TRUE(Run());
  TZKGraphicItemInfo* item = nullptr;
  for (int i = 0; i < Data()->GetItemCount(); ++i)
    if (auto* g = ObjectAs<TZKGraphicItemInfo>(Data()->GetItem(i))) item = g;
  ASSERT_NE(item, nullptr);
  EXPECT_NE(item->GetGraphic(), original);  // a copy; the variable keeps its own
  int32_t w = 0;
  item->GetExtraIntProperty(zkeipImageWidth, w);
  EXPECT_EQ(w, 80);
  // One error is the picture asked for in the hint, the other the string list, which is an object
  // but not a picture.
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeVariableUnsupportedObject,
                                                           zkrgeVariableUnsupportedObject}));
  EXPECT_EQ(Errors[0].Text, "logo");  // the string attribute comes first
  EXPECT_NE(Text().find("[{Invalid value in variable \"notpic\"}]"), std::string::npos);
}

TEST_F(Expressions, AChangedTemplateWithoutPercentSIsShownAsItStands) {
  // This text has no place for the name, and its "% s" must not be taken for one.
  Gen.GetTexts()->SetText(zkrgtiUnknownVariable, u"no such variable, 100% sure");
  // Only %s stands for the name, here twice, hence "nofieldnofield". The other percent sequences
  // stay as they are, so the text must not be handed to a printf-like function.
  Gen.GetTexts()->SetText(zkrgtiUnknownField, u"%d %x %n %s%s");
  SetRootQuery("rows");
  // One record is enough; a second would repeat the paragraph.
  Provider.Tables[u"rows"]->Rows.resize(1);
  EXPECT_EQ(Gen1("{%a} {nofield}"), "{no such variable, 100% sure} {%d %x %n nofieldnofield}");
}

}  // namespace
