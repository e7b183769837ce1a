/*
 * Runs queries, connections and the ISO date parser against real SQLite databases and checks the
 * values, cursor positions, run counts and error texts they give. Tests on the fixture share an
 * open connection to a fresh file and make their queries through one helper. Where it matters how
 * often a statement ran, a probe adds SQL functions to the connection that count or refuse rows.
 * Order matters here: Open stands on the first row, Last walks to the end, and the first field
 * read after that may run the statement once more.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "db/SQLiteDataSet.h"

using namespace zk;

namespace {

// A database file in a fresh temporary folder, removed afterwards.
class SQLiteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's final name over the six X in place, so this must be a writable
    // array, and it is read only after the call.
    char tmpl[] = "/tmp/zk_sqlite_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    FDir = tmpl;
    FPath = FDir + "/test.db";
    Conn.SetDatabaseName(U(FPath));
    // The folder is new and holds no file yet; without this flag Open would raise.
    Conn.SetCreateIfMissing(true);
    Conn.Open();
  }
  // Close comes first so that SQLite lets go of the file before it is removed, and the file goes
  // before the folder because rmdir takes only an empty one. Queries are locals of the test
  // bodies, so they are gone by now.
  void TearDown() override {
    Conn.Close();
    std::remove(FPath.c_str());
    rmdir(FDir.c_str());
  }
  // Answers a closed query bound to the fixture's connection. Nothing is prepared yet: parameters
  // and a master source can still be set, and errors in the SQL come up only at Open.
  std::unique_ptr<TSQLiteQuery> Query(const UnicodeString& SQL) {
    auto q = std::make_unique<TSQLiteQuery>();
    q->SetConnection(&Conn);
    q->SetSQLText(SQL);
    return q;
  }

  std::string FDir, FPath;
  TSQLiteConnection Conn;
};

TEST(SQLiteConnectionTest, MissingFileIsAnErrorUnlessCreationIsAsked) {
  TSQLiteConnection c;
  c.SetDatabaseName(u"/tmp/zk-no-such-dir/none.db");
  try {
    c.Open();
    FAIL();
  } catch (const ESQLiteError& e) {
    EXPECT_EQ(e.Message(), u"Cannot open database \"/tmp/zk-no-such-dir/none.db\": unable to open database file");
  }
  EXPECT_FALSE(c.GetConnected());
  // Here the folder exists, so SQLite could create the file; it is the flag left unset that makes
  // Open fail.
  c.SetDatabaseName(u"/tmp/zk-missing-file-for-test.db");
  EXPECT_THROW(c.Open(), ESQLiteError);
  EXPECT_NE(access("/tmp/zk-missing-file-for-test.db", F_OK), 0);  // nothing was created
  // With no database name at all Open fails too.
  TSQLiteConnection none;
  EXPECT_THROW(none.Open(), ESQLiteError);
}

TEST(SQLiteConnectionTest, MemoryDatabase) {
  TSQLiteConnection c;
  c.SetDatabaseName(u":memory:");
  // There is no Open before this: the first statement opens the connection by itself.
  c.ExecSQL(u"CREATE TABLE t(a INTEGER)");
  // Values go to the question marks in order, and the answer is the number of rows changed, here
  // 2.
  EXPECT_EQ(c.ExecSQL(u"INSERT INTO t VALUES (?), (?)", {Variant(1), Variant(2)}), 2);
  TSQLiteQuery q;
  q.SetConnection(&c);
  q.SetSQLText(u"SELECT count(*) AS n FROM t");
  q.Open();
  EXPECT_EQ(q.FieldByName(u"n")->GetAsInteger(), 2);
}

// A column's declared type decides the field type, even against the stored value: n holds the
// whole number 3 but is a float field. Expressions have no declared type and take it from the
// value in the first row, so i + 1 gives a large integer; a NULL there gives a text field.
TEST_F(SQLiteFile, DeclaredTypesGiveFieldTypes) {
  Conn.ExecSQL(
      u"CREATE TABLE t(i INTEGER, b BOOLEAN, d DATE, tm TIME, dt DATETIME, ts TIMESTAMP, s VARCHAR(20), "
      u"x TEXT, bl BLOB, r REAL, m MONEY, n NUMERIC)");
  // The time in ts ends in Z and is expected back as 06:00:00, not moved to the local zone.
  Conn.ExecSQL(u"INSERT INTO t VALUES (7, 1, '2024-03-01', '18:30', '2024-03-01 12:00:00', '2024-03-01T06:00:00Z', "
               u"'Zoë', 'long', x'00FF', 2.5, 9.99, 3)");
  auto q = Query(u"SELECT *, i + 1 AS expr, 'a' || 'b' AS etext, NULL AS enull FROM t");
  q->Open();
  struct Case {
    const char16_t* Name;
    TFieldType Type;
    const char16_t* Text;
  } cases[] = {
      {u"i", ftLargeint, u"7"},       {u"b", ftBoolean, u"True"},
      {u"d", ftDate, u"03/01/2024"},  {u"tm", ftTime, u"18:30:00"},
      {u"dt", ftDateTime, u"03/01/2024 12:00:00"}, {u"ts", ftDateTime, u"03/01/2024 06:00:00"},
      {u"s", ftWideString, u"Zoë"},   {u"x", ftWideString, u"long"},
      {u"r", ftFloat, u"2.5"},        {u"m", ftCurrency, u"9.99"},
      {u"n", ftFloat, u"3"},          {u"expr", ftLargeint, u"8"},
      {u"etext", ftWideString, u"ab"}, {u"enull", ftWideString, u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Name));
    TField* f = q->FieldByName(c.Name);
    // Types are compared by name so that a failure prints words and not enumeration numbers.
    EXPECT_EQ(FieldTypeName(f->GetDataType()), FieldTypeName(c.Type));
    EXPECT_EQ(f->GetAsString(), c.Text);
  }
  TField* bl = q->FieldByName(u"bl");
  EXPECT_EQ(bl->GetDataType(), ftBlob);
  EXPECT_TRUE(bl->IsBlob());
  // The blob begins with a zero byte, so a reader that stopped at a terminator would give no bytes
  // at all.
  EXPECT_EQ(bl->GetAsBytes(), (TBytes{0x00, 0xFF}));
  EXPECT_TRUE(q->FieldByName(u"enull")->IsNull());
}

// A text field read as text gives what the text of its value gives, for
// every kind of value SQLite may hand it (a column of no declared type takes
// the text type from its first value; later rows may hold anything).
TEST_F(SQLiteFile, TextFieldsReadAsTheTextOfTheirValue) {
  Conn.ExecSQL(u"CREATE TABLE t(k INTEGER, s TEXT)");
  // The TEXT column turns the numbers 12 and 2.5 into text when they are stored, but keeps x'41'
  // as a blob, which must read as "A". Column e below has no such conversion and hands over
  // integers, floats and blobs as they are.
  Conn.ExecSQL(u"INSERT INTO t VALUES (1, 'Zoë'), (2, ''), (3, NULL), (4, 12), (5, 2.5), (6, x'41')");
  auto q = Query(u"SELECT s, CASE k WHEN 1 THEN 'first' WHEN 2 THEN 7 WHEN 3 THEN 0.25 WHEN 4 THEN NULL "
                 u"WHEN 5 THEN x'4243' ELSE '' END AS e FROM t ORDER BY k");
  q->Open();
  TField* s = q->FieldByName(u"s");
  TField* e = q->FieldByName(u"e");
  ASSERT_EQ(s->GetDataType(), ftWideString);
  ASSERT_EQ(e->GetDataType(), ftWideString);
  const std::vector<std::pair<UnicodeString, UnicodeString>> expected = {
      {u"Zoë", u"first"}, {u"", u"7"}, {u"", u"0.25"}, {u"12", u""}, {u"2.5", u"BC"}, {u"A", u""}};
  size_t row = 0;
  // One buffer for every value, holding a longer text than any at first.
  UnicodeString buffer(40, u'x');
  for (; !q->Eof(); q->Next(), ++row) {
    SCOPED_TRACE(row);
    // Stops the test before a surplus row would index past the end of the expected list.
    ASSERT_LT(row, expected.size());
    EXPECT_EQ(s->GetAsString(), expected[row].first);
    EXPECT_EQ(e->GetAsString(), expected[row].second);
    // The direct text reader and the way through a Variant must agree, NULL included: both give
    // empty text.
    EXPECT_EQ(s->GetAsString(), VarToStr(s->GetValue()));
    EXPECT_EQ(e->GetAsString(), VarToStr(e->GetValue()));
    // The buffer still holds the text of the field read before, so the reader must set its length
    // as well as its characters; going from "first" to an empty text would otherwise leave letters
    // behind.
    s->GetAsStringTo(buffer);
    EXPECT_EQ(buffer, expected[row].first);
    e->GetAsStringTo(buffer);
    EXPECT_EQ(buffer, expected[row].second);
  }
  EXPECT_EQ(row, expected.size());
  // Without a record there is no text.
  q->Close();
  // The field object outlives Close, so the pointer may still be used; it just has no record to
  // read.
  EXPECT_EQ(s->GetAsString(), u"");
  buffer = u"left over";
  s->GetAsStringTo(buffer);
  EXPECT_EQ(buffer, u"");
}

TEST_F(SQLiteFile, DatesStoredAsNumbersAndBadDateText) {
  Conn.ExecSQL(u"CREATE TABLE t(d DATETIME)");
  // The same midnight in two number forms. Julian days start at noon, hence the half in 2460370.5;
  // 1709251200 seconds are 19783 whole days after 1970-01-01. The size of the number decides how
  // it is read.
  Conn.ExecSQL(u"INSERT INTO t VALUES (2460370.5), (1709251200), ('not a date')");
  auto q = Query(u"SELECT d FROM t");
  q->Open();
  TDateTime march1 = EncodeDate(2024, 3, 1);
  EXPECT_DOUBLE_EQ(q->FieldByName(u"d")->GetAsDateTime(), march1);  // Julian day
  q->Next();
  EXPECT_DOUBLE_EQ(q->FieldByName(u"d")->GetAsDateTime(), march1);  // Unix seconds
  q->Next();
  // Text that is no date still counts as a value: the field is not null, and only the conversion
  // to a date raises.
  EXPECT_FALSE(q->FieldByName(u"d")->IsNull());
  EXPECT_THROW(q->FieldByName(u"d")->GetAsDateTime(), EConvertError);
}

// Values are days since 1899-12-30 with the time as a fraction, so 18:00 alone is 18 / 24 = 0.75.
// A zone suffix is accepted but not applied: 06:00 with +02:00 stays 0.25. Refused are days the
// month lacks, one-digit parts, hour 24, an hour without minutes, trailing characters and empty
// text.
TEST(SQLiteDateTextTest, ISOForms) {
  struct Case {
    const char* Text;
    bool Ok;
    double Value;
  } cases[] = {
      {"2024-03-01", true, 45352},
      {"2024-03-01 12:00", true, 45352.5},
      {"2024-03-01T12:00:00.500", true, 45352.5 + 0.5 / 86400},
      {"2024-03-01 06:00:00Z", true, 45352.25},
      {"2024-03-01 06:00:00+02:00", true, 45352.25},
      {"18:00", true, 0.75},
      {"2024-02-30", false, 0},
      {"2024-3-1", false, 0},
      {"24:00", false, 0},
      {"2024-03-01 12", false, 0},
      {"2024-03-01x", false, 0},
      {"", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TDateTime v = -1;
    EXPECT_EQ(TryISOTextToDateTime(c.Text, v), c.Ok);
    // A result is looked at only on success. The tolerance of 1e-9 days is under a tenth of a
    // millisecond, so the half second in the third case is really tested.
    if (c.Ok) EXPECT_NEAR(v, c.Value, 1e-9);
  }
}

TEST_F(SQLiteFile, CursorStreamsAndLearnsItsCountAtTheEnd) {
  Conn.ExecSQL(u"CREATE TABLE t(a INTEGER)");
  Conn.ExecSQL(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 50) INSERT INTO t SELECT x FROM c");
  auto q = Query(u"SELECT a FROM t ORDER BY a");
  q->Open();
  // Rows are fetched as the cursor moves, so the count is unknown, shown as -1, until the end has
  // been reached.
  EXPECT_EQ(q->GetRecordCount(), -1);
  EXPECT_EQ(q->GetExecuteCount(), 1);
  q->Last();
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->FieldByName(u"a")->GetAsInteger(), 50);
  EXPECT_EQ(q->GetRecordCount(), 50);
  q->First();
  // The cursor only goes forward, so returning to the first row takes a second run. The count
  // learned in the first run is kept.
  EXPECT_EQ(q->GetExecuteCount(), 2);
  EXPECT_EQ(q->FieldByName(u"a")->GetAsInteger(), 1);
  EXPECT_EQ(q->GetRecordCount(), 50);
  q->First();  // already on the first row
  EXPECT_EQ(q->GetExecuteCount(), 2);
  // MoveBy answers the steps really made: from row 1 of 50 only 49 are possible, and the cursor
  // stays on the last row.
  EXPECT_EQ(q->MoveBy(100), 49);
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->FieldByName(u"a")->GetAsInteger(), 50);
  // Stepping back raises instead of silently running the statement again.
  EXPECT_THROW(q->Prior(), EDatabaseError);
  EXPECT_THROW(q->MoveBy(-1), EDatabaseError);
}

// Counts the rows SQLite produces for a query: "produced(x)" answers x and
// counts one call; "refusing(x)" answers x, or fails while Refuse is set or
// when x is RefuseValue.
struct TRowProbe {
  int Produced = 0;
  bool Refuse = false;
  // Ids in these tables start at 1, so -1 refuses no row.
  int64_t RefuseValue = -1;
  // SQLite keeps the plain pointer to this probe as user data, so the probe must outlive the
  // queries that call its functions; tests declare it before them. The functions exist only on the
  // connection given.
  void Install(sqlite3* Db) {
    sqlite3_create_function(
        Db, "produced", 1, SQLITE_UTF8, this,
        [](sqlite3_context* Ctx, int, sqlite3_value** Argv) {
          ++static_cast<TRowProbe*>(sqlite3_user_data(Ctx))->Produced;
          sqlite3_result_value(Ctx, Argv[0]);
        },
        nullptr, nullptr);
    sqlite3_create_function(
        Db, "refusing", 1, SQLITE_UTF8, this,
        [](sqlite3_context* Ctx, int, sqlite3_value** Argv) {
          auto* probe = static_cast<TRowProbe*>(sqlite3_user_data(Ctx));
          if (probe->Refuse || sqlite3_value_int64(Argv[0]) == probe->RefuseValue)
            sqlite3_result_error(Ctx, "refused", -1);
          else sqlite3_result_value(Ctx, Argv[0]);
        },
        nullptr, nullptr);
  }
};

// A table t of Rows rows (i = 1..Rows) with a value of every storage class.
void FillRows(TSQLiteConnection& Conn, int Rows) {
  // Creates the table, so it can be called only once per database.
  Conn.ExecSQL(u"CREATE TABLE t(i INTEGER, r REAL, s TEXT, b BLOB, d DATE, f BOOLEAN, n TEXT)");
  // The recursive part yields row 1 before x < ?1 is tested, so without the outer ?1 > 0 a call
  // with 0 rows would still insert one. The last of 30 rows is 30, 7.5, 'row 30', 'b30',
  // 2024-01-31, 0 and NULL.
  Conn.ExecSQL(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
               u"INSERT INTO t SELECT x, x * 0.25, 'row ' || x, CAST('b' || x AS BLOB), "
               u"date('2024-01-01', '+' || x || ' days'), x % 2, NULL FROM c WHERE ?1 > 0",
               {Variant(Rows)});
}

// Goes to the first row, running the statement again if the cursor has left it, and collects
// column i up to the end. The query must be open and have a column of that name.
std::vector<int> WalkFromFirst(TSQLiteQuery& Q) {
  std::vector<int> seen;
  Q.First();
  for (; !Q.Eof(); Q.Next()) seen.push_back(Q.FieldByName(u"i")->GetAsInteger());
  return seen;
}

// Last walks to the end without copying the rows it passes; reading the last
// record then gives every value of that record, through every reader.
TEST_F(SQLiteFile, LastThenReadingGivesTheLastRecord) {
  FillRows(Conn, 30);
  TRowProbe probe;
  probe.Install(Conn.GetHandle());
  // The produced(i) column makes every run visible: each full run over the table adds 30 to the
  // probe.
  auto q = Query(u"SELECT i, r, s, b, d, f, n, produced(i) * 2 AS e FROM t ORDER BY i");
  q->Open();
  q->Last();
  EXPECT_TRUE(q->Eof());
  EXPECT_FALSE(q->Bof());
  EXPECT_EQ(q->GetRecNo(), 30);
  EXPECT_EQ(q->GetRecordCount(), 30);
  // Open and Last together cost one run; nothing has been read back so far.
  EXPECT_EQ(probe.Produced, 30);
  struct Case {
    const char16_t* Name;
    TFieldType Type;
    const char16_t* Text;
  } cases[] = {
      {u"i", ftLargeint, u"30"},       {u"r", ftFloat, u"7.5"},        {u"s", ftWideString, u"row 30"},
      {u"b", ftBlob, u"b30"},          {u"d", ftDate, u"01/31/2024"},  {u"f", ftBoolean, u"False"},
      {u"n", ftWideString, u""},       {u"e", ftLargeint, u"60"},
  };
  // The first read in this loop brings the record back, and the other fields and readers are
  // served from that copy.
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.Name));
    TField* f = q->FieldByName(c.Name);
    EXPECT_EQ(FieldTypeName(f->GetDataType()), FieldTypeName(c.Type));
    EXPECT_EQ(f->GetAsString(), c.Text);
    EXPECT_EQ(f->IsNull(), UnicodeString(c.Name) == u"n");
  }
  EXPECT_EQ(q->FieldByName(u"b")->GetAsBytes(), (TBytes{'b', '3', '0'}));
  EXPECT_EQ(q->FieldByName(u"i")->GetValue().AsInt64(), 30);
  UnicodeString buffer(40, u'x');
  q->FieldByName(u"s")->GetAsStringTo(buffer);
  EXPECT_EQ(buffer, u"row 30");
  // The record was brought back once, by one more run that is part of
  // reading (the count of runs is the navigation's: only Open ran it).
  EXPECT_EQ(probe.Produced, 60);
  EXPECT_EQ(q->GetExecuteCount(), 1);
  // Moving on from the end stays on the last record.
  q->Next();
  EXPECT_EQ(q->MoveBy(3), 0);
  EXPECT_TRUE(q->Eof());
  EXPECT_EQ(q->FieldByName(u"s")->GetAsString(), u"row 30");
  EXPECT_EQ(probe.Produced, 60);
  std::vector<int> all(30);
  for (int k = 0; k < 30; ++k) all[static_cast<size_t>(k)] = k + 1;
  EXPECT_EQ(WalkFromFirst(*q), all);
  // Only First has added to the count; the run that brought the record back is not in it.
  EXPECT_EQ(q->GetExecuteCount(), 2);
}

// Counting before the walk (Last, then First) runs the statement twice and
// never reads a row back, whatever the size of the result.
TEST_F(SQLiteFile, LastThenFirstWalksEveryRecord) {
  TRowProbe probe;
  probe.Install(Conn.GetHandle());
  // Zero rows: only the empty table is wanted here, as each round fills it anew.
  FillRows(Conn, 0);
  Conn.ExecSQL(u"CREATE TABLE sizes(n INTEGER)");
  // An empty result, a single row that Open already holds, the smallest result with a row beyond
  // it, and a longer one.
  for (int rows : {0, 1, 2, 30}) {
    SCOPED_TRACE(rows);
    Conn.ExecSQL(u"DELETE FROM t");
    Conn.ExecSQL(u"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?1) "
                 u"INSERT INTO t(i) SELECT x FROM c WHERE ?1 > 0",
                 {Variant(rows)});
    probe.Produced = 0;
    auto q = Query(u"SELECT produced(i) AS i FROM t ORDER BY i");
    q->Open();
    q->Last();
    EXPECT_TRUE(q->Eof());
    // An empty result is at its beginning and its end at once, with record number -1.
    EXPECT_EQ(q->Bof(), rows == 0);
    EXPECT_EQ(q->IsEmpty(), rows == 0);
    EXPECT_EQ(q->GetRecordCount(), rows);
    EXPECT_EQ(q->GetRecNo(), rows == 0 ? -1 : rows);
    std::vector<int> expected;
    for (int k = 1; k <= rows; ++k) expected.push_back(k);
    EXPECT_EQ(WalkFromFirst(*q), expected);
    // One run for Open and Last, one for First. Reading the last record back would have added up
    // to another full set of rows.
    EXPECT_EQ(probe.Produced, 2 * rows);
    EXPECT_EQ(q->GetExecuteCount(), 2);
    EXPECT_EQ(q->GetRecordCount(), rows);
  }
  // A result of one row: Last stands on the row Open copied, which is read
  // without a run more.
  probe.Produced = 0;
  // Row 7 exists because the last round of the loop left rows 1 to 30 in the table.
  auto one = Query(u"SELECT produced(i) AS i FROM t WHERE i = 7");
  one->Open();
  one->Last();
  EXPECT_EQ(one->FieldByName(u"i")->GetAsInteger(), 7);
  EXPECT_EQ(probe.Produced, 1);
}

// Reading the last record back may fail: the error is clear, nothing is
// left half done, and the query keeps working.
TEST_F(SQLiteFile, ReadingTheLastRecordBackFailsClearly) {
  FillRows(Conn, 30);
  TRowProbe probe;
  probe.Install(Conn.GetHandle());
  {
    // The result lost rows between the walk and the read.
    auto q = Query(u"SELECT i FROM t ORDER BY i");
    q->Open();
    q->Last();
    // The query stands on record 30, whose values have not been copied yet; the run that fetches
    // them will now find only 10 rows.
    Conn.ExecSQL(u"DELETE FROM t WHERE i > 10");
    try {
      q->FieldByName(u"i")->GetAsInteger();
      FAIL();
    } catch (const ESQLiteError& e) {
      EXPECT_EQ(e.Message(), u"Cannot read query result: the result has fewer rows than before");
    }
    // Asking for null needs the record as well, so it must raise again and not pass the failure
    // off as a null value.
    EXPECT_THROW(q->FieldByName(u"i")->IsNull(), ESQLiteError);
    EXPECT_EQ(WalkFromFirst(*q), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    q->Last();
    EXPECT_EQ(q->GetRecordCount(), 10);
    // The new walk ended at record 10, so reading back now looks for that one and succeeds.
    EXPECT_EQ(q->FieldByName(u"i")->GetAsInteger(), 10);
  }
  {
    // The statement fails when it runs again; the next read tries again.
    auto q = Query(u"SELECT refusing(i) AS i FROM t ORDER BY i");
    q->Open();
    q->Last();
    // Set only after Last, so the walk succeeds and just the reading back fails.
    probe.Refuse = true;
    try {
      q->FieldByName(u"i")->GetAsInteger();
      FAIL();
    } catch (const ESQLiteError& e) {
      EXPECT_EQ(e.Message(), u"Cannot read query result: refused");
    }
    probe.Refuse = false;
    EXPECT_EQ(q->FieldByName(u"i")->GetAsInteger(), 10);
    EXPECT_TRUE(q->Eof());
  }
  {
    // The walk to the end fails half-way, on the first row or later: Last
    // raises and leaves the cursor on its record, and First starts again.
    for (int64_t failOn : {2, 7}) {
      SCOPED_TRACE(failOn);
      probe.RefuseValue = failOn;
      // No sort: every row is computed when the cursor reaches it.
      auto q = Query(u"SELECT refusing(i) AS i FROM t");
      q->Open();
      try {
        q->Last();
        FAIL();
      } catch (const ESQLiteError& e) {
        EXPECT_EQ(e.Message(), u"Cannot read query result: refused");
      }
      EXPECT_EQ(q->GetRecNo(), 1);
      EXPECT_FALSE(q->Eof());
      EXPECT_EQ(q->FieldByName(u"i")->GetAsInteger(), 1);
      probe.RefuseValue = -1;
      // After the failed walk the cursor goes on from record 1 as if Last had not been called, so
      // the next record is 2, even when the walk had got as far as 6.
      q->Next();
      EXPECT_EQ(q->FieldByName(u"i")->GetAsInteger(), 2);
      EXPECT_EQ(WalkFromFirst(*q), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
  }
  {
    // A failed Next leaves the cursor where it was; the next Next goes on
    // from there, without a record twice or one left out.
    probe.RefuseValue = 4;
    auto q = Query(u"SELECT refusing(i) AS i FROM t");
    q->Open();
    q->Next();
    q->Next();
    // Open stood on 1 and two steps led to 3, so this step meets the refused row 4.
    EXPECT_THROW(q->Next(), ESQLiteError);
    EXPECT_EQ(q->GetRecNo(), 3);
    EXPECT_EQ(q->FieldByName(u"i")->GetAsInteger(), 3);
    probe.RefuseValue = -1;
    std::vector<int> rest;
    // The loop begins with Next because the cursor still stands on 3, which must not be collected
    // again.
    for (q->Next(); !q->Eof(); q->Next()) rest.push_back(q->FieldByName(u"i")->GetAsInteger());
    EXPECT_EQ(rest, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(q->GetRecordCount(), 10);
  }
}

// A statement that changes data runs once for Last and a read: its rows are
// copied on the way.
TEST_F(SQLiteFile, LastOnAStatementThatWritesDoesNotRunItAgain) {
  FillRows(Conn, 5);
  Conn.ExecSQL(u"CREATE TABLE copied(v INTEGER)");
  // INSERT with RETURNING both writes and gives rows; a second run to fetch the last record would
  // insert everything twice.
  auto q = Query(u"INSERT INTO copied(v) SELECT i FROM t RETURNING v");
  q->Open();
  q->Last();
  EXPECT_EQ(q->GetRecordCount(), 5);
  int v = q->FieldByName(u"v")->GetAsInteger();
  // SQLite does not promise the order of RETURNING rows, so only the range of the last value is
  // checked.
  EXPECT_GE(v, 1);
  EXPECT_LE(v, 5);
  q->Close();
  auto n = Query(u"SELECT count(*) AS n FROM copied");
  n->Open();
  // 5 rows show a single run; a repeated one would have made it 10.
  EXPECT_EQ(n->FieldByName(u"n")->GetAsInteger(), 5);
}

// Reading the last record back leaves no read transaction open: another
// connection can write the file afterwards, as after the walk itself.
TEST_F(SQLiteFile, ReadingTheLastRecordBackKeepsNoLock) {
  FillRows(Conn, 30);
  auto q = Query(u"SELECT i FROM t ORDER BY i");
  q->Open();
  q->Last();
  // This read runs the statement a second time and has to end that run once the row is copied.
  EXPECT_EQ(q->FieldByName(u"i")->GetAsInteger(), 30);
  TSQLiteConnection writer;
  writer.SetDatabaseName(U(FPath));
  // If the query still held its shared lock, this commit from a second connection would fail as
  // locked.
  EXPECT_NO_THROW(writer.ExecSQL(u"INSERT INTO t(i) VALUES (31)"));
  // Still served from the copy, whatever was written meanwhile.
  EXPECT_EQ(q->FieldByName(u"i")->GetAsInteger(), 30);
  q->First();
  // First ran the statement again and sees the new row: 31 rows allow 30 steps from the first.
  EXPECT_EQ(q->MoveBy(100), 30);
}

// A detail follows its master to the last record.
TEST_F(SQLiteFile, DetailFollowsMasterToItsLastRecord) {
  Conn.ExecSQL(u"CREATE TABLE customers(id TEXT)");
  Conn.ExecSQL(u"CREATE TABLE orders(customer_id TEXT, item TEXT)");
  Conn.ExecSQL(u"INSERT INTO customers VALUES ('a'), ('b'), ('c')");
  Conn.ExecSQL(u"INSERT INTO orders VALUES ('a', 'pen'), ('c', 'cup'), ('c', 'key'), ('b', 'ink')");
  auto master = Query(u"SELECT id FROM customers ORDER BY rowid");
  TDataSource src;
  src.SetDataSet(master.get());
  // The parameter :id takes its value from the master's field of the same name.
  auto detail = Query(u"SELECT item FROM orders WHERE customer_id = :id ORDER BY rowid");
  detail->SetMasterSource(&src);
  master->Open();
  detail->Open();
  // The detail was opened for 'a' and must now be run for 'c', though Last does not copy the rows
  // it passes. The key has to come from the record brought back.
  master->Last();
  std::vector<UnicodeString> items;
  for (; !detail->Eof(); detail->Next()) items.push_back(detail->FieldByName(u"item")->GetAsString());
  EXPECT_EQ(items, (std::vector<UnicodeString>{u"cup", u"key"}));
  EXPECT_EQ(master->FieldByName(u"id")->GetAsString(), u"c");
}

TEST_F(SQLiteFile, FieldsSurviveCloseAndOpen) {
  Conn.ExecSQL(u"CREATE TABLE t(a INTEGER)");
  auto q = Query(u"SELECT a FROM t");
  q->Open();
  TField* a = q->FieldByName(u"a");
  q->Close();
  q->Open();
  // The same object, not just an equal one: callers may keep field pointers while a query is
  // closed and opened again.
  EXPECT_EQ(q->FieldByName(u"a"), a);
}

TEST_F(SQLiteFile, OnlyOneStatementRuns) {
  Conn.ExecSQL(u"CREATE TABLE t(a INTEGER)");
  // A second statement is refused whether or not it is valid SQL, and also behind an empty one.
  const char16_t* refused[] = {
      u"SELECT * FROM t; DROP TABLE t",
      u"SELECT * FROM t; garbage",
      u"SELECT * FROM t;;DELETE FROM t",
  };
  for (const char16_t* sql : refused) {
    SCOPED_TRACE(ToUtf8(sql));
    auto q = Query(sql);
    try {
      q->Open();
      FAIL();
    } catch (const ESQLiteError& e) {
      EXPECT_EQ(e.Message(), u"Cannot prepare query: only one SQL statement is allowed");
    }
    // A refused statement leaves the query closed.
    EXPECT_FALSE(q->GetActive());
  }
  EXPECT_THROW(Conn.ExecSQL(u"DELETE FROM t; DROP TABLE t"), ESQLiteError);
  // A trailing semicolon and a comment do not count as a second statement. That t can still be
  // opened also shows that no DROP above was carried out.
  auto ok = Query(u"SELECT * FROM t; -- a comment\n");
  EXPECT_NO_THROW(ok->Open());
}

TEST_F(SQLiteFile, ErrorsAreClear) {
  auto q = Query(u"SELECT * FROM missing_table");
  try {
    q->Open();
    FAIL();
  } catch (const ESQLiteError& e) {
    EXPECT_EQ(e.Message(), u"Cannot prepare query: no such table: missing_table");
  }
  // Blank SQL and a missing connection are found at Open, like errors in the statement itself.
  auto empty = Query(u"  ");
  EXPECT_THROW(empty->Open(), EDatabaseError);
  TSQLiteQuery noConn;
  noConn.SetSQLText(u"SELECT 1");
  EXPECT_THROW(noConn.Open(), EDatabaseError);
}

TEST_F(SQLiteFile, ParametersAreBoundNeverSpliced) {
  Conn.ExecSQL(u"CREATE TABLE t(name TEXT, n INTEGER)");
  // A doubled quote inside an SQL literal stands for one, so the third name stored is exactly the
  // first value tried below.
  Conn.ExecSQL(u"INSERT INTO t VALUES ('a', 1), ('b', 2), ('x'' OR ''1''=''1', 3)");
  const char16_t* hostile[] = {u"x' OR '1'='1", u"a'; DROP TABLE t; --", u"a\\", u"a;"};
  for (const char16_t* v : hostile) {
    SCOPED_TRACE(ToUtf8(v));
    auto q = Query(u"SELECT n FROM t WHERE name = :name");
    q->GetParams().SetParam(u"name", Variant(v));
    q->Open();
    // Bound as a value it matches only the row with that very name, n = 3. Pasted into the text it
    // would make the condition true for all three rows.
    if (UnicodeString(v) == u"x' OR '1'='1") {
      EXPECT_EQ(q->FieldByName(u"n")->GetAsInteger(), 3);
      q->Next();
      EXPECT_TRUE(q->Eof());
    } else {
      EXPECT_TRUE(q->IsEmpty());
    }
  }
  // A bare question mark here is parameter 1 and ?2 is parameter 2. Values are matched by the
  // order in which they were set, and the names lo and hi play no part: 1 < n < 3 leaves 2.
  auto pos = Query(u"SELECT n FROM t WHERE n > ? AND n < ?2");
  pos->GetParams().SetParam(u"lo", Variant(1));
  pos->GetParams().SetParam(u"hi", Variant(3));
  pos->Open();
  EXPECT_EQ(pos->FieldByName(u"n")->GetAsInteger(), 2);
  // A named parameter without a value raises at Open; it is not taken as NULL, which would just
  // find nothing.
  auto missing = Query(u"SELECT n FROM t WHERE name = :nobody");
  try {
    missing->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), u"No value given for parameter 'nobody'");
  }
}

TEST_F(SQLiteFile, DetailFollowsMasterThroughBoundParameters) {
  Conn.ExecSQL(u"CREATE TABLE customers(id TEXT)");
  Conn.ExecSQL(u"CREATE TABLE orders(customer_id TEXT, item TEXT)");
  // The second key contains quotes, so the detail finds its row only if the master's value is
  // bound too.
  Conn.ExecSQL(u"INSERT INTO customers VALUES ('a'), (?)", {Variant(u"x' OR '1'='1")});
  Conn.ExecSQL(u"INSERT INTO orders VALUES ('a', 'pen'), ('a', 'ink'), ('b', 'cup'), (?, 'key')",
               {Variant(u"x' OR '1'='1")});
  auto master = Query(u"SELECT id FROM customers ORDER BY rowid");
  TDataSource src;
  src.SetDataSet(master.get());
  auto detail = Query(u"SELECT item FROM orders WHERE customer_id = :id ORDER BY rowid");
  detail->SetMasterSource(&src);
  master->Open();
  detail->Open();
  std::vector<UnicodeString> items;
  for (; !detail->Eof(); detail->Next()) items.push_back(detail->FieldByName(u"item")->GetAsString());
  EXPECT_EQ(items, (std::vector<UnicodeString>{u"pen", u"ink"}));
  // Moving the master runs the detail again and puts it on its first row, so the loop below needs
  // no First.
  master->Next();
  items.clear();
  for (; !detail->Eof(); detail->Next()) items.push_back(detail->FieldByName(u"item")->GetAsString());
  EXPECT_EQ(items, (std::vector<UnicodeString>{u"key"}));
  // One run at Open and one for the master's step; reading the rows adds none.
  EXPECT_EQ(detail->GetExecuteCount(), 2);
}

TEST_F(SQLiteFile, ClosingTheConnectionClosesItsQueries) {
  Conn.ExecSQL(u"CREATE TABLE t(a INTEGER)");
  auto q = Query(u"SELECT a FROM t");
  q->Open();
  Conn.Close();
  EXPECT_FALSE(q->GetActive());
  {
    // This connection is destroyed at the end of the block while the query is still open on it.
    // The query must then be closed and forget the connection, or it would keep a pointer to a
    // dead object.
    auto c2 = std::make_unique<TSQLiteConnection>();
    c2->SetDatabaseName(u":memory:");
    q->SetConnection(c2.get());
    q->SetSQLText(u"SELECT 1 AS one");
    q->Open();
  }
  EXPECT_FALSE(q->GetActive());
  EXPECT_EQ(q->GetConnection(), nullptr);
}

}  // namespace
