/*
 * Tests the binary property stream: TWriter and TReader for single values, and whole objects
 * through published and defined properties. The classes under test cover each way to declare a
 * property, and static initialisers register the item classes that the reader looks up by name.
 * Save and Load carry objects through bytes; Craft builds blocks by hand for layouts and errors
 * that a normal object would not produce. A properties block is a run of name and value pairs
 * closed by vaNull, and most tests rely on that shape. Failures are expected to surface as
 * EReadError or EWriteError.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "rtl/ClassRegistry.h"
#include "rtl/Collection.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"

using namespace zk;

namespace {

// ---- classes under test ------------------------------------------------------------

enum class TPsShape { Circle, Square, Triangle };

// Three fields are published and Charset goes through DefineProperties, so one small class shows
// both routes. Widgets hold it as a nested object.
class TPsFont : public TPersistent {
  ZK_CLASS(TPsFont, TPersistent)
  UnicodeString Name = u"Sans";
  int32_t Size = 10;
  uint32_t Style = 0;  // bit 0 bold, 1 italic, 2 underline
  int32_t Charset = 0;
  const UnicodeString& GetName() const { return Name; }
  void SetName(const UnicodeString& V) { Name = V; }

 protected:
  void DefineProperties(TFiler& F) override {
    // The last argument decides whether the entry is written; the reader is offered regardless, so
    // a stream that has Charset is accepted while the current value is 0.
    F.DefineProperty(u"Charset", [this](TReader& R) { Charset = R.ReadInteger(); },
                     [this](TWriter& W) { W.WriteInteger(Charset); }, Charset != 0);
  }
};

// The defaults here must equal the member initialisers. If they differ, a value equal to the
// declared default is left out on writing, and a fresh object then reads back with its initialiser
// instead.
ZK_PUBLISHED_PROPERTIES(TPsFont, P) {
  P.String(u"Name", &TPsFont::GetName, &TPsFont::SetName).Default(u"Sans");
  P.Integer(u"Size", [](TPsFont& F) { return F.Size; }, [](TPsFont& F, int32_t V) { F.Size = V; }).Default(10);
  // The position of a name is its bit number, so reordering the list would change what a mask
  // means in the stream.
  P.Set(u"Style", [](TPsFont& F) { return F.Style; }, [](TPsFont& F, uint32_t V) { F.Style = V; },
        {u"fsBold", u"fsItalic", u"fsUnderline"})
      .Default(0);
}

class TPsEntry : public TCollectionItem {
  ZK_CLASS(TPsEntry, TCollectionItem)
  explicit TPsEntry(TCollection* C) : TCollectionItem(C) {}
  UnicodeString Label;
};

ZK_PUBLISHED_PROPERTIES(TPsEntry, P) {
  P.String(u"Label", [](TPsEntry& E) { return E.Label; }, [](TPsEntry& E, const UnicodeString& V) { E.Label = V; });
}

// An entry that holds entries of its own.
class TPsBoxEntry : public TPsEntry {
  ZK_CLASS(TPsBoxEntry, TPsEntry)
  explicit TPsBoxEntry(TCollection* C) : TPsEntry(C) {}
  int32_t Width = 0;
  // The collection is built for TPsEntry but also takes descendants, which is how boxes nest
  // inside boxes. It gets the enclosing entry as its owner.
  TOwnedCollection Children{this, TCollectionItemClass::Of<TPsEntry>()};
};

ZK_PUBLISHED_PROPERTIES(TPsBoxEntry, P) {
  P.Integer(u"Width", [](TPsBoxEntry& E) { return E.Width; }, [](TPsBoxEntry& E, int32_t V) { E.Width = V; }).Default(0);
  P.Collection(u"Children", [](TPsBoxEntry& E) { return &E.Children; });
}

// An entry with a defined property.
class TPsMarkEntry : public TPsEntry {
  ZK_CLASS(TPsMarkEntry, TPsEntry)
  explicit TPsMarkEntry(TCollection* C) : TPsEntry(C) {}
  bool Flag = false;
  int64_t Mark = 0;

 protected:
  void DefineProperties(TFiler& F) override {
    F.DefineProperty(u"Mark", [this](TReader& R) { Mark = R.ReadInt64(); },
                     [this](TWriter& W) { W.WriteInt64(Mark); }, Mark != 0);
  }
};

ZK_PUBLISHED_PROPERTIES(TPsMarkEntry, P) {
  P.Boolean(u"Flag", [](TPsMarkEntry& E) { return E.Flag; }, [](TPsMarkEntry& E, bool V) { E.Flag = V; }).Default(false);
}

// Descends from TCollectionItem but not from TPsEntry. Being registered, it can be found by name
// and is then refused because it does not fit the collection.
class TPsOtherItem : public TCollectionItem {
  ZK_CLASS(TPsOtherItem, TCollectionItem)
  explicit TPsOtherItem(TCollection* C) : TCollectionItem(C) {}
};

// The comma expression runs the registrations during static initialisation, before any test
// starts. TPsEntry is not among them: an item stored without a class name is made from the
// collection's own item class.
[[maybe_unused]] const bool kItemClassesRegistered =
    (RegisterClass<TPsBoxEntry>(), RegisterClass<TPsMarkEntry>(), RegisterClass<TPsOtherItem>(), true);

class TPsWidget : public TPersistent {
  ZK_CLASS(TPsWidget, TPersistent)
  int32_t Count = 0;
  int64_t Big = 0;
  double Ratio = 0;
  UnicodeString Caption;
  bool KeepCaption = true;
  bool Visible = true;
  TPsShape Shape = TPsShape::Circle;
  uint32_t Color = 0xFF000000;
  // Font and Entries are members whose addresses the getters return, so reading fills the existing
  // objects and does not replace them.
  TPsFont Font;
  TOwnedCollection Entries{this, TCollectionItemClass::Of<TPsEntry>()};
  std::vector<UnicodeString> Notes;
  TBytes Blob;

  int32_t GetCount() const { return Count; }
  void SetCount(int32_t V) { Count = V; }
  bool StoreCaption() const { return KeepCaption; }

 protected:
  void DefineProperties(TFiler& F) override {
    F.DefineProperty(
        u"Notes",
        [this](TReader& R) {
          // Clearing first makes a read replace the notes instead of adding to them. The reader
          // must also take the end of the list, because a defined reader has to use up exactly its
          // value.
          Notes.clear();
          R.ReadListBegin();
          while (!R.EndOfList()) Notes.push_back(R.ReadString());
          R.ReadListEnd();
        },
        [this](TWriter& W) {
          W.WriteListBegin();
          for (const UnicodeString& n : Notes) W.WriteString(n);
          W.WriteListEnd();
        },
        !Notes.empty());
    F.DefineBinaryProperty(
        u"Blob", [this](TStream& S) { Blob = S.ReadAllBytes(); },
        [this](TStream& S) { S.WriteBuffer(Blob.data(), static_cast<int64_t>(Blob.size())); }, !Blob.empty());
  }
};

ZK_PUBLISHED_PROPERTIES(TPsWidget, P) {
  // Count declares no default and is therefore written even when it is 0. Ratio and Caption
  // declare none either, but zero and empty text count as theirs.
  P.Integer(u"Count", &TPsWidget::GetCount, &TPsWidget::SetCount);
  P.Int64(u"Big", [](TPsWidget& W) { return W.Big; }, [](TPsWidget& W, int64_t V) { W.Big = V; }).Default(0);
  P.Float(u"Ratio", [](TPsWidget& W) { return W.Ratio; }, [](TPsWidget& W, double V) { W.Ratio = V; });
  // The predicate can hold the caption back whatever its value; it does not force an empty one
  // out.
  P.String(u"Caption", [](TPsWidget& W) { return W.Caption; }, [](TPsWidget& W, const UnicodeString& V) { W.Caption = V; })
      .Stored(&TPsWidget::StoreCaption);
  P.Boolean(u"Visible", [](TPsWidget& W) { return W.Visible; }, [](TPsWidget& W, bool V) { W.Visible = V; }).Default(true);
  P.Enumeration(u"Shape", [](TPsWidget& W) { return W.Shape; }, [](TPsWidget& W, TPsShape V) { W.Shape = V; },
                {u"psCircle", u"psSquare", u"psTriangle"})
      .Default(TPsShape::Circle);
  P.Color(u"Color", [](TPsWidget& W) { return W.Color; }, [](TPsWidget& W, uint32_t V) { W.Color = V; }).Default(0xFF000000u);
  P.Object(u"Font", [](TPsWidget& W) { return &W.Font; });
  P.Collection(u"Entries", [](TPsWidget& W) { return &W.Entries; });
}

class TPsDerived : public TPsWidget {
  ZK_CLASS(TPsDerived, TPsWidget)
  int32_t Level = 0;
};

ZK_PUBLISHED_PROPERTIES(TPsDerived, P) {
  P.Integer(u"Level", [](TPsDerived& D) { return D.Level; }, [](TPsDerived& D, int32_t V) { D.Level = V; }).Default(0);
}

// Stores its line colour twice under one name: as a published ARGB value and
// as a defined entry in another form ("#RRGGBB"), plus the opacity apart.
class TPsPie : public TPersistent {
  ZK_CLASS(TPsPie, TPersistent)
  static constexpr uint32_t kDefault = 0xFF638EC6;
  uint32_t LineColor = kDefault;
  std::vector<std::string> Log;

 protected:
  void DefineProperties(TFiler& F) override {
    F.DefineProperty(
        u"LineColor",
        [this](TReader& R) {
          std::string hex = UTF8Encode(R.ReadString());
          uint32_t rgb = static_cast<uint32_t>(std::stoul(hex.substr(1), nullptr, 16));
          // The text carries no opacity, so the top byte is kept from whatever was read before.
          // The published entry comes first and has already set it.
          LineColor = (LineColor & 0xFF000000u) | rgb;
          Log.push_back("defined " + hex);
        },
        [this](TWriter& W) {
          char buf[16];
          // "#RRGGBB" needs seven characters and the terminator, well within the buffer. The mask
          // drops the top byte, which would otherwise print as two more digits.
          std::snprintf(buf, sizeof buf, "#%06X", LineColor & 0xFFFFFFu);
          W.WriteString(U(buf));
        },
        LineColor != kDefault);
    F.DefineProperty(
        u"LineColorOpacity",
        [this](TReader& R) {
          int32_t alpha = R.ReadInteger();
          // Replaces just the top byte: with 0x00112233 and 128 the result is 0x80112233.
          LineColor = (LineColor & 0xFFFFFFu) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
          Log.push_back("opacity " + std::to_string(alpha));
        },
        [this](TWriter& W) { W.WriteInteger(LineColor >> 24); }, LineColor != 0 && (LineColor >> 24) != 255);
  }
};

ZK_PUBLISHED_PROPERTIES(TPsPie, P) {
  P.Color(
       u"LineColor", [](TPsPie& Pie) { return Pie.LineColor; },
       [](TPsPie& Pie, uint32_t V) {
         Pie.LineColor = V;
         // The log records which route handled an entry, since the final colour alone could not
         // tell the two LineColor entries apart.
         Pie.Log.push_back("published");
       })
      .Default(TPsPie::kDefault);
}

// A defined property whose reader takes less than its value.
class TPsSloppy : public TPersistent {
  ZK_CLASS(TPsSloppy, TPersistent)

 protected:
  void DefineProperties(TFiler& F) override {
    F.DefineProperty(
        u"Pair",
        [](TReader& R) {
          // Takes the list start and the 1, and leaves the 2 and the end of the list unread.
          R.ReadListBegin();
          R.ReadInteger();
        },
        [](TWriter& W) {
          W.WriteListBegin();
          W.WriteInteger(1);
          W.WriteInteger(2);
          W.WriteListEnd();
        },
        true);
  }
};

// Refers to itself as a nested object: writing must stop.
class TPsLoop : public TPersistent {
  ZK_CLASS(TPsLoop, TPersistent)
};

ZK_PUBLISHED_PROPERTIES(TPsLoop, P) { P.Object(u"Self", [](TPsLoop& L) { return &L; }); }

// Declares Size again with another default: the entry keeps its place.
class TPsBigFont : public TPsFont {
  ZK_CLASS(TPsBigFont, TPsFont)
  TPsBigFont() { Size = 12; }
};

ZK_PUBLISHED_PROPERTIES(TPsBigFont, P) {
  P.Integer(u"Size", [](TPsBigFont& F) { return F.Size; }, [](TPsBigFont& F, int32_t V) { F.Size = V; }).Default(12);
}

// A property registered by hand without a setter.
class TPsReadOnly : public TPersistent {
  ZK_CLASS(TPsReadOnly, TPersistent)
};

[[maybe_unused]] const bool kReadOnlyRegistered = [] {
  // Only the getter is filled in and no default is given, so the property can be written with the
  // value 5 but has nothing to receive one.
  TPublishedProperty p;
  p.Name = u"Fixed";
  p.Kind = TPropertyKind::pkInteger;
  p.GetOrdinal = [](TPersistent&) { return int64_t{5}; };
  std::vector<TPublishedProperty> list;
  list.push_back(std::move(p));
  RegisterPublishedProperties(TPsReadOnly::StaticClass(), std::move(list));
  return true;
}();

// ---- helpers ------------------------------------------------------------------------

TBytes Save(TPersistent* Obj) {
  TBytesStream s;
  {
    TWriter w(s);
    w.WriteProperties(Obj);
  }
  return s.GetBytes();
}

void Load(const TBytes& Bytes, TPersistent* Obj) {
  TReadOnlyMemoryStream view(Bytes);
  TReader r(view);
  r.ReadProperties(Obj);
  // Comparing the position with the size catches a reader that stops early, which comparing fields
  // could miss.
  EXPECT_EQ(view.GetPosition(), view.GetSize()) << "the whole block is consumed";
}

// The property names of a properties block, in stream order.
std::vector<std::string> NamesIn(const TBytes& Bytes) {
  TReadOnlyMemoryStream view(Bytes);
  TReader r(view);
  std::vector<std::string> names;
  // A nested object appears as dotted names of its own, while a collection counts as one value and
  // is skipped with everything in it.
  while (!r.EndOfList()) {
    names.push_back(UTF8Encode(r.ReadStr()));
    r.SkipValue();
  }
  return names;
}

// Bytes made by hand with the writer's low-level calls.
TBytes Craft(const std::function<void(TWriter&)>& Fn) {
  TBytesStream s;
  {
    TWriter w(s);
    Fn(w);
  }
  return s.GetBytes();
}

// The fixed text for success lets callers compare both outcomes as strings. Exceptions other than
// EReadError pass through and fail the test.
std::string ReadErrorOf(const TBytes& Bytes, TPersistent* Obj) {
  try {
    TReadOnlyMemoryStream view(Bytes);
    TReader r(view);
    r.ReadProperties(Obj);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "<no exception>";
}

// A widget with every kind of property away from its default.
void FillWidget(TPsWidget& W) {
  W.Count = 0;  // no default declared: written anyway
  W.Big = int64_t{1} << 40;
  W.Ratio = -2.5e-3;
  W.Caption = u"Grüße 😀";
  W.Visible = false;
  W.Shape = TPsShape::Triangle;
  W.Color = 0x80FF8040;
  // Size keeps its default of 10, so the font shows written and omitted entries side by side.
  W.Font.Name = u"Serif";
  W.Font.Style = 0b101;
  W.Font.Charset = 204;
  W.Notes = {u"first", u"second"};
  W.Blob = {0, 1, 2, 254, 255};
  auto* plain = static_cast<TPsEntry*>(W.Entries.Add());
  plain->Label = u"plain";
  // The item is constructed with the same collection it is added to. AddItem takes over the
  // unique_ptr, and the returned pointer remains valid while the collection holds the item.
  auto* box = static_cast<TPsBoxEntry*>(W.Entries.AddItem(std::make_unique<TPsBoxEntry>(&W.Entries)));
  box->Label = u"box";
  box->Width = 300;
  static_cast<TPsEntry*>(box->Children.Add())->Label = u"inner plain";
  // The box holds one entry of the default class and one of a derived class, so class names are
  // tested at the inner level as well as the outer.
  auto* innerMark = static_cast<TPsMarkEntry*>(box->Children.AddItem(std::make_unique<TPsMarkEntry>(&box->Children)));
  innerMark->Label = u"inner mark";
  innerMark->Mark = -7;
  auto* mark = static_cast<TPsMarkEntry*>(W.Entries.AddItem(std::make_unique<TPsMarkEntry>(&W.Entries)));
  mark->Flag = true;
  mark->Mark = int64_t{1} << 50;
}

}  // namespace

// ---- values ---------------------------------------------------------------------------

TEST(PropertyStreamValues, IntegersTakeTheSmallestTagThatHoldsThem) {
  struct Case {
    int64_t Value;
    TBytes Bytes;
  };
  // The rows sit on either side of each range limit. 127 fits one signed byte and 128 needs two;
  // values are stored low byte first, so 128 is 80 00 and -129, or 0xFF7F, is 7F FF. A 64-bit tag
  // starts one past INT32_MAX.
  const Case cases[] = {
      {0, {vaInt8, 0x00}},
      {-128, {vaInt8, 0x80}},
      {127, {vaInt8, 0x7F}},
      {128, {vaInt16, 0x80, 0x00}},
      {-129, {vaInt16, 0x7F, 0xFF}},
      {32768, {vaInt32, 0x00, 0x80, 0x00, 0x00}},
      {INT32_MIN, {vaInt32, 0x00, 0x00, 0x00, 0x80}},
      {int64_t{INT32_MAX} + 1, {vaInt64, 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0}},
      {INT64_MIN, {vaInt64, 0, 0, 0, 0, 0, 0, 0, 0x80}},
  };
  for (const Case& c : cases) {
    TBytes bytes = Craft([&](TWriter& W) { W.WriteInteger(c.Value); });
    EXPECT_EQ(bytes, c.Bytes) << c.Value;
    TReadOnlyMemoryStream view(bytes);
    TReader r(view);
    EXPECT_EQ(r.ReadInt64(), c.Value);
  }
}

TEST(PropertyStreamValues, EveryValueKindRoundTripsWithItsTag) {
  const double nan = std::nan("");
  // The reads below must follow this order exactly, because values have no names here and one
  // skipped read would shift the rest.
  TBytes bytes = Craft([&](TWriter& W) {
    W.WriteInteger(-5);
    W.WriteInteger(1000);
    W.WriteInteger(100000);
    W.WriteInt64(int64_t{-1} << 40);
    W.WriteFloat(3.25);
    W.WriteDouble(-1e300);
    W.WriteDouble(nan);
    W.WriteSingle(1.5f);
    W.WriteCurrency(12.34565);
    W.WriteCurrencyScaled(-5);
    W.WriteDate(45000.75);
    W.WriteString(u"ẞtraße 中");
    W.WriteString(u"");
    W.WriteIdent(u"psSquare");
    // "true" and "NIL" are not stored as identifiers but as their own tags. They come back in a
    // fixed spelling, "True" and "nil".
    W.WriteIdent(u"true");
    W.WriteIdent(u"NIL");
    W.WriteBoolean(false);
    W.WriteBoolean(true);
    W.WriteListBegin();
    W.WriteInteger(1);
    W.WriteString(u"in list");
    W.WriteListEnd();
    // Bits 1 and 2 stand for the names b and c. The read below passes the names in capitals and
    // still gets 0b110.
    W.WriteSet(0b110, {u"a", u"b", u"c"});
    W.WriteBinary("\x00\x01\x02", 3);
    // A null collection is written as an empty one: the tag followed directly by its end marker.
    W.WriteCollection(nullptr);
  });
  TReadOnlyMemoryStream view(bytes);
  TReader r(view);
  auto expectTag = [&](TValueType T) { EXPECT_EQ(r.NextValue(), T); };
  expectTag(vaInt8);
  EXPECT_EQ(r.ReadInteger(), -5);
  expectTag(vaInt16);
  EXPECT_EQ(r.ReadInteger(), 1000);
  expectTag(vaInt32);
  EXPECT_EQ(r.ReadInteger(), 100000);
  expectTag(vaInt64);
  EXPECT_EQ(r.ReadInt64(), int64_t{-1} << 40);
  expectTag(vaExtended);
  EXPECT_EQ(r.ReadFloat(), 3.25);
  expectTag(vaDouble);
  EXPECT_EQ(r.ReadDouble(), -1e300);
  EXPECT_TRUE(std::isnan(r.ReadFloat()));
  expectTag(vaSingle);
  EXPECT_EQ(r.ReadSingle(), 1.5f);
  expectTag(vaCurrency);
  EXPECT_EQ(r.ReadCurrencyScaled(), 123456);  // 123456.5 rounds half to even
  EXPECT_EQ(r.ReadCurrency(), -0.0005);
  expectTag(vaDate);
  EXPECT_EQ(r.ReadDate(), 45000.75);
  expectTag(vaUTF8String);
  EXPECT_EQ(r.ReadString(), u"ẞtraße 中");
  EXPECT_EQ(r.ReadString(), u"");
  expectTag(vaIdent);
  EXPECT_EQ(r.ReadIdent(), u"psSquare");
  expectTag(vaTrue);
  EXPECT_EQ(r.ReadIdent(), u"True");
  expectTag(vaNil);
  EXPECT_EQ(r.ReadIdent(), u"nil");
  expectTag(vaFalse);
  EXPECT_FALSE(r.ReadBoolean());
  EXPECT_TRUE(r.ReadBoolean());
  expectTag(vaList);
  r.ReadListBegin();
  EXPECT_EQ(r.ReadInteger(), 1);
  EXPECT_EQ(r.ReadString(), u"in list");
  EXPECT_TRUE(r.EndOfList());
  r.ReadListEnd();
  expectTag(vaSet);
  EXPECT_EQ(r.ReadSet({u"A", u"B", u"C"}), 0b110u);
  expectTag(vaBinary);
  EXPECT_EQ(r.ReadBinary(), (TBytes{0, 1, 2}));
  expectTag(vaCollection);
  EXPECT_EQ(r.ReadValue(), vaCollection);
  EXPECT_TRUE(r.EndOfList());
  // EndOfList looks without consuming, so the end marker has to be read before the positions can
  // agree.
  r.ReadValue();
  EXPECT_EQ(view.GetPosition(), view.GetSize());
}

TEST(PropertyStreamValues, OlderStringFormsAreReadToo) {
  // vaString has a one-byte length, the other two a four-byte length with the low byte first. For
  // vaWString the length counts UTF-16 units, so 2 covers four bytes: 2D 4E is U+4E2D, and the
  // next pair is '!'.
  TBytes bytes = {vaString, 2, 'h', 'i', vaLString, 3, 0, 0, 0, 'a', 'b', 'c', vaWString, 2, 0, 0, 0, 0x2D, 0x4E, '!', 0};
  TReadOnlyMemoryStream view(bytes);
  TReader r(view);
  EXPECT_EQ(r.ReadString(), u"hi");
  EXPECT_EQ(r.ReadString(), u"abc");
  EXPECT_EQ(r.ReadString(), u"中!");
}

// Names are stored with a one-byte length, so 255 characters are the most that fit. A currency is
// a 64-bit integer scaled by 10000, which neither 1e300 nor NaN can become.
TEST(PropertyStreamValues, WritingRefusesWhatTheFormatCannotHold) {
  TBytesStream s;
  TWriter w(s);
  EXPECT_THROW(w.WriteStr(UnicodeString(256, u'x')), EWriteError);
  EXPECT_THROW(w.WriteIdent(UnicodeString(300, u'y')), EWriteError);
  EXPECT_THROW(w.WriteCurrency(1e300), EWriteError);
  EXPECT_THROW(w.WriteCurrency(std::nan("")), EWriteError);
  EXPECT_THROW(w.WriteSet(1, {u""}), EWriteError);
  EXPECT_EQ(s.GetSize(), 0);
}

// ---- published and defined properties --------------------------------------------------------

TEST(PropertyStream, TheBlockOfAPropertyHasAFixedLayout) {
  TPsFont font;
  font.Size = 12;
  // The name is its length and its characters, then come the value's tag and the value, and vaNull
  // closes the block. Name and Style are at their defaults and leave no trace.
  EXPECT_EQ(Save(&font), (TBytes{4, 'S', 'i', 'z', 'e', vaInt8, 12, vaNull}));
}

TEST(PropertyStream, PropertiesEqualToTheirDefaultsAreNotWritten) {
  TPsWidget w;
  // Count has no declared default; everything else is at its default.
  EXPECT_EQ(NamesIn(Save(&w)), (std::vector<std::string>{"Count", "Entries"}));
  TPsFont font;
  EXPECT_EQ(Save(&font), (TBytes{vaNull}));
}

TEST(PropertyStream, AStoredPredicateKeepsAPropertyOut) {
  TPsWidget w;
  w.Caption = u"hidden";
  w.KeepCaption = false;
  EXPECT_EQ(NamesIn(Save(&w)), (std::vector<std::string>{"Count", "Entries"}));
  w.KeepCaption = true;
  EXPECT_EQ(NamesIn(Save(&w)), (std::vector<std::string>{"Count", "Caption", "Entries"}));
}

// Level follows the inherited published entries, and Notes and Blob come after it although the
// base class defines them. The font's defined Charset is written along with its published entries
// under the same prefix, not among the defined entries at the end. Font.Size is at its default and
// absent.
TEST(PropertyStream, PublishedComeBaseFirstThenDefinedAndNestedObjectsArePrefixed) {
  TPsDerived d;
  FillWidget(d);
  d.Level = 3;
  EXPECT_EQ(NamesIn(Save(&d)),
            (std::vector<std::string>{"Count", "Big", "Ratio", "Caption", "Visible", "Shape", "Color", "Font.Name",
                                      "Font.Style", "Font.Charset", "Entries", "Level", "Notes", "Blob"}));
}

TEST(PropertyStream, EveryPropertyKindRoundTrips) {
  TPsDerived src;
  FillWidget(src);
  src.Level = -42;
  src.Count = 77;
  TPsDerived dst;
  dst.Visible = true;
  Load(Save(&src), &dst);
  EXPECT_EQ(dst.Count, 77);
  EXPECT_EQ(dst.Big, int64_t{1} << 40);
  EXPECT_EQ(dst.Ratio, -2.5e-3);
  EXPECT_EQ(dst.Caption, u"Grüße 😀");
  EXPECT_FALSE(dst.Visible);
  EXPECT_EQ(dst.Shape, TPsShape::Triangle);
  EXPECT_EQ(dst.Color, 0x80FF8040u);
  EXPECT_EQ(dst.Font.Name, u"Serif");
  // Size was not in the stream, so this is the value the new object started with.
  EXPECT_EQ(dst.Font.Size, 10);
  EXPECT_EQ(dst.Font.Style, 0b101u);
  EXPECT_EQ(dst.Font.Charset, 204);
  EXPECT_EQ(dst.Level, -42);
  EXPECT_EQ(dst.Notes, (std::vector<UnicodeString>{u"first", u"second"}));
  EXPECT_EQ(dst.Blob, (TBytes{0, 1, 2, 254, 255}));
}

TEST(PropertyStream, CollectionsOfMixedItemClassesNestAndRoundTrip) {
  TPsWidget src;
  FillWidget(src);
  TPsWidget dst;
  // Reading a collection must drop this entry first; the count of 3 below would otherwise be 4.
  static_cast<TPsEntry*>(dst.Entries.Add())->Label = u"replaced";
  Load(Save(&src), &dst);

  ASSERT_EQ(dst.Entries.GetCount(), 3);
  EXPECT_EQ(dst.Entries.GetItem(0)->ClassType(), TPsEntry::StaticClass());
  EXPECT_EQ(dst.Entries.ItemAs<TPsEntry>(0)->Label, u"plain");

  auto* box = dst.Entries.ItemAs<TPsBoxEntry>(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Label, u"box");
  EXPECT_EQ(box->Width, 300);
  ASSERT_EQ(box->Children.GetCount(), 2);
  EXPECT_EQ(box->Children.GetItem(0)->ClassType(), TPsEntry::StaticClass());
  EXPECT_EQ(box->Children.ItemAs<TPsEntry>(0)->Label, u"inner plain");
  auto* innerMark = box->Children.ItemAs<TPsMarkEntry>(1);
  ASSERT_NE(innerMark, nullptr);
  EXPECT_EQ(innerMark->Label, u"inner mark");
  EXPECT_EQ(innerMark->Mark, -7);
  // An item made by the reader has to belong to the inner collection, not to the one being read
  // around it.
  EXPECT_EQ(innerMark->GetCollection(), &box->Children);

  auto* mark = dst.Entries.ItemAs<TPsMarkEntry>(2);
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->Flag);
  EXPECT_EQ(mark->Mark, int64_t{1} << 50);
  EXPECT_EQ(mark->Label, u"");
}

// If an empty collection were skipped like a default value, the target would keep its two items,
// and a saved empty state could not be restored.
TEST(PropertyStream, AnEmptyCollectionIsWrittenAndClearsTheTargetOnReading) {
  TPsWidget src;
  TPsWidget dst;
  dst.Entries.Add();
  dst.Entries.Add();
  Load(Save(&src), &dst);
  EXPECT_EQ(dst.Entries.GetCount(), 0);
}

TEST(PropertyStream, AnItemsOrderValueIsAcceptedAndIgnored) {
  TBytes bytes = Craft([](TWriter& W) {
    W.WriteStr(u"Entries");
    W.WriteValue(vaCollection);
    // An integer in front of the item's list is its order value; the 5 does not affect the single
    // item's position. The three ends below close the item, the collection and the block.
    W.WriteInteger(5);
    W.WriteListBegin();
    W.WriteStr(u"Label");
    W.WriteString(u"ordered");
    W.WriteListEnd();
    W.WriteListEnd();
    W.WriteListEnd();
  });
  TPsWidget w;
  Load(bytes, &w);
  ASSERT_EQ(w.Entries.GetCount(), 1);
  EXPECT_EQ(w.Entries.ItemAs<TPsEntry>(0)->Label, u"ordered");
}

TEST(PropertyStream, APublishedAndADefinedPropertyMayShareAName) {
  TPsPie src;
  // The top byte 0x80 is neither 0 nor 255, so the opacity entry is written as 128 next to both
  // colour entries.
  src.LineColor = 0x80112233;
  TBytes bytes = Save(&src);
  EXPECT_EQ(NamesIn(bytes), (std::vector<std::string>{"LineColor", "LineColor", "LineColorOpacity"}));

  TPsPie dst;
  Load(bytes, &dst);
  // In stream order: the first entry to the published property, the second
  // to the defined one.
  EXPECT_EQ(dst.Log, (std::vector<std::string>{"published", "defined #112233", "opacity 128"}));
  EXPECT_EQ(dst.LineColor, 0x80112233u);
}

TEST(PropertyStream, ASharedNameAloneGoesToThePublishedProperty) {
  TBytes bytes = Craft([](TWriter& W) {
    W.WriteStr(u"LineColor");
    // This is above INT32_MAX, so it travels with a 64-bit tag and must still be accepted as a
    // 32-bit colour.
    W.WriteInteger(0xFF010203);
    W.WriteListEnd();
  });
  TPsPie pie;
  Load(bytes, &pie);
  EXPECT_EQ(pie.Log, (std::vector<std::string>{"published"}));
  EXPECT_EQ(pie.LineColor, 0xFF010203u);
}

TEST(PropertyStream, ColoursAcceptTheirSigned32BitForm) {
  TBytes bytes = Craft([](TWriter& W) {
    W.WriteStr(u"Color");
    W.WriteInteger(-16777216);  // 0xFF000000 as a signed 32-bit value
    W.WriteListEnd();
  });
  TPsWidget w;
  // The expected result equals the property's default, so the field is moved away first; otherwise
  // a read that did nothing would pass.
  w.Color = 0;
  Load(bytes, &w);
  EXPECT_EQ(w.Color, 0xFF000000u);
}

TEST(PropertyStream, NamesAndIdentifiersIgnoreAsciiCase) {
  TBytes bytes = Craft([](TWriter& W) {
    // Both parts of the dotted name are matched without regard to case, as are the set elements
    // and the enumeration name below.
    W.WriteStr(u"font.STYLE");
    W.WriteSet(0b11, {u"FSBOLD", u"fsitalic"});
    W.WriteStr(u"shape");
    W.WriteIdent(u"PSSQUARE");
    W.WriteListEnd();
  });
  TPsWidget w;
  Load(bytes, &w);
  EXPECT_EQ(w.Font.Style, 0b11u);
  EXPECT_EQ(w.Shape, TPsShape::Square);
}

TEST(PropertyStream, PublishedPropertiesAreFoundThroughTheClassChain) {
  EXPECT_NE(FindPublishedProperty(TPsDerived::StaticClass(), u"caption"), nullptr);
  EXPECT_NE(FindPublishedProperty(TPsDerived::StaticClass(), u"Level"), nullptr);
  // The search goes from a class to its ancestors, not down to descendants. The three entries
  // below are Name, Size and Style; Charset is defined, not published, and is not listed.
  EXPECT_EQ(FindPublishedProperty(TPsWidget::StaticClass(), u"Level"), nullptr);
  EXPECT_EQ(GetPublishedProperties(TPsFont::StaticClass()).size(), 3u);
}

TEST(PropertyStream, ADerivedDeclarationReplacesTheBaseEntryInPlace) {
  std::vector<const TPublishedProperty*> props = GetPublishedProperties(TPsBigFont::StaticClass());
  ASSERT_EQ(props.size(), 3u);
  EXPECT_EQ(props[1]->Name, u"Size");
  EXPECT_EQ(props[1]->OrdinalDefault, 12);
  TPsBigFont big;
  EXPECT_EQ(Save(&big), (TBytes{vaNull}));
  // 10 is the default in the base class, but the derived declaration decides now, so the value is
  // written.
  big.Size = 10;
  EXPECT_EQ(NamesIn(Save(&big)), (std::vector<std::string>{"Size"}));
}

// Writing needs just the getter, so saving works and yields a block that the same object cannot
// read back.
TEST(PropertyStream, APropertyWithoutSetterTakesNoValue) {
  TPsReadOnly obj;
  TBytes bytes = Save(&obj);
  EXPECT_EQ(NamesIn(bytes), (std::vector<std::string>{"Fixed"}));
  EXPECT_EQ(ReadErrorOf(bytes, &obj), "Invalid property value");
}

// ---- writing that cannot succeed ------------------------------------------------------------

TEST(PropertyStreamWriting, AnEnumerationOutsideItsNamesIsRefused) {
  TPsWidget w;
  // The enumeration has three names, so 9 has no identifier to write.
  w.Shape = static_cast<TPsShape>(9);
  EXPECT_THROW(Save(&w), EWriteError);
}

// The getter returns the object itself, so without a depth limit the recursion would go on until
// the stack is exhausted.
TEST(PropertyStreamWriting, SelfNestedObjectsStopAtTheDepthLimit) {
  TPsLoop loop;
  EXPECT_THROW(Save(&loop), EWriteError);
}

// ---- malformed input -------------------------------------------------------------------------

TEST(PropertyStreamMalformed, EveryTruncationOfAValidStreamRaisesReadError) {
  TPsDerived src;
  FillWidget(src);
  src.Level = 1;
  const TBytes bytes = Save(&src);
  ASSERT_GT(bytes.size(), 100u);
  // The cuts run from an empty stream to one that lacks just the closing vaNull. Wherever the cut
  // falls, in a name, a length or a nested list, the reader must notice that the block is not
  // closed.
  for (size_t len = 0; len < bytes.size(); ++len) {
    TBytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(len));
    // A new target for each cut keeps what one failed read stored out of the next.
    TPsDerived dst;
    EXPECT_THROW(
        {
          TReadOnlyMemoryStream view(cut);
          TReader r(view);
          r.ReadProperties(&dst);
        },
        EReadError)
        << "cut at " << len;
  }
}

TEST(PropertyStreamMalformed, WrongValuesRaiseInvalidPropertyValue) {
  struct Case {
    const char* What;
    std::function<void(TWriter&)> Value;
    const char16_t* Name;
  };
  // The values are well formed and the names exist, so the mismatch between them is the one thing
  // wrong. 1 << 33 is too wide for a 32-bit integer and 1 << 32 is the first value too wide for a
  // colour. Font fails because a nested object is reached through its dotted names, not by a value
  // of its own.
  const Case cases[] = {
      {"string for an integer", [](TWriter& W) { W.WriteString(u"12"); }, u"Count"},
      {"64-bit value for an integer", [](TWriter& W) { W.WriteInteger(int64_t{1} << 33); }, u"Count"},
      {"float for an integer", [](TWriter& W) { W.WriteDouble(1); }, u"Count"},
      {"integer for a string", [](TWriter& W) { W.WriteInteger(1); }, u"Caption"},
      {"integer for a Boolean", [](TWriter& W) { W.WriteInteger(1); }, u"Visible"},
      {"unknown identifier", [](TWriter& W) { W.WriteIdent(u"psHexagon"); }, u"Shape"},
      {"string for an enumeration", [](TWriter& W) { W.WriteString(u"psSquare"); }, u"Shape"},
      {"unknown set element", [](TWriter& W) { W.WriteSet(1, {u"fsBlink"}); }, u"Font.Style"},
      {"string for a float", [](TWriter& W) { W.WriteString(u"1.5"); }, u"Ratio"},
      {"colour beyond 32 bits", [](TWriter& W) { W.WriteInteger(int64_t{1} << 32); }, u"Color"},
      {"list for a collection", [](TWriter& W) { W.WriteListBegin(); W.WriteListEnd(); }, u"Entries"},
      {"value for a nested object", [](TWriter& W) { W.WriteInteger(1); }, u"Font"},
      {"integer for a defined list", [](TWriter& W) { W.WriteInteger(1); }, u"Notes"},
      {"string for defined binary", [](TWriter& W) { W.WriteString(u"x"); }, u"Blob"},
  };
  for (const Case& c : cases) {
    TBytes bytes = Craft([&](TWriter& W) {
      W.WriteStr(c.Name);
      c.Value(W);
      W.WriteListEnd();
    });
    TPsWidget w;
    EXPECT_EQ(ReadErrorOf(bytes, &w), "Invalid property value") << c.What;
  }
}

TEST(PropertyStreamMalformed, UnknownNamesRaisePropertyDoesNotExist) {
  // Dots are followed only through nested objects: Count exists but has no parts. Empty parts at
  // the start, in the middle or at the end are refused, and the message repeats the full name as
  // written.
  const char16_t* names[] = {u"Nope", u"Font.Nope", u"Nope.Size", u"Count.Size", u"Font.", u".Size", u"Font..Size"};
  for (const char16_t* name : names) {
    TBytes bytes = Craft([&](TWriter& W) {
      W.WriteStr(name);
      W.WriteInteger(1);
      W.WriteListEnd();
    });
    TPsWidget w;
    EXPECT_EQ(ReadErrorOf(bytes, &w), "Property " + UTF8Encode(name) + " does not exist");
  }
}

TEST(PropertyStreamMalformed, ItemClassesMustBeRegisteredAndFitTheCollection) {
  // Builds a collection with one item of the given class and no properties. The ends close the
  // item, the collection and the block, in that order.
  auto withClass = [](const char16_t* ClassName) {
    return Craft([&](TWriter& W) {
      W.WriteStr(u"Entries");
      W.WriteValue(vaCollection);
      W.WriteValue(vaIdent);
      W.WriteStr(ClassName);
      W.WriteListBegin();
      W.WriteListEnd();
      W.WriteListEnd();
      W.WriteListEnd();
    });
  };
  TPsWidget w;
  EXPECT_EQ(ReadErrorOf(withClass(u"TPsNoSuchEntry"), &w), "Class TPsNoSuchEntry not found");
  EXPECT_EQ(ReadErrorOf(withClass(u"TPsOtherItem"), &w), "Invalid property value");
  // The widget is reused after two failed reads. A successful read replaces the collection's
  // contents, so index 0 is the new item.
  EXPECT_EQ(ReadErrorOf(withClass(u"TPsMarkEntry"), &w), "<no exception>");
  EXPECT_EQ(w.Entries.GetItem(0)->ClassType(), TPsMarkEntry::StaticClass());
}

TEST(PropertyStreamMalformed, BadTagsAndLengthsRaiseReadErrors) {
  struct Case {
    const char* What;
    TBytes Value;  // bytes after the name "Caption"
    const char* Message;
  };
  // Lengths are checked against what the stream can hold, so 0x7FFFFFFF with one byte behind it is
  // a format error. The wide length 0x40000000 counts units of two bytes. A one-byte length that
  // runs past the end fails differently, as a plain read error.
  const Case cases[] = {
      {"unknown tag", {0x63}, "Invalid stream format"},
      {"huge length", {vaUTF8String, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, "Invalid stream format"},
      {"negative length", {vaLString, 0xFF, 0xFF, 0xFF, 0xFF}, "Invalid stream format"},
      {"huge wide length", {vaWString, 0x00, 0x00, 0x00, 0x40, 'a', 0}, "Invalid stream format"},
      {"short string", {vaString, 10, 'a'}, "Stream read error"},
      {"nothing", {}, "Stream read error"},
  };
  for (const Case& c : cases) {
    TBytes bytes = {7, 'C', 'a', 'p', 't', 'i', 'o', 'n'};
    bytes.insert(bytes.end(), c.Value.begin(), c.Value.end());
    TPsWidget w;
    EXPECT_EQ(ReadErrorOf(bytes, &w), c.Message) << c.What;
  }
  // A defined binary property with a length beyond the stream.
  TBytes blob = {4, 'B', 'l', 'o', 'b', vaBinary, 0x00, 0x00, 0x00, 0x10, 1, 2};
  TPsWidget w;
  EXPECT_EQ(ReadErrorOf(blob, &w), "Invalid stream format");
}

// If the leftover 2 and list end went unnoticed, the reader would take them for the name of the
// next entry.
TEST(PropertyStreamMalformed, ADefinedReaderMustTakeExactlyItsValue) {
  TPsSloppy sloppy;
  TBytes bytes = Save(&sloppy);
  TPsSloppy dst;
  EXPECT_EQ(ReadErrorOf(bytes, &dst), "Invalid property value");
}

TEST(PropertyStreamMalformed, DeepNestingIsRefused) {
  // Lists inside a defined property.
  TBytes lists = {5, 'N', 'o', 't', 'e', 's'};
  // The lists are closed correctly and the block is ended, so depth is the only thing to object
  // to.
  lists.insert(lists.end(), 1000, vaList);
  lists.insert(lists.end(), 1000, vaNull);
  lists.push_back(vaNull);
  TPsWidget w;
  EXPECT_EQ(ReadErrorOf(lists, &w), "Invalid stream format");

  // Boxes inside boxes.
  const int depth = 200;
  // Each round opens a collection and one box in it, then names that box's Children, so the
  // deepest collection is opened after the loop. The closing loop ends one collection and one box
  // per round; the last two ends belong to Entries and the block.
  TBytes boxes = Craft([&](TWriter& W) {
    W.WriteStr(u"Entries");
    for (int i = 0; i < depth; ++i) {
      W.WriteValue(vaCollection);
      W.WriteValue(vaIdent);
      W.WriteStr(u"TPsBoxEntry");
      W.WriteListBegin();
      W.WriteStr(u"Children");
    }
    W.WriteValue(vaCollection);
    for (int i = 0; i < depth; ++i) {
      W.WriteListEnd();  // the inner collection
      W.WriteListEnd();  // the item's properties
    }
    W.WriteListEnd();
    W.WriteListEnd();
  });
  TPsWidget w2;
  EXPECT_EQ(ReadErrorOf(boxes, &w2), "Invalid stream format");
}

TEST(PropertyStreamMalformed, NestingWithinTheLimitIsRead) {
  TPsWidget src;
  TCollection* level = &src.Entries;
  for (int i = 0; i < 10; ++i) {
    auto* box = static_cast<TPsBoxEntry*>(level->AddItem(std::make_unique<TPsBoxEntry>(level)));
    // A different width at each level shows that none was dropped or swapped on the way back.
    box->Width = i + 1;
    level = &box->Children;
  }
  TPsWidget dst;
  Load(Save(&src), &dst);
  TCollection* read = &dst.Entries;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(read->GetCount(), 1);
    auto* box = read->ItemAs<TPsBoxEntry>(0);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Width, i + 1);
    read = &box->Children;
  }
}

TEST(PropertyStreamMalformed, RandomDamageNeverEscapesAsAnythingButReadError) {
  TPsDerived src;
  FillWidget(src);
  const TBytes good = Save(&src);
  // The fixed seed makes the same damage come back on each run, so a failing round can be
  // repeated.
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<size_t> pos(0, good.size() - 1);
  std::uniform_int_distribution<int> byte(0, 255), count(1, 4);
  int failures = 0;
  for (int round = 0; round < 3000; ++round) {
    TBytes bad = good;
    // A position can be drawn twice and a byte can be replaced by itself, so some rounds leave a
    // block that still reads. Success is therefore allowed, while an exception other than
    // EReadError would end the test.
    for (int k = count(rng); k > 0; --k) bad[pos(rng)] = static_cast<uint8_t>(byte(rng));
    TPsDerived dst;
    try {
      TReadOnlyMemoryStream view(bad);
      TReader r(view);
      r.ReadProperties(&dst);
    } catch (const EReadError&) {
      ++failures;
    }
  }
  // Guards against a loop that damages nothing that matters and passes without testing the error
  // path.
  EXPECT_GT(failures, 0);
}

TEST(PropertyStreamReading, SkipValueSkipsEveryKind) {
  TPsWidget src;
  FillWidget(src);
  TBytes bytes = Craft([&](TWriter& W) {
    W.WriteListBegin();
    W.WriteFloat(1);
    W.WriteCurrency(1);
    W.WriteSingle(1);
    W.WriteDate(1);
    W.WriteIdent(u"x");
    W.WriteSet(3, {u"a", u"b"});
    W.WriteBinary("ab", 2);
    W.WriteCollection(&src.Entries);
    W.WriteListEnd();
    W.WriteInteger(99);
  });
  bytes.insert(bytes.end(), {vaWString, 1, 0, 0, 0, 'z', 0, vaString, 1, 'q', vaLString, 0, 0, 0, 0, vaNil});
  TReadOnlyMemoryStream view(bytes);
  TReader r(view);
  // One call skips the outer list with all its contents, nested collection included. Reading 99
  // next proves that it stopped at the right byte.
  r.SkipValue();
  EXPECT_EQ(r.ReadInteger(), 99);
  // Covers the four values appended by hand: a wide string, a short string, an empty long string
  // and nil.
  for (int i = 0; i < 4; ++i) r.SkipValue();
  EXPECT_EQ(view.GetPosition(), view.GetSize());
}

TEST(PropertyStreamReading, ReadingIntoNothingSkipsTheBlock) {
  TPsWidget src;
  FillWidget(src);
  TBytes bytes = Save(&src);
  TReadOnlyMemoryStream view(bytes);
  TReader r(view);
  // With no object to fill, the block is still walked to its end, so reading could go on with
  // whatever follows.
  r.ReadProperties(nullptr);
  EXPECT_EQ(view.GetPosition(), view.GetSize());
}
