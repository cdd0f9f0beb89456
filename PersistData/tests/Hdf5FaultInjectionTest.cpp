// Allocation failures at every step of loading a file: the load reports failure (or succeeds),
// and no exception unwinds through the HDF5 library's iteration callbacks, which would skip the
// library's own clean-up (or end the program where the library has no unwind tables).
//
// The test program's global operator new is replaced by one that can be armed to fail after a
// given number of allocations; disarmed, it is plain malloc.

#include "Hdf5File.h"
#include "Hdf5TestSupport.h"
#include "Hdf5Utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

namespace
{
thread_local long sAllocationsLeft = -1; // -1: disarmed

class AllocationFailure
{
public:
  explicit AllocationFailure(long after) { sAllocationsLeft = after; }
  ~AllocationFailure() { sAllocationsLeft = -1; }
  bool fired() const { return sAllocationsLeft == 0; }
};
} // namespace

void* operator new(std::size_t size)
{
  if (sAllocationsLeft == 0)
  {
    throw std::bad_alloc();
  }
  if (sAllocationsLeft > 0)
  {
    --sAllocationsLeft;
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size))
  {
    return memory;
  }
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
  std::free(memory);
}

TEST(Hdf5FaultInjection, LoadSurvivesAllocationFailures)
{
  const std::string path = Hdf5Test::scratchFile("faults.h5");
  {
    Hdf5Test::RawFile file(path);
    const hid_t group = H5Gcreate2(file.id(), "Tree", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    ASSERT_TRUE(HdfUtilities::writeAttribute(group, "Msg", std::string("message")));
    ASSERT_TRUE(HdfUtilities::writeAttribute(group, "list", std::vector<std::string>{"a", "b"}));
    ASSERT_TRUE(HdfUtilities::writeDataset(group, "values", std::vector<double>{1, 2, 3}));
    H5Gclose(H5Gcreate2(group, "Child", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    H5Gclose(group);
  }
  bool completed = false;
  for (long after = 0; after < 400 && !completed; ++after)
  {
    Hdf5File file(path, -1);
    bool loaded = false;
    bool fired = false;
    {
      AllocationFailure failure(after);
      loaded = file.readFileData("/");
      fired = failure.fired();
    }
    // An exception let through the library would skip its own clean-up and leave the
    // identifiers of the iteration open.
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0) << after;
    if (!fired)
    {
      EXPECT_TRUE(loaded) << after;
      completed = true;
    }
  }
  EXPECT_TRUE(completed);
}
