// Cell decorations of report tables: the common base of colour scales and
// value visualizers, their collection base, and the colour scale with its
// collection (part of the module fmxZKReportTable).
//
// A decoration is a named collection item with a value string (evaluated by
// the generator for every cell that uses it), a value range whose bounds can
// widen themselves over the generated values, and a persistent random
// identifier by which cells refer to it. Identifiers are unique within one
// collection; a copy made with AssignWithId keeps them, so cells pointing at
// the source's decorations find the copies.
//
// Stored form (property streaming): published Name, AutoMinValue and
// AutoMaxValue (written when False), ValueString (when not empty); then the
// defined entries MinValue and MaxValue (variant values, written when not
// Empty) and "IDProp" (always; storing gives an item its identifier). A
// colour scale adds its published OpacityBegin, OpacityMiddle, OpacityEnd
// (when not 100000) and PercentMiddle (when it differs from 50 by more than
// 1e-8), then the colour entries "ColorBegin", "ColorMiddle", "ColorEnd"
// (when not their defaults) and "ColorBeginOpacity", "ColorMiddleOpacity",
// "ColorEndOpacity" (when the colour is not 0 and not opaque).
#pragma once

#include <cstdint>
#include <memory>

#include "fmx/Canvas.h"
#include "fmx/Types.h"
#include "rtl/Collection.h"
#include "rtl/UString.h"
#include "rtl/Variant.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/ScrivaneTypes.h"
#include "scrivane/ZKStrUtils.h"

namespace zk {

class TZKReportTableItemInfo;

// The identifier of a decoration; any value below 1 means "none yet" (-1).
using TZKValueVisualizerId = int32_t;
constexpr TZKValueVisualizerId ZKNoVisualizerId = -1;

class TZKReportCustomValueVisualizerBase : public TCollectionItem {
  ZK_CLASS(TZKReportCustomValueVisualizerBase, TCollectionItem)

  // Null bounds, both automatic, no identifier.
  explicit TZKReportCustomValueVisualizerBase(TCollection* Collection);

  const UnicodeString& GetName() const { return FName; }
  void SetName(const UnicodeString& Value) { FName = Value; }
  const Variant& GetMinValue() const { return FMinValue; }
  void SetMinValue(const Variant& Value) { FMinValue = Value; }
  const Variant& GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(const Variant& Value) { FMaxValue = Value; }
  bool GetAutoMinValue() const { return FAutoMinValue; }
  void SetAutoMinValue(bool Value) { FAutoMinValue = Value; }
  bool GetAutoMaxValue() const { return FAutoMaxValue; }
  void SetAutoMaxValue(bool Value) { FAutoMaxValue = Value; }
  // The text the generator evaluates for every cell of the decoration.
  const UnicodeString& GetValueString() const { return FValueString; }
  void SetValueString(const UnicodeString& Value) { FValueString = Value; }

  // The identifier (the Id property), drawn on first use: a pseudo-random
  // number in 1 .. 0x7FFFFFFE (the process-wide Random, which the package
  // never seeds) that no other item of the collection has and that the
  // collection's ForbiddenIds does not list.
  TZKValueVisualizerId GetId();
  // True when the item already has its identifier (nothing is drawn).
  bool HasId() const { return FId >= 1; }
  // Takes Source's identifier (which may first be drawn for Source).
  void AssignIdFrom(TZKReportCustomValueVisualizerBase* Source);

  // From another decoration: Name, MinValue, MaxValue, ValueString,
  // AutoMinValue and AutoMaxValue; never the identifier. Any other source
  // raises the assignment error.
  void Assign(TPersistent* Source) override;

  // Widens the automatic bounds with one generated value; an empty or null
  // value changes nothing. A bound that cannot be compared with the value (a
  // text that is no number beside a number) is left as it is.
  void ProcessValue(const Variant& Value);

  // A value as a number: text through VarToNumber (0 when it is none), a
  // Boolean as 1 or 0, anything else by the variant conversion to Double (0
  // for values that have none: Empty, Null).
  static double GetFloat(const Variant& Value);

 protected:
  void DefineProperties(TFiler& Filer) override;

 private:
  Variant FMinValue;
  Variant FMaxValue;
  UnicodeString FValueString;
  UnicodeString FName;
  bool FAutoMaxValue = true;
  bool FAutoMinValue = true;
  TZKValueVisualizerId FId = ZKNoVisualizerId;
};

// A collection of decorations of one kind, owned by a report table (or by
// nothing, for copies kept in undo records).
class TZKReportCustomValueVisualizerCollection : public TOwnedCollection {
  ZK_CLASS(TZKReportCustomValueVisualizerCollection, TOwnedCollection)

  TZKReportCustomValueVisualizerCollection(TPersistent* AOwner, TCollectionItemClass ItemClass);
  ~TZKReportCustomValueVisualizerCollection() override;

  // The item at Index as a decoration (checked).
  TZKReportCustomValueVisualizerBase* GetDecoration(int Index) const;
  // Assign (items re-created and copied), then every item takes the
  // identifier of the source item at its index.
  void AssignWithId(TPersistent* Source);
  // The index of the first item whose identifier is Id; -1 for a negative Id
  // or when there is none. Items without an identifier get one on the way.
  int FindById(TZKValueVisualizerId Id) const;
  TZKReportCustomValueVisualizerBase* FindItemById(TZKValueVisualizerId Id) const;
  // Identifiers that new identifiers avoid; created on first use. The
  // package never fills it; hosts and designers may.
  TZKIntegerList* GetForbiddenIds();
  const TZKIntegerList* GetForbiddenIdsNoCreate() const { return FForbiddenIds.get(); }
  // The report table that owns the collection; null for a copy.
  TZKReportTableItemInfo* GetTable() const;

 private:
  std::unique_ptr<TZKIntegerList> FForbiddenIds;
};

// ---- colour scales -------------------------------------------------------------

// Turns a value into a background colour: two colours (begin, end) or three
// (begin, middle at PercentMiddle per cent of the range, end), interpolated
// linearly over the range MinValue .. MaxValue.
class TZKReportColorChangerItem : public TZKReportCustomValueVisualizerBase {
  ZK_CLASS(TZKReportColorChangerItem, TZKReportCustomValueVisualizerBase)

  static constexpr TAlphaColor DefaultColorBegin = 0xFF63BE7B;   // green
  static constexpr TAlphaColor DefaultColorMiddle = 0xFFFFEB84;  // light yellow
  static constexpr TAlphaColor DefaultColorEnd = 0xFFF8696B;     // light red

  explicit TZKReportColorChangerItem(TCollection* Collection);

  TAlphaColor GetAlphaColorBegin() const { return FColorBegin; }
  void SetAlphaColorBegin(TAlphaColor Value) { FColorBegin = Value; }
  // 0 makes a two-colour scale.
  TAlphaColor GetAlphaColorMiddle() const { return FColorMiddle; }
  void SetAlphaColorMiddle(TAlphaColor Value) { FColorMiddle = Value; }
  TAlphaColor GetAlphaColorEnd() const { return FColorEnd; }
  void SetAlphaColorEnd(TAlphaColor Value) { FColorEnd = Value; }
  TZKOpacity GetOpacityBegin() const { return FOpacityBegin; }
  void SetOpacityBegin(TZKOpacity Value) { FOpacityBegin = Value; }
  TZKOpacity GetOpacityMiddle() const { return FOpacityMiddle; }
  void SetOpacityMiddle(TZKOpacity Value) { FOpacityMiddle = Value; }
  TZKOpacity GetOpacityEnd() const { return FOpacityEnd; }
  void SetOpacityEnd(TZKOpacity Value) { FOpacityEnd = Value; }
  float GetPercentMiddle() const { return FPercentMiddle; }
  // Limited to 0 .. 100 (a NaN becomes 50, the default).
  void SetPercentMiddle(float Value);

  // From another colour scale: colours, opacities, PercentMiddle, and what
  // the base copies; from any other source the base Assign.
  void Assign(TPersistent* Source) override;

  // The colour of Value: false (Color and Opacity untouched) when Value,
  // MinValue or MaxValue is null; the begin colour when the range is empty
  // (below 1e-8); otherwise the interpolated colour. The colour is always
  // opaque; translucency is carried by Opacity.
  bool GetColor(const Variant& Value, TAlphaColor& Color, TZKOpacity& Opacity) const;

  // A preview of the scale for designers: vertical one-pixel lines from
  // Rect's left to its right edge, each blended over BackgroundColor by its
  // opacity.
  void DrawGradient(TCanvas* Canvas, const TRectF& Rect, TAlphaColor BackgroundColor,
                    TZKGraphicInterface* GraphicInterface) const;

 protected:
  // The colour at position T (0 .. 1, limited; NaN counts as 1) of the scale.
  void DoGetColor(float T, TAlphaColor& Color, TZKOpacity& Opacity) const;
  void DefineProperties(TFiler& Filer) override;

 private:
  TAlphaColor FColorMiddle = DefaultColorMiddle;
  TAlphaColor FColorEnd = DefaultColorEnd;
  TAlphaColor FColorBegin = DefaultColorBegin;
  TZKOpacity FOpacityBegin = zkOpaque;
  TZKOpacity FOpacityMiddle = zkOpaque;
  TZKOpacity FOpacityEnd = zkOpaque;
  float FPercentMiddle = 50.0f;
};

// The colour scales of one report table.
class TZKReportColorChangers : public TZKReportCustomValueVisualizerCollection {
  ZK_CLASS(TZKReportColorChangers, TZKReportCustomValueVisualizerCollection)

  // AOwner: the owning table, or null for a copy.
  explicit TZKReportColorChangers(TPersistent* AOwner);
  ~TZKReportColorChangers() override;

  TZKReportColorChangerItem* Add();
  // The item at Index (checked).
  TZKReportColorChangerItem* GetItems(int Index) const;
};

}  // namespace zk
