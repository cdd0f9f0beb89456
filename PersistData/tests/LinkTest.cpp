/*
 * Calls into the HDF5 library at run time and requires version 1.10 or newer.
 */
#include <gtest/gtest.h>

#include <hdf5.h>

TEST(Hdf5Adapter, HdfLibraryIsUsable) {
  unsigned maj = 0, min = 0, rel = 0;
  ASSERT_GE(H5get_libversion(&maj, &min, &rel), 0);
  EXPECT_GE(maj * 100 + min, 110u);
}
