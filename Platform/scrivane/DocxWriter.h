// Saving a document as DocX (an Office Open XML word-processing package).
//
// The package holds [Content_Types].xml, the package relationships, the main
// part word/document.xml with its relationships, word/styles.xml (document
// defaults from text style 0, one paragraph style per paragraph style "P<n>"
// and one character style per text style "T<n>"), word/numbering.xml when
// the document has list styles (one abstract numbering per list style, one
// numbering instance for it and one more for every marker that restarts its
// numbering), and the pictures under word/media.
//
// The body has the paragraphs with their style, keep flags, page breaks and
// list numbering; runs of text with their character style (hidden items as
// vanished text), tabs, line breaks; horizontal lines as empty paragraphs
// with a bottom border; pictures as drawings (ZK_SaveDocXImage, named and
// counted as OOXML.h describes); tables with their grid, cell colours,
// vertical alignment, borders, gridSpan for horizontal and vMerge for
// vertical merges (tables inside cells as nested tables); and the page
// layout of the document's root properties. Items that implement
// IZKOOXMLItemExport write themselves in a run of their own; other items the
// writer does not know are left out.
//
// The body is deflated on helper threads while it is written (ZipPackage.h),
// and the package goes to Stream, which is only written forwards, once the
// body is complete.
#pragma once

#include "rtl/Stream.h"
#include "scrivane/OOXML.h"
#include "scrivane/ZKData.h"

namespace zk {

// Writes Data as a DocX package to Stream.
void SaveDocX(TCustomZKData& Data, TStream& Stream);

}  // namespace zk
