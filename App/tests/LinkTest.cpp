/*
 * Checks that calls into Viraz and kvUnit link and run.
 */
#include <gtest/gtest.h>

#include "Version.h"
#include "kvUnitSentinel.h"

TEST(kvApp, SeesItsLowerLibraries) {
  EXPECT_FALSE(Viraz::versionString().empty());
  EXPECT_TRUE(kvUnit::isInvalidValue(kvUnit::invalidValue()));
}
