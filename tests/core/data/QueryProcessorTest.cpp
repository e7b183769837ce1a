/*
 * Checks the base classes that report data passes through: the abstract query processor and its
 * typed readers, the comparison of variants, their conversion to numbers, the registry of standard
 * processors and the plain data provider. Stub processors defined here override what a test needs,
 * and inherited code calls back into them, as when GetAsVariant picks a typed reader by the
 * field's type. Many rules are held in tables of cases, where the expected column often fixes the
 * variant's type as well as its value. Tests that change the global format settings or the class
 * registry restore them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "data/fmxZKReportTypes.h"
#include "rtl/ClassRegistry.h"
#include "rtl/StringList.h"
#include "rtl/SysUtils.h"

namespace zk {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();
// Null and a variant that was given no value are two different states. The rules below treat both
// as "no value", so each needs its own rows.
const Variant kNull = Variant::Null();
const Variant kEmpty;

// Shows the type next to the value, because a comparison by value and type can fail on the type
// alone, such as a 32-bit 7 against a 64-bit 7.
std::string Describe(const Variant& V) {
  return ToUtf8(VarTypeAsText(VarType(V))) + "(" + ToUtf8(VarToStr(V)) + ")";
}

class FormatSettingsGuard {
 public:
  FormatSettingsGuard() : FSaved(FormatSettings) {}
  // The settings are global to the process. Restoring them in a destructor also covers a test that
  // leaves early through a failed ASSERT.
  ~FormatSettingsGuard() { FormatSettings = FSaved; }

 private:
  TFormatSettings FSaved;
};

// A processor that supplies only what every processor must.
class TMinimalProcessor : public TZKReportQueryProcessor {
  // Gives the class its run-time name and parent, which the error texts and the InheritsFrom check
  // below rely on.
  ZK_CLASS(TMinimalProcessor, TZKReportQueryProcessor)

  bool Execute() override { return true; }
  int32_t GetRecordCount() override { return 0; }
  bool MoveToFirstRecord() override { return true; }
  bool MoveToNextRecord() override { return false; }
  bool MoveBy(uint32_t) override { return false; }
  void* GetField(const UnicodeString&) override { return nullptr; }
  void* GetField(int32_t) override { return nullptr; }
  TZKReportFieldType GetFieldType(void*) override { return zkrftUnknown; }
  UnicodeString GetFieldName(void*) override { return UnicodeString(); }
  UnicodeString GetAsString(void*) override { return UnicodeString(); }
  bool IsFieldEmpty(void*) override { return true; }
  int32_t GetFieldCount() override { return 0; }
};

// One record of typed fields; a field's handle is its index + 1.
class TOneRecordProcessor : public TZKReportQueryProcessor {
  ZK_CLASS(TOneRecordProcessor, TZKReportQueryProcessor)

  struct TField {
    UnicodeString Name;
    TZKReportFieldType Type;
    Variant Value;  // null: the field is empty
  };

  explicit TOneRecordProcessor(std::vector<TField> Fields) : FFields(std::move(Fields)) {}

  bool Execute() override { return true; }
  int32_t GetRecordCount() override { return 1; }
  bool MoveToFirstRecord() override { return true; }
  bool MoveToNextRecord() override { return false; }
  // With a single record, a move of 0 is the one distance that can be covered in full.
  bool MoveBy(uint32_t Distance) override { return Distance == 0; }
  // Matches in any case, and the first match wins. Null stands for a missing field, which is why a
  // handle must never be null itself.
  void* GetField(const UnicodeString& FieldName) override {
    for (size_t i = 0; i < FFields.size(); ++i)
      if (SameText(FFields[i].Name, FieldName)) return Handle(i);
    return nullptr;
  }
  void* GetField(int32_t Index) override {
    // The sign is tested first, since a negative index cast to size_t would become a huge number.
    return Index >= 0 && static_cast<size_t>(Index) < FFields.size() ? Handle(Index) : nullptr;
  }
  TZKReportFieldType GetFieldType(void* F) override { return At(F).Type; }
  UnicodeString GetFieldName(void* F) override { return At(F).Name; }
  // Goes to the stored value directly and not through Read, so an empty text field gives an empty
  // string and not "0".
  UnicodeString GetAsString(void* F) override { return VarToStr(At(F).Value); }
  // The typed readers read an empty field as zero, like dataset fields do.
  int64_t GetAsInteger(void* F) override { return Read(F).AsInt64(); }
  double GetAsFloat(void* F) override { return Read(F).AsDouble(); }
  TDateTime GetAsDateTime(void* F) override { return Read(F).AsDateTime(); }
  bool GetAsBoolean(void* F) override { return Read(F).AsBoolean(); }
  bool IsFieldEmpty(void* F) override { return VarIsClearOrNull(At(F).Value); }
  int32_t GetFieldCount() override { return static_cast<int32_t>(FFields.size()); }

 private:
  // The 1 added keeps the handle of the first field from being a null pointer, which GetField uses
  // for "not found".
  static void* Handle(size_t I) { return reinterpret_cast<void*>(I + 1); }
  // Undoes Handle. A null handle gives 0 - 1, which wraps round to the largest size_t, so at()
  // raises std::out_of_range and nothing outside the vector is read.
  const TField& At(void* F) const { return FFields.at(reinterpret_cast<size_t>(F) - 1); }
  // An empty field becomes the integer 0, which the readers then convert: 0 as an integer, 0.0 as
  // a float, False as a Boolean.
  Variant Read(void* F) const { return VarIsClearOrNull(At(F).Value) ? Variant(int32_t(0)) : At(F).Value; }

  std::vector<TField> FFields;
};

// These readers are optional for a processor: the base class has a body for them that raises, so a
// subclass without them still compiles and fails at the call.
TEST(QueryProcessor, OptionalReadersRaiseTheUnsupportedMethodError) {
  TMinimalProcessor p;
  struct Case {
    const char* Method;
    std::function<void()> Call;
  } cases[] = {
      {"GetAsInteger", [&] { p.GetAsInteger(nullptr); }},
      {"GetAsFloat", [&] { p.GetAsFloat(nullptr); }},
      {"GetAsDateTime", [&] { p.GetAsDateTime(nullptr); }},
      {"GetAsStream", [&] { p.GetAsStream(nullptr); }},
      {"GetAsBoolean", [&] { p.GetAsBoolean(nullptr); }},
      {"GetAsQueryProcessor", [&] { p.GetAsQueryProcessor(nullptr); }},
  };
  for (const Case& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << c.Method << " did not raise";
    } catch (const EScrivaneError& e) {
      // The text names the class of the object at run time, not the base class whose code raises,
      // so the message points to the processor that lacks the reader.
      EXPECT_EQ(std::string(e.what()), std::string("The method ") + c.Method + " is not supported in TMinimalProcessor");
    }
  }
}

TEST(QueryProcessor, ForceRecordCountSucceedsByDefault) {
  TMinimalProcessor p;
  // The base class answers true without counting anything; a processor that can fail to count has
  // to override it.
  EXPECT_TRUE(p.ForceRecordCount());
  EXPECT_TRUE(p.InheritsFrom(TPersistent::StaticClass()));
}

// The numbers are fixed because other code may depend on the order. A type added in the middle
// would shift those after it and fail here.
TEST(QueryProcessor, FieldTypesKeepTheirOrder) {
  EXPECT_EQ(zkrftUnknown, 0);
  EXPECT_EQ(zkrftText, 1);
  EXPECT_EQ(zkrftBoolean, 4);
  EXPECT_EQ(zkrftDateTime, 5);
  EXPECT_EQ(zkrftMilliseconds, 10);
  EXPECT_EQ(zkrftBlob, 11);
  EXPECT_EQ(zkrftMarkdown, 19);
  EXPECT_EQ(zkrftMetafile, 27);
  // Runs over all the types from 0 to 27: the date-time kinds have to stay one unbroken block, 5
  // to 10, for the range test to hold.
  for (int t = zkrftUnknown; t <= zkrftMetafile; ++t)
    EXPECT_EQ(IsDateTimeFieldType(TZKReportFieldType(t)), t >= zkrftDateTime && t <= zkrftMilliseconds) << t;
}

// Picks out members near the ends of these lists, so that an insertion or a swap before them shows
// up as a changed number.
TEST(QueryProcessor, SharedEnumerationsKeepTheirOrder) {
  EXPECT_EQ(zkcpEqual, 0);
  EXPECT_EQ(zkcpNotEqual, 1);
  EXPECT_EQ(zkcpLess, 2);
  EXPECT_EQ(zkcpLessOrEqual, 3);
  EXPECT_EQ(zkcpGreater, 4);
  EXPECT_EQ(zkcpGreaterOrEqual, 5);
  EXPECT_EQ(zkcDefault, 0);
  EXPECT_EQ(zkcBRL, 4);
  EXPECT_EQ(zkggMale, 0);
  EXPECT_EQ(zkggNeuter, 2);
  EXPECT_EQ(zkgtNone, 0);
  EXPECT_EQ(zkgtHorizontal, 2);
}

// The field's type, not the stored variant, decides the result: Count is stored with 32 bits and
// comes out as int64, and When is stored as a plain float and comes out as a date. Picture and
// unknown types give null even when a value is there.
TEST(QueryProcessor, GetAsVariantReadsByTheFieldType) {
  TOneRecordProcessor p({
      {u"Name", zkrftText, Variant(u"Ann")},
      {u"Count", zkrftInteger, Variant(int32_t(7))},
      {u"Price", zkrftFloat, Variant(2.5)},
      {u"Paid", zkrftBoolean, Variant(true)},
      {u"When", zkrftDate, Variant(45000.0)},
      {u"At", zkrftMinutes, Variant(0.5)},
      {u"Photo", zkrftPng, Variant(u"bytes")},
      {u"Odd", zkrftUnknown, Variant(1)},
      {u"NoCount", zkrftInteger, kNull},
      {u"NoName", zkrftText, kNull},
  });
  struct Case {
    const char16_t* Field;
    // True turns an empty field into null. False sends it through the typed reader, so NoCount
    // gives an int64 0 and NoName an empty string.
    bool AllowNull;
    Variant Expected;
  } cases[] = {
      {u"Name", true, Variant(u"Ann")},
      {u"Count", true, Variant(int64_t(7))},
      {u"Price", true, Variant(2.5)},
      {u"Paid", true, Variant(true)},
      {u"When", true, Variant::FromDate(45000.0)},
      {u"At", true, Variant::FromDate(0.5)},
      {u"Photo", true, kNull},
      {u"Odd", true, kNull},
      {u"NoCount", true, kNull},
      // without AllowNull an empty field is read through its typed reader
      {u"NoCount", false, Variant(int64_t(0))},
      {u"NoName", false, Variant(u"")},
  };
  for (const Case& c : cases) {
    void* f = p.GetField(UnicodeString(c.Field));
    ASSERT_NE(f, nullptr) << ToUtf8(c.Field);
    Variant v = p.GetAsVariant(f, c.AllowNull);
    EXPECT_TRUE(VarSameValueAndType(v, c.Expected))
        << ToUtf8(c.Field) << ": got " << Describe(v) << ", expected " << Describe(c.Expected);
  }
}

// Floats are equal within 1E-8: 1.000000005 is 5E-9 away from 1 and matches, 1.00000002 is 2E-8
// away and does not. A memo does not equal even its own text, while an empty field equals both
// null and an unassigned variant.
TEST(QueryProcessor, IsEqualComparesTheCurrentValueByTheFieldType) {
  TOneRecordProcessor p({
      {u"Name", zkrftText, Variant(u"Ann")},
      {u"Count", zkrftInteger, Variant(int32_t(7))},
      {u"Price", zkrftFloat, Variant(1.0)},
      {u"Paid", zkrftBoolean, Variant(true)},
      {u"When", zkrftDateTime, Variant(45000.5)},
      {u"Memo", zkrftUnicodeMemo, Variant(u"x")},
      {u"Empty", zkrftInteger, kNull},
  });
  // Date-times count in days, and a day has 86,400,000 milliseconds. A shift of 0.4 of one still
  // falls in the same millisecond; a shift of 2 does not.
  const double oneMs = 1.0 / 86400000.0;
  struct Case {
    const char16_t* Field;
    Variant Val;
    bool CaseSensitive;
    bool Expected;
  } cases[] = {
      {u"Name", Variant(u"Ann"), true, true},
      {u"Name", Variant(u"ANN"), true, false},
      {u"Name", Variant(u"ANN"), false, true},
      {u"Count", Variant(int64_t(7)), true, true},
      {u"Count", Variant(u"7"), true, true},
      {u"Count", Variant(8), true, false},
      {u"Price", Variant(1.000000005), true, true},
      {u"Price", Variant(1.00000002), true, false},
      {u"Paid", Variant(true), true, true},
      {u"Paid", Variant(false), true, false},
      {u"When", Variant::FromDate(45000.5 + oneMs * 0.4), true, true},
      {u"When", Variant::FromDate(45000.5 + oneMs * 2), true, false},
      {u"Memo", Variant(u"x"), true, false},
      {u"Empty", kNull, true, true},
      {u"Empty", kEmpty, true, true},
      {u"Count", kNull, true, false},
  };
  for (const Case& c : cases) {
    void* f = p.GetField(UnicodeString(c.Field));
    EXPECT_EQ(p.IsEqual(f, c.Val, c.CaseSensitive), c.Expected) << ToUtf8(c.Field) << " = " << Describe(c.Val);
  }
  // A value that cannot be converted to the field's type raises and is not taken as "not equal",
  // so callers with free text have to expect an exception.
  EXPECT_THROW(p.IsEqual(p.GetField(u"Price"), Variant(u"abc"), true), EVariantTypeCastError);
}

// The comparison rules as one table: AreEqualVariants, CompareVariants and
// CompareVariantsEx over the same kinds of values.
enum class Fn { AreEqual, Compare, CompareEx };
constexpr int kFalse = 0, kTrue = 1;
// This mark and the next share a column with real results, which can be large: U+FFFF against "a"
// gives 65535 - 97 = 65438. A new row whose true result is 1000 or 1001 would be misread.
constexpr int kNotComparable = 1000;  // CompareVariantsEx gives false
constexpr int kRaises = 1001;         // the call raises a variant conversion error

// Text with case compares by raw difference, so "a" against "c" gives 97 - 99 = -2; callers should
// go by the sign and not expect -1. A NaN difference is not above the 1E-8 limit and so counts as
// equal. Null sorts before any value, even -1e300, and binary kinds give 0 in order yet are never
// equal.
TEST(QueryProcessor, ComparisonRules) {
  // Half past a whole day, so that rows can differ from it in the day, in the time or in less than
  // a millisecond.
  const Variant date = Variant::FromDate(45000.5);
  struct Case {
    const char* Name;
    Fn F;
    TZKReportFieldType Type;  // unused for CompareEx
    // Compare and AreEqual convert both to Type. CompareEx has to infer a type: "10" against 9 is
    // compared as numbers and gives 1, though as text "1" comes before "9".
    Variant A, B;
    bool CaseSensitive;
    int Expected;  // AreEqual: kTrue/kFalse; Compare/CompareEx: Res, or kNotComparable / kRaises
  } cases[] = {
      // text, case-sensitive: the raw difference of code units or of lengths
      {"abc vs abd", Fn::Compare, zkrftText, Variant(u"abc"), Variant(u"abd"), true, -1},
      {"abc vs ab", Fn::Compare, zkrftText, Variant(u"abc"), Variant(u"ab"), true, 1},
      {"a vs c", Fn::Compare, zkrftText, Variant(u"a"), Variant(u"c"), true, -2},
      {"code units unsigned", Fn::Compare, zkrftText, Variant(u"\xFFFF"), Variant(u"a"), true, 0xFFFF - 'a'},
      {"same text", Fn::Compare, zkrftText, Variant(u"x"), Variant(u"x"), true, 0},
      {"text of a number", Fn::Compare, zkrftText, Variant(12), Variant(u"12"), true, 0},
      {"text ignoring case", Fn::Compare, zkrftText, Variant(u"a"), Variant(u"A"), false, 0},
      {"text equal with case", Fn::AreEqual, zkrftText, Variant(u"a"), Variant(u"A"), true, kFalse},
      {"text equal ignoring case", Fn::AreEqual, zkrftText, Variant(u"Ann"), Variant(u"aNN"), false, kTrue},
      {"text equal ignoring case (accents)", Fn::AreEqual, zkrftText, Variant(u"é"), Variant(u"É"), false, kTrue},
      // floats within 1E-8
      {"1.0 vs 1.000000005", Fn::Compare, zkrftFloat, Variant(1.0), Variant(1.000000005), true, 0},
      {"1.0 vs 1.00000002 equal", Fn::AreEqual, zkrftFloat, Variant(1.0), Variant(1.00000002), true, kFalse},
      {"1.0 vs 1.000000005 equal", Fn::AreEqual, zkrftFloat, Variant(1.0), Variant(1.000000005), true, kTrue},
      {"1.0 vs 1.00000002", Fn::Compare, zkrftFloat, Variant(1.0), Variant(1.00000002), true, -1},
      {"2.5 vs 1", Fn::Compare, zkrftFloat, Variant(2.5), Variant(1), true, 1},
      {"NaN difference equal", Fn::AreEqual, zkrftFloat, Variant(kNaN), Variant(1.0), true, kTrue},
      {"NaN difference 0", Fn::Compare, zkrftFloat, Variant(1.0), Variant(kNaN), true, 0},
      {"infinities", Fn::Compare, zkrftFloat, Variant(kInf), Variant(1.0), true, 1},
      {"near the limits", Fn::Compare, zkrftFloat, Variant(1e308), Variant(-1e308), true, 1},
      {"float text", Fn::Compare, zkrftFloat, Variant(u"2.5"), Variant(2.5), true, 0},
      {"float of no number", Fn::Compare, zkrftFloat, Variant(u"abc"), Variant(2.5), true, kRaises},
      // integers and Booleans
      {"2 vs 3", Fn::Compare, zkrftInteger, Variant(2), Variant(int64_t(3)), true, -1},
      {"3 vs 2", Fn::Compare, zkrftInteger, Variant(3), Variant(2), true, 1},
      {"7 equal 7", Fn::AreEqual, zkrftInteger, Variant(7), Variant(int64_t(7)), true, kTrue},
      {"True vs False", Fn::Compare, zkrftBoolean, Variant(true), Variant(false), true, 1},
      {"False equal False", Fn::AreEqual, zkrftBoolean, Variant(false), Variant(false), true, kTrue},
      // date-times to the millisecond
      {"same millisecond", Fn::Compare, zkrftDateTime, date, Variant::FromDate(45000.5 + 0.3 / 86400000.0), true,
       0},
      {"later date", Fn::Compare, zkrftDate, date, Variant::FromDate(45001.0), true, -1},
      {"earlier time", Fn::Compare, zkrftTime, Variant::FromDate(0.75), Variant::FromDate(0.25), true, 1},
      {"date equal", Fn::AreEqual, zkrftMilliseconds, date, Variant(45000.5), true, kTrue},
      // null first
      {"null vs null equal", Fn::AreEqual, zkrftInteger, kNull, kNull, true, kTrue},
      {"null vs empty equal", Fn::AreEqual, zkrftText, kNull, kEmpty, true, kTrue},
      {"null vs null", Fn::Compare, zkrftInteger, kNull, kNull, true, 0},
      {"null vs value equal", Fn::AreEqual, zkrftInteger, kNull, Variant(0), true, kFalse},
      {"value vs null equal", Fn::AreEqual, zkrftText, Variant(u""), kNull, true, kFalse},
      {"null vs value", Fn::Compare, zkrftFloat, kNull, Variant(-1e300), true, -1},
      {"value vs null", Fn::Compare, zkrftText, Variant(u""), kNull, true, 1},
      {"null vs null (inferred)", Fn::CompareEx, zkrftUnknown, kNull, kEmpty, true, 0},
      {"null vs value (inferred)", Fn::CompareEx, zkrftUnknown, kNull, Variant(u"a"), true, -1},
      {"value vs null (inferred)", Fn::CompareEx, zkrftUnknown, Variant(1), kNull, true, 1},
      // binary and document kinds are never compared
      {"blob equal", Fn::AreEqual, zkrftBlob, Variant(u"x"), Variant(u"x"), true, kFalse},
      {"memo equal", Fn::AreEqual, zkrftUnicodeMemo, Variant(u"x"), Variant(u"x"), true, kFalse},
      {"document equal", Fn::AreEqual, zkrftDocument, Variant(u"x"), Variant(u"x"), true, kFalse},
      {"picture equal", Fn::AreEqual, zkrftPng, Variant(1), Variant(1), true, kFalse},
      {"unknown equal", Fn::AreEqual, zkrftUnknown, Variant(1), Variant(1), true, kFalse},
      {"blob order", Fn::Compare, zkrftBlob, Variant(u"a"), Variant(u"b"), true, 0},
      {"picture order", Fn::Compare, zkrftJpeg, Variant(1), Variant(2), true, 0},
      // inferred types
      {"2 vs 2.000000001", Fn::CompareEx, zkrftUnknown, Variant(2), Variant(2.000000001), true, 0},
      {"'10' vs 9", Fn::CompareEx, zkrftUnknown, Variant(u"10"), Variant(9), true, 1},
      {"9 vs '10'", Fn::CompareEx, zkrftUnknown, Variant(9), Variant(u"10"), true, -1},
      {"'abc' vs 9", Fn::CompareEx, zkrftUnknown, Variant(u"abc"), Variant(9), true, kNotComparable},
      {"date vs Boolean", Fn::CompareEx, zkrftUnknown, date, Variant(true), true, kNotComparable},
      {"'a' vs 'A' ignoring case", Fn::CompareEx, zkrftUnknown, Variant(u"a"), Variant(u"A"), false, 0},
      {"'a' vs 'c' with case", Fn::CompareEx, zkrftUnknown, Variant(u"a"), Variant(u"c"), true, -2},
      {"Boolean as integer", Fn::CompareEx, zkrftUnknown, Variant(true), Variant(int8_t(-1)), true, 0},
      {"Boolean vs float", Fn::CompareEx, zkrftUnknown, Variant(false), Variant(0.5), true, -1},
      {"time vs date-time", Fn::CompareEx, zkrftUnknown, Variant::FromDate(0.75), date, true, -1},
      {"currency vs integer", Fn::CompareEx, zkrftUnknown, Variant::FromCurrency(2.5), Variant(2), true, 1},
      {"date vs integer", Fn::CompareEx, zkrftUnknown, date, Variant(45000), true, kNotComparable},
      {"text vs float", Fn::CompareEx, zkrftUnknown, Variant(u"1.5"), Variant(1.5), true, 0},
      {"text vs date (no number)", Fn::CompareEx, zkrftUnknown, Variant(u"01/01/2023"), date, true, kNotComparable},
      {"text vs date (number)", Fn::CompareEx, zkrftUnknown, Variant(u"45001"), date, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    switch (c.F) {
      case Fn::AreEqual:
        EXPECT_EQ(TZKReportQueryProcessor::AreEqualVariants(c.Type, c.A, c.B, c.CaseSensitive) ? kTrue : kFalse,
                  c.Expected);
        break;
      case Fn::Compare:
        // Compare is told the type, so "abc" as a float raises. CompareEx answers false for the
        // like case of "abc" against 9.
        if (c.Expected == kRaises) {
          EXPECT_THROW(TZKReportQueryProcessor::CompareVariants(c.Type, c.A, c.B, c.CaseSensitive), EVariantError);
        } else {
          EXPECT_EQ(TZKReportQueryProcessor::CompareVariants(c.Type, c.A, c.B, c.CaseSensitive), c.Expected);
        }
        break;
      case Fn::CompareEx: {
        // A value that no row expects, so that a refusal which still writes to the result is
        // noticed.
        int32_t res = 12345;
        bool ok = TZKReportQueryProcessor::CompareVariantsEx(c.A, c.B, res, c.CaseSensitive);
        // A date against an integer is refused, and so is a date against a Boolean. Text that
        // reads as a number can be compared with a date: "45001" comes after 45000.5.
        if (c.Expected == kNotComparable) {
          EXPECT_FALSE(ok);
          EXPECT_EQ(res, 12345) << "Res must stay unchanged";
        } else {
          EXPECT_TRUE(ok);
          EXPECT_EQ(res, c.Expected);
        }
        break;
      }
    }
  }
}

// A date variant with a size below one day counts as a time, so 0.75, 0.0 and -0.25 are times,
// while 1.75 and -1.5 are date-times. Integers of different widths share one type, and null or
// unassigned gives unknown.
TEST(QueryProcessor, GetVariantTypeTestsInOrder) {
  struct Case {
    Variant V;
    TZKReportFieldType Expected;
  } cases[] = {
      {Variant(1.5f), zkrftFloat},
      {Variant(1.5), zkrftFloat},
      {Variant::FromCurrency(1.5), zkrftFloat},
      {Variant::FromDate(0.75), zkrftTime},
      {Variant::FromDate(0.0), zkrftTime},
      {Variant::FromDate(-0.25), zkrftTime},
      {Variant::FromDate(1.75), zkrftDateTime},
      {Variant::FromDate(-1.5), zkrftDateTime},
      {Variant(true), zkrftBoolean},
      {Variant(int8_t(1)), zkrftInteger},
      {Variant(uint16_t(1)), zkrftInteger},
      {Variant(int32_t(1)), zkrftInteger},
      {Variant(uint64_t(1)), zkrftInteger},
      {Variant(u"1"), zkrftText},
      {kEmpty, zkrftUnknown},
      {kNull, zkrftUnknown},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TZKReportQueryProcessor::GetVariantType(c.V), c.Expected) << Describe(c.V);
}

// The function changes its argument in place and returns whether it could. A refusal must leave
// the argument as it was, in type too, so the refused rows expect their own input back.
TEST(VariantHelpers, VarToNumberTurnsValuesIntoNumbers) {
  // Makes the refusals stand out in the table next to the plain true of the other rows.
  constexpr bool kRefused = false;
  struct Case {
    const char* Name;
    Variant V;
    // Accepts a float that is a whole number but for a rounding error: 2.9999999999 is 1E-10 off
    // and gives 3, 2.9999999 is 1E-7 off and is refused. The result must also fit int64, so -2^63
    // passes and 1e19 does not.
    bool IntegerOnly;
    // Text with a point is read whatever the separator is: "1.5" gives 1.5 under the decimal comma
    // as well, next to "1,5".
    Char DecimalSeparator;
    bool Ok;
    Variant Expected;  // for a refusal: the unchanged input
  } cases[] = {
      {"null", kNull, false, u'.', true, Variant(0)},
      {"empty", kEmpty, true, u'.', true, Variant(0)},
      {"true", Variant(true), false, u'.', true, Variant(1)},
      {"false", Variant(false), true, u'.', true, Variant(0)},
      {"float unchanged", Variant(2.5), false, u'.', true, Variant(2.5)},
      {"single unchanged", Variant(2.5f), false, u'.', true, Variant(2.5f)},
      {"integer unchanged", Variant(uint8_t(7)), false, u'.', true, Variant(uint8_t(7))},
      {"NaN unchanged", Variant(kNaN), false, u'.', true, Variant(kNaN)},
      {"integer, integer only", Variant(7), true, u'.', true, Variant(int64_t(7))},
      {"3.0000000001, integer only", Variant(3.0000000001), true, u'.', true, Variant(int64_t(3))},
      {"-4.00000000001, integer only", Variant(-4.00000000001), true, u'.', true, Variant(int64_t(-4))},
      // Rounding errors below an integer count like those above it.
      {"0.29*100 (28.999999999999996), integer only", Variant(0.29 * 100), true, u'.', true, Variant(int64_t(29))},
      {"2.9999999999, integer only", Variant(2.9999999999), true, u'.', true, Variant(int64_t(3))},
      {"-2.9999999999, integer only", Variant(-2.9999999999), true, u'.', true, Variant(int64_t(-3))},
      {"2.9999999, integer only", Variant(2.9999999), true, u'.', kRefused, Variant(2.9999999)},
      {"-2.5, integer only", Variant(-2.5), true, u'.', kRefused, Variant(-2.5)},
      {"NaN, integer only", Variant(kNaN), true, u'.', kRefused, Variant(kNaN)},
      {"infinity, integer only", Variant(kInf), true, u'.', kRefused, Variant(kInf)},
      {"1e19, integer only", Variant(1e19), true, u'.', kRefused, Variant(1e19)},
      {"-2^63, integer only", Variant(-9223372036854775808.0), true, u'.', true,
       Variant(std::numeric_limits<int64_t>::min())},
      {"UInt64 max, integer only", Variant(std::numeric_limits<uint64_t>::max()), true, u'.', kRefused,
       Variant(std::numeric_limits<uint64_t>::max())},
      {"currency 2, integer only", Variant::FromCurrency(2), true, u'.', true, Variant(int64_t(2))},
      {"currency 2.5, integer only", Variant::FromCurrency(2.5), true, u'.', kRefused, Variant::FromCurrency(2.5)},
      {"'12'", Variant(u"12"), false, u'.', true, Variant(12)},
      {"'-12', integer only", Variant(u"-12"), true, u'.', true, Variant(-12)},
      {"'007'", Variant(u"007"), true, u'.', true, Variant(7)},
      {"'-'", Variant(u"-"), false, u'.', kRefused, Variant(u"-")},
      {"''", Variant(u""), false, u'.', kRefused, Variant(u"")},
      {"'+5' goes through the float conversion", Variant(u"+5"), false, u'.', true, Variant(5.0)},
      {"'+5', integer only", Variant(u"+5"), true, u'.', kRefused, Variant(u"+5")},
      {"'1.5'", Variant(u"1.5"), false, u'.', true, Variant(1.5)},
      {"'1.5' with the decimal comma", Variant(u"1.5"), false, u',', true, Variant(1.5)},
      {"'1,5' with the decimal comma", Variant(u"1,5"), false, u',', true, Variant(1.5)},
      {"'-0.25' with the decimal comma", Variant(u"-0.25"), false, u',', true, Variant(-0.25)},
      {"'1.5', integer only", Variant(u"1.5"), true, u'.', kRefused, Variant(u"1.5")},
      {"'1E3'", Variant(u"1E3"), false, u'.', true, Variant(1000.0)},
      {"'abc'", Variant(u"abc"), false, u'.', kRefused, Variant(u"abc")},
      {"'--5'", Variant(u"--5"), false, u'.', kRefused, Variant(u"--5")},
      {"'99999999999' beyond 32 bits", Variant(u"99999999999"), true, u'.', true,
       Variant(int64_t(99999999999LL))},
      {"beyond 64 bits", Variant(u"99999999999999999999"), false, u'.', true, Variant(1e20)},
      {"beyond 64 bits, integer only", Variant(u"99999999999999999999"), true, u'.', kRefused,
       Variant(u"99999999999999999999")},
      {"date", Variant::FromDate(1.5), false, u'.', kRefused, Variant::FromDate(1.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Made anew for each row, so that a row with the decimal comma does not affect the next one.
    FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = c.DecimalSeparator;
    // A copy, because the conversion writes to its argument and the table row is still needed for
    // comparison.
    Variant v = c.V;
    EXPECT_EQ(VarToNumber(v, c.IntegerOnly), c.Ok);
    // The type counts here: "12" must give a 32-bit integer, "99999999999" an int64, and "+5" a
    // float, since it is read by the float conversion.
    EXPECT_TRUE(VarSameValueAndType(v, c.Expected)) << "got " << Describe(v) << ", expected " << Describe(c.Expected);
  }
}

// Decimal texts (a variable's text read back with tonumber) give the Double
// the float reading gives: the same value, the sign on zero too, whatever
// the decimal separator; texts that only look alike take the same way.
TEST(VariantHelpers, VarToNumberReadsDecimalTextsAsTheFloatReadingDoes) {
  // Odd shapes chosen by hand: a missing digit before or after the point, two points, signs and
  // blanks, an exponent, and digit strings far longer than a Double can hold.
  std::vector<UnicodeString> texts = {u"1.5", u"-0.25", u"-0.0", u"0.0", u"007.50", u"1.", u".5", u"-.5", u"1..5",
                                      u"1.5.", u"+1.5", u" 1.5", u"1.5 ", u"1.5e3", u"0." + UnicodeString(70, u'0') + u"1",
                                      UnicodeString(40, u'9') + u".5", u"2503000000.5", u"123456789012.345678"};
  // A fixed seed gives the same 500 texts in each run, so a failure can be repeated.
  uint64_t seed = 42;
  for (int i = 0; i < 500; ++i) {
    // The multiplication is meant to overflow: unsigned arithmetic wraps modulo 2^64, which is
    // well defined.
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // The shift by 11 leaves 53 bits, and dividing by 2^53 gives a fraction from 0 up to but not
    // including 1. It is scaled by 10^0 to 10^19, and taking away 5 makes some values negative:
    // with a power of 0, v lies between -5 and -4.
    const double v = static_cast<double>(seed >> 11) / 9007199254740992.0 * std::pow(10.0, (seed >> 4) % 20) - 5;
    // The texts are made before the loop below changes the separator, so both passes read the same
    // ones.
    texts.push_back(FloatToStr(v));
  }
  for (const Char separator : {u'.', u','}) {
    FormatSettingsGuard guard;
    FormatSettings.DecimalSeparator = separator;
    for (const UnicodeString& t : texts) {
      SCOPED_TRACE(ToUtf8(t) + " with " + (separator == u'.' ? "point" : "comma"));
      // The reference reading obeys the separator in force, so it gets a copy with the first point
      // replaced. VarToNumber is given the text with its point. In "1..5" the second point stays,
      // and the text remains unreadable.
      UnicodeString read = t;
      const size_t dot = read.find(u'.');
      if (dot != UnicodeString::npos) read[dot] = separator;
      double expected = 0;
      const bool readable = TryStrToFloat(read, expected);
      Variant v(t);
      // Such texts become integer variants, which would fail the check for varDouble below.
      // FloatToStr can produce them when a random value is whole.
      const bool digitsOnly = t.find_first_not_of(u"-0123456789") == UnicodeString::npos;
      if (digitsOnly) continue;  // integer texts have their own cases above
      // Both ways have to agree on refusing as well, so unreadable texts are checked here before
      // they are skipped.
      ASSERT_EQ(VarToNumber(v, false), readable);
      if (!readable) continue;
      ASSERT_EQ(v.Type(), varDouble);
      // Compared on its own because -0.0 == 0.0 is true: the next check would not notice that
      // "-0.0" had lost its sign.
      EXPECT_EQ(std::signbit(v.RawFloat()), std::signbit(expected));
      // Exact equality on purpose: a result off by the last bit would mean that the two readings
      // round differently.
      EXPECT_EQ(v.RawFloat(), expected);
    }
  }
}

// Zero and the empty string are values and must not be mistaken for null, although null itself
// turns into the empty string as text.
TEST(VariantHelpers, ClearOrNullAndText) {
  EXPECT_TRUE(VarIsClearOrNull(kNull));
  EXPECT_TRUE(VarIsClearOrNull(kEmpty));
  EXPECT_FALSE(VarIsClearOrNull(Variant(0)));
  EXPECT_FALSE(VarIsClearOrNull(Variant(u"")));
  EXPECT_EQ(VarToUStr(kNull), u"");
  EXPECT_EQ(VarToUStr(Variant(true)), u"True");
  EXPECT_EQ(VarToUStr(Variant(-3)), u"-3");
}

// One function serves arrays of strings, integers and variants. The rows remove from the middle,
// the end and the start, and the remaining items keep their order.
TEST(VariantHelpers, DeleteItemFromArrayClosesTheGap) {
  TZKReportStringArray s{u"a", u"b", u"c"};
  DeleteItemFromArray(s, 1);
  EXPECT_EQ(s, (TZKReportStringArray{u"a", u"c"}));
  TZKReportIntegerArray i{1, 2, 3};
  DeleteItemFromArray(i, 2);
  EXPECT_EQ(i, (TZKReportIntegerArray{1, 2}));
  TZKReportVariantArray v{Variant(1), Variant(u"x"), kNull};
  DeleteItemFromArray(v, 0);
  ASSERT_EQ(v.size(), 2u);
  // The items moved down keep their types: the text is now first and null is still null, not an
  // empty string.
  EXPECT_TRUE(VarSameValueAndType(v[0], Variant(u"x")));
  EXPECT_TRUE(VarIsNull(v[1]));

  try {
    // The array holds 2 items by now, so index 2 is one past the end. The message names the index
    // that was asked for.
    DeleteItemFromArray(i, 2);
    ADD_FAILURE() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
  TZKReportStringArray none;
  EXPECT_THROW(DeleteItemFromArray(none, 0), EListError);
  // 4294967295 is what -1 becomes as an unsigned 32-bit number. It has to be refused like any
  // other index beyond the end, and the array must keep its 2 items.
  EXPECT_THROW(DeleteItemFromArray(v, 4294967295u), EListError);
  EXPECT_EQ(v.size(), 2u);
}

// A standard processor that just keeps its query, so that a test can see whether the text reached
// the object through creation by class. The data methods are stubs that report no records and no
// fields.
class TEchoQueryProcessor : public TZKReportStandardQueryProcessor {
  ZK_CLASS(TEchoQueryProcessor, TZKReportStandardQueryProcessor)

  using TZKReportStandardQueryProcessor::TZKReportStandardQueryProcessor;
  // Opens the inherited query text to the test.
  const UnicodeString& Query() const { return FDataQuery; }

  // Depends on the query, so that a test can get both answers from one class.
  bool IsValidQuery() override { return !FDataQuery.empty(); }
  bool Execute() override { return true; }
  int32_t GetRecordCount() override { return 0; }
  bool MoveToFirstRecord() override { return true; }
  bool MoveToNextRecord() override { return false; }
  bool MoveBy(uint32_t) override { return false; }
  void* GetField(const UnicodeString&) override { return nullptr; }
  void* GetField(int32_t) override { return nullptr; }
  TZKReportFieldType GetFieldType(void*) override { return zkrftUnknown; }
  UnicodeString GetFieldName(void*) override { return UnicodeString(); }
  UnicodeString GetAsString(void*) override { return UnicodeString(); }
  bool IsFieldEmpty(void*) override { return true; }
  int32_t GetFieldCount() override { return 0; }
};

TEST(StandardQueryProcessor, IsCreatedByClassNameWithTheQuery) {
  // The registry is global, so the class is visible to other tests until it is unregistered at the
  // end of this one.
  RegisterStandardQueryProcessorClass<TEchoQueryProcessor>();
  // Class names are found in any case; the lower-case name has to give the very same class.
  TClass found = GetClass(u"techoqueryprocessor");
  ASSERT_EQ(found, TEchoQueryProcessor::StaticClass());
  // The class found by name cannot create a processor by itself; this reference adds a Create that
  // takes the query. It tests as true when the class is registered for that.
  TZKReportStandardQueryProcessorClass ref = GetStandardQueryProcessorClass(found);
  ASSERT_TRUE(ref);
  std::unique_ptr<TZKReportStandardQueryProcessor> p = ref.Create(u"days in month");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->ClassName(), u"TEchoQueryProcessor");
  EXPECT_EQ(static_cast<TEchoQueryProcessor*>(p.get())->Query(), u"days in month");
  EXPECT_TRUE(p->IsValidQuery());
  // An invalid query does not stop creation: Create gives an object all the same, and IsValidQuery
  // tells.
  EXPECT_FALSE(ref.Create(u"")->IsValidQuery());

  UnregisterStandardQueryProcessorClass(TEchoQueryProcessor::StaticClass());
  EXPECT_EQ(GetClass(u"TEchoQueryProcessor"), nullptr);
  // Takes the class itself and not its name, to show that unregistering removes the creating
  // reference too.
  EXPECT_FALSE(GetStandardQueryProcessorClass(TEchoQueryProcessor::StaticClass()));
}

// Null, a class that is no standard processor and a default-made reference all come out as an
// empty reference, which can be tested like a pointer.
TEST(StandardQueryProcessor, OtherClassesHaveNoProcessorReference) {
  EXPECT_FALSE(GetStandardQueryProcessorClass(nullptr));
  EXPECT_FALSE(GetStandardQueryProcessorClass(TPersistent::StaticClass()));
  EXPECT_FALSE(TZKReportStandardQueryProcessorClass());
  // Creating through an empty reference gives null, so a caller that skips the test still has to
  // check the result.
  EXPECT_EQ(TZKReportStandardQueryProcessorClass().Create(u"x"), nullptr);
  // Registering an empty reference raises, as there is no class to record.
  EXPECT_THROW(RegisterStandardQueryProcessorClass(TZKReportStandardQueryProcessorClass()), EArgumentException);
}

class TOneQueryProvider : public TZKReportDataProvider {
  ZK_CLASS(TOneQueryProvider, TZKReportDataProvider)

  using TZKReportDataProvider::TZKReportDataProvider;
  std::unique_ptr<TZKReportQueryProcessor> CreateQueryProcessor(const UnicodeString& DataQuery) override {
    // Compares in full and with case. Null is the agreed answer to a query that a provider does
    // not know, and leaves the caller free to go on.
    if (DataQuery != u"people") return nullptr;
    // Makes a new processor for each call and hands it over, so processors for the same query
    // share no position.
    return std::make_unique<TOneRecordProcessor>(
        std::vector<TOneRecordProcessor::TField>{{u"Name", zkrftText, Variant(u"Ann")}});
  }
};

TEST(DataProvider, MakesProcessorsAndHasDesignerDefaults) {
  TComponent owner(nullptr);
  // A plain pointer because the owner deletes its components. A smart pointer here as well would
  // free the provider twice.
  auto* provider = new TOneQueryProvider(&owner);  // the owner frees it
  EXPECT_EQ(owner.GetComponentCount(), 1);

  std::unique_ptr<TZKReportQueryProcessor> p = provider->CreateQueryProcessor(u"people");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetAsString(p->GetField(0)), u"Ann");
  EXPECT_EQ(provider->CreateQueryProcessor(u"cars"), nullptr);

  TStringList list;
  // An old entry tells a list that was cleared from one that was not touched.
  list.Add(u"old");
  provider->GetTableList(list);
  EXPECT_EQ(list.Count(), 0);
  // Put back because the call before emptied the list; without it the next check would pass even
  // if GetFieldList did nothing.
  list.Add(u"old");
  provider->GetFieldList(u"people", list);
  EXPECT_EQ(list.Count(), 0);
  // By default the name of a table serves as its query, and nobody checks that such a table
  // exists.
  EXPECT_EQ(provider->GetDataQueryForTableName(u"people"), u"people");
  // A provider without its own master-detail support answers false throughout, even for the name
  // it has a processor for.
  EXPECT_FALSE(provider->IsMasterDetailPredefined());
  EXPECT_FALSE(provider->IsDetailTableName(u"people"));
  EXPECT_FALSE(provider->IsMasterTableName(u"people"));
  TZKStringList details;
  details.Add(u"old");
  provider->GetDetailTableList(u"people", details);
  EXPECT_EQ(details.Count(), 0);
  TZKStringList conditions;
  conditions.Add(u"CustomerID=1");
  // The empty string means that the provider cannot build a detail query. The conditions are input
  // and must come back unchanged, unlike the lists above, which are cleared.
  EXPECT_EQ(provider->GetDataQueryForDetail(u"people", conditions), u"");
  EXPECT_EQ(conditions.Count(), 1);
}

}  // namespace
}  // namespace zk
