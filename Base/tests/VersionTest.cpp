/*
 * Pins both strings exactly, so changing either means editing this test.
 */
#include <gtest/gtest.h>

#include "Version.h"

TEST(Version, CarriesReleaseAndRevision) {
  EXPECT_EQ(Viraz::versionString(), "3.4");
  EXPECT_EQ(Viraz::revisionString(), "10330");
}
