// Fuzzes the value format languages: colours, float, integer and Boolean
// formats, document and picture property lists, and the rendering of integers.
// The first input byte picks a value to render; the rest is read as UTF-8.
// Besides crashes, the target stops on a broken promise of the routines
// (a failed colour that is not 0, a style or digit count out of range).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "expressions/fmxZKReportValueFormat.h"
#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace {

using namespace zk;

void Check(bool Condition) {
  if (!Condition) std::abort();
}

int64_t ValueFor(uint8_t Pick) {
  static const int64_t Values[] = {0, 1, -1, 7, -7, 26, 27, 1994, 3999, 4000, 65535, -255, 2147483647,
                                   -2147483647 - 1, 2147483648LL, INT64_MAX, INT64_MIN};
  return Values[Pick % (sizeof(Values) / sizeof(Values[0]))];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  const int64_t Value = ValueFor(Data[0]);
  const UnicodeString S = UTF8ToString(std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1));

  TAlphaColor C1 = 0, C2 = 0, C3 = 0;
  if (StringToColor(S, C1)) {
    Check((C1 >> 24) == 0xFF);
  } else {
    Check(C1 == 0);
  }

  // Floats, then the platform's formatting of the plain format that results.
  UnicodeString Format = S;
  Char Thousand = u',', Decimal = u'.';
  ProcessFloatFormatString(Format, C1, C2, C3, Thousand, Decimal);
  Check(C1 == 0 || C2 != 0);
  Check(C1 == 0 || C3 != 0);
  TFormatSettings FS = TFormatSettings::Default();
  FS.ThousandSeparator = Thousand;
  FS.DecimalSeparator = Decimal;
  try {
    FormatFloat(Format, static_cast<double>(Value) / 7.0, FS);
  } catch (const Exception&) {
    // A format the platform refuses is reported by the caller.
  }

  // Integers, rendered in the style the text gives and in every style.
  TZKReportIntValueFormat Style = zkrivfDecimal;
  int32_t MinDigits = 1;
  ProcessIntFormatString(S, C1, C2, C3, Style, MinDigits);
  Check(Style <= zkrivfLowerGreek);
  Check(MinDigits >= 0 && MinDigits <= zkrMaxIntMinDigits);
  Check(!GetIntString(Style, MinDigits, Value).empty());
  for (int St = zkrivfDecimal; St <= zkrivfLowerGreek; ++St)
    Check(!GetIntString(static_cast<TZKReportIntValueFormat>(St), static_cast<int32_t>(Size) - 3, Value).empty());

  UnicodeString TrueText, FalseText;
  ProcessBooleanFormatString(S, u"T", u"F", C1, C2, TrueText, FalseText);
  Check(C1 == 0 || C2 != 0);
  Check(!TrueText.empty() && !FalseText.empty());

  // The item scanner always makes progress.
  UnicodeString Rest = S, Item;
  for (size_t Guard = 0; !Trim(Rest).empty(); ++Guard) {
    Check(Guard <= S.size());
    ExtractNextItem(Rest, Item);
  }

  TZKReportFontProperties FontProps;
  ProcessDocFormatString(S, FontProps);
  Check((FontProps.Bits() & ~0xFu) == 0);

  TZKReportRectItemProperties RectProps;
  ProcessRectItemString(S, RectProps);
  Check(RectProps.VAlign <= zkvaRight);
  return 0;
}
