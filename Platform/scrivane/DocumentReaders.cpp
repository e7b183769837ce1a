/*
 * Gives the document loader one function per format, each of which turns the control's RTF
 * settings and the load context into reader options and then fills the control's data from the
 * stream.
 */
#include "scrivane/DocumentReaders.h"

#include "scrivane/DocumentLoader.h"
#include "scrivane/DocxReader.h"
#include "scrivane/HtmlReader.h"
#include "scrivane/MarkdownReader.h"
#include "scrivane/RtfReader.h"
#include "scrivane/Scrivane.h"

namespace zk {

namespace {

TZKReaderOptions OptionsFor(TCustomScrivane& Control, const TZKLoadContext& Context) {
  TZKReaderOptions o = TZKReaderOptions::FromRTFProperties(Control.GetRTFProperties());
  if (Context.CodePage != 0xFFFFFFFF) o.DefaultCodePage = static_cast<int>(Context.CodePage);
  o.Replace = true;
  return o;
}

// The reader is a template argument, so each instance is a plain function whose address can be
// registered with no state attached.
template <void (*Load)(TStream&, TCustomZKData&, const TZKReaderOptions&)>
void LoadInto(TCustomScrivane& Control, TStream& Stream, TZKLoadContext& Context) {
  Load(Stream, *Control.GetZKData(), OptionsFor(Control, Context));
}

}  // namespace

void ZKRegisterDocumentReaders() {
  RegisterZKDocumentLoader(zklfRTF, &LoadInto<&LoadRTFIntoZKData>, &ZKIsRTFData);
  RegisterZKDocumentLoader(zklfHTML, &LoadInto<&LoadHTMLIntoZKData>, &ZKIsHTMLData);
  RegisterZKDocumentLoader(zklfDocX, &LoadInto<&LoadDocXIntoZKData>, &ZKIsDocXData);
  RegisterZKDocumentLoader(zklfMarkdown, &LoadInto<&LoadMarkdownIntoZKData>);
}

}  // namespace zk
