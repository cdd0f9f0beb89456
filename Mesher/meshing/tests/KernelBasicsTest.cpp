/*
 * Checks that a default-constructed kernel has no points yet reports itself valid.
 */
#include <gtest/gtest.h>

#include "MeshCore/MeshKernel.h"

TEST(KernelBasics, NewKernelIsEmpty) {
  MeshCore::MeshKernel kernel;
  EXPECT_EQ(kernel.CountPoints(), 0u);
  EXPECT_TRUE(kernel.IsValid());
}
