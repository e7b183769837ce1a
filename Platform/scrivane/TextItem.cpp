/*
 * Implements copying, style bookkeeping and property queries for the text-flow items.
 * CollectStyleReferences reports the style numbers an item holds and RemapStyles rewrites them
 * through a map, so the two must cover the same fields. The constructors of tab, marker and break
 * set a fixed negative style number that tells these kinds from text, whose number is a real text
 * style.
 */
#include "scrivane/TextItem.h"

#include "scrivane/Style.h"

namespace zk {

// ---- text ----------------------------------------------------------------------

bool TZKTextItemInfo::GetBoolValue(int Prop) const {
  return Prop == zkbqHasText || TCustomZKItemInfo::GetBoolValue(Prop);
}

void TZKTextItemInfo::CollectStyleReferences(TZKStyleReferences& Refs) const {
  TCustomZKItemInfo::CollectStyleReferences(Refs);
  Refs.UseText(GetStyleNo());
}

void TZKTextItemInfo::RemapStyles(const TZKStyleRemap& Map) {
  TCustomZKItemInfo::RemapStyles(Map);
  // A negative answer from the map falls back to style 0. Storing it as it is would turn the text
  // item into another kind, since negative style numbers mark non-text items.
  int s = TZKStyleRemap::Map(Map.TextStyles, GetStyleNo());
  SetStyleNo(s < 0 ? 0 : s);
}

// ---- tab -----------------------------------------------------------------------

TZKTabItemInfo::TZKTabItemInfo(TCustomZKData* ZKData) : TCustomZKItemInfo(ZKData) { SetStyleNo(zksTab); }

void TZKTabItemInfo::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKTabItemInfo>(Source)) FTextStyleNo = s->FTextStyleNo;
  TCustomZKItemInfo::Assign(Source);
}

void TZKTabItemInfo::CollectStyleReferences(TZKStyleReferences& Refs) const {
  TCustomZKItemInfo::CollectStyleReferences(Refs);
  // The base call cannot report this one: the tab's own style number is zksTab, so its text style
  // lives in a separate field.
  Refs.UseText(FTextStyleNo);
}

void TZKTabItemInfo::RemapStyles(const TZKStyleRemap& Map) {
  TCustomZKItemInfo::RemapStyles(Map);
  int s = TZKStyleRemap::Map(Map.TextStyles, FTextStyleNo);
  FTextStyleNo = s < 0 ? 0 : s;
}

// ---- list marker -------------------------------------------------------------------

TZKListMarkerItemInfo::TZKListMarkerItemInfo(TCustomZKData* ZKData) : TCustomZKItemInfo(ZKData) {
  SetStyleNo(zksListMarker);
}

const TZKListLevel* TZKListMarkerItemInfo::GetLevelInfo(const TZKStyle* Style) const {
  if (!Style) return nullptr;
  const TZKListStyles& lists = Style->GetListStyles();
  // The setters store ListNo unchecked and clamp Level only from below, so both ranges are tested
  // here. A list with 3 levels accepts levels 0 to 2; level 3 gives null.
  if (!lists.IsValidIndex(FListNo)) return nullptr;
  const TZKListStyle* list = lists[FListNo];
  if (FLevel < 0 || FLevel >= list->GetLevelCount()) return nullptr;
  return list->GetLevel(FLevel);
}

bool TZKListMarkerItemInfo::GetBoolValue(int Prop) const {
  return Prop == zkbqListMarker || TCustomZKItemInfo::GetBoolValue(Prop);
}

void TZKListMarkerItemInfo::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKListMarkerItemInfo>(Source)) {
    FListNo = s->FListNo;
    FLevel = s->FLevel;
    FStartFrom = s->FStartFrom;
    FUseStartFrom = s->FUseStartFrom;
    // The counter and text are cached results, copied as they stand; the data that receives the
    // marker counts them again.
    FCounter = s->FCounter;
    FMarkerText = s->FMarkerText;
  }
  TCustomZKItemInfo::Assign(Source);
}

void TZKListMarkerItemInfo::CollectStyleReferences(TZKStyleReferences& Refs) const {
  TCustomZKItemInfo::CollectStyleReferences(Refs);
  Refs.UseList(FListNo);
}

void TZKListMarkerItemInfo::RemapStyles(const TZKStyleRemap& Map) {
  TCustomZKItemInfo::RemapStyles(Map);
  int s = TZKStyleRemap::Map(Map.ListStyles, FListNo);
  FListNo = s < 0 ? 0 : s;
}

// ---- break ---------------------------------------------------------------------------

TZKBreakItemInfo::TZKBreakItemInfo(TCustomZKData* ZKData) : TCustomZKItemInfo(ZKData) { SetStyleNo(zksBreak); }

bool TZKBreakItemInfo::GetBoolValue(int Prop) const {
  return Prop == zkbqFullLine || TCustomZKItemInfo::GetBoolValue(Prop);
}

void TZKBreakItemInfo::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKBreakItemInfo>(Source)) {
    FColor = s->FColor;
    FLineWidth = s->FLineWidth;
    FBreakStyle = s->FBreakStyle;
  }
  TCustomZKItemInfo::Assign(Source);
}

void TZKBreakItemInfo::ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                                               bool Recursive) {
  FLineWidth = TZKStyle::GetAsDifferentUnitsEx(FLineWidth, OldUnits, NewUnits);
}

}  // namespace zk
