// The objects that live only while a report table with cross-tabulation is
// generated:
//  - the column tree: one TZKCrossTabColumn per level and parent value,
//    holding the distinct values (and captions) of its level in column
//    order, with one child per value below the deepest level; a node may
//    share the values and children of another node (ChildrenSource), which
//    is how every group of a level gets the same sub-columns;
//  - the output rows: per row the key values of its first record and, for
//    every leaf column of the whole tree, the record shown there (-1: none);
//  - the value matrix: the numeric fields of every record, offered to the
//    aggregate functions over the current output row (or all rows) and the
//    current range of leaf columns.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <cstdint>
#include <memory>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "data/fmxZKReportTypes.h"
#include "expressions/fmxZKReportFunctions.h"
#include "generation/fmxZKReportTableRules.h"
#include "rtl/Lists.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

using TZKReportFieldTypeArray = std::vector<TZKReportFieldType>;

// ---- output rows ------------------------------------------------------------------------

// One output row of a cross-tabulated rule.
class TZKCrossTabRowInfo {
 public:
  TZKCrossTabRowInfo(int32_t KeyFieldCount, int32_t CrossTabColCount);

  // The key field values of the row's first record, one per key field.
  TZKReportVariantArray KeyFieldValues;
  // One entry per leaf column of the whole column tree: the record number
  // shown in that column of this row, -1 for none.
  TZKReportIntegerArray CrossTabRecordMap;
  // The record number of the row's first record.
  int32_t FirstRecord = 0;
};

// The output rows of one rule, in the order of their first records.
class TZKCrossTabRowList : public TObjectList<TZKCrossTabRowInfo> {
 public:
  TZKCrossTabRowInfo* GetItems(int Index) const { return GetItem(Index); }
  // Appends a row for the processor's current record: its key values (read
  // from the fields with the given indexes; negative indexes are skipped),
  // FirstRecord, and a record map of CrossTabColCount empty entries.
  void AddItem(const TZKReportIntegerArray& KeyFieldIndexes, TZKReportQueryProcessor* QueryProcessor,
               int32_t CrossTabColCount, int32_t FirstRecord);
  // The first row whose key values equal those of the current record
  // (IsEqual per key); -1 when none. Without key fields the first row
  // matches every record.
  //
  // Keys of text, integer and Boolean fields are looked up in an index of the
  // rows (texts by their comparison key, so that the index agrees with
  // IsEqual); rows whose stored values the index cannot hold (nulls, other
  // kinds) are tried one by one, and so is every row for a record with an
  // empty key field or a key of another type. The index follows the rows as
  // they are added, and is made again when the keys, the types or the case
  // sensitivity change.
  int32_t GetIndexOfRecord(const TZKReportIntegerArray& KeyFieldIndexes, TZKReportQueryProcessor* QueryProcessor,
                           bool CaseSensitive) const;

 private:
  bool RowMatches(int Index, const std::vector<void*>& Fields, TZKReportQueryProcessor* QueryProcessor,
                  bool CaseSensitive) const;
  void UpdateIndex(const TZKReportIntegerArray& KeyFieldIndexes, const std::vector<TZKReportFieldType>& Types,
                   bool CaseSensitive) const;

  mutable std::unordered_map<std::string, int32_t> FIndex;
  mutable std::vector<int32_t> FUnindexed;
  mutable TZKReportIntegerArray FIndexKeys;
  mutable std::vector<TZKReportFieldType> FIndexTypes;
  mutable bool FIndexCaseSensitive = false;
  mutable int32_t FIndexedCount = 0;
};

// ---- the column tree ----------------------------------------------------------------------

class TZKCrossTabColumns;

// A node of the column tree: the values of one level under one parent value.
class TZKCrossTabColumn {
 public:
  TZKCrossTabColumn(TZKCrossTabLevel* ACrossTab, TZKCrossTabColumn* AParent);
  // Frees the owned children (and with them the subtree); a node that
  // shares another node's children owns none.
  ~TZKCrossTabColumn();
  TZKCrossTabColumn(const TZKCrossTabColumn&) = delete;
  TZKCrossTabColumn& operator=(const TZKCrossTabColumn&) = delete;

  // The children of the children source, created empty on first access.
  TZKCrossTabColumns* GetChildren();
  // ChildrenSource when set, else the node itself. Values, captions,
  // children and SummaryColCount are read through it.
  TZKCrossTabColumn* GetChildrenSource();
  // The children source has a child list holding at least one node.
  bool HasChildren();
  // 1 for a node without a child list; otherwise the sum of the children's
  // final descendant counts (0 for an empty list).
  int32_t GetFinalDescendantCount();
  // The number of leaf value columns below the node: the values of a
  // deepest-level node, or the sum over the children (saturating).
  int64_t GetLeafValueCount();
  // Where V goes among FieldValues for the sort type, and whether it is new
  // (Insertion). -1 for an unknown sort type, and for a value already there
  // when ForInsertionOnly.
  int32_t GetValueInsertionIndex(TZKReportFieldType FieldType, const Variant& V, TZKReportSortType SortType,
                                 bool CaseSensitive, bool ForInsertionOnly, bool& Insertion);
  // Inserts V at Index (checked: 0 to the value count), with a caption slot
  // when InsertCaption; the caption at Index keeps the string that was there
  // before (the caller overwrites it).
  void InsertValue(int32_t Index, const Variant& V, bool InsertCaption);
  // Sorts values and captions by caption (the level's case mode; descending
  // for zkrstCaptionsDescending) when the node has captions; with
  // SortChildren the children move with their values.
  void SortByCaptions(bool SortChildren);
  // Caption order of two captions for the node's level.
  int32_t CompareCaptions(const UnicodeString& A, const UnicodeString& B) const;

  // The own child list, null until created.
  std::unique_ptr<TZKCrossTabColumns> FChildren;
  TZKReportVariantArray FieldValues;
  TZKReportStringArray FieldCaptions;
  // Not owned: the node whose values and children this one shows.
  TZKCrossTabColumn* ChildrenSource = nullptr;
  // The level the node belongs to.
  TZKCrossTabLevel* CrossTab;
  // The value whose header or cells are being processed.
  int32_t CurrentValueIndex = 0;
  // Not owned; null for the root.
  TZKCrossTabColumn* Parent;
  // The summary columns that follow the node's value groups.
  int32_t SummaryColCount = 0;
  // The table columns the node's groups occupy (summary columns included)
  // and the number of leaf value columns below it; set when the columns are
  // inserted into the table.
  int32_t TotalColCount = 0;
  int32_t TotalDataCount = 0;

 private:
  void QuickSortByCaptions(int32_t Lo, int32_t Hi, bool SortChildren, int Depth);
};

// An owning list of column nodes.
class TZKCrossTabColumns : public TObjectList<TZKCrossTabColumn> {
 public:
  TZKCrossTabColumn* GetItems(int Index) const { return GetItem(Index); }
};

// ---- the value matrix -------------------------------------------------------------------

// The numeric fields of every record of a cross-tabulated rule, read by
// aggregate functions over the current output row and leaf column range.
class TZKCrossTabValues : public IZKReportValueMatrix {
 public:
  TZKCrossTabValues() = default;

  // One value array of RecordCount (unassigned) entries per value field.
  void AllocateValuesArray(int32_t RecordCount);
  // Stores the value fields of the processor's current record at RecNo
  // (ignored outside the allocated range).
  void FillRecord(TZKReportQueryProcessor* QueryProcessor, int32_t RecNo);

  // IZKReportValueMatrix
  void GetRange(int32_t& R1, int32_t& R2, int32_t& C1, int32_t& C2) override;
  TZKReportIntegerArray GetIndexes(int32_t R) override;
  const TZKReportVariantArray& GetValues(int32_t ValueID) override;
  TZKReportFieldType GetFieldType(int32_t ValueID) override;
  bool IsReady() override;
  int32_t GetValueID(const UnicodeString& ValueName) override;

  TZKReportStringArray FieldNames;
  TZKReportIntegerArray FieldIndexes;
  TZKReportFieldTypeArray FieldTypes;
  // Per value field, the value of every record, by record number.
  std::vector<TZKReportVariantArray> FieldValues;
  // The output row being processed, -1 for all rows.
  int32_t RowIndex = -1;
  // The current range of leaf columns (inclusive).
  int32_t RangeStart = 0;
  int32_t RangeEnd = -1;
  // The output rows, null until they are complete (not owned).
  TZKCrossTabRowList* Rows = nullptr;
};

}  // namespace zk
