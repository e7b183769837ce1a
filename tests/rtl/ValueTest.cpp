/*
 * Checks how a TValue answers according to its TTypeInfo: constructors and From factories settle
 * the type, and GetKind, IsType, ToString and the As readers go by it. A reader asked for a kind
 * that does not match raises EInvalidCast instead of converting loosely. FlagInfo and BirthdayInfo
 * are declared from standard types, so they show that Boolean and date behaviour is found through
 * the parent declaration.
 */
#include <gtest/gtest.h>

#include "rtl/StringList.h"
#include "rtl/Value.h"

using namespace zk;

namespace {

const char* const ColourNames[] = {"Red", "Green", "Blue"};
// The last two arguments are the names and their count. Ordinal 1 therefore reads as Green, while
// 9 lies past the count and prints as a number.
const TTypeInfo ColourInfo{"TColour", tkEnumeration, nullptr, ColourNames, 3};
// A host Boolean declared from the standard one.
const TTypeInfo FlagInfo{"TFlag", tkEnumeration, TypeInfoBoolean()};
// A host alias of the date type.
const TTypeInfo BirthdayInfo{"TBirthday", tkFloat, TypeInfoDate()};

TEST(ValueTest, EmptyValueHasNoTypeAndReadsAsEmpty) {
  TValue v;
  EXPECT_TRUE(v.IsEmpty());
  EXPECT_EQ(v.GetKind(), tkUnknown);
  EXPECT_EQ(v.GetTypeInfo(), nullptr);
  EXPECT_EQ(v.ToString(), u"(empty)");
  // An empty value reads as a null object, although reading a number from it raises.
  EXPECT_EQ(v.AsObject(), nullptr);
  EXPECT_THROW(v.AsInt64(), EInvalidCast);
}

struct KindCase {
  const char* Name;
  TValue Value;
  TTypeKind Kind;
  const char16_t* Text;
};

// Dates, times and plain doubles share tkFloat, so the text has to be chosen by the type and not
// by the kind: 0.75 is three quarters of a day and prints as 18:00:00 only because it was made by
// FromTime.
TEST(ValueTest, KindAndTextFollowTheType) {
  const KindCase cases[] = {
      {"int32", TValue(int32_t(-7)), tkInteger, u"-7"},
      {"cardinal", TValue(uint32_t(4000000000u)), tkInteger, u"4000000000"},
      {"int64", TValue(int64_t(1) << 40), tkInt64, u"1099511627776"},
      {"double", TValue(2.5), tkFloat, u"2.5"},
      {"string", TValue(UnicodeString(u"abc")), tkUString, u"abc"},
      {"char", TValue::FromChar(u'x'), tkWChar, u"x"},
      {"true", TValue(true), tkEnumeration, u"True"},
      {"false", TValue(false), tkEnumeration, u"False"},
      {"enum name", TValue::FromOrdinal(&ColourInfo, 1), tkEnumeration, u"Green"},
      {"enum beyond names", TValue::FromOrdinal(&ColourInfo, 9), tkEnumeration, u"9"},
      {"date", TValue::FromDate(EncodeDate(2024, 3, 1)), tkFloat, u"03/01/2024"},
      {"time", TValue::FromTime(0.75), tkFloat, u"18:00:00"},
      {"date-time", TValue::FromDateTime(EncodeDate(2024, 3, 1) + 0.5), tkFloat, u"03/01/2024 12:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(c.Value.GetKind(), c.Kind);
    EXPECT_EQ(c.Value.ToString(), c.Text);
    EXPECT_FALSE(c.Value.IsEmpty());
  }
}

TEST(ValueTest, BooleanKindsShareTheBooleanRoot) {
  for (const TTypeInfo* t : {TypeInfoBoolean(), TypeInfoByteBool(), TypeInfoWordBool(), TypeInfoLongBool(),
                             static_cast<const TTypeInfo*>(&FlagInfo)}) {
    SCOPED_TRACE(t->Name);
    EXPECT_TRUE(IsBooleanType(t));
    TValue v = TValue::FromOrdinal(t, 1);
    EXPECT_TRUE(v.AsBoolean());
    EXPECT_EQ(v.AsOrdinal(), 1);
  }
  EXPECT_FALSE(IsBooleanType(&ColourInfo));
  EXPECT_FALSE(IsBooleanType(TypeInfoInteger()));
  EXPECT_THROW(TValue::FromOrdinal(&ColourInfo, 0).AsBoolean(), EInvalidCast);
  EXPECT_THROW(TValue(1).AsBoolean(), EInvalidCast);
}

TEST(ValueTest, DateTypesAreKnownThroughTheirDeclaration) {
  TValue d = TValue::FromDate(45000);
  EXPECT_TRUE(d.IsType(TypeInfoDate()));
  // IsType accepts the type itself and those it is declared from, but not a sibling such as
  // TypeInfoTime.
  EXPECT_TRUE(d.IsType(TypeInfoDateTime()));  // declared from TDateTime
  EXPECT_FALSE(d.IsType(TypeInfoTime()));
  EXPECT_EQ(TypeInfoDate()->RootType(), TypeInfoDateTime());
  TValue b = TValue::FromFloat(&BirthdayInfo, 45000);
  EXPECT_TRUE(b.IsType(TypeInfoDate()));
  EXPECT_EQ(b.ToString(), DateToStr(45000));
  EXPECT_FALSE(TValue(1.5).IsType(TypeInfoDateTime()));
  EXPECT_DOUBLE_EQ(d.AsExtended(), 45000);
}

TEST(ValueTest, NumericReaders) {
  EXPECT_EQ(TValue(int64_t(-5)).AsInt64(), -5);
  EXPECT_EQ(TValue(int64_t(5)).AsInteger(), 5);
  // 1 shifted left by 33 is 8589934592, beyond the 32-bit maximum of 2147483647, so the reader
  // raises instead of cutting off the high bits.
  EXPECT_THROW(TValue(int64_t(1) << 33).AsInteger(), EInvalidCast);
  EXPECT_DOUBLE_EQ(TValue(7).AsExtended(), 7.0);
  EXPECT_DOUBLE_EQ(TValue(1.25f).AsExtended(), 1.25);
  EXPECT_EQ(TValue::FromOrdinal(&ColourInfo, 2).AsOrdinal(), 2);
  EXPECT_THROW(TValue(2.5).AsInt64(), EInvalidCast);
  EXPECT_THROW(TValue(u"12").AsExtended(), EInvalidCast);
  EXPECT_THROW(TValue(true).AsExtended(), EInvalidCast);
}

TEST(ValueTest, ObjectValues) {
  TStringList list;
  TValue v(&list);
  EXPECT_EQ(v.GetKind(), tkClass);
  EXPECT_EQ(v.AsObject(), &list);
  EXPECT_FALSE(v.IsEmpty());
  EXPECT_EQ(v.ToString(), u"(TStringList)");
  // A null object is empty but still typed: its kind stays tkClass, so IsEmpty does not imply
  // tkUnknown.
  TValue none(nullptr);
  EXPECT_EQ(none.GetKind(), tkClass);
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_EQ(none.AsObject(), nullptr);
  EXPECT_THROW(TValue(1).AsObject(), EInvalidCast);
}

TEST(ValueTest, StringReaders) {
  EXPECT_EQ(TValue(u"hello").AsString(), u"hello");
  EXPECT_EQ(TValue::FromChar(u'z').AsString(), u"z");
  EXPECT_EQ(TValue::FromChar(u'z').AsOrdinal(), u'z');
  EXPECT_THROW(TValue(3).AsString(), EInvalidCast);
}

TEST(ValueTest, FactoriesRefuseTypesOfTheWrongKind) {
  // The type is checked before the number is stored, and a null type is refused in the same way as
  // one of the wrong kind.
  EXPECT_THROW(TValue::FromFloat(TypeInfoInteger(), 1), EInvalidCast);
  EXPECT_THROW(TValue::FromFloat(nullptr, 1), EInvalidCast);
  EXPECT_THROW(TValue::FromOrdinal(TypeInfoDouble(), 1), EInvalidCast);
  EXPECT_THROW(TValue::FromOrdinal(nullptr, 1), EInvalidCast);
}

}  // namespace
