// The in-memory tree: node paths and lookups, and whole files loaded into it, with the links,
// foreign types and damaged files that a received file may hold.

#include "Hdf5Attribute.h"
#include "Hdf5CustomReader.h"
#include "Hdf5Dataset.h"
#include "Hdf5File.h"
#include "Hdf5Group.h"
#include "Hdf5TestSupport.h"
#include "Hdf5Utilities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Hdf5Test::RawFile;
using Hdf5Test::scratchFile;
using Hdf5Test::readDataset;

namespace
{

std::vector<std::string> childNames(const Hdf5Group* group)
{
  std::vector<std::string> names;
  for (const Hdf5Element* element : group->getElements())
  {
    names.push_back(element->getName());
  }
  return names;
}

void writeText(hid_t location, const char* name, const char* text)
{
  ASSERT_TRUE(HdfUtilities::writeAttribute(location, name, std::string(text)));
}

hid_t makeGroup(hid_t location, const char* name)
{
  return H5Gcreate2(location, name, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
}

// A file with the shapes a foreign file may hold: see the comments at each member.
std::string makeForeignFile(const std::string& path, const std::string& outsidePath)
{
  {
    RawFile outside(outsidePath);
    H5Gclose(makeGroup(outside.id(), "Secret"));
  }
  RawFile file(path);
  writeText(file.id(), "rootAttr", "at the root");
  const hid_t tree = makeGroup(file.id(), "Tree");
  const hid_t units = makeGroup(file.id(), "Units");
  writeText(tree, "Msg", "tree message");
  EXPECT_TRUE(HdfUtilities::writeAttribute(tree, "triple", std::vector<double>({1, 2, 3})));
  const hid_t complexType = H5Tcreate(H5T_COMPOUND, 4);
  H5Tinsert(complexType, "Real", 0, H5T_NATIVE_SHORT);
  H5Tinsert(complexType, "Imaginary", 2, H5T_NATIVE_SHORT);
  const short complexValue[2] = {1, -1};
  Hdf5Test::rawAttribute(tree, "cplx", complexType, complexType, 0, nullptr, complexValue);
  H5Gclose(makeGroup(tree, "Proj1"));
  H5Gclose(H5Gcreate2(file.id(), "/Tree/Proj1/Obj2", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));

  double grid[12];
  for (int i = 0; i < 12; ++i)
  {
    grid[i] = i;
  }
  const hsize_t gridDims[2] = {3, 4};
  Hdf5Test::rawDataset(tree, "grid", H5T_IEEE_F64LE, H5T_NATIVE_DOUBLE, 2, gridDims, grid);
  EXPECT_TRUE(HdfUtilities::writeDataset(tree, "uints", std::vector<unsigned int>({5, 4, 3, 2, 1})));
  const hid_t uints = H5Dopen2(tree, "uints", H5P_DEFAULT);
  writeText(uints, "unit", "mm");
  H5Dclose(uints);
  Hdf5Test::rawDataset(tree, "complex", complexType, complexType, 0, nullptr, complexValue);
  H5Tclose(complexType);

  // Big-endian numbers and fixed-length strings, as other programs write them.
  const float floats[3] = {0.5f, -1.25f, 3e38f};
  const int ints[2] = {-2, 0x7f000001};
  const hsize_t three = 3, two = 2;
  Hdf5Test::rawDataset(tree, "floats", H5T_IEEE_F32BE, H5T_NATIVE_FLOAT, 1, &three, floats);
  Hdf5Test::rawDataset(tree, "ints", H5T_STD_I32BE, H5T_NATIVE_INT, 1, &two, ints);
  const hid_t fixed = H5Tcopy(H5T_C_S1);
  H5Tset_size(fixed, 5);
  H5Tset_strpad(fixed, H5T_STR_SPACEPAD);
  const char names[10] = {'a', 'b', ' ', ' ', ' ', 'c', 'd', 'e', 'f', 'g'};
  Hdf5Test::rawDataset(tree, "names", fixed, fixed, 1, &two, names);
  H5Tclose(fixed);

  // A second hard link and a soft link to the same dataset; a soft link to nothing; an
  // external link into another file; a named datatype.
  H5Lcreate_hard(file.id(), "/Tree/uints", units, "sameUints", H5P_DEFAULT, H5P_DEFAULT);
  H5Lcreate_soft("/Tree/uints", units, "softUints", H5P_DEFAULT, H5P_DEFAULT);
  H5Lcreate_soft("/nowhere", units, "dangling", H5P_DEFAULT, H5P_DEFAULT);
  H5Lcreate_external(outsidePath.c_str(), "/", units, "outside", H5P_DEFAULT, H5P_DEFAULT);
  const hid_t named = H5Tcopy(H5T_NATIVE_INT);
  H5Tcommit2(units, "namedType", named, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  H5Tclose(named);
  H5Gclose(units);
  H5Gclose(tree);
  return path;
}
} // namespace

TEST(Hdf5Tree, NodePathsAndLookups)
{
  Hdf5File file("none.h5", -1);
  Hdf5Group* root = file.getRootGroup();
  EXPECT_EQ(root->getName(), "");
  EXPECT_EQ(root->getFullPathAndName(), "/");
  Hdf5Group* tree = root->addGroup("Tree");
  Hdf5Group* project = tree->addGroup("Proj1");
  Hdf5Dataset* dataset = project->addDataset("data");
  Hdf5Group* second = tree->addGroup("Proj1");
  EXPECT_EQ(tree->getFullPathAndName(), "/Tree");
  EXPECT_EQ(project->getFullPathAndName(), "/Tree/Proj1");
  EXPECT_EQ(dataset->getFullPathAndName(), "/Tree/Proj1/data");
  EXPECT_EQ(dataset->getTypeName(), "Unknown");
  EXPECT_EQ(dataset->getFile(), &file);
  EXPECT_EQ(file.getFile(), &file);

  Hdf5Group orphan(nullptr, "orphan");
  EXPECT_EQ(orphan.getFullPathAndName(), "");
  EXPECT_EQ(orphan.getFile(), nullptr);

  struct Row
  {
    const Hdf5Group* from;
    const char* path;
    const Hdf5Element* expected;
  } rows[] = {
    {root, "Tree/Proj1", project},     {root, "/Tree/Proj1", project},
    {root, "/Tree/Proj1/", project},   {root, "Tree/Proj1/data", dataset},
    {root, "", nullptr},               {root, "/", nullptr},
    {root, "//Tree", nullptr},         {root, "/Tree//Proj1", nullptr},
    {root, "/Tree/Proj1/data/x", nullptr}, {tree, "/Proj1", project},
    {tree, "/Tree", nullptr},
  };
  for (const Row& row : rows)
  {
    EXPECT_EQ(row.from->getElementByPath(row.path), row.expected) << row.path;
  }
  EXPECT_EQ(tree->getElement(""), nullptr);
  EXPECT_EQ(tree->getElement("Proj1"), project); // the first of two of that name

  EXPECT_NE(tree->addAttribute("a", Hdf5Value(1)), nullptr);
  EXPECT_EQ(tree->addAttribute("a", Hdf5Value(2)), nullptr);
  EXPECT_EQ(*tree->getAttribute("a")->getVariant().getPointerToValue<int>(), 1);
  EXPECT_EQ(tree->getNumAttributes(), 1u);
  EXPECT_EQ(tree->getAttribute(""), nullptr);
  EXPECT_TRUE(tree->removeAttribute("a"));
  EXPECT_FALSE(tree->removeAttribute("a"));

  EXPECT_TRUE(tree->removeElement(second));
  EXPECT_EQ(tree->getNumElements(), 1u);
  EXPECT_FALSE(tree->removeElement(second));
  EXPECT_FALSE(tree->removeElement(nullptr));
  EXPECT_EQ(second->getName(), "Proj1"); // still alive: the caller owns it now
  delete second;
  // Taking out the first child of a name makes the next one of it the first, and the last one
  // leaves none.
  EXPECT_EQ(tree->getElement("Proj1"), project);
  Hdf5Group* later = tree->addGroup("Proj1");
  EXPECT_TRUE(tree->removeElement(project));
  EXPECT_EQ(tree->getElement("Proj1"), later);
  EXPECT_EQ(root->getElementByPath("Tree/Proj1/data"), nullptr);
  delete project;
  EXPECT_TRUE(tree->removeElement(later));
  EXPECT_EQ(tree->getElement("Proj1"), nullptr);
  delete later;
}

TEST(Hdf5Tree, LoadsAForeignFile)
{
  const std::string path =
    makeForeignFile(scratchFile("foreign.h5"), scratchFile("outside.h5"));
  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/Tree"));
  EXPECT_EQ(file.getFileHandle(), -1);
  const Hdf5Group* root = file.getRootGroup();
  EXPECT_EQ(childNames(root), std::vector<std::string>({"Tree", "Units"}));
  EXPECT_EQ(*root->getAttribute("rootAttr")->getVariant().getPointerToValue<std::string>(),
            "at the root");

  const Hdf5Group* tree = dynamic_cast<const Hdf5Group*>(root->getElement("Tree"));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->getAttribute("triple")->getDimensionSizes(), std::vector<unsigned long long>({3}));
  EXPECT_TRUE(tree->getAttribute("triple")->getVariant().getType() == typeid(std::vector<double>));
  EXPECT_EQ(tree->getAttribute("Msg")->getTypeName(), "string");
  EXPECT_TRUE(tree->getAttribute("Msg")->getDimensionSizes().empty());
  EXPECT_EQ(tree->getAttribute("cplx")->getTypeName(), "IntegerComplex");
  EXPECT_FALSE(tree->getAttribute("cplx")->getVariant().isValid());
  EXPECT_NE(root->getElementByPath("Tree/Proj1/Obj2"), nullptr);

  // A 3 by 4 dataset: its sizes, but no vector reader fits its rank.
  const Hdf5Dataset* grid = dynamic_cast<const Hdf5Dataset*>(tree->getElement("grid"));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->getTypeName(), "double");
  EXPECT_EQ(grid->getDimensionSizes(), std::vector<unsigned long long>({3, 4}));
  {
    std::unique_ptr<Hdf5Data::DataReader> reader(grid->createReader());
    ASSERT_TRUE(reader);
    std::unique_ptr<Hdf5CustomReader> values(
      createHdf5CustomReader<std::vector<double>>(reader->getType()));
    EXPECT_EQ(reader->readData(values.get()), nullptr);
  }

  // The same dataset reached through a second hard link and a soft link loads under each name;
  // the dangling soft link, the external link and the named datatype are left out.
  const Hdf5Group* units = dynamic_cast<const Hdf5Group*>(root->getElement("Units"));
  ASSERT_NE(units, nullptr);
  EXPECT_EQ(childNames(units), std::vector<std::string>({"sameUints", "softUints"}));
  for (const char* name : {"/Tree/uints", "/Units/sameUints", "/Units/softUints"})
  {
    const Hdf5Dataset* uints = dynamic_cast<const Hdf5Dataset*>(root->getElementByPath(name));
    ASSERT_NE(uints, nullptr) << name;
    EXPECT_EQ(uints->getTypeName(), "unsigned int");
    EXPECT_EQ(uints->getDimensionSizes(), std::vector<unsigned long long>({5}));
    EXPECT_EQ(*uints->getAttribute("unit")->getVariant().getPointerToValue<std::string>(), "mm");
    std::unique_ptr<Hdf5Data::DataReader> reader(uints->createReader());
    ASSERT_TRUE(reader) << name;
    for (int pass = 0; pass < 2; ++pass)
    {
      std::unique_ptr<Hdf5CustomReader> values(
        createHdf5CustomReader<std::vector<unsigned int>>(reader->getType()));
      std::unique_ptr<std::vector<unsigned int>> read(
        static_cast<std::vector<unsigned int>*>(reader->readData(values.get())));
      ASSERT_TRUE(read);
      EXPECT_EQ(*read, std::vector<unsigned int>({5, 4, 3, 2, 1}));
    }
  }
  // An attribute read again from the file through its own reader.
  std::unique_ptr<Hdf5Data::DataReader> attributeReader(
    tree->getAttribute("Msg")->createReader());
  ASSERT_TRUE(attributeReader);
  std::unique_ptr<Hdf5CustomReader> text(createHdf5CustomReader<std::string>(attributeReader->getType()));
  std::unique_ptr<std::string> msg(static_cast<std::string*>(attributeReader->readData(text.get())));
  ASSERT_TRUE(msg);
  EXPECT_EQ(*msg, "tree message");

  // Converted into the native representation; no widening of a float into a double.
  EXPECT_EQ(*readDataset<std::vector<float>>(file, "Tree/floats"),
            std::vector<float>({0.5f, -1.25f, 3e38f}));
  EXPECT_EQ(readDataset<std::vector<double>>(file, "Tree/floats"), nullptr);
  EXPECT_EQ(*readDataset<std::vector<int>>(file, "Tree/ints"), std::vector<int>({-2, 0x7f000001}));
  EXPECT_EQ(*readDataset<std::vector<std::string>>(file, "Tree/names"),
            std::vector<std::string>({"ab", "cdefg"}));
  EXPECT_EQ(readDataset<std::string>(file, "Tree/names"), nullptr);
  EXPECT_EQ(readDataset<std::vector<unsigned int>>(file, "Tree/complex"), nullptr);

  EnumWrapper<EncodingTypeEnum> encoding;
  dynamic_cast<const Hdf5Dataset*>(tree->getElement("complex"))->getDataEncoding(encoding);
  EXPECT_TRUE(encoding.isValid());
  EXPECT_EQ(static_cast<int>(encoding.mValue), 4);
}

// A soft link whose path runs through an external link leads out of the file as the external
// link itself would: it is left out like a dangling one, so the other file is neither walked
// nor read (nor even opened: the link may name a pipe that would block the load). A soft link
// that stays in the file still loads.
TEST(Hdf5Tree, SoftLinksLeadingOutOfTheFileAreLeftOut)
{
  const std::string other = scratchFile("other.h5");
  const std::string path = scratchFile("links.h5");
  const std::string pipe = scratchFile("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    RawFile file(other);
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "secret", std::vector<int>({7, 8, 9})));
    H5Gclose(makeGroup(file.id(), "g"));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "/g/inner", std::vector<double>({1.5})));
  }
  {
    RawFile file(path);
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "own", std::vector<int>({1, 2})));
    H5Lcreate_external(other.c_str(), "/", file.id(), "e", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_external(pipe.c_str(), "/", file.id(), "p", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_soft("/e/secret", file.id(), "toSecret", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_soft("/e/g", file.id(), "toGroup", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_soft("e", file.id(), "toLink", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_soft("/p/x", file.id(), "toPipe", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_soft("/own", file.id(), "toOwn", H5P_DEFAULT, H5P_DEFAULT);
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child process with an alarm: a load that opened the pipe would wait for a writer.
  EXPECT_EXIT(
    {
      ::alarm(20);
      Hdf5File file(path, -1);
      const bool loaded = file.readFileData("/");
      std::vector<std::string> names;
      for (const Hdf5Element* element : file.getRootGroup()->getElements())
      {
        names.push_back(element->getName());
      }
      const auto own = readDataset<std::vector<int>>(file, "toOwn");
      const bool expected = loaded && names == std::vector<std::string>({"own", "toOwn"}) &&
                            own && *own == std::vector<int>({1, 2});
      std::string listed;
      for (const std::string& name : names)
      {
        listed += " " + name;
      }
      std::fprintf(stderr, "[loaded %d:%s]\n", loaded ? 1 : 0, listed.c_str());
      std::_Exit(expected ? 0 : 1);
    },
    ::testing::ExitedWithCode(0), "\\[loaded 1: own toOwn\\]");
  std::remove(pipe.c_str());
}

// A virtual dataset whose mapping may grow takes its extent afresh from the source datasets,
// in the files that the mapping names, whenever its data space is asked for: the load leaves
// those files alone (the mapping may name a pipe that would block the load, or any file the
// user can read). The dataset loads with its type name and without sizes, as its values are
// never read; the datasets of the file itself still load and read.
TEST(Hdf5Tree, VirtualDatasetsLoadWithoutOpeningTheFilesTheyName)
{
  const std::string path = scratchFile("virtual, growing.h5");
  const std::string source = scratchFile("virtual source.h5");
  const std::string pipe = scratchFile("virtual pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  {
    RawFile other(source);
    ASSERT_TRUE(HdfUtilities::writeDataset(other.id(), "values", std::vector<double>({1, 2, 3})));
  }
  {
    RawFile file(path);
    H5Fset_libver_bounds(file.id(), H5F_LIBVER_V110, H5F_LIBVER_LATEST);
    const auto growing = [&file](const char* name, const std::string& outside) {
      const hsize_t start = 0;
      const hsize_t one = 1;
      const hsize_t size = 3;
      const hsize_t unlimited = H5S_UNLIMITED;
      const hid_t space = H5Screate_simple(1, &size, &unlimited);
      H5Sselect_hyperslab(space, H5S_SELECT_SET, &start, nullptr, &one, &unlimited);
      const hid_t properties = H5Pcreate(H5P_DATASET_CREATE);
      ASSERT_GE(H5Pset_virtual(properties, space, outside.c_str(), "values", space), 0) << name;
      const hid_t dataset = H5Dcreate2(file.id(), name, H5T_NATIVE_DOUBLE, space, H5P_DEFAULT,
                                       properties, H5P_DEFAULT);
      ASSERT_GE(dataset, 0) << name;
      H5Dclose(dataset);
      H5Pclose(properties);
      H5Sclose(space);
    };
    growing("fromFile", source);
    growing("fromPipe", pipe);
    ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "own", std::vector<int>({1, 2})));
  }
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child process with an alarm: a load that opened the pipe would wait for a writer.
  EXPECT_EXIT(
    {
      ::alarm(20);
      Hdf5File file(path, -1);
      const bool loaded = file.readFileData("/");
      std::string listed;
      for (const Hdf5Element* element : file.getRootGroup()->getElements())
      {
        const auto* dataset = dynamic_cast<const Hdf5Dataset*>(element);
        listed += " " + element->getName() + (dataset ? " " + dataset->getTypeName() : "");
        for (unsigned long long size : dataset ? dataset->getDimensionSizes()
                                               : std::vector<unsigned long long>())
        {
          listed += " " + std::to_string(size);
        }
        listed += ";";
      }
      const auto own = readDataset<std::vector<int>>(file, "own");
      const bool read = own && *own == std::vector<int>({1, 2}) &&
                        !readDataset<std::vector<double>>(file, "fromFile") &&
                        !readDataset<std::vector<double>>(file, "fromPipe");
      std::fprintf(stderr, "[loaded %d:%s read %d]\n", loaded ? 1 : 0, listed.c_str(),
                   read ? 1 : 0);
      std::_Exit(0);
    },
    ::testing::ExitedWithCode(0), "\\[loaded 1: fromFile double; fromPipe double; own int 2; read 1\\]");
  std::remove(pipe.c_str());
}

// A file as h5py writes it (its own defaults: UTF-8 texts, 8-byte integers, chunked datasets
// packed by shuffle and deflate, a resizable dataset of no values, enums for booleans, the
// "r" and "i" compound of complex numbers) loads with every value that has a reader.
TEST(Hdf5Tree, LoadsWhatH5pyWrites)
{
  if (!Hdf5Test::pythonHas("h5py, numpy"))
  {
    GTEST_SKIP() << "Python with h5py is not installed";
  }
  const std::string path = scratchFile("h5py.h5");
  const char* const script = R"(import sys, h5py, numpy as np
with h5py.File(sys.argv[1], 'w') as f:
    g = f.create_group('Tree')
    g.attrs['label'] = 'Gr\u00fc\u00dfe'
    g.attrs['names'] = ['plain', '\u00e9t\u00e9']
    g.attrs['fixed'] = np.bytes_(b'abc')
    g.attrs['count'] = -5
    g.attrs['bytes'] = np.array([0, 255], dtype=np.uint8)
    g.attrs['flag'] = True
    g.attrs['complex'] = 1 + 2j
    g.create_dataset('packed', data=np.arange(10000) * 0.5, chunks=(100,), compression='gzip',
                     shuffle=True)
    g.create_dataset('bigEndian', data=np.array([-2, 7], dtype='>i4'))
    g.create_dataset('texts', data=['x', 'y\u00e9'], dtype=h5py.string_dtype())
    g.create_dataset('none', shape=(0,), maxshape=(None,), dtype='u4')
    g.create_dataset('scalar', data=3.5)
)";
  int status = -1;
  const std::string output = Hdf5Test::runPython("h5py-writes.py", script, {path}, &status);
  ASSERT_EQ(status, 0) << output;

  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/")) << file.getLoadError();
  const Hdf5Group* tree = dynamic_cast<const Hdf5Group*>(file.getRootGroup()->getElement("Tree"));
  ASSERT_NE(tree, nullptr);
  auto value = [tree](const char* name) -> const Hdf5Value& {
    return tree->getAttribute(name)->getVariant();
  };
  EXPECT_EQ(*value("label").getPointerToValue<std::string>(), "Gr\xc3\xbc\xc3\x9f" "e");
  EXPECT_EQ(*value("names").getPointerToValue<std::vector<std::string>>(),
            std::vector<std::string>({"plain", "\xc3\xa9t\xc3\xa9"}));
  EXPECT_EQ(*value("fixed").getPointerToValue<std::string>(), "abc");
  EXPECT_EQ(*value("count").getPointerToValue<long>(), -5);
  EXPECT_EQ(*value("bytes").getPointerToValue<std::vector<unsigned char>>(),
            std::vector<unsigned char>({0, 255}));
  EXPECT_EQ(tree->getAttribute("flag")->getTypeName(), "HDF5 ENUM Type");
  EXPECT_FALSE(value("flag").isValid());
  EXPECT_EQ(tree->getAttribute("complex")->getTypeName(), "HDF5 Compound Type");
  EXPECT_FALSE(value("complex").isValid());

  std::vector<double> halves(10000);
  for (size_t i = 0; i < halves.size(); ++i)
  {
    halves[i] = 0.5 * static_cast<double>(i);
  }
  const auto packed = readDataset<std::vector<double>>(file, "Tree/packed");
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(*packed, halves);
  const auto bigEndian = readDataset<std::vector<int>>(file, "Tree/bigEndian");
  ASSERT_NE(bigEndian, nullptr);
  EXPECT_EQ(*bigEndian, std::vector<int>({-2, 7}));
  const auto texts = readDataset<std::vector<std::string>>(file, "Tree/texts");
  ASSERT_NE(texts, nullptr);
  EXPECT_EQ(*texts, std::vector<std::string>({"x", "y\xc3\xa9"}));
  const auto none = readDataset<std::vector<unsigned int>>(file, "Tree/none");
  ASSERT_NE(none, nullptr);
  EXPECT_TRUE(none->empty());
  const auto scalar = readDataset<double>(file, "Tree/scalar");
  ASSERT_NE(scalar, nullptr);
  EXPECT_EQ(*scalar, 3.5);
}

// Attributes that h5py keeps in dense storage (more than eight on an object of the newest
// format, and one of 160 KB) load whole, and the names HDF5 allows beyond letters and digits
// (blanks, dots, UTF-8, an attribute name holding "/") are kept as written, each group found
// by its own name.
TEST(Hdf5Tree, DenseAttributesAndUnusualNamesFromH5py)
{
  if (!Hdf5Test::pythonHas("h5py, numpy"))
  {
    GTEST_SKIP() << "Python with h5py is not installed";
  }
  const std::string path = scratchFile("dense.h5");
  const char* const script = R"(import sys, h5py, numpy as np
with h5py.File(sys.argv[1], 'w', libver='latest') as f:
    g = f.create_group('Dense group. x', track_order=True)
    for i in range(40):
        g.attrs['a%02d' % i] = np.int32(i)
    g.attrs['big'] = np.arange(20000) * 0.25
    g.attrs['odd name/with slash?'] = 2.5
    h = g.create_group('Gr\u00fc\u00dfe .')
    h.attrs['texts'] = np.array([b'ab  ', b'c'], dtype=h5py.string_dtype('ascii', 4))
    h.create_dataset('..', data=np.arange(3, dtype='i4'))
)";
  int status = -1;
  const std::string output = Hdf5Test::runPython("h5py-dense.py", script, {path}, &status);
  ASSERT_EQ(status, 0) << output;
  {
    // The attributes are in the object's attribute heap, not in its header.
    const hid_t raw = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    H5O_info_t info;
    ASSERT_GE(H5Oget_info_by_name2(raw, "Dense group. x", &info, H5O_INFO_ALL, H5P_DEFAULT), 0);
    EXPECT_EQ(info.num_attrs, 42u);
    EXPECT_GT(info.meta_size.attr.heap_size, 0u);
    H5Fclose(raw);
  }

  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/")) << file.getLoadError();
  const Hdf5Group* dense =
    dynamic_cast<const Hdf5Group*>(file.getRootGroup()->getElementByPath("Dense group. x"));
  ASSERT_NE(dense, nullptr);
  ASSERT_EQ(dense->getNumAttributes(), 42u);
  for (int i = 0; i < 40; ++i)
  {
    char name[8];
    std::snprintf(name, sizeof(name), "a%02d", i);
    const Hdf5Attribute* attribute = dense->getAttribute(name);
    ASSERT_NE(attribute, nullptr) << name;
    ASSERT_NE(attribute->getVariant().getPointerToValue<int>(), nullptr) << name;
    EXPECT_EQ(*attribute->getVariant().getPointerToValue<int>(), i) << name;
  }
  const std::vector<double>* big =
    dense->getAttribute("big")->getVariant().getPointerToValue<std::vector<double>>();
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(big->size(), 20000u);
  EXPECT_EQ(big->back(), 19999 * 0.25);
  EXPECT_EQ(*dense->getAttribute("odd name/with slash?")->getVariant().getPointerToValue<double>(),
            2.5);

  const Hdf5Group* utf8 = dynamic_cast<const Hdf5Group*>(
    file.getRootGroup()->getElementByPath("/Dense group. x/Gr\xc3\xbc\xc3\x9f" "e ."));
  ASSERT_NE(utf8, nullptr);
  EXPECT_EQ(utf8->getFullPathAndName(), "/Dense group. x/Gr\xc3\xbc\xc3\x9f" "e .");
  EXPECT_EQ(*utf8->getAttribute("texts")->getVariant().getPointerToValue<std::vector<std::string>>(),
            std::vector<std::string>({"ab  ", "c"}));
  const auto dots = readDataset<std::vector<int>>(file, "Dense group. x/Gr\xc3\xbc\xc3\x9f" "e ./..");
  ASSERT_NE(dots, nullptr);
  EXPECT_EQ(*dots, std::vector<int>({0, 1, 2}));
}

// Datasets of the other layouts and filters that h5py writes read back exactly: compact and
// chunked storage, scale-offset packing, checksums, big-endian 64-bit integers at their limits
// and big-endian doubles that are -0, NaN, infinite or subnormal, fixed-length strings in packed
// chunks; an attribute of a scalar dataset. Chunks whose bytes were changed after writing (a
// checksum or a gzip stream that no longer matches) are refused, never read as other values.
TEST(Hdf5Tree, OtherLayoutsAndFiltersReadExactlyAndDamagedChunksAreRefused)
{
  if (!Hdf5Test::pythonHas("h5py, numpy"))
  {
    GTEST_SKIP() << "Python with h5py is not installed";
  }
  const std::string path = scratchFile("layouts.h5");
  const char* const script = R"(import sys, h5py, numpy as np
with h5py.File(sys.argv[1], 'w') as f:
    g = f.create_group('G')
    space = h5py.h5s.create_simple((3,))
    properties = h5py.h5p.create(h5py.h5p.DATASET_CREATE)
    properties.set_layout(h5py.h5d.COMPACT)
    compact = h5py.h5d.create(g.id, b'compact', h5py.h5t.STD_I32BE, space, properties)
    compact.write(h5py.h5s.ALL, h5py.h5s.ALL, np.array([1, -2, 3], dtype='i4'))
    g.create_dataset('grid', data=np.arange(9, dtype='f8'), chunks=(2,))
    g.create_dataset('scaleOffset', data=np.arange(-5, 5, dtype='i4'), chunks=(10,), scaleoffset=0)
    g.create_dataset('checked', data=np.arange(2000, dtype='f8') * 0.25, chunks=(1000,), fletcher32=True)
    g.create_dataset('longs', data=np.array([-(2**63), 2**63 - 1, -1], dtype='>i8'))
    g.create_dataset('specials', data=np.array([-0.0, np.nan, np.inf, -np.inf, 5e-324], dtype='>f8'))
    g.create_dataset('texts', data=np.array([b'ab', b'cde', b''], dtype='S3'), chunks=(1,), compression='gzip')
    g.create_dataset('packed', data=np.arange(2000, dtype='f8') * 0.25, chunks=(1000,), compression='gzip')
    g['scalar'] = np.float32(1.5)
    g['scalar'].attrs['unit'] = 'mm'
    # Where the first chunk of the checked and packed values lies, for the damage below.
    print(g['checked'].id.get_chunk_info(0).byte_offset, g['packed'].id.get_chunk_info(0).byte_offset)
)";
  int status = -1;
  const std::string output = Hdf5Test::runPython("layouts.py", script, {path}, &status);
  ASSERT_EQ(status, 0) << output;
  {
    Hdf5File file(path, -1);
    ASSERT_TRUE(file.readFileData("/")) << file.getLoadError();
    const auto compact = readDataset<std::vector<int>>(file, "G/compact");
    ASSERT_NE(compact, nullptr);
    EXPECT_EQ(*compact, std::vector<int>({1, -2, 3}));
    const auto grid = readDataset<std::vector<double>>(file, "G/grid");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(*grid, std::vector<double>({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const auto scaleOffset = readDataset<std::vector<int>>(file, "G/scaleOffset");
    ASSERT_NE(scaleOffset, nullptr);
    EXPECT_EQ(*scaleOffset, std::vector<int>({-5, -4, -3, -2, -1, 0, 1, 2, 3, 4}));
    std::vector<double> quarters(2000);
    for (size_t i = 0; i < quarters.size(); ++i)
    {
      quarters[i] = 0.25 * static_cast<double>(i);
    }
    for (const char* name : {"G/checked", "G/packed"})
    {
      const auto values = readDataset<std::vector<double>>(file, name);
      ASSERT_NE(values, nullptr) << name;
      EXPECT_EQ(*values, quarters) << name;
    }
    const auto longs = readDataset<std::vector<long>>(file, "G/longs");
    ASSERT_NE(longs, nullptr);
    EXPECT_EQ(*longs, std::vector<long>({std::numeric_limits<long>::min(),
                                         std::numeric_limits<long>::max(), -1}));
    const auto specials = readDataset<std::vector<double>>(file, "G/specials");
    ASSERT_NE(specials, nullptr);
    ASSERT_EQ(specials->size(), 5u);
    EXPECT_TRUE((*specials)[0] == 0.0 && std::signbit((*specials)[0]));
    EXPECT_TRUE(std::isnan((*specials)[1]));
    EXPECT_EQ((*specials)[2], std::numeric_limits<double>::infinity());
    EXPECT_EQ((*specials)[3], -std::numeric_limits<double>::infinity());
    EXPECT_EQ((*specials)[4], std::numeric_limits<double>::denorm_min());
    const auto texts = readDataset<std::vector<std::string>>(file, "G/texts");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(*texts, std::vector<std::string>({"ab", "cde", ""}));
    const auto scalar = readDataset<float>(file, "G/scalar");
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(*scalar, 1.5f);
    const Hdf5Element* node = file.getRootGroup()->getElementByPath("G/scalar");
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->getAttribute("unit"), nullptr);
    const std::string* unit = node->getAttribute("unit")->getVariant().getPointerToValue<std::string>();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(*unit, "mm");
  }

  // A byte inside the first chunk of each filtered dataset changed: the file still loads (the
  // chunks are read only when asked for), and their values are refused.
  unsigned long long checkedAt = 0, packedAt = 0;
  ASSERT_EQ(std::sscanf(output.c_str(), "%llu %llu", &checkedAt, &packedAt), 2) << output;
  std::string bytes = Hdf5Test::fileBytes(path);
  ASSERT_LT(packedAt + 40, bytes.size());
  bytes[checkedAt + 100] = static_cast<char>(bytes[checkedAt + 100] ^ 0x10);
  bytes[packedAt + 40] = static_cast<char>(bytes[packedAt + 40] ^ 0x10);
  const std::string damaged = scratchFile("layouts-damaged.h5");
  std::ofstream(damaged, std::ios::binary) << bytes;
  Hdf5File file(damaged, -1);
  ASSERT_TRUE(file.readFileData("/")) << file.getLoadError();
  Hdf5ErrorHandlerResource quiet(nullptr, nullptr);
  for (const char* name : {"G/checked", "G/packed"})
  {
    EXPECT_EQ(readDataset<std::vector<double>>(file, name), nullptr) << name;
  }
  const auto grid = readDataset<std::vector<double>>(file, "G/grid");
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->size(), 9u);
}

TEST(Hdf5Tree, LoadsThroughAnOpenHandle)
{
  const std::string path =
    makeForeignFile(scratchFile("foreign.h5"), scratchFile("outside.h5"));
  const hid_t handle = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  {
    Hdf5File file(path, handle);
    ASSERT_TRUE(file.readFileData("/"));
    EXPECT_EQ(file.getFileHandle(), handle);
    const Hdf5Dataset* uints =
      dynamic_cast<const Hdf5Dataset*>(file.getRootGroup()->getElementByPath("Tree/uints"));
    ASSERT_NE(uints, nullptr);
    std::unique_ptr<Hdf5Data::DataReader> reader(uints->createReader());
    EXPECT_TRUE(reader);
  }
  EXPECT_GT(H5Iis_valid(handle), 0); // the node never closes a handle it was given
  H5Fclose(handle);
}

TEST(Hdf5Tree, DataEncodingByTypeName)
{
  const std::string path = scratchFile("encoding.h5");
  {
    RawFile file(path);
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "char", std::vector<char>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "uchar", std::vector<unsigned char>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "short", std::vector<short>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "ushort", std::vector<unsigned short>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "int", std::vector<int>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "uint", std::vector<unsigned int>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "float", std::vector<float>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "double", std::vector<double>{1}));
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "long", std::vector<long>{1}));
  }
  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/"));
  // -1: left as it was. An 8-byte integer has no encoding of its size.
  const std::pair<const char*, int> rows[] = {{"char", 0}, {"uchar", 1}, {"short", 2},
                                              {"ushort", 3}, {"int", 5},  {"uint", 6},
                                              {"float", 7}, {"double", 9}, {"long", -1}};
  for (const auto& row : rows)
  {
    const Hdf5Dataset* dataset =
      dynamic_cast<const Hdf5Dataset*>(file.getRootGroup()->getElement(row.first));
    ASSERT_NE(dataset, nullptr) << row.first;
    EnumWrapper<EncodingTypeEnum> encoding;
    dataset->getDataEncoding(encoding);
    EXPECT_EQ(encoding.isValid() ? static_cast<int>(encoding.mValue) : -1, row.second) << row.first;
    EXPECT_FALSE(dataset->isCompoundDataset());
  }
}

// Links back to a group that contains them end the load with failure; they never hang or
// crash it.
TEST(Hdf5Tree, CyclesFailTheLoad)
{
  const std::string soft = scratchFile("soft.h5");
  const std::string hard = scratchFile("hard.h5");
  {
    RawFile file(soft);
    H5Gclose(makeGroup(file.id(), "a"));
    H5Lcreate_soft("/a", file.id(), "/a/up", H5P_DEFAULT, H5P_DEFAULT);
  }
  {
    RawFile file(hard);
    H5Gclose(makeGroup(file.id(), "b"));
    H5Gclose(makeGroup(file.id(), "/b/c"));
    H5Lcreate_hard(file.id(), "/b", file.id(), "/b/c/back", H5P_DEFAULT, H5P_DEFAULT);
    H5Lcreate_hard(file.id(), "/", file.id(), "/b/root", H5P_DEFAULT, H5P_DEFAULT);
  }
  for (const std::string& path : {soft, hard})
  {
    Hdf5File file(path, -1);
    EXPECT_FALSE(file.readFileData("/")) << path;
  }
}

// Each level links twice to the next: loaded in full, the tree would double at every level.
TEST(Hdf5Tree, RepeatedLinksCannotExhaustMemory)
{
  const std::string path = scratchFile("doubling.h5");
  {
    RawFile file(path);
    hid_t level = makeGroup(file.id(), "level");
    for (int i = 0; i < 40; ++i)
    {
      const hid_t next = makeGroup(level, "a");
      H5Lcreate_hard(next, ".", level, "b", H5P_DEFAULT, H5P_DEFAULT);
      H5Gclose(level);
      level = next;
    }
    H5Gclose(level);
  }
  Hdf5File file(path, -1);
  EXPECT_FALSE(file.readFileData("/"));
}

// Groups nested far deeper than any file of the system holds (a few MB of file): the load
// fails instead of running out of stack or memory. It runs in a child process, so that a
// crash fails this test alone.
TEST(Hdf5Tree, DeeplyNestedGroupsFailTheLoad)
{
  const auto nest = [](const std::string& path, int depth) {
    const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
    H5Pset_libver_bounds(access, H5F_LIBVER_V18, H5F_LIBVER_LATEST);
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
    H5Pclose(access);
    hid_t level = H5Gopen2(file, "/", H5P_DEFAULT);
    for (int i = 0; i < depth; ++i)
    {
      const hid_t next = H5Gcreate2(level, "g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
      H5Gclose(level);
      level = next;
    }
    H5Gclose(level);
    H5Fclose(file);
  };
  const std::string deep = scratchFile("deep.h5");
  nest(deep, 30000);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      Hdf5File file(deep, -1);
      std::_Exit(file.readFileData("/") ? 1 : 0);
    },
    ::testing::ExitedWithCode(0), "");

  // A nesting that a real file may hold loads in full.
  const std::string nested = scratchFile("nested.h5");
  nest(nested, 200);
  Hdf5File file(nested, -1);
  ASSERT_TRUE(file.readFileData("/"));
  std::string path;
  for (int i = 0; i < 200; ++i)
  {
    path += "/g";
  }
  EXPECT_NE(file.getRootGroup()->getElementByPath(path), nullptr);
}

// A name that is no regular file is refused at once, saying what it is: a named pipe (also
// behind a link) would keep the load waiting for a program to write into it. A link to a file
// loads.
TEST(Hdf5Tree, NamesOfNoRegularFileAreRefusedAtOnce)
{
  const std::string pipe = scratchFile("pipe.kvdb");
  std::remove(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string toPipe = scratchFile("toPipe.kvdb");
  std::remove(toPipe.c_str());
  ASSERT_EQ(::symlink(pipe.c_str(), toPipe.c_str()), 0);
  const std::string folder = scratchFile("folder.kvdb");
  ::mkdir(folder.c_str(), 0700);
  const std::string good = scratchFile("linked.h5");
  {
    RawFile file(good);
    writeText(file.id(), "rootAttr", "text");
  }
  const std::string toGood = scratchFile("toGood.kvdb");
  std::remove(toGood.c_str());
  ASSERT_EQ(::symlink(good.c_str(), toGood.c_str()), 0);
  const auto loadAll = [&] {
    std::string outcome;
    for (const std::string& path : {pipe, toPipe, folder, std::string("/dev/null")})
    {
      Hdf5File file(path, -1);
      const bool loaded = file.readFileData("/");
      outcome += std::string(loaded ? "loaded" : "refused") + " (" + file.getLoadError() + ") ";
    }
    Hdf5File linked(toGood, -1);
    outcome += linked.readFileData("/") && linked.getRootGroup()->getAttribute("rootAttr")
                 ? "linked loaded"
                 : "linked refused";
    return outcome;
  };
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child process with an alarm: a load that asked the library about the pipe would wait.
  EXPECT_EXIT(
    {
      ::alarm(20);
      std::fprintf(stderr, "[%s]\n", loadAll().c_str());
      std::_Exit(0);
    },
    ::testing::ExitedWithCode(0),
    "\\[refused \\(it is a named pipe\\) refused \\(it is a named pipe\\) refused \\(it is a "
    "folder\\) refused \\(it is a device\\) linked loaded\\]");
  std::remove(toPipe.c_str());
  std::remove(pipe.c_str());
  std::remove(toGood.c_str());
  ::rmdir(folder.c_str());
}


// The readers of a tree loaded by name open the file again by that name: a name that has since
// become a named pipe, a folder or a device gives no reader at once, where opening the pipe
// waited for a writer for ever. A file put in place under the name is read.
TEST(Hdf5Tree, ReadersRefuseANameThatIsNoLongerARegularFile)
{
  const std::string path = scratchFile("replaced.h5");
  const std::string copy = scratchFile("copy.h5");
  for (const std::string& name : {path, copy})
  {
    RawFile file(name);
    writeText(file.id(), "rootAttr", "text");
    ASSERT_TRUE(HdfUtilities::writeDataset(file.id(), "values", std::vector<int>{1, 2, 3}));
  }
  const std::string pipe = scratchFile("pipe");
  const std::string folder = scratchFile("folder");
  std::remove(pipe.c_str());
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  ::mkdir(folder.c_str(), 0700);

  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      ::alarm(10);
      Hdf5File file(path, -1);
      if (!file.readFileData("/"))
      {
        std::_Exit(2);
      }
      const Hdf5Element* root = file.getRootGroup();
      const Hdf5Dataset* values =
        dynamic_cast<const Hdf5Dataset*>(file.getRootGroup()->getElement("values"));
      const Hdf5Attribute* text = root->getAttribute("rootAttr");
      std::string outcome;
      const auto readers = [&] {
        std::unique_ptr<Hdf5Data::DataReader> dataset(values->createReader());
        std::unique_ptr<Hdf5Data::DataReader> attribute(text->createReader());
        return std::string(dataset ? "dataset" : "no dataset") + "," +
               (attribute ? "attribute" : "no attribute");
      };
      for (const std::string& other : {pipe, folder, std::string("/dev/null"), copy})
      {
        const std::string held = path + ".held";
        std::rename(path.c_str(), held.c_str());
        if (other == "/dev/null")
        {
          ::symlink(other.c_str(), path.c_str());
        }
        else
        {
          std::rename(other.c_str(), path.c_str());
        }
        outcome += readers() + " ";
        if (other == "/dev/null")
        {
          std::remove(path.c_str());
        }
        else
        {
          std::rename(path.c_str(), other.c_str());
        }
        std::rename(held.c_str(), path.c_str());
      }
      std::fprintf(stderr, "[%s]\n", outcome.c_str());
      std::_Exit(0);
    },
    ::testing::ExitedWithCode(0),
    "\\[no dataset,no attribute no dataset,no attribute no dataset,no attribute "
    "dataset,attribute \\]");
  std::remove(pipe.c_str());
  ::rmdir(folder.c_str());
}
TEST(Hdf5Tree, DamagedAndForeignFilesAreRefused)
{
  const std::string text = scratchFile("text.h5");
  std::ofstream(text) << "not an HDF5 file\n";
  const std::string empty = scratchFile("empty.h5");
  std::ofstream(empty).flush();
  const std::string good = scratchFile("good.h5");
  {
    RawFile file(good);
    H5Gclose(makeGroup(file.id(), "Tree"));
    std::vector<double> values(4000, 1.5);
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "/Tree/values", values));
    writeText(file.id(), "rootAttr", "text");
  }
  const std::string bytes = Hdf5Test::fileBytes(good);
  const std::string truncated = scratchFile("truncated.h5");
  std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  const std::string headerOnly = scratchFile("header.h5");
  std::ofstream(headerOnly, std::ios::binary) << bytes.substr(0, 600);
  // The superblock intact, the object headers behind it overwritten.
  std::string scrambled = bytes;
  for (size_t i = 96; i < scrambled.size(); i += 7)
  {
    scrambled[i] = static_cast<char>(scrambled[i] ^ 0x5a);
  }
  const std::string garbled = scratchFile("garbled.h5");
  std::ofstream(garbled, std::ios::binary) << scrambled;

  for (const std::string& path :
       {text, empty, scratchFile("missing.h5"), truncated, headerOnly, garbled})
  {
    Hdf5File file(path, -1);
    EXPECT_FALSE(file.readFileData("/")) << path;
  }
  Hdf5File file(good, -1);
  EXPECT_FALSE(file.readFileData("/Absent"));
  Hdf5File again(good, -1);
  EXPECT_TRUE(again.readFileData("/"));
}

// A file that cannot be opened says why: a missing one what the system says, one that another
// program holds open for writing (its lock taken) that it is open there. A file of another format
// is refused without a reason of its own, as before: it is no HDF5 file.
TEST(Hdf5Tree, FilesThatCannotBeOpenedSayWhy)
{
  const std::string held = scratchFile("held.h5");
  {
    RawFile file(held);
    writeText(file.id(), "rootAttr", "text");
  }
  const std::string text = scratchFile("text.h5");
  std::ofstream(text) << "no HDF5 file\n";
  const std::string missing = scratchFile("missing.h5");

  // Another process opens the file for writing and keeps it open until told to end.
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0)
  {
    ::close(ready[0]);
    ::close(done[1]);
    const hid_t file = H5Fopen(held.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
    const char state = file >= 0 ? '1' : '0';
    if (::write(ready[1], &state, 1) != 1)
    {
      std::_Exit(1);
    }
    char end;
    while (::read(done[0], &end, 1) > 0)
    {
    }
    std::_Exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);

  const struct
  {
    std::string path;
    const char* error;
  } cases[] = {
    {held, "it is open for writing in another program"},
    {missing, "it cannot be opened (No such file or directory)"},
    {text, ""},
  };
  for (const auto& c : cases)
  {
    Hdf5File file(c.path, -1);
    EXPECT_FALSE(file.readFileData("/")) << c.path;
    EXPECT_EQ(file.getLoadError(), c.error) << c.path;
  }
  ::close(done[1]);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_EQ(state, '1');
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Once the other program has closed it, it loads.
  Hdf5File file(held, -1);
  EXPECT_TRUE(file.readFileData("/")) << file.getLoadError();
}
