// Property streaming: persistent objects written to and read from a binary
// stream of tagged values.
//
// ---- The format ---------------------------------------------------------------
// A value is a one-byte tag (TValueType) and its data; numbers are little-endian.
//   vaNull                 end of a list, of a collection or of a properties block
//   vaList                 values up to vaNull
//   vaInt8/16/32/64        1/2/4/8-byte signed integer
//   vaExtended, vaDouble   8-byte IEEE double (both tags; we have no 10-byte float)
//   vaSingle               4-byte IEEE float
//   vaCurrency             8-byte integer, the value times 10000
//   vaDate                 8-byte IEEE double, days since 1899-12-30
//   vaString               1-byte length, bytes (read as UTF-8)
//   vaLString              4-byte length, bytes (read as UTF-8)
//   vaWString              4-byte count of UTF-16 units, 2 bytes each
//   vaUTF8String           4-byte length, UTF-8 bytes (what WriteString writes)
//   vaIdent                1-byte length, identifier bytes (UTF-8)
//   vaFalse, vaTrue, vaNil no data
//   vaBinary               4-byte length, bytes
//   vaSet                  element names, each a 1-byte length and bytes, up to an empty name
//   vaCollection           items up to vaNull; an item is an optional integer (its order,
//                          ignored on reading), an optional vaIdent with the item's class
//                          name (written when the item's class is not the collection's
//                          item class; found in the class registry on reading), vaList,
//                          the item's properties block
// A properties block is a sequence of (name, value) pairs closed by vaNull; a
// name is a 1-byte length and UTF-8 bytes (never empty). Nested persistent
// objects are written in place as "Prop.SubProp" pairs.
//
// ---- What is written ----------------------------------------------------------
// WriteProperties(Obj) writes a properties block: the published properties of
// the object's classes, base class first (see RegisterPublishedProperties),
// then the properties the object defines in DefineProperties, for every
// DefineProperty whose HasData is true, in the order of the calls.
//
// A published property is skipped when its Stored predicate says no, or when
// it has a default and equals it. Ordinal kinds (integer, Int64, Boolean,
// enumeration, set, colour) have no default unless one is declared; a float
// defaults to 0 and a string to "" unless declared otherwise (NoDefault makes
// them always written). A nested object (kind class) writes its own published
// and defined properties prefixed with "Prop."; a null object writes nothing.
// A collection (kind collection, or a class property holding a TCollection) is
// written as one vaCollection value, also when it is empty. An item whose class
// is not the collection's item class is written with its class name; that
// class must be in the class registry for the stream to be read back.
//
// ---- What is read -------------------------------------------------------------
// ReadProperties(Obj) reads a properties block and applies each pair in stream
// order. A name "A.B" goes to property B of the object held by the class
// property A. A name that is both a published and a defined property of the
// same object is dispatched by position: the first occurrence within the
// block goes to the published property, every later one to the defined
// property (an object may store a value both ways under one name). A defined
// property's reader must consume exactly the one value written for it.
//
// Reading never trusts the input: a truncated stream, an unknown tag, a
// length beyond the rest of the stream, nesting deeper than MaxNestingDepth,
// or a value of the wrong kind raises EReadError ("Stream read error",
// "Invalid stream format", "Invalid property value"); an unknown name raises
// EReadError "Property %s does not exist"; an unknown item class EReadError
// "Class %s not found". Exceptions raised by the object's own setters pass
// through unchanged. What was applied before the error stays applied.
//
// ---- Published properties -----------------------------------------------------
// Each class declares its own published properties once, in stream order, with
// a TPropertyDeclarer, through RegisterPublishedProperties<T>(declare) or the
// ZK_PUBLISHED_PROPERTIES macro in the class's .cpp:
//
//   ZK_PUBLISHED_PROPERTIES(TFrame, P) {
//     P.Integer(u"Width", &TFrame::GetWidth, &TFrame::SetWidth).Default(100);
//     P.Enumeration(u"Shape", &TFrame::GetShape, &TFrame::SetShape, {u"fsCircle", u"fsSquare"});
//     P.Object(u"Border", &TFrame::GetBorder);
//     P.Collection(u"Items", &TFrame::GetItems).Stored(&TFrame::HasItems);
//   }
//
// Getters and setters are member functions or callables taking T&. The
// property list of an object is its classes' lists, base class first; a class
// that declares a name its base already has replaces that entry in place.
// Names compare ignoring ASCII case. The registry is not locked: classes
// declare their properties before streams are read or written in threads
// (the macro does it during static initialisation).
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "rtl/Collection.h"
#include "rtl/Exceptions.h"
#include "rtl/Object.h"
#include "rtl/Stream.h"
#include "rtl/UString.h"

namespace zk {

enum TValueType : uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

class TReader;
class TWriter;

using TReaderProc = std::function<void(TReader& Reader)>;
using TWriterProc = std::function<void(TWriter& Writer)>;
using TStreamProc = std::function<void(TStream& Stream)>;

// Lists, collections and nested objects deeper than this are refused.
inline constexpr int MaxNestingDepth = 64;

// The common base of TReader and TWriter: the stream and the interface that
// TPersistent::DefineProperties talks to.
class TFiler : public TObject {
  ZK_CLASS(TFiler, TObject)

  // The buffer size is accepted for compatibility; data goes straight to the
  // stream, so nothing is pending when the filer is destroyed.
  explicit TFiler(TStream& Stream, int BufSize = 4096) : FStream(Stream) {}

  TStream& GetStream() const { return FStream; }

  // A property stored by the object's own code. On writing, WriteData is
  // called (after the name) when HasData is true and must write exactly one
  // value; on reading, ReadData is called for a stored entry of this name and
  // must read exactly that value.
  virtual void DefineProperty(const UnicodeString& Name, TReaderProc ReadData, TWriterProc WriteData,
                              bool HasData) = 0;
  // The same for raw bytes, stored as one vaBinary value: WriteData fills a
  // stream, ReadData reads one positioned at the start of the stored bytes.
  virtual void DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData, TStreamProc WriteData,
                                    bool HasData) = 0;

 protected:
  TStream& FStream;
};

// ---- published property declarations -----------------------------------------

enum class TPropertyKind : uint8_t {
  pkInteger,      // int32_t, WriteInteger
  pkInt64,        // int64_t, WriteInteger
  pkFloat,        // double, WriteFloat
  pkString,       // UnicodeString, WriteString
  pkBoolean,      // bool, WriteBoolean
  pkEnumeration,  // ordinal 0..n-1 written as the identifier Names[ordinal]
  pkSet,          // bit i set = element Names[i]; up to 64 elements
  pkColor,        // uint32_t (an ARGB colour), WriteInteger
  pkClass,        // a nested TPersistent owned by the object, read in place
  pkCollection,   // a TCollection owned by the object, read in place
};

struct TPublishedProperty {
  UnicodeString Name;
  TPropertyKind Kind = TPropertyKind::pkInteger;
  // Ordinal kinds (integer, Int64, Boolean, enumeration, set, colour).
  std::function<int64_t(TPersistent&)> GetOrdinal;
  std::function<void(TPersistent&, int64_t)> SetOrdinal;
  std::function<double(TPersistent&)> GetFloat;
  std::function<void(TPersistent&, double)> SetFloat;
  std::function<UnicodeString(TPersistent&)> GetString;
  std::function<void(TPersistent&, const UnicodeString&)> SetString;
  // Class and collection kinds: the object held (may be null).
  std::function<TPersistent*(TPersistent&)> GetObject;
  // Enumeration identifiers by ordinal, or set element names by bit.
  std::vector<UnicodeString> Names;
  bool HasDefault = false;
  int64_t OrdinalDefault = 0;
  double FloatDefault = 0;
  UnicodeString StringDefault;
  // Empty: always stored (subject to the default).
  std::function<bool(TPersistent&)> Stored;
};

// Calls an accessor given as a member function pointer or a callable on Obj.
template <class F, class T, class... A>
decltype(auto) InvokeAccessor(const F& Fn, T& Obj, A&&... Args) {
  return std::invoke(Fn, Obj, std::forward<A>(Args)...);
}

// Declares the published properties of class T, in stream order.
template <class T>
class TPropertyDeclarer {
  static_assert(std::is_base_of_v<TPersistent, T>, "published properties belong to persistent classes");

 public:
  // Refines the property just declared.
  class TRef {
   public:
    TRef(std::vector<TPublishedProperty>& List, size_t Index) : FList(List), FIndex(Index) {}
    // Not written when equal to Value.
    template <class V>
    TRef& Default(const V& Value) {
      TPublishedProperty& p = FList[FIndex];
      p.HasDefault = true;
      if constexpr (std::is_convertible_v<V, UnicodeString>) {
        p.StringDefault = UnicodeString(Value);
      } else if constexpr (std::is_floating_point_v<V>) {
        p.FloatDefault = static_cast<double>(Value);
        p.OrdinalDefault = static_cast<int64_t>(Value);
      } else {
        p.OrdinalDefault = static_cast<int64_t>(Value);
        p.FloatDefault = static_cast<double>(p.OrdinalDefault);
      }
      return *this;
    }
    // Always written (subject to Stored).
    TRef& NoDefault() {
      FList[FIndex].HasDefault = false;
      return *this;
    }
    // Written only when Pred(object) is true; Pred is a member function or a
    // callable taking T&.
    template <class P>
    TRef& Stored(P Pred) {
      FList[FIndex].Stored = [Pred](TPersistent& O) { return static_cast<bool>(InvokeAccessor(Pred, static_cast<T&>(O))); };
      return *this;
    }

   private:
    std::vector<TPublishedProperty>& FList;
    size_t FIndex;
  };

  explicit TPropertyDeclarer(std::vector<TPublishedProperty>& Out) : FOut(Out) {}

  template <class G, class S>
  TRef Integer(const UnicodeString& Name, G Get, S Set) { return Ordinal(Name, TPropertyKind::pkInteger, Get, Set); }
  template <class G, class S>
  TRef Int64(const UnicodeString& Name, G Get, S Set) { return Ordinal(Name, TPropertyKind::pkInt64, Get, Set); }
  template <class G, class S>
  TRef Boolean(const UnicodeString& Name, G Get, S Set) { return Ordinal(Name, TPropertyKind::pkBoolean, Get, Set); }
  template <class G, class S>
  TRef Color(const UnicodeString& Name, G Get, S Set) { return Ordinal(Name, TPropertyKind::pkColor, Get, Set); }
  // Ordinals 0..Names.size()-1 map to Names.
  template <class G, class S>
  TRef Enumeration(const UnicodeString& Name, G Get, S Set, std::vector<UnicodeString> Names) {
    TRef r = Ordinal(Name, TPropertyKind::pkEnumeration, Get, Set);
    FOut.back().Names = std::move(Names);
    return r;
  }
  // The getter's value converts to and from an integer bit mask by static_cast.
  template <class G, class S>
  TRef Set(const UnicodeString& Name, G Get, S Set, std::vector<UnicodeString> ElementNames) {
    TRef r = Ordinal(Name, TPropertyKind::pkSet, Get, Set);
    FOut.back().Names = std::move(ElementNames);
    return r;
  }
  template <class G, class S>
  TRef Float(const UnicodeString& Name, G Get, S Set) {
    using V = std::decay_t<decltype(InvokeAccessor(Get, std::declval<T&>()))>;
    TPublishedProperty p = Make(Name, TPropertyKind::pkFloat);
    p.GetFloat = [Get](TPersistent& O) { return static_cast<double>(InvokeAccessor(Get, static_cast<T&>(O))); };
    p.SetFloat = [Set](TPersistent& O, double V_) { InvokeAccessor(Set, static_cast<T&>(O), static_cast<V>(V_)); };
    p.HasDefault = true;  // 0 unless declared otherwise
    return Push(std::move(p));
  }
  template <class G, class S>
  TRef String(const UnicodeString& Name, G Get, S Set) {
    TPropertyDeclarer::TRef r = Push(Make(Name, TPropertyKind::pkString));
    TPublishedProperty& p = FOut.back();
    p.GetString = [Get](TPersistent& O) { return UnicodeString(InvokeAccessor(Get, static_cast<T&>(O))); };
    p.SetString = [Set](TPersistent& O, const UnicodeString& V_) { InvokeAccessor(Set, static_cast<T&>(O), V_); };
    p.HasDefault = true;  // "" unless declared otherwise
    return r;
  }
  // A nested persistent object owned by T (the getter returns a pointer to it).
  template <class G>
  TRef Object(const UnicodeString& Name, G Get) { return ObjectKind(Name, TPropertyKind::pkClass, Get); }
  // A collection owned by T.
  template <class G>
  TRef Collection(const UnicodeString& Name, G Get) { return ObjectKind(Name, TPropertyKind::pkCollection, Get); }

 private:
  static TPublishedProperty Make(const UnicodeString& Name, TPropertyKind Kind) {
    TPublishedProperty p;
    p.Name = Name;
    p.Kind = Kind;
    return p;
  }
  TRef Push(TPublishedProperty P) {
    FOut.push_back(std::move(P));
    return TRef(FOut, FOut.size() - 1);
  }
  template <class G, class S>
  TRef Ordinal(const UnicodeString& Name, TPropertyKind Kind, G Get, S Set) {
    using V = std::decay_t<decltype(InvokeAccessor(Get, std::declval<T&>()))>;
    TPublishedProperty p = Make(Name, Kind);
    p.GetOrdinal = [Get](TPersistent& O) { return static_cast<int64_t>(InvokeAccessor(Get, static_cast<T&>(O))); };
    p.SetOrdinal = [Set](TPersistent& O, int64_t V_) {
      if constexpr (std::is_same_v<V, bool>) {
        InvokeAccessor(Set, static_cast<T&>(O), V_ != 0);
      } else {
        InvokeAccessor(Set, static_cast<T&>(O), static_cast<V>(V_));
      }
    };
    return Push(std::move(p));
  }
  template <class G>
  TRef ObjectKind(const UnicodeString& Name, TPropertyKind Kind, G Get) {
    TPublishedProperty p = Make(Name, Kind);
    p.GetObject = [Get](TPersistent& O) -> TPersistent* { return InvokeAccessor(Get, static_cast<T&>(O)); };
    return Push(std::move(p));
  }

  std::vector<TPublishedProperty>& FOut;
};

// Sets (replaces) the published properties declared by AClass itself.
void RegisterPublishedProperties(TClass AClass, std::vector<TPublishedProperty> Properties);
template <class T, class F>
void RegisterPublishedProperties(F&& Declare) {
  std::vector<TPublishedProperty> list;
  TPropertyDeclarer<T> declarer(list);
  Declare(declarer);
  RegisterPublishedProperties(T::StaticClass(), std::move(list));
}
void UnregisterPublishedProperties(TClass AClass);
// The published properties of AClass and its bases, base first.
std::vector<const TPublishedProperty*> GetPublishedProperties(TClass AClass);
// The published property Name of AClass or a base; null when there is none.
const TPublishedProperty* FindPublishedProperty(TClass AClass, const UnicodeString& Name);

// Declares the published properties of Cls in a .cpp (at namespace scope in
// namespace zk or where Cls is visible unqualified); the body that follows
// receives a TPropertyDeclarer<Cls>& named Var.
#define ZK_PUBLISHED_PROPERTIES(Cls, Var)                                                      \
  static void ZkDeclareProperties_##Cls(::zk::TPropertyDeclarer<Cls>& Var);                    \
  [[maybe_unused]] static const bool ZkPropertiesDeclared_##Cls =                              \
      (::zk::RegisterPublishedProperties<Cls>(&ZkDeclareProperties_##Cls), true);              \
  static void ZkDeclareProperties_##Cls(::zk::TPropertyDeclarer<Cls>& Var)

// ---- TWriter ------------------------------------------------------------------

class TWriter : public TFiler {
  ZK_CLASS(TWriter, TFiler)

  explicit TWriter(TStream& Stream, int BufSize = 4096) : TFiler(Stream, BufSize) {}

  void DefineProperty(const UnicodeString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // Raw bytes, without a tag.
  void Write(const void* Buffer, int64_t Count) { FStream.WriteBuffer(Buffer, Count); }
  void WriteValue(TValueType Value);
  // The smallest of vaInt8, vaInt16, vaInt32, vaInt64 that holds Value.
  void WriteInteger(int64_t Value);
  void WriteInt64(int64_t Value) { WriteInteger(Value); }
  void WriteFloat(double Value);   // vaExtended
  void WriteDouble(double Value);  // vaDouble
  void WriteSingle(float Value);
  // vaCurrency of Value rounded to 4 decimals (half to even); NaN, infinities
  // and values beyond the 64-bit range raise EWriteError "Invalid property value".
  void WriteCurrency(double Value);
  void WriteCurrencyScaled(int64_t Scaled);  // the value times 10000
  void WriteDate(double Value);
  void WriteString(const UnicodeString& Value);  // vaUTF8String
  // "False", "True" and "nil" (any ASCII case) become vaFalse, vaTrue, vaNil;
  // anything else vaIdent. An identifier of more than 255 UTF-8 bytes raises
  // EWriteError.
  void WriteIdent(const UnicodeString& Ident);
  void WriteBoolean(bool Value);
  void WriteListBegin() { WriteValue(vaList); }
  void WriteListEnd() { WriteValue(vaNull); }
  // vaSet with the names of the bits set in Mask (bits beyond Names are ignored).
  void WriteSet(uint64_t Mask, const std::vector<UnicodeString>& Names);
  // vaBinary with what WriteData writes into a scratch stream.
  void WriteBinary(const TStreamProc& WriteData);
  void WriteBinary(const void* Data, int64_t Size);
  // vaCollection with every item (see the format above); null writes an empty one.
  void WriteCollection(TCollection* Value);
  // The properties block of Instance (null: an empty block).
  void WriteProperties(TPersistent* Instance);
  // A property name (prefixed by the path of the nested object being written).
  void WritePropName(const UnicodeString& Name);
  // A 1-byte length and the UTF-8 bytes; more than 255 bytes raise EWriteError.
  void WriteStr(const UnicodeString& Value);
  // Nothing is buffered; kept for callers that flush explicitly.
  void FlushBuffer() {}

 private:
  void WriteObjectProperties(TPersistent& Instance, const UnicodeString& Prefix);
  void WritePublished(TPersistent& Instance, const TPublishedProperty& Prop, const UnicodeString& Prefix);
  void WriteRaw8(uint8_t V) { FStream.WriteBuffer(&V, 1); }
  void WriteRawLE(uint64_t V, int Bytes);

  UnicodeString FPropPath;
  int FDepth = 0;
  friend class TWriterDepth;
};

// ---- TReader ------------------------------------------------------------------

class TReader : public TFiler {
  ZK_CLASS(TReader, TFiler)

  explicit TReader(TStream& Stream, int BufSize = 4096) : TFiler(Stream, BufSize) {}

  void DefineProperty(const UnicodeString& Name, TReaderProc ReadData, TWriterProc WriteData,
                      bool HasData) override;
  void DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData, TStreamProc WriteData,
                            bool HasData) override;

  // Raw bytes, without a tag; a short stream raises EReadError "Stream read error".
  void Read(void* Buffer, int64_t Count) { FStream.ReadBuffer(Buffer, Count); }
  // The tag of the next value, without consuming it.
  TValueType NextValue();
  // Consumes and returns the next tag.
  TValueType ReadValue();
  // True when the next tag is vaNull (the end of a list); nothing is consumed.
  bool EndOfList() { return NextValue() == vaNull; }
  void ReadListBegin();
  void ReadListEnd();
  // Integer tags; ReadInteger also insists on the 32-bit range.
  int32_t ReadInteger();
  int64_t ReadInt64();
  // vaExtended, vaDouble, vaSingle or an integer.
  double ReadFloat();
  double ReadDouble() { return ReadFloat(); }
  float ReadSingle();
  // vaCurrency (or an integer number of whole units) as a double / scaled by 10000.
  double ReadCurrency();
  int64_t ReadCurrencyScaled();
  // vaDate, or any float or integer tag.
  double ReadDate();
  // vaString, vaLString, vaWString or vaUTF8String.
  UnicodeString ReadString();
  // vaIdent, or vaFalse/vaTrue/vaNil/vaNull as "False"/"True"/"nil"/"Null".
  UnicodeString ReadIdent();
  // vaFalse or vaTrue.
  bool ReadBoolean();
  // vaSet; every element must be one of Names (ASCII case ignored).
  uint64_t ReadSet(const std::vector<UnicodeString>& Names);
  // vaBinary.
  TBytes ReadBinary();
  // A vaCollection value into Collection: it is cleared, then every stored
  // item is created (by the stored class name, which must be registered and
  // descend from the item class, or by the collection's Add) and its
  // properties are read. Runs inside BeginUpdate/EndUpdate.
  void ReadCollection(TCollection* Collection);
  // A properties block into Instance.
  void ReadProperties(TPersistent* Instance);
  // A 1-byte length and UTF-8 bytes.
  UnicodeString ReadStr();
  // Skips one whole value, checking its structure.
  void SkipValue();

 private:
  struct TDefinedEntry {
    UnicodeString Name;
    TReaderProc Read;
    TStreamProc ReadBinary;
    bool Binary = false;
  };
  struct TConsumed;
  void ReadProperty(TPersistent& Instance, TConsumed& Consumed);
  void ReadPublished(TPersistent& Instance, const TPublishedProperty& Prop);
  void ReadDefined(const TDefinedEntry& Entry);
  [[noreturn]] void PropertyValueError();
  uint8_t ReadRaw8();
  uint64_t ReadRawLE(int Bytes);
  int64_t ReadLength(int64_t UnitSize);
  UnicodeString ReadUtf8(int64_t Length);
  void SkipBytes(int64_t Count);

  std::vector<TDefinedEntry>* FCollecting = nullptr;
  int FDepth = 0;
  friend class TReaderDepth;
};

}  // namespace zk
