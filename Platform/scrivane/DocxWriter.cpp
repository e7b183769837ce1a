/*
 * Turns a document into a DocX package: a zip archive of small XML parts, one large body part and
 * the picture files. TDocxWriter first plans the numbering instances, then walks the items
 * recursively, tables included, and sends the body through TBodyBuffer to a deflating stream.
 * While the body is written, pictures, hyperlink targets and their relationship numbers pile up in
 * FSaving, FLinkIds and FLinkOrder. The content types, the document relationships and the media
 * are made from these, so they can only be written once the body is finished. Numbers handed out
 * in one step, such as list, style and relationship ids, have to match what a later step states.
 */
#include "scrivane/DocxWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "rtl/SysUtils.h"
#include "scrivane/DocExport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/RootProperties.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZipPackage.h"

namespace zk {

namespace {

const char* const kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

std::string Num(int64_t V) { return std::to_string(V); }

// The value goes in as it stands, so text with XML special characters must be escaped by the
// caller.
std::string Attr(const char* Name, const std::string& Value) { return std::string(" ") + Name + "=\"" + Value + "\""; }

// The body's bytes on their way to the deflating part: pieces are copied in
// place; the buffer grows only for a paragraph or a row larger than it.
class TBodyBuffer {
 public:
  // FLen never exceeds FCap, which keeps the subtraction FCap - FLen in the room tests from
  // wrapping round.
  TBodyBuffer() : FData(new char[kInitial]), FCap(kInitial) {}
  [[gnu::always_inline]] void Put(std::string_view S) {
    // An empty view may hold a null pointer, which must not reach memcpy; RunStart passes such a
    // view when it has no extra properties.
    if (S.empty()) return;
    if (FCap - FLen < S.size()) Grow(S.size());
    std::memcpy(FData.get() + FLen, S.data(), S.size());
    FLen += S.size();
  }
  // Room for N bytes at once: parts are written there, Done takes what they used.
  char* At(size_t N) {
    if (FCap - FLen < N) Grow(N);
    return FData.get() + FLen;
  }
  void Done(char* End) { FLen = static_cast<size_t>(End - FData.get()); }
  void PutNum(int64_t V) {
    // The longest 64-bit number, -9223372036854775808, takes 20 characters, so to_chars has room
    // in 24 and its error result needs no test.
    char* p = At(24);
    Done(std::to_chars(p, p + 24, V).ptr);
  }
  // A colour as OOXML writes it: "auto" for 0, else RRGGBB.
  void PutColor(TAlphaColor Color) {
    if (Color == 0) {
      Put("auto");
      return;
    }
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char* p = At(6);
    // Six hex digits are taken from bit 23 down and the alpha byte is left out: 0xFF1A2B3C gives
    // 1A2B3C. Opaque black, 0xFF000000, gives 000000, while plain 0 was caught above as auto.
    for (int shift = 20; shift >= 0; shift -= 4) *p++ = kDigits[(Color >> shift) & 15];
    Done(p);
  }
  void PutText(UnicodeStringView S) {
    // Room is reserved for the worst case of each piece, not of the whole text, so a long text
    // does not claim many times its length at once.
    constexpr size_t kUnits = 4096;
    for (size_t i = 0; i < S.size();) {
      const size_t end = std::min(S.size(), i + kUnits);
      // The loop has no step of its own: it relies on this call to move i forward past the units
      // it has written.
      Done(ZK_PutOOXMLStrW(At((end - i) * kZKOOXMLMaxBytesPerUnit + 4), S, i, end));
    }
  }
  const char* data() const { return FData.get(); }
  size_t size() const { return FLen; }
  bool empty() const { return FLen == 0; }
  // The memory is kept, so after the first growth the following blocks reuse the larger buffer.
  void clear() { FLen = 0; }

 private:
  // This is 64 KiB plus 8 KiB. The body is flushed once 64 KiB are reached, so the last paragraph
  // or row before a flush can run over by up to 8 KiB without a new allocation.
  static constexpr size_t kInitial = (size_t(1) << 16) + 8192;
  void Grow(size_t N) {
    // Doubling goes on until the piece fits. With 70000 bytes used of 73728 and 100000 more
    // wanted, 147456 leaves only 77456 free, so the capacity becomes 294912.
    size_t cap = FCap * 2;
    while (cap - FLen < N) cap *= 2;
    std::unique_ptr<char[]> data(new char[cap]);
    std::memcpy(data.get(), FData.get(), FLen);
    FData = std::move(data);
    FCap = cap;
  }
  std::unique_ptr<char[]> FData;
  size_t FCap;
  size_t FLen = 0;
};

// ---- the writer -------------------------------------------------------------------------------

class TDocxWriter {
 public:
  TDocxWriter(TCustomZKData& Data) : FData(Data), FStyle(Data.GetZKStyle()), FSaving(Data.GetZKStyle()) {}

  void Run(TStream& Stream) {
    // This must come before the body, because WriteParagraph looks up the restarting markers in
    // the map filled here.
    PlanNumbering(FData);
    // The body is deflated, on helper threads, while it is written.
    TZKDeflatingStream body;
    // FBody points to a local of Run and is valid only while Run is working.
    FBody = &body;
    Out(kXmlHead);
    Out("<w:document");
    Out(Attr("xmlns:w", kNsW));
    Out(Attr("xmlns:r", kNsR));
    Out(Attr("xmlns:wp", kNsWp));
    Out(Attr("xmlns:a", kNsA));
    Out(Attr("xmlns:pic", kNsPic));
    Out("><w:body>");
    WriteData(FData, false);
    // The section properties belong after the last paragraph or table, as the final child of the
    // body.
    Out(SectionProperties());
    Out("</w:body></w:document>");
    // What is still in FOut has to reach the stream before Finish closes the compressed data.
    Flush();
    body.Finish();

    TZKZipWriter zip(Stream);
    // The content types list the extensions of the media, which are known only now that the
    // pictures have been met in the body.
    zip.Add("[Content_Types].xml", ContentTypes());
    zip.Add("_rels/.rels",
            std::string(kXmlHead) +
                "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/officeDocument\" Target=\"word/document.xml\"/>"
                "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/"
                "metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/extended-properties\" Target=\"docProps/app.xml\"/></Relationships>");
    zip.Add("docProps/core.xml", CoreProperties());
    zip.Add("docProps/app.xml", std::string(kXmlHead) +
                                    "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                    "extended-properties\"><Application>zkreport</Application></Properties>");
    // The body is compressed already and is taken over as it is, not deflated a second time.
    zip.AddDeflated("word/document.xml", body);
    zip.Add("word/styles.xml", Styles());
    if (HasLists()) zip.Add("word/numbering.xml", Numbering());
    zip.Add("word/_rels/document.xml.rels", DocumentRels());
    // The names must agree with DocumentRels, which gives the same files as media/name, relative
    // to the word folder.
    for (const auto& [name, bytes] : FSaving.GetMedia()) {
      // Pictures in formats that are compressed already are stored as they are.
      const TZKGraphicType kind = TZKGraphicHandler::GetGraphicType(bytes);
      zip.Add("word/media/" + name, bytes.data(), bytes.size(), kind != zkgkPNG && kind != zkgkJPEG && kind != zkgkGIF);
    }
    zip.Finish();
  }

 private:
  // ---- units ------------------------------------------------------------------------
  TZKStyleUnits Units() const { return FStyle ? FStyle->GetUnits() : zkstuPixels; }
  // Twips are twentieths of a point, 1440 to the inch; most WordprocessingML lengths are given in
  // them. Drawings use EMU, 914400 to the inch.
  int64_t Twips(TZKStyleLength V) const { return TZKStyle::GetAsTwipsEx(V, Units()); }
  int64_t Emu(TZKStyleLength V) const { return TZKStyle::GetAsEMUEx(V, Units()); }

  // ---- numbering -----------------------------------------------------------------------
  bool HasLists() const { return FStyle && FStyle->GetListStyles().GetCount() > 0; }

  // Markers that restart their numbering get numbering instances of their own.
  void PlanNumbering(TCustomZKData& D) {
    if (!HasLists()) return;
    // The lists themselves take the numbers 1 to the list count, so with three lists the first
    // restart gets 4. The test for 0 keeps the calls for table cells from starting the count
    // again.
    if (FNextNum == 0) FNextNum = FStyle->GetListStyles().GetCount() + 1;
    for (int i = 0; i < D.GetItemCount(); ++i) {
      TCustomZKItemInfo* item = D.GetItem(i);
      if (auto* m = ObjectAs<TZKListMarkerItemInfo>(item)) {
        // The item's address is the key, so the items must stay where they are until the body has
        // been written. A marker with an invalid list number gets no instance, and WriteParagraph
        // leaves out its numbering by the same test.
        if (m->GetUseStartFrom() && FStyle->GetListStyles().IsValidIndex(m->GetListNo())) FRestartNum[m] = FNextNum++;
      } else if (auto* t = ObjectAs<TZKTableItemInfo>(item)) {
        // Cells are documents of their own, so lists in tables and in nested tables are found by
        // calling this method again.
        t->EnumCells([&](TZKTableCellData* Cell, int, int) { PlanNumbering(*Cell); });
      }
    }
  }

  static const char* NumFmt(TZKListType T) {
    switch (T) {
      case zkltDecimal: return "decimal";
      // Greek letters are written as Latin ones.
      case zkltLowerAlpha: case zkltLowerGreek: return "lowerLetter";
      case zkltUpperAlpha: return "upperLetter";
      case zkltLowerRoman: return "lowerRoman";
      case zkltUpperRoman: return "upperRoman";
      default: return "bullet";
    }
  }

  // A level's format in Word's form: "%1." for "%0:s.".
  static UnicodeString LevelText(const TZKListLevel& L) {
    const UnicodeString& f = L.GetFormatString();
    if (!L.HasNumbering()) return f;
    UnicodeString out;
    for (size_t i = 0; i < f.size(); ++i) {
      if (f[i] == u'%' && i + 1 < f.size() && f[i + 1] == u'%') {
        ++i;
      } else if (f[i] == u'%' && i + 3 < f.size() && f[i + 1] >= u'0' && f[i + 1] <= u'8' && f[i + 2] == u':' &&
                 f[i + 3] == u's') {
        out += u'%';
        out += static_cast<Char>(f[i + 1] + 1);
        // Four characters are used up: three are skipped here and the loop steps over the fourth.
        i += 3;
      } else {
        out += f[i];
      }
    }
    return out;
  }

  std::string Numbering() {
    std::string x = std::string(kXmlHead) + "<w:numbering" + Attr("xmlns:w", kNsW) + ">";
    const TZKListStyles& ls = FStyle->GetListStyles();
    for (int i = 0; i < ls.GetCount(); ++i) {
      const TZKListStyle* list = ls.GetItem(i);
      x += "<w:abstractNum w:abstractNumId=\"" + Num(i) + "\"><w:multiLevelType w:val=\"multilevel\"/>";
      // WordprocessingML has nine levels, 0 to 8. Deeper ones are left out, and markers on them
      // are written with level 8.
      for (int k = 0; k < list->GetLevelCount() && k < 9; ++k) {
        const TZKListLevel* l = list->GetLevel(k);
        const int64_t left = Twips(l->GetLeftIndent());
        // The marker's place is stated relative to the text: text at 720 and marker at 360 twips
        // give a hanging indent of 360. A marker to the right of the text makes the difference
        // negative and becomes a first line indent.
        const int64_t hanging = left - Twips(l->GetMarkerIndent());
        x += "<w:lvl w:ilvl=\"" + Num(k) + "\"><w:start w:val=\"" + Num(l->GetStartFrom()) + "\"/><w:numFmt w:val=\"" +
             NumFmt(l->GetListType()) + "\"/><w:lvlText w:val=\"" + ZK_MakeOOXMLStrW(LevelText(*l)) +
             "\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"" + Num(left) + "\"" +
             (hanging >= 0 ? " w:hanging=\"" + Num(hanging) + "\"" : " w:firstLine=\"" + Num(-hanging) + "\"") +
             "/></w:pPr>";
        if (l->UsesFont()) {
          const std::string font = ZK_MakeOOXMLStrW(l->GetFont().GetName());
          x += "<w:rPr><w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\"/><w:color w:val=\"" +
               ZK_GetColorHex(l->GetFont().GetColor(), true) + "\"/><w:sz w:val=\"" +
               Num(std::lround(l->GetFont().GetSize() * 2)) + "\"/></w:rPr>";
        }
        x += "</w:lvl>";
      }
      x += "</w:abstractNum>";
    }
    // The plain instances follow the abstract definitions, as the schema wants, and list i gets
    // number i + 1, the number WriteParagraph uses for a marker that does not restart.
    for (int i = 0; i < ls.GetCount(); ++i)
      x += "<w:num w:numId=\"" + Num(i + 1) + "\"><w:abstractNumId w:val=\"" + Num(i) + "\"/></w:num>";
    std::vector<std::pair<int, const TZKListMarkerItemInfo*>> restarts;
    // The map is ordered by address, which changes from run to run. Sorting by number gives a
    // steady, ascending order; the numbers are distinct, so the pointers are never compared.
    for (const auto& [m, n] : FRestartNum) restarts.push_back({n, m});
    std::sort(restarts.begin(), restarts.end());
    for (const auto& [n, m] : restarts)
      x += "<w:num w:numId=\"" + Num(n) + "\"><w:abstractNumId w:val=\"" + Num(m->GetListNo()) +
           "\"/><w:lvlOverride w:ilvl=\"" + Num(std::min(m->GetLevel(), 8)) + "\"><w:startOverride w:val=\"" +
           Num(m->GetStartFrom()) + "\"/></w:lvlOverride></w:num>";
    return x + "</w:numbering>";
  }

  // ---- styles ---------------------------------------------------------------------------
  static std::string ParaStyleId(int N) { return "P" + Num(N); }
  static std::string TextStyleId(int N) { return "T" + Num(N); }

  // Makes the run properties of a text style, both for the document defaults and for the character
  // styles. The elements follow the order of the schema's sequence, so a new one has to go in at
  // its proper place and not simply at the end.
  std::string RunProps(const TZKTextStyle& T) {
    const std::string font = ZK_MakeOOXMLStrW(T.GetFontName());
    std::string x = "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font + "\" w:eastAsia=\"" +
                    font + "\"/>";
    // The off state is written out as well. The document defaults are made from text style 0, so
    // if that one is bold, a plain style that kept silent would take the bold from them.
    x += T.IsBold() ? "<w:b/><w:bCs/>" : "<w:b w:val=\"0\"/><w:bCs w:val=\"0\"/>";
    x += T.IsItalic() ? "<w:i/><w:iCs/>" : "<w:i w:val=\"0\"/><w:iCs w:val=\"0\"/>";
    x += T.IsStrikeOut() ? "<w:strike/>" : "<w:strike w:val=\"0\"/>";
    // A colour without any red, green or blue is passed on as opaque black, whatever its alpha
    // byte holds.
    x += "<w:color w:val=\"" + ZK_GetColorHex(T.GetColor() & 0x00FFFFFFu ? T.GetColor() : 0xFF000000u, true) + "\"/>";
    // The size is in half points and kept between 1 and 3276; rounding makes 10.3 points 21, that
    // is 10.5 points.
    const int64_t half = std::lround(std::clamp(T.GetSize(), 0.5, 1638.0) * 2);
    x += "<w:sz w:val=\"" + Num(half) + "\"/><w:szCs w:val=\"" + Num(half) + "\"/>";
    x += T.IsUnderline() ? "<w:u w:val=\"single\"/>" : "<w:u w:val=\"none\"/>";
    if (T.GetBackColor() != 0)
      x += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ZK_GetColorHex(T.GetBackColor(), true) + "\"/>";
    // Only the sign of the shift is kept: any raised text becomes superscript and any lowered text
    // subscript.
    if (T.GetVShift() > 0) x += "<w:vertAlign w:val=\"superscript\"/>";
    else if (T.GetVShift() < 0) x += "<w:vertAlign w:val=\"subscript\"/>";
    return x;
  }

  // Makes the properties of a paragraph style in the order of the schema. Paragraphs themselves
  // only refer to the style, so formatting added here reaches the body without being repeated in
  // it.
  std::string ParaProps(const TZKParaStyle& P) {
    std::string x;
    if (P.GetBackgroundColor() != 0)
      x += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ZK_GetColorHex(P.GetBackgroundColor(), true) + "\"/>";
    // Spacing cannot be negative in the format and is cut at 0. Line spacing is a percentage
    // turned into 240ths of a line: 100 gives 240 and 150 gives 360. It is widened to 64 bits
    // before the multiplication so that a large value cannot overflow.
    x += "<w:spacing w:before=\"" + Num(std::max<int64_t>(0, Twips(P.GetSpaceBefore()))) + "\" w:after=\"" +
         Num(std::max<int64_t>(0, Twips(P.GetSpaceAfter()))) + "\" w:line=\"" +
         Num(std::clamp<int64_t>(int64_t(P.GetLineSpacing()) * 240 / 100, 1, 31680)) + "\" w:lineRule=\"auto\"/>";
    x += "<w:ind w:left=\"" + Num(Twips(P.GetLeftIndent())) + "\" w:right=\"" + Num(Twips(P.GetRightIndent())) + "\"";
    // A negative first line indent is written as a positive hanging one: -360 becomes
    // w:hanging="360". The format has no signed form for it.
    const int64_t first = Twips(P.GetFirstIndent());
    x += first < 0 ? " w:hanging=\"" + Num(-first) + "\"" : " w:firstLine=\"" + Num(first) + "\"";
    x += "/>";
    static const char* kJc[] = {"left", "right", "center", "both"};
    // The mask keeps the index within the four entries, whatever the alignment value is; their
    // order must follow that of the alignment type.
    x += "<w:jc w:val=\"" + std::string(kJc[P.GetAlignment() & 3]) + "\"/>";
    // The level counts from 0, so every heading style is written as one of the top level.
    if (P.GetOptions().Contains(zkpoHeading)) x += "<w:outlineLvl w:val=\"0\"/>";
    return x;
  }

  // Style names are unique in a package, whatever the kind of style. A
  // character style named like a paragraph style is that name + " Char", as
  // word processors name the character half of a paragraph style; other
  // repeated names are numbered.
  std::string UniqueName(UnicodeString Name, const UnicodeString& Fallback, bool Character = false) {
    if (Name.empty()) Name = Fallback;
    if (Character && FParaNames.count(LowerCase(Name))) Name += u" Char";
    UnicodeString n = Name;
    // Names are compared in lower case, so "Quote" and "quote" count as the same; the returned
    // name keeps its own letters.
    for (int k = 2; !FNames.insert(LowerCase(n)).second; ++k) n = Name + u" (" + IntToStr(k) + u")";
    if (!Character) FParaNames.insert(LowerCase(n));
    return ZK_MakeOOXMLStrW(n);
  }

  std::string Styles() {
    std::string x = std::string(kXmlHead) + "<w:styles" + Attr("xmlns:w", kNsW) + ">";
    x += "<w:docDefaults><w:rPrDefault><w:rPr>";
    // Text style 0 doubles as the document's default formatting, which applies where a run names
    // no character style.
    if (FStyle && FStyle->GetTextStyles().GetCount() > 0) x += RunProps(*FStyle->GetTextStyles().GetItem(0));
    x += "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
         "</w:pPr></w:pPrDefault></w:docDefaults>";
    // Starting from empty sets makes a repeated call give the same names instead of numbered ones.
    FNames.clear();
    FParaNames.clear();
    // The fixed styles' names are taken.
    FNames.insert(u"default paragraph font");
    FNames.insert(u"normal table");
    if (FStyle) {
      const TZKParaStyles& ps = FStyle->GetParaStyles();
      for (int i = 0; i < ps.GetCount(); ++i) {
        const TZKParaStyle* p = ps.GetItem(i);
        // Paragraph style 0 is called Normal whatever its own name is. Another style of exactly
        // that name is treated as unnamed and gets the fallback, such as "Paragraph 3", so that it
        // does not pass for the default one.
        const std::string name = i == 0 ? UniqueName(u"Normal", u"Normal")
                                         : UniqueName(p->GetStyleName() == u"Normal" ? UnicodeString() : p->GetStyleName(),
                                                      u"Paragraph " + IntToStr(i));
        x += "<w:style w:type=\"paragraph\"" + std::string(i == 0 ? " w:default=\"1\"" : "") + " w:styleId=\"" +
             ParaStyleId(i) + "\"><w:name w:val=\"" + name + "\"/>" + (i ? "<w:basedOn w:val=\"P0\"/>" : "") +
             "<w:qFormat/><w:pPr>" + ParaProps(*p) + "</w:pPr></w:style>";
      }
      x += "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\"><w:name w:val=\"Default "
           "Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/></w:style>";
      const TZKTextStyles& ts = FStyle->GetTextStyles();
      for (int i = 0; i < ts.GetCount(); ++i) {
        const TZKTextStyle* t = ts.GetItem(i);
        x += "<w:style w:type=\"character\" w:customStyle=\"1\" w:styleId=\"" + TextStyleId(i) + "\"><w:name w:val=\"" +
             UniqueName(t->GetStyleName(), u"Text " + IntToStr(i), true) + "\"/><w:rPr>" + RunProps(*t) + "</w:rPr></w:style>";
      }
    }
    x += "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
         "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/><w:left w:w=\"108\" "
         "w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/></w:tblCellMar>"
         "</w:tblPr></w:style>";
    return x + "</w:styles>";
  }

  // ---- package parts -------------------------------------------------------------------------
  std::string ContentTypes() {
    std::string x = std::string(kXmlHead) +
                    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>";
    // An extension may be declared only once in a package, so the first picture with it settles
    // the type, which is read from the picture's bytes.
    std::set<std::string> exts;
    for (const auto& m : FSaving.GetMedia()) {
      const size_t dot = m.first.rfind('.');
      if (dot == std::string::npos) continue;
      const std::string ext = m.first.substr(dot + 1);
      if (!exts.insert(ext).second) continue;
      TZKGraphicType kind = TZKGraphicHandler::GetGraphicType(m.second);
      x += "<Default Extension=\"" + ext + "\" ContentType=\"" + TZKGraphicHandler::GetMimeType(kind) + "\"/>";
    }
    x += "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
         "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>";
    if (HasLists())
      x += "<Override PartName=\"/word/numbering.xml\" ContentType=\"application/"
           "vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml\"/>";
    x += "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/"
         "vnd.openxmlformats-package.core-properties+xml\"/>"
         "<Override PartName=\"/docProps/app.xml\" ContentType=\"application/"
         "vnd.openxmlformats-officedocument.extended-properties+xml\"/>";
    return x + "</Types>";
  }

  // The title of the document's properties (its "title=" line), if it has
  // one, and the time of the save as the time of creation.
  std::string CoreProperties() {
    UnicodeString title;
    // Only a root document is asked for its properties; for data inside another document no title
    // is written.
    if (FData.GetRootData() == &FData) {
      const TStringList& props = FData.GetRootProperties()->GetDocProperties();
      for (int i = 0; i < props.GetCount(); ++i) {
        const UnicodeString line = props.GetStrings(i);
        const size_t eq = line.find(u'=');
        // The key is trimmed and compared without case, the value is taken exactly as it follows
        // the sign, and if there are several title lines the last one wins.
        if (eq != UnicodeString::npos && LowerCase(Trim(line.substr(0, eq))) == u"title") title = line.substr(eq + 1);
      }
    }
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    // This value stays if the clock's time cannot be broken down, so the element always holds a
    // well-formed date.
    char created[64] = "1980-01-01T00:00:00Z";
    // The time is taken as UTC, which the closing Z of the text states.
    if (gmtime_r(&now, &t))
      std::snprintf(created, sizeof created, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.tm_year + 1900, t.tm_mon + 1,
                    t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
    std::string x = std::string(kXmlHead) +
                    "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
                    "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:dcterms=\""
                    "http://purl.org/dc/terms/\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";
    if (!title.empty()) x += "<dc:title>" + ZK_MakeOOXMLStrW(title) + "</dc:title>";
    x += "<dcterms:created xsi:type=\"dcterms:W3CDTF\">" + std::string(created) + "</dcterms:created>";
    return x + "</cp:coreProperties>";
  }

  std::string DocumentRels() {
    std::string x = std::string(kXmlHead) +
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                    "relationships/styles\" Target=\"styles.xml\"/>";
    if (HasLists())
      x += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
           "numbering\" Target=\"numbering.xml\"/>";
    const auto& images = FSaving.GetCurCatalog()->GetImages();
    // Image k gets the number k + 1, the same count WritePicture used when it put the reference
    // into the body.
    for (size_t k = 0; k < images.size(); ++k)
      x += "<Relationship Id=\"" + TZKDocXRelationCatalog::ImageRelId(k + 1) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/" +
           ZK_MakeOOXMLStrW(UTF8ToString(images[k])) + "\"/>";
    // The prefix lrId keeps the links apart from rId1 and rId2 above. Their numbers follow
    // FLinkOrder, so its order must not change after the body has been written.
    for (size_t k = 0; k < FLinkOrder.size(); ++k)
      x += "<Relationship Id=\"lrId" + Num(static_cast<int64_t>(k + 1)) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"" +
           ZK_MakeOOXMLStrW(UTF8ToString(*FLinkOrder[k])) + "\" TargetMode=\"External\"/>";
    return x + "</Relationships>";
  }

  std::string SectionProperties() {
    TZKPageLayout layout;
    // Data that is no root document gets the default page layout.
    if (FData.GetRootData() == &FData) layout = FData.GetRootProperties()->GetLayout();
    // The layout's numbers are written unconverted, and the format reads them as twips. A page
    // side is at least 1.
    return "<w:sectPr><w:pgSz w:w=\"" + Num(std::max(1, layout.PageWidth)) + "\" w:h=\"" +
           Num(std::max(1, layout.PageHeight)) + "\"" +
           (layout.Orientation == zkpoLandscape ? " w:orient=\"landscape\"" : "") + "/><w:pgMar w:top=\"" +
           Num(layout.TopMargin) + "\" w:right=\"" + Num(layout.RightMargin) + "\" w:bottom=\"" +
           Num(layout.BottomMargin) + "\" w:left=\"" + Num(layout.LeftMargin) +
           "\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
  }

  // ---- body ------------------------------------------------------------------------------------
  // The body is made in FOut and handed to the deflating part in blocks.
  static constexpr size_t kBlock = size_t(1) << 16;
  // Also needed before anything else writes to FBody directly: text still waiting in FOut would
  // otherwise land behind it.
  void Flush() {
    if (FOut.empty()) return;
    FBody->WriteBuffer(FOut.data(), static_cast<int64_t>(FOut.size()));
    FOut.clear();
  }
  void FlushIfFull() {
    if (FOut.size() >= kBlock) Flush();
  }
  [[gnu::always_inline]] void Out(std::string_view Text) { FOut.Put(Text); }
  void OutNum(int64_t V) { FOut.PutNum(V); }
  void OutText(UnicodeStringView Text) { FOut.PutText(Text); }

  // Writes the paragraphs of a document or of a cell one after another. HiddenParent is handed
  // down because hiding is stated on the runs: in a hidden table each run of the cells has to
  // carry it.
  void WriteData(TCustomZKData& D, bool HiddenParent) {
    const int n = D.GetItemCount();
    bool lastWasTable = false;
    for (int i = 0; i < n;) {
      // A paragraph is a range of items from i to last, and the next one starts right behind it.
      const int last = D.GetLastParaItem(i);
      TCustomZKItemInfo* first = D.GetItem(i);
      // Text items (style numbers from 0 up) are neither tables nor lines.
      const bool text = first->GetStyleNo() >= 0;
      // A table or a line is written in its own form only when it is alone in its paragraph;
      // otherwise the range goes to WriteParagraph.
      if (auto* table = text ? nullptr : ObjectAs<TZKTableItemInfo>(first); table && last == i) {
        // Word joins tables that touch: an empty paragraph keeps them apart.
        if (lastWasTable) Out("<w:p/>");
        WriteTable(*table, HiddenParent || table->GetHidden());
        lastWasTable = true;
      } else if (auto* br = text ? nullptr : ObjectAs<TZKBreakItemInfo>(first); br && last == i) {
        WriteBreakParagraph(*br);
        lastWasTable = false;
      } else {
        WriteParagraph(D, i, last, HiddenParent);
        lastWasTable = false;
      }
      FlushIfFull();
      i = last + 1;
    }
  }

  void WriteBreakParagraph(const TZKBreakItemInfo& Br) {
    // A line becomes an empty paragraph with a bottom border. Border widths are in eighths of a
    // point and 20 twips make a point, so 15 twips give 6; the limits 2 and 96 stand for a quarter
    // point and 12 points.
    const int64_t eighths = std::clamp<int64_t>(std::lround(Twips(Br.GetLineWidth()) * 8.0 / 20.0), 2, 96);
    Out("<w:p><w:pPr>");
    if (Br.GetPageBreakBefore()) Out("<w:pageBreakBefore/>");
    Out("<w:pBdr><w:bottom w:val=\"single\" w:sz=\"");
    OutNum(eighths);
    Out("\" w:space=\"1\" w:color=\"");
    FOut.PutColor(Br.GetColor());
    Out("\"/></w:pBdr></w:pPr></w:p>");
  }

  void WriteParagraph(TCustomZKData& D, int First, int Last, bool HiddenParent) {
    // The first item speaks for the whole paragraph: style, keep options, page break and numbering
    // are read from it alone.
    TCustomZKItemInfo* first = D.GetItem(First);
    Out("<w:p><w:pPr>");
    if (FStyle && FStyle->GetParaStyles().IsValidIndex(first->GetParaNo())) {
      Out("<w:pStyle w:val=\"P");
      OutNum(first->GetParaNo());
      Out("\"/>");
    }
    const TZKItemOptions o = first->GetItemOptions();
    if (o.Contains(zkioKeepWithNext)) Out("<w:keepNext/>");
    if (o.Contains(zkioKeepLinesTogether)) Out("<w:keepLines/>");
    if (first->GetPageBreakBefore()) Out("<w:pageBreakBefore/>");
    auto* m = HasLists() && first->GetStyleNo() < 0 ? ObjectAs<TZKListMarkerItemInfo>(first) : nullptr;
    if (m && FStyle->GetListStyles().IsValidIndex(m->GetListNo())) {
      auto restart = FRestartNum.find(m);
      // A marker that restarts uses the instance planned for it, others share the one of their
      // list: list 0 has number 1, since 0 would mean no numbering.
      const int numId = restart != FRestartNum.end() ? restart->second : m->GetListNo() + 1;
      Out("<w:numPr><w:ilvl w:val=\"");
      OutNum(std::min(m->GetLevel(), 8));
      Out("\"/><w:numId w:val=\"");
      OutNum(numId);
      Out("\"/></w:numPr>");
    }
    Out("</w:pPr>");
    for (int i = First; i <= Last; ++i) WriteItem(D, i, HiddenParent);
    Out("</w:p>");
  }

  // Opens a run and leaves it open: the caller adds the content and the closing tag. A text style
  // of -1 means none, and a run without style, hiding or extra properties gets no property
  // element.
  void RunStart(int TextStyle, bool Hidden, std::string_view Extra = std::string_view()) {
    Out("<w:r>");
    const bool styled = FStyle && FStyle->GetTextStyles().IsValidIndex(TextStyle);
    if (!styled && !Hidden && Extra.empty()) return;
    Out("<w:rPr>");
    if (styled) {
      Out("<w:rStyle w:val=\"T");
      OutNum(TextStyle);
      Out("\"/>");
    }
    if (Hidden) Out("<w:vanish/>");
    Out(Extra);
    Out("</w:rPr>");
  }

  // The item's own writer, for items that write themselves. Most items are
  // of one class or two: the answer is kept for the class last asked about.
  IZKOOXMLItemExport* ExportHook(TCustomZKItemInfo* Item) {
    const std::type_info* type = &typeid(*Item);
    // The first item is always asked, as FHookType starts as null. The answer depends on the class
    // alone, so it holds for every item of that class; should one class have two type objects, the
    // cost is just another cast.
    if (type != FHookType) {
      FHookType = type;
      FHookClass = dynamic_cast<IZKOOXMLItemExport*>(Item) != nullptr;
    }
    // The cast is still needed when the answer is yes, since the interface may lie at another
    // address than the item.
    return FHookClass ? dynamic_cast<IZKOOXMLItemExport*>(Item) : nullptr;
  }

  void WriteItem(TCustomZKData& D, int ItemNo, bool HiddenParent) {
    TCustomZKItemInfo* item = D.GetItem(ItemNo);
    const bool hidden = item->GetHidden() || HiddenParent;
    // A break inside a paragraph goes into a run of its own before the item, so it is kept even
    // when the item's text is empty.
    if (ItemNo > 0 && item->GetBR()) Out("<w:r><w:br/></w:r>");
    if (auto* hook = ExportHook(item)) {
      RunStart(-1, hidden, hook->GetAdditionalOOXMLRunProperties(&D, ItemNo, FSaving));
      // The hook writes straight to the stream, so the opened run has to be there first. The
      // closing tag then goes into the emptied FOut and follows the hook's output.
      Flush();
      hook->SaveOOXML(*FBody, &D, ItemNo, FSaving, HiddenParent);
      Out("</w:r>");
      return;
    }
    if (item->GetStyleNo() >= 0) {
      if (item->GetItemText().empty()) return;
      const TZKTextStyle* ts = FStyle && FStyle->GetTextStyles().IsValidIndex(item->GetStyleNo())
                                   ? FStyle->GetTextStyles().GetItem(item->GetStyleNo())
                                   : nullptr;
      // A target counts only when the text style is a jump style; other text is written without a
      // link even if it has one.
      const std::string link = ts && ts->GetJump() ? LinkStart(item->GetTarget()) : std::string();
      Out(link);
      RunStart(item->GetStyleNo(), hidden);
      // Without this attribute blanks at the ends of the text could be dropped, and words in
      // neighbouring runs would join.
      Out("<w:t xml:space=\"preserve\">");
      OutText(item->GetItemText());
      Out("</w:t></w:r>");
      if (!link.empty()) Out("</w:hyperlink>");
    } else if (auto* tab = ObjectAs<TZKTabItemInfo>(item)) {
      RunStart(tab->GetTextStyleNo(), hidden);
      Out("<w:tab/></w:r>");
    } else if (auto* pic = ObjectAs<TZKGraphicItemInfo>(item)) {
      const std::string link = LinkStart(pic->GetTarget());
      Out(link);
      WritePicture(D, ItemNo, *pic, hidden);
      if (!link.empty()) Out("</w:hyperlink>");
    }
  }

  // The start of a hyperlink around runs: a target as an external
  // relationship (one per distinct target), a fragment as an anchor; empty
  // when there is no target or it is not one to link to (the runs are then
  // written without the link).
  std::string LinkStart(const UnicodeString& Target) {
    if (Target.empty() || !ZKIsSafeLinkTarget(Target)) return std::string();
    const UnicodeString t = Trim(Target);
    // A fragment names a place in the document itself and needs no relationship: "#top" becomes
    // the anchor top.
    if (t[0] == u'#') return "<w:hyperlink w:anchor=\"" + ZK_MakeOOXMLStrW(t.substr(1)) + "\">";
    const std::string url = ZKPercentEncode(UTF8Encode(t));
    // A target met before keeps its number, because emplace then changes nothing and returns the
    // old entry. The targets A, B, A give lrId1, lrId2 and lrId1 again.
    auto [at, added] = FLinkIds.emplace(url, FLinkIds.size() + 1);
    // The pointer refers to the key in the map; map nodes do not move when others are added, so it
    // stays valid until DocumentRels reads it.
    if (added) FLinkOrder.push_back(&at->first);
    return "<w:hyperlink r:id=\"lrId" + Num(static_cast<int64_t>(at->second)) + "\">";
  }

  void WritePicture(TCustomZKData& D, int ItemNo, TZKGraphicItemInfo& Pic, bool Hidden) {
    const TZKGraphicFM* g = Pic.GetGraphic();
    if (!g || g->IsEmpty()) return;
    // A size set on the item wins, and width and height are decided separately; where none is set,
    // the graphic's pixel size at the standard resolution is used.
    const int64_t w = Pic.GetImageWidth() > 0 ? Emu(Pic.GetImageWidth()) : TZKStyle::StandardPixelsToEMU(g->GetWidth());
    const int64_t h = Pic.GetImageHeight() > 0 ? Emu(Pic.GetImageHeight()) : TZKStyle::StandardPixelsToEMU(g->GetHeight());
    // The counter goes up before the name is made, so the first picture is img1 and no two share a
    // name.
    FSaving.SetPictureCounter(FSaving.GetPictureCounter() + 1);
    const std::string name =
        "img" + Num(FSaving.GetPictureCounter()) + "." + UTF8Encode(TZKGraphicHandler::GetGraphicExt(*g));
    FSaving.GetCurCatalog()->GetImages().push_back(name);
    FSaving.AddGraphic(name, *g);
    TZKObjectExportProperties props;
    props.Description = Pic.GetAlt();
    ZKGetObjectPropertiesForSaving(D, ItemNo, zksfDocX, props);
    const int objectId = FSaving.ClaimObjectId(props.Identifier);
    // The number is the length of the list after the name was added, which is the one-based place
    // DocumentRels will count; the name must therefore be added first.
    const std::string rel = TZKDocXRelationCatalog::ImageRelId(FSaving.GetCurCatalog()->GetImages().size());
    // A border needs both a width and a colour; if either is missing, both are passed as 0.
    const bool border = Pic.GetBorderWidthValue() > 0 && Pic.GetBorderColor() != 0;
    RunStart(-1, Hidden);
    // The image is written straight to the stream, so the opened run must go ahead of it.
    Flush();
    ZK_SaveDocXImage(*FBody, ZK_MakeOOXMLStrW(UTF8ToString(name)), rel, u"", props.Description, w, h, Pic.GetVAlign(),
                     Emu(Pic.GetVSpacing()), Emu(Pic.GetHSpacing()), objectId,
                     border ? Emu(Pic.GetBorderWidthValue()) : 0, border ? Pic.GetBorderColor() : 0,
                     Emu(Pic.GetVShift()), Emu(Pic.GetPadding()));
    Out("</w:r>");
  }

  // ---- tables ----------------------------------------------------------------------------------
  void OutBorder(const char* Side, int64_t WidthTwips, TAlphaColor Color) {
    Out("<w:");
    Out(Side);
    // A width of 0 is stated as nil and not left out, so that a cell can switch off a side that
    // the table's borders would give it.
    if (WidthTwips <= 0) {
      Out(" w:val=\"nil\"/>");
      return;
    }
    // In eighths of a point: 10 twips give 4. A hairline of 1 twip would round to 0 and is raised
    // to 2, the thinnest width allowed.
    const int64_t eighths = std::clamp<int64_t>(std::lround(WidthTwips * 8.0 / 20.0), 2, 96);
    Out(" w:val=\"single\" w:sz=\"");
    OutNum(eighths);
    Out("\" w:space=\"0\" w:color=\"");
    // A missing colour becomes opaque black, which PutColor writes as 000000 and not as auto.
    FOut.PutColor(Color ? Color : 0xFF000000u);
    Out("\"/>");
  }

  void OutShading(TAlphaColor Color) {
    Out("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"");
    FOut.PutColor(Color);
    Out("\"/>");
  }

  void WriteTable(TZKTableItemInfo& T, bool Hidden) {
    if (T.GetRowCount() == 0 || T.GetColCount() == 0) return;
    // A table has no page break setting of its own, so a paragraph holding a page break is put
    // before it.
    if (T.GetPageBreakBefore()) Out("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    // A column's width is the room of its cells' content; a cell of a word
    // processor holds its margins (the table's cell padding) as well.
    const int64_t hPad = Twips(T.GetCellHPadding());
    const int64_t vPad = Twips(T.GetCellVPadding());
    std::vector<int64_t> widths;
    widths.reserve(static_cast<size_t>(T.GetColCount()));
    for (int c = 0; c < T.GetColCount(); ++c)
      widths.push_back(std::max<int64_t>(1, Twips(T.GetActualColWidth(c)) + 2 * hPad));
    const int64_t cellBorder = Twips(T.GetCellBorderWidth());
    const int64_t outerBorder = Twips(T.GetBorderWidth());
    Out("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>");
    if (T.GetHAlign() == zkthaCenter) Out("<w:jc w:val=\"center\"/>");
    else if (T.GetHAlign() == zkthaRight) Out("<w:jc w:val=\"right\"/>");
    // The borders are stated once for the table: its own border outside (or,
    // where it has none, the cells' border, which the cells draw on every side)
    // and the cells' border between them. Only a cell that differs (a hidden
    // side, a colour of its own) says its borders itself; repeating them in
    // every cell would more than double the size of a long table.
    const TAlphaColor cellColor = T.GetCellBorderColor();
    // If the cells have no border either, this is 0 and the outer sides are written as nil.
    const int64_t edge = outerBorder > 0 ? outerBorder : cellBorder;
    const TAlphaColor edgeColor = outerBorder > 0 ? T.GetBorderColor() : cellColor;
    Out("<w:tblBorders>");
    OutBorder("top", edge, edgeColor);
    OutBorder("left", edge, edgeColor);
    OutBorder("bottom", edge, edgeColor);
    OutBorder("right", edge, edgeColor);
    OutBorder("insideH", cellBorder, cellColor);
    OutBorder("insideV", cellBorder, cellColor);
    Out("</w:tblBorders>");
    if (T.GetColor() != 0) OutShading(T.GetColor());
    // With the fixed layout the grid widths below hold, and the contents do not change them.
    Out("<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:top w:w=\"");
    OutNum(vPad);
    Out("\" w:type=\"dxa\"/><w:left w:w=\"");
    OutNum(hPad);
    Out("\" w:type=\"dxa\"/><w:bottom w:w=\"");
    OutNum(vPad);
    Out("\" w:type=\"dxa\"/><w:right w:w=\"");
    OutNum(hPad);
    Out("\" w:type=\"dxa\"/></w:tblCellMar><w:tblLook w:val=\"0000\"/></w:tblPr><w:tblGrid>");
    for (int64_t w : widths) {
      Out("<w:gridCol w:w=\"");
      OutNum(w);
      Out("\"/>");
    }
    Out("</w:tblGrid>");
    const int rows = T.GetRowCount();
    for (int r = 0; r < rows; ++r) {
      Out("<w:tr>");
      if (r < T.GetHeadingRowCount()) Out("<w:trPr><w:tblHeader/></w:trPr>");
      for (int c = 0; c < T.GetColCount();) {
        int mr = r, mc = c;
        // The call returns the cell that covers this place and puts its top left position into mr
        // and mc; below the first row of a merged cell, mr is therefore less than r.
        TZKTableCellData* cell = T.GetMainCell(r, c, mr, mc);
        if (!cell) {
          ++c;
          continue;
        }
        // The span is cut at the table's right edge and is at least 1, so the widths are never
        // read past their end.
        const int span = std::max(1, std::min(cell->GetColSpan(), T.GetColCount() - mc));
        int64_t width = 0;
        for (int k = mc; k < mc + span; ++k) width += widths[static_cast<size_t>(k)];
        Out("<w:tc><w:tcPr><w:tcW w:w=\"");
        OutNum(width);
        Out("\" w:type=\"dxa\"/>");
        if (span > 1) {
          Out("<w:gridSpan w:val=\"");
          OutNum(span);
          Out("\"/>");
        }
        // A cell over three rows is written three times in the same columns: first with restart,
        // then twice as a continuation.
        if (cell->GetRowSpan() > 1) Out(mr == r ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>");
        // A border colour of 0 means the table's cell colour and does not count as different.
        // Where the cells have no border at all, hidden sides need no mention.
        const bool ownBorders =
            cellBorder > 0 && ((cell->GetBorderColor() != 0 && cell->GetBorderColor() != cellColor) ||
                               !cell->GetVisibleBorder(zkbsdTop) || !cell->GetVisibleBorder(zkbsdLeft) ||
                               !cell->GetVisibleBorder(zkbsdBottom) || !cell->GetVisibleBorder(zkbsdRight));
        if (ownBorders) {
          const TAlphaColor bc = cell->GetBorderColor() ? cell->GetBorderColor() : cellColor;
          Out("<w:tcBorders>");
          // A hidden side is passed with width 0, which OutBorder writes as nil and so overrides
          // the table's inner or outer border there.
          OutBorder("top", cell->GetVisibleBorder(zkbsdTop) ? cellBorder : 0, bc);
          OutBorder("left", cell->GetVisibleBorder(zkbsdLeft) ? cellBorder : 0, bc);
          OutBorder("bottom", cell->GetVisibleBorder(zkbsdBottom) ? cellBorder : 0, bc);
          OutBorder("right", cell->GetVisibleBorder(zkbsdRight) ? cellBorder : 0, bc);
          Out("</w:tcBorders>");
        }
        if (cell->GetColor() != 0) OutShading(cell->GetColor());
        switch (cell->GetVAlign()) {
          case zkcvaTop: Out("<w:vAlign w:val=\"top\"/>"); break;
          case zkcvaMiddle: Out("<w:vAlign w:val=\"center\"/>"); break;
          case zkcvaBottom: Out("<w:vAlign w:val=\"bottom\"/>"); break;
          default: break;
        }
        Out("</w:tcPr>");
        // The content goes into the first row of a merged cell only; the continuations below get
        // just the empty paragraph that every cell must have.
        if (mr == r) {
          WriteData(*cell, Hidden);
          // A cell ends with a paragraph.
          const int n = cell->GetItemCount();
          // An empty cell and one whose last item is a table both lack the closing paragraph. The
          // style number is tested first to spare text the class check.
          if (n == 0 || (cell->GetItem(n - 1)->GetStyleNo() < 0 && ObjectAs<TZKTableItemInfo>(cell->GetItem(n - 1))))
            Out("<w:p/>");
        } else {
          Out("<w:p/>");
        }
        Out("</w:tc>");
        // The next column is counted from the cell's first one: a cell at column 1 with a span of
        // 2 leads on to column 3.
        c = mc + span;
      }
      Out("</w:tr>");
      // Flushing after each row keeps the buffer small in a long table, which is a single item to
      // WriteData.
      FlushIfFull();
    }
    Out("</w:tbl>");
  }

  TCustomZKData& FData;
  TZKStyle* FStyle;
  TZKDocXSavingData FSaving;
  std::map<const TZKListMarkerItemInfo*, int> FRestartNum;
  // 0 means that the planning has not begun.
  int FNextNum = 0;
  std::set<UnicodeString> FNames;
  std::set<UnicodeString> FParaNames;
  // Hyperlink targets (as written) and their relationship numbers, in order of first use.
  std::map<std::string, size_t> FLinkIds;
  std::vector<const std::string*> FLinkOrder;
  TZKDeflatingStream* FBody = nullptr;
  TBodyBuffer FOut;
  const std::type_info* FHookType = nullptr;
  bool FHookClass = false;
};

}  // namespace

// Each save gets a writer of its own, so no list numbers, names or links are carried over from an
// earlier one.
void SaveDocX(TCustomZKData& Data, TStream& Stream) {
  TDocxWriter writer(Data);
  writer.Run(Stream);
}

}  // namespace zk
