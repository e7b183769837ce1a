// What the fuzz targets of the document readers share: a target document
// with a few styles and items, the check that a failed load left it exactly
// as it was, and the check that a loaded document can be written as RTF and
// DocX and that what they wrote reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "rtl/Exceptions.h"
#include "rtl/Stream.h"
#include "scrivane/DocBuilder.h"
#include "scrivane/DocxReader.h"
#include "scrivane/DocxWriter.h"
#include "scrivane/RtfReader.h"
#include "scrivane/RtfWriter.h"
#include "scrivane/Style.h"
#include "scrivane/TableItem.h"
#include "scrivane/ZKData.h"

namespace zk::fuzz {

inline void Check(bool Condition) {
  if (!Condition) __builtin_trap();
}

struct TTarget {
  TZKStyle Style;
  TCustomZKData Data;
  TTarget() {
    Style.GetTextStyles().Add()->SetStyle({zkfsBold});
    Style.GetParaStyles().Add()->SetAlignment(zkaCenter);
    Style.GetListStyles().Add()->AddLevel();
    Data.SetZKStyle(&Style);
    Data.AddNLW(u"before", 1, 1);
    Data.AddItem(u"", TZKTableItemInfo::CreateEx(1, 2, &Data));
  }
  // A fingerprint of the document and its styles.
  std::string State() const {
    return UTF8Encode(Data.GetAllText()) + "|" + std::to_string(Data.GetItemCount()) + "|" +
           std::to_string(Style.GetTextStyles().GetCount()) + "|" + std::to_string(Style.GetParaStyles().GetCount()) +
           "|" + std::to_string(Style.GetListStyles().GetCount());
  }
};

// The reader options for one input: the style modes and the picture switch
// come from its size, so that every path runs.
inline TZKReaderOptions OptionsFor(size_t Size) {
  TZKReaderOptions o;
  o.TextStyleMode = static_cast<TZKReaderStyleMode>(Size % 3);
  o.ParaStyleMode = static_cast<TZKReaderStyleMode>((Size / 3) % 3);
  o.IgnorePictures = (Size / 9) % 2 == 1;
  o.DefaultCodePage = (Size / 18) % 2 ? 1251 : 1252;
  return o;
}

// Loads the input with Load; a failure must leave the target as it was, a
// success must give a document the writers can write and whose RTF reads back.
inline void Run(const uint8_t* Data, size_t Size,
                const std::function<void(const uint8_t*, size_t, TCustomZKData&, const TZKReaderOptions&)>& Load) {
  TTarget t;
  const std::string before = t.State();
  try {
    Load(Data, Size, t.Data, OptionsFor(Size));
  } catch (const Exception&) {
    Check(t.State() == before);
    return;
  }
  TBytesStream rtf;
  SaveRTF(t.Data, rtf);
  TBytesStream docx;
  SaveDocX(t.Data, docx);
  // What the writers made reads back without an error (an exception here
  // ends the run as a finding).
  const TBytes rtfBytes = rtf.GetBytes();
  TTarget fromRtf;
  LoadRTFBytesIntoZKData(rtfBytes.data(), rtfBytes.size(), fromRtf.Data);
  const TBytes docxBytes = docx.GetBytes();
  TTarget fromDocx;
  LoadDocXBytesIntoZKData(docxBytes.data(), docxBytes.size(), fromDocx.Data);
  Check(fromRtf.Data.GetItemCount() > 0 && fromDocx.Data.GetItemCount() > 0);
}

}  // namespace zk::fuzz
