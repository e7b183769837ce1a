// Small types shared across the report library, and the variant helpers that
// every part of it uses to test, print and convert values.
#pragma once

#include <cstdint>
#include <vector>

#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

using TZKReportStringArray = std::vector<UnicodeString>;
using TZKReportIntegerArray = std::vector<int32_t>;
using TZKReportVariantArray = std::vector<Variant>;

// Comparison operators of expressions.
enum TZKCompareOperation : uint8_t {
  zkcpEqual,
  zkcpNotEqual,
  zkcpLess,
  zkcpLessOrEqual,
  zkcpGreater,
  zkcpGreaterOrEqual,
};

// Currencies known to number spelling.
enum TZKCurrency : uint8_t { zkcDefault, zkcUSD, zkcEUR, zkcRUB, zkcBRL };

// Grammatical gender of the counted noun in number spelling.
enum TZKGrammaticalGender : uint8_t { zkggMale, zkggFemale, zkggNeuter };

// Gradient fill of shapes.
enum TZKGradientType : uint8_t { zkgtNone, zkgtVertical, zkgtHorizontal };

// True for an unassigned (empty) or null value: both mean "no value" throughout
// the library.
bool VarIsClearOrNull(const Variant& V) noexcept;

// The value as text (VarToStr): null and empty give the empty string.
UnicodeString VarToUStr(const Variant& V);
// Appends VarToUStr(V) to Out.
void AppendVarToUStr(UnicodeString& Out, const Variant& V);

// Turns V into a number in place and tells whether it could. V is left
// unchanged when the result is false.
//   - null or empty: the Integer 0;
//   - Boolean: the Integer 1 for true, 0 for false;
//   - integers and floating values (Single, Double, Currency): unchanged; with
//     IntegerOnly a value is accepted only when its fractional part is below
//     1E-8 in magnitude, and becomes the Int64 rounded half to even. NaN,
//     infinities and values outside the Int64 range are refused (false);
//   - text: empty or a lone "-" is refused. An optional "-" followed only by
//     decimal digits becomes an Integer (through ZKStrToIntW); digits beyond the
//     32-bit range become an Int64 when they fit it, else they are treated like
//     any other text. Any other text is refused with IntegerOnly; without it, the
//     first "." is replaced by the decimal separator of FormatSettings when that
//     is not ".", and the text becomes a Double through ZKStrToFloatW (refused
//     when that fails);
//   - anything else (dates included) is refused.
bool VarToNumber(Variant& V, bool IntegerOnly);

// Remove the element at the 0-based Index and close the gap. An Index past the
// end raises EListError "List index out of bounds (%d)".
void DeleteItemFromArray(TZKReportStringArray& A, uint32_t Index);
void DeleteItemFromArray(TZKReportIntegerArray& A, uint32_t Index);
void DeleteItemFromArray(TZKReportVariantArray& A, uint32_t Index);

}  // namespace zk
