// Shared pieces of the report table tests: small visualizer classes that
// record their drawing calls, property-stream round trips and a look at the
// names a stream holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "generation/fmxZKReportTable.h"
#include "rtl/ClassRegistry.h"
#include "rtl/PropertyStream.h"
#include "rtl/Stream.h"

namespace zk::test {

// One DisplayValue call as a visualizer saw it.
struct TDisplayCall {
  TRectF R;
  TSizeF MinCellSize;
  Variant Value;
  bool PSaDGiven = false;
  float PixelsPerInch = 0;
  TZKReportDrawingMode Mode = zkrdmValue;
  bool InPaintMethod = false;
};

// A visualizer that fills its rectangle with its colour in zkrdmValue
// (nothing when GetMMV fails) and records every call.
class TTestBoxVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TTestBoxVisualizer, TZKReportCustomValueVisualizer)

  explicit TTestBoxVisualizer(TCollection* Collection) : TZKReportCustomValueVisualizer(Collection) {}

  void DisplayValue(TCanvas* Canvas, const TRectF& R, const TSizeF& MinCellSize, const Variant& Value,
                    TZKStyle* AZKStyle, bool Printing, bool Preview, PZKScreenAndDevice PSaD, float PixelsPerInch,
                    TZKReportDrawingMode DrawingMode, bool InPaintMethod) override {
    Calls.push_back({R, MinCellSize, Value, PSaD != nullptr, PixelsPerInch, DrawingMode, InPaintMethod});
    double mn, mx, v;
    if (DrawingMode == zkrdmValue && !GetMMV(mn, mx, v, Value, false, true)) return;
    std::unique_ptr<TZKGraphicInterface> gi = CreateGraphicInterface();
    std::unique_ptr<TZKFMXCanvas> w = gi->CreateCanvasWrapper(Canvas, InPaintMethod);
    gi->FillRectangle(w.get(), R, GetAlphaColor(), 255);
    gi->FreeCanvasWrapper(w, InPaintMethod);
  }

  std::vector<TDisplayCall> Calls;
};

// A visualizer with a grey default colour, its own stored setting and a
// content size twice the cell size.
class TTestDotVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TTestDotVisualizer, TZKReportCustomValueVisualizer)

  static constexpr TAlphaColor Grey = 0xFF808080;
  explicit TTestDotVisualizer(TCollection* Collection) : TZKReportCustomValueVisualizer(Collection) {
    SetAlphaColor(Grey);
  }
  TAlphaColor GetDefaultColorValue() const override { return Grey; }
  TSizeF GetContentSize(const TSizeF& MinCellSize, TZKStyle*, int) override {
    return {MinCellSize.cx * 2, MinCellSize.cy * 2};
  }
  void DisplayValue(TCanvas*, const TRectF&, const TSizeF&, const Variant&, TZKStyle*, bool, bool, PZKScreenAndDevice,
                    float, TZKReportDrawingMode, bool) override {}
  void Assign(TPersistent* Source) override {
    if (auto* s = ObjectAs<TTestDotVisualizer>(Source)) Radius = s->Radius;
    TZKReportCustomValueVisualizer::Assign(Source);
  }
  int GetRadius() const { return Radius; }
  void SetRadius(int V) { Radius = V; }
  int Radius = 3;
};

// A third class, with nothing of its own.
class TTestLineVisualizer : public TZKReportCustomValueVisualizer {
  ZK_CLASS(TTestLineVisualizer, TZKReportCustomValueVisualizer)
  explicit TTestLineVisualizer(TCollection* Collection) : TZKReportCustomValueVisualizer(Collection) {}
  void DisplayValue(TCanvas*, const TRectF&, const TSizeF&, const Variant&, TZKStyle*, bool, bool, PZKScreenAndDevice,
                    float, TZKReportDrawingMode, bool) override {}
};

// Registers the test classes (by name, as stored documents need) once.
inline void RegisterTestVisualizers() {
  static const bool done = [] {
    RegisterPublishedProperties<TTestDotVisualizer>([](TPropertyDeclarer<TTestDotVisualizer>& P) {
      P.Integer(u"Radius", &TTestDotVisualizer::GetRadius, &TTestDotVisualizer::SetRadius).Default(3);
    });
    RegisterClass<TTestBoxVisualizer>();
    RegisterClass<TTestDotVisualizer>();
    RegisterClass<TTestLineVisualizer>();
    return true;
  }();
  (void)done;
}

inline TBytes StreamBytes(TMemoryStream& S) {
  const auto* p = static_cast<const uint8_t*>(S.GetMemory());
  return TBytes(p, p + S.GetSize());
}

// The properties block of Obj.
inline TBytes WriteBlock(TPersistent& Obj) {
  TMemoryStream s;
  TWriter w(s);
  w.WriteProperties(&Obj);
  return StreamBytes(s);
}

// Reads a properties block into Obj; the whole block must be consumed.
inline void ReadBlock(const TBytes& Bytes, TPersistent& Obj) {
  TMemoryStream s;
  if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  s.SetPosition(0);
  TReader r(s);
  r.ReadProperties(&Obj);
  if (s.GetPosition() != s.GetSize()) throw EReadError(u"bytes left over");
}

// The top-level names of a properties block, in order ("A.B" for nested objects).
inline std::vector<std::string> BlockNames(const TBytes& Bytes) {
  TMemoryStream s;
  if (!Bytes.empty()) s.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  s.SetPosition(0);
  TReader r(s);
  std::vector<std::string> names;
  // A name starts with its (non-zero) length byte; a zero byte ends the block.
  while (s.GetPosition() < s.GetSize() && Bytes[static_cast<size_t>(s.GetPosition())] != 0) {
    names.push_back(UTF8Encode(r.ReadStr()));
    r.SkipValue();
  }
  return names;
}

inline bool HasName(const std::vector<std::string>& Names, const std::string& N) {
  for (const auto& n : Names)
    if (n == N) return true;
  return false;
}

}  // namespace zk::test
