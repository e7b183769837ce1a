// The shape library: 26 vector shapes drawn into a rectangle through the
// document component's graphic interface, and the persistent object that
// holds a shape with its parameters.
//
// DrawShape draws with the pen and the brush (or gradient brush) that the
// caller has set on the canvas wrapper: every filled figure is filled with
// the brush and outlined with the pen. It changes the pen only for the
// square (and puts it back) and the brush only between SaveBrush and
// RestoreBrush (eyes of the faces, the flag's pole), so the caller finds both
// as it left them. Pixel snapping is off while the shape's fractional
// coordinates are drawn and on again when the routine returns, whatever
// happens.
//
// Angles: a shape's StartAngle is in degrees, clockwise from straight above
// the centre; the graphic interface's arc angles run clockwise from three
// o'clock. The module keeps no state.
#pragma once

#include <cstdint>
#include <vector>

#include "fmx/Types.h"
#include "rtl/Object.h"
#include "rtl/UString.h"
#include "scrivane/GraphicInterface.h"

namespace zk {

// The shapes, by ordinal (the shape item stores the ordinal; published
// properties of this type are streamed by value name).
enum TZKReportShape : uint8_t {
  zkrshCircle = 0,
  zkrshPolygon = 1,
  zkrshStar = 2,
  zkrshRoughGear = 3,
  zkrshBluntPointStar = 4,
  zkrshArrow1 = 5,
  zkrshArrow2 = 6,
  zkrshRing = 7,
  zkrshPolygonInCircle = 8,
  zkrshStarInCircle = 9,
  zkrshStarInPolygon = 10,
  zkrshSquare = 11,
  zkrshStopRect = 12,
  zkrshNo = 13,
  zkrshCheck = 14,
  zkrshEmoticonSmile = 15,
  zkrshEmoticonLaugh = 16,
  zkrshEmoticonStraight = 17,
  zkrshEmoticonSad = 18,
  zkrshEmoticonShout = 19,
  zkrshEmoticonWink = 20,
  zkrshFlag = 21,
  zkrshMan1 = 22,
  zkrshWoman1 = 23,
  zkrshMan2 = 24,
  zkrshWoman2 = 25,
};

// The highest shape ordinal; larger values draw nothing.
inline constexpr int ZKReportShapeMax = zkrshWoman2;
// Point counts above this are drawn with this many points, so that a stored
// or computed count cannot make a drawing call build a list of billions of
// points.
inline constexpr int32_t ZKReportShapeMaxPointCount = 1000;

// The value names of TZKReportShape in ordinal order ("zkrshCircle", ...),
// as published properties of the type stream them.
const std::vector<UnicodeString>& GetZKReportShapeNames();

// A shape with its parameters. Setters store the value and call PropChanged
// only when it differs from the stored one; none of them checks a range
// (DrawShape limits what it draws with).
class TZKReportShapeProperties : public TPersistent {
  ZK_CLASS(TZKReportShapeProperties, TPersistent)

  static constexpr TZKReportShape DefaultShape = zkrshCircle;
  static constexpr int32_t DefaultPointCount = 5;
  static constexpr int32_t DefaultMiddlePercent = 50;

  // A circle, 5 points, 50 per cent, start angle 0.
  TZKReportShapeProperties() = default;

  // From another shape properties object: PointCount, MiddlePercent,
  // StartAngle and Shape, in this order, through the setters (up to four
  // notifications). Any other source raises the assignment error.
  void Assign(TPersistent* Source) override;

  TZKReportShape GetShape() const { return FShape; }
  void SetShape(TZKReportShape Value);
  // Number of corners or points (polygons, stars, gears) and the flag's form.
  int32_t GetPointCount() const { return FPointCount; }
  void SetPointCount(int32_t Value);
  // Size of the inner parts in per cent of the outer size.
  int32_t GetMiddlePercent() const { return FMiddlePercent; }
  void SetMiddlePercent(int32_t Value);
  // Rotation in degrees, clockwise; 0 puts the first point at the top.
  double GetStartAngle() const { return FStartAngle; }
  // Compared exactly with the stored value.
  void SetStartAngle(double Value);
  // True when |StartAngle| > 1e-8 (the start angle is then streamed).
  bool StoreStartAngle() const;

 protected:
  // Called after a setter changed a value; empty here.
  virtual void PropChanged() {}

 private:
  int32_t FMiddlePercent = DefaultMiddlePercent;
  int32_t FPointCount = DefaultPointCount;
  double FStartAngle = 0;
  TZKReportShape FShape = DefaultShape;
};

// Draws Shape into R (device pixels of the canvas) with the wrapper's pen and
// brush. MiddlePercent is limited to 0..100; PointCount above
// ZKReportShapeMaxPointCount counts as that many. A shape that cannot be
// drawn with its parameters draws nothing or only its outer figure. Always
// turns pixel snapping off first and on again at the end (also when the
// graphic interface raises, whose exception then passes through). A null
// graphic interface draws nothing.
void DrawShape(TZKGraphicInterface* GraphicInterface, TZKFMXCanvas* Canvas, TZKReportShape Shape, const TRectF& R,
               int32_t MiddlePercent, int32_t PointCount, double StartAngle);

}  // namespace zk
