/*
 * Runs an object's export properties through one host hook shared by the whole program, and turns
 * colours and link targets into the text the exports write. The RTF identifier lookup uses the
 * same hook path, so its answer depends on what the host installed. The link and colour helpers
 * keep no state between calls.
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
  // Props starts empty here, so without a hook the identifier stays empty and the result is false.
  ZKGetObjectPropertiesForSaving(ZKData, ItemNo, zksfRTF, props);
  int32_t v = 0;
  if (props.Identifier.empty() || !TryStrToInt(Trim(props.Identifier), v)) return false;
  Id = v;
  return true;
}

bool ZKIsSafeLinkTarget(const UnicodeString& Target) {
  size_t b = 0, e = Target.size();
  while (b < e && Target[b] <= 0x20) ++b;
  while (e > b && Target[e - 1] <= 0x20) --e;
  if (b == e) return false;
  std::string scheme;
  for (size_t i = b; i < e; ++i) {
    const Char c = Target[i];
    if (c == u'\t' || c == u'\n' || c == u'\r') continue;
    const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    if (c == u':' && !scheme.empty()) {
      static const char* const kSafe[] = {"http", "https", "mailto", "ftp"};
      for (const char* s : kSafe)
        if (scheme == s) return true;
      return false;
    }
    // Anything that cannot be part of a scheme before a colon makes the
    // target a relative reference.
    if (!letter && !(other && !scheme.empty())) return true;
    // Setting bit 0x20 lowers the letter, so "HTTP:" matches "http".
    scheme.push_back(static_cast<char>(letter ? (c | 0x20) : c));
  }
  // No colon was met, as in "readme", so the target is relative.
  return true;
}

std::string ZKPercentEncode(std::string_view Utf8, std::string_view Extra) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  out.reserve(Utf8.size());
  for (const char ch : Utf8) {
    const auto c = static_cast<unsigned char>(ch);
    // A '%' passes through unless Extra names it: "a%20b" stays as it is, while "a b" becomes
    // "a%20b".
    if (c <= 0x20 || c >= 0x7F || Extra.find(ch) != std::string_view::npos) {
      out += '%';
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

void ZK_AppendColorHex(std::string& Out, TAlphaColor Color, bool ForOOXML) {
  if (Color == 0) {
    Out += ForOOXML ? "auto" : "transparent";
    return;
  }
  static const char* kDigits = "0123456789ABCDEF";
  if (!ForOOXML) Out += '#';
  // Six nibbles from bit 23 down; alpha is dropped, so 0xFF1A2B3C gives "1A2B3C" and opaque black
  // "000000".
  for (int shift = 20; shift >= 0; shift -= 4) Out += kDigits[(Color >> shift) & 15];
}

std::string ZK_GetColorHex(TAlphaColor Color, bool ForOOXML) {
  std::string s;
  ZK_AppendColorHex(s, Color, ForOOXML);
  return s;
}

}  // namespace zk
