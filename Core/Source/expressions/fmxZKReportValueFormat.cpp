/*
 * Turns the format text written after a field's type word into colours, separators, styles and
 * property values, and writes integers in a chosen style. The parsers work on a local copy of the
 * text: they cut it at semicolons or spaces, strip a bracketed prefix from each section, then look
 * the remaining word up in a table. Word tables are indexed by enum value, so table and enum must
 * keep the same order. A colour of 0 means "none given", which works because parsed colours carry
 * full alpha. Errors are collected in a flag while parsing goes on, so valid parts still take
 * effect.
 */
#include "expressions/fmxZKReportValueFormat.h"

#include <limits>

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"
#include "scrivane/ZKStrUtils.h"
#include "scrivane/ZKStrings.h"

namespace zk {

// Names must be lower case, because the lookup lowers only the text it is given. The size is
// fixed: removing an entry without changing 140 would leave a trailing record with an empty name
// and value 0. Two names may share a value, as aqua and cyan do.
const std::array<TColorRecord, 140> ZKReportNamedColors = {{
    {u"aliceblue", 0xF0F8FF},
    {u"antiquewhite", 0xFAEBD7},
    {u"aqua", 0x00FFFF},
    {u"aquamarine", 0x7FFFD4},
    {u"azure", 0xF0FFFF},
    {u"beige", 0xF5F5DC},
    {u"bisque", 0xFFE4C4},
    {u"black", 0x000000},
    {u"blanchedalmond", 0xFFEBCD},
    {u"blue", 0x0000FF},
    {u"blueviolet", 0x8A2BE2},
    {u"brown", 0xA52A2A},
    {u"burlywood", 0xDEB887},
    {u"cadetblue", 0x5F9EA0},
    {u"chartreuse", 0x7FFF00},
    {u"chocolate", 0xD2691E},
    {u"coral", 0xFF7F50},
    {u"cornflowerblue", 0x6495ED},
    {u"cornsilk", 0xFFF8DC},
    {u"crimson", 0xDC143C},
    {u"cyan", 0x00FFFF},
    {u"darkblue", 0x00008B},
    {u"darkcyan", 0x008B8B},
    {u"darkgoldenrod", 0xB8860B},
    {u"darkgray", 0xA9A9A9},
    {u"darkgreen", 0x006400},
    {u"darkkhaki", 0xBDB76B},
    {u"darkmagenta", 0x8B008B},
    {u"darkolivegreen", 0x556B2F},
    {u"darkorange", 0xFF8C00},
    {u"darkorchid", 0x9932CC},
    {u"darkred", 0x8B0000},
    {u"darksalmon", 0xE9967A},
    {u"darkseagreen", 0x8FBC8F},
    {u"darkslateblue", 0x483D8B},
    {u"darkslategray", 0x2F4F4F},
    {u"darkturquoise", 0x00CED1},
    {u"darkviolet", 0x9400D3},
    {u"deeppink", 0xFF1493},
    {u"deepskyblue", 0x00BFFF},
    {u"dimgray", 0x696969},
    {u"dodgerblue", 0x1E90FF},
    {u"firebrick", 0xB22222},
    {u"floralwhite", 0xFFFAF0},
    {u"forestgreen", 0x228B22},
    {u"fuchsia", 0xFF00FF},
    {u"gainsboro", 0xDCDCDC},
    {u"ghostwhite", 0xF8F8FF},
    {u"gold", 0xFFD700},
    {u"goldenrod", 0xDAA520},
    {u"gray", 0x808080},
    {u"green", 0x008000},
    {u"greenyellow", 0xADFF2F},
    {u"honeydew", 0xF0FFF0},
    {u"hotpink", 0xFF69B4},
    {u"indianred", 0xCD5C5C},
    {u"indigo", 0x4B0082},
    {u"ivory", 0xFFFFF0},
    {u"khaki", 0xF0E68C},
    {u"lavender", 0xE6E6FA},
    {u"lavenderblush", 0xFFF0F5},
    {u"lawngreen", 0x7CFC00},
    {u"lemonchiffon", 0xFFFACD},
    {u"lightblue", 0xADD8E6},
    {u"lightcoral", 0xF08080},
    {u"lightcyan", 0xE0FFFF},
    {u"lightgoldenrodyellow", 0xFAFAD2},
    {u"lightgreen", 0x90EE90},
    {u"lightgrey", 0xD3D3D3},
    {u"lightpink", 0xFFB6C1},
    {u"lightsalmon", 0xFFA07A},
    {u"lightseagreen", 0x20B2AA},
    {u"lightskyblue", 0x87CEFA},
    {u"lightslategray", 0x778899},
    {u"lightsteelblue", 0xB0C4DE},
    {u"lightyellow", 0xFFFFE0},
    {u"lime", 0x00FF00},
    {u"limegreen", 0x32CD32},
    {u"linen", 0xFAF0E6},
    {u"magenta", 0xFF00FF},
    {u"maroon", 0x800000},
    {u"mediumaquamarine", 0x66CDAA},
    {u"mediumblue", 0x0000CD},
    {u"mediumorchid", 0xBA55D3},
    {u"mediumpurple", 0x9370DB},
    {u"mediumseagreen", 0x3CB371},
    {u"mediumslateblue", 0x7B68EE},
    {u"mediumspringgreen", 0x00FA9A},
    {u"mediumturquoise", 0x48D1CC},
    {u"mediumvioletred", 0xC71585},
    {u"midnightblue", 0x191970},
    {u"mintcream", 0xF5FFFA},
    {u"mistyrose", 0xFFE4E1},
    {u"moccasin", 0xFFE4B5},
    {u"navajowhite", 0xFFDEAD},
    {u"navy", 0x000080},
    {u"oldlace", 0xFDF5E6},
    {u"olive", 0x808000},
    {u"olivedrab", 0x6B8E23},
    {u"orange", 0xFFA500},
    {u"orangered", 0xFF4500},
    {u"orchid", 0xDA70D6},
    {u"palegoldenrod", 0xEEE8AA},
    {u"palegreen", 0x98FB98},
    {u"paleturquoise", 0xAFEEEE},
    {u"palevioletred", 0xDB7093},
    {u"papayawhip", 0xFFEFD5},
    {u"peachpuff", 0xFFDAB9},
    {u"peru", 0xCD853F},
    {u"pink", 0xFFC0CB},
    {u"plum", 0xDDA0DD},
    {u"powderblue", 0xB0E0E6},
    {u"purple", 0x800080},
    {u"red", 0xFF0000},
    {u"rosybrown", 0xBC8F8F},
    {u"royalblue", 0x4169E1},
    {u"saddlebrown", 0x8B4513},
    {u"salmon", 0xFA8072},
    {u"sandybrown", 0xF4A460},
    {u"seagreen", 0x2E8B57},
    {u"seashell", 0xFFF5EE},
    {u"sienna", 0xA0522D},
    {u"silver", 0xC0C0C0},
    {u"skyblue", 0x87CEEB},
    {u"slateblue", 0x6A5ACD},
    {u"slategray", 0x708090},
    {u"snow", 0xFFFAFA},
    {u"springgreen", 0x00FF7F},
    {u"steelblue", 0x4682B4},
    {u"tan", 0xD2B48C},
    {u"teal", 0x008080},
    {u"thistle", 0xD8BFD8},
    {u"tomato", 0xFF6347},
    {u"turquoise", 0x40E0D0},
    {u"violet", 0xEE82EE},
    {u"wheat", 0xF5DEB3},
    {u"white", 0xFFFFFF},
    {u"whitesmoke", 0xF5F5F5},
    {u"yellow", 0xFFFF00},
    {u"yellowgreen", 0x9ACD32},
}};

namespace {

// Table values and parsed digits stay within 24 bits, so adding this never carries into the alpha
// byte: 0xFF7F50 becomes 0xFFFF7F50.
constexpr TAlphaColor OpaqueAlpha = 0xFF000000;

// Style words in the order of TZKReportIntValueFormat.
constexpr UnicodeStringView IntValueFormatWords[] = {u"decimal", u"roman", u"ROMAN", u"alpha",
                                                     u"ALPHA",   u"hex",   u"HEX",   u"greek"};

// Font property words in the order of TZKReportFontProperty.
constexpr UnicodeStringView FontPropertyWords[] = {u"fontname", u"fontsize", u"color", u"backcolor"};

// Picture property names in the order of TZKReportRectItemPropertyId.
constexpr UnicodeStringView RectItemPropertyNames[] = {
    u"padding", u"borderwidth", u"vspace",   u"hspace",    u"bordercolor", u"align",
    u"width",   u"height",      u"minwidth", u"minheight", u"maxwidth",    u"maxheight"};

// Alignment words in the order of TZKVAlign.
constexpr UnicodeStringView VAlignWords[] = {u"baseline", u"middle", u"abstop", u"absbottom",
                                             u"absmiddle", u"left",  u"right"};

// Gives -1 for a character that is not a hexadecimal digit, so callers must test the sign before
// using the result.
int HexDigitValue(Char C) {
  if (C >= u'0' && C <= u'9') return C - u'0';
  if (C >= u'a' && C <= u'f') return C - u'a' + 10;
  if (C >= u'A' && C <= u'F') return C - u'A' + 10;
  return -1;
}

bool IsDecimalDigit(Char C) { return C >= u'0' && C <= u'9'; }

// The magnitude of V, exact also for the most negative value.
uint64_t Magnitude(int64_t V) {
  // Negating in unsigned arithmetic avoids signed overflow: -2^63 wraps to 2^63, which int64_t
  // cannot hold.
  return V < 0 ? uint64_t(0) - static_cast<uint64_t>(V) : static_cast<uint64_t>(V);
}

// S with leading zeros up to MinDigits characters.
UnicodeString PadWithZeros(UnicodeString S, int32_t MinDigits) {
  // MinDigits must not be negative, since the cast would turn it into a huge size; GetIntString
  // clamps it first. The sign is added afterwards and does not count as a digit, so -5 with 3
  // digits ends as "-005".
  if (S.size() < static_cast<size_t>(MinDigits)) S.insert(0, MinDigits - S.size(), u'0');
  return S;
}

UnicodeString DecimalDigits(uint64_t V) {
  UnicodeString R;
  // The body runs before the test so that 0 gives "0" and not an empty text. Digits come out
  // lowest first and go in at the front: 207 builds "7", "07", "207".
  do {
    R.insert(R.begin(), static_cast<Char>(u'0' + V % 10));
    V /= 10;
  } while (V != 0);
  return R;
}

// The colour of a section that has none is the positive colour.
void DefaultToColor(TAlphaColor& C, TAlphaColor Color) {
  // An explicit "[black]" is 0xFF000000, not 0, so it is kept. A colour that failed to parse is 0
  // and is replaced as well.
  if (C == 0) C = Color;
}

}  // namespace

// ---- colours ---------------------------------------------------------------

bool FindNamedColor(const UnicodeString& Name, TAlphaColor& Color) {
  Color = 0;
  const UnicodeString Lowered = ZKLowerCaseW(Name);
  for (const TColorRecord& R : ZKReportNamedColors) {
    if (R.Name == Lowered) {
      Color = OpaqueAlpha + R.Value;
      return true;
    }
  }
  return false;
}

bool StringToColor(const UnicodeString& S, TAlphaColor& Color) {
  Color = 0;
  // The shortest keywords, such as "red" and "tan", have three characters. This test also makes
  // reading S[0] valid for an empty text.
  if (S.size() < 3) return false;
  if (S[0] != u'#') return FindNamedColor(S, Color);
  if (S.size() != 7) return false;
  // Digits are gathered in a local, so a bad digit halfway leaves Color at 0. "#ff8000" gives
  // 0xFF8000 here and 0xFFFF8000 with the alpha added.
  uint32_t RGB = 0;
  for (size_t I = 1; I < 7; ++I) {
    const int D = HexDigitValue(S[I]);
    if (D < 0) return false;
    RGB = RGB * 16 + static_cast<uint32_t>(D);
  }
  Color = OpaqueAlpha + RGB;
  return true;
}

// ---- sections ---------------------------------------------------------------

void ExtractSection(UnicodeString& S, UnicodeString& Section, bool SkipQuotes) {
  size_t I = 0;
  while (I < S.size()) {
    const Char C = S[I];
    if (C == u';') {
      Section = S.substr(0, I);
      S.erase(0, I + 1);
      return;
    }
    if (SkipQuotes && (C == u'"' || C == u'\'')) {
      // Jumps to the matching quote of the same kind, so an apostrophe inside double quotes is
      // plain text. With no closing quote the search for ';' stops and the whole remainder becomes
      // the section.
      const size_t Close = S.find(C, I + 1);
      if (Close == UnicodeString::npos) break;
      I = Close + 1;
      continue;
    }
    ++I;
  }
  Section = std::move(S);
  S.clear();
}

// Only a bracket at the very first character counts. For "[red]0.00" the bracket closes at index
// 4, "red" is looked up and "0.00" stays in Section.
bool ExtractSectionColor(UnicodeString& Section, TAlphaColor& Color) {
  Color = 0;
  if (Section.empty() || Section[0] != u'[') return true;
  const size_t Close = Section.find(u']');
  if (Close == UnicodeString::npos) return false;
  const UnicodeString Name = Section.substr(1, Close - 1);
  Section.erase(0, Close + 1);
  return StringToColor(Name, Color);
}

// In "[fmt,.]0.00" the bracket closes at index 6, so ',' becomes the decimal and '.' the thousand
// separator. "[fmt,]" closes at 5 and sets only the decimal one, and "[fmt]" sets neither.
// Characters after the second are dropped.
bool ExtractSeparators(UnicodeString& Section, Char& ThousandSeparator, Char& DecimalSeparator) {
  if (Section.size() < 4 || LowerCase(Section.substr(0, 4)) != u"[fmt") return true;
  const size_t Close = Section.find(u']');
  if (Close == UnicodeString::npos) return false;
  if (Close > 4) DecimalSeparator = Section[4];
  if (Close > 5) ThousandSeparator = Section[5];
  Section.erase(0, Close + 1);
  return true;
}

// ---- floats -----------------------------------------------------------------

bool ProcessFloatFormatString(UnicodeString& Format, TAlphaColor& Color, TAlphaColor& NegColor,
                              TAlphaColor& ZeroColor, Char& ThousandSeparator, Char& DecimalSeparator) {
  Color = NegColor = ZeroColor = 0;
  UnicodeString Rest = Format, Positive, Negative;
  ExtractSection(Rest, Positive, true);
  ExtractSection(Rest, Negative, true);
  // Whatever follows the second ';' is the zero section, including further semicolons.
  UnicodeString Zero = std::move(Rest);

  // The separators must be taken before the colour, because both helpers look only at the start of
  // the section. They are read from the positive section alone and apply to the whole format.
  bool OK = ExtractSeparators(Positive, ThousandSeparator, DecimalSeparator);
  // The call stands left of && so that it runs even after an earlier failure; the other order
  // would skip it and leave its bracket in the text.
  OK = ExtractSectionColor(Positive, Color) && OK;
  OK = ExtractSectionColor(Negative, NegColor) && OK;
  OK = ExtractSectionColor(Zero, ZeroColor) && OK;
  DefaultToColor(NegColor, Color);
  DefaultToColor(ZeroColor, Color);

  // Rebuilds the format without the bracketed parts. An empty negative section still gets its ';'
  // when a zero section follows, or the zero text would move into the negative place: "0;;none"
  // stays "0;;none".
  Format = Positive;
  if (!Negative.empty() || !Zero.empty()) Format += u';' + Negative;
  if (!Zero.empty()) Format += u';' + Zero;
  return OK;
}

// ---- integers ---------------------------------------------------------------

bool GetIntValueFormat(const UnicodeString& S, TZKReportIntValueFormat& Style) {
  // The index of the matching word is the enum value. The comparison is exact because case
  // separates styles such as "roman" and "ROMAN".
  for (size_t I = 0; I < std::size(IntValueFormatWords); ++I) {
    if (IntValueFormatWords[I] == S) {
      Style = static_cast<TZKReportIntValueFormat>(I);
      return true;
    }
  }
  return false;
}

// Scans back from the end to find where the digits begin, so "hex4" leaves "hex" and sets 4. S
// loses all its trailing digits even when their value is too large.
bool ExtractMinDigits(UnicodeString& S, int32_t& MinDigits) {
  size_t Start = S.size();
  while (Start > 0 && IsDecimalDigit(S[Start - 1])) --Start;
  if (Start == S.size()) return true;
  int64_t Value = 0;
  bool OK = true;
  for (size_t I = Start; I < S.size(); ++I) {
    Value = Value * 10 + (S[I] - u'0');
    // Testing after each digit keeps Value small however long the digit run is. "decimal300"
    // passes 3 and 30, then stops at 300 with the limit of 255.
    if (Value > zkrMaxIntMinDigits) {
      OK = false;
      Value = zkrMaxIntMinDigits;
      break;
    }
  }
  MinDigits = static_cast<int32_t>(Value);
  S.erase(Start);
  return OK;
}

// "[red]hex4;[blue]" gives red, blue for negatives, red again for zero, lower-case hexadecimal and
// 4 digits. The outputs are set to their defaults first, so a failed part leaves a usable value
// behind.
bool ProcessIntFormatString(const UnicodeString& S, TAlphaColor& Color, TAlphaColor& NegColor,
                            TAlphaColor& ZeroColor, TZKReportIntValueFormat& Style, int32_t& MinDigits) {
  Color = NegColor = ZeroColor = 0;
  Style = zkrivfDecimal;
  MinDigits = 1;
  if (S.empty()) return true;

  UnicodeString Rest = S, First, Negative;
  ExtractSection(Rest, First, false);
  ExtractSection(Rest, Negative, false);
  UnicodeString Zero = std::move(Rest);

  bool OK = ExtractSectionColor(First, Color);
  // The negative and zero sections hold a colour and nothing else.
  OK = ExtractSectionColor(Negative, NegColor) && OK;
  // Text left after the colour makes the result false but is otherwise ignored. For the zero
  // section this also catches a fourth section.
  OK = Trim(Negative).empty() && OK;
  OK = ExtractSectionColor(Zero, ZeroColor) && OK;
  OK = Trim(Zero).empty() && OK;
  DefaultToColor(NegColor, Color);
  DefaultToColor(ZeroColor, Color);

  UnicodeString Word = Trim(First);
  if (!Word.empty()) {
    // The digits must come off before the lookup, since the table holds bare words. Digits alone,
    // as in "5", set MinDigits and keep the decimal style, but return false because the remaining
    // word is empty.
    OK = ExtractMinDigits(Word, MinDigits) && OK;
    OK = GetIntValueFormat(Word, Style) && OK;
  }
  return OK;
}

// Hexadecimal and decimal write a sign and the padded magnitude: 255 as upper hex with 4 digits is
// "00FF", and -10 as lower hex with 1 digit is "-a". The numbering styles ignore MinDigits.
UnicodeString GetIntString(TZKReportIntValueFormat Style, int32_t MinDigits, int64_t Value) {
  if (MinDigits < 1) MinDigits = 1;
  if (MinDigits > zkrMaxIntMinDigits) MinDigits = zkrMaxIntMinDigits;
  const uint64_t Abs = Magnitude(Value);
  const UnicodeString Sign = Value < 0 ? u"-" : u"";
  // Numbering systems start at one and work on 32-bit values.
  const bool Numbered = Value > 0 && Value <= std::numeric_limits<int32_t>::max();
  // The value is narrowed only once it is known to fit; otherwise 0 stands in and is not used by
  // the styles below.
  const int32_t V32 = static_cast<int32_t>(Numbered ? Value : 0);

  switch (Style) {
    case zkrivfLowerRoman:
      // A value that is not Numbered leaves the switch and is written below without padding, so 0
      // in this style gives "0" whatever MinDigits is.
      if (Numbered) return ZKLowerCaseW(ZK_IntToRoman(V32));
      break;
    case zkrivfUpperRoman:
      if (Numbered) return ZK_IntToRoman(V32);
      break;
    case zkrivfLowerAlpha:
      if (Numbered) return ZKLowerCaseW(ZK_IntToAlpha(V32));
      break;
    case zkrivfUpperAlpha:
      if (Numbered) return ZK_IntToAlpha(V32);
      break;
    case zkrivfLowerGreek:
      if (Numbered) return ZKLowerCaseW(ZK_IntToLowerGreek(V32));
      break;
    case zkrivfLowerHex:
      // The magnitude 2^63 turns negative in this cast but keeps its bit pattern.
      return Sign + ZKLowerCaseW(PadWithZeros(ZKIntToHexW(static_cast<int64_t>(Abs), MinDigits), MinDigits));
    case zkrivfUpperHex:
      return Sign + PadWithZeros(ZKIntToHexW(static_cast<int64_t>(Abs), MinDigits), MinDigits);
    case zkrivfDecimal:
      return Sign + PadWithZeros(DecimalDigits(Abs), MinDigits);
  }
  // Outside the range of a numbering system, and for an unknown style: plain decimal.
  return Sign + DecimalDigits(Abs);
}

// ---- Booleans ---------------------------------------------------------------

bool ProcessBooleanFormatString(const UnicodeString& S, const UnicodeString& DefTrueText,
                                const UnicodeString& DefFalseText, TAlphaColor& TrueColor,
                                TAlphaColor& FalseColor, UnicodeString& TrueText, UnicodeString& FalseText) {
  TrueColor = FalseColor = 0;
  // S is copied before the outputs are written. The default texts are read only at the end, so
  // they must not be the same objects as TrueText or FalseText.
  UnicodeString Rest = S;
  ExtractSection(Rest, TrueText, false);
  ExtractSection(Rest, FalseText, false);
  bool OK = ExtractSectionColor(TrueText, TrueColor);
  OK = ExtractSectionColor(FalseText, FalseColor) && OK;
  DefaultToColor(FalseColor, TrueColor);
  // Checked after the colour is removed, so "[red]" alone gives the default true text in red. The
  // trimmed copy serves only for the test.
  if (Trim(TrueText).empty()) TrueText = DefTrueText;
  if (Trim(FalseText).empty()) FalseText = DefFalseText;
  return OK;
}

// ---- items ------------------------------------------------------------------

void ExtractNextItem(UnicodeString& S, UnicodeString& Item) {
  // Extra spaces between items are dropped here on the next call: "a  b" yields "a" and leaves "
  // b". Only a space ends an item; a tab inside the text does not. An unclosed quote takes the
  // rest as one item.
  S = TrimLeft(S);
  bool InQuotes = false;
  for (size_t I = 0; I < S.size(); ++I) {
    if (S[I] == u'\'') {
      InQuotes = !InQuotes;
    } else if (S[I] == u' ' && !InQuotes) {
      Item = S.substr(0, I);
      S.erase(0, I + 1);
      return;
    }
  }
  Item = std::move(S);
  S.clear();
}

// ---- documents --------------------------------------------------------------

bool ProcessDocFormatString(const UnicodeString& S, TZKReportFontProperties& Props) {
  Props = {};
  bool OK = true;
  UnicodeString Rest = S, Item;
  // Testing the trimmed rest stops trailing blanks from producing an empty item, which would count
  // as an unknown word. Each pass removes at least one character, so the loop ends.
  while (!Trim(Rest).empty()) {
    ExtractNextItem(Rest, Item);
    const UnicodeString Word = ZKLowerCaseW(Item);
    bool Known = false;
    for (size_t I = 0; I < std::size(FontPropertyWords); ++I) {
      if (FontPropertyWords[I] == Word) {
        // Props is a set, so repeating a word changes nothing.
        Props.Include(static_cast<TZKReportFontProperty>(I));
        Known = true;
        break;
      }
    }
    OK = Known && OK;
  }
  return OK;
}

// ---- pictures ---------------------------------------------------------------

void ResetRectItemProps(TZKReportRectItemProperties& Props) { Props = TZKReportRectItemProperties(); }

// Compares exactly and relies on the caller to pass lower case, as ProcessRectItemString does. Id
// is written only on success.
bool GetRectItemPropertyId(const UnicodeString& Name, TZKReportRectItemPropertyId& Id) {
  for (size_t I = 0; I < std::size(RectItemPropertyNames); ++I) {
    if (RectItemPropertyNames[I] == Name) {
      Id = static_cast<TZKReportRectItemPropertyId>(I);
      return true;
    }
  }
  return false;
}

// Leaves VAlign untouched for an unknown word, which lets ApplyRectItemProperty pass the property
// itself.
bool GetVAlign(const UnicodeString& S, TZKVAlign& VAlign) {
  for (size_t I = 0; I < std::size(VAlignWords); ++I) {
    if (VAlignWords[I] == S) {
      VAlign = static_cast<TZKVAlign>(I);
      return true;
    }
  }
  return false;
}

namespace {

// Applies one name=value item; false when the value cannot be read (the
// property then keeps its value).
bool ApplyRectItemProperty(TZKReportRectItemPropertyId Id, const UnicodeString& Value,
                           TZKReportRectItemProperties& Props) {
  // The colour and the alignment are handled first because their values are words, which the
  // number conversion below would reject.
  switch (Id) {
    case zkrripBorderColor: {
      TAlphaColor C;
      // Parsed into a local because StringToColor sets its output to 0 on failure, which would
      // wipe the border colour already held.
      if (!StringToColor(Value, C)) return false;
      Props.BorderColor = C;
      return true;
    }
    case zkrripVAlign:
      return GetVAlign(Value, Props.VAlign);
    default:
      break;
  }
  TZKPixelLength N;
  try {
    N = ZKStrToIntW(Value);
  } catch (const EConvertError&) {
    // Not a number: a format error of this item only, so that a picture keeps
    // the other properties instead of ending the whole report.
    return false;
  }
  switch (Id) {
    case zkrripPadding: Props.Padding = N; break;
    case zkrripBorderWidth: Props.BorderWidth = N; break;
    case zkrripVSpacing: Props.VSpacing = N; break;
    case zkrripHSpacing: Props.HSpacing = N; break;
    case zkrripWidth: Props.Width = N; break;
    case zkrripHeight: Props.Height = N; break;
    case zkrripMinWidth: Props.MinWidth = N; break;
    case zkrripMinHeight: Props.MinHeight = N; break;
    case zkrripMaxWidth: Props.MaxWidth = N; break;
    case zkrripMaxHeight: Props.MaxHeight = N; break;
    // Both have returned before the conversion; they are listed so that the switch names every id.
    case zkrripBorderColor:
    case zkrripVAlign: break;
  }
  return true;
}

}  // namespace

// "width=10 width=20 foo=1" sets Width to 20 and returns false because of foo. Spaces around '='
// are not allowed: "width = 10" splits into three items, none of them valid.
bool ProcessRectItemString(const UnicodeString& S, TZKReportRectItemProperties& Props) {
  ResetRectItemProps(Props);
  bool OK = true;
  // Lowering the whole text once covers names, alignment words and colours together.
  UnicodeString Rest = ZKLowerCaseW(S), Item;
  while (!Trim(Rest).empty()) {
    ExtractNextItem(Rest, Item);
    const size_t Eq = Item.find(u'=');
    TZKReportRectItemPropertyId Id;
    // Id has no value until the lookup succeeds, so both failures must leave this pass before Id
    // is used.
    if (Eq == UnicodeString::npos || !GetRectItemPropertyId(Item.substr(0, Eq), Id)) {
      OK = false;
      continue;
    }
    // Splits at the first '=', so any later one belongs to the value.
    OK = ApplyRectItemProperty(Id, Item.substr(Eq + 1), Props) && OK;
  }
  return OK;
}

}  // namespace zk
