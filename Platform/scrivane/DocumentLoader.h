// Loading documents in the formats a control can read, with detection.
//
// LoadFromStreamEx tries the formats it is allowed in a fixed order of
// certainty: those with a signature first (ZKF, RTF, DocX, HTML), then
// Markdown, then plain text, which accepts anything. A format is used when
// its detector recognises the data and a loader is registered for it; the
// component registers ZKF and text, the HTML, RTF, DocX and Markdown readers
// register themselves (RegisterZKDocumentLoader). Data recognised as a format
// that has no loader is not loaded as another format (RTF code shown as text
// would be wrong): the load fails.
//
// Plain text: a byte-order mark decides (UTF-8, UTF-16 little or big
// endian); without one the Unicode mode does: zkynaYes reads UTF-16 little
// endian, zkynaNo 8-bit text (UTF-8 when the bytes are valid UTF-8, else the
// code page), zkynaAuto UTF-16 when the bytes look like it (an even length
// and zero bytes in the high halves), else as zkynaNo. Lines (CR LF, LF or
// CR) become paragraphs in text style 0 and paragraph style 0; tabs become
// tab items, or spaces when the style asks for them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "fmx/Types.h"
#include "rtl/Stream.h"
#include "rtl/UString.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

class TCustomScrivane;

// What a loader receives besides the control and the stream.
struct TZKLoadContext {
  TZKYesNoAuto Unicode = zkynaAuto;
  // Code page of 8-bit text that is not UTF-8 (0xFFFFFFFF: the control's
  // default code page of its RTF read settings).
  uint32_t CodePage = 0xFFFFFFFF;
  // Where relative picture paths are resolved (empty: nowhere).
  UnicodeString Path;
  // Set by the loader: the document's background colour, when it has one.
  TAlphaColor Background = 0;
  bool HasBackground = false;
};

// Loads the stream (from its position to the end) into the control, replacing
// its document; leaves the control as it was when it raises.
using TZKDocumentLoader = std::function<void(TCustomScrivane& Control, TStream& Stream, TZKLoadContext& Context)>;
// True when the first bytes (up to 4096) are data of the format.
using TZKFormatDetector = std::function<bool(const uint8_t* Data, size_t Size)>;

// Registers the loader of Format, with a detector replacing the built-in one
// when given. An empty loader removes the registration (ZKF and text come
// back as built in). Not locked: register before documents are loaded in
// other threads.
void RegisterZKDocumentLoader(TZKLoadFormat Format, TZKDocumentLoader Loader, TZKFormatDetector Detector = {});
bool IsZKDocumentLoaderRegistered(TZKLoadFormat Format);
// The format the data looks like among Formats (whether or not it has a
// loader); false when none (text always matches when allowed).
bool DetectZKDocumentFormat(const uint8_t* Data, size_t Size, TZKLoadFormats Formats, TZKLoadFormat& Format);

// Loads Stream into Control in the first allowed format that recognises it.
// True when a document was loaded; LoadedFormat then names the format and
// Color receives the document's background colour when it has one. False
// (nothing changed) when no allowed format recognises the data or the
// recognised one has no loader. Malformed data of a recognised format raises
// the loader's error, also leaving the control unchanged.
bool LoadFromStreamEx(TCustomScrivane& Control, TStream& Stream, TZKYesNoAuto Unicode, TZKLoadFormats Formats,
                      TAlphaColor& Color, TZKLoadFormat& LoadedFormat, const UnicodeString& Path = u"",
                      uint32_t CodePage = 0xFFFFFFFF);

// Plain text from bytes, as the text loader decodes it (see above).
UnicodeString ZKDecodeText(const uint8_t* Data, size_t Size, TZKYesNoAuto Unicode, uint32_t CodePage = 1252);
// Loads plain text into the control, replacing its document.
void LoadTextFromStream(TCustomScrivane& Control, TStream& Stream, TZKYesNoAuto Unicode = zkynaAuto,
                        uint32_t CodePage = 0xFFFFFFFF);

}  // namespace zk
