// Loading DocX (Office Open XML word-processing packages) into a document
// data.
//
// The package is opened with a zip reader and its XML parts are parsed; the
// main part is the one the package relationships name (word/document.xml
// usually), its styles, numbering and pictures are found through its
// relationships. Read are: paragraphs with their style (resolved through
// the style hierarchy and the document defaults) and direct properties
// (alignment, indents, spacing, line spacing, shading, keep flags, page
// break before, outline level as a heading); runs with their character style
// and direct properties (bold, italic, underline, strike, colour, size,
// font, highlight and shading, superscript and subscript, vanished text as
// hidden items); tabs, line breaks, page breaks (a page break in a paragraph
// starts a new paragraph on the next page), non-breaking hyphens and symbol
// characters; list numbering (numPr, also from paragraph styles) as list
// markers of list styles made from the numbering definitions, with start
// overrides restarting a list; tables with their grid widths, gridSpan and
// vMerge merges, cell shading and vertical alignment, nested tables; inline
// and floating pictures (DrawingML blips and VML image data) from the
// package's media, sized by their extent; hyperlinks, inserted text, content
// controls and simple fields by their content. Deleted text and field
// instructions are left out.
//
// Bounds and errors (EScrivaneError, the target left as it was): data that
// is no zip archive or has no main document part raises "Not a DocX
// document"; more than 10000 parts "DocX package has too many parts"; a part
// whose content is larger than its bound (64 MiB for XML, the picture bound
// for media), whatever its header claims, "DocX part too large: <name>";
// malformed XML "Invalid DocX XML in <part>: <reason> at offset <n>"; nesting
// of tables and containers beyond TZKReaderLimits::MaxNesting "DocX nested
// too deeply".
#pragma once

#include <cstddef>
#include <cstdint>

#include "rtl/Stream.h"
#include "scrivane/DocBuilder.h"
#include "scrivane/ZKData.h"

namespace zk {

// True when the bytes start like a DocX package: a zip archive whose first
// entries name the parts of a word-processing document.
bool ZKIsDocXData(const uint8_t* Data, size_t Size);

// Reads the DocX package in Stream (from its position to the end) and
// appends its document to Target, adding the styles it needs.
void LoadDocXIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options = {});
void LoadDocXBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target,
                             const TZKReaderOptions& Options = {});

}  // namespace zk
