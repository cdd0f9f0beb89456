// Allocation failures at every step of loading a file: the load reports failure (or succeeds),
// and no exception unwinds through the HDF5 library's iteration callbacks, which would skip the
// library's own clean-up (or end the program where the library has no unwind tables).
//
// The test program's global operator new is replaced by one that can be armed to fail after a
// given number of allocations; disarmed, it is plain malloc. It can also be capped: a request
// beyond the cap is recorded and fails, so that a read sized from a file's declared dimensions
// shows without taking the memory.

#include "Hdf5Attribute.h"
#include "Hdf5CustomReader.h"
#include "Hdf5Dataset.h"
#include "Hdf5File.h"
#include "Hdf5Group.h"
#include "Hdf5TestSupport.h"
#include "Hdf5Utilities.h"
#include "Hdf5Value.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace
{
thread_local long sAllocationsLeft = -1; // -1: disarmed
thread_local std::size_t sAllocationCap = 0; // 0: no cap
thread_local std::size_t sLargestRefused = 0;
// Blocks from operator new not yet given back to operator delete.
thread_local long sLiveAllocations = 0;

class AllocationCap
{
public:
  explicit AllocationCap(std::size_t cap)
  {
    sAllocationCap = cap;
    sLargestRefused = 0;
  }
  ~AllocationCap() { sAllocationCap = 0; }
  std::size_t largestRefused() const { return sLargestRefused; }
};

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
  if (sAllocationCap != 0 && size > sAllocationCap)
  {
    sLargestRefused = std::max(sLargestRefused, size);
    throw std::bad_alloc();
  }
  if (sAllocationsLeft > 0)
  {
    --sAllocationsLeft;
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size))
  {
    ++sLiveAllocations;
    return memory;
  }
  throw std::bad_alloc();
}

// Kept out of line: inlined beside the replaced operator new, GCC takes its free() for a
// mismatched release.
__attribute__((noinline)) void operator delete(void* memory) noexcept
{
  sLiveAllocations -= memory != nullptr ? 1 : 0;
  std::free(memory);
}

__attribute__((noinline)) void operator delete(void* memory, std::size_t) noexcept
{
  sLiveAllocations -= memory != nullptr ? 1 : 0;
  std::free(memory);
}

// The array forms go through the same hook: the standard library's forward to the single
// ones, but AddressSanitizer's take their place and would pass the hook by.
void* operator new[](std::size_t size)
{
  return operator new(size);
}

__attribute__((noinline)) void operator delete[](void* memory) noexcept
{
  operator delete(memory);
}

__attribute__((noinline)) void operator delete[](void* memory, std::size_t) noexcept
{
  operator delete(memory);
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
  // A first whole load, so that what the library makes once for the process is made.
  ASSERT_TRUE(Hdf5File(path, -1).readFileData("/"));
  bool completed = false;
  for (long after = 0; after < 400 && !completed; ++after)
  {
    const long live = sLiveAllocations;
    bool loaded = false;
    bool fired = false;
    {
      Hdf5File file(path, -1);
      AllocationFailure failure(after);
      loaded = file.readFileData("/");
      fired = failure.fired();
    }
    // An exception let through the library would skip its own clean-up and leave the
    // identifiers of the iteration open; what a failed step had made is released with the file.
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0) << after;
    EXPECT_EQ(sLiveAllocations, live) << "blocks kept after a load failing at allocation " << after;
    if (!fired)
    {
      EXPECT_TRUE(loaded) << after;
      completed = true;
    }
  }
  EXPECT_TRUE(completed);
}

// An attribute whose value cannot be held in memory (a text, a list of texts and a list of
// numbers, each larger than the memory left) fails the load, naming it: loaded as empty it would
// pass for a value never stored, and a save of what was opened would drop it. With the memory,
// each loads whole. The library reads the stored value into blocks of its own (malloc), so the
// refusal comes where the value is made.
TEST(Hdf5FaultInjection, AttributesThatCannotBeHeldFailTheLoad)
{
  const std::string text(300000, 'x');
  const Hdf5Value values[] = {Hdf5Value(text), Hdf5Value(std::vector<std::string>{"a", text}),
                              Hdf5Value(std::vector<double>(40000, 0.5))};
  for (const Hdf5Value& value : values)
  {
    const std::string path = Hdf5Test::scratchFile("large value.h5");
    {
      Hdf5Test::RawFile file(path);
      // Attributes beyond 64 KiB need the object headers of the 1.8 format.
      H5Fset_libver_bounds(file.id(), H5F_LIBVER_V18, H5F_LIBVER_LATEST);
      const hid_t group = H5Gcreate2(file.id(), "Tree", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      ASSERT_TRUE(HdfUtilities::writeAttribute(group, "Msg", std::string("message")));
      bool written = false;
      if (const auto* held = value.getPointerToValue<std::string>())
        written = HdfUtilities::writeAttribute(group, "Large", *held);
      else if (const auto* held = value.getPointerToValue<std::vector<std::string>>())
        written = HdfUtilities::writeAttribute(group, "Large", *held);
      else if (const auto* held = value.getPointerToValue<std::vector<double>>())
        written = HdfUtilities::writeAttribute(group, "Large", *held);
      ASSERT_TRUE(written);
      H5Gclose(group);
    }
    SCOPED_TRACE(value.getType().name());
    {
      Hdf5File file(path, -1);
      ASSERT_TRUE(file.readFileData("/"));
      const Hdf5Attribute* large = file.getRootGroup()->getElement("Tree")->getAttribute("Large");
      ASSERT_NE(large, nullptr);
      EXPECT_EQ(large->getVariant(), value);
    }
    Hdf5File file(path, -1);
    bool loaded = true;
    {
      AllocationCap limit(100000);
      loaded = file.readFileData("/");
      EXPECT_GT(limit.largestRefused(), 100000u);
    }
    EXPECT_FALSE(loaded);
    EXPECT_EQ(file.getLoadError(), "the attribute Large of /Tree cannot be read");
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0);
  }
}

// A held value whose copy cannot have its memory: the copy ends in std::bad_alloc, with nothing
// left to undo, and the value copied from is untouched. Attribute and dataset nodes copy the
// values they are given, so that a load under allocation failures passes through here.
TEST(Hdf5FaultInjection, ValueCopiesWithoutMemoryThrowAndUndoNothing)
{
  const Hdf5Value values[] = {Hdf5Value(std::string(100, 'x')),
                              Hdf5Value(std::vector<double>(10, 1.5)),
                              Hdf5Value(std::vector<std::string>{std::string(40, 'a'), "b"})};
  for (const Hdf5Value& value : values)
  {
    const Hdf5Value before = value;
    for (long after = 0; after < 3; ++after)
    {
      AllocationFailure failure(after);
      try
      {
        const Hdf5Value copy(value);
        EXPECT_EQ(copy, value) << after;
      }
      catch (const std::bad_alloc&)
      {
        EXPECT_TRUE(failure.fired()) << after;
      }
    }
    EXPECT_EQ(value, before);
  }
}

namespace
{
// A chunked dataset of name in file of the given type and extent, with chunks of chunk elements
// (packed by deflate when asked) and its first `written` elements written from values.
void chunkedDataset(hid_t file, const char* name, hid_t type, hsize_t extent, hsize_t chunk,
                    bool deflate, hsize_t written, const void* values)
{
  const hid_t space = H5Screate_simple(1, &extent, nullptr);
  const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
  H5Pset_chunk(properties, 1, &chunk);
  if (deflate)
  {
    H5Pset_deflate(properties, 9);
  }
  const hid_t dataset = H5Dcreate2(file, name, type, space, H5P_DEFAULT, properties, H5P_DEFAULT);
  ASSERT_GE(dataset, 0) << name;
  if (written > 0)
  {
    const hsize_t start = 0;
    H5Sselect_hyperslab(space, H5S_SELECT_SET, &start, nullptr, &written, nullptr);
    const hid_t memory = H5Screate_simple(1, &written, nullptr);
    ASSERT_GE(H5Dwrite(dataset, type, memory, space, H5P_DEFAULT, values), 0) << name;
    H5Sclose(memory);
  }
  H5Dclose(dataset);
  H5Pclose(properties);
  H5Sclose(space);
}
} // namespace

using Hdf5Test::readDataset;

// A small file whose datasets declare far more values than it stores: each is refused before
// anything of the declared size is allocated, while datasets that hold what they declare
// (fill values of a small unwritten one, zeros packed a thousandfold) read as before.
TEST(Hdf5FaultInjection, DeclaredHugeDatasetsAreRefusedUnallocated)
{
  const std::string path = Hdf5Test::scratchFile("declared.h5");
  const std::vector<double> ones(1000, 1.0);
  const std::vector<double> zeros(200000, 0.0);
  const char* texts[] = {"a", "b"};
  {
    Hdf5Test::RawFile file(path);
    const hid_t vlen = H5Tcopy(H5T_C_S1);
    H5Tset_size(vlen, H5T_VARIABLE);
    const hid_t fixed = H5Tcopy(H5T_C_S1);
    H5Tset_size(fixed, 64);
    chunkedDataset(file.id(), "unwritten", H5T_NATIVE_DOUBLE, 1000000000000ULL, 1, false, 0, nullptr);
    chunkedDataset(file.id(), "oneChunk", H5T_NATIVE_DOUBLE, 1000000000ULL, 1000, false, 1000,
                   ones.data());
    chunkedDataset(file.id(), "packedChunk", H5T_NATIVE_DOUBLE, 1000000000ULL, 1000, true, 1000,
                   ones.data());
    chunkedDataset(file.id(), "ints", H5T_NATIVE_INT, 100000000ULL, 1, false, 0, nullptr);
    chunkedDataset(file.id(), "texts", vlen, 2147483647ULL, 2, false, 2, texts);
    chunkedDataset(file.id(), "fixedTexts", fixed, 100000000ULL, 1, false, 0, nullptr);
    chunkedDataset(file.id(), "smallUnwritten", H5T_NATIVE_DOUBLE, 10, 10, false, 0, nullptr);
    chunkedDataset(file.id(), "written", H5T_NATIVE_DOUBLE, 1000, 100, false, 1000, ones.data());
    chunkedDataset(file.id(), "packedZeros", H5T_NATIVE_DOUBLE, zeros.size(), zeros.size(), true,
                   zeros.size(), zeros.data());
    H5Tclose(vlen);
    H5Tclose(fixed);
  }
  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/"));
  const std::size_t cap = std::size_t(64) << 20;
  {
    AllocationCap limit(cap);
    EXPECT_EQ(readDataset<std::vector<double>>(file, "unwritten"), nullptr);
    EXPECT_EQ(readDataset<std::vector<double>>(file, "oneChunk"), nullptr);
    EXPECT_EQ(readDataset<std::vector<double>>(file, "packedChunk"), nullptr);
    EXPECT_EQ(readDataset<std::vector<int>>(file, "ints"), nullptr);
    EXPECT_EQ(readDataset<std::vector<std::string>>(file, "texts"), nullptr);
    EXPECT_EQ(readDataset<std::vector<std::string>>(file, "fixedTexts"), nullptr);
    EXPECT_EQ(limit.largestRefused(), 0u) << "an allocation sized from a declared extent";
  }
  const auto small = readDataset<std::vector<double>>(file, "smallUnwritten");
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(*small, std::vector<double>(10, 0.0));
  const auto written = readDataset<std::vector<double>>(file, "written");
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(*written, ones);
  const auto packed = readDataset<std::vector<double>>(file, "packedZeros");
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(*packed, zeros);
}

// A dataset whose header declares more values, and more bytes of storage, than the file holds
// (a 1000-double dataset of a file of a few KB patched to declare 2^27 doubles, 1 GiB, in the
// one block of a contiguous dataset or the one chunk of a chunked one): the library accepts the
// declaration, so it is refused here before anything of its declared size is allocated. The
// dataset as written still reads.
TEST(Hdf5FaultInjection, StoragePastTheFileEndIsRefusedUnallocated)
{
  const std::vector<double> values(1000, 2.5);
  const unsigned long long declared = 1ULL << 27;
  // The little-endian bytes of number in a field of width bytes.
  const auto field = [](unsigned long long number, int width) {
    std::string bytes(width, '\0');
    for (int i = 0; i < width; ++i)
    {
      bytes[i] = static_cast<char>(number >> (8 * i));
    }
    return bytes;
  };
  const auto replaceAll = [](std::string& bytes, const std::string& from, const std::string& to) {
    int count = 0;
    for (size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + 1))
    {
      bytes.replace(at, from.size(), to);
      ++count;
    }
    return count;
  };
  for (const bool chunked : {false, true})
  {
    SCOPED_TRACE(chunked ? "chunked" : "contiguous");
    const std::string path = Hdf5Test::scratchFile(chunked ? "chunked.h5" : "contiguous.h5");
    {
      Hdf5Test::RawFile file(path);
      if (chunked)
      {
        chunkedDataset(file.id(), "values", H5T_NATIVE_DOUBLE, values.size(), values.size(), false,
                       values.size(), values.data());
      }
      else
      {
        ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "values", values));
      }
    }
    // The extent (and the chunk's place in the chunk index), the chunk's size, and the size of
    // the storage: 32-bit fields in the chunk index and layout of a chunked dataset.
    std::string bytes = Hdf5Test::fileBytes(path);
    ASSERT_GT(replaceAll(bytes, field(values.size(), 8), field(declared, 8)), 0);
    const int width = chunked ? 4 : 8;
    if (chunked)
    {
      ASSERT_EQ(replaceAll(bytes, field(values.size(), 4), field(declared, 4)), 1);
    }
    ASSERT_EQ(replaceAll(bytes, field(values.size() * sizeof(double), width),
                         field(declared * sizeof(double), width)),
              1);
    const std::string patched = Hdf5Test::scratchFile(chunked ? "chunkedPatched.h5" : "patched.h5");
    std::ofstream(patched, std::ios::binary) << bytes;

    Hdf5File file(patched, -1);
    ASSERT_TRUE(file.readFileData("/"));
    const Hdf5Dataset* node =
      dynamic_cast<const Hdf5Dataset*>(file.getRootGroup()->getElement("values"));
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->getDimensionSizes(), std::vector<unsigned long long>({declared}));
    {
      AllocationCap limit(std::size_t(64) << 20);
      EXPECT_EQ(readDataset<std::vector<double>>(file, "values"), nullptr);
      EXPECT_EQ(limit.largestRefused(), 0u) << "an allocation sized from a declared extent";
    }
    Hdf5File original(path, -1);
    ASSERT_TRUE(original.readFileData("/"));
    const auto read = readDataset<std::vector<double>>(original, "values");
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, values);
  }
}

// A vector of fixed-length strings whose buffer cannot be had is refused; the half-made reader
// is released as it is (no reading of library strings that were never made).
TEST(Hdf5FaultInjection, FixedLengthStringsWithoutMemoryAreRefused)
{
  const std::string path = Hdf5Test::scratchFile("fixed.h5");
  const std::vector<char> texts(2000 * 64, 'x');
  {
    Hdf5Test::RawFile file(path);
    const hid_t fixed = H5Tcopy(H5T_C_S1);
    H5Tset_size(fixed, 64);
    chunkedDataset(file.id(), "fixedTexts", fixed, 2000, 2000, false, 2000, texts.data());
    H5Tclose(fixed);
  }
  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/"));
  {
    AllocationCap limit(64000);
    EXPECT_EQ(readDataset<std::vector<std::string>>(file, "fixedTexts"), nullptr);
    EXPECT_GT(limit.largestRefused(), 64000u);
  }
  const auto read = readDataset<std::vector<std::string>>(file, "fixedTexts");
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(*read, std::vector<std::string>(2000, std::string(64, 'x')));
}

// Values that a received file keeps outside itself, in a file that it names (raw data stored
// externally, a virtual dataset mapped onto another HDF5 file), are not read: they would hand
// the contents of any file the user can read (or of /dev/zero, for as much as the dataset
// declares) to the model. A dataset of the file itself still reads.
TEST(Hdf5FaultInjection, ValuesKeptOutsideTheFileAreNotRead)
{
  const std::string path = Hdf5Test::scratchFile("outside.h5");
  const std::string secret = Hdf5Test::scratchFile("secret.txt");
  const std::string source = Hdf5Test::scratchFile("source.h5");
  const std::string text = "text of another file";
  std::ofstream(secret) << text;
  const std::vector<double> three = {1, 2, 3};
  {
    Hdf5Test::RawFile other(source);
    ASSERT_TRUE(HdfUtilities::writeDataset(other.id(), "values", three));
  }
  {
    Hdf5Test::RawFile file(path);
    auto external = [&file](const char* name, const std::string& outside, hid_t type,
                            hsize_t extent) {
      const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
      ASSERT_GE(H5Pset_external(properties, outside.c_str(), 0, H5F_UNLIMITED), 0);
      const hid_t space = H5Screate_simple(1, &extent, nullptr);
      const hid_t dataset =
        H5Dcreate2(file.id(), name, type, space, H5P_DEFAULT, properties, H5P_DEFAULT);
      ASSERT_GE(dataset, 0) << name;
      H5Dclose(dataset);
      H5Sclose(space);
      H5Pclose(properties);
    };
    external("externalText", secret, H5T_NATIVE_SCHAR, text.size());
    external("externalZeros", "/dev/zero", H5T_NATIVE_DOUBLE, hsize_t(1) << 31);

    const hsize_t count = three.size();
    const hid_t space = H5Screate_simple(1, &count, nullptr);
    const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
    ASSERT_GE(H5Pset_virtual(properties, space, source.c_str(), "values", space), 0);
    const hid_t dataset = H5Dcreate2(file.id(), "virtual", H5T_NATIVE_DOUBLE, space, H5P_DEFAULT,
                                     properties, H5P_DEFAULT);
    ASSERT_GE(dataset, 0);
    H5Dclose(dataset);
    H5Pclose(properties);
    H5Sclose(space);
    ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "inside", three));
  }
  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/"));
  {
    AllocationCap limit(std::size_t(64) << 20);
    EXPECT_EQ(readDataset<std::vector<char>>(file, "externalText"), nullptr);
    EXPECT_EQ(readDataset<std::vector<double>>(file, "externalZeros"), nullptr);
    EXPECT_EQ(readDataset<std::vector<double>>(file, "virtual"), nullptr);
    EXPECT_EQ(limit.largestRefused(), 0u) << "an allocation sized from a declared extent";
  }
  const auto inside = readDataset<std::vector<double>>(file, "inside");
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(*inside, three);
}
