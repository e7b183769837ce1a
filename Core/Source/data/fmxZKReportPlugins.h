// The plug-in manager: the process-wide registry through which the library's
// own modules and host applications extend report generation with field
// objects, add-on aggregate and expression functions and data-query prefixes.
//
// The registry never owns what is registered in it: a registrant creates its
// object, registers it, and later unregisters and frees it. Names compare
// without regard to case, with the collation of the current locale
// (AnsiCompareText). Nothing here raises: a taken name gives false, an unknown
// one null, -1, an empty string or false.
//
// Threads: the registry has no locking. Hosts register and unregister their
// plug-ins before they start generations and after those have ended; lookups
// made by a generation (possibly in a worker thread) must never overlap a
// change of the registry.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/fmxZKReportDataProvider.h"
#include "expressions/fmxZKReportExprCalculator.h"
#include "expressions/fmxZKReportFunctions.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"
#include "rtl/StringList.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"

namespace zk {

class TZKGraphicItemInfo;
class TCustomZKData;

// A field object: a field code whose type word is none of the built-in type
// keywords names a registered field object, which computes the value that is
// inserted (and may set up an inserted picture).
class TZKReportCustomFieldObject : public TObject {
  ZK_CLASS(TZKReportCustomFieldObject, TObject)

  // The type of the value GetValue will produce for a field of type
  // InputFieldType, or zkrftUnknown when the object does not accept that
  // input. AllowBlobs tells whether a binary result (a picture or a document
  // in a stream) may be produced here.
  virtual TZKReportFieldType GetFieldType(const UnicodeString& FieldTypeStr, TZKReportFieldType InputFieldType,
                                          bool AllowBlobs) = 0;
  // Computes the value. FieldTypeStr is the type word as written, FormatStr the
  // field code's format (the object may consume it; what remains formats the
  // result), Value the field's value. Stream holds the field's content stream
  // or is empty; to produce a binary result the object puts a new stream in
  // its place. Whatever Stream holds afterwards belongs to the caller.
  // CustomData may receive data of the object's own; the caller hands it to
  // ApplyToImageItem and then to FreeCustomData. StyleNo is -1 and is not
  // read back. On true, Value (or Stream, for a binary result) holds the
  // value to insert.
  virtual bool GetValue(const UnicodeString& FieldTypeStr, UnicodeString& FormatStr, Variant& Value,
                        std::unique_ptr<TStream>& Stream, int32_t& StyleNo, void*& CustomData,
                        bool AllowBlobs) = 0;
  // Adjusts a picture item made from the produced stream; does nothing by default.
  virtual void ApplyToImageItem(TZKGraphicItemInfo* Item, TCustomZKData* ZKData, void* CustomData) {}
  // Releases custom data; called once for non-null data, after success and
  // failure alike. The default releases a block from std::malloc (std::free);
  // an object that keeps anything else overrides it.
  virtual void FreeCustomData(void* CustomData);
};

class TZKReportPluginManager : public TObject {
  ZK_CLASS(TZKReportPluginManager, TObject)

  TZKReportPluginManager() = default;
  // Frees the lists, never the registered objects.
  ~TZKReportPluginManager() override;

  // Registering an object under a name: true when the name was free (the
  // object is added) or is already taken by this very object; false when
  // another object has it or the object is null. Unregistering: true when
  // the name was registered with this very object (the entry goes); false
  // otherwise, and nothing changes. Lookup: the object or null.
  bool RegisterFieldObject(const UnicodeString& FieldTypeStr, TZKReportCustomFieldObject* FieldObject);
  bool UnRegisterFieldObject(const UnicodeString& FieldTypeStr, TZKReportCustomFieldObject* FieldObject);
  TZKReportCustomFieldObject* GetFieldObject(const UnicodeString& FieldTypeStr) const;

  bool RegisterAggregateFunctionCalculator(const UnicodeString& FunctionName,
                                           TZKReportCustomAggregateFunctionCalculator* Calculator);
  bool UnRegisterAggregateFunctionCalculator(const UnicodeString& FunctionName,
                                             TZKReportCustomAggregateFunctionCalculator* Calculator);
  TZKReportCustomAggregateFunctionCalculator* GetAggregateFunctionCalculator(const UnicodeString& FunctionName) const;

  bool RegisterExpressionFunctionCalculator(const UnicodeString& FunctionName,
                                            TZKReportCustomExpressionFunctionCalculator* Calculator);
  bool UnRegisterExpressionFunctionCalculator(const UnicodeString& FunctionName,
                                              TZKReportCustomExpressionFunctionCalculator* Calculator);
  TZKReportCustomExpressionFunctionCalculator* GetExpressionFunctionCalculator(
      const UnicodeString& FunctionName) const;
  // The argument count that the function's calculator gives; -1 when no
  // calculator is registered under the name.
  int32_t GetExpressionFunctionArgCount(const UnicodeString& FunctionName) const;
  // For designers: the caption and category of the Index-th registered
  // expression function in name order. Caption is cleared and Category set to
  // zkefcText first; false when Index is out of range.
  bool GetExpressionFunctionInfo(int32_t Index, UnicodeString& Caption, TZKExpressionFunctionCategory& Category) const;

  // Query prefixes map to query-processor class names, found in the class
  // registry only when a query needs them. The first registration of a prefix
  // wins: registering it again is true exactly when the class name is the
  // same (ignoring case), and adds nothing. Unregistering is true when the
  // prefix is registered with that class name. Prefixes keep their
  // registration order.
  bool RegisterQueryProcessor(const UnicodeString& Prefix, const UnicodeString& QueryProcessorClassName);
  bool UnRegisterQueryProcessor(const UnicodeString& Prefix, const UnicodeString& QueryProcessorClassName);
  // The class name recorded for Prefix; empty when none.
  UnicodeString GetQueryProcessorClassName(const UnicodeString& Prefix) const;

  // Sizes of the four registries (0 when a list does not exist), for
  // designers and tests.
  int32_t GetFieldObjectCount() const;
  int32_t GetAggregateFunctionCount() const;
  int32_t GetExpressionFunctionCount() const;
  int32_t GetQueryProcessorCount() const;

 private:
  struct TPrefixEntry {
    UnicodeString Prefix;
    UnicodeString ClassName;
  };

  // Each list exists only while it has entries.
  std::unique_ptr<TStringList> FAggregateFunctionCalculators;
  std::unique_ptr<TStringList> FExpressionFunctionCalculators;
  std::unique_ptr<std::vector<TPrefixEntry>> FQueryProcessors;
  std::unique_ptr<TStringList> FFieldObjects;
};

// The one manager. The plug-in module creates it at start-up, before every
// module that registers into it, and frees it at shut-down; asked for outside
// that span it is created on first use, so the result is never null.
TZKReportPluginManager* ZKReportPluginManager();

// Start-up and shut-down of this module (called by the start-up module).
void fmxZKReportPlugins_Initialize();
void fmxZKReportPlugins_Finalize();

}  // namespace zk
