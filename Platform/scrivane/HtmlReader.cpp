/*
 * Reads HTML bytes into a document by parsing them with Gumbo and walking the tree once. Run
 * converts the input to UTF-8, checks size and nesting, parses, and collects the style sheets
 * before the walk, because elements look their rules up in the indexes built there. Character and
 * paragraph formatting goes down the recursion as a copied context, while paragraph state (open or
 * not, held-back space, pending list marker, page break) sits in the reader and is shared by its
 * handlers. Blocks only announce a format; the paragraph is made when content arrives. Table cells
 * redirect output to a flow of their own, and the root flow is finished before the builder
 * commits.
 */
#include "scrivane/HtmlReader.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "rtl/SysUtils.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"

namespace zk {

namespace {

// HTML the reader accepts: beyond it the parser's cost is not worth it.
constexpr size_t kMaxHtmlSize = size_t(64) << 20;
// Element nesting the reader follows.
constexpr int kMaxHtmlDepth = 1000;

// Works byte by byte, so the result has the same length as S and an offset found in the lowered
// copy also fits the original; ParseStyle depends on that. The cast to unsigned char is needed
// because tolower is undefined for negative values, which bytes of UTF-8 text can be.
std::string Lower(std::string_view S) {
  std::string out(S);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The white space of HTML and CSS only, independent of the locale. A no-break space does not
// count, so it is neither trimmed nor used to split words.
bool IsSpace(unsigned char C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f'; }

// Text made only of blanks gives an empty string: a runs up to b and the part cut out has length
// 0.
std::string TrimA(std::string_view S) {
  size_t a = 0, b = S.size();
  while (a < b && IsSpace(static_cast<unsigned char>(S[a]))) ++a;
  while (b > a && IsSpace(static_cast<unsigned char>(S[b - 1]))) --b;
  return std::string(S.substr(a, b - a));
}

// Elements that have no content. EstimateNesting must not put them on its stack, since no end tag
// would come to take them off again. T has to be in lower case already.
bool IsVoidTag(const std::string& T) {
  static const std::unordered_set<std::string> kVoid = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                                         "link", "meta", "param", "source", "track", "wbr", "basefont",
                                                         "bgsound", "frame", "keygen", "image", "isindex"};
  return kVoid.count(T) > 0;
}

// ---- a cheap look at the nesting, before the parser is asked ------------------------------

// The elements that end the search of a list item or definition start tag
// for the item it closes: the special elements of HTML except address, div
// and p.
bool IsScopeBarrier(const std::string& Name) {
  // The set holds li, dd and dt themselves, so a search for an open item has to test for its match
  // before it asks this function; the other way round it would stop at the very item it looks for.
  static const std::unordered_set<std::string> kBarriers = {
      "applet",  "area",     "article", "aside",    "base",       "basefont", "bgsound",  "blockquote", "body",
      "br",      "button",   "caption", "center",   "col",        "colgroup", "dd",       "details",    "dir",
      "dl",      "dt",       "embed",   "fieldset", "figcaption", "figure",   "footer",   "form",       "frame",
      "frameset", "h1",      "h2",      "h3",       "h4",         "h5",       "h6",       "head",       "header",
      "hgroup",  "hr",       "html",    "iframe",   "img",        "input",    "keygen",   "li",         "link",
      "listing", "main",     "marquee", "menu",     "meta",       "nav",      "noembed",  "noframes",   "noscript",
      "object",  "ol",       "param",   "plaintext", "pre",       "script",   "section",  "select",     "source",
      "style",   "summary",  "table",   "tbody",    "td",         "template", "textarea", "tfoot",      "th",
      "thead",   "title",    "tr",      "track",    "ul",         "wbr",      "xmp"};
  return kBarriers.count(Name) != 0;
}

// An estimate of how deep the elements of Html nest: start tags open, end tags
// close the nearest open element of their name, void elements and elements
// that close an open one of their own kind (p, li, td, ...) do not nest.
int EstimateNesting(std::string_view Html) {
  static const std::unordered_set<std::string> kSelfClosing = {"p", "li", "td", "th", "tr", "option", "dt", "dd",
                                                                "thead", "tbody", "tfoot", "optgroup", "rb", "rt"};
  // Names of the open elements, outermost first, so the size is the current depth. For
  // "<div><p>a<p>b</div>" the stack grows to div, p; the second p first removes the open one and
  // is pushed again, so the deepest value is 2, and the end tag of div then drops both.
  std::vector<std::string> open;
  int deepest = 0;
  size_t i = 0;
  const size_t n = Html.size();
  while (i < n) {
    if (Html[i] != '<') {
      ++i;
      continue;
    }
    // An unterminated comment takes up the rest of the text, which ends the scan. Tags inside
    // comments must not be counted, so this test comes before the general handling of "<!".
    if (Html.compare(i, 4, "<!--") == 0) {
      size_t end = Html.find("-->", i + 4);
      i = end == std::string_view::npos ? n : end + 3;
      continue;
    }
    if (i + 1 < n && (Html[i + 1] == '!' || Html[i + 1] == '?')) {
      size_t end = Html.find('>', i + 2);
      i = end == std::string_view::npos ? n : end + 1;
      continue;
    }
    const bool closing = i + 1 < n && Html[i + 1] == '/';
    size_t k = i + (closing ? 2 : 1);
    // A "<" that no letter follows is plain text, as in "a < b". Only that one character is passed
    // over, so a tag starting right behind it is still found.
    if (k >= n || !std::isalpha(static_cast<unsigned char>(Html[k]))) {
      ++i;
      continue;
    }
    std::string name;
    while (k < n && (std::isalnum(static_cast<unsigned char>(Html[k])) || Html[k] == '-' || Html[k] == ':')) {
      // The stored name is cut at 32 characters, which bounds the memory per stack entry, while k
      // still runs to the end of the name so that the scan for attributes starts at the right
      // place.
      if (name.size() < 32) name += static_cast<char>(std::tolower(static_cast<unsigned char>(Html[k])));
      ++k;
    }
    // The end of the tag, with quoted attribute values skipped.
    char quote = 0;
    bool selfClose = false;
    // A ">" within quotes does not end the tag: in title="x>y" the first one is attribute text.
    // Taking it as the end would read the remainder of the value as markup.
    while (k < n) {
      const char c = Html[k];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        selfClose = k > 0 && Html[k - 1] == '/';
        break;
      }
      ++k;
    }
    // Without a closing ">" the tag extends to the end of the text and the loop stops after
    // handling it.
    i = k < n ? k + 1 : n;
    if (closing) {
      // The search runs from the innermost element outwards. A match closes everything opened
      // inside it as well; an end tag without an open partner changes nothing.
      for (size_t d = open.size(); d-- > 0;)
        if (open[d] == name) {
          open.resize(d);
          break;
        }
      continue;
    }
    if (IsVoidTag(name) || selfClose) continue;
    if (name == "li" || name == "dd" || name == "dt") {
      // A new item closes the open item of its kind only within the same
      // list: the search stops at an element that opens a scope of its own
      // (a list, a quotation, a cell...), so that items of nested lists
      // count as the nesting they make.
      const bool definition = name != "li";
      // Only the innermost eight elements are looked at, which keeps the work per tag constant on
      // deeply nested input. An item further out is not found and stays on the stack, so this
      // limit can only raise the estimate.
      const size_t from = open.size() > 8 ? open.size() - 8 : 0;
      for (size_t d = open.size(); d-- > from;) {
        const std::string& o = open[d];
        // dd and dt close each other, li closes only li. In "<ul><li>a<ul><li>b" the second li
        // meets the inner ul first, a barrier, so nothing is closed and the depth becomes 4.
        if (definition ? (o == "dd" || o == "dt") : o == "li") {
          open.resize(d);
          break;
        }
        if (IsScopeBarrier(o)) break;
      }
    } else if (kSelfClosing.count(name)) {
      const size_t from = open.size() > 8 ? open.size() - 8 : 0;
      for (size_t d = open.size(); d-- > from;)
        if (open[d] == name) {
          open.resize(d);
          break;
        }
    }
    if (name == "script" || name == "style" || name == "textarea" || name == "title" || name == "xmp") {
      // Raw text: nothing inside is markup.
      const std::string endTag = "</" + name;
      // The scan resumes at the end tag itself, not after it. As the element was not pushed, that
      // end tag finds no partner and is ignored. Without an end tag the rest of the text counts as
      // raw.
      size_t end = std::string_view::npos;
      for (size_t p = i; p + endTag.size() <= n; ++p)
        if (Html[p] == '<' && Lower(Html.substr(p, endTag.size())) == endTag) {
          end = p;
          break;
        }
      i = end == std::string_view::npos ? n : end;
      continue;
    }
    open.push_back(std::move(name));
    deepest = std::max(deepest, static_cast<int>(open.size()));
  }
  return deepest;
}

// ---- parser memory -------------------------------------------------------------------------

// The parser's memory: every block is tracked and all of them are freed at
// once, so that a deep tree is never torn down by recursion.
class TGumboArena {
 public:
  // Blocks are released without looking at what they contain, so their order does not matter and
  // no parser clean-up call is needed. Tree nodes and attribute values are invalid once the arena
  // is gone, so it has to outlive each use of the tree.
  ~TGumboArena() {
    for (void* p : FLive) std::free(p);
  }
  // Gumbo takes plain C callbacks, hence a static function that gets the arena through the
  // userdata pointer. A request for 0 bytes is raised to 1, because malloc may answer null for 0
  // and null must mean failure here.
  static void* Allocate(void* Self, size_t Size) {
    void* p = std::malloc(Size ? Size : 1);
    // Running out of memory ends the process here, so the parser is not handed a null block.
    if (!p) std::abort();
    static_cast<TGumboArena*>(Self)->FLive.insert(p);
    return p;
  }
  static void Deallocate(void* Self, void* Ptr) {
    if (!Ptr) return;
    // Only a block still on record is freed. A pointer that was already given back, or did not
    // come from this arena, is ignored, and the destructor cannot free a block a second time.
    if (static_cast<TGumboArena*>(Self)->FLive.erase(Ptr)) std::free(Ptr);
  }

 private:
  // Blocks handed out and not yet returned.
  std::unordered_set<void*> FLive;
};

// ---- encodings --------------------------------------------------------------------------------

bool IsValidUtf8(const std::string& S) {
  // Checks the shape of each sequence: the lead byte gives the length, and each following byte
  // must have the form 10xxxxxx. A single-byte "é" (E9) before a space looks like the start of
  // three bytes, but the space is no continuation, so the text is refused and ToUtf8 turns to the
  // default code page. Empty text passes.
  size_t i = 0;
  const size_t n = S.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(S[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // Length 0 marks a byte that cannot start a sequence. The second test refuses a sequence cut
    // off by the end of the text and keeps the loop below inside the string.
    if (!len || i + len > n) return false;
    for (int k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(S[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// Answers 0 for a name it does not know, which ToUtf8 treats like no declaration. Latin-1 and
// ASCII are read as code page 1252, as browsers do, so that bytes 80 to 9F give printable
// characters.
int CodePageOfCharset(const std::string& Name) {
  const std::string n = Lower(TrimA(Name));
  if (n == "utf-8" || n == "utf8") return 65001;
  if (n == "iso-8859-1" || n == "latin1" || n == "us-ascii" || n == "ascii") return 1252;
  // The number after the prefix is the code page: "windows-1251" gives 1251. If no digits follow,
  // atoi gives 0, which again means unknown.
  if (n.rfind("windows-", 0) == 0) return std::atoi(n.c_str() + 8);
  if (n.rfind("cp", 0) == 0) return std::atoi(n.c_str() + 2);
  if (n == "iso-8859-2") return 28592;
  if (n == "iso-8859-5") return 28595;
  if (n == "iso-8859-15") return 28605;
  if (n == "koi8-r") return 20866;
  if (n == "shift_jis" || n == "shift-jis") return 932;
  if (n == "gb2312" || n == "gbk") return 936;
  if (n == "big5") return 950;
  if (n == "euc-kr") return 949;
  return 0;
}

// The charset a meta element declares within the first bytes, or "".
std::string DeclaredCharset(const std::string& Bytes) {
  // Takes the first "charset=" in the first 4096 bytes, whatever element it is in. That covers
  // both a charset attribute and the longer content="text/html; charset=..." form. The result is
  // in lower case because the searched copy is.
  const std::string head = Lower(std::string_view(Bytes).substr(0, 4096));
  size_t at = head.find("charset=");
  if (at == std::string::npos) return std::string();
  at += 8;
  while (at < head.size() && (head[at] == '"' || head[at] == '\'' || head[at] == ' ')) ++at;
  size_t end = at;
  while (end < head.size() && (std::isalnum(static_cast<unsigned char>(head[end])) || head[end] == '-' || head[end] == '_'))
    ++end;
  return head.substr(at, end - at);
}

// The document as UTF-8.
std::string ToUtf8(const uint8_t* Data, size_t Size, int DefaultCodePage) {
  // A byte order mark outranks a charset declared in the text, so the marks are tested first. The
  // mark itself is dropped so that it does not become a character of the document.
  if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) return std::string(Data + 3, Data + Size);
  if (Size >= 2 && ((Data[0] == 0xFF && Data[1] == 0xFE) || (Data[0] == 0xFE && Data[1] == 0xFF))) {
    const bool le = Data[0] == 0xFF;
    UnicodeString s;
    s.reserve(Size / 2);
    // Starts behind the two-byte mark and joins the bytes in pairs; 41 00 in little-endian order
    // gives U+0041. An odd byte at the end is ignored.
    for (size_t i = 2; i + 1 < Size; i += 2)
      s += static_cast<Char>(le ? Data[i] | (Data[i + 1] << 8) : (Data[i] << 8) | Data[i + 1]);
    return UTF8Encode(s);
  }
  std::string bytes(Data, Data + Size);
  const int declared = CodePageOfCharset(DeclaredCharset(bytes));
  // A declared charset other than UTF-8 is followed even if the bytes would pass as UTF-8. The
  // validity check below serves text that declares UTF-8 or nothing known.
  if (declared && declared != 65001) return UTF8Encode(ZKDecodeCodePage(bytes, declared));
  if (IsValidUtf8(bytes)) return bytes;
  return UTF8Encode(ZKDecodeCodePage(bytes, declared == 65001 ? DefaultCodePage : DefaultCodePage));
}

// ---- CSS values ---------------------------------------------------------------------------------

std::map<std::string, std::string> ParseStyle(std::string_view s) {
  // Maps lower-case property names to trimmed values. A later declaration replaces an earlier one
  // of the same name: "color: Red; COLOR: blue !important" leaves only color with "blue".
  // Declarations without a colon or a name are dropped, and the map stops at 64 entries.
  std::map<std::string, std::string> out;
  size_t i = 0;
  while (i < s.size() && out.size() < 64) {
    size_t semi = s.find(';', i);
    if (semi == std::string_view::npos) semi = s.size();
    std::string_view decl = s.substr(i, semi - i);
    size_t colon = decl.find(':');
    if (colon != std::string_view::npos) {
      std::string name = Lower(TrimA(decl.substr(0, colon)));
      std::string value = TrimA(decl.substr(colon + 1));
      const std::string lv = Lower(value);
      size_t imp = lv.find("!important");
      // The position comes from the lowered copy and is used on the original, which works because
      // both have the same length.
      if (imp != std::string::npos) value = TrimA(std::string_view(value).substr(0, imp));
      if (!name.empty()) out[name] = value;
    }
    i = semi + 1;
  }
  return out;
}

// Accepts null, so the result of Attr can be passed on without a test; a missing style attribute
// gives no declarations.
std::map<std::string, std::string> ParseStyle(const char* Style) {
  return Style ? ParseStyle(std::string_view(Style)) : std::map<std::string, std::string>();
}

// A rule of a style sheet with a simple selector: an element, a class or an
// element with a class.
struct TCssRule {
  // An empty Tag fits any element, and an empty Class makes the rule one for the element alone.
  // Both are stored in lower case, and the lookups lower their names to match.
  std::string Tag, Class;
  std::map<std::string, std::string> Decls;
};

// The limit counts the rules of all style sheets together, since each call of ParseStyleSheet
// appends to the same vector.
constexpr size_t kMaxCssRules = 4096;

// The rules of a style sheet whose selectors are simple; other selectors
// (descendants, pseudo-classes, attributes) and at-rules are skipped.
void ParseStyleSheet(std::string_view Css, std::vector<TCssRule>& Rules) {
  // Comments are removed before anything else, so that one within a selector or between
  // declarations cannot disturb the search for braces. An unclosed comment drops the rest of the
  // sheet.
  std::string text;
  text.reserve(Css.size());
  for (size_t i = 0; i < Css.size(); ++i) {
    if (Css.compare(i, 2, "/*") == 0) {
      size_t end = Css.find("*/", i + 2);
      if (end == std::string_view::npos) break;
      // This is the position of the final slash; the loop's own increment then moves past it.
      i = end + 1;
      continue;
    }
    text += Css[i];
  }
  size_t i = 0;
  while (i < text.size() && Rules.size() < kMaxCssRules) {
    const size_t open = text.find('{', i);
    if (open == std::string::npos) break;
    const std::string selectors = TrimA(std::string_view(text).substr(i, open - i));
    if (!selectors.empty() && selectors[0] == '@') {
      // An at-rule: its block (with the blocks inside) is skipped.
      int depth = 0;
      // Braces are counted from the opening one: "@media print { p { color: red } }" goes 1, 2, 1,
      // 0 and ends at the last brace. If the block is never closed, k reaches the end of the text
      // and the outer loop stops.
      size_t k = open;
      for (; k < text.size(); ++k) {
        if (text[k] == '{') ++depth;
        else if (text[k] == '}' && --depth == 0) break;
      }
      i = k + 1;
      continue;
    }
    const size_t close = text.find('}', open);
    if (close == std::string::npos) break;
    // The block is parsed once and copied into a rule for each selector of the list.
    const auto decls = ParseStyle(std::string_view(text).substr(open + 1, close - open - 1));
    size_t from = 0;
    // The comparison includes the size because from moves to one past the last comma or past the
    // end, so the part after the final comma still gets its turn. "h1, p.note" gives a rule for
    // the element h1 and one with Tag "p" and Class "note".
    while (from <= selectors.size()) {
      size_t comma = selectors.find(',', from);
      if (comma == std::string::npos) comma = selectors.size();
      const std::string sel = Lower(TrimA(std::string_view(selectors).substr(from, comma - from)));
      from = comma + 1;
      TCssRule rule;
      const size_t dot = sel.find('.');
      rule.Tag = sel.substr(0, dot);
      if (dot != std::string::npos) rule.Class = sel.substr(dot + 1);
      auto simple = [](const std::string& S) {
        return std::all_of(S.begin(), S.end(),
                           [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; });
      };
      // A selector with anything but letters, digits, "-" and "_" around its first dot is skipped.
      // ".a.b" fails because its class part would be "a.b", "ul li" because of the blank, and "p."
      // because its class is empty.
      if (sel.empty() || !simple(rule.Tag) || !simple(rule.Class) || (dot != std::string::npos && rule.Class.empty()))
        continue;
      rule.Decls = decls;
      if (Rules.size() < kMaxCssRules) Rules.push_back(std::move(rule));
    }
    i = close + 1;
  }
}

// Color is written only when the answer is true, so callers can preset a value and keep it when
// the text is no colour. The result is always opaque: a fourth value in rgba(...) is not read.
bool ParseColor(const std::string& Text, TAlphaColor& Color) {
  const std::string v = Lower(TrimA(Text));
  if (v.empty()) return false;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  std::string h = v[0] == '#' ? v.substr(1) : v;
  if ((h.size() == 6 || h.size() == 3) && std::all_of(h.begin(), h.end(), [&](char c) { return hex(c) >= 0; })) {
    // Six digits are a colour even without "#", as in bgcolor="ff0000". Three need the "#", so a
    // bare "add" is no colour.
    if (v[0] != '#' && h.size() == 3) return false;
    // Each digit of the short form is doubled: "1af" becomes "11aaff".
    if (h.size() == 3) h = {h[0], h[0], h[1], h[1], h[2], h[2]};
    Color = 0xFF000000u | static_cast<TAlphaColor>(std::strtoul(h.c_str(), nullptr, 16));
    return true;
  }
  if (v.rfind("rgb", 0) == 0) {
    size_t open = v.find('('), close = v.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    std::string inner = v.substr(open + 1, close - open - 1);
    // With commas and slashes turned into blanks, the old form "rgb(1, 2, 3)" and the new one
    // "rgb(1 2 3)" are read by the same strtod loop, which skips blanks by itself.
    for (char& c : inner)
      if (c == ',' || c == '/') c = ' ';
    int parts[3] = {0, 0, 0};
    const char* p = inner.c_str();
    for (int k = 0; k < 3; ++k) {
      char* end = nullptr;
      double d = std::strtod(p, &end);
      if (end == p || !std::isfinite(d)) return false;
      if (*end == '%') {
        // A percentage is taken of 255: 50% gives 127.5, rounded to 128 below. Values outside the
        // range are clamped to 0 and 255 rather than refused.
        d = d * 255.0 / 100.0;
        ++end;
      }
      parts[k] = static_cast<int>(std::lround(std::clamp(d, 0.0, 255.0)));
      p = end;
    }
    Color = TAlphaColorRec::Make(255, static_cast<uint8_t>(parts[0]), static_cast<uint8_t>(parts[1]),
                                 static_cast<uint8_t>(parts[2]));
    return true;
  }
  static const std::map<std::string, TAlphaColor> kNames = {
      {"black", TAlphaColors::Black},   {"white", TAlphaColors::White},     {"red", TAlphaColors::Red},
      {"lime", TAlphaColors::Lime},     {"green", TAlphaColors::Green},     {"blue", TAlphaColors::Blue},
      {"yellow", TAlphaColors::Yellow}, {"cyan", TAlphaColors::Cyan},       {"aqua", TAlphaColors::Aqua},
      {"magenta", TAlphaColors::Magenta}, {"fuchsia", TAlphaColors::Fuchsia}, {"maroon", TAlphaColors::Maroon},
      {"navy", TAlphaColors::Navy},     {"olive", TAlphaColors::Olive},     {"purple", TAlphaColors::Purple},
      {"teal", TAlphaColors::Teal},     {"gray", TAlphaColors::Gray},       {"grey", TAlphaColors::Gray},
      {"silver", TAlphaColors::Silver}, {"orange", TAlphaColors::Orange},   {"darkgray", TAlphaColors::DarkGray},
      {"lightgray", TAlphaColors::LightGray}, {"lightgrey", TAlphaColors::LightGray},
      {"pink", TAlphaColors::Pink},     {"brown", TAlphaColors::Brown},     {"gold", TAlphaColors::Gold},
      {"skyblue", TAlphaColors::SkyBlue}, {"lightblue", TAlphaColors::LightBlue},
      {"lightyellow", TAlphaColors::LightYellow}, {"dodgerblue", TAlphaColors::DodgerBlue}};
  // Only the names listed above are known. Any other word, such as "transparent" or "inherit", is
  // no colour and leaves the caller's value as it was.
  auto it = kNames.find(v);
  if (it == kNames.end()) return false;
  Color = it->second;
  return true;
}

// A CSS length in pixels; Em is the size of an em in pixels. False when the
// text is no length.
bool ParseLength(const std::string& Text, double Em, double& Pixels) {
  // Pixels is left alone when the answer is false, so callers preset their default. Lengths are
  // based on 96 pixels to the inch: "12pt" gives 16, and "1.5em" with an Em of 16 gives 24. A
  // percentage is taken of Em.
  const std::string v = Lower(TrimA(Text));
  char* end = nullptr;
  const double d = std::strtod(v.c_str(), &end);
  // strtod also accepts "inf" and "nan", which must not get into the layout arithmetic.
  if (end == v.c_str() || !std::isfinite(d)) return false;
  // Everything after the number has to be the unit. "12 px" passes because blanks are trimmed,
  // while a list such as "10px 5px" is no single length and fails.
  const std::string unit = TrimA(end);
  if (unit.empty() || unit == "px") Pixels = d;
  else if (unit == "pt") Pixels = d * 96.0 / 72.0;
  else if (unit == "em" || unit == "rem") Pixels = d * Em;
  else if (unit == "%") Pixels = d * Em / 100.0;
  else if (unit == "in") Pixels = d * 96.0;
  else if (unit == "cm") Pixels = d * 96.0 / 2.54;
  else if (unit == "mm") Pixels = d * 96.0 / 25.4;
  else if (unit == "pc") Pixels = d * 16.0;
  else return false;
  // The bound keeps the later conversion to document units within a sensible range, however large
  // the number in the page is.
  Pixels = std::clamp(Pixels, -1.0e6, 1.0e6);
  return true;
}

// The words of a CSS value between blanks, at most Max of them.
std::vector<std::string> CssWords(std::string_view V, size_t Max) {
  // Stops as soon as Max words are collected and ignores the remainder. Splitting knows nothing of
  // brackets, so a colour written with blanks inside comes out as several words.
  std::vector<std::string> out;
  size_t at = 0;
  while (at < V.size() && out.size() < Max) {
    while (at < V.size() && IsSpace(static_cast<unsigned char>(V[at]))) ++at;
    size_t end = at;
    while (end < V.size() && !IsSpace(static_cast<unsigned char>(V[end]))) ++end;
    if (end > at) out.emplace_back(V.substr(at, end - at));
    at = end;
  }
  return out;
}

// The sides of a box shorthand (margin, padding) in pixels: one to four
// lengths, top, right, bottom, left as CSS repeats them; a word that is no
// length counts 0. Returns how many lengths the value gives (0: none).
int BoxSides(const std::string& Value, double Em, double (&Sides)[4]) {
  // "10px 20px" gives 10, 20, 10, 20, and "1px 2px 3px" gives 1, 2, 3, 2. A word such as "auto"
  // stays 0.
  double v[4] = {0, 0, 0, 0};
  const std::vector<std::string> words = CssWords(Value, 4);
  const int n = static_cast<int>(words.size());
  for (int i = 0; i < n; ++i)
    if (!ParseLength(words[static_cast<size_t>(i)], Em, v[i])) v[i] = 0;
  Sides[0] = v[0];
  Sides[1] = n > 1 ? v[1] : v[0];
  Sides[2] = n > 2 ? v[2] : v[0];
  // The missing left side takes the right one, so Sides[1] has to be set before this line.
  Sides[3] = n > 3 ? v[3] : Sides[1];
  return n;
}

// The room a table cell's box takes beside its content, in pixels: its left
// and right padding and borders as its declarations give them.
double HorizontalBoxOfCell(const std::map<std::string, std::string>& Css) {
  // Negative and unreadable lengths count 0. An em is taken as 16 pixels, since the cell's font is
  // not known here. For "padding: 4px 10px; border: 1px solid" the result is 10 + 10 + 1 + 1 = 22.
  auto length = [](const std::string& V) {
    double px = 0;
    return ParseLength(V, 16, px) && px > 0 ? px : 0.0;
  };
  double padLeft = 0, padRight = 0;
  if (auto it = Css.find("padding"); it != Css.end()) {
    double sides[4];
    if (BoxSides(it->second, 16, sides) > 0) {
      padRight = std::max(0.0, sides[1]);
      padLeft = std::max(0.0, sides[3]);
    }
  }
  // The single side replaces what the shorthand gave, in whichever order the page wrote them,
  // because the map does not keep that order.
  if (auto it = Css.find("padding-left"); it != Css.end()) padLeft = length(it->second);
  if (auto it = Css.find("padding-right"); it != Css.end()) padRight = length(it->second);
  // A border's width is the first length of its shorthand; "none" has none.
  auto border = [&](const char* Side) {
    auto it = Css.find(Side);
    // A declaration for the one side is used in place of the general border, not added to it.
    if (it == Css.end()) it = Css.find("border");
    if (it == Css.end()) return 0.0;
    for (const std::string& t : CssWords(it->second, 8)) {
      const std::string v = Lower(t);
      if (v == "none" || v == "hidden") return 0.0;
      if (const double px = length(t); px > 0) return px;
    }
    return 0.0;
  };
  return padLeft + padRight + border("border-left") + border("border-right");
}

// Default is returned for null and for text without a leading number. What follows the number is
// ignored, so "50px" gives 50. The clamp keeps later sums and products within an int.
int ParseInt(const char* Text, int Default) {
  if (!Text) return Default;
  char* end = nullptr;
  long v = std::strtol(Text, &end, 10);
  if (end == Text) return Default;
  return static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
}

// ---- the reader ---------------------------------------------------------------------------------

struct TCtx {
  // An element works on its own copy of this context, so its changes reach its descendants but not
  // its siblings.
  TZKRunFormat Run;
  TZKParaFormat Para;
  // True while blanks and line breaks are kept as they stand in the source.
  bool Pre = false;
  bool Hidden = false;
};

// An instance is meant for one document. Handlers call BreakBlock to say which format comes next
// and OpenParagraph just before they add content, so a block without content leaves no paragraph
// behind.
class THtmlReader {
 public:
  THtmlReader(TCustomZKData& Target, const TZKReaderOptions& Options)
      : FBuilder(Target, Options), FRootFlow(FBuilder.GetRoot()), FFlow(&FRootFlow) {}

  void Run(const uint8_t* Data, size_t Size) {
    // Tested first, before the conversion makes further copies of the data.
    if (Size > kMaxHtmlSize) ZKReaderError(u"Document too large");
    const std::string html = ToUtf8(Data, Size, FBuilder.GetOptions().DefaultCodePage);
    // Done on the text because the parser would already have spent its effort on a deep tree by
    // the time the walk could notice. It is an estimate, so Walk checks the real depth again.
    if (EstimateNesting(html) > kMaxHtmlDepth) ZKReaderError(u"HTML nested too deeply");
    TGumboArena arena;
    GumboOptions options = kGumboDefaultOptions;
    options.allocator = &TGumboArena::Allocate;
    options.deallocator = &TGumboArena::Deallocate;
    options.userdata = &arena;
    // No parse errors are recorded; nothing here reads them.
    options.max_errors = 0;
    // The tree points into the text of html (TagName reads tag names from there), so the string
    // must stay unchanged until the walk is over.
    GumboOutput* out = gumbo_parse_with_options(&options, html.data(), html.size());
    // The tree lives in the arena, which frees it as a whole.
    TCtx ctx;
    ctx.Run = FBuilder.BaseRunFormat();
    ctx.Para = FBuilder.BaseParaFormat();
    // Text directly in the body, outside any block, is written in this format.
    FBlockPara = ctx.Para;
    if (out && out->root) {
      CollectStyleSheets(out->root);
      Walk(out->root, ctx, 0);
    }
    FRootFlow.Finish(0);
    FBuilder.Commit();
  }

 private:
  // Elements known to Gumbo get their name from its table. For others the name is cut out of the
  // original source text and lowered; an element without source text gives an empty name.
  static std::string TagName(const GumboNode* N) {
    const GumboElement& e = N->v.element;
    if (e.tag != GUMBO_TAG_UNKNOWN) return gumbo_normalized_tagname(e.tag);
    GumboStringPiece piece = e.original_tag;
    gumbo_tag_from_original_text(&piece);
    return Lower(std::string_view(piece.data ? piece.data : "", piece.data ? piece.length : 0));
  }

  // Null means the attribute is missing, while an attribute without a value gives an empty string.
  // The pointer belongs to the tree and must not be kept beyond it.
  static const char* Attr(const GumboNode* N, const char* Name) {
    GumboAttribute* a = gumbo_get_attribute(&N->v.element.attributes, Name);
    return a ? a->value : nullptr;
  }

  // Run sizes are in points: 12 points make an em of 16 pixels.
  double EmPixels(const TCtx& C) const { return C.Run.Size * 96.0 / 72.0; }

  // The declarations that apply to N: rules of its element, then of its
  // classes, then its style attribute.
  std::map<std::string, std::string> Declarations(const GumboNode* N, const std::string& Tag) const {
    // Each merge overwrites what is already there, so the order of the three steps is the
    // precedence. With "p {color: red}" and ".x {color: blue}", a p of class x turns blue, unless
    // its style attribute names another colour.
    std::map<std::string, std::string> out;
    auto merge = [&](const std::map<std::string, std::string>& D) {
      for (const auto& [k, v] : D) out[k] = v;
    };
    if (auto it = FTagRules.find(Tag); it != FTagRules.end())
      for (size_t r : it->second) merge(FRules[r].Decls);
    if (const char* cls = Attr(N, "class")) {
      std::string_view list(cls);
      size_t from = 0, count = 0;
      // At most 32 class names of an element are looked up, which bounds the work for one element.
      while (from < list.size() && count++ < 32) {
        while (from < list.size() && IsSpace(static_cast<unsigned char>(list[from]))) ++from;
        size_t end = from;
        while (end < list.size() && !IsSpace(static_cast<unsigned char>(list[end]))) ++end;
        if (end > from) {
          if (auto it = FClassRules.find(Lower(list.substr(from, end - from))); it != FClassRules.end())
            for (size_t r : it->second)
              if (FRules[r].Tag.empty() || FRules[r].Tag == Tag) merge(FRules[r].Decls);
        }
        from = end;
      }
    }
    merge(ParseStyle(Attr(N, "style")));
    return out;
  }

  // Collects the style sheets of the document (without recursion).
  void CollectStyleSheets(const GumboNode* Root) {
    // Children are pushed in reverse so that they are popped in document order. The order matters:
    // rules keep their position in FRules, and of two equal rules the later one wins.
    std::vector<const GumboNode*> stack{Root};
    while (!stack.empty()) {
      const GumboNode* n = stack.back();
      stack.pop_back();
      if (n->type != GUMBO_NODE_ELEMENT) continue;
      const GumboVector& kids = n->v.element.children;
      if (TagName(n) == "style") {
        std::string css;
        for (unsigned i = 0; i < kids.length; ++i) {
          const GumboNode* k = static_cast<const GumboNode*>(kids.data[i]);
          // The size is tested before a piece is added, so the text stops growing once it has
          // reached 1 MB.
          if (k->type == GUMBO_NODE_TEXT && k->v.text.text && css.size() < (size_t(1) << 20)) css += k->v.text.text;
        }
        ParseStyleSheet(css, FRules);
        continue;
      }
      for (unsigned i = kids.length; i-- > 0;) stack.push_back(static_cast<const GumboNode*>(kids.data[i]));
    }
    // The indexes are built once all rules are in. A rule with both element and class is filed
    // under its class only; Declarations then compares its Tag.
    for (size_t i = 0; i < FRules.size(); ++i) {
      if (FRules[i].Class.empty()) FTagRules[FRules[i].Tag].push_back(i);
      else FClassRules[FRules[i].Class].push_back(i);
    }
  }

  // Applies presentational attributes and the declarations of N to C; Box
  // says whether its margins and padding indent its paragraphs. Answers
  // false for elements hidden with display:none.
  bool ApplyStyle(const GumboNode* N, TCtx& C, bool Block, bool Box = true) {
    return ApplyDecls(N, Declarations(N, TagName(N)), C, Block, Box);
  }

  // Attributes are applied first so that declarations override them. The map runs in order of
  // name, not of the source: "margin" comes before "margin-top", which can therefore refine it,
  // and "font-size" comes before the margins, paddings and text-indent, so their em lengths use
  // the element's new size. On false, C may be partly changed and Walk drops it.
  bool ApplyDecls(const GumboNode* N, const std::map<std::string, std::string>& Css, TCtx& C, bool Block, bool Box) {
    TAlphaColor color;
    if (const char* v = Attr(N, "color"); v && ParseColor(v, color)) C.Run.Color = color;
    if (const char* v = Attr(N, "align"); v && Block) SetAlign(C, v);
    for (const auto& [name, value] : Css) {
      const std::string lv = Lower(value);
      if (name == "display" && lv == "none") return false;
      if (name == "color" && ParseColor(value, color)) C.Run.Color = color;
      else if ((name == "background-color" || name == "background") && ParseColor(value, color)) {
        // A block colours its whole paragraph, an inline element only the characters of its run.
        if (Block) C.Para.BackgroundColor = color;
        else C.Run.BackColor = color;
      } else if (name == "font-family") {
        // Only the first family of the list is used, since a run holds one font name. Quotes are
        // removed, so "'Open Sans', serif" gives Open Sans.
        std::string first = value.substr(0, value.find(','));
        first.erase(std::remove(first.begin(), first.end(), '"'), first.end());
        first.erase(std::remove(first.begin(), first.end(), '\''), first.end());
        first = TrimA(first);
        if (!first.empty()) C.Run.FontName = UTF8ToString(first);
      } else if (name == "font-size") {
        // Sizes in points. The zeros for "smaller" and "larger" are not sizes; both words are
        // handled on their own below and scale the inherited size by 1.2.
        static const std::map<std::string, double> kSizes = {{"xx-small", 7}, {"x-small", 7.5}, {"small", 10},
                                                              {"medium", 12}, {"large", 13.5}, {"x-large", 18},
                                                              {"xx-large", 24}, {"smaller", 0}, {"larger", 0}};
        double px = 0;
        auto k = kSizes.find(lv);
        if (k != kSizes.end()) {
          if (lv == "smaller") C.Run.Size = C.Run.Size / 1.2;
          else if (lv == "larger") C.Run.Size = C.Run.Size * 1.2;
          else C.Run.Size = k->second;
        } else if (ParseLength(value, EmPixels(C), px) && px > 0) {
          // Back from pixels to points. An em refers to the size before this change: "2em" inside
          // 10 point text is 26.67 pixels, which gives 20 points.
          C.Run.Size = px * 72.0 / 96.0;
        }
      } else if (name == "font-weight") {
        // A word gives 0 here, so "normal" and numbers below 600 switch off an inherited bold.
        const int w = std::atoi(lv.c_str());
        C.Run.Set(zkfsBold, lv == "bold" || lv == "bolder" || w >= 600);
      } else if (name == "font-style") {
        C.Run.Set(zkfsItalic, lv == "italic" || lv == "oblique");
      } else if (name == "text-decoration" || name == "text-decoration-line") {
        // "none" clears inherited lines before the tests below add those the value names.
        if (lv.find("none") != std::string::npos) {
          C.Run.Set(zkfsUnderline, false);
          C.Run.Set(zkfsStrikeOut, false);
        }
        if (lv.find("underline") != std::string::npos) C.Run.Set(zkfsUnderline, true);
        if (lv.find("line-through") != std::string::npos) C.Run.Set(zkfsStrikeOut, true);
      } else if (name == "vertical-align") {
        // The same shifts as for the sup and sub elements. Values such as "top" or "middle", meant
        // for cells, leave the text where it is.
        if (lv == "super") C.Run.VShift = 33;
        else if (lv == "sub") C.Run.VShift = -33;
        else if (lv == "baseline") C.Run.VShift = 0;
      } else if (name == "white-space") {
        C.Pre = lv == "pre" || lv == "pre-wrap";
      } else if (Block && name == "text-align") {
        SetAlign(C, lv);
      } else if (Block && Box && (name == "margin" || name == "padding")) {
        double sides[4];
        if (BoxSides(value, EmPixels(C), sides) == 0) continue;
        const double top = sides[0], right = sides[1], bottom = sides[2], left = sides[3];
        // Indents are added to the inherited ones, because paragraphs here have no nested boxes:
        // the total has to be carried down. Two nested divs with a left margin of 40 pixels indent
        // their text by 80. The spaces before and after are replaced instead.
        C.Para.LeftIndent += FBuilder.FromPixels(left);
        C.Para.RightIndent += FBuilder.FromPixels(right);
        if (name == "margin") {
          C.Para.SpaceBefore = FBuilder.FromPixels(std::max(0.0, top));
          C.Para.SpaceAfter = FBuilder.FromPixels(std::max(0.0, bottom));
        }
      } else if (Block && Box && (name == "margin-top" || name == "margin-bottom")) {
        double px = 0;
        if (ParseLength(value, EmPixels(C), px)) {
          if (name == "margin-top") C.Para.SpaceBefore = FBuilder.FromPixels(std::max(0.0, px));
          else C.Para.SpaceAfter = FBuilder.FromPixels(std::max(0.0, px));
        }
      } else if (Block && Box && (name == "margin-left" || name == "padding-left")) {
        double px = 0;
        if (ParseLength(value, EmPixels(C), px)) C.Para.LeftIndent += FBuilder.FromPixels(px);
      } else if (Block && Box && (name == "margin-right" || name == "padding-right")) {
        double px = 0;
        if (ParseLength(value, EmPixels(C), px)) C.Para.RightIndent += FBuilder.FromPixels(px);
      } else if (Block && name == "text-indent") {
        double px = 0;
        if (ParseLength(value, EmPixels(C), px)) C.Para.FirstIndent = FBuilder.FromPixels(px);
      } else if (Block && (name == "page-break-before" || name == "break-before")) {
        // Kept in the reader rather than in the context, because the break belongs to whatever is
        // written next. The next paragraph or table takes it and clears the flag.
        if (lv == "always" || lv == "page") FPageBreak = true;
      }
    }
    return true;
  }

  // An unknown word leaves the inherited alignment unchanged.
  static void SetAlign(TCtx& C, const std::string& V) {
    const std::string v = Lower(TrimA(V));
    if (v == "center" || v == "middle") C.Para.Alignment = zkaCenter;
    else if (v == "right") C.Para.Alignment = zkaRight;
    else if (v == "justify") C.Para.Alignment = zkaJustify;
    else if (v == "left") C.Para.Alignment = zkaLeft;
  }

  // li, ul, ol and table are not in the set: Walk adds them to its own test for blocks and passes
  // them to separate handlers.
  static bool IsBlock(const std::string& T) {
    static const std::unordered_set<std::string> kBlocks = {
        "p",       "div",    "h1",      "h2",     "h3",       "h4",         "h5",    "h6",     "blockquote",
        "pre",     "address", "center", "section", "article", "header",     "footer", "nav",   "aside",
        "main",    "figure", "figcaption", "dd",  "dt",       "dl",         "form",   "fieldset", "legend",
        "details", "summary", "listing", "plaintext", "xmp", "body",       "html",   "caption", "hgroup"};
    return kBlocks.count(T) > 0;
  }

  // ---- output ------------------------------------------------------------------------------
  // Opens the paragraph of the current block when text comes.
  void OpenParagraph() {
    // Does nothing while a paragraph is open, so each handler can call it before adding content.
    // Opening one uses up the pending page break and list marker, which therefore appear once, on
    // the first paragraph that has content.
    if (FParaOpen) return;
    TZKItemOptions o;
    if (FPageBreak) o.Include(zkioPageBreakBefore);
    FPageBreak = false;
    const int paraNo = FBuilder.ParaStyle(FBlockPara);
    FFlow->NewParagraph(paraNo, o);
    // The marker has to be the first thing in the paragraph. A ListNo of -1 means that none is
    // waiting.
    if (FPendingMarker.ListNo >= 0) {
      FFlow->AddListMarker(FPendingMarker.ListNo, FPendingMarker.Level, paraNo, FPendingMarker.Start,
                           FPendingMarker.UseStart);
      FPendingMarker.ListNo = -1;
    }
    FParaOpen = true;
    // Blanks at the start of the paragraph are dropped while this is true.
    FLineStart = true;
    FSpace = false;
  }

  // A block starts or ends: what follows goes to a new paragraph in Para.
  void BreakBlock(const TZKParaFormat& Para) {
    // Writes nothing itself, so repeated calls, as at the end of one block and the start of the
    // next, do not produce empty paragraphs.
    FParaOpen = false;
    FSpace = false;
    FBlockPara = Para;
  }

  void Text(const std::string& Utf8, const TCtx& C) {
    if (C.Hidden) return;
    const UnicodeString s = UTF8ToString(Utf8);
    // Preformatted text goes out as one run with its blanks and line feeds. Carriage returns are
    // dropped so that a CR LF pair makes one line break.
    if (C.Pre) {
      UnicodeString run;
      for (Char ch : s) {
        if (ch == u'\r') continue;
        run += ch;
      }
      if (run.empty()) return;
      OpenParagraph();
      FFlow->AddText(run, FBuilder.TextStyle(C.Run));
      // After a final line feed the next text starts a line, where a leading blank must not be
      // written.
      FLineStart = !run.empty() && run.back() == u'\n';
      return;
    }
    // White space is only remembered and then written as one space before the next visible
    // character, even if that is in another element: "a " followed by a bold " b" gives "a", then
    // " b" in bold.
    UnicodeString out;
    for (Char ch : s) {
      if (ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r' || ch == u'\f') {
        FSpace = true;
        continue;
      }
      // FLineStart may still be false from the previous paragraph, so it is not enough to tell a
      // beginning. In "</p> tail" the blank is pending but no paragraph is open, and the test for
      // FParaOpen keeps the new paragraph from starting with a space.
      if (FSpace && !FLineStart && (FParaOpen || !out.empty())) out += u' ';
      FSpace = false;
      out += ch;
      FLineStart = false;
    }
    // Text of blanks only, such as the line breaks between two blocks, must not open a paragraph.
    // The pending space stays noted in FSpace.
    if (out.empty()) return;
    // A space at the end is held back for the text that follows.
    const bool trailing = FSpace;
    // This may clear FSpace, which is why the trailing blank was copied to a local before the
    // call.
    OpenParagraph();
    FFlow->AddText(out, FBuilder.TextStyle(C.Run));
    FLineStart = false;
    FSpace = trailing;
  }

  // ---- walking ----------------------------------------------------------------------------
  void WalkChildren(const GumboNode* N, const TCtx& C, int Depth) {
    const GumboVector& kids = N->v.element.children;
    for (unsigned i = 0; i < kids.length; ++i) Walk(static_cast<const GumboNode*>(kids.data[i]), C, Depth + 1);
  }

  void Walk(const GumboNode* N, const TCtx& Parent, int Depth) {
    // Each level of the tree uses a stack frame of this function, so the limit also bounds the
    // recursion.
    if (Depth > kMaxHtmlDepth) ZKReaderError(u"HTML nested too deeply");
    switch (N->type) {
      case GUMBO_NODE_TEXT:
      case GUMBO_NODE_CDATA:
      case GUMBO_NODE_WHITESPACE:
        Text(N->v.text.text ? N->v.text.text : "", Parent);
        return;
      case GUMBO_NODE_ELEMENT:
      case GUMBO_NODE_TEMPLATE:
        break;
      default:
        return;
    }
    if (N->type == GUMBO_NODE_TEMPLATE) return;
    const std::string tag = TagName(N);
    static const std::unordered_set<std::string> kSkipped = {"head", "script", "style", "title", "template", "noscript",
                                                             "iframe", "object", "svg", "math", "select", "meta",
                                                             "link", "base", "noframes", "frameset", "map", "audio",
                                                             "video", "canvas", "datalist"};
    if (kSkipped.count(tag)) return;
    // Everything the element changes from here on applies to this copy and ends with it.
    TCtx c = Parent;
    const bool block = IsBlock(tag) || tag == "li" || tag == "ul" || tag == "ol" || tag == "table";
    // Options such as the heading mark hold for one block only. A div inside an h1 starts without
    // it, although it inherits the font.
    if (block) c.Para.Options = {};
    // The page's own box (body, html) and cells do not indent their paragraphs.
    const bool box = tag != "body" && tag != "html" && tag != "td" && tag != "th" && tag != "table";
    const auto decls = Declarations(N, tag);
    if (!ApplyDecls(N, decls, c, block, box)) return;

    if (tag == "br") {
      // Opened even if no text has come yet, so that a br in an otherwise empty block still makes
      // a line.
      OpenParagraph();
      FFlow->NewLine();
      FLineStart = true;
      FSpace = false;
      return;
    }
    if (tag == "hr") {
      // A line's width and colour come from its top border, as exports draw it.
      double width = 1;
      TAlphaColor lineColor = 0;
      for (const char* key : {"border", "border-top"}) {
        auto it = decls.find(key);
        if (it == decls.end()) continue;
        std::string_view rest(it->second);
        // Each word is tried as a length, then as a colour: "2px solid #ff0000" sets the width to
        // 2 and the colour to red, and "solid" is neither. As "border-top" is read after "border",
        // it wins where both are given.
        while (!rest.empty()) {
          size_t a = 0;
          while (a < rest.size() && IsSpace(static_cast<unsigned char>(rest[a]))) ++a;
          size_t b = a;
          while (b < rest.size() && !IsSpace(static_cast<unsigned char>(rest[b]))) ++b;
          if (b == a) break;
          const std::string token(rest.substr(a, b - a));
          double px = 0;
          TAlphaColor col = 0;
          if (ParseLength(token, EmPixels(c), px)) width = px;
          else if (ParseColor(token, col)) lineColor = col;
          rest = rest.substr(b);
        }
      }
      // Ends the open paragraph but keeps its format, so text after the line continues in the same
      // style in a new paragraph.
      BreakBlock(FBlockPara);
      FFlow->AddBreak(std::max<TZKStyleLength>(1, FBuilder.FromPixels(std::max(1.0, width))), lineColor);
      return;
    }
    if (tag == "img") return Image(N);
    if (tag == "table") return Table(N, c, Depth);
    if (tag == "ul" || tag == "ol" || tag == "menu" || tag == "dir") return List(N, c, tag == "ol", Depth);
    if (tag == "li") return ListItem(N, c, Depth);

    // Inline formatting.
    if (tag == "b" || tag == "strong") c.Run.Set(zkfsBold, true);
    else if (tag == "i" || tag == "em" || tag == "cite" || tag == "var" || tag == "dfn" || tag == "address")
      c.Run.Set(zkfsItalic, true);
    else if (tag == "u" || tag == "ins") c.Run.Set(zkfsUnderline, true);
    else if (tag == "s" || tag == "strike" || tag == "del") c.Run.Set(zkfsStrikeOut, true);
    else if (tag == "sup") c.Run.VShift = 33;
    else if (tag == "sub") c.Run.VShift = -33;
    else if (tag == "code" || tag == "tt" || tag == "kbd" || tag == "samp") c.Run.FontName = u"monospace";
    else if (tag == "big") c.Run.Size *= 1.2;
    else if (tag == "small") c.Run.Size /= 1.2;
    else if (tag == "th") c.Run.Set(zkfsBold, true);
    else if (tag == "font") {
      if (const char* face = Attr(N, "face")) {
        std::string first = TrimA(std::string(face).substr(0, std::string(face).find(',')));
        if (!first.empty()) c.Run.FontName = UTF8ToString(first);
      }
      if (const char* size = Attr(N, "size")) {
        static const double kSizes[] = {7.5, 10, 12, 13.5, 18, 24, 36};
        // A sign makes the size relative to 3, the default: "+2" gives 5 and with it 18 points.
        // The result is clamped to 1..7 before it is used as an index, so "9" gives 36 points.
        int v = ParseInt(size, 3);
        if (size[0] == '+' || size[0] == '-') v = 3 + v;
        c.Run.Size = kSizes[std::clamp(v, 1, 7) - 1];
      }
    }
    if (tag == "pre" || tag == "listing" || tag == "xmp" || tag == "plaintext") {
      c.Pre = true;
      c.Run.FontName = u"monospace";
    }
    if (tag.size() == 2 && tag[0] == 'h' && tag[1] >= '1' && tag[1] <= '6') {
      static const double kScale[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
      c.Run.Set(zkfsBold, true);
      // Based on the document's base size, not the inherited one, so surrounding font sizes do not
      // multiply. With a base of 12 points an h1 gets 24 and an h2 18.
      c.Run.Size = FBuilder.BaseRunFormat().Size * kScale[tag[1] - '1'];
      c.Para.Options.Include(zkpoHeading);
    }
    if (tag == "center") c.Para.Alignment = zkaCenter;
    if (tag == "blockquote") {
      c.Para.LeftIndent += FBuilder.FromPixels(40);
      c.Para.RightIndent += FBuilder.FromPixels(40);
    }
    if (tag == "dd") c.Para.LeftIndent += FBuilder.FromPixels(40);

    if (block) {
      // The outer format is put back after the children, so "<div>a<p>b</p>c</div>" makes three
      // paragraphs and the third is formatted like the first.
      const TZKParaFormat outer = FBlockPara;
      BreakBlock(c.Para);
      WalkChildren(N, c, Depth);
      BreakBlock(outer);
      return;
    }
    WalkChildren(N, c, Depth);
  }

  void Image(const GumboNode* N) {
    if (FBuilder.GetOptions().IgnorePictures) return;
    const char* src = Attr(N, "src");
    if (!src) return;
    std::vector<uint8_t> bytes = ZKDecodeDataUri(src);
    // A picture whose bytes cannot be had is left out entirely, without its alternative text and
    // without opening a paragraph.
    if (bytes.empty()) return;
    std::unique_ptr<TZKGraphicFM> graphic = TZKGraphicHandler::CreateFromBytes(std::move(bytes));
    if (!graphic) return;
    double w = 0, h = 0;
    if (const char* v = Attr(N, "width")) ParseLength(v, 16, w);
    if (const char* v = Attr(N, "height")) ParseLength(v, 16, h);
    const auto css = ParseStyle(Attr(N, "style"));
    // Read after the attributes, so a size in the style attribute replaces theirs. If the text is
    // no length, the attribute's value stays.
    if (auto it = css.find("width"); it != css.end()) ParseLength(it->second, 16, w);
    if (auto it = css.find("height"); it != css.end()) ParseLength(it->second, 16, h);
    // One given side keeps the picture's proportions.
    if (w > 0 && h <= 0 && graphic->GetWidth() > 0) h = w * graphic->GetHeight() / graphic->GetWidth();
    // The same for a given height: 150 for a picture of 400 by 300 makes the width 200. The test
    // for a positive height avoids a division by zero.
    if (h > 0 && w <= 0 && graphic->GetHeight() > 0) w = h * graphic->GetWidth() / graphic->GetHeight();
    const char* alt = Attr(N, "alt");
    OpenParagraph();
    // A size of 0 stands for a side that is not known, which is the case when the page gives
    // neither of them.
    FFlow->AddPicture(std::move(graphic), w > 0 ? FBuilder.FromPixels(w) : 0, h > 0 ? FBuilder.FromPixels(h) : 0,
                      alt ? UTF8ToString(alt) : UnicodeString());
    // A picture counts as content of its line, so a blank between it and the following text is
    // kept.
    FLineStart = false;
    FSpace = false;
  }

  void List(const GumboNode* N, const TCtx& C, bool Ordered, int Depth) {
    // An entry is pushed in this case too, because the end of the method always pops one. The two
    // list stacks must stay the same size.
    if (FListTypes.size() >= size_t(TZKReaderLimits::MaxListLevels)) {
      // Deeper lists than the list styles have levels: their items stay on the deepest level.
      FListTypes.push_back(FListTypes.back());
    } else {
      TZKListType type = zkltBullet;
      if (Ordered) {
        type = zkltDecimal;
        if (const char* t = Attr(N, "type")) {
          const std::string v(t);
          if (v == "a") type = zkltLowerAlpha;
          else if (v == "A") type = zkltUpperAlpha;
          else if (v == "i") type = zkltLowerRoman;
          else if (v == "I") type = zkltUpperRoman;
        }
      }
      FListTypes.push_back(type);
    }
    // The second value says that the next item is the first of this list and has to set the
    // number; ListItem clears it.
    FListStarts.push_back({ParseInt(Attr(N, "start"), 1), true});
    const TZKParaFormat outer = FBlockPara;
    BreakBlock(C.Para);
    WalkChildren(N, C, Depth);
    BreakBlock(outer);
    FListTypes.pop_back();
    FListStarts.pop_back();
  }

  void ListItem(const GumboNode* N, const TCtx& C, int Depth) {
    const TZKParaFormat outer = FBlockPara;
    BreakBlock(C.Para);
    if (!FListTypes.empty()) {
      // An item nested deeper than the limit is placed on the last level that a list style can
      // hold.
      const size_t levels = std::min<size_t>(FListTypes.size(), TZKReaderLimits::MaxListLevels);
      std::vector<TZKListType> types(FListTypes.begin(), FListTypes.begin() + static_cast<long>(levels));
      std::unique_ptr<TZKListStyle> style = ZKMakeListStyle(FBuilder, types);
      // The marker is only noted here. OpenParagraph writes it when the first content arrives, so
      // in "<li><p>text" it stands in the paragraph of the p and not in an empty one before it.
      FPendingMarker.ListNo = FBuilder.ListStyle(*style);
      FPendingMarker.Level = static_cast<int>(levels) - 1;
      auto& start = FListStarts.back();
      // An item's own value attribute sets the number. Otherwise only the first item does: with
      // start="5" the first item carries 5, and the second has UseStart false, so the numbering
      // simply goes on. An li outside any list gets no marker.
      if (const char* v = Attr(N, "value")) {
        FPendingMarker.Start = ParseInt(v, 1);
        FPendingMarker.UseStart = true;
      } else {
        FPendingMarker.Start = start.first;
        FPendingMarker.UseStart = start.second;
      }
      start.second = false;
    }
    WalkChildren(N, C, Depth);
    // An item without content still shows its marker.
    if (FPendingMarker.ListNo >= 0) {
      // ListNo is still set only if no content opened a paragraph while the children were walked.
      OpenParagraph();
      FFlow->FinishParagraph(FBuilder.TextStyle(C.Run));
    }
    BreakBlock(outer);
  }

  // Cells: the rows of thead, tbody and tfoot, and rows directly in the table.
  void CollectRows(const GumboNode* N, std::vector<const GumboNode*>& Rows, int Depth) {
    if (Depth > kMaxHtmlDepth) ZKReaderError(u"HTML nested too deeply");
    const GumboVector& kids = N->v.element.children;
    for (unsigned i = 0; i < kids.length; ++i) {
      const GumboNode* k = static_cast<const GumboNode*>(kids.data[i]);
      // Only the table's sections are entered, not rows or cells, so the rows of a nested table
      // are left to that table. Rows come out in document order.
      if (k->type != GUMBO_NODE_ELEMENT) continue;
      const std::string t = TagName(k);
      if (t == "tr") Rows.push_back(k);
      else if (t == "thead" || t == "tbody" || t == "tfoot") CollectRows(k, Rows, Depth + 1);
    }
  }

  // Works in stages: the caption, the list of rows, the column widths, the correction of those
  // widths by cell padding and borders, then the cells with their content, and last the table's
  // own settings. The rows are collected first because both the correction and the cells go
  // through them.
  void Table(const GumboNode* N, const TCtx& C, int Depth) {
    const TZKParaFormat outer = FBlockPara;
    BreakBlock(C.Para);
    // A caption is a paragraph before the table.
    const GumboVector& kids = N->v.element.children;
    for (unsigned i = 0; i < kids.length; ++i) {
      const GumboNode* k = static_cast<const GumboNode*>(kids.data[i]);
      if (k->type == GUMBO_NODE_ELEMENT && TagName(k) == "caption") Walk(k, C, Depth + 1);
    }
    std::vector<const GumboNode*> rows;
    CollectRows(N, rows, Depth + 1);
    // Column widths from col elements (in colgroup or directly in the table).
    std::vector<TZKStyleLength> widths;
    // Adds one width for each column the element spans. A declared width goes before the
    // attribute, and an attribute in per cent is ignored because there is no table width to relate
    // it to. The entry 0 means a column without a given width, and the list is cut at MaxSpan
    // entries.
    auto column = [&](const GumboNode* Col) {
      double w = 0;
      const auto css = Declarations(Col, "col");
      if (auto it = css.find("width"); it != css.end()) ParseLength(it->second, 16, w);
      else if (const char* v = Attr(Col, "width"); v && !std::strchr(v, '%')) ParseLength(v, 16, w);
      const int span = std::clamp(ParseInt(Attr(Col, "span"), 1), 1, TZKReaderLimits::MaxSpan);
      for (int k = 0; k < span && widths.size() < size_t(TZKReaderLimits::MaxSpan); ++k)
        widths.push_back(w > 0 ? FBuilder.FromPixels(w) : 0);
    };
    for (unsigned i = 0; i < kids.length; ++i) {
      const GumboNode* k = static_cast<const GumboNode*>(kids.data[i]);
      if (k->type != GUMBO_NODE_ELEMENT) continue;
      const std::string t = TagName(k);
      if (t == "col") column(k);
      if (t != "colgroup") continue;
      const GumboVector& cols = k->v.element.children;
      for (unsigned j = 0; j < cols.length; ++j) {
        const GumboNode* col = static_cast<const GumboNode*>(cols.data[j]);
        if (col->type == GUMBO_NODE_ELEMENT && TagName(col) == "col") column(col);
      }
    }
    // A browser's column holds the padding and borders of its cells beside
    // their content; the column's width here is the content's.
    // The first cell of each column that spans no other column tells.
    {
      const size_t n = widths.size();
      std::vector<int> covered(n, 0);  // rows still taken by a cell from above
      std::vector<bool> known(n, false);
      // Counts the columns with a width that no cell has corrected yet; the search ends as soon as
      // it is 0.
      size_t left = 0;
      for (size_t c = 0; c < n; ++c) left += widths[c] > 0;
      for (size_t r = 0; r < rows.size() && left > 0; ++r) {
        const GumboVector& cells = rows[r]->v.element.children;
        size_t col = 0;
        for (unsigned i = 0; i < cells.length; ++i) {
          const GumboNode* td = static_cast<const GumboNode*>(cells.data[i]);
          if (td->type != GUMBO_NODE_ELEMENT || (TagName(td) != "td" && TagName(td) != "th")) continue;
          while (col < n && covered[col] > 0) ++col;
          // Cells to the right of the declared columns have no width to correct.
          if (col >= n) break;
          const int span = std::clamp(ParseInt(Attr(td, "colspan"), 1), 1, TZKReaderLimits::MaxSpan);
          const int down = std::clamp(ParseInt(Attr(td, "rowspan"), 1), 1, TZKReaderLimits::MaxSpan);
          // A cell spanning several columns cannot tell how its box is shared among them, so it is
          // passed over. The first single cell settles its column even if its own box is 0. A
          // column of 100 pixels whose cell has 10 of padding and 1 of border on each side becomes
          // 78, and never less than 1 unit, since 0 would mean no width.
          if (span == 1 && widths[col] > 0 && !known[col]) {
            known[col] = true;
            --left;
            if (const double box = HorizontalBoxOfCell(Declarations(td, TagName(td))); box > 0)
              widths[col] = std::max<TZKStyleLength>(1, widths[col] - FBuilder.FromPixels(box));
          }
          // The count includes the current row, and the loop below takes one off after each row.
          // With rowspan 2 in the first column it is 2, then 1 for the next row, whose first cell
          // therefore starts in the second column.
          for (size_t k = col; k < n && k < col + static_cast<size_t>(span); ++k) covered[k] = down;
          col += static_cast<size_t>(span);
        }
        for (int& c : covered)
          if (c > 0) --c;
      }
    }
    const char* border = Attr(N, "border");
    // A missing border attribute leaves the borders on, as does one without a number; only a value
    // of 0 turns them off.
    const bool borders = !border || ParseInt(border, 1) != 0;
    TZKTableGrid grid(FBuilder);
    for (const GumboNode* tr : rows) {
      grid.NewRow();
      TCtx rowCtx = C;
      ApplyStyle(tr, rowCtx, true, false);
      TAlphaColor rowColor = 0;
      if (const char* v = Attr(tr, "bgcolor")) ParseColor(v, rowColor);
      const GumboVector& cells = tr->v.element.children;
      for (unsigned i = 0; i < cells.length; ++i) {
        const GumboNode* td = static_cast<const GumboNode*>(cells.data[i]);
        if (td->type != GUMBO_NODE_ELEMENT) continue;
        const std::string t = TagName(td);
        if (t != "td" && t != "th") continue;
        TZKTableGrid::TCellAttrs attrs;
        attrs.HasBorders = borders;
        // Colours are tried from weakest to strongest: the row's bgcolor, the cell's, then the
        // cell's background-color and background declarations. Text that is no colour leaves the
        // previous one in place.
        attrs.Color = rowColor;
        TAlphaColor color;
        if (const char* v = Attr(td, "bgcolor"); v && ParseColor(v, color)) attrs.Color = color;
        TCtx cellCtx = rowCtx;
        // Indents and spacing of the text around the table must not reach into the cells, so the
        // paragraph format starts afresh and only the alignment is taken over. The character
        // format is inherited from the row.
        cellCtx.Para = FBuilder.BaseParaFormat();
        cellCtx.Para.Alignment = rowCtx.Para.Alignment;
        if (t == "th") {
          cellCtx.Run.Set(zkfsBold, true);
          cellCtx.Para.Alignment = zkaCenter;
        }
        const auto css = Declarations(td, t);
        if (auto it = css.find("background-color"); it != css.end() && ParseColor(it->second, color)) attrs.Color = color;
        if (auto it = css.find("background"); it != css.end() && ParseColor(it->second, color)) attrs.Color = color;
        std::string valign = Attr(td, "valign") ? Lower(Attr(td, "valign")) : std::string();
        if (auto it = css.find("vertical-align"); it != css.end()) valign = Lower(it->second);
        if (valign == "top") attrs.VAlign = zkcvaTop;
        else if (valign == "middle" || valign == "center") attrs.VAlign = zkcvaMiddle;
        else if (valign == "bottom") attrs.VAlign = zkcvaBottom;
        double w = 0;
        if (const char* v = Attr(td, "width"); v && !std::strchr(v, '%') && ParseLength(v, 16, w) && w > 0)
          attrs.BestWidth = FBuilder.FromPixels(w);
        TCtx inner = cellCtx;
        // Applied after the defaults of th, so a header cell can declare itself not bold or left
        // aligned.
        ApplyStyle(td, inner, true, false);
        inner.Para.BackgroundColor = 0;  // the cell's colour, not its paragraphs'
        auto content = FBuilder.NewCellContent();
        {
          // The cell's content goes to its own paragraphs.
          TZKFlowWriter flow(*content);
          TZKFlowWriter* savedFlow = FFlow;
          // The paragraph state describes the flow around the table. It is put aside so that the
          // cell starts clean, and put back so that the outer flow goes on as before. As the
          // copies are locals, tables within cells work through the recursion.
          const bool savedOpen = FParaOpen, savedLine = FLineStart, savedSpace = FSpace;
          const TZKParaFormat savedBlock = FBlockPara;
          const auto savedMarker = FPendingMarker;
          std::vector<TZKListType> savedTypes;
          // The swap leaves the reader's own stack empty, so a list inside the cell begins at the
          // first level even if the table stands in a list item.
          std::swap(savedTypes, FListTypes);
          std::vector<std::pair<int, bool>> savedStarts;
          std::swap(savedStarts, FListStarts);
          FFlow = &flow;
          // A marker waiting for the item that holds the table must not be written into a cell; it
          // is restored with the other state.
          FPendingMarker.ListNo = -1;
          BreakBlock(inner.Para);
          WalkChildren(td, inner, Depth + 1);
          // The cell's flow is completed while it is still the current one, and its writer goes
          // out of scope before the content is moved into the grid.
          flow.Finish(FBuilder.TextStyle(inner.Run));
          FFlow = savedFlow;
          FParaOpen = savedOpen;
          FLineStart = savedLine;
          FSpace = savedSpace;
          FBlockPara = savedBlock;
          FPendingMarker = savedMarker;
          std::swap(savedTypes, FListTypes);
          std::swap(savedStarts, FListStarts);
        }
        grid.AddCell(std::move(content), ParseInt(Attr(td, "colspan"), 1), ParseInt(Attr(td, "rowspan"), 1), attrs);
      }
    }
    grid.SetColWidths(std::move(widths));
    std::unique_ptr<TZKTableItemInfo> table = grid.Build();
    if (table) {
      // Both widths are set to 0, the table's frame and the lines of its cells, because the one
      // attribute covers them together.
      if (!borders) {
        table->SetBorderWidth(0);
        table->SetCellBorderWidth(0);
      }
      if (const char* v = Attr(N, "cellpadding")) {
        // The clamp refuses negative padding and bounds very large values before they are turned
        // into document units.
        const int pad = std::clamp(ParseInt(v, 2), 0, 1000);
        table->SetCellHPadding(FBuilder.FromPixels(pad));
        table->SetCellVPadding(FBuilder.FromPixels(pad));
      }
      if (const char* v = Attr(N, "cellspacing")) {
        const int sp = std::clamp(ParseInt(v, 0), 0, 1000);
        table->SetCellHSpacing(FBuilder.FromPixels(sp));
        table->SetCellVSpacing(FBuilder.FromPixels(sp));
      }
      if (FPageBreak) {
        table->SetPageBreakBefore(true);
        FPageBreak = false;
      }
      FFlow->AddTable(std::move(table));
    }
    BreakBlock(outer);
  }

  // The order of these three members matters: FRootFlow is constructed from the builder's root,
  // and FFlow starts by pointing at FRootFlow.
  TZKDocBuilder FBuilder;
  TZKFlowWriter FRootFlow;
  // Where content goes at the moment: the document's flow, or that of the cell being read.
  TZKFlowWriter* FFlow;
  std::vector<TCssRule> FRules;
  // Positions in FRules by element name and by class name, in the order of the style sheets.
  std::map<std::string, std::vector<size_t>> FTagRules, FClassRules;
  // The format the next paragraph gets when content opens it.
  TZKParaFormat FBlockPara;
  bool FParaOpen = false;
  bool FLineStart = true;
  // A blank was read and not yet written; it becomes a space only if more text follows on the
  // line.
  bool FSpace = false;
  bool FPageBreak = false;
  // The marker of the current list item until its first paragraph is opened.
  struct {
    int ListNo = -1, Level = 0, Start = 1;
    bool UseStart = false;
  } FPendingMarker;
  // The open lists, outermost first, with one entry here for each entry of FListStarts.
  std::vector<TZKListType> FListTypes;
  std::vector<std::pair<int, bool>> FListStarts;  // start value, and whether the next item is the list's first
};

}  // namespace

// Decides from the first bytes alone, after a UTF-8 mark and white space. A doctype or a comment
// is enough; otherwise the text must begin with one of the listed tags.
bool ZKIsHTMLData(const uint8_t* Data, size_t Size) {
  size_t i = 0;
  if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) i = 3;
  while (i < Size && IsSpace(Data[i])) ++i;
  if (i >= Size || Data[i] != '<') return false;
  const std::string head = Lower(std::string_view(reinterpret_cast<const char*>(Data + i), std::min<size_t>(Size - i, 64)));
  if (head.rfind("<!doctype html", 0) == 0 || head.rfind("<!--", 0) == 0) return true;
  static const std::unordered_set<std::string> kTags = {
      "html", "head", "body", "meta", "title", "p", "div", "span", "b", "i", "u", "strong", "em", "table", "h1",
      "h2", "h3", "h4", "h5", "h6", "br", "ul", "ol", "li", "font", "a", "img", "pre", "blockquote", "hr", "center",
      "style", "section", "article", "s", "sub", "sup", "tt", "code"};
  size_t k = 1;
  std::string name;
  while (k < head.size() && std::isalnum(static_cast<unsigned char>(head[k]))) name += head[k++];
  // The name has to end like a tag name does, with ">", "/" or a blank. This turns away XML such
  // as "<b:item>", and "<?xml", where the name is empty and "?" follows.
  if (k < head.size() && !(head[k] == '>' || head[k] == '/' || IsSpace(static_cast<unsigned char>(head[k])))) return false;
  return kTags.count(name) > 0;
}

// Each call makes a reader of its own, so no rules, list levels or paragraph state carry over from
// one document to the next.
void LoadHTMLBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target, const TZKReaderOptions& Options) {
  THtmlReader reader(Target, Options);
  reader.Run(Data, Size);
}

void LoadHTMLIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options) {
  // Charset detection, the nesting check and the parser need the whole text at once, so the stream
  // is read into memory first. The buffer lives until the load returns.
  const std::vector<uint8_t> bytes = ZKReadAllInput(Stream);
  LoadHTMLBytesIntoZKData(bytes.data(), bytes.size(), Target, Options);
}

}  // namespace zk
