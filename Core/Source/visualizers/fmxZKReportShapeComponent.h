// TZKShape: a control that shows one library shape with a fill or gradient,
// an outline, a background, a margin and a padding. All its lengths are
// pixels of the control; it has no colour modes, selection or printing of
// its own. Every change of a setting (shape parameters included) asks for a
// repaint.
#pragma once

#include <cstdint>
#include <memory>

#include "data/fmxZKReportTypes.h"
#include "fmx/Control.h"
#include "fmx/Types.h"
#include "scrivane/GraphicInterface.h"
#include "scrivane/ScrivaneTypes.h"
#include "visualizers/fmxZKReportShapes.h"

namespace zk {

// Shape parameters that repaint their control when they change.
class TZKControlShapeProperties : public TZKReportShapeProperties {
  ZK_CLASS(TZKControlShapeProperties, TZKReportShapeProperties)

  // AOwner is the control to repaint (not owned; may be null).
  explicit TZKControlShapeProperties(TControl* AOwner) : FOwner(AOwner) {}

 protected:
  void PropChanged() override;

 private:
  TControl* FOwner;
};

class TZKShape : public TControl {
  ZK_CLASS(TZKShape, TControl)

  static constexpr TAlphaColor DefaultColor = 0xFF638EC6;
  static constexpr TAlphaColor DefaultStartColor = 0xFFFFFFFF;
  static constexpr TAlphaColor DefaultLineColor = 0xFF000000;

  // 65 x 65 pixels, a blue-grey circle with a one-pixel black outline.
  explicit TZKShape(TComponent* AOwner = nullptr);
  ~TZKShape() override;

  TZKReportShapeProperties* GetShapeProperties() const { return FShapeProperties.get(); }
  // Copies Value into the owned object (null changes nothing).
  void SetShapeProperties(TZKReportShapeProperties* Value);

  // Setters store the value and repaint only when it changes; no range checks.
  // Fill colour; the end colour of a gradient.
  TAlphaColor GetColor() const { return FColor; }
  void SetColor(TAlphaColor V);
  TAlphaColor GetStartColor() const { return FStartColor; }
  void SetStartColor(TAlphaColor V);
  // Outline colour; 0 = no outline.
  TAlphaColor GetLineColor() const { return FLineColor; }
  void SetLineColor(TAlphaColor V);
  // Outline width in pixels; 0 or less = no outline.
  int32_t GetLineWidth() const { return FLineWidth; }
  void SetLineWidth(int32_t V);
  // The outline in a colour derived from Color (still only when LineColor is set).
  bool GetLineUsesFillColor() const { return FLineUsesFillColor; }
  void SetLineUsesFillColor(bool V);
  TZKGradientType GetGradientType() const { return FGradientType; }
  void SetGradientType(TZKGradientType V);
  // Draws into a centred square.
  bool GetEqualSides() const { return FEqualSides; }
  void SetEqualSides(bool V);
  // Background rectangle colour; 0 = none.
  TAlphaColor GetBackgroundColor() const { return FBackgroundColor; }
  void SetBackgroundColor(TAlphaColor V);
  TZKOpacity GetBackgroundOpacity() const { return FBackgroundOpacity; }
  void SetBackgroundOpacity(TZKOpacity V);
  // Opacity of the fill and the gradient.
  TZKOpacity GetOpacity() const { return FOpacity; }
  void SetOpacity(TZKOpacity V);
  // Pixels between the control's bounds and the background.
  int32_t GetMargin() const { return FMargin; }
  void SetMargin(int32_t V);
  // Pixels between the background and the shape.
  int32_t GetPadding() const { return FPadding; }
  void SetPadding(int32_t V);

  // A new drawing graphic interface; the caller owns it.
  static std::unique_ptr<TZKGraphicInterface> CreateGraphicInterface();

 protected:
  void Paint() override;

 private:
  template <class T>
  void Change(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Repaint();
  }

  std::unique_ptr<TZKControlShapeProperties> FShapeProperties;
  TAlphaColor FColor = DefaultColor;
  TAlphaColor FStartColor = DefaultStartColor;
  TAlphaColor FLineColor = DefaultLineColor;
  int32_t FLineWidth = 1;
  bool FLineUsesFillColor = false;
  TZKGradientType FGradientType = zkgtNone;
  bool FEqualSides = true;
  TAlphaColor FBackgroundColor = 0;
  TZKOpacity FBackgroundOpacity = zkOpaque;
  TZKOpacity FOpacity = zkOpaque;
  int32_t FMargin = 0;
  int32_t FPadding = 0;
};

}  // namespace zk
