/*
 * Checks how an edit mask splits into its picture, save flag and blank character, and how a value
 * is laid out along the picture. Table rows keep mask, value and expected text as narrow strings;
 * U and ToUtf8 convert them on the way in and out. MaskDoFormatText gets a value without literals,
 * PadInputLiterals one that may hold them, and FormatMaskText takes its fields from the mask
 * itself. The later tests pass UTF-16 text directly and vary the separators.
 */
#include <gtest/gtest.h>

#include "rtl/EditMask.h"
#include "rtl/SysUtils.h"

using namespace zk;

namespace {

struct TLayoutCase {
  const char* Mask;
  const char* Value;
  const char* Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TLayoutCase; otherwise a failing row prints as raw bytes.
void PrintTo(const TLayoutCase& C, std::ostream* Os) { *Os << C.Mask << " <- " << C.Value; }

class MaskDoFormat : public ::testing::TestWithParam<TLayoutCase> {};
class PadLiterals : public ::testing::TestWithParam<TLayoutCase> {};

}  // namespace

// An absent or empty field keeps its default, save on and blank '_': "00;;#" still saves, and
// "00;0;" keeps '_'. A backslash shields the semicolon after it and stays in the picture.
TEST(EditMask, FieldsAreReadAfterTheFirstUnescapedSeparator) {
  struct TCase {
    const char* Mask;
    const char* Picture;
    bool Save;
    Char Blank;
  } cases[] = {
      {"000", "000", true, u'_'},
      {"(000);0;*", "(000)", false, u'*'},
      {"(000);1;*", "(000)", true, u'*'},
      {"00;0", "00", false, u'_'},
      {"00;;#", "00", true, u'#'},
      {"00;0;", "00", false, u'_'},
      {"0\\;0;0; ", "0\\;0", false, u' '},
      {"", "", true, u'_'},
  };
  for (const auto& c : cases) {
    const UnicodeString mask = U(c.Mask);
    EXPECT_EQ(ToUtf8(MaskGetPicture(mask)), c.Picture) << c.Mask;
    EXPECT_EQ(MaskGetMaskSave(mask), c.Save) << c.Mask;
    EXPECT_EQ(MaskGetMaskBlank(mask), c.Blank) << c.Mask;
  }
}

TEST_P(MaskDoFormat, PlacesAValueWithoutLiterals) {
  const auto& c = GetParam();
  EXPECT_EQ(ToUtf8(MaskDoFormatText(U(c.Mask), U(c.Value), u'_')), c.Expected);
}

// In the third group, '<>' ends the case change, so "eF" passes through as typed.
INSTANTIATE_TEST_SUITE_P(
    Cases, MaskDoFormat,
    ::testing::Values(TLayoutCase{"(000) 000-0000;0", "5551234567", "(555) 123-4567"},
                      TLayoutCase{"(000) 000-0000;0", "55512", "(555) 12_-____"},
                      // Characters beyond the picture are dropped.
                      TLayoutCase{"00-00;0", "123456", "12-34"},
                      // Case directives apply to the positions after them.
                      TLayoutCase{">LL<ll<>LL;0", "abCDeF", "ABcdeF"},
                      TLayoutCase{">ccc;0", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},
                      // Escapes, separators and the space position.
                      TLayoutCase{"\\0\\L-00;0", "12", "0L-12"},
                      TLayoutCase{"00:00/00;0", "123456", "12:34/56"},
                      TLayoutCase{"LL_00;0", "ab12", "ab 12"},
                      // '!' fills from the end, so missing positions lead.
                      TLayoutCase{"!999-99;0", "123", "__1-23"},
                      TLayoutCase{"!>ll-ll;0", "abc", "_A-BC"},
                      // Formatting places characters without checking them.
                      TLayoutCase{"00;0", "ab", "ab"}, TLayoutCase{"", "abc", ""},
                      TLayoutCase{"0\\", "1", "1"}));

// In the "(55" row the '(' is matched to the literal and not counted as input, so 55 fills two
// positions and '*' the other four.
TEST_P(PadLiterals, PlacesAValueThatMayHoldItsLiterals) {
  const auto& c = GetParam();
  EXPECT_EQ(ToUtf8(PadInputLiterals(U(c.Mask), U(c.Value), u'*')), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PadLiterals,
    ::testing::Values(TLayoutCase{"(000) 000", "(555) 123", "(555) 123"},
                      // Missing literals are put in.
                      TLayoutCase{"(000) 000", "555123", "(555) 123"},
                      TLayoutCase{"(000) 000", "(55", "(55*) ***"},
                      TLayoutCase{"00/00", "12/3", "12/3*"},
                      TLayoutCase{"!00-00", "3-45", "*3-45"}));

TEST(EditMask, SeparatorsFollowTheSettings) {
  TFormatSettings fs = TFormatSettings::Default();
  fs.DateSeparator = u'.';
  fs.TimeSeparator = u'h';
  EXPECT_EQ(MaskDoFormatText(u"00/00 00:00;0", u"01021530", u'_', fs), u"01.02 15h30");
  // A saved literal is recognised as written or as shown.
  EXPECT_EQ(PadInputLiterals(u"00/00", u"01.02", u'_', fs), u"01.02");
  EXPECT_EQ(PadInputLiterals(u"00/00", u"01/02", u'_', fs), u"01.02");
}

// The mask's own blank '*' does not show. With save 0 the value is bare digits, with save 1 it
// carries its literals.
TEST(EditMask, FormatMaskTextShowsUnfilledPositionsAsSpaces) {
  EXPECT_EQ(FormatMaskText(u"(000) 000;0;*", u"5551"), u"(555) 1  ");
  EXPECT_EQ(FormatMaskText(u"(000) 000;1;*", u"(555) 1"), u"(555) 1  ");
  EXPECT_EQ(FormatMaskText(u"000", u""), u"   ");
}

// The emoji is two UTF-16 units and uses two 'c' positions. Filling from the end must still leave
// the high unit before the low one.
TEST(EditMask, SurrogatePairsKeepTheirOrder) {
  const UnicodeString smile = u"\U0001F600";
  EXPECT_EQ(MaskDoFormatText(u">cc-c;0", smile + u"x", u'_'), smile + u"-X");
  EXPECT_EQ(MaskDoFormatText(u"!cc-cc;0", smile, u'_'), u"__-" + smile);
}
