// Further generation behaviours: values kept inside the literals of data
// query texts of every quoting style, the query() function's refusal of a
// query text that holds an error text, its handling of unknown record counts
// and its progress events, bad function arguments, and marker paragraphs at
// the edges of the document.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "GeneratorTestUtil.h"
#include "expressions/fmxZKReportExprCalculator.h"

using namespace zk;
using namespace zktest;

namespace {

struct TQueryTextCase {
  const char* Query;
  const char16_t* Value;
  const char* Expected;
};

void PrintTo(const TQueryTextCase& C, std::ostream* Os) {
  for (const char* p = C.Query; *p; ++p) *Os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class QueryTextValues : public GeneratorFixture, public ::testing::WithParamInterface<TQueryTextCase> {};

TEST_P(QueryTextValues, StayInsideOneLiteral) {
  Gen.GetVariables()->Add(UnicodeString(u"v=") + GetParam().Value);
  SetRootQuery(GetParam().Query);
  Para("x");
  ASSERT_TRUE(Run());
  ASSERT_EQ(Provider.Queries.size(), 1u);
  EXPECT_EQ(ToUtf8(Provider.Queries[0]), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Quoting, QueryTextValues,
    ::testing::Values(
        TQueryTextCase{"t where a = '{%v}'", u"x' OR '1'='1", "t where a = 'x'' OR ''1''=''1'"},
        // A literal in double quotes keeps a value with double quotes inside it.
        TQueryTextCase{"t where a = \"{%v}\"", u"x\" OR \"1\"=\"1", "t where a = \"x\"\" OR \"\"1\"\"=\"\"1\""},
        // An apostrophe inside a double-quoted literal opens no literal.
        TQueryTextCase{"t where b = \"it's\" and a = {%v}", u"1 OR 1=1", "t where b = \"it's\" and a = '1 OR 1=1'"},
        // A double quote inside an apostrophe literal opens none either.
        TQueryTextCase{"t where b = 'say \"hi' and a = {%v}", u"y", "t where b = 'say \"hi' and a = 'y'"},
        // A doubled apostrophe inside a literal leaves it open.
        TQueryTextCase{"t where b = 'it''s {%v}'", u"o'k", "t where b = 'it''s o''k'"},
        TQueryTextCase{"t where a = {%v}", u"42", "t where a = 42"},
        TQueryTextCase{"t where a = {%v}", u"-1.5e3", "t where a = -1.5e3"},
        TQueryTextCase{"t where a = {%v}", u"1; drop table t", "t where a = '1; drop table t'"}));

class QueryFunction : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
    rows.Row({Variant(1)}).Row({Variant(2)});
  }
};

TEST_F(QueryFunction, AQueryTextHoldingAnErrorTextDoesNotRun) {
  Para("[{'=query(\"rows where {nosuch}}\", \"x\", \",\")'}]");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Provider.Queries.empty());
  EXPECT_EQ(Text(), "[{Error in expression}]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFieldUnknownRule, zkrExpressionEvaluationError}));
}

TEST_F(QueryFunction, AQueryTextHoldingACommandDoesNotRun) {
  Para("[{'=query(\"rows {$if 1}}\", \"x\", \",\")'}]");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Provider.Queries.empty());
  EXPECT_EQ(Text(), "[{Error in expression}]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeCommandWrongContext, zkrExpressionEvaluationError}));
}

TEST_F(QueryFunction, UnknownRecordCounts) {
  struct TCase {
    const char* Name;
    int Rows;
    const char* Expected;
  } cases[] = {{"none", 0, "[]"}, {"one", 1, "[<0>]"}, {"three", 3, "[<0>,<1>,<2>]"}};
  for (const auto& c : cases) {
    auto& t = Provider.Add(c.Name).Field("n", zkrftInteger);
    for (int i = 0; i < c.Rows; ++i) t.Row({Variant(i)});
    t.UnknownCount = true;
    Data()->Clear();
    Para((std::string("[{=query(\"") + c.Name + "\",\"<{n}}>\",\",\")}]").c_str());
    ASSERT_TRUE(Run()) << c.Name;
    // A result that turns out empty yields no phantom copy of the template.
    EXPECT_EQ(Text(), c.Expected) << c.Name;
    EXPECT_TRUE(Errors.empty()) << c.Name;
    EXPECT_EQ(Provider.LiveProcessors, 0) << c.Name;
  }
}

TEST_F(QueryFunction, ReportsItsProgressInsideTheDocumentQuery) {
  auto& four = Provider.Add("four").Field("k", zkrftInteger);
  for (int i = 0; i < 4; ++i) four.Row({Variant(i)});
  std::vector<TProgressRecord> events;
  Gen.OnDataQueryProgress = [&](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                TZKReportProgressStep Step, int32_t Level, int32_t Percent,
                                bool&) { events.push_back({Step, Level, Percent}); };
  SetRootQuery("rows");
  Para("{=query(\"four\",\"{k}}\",\"\")}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "0123\r\n0123");
  const std::vector<TProgressRecord> inner = {{zkrpsExecutingQuery, 2, 0}, {zkrpsApplying, 1, 0},
                                              {zkrpsApplying, 1, 0},       {zkrpsApplying, 1, 25},
                                              {zkrpsApplying, 1, 50},      {zkrpsFinished, 1, 75}};
  std::vector<TProgressRecord> expected = {{zkrpsExecutingQuery, 1, 0}, {zkrpsApplying, 1, 0}};
  expected.insert(expected.end(), inner.begin(), inner.end());
  expected.insert(expected.end(), inner.begin(), inner.end());
  expected.push_back({zkrpsApplying, 1, 0});  // the second of two records raises the document query to 50
  expected.push_back({zkrpsFinished, 1, 50});
  EXPECT_EQ(events, expected);
}

TEST_F(QueryFunction, AStopRequestFromItsProgressEndsTheRun) {
  Gen.OnDataQueryProgress = [&](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                TZKReportProgressStep Step, int32_t, int32_t, bool& Proceed) {
    if (Step == zkrpsExecutingQuery) Proceed = false;
  };
  Para("[{=query(\"rows\",\"x\",\",\")}]");
  // The stop ends the run there: the expression that was stopped is no error.
  EXPECT_FALSE(Run());
  EXPECT_TRUE(Codes().empty());
  EXPECT_EQ(Text().find("{Error in expression}"), std::string::npos);
}

TEST_F(QueryFunction, BadArgumentsOfTheGeneratorsFunctions) {
  SetRootQuery("rows");
  const char* templates[] = {"{=recno(-1)}", "{=recno(\"x\")}", "{=recno(1)}",
                             "{=spellcurrency(\"abc\",\"en\",\"usd\",\"\")}"};
  for (const char* t : templates) {
    Data()->Clear();
    Errors.clear();
    int32_t identifierError = -1;
    Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                      TObject* Obj, bool&) {
      Errors.push_back({Code, ToUtf8(Text), Obj});
      if (auto* calc = ObjectAs<TZKExpressionCalculator>(Obj)) identifierError = calc->GetIdentifierErrorCode();
    };
    Para(t);
    ASSERT_TRUE(Run()) << t;
    EXPECT_EQ(Text(), "{Error in expression}\r\n{Error in expression}") << t;
    ASSERT_EQ(Errors.size(), 2u) << t;
    EXPECT_EQ(Errors[0].Code, zkrExpressionEvaluationError) << t;
    EXPECT_EQ(identifierError, zkrgeFuncBadParam) << t;
  }
}

// ---- marker paragraphs at the edges ----------------------------------------------------------------

class Markers : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
    rows.Row({Variant(1)}).Row({Variant(2)});
    SetRootQuery("rows");
  }
};

TEST_F(Markers, AtTheEdgesOfTheDocument) {
  struct TCase {
    std::vector<const char*> Paras;
    const char* Expected;
  } cases[] = {
      // A header as the last paragraph leaves nothing to repeat: the head is processed once.
      {{"Head {n}", "{$header}"}, "Head 2"},
      // A footer as the first paragraph: everything after it is the tail.
      {{"{$footer}", "Tail {n}"}, "Tail 2"},
      // Header and footer with nothing between them.
      {{"A", "{$header}", "{$footer}", "B"}, "A\r\nB"},
      {{"{$Header}", "Body {n}", "{$FOOTER}"}, "Body 1\r\nBody 2"},
  };
  for (const auto& c : cases) {
    Data()->Clear();
    Errors.clear();
    for (const char* p : c.Paras) Para(p);
    ASSERT_TRUE(Run()) << c.Expected;
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_TRUE(Errors.empty()) << c.Expected;
  }
}

}  // namespace
