/*
 * Stores report settings in one object of a document's object collection and changes them so that
 * an editor can undo the change. The data query, page-break and script setters pass through
 * SetWithUndo, which picks the control owning the whole document, opens an undo sequence if that
 * control is an editor, and calls a DoSet function. That function compares, hands a copy of the
 * old value to the undo list and only then stores the new one. Undo records call the same DoSet
 * functions. The highlighting setter writes directly and takes no part in undo.
 */
#include "generation/fmxZKReportDocObject.h"

#include <string>
#include <utility>

#include "rtl/ClassRegistry.h"
#include "rtl/PropertyStream.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

// ---- string lists -------------------------------------------------------------------

void AssignOrFreeStrings(std::unique_ptr<TStringList>& Dest, TStrings* Source) {
  // Also true when both are null, so freeing a list that does not exist ends here.
  if (Source == Dest.get()) return;
  if (!Source) {
    Dest.reset();
    return;
  }
  // An existing list is refilled, not replaced, so a pointer obtained from GetScript survives a
  // new set of lines. Only a null Source invalidates it.
  if (!Dest) Dest = std::make_unique<TStringList>();
  Dest->Assign(Source);
}

// ---- TZKReportDocObject ------------------------------------------------------------------

TZKReportDocObject::TZKReportDocObject(TCollection* ACollection) : TZKDocObject(ACollection) {}

TZKReportDocObject::~TZKReportDocObject() = default;

// The enum has an 8-bit underlying type, so a cast can yield values beyond the four kinds. Index
// 4, for example, raises here and never reaches FScripts.
size_t TZKReportDocObject::CheckScript(TZKReportScript Index) {
  const int i = static_cast<int>(Index);
  if (i < 0 || i >= ZKReportScriptCount)
    throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(i)) + u")");
  return static_cast<size_t>(i);
}

TStrings* TZKReportDocObject::GetScript(TZKReportScript Index) {
  std::unique_ptr<TStringList>& slot = FScripts[CheckScript(Index)];
  if (!slot) slot = std::make_unique<TStringList>();
  return slot.get();
}

// Lets a caller tell a missing script from an empty one, which GetScript cannot do because it
// creates the list. DoSetScript depends on this.
TStringList* TZKReportDocObject::GetScriptNoCreate(TZKReportScript Index) const {
  return FScripts[CheckScript(Index)].get();
}

void TZKReportDocObject::SetScript(TZKReportScript Index, TStrings* Value) {
  AssignOrFreeStrings(FScripts[CheckScript(Index)], Value);
}

void TZKReportDocObject::Assign(TPersistent* Source) {
  if (auto* src = ObjectAs<TZKReportDocObject>(Source)) {
    // Copying an object to itself would still create its missing script lists, so it stops before
    // the loop.
    if (src == this) return;
    FDataQuery = src->FDataQuery;
    FHighlightRules = src->FHighlightRules;
    FPageBreaksBetweenCopies = src->FPageBreaksBetweenCopies;
    for (int i = 0; i < ZKReportScriptCount; ++i) {
      const auto kind = static_cast<TZKReportScript>(i);
      // GetScript returns a list even for a script the source lacks, so SetScript never gets null
      // here: a script the target had before becomes empty, not null.
      SetScript(kind, src->GetScript(kind));
    }
    return;
  }
  TZKDocObject::Assign(Source);
}

namespace {

// The kind is a template argument because the property table takes a plain function whose only
// parameter is the object. Each kind gets its own instance.
template <TZKReportScript Kind>
TPersistent* ScriptProperty(TZKReportDocObject& O) {
  return O.GetScript(Kind);
}

}  // namespace

// The names are part of the stored form and must stay as they are for existing documents. The
// scripts are listed in stored order, which differs from the enum: Script_OnEnd comes second here,
// while zkrsOnEnd is the last enum value.
ZK_PUBLISHED_PROPERTIES(TZKReportDocObject, P) {
  P.String(u"DataQuery", &TZKReportDocObject::GetDataQuery, &TZKReportDocObject::SetDataQuery);
  P.Boolean(u"HighlightRules", &TZKReportDocObject::GetHighlightRules, &TZKReportDocObject::SetHighlightRules)
      .Default(false);
  P.Boolean(u"PageBreaksBetweenCopies", &TZKReportDocObject::GetPageBreaksBetweenCopies,
            &TZKReportDocObject::SetPageBreaksBetweenCopies)
      .Default(false);
  P.Object(u"Script_OnStart", &ScriptProperty<zkrsOnStart>);
  P.Object(u"Script_OnEnd", &ScriptProperty<zkrsOnEnd>);
  P.Object(u"Script_BeforeRecord", &ScriptProperty<zkrsBeforeRecord>);
  P.Object(u"Script_AfterRecord", &ScriptProperty<zkrsAfterRecord>);
}

// ---- finding the settings and the control they belong to -----------------------------

TZKReportDocObject* GetZKReportDocObject(TCustomScrivane* Control, bool CreateIfNotExists) {
  if (!Control) return nullptr;
  TZKDocObjectCollection& objects = Control->GetDocObjects();
  if (auto* found = objects.GetFirstObject<TZKReportDocObject>()) return found;
  if (!CreateIfNotExists) return nullptr;
  // The collection takes ownership; the returned pointer is only borrowed and must not be deleted
  // by the caller.
  return static_cast<TZKReportDocObject*>(objects.AddItem(std::make_unique<TZKReportDocObject>(&objects)));
}

namespace {

// The control that owns the whole document Control shows: the control of the
// absolute root data of its document (Control itself when there is none).
TCustomScrivane* RootControl(TCustomScrivane* Control) {
  if (!Control) return nullptr;
  TCustomZKData* root = Control->GetZKData() ? Control->GetZKData()->GetAbsoluteRootData() : nullptr;
  TCustomScrivane* owner = root ? root->GetParentControl() : nullptr;
  // Control is also the answer when the root data exists but has no parent control.
  return owner ? owner : Control;
}

// The control an undo record belongs to: the control of the data it is undone in.
TCustomScrivane* ControlOfData(TCustomZKData* ZKData) {
  if (!ZKData) return nullptr;
  TCustomZKData* root = ZKData->GetAbsoluteRootData();
  // Unlike RootControl there is no other control to fall back on, so the result can be null and
  // the Undo methods test it.
  return root ? root->GetParentControl() : ZKData->GetParentControl();
}

// Records Info in C's undo list when AddUndo is set, C is an editor and its
// document keeps undo steps; drops it otherwise.
void AddSettingsUndo(TCustomScrivane* C, bool AddUndo, std::unique_ptr<TZKUndoInfo> Info) {
  // Info is owned by this function, so every early return destroys the record.
  if (!AddUndo) return;
  auto* editor = ObjectAs<TCustomScrivaneEdit>(C);
  if (!editor) return;
  TZKEditZKData* data = editor->GetEditZKData();
  if (!data || !data->GetUndoList()) return;
  data->AddUndoInfo(std::move(Info), nullptr);
}

// The three setting paths, each with the value check, the undo record and the change.
void DoSetRootDataQuery(TCustomScrivane* C, const UnicodeString& Value, bool AddUndo) {
  TZKReportDocObject* o = GetZKReportDocObject(C, true);
  // An equal value leaves before a record is made, so it adds nothing to the undo list.
  if (!o || o->GetDataQuery() == Value) return;
  auto info = std::make_unique<TZKUndoZKReportDataQuery>();
  // The old value must be copied before SetDataQuery overwrites it. Changing "a" to "b" records
  // "a"; undoing calls this function with "a" and records "b".
  info->OldValue = o->GetDataQuery();
  AddSettingsUndo(C, AddUndo, std::move(info));
  o->SetDataQuery(Value);
}

void DoSetPageBreaksBetweenCopies(TCustomScrivane* C, bool Value, bool AddUndo) {
  TZKReportDocObject* o = GetZKReportDocObject(C, true);
  if (!o || o->GetPageBreaksBetweenCopies() == Value) return;
  auto info = std::make_unique<TZKUndoZKReportPageBreaksBetweenCopies>();
  info->OldValue = o->GetPageBreaksBetweenCopies();
  AddSettingsUndo(C, AddUndo, std::move(info));
  o->SetPageBreaksBetweenCopies(Value);
}

void DoSetScript(TCustomScrivane* C, TZKReportScript Script, TStrings* Value, bool AddUndo) {
  TZKReportDocObject* o = GetZKReportDocObject(C, true);
  if (!o) return;
  // Read without creating, so that a missing script is null. Removing a script that does not exist
  // then compares null with null and records nothing.
  TStringList* current = o->GetScriptNoCreate(Script);
  // Only the very list the object holds counts as "unchanged"; another list
  // with equal lines is a change.
  if (static_cast<TStrings*>(current) == Value) return;
  auto info = std::make_unique<TZKUndoZKReportScript>();
  info->Script = Script;
  // A copy is needed because SetScript refills or frees the current list. For a missing script
  // OldValue stays null, and undoing then removes the script again.
  AssignOrFreeStrings(info->OldValue, current);
  AddSettingsUndo(C, AddUndo, std::move(info));
  o->SetScript(Script, Value);
}

// Runs Setter(C, AddUndo) on the root control of Control, as one undoable
// step of an editor when Undoable is set.
template <class F>
void SetWithUndo(TCustomScrivane* Control, bool Undoable, F&& Setter) {
  TCustomScrivane* c = RootControl(Control);
  if (!c) return;
  auto* editor = ObjectAs<TCustomScrivaneEdit>(c);
  if (Undoable && editor) {
    // The editor can refuse the change; nothing has been touched at this point.
    if (!editor->BeforeChange(false)) return;
    // The sequence must be open before Setter runs, so that the record made inside it belongs to
    // this step.
    editor->GetZKData()->BeginUndoSequence(zkutDocSettings, true);
    Setter(c, true);
    editor->Change();
    return;
  }
  // Reached without undo or for a control that is no editor. In the second case AddUndo may still
  // be true, and AddSettingsUndo drops the record.
  Setter(c, Undoable);
}

}  // namespace

// ---- undo records -----------------------------------------------------------------------

TZKUndoZKReportDataQuery::TZKUndoZKReportDataQuery() { SetAction(zkuaCustom); }

// Goes to the DoSet function and not to the public setter, so BeforeChange, BeginUndoSequence and
// Change are not called from here.
void TZKUndoZKReportDataQuery::Undo(TCustomZKData* ZKData) {
  if (TCustomScrivane* c = ControlOfData(ZKData)) DoSetRootDataQuery(c, OldValue, true);
}

TZKUndoZKReportPageBreaksBetweenCopies::TZKUndoZKReportPageBreaksBetweenCopies() { SetAction(zkuaCustom); }

void TZKUndoZKReportPageBreaksBetweenCopies::Undo(TCustomZKData* ZKData) {
  if (TCustomScrivane* c = ControlOfData(ZKData)) DoSetPageBreaksBetweenCopies(c, OldValue, true);
}

TZKUndoZKReportScript::TZKUndoZKReportScript() { SetAction(zkuaCustom); }

void TZKUndoZKReportScript::Undo(TCustomZKData* ZKData) {
  if (TCustomScrivane* c = ControlOfData(ZKData)) DoSetScript(c, Script, OldValue.get(), true);
}

// ---- routines ---------------------------------------------------------------------------

UnicodeString ZKReportGetRootDataQuery(TCustomScrivane* Control) {
  TZKReportDocObject* o = GetZKReportDocObject(RootControl(Control), false);
  return o ? o->GetDataQuery() : UnicodeString();
}

void ZKReportSetRootDataQuery(TCustomScrivane* Control, const UnicodeString& Value, bool Undoable) {
  // Capturing Value by reference is enough because SetWithUndo calls the lambda before it returns
  // and does not keep it.
  SetWithUndo(Control, Undoable, [&Value](TCustomScrivane* C, bool AddUndo) { DoSetRootDataQuery(C, Value, AddUndo); });
}

bool ZKReportGetPageBreaksBetweenCopies(TCustomScrivane* Control) {
  TZKReportDocObject* o = GetZKReportDocObject(RootControl(Control), false);
  return o && o->GetPageBreaksBetweenCopies();
}

void ZKReportSetPageBreaksBetweenCopies(TCustomScrivane* Control, bool Value, bool Undoable) {
  SetWithUndo(Control, Undoable,
              [Value](TCustomScrivane* C, bool AddUndo) { DoSetPageBreaksBetweenCopies(C, Value, AddUndo); });
}

bool ZKReportGetHighlightRules(TCustomScrivane* Control) {
  TZKReportDocObject* o = GetZKReportDocObject(Control, false);
  return o && o->GetHighlightRules();
}

void ZKReportSetHighlightRules(TCustomScrivane* Control, bool Value) {
  if (TZKReportDocObject* o = GetZKReportDocObject(Control, true)) o->SetHighlightRules(Value);
}

TStrings* ZKReportGetScript(TCustomScrivane* Control, TZKReportScript Script) {
  TZKReportDocObject* o = GetZKReportDocObject(Control, false);
  return o ? o->GetScript(Script) : nullptr;
}

void ZKReportSetScript(TCustomScrivane* Control, TZKReportScript Script, TStrings* Value, bool Undoable) {
  SetWithUndo(Control, Undoable,
              [Script, Value](TCustomScrivane* C, bool AddUndo) { DoSetScript(C, Script, Value, AddUndo); });
}

void ZKReportSetScriptAsString(TCustomScrivane* Control, TZKReportScript Script, const UnicodeString& Value,
                               bool Undoable) {
  // Null is passed instead of an empty list, so the script is freed and GetScriptNoCreate returns
  // null afterwards.
  if (Value.empty()) {
    ZKReportSetScript(Control, Script, nullptr, Undoable);
    return;
  }
  // A local list will do, since SetScript copies the lines and keeps no pointer to it.
  TStringList lines;
  lines.SetText(ZKU_UnicodeToUIString(Value));
  ZKReportSetScript(Control, Script, &lines, Undoable);
}

// ---- start-up --------------------------------------------------------------------------

void fmxZKReportDocObject_Initialize() { RegisterClass<TZKReportDocObject>(); }

void fmxZKReportDocObject_Finalize() { UnregisterClass(TZKReportDocObject::StaticClass()); }

}  // namespace zk
