// Row generation rules and cross-tabulation settings of report tables (part
// of the module fmxZKReportTable).
//
// A top-level rule names a block of consecutive table rows and a data query:
// the generator repeats the block once per record, optionally placing
// records side by side in column copies, and runs the rule's scripts around
// the records. A rule holds nested rules: blocks inside its own rows (their
// FirstRow counts from the parent's first row, possibly narrowed by skipped
// columns) repeated per record of their own query for every record of the
// parent. The cross-tabulation settings describe a header block from which
// the generator builds columns out of data, one level per header row.
//
// The validity checks never raise and never report: they answer, and the
// generator reports.
//
// Stored form (property streaming; enumerations by identifier):
//  - a rule: published FirstRow (not 0), RowCount (not 1), DataQuery, Name
//    (not empty), SubRules (a collection, always); a top-level rule then
//    KeyFieldNames, CaseSensitive (True), AllowSummaryCols and
//    AllowSummaryRows (False), the four copy settings (not 0), the scripts as
//    "Script_OnStart.Strings" ... (when they have lines; writing creates all
//    four), Essential (True); a nested rule SkipLeftColCount,
//    SkipRightColCount (not 0), MergeWithPrevious (True). Defined:
//    "HighlightColor" (not 0xFF1984B1) and "HighlightColorOpacity";
//  - a level: FieldName, CaptionFieldName, DataQueryFieldName, DataQuery,
//    CaseSensitive (True), SortType (not ascending), ClearEmptySummaryCols
//    (always), MaxColCount (not 100); MinValue, MaxValue and Step are variant
//    entries written when not Empty;
//  - the settings: ColumnGenerationType (not zkcgtAutoSeparate), Column (not 0),
//    FirstRow (not 0), TextForEmptyCells, MaxColCount (not 1000), Levels (a
//    collection, always); defined "HighlightColor" (not 0xFF9900FF) and
//    "HighlightColorOpacity".
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "fmx/Types.h"
#include "generation/fmxZKReportDocObject.h"
#include "rtl/Collection.h"
#include "rtl/StringList.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

class TZKReportTableItemInfo;
class TZKRowGenerationCustomRule;
class TZKRowGenerationRule;
class TZKRowGenerationNestedRule;
class TZKCrossTabLevel;

enum TZKColGenerationType : uint8_t {
  zkcgtAutoSeparate,
  zkcgtAutoGroup,
  zkcgtDataQuerySeparate,
  zkcgtDataQueryCascade,
  zkcgtRange,
};

enum TZKReportSortType : uint8_t {
  zkrstNoSort,
  zkrstAscending,
  zkrstDescending,
  zkrstCaptionsAscending,
  zkrstCaptionsDescending,
};

// ---- collections -------------------------------------------------------------------

// The top-level rules of a report table.
class TZKRowGenerationRules : public TOwnedCollection {
  ZK_CLASS(TZKRowGenerationRules, TOwnedCollection)

  // AOwner: the owning table, or null for a copy.
  explicit TZKRowGenerationRules(TZKReportTableItemInfo* AOwner);
  ~TZKRowGenerationRules() override;

  TZKRowGenerationRule* Add();
  // The rule at Index (checked).
  TZKRowGenerationRule* GetItems(int Index) const;
  TZKReportTableItemInfo* GetTable() const { return FTable; }
  // The smallest FirstRow of the rules, starting from the table's row count
  // (0 without a table): an empty collection answers the row count, and rules
  // starting below the last row do not lower it.
  int GetFirstRow() const;

 private:
  TZKReportTableItemInfo* FTable;
};

// The nested rules of one rule.
class TZKRowGenerationNestedRules : public TOwnedCollection {
  ZK_CLASS(TZKRowGenerationNestedRules, TOwnedCollection)

  explicit TZKRowGenerationNestedRules(TZKRowGenerationCustomRule* AOwner);
  ~TZKRowGenerationNestedRules() override;

  TZKRowGenerationNestedRule* Add();
  TZKRowGenerationNestedRule* GetItems(int Index) const;
  // The rule that holds the collection (null for none).
  TZKRowGenerationCustomRule* GetOwnerRule() const { return FOwnerRule; }
  // The table of the owner rule (null without one).
  TZKReportTableItemInfo* GetTable() const;

 private:
  TZKRowGenerationCustomRule* FOwnerRule;
};

// ---- rules -------------------------------------------------------------------------

class TZKRowGenerationCustomRule : public TCollectionItem {
  ZK_CLASS(TZKRowGenerationCustomRule, TCollectionItem)

  static constexpr TAlphaColor DefaultHighlightColor = 0xFF1984B1;  // opaque blue

  explicit TZKRowGenerationCustomRule(TCollection* Collection);
  // Clears the table's SelectedRule when it is this rule; frees the nested rules.
  ~TZKRowGenerationCustomRule() override;

  // ---- the rule's kind -------------------------------------------------------------
  virtual TZKReportTableItemInfo* GetTable() const = 0;
  virtual bool IsValid() = 0;
  virtual bool IsValidPosition() = 0;
  // The rule holding this one; null for a top-level rule.
  virtual TZKRowGenerationCustomRule* GetParentRule() const = 0;
  // The first table row of the rule and the columns it skips on the left and
  // on the right (a top-level rule: FirstRow, 0, 0).
  virtual void GetPositionInTable(int& AFirstRow, int& ASkipLeftColCount, int& ASkipRightColCount) const = 0;

  // ---- settings ------------------------------------------------------------------------
  const UnicodeString& GetDataQuery() const { return FDataQuery; }
  void SetDataQuery(const UnicodeString& Value) { FDataQuery = Value; }
  const UnicodeString& GetName() const { return FName; }
  void SetName(const UnicodeString& Value) { FName = Value; }
  // For a top-level rule a table row; for a nested rule an offset from the
  // parent rule's first row.
  int GetFirstRow() const { return FFirstRow; }
  void SetFirstRow(int Value) { FFirstRow = Value; }
  int GetRowCount() const { return FRowCount; }
  void SetRowCount(int Value) { FRowCount = Value; }
  // The tint of the rule's rows in template drawing.
  TAlphaColor GetHighlightAlphaColor() const { return FHighlightColor; }
  void SetHighlightAlphaColor(TAlphaColor Value) { FHighlightColor = Value; }
  TZKRowGenerationNestedRules* GetSubRules() const { return FSubRules.get(); }
  // Copies Value's rules into the owned collection.
  void SetSubRules(TZKRowGenerationNestedRules* Value);

  // ---- checks --------------------------------------------------------------------------
  // True when the row ranges of this rule and Rule intersect (stored FirstRow
  // values are compared, so nested rules are compared within one parent).
  bool Overlaps(const TZKRowGenerationCustomRule* Rule) const;
  // True when every nested rule is valid and overlaps no earlier one.
  bool AreSubRulesValid();
  // True when the rule overlaps another rule of its own collection.
  bool OverlapSiblings() const;

  // From another rule: DataQuery, Name, FirstRow, RowCount, the highlight
  // colour and the nested rules; any other source raises the assignment error.
  void Assign(TPersistent* Source) override;

 protected:
  void DefineProperties(TFiler& Filer) override;
  // The table found by walking the collections, without virtual calls (safe
  // while the rule is being destroyed).
  TZKReportTableItemInfo* FindTable() const;

 private:
  UnicodeString FDataQuery;
  UnicodeString FName;
  int FRowCount = 1;
  int FFirstRow = 0;
  TAlphaColor FHighlightColor = DefaultHighlightColor;
  std::unique_ptr<TZKRowGenerationNestedRules> FSubRules;
};

// A top-level rule of a report table.
class TZKRowGenerationRule : public TZKRowGenerationCustomRule {
  ZK_CLASS(TZKRowGenerationRule, TZKRowGenerationCustomRule)

  explicit TZKRowGenerationRule(TCollection* Collection);
  ~TZKRowGenerationRule() override;

  TZKReportTableItemInfo* GetTable() const override;
  bool IsValid() override;
  bool IsValidPosition() override;
  TZKRowGenerationCustomRule* GetParentRule() const override { return nullptr; }
  void GetPositionInTable(int& AFirstRow, int& ASkipLeftColCount, int& ASkipRightColCount) const override;

  // Key fields of the rule's records (cross-tabulation).
  const UnicodeString& GetKeyFieldNames() const { return FKeyFieldNames; }
  void SetKeyFieldNames(const UnicodeString& Value) { FKeyFieldNames = Value; }
  bool GetAllowSummaryRows() const { return FAllowSummaryRows; }
  void SetAllowSummaryRows(bool Value) { FAllowSummaryRows = Value; }
  bool GetAllowSummaryCols() const { return FAllowSummaryCols; }
  void SetAllowSummaryCols(bool Value) { FAllowSummaryCols = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  // Column copies: records side by side, CopyColCount columns each from
  // CopyFirstCol, CopySpacingColCount columns apart, at most CopyMaxCount
  // (0: as many as fit). CopyColCount 0: no copies.
  int GetCopyFirstCol() const { return FCopyFirstCol; }
  void SetCopyFirstCol(int Value) { FCopyFirstCol = Value; }
  int GetCopySpacingColCount() const { return FCopySpacingColCount; }
  void SetCopySpacingColCount(int Value) { FCopySpacingColCount = Value; }
  int GetCopyColCount() const { return FCopyColCount; }
  void SetCopyColCount(int Value) { FCopyColCount = Value; }
  int GetCopyMaxCount() const { return FCopyMaxCount; }
  void SetCopyMaxCount(int Value) { FCopyMaxCount = Value; }
  // A rule whose query yields no record removes the whole table when essential.
  bool GetEssential() const { return FEssential; }
  void SetEssential(bool Value) { FEssential = Value; }

  // The script of kind Index, created empty on first access (EListError for
  // an index outside the four kinds).
  TStringList* GetScript(TZKReportScript Index);
  // The script of kind Index, or null.
  TStringList* GetScriptNoCreate(TZKReportScript Index) const;
  // A null Value frees the script; any other list's lines are copied.
  void SetScript(TZKReportScript Index, TStrings* Value);

  // The number of records placed side by side (0: no column copying; 0 or
  // negative also when CopyFirstCol lies at or beyond the last column).
  int GetCopyCount() const;
  // True when the copy settings fit the table: at least two copies, the first
  // copy's borders cut no merged cell, and every copy has the merges of the
  // first.
  bool IsValidColCopy() const;

  // From a top-level rule: its own settings and scripts (a script absent in
  // the source becomes absent here), then the base Assign.
  void Assign(TPersistent* Source) override;

 private:
  static size_t CheckScript(TZKReportScript Index);

  UnicodeString FKeyFieldNames;
  bool FAllowSummaryRows = true;
  bool FAllowSummaryCols = true;
  bool FCaseSensitive = false;
  int FCopyFirstCol = 0;
  int FCopySpacingColCount = 0;
  int FCopyColCount = 0;
  int FCopyMaxCount = 0;
  std::array<std::unique_ptr<TStringList>, ZKReportScriptCount> FScripts;
  bool FEssential = false;
};

// A rule inside another rule.
class TZKRowGenerationNestedRule : public TZKRowGenerationCustomRule {
  ZK_CLASS(TZKRowGenerationNestedRule, TZKRowGenerationCustomRule)

  explicit TZKRowGenerationNestedRule(TCollection* Collection);

  TZKReportTableItemInfo* GetTable() const override;
  bool IsValid() override;
  bool IsValidPosition() override;
  TZKRowGenerationCustomRule* GetParentRule() const override;
  // The parent's position plus this rule's FirstRow and skipped columns.
  void GetPositionInTable(int& AFirstRow, int& ASkipLeftColCount, int& ASkipRightColCount) const override;

  int GetSkipLeftColCount() const { return FSkipLeftColCount; }
  void SetSkipLeftColCount(int Value) { FSkipLeftColCount = Value; }
  int GetSkipRightColCount() const { return FSkipRightColCount; }
  void SetSkipRightColCount(int Value) { FSkipRightColCount = Value; }
  bool GetMergeWithPrevious() const { return FMergeWithPrevious; }
  void SetMergeWithPrevious(bool Value) { FMergeWithPrevious = Value; }

  // From a nested rule: the skip counts and MergeWithPrevious, then the base Assign.
  void Assign(TPersistent* Source) override;

 private:
  int FSkipLeftColCount = 0;
  int FSkipRightColCount = 0;
  bool FMergeWithPrevious = false;
};

// ---- cross-tabulation settings --------------------------------------------------------

class TZKCrossTabLevel : public TCollectionItem {
  ZK_CLASS(TZKCrossTabLevel, TCollectionItem)

  explicit TZKCrossTabLevel(TCollection* Collection);

  const Variant& GetMinValue() const { return FMinValue; }
  void SetMinValue(const Variant& Value) { FMinValue = Value; }
  const Variant& GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(const Variant& Value) { FMaxValue = Value; }
  const Variant& GetStep() const { return FStep; }
  void SetStep(const Variant& Value) { FStep = Value; }
  const UnicodeString& GetDataQuery() const { return FDataQuery; }
  void SetDataQuery(const UnicodeString& Value) { FDataQuery = Value; }
  const UnicodeString& GetFieldName() const { return FFieldName; }
  void SetFieldName(const UnicodeString& Value) { FFieldName = Value; }
  const UnicodeString& GetCaptionFieldName() const { return FCaptionFieldName; }
  void SetCaptionFieldName(const UnicodeString& Value) { FCaptionFieldName = Value; }
  const UnicodeString& GetDataQueryFieldName() const { return FDataQueryFieldName; }
  void SetDataQueryFieldName(const UnicodeString& Value) { FDataQueryFieldName = Value; }
  bool GetCaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool Value) { FCaseSensitive = Value; }
  TZKReportSortType GetSortType() const { return FSortType; }
  void SetSortType(TZKReportSortType Value) { FSortType = Value; }
  bool GetClearEmptySummaryCols() const { return FClearEmptySummaryCols; }
  void SetClearEmptySummaryCols(bool Value) { FClearEmptySummaryCols = Value; }
  int GetMaxColCount() const { return FMaxColCount; }
  void SetMaxColCount(int Value) { FMaxColCount = Value; }

  // From another level: all eleven settings; any other source raises the
  // assignment error.
  void Assign(TPersistent* Source) override;

 protected:
  void DefineProperties(TFiler& Filer) override;

 private:
  Variant FMinValue;
  UnicodeString FDataQuery;
  UnicodeString FFieldName;
  UnicodeString FCaptionFieldName;
  UnicodeString FDataQueryFieldName;
  Variant FMaxValue;
  Variant FStep;
  bool FCaseSensitive = false;
  TZKReportSortType FSortType = zkrstAscending;
  bool FClearEmptySummaryCols = false;
  int FMaxColCount = 100;
};

class TZKCrossTabLevels : public TOwnedCollection {
  ZK_CLASS(TZKCrossTabLevels, TOwnedCollection)

  explicit TZKCrossTabLevels(TPersistent* AOwner);
  TZKCrossTabLevel* Add();
  TZKCrossTabLevel* GetItems(int Index) const;
};

class TZKCrossTab : public TPersistent {
  ZK_CLASS(TZKCrossTab, TPersistent)

  static constexpr TAlphaColor DefaultHighlightColor = 0xFF9900FF;  // opaque purple

  // AOwner: the owning table, or null for a copy.
  explicit TZKCrossTab(TZKReportTableItemInfo* AOwner);
  ~TZKCrossTab() override;

  TZKReportTableItemInfo* GetTable() const { return FTable; }
  TAlphaColor GetHighlightAlphaColor() const { return FHighlightColor; }
  void SetHighlightAlphaColor(TAlphaColor Value) { FHighlightColor = Value; }
  TZKColGenerationType GetColumnGenerationType() const { return FColumnGenerationType; }
  void SetColumnGenerationType(TZKColGenerationType Value) { FColumnGenerationType = Value; }
  // The column of the header block's first cell.
  int GetColumn() const { return FColumn; }
  void SetColumn(int Value) { FColumn = Value; }
  // The first row of the header block.
  int GetFirstRow() const { return FFirstRow; }
  void SetFirstRow(int Value) { FFirstRow = Value; }
  const UnicodeString& GetTextForEmptyCells() const { return FTextForEmptyCells; }
  void SetTextForEmptyCells(const UnicodeString& Value) { FTextForEmptyCells = Value; }
  int GetMaxColCount() const { return FMaxColCount; }
  void SetMaxColCount(int Value) { FMaxColCount = Value; }
  TZKCrossTabLevels* GetLevels() const { return FLevels.get(); }
  // Copies Value's levels into the owned collection.
  void SetLevels(TZKCrossTabLevels* Value);

  // Every level has a field name (true without levels).
  bool AreAllFieldsDefined() const;
  // For the data-query generation types every level has a data query.
  bool AreAllDataQueriesDefined() const;
  // For zkcgtRange every level has bounds and a step that make a range.
  bool AreAllRangesValid() const;
  // The settings fit their generation type (true without levels).
  bool IsValid() const;
  // The header block lies inside the table, above every rule, and the cells
  // around and inside it allow columns to be made from it.
  bool IsValidPosition() const;

  // From other settings: everything but the table; any other source raises
  // the assignment error.
  void Assign(TPersistent* Source) override;

 protected:
  void DefineProperties(TFiler& Filer) override;

 private:
  TZKReportTableItemInfo* FTable;
  TZKColGenerationType FColumnGenerationType = zkcgtAutoSeparate;
  int FFirstRow = 0;
  int FColumn = 0;
  UnicodeString FTextForEmptyCells;
  TAlphaColor FHighlightColor = DefaultHighlightColor;
  int FMaxColCount = 1000;
  std::unique_ptr<TZKCrossTabLevels> FLevels;
};

}  // namespace zk
