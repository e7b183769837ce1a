/*
 * Passes an object's export properties through one process-wide hook, reads a numeric RTF
 * identifier out of the result, and writes colours as hex text.
 */
#include "scrivane/DocExport.h"

#include "rtl/SysUtils.h"
#include "scrivane/ZKData.h"

namespace zk {

TZKObjectPropertiesForSavingEvent& ZKObjectPropertiesForSaving() {
  static TZKObjectPropertiesForSavingEvent hook;
  return hook;
}

void ZKGetObjectPropertiesForSaving(TCustomZKData& ZKData, int ItemNo, TZKSaveFormat Format,
                                    TZKObjectExportProperties& Props) {
  ZKData.GetItem(ItemNo);  // checks the number
  if (const auto& hook = ZKObjectPropertiesForSaving()) hook(ZKData, ItemNo, Format, Props);
}

bool ZKGetRTFObjectId(TCustomZKData& ZKData, int ItemNo, int& Id) {
  Id = 0;
  TZKObjectExportProperties props;
  ZKGetObjectPropertiesForSaving(ZKData, ItemNo, zksfRTF, props);
  int32_t v = 0;
  // Surrounding spaces are trimmed, so " 12 " gives 12; on failure Id keeps the 0 set above.
  if (props.Identifier.empty() || !TryStrToInt(Trim(props.Identifier), v)) return false;
  Id = v;
  return true;
}

std::string ZK_GetColorHex(TAlphaColor Color, bool ForOOXML) {
  if (Color == 0) return ForOOXML ? "auto" : "transparent";
  static const char* kDigits = "0123456789ABCDEF";
  std::string s = ForOOXML ? "" : "#";
  // Takes the low 24 bits from the top digit down and drops the highest byte: 0xFF1A2B3C gives
  // 1A2B3C.
  for (int shift = 20; shift >= 0; shift -= 4) s += kDigits[(Color >> shift) & 15];
  return s;
}

}  // namespace zk
