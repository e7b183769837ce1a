// Adding the named text and paragraph styles of the example templates.
#pragma once

#include "scrivane/Style.h"

namespace zkexample {

// A new text style named Name at the end of Styles: a copy of Base where one
// is given, else one with the default attributes.
inline zk::TZKTextStyle* AddTextStyle(zk::TZKTextStyles& Styles, const char16_t* Name,
                                      zk::TZKTextStyle* Base = nullptr) {
  zk::TZKTextStyle* style = Styles.Add();
  if (Base) style->Assign(Base);
  style->SetStyleName(Name);
  return style;
}

// A new paragraph style named Name, with the default attributes, at the end
// of Styles.
inline zk::TZKParaStyle* AddParaStyle(zk::TZKParaStyles& Styles, const char16_t* Name) {
  zk::TZKParaStyle* style = Styles.Add();
  style->SetStyleName(Name);
  return style;
}

}  // namespace zkexample
