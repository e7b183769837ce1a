// The small format languages written after a field's type word in a template,
// and the rendering of integers in numbering styles.
//
//   colours     "#rrggbb" or a colour keyword ("red", "lightgrey"), any case
//   floats      "[fmt<dec><thou>][colour]pos;[colour]neg;[colour]zero", where the
//               sections are the platform's float picture formats
//   integers    "[colour]<style><mindigits>;[colour];[colour]", style one of
//               decimal roman ROMAN alpha ALPHA hex HEX greek (case matters)
//   Booleans    "[colour]true text;[colour]false text"
//   documents   space-separated words: fontname fontsize color backcolor
//   pictures    space-separated name=value pairs: padding borderwidth vspace
//               hspace bordercolor align width height minwidth minheight
//               maxwidth maxheight
//
// Every routine is a pure function of its arguments. A routine that parses
// returns false when some part of the text is invalid, after filling in what
// was valid; it never throws on any input.
#pragma once

#include <array>
#include <cstdint>

#include "fmx/Types.h"
#include "rtl/UString.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

// One colour keyword: its lower-case name and its value 0xRRGGBB.
struct TColorRecord {
  UnicodeStringView Name;
  uint32_t Value;
};

// The colour keywords of the web with their standard values, in alphabetical
// order. "lightgrey" is the only grey spelling: "grey", "lightgray", "darkgrey",
// "dimgrey", "slategrey", "darkslategrey" and "lightslategrey" are not names.
extern const std::array<TColorRecord, 140> ZKReportNamedColors;

// Numbering styles of integers, each chosen by its style word.
enum TZKReportIntValueFormat : uint8_t {
  zkrivfDecimal,     // "decimal"
  zkrivfLowerRoman,  // "roman"
  zkrivfUpperRoman,  // "ROMAN"
  zkrivfLowerAlpha,  // "alpha"
  zkrivfUpperAlpha,  // "ALPHA"
  zkrivfLowerHex,    // "hex"
  zkrivfUpperHex,    // "HEX"
  zkrivfLowerGreek,  // "greek"
};

// Font properties that an inserted document takes over from the field.
enum TZKReportFontProperty : uint8_t {
  zkrfpFontName,   // "fontname"
  zkrfpFontSize,   // "fontsize"
  zkrfpTextColor,  // "color"
  zkrfpBackColor,  // "backcolor"
};
using TZKReportFontProperties = TZKSet<TZKReportFontProperty>;

// Layout properties of inserted pictures and objects, each with its name.
enum TZKReportRectItemPropertyId : uint8_t {
  zkrripPadding,      // "padding"
  zkrripBorderWidth,  // "borderwidth"
  zkrripVSpacing,     // "vspace"
  zkrripHSpacing,     // "hspace"
  zkrripBorderColor,  // "bordercolor"
  zkrripVAlign,       // "align"
  zkrripWidth,        // "width"
  zkrripHeight,       // "height"
  zkrripMinWidth,     // "minwidth"
  zkrripMinHeight,    // "minheight"
  zkrripMaxWidth,     // "maxwidth"
  zkrripMaxHeight,    // "maxheight"
};

// Layout of an inserted picture. The default values are those that
// ResetRectItemProps sets.
struct TZKReportRectItemProperties {
  TZKPixelLength Padding = 0;
  TZKPixelLength BorderWidth = 0;
  TZKPixelLength VSpacing = 0;
  TZKPixelLength HSpacing = 0;
  TAlphaColor BorderColor = 0xFF000000;  // opaque black
  TZKVAlign VAlign = zkvaBaseline;
  TZKPixelLength Width = 0;
  TZKPixelLength Height = 0;
  TZKPixelLength MinWidth = 0;
  TZKPixelLength MinHeight = 0;
  TZKPixelLength MaxWidth = 0;
  TZKPixelLength MaxHeight = 0;

  bool operator==(const TZKReportRectItemProperties&) const = default;
};

// The largest minimum digit count of an integer format. Longer paddings are
// refused so that a template cannot make a field allocate without bound.
constexpr int32_t zkrMaxIntMinDigits = 255;

// ---- colours ---------------------------------------------------------------
// "#rrggbb" (hexadecimal digits of either case) or a colour keyword (any case)
// as an opaque colour 0xFFRRGGBB. Anything else gives false and Color = 0.
bool StringToColor(const UnicodeString& S, TAlphaColor& Color);
// The keyword Name, in any case, as an opaque colour; false and Color = 0 when
// it is not a keyword.
bool FindNamedColor(const UnicodeString& Name, TAlphaColor& Color);

// ---- sections ---------------------------------------------------------------
// Cuts the text before the first ';' off S into Section (S keeps the text
// after it); without a ';' Section takes all of S and S becomes empty. With
// SkipQuotes a ';' between two equal quotes (" or ') does not count.
void ExtractSection(UnicodeString& S, UnicodeString& Section, bool SkipQuotes);
// Removes a leading "[colour]" from Section and parses it into Color; a section
// without a leading '[' gives true and Color = 0. A '[' without ']' gives false
// and leaves the section as it is; an unknown colour gives false (the bracketed
// text is removed all the same).
bool ExtractSectionColor(UnicodeString& Section, TAlphaColor& Color);
// Removes a leading "[fmt<dec><thou>]" (the word in any case) from Section: the
// first character after "fmt" becomes DecimalSeparator and the second
// ThousandSeparator; missing characters leave them as they are. A "[fmt"
// without ']' gives false and leaves the section as it is.
bool ExtractSeparators(UnicodeString& Section, Char& ThousandSeparator, Char& DecimalSeparator);

// ---- floats -----------------------------------------------------------------
// Parses a float format in place: on return Format is a plain picture format of
// up to three sections (positive;negative;zero) for FormatFloat. Colours start
// at 0; NegColor and ZeroColor take Color when they have none. The separators
// change only when the format names them.
bool ProcessFloatFormatString(UnicodeString& Format, TAlphaColor& Color, TAlphaColor& NegColor,
                              TAlphaColor& ZeroColor, Char& ThousandSeparator, Char& DecimalSeparator);

// ---- integers ---------------------------------------------------------------
// An integer format: an optional colour, a style word with optional trailing
// minimum digits, then optional ";[colour]" sections for negative and zero
// values. An empty text is the decimal style with one digit.
bool ProcessIntFormatString(const UnicodeString& S, TAlphaColor& Color, TAlphaColor& NegColor,
                            TAlphaColor& ZeroColor, TZKReportIntValueFormat& Style, int32_t& MinDigits);
// The style of a style word (case-sensitive); false and Style unchanged for an
// unknown word.
bool GetIntValueFormat(const UnicodeString& S, TZKReportIntValueFormat& Style);
// Removes the trailing decimal digits of S and sets MinDigits to their value;
// S without trailing digits leaves MinDigits unchanged. A value above
// zkrMaxIntMinDigits gives false and MinDigits = zkrMaxIntMinDigits.
bool ExtractMinDigits(UnicodeString& S, int32_t& MinDigits);
// Value in a numbering style. MinDigits below 1 counts as 1 (above
// zkrMaxIntMinDigits as that); it pads decimal and hexadecimal digits with
// leading zeros. Roman numerals cover 1 to 3999, letters 1 to 2147483647;
// other values are written as decimal text.
UnicodeString GetIntString(TZKReportIntValueFormat Style, int32_t MinDigits, int64_t Value);

// ---- Booleans ---------------------------------------------------------------
// "[colour]true text;[colour]false text" (a third section is ignored). A part
// whose text is blank takes the default text; other texts are kept as written,
// spaces included. FalseColor takes TrueColor when it has none.
bool ProcessBooleanFormatString(const UnicodeString& S, const UnicodeString& DefTrueText,
                                const UnicodeString& DefFalseText, TAlphaColor& TrueColor,
                                TAlphaColor& FalseColor, UnicodeString& TrueText, UnicodeString& FalseText);

// ---- items ------------------------------------------------------------------
// Takes the next space-separated item off S (leading white space skipped). A
// space inside single quotes does not end the item; the quotes stay in it.
void ExtractNextItem(UnicodeString& S, UnicodeString& Item);

// ---- documents --------------------------------------------------------------
// The font properties named by the words of S (any case). An unknown word
// gives false; the words after it are still read.
bool ProcessDocFormatString(const UnicodeString& S, TZKReportFontProperties& Props);

// ---- pictures ---------------------------------------------------------------
// Sets every property to its default (all 0, BorderColor opaque black, VAlign
// baseline).
void ResetRectItemProps(TZKReportRectItemProperties& Props);
// Resets Props, then applies the name=value items of S (any case); a later
// item for a name overrides an earlier one. An item without '=', an unknown
// name or a value that cannot be read gives false and leaves that property as
// it was; the items after it are still read.
bool ProcessRectItemString(const UnicodeString& S, TZKReportRectItemProperties& Props);
// The property of a lower-case name; false for an unknown name.
bool GetRectItemPropertyId(const UnicodeString& Name, TZKReportRectItemPropertyId& Id);
// The alignment of a lower-case alignment word ("baseline", "middle", "abstop",
// "absbottom", "absmiddle", "left", "right"); false for any other word.
bool GetVAlign(const UnicodeString& S, TZKVAlign& VAlign);

}  // namespace zk
