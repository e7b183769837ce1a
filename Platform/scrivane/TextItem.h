// The text-flow item kinds: text, tab, list marker and break.
#pragma once

#include "fmx/Types.h"
#include "scrivane/ItemInfo.h"

namespace zk {

class TZKListLevel;

// A run of text in one text style; the style number is the text style.
class TZKTextItemInfo : public TCustomZKItemInfo {
  ZK_CLASS(TZKTextItemInfo, TCustomZKItemInfo)

  explicit TZKTextItemInfo(TCustomZKData* ZKData) : TCustomZKItemInfo(ZKData) {}
  bool GetBoolValue(int Prop) const override;
  void AppendPlainText(UnicodeString& Out) const override { Out += GetItemText(); }
  void CollectStyleReferences(TZKStyleReferences& Refs) const override;
  void RemapStyles(const TZKStyleRemap& Map) override;
};

// A tab (style number -12). Its text style is the style the tab is measured
// and underlined in.
class TZKTabItemInfo : public TCustomZKItemInfo {
  ZK_CLASS(TZKTabItemInfo, TCustomZKItemInfo)

  explicit TZKTabItemInfo(TCustomZKData* ZKData);
  int GetTextStyleNo() const { return FTextStyleNo; }
  void SetTextStyleNo(int V) { FTextStyleNo = V; }
  void Assign(TPersistent* Source) override;
  void AppendPlainText(UnicodeString& Out) const override { Out += u'\t'; }
  void CollectStyleReferences(TZKStyleReferences& Refs) const override;
  void RemapStyles(const TZKStyleRemap& Map) override;

 private:
  int FTextStyleNo = 0;
};

// The list marker of a paragraph (style number -11), always the paragraph's
// first item. It names a list style (ListNo) and a level of it. Its number is
// counted through the document data: markers of one list style count up in
// document order, a marker of a level restarts every deeper level, and a
// marker with UseStartFrom starts again at StartFrom.
class TZKListMarkerItemInfo : public TCustomZKItemInfo {
  ZK_CLASS(TZKListMarkerItemInfo, TCustomZKItemInfo)

  explicit TZKListMarkerItemInfo(TCustomZKData* ZKData);
  int GetListNo() const { return FListNo; }
  void SetListNo(int V) { FListNo = V; }
  int GetLevel() const { return FLevel; }
  void SetLevel(int V) { FLevel = V < 0 ? 0 : V; }
  int GetStartFrom() const { return FStartFrom; }
  void SetStartFrom(int V) { FStartFrom = V; }
  bool GetUseStartFrom() const { return FUseStartFrom; }
  void SetUseStartFrom(bool V) { FUseStartFrom = V; }
  // The level of the marker's list style in Style; null when ListNo or Level
  // is out of range (such a marker shows nothing).
  const TZKListLevel* GetLevelInfo(const TZKStyle* Style) const;

  // The counted number and the marker text, as last computed by the data
  // (TCustomZKData::GetMarkerCounter and GetMarkerText keep them current).
  int GetCounter() const { return FCounter; }
  const UnicodeString& GetMarkerText() const { return FMarkerText; }

  bool GetBoolValue(int Prop) const override;
  void Assign(TPersistent* Source) override;
  void CollectStyleReferences(TZKStyleReferences& Refs) const override;
  void RemapStyles(const TZKStyleRemap& Map) override;

 private:
  friend class TCustomZKData;
  int FListNo = 0;
  int FLevel = 0;
  int FStartFrom = 1;
  bool FUseStartFrom = false;
  int FCounter = 0;
  UnicodeString FMarkerText;
};

enum TZKBreakStyle : uint8_t { zkbrsLine, zkbrsDotted, zkbrsDashed, zkbrsDouble };

// A horizontal line across the text width (style number -1); it always forms
// a paragraph of its own.
class TZKBreakItemInfo : public TCustomZKItemInfo {
  ZK_CLASS(TZKBreakItemInfo, TCustomZKItemInfo)

  explicit TZKBreakItemInfo(TCustomZKData* ZKData);
  // Line colour; 0 draws in the colour of text style 0.
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V) { FColor = V; }
  // Thickness in style units.
  TZKStyleLength GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(TZKStyleLength V) { FLineWidth = V; }
  TZKBreakStyle GetBreakStyle() const { return FBreakStyle; }
  void SetBreakStyle(TZKBreakStyle V) { FBreakStyle = V; }

  bool GetBoolValue(int Prop) const override;
  void Assign(TPersistent* Source) override;
  void ConvertToDifferentUnits(TZKStyle* AZKStyle, TZKStyleUnits OldUnits, TZKStyleUnits NewUnits,
                               bool Recursive) override;

 private:
  TAlphaColor FColor = 0;
  TZKStyleLength FLineWidth = 1;
  TZKBreakStyle FBreakStyle = zkbrsLine;
};

}  // namespace zk
