#include <gtest/gtest.h>

#include "kvUnitTypes.h"

TEST(Sentinel, IsTheFixedBitPattern) {
  // The double nearest to 7.88860905221012e-31: one unit in the last place above 2^-100.
  EXPECT_TRUE(kvUnit::isInvalidValue(7.88860905221012e-31));
  EXPECT_FALSE(kvUnit::isInvalidValue(0x1p-100));
  EXPECT_TRUE(kvUnit::isInvalidValue(kvUnit::dInvalidValue));
  EXPECT_TRUE(kvUnit::isInvalidValue(kvUnit::invalidValue()));
  EXPECT_FALSE(kvUnit::isInvalidValue(0.0));
}
