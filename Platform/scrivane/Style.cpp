#include "scrivane/Style.h"

#include <cmath>
#include <limits>

namespace zk {

namespace {

// Units per inch of each style unit.
double UnitsPerInch(TZKStyleUnits U) {
  switch (U) {
    case zkstuPixels: return TZKStyle::GetUnitsPixelsPerInch();
    case zkstuTwips: return 1440.0;
    case zkstuEMU: return 914400.0;
  }
  return TZKStyle::GetUnitsPixelsPerInch();
}

// Rounds half away from zero and saturates to the 32-bit range; NaN gives 0.
int32_t RoundSaturated(double V) {
  if (std::isnan(V)) return 0;
  double r = std::round(V);
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

TZKStyleLength Conv(TZKStyleLength V, TZKStyleUnits Old, TZKStyleUnits New) {
  return TZKStyle::GetAsDifferentUnitsEx(V, Old, New);
}

void CheckFontSize(double V) {
  if (!std::isfinite(V) || V <= 0) throw EScrivaneError(u"Invalid font size");
}

}  // namespace

// ---- TZKTextStyle ------------------------------------------------------------

void TZKTextStyle::SetSize(double V) {
  CheckFontSize(V);
  FSize = V;
}

bool TZKTextStyle::IsEqual(const TZKTextStyle& O, TZKTextStyleProps Ignore) const {
  auto same = [&](TZKTextStyleProp P, bool Eq) { return Ignore.Contains(P) || Eq; };
  return same(zktpStyleName, FStyleName == O.FStyleName) && same(zktpFontName, FFontName == O.FFontName) &&
         same(zktpSize, FSize == O.FSize) && same(zktpStyle, FStyle == O.FStyle) &&
         same(zktpColor, FColor == O.FColor) && same(zktpBackColor, FBackColor == O.FBackColor) &&
         same(zktpVShift, FVShift == O.FVShift) && same(zktpCharScale, FCharScale == O.FCharScale) &&
         same(zktpCharSpacing, FCharSpacing == O.FCharSpacing) && same(zktpJump, FJump == O.FJump) &&
         same(zktpStandard, FStandard == O.FStandard) && same(zktpOptions, FOptions == O.FOptions);
}

void TZKTextStyle::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKTextStyle>(Source)) {
    if (s == this) return;
    FStyleName = s->FStyleName;
    FFontName = s->FFontName;
    FSize = s->FSize;
    FStyle = s->FStyle;
    FColor = s->FColor;
    FBackColor = s->FBackColor;
    FVShift = s->FVShift;
    FCharScale = s->FCharScale;
    FCharSpacing = s->FCharSpacing;
    FJump = s->FJump;
    FStandard = s->FStandard;
    FOptions = s->FOptions;
    return;
  }
  TPersistent::Assign(Source);
}

void TZKTextStyle::ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  FCharSpacing = Conv(FCharSpacing, OldUnits, NewUnits);
}

// ---- TZKParaStyle ------------------------------------------------------------

bool TZKParaStyle::IsEqual(const TZKParaStyle& O, bool IgnoreName) const {
  return (IgnoreName || FStyleName == O.FStyleName) && FAlignment == O.FAlignment && FSpaceBefore == O.FSpaceBefore &&
         FSpaceAfter == O.FSpaceAfter && FLeftIndent == O.FLeftIndent && FRightIndent == O.FRightIndent &&
         FFirstIndent == O.FFirstIndent && FLineSpacing == O.FLineSpacing && FBorder == O.FBorder &&
         FBackgroundColor == O.FBackgroundColor && FOptions == O.FOptions && FStandard == O.FStandard;
}

void TZKParaStyle::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKParaStyle>(Source)) {
    if (s == this) return;
    FStyleName = s->FStyleName;
    FAlignment = s->FAlignment;
    FSpaceBefore = s->FSpaceBefore;
    FSpaceAfter = s->FSpaceAfter;
    FLeftIndent = s->FLeftIndent;
    FRightIndent = s->FRightIndent;
    FFirstIndent = s->FFirstIndent;
    FLineSpacing = s->FLineSpacing;
    FBorder = s->FBorder;
    FBackgroundColor = s->FBackgroundColor;
    FOptions = s->FOptions;
    FStandard = s->FStandard;
    return;
  }
  TPersistent::Assign(Source);
}

void TZKParaStyle::ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  for (TZKStyleLength* v : {&FSpaceBefore, &FSpaceAfter, &FLeftIndent, &FRightIndent, &FFirstIndent,
                            &FBorder.Width, &FBorder.Padding})
    *v = Conv(*v, OldUnits, NewUnits);
}

// ---- lists -------------------------------------------------------------------

void TZKFontInfo::SetSize(double V) {
  CheckFontSize(V);
  FSize = V;
}

bool TZKListLevel::IsEqual(const TZKListLevel& O) const {
  return FListType == O.FListType && FFormatString == O.FFormatString && FStartFrom == O.FStartFrom &&
         FLeftIndent == O.FLeftIndent && FMarkerIndent == O.FMarkerIndent &&
         FMarkerAlignment == O.FMarkerAlignment && FImageFileName == O.FImageFileName && FFont == O.FFont;
}

void TZKListLevel::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKListLevel>(Source)) {
    if (s == this) return;
    FListType = s->FListType;
    FFormatString = s->FFormatString;
    FStartFrom = s->FStartFrom;
    FLeftIndent = s->FLeftIndent;
    FMarkerIndent = s->FMarkerIndent;
    FMarkerAlignment = s->FMarkerAlignment;
    FImageFileName = s->FImageFileName;
    FFont = s->FFont;
    return;
  }
  TPersistent::Assign(Source);
}

void TZKListLevel::ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  FLeftIndent = Conv(FLeftIndent, OldUnits, NewUnits);
  FMarkerIndent = Conv(FMarkerIndent, OldUnits, NewUnits);
}

TZKListLevel* TZKListStyle::GetLevel(int Index) const {
  if (Index < 0 || Index >= GetLevelCount())
    throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
  return FLevels[static_cast<size_t>(Index)].get();
}

TZKListLevel* TZKListStyle::AddLevel() {
  FLevels.push_back(std::make_unique<TZKListLevel>());
  return FLevels.back().get();
}

void TZKListStyle::DeleteLevel(int Index) {
  GetLevel(Index);
  FLevels.erase(FLevels.begin() + Index);
}

bool TZKListStyle::IsEqual(const TZKListStyle& O, bool IgnoreName) const {
  if (!IgnoreName && FStyleName != O.FStyleName) return false;
  if (FStandard != O.FStandard || FLevels.size() != O.FLevels.size()) return false;
  for (size_t i = 0; i < FLevels.size(); ++i)
    if (!FLevels[i]->IsEqual(*O.FLevels[i])) return false;
  return true;
}

void TZKListStyle::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKListStyle>(Source)) {
    if (s == this) return;
    std::vector<std::unique_ptr<TZKListLevel>> levels;
    for (const auto& l : s->FLevels) {
      levels.push_back(std::make_unique<TZKListLevel>());
      levels.back()->Assign(l.get());
    }
    FLevels = std::move(levels);
    FStyleName = s->FStyleName;
    FStandard = s->FStandard;
    return;
  }
  TPersistent::Assign(Source);
}

void TZKListStyle::ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  for (auto& l : FLevels) l->ConvertToDifferentUnits(OldUnits, NewUnits);
}

// ---- style lists ---------------------------------------------------------

void TZKTextStyles::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKTextStyles>(Source)) { AssignList(*s); return; }
  TPersistent::Assign(Source);
}

int TZKTextStyles::FindEqual(const TZKTextStyle& Style, TZKTextStyleProps Ignore) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->IsEqual(Style, Ignore)) return i;
  return -1;
}

void TZKParaStyles::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKParaStyles>(Source)) { AssignList(*s); return; }
  TPersistent::Assign(Source);
}

int TZKParaStyles::FindEqual(const TZKParaStyle& Style, bool IgnoreName) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->IsEqual(Style, IgnoreName)) return i;
  return -1;
}

void TZKListStyles::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKListStyles>(Source)) { AssignList(*s); return; }
  TPersistent::Assign(Source);
}

int TZKListStyles::FindEqual(const TZKListStyle& Style, bool IgnoreName) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->IsEqual(Style, IgnoreName)) return i;
  return -1;
}

// ---- TZKStyle ------------------------------------------------------------

TZKStyle::TZKStyle(TComponent* AOwner) : TComponent(AOwner) { ResetToDefaults(); }

void TZKStyle::ResetToDefaults() {
  FTextStyles.Clear();
  FParaStyles.Clear();
  FListStyles.Clear();
  FTextStyles.Add();
  FParaStyles.Add();
  FUnits = zkstuPixels;
  FSpacesInTab = 0;
  FDefaultTabWidth = 48;
  FColor = TAlphaColors::White;
  FSelColor = 0xFF3399FF;
  FInactiveSelColor = TAlphaColors::LightGray;
  FSelOpacity = 40000;
}

void TZKStyle::ConvertToDifferentUnits(TZKStyleUnits NewUnits) {
  if (NewUnits == FUnits) return;
  for (int i = 0; i < FTextStyles.Count(); ++i) FTextStyles[i]->ConvertToDifferentUnits(FUnits, NewUnits);
  for (int i = 0; i < FParaStyles.Count(); ++i) FParaStyles[i]->ConvertToDifferentUnits(FUnits, NewUnits);
  for (int i = 0; i < FListStyles.Count(); ++i) FListStyles[i]->ConvertToDifferentUnits(FUnits, NewUnits);
  FDefaultTabWidth = Conv(FDefaultTabWidth, FUnits, NewUnits);
  FUnits = NewUnits;
}

int TZKStyle::FindOrAddTextStyle(const TZKTextStyle& Style) {
  int i = FindTextStyle(Style);
  return i >= 0 ? i : FTextStyles.AddCopy(Style);
}

int TZKStyle::FindOrAddParaStyle(const TZKParaStyle& Style) {
  int i = FindParaStyle(Style);
  return i >= 0 ? i : FParaStyles.AddCopy(Style);
}

int TZKStyle::FindOrAddListStyle(const TZKListStyle& Style) {
  int i = FindListStyle(Style);
  return i >= 0 ? i : FListStyles.AddCopy(Style);
}

int TZKStyle::FindStyleWithColor(int StyleNo, TAlphaColor TextColor, TAlphaColor BackColor) const {
  const TZKTextStyle* base = FTextStyles.GetItem(StyleNo);
  const TZKTextStyleProps ignore{zktpColor, zktpBackColor, zktpStandard};
  for (int i = 0; i < FTextStyles.Count(); ++i) {
    const TZKTextStyle* s = FTextStyles[i];
    if (s->GetColor() == TextColor && s->GetBackColor() == BackColor && s->IsEqual(*base, ignore)) return i;
  }
  return -1;
}

TZKStyleLength TZKStyle::GetAsDifferentUnitsEx(TZKStyleLength Value, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  if (OldUnits == NewUnits) return Value;
  // Twips and EMU are exact multiples (1 twip = 635 EMU); pixels go through inches.
  if (OldUnits == zkstuTwips && NewUnits == zkstuEMU) return RoundSaturated(static_cast<double>(Value) * 635.0);
  return RoundSaturated(static_cast<double>(Value) * UnitsPerInch(NewUnits) / UnitsPerInch(OldUnits));
}

TZKStyleLength TZKStyle::StandardPixelsToTwips(TZKPixelLength Value) {
  return RoundSaturated(static_cast<double>(Value) * 15.0);
}

TZKStyleLength TZKStyle::StandardPixelsToEMU(TZKPixelLength Value) {
  return RoundSaturated(static_cast<double>(Value) * 9525.0);
}

TZKStyleLength TZKStyle::StandardPixelsToUnits(TZKPixelLength Value, TZKStyleUnits Units) {
  switch (Units) {
    case zkstuPixels: return Value;
    case zkstuTwips: return StandardPixelsToTwips(Value);
    case zkstuEMU: return StandardPixelsToEMU(Value);
  }
  return Value;
}

void TZKStyle::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKStyle>(Source)) {
    if (s == this) return;
    FTextStyles.AssignList(s->FTextStyles);
    FParaStyles.AssignList(s->FParaStyles);
    FListStyles.AssignList(s->FListStyles);
    FUnits = s->FUnits;
    FSpacesInTab = s->FSpacesInTab;
    FDefaultTabWidth = s->FDefaultTabWidth;
    FColor = s->FColor;
    FSelColor = s->FSelColor;
    FInactiveSelColor = s->FInactiveSelColor;
    FSelOpacity = s->FSelOpacity;
    return;
  }
  TComponent::Assign(Source);
}

}  // namespace zk
