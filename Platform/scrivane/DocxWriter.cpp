#include "scrivane/DocxWriter.h"

#include <sys/stat.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "scrivane/DocExport.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {

namespace {

const char* const kNsW = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char* const kNsR = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
const char* const kNsWp = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
const char* const kNsA = "http://schemas.openxmlformats.org/drawingml/2006/main";
const char* const kNsPic = "http://schemas.openxmlformats.org/drawingml/2006/picture";
const char* const kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";

std::string Num(int64_t V) { return std::to_string(V); }

std::string Attr(const char* Name, const std::string& Value) { return std::string(" ") + Name + "=\"" + Value + "\""; }

void Put(TStream& S, const std::string& Text) {
  if (!Text.empty()) S.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
}

// ---- the package ---------------------------------------------------------------------------

// Writes the parts into a zip archive in memory and hands its bytes out.
class TZipWriter {
 public:
  TZipWriter() {
    zip_error_t err;
    zip_error_init(&err);
    FSource = zip_source_buffer_create(nullptr, 0, 0, &err);
    if (!FSource) Fail(&err);
    FZip = zip_open_from_source(FSource, ZIP_TRUNCATE, &err);
    if (!FZip) {
      zip_source_free(FSource);
      FSource = nullptr;
      Fail(&err);
    }
    zip_source_keep(FSource);
    zip_error_fini(&err);
  }
  ~TZipWriter() {
    if (FZip) zip_discard(FZip);
    if (FSource) zip_source_free(FSource);
  }

  // Adds a part whose bytes were spooled to a temporary file; the archive
  // owns the file from here on and closes it.
  void AddFile(const std::string& Name, FILE* File) {
    // The archive takes the entry's mode from the file: the same as the
    // other parts', not the private mode of a temporary file.
    (void)fchmod(fileno(File), 0666);
    zip_source_t* s = zip_source_filep(FZip, File, 0, -1);
    if (!s) {
      std::fclose(File);
      Fail(zip_get_error(FZip));
    }
    if (zip_file_add(FZip, Name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(s);
      Fail(zip_get_error(FZip));
    }
  }

  void Add(const std::string& Name, std::string Data) {
    FData.push_back(std::make_unique<std::string>(std::move(Data)));
    const std::string& d = *FData.back();
    zip_source_t* s = zip_source_buffer(FZip, d.data(), d.size(), 0);
    if (!s) Fail(zip_get_error(FZip));
    if (zip_file_add(FZip, Name.c_str(), s, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(s);
      Fail(zip_get_error(FZip));
    }
  }

  void WriteTo(TStream& Stream) {
    if (zip_close(FZip) < 0) Fail(zip_get_error(FZip));
    FZip = nullptr;
    if (zip_source_open(FSource) < 0) Fail(zip_source_error(FSource));
    std::vector<char> buf(65536);
    zip_int64_t n;
    while ((n = zip_source_read(FSource, buf.data(), buf.size())) > 0) Stream.WriteBuffer(buf.data(), n);
    zip_source_close(FSource);
    if (n < 0) Fail(zip_source_error(FSource));
  }

 private:
  [[noreturn]] static void Fail(zip_error_t* E) {
    throw EScrivaneError(u"Cannot write the DocX package: " + UTF8ToString(E ? zip_error_strerror(E) : "unknown error"));
  }
  zip_source_t* FSource = nullptr;
  zip_t* FZip = nullptr;
  std::vector<std::unique_ptr<std::string>> FData;
};

// The body of a large document runs to hundreds of megabytes before it is
// compressed: it is written in chunks to an anonymous temporary file, which the
// archive then reads, instead of being held whole in memory (twice, once as the
// stream and once as the part). Where no temporary file can be made it stays
// in memory.
class TPartSpool : public TStream {
 public:
  TPartSpool() : FFile(std::tmpfile()) { FBuffer.reserve(kChunk); }
  ~TPartSpool() override {
    if (FFile) std::fclose(FFile);
  }

  int64_t Read(void*, int64_t) override { return 0; }
  int64_t GetSize() override { return FSize; }
  int64_t Write(const void* Buffer, int64_t Count) override {
    if (Count <= 0) return 0;
    FBuffer.append(static_cast<const char*>(Buffer), static_cast<size_t>(Count));
    FSize += Count;
    if (FFile && FBuffer.size() >= kChunk) Flush();
    return Count;
  }
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override {
    // Writing only appends: the position can be asked for, not moved.
    if ((Offset == 0 && Origin != soBeginning) || (Origin == soBeginning && Offset == FSize)) return FSize;
    throw EStreamError(u"The DocX part spool cannot seek");
  }

  // Hands the part to the archive.
  void AddTo(TZipWriter& Zip, const std::string& Name) {
    if (!FFile) {
      Zip.Add(Name, std::move(FBuffer));
      return;
    }
    Flush();
    if (std::fflush(FFile) != 0 || std::fseek(FFile, 0, SEEK_SET) != 0)
      throw EScrivaneError(u"Cannot write the DocX package: the temporary file failed");
    FILE* f = FFile;
    FFile = nullptr;
    Zip.AddFile(Name, f);
  }

 private:
  static constexpr size_t kChunk = size_t(1) << 20;
  void Flush() {
    if (!FBuffer.empty() && std::fwrite(FBuffer.data(), 1, FBuffer.size(), FFile) != FBuffer.size())
      throw EScrivaneError(u"Cannot write the DocX package: the temporary file failed");
    FBuffer.clear();
  }
  FILE* FFile;
  std::string FBuffer;
  int64_t FSize = 0;
};

// ---- the writer -------------------------------------------------------------------------------

class TDocxWriter {
 public:
  TDocxWriter(TCustomZKData& Data) : FData(Data), FStyle(Data.GetZKStyle()), FSaving(Data.GetZKStyle()) {}

  void Run(TStream& Out) {
    PlanNumbering(FData);
    TPartSpool body;
    Put(body, std::string(kXmlHead) + "<w:document" + Attr("xmlns:w", kNsW) + Attr("xmlns:r", kNsR) +
                  Attr("xmlns:wp", kNsWp) + Attr("xmlns:a", kNsA) + Attr("xmlns:pic", kNsPic) + "><w:body>");
    WriteData(body, FData, false);
    Put(body, SectionProperties() + "</w:body></w:document>");

    TZipWriter zip;
    zip.Add("[Content_Types].xml", ContentTypes());
    zip.Add("_rels/.rels", std::string(kXmlHead) +
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                               "relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>");
    body.AddTo(zip, "word/document.xml");
    zip.Add("word/styles.xml", Styles());
    if (HasLists()) zip.Add("word/numbering.xml", Numbering());
    zip.Add("word/_rels/document.xml.rels", DocumentRels());
    for (const auto& [name, bytes] : FSaving.GetMedia()) zip.Add("word/media/" + name, std::string(bytes.begin(), bytes.end()));
    zip.WriteTo(Out);
  }

 private:
  // ---- units ------------------------------------------------------------------------
  TZKStyleUnits Units() const { return FStyle ? FStyle->GetUnits() : zkstuPixels; }
  int64_t Twips(TZKStyleLength V) const { return TZKStyle::GetAsTwipsEx(V, Units()); }
  int64_t Emu(TZKStyleLength V) const { return TZKStyle::GetAsEMUEx(V, Units()); }

  // ---- numbering -----------------------------------------------------------------------
  bool HasLists() const { return FStyle && FStyle->GetListStyles().GetCount() > 0; }

  // Markers that restart their numbering get numbering instances of their own.
  void PlanNumbering(TCustomZKData& D) {
    if (!HasLists()) return;
    if (FNextNum == 0) FNextNum = FStyle->GetListStyles().GetCount() + 1;
    for (int i = 0; i < D.GetItemCount(); ++i) {
      TCustomZKItemInfo* item = D.GetItem(i);
      if (auto* m = ObjectAs<TZKListMarkerItemInfo>(item)) {
        if (m->GetUseStartFrom() && FStyle->GetListStyles().IsValidIndex(m->GetListNo())) FRestartNum[m] = FNextNum++;
      } else if (auto* t = ObjectAs<TZKTableItemInfo>(item)) {
        t->EnumCells([&](TZKTableCellData* Cell, int, int) { PlanNumbering(*Cell); });
      }
    }
  }

  static const char* NumFmt(TZKListType T) {
    switch (T) {
      case zkltDecimal: return "decimal";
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
      for (int k = 0; k < list->GetLevelCount() && k < 9; ++k) {
        const TZKListLevel* l = list->GetLevel(k);
        const int64_t left = Twips(l->GetLeftIndent());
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
    for (int i = 0; i < ls.GetCount(); ++i)
      x += "<w:num w:numId=\"" + Num(i + 1) + "\"><w:abstractNumId w:val=\"" + Num(i) + "\"/></w:num>";
    std::vector<std::pair<int, const TZKListMarkerItemInfo*>> restarts;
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

  std::string RunProps(const TZKTextStyle& T) {
    const std::string font = ZK_MakeOOXMLStrW(T.GetFontName());
    std::string x = "<w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font + "\" w:cs=\"" + font + "\" w:eastAsia=\"" +
                    font + "\"/>";
    x += T.IsBold() ? "<w:b/><w:bCs/>" : "<w:b w:val=\"0\"/><w:bCs w:val=\"0\"/>";
    x += T.IsItalic() ? "<w:i/><w:iCs/>" : "<w:i w:val=\"0\"/><w:iCs w:val=\"0\"/>";
    x += T.IsStrikeOut() ? "<w:strike/>" : "<w:strike w:val=\"0\"/>";
    x += "<w:color w:val=\"" + ZK_GetColorHex(T.GetColor() & 0x00FFFFFFu ? T.GetColor() : 0xFF000000u, true) + "\"/>";
    const int64_t half = std::lround(std::clamp(T.GetSize(), 0.5, 1638.0) * 2);
    x += "<w:sz w:val=\"" + Num(half) + "\"/><w:szCs w:val=\"" + Num(half) + "\"/>";
    x += T.IsUnderline() ? "<w:u w:val=\"single\"/>" : "<w:u w:val=\"none\"/>";
    if (T.GetBackColor() != 0)
      x += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ZK_GetColorHex(T.GetBackColor(), true) + "\"/>";
    if (T.GetVShift() > 0) x += "<w:vertAlign w:val=\"superscript\"/>";
    else if (T.GetVShift() < 0) x += "<w:vertAlign w:val=\"subscript\"/>";
    return x;
  }

  std::string ParaProps(const TZKParaStyle& P) {
    std::string x;
    if (P.GetBackgroundColor() != 0)
      x += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ZK_GetColorHex(P.GetBackgroundColor(), true) + "\"/>";
    x += "<w:spacing w:before=\"" + Num(std::max<int64_t>(0, Twips(P.GetSpaceBefore()))) + "\" w:after=\"" +
         Num(std::max<int64_t>(0, Twips(P.GetSpaceAfter()))) + "\" w:line=\"" +
         Num(std::clamp<int64_t>(int64_t(P.GetLineSpacing()) * 240 / 100, 1, 31680)) + "\" w:lineRule=\"auto\"/>";
    x += "<w:ind w:left=\"" + Num(Twips(P.GetLeftIndent())) + "\" w:right=\"" + Num(Twips(P.GetRightIndent())) + "\"";
    const int64_t first = Twips(P.GetFirstIndent());
    x += first < 0 ? " w:hanging=\"" + Num(-first) + "\"" : " w:firstLine=\"" + Num(first) + "\"";
    x += "/>";
    static const char* kJc[] = {"left", "right", "center", "both"};
    x += "<w:jc w:val=\"" + std::string(kJc[P.GetAlignment() & 3]) + "\"/>";
    if (P.GetOptions().Contains(zkpoHeading)) x += "<w:outlineLvl w:val=\"0\"/>";
    return x;
  }

  // Style names are unique in a package.
  std::string UniqueName(UnicodeString Name, const UnicodeString& Fallback) {
    if (Name.empty()) Name = Fallback;
    UnicodeString n = Name;
    for (int k = 2; !FNames.insert(LowerCase(n)).second; ++k) n = Name + u" (" + IntToStr(k) + u")";
    return ZK_MakeOOXMLStrW(n);
  }

  std::string Styles() {
    std::string x = std::string(kXmlHead) + "<w:styles" + Attr("xmlns:w", kNsW) + ">";
    x += "<w:docDefaults><w:rPrDefault><w:rPr>";
    if (FStyle && FStyle->GetTextStyles().GetCount() > 0) x += RunProps(*FStyle->GetTextStyles().GetItem(0));
    x += "</w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
         "</w:pPr></w:pPrDefault></w:docDefaults>";
    FNames.clear();
    if (FStyle) {
      const TZKParaStyles& ps = FStyle->GetParaStyles();
      for (int i = 0; i < ps.GetCount(); ++i) {
        const TZKParaStyle* p = ps.GetItem(i);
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
             UniqueName(t->GetStyleName(), u"Text " + IntToStr(i)) + "\"/><w:rPr>" + RunProps(*t) + "</w:rPr></w:style>";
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
    return x + "</Types>";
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
    for (size_t k = 0; k < images.size(); ++k)
      x += "<Relationship Id=\"" + TZKDocXRelationCatalog::ImageRelId(k + 1) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/" +
           ZK_MakeOOXMLStrW(UTF8ToString(images[k])) + "\"/>";
    for (size_t k = 0; k < FLinkOrder.size(); ++k)
      x += "<Relationship Id=\"lrId" + Num(static_cast<int64_t>(k + 1)) +
           "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" Target=\"" +
           ZK_MakeOOXMLStrW(UTF8ToString(*FLinkOrder[k])) + "\" TargetMode=\"External\"/>";
    return x + "</Relationships>";
  }

  std::string SectionProperties() {
    TZKPageLayout layout;
    if (FData.GetRootData() == &FData) layout = FData.GetRootProperties()->GetLayout();
    return "<w:sectPr><w:pgSz w:w=\"" + Num(std::max(1, layout.PageWidth)) + "\" w:h=\"" +
           Num(std::max(1, layout.PageHeight)) + "\"" +
           (layout.Orientation == zkpoLandscape ? " w:orient=\"landscape\"" : "") + "/><w:pgMar w:top=\"" +
           Num(layout.TopMargin) + "\" w:right=\"" + Num(layout.RightMargin) + "\" w:bottom=\"" +
           Num(layout.BottomMargin) + "\" w:left=\"" + Num(layout.LeftMargin) +
           "\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/></w:sectPr>";
  }

  // ---- body ------------------------------------------------------------------------------------
  void WriteData(TStream& S, TCustomZKData& D, bool HiddenParent) {
    const int n = D.GetItemCount();
    bool lastWasTable = false;
    for (int i = 0; i < n;) {
      const int last = D.GetLastParaItem(i);
      TCustomZKItemInfo* first = D.GetItem(i);
      if (auto* table = ObjectAs<TZKTableItemInfo>(first); table && last == i) {
        // Word joins tables that touch: an empty paragraph keeps them apart.
        if (lastWasTable) Put(S, "<w:p/>");
        WriteTable(S, *table, HiddenParent || table->GetHidden());
        lastWasTable = true;
      } else if (auto* br = ObjectAs<TZKBreakItemInfo>(first); br && last == i) {
        WriteBreakParagraph(S, *br);
        lastWasTable = false;
      } else {
        WriteParagraph(S, D, i, last, HiddenParent);
        lastWasTable = false;
      }
      i = last + 1;
    }
  }

  void WriteBreakParagraph(TStream& S, const TZKBreakItemInfo& Br) {
    const int64_t eighths = std::clamp<int64_t>(std::lround(Twips(Br.GetLineWidth()) * 8.0 / 20.0), 2, 96);
    Put(S, "<w:p><w:pPr>" + std::string(Br.GetPageBreakBefore() ? "<w:pageBreakBefore/>" : "") +
               "<w:pBdr><w:bottom w:val=\"single\" w:sz=\"" + Num(eighths) + "\" w:space=\"1\" w:color=\"" +
               ZK_GetColorHex(Br.GetColor(), true) + "\"/></w:pBdr></w:pPr></w:p>");
  }

  void WriteParagraph(TStream& S, TCustomZKData& D, int First, int Last, bool HiddenParent) {
    TCustomZKItemInfo* first = D.GetItem(First);
    std::string p = "<w:p><w:pPr>";
    if (FStyle && FStyle->GetParaStyles().IsValidIndex(first->GetParaNo()))
      p += "<w:pStyle w:val=\"" + ParaStyleId(first->GetParaNo()) + "\"/>";
    const TZKItemOptions o = first->GetItemOptions();
    if (o.Contains(zkioKeepWithNext)) p += "<w:keepNext/>";
    if (o.Contains(zkioKeepLinesTogether)) p += "<w:keepLines/>";
    if (first->GetPageBreakBefore()) p += "<w:pageBreakBefore/>";
    if (auto* m = ObjectAs<TZKListMarkerItemInfo>(first); m && HasLists() && FStyle->GetListStyles().IsValidIndex(m->GetListNo())) {
      auto restart = FRestartNum.find(m);
      const int numId = restart != FRestartNum.end() ? restart->second : m->GetListNo() + 1;
      p += "<w:numPr><w:ilvl w:val=\"" + Num(std::min(m->GetLevel(), 8)) + "\"/><w:numId w:val=\"" + Num(numId) +
           "\"/></w:numPr>";
    }
    p += "</w:pPr>";
    Put(S, p);
    for (int i = First; i <= Last; ++i) WriteItem(S, D, i, HiddenParent);
    Put(S, "</w:p>");
  }

  std::string RunStart(int TextStyle, bool Hidden, const std::string& Extra = std::string()) {
    std::string r = "<w:r>";
    std::string props;
    if (FStyle && FStyle->GetTextStyles().IsValidIndex(TextStyle)) props += "<w:rStyle w:val=\"" + TextStyleId(TextStyle) + "\"/>";
    if (Hidden) props += "<w:vanish/>";
    props += Extra;
    if (!props.empty()) r += "<w:rPr>" + props + "</w:rPr>";
    return r;
  }

  static std::string TextRun(const UnicodeString& Text) {
    return "<w:t xml:space=\"preserve\">" + ZK_MakeOOXMLStrW(Text) + "</w:t>";
  }

  void WriteItem(TStream& S, TCustomZKData& D, int ItemNo, bool HiddenParent) {
    TCustomZKItemInfo* item = D.GetItem(ItemNo);
    const bool hidden = item->GetHidden() || HiddenParent;
    if (ItemNo > 0 && item->GetBR()) Put(S, "<w:r><w:br/></w:r>");
    if (auto* hook = dynamic_cast<IZKOOXMLItemExport*>(item)) {
      Put(S, RunStart(-1, hidden, hook->GetAdditionalOOXMLRunProperties(&D, ItemNo, FSaving)));
      hook->SaveOOXML(S, &D, ItemNo, FSaving, HiddenParent);
      Put(S, "</w:r>");
      return;
    }
    if (item->GetStyleNo() >= 0) {
      if (item->GetItemText().empty()) return;
      const TZKTextStyle* ts = FStyle && FStyle->GetTextStyles().IsValidIndex(item->GetStyleNo())
                                   ? FStyle->GetTextStyles().GetItem(item->GetStyleNo())
                                   : nullptr;
      const std::string link = ts && ts->GetJump() ? LinkStart(item->GetTarget()) : std::string();
      Put(S, link + RunStart(item->GetStyleNo(), hidden) + TextRun(item->GetItemText()) + "</w:r>" +
                 (link.empty() ? "" : "</w:hyperlink>"));
    } else if (auto* tab = ObjectAs<TZKTabItemInfo>(item)) {
      Put(S, RunStart(tab->GetTextStyleNo(), hidden) + "<w:tab/></w:r>");
    } else if (auto* pic = ObjectAs<TZKGraphicItemInfo>(item)) {
      const std::string link = LinkStart(pic->GetTarget());
      if (!link.empty()) Put(S, link);
      WritePicture(S, D, ItemNo, *pic, hidden);
      if (!link.empty()) Put(S, "</w:hyperlink>");
    }
  }

  // The start of a hyperlink around runs: a target as an external
  // relationship (one per distinct target), a fragment as an anchor; empty
  // when there is no target or it is not one to link to (the runs are then
  // written without the link).
  std::string LinkStart(const UnicodeString& Target) {
    if (Target.empty() || !ZKIsSafeLinkTarget(Target)) return std::string();
    const UnicodeString t = Trim(Target);
    if (t[0] == u'#') return "<w:hyperlink w:anchor=\"" + ZK_MakeOOXMLStrW(t.substr(1)) + "\">";
    std::string url;
    for (unsigned char c : UTF8Encode(t)) {
      if (c <= 0x20 || c >= 0x7F) {
        url += '%';
        url += "0123456789ABCDEF"[c >> 4];
        url += "0123456789ABCDEF"[c & 15];
      } else {
        url += static_cast<char>(c);
      }
    }
    auto [at, added] = FLinkIds.emplace(url, FLinkIds.size() + 1);
    if (added) FLinkOrder.push_back(&at->first);
    return "<w:hyperlink r:id=\"lrId" + Num(static_cast<int64_t>(at->second)) + "\">";
  }

  void WritePicture(TStream& S, TCustomZKData& D, int ItemNo, TZKGraphicItemInfo& Pic, bool Hidden) {
    const TZKGraphicFM* g = Pic.GetGraphic();
    if (!g || g->IsEmpty()) return;
    const int64_t w = Pic.GetImageWidth() > 0 ? Emu(Pic.GetImageWidth()) : TZKStyle::StandardPixelsToEMU(g->GetWidth());
    const int64_t h = Pic.GetImageHeight() > 0 ? Emu(Pic.GetImageHeight()) : TZKStyle::StandardPixelsToEMU(g->GetHeight());
    FSaving.SetPictureCounter(FSaving.GetPictureCounter() + 1);
    FSaving.SetObjectCounter(FSaving.GetObjectCounter() + 1);
    const std::string name =
        "img" + Num(FSaving.GetPictureCounter()) + "." + UTF8Encode(TZKGraphicHandler::GetGraphicExt(*g));
    FSaving.GetCurCatalog()->GetImages().push_back(name);
    FSaving.AddGraphic(name, *g);
    TZKObjectExportProperties props;
    props.Description = Pic.GetAlt();
    ZKGetObjectPropertiesForSaving(D, ItemNo, zksfDocX, props);
    int32_t id = 0;
    if (TryStrToInt(Trim(props.Identifier), id) && id > 0) FSaving.SetObjectCounter(id);
    const std::string rel = TZKDocXRelationCatalog::ImageRelId(FSaving.GetCurCatalog()->GetImages().size());
    const bool border = Pic.GetBorderWidthValue() > 0 && Pic.GetBorderColor() != 0;
    Put(S, RunStart(-1, Hidden));
    ZK_SaveDocXImage(S, ZK_MakeOOXMLStrW(UTF8ToString(name)), rel, u"", props.Description, w, h, Pic.GetVAlign(),
                     Emu(Pic.GetVSpacing()), Emu(Pic.GetHSpacing()), FSaving.GetObjectCounter(),
                     border ? Emu(Pic.GetBorderWidthValue()) : 0, border ? Pic.GetBorderColor() : 0,
                     Emu(Pic.GetVShift()), Emu(Pic.GetPadding()));
    Put(S, "</w:r>");
  }

  // ---- tables ----------------------------------------------------------------------------------
  std::string Border(const char* Side, int64_t WidthTwips, TAlphaColor Color) {
    if (WidthTwips <= 0) return std::string("<w:") + Side + " w:val=\"nil\"/>";
    const int64_t eighths = std::clamp<int64_t>(std::lround(WidthTwips * 8.0 / 20.0), 2, 96);
    return std::string("<w:") + Side + " w:val=\"single\" w:sz=\"" + Num(eighths) + "\" w:space=\"0\" w:color=\"" +
           ZK_GetColorHex(Color ? Color : 0xFF000000u, true) + "\"/>";
  }

  void WriteTable(TStream& S, TZKTableItemInfo& T, bool Hidden) {
    if (T.GetRowCount() == 0 || T.GetColCount() == 0) return;
    if (T.GetPageBreakBefore()) Put(S, "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    std::vector<int64_t> widths;
    for (int c = 0; c < T.GetColCount(); ++c) widths.push_back(std::max<int64_t>(1, Twips(T.GetActualColWidth(c))));
    const int64_t cellBorder = Twips(T.GetCellBorderWidth());
    const int64_t outerBorder = Twips(T.GetBorderWidth());
    std::string x = "<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/>";
    if (T.GetHAlign() == zkthaCenter) x += "<w:jc w:val=\"center\"/>";
    else if (T.GetHAlign() == zkthaRight) x += "<w:jc w:val=\"right\"/>";
    // The borders are stated once for the table: its own border outside (or,
    // where it has none, the cells' border, which the cells draw on every side)
    // and the cells' border between them. Only a cell that differs (a hidden
    // side, a colour of its own) says its borders itself; repeating them in
    // every cell would more than double the size of a long table.
    const TAlphaColor cellColor = T.GetCellBorderColor();
    const int64_t edge = outerBorder > 0 ? outerBorder : cellBorder;
    const TAlphaColor edgeColor = outerBorder > 0 ? T.GetBorderColor() : cellColor;
    x += "<w:tblBorders>" + Border("top", edge, edgeColor) + Border("left", edge, edgeColor) +
         Border("bottom", edge, edgeColor) + Border("right", edge, edgeColor) +
         Border("insideH", cellBorder, cellColor) + Border("insideV", cellBorder, cellColor) + "</w:tblBorders>";
    if (T.GetColor() != 0)
      x += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ZK_GetColorHex(T.GetColor(), true) + "\"/>";
    x += "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:top w:w=\"" + Num(Twips(T.GetCellVPadding())) +
         "\" w:type=\"dxa\"/><w:left w:w=\"" + Num(Twips(T.GetCellHPadding())) + "\" w:type=\"dxa\"/><w:bottom w:w=\"" +
         Num(Twips(T.GetCellVPadding())) + "\" w:type=\"dxa\"/><w:right w:w=\"" + Num(Twips(T.GetCellHPadding())) +
         "\" w:type=\"dxa\"/></w:tblCellMar><w:tblLook w:val=\"0000\"/></w:tblPr><w:tblGrid>";
    for (int64_t w : widths) x += "<w:gridCol w:w=\"" + Num(w) + "\"/>";
    x += "</w:tblGrid>";
    Put(S, x);
    for (int r = 0; r < T.GetRowCount(); ++r) {
      std::string row = "<w:tr>";
      if (r < T.GetHeadingRowCount()) row += "<w:trPr><w:tblHeader/></w:trPr>";
      Put(S, row);
      for (int c = 0; c < T.GetColCount();) {
        int mr = r, mc = c;
        TZKTableCellData* cell = T.GetMainCell(r, c, mr, mc);
        if (!cell) {
          ++c;
          continue;
        }
        const int span = std::max(1, std::min(cell->GetColSpan(), T.GetColCount() - mc));
        int64_t width = 0;
        for (int k = mc; k < mc + span; ++k) width += widths[static_cast<size_t>(k)];
        std::string pr = "<w:tc><w:tcPr><w:tcW w:w=\"" + Num(width) + "\" w:type=\"dxa\"/>";
        if (span > 1) pr += "<w:gridSpan w:val=\"" + Num(span) + "\"/>";
        if (cell->GetRowSpan() > 1) pr += mr == r ? "<w:vMerge w:val=\"restart\"/>" : "<w:vMerge/>";
        const bool ownBorders =
            cellBorder > 0 && ((cell->GetBorderColor() != 0 && cell->GetBorderColor() != cellColor) ||
                               !cell->GetVisibleBorder(zkbsdTop) || !cell->GetVisibleBorder(zkbsdLeft) ||
                               !cell->GetVisibleBorder(zkbsdBottom) || !cell->GetVisibleBorder(zkbsdRight));
        if (ownBorders) {
          const TAlphaColor bc = cell->GetBorderColor() ? cell->GetBorderColor() : cellColor;
          pr += "<w:tcBorders>" + Border("top", cell->GetVisibleBorder(zkbsdTop) ? cellBorder : 0, bc) +
                Border("left", cell->GetVisibleBorder(zkbsdLeft) ? cellBorder : 0, bc) +
                Border("bottom", cell->GetVisibleBorder(zkbsdBottom) ? cellBorder : 0, bc) +
                Border("right", cell->GetVisibleBorder(zkbsdRight) ? cellBorder : 0, bc) + "</w:tcBorders>";
        }
        if (cell->GetColor() != 0)
          pr += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + ZK_GetColorHex(cell->GetColor(), true) + "\"/>";
        switch (cell->GetVAlign()) {
          case zkcvaTop: pr += "<w:vAlign w:val=\"top\"/>"; break;
          case zkcvaMiddle: pr += "<w:vAlign w:val=\"center\"/>"; break;
          case zkcvaBottom: pr += "<w:vAlign w:val=\"bottom\"/>"; break;
          default: break;
        }
        pr += "</w:tcPr>";
        Put(S, pr);
        if (mr == r) {
          WriteData(S, *cell, Hidden);
          // A cell ends with a paragraph.
          const int n = cell->GetItemCount();
          if (n == 0 || ObjectAs<TZKTableItemInfo>(cell->GetItem(n - 1))) Put(S, "<w:p/>");
        } else {
          Put(S, "<w:p/>");
        }
        Put(S, "</w:tc>");
        c = mc + span;
      }
      Put(S, "</w:tr>");
    }
    Put(S, "</w:tbl>");
  }

  TCustomZKData& FData;
  TZKStyle* FStyle;
  TZKDocXSavingData FSaving;
  std::map<const TZKListMarkerItemInfo*, int> FRestartNum;
  int FNextNum = 0;
  std::set<UnicodeString> FNames;
  // Hyperlink targets (as written) and their relationship numbers, in order of first use.
  std::map<std::string, size_t> FLinkIds;
  std::vector<const std::string*> FLinkOrder;
};

}  // namespace

void SaveDocX(TCustomZKData& Data, TStream& Stream) {
  TDocxWriter writer(Data);
  writer.Run(Stream);
}

}  // namespace zk
