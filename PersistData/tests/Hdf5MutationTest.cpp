// Damaged copies of a small project file, each loaded and parsed in a child process: the load
// either refuses the copy or reads it; a crash, a hang, an exit or an exception is a fault, and
// a copy cut short never reads as a project with less in it.
//
// The HDF5 library itself crashes or loops on some damage (a global heap whose object sizes were
// changed, under a variable-length string): the project open and the shape-to-mesh reader read
// in a child process for that reason. A copy on which the library alone (reading every
// attribute and dataset with its own types, or h5dump printing the file) crashes or loops
// counts as refused here, so that what is tested is this code's handling of what the library
// gives it.

#include "Hdf5Attribute.h"
#include "Hdf5Dataset.h"
#include "Hdf5File.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "Hdf5TestSupport.h"
#include "Hdf5Utilities.h"
#include "kvHdf5Utils.h"

#include "MutationSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// A project file as a save writes it: the header, "/Units" and "/Tree" with one project and
// one object, attributes of several types and a dataset.
void writeSmallProject(const std::string& path)
{
  Hdf5Test::RawFile file(path);
  ASSERT_GE(file.id(), 0);
  Hdf5FileWriter writer(file.id(), kvHdf5Utils::FILE_TYPE_PROJECT);
  writer.writeKVDBHeader();
  writer.writeUnitsHeader("");
  writer.writeTreeHeader("");
  ASSERT_GT(writer.createGroups("/Tree/Proj1/Obj2", true), 0);
  const hid_t units = H5Gopen1(file.id(), "/Units");
  EXPECT_TRUE(HdfUtilities::writeAttribute(units, "UnitSystem", 3u));
  H5Gclose(units);
  const hid_t project = H5Gopen1(file.id(), "/Tree/Proj1");
  EXPECT_TRUE(HdfUtilities::writeAttribute(project, "Label", std::string("a project")));
  EXPECT_TRUE(HdfUtilities::writeAttribute(project, "ID", 1u));
  H5Gclose(project);
  const hid_t object = H5Gopen1(file.id(), "/Tree/Proj1/Obj2");
  EXPECT_TRUE(HdfUtilities::writeAttribute(object, "Origin", std::vector<double>{0.5, -1.25, 3}));
  EXPECT_TRUE(HdfUtilities::writeAttribute(
    object, "Names", std::vector<std::string>{"first", "", "third"}));
  EXPECT_TRUE(HdfUtilities::writeAttribute(object, "Count", -7L));
  EXPECT_TRUE(HdfUtilities::writeDataset(object, "Cells", std::vector<short>{1, 2, 3, 4, 5}));
  H5Gclose(object);
}

void describe(const Hdf5Element& element, std::ostringstream& out)
{
  out << element.getFullPathAndName() << '{';
  for (const auto& entry : element.getAttributes())
  {
    const Hdf5Attribute* attribute = entry.second;
    out << entry.first << ':' << attribute->getTypeName() << '=';
    if (attribute->getVariant().isValid())
    {
      out << attribute->getVariant().toXmlString();
    }
    out << ';';
  }
  out << '}';
  if (const Hdf5Group* group = dynamic_cast<const Hdf5Group*>(&element))
  {
    for (const Hdf5Element* child : group->getElements())
    {
      describe(*child, out);
    }
  }
}

herr_t readEveryValue(hid_t object, const char*, const H5O_info_t* info, void*)
{
  const auto readAttribute = [](hid_t location, const char* name, const H5A_info_t*, void*) {
    const hid_t attribute = H5Aopen(location, name, H5P_DEFAULT);
    const hid_t type = attribute < 0 ? -1 : H5Aget_type(attribute);
    const hid_t space = attribute < 0 ? -1 : H5Aget_space(attribute);
    const hid_t native = type < 0 ? -1 : H5Tget_native_type(type, H5T_DIR_DEFAULT);
    const hssize_t points = space < 0 ? -1 : H5Sget_simple_extent_npoints(space);
    if (native >= 0 && points >= 0 && points < (1 << 20) && H5Tget_size(native) < (1 << 12))
    {
      std::vector<char> buffer(static_cast<size_t>(points + 1) * H5Tget_size(native));
      if (H5Aread(attribute, native, buffer.data()) >= 0)
      {
        H5Dvlen_reclaim(native, space, H5P_DEFAULT, buffer.data());
      }
    }
    for (hid_t id : {native, type})
      if (id >= 0) H5Tclose(id);
    if (space >= 0) H5Sclose(space);
    if (attribute >= 0) H5Aclose(attribute);
    return herr_t(0);
  };
  const hid_t opened = H5Oopen_by_addr(object, info->addr);
  if (opened < 0)
  {
    return 0;
  }
  H5Aiterate2(opened, H5_INDEX_NAME, H5_ITER_NATIVE, nullptr, readAttribute, nullptr);
  if (info->type == H5O_TYPE_DATASET)
  {
    const hid_t type = H5Dget_type(opened);
    const hid_t native = type < 0 ? -1 : H5Tget_native_type(type, H5T_DIR_DEFAULT);
    const hid_t space = H5Dget_space(opened);
    const hssize_t points = space < 0 ? -1 : H5Sget_simple_extent_npoints(space);
    if (native >= 0 && points >= 0 && points < (1 << 20) && H5Tget_size(native) < (1 << 12))
    {
      std::vector<char> buffer(static_cast<size_t>(points + 1) * H5Tget_size(native));
      H5Dread(opened, native, H5S_ALL, H5S_ALL, H5P_DEFAULT, buffer.data());
    }
    for (hid_t id : {native, type})
      if (id >= 0) H5Tclose(id);
    if (space >= 0) H5Sclose(space);
  }
  H5Oclose(opened);
  return 0;
}

// Whether the library alone, reading every attribute and dataset of the file, stops the
// process (a crash, a loop, an exit), or stops h5dump printing it.
bool libraryStopsOn(const std::string& path)
{
  static const bool h5dump = Hdf5Test::haveH5dump();
  if (h5dump)
  {
    int status = -1;
    Hdf5Test::runCommand("timeout 1 h5dump " + Hdf5Test::shellWord(path) + " >/dev/null 2>&1", &status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) >= 124)
    {
      return true;
    }
  }
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
    [&](std::string&) {
      H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
      const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
      if (file >= 0)
      {
        H5Ovisit(file, H5_INDEX_NAME, H5_ITER_NATIVE, readEveryValue, nullptr);
        H5Fclose(file);
      }
      return true;
    },
    [&] {
      // Within the time the test gives the whole read.
      Viraz::IsolatedLimits limits = Viraz::IsolatedLimits::forFile(Hdf5Test::fileBytes(path).size());
      limits.seconds /= 3;
      return limits;
    }());
  return o.kind == Viraz::IsolatedOutcome::Crashed || o.kind == Viraz::IsolatedOutcome::TimedOut ||
         o.kind == Viraz::IsolatedOutcome::Ended;
}

// "refused" when the load or the project's sections fail, else "read" followed by all that
// the tree holds and the dataset's values.
std::string loadOutcome(const std::string& path)
{
  if (libraryStopsOn(path))
  {
    return "refused";
  }
  Hdf5File file(path, -1);
  if (!file.readFileData("/"))
  {
    return "refused";
  }
  Hdf5FileReader reader(file);
  reader.parseFileHeader();
  if (reader.getIceFileValidity() != Hdf5FileReader::VALID ||
      reader.parseUnitsHeader("/Units") != Hdf5FileReader::VALID ||
      reader.parseTreeHeader("/Tree") != Hdf5FileReader::VALID)
  {
    return "refused";
  }
  std::ostringstream out;
  out << "read ";
  describe(*file.getRootGroup(), out);
  const Hdf5Element* cells = reader.getElementByPath("/Tree/Proj1/Obj2/Cells");
  if (const Hdf5Dataset* dataset = dynamic_cast<const Hdf5Dataset*>(cells))
  {
    std::unique_ptr<Hdf5Data::DataReader> data(dataset->createReader());
    if (data)
    {
      std::unique_ptr<Hdf5CustomReader> values(
        createHdf5CustomReader<std::vector<short>>(data->getType()));
      std::unique_ptr<std::vector<short>> read(
        static_cast<std::vector<short>*>(data->readData(values.get())));
      out << " cells";
      if (read)
      {
        for (short v : *read)
        {
          out << ' ' << v;
        }
      }
      else
      {
        out << " unreadable";
      }
    }
  }
  return out.str();
}
} // namespace

TEST(Hdf5Mutation, DamagedProjectFilesAreReadOrRefused)
{
  const std::string valid = Hdf5Test::scratchFile("valid.kvdb");
  writeSmallProject(valid);
  const std::string whole = loadOutcome(valid);
  ASSERT_EQ(whole.compare(0, 4, "read"), 0) << whole;
  EXPECT_NE(whole.find("cells 1 2 3 4 5"), std::string::npos) << whole;
  const MutationTest::Summary s = MutationTest::runDamagedCopies(
    Hdf5Test::fileBytes(valid), Hdf5Test::scratchFile("damaged.kvdb"), loadOutcome);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

TEST(Hdf5Mutation, MutantProjectFilesAreReadOrRefused)
{
  const std::string valid = Hdf5Test::scratchFile("valid.kvdb");
  writeSmallProject(valid);
  const std::string bytes = Hdf5Test::fileBytes(valid);
  const MutationTest::Summary s = MutationTest::runMutants(
    bytes, Hdf5Test::scratchFile("mutant.kvdb"), 4100, 300, [](const std::string& path) {
      const std::string outcome = loadOutcome(path);
      return outcome.compare(0, 4, "read") == 0 ? std::string("read") : outcome;
    });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.refused, 0);
}

