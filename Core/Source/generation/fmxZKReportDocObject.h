// Document-level report settings: the root data query whose records repeat
// the document body, page breaks between the copies made per record, the
// highlighting of report-table rules for designers, and the four scripts of a
// generation. They live in one TZKReportDocObject in the document's
// collection of document objects and are stored with the document.
//
// The free routines ZKReportGet... and ZKReportSet... find (or create) the
// settings object of a document control. The data query, page-break and
// script setters and the data query and page-break getters work on the
// control that owns the whole document (the control of the absolute root data
// of Control's document); the highlighting routines and ZKReportGetScript work
// on Control as given. The setters can record their change as an undoable
// editing step when the control is an editor.
//
// Stored form (published properties, in this order): DataQuery (written when
// not empty), HighlightRules and PageBreaksBetweenCopies (written when True),
// Script_OnStart, Script_OnEnd, Script_BeforeRecord, Script_AfterRecord (each
// a string list written as "Script_X.Strings" when it has lines). Reading a
// script property creates its list, so writing a settings object leaves it
// with all four lists.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "rtl/StringList.h"
#include "rtl/UString.h"
#include "scrivane/DocObject.h"
#include "scrivane/Undo.h"

namespace zk {

class TCustomScrivane;
class TCustomZKData;

// The kinds of script of a document or a row generation rule.
enum TZKReportScript : uint8_t { zkrsOnStart, zkrsBeforeRecord, zkrsAfterRecord, zkrsOnEnd };
constexpr int ZKReportScriptCount = 4;

// Copies Source's lines into Dest: nothing when Source is Dest itself; a null
// Source frees Dest (which becomes null); otherwise Dest is created when null
// and takes a copy of the lines.
void AssignOrFreeStrings(std::unique_ptr<TStringList>& Dest, TStrings* Source);

class TZKReportDocObject : public TZKDocObject {
  ZK_CLASS(TZKReportDocObject, TZKDocObject)

  explicit TZKReportDocObject(TCollection* ACollection);
  ~TZKReportDocObject() override;

  const UnicodeString& GetDataQuery() const { return FDataQuery; }
  void SetDataQuery(const UnicodeString& Value) { FDataQuery = Value; }
  bool GetHighlightRules() const { return FHighlightRules; }
  void SetHighlightRules(bool Value) { FHighlightRules = Value; }
  bool GetPageBreaksBetweenCopies() const { return FPageBreaksBetweenCopies; }
  void SetPageBreaksBetweenCopies(bool Value) { FPageBreaksBetweenCopies = Value; }

  // The script of kind Index, created empty on first access. An index outside
  // the four kinds raises EListError.
  TStrings* GetScript(TZKReportScript Index);
  // The script of kind Index, or null when it does not exist.
  TStringList* GetScriptNoCreate(TZKReportScript Index) const;
  // A null Value frees the script; any other list's lines are copied (the
  // list stays the caller's). Passing the object's own list changes nothing.
  void SetScript(TZKReportScript Index, TStrings* Value);

  // From another settings object: the data query, both flags and the four
  // scripts (the source's missing scripts are created empty, so the target
  // ends with four lists). Any other source raises the assignment error.
  void Assign(TPersistent* Source) override;

 private:
  static size_t CheckScript(TZKReportScript Index);

  bool FPageBreaksBetweenCopies = false;
  bool FHighlightRules = false;
  UnicodeString FDataQuery;
  std::array<std::unique_ptr<TStringList>, ZKReportScriptCount> FScripts;
};

// ---- undo records ---------------------------------------------------------------
// Each record carries the undo action code 19 and needs no new layout. Its
// Undo, called with the document data of the control it was made for, sets
// the old value again through the same path as the routines below, recording
// the opposite change, so that redo works.

class TZKUndoZKReportDataQuery : public TZKUndoInfo {
  ZK_CLASS(TZKUndoZKReportDataQuery, TZKUndoInfo)

  TZKUndoZKReportDataQuery();
  UnicodeString OldValue;
  bool RequiresFormat() const override { return false; }
  void Undo(TCustomZKData* ZKData) override;
};

class TZKUndoZKReportPageBreaksBetweenCopies : public TZKUndoInfo {
  ZK_CLASS(TZKUndoZKReportPageBreaksBetweenCopies, TZKUndoInfo)

  TZKUndoZKReportPageBreaksBetweenCopies();
  bool OldValue = false;
  bool RequiresFormat() const override { return false; }
  void Undo(TCustomZKData* ZKData) override;
};

class TZKUndoZKReportScript : public TZKUndoInfo {
  ZK_CLASS(TZKUndoZKReportScript, TZKUndoInfo)

  TZKUndoZKReportScript();
  TZKReportScript Script = zkrsOnStart;
  // A copy of the old lines; null when the script did not exist.
  std::unique_ptr<TStringList> OldValue;
  bool RequiresFormat() const override { return false; }
  void Undo(TCustomZKData* ZKData) override;
};

// ---- routines ---------------------------------------------------------------------

// The first settings object among Control's document objects; created there
// when absent and CreateIfNotExists is true, null otherwise (and for a null
// Control).
TZKReportDocObject* GetZKReportDocObject(TCustomScrivane* Control, bool CreateIfNotExists);

// '' / False when the document has no settings object; never creates one.
UnicodeString ZKReportGetRootDataQuery(TCustomScrivane* Control);
void ZKReportSetRootDataQuery(TCustomScrivane* Control, const UnicodeString& Value, bool Undoable);

bool ZKReportGetPageBreaksBetweenCopies(TCustomScrivane* Control);
void ZKReportSetPageBreaksBetweenCopies(TCustomScrivane* Control, bool Value, bool Undoable);

// Never undoable; no change notification.
bool ZKReportGetHighlightRules(TCustomScrivane* Control);
void ZKReportSetHighlightRules(TCustomScrivane* Control, bool Value);

// Null without a settings object; otherwise the script (created empty when it
// did not exist). The list belongs to the settings object.
TStrings* ZKReportGetScript(TCustomScrivane* Control, TZKReportScript Script);
// A null Value removes the script; other lists are copied. Passing the
// object's current list changes and records nothing.
void ZKReportSetScript(TCustomScrivane* Control, TZKReportScript Script, TStrings* Value, bool Undoable);
// An empty Value removes the script; any other text becomes its lines.
void ZKReportSetScriptAsString(TCustomScrivane* Control, TZKReportScript Script, const UnicodeString& Value,
                               bool Undoable);

// Start-up and shut-down: register and unregister TZKReportDocObject in the
// class registry, so that stored documents re-create it by name.
void fmxZKReportDocObject_Initialize();
void fmxZKReportDocObject_Finalize();

}  // namespace zk
