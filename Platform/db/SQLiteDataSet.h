// Datasets over SQLite databases: a connection component and a query dataset
// that runs one SQL statement.
//
// Safety. Values never become SQL text: the query binds every parameter
// (":name", "@name", "$name", "?NNN" and "?") from its Params or, for names
// that Params does not hold, from the field of the same name in the current
// record of its master source. A SQL text of more than one statement is
// refused. File names are taken literally (no URI forms), and a database file
// that does not exist is an error unless the connection is told to create it.
//
// Threads. A connection and the queries on it belong to one thread at a
// time: generations that run in parallel each need their own connection.
//
// Reading streams: the query holds one row at a time, so a table of any size
// is walked in constant memory. It is unidirectional: First runs the
// statement again, Last walks to the end, Prior raises. RecordCount is -1
// until the cursor has reached the end once (Last does that), then the exact
// count. Last does not copy the values of the rows it passes: when the last
// record's values are read afterwards, the statement runs again up to that
// record, so they are the values of the data as it is then (a result that
// has fewer rows by then raises ESQLiteError). A statement that changes data
// is never run again for that: Last copies its rows as it goes. A move that
// fails (ESQLiteError) leaves the cursor on its record; the next move first
// runs the statement again up to that record, or raises for a statement that
// changes data.
//
// Types. Columns get field types from their declared type: a name containing
// BOOL gives ftBoolean; DATETIME or TIMESTAMP ftDateTime; DATE ftDate; TIME
// ftTime; then SQLite's affinity rules: INT ftLargeint; CHAR, CLOB or TEXT
// ftWideString; BLOB ftBlob; REAL, FLOA or DOUB ftFloat; MONEY or CURRENCY
// ftCurrency; anything else declared ftFloat. A column without a declared type
// (an expression) takes its type from the storage class of its first value
// (integer, real, text, blob; null gives ftWideString).
// Dates are read from ISO 8601 text ("YYYY-MM-DD", "HH:MM[:SS[.fff]]", both
// joined by a space or "T"), from a real number (a Julian day) or from an
// integer (seconds since 1970-01-01); other text in a date column raises
// EConvertError when read. Booleans are read from integers (non-zero is true)
// or from text ("true"/"false", any case, or a number).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/DB.h"
#include "rtl/StringList.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zk {

// Errors reported by SQLite; the message is SQLite's own text after ours.
ZK_DECLARE_EXCEPTION(ESQLiteError, EDatabaseError)

class TSQLiteQuery;

class TSQLiteConnection : public TComponent {
  ZK_CLASS(TSQLiteConnection, TComponent)

  explicit TSQLiteConnection(TComponent* AOwner = nullptr);
  ~TSQLiteConnection() override;

  // A file path, or ":memory:" for a private database in memory.
  const UnicodeString& GetDatabaseName() const { return FDatabaseName; }
  void SetDatabaseName(const UnicodeString& Value);
  // Create the file when it does not exist (default false).
  bool GetCreateIfMissing() const { return FCreateIfMissing; }
  void SetCreateIfMissing(bool Value) { FCreateIfMissing = Value; }
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value) { FReadOnly = Value; }

  bool GetConnected() const { return FDb != nullptr; }
  void SetConnected(bool Value);
  // Raises ESQLiteError "Cannot open database "<name>": <reason>".
  void Open() { SetConnected(true); }
  // Closes the queries that use this connection first.
  void Close() { SetConnected(false); }

  // Runs one statement that returns no rows, with positional parameters
  // (?1, ?2, ... or ?), and answers the number of rows changed.
  int64_t ExecSQL(const UnicodeString& SQL, const std::vector<Variant>& Params = {});

  sqlite3* GetHandle() const { return FDb; }

 protected:
  friend class TSQLiteQuery;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void AttachQuery(TSQLiteQuery* Q);
  void DetachQuery(TSQLiteQuery* Q);

 private:
  UnicodeString FDatabaseName;
  bool FCreateIfMissing = false;
  bool FReadOnly = false;
  sqlite3* FDb = nullptr;
  std::vector<TSQLiteQuery*> FQueries;
};

// A named value bound to a statement parameter.
class TParam {
 public:
  TParam(const UnicodeString& AName, const Variant& AValue) : FName(AName), FValue(AValue) {}
  const UnicodeString& GetName() const { return FName; }
  const Variant& GetValue() const { return FValue; }
  void SetValue(const Variant& V) { FValue = V; }
  // Blob parameters.
  void SetBlob(const TBytes& B) { FBlob = B; FIsBlob = true; }
  bool IsBlob() const { return FIsBlob; }
  const TBytes& GetBlob() const { return FBlob; }

 private:
  UnicodeString FName;
  Variant FValue;
  TBytes FBlob;
  bool FIsBlob = false;
};

class TParams {
 public:
  int GetCount() const { return static_cast<int>(FItems.size()); }
  // The Index-th parameter; EListError on a bad index.
  TParam* GetItem(int Index) const;
  // Null when absent (names compare ignoring case).
  TParam* FindParam(const UnicodeString& Name) const;
  // EDatabaseError "Parameter '<name>' not found" when absent.
  TParam* ParamByName(const UnicodeString& Name) const;
  // Sets the value of the named parameter, adding it when absent.
  TParam* SetParam(const UnicodeString& Name, const Variant& Value);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TParam>> FItems;
};

class TSQLiteQuery : public TDataSet {
  ZK_CLASS(TSQLiteQuery, TDataSet)

  explicit TSQLiteQuery(TComponent* AOwner = nullptr);
  ~TSQLiteQuery() override;

  TSQLiteConnection* GetConnection() const { return FConnection; }
  // Changing the connection closes the query.
  void SetConnection(TSQLiteConnection* Value);
  // The SQL text; changing it closes the query.
  TStringList& GetSQL() { return FSQL; }
  UnicodeString GetSQLText() const;
  void SetSQLText(const UnicodeString& Value);
  TParams& GetParams() { return FParams; }

  // The data source whose current record supplies the parameters that Params
  // does not hold; the query runs again whenever that record changes.
  TDataSource* GetMasterSource() const override { return GetMasterLink(); }
  void SetMasterSource(TDataSource* Value) { SetMasterLink(Value); }

  // How many times the statement ran since the query was made for opening,
  // First and a change of the master record (tests and benchmarks check how
  // often a dataset is re-read). The run that brings back the last record's
  // values after Last is not counted: it is part of reading the record.
  int GetExecuteCount() const { return FExecuteCount; }

 protected:
  friend class TSQLiteConnection;
  bool InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalLast() override;
  bool InternalNext() override;
  int64_t InternalRecordCount() const override;
  Variant GetFieldData(const TField& Field) const override;
  bool GetFieldIsNull(const TField& Field) const override;
  bool GetFieldText(const TField& Field, UnicodeString& Text) const override;
  TBytes GetBlobData(const TField& Field) const override;
  void MasterChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  // One column of the row the cursor stands on, copied out of the statement
  // so that it survives the step that finds the end.
  struct TCell {
    int StorageClass = 5;  // SQLITE_NULL
    int64_t Int = 0;
    double Real = 0;
    std::string Bytes;  // text (UTF-8) or blob
  };
  void Prepare();
  void BindParams();
  // Steps once; true when there was a row, which is copied into FRow when
  // Copy is true (the caller then marks FRow stale); false at the end, where
  // the previous row stays.
  bool Step(bool Copy = true);
  // Copies the statement's current row into FRow.
  void CopyRow() const;
  // FRow no longer holds row FRowIndex: it is emptied, and read back on use.
  void MarkRowStale();
  // Runs the statement again up to row FRowIndex (copied when Copy is true).
  void Reposition(bool Copy) const;
  // Reads a stale row back (Reposition, then reset when at the end).
  void LoadStaleRow() const;
  // GetFieldIsNull for a field beyond FRow: reads a stale row back first.
  [[gnu::noinline]] bool StaleFieldIsNull(int FieldNo) const;
  // Runs the statement from its start; true when there is a first row.
  bool Restart();
  void CreateFieldsFromStatement();
  void Finalize() noexcept;
  [[noreturn]] void RaiseError(const UnicodeString& What) const;

  TSQLiteConnection* FConnection = nullptr;
  TStringList FSQL;
  TParams FParams;
  sqlite3_stmt* FStmt = nullptr;
  // The current row's values. They are read through const readers, which may
  // have to bring back a row that a walk to the end stepped over (see
  // LoadStaleRow): the copy is a cache of the cursor's row.
  mutable std::vector<TCell> FRow;
  mutable bool FRowStale = false;  // FRow is empty, not row FRowIndex
  // The statement does not stand on row FRowIndex (a step failed): it runs
  // again up to that row before the next step.
  mutable bool FStmtLost = false;
  std::vector<bool> FFieldsFromStatement;
  bool FAtEnd = false;
  int64_t FRowIndex = -1;     // 0-based index of the row in FRow
  int64_t FKnownCount = -1;   // set when the end was reached
  int FExecuteCount = 0;
};

// Parses the date and time forms listed above; false when Text is none of them.
bool TryISOTextToDateTime(const std::string& Text, TDateTime& Value);

}  // namespace zk
