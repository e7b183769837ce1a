/*
 * Runs single SQL statements on SQLite and presents a result as a forward-moving dataset. An
 * opening goes through Prepare, BindParams and Step, then CreateFieldsFromStatement, which needs
 * the first row for columns without a declared type. Step moves the statement and copies its row
 * into FRow, which the field readers decode by storage class and field type. FRowIndex, FAtEnd,
 * FRowStale and FStmtLost record how far statement and copy agree with the cursor; Reposition
 * brings them together again by running the statement anew. The connection lists its attached
 * queries and closes them before it closes the database handle.
 */
#include "db/SQLiteDataSet.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "rtl/Lists.h"
#include "rtl/PropertyStream.h"

namespace zk {

ZK_PUBLISHED_PROPERTIES(TSQLiteQuery, P) {
  P.Object(u"MasterSource", [](TSQLiteQuery& Q) -> TPersistent* { return Q.GetMasterSource(); })
      .Stored([](TSQLiteQuery&) { return false; });
}

namespace {

// SQLite may answer a null pointer for a message or a column name; it becomes empty text here.
UnicodeString SqliteText(const char* S) { return UTF8ToString(S ? S : ""); }

// The search is case-sensitive, so Word must be given in capitals, like the text that
// FieldTypeForDeclared builds.
bool ContainsCI(const std::string& Upper, const char* Word) { return Upper.find(Word) != std::string::npos; }

// The field type for a declared column type (see the header).
TFieldType FieldTypeForDeclared(const char* Decl) {
  std::string u;
  // Only ASCII letters are raised, by their distance of 32, so the result does not depend on the
  // locale.
  for (const char* p = Decl; *p; ++p) u += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  if (ContainsCI(u, "BOOL")) return ftBoolean;
  // The order of the tests decides: DATETIME also contains DATE and TIME, and TIMESTAMP contains
  // TIME, so the longer words must come before the shorter ones.
  if (ContainsCI(u, "DATETIME") || ContainsCI(u, "TIMESTAMP")) return ftDateTime;
  if (ContainsCI(u, "DATE")) return ftDate;
  if (ContainsCI(u, "TIME")) return ftTime;
  // The words match anywhere in the declaration: "BIGINT" and "UNSIGNED INT" end here, while
  // "VARCHAR(20)" goes on to the CHAR test.
  if (ContainsCI(u, "INT")) return ftLargeint;
  if (ContainsCI(u, "CHAR") || ContainsCI(u, "CLOB") || ContainsCI(u, "TEXT")) return ftWideString;
  if (ContainsCI(u, "BLOB")) return ftBlob;
  if (ContainsCI(u, "REAL") || ContainsCI(u, "FLOA") || ContainsCI(u, "DOUB")) return ftFloat;
  if (ContainsCI(u, "MONEY") || ContainsCI(u, "CURRENCY")) return ftCurrency;
  // Reached by declarations such as "DECIMAL(10,2)" or "NUMERIC".
  return ftFloat;
}

// Used for columns without a declared type. Text and null both take the default.
TFieldType FieldTypeForStorage(int StorageClass) {
  switch (StorageClass) {
    case SQLITE_INTEGER: return ftLargeint;
    case SQLITE_FLOAT: return ftFloat;
    case SQLITE_BLOB: return ftBlob;
    default: return ftWideString;
  }
}

bool IsDateKind(TFieldType T) { return T == ftDate || T == ftTime || T == ftDateTime; }

// ISO text of a date-time for binding: date only when there is no time part.
std::string DateTimeToISO(TDateTime D) {
  uint16_t y, m, d, h, n, s, ms;
  DecodeDateTime(D, y, m, d, h, n, s, ms);
  char buf[64];
  // A midnight value loses its time: 1 March 2024 00:00 binds as "2024-03-01", which SQLite
  // compares as text and sorts before "2024-03-01 00:00:00".
  if (h == 0 && n == 0 && s == 0 && ms == 0)
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u", unsigned(y), unsigned(m), unsigned(d));
  else if (ms == 0)
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u", unsigned(y), unsigned(m), unsigned(d), unsigned(h),
                  unsigned(n), unsigned(s));
  else
    std::snprintf(buf, sizeof buf, "%04u-%02u-%02u %02u:%02u:%02u.%03u", unsigned(y), unsigned(m), unsigned(d),
                  unsigned(h), unsigned(n), unsigned(s), unsigned(ms));
  return buf;
}

// Reads Count digits at Text[Pos]; false when they are not all digits.
bool ReadDigits(const std::string& Text, size_t& Pos, int Count, int& Value) {
  if (Pos + static_cast<size_t>(Count) > Text.size()) return false;
  Value = 0;
  for (int i = 0; i < Count; ++i) {
    char c = Text[Pos + static_cast<size_t>(i)];
    if (c < '0' || c > '9') return false;
    Value = Value * 10 + (c - '0');
  }
  // Pos moves only after every digit was accepted; on failure it still points at the start of the
  // number.
  Pos += static_cast<size_t>(Count);
  return true;
}

// Reads HH:MM with optional seconds and fraction, and leaves Pos behind the last character used,
// so that the caller can check what follows. Two digits allow values up to 99; the range check is
// left to TryEncodeTime.
bool ReadTime(const std::string& Text, size_t& Pos, TDateTime& T) {
  int h, n, s = 0, ms = 0;
  if (!ReadDigits(Text, Pos, 2, h) || Pos >= Text.size() || Text[Pos] != ':') return false;
  ++Pos;
  if (!ReadDigits(Text, Pos, 2, n)) return false;
  if (Pos < Text.size() && Text[Pos] == ':') {
    ++Pos;
    if (!ReadDigits(Text, Pos, 2, s)) return false;
    if (Pos < Text.size() && Text[Pos] == '.') {
      ++Pos;
      int digits = 0;
      while (Pos < Text.size() && Text[Pos] >= '0' && Text[Pos] <= '9') {
        // Digits beyond the third are passed over, not rounded: ".7896" gives 789 ms. This also
        // keeps ms from overflowing on a long fraction.
        if (digits < 3) ms = ms * 10 + (Text[Pos] - '0');
        ++digits;
        ++Pos;
      }
      if (digits == 0) return false;
      // Scales a short fraction to milliseconds: ".7" was read as 7 with one digit and is
      // multiplied twice, giving 700.
      for (int i = digits; i < 3; ++i) ms *= 10;
    }
  }
  return TryEncodeTime(static_cast<uint16_t>(h), static_cast<uint16_t>(n), static_cast<uint16_t>(s),
                       static_cast<uint16_t>(ms), T);
}

// A trailing "Z" or a "+HH:MM"/"-HH:MM" offset is accepted and ignored.
bool AtEndOrZone(const std::string& Text, size_t Pos) {
  if (Pos == Text.size()) return true;
  if (Text[Pos] == 'Z' || Text[Pos] == 'z') return Pos + 1 == Text.size();
  if (Text[Pos] == '+' || Text[Pos] == '-') {
    ++Pos;
    int h, m;
    if (!ReadDigits(Text, Pos, 2, h)) return false;
    // The colon in the offset is optional, so "+0200" passes like "+02:00".
    if (Pos < Text.size() && Text[Pos] == ':') ++Pos;
    if (!ReadDigits(Text, Pos, 2, m)) return false;
    return Pos == Text.size();
  }
  return false;
}

// Int, Real and Bytes are looked at only when StorageClass selects them, as a cell may still hold
// the others from an earlier row.
UnicodeString CellText(int StorageClass, int64_t Int, double Real, const std::string& Bytes) {
  switch (StorageClass) {
    case SQLITE_INTEGER: return IntToStr(Int);
    case SQLITE_FLOAT: return FloatToStr(Real);
    case SQLITE_NULL: return UnicodeString();
    default: return UTF8ToString(Bytes);
  }
}

// Prepares the first statement of Sql; refuses a text with a second one.
sqlite3_stmt* PrepareSingle(sqlite3* Db, const std::string& Sql, const UnicodeString& Context) {
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  int rc = sqlite3_prepare_v2(Db, Sql.c_str(), static_cast<int>(Sql.size()), &stmt, &tail);
  if (rc != SQLITE_OK) {
    // The message is copied before the finalize call, since a later call on the same connection
    // may replace it.
    UnicodeString msg = SqliteText(sqlite3_errmsg(Db));
    sqlite3_finalize(stmt);
    throw ESQLiteError(Context + u": " + msg);
  }
  // SQLite reports success with a null statement when the text holds just blanks or comments.
  if (!stmt) throw ESQLiteError(Context + u": the SQL text holds no statement");
  // Whatever follows may only be blanks and comments.
  const char* end = Sql.c_str() + Sql.size();
  // Each pass compiles the rest of the text: "SELECT 1; -- note" yields no further statement and
  // passes, "SELECT 1; SELECT 2" yields one and is refused. A rest that does not compile is
  // refused with the same message.
  while (tail && tail < end) {
    sqlite3_stmt* next = nullptr;
    const char* nextTail = nullptr;
    rc = sqlite3_prepare_v2(Db, tail, static_cast<int>(end - tail), &next, &nextTail);
    if (rc != SQLITE_OK || next) {
      sqlite3_finalize(next);
      sqlite3_finalize(stmt);
      throw ESQLiteError(Context + u": only one SQL statement is allowed");
    }
    // Without progress in the text the loop would never end.
    if (nextTail == tail) break;
    tail = nextTail;
  }
  return stmt;
}

// Index counts from 1, as SQLite numbers its parameters. Empty and null variants both bind as
// NULL.
void BindVariant(sqlite3_stmt* Stmt, int Index, const Variant& V) {
  int rc = SQLITE_OK;
  switch (V.Type()) {
    case varEmpty:
    case varNull:
      rc = sqlite3_bind_null(Stmt, Index);
      break;
    case varBoolean:
      rc = sqlite3_bind_int64(Stmt, Index, V.AsBoolean() ? 1 : 0);
      break;
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
    case varLongWord:
    case varInt64:
      rc = sqlite3_bind_int64(Stmt, Index, V.AsInt64());
      break;
    case varUInt64: {
      uint64_t u = V.AsUInt64();
      // SQLite integers are signed 64-bit. Values up to 9223372036854775807 bind exactly; larger
      // ones bind as a double and keep about 15 to 17 significant digits.
      if (u <= static_cast<uint64_t>(INT64_MAX))
        rc = sqlite3_bind_int64(Stmt, Index, static_cast<int64_t>(u));
      else
        rc = sqlite3_bind_double(Stmt, Index, static_cast<double>(u));
      break;
    }
    case varSingle:
    case varDouble:
    case varCurrency:
      rc = sqlite3_bind_double(Stmt, Index, V.AsDouble());
      break;
    case varDate: {
      std::string iso = DateTimeToISO(V.AsDateTime());
      // SQLITE_TRANSIENT makes SQLite take its own copy, which is needed because iso is gone
      // before the statement is stepped.
      rc = sqlite3_bind_text(Stmt, Index, iso.c_str(), static_cast<int>(iso.size()), SQLITE_TRANSIENT);
      break;
    }
    // Any other variant type is bound as the UTF-8 form of its text.
    default: {
      std::string u = UTF8Encode(VarToStr(V));
      rc = sqlite3_bind_text(Stmt, Index, u.c_str(), static_cast<int>(u.size()), SQLITE_TRANSIENT);
      break;
    }
  }
  if (rc != SQLITE_OK) throw ESQLiteError(u"Cannot bind parameter " + IntToStr(Index));
}

void BindBytes(sqlite3_stmt* Stmt, int Index, const TBytes& B) {
  // A null pointer would bind NULL, so an empty array passes the address of an empty literal with
  // length 0 and stays a blob of no bytes.
  int rc = sqlite3_bind_blob(Stmt, Index, B.empty() ? "" : reinterpret_cast<const void*>(B.data()),
                             static_cast<int>(B.size()), SQLITE_TRANSIENT);
  if (rc != SQLITE_OK) throw ESQLiteError(u"Cannot bind parameter " + IntToStr(Index));
}

}  // namespace

// Value is written only on success. The whole text has to match: anything left after the date,
// time or zone makes the result false.
bool TryISOTextToDateTime(const std::string& Text, TDateTime& Value) {
  size_t pos = 0;
  TDateTime t = 0;
  // A time alone.
  if (Text.size() >= 5 && Text[2] == ':') {
    // A colon at index 2 tells "12:30" from a date, whose first four characters must be digits.
    // The length test before it keeps the index within the text.
    if (!ReadTime(Text, pos, t) || !AtEndOrZone(Text, pos)) return false;
    Value = t;
    return true;
  }
  int y, m, d;
  if (!ReadDigits(Text, pos, 4, y) || pos >= Text.size() || Text[pos] != '-') return false;
  ++pos;
  if (!ReadDigits(Text, pos, 2, m) || pos >= Text.size() || Text[pos] != '-') return false;
  ++pos;
  if (!ReadDigits(Text, pos, 2, d)) return false;
  TDateTime date;
  // The digit counts limit y to 9999 and m and d to 99, so the casts lose nothing; impossible
  // dates are refused by the encoding.
  if (!TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(m), static_cast<uint16_t>(d), date)) return false;
  if (pos < Text.size() && (Text[pos] == ' ' || Text[pos] == 'T' || Text[pos] == 't')) {
    ++pos;
    if (!ReadTime(Text, pos, t)) return false;
  }
  if (!AtEndOrZone(Text, pos)) return false;
  // Before day zero the time part counts away from zero: day -1 at 06:00 is -1 - 0.25 = -1.25,
  // whereas adding would give -0.75.
  Value = date < 0 ? date - t : date + t;
  return true;
}

// ---- TSQLiteConnection --------------------------------------------------------

TSQLiteConnection::TSQLiteConnection(TComponent* AOwner) : TComponent(AOwner) {}

// Closing the queries may raise, and an exception leaving a destructor would end the program, so
// it is swallowed.
TSQLiteConnection::~TSQLiteConnection() {
  try {
    SetConnected(false);
  } catch (...) {
  }
}

// A new name closes the database and its queries; it does not open the new one. Setting the same
// name leaves everything open.
void TSQLiteConnection::SetDatabaseName(const UnicodeString& Value) {
  if (Value == FDatabaseName) return;
  SetConnected(false);
  FDatabaseName = Value;
}

void TSQLiteConnection::SetConnected(bool Value) {
  // Opening an open connection does nothing, so a change of FReadOnly or FCreateIfMissing takes
  // effect at the next real opening.
  if (Value == GetConnected()) return;
  if (Value) {
    if (FDatabaseName.empty()) throw ESQLiteError(u"Cannot open database: no database name given");
    std::string name = UTF8Encode(FDatabaseName);
    // Names are file paths, never URIs.
    if (name.size() >= 5 && (name.compare(0, 5, "file:") == 0 || name.compare(0, 5, "FILE:") == 0)) name = "./" + name;
    int flags = FReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (FCreateIfMissing && !FReadOnly) flags |= SQLITE_OPEN_CREATE;
    // A database in memory starts empty and has no file, so both options are overridden for it.
    if (FDatabaseName == u":memory:") flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // SQLite's own lock around every call stays on: a host that uses one
    // connection from two threads against the header's advice must not be
    // able to damage SQLite's state (it costs about 1 % of a report run).
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      UnicodeString reason = db ? SqliteText(sqlite3_errmsg(db)) : UnicodeString(u"out of memory");
      // A failed open usually still hands back a handle, which carries the message and must be
      // closed after the message was read.
      sqlite3_close(db);
      throw ESQLiteError(u"Cannot open database \"" + FDatabaseName + u"\": " + reason);
    }
    sqlite3_extended_result_codes(db, 1);
    // Stored only after success, so GetConnected stays false when the opening raised.
    FDb = db;
  } else {
    // The loop runs over a copy, since code run by Close may attach or detach queries and change
    // FQueries. The queries stay attached and can be opened again later.
    std::vector<TSQLiteQuery*> queries = FQueries;
    for (TSQLiteQuery* q : queries) q->Close();
    sqlite3_close_v2(FDb);
    FDb = nullptr;
  }
}

// Opens the connection when needed. Surplus values in Params are ignored; a missing one raises
// before the statement has run.
int64_t TSQLiteConnection::ExecSQL(const UnicodeString& SQL, const std::vector<Variant>& Params) {
  Open();
  sqlite3_stmt* stmt = PrepareSingle(FDb, UTF8Encode(SQL), u"Cannot prepare statement");
  // Finalizes the statement on every way out. When an exception is thrown below, its message has
  // already been built by then.
  struct TFinalizer {
    sqlite3_stmt* S;
    ~TFinalizer() { sqlite3_finalize(S); }
  } fin{stmt};
  // This is the highest parameter number, not the number of markers: a statement with just "?3"
  // needs three values.
  int n = sqlite3_bind_parameter_count(stmt);
  for (int i = 1; i <= n; ++i) {
    if (static_cast<size_t>(i) > Params.size())
      throw ESQLiteError(u"No value given for parameter " + IntToStr(i));
    BindVariant(stmt, i, Params[static_cast<size_t>(i - 1)]);
  }
  int rc;
  // Rows that the statement does return are stepped over and dropped, so that it runs to
  // completion.
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE) throw ESQLiteError(u"Cannot run statement: " + SqliteText(sqlite3_errmsg(FDb)));
  return sqlite3_changes64(FDb);
}

void TSQLiteConnection::AttachQuery(TSQLiteQuery* Q) {
  // Attaching twice keeps a single entry, so each query is closed once.
  if (std::find(FQueries.begin(), FQueries.end(), Q) == FQueries.end()) FQueries.push_back(Q);
  FreeNotification(Q);
}

void TSQLiteConnection::DetachQuery(TSQLiteQuery* Q) {
  FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), Q), FQueries.end());
  RemoveFreeNotification(Q);
}

void TSQLiteConnection::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Only addresses are compared, so a component that is not a query simply matches nothing.
  if (Operation == opRemove)
    FQueries.erase(std::remove(FQueries.begin(), FQueries.end(), AComponent), FQueries.end());
}

// ---- TParams ------------------------------------------------------------------

TParam* TParams::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) RaiseListIndexError(Index);
  return FItems[static_cast<size_t>(Index)].get();
}

// A linear search that answers the first match. The list keeps ownership of the parameter.
TParam* TParams::FindParam(const UnicodeString& Name) const {
  for (const auto& p : FItems)
    if (SameText(p->GetName(), Name)) return p.get();
  return nullptr;
}

TParam* TParams::ParamByName(const UnicodeString& Name) const {
  TParam* p = FindParam(Name);
  if (!p) throw EDatabaseError(u"Parameter '" + Name + u"' not found");
  return p;
}

TParam* TParams::SetParam(const UnicodeString& Name, const Variant& Value) {
  if (TParam* p = FindParam(Name)) {
    p->SetValue(Value);
    return p;
  }
  // Each parameter has its own allocation, so pointers handed out earlier stay valid when the
  // vector grows; Clear ends them.
  FItems.push_back(std::make_unique<TParam>(Name, Value));
  return FItems.back().get();
}

// ---- TSQLiteQuery -------------------------------------------------------------

TSQLiteQuery::TSQLiteQuery(TComponent* AOwner) : TDataSet(AOwner) {
  // A changed text makes the open result meaningless. Clearing FFieldsFromStatement makes the next
  // opening build its fields anew, even when the column names happen to match.
  FSQL.OnChange = [this](TObject*) {
    if (GetActive()) Close();
    FFieldsFromStatement.clear();
  };
}

TSQLiteQuery::~TSQLiteQuery() {
  CloseForDestroy();
  // The statement goes before the query detaches, while the connection still knows it. The handler
  // is removed next because it captures this object.
  Finalize();
  FSQL.OnChange = nullptr;
  if (FConnection) FConnection->DetachQuery(this);
}

void TSQLiteQuery::SetConnection(TSQLiteConnection* Value) {
  if (Value == FConnection) return;
  // Closes under the old connection, before the pointer changes. Clearing FFieldsFromStatement
  // below lets the column types follow the new database.
  Close();
  if (FConnection) FConnection->DetachQuery(this);
  FConnection = Value;
  if (Value) Value->AttachQuery(this);
  FFieldsFromStatement.clear();
}

UnicodeString TSQLiteQuery::GetSQLText() const { return FSQL.GetText(); }

void TSQLiteQuery::SetSQLText(const UnicodeString& Value) { FSQL.SetText(Value); }

// The message belongs to the latest SQLite call on the connection, so call this directly after the
// call that failed.
void TSQLiteQuery::RaiseError(const UnicodeString& What) const {
  sqlite3* db = FConnection ? FConnection->GetHandle() : nullptr;
  throw ESQLiteError(What + u": " + (db ? SqliteText(sqlite3_errmsg(db)) : UnicodeString(u"not connected")));
}

// May be called repeatedly: the pointer is null after the first call.
void TSQLiteQuery::Finalize() noexcept {
  if (FStmt) sqlite3_finalize(FStmt);
  FStmt = nullptr;
}

// The old statement goes first, so FStmt is null if anything below raises. A closed connection is
// opened here.
void TSQLiteQuery::Prepare() {
  Finalize();
  if (!FConnection) throw EDatabaseError(u"Query has no connection");
  FConnection->Open();
  UnicodeString sql = GetSQLText();
  if (Trim(sql).empty()) throw EDatabaseError(u"Query has no SQL text");
  FStmt = PrepareSingle(FConnection->GetHandle(), UTF8Encode(sql), u"Cannot prepare query");
}

// A named parameter takes its value from FParams first and from the master's record second. A name
// used several times in the SQL is one parameter and is bound once.
void TSQLiteQuery::BindParams() {
  int n = sqlite3_bind_parameter_count(FStmt);
  TDataSource* src = GetMasterLink();
  TDataSet* master = src ? src->GetDataSet() : nullptr;
  for (int i = 1; i <= n; ++i) {
    // SQLite gives no name for a plain "?" and for numbers skipped by "?NNN"; both are treated as
    // positional.
    const char* raw = sqlite3_bind_parameter_name(FStmt, i);
    std::string name = raw ? raw : "";
    bool positional = name.empty() || name[0] == '?';
    if (positional) {
      int index = i;
      // "?3" gives 3 and reads the third entry of FParams. A plain "?" uses its own number, so in
      // "a = :x AND b = ?" it reads the second entry.
      if (name.size() > 1) index = std::atoi(name.c_str() + 1);
      if (index < 1 || index > FParams.GetCount())
        throw EDatabaseError(u"No value given for parameter " + IntToStr(index));
      TParam* p = FParams.GetItem(index - 1);
      if (p->IsBlob()) BindBytes(FStmt, i, p->GetBlob());
      else BindVariant(FStmt, i, p->GetValue());
      continue;
    }
    // Drops the prefix character: ":id", "@id" and "$id" all look up "id".
    UnicodeString key = UTF8ToString(std::string_view(name).substr(1));
    if (TParam* p = FParams.FindParam(key)) {
      if (p->IsBlob()) BindBytes(FStmt, i, p->GetBlob());
      else BindVariant(FStmt, i, p->GetValue());
      continue;
    }
    if (src) {
      TField* f = master && master->GetActive() ? master->FindField(key) : nullptr;
      // An open master without such a field is an error. A master that is missing or closed binds
      // NULL instead, so the detail can be opened before it.
      if (master && master->GetActive() && !f)
        throw EDatabaseError(u"No value given for parameter '" + key + u"'");
      if (!f || f->IsNull()) BindVariant(FStmt, i, Variant::Null());
      else if (f->IsBlob() || f->GetDataType() == ftBytes || f->GetDataType() == ftVarBytes) BindBytes(FStmt, i, f->GetAsBytes());
      else BindVariant(FStmt, i, f->GetValue());
      continue;
    }
    throw EDatabaseError(u"No value given for parameter '" + key + u"'");
  }
}

void TSQLiteQuery::CopyRow() const {
  sqlite3_stmt* const stmt = FStmt;
  const int cols = sqlite3_column_count(stmt);
  // The cells are kept from row to row, so their Bytes buffers are reused rather than allocated
  // for each row.
  if (FRow.size() != static_cast<size_t>(cols)) FRow.resize(static_cast<size_t>(cols));
  TCell* cell = FRow.data();
  for (int c = 0; c < cols; ++c, ++cell) {
    const int type = sqlite3_column_type(stmt, c);
    // SQLite types values, not columns, so this can differ from row to row. It tells which member
    // of the cell is valid; the others keep old contents.
    cell->StorageClass = type;
    switch (type) {
      case SQLITE_INTEGER:
        cell->Int = sqlite3_column_int64(stmt, c);
        break;
      case SQLITE_FLOAT:
        cell->Real = sqlite3_column_double(stmt, c);
        break;
      case SQLITE_TEXT: {
        // The text first, then its length (asking for the length first could
        // make SQLite convert the value twice).
        const unsigned char* t = sqlite3_column_text(stmt, c);
        const int len = sqlite3_column_bytes(stmt, c);
        cell->Bytes.assign(t ? reinterpret_cast<const char*>(t) : "", t ? static_cast<size_t>(len) : 0);
        break;
      }
      case SQLITE_BLOB: {
        const void* b = sqlite3_column_blob(stmt, c);
        const int len = sqlite3_column_bytes(stmt, c);
        // SQLite answers a null pointer for a blob of no bytes, and assigning from null is not
        // allowed.
        cell->Bytes.assign(b ? static_cast<const char*>(b) : "", b ? static_cast<size_t>(len) : 0);
        break;
      }
      default:
        break;
    }
  }
  FRowStale = false;
}

bool TSQLiteQuery::Step(bool Copy) {
  // Once the end is found the statement is not stepped again, as SQLite would start it over from
  // the first row.
  if (FAtEnd || !FStmt) return false;
  if (FStmtLost) [[unlikely]] Reposition(false);
  const int rc = sqlite3_step(FStmt);
  if (rc == SQLITE_ROW) {
    if (Copy) CopyRow();
    ++FRowIndex;
    return true;
  }
  if (rc == SQLITE_DONE) {
    FAtEnd = true;
    // The index stays on the last row: after three rows it is 2 and the count 3; for an empty
    // result it is -1 and the count 0.
    FKnownCount = FRowIndex + 1;
    return false;
  }
  // A statement that failed starts again from its first row when stepped
  // again: the next move has to put it back on this row first.
  FStmtLost = true;
  RaiseError(u"Cannot read query result");
}

void TSQLiteQuery::MarkRowStale() {
  // An empty FRow fails the size test in GetFieldIsNull, which sends the next read to
  // StaleFieldIsNull.
  FRow.clear();
  FRowStale = true;
}

void TSQLiteQuery::Reposition(bool Copy) const {
  // Runs the statement again and steps to the row's position. The run is
  // part of reading or moving from the record the cursor already stands on,
  // so the execution count stays as the host's navigation made it.
  // Running a statement that changes data again would change it twice.
  if (!sqlite3_stmt_readonly(FStmt))
    throw ESQLiteError(u"Cannot read query result: a statement that changes data does not run again after an error");
  // Set before the first step, so that every exception below leaves the statement marked as lost.
  FStmtLost = true;
  // A reset keeps the bindings, so the run uses the same parameter values as before.
  sqlite3_reset(FStmt);
  // Row 4 takes five steps. With index -1 there are none, and the statement stands before its
  // first row.
  for (int64_t i = 0; i <= FRowIndex; ++i) {
    int rc = sqlite3_step(FStmt);
    if (rc == SQLITE_ROW) continue;
    if (rc == SQLITE_DONE) {
      sqlite3_reset(FStmt);
      throw ESQLiteError(u"Cannot read query result: the result has fewer rows than before");
    }
    UnicodeString msg = SqliteText(sqlite3_errmsg(sqlite3_db_handle(FStmt)));
    sqlite3_reset(FStmt);
    throw ESQLiteError(u"Cannot read query result: " + msg);
  }
  if (Copy) {
    try {
      CopyRow();
    } catch (...) {
      FRow.clear();  // still stale, never half copied
      sqlite3_reset(FStmt);
      throw;
    }
  }
  FStmtLost = false;
}

void TSQLiteQuery::LoadStaleRow() const {
  // No fetch follows at the end, because FAtEnd stops Step; this is why the statement may be left
  // reset there.
  Reposition(true);
  // At the end the statement is reset again, as it was after the step that
  // found the end: a finished statement holds no read transaction.
  if (FAtEnd) sqlite3_reset(FStmt);
}

// FKnownCount is kept, so First after Last still answers the count; MasterChanged clears it itself
// because its parameters differ.
bool TSQLiteQuery::Restart() {
  sqlite3_reset(FStmt);
  FAtEnd = false;
  FRowIndex = -1;
  FRowStale = false;
  FStmtLost = false;
  ++FExecuteCount;
  return Step();
}

void TSQLiteQuery::CreateFieldsFromStatement() {
  int cols = sqlite3_column_count(FStmt);
  // Fields made by an earlier opening of the same text stay, so that pointers
  // to them stay valid across Close and Open.
  if (!FFieldsFromStatement.empty() && GetFieldCount() == cols) {
    // Only the names are compared, so reused fields also keep the types found at the earlier
    // opening.
    bool same = true;
    for (int c = 0; c < cols && same; ++c)
      same = GetFields(c)->GetFieldName() == SqliteText(sqlite3_column_name(FStmt, c));
    if (same) return;
  }
  ClearFields();
  for (int c = 0; c < cols; ++c) {
    UnicodeString name = SqliteText(sqlite3_column_name(FStmt, c));
    const char* decl = sqlite3_column_decltype(FStmt, c);
    TFieldType t;
    // A declared type wins. Otherwise the first row decides, and an empty result gives
    // ftWideString: count(*) yields an integer and so ftLargeint.
    if (decl && *decl) t = FieldTypeForDeclared(decl);
    else t = FRowIndex >= 0 && static_cast<size_t>(c) < FRow.size() ? FieldTypeForStorage(FRow[static_cast<size_t>(c)].StorageClass) : ftWideString;
    AddField(CreateField(name, t));
  }
  FFieldsFromStatement.assign(static_cast<size_t>(cols), true);
}

bool TSQLiteQuery::InternalOpen() {
  Prepare();
  BindParams();
  FKnownCount = -1;
  FAtEnd = false;
  FRowIndex = -1;
  FRowStale = false;
  FStmtLost = false;
  ++FExecuteCount;
  // The first row must be in FRow before the fields are made, as undeclared columns take their
  // type from it.
  bool has = Step();
  CreateFieldsFromStatement();
  return has;
}

// FRow keeps its cells, but with FRowIndex at -1 every field reads as null.
void TSQLiteQuery::InternalClose() {
  Finalize();
  FRowStale = false;
  FStmtLost = false;
  FAtEnd = false;
  FRowIndex = -1;
  FKnownCount = -1;
}

bool TSQLiteQuery::InternalFirst() {
  // Already on the first row: running the statement again would change nothing.
  if (FRowIndex == 0 && !FAtEnd && !FStmtLost) return true;
  // A result of one row that was walked to its end also comes here: its index is 0, but the
  // statement is finished and Next could not go on from it.
  return Restart();
}

bool TSQLiteQuery::InternalLast() {
  // The rows on the way are not copied: only the last one could be read, and
  // it is read back when something asks for it (counting the records before
  // First is the usual reason to go to the end). A statement that changes
  // data is never run again for that, so its rows are copied as it goes.
  const bool copy = FStmt && !sqlite3_stmt_readonly(FStmt);
  const int64_t from = FRowIndex;
  try {
    while (Step(copy)) {
    }
  } catch (...) {
    // A failed walk leaves the cursor on the record it stood on (a
    // statement that changes data stays on the row it copied last: it
    // cannot run again to go back).
    if (!copy && FRowIndex != from) {
      // With the cursor on row 2 and a failure after row 5, the index returns to 2. The next read
      // runs the statement again for rows 0 to 2, and so does the next move.
      FRowIndex = from;
      if (from >= 0) MarkRowStale();
      FStmtLost = true;
    }
    throw;
  }
  // From row 0 of five rows the cursor is now on row 4 while FRow still holds row 0, so it is
  // dropped. Without movement the copy is still right.
  if (!copy && FRowIndex != from) MarkRowStale();
  return FRowIndex >= 0;
}

bool TSQLiteQuery::InternalNext() { return Step(); }

int64_t TSQLiteQuery::InternalRecordCount() const { return FKnownCount; }

bool TSQLiteQuery::GetFieldIsNull(const TField& Field) const {
  int no = Field.GetFieldNo();
  // A stale row is an empty FRow, so that the test for it stays off the
  // path of every value.
  if (FRowIndex < 0 || no < 0 || static_cast<size_t>(no) >= FRow.size()) [[unlikely]]
    return StaleFieldIsNull(no);
  return FRow[static_cast<size_t>(no)].StorageClass == SQLITE_NULL;
}

bool TSQLiteQuery::StaleFieldIsNull(int FieldNo) const {
  // Tells the reasons for a short FRow apart: without a record, for a negative field number or for
  // a column that does not exist, the value is null and nothing is run.
  if (!FRowStale || FRowIndex < 0 || FieldNo < 0) return true;
  LoadStaleRow();
  return static_cast<size_t>(FieldNo) >= FRow.size() ||
         FRow[static_cast<size_t>(FieldNo)].StorageClass == SQLITE_NULL;
}

Variant TSQLiteQuery::GetFieldData(const TField& Field) const {
  // This test must come first: it also reads a stale row back, and FRow may be indexed only after
  // it answered false.
  if (GetFieldIsNull(Field)) return Variant::Null();
  const TCell& c = FRow[static_cast<size_t>(Field.GetFieldNo())];
  TFieldType t = Field.GetDataType();
  if (IsDateKind(t)) {
    switch (c.StorageClass) {
      // 25569 is the day number of 1970-01-01, so 86400 seconds give 25570, the day after.
      case SQLITE_INTEGER: return Variant::FromDate(25569.0 + static_cast<double>(c.Int) / 86400.0);
      // Julian days start at noon, hence the half: 2440587.5 - 2415018.5 = 25569, again
      // 1970-01-01.
      case SQLITE_FLOAT: return Variant::FromDate(c.Real - 2415018.5);
      default: {
        TDateTime d;
        if (!TryISOTextToDateTime(c.Bytes, d))
          throw EConvertError(u"'" + UTF8ToString(c.Bytes) + u"' is not a valid date and time");
        return Variant::FromDate(d);
      }
    }
  }
  switch (t) {
    case ftBoolean:
      if (c.StorageClass == SQLITE_INTEGER) return Variant(c.Int != 0);
      if (c.StorageClass == SQLITE_FLOAT) return Variant(c.Real != 0.0);
      return Variant(UTF8ToString(c.Bytes));
    case ftLargeint:
      if (c.StorageClass == SQLITE_INTEGER) return Variant(c.Int);
      // A real value in an integer column keeps its fraction, and text below is passed on as text,
      // so the variant's type can differ from the field's.
      if (c.StorageClass == SQLITE_FLOAT) return Variant(c.Real);
      return Variant(UTF8ToString(c.Bytes));
    case ftFloat:
    case ftCurrency:
      if (c.StorageClass == SQLITE_INTEGER) return Variant(static_cast<double>(c.Int));
      if (c.StorageClass == SQLITE_FLOAT) return Variant(c.Real);
      return Variant(UTF8ToString(c.Bytes));
    case ftBlob:
      // The variant carries just the size in bytes; the contents come from GetBlobData.
      return Variant(static_cast<int64_t>(c.Bytes.size()));
    default:
      return Variant(CellText(c.StorageClass, c.Int, c.Real, c.Bytes));
  }
}

bool TSQLiteQuery::GetFieldText(const TField& Field, UnicodeString& Text) const {
  // The text kinds are read by GetFieldData as the cell's text.
  if (Field.GetDataType() != ftWideString) return false;
  if (GetFieldIsNull(Field)) {
    Text.clear();
    return true;
  }
  const TCell& c = FRow[static_cast<size_t>(Field.GetFieldNo())];
  switch (c.StorageClass) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
    case SQLITE_NULL:
      Text = CellText(c.StorageClass, c.Int, c.Real, c.Bytes);
      break;
    default:
      UTF8ToString(c.Bytes, Text);  // into Text's own block when the text fits
      break;
  }
  return true;
}

TBytes TSQLiteQuery::GetBlobData(const TField& Field) const {
  if (GetFieldIsNull(Field)) return {};
  const TCell& c = FRow[static_cast<size_t>(Field.GetFieldNo())];
  if (c.StorageClass == SQLITE_TEXT || c.StorageClass == SQLITE_BLOB) return TBytes(c.Bytes.begin(), c.Bytes.end());
  // Numbers are given as the bytes of their text: 42 becomes the two bytes "4" and "2".
  std::string u = UTF8Encode(CellText(c.StorageClass, c.Int, c.Real, c.Bytes));
  return TBytes(u.begin(), u.end());
}

void TSQLiteQuery::MasterChanged() {
  if (!GetActive() || !FStmt) return;
  bool has = false;
  try {
    // SQLite refuses to bind to a statement that is in the middle of a run, so the reset comes
    // first.
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
    BindParams();
    // The old count belongs to the previous master record.
    FKnownCount = -1;
    has = Restart();
  } catch (const Exception&) {
    // A detail that cannot follow its master must not break the master's
    // navigation: it closes, and opening it again reports the error.
    Close();
    return;
  }
  // Reached only when the new run succeeded; has tells whether the new master record has any
  // detail rows.
  Resync(has);
  DataEvent();
}

void TSQLiteQuery::Notification(TComponent* AComponent, TOperation Operation) {
  TDataSet::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FConnection) {
    // The connection closed this query before it went; only the pointer is left.
    if (GetActive()) Close();
    // An inactive query can still hold a statement, for example after an opening that failed, so
    // it is released here in any case.
    Finalize();
    FConnection = nullptr;
  }
}

}  // namespace zk
