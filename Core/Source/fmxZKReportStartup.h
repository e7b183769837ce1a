// Start-up and shut-down of the library's modules.
//
// Every module with start-up work exposes a pair `void <Module>_Initialize()` /
// `void <Module>_Finalize()`. ZKReportStartup runs the start-up functions once,
// in one fixed order, and ZKReportShutdown runs the shut-down functions in the
// reverse order. A static object in the library calls ZKReportStartup while
// the library loads and ZKReportShutdown when it unloads, so hosts need not
// call either; calling ZKReportStartup again does nothing until
// ZKReportShutdown has run.
//
// Because the library starts while the process is still initialising static
// objects, a start-up function may use only data that is constant-initialised
// or created on first use (function-local statics, heap objects behind a
// pointer); namespace-scope objects of other files may not be constructed yet.
#pragma once

namespace zk {

// Runs every module's start-up once. When one fails, the modules already
// started are shut down again (last first) and the exception propagates.
void ZKReportStartup();
// Runs every module's shut-down, last started first; does nothing when the
// library is not started.
void ZKReportShutdown();
// True between ZKReportStartup and ZKReportShutdown.
bool ZKReportIsStarted();

}  // namespace zk
