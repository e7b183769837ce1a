/*
 * Implements the fields, datasets and data sources through which records are read. A dataset owns
 * its fields and one cursor state (active, current record, Bof, Eof, record number); descendants
 * supply the Internal methods that move the real cursor, and the public methods wrap them with
 * state changes and events. Fields hold no data: they ask their dataset for the current record's
 * value by field number, so they read as null while it is closed or has no record. After a move
 * the dataset notifies its data sources, which refresh active detail datasets and then call their
 * own handler. Fields can be added only while the dataset is closed.
 */
#include "db/DB.h"

#include <algorithm>

#include "rtl/Lists.h"

namespace zk {

namespace {

// Indexed by the numeric value of TFieldType, so the order must follow the enumeration exactly; a
// new type needs its name at the matching place.
const char* const FieldTypeNames[] = {
    "ftUnknown",   "ftString",     "ftSmallint",    "ftInteger",      "ftWord",         "ftBoolean",
    "ftFloat",     "ftCurrency",   "ftBCD",         "ftDate",         "ftTime",         "ftDateTime",
    "ftBytes",     "ftVarBytes",   "ftAutoInc",     "ftBlob",         "ftMemo",         "ftGraphic",
    "ftFmtMemo",   "ftParadoxOle", "ftDBaseOle",    "ftTypedBinary",  "ftCursor",       "ftFixedChar",
    "ftWideString", "ftLargeint",  "ftADT",         "ftArray",        "ftReference",    "ftDataSet",
    "ftOraBlob",   "ftOraClob",    "ftVariant",     "ftInterface",    "ftIDispatch",    "ftGuid",
    "ftTimeStamp", "ftFMTBcd",     "ftFixedWideChar", "ftWideMemo",   "ftOraTimeStamp", "ftOraInterval",
    "ftLongWord",  "ftShortint",   "ftByte",        "ftExtended",     "ftConnection",   "ftParams",
    "ftStream",    "ftTimeStampOffset", "ftObject", "ftSingle",
};

// The types whose values GetAsString writes with FloatToStr.
bool IsFloatType(TFieldType T) {
  switch (T) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
      return true;
    default:
      return false;
  }
}

// The types whose values GetAsString writes through FieldDateText.
bool IsDateType(TFieldType T) {
  switch (T) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
      return true;
    default:
      return false;
  }
}

// Counts nested notifications of a data source so that a master-detail loop
// cannot recurse without end.
struct TDepthGuard {
  int& Depth;
  explicit TDepthGuard(int& D) : Depth(D) { ++Depth; }
  // Runs on an exception as well, so a failing handler does not leave the source muted.
  ~TDepthGuard() { --Depth; }
};

}  // namespace

UnicodeString FieldTypeName(TFieldType T) {
  // The cast to an unsigned type turns a negative value into a huge one, so a single test covers
  // both ends of the table.
  size_t i = static_cast<size_t>(T);
  if (i >= sizeof(FieldTypeNames) / sizeof(FieldTypeNames[0])) return u"ftUnknown";
  return UTF8ToString(FieldTypeNames[i]);
}

// Date and time types show just their own part; the other types, timestamps included, show both.
UnicodeString FieldDateText(TFieldType Type, TDateTime V) {
  if (Type == ftDate) return DateToStr(V);
  if (Type == ftTime) return TimeToStr(V);
  return DateTimeToStr(V);
}

// ---- TFieldOptions ------------------------------------------------------------

void TFieldOptions::Assign(TPersistent* Source) {
  if (auto* o = ObjectAs<TFieldOptions>(Source)) {
    FAutoCreateMode = o->FAutoCreateMode;
    FPositionMode = o->FPositionMode;
    FUpdatePersistent = o->FUpdatePersistent;
    return;
  }
  TPersistent::Assign(Source);
}

// ---- TField -------------------------------------------------------------------

TField::TField(TDataSet* ADataSet, const UnicodeString& AFieldName, TFieldType ADataType, int ASize)
    : TComponent(nullptr), FDataSet(ADataSet), FFieldName(AFieldName), FDataType(ADataType), FSize(ASize) {}

TField::~TField() = default;

// Puts the names of the parents in front, separated by dots: City inside Address gives
// "Address.City". The guard stops after 64 levels, the same depth that RenumberFields allows.
UnicodeString TField::GetFullName() const {
  UnicodeString name = FFieldName;
  int guard = 0;
  for (const TField* p = FParentField; p && guard < 64; p = p->FParentField, ++guard)
    name = p->FFieldName + u"." + name;
  return name;
}

bool TField::IsNull() const {
  // FFieldNo is -1 for a field that has no column of its own, so the dataset is asked only for
  // numbered fields on a current record.
  if (!FDataSet || !FDataSet->FActive || !FDataSet->FHasRecord || FFieldNo < 0) return true;
  return FDataSet->GetFieldIsNull(*this);
}

Variant TField::GetValue() const {
  if (!FDataSet || !FDataSet->FActive || !FDataSet->FHasRecord || FFieldNo < 0) return Variant::Null();
  return FDataSet->GetFieldData(*this);
}

// Text fields first try the dataset's direct text and avoid a Variant; everything else goes
// through GetValue and is formatted by type. Null and empty values give an empty string, so only
// IsNull tells them from a real empty text.
UnicodeString TField::GetAsString() const {
  switch (FDataType) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
      // Only a plain field reads its value as the dataset holds it (a
      // descendant may read its value in a way of its own).
      if (FDataSet && FDataSet->FActive && FDataSet->FHasRecord && FFieldNo >= 0 && ClassType() == StaticClass()) {
        UnicodeString text;
        if (FDataSet->GetFieldText(*this, text)) return text;
      }
      break;
    default:
      break;
  }
  Variant v = GetValue();
  if (v.IsNull() || v.IsEmpty()) return UnicodeString();
  if (FDataType == ftBoolean) return v.AsBoolean() ? u"True" : u"False";
  if (IsDateType(FDataType)) return FieldDateText(FDataType, v.AsDateTime());
  // A value that arrives as text is left as it is instead of being converted to a number and back.
  if (IsFloatType(FDataType) && !VarIsStr(v)) return FloatToStr(v.AsDouble());
  return VarToStr(v);
}

// Like GetAsString but into a string of the caller, which can be reused from record to record to
// save allocations.
void TField::GetAsStringTo(UnicodeString& Text) const {
  switch (FDataType) {
    case ftString:
    case ftWideString:
    case ftFixedChar:
    case ftFixedWideChar:
      // As GetAsString: only a plain field reads the dataset's text directly.
      if (FDataSet && FDataSet->FActive && FDataSet->FHasRecord && FFieldNo >= 0 && ClassType() == StaticClass() &&
          FDataSet->GetFieldText(*this, Text))
        return;
      break;
    default:
      break;
  }
  const UnicodeString value = GetAsString();
  Text = value;  // copied into Text's block, which the caller keeps
}

// Null reads as 0, so callers that must tell the two apart need IsNull.
int32_t TField::GetAsInteger() const {
  Variant v = GetValue();
  if (v.IsNull() || v.IsEmpty()) return 0;
  // True is mapped to 1 explicitly, because a Variant's True converts to -1 by the usual Variant
  // rules. GetAsLargeInt does the same.
  if (FDataType == ftBoolean) return v.AsBoolean() ? 1 : 0;
  return v.AsInteger();
}

int64_t TField::GetAsLargeInt() const {
  Variant v = GetValue();
  if (v.IsNull() || v.IsEmpty()) return 0;
  if (FDataType == ftBoolean) return v.AsBoolean() ? 1 : 0;
  return v.AsInt64();
}

double TField::GetAsFloat() const {
  Variant v = GetValue();
  if (v.IsNull() || v.IsEmpty()) return 0.0;
  return v.AsDouble();
}

bool TField::GetAsBoolean() const {
  Variant v = GetValue();
  if (v.IsNull() || v.IsEmpty()) return false;
  return v.AsBoolean();
}

TDateTime TField::GetAsDateTime() const {
  Variant v = GetValue();
  // Null gives 0.0, which is also a valid date value; IsNull tells them apart.
  if (v.IsNull() || v.IsEmpty()) return 0.0;
  return v.AsDateTime();
}

// Binary fields return the dataset's raw bytes, the other types the UTF-8 form of their text. The
// type test also matters for TBinaryField, whose GetAsString calls this method: going back to the
// text there would recurse without end.
TBytes TField::GetAsBytes() const {
  if (IsNull()) return {};
  if (IsBlob() || FDataType == ftBytes || FDataType == ftVarBytes) return FDataSet->GetBlobData(*this);
  std::string u = UTF8Encode(GetAsString());
  return TBytes(u.begin(), u.end());
}

// Reads the bytes as UTF-8 text, the reverse of the encoding that GetAsBytes uses for text fields.
UnicodeString TBinaryField::GetAsString() const {
  TBytes b = GetAsBytes();
  return UTF8ToString(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

UnicodeString TBlobField::GetAsString() const {
  TBytes b = GetAsBytes();
  return UTF8ToString(std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

void TBlobField::SaveToStream(TStream& Stream) const {
  TBytes b = GetAsBytes();
  // A null or empty field writes nothing to the stream.
  if (!b.empty()) Stream.WriteBuffer(b.data(), static_cast<int64_t>(b.size()));
}

// ---- object fields ------------------------------------------------------------

TField* TObjectField::GetFields(int Index) const {
  if (Index < 0 || Index >= GetFieldCount()) RaiseListIndexError(Index);
  return FFields[static_cast<size_t>(Index)].get();
}

// Takes ownership of the child and links it to this field. Both must belong to the same dataset,
// which must be closed. The child gets no field number here; TDataSet::RenumberFields hands it out
// when it walks the tree.
TField* TObjectField::AddField(std::unique_ptr<TField> Child) {
  if (!Child) throw EArgumentException(u"A field is required");
  if (Child->GetDataSet() != GetDataSet()) throw EDatabaseError(u"Field '" + Child->GetFieldName() + u"' belongs to another dataset");
  if (GetDataSet() && GetDataSet()->GetActive()) throw EDatabaseError(u"Cannot perform this operation on an open dataset");
  Child->FParentField = this;
  FFields.push_back(std::move(Child));
  return FFields.back().get();
}

// An object field is null when all of its children are, which includes having no children.
bool TObjectField::IsNull() const {
  for (const auto& f : FFields)
    if (!f->IsNull()) return false;
  return true;
}

Variant TObjectField::GetValue() const {
  if (IsNull()) return Variant::Null();
  return Variant(GetAsString());
}

// Joins the children's texts in order, for example "(Paris, 75001)". A null child leaves an empty
// place, as in "(Paris, )".
UnicodeString TObjectField::GetAsString() const {
  UnicodeString s = u"(";
  for (size_t i = 0; i < FFields.size(); ++i) {
    if (i) s += u", ";
    s += FFields[i]->GetAsString();
  }
  return s + u")";
}

TDataSetField::TDataSetField(TDataSet* ADataSet, const UnicodeString& AFieldName)
    : TObjectField(ADataSet, AFieldName, ftDataSet) {}

TDataSetField::~TDataSetField() = default;

// Takes ownership; a nested dataset owned before is destroyed. FNested is the pointer in use,
// whether the dataset is owned or not.
void TDataSetField::SetNestedDataSet(std::unique_ptr<TDataSet> Value) {
  FOwned = std::move(Value);
  FNested = FOwned.get();
}

// Only refers to Value, which must outlive its use here, and gives up a nested dataset owned
// before.
void TDataSetField::SetNestedDataSetRef(TDataSet* Value) {
  FOwned.reset();
  FNested = Value;
}

// Depends on the nested dataset being set, not on the children being null as in TObjectField.
Variant TDataSetField::GetValue() const {
  if (!FNested) return Variant::Null();
  return Variant(GetAsString());
}

// ---- TDataSet -----------------------------------------------------------------

TDataSet::TDataSet(TComponent* AOwner) : TComponent(AOwner) {}

TDataSet::~TDataSet() {
  // Descendants close their cursor in their own destructor (CloseForDestroy);
  // here only the state is reset. Free notification tells the data sources.
  FClosingForDestroy = true;
  FActive = false;
}

// Descendants must call this from their own destructor: in the destructor of TDataSet the virtual
// InternalClose would no longer reach their override. The flag is set first, so Fire raises no
// events on a dataset that is going away.
void TDataSet::CloseForDestroy() noexcept {
  FClosingForDestroy = true;
  if (!FActive) return;
  try {
    InternalClose();
  } catch (...) {
    // Nothing useful can be done with a failure while the dataset goes away.
  }
  FActive = false;
  FHasRecord = false;
}

void TDataSet::Fire(const TDataSetNotifyEvent& E) {
  if (E && !FClosingForDestroy) E(this);
}

void TDataSet::CheckInactive() const {
  if (FActive) throw EDatabaseError(u"Cannot perform this operation on an open dataset");
}

void TDataSet::CheckActive() const {
  if (!FActive) throw EDatabaseError(u"Cannot perform this operation on a closed dataset");
}

// Opens or closes the dataset; setting the present state again does nothing. The state is updated
// before AfterOpen and AfterClose, so the handlers and the data sources see the new state.
void TDataSet::SetActive(bool Value) {
  if (Value == FActive) return;
  if (Value) {
    Fire(BeforeOpen);
    bool has = false;
    try {
      has = InternalOpen();
    } catch (...) {
      try {
        // A failed open may have acquired part of its resources, so they are released here. An
        // error from this clean-up is swallowed so that the caller gets the original exception.
        InternalClose();
      } catch (...) {
      }
      FActive = false;
      FHasRecord = false;
      throw;
    }
    FActive = true;
    FHasRecord = has;
    FBof = true;
    FEof = !has;
    FRecNo = has ? 1 : 0;
    Fire(AfterOpen);
    DataEvent();
  } else {
    Fire(BeforeClose);
    // The state is cleared before the cursor is closed, so fields already read as null during
    // InternalClose, and the dataset counts as closed even if that call throws.
    FActive = false;
    FHasRecord = false;
    FBof = FEof = true;
    FRecNo = 0;
    InternalClose();
    Fire(AfterClose);
    DataEvent();
  }
}

template <class TMove>
void TDataSet::DoScroll(TMove&& Move) {
  Fire(BeforeScroll);
  Move();
  Fire(AfterScroll);
  DataEvent();
}

void TDataSet::First() {
  CheckActive();
  DoScroll([this] {
    bool has = InternalFirst();
    FHasRecord = has;
    FBof = true;
    FEof = !has;
    FRecNo = has ? 1 : 0;
  });
}

void TDataSet::Last() {
  CheckActive();
  DoScroll([this] {
    bool has = InternalLast();
    FHasRecord = has;
    FEof = true;
    FBof = !has;
    int64_t n = InternalRecordCount();
    // A record count that is not positive cannot serve as a position, so the number falls back to
    // 1 when there is a record.
    FRecNo = has ? (n > 0 ? n : 1) : 0;
  });
}

void TDataSet::Next() {
  CheckActive();
  // At the end or without a record there is no move and no event.
  if (!FHasRecord || FEof) {
    FEof = true;
    return;
  }
  DoScroll([this] {
    if (InternalNext()) {
      ++FRecNo;
      FBof = false;
    } else {
      // A failed step only sets Eof; FHasRecord and the record number stay, so the last record
      // remains current. A loop therefore has to test Eof and not the record.
      FEof = true;
    }
  });
}

void TDataSet::Prior() {
  CheckActive();
  if (!FHasRecord || FBof) {
    FBof = true;
    return;
  }
  DoScroll([this] {
    if (InternalPrior()) {
      --FRecNo;
      FEof = false;
    } else {
      // As in Next, the first record stays current and only Bof is set.
      FBof = true;
    }
  });
}

// Moves by up to Distance records and returns the signed number moved. From record 3 of 5,
// MoveBy(10) returns 2, leaves the record number at 5 and sets Eof. The whole distance counts as
// one scroll, so the events fire once and not per record.
int64_t TDataSet::MoveBy(int64_t Distance) {
  CheckActive();
  if (Distance == 0 || !FHasRecord) return 0;
  int64_t moved = 0;
  DoScroll([&] {
    if (Distance > 0) {
      while (moved < Distance) {
        if (!InternalNext()) {
          FEof = true;
          break;
        }
        ++moved;
        ++FRecNo;
      }
      // Bof is cleared only when a record was really passed; with no step the old position still
      // holds.
      if (moved > 0) FBof = false;
    } else {
      while (moved > Distance) {
        if (!InternalPrior()) {
          FBof = true;
          break;
        }
        --moved;
        --FRecNo;
      }
      if (moved < 0) FEof = false;
    }
  });
  return moved;
}

// The default for forward-only datasets. A descendant that can go back must override it, or Prior
// and negative MoveBy distances fail.
bool TDataSet::InternalPrior() {
  throw EDatabaseError(u"Operation not allowed on a unidirectional dataset");
}

int64_t TDataSet::GetRecordCount() const {
  if (!FActive) return 0;
  return InternalRecordCount();
}

// Resets the position to the first record after the cursor was repositioned by other means. It
// fires no events; notifying is up to the caller.
void TDataSet::Resync(bool HasRecord) {
  FHasRecord = HasRecord;
  FBof = true;
  FEof = !HasRecord;
  FRecNo = HasRecord ? 1 : 0;
}

TField* TDataSet::GetFields(int Index) const {
  if (Index < 0 || Index >= GetFieldCount()) RaiseListIndexError(Index);
  return FFields[static_cast<size_t>(Index)].get();
}

// Finds a field by name, ignoring case. The dataset's own fields come first, so one named "A.B"
// wins over a child B of A. The second search covers FDataFields, which holds no object fields, so
// a nested object field is not found by its full name.
TField* TDataSet::FindField(const UnicodeString& FieldName) const {
  if (FieldName.empty()) return nullptr;
  for (const auto& f : FFields)
    if (AnsiSameText(f->GetFieldName(), FieldName)) return f.get();
  // Children of object fields by their full name.
  for (TField* f : FDataFields)
    if (f->GetParentField() && AnsiSameText(f->GetFullName(), FieldName)) return f;
  return nullptr;
}

TField* TDataSet::FieldByName(const UnicodeString& FieldName) const {
  TField* f = FindField(FieldName);
  if (!f) throw EDatabaseError(u"Field '" + FieldName + u"' not found");
  return f;
}

// The stream works on a copy of the field's bytes, so it stays valid after the dataset moves on.
// Only reading is supported.
std::unique_ptr<TStream> TDataSet::CreateBlobStream(TField* Field, TBlobStreamMode Mode) {
  if (!Field || Field->GetDataSet() != this) throw EDatabaseError(u"Field does not belong to this dataset");
  if (Mode != bmRead) throw EDatabaseError(u"Cannot modify a read-only dataset");
  TBytes b = Field->GetAsBytes();
  return std::make_unique<TBytesStream>(b);
}

// The default for datasets without a binary form of their own: the value's text as UTF-8. Null
// gives no bytes.
TBytes TDataSet::GetBlobData(const TField& Field) const {
  Variant v = GetFieldData(Field);
  if (v.IsNull() || v.IsEmpty()) return {};
  std::string u = UTF8Encode(VarToStr(v));
  return TBytes(u.begin(), u.end());
}

// Picks the field class by type. The field refers to this dataset but is not part of it until
// AddField takes it over.
std::unique_ptr<TField> TDataSet::CreateField(const UnicodeString& Name, TFieldType Type, int Size) {
  switch (Type) {
    case ftBytes:
    case ftVarBytes:
      return std::make_unique<TBinaryField>(this, Name, Type, Size);
    case ftMemo:
      return std::make_unique<TMemoField>(this, Name, Type, Size);
    case ftWideMemo:
      return std::make_unique<TWideMemoField>(this, Name, Type, Size);
    case ftGraphic:
      return std::make_unique<TGraphicField>(this, Name, Type, Size);
    case ftBlob:
    case ftFmtMemo:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
      return std::make_unique<TBlobField>(this, Name, Type, Size);
    case ftADT:
      return std::make_unique<TADTField>(this, Name, Type, Size);
    case ftArray:
      return std::make_unique<TArrayField>(this, Name, Type, Size);
    case ftDataSet:
      return std::make_unique<TDataSetField>(this, Name);
    default:
      return std::make_unique<TField>(this, Name, Type, Size);
  }
}

// Takes ownership of the field and renumbers all fields, since the new one may bring a tree of
// children.
TField* TDataSet::AddField(std::unique_ptr<TField> Field) {
  CheckInactive();
  if (!Field) throw EArgumentException(u"A field is required");
  if (Field->GetDataSet() != this) throw EDatabaseError(u"Field '" + Field->GetFieldName() + u"' belongs to another dataset");
  FFields.push_back(std::move(Field));
  RenumberFields();
  return FFields.back().get();
}

void TDataSet::ClearFields() {
  CheckInactive();
  ++FFieldsChange;
  // FDataFields holds plain pointers into FFields and is emptied first. The counter raised above
  // marks the change for code that compares it.
  FDataFields.clear();
  FFields.clear();
}

// Numbers the fields that carry data, depth first, and lists them in FDataFields at the same
// index. Object fields get -1 and their children are numbered in their place: ID, Address (City,
// Zip), Name become 0, -1 (1, 2), 3.
void TDataSet::RenumberFields() {
  ++FFieldsChange;
  FDataFields.clear();
  std::function<void(TField*, int)> walk = [&](TField* f, int depth) {
    // Limits the recursion, so an overly deep tree ends in an error and not in a stack overflow.
    if (depth > 64) throw EDatabaseError(u"Object fields are nested too deeply");
    if (auto* o = ObjectAs<TObjectField>(f)) {
      o->SetFieldNo(-1);
      for (int i = 0; i < o->GetFieldCount(); ++i) walk(o->GetFields(i), depth + 1);
      return;
    }
    f->SetFieldNo(static_cast<int>(FDataFields.size()));
    FDataFields.push_back(f);
  };
  for (auto& f : FFields) walk(f.get(), 0);
}

void TDataSet::DataEvent() {
  if (FDataSources.empty()) return;
  // Handlers may link or unlink data sources while this runs, so the loop goes over a copy and
  // checks that a source is still linked before using its pointer.
  std::vector<TDataSource*> sources = FDataSources;
  for (TDataSource* s : sources)
    if (std::find(FDataSources.begin(), FDataSources.end(), s) != FDataSources.end()) s->DataChanged();
}

// Links this dataset as a detail of Value, or unlinks it when Value is null. The link is
// registered on both sides, and an active dataset adapts to the new master at once.
void TDataSet::SetMasterLink(TDataSource* Value) {
  if (Value == FMasterLink) return;
  if (FMasterLink) {
    FMasterLink->RemoveDetail(this);
    // The old master link may also be a source that shows this dataset. The free notification
    // serves both links, so it is dropped only when the other one is gone.
    bool stillLinked = std::find(FDataSources.begin(), FDataSources.end(), FMasterLink) != FDataSources.end();
    if (!stillLinked) RemoveFreeNotification(FMasterLink);
  }
  FMasterLink = Value;
  if (Value) {
    Value->AddDetail(this);
    FreeNotification(Value);
  }
  if (FActive) MasterChanged();
}

// Clears the pointers to a component that is being destroyed, in both roles it may have here:
// master link and data source.
void TDataSet::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMasterLink) FMasterLink = nullptr;
  FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), AComponent), FDataSources.end());
}

// ---- TDataSource --------------------------------------------------------------

TDataSource::~TDataSource() {
  // Free notification clears the links of the dataset and the details.
}

void TDataSource::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  if (FDataSet) {
    auto& v = FDataSet->FDataSources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The mirror of the check in SetMasterLink: if the old dataset is also a detail of this
    // source, its free notification is still needed.
    bool isDetail = std::find(FDetails.begin(), FDetails.end(), FDataSet) != FDetails.end();
    if (!isDetail) RemoveFreeNotification(FDataSet);
  }
  FDataSet = Value;
  if (Value) {
    Value->FDataSources.push_back(this);
    FreeNotification(Value);
  }
  // Runs for a null dataset too, so details and handlers learn that the data is gone.
  DataChanged();
}

void TDataSource::AddDetail(TDataSet* D) {
  // A dataset is listed once, so it is refreshed once per change.
  if (std::find(FDetails.begin(), FDetails.end(), D) == FDetails.end()) FDetails.push_back(D);
}

void TDataSource::RemoveDetail(TDataSet* D) {
  FDetails.erase(std::remove(FDetails.begin(), FDetails.end(), D), FDetails.end());
}

void TDataSource::DataChanged() {
  // A call that comes back to this source during its own notification ends here. If a detail's
  // refresh leads through further sources to this one again, the circle stops at the second entry.
  if (!FEnabled || FNotifyDepth > 0) return;
  TDepthGuard guard(FNotifyDepth);
  // Refreshing a detail can change the list, so a copy is walked and each entry is checked against
  // the live list first.
  std::vector<TDataSet*> details = FDetails;
  for (TDataSet* d : details)
    if (std::find(FDetails.begin(), FDetails.end(), d) != FDetails.end() && d->GetActive()) d->MasterChanged();
  // Called after the details, so the handler sees them already matching the new master record.
  if (OnDataChange) OnDataChange(this);
}

// Drops the pointers to a destroyed dataset, whether it was the source's own or one of the
// details.
void TDataSource::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FDataSet) FDataSet = nullptr;
  FDetails.erase(std::remove(FDetails.begin(), FDetails.end(), AComponent), FDetails.end());
}

}  // namespace zk
