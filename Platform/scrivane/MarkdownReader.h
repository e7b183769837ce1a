// Loading Markdown (CommonMark) into a document data.
//
// The text is parsed by the CommonMark reference parser and laid into
// paragraphs: paragraphs; headings (bold, larger, marked as headings);
// emphasis (italic) and strong emphasis (bold); code spans and code blocks
// in a monospaced font (a code block keeps its lines); block quotes
// (indented); bullet and ordered lists as list markers (every list starts
// its numbering anew, at its own start number; nested lists use deeper
// levels); hard line breaks; thematic breaks as horizontal lines; links as
// their text; images with a data URI as pictures, other images as their
// description. Raw HTML is left out.
//
// Markdown has no signature: it is only read when asked for. A line that
// opens more than 100 nested quotes or list items raises "Markdown nested too
// deeply" (the parser's time grows with that nesting). Every error is an
// EScrivaneError and leaves the target as it was.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rtl/Stream.h"
#include "scrivane/DocBuilder.h"
#include "scrivane/ZKData.h"

namespace zk {

// Reads the Markdown text (UTF-8; a byte order mark is skipped) in Stream
// from its position to the end and appends it to Target.
void LoadMarkdownIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options = {});
void LoadMarkdownBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target,
                                 const TZKReaderOptions& Options = {});

}  // namespace zk
