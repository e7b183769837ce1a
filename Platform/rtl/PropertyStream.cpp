/*
 * Keeps a registry of published properties per class and stores objects as tagged little-endian
 * values. The writer goes through an object's published properties, emits each as a name and a
 * value, and then lets the object add its defined properties. The reader is driven by the names in
 * the stream: it resolves each one against the live object, checks the value's tag against the
 * property's kind and calls the setter. Nesting depth, the writer's name prefix and the reader's
 * collecting list are member state, restored after each nested step even when it throws.
 */
#include "rtl/PropertyStream.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <unordered_map>

#include "rtl/ClassRegistry.h"
#include "rtl/SysUtils.h"

namespace zk {

namespace {

// ---- the published property registry ------------------------------------------

std::unordered_map<TClass, std::vector<TPublishedProperty>>& PropertyRegistry() {
  // Built on the first call, so registrations made by static initialisers in other source files
  // find the map ready whatever the order they run in.
  static std::unordered_map<TClass, std::vector<TPublishedProperty>> map;
  return map;
}

// Looks only at what was registered for C itself; walking up to the parents is left to
// FindPublishedProperty.
const TPublishedProperty* FindOwn(TClass C, const UnicodeString& Name) {
  auto& map = PropertyRegistry();
  auto it = map.find(C);
  if (it == map.end()) return nullptr;
  for (const TPublishedProperty& p : it->second)
    if (SameText(p.Name, Name)) return &p;
  return nullptr;
}

[[noreturn]] void StreamFormatError() { throw EReadError(u"Invalid stream format"); }
[[noreturn]] void ValueWriteError() { throw EWriteError(u"Invalid property value"); }

bool IsIntegerTag(TValueType T) { return T == vaInt8 || T == vaInt16 || T == vaInt32 || T == vaInt64; }
bool IsFloatTag(TValueType T) { return T == vaExtended || T == vaDouble || T == vaSingle; }
bool IsStringTag(TValueType T) {
  return T == vaString || T == vaLString || T == vaWString || T == vaUTF8String;
}

// Copying the bytes is the defined way to reinterpret them; a pointer cast would break the
// aliasing rules.
double BitsToDouble(uint64_t Bits) {
  double d;
  std::memcpy(&d, &Bits, sizeof d);
  return d;
}
float BitsToFloat(uint32_t Bits) {
  float f;
  std::memcpy(&f, &Bits, sizeof f);
  return f;
}

// Splits "A.B.C" at its dots.
std::vector<UnicodeString> SplitPath(const UnicodeString& Name) {
  // Empty parts are kept: "A..B" gives "A", "" and "B", and an empty name gives one empty part.
  // The result therefore has at least one element, which lets ReadProperty call back() without a
  // test.
  std::vector<UnicodeString> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = Name.find(u'.', start);
    parts.push_back(Name.substr(start, dot == UnicodeString::npos ? UnicodeString::npos : dot - start));
    if (dot == UnicodeString::npos) break;
    start = dot + 1;
  }
  return parts;
}

// True when the next byte closes a properties block (vaNull). Inside a block
// the next byte is otherwise the length of a property name, which is no
// value tag, so it is peeked raw rather than through NextValue.
bool AtEndOfBlock(TStream& S) {
  uint8_t b;
  S.ReadBuffer(&b, 1);
  // Steps back so that the byte is still there for whoever reads the name or the end mark next.
  S.Seek(-1, soCurrent);
  return b == vaNull;
}

// A pkClass property whose object turns out to be a collection is stored as one too. A
// pkCollection property counts even when its object is null.
bool IsCollectionProperty(const TPublishedProperty& P, TPersistent* Obj) {
  return P.Kind == TPropertyKind::pkCollection || (Obj && Obj->Is<TCollection>());
}

}  // namespace

// Depth of nested lists, collections and objects; refuses to go past the limit.
class TWriterDepth {
 public:
  explicit TWriterDepth(TWriter& W) : FWriter(W) {
    // Throws before the count goes up. A constructor that throws gets no destructor call, so the
    // count stays balanced.
    if (FWriter.FDepth >= MaxNestingDepth) throw EWriteError(u"Objects are nested too deeply to be written");
    ++FWriter.FDepth;
  }
  ~TWriterDepth() { --FWriter.FDepth; }
  TWriterDepth(const TWriterDepth&) = delete;
  TWriterDepth& operator=(const TWriterDepth&) = delete;

 private:
  TWriter& FWriter;
};

// The reader's counterpart of TWriterDepth. It bounds the recursion that nested lists and
// collections in the stream can cause, and reports too much depth as a format error.
class TReaderDepth {
 public:
  explicit TReaderDepth(TReader& R) : FReader(R) {
    if (FReader.FDepth >= MaxNestingDepth) StreamFormatError();
    ++FReader.FDepth;
  }
  ~TReaderDepth() { --FReader.FDepth; }
  TReaderDepth(const TReaderDepth&) = delete;
  TReaderDepth& operator=(const TReaderDepth&) = delete;

 private:
  TReader& FReader;
};

void RegisterPublishedProperties(TClass AClass, std::vector<TPublishedProperty> Properties) {
  if (!AClass) throw EArgumentException(u"RegisterPublishedProperties needs a class");
  // Replaces the whole list of the class, so a second call does not add to the first. Pointers
  // handed out earlier for this class are no longer valid afterwards.
  PropertyRegistry()[AClass] = std::move(Properties);
}

void UnregisterPublishedProperties(TClass AClass) { PropertyRegistry().erase(AClass); }

// Lists ancestors' properties before those of descendants, which sets the order in the stream. A
// property declared again takes the place of the inherited one: a parent with A and B and a child
// with B and C give A, the child's B, then C. The pointers refer into the registry and last only
// until the class concerned is registered again or unregistered.
std::vector<const TPublishedProperty*> GetPublishedProperties(TClass AClass) {
  std::vector<TClass> chain;
  for (TClass c = AClass; c; c = c->Parent) chain.push_back(c);
  std::vector<const TPublishedProperty*> result;
  auto& map = PropertyRegistry();
  for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
    auto it = map.find(*c);
    if (it == map.end()) continue;
    for (const TPublishedProperty& p : it->second) {
      bool replaced = false;
      for (const TPublishedProperty*& q : result) {
        if (SameText(q->Name, p.Name)) {
          // q refers to the slot in result, so this swaps the entry in place and keeps its
          // position.
          q = &p;
          replaced = true;
          break;
        }
      }
      if (!replaced) result.push_back(&p);
    }
  }
  return result;
}

const TPublishedProperty* FindPublishedProperty(TClass AClass, const UnicodeString& Name) {
  // Starts at the class itself, so the nearest declaration wins, the same one that
  // GetPublishedProperties keeps.
  for (TClass c = AClass; c; c = c->Parent)
    if (const TPublishedProperty* p = FindOwn(c, Name)) return p;
  return nullptr;
}

// ---- TWriter ---------------------------------------------------------------------

void TWriter::WriteRawLE(uint64_t V, int Bytes) {
  // Puts the low byte first: 0x1234 in two bytes becomes 34 12. Bytes may be at most 8, the size
  // of the buffer.
  uint8_t buf[8];
  for (int i = 0; i < Bytes; ++i) buf[i] = static_cast<uint8_t>(V >> (8 * i));
  FStream.WriteBuffer(buf, Bytes);
}

void TWriter::WriteValue(TValueType Value) { WriteRaw8(Value); }

// Picks the smallest tag that holds the value: 127 takes one byte, while 200 needs vaInt16 and is
// stored as C8 00. The casts keep the low bytes in two's complement, and ReadInt64 restores the
// sign from the width.
void TWriter::WriteInteger(int64_t Value) {
  if (Value >= INT8_MIN && Value <= INT8_MAX) {
    WriteValue(vaInt8);
    WriteRawLE(static_cast<uint64_t>(Value), 1);
  } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
    WriteValue(vaInt16);
    WriteRawLE(static_cast<uint64_t>(Value), 2);
  } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
    WriteValue(vaInt32);
    WriteRawLE(static_cast<uint64_t>(Value), 4);
  } else {
    WriteValue(vaInt64);
    WriteRawLE(static_cast<uint64_t>(Value), 8);
  }
}

// The vaExtended tag carries an 8-byte double in this format. ReadFloat and SkipValue count on
// that size, so the three must change together.
void TWriter::WriteFloat(double Value) {
  uint64_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  WriteValue(vaExtended);
  WriteRawLE(bits, 8);
}

void TWriter::WriteDouble(double Value) {
  uint64_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  WriteValue(vaDouble);
  WriteRawLE(bits, 8);
}

void TWriter::WriteSingle(float Value) {
  uint32_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  WriteValue(vaSingle);
  WriteRawLE(bits, 4);
}

void TWriter::WriteCurrency(double Value) {
  double scaled = std::nearbyint(Value * 10000.0);  // the default rounding: half to even
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  if (!std::isfinite(scaled) || scaled >= 9223372036854775808.0 || scaled < -9223372036854775808.0)
    ValueWriteError();
  // The range test has to come first, because converting a double that does not fit into int64_t
  // is undefined.
  WriteCurrencyScaled(static_cast<int64_t>(scaled));
}

// Takes the amount already multiplied by 10000, so 1.5 arrives as 15000 and is stored without
// rounding.
void TWriter::WriteCurrencyScaled(int64_t Scaled) {
  WriteValue(vaCurrency);
  WriteRawLE(static_cast<uint64_t>(Scaled), 8);
}

void TWriter::WriteDate(double Value) {
  uint64_t bits;
  std::memcpy(&bits, &Value, sizeof bits);
  WriteValue(vaDate);
  WriteRawLE(bits, 8);
}

// The length counts UTF-8 bytes, not characters. It is limited to INT32_MAX because ReadLength
// takes the four bytes as a signed number, and it is tested before the tag goes out.
void TWriter::WriteString(const UnicodeString& Value) {
  std::string bytes = UTF8Encode(Value);
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) throw EWriteError(u"Stream write error");
  WriteValue(vaUTF8String);
  WriteRawLE(bytes.size(), 4);
  FStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// Writes a name with a one-byte length and no tag, hence the limit of 255 UTF-8 bytes. The limit
// applies to the whole dotted name, prefix included.
void TWriter::WriteStr(const UnicodeString& Value) {
  std::string bytes = UTF8Encode(Value);
  if (bytes.size() > 255) throw EWriteError(u"Name too long to be written: " + Value);
  WriteRaw8(static_cast<uint8_t>(bytes.size()));
  FStream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
}

// False, True and nil have tags of their own. ReadIdent turns them back into these words, so an
// enumeration member with such a name still makes the round trip.
void TWriter::WriteIdent(const UnicodeString& Ident) {
  if (SameText(Ident, u"False")) {
    WriteValue(vaFalse);
  } else if (SameText(Ident, u"True")) {
    WriteValue(vaTrue);
  } else if (SameText(Ident, u"nil")) {
    WriteValue(vaNil);
  } else {
    // WriteStr makes the same test, but by then the vaIdent tag would already be in the stream.
    if (UTF8Encode(Ident).size() > 255) throw EWriteError(u"Name too long to be written: " + Ident);
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

// Bit i stands for Names[i]: mask 5 with the names A, B and C writes A and C. The names follow one
// another without a count, and a zero length ends them, which is why a set bit with an empty name
// is refused before anything is written.
void TWriter::WriteSet(uint64_t Mask, const std::vector<UnicodeString>& Names) {
  for (size_t i = 0; i < Names.size() && i < 64; ++i)
    if (Names[i].empty() && (Mask >> i & 1u)) ValueWriteError();  // would end the set early
  WriteValue(vaSet);
  for (size_t i = 0; i < Names.size() && i < 64; ++i)
    if (Mask >> i & 1u) WriteStr(Names[i]);
  WriteRaw8(0);
}

void TWriter::WriteBinary(const void* Data, int64_t Size) {
  if (Size < 0 || Size > INT32_MAX) throw EWriteError(u"Stream write error");
  WriteValue(vaBinary);
  WriteRawLE(static_cast<uint64_t>(Size), 4);
  FStream.WriteBuffer(Data, Size);
}

void TWriter::WriteBinary(const TStreamProc& WriteData) {
  // The length stands in front of the data, so the callback's output is gathered in memory until
  // its size is known.
  TMemoryStream scratch;
  if (WriteData) WriteData(scratch);
  WriteBinary(scratch.GetMemory(), scratch.GetSize());
}

void TWriter::WritePropName(const UnicodeString& Name) { WriteStr(FPropPath + Name); }

// Writes the name, then lets WriteData emit the value. The reading callback is ignored here, just
// as TReader ignores the writing one, so one DefineProperties serves both directions.
void TWriter::DefineProperty(const UnicodeString& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  // The value itself is written at the top level of names: a defined
  // property of a nested object writing a collection must not prefix the
  // items' own property names.
  UnicodeString saved = std::move(FPropPath);
  FPropPath.clear();
  try {
    WriteData(*this);
  } catch (...) {
    // Restored on failure as well; otherwise a caller that catches the error would go on writing
    // with an empty prefix.
    FPropPath = std::move(saved);
    throw;
  }
  FPropPath = std::move(saved);
}

// The prefix can stay as it is here, since the callback receives a plain stream and writes no
// property names.
void TWriter::DefineBinaryProperty(const UnicodeString& Name, TStreamProc, TStreamProc WriteData, bool HasData) {
  if (!HasData || !WriteData) return;
  WritePropName(Name);
  WriteBinary(WriteData);
}

// A null collection is written as an empty one. Each item is an optional class name, a list start
// and a block of properties. The prefix is cleared because the items' names start afresh inside
// their own blocks.
void TWriter::WriteCollection(TCollection* Value) {
  TWriterDepth depth(*this);
  UnicodeString saved = std::move(FPropPath);
  FPropPath.clear();
  try {
    WriteValue(vaCollection);
    if (Value) {
      for (int i = 0; i < Value->GetCount(); ++i) {
        TCollectionItem* item = Value->GetItem(i);
        // Only an item of another class than the collection's own needs its name stored; without
        // one the reader creates the item with Add.
        if (item->ClassType() != Value->GetItemClass()) {
          WriteValue(vaIdent);
          WriteStr(item->ClassName());
        }
        WriteListBegin();
        // Also writes the end mark that matches the list start above.
        WriteProperties(item);
      }
    }
    WriteListEnd();
  } catch (...) {
    FPropPath = std::move(saved);
    throw;
  }
  FPropPath = std::move(saved);
}

// Writes a complete block with names that start at the top level. A null instance gives just the
// end mark, which reads back as a block without properties.
void TWriter::WriteProperties(TPersistent* Instance) {
  if (Instance) {
    TWriterDepth depth(*this);
    UnicodeString saved = std::move(FPropPath);
    FPropPath.clear();
    try {
      WriteObjectProperties(*Instance, UnicodeString());
    } catch (...) {
      FPropPath = std::move(saved);
      throw;
    }
    FPropPath = std::move(saved);
  }
  WriteListEnd();
}

// Writes the object's properties into the block that is already open, without an end mark.
// Published names get Prefix directly, while defined ones pass through WritePropName, so FPropPath
// holds the same prefix during DefineProperties.
void TWriter::WriteObjectProperties(TPersistent& Instance, const UnicodeString& Prefix) {
  for (const TPublishedProperty* p : GetPublishedProperties(Instance.ClassType())) WritePublished(Instance, *p, Prefix);
  UnicodeString saved = std::move(FPropPath);
  FPropPath = Prefix;
  try {
    Instance.DefineProperties(*this);
  } catch (...) {
    FPropPath = std::move(saved);
    throw;
  }
  FPropPath = std::move(saved);
}

// Leaves out a property that is not stored or that equals its default. The reader then leaves the
// object's value alone, so a declared default has to match what a newly created object holds.
void TWriter::WritePublished(TPersistent& Instance, const TPublishedProperty& Prop, const UnicodeString& Prefix) {
  if (Prop.Stored && !Prop.Stored(Instance)) return;
  const UnicodeString name = Prefix + Prop.Name;
  switch (Prop.Kind) {
    case TPropertyKind::pkInteger:
    case TPropertyKind::pkInt64:
    case TPropertyKind::pkColor:
    case TPropertyKind::pkBoolean:
    case TPropertyKind::pkEnumeration:
    case TPropertyKind::pkSet: {
      if (!Prop.GetOrdinal) return;
      int64_t v = Prop.GetOrdinal(Instance);
      if (Prop.HasDefault && v == Prop.OrdinalDefault) return;
      // Tested before the name is written, so that a bad ordinal does not leave a name without a
      // value.
      if (Prop.Kind == TPropertyKind::pkEnumeration &&
          (v < 0 || v >= static_cast<int64_t>(Prop.Names.size())))
        ValueWriteError();
      WriteStr(name);
      switch (Prop.Kind) {
        case TPropertyKind::pkInteger: WriteInteger(static_cast<int32_t>(v)); break;
        // Written as unsigned: an ordinal of -1 becomes 4294967295, which is past the 32-bit
        // signed range and so goes out as vaInt64. ReadPublished accepts that range.
        case TPropertyKind::pkColor: WriteInteger(static_cast<uint32_t>(v)); break;
        case TPropertyKind::pkBoolean: WriteBoolean(v != 0); break;
        case TPropertyKind::pkEnumeration: WriteIdent(Prop.Names[static_cast<size_t>(v)]); break;
        case TPropertyKind::pkSet: WriteSet(static_cast<uint64_t>(v), Prop.Names); break;
        default: WriteInteger(v); break;
      }
      return;
    }
    case TPropertyKind::pkFloat: {
      if (!Prop.GetFloat) return;
      double v = Prop.GetFloat(Instance);
      // A NaN differs from every default, itself included, so it is always written.
      if (Prop.HasDefault && v == Prop.FloatDefault) return;
      WriteStr(name);
      WriteFloat(v);
      return;
    }
    case TPropertyKind::pkString: {
      if (!Prop.GetString) return;
      UnicodeString v = Prop.GetString(Instance);
      if (Prop.HasDefault && v == Prop.StringDefault) return;
      WriteStr(name);
      WriteString(v);
      return;
    }
    case TPropertyKind::pkClass:
    case TPropertyKind::pkCollection: {
      TPersistent* obj = Prop.GetObject ? Prop.GetObject(Instance) : nullptr;
      // A null object gives an empty collection for pkCollection and nothing at all for pkClass.
      if (IsCollectionProperty(Prop, obj)) {
        TCollection* c = ObjectAs<TCollection>(obj);
        if (obj && !c) ValueWriteError();
        WriteStr(name);
        WriteCollection(c);
      } else if (obj) {
        TWriterDepth depth(*this);
        // A nested object gets no value of its own. Its properties appear in the same block under
        // dotted names, such as "A.B" for property B of the object in A.
        WriteObjectProperties(*obj, name + u".");
      }
      return;
    }
  }
}

// ---- TReader ---------------------------------------------------------------------

struct TReader::TConsumed {
  // The published properties already read in this block: (object, name).
  std::vector<std::pair<const TPersistent*, const TPublishedProperty*>> Items;
  bool Has(const TPersistent* O, const TPublishedProperty* P) const {
    // The object is compared as well as the property, since two nested objects of one class share
    // the same property records.
    for (const auto& i : Items)
      if (i.first == O && i.second == P) return true;
    return false;
  }
};

uint8_t TReader::ReadRaw8() {
  uint8_t b;
  FStream.ReadBuffer(&b, 1);
  return b;
}

uint64_t TReader::ReadRawLE(int Bytes) {
  uint8_t buf[8];
  FStream.ReadBuffer(buf, Bytes);
  uint64_t v = 0;
  // Goes from the last byte to the first, undoing WriteRawLE: 34 12 gives 0x12 and then 0x1234.
  for (int i = Bytes - 1; i >= 0; --i) v = (v << 8) | buf[i];
  return v;
}

// A 4-byte length of UnitSize-byte units that must fit in the rest of the stream.
int64_t TReader::ReadLength(int64_t UnitSize) {
  // Passing through int32_t turns a length with the top bit set into a negative number, which the
  // next line refuses.
  int64_t n = static_cast<int32_t>(static_cast<uint32_t>(ReadRawLE(4)));
  if (n < 0) StreamFormatError();
  // Callers allocate from this length, so it is held against the bytes that are left first. The
  // product cannot overflow, as n is below 2^31 and the units are one or two bytes.
  if (n * UnitSize > FStream.GetRemaining()) StreamFormatError();
  return n;
}

// Length counts bytes, so the text may come out with fewer characters.
UnicodeString TReader::ReadUtf8(int64_t Length) {
  std::string bytes(static_cast<size_t>(Length), '\0');
  FStream.ReadBuffer(bytes.data(), Length);
  return UTF8ToString(bytes);
}

void TReader::SkipBytes(int64_t Count) {
  if (Count > FStream.GetRemaining()) throw EReadError(u"Stream read error");
  FStream.Seek(Count, soCurrent);
}

void TReader::PropertyValueError() { throw EReadError(u"Invalid property value"); }

// Peeks at the next tag and steps back one byte. It checks the tag as ReadValue does, so it suits
// only places where a tag must follow, not the start of a property name.
TValueType TReader::NextValue() {
  TValueType t = ReadValue();
  FStream.Seek(-1, soCurrent);
  return t;
}

TValueType TReader::ReadValue() {
  uint8_t b = ReadRaw8();
  // vaDouble is taken as the highest tag; a tag added after it has to move this bound.
  if (b > vaDouble) StreamFormatError();
  return static_cast<TValueType>(b);
}

void TReader::ReadListBegin() {
  if (ReadValue() != vaList) PropertyValueError();
}

void TReader::ReadListEnd() {
  if (ReadValue() != vaNull) PropertyValueError();
}

int64_t TReader::ReadInt64() {
  switch (ReadValue()) {
    // The signed cast at the stored width restores the sign: the byte FF becomes -1, not 255.
    case vaInt8: return static_cast<int8_t>(static_cast<uint8_t>(ReadRawLE(1)));
    case vaInt16: return static_cast<int16_t>(static_cast<uint16_t>(ReadRawLE(2)));
    case vaInt32: return static_cast<int32_t>(static_cast<uint32_t>(ReadRawLE(4)));
    case vaInt64: return static_cast<int64_t>(ReadRawLE(8));
    default: PropertyValueError();
  }
}

// Accepts each integer tag and judges by the value, so a small number stored as vaInt64 still
// reads.
int32_t TReader::ReadInteger() {
  int64_t v = ReadInt64();
  if (v < INT32_MIN || v > INT32_MAX) PropertyValueError();
  return static_cast<int32_t>(v);
}

// Integer tags are accepted too, and their values are converted. Dates and currency are refused
// here; ReadDate and ReadCurrency take those.
double TReader::ReadFloat() {
  TValueType t = NextValue();
  if (IsIntegerTag(t)) return static_cast<double>(ReadInt64());
  ReadValue();
  switch (t) {
    case vaExtended:
    case vaDouble: return BitsToDouble(ReadRawLE(8));
    case vaSingle: return BitsToFloat(static_cast<uint32_t>(ReadRawLE(4)));
    default: PropertyValueError();
  }
}

float TReader::ReadSingle() {
  if (NextValue() == vaSingle) {
    ReadValue();
    return BitsToFloat(static_cast<uint32_t>(ReadRawLE(4)));
  }
  return static_cast<float>(ReadFloat());
}

int64_t TReader::ReadCurrencyScaled() {
  TValueType t = NextValue();
  if (t == vaCurrency) {
    ReadValue();
    return static_cast<int64_t>(ReadRawLE(8));
  }
  // A whole number counts as whole units, so 3 becomes 30000. One that no longer fits after
  // scaling is refused.
  if (IsIntegerTag(t)) {
    int64_t v = ReadInt64(), scaled = 0;
    if (__builtin_mul_overflow(v, int64_t{10000}, &scaled)) PropertyValueError();
    return scaled;
  }
  PropertyValueError();
}

double TReader::ReadCurrency() { return static_cast<double>(ReadCurrencyScaled()) / 10000.0; }

// Takes a vaDate value itself and leaves other tags to ReadFloat, so it reads plain floats and
// integers as well.
double TReader::ReadDate() {
  if (NextValue() == vaDate) {
    ReadValue();
    return BitsToDouble(ReadRawLE(8));
  }
  return ReadFloat();
}

// vaString has a one-byte length, the other kinds have four bytes. For vaWString the length counts
// two-byte units, for the rest it counts bytes, which are decoded as UTF-8.
UnicodeString TReader::ReadString() {
  switch (ReadValue()) {
    case vaString: return ReadUtf8(ReadRaw8());
    case vaLString:
    case vaUTF8String: return ReadUtf8(ReadLength(1));
    case vaWString: {
      int64_t n = ReadLength(2);
      UnicodeString s(static_cast<size_t>(n), u'\0');
      for (int64_t i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<Char>(ReadRawLE(2));
      return s;
    }
    default: PropertyValueError();
  }
}

UnicodeString TReader::ReadStr() { return ReadUtf8(ReadRaw8()); }

UnicodeString TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: return ReadStr();
    case vaFalse: return u"False";
    case vaTrue: return u"True";
    case vaNil: return u"nil";
    case vaNull: return u"Null";
    default: PropertyValueError();
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaFalse: return false;
    case vaTrue: return true;
    default: PropertyValueError();
  }
}

// Sets the bit at each name's position in Names, so the order in the stream does not matter. A
// name that is not in the list is an error, and an empty one ends the set.
uint64_t TReader::ReadSet(const std::vector<UnicodeString>& Names) {
  if (ReadValue() != vaSet) PropertyValueError();
  uint64_t mask = 0;
  for (;;) {
    UnicodeString name = ReadStr();
    if (name.empty()) return mask;
    size_t i = 0;
    while (i < Names.size() && i < 64 && !SameText(Names[i], name)) ++i;
    if (i >= Names.size() || i >= 64) PropertyValueError();
    mask |= uint64_t{1} << i;
  }
}

TBytes TReader::ReadBinary() {
  if (ReadValue() != vaBinary) PropertyValueError();
  int64_t n = ReadLength(1);
  TBytes bytes(static_cast<size_t>(n));
  FStream.ReadBuffer(bytes.data(), n);
  return bytes;
}

// Moves past one value of whatever type without creating anything. It has to consume exactly the
// bytes the matching read method would, because ReadDefined uses it to measure values.
void TReader::SkipValue() {
  TReaderDepth depth(*this);
  switch (ReadValue()) {
    case vaNull:
    case vaFalse:
    case vaTrue:
    case vaNil: return;
    case vaList:
      while (!EndOfList()) SkipValue();
      ReadValue();
      return;
    case vaInt8: SkipBytes(1); return;
    case vaInt16: SkipBytes(2); return;
    case vaInt32:
    case vaSingle: SkipBytes(4); return;
    case vaInt64:
    case vaExtended:
    case vaDouble:
    case vaCurrency:
    case vaDate: SkipBytes(8); return;
    case vaString:
    case vaIdent: SkipBytes(ReadRaw8()); return;
    case vaLString:
    case vaUTF8String:
    case vaBinary: SkipBytes(ReadLength(1)); return;
    // The length counts two-byte units, hence the doubling.
    case vaWString: SkipBytes(ReadLength(2) * 2); return;
    case vaSet:
      for (uint8_t n = ReadRaw8(); n != 0; n = ReadRaw8()) SkipBytes(n);
      return;
    case vaCollection:
      while (!EndOfList()) {
        // Accepts the same optional order number and class name in front of an item as
        // ReadCollection does.
        if (IsIntegerTag(NextValue())) ReadInt64();
        if (NextValue() == vaIdent) {
          ReadValue();
          SkipBytes(ReadRaw8());
        }
        ReadListBegin();
        // Counts a level for the item on top of the one for the collection, as ReadProperties does
        // when the item is really read.
        TReaderDepth item(*this);
        while (!AtEndOfBlock(FStream)) {
          SkipBytes(ReadRaw8());  // the property name
          SkipValue();
        }
        ReadValue();
      }
      ReadValue();
      return;
  }
  StreamFormatError();
}

// Reads nothing yet. It only notes the callback while ReadProperty is collecting, which then picks
// the entry that matches the name in the stream. Outside such a collection the call has no effect.
void TReader::DefineProperty(const UnicodeString& Name, TReaderProc ReadData, TWriterProc, bool) {
  if (FCollecting && ReadData) FCollecting->push_back({Name, std::move(ReadData), nullptr, false});
}

void TReader::DefineBinaryProperty(const UnicodeString& Name, TStreamProc ReadData, TStreamProc, bool) {
  if (FCollecting && ReadData) FCollecting->push_back({Name, nullptr, std::move(ReadData), true});
}

void TReader::ReadDefined(const TDefinedEntry& Entry) {
  if (Entry.Binary) {
    TBytes bytes = ReadBinary();
    // The view reads from bytes, which must stay alive until the callback returns. The callback
    // gets no access to the main stream, so no position check is needed in this branch.
    TReadOnlyMemoryStream view(bytes);
    Entry.ReadBinary(view);
    return;
  }
  // Measure the stored value first, so that a reader that takes less or more
  // than its value is caught instead of misreading what follows.
  int64_t start = FStream.GetPosition();
  // If the value starts at 100 and SkipValue stops at 112, the callback must stop at 112 too. The
  // position is set back in between so that it sees the value from its tag.
  SkipValue();
  int64_t end = FStream.GetPosition();
  FStream.SetPosition(start);
  Entry.Read(*this);
  if (FStream.GetPosition() != end) PropertyValueError();
}

void TReader::ReadPublished(TPersistent& Instance, const TPublishedProperty& Prop) {
  // A property declared without the accessor its kind needs cannot take a value.
  const bool settable = Prop.Kind == TPropertyKind::pkFloat    ? static_cast<bool>(Prop.SetFloat)
                        : Prop.Kind == TPropertyKind::pkString ? static_cast<bool>(Prop.SetString)
                        : Prop.Kind == TPropertyKind::pkClass || Prop.Kind == TPropertyKind::pkCollection
                            ? static_cast<bool>(Prop.GetObject)
                            : static_cast<bool>(Prop.SetOrdinal);
  if (!settable) PropertyValueError();
  // Only peeks: each case compares the tag with the property's kind, and the read method it then
  // calls consumes the tag again.
  TValueType t = NextValue();
  switch (Prop.Kind) {
    case TPropertyKind::pkInteger:
      if (!IsIntegerTag(t)) PropertyValueError();
      Prop.SetOrdinal(Instance, ReadInteger());
      return;
    case TPropertyKind::pkInt64:
      if (!IsIntegerTag(t)) PropertyValueError();
      Prop.SetOrdinal(Instance, ReadInt64());
      return;
    case TPropertyKind::pkColor: {
      if (!IsIntegerTag(t)) PropertyValueError();
      int64_t v = ReadInt64();
      if (v < INT32_MIN || v > static_cast<int64_t>(UINT32_MAX)) PropertyValueError();
      // Brings signed and unsigned forms together: a stored -1 and a stored 4294967295 both set
      // 4294967295.
      Prop.SetOrdinal(Instance, static_cast<int64_t>(static_cast<uint32_t>(v)));
      return;
    }
    case TPropertyKind::pkBoolean:
      if (t != vaFalse && t != vaTrue) PropertyValueError();
      Prop.SetOrdinal(Instance, ReadBoolean() ? 1 : 0);
      return;
    case TPropertyKind::pkEnumeration: {
      // The three word tags are allowed because WriteIdent uses them for members called False,
      // True or nil.
      if (t != vaIdent && t != vaFalse && t != vaTrue && t != vaNil) PropertyValueError();
      UnicodeString ident = ReadIdent();
      for (size_t i = 0; i < Prop.Names.size(); ++i) {
        if (SameText(Prop.Names[i], ident)) {
          Prop.SetOrdinal(Instance, static_cast<int64_t>(i));
          return;
        }
      }
      PropertyValueError();
    }
    case TPropertyKind::pkSet:
      if (t != vaSet) PropertyValueError();
      Prop.SetOrdinal(Instance, static_cast<int64_t>(ReadSet(Prop.Names)));
      return;
    case TPropertyKind::pkFloat:
      if (!IsFloatTag(t) && !IsIntegerTag(t) && t != vaDate && t != vaCurrency) PropertyValueError();
      // ReadDate covers dates, floats and integers; currency needs its own call because ReadFloat
      // refuses that tag.
      Prop.SetFloat(Instance, t == vaCurrency ? ReadCurrency() : ReadDate());
      return;
    case TPropertyKind::pkString:
      if (!IsStringTag(t)) PropertyValueError();
      Prop.SetString(Instance, ReadString());
      return;
    case TPropertyKind::pkClass:
    case TPropertyKind::pkCollection: {
      TPersistent* obj = Prop.GetObject ? Prop.GetObject(Instance) : nullptr;
      TCollection* c = ObjectAs<TCollection>(obj);
      // Only collections are stored as a value here. The properties of other nested objects arrive
      // under dotted names, which ReadProperty follows.
      if (t != vaCollection || !c) PropertyValueError();
      ReadCollection(c);
      return;
    }
  }
  PropertyValueError();
}

// Reads one name and its value. The name is tried as a published property first, then as a defined
// one, and an unknown name raises an error rather than being skipped.
void TReader::ReadProperty(TPersistent& Instance, TConsumed& Consumed) {
  const UnicodeString name = ReadStr();
  std::vector<UnicodeString> path = SplitPath(name);
  auto unknown = [&name]() { throw EReadError(u"Property " + name + u" does not exist"); };
  TPersistent* target = &Instance;
  // Walks all parts but the last: for "A.B.C" it goes through the objects in A and B and leaves C
  // to be set. Those objects must exist already, as the reader does not create them.
  for (size_t i = 0; i + 1 < path.size(); ++i) {
    const TPublishedProperty* p = path[i].empty() ? nullptr : FindPublishedProperty(target->ClassType(), path[i]);
    if (!p || (p->Kind != TPropertyKind::pkClass && p->Kind != TPropertyKind::pkCollection) || !p->GetObject)
      unknown();
    TPersistent* next = p->GetObject(*target);
    if (!next) unknown();
    target = next;
  }
  const UnicodeString& last = path.back();
  if (last.empty()) unknown();
  const TPublishedProperty* published = FindPublishedProperty(target->ClassType(), last);
  // The writer puts published properties before defined ones, so when both share a name the second
  // occurrence belongs to the defined one. Consumed is what tells the two apart.
  if (published && !Consumed.Has(target, published)) {
    Consumed.Items.emplace_back(target, published);
    ReadPublished(*target, *published);
    return;
  }
  // Ask the object for its defined properties and take the one of this name.
  std::vector<TDefinedEntry> defined;
  std::vector<TDefinedEntry>* saved = FCollecting;
  FCollecting = &defined;
  try {
    target->DefineProperties(*this);
  } catch (...) {
    FCollecting = saved;
    throw;
  }
  // Put back before any callback runs, so that nested reads started by ReadDefined do not collect
  // into this call's list.
  FCollecting = saved;
  for (const TDefinedEntry& e : defined) {
    if (SameText(e.Name, last)) {
      ReadDefined(e);
      return;
    }
  }
  // A published name that occurs again, with no defined property of that name, is simply read
  // again, and the later value stays.
  if (published) {
    ReadPublished(*target, *published);
    return;
  }
  unknown();
}

void TReader::ReadProperties(TPersistent* Instance) {
  TReaderDepth depth(*this);
  // Without an instance the block is still read to its end, so the stream stands at whatever
  // follows it.
  if (!Instance) {
    while (!AtEndOfBlock(FStream)) {
      SkipBytes(ReadRaw8());
      SkipValue();
    }
    ReadListEnd();
    return;
  }
  // One record for each block, so items of a collection do not affect one another.
  TConsumed consumed;
  while (!AtEndOfBlock(FStream)) ReadProperty(*Instance, consumed);
  ReadListEnd();
}

// Replaces the contents of the collection with the items in the stream. The existing items go
// before the first new one is read, so an error part way leaves the items added up to then.
void TReader::ReadCollection(TCollection* Collection) {
  if (ReadValue() != vaCollection || !Collection) PropertyValueError();
  TReaderDepth depth(*this);
  TCollectionUpdate update(*Collection);
  Collection->Clear();
  while (!EndOfList()) {
    if (IsIntegerTag(NextValue())) ReadInt64();  // the item's order: not used here
    std::unique_ptr<TCollectionItem> made;
    if (NextValue() == vaIdent) {
      ReadValue();
      UnicodeString className = ReadStr();
      TClass c = GetClass(className);
      if (!c) throw EReadError(u"Class " + className + u" not found");
      // The cast to TCollectionItem below relies on this test, since the class name comes from the
      // stream.
      if (!c->InheritsFrom(Collection->GetItemClass())) PropertyValueError();
      std::unique_ptr<TPersistent> obj = CreateObject(c, Collection);
      made.reset(static_cast<TCollectionItem*>(obj.release()));
    }
    ReadListBegin();
    // The item joins the collection before its properties are read, so setters already see it in
    // place. From here on the collection holds the object and item is just a plain pointer to it.
    TCollectionItem* item = made ? Collection->AddItem(std::move(made)) : Collection->Add();
    // Reads up to and including the item's end mark, which closes the list begun above.
    ReadProperties(item);
  }
  ReadListEnd();
}

}  // namespace zk
