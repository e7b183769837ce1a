/*
 * Writes a document as RTF in two passes: one gathers what the header must list, the next produces
 * the output. RTF keeps fonts, colours and list overrides in tables ahead of the text, which
 * refers to them by number, so the tables are filled from styles and items first, then written,
 * and after that only looked up. Content goes out paragraph by paragraph, and the cells of a table
 * are fed back through the same paragraph code. One writer object holds the tables, options and
 * restarted list numbers for a single save, while the text and image functions can also be called
 * on their own.
 */
#include "scrivane/RtfWriter.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "rtl/SysUtils.h"
#include "scrivane/DocExport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {

// ---- tables -------------------------------------------------------------------------------

int TZKRTFTables::AddFont(const UnicodeString& Name) {
  // The result is the zero-based number used after \f. A name already present keeps its number, so
  // callers may add the same font repeatedly. The vector gives the output order and the map the
  // lookup, and both must change together.
  int i = GetFontIndex(Name);
  if (i >= 0) return i;
  FFonts.push_back(Name);
  i = static_cast<int>(FFonts.size()) - 1;
  FFontIndex[Name] = i;
  return i;
}

// Returns -1 for a font that was not added. Callers must handle this before writing \f, either by
// falling back to font 0 or by leaving the word out.
int TZKRTFTables::GetFontIndex(const UnicodeString& Name) const {
  auto it = FFontIndex.find(Name);
  return it == FFontIndex.end() ? -1 : it->second;
}

// Colour numbers start at 1, because entry 0 of the RTF colour table is the automatic colour. The
// value 0 means no colour and adds nothing. For example, 0x80FF0000 and 0xFFFF0000 become the same
// opaque red and share one number.
int TZKRTFTables::AddColor(TAlphaColor Color) {
  if (Color == 0) return 0;
  Color |= 0xFF000000u;  // RTF colours have no opacity
  int i = GetColorIndex(Color);
  if (i > 0) return i;
  FColors.push_back(Color);
  // Taken after the push, so the size is already the one-based number: the first colour gets 1.
  i = static_cast<int>(FColors.size());
  FColorIndex[Color] = i;
  return i;
}

// A colour that was not collected also gives 0, the same as no colour, so callers can test the
// result and leave the colour word out.
int TZKRTFTables::GetColorIndex(TAlphaColor Color) const {
  if (Color == 0) return 0;
  auto it = FColorIndex.find(Color | 0xFF000000u);
  return it == FColorIndex.end() ? 0 : it->second;
}

// ---- text ---------------------------------------------------------------------------------

namespace {

// The Windows 1252 byte of a character, or 0 when it has none.
uint8_t To1252(Char C) {
  // From 0xA0 to 0xFF the code page agrees with Unicode, so the value is the byte.
  if (C >= 0xA0 && C <= 0xFF) return static_cast<uint8_t>(C);
  // The characters of bytes 0x80 to 0x9F in order; 0 marks a byte with no character. The euro sign
  // 0x20AC is at position 0 and so gives 0x80.
  static const char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                     0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                     0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                     0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] && kHigh[i] == C) return static_cast<uint8_t>(0x80 + i);
  return 0;
}

const char* kHex = "0123456789abcdef";

}  // namespace

// Escapes text so that it can stand anywhere in RTF content. The result is plain ASCII, so it does
// not depend on the code page the file is read in.
std::string ZKRTFText(const UnicodeString& S) {
  std::string out;
  out.reserve(S.size());
  for (Char c : S) {
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if (c == u'\t') {
      // The blank ends the control word and is not part of the text; without it a following letter
      // would be read as part of the word.
      out += "\\tab ";
    } else if (c < 0x20 || c == 0x7F) {
      // Other control characters are dropped, line feeds included, since a raw line break in RTF
      // is not text.
      continue;
    } else {
      out += "\\u" + std::to_string(static_cast<int16_t>(c));
      const uint8_t b = To1252(c);
      if (b) {
        out += "\\'";
        out += kHex[b >> 4];
        out += kHex[b & 15];
      } else {
        out += '?';
      }
    }
  }
  return out;
}

namespace {

void Put(TStream& S, const std::string& Text) {
  if (!Text.empty()) S.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

std::string Num(int64_t V) { return std::to_string(V); }

// Lengths are in the units of the style; with no style they are taken as pixels.
int Twips(const TZKStyle* Style, TZKStyleLength V) {
  return Style ? TZKStyle::GetAsTwipsEx(V, Style->GetUnits()) : TZKStyle::GetAsTwipsEx(V, zkstuPixels);
}

// The DIB inside a BMP file, or nothing for data that is no BMP.
std::vector<uint8_t> BmpToDib(const std::vector<uint8_t>& Bmp) {
  // A BMP file is a 14-byte file header followed by the DIB, whose info header has at least 40
  // bytes. Shorter or unmarked data gives an empty result, which makes the caller skip the
  // picture.
  if (Bmp.size() < 14 + 40 || Bmp[0] != 'B' || Bmp[1] != 'M') return {};
  return std::vector<uint8_t>(Bmp.begin() + 14, Bmp.end());
}

}  // namespace

// Writes one \pict group with the encoded bytes in hexadecimal. Every check that returns false
// comes before the first write, so on false the stream is unchanged and the caller's braces still
// balance.
bool ZKSaveImageToRTF(TStream& Stream, const TZKStyle* Style, const TZKGraphicFM* Graphic, TZKStyleLength ImageWidth,
                      TZKStyleLength ImageHeight, TZKRTFOptions Options, const TCustomZKItemInfo* Item,
                      TAlphaColor BackColor, int RTFObjectId, bool HasObjectId) {
  if (!Graphic || Graphic->IsEmpty() || !Options.Contains(zkrtfoSavePictures)) return false;
  std::vector<uint8_t> bytes = Graphic->GetEncodedBytes();
  std::string kind;
  switch (Graphic->GetGraphicType()) {
    case zkgkPNG: kind = "\\pngblip"; break;
    case zkgkJPEG: kind = "\\jpegblip"; break;
    case zkgkBitmap:
      kind = "\\dibitmap0";
      bytes = BmpToDib(bytes);
      break;
    default: return false;
  }
  if (bytes.empty()) return false;
  const int w = Graphic->GetWidth(), h = Graphic->GetHeight();
  // The goal is the displayed size in twips, while \picw and \pich give the size of the image
  // itself. An item size of 0 or less means the natural size, converted from pixels.
  const int goalW = ImageWidth > 0 ? Twips(Style, ImageWidth) : TZKStyle::StandardPixelsToTwips(w);
  const int goalH = ImageHeight > 0 ? Twips(Style, ImageHeight) : TZKStyle::StandardPixelsToTwips(h);
  std::string head = "{\\pict";
  if (HasObjectId) head += "\\bliptag" + Num(RTFObjectId);
  head += kind + "\\picw" + Num(w) + "\\pich" + Num(h) + "\\picwgoal" + Num(goalW) + "\\pichgoal" + Num(goalH) + "\r\n";
  Put(Stream, head);
  std::string line;
  line.reserve(130);
  // Two digits per byte and a line break after 64 bytes, so that no line grows long and the whole
  // picture is not held as text. 130 bytes give two full lines, then four digits and the closing
  // brace.
  for (size_t i = 0; i < bytes.size(); ++i) {
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 15];
    if (line.size() >= 128) {
      line += "\r\n";
      Put(Stream, line);
      line.clear();
    }
  }
  line += "}";
  Put(Stream, line);
  return true;
}

// ---- the writer -----------------------------------------------------------------------------

namespace {

// One object serves one save. It keeps references to the data and the stream, so both must outlive
// it, and the style may be null.
class TRtfWriter {
 public:
  TRtfWriter(TCustomZKData& Data, TStream& Stream, TZKRTFOptions Options)
      : FData(Data), FStream(Stream), FStyle(Data.GetZKStyle()), FSaving(Data.GetZKStyle(), Options) {}

  // The order matters: the header prints the tables, and the content uses numbers from them, so
  // nothing may be added once WriteHeader has begun. The last brace closes the group that
  // WriteHeader opens.
  void Run() {
    CollectTables();
    WriteHeader();
    WriteData(FData, 0, false);
    Put(FStream, "}");
  }

 private:
  // ---- tables ------------------------------------------------------------------------
  void CollectTables() {
    TZKRTFTables& t = FSaving.GetTables();
    if (FStyle) {
      const TZKTextStyles& ts = FStyle->GetTextStyles();
      for (int i = 0; i < ts.GetCount(); ++i) {
        t.AddFont(ts.GetItem(i)->GetFontName());
        t.AddColor(ts.GetItem(i)->GetColor());
        t.AddColor(ts.GetItem(i)->GetBackColor());
      }
      const TZKParaStyles& ps = FStyle->GetParaStyles();
      for (int i = 0; i < ps.GetCount(); ++i) {
        t.AddColor(ps.GetItem(i)->GetBackgroundColor());
      }
      const TZKListStyles& ls = FStyle->GetListStyles();
      for (int i = 0; i < ls.GetCount(); ++i) {
        // Each list style starts with one override, the plain one that WriteLists writes for it;
        // restarting markers add to the count later.
        FSaving.GetListOverrideCounts().Add(1);
        for (int k = 0; k < ls.GetItem(i)->GetLevelCount(); ++k) {
          t.AddFont(ls.GetItem(i)->GetLevel(k)->GetFont().GetName());
          t.AddColor(ls.GetItem(i)->GetLevel(k)->GetFont().GetColor());
        }
      }
    }
    // The header names font 0 as the default, and missing fonts fall back to it, so the table must
    // hold at least one entry.
    if (t.GetFonts().empty()) t.AddFont(u"sans-serif");
    // Override numbers 1 to the count of list styles belong to the lists themselves. With three
    // list styles, the first restarting marker gets \ls4.
    FNextLs = FStyle ? FStyle->GetListStyles().GetCount() + 1 : 1;
    CollectItems(FData);
  }

  // Registers what the items use beyond the styles and descends into table cells. A colour that is
  // written later but not registered here is looked up as 0 and silently lost, so a new coloured
  // property needs a line here too.
  void CollectItems(TCustomZKData& D) {
    TZKRTFTables& t = FSaving.GetTables();
    for (int i = 0; i < D.GetItemCount(); ++i) {
      TCustomZKItemInfo* item = D.GetItem(i);
      // Items with an RTF export of their own register their own fonts and colours. The test comes
      // first, as it does in WriteItem, so that the same items take this path in both passes.
      if (auto* hook = dynamic_cast<IZKRTFItemExport*>(item)) {
        hook->FillRTFTables(&t, &FSaving.GetListOverrideCounts(), &D);
      } else if (auto* br = ObjectAs<TZKBreakItemInfo>(item)) {
        t.AddColor(br->GetColor());
      } else if (auto* rect = ObjectAs<TZKRectItemInfo>(item)) {
        if (rect->GetBorderWidthValue() > 0) t.AddColor(rect->GetBorderColor());
      } else if (auto* marker = ObjectAs<TZKListMarkerItemInfo>(item)) {
        // A marker that restarts its numbering gets a list override of its own.
        if (marker->GetUseStartFrom() && FStyle && FStyle->GetListStyles().IsValidIndex(marker->GetListNo())) {
          // The number is tied to the address of the marker, and WriteParagraph finds it again by
          // that address, so the items must not be replaced during a save.
          FRestartLs[marker] = FNextLs++;
          TZKIntegerList& counts = FSaving.GetListOverrideCounts();
          const int n = marker->GetListNo();
          if (n < counts.GetCount()) counts[n] = counts[n] + 1;
        }
      } else if (auto* table = ObjectAs<TZKTableItemInfo>(item)) {
        t.AddColor(table->GetColor());
        t.AddColor(table->GetBorderColor());
        t.AddColor(table->GetCellBorderColor());
        table->EnumCells([&](TZKTableCellData* Cell, int, int) {
          t.AddColor(Cell->GetColor());
          t.AddColor(Cell->GetBorderColor());
          CollectItems(*Cell);
        });
      }
    }
  }

  // ---- header --------------------------------------------------------------------------
  void WriteHeader() {
    std::string h = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\\deflang1033\r\n{\\fonttbl";
    const auto& fonts = FSaving.GetTables().GetFonts();
    for (size_t i = 0; i < fonts.size(); ++i)
      h += "{\\f" + Num(static_cast<int64_t>(i)) + "\\fnil\\fcharset0 " + ZKRTFText(fonts[i]) + ";}";
    // The lone semicolon is the empty entry 0, the automatic colour. It shifts the collected
    // colours to start at 1, which matches the numbers AddColor returns.
    h += "}\r\n{\\colortbl;";
    for (TAlphaColor c : FSaving.GetTables().GetColors())
      h += "\\red" + Num(TAlphaColorRec::R(c)) + "\\green" + Num(TAlphaColorRec::G(c)) + "\\blue" +
           Num(TAlphaColorRec::B(c)) + ";";
    h += "}\r\n";
    Put(FStream, h);
    if (FStyle && FSaving.GetOptions().Contains(zkrtfoSaveStyles)) WriteStyleSheet();
    if (FStyle && FStyle->GetListStyles().GetCount() > 0) WriteLists();
    // Properties and page layout belong to the whole document, so they are written only when the
    // data being saved is its own root, not when it is a cell or another inner part.
    TZKDataRootProperties* root = FData.GetRootData() == &FData ? FData.GetRootProperties() : nullptr;
    if (root && FSaving.GetOptions().Contains(zkrtfoSaveDocProperties)) WriteInfo(*root);
    if (root && FSaving.GetOptions().Contains(zkrtfoSaveLayout)) {
      const TZKPageLayout& l = root->GetLayout();
      // These values go out without conversion, unlike the lengths of styles, so the layout has to
      // hold twips.
      Put(FStream, "\\paperw" + Num(l.PageWidth) + "\\paperh" + Num(l.PageHeight) + "\\margl" + Num(l.LeftMargin) +
                       "\\margr" + Num(l.RightMargin) + "\\margt" + Num(l.TopMargin) + "\\margb" +
                       Num(l.BottomMargin) + (l.Orientation == zkpoLandscape ? "\\landscape" : "") + "\r\n");
    }
    Put(FStream, "\\viewkind4\r\n");
  }

  void WriteStyleSheet() {
    std::string s = "{\\stylesheet";
    const TZKParaStyles& ps = FStyle->GetParaStyles();
    for (int i = 0; i < ps.GetCount(); ++i) {
      UnicodeString name = ps.GetItem(i)->GetStyleName();
      if (name.empty()) name = i == 0 ? UnicodeString(u"Normal") : u"Paragraph " + IntToStr(i);
      // Style 0 is the default paragraph style and carries no \s, and ParagraphStart leaves the
      // word out for it as well. Other styles use their index as the number, so the two methods
      // must keep the same numbering.
      s += "{" + (i ? "\\s" + Num(i) : std::string()) + ParaProps(*ps.GetItem(i)) + " " + ZKRTFText(name) + ";}";
    }
    s += "}\r\n";
    Put(FStream, s);
  }

  // Gives the number format codes that RTF defines for \levelnfc. List types outside the five
  // numberings, such as bullets, share the last code.
  static int Nfc(TZKListType T) {
    switch (T) {
      case zkltDecimal: return 0;
      case zkltUpperRoman: return 1;
      case zkltLowerRoman: return 2;
      case zkltUpperAlpha: return 3;
      case zkltLowerAlpha: return 4;
      default: return 23;
    }
  }

  // The \leveltext of a level: its length, then the text with a placeholder
  // character for each counter; and the \levelnumbers positions.
  static void LevelText(const TZKListLevel& L, std::string& Text, std::string& Numbers) {
    // For the format "%0:s.%1:s)" the text has four characters: counter 0, a dot, counter 1 and a
    // bracket. Text becomes \'04\'00.\'01) and Numbers becomes \'01\'03, the one-based places of
    // the two counters.
    UnicodeString out;
    std::vector<int> positions;
    const UnicodeString& f = L.GetFormatString();
    if (!L.HasNumbering()) {
      out = f;
    } else {
      for (size_t i = 0; i < f.size(); ++i) {
        // A doubled percent sign stands for a literal one and must be tested before the counters.
        if (f[i] == u'%' && i + 1 < f.size() && f[i + 1] == u'%') {
          out += u'%';
          ++i;
        } else if (f[i] == u'%' && i + 3 < f.size() && f[i + 1] >= u'0' && f[i + 1] <= u'8' && f[i + 2] == u':' &&
                   f[i + 3] == u's') {
          out += static_cast<Char>(f[i + 1] - u'0');
          // Read after the placeholder is appended, so the size is its one-based position.
          positions.push_back(static_cast<int>(out.size()));
          // Together with the loop's own step this passes the four characters of a counter such as
          // %0:s.
          i += 3;
        } else {
          out += f[i];
        }
      }
    }
    // The length is written as a single byte, so 255 characters is the most it can state.
    if (out.size() > 255) out.resize(255);
    auto hex = [](int V) {
      std::string s = "\\'";
      s += kHex[(V >> 4) & 15];
      s += kHex[V & 15];
      return s;
    };
    // The length counts characters before escaping; the escapes added on the next line must not
    // change it.
    Text = hex(static_cast<int>(out.size()));
    for (Char c : out) Text += c < 0x20 ? hex(c) : ZKRTFText(UnicodeString(1, c));
    Numbers.clear();
    for (int p : positions) Numbers += hex(p);
  }

  // Writes the list definitions and then the overrides that paragraphs refer to with \ls. List
  // style i becomes \listid i+1 and \ls i+1, and WriteParagraph relies on the same rule.
  void WriteLists() {
    const TZKListStyles& ls = FStyle->GetListStyles();
    std::string s = "{\\*\\listtable";
    for (int i = 0; i < ls.GetCount(); ++i) {
      const TZKListStyle* list = ls.GetItem(i);
      s += "{\\list\\listtemplateid" + Num(i + 1);
      for (int k = 0; k < list->GetLevelCount(); ++k) {
        const TZKListLevel* l = list->GetLevel(k);
        std::string text, numbers;
        LevelText(*l, text, numbers);
        const int li = Twips(FStyle, l->GetLeftIndent());
        // RTF measures the first line from the left indent, so the marker position becomes a
        // difference: a left indent of 720 and a marker at 360 twips give \fi-360.
        const int fi = Twips(FStyle, l->GetMarkerIndent()) - li;
        const int font = l->UsesFont() ? FSaving.GetFontIndex(l->GetFont().GetName()) : -1;
        s += "{\\listlevel\\levelnfc" + Num(Nfc(l->GetListType())) + "\\levelnfcn" + Num(Nfc(l->GetListType())) +
             "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat" + Num(l->GetStartFrom()) + "{\\leveltext" + text +
             ";}{\\levelnumbers" + numbers + ";}" + (font >= 0 ? "\\f" + Num(font) : std::string()) + "\\fi" +
             Num(fi) + "\\li" + Num(li) + "\\lin" + Num(li) + "}";
      }
      s += "\\listid" + Num(i + 1) + "}";
    }
    s += "}\r\n{\\*\\listoverridetable";
    for (int i = 0; i < ls.GetCount(); ++i)
      s += "{\\listoverride\\listid" + Num(i + 1) + "\\listoverridecount0\\ls" + Num(i + 1) + "}";
    // Markers that restart their numbering, in document order of their override numbers.
    std::vector<std::pair<int, const TZKListMarkerItemInfo*>> restarts;
    // The map is ordered by address, which can differ from run to run. Sorting by override number
    // makes the output repeatable, and as the numbers are unique the pointers are not compared.
    for (const auto& [marker, n] : FRestartLs) restarts.push_back({n, marker});
    std::sort(restarts.begin(), restarts.end());
    for (const auto& [n, marker] : restarts) {
      // An override lists the levels from 0 up to the marker's own, and only the last one carries
      // a new start value. A marker at level 2 gives a count of 3: two empty \lfolevel groups,
      // then one with the start.
      s += "{\\listoverride\\listid" + Num(marker->GetListNo() + 1) + "\\listoverridecount" +
           Num(marker->GetLevel() + 1);
      for (int k = 0; k <= marker->GetLevel(); ++k) {
        s += "{\\lfolevel";
        if (k == marker->GetLevel()) s += "\\listoverridestartat\\levelstartat" + Num(marker->GetStartFrom());
        s += "}";
      }
      s += "\\ls" + Num(n) + "}";
    }
    s += "}\r\n";
    Put(FStream, s);
  }

  // Document properties are lines of the form name=value. Names are compared without case or
  // surrounding blanks, while the value is kept as it is, so "Title=a=b" gives the title "a=b".
  // Lines without an equals sign or with other names are skipped, and no group is written when
  // nothing matches.
  void WriteInfo(TZKDataRootProperties& Root) {
    static const std::pair<const char16_t*, const char*> kNames[] = {
        {u"title", "title"},       {u"subject", "subject"},   {u"author", "author"},
        {u"keywords", "keywords"}, {u"comments", "doccomm"}, {u"company", "company"}};
    const TStringList& props = Root.GetDocProperties();
    std::string s;
    for (int i = 0; i < props.GetCount(); ++i) {
      const UnicodeString line = props.GetStrings(i);
      const size_t eq = line.find(u'=');
      if (eq == UnicodeString::npos) continue;
      const UnicodeString name = LowerCase(Trim(line.substr(0, eq)));
      for (const auto& [key, word] : kNames)
        if (name == key) s += "{\\" + std::string(word) + " " + ZKRTFText(line.substr(eq + 1)) + "}";
    }
    if (!s.empty()) Put(FStream, "{\\info" + s + "}\r\n");
  }

  // ---- formatting ---------------------------------------------------------------------
  std::string ParaProps(const TZKParaStyle& P) {
    // Zero lengths are left out because the words describe a paragraph already reset to its
    // defaults. ParagraphStart therefore has to write \pard first; otherwise the values of the
    // previous paragraph would carry over.
    std::string s;
    switch (P.GetAlignment()) {
      case zkaLeft: s += "\\ql"; break;
      case zkaRight: s += "\\qr"; break;
      case zkaCenter: s += "\\qc"; break;
      case zkaJustify: s += "\\qj"; break;
    }
    if (P.GetLeftIndent()) s += "\\li" + Num(Twips(FStyle, P.GetLeftIndent()));
    if (P.GetRightIndent()) s += "\\ri" + Num(Twips(FStyle, P.GetRightIndent()));
    if (P.GetFirstIndent()) s += "\\fi" + Num(Twips(FStyle, P.GetFirstIndent()));
    if (P.GetSpaceBefore()) s += "\\sb" + Num(Twips(FStyle, P.GetSpaceBefore()));
    if (P.GetSpaceAfter()) s += "\\sa" + Num(Twips(FStyle, P.GetSpaceAfter()));
    // With \slmult1 the number is a multiple of a single line, which counts as 240: spacing of 150
    // percent gives \sl360. The 64-bit product avoids overflow for large percentages.
    if (P.GetLineSpacing() != 100) s += "\\sl" + Num(int64_t(P.GetLineSpacing()) * 240 / 100) + "\\slmult1";
    if (int c = FSaving.GetColorIndex(P.GetBackgroundColor())) s += "\\cbpat" + Num(c);
    if (P.GetOptions().Contains(zkpoHeading)) s += "\\outlinelevel0";
    return s;
  }

  // Only attributes that are switched on are written, so each run needs a group of its own that
  // starts from the \plain of the paragraph; otherwise bold or a colour would spill into the next
  // run.
  std::string CharProps(int StyleNo) {
    if (!FStyle || !FStyle->GetTextStyles().IsValidIndex(StyleNo)) return std::string();
    const TZKTextStyle& t = *FStyle->GetTextStyles().GetItem(StyleNo);
    std::string s = "\\f" + Num(std::max(0, FSaving.GetFontIndex(t.GetFontName())));
    // \fs counts half points, so 10.5 points give \fs21. The limits keep the number between 1 and
    // 3276.
    s += "\\fs" + Num(std::lround(std::clamp(t.GetSize(), 0.5, 1638.0) * 2));
    if (t.IsBold()) s += "\\b";
    if (t.IsItalic()) s += "\\i";
    if (t.IsUnderline()) s += "\\ul";
    if (t.IsStrikeOut()) s += "\\strike";
    // Black text is left to the automatic colour, which \plain has already set.
    if (int c = FSaving.GetColorIndex(t.GetColor()); c && t.GetColor() != TAlphaColors::Black) s += "\\cf" + Num(c);
    if (int c = FSaving.GetColorIndex(t.GetBackColor())) s += "\\chcbpat" + Num(c);
    if (t.GetVShift() > 0) s += "\\super";
    else if (t.GetVShift() < 0) s += "\\sub";
    return s;
  }

  // ---- content ---------------------------------------------------------------------------
  // Writes the items of D as paragraphs. Level 0 is the document; inside
  // cells every paragraph carries \intbl and the last one ends with \cell.
  void WriteData(TCustomZKData& D, int Level, bool HiddenParent) {
    // Each round handles one whole paragraph, from item i to the last item GetLastParaItem
    // reports, and then moves past it. The flag records whether anything was written, which
    // matters for empty cells.
    const int n = D.GetItemCount();
    int i = 0;
    bool wroteParagraph = false;
    while (i < n) {
      const int last = D.GetLastParaItem(i);
      TCustomZKItemInfo* first = D.GetItem(i);
      const bool lastOfData = last == n - 1;
      // A table gets table markup only when it is alone in its paragraph; otherwise the paragraph
      // is written as ordinary items.
      if (auto* table = ObjectAs<TZKTableItemInfo>(first); table && last == i) {
        if (Level == 0) {
          WriteTable(D, *table, HiddenParent || table->GetHidden());
        } else {
          // A table in a cell: its cells' paragraphs, one after another.
          WriteNestedTable(*table, Level, HiddenParent || table->GetHidden(), lastOfData);
        }
        wroteParagraph = true;
        i = last + 1;
        continue;
      }
      if (auto* br = ObjectAs<TZKBreakItemInfo>(first); br && last == i) {
        WriteBreakParagraph(*br, Level, lastOfData);
        wroteParagraph = true;
        i = last + 1;
        continue;
      }
      WriteParagraph(D, i, last, Level, HiddenParent, Level > 0 && lastOfData);
      wroteParagraph = true;
      i = last + 1;
    }
    // A cell without items still needs its \cell, because a row must have as many of them as it
    // has \cellx words; a missing one would move the following cells to the left.
    if (Level > 0 && !wroteParagraph) Put(FStream, "\\pard\\intbl\\cell ");
  }

  // Resets paragraph and character formatting and then states all of it again, so a paragraph does
  // not depend on what came before it.
  std::string ParagraphStart(const TCustomZKData& D, int ItemNo, int Level) {
    const TCustomZKItemInfo* first = D.GetItem(ItemNo);
    std::string s = "\\pard\\plain";
    const int para = first->GetParaNo();
    if (FStyle && FStyle->GetParaStyles().IsValidIndex(para)) {
      if (para > 0 && FSaving.GetOptions().Contains(zkrtfoSaveStyles)) s += "\\s" + Num(para);
      // The formatting is written out even when \s is present, since in RTF the style number alone
      // does not apply the properties of the style.
      s += ParaProps(*FStyle->GetParaStyles().GetItem(para));
    }
    if (Level > 0) s += "\\intbl";
    const TZKItemOptions o = first->GetItemOptions();
    if (o.Contains(zkioKeepLinesTogether)) s += "\\keep";
    if (o.Contains(zkioKeepWithNext)) s += "\\keepn";
    // Inside a cell the page break is left out, as a table row cannot be split by one of its
    // paragraphs.
    if (first->GetPageBreakBefore() && Level == 0) s += "\\pagebb";
    return s;
  }

  // Writes items First to Last between one paragraph start and one end mark. EndsCell replaces
  // \par by \cell, which ends the paragraph and the cell together; writing both would leave an
  // empty paragraph in the cell.
  void WriteParagraph(TCustomZKData& D, int First, int Last, int Level, bool HiddenParent, bool EndsCell) {
    std::string start = ParagraphStart(D, First, Level);
    if (auto* marker = ObjectAs<TZKListMarkerItemInfo>(D.GetItem(First));
        marker && FStyle && FStyle->GetListStyles().IsValidIndex(marker->GetListNo())) {
      auto restart = FRestartLs.find(marker);
      // A marker that restarts its list uses the override reserved for it in CollectItems; others
      // use the plain override of their list style.
      const int ls = restart != FRestartLs.end() ? restart->second : marker->GetListNo() + 1;
      const UnicodeString text = D.GetMarkerText(First);
      // The marker as ordinary text, for readers that do not know list tables; those that do make
      // the marker from \ls and \ilvl and ignore this group.
      std::string fallback = "{\\listtext\\pard\\plain";
      if (const TZKListLevel* level = marker->GetLevelInfo(FStyle); level && level->UsesFont())
        fallback += "\\f" + Num(std::max(0, FSaving.GetFontIndex(level->GetFont().GetName())));
      fallback += " " + ZKRTFText(text) + "\\tab}";
      Put(FStream, fallback);
      start += "\\ls" + Num(ls) + "\\ilvl" + Num(marker->GetLevel());
    }
    Put(FStream, start + " ");
    for (int i = First; i <= Last; ++i) WriteItem(D, i, Level, HiddenParent);
    Put(FStream, EndsCell ? "\\cell\r\n" : "\\par\r\n");
  }

  void WriteBreakParagraph(const TZKBreakItemInfo& Br, int Level, bool EndsCell) {
    std::string s = "\\pard\\plain";
    if (Level > 0) s += "\\intbl";
    if (Br.GetPageBreakBefore() && Level == 0) s += "\\pagebb";
    // A paragraph with nothing but a bottom border is the form the RTF reader turns back into a
    // horizontal line. The limits keep a very thin line from rounding to 0 twips and a wide one
    // within 255.
    s += "\\brdrb\\brdrs\\brdrw" + Num(std::clamp(Twips(FStyle, Br.GetLineWidth()), 1, 255));
    if (int c = FSaving.GetColorIndex(Br.GetColor())) s += "\\brdrcf" + Num(c);
    s += "\\brsp20 ";
    s += EndsCell ? "\\cell\r\n" : "\\par\r\n";
    Put(FStream, s);
  }

  void WriteItem(TCustomZKData& D, int ItemNo, int Level, bool HiddenParent) {
    TCustomZKItemInfo* item = D.GetItem(ItemNo);
    const bool hidden = item->GetHidden() && !HiddenParent;
    // The line break stands before the item's group and also before items that export themselves,
    // so they need not write it. The first item of the data has nothing to break from.
    if (ItemNo > 0 && item->GetBR()) Put(FStream, "\\line ");
    if (auto* hook = dynamic_cast<IZKRTFItemExport*>(item)) {
      hook->SaveRTF(FStream, &D, ItemNo, Level, FSaving, zkrdtMain, HiddenParent);
      return;
    }
    const std::string open = hidden ? "{\\v" : "{";
    if (item->GetStyleNo() >= 0) {
      const std::string run = open + CharProps(item->GetStyleNo()) + " " + ZKRTFText(item->GetItemText()) + "}";
      const TZKTextStyle* ts =
          FStyle && FStyle->GetTextStyles().IsValidIndex(item->GetStyleNo()) ? FStyle->GetTextStyles().GetItem(item->GetStyleNo()) : nullptr;
      const std::string field = ts && ts->GetJump() ? LinkFieldStart(item->GetTarget()) : std::string();
      // The two braces close the result group and the field that LinkFieldStart leaves open; the
      // run has already closed its own.
      Put(FStream, field.empty() ? run : field + run + "}}");
    } else if (auto* tab = ObjectAs<TZKTabItemInfo>(item)) {
      Put(FStream, open + CharProps(tab->GetTextStyleNo()) + "\\tab}");
    } else if (auto* pic = ObjectAs<TZKGraphicItemInfo>(item)) {
      std::string head = open;
      if (pic->GetBorderWidthValue() > 0 && pic->GetBorderColor() != 0)
        head += "\\chbrdr\\brdrs\\brdrw" + Num(std::clamp(Twips(FStyle, pic->GetBorderWidthValue()), 1, 255)) +
                "\\brdrcf" + Num(FSaving.GetColorIndex(pic->GetBorderColor()));
      const std::string field = LinkFieldStart(pic->GetTarget());
      Put(FStream, field + head);  // the picture's own brace ends the words before it
      int id = 0;
      const bool hasId = ZKGetRTFObjectId(D, ItemNo, id);
      ZKSaveImageToRTF(FStream, FStyle, pic->GetGraphic(), pic->GetImageWidth(), pic->GetImageHeight(),
                       FSaving.GetOptions(), pic, 0xFFFFFFFF, id, hasId);
      // Closes the group opened before the picture and, with a link, the result group and the
      // field as well. This is right even when the picture was not written, since a refused
      // picture leaves no open brace.
      Put(FStream, field.empty() ? "}" : "}}}");
    }
  }

  // The start of a HYPERLINK field up to its result group, which the caller
  // fills and closes with "}}"; empty when there is no target or it is not
  // one to link to (the text is then written without the link). A fragment
  // is a location in the document (\l). Quotes, backslashes, blanks and
  // bytes outside ASCII are percent-encoded, so the target stays one quoted
  // argument of the field.
  static std::string LinkFieldStart(const UnicodeString& Target) {
    if (Target.empty() || !ZKIsSafeLinkTarget(Target)) return std::string();
    UnicodeString t = Trim(Target);
    const bool fragment = !t.empty() && t[0] == u'#';
    if (fragment) t.erase(0, 1);
    const std::string url = ZKPercentEncode(UTF8Encode(t), "\"\\");
    // The location switch is a backslash and the letter l inside the field's text, so the
    // backslash is doubled in RTF. The target "#top" gives HYPERLINK \\l "top".
    return std::string("{\\field{\\*\\fldinst{HYPERLINK ") + (fragment ? "\\\\l " : "") + "\"" +
           ZKRTFText(UTF8ToString(url)) + "\"}}{\\fldrslt";
  }

  // ---- tables -----------------------------------------------------------------------------
  void WriteTable(TCustomZKData& D, TZKTableItemInfo& T, bool Hidden) {
    // Writes each row as a definition, which lists the right edge of every cell, followed by the
    // contents of those cells. Tables without rows or columns write nothing.
    if (T.GetRowCount() == 0 || T.GetColCount() == 0) return;
    if (T.GetPageBreakBefore()) Put(FStream, "\\page ");
    // Right edges grow by at least a twip per column and stay in the 32-bit
    // range of RTF parameters, however wide the columns are.
    std::vector<int> edges;
    const int cols = T.GetColCount();
    int64_t x = 0;
    for (int c = 0; c < cols; ++c) {
      // The cap leaves room for the columns still to come. With three columns the edges are
      // limited to INT32_MAX - 2, INT32_MAX - 1 and INT32_MAX, so they stay in rising order; three
      // columns of width 0 end at 1, 2 and 3.
      x = std::min<int64_t>(x + std::max(1, Twips(FStyle, T.GetActualColWidth(c))), INT32_MAX - (cols - 1 - c));
      edges.push_back(static_cast<int>(x));
    }
    const int gap = Twips(FStyle, T.GetCellHPadding());
    // The vertical padding of the cells, as the rows' top and bottom padding
    // in twips (the horizontal one is the gap).
    const int vpad = std::max(0, Twips(FStyle, T.GetCellVPadding()));
    const std::string vpadding = vpad > 0 ? "\\trpaddt" + Num(vpad) + "\\trpaddft3\\trpaddb" + Num(vpad) + "\\trpaddfb3"
                                          : std::string();
    const int bw = std::clamp(Twips(FStyle, T.GetCellBorderWidth()), 0, 255);
    const int bc = FSaving.GetColorIndex(T.GetCellBorderColor());
    for (int r = 0; r < T.GetRowCount(); ++r) {
      std::string def = "\\trowd\\trgaph" + Num(gap) + "\\trleft0" + vpadding;
      if (r < T.GetHeadingRowCount()) def += "\\trhdr";
      std::vector<TZKTableCellData*> cells;  // per written cell; null for a vertical continuation
      for (int c = 0; c < T.GetColCount();) {
        int mr = r, mc = c;
        // For a place covered by a merged cell this gives that cell and its top left position.
        // With a cell of two rows and two columns at the start, row 0 writes \clvmgf and row 1
        // \clvmrg, both ending at the edge of column 1.
        TZKTableCellData* cell = T.GetMainCell(r, c, mr, mc);
        if (!cell) { ++c; continue; }
        const int span = std::max(1, cell->GetColSpan());
        const bool continues = mr < r;
        if (!continues && cell->GetRowSpan() > 1) def += "\\clvmgf";
        if (continues) def += "\\clvmrg";
        switch (cell->GetVAlign()) {
          case zkcvaTop: def += "\\clvertalt"; break;
          case zkcvaMiddle: def += "\\clvertalc"; break;
          case zkcvaBottom: def += "\\clvertalb"; break;
          default: break;
        }
        if (bw > 0) {
          // A border colour of the cell itself takes precedence over the one of the table.
          const int cc = cell->GetBorderColor() ? FSaving.GetColorIndex(cell->GetBorderColor()) : bc;
          static const std::pair<TZKBorderSide, const char*> kSides[] = {
              {zkbsdTop, "t"}, {zkbsdLeft, "l"}, {zkbsdBottom, "b"}, {zkbsdRight, "r"}};
          for (const auto& [side, name] : kSides)
            if (cell->GetVisibleBorder(side))
              def += std::string("\\clbrdr") + name + "\\brdrs\\brdrw" + Num(bw) + (cc ? "\\brdrcf" + Num(cc) : "");
        }
        if (int color = FSaving.GetColorIndex(cell->GetColor())) def += "\\clcbpat" + Num(color);
        // A span reaching past the last column is cut at the grid, so the edge lookup stays in
        // range: column 2 with span 5 in a table of four columns uses edge 3.
        const int right = std::min(mc + span, T.GetColCount()) - 1;
        def += "\\cellx" + Num(edges[static_cast<size_t>(right)]);
        // One entry per \cellx, in the same order, so that the loop below writes matching cell
        // contents. A horizontal merge is simply one wide cell and gets one entry.
        cells.push_back(continues ? nullptr : cell);
        c = mc + span;
      }
      Put(FStream, def + "\r\n");
      for (TZKTableCellData* cell : cells) {
        if (!cell) {
          Put(FStream, "\\pard\\intbl\\cell ");
          continue;
        }
        WriteData(*cell, 1, Hidden);
      }
      Put(FStream, "\\row\r\n");
    }
    // Leaves the table, so that what follows is not taken as part of its last row.
    Put(FStream, "\\pard\r\n");
  }

  // Flattens a table inside a cell into paragraphs of the outer cell. No row words are written, as
  // they would break the row being written; tables nested deeper are flattened the same way by
  // recursion.
  void WriteNestedTable(TZKTableItemInfo& T, int Level, bool Hidden, bool EndsCell) {
    std::vector<TZKTableCellData*> cells;
    T.EnumCells([&](TZKTableCellData* Cell, int, int) { cells.push_back(Cell); });
    for (size_t k = 0; k < cells.size(); ++k) {
      TCustomZKData& d = *cells[k];
      for (int i = 0; i < d.GetItemCount();) {
        const int last = d.GetLastParaItem(i);
        // Only the last paragraph of the last cell may take the end mark of the outer cell; an
        // earlier \cell would close that cell too soon and shift the rest of the row.
        const bool end = EndsCell && k + 1 == cells.size() && last + 1 == d.GetItemCount();
        if (auto* inner = ObjectAs<TZKTableItemInfo>(d.GetItem(i)); inner && last == i) {
          WriteNestedTable(*inner, Level, Hidden, end);
        } else {
          WriteParagraph(d, i, last, Level, Hidden, end);
        }
        i = last + 1;
      }
    }
    if (cells.empty() && EndsCell) Put(FStream, "\\pard\\intbl\\cell ");
  }

  TCustomZKData& FData;
  TStream& FStream;
  TZKStyle* FStyle;
  TZKRTFSavingData FSaving;
  // Override numbers of markers that restart their list, filled by CollectItems and read by
  // WriteLists and WriteParagraph.
  std::map<const TZKListMarkerItemInfo*, int> FRestartLs;
  int FNextLs = 1;
};

}  // namespace

void SaveRTF(TCustomZKData& Data, TStream& Stream, TZKRTFOptions Options) {
  TRtfWriter writer(Data, Stream, Options);
  writer.Run();
}

void SaveRTF(TCustomZKData& Data, TStream& Stream) {
  // Data without a root uses the default options of a newly made set of root properties; otherwise
  // the options stored with the root apply, even when only an inner part is saved.
  TZKRTFOptions options = TZKDataRootProperties().GetRTFOptions();
  if (TCustomZKData* root = Data.GetRootData()) options = root->GetRootProperties()->GetRTFOptions();
  SaveRTF(Data, Stream, options);
}

}  // namespace zk
