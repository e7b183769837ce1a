// The dataset library: TDataSet (a cursor over records with typed fields),
// TField and its kinds, TDataSource (the link a detail dataset follows) and
// TFieldOptions.
//
// Cursor. An open dataset stands on one record or, when it is empty, on none.
// Open and First put it on the first record with Bof true; Next moves forward
// and, when there is no next record, sets Eof and stays on the last record;
// Last puts it on the last record with Eof true; Prior is the mirror of Next.
// MoveBy answers how many records it really moved. Every move fires
// BeforeScroll and AfterScroll and tells the data sources linked to the
// dataset, so that their detail datasets follow the new master record.
//
// RecordCount is -1 while the dataset does not know its count (a cursor that
// has not reached its end yet); a count of -1 never means "empty".
//
// Fields. FindField compares names ignoring case (locale-aware); an object
// field's children are found by their full name ("Address.City").
// Fields[i] and FieldByName raise on a bad index or an unknown name.
// Reading a field of a null value gives the empty string, 0, False or the
// date 0; conversions that cannot be made raise the variant conversion errors.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "rtl/Component.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"
#include "rtl/SysUtils.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

ZK_DECLARE_EXCEPTION(EDatabaseError, Exception)

// The data types of fields.
enum TFieldType : uint8_t {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBytes,
  ftVarBytes,
  ftAutoInc,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFmtMemo,
  ftParadoxOle,
  ftDBaseOle,
  ftTypedBinary,
  ftCursor,
  ftFixedChar,
  ftWideString,
  ftLargeint,
  ftADT,
  ftArray,
  ftReference,
  ftDataSet,
  ftOraBlob,
  ftOraClob,
  ftVariant,
  ftInterface,
  ftIDispatch,
  ftGuid,
  ftTimeStamp,
  ftFMTBcd,
  ftFixedWideChar,
  ftWideMemo,
  ftOraTimeStamp,
  ftOraInterval,
  ftLongWord,
  ftShortint,
  ftByte,
  ftExtended,
  ftConnection,
  ftParams,
  ftStream,
  ftTimeStampOffset,
  ftObject,
  ftSingle,
};

// The name of a data type ("ftInteger").
UnicodeString FieldTypeName(TFieldType T);

class TDataSet;
class TDataSource;
class TObjectField;

using TDataSetNotifyEvent = std::function<void(TDataSet* DataSet)>;

enum TBlobStreamMode : uint8_t { bmRead, bmWrite, bmReadWrite };

// Settings of how a dataset creates and places its fields.
enum TFieldsAutoCreationMode : uint8_t { acExclusive, acCombineComputed, acCombineAlways };
enum TFieldsPositionMode : uint8_t { poLast, poFirst, poFieldNo };

class TFieldOptions : public TPersistent {
  ZK_CLASS(TFieldOptions, TPersistent)

  TFieldOptions() = default;
  void Assign(TPersistent* Source) override;

  TFieldsAutoCreationMode GetAutoCreateMode() const { return FAutoCreateMode; }
  void SetAutoCreateMode(TFieldsAutoCreationMode V) { FAutoCreateMode = V; }
  TFieldsPositionMode GetPositionMode() const { return FPositionMode; }
  void SetPositionMode(TFieldsPositionMode V) { FPositionMode = V; }
  bool GetUpdatePersistent() const { return FUpdatePersistent; }
  void SetUpdatePersistent(bool V) { FUpdatePersistent = V; }

 private:
  TFieldsAutoCreationMode FAutoCreateMode = acExclusive;
  TFieldsPositionMode FPositionMode = poLast;
  bool FUpdatePersistent = false;
};

// A field of a dataset: a named, typed column whose readers read the
// dataset's current record.
class TField : public TComponent {
  ZK_CLASS(TField, TComponent)

  TField(TDataSet* ADataSet, const UnicodeString& AFieldName, TFieldType ADataType, int ASize = 0);
  ~TField() override;

  TDataSet* GetDataSet() const { return FDataSet; }
  const UnicodeString& GetFieldName() const { return FFieldName; }
  // The name with the names of the parent object fields in front ("Address.City").
  UnicodeString GetFullName() const;
  TFieldType GetDataType() const { return FDataType; }
  int GetSize() const { return FSize; }
  // Position of the field's value in the dataset's record (-1 for fields that
  // hold no value of their own, such as object fields).
  int GetFieldNo() const { return FFieldNo; }
  TObjectField* GetParentField() const { return FParentField; }

  // True for the blob kinds (blob, memo, graphic, formatted and wide memo,
  // typed binary and the large-object kinds).
  virtual bool IsBlob() const { return false; }
  virtual bool IsNull() const;
  bool GetIsNull() const { return IsNull(); }

  // The current value (Null when null), as the dataset holds it.
  virtual Variant GetValue() const;
  virtual UnicodeString GetAsString() const;
  // GetAsString's text written into Text: a plain text field of a dataset that
  // reads its text directly converts into Text's block (a reader of many
  // values reuses one buffer); any other field assigns GetAsString.
  void GetAsStringTo(UnicodeString& Text) const;
  // 32-bit; values beyond that range raise EVariantOverflowError.
  virtual int32_t GetAsInteger() const;
  virtual int64_t GetAsLargeInt() const;
  virtual double GetAsFloat() const;
  double GetAsExtended() const { return GetAsFloat(); }
  virtual bool GetAsBoolean() const;
  virtual TDateTime GetAsDateTime() const;
  // The raw bytes of the value (binary fields; the UTF-8 text of others).
  virtual TBytes GetAsBytes() const;

 protected:
  friend class TDataSet;
  friend class TObjectField;
  void SetFieldNo(int V) { FFieldNo = V; }

 private:
  TDataSet* FDataSet;
  UnicodeString FFieldName;
  TFieldType FDataType;
  int FSize;
  int FFieldNo = -1;
  TObjectField* FParentField = nullptr;
};

// Fixed and variable byte strings (ftBytes, ftVarBytes): binary, but not blobs.
class TBinaryField : public TField {
  ZK_CLASS(TBinaryField, TField)
  using TField::TField;
  UnicodeString GetAsString() const override;
};

// Large values kept apart from the record: blob, memo, graphic, formatted and
// wide memo, typed binary.
class TBlobField : public TField {
  ZK_CLASS(TBlobField, TField)
  using TField::TField;

  bool IsBlob() const override { return true; }
  // Memos read as their text (UTF-8), other blobs as their bytes taken as UTF-8.
  UnicodeString GetAsString() const override;
  // Writes the bytes of the current value at the position of Stream.
  void SaveToStream(TStream& Stream) const;
};

class TMemoField : public TBlobField {
  ZK_CLASS(TMemoField, TBlobField)
  using TBlobField::TBlobField;
};

class TWideMemoField : public TBlobField {
  ZK_CLASS(TWideMemoField, TBlobField)
  using TBlobField::TBlobField;
};

class TGraphicField : public TBlobField {
  ZK_CLASS(TGraphicField, TBlobField)
  using TBlobField::TBlobField;
};

// A field made of child fields (ftADT, ftArray and the base of ftDataSet).
// It owns its children; their values live in the dataset's record.
class TObjectField : public TField {
  ZK_CLASS(TObjectField, TField)
  using TField::TField;

  int GetFieldCount() const { return static_cast<int>(FFields.size()); }
  // The Index-th child; EListError on a bad index.
  TField* GetFields(int Index) const;
  // Takes a child field; it must have been made for the same dataset.
  TField* AddField(std::unique_ptr<TField> Child);
  // "(v1, v2, ...)" with the children's texts.
  UnicodeString GetAsString() const override;
  // The text of the children while one of them holds a value, else Null.
  Variant GetValue() const override;
  bool IsNull() const override;

 private:
  std::vector<std::unique_ptr<TField>> FFields;
};

class TADTField : public TObjectField {
  ZK_CLASS(TADTField, TObjectField)
  using TObjectField::TObjectField;
};

class TArrayField : public TObjectField {
  ZK_CLASS(TArrayField, TObjectField)
  using TObjectField::TObjectField;
};

// A field whose value is a dataset of nested records. The field owns the
// nested dataset unless it was given one it does not own.
class TDataSetField : public TObjectField {
  ZK_CLASS(TDataSetField, TObjectField)

  TDataSetField(TDataSet* ADataSet, const UnicodeString& AFieldName);
  ~TDataSetField() override;

  TDataSet* GetNestedDataSet() const { return FNested; }
  void SetNestedDataSet(std::unique_ptr<TDataSet> Value);
  // A dataset this field refers to without owning it.
  void SetNestedDataSetRef(TDataSet* Value);
  UnicodeString GetAsString() const override { return u"(DataSet)"; }
  bool IsNull() const override { return FNested == nullptr; }
  Variant GetValue() const override;

 private:
  std::unique_ptr<TDataSet> FOwned;
  TDataSet* FNested = nullptr;
};

// The abstract dataset. Descendants supply the cursor (the Internal...
// operations) and the field values of the current record.
class TDataSet : public TComponent {
  ZK_CLASS(TDataSet, TComponent)

  explicit TDataSet(TComponent* AOwner = nullptr);
  // Closes the dataset without firing its events.
  ~TDataSet() override;

  bool GetActive() const { return FActive; }
  void SetActive(bool Value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }

  void First();
  void Last();
  void Next();
  void Prior();
  // Moves Distance records (backwards when negative); the result is the
  // number of records moved, with the sign of the direction.
  int64_t MoveBy(int64_t Distance);
  bool GetEof() const { return FEof; }
  bool GetBof() const { return FBof; }
  bool Eof() const { return FEof; }
  bool Bof() const { return FBof; }
  // True when the open dataset has no record.
  bool IsEmpty() const { return FActive && !FHasRecord; }
  // The number of records, or -1 when it is not known yet.
  int64_t GetRecordCount() const;
  // 1-based number of the current record; -1 when unknown or closed.
  int64_t GetRecNo() const { return FActive && FHasRecord ? FRecNo : -1; }

  int GetFieldCount() const { return static_cast<int>(FFields.size()); }
  // The Index-th top-level field; EListError "List index out of bounds (%d)".
  TField* GetFields(int Index) const;
  TField* Fields(int Index) const { return GetFields(Index); }
  // The position of Field among the top-level fields, or -1 when it is none
  // of them (only the pointer is compared: Field need not be alive).
  int IndexOfField(const void* Field) const {
    for (size_t i = 0; i < FFields.size(); ++i)
      if (FFields[i].get() == Field) return static_cast<int>(i);
    return -1;
  }
  // The Index-th top-level field, or null for a bad index.
  TField* FieldAt(int Index) const {
    return Index >= 0 && static_cast<size_t>(Index) < FFields.size() ? FFields[static_cast<size_t>(Index)].get() : nullptr;
  }
  // A number that changes whenever fields are added or cleared: a field
  // found once stays this dataset's while the number stays the same.
  uint64_t GetFieldsChange() const { return FFieldsChange; }
  // Null when there is none.
  TField* FindField(const UnicodeString& FieldName) const;
  // EDatabaseError "Field '<name>' not found" when there is none.
  TField* FieldByName(const UnicodeString& FieldName) const;
  // Every field that holds a value, children of object fields included, in
  // record order.
  const std::vector<TField*>& GetDataFields() const { return FDataFields; }

  // A new stream over the value of a blob or binary field of this dataset.
  // Only reading is supported: bmWrite and bmReadWrite raise EDatabaseError.
  virtual std::unique_ptr<TStream> CreateBlobStream(TField* Field, TBlobStreamMode Mode);

  // The data source whose dataset this one follows (null for none); datasets
  // that publish "MasterSource" override it.
  virtual TDataSource* GetMasterSource() const { return nullptr; }

  TDataSetNotifyEvent BeforeOpen;
  TDataSetNotifyEvent AfterOpen;
  TDataSetNotifyEvent BeforeClose;
  TDataSetNotifyEvent AfterClose;
  TDataSetNotifyEvent BeforeScroll;
  TDataSetNotifyEvent AfterScroll;

 protected:
  friend class TField;
  friend class TObjectField;
  friend class TDataSource;

  // Opens the cursor. Fields must exist afterwards (CreateFieldsFromDefs or
  // AddField); the result tells whether there is a first record (the cursor
  // then stands on it).
  virtual bool InternalOpen() = 0;
  virtual void InternalClose() = 0;
  // Puts the cursor on the first / last record; false when there is none.
  virtual bool InternalFirst() = 0;
  virtual bool InternalLast() = 0;
  // Moves one record; false (the cursor stays where it is) when there is none.
  virtual bool InternalNext() = 0;
  // The default refuses: "Operation not allowed on a unidirectional dataset".
  virtual bool InternalPrior();
  // The count, or -1 when it is not known.
  virtual int64_t InternalRecordCount() const = 0;
  // The value of a field of the current record (Null when null). For blob and
  // binary fields any non-null value stands for "has data"; the bytes come
  // from GetBlobData.
  virtual Variant GetFieldData(const TField& Field) const = 0;
  virtual bool GetFieldIsNull(const TField& Field) const { return GetFieldData(Field).IsNull(); }
  // The text of a value of a text field (ftString, ftWideString, ftFixedChar,
  // ftFixedWideChar) of the current record, the same as the text of
  // GetFieldData's value, without the variant in between: false when the
  // dataset has no quicker way than GetFieldData.
  virtual bool GetFieldText(const TField& Field, UnicodeString& Text) const {
    (void)Field;
    (void)Text;
    return false;
  }
  virtual TBytes GetBlobData(const TField& Field) const;
  // The master data source's dataset moved or was opened or closed.
  virtual void MasterChanged() {}

  // Adds a top-level field (only while the dataset is closed); the dataset
  // owns it. Children of object fields must be added to the object field
  // before it is added here.
  TField* AddField(std::unique_ptr<TField> Field);
  void ClearFields();
  // Assigns the record positions again after children were added to an
  // object field that is already in the dataset.
  void RenumberFields();
  // A field of the right class for a data type.
  std::unique_ptr<TField> CreateField(const UnicodeString& Name, TFieldType Type, int Size = 0);
  void CheckInactive() const;
  void CheckActive() const;
  // Re-reads the position after a descendant moved the cursor itself (for
  // example after re-running its query): on the first record or empty.
  void Resync(bool HasRecord);
  // Tells the linked data sources (and through them the detail datasets)
  // that the current record changed.
  void DataEvent();
  // The data source this dataset follows; descendants that publish
  // "MasterSource" expose it. Setting it links both ways (free notification)
  // and calls MasterChanged.
  TDataSource* GetMasterLink() const { return FMasterLink; }
  void SetMasterLink(TDataSource* Value);
  // Descendants call this in their destructor: closes without events while
  // their cursor still exists.
  void CloseForDestroy() noexcept;

  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  template <class TMove>
  void DoScroll(TMove&& Move);
  void Fire(const TDataSetNotifyEvent& E);

  std::vector<std::unique_ptr<TField>> FFields;
  std::vector<TField*> FDataFields;
  std::vector<TDataSource*> FDataSources;  // sources whose DataSet is this one
  TDataSource* FMasterLink = nullptr;
  bool FActive = false;
  bool FHasRecord = false;
  bool FBof = true;
  bool FEof = true;
  bool FClosingForDestroy = false;
  int64_t FRecNo = 0;
  uint64_t FFieldsChange = 0;
};

// The link between a dataset and the datasets and controls that follow it.
class TDataSource : public TComponent {
  ZK_CLASS(TDataSource, TComponent)

  explicit TDataSource(TComponent* AOwner = nullptr) : TComponent(AOwner) {}
  ~TDataSource() override;

  TDataSet* GetDataSet() const { return FDataSet; }
  void SetDataSet(TDataSet* Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }

  // Called whenever the dataset's current record changes.
  TNotifyEvent OnDataChange;

 protected:
  friend class TDataSet;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DataChanged();
  void AddDetail(TDataSet* D);
  void RemoveDetail(TDataSet* D);

 private:
  TDataSet* FDataSet = nullptr;
  std::vector<TDataSet*> FDetails;
  bool FEnabled = true;
  int FNotifyDepth = 0;
};

// Text of a date, a time or a date-time value as the field kinds show them.
UnicodeString FieldDateText(TFieldType Type, TDateTime V);

}  // namespace zk
