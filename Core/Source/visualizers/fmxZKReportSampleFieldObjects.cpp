#include "visualizers/fmxZKReportSampleFieldObjects.h"

#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <vector>

#include "expressions/fmxZKReportValueFormat.h"
#include "fmx/Bitmap.h"
#include "generation/fmxZKReportTableVisualizers.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "scrivane/Graphic.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/ZKStrings.h"
#include "visualizers/fmxZKReportShapes.h"

namespace zk {

// ---- number words -------------------------------------------------------------

namespace {

constexpr const char16_t* UnitWords[10] = {u"",     u"one", u"two",   u"three", u"four",
                                           u"five", u"six", u"seven", u"eight", u"nine"};
constexpr const char16_t* TeenWords[10] = {u"ten",     u"eleven",  u"twelve",    u"thirteen", u"fourteen",
                                           u"fifteen", u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
constexpr const char16_t* TensWords[10] = {u"",      u"",      u"twenty",  u"thirty", u"forty",
                                           u"fifty", u"sixty", u"seventy", u"eighty", u"ninety"};

struct TNumberGroup {
  uint64_t Size;
  const char16_t* Text;
};
constexpr TNumberGroup NumberGroups[] = {
    {1000000000, u" billion, "},
    {1000000, u" million, "},
    {1000, u" thousand, "},
};

void RemoveTrailingComma(UnicodeString& S) {
  if (!S.empty() && S.back() == u',') S.pop_back();
}

// The words of a magnitude. Working on the unsigned magnitude lets the
// minimum 64-bit integer be spelled without overflow; every recursive call
// gets a quotient far below the number itself.
UnicodeString MagnitudeWords(uint64_t N) {
  UnicodeString R;
  bool hasGroupWords = false;
  for (const TNumberGroup& g : NumberGroups)
    if (N >= g.Size) {
      R += MagnitudeWords(N / g.Size);
      R += g.Text;
      N %= g.Size;
      hasGroupWords = true;
    }
  if (N >= 100) {
    R += MagnitudeWords(N / 100);
    R += u" hundred";
    N %= 100;
    hasGroupWords = true;
  }
  if (N > 0 && hasGroupWords) {
    R = Trim(R);
    RemoveTrailingComma(R);
    R += u" and ";
  }
  if (N >= 20) {
    R += TensWords[N / 10];
    R += u' ';
    N %= 10;
  }
  if (N >= 10) {
    R += TeenWords[N - 10];
    N = 0;
  }
  if (N >= 1) R += UnitWords[N];
  R = Trim(R);
  if (R.empty()) return u"zero";
  RemoveTrailingComma(R);
  return R;
}

UnicodeString SignedWords(bool Negative, uint64_t Magnitude) {
  UnicodeString words = MagnitudeWords(Magnitude);
  return Negative ? u"minus " + words : words;
}

// A floating number as words: its integer part (toward zero), then its
// hundredths rounded half to even. Hundredths that round up to a whole one
// carry into the integer part, so 2.996 is "three" rather than "two point one
// hundred"; a negative number keeps its sign even when its integer part is
// 0 ("minus zero point fifty"). False for values that are not finite or whose
// integer part has no 64-bit magnitude.
bool FloatToEnglishWords(double X, UnicodeString& R) {
  if (!std::isfinite(X)) return false;
  const double a = std::fabs(X);
  double whole = std::trunc(a);
  double hundredths = std::nearbyint((a - whole) * 100.0);
  if (hundredths >= 100) {
    whole += 1;
    hundredths = 0;
  }
  constexpr double TwoTo64 = 18446744073709551616.0;
  if (!(whole < TwoTo64)) return false;
  const uint64_t magnitude = static_cast<uint64_t>(whole);
  const auto c = static_cast<uint64_t>(hundredths);
  R = SignedWords(X < 0 && (magnitude > 0 || c > 0), magnitude);
  if (c > 0) {
    R += c < 10 ? u" point zero " : u" point ";
    R += MagnitudeWords(c);
  }
  return true;
}

}  // namespace

UnicodeString IntToEnglishWords(int64_t N) {
  // The magnitude of a negative number, computed in unsigned arithmetic.
  const uint64_t magnitude = N < 0 ? uint64_t(0) - static_cast<uint64_t>(N) : static_cast<uint64_t>(N);
  return SignedWords(N < 0, magnitude);
}

// ---- num2words ------------------------------------------------------------------

TZKReportFieldType TZKReportNumberToWordsFieldObject::GetFieldType(const UnicodeString&,
                                                                   TZKReportFieldType InputFieldType, bool) {
  return InputFieldType == zkrftInteger || InputFieldType == zkrftFloat ? zkrftText : zkrftUnknown;
}

bool TZKReportNumberToWordsFieldObject::GetValue(const UnicodeString&, UnicodeString&, Variant& Value,
                                                 std::unique_ptr<TStream>&, int32_t&, void*&, bool) {
  try {
    if (VarIsOrdinal(Value)) {
      // Unsigned values beyond the signed range are spelled from their own
      // magnitude.
      Value = Value.Type() == varUInt64 ? Variant(MagnitudeWords(Value.AsUInt64()))
                                        : Variant(IntToEnglishWords(Value.AsInt64()));
      return true;
    }
    if (VarIsFloat(Value)) {
      UnicodeString words;
      if (!FloatToEnglishWords(Value.AsDouble(), words)) return false;
      Value = Variant(std::move(words));
      return true;
    }
  } catch (const std::exception&) {
  }
  return false;
}

// ---- length -----------------------------------------------------------------------

TZKReportFieldType TZKReportTextLengthFieldObject::GetFieldType(const UnicodeString&,
                                                                TZKReportFieldType InputFieldType, bool) {
  return InputFieldType == zkrftText ? zkrftInteger : zkrftUnknown;
}

bool TZKReportTextLengthFieldObject::GetValue(const UnicodeString&, UnicodeString&, Variant& Value,
                                              std::unique_ptr<TStream>&, int32_t&, void*&, bool) {
  try {
    const size_t length = VarToStr(Value).size();
    constexpr size_t MaxLength = static_cast<size_t>(std::numeric_limits<int32_t>::max());
    Value = Variant(static_cast<int32_t>(length > MaxLength ? MaxLength : length));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- uppercase --------------------------------------------------------------------

TZKReportFieldType TZKReportUpperCaseFieldObject::GetFieldType(const UnicodeString&,
                                                               TZKReportFieldType InputFieldType, bool) {
  return InputFieldType == zkrftText ? zkrftText : zkrftUnknown;
}

bool TZKReportUpperCaseFieldObject::GetValue(const UnicodeString&, UnicodeString&, Variant& Value,
                                             std::unique_ptr<TStream>&, int32_t&, void*&, bool) {
  try {
    Value = Variant(AnsiUpperCase(VarToStr(Value)));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// ---- star parameters ---------------------------------------------------------------

const UnicodeStringView StarPropertyNames[6] = {u"size",  u"middlepercent", u"rotation",
                                                u"color", u"linecolor",     u"gradient"};

void InitStarFieldParams(TZKReportStarFieldParams& Params) { Params = TZKReportStarFieldParams(); }

bool GetStarPropertyId(const UnicodeString& Name, TZKReportStartPropertyId& Id) {
  for (size_t i = 0; i < std::size(StarPropertyNames); ++i)
    if (Name == StarPropertyNames[i]) {
      Id = static_cast<TZKReportStartPropertyId>(i);
      return true;
    }
  return false;
}

bool ParseStarFormatString(const UnicodeString& Format, TZKReportStarFieldParams& Params) {
  InitStarFieldParams(Params);
  bool result = true;
  UnicodeString rest = AnsiLowerCase(Format);
  while (!Trim(rest).empty()) {
    const size_t before = rest.size();
    UnicodeString item;
    ExtractNextItem(rest, item);
    item = AnsiLowerCase(item);
    const size_t eq = item.find(u'=');
    TZKReportStartPropertyId id{};
    if (eq == UnicodeString::npos || !GetStarPropertyId(item.substr(0, eq), id)) {
      result = false;
    } else {
      const UnicodeString value = item.substr(eq + 1);
      try {
        switch (id) {
          case zkrspiSize:
            Params.Size = ZKStrToIntW(value);
            if (Params.Size <= 0) return false;
            break;
          case zkrspiMiddlePercent:
            Params.MiddlePercent = ZKStrToIntW(value);
            if (Params.MiddlePercent <= 0 || Params.MiddlePercent >= 100) return false;
            break;
          case zkrspiRotationAngle:
            Params.RotationAngle = ZKStrToIntW(value);
            break;
          case zkrspiColor:
            if (!StringToColor(value, Params.Color)) return false;
            break;
          case zkrspiLineColor:
            if (!StringToColor(value, Params.LineColor)) return false;
            break;
          case zkrspiGradient:
            Params.Gradient = value != u"0";
            break;
        }
      } catch (const std::exception&) {
        // A value that is no number spoils the result; the other items are
        // still read.
        result = false;
      }
    }
    // Every round takes something off the text; the check only guards the loop.
    if (rest.size() >= before) break;
  }
  return result;
}

// ---- star -------------------------------------------------------------------------------

namespace {

// The outline colour of a star: the one asked for, else black for a star
// without colour, its own colour under a gradient, or its colour at half
// lightness.
TAlphaColor StarLineColor(const TZKReportStarFieldParams& P) {
  if (P.LineColor != 0) return P.LineColor;
  if (P.Color == 0) return 0xFF000000;
  if (P.Gradient) return P.Color;
  return ZK_ChangeColorLuminance(P.Color, 0.5);
}

// Draws an N-point star over the whole bitmap (one pixel inside its edges).
void DrawStar(TBitmap& Bitmap, const TZKReportStarFieldParams& P, int32_t N) {
  std::unique_ptr<TZKGraphicInterface> gi = TZKReportCustomValueVisualizer::CreateGraphicInterface();
  if (!gi) return;
  std::unique_ptr<TZKFMXCanvas> canvas = gi->CreateCanvasWrapper(&Bitmap.GetCanvas(), false);
  try {
    const auto w = static_cast<float>(Bitmap.GetWidth());
    const auto h = static_cast<float>(Bitmap.GetHeight());
    gi->SetPenColor(canvas.get(), StarLineColor(P));
    gi->SetBrush(canvas.get(), P.Color, 255);
    if (P.Gradient)
      gi->SetGradientBrush(canvas.get(), ZK_ChangeColorLuminance(P.Color, 2.0), TRectF(0, 0, w, h), P.Color, true,
                           255, 255);
    DrawShape(gi.get(), canvas.get(), zkrshStar, TRectF(1, 1, w - 1, h - 1), P.MiddlePercent, N, P.RotationAngle);
  } catch (...) {
    gi->FreeCanvasWrapper(canvas, false);
    throw;
  }
  gi->FreeCanvasWrapper(canvas, false);
}

}  // namespace

TZKReportFieldType TZKReportStarFieldObject::GetFieldType(const UnicodeString&, TZKReportFieldType InputFieldType,
                                                          bool AllowBlobs) {
  if (InputFieldType != zkrftInteger) return zkrftUnknown;
  return AllowBlobs ? zkrftBitmap : zkrftInteger;
}

bool TZKReportStarFieldObject::GetValue(const UnicodeString&, UnicodeString& FormatStr, Variant& Value,
                                        std::unique_ptr<TStream>& Stream, int32_t&, void*&, bool AllowBlobs) {
  // The format holds the star's settings and is consumed in both cases: it
  // is no format for the picture, nor for the integer that stays where no
  // picture can be placed.
  if (!AllowBlobs) {
    FormatStr.clear();
    return true;
  }
  TZKReportStarFieldParams params;
  const bool parsed = ParseStarFormatString(FormatStr, params);
  FormatStr.clear();
  if (!parsed) return false;
  try {
    const int64_t n = Value.AsInt64();
    TBitmap bitmap(params.Size, params.Size);
    bitmap.Clear(0);
    if (n > 2) DrawStar(bitmap, params, n > MaxPointCount ? MaxPointCount : static_cast<int32_t>(n));
    auto out = std::make_unique<TMemoryStream>();
    bitmap.SaveToStream(*out);
    out->SetPosition(0);
    Stream = std::move(out);
    return true;
  } catch (const std::exception&) {
    // A value that is no integer, or a picture too large to make.
    return false;
  }
}

// ---- imageinfo ----------------------------------------------------------------------------

TZKReportFieldType TZKReportImageInfoFieldObject::GetFieldType(const UnicodeString&,
                                                               TZKReportFieldType InputFieldType, bool) {
  if (InputFieldType == zkrftBlob || (InputFieldType >= zkrftGraphic && InputFieldType <= zkrftMetafile))
    return zkrftText;
  return zkrftUnknown;
}

bool TZKReportImageInfoFieldObject::GetValue(const UnicodeString&, UnicodeString&, Variant& Value,
                                             std::unique_ptr<TStream>& Stream, int32_t&, void*&, bool) {
  if (!Stream) return false;
  std::unique_ptr<TZKGraphicFM> picture;
  try {
    Stream->SetPosition(0);
    picture = TZKGraphicHandler::LoadFromStream(*Stream);
  } catch (const std::exception&) {
    picture.reset();  // damaged picture data describes no picture
  }
  if (!picture)
    Value = Variant(u"[Not an image]");
  else
    Value = Variant(u"[Image " + IntToStr(picture->GetWidth()) + u"\u00D7" + IntToStr(picture->GetHeight()) + u"]");
  return true;
}

// ---- start-up --------------------------------------------------------------------------------

namespace {

struct TSampleFieldObject {
  const char16_t* TypeWord;
  std::unique_ptr<TZKReportCustomFieldObject> Object;
};

// In registration order; empty while the module is not started.
std::vector<TSampleFieldObject>& SampleFieldObjects() {
  static std::vector<TSampleFieldObject> Objects;
  return Objects;
}

}  // namespace

void fmxZKReportSampleFieldObjects_Initialize() {
  std::vector<TSampleFieldObject>& objects = SampleFieldObjects();
  if (!objects.empty()) return;
  objects.push_back({u"num2words", std::make_unique<TZKReportNumberToWordsFieldObject>()});
  objects.push_back({u"length", std::make_unique<TZKReportTextLengthFieldObject>()});
  objects.push_back({u"star", std::make_unique<TZKReportStarFieldObject>()});
  objects.push_back({u"uppercase", std::make_unique<TZKReportUpperCaseFieldObject>()});
  objects.push_back({u"imageinfo", std::make_unique<TZKReportImageInfoFieldObject>()});
  TZKReportPluginManager* manager = ZKReportPluginManager();
  for (const TSampleFieldObject& o : objects) manager->RegisterFieldObject(o.TypeWord, o.Object.get());
}

void fmxZKReportSampleFieldObjects_Finalize() {
  std::vector<TSampleFieldObject>& objects = SampleFieldObjects();
  TZKReportPluginManager* manager = ZKReportPluginManager();
  for (TSampleFieldObject& o : objects) {
    manager->UnRegisterFieldObject(o.TypeWord, o.Object.get());
    o.Object.reset();
  }
  objects.clear();
}

}  // namespace zk
