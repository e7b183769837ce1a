/*
 * Turns the bytes of a zip package into a document in the target data, through a builder that is
 * committed last, so an error on the way leaves before the commit. TPackage hands out bounded part
 * bytes; TDocxReader reads relationships first, because they name the style and numbering parts,
 * then styles and numbering, then walks the body. Properties are layered as sparse sets of
 * optionals, from defaults through styles to direct formatting, and become concrete formats when
 * content is written. Text goes to the current flow writer, which is swapped while a table cell is
 * read, and a paragraph is opened lazily by its first content.
 */
#include "scrivane/DocxReader.h"

#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "rtl/SysUtils.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"

namespace zk {

namespace {

// Bounds on what a small file can expand to: 10000 entries, 64 MiB for one XML part and 512 MiB
// for everything read from one package. A package over a bound raises, whereas a style chain
// deeper than 32 is merely cut.
constexpr zip_int64_t kMaxParts = 10000;
constexpr uint64_t kMaxXmlPart = uint64_t(64) << 20;
constexpr uint64_t kMaxTotal = uint64_t(512) << 20;
constexpr int kMaxStyleDepth = 32;

// ---- the package ------------------------------------------------------------------------------

class TPackage {
 public:
  // The zip library reads straight from Data without copying or freeing it, so the buffer must
  // outlive this object.
  TPackage(const uint8_t* Data, size_t Size) {
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(Data, Size, 0, &err);
    if (src) {
      FZip = zip_open_from_source(src, ZIP_RDONLY, &err);
      // On success the archive owns the source and frees it when discarded; after a failed open it
      // still belongs to the caller and must be freed here.
      if (!FZip) zip_source_free(src);
    }
    zip_error_fini(&err);
    if (!FZip) ZKReaderError(u"Not a DocX document");
    const zip_int64_t n = zip_get_num_entries(FZip, 0);
    if (n > kMaxParts) {
      // A constructor that raises gets no destructor call, so the archive has to be discarded by
      // hand before the error.
      zip_discard(FZip);
      FZip = nullptr;
      ZKReaderError(u"DocX package has too many parts");
    }
  }
  ~TPackage() {
    // Discarding closes the archive without writing, which suits one opened read-only.
    if (FZip) zip_discard(FZip);
  }
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;

  // A negative index means there is no entry with that name.
  bool Has(const std::string& Name) const { return zip_name_locate(FZip, Name.c_str(), 0) >= 0; }

  // The bytes of part Name, at most Limit of them; false when there is no such part.
  bool Read(const std::string& Name, uint64_t Limit, std::string& Out) {
    // Out is emptied first, so a missing part gives false with an empty string. A part that exists
    // but cannot be read, or is too large, raises instead.
    Out.clear();
    const zip_int64_t index = zip_name_locate(FZip, Name.c_str(), 0);
    if (index < 0) return false;
    zip_stat_t st;
    zip_stat_init(&st);
    // A declared size over the limit is refused before anything is unpacked. An unknown size
    // passes here and is caught by the loop below.
    if (zip_stat_index(FZip, static_cast<zip_uint64_t>(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) &&
        st.size > Limit)
      ZKReaderError(u"DocX part too large: " + UTF8ToString(Name));
    zip_file_t* f = zip_fopen_index(FZip, static_cast<zip_uint64_t>(index), 0);
    if (!f) ZKReaderError(u"Cannot read the DocX part " + UTF8ToString(Name));
    // The header's size is not trusted: reading stops at the bound.
    char buf[65536];
    zip_int64_t got;
    bool failed = false;
    while ((got = zip_fread(f, buf, sizeof buf)) > 0) {
      // Both bounds are tested before the append, so Out stays within Limit. FTotal runs across
      // calls and counts a part again when it is read again: a 10 MiB picture used five times
      // costs 50 MiB of the total.
      if (Out.size() + static_cast<uint64_t>(got) > Limit || FTotal + static_cast<uint64_t>(got) > kMaxTotal) {
        zip_fclose(f);
        ZKReaderError(u"DocX part too large: " + UTF8ToString(Name));
      }
      Out.append(buf, static_cast<size_t>(got));
      FTotal += static_cast<uint64_t>(got);
    }
    // The loop ends on zero at the end of the data and on a negative count for a read error; only
    // the sign of the last count tells them apart. The entry is closed before the error is raised.
    failed = got < 0;
    zip_fclose(f);
    if (failed) ZKReaderError(u"Cannot read the DocX part " + UTF8ToString(Name));
    return true;
  }

 private:
  zip_t* FZip = nullptr;
  // Unpacked bytes of all Read calls on this package, compared with kMaxTotal.
  uint64_t FTotal = 0;
};

// The local part of an XML name ("w:p" -> "p").
std::string_view Local(const char* Name) {
  // Names are compared without their prefix because a document may bind a namespace to whatever
  // prefix it likes. The view points into the name passed in and is valid as long as that is.
  std::string_view n(Name ? Name : "");
  const size_t colon = n.find(':');
  return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

bool Is(const pugi::xml_node& N, std::string_view L) { return N.type() == pugi::node_element && Local(N.name()) == L; }

// Looks at direct children and returns the first match, or a null node. Null nodes have no
// children and no attributes in pugixml, so calls can be chained without checks: Child(Child(x,
// "a"), "b") is null when either step fails.
pugi::xml_node Child(const pugi::xml_node& N, std::string_view L) {
  for (pugi::xml_node k = N.first_child(); k; k = k.next_sibling())
    if (Is(k, L)) return k;
  return pugi::xml_node();
}

// The attribute whose local name is L; null when there is none.
const char* AttrOf(const pugi::xml_node& N, std::string_view L) {
  for (pugi::xml_attribute a = N.first_attribute(); a; a = a.next_attribute())
    if (Local(a.name()) == L) return a.value();
  return nullptr;
}

// A missing attribute and an empty one look the same here; callers that must tell them apart use
// AttrOf.
std::string AttrS(const pugi::xml_node& N, std::string_view L) {
  const char* v = AttrOf(N, L);
  return v ? std::string(v) : std::string();
}

// V is written only on success, so callers can try several attributes in turn with one variable.
// Parsing stops at the first character that is no number, so "12.7pt" gives 12. The clamp to two
// thousand million either way keeps the result within 32 bits, which lets callers narrow it to int
// or negate it.
bool ToInt(const char* S, int64_t& V) {
  if (!S || !*S) return false;
  char* end = nullptr;
  const double d = std::strtod(S, &end);
  if (end == S || !std::isfinite(d)) return false;
  V = static_cast<int64_t>(std::clamp(d, -2.0e9, 2.0e9));
  return true;
}

int64_t IntAttr(const pugi::xml_node& N, std::string_view L, int64_t Default) {
  int64_t v = 0;
  return ToInt(AttrOf(N, L), v) ? v : Default;
}

// The on/off value of a toggle element (<w:b/>, <w:b w:val="0"/>).
bool OnOff(const pugi::xml_node& N) {
  const char* v = AttrOf(N, "val");
  // The element alone switches the property on. The value "none" counts as off so that underline,
  // whose value is a line kind such as "single", can share this test.
  if (!v) return true;
  const std::string s(v);
  return !(s == "0" || s == "false" || s == "off" || s == "none");
}

bool ParseHexColor(const std::string& S, TAlphaColor& C) {
  // Exactly six hex digits are accepted, made opaque: "1F4E79" gives 0xFF1F4E79. Other values such
  // as "auto" return false and leave C as it was, so a caller may preset it.
  if (S.size() != 6) return false;
  for (char ch : S)
    if (!std::isxdigit(static_cast<unsigned char>(ch))) return false;
  C = 0xFF000000u | static_cast<TAlphaColor>(std::strtoul(S.c_str(), nullptr, 16));
  return true;
}

TAlphaColor HighlightColor(const std::string& V) {
  static const std::map<std::string, TAlphaColor> kColors = {
      {"yellow", 0xFFFFFF00}, {"green", 0xFF00FF00},     {"cyan", 0xFF00FFFF},      {"magenta", 0xFFFF00FF},
      {"blue", 0xFF0000FF},   {"red", 0xFFFF0000},       {"darkBlue", 0xFF000080},  {"darkCyan", 0xFF008080},
      {"darkGreen", 0xFF008000}, {"darkMagenta", 0xFF800080}, {"darkRed", 0xFF800000}, {"darkYellow", 0xFF808000},
      {"darkGray", 0xFF808080}, {"lightGray", 0xFFC0C0C0}, {"black", 0xFF000000},    {"white", 0xFFFFFFFF}};
  auto it = kColors.find(V);
  // Zero, which is no colour in the table since those are opaque, tells the caller that the name
  // is unknown.
  return it == kColors.end() ? 0 : it->second;
}

// A path inside the package: Target relative to the folder Base ("word/").
std::string ResolvePath(const std::string& Base, const std::string& Target) {
  // A leading slash means the package root, otherwise Base goes in front. With Base "word/",
  // "media/a.png" gives "word/media/a.png" and "../x/b.xml" gives "x/b.xml".
  std::string path = !Target.empty() && Target[0] == '/' ? Target.substr(1) : Base + Target;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string seg = path.substr(start, slash - start);
    if (seg == "..") {
      // Going up from the root stays at the root, so the result cannot begin with "..".
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = slash + 1;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

// ---- properties -----------------------------------------------------------------------------------

struct TRunProps {
  // An unset optional means "not stated here, inherit", which differs from a stated false or zero.
  // A style can thus switch bold off again for text whose parent style is bold.
  std::optional<bool> Bold, Italic, Underline, Strike, Hidden;
  std::optional<TAlphaColor> Color, Back;
  std::optional<double> Size;
  std::optional<UnicodeString> Font;
  std::optional<int> VShift;
  // Lays O on top of this set: what O states wins, what it leaves unset stays. Callers therefore
  // apply the most general layer first. A new field must be added here too, or it is lost when
  // layers are combined.
  void Over(const TRunProps& O) {
    if (O.Bold) Bold = O.Bold;
    if (O.Italic) Italic = O.Italic;
    if (O.Underline) Underline = O.Underline;
    if (O.Strike) Strike = O.Strike;
    if (O.Hidden) Hidden = O.Hidden;
    if (O.Color) Color = O.Color;
    if (O.Back) Back = O.Back;
    if (O.Size) Size = O.Size;
    if (O.Font) Font = O.Font;
    if (O.VShift) VShift = O.VShift;
  }
};

// Lengths are kept in twips as read and converted by ParaFormat or where they are used. The same
// rule of unset meaning inherited applies as for runs.
struct TParaProps {
  std::optional<TZKAlignment> Align;
  std::optional<int64_t> Left, Right, First, Before, After;
  std::optional<int> Line;  // per cent
  std::optional<TAlphaColor> Shading;
  std::optional<bool> Heading, KeepNext, KeepLines, PageBreakBefore;
  std::optional<int> NumId, Ilvl;
  // A bottom border (width in eighths of a point, colour).
  std::optional<std::pair<int64_t, TAlphaColor>> BottomBorder;
  void Over(const TParaProps& O) {
    if (O.BottomBorder) BottomBorder = O.BottomBorder;
    if (O.Align) Align = O.Align;
    if (O.Left) Left = O.Left;
    if (O.Right) Right = O.Right;
    if (O.First) First = O.First;
    if (O.Before) Before = O.Before;
    if (O.After) After = O.After;
    if (O.Line) Line = O.Line;
    if (O.Shading) Shading = O.Shading;
    if (O.Heading) Heading = O.Heading;
    if (O.KeepNext) KeepNext = O.KeepNext;
    if (O.KeepLines) KeepLines = O.KeepLines;
    if (O.PageBreakBefore) PageBreakBefore = O.PageBreakBefore;
    if (O.NumId) NumId = O.NumId;
    if (O.Ilvl) Ilvl = O.Ilvl;
  }
};

// Collects what one element states and resolves nothing. A null node gives an empty set, so
// callers need not check that the element exists.
TRunProps ReadRunProps(const pugi::xml_node& RPr) {
  TRunProps p;
  for (pugi::xml_node k = RPr.first_child(); k; k = k.next_sibling()) {
    if (k.type() != pugi::node_element) continue;
    const std::string_view n = Local(k.name());
    if (n == "b") p.Bold = OnOff(k);
    else if (n == "i") p.Italic = OnOff(k);
    else if (n == "strike" || n == "dstrike") p.Strike = OnOff(k);
    else if (n == "vanish") p.Hidden = OnOff(k);
    else if (n == "u") p.Underline = OnOff(k);
    else if (n == "color") {
      TAlphaColor c;
      const std::string v = AttrS(k, "val");
      if (v == "auto") p.Color = TAlphaColors::Black;
      else if (ParseHexColor(v, c)) p.Color = c;
    } else if (n == "sz") {
      int64_t v = 0;
      // The size is in half points: 21 gives 10.5. Zero and negative sizes are ignored and the
      // inherited one stays.
      if (ToInt(AttrOf(k, "val"), v) && v > 0) p.Size = std::min<double>(static_cast<double>(v) / 2.0, 1638.0);
    } else if (n == "rFonts") {
      const char* f = AttrOf(k, "ascii");
      if (!f) f = AttrOf(k, "hAnsi");
      if (f && *f) p.Font = UTF8ToString(f);
    } else if (n == "highlight") {
      const TAlphaColor c = HighlightColor(AttrS(k, "val"));
      if (c) p.Back = c;
    } else if (n == "shd") {
      TAlphaColor c;
      if (ParseHexColor(AttrS(k, "fill"), c)) p.Back = c;
    } else if (n == "vertAlign") {
      const std::string v = AttrS(k, "val");
      // A value other than the two scripts sets 0 rather than nothing, so a run can return to the
      // baseline inside a style that shifts it.
      p.VShift = v == "superscript" ? 33 : v == "subscript" ? -33 : 0;
    }
  }
  return p;
}

TParaProps ReadParaProps(const pugi::xml_node& PPr) {
  TParaProps p;
  for (pugi::xml_node k = PPr.first_child(); k; k = k.next_sibling()) {
    if (k.type() != pugi::node_element) continue;
    const std::string_view n = Local(k.name());
    if (n == "jc") {
      const std::string v = AttrS(k, "val");
      if (v == "center") p.Align = zkaCenter;
      else if (v == "right" || v == "end") p.Align = zkaRight;
      else if (v == "both" || v == "distribute") p.Align = zkaJustify;
      else p.Align = zkaLeft;
    } else if (n == "ind") {
      int64_t v = 0;
      // The left and right edges also go by the names start and end; the second name is tried only
      // when the first gives no number.
      if (ToInt(AttrOf(k, "left"), v) || ToInt(AttrOf(k, "start"), v)) p.Left = v;
      if (ToInt(AttrOf(k, "right"), v) || ToInt(AttrOf(k, "end"), v)) p.Right = v;
      // A hanging indent wins over a first-line indent and is stored as its negative: hanging 360
      // gives First -360, so the first line starts 360 twips left of the others.
      if (ToInt(AttrOf(k, "hanging"), v)) p.First = -v;
      else if (ToInt(AttrOf(k, "firstLine"), v)) p.First = v;
    } else if (n == "spacing") {
      int64_t v = 0;
      if (ToInt(AttrOf(k, "before"), v)) p.Before = std::max<int64_t>(0, v);
      if (ToInt(AttrOf(k, "after"), v)) p.After = std::max<int64_t>(0, v);
      const std::string rule = AttrS(k, "lineRule");
      // Under the automatic rule the value counts 240ths of a line, so 360 gives 360 * 100 / 240 =
      // 150 per cent. Exact and minimum heights are absolute lengths that a percentage cannot
      // hold, so they are left out.
      if (ToInt(AttrOf(k, "line"), v) && (rule.empty() || rule == "auto") && v > 0)
        p.Line = static_cast<int>(std::clamp<int64_t>(v * 100 / 240, 10, 1000));
    } else if (n == "shd") {
      TAlphaColor c;
      if (ParseHexColor(AttrS(k, "fill"), c)) p.Shading = c;
    } else if (n == "pBdr") {
      pugi::xml_node b = Child(k, "bottom");
      const std::string v = AttrS(b, "val");
      if (b && v != "nil" && v != "none") {
        // The colour stays 0 when the attribute is no hex value, because ParseHexColor does not
        // touch it then.
        TAlphaColor c = 0;
        ParseHexColor(AttrS(b, "color"), c);
        p.BottomBorder = std::make_pair(std::clamp<int64_t>(IntAttr(b, "sz", 4), 1, 96), c);
      } else if (b) {
        p.BottomBorder.reset();
      }
    } else if (n == "outlineLvl") {
      const int64_t v = IntAttr(k, "val", 9);
      // Levels 0 to 8 are headings and 9 is body text, which is also taken when the value is
      // missing. A stated 9 sets false and so overrides a heading style.
      p.Heading = v >= 0 && v < 9;
    } else if (n == "keepNext") p.KeepNext = OnOff(k);
    else if (n == "keepLines") p.KeepLines = OnOff(k);
    else if (n == "pageBreakBefore") p.PageBreakBefore = OnOff(k);
    else if (n == "numPr") {
      // Number 0 is kept as a stated value: it takes a paragraph out of the list its style puts it
      // in, since users of NumId test for more than zero.
      if (pugi::xml_node id = Child(k, "numId")) p.NumId = static_cast<int>(std::clamp<int64_t>(IntAttr(id, "val", 0), 0, 1 << 30));
      if (pugi::xml_node lv = Child(k, "ilvl")) p.Ilvl = static_cast<int>(std::clamp<int64_t>(IntAttr(lv, "val", 0), 0, 8));
    }
  }
  return p;
}

// One style as written, without what it inherits; StyleChain resolves that through BasedOn, the id
// of the parent, empty for none.
struct TStyleDef {
  std::string BasedOn;
  std::string Type;
  TRunProps Run;
  TParaProps Para;
};

// One level of a list definition. The defaults also serve for levels a definition leaves out. Left
// and Hanging are in twips.
struct TLevelDef {
  int Start = 1;
  std::string Fmt = "decimal";
  UnicodeString Text;
  int64_t Left = 0, Hanging = 0;
};

// A numbering instance: the abstract definition it uses, and the start numbers it replaces, keyed
// by level.
struct TNumDef {
  int Abstract = -1;
  std::map<int, int> StartOverride;
};

// ---- the reader -----------------------------------------------------------------------------------

class TDocxReader {
 public:
  // The initialisers depend on the order in which the members are declared: the root flow needs
  // the builder's root and FFlow points at the root flow. A bad package raises from FPackage
  // before the builder is made.
  TDocxReader(const uint8_t* Data, size_t Size, TCustomZKData& Target, const TZKReaderOptions& Options)
      : FPackage(Data, Size), FBuilder(Target, Options), FRootFlow(FBuilder.GetRoot()), FFlow(&FRootFlow) {}

  void Run() {
    const std::string main = MainPart();
    const size_t slash = main.rfind('/');
    // The folder of the main part, with its slash, is the base for relative targets. For
    // "word/document.xml" it is "word/" and the relationships are in
    // "word/_rels/document.xml.rels".
    FBase = slash == std::string::npos ? std::string() : main.substr(0, slash + 1);
    ReadRelationships(FBase + "_rels/" + main.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels");
    ReadStyles();
    ReadNumbering();
    pugi::xml_document doc;
    if (!Parse(main, doc)) ZKReaderError(u"Not a DocX document");
    pugi::xml_node body = Child(Child(doc, "document"), "body");
    if (!body) ZKReaderError(u"Not a DocX document");
    // Relationships, styles and numbering must be in place by now, because the body is converted
    // in one pass that looks them up as it goes.
    Container(body, 0);
    FRootFlow.Finish(0);
    FBuilder.Commit();
  }

 private:
  // ---- parts ------------------------------------------------------------------------------
  bool Parse(const std::string& Part, pugi::xml_document& Doc) {
    std::string bytes;
    // False means the part does not exist, which callers accept for optional parts. Broken XML in
    // a part that exists raises.
    if (!FPackage.Read(Part, kMaxXmlPart, bytes)) return false;
    // Whitespace is normally dropped between elements, but the single flag keeps it when it is the
    // sole content of an element. Without it a run holding just one space would vanish and join
    // two words.
    pugi::xml_parse_result r = Doc.load_buffer(bytes.data(), bytes.size(),
                                               pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (!r)
      ZKReaderError(u"Invalid DocX XML in " + UTF8ToString(Part) + u": " + UTF8ToString(r.description()) +
                    u" at offset " + IntToStr(static_cast<int64_t>(r.offset)));
    return true;
  }

  std::string MainPart() {
    pugi::xml_document rels;
    if (Parse("_rels/.rels", rels)) {
      for (pugi::xml_node r = Child(rels, "Relationships").first_child(); r; r = r.next_sibling()) {
        const std::string type = AttrS(r, "Type");
        // The type is a long URI that differs between variants of the standard, so just its last
        // segment is compared; 15 is the length of that ending with its slash.
        if (type.size() >= 15 && type.compare(type.size() - 15, 15, "/officeDocument") == 0) {
          const std::string part = ResolvePath("", AttrS(r, "Target"));
          if (FPackage.Has(part)) return part;
        }
      }
    }
    // Reached when the package relationships are missing or name no existing part; the customary
    // path is tried before giving up.
    if (FPackage.Has("word/document.xml")) return "word/document.xml";
    ZKReaderError(u"Not a DocX document");
  }

  void ReadRelationships(const std::string& Part) {
    pugi::xml_document rels;
    if (!Parse(Part, rels)) return;
    for (pugi::xml_node r = Child(rels, "Relationships").first_child(); r; r = r.next_sibling()) {
      // External targets lie outside the package, so there is no part to resolve them to.
      if (!Is(r, "Relationship") || AttrS(r, "TargetMode") == "External") continue;
      const std::string type = AttrS(r, "Type");
      const size_t slash = type.rfind('/');
      // The type is shortened to its last segment, "styles" or "image" for example, which is what
      // PartOfType compares. A repeated id replaces the earlier entry.
      FRels[AttrS(r, "Id")] = {slash == std::string::npos ? type : type.substr(slash + 1),
                               ResolvePath(FBase, AttrS(r, "Target"))};
    }
  }

  std::string PartOfType(const std::string& Type, const std::string& Default) const {
    // Entries are visited in the order of their ids, not of the file, so with two relationships of
    // one type the smaller id string wins.
    for (const auto& [id, rel] : FRels)
      if (rel.first == Type) return rel.second;
    return Default;
  }

  // ---- styles -------------------------------------------------------------------------------
  void ReadStyles() {
    pugi::xml_document doc;
    if (!Parse(PartOfType("styles", FBase + "styles.xml"), doc)) return;
    pugi::xml_node styles = Child(doc, "styles");
    if (pugi::xml_node defaults = Child(styles, "docDefaults")) {
      FDefaultRun = ReadRunProps(Child(Child(defaults, "rPrDefault"), "rPr"));
      FDefaultPara = ReadParaProps(Child(Child(defaults, "pPrDefault"), "pPr"));
    }
    for (pugi::xml_node s = styles.first_child(); s; s = s.next_sibling()) {
      // Styles beyond 10000 are skipped without an error; text that uses one falls back to the
      // defaults.
      if (!Is(s, "style") || FStyles.size() >= 10000) continue;
      TStyleDef def;
      def.Type = AttrS(s, "type");
      def.BasedOn = AttrS(Child(s, "basedOn"), "val");
      def.Run = ReadRunProps(Child(s, "rPr"));
      def.Para = ReadParaProps(Child(s, "pPr"));
      const std::string id = AttrS(s, "styleId");
      const std::string isDefault = AttrS(s, "default");
      // Paragraphs that name no style get this one. If several are marked as default, the last is
      // kept.
      if (def.Type == "paragraph" && (isDefault == "1" || isDefault == "true")) FDefaultParaStyle = id;
      FStyles[id] = std::move(def);
    }
  }

  // The properties of a style with those it is based on (nearest last).
  void StyleChain(const std::string& Id, TRunProps& Run, TParaProps* Para) const {
    std::vector<const TStyleDef*> chain;
    std::set<std::string> seen;
    std::string cur = Id;
    // The walk goes from the style to its ancestors and stops at a missing parent, at the depth
    // bound, or at an id already seen. Two styles based on each other give a chain of two instead
    // of an endless loop.
    while (!cur.empty() && chain.size() < size_t(kMaxStyleDepth) && seen.insert(cur).second) {
      auto it = FStyles.find(cur);
      if (it == FStyles.end()) break;
      chain.push_back(&it->second);
      cur = it->second.BasedOn;
    }
    // The chain is applied backwards, the farthest ancestor first, so the style itself has the
    // last word. Para is null for character styles, which have no say over the paragraph.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      Run.Over((*it)->Run);
      if (Para) Para->Over((*it)->Para);
    }
  }

  // ---- numbering ----------------------------------------------------------------------------
  void ReadNumbering() {
    pugi::xml_document doc;
    if (!Parse(PartOfType("numbering", FBase + "numbering.xml"), doc)) return;
    pugi::xml_node numbering = Child(doc, "numbering");
    for (pugi::xml_node a = numbering.first_child(); a; a = a.next_sibling()) {
      if (Is(a, "abstractNum") && FAbstract.size() < 10000) {
        std::map<int, TLevelDef> levels;
        for (pugi::xml_node l = a.first_child(); l; l = l.next_sibling()) {
          if (!Is(l, "lvl")) continue;
          const int ilvl = static_cast<int>(IntAttr(l, "ilvl", -1));
          // Levels run from 0 to 8, as the clamp of a paragraph's level assumes; a level with a
          // missing or other number is dropped.
          if (ilvl < 0 || ilvl > 8) continue;
          TLevelDef d;
          d.Start = static_cast<int>(IntAttr(Child(l, "start"), "val", 1));
          if (pugi::xml_node f = Child(l, "numFmt")) d.Fmt = AttrS(f, "val");
          d.Text = UTF8ToString(AttrS(Child(l, "lvlText"), "val"));
          pugi::xml_node ind = Child(Child(l, "pPr"), "ind");
          d.Left = IntAttr(ind, "left", IntAttr(ind, "start", 0));
          // A first-line indent is a hanging one with the sign turned: firstLine 200 gives Hanging
          // -200, which puts the marker 200 twips right of the left indent.
          d.Hanging = IntAttr(ind, "hanging", -IntAttr(ind, "firstLine", 0));
          levels[ilvl] = d;
        }
        FAbstract[static_cast<int>(IntAttr(a, "abstractNumId", -1))] = std::move(levels);
      } else if (Is(a, "num") && FNums.size() < 10000) {
        TNumDef n;
        n.Abstract = static_cast<int>(IntAttr(Child(a, "abstractNumId"), "val", -1));
        for (pugi::xml_node o = a.first_child(); o; o = o.next_sibling()) {
          if (!Is(o, "lvlOverride")) continue;
          const int ilvl = static_cast<int>(IntAttr(o, "ilvl", -1));
          if (pugi::xml_node s = Child(o, "startOverride"); s && ilvl >= 0 && ilvl <= 8)
            n.StartOverride[ilvl] = static_cast<int>(IntAttr(s, "val", 1));
        }
        FNums[static_cast<int>(IntAttr(a, "numId", -1))] = std::move(n);
      }
    }
  }

  static UnicodeString LevelFormat(const TLevelDef& L, bool Bullet) {
    UnicodeString out;
    const UnicodeString& t = L.Text;
    for (size_t i = 0; i < t.size(); ++i) {
      const Char c = t[i];
      if (Bullet) {
        // Symbol fonts keep their bullets in the private range from F000 to F0FF, which shows
        // nothing useful in an ordinary font. Two are mapped to a round and a square bullet, the
        // rest of the range to the round one.
        if (c == 0xF0B7 || c == 0x00B7) out += u'\u2022';
        else if (c == 0xF0A7 || c == 0x00A7) out += u'\u25AA';
        else if (c >= 0xF000 && c <= 0xF0FF) out += u'\u2022';
        else out += c;
      } else if (c == u'%' && i + 1 < t.size() && t[i + 1] >= u'1' && t[i + 1] <= u'9') {
        // Level references count from one in the document and from zero in the format string:
        // "%1.%2" becomes "%0:s.%1:s".
        out += u"%" + IntToStr(static_cast<int32_t>(t[i + 1] - u'1')) + u":s";
        ++i;
      } else if (c == u'%') {
        // A percent sign that is no reference is doubled, as it would otherwise begin a
        // placeholder in the format string.
        out += u"%%";
      } else {
        out += c;
      }
    }
    return out;
  }

  // The list style of numbering instance NumId; -1 when there is none.
  int ListStyleOf(int NumId) {
    auto n = FNums.find(NumId);
    if (n == FNums.end()) return -1;
    // Results are remembered by abstract definition, so instances that share one share a list
    // style and differ just in the start numbers Open applies. A failure is remembered as -1 as
    // well.
    auto known = FListOfAbstract.find(n->second.Abstract);
    if (known != FListOfAbstract.end()) return known->second;
    int result = -1;
    auto a = FAbstract.find(n->second.Abstract);
    if (a != FAbstract.end() && !a->second.empty()) {
      TZKListStyle style;
      const int top = a->second.rbegin()->first;
      const TZKRunFormat& base = FBuilder.BaseRunFormat();
      // Levels are added from 0 without gaps so that a level's index in the style equals its
      // number in the document. If a definition has levels 0 and 2, level 1 is filled with the
      // defaults.
      for (int k = 0; k <= top; ++k) {
        TLevelDef def;
        auto l = a->second.find(k);
        if (l != a->second.end()) def = l->second;
        TZKListLevel* level = style.AddLevel();
        const bool bullet = def.Fmt == "bullet" || def.Fmt == "none";
        // Formats not named below are shown as decimal numbers.
        TZKListType type = zkltDecimal;
        if (def.Fmt == "upperRoman") type = zkltUpperRoman;
        else if (def.Fmt == "lowerRoman") type = zkltLowerRoman;
        else if (def.Fmt == "upperLetter") type = zkltUpperAlpha;
        else if (def.Fmt == "lowerLetter") type = zkltLowerAlpha;
        else if (bullet) type = zkltBullet;
        level->SetListType(type);
        level->SetFormatString(def.Fmt == "none" ? UnicodeString() : LevelFormat(def, bullet));
        level->SetStartFrom(def.Start);
        level->SetLeftIndent(std::max<TZKStyleLength>(0, FBuilder.FromTwips(def.Left)));
        // The marker stands where the hanging first line begins: left 720 with hanging 360 puts
        // the text at 720 twips and the marker at 360. Negative positions become 0.
        level->SetMarkerIndent(std::max<TZKStyleLength>(0, FBuilder.FromTwips(def.Left - def.Hanging)));
        level->GetFont().SetName(base.FontName);
        level->GetFont().SetSize(base.Size);
        level->GetFont().SetColor(base.Color);
      }
      result = FBuilder.ListStyle(style);
    }
    FListOfAbstract[n->second.Abstract] = result;
    return result;
  }

  // ---- formats --------------------------------------------------------------------------------
  TZKRunFormat RunFormat(const TRunProps& P) const {
    // Base values survive for what is not set below, such as the font name when the document gives
    // none. The rest is overwritten even when unset, so the control's own bold or colour does not
    // leak into the document.
    TZKRunFormat f = FBuilder.BaseRunFormat();
    if (P.Font) f.FontName = *P.Font;
    // 10 points is the format's own size when neither defaults nor styles state one.
    f.Size = P.Size ? *P.Size : 10;
    f.Style = {};
    f.Set(zkfsBold, P.Bold.value_or(false));
    f.Set(zkfsItalic, P.Italic.value_or(false));
    f.Set(zkfsUnderline, P.Underline.value_or(false));
    f.Set(zkfsStrikeOut, P.Strike.value_or(false));
    f.Color = P.Color.value_or(TAlphaColors::Black);
    f.BackColor = P.Back.value_or(0);
    f.VShift = P.VShift.value_or(0);
    f.Hidden = P.Hidden.value_or(false);
    return f;
  }

  TZKParaFormat ParaFormat(const TParaProps& P) const {
    TZKParaFormat f = FBuilder.BaseParaFormat();
    // As with runs, unset properties take the format's defaults and not those of the base format:
    // left aligned, no indents or spacing, single line spacing.
    f.Alignment = P.Align.value_or(zkaLeft);
    f.LeftIndent = FBuilder.FromTwips(P.Left.value_or(0));
    f.RightIndent = FBuilder.FromTwips(P.Right.value_or(0));
    f.FirstIndent = FBuilder.FromTwips(P.First.value_or(0));
    f.SpaceBefore = FBuilder.FromTwips(P.Before.value_or(0));
    f.SpaceAfter = FBuilder.FromTwips(P.After.value_or(0));
    f.LineSpacing = P.Line.value_or(100);
    f.BackgroundColor = P.Shading.value_or(0);
    f.Options.Set(zkpoHeading, P.Heading.value_or(false));
    return f;
  }

  // ---- body -----------------------------------------------------------------------------------
  void Deeper(int Depth) const {
    // Containers, paragraphs, runs and tables call each other with Depth + 1, so this bounds
    // recursion on deeply nested input before the stack runs out.
    if (Depth > TZKReaderLimits::MaxNesting) ZKReaderError(u"DocX nested too deeply");
  }

  // Block content: paragraphs, tables and the elements that wrap them.
  void Container(const pugi::xml_node& N, int Depth) {
    Deeper(Depth);
    for (pugi::xml_node k = N.first_child(); k; k = k.next_sibling()) {
      if (k.type() != pugi::node_element) continue;
      const std::string_view n = Local(k.name());
      // Elements not named here are passed over with their content. That leaves out deleted and
      // moved-away blocks while inserted ones are entered, so the text reads as if tracked changes
      // were accepted.
      if (n == "p") Paragraph(k, Depth + 1);
      else if (n == "tbl") Table(k, Depth + 1);
      else if (n == "sdt") Container(Child(k, "sdtContent"), Depth + 1);
      else if (n == "customXml" || n == "ins" || n == "moveTo" || n == "smartTag" || n == "txbxContent")
        Container(k, Depth + 1);
    }
  }

  // The state of the paragraph being read, reached through FPara. Open says that a paragraph has
  // been started in the flow and not finished; HadContent stays true after a page break closes it,
  // which keeps the list marker from being repeated.
  struct TParaState {
    TRunProps ParaRun;  // the paragraph style's run properties
    int ParaNo = 0;
    TZKItemOptions Options;
    int List = -1, Level = 0, NumId = 0;
    bool Open = false;
    bool HadContent = false;
  };

  void Paragraph(const pugi::xml_node& P, int Depth) {
    pugi::xml_node pPr = Child(P, "pPr");
    // The layers go on from general to particular: document defaults, the style with its
    // ancestors, then the paragraph's own properties. Run properties stop at the style here, and
    // RunElement adds the rest.
    TParaProps props = FDefaultPara;
    TRunProps run = FDefaultRun;
    std::string styleId = AttrS(Child(pPr, "pStyle"), "val");
    if (styleId.empty()) styleId = FDefaultParaStyle;
    StyleChain(styleId, run, &props);
    props.Over(ReadParaProps(pPr));
    // An empty paragraph with only a bottom border is a horizontal line.
    if (props.BottomBorder && !(props.NumId && *props.NumId > 0) && !HasContent(P)) {
      // Border widths are eighths of a point and a point has 20 twips: 12 gives 12 * 20 / 8 = 30
      // twips, or 1.5 points. The line below is at least 1 thick even when the conversion rounds
      // to 0.
      const int64_t twips = props.BottomBorder->first * 20 / 8;
      TZKItemOptions o;
      o.Set(zkioPageBreakBefore, props.PageBreakBefore.value_or(false));
      FFlow->NewParagraph(0, o);
      FFlow->AddBreak(std::max<TZKStyleLength>(1, FBuilder.FromTwips(twips)), props.BottomBorder->second);
      return;
    }
    TParaState st;
    st.ParaRun = run;
    st.ParaNo = FBuilder.ParaStyle(ParaFormat(props));
    st.Options.Set(zkioKeepWithNext, props.KeepNext.value_or(false));
    st.Options.Set(zkioKeepLinesTogether, props.KeepLines.value_or(false));
    st.Options.Set(zkioPageBreakBefore, props.PageBreakBefore.value_or(false));
    if (props.NumId && *props.NumId > 0) {
      st.List = ListStyleOf(*props.NumId);
      st.Level = props.Ilvl.value_or(0);
      st.NumId = *props.NumId;
    }
    // FPara points to a local, so it is valid just while this call runs and is cleared at the end.
    FPara = &st;
    Inline(P, Depth);
    // An empty paragraph stays, unless all it held was a page break.
    if (!st.Open && !FPageBreakOnly) {
      // Nothing opened the paragraph, so it is opened here: a blank line keeps its height and its
      // list marker.
      Open();
      FFlow->FinishParagraph(FBuilder.TextStyle(RunFormat(st.ParaRun)));
    } else if (st.Open) {
      FFlow->FinishParagraph(FBuilder.TextStyle(RunFormat(st.ParaRun)));
    }
    FPageBreakOnly = false;
    FFlow->NewParagraph(0);
    FPara = nullptr;
  }

  // True when a paragraph holds a run, or anything that wraps one.
  static bool HasContent(const pugi::xml_node& P) {
    // Bookmarks and proofing marks show nothing and do not count as content.
    for (pugi::xml_node k = P.first_child(); k; k = k.next_sibling())
      if (k.type() == pugi::node_element && Local(k.name()) != "pPr" && Local(k.name()) != "bookmarkStart" &&
          Local(k.name()) != "bookmarkEnd" && Local(k.name()) != "proofErr")
        return true;
    return false;
  }

  void Open() {
    // Safe to call before each piece of content: the first call starts the paragraph and later
    // ones return at once until a page break closes it.
    if (FPara->Open) return;
    FPara->Open = true;
    FFlow->NewParagraph(FPara->ParaNo, FPara->Options);
    if (FPara->List >= 0 && !FPara->HadContent) {
      int start = 1;
      bool useStart = false;
      auto n = FNums.find(FPara->NumId);
      if (n != FNums.end()) {
        auto o = n->second.StartOverride.find(FPara->Level);
        // A start override applies once per instance and level, at the first paragraph that meets
        // it. The insert does both the test and the marking; without it a list starting at 5 would
        // number its items 5, 5, 5.
        if (o != n->second.StartOverride.end() && FStartedLevels.insert({FPara->NumId, FPara->Level}).second) {
          start = o->second;
          useStart = true;
        }
      }
      FFlow->AddListMarker(FPara->List, FPara->Level, FPara->ParaNo, start, useStart);
    }
    FPara->HadContent = true;
  }

  // Inline content of a paragraph: runs and the elements that wrap them.
  void Inline(const pugi::xml_node& N, int Depth) {
    Deeper(Depth);
    for (pugi::xml_node k = N.first_child(); k; k = k.next_sibling()) {
      if (k.type() != pugi::node_element) continue;
      const std::string_view n = Local(k.name());
      // Hyperlinks, fields and direction wrappers add just their inner runs. Deleted runs sit in
      // an element not named here and are left out.
      if (n == "r") RunElement(k, Depth + 1);
      else if (n == "hyperlink" || n == "ins" || n == "smartTag" || n == "fldSimple" || n == "customXml" ||
               n == "moveTo" || n == "dir" || n == "bdo")
        Inline(k, Depth + 1);
      else if (n == "sdt") Inline(Child(k, "sdtContent"), Depth + 1);
    }
  }

  void RunElement(const pugi::xml_node& R, int Depth) {
    pugi::xml_node rPr = Child(R, "rPr");
    // The run starts from the paragraph style's properties, then takes its character style and
    // last its own, so direct formatting wins.
    TRunProps props = FPara->ParaRun;
    const std::string charStyle = AttrS(Child(rPr, "rStyle"), "val");
    if (!charStyle.empty()) StyleChain(charStyle, props, nullptr);
    props.Over(ReadRunProps(rPr));
    const TZKRunFormat format = RunFormat(props);
    int styleNo = -1;
    // The text style is requested on first use, so a run holding just a picture or a page break
    // adds none to the document.
    auto style = [&]() {
      if (styleNo < 0) styleNo = FBuilder.TextStyle(format);
      return styleNo;
    };
    for (pugi::xml_node k = R.first_child(); k; k = k.next_sibling()) {
      if (k.type() != pugi::node_element) continue;
      const std::string_view n = Local(k.name());
      // Field codes and deleted text have elements of their own that match no branch, so they do
      // not appear; a field shows its stored result.
      if (n == "t") {
        const UnicodeString text = UTF8ToString(k.text().get());
        // Empty text must not open the paragraph, or a page break that follows would leave a blank
        // line behind it.
        if (text.empty()) continue;
        Open();
        FFlow->AddText(text, style(), format.Hidden);
      } else if (n == "tab" || n == "ptab") {
        Open();
        FFlow->AddTab(style(), format.Hidden);
      } else if (n == "br" || n == "cr") {
        // Breaks of another kind, a column break included, become a new line in the same
        // paragraph.
        if (AttrS(k, "type") == "page") {
          PageBreak();
        } else {
          Open();
          FFlow->NewLine();
        }
      } else if (n == "noBreakHyphen") {
        Open();
        FFlow->AddText(u"\u2011", style(), format.Hidden);
      } else if (n == "sym") {
        // The code is hexadecimal: "F0B7" is the symbol font's bullet and is replaced by the
        // ordinary one. A missing or unreadable code gives 0 and adds nothing.
        const int64_t code = std::strtol(AttrS(k, "char").c_str(), nullptr, 16);
        UnicodeString s;
        if (code == 0xF0B7) s = u"\u2022";
        else if (code > 0) ZKAppendCodePoint(s, static_cast<uint32_t>(code));
        if (!s.empty()) {
          Open();
          FFlow->AddText(s, style(), format.Hidden);
        }
      } else if (n == "drawing" || n == "pict" || n == "object") {
        Picture(k);
      } else if (n == "lastRenderedPageBreak") {
        // This marks where a page ended when the document was last laid out; the control makes its
        // own pages.
        continue;
      }
    }
  }

  // A page break inside a paragraph: what follows starts a new paragraph (of
  // the same style) on the next page.
  void PageBreak() {
    if (FPara->Open) {
      FFlow->FinishParagraph(FBuilder.TextStyle(RunFormat(FPara->ParaRun)));
      FPara->Open = false;
      // The break has already begun a new page, so the rest of the paragraph must not ask for
      // another.
      FPara->Options.Exclude(zkioPageBreakBefore);
    } else if (!FPara->HadContent) {
      // Tells Paragraph that a paragraph with nothing but a break needs no blank line. Text after
      // the break still opens it in the usual way.
      FPageBreakOnly = true;
    }
    FFlow->PageBreak();
  }

  // The first descendant element with local name L (breadth-bounded walk).
  static pugi::xml_node Find(const pugi::xml_node& N, std::string_view L) {
    pugi::xml_node found;
    // The walk visits descendants in document order, children before siblings, without N itself;
    // returning false ends it at the first match.
    struct TWalker : pugi::xml_tree_walker {
      std::string_view Name;
      pugi::xml_node* Out;
      bool for_each(pugi::xml_node& node) override {
        if (node.type() == pugi::node_element && Local(node.name()) == Name) {
          *Out = node;
          return false;
        }
        return true;
      }
    } walker;
    walker.Name = L;
    walker.Out = &found;
    // The cast drops const from the node handle alone; the walker changes nothing in the tree.
    const_cast<pugi::xml_node&>(N).traverse(walker);
    return found;
  }

  void Picture(const pugi::xml_node& D) {
    if (FBuilder.GetOptions().IgnorePictures) return;
    std::string rel;
    // Newer drawings name their picture part in a blip, older ones in imagedata; both give a
    // relationship id to be looked up in FRels.
    if (pugi::xml_node blip = Find(D, "blip")) rel = AttrS(blip, "embed");
    if (rel.empty())
      if (pugi::xml_node img = Find(D, "imagedata")) rel = AttrS(img, "id");
    auto r = FRels.find(rel);
    if (rel.empty() || r == FRels.end()) return;
    std::string bytes;
    // A missing part or bytes no graphic class recognises skip the picture and reading goes on,
    // but a part over the size limit raises.
    if (!FPackage.Read(r->second.second, static_cast<uint64_t>(TZKReaderLimits::MaxPictureSize), bytes)) return;
    std::unique_ptr<TZKGraphicFM> graphic =
        TZKGraphicHandler::CreateFromBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    if (!graphic) return;
    TZKStyleLength w = 0, h = 0;
    if (pugi::xml_node ext = Find(D, "extent")) {
      w = std::max<TZKStyleLength>(0, FBuilder.FromEMU(IntAttr(ext, "cx", 0)));
      h = std::max<TZKStyleLength>(0, FBuilder.FromEMU(IntAttr(ext, "cy", 0)));
    }
    UnicodeString alt;
    pugi::xml_node docPr = Find(D, "docPr");
    if (docPr) alt = UTF8ToString(AttrS(docPr, "descr"));
    // The paragraph is opened after the picture has been decoded, so one that is skipped leaves no
    // trace.
    Open();
    TZKGraphicItemInfo* pic = FFlow->AddPicture(std::move(graphic), w, h, alt);
    // A floating picture aligned left or right goes to that side; with other positions it keeps
    // the default alignment and stands in the text.
    if (pugi::xml_node anchor = Find(D, "anchor")) {
      const std::string align = Child(Child(anchor, "positionH"), "align").text().get();
      if (align == "left") pic->SetVAlign(zkvaLeft);
      else if (align == "right") pic->SetVAlign(zkvaRight);
    }
    if (pugi::xml_node inl = Find(D, "inline")) {
      pic->SetVSpacing(std::max<TZKStyleLength>(0, FBuilder.FromEMU(IntAttr(inl, "distT", 0))));
      pic->SetHSpacing(std::max<TZKStyleLength>(0, FBuilder.FromEMU(IntAttr(inl, "distL", 0))));
    }
    if (pugi::xml_node ln = Find(D, "ln")) {
      TAlphaColor c;
      // A border is drawn only for an outline with a plain RGB colour. An outline without a width
      // counts as 9525 EMU, which is 0.75 point.
      if (pugi::xml_node clr = Find(ln, "srgbClr"); clr && ParseHexColor(AttrS(clr, "val"), c)) {
        pic->SetBorderColor(c);
        pic->SetBorderWidthValue(std::max<TZKStyleLength>(1, FBuilder.FromEMU(IntAttr(ln, "w", 9525))));
      }
    }
  }

  // ---- tables -----------------------------------------------------------------------------------
  void Table(const pugi::xml_node& T, int Depth) {
    Deeper(Depth);
    // The table's cell margins are its cell padding; a grid column holds
    // them besides the room of the content, which is the column's width.
    pugi::xml_node margins = Child(Child(T, "tblPr"), "tblCellMar");
    // Gives the table's margin on one side in twips, trying both names of the side, and 0 when
    // neither is present.
    auto margin = [&](const char* Side, const char* Other) {
      pugi::xml_node m = Child(margins, Side);
      if (!m) m = Child(margins, Other);
      return m ? std::clamp<int64_t>(IntAttr(m, "w", 0), 0, 31680) : int64_t(0);
    };
    const int64_t marginLeft = margin("left", "start"), marginRight = margin("right", "end");
    std::vector<TZKStyleLength> widths;
    for (pugi::xml_node g = Child(Child(T, "tblGrid"), "gridCol"); g; g = g.next_sibling()) {
      if (!Is(g, "gridCol")) continue;
      if (widths.size() >= size_t(TZKReaderLimits::MaxSpan)) break;
      const int64_t w = IntAttr(g, "w", 0);
      // With margins of 108 on both sides a grid column of 2000 twips leaves 1784 for the content.
      // A stated width stays at least 1 after the subtraction, since 0 stands for a column without
      // one.
      widths.push_back(std::max<TZKStyleLength>(0, FBuilder.FromTwips(w > 0 ? std::max<int64_t>(1, w - marginLeft - marginRight) : 0)));
    }
    bool noBorders = false;
    if (pugi::xml_node b = Child(Child(T, "tblPr"), "tblBorders")) {
      // A table counts as borderless when it has a border element in which no side draws a line.
      // Without that element it keeps its borders.
      noBorders = true;
      for (pugi::xml_node s = b.first_child(); s; s = s.next_sibling())
        if (s.type() == pugi::node_element && AttrS(s, "val") != "nil" && AttrS(s, "val") != "none") noBorders = false;
    }
    TZKTableGrid grid(FBuilder);
    for (pugi::xml_node tr = T.first_child(); tr; tr = tr.next_sibling()) {
      if (!Is(tr, "tr")) continue;
      grid.NewRow();
      // A row may begin some grid columns to the right; col then follows the grid column of the
      // next cell.
      int col = static_cast<int>(std::clamp<int64_t>(IntAttr(Child(Child(tr, "trPr"), "gridBefore"), "val", 0), 0,
                                                    TZKReaderLimits::MaxSpan));
      for (pugi::xml_node tc = tr.first_child(); tc; tc = tc.next_sibling()) {
        pugi::xml_node cell = tc;
        // A cell may be wrapped in a content control; the first cell inside it is used.
        if (Is(tc, "sdt")) cell = Child(Child(tc, "sdtContent"), "tc");
        if (!Is(cell, "tc")) continue;
        pugi::xml_node tcPr = Child(cell, "tcPr");
        const int span =
            static_cast<int>(std::clamp<int64_t>(IntAttr(Child(tcPr, "gridSpan"), "val", 1), 1, TZKReaderLimits::MaxSpan));
        pugi::xml_node vm = Child(tcPr, "vMerge");
        // A merge element without "restart" continues the cell above, which grows down while this
        // cell's content is dropped. When there is nothing above to extend, the cell is added as
        // an ordinary one.
        if (vm && AttrS(vm, "val") != "restart" && grid.ExtendFromAbove(col)) {
          col += span;
          continue;
        }
        TZKTableGrid::TCellAttrs attrs;
        attrs.HasBorders = !noBorders;
        TAlphaColor c;
        if (pugi::xml_node shd = Child(tcPr, "shd"); shd && ParseHexColor(AttrS(shd, "fill"), c)) attrs.Color = c;
        const std::string va = AttrS(Child(tcPr, "vAlign"), "val");
        if (va == "top") attrs.VAlign = zkcvaTop;
        else if (va == "center") attrs.VAlign = zkcvaMiddle;
        else if (va == "bottom") attrs.VAlign = zkcvaBottom;
        auto content = FBuilder.NewCellContent();
        {
          TZKFlowWriter flow(*content);
          // A cell has its own flow and paragraph state. The outer ones are saved and put back
          // after it, so that nested tables work and text after the table goes to the right place.
          TZKFlowWriter* saved = FFlow;
          TParaState* savedPara = FPara;
          const bool savedBreak = FPageBreakOnly;
          FFlow = &flow;
          FPageBreakOnly = false;
          Container(cell, Depth + 1);
          // The check below looks at the last two items of the content, so what the writer still
          // holds has to be flushed first.
          flow.Flush();
          // The paragraph a cell must end with after a nested table is no content of its own.
          const int n = content->GetItemCount();
          if (n >= 2 && content->IsParaStart(n - 1) && content->GetItemStyle(n - 1) >= 0 &&
              content->GetItemTextW(n - 1).empty() && ObjectAs<TZKTableItemInfo>(content->GetItem(n - 2)))
            content->DeleteItems(n - 1, 1);
          flow.Finish(FBuilder.TextStyle(RunFormat(FDefaultRun)));
          FFlow = saved;
          FPara = savedPara;
          FPageBreakOnly = savedBreak;
        }
        // The next column counts from where AddCell says it put the cell, which need not be the
        // column asked for.
        col = grid.AddCell(std::move(content), span, 1, attrs, col) + span;
      }
    }
    grid.SetColWidths(std::move(widths));
    std::unique_ptr<TZKTableItemInfo> table = grid.Build();
    if (!table) return;
    if (noBorders) {
      table->SetBorderWidth(0);
      table->SetCellBorderWidth(0);
    }
    if (margins) {
      // The control has one padding for both sides, so the two margins are averaged: 100 and 140
      // give 120 twips.
      table->SetCellHPadding(FBuilder.FromTwips((marginLeft + marginRight) / 2));
      table->SetCellVPadding(FBuilder.FromTwips((margin("top", "top") + margin("bottom", "bottom")) / 2));
    }
    FFlow->AddTable(std::move(table));
  }

  // Declaration order matters: the flow is made from the builder's root, and destruction runs the
  // other way.
  TPackage FPackage;
  TZKDocBuilder FBuilder;
  TZKFlowWriter FRootFlow;
  // Where content goes now: the root flow, or the flow of the cell being read. It is not owned.
  TZKFlowWriter* FFlow;
  std::string FBase;
  std::map<std::string, std::pair<std::string, std::string>> FRels;  // id -> (type, part)
  std::map<std::string, TStyleDef> FStyles;
  std::string FDefaultParaStyle;
  TRunProps FDefaultRun;
  TParaProps FDefaultPara;
  std::map<int, std::map<int, TLevelDef>> FAbstract;
  std::map<int, TNumDef> FNums;
  // Abstract definition to list style, with -1 for those that gave none.
  std::map<int, int> FListOfAbstract;
  // Pairs of instance and level whose start override has been used.
  std::set<std::pair<int, int>> FStartedLevels;
  // Null outside a paragraph. Open, RunElement and PageBreak use it unchecked, so they may run
  // only beneath Paragraph.
  TParaState* FPara = nullptr;
  bool FPageBreakOnly = false;
};

}  // namespace

bool ZKIsDocXData(const uint8_t* Data, size_t Size) {
  // A zip entry header takes 30 bytes before its name, so shorter data cannot be a package; the
  // size is tested first to keep the comparison within the data.
  if (Size < 30 || std::memcmp(Data, "PK\x03\x04", 4) != 0) return false;
  // Entry names are stored uncompressed, so they can be searched for as plain text. A match is a
  // hint and no proof: whether there is a document inside shows when Run reads it.
  const std::string_view head(reinterpret_cast<const char*>(Data), std::min<size_t>(Size, 4096));
  return head.find("word/") != std::string_view::npos || head.find("[Content_Types].xml") != std::string_view::npos;
}

void LoadDocXBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target, const TZKReaderOptions& Options) {
  // The size is checked before the package is opened. Data must stay valid until this returns, as
  // the reader does not copy it.
  if (static_cast<uint64_t>(Size) > static_cast<uint64_t>(TZKReaderLimits::MaxInputSize))
    ZKReaderError(u"Document too large");
  TDocxReader reader(Data, Size, Target, Options);
  reader.Run();
}

void LoadDocXIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options) {
  // The bytes are held here for the whole load because the package reads from them.
  const std::vector<uint8_t> bytes = ZKReadAllInput(Stream);
  LoadDocXBytesIntoZKData(bytes.data(), bytes.size(), Target, Options);
}

}  // namespace zk
