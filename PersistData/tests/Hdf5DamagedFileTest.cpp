// Files damaged in the middle (bytes overwritten in an object header or in the heap of their
// texts): the load fails and names what could not be read.

#include "Hdf5File.h"
#include "Hdf5Group.h"
#include "Hdf5TestSupport.h"
#include "Hdf5Utilities.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

using Hdf5Test::scratchFile;

// A file whose members or attribute values the library cannot read (bytes overwritten in an
// object header, the heap of its texts destroyed) fails the load, naming what could not be
// read. Each damaged file is read in a process of its own: the library keeps part of what it
// read of a damaged object to its end.
TEST(Hdf5DamagedFile, MembersAndValuesThatCannotBeReadFailTheLoadNamingThem)
{
  const std::string good = scratchFile("good.h5");
  haddr_t header = HADDR_UNDEF;
  {
    const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
    H5Pset_libver_bounds(access, H5F_LIBVER_LATEST, H5F_LIBVER_LATEST);
    const hid_t file = H5Fcreate(good.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
    H5Pclose(access);
    const hid_t tree = H5Gcreate2(file, "Tree", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    const hid_t object = H5Gcreate2(tree, "Obj2", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_TRUE(HdfUtilities::writeAttribute(object, "Label", std::string("a label")));
    EXPECT_TRUE(HdfUtilities::writeAttribute(object, "ID", 2u));
    H5Gclose(H5Gcreate2(tree, "Obj3", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    H5O_info_t info;
    ASSERT_GE(H5Oget_info(object, &info), 0);
    header = info.addr;
    H5Gclose(object);
    H5Gclose(tree);
    H5Fclose(file);
  }
  const std::string bytes = Hdf5Test::fileBytes(good);
  const struct
  {
    const char* name;
    std::size_t offset;
    std::size_t count;
    const char* error;
  } cases[] = {
    {"header", std::size_t(header) + 24, 16, "the object /Tree/Obj2 cannot be read"},
    {"heap", bytes.find("GCOL"), 4, "the attribute Label of /Tree/Obj2 cannot be read"},
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const auto& c : cases)
  {
    ASSERT_LT(c.offset, bytes.size()) << c.name;
    std::string damaged = bytes;
    damaged.replace(c.offset, c.count, c.count, '\xff');
    const std::string path = scratchFile(std::string(c.name) + ".h5");
    std::ofstream(path, std::ios::binary) << damaged;
    EXPECT_EXIT(
      {
        Hdf5File file(path, -1);
        const bool loaded = file.readFileData("/");
        std::fprintf(stderr, "[%s]\n", file.getLoadError().c_str());
        std::_Exit(loaded ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), std::string("\\[") + c.error + "\\]")
      << c.name;
  }
  Hdf5File file(good, -1);
  EXPECT_TRUE(file.readFileData("/"));
  EXPECT_EQ(file.getLoadError(), "");
  EXPECT_NE(file.getRootGroup()->getElementByPath("Tree/Obj2"), nullptr);
}
