/*
 * Checks the life cycle of the report library: it is started on load, and starting or stopping it
 * twice has no further effect. The tests share one process-wide plug-in manager, so each of them
 * has to leave the library started and remove what it registered. Shut-down drops the
 * registrations and a restart brings back the library's own, which is checked by counts and by
 * looking up single entries.
 */
#include <gtest/gtest.h>

#include <functional>

#include "data/fmxZKReportPlugins.h"
#include "fmxZKReportStartup.h"
#include "rtl/ClassRegistry.h"
#include "scrivane/ItemRegistry.h"

using namespace zk;

TEST(Startup, TheLibraryIsStartedWhenItLoads) {
  EXPECT_TRUE(ZKReportIsStarted());
  EXPECT_NE(ZKReportPluginManager(), nullptr);
}

TEST(Startup, StartingAgainChangesNothing) {
  TZKReportPluginManager* manager = ZKReportPluginManager();
  // A registration of the test's own shows that the two extra starts neither replace the manager
  // nor empty it.
  ASSERT_TRUE(manager->RegisterQueryProcessor(u"startup-test", u"TStartupTestProcessor"));
  ZKReportStartup();
  ZKReportStartup();
  EXPECT_EQ(ZKReportPluginManager(), manager);
  EXPECT_EQ(manager->GetQueryProcessorClassName(u"startup-test"), u"TStartupTestProcessor");
  EXPECT_TRUE(manager->UnRegisterQueryProcessor(u"startup-test", u"TStartupTestProcessor"));
}

TEST(Startup, ShutdownAndRestartGiveAFreshRegistry) {
  TZKReportPluginManager* manager = ZKReportPluginManager();
  // The counts are taken before shut-down because the manager pointer must be fetched again after
  // the restart. A lost module would lower a count, and one registered twice could raise it.
  const int32_t prefixes = manager->GetQueryProcessorCount();
  const int32_t fieldObjects = manager->GetFieldObjectCount();
  const int32_t expressions = manager->GetExpressionFunctionCount();
  const int32_t aggregates = manager->GetAggregateFunctionCount();
  ZKReportShutdown();
  EXPECT_FALSE(ZKReportIsStarted());
  ZKReportShutdown();  // stopping twice is harmless too
  ZKReportStartup();
  EXPECT_TRUE(ZKReportIsStarted());
  // The library's own registrations are back, nothing more.
  manager = ZKReportPluginManager();
  EXPECT_EQ(manager->GetQueryProcessorCount(), prefixes);
  EXPECT_EQ(manager->GetFieldObjectCount(), fieldObjects);
  EXPECT_EQ(manager->GetExpressionFunctionCount(), expressions);
  EXPECT_EQ(manager->GetAggregateFunctionCount(), aggregates);
}

// What the library's own modules register while it starts, and remove again
// when it stops.
TEST(Startup, ModulesRegisterWhileStartedAndUnregisterWhenStopped) {
  // Present does its lookup anew at each call, so one table serves the started, stopped and
  // restarted states.
  struct Registration {
    const char* What;
    std::function<bool()> Present;
  };
  const Registration registrations[] = {
      {"query prefix \"calendar\"",
       [] {
         TZKReportPluginManager* m = ZKReportPluginManager();
         return m && m->GetQueryProcessorClassName(u"calendar") == u"TZKReportCalendarQueryProcessor";
       }},
      {"expression function \"char\"",
       [] {
         TZKReportPluginManager* m = ZKReportPluginManager();
         // Asked for in capitals on purpose: the lookup has to ignore case.
         return m && m->GetExpressionFunctionCalculator(u"CHAR") != nullptr;
       }},
      {"aggregate function \"median\"",
       [] {
         TZKReportPluginManager* m = ZKReportPluginManager();
         return m && m->GetAggregateFunctionCalculator(u"Median") != nullptr;
       }},
      {"calendar query processor class", [] { return GetClass(u"TZKReportCalendarQueryProcessor") != nullptr; }},
      {"document settings class", [] { return GetClass(u"TZKReportDocObject") != nullptr; }},
      {"row generation rule class", [] { return GetClass(u"TZKRowGenerationRule") != nullptr; }},
      {"report table item -61", [] { return GetScrivaneItemClass(-61) != nullptr; }},
  };
  // The lookups below expect a running library, so stop here if an earlier test left it shut down.
  ASSERT_TRUE(ZKReportIsStarted());
  for (const Registration& r : registrations) EXPECT_TRUE(r.Present()) << r.What << " while started";

  ZKReportShutdown();
  // A plug-in lookup after shut-down meets a fresh, empty manager.
  for (const Registration& r : registrations) EXPECT_FALSE(r.Present()) << r.What << " after shut-down";
  ZKReportShutdown();
  // Besides being checked, this restart leaves the library running for tests that come later in
  // the same process.
  ZKReportStartup();
  for (const Registration& r : registrations) EXPECT_TRUE(r.Present()) << r.What << " after restart";
}
