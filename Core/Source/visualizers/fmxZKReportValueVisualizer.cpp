#include "visualizers/fmxZKReportValueVisualizer.h"

#include <cmath>

#include "rtl/ClassRegistry.h"

namespace zk {

float VisualizerOnePixel(PZKScreenAndDevice PSaD, float PixelsPerInch) {
  if (!PSaD) return TZKStyle::StandardPixelsToPixels(1, PixelsPerInch);
  return ZK_YToDevice(1.0f, PSaD);
}

namespace {
bool VisualizerModuleStarted = false;
}  // namespace

// The seven concrete classes, by which stored tables re-create their
// visualizers; the abstract classes and the conditions of coloured shapes
// are never created by name. (The platform has no class groups, so nothing
// groups the classes with the control class.)
void fmxZKReportValueVisualizer_Initialize() {
  if (VisualizerModuleStarted) return;
  RegisterClass<TZKReportAreaSizeVisualizer>();
  RegisterClass<TZKReportBarVisualizer>();
  RegisterClass<TZKReportColoredShapeVisualizer>();
  RegisterClass<TZKReportShapeRepeaterVisualizer>();
  RegisterClass<TZKReportPieVisualizer>();
  RegisterClass<TZKReportGaugeVisualizer>();
  RegisterClass<TZKReportSignalStrengthVisualizer>();
  VisualizerModuleStarted = true;
}

void fmxZKReportValueVisualizer_Finalize() {
  if (!VisualizerModuleStarted) return;
  VisualizerModuleStarted = false;
  UnregisterClass(TZKReportSignalStrengthVisualizer::StaticClass());
  UnregisterClass(TZKReportGaugeVisualizer::StaticClass());
  UnregisterClass(TZKReportPieVisualizer::StaticClass());
  UnregisterClass(TZKReportShapeRepeaterVisualizer::StaticClass());
  UnregisterClass(TZKReportColoredShapeVisualizer::StaticClass());
  UnregisterClass(TZKReportBarVisualizer::StaticClass());
  UnregisterClass(TZKReportAreaSizeVisualizer::StaticClass());
}

}  // namespace zk
