// Loading RTF into a document data.
//
// The reader understands what word processors put in ordinary documents:
// groups; paragraphs (\par), line breaks (\line), tabs (\tab) and page breaks
// (\page, \pagebb); the font table (with the code page of each font's
// character set) and the colour table; character formatting (\f, \fs, \b,
// \i, \ul and its variants, \strike, \v, \cf, \cb, \highlight, \chcbpat,
// \super, \sub, \plain); paragraph formatting (\ql \qc \qr \qj, indents,
// spacing, \slmult, \cbpat, \keep, \keepn, \pard); Unicode characters \uN
// with their fallback (\ucN) and 8-bit characters (\'hh and raw bytes) in the
// document's code page (\ansicpg, \mac, \pc, \pca) or their font's; lists
// (\listtable, \listoverridetable, \ls, \ilvl; the \listtext and \pntext
// fallbacks are dropped where a marker is made); simple tables (\trowd,
// \cellx, \intbl, \cell, \row) with horizontal (\clmgf, \clmrg, or cells
// wider than the grid) and vertical (\clvmgf, \clvmrg) merges and cell
// colours (\clcbpat); pictures (\pict with \pngblip, \jpegblip or
// \dibitmap, sized by \picwgoal, \pichgoal and the scales); an empty
// paragraph with only a bottom border becomes a horizontal line. Fields
// keep their result, the other destinations (style sheet, information,
// headers and footers, notes, shapes' instructions, every \* destination
// the reader does not know) are skipped. Tables nested in cells are read as
// paragraphs of the outer cell.
//
// Bounds and errors: group nesting is limited to TZKReaderLimits::MaxNesting
// ("RTF groups nested too deeply"), pictures to MaxPictureSize ("RTF picture
// too large"), tables by the builder's bounds; data that does not start with
// "{\rtf" raises "Not an RTF document", data that ends inside a group
// "Unexpected end of RTF data", a \bin longer than the data "Invalid RTF
// binary data". Every error is an EScrivaneError and leaves the target as it
// was. What follows the closing brace of the document is ignored.
#pragma once

#include <cstddef>
#include <cstdint>

#include "rtl/Stream.h"
#include "scrivane/DocBuilder.h"
#include "scrivane/ZKData.h"

namespace zk {

// True when the bytes start like an RTF document ("{\rtf", after blanks).
bool ZKIsRTFData(const uint8_t* Data, size_t Size);

// Reads the RTF document in Stream (from its position to the end) and appends
// it to Target, adding the styles it needs to Target's style (see
// TZKDocBuilder for the style modes).
void LoadRTFIntoZKData(TStream& Stream, TCustomZKData& Target, const TZKReaderOptions& Options = {});
// The same for bytes in memory.
void LoadRTFBytesIntoZKData(const uint8_t* Data, size_t Size, TCustomZKData& Target,
                            const TZKReaderOptions& Options = {});

}  // namespace zk
