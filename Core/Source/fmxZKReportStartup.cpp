#include "fmxZKReportStartup.h"

#include <cstddef>

#include "data/fmxZKReportDateTimeQueryProcessor.h"
#include "data/fmxZKReportPlugins.h"
#include "expressions/fmxZKReportCharCodeCalculator.h"
#include "expressions/fmxZKReportMedianCalculator.h"
#include "generation/fmxZKReportDocObject.h"
#include "generation/fmxZKReportTable.h"
#include "localization/fmxZKReportLanguages.h"
#include "localization/fmxZKReportLocalize.h"
#include "scrivane/DocumentReaders.h"
#include "visualizers/fmxZKReportSampleFieldObjects.h"
#include "visualizers/fmxZKReportShapeItem.h"
#include "visualizers/fmxZKReportValueVisualizer.h"

namespace zk {

namespace {

struct TModuleStartup {
  const char* Module;
  void (*Initialize)();
  void (*Finalize)();
};

// The document component's loaders for HTML, RTF, DocX and Markdown stay
// registered until the process ends; registering again replaces them.
void DocumentReaders_Initialize() { ZKRegisterDocumentReaders(); }
void DocumentReaders_Finalize() {}

// The modules in start-up order; shut-down runs this table backwards.
// Data access and shared types come first, the plug-in manager before every
// module that registers into it, the language tables before the language
// registry. Each module adds its own line at its place below.
constexpr TModuleStartup Modules[] = {
    // The document component's modules start first.
    {"DocumentReaders", DocumentReaders_Initialize, DocumentReaders_Finalize},
    // fmxZKReportTypes, fmxZKReportDataProvider: nothing to start.
    {"fmxZKReportPlugins", fmxZKReportPlugins_Initialize, fmxZKReportPlugins_Finalize},
    // Typed-value query processor and data-binding provider.
    // Expression modules: the "char" function, the "median" aggregate.
    {"fmxZKReportCharCodeCalculator", fmxZKReportCharCodeCalculator_Initialize, fmxZKReportCharCodeCalculator_Finalize},
    {"fmxZKReportMedianCalculator", fmxZKReportMedianCalculator_Initialize, fmxZKReportMedianCalculator_Finalize},
    // Dataset and in-memory data providers; the calendar query processor
    // (prefix "calendar" and its class).
    {"fmxZKReportDateTimeQueryProcessor", fmxZKReportDateTimeQueryProcessor_Initialize,
     fmxZKReportDateTimeQueryProcessor_Finalize},
    // Report table item (item type -61), document settings class, colour scales.
    {"fmxZKReportDocObject", fmxZKReportDocObject_Initialize, fmxZKReportDocObject_Finalize},
    {"fmxZKReportTable", fmxZKReportTable_Initialize, fmxZKReportTable_Finalize},
    // Value visualizer classes, shape library, shape item (item type -211),
    // sample field objects.
    {"fmxZKReportValueVisualizer", fmxZKReportValueVisualizer_Initialize, fmxZKReportValueVisualizer_Finalize},
    {"fmxZKReportShapeItem", fmxZKReportShapeItem_Initialize, fmxZKReportShapeItem_Finalize},
    {"fmxZKReportSampleFieldObjects", fmxZKReportSampleFieldObjects_Initialize,
     fmxZKReportSampleFieldObjects_Finalize},
    // The 34 language tables, then the language registry.
    {"fmxZKReportLanguages", fmxZKReportLanguages_Initialize, fmxZKReportLanguages_Finalize},
    {"fmxZKReportLocalize", fmxZKReportLocalize_Initialize, fmxZKReportLocalize_Finalize},
};

constexpr size_t ModuleCount = sizeof(Modules) / sizeof(Modules[0]);

// Modules started so far, in table order; kept in constant-initialised data
// so that it is valid during static initialisation.
size_t StartedModules = 0;
bool Started = false;

// Shuts down the first Count modules, last first. Shut-down never fails: a
// module that raises is passed over so that the others still stop.
void FinalizeFrom(size_t Count) noexcept {
  while (Count > 0) {
    --Count;
    StartedModules = Count;
    try {
      Modules[Count].Finalize();
    } catch (...) {
    }
  }
}

// Starts the library when it is loaded and stops it when it is unloaded.
struct TLibraryLifetime {
  TLibraryLifetime() {
    try {
      ZKReportStartup();
    } catch (...) {
      // Nobody can be told while the library loads; a host that calls
      // ZKReportStartup itself gets the error.
    }
  }
  ~TLibraryLifetime() { ZKReportShutdown(); }
};

TLibraryLifetime LibraryLifetime;

}  // namespace

void ZKReportStartup() {
  if (Started) return;
  try {
    for (StartedModules = 0; StartedModules < ModuleCount; ++StartedModules)
      Modules[StartedModules].Initialize();
  } catch (...) {
    FinalizeFrom(StartedModules);
    throw;
  }
  Started = true;
}

void ZKReportShutdown() {
  if (!Started) return;
  Started = false;
  FinalizeFrom(ModuleCount);
}

bool ZKReportIsStarted() { return Started; }

}  // namespace zk
