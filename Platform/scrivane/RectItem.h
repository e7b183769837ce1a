// Rectangle items: items that occupy a box in the text flow (pictures, and
// the report library's shapes), with a background, a border, padding inside
// the border and spacing outside it.
//
// Box model, all in style units: content (width x height) inside Padding,
// inside a border of BorderWidth, inside HSpacing (left and right) and
// VSpacing (top and bottom). GetBorderWidth and GetBorderHeight give the
// extra size on one side: BorderWidth + Padding + HSpacing (VSpacing).
#pragma once

#include <memory>

#include "fmx/Types.h"
#include "scrivane/Graphic.h"
#include "scrivane/ItemInfo.h"

namespace zk {

class TZKRectItemInfo : public TCustomZKItemInfo {
  ZK_CLASS(TZKRectItemInfo, TCustomZKItemInfo)

  explicit TZKRectItemInfo(TCustomZKData* ZKData) : TCustomZKItemInfo(ZKData) {}

  // Background colour of the box; 0 = none.
  TAlphaColor GetBackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor V) { FBackgroundColor = V; }
  // Border colour; 0 = no border.
  TAlphaColor GetBorderColor() const { return FBorderColor; }
  void SetBorderColor(TAlphaColor V) { FBorderColor = V; }
  TZKStyleLength GetBorderWidthValue() const { return FBorderWidth; }
  void SetBorderWidthValue(TZKStyleLength V) { FBorderWidth = V; }
  TZKStyleLength GetPadding() const { return FPadding; }
  void SetPadding(TZKStyleLength V) { FPadding = V; }
  TZKStyleLength GetHSpacing() const { return FHSpacing; }
  void SetHSpacing(TZKStyleLength V) { FHSpacing = V; }
  TZKStyleLength GetVSpacing() const { return FVSpacing; }
  void SetVSpacing(TZKStyleLength V) { FVSpacing = V; }
  TZKVAlign GetVAlign() const { return FVAlign; }
  void SetVAlign(TZKVAlign V) { FVAlign = V; }
  // Vertical shift against the baseline, style units.
  TZKStyleLength GetVShift() const { return FVShift; }
  void SetVShift(TZKStyleLength V) { FVShift = V; }

  // Extra size on each side, style units.
  TZKStyleLength GetBorderWidth() const;
  TZKStyleLength GetBorderHeight() const;

  bool GetBoolValue(int Prop) const override;
  bool SetExtraIntProperty(int Prop, int32_t Value) override;
  bool GetExtraIntProperty(int Prop, int32_t& Value) const override;
  TZKReformatKind GetExtraIntPropertyReformat(int Prop) const override;
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                               bool Recursive) override;
  void Assign(TPersistent* Source) override;

 private:
  TAlphaColor FBackgroundColor = 0;
  TAlphaColor FBorderColor = 0;
  TZKStyleLength FBorderWidth = 0;
  TZKStyleLength FPadding = 0;
  TZKStyleLength FHSpacing = 0;
  TZKStyleLength FVSpacing = 0;
  TZKStyleLength FVShift = 0;
  TZKVAlign FVAlign = zkvaBaseline;
};

// A picture item (style number -2). It owns its picture; its display size is
// the picture's natural size unless ImageWidth/ImageHeight (style units) are
// set (0 = natural).
class TZKGraphicItemInfo : public TZKRectItemInfo {
  ZK_CLASS(TZKGraphicItemInfo, TZKRectItemInfo)

  explicit TZKGraphicItemInfo(TCustomZKData* ZKData);

  // The picture, or null for an empty picture item.
  TZKGraphicFM* GetGraphic() const { return FGraphic.get(); }
  void SetGraphic(std::unique_ptr<TZKGraphicFM> V) { FGraphic = std::move(V); }
  std::unique_ptr<TZKGraphicFM> ExtractGraphic() { return std::move(FGraphic); }
  TZKStyleLength GetImageWidth() const { return FImageWidth; }
  void SetImageWidth(TZKStyleLength V) { FImageWidth = V < 0 ? 0 : V; }
  TZKStyleLength GetImageHeight() const { return FImageHeight; }
  void SetImageHeight(TZKStyleLength V) { FImageHeight = V < 0 ? 0 : V; }
  // Alternative text, for exports.
  const UnicodeString& GetAlt() const { return FAlt; }
  void SetAlt(const UnicodeString& V) { FAlt = V; }
  // The file the picture came from, when known.
  const UnicodeString& GetFileName() const { return FFileName; }
  void SetFileName(const UnicodeString& V) { FFileName = V; }

  bool GetBoolValue(int Prop) const override;
  bool SetExtraIntProperty(int Prop, int32_t Value) override;
  bool GetExtraIntProperty(int Prop, int32_t& Value) const override;
  bool SetExtraStrProperty(int Prop, const UnicodeString& Value) override;
  bool GetExtraStrProperty(int Prop, UnicodeString& Value) const override;
  TZKReformatKind GetExtraIntPropertyReformat(int Prop) const override;
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                               bool Recursive) override;
  // Copies the picture (through its Clone) and the picture settings.
  void Assign(TPersistent* Source) override;

 private:
  std::unique_ptr<TZKGraphicFM> FGraphic;
  TZKStyleLength FImageWidth = 0;
  TZKStyleLength FImageHeight = 0;
  UnicodeString FAlt;
  UnicodeString FFileName;
};

}  // namespace zk
