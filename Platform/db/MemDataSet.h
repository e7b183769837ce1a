// TMemDataSet: a dataset whose fields are defined in code and whose records
// are appended by the host. It can follow a master data source (only the
// records whose DetailFields equal the master's MasterFields are visible),
// and it can be told to misbehave, so that code built on datasets can be
// tested against datasets that fail or report wrong counts.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "db/DB.h"

namespace zk {

class TMemDataSet : public TDataSet {
  ZK_CLASS(TMemDataSet, TDataSet)

  explicit TMemDataSet(TComponent* AOwner = nullptr);
  ~TMemDataSet() override;

  // ---- fields (only while closed) ----
  TField* AddFieldDef(const UnicodeString& Name, TFieldType Type, int Size = 0);
  // An object field (ftADT or ftArray); add its children with AddChildFieldDef
  // before the next top-level field.
  TObjectField* AddObjectFieldDef(const UnicodeString& Name, TFieldType Type = ftADT);
  TField* AddChildFieldDef(TObjectField* Parent, const UnicodeString& Name, TFieldType Type, int Size = 0);
  // A nested-dataset field with a TMemDataSet of its own (returned), which the
  // field owns.
  TMemDataSet* AddDataSetFieldDef(const UnicodeString& Name);

  // ---- records ----
  // Appends a record with one value per data field (GetDataFields order);
  // missing values are null, extra values raise EDatabaseError. Blob fields
  // take text (kept as UTF-8 bytes) or SetBlob.
  void AppendRecord(const std::vector<Variant>& Values);
  // Sets the bytes of a blob or binary field of the stored record at Index.
  void SetBlob(int64_t RecordIndex, const UnicodeString& FieldName, const TBytes& Bytes);
  void ClearRecords();
  int64_t GetStoredRecordCount() const { return static_cast<int64_t>(FRecords.size()); }

  // ---- master-detail ----
  TDataSource* GetMasterSource() const override { return GetMasterLink(); }
  void SetMasterSource(TDataSource* Value) { SetMasterLink(Value); }
  // Field names separated by ';': MasterFields in the master, DetailFields here.
  const UnicodeString& GetMasterFields() const { return FMasterFields; }
  void SetMasterFields(const UnicodeString& Value);
  const UnicodeString& GetDetailFields() const { return FDetailFields; }
  void SetDetailFields(const UnicodeString& Value);

  // ---- injected faults ----
  // Last raises EDatabaseError "Last is not supported by this dataset".
  void SetLastRaises(bool Value) { FLastRaises = Value; }
  // Open raises EDatabaseError "Cannot open dataset".
  void SetOpenRaises(bool Value) { FOpenRaises = Value; }
  // Next raises EDatabaseError "Cannot fetch the next record" (a fetch failing
  // in the middle of a walk).
  void SetNextRaises(bool Value) { FNextRaises = Value; }
  // RecordCount answers Value (for example 5 while 7 are held, or -1) instead
  // of the real count; std::nullopt restores the real count.
  void SetReportedRecordCount(std::optional<int64_t> Value) { FReportedCount = Value; }
  // Counts of calls, for tests that check how a dataset was driven.
  int GetOpenCount() const { return FOpenCount; }
  int GetLastCount() const { return FLastCount; }

 protected:
  bool InternalOpen() override;
  void InternalClose() override;
  bool InternalFirst() override;
  bool InternalLast() override;
  bool InternalNext() override;
  bool InternalPrior() override;
  int64_t InternalRecordCount() const override;
  Variant GetFieldData(const TField& Field) const override;
  TBytes GetBlobData(const TField& Field) const override;
  void MasterChanged() override;

 private:
  struct TCell {
    Variant Value;
    std::shared_ptr<const TBytes> Blob;  // set by SetBlob
  };
  void ApplyMasterFilter();
  int64_t VisibleCount() const;
  const TCell* CurrentCell(const TField& Field) const;

  std::vector<std::vector<TCell>> FRecords;
  std::vector<size_t> FVisible;  // record indices while a master filter applies
  bool FFiltered = false;
  int64_t FCursor = -1;          // index into the visible records
  UnicodeString FMasterFields;
  UnicodeString FDetailFields;
  bool FLastRaises = false;
  bool FOpenRaises = false;
  bool FNextRaises = false;
  std::optional<int64_t> FReportedCount;
  int FOpenCount = 0;
  int FLastCount = 0;
};

}  // namespace zk
