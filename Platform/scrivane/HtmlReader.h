// Loading HTML into a document data.
//
// The HTML is parsed by an HTML5 parser (which accepts any markup) and its
// body is laid into paragraphs: blocks (p, div, headings, blockquote, pre,
// list items, ...) become paragraphs with their alignment and indents;
// headings are bold, larger and marked as headings; b, strong, i, em, u, ins,
// s, strike, del, sub, sup, code, tt, big, small and font, and the style
// attributes color, background-color, font-family, font-size, font-weight,
// font-style, text-decoration and vertical-align, become text styles; br
// starts a line; hr is a horizontal line; ul and ol become list markers of
// list styles made for each nesting of list kinds (every list starts its
// numbering anew; start and value are kept); tables become tables, with
// colspan and rowspan, th in bold, cell colours (bgcolor, background-color)
// and vertical alignment; img with a data URI becomes a picture sized by its
// width and height; page-break-before (or break-before) asks for a page
// break. Text is collapsed as browsers do outside pre. Links are kept as
// their text. Head, script, style and elements hidden with display:none are
// skipped.
//
// Encoding: a byte order mark (UTF-8, UTF-16) wins, then a charset declared
// in a meta element within the first kilobytes; bytes that are no valid UTF-8
// are read in the options' default code page.
//
// Bounds and errors: HTML nested deeper than the reader follows raises
// EScrivaneError "HTML nested too deeply" (checked before parsing, so that
// pathological input costs no parser time); the usual bounds of tables and
// pictures hold. The target is left as it was on every error.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rtl/Stream.h"
#include "scrivane/DocBuilder.h"
#include "scrivane/ZKData.h"

namespace zk {

// True when the bytes start like an HTML document: a doctype, a comment or
// a known HTML element first (after a byte order mark and blanks).
bool ZKIsHTMLData(const uint8_t* Data, size_t Size);

// Reads the HTML in Stream (from its position to the end) and appends it to
// Target, adding the styles it needs to Target's style.
void LoadHTMLIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options = {});
void LoadHTMLBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target,
                             const TZKReaderOptions& Options = {});

}  // namespace zk
