// Shared pieces of the generator tests: an in-memory table and its query
// processor, a data provider over named tables, a generator that exposes its
// protected operations, event recorders, and a document fixture.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "data/fmxZKReportTypes.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportGenerator.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"
#include "scrivane/ItemInfo.h"
#include "scrivane/Scrivane.h"
#include "scrivane/Style.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"

namespace zk {
// Error codes print as numbers in test messages.
inline void PrintTo(TZKReportGeneratorError E, std::ostream* Os) { *Os << static_cast<int>(E); }
}  // namespace zk

namespace zktest {

using namespace zk;

struct TTestField {
  // Looked up through SameText, so the case of a field name in a template does not matter; with
  // two equal names the first one added wins.
  UnicodeString Name;
  TZKReportFieldType Type;
};

// Rows of values; a field of a stream type reads its cell's bytes (or the
// UTF-8 form of a text value); a cell may hold a nested table.
struct TTestTable {
  // The position of a field in this list is its index everywhere else: in each row, in the keys of
  // Blobs and Nested, and in the handles the processor gives out.
  std::vector<TTestField> Fields;
  // A row may hold fewer values than there are fields; the missing cells read as Null.
  std::vector<std::vector<Variant>> Rows;
  // The key is (row, field index), both counted from zero. An entry here takes precedence over the
  // value in Rows when the field is read as a stream, and it makes the field count as not empty.
  std::map<std::pair<int, int>, TBytes> Blobs;
  // Keyed like Blobs. A field without an entry for the current row gives no nested processor.
  std::map<std::pair<int, int>, std::shared_ptr<TTestTable>> Nested;
  // Behaviour of the processors over this table.
  bool UnknownCount = false;
  // Makes Execute return false, the quiet way to fail, as opposed to the exception below.
  bool FailExecute = false;
  // Checked before FailExecute, so with both flags set the exception is what the generator sees.
  bool ThrowOnExecute = false;
  // Matters together with UnknownCount: the record count then stays unknown however often it is
  // asked to be forced.
  bool RefuseForcedCount = false;

  // Returns the table itself so that a test can chain fields and rows in one statement. The order
  // of the calls fixes the field indexes.
  TTestTable& Field(const char* Name, TZKReportFieldType Type) {
    Fields.push_back({U(Name), Type});
    return *this;
  }
  // Values are matched to fields by position, with no check of their number or type against
  // Fields.
  TTestTable& Row(std::vector<Variant> Values) {
    Rows.push_back(std::move(Values));
    return *this;
  }
};

// Walks the rows of a shared table with a plain row index. The reading methods take their values
// through Value or straight from the tables of blobs and nested tables, using the index as it
// stands, so moving the index is all that navigation does.
class TTestQueryProcessor : public TZKReportQueryProcessor {
  ZK_CLASS(TTestQueryProcessor, TZKReportQueryProcessor)

  explicit TTestQueryProcessor(std::shared_ptr<TTestTable> ATable, int* ALiveCount = nullptr)
      : FTable(std::move(ATable)), FLive(ALiveCount) {
    // The counter belongs to the creator and has to outlive the processor, because the destructor
    // writes to it too.
    if (FLive) ++*FLive;
  }
  ~TTestQueryProcessor() override {
    if (FLive) --*FLive;
  }
  using TZKReportQueryProcessor::GetField;

  // Running again goes back to the first row and forgets a forced count, so a table with
  // UnknownCount reports an unknown count once more.
  bool Execute() override {
    if (FTable->ThrowOnExecute) throw EConvertError(u"cannot run");
    if (FTable->FailExecute) return false;
    FRow = 0;
    FForced = false;
    return true;
  }
  // The real count is hidden until ForceRecordCount has succeeded since the last Execute.
  int32_t GetRecordCount() override {
    if (FTable->UnknownCount && !FForced) return ZKReportUnknownRecordCount;
    return static_cast<int32_t>(FTable->Rows.size());
  }
  bool ForceRecordCount() override {
    // Counted before the refusal is checked, so refused calls show up in ForceCalls as well.
    ++ForceCalls;
    if (FTable->RefuseForcedCount) return false;
    FForced = true;
    return true;
  }
  // Succeeds for a table without rows too; reading a field then gives Null, since row 0 is out of
  // range.
  bool MoveToFirstRecord() override {
    FRow = 0;
    return true;
  }
  bool MoveToNextRecord() override {
    if (FRow + 1 >= static_cast<int>(FTable->Rows.size())) return false;  // the last record stays current
    ++FRow;
    return true;
  }
  // Unlike MoveToNextRecord, this leaves the index past the end when it fails. With 3 rows, moving
  // by 2 from row 1 sets the index to 3 and returns false, and after that every ordinary value
  // reads as Null.
  bool MoveBy(uint32_t Distance) override {
    FRow += static_cast<int>(Distance);
    return FRow < static_cast<int>(FTable->Rows.size());
  }
  // A handle is the field index plus one, so that field 0 does not become a null pointer, which
  // stands for "no such field". Index turns it back.
  void* GetField(const UnicodeString& FieldName) override {
    for (size_t i = 0; i < FTable->Fields.size(); ++i)
      if (SameText(FTable->Fields[i].Name, FieldName)) return reinterpret_cast<void*>(i + 1);
    return nullptr;
  }
  void* GetField(int32_t Index) override {
    // An index out of range is answered with null, not with an exception; the exception comes when
    // a bad handle is used.
    if (Index < 0 || Index >= static_cast<int32_t>(FTable->Fields.size())) return nullptr;
    return reinterpret_cast<void*>(static_cast<size_t>(Index) + 1);
  }
  TZKReportFieldType GetFieldType(void* Field) override { return FTable->Fields[Index(Field)].Type; }
  UnicodeString GetFieldName(void* Field) override { return FTable->Fields[Index(Field)].Name; }
  UnicodeString GetAsString(void* Field) override { return VarToUStr(Value(Field)); }
  int64_t GetAsInteger(void* Field) override { return Value(Field).AsInt64(); }
  double GetAsFloat(void* Field) override { return Value(Field).AsDouble(); }
  TDateTime GetAsDateTime(void* Field) override { return Value(Field).AsDateTime(); }
  bool GetAsBoolean(void* Field) override { return Value(Field).AsBoolean(); }
  // Looks for bytes first and falls back to the text of the value. A Null cell gives no stream at
  // all, so a caller has to tell that apart from a stream of length zero.
  std::unique_ptr<TStream> GetAsStream(void* Field) override {
    auto it = FTable->Blobs.find({CurrentRow(), static_cast<int>(Index(Field))});
    if (it != FTable->Blobs.end()) return std::make_unique<TBytesStream>(it->second);
    const Variant v = Value(Field);
    if (VarIsClearOrNull(v)) return nullptr;
    return std::make_unique<TStringStream>(VarToUStr(v));
  }
  bool IsFieldEmpty(void* Field) override {
    // Has to come before the other checks: past the last row there is no record, and Value would
    // not be asked for one.
    if (FRow >= static_cast<int>(FTable->Rows.size())) return true;
    if (FTable->Blobs.count({FRow, static_cast<int>(Index(Field))})) return false;
    if (FTable->Nested.count({FRow, static_cast<int>(Index(Field))})) return false;
    return VarIsClearOrNull(Value(Field));
  }
  int32_t GetFieldCount() override { return static_cast<int32_t>(FTable->Fields.size()); }
  // The nested processor starts on its own row 0, shares ownership of the nested table, and is
  // counted in the same live counter as its parent.
  std::unique_ptr<TZKReportQueryProcessor> GetAsQueryProcessor(void* Field) override {
    auto it = FTable->Nested.find({CurrentRow(), static_cast<int>(Index(Field))});
    if (it == FTable->Nested.end()) return nullptr;
    return std::make_unique<TTestQueryProcessor>(it->second, FLive);
  }

  int ForceCalls = 0;

 private:
  // Undoes the plus one of GetField. Null and handles beyond the last field raise an exception
  // instead of reading outside Fields.
  size_t Index(void* Field) const {
    const size_t i = reinterpret_cast<size_t>(Field);
    if (i == 0 || i > FTable->Fields.size()) throw EScrivaneError(u"Invalid field handle");
    return i - 1;
  }
  int CurrentRow() const { return FRow; }
  // Reads the current cell, giving Null both outside the rows and for a row shorter than the field
  // list. The handle is checked first, so a bad one raises an exception even in an empty table.
  Variant Value(void* Field) const {
    const size_t i = Index(Field);
    if (FRow < 0 || FRow >= static_cast<int>(FTable->Rows.size())) return Variant::Null();
    const auto& row = FTable->Rows[static_cast<size_t>(FRow)];
    return i < row.size() ? row[i] : Variant::Null();
  }

  // Shared with the provider, not copied: a test that changes the rows before the run changes what
  // the processor reads, and the table survives its removal from the provider.
  std::shared_ptr<TTestTable> FTable;
  int* FLive;
  int FRow = 0;
  bool FForced = false;
};

// Serves a data query whose text, trimmed, is the name of one of its tables.
// Records every query it was asked for.
class TTestDataProvider : public TZKReportDataProvider {
  ZK_CLASS(TTestDataProvider, TZKReportDataProvider)

  explicit TTestDataProvider(TComponent* AOwner = nullptr) : TZKReportDataProvider(AOwner) {}
  std::unique_ptr<TZKReportQueryProcessor> CreateQueryProcessor(const UnicodeString& DataQuery) override {
    // Recorded before the lookup, so queries that match no table are listed too, in the order they
    // were asked and untrimmed.
    Queries.push_back(DataQuery);
    auto it = Tables.find(Trim(DataQuery));
    // A null result is how the generator learns that a query cannot be served; the tests expect
    // zkrgeNoQueryProcessor for it.
    if (it == Tables.end()) return nullptr;
    return std::make_unique<TTestQueryProcessor>(it->second, &LiveProcessors);
  }
  // Adding a name again replaces the table under it. The reference stays valid while the map holds
  // the table, since the table lives on the heap and does not move when other tables are added.
  TTestTable& Add(const char* Name) {
    auto t = std::make_shared<TTestTable>();
    Tables[U(Name)] = t;
    return *t;
  }

  std::map<UnicodeString, std::shared_ptr<TTestTable>> Tables;
  std::vector<UnicodeString> Queries;
  // Processors hold the address of this number, so the provider must outlive them. Zero after a
  // run means that all of them were released.
  int LiveProcessors = 0;
};

// The generator with its protected operations reachable.
class TTestGenerator : public TZKReportGenerator {
 public:
  using TCustomZKReportGenerator::AdjustFieldTypes;
  using TCustomZKReportGenerator::DoExtractTypeAndFormat;
  using TCustomZKReportGenerator::GetErrorText;
  using TCustomZKReportGenerator::StepIt;
  explicit TTestGenerator(TComponent* AOwner = nullptr) : TZKReportGenerator(AOwner) {}
};

struct TErrorRecord {
  TZKReportGeneratorError Code;
  std::string Text;
  // Not owned; tests compare the pointer with the rule or item they expect to be blamed.
  TObject* Object;
};

struct TProgressRecord {
  TZKReportProgressStep Step;
  int32_t Level;
  int32_t Percent;
  // Lets a whole vector of recorded steps be compared in one expectation; the operator below makes
  // a mismatch readable.
  bool operator==(const TProgressRecord& O) const {
    return Step == O.Step && Level == O.Level && Percent == O.Percent;
  }
};

inline std::ostream& operator<<(std::ostream& Os, const TProgressRecord& R) {
  return Os << "{" << int(R.Step) << "," << R.Level << "," << R.Percent << "}";
}

// A document, a provider and a generator wired together, with the events
// recorded.
class GeneratorFixture : public ::testing::Test {
 protected:
  // A derived fixture that overrides this must call it first, or the generator has neither a
  // provider nor an error recorder.
  void SetUp() override {
    Gen.SetDataProvider(&Provider);
    Gen.OnError = [this](TCustomZKReportGenerator*, TZKReportGeneratorError Code, const UnicodeString& Text,
                         TObject* Obj, bool& Proceed) {
      Errors.push_back({Code, ToUtf8(Text), Obj});
      // Proceed is left as the generator set it unless a test asks to stop, so the generator's own
      // default is what most runs exercise.
      if (StopOnError) Proceed = false;
    };
  }

  TCustomZKData* Data() { return Doc.GetZKData(); }
  // A paragraph with one text item.
  void Para(const char* Text, int StyleNo = 0) { Data()->AddNLW(U(Text), StyleNo, 0); }
  // A text item continuing the last paragraph.
  void More(const char* Text, int StyleNo = 0) { Data()->AddNLW(U(Text), StyleNo, -1); }
  bool Run() { return Gen.Execute(&Doc, false); }
  std::string Text() { return ToUtf8(Data()->GetAllText()); }
  std::string Item(int I) { return ToUtf8(Data()->GetItemTextW(I)); }
  std::vector<TZKReportGeneratorError> Codes() const {
    std::vector<TZKReportGeneratorError> r;
    for (const auto& e : Errors) r.push_back(e.Code);
    return r;
  }
  void SetRootQuery(const char* Query) { ZKReportSetRootDataQuery(&Doc, U(Query), false); }
  void SetScript(TZKReportScript Kind, const char* Text) { ZKReportSetScriptAsString(&Doc, Kind, U(Text), false); }
  UnicodeString Var(const char* Name) { return Gen.GetVariables()->GetValue(U(Name)); }

  // Members are destroyed in reverse order, so the generator goes before the provider it points to
  // and the document it ran on. Keep that order when adding members.
  TCustomScrivane Doc;
  TTestDataProvider Provider;
  TTestGenerator Gen;
  std::vector<TErrorRecord> Errors;
  bool StopOnError = false;
};

}  // namespace zktest
