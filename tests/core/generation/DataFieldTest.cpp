// Data field values: type words, formats, the allowed conversions, each kind
// of value as it lands in the report, and the errors of data fields.
#include <gtest/gtest.h>

#include "GeneratorTestUtil.h"
#include <cctype>
#include <ostream>

#include "rtl/SysUtils.h"
#include "scrivane/RectItem.h"

using namespace zk;
using namespace zktest;

namespace {

// A PNG file header of W x H pixels (enough for the picture reader).
TBytes PngHeader(uint32_t W, uint32_t H) {
  // Computes the CRC-32 that PNG chunks carry, bit by bit. Subtracting the low bit from zero gives
  // a mask of all ones or all zeros, which applies the polynomial without a branch.
  auto crc32 = [](const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
      c ^= p[i];
      for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
  };
  TBytes b = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // PNG stores its numbers with the highest byte first, whatever the byte order of the machine.
  auto be32 = [&b](uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<uint8_t>(v >> s));
  };
  be32(W);
  be32(H);
  for (int v : {8, 6, 0, 0, 0}) b.push_back(static_cast<uint8_t>(v));
  // The checksum covers the chunk's type and data but not its length: skip 8 signature bytes and 4
  // length bytes, then take 4 + 13 = 17 bytes.
  be32(crc32(b.data() + 12, 17));
  // The closing chunk has no data, so its checksum is constant and can be written out.
  for (int v : {0, 0, 0, 0, int('I'), int('E'), int('N'), int('D'), 0xAE, 0x42, 0x60, 0x82}) b.push_back(static_cast<uint8_t>(v));
  return b;
}

// Supplies a query "rows" with one record that has a field for each kind of value. Tests change
// that record or its blobs before generating, and address fields by position: 0 is the text, 1 the
// integer, 2 the float. Errors are collected by the base fixture, and a test that generates twice
// has to clear what it checks again.
class DataFields : public GeneratorFixture {
 protected:
  void SetUp() override {
    GeneratorFixture::SetUp();
    SetRootQuery("rows");
    Table = &Provider.Add("rows");
    Table->Field("t", zkrftText)
        .Field("i", zkrftInteger)
        .Field("f", zkrftFloat)
        .Field("b", zkrftBoolean)
        .Field("d", zkrftDateTime)
        .Field("n", zkrftText)
        .Field("u", zkrftUnknown)
        .Field("blob", zkrftBlob)
        .Field("pic", zkrftPng)
        .Field("doc", zkrftUnicodeMemo);
    // The values must follow the order in which the fields were declared, since they are matched
    // by position.
    Table->Row({Variant(u"42"), Variant(int64_t{1439}), Variant(2.5), Variant(true),
                Variant::FromDate(EncodeDate(2024, 3, 9) + EncodeTime(14, 30, 0, 0)), Variant::Null(), Variant(u"?"),
                Variant(u"plain text blob"), Variant::Null(), Variant(u"line 1\r\nline 2")});
    // Blobs are keyed by record and field position. The picture's own value is null; its bytes
    // come from here.
    Table->Blobs[{0, 8}] = PngHeader(200, 100);
    // A Unicode memo holds UTF-16 text.
    TBytes utf16;
    // Each character is written low byte first, giving UTF-16 in little-endian order without a
    // byte order mark.
    for (Char c : UnicodeString(u"line 1\r\nline 2")) {
      utf16.push_back(static_cast<uint8_t>(c & 0xFF));
      utf16.push_back(static_cast<uint8_t>(c >> 8));
    }
    Table->Blobs[{0, 9}] = utf16;
  }
  // Generates one paragraph and answers the document's text.
  std::string Gen1(const char* Template) {
    // The paragraph is added to what the document already holds, and the text of the whole
    // document is returned. A second use in one test therefore needs the data cleared first. Tests
    // that expect generation to stop must call Run themselves, because this helper expects
    // success.
    Para(Template);
    EXPECT_TRUE(Run());
    return Text();
  }
  TTestTable* Table = nullptr;
};

TEST_F(DataFields, TypeWordsNameTheFieldTypes) {
  const char16_t* words[] = {u"text",     u"int",  u"float",    u"bool",  u"datetime", u"date",     u"time",
                             u"minutes",  u"seconds", u"mseconds", u"blob", u"ansimemo", u"unicodememo",
                             u"document", u"rtf",  u"docx",     u"zkf",   u"html",     u"markdown", u"image",
                             u"bitmap",   u"gif",  u"png",      u"jpeg",  u"tiff",     u"icon",     u"metafile"};
  // The expected type is counted up from the text type, so the words must stand in the order of
  // the enumeration and its values must be consecutive. Inserting a type in the middle means
  // inserting its word here.
  int expected = zkrftText;
  for (const char16_t* w : words) {
    TZKReportFieldType t = zkrftUnknown;
    TZKReportCustomFieldObject* fo = nullptr;
    // The words are looked up in capitals, which shows that case does not matter.
    ASSERT_TRUE(TCustomZKReportGenerator::GetFieldTypeByName(UpperCase(w), u"zkf", t, fo)) << ToUtf8(w);
    EXPECT_EQ(t, expected++) << ToUtf8(w);
    EXPECT_EQ(fo, nullptr);
  }
  TZKReportFieldType t = zkrftText;
  TZKReportCustomFieldObject* fo = nullptr;
  // An empty word is accepted and means no particular type. The variable starts as text so that
  // the change to unknown is visible.
  EXPECT_TRUE(TCustomZKReportGenerator::GetFieldTypeByName(u"", u"zkf", t, fo));
  EXPECT_EQ(t, zkrftUnknown);
}

TEST_F(DataFields, SplittingTypeWordAndFormat) {
  // A format has to be in double quotes. In "float 0.00" the split fails, but the word float is
  // still delivered and the format stays empty, so a caller can go on with the type. Blanks
  // outside the quotes are dropped.
  struct TCase {
    const char16_t* In;
    bool Ok;
    const char16_t* Type;
    const char16_t* Format;
  } cases[] = {
      {u"float \"0.00\"", true, u"float", u"0.00"},
      {u"\"a  b\"", true, u"", u"a  b"},  // a format without a type word keeps its blanks
      {u"float 0.00", false, u"float", u""},
      {u"float \"", false, u"float", u""},
      {u"int", true, u"int", u""},
      {u"", true, u"", u""},
      {u"text  \"x\"  ", true, u"text", u"x"},
  };
  for (const auto& c : cases) {
    // The string is handed over as a variable of its own, so failure messages use the untouched
    // case text.
    UnicodeString s = c.In, type, format;
    EXPECT_EQ(Gen.DoExtractTypeAndFormat(s, type, format), c.Ok) << ToUtf8(c.In);
    EXPECT_EQ(type, c.Type) << ToUtf8(c.In);
    EXPECT_EQ(format, c.Format) << ToUtf8(c.In);
  }
}

TEST_F(DataFields, AllowedConversions) {
  // F is the type of the field and R the requested one; both may be rewritten. Requesting unknown
  // takes the field's type. A refused pair leaves both at the field's type, so the value can still
  // be shown naturally. For a date requested as a time, both become time.
  struct TCase {
    TZKReportFieldType F, R;
    bool Allowed;
    TZKReportFieldType NewF, NewR;
  } cases[] = {
      {zkrftInteger, zkrftUnknown, true, zkrftInteger, zkrftInteger},
      {zkrftInteger, zkrftText, true, zkrftText, zkrftText},
      {zkrftText, zkrftDate, true, zkrftText, zkrftDate},
      {zkrftText, zkrftBlob, false, zkrftText, zkrftText},
      {zkrftInteger, zkrftMinutes, true, zkrftInteger, zkrftMinutes},
      {zkrftInteger, zkrftDate, false, zkrftInteger, zkrftInteger},
      {zkrftFloat, zkrftBoolean, true, zkrftFloat, zkrftBoolean},
      {zkrftFloat, zkrftDateTime, false, zkrftFloat, zkrftFloat},
      {zkrftDate, zkrftTime, true, zkrftTime, zkrftTime},
      {zkrftDateTime, zkrftInteger, false, zkrftDateTime, zkrftDateTime},
      {zkrftBoolean, zkrftDate, true, zkrftBoolean, zkrftDate},
      {zkrftBlob, zkrftPng, true, zkrftPng, zkrftPng},
      {zkrftBlob, zkrftInteger, false, zkrftBlob, zkrftBlob},
  };
  for (const auto& c : cases) {
    // The call changes its arguments, so it works on copies and the table keeps the original pair
    // for the messages.
    TZKReportFieldType f = c.F, r = c.R;
    EXPECT_EQ(TTestGenerator::AdjustFieldTypes(f, r, false), c.Allowed) << int(c.F) << "->" << int(c.R);
    EXPECT_EQ(f, c.NewF) << int(c.F) << "->" << int(c.R);
    EXPECT_EQ(r, c.NewR) << int(c.F) << "->" << int(c.R);
  }
}

struct TValueCase {
  const char* Template;
  const char* Expected;
};

class DataFieldValues : public DataFields, public ::testing::WithParamInterface<TValueCase> {};

// The test library finds this function through the namespace of its argument and uses it to print
// a case instead of dumping the bytes of two pointers. The cast is needed because isalnum is
// undefined for negative characters.
void PrintTo(const TValueCase& C, std::ostream* Os) {
  for (const char* p = C.Template; *p; ++p) *Os << (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
}

TEST_P(DataFieldValues, AreFormattedByTypeAndFormat) {
  EXPECT_EQ(Gen1(GetParam().Template), GetParam().Expected);
  EXPECT_TRUE(Errors.empty()) << Errors.size() << " errors, first " << (Errors.empty() ? 0 : Errors[0].Code);
}

// The integer 1439 is the last minute of a day, 23 * 60 + 59, so as minutes it reads 23:59:00 and
// as seconds 00:23:59. As a Roman number it is 1000 + 400 + 30 + 9. In the mask with three digits,
// "42" leaves the last place open and shows the mask's filler. A colon with nothing before it
// refers to the current query.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DataFieldValues,
    ::testing::Values(TValueCase{"[{t}]", "[42]"}, TValueCase{"[{t int}]", "[42]"},
                      TValueCase{"[{t float \"0.0\"}]", "[42.0]"}, TValueCase{"[{i}]", "[1439]"},
                      TValueCase{"[{i float \"#,##0.00\"}]", "[1,439.00]"}, TValueCase{"[{i bool}]", "[true]"},
                      // A count of minutes as a time of day.
                      TValueCase{"[{i minutes}]", "[23:59:00]"},
                      TValueCase{"[{i seconds \"hh:nn:ss\"}]", "[00:23:59]"}, TValueCase{"[{f}]", "[2.5]"},
                      // Floats to integers round half to even.
                      TValueCase{"[{f int}]", "[2]"}, TValueCase{"[{f \"0.000\"}]", "[2.500]"},
                      TValueCase{"[{f text}]", "[2.5]"}, TValueCase{"[{b}]", "[true]"},
                      TValueCase{"[{b \"Yes;No\"}]", "[Yes]"}, TValueCase{"[{b int}]", "[1]"},
                      TValueCase{"[{d date}]", "[03/09/2024]"}, TValueCase{"[{d \"yyyy-mm-dd hh:nn\"}]", "[2024-03-09 14:30]"},
                      TValueCase{"[{d time}]", "[14:30:00]"}, TValueCase{"[{d}]", "[03/09/2024 14:30:00]"},
                      // An empty field inserts nothing and is no error.
                      TValueCase{"[{n}]", "[]"}, TValueCase{"[{n int}]", "[]"},
                      // An integer format with a numbering style; text with an edit mask.
                      TValueCase{"[{i int \"ROMAN\"}]", "[MCDXXXIX]"}, TValueCase{"[{t text \"(00);0;_\"}]", "[(42)]"},
                      TValueCase{"[{t \"0-0-0;0;*\"}]", "[4-2-*]"}, TValueCase{"[{:t}]", "[42]"}));

TEST_F(DataFields, ABigIntegerPrintsAllItsDigits) {
  // A double holds consecutive integers exactly only up to 2 to the power of 53, about 9.0e15.
  // This value is far larger, so a detour through floating point would change its last digits.
  Table->Rows[0][1] = Variant(int64_t{1234567890123456789});
  EXPECT_EQ(Gen1("{i}"), "1234567890123456789");
}

TEST_F(DataFields, TheFloatColourFollowsTheSignBeyondTheTolerance) {
  struct TCase {
    // The format has sections for positive, negative and zero values. A float of 1e-8 still counts
    // as zero and turns green, while 1.5e-8 is positive and red. Colours are written with the
    // opaque alpha byte first.
    double V;
    TAlphaColor Colour;
  } cases[] = {{1e-8, 0xFF008000}, {1.5e-8, 0xFFFF0000}, {-2.0, 0xFF0000FF}, {0.0, 0xFF008000}};
  for (const auto& c : cases) {
    // Without clearing, the paragraph of the previous case would stay in the document and be
    // generated again.
    Data()->Clear();
    Errors.clear();
    Table->Rows[0][2] = Variant(c.V);
    Para("{f \"[red]0.0;[blue]-0.0;[green]0.0\"}");
    ASSERT_TRUE(Run());
    // The colour is not in the text: the last item names a style by index, and the style carries
    // the colour.
    const int style = Data()->GetItemStyle(Data()->GetItemCount() - 1);
    EXPECT_EQ(Doc.GetStyle()->GetTextStyles()[style]->GetColor(), c.Colour) << c.V;
  }
}

TEST_F(DataFields, AFloatIsTrueOnlyBeyondTheTolerance) {
  // The limit itself still counts as zero, so the comparison is strict; half as much again is
  // true.
  Table->Rows[0][2] = Variant(1e-8);
  EXPECT_EQ(Gen1("{f bool}"), "false");
  Data()->Clear();
  Table->Rows[0][2] = Variant(1.5e-8);
  EXPECT_EQ(Gen1("{f bool}"), "true");
}

TEST_F(DataFields, ADurationOfADayOrMoreIsRefused) {
  // 1440 minutes are 24 hours, one more than the largest time of day. Nothing is inserted between
  // the brackets, and the error carries the field code without braces.
  Table->Rows[0][1] = Variant(int64_t{1440});
  EXPECT_EQ(Gen1("[{i minutes}]"), "[]");
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrgeFieldInvalidValue);
  EXPECT_EQ(Errors[0].Text, "i minutes");
}

TEST_F(DataFields, TextThatDoesNotConvertIsInsertedRawAndReported) {
  Table->Rows[0][0] = Variant(u"abc");
  EXPECT_EQ(Gen1("[{t int}]"), "[abc]");
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0].Code, zkrgeFieldInvalidValue);
  // The report names the whole field code and the offending value, separated by a colon, because
  // here the raw text does go into the document.
  EXPECT_EQ(Errors[0].Text, "{t int}:abc");
}

TEST_F(DataFields, ATextRequestedAsDatePassesTheCheckAndIsAnInvalidCast) {
  // The type check allows text to date, so the failure comes later, when the value is converted.
  // Unlike text requested as an integer, it inserts nothing and is reported as a wrong cast.
  EXPECT_EQ(Gen1("[{t date}]"), "[]");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeInvalidTypeCast});
  EXPECT_EQ(Errors[0].Text, "t date");
}

TEST_F(DataFields, RefusedConversionsUseTheNaturalTypeOrStop) {
  // When the handler lets generation go on, the refused type is ignored and the value appears as a
  // plain date and time.
  EXPECT_EQ(Gen1("[{d int}]"), "[03/09/2024 14:30:00]");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeInvalidTypeCast});
  Data()->Clear();
  Errors.clear();
  StopOnError = true;
  // The paragraph is run by hand because generation now returns false, which the helper would
  // count as a failure. The closing bracket still follows the error text, so the paragraph is
  // completed.
  Para("[{d int}]");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Text(), "[{Wrong type or format in d}]");
}

TEST_F(DataFields, UnknownTypeWordsAndBadFormats) {
  // One mistake does not stop the fields after it. Both fall back to the plain value 2.5, and the
  // errors come in the order of the fields.
  EXPECT_EQ(Gen1("[{f sausage}] [{f float 0.00}]"), "[2.5] [2.5]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFieldUnknownType, zkrgeInvalidFormatString}));
  EXPECT_EQ(Errors[0].Text, "f sausage");
  EXPECT_EQ(Errors[1].Text, "f float 0.00");
  // When the handler stops, the error text names the word or the format.
  Data()->Clear();
  StopOnError = true;
  Para("[{f sausage}]");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Text(), "[{Wrong type or format in sausage}]");
  // Only the document is cleared; the handler still stops at the next error.
  Data()->Clear();
  Para("[{f float 0.00}]");
  EXPECT_FALSE(Run());
  EXPECT_EQ(Text(), "[{Wrong type or format in 0.00}]");
}

TEST_F(DataFields, AnInvalidValueFormatIsReportedAndTheValueStillShown) {
  // The split succeeds because the format is quoted, so the mistake shows when the value is
  // formatted. The number is then printed without the format.
  EXPECT_EQ(Gen1("[{i int \"sideways\"}]"), "[1439]");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeInvalidFormatString});
}

TEST_F(DataFields, UnknownFieldsAndQueriesAndUnsupportedTypes) {
  // Without a handler an error does not end generation; its message takes the place of the field.
  // The next test keeps the handler to read the codes for the same template.
  Gen.OnError = nullptr;
  EXPECT_EQ(Gen1("{nosuch} {other:t} {u}"),
            "{Unknown field \"nosuch\"} {Unknown rule \"other\"} {Type of field \"u\" is not supported}");
}

TEST_F(DataFields, ErrorCodesOfUnknownFieldsAndQueries) {
  Gen1("{nosuch} {other:t} {u}");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFieldUnknown, zkrgeFieldUnknownRule,
                                                           zkrgeFieldUnsupportedType}));
  // The error text is the field code as written, without braces, so the second one keeps its query
  // prefix.
  EXPECT_EQ(Errors[0].Text, "nosuch");
  EXPECT_EQ(Errors[1].Text, "other:t");
  EXPECT_EQ(Errors[2].Text, "u");
}

TEST_F(DataFields, ABlobHoldingTextIsInsertedAsText) {
  EXPECT_EQ(Gen1("<{blob}>"), "<plain text blob>");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DataFields, AMemoOfSeveralLinesBecomesParagraphs) {
  EXPECT_EQ(Gen1("<{doc}>"), "<line 1\r\nline 2>");
  // The line break splits the surrounding paragraph: the opening sign stays with the first line
  // and the closing sign goes with the second.
  EXPECT_EQ(Data()->GetItemCount(), 2);
}

TEST_F(DataFields, APictureFieldBecomesAPictureItemWithItsFormat) {
  Gen1("a{pic \"width=100\"}b");
  TZKGraphicItemInfo* pic = nullptr;
  for (int i = 0; i < Data()->GetItemCount(); ++i)
    if (auto* p = ObjectAs<TZKGraphicItemInfo>(Data()->GetItem(i))) pic = p;
  ASSERT_NE(pic, nullptr);
  int32_t w = 0, h = 0;
  pic->GetExtraIntProperty(zkeipImageWidth, w);
  pic->GetExtraIntProperty(zkeipImageHeight, h);
  // The source is 200 by 100 pixels. Setting just the width to 100 halves it, and the height
  // follows to keep the proportions: 100 * 100 / 200 = 50.
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 50);
  EXPECT_EQ(Text().substr(0, 1), "a");
  EXPECT_TRUE(Errors.empty());
}

TEST_F(DataFields, APictureInAStringInsertsNothingUnlessReadAsText) {
  // The paragraph exists to carry a hint. A hint is a plain string with no place for a picture
  // item, so the picture field leaves it empty, while a blob holding text is inserted.
  Para("x");
  Data()->GetItem(0)->SetHint(u"[{pic}] [{blob}]");
  ASSERT_TRUE(Run());
  EXPECT_EQ(ToUtf8(Data()->GetItem(0)->GetHint()), "[] [plain text blob]");
}

TEST_F(DataFields, ABrokenPictureGivesTheInvalidValueText) {
  // Replaces the valid header from the setup. Five bytes that begin no picture format must lead to
  // the error text instead of a picture item.
  Table->Blobs[{0, 8}] = TBytes{1, 2, 3, 4, 5};
  EXPECT_EQ(Gen1("{pic}"), "{Invalid or unsupported value in field \"pic\"}");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeFieldInvalidValue});
  EXPECT_EQ(Errors[0].Text, "pic");
}

TEST_F(DataFields, MalformedDocumentsGiveTheInvalidValueText) {
  Table->Field("rtf", zkrftRTF).Field("docx", zkrftDocX);
  // New fields go to the end of the declaration, so their values are appended to the record in the
  // same order: rtf, then docx.
  Table->Rows[0].push_back(Variant(u"this is no rtf"));
  Table->Rows[0].push_back(Variant(u"PK? not a zip archive"));
  EXPECT_EQ(Gen1("[{rtf}] [{docx}]"), "[{Invalid or unsupported value in field \"rtf\"}] "
                                      "[{Invalid or unsupported value in field \"docx\"}]");
  EXPECT_EQ(Codes(), (std::vector<TZKReportGeneratorError>{zkrgeFieldInvalidValue, zkrgeFieldInvalidValue}));
}

TEST_F(DataFields, OnGetFieldNamesTheQueryAndTheField) {
  std::vector<std::string> seen;
  Gen.OnGetField = [&](TCustomZKReportGenerator*, const UnicodeString& Q, const UnicodeString& F,
                       TZKReportGenerationSession* S) {
    // The session is checked inside the event, since it is handed to the handler during
    // generation.
    EXPECT_NE(S, nullptr);
    seen.push_back(ToUtf8(Q) + "|" + ToUtf8(F));
  };
  Gen1("{t} {:i} {^:f}");
  // "^" names the query outside the innermost one; there is none, so no event.
  EXPECT_EQ(seen, (std::vector<std::string>{"|t", "|i"}));
}

TEST_F(DataFields, AnExceptionWhileReadingAValueIsAnInvalidValue) {
  // The failure lies in reading the stored value, before a conversion is attempted. The exception
  // is turned into an error text and generation still succeeds, but the raw text is not inserted
  // as it is for text requested as an integer.
  Table->Rows[0][1] = Variant(u"not a number");  // the integer reader raises
  EXPECT_EQ(Gen1("{i}"), "{Invalid or unsupported value in field \"i\"}");
  EXPECT_EQ(Codes(), std::vector<TZKReportGeneratorError>{zkrgeFieldInvalidValue});
}

}  // namespace
