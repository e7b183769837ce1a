/*
 * Checks the report settings a document carries among its document objects: reading and changing
 * them, storing them, and undoing changes. The tests mostly go through the ZKReportGet and
 * ZKReportSet functions, which look up the settings object in the control, and turn to the object
 * itself where it matters whether a script list exists. GetScriptNoCreate answers that question,
 * because a read through GetScript creates the list it is asked for. The storage tests compare or
 * feed raw property bytes, and the undo tests count the records of an editor before and after a
 * change and then step with Undo and Redo.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "generation/fmxZKReportDocObject.h"
#include "rtl/ClassRegistry.h"
#include "rtl/Exceptions.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "scrivane/Scrivane.h"

using namespace zk;

namespace {

// A null list gives an empty vector, so a missing list and an empty one compare equal here. Tests
// that must tell them apart compare GetScriptNoCreate with nullptr.
std::vector<UnicodeString> Lines(const TStrings* S) {
  return S ? S->ToStringArray() : std::vector<UnicodeString>{};
}

// The caller owns the list. The script setters copy the lines, so the list may be freed as soon as
// the setter has returned.
std::unique_ptr<TStringList> MakeLines(std::initializer_list<const char16_t*> Items) {
  auto list = std::make_unique<TStringList>();
  for (const char16_t* i : Items) list->Add(i);
  return list;
}

// The number of undo records an editor keeps, over all its steps.
int UndoRecords(const TCustomScrivaneEdit& E) {
  const TZKUndoList& steps = E.GetEditZKData()->GetUndoSteps();
  int n = 0;
  // One undo step is a group that can hold several records, so the group sizes are added up
  // instead of counting the groups.
  for (int i = 0; i < steps.GetGroupCount(); ++i) n += static_cast<int>(steps.GetGroup(i).Items.size());
  return n;
}

// Copies from the start of the buffer whatever the stream position is, so no rewind is needed
// after writing, and the result outlives the stream.
TBytes Bytes(TMemoryStream& S) {
  const auto* p = static_cast<const uint8_t*>(S.GetMemory());
  return TBytes(p, p + S.GetSize());
}

TBytes WrittenProperties(TPersistent& Obj) {
  TMemoryStream stream;
  // The writer is a temporary that ends with this statement, so it is gone before the stream's
  // bytes are copied.
  TWriter(stream).WriteProperties(&Obj);
  return Bytes(stream);
}

// Builds a property name as the writer stores it: one length byte, then the characters, with no
// type marker. "DataQuery" becomes 9 followed by its nine letters. The single byte limits names to
// 255 characters.
void AppendName(TBytes& B, const char* S) {
  B.push_back(static_cast<uint8_t>(std::strlen(S)));
  for (const char* c = S; *c; ++c) B.push_back(static_cast<uint8_t>(*c));
}

// Builds a string value: the type marker, a four-byte length with the lowest byte first, then the
// characters. "q" becomes vaUTF8String, 1, 0, 0, 0, 'q'. The length counts bytes, not characters,
// which matters for text outside ASCII.
void AppendString(TBytes& B, const char* S) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(S));
  B.push_back(vaUTF8String);
  for (int i = 0; i < 4; ++i) B.push_back(static_cast<uint8_t>(n >> (8 * i)));
  for (const char* c = S; *c; ++c) B.push_back(static_cast<uint8_t>(*c));
}

}  // namespace

// ---- the settings object -----------------------------------------------------------

TEST(ReportDocObject, IsRegisteredForReadingByName) {
  EXPECT_EQ(GetClass(u"TZKReportDocObject"), TZKReportDocObject::StaticClass());
}

TEST(ReportDocObject, DocumentWithoutSettingsAnswersDefaultsAndCreatesNothing) {
  TCustomScrivane doc;
  EXPECT_EQ(ZKReportGetRootDataQuery(&doc), u"");
  EXPECT_FALSE(ZKReportGetPageBreaksBetweenCopies(&doc));
  EXPECT_FALSE(ZKReportGetHighlightRules(&doc));
  for (TZKReportScript s : {zkrsOnStart, zkrsBeforeRecord, zkrsAfterRecord, zkrsOnEnd})
    EXPECT_EQ(ZKReportGetScript(&doc, s), nullptr);
  EXPECT_EQ(GetZKReportDocObject(&doc, false), nullptr);
  // Checked after the getters have run: one that created the settings object just to answer its
  // default would make this count 1.
  EXPECT_EQ(doc.GetDocObjects().GetCount(), 0);
  // Null controls are answered the same way.
  EXPECT_EQ(ZKReportGetRootDataQuery(nullptr), u"");
  EXPECT_EQ(ZKReportGetScript(nullptr, zkrsOnEnd), nullptr);
  // Even with the create flag set there is no document to hold a new object, so the answer stays
  // null.
  EXPECT_EQ(GetZKReportDocObject(nullptr, true), nullptr);
}

TEST(ReportDocObject, GetOrCreateFindsTheFirstSettingsObject) {
  TCustomScrivane doc;
  doc.GetDocObjects().Add();  // a document object of another class comes first
  TZKReportDocObject* o = GetZKReportDocObject(&doc, true);
  ASSERT_NE(o, nullptr);
  // The unrelated object plus the new settings object. The lookup goes by class and not by
  // position, so the object at index 0 is passed over.
  EXPECT_EQ(doc.GetDocObjects().GetCount(), 2);
  // The create flag matters only while there are no settings; afterwards both calls return the
  // same object and the count stays at 2.
  EXPECT_EQ(GetZKReportDocObject(&doc, true), o);
  EXPECT_EQ(GetZKReportDocObject(&doc, false), o);
  EXPECT_EQ(o->GetControl(), &doc);
  EXPECT_EQ(doc.GetDocObjects().GetCount(), 2);
}

TEST(ReportDocObject, SettersStoreTheValues) {
  TCustomScrivane doc;
  // The last argument asks for an undo record. With false the value is simply stored, and this
  // first setter also creates the settings object that the later ones reuse, hence the count of 1
  // at the end.
  ZKReportSetRootDataQuery(&doc, u"SELECT * FROM customers", false);
  ZKReportSetPageBreaksBetweenCopies(&doc, true, false);
  ZKReportSetHighlightRules(&doc, true);
  auto lines = MakeLines({u"counter := 0", u"total := 0"});
  ZKReportSetScript(&doc, zkrsOnStart, lines.get(), false);
  // The text is split at its line breaks, so "a\r\nb" is stored as the two lines "a" and "b".
  ZKReportSetScriptAsString(&doc, zkrsAfterRecord, u"a\r\nb", false);

  EXPECT_EQ(ZKReportGetRootDataQuery(&doc), u"SELECT * FROM customers");
  EXPECT_TRUE(ZKReportGetPageBreaksBetweenCopies(&doc));
  EXPECT_TRUE(ZKReportGetHighlightRules(&doc));
  EXPECT_EQ(Lines(ZKReportGetScript(&doc, zkrsOnStart)), Lines(lines.get()));
  EXPECT_NE(ZKReportGetScript(&doc, zkrsOnStart), lines.get());  // copied, not taken over
  EXPECT_EQ(Lines(ZKReportGetScript(&doc, zkrsAfterRecord)), (std::vector<UnicodeString>{u"a", u"b"}));
  EXPECT_EQ(doc.GetDocObjects().GetCount(), 1);
}

TEST(ReportDocObject, ScriptsAreCreatedOnFirstReadAndFreedBySettingNull) {
  TCustomScrivane doc;
  ZKReportSetScriptAsString(&doc, zkrsOnEnd, u"x := 1", false);
  TZKReportDocObject* o = GetZKReportDocObject(&doc, false);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->GetScriptNoCreate(zkrsOnStart), nullptr);
  ASSERT_NE(o->GetScriptNoCreate(zkrsOnEnd), nullptr);

  // Setting an empty text frees the list rather than leaving an empty one behind, which is why the
  // probe below finds null again.
  ZKReportSetScriptAsString(&doc, zkrsOnEnd, u"", false);
  EXPECT_EQ(o->GetScriptNoCreate(zkrsOnEnd), nullptr);
  // This read creates a new empty list and keeps it in the object; the last check sees the same
  // pointer. Pointers taken before a script was freed must not be used again.
  TStrings* read = ZKReportGetScript(&doc, zkrsOnEnd);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetCount(), 0);
  EXPECT_EQ(o->GetScriptNoCreate(zkrsOnEnd), read);
}

TEST(ReportDocObject, ScriptIndexOutsideTheFourKindsIsRefused) {
  TCustomScrivane doc;
  TZKReportDocObject* o = GetZKReportDocObject(&doc, true);
  // 4 is the first value after the four kinds. The index is checked in the setter too, even when
  // the list passed is null and there would be nothing to store.
  EXPECT_THROW(o->GetScript(static_cast<TZKReportScript>(4)), EListError);
  EXPECT_THROW(o->SetScript(static_cast<TZKReportScript>(200), nullptr), EListError);
}

TEST(ReportDocObject, AssignCopiesEverythingAndLeavesFourLists) {
  TCustomScrivane a, b;
  TZKReportDocObject* src = GetZKReportDocObject(&a, true);
  src->SetDataQuery(u"q");
  src->SetHighlightRules(true);
  src->SetPageBreaksBetweenCopies(true);
  src->GetScript(zkrsBeforeRecord)->Add(u"line");
  TZKReportDocObject* dst = GetZKReportDocObject(&b, true);
  // The source has no line for this script, so after the copy this one must be gone. A copy that
  // skipped the source's missing scripts would leave "old" in place.
  dst->GetScript(zkrsOnEnd)->Add(u"old");

  dst->Assign(src);
  EXPECT_EQ(dst->GetDataQuery(), u"q");
  EXPECT_TRUE(dst->GetHighlightRules());
  EXPECT_TRUE(dst->GetPageBreaksBetweenCopies());
  EXPECT_EQ(Lines(dst->GetScriptNoCreate(zkrsBeforeRecord)), (std::vector<UnicodeString>{u"line"}));
  for (TZKReportScript s : {zkrsOnStart, zkrsBeforeRecord, zkrsAfterRecord, zkrsOnEnd}) {
    // Assign leaves all four lists existing in the destination, although the source had just one
    // filled. Each must be a separate list, since a shared one would tie the two documents
    // together.
    ASSERT_NE(dst->GetScriptNoCreate(s), nullptr);
    EXPECT_NE(dst->GetScriptNoCreate(s), src->GetScriptNoCreate(s));
  }
  EXPECT_EQ(dst->GetScriptNoCreate(zkrsOnEnd)->GetCount(), 0);
}

TEST(ReportDocObject, AssignFromAnUnrelatedClassFails) {
  TCustomScrivane doc;
  TZKReportDocObject* o = GetZKReportDocObject(&doc, true);
  TStringList other;
  try {
    o->Assign(&other);
    // Reached only when Assign did not throw; without this line a silent success would pass the
    // test. The expected message names the source class first and the destination class second.
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TStringList to a TZKReportDocObject");
  }
}

TEST(AssignOrFreeStrings, CopiesFreesOrKeeps) {
  std::unique_ptr<TStringList> dest;
  auto source = MakeLines({u"a", u"b"});
  AssignOrFreeStrings(dest, source.get());
  ASSERT_NE(dest, nullptr);
  EXPECT_EQ(Lines(dest.get()), Lines(source.get()));
  TStringList* same = dest.get();
  // The source is the destination's own list here. Clearing or freeing the destination before
  // copying would lose the two lines, so the same list must survive with both.
  AssignOrFreeStrings(dest, dest.get());
  EXPECT_EQ(dest.get(), same);
  EXPECT_EQ(dest->GetCount(), 2);
  // A null source frees the destination and resets the pointer, in contrast to an empty list,
  // which would be copied as an empty list.
  AssignOrFreeStrings(dest, nullptr);
  EXPECT_EQ(dest, nullptr);
}

// ---- storage ---------------------------------------------------------------------------

TEST(ReportDocObjectStorage, DefaultsStoreNothingButCreateTheFourLists) {
  TCustomScrivane doc;
  TZKReportDocObject* o = GetZKReportDocObject(&doc, true);
  // The single vaNull is the end mark of the property list, so nothing else was stored. Writing
  // still has a side effect: it reads the script properties in the creating way, so the four lists
  // exist afterwards.
  EXPECT_EQ(WrittenProperties(*o), (TBytes{vaNull}));
  for (TZKReportScript s : {zkrsOnStart, zkrsBeforeRecord, zkrsAfterRecord, zkrsOnEnd})
    EXPECT_NE(o->GetScriptNoCreate(s), nullptr);
}

TEST(ReportDocObjectStorage, PropertiesAreWrittenInTheirOrder) {
  TCustomScrivane doc;
  TZKReportDocObject* o = GetZKReportDocObject(&doc, true);
  o->SetDataQuery(u"q");
  o->SetHighlightRules(true);
  o->SetPageBreaksBetweenCopies(true);
  // The scripts are filled in the opposite order to the one expected below: Script_OnEnd is
  // written before Script_AfterRecord. The stored order belongs to the class and does not follow
  // the order of the calls.
  o->GetScript(zkrsAfterRecord)->Add(u"y");
  o->GetScript(zkrsOnEnd)->Add(u"x");

  TBytes expected;
  AppendName(expected, "DataQuery");
  AppendString(expected, "q");
  AppendName(expected, "HighlightRules");
  // A flag needs no value after its marker, since vaTrue is the value itself. A false flag is the
  // default and would not be written at all.
  expected.push_back(vaTrue);
  AppendName(expected, "PageBreaksBetweenCopies");
  expected.push_back(vaTrue);
  AppendName(expected, "Script_OnEnd.Strings");
  expected.push_back(vaList);
  AppendString(expected, "x");
  expected.push_back(vaNull);
  AppendName(expected, "Script_AfterRecord.Strings");
  expected.push_back(vaList);
  AppendString(expected, "y");
  // This vaNull closes the list of lines and the next one closes the property list. The two
  // scripts without lines leave no bytes, not even their names.
  expected.push_back(vaNull);
  expected.push_back(vaNull);
  EXPECT_EQ(WrittenProperties(*o), expected);
}

TEST(ReportDocObjectStorage, RoundTripThroughTheDocumentObjects) {
  TCustomScrivane source;
  ZKReportSetRootDataQuery(&source, u"customers WHERE name = 'Zoë'", false);
  ZKReportSetPageBreaksBetweenCopies(&source, true, false);
  // The blank middle line must come back as an empty string, and the letter outside ASCII checks
  // that text is decoded the way it was encoded.
  ZKReportSetScriptAsString(&source, zkrsOnStart, u"n := 0\r\n\r\nm := 'ü'", false);
  ZKReportSetScriptAsString(&source, zkrsBeforeRecord, u"n := n + 1", false);

  TMemoryStream stream;
  TWriter(stream).WriteCollection(&source.GetDocObjects());
  // Writing leaves the position at the end, so without this the reader would find no data.
  stream.SetPosition(0);

  TCustomScrivane target;
  TReader(stream).ReadCollection(&target.GetDocObjects());
  // Asks without creating, so settings that were lost in the stream fail the assertion below
  // instead of being replaced by fresh defaults.
  TZKReportDocObject* o = GetZKReportDocObject(&target, false);
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->ClassType(), TZKReportDocObject::StaticClass());
  EXPECT_EQ(ZKReportGetRootDataQuery(&target), u"customers WHERE name = 'Zoë'");
  EXPECT_TRUE(ZKReportGetPageBreaksBetweenCopies(&target));
  EXPECT_FALSE(ZKReportGetHighlightRules(&target));
  EXPECT_EQ(Lines(o->GetScriptNoCreate(zkrsOnStart)), (std::vector<UnicodeString>{u"n := 0", u"", u"m := 'ü'"}));
  EXPECT_EQ(Lines(o->GetScriptNoCreate(zkrsBeforeRecord)), (std::vector<UnicodeString>{u"n := n + 1"}));
  EXPECT_EQ(Lines(ZKReportGetScript(&target, zkrsOnEnd)), std::vector<UnicodeString>{});
}

TEST(ReportDocObjectStorage, MalformedStoredSettingsRaiseReadErrors) {
  struct TCase {
    const char* What;
    const char* Name;
    TBytes Value;
    UnicodeString Message;
  };
  // In the last case the string announces 9 bytes, but only 'a' and the end mark added in the loop
  // follow, so the reader runs out of data. The other cases hold complete values of the wrong type
  // or an unknown name.
  const std::vector<TCase> cases = {
      {"flag stored as a number", "HighlightRules", {vaInt8, 1}, u"Invalid property value"},
      {"query stored as a flag", "DataQuery", {vaTrue}, u"Invalid property value"},
      {"unknown property", "Script_Never", {vaTrue}, u"Property Script_Never does not exist"},
      {"script lines not a list", "Script_OnStart.Strings", {vaTrue}, u"Invalid property value"},
      {"truncated script", "Script_OnEnd.Strings", {vaList, vaUTF8String, 9, 0, 0, 0, 'a'}, u"Invalid stream format"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TBytes data;
    AppendName(data, c.Name);
    data.insert(data.end(), c.Value.begin(), c.Value.end());
    data.push_back(vaNull);
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
    stream.SetPosition(0);
    TCustomScrivane doc;
    TZKReportDocObject* o = GetZKReportDocObject(&doc, true);
    try {
      TReader(stream).ReadProperties(o);
      ADD_FAILURE() << "no error";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

// ---- undo ---------------------------------------------------------------------------------

TEST(ReportDocObjectUndo, DataQueryChangeIsUndoneAndRedone) {
  TCustomScrivaneEdit editor;
  int changes = 0;
  editor.OnChange = [&changes](TObject*) { ++changes; };
  ZKReportSetRootDataQuery(&editor, u"first", true);
  ZKReportSetRootDataQuery(&editor, u"second", true);
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(UndoRecords(editor), 2);
  // The last group is the newest step, the change from "first" to "second". It must hold exactly
  // one record, because Items[0] is read below.
  const TZKUndoGroup& step = editor.GetEditZKData()->GetUndoSteps().GetGroup(
      editor.GetEditZKData()->GetUndoSteps().GetGroupCount() - 1);
  EXPECT_EQ(step.UndoType, zkutDocSettings);
  ASSERT_EQ(step.Items.size(), 1u);
  EXPECT_EQ(step.Items[0]->GetAction(), 19);
  EXPECT_FALSE(step.Items[0]->RequiresFormat());
  EXPECT_TRUE(step.Items[0]->Is<TZKUndoZKReportDataQuery>());

  // Steps are undone newest first: "second" goes back to "first", then to the empty text that a
  // document without a query answers. Redo walks the same path forward.
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(ZKReportGetRootDataQuery(&editor), u"first");
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(ZKReportGetRootDataQuery(&editor), u"");
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(ZKReportGetRootDataQuery(&editor), u"first");
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(ZKReportGetRootDataQuery(&editor), u"second");
}

TEST(ReportDocObjectUndo, SettingTheCurrentValueRecordsNothing) {
  TCustomScrivaneEdit editor;
  ZKReportSetRootDataQuery(&editor, u"q", true);
  ZKReportSetPageBreaksBetweenCopies(&editor, true, true);
  // The baseline is taken after the first two changes, so the check below concerns only the
  // repeated calls with equal values.
  const int records = UndoRecords(editor);
  ZKReportSetRootDataQuery(&editor, u"q", true);
  ZKReportSetPageBreaksBetweenCopies(&editor, true, true);
  EXPECT_EQ(UndoRecords(editor), records);
}

TEST(ReportDocObjectUndo, PageBreakChangeIsUndone) {
  TCustomScrivaneEdit editor;
  // The flag starts as false, so undo and redo each show a visible change of value.
  ZKReportSetPageBreaksBetweenCopies(&editor, true, true);
  EXPECT_TRUE(ZKReportGetPageBreaksBetweenCopies(&editor));
  ASSERT_TRUE(editor.Undo());
  EXPECT_FALSE(ZKReportGetPageBreaksBetweenCopies(&editor));
  ASSERT_TRUE(editor.Redo());
  EXPECT_TRUE(ZKReportGetPageBreaksBetweenCopies(&editor));
}

TEST(ReportDocObjectUndo, ScriptChangeRestoresTheOldLines) {
  TCustomScrivaneEdit editor;
  ZKReportSetScriptAsString(&editor, zkrsOnStart, u"a\r\nb", true);
  auto changed = MakeLines({u"c"});
  ZKReportSetScript(&editor, zkrsOnStart, changed.get(), true);
  EXPECT_EQ(Lines(ZKReportGetScript(&editor, zkrsOnStart)), (std::vector<UnicodeString>{u"c"}));

  ASSERT_TRUE(editor.Undo());
  // The undo record must keep the old lines themselves, because the list in the settings has been
  // overwritten with "c" by now.
  EXPECT_EQ(Lines(ZKReportGetScript(&editor, zkrsOnStart)), (std::vector<UnicodeString>{u"a", u"b"}));
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(Lines(ZKReportGetScript(&editor, zkrsOnStart)), (std::vector<UnicodeString>{u"c"}));
}

TEST(ReportDocObjectUndo, UndoOfCreatingAScriptRemovesIt) {
  TCustomScrivaneEdit editor;
  ZKReportSetScriptAsString(&editor, zkrsAfterRecord, u"x", true);
  TZKReportDocObject* o = GetZKReportDocObject(&editor, false);
  ASSERT_NE(o, nullptr);
  ASSERT_NE(o->GetScriptNoCreate(zkrsAfterRecord), nullptr);
  ASSERT_TRUE(editor.Undo());
  // Undo goes back to no list at all, not to an empty one. The settings object created by the
  // first change stays in the document, so o remains valid through undo and redo.
  EXPECT_EQ(o->GetScriptNoCreate(zkrsAfterRecord), nullptr);
  ASSERT_TRUE(editor.Redo());
  EXPECT_EQ(Lines(o->GetScriptNoCreate(zkrsAfterRecord)), (std::vector<UnicodeString>{u"x"}));
}

TEST(ReportDocObjectUndo, RemovingAScriptIsUndone) {
  TCustomScrivaneEdit editor;
  // Set without undo, so the removal that follows is the only step and a single Undo has to bring
  // the line back.
  ZKReportSetScriptAsString(&editor, zkrsOnEnd, u"keep me", false);
  ZKReportSetScriptAsString(&editor, zkrsOnEnd, u"", true);
  EXPECT_EQ(GetZKReportDocObject(&editor, false)->GetScriptNoCreate(zkrsOnEnd), nullptr);
  ASSERT_TRUE(editor.Undo());
  EXPECT_EQ(Lines(ZKReportGetScript(&editor, zkrsOnEnd)), (std::vector<UnicodeString>{u"keep me"}));
}

TEST(ReportDocObjectUndo, PassingTheCurrentListChangesAndRecordsNothing) {
  TCustomScrivaneEdit editor;
  ZKReportSetScriptAsString(&editor, zkrsOnStart, u"a", true);
  const int records = UndoRecords(editor);
  TStrings* current = ZKReportGetScript(&editor, zkrsOnStart);
  // The setter recognises its own list by the pointer and leaves it alone, so the pointer stays
  // usable afterwards. Lines are not compared, as the equal copy further down shows.
  ZKReportSetScript(&editor, zkrsOnStart, current, true);
  EXPECT_EQ(ZKReportGetScript(&editor, zkrsOnStart), current);
  EXPECT_EQ(UndoRecords(editor), records);
  // Another list with equal lines is a change.
  auto equal = MakeLines({u"a"});
  ZKReportSetScript(&editor, zkrsOnStart, equal.get(), true);
  EXPECT_EQ(UndoRecords(editor), records + 1);
}

TEST(ReportDocObjectUndo, EditorThatRefusesTheChangeKeepsEverything) {
  TCustomScrivaneEdit editor;
  // Done before the editor becomes read-only, and it creates the settings object too; the check
  // that reads the script through GetZKReportDocObject relies on that object being there.
  ZKReportSetRootDataQuery(&editor, u"before", false);
  editor.SetReadOnly(true);
  int changes = 0;
  // Attached after the first change, so the counter sees only what the three refused calls do.
  editor.OnChange = [&changes](TObject*) { ++changes; };
  ZKReportSetRootDataQuery(&editor, u"after", true);
  ZKReportSetPageBreaksBetweenCopies(&editor, true, true);
  ZKReportSetScriptAsString(&editor, zkrsOnStart, u"x", true);
  EXPECT_EQ(ZKReportGetRootDataQuery(&editor), u"before");
  EXPECT_FALSE(ZKReportGetPageBreaksBetweenCopies(&editor));
  EXPECT_EQ(GetZKReportDocObject(&editor, false)->GetScriptNoCreate(zkrsOnStart), nullptr);
  EXPECT_EQ(UndoRecords(editor), 0);
  EXPECT_EQ(changes, 0);
}

TEST(ReportDocObjectUndo, ChangesWithoutUndoRecordNothing) {
  struct TCase {
    const char* What;
    bool Undoable;
    int UndoLimit;
  };
  // Two ways to end up without records: the caller does not ask for undo, or a limit of 0 switches
  // undo off in the editor. In both the new values must still be stored.
  for (const TCase& c : {TCase{"not undoable", false, 100}, TCase{"undo off", true, 0}}) {
    SCOPED_TRACE(c.What);
    TCustomScrivaneEdit editor;
    editor.SetUndoLimit(c.UndoLimit);
    ZKReportSetRootDataQuery(&editor, u"q", c.Undoable);
    ZKReportSetScriptAsString(&editor, zkrsOnEnd, u"s", c.Undoable);
    EXPECT_EQ(ZKReportGetRootDataQuery(&editor), u"q");
    EXPECT_EQ(Lines(ZKReportGetScript(&editor, zkrsOnEnd)), (std::vector<UnicodeString>{u"s"}));
    EXPECT_EQ(UndoRecords(editor), 0);
    EXPECT_FALSE(editor.CanUndo());
  }
}

TEST(ReportDocObjectUndo, UndoableChangeOfAViewerJustChanges) {
  TCustomScrivane viewer;
  // A plain TCustomScrivane is not an editor and has no undo to record into, so the request for
  // undo is ignored and the change is made anyway.
  ZKReportSetRootDataQuery(&viewer, u"q", true);
  ZKReportSetPageBreaksBetweenCopies(&viewer, true, true);
  EXPECT_EQ(ZKReportGetRootDataQuery(&viewer), u"q");
  EXPECT_TRUE(ZKReportGetPageBreaksBetweenCopies(&viewer));
}

TEST(ReportDocObjectUndo, HighlightingIsNeverRecorded) {
  TCustomScrivaneEdit editor;
  int changes = 0;
  editor.OnChange = [&changes](TObject*) { ++changes; };
  // This setter takes no undo argument. On an editor it also leaves OnChange uncalled, unlike the
  // query, whose undoable change calls it once.
  ZKReportSetHighlightRules(&editor, true);
  EXPECT_TRUE(ZKReportGetHighlightRules(&editor));
  EXPECT_EQ(UndoRecords(editor), 0);
  EXPECT_EQ(changes, 0);
}
