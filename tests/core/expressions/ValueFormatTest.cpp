/*
 * Table-driven tests that fix how report format strings are split, read and turned into colours,
 * separators, number styles, texts and picture properties. A case struct holds an input with its
 * expected outputs, a parameterized test runs one routine on it, and the instantiation lists the
 * cases. Output variables are mostly filled with marker values before the call, so a case also
 * tells whether the routine writes, resets or leaves an output when the input is wrong. The small
 * extraction routines are tested beside the larger ones that read whole format strings. The last
 * test runs the parsers in sequence over malformed texts and checks just that nothing is thrown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <set>
#include <string>

#include "expressions/fmxZKReportValueFormat.h"
#include "rtl/UString.h"

namespace zk {
namespace {

// Results are compared as UTF-8 so that the expected texts can be plain narrow literals, Greek
// letters included, and a failed comparison prints readable text.
std::string Utf8(const UnicodeString& S) { return UTF8Encode(S); }

// The top byte is the alpha part, followed by red, green and blue. Opaque black is therefore
// 0xFF000000, which keeps it apart from 0, the value the routines give for no colour or for a
// failed one.
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Green = 0xFF008000;
constexpr TAlphaColor Blue = 0xFF0000FF;
constexpr TAlphaColor Gray = 0xFF808080;
constexpr TAlphaColor Black = 0xFF000000;

// ---- colours ---------------------------------------------------------------

struct ColorCase {
  const char* Text;
  bool OK;
  // The value expected after the call, also for a failure, where it is 0.
  TAlphaColor Color;
};

class StringToColorCases : public ::testing::TestWithParam<ColorCase> {};

// The marker 0x12345678 must be gone after a failure too: "#fff" has to give false and set the
// colour to 0, so a caller can't go on with an old colour by mistake.
TEST_P(StringToColorCases, ParsesHexAndKeywords) {
  const ColorCase& C = GetParam();
  TAlphaColor Color = 0x12345678;
  EXPECT_EQ(StringToColor(U(C.Text), Color), C.OK) << C.Text;
  EXPECT_EQ(Color, C.Color) << C.Text;
}

// A hash must be followed by exactly six hex digits in either case. "#+f0000" and "#-10000" have
// the right length, but a general number parser would accept their sign, so the digits need a
// check of their own. Keywords ignore case yet are not trimmed, hence "red " and " red" fail. The
// accepted forms come out opaque: "#ff8000" gives 0xFFFF8000.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringToColorCases,
    ::testing::Values(ColorCase{"#ff8000", true, 0xFFFF8000}, ColorCase{"#FF8000", true, 0xFFFF8000},
                      ColorCase{"#Ff80a0", true, 0xFFFF80A0}, ColorCase{"#000000", true, Black},
                      ColorCase{"Red", true, Red}, ColorCase{"RED", true, Red}, ColorCase{"red", true, Red},
                      ColorCase{"ivory", true, 0xFFFFFFF0}, ColorCase{"black", true, Black},
                      ColorCase{"LightGrey", true, 0xFFD3D3D3}, ColorCase{"tan", true, 0xFFD2B48C},
                      // Failures
                      ColorCase{"lightgray", false, 0}, ColorCase{"grey", false, 0},
                      ColorCase{"#fff", false, 0}, ColorCase{"ab", false, 0}, ColorCase{"", false, 0},
                      ColorCase{"#ff80000", false, 0}, ColorCase{"#ff800", false, 0},
                      ColorCase{"#ff80zz", false, 0}, ColorCase{"#ff 000", false, 0},
                      ColorCase{"#+f0000", false, 0}, ColorCase{"#-10000", false, 0},
                      ColorCase{"red ", false, 0}, ColorCase{" red", false, 0},
                      ColorCase{"nosuchcolour", false, 0}, ColorCase{"ff8000", false, 0}));

// The names that the table must hold, in its order.
const char* const AllColorNames[] = {
    "aliceblue", "antiquewhite", "aqua", "aquamarine", "azure", "beige", "bisque", "black",
    "blanchedalmond", "blue", "blueviolet", "brown", "burlywood", "cadetblue", "chartreuse",
    "chocolate", "coral", "cornflowerblue", "cornsilk", "crimson", "cyan", "darkblue", "darkcyan",
    "darkgoldenrod", "darkgray", "darkgreen", "darkkhaki", "darkmagenta", "darkolivegreen",
    "darkorange", "darkorchid", "darkred", "darksalmon", "darkseagreen", "darkslateblue",
    "darkslategray", "darkturquoise", "darkviolet", "deeppink", "deepskyblue", "dimgray",
    "dodgerblue", "firebrick", "floralwhite", "forestgreen", "fuchsia", "gainsboro", "ghostwhite",
    "gold", "goldenrod", "gray", "green", "greenyellow", "honeydew", "hotpink", "indianred", "indigo",
    "ivory", "khaki", "lavender", "lavenderblush", "lawngreen", "lemonchiffon", "lightblue",
    "lightcoral", "lightcyan", "lightgoldenrodyellow", "lightgreen", "lightgrey", "lightpink",
    "lightsalmon", "lightseagreen", "lightskyblue", "lightslategray", "lightsteelblue", "lightyellow",
    "lime", "limegreen", "linen", "magenta", "maroon", "mediumaquamarine", "mediumblue",
    "mediumorchid", "mediumpurple", "mediumseagreen", "mediumslateblue", "mediumspringgreen",
    "mediumturquoise", "mediumvioletred", "midnightblue", "mintcream", "mistyrose", "moccasin",
    "navajowhite", "navy", "oldlace", "olive", "olivedrab", "orange", "orangered", "orchid",
    "palegoldenrod", "palegreen", "paleturquoise", "palevioletred", "papayawhip", "peachpuff", "peru",
    "pink", "plum", "powderblue", "purple", "red", "rosybrown", "royalblue", "saddlebrown", "salmon",
    "sandybrown", "seagreen", "seashell", "sienna", "silver", "skyblue", "slateblue", "slategray",
    "snow", "springgreen", "steelblue", "tan", "teal", "thistle", "tomato", "turquoise", "violet",
    "wheat", "white", "whitesmoke", "yellow", "yellowgreen"};

// The table and the list above are walked with one index, so a missing, extra or misplaced name
// fails. Adding a colour means changing both at the same position.
TEST(NamedColorTable, HoldsExactlyTheKeywordsInOrder) {
  // The loop below indexes AllColorNames up to the size of the table, so a different size has to
  // end the test here before it reads past the list.
  ASSERT_EQ(ZKReportNamedColors.size(), std::size(AllColorNames));
  // insert().second is false for a name that is already in the set, which exposes a duplicate
  // entry.
  std::set<UnicodeString> Seen;
  for (size_t I = 0; I < ZKReportNamedColors.size(); ++I) {
    const UnicodeString Name(ZKReportNamedColors[I].Name);
    EXPECT_EQ(Utf8(Name), AllColorNames[I]);
    // Table values are plain 24-bit RGB without alpha. FindNamedColor adds the opaque alpha byte
    // itself: the entry for "tan" is 0xD2B48C and the lookup gives 0xFFD2B48C. An entry that
    // already had alpha would overflow in that sum.
    EXPECT_LE(ZKReportNamedColors[I].Value, 0xFFFFFFu) << AllColorNames[I];
    EXPECT_TRUE(Seen.insert(Name).second) << "twice: " << AllColorNames[I];
    TAlphaColor C = 0;
    EXPECT_TRUE(FindNamedColor(Name, C)) << AllColorNames[I];
    EXPECT_EQ(C, 0xFF000000u + ZKReportNamedColors[I].Value) << AllColorNames[I];
  }
}

// ColorCase is used again here, but its Color holds the bare RGB value, and the alpha byte is
// added in the comparison. "rebeccapurple" is a later CSS addition that the table doesn't have, so
// its lookup must fail and give 0.
TEST(NamedColorTable, HasTheStandardValues) {
  const ColorCase Samples[] = {
      {"aliceblue", true, 0xF0F8FF},       {"antiquewhite", true, 0xFAEBD7},  {"aqua", true, 0x00FFFF},
      {"blanchedalmond", true, 0xFFEBCD},  {"burlywood", true, 0xDEB887},     {"cornflowerblue", true, 0x6495ED},
      {"crimson", true, 0xDC143C},         {"darkgoldenrod", true, 0xB8860B}, {"darkgray", true, 0xA9A9A9},
      {"darkslategray", true, 0x2F4F4F},   {"dimgray", true, 0x696969},       {"fuchsia", true, 0xFF00FF},
      {"gray", true, 0x808080},            {"green", true, 0x008000},         {"indigo", true, 0x4B0082},
      {"lightgoldenrodyellow", true, 0xFAFAD2}, {"lightslategray", true, 0x778899}, {"lime", true, 0x00FF00},
      {"maroon", true, 0x800000},          {"mediumpurple", true, 0x9370DB},  {"navajowhite", true, 0xFFDEAD},
      {"olive", true, 0x808000},           {"papayawhip", true, 0xFFEFD5},    {"purple", true, 0x800080},
      {"rebeccapurple", false, 0},         {"silver", true, 0xC0C0C0},        {"slategray", true, 0x708090},
      {"teal", true, 0x008080},            {"whitesmoke", true, 0xF5F5F5},    {"yellowgreen", true, 0x9ACD32},
  };
  for (const ColorCase& S : Samples) {
    TAlphaColor C = 0;
    EXPECT_EQ(FindNamedColor(U(S.Text), C), S.OK) << S.Text;
    EXPECT_EQ(C, S.OK ? 0xFF000000u + S.Color : 0u) << S.Text;
  }
}

// The table holds "lightgrey" with an e but "gray", "darkgray", "dimgray" and the slate names with
// an a. The other spellings are refused instead of being treated as synonyms.
TEST(NamedColorTable, KnowsOnlyOneGreySpelling) {
  for (const char* Name : {"lightgray", "grey", "darkgrey", "dimgrey", "slategrey", "darkslategrey", "lightslategrey"}) {
    // Starts at 1 so that a failed lookup has to write the 0.
    TAlphaColor C = 1;
    EXPECT_FALSE(FindNamedColor(U(Name), C)) << Name;
    EXPECT_EQ(C, 0u) << Name;
  }
  // The lookup itself ignores case, so callers need not convert the name first.
  TAlphaColor C = 0;
  EXPECT_TRUE(FindNamedColor(u"LIGHTGREY", C));
  EXPECT_EQ(C, 0xFFD3D3D3u);
}

// ---- sections ---------------------------------------------------------------

struct SectionCase {
  const char* Text;
  // When true, a semicolon between quotes is part of the text. When false, quotes are ordinary
  // characters.
  bool SkipQuotes;
  const char* Section;
  // What is left in the source string, which the routine shortens in place. The semicolon that
  // ended the section is dropped.
  const char* Rest;
};

class ExtractSectionCases : public ::testing::TestWithParam<SectionCase> {};

TEST_P(ExtractSectionCases, CutsAtTheFirstCountingSemicolon) {
  const SectionCase& C = GetParam();
  // The old text in Section shows that an empty section is really written: ";x" must give "" and
  // not "old".
  UnicodeString S = U(C.Text), Section = u"old";
  ExtractSection(S, Section, C.SkipQuotes);
  EXPECT_EQ(Utf8(Section), C.Section) << C.Text;
  EXPECT_EQ(Utf8(S), C.Rest) << C.Text;
}

// A text without a semicolon is one whole section with nothing left, so "abc" and "x;" both end
// with an empty rest. A quote is closed only by its own kind. In "\"x';y\"';z" the double quotes
// cover the first semicolon, then the single quote after them opens a new quotation that never
// ends. It hides the second semicolon, so the section is the whole text. An unclosed quote thus
// takes everything up to the end.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractSectionCases,
    ::testing::Values(SectionCase{"a;b;c", false, "a", "b;c"}, SectionCase{"abc", false, "abc", ""},
                      SectionCase{"", true, "", ""}, SectionCase{";x", false, "", "x"},
                      SectionCase{"x;", false, "x", ""},
                      SectionCase{"\"a;b\";0", true, "\"a;b\"", "0"},
                      SectionCase{"\"a;b\";0", false, "\"a", "b\";0"},
                      SectionCase{"'x;y';z", true, "'x;y'", "z"},
                      SectionCase{"'x\";y';z", true, "'x\";y'", "z"},
                      SectionCase{"\"x';y\";z", true, "\"x';y\"", "z"},
                      SectionCase{"\"x';y\"';z", true, "\"x';y\"';z", ""},
                      SectionCase{"\"open;x", true, "\"open;x", ""},
                      SectionCase{"a\"\";b", true, "a\"\"", "b"}));

struct SectionColorCase {
  const char* Text;
  // True also when there is no bracket at all: a colour is optional, and its absence gives 0
  // without being an error.
  bool OK;
  TAlphaColor Color;
  const char* Rest;
};

class ExtractSectionColorCases : public ::testing::TestWithParam<SectionColorCase> {};

// Color starts as a marker because the routine has to set it to 0 when the text has no colour.
// Callers can then tell "none" from a real colour without preparing the variable.
TEST_P(ExtractSectionColorCases, RemovesALeadingBracketedColour) {
  const SectionColorCase& C = GetParam();
  UnicodeString S = U(C.Text);
  TAlphaColor Color = 0x12345678;
  EXPECT_EQ(ExtractSectionColor(S, Color), C.OK) << C.Text;
  EXPECT_EQ(Color, C.Color) << C.Text;
  EXPECT_EQ(Utf8(S), C.Rest) << C.Text;
}

// The bracket must be the very first character, so " [red]x" is left alone, and the first closing
// bracket ends it, so "[red]x]" keeps "x]". An unknown or empty name fails but is still cut off,
// leaving "x". Without a closing bracket the extent is unknown, so "[red" stays as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractSectionColorCases,
    ::testing::Values(SectionColorCase{"[red]0.00", true, Red, "0.00"}, SectionColorCase{"0.00", true, 0, "0.00"},
                      SectionColorCase{"", true, 0, ""}, SectionColorCase{"[#00ff00]", true, 0xFF00FF00, ""},
                      SectionColorCase{"[red]x]", true, Red, "x]"},
                      SectionColorCase{" [red]x", true, 0, " [red]x"},
                      SectionColorCase{"[foo]x", false, 0, "x"}, SectionColorCase{"[]x", false, 0, "x"},
                      SectionColorCase{"[red", false, 0, "[red"}));

struct SeparatorCase {
  const char* Text;
  bool OK;
  const char* Rest;
  // The fields are in the opposite order to the text: after "fmt" comes the decimal separator and
  // then the thousand separator. "[fmt,.]" therefore means a comma for decimals and a point for
  // thousands.
  Char Thousand;
  Char Decimal;
};

class ExtractSeparatorsCases : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(ExtractSeparatorsCases, ReadsALeadingFmtGroup) {
  const SeparatorCase& C = GetParam();
  UnicodeString S = U(C.Text);
  // Separators that the text doesn't give must keep the caller's values, here T and D. This
  // differs from the colours, which are reset to 0.
  Char Thousand = u'T', Decimal = u'D';
  EXPECT_EQ(ExtractSeparators(S, Thousand, Decimal), C.OK) << C.Text;
  EXPECT_EQ(Utf8(S), C.Rest) << C.Text;
  EXPECT_EQ(Thousand, C.Thousand) << C.Text;
  EXPECT_EQ(Decimal, C.Decimal) << C.Text;
}

// With "[fmt,]" just the decimal separator changes, and with "[fmt]" neither does, though the
// group is removed. A space is a valid separator, as "[FMT ,]" shows, and characters after the
// second are ignored. The group counts only at the very start: "[red][fmt,.]0.00" is returned
// unchanged and is no error. A group that is never closed fails and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractSeparatorsCases,
    ::testing::Values(SeparatorCase{"[fmt,.]#,##0.00", true, "#,##0.00", u'.', u','},
                      SeparatorCase{"[fmt,]0.0", true, "0.0", u'T', u','},
                      SeparatorCase{"[fmt]0", true, "0", u'T', u'D'},
                      SeparatorCase{"[FMT ,]0", true, "0", u',', u' '},
                      SeparatorCase{"[fmt,.x]0", true, "0", u'.', u','},
                      SeparatorCase{"[fmt", false, "[fmt", u'T', u'D'},
                      SeparatorCase{"[fmt,.0", false, "[fmt,.0", u'T', u'D'},
                      SeparatorCase{"[red][fmt,.]0.00", true, "[red][fmt,.]0.00", u'T', u'D'},
                      SeparatorCase{"[fm]0", true, "[fm]0", u'T', u'D'},
                      SeparatorCase{"0", true, "0", u'T', u'D'}, SeparatorCase{"", true, "", u'T', u'D'}));

// ---- floats -----------------------------------------------------------------

struct FloatCase {
  const char* Text;
  bool OK;
  // The format that remains once the colour brackets and a leading separator group are taken out,
  // with its sections joined by semicolons again.
  const char* Format;
  // For positive, negative and zero values. A negative or zero section without a colour of its own
  // takes the positive one.
  TAlphaColor Color, NegColor, ZeroColor;
  Char Thousand, Decimal;
};

class FloatFormatCases : public ::testing::TestWithParam<FloatCase> {};

// Colours start at 1, which no case expects, so they must be written for valid and invalid texts
// alike. The separators start at T and D because they may remain untouched.
TEST_P(FloatFormatCases, GivesAPlainFormatColoursAndSeparators) {
  const FloatCase& C = GetParam();
  UnicodeString Format = U(C.Text);
  TAlphaColor Color = 1, Neg = 1, Zero = 1;
  Char Thousand = u'T', Decimal = u'D';
  EXPECT_EQ(ProcessFloatFormatString(Format, Color, Neg, Zero, Thousand, Decimal), C.OK) << C.Text;
  EXPECT_EQ(Utf8(Format), C.Format) << C.Text;
  EXPECT_EQ(Color, C.Color) << C.Text;
  EXPECT_EQ(Neg, C.NegColor) << C.Text;
  EXPECT_EQ(Zero, C.ZeroColor) << C.Text;
  EXPECT_EQ(Thousand, C.Thousand) << C.Text;
  EXPECT_EQ(Decimal, C.Decimal) << C.Text;
}

// Separators are read before colours, so "[red][fmt,.]0.00" takes the colour and leaves the group
// in the format. Sections are judged empty after their colour is removed: "0;[blue];[green]"
// becomes just "0" but keeps both colours. Empty sections at the end are dropped, while the one in
// "a;;c" stays because it holds the place of the zero section. In "[red]0;0;[nosuch]0" the bad
// name gives no colour, so zero values fall back to red and the result is false.
INSTANTIATE_TEST_SUITE_P(
    Cases, FloatFormatCases,
    ::testing::Values(
        FloatCase{"[fmt,.]#,##0.00;[red]-#,##0.00", true, "#,##0.00;-#,##0.00", 0, Red, 0, u'.', u','},
        FloatCase{"[fmt,]0.0", true, "0.0", 0, 0, 0, u'T', u','},
        FloatCase{"[fmt]0", true, "0", 0, 0, 0, u'T', u'D'},
        FloatCase{"\"a;b\";0", true, "\"a;b\";0", 0, 0, 0, u'T', u'D'},
        FloatCase{"[fmt,.][red]#,##0.00", true, "#,##0.00", Red, Red, Red, u'.', u','},
        FloatCase{"[red][fmt,.]0.00", true, "[fmt,.]0.00", Red, Red, Red, u'T', u'D'},
        FloatCase{"[green]0;[red]-0;[gray]\"zero\"", true, "0;-0;\"zero\"", Green, Red, Gray, u'T', u'D'},
        FloatCase{"[blue]0;;[gray]-", true, "0;;-", Blue, Blue, Gray, u'T', u'D'},
        FloatCase{"a;;c", true, "a;;c", 0, 0, 0, u'T', u'D'},
        FloatCase{"0;;", true, "0", 0, 0, 0, u'T', u'D'},
        FloatCase{"0;-0;", true, "0;-0", 0, 0, 0, u'T', u'D'},
        FloatCase{"0;[blue];[green]", true, "0", 0, Blue, Green, u'T', u'D'},
        FloatCase{"0;-0;z;extra", true, "0;-0;z;extra", 0, 0, 0, u'T', u'D'},
        FloatCase{"", true, "", 0, 0, 0, u'T', u'D'},
        // Invalid parts: the valid ones are still filled in.
        FloatCase{"[foo]0;[red]-0", false, "0;-0", 0, Red, 0, u'T', u'D'},
        FloatCase{"[fmt,.0", false, "[fmt,.0", 0, 0, 0, u'T', u'D'},
        FloatCase{"[fmt,.]0;[red", false, "0;[red", 0, 0, 0, u'.', u','},
        FloatCase{"0;[fmt,.]0", false, "0;0", 0, 0, 0, u'T', u'D'},
        FloatCase{"[red]0;0;[nosuch]0", false, "0;0;0", Red, Red, Red, u'T', u'D'}));

// ---- integers ---------------------------------------------------------------

struct IntFormatCase {
  const char* Text;
  bool OK;
  TZKReportIntValueFormat Style;
  // The least number of digits to write. It is 1 when the text names none.
  int32_t MinDigits;
  TAlphaColor Color, NegColor, ZeroColor;
};

class IntFormatCases : public ::testing::TestWithParam<IntFormatCase> {};

// The markers differ from the defaults, decimal and 1, so the empty text must write both. The text
// is passed by itself, not through a variable, because this routine has no remaining format to
// give back.
TEST_P(IntFormatCases, GivesStyleDigitsAndColours) {
  const IntFormatCase& C = GetParam();
  TAlphaColor Color = 1, Neg = 1, Zero = 1;
  TZKReportIntValueFormat Style = zkrivfLowerGreek;
  int32_t MinDigits = -1;
  EXPECT_EQ(ProcessIntFormatString(U(C.Text), Color, Neg, Zero, Style, MinDigits), C.OK) << C.Text;
  EXPECT_EQ(Style, C.Style) << C.Text;
  EXPECT_EQ(MinDigits, C.MinDigits) << C.Text;
  EXPECT_EQ(Color, C.Color) << C.Text;
  EXPECT_EQ(Neg, C.NegColor) << C.Text;
  EXPECT_EQ(Zero, C.ZeroColor) << C.Text;
}

// The first section holds colour, style word and digits; the second and third may hold a colour
// only. In "[blue] ALPHA3 ;[red];[green]" the colour is cut, the rest trimmed to "ALPHA3", and the
// digits split off to leave "ALPHA". In "roman 3" the space remains after that split, so the word
// is unknown and decimal is used, yet the 3 is kept. Too many digits fail but are limited to 255
// and don't spoil the style. Unlike the float format, text in a fourth section is an error.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntFormatCases,
    ::testing::Values(
        IntFormatCase{"", true, zkrivfDecimal, 1, 0, 0, 0},
        IntFormatCase{"ROMAN;[red]", true, zkrivfUpperRoman, 1, 0, Red, 0},
        IntFormatCase{"decimal5", true, zkrivfDecimal, 5, 0, 0, 0},
        IntFormatCase{"hex4", true, zkrivfLowerHex, 4, 0, 0, 0},
        IntFormatCase{"HEX", true, zkrivfUpperHex, 1, 0, 0, 0},
        IntFormatCase{"[blue]alpha", true, zkrivfLowerAlpha, 1, Blue, Blue, Blue},
        IntFormatCase{"[blue] ALPHA3 ;[red];[green]", true, zkrivfUpperAlpha, 3, Blue, Red, Green},
        IntFormatCase{"[blue]", true, zkrivfDecimal, 1, Blue, Blue, Blue},
        IntFormatCase{"greek;;[gray]", true, zkrivfLowerGreek, 1, 0, 0, Gray},
        IntFormatCase{"roman ;[red] ", true, zkrivfLowerRoman, 1, 0, Red, 0},
        IntFormatCase{"decimal0", true, zkrivfDecimal, 0, 0, 0, 0},
        IntFormatCase{"decimal007", true, zkrivfDecimal, 7, 0, 0, 0},
        IntFormatCase{"hex255", true, zkrivfLowerHex, 255, 0, 0, 0},
        // Invalid parts
        IntFormatCase{"roman;x", false, zkrivfLowerRoman, 1, 0, 0, 0},
        IntFormatCase{"Roman", false, zkrivfDecimal, 1, 0, 0, 0},
        IntFormatCase{"roman 3", false, zkrivfDecimal, 3, 0, 0, 0},
        IntFormatCase{"12", false, zkrivfDecimal, 12, 0, 0, 0},
        IntFormatCase{"decimal;[red]x", false, zkrivfDecimal, 1, 0, Red, 0},
        IntFormatCase{"decimal;[red];[blue];x", false, zkrivfDecimal, 1, 0, Red, Blue},
        IntFormatCase{"[nosuch]hex2", false, zkrivfLowerHex, 2, 0, 0, 0},
        IntFormatCase{"[red hex2", false, zkrivfDecimal, 2, 0, 0, 0},
        IntFormatCase{"HEX256", false, zkrivfUpperHex, 255, 0, 0, 0},
        IntFormatCase{"decimal99999999999999999999", false, zkrivfDecimal, 255, 0, 0, 0}));

// Case is part of the meaning, as it selects small or capital output, so "roman" and "ROMAN" are
// different styles and "Roman" is neither. Greek has no capital form. Spaces and digits must be
// removed before the lookup: "decimal " and "hex4" are refused.
TEST(IntValueFormat, KnowsTheEightStyleWordsCaseSensitively) {
  const std::pair<const char*, TZKReportIntValueFormat> Words[] = {
      {"decimal", zkrivfDecimal},     {"roman", zkrivfLowerRoman}, {"ROMAN", zkrivfUpperRoman},
      {"alpha", zkrivfLowerAlpha},    {"ALPHA", zkrivfUpperAlpha}, {"hex", zkrivfLowerHex},
      {"HEX", zkrivfUpperHex},        {"greek", zkrivfLowerGreek}};
  for (const auto& [Word, Style] : Words) {
    TZKReportIntValueFormat Got = zkrivfDecimal;
    EXPECT_TRUE(GetIntValueFormat(U(Word), Got)) << Word;
    EXPECT_EQ(Got, Style) << Word;
  }
  for (const char* Word : {"Roman", "GREEK", "Decimal", "decimal ", "", "hex4"}) {
    // A failed lookup leaves the variable alone, unlike the colour lookup, which writes 0. A
    // caller can therefore set its default first and ignore the result.
    TZKReportIntValueFormat Got = zkrivfUpperAlpha;
    EXPECT_FALSE(GetIntValueFormat(U(Word), Got)) << Word;
    EXPECT_EQ(Got, zkrivfUpperAlpha) << Word;
  }
}

struct MinDigitsCase {
  const char* Text;
  bool OK;
  const char* Rest;
  // The value after the call. It stays at the caller's 7 when the text has no digits at its end.
  int32_t MinDigits;
};

class ExtractMinDigitsCases : public ::testing::TestWithParam<MinDigitsCase> {};

// Starting with 7 separates "no digits found", which is a success that leaves the number alone,
// from a number that was read.
TEST_P(ExtractMinDigitsCases, TakesTrailingDigits) {
  const MinDigitsCase& C = GetParam();
  UnicodeString S = U(C.Text);
  int32_t MinDigits = 7;
  EXPECT_EQ(ExtractMinDigits(S, MinDigits), C.OK) << C.Text;
  EXPECT_EQ(Utf8(S), C.Rest) << C.Text;
  EXPECT_EQ(MinDigits, C.MinDigits) << C.Text;
}

// Only the last run of digits is taken, so "a1b2" leaves "a1b". The limit applies to the value and
// not to the length: twenty digits that amount to 3 are fine, while "x256" fails and gives 255.
// The digits are removed in the failing case too, so the word before them can still be looked up.
INSTANTIATE_TEST_SUITE_P(Cases, ExtractMinDigitsCases,
                         ::testing::Values(MinDigitsCase{"decimal5", true, "decimal", 5},
                                           MinDigitsCase{"roman", true, "roman", 7},
                                           MinDigitsCase{"12", true, "", 12}, MinDigitsCase{"a0012", true, "a", 12},
                                           MinDigitsCase{"a1b2", true, "a1b", 2}, MinDigitsCase{"", true, "", 7},
                                           MinDigitsCase{"x255", true, "x", 255},
                                           MinDigitsCase{"x256", false, "x", 255},
                                           MinDigitsCase{"x00000000000000000003", true, "x", 3}));

struct IntStringCase {
  TZKReportIntValueFormat Style;
  int32_t MinDigits;
  int64_t Value;
  const char* Text;
};

class IntStringCases : public ::testing::TestWithParam<IntStringCase> {};

// The message names style, digits and value because the expected text alone would not identify a
// case: several of them expect "0" or "-3".
TEST_P(IntStringCases, RendersTheValueInItsStyle) {
  const IntStringCase& C = GetParam();
  EXPECT_EQ(Utf8(GetIntString(C.Style, C.MinDigits, C.Value)), C.Text)
      << "style " << int(C.Style) << " digits " << C.MinDigits << " value " << C.Value;
}

// The magnitude of the smallest value is one more than MaxI64, so negating it as int64_t would
// overflow. The decimal and hex cases for it need the digits to be worked out without that
// negation.
constexpr int64_t MinI64 = std::numeric_limits<int64_t>::min();
constexpr int64_t MaxI64 = std::numeric_limits<int64_t>::max();

// The sign doesn't count as a digit: -7 with 4 digits is "-0007". Hex shows sign and magnitude, so
// -255 is "-FF" and not a two's complement pattern. Letters count without a zero digit: 26 is "Z",
// 27 is "AA", and 28 = 1 * 26 + 2 is "ab"; Greek does the same with 24 letters. Roman covers 1 to
// 3999. Values a style can't show are written in decimal without padding, such as 4000 or -3 with
// 5 digits. The value 3000000000 doesn't fit in 32 signed bits and must not be cut down.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntStringCases,
    ::testing::Values(
        IntStringCase{zkrivfDecimal, 4, -7, "-0007"}, IntStringCase{zkrivfDecimal, 1, -7, "-7"},
        IntStringCase{zkrivfDecimal, 0, 42, "42"}, IntStringCase{zkrivfDecimal, -5, 42, "42"},
        IntStringCase{zkrivfDecimal, 3, 12345, "12345"}, IntStringCase{zkrivfDecimal, 2, 0, "00"},
        IntStringCase{zkrivfDecimal, 1, 0, "0"},
        IntStringCase{zkrivfDecimal, 1, MinI64, "-9223372036854775808"},
        IntStringCase{zkrivfDecimal, 1, MaxI64, "9223372036854775807"},
        IntStringCase{zkrivfLowerHex, 4, 255, "00ff"}, IntStringCase{zkrivfUpperHex, 4, 255, "00FF"},
        IntStringCase{zkrivfUpperHex, 1, 255, "FF"}, IntStringCase{zkrivfUpperHex, 1, -255, "-FF"},
        IntStringCase{zkrivfLowerHex, 3, -10, "-00a"}, IntStringCase{zkrivfLowerHex, 1, 0, "0"},
        IntStringCase{zkrivfLowerHex, 0, 4294967296, "100000000"},
        IntStringCase{zkrivfUpperHex, 1, MinI64, "-8000000000000000"},
        IntStringCase{zkrivfLowerRoman, 1, 0, "0"}, IntStringCase{zkrivfLowerRoman, 1, 14, "xiv"},
        IntStringCase{zkrivfUpperRoman, 1, 1994, "MCMXCIV"}, IntStringCase{zkrivfUpperRoman, 5, 5, "V"},
        IntStringCase{zkrivfUpperRoman, 1, -3, "-3"}, IntStringCase{zkrivfLowerRoman, 5, -3, "-3"},
        IntStringCase{zkrivfUpperRoman, 1, 3999, "MMMCMXCIX"}, IntStringCase{zkrivfLowerRoman, 1, 4000, "4000"},
        IntStringCase{zkrivfUpperRoman, 1, 3000000000, "3000000000"}, IntStringCase{zkrivfUpperAlpha, 1, 3000000000, "3000000000"},
        IntStringCase{zkrivfUpperAlpha, 1, 1, "A"}, IntStringCase{zkrivfUpperAlpha, 1, 26, "Z"},
        IntStringCase{zkrivfUpperAlpha, 1, 27, "AA"}, IntStringCase{zkrivfLowerAlpha, 1, 28, "ab"},
        IntStringCase{zkrivfLowerAlpha, 1, 0, "0"}, IntStringCase{zkrivfUpperAlpha, 1, -1, "-1"},
        IntStringCase{zkrivfLowerGreek, 1, 1, "α"}, IntStringCase{zkrivfLowerGreek, 1, 24, "ω"},
        IntStringCase{zkrivfLowerGreek, 1, 25, "αα"}, IntStringCase{zkrivfLowerGreek, 1, 0, "0"},
        IntStringCase{zkrivfLowerGreek, 1, -2, "-2"}));

// A digit count of over two thousand million would otherwise ask for a string of that length. The
// renderer limits the count itself and doesn't rely on the parser having done so. The negative
// value is one character longer, because the minus sign comes on top of the padded digits.
TEST(IntString, BoundsThePadding) {
  EXPECT_EQ(GetIntString(zkrivfDecimal, std::numeric_limits<int32_t>::max(), 1).size(),
            static_cast<size_t>(zkrMaxIntMinDigits));
  EXPECT_EQ(GetIntString(zkrivfUpperHex, 1000, -1).size(), static_cast<size_t>(zkrMaxIntMinDigits) + 1);
}

// ---- Booleans ---------------------------------------------------------------

struct BoolCase {
  const char* Text;
  bool OK;
  TAlphaColor TrueColor, FalseColor;
  // The text to show for true. The test passes Yes and No as defaults, which stand in wherever a
  // section has no text.
  const char* TrueText;
  const char* FalseText;
};

class BooleanFormatCases : public ::testing::TestWithParam<BoolCase> {};

// The old texts and the colours of 1 must be replaced in every case, including the empty format,
// which gives Yes and No without colours.
TEST_P(BooleanFormatCases, GivesTextsAndColours) {
  const BoolCase& C = GetParam();
  TAlphaColor TrueColor = 1, FalseColor = 1;
  UnicodeString TrueText = u"old", FalseText = u"old";
  EXPECT_EQ(ProcessBooleanFormatString(U(C.Text), u"Yes", u"No", TrueColor, FalseColor, TrueText, FalseText), C.OK)
      << C.Text;
  EXPECT_EQ(TrueColor, C.TrueColor) << C.Text;
  EXPECT_EQ(FalseColor, C.FalseColor) << C.Text;
  EXPECT_EQ(Utf8(TrueText), C.TrueText) << C.Text;
  EXPECT_EQ(Utf8(FalseText), C.FalseText) << C.Text;
}

// A section of nothing but spaces counts as empty and gets the default, but other text keeps its
// spaces: " yes " isn't trimmed. Without its own colour the false text takes that of the true
// text, so "[green]oui;non" is green twice. Quotes have no meaning here: "\"a;b\";c" is cut inside
// them into "\"a" and "b\"", and the third part is ignored. An unclosed bracket fails and stays in
// the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, BooleanFormatCases,
    ::testing::Values(BoolCase{"[green]yes;[red]no", true, Green, Red, "yes", "no"},
                      BoolCase{";no", true, 0, 0, "Yes", "no"}, BoolCase{" yes ;no", true, 0, 0, " yes ", "no"},
                      BoolCase{"", true, 0, 0, "Yes", "No"}, BoolCase{"oui", true, 0, 0, "oui", "No"},
                      BoolCase{"[green]oui;non", true, Green, Green, "oui", "non"},
                      BoolCase{"[green];[red]", true, Green, Red, "Yes", "No"},
                      BoolCase{"  ;   ", true, 0, 0, "Yes", "No"},
                      BoolCase{"on;off;maybe", true, 0, 0, "on", "off"},
                      BoolCase{"\"a;b\";c", true, 0, 0, "\"a", "b\""},
                      BoolCase{"[foo]on;off", false, 0, 0, "on", "off"},
                      BoolCase{"[green on;off", false, 0, 0, "[green on", "off"},
                      BoolCase{"on;[red off", false, 0, 0, "on", "[red off"}));

// ---- items ------------------------------------------------------------------

struct ItemCase {
  const char* Text;
  const char* Item;
  // What remains for the next call. One space after the item is consumed, and further ones stay.
  const char* Rest;
};

class ExtractNextItemCases : public ::testing::TestWithParam<ItemCase> {};

// The routine shortens S in place, so calling it again and again walks through a list of items.
// Item starts with old text to show that it becomes empty when nothing is left.
TEST_P(ExtractNextItemCases, TakesTheTextUpToAnUnquotedSpace) {
  const ItemCase& C = GetParam();
  UnicodeString S = U(C.Text), Item = u"old";
  ExtractNextItem(S, Item);
  EXPECT_EQ(Utf8(Item), C.Item) << C.Text;
  EXPECT_EQ(Utf8(S), C.Rest) << C.Text;
}

// Blanks before an item are skipped, then the item runs to the next space: "   a  b" gives "a" and
// leaves " b". A tab is skipped in front but doesn't end an item. Single quotes protect spaces,
// even in the middle as in "x='a b c'", and are kept in the item. Double quotes protect nothing,
// and an unclosed single quote takes the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExtractNextItemCases,
    ::testing::Values(ItemCase{"fontname color", "fontname", "color"}, ItemCase{"   a  b", "a", " b"},
                      ItemCase{"a", "a", ""}, ItemCase{"", "", ""}, ItemCase{"   ", "", ""},
                      ItemCase{"'a b' c", "'a b'", "c"}, ItemCase{"x='a b c' y", "x='a b c'", "y"},
                      ItemCase{"'open quote", "'open quote", ""}, ItemCase{"\ta\tb c", "a\tb", "c"},
                      ItemCase{"\"a b\"", "\"a", "b\""}));

// ---- documents --------------------------------------------------------------

struct DocCase {
  const char* Text;
  bool OK;
  // The complete set expected after the call; for invalid texts it holds the words that were
  // recognized.
  TZKReportFontProperties Props;
};

class DocFormatCases : public ::testing::TestWithParam<DocCase> {};

// The set begins with the background colour in it, so a routine that merely adds to what it is
// given would fail for "fontname color". The sets are compared by their bits, which also makes a
// failure print as numbers.
TEST_P(DocFormatCases, NamesTheFontPropertiesToTakeOver) {
  const DocCase& C = GetParam();
  TZKReportFontProperties Props{zkrfpBackColor};
  EXPECT_EQ(ProcessDocFormatString(U(C.Text), Props), C.OK) << C.Text;
  EXPECT_EQ(Props.Bits(), C.Props.Bits()) << C.Text;
}

// Words are split at spaces and ignore case, and naming one twice is harmless. An unknown word
// makes the result false but doesn't stop the reading: "fontname bold color" still gives both
// properties. A comma doesn't separate, and quotes stay part of the word, so "'fontname'" isn't
// recognized.
INSTANTIATE_TEST_SUITE_P(
    Cases, DocFormatCases,
    ::testing::Values(DocCase{"fontname color", true, {zkrfpFontName, zkrfpTextColor}},
                      DocCase{"FONTSIZE BackColor", true, {zkrfpFontSize, zkrfpBackColor}},
                      DocCase{"fontname fontsize color backcolor", true,
                              {zkrfpFontName, zkrfpFontSize, zkrfpTextColor, zkrfpBackColor}},
                      DocCase{"  fontname   fontname ", true, {zkrfpFontName}}, DocCase{"", true, {}},
                      DocCase{"bold", false, {}}, DocCase{"fontname bold color", false, {zkrfpFontName, zkrfpTextColor}},
                      DocCase{"fontname,color", false, {}}, DocCase{"'fontname'", false, {}}));

// ---- pictures ---------------------------------------------------------------

TEST(RectItemProps, ResetGivesZeroBlackBorderAndBaseline) {
  // No field starts with its reset value, so one that the reset forgets is noticed.
  TZKReportRectItemProperties P{1, 2, 3, 4, 0x11223344, zkvaRight, 5, 6, 7, 8, 9, 10};
  ResetRectItemProps(P);
  EXPECT_EQ(P.Padding, 0);
  EXPECT_EQ(P.BorderWidth, 0);
  EXPECT_EQ(P.VSpacing, 0);
  EXPECT_EQ(P.HSpacing, 0);
  // Opaque black and not 0: the one numeric field whose reset value isn't zero.
  EXPECT_EQ(P.BorderColor, 0xFF000000u);
  EXPECT_EQ(P.VAlign, zkvaBaseline);
  EXPECT_EQ(P.Width, 0);
  EXPECT_EQ(P.Height, 0);
  EXPECT_EQ(P.MinWidth, 0);
  EXPECT_EQ(P.MinHeight, 0);
  EXPECT_EQ(P.MaxWidth, 0);
  EXPECT_EQ(P.MaxHeight, 0);
  // A default-constructed record must equal a reset one. The cases below depend on this, since the
  // fields they don't mention are expected to have their default values.
  EXPECT_TRUE(P == TZKReportRectItemProperties());
}

struct RectCase {
  const char* Text;
  bool OK;
  TZKReportRectItemProperties Props;
};

class RectItemStringCases : public ::testing::TestWithParam<RectCase> {};

// The record is filled with other values first, as in the reset test, so properties that the text
// doesn't name must go back to their defaults instead of keeping what was there.
TEST_P(RectItemStringCases, SetsTheNamedProperties) {
  const RectCase& C = GetParam();
  TZKReportRectItemProperties P{1, 2, 3, 4, 0x11223344, zkvaRight, 5, 6, 7, 8, 9, 10};
  // Starts as the opposite of the expected result. If the call throws, OK is never assigned and
  // the comparison after it fails as well.
  bool OK = !C.OK;
  EXPECT_NO_THROW(OK = ProcessRectItemString(U(C.Text), P)) << C.Text;
  EXPECT_EQ(OK, C.OK) << C.Text;
  const TZKReportRectItemProperties& E = C.Props;
  // The fields are compared one at a time so that a failure names the wrong one.
  EXPECT_EQ(P.Padding, E.Padding) << C.Text;
  EXPECT_EQ(P.BorderWidth, E.BorderWidth) << C.Text;
  EXPECT_EQ(P.VSpacing, E.VSpacing) << C.Text;
  EXPECT_EQ(P.HSpacing, E.HSpacing) << C.Text;
  EXPECT_EQ(P.BorderColor, E.BorderColor) << C.Text;
  EXPECT_EQ(P.VAlign, E.VAlign) << C.Text;
  EXPECT_EQ(P.Width, E.Width) << C.Text;
  EXPECT_EQ(P.Height, E.Height) << C.Text;
  EXPECT_EQ(P.MinWidth, E.MinWidth) << C.Text;
  EXPECT_EQ(P.MinHeight, E.MinHeight) << C.Text;
  EXPECT_EQ(P.MaxWidth, E.MaxWidth) << C.Text;
  EXPECT_EQ(P.MaxHeight, E.MaxHeight) << C.Text;
}

// When a name occurs twice the last valid value wins. A bad value changes nothing:
// "bordercolor=blue bordercolor=nosuch" stays blue, although StringToColor itself gives 0 for an
// unknown name. Numbers may be negative or hexadecimal with a dollar sign, so "$10" is 16, but
// must fit in 32 bits. Spaces separate items, which turns "padding = 4" into three invalid ones.
// Quotes aren't removed, so "'100'" is no number.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectItemStringCases,
    ::testing::Values(
        RectCase{"padding=4 bordercolor=red align=middle width=100", true,
                 {.Padding = 4, .BorderColor = Red, .VAlign = zkvaMiddle, .Width = 100}},
        RectCase{"", true, {}},
        RectCase{"borderwidth=2 vspace=3 hspace=4 height=9 minwidth=5 minheight=6 maxwidth=7 maxheight=8", true,
                 {.BorderWidth = 2, .VSpacing = 3, .HSpacing = 4, .Height = 9, .MinWidth = 5, .MinHeight = 6,
                  .MaxWidth = 7, .MaxHeight = 8}},
        RectCase{"PADDING=4 BorderColor=#FF8000 Align=AbsMiddle", true,
                 {.Padding = 4, .BorderColor = 0xFFFF8000, .VAlign = zkvaAbsMiddle}},
        RectCase{"width=10 width=20", true, {.Width = 20}},
        RectCase{"  align=right   height=$10 ", true, {.VAlign = zkvaRight, .Height = 16}},
        RectCase{"width=-5", true, {.Width = -5}},
        // Invalid items: the others are applied.
        RectCase{"padding", false, {}},
        RectCase{"foo=1", false, {}},
        RectCase{"padding=4 foo=1 width=10", false, {.Padding = 4, .Width = 10}},
        RectCase{"align=top", false, {}},
        RectCase{"bordercolor=nosuch", false, {}},
        RectCase{"bordercolor=blue bordercolor=nosuch", false, {.BorderColor = Blue}},
        RectCase{"align=left align=nowhere", false, {.VAlign = zkvaLeft}},
        RectCase{"width=abc height=5", false, {.Height = 5}},
        RectCase{"width=99999999999", false, {}},
        RectCase{"width=", false, {}},
        RectCase{"=5", false, {}},
        RectCase{"padding = 4", false, {}},
        RectCase{"width='100'", false, {}}));

// The position in this list must equal the value of the enumeration constant, so a new property
// has to go into both at the same place. This lookup needs the exact lower-case name and refuses
// "Padding", while ProcessRectItemString accepts "PADDING=4".
TEST(RectItemProps, KnowsEachPropertyNameInOrder) {
  const char* const Names[] = {"padding", "borderwidth", "vspace", "hspace", "bordercolor", "align",
                               "width", "height", "minwidth", "minheight", "maxwidth", "maxheight"};
  for (size_t I = 0; I < std::size(Names); ++I) {
    TZKReportRectItemPropertyId Id = zkrripMaxHeight;
    EXPECT_TRUE(GetRectItemPropertyId(U(Names[I]), Id)) << Names[I];
    EXPECT_EQ(Id, static_cast<TZKReportRectItemPropertyId>(I)) << Names[I];
  }
  TZKReportRectItemPropertyId Id;
  for (const char* Name : {"Padding", "", "margin", "bordercolour"}) EXPECT_FALSE(GetRectItemPropertyId(U(Name), Id)) << Name;
}

// The words are tied to the enumeration by position, as the property names are. "top" and "bottom"
// are refused because just the forms with "abs" exist, and a refused word leaves the variable as
// it was.
TEST(RectItemProps, KnowsTheSevenAlignmentWordsInOrder) {
  const char* const Words[] = {"baseline", "middle", "abstop", "absbottom", "absmiddle", "left", "right"};
  for (size_t I = 0; I < std::size(Words); ++I) {
    TZKVAlign A = zkvaRight;
    EXPECT_TRUE(GetVAlign(U(Words[I]), A)) << Words[I];
    EXPECT_EQ(A, static_cast<TZKVAlign>(I)) << Words[I];
  }
  for (const char* Word : {"top", "bottom", "center", "Middle", ""}) {
    TZKVAlign A = zkvaAbsTop;
    EXPECT_FALSE(GetVAlign(U(Word), A)) << Word;
    EXPECT_EQ(A, zkvaAbsTop) << Word;
  }
}

// ---- all routines -----------------------------------------------------------

TEST(ValueFormats, EnumerationsAreOneByte) {
  // Without a fixed one-byte underlying type the compiler is free to choose a larger one, often
  // the size of int, and these checks would fail.
  EXPECT_EQ(sizeof(TZKReportIntValueFormat), 1u);
  EXPECT_EQ(sizeof(TZKReportFontProperty), 1u);
  EXPECT_EQ(sizeof(TZKReportRectItemPropertyId), 1u);
}

// Runs every parsing routine, and the renderer on what they give, over S.
void RunEveryRoutine(const UnicodeString& S) {
  // ProcessFloatFormatString rewrites its format in place, so it gets the copy F and the other
  // routines still see the whole of S.
  UnicodeString F = S, A, B;
  TAlphaColor C1, C2, C3;
  Char Th = u',', De = u'.';
  TZKReportIntValueFormat Style;
  int32_t MinDigits;
  TZKReportFontProperties FP;
  TZKReportRectItemProperties RP;
  StringToColor(S, C1);
  ProcessFloatFormatString(F, C1, C2, C3, Th, De);
  ProcessIntFormatString(S, C1, C2, C3, Style, MinDigits);
  // Style and digit count come from the call before, which must therefore set both on failure as
  // well and keep the count within its limit. The negative value takes the sign path in decimal
  // and hex and the decimal fallback in the other styles.
  GetIntString(Style, MinDigits, -1234567);
  ProcessBooleanFormatString(S, u"t", u"f", C1, C2, A, B);
  ProcessDocFormatString(S, FP);
  ProcessRectItemString(S, RP);
}

// The texts leave brackets and quotes open, repeat separators, and go just past number limits:
// 4294967296 is 2 to the power 32, and 2147483648 is one above the largest int32_t. One holds a
// noncharacter and a character that needs two UTF-16 units. Return values are not looked at, as
// the tests above cover them.
TEST(ValueFormats, HostileTextsNeverThrow) {
  const char* const Texts[] = {"[", "]", "[[[[", ";;;;;;", "\"", "'", "'\"'\";", "[fmt", "[fmt]]]",
                               "=", "==", "a=b=c", "#", "#zzzzzz", "[#ff0000", "\xEF\xBF\xBF\xF0\x9F\x98\x80",
                               "decimal4294967296", "hex-5", "ROMAN;[;[", "width=2147483648"};
  for (const char* T : Texts) {
    const UnicodeString S = U(T);
    EXPECT_NO_THROW(RunEveryRoutine(S)) << T;
  }
}

}  // namespace
}  // namespace zk
