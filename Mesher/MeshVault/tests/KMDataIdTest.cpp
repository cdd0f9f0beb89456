/*
 * Checks that a newly constructed identifier generator hands out 1 first.
 */
#include "KMDataMeshElemIDGen.h"

#include <gtest/gtest.h>

TEST(KMDataMeshIDGen, Placeholder) {
  KMDataMeshIDGen g;
  EXPECT_EQ(g.get_unique_id(), 1);
}
