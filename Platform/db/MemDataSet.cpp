/*
 * Keeps records in memory and serves them through a cursor, showing either all of them or, while a
 * master link with field names applies, just those whose key values match the master's current
 * record. FCursor counts visible records, and CurrentCell turns it into a stored record through
 * FVisible. Opening, new key names and moves of the master rebuild FVisible in ApplyMasterFilter
 * and put the cursor back on the first match. Fields must be defined before records are appended,
 * because a record gets its number of cells from the field list at that moment.
 */
#include "db/MemDataSet.h"

#include "rtl/PropertyStream.h"

namespace zk {

ZK_PUBLISHED_PROPERTIES(TMemDataSet, P) {
  // A reference to another component: readable through the property list,
  // never stored as a nested object.
  P.Object(u"MasterSource", [](TMemDataSet& D) -> TPersistent* { return D.GetMasterSource(); })
      .Stored([](TMemDataSet&) { return false; });
}

namespace {

// Blank parts are dropped, so "Id; ;Year;" gives Id and Year, and a trailing ';' does not upset
// the count check in ApplyMasterFilter.
std::vector<UnicodeString> SplitFieldNames(const UnicodeString& S) {
  std::vector<UnicodeString> out;
  UnicodeString cur;
  for (Char c : S) {
    if (c == u';') {
      cur = Trim(cur);
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  cur = Trim(cur);
  if (!cur.empty()) out.push_back(cur);
  return out;
}

// Null matches nothing, not even another null, as with = in SQL. Values that cannot be compared
// count as different, so one odd record does not abort the filter.
bool ValuesMatch(const Variant& A, const Variant& B) {
  if (A.IsNull() || B.IsNull() || A.IsEmpty() || B.IsEmpty()) return false;
  try {
    return VarCompareValue(A, B) == vrEqual;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

TMemDataSet::TMemDataSet(TComponent* AOwner) : TDataSet(AOwner) {}

// Must run here: once the base destructor is reached, this class's InternalClose can no longer be
// called.
TMemDataSet::~TMemDataSet() { CloseForDestroy(); }

TField* TMemDataSet::AddFieldDef(const UnicodeString& Name, TFieldType Type, int Size) {
  CheckInactive();
  if (!FRecords.empty()) throw EDatabaseError(u"Fields cannot be added once records exist");
  return AddField(CreateField(Name, Type, Size));
}

TObjectField* TMemDataSet::AddObjectFieldDef(const UnicodeString& Name, TFieldType Type) {
  if (Type != ftADT && Type != ftArray) throw EDatabaseError(u"An object field is ftADT or ftArray");
  return static_cast<TObjectField*>(AddFieldDef(Name, Type));
}

TField* TMemDataSet::AddChildFieldDef(TObjectField* Parent, const UnicodeString& Name, TFieldType Type, int Size) {
  CheckInactive();
  if (!Parent || Parent->GetDataSet() != this) throw EDatabaseError(u"The parent field does not belong to this dataset");
  if (!FRecords.empty()) throw EDatabaseError(u"Fields cannot be added once records exist");
  TField* f = Parent->AddField(CreateField(Name, Type, Size));
  // The child went straight into its parent, so the dataset still has to give it a record
  // position.
  RenumberFields();
  return f;
}

TMemDataSet* TMemDataSet::AddDataSetFieldDef(const UnicodeString& Name) {
  auto* f = static_cast<TDataSetField*>(AddFieldDef(Name, ftDataSet));
  auto nested = std::make_unique<TMemDataSet>();
  TMemDataSet* raw = nested.get();
  f->SetNestedDataSet(std::move(nested));
  return raw;
}

void TMemDataSet::AppendRecord(const std::vector<Variant>& Values) {
  const auto& fields = GetDataFields();
  if (Values.size() > fields.size())
    throw EDatabaseError(u"Too many values for a record: " + IntToStr(static_cast<int64_t>(Values.size())) +
                         u" given, " + IntToStr(static_cast<int64_t>(fields.size())) + u" fields");
  std::vector<TCell> rec(fields.size());
  for (size_t i = 0; i < fields.size(); ++i) rec[i].Value = i < Values.size() ? Values[i] : Variant::Null();
  FRecords.push_back(std::move(rec));
  // The new record may match the current master. Without a filter VisibleCount reads FRecords
  // directly and needs no update.
  if (GetActive() && FFiltered) ApplyMasterFilter();
}

void TMemDataSet::SetBlob(int64_t RecordIndex, const UnicodeString& FieldName, const TBytes& Bytes) {
  if (RecordIndex < 0 || RecordIndex >= GetStoredRecordCount())
    throw EDatabaseError(u"Record index out of range: " + IntToStr(RecordIndex));
  TField* f = FieldByName(FieldName);
  if (f->GetFieldNo() < 0) throw EDatabaseError(u"Field '" + FieldName + u"' holds no value of its own");
  TCell& c = FRecords[static_cast<size_t>(RecordIndex)][static_cast<size_t>(f->GetFieldNo())];
  c.Blob = std::make_shared<const TBytes>(Bytes);
  // The byte count serves as a non-null marker; even empty Bytes give 0, which is not null.
  c.Value = Variant(static_cast<int64_t>(Bytes.size()));
}

void TMemDataSet::ClearRecords() {
  FRecords.clear();
  FVisible.clear();
  if (GetActive()) {
    FCursor = -1;
    Resync(false);
  }
}

void TMemDataSet::SetMasterFields(const UnicodeString& Value) {
  FMasterFields = Value;
  if (GetActive()) MasterChanged();
}

void TMemDataSet::SetDetailFields(const UnicodeString& Value) {
  FDetailFields = Value;
  if (GetActive()) MasterChanged();
}

void TMemDataSet::ApplyMasterFilter() {
  FVisible.clear();
  TDataSource* src = GetMasterLink();
  std::vector<UnicodeString> masterNames = SplitFieldNames(FMasterFields);
  std::vector<UnicodeString> detailNames = SplitFieldNames(FDetailFields);
  // Set before the early returns below, so a closed or empty master, or name lists of different
  // lengths, show no records instead of all of them.
  FFiltered = src && !masterNames.empty();
  if (!FFiltered) return;
  TDataSet* master = src->GetDataSet();
  if (!master || !master->GetActive() || master->IsEmpty()) return;
  if (detailNames.size() != masterNames.size()) return;
  // keys[k] is compared with cell slots[k] of a record. With "Id;Year" on both sides and the
  // master at 7 and 2024, a record with 7 and 2023 stays hidden.
  std::vector<Variant> keys;
  std::vector<int> slots;
  for (size_t i = 0; i < masterNames.size(); ++i) {
    TField* mf = master->FindField(masterNames[i]);
    TField* df = FindField(detailNames[i]);
    if (!mf || !df || df->GetFieldNo() < 0) return;  // an unknown field matches nothing
    keys.push_back(mf->GetValue());
    slots.push_back(df->GetFieldNo());
  }
  for (size_t r = 0; r < FRecords.size(); ++r) {
    bool all = true;
    for (size_t k = 0; k < keys.size() && all; ++k)
      all = ValuesMatch(FRecords[r][static_cast<size_t>(slots[k])].Value, keys[k]);
    if (all) FVisible.push_back(r);
  }
}

int64_t TMemDataSet::VisibleCount() const {
  return FFiltered ? static_cast<int64_t>(FVisible.size()) : static_cast<int64_t>(FRecords.size());
}

bool TMemDataSet::InternalOpen() {
  // Counted before the raise, so failed attempts count too.
  ++FOpenCount;
  if (FOpenRaises) throw EDatabaseError(u"Cannot open dataset");
  // Unknown detail names raise at opening; ApplyMasterFilter, which also runs while the dataset is
  // open, merely shows nothing for them.
  for (const UnicodeString& n : SplitFieldNames(FDetailFields))
    if (!FindField(n)) throw EDatabaseError(u"Field '" + n + u"' not found");
  ApplyMasterFilter();
  FCursor = VisibleCount() > 0 ? 0 : -1;
  return FCursor == 0;
}

void TMemDataSet::InternalClose() {
  FCursor = -1;
  FVisible.clear();
  FFiltered = false;
}

bool TMemDataSet::InternalFirst() {
  FCursor = VisibleCount() > 0 ? 0 : -1;
  return FCursor == 0;
}

bool TMemDataSet::InternalLast() {
  ++FLastCount;
  if (FLastRaises) throw EDatabaseError(u"Last is not supported by this dataset");
  int64_t n = VisibleCount();
  FCursor = n > 0 ? n - 1 : -1;
  return n > 0;
}

bool TMemDataSet::InternalNext() {
  if (FNextRaises) throw EDatabaseError(u"Cannot fetch the next record");
  if (FCursor < 0 || FCursor + 1 >= VisibleCount()) return false;
  ++FCursor;
  return true;
}

bool TMemDataSet::InternalPrior() {
  if (FCursor <= 0) return false;
  --FCursor;
  return true;
}

int64_t TMemDataSet::InternalRecordCount() const {
  if (FReportedCount) return *FReportedCount;
  return VisibleCount();
}

const TMemDataSet::TCell* TMemDataSet::CurrentCell(const TField& Field) const {
  if (FCursor < 0 || FCursor >= VisibleCount()) return nullptr;
  // With FVisible holding 2 and 5, cursor 1 reads stored record 5.
  size_t rec = FFiltered ? FVisible[static_cast<size_t>(FCursor)] : static_cast<size_t>(FCursor);
  int no = Field.GetFieldNo();
  if (no < 0 || static_cast<size_t>(no) >= FRecords[rec].size()) return nullptr;
  return &FRecords[rec][static_cast<size_t>(no)];
}

Variant TMemDataSet::GetFieldData(const TField& Field) const {
  const TCell* c = CurrentCell(Field);
  return c ? c->Value : Variant::Null();
}

TBytes TMemDataSet::GetBlobData(const TField& Field) const {
  const TCell* c = CurrentCell(Field);
  if (!c || c->Value.IsNull() || c->Value.IsEmpty()) return {};
  // Bytes from SetBlob win; a value given to AppendRecord has no Blob and is returned as UTF-8
  // text.
  if (c->Blob) return *c->Blob;
  std::string u = UTF8Encode(VarToStr(c->Value));
  return TBytes(u.begin(), u.end());
}

void TMemDataSet::MasterChanged() {
  // While closed there is nothing to refresh, since InternalOpen builds the filter itself.
  if (!GetActive()) return;
  ApplyMasterFilter();
  FCursor = VisibleCount() > 0 ? 0 : -1;
  // Brings the base class's position in line with the moved cursor before DataEvent passes the
  // change on to datasets that follow this one.
  Resync(FCursor == 0);
  DataEvent();
}

}  // namespace zk
