/*
 * Ties a document's data, style and document objects into one control and keeps the links between
 * them valid. The data and a fallback style are owned; a style set from outside is watched through
 * free notification, so its destruction sends the control back to the fallback. Style clean-up
 * runs in a fixed order: collect references, delete, then renumber the data. The editor variant
 * creates undo-capable data and reports a successful undo or redo through Change, while the report
 * helper wraps a hidden control and owns the style it hands over.
 */
#include "scrivane/Scrivane.h"

#include <vector>

namespace zk {

// ---- TZKRTFReadProperties ----------------------------------------------------------

void TZKRTFReadProperties::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKRTFReadProperties>(Source)) {
    FTextStyleMode = s->FTextStyleMode;
    FParaStyleMode = s->FParaStyleMode;
    FDefaultCodePage = s->FDefaultCodePage;
    FIgnorePictures = s->FIgnorePictures;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TCustomScrivane -------------------------------------------------------------------

TCustomScrivane::TCustomScrivane(TComponent* AOwner) : TCustomScrivane(AOwner, false) {}

// Members are built in declaration order, so the data receives this before FOwnStyle exists and
// its constructor must not call GetStyle. Editors must pass true, because GetEditZKData casts the
// data without a check.
TCustomScrivane::TCustomScrivane(TComponent* AOwner, bool Editable)
    : TComponent(AOwner),
      FZKData(Editable ? std::make_unique<TZKEditZKData>(this) : std::make_unique<TScrivaneZKData>(this)),
      FOwnStyle(std::make_unique<TZKStyle>()),
      FDocObjects(std::make_unique<TZKDocObjectCollection>(this)) {}

TCustomScrivane::~TCustomScrivane() {
  // Withdraws the free notification from an outside style. FOwnStyle lives until the members go,
  // so GetStyle still works during the resets below.
  SetStyle(nullptr);
  // Content first: items may look at the style while they go.
  FZKData.reset();
  FDocObjects.reset();
}

void TCustomScrivane::SetStyle(TZKStyle* AStyle) {
  if (AStyle == FStyle) return;
  if (FStyle) RemoveFreeNotification(FStyle);
  FStyle = AStyle;
  if (FStyle) FreeNotification(FStyle);
}

void TCustomScrivane::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FStyle) FStyle = nullptr;
}

void TCustomScrivane::Clear() { FZKData->Clear(); }

namespace {
// Keeps style 0, standard styles and used styles; answers the map old -> new.
template <class TList>
std::vector<int> DeleteUnused(TList& List, const std::vector<bool>& Used) {
  // -1 marks a deleted style. With four non-standard styles of which only 2 is used, the map
  // becomes 0, -1, 1, -1 and toDelete holds 1 and 3.
  std::vector<int> map(static_cast<size_t>(List.Count()), -1);
  int next = 0;
  std::vector<int> toDelete;
  for (int i = 0; i < List.Count(); ++i) {
    bool keep = i == 0 || List[i]->GetStandard() || (static_cast<size_t>(i) < Used.size() && Used[static_cast<size_t>(i)]);
    if (keep) map[static_cast<size_t>(i)] = next++;
    else toDelete.push_back(i);
  }
  // Highest index first, so a deletion does not shift those still to come.
  for (size_t k = toDelete.size(); k-- > 0;) List.Delete(toDelete[k]);
  return map;
}
}  // namespace

void TCustomScrivane::DeleteUnusedStyles(bool TextStyles, bool ParaStyles, bool ListStyles) {
  TZKStyle* style = GetStyle();
  TZKStyleReferences refs;
  refs.TextStyles.assign(static_cast<size_t>(style->GetTextStyles().Count()), false);
  refs.ParaStyles.assign(static_cast<size_t>(style->GetParaStyles().Count()), false);
  refs.ListStyles.assign(static_cast<size_t>(style->GetListStyles().Count()), false);
  FZKData->CollectStyleReferences(refs);
  TZKStyleRemap map;
  if (TextStyles) map.TextStyles = DeleteUnused(style->GetTextStyles(), refs.TextStyles);
  if (ParaStyles) map.ParaStyles = DeleteUnused(style->GetParaStyles(), refs.ParaStyles);
  if (ListStyles) map.ListStyles = DeleteUnused(style->GetListStyles(), refs.ListStyles);
  // Until this call the items hold the old numbers. A kind that was not asked for has an empty
  // map.
  FZKData->RemapStyles(map);
}

void TCustomScrivane::Change() {
  if (OnChange) OnChange(this);
}

// ---- TCustomScrivaneEdit ---------------------------------------------------------------

TCustomScrivaneEdit::TCustomScrivaneEdit(TComponent* AOwner) : TCustomScrivane(AOwner, true) {}

bool TCustomScrivaneEdit::Undo() {
  if (!GetEditZKData()->Undo()) return false;
  Change();
  return true;
}

bool TCustomScrivaneEdit::Redo() {
  if (!GetEditZKData()->Redo()) return false;
  Change();
  return true;
}

bool TCustomScrivaneEdit::BeforeChange(bool FromOutside) { return !GetReadOnly(); }

void TCustomScrivaneEdit::Clear() {
  TCustomScrivane::Clear();
  // Records refer to items by position: they cannot outlive the content.
  ClearUndo();
}

// ---- TZKReportHelper -------------------------------------------------------------------

TZKReportHelper::TZKReportHelper(TComponent* AOwner)
    : TComponent(AOwner), FScrivane(std::make_unique<TCustomScrivane>()) {
  FScrivane->SetVisible(false);
  FScrivane->SetScratch(true);
}

TZKReportHelper::~TZKReportHelper() { FScrivane.reset(); }

void TZKReportHelper::SetStyle(std::unique_ptr<TZKStyle> AStyle) {
  // The control changes over first: the move below frees the previous style, which the control
  // would otherwise still point to.
  FScrivane->SetStyle(AStyle.get());
  FStyle = std::move(AStyle);
}

}  // namespace zk
