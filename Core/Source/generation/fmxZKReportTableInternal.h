// Shared pieces of the report table module's storage (not part of its
// interface): variant values and colour entries in property streams.
#pragma once

#include "fmx/Types.h"
#include "rtl/PropertyStream.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

// Variant-valued settings (a cell's Value, a decoration's MinValue and
// MaxValue, a cross-tabulation level's bounds and step) are stored as one
// entry each under the setting's own name, written when the value is not
// Empty: Null as vaNull, Booleans as vaFalse/vaTrue, integers by the smallest
// integer tag, Single, Double (vaDouble), Currency and Date by their own tags,
// text as UTF-8. An unsigned 64-bit value beyond the signed range is written
// as a Double.
void WriteReportVariant(TWriter& Writer, const Variant& Value);
// Reads one such value: vaNil gives Empty, integer tags an Integer (Int64
// beyond the 32-bit range); any other tag raises EReadError
// "Invalid property value".
Variant ReadReportVariant(TReader& Reader);
// Defines the entry Name for Field (written when Field is not Empty).
void DefineReportVariant(TFiler& Filer, const UnicodeString& Name, Variant& Field);

// The colour-entry convention: an entry Name holding the colour (written when
// it differs from Default, read into the whole field) ...
void DefineReportColor(TFiler& Filer, const UnicodeString& Name, TAlphaColor& Field, TAlphaColor Default);
// ... and an entry (usually Name + "Opacity") holding its alpha byte as an
// opacity (written when the colour is not 0 and not opaque, read into the
// alpha byte only). The colour entry is always defined before its opacity entry.
void DefineReportOpacity(TFiler& Filer, const UnicodeString& Name, TAlphaColor& Field);
// Both entries of one colour, in that order.
void DefineReportColorEntries(TFiler& Filer, const UnicodeString& Name, TAlphaColor& Field, TAlphaColor Default);

}  // namespace zk
