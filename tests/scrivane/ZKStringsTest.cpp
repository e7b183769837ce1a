/*
 * Checks how text becomes integers and floating point numbers, and the exact wording of the errors
 * for text that does not convert. The float checks depend on the global FormatSettings, which they
 * change and put back.
 */
#include "scrivane/ZKStrings.h"

#include <gtest/gtest.h>

#include <string>

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace zk {
namespace {

TEST(ZKStrings, StrToIntParsesDecimalAndHexadecimal32Bit) {
  struct Case {
    const char16_t* Text;
    int32_t Expected;
  } cases[] = {
      {u"42", 42},          {u"-7", -7},          {u" 12 ", 12},         {u"007", 7},
      {u"$FF", 255},        {u"$ff", 255},        {u"2147483647", 2147483647},
      {u"-2147483648", -2147483647 - 1},
  };
  for (const Case& c : cases) EXPECT_EQ(ZKStrToIntW(c.Text), c.Expected) << ToUtf8(c.Text);
}

TEST(ZKStrings, StrToIntRejectsWithTheConversionError) {
  // 2147483648 is one above the largest 32-bit value, and a lone $ has no digits after the prefix.
  const char16_t* bad[] = {u"", u"abc", u"2147483648", u"1.5", u"$", u"12x"};
  for (const char16_t* text : bad) {
    try {
      ZKStrToIntW(text);
      // Reached only when nothing was thrown; the loop then goes on to the next text.
      ADD_FAILURE() << ToUtf8(text) << " was accepted";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + ToUtf8(text) + "' is not a valid integer value");
    }
  }
}

TEST(ZKStrings, StrToFloatUsesTheCurrentDecimalSeparator) {
  // EXPECT failures do not leave the test, so the restore at the end still runs after a mismatch.
  TFormatSettings saved = FormatSettings;
  EXPECT_EQ(ZKStrToFloatW(u"1.5"), 1.5);
  EXPECT_EQ(ZKStrToFloatW(u"-2E3"), -2000.0);
  try {
    ZKStrToFloatW(u"x");
    ADD_FAILURE() << "x was accepted";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'x' is not a valid floating point value");
  }
  FormatSettings.DecimalSeparator = u',';
  EXPECT_EQ(ZKStrToFloatW(u"1,5"), 1.5);
  // The separator replaces the point, so 1.5 is now rejected.
  EXPECT_THROW(ZKStrToFloatW(u"1.5"), EConvertError);
  FormatSettings = saved;
}

}  // namespace
}  // namespace zk
