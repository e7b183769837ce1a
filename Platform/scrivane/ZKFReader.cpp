// Reading the native format: fields, item records, tables and documents.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "rtl/PropertyStream.h"
#include "scrivane/DocObject.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKF.h"
#include "scrivane/ZKFInternal.h"

namespace zk {

namespace {

// Message helper: a number as text. UTF8ToString is needed because the messages are UnicodeString
// while std::to_string gives bytes.
UnicodeString N(int64_t V) { return UTF8ToString(std::to_string(V)); }
UnicodeString Q(std::string_view S) { return u"\"" + UTF8ToString(S) + u"\""; }
// A field as it stood in the line, shortened for messages.
UnicodeString Shown(const TZKFField& F) {
  // A quoted field is shown from its decoded text and a bare one from its raw bytes. Both are cut
  // at 40 units, so a field holding a whole picture in hexadecimal does not end up in an error
  // message.
  if (F.Quoted) return u"\"" + F.Str.substr(0, 40) + u"\"";
  return Q(F.Raw.substr(0, 40));
}

// Errors raised here carry no line number, as these helpers see only one line or field.
// TZKFReader::Fields and TZKFReader::Guard catch them and add the "ZKF line <n>: " prefix.
[[noreturn]] void FieldError(const UnicodeString& Msg) { throw EReadError(Msg); }

int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// Decodes one quoted string starting at Line[Pos] == '"'; Pos ends after
// the closing quote.
UnicodeString DecodeString(std::string_view Line, size_t& Pos) {
  // Plain characters are not copied one by one: runStart marks the beginning of the current run,
  // and flush converts the run from UTF-8 in one go when an escape or the closing quote ends it.
  // Cutting there cannot split a multi-byte character, because the bytes of such a character are
  // all 0x80 or higher and so differ from '"' and '\\'.
  UnicodeString out;
  size_t i = Pos + 1;
  size_t runStart = i;
  auto flush = [&](size_t End) {
    if (End > runStart) out += UTF8ToString(Line.substr(runStart, End - runStart));
  };
  while (true) {
    if (i >= Line.size()) FieldError(u"unterminated string");
    const char c = Line[i];
    if (c == '"') {
      flush(i);
      Pos = i + 1;
      return out;
    }
    if (c != '\\') {
      ++i;
      continue;
    }
    // The run before the backslash has to go out first, otherwise the decoded character would land
    // in front of it. For the line text a\tb the order is: flush "a", append the tab, restart the
    // run at "b".
    flush(i);
    if (i + 1 >= Line.size()) FieldError(u"unterminated string");
    const char e = Line[i + 1];
    i += 2;
    switch (e) {
      case '\\': out += u'\\'; break;
      case '"': out += u'"'; break;
      case 'n': out += u'\n'; break;
      case 'r': out += u'\r'; break;
      case 't': out += u'\t'; break;
      case 'u': {
        // At this point i stands on the first of the four digits, so i + 4 may equal the line's
        // size but not pass it. A line that ends right after the digits gets through here and then
        // fails as unterminated on the next pass.
        if (i + 4 > Line.size()) FieldError(u"invalid escape sequence");
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
          const int d = HexDigit(Line[i + k]);
          if (d < 0) FieldError(u"invalid escape sequence");
          v = v * 16 + static_cast<uint32_t>(d);
        }
        out += static_cast<Char>(v);
        i += 4;
        break;
      }
      default: FieldError(u"invalid escape sequence");
    }
    // The next run begins after the escape, and i already points there.
    runStart = i;
  }
}

}  // namespace

// ---- fields -------------------------------------------------------------------------------

bool ZKFUnhex(std::string_view Hex, std::vector<uint8_t>& Out) {
  // Two digits make one byte, high half first: "1F" gives 1 << 4 | 15 = 31. An empty text is valid
  // and gives no bytes. On false, Out may hold a partly decoded result, so callers must drop it.
  if (Hex.size() % 2 != 0) return false;
  Out.resize(Hex.size() / 2);
  for (size_t i = 0; i < Out.size(); ++i) {
    const int hi = HexDigit(Hex[2 * i]), lo = HexDigit(Hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    Out[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  return true;
}

// Only the space separates fields, and runs of spaces count as one, so leading, doubled and
// trailing spaces produce no empty fields. Raw is a view into Line and is valid only as long as
// the caller's text lives; Str is a decoded copy.
TZKFFields ZKFSplitFields(std::string_view Line) {
  TZKFFields fields;
  size_t i = 0;
  while (i < Line.size()) {
    if (Line[i] == ' ') {
      ++i;
      continue;
    }
    TZKFField f;
    if (Line[i] == '"') {
      f.Quoted = true;
      f.Str = DecodeString(Line, i);
      // Without this test "a"b would be taken as two fields. The reverse case is accepted: a quote
      // inside a bare word is an ordinary character of that word.
      if (i < Line.size() && Line[i] != ' ') FieldError(u"a string must be followed by a space");
    } else {
      const size_t start = i;
      while (i < Line.size() && Line[i] != ' ') ++i;
      f.Raw = Line.substr(start, i - start);
    }
    fields.push_back(std::move(f));
  }
  return fields;
}

int64_t ZKFFieldInt64(const TZKFField& F) {
  const std::string_view s = F.Raw;
  // A quoted field has an empty Raw, so a number in quotes is refused here, before s[0] is read.
  if (F.Quoted || s.empty()) FieldError(u"invalid number " + Shown(F));
  if (s[0] == '#') {
    // The size includes the '#': 2 to 9 characters are 1 to 8 digits, which is what fits the
    // 32-bit v without losing bits.
    if (s.size() < 2 || s.size() > 9) FieldError(u"invalid number " + Shown(F));
    uint32_t v = 0;
    for (size_t k = 1; k < s.size(); ++k) {
      const int d = HexDigit(s[k]);
      if (d < 0) FieldError(u"invalid number " + Shown(F));
      v = v << 4 | static_cast<uint32_t>(d);
    }
    // The pattern is returned as an unsigned value, so #FFFFFFFF is 4294967295 here and not -1.
    // The typed readers built on this one decide what that means.
    return v;
  }
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars stops at the first character it cannot use, so the end pointer must be compared as
  // well; otherwise "12x" would read as 12. A number too large for 64 bits is reported through ec.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size()) FieldError(u"invalid number " + Shown(F));
  return v;
}

// The same bits give different results by spelling: #FFFFFFFF becomes -1, while the decimal
// 4294967295 is refused as out of range.
int32_t ZKFFieldInt(const TZKFField& F) {
  const int64_t v = ZKFFieldInt64(F);
  // '#' patterns are 32-bit words; decimal numbers must fit.
  if (!F.Raw.empty() && F.Raw[0] == '#') return static_cast<int32_t>(static_cast<uint32_t>(v));
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
    FieldError(u"number out of range " + Shown(F));
  return static_cast<int32_t>(v);
}

// The comparison is made on the 64-bit value before it is narrowed, so a large number cannot wrap
// into the range. Unlike in ZKFFieldInt, a '#' pattern is not reinterpreted as signed: #FFFFFFFF
// is 4294967295 and fails for every Max an int32_t can hold.
int32_t ZKFFieldRange(const TZKFField& F, int32_t Min, int32_t Max) {
  const int64_t v = ZKFFieldInt64(F);
  if (v < Min || v > Max) FieldError(u"number out of range " + Shown(F));
  return static_cast<int32_t>(v);
}

// Accepts both decimal spellings of a 32-bit pattern, signed and unsigned: -1 and 4294967295 each
// give 0xFFFFFFFF.
uint32_t ZKFFieldColor(const TZKFField& F) {
  const int64_t v = ZKFFieldInt64(F);
  if (v < std::numeric_limits<int32_t>::min() || v > int64_t(std::numeric_limits<uint32_t>::max()))
    FieldError(u"number out of range " + Shown(F));
  return static_cast<uint32_t>(v);
}

double ZKFFieldFloat(const TZKFField& F) {
  const std::string_view s = F.Raw;
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars also understands "inf" and "nan", which the isfinite test turns away so that no
  // such size reaches a font. It ignores the locale, so the decimal separator is a point on every
  // system.
  if (F.Quoted || s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
    FieldError(u"invalid number " + Shown(F));
  return v;
}

// The result is a reference into F, so it must not outlive the field list it came from.
const UnicodeString& ZKFFieldString(const TZKFField& F) {
  if (!F.Quoted) FieldError(u"a string is expected instead of " + Shown(F));
  return F.Str;
}

namespace {

// Count includes the leading word: "i 5 12" has three fields. Callers run this before they index
// into the list.
void ExpectCount(const TZKFFields& F, size_t Count) {
  if (F.size() != Count)
    FieldError(N(static_cast<int64_t>(Count)) + u" fields expected, " + N(static_cast<int64_t>(F.size())) + u" found");
}

// The keyword must be a bare word. A line starting with the quoted string "props" does not match
// "props".
bool Is(const TZKFFields& F, std::string_view Word) { return !F.empty() && !F[0].Quoted && F[0].Raw == Word; }

}  // namespace

// The first word alone decides whether the line belongs here. Once it matches, wrong counts or
// values raise instead of returning false, so false strictly means "some other kind of line" and
// the caller can report it as unknown.
bool ZKFApplyPropertyFields(TCustomZKItemInfo& Item, const TZKFFields& F) {
  if (Is(F, "i")) {
    ExpectCount(F, 3);
    Item.SetExtraIntPropertyEx(ZKFFieldInt(F[1]), ZKFFieldInt(F[2]));
    return true;
  }
  if (Is(F, "s")) {
    ExpectCount(F, 3);
    const int32_t prop = ZKFFieldInt(F[1]);
    // An item refuses a string property through the result of the setter; it is raised here, since
    // returning false would wrongly say that the line's kind is unknown.
    if (!Item.SetExtraStrProperty(prop, ZKFFieldString(F[2])))
      FieldError(u"unknown string property " + N(prop) + u" of " + Item.ClassName());
    return true;
  }
  if (Is(F, "c")) {
    ExpectCount(F, 3);
    const UnicodeString& name = ZKFFieldString(F[1]);
    if (name.empty()) FieldError(u"a property name is empty");
    // The value is handed over as text: a number as written, a string decoded.
    Item.SetExtraCustomProperty(name, F[2].Quoted ? F[2].Str : UTF8ToString(F[2].Raw));
    return true;
  }
  if (Is(F, "anchor")) {
    ExpectCount(F, 3);
    Item.CreateAnchor(ZKFFieldString(F[1]), ZKFFieldString(F[2]));
    return true;
  }
  return false;
}

bool ZKFSetExtraPropertyFromStr(TCustomZKItemInfo& Item, const std::string& Line) {
  return ZKFApplyPropertyFields(Item, ZKFSplitFields(Line));
}

// ---- the reader ---------------------------------------------------------------------------

std::string ZKFReadRest(TStream& Stream) {
  const int64_t rest = Stream.GetRemaining();
  if (rest <= 0) return {};
  // Keeps the conversion to size_t below from cutting off a 64-bit length where size_t is
  // narrower.
  if (static_cast<uint64_t>(rest) > std::numeric_limits<size_t>::max() / 4) throw EOutOfMemory(u"Out of memory");
  std::string s(static_cast<size_t>(rest), '\0');
  Stream.ReadBuffer(s.data(), rest);
  return s;
}

bool IsZKFData(const uint8_t* Data, size_t Size) {
  size_t at = 0;
  // The mark is skipped only when all three bytes are there, so at never exceeds Size and Size -
  // at below cannot wrap around.
  if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) at = 3;
  const size_t n = sizeof ZKFSignature - 1;
  if (Size - at < n || std::memcmp(Data + at, ZKFSignature, n) != 0) return false;
  // The signature must be the whole line. Without this test data beginning with "%ZKF 10" would
  // pass as version 1.
  return Size - at == n || Data[at + n] == '\n' || Data[at + n] == '\r';
}

bool IsZKFStream(TStream& Stream) {
  const int64_t pos = Stream.GetPosition();
  // The longest prefix IsZKFData looks at is 10 bytes: 3 for the byte-order mark, 6 for the
  // signature and 1 for the line end. A shorter stream gives a smaller n, and only that many bytes
  // are examined.
  uint8_t head[16] = {};
  const int64_t n = Stream.Read(head, sizeof head);
  Stream.SetPosition(pos);
  return IsZKFData(head, static_cast<size_t>(n));
}

// FLines holds views into FText, so the text must be moved into the member before it is split, and
// FText may not change afterwards. The fields returned by Fields refer to the same buffer.
TZKFReader::TZKFReader(std::string Text) : FText(std::move(Text)) {
  std::string_view all(FText);
  if (all.size() >= 3 && static_cast<uint8_t>(all[0]) == 0xEF && static_cast<uint8_t>(all[1]) == 0xBB &&
      static_cast<uint8_t>(all[2]) == 0xBF)
    all.remove_prefix(3);
  size_t start = 0;
  while (start < all.size()) {
    size_t end = all.find('\n', start);
    if (end == std::string_view::npos) end = all.size();
    std::string_view line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    FLines.push_back(line);
    // Going past the '\n' ends the loop when the text closes with one, so a final line end adds no
    // empty line. An empty line in the middle is kept, which keeps indexes and reported line
    // numbers in step with the text.
    start = end + 1;
  }
  if (FLines.empty() || FLines[0].substr(0, 5) != "%ZKF ") Fail(0, u"not a ZKF document");
  if (FLines[0] != ZKFSignature) Fail(0, u"unsupported ZKF version " + Q(FLines[0].substr(5, 20)));
}

std::string_view TZKFReader::Line(int Index) const { return FLines[static_cast<size_t>(Index)]; }

// Splitting is repeated on each call and nothing is cached. Callers that need a line's fields more
// than once keep the returned list.
TZKFFields TZKFReader::Fields(int Index) const {
  try {
    return ZKFSplitFields(Line(Index));
  } catch (const Exception& E) {
    Fail(Index, E.Message());
  }
}

// Index counts from 0 and the message from 1. Do not call this inside a Guard block: Guard would
// catch the exception and put a second line prefix in front.
void TZKFReader::Fail(int Index, const UnicodeString& Msg) const {
  throw EReadError(u"ZKF line " + N(int64_t(Index) + 1) + u": " + Msg);
}

void TZKFReader::FailScrivane(int Index, const UnicodeString& Msg) const {
  throw EScrivaneError(u"ZKF line " + N(int64_t(Index) + 1) + u": " + Msg);
}

// Example: a header at index 4 in a scope ending at 10 has 10 - 4 - 1 = 5 lines available. An
// announced 5 returns 10, and 6 is an error. The comparison is done in 64 bits, so a huge count is
// refused before the cast to int. The result is at least Index + 1, which guarantees that loops
// over records move forward.
int TZKFReader::RecordEnd(int Index, const TZKFField& Field, int ScopeEnd) const {
  int64_t n = 0;
  Guard(Index, [&] { n = ZKFFieldInt64(Field); });
  const int64_t available = int64_t(ScopeEnd) - Index - 1;
  if (n < 0 || n > available)
    Fail(Index, u"the record announces " + N(n) + u" lines, " + N(available) + u" follow");
  return Index + 1 + static_cast<int>(n);
}

void TZKFReader::CheckTextStyle(int Line, int& StyleNo) const {
  if (!CheckStyle || CheckStyle->GetTextStyles().IsValidIndex(StyleNo)) return;
  if (Options.Contains(zkfoConvertUnknownStylesToZero)) {
    StyleNo = 0;
    return;
  }
  FailScrivane(Line, u"invalid style number " + N(StyleNo));
}

void TZKFReader::CheckParaStyle(int Line, int& ParaNo) const {
  if (!CheckStyle || CheckStyle->GetParaStyles().IsValidIndex(ParaNo)) return;
  if (Options.Contains(zkfoConvertUnknownStylesToZero)) {
    ParaNo = 0;
    return;
  }
  FailScrivane(Line, u"invalid paragraph style number " + N(ParaNo));
}

// Only decodes the line; ReadPropsBytes applies the bytes. The two steps are separate so that a
// table can find its settings line malformed early and still apply the settings after its grid
// exists.
std::vector<uint8_t> TZKFReader::PropsBytes(int Line) const {
  const TZKFFields f = Fields(Line);
  if (!Is(f, "props")) Fail(Line, u"a props line is expected");
  if (f.size() != 2 || f[1].Quoted) Fail(Line, u"2 fields expected, " + N(int64_t(f.size())) + u" found");
  std::vector<uint8_t> bytes;
  if (!ZKFUnhex(f[1].Raw, bytes)) Fail(Line, u"invalid hexadecimal data");
  return bytes;
}

void ZKFReadProps(const std::vector<uint8_t>& Bytes, TPersistent& Obj) {
  TReadOnlyMemoryStream s(Bytes);
  TReader r(s);
  r.ReadProperties(&Obj);
  // Bytes left over mean that the block was not what the object's reader took it for, so they are
  // an error and not ignored.
  if (s.GetPosition() != s.GetSize()) throw EReadError(u"invalid property data");
}

void TZKFReader::ReadPropsBytes(int Line, const std::vector<uint8_t>& Bytes, TPersistent& Obj) const {
  Guard(Line, [&] { ZKFReadProps(Bytes, Obj); });
}

void TZKFReader::ReadPropsLine(int Line, TPersistent& Obj) const { ReadPropsBytes(Line, PropsBytes(Line), Obj); }

// Ends because ReadItem returns an index after its header line, even for a record it skips. End
// limits each record, so an item inside a cell cannot claim lines of the next cell.
void TZKFReader::ReadItems(int Line, int End, TCustomZKData& Data, int Depth) const {
  while (Line < End) Line = ReadItem(Line, End, Data, Depth);
}

void TZKFReader::ReadItemLine(int Line, TCustomZKItemInfo& Item) const {
  const TZKFFields f = Fields(Line);
  if (Is(f, "picture")) {
    // Picture lines are handled here and not passed to the item's ReadZKFLine; for an item that is
    // no picture they count as unknown.
    auto* g = ObjectAs<TZKGraphicItemInfo>(&Item);
    if (!g) Fail(Line, u"unknown property line " + Q(this->Line(Line).substr(0, 20)));
    TZKGraphicType kind = zkgkNone;
    int32_t w = 0, h = 0;
    std::vector<uint8_t> bytes;
    Guard(Line, [&] {
      ExpectCount(f, 5);
      kind = static_cast<TZKGraphicType>(ZKFFieldRange(f[1], 0, 6));
      w = ZKFFieldRange(f[2], 0, std::numeric_limits<int32_t>::max());
      h = ZKFFieldRange(f[3], 0, std::numeric_limits<int32_t>::max());
      if (f[4].Quoted || !ZKFUnhex(f[4].Raw, bytes)) throw EReadError(u"invalid hexadecimal data");
    });
    // This stands outside the Guard above because only a picture the handler cannot create may be
    // ignored. Wrong field counts, sizes or hexadecimal digits remain errors whatever the options
    // say. When the failure is ignored the item stays in the document without the stored picture.
    try {
      g->SetGraphic(TZKGraphicHandler::CreateFromStoredBytes(kind, std::move(bytes), w, h));
    } catch (const Exception& E) {
      if (!Options.Contains(zkfoIgnoreUnknownPictures)) Fail(Line, E.Message());
    }
    return;
  }
  // Every other line goes to the item, so that derived classes read lines of
  // their own; the default applies the generic property lines.
  bool known = false;
  // The item gets the raw text and not the split fields. this->Line is spelled out because the
  // parameter Line hides the method.
  Guard(Line, [&] { known = Item.ReadZKFLine(std::string(this->Line(Line))); });
  if (!known) Fail(Line, u"unknown property line " + Q(this->Line(Line).substr(0, 20)));
}

// Works in a fixed order: header fields, item creation, styles and flags, the kind's own fields,
// the text line, the remaining lines, and only then the insertion into Data. Depth is passed on
// for tables, whose cells call back into this method through ReadItems.
int TZKFReader::ReadItem(int Line, int End, TCustomZKData& Data, int Depth) const {
  const TZKFFields f = Fields(Line);
  if (f.size() < 6) Fail(Line, u"an item header needs at least 6 fields, " + N(int64_t(f.size())) + u" found");
  int styleNo = 0, para = 0, options = 0, hasText = 0;
  UnicodeString tag;
  Guard(Line, [&] {
    styleNo = ZKFFieldInt(f[0]);
    para = ZKFFieldInt(f[2]);
    options = ZKFFieldRange(f[3], 0, 63);
    hasText = ZKFFieldRange(f[4], 0, 1);
    tag = ZKFFieldString(f[5]);
  });
  // The extent of the record is settled before the item is created, so an unknown kind can be
  // skipped as a whole, including any records nested in it.
  const int bodyEnd = RecordEnd(Line, f[1], End);

  std::unique_ptr<TCustomZKItemInfo> item = CreateScrivaneItem(styleNo, &Data);
  if (!item) {
    if (Options.Contains(zkfoIgnoreUnknownItems)) return bodyEnd;
    FailScrivane(Line, u"unknown item style number " + N(styleNo));
  }
  if (styleNo >= 0) {
    CheckTextStyle(Line, styleNo);
    item->SetStyleNo(styleNo);
  }
  // The options must be set before StartsParagraph is asked below, as that depends on the item's
  // flags. The first item of a data counts as a paragraph start whatever its flags are.
  item->SetItemOptions(TZKItemOptions::FromBits(static_cast<uint32_t>(options)));
  // The paragraph style counts where the item starts a paragraph; an item
  // that continues one takes that paragraph's style when it is added.
  if (item->StartsParagraph() || Data.GetItemCount() == 0) CheckParaStyle(Line, para);
  item->SetParaNo(para);
  item->SetTag(tag);

  // The kind's own header fields.
  const size_t tail = f.size() - 6;
  auto tailField = [&](size_t K) -> const TZKFField& { return f[6 + K]; };
  auto expectTail = [&](size_t Count) {
    if (tail != Count)
      Fail(Line, N(int64_t(6 + Count)) + u" fields expected, " + N(int64_t(f.size())) + u" found");
  };
  int rows = 0, cols = 0;
  // The first class that matches decides how the tail is read, so an item that fits more than one
  // of these casts is taken as the earlier one. An item that fits none, such as plain text, must
  // have no tail. expectTail runs before any tailField access and so protects the indexing.
  auto* table = ObjectAs<TZKTableItemInfo>(item.get());
  if (table) {
    expectTail(2);
    Guard(Line, [&] {
      rows = ZKFFieldRange(tailField(0), 0, std::numeric_limits<int32_t>::max());
      cols = ZKFFieldRange(tailField(1), 0, std::numeric_limits<int32_t>::max());
    });
  } else if (auto* r = ObjectAs<TZKRectItemInfo>(item.get())) {
    expectTail(1);
    Guard(Line, [&] { r->SetVAlign(static_cast<TZKVAlign>(ZKFFieldRange(tailField(0), 0, zkvaRight))); });
  } else if (auto* t = ObjectAs<TZKTabItemInfo>(item.get())) {
    expectTail(1);
    int ts = 0;
    Guard(Line, [&] { ts = ZKFFieldInt(tailField(0)); });
    // A tab carries a second text style number, which needs the same check as the item's own or it
    // could point outside the style list.
    CheckTextStyle(Line, ts);
    t->SetTextStyleNo(ts);
  } else if (auto* m = ObjectAs<TZKListMarkerItemInfo>(item.get())) {
    expectTail(4);
    Guard(Line, [&] {
      m->SetListNo(ZKFFieldRange(tailField(0), 0, std::numeric_limits<int32_t>::max()));
      m->SetLevel(ZKFFieldRange(tailField(1), 0, std::numeric_limits<int32_t>::max()));
      m->SetStartFrom(ZKFFieldInt(tailField(2)));
      m->SetUseStartFrom(ZKFFieldRange(tailField(3), 0, 1) != 0);
    });
  } else if (auto* b = ObjectAs<TZKBreakItemInfo>(item.get())) {
    expectTail(3);
    Guard(Line, [&] {
      b->SetColor(ZKFFieldColor(tailField(0)));
      b->SetLineWidth(ZKFFieldInt(tailField(1)));
      b->SetBreakStyle(static_cast<TZKBreakStyle>(ZKFFieldRange(tailField(2), 0, zkbrsDouble)));
    });
  } else {
    expectTail(0);
  }

  int cursor = Line + 1;
  // The flag in the header, and not the look of the line, says whether the first body line is
  // text. This keeps a text apart from property lines, which are read from the cursor onwards.
  if (hasText) {
    if (cursor >= bodyEnd) Fail(Line, u"the item's text line is missing");
    const TZKFFields t = Fields(cursor);
    if (t.size() != 1 || !t[0].Quoted) Fail(cursor, u"a quoted text is expected");
    item->SetItemText(t[0].Str);
    ++cursor;
  }
  if (table) {
    ReadTableBody(Line, cursor, bodyEnd, *table, rows, cols, Depth + 1, true, true);
  } else {
    for (; cursor < bodyEnd; ++cursor) ReadItemLine(cursor, *item);
  }
  // The item joins Data only when it is complete, so an error in its lines leaves no half-read
  // item behind. The Guard reports a refusal by InsertItem at the header line.
  Guard(Line, [&] { Data.InsertItem(Data.GetItemCount(), std::move(item)); });
  return bodyEnd;
}

// Nothing is built until the sizes and all cell headers have been checked. Then the order is grid,
// settings, cell contents, merges.
void TZKFReader::ReadTableBody(int HeaderLine, int Line, int End, TZKTableItemInfo& Table, int Rows, int Cols,
                               int Depth, bool AllowItemLines, bool WithSettings) const {
  // A table outside any other arrives with Depth 1, and one in its cells with 2, so the sixteenth
  // level is still read and the seventeenth refused. This also limits the recursion through
  // ReadItem.
  if (Depth > ZKFMaxNesting)
    Fail(HeaderLine, u"tables nested more than " + N(ZKFMaxNesting) + u" levels deep");
  int cursor = Line;
  if (AllowItemLines)
    while (cursor < End && !Is(Fields(cursor), "props")) ReadItemLine(cursor++, Table);
  std::vector<uint8_t> settings;
  int settingsLine = -1;
  if (WithSettings) {
    if (cursor >= End) Fail(HeaderLine, u"the table's props line is missing");
    settingsLine = cursor;
    // Decoded now, applied once InitCells has made the grid.
    settings = PropsBytes(cursor++);
  }
  // Sizes.
  if (cursor + 2 > End) Fail(HeaderLine, u"the table's widths and heights lines are missing");
  const TZKFFields widths = Fields(cursor), heights = Fields(cursor + 1);
  if (!Is(widths, "widths")) Fail(cursor, u"a widths line is expected");
  if (!Is(heights, "heights")) Fail(cursor + 1, u"a heights line is expected");
  // The announced columns must match the fields really present, which also limits the vectors
  // allocated below. Three columns need four fields, as in "widths 80 0 120".
  if (widths.size() != size_t(Cols) + 1)
    Fail(cursor, N(int64_t(Cols) + 1) + u" fields expected, " + N(int64_t(widths.size())) + u" found");
  if (heights.size() != size_t(Rows) + 1)
    Fail(cursor + 1, N(int64_t(Rows) + 1) + u" fields expected, " + N(int64_t(heights.size())) + u" found");
  std::vector<int32_t> w(static_cast<size_t>(Cols)), h(static_cast<size_t>(Rows));
  Guard(cursor, [&] {
    for (int c = 0; c < Cols; ++c) w[size_t(c)] = ZKFFieldRange(widths[size_t(c) + 1], 0, std::numeric_limits<int32_t>::max());
  });
  Guard(cursor + 1, [&] {
    for (int r = 0; r < Rows; ++r) h[size_t(r)] = ZKFFieldRange(heights[size_t(r) + 1], 0, std::numeric_limits<int32_t>::max());
  });
  cursor += 2;

  // The cell records, counted before the grid is made so that its size is
  // bounded by them.
  struct TCellRecord {
    // Line is the cell's header, Line + 1 its props line, and the items run from Line + 2 up to
    // BodyEnd, which is exclusive.
    int Line, BodyEnd, Row, Col, RowSpan, ColSpan;
  };
  std::vector<TCellRecord> cells;
  for (int p = cursor; p < End;) {
    const TZKFFields f = Fields(p);
    if (!Is(f, "cell")) Fail(p, u"a cell record is expected");
    if (f.size() != 6) Fail(p, u"6 fields expected, " + N(int64_t(f.size())) + u" found");
    TCellRecord rec{p, 0, 0, 0, 0, 0};
    Guard(p, [&] {
      // Row and Col must be read before the spans, whose upper limits depend on them: in a grid of
      // 4 rows a cell in row 2 may span at most 4 - 2 = 2. With no rows or columns the limit is
      // -1, so any cell record is refused.
      rec.Row = ZKFFieldRange(f[1], 0, Rows - 1 < 0 ? -1 : Rows - 1);
      rec.Col = ZKFFieldRange(f[2], 0, Cols - 1 < 0 ? -1 : Cols - 1);
      rec.RowSpan = ZKFFieldRange(f[3], 1, Rows - rec.Row);
      rec.ColSpan = ZKFFieldRange(f[4], 1, Cols - rec.Col);
    });
    rec.BodyEnd = RecordEnd(p, f[5], End);
    // A body end directly after the header means that no lines were announced, and the later
    // access to Line + 1 would leave the record.
    if (rec.BodyEnd == p + 1) Fail(p, u"the cell's props line is missing");
    cells.push_back(rec);
    p = rec.BodyEnd;
  }
  // The product is taken in 64 bits because two int factors can overflow. covered counts positions
  // without a record of their own. Example: 100 x 100 positions with 50 records leave 9950
  // covered, more than 4096 + 64 * 50 = 7296, so the table is refused; with 100 records it is 9900
  // against 10496 and passes.
  const int64_t positions = int64_t(Rows) * Cols;
  const int64_t covered = positions - static_cast<int64_t>(cells.size());
  if (positions > ZKFMaxTablePositions || covered > ZKFMaxCoveredBase + ZKFMaxCoveredPerCell * int64_t(cells.size()))
    Fail(HeaderLine, u"table of " + N(Rows) + u" x " + N(Cols) + u" positions is too large");

  // Which record covers each position.
  std::vector<bool> taken(static_cast<size_t>(positions), false);
  // Each step either marks a free position or raises, so the work is limited by the size of the
  // grid even when many records claim large spans. More records than positions must end in an
  // overlap here.
  for (const TCellRecord& c : cells)
    for (int r = c.Row; r < c.Row + c.RowSpan; ++r)
      for (int k = c.Col; k < c.Col + c.ColSpan; ++k) {
        const size_t at = size_t(r) * size_t(Cols) + size_t(k);
        if (taken[at]) Fail(c.Line, u"cell (" + N(c.Row) + u", " + N(c.Col) + u") overlaps another cell");
        taken[at] = true;
      }
  // With overlaps excluded, a position still unmarked is a gap. In a 2 x 2 grid, a cell at (0, 0)
  // spanning two columns and a single cell at (1, 0) leave (1, 1) uncovered.
  for (int r = 0; r < Rows; ++r)
    for (int k = 0; k < Cols; ++k)
      if (!taken[size_t(r) * size_t(Cols) + size_t(k)])
        Fail(HeaderLine, u"no cell covers position (" + N(r) + u", " + N(k) + u")");

  Guard(HeaderLine, [&] {
    Table.InitCells(Rows, Cols);
    for (int c = 0; c < Cols; ++c) Table.SetColWidth(c, w[size_t(c)]);
    for (int r = 0; r < Rows; ++r) Table.SetRowHeight(r, h[size_t(r)]);
  });
  if (WithSettings) ReadPropsBytes(settingsLine, settings, Table);
  for (const TCellRecord& c : cells) {
    TZKTableCellData* cell = Table.GetCells(c.Row, c.Col);
    // Emptying the cell makes the stored records its whole content, and lets ReadItem see an item
    // count of 0 for the first of them.
    cell->Clear();
    ReadPropsLine(c.Line + 1, *cell);
    ReadItems(c.Line + 2, c.BodyEnd, *cell, Depth);
  }
  // Merging waits until every cell has been filled, so the contents are read into a plain grid.
  // MergeCells takes the column span before the row span, the reverse of the order in the record.
  for (const TCellRecord& c : cells)
    if ((c.RowSpan > 1 || c.ColSpan > 1) && !Table.MergeCells(c.Row, c.Col, c.ColSpan, c.RowSpan, false))
      Fail(c.Line, u"cell (" + N(c.Row) + u", " + N(c.Col) + u") cannot be merged");
}

// ---- documents ------------------------------------------------------------------------------

namespace {

// Everything read from the text is collected here before the target is touched. The Has flags tell
// a stored record from a default value, and a null Styles means that there was no styles record.
// Items is given a plain pointer to Styles while parsing; being declared later, it is destroyed
// first.
struct TParsedDocument {
  TZKStyleUnits Units = zkstuPixels;
  bool HasUnits = false;
  std::unique_ptr<TZKStyle> Styles;
  bool HasLayout = false;
  TZKPageLayout Layout;
  int32_t DocumentPixelsPerInch = 0;
  bool HasDocProperties = false;
  std::vector<UnicodeString> DocProperties;
  bool HasBackground = false;
  TAlphaColor Background = 0;
  bool HasDocObjects = false;
  // Index of the props line, kept because the objects are read only after parsing and their errors
  // should still name it.
  int DocObjectsLine = 0;
  std::vector<uint8_t> DocObjects;
  // The items, in a data of their own.
  TCustomZKData Items;
  // The stored options of the first item (in Items it always starts a paragraph).
  TZKItemOptions FirstOptions;
};

void ReadStylesRecord(const TZKFReader& R, int Line, int End, const TZKFFields& H, TZKStyle& S) {
  if (H.size() != 9) R.Fail(Line, u"9 fields expected, " + N(int64_t(H.size())) + u" found");
  R.Guard(Line, [&] {
    S.SetUnits(static_cast<TZKStyleUnits>(ZKFFieldRange(H[2], 0, zkstuEMU)));
    S.SetSpacesInTab(ZKFFieldRange(H[3], 0, 1000));
    S.SetDefaultTabWidth(ZKFFieldInt(H[4]));
    S.SetColor(ZKFFieldColor(H[5]));
    S.SetSelColor(ZKFFieldColor(H[6]));
    S.SetInactiveSelColor(ZKFFieldColor(H[7]));
    S.SetSelOpacity(ZKFFieldRange(H[8], 0, zkOpaque));
  });
  // The lists must start empty so that the k-th stored style gets index k; the item records refer
  // to styles by that position.
  S.GetTextStyles().Clear();
  S.GetParaStyles().Clear();
  S.GetListStyles().Clear();
  for (int p = Line + 1; p < End; ++p) {
    const TZKFFields f = R.Fields(p);
    if (Is(f, "text")) {
      R.Guard(p, [&] {
        ExpectCount(f, 13);
        TZKTextStyle* t = S.GetTextStyles().Add();
        t->SetStyleName(ZKFFieldString(f[1]));
        t->SetFontName(ZKFFieldString(f[2]));
        t->SetSize(ZKFFieldFloat(f[3]));
        t->SetStyle(TZKFontStyles::FromBits(static_cast<uint32_t>(ZKFFieldRange(f[4], 0, 15))));
        t->SetColor(ZKFFieldColor(f[5]));
        t->SetBackColor(ZKFFieldColor(f[6]));
        t->SetVShift(ZKFFieldInt(f[7]));
        t->SetCharScale(ZKFFieldInt(f[8]));
        t->SetCharSpacing(ZKFFieldInt(f[9]));
        t->SetJump(ZKFFieldRange(f[10], 0, 1) != 0);
        t->SetStandard(ZKFFieldRange(f[11], 0, 1) != 0);
        t->SetOptions(TZKTextStyleOptions::FromBits(static_cast<uint32_t>(ZKFFieldRange(f[12], 0, 15))));
      });
    } else if (Is(f, "para")) {
      R.Guard(p, [&] {
        ExpectCount(f, 17);
        TZKParaStyle* s = S.GetParaStyles().Add();
        s->SetStyleName(ZKFFieldString(f[1]));
        s->SetAlignment(static_cast<TZKAlignment>(ZKFFieldRange(f[2], 0, zkaJustify)));
        s->SetSpaceBefore(ZKFFieldInt(f[3]));
        s->SetSpaceAfter(ZKFFieldInt(f[4]));
        s->SetLeftIndent(ZKFFieldInt(f[5]));
        s->SetRightIndent(ZKFFieldInt(f[6]));
        s->SetFirstIndent(ZKFFieldInt(f[7]));
        s->SetLineSpacing(ZKFFieldInt(f[8]));
        TZKBorder b;
        b.Style = static_cast<TZKBorderStyle>(ZKFFieldRange(f[9], 0, zkbsDashed));
        b.Color = ZKFFieldColor(f[10]);
        b.Width = ZKFFieldInt(f[11]);
        b.VisibleSides = TZKBorderSides::FromBits(static_cast<uint32_t>(ZKFFieldRange(f[12], 0, 15)));
        b.Padding = ZKFFieldInt(f[13]);
        s->SetBorder(b);
        s->SetBackgroundColor(ZKFFieldColor(f[14]));
        s->SetOptions(TZKParaOptions::FromBits(static_cast<uint32_t>(ZKFFieldRange(f[15], 0, 7))));
        s->SetStandard(ZKFFieldRange(f[16], 0, 1) != 0);
      });
    } else if (Is(f, "list")) {
      int levels = 0;
      TZKListStyle* l = nullptr;
      R.Guard(p, [&] {
        ExpectCount(f, 4);
        l = S.GetListStyles().Add();
        l->SetStyleName(ZKFFieldString(f[1]));
        l->SetStandard(ZKFFieldRange(f[2], 0, 1) != 0);
        // The limit is the number of lines left in the record: for a list line at index 5 with End
        // 8 it is 8 - 5 - 1 = 2. The loop below can then advance p without testing it against End.
        levels = ZKFFieldRange(f[3], 0, End - p - 1);
      });
      for (int k = 0; k < levels; ++k) {
        ++p;
        const TZKFFields v = R.Fields(p);
        if (!Is(v, "level")) R.Fail(p, u"a level line is expected");
        R.Guard(p, [&] {
          ExpectCount(v, 12);
          // l is set by now: had the Guard block for the list line failed, it would have raised.
          TZKListLevel* lv = l->AddLevel();
          lv->SetListType(static_cast<TZKListType>(ZKFFieldRange(v[1], 0, zkltImage)));
          lv->SetFormatString(ZKFFieldString(v[2]));
          lv->SetStartFrom(ZKFFieldInt(v[3]));
          lv->SetLeftIndent(ZKFFieldInt(v[4]));
          lv->SetMarkerIndent(ZKFFieldInt(v[5]));
          lv->SetMarkerAlignment(static_cast<TZKMarkerAlignment>(ZKFFieldRange(v[6], 0, zkmaCenter)));
          lv->SetImageFileName(ZKFFieldString(v[7]));
          lv->GetFont().SetName(ZKFFieldString(v[8]));
          lv->GetFont().SetSize(ZKFFieldFloat(v[9]));
          lv->GetFont().SetColor(ZKFFieldColor(v[10]));
          lv->GetFont().SetStyle(TZKFontStyles::FromBits(static_cast<uint32_t>(ZKFFieldRange(v[11], 0, 15))));
        });
      }
    } else {
      R.Fail(p, u"unknown style line " + Q(R.Line(p).substr(0, 20)));
    }
  }
  // Style 0 must exist in both lists, as unknown numbers are turned into 0 when
  // zkfoConvertUnknownStylesToZero is set.
  if (S.GetTextStyles().Count() == 0 || S.GetParaStyles().Count() == 0)
    R.Fail(Line, u"a styles record needs a text style and a paragraph style");
}

// Parses a whole document. Target is the data the items are for (its style
// checks the style numbers when the document has no styles of its own).
void ParseDocument(const TZKFReader& R, TCustomZKData& Target, TParsedDocument& Doc) {
  TZKFReader& reader = const_cast<TZKFReader&>(R);
  reader.CheckStyle = Target.GetZKStyle();
  Doc.Items.SetZKStyle(reader.CheckStyle);
  const int end = R.GetLineCount();
  int line = 1;
  while (line < end) {
    const TZKFFields f = R.Fields(line);
    if (f.empty()) R.Fail(line, u"an empty line is no record");
    if (f[0].Quoted) R.Fail(line, u"unknown record " + Shown(f[0]));
    const std::string_view kind = f[0].Raw;
    // Item records have no keyword: their first field is the style number, so a digit or a minus
    // sign marks them.
    const bool isItem = !kind.empty() && (kind[0] == '-' || (kind[0] >= '0' && kind[0] <= '9'));
    if (isItem) {
      const int before = Doc.Items.GetItemCount();
      // The flags are taken straight from the header because the first item in Items becomes a
      // paragraph start. While unknown items are being skipped the count stays 0, so the flags end
      // up being those of the first item kept. Short headers are left for ReadItem to report.
      if (before == 0 && f.size() > 3) {
        int64_t o = 0;
        R.Guard(line, [&] { o = ZKFFieldRange(f[3], 0, 63); });
        Doc.FirstOptions = TZKItemOptions::FromBits(static_cast<uint32_t>(o));
      }
      line = R.ReadItem(line, end, Doc.Items, 0);
      continue;
    }
    if (f.size() < 2) R.Fail(line, u"a record header needs at least 2 fields");
    const int recordEnd = R.RecordEnd(line, f[1], end);
    if (Doc.Items.GetItemCount() > 0) R.Fail(line, u"record " + Shown(f[0]) + u" after the items");
    auto expect = [&](size_t Count) {
      if (f.size() != Count) R.Fail(line, N(int64_t(Count)) + u" fields expected, " + N(int64_t(f.size())) + u" found");
    };
    if (kind == "units") {
      expect(3);
      R.Guard(line, [&] { Doc.Units = static_cast<TZKStyleUnits>(ZKFFieldRange(f[2], 0, zkstuEMU)); });
      Doc.HasUnits = true;
    } else if (kind == "styles") {
      Doc.Styles = std::make_unique<TZKStyle>();
      ReadStylesRecord(R, line, recordEnd, f, *Doc.Styles);
      // A units record read earlier wins for the items' lengths. The styles keep their own units,
      // and ApplyStyles converts the two separately.
      if (!Doc.HasUnits) Doc.Units = Doc.Styles->GetUnits();
      Doc.HasUnits = true;
      // From here on, style numbers refer to the stored styles and not to the target's, so both
      // the check and the scratch data must change over before the first item is read.
      reader.CheckStyle = Doc.Styles.get();
      Doc.Items.SetZKStyle(reader.CheckStyle);
    } else if (kind == "layout") {
      expect(10);
      R.Guard(line, [&] {
        TZKPageLayout& l = Doc.Layout;
        l.PageWidth = ZKFFieldInt(f[2]);
        l.PageHeight = ZKFFieldInt(f[3]);
        l.LeftMargin = ZKFFieldInt(f[4]);
        l.TopMargin = ZKFFieldInt(f[5]);
        l.RightMargin = ZKFFieldInt(f[6]);
        l.BottomMargin = ZKFFieldInt(f[7]);
        l.Orientation = static_cast<TZKPageOrientation>(ZKFFieldRange(f[8], 0, zkpoLandscape));
        Doc.DocumentPixelsPerInch = ZKFFieldRange(f[9], 0, std::numeric_limits<int32_t>::max());
      });
      Doc.HasLayout = true;
    } else if (kind == "docproperties") {
      expect(2);
      for (int p = line + 1; p < recordEnd; ++p) {
        const TZKFFields v = R.Fields(p);
        if (v.size() != 1 || !v[0].Quoted) R.Fail(p, u"a quoted text is expected");
        Doc.DocProperties.push_back(v[0].Str);
      }
      Doc.HasDocProperties = true;
    } else if (kind == "background") {
      expect(3);
      R.Guard(line, [&] { Doc.Background = ZKFFieldColor(f[2]); });
      Doc.HasBackground = true;
    } else if (kind == "docobjects") {
      expect(2);
      if (recordEnd != line + 2) R.Fail(line, u"the record announces " + N(recordEnd - line - 1) + u" lines, 1 expected");
      Doc.DocObjectsLine = line + 1;
      // Only the hexadecimal form is checked at this point. LoadZKFFromStream interprets the
      // bytes, and only if the options ask for the objects.
      Doc.DocObjects = R.PropsBytes(line + 1);
      Doc.HasDocObjects = true;
    } else {
      R.Fail(line, u"unknown record " + Shown(f[0]));
    }
    line = recordEnd;
  }
}

// Maps the styles of the stored document onto Target's, adding missing ones,
// and renumbers the parsed items.
void MapStyles(TParsedDocument& Doc, TZKStyle& Target, bool ByName) {
  TZKStyle& src = *Doc.Styles;
  TZKStyleRemap map;
  bool identity = true;
  auto findByName = [&](const auto& List, const UnicodeString& Name) {
    if (!ByName || Name.empty()) return -1;
    // The first style of that name is taken, even if its other attributes differ from the stored
    // ones. Styles without a name fall through to the comparison by content.
    for (int i = 0; i < List.Count(); ++i)
      if (List[i]->GetStyleName() == Name) return i;
    return -1;
  };
  for (int i = 0; i < src.GetTextStyles().Count(); ++i) {
    const TZKTextStyle& s = *src.GetTextStyles()[i];
    int j = findByName(Target.GetTextStyles(), s.GetStyleName());
    if (j < 0) j = Target.FindOrAddTextStyle(s);
    map.TextStyles.push_back(j);
    identity = identity && i == j;
  }
  for (int i = 0; i < src.GetParaStyles().Count(); ++i) {
    const TZKParaStyle& s = *src.GetParaStyles()[i];
    int j = findByName(Target.GetParaStyles(), s.GetStyleName());
    if (j < 0) j = Target.FindOrAddParaStyle(s);
    map.ParaStyles.push_back(j);
    identity = identity && i == j;
  }
  for (int i = 0; i < src.GetListStyles().Count(); ++i) {
    const TZKListStyle& s = *src.GetListStyles()[i];
    int j = findByName(Target.GetListStyles(), s.GetStyleName());
    if (j < 0) j = Target.FindOrAddListStyle(s);
    map.ListStyles.push_back(j);
    identity = identity && i == j;
  }
  // When every index maps to itself the items need no renumbering.
  if (!identity) Doc.Items.RemapStyles(map);
}

// Puts the parsed styles and units in place for Target; the items of Doc
// are then ready to be moved into Target.
void ApplyStyles(TParsedDocument& Doc, TCustomZKData& Target, bool ReplaceStyles, TZKFOptions Options) {
  TZKStyle* style = Target.GetZKStyle();
  if (!style) return;
  Doc.Items.SetZKStyle(style);
  const TZKStyleUnits target = style->GetUnits();
  if (Doc.Styles && ReplaceStyles) {
    // With zkfoCanChangeUnits the target takes the stored units and the items need no conversion;
    // otherwise styles and items are both brought to the target's units before the lists are
    // copied.
    const TZKStyleUnits units = Options.Contains(zkfoCanChangeUnits) ? Doc.Units : target;
    if (Doc.Styles->GetUnits() != units) Doc.Styles->ConvertToDifferentUnits(units);
    if (Doc.Units != units) Doc.Items.ConvertToDifferentUnits(Doc.Units, units);
    style->SetTextStyles(Doc.Styles->GetTextStyles());
    style->SetParaStyles(Doc.Styles->GetParaStyles());
    style->SetListStyles(Doc.Styles->GetListStyles());
    style->SetUnits(units);
    style->SetSpacesInTab(Doc.Styles->GetSpacesInTab());
    style->SetDefaultTabWidth(Doc.Styles->GetDefaultTabWidth());
    style->SetColor(Doc.Styles->GetColor());
    style->SetSelColor(Doc.Styles->GetSelColor());
    style->SetInactiveSelColor(Doc.Styles->GetInactiveSelColor());
    style->SetSelOpacity(Doc.Styles->GetSelOpacity());
    return;
  }
  if (Doc.Styles) {
    // Conversion comes before the mapping. Otherwise a style stored in other units would not be
    // recognised as equal, and a duplicate would be added.
    if (Doc.Styles->GetUnits() != target) Doc.Styles->ConvertToDifferentUnits(target);
    MapStyles(Doc, *style, Options.Contains(zkfoUseStyleNames));
  }
  // Without a units or styles record the stored units are unknown, and the lengths are taken as
  // they are.
  if (Doc.HasUnits && Doc.Units != target) Doc.Items.ConvertToDifferentUnits(Doc.Units, target);
}

// Moves every item of Source before item Index of Data, in time linear in
// the items moved and the items behind Index.
void MoveItemsTo(TCustomZKData& Data, int Index, TCustomZKData& Source) {
  if (Index >= Data.GetItemCount()) {
    Data.MoveItemsFrom(Source);
    return;
  }
  std::vector<std::unique_ptr<TCustomZKItemInfo>> tail;
  // Reserving up front means that push_back does not have to allocate while an item is already out
  // of Data.
  tail.reserve(static_cast<size_t>(Data.GetItemCount() - Index));
  while (Data.GetItemCount() > Index) tail.push_back(Data.ExtractItem(Data.GetItemCount() - 1));
  try {
    Data.MoveItemsFrom(Source);
  } catch (...) {
    // The tail was collected from the end, so it goes back in reverse: with 5 items and Index 3 it
    // holds items 4 and 3, and rbegin starts with 3. On failure the same is done before
    // rethrowing, so the target does not lose the items behind Index.
    for (auto it = tail.rbegin(); it != tail.rend(); ++it) Data.InsertItem(Data.GetItemCount(), std::move(*it));
    throw;
  }
  for (auto it = tail.rbegin(); it != tail.rend(); ++it) Data.InsertItem(Data.GetItemCount(), std::move(*it));
}

}  // namespace

// Parsing and the trial read of the document objects come before any change to Data or its
// properties, so malformed text raises while the target is still whole.
bool LoadZKFFromStream(TCustomZKData& Data, TStream& Stream) {
  std::string text = ZKFReadRest(Stream);
  if (text.empty()) return false;
  TZKFReader reader(std::move(text));
  TZKDataRootProperties* root = Data.GetRootProperties();
  const TZKFOptions opts = root->GetZKFOptions();
  reader.Options = opts;
  TParsedDocument doc;
  ParseDocument(reader, Data, doc);

  // A data with a parent, such as a table cell, receives only items: its styles are merged and not
  // replaced, because the whole document shares them.
  const bool isMain = Data.GetParentData() == nullptr;
  TCustomScrivane* control = isMain ? Data.GetParentControl() : nullptr;
  // Document objects are checked in a collection of their own before the
  // control's is replaced.
  const bool loadObjects = doc.HasDocObjects && control && opts.Contains(zkfoLoadDocObjects);
  if (loadObjects) {
    // The block is read twice, first into this throwaway collection to prove it readable, then
    // into the control's own collection once the items are in place.
    TZKDocObjectCollection scratch(control);
    reader.Guard(doc.DocObjectsLine, [&] {
      TReadOnlyMemoryStream s(doc.DocObjects);
      TReader r(s);
      r.ReadCollection(&scratch);
      if (s.GetPosition() != s.GetSize()) throw EReadError(u"invalid property data");
    });
  }

  ApplyStyles(doc, Data, isMain && opts.Contains(zkfoLoadStyles), opts);
  Data.Clear();
  Data.MoveItemsFrom(doc.Items);
  if (isMain) {
    if (doc.HasLayout && opts.Contains(zkfoLoadLayout)) {
      root->SetLayout(doc.Layout);
      // Stored in the same record as the layout, so both are taken together under the one option.
      root->SetDocumentPixelsPerInch(doc.DocumentPixelsPerInch);
    }
    if (doc.HasDocProperties && opts.Contains(zkfoLoadDocProperties)) {
      root->GetDocProperties().Clear();
      for (const UnicodeString& s : doc.DocProperties) root->GetDocProperties().Add(s);
    }
    if (doc.HasBackground && opts.Contains(zkfoLoadBackground)) root->SetBackgroundColor(doc.Background);
    if (loadObjects) {
      TReadOnlyMemoryStream s(doc.DocObjects);
      TReader r(s);
      r.ReadCollection(&control->GetDocObjects());
    }
  }
  return true;
}

bool LoadZKFFromStream(TCustomScrivane& Control, TStream& Stream) { return LoadZKFFromStream(*Control.GetZKData(), Stream); }

bool InsertZKFFromStream(TCustomZKData& Data, TStream& Stream, int Index, TAlphaColor& Color, TZKPageLayout* Layout) {
  // Checked before the stream is read, so a wrong index leaves the stream position alone. Index
  // may equal the item count, which appends.
  if (Index < 0 || Index > Data.GetItemCount())
    throw EListError(u"List index out of bounds (" + N(Index) + u")");
  std::string text = ZKFReadRest(Stream);
  if (text.empty()) return false;
  TZKFReader reader(std::move(text));
  const TZKFOptions opts = Data.GetRootProperties()->GetZKFOptions();
  reader.Options = opts;
  TParsedDocument doc;
  ParseDocument(reader, Data, doc);
  // Passing false selects merging: the document's own styles keep their numbers, and missing ones
  // are added.
  ApplyStyles(doc, Data, false, opts);
  // Must be noted before the move, which takes the items out of doc.Items.
  const bool any = doc.Items.GetItemCount() > 0;
  MoveItemsTo(Data, Index, doc.Items);
  // A first item stored as continuing a paragraph continues the one it is
  // inserted after.
  if (any && Index > 0 && !doc.FirstOptions.Contains(zkioPageBreakBefore) &&
      (doc.FirstOptions.Contains(zkioSameAsPrev) || doc.FirstOptions.Contains(zkioBR))) {
    TCustomZKItemInfo* first = Data.GetItem(Index);
    // Only the two flags for continuing are restored, by intersecting the stored options with that
    // pair; the item's other flags stay as they are.
    first->SetItemOptions(first->GetItemOptions() - TZKItemOptions{zkioPageBreakBefore} +
                          (doc.FirstOptions * TZKItemOptions{zkioSameAsPrev, zkioBR}));
    // The continued paragraph must have one style throughout, so the inserted part takes that of
    // the item before it. Index - 1 is valid because the condition above requires Index > 0.
    Data.SetParagraphStyle(Index, Data.GetItemPara(Index - 1));
  }
  // Background and layout are handed to the caller without consulting the load options or touching
  // the document's own properties; the caller decides what to do with them.
  if (doc.HasBackground) Color = doc.Background;
  if (Layout && doc.HasLayout) *Layout = doc.Layout;
  return true;
}

bool InsertZKFFromStream(TCustomScrivane& Control, TStream& Stream, int Index, TAlphaColor& Color,
                         TZKPageLayout* Layout) {
  return InsertZKFFromStream(*Control.GetZKData(), Stream, Index, Color, Layout);
}

}  // namespace zk
