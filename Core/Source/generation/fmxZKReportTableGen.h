// Generation of report tables: the table step of the generator's walk (the
// table driver), the repetition of rows per record, nested rules and column
// copies, cells with their own data queries, the cells no rule covers, and
// the values of cell decorations with the colouring of cells by their colour
// scales.
//
// The driver runs once per report table met by the walk:
//  1. the table's rules are checked (invalid and overlapping rules are
//     reported and skipped);
//  2. every valid rule, in collection order, runs its data query and
//     repeats its template rows once per record (the template rows are used
//     in place for the first record and copied from a saved copy for every
//     further one); a rule whose query has no record deletes its rows, or the
//     whole table when it covers the whole table or is Essential;
//  3. the rows no rule covers are processed once, at their shifted places;
//  4. the colour scales colour their cells, and the table is marked Processed.
// Rows of rules that are not applied (invalid, without processor, with a
// failed query, or without the record count that column copies need) stay as
// they are in the template.
//
// Cells: a cell with a data query repeats its content inside itself once per
// record; any other cell has its field codes replaced. When the walk reaches
// the first item of a report cell, the cell's string attribute is processed
// and the value strings of its visualizer and colour scale are evaluated
// into the cell's Value and ColorValue (the decorations widen their automatic
// ranges over these values).
//
// Cross-tabulation. A table with cross-tabulation levels grows columns from
// data: before the rules run (data-query and range levels) or from the first
// rule's records (automatic levels) the column tree is built and inserted
// below the header block, every header cell resolving "#" fields to its
// column's value; then each rule groups its records into output rows by its
// key fields, places each record in the leaf column of its level values,
// keeps its numeric fields for aggregates, and fills the side, empty and
// summary cells; rows below the rules can show summaries over all rows.
//
// Every routine answers Proceed: false means that an event handler, a script
// or a nested step asked to stop the run, and the caller stops at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "generation/fmxZKReportDocObject.h"
#include "rtl/Collection.h"
#include "rtl/Stream.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

class TCustomZKData;
class TCustomZKReportGenerator;
class TZKReportGenerationSession;
class TZKReportGenerationSessionItem;
class TZKReportTableItemInfo;
class TZKTablePart;
class TZKReportTableCellData;
class TZKRowGenerationCustomRule;
class TZKRowGenerationRule;
class TZKCrossTabColumn;
class TZKCrossTabRowInfo;
class TZKCrossTabValues;

// The state of applying one set of rules: the rules of a table, or the nested
// rules of one rule inside the rows of one of its records.
struct TZKRuleApplicationInfo {
  // One flag per rule of the set, in collection order: the rule is applied.
  std::vector<bool> ValidRules;
  // One count per rule: the net number of rows applying it added (negative
  // when its rows were deleted).
  std::vector<int32_t> InsertedRowCount;
  // The number of template rows the set lives in.
  int32_t InitialRowCount = 0;
  // The table row of row 0 of the set.
  int32_t FirstRow = 0;
  // The first and last table column of the area the set covers.
  int32_t FirstCol = 0;
  int32_t LastCol = 0;
};

// The generation of one report table by one generator in one run.
class TZKReportTableGenerator {
 public:
  TZKReportTableGenerator(TCustomZKReportGenerator* AGenerator, TZKReportTableItemInfo* ATable,
                          TZKReportGenerationSession* ASession);
  ~TZKReportTableGenerator();
  TZKReportTableGenerator(const TZKReportTableGenerator&) = delete;
  TZKReportTableGenerator& operator=(const TZKReportTableGenerator&) = delete;

  // ---- entry points of the walk -----------------------------------------------------------
  // The walk's step for the report table at item ItemNo of ZKData: generates
  // it (Descend becomes false: the table's cells are processed here). Sets
  // ItemDeleted when the table was deleted. An item that is not a report
  // table is left to the walk. The result is the walk's Continue.
  static bool ProcessReportTable(TCustomZKReportGenerator* Generator, TCustomZKData* ZKData, int& ItemNo,
                                 TZKReportGenerationSession* Session, bool& Descend, bool& ItemDeleted);
  // The walk's callback for the content of report cells: the generator's
  // item step, and at item 0 of a report cell's content also the cell's
  // decoration values (ProcessCellValue), after its string attribute.
  static void EnumCellItems(TCustomZKReportGenerator* Generator, TCustomZKData* ZKData, int& ItemNo,
                            void*& UserData, bool& Descend, bool& Continue, bool& ItemDeleted);
  // Walks the items of Data from StartItemNo with EnumCellItems.
  static bool WalkCellItems(TCustomZKReportGenerator* Generator, TCustomZKData* Data,
                            TZKReportGenerationSession* Session, int StartItemNo);

  // ---- decoration values -----------------------------------------------------------------
  // Evaluates the value strings of Cell's visualizer and colour scale with
  // the current records into the cell's Value and ColorValue, and widens the
  // decorations' automatic ranges (the string attribute is not touched here).
  static bool ProcessCellValue(TCustomZKReportGenerator* Generator, TZKReportTableCellData* Cell,
                               TZKReportGenerationSession* Session);
  // One value string: "%" and a variable, "=" and an expression, "#" and a
  // field of the current cross-tabulation column, an aggregate function
  // (a first word ending with ")"), or a data field; optionally followed by
  // a type word and a format. V receives an integer, a float or a Boolean
  // (Ok true), or Null for an empty or blank string (Ok true); every failure
  // is reported and leaves Ok false. The result is Proceed.
  static bool CalculateValueString(TCustomZKReportGenerator* Generator, const UnicodeString& S,
                                   TZKReportGenerationSession* Session, Variant& V, bool& Ok);

  // ---- the table driver ----------------------------------------------------------------------
  // Generates the table, which is item ItemNo of ZKData.
  bool Execute(TCustomZKData* ZKData, int ItemNo, bool& ItemDeleted);

  // ---- rows ----------------------------------------------------------------------------------
  // Sizes the state's arrays to the rules; with Validate, checks every rule
  // (reporting invalid and overlapping ones, which are marked not applied).
  bool ValidateRules(TZKRuleApplicationInfo& Info, TCollection* Rules, bool Validate);
  // The first row, relative to Info.FirstRow, of rule Index (or, for an
  // Index at or beyond the rule count, of the template row DefaultRow),
  // shifted by the rows that the applied rules above it added or removed.
  int32_t GetRuleActualFirstRow(int Index, int32_t DefaultRow, TCollection* Rules,
                                const TZKRuleApplicationInfo& Info) const;
  // Repeats Rule's rows (from table row FirstRow, columns FirstCol to
  // LastCol) once per record of QP, which is executed, pushed and has a
  // record or an unknown count. RecordCount receives the processor's count
  // (the number of row blocks with column copies); RowCount the number of
  // rows the rule occupies afterwards.
  bool GenerateRuleRows(TZKRowGenerationCustomRule* Rule, TZKReportQueryProcessor* QP, int32_t FirstRow,
                        int32_t FirstCol, int32_t LastCol, int32_t& RecordCount, int32_t& RowCount);
  // The record loop of a rule without column copies. Part holds the
  // template rows as they were before the first record (null when there is
  // at most one record). With a known record count, the blocks of the
  // further records were inserted without content; UnfilledRows counts
  // those not pasted yet.
  bool GenerateRowsVertically(TZKRowGenerationCustomRule* Rule, TZKReportQueryProcessor* QP, int32_t FirstRow,
                              int32_t FirstCol, int32_t LastCol, int32_t Level, const TZKTablePart* Part,
                              int32_t* UnfilledRows,
                              TZKReportGenerationSessionItem* SessionItem, int32_t& RowCount);

  // ---- cells ---------------------------------------------------------------------------------
  bool ProcessCellRange(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount);
  bool ProcessCell(int32_t Row, int32_t Col);
  // Runs the cell's data query (HasQuery tells whether the cell's content
  // was generated from it).
  bool ProcessCellDataQuery(TZKReportTableCellData* Cell, bool& HasQuery);
  bool RepeatCellContent(TZKReportTableCellData* Cell, TZKReportQueryProcessor* QP, const UnicodeString& DataQuery);
  // Processes once every cell of the template rows no rule of the set covers
  // (Info null: the whole table, which has no rules).
  bool ProcessRemainingCells(TZKRuleApplicationInfo* Info, TCollection* Rules);
  // Colours every cell that has a colour scale from its ColorValue.
  void ApplyBackgroundColorChangers();

  // ---- nested rules and column copies --------------------------------------------------------
  // Applies Rule's nested rules inside the block of the current parent
  // record that starts at table row Row; Rows arrives as Rule's row count
  // and leaves as the block's row count.
  bool ApplyNestedRules(int32_t Row, int32_t FirstCol, int32_t LastCol, int32_t& Rows,
                        TZKRowGenerationCustomRule* Rule);
  // Stretches the cells of row Row in the columns over RowCount rows (the
  // lower cells are emptied first). Always true.
  bool MergeColumnsVertically(int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount);
  // Joins the side cells of a nested rule to those of the rule above it,
  // which start at PrevRow and end just above Row. Always true.
  bool MergeWithPreviousRows(int32_t PrevRow, int32_t Row, int32_t Col, int32_t ColCount, int32_t RowCount);
  // Lays out the copy slots of the first row block (and of a partial last block).
  void LayOutCopySlots(TZKRowGenerationRule* Rule, int32_t FirstRow);
  // The record loop of a rule with column copies: BlockCount blocks of
  // GetCopyCount records side by side.
  bool GenerateRowCopies(TZKRowGenerationRule* Rule, int32_t FirstRow, int32_t Level, int32_t BlockCount,
                         const TZKTablePart* Part, TZKReportGenerationSessionItem* SessionItem);

  // ---- state ---------------------------------------------------------------------------------
  TZKReportTableItemInfo* GetTable() const { return FTable; }
  // The record count shared by the row routines.
  int32_t GetRecordCount() const { return FRecordCount; }

 private:
  // ---- cross-tabulation steps ------------------------------------------------------------
  bool PrepareCrossTab();
  bool BuildCrossTabColumns(TZKReportQueryProcessor* QP);
  bool InsertCrossTabColumns(int32_t Row, int32_t Col, TZKCrossTabColumn* Column);
  bool GenerateCrossTabRows(TZKRowGenerationRule* Rule, int32_t FirstRow, int32_t& OutRowCount);
  bool FillSummaryRowCells(TZKCrossTabColumn* Column, int32_t Row, int32_t Level, int32_t& Col, int32_t& DataIndex);
  void SetSummaryRange(int32_t RangeStart, int32_t RangeEnd);
  int32_t GetCrossTabTotalDataCount() const;
  // True when (Row, Col) lies inside the cross-tabulation header block.
  bool IsInCrossTabHeader(int32_t Row, int32_t Col) const;
  // Column building.
  bool LoadLevelValues(int32_t LevelIndex, TZKCrossTabColumn* Column, bool& Loaded);
  bool BuildLevelColumnsSeparate(TZKCrossTabColumn* Column, int32_t LevelIndex);
  // Dropped: the node has no values and is to be freed by the caller.
  bool BuildLevelColumnsCascade(TZKCrossTabColumn* Column, int32_t LevelIndex, bool& Dropped);
  bool BuildRangeColumns(TZKCrossTabColumn* Column, int32_t LevelIndex);
  bool BuildColumnsFromDataSeparate(TZKReportQueryProcessor* QP);
  bool BuildColumnsFromDataGroup(TZKReportQueryProcessor* QP);
  // The level fields (and caption fields) of the automatic types in QP.
  bool GetAutoLevelFields(TZKReportQueryProcessor* QP, std::vector<void*>& Fields, std::vector<void*>& Captions,
                          std::vector<TZKReportFieldType>& Types);
  // Appends children to a node of level LevelIndex, one per value: the first
  // is returned, the others share it.
  TZKCrossTabColumn* AddSharedChildren(TZKCrossTabColumn* Column, int32_t LevelIndex);
  // The width of a group of level LevelIndex minus that of the level below.
  int32_t LevelSummaryColCount(int32_t LevelIndex) const;
  void SortColumnsByCaptions(TZKCrossTabColumn* Column, bool SortChildren);
  void ReplicateMergedCells(int32_t FromRow, int32_t Col, int32_t Width, int32_t Copies);
  // Rows and summaries.
  bool GetKeyFieldIndexes(TZKRowGenerationRule* Rule, TZKReportQueryProcessor* QP, std::vector<int32_t>& KeyFieldIndexes);
  void GetValueFieldNamesAndIndexes(TZKRowGenerationRule* Rule, TZKReportQueryProcessor* QP,
                                    const std::vector<int32_t>& KeyFieldIndexes, TZKCrossTabValues* Values);
  // Leaf points at the leaf node of the record's column (its values' current
  // indexes set along the way); null when Col is -1.
  bool MatchRecordToColumn(TZKReportQueryProcessor* QP, int32_t& Col, int32_t& DataIndex, TZKCrossTabColumn*& Leaf);
  bool FillRowCells(TZKRowGenerationRule* Rule, TZKCrossTabRowInfo* RowInfo, TZKCrossTabColumn* Column,
                    int32_t BlockRow, int32_t Level, int32_t& Col, int32_t& DataIndex, TZKCrossTabValues* Values);
  void FillEmptyValueCell(int32_t Row, int32_t Col);
  // Processes the cell with Column as the session's current cross-tabulation column.
  bool ProcessCellInColumn(int32_t Row, int32_t Col, TZKCrossTabColumn* Column);

  // ---- helpers ---------------------------------------------------------------------------
  // The session's level count minus its finished levels.
  int32_t CurrentLevel() const;
  // The query text with its field codes replaced and a processor for it
  // (null when there is none). False when the run is to stop.
  bool PrepareQuery(const UnicodeString& Query, UnicodeString& Prepared,
                    std::unique_ptr<TZKReportQueryProcessor>& QP);
  // Runs a processor's query; an exception counts as a failure.
  bool ExecuteQuery(TZKReportQueryProcessor* QP);
  void FireProcessRecord(TZKRowGenerationCustomRule* Rule, TZKReportTableCellData* Cell, int32_t RecNo,
                         TZKReportQueryProcessor* QP);
  void FireRuleFinished(TZKRowGenerationCustomRule* Rule, int32_t FirstRow, int32_t RowCount,
                        TZKReportQueryProcessor* QP);
  // Runs a script of a top-level rule (nested rules have none).
  bool RunScript(TZKRowGenerationCustomRule* Rule, TZKReportScript Kind);
  // Tells the table that rows were loaded from saved copies (outermost table level only).
  void RowsLoaded(int32_t FirstRow, int32_t RowCount);

  TCustomZKReportGenerator* FGenerator;
  TZKReportTableItemInfo* FTable;
  TZKReportGenerationSession* FSession;
  // The current rule's processor and data query text (field codes replaced).
  TZKReportQueryProcessor* FQueryProcessor = nullptr;
  UnicodeString FDataQuery;
  // The rule application states, the innermost last.
  std::vector<TZKRuleApplicationInfo*> FRuleStates;
  int32_t FRecordCount = 0;
  // Cross-tabulation state: the column tree (null without one), the header
  // block, the width of a leaf value group, the abandoned flag and the levels
  // kept on the session for summary rows.
  std::shared_ptr<TZKCrossTabColumn> FCrossTabRoot;
  int32_t FCrossTabFirstRow = 0, FCrossTabLastRow = -1, FCrossTabFirstCol = 0, FCrossTabLastCol = -1;
  int32_t FLeafGroupWidth = 0;
  bool FCrossTabAbandoned = false;
  int32_t FKeptLevelCount = 0;
  // The columns of the tree have been inserted into the table.
  bool FCrossTabInserted = false;
  // The current rule's key field indexes.
  std::vector<int32_t> FKeyFieldIndexes;
};

}  // namespace zk
