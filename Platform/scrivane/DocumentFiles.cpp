/*
 * Pairs each format's stream writer with SaveToFileAtomically, which supplies the stream that the
 * callback fills.
 */
#include "scrivane/DocumentFiles.h"

#include "rtl/Stream.h"
#include "scrivane/DocxWriter.h"
#include "scrivane/RtfWriter.h"
#include "scrivane/ZKF.h"

namespace zk {

void SaveZKFToFile(TCustomScrivane& Control, const UnicodeString& FileName, bool SaveBackground, bool SaveLayout) {
  // The lambda holds references to this function's parameters, so it must run before the function
  // returns.
  SaveToFileAtomically(FileName, [&](TStream& File) { SaveZKFToStream(Control, File, SaveBackground, SaveLayout); });
}

void SaveRTFToFile(TCustomZKData& Data, const UnicodeString& FileName) {
  SaveToFileAtomically(FileName, [&](TStream& File) { SaveRTF(Data, File); });
}

void SaveDocXToFile(TCustomZKData& Data, const UnicodeString& FileName) {
  SaveToFileAtomically(FileName, [&](TStream& File) { SaveDocX(Data, File); });
}

}  // namespace zk
