/*
 * Keeps a document item small and turns it into copies and ZKF records. Rarely used values sit in
 * a heap block that the item owns; until one is made, the same union slot holds the plain pointer
 * to the document data, and the bits of FFlags tell which reading is valid. Setters obtain the
 * block through Extras(), while getters use X(), which falls back to a shared empty block and
 * allocates nothing. Assign and Clone meet in CopyExtrasFrom, except that a text item without
 * extras has its small fields copied directly.
 */
#include "scrivane/ItemInfo.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "rtl/Stream.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/Style.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"
#include "scrivane/ZKF.h"
#include "scrivane/ZKFInternal.h"

namespace zk {

namespace {
// Being noreturn, it lets the getters that return a reference end without a return statement.
[[noreturn]] void AttributeIndexError(int Index) {
  throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
}
}  // namespace

// ---- TZKItemAnchor -------------------------------------------------------------

const UnicodeString& TZKItemAnchor::GetStrAttribute(int Index) const {
  if (Index == 0) return FName;
  if (Index == 1) return FData;
  AttributeIndexError(Index);
}

void TZKItemAnchor::SetStrAttribute(int Index, const UnicodeString& Value) {
  if (Index == 0) FName = Value;
  else if (Index == 1) FData = Value;
  else AttributeIndexError(Index);
}

// ---- TCustomZKItemInfo ---------------------------------------------------------

TCustomZKItemInfo::TCustomZKItemInfo(TCustomZKData* ZKData) { FLink.Data = ZKData; }

TCustomZKItemInfo::~TCustomZKItemInfo() {
  // The flag has to be tested first: without extras the slot holds the document data, which the
  // item does not own.
  if (HasExtras()) delete FLink.X;
}

TCustomZKItemInfo::TExtras& TCustomZKItemInfo::Extras() {
  if (!HasExtras()) {
    auto* e = new TExtras;
    // The data pointer is saved into the block before FLink.X overwrites it, since both share one
    // slot. The flag is set last, so a failed allocation leaves the item unchanged.
    e->Data = FLink.Data;
    FLink.X = e;
    FFlags |= kExtras;
  }
  return *FLink.X;
}

// Reached from SetParaNo when the value does not fit in 16 bits or when the extras hold the
// current one. 40000 narrows to -25536, differs, and goes to the extras; a later 12 fits, returns
// to FParaNo and clears the flag, while the extras block itself stays.
void TCustomZKItemInfo::SetBigParaNo(int V) {
  if (V == static_cast<int16_t>(V)) {
    FParaNo = static_cast<int16_t>(V);
    FFlags &= static_cast<uint8_t>(~kBigParaNo);
  } else {
    Extras().ParaNo = V;
    FFlags |= kBigParaNo;
  }
}

void TCustomZKItemInfo::SetItemOptions(TZKItemOptions V) {
  // SameAsPrev and BR exclude each other; SameAsPrev wins.
  if (V.Contains(zkioSameAsPrev)) V.Exclude(zkioBR);
  const uint32_t bits = V.Bits();
  // Option bits up to 255 stay in the item; one higher bit, as in 256, moves the whole set to the
  // extras.
  if (bits <= 0xFF) {
    FOptions = static_cast<uint8_t>(bits);
    FFlags &= static_cast<uint8_t>(~kBigOptions);
  } else {
    Extras().Options = bits;
    FFlags |= kBigOptions;
  }
}

void TCustomZKItemInfo::SetSameAsPrev(bool V) {
  TZKItemOptions o = GetItemOptions();
  o.Set(zkioSameAsPrev, V);
  if (V) o.Exclude(zkioBR);
  SetItemOptions(o);
}

void TCustomZKItemInfo::SetBR(bool V) {
  TZKItemOptions o = GetItemOptions();
  o.Set(zkioBR, V);
  // SetItemOptions lets SameAsPrev win over BR, so without this exclusion a BR set on an item that
  // continues its line would be dropped again.
  if (V) o.Exclude(zkioSameAsPrev);
  SetItemOptions(o);
}

const UnicodeString& TCustomZKItemInfo::GetStrAttribute(int Index) const {
  if (Index == 0) return GetHint();
  if (Index == 1) return GetTarget();
  AttributeIndexError(Index);
}

void TCustomZKItemInfo::SetStrAttribute(int Index, const UnicodeString& Value) {
  if (Index == 0) SetHint(Value);
  else if (Index == 1) SetTarget(Value);
  else AttributeIndexError(Index);
}

// Constant-initialised, so that it is there before any item is made.
constinit const TCustomZKItemInfo::TExtras TCustomZKItemInfo::kNoExtras{};

// Replaces an existing anchor, which makes earlier pointers to it invalid. The item keeps
// ownership of the returned object.
TZKItemAnchor* TCustomZKItemInfo::CreateAnchor(const UnicodeString& Name, const UnicodeString& Data) {
  TExtras& e = Extras();
  e.Anchor = std::make_unique<TZKItemAnchor>(Name, Data);
  return e.Anchor.get();
}

TZKStyle* TCustomZKItemInfo::GetZKStyle() const {
  TCustomZKData* d = GetMainZKData();
  return d ? d->GetZKStyle() : nullptr;
}

// The owned flag decides, not the pointer: an item taken out of its data still points to the one
// that last held it.
int TCustomZKItemInfo::GetMyItemNo() const { return FFlags & kOwned ? GetMainZKData()->IndexOfItem(this) : -1; }

bool TCustomZKItemInfo::IsInEditor() const {
  if (!(FFlags & kOwned)) return false;
  return GetMainZKData()->GetAbsoluteRootData()->GetFlags().Contains(zkdfEditable);
}

bool TCustomZKItemInfo::GetBoolValue(int Prop) const {
  return Prop == zkbqValid || Prop == zkbqHasExtraProperties;
}

bool TCustomZKItemInfo::GetBoolValueEx(int Prop, const TZKStyle* AZKStyle) const { return false; }

bool TCustomZKItemInfo::SetExtraIntProperty(int Prop, int32_t Value) {
  if (Prop == zkeipHidden) { SetHidden(Value != 0); return true; }
  return false;
}

bool TCustomZKItemInfo::GetExtraIntProperty(int Prop, int32_t& Value) const {
  if (Prop == zkeipHidden) { Value = GetHidden() ? 1 : 0; return true; }
  return false;
}

bool TCustomZKItemInfo::SetExtraStrProperty(int Prop, const UnicodeString& Value) {
  switch (Prop) {
    case zkespHint: SetHint(Value); return true;
    case zkespTarget: SetTarget(Value); return true;
    default: return false;
  }
}

bool TCustomZKItemInfo::GetExtraStrProperty(int Prop, UnicodeString& Value) const {
  switch (Prop) {
    case zkespHint: Value = GetHint(); return true;
    case zkespTarget: Value = GetTarget(); return true;
    default: return false;
  }
}

// The virtual SetExtraIntProperty is asked first, so numbers a derived class knows never enter the
// custom list. A repeated custom number is overwritten in place and keeps its position.
bool TCustomZKItemInfo::SetExtraIntPropertyEx(int Prop, int32_t Value) {
  if (SetExtraIntProperty(Prop, Value)) return true;
  std::vector<std::pair<int32_t, int32_t>>& ints = Extras().CustomInts;
  for (auto& p : ints)
    if (p.first == Prop) { p.second = Value; return true; }
  ints.emplace_back(Prop, Value);
  return true;
}

// Value is left untouched by this method's own search when the number was never set.
bool TCustomZKItemInfo::GetExtraIntPropertyEx(int Prop, int32_t& Value) const {
  if (GetExtraIntProperty(Prop, Value)) return true;
  for (const auto& p : X().CustomInts)
    if (p.first == Prop) { Value = p.second; return true; }
  return false;
}

TZKReformatKind TCustomZKItemInfo::GetExtraIntPropertyReformat(int Prop) const {
  return Prop == zkeipHidden ? zkrkFormat : zkrkNone;
}

bool TCustomZKItemInfo::SetExtraCustomProperty(const UnicodeString& PropName, const UnicodeString& Value) {
  std::vector<std::pair<UnicodeString, UnicodeString>>& named = Extras().CustomNamed;
  for (auto& p : named)
    if (p.first == PropName) { p.second = Value; return true; }
  named.emplace_back(PropName, Value);
  return true;
}

bool TCustomZKItemInfo::GetExtraCustomProperty(const UnicodeString& PropName, UnicodeString& Value) const {
  for (const auto& p : X().CustomNamed)
    if (p.first == PropName) { Value = p.second; return true; }
  return false;
}

// Accepts a source when either class descends from the other; the rest goes to the inherited
// Assign.
void TCustomZKItemInfo::Assign(TPersistent* Source) {
  auto* s = ObjectAs<TCustomZKItemInfo>(Source);
  // Items copy from their own class or a base of it: a table cannot become a picture.
  if (!s || !(InheritsFrom(s->ClassType()) || s->InheritsFrom(ClassType()))) {
    TPersistent::Assign(Source);
    return;
  }
  // Copying an item onto itself would lose large values: CopyExtrasFrom clears the flags that say
  // where they are before it reads them from the source.
  if (s == this) return;
  // The style number of a non-text item belongs to its class (a report table
  // copied from a plain table stays a report table).
  if (s->ClassType() == ClassType()) FStyleNo = s->FStyleNo;
  FText = s->FText;
  CopyExtrasFrom(*s);
}

// S must be a different item. The block's Data, ParaNo and Options are not copied with the other
// fields: the first stays this item's own, and the other two pass through the setters below, which
// choose their storage again.
void TCustomZKItemInfo::CopyExtrasFrom(const TCustomZKItemInfo& S) {
  if (S.HasExtras()) {
    const TExtras& x = *S.FLink.X;
    TExtras& e = Extras();
    e.Tag = x.Tag;
    e.Hint = x.Hint;
    e.Target = x.Target;
    // Each item owns its anchor, so the copy gets a new object.
    e.Anchor = x.Anchor ? std::make_unique<TZKItemAnchor>(*x.Anchor) : nullptr;
    e.CustomInts = x.CustomInts;
    e.CustomNamed = x.CustomNamed;
  } else if (HasExtras()) {
    // Read before the block is deleted, because the slot must become a plain data pointer again.
    TCustomZKData* d = FLink.X->Data;
    delete FLink.X;
    FLink.Data = d;
    FFlags &= static_cast<uint8_t>(~kExtras);
  }
  // The paragraph style and options after the extras, which they may need.
  FFlags &= static_cast<uint8_t>(~(kBigParaNo | kBigOptions));
  SetParaNo(S.GetParaNo());
  SetItemOptions(S.GetItemOptions());
}

// The copy belongs to no data until it is inserted, since the owned flag is not carried over. Only
// the exact text class takes the short path; a class derived from it goes through the registry, so
// that its own Assign can run.
std::unique_ptr<TCustomZKItemInfo> TCustomZKItemInfo::Clone(TCustomZKData* ForData) const {
  // A text item (the class itself, which adds nothing to the base) is copied
  // directly: the commonest copy of a generated report.
  if (ClassType() == TZKTextItemInfo::StaticClass()) {
    auto copy = std::make_unique<TZKTextItemInfo>(ForData ? ForData : GetMainZKData());
    copy->FStyleNo = FStyleNo;
    copy->FText = FText;
    if (HasExtras() || (FFlags & (kBigParaNo | kBigOptions))) {
      copy->CopyExtrasFrom(*this);
    } else {
      // Neither value is flagged as large here, so the two small fields hold them completely.
      copy->FParaNo = FParaNo;
      copy->FOptions = FOptions;
    }
    return copy;
  }
  std::unique_ptr<TCustomZKItemInfo> copy = CreateScrivaneItemOfClass(ClassType(), ForData ? ForData : GetMainZKData());
  if (!copy) throw EScrivaneError(u"Cannot copy an item of class " + ClassName());
  copy->Assign(const_cast<TCustomZKItemInfo*>(this));
  return copy;
}

void TCustomZKItemInfo::CollectStyleReferences(TZKStyleReferences& Refs) const { Refs.UsePara(GetParaNo()); }

// A deleted paragraph style becomes style 0. With the map {0, -1, 1}, style 2 becomes 1, style 1
// becomes 0, and style 5, outside the map, stays 5.
void TCustomZKItemInfo::RemapStyles(const TZKStyleRemap& Map) {
  int p = TZKStyleRemap::Map(Map.ParaStyles, GetParaNo());
  SetParaNo(p < 0 ? 0 : p);
}

// ---- storage in ZKF -----------------------------------------------------------------------

void TCustomZKItemInfo::SaveZKF(TStream& Stream, const TCustomZKData* Data, int ItemNo, int ParaNo,
                                const UnicodeString& Name, bool ForceSameAsPrev) const {
  // The property lines are collected first, so that the header announces
  // exactly what follows it.
  TMemoryStream props;
  SaveZKFExtraProperties(props);
  const auto* p = static_cast<const char*>(props.GetMemory());
  const std::string_view lines(p ? p : "", static_cast<size_t>(props.GetSize()));
  int64_t count = 0;
  // Counting line feeds gives the number of property lines only if each line ends with one, so
  // overrides of SaveZKFExtraProperties must end their lines that way.
  for (char c : lines) count += c == '\n';
  // A text item gets its text line even when empty; another kind only when it has a name. Two
  // property lines plus a text line are announced as 3.
  const bool hasText = GetStyleNo() >= 0 || !Name.empty();
  const bool tagsAreText = Data && Data->GetOptions().Contains(zkdoTagsAreText);
  std::string header = ZKFNum(GetStyleNo()) + " " + ZKFNum(count + (hasText ? 1 : 0)) + " " + ZKFItemSavePara(ParaNo) +
                       " " + ZKFNum(ZKItemOptionsToInt(GetItemOptions(), ForceSameAsPrev)) + " " +
                       (hasText ? "1" : "0") + " " + ZKFSaveTag(tagsAreText, GetTag());
  const std::string tail = ZKFItemHeaderTail(*this);
  if (!tail.empty()) header += " " + tail;
  ZKFWriteLine(Stream, header);
  if (hasText) ZKFWriteLine(Stream, ZKFQuote(Name));
  if (!lines.empty()) Stream.WriteBuffer(lines.data(), static_cast<int64_t>(lines.size()));
}

// Counts the same list that SaveZKFExtraProperties writes, so the two agree; a class overriding
// one has to override the other.
int TCustomZKItemInfo::GetZKFExtraPropertyCount() const {
  return static_cast<int>(ZKFBaseExtraPropertyLines(*this).size());
}

void TCustomZKItemInfo::SaveZKFExtraProperties(TStream& Stream) const {
  for (const std::string& l : ZKFBaseExtraPropertyLines(*this)) ZKFWriteLine(Stream, l);
}

bool TCustomZKItemInfo::ReadZKFLine(const std::string& Line) { return SetExtraPropertyFromZKFStr(Line); }

bool TCustomZKItemInfo::SetExtraPropertyFromZKFStr(const std::string& Line) {
  return ZKFSetExtraPropertyFromStr(*this, Line);
}

}  // namespace zk
