// TZKStyle: the styles a document refers to by number, and its length units.
//
// A document item names its text style and its paragraph style by index
// (text items: their style number is the text style; every item has a
// paragraph style); list markers name a list style. The style owns three
// ordered lists of them. Lengths inside styles and documents are style
// lengths in the style's units (pixels at 96 per inch, twips or EMU);
// GetAsDifferentUnitsEx and the standard-pixel conversions move between them.
//
// Finding and adding: FindTextStyle/FindParaStyle/FindListStyle answer the
// index of an equal style (or -1); the FindOrAdd... forms append a copy when
// there is none, so that loaders and the report library reuse styles instead
// of piling up duplicates. Every index is checked (EListError).
//
// Stored form: the attributes of text styles, paragraph styles, list levels
// and list styles are published properties (property streaming), so a writer
// stores a style as its properties block; a list style's levels follow it one
// by one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fmx/Types.h"
#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

// ---- text styles -----------------------------------------------------------
enum TZKFontStyle : uint8_t { zkfsBold, zkfsItalic, zkfsUnderline, zkfsStrikeOut };
using TZKFontStyles = TZKSet<TZKFontStyle>;

enum TZKTextStyleOption : uint8_t {
  zktsoProtected = 0,     // editors refuse to change text of this style
  zktsoKeepFontName = 1,  // its font name survives when a field's font is applied (bit value 2)
  zktsoKeepColor = 2,     // its colour survives when a field's font is applied
  zktsoCode = 3,          // text is markup code of an export format, written unescaped
};
using TZKTextStyleOptions = TZKSet<TZKTextStyleOption>;

// The attributes of a text style, for IsEqual's ignore set.
enum TZKTextStyleProp : uint8_t {
  zktpStyleName, zktpFontName, zktpSize, zktpStyle, zktpColor, zktpBackColor, zktpVShift,
  zktpCharScale, zktpCharSpacing, zktpJump, zktpStandard, zktpOptions,
};
using TZKTextStyleProps = TZKSet<TZKTextStyleProp>;

// A font record: the attributes of one text style.
class TZKTextStyle : public TPersistent {
  ZK_CLASS(TZKTextStyle, TPersistent)

  TZKTextStyle() = default;

  const UnicodeString& GetStyleName() const { return FStyleName; }
  void SetStyleName(const UnicodeString& V) { FStyleName = V; }
  const UnicodeString& GetFontName() const { return FFontName; }
  void SetFontName(const UnicodeString& V) { FFontName = V; }
  // Size in points; a size that is not a positive finite number is refused
  // (EScrivaneError "Invalid font size").
  double GetSize() const { return FSize; }
  void SetSize(double V);
  TZKFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TZKFontStyles V) { FStyle = V; }
  bool IsBold() const { return FStyle.Contains(zkfsBold); }
  bool IsItalic() const { return FStyle.Contains(zkfsItalic); }
  bool IsUnderline() const { return FStyle.Contains(zkfsUnderline); }
  bool IsStrikeOut() const { return FStyle.Contains(zkfsStrikeOut); }
  // Text colour (opaque black by default).
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }
  // Background colour behind the text; 0 = none.
  TAlphaColor GetBackColor() const { return FBackColor; }
  void SetBackColor(TAlphaColor V) { FBackColor = V; }
  // Vertical shift in per cent of the font height; positive raises the text.
  int32_t GetVShift() const { return FVShift; }
  void SetVShift(int32_t V) { FVShift = V; }
  // Horizontal scale in per cent (100 = normal).
  int32_t GetCharScale() const { return FCharScale; }
  void SetCharScale(int32_t V) { FCharScale = V; }
  // Extra space between characters, style units.
  TZKStyleLength GetCharSpacing() const { return FCharSpacing; }
  void SetCharSpacing(TZKStyleLength V) { FCharSpacing = V; }
  // Text of this style is a link (its target is the item's target attribute).
  bool GetJump() const { return FJump; }
  void SetJump(bool V) { FJump = V; }
  // Standard styles are the ones a user made; DeleteUnusedStyles keeps them.
  // Copies made by code (for example a text style in an error colour) clear it.
  bool GetStandard() const { return FStandard; }
  void SetStandard(bool V) { FStandard = V; }
  TZKTextStyleOptions GetOptions() const { return FOptions; }
  void SetOptions(TZKTextStyleOptions V) { FOptions = V; }

  // True when every attribute not in Ignore is equal.
  bool IsEqual(const TZKTextStyle& Other, TZKTextStyleProps Ignore = {}) const;
  void Assign(TPersistent* Source) override;
  // Converts the lengths (CharSpacing) between style units.
  void ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);

 private:
  UnicodeString FStyleName;
  UnicodeString FFontName = u"sans-serif";
  double FSize = 10;
  TZKFontStyles FStyle;
  TAlphaColor FColor = TAlphaColors::Black;
  TAlphaColor FBackColor = 0;
  int32_t FVShift = 0;
  int32_t FCharScale = 100;
  TZKStyleLength FCharSpacing = 0;
  bool FJump = false;
  bool FStandard = true;
  TZKTextStyleOptions FOptions;
};

// ---- paragraph styles ------------------------------------------------------
enum TZKAlignment : uint8_t { zkaLeft, zkaRight, zkaCenter, zkaJustify };

enum TZKBorderStyle : uint8_t { zkbsNone, zkbsSingle, zkbsDouble, zkbsDotted, zkbsDashed };

enum TZKBorderSide : uint8_t { zkbsdLeft, zkbsdTop, zkbsdRight, zkbsdBottom };
using TZKBorderSides = TZKSet<TZKBorderSide>;

// A border around a paragraph: style, colour, width, the sides drawn and the
// padding between the border and the text (style units).
struct TZKBorder {
  TZKBorderStyle Style = zkbsNone;
  TAlphaColor Color = TAlphaColors::Black;
  TZKStyleLength Width = 1;
  TZKBorderSides VisibleSides{zkbsdLeft, zkbsdTop, zkbsdRight, zkbsdBottom};
  TZKStyleLength Padding = 0;

  bool IsVisible() const { return Style != zkbsNone && Width > 0 && !VisibleSides.IsEmpty(); }
  bool operator==(const TZKBorder& O) const {
    return Style == O.Style && Color == O.Color && Width == O.Width && VisibleSides == O.VisibleSides &&
           Padding == O.Padding;
  }
  bool operator!=(const TZKBorder& O) const { return !(*this == O); }
};

enum TZKParaOption : uint8_t { zkpoNoWrap, zkpoReadOnly, zkpoHeading };
using TZKParaOptions = TZKSet<TZKParaOption>;

class TZKParaStyle : public TPersistent {
  ZK_CLASS(TZKParaStyle, TPersistent)

  TZKParaStyle() = default;

  const UnicodeString& GetStyleName() const { return FStyleName; }
  void SetStyleName(const UnicodeString& V) { FStyleName = V; }
  TZKAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TZKAlignment V) { FAlignment = V; }
  // Spacing and indents, style units. FirstIndent is relative to LeftIndent
  // (negative for a hanging first line).
  TZKStyleLength GetSpaceBefore() const { return FSpaceBefore; }
  void SetSpaceBefore(TZKStyleLength V) { FSpaceBefore = V; }
  TZKStyleLength GetSpaceAfter() const { return FSpaceAfter; }
  void SetSpaceAfter(TZKStyleLength V) { FSpaceAfter = V; }
  TZKStyleLength GetLeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(TZKStyleLength V) { FLeftIndent = V; }
  TZKStyleLength GetRightIndent() const { return FRightIndent; }
  void SetRightIndent(TZKStyleLength V) { FRightIndent = V; }
  TZKStyleLength GetFirstIndent() const { return FFirstIndent; }
  void SetFirstIndent(TZKStyleLength V) { FFirstIndent = V; }
  // Line spacing in per cent of single spacing (100).
  int32_t GetLineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(int32_t V) { FLineSpacing = V; }
  TZKBorder& GetBorder() { return FBorder; }
  const TZKBorder& GetBorder() const { return FBorder; }
  void SetBorder(const TZKBorder& V) { FBorder = V; }
  // Background colour of the paragraph; 0 = none.
  TAlphaColor GetBackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor V) { FBackgroundColor = V; }
  TZKParaOptions GetOptions() const { return FOptions; }
  void SetOptions(TZKParaOptions V) { FOptions = V; }
  bool GetStandard() const { return FStandard; }
  void SetStandard(bool V) { FStandard = V; }

  // Every attribute equal; IgnoreName leaves the style names out.
  bool IsEqual(const TZKParaStyle& Other, bool IgnoreName = false) const;
  void Assign(TPersistent* Source) override;
  void ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);

 private:
  UnicodeString FStyleName;
  TZKAlignment FAlignment = zkaLeft;
  TZKStyleLength FSpaceBefore = 0, FSpaceAfter = 0, FLeftIndent = 0, FRightIndent = 0, FFirstIndent = 0;
  int32_t FLineSpacing = 100;
  TZKBorder FBorder;
  TAlphaColor FBackgroundColor = 0;
  TZKParaOptions FOptions;
  bool FStandard = true;
};

// ---- list styles -------------------------------------------------------------
enum TZKListType : uint8_t {
  zkltBullet,      // FormatString is the bullet text
  zkltDecimal,
  zkltLowerAlpha,
  zkltUpperAlpha,
  zkltLowerRoman,
  zkltUpperRoman,
  zkltLowerGreek,
  zkltImage,       // the marker is the picture named by ImageFileName; no font
};

enum TZKMarkerAlignment : uint8_t { zkmaLeft, zkmaRight, zkmaCenter };

// The font of list markers.
class TZKFontInfo {
 public:
  const UnicodeString& GetName() const { return FName; }
  void SetName(const UnicodeString& V) { FName = V; }
  double GetSize() const { return FSize; }
  // A size that is not a positive finite number is refused (EScrivaneError).
  void SetSize(double V);
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }
  TZKFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TZKFontStyles V) { FStyle = V; }
  bool operator==(const TZKFontInfo& O) const {
    return FName == O.FName && FSize == O.FSize && FColor == O.FColor && FStyle == O.FStyle;
  }
  bool operator!=(const TZKFontInfo& O) const { return !(*this == O); }

 private:
  UnicodeString FName = u"sans-serif";
  double FSize = 10;
  TAlphaColor FColor = TAlphaColors::Black;
  TZKFontStyles FStyle;
};

// One level of a list style.
//
// FormatString: for bullets, the bullet text; for numbered types a pattern
// in which %N:s stands for the counter text of level N (0-based), so
// "%0:s." numbers a first level "1.", "2.", ... and "%0:s.%1:s" a second
// level "1.1", "1.2".
class TZKListLevel : public TPersistent {
  ZK_CLASS(TZKListLevel, TPersistent)

  TZKListLevel() = default;

  TZKListType GetListType() const { return FListType; }
  void SetListType(TZKListType V) { FListType = V; }
  const UnicodeString& GetFormatString() const { return FFormatString; }
  void SetFormatString(const UnicodeString& V) { FFormatString = V; }
  // The number of the first marker of this level.
  int32_t GetStartFrom() const { return FStartFrom; }
  void SetStartFrom(int32_t V) { FStartFrom = V; }
  TZKStyleLength GetLeftIndent() const { return FLeftIndent; }
  void SetLeftIndent(TZKStyleLength V) { FLeftIndent = V; }
  TZKStyleLength GetMarkerIndent() const { return FMarkerIndent; }
  void SetMarkerIndent(TZKStyleLength V) { FMarkerIndent = V; }
  TZKMarkerAlignment GetMarkerAlignment() const { return FMarkerAlignment; }
  void SetMarkerAlignment(TZKMarkerAlignment V) { FMarkerAlignment = V; }
  const UnicodeString& GetImageFileName() const { return FImageFileName; }
  void SetImageFileName(const UnicodeString& V) { FImageFileName = V; }
  TZKFontInfo& GetFont() { return FFont; }
  const TZKFontInfo& GetFont() const { return FFont; }
  // True when the marker is drawn as text in the level's font (every type but zkltImage).
  bool UsesFont() const { return FListType != zkltImage; }
  // True for the numbered types.
  bool HasNumbering() const { return FListType != zkltBullet && FListType != zkltImage; }

  bool IsEqual(const TZKListLevel& Other) const;
  void Assign(TPersistent* Source) override;
  void ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);

 private:
  TZKListType FListType = zkltBullet;
  UnicodeString FFormatString = u"\u2022";
  int32_t FStartFrom = 1;
  TZKStyleLength FLeftIndent = 24;
  TZKStyleLength FMarkerIndent = 0;
  TZKMarkerAlignment FMarkerAlignment = zkmaLeft;
  UnicodeString FImageFileName;
  TZKFontInfo FFont;
};

class TZKListStyle : public TPersistent {
  ZK_CLASS(TZKListStyle, TPersistent)

  TZKListStyle() = default;

  const UnicodeString& GetStyleName() const { return FStyleName; }
  void SetStyleName(const UnicodeString& V) { FStyleName = V; }
  bool GetStandard() const { return FStandard; }
  void SetStandard(bool V) { FStandard = V; }
  int GetLevelCount() const { return static_cast<int>(FLevels.size()); }
  // The level at Index, checked (EListError).
  TZKListLevel* GetLevel(int Index) const;
  TZKListLevel* AddLevel();
  void DeleteLevel(int Index);
  void ClearLevels() { FLevels.clear(); }

  bool IsEqual(const TZKListStyle& Other, bool IgnoreName = false) const;
  void Assign(TPersistent* Source) override;
  void ConvertToDifferentUnits(TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);

 private:
  UnicodeString FStyleName;
  bool FStandard = true;
  std::vector<std::unique_ptr<TZKListLevel>> FLevels;
};

// ---- style lists ---------------------------------------------------------
// An ordered, owning list of styles of one kind. Indices are checked.
template <class T>
class TZKStyleList : public TPersistent {
 public:
  int GetCount() const { return static_cast<int>(FItems.size()); }
  int Count() const { return GetCount(); }
  T* GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EListError(u"List index out of bounds (" + IndexText(Index) + u")");
    return FItems[static_cast<size_t>(Index)].get();
  }
  T* Items(int Index) const { return GetItem(Index); }
  T* operator[](int Index) const { return GetItem(Index); }
  bool IsValidIndex(int Index) const { return Index >= 0 && Index < GetCount(); }
  // A new style with the default attributes at the end.
  T* Add() {
    FItems.push_back(std::make_unique<T>());
    return FItems.back().get();
  }
  // A copy of Source at the end; returns its index.
  int AddCopy(const T& Source) {
    T* s = Add();
    s->Assign(const_cast<T*>(&Source));
    return GetCount() - 1;
  }
  void Delete(int Index) {
    GetItem(Index);
    FItems.erase(FItems.begin() + Index);
  }
  void Clear() { FItems.clear(); }
  // Replaces the content with copies of Source's styles; assigning a list to
  // itself changes nothing.
  void AssignList(const TZKStyleList& Source) {
    if (&Source == this) return;
    std::vector<std::unique_ptr<T>> copy;
    copy.reserve(Source.FItems.size());
    for (const auto& s : Source.FItems) {
      copy.push_back(std::make_unique<T>());
      copy.back()->Assign(s.get());
    }
    FItems = std::move(copy);
  }

 protected:
  static UnicodeString IndexText(int Index) { return UTF8ToString(std::to_string(Index)); }
  std::vector<std::unique_ptr<T>> FItems;
  template <class> friend class TZKStyleList;
};

class TZKTextStyles : public TZKStyleList<TZKTextStyle> {
  ZK_CLASS(TZKTextStyles, TPersistent)
  void Assign(TPersistent* Source) override;
  // The first style equal to Style apart from the attributes in Ignore; -1 when none.
  int FindEqual(const TZKTextStyle& Style, TZKTextStyleProps Ignore = {}) const;
};

class TZKParaStyles : public TZKStyleList<TZKParaStyle> {
  ZK_CLASS(TZKParaStyles, TPersistent)
  void Assign(TPersistent* Source) override;
  int FindEqual(const TZKParaStyle& Style, bool IgnoreName = false) const;
};

class TZKListStyles : public TZKStyleList<TZKListStyle> {
  ZK_CLASS(TZKListStyles, TPersistent)
  void Assign(TPersistent* Source) override;
  int FindEqual(const TZKListStyle& Style, bool IgnoreName = false) const;
};

// ---- the style ---------------------------------------------------------------
class TZKGraphicInterface;

class TZKStyle : public TComponent {
  ZK_CLASS(TZKStyle, TComponent)

  // A style with one text style (sans-serif, 10 points, black) and one
  // left-aligned paragraph style, in pixel units.
  explicit TZKStyle(TComponent* AOwner = nullptr);
  ~TZKStyle() override;

  // The drawing interface that painting code of documents with this style
  // uses (table highlighting, shapes): made by
  // TZKGraphicInterfaceFactory::CreateDrawingGraphicInterface on first use
  // and owned by the style. When the factory's creator is replaced, the next
  // call makes a new one (pointers taken before are then no longer valid).
  TZKGraphicInterface* GetGraphicInterface() const;

  TZKTextStyles& GetTextStyles() { return FTextStyles; }
  const TZKTextStyles& GetTextStyles() const { return FTextStyles; }
  TZKParaStyles& GetParaStyles() { return FParaStyles; }
  const TZKParaStyles& GetParaStyles() const { return FParaStyles; }
  TZKListStyles& GetListStyles() { return FListStyles; }
  const TZKListStyles& GetListStyles() const { return FListStyles; }
  // Replaces the lists with copies of the given ones.
  void SetTextStyles(const TZKTextStyles& V) { FTextStyles.AssignList(V); }
  void SetParaStyles(const TZKParaStyles& V) { FParaStyles.AssignList(V); }
  void SetListStyles(const TZKListStyles& V) { FListStyles.AssignList(V); }

  // The units of every style length in the styles and in the documents that
  // use this style. SetUnits only changes the setting;
  // ConvertToDifferentUnits also converts the styles' own lengths (documents
  // convert theirs with TCustomZKData::ConvertToDifferentUnits).
  TZKStyleUnits GetUnits() const { return FUnits; }
  void SetUnits(TZKStyleUnits V) { FUnits = V; }
  void ConvertToDifferentUnits(TZKStyleUnits NewUnits);

  // Tabs become this many spaces when text is inserted; 0 keeps them as tab items.
  int32_t GetSpacesInTab() const { return FSpacesInTab; }
  void SetSpacesInTab(int32_t V) { FSpacesInTab = V < 0 ? 0 : V; }
  TZKStyleLength GetDefaultTabWidth() const { return FDefaultTabWidth; }
  void SetDefaultTabWidth(TZKStyleLength V) { FDefaultTabWidth = V; }
  // Document background colour.
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }
  // Selection drawing.
  TAlphaColor GetSelColor() const { return FSelColor; }
  void SetSelColor(TAlphaColor V) { FSelColor = V; }
  TAlphaColor GetInactiveSelColor() const { return FInactiveSelColor; }
  void SetInactiveSelColor(TAlphaColor V) { FInactiveSelColor = V; }
  TZKOpacity GetSelOpacity() const { return FSelOpacity; }
  void SetSelOpacity(TZKOpacity V) { FSelOpacity = V; }
  // The selection colour of a focused (Inactive false) or unfocused control;
  // ForBackground is accepted for the drawing code and changes nothing here.
  TAlphaColor GetSelectionColor(bool Inactive, bool ForBackground) const {
    return Inactive ? FInactiveSelColor : FSelColor;
  }

  // Finding equal styles; -1 when there is none.
  int FindTextStyle(const TZKTextStyle& Style, TZKTextStyleProps Ignore = {}) const {
    return FTextStyles.FindEqual(Style, Ignore);
  }
  int FindParaStyle(const TZKParaStyle& Style) const { return FParaStyles.FindEqual(Style); }
  int FindListStyle(const TZKListStyle& Style) const { return FListStyles.FindEqual(Style); }
  // The index of an equal style, appending a copy of Style when there is none.
  int FindOrAddTextStyle(const TZKTextStyle& Style);
  int FindOrAddParaStyle(const TZKParaStyle& Style);
  int FindOrAddListStyle(const TZKListStyle& Style);
  // The first text style equal to text style StyleNo except for its colour,
  // its background colour and its standard flag, whose colour is TextColor
  // and whose background colour is BackColor; -1 when there is none.
  int FindStyleWithColor(int StyleNo, TAlphaColor TextColor, TAlphaColor BackColor) const;

  // ---- units -------------------------------------------------------------
  // Pixels of the pixel unit per inch: 96.
  static int GetUnitsPixelsPerInch() { return 96; }
  // Value in OldUnits expressed in NewUnits, rounded to the nearest length
  // (halves away from zero) and limited to the 32-bit range.
  static TZKStyleLength GetAsDifferentUnitsEx(TZKStyleLength Value, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits);
  static TZKStyleLength GetAsTwipsEx(TZKStyleLength Value, TZKStyleUnits Units) {
    return GetAsDifferentUnitsEx(Value, Units, zkstuTwips);
  }
  static TZKStyleLength GetAsEMUEx(TZKStyleLength Value, TZKStyleUnits Units) {
    return GetAsDifferentUnitsEx(Value, Units, zkstuEMU);
  }
  static TZKStyleLength GetAsPixelsEx(TZKStyleLength Value, TZKStyleUnits Units) {
    return GetAsDifferentUnitsEx(Value, Units, zkstuPixels);
  }
  // Standard pixels (96 per inch) as twips (x15) and EMU (x9525), limited to
  // the 32-bit range.
  static TZKStyleLength StandardPixelsToTwips(TZKPixelLength Value);
  static TZKStyleLength StandardPixelsToEMU(TZKPixelLength Value);
  // Standard pixels in the given units (pixels unchanged).
  static TZKStyleLength StandardPixelsToUnits(TZKPixelLength Value, TZKStyleUnits Units);
  // Standard pixels at another resolution: Value * PixelsPerInch / 96.
  static float StandardPixelsToPixels(float Value, float PixelsPerInch) {
    return Value * PixelsPerInch / static_cast<float>(GetUnitsPixelsPerInch());
  }
  // This style's units.
  TZKStyleLength GetAsTwips(TZKStyleLength Value) const { return GetAsTwipsEx(Value, FUnits); }
  TZKStyleLength GetAsEMU(TZKStyleLength Value) const { return GetAsEMUEx(Value, FUnits); }
  TZKStyleLength StandardPixelsToStyleUnits(TZKPixelLength Value) const { return StandardPixelsToUnits(Value, FUnits); }

  void Assign(TPersistent* Source) override;
  // Back to the state of a new style.
  void ResetToDefaults();

 private:
  TZKTextStyles FTextStyles;
  TZKParaStyles FParaStyles;
  TZKListStyles FListStyles;
  TZKStyleUnits FUnits = zkstuPixels;
  int32_t FSpacesInTab = 0;
  TZKStyleLength FDefaultTabWidth = 48;
  TAlphaColor FColor = TAlphaColors::White;
  TAlphaColor FSelColor = 0xFF3399FF;
  TAlphaColor FInactiveSelColor = TAlphaColors::LightGray;
  TZKOpacity FSelOpacity = 40000;
  mutable std::unique_ptr<TZKGraphicInterface> FGraphicInterface;
  mutable uint64_t FGraphicInterfaceGeneration = 0;
};

}  // namespace zk
