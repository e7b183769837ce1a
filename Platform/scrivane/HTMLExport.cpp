#include "scrivane/HTMLExport.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <vector>

#include "rtl/SysUtils.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/Scrivane.h"
#include "scrivane/TableItem.h"
#include "scrivane/TextItem.h"

namespace zk {

// ---- escaping ---------------------------------------------------------------------------------

std::string ZKHTMLEscape(const UnicodeString& S) {
  std::string out;
  out.reserve(S.size());
  size_t run = 0;
  auto flush = [&](size_t End) {
    if (End > run) out += UTF8Encode(UnicodeStringView(S).substr(run, End - run));
    run = End + 1;
  };
  for (size_t i = 0; i < S.size(); ++i) {
    const Char c = S[i];
    const char* rep = nullptr;
    switch (c) {
      case u'&': rep = "&amp;"; break;
      case u'<': rep = "&lt;"; break;
      case u'>': rep = "&gt;"; break;
      case u'"': rep = "&quot;"; break;
      case u'\'': rep = "&#39;"; break;
      default:
        // Control characters other than tab have no place in HTML text.
        if ((c < 0x20 && c != u'\t') || c == 0x7F) rep = "&#xFFFD;";
        break;
    }
    if (!rep) continue;
    flush(i);
    out += rep;
  }
  flush(S.size());
  return out;
}

void ZKWrite(TStream& Stream, const std::string& S) { Stream.WriteBuffer(S.data(), static_cast<int64_t>(S.size())); }

std::string ZKColorToCSS(TAlphaColor Color) {
  if (Color == 0) return "transparent";
  char buf[48];
  const unsigned r = TAlphaColorRec::R(Color), g = TAlphaColorRec::G(Color), b = TAlphaColorRec::B(Color),
                 a = TAlphaColorRec::A(Color);
  if (a == 255) std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r, g, b);
  else std::snprintf(buf, sizeof buf, "rgba(%u,%u,%u,%.3f)", r, g, b, a / 255.0);
  return buf;
}

namespace {

std::string Num(int64_t V) { return std::to_string(V); }

// A CSS string literal: everything but plain letters, digits and a few
// harmless characters is written as a CSS escape, so that no text can end
// the string, the declaration or the style element.
std::string CSSString(const UnicodeString& S) {
  std::string out = "'";
  for (size_t i = 0; i < S.size(); ++i) {
    uint32_t c = S[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < S.size() && S[i + 1] >= 0xDC00 && S[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (uint32_t(S[i + 1]) - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                       c == '-' || c == '_' || c == '.' || c == ',';
    if (plain) {
      out.push_back(static_cast<char>(c));
    } else {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\%X ", c == 0 ? 0xFFFD : c);
      out += buf;
    }
  }
  return out + "'";
}

// A font family for CSS: the generic families (serif, sans-serif, ...) are
// keywords and must stay unquoted, any other name is a quoted string.
std::string CSSFontFamily(const UnicodeString& Name) {
  static const char16_t* const Generic[] = {u"serif", u"sans-serif", u"monospace", u"cursive",
                                            u"fantasy", u"system-ui"};
  for (const char16_t* g : Generic)
    if (SameText(Name, g)) return UTF8Encode(LowerCase(Name));
  return CSSString(Name);
}

// A URL for src and href attributes: spaces and characters outside ASCII
// percent-encoded, then escaped for the attribute.
std::string URLAttr(const std::string& Url) {
  std::string out;
  for (unsigned char c : Url) {
    if (c <= 0x20 || c >= 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  return ZKHTMLEscape(UTF8ToString(out));
}

std::string Base64(const std::vector<uint8_t>& B) {
  static const char t[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((B.size() + 2) / 3 * 4);
  for (size_t i = 0; i < B.size(); i += 3) {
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
    if (BoxItem->GetHSpacing() > 0 || BoxItem->GetVSpacing() > 0)
      css += "margin:" + Px(BoxItem->GetVSpacing(), u) + " " + Px(BoxItem->GetHSpacing(), u) + ";";
    if (BoxItem->GetBackgroundColor() != 0) css += "background-color:" + ZKColorToCSS(BoxItem->GetBackgroundColor()) + ";";
    if (BoxItem->GetVShift() != 0)
      css += "position:relative;top:" + Num(-TZKStyle::GetAsPixelsEx(BoxItem->GetVShift(), u)) + "px;";
    s += " style=\"" + css + "\"";
  }
  return s + ">";
}

// ---- the page ---------------------------------------------------------------------------------

namespace {

class THTMLWriter {
 public:
  THTMLWriter(TCustomZKData& Root, TZKHTMLSavingData& SavingData) : FRoot(Root), FSave(SavingData) {
    FStyle = Root.GetZKStyle();
    FUnits = FStyle ? FStyle->GetUnits() : zkstuPixels;
  }
  // Writes the document's body, then WritePage writes the page around it.
  void Build();
  void WritePage(TStream& Stream) const;

 private:
  std::string CellClassRules() const;
  struct TOpenList {
    int ListNo, Level;
    bool Ordered;
  };
  std::string StyleSheet() const;
  void Document(TCustomZKData& Data);
  void Paragraph(TCustomZKData& Data, int First, int Last, std::vector<TOpenList>& Lists);
  void CloseLists(std::vector<TOpenList>& Lists, size_t Keep);
  void Item(TCustomZKData& Data, int ItemNo);
  void Table(TZKTableItemInfo& T, const std::string& ExtraCSS);
  std::string Px(TZKStyleLength V) const { return zk::Px(V, FUnits); }

  TCustomZKData& FRoot;
  TZKHTMLSavingData& FSave;
  TZKStyle* FStyle = nullptr;
  TZKStyleUnits FUnits = zkstuPixels;
  // The class of a cell style: cells share the classes of their styles, so a
  // long table does not repeat the same style attribute in every cell.
  std::string CellClass(const std::string& CSS);

  std::string FOut;
  std::map<std::string, int> FCellClasses;
  std::vector<const std::string*> FCellClassOrder;
};

std::string THTMLWriter::CellClassRules() const {
  std::string css;
  for (size_t k = 0; k < FCellClassOrder.size(); ++k) css += "td.cs" + Num(static_cast<int64_t>(k)) + "{" + *FCellClassOrder[k] + "}\n";
  return css;
}

std::string THTMLWriter::CellClass(const std::string& CSS) {
  auto [at, added] = FCellClasses.emplace(CSS, static_cast<int>(FCellClasses.size()));
  if (added) FCellClassOrder.push_back(&at->first);
  return "cs" + Num(at->second);
}

std::string THTMLWriter::StyleSheet() const {
  std::string css;
  TAlphaColor bg = FSave.BackgroundColor;
  if (bg == 0) bg = FRoot.GetRootProperties()->GetBackgroundColor();
  if (bg == 0 && FStyle) bg = FStyle->GetColor();
  css += "body{margin:8px;background-color:" + ZKColorToCSS(bg) + ";}\n";
  css += "p,li{margin:0;}\n";
  // Spaces and tabs of the text count; the markup's own line breaks do not.
  css += "span,a{white-space:pre-wrap;}\n";
  css += "ul,ol{margin:0;}\n";
  css += "table{border-collapse:separate;}\n";
  if (FStyle) css += "p,li,td{tab-size:" + Px(FStyle->GetDefaultTabWidth()) + ";}\n";
  if (!FStyle) return css + CellClassRules();
  const TZKTextStyles& ts = FStyle->GetTextStyles();
  for (int i = 0; i < ts.Count(); ++i) {
    const TZKTextStyle& t = *ts[i];
    std::string c = ".ts" + Num(i) + "{font-family:" + CSSFontFamily(t.GetFontName()) + ";";
    char size[32];
    std::snprintf(size, sizeof size, "%.6g", t.GetSize());
    c += std::string("font-size:") + size + "pt;";
    if (t.IsBold()) c += "font-weight:bold;";
    if (t.IsItalic()) c += "font-style:italic;";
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
    std::string c = ".ps" + Num(i) + "{text-align:" + align[p.GetAlignment() & 3] + ";";
    c += "margin:" + Px(p.GetSpaceBefore()) + " " + Px(p.GetRightIndent()) + " " + Px(p.GetSpaceAfter()) + " " +
         Px(p.GetLeftIndent()) + ";";
    if (p.GetFirstIndent() != 0) c += "text-indent:" + Px(p.GetFirstIndent()) + ";";
    if (p.GetLineSpacing() != 100) {
      char lh[32];
      std::snprintf(lh, sizeof lh, "%.3g", 1.15 * p.GetLineSpacing() / 100.0);
      c += std::string("line-height:") + lh + ";";
    }
    const TZKBorder& b = p.GetBorder();
    if (b.IsVisible()) {
      const std::string side = Px(b.Width) + " " + BorderStyleCSS(b.Style) + " " + ZKColorToCSS(b.Color);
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

void THTMLWriter::CloseLists(std::vector<TOpenList>& Lists, size_t Keep) {
  while (Lists.size() > Keep) {
    FOut += Lists.back().Ordered ? "</li></ol>\n" : "</li></ul>\n";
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
  CloseLists(lists, 0);
}

void THTMLWriter::Paragraph(TCustomZKData& Data, int First, int Last, std::vector<TOpenList>& Lists) {
  // Hidden items are not shown; a paragraph of hidden items is left out.
  bool visible = false;
  for (int i = First; i <= Last; ++i) visible = visible || !Data.GetItem(i)->GetHidden();
  if (!visible) return;

  const std::string cls = " class=\"ps" + Num(Data.GetItemPara(First)) + "\"";
  const std::string pageBreak =
      Data.GetItem(First)->GetPageBreakBefore() ? "break-before:page;page-break-before:always;" : "";
  auto* marker = ObjectAs<TZKListMarkerItemInfo>(Data.GetItem(First));
  std::string reopen, closeTag;
  if (marker && !marker->GetHidden()) {
    const int list = marker->GetListNo(), level = marker->GetLevel();
    while (!Lists.empty() && Lists.back().Level > level) CloseLists(Lists, Lists.size() - 1);
    if (!Lists.empty() && Lists.back().Level == level && Lists.back().ListNo != list) CloseLists(Lists, Lists.size() - 1);
    const TZKListLevel* info = marker->GetLevelInfo(FStyle);
    if (!Lists.empty() && Lists.back().Level == level) {
      FOut += "</li>\n";
    } else {
      const bool ordered = info && info->HasNumbering();
      FOut += ordered ? "<ol>\n" : "<ul>\n";
      Lists.push_back({list, level, ordered});
    }
    // The document's own marker text, whatever its numbering format; the
    // list item stays open for deeper lists and is closed by what follows.
    const UnicodeString text = Data.GetMarkerText(First);
    std::string font;  // the marker's font, which the item's text spans do not inherit
    if (info && info->UsesFont()) {
      char size[32];
      std::snprintf(size, sizeof size, "%.6g", info->GetFont().GetSize());
      font = "font-family:" + CSSFontFamily(info->GetFont().GetName()) + ";font-size:" + size + "pt;color:" +
             ZKColorToCSS(info->GetFont().GetColor()) + ";";
    }
    FOut += "<li" + cls + " style=\"" +
            ZKHTMLEscape(UTF8ToString("list-style-type:" + CSSString(text + u" ") + ";" + font)) + pageBreak + "\">";
  } else {
    CloseLists(Lists, 0);
    reopen = "<p" + cls + ">";
    closeTag = "</p>\n";
  }
  // A <p> is opened before the first item that is not a table: tables stand
  // on their own, so the paragraph is closed before one and opened again after.
  bool open = !closeTag.empty() ? false : true, empty = true, any = false;
  std::string first = closeTag.empty() ? "" : "<p" + cls + (pageBreak.empty() ? "" : " style=\"" + pageBreak + "\"") + ">";
  for (int i = First; i <= Last; ++i) {
    TCustomZKItemInfo* it = Data.GetItem(i);
    if (it->GetHidden() || ObjectAs<TZKListMarkerItemInfo>(it)) continue;
    if (auto* t = ObjectAs<TZKTableItemInfo>(it)) {
      if (open && !closeTag.empty()) {
        FOut += (empty ? "<br>" : "") + closeTag;
        open = false;
      }
      Table(*t, any || closeTag.empty() ? std::string() : pageBreak);
      any = true;
      empty = true;
      continue;
    }
    if (!open) {
      FOut += any ? reopen : first;
      open = true;
      empty = true;
    } else if (i > First && it->GetBR()) {
      FOut += "<br>";
    }
    any = true;
    if (it->GetStyleNo() < 0 || !it->GetItemText().empty()) empty = false;
    Item(Data, i);
  }
  if (!open && !any) {
    FOut += first;
    open = true;
  }
  if (open) {
    if (empty) FOut += "<br>";
    FOut += closeTag;
  }
}

void THTMLWriter::Item(TCustomZKData& Data, int ItemNo) {
  TCustomZKItemInfo* it = Data.GetItem(ItemNo);
  // Items that export themselves (shapes and other kinds of other modules)
  // write their own markup through their SaveToHTML.
  auto ownMarkup = [&] {
    TMemoryStream s;
    it->SaveToHTML(s, Data, ItemNo, it->GetItemText(), FSave);
    if (const auto* p = static_cast<const char*>(s.GetMemory()))
      FOut.append(p, static_cast<size_t>(s.GetSize()));
  };
  if (it->GetBoolValue(zkbqOwnExports)) {
    ownMarkup();
    return;
  }
  const int styleNo = it->GetStyleNo();
  if (styleNo >= 0) {
    const TZKTextStyle* ts = FStyle && FStyle->GetTextStyles().IsValidIndex(styleNo) ? FStyle->GetTextStyles()[styleNo] : nullptr;
    std::string title = it->GetHint().empty() ? "" : " title=\"" + ZKHTMLEscape(it->GetHint()) + "\"";
    if (ts && ts->GetJump() && !it->GetTarget().empty()) {
      FOut += "<a class=\"ts" + Num(styleNo) + "\" href=\"" + URLAttr(UTF8Encode(it->GetTarget())) + "\"" + title + ">" +
              ZKHTMLEscape(it->GetItemText()) + "</a>";
    } else {
      FOut += "<span class=\"ts" + Num(styleNo) + "\"" + title + ">" + ZKHTMLEscape(it->GetItemText()) + "</span>";
    }
    return;
  }
  if (auto* tab = ObjectAs<TZKTabItemInfo>(it)) {
    FOut += "<span class=\"ts" + Num(tab->GetTextStyleNo()) + "\">\t</span>";
    return;
  }
  if (auto* br = ObjectAs<TZKBreakItemInfo>(it)) {
    static const char* styles[] = {"solid", "dotted", "dashed", "double"};
    TAlphaColor c = br->GetColor();
    if (c == 0 && FStyle && FStyle->GetTextStyles().Count() > 0) c = FStyle->GetTextStyles()[0]->GetColor();
    FOut += "<hr style=\"border:none;border-top:" + Px(std::max(br->GetLineWidth(), 1)) + " " +
            styles[br->GetBreakStyle() & 3] + " " + ZKColorToCSS(c) + ";\">";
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
    if (!pic->GetTarget().empty()) img = "<a href=\"" + URLAttr(UTF8Encode(pic->GetTarget())) + "\">" + img + "</a>";
    FOut += img;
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
  FOut += "<table style=\"" + css + "\">\n<colgroup>";
  for (int c = 0; c < T.GetColCount(); ++c) {
    const TZKStyleLength w = T.GetColWidth(c);
    FOut += w > 0 ? "<col style=\"width:" + Px(w) + "\">" : "<col>";
  }
  FOut += "</colgroup>\n";
  for (int r = 0; r < T.GetRowCount(); ++r) {
    const TZKStyleLength h = T.GetRowHeight(r);
    FOut += h > 0 ? "<tr style=\"height:" + Px(h) + "\">" : "<tr>";
    for (int c = 0; c < T.GetColCount(); ++c) {
      TZKTableCellData* cell = T.GetCells(r, c);
      if (!cell) continue;  // covered by a merged cell
      std::string td = "<td";
      if (cell->GetColSpan() > 1) td += " colspan=\"" + Num(cell->GetColSpan()) + "\"";
      if (cell->GetRowSpan() > 1) td += " rowspan=\"" + Num(cell->GetRowSpan()) + "\"";
      std::string s = "padding:" + Px(T.GetCellVPadding()) + " " + Px(T.GetCellHPadding()) + ";";
      if (cell->GetColor() != 0) {
        const TAlphaColor col = cell->GetColor();
        const auto a = static_cast<uint8_t>(std::lround(TAlphaColorRec::A(col) * (cell->GetOpacity() / 100000.0)));
        s += "background-color:" + ZKColorToCSS(TAlphaColorRec::WithAlpha(col, a)) + ";";
      }
      const TAlphaColor bc = cell->GetBorderColor() != 0 ? cell->GetBorderColor() : T.GetCellBorderColor();
      if (T.GetCellBorderWidth() > 0 && bc != 0) {
        static const char* names[] = {"left", "top", "right", "bottom"};
        for (int k = 0; k < 4; ++k)
          s += std::string("border-") + names[k] + ":" +
               (cell->GetVisibleBorder(static_cast<TZKBorderSide>(k))
                    ? Px(T.GetCellBorderWidth()) + " solid " + ZKColorToCSS(bc)
                    : std::string("none")) +
               ";";
      }
      static const char* valign[] = {"top", "middle", "bottom", ""};
      if (cell->GetVAlign() != zkcvaDefault) s += std::string("vertical-align:") + valign[cell->GetVAlign() & 3] + ";";
      if (cell->GetBestWidth() > 0) s += "width:" + Px(cell->GetBestWidth()) + ";";
      td += " class=\"" + CellClass(s) + "\"";
      // A background picture belongs to its one cell.
      std::string location, position;
      T.GetSecondCellBackgroundImage(r, c, &FSave, location, position);
      if (!location.empty()) {
        std::string own = "background-image:url('" + URLAttr(location) + "');background-repeat:no-repeat;";
        if (!position.empty()) own += "background-position:" + ZKHTMLEscape(UTF8ToString(position)) + ";";
        td += " style=\"" + own + "\"";
      }
      if (!cell->GetHint().empty()) td += " title=\"" + ZKHTMLEscape(cell->GetHint()) + "\"";
      FOut += td + ">";
      Document(*cell);
      FOut += "</td>";
    }
    FOut += "</tr>\n";
  }
  FOut += "</table>\n";
}

void THTMLWriter::Build() {
  FOut.clear();
  FCellClasses.clear();
  FCellClassOrder.clear();
  Document(FRoot);
}

void THTMLWriter::WritePage(TStream& Stream) const {
  // The head is made after the body, which decides the cell classes; the body
  // is written as it stands rather than copied into one page.
  ZKWrite(Stream, "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + ZKHTMLEscape(FSave.Title) +
                      "</title>\n<style>\n" + StyleSheet() + "</style>\n</head>\n<body>\n");
  ZKWrite(Stream, FOut);
  ZKWrite(Stream, "</body>\n</html>\n");
}

}  // namespace

void SaveHTML(TCustomZKData& Data, TStream& Stream, TZKHTMLSavingData& SavingData) {
  THTMLWriter w(Data, SavingData);
  w.Build();
  w.WritePage(Stream);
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
  // The page is built first, so that pictures are written before the page.
  THTMLWriter w(*Control.GetZKData(), sd);
  w.Build();
  SaveToFileAtomically(FileName, [&](TStream& File) { w.WritePage(File); });
}

}  // namespace zk
