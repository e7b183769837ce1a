// Writing the native format: text pieces, item records, tables and documents.
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "rtl/PropertyStream.h"
#include "scrivane/DocObject.h"
#include "scrivane/ItemRegistry.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKF.h"
#include "scrivane/ZKFInternal.h"

namespace zk {

// ---- text pieces ---------------------------------------------------------------------------

std::string ZKFNum(int64_t V) { return std::to_string(V); }

// Each byte becomes two upper-case digits, high half first, so 0x3F gives "3F". The string is
// sized up front and filled by index; Size 0 gives an empty string.
std::string ZKFHex(const uint8_t* Data, size_t Size) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  s.resize(Size * 2);
  for (size_t i = 0; i < Size; ++i) {
    s[2 * i] = digits[Data[i] >> 4];
    s[2 * i + 1] = digits[Data[i] & 15];
  }
  return s;
}

// The loop fills the string from the right: digit i, counted from the lowest, lands at position 8
// - i, which leaves the # at position 0 alone. The result is nine characters long whatever the
// value: 0x1F gives "#0000001F".
std::string ZKFColor(uint32_t Color) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s = "#00000000";
  for (int i = 0; i < 8; ++i) s[static_cast<size_t>(8 - i)] = digits[(Color >> (4 * i)) & 15];
  return s;
}

namespace {

// PutUTF8 returns the position after the last byte it wrote, so the difference is the length. Four
// bytes hold the longest UTF-8 sequence.
void AppendUtf8(std::string& Out, uint32_t CP) {
  char bytes[4];
  Out.append(bytes, static_cast<size_t>(PutUTF8(bytes, CP) - bytes));
}

void AppendUnitEscape(std::string& Out, uint32_t Unit) {
  static const char digits[] = "0123456789ABCDEF";
  Out += "\\u";
  for (int i = 3; i >= 0; --i) Out.push_back(digits[(Unit >> (4 * i)) & 15]);
}

// to_chars without a precision gives the shortest text that reads back as the same double, and it
// ignores the locale: 10.5 is "10.5" even where the decimal sign is a comma. The text is not
// null-terminated, hence the end pointer.
std::string FloatText(double V) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, V);
  return std::string(buf, r.ptr);
}

std::string Bool01(bool B) { return B ? "1" : "0"; }

}  // namespace

// Gives S as one quoted UTF-8 field. Line feeds and carriage returns leave as escapes, so the
// field cannot break the line it stands on; this keeps the line counts in the record headers true
// for any text.
std::string ZKFQuote(const UnicodeString& S) {
  std::string out;
  out.reserve(S.size() + 2);
  out.push_back('"');
  for (size_t i = 0; i < S.size(); ++i) {
    const uint32_t c = S[i];
    // A high surrogate counts as half of a pair only when a low one follows. The two are joined
    // into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
    // step of i then passes over the low half.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (uint32_t(S[i + 1]) - 0xDC00));
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      AppendUnitEscape(out, c);  // an unpaired surrogate survives as itself
    } else if (c == '"') {
      out += "\\\"";
    } else if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      // The other control characters, and 0x7F, have no short escape here and take the four-digit
      // form.
      AppendUnitEscape(out, c);
    } else {
      AppendUtf8(out, c);
    }
  }
  out.push_back('"');
  return out;
}

// The object's properties go through the binary property writer, and the bytes are put on the line
// as hex. The inner block ends the writer's life before the bytes are taken from the stream.
std::string ZKFPropsLine(TPersistent& Obj) {
  TBytesStream s;
  {
    TWriter w(s);
    w.WriteProperties(&Obj);
  }
  const TBytes b = s.GetBytes();
  return "props " + ZKFHex(b.data(), b.size());
}

// ---- lines for item classes ---------------------------------------------------------------

void ZKFWriteLine(TStream& Stream, const std::string& Line) {
  Stream.WriteBuffer(Line.data(), static_cast<int64_t>(Line.size()));
  Stream.WriteBuffer("\n", 1);
}

std::string ZKFItemSavePara(int ParaNo) { return ZKFNum(ParaNo); }

// Options is a copy, so the caller's set stays as it was. When ForceSameAsPrev is set, the item is
// marked as continuing the previous one and loses its line-break flag, as the two contradict each
// other. Only the low eight option bits reach the file.
int ZKItemOptionsToInt(TZKItemOptions Options, bool ForceSameAsPrev) {
  if (ForceSameAsPrev) {
    Options.Include(zkioSameAsPrev);
    Options.Exclude(zkioBR);
  }
  return static_cast<int>(Options.Bits() & 0xFFu);
}

std::string ZKFSaveTag(bool TagsAreText, const UnicodeString& Tag) { return ZKFQuote(Tag); }

// An item that is not a rectangle item gets 0, so the field is present in either case.
std::string ZKFRectItemHeaderTail(const TCustomZKItemInfo& Item) {
  const auto* r = ObjectAs<TZKRectItemInfo>(&Item);
  return ZKFNum(r ? r->GetVAlign() : 0);
}

void WriteZKFExtraIntPropertyStr(TStream& Stream, int Prop, int32_t Value) {
  ZKFWriteLine(Stream, "i " + ZKFNum(Prop) + " " + ZKFNum(Value));
}

void WriteZKFExtraStrPropertyStr(TStream& Stream, int Prop, const UnicodeString& Value) {
  ZKFWriteLine(Stream, "s " + ZKFNum(Prop) + " " + ZKFQuote(Value));
}

// The value stands bare here and quoted in the string variant below; the quotes are the only thing
// in the line that tells a number 5 from a text "5".
void WriteZKFExtraCustomPropertyInt(TStream& Stream, const UnicodeString& Name, int32_t Value) {
  ZKFWriteLine(Stream, "c " + ZKFQuote(Name) + " " + ZKFNum(Value));
}

void WriteZKFExtraCustomPropertyStr(TStream& Stream, const UnicodeString& Name, const UnicodeString& Value) {
  ZKFWriteLine(Stream, "c " + ZKFQuote(Name) + " " + ZKFQuote(Value));
}

// Returns lines without line ends, in a fixed order: anchor, standard strings, standard integers,
// then the item's custom integers and named values.
std::vector<std::string> ZKFBaseExtraPropertyLines(const TCustomZKItemInfo& Item) {
  std::vector<std::string> lines;
  if (const TZKItemAnchor* a = Item.GetAnchor())
    lines.push_back("anchor " + ZKFQuote(a->GetName()) + " " + ZKFQuote(a->GetData()));
  // Standard properties the item's class answers, where they differ from a
  // new item's of the same class (0 and "" when it cannot be made): the
  // reader starts from a new item. The vertical alignment is in the header
  // and the hidden flag in the options.
  std::unique_ptr<TCustomZKItemInfo> fresh;
  // Kept apart from the pointer because creation may yield nothing; the flag limits it to one
  // attempt per call, made only when a property has to be compared.
  bool freshMade = false;
  auto defaults = [&]() -> const TCustomZKItemInfo* {
    if (!freshMade) {
      fresh = CreateScrivaneItemOfClass(Item.ClassType(), nullptr);
      freshMade = true;
    }
    return fresh.get();
  };
  // A property the class does not answer is passed over. An empty value is skipped without
  // creating the fresh item; any other is written unless the fresh item has the same text. With no
  // fresh item to compare, every non-empty value is written.
  for (int p : {zkespHint, zkespAlt, zkespTarget, zkespFileName}) {
    UnicodeString v, d;
    if (!Item.GetExtraStrProperty(p, v)) continue;
    const TCustomZKItemInfo* def = v.empty() ? nullptr : defaults();
    if (def ? (def->GetExtraStrProperty(p, d), d == v) : v.empty()) continue;
    lines.push_back("s " + ZKFNum(p) + " " + ZKFQuote(v));
  }
  // Unlike the strings, a zero is compared too: where a new item starts with 5, an item holding 0
  // gets a line, as leaving it out would bring the 5 back on loading.
  for (int p : {zkeipVShift, zkeipImageWidth, zkeipImageHeight, zkeipBackgroundColor, zkeipBorderWidth,
                zkeipBorderColor, zkeipPadding, zkeipOuterHSpacing, zkeipOuterVSpacing}) {
    int32_t v = 0, d = 0;
    if (!Item.GetExtraIntProperty(p, v)) continue;
    const TCustomZKItemInfo* def = defaults();
    // When the fresh item does not answer the property, d is set back to 0, so that nothing the
    // failed call may have left there takes part in the comparison.
    if (def && !def->GetExtraIntProperty(p, d)) d = 0;
    if (v == d) continue;
    // Colours are written as # and eight hex digits: the stored value -16777216 appears as
    // #FF000000.
    const bool colour = p == zkeipBackgroundColor || p == zkeipBorderColor;
    lines.push_back("i " + ZKFNum(p) + " " + (colour ? ZKFColor(static_cast<uint32_t>(v)) : ZKFNum(v)));
  }
  // Custom integers share the "i" line form with the standard ones above. Neither they nor the
  // named values are compared with a new item.
  for (const auto& [num, val] : Item.GetCustomIntProperties()) lines.push_back("i " + ZKFNum(num) + " " + ZKFNum(val));
  for (const auto& [name, val] : Item.GetCustomNamedProperties())
    lines.push_back("c " + ZKFQuote(name) + " " + ZKFQuote(val));
  return lines;
}

// ---- colours ---------------------------------------------------------------------------------

uint32_t ZK_ZKColorToTColor(TAlphaColor Color, bool NoneAsDefault) {
  // Colour 0 stands for no colour and has two possible codes, chosen by the caller. The test is on
  // the whole value, so a colour with zero alpha but a non-zero red, green or blue is converted
  // like any other.
  if (Color == 0) return NoneAsDefault ? 0x20000000u : 0x1FFFFFFFu;
  // Red and blue change places and the alpha is dropped: 0xFF0078FF gives 0x00FF7800.
  // WriteZKColorOpacity carries the alpha separately.
  return uint32_t(TAlphaColorRec::B(Color)) << 16 | uint32_t(TAlphaColorRec::G(Color)) << 8 | TAlphaColorRec::R(Color);
}

TAlphaColor ZK_TColorToZKColor(uint32_t C) {
  static const TAlphaColor systemColors[31] = {
      0xFFD3D3D3, 0xFF000000, 0xFF87CEEB, 0xFFB0C4DE, 0xFFDCDCDC, 0xFFFFFFFF, 0xFF696969, 0xFF000000,
      0xFF000000, 0xFF000000, 0xFFD3D3D3, 0xFFFFFFFF, 0xFFA9A9A9, 0xFF0078FF, 0xFFFFFFFF, 0xFFD3D3D3,
      0xFFA9A9A9, 0xFF696969, 0xFF000000, 0xFF000000, 0xFFF5F5F5, 0xFF696969, 0xFFDCDCDC, 0xFF000000,
      0xFFFFFFE0, 0,          0xFF1E90FF, 0xFFADD8E6, 0xFFB0E0E6, 0xFF0078FF, 0xFFDCDCDC};
  // This is the only input that gives 0. The other code for no colour, 0x20000000, is not
  // recognised here and comes out as opaque black.
  if (C == 0x1FFFFFFFu) return 0;
  // Values 0xFF000000 to 0xFF00001E are indices into the table, not colours. Index 0x19 is left
  // out and takes the general rule below, giving 0xFF190000.
  if (C >= 0xFF000000u && C <= 0xFF00001Eu && C != 0xFF000019u) return systemColors[C - 0xFF000000u];
  // Swaps red and blue back and makes the colour opaque: 0x00FF7800 gives 0xFF0078FF. The top byte
  // of the input is ignored.
  return 0xFF000000u | (C & 0xFFu) << 16 | (C & 0xFF00u) | ((C >> 16) & 0xFFu);
}

void WriteZKColorAsColor(TWriter& Writer, TAlphaColor Color) {
  Writer.WriteInteger(static_cast<int32_t>(ZK_ZKColorToTColor(Color, false)));
}

void ReadZKColorAsColor(TReader& Reader, TAlphaColor& Color) {
  const int64_t v = Reader.ReadInt64();
  // Both the signed and the unsigned reading of a 32-bit value are accepted: -16777201 and
  // 4278190095 are the same bits, 0xFF00000F, and so the same colour. The check comes before the
  // cast, which would silently cut a larger number.
  if (v < std::numeric_limits<int32_t>::min() || v > int64_t(std::numeric_limits<uint32_t>::max()))
    throw EReadError(u"Invalid property value");
  Color = ZK_TColorToZKColor(static_cast<uint32_t>(v));
}

// The alpha is scaled from 0..255 to 0..100000 and rounded: 255 gives 100000 and 128 gives 50196.
void WriteZKColorOpacity(TWriter& Writer, TAlphaColor Color) {
  Writer.WriteInteger(static_cast<int32_t>(std::lround(TAlphaColorRec::A(Color) * 100000.0 / 255.0)));
}

// Replaces only the alpha, so it has to run after ReadZKColorAsColor, which sets the alpha itself.
// Values outside the range are pulled to its nearer end instead of being refused.
void ReadZKColorOpacity(TReader& Reader, TAlphaColor& Color) {
  int64_t v = Reader.ReadInt64();
  if (v < 0) v = 0;
  if (v > zkOpaque) v = zkOpaque;
  const auto a = static_cast<uint8_t>(std::lround(static_cast<double>(v) * 255.0 / zkOpaque));
  Color = TAlphaColorRec::WithAlpha(Color, a);
}

// ---- item records ------------------------------------------------------------------------------

std::string ZKFItemHeaderTail(const TCustomZKItemInfo& Item) {
  // The table test stands before the rectangle test, so an item that passes both gets its row and
  // column counts and not an alignment.
  if (const auto* t = ObjectAs<TZKTableItemInfo>(&Item)) return ZKFNum(t->GetRowCount()) + " " + ZKFNum(t->GetColCount());
  if (ObjectAs<TZKRectItemInfo>(&Item)) return ZKFRectItemHeaderTail(Item);
  if (const auto* t = ObjectAs<TZKTabItemInfo>(&Item)) return ZKFNum(t->GetTextStyleNo());
  if (const auto* m = ObjectAs<TZKListMarkerItemInfo>(&Item))
    return ZKFNum(m->GetListNo()) + " " + ZKFNum(m->GetLevel()) + " " + ZKFNum(m->GetStartFrom()) + " " +
           Bool01(m->GetUseStartFrom());
  if (const auto* b = ObjectAs<TZKBreakItemInfo>(&Item))
    return ZKFColor(b->GetColor()) + " " + ZKFNum(b->GetLineWidth()) + " " + ZKFNum(b->GetBreakStyle());
  // An empty tail tells WriteItem to end the header at the tag.
  return {};
}

namespace {

// A cell with one empty paragraph and default settings, for positions of a
// merged cell cut by the edge of a saved rectangle.
void WriteDefaultCell(int Row, int Col, int TextStyle, int ParaStyle, TZKFLines& Out) {
  // The final 3 is the number of lines that follow for this cell: its properties, the item header
  // and the item's text. It must change together with the lines below.
  Out.Add("cell " + ZKFNum(Row) + " " + ZKFNum(Col) + " 1 1 3");
  Out.Add("props 00");
  // The fields keep the order WriteItem uses: style, line count, paragraph style, options, text
  // flag, tag. The text flag is 1, so the empty text has a line of its own.
  Out.Add(ZKFNum(TextStyle) + " 1 " + ZKFNum(ParaStyle) + " 0 1 \"\"");
  Out.Add("\"\"");
}

}  // namespace

// Both ends are included, and Last below First writes nothing; that is how an empty document,
// saved with 0 and -1, gets through.
void TZKFItemWriter::WriteItems(const TCustomZKData& Data, int First, int Last, TZKFLines& Out) const {
  for (int i = First; i <= Last; ++i) WriteItem(*Data.GetItem(i), Out, &Data, i);
}

namespace {

// The view points into the stream's own memory, so the stream must stay alive and unchanged while
// the view is in use. A stream with no memory gives an empty view.
std::string_view StreamText(TMemoryStream& S) {
  const auto* p = static_cast<const char*>(S.GetMemory());
  return p ? std::string_view(p, static_cast<size_t>(S.GetSize())) : std::string_view();
}

// Appends the lines an item wrote, checking that they end with a line end.
void AppendWritten(const TCustomZKItemInfo& Item, std::string_view Text, TZKFLines& Out) {
  if (!Text.empty() && Text.back() != '\n')
    throw EScrivaneError(u"The item of class " + Item.ClassName() + u" wrote an unterminated ZKF line");
  // The text is appended whole, so the line count has to be raised here by the number of line ends
  // in it.
  for (char c : Text) Out.Count += c == '\n';
  Out.Text.append(Text);
}

}  // namespace

// Tables and pictures get their record assembled here; every other item writes its own, which is
// then checked. When Data is null the item's owner is used in its place.
void TZKFItemWriter::WriteItem(const TCustomZKItemInfo& Item, TZKFLines& Out, const TCustomZKData* Data,
                               int ItemNo) const {
  if (!Data) Data = Item.GetOwnerData();
  const auto* g = ObjectAs<TZKGraphicItemInfo>(&Item);
  const auto* t = ObjectAs<TZKTableItemInfo>(&Item);
  if (!g && !t) {
    // The item writes its own record; a record that announces another
    // number of lines than it holds would make the whole document unreadable.
    TMemoryStream s;
    Item.SaveZKF(s, Data, ItemNo, Item.GetParaNo(), Item.GetItemText(), false);
    const std::string_view text = StreamText(s);
    const size_t eol = text.find('\n');
    // Stays -1 when there is no complete first line, too few fields or no readable number, so all
    // of these end in the one error below.
    int64_t announced = -1;
    if (eol != std::string_view::npos) {
      try {
        const TZKFFields f = ZKFSplitFields(text.substr(0, eol));
        if (f.size() >= 2) announced = ZKFFieldInt64(f[1]);
      } catch (const Exception&) {
        announced = -1;
      }
    }
    TZKFLines rec;
    AppendWritten(Item, text, rec);
    // The second header field counts the lines after the header, hence the minus one: a header
    // announcing 1 and followed by one text line makes rec.Count 2. The record reaches Out only
    // after this check, so a bad one leaves no partial lines there.
    if (announced < 0 || announced != rec.Count - 1)
      throw EScrivaneError(u"The item of class " + Item.ClassName() +
                           u" wrote a ZKF record whose header does not match its lines");
    Out.Append(rec);
    return;
  }

  // The body is collected first because the header, which precedes it in the output, states its
  // number of lines. Its order is text, extra properties, picture, table.
  TZKFLines body;
  const bool hasText = !Item.GetItemText().empty();
  if (hasText) body.Add(ZKFQuote(Item.GetItemText()));
  {
    TMemoryStream s;
    Item.SaveZKFExtraProperties(s);
    AppendWritten(Item, StreamText(s), body);
  }
  if (g) {
    const TZKGraphicFM* pic = g->GetGraphic();
    // The picture line appears only when the format options ask for picture bytes and the picture
    // has some; otherwise the record is written without it.
    if (pic && FOptions.Contains(zkfoSavePictureBytes)) {
      const std::vector<uint8_t> bytes = pic->GetEncodedBytes();
      if (!bytes.empty())
        body.Add("picture " + ZKFNum(pic->GetGraphicType()) + " " + ZKFNum(pic->GetWidth()) + " " +
                 ZKFNum(pic->GetHeight()) + " " + ZKFHex(bytes.data(), bytes.size()));
    }
  }
  if (t) WriteTableBody(*t, body);

  const bool tagsAreText = Data && Data->GetOptions().Contains(zkdoTagsAreText);
  // For a table, body.Count takes in all lines of its cells and of the items inside them, nested
  // tables included, so the whole record can be stepped over by this one number.
  std::string header = ZKFNum(Item.GetStyleNo()) + " " + ZKFNum(body.Count) + " " +
                       ZKFItemSavePara(Item.GetParaNo()) + " " +
                       ZKFNum(ZKItemOptionsToInt(Item.GetItemOptions(), false)) + " " + Bool01(hasText) + " " +
                       ZKFSaveTag(tagsAreText, Item.GetTag());
  const std::string tail = ZKFItemHeaderTail(Item);
  if (!tail.empty()) header += " " + tail;
  Out.Add(header);
  Out.Append(body);
}

// A full table always carries its properties and merges, whereas SaveRectangleToStream makes both
// optional. The cast is needed because ZKFPropsLine takes a non-const object.
void TZKFItemWriter::WriteTableBody(const TZKTableItemInfo& Table, TZKFLines& Body) const {
  auto& t = const_cast<TZKTableItemInfo&>(Table);
  Body.Add(ZKFPropsLine(t));
  std::string widths = "widths", heights = "heights";
  for (int c = 0; c < Table.GetColCount(); ++c) widths += " " + ZKFNum(Table.GetColWidth(c));
  for (int r = 0; r < Table.GetRowCount(); ++r) heights += " " + ZKFNum(Table.GetRowHeight(r));
  Body.Add(widths);
  Body.Add(heights);
  WriteCells(Table, 0, 0, Table.GetRowCount(), Table.GetColCount(), true, Body);
}

// Walks the rectangle row by row. Top and Left are positions in the table; the positions written
// are relative to them. With Merges false, each main cell is written with a span of 1 and each
// covered position becomes a default cell.
void TZKFItemWriter::WriteCells(const TZKTableItemInfo& Table, int Top, int Left, int Rows, int Cols, bool Merges,
                                TZKFLines& Out) const {
  for (int r = Top; r < Top + Rows; ++r)
    for (int c = Left; c < Left + Cols; ++c) {
      int mr = r, mc = c;
      // Sets mr and mc to the position of the cell that owns this one; they equal r and c only for
      // an unmerged cell or the top left cell of a merged one.
      TZKTableCellData* main = Table.GetMainCell(r, c, mr, mc);
      if (!main) continue;
      if (mr == r && mc == c) {
        // Spans are cut at the rectangle's edge: with Top 2 and Rows 3, a cell in row 4 spanning 3
        // rows is written with min(3, 2 + 3 - 4) = 1.
        const int rs = Merges ? std::min(main->GetRowSpan(), Top + Rows - r) : 1;
        const int cs = Merges ? std::min(main->GetColSpan(), Left + Cols - c) : 1;
        TZKFLines cell;
        cell.Add(ZKFPropsLine(*main));
        if (main->GetItemCount() > 0) WriteItems(*main, 0, main->GetItemCount() - 1, cell);
        Out.Add("cell " + ZKFNum(r - Top) + " " + ZKFNum(c - Left) + " " + ZKFNum(rs) + " " + ZKFNum(cs) + " " +
                ZKFNum(cell.Count));
        Out.Append(cell);
        continue;
      }
      // A covered position: part of a merged cell written above, unless
      // that cell starts outside the rectangle or merges are not written.
      if (Merges && mr >= Top && mc >= Left) continue;
      // The filler takes its text and paragraph style from the merged cell. With Top 2, a cell
      // merged over rows 1 and 2 leaves such a filler in relative row 0.
      WriteDefaultCell(r - Top, c - Left, main->GetFirstTextStyleNo(false), main->GetFirstParaStyleNo(), Out);
    }
}

// Documents and table parts share this start. ReadPartFromStream skips the first line and insists
// on exactly three fields in the units line. The 0 says that no further lines belong to the
// record.
void ZKFWriteStart(TZKFLines& Out, TZKStyleUnits Units) {
  Out.Add(ZKFSignature);
  Out.Add("units 0 " + ZKFNum(Units));
}

// ---- documents -------------------------------------------------------------------------------

namespace {

// Styles are written in index order without their numbers, so the position in the list is what an
// item's style number refers to; changing the order here would give items other styles.
void WriteStyles(const TZKStyle& S, TZKFLines& Out) {
  TZKFLines body;
  for (int i = 0; i < S.GetTextStyles().Count(); ++i) {
    const TZKTextStyle& t = *S.GetTextStyles()[i];
    body.Add("text " + ZKFQuote(t.GetStyleName()) + " " + ZKFQuote(t.GetFontName()) + " " + FloatText(t.GetSize()) +
             " " + ZKFNum(t.GetStyle().Bits()) + " " + ZKFColor(t.GetColor()) + " " + ZKFColor(t.GetBackColor()) +
             " " + ZKFNum(t.GetVShift()) + " " + ZKFNum(t.GetCharScale()) + " " + ZKFNum(t.GetCharSpacing()) + " " +
             Bool01(t.GetJump()) + " " + Bool01(t.GetStandard()) + " " + ZKFNum(t.GetOptions().Bits()));
  }
  for (int i = 0; i < S.GetParaStyles().Count(); ++i) {
    const TZKParaStyle& p = *S.GetParaStyles()[i];
    const TZKBorder& b = p.GetBorder();
    body.Add("para " + ZKFQuote(p.GetStyleName()) + " " + ZKFNum(p.GetAlignment()) + " " + ZKFNum(p.GetSpaceBefore()) +
             " " + ZKFNum(p.GetSpaceAfter()) + " " + ZKFNum(p.GetLeftIndent()) + " " + ZKFNum(p.GetRightIndent()) +
             " " + ZKFNum(p.GetFirstIndent()) + " " + ZKFNum(p.GetLineSpacing()) + " " + ZKFNum(b.Style) + " " +
             ZKFColor(b.Color) + " " + ZKFNum(b.Width) + " " + ZKFNum(b.VisibleSides.Bits()) + " " +
             ZKFNum(b.Padding) + " " + ZKFColor(p.GetBackgroundColor()) + " " + ZKFNum(p.GetOptions().Bits()) + " " +
             Bool01(p.GetStandard()));
  }
  // A list's levels follow it directly, and each counts as a line of the styles record: one text
  // style, one paragraph style and one list with two levels make a count of 5.
  for (int i = 0; i < S.GetListStyles().Count(); ++i) {
    const TZKListStyle& l = *S.GetListStyles()[i];
    body.Add("list " + ZKFQuote(l.GetStyleName()) + " " + Bool01(l.GetStandard()) + " " + ZKFNum(l.GetLevelCount()));
    for (int k = 0; k < l.GetLevelCount(); ++k) {
      const TZKListLevel& v = *l.GetLevel(k);
      const TZKFontInfo& f = v.GetFont();
      body.Add("level " + ZKFNum(v.GetListType()) + " " + ZKFQuote(v.GetFormatString()) + " " +
               ZKFNum(v.GetStartFrom()) + " " + ZKFNum(v.GetLeftIndent()) + " " + ZKFNum(v.GetMarkerIndent()) + " " +
               ZKFNum(v.GetMarkerAlignment()) + " " + ZKFQuote(v.GetImageFileName()) + " " + ZKFQuote(f.GetName()) +
               " " + FloatText(f.GetSize()) + " " + ZKFColor(f.GetColor()) + " " + ZKFNum(f.GetStyle().Bits()));
    }
  }
  Out.Add("styles " + ZKFNum(body.Count) + " " + ZKFNum(S.GetUnits()) + " " + ZKFNum(S.GetSpacesInTab()) + " " +
          ZKFNum(S.GetDefaultTabWidth()) + " " + ZKFColor(S.GetColor()) + " " + ZKFColor(S.GetSelColor()) + " " +
          ZKFColor(S.GetInactiveSelColor()) + " " + ZKFNum(S.GetSelOpacity()));
  Out.Append(body);
}

// What the caller wants besides styles and items. A part is written only if the format options ask
// for it as well; with all three false, a range save leaves these parts out.
struct TDocParts {
  bool Background = false;
  bool Layout = false;
  bool DocObjects = false;
};

// Builds the whole document in memory and writes it with one call at the end, so an exception
// raised while an item is being written leaves the stream untouched.
void WriteDocument(TCustomZKData& Data, TStream& Stream, int First, int Last, TDocParts Parts) {
  TZKDataRootProperties* root = Data.GetRootProperties();
  const TZKFOptions opts = root->GetZKFOptions();
  const TZKStyle* style = Data.GetZKStyle();
  // Data that has a parent, such as a table cell's, is saved without layout, document properties,
  // background or document objects, whatever Parts says.
  const bool isMain = Data.GetParentData() == nullptr;
  TZKFLines out;
  ZKFWriteStart(out, style ? style->GetUnits() : zkstuPixels);
  if (style && opts.Contains(zkfoSaveStyles)) WriteStyles(*style, out);
  if (isMain && Parts.Layout) {
    if (opts.Contains(zkfoSaveLayout)) {
      const TZKPageLayout& l = root->GetLayout();
      out.Add("layout 0 " + ZKFNum(l.PageWidth) + " " + ZKFNum(l.PageHeight) + " " + ZKFNum(l.LeftMargin) + " " +
              ZKFNum(l.TopMargin) + " " + ZKFNum(l.RightMargin) + " " + ZKFNum(l.BottomMargin) + " " +
              ZKFNum(l.Orientation) + " " + ZKFNum(root->GetDocumentPixelsPerInch()));
    }
    const TStringList& props = root->GetDocProperties();
    // The document properties have an option of their own but also depend on Parts.Layout, so
    // saving without the layout drops them too.
    if (opts.Contains(zkfoSaveDocProperties)) {
      out.Add("docproperties " + ZKFNum(props.GetCount()));
      for (int i = 0; i < props.GetCount(); ++i) out.Add(ZKFQuote(props.GetStrings(i)));
    }
  }
  if (isMain && Parts.Background && opts.Contains(zkfoSaveBackground))
    out.Add("background 0 " + ZKFColor(root->GetBackgroundColor()));
  TCustomScrivane* control = Data.GetParentControl();
  // Written also when empty, so that loading replaces the objects a control had.
  if (isMain && Parts.DocObjects && control && opts.Contains(zkfoSaveDocObjects)) {
    TBytesStream s;
    {
      TWriter w(s);
      w.WriteCollection(&control->GetDocObjects());
    }
    const TBytes b = s.GetBytes();
    // The 1 counts the props line that follows, which holds the whole collection as hex.
    out.Add("docobjects 1");
    out.Add("props " + ZKFHex(b.data(), b.size()));
  }
  TZKFItemWriter(opts).WriteItems(Data, First, Last, out);
  Stream.WriteBuffer(out.Text.data(), static_cast<int64_t>(out.Text.size()));
}

}  // namespace

// Document objects are always requested here, but they are written only if the data belongs to a
// control and the option is set.
void SaveZKFToStream(TCustomZKData& Data, TStream& Stream, bool SaveBackground, bool SaveLayout) {
  WriteDocument(Data, Stream, 0, Data.GetItemCount() - 1, TDocParts{SaveBackground, SaveLayout, true});
}

void SaveZKFToStream(TCustomScrivane& Control, TStream& Stream, bool SaveBackground, bool SaveLayout) {
  SaveZKFToStream(*Control.GetZKData(), Stream, SaveBackground, SaveLayout);
}

void SaveZKFItemRangeToStream(TCustomZKData& Data, TStream& Stream, int FirstItem, int LastItem) {
  // Both ends are fetched and the results dropped, so an index that GetItem refuses stops the save
  // before any output. An empty range skips this and still writes the start lines and, if the
  // options ask for them, the styles.
  if (LastItem >= FirstItem) {
    Data.GetItem(FirstItem);
    Data.GetItem(LastItem);
  }
  WriteDocument(Data, Stream, FirstItem, LastItem, TDocParts{});
}

void SaveZKFItemRangeToStream(TCustomScrivane& Control, TStream& Stream, int FirstItem, int LastItem) {
  SaveZKFItemRangeToStream(*Control.GetZKData(), Stream, FirstItem, LastItem);
}

}  // namespace zk
