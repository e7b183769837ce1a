#include "scrivane/HTMLExport.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <map>
#include <unordered_map>
#include <string_view>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "rtl/SysUtils.h"
#include "scrivane/DocExport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {

// ---- escaping ---------------------------------------------------------------------------------

namespace {

// The most bytes one UTF-16 unit becomes when escaped ("&#xFFFD;").
constexpr size_t kMaxEscapedPerUnit = 8;

// What each ASCII character becomes, padded to 8 bytes so that it is
// copied in one move: itself, an entity, or (control characters other than
// tab, which have no place in HTML text) U+FFFD.
struct TAsciiEscapes {
  char Bytes[128][kMaxEscapedPerUnit];
  uint8_t Len[128];
};
constexpr TAsciiEscapes kAsciiEscapes = [] {
  TAsciiEscapes t{};
  auto set = [&t](int C, const char* Text) {
    uint8_t n = 0;
    for (; Text[n]; ++n) t.Bytes[C][n] = Text[n];
    t.Len[C] = n;
  };
  for (int c = 0; c < 128; ++c) {
    t.Bytes[c][0] = static_cast<char>(c);
    t.Len[c] = 1;
  }
  for (int c = 0; c < 0x20; ++c)
    if (c != '\t') set(c, "&#xFFFD;");
  set(0x7F, "&#xFFFD;");
  set('&', "&amp;");
  set('<', "&lt;");
  set('>', "&gt;");
  set('"', "&quot;");
  set('\'', "&#39;");
  return t;
}();

// Writes S[I..End) escaped for HTML content and attribute values, as UTF-8,
// at Out (room for kMaxEscapedPerUnit bytes per unit and one unit more); a
// surrogate pair that starts before End is taken whole. Answers the end of
// what it wrote; I becomes the index after the last unit taken.
char* EscapeHTMLTo(char* Out, UnicodeStringView S, size_t& I, size_t End) {
  auto put = [&Out](const char* Text, size_t Len) {
    std::memcpy(Out, Text, Len);
    Out += Len;
  };
  const size_t n = S.size();
  size_t i = I;
#if defined(__SSE2__)
  // Eight units at a time while they are all printable ASCII that needs no
  // entity: they become their eight bytes.
  {
    const __m128i low = _mm_set1_epi16(0x20), high = _mm_set1_epi16(0x7E), amp = _mm_set1_epi16('&'),
                  lt = _mm_set1_epi16('<'), gt = _mm_set1_epi16('>'), quot = _mm_set1_epi16('"'),
                  apos = _mm_set1_epi16('\'');
    while (i + 8 <= End) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(S.data() + i));
      // Units from 0x8000 up compare as negative, so below 0x20: not plain either.
      __m128i bad = _mm_or_si128(_mm_cmplt_epi16(v, low), _mm_cmpgt_epi16(v, high));
      bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi16(v, amp), _mm_cmpeq_epi16(v, lt)));
      bad = _mm_or_si128(bad, _mm_or_si128(_mm_cmpeq_epi16(v, gt), _mm_cmpeq_epi16(v, quot)));
      bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, apos));
      if (_mm_movemask_epi8(bad) != 0) break;
      _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), _mm_packus_epi16(v, v));
      Out += 8;
      i += 8;
    }
  }
#endif
  for (; i < End; ++i) {
    uint32_t c = S[i];
    if (c < 0x80) [[likely]] {
      // Each unit has room for kMaxEscapedPerUnit bytes: the whole padded
      // entry is copied, and only its length counts.
      std::memcpy(Out, kAsciiEscapes.Bytes[c], kMaxEscapedPerUnit);
      Out += kAsciiEscapes.Len[c];
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(S[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    // Noncharacters (U+FDD0 to U+FDEF and the last two code points of every
    // plane) are no HTML text either.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE) {
      put("&#xFFFD;", 8);
      continue;
    }
    Out = PutUTF8(Out, c);
  }
  I = i;
  return Out;
}

// Appends S escaped for HTML content and attribute values, as UTF-8. The
// text is escaped a stretch at a time through a small buffer, so that a long
// one (a picture's data URI) takes no more room than its escaped form rather
// than the most it could take.
void AppendHTMLEscaped(std::string& Out, UnicodeStringView S) {
  constexpr size_t kUnits = 512;
  char buf[(kUnits + 1) * kMaxEscapedPerUnit];
  for (size_t i = 0; i < S.size();) {
    const char* end = EscapeHTMLTo(buf, S, i, std::min(S.size(), i + kUnits));
    Out.append(buf, static_cast<size_t>(end - buf));
  }
}

void AppendNum(std::string& Out, int64_t V) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, V);
  Out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// Appends the CSS form of a colour (see ZKColorToCSS).
void AppendColorCSS(std::string& Out, TAlphaColor Color) {
  // The colour 0 is "transparent", an opaque one "#RRGGBB".
  if (Color != 0 && TAlphaColorRec::A(Color) != 255) {
    char buf[48];
    const unsigned r = TAlphaColorRec::R(Color), g = TAlphaColorRec::G(Color), b = TAlphaColorRec::B(Color),
                   a = TAlphaColorRec::A(Color);
    const int len = std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,%.3f)", r, g, b, a / 255.0);
    Out.append(buf, static_cast<size_t>(len));
    return;
  }
  ZK_AppendColorHex(Out, Color, false);
}

}  // namespace

std::string ZKHTMLEscape(const UnicodeString& S) {
  std::string out;
  out.reserve(S.size());
  AppendHTMLEscaped(out, S);
  return out;
}

void ZKWrite(TStream& Stream, const std::string& S) { Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size())); }

std::string ZKColorToCSS(TAlphaColor Color) {
  std::string out;
  AppendColorCSS(out, Color);
  return out;
}

namespace {

std::string Num(int64_t V) { return std::to_string(V); }

// A CSS string literal: everything but plain letters, digits and a few
// harmless characters is written as a CSS escape, so that no text can end
// the string, the declaration or the style element.
std::string CSSString(const UnicodeString& S) {
  // The result is pure ASCII whatever the input, since anything outside the plain set leaves as a
  // hexadecimal escape of its code point.
  std::string out = "'";
  for (size_t i = 0; i < S.size(); ++i) {
    uint32_t c = S[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      // Joins both halves into one code point, because CSS escapes name code points and not UTF-16
      // units. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i then passes
      // the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(S[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Half of a pair standing alone is no character, so the replacement character takes its
      // place.
      c = 0xFFFD;
    }
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '-' || c == '_' || c == '.' || c == ',';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[16];
      // The space after the digits ends the escape and is swallowed by the CSS parser. Without it,
      // a following letter or digit such as "b" in a'b would be read as part of the number; here
      // the result is a\27 b. Zero cannot be escaped as itself in CSS, so it becomes FFFD.
      std::snprintf(buf, sizeof buf, "\\%X ", c == 0 ? 0xFFFD : c);
      out += buf;
    }
  }
  return out + "'";
}

// A font family for CSS: the generic families (serif, sans-serif, ...) are
// keywords and must stay unquoted, any other name is a quoted string.
std::string CSSFontFamily(const UnicodeString& Name) {
  // Compared without regard to case and returned in lower case. Quoting one of these would make
  // the browser look for an installed font of that name.
  static const char16_t* const Generic[] = {u"serif", u"sans-serif", u"monospace", u"cursive",
                                            u"fantasy", u"system-ui"};
  for (const char16_t* g : Generic)
    if (SameText(Name, g)) return UTF8Encode(LowerCase(Name));
  return CSSString(Name);
}

// A URL for src and href attributes: spaces and characters outside ASCII
// percent-encoded, then escaped for the attribute.
std::string URLAttr(const std::string& Url) { return ZKHTMLEscape(UTF8ToString(ZKPercentEncode(Url))); }

// A saved picture's location (a file name relative to the page, or a data
// URI) for url('...') in a style attribute. Every byte that could end the
// CSS string or the url, start a CSS escape, or be read as an escape, a
// query or a fragment of the URL rather than as part of the name (quotes,
// parentheses, backslash, per cent, number sign, question mark, blanks,
// controls and bytes outside ASCII) is percent-encoded, so that the url
// always names the file that was saved; data URIs have none of them.
std::string CSSPictureURL(const std::string& Location) {
  return ZKHTMLEscape(UTF8ToString(ZKPercentEncode(Location, "'\"()\\%#?")));
}

std::string Base64(const std::vector<uint8_t>& B) {
  static const char t[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every started group of three bytes yields four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
  out.reserve((B.size() + 2) / 3 * 4);
  for (size_t i = 0; i < B.size(); i += 3) {
    // Packs three bytes into 24 bits, with zeros for those past the end, and then cuts four 6-bit
    // indexes from them. A lone byte 0x4D gives 19 and 16, hence "TQ", and the two missing bytes
    // are marked by "==".
    const uint32_t n = uint32_t(B[i]) << 16 | (i + 1 < B.size() ? uint32_t(B[i + 1]) << 8 : 0) |
                       (i + 2 < B.size() ? B[i + 2] : 0);
    out.push_back(t[n >> 18 & 63]);
    out.push_back(t[n >> 12 & 63]);
    out.push_back(i + 1 < B.size() ? t[n >> 6 & 63] : '=');
    out.push_back(i + 2 < B.size() ? t[n & 63] : '=');
  }
  return out;
}

TZKStyleUnits UnitsOf(const TCustomZKData* Data) {
  // Both a missing document and one without a style fall back to pixels, so callers may pass null.
  const TZKStyle* s = Data ? Data->GetZKStyle() : nullptr;
  return s ? s->GetUnits() : zkstuPixels;
}

std::string Px(TZKStyleLength V, TZKStyleUnits Units) {
  return Num(TZKStyle::GetAsPixelsEx(V, Units)) + "px";
}

const char* BorderStyleCSS(TZKBorderStyle S) {
  switch (S) {
    case zkbsDouble: return "double";
    case zkbsDotted: return "dotted";
    case zkbsDashed: return "dashed";
    // Any other border style is drawn as a solid line.
    default: return "solid";
  }
}

}  // namespace

// ---- pictures ---------------------------------------------------------------------------------

std::string ZKSaveImageForHTML(TCustomZKData& Data, const TZKGraphicFM& Graphic, TZKHTMLSavingData& SavingData,
                               int ItemNo) {
  const std::vector<uint8_t> bytes = Graphic.GetEncodedBytes();
  if (bytes.empty()) return {};
  const TZKGraphicType type = Graphic.GetGraphicType();
  if (SavingData.ImagesAsDataURIs || SavingData.ImagePath.empty())
    return "data:" + TZKGraphicHandler::GetMimeType(type) + ";base64," + Base64(bytes);
  ++SavingData.ImageCounter;
  const UnicodeString name = SavingData.ImagePrefix + UTF8ToString(Num(SavingData.ImageCounter)) + u"." +
                             TZKGraphicHandler::GetGraphicExt(type);
  UnicodeString dir = SavingData.ImagePath;
  if (!dir.empty() && dir.back() != u'/') dir += u'/';
  SaveToFileAtomically(dir + name,
                       [&](TStream& File) { File.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size())); });
  return UTF8Encode(name);
}

std::string ZKGetImageHTMLString(const std::string& Location, const UnicodeString& Alt, int Width, int Height,
                                 const TZKRectItemInfo* BoxItem, const TCustomZKData* Data) {
  std::string s = "<img src=\"" + URLAttr(Location) + "\" alt=\"" + ZKHTMLEscape(Alt) + "\"";
  if (Width > 0) s += " width=\"" + Num(Width) + "\"";
  if (Height > 0) s += " height=\"" + Num(Height) + "\"";
  // Without a BoxItem no style attribute is written, and Data is not looked at: it serves only to
  // find the units of the box's lengths.
  if (BoxItem) {
    const TZKStyleUnits u = UnitsOf(Data);
    std::string css;
    switch (BoxItem->GetVAlign()) {
      case zkvaMiddle: css += "vertical-align:middle;"; break;
      case zkvaAbsTop: css += "vertical-align:top;"; break;
      case zkvaAbsBottom: css += "vertical-align:bottom;"; break;
      case zkvaAbsMiddle: css += "vertical-align:middle;"; break;
      case zkvaLeft: css += "float:left;"; break;
      case zkvaRight: css += "float:right;"; break;
      default: css += "vertical-align:baseline;"; break;
    }
    if (BoxItem->GetBorderWidthValue() > 0 && BoxItem->GetBorderColor() != 0)
      css += "border:" + Px(BoxItem->GetBorderWidthValue(), u) + " solid " + ZKColorToCSS(BoxItem->GetBorderColor()) + ";";
    if (BoxItem->GetPadding() > 0) css += "padding:" + Px(BoxItem->GetPadding(), u) + ";";
    // One nonzero spacing is enough to write both. CSS takes the vertical value first, then the
    // horizontal one.
    if (BoxItem->GetHSpacing() > 0 || BoxItem->GetVSpacing() > 0)
      css += "margin:" + Px(BoxItem->GetVSpacing(), u) + " " + Px(BoxItem->GetHSpacing(), u) + ";";
    if (BoxItem->GetBackgroundColor() != 0) css += "background-color:" + ZKColorToCSS(BoxItem->GetBackgroundColor()) + ";";
    // The sign is turned because a positive CSS top moves the box down, while a positive shift
    // here raises it.
    if (BoxItem->GetVShift() != 0)
      css += "position:relative;top:" + Num(-TZKStyle::GetAsPixelsEx(BoxItem->GetVShift(), u)) + "px;";
    s += " style=\"" + css + "\"";
  }
  return s + ">";
}

// ---- the page ---------------------------------------------------------------------------------

namespace {

// What decides the style of a table cell: two cells with equal keys get the
// same cell class. The key holds the values as written (pixels, final
// colours), so that cells of different tables can share a class.
struct TCellKey {
  int32_t VPad = 0, HPad = 0;
  TAlphaColor Background = 0;  // written when HasBackground
  TAlphaColor Border = 0;      // written when BorderWidth >= 0
  int32_t BorderWidth = -1;    // -1: no cell borders
  int32_t Width = -1;          // -1: no width
  uint8_t Sides = 0;           // visible borders, one bit per side
  uint8_t VAlign = 0xFF;       // 0xFF: the default alignment
  bool HasBackground = false;
  uint8_t Unused = 0;          // no padding: keys compare as bytes
  bool operator==(const TCellKey& O) const { return std::memcmp(this, &O, sizeof *this) == 0; }
};
static_assert(sizeof(TCellKey) == 28 && std::has_unique_object_representations_v<TCellKey>);
static_assert(TZKBorderSides({zkbsdLeft}).Bits() == 1 && TZKBorderSides({zkbsdTop}).Bits() == 2 &&
              TZKBorderSides({zkbsdRight}).Bits() == 4 && TZKBorderSides({zkbsdBottom}).Bits() == 8);

struct TCellKeyHash {
  size_t operator()(const TCellKey& K) const noexcept {
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t V) { h = (h ^ V) * 1099511628211ull; };
    mix(uint32_t(K.VPad));
    mix(uint32_t(K.HPad));
    mix(K.Background);
    mix(K.Border);
    mix(uint32_t(K.BorderWidth));
    mix(uint32_t(K.Width));
    mix(uint64_t(K.Sides) | uint64_t(K.VAlign) << 8 | uint64_t(K.HasBackground) << 16);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// The page's bytes on their way to the stream: a buffer of bounded size
// that is written out whenever the next piece would not fit. The common
// pieces (a tag, a short number, a short text) are copied in place; only a
// piece that does not fit takes the slow way.
class TOutBuffer {
 public:
  explicit TOutBuffer(TStream& Stream) : FStream(Stream), FData(new char[kSize]), FCap(kSize) {}
  [[gnu::always_inline]] void Put(std::string_view S) {
    if (S.empty()) return;
    if (FCap - FLen >= S.size()) {
      std::memcpy(FData.get() + FLen, S.data(), S.size());
      FLen += S.size();
      return;
    }
    PutLong(S);
  }
  void PutNum(int64_t V) {
    char* p = Room(24);
    FLen = static_cast<size_t>(std::to_chars(p, p + 24, V).ptr - FData.get());
  }
  void PutEscaped(UnicodeStringView S) {
    // A short text goes in at once; a long one a stretch at a time.
    if (S.size() <= kChunk && FCap - FLen >= (S.size() + 1) * kMaxEscapedPerUnit) {
      size_t i = 0;
      FLen = static_cast<size_t>(EscapeHTMLTo(FData.get() + FLen, S, i, S.size()) - FData.get());
      return;
    }
    for (size_t i = 0; i < S.size();) {
      const size_t units = std::min(S.size() - i, kChunk);
      char* p = Room((units + 1) * kMaxEscapedPerUnit);
      FLen = static_cast<size_t>(EscapeHTMLTo(p, S, i, i + units) - FData.get());
    }
  }
  void Flush() {
    if (FLen) FStream.WriteBuffer(FData.get(), static_cast<int64_t>(FLen));
    FLen = 0;
  }
  // A short piece made of several parts: At(N) gives room for N bytes, the
  // parts are written there (Lit, Num) and Done takes what they used.
  char* At(size_t N) { return FCap - FLen >= N ? FData.get() + FLen : Room(N); }
  void Done(char* End) { FLen = static_cast<size_t>(End - FData.get()); }
  template <size_t K>
  [[gnu::always_inline]] static char* Lit(char* P, const char (&S)[K]) {
    std::memcpy(P, S, K - 1);
    return P + (K - 1);
  }
  // At most 20 bytes.
  static char* Num(char* P, int64_t V) { return std::to_chars(P, P + 20, V).ptr; }

 private:
  static constexpr size_t kSize = 64 * 1024;
  static constexpr size_t kChunk = kSize / kMaxEscapedPerUnit - 1;
  void PutLong(std::string_view S) {
    char* p = Room(S.size());
    std::memcpy(p, S.data(), S.size());
    FLen += S.size();
  }
  // Room for N more bytes: what is buffered goes out first when they would
  // not fit (a piece larger than the buffer gets a buffer of its size).
  char* Room(size_t N) {
    if (FCap - FLen < N) {
      Flush();
      if (N > FCap) {
        FData.reset(new char[N]);
        FCap = N;
      }
    }
    return FData.get() + FLen;
  }
  TStream& FStream;
  std::unique_ptr<char[]> FData;
  size_t FCap;
  size_t FLen = 0;
};

// The page is written in one pass over the document after a first pass that
// only finds the cell classes (the style sheet in the head lists them). The
// markup goes out through a buffer of bounded size: no copy of the page is
// kept.
class THTMLWriter {
 public:
  THTMLWriter(TCustomZKData& Root, TZKHTMLSavingData& SavingData, TStream& Stream)
      : FRoot(Root), FSave(SavingData), FOut(Stream) {
    FStyle = Root.GetZKStyle();
    FUnits = FStyle ? FStyle->GetUnits() : zkstuPixels;
    if (FStyle) {
      const TZKTextStyles& ts = FStyle->GetTextStyles();
      FJumpStyles.resize(static_cast<size_t>(ts.Count()));
      for (int i = 0; i < ts.Count(); ++i) FJumpStyles[static_cast<size_t>(i)] = ts[i]->GetJump();
    }
  }
  void WritePage();

 private:
  struct TOpenList {
    int ListNo, Level;
    bool Ordered;
  };
  // What a table's cells share.
  struct TTableInfo {
    int32_t VPad, HPad, BorderWidth;
    TAlphaColor BorderColor;
    bool Borders;
  };

  std::string CellClassRules() const;
  std::string StyleSheet() const;
  void CollectCellClasses(TCustomZKData& Data);
  void Document(TCustomZKData& Data);
  void Paragraph(TCustomZKData& Data, int First, int Last, std::vector<TOpenList>& Lists);
  void CloseLists(std::vector<TOpenList>& Lists, size_t Keep);
  void Item(TCustomZKData& Data, int ItemNo, TCustomZKItemInfo* It);
  void Table(TZKTableItemInfo& T, const std::string& ExtraCSS);
  std::string Px(TZKStyleLength V) const { return zk::Px(V, FUnits); }
  void PutPx(TZKStyleLength V) {
    FOut.PutNum(TZKStyle::GetAsPixelsEx(V, FUnits));
    FOut.Put("px");
  }
  [[gnu::always_inline]] void Put(std::string_view S) { FOut.Put(S); }
  void PutEscaped(UnicodeStringView S) { FOut.PutEscaped(S); }

  TTableInfo TableInfo(TZKTableItemInfo& T) const;
  TCellKey CellKey(const TTableInfo& Info, const TZKTableCellData& Cell) const;
  std::string CellCSS(const TCellKey& Key) const;
  // The number of a cell's class, added when it is new.
  int CellClass(const TCellKey& Key);

  TCustomZKData& FRoot;
  TZKHTMLSavingData& FSave;
  TZKStyle* FStyle = nullptr;
  TZKStyleUnits FUnits = zkstuPixels;
  // Which text styles are jump styles (their text is a link), by number:
  // asked for every text item, and the styles do not change while saving.
  std::vector<uint8_t> FJumpStyles;

  TOutBuffer FOut;
  // Cells share the classes of their styles, so a long table does not repeat
  // the same style attribute in every cell. Classes are numbered by their
  // CSS text in the order of first use; the keys lead to them quickly.
  std::map<std::string, int> FCellClasses;
  std::vector<const std::string*> FCellClassOrder;
  std::unordered_map<TCellKey, int, TCellKeyHash> FCellKeys;
  TCellKey FLastKey;
  int FLastClass = -1;
  // The classes the first pass found for the cells of each table, tables in
  // the order they start (an outer one before those in its cells), cells row
  // by row: the page takes them from here instead of working them out again.
  // Two bytes a cell: the class number, and kCellMarkup when the cell spans
  // rows or columns or has a hint (the page need not look at the settings
  // of the other cells again); a table with a class number past them keeps
  // none.
  static constexpr uint16_t kCellMarkup = 0x8000;
  static constexpr int kMaxKeptClass = kCellMarkup - 1;
  struct TTableClasses {
    const TZKTableItemInfo* Table;
    std::vector<uint16_t> Classes;
    bool Whole = true;
  };
  std::vector<TTableClasses> FTableClasses;
  size_t FNextTable = 0;
};

std::string THTMLWriter::CellClassRules() const {
  std::string css;
  for (size_t k = 0; k < FCellClassOrder.size(); ++k) css += "td.cs" + Num(static_cast<int64_t>(k)) + "{" + *FCellClassOrder[k] + "}\n";
  return css;
}

THTMLWriter::TTableInfo THTMLWriter::TableInfo(TZKTableItemInfo& T) const {
  TTableInfo info;
  info.VPad = TZKStyle::GetAsPixelsEx(T.GetCellVPadding(), FUnits);
  info.HPad = TZKStyle::GetAsPixelsEx(T.GetCellHPadding(), FUnits);
  info.Borders = T.GetCellBorderWidth() > 0;
  info.BorderWidth = TZKStyle::GetAsPixelsEx(T.GetCellBorderWidth(), FUnits);
  info.BorderColor = T.GetCellBorderColor();
  return info;
}

TCellKey THTMLWriter::CellKey(const TTableInfo& Info, const TZKTableCellData& Cell) const {
  TCellKey k;
  k.VPad = Info.VPad;
  k.HPad = Info.HPad;
  if (const TAlphaColor col = Cell.GetColor(); col != 0) {
    const auto a = static_cast<uint8_t>(std::lround(TAlphaColorRec::A(col) * (Cell.GetOpacity() / 100000.0)));
    k.HasBackground = true;
    k.Background = TAlphaColorRec::WithAlpha(col, a);
  }
  const TAlphaColor bc = Cell.GetBorderColor() != 0 ? Cell.GetBorderColor() : Info.BorderColor;
  if (Info.Borders && bc != 0) {
    k.BorderWidth = Info.BorderWidth;
    k.Border = bc;
    // One bit per side, the side's number its place.
    k.Sides = static_cast<uint8_t>(Cell.GetVisibleBorders().Bits() & 0xF);
  }
  if (Cell.GetVAlign() != zkcvaDefault) k.VAlign = static_cast<uint8_t>(Cell.GetVAlign() & 3);
  if (Cell.GetBestWidth() > 0) k.Width = TZKStyle::GetAsPixelsEx(Cell.GetBestWidth(), FUnits);
  return k;
}

std::string THTMLWriter::CellCSS(const TCellKey& K) const {
  std::string s = "padding:";
  AppendNum(s, K.VPad);
  s += "px ";
  AppendNum(s, K.HPad);
  s += "px;";
  if (K.HasBackground) {
    s += "background-color:";
    AppendColorCSS(s, K.Background);
    s += ";";
  }
  if (K.BorderWidth >= 0) {
    static const char* names[] = {"left", "top", "right", "bottom"};
    for (int side = 0; side < 4; ++side) {
      s += std::string("border-") + names[side] + ":";
      if (K.Sides & (1u << side)) {
        AppendNum(s, K.BorderWidth);
        s += "px solid ";
        AppendColorCSS(s, K.Border);
      } else {
        s += "none";
      }
      s += ";";
    }
  }
  static const char* valign[] = {"top", "middle", "bottom", ""};
  if (K.VAlign != 0xFF) s += std::string("vertical-align:") + valign[K.VAlign & 3] + ";";
  if (K.Width >= 0) {
    s += "width:";
    AppendNum(s, K.Width);
    s += "px;";
  }
  return s;
}

int THTMLWriter::CellClass(const TCellKey& Key) {
  if (FLastClass >= 0 && Key == FLastKey) return FLastClass;
  auto known = FCellKeys.find(Key);
  int n;
  if (known != FCellKeys.end()) {
    n = known->second;
  } else {
    auto [at, added] = FCellClasses.emplace(CellCSS(Key), static_cast<int>(FCellClasses.size()));
    if (added) FCellClassOrder.push_back(&at->first);
    n = at->second;
    FCellKeys.emplace(Key, n);
  }
  FLastKey = Key;
  FLastClass = n;
  return n;
}

std::string THTMLWriter::StyleSheet() const {
  std::string css;
  TAlphaColor bg = FSave.BackgroundColor;
  // The background is looked for in the saving data, then the root properties, then the style. If
  // all three are 0, the page is transparent.
  if (bg == 0) bg = FRoot.GetRootProperties()->GetBackgroundColor();
  if (bg == 0 && FStyle) bg = FStyle->GetColor();
  css += "body{margin:8px;background-color:" + ZKColorToCSS(bg) + ";}\n";
  css += "p,li{margin:0;}\n";
  // Spaces and tabs of the text count; the markup's own line breaks do not.
  css += "span,a{white-space:pre-wrap;}\n";
  css += "ul,ol{margin:0;}\n";
  // The border-spacing written by Table has no effect in the collapsed border model.
  css += "table{border-collapse:separate;}\n";
  if (FStyle) css += "p,li,td{tab-size:" + Px(FStyle->GetDefaultTabWidth()) + ";}\n";
  if (!FStyle) return css + CellClassRules();
  const TZKTextStyles& ts = FStyle->GetTextStyles();
  for (int i = 0; i < ts.Count(); ++i) {
    const TZKTextStyle& t = *ts[i];
    // The number is the style's index, the same one Item puts into the class attribute.
    std::string c = ".ts" + Num(i) + "{font-family:" + CSSFontFamily(t.GetFontName()) + ";";
    char size[32];
    // This format drops needless zeros: 12 is written as 12, and 10.5 keeps its fraction.
    std::snprintf(size, sizeof size, "%.6g", t.GetSize());
    c += std::string("font-size:") + size + "pt;";
    if (t.IsBold()) c += "font-weight:bold;";
    if (t.IsItalic()) c += "font-style:italic;";
    // Underline and strike-out must share one declaration, since a second text-decoration would
    // replace the first.
    if (t.IsUnderline() || t.IsStrikeOut())
      c += std::string("text-decoration:") + (t.IsUnderline() ? "underline" : "") +
           (t.IsUnderline() && t.IsStrikeOut() ? " " : "") + (t.IsStrikeOut() ? "line-through" : "") + ";";
    c += "color:" + ZKColorToCSS(t.GetColor()) + ";";
    if (t.GetBackColor() != 0) c += "background-color:" + ZKColorToCSS(t.GetBackColor()) + ";";
    if (t.GetVShift() != 0) c += "vertical-align:" + Num(t.GetVShift()) + "%;";
    if (t.GetCharSpacing() != 0) c += "letter-spacing:" + Px(t.GetCharSpacing()) + ";";
    css += c + "}\n";
  }
  const TZKParaStyles& ps = FStyle->GetParaStyles();
  for (int i = 0; i < ps.Count(); ++i) {
    const TZKParaStyle& p = *ps[i];
    static const char* align[] = {"left", "right", "center", "justify"};
    // The mask keeps the index within the four names, whose order has to follow the alignment
    // values.
    std::string c = ".ps" + Num(i) + "{text-align:" + align[p.GetAlignment() & 3] + ";";
    // CSS order is top, right, bottom, left, so the space before comes first and the left indent
    // last.
    c += "margin:" + Px(p.GetSpaceBefore()) + " " + Px(p.GetRightIndent()) + " " + Px(p.GetSpaceAfter()) + " " +
         Px(p.GetLeftIndent()) + ";";
    if (p.GetFirstIndent() != 0) c += "text-indent:" + Px(p.GetFirstIndent()) + ";";
    // 100 percent writes nothing and leaves the browser's normal line height. Other values are
    // scaled by 1.15, as the CSS number counts in font sizes: 200 percent gives 2.3.
    if (p.GetLineSpacing() != 100) {
      char lh[32];
      std::snprintf(lh, sizeof lh, "%.3g", 1.15 * p.GetLineSpacing() / 100.0);
      c += std::string("line-height:") + lh + ";";
    }
    const TZKBorder& b = p.GetBorder();
    if (b.IsVisible()) {
      const std::string side = Px(b.Width) + " " + BorderStyleCSS(b.Style) + " " + ZKColorToCSS(b.Color);
      // The loop counter serves both as index here and as TZKBorderSide, so the names must stand
      // in the order of that enumeration.
      static const char* names[] = {"left", "top", "right", "bottom"};
      for (int k = 0; k < 4; ++k)
        if (b.VisibleSides.Contains(static_cast<TZKBorderSide>(k))) c += std::string("border-") + names[k] + ":" + side + ";";
      if (b.Padding > 0) c += "padding:" + Px(b.Padding) + ";";
    }
    if (p.GetBackgroundColor() != 0) c += "background-color:" + ZKColorToCSS(p.GetBackgroundColor()) + ";";
    css += c + "}\n";
  }
  return css + CellClassRules();
}

// Finds the classes of the cells in the order the page uses them: the same
// walk as Document and Table make (a table that is not hidden always stands
// in a paragraph that is shown).
void THTMLWriter::CollectCellClasses(TCustomZKData& Data) {
  const int n = Data.GetItemCount();
  for (int i = 0; i < n; ++i) {
    TCustomZKItemInfo* it = Data.GetItem(i);
    if (it->GetStyleNo() >= 0) continue;  // text
    auto* t = ObjectAs<TZKTableItemInfo>(it);
    if (!t || t->GetHidden()) continue;
    const TTableInfo info = TableInfo(*t);
    const size_t entry = FTableClasses.size();
    FTableClasses.push_back({t, {}, true});
    const int rows = t->GetRowCount(), cols = t->GetColCount();
    FTableClasses[entry].Classes.reserve(static_cast<size_t>(rows) * static_cast<size_t>(cols));
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c)
        if (TZKTableCellData* cell = t->GetCells(r, c)) {
          const int k = CellClass(CellKey(info, *cell));
          TTableClasses& e = FTableClasses[entry];
          if (k > kMaxKeptClass && e.Whole) {
            e.Whole = false;
            std::vector<uint16_t>().swap(e.Classes);
          }
          if (e.Whole) {
            const bool markup = cell->GetColSpan() > 1 || cell->GetRowSpan() > 1 || !cell->GetHint().empty();
            e.Classes.push_back(static_cast<uint16_t>(k | (markup ? kCellMarkup : 0)));
          }
          // Only a cell with an item other than text can hold a table.
          const int items = cell->GetItemCount();
          for (int i = 0; i < items; ++i)
            if (cell->GetItem(i)->GetStyleNo() < 0) {
              CollectCellClasses(*cell);
              break;
            }
        }
    }
  }
}

void THTMLWriter::CloseLists(std::vector<TOpenList>& Lists, size_t Keep) {
  while (Lists.size() > Keep) {
    Put(Lists.back().Ordered ? "</li></ol>\n" : "</li></ul>\n");
    Lists.pop_back();
  }
}

void THTMLWriter::Document(TCustomZKData& Data) {
  std::vector<TOpenList> lists;
  const int n = Data.GetItemCount();
  int first = 0;
  while (first < n) {
    int last = first;
    while (last + 1 < n && !Data.IsParaStart(last + 1)) ++last;
    Paragraph(Data, first, last, lists);
    first = last + 1;
  }
  if (!lists.empty()) CloseLists(lists, 0);
}

void THTMLWriter::Paragraph(TCustomZKData& Data, int First, int Last, std::vector<TOpenList>& Lists) {
  // Hidden items are not shown; a paragraph of hidden items is left out.
  TCustomZKItemInfo* const firstItem = Data.GetItem(First);
  if (First == Last && firstItem->GetStyleNo() >= 0) {
    // The common paragraph, one text item, the short way (the same markup
    // as below).
    const TZKItemOptions options = firstItem->GetItemOptions();
    if (options.Contains(zkioHidden)) return;
    if (!options.Contains(zkioPageBreakBefore)) {
      if (!Lists.empty()) CloseLists(Lists, 0);
      char* p = FOut.At(40);
      p = TOutBuffer::Lit(p, "<p class=\"ps");
      p = TOutBuffer::Num(p, firstItem->GetParaNo());
      FOut.Done(TOutBuffer::Lit(p, "\">"));
      const bool empty = firstItem->GetItemText().empty();
      Item(Data, First, firstItem);
      if (empty) Put("<br></p>\n");
      else Put("</p>\n");
      return;
    }
  }
  bool visible = !firstItem->GetHidden();
  for (int i = First + 1; i <= Last && !visible; ++i) visible = !Data.GetItem(i)->GetHidden();
  if (!visible) return;

  const int paraNo = firstItem->GetParaNo();
  const bool pageBreak = firstItem->GetPageBreakBefore();
  static constexpr std::string_view kPageBreak = "break-before:page;page-break-before:always;";
  auto putClass = [&] {
    char* p = FOut.At(40);
    p = TOutBuffer::Lit(p, " class=\"ps");
    p = TOutBuffer::Num(p, paraNo);
    FOut.Done(TOutBuffer::Lit(p, "\""));
  };
  // Text items (style numbers from 0 up) are neither markers nor tables.
  auto* marker = firstItem->GetStyleNo() >= 0 ? nullptr : ObjectAs<TZKListMarkerItemInfo>(firstItem);
  // A list item stays open for deeper lists and is closed by what follows;
  // other paragraphs are <p> elements.
  const bool listItem = marker && !marker->GetHidden();
  if (listItem) {
    const int list = marker->GetListNo(), level = marker->GetLevel();
    while (!Lists.empty() && Lists.back().Level > level) CloseLists(Lists, Lists.size() - 1);
    if (!Lists.empty() && Lists.back().Level == level && Lists.back().ListNo != list) CloseLists(Lists, Lists.size() - 1);
    const TZKListLevel* info = marker->GetLevelInfo(FStyle);
    if (!Lists.empty() && Lists.back().Level == level) {
      Put("</li>\n");
    } else {
      const bool ordered = info && info->HasNumbering();
      Put(ordered ? "<ol>\n" : "<ul>\n");
      Lists.push_back({list, level, ordered});
    }
    // The document's own marker text, whatever its numbering format.
    const UnicodeString text = Data.GetMarkerText(First);
    std::string font;  // the marker's font, which the item's text spans do not inherit
    if (info && info->UsesFont()) {
      char size[32];
      std::snprintf(size, sizeof size, "%.6g", info->GetFont().GetSize());
      font = "font-family:" + CSSFontFamily(info->GetFont().GetName()) + ";font-size:" + size + "pt;color:" +
             ZKColorToCSS(info->GetFont().GetColor()) + ";";
    }
    Put("<li");
    putClass();
    Put(" style=\"");
    PutEscaped(UTF8ToString("list-style-type:" + CSSString(text + u" ") + ";" + font));
    if (pageBreak) Put(kPageBreak);
    Put("\">");
  } else {
    if (!Lists.empty()) CloseLists(Lists, 0);
  }
  // A <p> is opened before the first item that is not a table: tables stand
  // on their own, so the paragraph is closed before one and opened again
  // after (the page break goes with the first element of the paragraph).
  auto reopen = [&] {
    if (listItem) return;
    char* p = FOut.At(40);
    p = TOutBuffer::Lit(p, "<p class=\"ps");
    p = TOutBuffer::Num(p, paraNo);
    FOut.Done(TOutBuffer::Lit(p, "\">"));
  };
  auto openFirst = [&] {
    if (listItem) return;
    if (!pageBreak) {
      reopen();
      return;
    }
    Put("<p");
    putClass();
    Put(" style=\"");
    Put(kPageBreak);
    Put("\">");
  };
  const std::string_view closeTag = listItem ? std::string_view() : std::string_view("</p>\n");
  bool open = listItem, empty = true, any = false;
  for (int i = First; i <= Last; ++i) {
    TCustomZKItemInfo* it = i == First ? firstItem : Data.GetItem(i);
    const bool text = it->GetStyleNo() >= 0;
    if (it->GetHidden() || (!text && ObjectAs<TZKListMarkerItemInfo>(it))) continue;
    if (auto* t = text ? nullptr : ObjectAs<TZKTableItemInfo>(it)) {
      if (open && !listItem) {
        if (empty) Put("<br>");
        Put(closeTag);
        open = false;
      }
      Table(*t, any || listItem || !pageBreak ? std::string() : std::string(kPageBreak));
      any = true;
      empty = true;
      continue;
    }
    if (!open) {
      if (any) reopen();
      else openFirst();
      open = true;
      empty = true;
    } else if (i > First && it->GetBR()) {
      Put("<br>");
    }
    any = true;
    if (!text || !it->GetItemText().empty()) empty = false;
    Item(Data, i, it);
  }
  if (!open && !any) {
    openFirst();
    open = true;
  }
  if (open) {
    if (empty) Put("<br>");
    Put(closeTag);
  }
}

void THTMLWriter::Item(TCustomZKData& Data, int ItemNo, TCustomZKItemInfo* It) {
  TCustomZKItemInfo* it = It;
  // Items that export themselves (shapes and other kinds of other modules)
  // write their own markup through their SaveToHTML.
  auto ownMarkup = [&] {
    TMemoryStream s;
    it->SaveToHTML(s, Data, ItemNo, it->GetItemText(), FSave);
    if (const auto* p = static_cast<const char*>(s.GetMemory())) Put(std::string_view(p, static_cast<size_t>(s.GetSize())));
  };
  if (it->GetBoolValue(zkbqOwnExports)) {
    ownMarkup();
    return;
  }
  const int styleNo = it->GetStyleNo();
  if (styleNo >= 0) {
    // A target of an unsafe kind (a script, for one) keeps its text without the link.
    const bool link = static_cast<size_t>(styleNo) < FJumpStyles.size() && FJumpStyles[static_cast<size_t>(styleNo)] &&
                      !it->GetTarget().empty() && ZKIsSafeLinkTarget(it->GetTarget());
    {
      char* p = FOut.At(40);
      p = link ? TOutBuffer::Lit(p, "<a class=\"ts") : TOutBuffer::Lit(p, "<span class=\"ts");
      p = TOutBuffer::Num(p, styleNo);
      FOut.Done(TOutBuffer::Lit(p, "\""));
    }
    if (link) {
      Put(" href=\"");
      Put(URLAttr(UTF8Encode(it->GetTarget())));
      Put("\"");
    }
    if (!it->GetHint().empty()) {
      Put(" title=\"");
      PutEscaped(it->GetHint());
      Put("\"");
    }
    Put(">");
    PutEscaped(it->GetItemText());
    if (link) Put("</a>");
    else Put("</span>");
    return;
  }
  if (auto* tab = ObjectAs<TZKTabItemInfo>(it)) {
    Put("<span class=\"ts");
    FOut.PutNum(tab->GetTextStyleNo());
    Put("\">\t</span>");
    return;
  }
  if (auto* br = ObjectAs<TZKBreakItemInfo>(it)) {
    static const char* styles[] = {"solid", "dotted", "dashed", "double"};
    TAlphaColor c = br->GetColor();
    if (c == 0 && FStyle && FStyle->GetTextStyles().Count() > 0) c = FStyle->GetTextStyles()[0]->GetColor();
    Put("<hr style=\"border:none;border-top:" + Px(std::max(br->GetLineWidth(), 1)) + " " +
        styles[br->GetBreakStyle() & 3] + " " + ZKColorToCSS(c) + ";\">");
    return;
  }
  if (auto* pic = ObjectAs<TZKGraphicItemInfo>(it)) {
    const TZKGraphicFM* g = pic->GetGraphic();
    if (!g) return;
    const std::string loc = ZKSaveImageForHTML(Data, *g, FSave, ItemNo);
    if (loc.empty()) return;
    const int w = pic->GetImageWidth() > 0 ? TZKStyle::GetAsPixelsEx(pic->GetImageWidth(), FUnits) : g->GetWidth();
    const int h = pic->GetImageHeight() > 0 ? TZKStyle::GetAsPixelsEx(pic->GetImageHeight(), FUnits) : g->GetHeight();
    std::string img = ZKGetImageHTMLString(loc, pic->GetAlt(), w, h, pic, &Data);
    if (!pic->GetTarget().empty() && ZKIsSafeLinkTarget(pic->GetTarget())) img = "<a href=\"" + URLAttr(UTF8Encode(pic->GetTarget())) + "\">" + img + "</a>";
    Put(img);
    return;
  }
  // Item kinds of other modules write themselves in exports; the default
  // operation writes nothing.
  ownMarkup();
}

void THTMLWriter::Table(TZKTableItemInfo& T, const std::string& ExtraCSS) {
  std::string css = ExtraCSS + "border-spacing:" + Px(T.GetCellHSpacing()) + " " + Px(T.GetCellVSpacing()) + ";";
  if (T.GetBorderWidth() > 0 && T.GetBorderColor() != 0)
    css += "border:" + Px(T.GetBorderWidth()) + " solid " + ZKColorToCSS(T.GetBorderColor()) + ";";
  if (T.GetColor() != 0) css += "background-color:" + ZKColorToCSS(T.GetColor()) + ";";
  if (T.GetBestWidth() > 0) css += "width:" + Px(T.GetBestWidth()) + ";";
  if (T.GetHAlign() == zkthaCenter) css += "margin-left:auto;margin-right:auto;";
  if (T.GetHAlign() == zkthaRight) css += "margin-left:auto;";
  Put("<table style=\"" + css + "\">\n<colgroup>");
  // A column's width is the room of its cells' content; a browser's column
  // holds the cells' padding and borders as well.
  const TZKStyleLength box = 2 * (T.GetCellHPadding() + std::max<TZKStyleLength>(0, T.GetCellBorderWidth()));
  const int rows = T.GetRowCount(), cols = T.GetColCount();
  for (int c = 0; c < cols; ++c) {
    const TZKStyleLength w = T.GetColWidth(c);
    if (w > 0) {
      Put("<col style=\"width:");
      PutPx(w + box);
      Put("\">");
    } else {
      Put("<col>");
    }
  }
  Put("</colgroup>\n");
  const TTableInfo info = TableInfo(T);
  // The classes of this table's cells as the first pass found them (when the
  // walk meets the tables in the same order, which it does).
  const std::vector<uint16_t>* known = nullptr;
  if (FNextTable < FTableClasses.size() && FTableClasses[FNextTable].Table == &T) {
    const TTableClasses& e = FTableClasses[FNextTable++];
    if (e.Whole) known = &e.Classes;
  }
  size_t cellNo = 0;
  std::string location, position;
  for (int r = 0; r < rows; ++r) {
    const TZKStyleLength h = T.GetRowHeight(r);
    if (h > 0) {
      Put("<tr style=\"height:");
      PutPx(h);
      Put("\">");
    } else {
      Put("<tr>");
    }
    for (int c = 0; c < cols; ++c) {
      TZKTableCellData* cell = T.GetCells(r, c);
      if (!cell) continue;  // covered by a merged cell
      int cls;
      bool markup = true;  // spans and hint to look at
      if (known && cellNo < known->size()) {
        const uint16_t v = (*known)[cellNo];
        cls = v & kMaxKeptClass;
        markup = (v & kCellMarkup) != 0;
      } else {
        cls = CellClass(CellKey(info, *cell));
      }
      ++cellNo;
      char* p = FOut.At(100);
      p = TOutBuffer::Lit(p, "<td");
      if (markup && cell->GetColSpan() > 1) {
        p = TOutBuffer::Lit(p, " colspan=\"");
        p = TOutBuffer::Num(p, cell->GetColSpan());
        p = TOutBuffer::Lit(p, "\"");
      }
      if (markup && cell->GetRowSpan() > 1) {
        p = TOutBuffer::Lit(p, " rowspan=\"");
        p = TOutBuffer::Num(p, cell->GetRowSpan());
        p = TOutBuffer::Lit(p, "\"");
      }
      p = TOutBuffer::Lit(p, " class=\"cs");
      p = TOutBuffer::Num(p, cls);
      FOut.Done(TOutBuffer::Lit(p, "\""));
      // A background picture belongs to its one cell.
      T.GetSecondCellBackgroundImage(r, c, &FSave, location, position);
      if (!location.empty()) {
        Put(" style=\"background-image:url('" + CSSPictureURL(location) + "');background-repeat:no-repeat;");
        if (!position.empty()) {
          Put("background-position:");
          PutEscaped(UTF8ToString(position));
          Put(";");
        }
        Put("\"");
      }
      if (markup && !cell->GetHint().empty()) {
        Put(" title=\"");
        PutEscaped(cell->GetHint());
        Put("\"");
      }
      Put(">");
      Document(*cell);
      Put("</td>");
    }
    Put("</tr>\n");
  }
  Put("</table>\n");
}

void THTMLWriter::WritePage() {
  FCellClasses.clear();
  FCellClassOrder.clear();
  FCellKeys.clear();
  FLastClass = -1;
  FTableClasses.clear();
  FNextTable = 0;
  CollectCellClasses(FRoot);
  Put("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>");
  PutEscaped(FSave.Title);
  Put("</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n");
  Document(FRoot);
  Put("</body>\n</html>\n");
  FOut.Flush();
}

}  // namespace

void SaveHTML(TCustomZKData& Data, TStream& Stream, TZKHTMLSavingData& SavingData) {
  THTMLWriter w(Data, SavingData, Stream);
  w.WritePage();
}

void SaveHTML(TCustomScrivane& Control, TStream& Stream, TZKHTMLSavingData& SavingData) {
  SaveHTML(*Control.GetZKData(), Stream, SavingData);
}

void SaveHTML(TCustomScrivane& Control, const UnicodeString& FileName, const UnicodeString& Title,
              bool ImagesAsDataURIs) {
  TZKHTMLSavingData sd;
  sd.Title = Title;
  sd.ImagesAsDataURIs = ImagesAsDataURIs;
  const size_t slash = FileName.find_last_of(u'/');
  sd.ImagePath = slash == UnicodeString::npos ? u"." : FileName.substr(0, slash);
  UnicodeString base = slash == UnicodeString::npos ? FileName : FileName.substr(slash + 1);
  const size_t dot = base.find_last_of(u'.');
  if (dot != UnicodeString::npos && dot > 0) base.resize(dot);
  sd.ImagePrefix = base + u"_img";
  // The page goes into the file while it is written; its pictures are
  // written beside it as they come.
  SaveToFileAtomically(FileName, [&](TStream& File) { SaveHTML(*Control.GetZKData(), File, sd); });
}

}  // namespace zk
