// The cross-tabulation run-time structures: output rows, the column tree
// and the value matrix.
#include "generation/fmxZKReportCrossTab.h"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <utility>

#include "rtl/Exceptions.h"
#include "rtl/SysUtils.h"

namespace zk {

// ---- output rows ----------------------------------------------------------------------------

TZKCrossTabRowInfo::TZKCrossTabRowInfo(int32_t KeyFieldCount, int32_t CrossTabColCount)
    : KeyFieldValues(static_cast<size_t>(std::max(KeyFieldCount, 0))),
      CrossTabRecordMap(static_cast<size_t>(std::max(CrossTabColCount, 0)), -1) {}

// Reads the processor's current record, so the processor must stand on the row's first record when
// this is called. A skipped key keeps its unassigned slot, so positions in KeyFieldValues go on
// matching those in KeyFieldIndexes.
void TZKCrossTabRowList::AddItem(const TZKReportIntegerArray& KeyFieldIndexes, TZKReportQueryProcessor* QueryProcessor,
                                 int32_t CrossTabColCount, int32_t FirstRecord) {
  auto row = std::make_unique<TZKCrossTabRowInfo>(static_cast<int32_t>(KeyFieldIndexes.size()), CrossTabColCount);
  for (size_t k = 0; k < KeyFieldIndexes.size(); ++k) {
    if (KeyFieldIndexes[k] < 0) continue;
    row->KeyFieldValues[k] = QueryProcessor->GetAsVariant(QueryProcessor->GetField(KeyFieldIndexes[k]), true);
  }
  row->FirstRecord = FirstRecord;
  Add(std::move(row));
}

namespace {

// Appends one key part to Key, with its length so that parts cannot run
// into each other.
void AppendPart(std::string& Key, char Kind, const std::string& Part) {
  // The parts "ab" and "c" give "t2:abt1:c", while "a" and "bc" give "t1:at2:bc". Without the
  // lengths, a text containing the marker characters could imitate the boundary between two parts.
  Key += Kind;
  Key += std::to_string(Part.size());
  Key += ':';
  Key += Part;
}

// The index key part of a stored key value for a field of type Type; false
// when the value is not one the index holds.
bool StoredPart(TZKReportFieldType Type, const Variant& V, bool CaseSensitive, std::string& Key) {
  // Must build exactly the same text as RecordPart for equal values, or a lookup would miss its
  // row. A false result sends the row to FUnindexed.
  switch (Type) {
    case zkrftText:
      if (!VarIsStr(V)) return false;
      AppendPart(Key, 't', AnsiCompareKey(VarToUStr(V), CaseSensitive));
      return true;
    case zkrftInteger:
      // A Boolean variant is refused here because VarIsOrdinal alone does not rule it out, and
      // Booleans have a key form of their own.
      if (!VarIsOrdinal(V) || VarType(V) == varBoolean) return false;
      AppendPart(Key, 'i', std::to_string(V.AsInt64()));
      return true;
    case zkrftBoolean:
      if (VarType(V) != varBoolean) return false;
      AppendPart(Key, 'b', V.AsBoolean() ? "1" : "0");
      return true;
    default:
      return false;
  }
}

// The index key part of a record's key field; false when the index cannot
// answer for it (an empty field, another type).
bool RecordPart(TZKReportQueryProcessor* QP, void* Field, TZKReportFieldType Type, bool CaseSensitive,
                std::string& Key) {
  // An empty field has no key form; the false result makes GetIndexOfRecord compare the record
  // with the rows one by one.
  if (QP->IsFieldEmpty(Field)) return false;
  switch (Type) {
    case zkrftText: AppendPart(Key, 't', AnsiCompareKey(QP->GetAsString(Field), CaseSensitive)); return true;
    case zkrftInteger: AppendPart(Key, 'i', std::to_string(QP->GetAsInteger(Field))); return true;
    case zkrftBoolean: AppendPart(Key, 'b', QP->GetAsBoolean(Field) ? "1" : "0"); return true;
    default: return false;
  }
}

}  // namespace

// Brings the index up to date just before a lookup, which is why AddItem need not touch it and why
// the index fields are mutable. Types must run parallel to KeyFieldIndexes.
void TZKCrossTabRowList::UpdateIndex(const TZKReportIntegerArray& KeyFieldIndexes,
                                     const std::vector<TZKReportFieldType>& Types, bool CaseSensitive) const {
  // An indexed count above the row count means that the list has shrunk and the stored row numbers
  // may be stale, so everything is built again.
  if (KeyFieldIndexes != FIndexKeys || Types != FIndexTypes || CaseSensitive != FIndexCaseSensitive ||
      FIndexedCount > GetCount()) {
    FIndex.clear();
    FUnindexed.clear();
    FIndexKeys = KeyFieldIndexes;
    FIndexTypes = Types;
    FIndexCaseSensitive = CaseSensitive;
    FIndexedCount = 0;
  }
  // Continues after the last row handled, so each row is indexed once for as long as the keys stay
  // the same. If rows 0 and 3 have equal keys, FIndex keeps 0 and row 3 goes to FUnindexed, where
  // it can still be tried if row 0 fails the comparison.
  for (; FIndexedCount < GetCount(); ++FIndexedCount) {
    const TZKCrossTabRowInfo* row = GetItem(FIndexedCount);
    std::string key;
    bool indexed = true;
    for (size_t k = 0; k < KeyFieldIndexes.size() && indexed; ++k) {
      if (KeyFieldIndexes[k] < 0) continue;
      indexed = k < row->KeyFieldValues.size() && StoredPart(Types[k], row->KeyFieldValues[k], CaseSensitive, key);
    }
    // The first of rows with one key is the one a search finds.
    if (!indexed || !FIndex.emplace(std::move(key), FIndexedCount).second) FUnindexed.push_back(FIndexedCount);
  }
}

// This comparison has the last word on a match; the index just proposes candidates. Null entries
// in Fields are skipped, so a list without fields matches every row.
bool TZKCrossTabRowList::RowMatches(int Index, const std::vector<void*>& Fields,
                                    TZKReportQueryProcessor* QueryProcessor, bool CaseSensitive) const {
  const TZKCrossTabRowInfo* row = GetItem(Index);
  for (size_t k = 0; k < Fields.size(); ++k)
    if (Fields[k] && !QueryProcessor->IsEqual(Fields[k], row->KeyFieldValues[k], CaseSensitive)) return false;
  return true;
}

// Both ways of searching, the plain scan and the index with its leftover rows, return the lowest
// matching row number, so the choice between them affects speed and not the result.
int32_t TZKCrossTabRowList::GetIndexOfRecord(const TZKReportIntegerArray& KeyFieldIndexes,
                                             TZKReportQueryProcessor* QueryProcessor, bool CaseSensitive) const {
  std::vector<void*> fields(KeyFieldIndexes.size(), nullptr);
  for (size_t k = 0; k < KeyFieldIndexes.size(); ++k)
    if (KeyFieldIndexes[k] >= 0) fields[k] = QueryProcessor->GetField(KeyFieldIndexes[k]);
  bool anyField = false;
  std::vector<TZKReportFieldType> types(KeyFieldIndexes.size(), zkrftUnknown);
  for (size_t k = 0; k < fields.size(); ++k)
    if (fields[k]) {
      anyField = true;
      types[k] = QueryProcessor->GetFieldType(fields[k]);
    }
  std::string key;
  // Without a key field there is nothing to look up; the scan below then returns row 0, or -1 for
  // an empty list.
  bool indexable = anyField;
  for (size_t k = 0; k < fields.size() && indexable; ++k)
    if (fields[k]) indexable = RecordPart(QueryProcessor, fields[k], types[k], CaseSensitive, key);
  if (!indexable) {
    for (int i = 0; i < GetCount(); ++i)
      if (RowMatches(i, fields, QueryProcessor, CaseSensitive)) return i;
    return -1;
  }
  UpdateIndex(KeyFieldIndexes, types, CaseSensitive);
  int32_t found = -1;
  if (auto at = FIndex.find(key); at != FIndex.end() && RowMatches(at->second, fields, QueryProcessor, CaseSensitive))
    found = at->second;
  // Rows outside the index, in order, up to the one found.
  for (int32_t i : FUnindexed) {
    // FUnindexed is in ascending order because rows are handled in order. With row 5 found and
    // rows 2 and 7 outside the index, row 2 is tried since it would come first, and the loop ends
    // at 7.
    if (found >= 0 && i > found) break;
    if (i < GetCount() && RowMatches(i, fields, QueryProcessor, CaseSensitive)) return i;
  }
  return found;
}

// ---- the column tree ------------------------------------------------------------------------

TZKCrossTabColumn::TZKCrossTabColumn(TZKCrossTabLevel* ACrossTab, TZKCrossTabColumn* AParent)
    : CrossTab(ACrossTab), Parent(AParent) {}

// Defined here because TZKCrossTabColumns is just forward-declared where the header declares this
// class, and deleting the child list needs the complete type.
TZKCrossTabColumn::~TZKCrossTabColumn() = default;

// The list is created on the children source, so a child added through one node shows up in all
// nodes sharing that source. Creating it also changes GetFinalDescendantCount from 1 to 0 until a
// child is added; use HasChildren for a test without this effect.
TZKCrossTabColumns* TZKCrossTabColumn::GetChildren() {
  TZKCrossTabColumn* source = GetChildrenSource();
  if (!source->FChildren) source->FChildren = std::make_unique<TZKCrossTabColumns>();
  return source->FChildren.get();
}

TZKCrossTabColumn* TZKCrossTabColumn::GetChildrenSource() {
  // A chain of shared nodes ends at the node that holds the values; the
  // builders never make a cycle, and the walk is bounded all the same.
  TZKCrossTabColumn* node = this;
  for (int guard = 0; node->ChildrenSource && node->ChildrenSource != node && guard < 64; ++guard)
    node = node->ChildrenSource;
  return node;
}

bool TZKCrossTabColumn::HasChildren() {
  TZKCrossTabColumn* source = GetChildrenSource();
  return source->FChildren && source->FChildren->GetCount() > 0;
}

// Shared subtrees count once for every node that shows them: three children sharing a node with
// two childless children give 3 * 2 = 6.
int32_t TZKCrossTabColumn::GetFinalDescendantCount() {
  TZKCrossTabColumn* source = GetChildrenSource();
  if (!source->FChildren) return 1;
  int64_t sum = 0;
  for (TZKCrossTabColumn* child : *source->FChildren) {
    sum += child->GetFinalDescendantCount();
    // Each child's count fits in 32 bits and the loop ends as soon as the limit is passed, so the
    // 64-bit sum cannot overflow.
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(sum);
}

namespace {

// Known is keyed by the children source, not by the node, so nodes that share values find the same
// entry. Three children sharing a source with four values give 12, with that source worked out
// once.
int64_t LeafValueCount(TZKCrossTabColumn* Node, std::unordered_map<TZKCrossTabColumn*, int64_t>& Known) {
  // A quarter of the range leaves room to add two capped counts before the check below.
  constexpr int64_t Limit = std::numeric_limits<int64_t>::max() / 4;
  TZKCrossTabColumn* source = Node->GetChildrenSource();
  auto it = Known.find(source);
  if (it != Known.end()) return it->second;
  int64_t count = 0;
  if (!source->HasChildren()) {
    count = static_cast<int64_t>(source->FieldValues.size());
  } else {
    for (TZKCrossTabColumn* child : *source->FChildren) {
      count += LeafValueCount(child, Known);
      if (count > Limit) {
        count = Limit;
        break;
      }
    }
  }
  Known[source] = count;
  return count;
}

}  // namespace

int64_t TZKCrossTabColumn::GetLeafValueCount() {
  // Shared nodes are counted once each, so wide trees cost one visit per
  // distinct node rather than one per column group.
  std::unordered_map<TZKCrossTabColumn*, int64_t> known;
  return LeafValueCount(this, known);
}

// For the sorted types FieldValues must already be in value order, as the search halves the range.
// Caption sort types use value order here too; after SortByCaptions has rearranged the values,
// that order no longer holds.
int32_t TZKCrossTabColumn::GetValueInsertionIndex(TZKReportFieldType FieldType, const Variant& V,
                                                  TZKReportSortType SortType, bool CaseSensitive,
                                                  bool ForInsertionOnly, bool& Insertion) {
  // Insertion is cleared just when an existing index is returned. With ForInsertionOnly a
  // duplicate gives -1 while Insertion stays true, so the caller has to test the index first.
  Insertion = true;
  const int32_t count = static_cast<int32_t>(FieldValues.size());
  if (count == 0) return 0;
  if (SortType > zkrstCaptionsDescending) return -1;
  auto found = [&](int32_t Index) {
    if (ForInsertionOnly) return -1;
    Insertion = false;
    return Index;
  };
  auto compare = [&](const Variant& A, const Variant& B) {
    return TZKReportQueryProcessor::CompareVariants(FieldType, A, B, CaseSensitive);
  };
  // Unsorted values keep their order of arrival: each one is compared in turn, and a new value
  // goes to the end.
  if (SortType == zkrstNoSort) {
    for (int32_t i = 0; i < count; ++i)
      if (TZKReportQueryProcessor::AreEqualVariants(FieldType, FieldValues[static_cast<size_t>(i)], V, CaseSensitive))
        return found(i);
    return count;
  }
  const bool ascending = SortType == zkrstAscending || SortType == zkrstCaptionsAscending;
  int32_t lo = 0, hi = count - 1;
  // Stops with lo and hi equal or adjacent, so that both ends can be tested below. Ascending with
  // 10, 20, 30, 40 and V = 25: mid 1 moves lo to 1, mid 2 moves hi to 2, and V goes in at 2,
  // before 30.
  while (hi - lo >= 2) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t c = compare(FieldValues[static_cast<size_t>(mid)], V);
    if (ascending) {
      if (c > 0)
        hi = mid;
      else
        lo = mid;
    } else {
      if (c >= 0)
        lo = mid;
      else
        hi = mid;
    }
  }
  // V is the first operand here but the second in the loop, so the signs read the other way round.
  const int32_t c1 = compare(V, FieldValues[static_cast<size_t>(lo)]);
  const int32_t c2 = compare(V, FieldValues[static_cast<size_t>(hi)]);
  if (c1 == 0) return found(lo);
  if (c2 == 0) return found(hi);
  if (ascending) {
    if (c1 < 0) return lo;
    if (c2 < 0) return hi;
  } else {
    if (c1 > 0) return lo;
    if (c2 > 0) return hi;
  }
  // V lies beyond both ends, so it goes after hi: 45 in the example above gets index 4.
  return hi + 1;
}

// Index may equal the value count, which appends. No child is added for the new value, and without
// InsertCaption the captions stay as they are.
void TZKCrossTabColumn::InsertValue(int32_t Index, const Variant& V, bool InsertCaption) {
  if (Index < 0 || static_cast<size_t>(Index) > FieldValues.size()) RaiseListIndexError(Index);
  FieldValues.insert(FieldValues.begin() + Index, V);
  if (InsertCaption) {
    // The new slot keeps the caption that was at Index; the ones from Index
    // on move up by one.
    const size_t at = std::min(static_cast<size_t>(Index), FieldCaptions.size());
    // Inserting at 1 into the captions A, B gives A, B, B, and the caller then overwrites the
    // first B. If there are fewer captions than Index, an empty one is appended.
    UnicodeString keep = at < FieldCaptions.size() ? FieldCaptions[at] : UnicodeString();
    FieldCaptions.insert(FieldCaptions.begin() + static_cast<std::ptrdiff_t>(at), std::move(keep));
  }
}

// Without a level, captions are compared through AnsiCompareText in ascending order. The
// descending direction is applied here, so the sort itself needs a single order.
int32_t TZKCrossTabColumn::CompareCaptions(const UnicodeString& A, const UnicodeString& B) const {
  int32_t result;
  if (CrossTab && CrossTab->GetCaseSensitive()) {
    const size_t n = std::min(A.size(), B.size());
    result = 0;
    // Compares by code unit: "Ab" against "ab" gives 65 - 97 = -32, so capitals come first.
    for (size_t i = 0; i < n && result == 0; ++i)
      result = static_cast<int32_t>(A[i]) - static_cast<int32_t>(B[i]);
    // With equal beginnings the shorter caption comes first, "ab" before "abc".
    if (result == 0) result = static_cast<int32_t>(A.size()) - static_cast<int32_t>(B.size());
  } else {
    result = AnsiCompareText(A, B);
  }
  if (CrossTab && CrossTab->GetSortType() == zkrstCaptionsDescending) result = result > 0 ? -1 : (result < 0 ? 1 : 0);
  return result;
}

// Works on the node's own arrays and does not follow ChildrenSource, so a node that shares
// another's values has to be sorted through its source.
void TZKCrossTabColumn::SortByCaptions(bool SortChildren) {
  if (FieldCaptions.empty()) return;
  // Taking the smaller size keeps the swaps inside both arrays when their lengths differ.
  const int32_t count = static_cast<int32_t>(std::min(FieldCaptions.size(), FieldValues.size()));
  if (count < 2) return;
  QuickSortByCaptions(0, count - 1, SortChildren, 0);
}

// Captions and values are swapped together, which keeps each caption with its value. The sort is
// not stable, so equal captions may change places.
void TZKCrossTabColumn::QuickSortByCaptions(int32_t Lo, int32_t Hi, bool SortChildren, int Depth) {
  // Hoare partition; the smaller part is sorted by recursion and the larger
  // one by the loop, so the stack stays shallow for any input.
  const int childCount = FChildren ? FChildren->GetCount() : 0;
  while (Lo < Hi) {
    int32_t i = Lo, j = Hi;
    // The pivot is a copy because the swaps below can move the caption it came from.
    const UnicodeString pivot = FieldCaptions[static_cast<size_t>(Lo + (Hi - Lo) / 2)];
    do {
      while (i < Hi && CompareCaptions(FieldCaptions[static_cast<size_t>(i)], pivot) < 0) ++i;
      while (j > Lo && CompareCaptions(FieldCaptions[static_cast<size_t>(j)], pivot) > 0) --j;
      // Captions equal to the pivot are swapped as well, so both indexes advance and the loop ends
      // even if all captions are the same.
      if (i <= j) {
        std::swap(FieldCaptions[static_cast<size_t>(i)], FieldCaptions[static_cast<size_t>(j)]);
        std::swap(FieldValues[static_cast<size_t>(i)], FieldValues[static_cast<size_t>(j)]);
        // A childCount of 0 also stands for a null FChildren, so the index tests protect the
        // pointer.
        if (SortChildren && i != j && i < childCount && j < childCount) FChildren->Exchange(i, j);
        ++i;
        --j;
      }
    } while (i <= j);
    // Lo..j now holds captions not after the pivot and i..Hi captions not before it. For 0..9
    // split at j = 2 and i = 4, the part 0..2 is sorted by recursion and the loop goes on with
    // 4..9.
    if (j - Lo < Hi - i) {
      if (j > Lo) QuickSortByCaptions(Lo, j, SortChildren, Depth + 1);
      Lo = i;
    } else {
      if (i < Hi) QuickSortByCaptions(i, Hi, SortChildren, Depth + 1);
      Hi = j;
    }
  }
}

// ---- the value matrix -----------------------------------------------------------------------

void TZKCrossTabValues::AllocateValuesArray(int32_t RecordCount) {
  // FieldNames must be filled first, since it sets the number of arrays. Values stored earlier are
  // discarded, and a negative count gives empty arrays.
  FieldValues.assign(FieldNames.size(), TZKReportVariantArray(static_cast<size_t>(std::max(RecordCount, 0))));
}

// Before AllocateValuesArray has run there are no arrays, and the call stores nothing.
void TZKCrossTabValues::FillRecord(TZKReportQueryProcessor* QueryProcessor, int32_t RecNo) {
  if (RecNo < 0) return;
  for (size_t k = 0; k < FieldValues.size() && k < FieldIndexes.size(); ++k) {
    TZKReportVariantArray& values = FieldValues[k];
    if (static_cast<size_t>(RecNo) >= values.size()) continue;
    values[static_cast<size_t>(RecNo)] = QueryProcessor->GetAsVariant(QueryProcessor->GetField(FieldIndexes[k]), true);
  }
}

// Both ranges are inclusive. Row 4 alone gives 4..4, all of six rows give 0..5, and having no rows
// gives the empty range 0..-1.
void TZKCrossTabValues::GetRange(int32_t& R1, int32_t& R2, int32_t& C1, int32_t& C2) {
  if (RowIndex >= 0) {
    R1 = R2 = RowIndex;
  } else {
    R1 = 0;
    R2 = Rows ? Rows->GetCount() - 1 : -1;
  }
  C1 = RangeStart;
  C2 = RangeEnd;
}

// Returns a copy of the row's record map. Its entries are positions in the arrays from GetValues,
// and a caller has to skip those that are -1.
TZKReportIntegerArray TZKCrossTabValues::GetIndexes(int32_t R) {
  if (!Rows || R < 0 || R >= Rows->GetCount()) return {};
  return Rows->GetItem(R)->CrossTabRecordMap;
}

const TZKReportVariantArray& TZKCrossTabValues::GetValues(int32_t ValueID) {
  // Static, so that an unknown ID can still be answered with a valid reference.
  static const TZKReportVariantArray None;
  if (ValueID < 0 || static_cast<size_t>(ValueID) >= FieldValues.size()) return None;
  return FieldValues[static_cast<size_t>(ValueID)];
}

TZKReportFieldType TZKCrossTabValues::GetFieldType(int32_t ValueID) {
  if (ValueID < 0 || static_cast<size_t>(ValueID) >= FieldTypes.size()) return zkrftUnknown;
  return FieldTypes[static_cast<size_t>(ValueID)];
}

bool TZKCrossTabValues::IsReady() { return Rows != nullptr; }

// Ignores case, and the first of two equal names wins. The position serves as ID for FieldValues
// and FieldTypes too, so these lists must keep the order of FieldNames.
int32_t TZKCrossTabValues::GetValueID(const UnicodeString& ValueName) {
  for (size_t i = 0; i < FieldNames.size(); ++i)
    if (AnsiCompareText(FieldNames[i], ValueName) == 0) return static_cast<int32_t>(i);
  return -1;
}

}  // namespace zk
