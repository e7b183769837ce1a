/*
 * Chooses a loader from the first bytes of the input and runs it on a copy held in memory. One
 * table, indexed by format number, pairs a detector with a loader; registration changes its
 * entries, detection walks them in a fixed order, and LoadFromStreamEx joins the two. Detection
 * ignores whether a loader exists, so a recognised format without one ends the load instead of
 * passing to the next.
 */
#include "scrivane/DocumentLoader.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

#include "scrivane/Scrivane.h"
#include "scrivane/ZKF.h"

namespace zk {

namespace {

struct TEntry {
  TZKDocumentLoader Loader;
  TZKFormatDetector Detector;
};

// Format values index the table directly; a further format needs this count raised and a place in
// kOrder.
constexpr size_t kFormats = 6;
constexpr size_t kDetectBytes = 4096;

// The result never exceeds N, so callers can subtract it from N without wrapping. The bytes EF BB
// BF 20 3C give 4.
size_t SkipBomAndSpace(const uint8_t* D, size_t N) {
  size_t i = (N >= 3 && D[0] == 0xEF && D[1] == 0xBB && D[2] == 0xBF) ? 3 : 0;
  while (i < N && (D[i] == ' ' || D[i] == '\t' || D[i] == '\r' || D[i] == '\n')) ++i;
  return i;
}

bool LooksLikeRTF(const uint8_t* D, size_t N) {
  const size_t i = SkipBomAndSpace(D, N);
  static const char sig[] = "{\\rtf";
  return N - i >= 5 && std::equal(sig, sig + 5, D + i);
}

bool LooksLikeZip(const uint8_t* D, size_t N) { return N >= 4 && D[0] == 'P' && D[1] == 'K' && D[2] == 3 && D[3] == 4; }

bool LooksLikeHTML(const uint8_t* D, size_t N) {
  const size_t i = SkipBomAndSpace(D, N);
  if (N - i < 2 || D[i] != '<') return false;
  const uint8_t c = D[i + 1];
  // Requiring one of these after the bracket takes "<p>" and "<!DOCTYPE" but leaves "<3 items" to
  // later formats.
  return c == '!' || c == '?' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool Anything(const uint8_t*, size_t) { return true; }

TZKFormatDetector BuiltinDetector(TZKLoadFormat F) {
  switch (F) {
    case zklfZKF: return [](const uint8_t* D, size_t N) { return IsZKFData(D, N); };
    case zklfRTF: return LooksLikeRTF;
    case zklfDocX: return LooksLikeZip;
    case zklfHTML: return LooksLikeHTML;
    default: return Anything;  // text and Markdown have no signature
  }
}

void LoadZKF(TCustomScrivane& Control, TStream& Stream, TZKLoadContext& Context) {
  LoadZKFFromStream(Control, Stream);
  Context.Background = Control.GetRootProperties()->GetBackgroundColor();
  Context.HasBackground = Context.Background != 0;
}

void LoadText(TCustomScrivane& Control, TStream& Stream, TZKLoadContext& Context) {
  LoadTextFromStream(Control, Stream, Context.Unicode, Context.CodePage);
}

std::array<TEntry, kFormats>& Registry() {
  // Built on first use, so a reader registering during static initialisation finds the table
  // ready.
  static std::array<TEntry, kFormats> r = [] {
    std::array<TEntry, kFormats> a;
    for (size_t i = 0; i < kFormats; ++i) a[i].Detector = BuiltinDetector(static_cast<TZKLoadFormat>(i));
    a[zklfZKF].Loader = LoadZKF;
    a[zklfText].Loader = LoadText;
    return a;
  }();
  return r;
}

// Signatures first, text last.
constexpr TZKLoadFormat kOrder[] = {zklfZKF, zklfRTF, zklfDocX, zklfHTML, zklfMarkdown, zklfText};

bool ValidFormat(TZKLoadFormat F) { return static_cast<size_t>(F) < kFormats; }

}  // namespace

void RegisterZKDocumentLoader(TZKLoadFormat Format, TZKDocumentLoader Loader, TZKFormatDetector Detector) {
  if (!ValidFormat(Format)) throw EArgumentException(u"Invalid document format");
  TEntry& e = Registry()[Format];
  if (!Loader) {
    e.Detector = BuiltinDetector(Format);
    e.Loader = Format == zklfZKF ? TZKDocumentLoader(LoadZKF) : Format == zklfText ? TZKDocumentLoader(LoadText) : nullptr;
    return;
  }
  e.Loader = std::move(Loader);
  // Without a detector the built-in one returns, so one left by an earlier registration does not
  // stay.
  e.Detector = Detector ? std::move(Detector) : BuiltinDetector(Format);
}

bool IsZKDocumentLoaderRegistered(TZKLoadFormat Format) {
  // The range test must come first, because the table is indexed unchecked.
  return ValidFormat(Format) && static_cast<bool>(Registry()[Format].Loader);
}

bool DetectZKDocumentFormat(const uint8_t* Data, size_t Size, TZKLoadFormats Formats, TZKLoadFormat& Format) {
  const size_t n = std::min(Size, kDetectBytes);
  for (TZKLoadFormat f : kOrder) {
    if (!Formats.Contains(f)) continue;
    if (Registry()[f].Detector(Data, n)) {
      Format = f;
      return true;
    }
  }
  return false;
}

bool LoadFromStreamEx(TCustomScrivane& Control, TStream& Stream, TZKYesNoAuto Unicode, TZKLoadFormats Formats,
                      TAlphaColor& Color, TZKLoadFormat& LoadedFormat, const UnicodeString& Path, uint32_t CodePage) {
  const int64_t rest = Stream.GetRemaining();
  // Dividing by four keeps the size well inside size_t: with 32 bits the limit is about 1 GB, and
  // the cast below cannot truncate.
  if (rest < 0 || static_cast<uint64_t>(rest) > std::numeric_limits<size_t>::max() / 4)
    throw EOutOfMemory(u"Out of memory");
  std::vector<uint8_t> bytes(static_cast<size_t>(rest));
  // Buffering everything lets the loader start again at the first byte after detection. The
  // caller's stream is already consumed, even when false is returned.
  if (rest > 0) Stream.ReadBuffer(bytes.data(), rest);

  TZKLoadFormat format = zklfText;
  if (!DetectZKDocumentFormat(bytes.data(), bytes.size(), Formats, format)) return false;
  const TEntry& e = Registry()[format];
  if (!e.Loader) return false;
  TZKLoadContext ctx;
  ctx.Unicode = Unicode;
  ctx.CodePage = CodePage;
  ctx.Path = Path;
  TReadOnlyMemoryStream view(bytes);
  e.Loader(Control, view, ctx);
  // Both outputs are set only after the loader returns, so an exception leaves the caller's values
  // alone; Color also stays when no background was reported.
  LoadedFormat = format;
  if (ctx.HasBackground) Color = ctx.Background;
  return true;
}

}  // namespace zk
