// Text helpers of the document component.
#include "scrivane/ZKStrUtils.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Outside 1 to 3999 the number comes back in decimal, sign included, so 0, -3 and 4000 mark both
// edges of the Roman range.
TEST(ZKStrUtils, RomanNumeralsAndTheirDecimalFallback) {
  struct Case { int32_t V; const char16_t* S; };
  const Case cases[] = {{1, u"I"},       {4, u"IV"},  {9, u"IX"},   {14, u"XIV"}, {40, u"XL"},
                        {1994, u"MCMXCIV"}, {3999, u"MMMCMXCIX"}, {0, u"0"}, {-3, u"-3"}, {4000, u"4000"}};
  for (const Case& c : cases) EXPECT_EQ(ZK_IntToRoman(c.V), c.S) << c.V;
}

// Both numberings have no zero digit, so a letter is added after the last one. In Greek, 52 = 2*24
// + 4 gives beta delta, and 703 = 29*24 + 7 with 29 = 24 + 5 gives alpha epsilon eta. The 24th
// letter is U+03C9 because final sigma, U+03C2, is skipped.
TEST(ZKStrUtils, AlphaAndGreekNumbering) {
  struct Case { int32_t V; const char16_t* Alpha; const char16_t* Greek; };
  const Case cases[] = {
      {1, u"A", u"\u03B1"}, {2, u"B", u"\u03B2"}, {24, u"X", u"\u03C9"}, {25, u"Y", u"\u03B1\u03B1"},
      {26, u"Z", u"\u03B1\u03B2"}, {27, u"AA", u"\u03B1\u03B3"}, {52, u"AZ", u"\u03B2\u03B4"},
      {703, u"AAA", u"\u03B1\u03B5\u03B7"}, {0, u"0", u"0"}, {-1, u"-1", u"-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ZK_IntToAlpha(c.V), c.Alpha) << c.V;
    EXPECT_EQ(ZK_IntToLowerGreek(c.V), c.Greek) << c.V;
  }
  // Only a non-empty result is required at the top of the range; the letters themselves are not
  // pinned.
  EXPECT_FALSE(ZK_IntToAlpha(INT32_MAX).empty());
}

TEST(ZKStrUtils, HexQuotingAndRepetition) {
  EXPECT_EQ(ZKIntToHexW(255, 4), u"00FF");
  // The digit count is a minimum: 0x1A keeps both digits though one was asked for.
  EXPECT_EQ(ZKIntToHexW(0x1A, 1), u"1A");
  EXPECT_EQ(ZKQuotedStrW(u"a b"), u"'a b'");
  EXPECT_EQ(ZKQuotedStrW(u"it's"), u"'it''s'");
  EXPECT_EQ(ZKQuotedStrW(u"say \"x\"", u'"'), u"\"say \"\"x\"\"\"");
  EXPECT_EQ(ZKMakeStringOfString(u"ab", 3), u"ababab");
  EXPECT_EQ(ZKMakeStringOfString(u"ab", 0), u"");
  EXPECT_EQ(ZKMakeStringOfString(u"ab", -2), u"");
  // Eight characters times INT32_MAX is far beyond a 32-bit length, so the call must throw, not
  // wrap to a short string.
  EXPECT_THROW(ZKMakeStringOfString(u"abcdefgh", INT32_MAX), EOutOfMemory);
}

TEST(ZKStrUtils, UnicodeHelpers) {
  EXPECT_EQ(ZKU_UnicodeCharToUTF16(0x41), u"A");
  EXPECT_EQ(ZKU_UnicodeCharToUTF16(0x20AC), u"\u20AC");
  // Above U+FFFF the result is a surrogate pair, here D83D DE00.
  EXPECT_EQ(ZKU_UnicodeCharToUTF16(0x1F600), u"\U0001F600");
  // A lone surrogate is no character and 0x110000 is one past the last code point; both become
  // U+FFFD.
  EXPECT_EQ(ZKU_UnicodeCharToUTF16(0xD800), u"\uFFFD");
  EXPECT_EQ(ZKU_UnicodeCharToUTF16(0x110000), u"\uFFFD");
  EXPECT_EQ(ZKU_UnicodeToUIString(u"x\u00E9"), u"x\u00E9");
  EXPECT_EQ(ZKU_UIStringToUnicode(u"x\u00E9"), u"x\u00E9");
  // Upper-casing may lengthen the text: six characters become seven.
  EXPECT_EQ(ZKUpperCaseW(u"stra\u00DFe"), u"STRASSE");
  EXPECT_EQ(ZKLowerCaseW(u"\u00C9T\u00C9"), u"\u00E9t\u00E9");
  EXPECT_EQ(ZKUpperCaseFirstLetterW(u"\u00E9cole normale"), u"\u00C9cole normale");
  EXPECT_EQ(ZKUpperCaseFirstLetterW(u""), u"");
}

TEST(ZKStrUtils, FormatHelpers) {
  EXPECT_EQ(ZKFormatW(u"Level %s", {UnicodeString(u"2")}), u"Level 2");
  // Argument indexes count from zero, so the second argument is printed first.
  EXPECT_EQ(ZKFormatW(u"%1:s-%0:s", {UnicodeString(u"a"), UnicodeString(u"b")}), u"b-a");
  EXPECT_EQ(ZKFormatA("%d %d %s", {-211, 3, UnicodeString(u"x")}), "-211 3 x");
  EXPECT_THROW(ZKFormatW(u"%d", {}), EConvertError);
}

TEST(ZKStrUtils, OwningListAndFreeAndNil) {
  TZKList<TObject> list;
  list.Add(std::make_unique<TObject>());
  EXPECT_EQ(list.Count(), 1);
  // With one item only index 0 is valid, so an index equal to Count must throw.
  EXPECT_THROW(list.GetItem(1), EListError);
  auto p = std::make_unique<TObject>();
  ZKFreeAndNil(p);
  EXPECT_EQ(p, nullptr);
  TZKIntegerList ids;
  ids.Add(5);
  EXPECT_TRUE(ids.Contains(5));
}

}  // namespace
}  // namespace zk
