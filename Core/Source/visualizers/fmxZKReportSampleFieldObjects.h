// Five ready field objects, registered in the plug-in manager at start-up
// under their type words:
//
//   num2words  an integer or floating number spelled in English words
//   length     the length of a text (UTF-16 code units)
//   uppercase  a text in upper case (locale-aware)
//   star       a picture of a star whose point count is the field's integer
//   imageinfo  the size of a picture, or "[Not an image]"
//
// They double as examples of the field-object contract: a text conversion, a
// type change, a picture made from a number and a description of a picture.
// None of them keeps state, so one object of each serves every generation.
#pragma once

#include <cstdint>
#include <memory>

#include "data/fmxZKReportPlugins.h"
#include "data/fmxZKReportTypes.h"
#include "fmx/Types.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

// ---- number words -------------------------------------------------------------

// N in English words: "zero", "twenty one", "one hundred and five",
// "one thousand, two hundred and thirty four", "minus five". Groups go up to
// billions, so larger numbers repeat the group word ("one thousand billion").
// Every 64-bit value is spelled, the minimum included.
UnicodeString IntToEnglishWords(int64_t N);

// "num2words": integers and floating numbers as words. A floating number is
// spelled as its integer part followed by its hundredths (" point fifty",
// " point zero five"); hundredths that round to 0 are left out.
class TZKReportNumberToWordsFieldObject : public TZKReportCustomFieldObject {
  ZK_CLASS(TZKReportNumberToWordsFieldObject, TZKReportCustomFieldObject)

  TZKReportFieldType GetFieldType(const UnicodeString& FieldTypeStr, TZKReportFieldType InputFieldType,
                                  bool AllowBlobs) override;
  bool GetValue(const UnicodeString& FieldTypeStr, UnicodeString& FormatStr, Variant& Value,
                std::unique_ptr<TStream>& Stream, int32_t& StyleNo, void*& CustomData, bool AllowBlobs) override;
};

// "length": the length of the value's text as a 32-bit integer.
class TZKReportTextLengthFieldObject : public TZKReportCustomFieldObject {
  ZK_CLASS(TZKReportTextLengthFieldObject, TZKReportCustomFieldObject)

  TZKReportFieldType GetFieldType(const UnicodeString& FieldTypeStr, TZKReportFieldType InputFieldType,
                                  bool AllowBlobs) override;
  bool GetValue(const UnicodeString& FieldTypeStr, UnicodeString& FormatStr, Variant& Value,
                std::unique_ptr<TStream>& Stream, int32_t& StyleNo, void*& CustomData, bool AllowBlobs) override;
};

// "uppercase": the value's text upper-cased by the rules of the current locale.
class TZKReportUpperCaseFieldObject : public TZKReportCustomFieldObject {
  ZK_CLASS(TZKReportUpperCaseFieldObject, TZKReportCustomFieldObject)

  TZKReportFieldType GetFieldType(const UnicodeString& FieldTypeStr, TZKReportFieldType InputFieldType,
                                  bool AllowBlobs) override;
  bool GetValue(const UnicodeString& FieldTypeStr, UnicodeString& FormatStr, Variant& Value,
                std::unique_ptr<TStream>& Stream, int32_t& StyleNo, void*& CustomData, bool AllowBlobs) override;
};

// ---- the star picture --------------------------------------------------------------

// The settings of a star picture, each named in the format string.
enum TZKReportStartPropertyId : uint8_t {
  zkrspiSize,           // "size"
  zkrspiMiddlePercent,  // "middlepercent"
  zkrspiRotationAngle,  // "rotation"
  zkrspiColor,          // "color"
  zkrspiLineColor,      // "linecolor"
  zkrspiGradient,       // "gradient"
};

// The names of the star settings, in the order of TZKReportStartPropertyId.
extern const UnicodeStringView StarPropertyNames[6];

struct TZKReportStarFieldParams {
  int32_t Size = 32;            // picture width and height, pixels
  int32_t MiddlePercent = 50;   // inner radius in per cent of the outer one
  int32_t RotationAngle = 0;    // degrees, clockwise from straight up
  TAlphaColor Color = 0xFFF8CF39;
  TAlphaColor LineColor = 0;    // 0: chosen from Color
  bool Gradient = false;        // a vertical gradient from a lighter Color
};

// Sets every parameter to its default.
void InitStarFieldParams(TZKReportStarFieldParams& Params);
// The setting of a lower-case name (compared exactly); false for another name.
bool GetStarPropertyId(const UnicodeString& Name, TZKReportStartPropertyId& Id);
// Reads space-separated name=value items (any case; apostrophes group
// spaces) into Params, which starts from the defaults:
//   size=<pixels, above 0>  middlepercent=<1..99>  rotation=<degrees>
//   color=<colour>  linecolor=<colour>  gradient=<anything but 0 turns it on>
// False when an item is not of that form, names no setting or has a value
// that cannot be read; a bad size, middle percentage or colour ends the
// reading there, other faults let the following items still be read. Once
// false, the result stays false.
bool ParseStarFormatString(const UnicodeString& Format, TZKReportStarFieldParams& Params);

// "star": an integer N as a Size x Size transparent picture with an N-point
// star (at most 50 points; 2 or fewer draw nothing). The format string holds
// the star's settings and is consumed. Where no picture can be placed (in a
// string attribute), the integer stays as it is.
class TZKReportStarFieldObject : public TZKReportCustomFieldObject {
  ZK_CLASS(TZKReportStarFieldObject, TZKReportCustomFieldObject)

  static constexpr int32_t MaxPointCount = 50;

  TZKReportFieldType GetFieldType(const UnicodeString& FieldTypeStr, TZKReportFieldType InputFieldType,
                                  bool AllowBlobs) override;
  bool GetValue(const UnicodeString& FieldTypeStr, UnicodeString& FormatStr, Variant& Value,
                std::unique_ptr<TStream>& Stream, int32_t& StyleNo, void*& CustomData, bool AllowBlobs) override;
};

// ---- picture descriptions ------------------------------------------------------------

// "imageinfo": "[Image <width>×<height>]" for a picture the document component
// can read, "[Not an image]" for any other content.
class TZKReportImageInfoFieldObject : public TZKReportCustomFieldObject {
  ZK_CLASS(TZKReportImageInfoFieldObject, TZKReportCustomFieldObject)

  TZKReportFieldType GetFieldType(const UnicodeString& FieldTypeStr, TZKReportFieldType InputFieldType,
                                  bool AllowBlobs) override;
  bool GetValue(const UnicodeString& FieldTypeStr, UnicodeString& FormatStr, Variant& Value,
                std::unique_ptr<TStream>& Stream, int32_t& StyleNo, void*& CustomData, bool AllowBlobs) override;
};

// Start-up creates one object of each class and registers it under its type
// word (num2words, length, star, uppercase, imageinfo); shut-down unregisters
// and frees them in the same order.
void fmxZKReportSampleFieldObjects_Initialize();
void fmxZKReportSampleFieldObjects_Finalize();

}  // namespace zk
