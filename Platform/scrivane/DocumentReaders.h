// Plugging the HTML, RTF, DocX and Markdown readers into the document loader.
//
// ZKRegisterDocumentReaders registers each reader with RegisterZKDocumentLoader
// under its load format, with its own detector (RTF: "{\rtf"; HTML: a
// doctype, a comment or a known element first; DocX: a zip archive whose
// first entries are those of a word-processing package; Markdown: none, it
// is read only when asked for). A loaded document replaces the control's
// content; the control's RTF read settings give the style modes, the default
// code page (unless the load names one) and whether pictures are read.
// Calling it again registers the same readers again. Start-up calls it once,
// before documents are loaded in other threads.
#pragma once

namespace zk {

void ZKRegisterDocumentReaders();

}  // namespace zk
