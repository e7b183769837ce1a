/*
 * Reads RTF bytes in one forward pass and builds a document from them. The tokenizer splits the
 * input into groups, words and text bytes; a stack of group states, copied at each brace, says
 * where the text goes and how it is formatted. Text is gathered as raw bytes, decoded by code
 * page, and sent out as runs whenever the format, group or destination may change. Runs, pictures
 * and marks go to the root flow or to the open table cell, and finished rows wait until the table
 * ends, because the column grid needs the edges of all of them. The builder's Commit comes last,
 * after the whole input has been parsed; a malformed or oversized input raises a reader error
 * before that.
 */
#include "scrivane/RtfReader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "rtl/SysUtils.h"
#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"
#include "scrivane/TableItem.h"

namespace zk {

// Tells RTF by its opening bytes after optional blanks and line ends. Any other leading byte, a
// byte order mark for example, makes the answer false.
bool ZKIsRTFData(const uint8_t* Data, size_t Size) {
  size_t i = 0;
  while (i < Size && (Data[i] == ' ' || Data[i] == '\t' || Data[i] == '\r' || Data[i] == '\n')) ++i;
  // The loop stops at Size at the latest, so the subtraction cannot wrap, and the length test
  // keeps memcmp inside the data.
  return Size - i >= 5 && std::memcmp(Data + i, "{\\rtf", 5) == 0;
}

namespace {

// Fonts past this number get no entry. FindFont then answers null for them and the text keeps the
// base font name.
constexpr int kMaxFonts = 65536;
constexpr int kMaxColors = 65536;
// Caps three things: the lists, the list overrides and the cache of list styles made from them.
constexpr int kMaxLists = 4096;
constexpr int kMaxCellsPerRow = 1000;

// Where the text of a group goes.
enum class TDest : uint8_t {
  // The document's body. A new group inherits its parent's destination, so the value holds for
  // nested groups until a destination word changes it.
  Normal,
  // Text and most words are dropped, but \bin is still carried out, since its raw bytes have to be
  // stepped over.
  Skip,
  FontTable,
  ColorTable,
  Pict,
  ListText,  // \listtext, \pntext: the visible marker of a paragraph
  ListTable,
  List,
  ListLevel,
  LevelText,
  ListOverrideTable,
  ListOverride,
  OverrideLevel,  // \lfolevel
};

// Character format of a group. The comparison decides where a run ends: AppendText starts a new
// run as soon as a field differs from the gathered text's format.
struct TCharProps {
  int Font = -1;  // -1: the default font
  // Half points, as \fs gives them: 24 is 12 pt.
  int SizeHalf = 24;
  bool Bold = false, Italic = false, Underline = false, Strike = false, Hidden = false;
  int Fore = 0, Back = 0, Highlight = 0;  // colour table indices; 0 = automatic
  int VShift = 0;
  bool operator==(const TCharProps&) const = default;
};

// Paragraph format of a group, lengths in twips. \pard replaces the whole structure, table
// membership and list included.
struct TParaProps {
  TZKAlignment Align = zkaLeft;
  int Li = 0, Ri = 0, Fi = 0, Sb = 0, Sa = 0, Sl = 0;
  // Sl counts as a multiple of single spacing when this is set; otherwise ParaStyleOf uses 100
  // percent.
  bool SlMult = false;
  int Shading = 0;  // \cbpat
  bool InTable = false;
  bool Keep = false, KeepNext = false, PageBreakBefore = false;
  // Ls is the \ls number that leads to a list through FOverrides; 0 or less means no list. Ilvl is
  // the level, from 0 to 8.
  int Ls = 0, Ilvl = 0;
  bool BottomBorder = false;
  int BorderWidth = 0, BorderColor = 0;
  bool Heading = false;
};

// Which border the \brdr... words that follow describe.
enum class TBorderTarget : uint8_t { None, ParaBottom, Other };

// What a brace saves and restores. OpenGroup pushes a copy of the current state and CloseGroup
// drops it, so changes made inside a group end with it.
struct TGroup {
  TDest Dest = TDest::Normal;
  TCharProps Char;
  TParaProps Para;
  int UC = 1;
};

struct TFont {
  UnicodeString Name;
  int CodePage = 0;  // 0: the document's
};

// One cell of a row definition. The attribute words come before \cellx, which supplies the right
// edge and completes the cell.
struct TCellDef {
  // The right edge in twips; 64 bits, so that edges made after the last
  // given one (one twip, or an inch, further each) cannot overflow.
  int64_t Right = 0;
  bool HasRight = false;
  bool MergeFirst = false, Merge = false, VFirst = false, VMerge = false;
  int Color = 0;
  TZKCellVAlign VAlign = zkcvaDefault;
};

// Row definition as \trowd and the words after it build it. Pending collects the attributes of the
// cell whose \cellx has not come yet.
struct TRowDef {
  std::vector<TCellDef> Cells;
  TCellDef Pending;
  int Left = 0;
};

// A finished row. The number of contents and the number of definitions may differ; EndTable evens
// them out.
struct TRow {
  std::vector<std::unique_ptr<TCustomZKData>> Cells;
  TRowDef Def;
};

// One level of a list. Text is the raw \leveltext: its first character is a length, and characters
// below 9 stand for the numbers of levels.
struct TListLevelDef {
  int Nfc = 0;
  int StartAt = 1;
  int Li = 0, Fi = 0;
  UnicodeString Text;
  bool HasText = false;
};

struct TListDef {
  int Id = 0;
  std::vector<TListLevelDef> Levels;
};

// Links an \ls number to a list and may give levels another start value. LevelCount counts the
// \lfolevel groups seen, so the current one has index LevelCount - 1.
struct TOverrideDef {
  int ListId = 0;
  int Ls = 0;
  std::map<int, int> StartAt;  // level -> start value
  int LevelCount = 0;
};

// Turns a \fcharset number into a code page, 204 into 1251 for example. An unlisted charset gives
// 0, and CurrentCodePage then falls back to the document's code page.
int CodePageOfCharset(int Charset) {
  switch (Charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    default: return 0;
  }
}

// A Windows device-independent bitmap as a BMP file.
std::vector<uint8_t> DibToBmp(const std::vector<uint8_t>& Dib) {
  // The fixed fields read below end before byte 36, so 40 bytes cover them all. An empty result
  // means the data could not be wrapped.
  if (Dib.size() < 40) return {};
  auto u32 = [&](size_t At) {
    return uint32_t(Dib[At]) | uint32_t(Dib[At + 1]) << 8 | uint32_t(Dib[At + 2]) << 16 | uint32_t(Dib[At + 3]) << 24;
  };
  const uint32_t header = u32(0);
  if (header < 40 || header > Dib.size()) return {};
  const uint32_t bits = uint32_t(Dib[14]) | uint32_t(Dib[15]) << 8;
  const uint32_t compression = u32(16);
  uint32_t colors = u32(32);
  // In a bitmap header a colour count of 0 with 8 bits or fewer means a full palette: 8 bits give
  // 256 entries.
  if (colors == 0 && bits <= 8) colors = 1u << bits;
  if (colors > 65536) return {};
  // The pixels start after the 14-byte file header, the info header and the palette of 4 bytes per
  // entry: 14 + 40 + 256 * 4 = 1078 for a full 8-bit palette. The sum is made in 64 bits because
  // the header size comes from the data.
  uint64_t offset = 14 + uint64_t(header) + uint64_t(colors) * 4;
  // With a 40-byte header, the channel masks of these two compressions lie between header and
  // palette and have to be counted: three masks of 4 bytes, or four with alpha.
  if (header == 40 && (compression == 3 || compression == 6)) offset += compression == 3 ? 12 : 16;
  const uint64_t total = 14 + uint64_t(Dib.size());
  // The pixel offset must lie within the file, and the file size must fit the 32-bit field written
  // below.
  if (offset > total || total > 0xFFFFFFFFu) return {};
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(total));
  auto put32 = [&](uint32_t V) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(V >> (8 * k)));
  };
  out.push_back('B');
  out.push_back('M');
  put32(static_cast<uint32_t>(total));
  put32(0);
  put32(static_cast<uint32_t>(offset));
  out.insert(out.end(), Dib.begin(), Dib.end());
  return out;
}

// Reader for one document: construct it and call Run once. It keeps pointers into the caller's
// bytes without copying them, so these must outlive it.
class TRtfReader {
 public:
  TRtfReader(const uint8_t* Data, size_t Size, TCustomZKData& Target, const TZKReaderOptions& Options)
      : FData(Data), FSize(Size), FBuilder(Target, Options), FRootFlow(FBuilder.GetRoot()) {
    // Holds until \ansicpg, \mac, \pc or \pca names another code page.
    FCodePage = Options.DefaultCodePage;
  }

  void Run() {
    if (!ZKIsRTFData(FData, FSize)) ZKReaderError(u"Not an RTF document");
    while (FPos < FSize && FData[FPos] != '{') ++FPos;
    // A table that ends the document has no later paragraph to close it, so EndTable is called
    // here. The group stack is empty by then, and G() answers with the state saved from the
    // document's group.
    Parse();
    FlushText();
    EndTable();
    FRootFlow.Finish(0);
    FBuilder.Commit();
  }

 private:
  // ---- tokens --------------------------------------------------------------------------
  void Parse() {
    // Each turn consumes at least one byte, so the loop ends. Raw line ends are no text in RTF and
    // do not count as fallback characters either.
    while (FPos < FSize) {
      const uint8_t c = FData[FPos];
      if (c == '{') {
        ++FPos;
        OpenGroup();
      } else if (c == '}') {
        ++FPos;
        CloseGroup();
        if (FStack.empty()) return;  // the document's own group closed: the rest is not ours
      } else if (c == '\\') {
        ++FPos;
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        ++FPos;
      } else {
        ++FPos;
        if (FStack.empty()) continue;
        if (FSkipChars > 0) {
          --FSkipChars;
          continue;
        }
        TextByte(c);
      }
    }
    // Input that stops inside a group is refused as a whole, not loaded up to that point.
    if (!FStack.empty()) ZKReaderError(u"Unexpected end of RTF data");
  }

  // Gathered text goes out first: it belongs to the outer group's destination, which the inner
  // group may change. A pending fallback count ends here too.
  void OpenGroup() {
    FlushText();
    if (static_cast<int>(FStack.size()) >= TZKReaderLimits::MaxNesting) ZKReaderError(u"RTF groups nested too deeply");
    FSkipChars = 0;
    FStack.push_back(FStack.empty() ? TGroup{} : FStack.back());
    FStarred = false;
  }

  // The order matters: text is flushed while the group's format and destination are still current,
  // then EndDestination uses what was collected, and then the state is popped.
  void CloseGroup() {
    FlushText();
    FSkipChars = 0;
    if (FStack.empty()) return;
    const TDest dest = FStack.back().Dest;
    // Seen from inside the document's own group there is no outer destination; Skip stands in for
    // it.
    const TDest outer = FStack.size() > 1 ? FStack[FStack.size() - 2].Dest : TDest::Skip;
    EndDestination(dest, outer);
    // The document's own state stays for what is finished after its group closed.
    if (FStack.size() == 1) FLastGroup = FStack.back();
    FStack.pop_back();
    FStarred = false;
  }

  // The current state. Once the document's group has closed this is its saved copy, so the
  // finishing steps in Run still have a paragraph and character format.
  TGroup& G() { return FStack.empty() ? FLastGroup : FStack.back(); }

  void ControlWord() {
    if (FPos >= FSize) return;
    const uint8_t c = FData[FPos];
    if (!IsLetter(c)) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    // Letters past the 32nd are consumed but not kept, so a very long name cannot spill into the
    // text.
    std::string name;
    while (FPos < FSize && IsLetter(FData[FPos])) {
      if (name.size() < 32) name += static_cast<char>(FData[FPos]);
      ++FPos;
    }
    bool hasParam = false;
    bool negative = false;
    int64_t value = 0;
    // A minus sign belongs to the word when a digit follows: \li-360 gives -360, while in \b-x the
    // minus stays in the input as text.
    if (FPos < FSize && FData[FPos] == '-' && FPos + 1 < FSize && IsDigit(FData[FPos + 1])) {
      negative = true;
      ++FPos;
    }
    while (FPos < FSize && IsDigit(FData[FPos])) {
      hasParam = true;
      // Past 2^40 further digits are consumed without being added, so the value cannot overflow.
      // The clamp below then brings it into 32 bits: \fs99999999999 arrives as 2147483647.
      if (value < int64_t(1) << 40) value = value * 10 + (FData[FPos] - '0');
      ++FPos;
    }
    // One space is taken, and a second one is text: "\b  x" yields " x" in bold.
    if (FPos < FSize && FData[FPos] == ' ') ++FPos;  // the delimiter belongs to the word
    if (negative) value = -value;
    value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (FStack.empty()) return;
    Word(name, hasParam, static_cast<int>(value));
  }

  static bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
  static int HexValue(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  void ControlSymbol(uint8_t c) {
    if (FStack.empty()) return;
    switch (c) {
      case '\'': {
        int hi = FPos < FSize ? HexValue(FData[FPos]) : -1;
        int lo = FPos + 1 < FSize ? HexValue(FData[FPos + 1]) : -1;
        // Without two hex digits nothing more is consumed, and what follows is read as ordinary
        // input.
        if (hi < 0 || lo < 0) return;
        FPos += 2;
        // A \'xx escape counts as one fallback character, whatever its length in the file.
        if (FSkipChars > 0) {
          --FSkipChars;
          return;
        }
        // Marked as escaped, so that a ';' written this way is taken as text and not as the end of
        // a table entry.
        TextByte(static_cast<uint8_t>(hi * 16 + lo), true);
        return;
      }
      // Remembered for the next control word, which reads and clears it in Word.
      case '*': FStarred = true; return;
      case '\\': case '{': case '}':
        if (FSkipChars > 0) { --FSkipChars; return; }
        TextByte(c, true);
        return;
      case '~': SkipOr(u"\u00A0"); return;
      case '_': SkipOr(u"\u2011"); return;
      case '-': return;  // optional hyphen
      case '\r': case '\n':  // "\" before a line end is a paragraph mark
        // The text before the mark has to be in the paragraph before WordPar finishes it.
        FlushText();
        if (G().Dest == TDest::Normal) WordPar();
        return;
      case '\t': SkipOr(u"\t"); return;
      default: return;
    }
  }

  void SkipOr(const UnicodeString& S) {
    if (FSkipChars > 0) {
      --FSkipChars;
      return;
    }
    AddChars(S);
  }

  // ---- text ----------------------------------------------------------------------------
  int CurrentCodePage() {
    // Body and marker text follow the code page of their font, when it has one. Names in the font
    // table and the other destinations use the document's.
    if (G().Dest == TDest::Normal || G().Dest == TDest::ListText) {
      const TFont* f = FindFont(G().Char.Font < 0 ? FDefaultFont : G().Char.Font);
      if (f && f->CodePage > 0) return f->CodePage;
    }
    return FCodePage;
  }

  // Sorts one text byte by destination. Escaped tells that it came from an escape, so ';' and the
  // like lose their structural meaning.
  void TextByte(uint8_t B, bool Escaped = false) {
    const TDest d = G().Dest;
    if (d == TDest::Skip) return;
    if (d == TDest::Pict) {
      PictByte(B);
      return;
    }
    // These destinations hold words and no text; the text of a level lies in its own LevelText
    // group.
    if (d == TDest::ListTable || d == TDest::List || d == TDest::ListOverrideTable || d == TDest::ListOverride ||
        d == TDest::OverrideLevel || d == TDest::ListLevel)
      return;
    // The separator closes a font or colour entry. Bytes are decoded first so that FDestText holds
    // the whole font name when EndTableEntry reads it.
    if (!Escaped && (d == TDest::FontTable || d == TDest::ColorTable) && B == ';') {
      FlushBytes();
      EndTableEntry(d);
      return;
    }
    if (d == TDest::ColorTable) return;
    if (!Escaped && d == TDest::LevelText && B == ';') return;
    const int cp = CurrentCodePage();
    // FBytes is decoded in one piece, so it may hold bytes of one code page at a time.
    if (!FBytes.empty() && cp != FBytesCodePage) FlushBytes();
    FBytesCodePage = cp;
    FBytes += static_cast<char>(B);
  }

  // Decoding waits until the bytes are complete, so a double-byte character given as two \'xx
  // escapes reaches the decoder whole.
  void FlushBytes() {
    if (FBytes.empty()) return;
    UnicodeString s = ZKDecodeCodePage(FBytes, FBytesCodePage);
    FBytes.clear();
    AppendText(s);
  }

  // Bytes gathered earlier stand before S in the document and must be decoded first to keep the
  // order.
  void AddChars(const UnicodeString& S) {
    FlushBytes();
    AppendText(S);
  }

  // Text for the current destination, in the current character format.
  void AppendText(const UnicodeString& S) {
    if (FStack.empty()) return;
    const TDest d = G().Dest;
    if (d == TDest::Normal) {
      // A run has one format. A change sends out the old text before the new format is noted.
      if (!FText.empty() && !(G().Char == FTextProps)) FlushRun();
      if (FText.empty()) FTextProps = G().Char;
      FText += S;
      // Bounds the memory of one long run; the text goes on in a further run of the same
      // paragraph.
      if (FText.size() > (size_t(1) << 20)) FlushRun();
    } else if (d == TDest::FontTable || d == TDest::LevelText || d == TDest::ListText) {
      // Names and marker texts are short. Once 4096 characters are reached, more is dropped.
      if (FDestText.size() < 4096) FDestText += S;
    }
  }

  // Gathered text goes out, in the format it was read in.
  void FlushText() {
    // Bytes before run, since decoding them may add to FText.
    FlushBytes();
    FlushRun();
  }

  void FlushRun() {
    if (FText.empty()) return;
    UnicodeString text = std::move(FText);
    FText.clear();
    // Routing uses the current paragraph state, which is why Word flushes before it lets a word
    // change that state. Flow() is asked again afterwards, as BeginContent may open a cell or end
    // a table.
    BeginContent();
    Flow().AddText(text, TextStyleOf(FTextProps), FTextProps.Hidden);
  }

  // ---- the document's own words -----------------------------------------------------------
  void Word(const std::string& W, bool HasParam, int P) {
    // The star applies to the word right after it, so it is taken and cleared before anything
    // else.
    const bool starred = FStarred;
    FStarred = false;
    // Handled before the destinations, skipped ones included: the raw bytes may contain braces and
    // backslashes that must not be parsed.
    if (W == "bin") {
      Binary(HasParam ? P : 0);
      return;
    }
    if (W == "u") {
      FlushBytes();
      int v = P < 0 ? P + 65536 : P;
      if (v < 0 || v > 0xFFFF) v = 0xFFFD;
      UnicodeString s(1, static_cast<Char>(v));
      AppendText(s);
      FSkipChars = G().UC;
      return;
    }
    FSkipChars = 0;
    // Flushed before the word acts, because it may change the format, paragraph or destination
    // that the gathered text was read under.
    FlushText();
    if (Destination(W, starred)) return;
    const TDest d = G().Dest;
    if (d == TDest::Skip) return;
    // The tables come before CharWord: \f declares a font inside the font table and selects one in
    // the text.
    if (d == TDest::FontTable) return FontWord(W, HasParam, P);
    if (d == TDest::ColorTable) return ColorWord(W, P);
    if (d == TDest::Pict) return PictWord(W, HasParam, P);
    if (d == TDest::ListTable || d == TDest::List || d == TDest::ListLevel || d == TDest::LevelText ||
        d == TDest::ListOverrideTable || d == TDest::ListOverride || d == TDest::OverrideLevel)
      return ListWord(W, HasParam, P);
    if (DocumentWord(W, HasParam, P)) return;
    if (CharWord(W, HasParam, P)) return;
    if (ParaWord(W, HasParam, P)) return;
    if (TableWord(W, HasParam, P)) return;
    SpecialWord(W, HasParam, P);
  }

  // Sets the current group's destination and answers whether the word was used up. The outer
  // destination comes back by itself when the group closes. A list word outside its expected
  // parent falls through and opens nothing.
  bool Destination(const std::string& W, bool Starred) {
    // Some content is stored twice, for old and new readers. Skipping nonshppict while shppict is
    // read takes such a picture once; in the same way a field's instruction is dropped and its
    // result kept.
    static const std::set<std::string> kSkipped = {
        "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf",
        "footnote", "annotation", "atnid", "atnauthor", "atnref", "atndate", "fldinst", "nonshppict", "shpinst",
        "themedata", "colorschememapping", "latentstyles", "datastore", "xmlnstbl", "rsidtbl", "generator",
        "filetbl", "revtbl", "userprops", "docvar", "pgdsctbl", "mmathPr", "nesttableprops", "ftnsep", "ftnsepc",
        "ftncn", "aftnsep", "aftnsepc", "aftncn", "template", "comment", "falt", "panose", "listname", "pn",
        "pnseclvl", "xe", "tc", "txe", "rxe", "bkmkstart", "bkmkend", "objdata", "objclass", "objname", "fonttbl_",
        "private", "author", "operator", "title", "subject", "keywords", "doccomm", "company", "buptim", "creatim",
        "revtim", "printim", "levelnumbers", "wgrffmtfilter", "pgdsc", "defchp", "defpap", "listpicture", "blipuid",
        "picprop", "shptxt", "sp", "sn", "sv", "formfield", "datafield", "hlinkbase", "background", "passwordhash",
        "ud", "upr", "ts", "tsrowd", "factoidname", "mmathPict", "oleclsid", "oldcprops", "oldpprops", "oldtprops",
        "oldsprops", "protusertbl", "fchars", "lchars", "pxe", "ebcstart", "ebcend", "tcn", "txttbxbackcolor"};
    if (W == "fonttbl") { G().Dest = TDest::FontTable; return true; }
    if (W == "colortbl") { G().Dest = TDest::ColorTable; FColorEntry = {}; return true; }
    if (W == "pict") {
      // A picture is accepted in body text alone. Inside a marker or another destination, or when
      // the options ignore pictures, its data is skipped.
      if (G().Dest != TDest::Normal || FBuilder.GetOptions().IgnorePictures) {
        G().Dest = TDest::Skip;
      } else {
        G().Dest = TDest::Pict;
        FPict = {};
      }
      return true;
    }
    if (W == "listtable") { G().Dest = TDest::ListTable; return true; }
    if (W == "listoverridetable") { G().Dest = TDest::ListOverrideTable; return true; }
    if (W == "list" && G().Dest == TDest::ListTable) {
      G().Dest = TDest::List;
      if (static_cast<int>(FLists.size()) < kMaxLists) FLists.emplace_back();
      return true;
    }
    if (W == "listlevel" && G().Dest == TDest::List) {
      G().Dest = TDest::ListLevel;
      if (!FLists.empty() && FLists.back().Levels.size() < 9) FLists.back().Levels.emplace_back();
      return true;
    }
    if (W == "leveltext" && G().Dest == TDest::ListLevel) {
      G().Dest = TDest::LevelText;
      // FDestText is shared by the font table, level texts and list markers, so it starts empty
      // here.
      FDestText.clear();
      return true;
    }
    if (W == "listoverride" && G().Dest == TDest::ListOverrideTable) {
      G().Dest = TDest::ListOverride;
      // Collected apart and stored when the group closes, because \ls, the key in FOverrides, may
      // come after the levels.
      FOverride = {};
      return true;
    }
    if (W == "lfolevel" && G().Dest == TDest::ListOverride) {
      G().Dest = TDest::OverrideLevel;
      ++FOverride.LevelCount;
      return true;
    }
    if (W == "listtext" || W == "pntext") {
      G().Dest = G().Dest == TDest::Normal ? TDest::ListText : TDest::Skip;
      FDestText.clear();
      return true;
    }
    // Containers whose content is read as the document's.
    if (W == "field" || W == "fldrslt" || W == "shppict" || W == "shp" || W == "shprslt" || W == "object" ||
        W == "result")
      return true;
    // Everything else that opens a destination is skipped: the ones named
    // here and every starred one the reader does not know.
    if (kSkipped.count(W) || Starred) {
      // The containers above are tested first, so a starred \shppict is read and does not end up
      // here.
      G().Dest = TDest::Skip;
      return true;
    }
    return false;
  }

  // Called for each closing group. Nested groups inherit the destination, so Outer is needed to
  // tell the group that opened it from one inside it: a brace pair within \pict must not finish
  // the picture.
  void EndDestination(TDest D, TDest Outer) {
    switch (D) {
      case TDest::Pict:
        if (Outer != TDest::Pict) EndPicture();
        break;
      case TDest::ListText:
        if (Outer == TDest::Normal) FPendingListText = FDestText;
        FDestText.clear();
        break;
      case TDest::LevelText:
        if (Outer == TDest::ListLevel && !FLists.empty() && !FLists.back().Levels.empty()) {
          FLists.back().Levels.back().Text = FDestText;
          FLists.back().Levels.back().HasText = true;
        }
        FDestText.clear();
        break;
      case TDest::ListOverride:
        if (Outer == TDest::ListOverrideTable && FOverride.Ls > 0 && FOverrides.size() < size_t(kMaxLists))
          FOverrides[FOverride.Ls] = FOverride;
        break;
      case TDest::FontTable:
        // An entry without a closing ';' still names its font.
        if (Outer != TDest::FontTable) FDestText.clear();
        break;
      default: break;
    }
  }

  void Binary(int N) {
    // A length beyond the remaining input would move FPos past the end; a negative one is refused
    // as well.
    if (N < 0 || static_cast<uint64_t>(N) > FSize - FPos) ZKReaderError(u"Invalid RTF binary data");
    const size_t n = static_cast<size_t>(N);
    // Outside a picture the bytes are just stepped over.
    if (!FStack.empty() && G().Dest == TDest::Pict) {
      if (FPict.Bytes.size() + n > static_cast<size_t>(TZKReaderLimits::MaxPictureSize))
        ZKReaderError(u"RTF picture too large");
      FPict.Bytes.insert(FPict.Bytes.end(), FData + FPos, FData + FPos + n);
      // From here on PictByte ignores text in this picture, so stray characters are not taken as
      // hex digits.
      FPict.Binary = true;
    }
    FPos += n;
  }

  // ---- font and colour tables -------------------------------------------------------------
  const TFont* FindFont(int Id) const {
    auto it = FFonts.find(Id);
    return it == FFonts.end() ? nullptr : &it->second;
  }

  void FontWord(const std::string& W, bool HasParam, int P) {
    if (W == "f") {
      // \f opens a font entry, and FFontId directs the charset, code page and name that follow to
      // it. At the limit, known numbers can still be selected but new ones are not added.
      FDestText.clear();
      FFontId = P;
      if (FFonts.size() < size_t(kMaxFonts) || FFonts.count(P)) FFonts[P];
    } else if (W == "fcharset") {
      auto it = FFonts.find(FFontId);
      if (it != FFonts.end()) it->second.CodePage = CodePageOfCharset(P);
    } else if (W == "cpg") {
      auto it = FFonts.find(FFontId);
      if (it != FFonts.end() && P > 0) it->second.CodePage = P;
    }
  }

  void EndTableEntry(TDest D) {
    if (D == TDest::FontTable) {
      auto it = FFonts.find(FFontId);
      if (it != FFonts.end()) {
        UnicodeString name = Trim(FDestText);
        // An empty name leaves the entry as it was, and TextStyleOf then keeps the base font name.
        if (!name.empty()) it->second.Name = name;
      }
      FDestText.clear();
    } else if (D == TDest::ColorTable) {
      // An entry without components is stored as 0, the automatic colour, so the later indices
      // stay right: in {\colortbl;\red255\green0\blue0;} entry 0 is automatic and \cf1 gives
      // opaque red.
      if (FColors.size() < size_t(kMaxColors))
        FColors.push_back(FColorEntry.Seen ? TAlphaColorRec::Make(255, FColorEntry.R, FColorEntry.G, FColorEntry.B) : 0);
      FColorEntry = {};
    }
  }

  void ColorWord(const std::string& W, int P) {
    const uint8_t v = static_cast<uint8_t>(std::clamp(P, 0, 255));
    // One component is enough to make the entry a real colour; those not given stay 0.
    if (W == "red") { FColorEntry.R = v; FColorEntry.Seen = true; }
    else if (W == "green") { FColorEntry.G = v; FColorEntry.Seen = true; }
    else if (W == "blue") { FColorEntry.B = v; FColorEntry.Seen = true; }
  }

  TAlphaColor ColorAt(int Index) const {
    // Index 0, a negative index and one past the table all give 0, which the callers take as no
    // colour.
    if (Index <= 0 || static_cast<size_t>(Index) >= FColors.size()) return 0;
    return FColors[static_cast<size_t>(Index)];
  }

  // ---- pictures ----------------------------------------------------------------------------
  void PictWord(const std::string& W, bool HasParam, int P) {
    // The words select how EndPicture treats the data. Goal sizes are in twips and scales in
    // percent.
    if (W == "pngblip") FPict.Kind = 1;
    else if (W == "jpegblip") FPict.Kind = 2;
    else if (W == "dibitmap") FPict.Kind = 3;
    else if (W == "emfblip" || W == "wmetafile" || W == "wbitmap" || W == "macpict" || W == "pmmetafile") FPict.Kind = -1;
    else if (W == "picwgoal") FPict.GoalW = std::max(0, P);
    else if (W == "pichgoal") FPict.GoalH = std::max(0, P);
    else if (W == "picscalex") FPict.ScaleX = std::clamp(P, 1, 10000);
    else if (W == "picscaley") FPict.ScaleY = std::clamp(P, 1, 10000);
  }

  void PictByte(uint8_t B) {
    if (FPict.Binary) return;
    const int v = HexValue(B);
    // Blanks and other characters between the digits are passed over.
    if (v < 0) return;
    // Holds the first digit of a pair until the second comes, even across line ends: 4 and then D
    // give 0x4D. A single digit left at the end is dropped.
    if (FPict.HalfByte < 0) {
      FPict.HalfByte = v;
      return;
    }
    if (FPict.Bytes.size() >= static_cast<size_t>(TZKReaderLimits::MaxPictureSize)) ZKReaderError(u"RTF picture too large");
    FPict.Bytes.push_back(static_cast<uint8_t>(FPict.HalfByte * 16 + v));
    FPict.HalfByte = -1;
  }

  void EndPicture() {
    std::vector<uint8_t> bytes = std::move(FPict.Bytes);
    if (FPict.Kind < 0 || bytes.empty()) return;
    // RTF stores a DIB without the file header that a BMP file has, so one is put in front.
    if (FPict.Kind == 3) bytes = DibToBmp(bytes);
    std::unique_ptr<TZKGraphicFM> graphic = TZKGraphicHandler::CreateFromBytes(std::move(bytes));
    if (!graphic) return;  // data the handler does not know: the picture is left out
    // Multiplied in 64 bits: a goal of 2880 twips at 50 percent gives 1440, one inch. Without a
    // goal the result is 0, and 0 is passed on as the size.
    const int64_t w = int64_t(FPict.GoalW) * FPict.ScaleX / 100;
    const int64_t h = int64_t(FPict.GoalH) * FPict.ScaleY / 100;
    BeginContent();
    Flow().AddPicture(std::move(graphic), w > 0 ? FBuilder.FromTwips(w) : 0, h > 0 ? FBuilder.FromTwips(h) : 0);
  }

  // ---- lists ------------------------------------------------------------------------------
  void ListWord(const std::string& W, bool HasParam, int P) {
    // The same word can mean different things: \listid numbers a list inside \list, but refers to
    // one inside \listoverride.
    const TDest d = G().Dest;
    if (d == TDest::List) {
      if (W == "listid" && !FLists.empty()) FLists.back().Id = P;
    } else if (d == TDest::ListLevel) {
      if (FLists.empty() || FLists.back().Levels.empty()) return;
      TListLevelDef& l = FLists.back().Levels.back();
      if (W == "levelnfc" || W == "levelnfcn") l.Nfc = P;
      else if (W == "levelstartat") l.StartAt = P;
      else if (W == "li" || W == "lin") l.Li = P;
      else if (W == "fi") l.Fi = P;
    } else if (d == TDest::ListOverride) {
      if (W == "listid") FOverride.ListId = P;
      else if (W == "ls") FOverride.Ls = P;
    } else if (d == TDest::OverrideLevel) {
      // A \listlevel inside \lfolevel opens no destination of its own, so its \levelstartat is
      // taken here too, for the same level.
      if (W == "levelstartat") FOverride.StartAt[FOverride.LevelCount - 1] = P;
    }
  }

  // Turns a raw level text into a marker format. The characters 2, 0, '.' become "%0:s.", and for
  // a second level 4, 0, '.', 1, '.' become "%0:s.%1:s.".
  static UnicodeString LevelFormat(const TListLevelDef& L, bool Bullet) {
    if (!L.HasText || L.Text.empty()) return Bullet ? UnicodeString(u"\u2022") : UnicodeString();
    // The first character is the length of the rest. It comes from the file, so it is limited to
    // what is really there.
    const size_t len = std::min<size_t>(L.Text[0], L.Text.size() - 1);
    UnicodeString out;
    for (size_t i = 1; i <= len; ++i) {
      const Char c = L.Text[i];
      if (Bullet) {
        // Bullets of symbol fonts come in the private use area or as their 8-bit code.
        if (c == 0xF0B7 || c == 0x00B7) out += u'\u2022';
        else if (c == 0xF0A7 || c == 0x00A7) out += u'\u25AA';
        else if (c >= 0xF000 && c <= 0xF0FF) out += u'\u2022';
        else if (c >= 0x20) out += c;
      } else if (c < 9) {
        // A character below 9 is the index of the level whose number goes here. A literal percent
        // sign is doubled below to keep it apart from these placeholders.
        out += u"%" + IntToStr(static_cast<int32_t>(c)) + u":s";
      } else if (c == u'%') {
        out += u"%%";
      } else if (c >= 0x20) {
        out += c;
      }
    }
    return out;
  }

  // The list style of \ls Ls, made on first use; -1 when it is unknown.
  int ListStyleOf(int Ls) {
    // Paragraphs with the same \ls get the same list style number. Failures are cached as -1, so
    // an unknown list is looked up once.
    auto known = FListStyleOfLs.find(Ls);
    if (known != FListStyleOfLs.end()) return known->second;
    int result = -1;
    // Two steps lead to the list: \ls finds the override, and its ListId finds the list. When
    // several lists share an id, the last one is used.
    auto ov = FOverrides.find(Ls);
    const TListDef* list = nullptr;
    if (ov != FOverrides.end())
      for (const TListDef& l : FLists)
        if (l.Id == ov->second.ListId) list = &l;
    if (list && !list->Levels.empty()) {
      TZKListStyle style;
      for (const TListLevelDef& def : list->Levels) {
        TZKListLevel* level = style.AddLevel();
        // Both numbers are handled as bullets; numbers without a case of their own below become
        // decimal.
        const bool bullet = def.Nfc == 23 || def.Nfc == 255;
        TZKListType type = zkltDecimal;
        switch (def.Nfc) {
          case 1: type = zkltUpperRoman; break;
          case 2: type = zkltLowerRoman; break;
          case 3: type = zkltUpperAlpha; break;
          case 4: type = zkltLowerAlpha; break;
          default: type = bullet ? zkltBullet : zkltDecimal; break;
        }
        level->SetListType(type);
        level->SetFormatString(LevelFormat(def, bullet));
        level->SetStartFrom(def.StartAt);
        level->SetLeftIndent(std::max<TZKStyleLength>(0, FBuilder.FromTwips(def.Li)));
        // \fi is relative to \li, so with \li720 and \fi-360 the marker stands at 360 twips. The
        // sum is made in 64 bits, and a negative position becomes 0.
        level->SetMarkerIndent(std::max<TZKStyleLength>(0, FBuilder.FromTwips(int64_t(def.Li) + def.Fi)));
        // Markers use the base font and not the font named in the list. LevelFormat has already
        // replaced symbol font codes by Unicode bullets, which do not depend on such a font.
        const TZKRunFormat& base = FBuilder.BaseRunFormat();
        level->GetFont().SetName(base.FontName);
        level->GetFont().SetSize(base.Size);
        level->GetFont().SetColor(base.Color);
      }
      result = FBuilder.ListStyle(style);
    }
    if (FListStyleOfLs.size() < size_t(kMaxLists)) FListStyleOfLs[Ls] = result;
    return result;
  }

  // ---- formatting words -------------------------------------------------------------------
  bool DocumentWord(const std::string& W, bool HasParam, int P) {
    if (W == "ansicpg") { if (P > 0) FCodePage = P; return true; }
    if (W == "mac") { FCodePage = 10000; return true; }
    if (W == "pc") { FCodePage = 437; return true; }
    if (W == "pca") { FCodePage = 850; return true; }
    // Accepted without touching FCodePage, so an \ansicpg or the caller's default stays in force.
    if (W == "ansi") return true;
    if (W == "deff") { FDefaultFont = P; return true; }
    // Stored with the group, so the old count returns when the group closes.
    if (W == "uc") { G().UC = std::clamp(P, 0, 16); return true; }
    return false;
  }

  bool CharWord(const std::string& W, bool HasParam, int P) {
    TCharProps& c = G().Char;
    // A toggle word without a number or with a nonzero one switches on, and 0 switches off: \b and
    // \b1 against \b0.
    const bool on = !HasParam || P != 0;
    // Back to the defaults: the \deff font, 12 pt, automatic colours and no effects.
    if (W == "plain") { c = TCharProps{}; return true; }
    if (W == "f") { c.Font = P; return true; }
    if (W == "fs") { c.SizeHalf = HasParam ? std::clamp(P, 2, 3276) : 24; return true; }
    if (W == "b") { c.Bold = on; return true; }
    if (W == "i") { c.Italic = on; return true; }
    // All underline kinds become a plain underline, and each can be switched off with 0.
    if (W == "ul" || W == "uld" || W == "uldash" || W == "uldashd" || W == "uldashdd" || W == "uldb" || W == "ulth" ||
        W == "ulw" || W == "ulwave" || W == "ulhwave" || W == "ululdbwave" || W == "ulthd" || W == "ulthdash" ||
        W == "ulldash" || W == "ulthldash" || W == "ulthdashd" || W == "ulthdashdd") {
      c.Underline = on;
      return true;
    }
    if (W == "ulnone") { c.Underline = false; return true; }
    if (W == "strike" || W == "striked") { c.Strike = on; return true; }
    if (W == "v") { c.Hidden = on; return true; }
    if (W == "cf") { c.Fore = P; return true; }
    if (W == "cb" || W == "chcbpat") { c.Back = P; return true; }
    if (W == "highlight") { c.Highlight = P; return true; }
    if (W == "super") { c.VShift = 33; return true; }
    if (W == "sub") { c.VShift = -33; return true; }
    if (W == "nosupersub") { c.VShift = 0; return true; }
    if (W == "up") { c.VShift = HasParam ? static_cast<int>(std::clamp<int64_t>(int64_t(P) * 100 / std::max(1, c.SizeHalf), -100, 100)) : 33; return true; }
    if (W == "dn") { c.VShift = HasParam ? -static_cast<int>(std::clamp<int64_t>(int64_t(P) * 100 / std::max(1, c.SizeHalf), -100, 100)) : -33; return true; }
    return false;
  }

  bool ParaWord(const std::string& W, bool HasParam, int P) {
    TParaProps& p = G().Para;
    if (W == "pard") {
      // This clears InTable too, so a table paragraph after \pard has to say \intbl again.
      p = TParaProps{};
      FBorderTarget = TBorderTarget::None;
      return true;
    }
    if (W == "ql") { p.Align = zkaLeft; return true; }
    if (W == "qr") { p.Align = zkaRight; return true; }
    if (W == "qc") { p.Align = zkaCenter; return true; }
    if (W == "qj" || W == "qd") { p.Align = zkaJustify; return true; }
    if (W == "li" || W == "lin") { p.Li = P; return true; }
    if (W == "ri" || W == "rin") { p.Ri = P; return true; }
    if (W == "fi") { p.Fi = P; return true; }
    if (W == "sb") { p.Sb = std::max(0, P); return true; }
    if (W == "sa") { p.Sa = std::max(0, P); return true; }
    if (W == "sl") { p.Sl = P; return true; }
    if (W == "slmult") { p.SlMult = P != 0; return true; }
    if (W == "cbpat") { p.Shading = P; return true; }
    if (W == "keep") { p.Keep = true; return true; }
    if (W == "keepn") { p.KeepNext = true; return true; }
    if (W == "pagebb") { p.PageBreakBefore = true; return true; }
    if (W == "intbl") { p.InTable = true; return true; }
    // Deeper nesting is not kept apart: any level above 0 counts as being in the one table, and
    // \itap0 leaves it.
    if (W == "itap") { p.InTable = P > 0; return true; }
    if (W == "ls") { p.Ls = P; return true; }
    if (W == "ilvl") { p.Ilvl = std::clamp(P, 0, 8); return true; }
    // Outline levels 0 to 8 mark a heading; other values clear the mark.
    if (W == "outlinelevel") { p.Heading = P >= 0 && P < 9; return true; }
    // The width and colour words that follow do not say which border they mean, so the target is
    // remembered: in \brdrb\brdrw15\brdrcf1 both belong to the bottom border.
    if (W == "brdrb") { FBorderTarget = TBorderTarget::ParaBottom; p.BottomBorder = true; return true; }
    // Other borders are not drawn, but they have to be recognised so that their width and colour
    // do not overwrite those of the bottom border.
    if (W == "brdrt" || W == "brdrl" || W == "brdrr" || W == "box" || W == "brdrbtw" || W == "brdrbar" ||
        W.rfind("clbrdr", 0) == 0 || W.rfind("trbrdr", 0) == 0) {
      FBorderTarget = TBorderTarget::Other;
      return true;
    }
    if (W == "brdrw") {
      if (FBorderTarget == TBorderTarget::ParaBottom) p.BorderWidth = std::max(0, P);
      return true;
    }
    if (W == "brdrcf") {
      if (FBorderTarget == TBorderTarget::ParaBottom) p.BorderColor = P;
      return true;
    }
    if (W == "brdrnone") {
      if (FBorderTarget == TBorderTarget::ParaBottom) p.BottomBorder = false;
      return true;
    }
    return false;
  }

  bool TableWord(const std::string& W, bool HasParam, int P) {
    if (W == "trowd") { FRowDef = TRowDef{}; return true; }
    if (W == "trleft") { FRowDef.Left = P; return true; }
    // Completes the cell: in \clcbpat2\cellx3000 the colour belongs to the cell that ends at 3000.
    // Pending then starts afresh for the next one.
    if (W == "cellx") {
      FRowDef.Pending.Right = P;
      FRowDef.Pending.HasRight = true;
      if (FRowDef.Cells.size() < size_t(kMaxCellsPerRow)) FRowDef.Cells.push_back(FRowDef.Pending);
      FRowDef.Pending = TCellDef{};
      return true;
    }
    if (W == "clmgf") { FRowDef.Pending.MergeFirst = true; return true; }
    if (W == "clmrg") { FRowDef.Pending.Merge = true; return true; }
    if (W == "clvmgf") { FRowDef.Pending.VFirst = true; return true; }
    if (W == "clvmrg") { FRowDef.Pending.VMerge = true; return true; }
    if (W == "clcbpat") { FRowDef.Pending.Color = P; return true; }
    if (W == "clvertalt") { FRowDef.Pending.VAlign = zkcvaTop; return true; }
    if (W == "clvertalc") { FRowDef.Pending.VAlign = zkcvaMiddle; return true; }
    if (W == "clvertalb") { FRowDef.Pending.VAlign = zkcvaBottom; return true; }
    if (W == "cell") { EndCell(); return true; }
    if (W == "row") { EndRow(); return true; }
    // Nested tables are flattened: the end of an inner cell or row becomes a paragraph end in the
    // outer cell.
    if (W == "nestcell" || W == "nestrow") {
      if (G().Dest == TDest::Normal) WordPar();
      return true;
    }
    return false;
  }

  void SpecialWord(const std::string& W, bool HasParam, int P) {
    // Special characters are also wanted in list markers and level texts; in the other
    // destinations these words have no effect.
    if (G().Dest != TDest::Normal && G().Dest != TDest::ListText && G().Dest != TDest::LevelText) return;
    static const std::map<std::string, const char16_t*> kChars = {
        {"emdash", u"\u2014"}, {"endash", u"\u2013"}, {"bullet", u"\u2022"}, {"lquote", u"\u2018"},
        {"rquote", u"\u2019"}, {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"}, {"emspace", u"\u2003"},
        {"enspace", u"\u2002"}, {"qmspace", u"\u2005"}, {"zwj", u"\u200D"}, {"zwnj", u"\u200C"},
        {"ltrmark", u"\u200E"}, {"rtlmark", u"\u200F"}, {"zwbo", u"\u200B"}};
    auto ch = kChars.find(W);
    if (ch != kChars.end()) {
      AddChars(ch->second);
      return;
    }
    if (G().Dest != TDest::Normal) {
      if (W == "tab") AddChars(u"\t");
      return;
    }
    if (W == "par" || W == "sect") return WordPar();
    if (W == "line") {
      BeginContent();
      Flow().NewLine();
      return;
    }
    if (W == "tab") {
      BeginContent();
      Flow().AddTab(TextStyleOf(G().Char), G().Char.Hidden);
      return;
    }
    if (W == "page") {
      // The break goes before the next paragraph; text on the page's line ends its paragraph.
      if (Flow().ParagraphHasItems()) WordPar();
      Flow().PageBreak();
      return;
    }
  }

  // ---- paragraphs and tables ---------------------------------------------------------------
  TZKFlowWriter& Flow() { return FCellFlow ? *FCellFlow : FRootFlow; }

  // Translates a character format into a style number of the builder, starting from its base
  // format, so that what RTF leaves open keeps the base values.
  int TextStyleOf(const TCharProps& C) {
    TZKRunFormat f = FBuilder.BaseRunFormat();
    const TFont* font = FindFont(C.Font < 0 ? FDefaultFont : C.Font);
    if (font && !font->Name.empty()) f.FontName = font->Name;
    // Half points to points: 21 becomes 10.5.
    f.Size = C.SizeHalf / 2.0;
    f.Style = {};
    f.Set(zkfsBold, C.Bold);
    f.Set(zkfsItalic, C.Italic);
    f.Set(zkfsUnderline, C.Underline);
    f.Set(zkfsStrikeOut, C.Strike);
    // Index 0, an index outside the table and an automatic table entry all end as black.
    f.Color = C.Fore > 0 && ColorAt(C.Fore) ? ColorAt(C.Fore) : TAlphaColors::Black;
    // A highlight takes precedence over the background colour, even when its index gives no
    // colour.
    f.BackColor = C.Highlight > 0 ? ColorAt(C.Highlight) : ColorAt(C.Back);
    f.VShift = C.VShift;
    return FBuilder.TextStyle(f);
  }

  int ParaStyleOf(const TParaProps& P) {
    TZKParaFormat f = FBuilder.BaseParaFormat();
    f.Alignment = P.Align;
    f.LeftIndent = FBuilder.FromTwips(P.Li);
    f.RightIndent = FBuilder.FromTwips(P.Ri);
    f.FirstIndent = FBuilder.FromTwips(P.Fi);
    f.SpaceBefore = FBuilder.FromTwips(P.Sb);
    f.SpaceAfter = FBuilder.FromTwips(P.Sa);
    // 240 is single spacing: \sl360\slmult1 gives 150 percent. A zero or negative \sl, or one
    // without \slmult, gives 100.
    f.LineSpacing = P.SlMult && P.Sl > 0 ? std::clamp(P.Sl * 100 / 240, 10, 1000) : 100;
    f.BackgroundColor = ColorAt(P.Shading);
    f.Options.Set(zkpoHeading, P.Heading);
    return FBuilder.ParaStyle(f);
  }

  TZKItemOptions ParaOptionsOf(const TParaProps& P) {
    TZKItemOptions o;
    o.Set(zkioKeepLinesTogether, P.Keep);
    o.Set(zkioKeepWithNext, P.KeepNext);
    o.Set(zkioPageBreakBefore, P.PageBreakBefore);
    return o;
  }

  // Routes content to the table or the document and opens its paragraph.
  void BeginContent() {
    // Routing comes first, since it decides in which flow OpenParagraph looks and works.
    Route();
    OpenParagraph();
  }

  // Opens the paragraph of the current flow when it has none: its style, its
  // options and its list marker (or the fallback text of a marker).
  void OpenParagraph() {
    TZKFlowWriter& flow = Flow();
    if (flow.ParagraphHasItems()) return;
    const TParaProps& p = G().Para;
    const int paraNo = ParaStyleOf(p);
    flow.NewParagraph(paraNo, ParaOptionsOf(p));
    // Taken out whether it is used or not, so that the marker text of one paragraph cannot turn up
    // in a later one.
    UnicodeString listText = std::move(FPendingListText);
    FPendingListText.clear();
    // A real list marker is preferred. The marker text written in the file serves when the
    // paragraph has no list that can be resolved.
    const int list = p.Ls > 0 ? ListStyleOf(p.Ls) : -1;
    if (list >= 0) {
      int start = 1;
      bool useStart = false;
      auto ov = FOverrides.find(p.Ls);
      if (ov != FOverrides.end()) {
        auto at = ov->second.StartAt.find(p.Ilvl);
        // The insert succeeds once for each pair of \ls and level, so the start value is applied
        // to the first such paragraph and the later ones do not restart.
        if (at != ov->second.StartAt.end() && FStartedLevels.insert({p.Ls, p.Ilvl}).second) {
          start = at->second;
          useStart = true;
        }
      }
      flow.AddListMarker(list, p.Ilvl, paraNo, start, useStart);
    } else if (!listText.empty()) {
      flow.AddText(listText, TextStyleOf(G().Char), G().Char.Hidden);
    }
  }

  // Content of a paragraph inside a table goes to the current cell; other
  // content ends the table.
  void Route() {
    // The cell is made on first content, so \intbl alone creates nothing. From then on Flow()
    // answers with the cell's writer until EndCell.
    if (G().Para.InTable) {
      if (!FCell) {
        FCell = FBuilder.NewCellContent();
        FCellFlow = std::make_unique<TZKFlowWriter>(*FCell);
      }
    } else if (FCell || !FRows.empty() || !FCells.empty()) {
      EndTable();
    }
  }

  void WordPar() {
    // Routed before the reference is taken. The Route inside BeginContent then finds nothing left
    // to change, so the reference stays right for the whole paragraph.
    Route();
    TZKFlowWriter& flow = Flow();
    const TParaProps& p = G().Para;
    // An empty paragraph with a bottom border is read as a horizontal line. With a list or marker
    // text it stays a paragraph.
    if (!flow.ParagraphHasItems() && p.BottomBorder && p.Ls <= 0 && FPendingListText.empty()) {
      TAlphaColor color = ColorAt(p.BorderColor);
      // Without a width, 15 twips are used, and the line is at least one style unit thick.
      flow.AddBreak(std::max<TZKStyleLength>(1, FBuilder.FromTwips(p.BorderWidth ? p.BorderWidth : 15)), color);
      return;
    }
    // Opens the paragraph even without content, so that empty lines are kept.
    BeginContent();
    // The properties in force at the paragraph mark count. A \qc after the text has to change a
    // paragraph that was opened with another style.
    flow.SetParaNo(ParaStyleOf(p));
    flow.FinishParagraph(TextStyleOf(G().Char));
    // Style 0 is provisional: with the first content OpenParagraph calls NewParagraph again with
    // the real style.
    flow.NewParagraph(0);
  }

  void EndCell() {
    if (!FCell) {  // a \cell always belongs to a table, even after a paragraph outside
      FCell = FBuilder.NewCellContent();
      FCellFlow = std::make_unique<TZKFlowWriter>(*FCell);
    }
    TZKFlowWriter& flow = *FCellFlow;
    // A cell without items still gets one paragraph. A \par just before \cell, on the other hand,
    // leaves no extra empty paragraph at the end.
    if (flow.ParagraphHasItems() || FCell->GetItemCount() == 0) {
      OpenParagraph();
      flow.SetParaNo(ParaStyleOf(G().Para));
      flow.FinishParagraph(TextStyleOf(G().Char));
    }
    flow.Finish(TextStyleOf(G().Char));
    // Contents past the limit are dropped, and the reading goes on.
    if (FCells.size() < size_t(kMaxCellsPerRow)) FCells.push_back(std::move(FCell));
    FCell.reset();
    FCellFlow.reset();
  }

  void EndRow() {
    // Text after the last \cell of a row still becomes a cell.
    if (FCell) EndCell();
    if (FCells.empty() && FRowDef.Cells.empty()) return;
    TRow row;
    row.Cells = std::move(FCells);
    FCells.clear();
    // Copied and not moved, because rows that follow without a \trowd of their own use the same
    // definition.
    row.Def = FRowDef;
    FRows.push_back(std::move(row));
    if (FRows.size() > size_t(TZKReaderLimits::MaxTablePositions)) ZKReaderError(u"Table too large");
  }

  void EndTable() {
    // Closes what is still open from the inside out, cell before row, so that an unfinished table
    // keeps its last content.
    if (FCell) EndCell();
    if (!FCells.empty()) EndRow();
    if (FRows.empty()) return;
    std::vector<TRow> rows = std::move(FRows);
    FRows.clear();
    // The column grid: every right edge of every row.
    std::vector<int64_t> edges;
    for (TRow& r : rows) {
      // Makes the edges of a row strictly increasing, which gives each cell at least one column:
      // with edges 2000 and 1500 the second becomes 2001. Added cells are 1440 twips, one inch,
      // wide.
      int64_t last = r.Def.Left;
      for (TCellDef& d : r.Def.Cells) {
        if (!d.HasRight || d.Right <= last) d.Right = last + 1;
        last = d.Right;
        edges.push_back(d.Right);
      }
      // Cells without a definition follow the last one.
      while (r.Def.Cells.size() < r.Cells.size()) {
        TCellDef d;
        d.Right = last + 1440;
        d.HasRight = true;
        last = d.Right;
        r.Def.Cells.push_back(d);
        edges.push_back(d.Right);
      }
    }
    // Each distinct edge closes a grid column. Rows with edges 3000, 6000 and 2000, 6000 give
    // 2000, 3000, 6000: the first cell of the first row spans two columns, and so does the last
    // cell of the second.
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Every edge asked for is in the list, so the search finds it exactly and its index is the
    // column.
    auto column = [&](int64_t Right) {
      return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), Right) - edges.begin());
    };
    int left0 = 0;
    if (!rows.empty()) left0 = rows.front().Def.Left;
    TZKTableGrid grid(FBuilder);
    for (TRow& r : rows) {
      grid.NewRow();
      int prev = -1;  // column of the previous right edge
      int lastStart = -1;
      for (size_t i = 0; i < r.Def.Cells.size(); ++i) {
        const TCellDef& d = r.Def.Cells[i];
        const int col = column(d.Right);
        const int start = prev + 1;
        // Moved on before the merge tests, so that a cell skipped there still takes up its
        // columns.
        prev = col;
        // A row may define more cells than it has contents; the rest are passed as null.
        std::unique_ptr<TCustomZKData> content = i < r.Cells.size() ? std::move(r.Cells[i]) : nullptr;
        // The content of the merged cell is dropped. With no cell before it in the row, it is
        // added as a cell of its own.
        if (d.Merge && lastStart >= 0) continue;  // merged into the cell before it
        // When the grid cannot extend the cell above, this one is added as an ordinary cell.
        if (d.VMerge && grid.ExtendFromAbove(start)) continue;
        // Both ends count: from column 0 to column 1 is a span of 2.
        int span = col - start + 1;
        // Horizontal merges in the old form: the first cell covers those that follow.
        for (size_t k = i + 1; d.MergeFirst && k < r.Def.Cells.size() && r.Def.Cells[k].Merge; ++k)
          span = column(r.Def.Cells[k].Right) - start + 1;
        TZKTableGrid::TCellAttrs attrs;
        attrs.Color = ColorAt(d.Color);
        attrs.VAlign = d.VAlign;
        lastStart = grid.AddCell(std::move(content), span, 1, attrs, start);
      }
    }
    std::vector<TZKStyleLength> widths;
    int64_t last = left0;
    for (int64_t e : edges) {
      // Widths are the distances between neighbouring edges, the first measured from the left edge
      // of the first row: 0 and then 2000, 3000, 6000 give 2000, 1000 and 3000 twips. A first edge
      // left of that start gives 0.
      widths.push_back(std::max<TZKStyleLength>(0, FBuilder.FromTwips(e - last)));
      last = e;
    }
    grid.SetColWidths(std::move(widths));
    // Tables are placed in the root flow, as nested ones have been turned into paragraphs of their
    // cell.
    FRootFlow.AddTable(grid.Build());
  }

  // ---- state ----------------------------------------------------------------------------------
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
  // Must stay declared before FRootFlow, which is constructed from this builder's root.
  TZKDocBuilder FBuilder;
  TZKFlowWriter FRootFlow;
  std::vector<TGroup> FStack;
  TGroup FLastGroup;
  bool FStarred = false;
  int FSkipChars = 0;
  int FCodePage = 1252;
  int FDefaultFont = 0;
  std::map<int, TFont> FFonts;
  int FFontId = 0;
  std::vector<TAlphaColor> FColors;
  struct {
    uint8_t R = 0, G = 0, B = 0;
    bool Seen = false;
  } FColorEntry;
  // Text on its way out: raw bytes here, decoded text in FText with its format in FTextProps.
  // FlushText empties both.
  std::string FBytes;
  int FBytesCodePage = 1252;
  UnicodeString FText;
  TCharProps FTextProps;
  UnicodeString FDestText;
  // Marker text from \listtext or \pntext, waiting for OpenParagraph to open the paragraph it
  // belongs to.
  UnicodeString FPendingListText;
  // Kept outside the groups, so closing a group does not restore it; \pard resets it.
  TBorderTarget FBorderTarget = TBorderTarget::None;
  struct {
    int Kind = 0;  // 1 PNG, 2 JPEG, 3 DIB, -1 a kind that is not read
    int GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
    int HalfByte = -1;
    bool Binary = false;
    std::vector<uint8_t> Bytes;
  } FPict;
  std::vector<TListDef> FLists;
  TOverrideDef FOverride;
  std::map<int, TOverrideDef> FOverrides;
  std::map<int, int> FListStyleOfLs;
  // Pairs of \ls and level whose start value has been used already.
  std::set<std::pair<int, int>> FStartedLevels;
  // Tables.
  TRowDef FRowDef;
  // FCell and its writer exist together. A finished cell moves to FCells, \row moves those to
  // FRows, and EndTable uses up the rows.
  std::unique_ptr<TCustomZKData> FCell;
  std::unique_ptr<TZKFlowWriter> FCellFlow;
  std::vector<std::unique_ptr<TCustomZKData>> FCells;
  std::vector<TRow> FRows;
};

}  // namespace

void LoadRTFBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target, const TZKReaderOptions& Options) {
  // The size is tested before any parsing starts.
  if (static_cast<uint64_t>(Size) > static_cast<uint64_t>(TZKReaderLimits::MaxInputSize))
    ZKReaderError(u"Document too large");
  TRtfReader reader(Data, Size, Target, Options);
  reader.Run();
}

void LoadRTFIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options) {
  // Held in a local variable because the reader works on these bytes in place until it returns.
  const std::vector<uint8_t> bytes = ZKReadAllInput(Stream);
  LoadRTFBytesIntoZKData(bytes.data(), bytes.size(), Target, Options);
}

}  // namespace zk
