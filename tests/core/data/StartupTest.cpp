#include <gtest/gtest.h>

#include "data/fmxZKReportPlugins.h"
#include "fmxZKReportStartup.h"

using namespace zk;

TEST(Startup, TheLibraryIsStartedWhenItLoads) {
  EXPECT_TRUE(ZKReportIsStarted());
  EXPECT_NE(ZKReportPluginManager(), nullptr);
}

TEST(Startup, StartingAgainChangesNothing) {
  TZKReportPluginManager* manager = ZKReportPluginManager();
  ASSERT_TRUE(manager->RegisterQueryProcessor(u"startup-test", u"TStartupTestProcessor"));
  ZKReportStartup();
  ZKReportStartup();
  EXPECT_EQ(ZKReportPluginManager(), manager);
  EXPECT_EQ(manager->GetQueryProcessorClassName(u"startup-test"), u"TStartupTestProcessor");
  EXPECT_TRUE(manager->UnRegisterQueryProcessor(u"startup-test", u"TStartupTestProcessor"));
}

TEST(Startup, ShutdownAndRestartGiveAFreshRegistry) {
  TZKReportPluginManager* manager = ZKReportPluginManager();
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
