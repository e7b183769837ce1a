// The undoable setters of report table settings and their undo records.
#include <utility>

#include "generation/fmxZKReportTable.h"
#include "scrivane/ZKData.h"

namespace zk {

// Dest gets the strings and the object pointers, then every slot of Source is set to null. Source
// keeps its strings, so a caller can still read the names afterwards but not the objects. Nothing
// happens when either list is null or both are the same list.
void AssignStringsMovingObjects(TStringList* Source, TStringList* Dest) {
  if (!Source || !Dest || Source == Dest) return;
  Dest->Assign(Source);
  // Emptying the slots must not free the objects, which Dest now holds.
  const bool owns = Source->GetOwnsObjects();
  Source->SetOwnsObjects(false);
  for (int i = 0; i < Source->GetCount(); ++i) Source->SetObjects(i, nullptr);
  // The flag is put back so that objects added to Source later are treated as before.
  Source->SetOwnsObjects(owns);
}

namespace {

// How each setting is copied into a record (a copy of the table's current
// state, without owner) and applied to a table.
struct TRulesSetting {
  using Record = TZKUndoModifyRowGenerationRules;
  static void Capture(TZKReportTableItemInfo& T, Record& R) {
    R.Rules = std::make_unique<TZKRowGenerationRules>(nullptr);
    R.Rules->Assign(T.GetRowGenerationRules());
  }
  static void Apply(TZKReportTableItemInfo& T, TZKRowGenerationRules* Value) { T.AssignRowGenerationRules(Value); }
  static TZKRowGenerationRules* Saved(Record& R) { return R.Rules.get(); }
};

struct TVisualizersSetting {
  using Record = TZKUndoModifyVisualizers;
  // AssignWithId is used both here and in Apply, so item identifiers are handled alike when a
  // state is saved and when it is put back.
  static void Capture(TZKReportTableItemInfo& T, Record& R) {
    R.Visualizers = std::make_unique<TZKReportValueVisualizers>(nullptr);
    R.Visualizers->AssignWithId(T.GetBackgroundVisualizers());
  }
  static void Apply(TZKReportTableItemInfo& T, TZKReportValueVisualizers* Value) {
    T.GetBackgroundVisualizers()->AssignWithId(Value);
  }
  static TZKReportValueVisualizers* Saved(Record& R) { return R.Visualizers.get(); }
};

struct TColorChangersSetting {
  using Record = TZKUndoModifyColorChangers;
  static void Capture(TZKReportTableItemInfo& T, Record& R) {
    R.ColorChangers = std::make_unique<TZKReportColorChangers>(nullptr);
    R.ColorChangers->AssignWithId(T.GetBackgroundColorChangers());
  }
  static void Apply(TZKReportTableItemInfo& T, TZKReportColorChangers* Value) {
    T.GetBackgroundColorChangers()->AssignWithId(Value);
  }
  static TZKReportColorChangers* Saved(Record& R) { return R.ColorChangers.get(); }
};

struct TCrossTabSetting {
  using Record = TZKUndoModifyCrossTab;
  static void Capture(TZKReportTableItemInfo& T, Record& R) {
    R.CrossTab = std::make_unique<TZKCrossTab>(nullptr);
    R.CrossTab->Assign(T.GetCrossTabulation());
  }
  static void Apply(TZKReportTableItemInfo& T, TZKCrossTab* Value) { T.AssignCrossTabulation(Value); }
  static TZKCrossTab* Saved(Record& R) { return R.CrossTab.get(); }
};

struct TVariablesSetting {
  using Record = TZKUndoModifyVariables;
  // Unlike the other settings, this capture changes the table: the objects move into the record,
  // and the table's list keeps only its strings. Apply must therefore follow at once, as it does
  // in SetSetting and UndoSetting.
  static void Capture(TZKReportTableItemInfo& T, Record& R) {
    R.Variables = std::make_unique<TStringList>(true);
    AssignStringsMovingObjects(T.GetVariables(), R.Variables.get());
  }
  // The objects of Value move into the table, so the list passed to SetVariables comes back with
  // its strings but with null objects. A null Value clears the variables.
  static void Apply(TZKReportTableItemInfo& T, TStringList* Value) {
    if (Value) AssignStringsMovingObjects(Value, T.GetVariables());
    else T.ClearVariables();
  }
  static TStringList* Saved(Record& R) { return R.Variables.get(); }
};

// Records a copy of the current setting when the table lies in an editor
// with undo on (a step of undo type 26).
template <class S>
void RecordSetting(TZKReportTableItemInfo& T) {
  // Without a record the setting is still applied by SetSetting; it just cannot be undone.
  if (!T.HasState(zktsUndoEnabled) || !T.IsInEditor()) return;
  TCustomZKData* data = T.GetOwnerData();
  const int itemNo = T.GetMyItemNo();
  // A negative number means there is no item position to store, and Undo finds the table again
  // only by that position.
  if (!data || itemNo < 0) return;
  // The sequence is opened first so that the record added next falls into it.
  data->BeginUndoSequence(zkutTableSettings, true);
  auto* rec = static_cast<typename S::Record*>(
      AddTableUndoInfo(data, ZKUndoClass<typename S::Record>(), itemNo, false, false));
  // The record may be null, and then nothing is captured. The capture reads the table as it is
  // now, so it has to run before Apply.
  if (rec) S::Capture(T, *rec);
}

// The order is fixed: save the old state, apply the new one, then report the change. Applying
// first would store the new value as the one to go back to.
template <class S, class V>
void SetSetting(TZKReportTableItemInfo& T, V* Value) {
  RecordSetting<S>(T);
  S::Apply(T, Value);
  T.Changed();
}

// Undo of a record of setting S: the opposite record, then the record's copy.
template <class S>
void UndoSetting(typename S::Record& R, TCustomZKData* ZKData) {
  // The item number was stored when the record was made, so it is checked against the current
  // count. With 5 items, 0 to 4 pass and 5 is refused.
  if (!ZKData || R.GetItemNo() < 0 || R.GetItemNo() >= ZKData->GetItemCount()) return;
  auto* table = ObjectAs<TZKReportTableItemInfo>(ZKData->GetItem(R.GetItemNo()));
  // The item at that number may be of another class, and a record that was never filled has no
  // saved copy. Either way the table is left alone.
  if (!table || !S::Saved(R)) return;
  // The opposite record has the same class and captures the table before it is changed, so undoing
  // that record brings back the state replaced here.
  auto* opposite = static_cast<typename S::Record*>(
      AddTableUndoInfo(ZKData, ZKUndoClass<typename S::Record>(), R.GetItemNo(), false, false));
  if (opposite) S::Capture(*table, *opposite);
  // For variables this moves the objects out of the record, which keeps only the strings.
  S::Apply(*table, S::Saved(R));
  table->Changed();
}

}  // namespace

// ---- undoable setters -----------------------------------------------------------------------------

void TZKReportTableItemInfo::SetRowGenerationRules(TZKRowGenerationRules* Rules) {
  // Passing the table's own rules is no change, so it makes no undo record and no call to Changed.
  if (Rules == GetRowGenerationRules()) return;
  if (!Rules) GetRowGenerationRules()->Assign(Rules);  // the assignment error, before anything is recorded
  SetSetting<TRulesSetting>(*this, Rules);
}

void TZKReportTableItemInfo::SetVariables(TStringList* AVariables) {
  // This test also protects the objects: capturing would move them from the list into the record,
  // and Apply would then find the same list on both sides and return without bringing them back.
  if (AVariables == GetVariables()) return;
  SetSetting<TVariablesSetting>(*this, AVariables);
}

void TZKReportTableItemInfo::SetBackgroundVisualizers(TZKReportValueVisualizers* Visualizers) {
  if (Visualizers == GetBackgroundVisualizers()) return;
  if (!Visualizers) GetBackgroundVisualizers()->Assign(Visualizers);
  SetSetting<TVisualizersSetting>(*this, Visualizers);
}

void TZKReportTableItemInfo::SetBackgroundColorChangers(TZKReportColorChangers* ColorChangers) {
  if (ColorChangers == GetBackgroundColorChangers()) return;
  if (!ColorChangers) GetBackgroundColorChangers()->Assign(ColorChangers);
  SetSetting<TColorChangersSetting>(*this, ColorChangers);
}

void TZKReportTableItemInfo::SetCrossTabulation(TZKCrossTab* CrossTab) {
  // Null passes this test even if the table has no cross-tabulation yet, so it still goes through
  // recording, Apply and Changed.
  if (CrossTab && CrossTab == GetCrossTabulationNoCreate()) return;
  SetSetting<TCrossTabSetting>(*this, CrossTab);
}

// ---- records ----------------------------------------------------------------------------------------

TZKUndoModifyRowGenerationRules::TZKUndoModifyRowGenerationRules() = default;
TZKUndoModifyRowGenerationRules::~TZKUndoModifyRowGenerationRules() = default;
void TZKUndoModifyRowGenerationRules::Undo(TCustomZKData* ZKData) { UndoSetting<TRulesSetting>(*this, ZKData); }

TZKUndoModifyVisualizers::TZKUndoModifyVisualizers() = default;
TZKUndoModifyVisualizers::~TZKUndoModifyVisualizers() = default;
void TZKUndoModifyVisualizers::Undo(TCustomZKData* ZKData) { UndoSetting<TVisualizersSetting>(*this, ZKData); }

TZKUndoModifyColorChangers::TZKUndoModifyColorChangers() = default;
TZKUndoModifyColorChangers::~TZKUndoModifyColorChangers() = default;
void TZKUndoModifyColorChangers::Undo(TCustomZKData* ZKData) { UndoSetting<TColorChangersSetting>(*this, ZKData); }

TZKUndoModifyVariables::TZKUndoModifyVariables() = default;
// A record dropped without being undone still owns the objects it took from the table, and
// clearing the list frees them. After an undo the slots are null and only strings remain.
TZKUndoModifyVariables::~TZKUndoModifyVariables() {
  if (Variables) Variables->Clear();
}
void TZKUndoModifyVariables::Undo(TCustomZKData* ZKData) { UndoSetting<TVariablesSetting>(*this, ZKData); }

TZKUndoModifyCrossTab::TZKUndoModifyCrossTab() = default;
TZKUndoModifyCrossTab::~TZKUndoModifyCrossTab() = default;
void TZKUndoModifyCrossTab::Undo(TCustomZKData* ZKData) { UndoSetting<TCrossTabSetting>(*this, ZKData); }

}  // namespace zk
