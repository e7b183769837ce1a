/*
 * Turns Markdown into document content by walking the cmark syntax tree once and passing text,
 * breaks, list markers and pictures to a flow writer. Input is checked for size and nesting before
 * it is parsed. Enter and Exit keep stacks of run formats, paragraph formats and open lists, so
 * what an enter event pushes must be popped by its exit event. Paragraphs and list markers are
 * only noted when their node begins and are written when the first content arrives. The builder
 * commits once, after the whole tree has been walked.
 */
#include "scrivane/MarkdownReader.h"

#include <cmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "scrivane/GraphicHandler.h"
#include "scrivane/RectItem.h"

namespace zk {

namespace {

// Block containers (quotes, list items) one line may open; the parser's time
// grows with this nesting, so deeper input is refused before it is parsed.
constexpr int kMaxMarkdownNesting = 100;

// The deepest container nesting a line opens with its markers.
int LineNesting(const uint8_t* Data, size_t Size) {
  // Works on raw bytes, line by line, counting markers until something else appears. For "> - 1.
  // x" the quote, the bullet and the number each add one, then x ends the count at 3. Indentation
  // adds nothing.
  int deepest = 0;
  size_t i = 0;
  while (i < Size) {
    int depth = 0;
    while (i < Size && Data[i] != '\n') {
      while (i < Size && (Data[i] == ' ' || Data[i] == '\t')) ++i;
      if (i >= Size || Data[i] == '\n') break;
      const uint8_t c = Data[i];
      if (c == '>') {
        ++depth;
        ++i;
        continue;
      }
      // The blank after the sign is required, so "**bold**" and "-5" do not count as list items.
      if ((c == '-' || c == '+' || c == '*') && i + 1 < Size && (Data[i + 1] == ' ' || Data[i + 1] == '\t')) {
        ++depth;
        i += 2;
        continue;
      }
      // At most ten digits are taken; in a longer run k stops on another digit and the line's
      // count ends.
      size_t k = i;
      while (k < Size && k - i < 10 && Data[k] >= '0' && Data[k] <= '9') ++k;
      if (k > i && k + 1 < Size && (Data[k] == '.' || Data[k] == ')') && (Data[k + 1] == ' ' || Data[k + 1] == '\t')) {
        ++depth;
        i = k + 2;
        continue;
      }
      break;
    }
    deepest = std::max(deepest, depth);
    while (i < Size && Data[i] != '\n') ++i;
    ++i;
  }
  return deepest;
}

struct TNodeFree {
  void operator()(cmark_node* N) const { cmark_node_free(N); }
};
struct TIterFree {
  void operator()(cmark_iter* I) const { cmark_iter_free(I); }
};

class TMarkdownReader {
 public:
  TMarkdownReader(TCustomZKData& Target, const TZKReaderOptions& Options)
      : FBuilder(Target, Options), FFlow(FBuilder.GetRoot()) {}

  void Run(const uint8_t* Data, size_t Size) {
    if (Size > static_cast<size_t>(TZKReaderLimits::MaxInputSize)) ZKReaderError(u"Document too large");
    if (Size >= 3 && Data[0] == 0xEF && Data[1] == 0xBB && Data[2] == 0xBF) {
      Data += 3;
      Size -= 3;
    }
    if (LineNesting(Data, Size) > kMaxMarkdownNesting) ZKReaderError(u"Markdown nested too deeply");
    std::unique_ptr<cmark_node, TNodeFree> doc(
        cmark_parse_document(reinterpret_cast<const char*>(Data), Size, CMARK_OPT_DEFAULT));
    if (!doc) ZKReaderError(u"Markdown could not be read");
    // The base formats stay at the bottom of both stacks, so back() is valid for every event that
    // follows.
    FRuns.push_back(FBuilder.BaseRunFormat());
    FParas.push_back(FBuilder.BaseParaFormat());
    // Declared after doc and therefore freed before the tree it walks.
    std::unique_ptr<cmark_iter, TIterFree> it(cmark_iter_new(doc.get()));
    cmark_event_type ev;
    // cmark reports leaf nodes such as text, code and code blocks with an enter event only, so
    // Enter must finish these by itself.
    while ((ev = cmark_iter_next(it.get())) != CMARK_EVENT_DONE) {
      cmark_node* n = cmark_iter_get_node(it.get());
      if (ev == CMARK_EVENT_ENTER) Enter(n, it.get());
      else if (ev == CMARK_EVENT_EXIT) Exit(n);
    }
    // An exception during the walk skips both calls, so nothing half read is committed.
    FFlow.Finish(0);
    FBuilder.Commit();
  }

 private:
  static std::string Literal(cmark_node* N) {
    const char* s = cmark_node_get_literal(N);
    return s ? std::string(s) : std::string();
  }

  TZKRunFormat& Run() { return FRuns.back(); }

  // Starts the paragraph on first content, with the format then on top of the stack. A waiting
  // list marker is written once and cleared, so a second paragraph in the same item gets none.
  void OpenParagraph() {
    if (FParaOpen) return;
    const int paraNo = FBuilder.ParaStyle(FParas.back());
    FFlow.NewParagraph(paraNo);
    if (FMarker.ListNo >= 0) {
      FFlow.AddListMarker(FMarker.ListNo, FMarker.Level, paraNo, FMarker.Start, FMarker.UseStart);
      FMarker.ListNo = -1;
    }
    FParaOpen = true;
  }

  void Text(const std::string& Utf8) {
    if (Utf8.empty()) return;
    OpenParagraph();
    FFlow.AddText(UTF8ToString(Utf8), FBuilder.TextStyle(Run()));
  }

  // Copying the top entry lets nested formats add up: strong inside emphasis is both bold and
  // italic.
  void PushRun() { FRuns.push_back(FRuns.back()); }
  void PushPara() { FParas.push_back(FParas.back()); }

  void Enter(cmark_node* N, cmark_iter* It) {
    switch (cmark_node_get_type(N)) {
      case CMARK_NODE_PARAGRAPH:
        FParaOpen = false;
        break;
      case CMARK_NODE_HEADING: {
        // Factors for levels 1 to 6, applied to the base size and not to the current one. With a
        // base size of 10, level 3 gives 11.7.
        static const double kScale[] = {2.0, 1.5, 1.17, 1.0, 0.83, 0.67};
        const int level = std::clamp(cmark_node_get_heading_level(N), 1, 6);
        PushRun();
        Run().Set(zkfsBold, true);
        Run().Size = FBuilder.BaseRunFormat().Size * kScale[level - 1];
        PushPara();
        FParas.back().Options.Include(zkpoHeading);
        FParaOpen = false;
        break;
      }
      case CMARK_NODE_BLOCK_QUOTE:
        PushPara();
        // Past the limit the indent stops growing, but the entry is still pushed because Exit pops
        // one for each quote.
        if (FParas.size() < size_t(TZKReaderLimits::MaxNesting)) FParas.back().LeftIndent += FBuilder.FromPixels(40);
        FParaOpen = false;
        break;
      case CMARK_NODE_LIST: {
        TZKListType type = cmark_node_get_list_type(N) == CMARK_ORDERED_LIST ? zkltDecimal : zkltBullet;
        // Lists beyond the level limit are pushed too, so that the pops in Exit match. Their items
        // are then placed on the deepest permitted level.
        if (FListTypes.size() >= size_t(TZKReaderLimits::MaxListLevels)) type = FListTypes.back();
        FListTypes.push_back(type);
        FListStarts.push_back({std::clamp(cmark_node_get_list_start(N), 0, 1000000000), true});
        FParaOpen = false;
        break;
      }
      case CMARK_NODE_ITEM: {
        const size_t levels = std::min<size_t>(FListTypes.size(), TZKReaderLimits::MaxListLevels);
        if (levels == 0) break;
        // The style is built from the list types from the outermost list inwards. Two open lists
        // give two types and Level 1, as levels count from 0.
        std::vector<TZKListType> types(FListTypes.begin(), FListTypes.begin() + static_cast<long>(levels));
        std::unique_ptr<TZKListStyle> style = ZKMakeListStyle(FBuilder, types);
        FMarker.ListNo = FBuilder.ListStyle(*style);
        FMarker.Level = static_cast<int>(levels) - 1;
        FMarker.Start = FListStarts.back().first;
        FMarker.UseStart = FListStarts.back().second;
        // Only the first item of a list sets the number. In a list starting at 3, the first item
        // carries Start 3 with UseStart, and the following ones leave UseStart false.
        FListStarts.back().second = false;
        FParaOpen = false;
        break;
      }
      case CMARK_NODE_CODE_BLOCK: {
        FParaOpen = false;
        PushRun();
        Run().FontName = u"monospace";
        std::string code = Literal(N);
        // The final line end closes the last code line and does not begin another.
        if (!code.empty() && code.back() == '\n') code.pop_back();
        // Called directly because Text returns early on an empty string; an empty code block still
        // gets its paragraph.
        OpenParagraph();
        FFlow.AddText(UTF8ToString(code), FBuilder.TextStyle(Run()));
        FRuns.pop_back();
        FParaOpen = false;
        break;
      }
      case CMARK_NODE_THEMATIC_BREAK:
        FParaOpen = false;
        FFlow.AddBreak(FBuilder.FromPixels(1), 0);
        break;
      case CMARK_NODE_TEXT:
        Text(Literal(N));
        break;
      case CMARK_NODE_CODE: {
        PushRun();
        Run().FontName = u"monospace";
        Text(Literal(N));
        FRuns.pop_back();
        break;
      }
      case CMARK_NODE_SOFTBREAK:
        Text(" ");
        break;
      case CMARK_NODE_LINEBREAK:
        OpenParagraph();
        FFlow.NewLine();
        break;
      case CMARK_NODE_EMPH:
        PushRun();
        Run().Set(zkfsItalic, true);
        break;
      case CMARK_NODE_STRONG:
        PushRun();
        Run().Set(zkfsBold, true);
        break;
      case CMARK_NODE_IMAGE: {
        // Without a decoded picture the walk goes on into the image's children, and the
        // description comes out as ordinary text. With one, the iterator is moved to the image's
        // exit and the children are skipped.
        const char* url = cmark_node_get_url(N);
        std::vector<uint8_t> bytes =
            url && !FBuilder.GetOptions().IgnorePictures ? ZKDecodeDataUri(url) : std::vector<uint8_t>();
        std::unique_ptr<TZKGraphicFM> graphic =
            bytes.empty() ? nullptr : TZKGraphicHandler::CreateFromBytes(std::move(bytes));
        if (graphic) {
          OpenParagraph();
          FFlow.AddPicture(std::move(graphic), 0, 0, AltText(N));
          // The description is the picture's, not text of the document.
          cmark_iter_reset(It, N, CMARK_EVENT_EXIT);
        }
        break;
      }
      default:
        break;
    }
  }

  // The plain text of the children of N (an image's description).
  static UnicodeString AltText(cmark_node* N) {
    // Uses an iterator of its own, so the main walk keeps its position. The length is checked
    // after each append, so the result can pass 4096 bytes by the rest of the last literal, but no
    // literal is cut.
    std::string out;
    std::unique_ptr<cmark_iter, TIterFree> it(cmark_iter_new(N));
    cmark_event_type ev;
    while ((ev = cmark_iter_next(it.get())) != CMARK_EVENT_DONE) {
      cmark_node* k = cmark_iter_get_node(it.get());
      if (ev == CMARK_EVENT_ENTER && (cmark_node_get_type(k) == CMARK_NODE_TEXT || cmark_node_get_type(k) == CMARK_NODE_CODE))
        out += Literal(k);
      if (out.size() > 4096) break;
    }
    return UTF8ToString(out);
  }

  void Exit(cmark_node* N) {
    switch (cmark_node_get_type(N)) {
      case CMARK_NODE_PARAGRAPH:
        FParaOpen = false;
        break;
      case CMARK_NODE_HEADING:
        FRuns.pop_back();
        FParas.pop_back();
        FParaOpen = false;
        break;
      case CMARK_NODE_BLOCK_QUOTE:
        FParas.pop_back();
        FParaOpen = false;
        break;
      case CMARK_NODE_LIST:
        FListTypes.pop_back();
        FListStarts.pop_back();
        FParaOpen = false;
        break;
      case CMARK_NODE_ITEM:
        // An item without content still shows its marker.
        if (FMarker.ListNo >= 0) {
          OpenParagraph();
          FFlow.FinishParagraph(FBuilder.TextStyle(Run()));
        }
        FParaOpen = false;
        break;
      case CMARK_NODE_EMPH:
      case CMARK_NODE_STRONG:
        if (FRuns.size() > 1) FRuns.pop_back();
        break;
      default:
        break;
    }
  }

  // Must stay declared before FFlow, which is constructed from this builder's root.
  TZKDocBuilder FBuilder;
  TZKFlowWriter FFlow;
  std::vector<TZKRunFormat> FRuns;
  std::vector<TZKParaFormat> FParas;
  // Grows and shrinks together with FListStarts, one entry for each open list.
  std::vector<TZKListType> FListTypes;
  // The list's start number, and whether its next item still has to apply it.
  std::vector<std::pair<int, bool>> FListStarts;
  // The marker waiting for its paragraph; ListNo -1 means none is waiting.
  struct {
    int ListNo = -1, Level = 0, Start = 1;
    bool UseStart = false;
  } FMarker;
  // True while further text joins the current paragraph; block boundaries clear it.
  bool FParaOpen = false;
};

}  // namespace

void LoadMarkdownBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target,
                                 const TZKReaderOptions& Options) {
  TMarkdownReader reader(Target, Options);
  reader.Run(Data, Size);
}

void LoadMarkdownIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options) {
  const std::vector<uint8_t> bytes = ZKReadAllInput(Stream);
  LoadMarkdownBytesIntoZKData(bytes.data(), bytes.size(), Target, Options);
}

}  // namespace zk
