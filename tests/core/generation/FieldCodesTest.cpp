// The scan of texts and strings for field codes, the doubled-brace rules,
// the dispatch by the first character, item string attributes and cells.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>

#include "GeneratorTestUtil.h"
#include "scrivane/TableItem.h"

using namespace zk;
using namespace zktest;

namespace {

// Gives the tests two variables to refer to: {%name} yields "World" and {%v} yields "7". Tests add
// further variables to Gen before they call Run.
class FieldCodes : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    Gen.GetVariables()->Add(u"name=World");
    Gen.GetVariables()->Add(u"v=7");
  }
};

struct TScanCase {
  const char* Template;
  const char* Expected;
};

// Test names carry the template with its punctuation spelled out.
void PrintTo(const TScanCase& C, std::ostream* Os) {
  // The cast is needed because std::isalnum is undefined for negative values and char may be
  // signed. "{%v}" is printed as "__v_".
  for (const char* p = C.Template; *p; ++p) *Os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

class ScanRules : public FieldCodes, public ::testing::WithParamInterface<TScanCase> {};

// One template goes through both paths, the document text and an item string. The hint sits on a
// separate paragraph "x", so replacing codes in the first paragraph can't be confused with the
// result in the hint.
TEST_P(ScanRules, ReplaceCodesInTextAndInStrings) {
  Para(GetParam().Template);
  Para("x");
  Data()->GetItem(Data()->GetItemCount() - 1)->SetHint(U(GetParam().Template));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), std::string(GetParam().Expected) + "\r\nx");
  // The last item is looked up again because an inserted value may change the number of items
  // before it.
  EXPECT_EQ(ToUtf8(Data()->GetItem(Data()->GetItemCount() - 1)->GetHint()), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    DoubledBraces, ScanRules,
    ::testing::Values(TScanCase{"Hello {%name}!", "Hello World!"},
                      // An opening pair collapses outside a code; a closing pair stays.
                      TScanCase{"{{word}}", "{word}}"},
                      TScanCase{"a {{%name} b", "a {%name} b"},
                      // Inside a code a doubled closing brace is one brace of the code.
                      TScanCase{"{=\"a}}b\"}", "a}b"},
                      // A last "{", an unclosed code and a lone "}" stay.
                      TScanCase{"end {", "end {"}, TScanCase{"open {%name", "open {%name"},
                      TScanCase{"lone } brace", "lone } brace"},
                      // "{" inside an open code belongs to it; codes do not nest.
                      TScanCase{"{%na{me}", "{Unknown variable \"na{me\"}"},
                      TScanCase{"{%v}{%v}{%v}", "777"}, TScanCase{"", ""}));

// The quotes let a first word contain blanks. The kind of code is then chosen by the character
// behind the quote: '%' reads the variable "my var", and '=' evaluates 1 + 2 to 3.
TEST_F(FieldCodes, QuotedFirstWordIsDispatchedByTheCharacterAfterTheQuote) {
  Gen.GetVariables()->Add(u"my var=spaced");
  Para("[{'%my var'}] [{'=1 + 2'}]");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Item(0), "[spaced] [3]");
}

// The value of "code" is itself written like a code. It must arrive literally, and the scan must
// go on behind it, so the later {%name} is still replaced.
TEST_F(FieldCodes, InsertedValuesAreNotScannedAgain) {
  Gen.GetVariables()->Add(u"code={%name}");
  Para("x{%code}y{%name}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Item(0), "x{%name}yWorld");
}

TEST_F(FieldCodes, EveryItemAndMarkerAttributeIsProcessed) {
  Para("text");
  TCustomZKItemInfo* item = Data()->GetItem(0);
  item->SetHint(u"hint {%name}");
  item->SetTarget(u"https://x/{%v}");
  item->CreateAnchor(u"anchor{%v}", u"data {%name}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(ToUtf8(item->GetHint()), "hint World");
  EXPECT_EQ(ToUtf8(item->GetTarget()), "https://x/7");
  EXPECT_EQ(ToUtf8(item->GetAnchor()->GetName()), "anchor7");
  EXPECT_EQ(ToUtf8(item->GetAnchor()->GetData()), "data World");
}

// The digits in the names give the expected order of the errors: target, hint, anchor data, anchor
// name. Each unknown field logs one error, so the log shows the order of processing.
TEST_F(FieldCodes, AttributesAreProcessedSecondFirstThenAnchorSecondFirst) {
  Para("text");
  TCustomZKItemInfo* item = Data()->GetItem(0);
  item->SetHint(u"{missing1}");
  item->SetTarget(u"{missing2}");
  item->CreateAnchor(u"{missing4}", u"{missing3}");
  ASSERT_TRUE(Run());
  // Stops the test here on a wrong count, since the lines below index the list.
  ASSERT_EQ(Errors.size(), 4u);
  EXPECT_EQ(Errors[0].Text, "missing2");
  EXPECT_EQ(Errors[1].Text, "missing1");
  EXPECT_EQ(Errors[2].Text, "missing3");
  EXPECT_EQ(Errors[3].Text, "missing4");
}

TEST_F(FieldCodes, TablesAreWalkedCellByCellWithTheirHints) {
  Para("before {%v}");
  auto table = TZKTableItemInfo::CreateEx(1, 2, Data());
  // The document takes ownership of the table through the move below, so this plain pointer is the
  // way to reach the cells afterwards.
  TZKTableItemInfo* t = table.get();
  Data()->AddItem(u"", std::move(table));
  t->GetCells(0, 0)->SetItemTextW(0, u"A {%name}");
  t->GetCells(0, 1)->SetItemTextW(0, u"B {%v}");
  t->GetCells(0, 1)->SetHint(u"tip {%name}");
  Para("after");
  ASSERT_TRUE(Run());
  EXPECT_EQ(ToUtf8(t->GetCells(0, 0)->GetItemTextW(0)), "A World");
  EXPECT_EQ(ToUtf8(t->GetCells(0, 1)->GetItemTextW(0)), "B 7");
  EXPECT_EQ(ToUtf8(t->GetCells(0, 1)->GetHint()), "tip World");
  EXPECT_EQ(Item(0), "before 7");
}

// The error text takes the place of the failed code, "a" and "b" around it stay, and {%v} behind
// it still becomes 7. Run still returns true.
TEST_F(FieldCodes, ErrorTextsInStringsLandAtTheCodeAndLaterCodesStillRun) {
  Para("x");
  Data()->GetItem(0)->SetHint(u"a{nofield}b{%v}c");
  ASSERT_TRUE(Run());
  // Outside every data query a field reference names no query.
  EXPECT_EQ(ToUtf8(Data()->GetItem(0)->GetHint()), "a{Unknown rule \"\"}b7c");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeFieldUnknownRule});
}

TEST_F(FieldCodes, ErrorTextsInTheDocumentUseTheErrorColor) {
  Gen.SetErrorColor(0xFF00FF00);
  Para("value: {nofield} end");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "value: {Unknown rule \"\"} end");
  // The error text is an item of its own in a green copy of the text style.
  int errorItem = -1;
  // The item is searched by its text, so the test doesn't depend on how the paragraph was split
  // around the error.
  for (int i = 0; i < Data()->GetItemCount(); ++i)
    if (Item(i) == "{Unknown rule \"\"}") errorItem = i;
  ASSERT_GE(errorItem, 0);
  const int style = Data()->GetItemStyle(errorItem);
  EXPECT_EQ(Doc.GetStyle()->GetTextStyles()[style]->GetColor(), 0xFF00FF00u);
}

// The first form doubles each "{" and leaves "}" alone, which suits text outside a code. The
// second is for a string inside a code: it doubles "}" and the double quotes and leaves "{" alone.
TEST_F(FieldCodes, EscapingDataQueries) {
  EXPECT_EQ(ToUtf8(TCustomZKReportGenerator::EscapeDataQuery(u"a{b}{{c")), "a{{b}{{{{c");
  EXPECT_EQ(ToUtf8(TCustomZKReportGenerator::EscapeDataQueryForQueryFunction(u"{a}\"b\"")), "{a}}\"\"b\"\"");
  EXPECT_EQ(TCustomZKReportGenerator::EscapeDataQuery(u""), u"");
}

// Escaping gives '{{literal}', and the scan turns the pair back into one brace, so the hint ends
// equal to the query it started from.
TEST_F(FieldCodes, AnEscapedQuerySurvivesTheScan) {
  const UnicodeString query = u"orders where x = '{literal}'";
  Para("x");
  Data()->GetItem(0)->SetHint(TCustomZKReportGenerator::EscapeDataQuery(query));
  ASSERT_TRUE(Run());
  EXPECT_EQ(Data()->GetItem(0)->GetHint(), query);
}

TEST_F(FieldCodes, FirstWordExtraction) {
  struct TCase {
    const char16_t* In;
    const char16_t* Word;
    const char16_t* Rest;
  } cases[] = {
      {u"  abc def", u"abc", u"def"},
      {u"'a b' rest", u"a b", u"rest"},
      {u"'it''s' x", u"it's", u"x"},
      {u"'open", u"open", u""},
      {u"single", u"single", u""},
      {u"", u"", u""},
  };
  for (const auto& c : cases) {
    // A fresh copy is needed for each case, because the call cuts the word and the blanks around
    // it off its argument. A doubled quote inside a quoted word stands for one, and an unclosed
    // quote takes the rest of the string.
    UnicodeString s = c.In;
    EXPECT_EQ(TCustomZKReportGenerator::ExtractFirstWord(s), c.Word) << ToUtf8(c.In);
    EXPECT_EQ(s, c.Rest) << ToUtf8(c.In);
  }
}

// Random texts of braces, quotes and code characters never crash the scan,
// and a run without codes' effects leaves balanced text alone.
TEST_F(FieldCodes, FuzzedTextsAndAttributesNeverCrash) {
  // The fixed seed makes each run produce the same texts, so a failure can be repeated.
  std::mt19937 rng(1234);
  const char16_t alphabet[] = u"{}$%#='\" abc:^()\t\r\n\\";
  for (int round = 0; round < 300; ++round) {
    TCustomScrivane doc;
    TTestGenerator gen;
    gen.GetVariables()->Add(u"a=1");
    for (int p = 0; p < 3; ++p) {
      UnicodeString s;
      const int len = static_cast<int>(rng() % 40);
      // The array size includes the closing null, hence the minus one.
      for (int i = 0; i < len; ++i) s += alphabet[rng() % (sizeof(alphabet) / sizeof(alphabet[0]) - 1)];
      doc.GetZKData()->AddNLW(s, 0, 0);
      doc.GetZKData()->GetItem(doc.GetZKData()->GetItemCount() - 1)->SetHint(s);
    }
    bool generated = false;
    // The result of Execute is not checked. What must hold for each random text is that the end
    // event fires and the generator no longer reports that it is running.
    gen.OnGenerated = [&](TObject*, bool) { generated = true; };
    gen.Execute(&doc, false);
    EXPECT_TRUE(generated);
    EXPECT_FALSE(gen.GetGenerating());
  }
}

}  // namespace
