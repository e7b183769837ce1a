// The five ready field objects: number words, text length, upper case, the
// star picture and picture descriptions, alone and inside a real generation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/fmxZKReportMemDataProvider.h"
#include "data/fmxZKReportPlugins.h"
#include "db/MemDataSet.h"
#include "fmx/Bitmap.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "rtl/Variant.h"
#include "scrivane/Graphic.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/ZKData.h"
#include "support/RecordingGraphicInterface.h"
#include "visualizers/fmxZKReportSampleFieldObjects.h"

using namespace zk;

namespace {

// Colours are written alpha first, so the leading FF makes this one opaque. The star tests compare
// it as a number and also as the text 0xFFF8CF39 in recorded brush calls; a new default has to be
// changed in both forms.
constexpr TAlphaColor DefaultStarColor = 0xFFF8CF39;
constexpr TAlphaColor Red = 0xFFFF0000;

std::string Utf8(const Variant& V) { return ToUtf8(VarToStr(V)); }

// A file that can't be opened gives an empty array and no error here. In the imageinfo tests that
// would show up as "[Not an image]" instead of the expected size, so check the fixture folder
// first when such a row fails.
TBytes FixtureBytes(const char* Name) {
  std::ifstream in(std::string(ZK_FIXTURES) + "/" + Name, std::ios::binary);
  return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Encodes a blank bitmap of the given size. The bytes are copied out of the stream's memory before
// the stream goes out of scope, so the result stands on its own.
TBytes PngBytes(int32_t Width, int32_t Height) {
  TBitmap bitmap(Width, Height);
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  const auto* p = static_cast<const uint8_t*>(stream.GetMemory());
  return TBytes(p, p + stream.GetSize());
}

std::unique_ptr<TStream> StreamOf(const TBytes& Bytes) { return std::make_unique<TBytesStream>(Bytes); }

// Calls GetValue the way the generator does.
struct TCall {
  // Format, Value and Stream are passed by reference and serve as input and output at once: a test
  // fills them before Run and reads what the field object made of them afterwards.
  UnicodeString Format;
  Variant Value;
  std::unique_ptr<TStream> Stream;
  bool AllowBlobs = true;

  // Passes the call through and returns the object's own verdict. The custom data pointer starts
  // as null and has to stay null, which Run checks on success and on failure; the style number is
  // passed along but not checked.
  bool Run(TZKReportCustomFieldObject& Obj, const UnicodeString& TypeWord) {
    int32_t styleNo = -1;
    void* customData = nullptr;
    const bool ok = Obj.GetValue(TypeWord, Format, Value, Stream, styleNo, customData, AllowBlobs);
    EXPECT_EQ(customData, nullptr);
    return ok;
  }
};

// The picture in a star's result stream.
std::unique_ptr<TBitmap> StarPicture(TCall& C) {
  // No stream means that no picture was made. The null result lets the caller stop with an ASSERT
  // instead of reading through a null pointer.
  if (!C.Stream) return nullptr;
  auto bitmap = std::make_unique<TBitmap>();
  // Loading starts at the current position, so the stream is rewound first. A test that cares
  // where the field object left the stream must look before calling this function.
  C.Stream->SetPosition(0);
  bitmap->LoadFromStream(*C.Stream);
  return bitmap;
}

// Counts the opening brackets in the first argument of the first recorded Polygon call, one for
// each point. A star has an outer and an inner corner per ray, so five rays give 10. The result is
// -1 when no polygon was drawn, which keeps "nothing drawn" apart from a polygon without points.
int PolygonPointCount(const TRecordingGraphicInterfaceInstaller& Recording) {
  for (const TZKGraphicCall& c : Recording.GetLog().Calls())
    if (c.Name == "Polygon" && !c.Args.empty()) return static_cast<int>(std::count(c.Args[0].begin(), c.Args[0].end(), '('));
  return -1;
}

}  // namespace

// ---- number words ------------------------------------------------------------------

TEST(IntToEnglishWords, SpellsNumbersWithGroupsHundredsAndAnd) {
  // The joining word depends on what is left after a group. A rest below one hundred is joined
  // with "and", so 1005 gives "one thousand and five"; a larger rest follows a comma, so 1234
  // gives "one thousand, two hundred and thirty four". Billion (10^9) is the largest group name
  // used, and the count of billions is spelled by the same rules: 1000000000000 is 1000 billions,
  // hence "one thousand billion".
  const struct {
    int64_t N;
    const char* Words;
  } cases[] = {
      {0, "zero"},
      {7, "seven"},
      {15, "fifteen"},
      {20, "twenty"},
      {21, "twenty one"},
      {100, "one hundred"},
      {105, "one hundred and five"},
      {110, "one hundred and ten"},
      {1000, "one thousand"},
      {1005, "one thousand and five"},
      {1234, "one thousand, two hundred and thirty four"},
      {1000000, "one million"},
      {1000001, "one million and one"},
      {1001000, "one million, one thousand"},
      {2000000000, "two billion"},
      {-5, "minus five"},
      {-105, "minus one hundred and five"},
      {1000000000000LL, "one thousand billion"},
      {1234567890123LL,
       "one thousand, two hundred and thirty four billion, five hundred and sixty seven million, eight hundred and "
       "ninety thousand, one hundred and twenty three"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(IntToEnglishWords(c.N)), c.Words) << c.N;
}

// The minimum, -9223372036854775808, has no positive counterpart in 64 signed bits, so plain
// negation can't produce its magnitude. The two extremes differ in their last digit, 7 against 8,
// which is why the words share one prefix. The count of billions is 9223372036, itself above a
// billion, so that word occurs twice.
TEST(IntToEnglishWords, SpellsTheExtremesOfSixtyFourBits) {
  const std::string magnitude =
      "nine billion, two hundred and twenty three million, three hundred and seventy two thousand and thirty six "
      "billion, eight hundred and fifty four million, seven hundred and seventy five thousand, eight hundred and ";
  EXPECT_EQ(ToUtf8(IntToEnglishWords(std::numeric_limits<int64_t>::max())), magnitude + "seven");
  EXPECT_EQ(ToUtf8(IntToEnglishWords(std::numeric_limits<int64_t>::min())), "minus " + magnitude + "eight");
}

TEST(NumberToWordsFieldObject, AcceptsIntegersAndFloatsAsText) {
  TZKReportNumberToWordsFieldObject obj;
  // Walks the whole range of field types, so it depends on zkrftUnknown being the first and
  // zkrftMetafile the last value of the enumeration. A type added after the last one would go
  // untested.
  for (int t = zkrftUnknown; t <= zkrftMetafile; ++t) {
    const auto type = static_cast<TZKReportFieldType>(t);
    const TZKReportFieldType expected = type == zkrftInteger || type == zkrftFloat ? zkrftText : zkrftUnknown;
    EXPECT_EQ(obj.GetFieldType(u"num2words", type, true), expected) << t;
    // The result is text, so whether pictures are allowed makes no difference to the answer.
    EXPECT_EQ(obj.GetFieldType(u"num2words", type, false), expected) << t;
  }
}

TEST(NumberToWordsFieldObject, SpellsIntegerAndFloatValues) {
  // A float is spelled as its integer part, "point" and the hundredths as a two-digit number: 2.5
  // has 50 hundredths and gives "fifty", while 2.05 has 5 and needs the extra "zero". Zero
  // hundredths drop the "point" part, so 7.0 is "seven". The halves 1.125 and 1.375 are exact in
  // binary and therefore real ties: 112.5 goes to 112 and 137.5 to 138. The largest unsigned value
  // doesn't fit a signed 64-bit integer and must not turn negative.
  const struct {
    Variant Value;
    const char* Words;
  } cases[] = {
      {Variant(int32_t(21)), "twenty one"},
      {Variant(int16_t(-5)), "minus five"},
      {Variant(uint8_t(100)), "one hundred"},
      {Variant(int64_t(2000000000)), "two billion"},
      {Variant(std::numeric_limits<uint64_t>::max()),
       "eighteen billion, four hundred and forty six million, seven hundred and forty four thousand and seventy "
       "three billion, seven hundred and nine million, five hundred and fifty one thousand, six hundred and "
       "fifteen"},
      {Variant(2.5), "two point fifty"},
      {Variant(2.05), "two point zero five"},
      {Variant(7.0), "seven"},
      {Variant(0.0), "zero"},
      {Variant(-2.5), "minus two point fifty"},
      {Variant(-105.25), "minus one hundred and five point twenty five"},
      // Hundredths round half to even.
      {Variant(1.125), "one point twelve"},
      {Variant(1.375), "one point thirty eight"},
      // A negative number above -1 keeps its sign; one that rounds to 0 has none.
      {Variant(-0.5), "minus zero point fifty"},
      {Variant(-0.001), "zero"},
      // Hundredths that round up to a whole one carry into the integer part.
      {Variant(2.996), "three"},
      {Variant(-0.999), "minus one"},
      {Variant(0.25f), "zero point twenty five"},
      {Variant::FromCurrency(3.5), "three point fifty"},
  };
  TZKReportNumberToWordsFieldObject obj;
  for (const auto& c : cases) {
    TCall call;
    call.Value = c.Value;
    // A non-empty format shows whether the object leaves it alone. The star object differs here:
    // it empties the format.
    call.Format = u"[red]";
    ASSERT_TRUE(call.Run(obj, u"num2words")) << c.Words;
    // The number is replaced in place by a string, so the type is checked along with the text.
    EXPECT_EQ(call.Value.Type(), varUString);
    EXPECT_EQ(Utf8(call.Value), c.Words);
    EXPECT_EQ(call.Format, u"[red]");  // the format is left for the text
  }
}

TEST(NumberToWordsFieldObject, OtherValuesStayAsTheyAreAndFail) {
  // These are refused although some look numeric: the text "12" isn't parsed, and a date isn't
  // taken as the number behind it. NaN and infinity have no digits to spell, and 1e30 is beyond 64
  // bits.
  const Variant cases[] = {Variant(u"12"), Variant::Null(), Variant(),
                           Variant(std::nan("")), Variant(std::numeric_limits<double>::infinity()),
                           Variant(1e30), Variant::FromDate(45000.5)};
  TZKReportNumberToWordsFieldObject obj;
  for (const Variant& v : cases) {
    TCall call;
    call.Value = v;
    EXPECT_FALSE(call.Run(obj, u"num2words")) << ToUtf8(VarTypeAsText(v.Type()));
    // A refused value must come back with its type and content intact. The NaN row needs a
    // comparison that treats NaN as equal to itself, which the == operator on doubles doesn't do.
    EXPECT_TRUE(VarSameValueAndType(call.Value, v));
  }
}

// ---- length and uppercase --------------------------------------------------------------

TEST(TextFieldObjects, AcceptOnlyText) {
  TZKReportTextLengthFieldObject length;
  TZKReportUpperCaseFieldObject upper;
  for (int t = zkrftUnknown; t <= zkrftMetafile; ++t) {
    const auto type = static_cast<TZKReportFieldType>(t);
    // The answer is the type that the field has after conversion, and zkrftUnknown means that the
    // object refuses the source type. Length turns text into an integer, upper case keeps it as
    // text.
    EXPECT_EQ(length.GetFieldType(u"length", type, true), type == zkrftText ? zkrftInteger : zkrftUnknown) << t;
    EXPECT_EQ(upper.GetFieldType(u"uppercase", type, true), type == zkrftText ? zkrftText : zkrftUnknown) << t;
  }
}

TEST(TextFieldObjects, LengthCountsUtf16CodeUnitsOfTheValueText) {
  // The value is turned into text first and then measured, so 12345 gives 5 and true gives 4. Null
  // and an unassigned value become empty text and count as 0 instead of failing.
  const struct {
    Variant Value;
    int32_t Length;
  } cases[] = {
      {Variant(u"abc"), 3},
      {Variant(u""), 0},
      {Variant::Null(), 0},
      {Variant(), 0},
      {Variant(u"Zoë"), 3},
      {Variant(u"\U0001D11E"), 2},  // one character outside the basic plane
      {Variant(int32_t(12345)), 5},
      {Variant(true), 4},
  };
  TZKReportTextLengthFieldObject obj;
  for (const auto& c : cases) {
    TCall call;
    call.Value = c.Value;
    ASSERT_TRUE(call.Run(obj, u"length"));
    // The result has to be a real integer, as GetFieldType promises, and not digits in a string.
    EXPECT_EQ(call.Value.Type(), varInteger);
    EXPECT_EQ(call.Value.AsInteger(), c.Length) << Utf8(c.Value);
  }
}

TEST(TextFieldObjects, UpperCaseFollowsTheLocaleRules) {
  // Upper case can be longer than its source: "straße" has six letters and "STRASSE" seven, so a
  // conversion that maps one character to one character in place would not do. Null becomes an
  // empty string, and a number is converted through its text.
  const struct {
    Variant Value;
    const char* Upper;
  } cases[] = {
      {Variant(u"abc"), "ABC"},
      {Variant(u"José Núñez"), "JOSÉ NÚÑEZ"},
      {Variant(u"straße"), "STRASSE"},
      {Variant(u"σοφία"), "ΣΟΦΊΑ"},
      {Variant::Null(), ""},
      {Variant(2.5), "2.5"},
  };
  TZKReportUpperCaseFieldObject obj;
  for (const auto& c : cases) {
    TCall call;
    call.Value = c.Value;
    ASSERT_TRUE(call.Run(obj, u"uppercase"));
    // Holds for the null row as well: the result there is an empty string and no longer null.
    EXPECT_EQ(call.Value.Type(), varUString);
    EXPECT_EQ(Utf8(call.Value), c.Upper);
  }
}

// ---- star parameters ----------------------------------------------------------------------

TEST(StarFormat, NamesAndDefaults) {
  const char* names[] = {"size", "middlepercent", "rotation", "color", "linecolor", "gradient"};
  // The loop index is cast to the property identifier, so the names here, StarPropertyNames and
  // the enumeration must all keep the same order. Moving an entry in one of them would attach a
  // setting to the wrong field.
  for (int i = 0; i < 6; ++i) {
    TZKReportStartPropertyId id{};
    ASSERT_TRUE(GetStarPropertyId(U(names[i]), id));
    EXPECT_EQ(id, static_cast<TZKReportStartPropertyId>(i));
    EXPECT_EQ(ToUtf8(StarPropertyNames[i]), names[i]);
  }
  TZKReportStartPropertyId id{};
  // The lookup itself is case-sensitive. The format "SIZE=$20  Color=Red" is still accepted by
  // ParseStarFormatString, so folding the case is the parser's part and not the lookup's.
  EXPECT_FALSE(GetStarPropertyId(u"Size", id));
  EXPECT_FALSE(GetStarPropertyId(u"", id));

  TZKReportStarFieldParams p;
  // Values other than the defaults are set first; otherwise a reset that does nothing could pass
  // unnoticed.
  p.Size = 7;
  p.Gradient = true;
  InitStarFieldParams(p);
  EXPECT_EQ(p.Size, 32);
  EXPECT_EQ(p.MiddlePercent, 50);
  EXPECT_EQ(p.RotationAngle, 0);
  EXPECT_EQ(p.Color, DefaultStarColor);
  // A line colour of 0 stands for "not set". The drawing then derives the outline from the fill
  // colour, as the drawing tests below show.
  EXPECT_EQ(p.LineColor, 0u);
  EXPECT_FALSE(p.Gradient);
}

TEST(StarFormat, ReadsEachSetting) {
  // The fields after Ok describe the parameters once reading has ended, for failing formats too.
  // They show how far the parser got and what it had stored by then.
  struct TCase {
    const char* Format;
    bool Ok;
    int32_t Size, MiddlePercent, Rotation;
    TAlphaColor Color, LineColor;
    bool Gradient;
  };
  // Numbers may be hexadecimal, so $20 is 32, and a repeated setting takes its last value. A
  // number out of range is stored before it is refused: "size=-4" leaves -4 behind. Text that is
  // no 32-bit integer, such as abc, 1.5 or 99999999999, leaves the field as it was. Quotes keep a
  // setting with a space together, so 'size=4 0' has the value "4 0", which is no integer either.
  // After a false result the parameters may be half filled and aren't fit for drawing.
  const TCase cases[] = {
      {"", true, 32, 50, 0, DefaultStarColor, 0, false},
      {"   ", true, 32, 50, 0, DefaultStarColor, 0, false},
      {"size=64", true, 64, 50, 0, DefaultStarColor, 0, false},
      {"middlepercent=40", true, 32, 40, 0, DefaultStarColor, 0, false},
      {"rotation=-18", true, 32, 50, -18, DefaultStarColor, 0, false},
      {"color=#00FF00", true, 32, 50, 0, 0xFF00FF00, 0, false},
      {"linecolor=navy", true, 32, 50, 0, DefaultStarColor, 0xFF000080, false},
      {"gradient=1", true, 32, 50, 0, DefaultStarColor, 0, true},
      {"gradient=yes", true, 32, 50, 0, DefaultStarColor, 0, true},
      {"gradient=0", true, 32, 50, 0, DefaultStarColor, 0, false},
      {"SIZE=$20  Color=Red", true, 32, 50, 0, Red, 0, false},
      {"size=64 middlepercent=40 rotation=18 color=#FF0000 gradient=1", true, 64, 40, 18, Red, 0, true},
      {"size=10 size=12", true, 12, 50, 0, DefaultStarColor, 0, false},
      // Faults that end the reading: what follows is not read.
      {"size=0 color=red", false, 0, 50, 0, DefaultStarColor, 0, false},
      {"size=-4", false, -4, 50, 0, DefaultStarColor, 0, false},
      {"middlepercent=100 size=64", false, 32, 100, 0, DefaultStarColor, 0, false},
      {"middlepercent=0", false, 32, 0, 0, DefaultStarColor, 0, false},
      {"color=notacolour size=64", false, 32, 50, 0, 0, 0, false},
      {"linecolor=#12 size=64", false, 32, 50, 0, DefaultStarColor, 0, false},
      // Faults after which the reading goes on; the result stays false.
      {"size size=40", false, 40, 50, 0, DefaultStarColor, 0, false},
      {"shape=star size=40", false, 40, 50, 0, DefaultStarColor, 0, false},
      {"size=abc size=40", false, 40, 50, 0, DefaultStarColor, 0, false},
      {"rotation=1.5 gradient=1", false, 32, 50, 0, DefaultStarColor, 0, true},
      {"size=99999999999 color=red", false, 32, 50, 0, Red, 0, false},
      {"'size=4 0'", false, 32, 50, 0, DefaultStarColor, 0, false},
  };
  for (const TCase& c : cases) {
    TZKReportStarFieldParams p;
    EXPECT_EQ(ParseStarFormatString(U(c.Format), p), c.Ok) << c.Format;
    EXPECT_EQ(p.Size, c.Size) << c.Format;
    EXPECT_EQ(p.MiddlePercent, c.MiddlePercent) << c.Format;
    EXPECT_EQ(p.RotationAngle, c.Rotation) << c.Format;
    EXPECT_EQ(p.Color, c.Color) << c.Format;
    EXPECT_EQ(p.LineColor, c.LineColor) << c.Format;
    EXPECT_EQ(p.Gradient, c.Gradient) << c.Format;
  }
}

// ---- star pictures ---------------------------------------------------------------------------

TEST(StarFieldObject, GivesAPictureOnlyWhereOneCanBePlaced) {
  TZKReportStarFieldObject obj;
  for (int t = zkrftUnknown; t <= zkrftMetafile; ++t) {
    const auto type = static_cast<TZKReportFieldType>(t);
    // An integer becomes a bitmap where pictures are allowed. Elsewhere it stays an integer and is
    // still accepted, so the same field can be used in places that take text alone.
    EXPECT_EQ(obj.GetFieldType(u"star", type, true), type == zkrftInteger ? zkrftBitmap : zkrftUnknown) << t;
    EXPECT_EQ(obj.GetFieldType(u"star", type, false), type == zkrftInteger ? zkrftInteger : zkrftUnknown) << t;
  }
  TCall call;
  call.Value = Variant(int32_t(5));
  // This format would fail if it were read, since a size of 0 is refused. The call succeeds
  // because the settings are dropped unread when no picture may be made.
  call.Format = u"size=0";
  call.AllowBlobs = false;
  ASSERT_TRUE(call.Run(obj, u"star"));
  EXPECT_TRUE(VarSameValueAndType(call.Value, Variant(int32_t(5))));
  EXPECT_EQ(call.Stream, nullptr);
  EXPECT_TRUE(call.Format.empty());  // the star's settings format no integer
}

TEST(StarFieldObject, DrawsAFivePointStarWithTheDefaults) {
  // The recorder has to be in place before Run, because it sees just the drawing done while it
  // exists.
  TRecordingGraphicInterfaceInstaller recording;
  TZKReportStarFieldObject obj;
  TCall call;
  call.Value = Variant(int32_t(5));
  ASSERT_TRUE(call.Run(obj, u"star"));
  // Checked before StarPicture, which rewinds the stream itself and would hide a wrong position.
  EXPECT_EQ(call.Stream->GetPosition(), 0);
  std::unique_ptr<TBitmap> bitmap = StarPicture(call);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 32);
  EXPECT_EQ(bitmap->GetHeight(), 32);
  // Pixel value 0 includes the alpha byte, so the corners around the star are fully transparent
  // and not black.
  EXPECT_EQ(bitmap->GetPixel(0, 0), 0u);
  EXPECT_EQ(bitmap->GetPixel(31, 31), 0u);
  EXPECT_EQ(bitmap->GetPixel(16, 17), DefaultStarColor);  // inside the star's body

  // With no line colour and no gradient, the outline is the fill colour at half its luminance.
  const std::string outline = TZKGraphicCallFormat::Color(ZK_ChangeColorLuminance(DefaultStarColor, 0.5));
  EXPECT_EQ(recording.Lines({"SetPenColor", "SetBrush", "SetGradientBrush"}),
            (std::vector<std::string>{"SetPenColor(" + outline + ")", "SetBrush(0xFFF8CF39,255)"}));
  EXPECT_EQ(PolygonPointCount(recording), 10);
  const std::vector<std::string> life = recording.Lines({"CreateCanvasWrapper", "FreeCanvasWrapper"});
  // Two entries mean one wrapper created and one freed. A missing release would leave a single
  // entry, and the access to the first element below relies on this check.
  ASSERT_EQ(life.size(), 2u);
  EXPECT_EQ(life[0], "CreateCanvasWrapper(canvas,false)");
}

TEST(StarFieldObject, ReadsItsSettingsFromTheFormatAndConsumesIt) {
  TRecordingGraphicInterfaceInstaller recording;
  TZKReportStarFieldObject obj;
  TCall call;
  call.Value = Variant(int32_t(6));
  call.Format = u"size=64 middlepercent=40 rotation=18 color=#FF0000 gradient=1";
  ASSERT_TRUE(call.Run(obj, u"star"));
  // The settings are used up by the star, so nothing is left that could later be applied to the
  // value as a display format.
  EXPECT_TRUE(call.Format.empty());
  std::unique_ptr<TBitmap> bitmap = StarPicture(call);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 64);
  EXPECT_EQ(bitmap->GetHeight(), 64);
  EXPECT_EQ(bitmap->GetPixel(0, 63), 0u);

  // The gradient starts from the fill colour at double luminance and covers the whole 64 by 64
  // picture. The solid brush is set first and the gradient follows it. The outline here is the
  // plain fill colour and not the darker one used without a gradient.
  const std::string lighter = TZKGraphicCallFormat::Color(ZK_ChangeColorLuminance(Red, 2.0));
  EXPECT_EQ(recording.Lines({"SetPenColor", "SetBrush", "SetGradientBrush"}),
            (std::vector<std::string>{"SetPenColor(0xFFFF0000)", "SetBrush(0xFFFF0000,255)",
                                      "SetGradientBrush(" + lighter + ",0,0,64,64,0xFFFF0000,true,255,255)"}));
  // Six rays with two corners each.
  EXPECT_EQ(PolygonPointCount(recording), 12);
  // The fill runs from the lighter red at the top to red at the bottom: the
  // centre is half way.
  const TAlphaColor centre = bitmap->GetPixel(32, 32);
  // The pixel is taken apart by bytes: alpha on top, then red, and blue at the bottom. Alpha and
  // red stay full all along the gradient, so blue shows the progress; the tolerance accepts 104 to
  // 152 and allows for differences in blending.
  EXPECT_EQ(centre >> 24, 0xFFu);
  EXPECT_EQ((centre >> 16) & 0xFF, 0xFFu);
  EXPECT_NEAR(static_cast<int>(centre & 0xFF), 128, 24);
}

TEST(StarFieldObject, AnExplicitLineColourAndAColourlessStar) {
  // Both rows use the same line colour because it must win over both derived outlines: the darker
  // one without a gradient and the fill colour with one.
  const struct {
    const char* Format;
    const char* Pen;
  } cases[] = {
      {"linecolor=#0000ff", "SetPenColor(0xFF0000FF)"},
      {"linecolor=#0000ff gradient=1", "SetPenColor(0xFF0000FF)"},
  };
  for (const auto& c : cases) {
    TRecordingGraphicInterfaceInstaller recording;
    TZKReportStarFieldObject obj;
    TCall call;
    call.Value = Variant(int32_t(5));
    call.Format = U(c.Format);
    ASSERT_TRUE(call.Run(obj, u"star"));
    EXPECT_EQ(recording.Lines({"SetPenColor"}), std::vector<std::string>{c.Pen}) << c.Format;
  }
}

TEST(StarFieldObject, PointCountsAreLimited) {
  // Fewer than 3 rays draw nothing, and more than 50 are cut to 50, which gives 100 corners. The
  // limit must be applied to the full 64-bit value: the lower 32 bits of 2^40 are all zero, so
  // narrowing first would turn a huge count into an empty picture.
  const struct {
    Variant Value;
    int Points;  // -1: nothing drawn
  } cases[] = {
      {Variant(int32_t(3)), 6},
      {Variant(int32_t(50)), 100},
      {Variant(int32_t(80)), 100},
      {Variant(int64_t(1) << 40), 100},
      {Variant(int32_t(2)), -1},
      {Variant(int32_t(0)), -1},
      {Variant(int32_t(-7)), -1},
  };
  for (const auto& c : cases) {
    TRecordingGraphicInterfaceInstaller recording;
    TZKReportStarFieldObject obj;
    TCall call;
    call.Value = c.Value;
    // A count too small for a star is no failure: the call succeeds and gives a blank picture of
    // the normal size, so the place in the report is still filled.
    ASSERT_TRUE(call.Run(obj, u"star"));
    EXPECT_EQ(PolygonPointCount(recording), c.Points) << Utf8(c.Value);
    std::unique_ptr<TBitmap> bitmap = StarPicture(call);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(bitmap->GetWidth(), 32);
    if (c.Points < 0) {
      // The log is read without a filter here, so not even a canvas wrapper may be created for a
      // blank picture.
      EXPECT_TRUE(recording.Lines().empty()) << recording.Dump();
      const std::vector<TAlphaColor> pixels = bitmap->GetPixels();
      EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](TAlphaColor p) { return p == 0; }));
    }
  }
}

TEST(StarFieldObject, FailsWithoutRaisingOnBadSettingsOrValues) {
  // Bad settings, a size that no bitmap can have and values that aren't integers all end in the
  // same way. The last two rows have an empty format, so there it is the value alone that causes
  // the failure.
  const struct {
    const char* Format;
    Variant Value;
  } cases[] = {
      {"size=0", Variant(int32_t(5))},
      {"middlepercent=100", Variant(int32_t(5))},
      {"color=nosuchcolour", Variant(int32_t(5))},
      {"gradient", Variant(int32_t(5))},
      {"size=100000", Variant(int32_t(5))},  // beyond what a bitmap can hold
      {"", Variant::Null()},
      {"", Variant(u"five")},
  };
  TZKReportStarFieldObject obj;
  for (const auto& c : cases) {
    TCall call;
    call.Value = c.Value;
    call.Format = U(c.Format);
    // An error raised while the bitmap is made has to arrive here as false; an exception would end
    // the test.
    EXPECT_FALSE(call.Run(obj, u"star")) << c.Format;
    EXPECT_EQ(call.Stream, nullptr);
    // The format is emptied on failure as well, so the caller can't count on finding the refused
    // settings there afterwards.
    EXPECT_TRUE(call.Format.empty());
  }
}

// ---- imageinfo --------------------------------------------------------------------------------

TEST(ImageInfoFieldObject, AcceptsBlobsAndPictures) {
  TZKReportImageInfoFieldObject obj;
  for (int t = zkrftUnknown; t <= zkrftMetafile; ++t) {
    const auto type = static_cast<TZKReportFieldType>(t);
    // The comparison relies on the picture types standing together at the end of the enumeration,
    // from zkrftGraphic on.
    const bool accepted = type == zkrftBlob || type >= zkrftGraphic;
    EXPECT_EQ(obj.GetFieldType(u"imageinfo", type, false), accepted ? zkrftText : zkrftUnknown) << t;
  }
}

TEST(ImageInfoFieldObject, DescribesPicturesAndOtherContent) {
  const TBytes png = PngBytes(640, 480);
  // The content decides, and bytes that are no picture still give a successful answer with a fixed
  // text. The cut-off PNG keeps 12 bytes: the 8-byte signature and the length of the first chunk.
  // It is recognisable by its start but ends before the width and height.
  const struct {
    TBytes Bytes;
    const char* Text;
  } cases[] = {
      {png, "[Image 640×480]"},
      {FixtureBytes("pic_5x4.jpg"), "[Image 5×4]"},
      {FixtureBytes("pic_7x3.gif"), "[Image 7×3]"},
      {TBytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "[Not an image]"},
      {TBytes{}, "[Not an image]"},
      {TBytes(png.begin(), png.begin() + 12), "[Not an image]"},  // a cut-off header
  };
  TZKReportImageInfoFieldObject obj;
  for (const auto& c : cases) {
    TCall call;
    call.Stream = StreamOf(c.Bytes);
    call.Stream->Seek(0, soEnd);  // it reads from the start wherever the stream stands
    ASSERT_TRUE(call.Run(obj, u"imageinfo")) << c.Text;
    EXPECT_EQ(Utf8(call.Value), c.Text);
  }
}

TEST(ImageInfoFieldObject, FailsWithoutAStream) {
  TZKReportImageInfoFieldObject obj;
  TCall call;
  call.Value = Variant(u"x");
  // A missing stream is a failure and leaves the value alone, whereas an empty stream is described
  // as "[Not an image]" and succeeds.
  EXPECT_FALSE(call.Run(obj, u"imageinfo"));
  EXPECT_EQ(Utf8(call.Value), "x");
}

// ---- registration ---------------------------------------------------------------------------------

TEST(SampleFieldObjects, AreRegisteredUnderTheirTypeWords) {
  TZKReportPluginManager* m = ZKReportPluginManager();
  // The cast gives null for an object of another class, so each line checks the class behind the
  // word and not just that something is registered. The spellings LENGTH and ImageInfo show that
  // the manager ignores case when it looks up a type word.
  EXPECT_NE(ObjectAs<TZKReportNumberToWordsFieldObject>(m->GetFieldObject(u"num2words")), nullptr);
  EXPECT_NE(ObjectAs<TZKReportTextLengthFieldObject>(m->GetFieldObject(u"LENGTH")), nullptr);
  EXPECT_NE(ObjectAs<TZKReportStarFieldObject>(m->GetFieldObject(u"star")), nullptr);
  EXPECT_NE(ObjectAs<TZKReportUpperCaseFieldObject>(m->GetFieldObject(u"uppercase")), nullptr);
  EXPECT_NE(ObjectAs<TZKReportImageInfoFieldObject>(m->GetFieldObject(u"ImageInfo")), nullptr);
}

TEST(SampleFieldObjects, ShutDownRemovesThemAndStartUpBringsThemBack) {
  TZKReportPluginManager* m = ZKReportPluginManager();
  // The count is compared with its own earlier value, so field objects registered by other code
  // don't disturb the test.
  const int32_t count = m->GetFieldObjectCount();
  fmxZKReportSampleFieldObjects_Finalize();
  for (const char16_t* word : {u"num2words", u"length", u"star", u"uppercase", u"imageinfo"})
    EXPECT_EQ(m->GetFieldObject(word), nullptr);
  EXPECT_EQ(m->GetFieldObjectCount(), count - 5);
  // The plugin manager is shared by the tests in this program, so the objects must be back before
  // the test ends. The checks above are EXPECTs, which don't leave the function when they fail, so
  // this line is still reached.
  fmxZKReportSampleFieldObjects_Initialize();
  fmxZKReportSampleFieldObjects_Initialize();  // a second start changes nothing
  EXPECT_EQ(m->GetFieldObjectCount(), count);
  EXPECT_NE(m->GetFieldObject(u"star"), nullptr);
}

// ---- in a generation ---------------------------------------------------------------------------------

class SampleFieldObjectsReport : public ::testing::Test {
 protected:
  // Builds a data set of two records and connects it to the generator. Fields are defined before
  // Open and records are added after it. The first record's photo is added as null and then filled
  // with a real picture, while the second holds plain text, so imageinfo meets both kinds of
  // content.
  void SetUp() override {
    Items.AddFieldDef(u"n", ftInteger);
    Items.AddFieldDef(u"price", ftFloat);
    Items.AddFieldDef(u"name", ftWideString, 40);
    Items.AddFieldDef(u"photo", ftBlob);
    Items.Open();
    Items.AppendRecord({Variant(int32_t(1234)), Variant(2.05), Variant(u"Zoë Ångström"), Variant::Null()});
    Items.SetBlob(0, u"photo", FixtureBytes("pic_40x30.png"));
    Items.AppendRecord({Variant(int32_t(5)), Variant(-0.5), Variant(u"straße"), Variant(u"no picture here")});
    TZKDataSetItem* item = Provider.GetDataSets()->Add();
    item->SetName(u"items");
    item->SetDataSet(&Items);
    Gen.SetDataProvider(&Provider);
    // Errors are collected as text with the code in brackets, which is the form the failure test
    // searches for. The handler leaves its last argument as it finds it.
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject*, bool&) { Errors.push_back(ToUtf8(Text) + " (" + std::to_string(Code) + ")"); };
    // The name must match the one given to the data set item above. The whole document becomes the
    // repeated part, so its content appears once per record.
    ZKReportSetRootDataQuery(&Doc, u"items", false);
  }

  // Collects the picture items in document order. The pointers still belong to the document and
  // are good only while those items stay in it.
  std::vector<TZKGraphicItemInfo*> Pictures() {
    std::vector<TZKGraphicItemInfo*> out;
    TCustomZKData* d = Doc.GetZKData();
    for (int i = 0; i < d->GetItemCount(); ++i)
      if (auto* p = ObjectAs<TZKGraphicItemInfo>(d->GetItem(i))) out.push_back(p);
    return out;
  }

  // The generator and the provider item hold plain pointers to objects declared before them.
  // Members are destroyed in reverse order, so Gen goes before Doc and Provider, and Provider
  // before Items.
  TMemDataSet Items;
  TZKReportDBMemDataProvider Provider;
  TCustomScrivane Doc;
  TZKReportGenerator Gen;
  std::vector<std::string> Errors;
};

TEST_F(SampleFieldObjectsReport, EachTypeWordInsertsItsValue) {
  TCustomZKData* d = Doc.GetZKData();
  // The length is taken from the original text: "Zoë Ångström" has 12 UTF-16 units. In the second
  // record "straße" counts 6, although its upper case has 7 letters.
  d->AddNLW(u"{n num2words}; {price num2words}; {name length}; {name uppercase}; {photo imageinfo}", 0, 0);
  d->AddNLW(u"stars: {n star \"size=20 color=red\"}", 0, 0);
  // Item 1 is the "stars" line added just above. Its hint has to be set before Execute, which
  // replaces the template items with the generated ones.
  d->GetItem(1)->SetHint(u"[{n star \"size=20\"}]");
  ASSERT_TRUE(Gen.Execute(&Doc, false));
  // The message is evaluated only when the check fails, so front() isn't called on an empty list.
  EXPECT_TRUE(Errors.empty()) << Errors.front();
  // A star adds no characters to the text, so both "stars: " lines end after the space.
  EXPECT_EQ(ToUtf8(Doc.GetAllText()),
            "one thousand, two hundred and thirty four; two point zero five; 12; ZOË ÅNGSTRÖM; [Image 40×30]\r\n"
            "stars: \r\n"
            "five; minus zero point fifty; 6; STRASSE; [Not an image]\r\n"
            "stars: ");
  // Each record's star is a picture of the asked size; in a string attribute
  // the integer stays.
  const std::vector<TZKGraphicItemInfo*> pictures = Pictures();
  ASSERT_EQ(pictures.size(), 2u);
  for (TZKGraphicItemInfo* p : pictures) {
    ASSERT_NE(p->GetGraphic(), nullptr);
    EXPECT_EQ(p->GetGraphic()->GetGraphicType(), zkgkPNG);
    EXPECT_EQ(p->GetGraphic()->GetWidth(), 20);
    EXPECT_EQ(p->GetGraphic()->GetHeight(), 20);
  }
  std::vector<std::string> hints;
  for (int i = 0; i < d->GetItemCount(); ++i)
    if (!d->GetItem(i)->GetHint().empty()) hints.push_back(ToUtf8(d->GetItem(i)->GetHint()));
  EXPECT_EQ(hints, (std::vector<std::string>{"[1234]", "[5]"}));
}

TEST_F(SampleFieldObjectsReport, AFieldObjectThatFailsIsReportedAsTheCustomTypeError) {
  // The two fields fail at different stages. The star accepts the integer type and then fails on
  // its settings while making the value; num2words refuses the text field by its type, which is
  // reported as an invalid cast.
  Doc.GetZKData()->AddNLW(u"<{n star \"size=0\"}> <{name num2words}>", 0, 0);
  // Errors in single fields don't make the generation as a whole fail.
  ASSERT_TRUE(Gen.Execute(&Doc, false));
  // Two failing fields in each of two records give four errors. They arrive record by record, so
  // the first two entries belong to the first record.
  ASSERT_EQ(Errors.size(), 4u);
  EXPECT_NE(Errors[0].find("(" + std::to_string(zkrgeCustomFieldTypeError) + ")"), std::string::npos) << Errors[0];
  EXPECT_NE(Errors[1].find("(" + std::to_string(zkrgeInvalidTypeCast) + ")"), std::string::npos) << Errors[1];
  EXPECT_TRUE(Pictures().empty());
}
