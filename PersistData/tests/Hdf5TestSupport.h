#pragma once

// Helpers of the HDF5 tests: unique scratch file names, files made with the raw C API, and
// running h5dump.

#include "Hdf5CustomReader.h"
#include "Hdf5Dataset.h"
#include "Hdf5File.h"
#include "PythonPeer.h"

#include <gtest/gtest.h>

#include <hdf5.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace Hdf5Test
{
// A file name in the scratch folder, unique to the running test.
inline std::string scratchFile(const std::string& suffix)
{
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + suffix;
  for (char& c : name)
  {
    if (c == '/' || c == '<' || c == '>' || c == ' ' || c == ',' || c == ':')
    {
      c = '_';
    }
  }
  name = std::string(KORVAN_TEST_SCRATCH) + "/" + name;
  std::remove(name.c_str());
  return name;
}

// A new HDF5 file made with the raw C API; closed with the object.
class RawFile
{
public:
  explicit RawFile(const std::string& path)
    : mId(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT))
  {
  }
  ~RawFile() { close(); }
  void close()
  {
    if (mId >= 0)
    {
      H5Fclose(mId);
      mId = -1;
    }
  }
  hid_t id() const { return mId; }

private:
  hid_t mId;
};

// Writes a raw attribute of the given file type, memory type and shape on location.
inline void rawAttribute(hid_t location, const char* name, hid_t fileType, hid_t memoryType,
                         int rank, const hsize_t* dims, const void* data)
{
  const hid_t space = rank == 0 ? H5Screate(H5S_SCALAR) : H5Screate_simple(rank, dims, nullptr);
  const hid_t attribute = H5Acreate2(location, name, fileType, space, H5P_DEFAULT, H5P_DEFAULT);
  ASSERT_GE(attribute, 0) << name;
  ASSERT_GE(H5Awrite(attribute, memoryType, data), 0) << name;
  H5Aclose(attribute);
  H5Sclose(space);
}

inline void rawDataset(hid_t location, const char* name, hid_t fileType, hid_t memoryType,
                       int rank, const hsize_t* dims, const void* data)
{
  const hid_t space = rank == 0 ? H5Screate(H5S_SCALAR) : H5Screate_simple(rank, dims, nullptr);
  const hid_t dataset =
    H5Dcreate2(location, name, fileType, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  ASSERT_GE(dataset, 0) << name;
  ASSERT_GE(H5Dwrite(dataset, memoryType, H5S_ALL, H5S_ALL, H5P_DEFAULT, data), 0) << name;
  H5Dclose(dataset);
  H5Sclose(space);
}

// The standard output of a command, and its exit status.
inline std::string runCommand(const std::string& command, int* status = nullptr)
{
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
  {
    return output;
  }
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
  {
    output.append(buffer.data(), got);
  }
  const int result = pclose(pipe);
  if (status != nullptr)
  {
    *status = result;
  }
  return output;
}

// One word for the shell, whatever it holds (a checkout's path may hold quotes too).
inline std::string shellWord(const std::string& word)
{
  std::string text = "'";
  for (char c : word)
  {
    text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  }
  return text + "'";
}

// Runs a Python script (Debian's own interpreter, which has h5py) on the arguments, each
// passed as one word; its standard output and exit status. The script is kept in the scratch
// folder under scriptName.
inline std::string runPython(const std::string& scriptName, const std::string& script,
                             const std::vector<std::string>& arguments, int* status = nullptr)
{
  const std::string path = scratchFile(scriptName);
  std::ofstream(path) << script;
  std::string command = "/usr/bin/python3 " + shellWord(path);
  for (const std::string& argument : arguments)
  {
    command += " " + shellWord(argument);
  }
  return runCommand(command + " 2>&1", status);
}

// Whether Debian's Python runs here and imports the modules: a test whose peer is not
// installed skips rather than fails; one installed that does not import fails the test.
inline bool pythonHas(const std::string& modules)
{
  return PythonPeer::usable("/usr/bin/python3", modules);
}

// Whether the h5dump program runs here.
inline bool haveH5dump()
{
  int status = -1;
  runCommand("h5dump --version >/dev/null 2>&1", &status);
  return status == 0;
}

inline std::string fileBytes(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool fileExists(const std::string& path)
{
  std::ifstream in(path);
  return in.good();
}
// Reads a dataset of a loaded file through its reader and a value reader of T; null when a
// reader refuses.
template <typename T>
std::unique_ptr<T> readDataset(const Hdf5File& file, const std::string& path)
{
  const Hdf5Dataset* node =
    dynamic_cast<const Hdf5Dataset*>(file.getRootGroup()->getElementByPath(path));
  if (node == nullptr)
  {
    return nullptr;
  }
  std::unique_ptr<Hdf5Data::DataReader> reader(node->createReader());
  if (!reader)
  {
    return nullptr;
  }
  std::unique_ptr<Hdf5CustomReader> values(createHdf5CustomReader<T>(reader->getType()));
  return std::unique_ptr<T>(static_cast<T*>(reader->readData(values.get())));
}
} // namespace Hdf5Test
