// Shared set-up for the document component tests: a style with a few text,
// paragraph and list styles, and a stand-alone document data using it.
#pragma once

#include <memory>
#include <string>

#include "scrivane/Style.h"
#include "scrivane/TextItem.h"
#include "scrivane/ZKData.h"

namespace zk::test {

// Text styles: 0 plain, 1 bold, 2 red. Paragraph styles: 0 left, 1 centred.
// List styles: 0 decimal "%0:s." with a lower-alpha second level "%0:s.%1:s";
// 1 bullets.
inline std::unique_ptr<TZKStyle> MakeStyle() {
  auto s = std::make_unique<TZKStyle>();
  s->GetTextStyles().Add()->SetStyle({zkfsBold});
  s->GetTextStyles().Add()->SetColor(TAlphaColors::Red);
  s->GetParaStyles().Add()->SetAlignment(zkaCenter);
  TZKListStyle* numbered = s->GetListStyles().Add();
  TZKListLevel* l0 = numbered->AddLevel();
  l0->SetListType(zkltDecimal);
  l0->SetFormatString(u"%0:s.");
  TZKListLevel* l1 = numbered->AddLevel();
  l1->SetListType(zkltLowerAlpha);
  l1->SetFormatString(u"%0:s.%1:s");
  s->GetListStyles().Add()->AddLevel();  // bullets
  return s;
}

class TDocFixture {
 public:
  TDocFixture() : Style(MakeStyle()) { Data.SetZKStyle(Style.get()); }
  std::unique_ptr<TZKStyle> Style;
  TCustomZKData Data;
};

// The items of a data as a compact text: each item as its text (text items),
// "<tab>", "<pic>", "<marker>", "<table>", "<break>", with "|" before an item
// that starts a paragraph and "/" before one that starts a line of its paragraph.
inline std::string Layout(const TCustomZKData& D) {
  std::string out;
  for (int i = 0; i < D.GetItemCount(); ++i) {
    const TCustomZKItemInfo* it = D.GetItem(i);
    if (D.IsParaStart(i)) out += "|";
    else if (it->GetBR()) out += "/";
    switch (it->GetStyleNo()) {
      case zksTab: out += "<tab>"; break;
      case zksPicture: out += "<pic>"; break;
      case zksListMarker: out += "<marker>"; break;
      case zksTable: out += "<table>"; break;
      case zksBreak: out += "<break>"; break;
      default: out += UTF8Encode(it->GetItemText()); break;
    }
  }
  return out;
}

}  // namespace zk::test
