/*
 * Turns run-time typed values into report field types, scalars and streams. A reader decodes the
 * handle into an index, UpdateValues calls the descendant's GetTValue and stores the result in
 * that field's slot of FValues, and the answer is derived from the slot. No read reuses an earlier
 * value, so the slots serve as storage for the reference that ValueOf returns, not as a cache.
 * Names come from FFieldNames and are bounded by its length, while value reads are bounded by
 * GetFieldCount, so a descendant has to keep the two in step.
 */
#include "data/fmxZKReportTValue.h"

#include "fmx/Bitmap.h"
#include "rtl/SysUtils.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

namespace {

// The bitmap's internal surface class is known only by its name.
bool IsBitmapSurface(const TObject* O) { return O->ClassName() == u"TInternalBitmapSurface"; }

bool IsBitmapObject(const TObject* O) { return O->Is<TBitmap>() || IsBitmapSurface(O); }

}  // namespace

TZKReportFieldType TValueToZKFieldType(const TValue& V) {
  switch (V.GetKind()) {
    case tkInteger:
    case tkInt64:
      return zkrftInteger;
    case tkEnumeration:
      return IsBooleanType(V.GetTypeInfo()) ? zkrftBoolean : zkrftInteger;
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
      return zkrftText;
    case tkFloat:
      // TDate, TTime and TDateTime values are of kind tkFloat as well, so they have to be picked
      // out by type before the plain float answer.
      if (V.IsType(TypeInfoDate())) return zkrftDate;
      if (V.IsType(TypeInfoTime())) return zkrftTime;
      if (V.IsType(TypeInfoDateTime())) return zkrftDateTime;
      return zkrftFloat;
    case tkClass: {
      TObject* o = V.AsObject();
      // A null object has no class to ask, so it must be answered before the class tests
      // dereference it.
      if (!o) return zkrftBlob;
      if (o->Is<TStrings>()) return zkrftUnicodeMemo;
      if (IsBitmapObject(o)) return zkrftGraphic;
      return zkrftUnknown;
    }
    default:
      return zkrftUnknown;
  }
}

TZKReportTValueQueryProcessor::TZKReportTValueQueryProcessor() : FFieldNames(std::make_unique<TStringList>()) {}

TZKReportTValueQueryProcessor::~TZKReportTValueQueryProcessor() = default;

// Handle 1 gives index 0. Null wraps round to -1 on a 64-bit target and to 4294967295 on a 32-bit
// one; both fail the range checks of the readers.
int64_t TZKReportTValueQueryProcessor::GetValueIndex(void* Field) noexcept {
  // Unsigned arithmetic: any pointer value maps to some index without overflow.
  return static_cast<int64_t>(reinterpret_cast<uintptr_t>(Field) - 1u);
}

void* TZKReportTValueQueryProcessor::GetField(const UnicodeString& FieldName) {
  int i = FFieldNames->IndexOf(FieldName);
  return i < 0 ? nullptr : reinterpret_cast<void*>(static_cast<uintptr_t>(i) + 1u);
}

void* TZKReportTValueQueryProcessor::GetField(int32_t Index) {
  // The index is widened with its sign before 1 is added, so -1 becomes the null handle.
  return reinterpret_cast<void*>(static_cast<uintptr_t>(static_cast<intptr_t>(Index) + 1));
}

bool TZKReportTValueQueryProcessor::UpdateValues(int64_t Index) {
  int32_t count = GetFieldCount();
  if (Index < 0 || Index >= count) return false;
  // Grows to the full field count at once, so reading the remaining fields needs no further
  // resize. A resize can move the slots and invalidate references that ValueOf returned earlier.
  if (FValues.size() < static_cast<size_t>(Index) + 1) FValues.resize(static_cast<size_t>(count));
  FValues[static_cast<size_t>(Index)] = GetTValue(static_cast<int32_t>(Index));
  return true;
}

void TZKReportTValueQueryProcessor::RaiseInvalidFieldIndex(int64_t Index) const {
  throw EScrivaneError(Format(u"Invalid field index: %d", {Index}));
}

// The reference stays good only until the same field is fetched again or FValues grows; use it
// before the next read.
const TValue& TZKReportTValueQueryProcessor::ValueOf(void* Field) {
  int64_t i = GetValueIndex(Field);
  if (!UpdateValues(i)) RaiseInvalidFieldIndex(i);
  return FValues[static_cast<size_t>(i)];
}

TZKReportFieldType TZKReportTValueQueryProcessor::GetFieldType(void* Field) {
  int64_t i = GetValueIndex(Field);
  if (!UpdateValues(i)) return zkrftUnknown;
  return TValueToZKFieldType(FValues[static_cast<size_t>(i)]);
}

UnicodeString TZKReportTValueQueryProcessor::GetFieldName(void* Field) {
  int64_t i = GetValueIndex(Field);
  if (i < 0 || i >= FFieldNames->GetCount()) RaiseInvalidFieldIndex(i);
  return FFieldNames->GetStrings(static_cast<int>(i));
}

UnicodeString TZKReportTValueQueryProcessor::GetAsString(void* Field) { return ValueOf(Field).ToString(); }

int64_t TZKReportTValueQueryProcessor::GetAsInteger(void* Field) {
  const TValue& v = ValueOf(Field);
  // Enumerations, Booleans included, are read through their ordinal, other kinds through AsInt64.
  return v.GetKind() == tkEnumeration ? v.AsOrdinal() : v.AsInt64();
}

double TZKReportTValueQueryProcessor::GetAsFloat(void* Field) { return ValueOf(Field).AsExtended(); }

TDateTime TZKReportTValueQueryProcessor::GetAsDateTime(void* Field) { return ValueOf(Field).AsExtended(); }

bool TZKReportTValueQueryProcessor::GetAsBoolean(void* Field) { return ValueOf(Field).AsBoolean(); }

bool TZKReportTValueQueryProcessor::IsFieldEmpty(void* Field) { return ValueOf(Field).IsEmpty(); }

std::unique_ptr<TStream> TZKReportTValueQueryProcessor::GetAsStream(void* Field) {
  const TValue& v = ValueOf(Field);
  if (v.GetKind() != tkClass) return nullptr;
  TObject* o = v.AsObject();
  if (!o) return nullptr;
  // String lists are handled outside the try block below, so a failure while writing text reaches
  // the caller instead of turning into null.
  if (auto* list = ObjectAs<TStrings>(o)) {
    auto ms = std::make_unique<TZKMemoryStream>();
    const uint8_t bom[2] = {0xFF, 0xFE};
    ms->WriteBuffer(bom, 2);
    UnicodeString text = list->GetText();
    for (Char c : text) {
      // Low byte first, to match the mark FF FE: "A" (0x0041) is written as 41 00.
      uint8_t b[2] = {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)};
      ms->WriteBuffer(b, 2);
    }
    // Writing leaves the position at the end; without the rewind a caller would read nothing.
    ms->SetPosition(0);
    return ms;
  }
  try {
    auto ms = std::make_unique<TZKMemoryStream>();
    if (auto* bmp = ObjectAs<TBitmap>(o)) {
      bmp->SaveToStream(*ms);
    } else if (IsBitmapSurface(o) && o->Is<TPersistent>()) {
      auto copy = std::make_unique<TBitmap>();
      copy->Assign(static_cast<TPersistent*>(o));
      copy->SaveToStream(*ms);
    } else {
      return nullptr;
    }
    ms->SetPosition(0);
    return ms;
  } catch (const Exception&) {
    return nullptr;  // an empty bitmap or a surface that cannot be copied
  }
}

}  // namespace zk
