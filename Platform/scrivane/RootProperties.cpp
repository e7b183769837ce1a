/*
 * Supplies the default native-format options and copies a document's settings from one object to
 * another.
 */
#include "scrivane/RootProperties.h"

namespace zk {

// Also initialises FZKFOptions in new objects, so a change here alters how they load and save.
TZKFOptions TZKDataRootProperties::DefaultZKFOptions() {
  return {zkfoSavePictureBytes, zkfoSaveBackground, zkfoLoadBackground, zkfoSaveDocObjects, zkfoLoadDocObjects,
          zkfoSaveStyles,       zkfoLoadStyles,     zkfoSaveLayout,     zkfoLoadLayout,     zkfoSaveDocProperties,
          zkfoLoadDocProperties};
}

void TZKDataRootProperties::Assign(TPersistent* Source) {
  if (auto* s = ObjectAs<TZKDataRootProperties>(Source)) {
    if (s == this) return;
    FZKFOptions = s->FZKFOptions;
    FRTFOptions = s->FRTFOptions;
    FDocumentPixelsPerInch = s->FDocumentPixelsPerInch;
    FLayout = s->FLayout;
    // The property lines are copied by content; the two lists stay separate.
    FDocProperties.Assign(&s->FDocProperties);
    FBackgroundColor = s->FBackgroundColor;
    FUseStyleTemplates = s->FUseStyleTemplates;
    FGrayscale = s->FGrayscale;
    FDarkMode = s->FDarkMode;
    return;
  }
  TPersistent::Assign(Source);
}

}  // namespace zk
