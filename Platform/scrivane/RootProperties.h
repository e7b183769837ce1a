// TZKDataRootProperties: the settings of a whole document that its root data
// keeps: native-format options, RTF options, resolution, page layout,
// document properties and display modes.
#pragma once

#include <cstdint>

#include "fmx/Types.h"
#include "rtl/Object.h"
#include "rtl/StringList.h"
#include "scrivane/ScrivaneTypes.h"

namespace zk {

enum TZKRTFOption : uint8_t {
  zkrtfoSaveStyles = 0,
  zkrtfoSavePictures = 1,
  zkrtfoSaveDocProperties = 2,
  zkrtfoSaveLayout = 3,
  zkrtfoIgnoreUnknownDestinations = 4,
};
using TZKRTFOptions = TZKSet<TZKRTFOption>;

enum TZKPageOrientation : uint8_t { zkpoPortrait, zkpoLandscape };

// Page size and margins in twips (1440 per inch), whatever the style's units.
struct TZKPageLayout {
  int32_t PageWidth = 11906;   // A4
  int32_t PageHeight = 16838;
  int32_t LeftMargin = 1134, TopMargin = 1134, RightMargin = 1134, BottomMargin = 1134;
  TZKPageOrientation Orientation = zkpoPortrait;

  bool operator==(const TZKPageLayout& O) const {
    return PageWidth == O.PageWidth && PageHeight == O.PageHeight && LeftMargin == O.LeftMargin &&
           TopMargin == O.TopMargin && RightMargin == O.RightMargin && BottomMargin == O.BottomMargin &&
           Orientation == O.Orientation;
  }
  bool operator!=(const TZKPageLayout& O) const { return !(*this == O); }
};

class TZKDataRootProperties : public TPersistent {
  ZK_CLASS(TZKDataRootProperties, TPersistent)

  TZKDataRootProperties() = default;

  // Options of the native format (TZKFOption). By default everything is
  // stored and loaded except unknown pictures and items, which are errors.
  TZKFOptions GetZKFOptions() const { return FZKFOptions; }
  void SetZKFOptions(TZKFOptions V) { FZKFOptions = V; }
  static TZKFOptions DefaultZKFOptions();
  TZKRTFOptions GetRTFOptions() const { return FRTFOptions; }
  void SetRTFOptions(TZKRTFOptions V) { FRTFOptions = V; }

  // Resolution of the document's pixel lengths when shown; 0 means the
  // screen's (96). GetRealDocumentPixelsPerInch answers the one in force.
  int32_t GetDocumentPixelsPerInch() const { return FDocumentPixelsPerInch; }
  void SetDocumentPixelsPerInch(int32_t V) { FDocumentPixelsPerInch = V < 0 ? 0 : V; }
  int32_t GetRealDocumentPixelsPerInch() const { return FDocumentPixelsPerInch > 0 ? FDocumentPixelsPerInch : 96; }

  TZKPageLayout& GetLayout() { return FLayout; }
  const TZKPageLayout& GetLayout() const { return FLayout; }
  void SetLayout(const TZKPageLayout& V) { FLayout = V; }
  // Document properties as Name=Value lines (title, author, ...).
  TStringList& GetDocProperties() { return FDocProperties; }
  const TStringList& GetDocProperties() const { return FDocProperties; }
  // Background colour of the pages; 0 uses the style's colour.
  TAlphaColor GetBackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor V) { FBackgroundColor = V; }

  bool GetUseStyleTemplates() const { return FUseStyleTemplates; }
  void SetUseStyleTemplates(bool V) { FUseStyleTemplates = V; }
  // Display modes: shown in shades of grey; shown on a dark background.
  bool GetGrayscale() const { return FGrayscale; }
  void SetGrayscale(bool V) { FGrayscale = V; }
  bool GetDarkMode() const { return FDarkMode; }
  void SetDarkMode(bool V) { FDarkMode = V; }

  void Assign(TPersistent* Source) override;

 private:
  TZKFOptions FZKFOptions = DefaultZKFOptions();
  TZKRTFOptions FRTFOptions{zkrtfoSaveStyles, zkrtfoSavePictures, zkrtfoSaveDocProperties, zkrtfoSaveLayout};
  int32_t FDocumentPixelsPerInch = 0;
  TZKPageLayout FLayout;
  TStringList FDocProperties;
  TAlphaColor FBackgroundColor = 0;
  bool FUseStyleTemplates = false;
  bool FGrayscale = false;
  bool FDarkMode = false;
};

}  // namespace zk
