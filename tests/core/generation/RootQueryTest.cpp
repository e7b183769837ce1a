// Data queries: the choice of processors (event, prefixes, the nested
// "field" processor, the provider), field references, the safety of values
// in query texts, and the document's root data query with its parts,
// copies, page breaks and progress.
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include "data/fmxZKReportPlugins.h"
#include "rtl/ClassRegistry.h"

using namespace zk;
using namespace zktest;

namespace {

// A processor made from the query text alone: one record whose field "q"
// holds the text it was made with.
class TEchoQueryProcessor : public TZKReportStandardQueryProcessor {
  // The plugin manager is given this class by its name as text, so the spelling here and in
  // SetUpTestSuite has to agree.
  ZK_CLASS(TEchoQueryProcessor, TZKReportStandardQueryProcessor)

  explicit TEchoQueryProcessor(const UnicodeString& DataQuery) : TZKReportStandardQueryProcessor(DataQuery) {}
  using TZKReportQueryProcessor::GetField;
  bool IsValidQuery() override { return true; }
  bool Execute() override { return true; }
  int32_t GetRecordCount() override { return 1; }
  bool MoveToFirstRecord() override { return true; }
  // There is a single record, so a body repeated over this query appears once.
  bool MoveToNextRecord() override { return false; }
  bool MoveBy(uint32_t) override { return false; }
  // The processor itself serves as the field handle, and nullptr means there is no such field.
  // With one field to describe, the methods that take a handle can ignore it.
  void* GetField(const UnicodeString& Name) override { return SameText(Name, u"q") ? this : nullptr; }
  void* GetField(int32_t Index) override { return Index == 0 ? this : nullptr; }
  TZKReportFieldType GetFieldType(void*) override { return zkrftText; }
  UnicodeString GetFieldName(void*) override { return u"q"; }
  UnicodeString GetAsString(void*) override { return FDataQuery; }
  bool IsFieldEmpty(void*) override { return false; }
  int32_t GetFieldCount() override { return 1; }
};

// A persistent class that is no query processor.
class TNotAProcessor : public TPersistent {
  // It is registered like a real processor, so looking up its name succeeds and the failure under
  // test comes from its type.
  ZK_CLASS(TNotAProcessor, TPersistent)
};

// Fixture for the query tests. The processor classes and prefixes are registered once for the
// suite, while the provider's "rows" table is built anew for each test.
class Queries : public GeneratorFixture {
 protected:
  static void SetUpTestSuite() {
    RegisterStandardQueryProcessorClass<TEchoQueryProcessor>();
    RegisterClass<TNotAProcessor>();
    ZKReportPluginManager()->RegisterQueryProcessor(u"echo", u"TEchoQueryProcessor");
    ZKReportPluginManager()->RegisterQueryProcessor(u"bogus", u"TNotAProcessor");
  }
  static void TearDownTestSuite() {
    // These registrations outlive a single test, so they are undone here. Progress inherits both
    // static methods, which makes the pair run once for each of the two suites; a registration
    // left behind would still be there when the second suite starts.
    ZKReportPluginManager()->UnRegisterQueryProcessor(u"echo", u"TEchoQueryProcessor");
    ZKReportPluginManager()->UnRegisterQueryProcessor(u"bogus", u"TNotAProcessor");
    UnregisterStandardQueryProcessorClass(TEchoQueryProcessor::StaticClass());
    UnregisterClass(TNotAProcessor::StaticClass());
  }
  // The base set-up comes first, then the table is added to Provider. Its records are (1, "one")
  // and (2, "two"), the values the expected texts below are built from.
  void SetUp() override {
    GeneratorFixture::SetUp();
    auto& rows = Provider.Add("rows").Field("n", zkrftInteger).Field("name", zkrftText);
    rows.Row({Variant(1), Variant(u"one")}).Row({Variant(2), Variant(u"two")});
  }
};

// The prefix is registered as "echo" but written "ECHO", so its case does not matter. What follows
// the colon reaches the constructor and comes back through field q, and the provider is not asked
// at all.
TEST_F(Queries, APrefixedQueryIsServedByTheRegisteredClassWithTheRest) {
  SetRootQuery("ECHO:some text");
  Para("[{q}]");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "[some text]");
  EXPECT_TRUE(Provider.Queries.empty());
}

// An empty prefix is dropped, so ":rows" arrives as "rows". Text before a colon that holds a digit
// or a blank, as in "a1:b" and "my table:x", is not taken for a prefix, and the whole query passes
// through unchanged.
TEST_F(Queries, WhatGoesToTheProvider) {
  struct TCase {
    const char* Query;
    const char* Received;
  } cases[] = {{":rows", "rows"}, {"a1:b", "a1:b"}, {"my table:x", "my table:x"}, {"rows", "rows"}};
  for (const auto& c : cases) {
    // One document and one provider serve all the cases, so the recorded queries and the old
    // content must go before each run.
    Provider.Queries.clear();
    Data()->Clear();
    SetRootQuery(c.Query);
    Para("x");
    // The result is left unchecked because "a1:b" and "my table:x" name no table of this fixture;
    // what counts is the text the provider received.
    Run();
    ASSERT_EQ(Provider.Queries.size(), 1u) << c.Query;
    EXPECT_EQ(ToUtf8(Provider.Queries[0]), c.Received);
  }
}

// "nope" has no registration, while "bogus" leads to a class of the wrong type. Both end in the
// same single error, which carries the full query with its prefix and the document as its object.
// The run still returns true.
TEST_F(Queries, AnUnregisteredPrefixOrAClassThatIsNoProcessorGivesNoProcessor) {
  for (const char* q : {"nope:rows", "bogus:rows"}) {
    Errors.clear();
    Provider.Queries.clear();
    Data()->Clear();
    SetRootQuery(q);
    Para("x");
    EXPECT_TRUE(Run());
    EXPECT_TRUE(Provider.Queries.empty()) << q;  // no fallback to the provider
    ASSERT_EQ(Errors.size(), 1u) << q;
    EXPECT_EQ(Errors[0].Code, zkrgeNoQueryProcessor);
    EXPECT_EQ(Errors[0].Text, q);
    EXPECT_EQ(Errors[0].Object, &Doc);
  }
}

// The handler receives the query with its prefix still on. Had the registered "echo" class served
// it, {q} would show "mine"; "from the event" proves that the handler's processor was used
// instead.
TEST_F(Queries, TheEventComesFirstAndSeesThePrefix) {
  std::vector<UnicodeString> seen;
  Gen.OnCreateQueryProcessor = [&](TCustomZKReportGenerator*, const UnicodeString& Q,
                                   std::unique_ptr<TZKReportQueryProcessor>& P) {
    seen.push_back(Q);
    if (Q == u"echo:mine") P = std::make_unique<TEchoQueryProcessor>(u"from the event");
  };
  SetRootQuery("echo:mine");
  Para("[{q}]");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "[from the event]");
  EXPECT_EQ(seen, std::vector<UnicodeString>{u"echo:mine"});
}

TEST_F(Queries, TheFieldPrefixMakesTheNestedProcessorOfAField) {
  auto lines = std::make_shared<TTestTable>();
  lines->Field("item", zkrftText).Row({Variant(u"a")}).Row({Variant(u"b")});
  auto& orders = Provider.Add("orders").Field("id", zkrftInteger).Field("lines", zkrftUnknown);
  orders.Row({Variant(7), Variant::Null()});
  // The key is record 0, field 1, both counted from zero. That is the "lines" field, whose own
  // value is Null because its content is the nested table.
  orders.Nested[{0, 1}] = lines;
  SetRootQuery("orders");
  // Blanks inside an expression need its first word in single quotes.
  Para("{id}: {'=query(\"field::lines\", \"{item}}\", \", \")'}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "7: a, b");
  EXPECT_EQ(Provider.LiveProcessors, 0);  // every processor was freed, once
}

// With one level of nesting, {^:n} (one query up) and {:name} (the document's query) both reach
// "rows". For its first record the sub records give "p1one" and "q1one", joined by "+"; the second
// record gives the next paragraph in the same way.
TEST_F(Queries, FieldReferencesToEnclosingAndDocumentQueries) {
  auto& sub = Provider.Add("sub").Field("x", zkrftText);
  sub.Row({Variant(u"p")}).Row({Variant(u"q")});
  SetRootQuery("rows");
  // Inside a code the closing braces of the template are doubled.
  Para("{=query(\"sub\",\"{x}}{^:n}}{:name}}\",\"+\")}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "p1one+q1one\r\np2two+q2two");
}

// No root query is set, so the reference has nothing to resolve against. The message takes the
// place of the code in the text, the error keeps the code ":n", and the run goes on.
TEST_F(Queries, AColonFieldWithoutADocumentQueryIsAnUnknownRule) {
  Para("{:n}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "{Unknown rule \"\"}");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeFieldUnknownRule});
  EXPECT_EQ(Errors[0].Text, ":n");
}

// ---- values in query texts ------------------------------------------------------------------------

TEST_F(Queries, AValueFromDataCannotChangeWhatAQueryDoes) {
  auto& people = Provider.Add("people").Field("name", zkrftText).Field("id", zkrftInteger);
  people.Row({Variant(u"x' OR '1'='1"), Variant(5)});
  SetRootQuery("people");
  // Within the quoted word a doubled quote stands for one, so the first {name} sits between quotes
  // in the query and the second stands bare. Quotes in the value are doubled in both places, but
  // the enclosing quotes are added just for the bare one. The integer id goes in as plain 5.
  Para("{'=query(\"q where name = ''{name}}'' and id = {id}} and alias = {name}}\", \"\", \"\")'}");
  ASSERT_TRUE(Run());
  // The first query is the root "people"; the second is the one made by the expression.
  ASSERT_EQ(Provider.Queries.size(), 2u);
  EXPECT_EQ(ToUtf8(Provider.Queries[1]),
            "q where name = 'x'' OR ''1''=''1' and id = 5 and alias = 'x'' OR ''1''=''1'");
}

// The unresolved field is reported first. Its message then becomes part of the query text, and the
// second error carries that altered text, so the order of the two codes matters.
TEST_F(Queries, AnErrorTextInAQueryKeepsTheQueryFromRunning) {
  SetRootQuery("rows where x = {nosuch}");
  Para("x");
  ASSERT_TRUE(Run());
  EXPECT_TRUE(Provider.Queries.empty());
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFieldUnknownRule, zkrgeNoQueryProcessor}));
  EXPECT_EQ(Errors[1].Text, "rows where x = {Unknown rule \"\"}");
}

// ---- the root data query ------------------------------------------------------------------------------

TEST_F(Queries, TheWholeBodyRepeatsWithPageBreaksBetweenCopies) {
  SetRootQuery("rows");
  ZKReportSetPageBreaksBetweenCopies(&Doc, true, false);
  Para("No {n}");
  Para("Name {name}");
  std::vector<int> records;
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString& Q, TZKRowGenerationCustomRule* Rule,
                            TZKReportTableCellData* Cell, TZKReportGenerationSession*, int32_t RecNo,
                            TZKReportQueryProcessor* P) {
    // The root query belongs to the document, so there is neither a row rule nor a table cell to
    // pass. Record numbers start at 0.
    EXPECT_EQ(Q, u"rows");
    EXPECT_EQ(Rule, nullptr);
    EXPECT_EQ(Cell, nullptr);
    EXPECT_NE(P, nullptr);
    records.push_back(RecNo);
  };
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "No 1\r\nName one\r\nNo 2\r\nName two");
  EXPECT_EQ(records, (std::vector<int>{0, 1}));
  // Each copy has two paragraphs, so the second copy starts at item 2. The first copy gets no
  // break, which would leave an empty page in front.
  EXPECT_FALSE(Data()->GetPageBreakBefore(0));
  EXPECT_TRUE(Data()->GetPageBreakBefore(2));
}

// The markers split the document into a head, a repeated body and a tail. A marker's paragraph
// vanishes together with any text after it, and the case of its name does not matter.
TEST_F(Queries, HeaderAndFooterParagraphsMarkTheRepeatedPart) {
  SetRootQuery("rows");
  Para("Head {n}");
  Para("{$HEADER} ignored text");
  Para("Body {n}");
  Para("{$footer}");
  Para("Tail {name}");
  ASSERT_TRUE(Run());
  // Head and tail are processed after the records: they show the last one.
  EXPECT_EQ(Text(), "Head 2\r\nBody 1\r\nBody 2\r\nTail two");
}

// More adds a second item to the marker's paragraph, so the code is handled as an ordinary
// command. Nothing is split off, the whole body repeats for both records, and the unknown command
// is reported once for each copy.
TEST_F(Queries, AMarkerInsideAParagraphOfSeveralItemsIsNotAMarker) {
  SetRootQuery("rows");
  Para("{$header}");
  More("more");
  Para("Body {n}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeCommandUnknown, zkrgeCommandUnknown}));
}

// The head uses a variable rather than a field, since there is no record to read from. An empty
// result is not an error: the script at the end still runs and sets its variable.
TEST_F(Queries, WithoutRecordsTheRepeatedPartGoesAndTheRestIsProcessed) {
  Provider.Add("none").Field("n", zkrftInteger);
  SetRootQuery("none");
  SetScript(zkrsOnEnd, "set %end = 1");
  Para("Head {%v}");
  Para("{$header}");
  Para("Body {n}");
  Para("{$footer}");
  Para("Tail");
  Gen.GetVariables()->Add(u"v=x");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "Head x\r\nTail");
  EXPECT_EQ(Var("end"), u"1");
}

// The processor cannot give a count in advance, so the lack of records has to be found out during
// the run. With no header marker the repeated part starts at the top of the document and ends at
// the footer.
TEST_F(Queries, AnUnknownCountThatTurnsOutEmptyMakesNoCopy) {
  auto& none = Provider.Add("none").Field("n", zkrftInteger);
  none.UnknownCount = true;
  SetRootQuery("none");
  Para("Body {n}");
  Para("{$footer}");
  Para("Tail");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "Tail");
}

// A Null field prints as nothing, just as a missing record would, so empty fields alone must not
// cause the copy to be dropped.
TEST_F(Queries, AnUnknownCountWithARecordOfEmptyFieldsKeepsItsCopy) {
  auto& blank = Provider.Add("blank").Field("n", zkrftInteger);
  blank.Row({Variant::Null()});
  blank.UnknownCount = true;
  blank.RefuseForcedCount = true;  // the processor cannot tell: the record counts as existing
  SetRootQuery("blank");
  Para("Body[{n}]");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "Body[]");
}

// The fixture's own table is switched to an unknown count. Its two records must give the same
// copies as with a known one.
TEST_F(Queries, AnUnknownCountRepeatsUntilThereAreNoMoreRecords) {
  auto& rows = Provider.Tables[u"rows"];
  rows->UnknownCount = true;
  SetRootQuery("rows");
  Para("{name}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Text(), "one\r\ntwo");
}

// A failed execution and a thrown exception end alike: one error with the query text, no exception
// leaving Run, and no processor left alive.
TEST_F(Queries, ExecutionFailureAndExceptionsAreReported) {
  auto& broken = Provider.Add("broken").Field("n", zkrftInteger);
  broken.FailExecute = true;
  auto& throwing = Provider.Add("throwing").Field("n", zkrftInteger);
  throwing.ThrowOnExecute = true;
  for (const char* q : {"broken", "throwing"}) {
    Errors.clear();
    Data()->Clear();
    SetRootQuery(q);
    Para("x");
    EXPECT_TRUE(Run());
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors[0].Code, zkrgeQueryExecution);
    EXPECT_EQ(Errors[0].Text, q);
    EXPECT_EQ(Provider.LiveProcessors, 0);
  }
}

// Adds a recorder for progress events to the query fixture, with a way to ask for a stop at a
// chosen event.
class Progress : public Queries {
 protected:
  void SetUp() override {
    Queries::SetUp();
    Gen.OnDataQueryProgress = [this](TCustomZKReportGenerator*, TZKRowGenerationCustomRule* Rule,
                                     TZKReportTableCellData* Cell, TZKReportProgressStep Step, int32_t Level,
                                     int32_t Percent, bool& Proceed) {
      EXPECT_EQ(Rule, nullptr);
      EXPECT_EQ(Cell, nullptr);
      Events.push_back({Step, Level, Percent});
      // The event is stored before the test, so StopAt counts from 1; the default of -1 requests
      // no stop.
      if (StopAt >= 0 && static_cast<int>(Events.size()) == StopAt) Proceed = false;
    };
  }
  std::vector<TProgressRecord> Events;
  int StopAt = -1;
};

// After records 0 to 3 the percentages are 0, 25, 50 and 75. An event is sent when the figure
// changes, and it carries the old one. The first record therefore sends nothing, the next three
// send 0, 25 and 50, and the closing event delivers 75. The first two events come before any
// record.
TEST_F(Progress, AKnownCountReportsThePreviousPercentage) {
  auto& four = Provider.Add("four").Field("n", zkrftInteger);
  for (int i = 0; i < 4; ++i) four.Row({Variant(i)});
  SetRootQuery("four");
  Para("{n}");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Events, (std::vector<TProgressRecord>{{zkrpsExecutingQuery, 1, 0},
                                                  {zkrpsApplying, 1, 0},
                                                  {zkrpsApplying, 1, 0},
                                                  {zkrpsApplying, 1, 25},
                                                  {zkrpsApplying, 1, 50},
                                                  {zkrpsFinished, 1, 75}}));
}

// A percentage of -1 stands for an unknown total. After the opening applying event, 2500 records
// bring just two more, so events are spaced out rather than sent for each record.
TEST_F(Progress, AnUnknownCountCountsDown) {
  auto& many = Provider.Add("many").Field("n", zkrftInteger);
  for (int i = 0; i < 2500; ++i) many.Row({Variant(i)});
  many.UnknownCount = true;
  SetRootQuery("many");
  Para("x");
  ASSERT_TRUE(Run());
  EXPECT_EQ(Events, (std::vector<TProgressRecord>{{zkrpsExecutingQuery, 1, 0},
                                                  {zkrpsApplying, 1, -1},
                                                  {zkrpsApplying, 1, -1},
                                                  {zkrpsApplying, 1, -1},
                                                  {zkrpsFinished, 1, 0}}));
  // The sparse events do not mean skipped records: each record made its paragraph.
  EXPECT_EQ(Data()->GetItemCount(), 2500);
}

// Events 1 and 2 precede the records and the first record sends none, so event 3 follows the
// second record and event 4 the third. The fourth record is not processed, yet the closing event
// is still sent.
TEST_F(Progress, AStopRequestEndsTheLoopAndTheRun) {
  auto& four = Provider.Add("four").Field("n", zkrftInteger);
  for (int i = 0; i < 4; ++i) four.Row({Variant(i)});
  SetRootQuery("four");
  SetScript(zkrsOnEnd, "set %end = 1");
  Para("{n}");
  StopAt = 4;  // the applying event after the third record
  EXPECT_FALSE(Run());
  EXPECT_EQ(Text(), "0\r\n1\r\n2");
  EXPECT_EQ(Events.back().Step, zkrpsFinished);
  EXPECT_EQ(Var("end"), u"");  // the on-end script does not run
}

// The variables last and countdown are passed in by the caller and carry the state from call to
// call. For n = 0 the percentage equals last and nothing is sent; n = 1 sends 0 and stores 25, n =
// 2 sends 25 and stores 50, n = 3 sends 50 and stores 75. The level 3 is passed through as given.
TEST_F(Progress, StepItAppliesTheRuleAsOneOperation) {
  int32_t last = 0, countdown = 0;
  for (int64_t n = 0; n < 4; ++n) Gen.StepIt(nullptr, nullptr, 3, last, countdown, n, 4, true);
  EXPECT_EQ(Events, (std::vector<TProgressRecord>{{zkrpsApplying, 3, 0}, {zkrpsApplying, 3, 25}, {zkrpsApplying, 3, 50}}));
  EXPECT_EQ(last, 75);
}

}  // namespace
