// Commands in templates (conditional blocks, list renumbering, assignments)
// and the scripts of documents.
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include <cctype>
#include <functional>
#include <ostream>

#include "scrivane/TextItem.h"

using namespace zk;
using namespace zktest;

namespace {

// The generator turns the template into the report inside the same document, so Text() read after
// Run() is the result. A test that runs several templates has to clear Data() in between, or the
// old report would be processed again.
class Commands : public GeneratorFixture {
 protected:
  std::string Gen1(const char* Template) {
    Para(Template);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be used
    // in a function that returns a string.
    EXPECT_TRUE(Run());
    return Text();
  }
};

struct TBlockCase {
  const char* Template;
  const char* Expected;
};

// WithParamInterface adds only the parameter; TestWithParam would bring in a second googletest
// Test base beside the one from Commands.
class ConditionalBlocks : public Commands, public ::testing::WithParamInterface<TBlockCase> {};

TEST_P(ConditionalBlocks, KeepOrRemoveTheirParts) {
  Gen.GetVariables()->Add(u"one=1");
  // Defined, but with nothing after the equals sign, to set it apart from %nosuch, which is not
  // defined at all.
  Gen.GetVariables()->Add(u"empty=");
  EXPECT_EQ(Gen1(GetParam().Template), GetParam().Expected);
  EXPECT_TRUE(Errors.empty());
}

INSTANTIATE_TEST_SUITE_P(
    OneItem, ConditionalBlocks,
    ::testing::Values(TBlockCase{"<{$if 1}A{$else}B{$endif}>", "<A>"},
                      TBlockCase{"<{$if 0}A{$else}B{$endif}>", "<B>"}, TBlockCase{"<{$if 1}A{$endif}>", "<A>"},
                      TBlockCase{"<{$if 0}A{$endif}>", "<>"}, TBlockCase{"<{$if %one = 1}yes{$endif}>", "<yes>"},
                      TBlockCase{"<{$ifdef %one}def{$endif}>", "<def>"},
                      // A variable with an empty text has no value.
                      TBlockCase{"<{$ifdef %empty}def{$else}none{$endif}>", "<none>"},
                      TBlockCase{"<{$ifndef %nosuch}undef{$endif}>", "<undef>"},
                      // Nested blocks: the inner one is processed when the walk reaches it.
                      TBlockCase{"<{$if 1}a{$if 0}b{$else}c{$endif}d{$endif}>", "<acd>"},
                      // Inside a removed block nested commands and fields vanish unprocessed.
                      TBlockCase{"<{$if 0}{%nosuch}{$if 1}x{$endif}{$endif}>", "<>"},
                      // Command words in capitals are accepted.
                      TBlockCase{"<{$IF 1}A{$ELSE}B{$ENDIF}>", "<A>"},
                      // Truth of strings by the Boolean words.
                      TBlockCase{"<{$if \"Yes\"}y{$endif}{$if \"off\"}n{$endif}>", "<y>"}));

// googletest finds this by its name and argument type. Without it the struct would be printed as
// raw bytes, which are pointers that can differ from run to run. Characters other than letters and
// digits become underscores, so <{$if 1}A starts as ___if_1_A.
void PrintTo(const TBlockCase& C, std::ostream* Os) {
  // The cast is needed because isalnum is undefined for negative values, which a plain char can
  // hold.
  for (const char* p = C.Template; *p; ++p) *Os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

// Many conditions in one paragraph, nested and side by side, with else
// branches, true and false conditions and other codes between them, against
// a plain evaluation of the same structure: the matches found once for the
// paragraph give what scanning for every command gives.
TEST_F(Commands, ManyConditionsInOneParagraphKeepTheirParts) {
  Gen.GetVariables()->Add(u"v=V");
  // A fixed seed repeats the same forty templates in every run, so a failure can be reproduced.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t N) {
    seed = seed * 1103515245u + 12345u;
    // The upper half is used because the low bits of such a generator repeat after a few steps.
    // The multiplication may wrap, which is well defined for unsigned numbers.
    return (seed >> 16) % N;
  };
  // Builds a block list of Depth levels: the template and the report it makes.
  std::function<void(int, std::string&, std::string&, bool)> blocks = [&](int Depth, std::string& T, std::string& E,
                                                                          bool Shown) {
    const uint32_t n = 1 + next(3);
    for (uint32_t i = 0; i < n; ++i) {
      // Kinds 0 and 1 are an if without else, 2 is an if with else and 3 is plain text. Depth 0
      // allows only text, which is what ends the recursion.
      const uint32_t kind = Depth == 0 ? 3 : next(4);
      const std::string word = "w" + std::to_string(next(100));
      if (kind == 3) {  // plain text and a variable
        T += word + "{%v}";
        // The template gets every part, the expected report only the visible ones. For {$if
        // 0}w7{%v}{$else}w8{%v}{$endif} the expected text is w8V.
        if (Shown) E += word + "V";
        continue;
      }
      const bool cond = next(2) == 1;
      T += cond ? "{$if 1}" : "{$if 0}";
      // Shown is combined with the condition, so a true block inside a removed one stays hidden.
      // The else branch below needs the same, with the condition reversed.
      blocks(Depth - 1, T, E, Shown && cond);
      if (kind == 2) {
        T += "{$else}";
        blocks(Depth - 1, T, E, Shown && !cond);
      }
      T += "{$endif}";
    }
  };
  for (int round = 0; round < 40; ++round) {
    std::string templ, expected;
    // The depth goes from 2 to 6 and starts over every five rounds.
    blocks(2 + round % 5, templ, expected, true);
    Data()->Clear();
    Errors.clear();
    Para(templ.c_str());
    // The template is printed on failure, as it is generated and appears nowhere in the source.
    ASSERT_TRUE(Run()) << templ;
    EXPECT_EQ(Text(), expected) << templ;
    EXPECT_TRUE(Errors.empty()) << templ;
  }
}

TEST_F(Commands, ABlockSpanningParagraphsRemovesThemWhole) {
  for (int value : {1, 0}) {
    Data()->Clear();
    Gen.GetVariables()->Clear();
    // The variable is text, yet %x = 1 compares it as a number.
    Gen.GetVariables()->Add(value ? u"x=1" : u"x=0");
    Para("before");
    Para("{$if %x = 1}");
    Para("kept");
    Para("{$else}");
    Para("dropped");
    Para("{$endif}");
    Para("after");
    ASSERT_TRUE(Run());
    // Seven paragraphs become three: those that held just a command disappear together with their
    // line break and leave no empty line.
    EXPECT_EQ(Text(), value ? "before\r\nkept\r\nafter" : "before\r\ndropped\r\nafter") << value;
  }
}

TEST_F(Commands, ABlockInsideParagraphsJoinsWhatSurroundsIt) {
  Para("start {$if 0}middle");
  Para("more{$endif} end");
  ASSERT_TRUE(Run());
  // The text on both sides of the block stays, spaces included, and so does the break between the
  // two paragraphs.
  EXPECT_EQ(Text(), "start \r\n end");
}

TEST_F(Commands, DataFieldReferencesInIfdef) {
  SetRootQuery("rows");
  // One field with text, one with an empty text and one that is Null. The last two both count as
  // undefined, so E is missing from the result and N is in it.
  Provider.Add("rows").Field("v", zkrftText).Field("e", zkrftText).Field("n", zkrftInteger).Row(
      {Variant(u"value"), Variant(u""), Variant::Null()});
  // A name without a percent sign means a data field, and :v finds the same field as v.
  EXPECT_EQ(Gen1("{$ifdef v}V{$endif}{$ifdef e}E{$endif}{$ifndef n}N{$endif}{$ifdef :v}D{$endif}"), "VND");
  EXPECT_TRUE(Errors.empty());
}

// Code and RelatedText describe the first error only. In the table Expected repeats Template,
// which shows that a rejected command removes nothing, not even the parts of its block.
struct TErrorCase {
  const char* Template;
  TZKReportGeneratorError Code;
  const char* RelatedText;
  const char* Expected;
};

class CommandErrors : public Commands, public ::testing::WithParamInterface<TErrorCase> {};

void PrintTo(const TErrorCase& C, std::ostream* Os) {
  for (const char* p = C.Template; *p; ++p) *Os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

// An invalid opening command stays as text; its endif is then stray and
// stays as well (reported as unmatched after the first error).
TEST_P(CommandErrors, AreReportedAndLeaveTheCommandVisible) {
  EXPECT_EQ(Gen1(GetParam().Template), GetParam().Expected);
  // Must stop the test here, since reading Errors[0] from an empty list would be undefined.
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ(Errors[0].Code, GetParam().Code);
  EXPECT_EQ(Errors[0].Text, GetParam().RelatedText);
}

// The related text depends on where the error is found: a second else inside an if gives {$else
// with its brace, while an else without any if gives $else. For set, the equals sign may create a
// variable, but the word to needs an existing one, hence the unknown nosuch.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandErrors,
    ::testing::Values(
        TErrorCase{"<{$frobnicate}>", zkrgeCommandUnknown, "frobnicate", "<{$frobnicate}>"},
        TErrorCase{"<{$if 1}A{$else}B{$else}C{$endif}>", zkrgeCommandUnmatched, "{$else",
                   "<{$if 1}A{$else}B{$else}C{$endif}>"},
        TErrorCase{"<{$if 1}A{$endif now}>", zkrgeCommandDoesNotNeedParam, "{$endif now", "<{$if 1}A{$endif now}>"},
        TErrorCase{"<{$if 1}A{$else x}B{$endif}>", zkrgeCommandDoesNotNeedParam, "{$else x",
                   "<{$if 1}A{$else x}B{$endif}>"},
        TErrorCase{"<A{$else}B>", zkrgeCommandUnmatched, "$else", "<A{$else}B>"},
        TErrorCase{"<{$endif}>", zkrgeCommandUnmatched, "$endif", "<{$endif}>"},
        TErrorCase{"<{$if 1}never closed>", zkrgeCommandUnmatched, "$if 1", "<{$if 1}never closed>"},
        TErrorCase{"<{$if \"maybe\"}x{$endif}>", zkrgeCommandWrongParamValue, "\"maybe\"", "<{$if \"maybe\"}x{$endif}>"},
        TErrorCase{"<{$if 1 +}x{$endif}>", zkrExpressionParserError, "1 +", "<{$if 1 +}x{$endif}>"},
        TErrorCase{"<{$ifdef}x{$endif}>", zkrgeCommandNeedsParam, "ifdef", "<{$ifdef}x{$endif}>"},
        TErrorCase{"<{$ifdef #col}x{$endif}>", zkrgeCrossTabUnknownField, "col", "<{$ifdef #col}x{$endif}>"},
        TErrorCase{"<{$set a = 1}>", zkrgeVariableInvalidName, "a", "<{$set a = 1}>"},
        TErrorCase{"<{$set %a is 1}>", zkrgeCommandSyntaxError, "set %a is 1", "<{$set %a is 1}>"},
        TErrorCase{"<{$set %a =}>", zkrgeCommandNeedsParam, "set %a =", "<{$set %a =}>"},
        TErrorCase{"<{$set %nosuch to 1}>", zkrgeVariableUnknown, "nosuch", "<{$set %nosuch to 1}>"},
        TErrorCase{"<{$listreset}>", zkrgeCommandMustBeInQuery, "$listreset", "<{$listreset}>"},
        TErrorCase{"<{$listreset x}>", zkrgeCommandSyntaxError, "listreset x", "<{$listreset x}>"}));

TEST_F(Commands, ACommandInAStringIsInTheWrongContextAndKept) {
  Para("x");
  // The hint is a string property of the item and not part of the text flow, so there are no
  // paragraphs that a block could keep or remove.
  Data()->GetItem(0)->SetHint(u"a{$if 1}b");
  ASSERT_TRUE(Run());
  EXPECT_EQ(ToUtf8(Data()->GetItem(0)->GetHint()), "a{$if 1}b");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeCommandWrongContext});
}

TEST_F(Commands, SetAssignsGeneratorVariables) {
  Gen.GetVariables()->Add(u"known=1");
  // Commands take effect from left to right, so the fields at the end already see both
  // assignments: 2 * 21 = 42, and the text 1 joined with x. The commands themselves leave no text
  // behind.
  EXPECT_EQ(Gen1("{$set %new = 2 * 21}{$set %known to %known + \"x\"}[{%new}][{%known}]"), "[42][1x]");
  EXPECT_EQ(Var("new"), u"42");
  EXPECT_EQ(Var("known"), u"1x");
}

TEST_F(Commands, AVariableOfTextConcatenatesInExpressions) {
  Gen.GetVariables()->Add(u"a=5");
  // The variable holds the string 5, and plus with a string operand joins texts, so the result is
  // 51 and not 6.
  EXPECT_EQ(Gen1("{=%a+1}"), "51");
}

TEST_F(Commands, ListResetRestartsNumberingOnFirstRecords) {
  TZKListStyle* list = Doc.GetStyle()->GetListStyles().Add();
  list->AddLevel()->SetListType(zkltDecimal);
  SetRootQuery("rows");
  auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
  for (int i = 1; i <= 3; ++i) rows.Row({Variant(i)});
  Data()->AddListMarker(0, 0, 0, 7, false);
  // The command has to stand in the paragraph of the marker added above; without a marker it is
  // reported as zkrgeCommandWrongContext, as the next test shows.
  More("{$listreset}item {n}");
  ASSERT_TRUE(Run());
  std::vector<bool> useStart;
  std::vector<int> starts;
  for (int i = 0; i < Data()->GetItemCount(); ++i)
    if (auto* m = ObjectAs<TZKListMarkerItemInfo>(Data()->GetItem(i))) {
      useStart.push_back(m->GetUseStartFrom());
      starts.push_back(m->GetStartFrom());
    }
  // Only the marker of the first record restarts the list. If the flag were set on all three,
  // every item would carry the same number.
  EXPECT_EQ(useStart, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(starts, (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Commands, ListResetNeedsAListParagraphAndAnExistingLevel) {
  SetRootQuery("rows");
  Provider.Add("rows").Field("n", zkrftInteger).Row({Variant(1)});
  // The root query rules out the error for commands outside a query, so the two remaining causes
  // show: no list marker in the paragraph, and a level 3 that does not exist. Both commands stay
  // visible.
  EXPECT_EQ(Gen1("<{$listreset}> <{$listreset 3}>"), "<{$listreset}> <{$listreset 3}>");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeCommandWrongContext, zkrgeCommandWrongParamValue}));
}

// ---- scripts ------------------------------------------------------------------------------------------

class Scripts : public Commands {};

TEST_F(Scripts, RunInTheirOrderAroundTheRecords) {
  SetRootQuery("rows");
  auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
  rows.Row({Variant(1)}).Row({Variant(2)});
  // Creates the variable with an equals sign. The scripts below use to, which fails for a variable
  // that does not exist yet.
  SetScript(zkrsOnStart, "set %log = \"S\"");
  SetScript(zkrsBeforeRecord, "set %log to %log + \"b\" + n");
  SetScript(zkrsAfterRecord, "set %log to %log + \"a\"");
  SetScript(zkrsOnEnd, "set %log to %log + \"E\"");
  Para("{n}");
  ASSERT_TRUE(Run());
  // S from the start, then b1 a and b2 a around the two records, and E at the end. The number
  // after each b shows that the script before a record already reads that record's fields.
  EXPECT_EQ(Var("log"), u"Sb1ab2aE");
  EXPECT_EQ(Text(), "1\r\n2");
}

TEST_F(Scripts, ConditionsNestAndWordsIgnoreCase) {
  // The false inner if sits in the true part of the outer one: skipping must stop at the inner
  // else, and the outer Else must then skip on to $ENDIF. The dollar sign is optional, letter case
  // does not matter, and the last line, which is no known command, passes without an error.
  SetScript(zkrsOnStart,
            "// a comment\n"
            "\n"
            "SET %a = 1\n"
            "IF %a = 1\n"
            "  $set %b = \"one\"\n"
            "  if 0\n"
            "    set %c = \"wrong\"\n"
            "  else\n"
            "    set %c = \"inner else\"\n"
            "  endif\n"
            "Else\n"
            "  set %b = \"wrong\"\n"
            "$ENDIF\n"
            "if 0\n"
            "  set %d = \"wrong\"\n"
            "endif\n"
            "something ignored\n");
  Para("x");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Var("b"), u"one");
  EXPECT_EQ(Var("c"), u"inner else");
  // Var returns an empty text for a variable that was never created.
  EXPECT_EQ(Var("d"), u"");
  EXPECT_TRUE(Errors.empty());
  // The stored script is not changed by running it.
  EXPECT_EQ(ZKReportGetScript(&Doc, zkrsOnStart)->GetCount(), 17);
}

TEST_F(Scripts, FailingLinesEndTheScriptAndReport) {
  struct TCase {
    const char* Script;
    TZKReportGeneratorError Code;
    const char* Text;
  } cases[] = {
      {"else\nset %x = 1", zkrgeCommandUnmatched, ""},
      {"endif", zkrgeCommandUnmatched, ""},
      {"if 1\nset %x = 1", zkrgeCommandUnmatched, "if 1"},
      {"if 1 +\nendif", zkrExpressionParserError, "if 1 +"},
      {"if \"perhaps\"\nendif", zkrgeCommandWrongParamValue, "\"perhaps\""},
      {"set %x to 1", zkrgeVariableUnknown, "x"},
  };
  for (const auto& c : cases) {
    Data()->Clear();
    Errors.clear();
    // Without this, a variable left by an earlier case could hide that set %x to 1 needs an
    // existing one.
    Gen.GetVariables()->Clear();
    SetScript(zkrsOnStart, c.Script);
    Para("x");
    EXPECT_TRUE(Run()) << c.Script;
    ASSERT_EQ(Errors.size(), 1u) << c.Script;
    EXPECT_EQ(Errors[0].Code, c.Code) << c.Script;
    EXPECT_EQ(Errors[0].Text, c.Text) << c.Script;
    EXPECT_EQ(Var("x"), u"") << c.Script;
  }
}

// A script runs as it reads when it runs: edited between two runs or by a
// handler during one, its new lines are the ones computed.
TEST_F(Scripts, AScriptEditedBetweenRunsOrDuringARunRunsAsItNowReads) {
  SetRootQuery("rows");
  auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
  for (int i = 1; i <= 4; ++i) rows.Row({Variant(i)});
  // Runs at the start of every generation, so each call of run below returns a log of its own.
  SetScript(zkrsOnStart, "set %log = \"\"");
  auto run = [&](const char* AfterRecord) {
    SetScript(zkrsAfterRecord, AfterRecord);
    Data()->Clear();
    Para("{n}");
    EXPECT_TRUE(Run());
    return Var("log");
  };
  EXPECT_EQ(run("set %log to %log + n"), u"1234");
  // The added lines apply at once: 10, 20, 30!, 40!, with the mark only where n is above 2.
  EXPECT_EQ(run("set %log to %log + n * 10\nif n > 2\nset %log to %log + \"!\"\nendif"), u"102030!40!");
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                            TZKReportTableCellData*, TZKReportGenerationSession*, int32_t RecNo,
                            TZKReportQueryProcessor*) {
    if (RecNo == 2) SetScript(zkrsAfterRecord, "set %log to %log + \"-\" + n");
  };
  // Records 1 and 2 are logged by the old line. The script put in by the handler takes over from
  // record 3 and adds a dash before each number.
  EXPECT_EQ(run("set %log to %log + n"), u"12-3-4");
  EXPECT_TRUE(Errors.empty());
}

// A variable that a handler adds during the run is found by the next line
// that names it, whatever the case of its name.
TEST_F(Scripts, AVariableAddedByAHandlerDuringTheRunIsFound) {
  SetRootQuery("rows");
  auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
  for (int i = 1; i <= 3; ++i) rows.Row({Variant(i)});
  // For the first record %late does not exist, so the line fails and is reported. The run
  // continues, and records 2 and 3 find the variable and append to its x.
  SetScript(zkrsAfterRecord, "set %late to %late + n");
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                            TZKReportTableCellData*, TZKReportGenerationSession*, int32_t RecNo,
                            TZKReportQueryProcessor*) {
    if (RecNo == 1) Gen.GetVariables()->Add(u"Late=x");
  };
  Para("{n}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Var("late"), u"x23");
  // The first record's line, before the handler added the variable.
  ASSERT_EQ(Errors.size(), 1u);
  // The error names the expression and not the variable to assign to: the right side is computed
  // first and already fails there.
  EXPECT_EQ(Errors[0].Code, zkrExpressionEvaluationError);
  EXPECT_EQ(Errors[0].Text, "%late + n");
}

TEST_F(Scripts, AStopInAScriptEndsTheRun) {
  // The same failing line leaves Run() true when this is not set, as
  // FailingLinesEndTheScriptAndReport shows.
  StopOnError = true;
  SetScript(zkrsOnStart, "else");
  Para("{%nosuch}");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Text(), "{%nosuch}");  // the walk never ran
}

TEST_F(Scripts, AnEmptyScriptOrNoneSucceeds) {
  // One script is set but empty and the others are not set at all, so both situations are met in a
  // single run.
  SetScript(zkrsOnStart, "");
  Para("x");
  EXPECT_TRUE(Run());
  EXPECT_TRUE(Errors.empty());
}

}  // namespace
