// The report generator: the component that turns a report template, held in a
// document of the document component, into the finished report in place; its
// texts, its variables, its events, the generation session that one run
// keeps, and the worker thread of threaded runs.
//
// One run, in short: Execute refuses a second run while one is going on,
// then (in the caller's thread, or in a worker thread that frees itself)
// creates a session and an expression calculator, switches four storage
// options of the document off, and either repeats the part of the document
// between its header and footer paragraphs once per record of the
// document's root data query, or runs the on-start script, walks every item
// (table cells included) replacing field codes and generating report tables
// (fmxZKReportTableGen.h), and runs the on-end script. docs/templates.md
// describes the template language for report authors and hosts.
// Errors go to OnError (whose Proceed flag stops the run when cleared) and,
// for field codes, leave an error text in ErrorColor in the report. No
// exception leaves a run: one that escapes is reported as
// zkrgeInternalError and the run ends with false. The completion event
// OnGenerated fires once per started run, in the main thread after a
// threaded run.
//
// Stopping. A handler that clears Proceed stops the run: it ends at the next
// step (the next event, item, record or progress step) with false, no
// further OnError event is fired, and no error text is inserted for the step
// that was stopped; of the progress events only the closing zkrpsFinished of
// the record loops being left still come.
//
// Threads. In a threaded run OnError and OnDataQueryProgress are handed to
// the main thread (the worker waits for the call) when listed in
// SynchronizedEvents; the other events run in the worker thread. The host's
// main loop must call CheckSynchronize for those calls and for the
// completion event to run.
//
// Destroying a generator while its threaded run goes on stops the run (as a
// cleared Proceed does, and no OnError or OnDataQueryProgress event of the
// run is fired from then on, not even a call already on its way) and waits,
// running the queued main-thread calls meanwhile, until the run has ended
// and OnGenerated (with false) has run; that takes one step of the run, not
// the rest of it.
//
// A generator may also be destroyed from inside its own events:
//  - from OnGenerated, or from a handler called in the main thread
//    (a synchronized OnError or OnDataQueryProgress): the destructor lets the
//    worker go on, waits until it has restored the document and freed the
//    run's objects, and returns (a run ended so gets no OnGenerated). Once
//    the destructor has returned, the worker touches nothing of the host's:
//    the host may free the document, the data provider and its connections.
//  - from a handler called in the run's own thread (a non-threaded run, or
//    an unsynchronized event of a threaded run): the destructor returns at
//    once and the run unwinds after the handler has returned, restoring the
//    document in that thread; the document and the data provider must then
//    stay until that thread is done with them (for a non-threaded run, until
//    Execute has returned).
// Outside these, the host may free the document and the data provider of a
// threaded run once OnGenerated has been fired (or the generator has been
// destroyed), and must not touch the document while a threaded run changes
// it.
//
// Data providers. A data provider serves one running generation at a time.
// A run whose data provider is in use by another generator's run going on
// at the same time reports zkrgeInternalError with "The data provider is in
// use by another generation" and ends with false; give each generator that
// runs in parallel its own provider (and its own database connection).
//
// Template texts are never used as printf formats: error templates are
// filled by replacing "%s" literally.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "expressions/fmxZKReportExprFunctions.h"
#include "expressions/fmxZKReportFunctions.h"
#include "fmx/Types.h"
#include "rtl/Component.h"
#include "rtl/Lists.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/Thread.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

// Every failure a generation run reports, in this order (their texts and groups
// live in expressions/fmxZKReportErrors.h).
enum TZKReportGeneratorError : uint8_t {
  zkrgeRuleInvalidRange,                  // 0
  zkrgeRuleOverlaps,                      // 1
  zkrgeNoQueryProcessor,                  // 2
  zkrgeQueryExecution,                    // 3
  zkrgeRecordCountIsRequired,             // 4
  zkrgeVariableUnknown,                   // 5
  zkrgeVariableInvalidValue,              // 6
  zkrgeVariableInvalidName,               // 7
  zkrgeVariableUnsupportedObject,         // 8
  zkrgeFieldUnknown,                      // 9
  zkrgeFieldInvalidValue,                 // 10
  zkrgeFieldUnsupportedType,              // 11
  zkrgeFieldUnknownType,                  // 12
  zkrgeFieldUnknownRule,                  // 13
  zkrgeInvalidTypeCast,                   // 14
  zkrgeInvalidFormatString,               // 15
  zkrgeCustomFieldTypeError,              // 16
  zkrgeCommandUnknown,                    // 17
  zkrgeCommandNeedsParam,                 // 18
  zkrgeCommandDoesNotNeedParam,           // 19
  zkrgeCommandWrongParamValue,            // 20
  zkrgeCommandSyntaxError,                // 21
  zkrgeCommandUnmatched,                  // 22
  zkrgeCommandMustBeInQuery,              // 23
  zkrgeCommandWrongContext,               // 24
  zkrgeCrossTabInvalid,                   // 25
  zkrgeCrossTabInvalidPosition,           // 26
  zkrgeCrossTabNoRules,                   // 27
  zkrgeCrossTabUnknownField,              // 28
  zkrgeCrossTabWrongContext,              // 29
  zkrgeCrossTabRecordDoesNotMatch,        // 30
  zkrgeCrossTabDuplicateRecords,          // 31
  zkrgeCrossTabKeyFieldInCrossTabColumn,  // 32
  zkrgeCrossTabNoCrossTabColumns,         // 33
  zkrgeCrossTabTooManyColumns,            // 34
  zkrgeCrossTabTooManyTotalColumns,       // 35
  zkrgeFuncParenthesisExpected,           // 36
  zkrgeFuncUnknown,                       // 37
  zkrgeFuncBadParam,                      // 38
  zkrgeFuncMustBeInCrossTabSummary,       // 39
  zkrgeFuncCannotBeCalculated,            // 40
  zkrExpressionParserError,               // 41
  zkrExpressionEvaluationError,           // 42
  zkrgeInternalError                      // 43
};

// The number of generator error codes.
constexpr int ZKReportGeneratorErrorCount = 44;

// The steps of one data query that progress reports name.
enum TZKReportProgressStep : uint8_t { zkrpsExecutingQuery, zkrpsApplying, zkrpsFinished };

// The events that a threaded run can hand to the main thread.
enum TZKReportGeneratorEventId : uint8_t { zkrgeOnDataQueryProgress, zkrgeOnError };
using TZKReportGeneratorEventIds = TZKSet<TZKReportGeneratorEventId>;

// The commands of "$" field codes and script lines.
enum TZKReportCommand : uint8_t {
  zkrcUnknown,
  zkrcIfDef,
  zkrcIfNDef,
  zkrcIf,
  zkrcElse,
  zkrcEndIf,
  zkrcListReset,
  zkrcSet,
};

class TCustomScrivane;
class TCustomZKData;
class TZKReportHelper;
class TZKExpressionCalculator;
struct TZKPreparedExpression;
class TZKReportCustomFieldObject;
class TCustomZKReportGenerator;
class TZKReportGenerationSession;
class TZKReportGeneratorThread;
namespace zkgen {
class TScriptLines;
}
// Report tables and cross-tabulation (their own modules).
class TZKRowGenerationCustomRule;
class TZKReportTableItemInfo;
class TZKReportTableCellData;
class TZKTableCellData;
class TZKCrossTabColumn;
class TZKCrossTabValues;
class TZKCrossTabRowList;

// ---- texts -----------------------------------------------------------------------

// The twelve changeable texts of a generator.
enum TZKReportGeneratorTextItem : uint8_t {
  zkrgtiUnknownVariable,
  zkrgtiInvalidVariableValue,
  zkrgtiUnknownTableGenerationRule,
  zkrgtiUnknownField,
  zkrgtiInvalidFieldValue,
  zkrgtiUnsupportedFieldType,
  zkrgtiTypeOrFormatError,
  zkrgtiErrorInExpression,
  zkrgtiZKF,
  zkrgtiTrue,
  zkrgtiFalse,
  zkrgtiInvalidFunctionResult,
};
constexpr int ZKReportGeneratorTextCount = 12;

// The texts of a generator: eight error templates (each takes one argument
// at its "%s"), an extra type keyword for the native format, the words that
// print Booleans, and the text shown for an aggregate that computed nothing.
// Each is a published string property, stored only when it differs from its
// default.
class TZKReportGeneratorTexts : public TPersistent {
  ZK_CLASS(TZKReportGeneratorTexts, TPersistent)

  // All twelve texts at their defaults.
  TZKReportGeneratorTexts();

  const UnicodeString& GetText(TZKReportGeneratorTextItem Item) const;
  void SetText(TZKReportGeneratorTextItem Item, const UnicodeString& Value);
  // The default text of an item.
  static UnicodeString GetInitialText(TZKReportGeneratorTextItem Item);
  // True when the item differs from its default (it is then stored).
  bool StoreText(TZKReportGeneratorTextItem Item) const;
  // The published name of an item ("ErrorUnknownVariable", ..., "InvalidFunctionResult").
  static UnicodeString GetPropertyName(TZKReportGeneratorTextItem Item);

  // Copies all twelve texts from another TZKReportGeneratorTexts; any other
  // source raises the platform's assignment error.
  void Assign(TPersistent* Source) override;

 private:
  UnicodeString FTexts[ZKReportGeneratorTextCount];
};

// ---- events ----------------------------------------------------------------------

// First, each time a query processor is needed: a handler that puts a
// processor into QueryProcessor serves the query (the generator owns it).
using TZKCreateQueryProcessorEvent = std::function<void(
    TCustomZKReportGenerator* Sender, const UnicodeString& DataQuery,
    std::unique_ptr<TZKReportQueryProcessor>& QueryProcessor)>;
// Before each data field value is read for insertion or for an expression.
using TZKReportGeneratorGetFieldEvent =
    std::function<void(TCustomZKReportGenerator* Sender, const UnicodeString& QueryProcessorName,
                       const UnicodeString& FieldName, TZKReportGenerationSession* Session)>;
// For each record, before its part of the report is processed.
using TZKProcessRecordEvent = std::function<void(
    TCustomZKReportGenerator* Sender, const UnicodeString& DataQuery, TZKRowGenerationCustomRule* Rule,
    TZKReportTableCellData* Cell, TZKReportGenerationSession* Session, int32_t RecNo,
    TZKReportQueryProcessor* QueryProcessor)>;
// When a rule's rows have been generated.
using TZKRuleFinishedEvent = std::function<void(
    TCustomZKReportGenerator* Sender, const UnicodeString& DataQuery, TZKRowGenerationCustomRule* Rule,
    TZKReportGenerationSession* Session, int32_t FirstRow, int32_t RowCount,
    TZKReportQueryProcessor* QueryProcessor)>;
// Progress of data queries; clearing Proceed stops the run.
using TZKDataQueryProgressEvent =
    std::function<void(TCustomZKReportGenerator* Sender, TZKRowGenerationCustomRule* Rule,
                       TZKReportTableCellData* Cell, TZKReportProgressStep Step, int32_t Level,
                       int32_t Percent, bool& Proceed)>;
// Each error; clearing Proceed stops the run.
using TZKReportGeneratorErrorEvent =
    std::function<void(TCustomZKReportGenerator* Sender, TZKReportGeneratorError ErrorCode,
                       const UnicodeString& RelatedText, TObject* RelatedObject, bool& Proceed)>;
// Once at the end of each run that Execute started.
using TZKReportGeneratedEvent = std::function<void(TObject* Sender, bool Res)>;

// The related object of zkrgeInternalError: what is known of the exception
// that ended the run (the exception itself is not a TObject).
class TZKReportExceptionInfo : public TObject {
  ZK_CLASS(TZKReportExceptionInfo, TObject)

  TZKReportExceptionInfo(UnicodeString AExceptionClassName, UnicodeString AMessage)
      : FExceptionClassName(std::move(AExceptionClassName)), FMessage(std::move(AMessage)) {}
  // "EConvertError", "std::bad_alloc", ...
  const UnicodeString& GetExceptionClassName() const { return FExceptionClassName; }
  const UnicodeString& GetMessage() const { return FMessage; }

 private:
  UnicodeString FExceptionClassName;
  UnicodeString FMessage;
};

// ---- the session -------------------------------------------------------------------

// One active data query of a run.
class TZKReportGenerationSessionItem : public TObject {
  ZK_CLASS(TZKReportGenerationSessionItem, TObject)

  TZKReportGenerationSessionItem(std::unique_ptr<TZKReportQueryProcessor> AQueryProcessor,
                                 TZKReportTableItemInfo* ATable, TZKReportTableCellData* ACell,
                                 const UnicodeString& AName);
  ~TZKReportGenerationSessionItem() override;

  // Owned by the level.
  std::unique_ptr<TZKReportQueryProcessor> QueryProcessor;
  // The report table whose rule opened the level, or null.
  TZKReportTableItemInfo* Table;
  // The cell whose cell data query opened the level, or null.
  TZKReportTableCellData* Cell;
  // The rule's or cell's name, or empty.
  UnicodeString Name;
  // A finished level stays only for cross-tabulation summaries; ordinary
  // lookups skip it.
  bool IsFinished = false;
  // -1 before the first record, then the 0-based current record.
  int32_t RecNo = -1;
  // The level's cross-tabulation value matrix and the object behind it.
  std::shared_ptr<IZKReportValueMatrix> CrossTabValuesIfc;
  TZKCrossTabValues* CrossTabValues = nullptr;
  // The level's cross-tabulation rows; the level is their only holder.
  std::shared_ptr<TZKCrossTabRowList> CrossTabRows;
};

// The state of one generation run: the stack of active data queries (index 0
// at the bottom, the last one innermost) with the lookups that field codes,
// expressions and events make against it, and a hidden scratch document in
// which formatted values are loaded before they are copied into the report.
// Names compare without regard to case.
class TZKReportGenerationSession : public TObject {
  ZK_CLASS(TZKReportGenerationSession, TObject)

  TZKReportGenerationSession(TCustomZKReportGenerator* AOwner, TCustomZKData* AZKData);
  // Frees the scratch document, then every level with its processor.
  ~TZKReportGenerationSession() override;

  int GetCount() const { return FItems.GetCount(); }
  int Count() const { return GetCount(); }
  // Level Index (checked: EListError).
  TZKReportGenerationSessionItem* GetItem(int Index) const { return FItems.GetItem(Index); }
  TZKReportGenerationSessionItem* operator[](int Index) const { return GetItem(Index); }
  void SetItem(int Index, std::unique_ptr<TZKReportGenerationSessionItem> Item);

  // Opens a level on top; the level owns the processor from then on.
  TZKReportGenerationSessionItem* Push(std::unique_ptr<TZKReportQueryProcessor> AQueryProcessor,
                                       TZKReportTableItemInfo* ATable, TZKReportTableCellData* ACell,
                                       const UnicodeString& AName);
  // False: deletes the top level (with its processor). True: marks it
  // finished and keeps it. Nothing on an empty stack.
  void Pop(bool MarkAsFinished);
  // Takes the top level off the stack without freeing it (null when empty).
  std::unique_ptr<TZKReportGenerationSessionItem> PopTemporary();

  // The processor of the innermost unfinished level (empty Name), of the
  // unfinished level called Name, or, for a Name made only of N "^", of the
  // N-th unfinished level outside the innermost; null when there is none.
  TZKReportQueryProcessor* GetQueryProcessor(const UnicodeString& Name) const;
  // The variable Name in the tables of the unfinished levels (innermost
  // first), then in the generator's Variables. SL is the list where it was
  // found (the generator's list when not found), Index its line.
  bool FindVariable(const UnicodeString& Name, TStringList*& SL, int& Index) const;
  // Value is empty unless found; Obj is set only when found.
  bool GetVariableValue(const UnicodeString& Name, UnicodeString& Value, TObject*& Obj) const;
  // Depth 0 is the innermost unfinished level, 1 the next one out, and so on;
  // false (Res unchanged) when there is no such level.
  bool IsFirstRecord(int Depth, bool& Res) const;
  bool GetRecNo(int Depth, int& Res) const;
  // True when a level below the top one (finished ones included) belongs to
  // a table or a cell.
  bool IsNestedInTable() const;
  // The value of a field of the current cross-tabulation column or one of
  // its parents; false outside a cross-tabulation column.
  bool GetCrossTabField(const UnicodeString& FieldName, Variant& Res) const;
  // The innermost level with a value matrix (finished ones included); true
  // when the matrix is ready and has a value field FieldName.
  bool GetCrossTabValues(const UnicodeString& FieldName, std::shared_ptr<IZKReportValueMatrix>& CrossTabValuesIfc,
                         int& ValuesIndex) const;
  // Gives the scratch document the current styles of the target document.
  void ResetTempStyles();

  TCustomZKReportGenerator* GetReportGenerator() const { return FReportGenerator; }
  TCustomZKData* GetZKData() const { return FZKData; }
  // The hidden scratch document control; null when the document component
  // offers none.
  TCustomScrivane* GetScratchControl() const;
  TZKCrossTabColumn* GetCrossTab() const { return FCrossTab; }
  void SetCrossTab(TZKCrossTabColumn* Value) { FCrossTab = Value; }
  int GetFinishedItemsCount() const { return FFinishedItemsCount; }

 private:
  friend class TCustomZKReportGenerator;
  // The script lines read in this run (created on first use).
  zkgen::TScriptLines& GetScriptLines();

  TCustomZKReportGenerator* FReportGenerator;
  std::unique_ptr<TZKReportHelper> FReportHelper;
  TCustomZKData* FZKData;
  TZKCrossTabColumn* FCrossTab = nullptr;
  int FFinishedItemsCount = 0;
  TObjectList<TZKReportGenerationSessionItem> FItems;
  std::unique_ptr<zkgen::TScriptLines> FScriptLines;
};

// ---- the generator -------------------------------------------------------------------

// Where a field code is being processed: in a document (ZKData not null, at
// item ItemNo before the 1-based offset Offs) or in a string (ZKData null,
// ItemNo -1, S the string and Offs the 1-based index in it). The insertion
// routines move ItemNo and Offs behind what they insert.
namespace zkgen {
struct TFieldCodeCache;
struct TFieldCodeTail;
}

struct TZKReportFieldSite {
  TCustomZKData* ZKData;
  int& ItemNo;
  int& Offs;
  UnicodeString& S;
  TZKReportGenerationSession* Session;
  // The code being processed (without its braces): the related text of most errors.
  const UnicodeString& Code;
  // Set when a command deleted the text item that held the code.
  bool& ItemDeleted;

  bool InString() const { return ZKData == nullptr; }
};

class TCustomZKReportGenerator : public TComponent {
  ZK_CLASS(TCustomZKReportGenerator, TComponent)

  explicit TCustomZKReportGenerator(TComponent* AOwner = nullptr);
  // Waits for a run in progress (see the header comment), then frees the
  // variables with their objects and the texts.
  ~TCustomZKReportGenerator() override;

  // ---- properties ----------------------------------------------------------------
  TZKReportGeneratorTexts* GetTexts() const { return FTexts.get(); }
  // Copies Value's texts (Assign).
  void SetTexts(TZKReportGeneratorTexts* Value);
  // Lines name=value; the list owns the objects attached to its lines (for
  // example a picture that the type word "object" inserts).
  TStringList* GetVariables() const { return FVariables.get(); }
  // Replaces the lines by Value's. Object references are copied with the
  // lines (this list owns those objects from then on), except from a list
  // that owns its objects itself: its lines come without their objects, so
  // that no object ever has two owners.
  void SetVariables(TStrings* Value);
  // Colour of the error texts inserted into reports (default opaque red).
  TAlphaColor GetErrorColor() const { return FErrorColor; }
  void SetErrorColor(TAlphaColor Value) { FErrorColor = Value; }
  // Events a threaded run hands to the main thread (default both).
  TZKReportGeneratorEventIds GetSynchronizedEvents() const { return FSynchronizedEvents; }
  void SetSynchronizedEvents(TZKReportGeneratorEventIds Value) { FSynchronizedEvents = Value; }
  // The data provider that serves queries without a prefix (a reference,
  // forgotten when the provider is destroyed).
  TZKReportDataProvider* GetDataProvider() const { return FDataProvider; }
  void SetDataProvider(TZKReportDataProvider* Value);
  // The name of the generator's language (empty for a negative index; an
  // unknown name raises "Invalid language: " + name), and its raw index in
  // the language registry.
  UnicodeString GetLanguage() const;
  void SetLanguage(const UnicodeString& Value);
  int32_t GetLanguageIndex() const { return FLanguageIndex; }
  void SetLanguageIndex(int32_t Value) { FLanguageIndex = Value; }
  // True from the start of Execute until the completion event has been fired.
  bool GetGenerating() const { return FGenerating.load(); }
  // The result of the last threaded run.
  bool GetResult() const { return FResult.load(); }
  // The calculator of the run in progress (null outside a run).
  TZKExpressionCalculator* GetCalculator() const { return FCalculator; }
  // Why the data query of the latest zkrgeQueryExecution error could not run:
  // the reason its query processor gave, or the message of the exception it
  // raised (for an SQLite database, SQLite's own text such as "no such
  // table: orders" or "file is not a database"). An OnError handler reads it
  // for that code, and for the expression error of a query() call whose query
  // failed; it stays until the next data query runs. Empty when the processor
  // gave no reason.
  const UnicodeString& GetQueryErrorReason() const { return FQueryErrorReason; }

  // ---- events ----------------------------------------------------------------------
  TZKCreateQueryProcessorEvent OnCreateQueryProcessor;
  TZKReportGeneratorGetFieldEvent OnGetField;
  TZKProcessRecordEvent OnProcessRecord;
  TZKRuleFinishedEvent OnRuleFinished;
  TZKDataQueryProgressEvent OnDataQueryProgress;
  TZKReportGeneratorErrorEvent OnError;
  TZKReportGeneratedEvent OnGenerated;

  // ---- running -----------------------------------------------------------------------
  // Generates the control's root document data.
  bool Execute(TCustomScrivane* Control, bool UseThread);
  // Generates ZKData. False at once (nothing fired) while a run is in
  // progress. With UseThread the run starts in a worker thread and the
  // result is true; otherwise the result is the run's, after OnGenerated.
  bool Execute(TCustomZKData* ZKData, bool UseThread);

  // The truth of a value: null is false, integers and Booleans are true
  // when not zero, floating values when their magnitude is at least 1e-8,
  // strings by the Boolean words and TrueText/FalseText. False when the
  // value cannot be judged (Res is then not set).
  bool EvaluateVariant(const Variant& Val, bool& Res) const;
  // The Boolean words "t" "y" "true" "yes" "on" "1" / "f" "n" "false" "no"
  // "off" "0" (any case), then TrueText and FalseText; false (Res not set)
  // for any other text.
  bool EvaluateString(const UnicodeString& S, bool& Res) const;

  // S with every "{" doubled, so that a data query survives the field-code scan.
  static UnicodeString EscapeDataQuery(const UnicodeString& S);
  // S with every "}" and every double quote doubled, so that a data query can
  // be the quoted first argument of query() inside a field code.
  static UnicodeString EscapeDataQueryForQueryFunction(const UnicodeString& S);

  // The type of a type word (lower-cased): the keywords "text", "int", ...,
  // the generator's ZKF text, or a field object registered under the word
  // (the type is then zkrftUnknown and FieldObject is set). False for an
  // unknown word; the empty word gives zkrftUnknown.
  static bool GetFieldTypeByName(const UnicodeString& TypeWord, const UnicodeString& ZKFText,
                                 TZKReportFieldType& FieldType, TZKReportCustomFieldObject*& FieldObject);
  // The command of a command word (lower-cased, exact): zkrcUnknown for any other.
  static TZKReportCommand GetCommandByName(const UnicodeString& Word);
  // Skips leading blanks and takes the first word off S: a word in single
  // quotes ends at the closing quote (two quotes inside stand for one);
  // otherwise it ends at the first blank, which is dropped. S keeps the rest.
  static UnicodeString ExtractFirstWord(UnicodeString& S);

 protected:
  friend class TZKReportGeneratorThread;
  friend class TZKReportGenerationSession;
  // The report table driver runs the table steps of the walk.
  friend class TZKReportTableGenerator;

  void Notification(TComponent* AComponent, TOperation Operation) override;

  // ---- the run (generator) ------------------------------------------------------
  bool DoExecute(TCustomZKData* ZKData);
  void DoOnGenerated(bool Res);
  void DoThreadTerminate();
  // Waits while a run is in progress, running the queued main-thread calls.
  void Wait();
  // Clears the variables, freeing their objects.
  void ClearVariables();

  // ---- errors and progress (errors) ------------------------------------------------
  bool ShowError(TZKReportGeneratorError ErrorCode, TObject* RelatedObject, const UnicodeString& RelatedText);
  bool ShowDataQueryProgress(TZKRowGenerationCustomRule* Rule, TZKReportTableCellData* Cell,
                             TZKReportProgressStep Step, int32_t Level, int32_t Percent);
  // "{" + ErrorTemplate + "}" with "%s" replaced by Param (literally: no
  // other "%" sequence has a meaning).
  UnicodeString GetErrorText(const UnicodeString& ErrorTemplate, const UnicodeString& Param) const;
  UnicodeString GetErrorText(TZKReportGeneratorTextItem Template, const UnicodeString& Param) const;
  // In a document: ErrMsg in ErrorColor at the position; in a string: ErrMsg
  // inserted before Offs. The position moves behind it.
  void InsertErrorMsg(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& ErrMsg, UnicodeString& S);
  void InsertErrorMsg(TZKReportFieldSite& Site, const UnicodeString& ErrMsg);
  // The per-record progress rule as one operation.
  bool StepIt(TZKRowGenerationCustomRule* Rule, TZKReportTableCellData* Cell, int32_t Level, int32_t& LastPercent,
              int32_t& Countdown, int64_t RecNo, int64_t RecordCount, bool CountKnown);
  bool ShouldSyncronizeEvent(TZKReportGeneratorEventId EventId) const;
  void CallEvent();
  // The worker's side of a marshalled event: queues CallEvent for the main
  // thread and waits until it has run (or the destructor answered it).
  void MarshalEvent();
  // Answers the marshalled call the worker waits for, if any, with Proceed
  // cleared, so that the worker goes on.
  void AnswerPendingCall();

  // ---- template traversal (fields) ---------------------------------------------------
  void EnumItems(TCustomZKData* ZKData, int& ItemNo, void*& UserData, bool& Descend, bool& Continue,
                 bool& ItemDeleted);
  // The walk of ZKData from StartItemNo with EnumItems.
  bool WalkItems(TCustomZKData* ZKData, TZKReportGenerationSession* Session, int StartItemNo);
  bool ProcessString(UnicodeString& S, TZKReportGenerationSession* Session);
  bool InsertFieldsInTextItem(TCustomZKData* ZKData, int& ItemNo, TZKReportGenerationSession* Session,
                              bool& ItemDeleted);
  bool ProcessItemStrings(TCustomZKData* ZKData, int ItemNo, TZKReportGenerationSession* Session);
  // The part of a table cell's value step that every table cell has: its
  // string attribute goes through the field-code scan.
  bool ProcessCellValue(TCustomZKData* ZKData, TZKReportGenerationSession* Session);
  // The same for a cell the caller has already found.
  bool ProcessCellHint(TZKTableCellData* Cell, TZKReportGenerationSession* Session);
  // A report table met by the walk (item type -61): the table driver
  // (TZKReportTableGenerator) runs its rules, cross-tabulation and summaries.
  virtual bool ProcessReportTable(TCustomZKData* ZKData, int& ItemNo, TZKReportGenerationSession* Session,
                                  bool& Descend, bool& ItemDeleted);
  bool InsertField(TCustomZKData* ZKData, int& ItemNo, int& Offs, const UnicodeString& Code,
                   TZKReportGenerationSession* Session, bool& ItemDeleted);
  bool InsertFieldInString(UnicodeString& S, int& Pos, const UnicodeString& Code,
                           TZKReportGenerationSession* Session);
  bool DoInsertField(TZKReportFieldSite& Site);

  // ---- data fields and values (values) ---------------------------------------------
  bool InsertDataField(TZKReportFieldSite& Site);
  // The type word and the format after a field reference. A format must be
  // in double quotes (which are removed); an invalid one becomes empty, the
  // result is false and RawFormat (when given) receives it as written.
  bool DoExtractTypeAndFormat(UnicodeString& S, UnicodeString& TypeWord, UnicodeString& Format,
                              UnicodeString* RawFormat = nullptr) const;
  bool ReadTypeAndFormat(TZKReportFieldSite& Site, UnicodeString& Rest, UnicodeString& TypeWord,
                         UnicodeString& Format);
  // The type word and format of Rest, read once per distinct text (into Own
  // when the cache is full).
  const zkgen::TFieldCodeTail& ReadTail(const UnicodeString& Rest, zkgen::TFieldCodeTail& Own);
  // False (the error reported and shown) for an invalid format the error
  // handler does not let pass.
  bool ReadTypeAndFormat(TZKReportFieldSite& Site, const zkgen::TFieldCodeTail& Tail);
  static bool AdjustFieldTypes(TZKReportFieldType& FieldType, TZKReportFieldType& RequestedType, bool FieldIsEmpty);
  bool CanBeConvertedToText(TZKReportQueryProcessor* QueryProcessor, void* Field);
  bool InsertResultText(TZKReportFieldSite& Site, const UnicodeString& Text, bool Multiline, TAlphaColor Color);
  bool InsertMaskedText(TZKReportFieldSite& Site, const UnicodeString& Format, const UnicodeString& Text,
                        bool SingleLine);
  bool InsertFloatValue(TZKReportFieldSite& Site, const UnicodeString& Format, double Value);
  bool InsertIntValue(TZKReportFieldSite& Site, const UnicodeString& Format, int64_t Value);
  bool InsertBoolValue(TZKReportFieldSite& Site, const UnicodeString& Format, bool Value);
  bool InsertDateTimeValue(TZKReportFieldSite& Site, const UnicodeString& Format, TZKReportFieldType FieldType,
                           TDateTime Value);
  bool InsertTextAs(TZKReportFieldSite& Site, TZKReportFieldType R, const UnicodeString& Text,
                    const UnicodeString& Format);
  bool InsertIntegerAs(TZKReportFieldSite& Site, TZKReportFieldType R, int64_t Value, const UnicodeString& Format);
  bool InsertFloatAs(TZKReportFieldSite& Site, TZKReportFieldType R, double Value, const UnicodeString& Format);
  bool InsertBooleanAs(TZKReportFieldSite& Site, TZKReportFieldType R, bool Value, const UnicodeString& Format);
  bool InsertDateTimeAs(TZKReportFieldSite& Site, TZKReportFieldType R, TDateTime Value,
                        const UnicodeString& Format);
  // A stream value (blob, document or picture kinds) at the site.
  bool InsertStreamValue(TZKReportFieldSite& Site, TZKReportFieldType F, TStream* Stream,
                         const UnicodeString& Format, const UnicodeString& FieldName,
                         TZKReportCustomFieldObject* FieldObject, void* FieldObjectData);
  bool InsertFieldObjectValue(TZKReportFieldSite& Site, TZKReportCustomFieldObject* FieldObject,
                              const UnicodeString& TypeWord, UnicodeString Format, TZKReportFieldType R,
                              Variant Value, std::unique_ptr<TStream> Stream, const UnicodeString& FieldName);

  // ---- commands and scripts (commands) ------------------------------------------------
  bool ProcessCommandField(TZKReportFieldSite& Site);
  bool ParseCommand(const UnicodeString& S, TZKReportGenerationSession* Session, TZKReportCommand& Command,
                    int& Param, bool& Valid);
  bool ProcessSetVar(const UnicodeString& RelatedText, const UnicodeString& Params,
                     TZKReportGenerationSession* Session, bool& Valid);
  // The assignment of a set command whose words were read: computes the
  // expression (its text is Expression) and gives the variable Name its
  // value as text; MayCreate ("=") adds a variable that does not exist.
  bool AssignVariable(const UnicodeString& Name, bool MayCreate, const TZKPreparedExpression& Prepared,
                      const UnicodeString& Expression, TZKReportGenerationSession* Session, bool& Valid);
  bool ExecuteScript(TStrings* Script, TZKReportGenerationSession* Session, bool& Valid);
  bool ExecuteScript(TStrings* Script, TZKReportGenerationSession* Session);
  // The calculator's failure as an error code (parser or evaluation).
  TZKReportGeneratorError ExpressionErrorCode() const;

  // ---- queries (query) ---------------------------------------------------------------
  bool CreateQueryProcessor(const UnicodeString& DataQuery, TZKReportGenerationSession* Session,
                            std::unique_ptr<TZKReportQueryProcessor>& QueryProcessor);
  bool ParseFieldName(const UnicodeString& S, TZKReportGenerationSession* Session,
                      TZKReportQueryProcessor*& QueryProcessor, void*& Field, UnicodeString& QueryName,
                      UnicodeString& FieldName, bool Silent);
  // The second half of ParseFieldName, for a reference S already split into
  // QueryName and FieldName (DocumentQuery: S starts with its colon).
  bool ResolveFieldName(const UnicodeString& S, bool DocumentQuery, const UnicodeString& QueryName,
                        const UnicodeString& FieldName, TZKReportGenerationSession* Session,
                        TZKReportQueryProcessor*& QueryProcessor, void*& Field, bool Silent);
  bool ProcessMainDataQuery(TCustomScrivane* Control, TZKReportGenerationSession* Session);
  void GetRepeatedPart(TCustomZKData* ZKData, int& First, int& Last);
  // A data query text with its field codes replaced, ready for a processor:
  // false when the scan stopped the run, or when an error text landed inside
  // the query (then the query is refused and Refused is set). Values never
  // change what the query does: a value inside a literal or a quoted name
  // stays inside it; inside a comment it cannot end the comment; elsewhere
  // the sign of a number cannot join what precedes it (a signed number goes
  // in parentheses behind anything but a blank, "(", "," or "=") and any
  // other value is an apostrophe literal. A value
  // holding "]" inside a name in square brackets is refused with
  // zkrgeFieldInvalidValue (its error text lands in the query, which then
  // does not run).
  bool PrepareDataQuery(UnicodeString& DataQuery, TZKReportGenerationSession* Session, bool& Refused);
  // Runs the processor's Execute without letting an exception out; on failure
  // the reason is kept for GetQueryErrorReason.
  bool ExecuteQueryProcessor(TZKReportQueryProcessor* QueryProcessor);

  // ---- expressions (expr) ------------------------------------------------------------
  bool GetIdentifierValue(const UnicodeString& S, TObject* Session, Variant& V, int32_t& Error);
  bool FunctionInfoForExpr(const UnicodeString& Name, int32_t& ArgCount);
  bool CalculateFunctionForExpr(const UnicodeString& FunName, const TZKFunctionArguments& Args, Variant& Res,
                                TObject* Session, int32_t& Error);
  bool CalcQuery(TZKReportGenerationSession* Session, const UnicodeString& DataQuery, const UnicodeString& Template,
                 const UnicodeString& Separator, UnicodeString& Res, TZKReportGeneratorError& Error);
  bool DoCalculateFunction(const UnicodeString& S, TZKReportGenerationSession* Session, bool& Calculated,
                           Variant& V);
  Variant GetAsVariantFromQueryProcessor(TZKReportGenerationSession* Session, TZKReportQueryProcessor* QP,
                                         void* Field, const UnicodeString& QueryName,
                                         const UnicodeString& FieldName);
  bool InsertVariableField(TZKReportFieldSite& Site);
  bool InsertCrossTabField(TZKReportFieldSite& Site);
  bool InsertExpressionField(TZKReportFieldSite& Site);
  bool InsertFunctionField(TZKReportFieldSite& Site);
  // A computed value (expression or cross-tabulation field) with the rest
  // of its code (type word and format); RelatedText names it in errors.
  enum class TInsertTypeStep { Proceed, Skip, Stop };
  TInsertTypeStep ReadInsertType(TZKReportFieldSite& Site, const UnicodeString& Rest, TZKReportFieldType& F,
                                 bool ValueIsEmpty, const UnicodeString& RelatedText, UnicodeString& typeWord,
                                 UnicodeString& format, TZKReportFieldType& R,
                                 TZKReportCustomFieldObject*& fieldObject);
  bool InsertComputedValue(TZKReportFieldSite& Site, const Variant& V, const UnicodeString& Rest,
                           const UnicodeString& RelatedText);
  // Inserts Text into the string of a string-mode site: a value in a data
  // query text in a form that cannot change what the query does (see
  // PrepareDataQuery), elsewhere as it stands. False, with nothing inserted,
  // for a value that cannot be written safely where it lands.
  bool InsertIntoString(TZKReportFieldSite& Site, const UnicodeString& Text, bool IsValue);
  bool InsertVariantValue(TZKReportFieldSite& Site, TZKReportFieldType SourceType, TZKReportFieldType R,
                          const UnicodeString& RelatedText, bool& Supported, const Variant& V,
                          UnicodeString& Format);

  // ---- safety of handler calls ----------------------------------------------------
  // Calls an event handler; when the handler destroyed this generator the
  // run is unwound at once without touching it.
  template <class F>
  void CallHandler(F&& Fn);
  // True when this thread runs code of this generator's run (the run's own
  // thread, or a main-thread call made for it).
  bool IsInsideRun() const;

  // The data being generated by the run in progress (null outside a run).
  TCustomZKData* GetGeneratedData() const { return FGeneratedData; }

 private:
  struct TZKReportGeneratorEventData {
    TZKReportGeneratorEventId EventID = zkrgeOnError;
    TZKRowGenerationCustomRule* Rule = nullptr;
    TZKReportTableCellData* Cell = nullptr;
    TZKReportProgressStep Step = zkrpsExecutingQuery;
    int32_t Level = 0;
    int32_t Percent = 0;
    TZKReportGeneratorError ErrorCode = zkrgeInternalError;
    TObject* RelatedObject = nullptr;
    UnicodeString ErrorMessage;
    bool Proceed = true;
  };

  std::unique_ptr<TStringList> FVariables;
  TZKReportDataProvider* FDataProvider = nullptr;
  std::unique_ptr<TZKReportGeneratorTexts> FTexts;
  TAlphaColor FErrorColor = 0xFFFF0000;
  TZKExpressionCalculator* FCalculator = nullptr;  // owned by DoExecute for one run
  std::atomic<bool> FGenerating{false};
  std::atomic<bool> FResult{false};
  TZKReportGeneratorEventIds FSynchronizedEvents{zkrgeOnDataQueryProgress, zkrgeOnError};
  TZKReportGeneratorEventData FEventData;
  std::atomic<TZKReportGeneratorThread*> FThread{nullptr};
  int32_t FLanguageIndex = 0;
  TCustomZKData* FGeneratedData = nullptr;
  // The data query text whose field codes are being replaced (values landing
  // in it are kept inside literals), and the error texts that landed in it.
  UnicodeString* FQueryText = nullptr;
  int FQueryErrorCount = 0;
  UnicodeString FQueryErrorReason;

  // False once the destructor has started: code that regains control after
  // a handler call checks it before it touches the generator again.
  std::shared_ptr<std::atomic<bool>> FAlive;
  // The thread running DoExecute, and the thread running a call made for the
  // run outside it (a marshalled event, OnGenerated).
  std::atomic<std::thread::id> FRunThreadId{};
  std::atomic<std::thread::id> FCallbackThreadId{};
  // Set when a handler cleared Proceed or the destructor started: the run
  // ends at its next step and fires no further events.
  std::atomic<bool> FStopRequested{false};
  // Set when the destructor starts: no event is fired any more.
  std::atomic<bool> FDestroying{false};
  // The marshalled call the worker waits for (null when none).
  struct TZKEventCall;
  std::mutex FCallLock;
  std::shared_ptr<TZKEventCall> FPendingCall;
  // Set by the worker of the threaded run in progress once DoExecute is over.
  std::shared_ptr<std::atomic<bool>> FRunEnded;
  // The parses of the field codes met so far (made on first use).
  std::unique_ptr<zkgen::TFieldCodeCache> FFieldCodes;
  zkgen::TFieldCodeCache& FieldCodes();
};

// The generator component with its own query-processor event and data provider.
class TZKReportGenerator : public TCustomZKReportGenerator {
  ZK_CLASS(TZKReportGenerator, TCustomZKReportGenerator)

  explicit TZKReportGenerator(TComponent* AOwner = nullptr) : TCustomZKReportGenerator(AOwner) {}
};

// The worker thread of a threaded run: it frees itself when done, and its
// termination handler (in the main thread) fires the completion event.
class TZKReportGeneratorThread : public TThread {
  ZK_CLASS(TZKReportGeneratorThread, TThread)

  TZKReportGeneratorThread(TCustomZKReportGenerator* AGenerator, TCustomZKData* AZKData);
  void Run() { Start(); }

 protected:
  void Execute() override;

 private:
  TCustomZKReportGenerator* FGenerator;
  TCustomZKData* FZKData;
  std::shared_ptr<std::atomic<bool>> FGeneratorAlive;
  std::shared_ptr<std::atomic<bool>> FRunEnded;
};

}  // namespace zk
