/*
 * Holds the formatting a document refers to by number: text, paragraph and list styles, plus the
 * units their lengths are measured in. The property tables map stored names to getters and
 * setters, so loaded values pass the same checks as values set in code. Each style class can copy
 * itself, compare itself and convert its lengths; TZKStyle drives these over its lists to find or
 * add a style, copy a whole set or change units. Length conversions end in one rounding helper
 * that saturates instead of overflowing. FUnits must always describe the lengths currently stored,
 * so it changes together with them.
 */
#include "scrivane/Style.h"

#include <cmath>
#include <limits>

#include "rtl/PropertyStream.h"
#include "scrivane/GraphicInterface.h"

namespace zk {

namespace {

// Units per inch of each style unit.
double UnitsPerInch(TZKStyleUnits U) {
  switch (U) {
    case zkstuPixels: return TZKStyle::GetUnitsPixelsPerInch();
    case zkstuTwips: return 1440.0;
    case zkstuEMU: return 914400.0;
  }
  // Reached only by a value outside the enumeration, which is then treated as pixels.
  return TZKStyle::GetUnitsPixelsPerInch();
}

// Rounds half away from zero and saturates to the 32-bit range; NaN gives 0.
int32_t RoundSaturated(double V) {
  if (std::isnan(V)) return 0;
  double r = std::round(V);
  // The limits are tested as doubles before the cast, since casting an out-of-range double to an
  // integer is undefined in C++. For example, 3000000000.0 gives 2147483647, while 2.5 gives 3 and
  // -2.5 gives -3.
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

TZKStyleLength Conv(TZKStyleLength V, TZKStyleUnits Old, TZKStyleUnits New) {
  return TZKStyle::GetAsDifferentUnitsEx(V, Old, New);
}

// Refuses NaN, infinities, zero and negative sizes. The setters call it before they store
// anything, so a refused value leaves the old size in place.
void CheckFontSize(double V) {
  if (!std::isfinite(V) || V <= 0) throw EScrivaneError(u"Invalid font size");
}

}  // namespace

// ---- published properties (how styles are stored) ------------------------------

namespace {
// Four names for the four low bits that the setters keep with V & 0xF; a further font style needs
// both a name here and a wider mask.
const std::vector<UnicodeString> kFontStyleNames{u"zkfsBold", u"zkfsItalic", u"zkfsUnderline", u"zkfsStrikeOut"};
const std::vector<UnicodeString> kSideNames{u"zkbsdLeft", u"zkbsdTop", u"zkbsdRight", u"zkbsdBottom"};
}  // namespace

// The strings are the names under which values are stored, so renaming one breaks the reading of
// existing documents. Size goes through SetSize, which means a stored size of 0 raises
// EScrivaneError rather than being accepted.
ZK_PUBLISHED_PROPERTIES(TZKTextStyle, P) {
  P.String(u"StyleName", &TZKTextStyle::GetStyleName, &TZKTextStyle::SetStyleName);
  P.String(u"FontName", &TZKTextStyle::GetFontName, &TZKTextStyle::SetFontName).Default(u"sans-serif");
  P.Float(u"Size", &TZKTextStyle::GetSize, &TZKTextStyle::SetSize).Default(10.0);
  // Sets travel as raw bits. The mask drops bits that have no name: 0x13 is taken as 0x3.
  P.Set(u"Style", [](TZKTextStyle& S) { return S.GetStyle().Bits(); },
        [](TZKTextStyle& S, uint32_t V) { S.SetStyle(TZKFontStyles::FromBits(V & 0xF)); }, kFontStyleNames)
      .Default(0);
  P.Color(u"Color", &TZKTextStyle::GetColor, &TZKTextStyle::SetColor).Default(TAlphaColors::Black);
  P.Color(u"BackColor", &TZKTextStyle::GetBackColor, &TZKTextStyle::SetBackColor).Default(0);
  P.Integer(u"VShift", &TZKTextStyle::GetVShift, &TZKTextStyle::SetVShift).Default(0);
  P.Integer(u"CharScale", &TZKTextStyle::GetCharScale, &TZKTextStyle::SetCharScale).Default(100);
  P.Integer(u"CharSpacing", &TZKTextStyle::GetCharSpacing, &TZKTextStyle::SetCharSpacing).Default(0);
  P.Boolean(u"Jump", &TZKTextStyle::GetJump, &TZKTextStyle::SetJump).Default(false);
  P.Boolean(u"Standard", &TZKTextStyle::GetStandard, &TZKTextStyle::SetStandard).Default(true);
  P.Set(u"Options", [](TZKTextStyle& S) { return S.GetOptions().Bits(); },
        [](TZKTextStyle& S, uint32_t V) { S.SetOptions(TZKTextStyleOptions::FromBits(V & 0xF)); },
        {u"zktsoProtected", u"zktsoKeepFontName", u"zktsoKeepColor", u"zktsoCode"})
      .Default(0);
}

ZK_PUBLISHED_PROPERTIES(TZKParaStyle, P) {
  P.String(u"StyleName", &TZKParaStyle::GetStyleName, &TZKParaStyle::SetStyleName);
  P.Enumeration(u"Alignment", &TZKParaStyle::GetAlignment, &TZKParaStyle::SetAlignment,
                {u"zkaLeft", u"zkaRight", u"zkaCenter", u"zkaJustify"})
      .Default(zkaLeft);
  P.Integer(u"SpaceBefore", &TZKParaStyle::GetSpaceBefore, &TZKParaStyle::SetSpaceBefore).Default(0);
  P.Integer(u"SpaceAfter", &TZKParaStyle::GetSpaceAfter, &TZKParaStyle::SetSpaceAfter).Default(0);
  P.Integer(u"LeftIndent", &TZKParaStyle::GetLeftIndent, &TZKParaStyle::SetLeftIndent).Default(0);
  P.Integer(u"RightIndent", &TZKParaStyle::GetRightIndent, &TZKParaStyle::SetRightIndent).Default(0);
  P.Integer(u"FirstIndent", &TZKParaStyle::GetFirstIndent, &TZKParaStyle::SetFirstIndent).Default(0);
  P.Integer(u"LineSpacing", &TZKParaStyle::GetLineSpacing, &TZKParaStyle::SetLineSpacing).Default(100);
  // The border is a nested structure, so its fields are published one by one through lambdas that
  // write into the reference GetBorder returns.
  P.Enumeration(u"BorderStyle", [](TZKParaStyle& S) { return S.GetBorder().Style; },
                [](TZKParaStyle& S, TZKBorderStyle V) { S.GetBorder().Style = V; },
                {u"zkbsNone", u"zkbsSingle", u"zkbsDouble", u"zkbsDotted", u"zkbsDashed"})
      .Default(zkbsNone);
  P.Color(u"BorderColor", [](TZKParaStyle& S) { return S.GetBorder().Color; },
          [](TZKParaStyle& S, TAlphaColor V) { S.GetBorder().Color = V; })
      .Default(TAlphaColors::Black);
  P.Integer(u"BorderWidth", [](TZKParaStyle& S) { return S.GetBorder().Width; },
            [](TZKParaStyle& S, TZKStyleLength V) { S.GetBorder().Width = V; })
      .Default(1);
  // 0xF stands for all four sides, so a border shows on every side once its style is other than
  // zkbsNone.
  P.Set(u"BorderSides", [](TZKParaStyle& S) { return S.GetBorder().VisibleSides.Bits(); },
        [](TZKParaStyle& S, uint32_t V) { S.GetBorder().VisibleSides = TZKBorderSides::FromBits(V & 0xF); }, kSideNames)
      .Default(0xF);
  P.Integer(u"BorderPadding", [](TZKParaStyle& S) { return S.GetBorder().Padding; },
            [](TZKParaStyle& S, TZKStyleLength V) { S.GetBorder().Padding = V; })
      .Default(0);
  P.Color(u"BackgroundColor", &TZKParaStyle::GetBackgroundColor, &TZKParaStyle::SetBackgroundColor).Default(0);
  // Three options, hence the mask 0x7 where the four-valued sets use 0xF.
  P.Set(u"Options", [](TZKParaStyle& S) { return S.GetOptions().Bits(); },
        [](TZKParaStyle& S, uint32_t V) { S.SetOptions(TZKParaOptions::FromBits(V & 0x7)); },
        {u"zkpoNoWrap", u"zkpoReadOnly", u"zkpoHeading"})
      .Default(0);
  P.Boolean(u"Standard", &TZKParaStyle::GetStandard, &TZKParaStyle::SetStandard).Default(true);
}

// The marker font is flattened into FontName, FontSize, FontColor and FontStyle, which write
// straight into the level's TZKFontInfo. FontSize therefore meets the same check as the size of a
// text style.
ZK_PUBLISHED_PROPERTIES(TZKListLevel, P) {
  P.Enumeration(u"ListType", &TZKListLevel::GetListType, &TZKListLevel::SetListType,
                {u"zkltBullet", u"zkltDecimal", u"zkltLowerAlpha", u"zkltUpperAlpha", u"zkltLowerRoman",
                 u"zkltUpperRoman", u"zkltLowerGreek", u"zkltImage"})
      .Default(zkltBullet);
  P.String(u"FormatString", &TZKListLevel::GetFormatString, &TZKListLevel::SetFormatString).Default(u"\u2022");
  P.Integer(u"StartFrom", &TZKListLevel::GetStartFrom, &TZKListLevel::SetStartFrom).Default(1);
  P.Integer(u"LeftIndent", &TZKListLevel::GetLeftIndent, &TZKListLevel::SetLeftIndent).Default(24);
  P.Integer(u"MarkerIndent", &TZKListLevel::GetMarkerIndent, &TZKListLevel::SetMarkerIndent).Default(0);
  P.Enumeration(u"MarkerAlignment", &TZKListLevel::GetMarkerAlignment, &TZKListLevel::SetMarkerAlignment,
                {u"zkmaLeft", u"zkmaRight", u"zkmaCenter"})
      .Default(zkmaLeft);
  P.String(u"ImageFileName", &TZKListLevel::GetImageFileName, &TZKListLevel::SetImageFileName);
  P.String(u"FontName", [](TZKListLevel& L) { return L.GetFont().GetName(); },
           [](TZKListLevel& L, const UnicodeString& V) { L.GetFont().SetName(V); })
      .Default(u"sans-serif");
  P.Float(u"FontSize", [](TZKListLevel& L) { return L.GetFont().GetSize(); },
          [](TZKListLevel& L, double V) { L.GetFont().SetSize(V); })
      .Default(10.0);
  P.Color(u"FontColor", [](TZKListLevel& L) { return L.GetFont().GetColor(); },
          [](TZKListLevel& L, TAlphaColor V) { L.GetFont().SetColor(V); })
      .Default(TAlphaColors::Black);
  P.Set(u"FontStyle", [](TZKListLevel& L) { return L.GetFont().GetStyle().Bits(); },
        [](TZKListLevel& L, uint32_t V) { L.GetFont().SetStyle(TZKFontStyles::FromBits(V & 0xF)); }, kFontStyleNames)
      .Default(0);
}

// Only the name and the standard flag are published here; the levels are separate objects in
// FLevels and are not part of this table.
ZK_PUBLISHED_PROPERTIES(TZKListStyle, P) {
  P.String(u"StyleName", &TZKListStyle::GetStyleName, &TZKListStyle::SetStyleName);
  P.Boolean(u"Standard", &TZKListStyle::GetStandard, &TZKListStyle::SetStandard).Default(true);
}

// ---- TZKTextStyle ------------------------------------------------------------

void TZKTextStyle::SetSize(double V) {
  CheckFontSize(V);
  FSize = V;
}

// A property listed in Ignore counts as equal whatever its values are. Sizes are compared exactly,
// so 10.0 and 10.01 are different styles. A new field has to be added here and in Assign, or
// styles that differ in it would be merged by the searches.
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
    // Assigning a style to itself changes nothing. A source of another class goes on to the base
    // class below.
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

// Converts the character spacing alone; the font size keeps its number whatever the units are.
void TZKTextStyle::ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  FCharSpacing = Conv(FCharSpacing, OldUnits, NewUnits);
}

// ---- TZKParaStyle ------------------------------------------------------------

bool TZKParaStyle::IsEqual(const TZKParaStyle& O, bool IgnoreName) const {
  // IgnoreName leaves out the name only: two styles that differ just in the standard flag are
  // still unequal.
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
  // Goes through pointers so that each field is changed in place. From pixels to twips a left
  // indent of 24 becomes 24 * 1440 / 96 = 360 and a border width of 1 becomes 15. FLineSpacing is
  // not in the list and keeps its number.
  for (TZKStyleLength* v : {&FSpaceBefore, &FSpaceAfter, &FLeftIndent, &FRightIndent, &FFirstIndent,
                            &FBorder.Width, &FBorder.Padding})
    *v = Conv(*v, OldUnits, NewUnits);
}

// ---- lists -------------------------------------------------------------------

void TZKFontInfo::SetSize(double V) {
  CheckFontSize(V);
  FSize = V;
}

// Compares the marker font as well, so a change of its colour alone makes two levels, and the list
// styles holding them, different.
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

// Both indents are lengths in style units; the default left indent of 24 pixels becomes 360 twips.
void TZKListLevel::ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits) {
  FLeftIndent = Conv(FLeftIndent, OldUnits, NewUnits);
  FMarkerIndent = Conv(FMarkerIndent, OldUnits, NewUnits);
}

// Raises EListError for a negative index or one at or past the level count. The returned level
// stays owned by the list style.
TZKListLevel* TZKListStyle::GetLevel(int Index) const {
  if (Index < 0 || Index >= GetLevelCount())
    throw EListError(u"List index out of bounds (" + UTF8ToString(std::to_string(Index)) + u")");
  return FLevels[static_cast<size_t>(Index)].get();
}

// Levels are held by pointer, so the address returned here survives later growth of FLevels. It
// ends when the level is deleted or the style is assigned to.
TZKListLevel* TZKListStyle::AddLevel() {
  FLevels.push_back(std::make_unique<TZKListLevel>());
  return FLevels.back().get();
}

void TZKListStyle::DeleteLevel(int Index) {
  // Called for its range check alone: erasing at an invalid position would be undefined behaviour.
  GetLevel(Index);
  FLevels.erase(FLevels.begin() + Index);
}

bool TZKListStyle::IsEqual(const TZKListStyle& O, bool IgnoreName) const {
  if (!IgnoreName && FStyleName != O.FStyleName) return false;
  // The counts must match before the loop, which indexes both level lists with the same i.
  if (FStandard != O.FStandard || FLevels.size() != O.FLevels.size()) return false;
  for (size_t i = 0; i < FLevels.size(); ++i)
    if (!FLevels[i]->IsEqual(*O.FLevels[i])) return false;
  return true;
}

void TZKListStyle::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKListStyle>(Source)) {
    if (s == this) return;
    // The copies are built aside and moved in at the end, so an exception while copying leaves the
    // present levels untouched. After the move, pointers to the former levels are invalid.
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

// Answers the lowest matching index, or -1. It is a linear scan, so when several styles are equal
// the first one wins.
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

// Each comparison may go through the levels of both styles, and the order of the levels counts.
int TZKListStyles::FindEqual(const TZKListStyle& Style, bool IgnoreName) const {
  for (int i = 0; i < GetCount(); ++i)
    if (FItems[static_cast<size_t>(i)]->IsEqual(Style, IgnoreName)) return i;
  return -1;
}

// ---- TZKStyle ------------------------------------------------------------

TZKStyle::TZKStyle(TComponent* AOwner) : TComponent(AOwner) { ResetToDefaults(); }

TZKStyle::~TZKStyle() = default;

// The drawing interface is created on first use and kept. A changed creator generation means
// another factory has been registered since, so the cached object is replaced; callers should ask
// again rather than keep the pointer across such a change.
TZKGraphicInterface* TZKStyle::GetGraphicInterface() const {
  const uint64_t generation = TZKGraphicInterfaceFactory::GetCreatorGeneration();
  if (!FGraphicInterface || FGraphicInterfaceGeneration != generation) {
    FGraphicInterface = TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface();
    FGraphicInterfaceGeneration = generation;
  }
  return FGraphicInterface.get();
}

void TZKStyle::ResetToDefaults() {
  FTextStyles.Clear();
  FParaStyles.Clear();
  FListStyles.Clear();
  // Style number 0 must exist for text and paragraphs, since it is the fallback items refer to.
  // List styles have no such default and stay empty.
  FTextStyles.Add();
  FParaStyles.Add();
  FUnits = zkstuPixels;
  FSpacesInTab = 0;
  // Given in pixels, matching the units set above: 48 is half an inch at 96 per inch.
  FDefaultTabWidth = 48;
  FColor = TAlphaColors::White;
  FSelColor = 0xFF3399FF;
  FInactiveSelColor = TAlphaColors::LightGray;
  // 40 percent on the scale where 100000 is opaque.
  FSelOpacity = 40000;
}

// Rewrites all stored lengths, rounding each to a whole unit, so going there and back can lose
// precision: 100 twips become 7 pixels, which become 105 twips.
void TZKStyle::ConvertToDifferentUnits(TZKStyleUnits NewUnits) {
  if (NewUnits == FUnits) return;
  for (int i = 0; i < FTextStyles.Count(); ++i) FTextStyles[i]->ConvertToDifferentUnits(FUnits, NewUnits);
  for (int i = 0; i < FParaStyles.Count(); ++i) FParaStyles[i]->ConvertToDifferentUnits(FUnits, NewUnits);
  for (int i = 0; i < FListStyles.Count(); ++i) FListStyles[i]->ConvertToDifferentUnits(FUnits, NewUnits);
  FDefaultTabWidth = Conv(FDefaultTabWidth, FUnits, NewUnits);
  // Set last, because the conversions above read FUnits as the old units.
  FUnits = NewUnits;
}

// Gives the number of an equal style when there is one, else appends a copy. The argument itself
// is not kept, so the caller may discard it.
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

// Looks for a style that is like StyleNo but has the given colours. It can answer StyleNo itself
// when the colours already match, and it adds nothing when the answer is -1.
int TZKStyle::FindStyleWithColor(int StyleNo, TAlphaColor TextColor, TAlphaColor BackColor) const {
  const TZKTextStyle* base = FTextStyles.GetItem(StyleNo);
  // The standard flag is ignored along with the colours; the name is not, so a style with another
  // name does not match.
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
  // Multiplying before dividing keeps the product exact: a 32-bit value times at most 914400 fits
  // a double's 53 bits, so only the division can be inexact. 10 pixels to twips is 10 * 1440 / 96
  // = 150.
  return RoundSaturated(static_cast<double>(Value) * UnitsPerInch(NewUnits) / UnitsPerInch(OldUnits));
}

TZKStyleLength TZKStyle::StandardPixelsToTwips(TZKPixelLength Value) {
  // 1440 twips per inch over 96 pixels per inch.
  return RoundSaturated(static_cast<double>(Value) * 15.0);
}

TZKStyleLength TZKStyle::StandardPixelsToEMU(TZKPixelLength Value) {
  // 914400 / 96 = 9525. The largest pixel value that fits is 225457; from 225458 on the result
  // stays at the 32-bit maximum.
  return RoundSaturated(static_cast<double>(Value) * 9525.0);
}

TZKStyleLength TZKStyle::StandardPixelsToUnits(TZKPixelLength Value, TZKStyleUnits Units) {
  switch (Units) {
    case zkstuPixels: return Value;
    case zkstuTwips: return StandardPixelsToTwips(Value);
    case zkstuEMU: return StandardPixelsToEMU(Value);
  }
  // An unknown unit leaves the value as it is, in line with UnitsPerInch, which takes such units
  // for pixels.
  return Value;
}

// Copies the lengths unconverted and the units with them, so the two stay consistent. The graphic
// interface is not copied; each style keeps its own cached one.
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
