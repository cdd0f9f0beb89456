#include <gtest/gtest.h>

#include "kvUnitSentinel.h"

TEST(Sentinel, IsTheFixedBitPattern) {
  EXPECT_TRUE(kvUnit::isInvalidValue(kvUnit::invalidValue()));
  EXPECT_FALSE(kvUnit::isInvalidValue(0.0));
}
