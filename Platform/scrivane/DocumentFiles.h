// Saving a document to a named file in each of the formats the component
// writes. Every save goes through SaveToFileAtomically: the file appears
// whole or not at all, a failed save leaves the file that was there before
// untouched and no temporary file behind, and its error names the path and
// the system's reason ("Cannot write file "<name>". No space left on device").
// The HTML page has its own file form (SaveHTML in HTMLExport.h), which saves
// the same way; PNG pictures are saved by TBitmap::SaveToFile.
#pragma once

#include "rtl/UString.h"

namespace zk {

class TCustomScrivane;
class TCustomZKData;

// The native format (SaveZKFToStream).
void SaveZKFToFile(TCustomScrivane& Control, const UnicodeString& FileName, bool SaveBackground = true,
                   bool SaveLayout = true);
// RTF (SaveRTF with the default options).
void SaveRTFToFile(TCustomZKData& Data, const UnicodeString& FileName);
// A DOCX package (SaveDocX).
void SaveDocXToFile(TCustomZKData& Data, const UnicodeString& FileName);

}  // namespace zk
