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

void fmxZKReportValueVisualizer_Initialize() {
  if (VisualizerModuleStarted) return;
  RegisterClass<TZKReportBarVisualizer>();
  RegisterClass<TZKReportAreaSizeVisualizer>();
  RegisterClass<TZKReportGaugeVisualizer>();
  RegisterClass<TZKReportPieVisualizer>();
  VisualizerModuleStarted = true;
}

void fmxZKReportValueVisualizer_Finalize() {
  if (!VisualizerModuleStarted) return;
  VisualizerModuleStarted = false;
  UnregisterClass(TZKReportPieVisualizer::StaticClass());
  UnregisterClass(TZKReportGaugeVisualizer::StaticClass());
  UnregisterClass(TZKReportAreaSizeVisualizer::StaticClass());
  UnregisterClass(TZKReportBarVisualizer::StaticClass());
}

}  // namespace zk
