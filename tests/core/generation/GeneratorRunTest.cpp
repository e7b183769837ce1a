// The generator component: texts, variables, properties and their storage,
// Execute in the caller's thread and in a worker thread, the completion
// event, refusing a second run, destruction (waiting, and from inside the
// run's own events), exceptions, and the document settings a run changes.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "GeneratorTestUtil.h"
#include "rtl/PropertyStream.h"
#include "rtl/Thread.h"
#include "scrivane/TableItem.h"

using namespace zk;
using namespace zktest;

namespace {

// ---- texts ----------------------------------------------------------------------------

TEST(GeneratorTexts, DefaultsAreTheBuiltInTexts) {
  TZKReportGeneratorTexts t;
  // Pairs each of the twelve text items with the wording a fresh object must give. The loop checks
  // each pair three ways: through the object, through the static lookup of initial texts, and
  // through StoreText, which must say that an unchanged text need not be stored.
  const std::pair<TZKReportGeneratorTextItem, const char16_t*> expected[] = {
      {zkrgtiUnknownVariable, u"Unknown variable \"%s\""},
      {zkrgtiInvalidVariableValue, u"Invalid value in variable \"%s\""},
      {zkrgtiUnknownTableGenerationRule, u"Unknown rule \"%s\""},
      {zkrgtiUnknownField, u"Unknown field \"%s\""},
      {zkrgtiInvalidFieldValue, u"Invalid or unsupported value in field \"%s\""},
      {zkrgtiUnsupportedFieldType, u"Type of field \"%s\" is not supported"},
      {zkrgtiTypeOrFormatError, u"Wrong type or format in %s"},
      {zkrgtiErrorInExpression, u"Error in expression"},
      {zkrgtiZKF, u"zkf"},
      {zkrgtiTrue, u"true"},
      {zkrgtiFalse, u"false"},
      {zkrgtiInvalidFunctionResult, u"\u2013"},
  };
  for (const auto& [item, text] : expected) {
    EXPECT_EQ(t.GetText(item), text);
    EXPECT_EQ(TZKReportGeneratorTexts::GetInitialText(item), text);
    EXPECT_FALSE(t.StoreText(item));
  }
}

// Two texts are changed in the source and both must arrive in the target. A source of another
// class is refused with an EConvertError, so a wrong assignment cannot pass unnoticed.
TEST(GeneratorTexts, AssignCopiesAllTwelveAndRefusesOtherClasses) {
  TZKReportGeneratorTexts a, b;
  a.SetText(zkrgtiTrue, u"yes!");
  a.SetText(zkrgtiUnknownField, u"no %s here");
  b.Assign(&a);
  EXPECT_EQ(b.GetText(zkrgtiTrue), u"yes!");
  EXPECT_EQ(b.GetText(zkrgtiUnknownField), u"no %s here");
  TStringList other;
  EXPECT_THROW(b.Assign(&other), EConvertError);
}

// Storage is checked at two levels: the raw bytes show which property names were written and in
// what order, then a reader shows that the values come back.
TEST(GeneratorTexts, OnlyChangedTextsAreStoredAndErrorInExpressionComesLast) {
  TZKReportGeneratorTexts t;
  TMemoryStream empty;
  {
    // The writer lives in its own block, so it is finished and destroyed before the size of the
    // stream is looked at.
    TWriter w(empty);
    w.WriteProperties(&t);
  }
  EXPECT_EQ(empty.GetSize(), 1);  // only the end of the block
  t.SetText(zkrgtiErrorInExpression, u"bad expression");
  t.SetText(zkrgtiFalse, u"no");
  TMemoryStream stream;
  {
    TWriter w(stream);
    w.WriteProperties(&t);
  }
  const TBytes bytes = stream.ReadAllBytes();
  // Property names stand in the stream as plain characters, so a substring search tells whether a
  // property was written and where.
  const std::string raw(bytes.begin(), bytes.end());
  // Both names must be found before their positions are compared. A missing name gives npos, the
  // largest size_t, and a missing ErrorInExpression would then satisfy the EXPECT_LT below.
  ASSERT_NE(raw.find("FalseText"), std::string::npos);
  ASSERT_NE(raw.find("ErrorInExpression"), std::string::npos);
  EXPECT_LT(raw.find("FalseText"), raw.find("ErrorInExpression"));
  EXPECT_EQ(raw.find("TrueText"), std::string::npos);
  TZKReportGeneratorTexts back;
  // Writing left the position at the end of the data, so the stream is rewound before the reader
  // starts.
  stream.SetPosition(0);
  TReader r(stream);
  r.ReadProperties(&back);
  EXPECT_EQ(back.GetText(zkrgtiErrorInExpression), u"bad expression");
  EXPECT_EQ(back.GetText(zkrgtiFalse), u"no");
  // The true text was left at its default and not written, so the reading object must keep its own
  // initial value for it.
  EXPECT_EQ(back.GetText(zkrgtiTrue), u"true");
}

TEST(GeneratorComponent, DefaultsAndStorageRoundTrip) {
  TTestGenerator g;
  EXPECT_EQ(g.GetErrorColor(), 0xFFFF0000u);
  EXPECT_TRUE(g.GetSynchronizedEvents().Contains(zkrgeOnError));
  EXPECT_TRUE(g.GetSynchronizedEvents().Contains(zkrgeOnDataQueryProgress));
  EXPECT_FALSE(g.GetGenerating());
  g.SetErrorColor(0xFF0000FF);
  // The new set drops OnDataQueryProgress, which the default set holds. As the second generator
  // starts with both events, its set after loading shows that the stored set replaces the default
  // one instead of being added to it.
  g.SetSynchronizedEvents({zkrgeOnError});
  g.GetTexts()->SetText(zkrgtiZKF, u"native");
  g.GetVariables()->Add(u"a=1");
  // The value holds a space, so the round trip also shows that a line is kept whole and not split
  // into words.
  g.GetVariables()->Add(u"b=two words");
  TMemoryStream stream;
  {
    TWriter w(stream);
    w.WriteProperties(&g);
  }
  stream.SetPosition(0);
  TTestGenerator back;
  TReader r(stream);
  r.ReadProperties(&back);
  EXPECT_EQ(back.GetErrorColor(), 0xFF0000FFu);
  EXPECT_TRUE(back.GetSynchronizedEvents().Contains(zkrgeOnError));
  EXPECT_FALSE(back.GetSynchronizedEvents().Contains(zkrgeOnDataQueryProgress));
  EXPECT_EQ(back.GetTexts()->GetText(zkrgtiZKF), u"native");
  // GetText closes each line with CR LF, the last one too, which is why the expected text ends
  // with a line break.
  EXPECT_EQ(back.GetVariables()->GetText(), u"a=1\r\nb=two words\r\n");
}

TEST(GeneratorComponent, AChangedZKFTextIsASecondKeywordForTheNativeFormat) {
  TZKReportFieldType type = zkrftUnknown;
  TZKReportCustomFieldObject* fo = nullptr;
  // The keyword is given in capitals and the changed text in small letters: the comparison ignores
  // case.
  EXPECT_TRUE(TCustomZKReportGenerator::GetFieldTypeByName(u"NATIVE", u"native", type, fo));
  EXPECT_EQ(type, zkrftZKF);
  // The built-in word keeps working after the text was changed, so templates written with it do
  // not depend on the language of the texts.
  EXPECT_TRUE(TCustomZKReportGenerator::GetFieldTypeByName(u"zkf", u"native", type, fo));
  EXPECT_EQ(type, zkrftZKF);
  EXPECT_FALSE(TCustomZKReportGenerator::GetFieldTypeByName(u"nosuchword", u"native", type, fo));
}

TEST(GeneratorComponent, FreeingTheDataProviderClearsTheReference) {
  TTestGenerator g;
  // The provider is held by a pointer so that it can be destroyed while the generator still lives.
  // The generator has to drop its reference at that moment, or GetDataProvider would return a
  // dangling pointer.
  auto provider = std::make_unique<TTestDataProvider>();
  g.SetDataProvider(provider.get());
  EXPECT_EQ(g.GetDataProvider(), provider.get());
  provider.reset();
  EXPECT_EQ(g.GetDataProvider(), nullptr);
}

TEST(GeneratorComponent, SetVariablesCopiesLinesAndNeverSharesOwnedObjects) {
  // Declared first and so destroyed last: by then both string lists are gone, and the generator's
  // list is the one left to free the shared object.
  TTestGenerator g;
  g.GetVariables()->Add(u"old=1");
  TStringList plain;
  // This list owns its objects, while "plain" merely refers to them. Both hold the same object, so
  // a difference in what SetVariables copies comes from the ownership of the source list.
  TStringList owner(true);
  auto* obj = new TStringList();  // owned by "owner"
  plain.AddObject(u"x=1", obj);
  owner.AddObject(u"y=2", obj);
  // From an owning list the line is copied and the object is left out. Copying the pointer too
  // would give the object two owners, and it would be freed twice.
  g.SetVariables(&owner);
  EXPECT_EQ(g.GetVariables()->GetText(), u"y=2\r\n");
  EXPECT_EQ(g.GetVariables()->GetObjects(0), nullptr);  // the owning list keeps its object
  // The second call replaces the earlier line instead of adding to it, so index 0 is now the line
  // x=1, and its object has come along because the source does not own it.
  g.SetVariables(&plain);
  EXPECT_EQ(g.GetVariables()->GetObjects(0), obj);
  // The generator owns it now; the other lists forget it before they go.
  plain.SetObjects(0, nullptr);
  // Ownership is switched off before the slot is cleared, so neither the clearing nor the
  // destructor of this list can free the object the generator now holds.
  owner.SetOwnsObjects(false);
  owner.SetObjects(0, nullptr);
}

// ---- running in the caller's thread ----------------------------------------------------------------

class GeneratorRun : public GeneratorFixture {};

TEST_F(GeneratorRun, ANonThreadedRunFiresOnGeneratedBeforeExecuteReturns) {
  Para("x");
  int fired = 0;
  bool sawGenerating = false;
  // Starts as true, so that the false expected at the end can come only from the refused call
  // inside the handler.
  bool secondExecute = true;
  Gen.OnGenerated = [&](TObject* Sender, bool Res) {
    ++fired;
    EXPECT_EQ(Sender, &Gen);
    EXPECT_TRUE(Res);
    // The completion event is still part of the run: GetGenerating says true in it, and an Execute
    // made from it is refused. A host that wants to start another run has to wait until Execute
    // has returned.
    sawGenerating = Gen.GetGenerating();
    secondExecute = Gen.Execute(&Doc, false);
  };
  EXPECT_TRUE(Run());
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(sawGenerating);
  EXPECT_FALSE(secondExecute);  // refused: still generating, and nothing fired
  EXPECT_FALSE(Gen.GetGenerating());
}

TEST_F(GeneratorRun, ASecondExecuteDuringARunIsRefusedWithoutEvents) {
  Para("{nofield}");
  // Starts with the opposite of the expected result, so the check also fails when the error
  // handler is not called at all.
  bool inner = true;
  int generated = 0;
  Gen.OnGenerated = [&](TObject*, bool) { ++generated; };
  Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    inner = Gen.Execute(&Doc, false);
  };
  EXPECT_TRUE(Run());
  EXPECT_FALSE(inner);
  // One completion event belongs to the outer run. The refused Execute in the error handler must
  // not add a second one.
  EXPECT_EQ(generated, 1);
}

TEST_F(GeneratorRun, WithoutAnErrorHandlerEveryErrorProceeds) {
  Gen.OnError = nullptr;
  Para("{a} {b} {%c}");
  EXPECT_TRUE(Run());
  // Outside a data query a plain field code has no rule to take its value from, so {a} and {b} are
  // reported with an empty rule name, while {%c} is looked up as a variable and reported by its
  // name. The error text replaces the code in the document.
  EXPECT_EQ(Text(), "{Unknown rule \"\"} {Unknown rule \"\"} {Unknown variable \"c\"}");
}

TEST_F(GeneratorRun, AHandlerThatClearsProceedEndsTheRunAtOnce) {
  // Two failing codes stand in the paragraph, so a run that went on after the first stop would
  // record two errors and replace {%b} as well.
  StopOnError = true;
  Para("{%a} {%b}");
  bool result = true;
  Gen.OnGenerated = [&](TObject*, bool Res) { result = Res; };
  EXPECT_FALSE(Run());
  EXPECT_FALSE(result);
  EXPECT_EQ(Errors.size(), 1u);
  // What was done stays; the second code was never reached.
  EXPECT_EQ(Text(), "{Unknown variable \"a\"} {%b}");
}

// The document settings are read at three moments: set before the run, captured inside the handler
// while the run is under way, and checked again afterwards. The exception leaves the run half way,
// so the restoring must not depend on the run reaching its normal end.
TEST_F(GeneratorRun, AnExceptionIsReportedAsAnInternalErrorAndRestoresTheDocument) {
  TZKEditZKData* edit = nullptr;
  TCustomScrivaneEdit editor;
  edit = editor.GetEditZKData();
  editor.SetUndoLimit(50);
  edit->AddNLW(u"text", 0, 0);
  // The document needs a root query so that the run asks for a query processor, which is where the
  // handler below throws. The query text itself does not matter.
  ZKReportSetRootDataQuery(&editor, u"anything", false);
  TZKFOptions options = editor.GetRootProperties()->GetZKFOptions();
  // The four options are switched on first. If one were off from the start, finding it off during
  // the run would prove nothing, and neither would the check that it comes back.
  options.Include(zkfoSaveStyles).Include(zkfoSaveLayout).Include(zkfoLoadLayout).Include(zkfoSaveDocProperties);
  editor.GetRootProperties()->SetZKFOptions(options);
  TZKFOptions during;
  int undoDuring = 0;
  Gen.OnCreateQueryProcessor = [&](TCustomZKReportGenerator*, const UnicodeString&,
                                   std::unique_ptr<TZKReportQueryProcessor>&) {
    // The handler is the place where the test can see the settings in the middle of a run, so it
    // copies them before it throws.
    during = editor.GetRootProperties()->GetZKFOptions();
    undoDuring = editor.GetUndoLimit();
    throw EConvertError(u"broken handler");
  };
  bool result = true;
  UnicodeString className;
  Gen.OnGenerated = [&](TObject*, bool Res) { result = Res; };
  Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject* Obj,
                    bool&) {
    Errors.push_back({Code, ToUtf8(Text), Obj});
    // The related object lives only during the call.
    if (auto* info = ObjectAs<TZKReportExceptionInfo>(Obj)) className = info->GetExceptionClassName();
  };
  EXPECT_FALSE(Gen.Execute(&editor, false));
  EXPECT_FALSE(result);
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrgeInternalError);
  EXPECT_EQ(Errors[0].Text, "broken handler");
  EXPECT_EQ(className, u"EConvertError");
  for (TZKFOption o : {zkfoSaveStyles, zkfoSaveLayout, zkfoLoadLayout, zkfoSaveDocProperties}) {
    EXPECT_FALSE(during.Contains(o));
    EXPECT_TRUE(editor.GetRootProperties()->GetZKFOptions().Contains(o));
  }
  EXPECT_TRUE(during.Contains(zkfoLoadStyles));  // only the four are switched off
  // While the run works the undo limit reads -1, and the 50 set above must be back afterwards. The
  // run also leaves nothing in the undo list.
  EXPECT_EQ(undoDuring, -1);
  EXPECT_EQ(editor.GetUndoLimit(), 50);
  EXPECT_FALSE(editor.CanUndo());
}

// A stop asked for by the progress handler of a data query that query() runs
// ends the run there, at whichever of that query's steps it comes.
TEST_F(GeneratorRun, AStopFromTheProgressOfAQueryFunctionEndsTheRunWithoutErrors) {
  auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
  for (int i = 1; i <= 3; ++i) rows.Row({Variant(i)});
  // Each pass stops one step later than the pass before, from the first progress event up to the
  // fourth, so the stop is tried both before and after the query has begun to deliver.
  for (int stopAt = 1; stopAt <= 4; ++stopAt) {
    // The previous pass changed the document, so each pass starts from a cleared one with a fresh
    // copy of the template.
    Data()->Clear();
    Errors.clear();
    // After the query() call come a malformed expression and an unknown variable. Either would
    // report an error if the walk went on, so an empty error list and their untouched source text
    // show together that the run ended inside the first expression.
    Para("a {=query(\"rows\",\"{n}}\",\",\")} b {=1+} {%x}");
    std::vector<TZKReportProgressStep> steps;
    Gen.OnDataQueryProgress = [&](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                  TZKReportProgressStep Step, int32_t, int32_t, bool& Proceed) {
      steps.push_back(Step);
      // The step is stored before it is counted, so stopAt counts from 1: with stopAt 2 the second
      // event is the one that clears Proceed.
      if (static_cast<int>(steps.size()) == stopAt) Proceed = false;
    };
    EXPECT_FALSE(Run()) << stopAt;
    // Equality also proves that no progress event follows the stop, since a later one would make
    // the list longer.
    EXPECT_EQ(steps.size(), static_cast<size_t>(stopAt)) << stopAt;
    EXPECT_TRUE(Errors.empty()) << stopAt;
    const std::string text = Text();
    EXPECT_EQ(text.find("{Error in expression}"), std::string::npos) << stopAt << ": " << text;
    EXPECT_NE(text.find("{=1+} {%x}"), std::string::npos) << stopAt << ": " << text;
  }
}

TEST_F(GeneratorRun, DataThatIsNotTheRootDataRunsScriptsAndTheWalk) {
  // The document has a root query and a provider that could serve it, so the empty query list at
  // the end shows that the query was left out on purpose and not for lack of data.
  SetRootQuery("customers");
  Provider.Add("customers").Field("n", zkrftText).Row({Variant(u"A")});
  // The start script sets the variable that the cell prints and the end script sets one that is
  // read after the run. The first shows that the script ran before the walk of the cell, the
  // second that the end script ran too.
  SetScript(zkrsOnStart, "set %s = \"start\"");
  SetScript(zkrsOnEnd, "set %e = \"end\"");
  auto table = TZKTableItemInfo::CreateEx(1, 1, Data());
  // AddItem takes over the table, so a plain pointer is kept for reaching the cell later.
  TZKTableItemInfo* t = table.get();
  Data()->AddItem(u"", std::move(table));
  t->GetCells(0, 0)->SetItemTextW(0, u"cell {%s}");
  // A cell is not root data: no document query, but the document's scripts
  // around the walk of the cell.
  EXPECT_TRUE(Gen.Execute(t->GetCells(0, 0), false));
  EXPECT_EQ(ToUtf8(t->GetCells(0, 0)->GetItemTextW(0)), "cell start");
  EXPECT_EQ(Var("e"), u"end");
  EXPECT_TRUE(Provider.Queries.empty());
}

// ---- destruction from inside a run ------------------------------------------------------------------

TEST(GeneratorLifetime, FreeingTheGeneratorInsideOnGeneratedDoesNotHang) {
  TCustomScrivane doc;
  doc.GetZKData()->AddNLW(u"x", 0, 0);
  // Held by a unique_ptr so that the handler can destroy the generator from inside its own event.
  auto g = std::make_unique<TTestGenerator>();
  int fired = 0;
  g->OnGenerated = [&](TObject*, bool) {
    ++fired;
    g.reset();
  };
  // The handler sets g to null in the middle of the call, so Execute is called through a plain
  // pointer. That pointer is dangling once Execute has returned and must not be used again.
  TTestGenerator* raw = g.get();
  // The run was complete when the generator was freed, so the result is still true. Execute has to
  // deliver it after the object is gone, without reading its fields.
  EXPECT_TRUE(raw->Execute(&doc, false));
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(g, nullptr);
}

TEST(GeneratorLifetime, FreeingTheGeneratorFromAHandlerOfANonThreadedRunEndsTheRun) {
  TCustomScrivane doc;
  // The second code would raise a second error, so the count of one shows that the run did not go
  // on after the generator was freed.
  doc.GetZKData()->AddNLW(u"{%a} {%b}", 0, 0);
  auto g = std::make_unique<TTestGenerator>();
  int errors = 0;
  bool generated = false;
  g->OnGenerated = [&](TObject*, bool) { generated = true; };
  g->OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    ++errors;
    g.reset();
  };
  TTestGenerator* raw = g.get();
  // Freed before its end, the run counts as failed, and no completion event is fired. Compare the
  // test above, where the generator goes in OnGenerated itself and the result stays true.
  EXPECT_FALSE(raw->Execute(&doc, false));
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(generated);
  EXPECT_EQ(g, nullptr);
}

// ---- threads -----------------------------------------------------------------------------------------

class ThreadedRun : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    // Makes the test's own thread the main thread, that is the one whose CheckSynchronize calls
    // execute what the workers hand over.
    SetMainThread();
  }
  // Lets the workers of this test end: their last call (the termination
  // handler) waits for the main thread.
  void TearDown() override {
    // Goes on as long as calls are still arriving and ends with the first wait of 50 ms in which
    // nothing was run.
    while (CheckSynchronize(50)) {
    }
  }
  // Runs the main loop until Done or a timeout.
  template <class P>
  bool Loop(P Done, int TimeoutMs = 10000) {
    // The steady clock does not jump when the system time is set, so the limit holds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(TimeoutMs);
    while (!Done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      // Runs the calls that workers have queued for this thread, waiting up to 10 ms for one. A
      // loop that merely slept would leave a worker blocked in a synchronized event and end in the
      // timeout.
      CheckSynchronize(10);
    }
    return true;
  }
};

TEST_F(ThreadedRun, ExecuteReturnsAtOnceAndEventsReachTheMainThread) {
  SetRootQuery("rows");
  auto& rows = Provider.Add("rows").Field("n", zkrftInteger);
  for (int i = 1; i <= 4; ++i) rows.Row({Variant(i)});
  Para("n={n} {missing}");
  const std::thread::id mainId = std::this_thread::get_id();
  // Each handler notes whether it ran in the main thread, one entry per call, so the sizes give
  // the number of calls as well. recordInMain is filled by the worker and read after the
  // completion event, when the worker no longer adds to it.
  std::vector<bool> errorInMain, progressInMain, recordInMain;
  bool done = false, result = false, generatedInMain = false;
  Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    errorInMain.push_back(std::this_thread::get_id() == mainId);
  };
  Gen.OnDataQueryProgress = [&](TCustomZKReportGenerator*, TZKRowGenerationCustomRule*, TZKReportTableCellData*,
                                TZKReportProgressStep, int32_t, int32_t, bool&) {
    progressInMain.push_back(std::this_thread::get_id() == mainId);
  };
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                            TZKReportTableCellData*, TZKReportGenerationSession*, int32_t, TZKReportQueryProcessor*) {
    recordInMain.push_back(std::this_thread::get_id() == mainId);
  };
  Gen.OnGenerated = [&](TObject*, bool Res) {
    generatedInMain = std::this_thread::get_id() == mainId;
    result = Res;
    done = true;
  };
  ASSERT_TRUE(Gen.Execute(&Doc, true));
  // This holds however fast the worker is: the completion event needs the main thread, and that
  // has not run any queued call yet.
  EXPECT_TRUE(Gen.GetGenerating());
  ASSERT_TRUE(Loop([&] { return done; }));
  EXPECT_TRUE(result);
  EXPECT_TRUE(generatedInMain);
  EXPECT_FALSE(Gen.GetGenerating());
  // Four records with one unknown field each make four errors, and they also make the four
  // repeated paragraphs checked at the end.
  ASSERT_EQ(errorInMain.size(), 4u);
  for (bool b : errorInMain) EXPECT_TRUE(b);
  ASSERT_FALSE(progressInMain.empty());
  for (bool b : progressInMain) EXPECT_TRUE(b);
  ASSERT_EQ(recordInMain.size(), 4u);
  for (bool b : recordInMain) EXPECT_FALSE(b);  // the other events run in the worker
  EXPECT_EQ(Text(), "n=1 {Unknown field \"missing\"}\r\nn=2 {Unknown field \"missing\"}\r\n"
                    "n=3 {Unknown field \"missing\"}\r\nn=4 {Unknown field \"missing\"}");
}

TEST_F(ThreadedRun, UnlistedEventsAreCalledInTheWorkerAndStopRequestsStillWork) {
  // With an empty set OnError is no longer handed to the main thread. The completion event still
  // is, so Loop can wait for the flag it sets.
  Gen.SetSynchronizedEvents({});
  Para("{%a} {%b}");
  StopOnError = true;
  const std::thread::id mainId = std::this_thread::get_id();
  bool inWorker = false, done = false, result = true;
  Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*,
                    bool& Proceed) {
    inWorker = std::this_thread::get_id() != mainId;
    Proceed = false;
  };
  Gen.OnGenerated = [&](TObject*, bool Res) {
    result = Res;
    done = true;
  };
  ASSERT_TRUE(Gen.Execute(&Doc, true));
  ASSERT_TRUE(Loop([&] { return done; }));
  EXPECT_TRUE(inWorker);
  EXPECT_FALSE(result);  // a threaded Execute said true; the failure arrives here
  EXPECT_EQ(Text(), "{Unknown variable \"a\"} {%b}");
}

// The fixture has declared this thread the main thread and OnError is in the default set of
// synchronized events. Nothing runs the queue while Run is busy here, so a queued call would block
// for good; the handler has to be called directly.
TEST_F(ThreadedRun, ANonThreadedRunCallsListedEventsDirectly) {
  Para("{%a}");
  const std::thread::id self = std::this_thread::get_id();
  bool sameThread = false;
  Gen.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    sameThread = std::this_thread::get_id() == self;
  };
  EXPECT_TRUE(Run());
  EXPECT_TRUE(sameThread);
}

TEST_F(ThreadedRun, DestroyingAGeneratorWaitsForItsRun) {
  Para("{%a}");
  auto g = std::make_unique<TTestGenerator>();
  // The worker sets the first flag and a helper thread the second while other threads poll them,
  // so both are atomic.
  std::atomic<bool> started{false}, release{false};
  bool generated = false;
  // The handler below blocks. Called in the worker it holds up the run alone, and the main thread
  // stays free to destroy the generator.
  g->SetSynchronizedEvents({});
  g->OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  g->OnGenerated = [&](TObject*, bool) { generated = true; };
  ASSERT_TRUE(g->Execute(&Doc, true));
  while (!started) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The release has to come from a third thread, because the main thread will be inside the
  // destructor by then. The delay of 50 ms gives the destructor time to start waiting before the
  // handler is let go.
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release = true;
  });
  g.reset();  // waits, running the main-thread calls, until OnGenerated has run
  releaser.join();
  EXPECT_TRUE(generated);
}

TEST_F(ThreadedRun, FreeingTheGeneratorInsideASynchronizedHandlerEndsTheRun) {
  Para("{%a} {%b}");
  // The settings are kept for comparison. Two options that a run switches off are on here, so a
  // document that was not restored would differ from this copy.
  TZKFOptions options = Data()->GetRootProperties()->GetZKFOptions();
  options.Include(zkfoSaveStyles).Include(zkfoSaveDocProperties);
  Data()->GetRootProperties()->SetZKFOptions(options);
  auto g = std::make_unique<TTestGenerator>();
  g->SetDataProvider(&Provider);
  int errors = 0;
  bool generated = false;
  // Both flags start with the value that would fail, so a handler that does not get as far as the
  // checks is noticed.
  bool lockedAfter = true, optionsAfter = false;
  g->OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    ++errors;
    g.reset();
    // The worker has left the run: the document is the host's again.
    lockedAfter = Data()->GetFlags().Contains(zkdfMarkersLocked);
    optionsAfter = Data()->GetRootProperties()->GetZKFOptions() == options;
  };
  g->OnGenerated = [&](TObject*, bool) { generated = true; };
  ASSERT_TRUE(g->Execute(&Doc, true));
  // The handler runs inside CheckSynchronize on this same thread, so g is read without a race, and
  // when the loop sees it as null the handler has finished.
  ASSERT_TRUE(Loop([&] { return g == nullptr; }));
  EXPECT_FALSE(lockedAfter);
  EXPECT_TRUE(optionsAfter);
  EXPECT_EQ(errors, 1);
  EXPECT_FALSE(generated);
}

TEST_F(ThreadedRun, TheHostMayFreeTheDocumentAndProviderRightAfterFreeingTheGeneratorInAHandler) {
  auto doc = std::make_unique<TCustomScrivane>();
  auto provider = std::make_unique<TTestDataProvider>();
  provider->Add("rows").Field("n", zkrftInteger).Row({Variant(1)}).Row({Variant(2)});
  ZKReportSetRootDataQuery(doc.get(), u"rows", false);
  // The failing code stands between two field codes, so the handler interrupts the run in the
  // middle of a record, with the query processor still open.
  doc->GetZKData()->AddNLW(u"{n} {%a} {n}", 0, 0);
  auto g = std::make_unique<TTestGenerator>();
  g->SetDataProvider(provider.get());
  int errors = 0;
  g->OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    ++errors;
    g.reset();
    // This must hold before the provider is freed in the next statement: a processor that outlived
    // the destructor would be left with a provider that is gone.
    EXPECT_EQ(provider->LiveProcessors, 0);  // the run's processors are gone with it
    provider.reset();
    doc.reset();
  };
  ASSERT_TRUE(g->Execute(doc.get(), true));
  // The document is the last thing the handler frees, so waiting for it means that the whole
  // handler has run.
  ASSERT_TRUE(Loop([&] { return doc == nullptr; }));
  EXPECT_EQ(errors, 1);
}

TEST_F(ThreadedRun, DestroyingAGeneratorDuringARunStopsItAndFiresNoMoreOfItsEvents) {
  std::string codes;
  // Forty failing codes leave plenty of work after the first error, so the destructor meets a run
  // that is still going on.
  for (int i = 0; i < 40; ++i) codes += "{%a} ";
  Para(codes.c_str());
  auto g = std::make_unique<TTestGenerator>();
  int errors = 0, generated = 0;
  bool result = true;
  g->OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError, const UnicodeString&, TObject*, bool&) {
    ++errors;
  };
  g->OnGenerated = [&](TObject*, bool Res) {
    ++generated;
    result = Res;
  };
  ASSERT_TRUE(g->Execute(&Doc, true));
  ASSERT_TRUE(Loop([&] { return errors > 0; }));
  // One pass of the loop may run more than one handler, so the count is taken here instead of
  // being assumed to be 1.
  const int before = errors;
  g.reset();  // the run stops at its next step; the call it may wait for is not run
  EXPECT_EQ(errors, before);
  // Destroyed from outside its handlers, the generator still reports the end of the run, once and
  // with false. When it is freed inside an error handler this event is left out.
  EXPECT_EQ(generated, 1);
  EXPECT_FALSE(result);
  // The rest of the template stays as it was.
  EXPECT_NE(Text().find("{%a} {%a}"), std::string::npos);
}

TEST_F(ThreadedRun, ADataProviderInUseByARunInAnotherThreadIsRefused) {
  SetRootQuery("rows");
  Provider.Add("rows").Field("n", zkrftInteger).Row({Variant(1)}).Row({Variant(2)});
  Para("n={n}");
  std::atomic<bool> firstStarted{false}, release{false};
  int firstDone = 0;
  bool firstResult = false;
  Gen.OnError = nullptr;
  // This event is not in the default set of synchronized events, so it holds the worker inside its
  // first record, with the provider in use, while the main thread can start the second generator.
  Gen.OnProcessRecord = [&](TCustomZKReportGenerator*, const UnicodeString&, TZKRowGenerationCustomRule*,
                            TZKReportTableCellData*, TZKReportGenerationSession*, int32_t, TZKReportQueryProcessor*) {
    firstStarted = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  Gen.OnGenerated = [&](TObject*, bool Res) {
    ++firstDone;
    firstResult = Res;
  };
  ASSERT_TRUE(Gen.Execute(&Doc, true));
  // The main loop is run while waiting, because a synchronized event before the first record would
  // need this thread to let the worker get that far.
  ASSERT_TRUE(Loop([&] { return firstStarted.load(); }));

  TCustomScrivane other;
  ZKReportSetRootDataQuery(&other, u"rows", false);
  other.GetZKData()->AddNLW(u"m={n}", 0, 0);
  TTestGenerator second;
  second.SetDataProvider(&Provider);
  std::vector<TErrorRecord> refused;
  int secondDone = 0;
  bool secondResult = true;
  second.OnError = [&](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text, TObject*,
                       bool&) { refused.push_back({Code, ToUtf8(Text), nullptr}); };
  second.OnGenerated = [&](TObject*, bool Res) {
    ++secondDone;
    secondResult = Res;
  };
  ASSERT_TRUE(second.Execute(&other, true));
  ASSERT_TRUE(Loop([&] { return secondDone > 0; }));
  EXPECT_FALSE(secondResult);
  ASSERT_EQ(refused.size(), 1u);
  // Execute has already returned true for the second run, so the refusal arrives as an error event
  // followed by a completion event with false.
  EXPECT_EQ(refused[0].Code, zkrgeInternalError);
  EXPECT_EQ(refused[0].Text, "The data provider is in use by another generation");
  EXPECT_EQ(ToUtf8(other.GetZKData()->GetAllText()), "m={n}");  // nothing was touched

  release = true;
  ASSERT_TRUE(Loop([&] { return firstDone > 0; }));
  EXPECT_TRUE(firstResult);
  EXPECT_EQ(Text(), "n=1\r\nn=2");
  // Once the first run is over the provider serves the second generator.
  refused.clear();
  ASSERT_TRUE(second.Execute(&other, true));
  // The counter already stands at 1 from the refused run, so the second completion is the one that
  // raises it above 1.
  ASSERT_TRUE(Loop([&] { return secondDone > 1; }));
  EXPECT_TRUE(secondResult);
  EXPECT_TRUE(refused.empty());
  EXPECT_EQ(ToUtf8(other.GetZKData()->GetAllText()), "m=1\r\nm=2");
}

TEST_F(ThreadedRun, FreeingTheGeneratorInsideOnGeneratedAfterAThreadedRun) {
  Para("x");
  auto g = std::make_unique<TTestGenerator>();
  int fired = 0;
  g->OnGenerated = [&](TObject*, bool) {
    ++fired;
    g.reset();
  };
  ASSERT_TRUE(g->Execute(&Doc, true));
  // After the handler has freed the generator, the loop sees the null pointer. TearDown then runs
  // what the worker still has to hand over, so the thread can end.
  ASSERT_TRUE(Loop([&] { return g == nullptr; }));
  EXPECT_EQ(fired, 1);
}

}  // namespace
