/*
 * Turns named datasets into report data. A provider's CreateQueryProcessor obtains a dataset from
 * the OnCreateDataSet handler or from DoCreateDataSet and wraps it in a processor; the dataset is
 * opened later, by Execute, which also settles the record count and leaves the first record
 * current. Field reads then go through GetField for a handle and CheckField to verify it. The
 * provider also writes SQL for detail queries, typing the values by running the table's own query.
 * TZKReportDBDataProvider looks datasets up in its collection, whose items lose their pointer
 * through Notification when a dataset is destroyed.
 */
#include "data/fmxZKReportDBDataProvider.h"

#include <functional>

#include "rtl/PropertyStream.h"
#include "rtl/SysUtils.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

// The enumeration names follow the declaration order of TZKReportRecordCountMode; a mode added
// there needs its name at the same position here and in the provider's list below.
ZK_PUBLISHED_PROPERTIES(TZKDataSetItem, P) {
  P.String(u"Name", &TZKDataSetItem::GetName, &TZKDataSetItem::SetName);
  P.Enumeration(u"UseRecordCount", &TZKDataSetItem::GetUseRecordCount, &TZKDataSetItem::SetUseRecordCount,
                {u"zkrrcmDoNotUse", u"zkrrcmUseIfAvailable", u"zkrrcmUseAlways"})
      .Default(zkrrcmUseIfAvailable);
}

ZK_PUBLISHED_PROPERTIES(TZKReportDBDataProvider, P) {
  P.Collection(u"DataSets", [](TZKReportDBDataProvider& D) -> TPersistent* { return D.GetDataSets(); });
  P.Enumeration(u"UseRecordCount", &TZKReportDBDataProvider::GetUseRecordCount,
                &TZKReportDBDataProvider::SetUseRecordCount,
                {u"zkrrcmDoNotUse", u"zkrrcmUseIfAvailable", u"zkrrcmUseAlways"})
      .Default(zkrrcmUseIfAvailable);
}

// The result also steers SQL building: BuildDataQueryForDetail quotes values of text, Ansi memo
// and Unicode memo fields, so moving a type between these groups changes the generated queries.
// Formatted memos count as RTF and are not quoted. Types without a case, nested datasets among
// them, give zkrftUnknown.
TZKReportFieldType DataTypeToZKFieldType(TFieldType T) noexcept {
  switch (T) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftADT:
    case ftArray:
      return zkrftText;
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
      return zkrftInteger;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
      return zkrftFloat;
    case ftBoolean:
      return zkrftBoolean;
    case ftDate:
      return zkrftDate;
    case ftTime:
      return zkrftTime;
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
      return zkrftDateTime;
    case ftBytes:
    case ftVarBytes:
    case ftBlob:
    case ftGraphic:
    case ftTypedBinary:
      return zkrftBlob;
    case ftMemo:
      return zkrftAnsiMemo;
    case ftWideMemo:
      return zkrftUnicodeMemo;
    case ftFmtMemo:
      return zkrftRTF;
    default:
      return zkrftUnknown;
  }
}

// ---- TZKReportDBQueryProcessor -------------------------------------------------

TZKReportDBQueryProcessor::TZKReportDBQueryProcessor(TDataSet* ADataSet, bool ADestroyAfterUse,
                                                     TZKReportRecordCountMode AUseRecordCount)
    : FDataSet(ADataSet), FDestroyAfterUse(ADestroyAfterUse), FUseRecordCount(AUseRecordCount) {}

// A dataset that is not owned is left as it stands, open and at its current record. The rewind and
// the delete have separate try blocks, so that a failing rewind does not prevent the delete and no
// exception leaves the destructor.
TZKReportDBQueryProcessor::~TZKReportDBQueryProcessor() {
  if (!FDestroyAfterUse || !FDataSet) return;
  try {
    if (FDataSet->GetActive() && FDataSet->GetRecordCount() > 0) FDataSet->First();
  } catch (...) {
  }
  try {
    delete FDataSet;
  } catch (...) {
  }
  FDataSet = nullptr;
}

// Opens the dataset, settles FRecordCount by the mode and ends at the first record. Failures are
// reported by a false result, not by an exception.
bool TZKReportDBQueryProcessor::Execute() {
  // Clears the message of an earlier run, which would otherwise still be there after a successful
  // one.
  SetExecuteError(UnicodeString());
  if (!FDataSet) {
    SetExecuteError(u"no dataset");
    return false;
  }
  try {
    FDataSet->SetActive(true);
    if (!FDataSet->GetActive()) {
      SetExecuteError(u"the dataset did not open");
      return false;
    }
    // This must come before the switch below: when Last raises, the mode itself changes, so the
    // count is taken the zkrrcmDoNotUse way and later rewinds reopen the dataset.
    if (FUseRecordCount == zkrrcmUseIfAvailable && !FSupportsRecordCountByDefault) {
      try {
        FDataSet->Last();
      } catch (const std::exception&) {
        FUseRecordCount = zkrrcmDoNotUse;
      }
    }
    // Undoes the move to the last record. Eof right after First also tells an empty dataset from
    // one with records, which the cases below rely on.
    FDataSet->First();
    switch (FUseRecordCount) {
      case zkrrcmDoNotUse:
        FRecordCount = FDataSet->Eof() ? 0 : ZKReportUnknownRecordCount;
        break;
      case zkrrcmUseIfAvailable: {
        // Held in 64 bits so that a huge count is compared with the limit before it is narrowed to
        // int32_t; narrowing first could make it negative.
        int64_t n = FDataSet->GetRecordCount();
        // -1 means the dataset does not know: that is "not known", not "empty".
        if (n < 0) FRecordCount = FDataSet->Eof() ? 0 : ZKReportUnknownRecordCount;
        else if (n >= ZKReportUnknownRecordCount) FRecordCount = ZKReportUnknownRecordCount;
        else FRecordCount = static_cast<int32_t>(n);
        break;
      }
      case zkrrcmUseAlways:
        // A count given up half-way starts again at the first record; when
        // even that fails, the records cannot all be given.
        if (!ForceRecordCount() && FLostFirstRecord) return false;
        break;
    }
    return true;
  } catch (const Exception& E) {
    SetExecuteError(E.Message());
    return false;
  } catch (const std::exception& E) {
    SetExecuteError(UTF8ToString(E.what()));
    return false;
  }
}

// Counts by stepping from the first record to Eof: three records raise count to 1, 2 and 3, and
// FRecordCount becomes 3. A count of 0 from the dataset is accepted without a walk. When the walk
// fails, the mode falls back to zkrrcmDoNotUse and the count becomes "not known".
bool TZKReportDBQueryProcessor::ForceRecordCount() {
  if (!FDataSet) return false;
  FLostFirstRecord = false;
  int64_t n = 0;
  try {
    n = FDataSet->GetRecordCount();
  } catch (const std::exception&) {
    n = -1;
  }
  if (n == 0) {
    FRecordCount = 0;
    return true;
  }
  // A count of -1 is not known: walk like for any other count.
  try {
    int32_t count = 0;
    FDataSet->First();
    while (!FDataSet->Eof()) {
      // The total has to stay below ZKReportUnknownRecordCount, since a real count equal to that
      // marker would be read as "not known".
      if (count >= ZKReportUnknownRecordCount - 1) throw ERangeError(u"Too many records to count");
      ++count;
      FDataSet->Next();
    }
    FRecordCount = count;
    // The walk ended at Eof. Reopening starts again at the first record, so the caller can read at
    // once.
    FDataSet->Close();
    FDataSet->Open();
    return true;
  } catch (const std::exception&) {
    // Set before MoveToFirstRecord is called below, because that method chooses between reopening
    // and a plain First by this mode.
    FUseRecordCount = zkrrcmDoNotUse;
    FRecordCount = ZKReportUnknownRecordCount;
    // The walk stopped somewhere in the middle: back to the first record (the
    // dataset is reopened in this mode), so that no record is skipped.
    FLostFirstRecord = !MoveToFirstRecord();
    return false;
  }
}

// In zkrrcmDoNotUse mode the rewind closes and reopens the dataset, so it does not depend on
// moving backwards. Reopening may replace the field objects, which is why kept handles are checked
// against the dataset's fields change number. True means the move worked, not that there is a
// record: an empty dataset gives true as well.
bool TZKReportDBQueryProcessor::MoveToFirstRecord() {
  if (!FDataSet) return false;
  try {
    if (FUseRecordCount == zkrrcmDoNotUse) {
      FDataSet->Close();
      FDataSet->Open();
    }
    FDataSet->First();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// The answer tells whether a record is current after the step. With two records, the first call
// gives true and the second reaches Eof and gives false; further calls do not step again.
bool TZKReportDBQueryProcessor::MoveToNextRecord() {
  if (!FDataSet) return false;
  try {
    if (!FDataSet->Eof()) FDataSet->Next();
    return !FDataSet->Eof();
  } catch (const std::exception&) {
    return false;  // a failed fetch ends the walk; the record reached stays current
  }
}

// True when the full distance was covered. From the first of five records, a Distance of 10 can
// cover just 4, so the answer is false, and the shorter move is not undone.
bool TZKReportDBQueryProcessor::MoveBy(uint32_t Distance) {
  if (!FDataSet) return false;
  try {
    // 64-bit: a distance above 2^31 must not turn into a move backwards.
    int64_t want = static_cast<int64_t>(Distance);
    return FDataSet->MoveBy(want) == want;
  } catch (const std::exception&) {
    return false;
  }
}

// Looks in the fields found earlier before asking the dataset. The kept names are compared
// exactly, so two spellings of one name get separate entries. An unknown name gives null and is
// not kept, so it is searched for again next time.
void* TZKReportDBQueryProcessor::GetField(const UnicodeString& FieldName) {
  if (!FDataSet) return nullptr;
  try {
    const int count = FDataSet->GetFieldCount();
    const uint64_t change = FDataSet->GetFieldsChange();
    // Fields are mostly asked for in the same order for every record: the
    // search starts behind the entry found last.
    const size_t found = FFoundFields.size();
    // Goes once round the list from FNextFound: with 3 entries and FNextFound 2, the order is 2,
    // 0, 1. A start at or beyond the end becomes 0, which also covers a list that was cleared or
    // has just been run through.
    for (size_t n = 0, k = FNextFound < found ? FNextFound : 0; n < found; ++n, k = k + 1 < found ? k + 1 : 0) {
      const TFoundField& f = FFoundFields[k];
      // The order of these tests matters. When the change number differs, the stored pointer may
      // belong to a destroyed field, so it is first compared by address with the field now at that
      // position and read for its name after that.
      if (f.Name == FieldName &&
          (f.FieldsChange == change ||
           (FDataSet->FieldAt(f.Index) == f.Field && f.Field->GetFieldName() == f.FieldName))) {
        FNextFound = k + 1;
        return f.Field;
      }
    }
    TField* field = FDataSet->FindField(FieldName);
    if (field) {
      // Only the dataset's own fields are kept (children of object fields
      // are found by their full names each time).
      for (int i = 0; i < count; ++i)
        if (FDataSet->GetFields(i) == field) {
          // Bounds the list when very many names are asked for. Entries can be dropped freely
          // because the dataset can find them again.
          if (FFoundFields.size() >= 64) FFoundFields.clear();
          FFoundFields.push_back({FieldName, field->GetFieldName(), i, field, change});
          break;
        }
    }
    return field;
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Unlike the lookup by name, which gives null, this raises when there is no dataset. The index is
// passed on unchecked here.
void* TZKReportDBQueryProcessor::GetField(int32_t Index) {
  if (!FDataSet) throw EScrivaneError(u"Invalid field handle");
  return FDataSet->GetFields(Index);
}

// Handles arrive as untyped pointers, so the address is matched against the dataset's fields
// before anything is read through it. A null handle falls through to CheckChildField, which
// raises.
TField* TZKReportDBQueryProcessor::CheckField(void* Field) const {
  if (Field && FDataSet) {
    // The address alone is not enough: after the fields change, a new object may lie where the
    // accepted one was. The change number rules that out.
    if (Field == FCheckedField && FDataSet->GetFieldsChange() == FCheckedChange) return static_cast<TField*>(Field);
    // The dataset's own fields first, then the children of object fields.
    if (FDataSet->IndexOfField(Field) >= 0) {
      FCheckedField = Field;
      FCheckedChange = FDataSet->GetFieldsChange();
      return static_cast<TField*>(Field);
    }
  }
  return CheckChildField(Field);
}

// Searches depth first through object fields, comparing addresses, so that an unknown handle is
// not dereferenced. A child found here is not remembered in FCheckedField; the search runs again
// at its next read.
TField* TZKReportDBQueryProcessor::CheckChildField(void* Field) const {
  if (Field && FDataSet) {
    std::function<bool(TField*)> holds = [&](TField* f) -> bool {
      if (f == Field) return true;
      if (auto* o = ObjectAs<TObjectField>(f))
        for (int i = 0; i < o->GetFieldCount(); ++i)
          if (holds(o->GetFields(i))) return true;
      return false;
    };
    for (int i = 0; i < FDataSet->GetFieldCount(); ++i)
      if (holds(FDataSet->GetFields(i))) return static_cast<TField*>(Field);
  }
  throw EScrivaneError(u"Invalid field handle");
}

TZKReportFieldType TZKReportDBQueryProcessor::GetFieldType(void* Field) {
  return DataTypeToZKFieldType(CheckField(Field)->GetDataType());
}

UnicodeString TZKReportDBQueryProcessor::GetFieldName(void* Field) { return CheckField(Field)->GetFieldName(); }

UnicodeString TZKReportDBQueryProcessor::GetAsString(void* Field) { return CheckField(Field)->GetAsString(); }

void TZKReportDBQueryProcessor::GetAsStringTo(void* Field, UnicodeString& Text) {
  // A descendant that reads its text in a way of its own keeps doing so.
  if (ClassType() != StaticClass()) {
    TZKReportQueryProcessor::GetAsStringTo(Field, Text);
    return;
  }
  CheckField(Field)->GetAsStringTo(Text);
}

// Widening must happen before the value is cut to 32 bits: 4000000000 read as a signed 32-bit
// number would be -294967296. Booleans are answered as 1 or 0 without asking the field for an
// integer.
int64_t TZKReportDBQueryProcessor::GetAsInteger(void* Field) {
  TField* f = CheckField(Field);
  // Unsigned 32-bit values beyond the signed range are read whole, as 64 bits.
  if (f->GetDataType() == ftLargeint || f->GetDataType() == ftLongWord) return f->GetAsLargeInt();
  if (f->GetDataType() == ftBoolean) return f->GetAsBoolean() ? 1 : 0;
  return static_cast<int64_t>(f->GetAsInteger());
}

double TZKReportDBQueryProcessor::GetAsFloat(void* Field) { return CheckField(Field)->GetAsExtended(); }

TDateTime TZKReportDBQueryProcessor::GetAsDateTime(void* Field) { return CheckField(Field)->GetAsDateTime(); }

bool TZKReportDBQueryProcessor::GetAsBoolean(void* Field) { return CheckField(Field)->GetAsBoolean(); }

// Null stands both for a field that is not binary and for a read that failed. An invalid handle
// still raises, as CheckField runs outside the try block.
std::unique_ptr<TStream> TZKReportDBQueryProcessor::GetAsStream(void* Field) {
  TField* f = CheckField(Field);
  bool binary = f->IsBlob() || f->GetDataType() == ftBytes || f->GetDataType() == ftVarBytes;
  if (!binary) return nullptr;
  try {
    // Blob fields are copied into memory, so the stream stays usable when the dataset moves on.
    // Byte fields that are not blob objects take the dataset's own stream below.
    if (auto* blob = ObjectAs<TBlobField>(f)) {
      auto ms = std::make_unique<TZKMemoryStream>();
      blob->SaveToStream(*ms);
      // Writing leaves the position behind the last byte, where a reader would find nothing.
      ms->SetPosition(0);
      return ms;
    }
    return FDataSet->CreateBlobStream(f, bmRead);
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool TZKReportDBQueryProcessor::IsFieldEmpty(void* Field) { return CheckField(Field)->IsNull(); }

int32_t TZKReportDBQueryProcessor::GetFieldCount() { return FDataSet ? FDataSet->GetFieldCount() : 0; }

// The nested dataset belongs to its field, so the new processor is told not to free it and must
// not be used after that dataset is gone. The mode passed on is the current one, including a
// fallback made by Execute.
std::unique_ptr<TZKReportQueryProcessor> TZKReportDBQueryProcessor::GetAsQueryProcessor(void* Field) {
  auto* nested = ObjectAs<TDataSetField>(CheckField(Field));
  if (!nested || !nested->GetNestedDataSet()) return nullptr;
  return std::make_unique<TZKReportDBQueryProcessor>(nested->GetNestedDataSet(), false, FUseRecordCount);
}

// ---- TZKReportCustomDBDataProvider ---------------------------------------------

TZKReportCustomDBDataProvider::TZKReportCustomDBDataProvider(TComponent* AOwner)
    : TZKReportDataProvider(AOwner), FFieldOptions(std::make_unique<TFieldOptions>()) {}

TZKReportCustomDBDataProvider::~TZKReportCustomDBDataProvider() = default;

// Copies the settings, so the caller keeps its object; null is ignored.
void TZKReportCustomDBDataProvider::SetFieldOptions(TFieldOptions* Value) {
  if (Value) FFieldOptions->Assign(Value);
}

// A handler that supplies a dataset it wants to keep must set DestroyAfterUse to false:
// CreateQueryProcessor passes true in, and the dataset would otherwise be freed with the
// processor.
TDataSet* TZKReportCustomDBDataProvider::CreateDataSet(const UnicodeString& DataQuery, bool& DestroyAfterUse,
                                                      TZKReportRecordCountMode& AUseRecordCount) {
  AUseRecordCount = FUseRecordCount;
  TDataSet* ds = nullptr;
  try {
    if (OnCreateDataSet) OnCreateDataSet(this, DataQuery, ds, DestroyAfterUse, AUseRecordCount);
    if (!ds) {
      // The handler may have changed these two and still supplied no dataset, so both are set back
      // before the provider's own lookup.
      DestroyAfterUse = true;
      AUseRecordCount = FUseRecordCount;
      ds = DoCreateDataSet(DataQuery, DestroyAfterUse, AUseRecordCount);
    }
    // The events go to owned datasets alone; one that belongs to somebody else keeps the handlers
    // it has.
    if (ds && DestroyAfterUse) {
      ds->BeforeOpen = BeforeQueryOpen;
      ds->AfterOpen = AfterQueryOpen;
      ds->BeforeClose = BeforeQueryClose;
      ds->AfterClose = AfterQueryClose;
      ds->BeforeScroll = BeforeQueryScroll;
      ds->AfterScroll = AfterQueryScroll;
      if (OnDataSetCreated) OnDataSetCreated(this, ds);
    }
    return ds;
  } catch (const std::exception&) {
    // Reached, for example, when OnDataSetCreated raises: the owned dataset has no processor yet
    // that would free it.
    if (ds && DestroyAfterUse) delete ds;
    return nullptr;
  }
}

std::unique_ptr<TZKReportQueryProcessor> TZKReportCustomDBDataProvider::CreateQueryProcessor(
    const UnicodeString& DataQuery) {
  bool destroy = true;
  TZKReportRecordCountMode mode = FUseRecordCount;
  TDataSet* ds = CreateDataSet(DataQuery, destroy, mode);
  if (!ds) return nullptr;
  auto p = std::make_unique<TZKReportDBQueryProcessor>(ds, destroy, mode);
  // Has to be known before Execute runs, where it decides whether the dataset is moved to its last
  // record.
  p->SetSupportsRecordCountByDefault(SupportsRecordCountByDefault());
  return p;
}

// Runs the table's query to learn its fields. The list is emptied first, so a query that cannot be
// created or opened leaves it empty.
void TZKReportCustomDBDataProvider::GetFieldList(const UnicodeString& TableName, TStrings& List) {
  List.BeginUpdate();
  // Ends the update on each way out, including the early return and an exception.
  struct TEnd {
    TStrings& L;
    ~TEnd() { L.EndUpdate(); }
  } end{List};
  List.Clear();
  std::unique_ptr<TZKReportQueryProcessor> p = CreateQueryProcessor(GetDataQueryForTableName(TableName));
  auto* dbp = ObjectAs<TZKReportDBQueryProcessor>(p.get());
  if (!dbp || !dbp->Execute() || !dbp->GetDataSet()) return;
  // Adds a field, then its children with the parent's name in front: an object field Addr holding
  // City gives "Addr" and "Addr.City". A nested-dataset field is listed without its children, and
  // the depth test bounds the recursion.
  std::function<void(TField*, const UnicodeString&, int)> add = [&](TField* f, const UnicodeString& prefix, int depth) {
    UnicodeString name = prefix + f->GetFieldName();
    List.Add(name);
    auto* o = ObjectAs<TObjectField>(f);
    if (!o || o->Is<TDataSetField>() || depth > 64) return;
    for (int i = 0; i < o->GetFieldCount(); ++i) add(o->GetFields(i), name + u".", depth + 1);
  };
  TDataSet* ds = dbp->GetDataSet();
  for (int i = 0; i < ds->GetFieldCount(); ++i) add(ds->GetFields(i), UnicodeString(), 0);
}

namespace {

// Digits and "$" are accepted after the first character: "A1$" passes, "1A" does not. Characters
// from 0x80 upwards count as letters.
bool IsPlainIdentifierPart(const UnicodeString& S) {
  if (S.empty()) return false;
  for (size_t i = 0; i < S.size(); ++i) {
    Char c = S[i];
    bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0x80;
    bool digit = c >= u'0' && c <= u'9';
    if (!(letter || (i > 0 && (digit || c == u'$')))) return false;
  }
  return true;
}

// Checks the pieces between dots one by one. "dbo.Orders" passes; "a..b" fails because of its
// empty middle piece, as does an empty name.
bool IsPlainIdentifier(const UnicodeString& S) {
  size_t start = 0;
  while (true) {
    size_t dot = S.find(u'.', start);
    if (!IsPlainIdentifierPart(S.substr(start, dot == UnicodeString::npos ? UnicodeString::npos : dot - start)))
      return false;
    if (dot == UnicodeString::npos) return true;
    start = dot + 1;
  }
}

// Doubling the closing quote keeps it from ending the text early. With [ and ] as quotes, a]b
// becomes [a]]b]; an opening quote inside needs no doubling.
UnicodeString QuoteDoubling(const UnicodeString& S, Char Open, Char Close) {
  UnicodeString out;
  out.reserve(S.size() + 2);
  out += Open;
  for (Char c : S) {
    out += c;
    if (c == Close) out += c;
  }
  out += Close;
  return out;
}

// A literal quoted with Quote around a master value that may hold field
// codes: the quotes of the value's own text are doubled, the field codes stay
// exactly as they are (the generator replaces each code, braces included, by
// its value and quotes that value for the literal it stands in). The codes
// are found as the generator scans strings: "{{" is a literal brace, a code
// runs from "{" to the next single "}", and "}}" inside a code is part of it.
UnicodeString QuoteAroundFieldCodes(const UnicodeString& S, Char Quote) {
  UnicodeString out;
  out.reserve(S.size() + 2);
  out += Quote;
  bool inCode = false;
  for (size_t i = 0; i < S.size(); ++i) {
    const Char c = S[i];
    const bool last = i + 1 == S.size();
    out += c;
    if (!inCode) {
      // A doubled brace is copied as a pair and stepped over, so that its second half does not
      // open a code. A single brace as the last character opens nothing.
      if (c == u'{' && !last) {
        if (S[i + 1] == u'{') out += S[++i];
        else inCode = true;
      } else if (c == Quote) {
        out += c;
      }
    } else if (c == u'}') {
      // In {a}}b} the pair after a is copied and the code goes on; the final brace ends it.
      if (!last && S[i + 1] == u'}') out += S[++i];
      else inCode = false;
    }
  }
  out += Quote;
  return out;
}

// A blank ends an unquoted word of a field code, and a leading apostrophe
// starts a quoted one.
bool NeedsQuotedFieldName(const UnicodeString& Name) {
  if (!Name.empty() && Name.front() == u'\'') return true;
  for (Char c : Name)
    if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') return true;
  return false;
}

}  // namespace

UnicodeString TZKReportCustomDBDataProvider::GetSQLIdentifier(const UnicodeString& Name) const {
  if (IsPlainIdentifier(Name)) return Name;
  return QuoteDoubling(Name, FSQLIdentifierOpenQuote, FSQLIdentifierCloseQuote);
}

UnicodeString TZKReportCustomDBDataProvider::GetSQLString(const UnicodeString& S) const {
  return QuoteDoubling(S, FSQLStringQuote, FSQLStringQuote);
}

UnicodeString TZKReportCustomDBDataProvider::QuoteKXDataField(const UnicodeString& S) {
  // The length test comes first because front and back must not be called on an empty string.
  if (S.size() >= 2 && S.front() == u'{' && S.back() == u'}' && NeedsQuotedFieldName(S.substr(1, S.size() - 2)))
    return u"{" + ZKQuotedStrW(S.substr(1, S.size() - 2), u'\'') + u"}";
  return S;
}

UnicodeString TZKReportCustomDBDataProvider::GetDataQueryForDetail(const UnicodeString& TableName,
                                                                   TZKStringList& Conditions) {
  return BuildDataQueryForDetail(TableName, Conditions);
}

// Runs the table's own query to learn which detail fields hold text. If that fails, the query is
// still built, with the values written as given. For the line CustName={Last Name} and a text
// field, the condition becomes CustName='{'Last Name'}'; for a numeric field, CustNo={No} stays
// CustNo={No}.
UnicodeString TZKReportCustomDBDataProvider::BuildDataQueryForDetail(const UnicodeString& TableName,
                                                                     const TStrings& Conditions) {
  if (Conditions.GetCount() == 0) return GetDataQueryForTableName(TableName);
  std::unique_ptr<TZKReportQueryProcessor> p;
  bool typed = false;
  try {
    p = CreateQueryProcessor(GetDataQueryForTableName(TableName));
    typed = p && p->Execute();
  } catch (const std::exception&) {
    typed = false;
  }
  // Uses p when useTypes is set, which requires that the processor exists and has been executed.
  // The text is local, so a failed attempt leaves nothing behind for the second one.
  auto build = [&](bool useTypes) {
    UnicodeString r = u"SELECT * FROM " + GetSQLIdentifier(TableName) + u" WHERE ";
    for (int i = 0; i < Conditions.GetCount(); ++i) {
      if (i > 0) r += u" AND ";
      UnicodeString name = Conditions.GetNames(i);
      // This comes before the literal quoting below: the apostrophes added here lie inside the
      // braces, where QuoteAroundFieldCodes leaves them undoubled.
      UnicodeString value = QuoteKXDataField(Conditions.GetValueFromIndex(i));
      if (useTypes) {
        void* f = p->GetField(name);
        // A field the table does not have counts as unknown, and its value is written without
        // quotes.
        TZKReportFieldType t = f ? p->GetFieldType(f) : zkrftUnknown;
        if (t == zkrftText || t == zkrftAnsiMemo || t == zkrftUnicodeMemo)
          value = QuoteAroundFieldCodes(value, FSQLStringQuote);
      }
      r += GetSQLIdentifier(name) + u"=" + value;
    }
    return r;
  };
  if (typed) {
    try {
      return build(true);
    } catch (const std::exception&) {
    }
  }
  return build(false);
}

// ---- TZKDataSetItem ------------------------------------------------------------

TZKDataSetItem::TZKDataSetItem(TCollection* ACollection) : TCollectionItem(ACollection) {}

// Clearing the dataset withdraws the free notification. The change hooks called on the way are
// this class's own, since a descendant's part is already destroyed by then.
TZKDataSetItem::~TZKDataSetItem() {
  try {
    SetDataSet(nullptr);
  } catch (...) {
  }
}

// Null when the collection has no owner or one of another kind; the item then works without free
// notifications.
TZKReportCustomDBDataProvider* TZKDataSetItem::OwningProvider() const {
  auto* c = ObjectAs<TOwnedCollection>(GetCollection());
  if (!c) return nullptr;
  return ObjectAs<TZKReportCustomDBDataProvider>(c->GetOwner());
}

void TZKDataSetItem::SetDataSet(TDataSet* Value) {
  if (Value == FDataSet) return;
  TZKReportCustomDBDataProvider* provider = OwningProvider();
  if (FDataSet && provider) {
    // Another item may hold the same dataset and still needs to hear of it.
    bool shared = false;
    if (auto* c = ObjectAs<TZKDataSetCollection>(GetCollection()))
      for (int i = 0; i < c->GetCount() && !shared; ++i)
        shared = c->GetItem(i) != this && c->GetItem(i)->FDataSet == FDataSet;
    if (!shared) FDataSet->RemoveFreeNotification(provider);
  }
  BeforeChangeDataSet();
  FDataSet = Value;
  AfterChangeDataSet();
  // Written straight to the field, so assigning a dataset does not raise the duplicate-name error
  // of SetName.
  if (Value && FName.empty()) FName = Value->GetName();
  // The notification leads to ClearDataSet when the dataset is destroyed, which keeps FDataSet
  // from pointing at a dead object.
  if (Value && provider) Value->FreeNotification(provider);
}

void TZKDataSetItem::SetName(const UnicodeString& Value) {
  // An empty name skips the check, so several items may be unnamed at once.
  if (!Value.empty() && Value != FName) {
    if (auto* c = ObjectAs<TZKDataSetCollection>(GetCollection()))
      if (c->IndexOfName(Value) >= 0)
        throw EScrivaneError(Format(u"Duplicate dataset name %s", {Value}));
  }
  FName = Value;
}

void TZKDataSetItem::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKDataSetItem>(Source)) {
    // Copied without the duplicate check, and before SetDataSet, so that a name from the source is
    // kept. If the source's name is empty, SetDataSet fills in the dataset's name.
    FName = s->FName;
    SetDataSet(s->FDataSet);
    FUseRecordCount = s->FUseRecordCount;
    return;
  }
  TCollectionItem::Assign(Source);
}

UnicodeString TZKDataSetItem::GetDisplayName() const {
  if (!FDataSet) return u"(undefined)";
  return FDataSet->GetName() + u" (" + FName + u")";
}

// Found through the published properties, so it works for dataset classes this code does not know.
// The kind is checked before the value is read as an object.
TDataSource* TZKDataSetItem::GetMasterSource() const {
  if (!FDataSet) return nullptr;
  const TPublishedProperty* p = FindPublishedProperty(FDataSet->ClassType(), u"MasterSource");
  if (!p || p->Kind != TPropertyKind::pkClass || !p->GetObject) return nullptr;
  return ObjectAs<TDataSource>(p->GetObject(*FDataSet));
}

// ---- TZKDataSetCollection ------------------------------------------------------

TZKDataSetCollection::TZKDataSetCollection(TZKReportDBDataProvider* AOwner)
    : TOwnedCollection(AOwner, TCollectionItemClass::Of<TZKDataSetItem>()), FProvider(AOwner) {}

// The provider chooses the item class through GetDataSetItemClass. It must descend from
// TZKDataSetItem, because GetItem and Add cast without a check.
std::unique_ptr<TCollectionItem> TZKDataSetCollection::CreateItem() {
  TCollectionItemClass c = FProvider ? FProvider->GetDataSetItemClass() : TCollectionItemClass::Of<TZKDataSetItem>();
  if (!c.Create || !c.Class || !c.Class->InheritsFrom(TZKDataSetItem::StaticClass()))
    throw EInvalidCast(u"Invalid class typecast");
  return c.Create(this);
}

int TZKDataSetCollection::IndexOfName(const UnicodeString& Name) const {
  for (int i = 0; i < GetCount(); ++i)
    if (AnsiSameText(GetItem(i)->GetName(), Name)) return i;
  return -1;
}

// Null would match the first item without a dataset, so test for null before calling.
int TZKDataSetCollection::IndexOfDataSet(const TDataSet* DataSet) const {
  for (int i = 0; i < GetCount(); ++i)
    if (GetItem(i)->GetDataSet() == DataSet) return i;
  return -1;
}

void TZKDataSetCollection::ClearDataSet(const TComponent* DataSet) {
  if (!DataSet) return;
  for (int i = 0; i < GetCount(); ++i) {
    TZKDataSetItem* item = GetItem(i);
    // The component may be of another kind altogether; comparing as TComponent avoids casting it
    // to a dataset.
    if (item->FDataSet && static_cast<const TComponent*>(item->FDataSet) == DataSet) {
      // The dataset is being destroyed: nothing may be called on it.
      item->BeforeChangeDataSet();
      item->FDataSet = nullptr;
      item->AfterChangeDataSet();
    }
  }
}

// ---- TZKReportDBDataProvider ---------------------------------------------------

TZKReportDBDataProvider::TZKReportDBDataProvider(TComponent* AOwner)
    : TZKReportCustomDBDataProvider(AOwner), FDataSets(std::make_unique<TZKDataSetCollection>(this)) {}

// reset empties FDataSets before it destroys the items, so a notification arriving meanwhile meets
// the null test in Notification.
TZKReportDBDataProvider::~TZKReportDBDataProvider() { FDataSets.reset(); }

void TZKReportDBDataProvider::SetDataSets(TZKDataSetCollection* Value) {
  if (Value) FDataSets->Assign(Value);
}

TCollectionItemClass TZKReportDBDataProvider::GetDataSetItemClass() const {
  return TCollectionItemClass::Of<TZKDataSetItem>();
}

TDataSet* TZKReportDBDataProvider::DoCreateDataSet(const UnicodeString& DataQuery, bool& DestroyAfterUse,
                                                   TZKReportRecordCountMode& AUseRecordCount) {
  // Set before the first return: the datasets in the collection are not the processor's to free.
  // An item's own record-count mode replaces the provider's.
  DestroyAfterUse = false;
  int i = FDataSets->IndexOfName(DataQuery);
  if (i < 0) return nullptr;
  TZKDataSetItem* item = FDataSets->GetItem(i);
  if (!item->GetDataSet()) return nullptr;
  AUseRecordCount = item->GetUseRecordCount();
  return item->GetDataSet();
}

// Items without a dataset are listed too, though DoCreateDataSet gives null for them.
void TZKReportDBDataProvider::GetTableList(TStrings& List) {
  List.BeginUpdate();
  List.Clear();
  for (int i = 0; i < FDataSets->GetCount(); ++i) List.Add(FDataSets->GetItem(i)->GetName());
  List.EndUpdate();
}

// A table is a detail when the dataset behind its master source is also in this collection; a
// master outside it does not count.
bool TZKReportDBDataProvider::IsDetailTableName(const UnicodeString& TableName) {
  int i = FDataSets->IndexOfName(TableName);
  if (i < 0) return false;
  TDataSource* src = FDataSets->GetItem(i)->GetMasterSource();
  if (!src || !src->GetDataSet()) return false;
  return FDataSets->IndexOfDataSet(src->GetDataSet()) >= 0;
}

// The same relation seen from the other end: the first other item whose master source leads to
// this dataset settles it.
bool TZKReportDBDataProvider::IsMasterTableName(const UnicodeString& TableName) {
  int i = FDataSets->IndexOfName(TableName);
  if (i < 0) return false;
  TDataSet* ds = FDataSets->GetItem(i)->GetDataSet();
  if (!ds) return false;
  for (int j = 0; j < FDataSets->GetCount(); ++j) {
    if (j == i) continue;
    TDataSource* src = FDataSets->GetItem(j)->GetMasterSource();
    if (src && src->GetDataSet() == ds) return true;
  }
  return false;
}

void TZKReportDBDataProvider::GetDetailTableList(const UnicodeString& TableName, TZKStringList& List) {
  GetDetailTables(TableName, List);
}

// The list is cleared first, so an unknown name or an item without a dataset gives an empty list.
// If Orders and Payments both have Customers as master, asking for Customers gives those two
// names.
void TZKReportDBDataProvider::GetDetailTables(const UnicodeString& TableName, TStrings& List) {
  List.Clear();
  int i = FDataSets->IndexOfName(TableName);
  if (i < 0) return;
  TDataSet* ds = FDataSets->GetItem(i)->GetDataSet();
  if (!ds) return;
  for (int j = 0; j < FDataSets->GetCount(); ++j) {
    if (j == i) continue;
    TDataSource* src = FDataSets->GetItem(j)->GetMasterSource();
    if (src && src->GetDataSet() == ds) List.Add(FDataSets->GetItem(j)->GetName());
  }
}

void TZKReportDBDataProvider::Notification(TComponent* AComponent, TOperation Operation) {
  TZKReportCustomDBDataProvider::Notification(AComponent, Operation);
  // This arrives for other removed components as well; ClearDataSet changes just the items that
  // hold the given address.
  if (Operation == opRemove && FDataSets) FDataSets->ClearDataSet(AComponent);
}

}  // namespace zk
