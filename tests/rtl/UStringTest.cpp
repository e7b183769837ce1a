/*
 * Checks conversion between UTF-8 and UTF-16 in both directions, then class identity and a refused
 * assignment on a small class hierarchy. Decoding has two forms, one returning a new string and
 * one writing into a caller's buffer, and both must agree on well-formed and malformed input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/UString.h"

using namespace zk;

TEST(UString, RoundTripsUtf8IncludingSurrogatePairs) {
  const std::string s = "A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // A é 中 😀
  UnicodeString u = UTF8ToString(s);
  EXPECT_EQ(u, UnicodeString(u"A\u00e9\u4e2d\U0001F600"));
  EXPECT_EQ(UTF8Encode(u), s);
}

TEST(UString, ConvertingIntoABufferReplacesWhatItHeld) {
  UnicodeString buffer(30, u'x');
  // The order matters, because one buffer serves the whole list: it shrinks from 30 characters to
  // five, then to none, and finally grows to 64, so leftover characters and missing growth would
  // both show.
  const std::vector<std::string> texts = {"A\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", std::string(),
                                          "a\xFF" "b\xC3", "short", std::string(64, 'z')};
  for (const std::string& s : texts) {
    UTF8ToString(s, buffer);
    EXPECT_EQ(buffer, UTF8ToString(s)) << s;
  }
}

// Runs of ASCII characters are copied as runs: text that starts, ends or
// breaks such a run with other sequences, whole, cut short or malformed.
TEST(UString, AsciiRunsAndOtherSequencesMixInAnyOrder) {
  // Some literals are split because a hex escape takes in following hex digits: without the split,
  // the "d" of "def" would join \xA9.
  const struct {
    std::string In;
    std::u16string Out;
  } cases[] = {
      {"abc\xC3\xA9" "def", u"abc\u00e9def"},
      {"\xC3\xA9" "abc", u"\u00e9abc"},
      {"abc\xF0\x9F\x98\x80", u"abc\U0001F600"},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", u"\U0001F600\U0001F600"},
      {"ab\xE4\xB8", u"ab\uFFFD\uFFFD"},
      {"\x80" "a\x80", u"\uFFFDa\uFFFD"},
      {"x\xE4\xB8\xADy\xC3", u"x\u4e2dy\uFFFD"},
      {std::string(1, '\0') + "a", std::u16string(1, u'\0') + u"a"},
      {"\x7F\xC2\x80", u"\u007F\u0080"},
  };
  UnicodeString buffer(40, u'x');
  for (const auto& c : cases) {
    EXPECT_EQ(UTF8ToString(c.In), UnicodeString(c.Out)) << c.In;
    UTF8ToString(c.In, buffer);
    EXPECT_EQ(buffer, UnicodeString(c.Out)) << c.In;
  }
}

TEST(UString, MalformedBytesBecomeReplacementCharacters) {
  EXPECT_EQ(UTF8ToString("a\xFF" "b\xC3"), UnicodeString(u"a\uFFFDb\uFFFD"));
  // These three bytes give one replacement, whereas the cut-short pair \xE4\xB8 above gives two.
  EXPECT_EQ(UTF8ToString("\xED\xA0\x80"), UnicodeString(u"\uFFFD"));  // encoded surrogate
  // A lone high surrogate has no UTF-8 form, so the bytes of U+FFFD stand in for it.
  EXPECT_EQ(UTF8Encode(UnicodeString(1, u'\xD800')), "\xEF\xBF\xBD");
}

namespace {
class TAnimal : public TPersistent {
  ZK_CLASS(TAnimal, TPersistent)
};
class TDog : public TAnimal {
  ZK_CLASS(TDog, TAnimal)
};
}  // namespace

TEST(Object, ClassIdentityFollowsTheHierarchy) {
  TDog d;
  EXPECT_EQ(d.ClassName(), u"TDog");
  EXPECT_TRUE(d.InheritsFrom(TAnimal::StaticClass()));
  EXPECT_TRUE(d.Is<TPersistent>());
  TAnimal a;
  EXPECT_FALSE(a.Is<TDog>());
  EXPECT_EQ(ObjectAs<TDog>(static_cast<TObject*>(&a)), nullptr);
}

TEST(Object, UnrelatedAssignRaisesThePlatformText) {
  TDog d;
  TAnimal a;
  try {
    a.Assign(&d);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), u"Cannot assign a TDog to a TAnimal");
  }
}
