// The project file: the header, units and tree groups that the writer produces (checked with
// h5dump), the descriptor and reader over loaded files, and saves that never lose the old file.

#include "DocumentInfo.h"
#include "Hdf5Attribute.h"
#include "Hdf5File.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileSave.h"
#include "../../Base/tests/SpecialFiles.h"
#include "Hdf5FileWriter.h"
#include "Hdf5TestSupport.h"
#include "Hdf5Utilities.h"
#include "ImportDescriptorResource.h"
#include "MutationSupport.h"
#include "kvHdf5Utils.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

// The files (by device and inode) that fsync was called on while `counting`.
namespace synced
{
std::mutex lock;
bool counting = false;
std::set<std::pair<dev_t, ino_t>> entries;
} // namespace synced

extern "C" int fsync(int fd)
{
  static const auto system = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  struct stat st {};
  if (::fstat(fd, &st) == 0)
  {
    const std::lock_guard<std::mutex> guard(synced::lock);
    if (synced::counting)
    {
      synced::entries.insert({st.st_dev, st.st_ino});
    }
  }
  return system(fd);
}

using Hdf5Test::RawFile;
using Hdf5Test::runCommand;
using Hdf5Test::scratchFile;
using Hdf5Test::shellWord;

namespace
{
static_assert(std::is_same_v<decltype(std::declval<Hdf5FileWriter>().getFileHandle()), hid_t>);
static_assert(std::is_same_v<decltype(std::declval<Hdf5File>().getFileHandle()), hid_t>);

const char* const BETA = "This file is a Beta feature, schema may be revised in the future.";

// Writes a complete project-file skeleton (or the header of another file type) into path.
void writeSkeleton(const std::string& path, EnumWrapper<kvHdf5Utils::FileTypeEnum> type,
                   bool sections)
{
  RawFile file(path);
  Hdf5FileWriter writer(file.id(), type);
  writer.writeKVDBHeader();
  if (sections)
  {
    writer.writeUnitsHeader("");
    writer.writeTreeHeader("");
  }
}

// What h5dump shows of one attribute; empty when it has none of that name.
std::string dumpAttribute(const std::string& file, const std::string& attribute)
{
  int status = 0;
  const std::string text =
    runCommand("HDF5_USE_FILE_LOCKING=FALSE h5dump -a " + shellWord(attribute) + " " + shellWord(file) + " 2>/dev/null", &status);
  return status == 0 ? text : std::string();
}

void expectStringAttribute(const std::string& file, const std::string& attribute,
                           const std::string& value)
{
  const std::string dump = dumpAttribute(file, attribute);
  EXPECT_NE(dump.find("STRSIZE H5T_VARIABLE;"), std::string::npos) << attribute << "\n" << dump;
  EXPECT_NE(dump.find("STRPAD H5T_STR_NULLTERM;"), std::string::npos) << attribute;
  EXPECT_NE(dump.find("CSET H5T_CSET_UTF8;"), std::string::npos) << attribute;
  EXPECT_NE(dump.find("DATASPACE  SCALAR"), std::string::npos) << attribute;
  EXPECT_NE(dump.find("(0): \"" + value + "\"\n"), std::string::npos) << attribute << "\n" << dump;
}

void expectUnsignedAttribute(const std::string& file, const std::string& attribute,
                             unsigned int value)
{
  const std::string dump = dumpAttribute(file, attribute);
  EXPECT_NE(dump.find("DATATYPE  H5T_STD_U32LE"), std::string::npos) << attribute << "\n" << dump;
  EXPECT_NE(dump.find("DATASPACE  SCALAR"), std::string::npos) << attribute;
  EXPECT_NE(dump.find("(0): " + std::to_string(value) + "\n"), std::string::npos) << dump;
}

std::string contents(const std::string& file)
{
  return runCommand("h5dump -n " + shellWord(file));
}

// A header written with the raw C API: each attribute given as text, unsigned, or signed.
struct RawHeader
{
  std::map<std::string, unsigned int> unsignedValues;
  std::map<std::string, int> signedValues;
  std::map<std::string, std::string> texts;
};

std::string writeRawHeader(const std::string& path, const RawHeader& header)
{
  RawFile file(path);
  const hid_t group = H5Gcreate2(file.id(), "KVDBFormatDescriptor", H5P_DEFAULT, H5P_DEFAULT,
                                 H5P_DEFAULT);
  for (const auto& [name, value] : header.unsignedValues)
  {
    EXPECT_TRUE(HdfUtilities::writeAttribute(group, name, value));
  }
  for (const auto& [name, value] : header.signedValues)
  {
    EXPECT_TRUE(HdfUtilities::writeAttribute(group, name, value));
  }
  for (const auto& [name, value] : header.texts)
  {
    EXPECT_TRUE(HdfUtilities::writeAttribute(group, name, value));
  }
  H5Gclose(group);
  return path;
}

KVDBFormatDescriptor descriptorOf(const std::string& path)
{
  Hdf5File file(path, -1);
  EXPECT_TRUE(file.readFileData("/"));
  return KVDBUtilities::createKVDBFormatDescriptor(file.getRootGroup());
}

struct Verification
{
  std::string expression, source, message;
  unsigned int line = 0;
  int count = 0;
};
Verification sVerification;
void recordVerification(const char* expression, const char* source, unsigned int line,
                        const char* message)
{
  sVerification.expression = expression;
  sVerification.source = source;
  sVerification.line = line;
  sVerification.message = message == nullptr ? "" : message;
  ++sVerification.count;
}

class VerificationCapture
{
public:
  VerificationCapture()
  {
    sVerification = Verification();
    HdfUtilities::setVerificationErrorProc(recordVerification);
  }
  ~VerificationCapture() { HdfUtilities::setVerificationErrorProc(nullptr); }
};

std::vector<std::string> filesIn(const std::string& folder)
{
  std::vector<std::string> names;
  if (DIR* dir = opendir(folder.c_str()))
  {
    while (dirent* entry = readdir(dir))
    {
      const std::string name = entry->d_name;
      if (name != "." && name != "..")
      {
        names.push_back(name);
      }
    }
    closedir(dir);
  }
  return names;
}

std::string freshFolder(const std::string& name)
{
  const std::string folder = scratchFile(name);
  runCommand("rm -rf " + shellWord(folder));
  mkdir(folder.c_str(), 0755);
  return folder;
}
} // namespace

TEST(Hdf5ProjectFile, WriterProducesTheProjectSkeleton)
{
  const std::string path = scratchFile("project.kvdb");
  writeSkeleton(path, kvHdf5Utils::FILE_TYPE_PROJECT, true);

  // Exactly the three groups, and nothing below them but attributes.
  EXPECT_NE(contents(path).find("FILE_CONTENTS {\n group      /\n group      /KVDBFormatDescriptor\n"
                                " group      /Tree\n group      /Units\n }\n"),
            std::string::npos)
    << contents(path);
  const std::string header = "/KVDBFormatDescriptor/";
  expectStringAttribute(path, header + "CreatorOS", "Linux Ubuntu");
  expectUnsignedAttribute(path, header + "FormatMajorVersion", 3);
  expectUnsignedAttribute(path, header + "FormatMinorVersion", 4);
  expectStringAttribute(path, header + "Creator", "KORVAN");
  expectStringAttribute(path, header + "CreatorVersion", "3.4");
  expectStringAttribute(path, header + "CreatorArch", "64-bit");
  expectStringAttribute(path, header + "FileType", "ProjectFile");
  expectStringAttribute(path, header + "Msg", BETA);
  expectStringAttribute(path, header + "Doc", "Korvan solution");
  expectStringAttribute(path, header + "Description",
                        "A data persistence file for Korvan application.");
  expectStringAttribute(path, "/Units/Msg", "no message for units root");
  expectStringAttribute(path, "/Tree/Msg", "no message for tree root");

  // Read back: a valid, supported header of a project file, with both sections.
  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/KVDBFormatDescriptor"));
  Hdf5FileReader reader(file);
  reader.parseFileHeader();
  EXPECT_EQ(reader.getIceFileValidity(), Hdf5FileReader::VALID);
  EXPECT_EQ(reader.getFileType(), kvHdf5Utils::FILE_TYPE_PROJECT);
  const KVDBFormatDescriptor& descriptor = reader.getFormatDescriptor();
  EXPECT_EQ(descriptor.getVersion(), (KVDBVersion{3, 4}));
  EXPECT_EQ(descriptor.getCreator(), "KORVAN");
  EXPECT_EQ(descriptor.getCreatorVersion(), "3.4");
  EXPECT_EQ(descriptor.getCreatorArch(), "64-bit");
  EXPECT_EQ(descriptor.getCreatorOs(), "Linux Ubuntu");
  EXPECT_EQ(descriptor.getMessage(), BETA);
  reader.readFormatDescriptor();
  EXPECT_EQ(reader.getIceFileValidity(), Hdf5FileReader::VALID);
  EXPECT_TRUE(reader.getErrors().empty());
  EXPECT_TRUE(reader.getWarnings().empty());
  EXPECT_EQ(reader.parseUnitsHeader("/Units"), Hdf5FileReader::VALID);
  EXPECT_EQ(reader.parseTreeHeader("/Units"), Hdf5FileReader::VALID);
}

TEST(Hdf5ProjectFile, OtherFileTypes)
{
  const std::string shapeMesh = scratchFile("shape.h5");
  writeSkeleton(shapeMesh, kvHdf5Utils::FILE_TYPE_SHAPE_TO_MESH, false);
  EXPECT_EQ(contents(shapeMesh).find("/Units"), std::string::npos);
  expectStringAttribute(shapeMesh, "/KVDBFormatDescriptor/FileType", "ShapeToMeshFile");
  expectStringAttribute(shapeMesh, "/KVDBFormatDescriptor/Doc", "shape2mesh table");
  expectStringAttribute(shapeMesh, "/KVDBFormatDescriptor/Description",
                        "A shape-mesh file generated by Korvan.");
  {
    Hdf5File file(shapeMesh, -1);
    ASSERT_TRUE(file.readFileData("/"));
    Hdf5FileReader reader(file);
    reader.parseFileHeader();
    EXPECT_EQ(reader.getFileType(), kvHdf5Utils::FILE_TYPE_SHAPE_TO_MESH);
  }

  // Without a type of its own the header ends after "FileType".
  for (EnumWrapper<kvHdf5Utils::FileTypeEnum> type :
       {EnumWrapper<kvHdf5Utils::FileTypeEnum>(),
        EnumWrapper<kvHdf5Utils::FileTypeEnum>(kvHdf5Utils::FILE_TYPE_UNSPECIFIED)})
  {
    const std::string path = scratchFile("other.h5");
    writeSkeleton(path, type, false);
    expectStringAttribute(path, "/KVDBFormatDescriptor/FileType", "");
    expectUnsignedAttribute(path, "/KVDBFormatDescriptor/FormatMinorVersion", 4);
    EXPECT_EQ(dumpAttribute(path, "/KVDBFormatDescriptor/Msg"), "");
    EXPECT_EQ(dumpAttribute(path, "/KVDBFormatDescriptor/Doc"), "");
    EXPECT_EQ(descriptorOf(path).getFileType(), kvHdf5Utils::FILE_TYPE_UNSPECIFIED);
  }
}

TEST(Hdf5ProjectFile, WriterGroupsAndFailures)
{
  const std::string path = scratchFile("groups.kvdb");
  RawFile file(path); // created with the library's default format bounds
  Hdf5FileWriter writer(file.id(), kvHdf5Utils::FILE_TYPE_PROJECT);
  EXPECT_EQ(writer.getChunkSize(), 1073741824);
  EXPECT_EQ(writer.getCompressionType(), HDF5_COMPRESSION_NONE);
  EXPECT_EQ(writer.getGzipCompressionLevel(), 4);
  writer.setCompressionType(HDF5_COMPRESSION_GZIP);
  EXPECT_EQ(writer.getCompressionType(), HDF5_COMPRESSION_GZIP);

  writer.writeKVDBHeader();
  {
    Hdf5ErrorHandlerResource quiet;
    try
    {
      writer.writeKVDBHeader();
      ADD_FAILURE() << "a second header was written";
    }
    catch (const char* text)
    {
      EXPECT_STREQ(text, Hdf5FileWriter::internalErrorText());
      EXPECT_EQ(std::string(text).rfind("Internal error at data persistence module! Please contact ", 0), 0u);
    }
  }
  writer.writeTreeHeader("");
  writer.writeUnitsHeader("/Study");
  H5Fflush(file.id(), H5F_SCOPE_GLOBAL);
  expectStringAttribute(path, "/Study/Units/Msg", "no message for units root");

  // Identifiers are 64 bits wide: the result of a successful creation is a positive number.
  const hid_t created = writer.createGroups("/Tree/Proj1/Obj1", true);
  EXPECT_GT(created, 0);
  EXPECT_GT(static_cast<long long>(created), static_cast<long long>(INT_MAX));
  EXPECT_GT(writer.createGroups("/Tree/Proj1/Obj1", true), 0);
  EXPECT_EQ(writer.createGroups("/Tree", false), 0);
  {
    Hdf5ErrorHandlerResource quiet;
    try
    {
      writer.createGroups("/Tree/Proj2/Missing", false);
      ADD_FAILURE() << "no exception";
    }
    catch (const std::string& text)
    {
      EXPECT_EQ(text, "Unable to open the group \"/Tree/Proj2/Missing\".");
    }
  }

  // Long tables are attributes beyond 64 KiB, even on the groups of a file that was created
  // with the library's defaults.
  const hid_t object = H5Gopen2(file.id(), "/Tree/Proj1/Obj1", H5P_DEFAULT);
  EXPECT_TRUE(HdfUtilities::writeAttribute(object, "table", std::vector<double>(20000, 0.25)));
  H5Gclose(object);

  writer.abortIfNecessary();
  writer.abort();
  EXPECT_THROW(writer.abortIfNecessary(), IceAbortException);
  EXPECT_GE(H5Fget_obj_count(file.id(), H5F_OBJ_GROUP | H5F_OBJ_ATTR | H5F_OBJ_DATASET), 0);
  EXPECT_EQ(H5Fget_obj_count(file.id(), H5F_OBJ_GROUP | H5F_OBJ_ATTR | H5F_OBJ_DATASET), 0);
}

TEST(Hdf5ProjectFile, DescriptorFromRawHeaders)
{
  struct Row
  {
    const char* label;
    RawHeader header;
    bool valid;
    int fileType; // -1: invalid wrapper
  } rows[] = {
    {"versions only", {{{"FormatMajorVersion", 3}, {"FormatMinorVersion", 4}}, {}, {}}, true, 1},
    {"signed versions", {{}, {{"FormatMajorVersion", 3}, {"FormatMinorVersion", 4}}, {}}, false, -1},
    {"no minor", {{{"FormatMajorVersion", 3}}, {}, {}}, false, -1},
    {"empty type",
     {{{"FormatMajorVersion", 3}, {"FormatMinorVersion", 4}}, {}, {{"FileType", ""}}}, true, 1},
    {"other type",
     {{{"FormatMajorVersion", 3}, {"FormatMinorVersion", 4}}, {}, {{"FileType", "Other"}}}, true, 1},
    {"numeric type",
     {{{"FormatMajorVersion", 3}, {"FormatMinorVersion", 4}, {"FileType", 0}}, {}, {}}, true, 1},
    {"project",
     {{{"FormatMajorVersion", 3}, {"FormatMinorVersion", 4}},
      {},
      {{"FileType", "ProjectFile"}, {"Creator", "someone"}}},
     true,
     0},
  };
  for (const Row& row : rows)
  {
    const KVDBFormatDescriptor descriptor =
      descriptorOf(writeRawHeader(scratchFile("raw.h5"), row.header));
    EXPECT_EQ(descriptor.isValidKVDBFile(), row.valid) << row.label;
    if (row.valid)
    {
      EXPECT_EQ(descriptor.getVersion(), (KVDBVersion{3, 4})) << row.label;
    }
    else
    {
      EXPECT_EQ(descriptor.getVersion(), (KVDBVersion{0, 0})) << row.label;
    }
    const EnumWrapper<kvHdf5Utils::FileTypeEnum> type = descriptor.getFileType();
    EXPECT_EQ(type.isValid() ? static_cast<int>(type.mValue) : -1, row.fileType) << row.label;
  }
}

TEST(Hdf5ProjectFile, SupportedFeaturesByVersion)
{
  struct Row
  {
    KVDBVersion version;
    const char* features; // one letter per feature 0 to 8: y supported, n not
  } rows[] = {{{3, 4}, "nynyyyyyy"}, {{0, 90}, "nyyyynnnn"}, {{1, 20}, "nynyyyyyn"},
              {{1, 30}, "nynyyyyyy"}, {{0, 0}, "yyynnnnnn"}, {{2, 0}, "nnnyyyyyy"}};
  for (const Row& row : rows)
  {
    KVDBFormatDescriptor descriptor;
    descriptor.setVersion(row.version);
    for (int feature = 0; feature <= 8; ++feature)
    {
      EXPECT_EQ(descriptor.getSupportedFeature(
                  static_cast<KVDBFormatDescriptor::FeatureTypeEnum>(feature)),
                row.features[feature] == 'y')
        << row.version.mMajor << "." << row.version.mMinor << " feature " << feature;
    }
  }
  VerificationCapture capture;
  KVDBFormatDescriptor descriptor;
  EXPECT_FALSE(descriptor.getSupportedFeature(EnumWrapper<KVDBFormatDescriptor::FeatureTypeEnum>()));
  EXPECT_FALSE(descriptor.getSupportedFeature(static_cast<KVDBFormatDescriptor::FeatureTypeEnum>(9)));
  EXPECT_EQ(sVerification.count, 2);
  EXPECT_EQ(sVerification.expression, "false");
  EXPECT_EQ(sVerification.source, "PersistData/kvHdf5Adapter/kvHdf5Utils");
  EXPECT_EQ(sVerification.message,
            "Missing condition in the KVDBFormatDescriptor::getSupportedFeature function");
}

TEST(Hdf5ProjectFile, FormatVersionChecks)
{
  struct Row
  {
    unsigned int major, minor;
    Hdf5FileReader::FileValidityEnum validity;
    const char* error;
    const char* warning;
  } rows[] = {
    {3, 4, Hdf5FileReader::VALID, nullptr, nullptr},
    {1, 10, Hdf5FileReader::VALID, nullptr, nullptr},
    {0, 90, Hdf5FileReader::VALID, nullptr,
     "KVDB files that are version 0.90 are deprecated by this importer.  This file will still be "
     "loaded. In the future this importer may stop loading version 0.90 KVDB files. Please "
     "re-export this file using the KVDB Exporter in order to create a newer KVDB file."},
    {2, 7, Hdf5FileReader::VERSION_UNSUPPORTED,
     "KVDB files that are version 2.7 are no longer supported by this importer.  Please use an "
     "earlier version of the application to load and then re-export this file in KVDB format.",
     nullptr},
  };
  for (const Row& row : rows)
  {
    RawHeader header;
    header.unsignedValues = {{"FormatMajorVersion", row.major}, {"FormatMinorVersion", row.minor}};
    Hdf5File file(writeRawHeader(scratchFile("version.h5"), header), -1);
    ASSERT_TRUE(file.readFileData("/"));
    Hdf5FileReader reader(file);
    reader.readFormatDescriptor();
    EXPECT_EQ(reader.getIceFileValidity(), row.validity) << row.major << "." << row.minor;
    EXPECT_EQ(reader.getErrors(), row.error ? std::vector<std::string>{row.error}
                                            : std::vector<std::string>{});
    EXPECT_EQ(reader.getWarnings(), row.warning ? std::vector<std::string>{row.warning}
                                                : std::vector<std::string>{});
  }
}

TEST(Hdf5ProjectFile, ReaderSectionsAndInvalidHeaders)
{
  // A file whose header is not a valid one is refused, whatever sections it has.
  const std::string noHeader = scratchFile("noheader.h5");
  {
    RawFile file(noHeader);
    Hdf5FileWriter writer(file.id(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeUnitsHeader("");
    writer.writeTreeHeader("");
  }
  {
    Hdf5File file(noHeader, -1);
    ASSERT_TRUE(file.readFileData("/"));
    Hdf5FileReader reader(file);
    reader.parseFileHeader();
    EXPECT_EQ(reader.getIceFileValidity(), Hdf5FileReader::INVALID);
    EXPECT_FALSE(reader.getFileType().isValid());
    EXPECT_EQ(reader.parseUnitsHeader("/Units"), Hdf5FileReader::INVALID);
    EXPECT_EQ(reader.parseTreeHeader("/Tree"), Hdf5FileReader::INVALID);
  }

  // Sections missing or without a message.
  const std::string sparse = scratchFile("sparse.kvdb");
  {
    RawFile file(sparse);
    Hdf5FileWriter writer(file.id(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    const hid_t units = H5Gcreate2(file.id(), "Units", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(units);
    const hid_t tree = H5Gcreate2(file.id(), "Tree", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_TRUE(HdfUtilities::writeAttribute(tree, "Msg", std::string()));
    H5Gclose(tree);
  }
  {
    Hdf5File file(sparse, -1);
    ASSERT_TRUE(file.readFileData("/"));
    Hdf5FileReader reader(file);
    EXPECT_EQ(reader.parseUnitsHeader(""), Hdf5FileReader::UNITS_MISSING);
    EXPECT_EQ(reader.getIceFileValidity(), Hdf5FileReader::INVALID);
    EXPECT_EQ(reader.parseTreeHeader(""), Hdf5FileReader::INVALID);
  }
  const std::string headerOnly = scratchFile("headeronly.kvdb");
  writeSkeleton(headerOnly, kvHdf5Utils::FILE_TYPE_PROJECT, false);
  {
    Hdf5File file(headerOnly, -1);
    ASSERT_TRUE(file.readFileData("/"));
    Hdf5FileReader reader(file);
    EXPECT_EQ(reader.parseUnitsHeader(""), Hdf5FileReader::UNITS_MISSING);
    EXPECT_EQ(reader.getIceFileValidity(), Hdf5FileReader::UNITS_MISSING);
  }
}

TEST(Hdf5ProjectFile, ReaderListsProjectsAndClosesItsHandle)
{
  const std::string path = scratchFile("projects.kvdb");
  {
    RawFile file(path);
    Hdf5FileWriter writer(file.id(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.writeUnitsHeader("");
    writer.writeTreeHeader("");
    writer.createGroups("/Tree/Beta/Part", true);
    writer.createGroups("/Tree/Alpha", true);
    EXPECT_TRUE(HdfUtilities::writeDataset(file.id(), "/Tree/Alpha/ids", std::vector<unsigned int>{1, 2}));
  }
  const hid_t handle = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  Hdf5File file(path, handle);
  ASSERT_TRUE(file.readFileData("/"));
  Hdf5FileReader reader(file);
  const std::vector<Hdf5Element*>* projects = reader.getElements("/Tree");
  ASSERT_NE(projects, nullptr);
  ASSERT_EQ(projects->size(), 2u);
  EXPECT_EQ((*projects)[0]->getName(), "Alpha");
  EXPECT_EQ((*projects)[1]->getName(), "Beta");
  EXPECT_EQ(reader.getElements("Tree/Alpha/ids"), nullptr);
  EXPECT_EQ(reader.getElements("/Nothing"), nullptr);
  EXPECT_NE(reader.getElementByPath("Tree/Beta/Part"), nullptr);
  EXPECT_GE(reader.closeFile(), 0);
  EXPECT_LE(H5Iis_valid(handle), 0);
}

namespace
{
struct RecordingMessage
{
  std::vector<std::pair<std::string, std::string>> properties;
  void addProperty(const std::string& name, unsigned int value)
  {
    properties.emplace_back(name, "u" + std::to_string(value));
  }
  void addProperty(const std::string& name, const std::string& value)
  {
    properties.emplace_back(name, value);
  }
};
} // namespace

TEST(Hdf5ProjectFile, DescriptorMessageAndErrorRecords)
{
  RecordingMessage message;
  KVDBFormatDescriptor().addToMessage(&message);
  const std::vector<std::pair<std::string, std::string>> expected = {
    {"FormatMajorVersion", "u0"},
    {"FormatMinorVersion", "u0"},
    {"FileType", ""},
    {"Creator", "Unable to parse from file"},
    {"CreatorVersion", "Unable to parse from file"},
    {"CreatorOS", "Unable to parse from file"},
    {"CreatorArch", "Unable to parse from file"}};
  EXPECT_EQ(message.properties, expected);
  KVDBFormatDescriptor().addToMessage<RecordingMessage>(nullptr);

  std::vector<Hdf5ErrorDesc> records;
  EXPECT_EQ(ice_exception_walk(0, nullptr, &records), 0);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].mDescription, "");
  EXPECT_EQ(records[0].mLine, 0u);

  {
    Hdf5ErrorHandlerResource quiet;
    EXPECT_LT(H5Gopen2(-1, "/x", H5P_DEFAULT), 0);
    records.clear();
    H5Ewalk2(H5E_DEFAULT, H5E_WALK_DOWNWARD, ice_exception_walk, &records);
  }
  ASSERT_FALSE(records.empty());
  EXPECT_FALSE(records[0].mFunctionName.empty());
  EXPECT_FALSE(records[0].mMajorText.empty());
}

namespace
{
class FakeImportServices : public ImportDescriptorServices
{
public:
  ImportDescriptor* createImportDescriptor(const std::string& name, const std::string& type,
                                           DataElement*, bool importFlag) override
  {
    mCalls.push_back(name + "|" + type + "|" + (importFlag ? "import" : "skip"));
    return reinterpret_cast<ImportDescriptor*>(&mToken);
  }
  ImportDescriptor* createImportDescriptor(const std::string&, const std::string&,
                                           const std::vector<std::string>&, bool) override
  {
    return nullptr;
  }
  ImportDescriptor* createImportDescriptor(DataDescriptor*, bool) override { return nullptr; }
  void destroyImportDescriptor(ImportDescriptor*) override { ++mDestroyed; }

  std::vector<std::string> mCalls;
  int mDestroyed = 0;
  int mToken = 0;
};
} // namespace

TEST(Hdf5ProjectFile, ImportDescriptors)
{
  const std::string path = scratchFile("import.kvdb");
  writeSkeleton(path, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  Hdf5File file(path, -1);
  ASSERT_TRUE(file.readFileData("/"));

  {
    VerificationCapture capture;
    Hdf5FileReader reader(file);
    const std::vector<ImportDescriptor*> none = reader.getImportDescriptors();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0], nullptr);
    EXPECT_EQ(reader.getErrors(), std::vector<std::string>{
                                    "KVDB file is improperly formatted, cannot locate cube data."});
    EXPECT_EQ(reader.getImportDescriptor(file.getRootGroup()), nullptr);
    EXPECT_EQ(sVerification.expression, "pImportDescriptor.get() != __null");
    EXPECT_EQ(sVerification.line, 186u);
  }

  FakeImportServices services;
  ImportDescriptorServices::install(&services);
  Hdf5FileReader reader(file);
  const std::vector<ImportDescriptor*> descriptors = reader.getImportDescriptors();
  ImportDescriptorServices::install(nullptr);
  ASSERT_EQ(descriptors.size(), 1u);
  EXPECT_NE(descriptors[0], nullptr);
  EXPECT_EQ(services.mCalls, std::vector<std::string>{path + "|RasterElement|import"});
  EXPECT_EQ(services.mDestroyed, 0); // handed to the caller, not destroyed
  EXPECT_TRUE(reader.loadCubeStatistics(nullptr));
}

// A save puts the new file in place only when it is complete; every failure leaves the old
// file byte for byte and no temporary file behind.
TEST(Hdf5ProjectFile, SaveNeverDestroysTheOldFile)
{
  const std::string folder = freshFolder("save");
  const std::string target = folder + "/project.kvdb";
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  chmod(target.c_str(), 0640);
  const std::string oldBytes = Hdf5Test::fileBytes(target);
  ASSERT_FALSE(oldBytes.empty());

  // The save fails half-way: the writer throws and the save is abandoned.
  {
    Hdf5FileSave save(target);
    ASSERT_TRUE(save.create());
    EXPECT_EQ(save.getTemporaryName().rfind(folder + "/", 0), 0u);
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    Hdf5ErrorHandlerResource quiet;
    EXPECT_THROW(writer.writeKVDBHeader(), const char*);
  }
  EXPECT_EQ(Hdf5Test::fileBytes(target), oldBytes);
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"project.kvdb"});

  // A folder, device, pipe or socket under the target's name is never replaced: the save is
  // refused at once, and also when such an entry appears while the file is written.
  const std::string blocked = folder + "/blocked.kvdb";
  mkdir(blocked.c_str(), 0755);
  {
    Hdf5FileSave save(blocked);
    EXPECT_FALSE(save.create());
    EXPECT_EQ(save.getError(), "Unable to create file: " + blocked + " (it is a folder)");
  }
  struct stat info;
  ASSERT_EQ(stat(blocked.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  for (specialfiles::Kind kind : specialfiles::allKinds())
  {
    const std::string special = folder + "/special" + std::to_string(int(kind)) + ".kvdb";
    if (!specialfiles::makeOrNote(special, kind))
    {
      continue;
    }
    Hdf5FileSave save(special);
    EXPECT_FALSE(save.create()) << specialfiles::name(kind);
    EXPECT_TRUE(specialfiles::unchanged(special, kind)) << specialfiles::name(kind);
    ::remove(special.c_str());
    rmdir(special.c_str());
  }
  const std::string late = folder + "/late.kvdb";
  {
    Hdf5FileSave save(late);
    ASSERT_TRUE(save.create());
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    ASSERT_EQ(mkfifo(late.c_str(), 0600), 0);
    EXPECT_FALSE(save.commit());
    EXPECT_EQ(save.getError(), "Unable to replace file " + late + ": it is a named pipe");
  }
  EXPECT_TRUE(specialfiles::unchanged(late, specialfiles::Kind::Pipe));
  ::remove(late.c_str());
  EXPECT_EQ(filesIn(folder).size(), 2u);

  // A folder that does not exist.
  Hdf5FileSave nowhere(folder + "/missing/project.kvdb");
  EXPECT_FALSE(nowhere.create());
  EXPECT_EQ(nowhere.getError(),
            "Unable to create file: " + folder + "/missing/project.kvdb (" + std::strerror(ENOENT) + ")");

  // A complete save replaces the file, keeps its permissions, and reads back.
  {
    Hdf5FileSave save(target);
    ASSERT_TRUE(save.create());
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.writeUnitsHeader("");
    writer.writeTreeHeader("");
    writer.createGroups("/Tree/Saved", true);
    EXPECT_GE(writer.closeFile(), 0);
    EXPECT_TRUE(save.commit()) << save.getError();
  }
  EXPECT_NE(Hdf5Test::fileBytes(target), oldBytes);
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(filesIn(folder).size(), 2u);
  EXPECT_NE(contents(target).find("/Tree/Saved"), std::string::npos);
  expectStringAttribute(target, "/KVDBFormatDescriptor/FileType", "ProjectFile");
}

// writeOut puts the whole file on disk under its temporary name and leaves the target as it
// was, so that commit has only the rename left; a save abandoned after it leaves no file behind.
TEST(Hdf5ProjectFile, WriteOutLeavesTheRenameToTheCommit)
{
  const std::string folder = freshFolder("write-out");
  const std::string target = folder + "/project.kvdb";
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  const std::string oldBytes = Hdf5Test::fileBytes(target);
  for (const bool commit : {false, true})
  {
    Hdf5FileSave save(target);
    ASSERT_TRUE(save.create());
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.createGroups("/Tree/Written", true);
    ASSERT_TRUE(save.writeOut()) << save.getError();
    EXPECT_TRUE(save.writeOut());
    EXPECT_EQ(Hdf5Test::fileBytes(target), oldBytes);
    EXPECT_NE(contents(save.getTemporaryName()).find("/Tree/Written"), std::string::npos);
    if (commit)
    {
      EXPECT_TRUE(save.commit()) << save.getError();
    }
  }
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"project.kvdb"});
  EXPECT_NE(contents(target).find("/Tree/Written"), std::string::npos);
}

// While a file that exists is saved again, its temporary file grants nobody but the saving user
// anything: whoever opens it then keeps reading it to the end, so a project its owner keeps
// private (0600) must not pass through a file that others may read. The saved file then takes
// the old file's permissions; a new file gets the usual ones of the process.
TEST(Hdf5ProjectFile, AFileBeingSavedAgainIsOpenToItsOwnerAlone)
{
  const std::string folder = freshFolder("private");
  const mode_t mask = ::umask(022);
  ::umask(mask);
  const struct
  {
    const char* name;
    int oldMode; // -1: no file there yet
  } cases[] = {{"private", 0600}, {"group", 0640}, {"everyone", 0644}, {"new", -1}};
  for (const auto& c : cases)
  {
    const std::string target = folder + "/" + c.name + ".kvdb";
    if (c.oldMode >= 0)
    {
      writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
      ASSERT_EQ(chmod(target.c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    Hdf5FileSave save(target);
    ASSERT_TRUE(save.create()) << save.getError();
    struct stat info;
    ASSERT_EQ(stat(save.getTemporaryName().c_str(), &info), 0);
    if (c.oldMode >= 0)
    {
      EXPECT_EQ(info.st_mode & 077, 0u) << c.name << " " << std::oct << (info.st_mode & 0777);
    }
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    ASSERT_TRUE(save.commit()) << save.getError();
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    const mode_t expected = c.oldMode >= 0 ? static_cast<mode_t>(c.oldMode) : (0666 & ~mask);
    EXPECT_EQ(info.st_mode & 0777, expected) << c.name << " " << std::oct << (info.st_mode & 0777);
    EXPECT_NE(contents(target).find("/KVDBFormatDescriptor"), std::string::npos) << c.name;
  }
}

namespace
{
// Starts the save `save` with a project header and stages the file `beside` in it: the staged
// name, or an empty text when the save could not start (its error in the save).
std::string startSaveBeside(Hdf5FileSave& save, const std::string& beside)
{
  if (!save.create())
  {
    return std::string();
  }
  Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
  writer.writeKVDBHeader();
  return Hdf5FileSave::stageFile(save.getTemporaryName(), beside);
}
} // namespace

// A file saved beside a project grants nobody more than the project file does while it is
// written under its staged name, whichever way its writer writes: into the staged name, or into
// a private file of its own given the rights of the file it replaces and renamed to the staged
// name (the shape and mesh writers). Once committed, a file that was there keeps its rights and a
// new one takes the project file's.
TEST(Hdf5ProjectFile, FilesSavedBesideAProjectAreNeverWiderThanIt)
{
  const std::string folder = freshFolder("private beside");
  const struct
  {
    const char* name;
    mode_t project;
    int besideMode; // -1: no file there yet
    bool renamedIn; // the writer renames its own file to the staged name
  } cases[] = {{"private", 0600, 0600, false},     {"private new", 0600, -1, false},
               {"private renamed", 0600, -1, true}, {"private old renamed", 0600, 0600, true},
               {"group new", 0640, -1, true},       {"everyone kept", 0644, 0640, false}};
  for (const auto& c : cases)
  {
    const std::string target = folder + "/" + c.name + ".kvdb";
    const std::string beside = folder + "/" + c.name + ".brep";
    writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
    ASSERT_EQ(chmod(target.c_str(), c.project), 0);
    if (c.besideMode >= 0)
    {
      std::ofstream(beside) << "saved before";
      ASSERT_EQ(chmod(beside.c_str(), static_cast<mode_t>(c.besideMode)), 0);
    }
    Hdf5FileSave save(target);
    const std::string staged = startSaveBeside(save, beside);
    ASSERT_NE(staged, "") << save.getError();
    const auto rightsOf = [](const std::string& file) {
      struct stat info;
      return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    };
    if (c.renamedIn)
    {
      const std::string own = folder + "/.writer-" + c.name;
      std::ofstream(own) << "this save";
      ASSERT_EQ(chmod(own.c_str(), Viraz::DocumentInfo::save_mode(staged) & 07777), 0);
      ASSERT_EQ(std::rename(own.c_str(), staged.c_str()), 0);
    }
    else
    {
      std::ofstream(staged) << "this save";
    }
    EXPECT_EQ(rightsOf(staged) & ~c.project, 0u) << c.name << " " << std::oct << rightsOf(staged);
    ASSERT_TRUE(save.commit()) << save.getError();
    const mode_t expected = c.besideMode >= 0 ? static_cast<mode_t>(c.besideMode) : c.project;
    EXPECT_EQ(rightsOf(beside), expected) << c.name << " " << std::oct << rightsOf(beside);
    EXPECT_EQ(Hdf5Test::fileBytes(beside), "this save") << c.name;
  }
}

// A project shared in a group (0660, the team's group) stays the team's when one of them saves
// it: the replacing file takes the old file's group with its rights, where it took the saving
// user's own group, and the others could no longer open it.
TEST(Hdf5ProjectFile, AFileSavedAgainKeepsItsGroup)
{
  // A group of this user other than the one a new file of this user gets.
  std::vector<gid_t> groups(static_cast<std::size_t>(std::max(0, ::getgroups(0, nullptr))));
  groups.resize(static_cast<std::size_t>(std::max(0, ::getgroups(static_cast<int>(groups.size()), groups.data()))));
  const std::string folder = freshFolder("group");
  const std::string target = folder + "/shared.kvdb";
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  const gid_t own = info.st_gid;
  gid_t other = own;
  if (::geteuid() == 0)
  {
    other = own == 100 ? 101 : 100;
  }
  for (gid_t g : groups)
  {
    if (other == own && g != own)
    {
      other = g;
    }
  }
  if (other == own)
  {
    GTEST_SKIP() << "this user is in no second group";
  }
  // The project file and a file saved beside it.
  const std::string beside = folder + "/shape.brep";
  std::ofstream(beside) << "saved before";
  for (const std::string& file : {target, beside})
  {
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), other), 0);
    ASSERT_EQ(chmod(file.c_str(), 0660), 0);
  }
  Hdf5FileSave save(target);
  const std::string staged = startSaveBeside(save, beside);
  ASSERT_NE(staged, "") << save.getError();
  std::ofstream(staged) << "this save";
  ASSERT_TRUE(save.commit()) << save.getError();
  for (const std::string& file : {target, beside})
  {
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_gid, other) << file;
    EXPECT_EQ(info.st_mode & 0777, 0660u) << file << " " << std::oct << (info.st_mode & 0777);
  }
  EXPECT_EQ(Hdf5Test::fileBytes(beside), "this save");
}

// A save that runs out of disk space fails naming the file and the system's reason (that of a
// write beyond the size limit here) and keeps the old file, and the program goes on (and ends)
// normally: the HDF5 library, left with a file whose close failed, would crash at its next look
// at its open files, at the latest when the program exits. The disk is full for the save alone:
// its process may not write past 128 KiB of a file.
namespace
{
// Saves a project of forty objects (320 KB) over target in a process that may not write past
// 128 KiB of a file, closing the file through the writer first when asked, and leaves through exit()
// (so that the library's own clean-up runs): status 0 when the save failed, naming the reason.
void saveOnAFullDisk(const std::string& target, bool writerCloses)
{
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = 131072;
  setrlimit(RLIMIT_FSIZE, &limit);
  Hdf5ErrorHandlerResource quiet;
  Hdf5FileSave save(target);
  if (!save.create())
  {
    std::_Exit(2);
  }
  Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
  writer.writeKVDBHeader();
  writer.writeUnitsHeader("");
  writer.writeTreeHeader("");
  const std::vector<double> table(1000, 0.25);
  for (int i = 0; i < 40; ++i)
  {
    const std::string path = "/Tree/Obj" + std::to_string(i);
    writer.createGroups(path, true);
    Hdf5GroupResource group(H5Gopen2(save.getFileHandle(), path.c_str(), H5P_DEFAULT));
    HdfUtilities::writeAttribute(*group, "table", table);
  }
  if (writerCloses)
  {
    writer.closeFile(); // its failure goes unheeded
  }
  const bool committed = save.commit();
  std::fprintf(stderr, "[%s]\n", save.getError().c_str());
  std::exit(committed ? 1 : 0);
}
} // namespace

TEST(Hdf5ProjectFile, SaveOnAFullDiskKeepsTheOldFileAndTheProgramRunning)
{
  const std::string folder = freshFolder("full-disk");
  const std::string target = folder + "/project.kvdb";
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  const std::string oldBytes = Hdf5Test::fileBytes(target);
  // The save runs in a fork of this process: a child that ran the test again from its start
  // would write the old file anew, and the library stamps its objects with the second they were
  // made in, so that the old bytes differed whenever a second ended between the two.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const bool writerCloses : {false, true})
  {
    EXPECT_EXIT(saveOnAFullDisk(target, writerCloses), ::testing::ExitedWithCode(0),
                "\\[Unable to write file: .*project.kvdb: File too large\\]")
      << "writer closes: " << writerCloses;
    EXPECT_TRUE(Hdf5Test::fileBytes(target) == oldBytes) << "the old file was changed";
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"project.kvdb"});
  }
}

// Files that belong to a save beside the project file (its shape files) are written under
// staged names and take their own names, and the files the save drops go, only once the
// project file is in place: a save that is abandoned or fails leaves the project file and
// the files beside it as they were, with no staged file behind. A staged file whose name a
// folder took fails the save before anything changes; one that cannot take its name after
// the project file was put in place fails the save with its name, and the others still take
// theirs. A file keeps its permissions, and a symbolic link stays a link to the file replaced.
// A file staged with a save is on the disk before it takes its name, as the project file is,
// whoever wrote it (a copy of a stored mesh or shape, a mesh writer): a crash of the system
// after the commit leaves the new file whole under the name, never an empty or partial one in
// place of the file it replaced.
TEST(Hdf5ProjectFile, FilesStagedWithASaveAreOnTheDiskBeforeTheyTakeTheirNames)
{
  const std::string folder = freshFolder("staged-synced");
  const std::string target = folder + "/project.kvdb";
  const std::string beside = folder + "/project";
  ASSERT_EQ(mkdir(beside.c_str(), 0755), 0);
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  const std::vector<std::string> files{beside + "/Geom1.brep", beside + "/Mesh2.stl"};
  std::ofstream(files[0], std::ios::binary) << "saved before";
  const auto identity = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return std::pair<dev_t, ino_t>(st.st_dev, st.st_ino);
  };
  {
    const std::lock_guard<std::mutex> guard(synced::lock);
    synced::entries.clear();
    synced::counting = true;
  }
  bool committed = false;
  {
    Hdf5FileSave save(target);
    ASSERT_TRUE(save.create());
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    for (const std::string& file : files)
    {
      const std::string staged = Hdf5FileSave::stageFile(save.getTemporaryName(), file);
      ASSERT_NE(staged, "");
      std::ofstream(staged, std::ios::binary) << "this save";
    }
    committed = save.commit();
    EXPECT_TRUE(committed) << save.getError();
  }
  const std::lock_guard<std::mutex> guard(synced::lock);
  synced::counting = false;
  ASSERT_TRUE(committed);
  EXPECT_EQ(synced::entries.count(identity(target)), 1u) << "the project file was not synced";
  for (const std::string& file : files)
  {
    EXPECT_EQ(Hdf5Test::fileBytes(file), "this save");
    EXPECT_EQ(synced::entries.count(identity(file)), 1u) << file << " was not synced";
  }
}

TEST(Hdf5ProjectFile, FilesStagedWithASaveTakeTheirNamesOnlyWithItsCommit)
{
  const std::string folder = freshFolder("staged");
  const std::string target = folder + "/project.kvdb";
  const std::string beside = folder + "/project";
  ASSERT_EQ(mkdir(beside.c_str(), 0755), 0);
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  const std::string kept = beside + "/Geom1.brep", dropped = beside + "/Geom1.step";
  const std::string blocked = beside + "/Geom2.brep", added = beside + "/Geom3.brep";
  const auto write = [](const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  };
  const auto besideNames = [&beside] {
    std::vector<std::string> names = filesIn(beside);
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::string linked = beside + "/Geom4.brep", linkedTo = folder + "/elsewhere.brep";
  write(kept, "saved before");
  ASSERT_EQ(chmod(kept.c_str(), 0640), 0);
  write(dropped, "saved before");
  ASSERT_EQ(mkdir(blocked.c_str(), 0755), 0);
  write(linkedTo, "saved before");
  ASSERT_EQ(symlink("../elsewhere.brep", linked.c_str()), 0);
  const std::vector<std::string> before{"Geom1.brep", "Geom1.step", "Geom2.brep", "Geom4.brep"};
  const std::vector<std::string> after{"Geom1.brep", "Geom2.brep", "Geom3.brep", "Geom4.brep"};
  EXPECT_EQ(Hdf5FileSave::stageFile(folder + "/none.kvdb.tmp1-1", kept), "");
  EXPECT_FALSE(Hdf5FileSave::removeOnCommit(folder + "/none.kvdb.tmp1-1", dropped));

  enum Outcome { Abandoned, Blocked, StagedFileGone, Committed };
  for (const Outcome outcome : {Abandoned, Blocked, StagedFileGone, Committed})
  {
    SCOPED_TRACE(int(outcome));
    const std::string oldBytes = Hdf5Test::fileBytes(target);
    bool committed = false;
    std::string error;
    {
      Hdf5FileSave save(target);
      ASSERT_TRUE(save.create());
      Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
      writer.writeKVDBHeader();
      writer.createGroups("/Saved" + std::to_string(int(outcome)), true);
      const std::string temporary = save.getTemporaryName();
      const std::string staged = Hdf5FileSave::stageFile(temporary, kept);
      ASSERT_NE(staged, "");
      EXPECT_NE(staged, kept);
      EXPECT_EQ(staged.rfind(beside + "/.", 0), 0u) << staged;
      EXPECT_EQ(staged.substr(staged.size() - 5), ".brep") << staged;
      EXPECT_EQ(Hdf5FileSave::stageFile(temporary, kept), staged); // one staged file a name
      EXPECT_EQ(Hdf5FileSave::ownNameOfStaged(staged), kept);
      write(staged, "this save");
      EXPECT_TRUE(Hdf5FileSave::removeOnCommit(temporary, dropped));
      write(Hdf5FileSave::stageFile(temporary, added), "this save");
      write(Hdf5FileSave::stageFile(temporary, linked), "this save");
      if (outcome == Blocked)
      {
        write(Hdf5FileSave::stageFile(temporary, blocked), "this save");
      }
      if (outcome == StagedFileGone)
      {
        ASSERT_EQ(::remove(staged.c_str()), 0);
      }
      if (outcome != Abandoned)
      {
        committed = save.commit();
        error = save.getError();
        EXPECT_EQ(Hdf5FileSave::stageFile(temporary, kept), "");
        EXPECT_EQ(Hdf5FileSave::ownNameOfStaged(staged), "");
      }
    }
    if (outcome == Abandoned || outcome == Blocked)
    {
      EXPECT_FALSE(committed);
      EXPECT_TRUE(Hdf5Test::fileBytes(target) == oldBytes) << "the project file changed";
      EXPECT_EQ(Hdf5Test::fileBytes(kept), "saved before");
      EXPECT_EQ(Hdf5Test::fileBytes(linkedTo), "saved before");
      EXPECT_EQ(besideNames(), before);
      EXPECT_EQ(filesIn(folder).size(), 3u);
      if (outcome == Blocked)
      {
        EXPECT_EQ(error, "Unable to replace file " + blocked + ": it is a folder");
      }
      continue;
    }
    EXPECT_NE(contents(target).find("/Saved" + std::to_string(int(outcome))), std::string::npos);
    EXPECT_EQ(Hdf5Test::fileBytes(added), "this save");
    EXPECT_EQ(Hdf5Test::fileBytes(linkedTo), "this save");
    EXPECT_EQ(besideNames(), after);
    if (outcome == StagedFileGone)
    {
      EXPECT_FALSE(committed);
      EXPECT_EQ(error.rfind("Unable to replace file " + kept + ": ", 0), 0u) << error;
      EXPECT_EQ(Hdf5Test::fileBytes(kept), "saved before");
      write(dropped, "saved before");
      write(linkedTo, "saved before");
      ASSERT_EQ(::remove(added.c_str()), 0);
    }
    else
    {
      EXPECT_TRUE(committed) << error;
      EXPECT_EQ(Hdf5Test::fileBytes(kept), "this save");
    }
  }
  struct stat info;
  ASSERT_EQ(stat(kept.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  ASSERT_EQ(lstat(linked.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  // The project file, its folder and the file the link leads to.
  EXPECT_EQ(filesIn(folder).size(), 3u);
}

// A committed save is complete on disk even when an object of the file was left open (a group
// whose holder outlives the save, say): another program reads it at once.
TEST(Hdf5ProjectFile, CommittedSaveIsCompleteWithObjectsLeftOpen)
{
  const std::string folder = freshFolder("open-objects");
  for (const bool writerCloses : {false, true})
  {
    const std::string target = folder + (writerCloses ? "/closed.kvdb" : "/open.kvdb");
    writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
    hid_t leftOpen = -1;
    {
      Hdf5FileSave save(target);
      ASSERT_TRUE(save.create());
      Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
      writer.writeKVDBHeader();
      writer.writeUnitsHeader("");
      writer.writeTreeHeader("");
      writer.createGroups("/Tree/Saved", true);
      leftOpen = H5Gopen2(save.getFileHandle(), "/Tree/Saved", H5P_DEFAULT);
      ASSERT_GE(leftOpen, 0);
      if (writerCloses)
      {
        EXPECT_GE(writer.closeFile(), 0);
      }
      EXPECT_TRUE(save.commit()) << save.getError();
    }
    int status = -1;
    const std::string listing =
      runCommand("HDF5_USE_FILE_LOCKING=FALSE h5dump -n " + shellWord(target) + " 2>&1", &status);
    EXPECT_EQ(status, 0) << writerCloses << "\n" << listing;
    EXPECT_NE(listing.find("/Tree/Saved"), std::string::npos) << writerCloses;
    Hdf5ErrorHandlerResource quiet;
    if (H5Iis_valid(leftOpen) > 0)
    {
      H5Gclose(leftOpen);
    }
  }
}

// A save through a symbolic link writes the file the link leads to and leaves the link a link;
// while it runs, its temporary file (beside that file) still names the link as its target. A
// name near the longest a folder takes saves as well.
TEST(Hdf5ProjectFile, SaveThroughALinkReplacesWhatItLeadsTo)
{
  const std::string folder = freshFolder("save-link");
  ASSERT_EQ(mkdir((folder + "/real").c_str(), 0755), 0);
  ASSERT_EQ(mkdir((folder + "/links").c_str(), 0755), 0);
  const std::string stored = folder + "/real/stored.kvdb";
  writeSkeleton(stored, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  chmod(stored.c_str(), 0640);
  const std::string link = folder + "/links/project.kvdb";
  ASSERT_EQ(symlink("../real/stored.kvdb", link.c_str()), 0);
  const std::string longName = folder + "/" + std::string(245, 'n') + ".kvdb";

  for (const std::string& target : {link, longName})
  {
    SCOPED_TRACE(target.size());
    Hdf5FileSave save(target);
    ASSERT_TRUE(save.create()) << save.getError();
    EXPECT_EQ(Hdf5FileSave::targetOfTemporary(save.getTemporaryName()), target);
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.writeUnitsHeader("");
    writer.writeTreeHeader("");
    writer.createGroups("/Tree/Saved", true);
    EXPECT_GE(writer.closeFile(), 0);
    const std::string temporary = save.getTemporaryName();
    EXPECT_TRUE(save.commit()) << save.getError();
    EXPECT_EQ(Hdf5FileSave::targetOfTemporary(temporary), "");
    EXPECT_NE(contents(target).find("/Tree/Saved"), std::string::npos);
  }
  struct stat info;
  ASSERT_EQ(lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_NE(contents(stored).find("/Tree/Saved"), std::string::npos);
  ASSERT_EQ(stat(stored.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(filesIn(folder + "/real"), std::vector<std::string>{"stored.kvdb"});
  EXPECT_EQ(filesIn(folder + "/links"), std::vector<std::string>{"project.kvdb"});

  // An abandoned save forgets its temporary file.
  std::string abandoned;
  {
    Hdf5FileSave save(link);
    ASSERT_TRUE(save.create());
    abandoned = save.getTemporaryName();
    EXPECT_EQ(save.getReplacedFile(), folder + "/links/../real/stored.kvdb");
    EXPECT_EQ(abandoned.rfind(save.getReplacedFile() + ".tmp", 0), 0u);
  }
  EXPECT_EQ(Hdf5FileSave::targetOfTemporary(abandoned), "");
  EXPECT_EQ(filesIn(folder + "/real"), std::vector<std::string>{"stored.kvdb"});
}

namespace
{
// Saves a project skeleton over target as an unprivileged user, in a process of its own. Exit
// status 0: refused as not writable, 1: the file was replaced, 2: another outcome, 3: the user
// cannot be taken on.
int saveAsUnprivilegedUser(const std::string& target)
{
  const pid_t child = fork();
  if (child == 0)
  {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
    {
      _exit(3);
    }
    Hdf5FileSave save(target);
    if (!save.create())
    {
      _exit(save.getError() == "Unable to create file: " + target + " (it is not writable)" ? 0 : 2);
    }
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    _exit(save.commit() ? 1 : 2);
  }
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
  {
    return -1;
  }
  return WEXITSTATUS(status);
}
} // namespace

// A file that its owner made read-only is not replaced by a save of a user who may not write
// it (as H5Fcreate over it would have failed): the save is refused and the file stays as it was.
// A file that others may write is replaced by another user's save and keeps its permissions,
// also when they deny its new owner the writing.
TEST(Hdf5ProjectFile, SaveLeavesAReadOnlyFileAlone)
{
  // A folder that an unprivileged user may write, outside the build tree (whose folders that
  // user may not reach).
  char pattern[] = "/tmp/kvHdf5-readonly-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  const std::string target = folder + "/protected.kvdb";
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  ASSERT_EQ(chmod(target.c_str(), 0444), 0);
  const std::string oldBytes = Hdf5Test::fileBytes(target);

  const int refused = saveAsUnprivilegedUser(target);
  if (refused == 3)
  {
    runCommand("rm -rf " + shellWord(folder));
    GTEST_SKIP() << "no unprivileged user to save as";
  }
  EXPECT_EQ(refused, 0);
  EXPECT_TRUE(Hdf5Test::fileBytes(target) == oldBytes) << "the read-only file was replaced";
  EXPECT_EQ(filesIn(folder), std::vector<std::string>{"protected.kvdb"});

  // Writable by others (the saving user), not by its owner.
  if (geteuid() == 0)
  {
    const std::string shared = folder + "/shared.kvdb";
    writeSkeleton(shared, kvHdf5Utils::FILE_TYPE_PROJECT, true);
    ASSERT_EQ(chmod(shared.c_str(), 0466), 0);
    EXPECT_EQ(saveAsUnprivilegedUser(shared), 1);
    struct stat info;
    ASSERT_EQ(stat(shared.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0466u);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(filesIn(folder).size(), 2u);
  }
  runCommand("rm -rf " + shellWord(folder));
}

namespace
{
// A project in a folder of its own that every user may write, beside the lock file of another
// user than the saving one (root's, 0644, which nobody may not write) holding `record`.
struct ProjectBesideAnotherUsersLock
{
  explicit ProjectBesideAnotherUsersLock(const std::string& record)
  {
    char pattern[] = "/tmp/kvHdf5-other-lock-XXXXXX";
    folder = mkdtemp(pattern) ? pattern : "";
    EXPECT_FALSE(folder.empty());
    target = folder + "/shared.kvdb";
    lock = folder + "/.shared.kvdb.lock";
    EXPECT_EQ(chmod(folder.c_str(), 0777), 0);
    writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
    EXPECT_EQ(chmod(target.c_str(), 0666), 0);
    std::ofstream(lock, std::ios::binary) << record;
    EXPECT_EQ(chmod(lock.c_str(), 0644), 0);
    oldBytes = Hdf5Test::fileBytes(target);
  }
  ~ProjectBesideAnotherUsersLock()
  {
    if (!folder.empty())
    {
      runCommand("rm -rf " + shellWord(folder));
    }
  }
  std::string folder, target, lock, oldBytes;
};

// Saves a project skeleton over `target` as an unprivileged user in a child, its commit left to
// `commit`, whose value the child ends with (2: the save could not be made, 3: the user cannot
// be taken on). The child's id.
pid_t saveAsUnprivilegedUserInChild(const std::string& target, const std::function<int(Hdf5FileSave&)>& commit)
{
  const pid_t child = fork();
  if (child == 0)
  {
    if (setgid(65534) != 0 || setuid(65534) != 0)
    {
      _exit(3);
    }
    Hdf5FileSave save(target);
    if (!save.create())
    {
      _exit(2);
    }
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    _exit(commit(save));
  }
  return child;
}

// The exit status of the child, -1 where it did not exit.
int exitStatusOf(pid_t child)
{
  int status = -1;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Saves over `target` as an unprivileged user beside the lock file `lock` of another user: 1
// where the save went through, 0 where it was refused for that user's unfinished commit, naming
// `lock`, another value otherwise (see saveAsUnprivilegedUserInChild).
int saveBesideAnotherUsersRecord(const std::string& target, const std::string& lock)
{
  const std::string refusal = "Unable to replace file " + target +
                              ": the record of the files saved with it cannot be written (the lock file " + lock +
                              " of another user records a save of theirs that did not end, which only they can "
                              "finish (by opening the project))";
  return exitStatusOf(saveAsUnprivilegedUserInChild(target, [&](Hdf5FileSave& save) {
    if (save.commit())
    {
      return 1;
    }
    return save.getError() == refusal ? 0 : 4;
  }));
}
} // namespace

// The lock file of a project that another user made (and left, that user's reading killed), which
// the saving user may not write: the commit holds it all the same, so that the other user's
// reading and saving wait for the commit, where it let go of it once locked and renamed its files
// with nothing held, every save after alike, the lock file never removed.
TEST(Hdf5ProjectFile, ACommitHoldsTheLockFileOfAnotherUser)
{
  if (geteuid() != 0)
  {
    GTEST_SKIP() << "taking on another user needs root";
  }
  const ProjectBesideAnotherUsersLock project("");
  ASSERT_FALSE(HasFailure());
  int held[2], go[2];
  ASSERT_EQ(pipe(held), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = saveAsUnprivilegedUserInChild(project.target, [&](Hdf5FileSave& save) {
    ::close(held[0]);
    ::close(go[1]);
    char byte = 0;
    const Hdf5FileSave::CommitHold hold(save);
    if (::write(held[1], "h", 1) != 1 || ::read(go[0], &byte, 1) != 1)
    {
      return 2;
    }
    return save.commit() ? 1 : 2;
  });
  ASSERT_GT(child, 0);
  ::close(held[1]);
  ::close(go[0]);
  char byte = 0;
  const bool holding = ::read(held[0], &byte, 1) == 1;
  EXPECT_TRUE(holding) << "the save could not be taken on as another user";
  if (holding)
  {
    // Another reader of the lock file's owner finds the set held for the commit.
    const int fd = ::open(project.lock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_NE(::flock(fd, LOCK_SH | LOCK_NB), 0) << "the commit holds nothing";
    ::close(fd);
  }
  EXPECT_EQ(::write(go[1], "g", 1), 1);
  ::close(go[1]);
  ::close(held[0]);
  EXPECT_EQ(exitStatusOf(child), 1);
  EXPECT_FALSE(Hdf5Test::fileBytes(project.target) == project.oldBytes) << "the save did not replace the file";
}

// Where the lock file of another user records a commit of theirs that was killed part way, which
// the saving user may neither carry out nor clear, the save is refused naming the lock file and
// the project stays as it was: the save went through, and that user's next opening carried the
// record out, renaming the killed save's file over it.
TEST(Hdf5ProjectFile, ASaveIsRefusedOverAnotherUsersUnfinishedCommit)
{
  if (geteuid() != 0)
  {
    GTEST_SKIP() << "taking on another user needs root";
  }
  const ProjectBesideAnotherUsersLock project("");
  ASSERT_FALSE(HasFailure());
  const std::string killed = project.target + ".tmp1-2"; // the file of the other user's killed save
  std::ofstream(killed, std::ios::binary) << "killed save";
  std::ofstream(project.lock, std::ios::binary)
    << std::string("korvan set commit 1\n") + "R" + killed + '\0' + project.target + '\0' + "E\n";
  EXPECT_EQ(saveBesideAnotherUsersRecord(project.target, project.lock), 0);
  EXPECT_TRUE(Hdf5Test::fileBytes(project.target) == project.oldBytes) << "the save went through";
  std::vector<std::string> left = filesIn(project.folder);
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".shared.kvdb.lock", "shared.kvdb", "shared.kvdb.tmp1-2"}));
}

// The same save made through a symbolic link to the project, whose own lock file lies beside
// the link: the lock file beside the file it replaces, another user's, records that user's
// killed commit of the file itself. The save is refused naming that lock file, and the project
// stays as it was: the save went through, and that user's next opening renamed the killed save's
// file over it.
TEST(Hdf5ProjectFile, ASaveThroughALinkIsRefusedOverAnotherUsersUnfinishedCommit)
{
  if (geteuid() != 0)
  {
    GTEST_SKIP() << "taking on another user needs root";
  }
  const ProjectBesideAnotherUsersLock project("");
  ASSERT_FALSE(HasFailure());
  const std::string killed = project.target + ".tmp1-2";
  const std::string link = project.folder + "/link.kvdb";
  ASSERT_EQ(symlink("shared.kvdb", link.c_str()), 0);
  std::ofstream(killed, std::ios::binary) << "killed save";
  std::ofstream(project.lock, std::ios::binary)
    << std::string("korvan set commit 1\n") + "R" + killed + '\0' + project.target + '\0' + "E\n";
  EXPECT_EQ(saveBesideAnotherUsersRecord(link, project.lock), 0);
  EXPECT_TRUE(Hdf5Test::fileBytes(project.target) == project.oldBytes) << "the save went through";
  EXPECT_EQ(Hdf5Test::fileBytes(killed), "killed save");
}

// Damaged copies of another user's record of a killed save, and every hostile sample, in a lock
// file that the saving user may not write, each met by a save in a child under limits of time
// and memory: a lock file holding anything is refused naming it, with the project, the lock file
// and the killed save's file as they were and nothing of the refused save left; an empty one
// (a copy cut to nothing) lets the save through.
TEST(Hdf5ProjectFile, DamagedRecordsAndHostileSamplesInAnotherUsersLockFileRefuseTheSave)
{
  if (geteuid() != 0)
  {
    GTEST_SKIP() << "taking on another user needs root";
  }
  const ProjectBesideAnotherUsersLock project("");
  ASSERT_FALSE(HasFailure());
  const std::string killed = project.target + ".tmp1-2";
  const std::string valid =
    std::string("korvan set commit 1\n") + "R" + killed + '\0' + project.target + '\0' + "E\n";
  const auto save = [&](const std::string&) -> std::string {
    if (chmod(project.lock.c_str(), 0644) != 0)
    {
      return "the lock file cannot be made another user's";
    }
    const std::string record = Hdf5Test::fileBytes(project.lock);
    const int status = saveBesideAnotherUsersRecord(project.target, project.lock);
    const bool unchanged = Hdf5Test::fileBytes(project.target) == project.oldBytes;
    std::vector<std::string> left = filesIn(project.folder);
    std::sort(left.begin(), left.end());
    if (record.empty())
    {
      return status == 1 && !unchanged ? "read" : "the save over an empty lock file ended " + std::to_string(status);
    }
    if (status != 0)
    {
      return status == 1 ? "the save went over another user's record" : "the save ended " + std::to_string(status);
    }
    if (!unchanged)
    {
      return "refused, but the project changed";
    }
    if (Hdf5Test::fileBytes(project.lock) != record || Hdf5Test::fileBytes(killed) != "killed save")
    {
      return "refused, but the lock file or the killed save's file changed";
    }
    if (left != std::vector<std::string>{".shared.kvdb.lock", "shared.kvdb", "shared.kvdb.tmp1-2"})
    {
      return "refused, but files were left: " + std::to_string(left.size());
    }
    return "refused";
  };
  const auto reset = [&] {
    MutationTest::writeBytes(project.target, project.oldBytes);
    MutationTest::writeBytes(killed, "killed save");
  };
  const MutationTest::Summary mutants = MutationTest::runMade(
    project.lock, 5400, 200,
    [&](const std::string& file, std::mt19937_64& rng) {
      reset();
      MutationTest::writeBytes(file, MutationTest::mutate(valid, rng));
    },
    save);
  EXPECT_TRUE(mutants.failures.empty()) << mutants.failures.size() << " failures, the first: " << mutants.failures.front();
  EXPECT_GT(mutants.refused, 0);

  reset();
  const MutationTest::SampleRun hostile = MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, project.lock, save);
  EXPECT_GT(hostile.tried, 0u);
  EXPECT_TRUE(hostile.failures.empty()) << hostile.failures.front();
}

// Groups keep the order in which their attributes were written, for readers that list them so
// (h5dump --sort_by=creation_order); creating a path again keeps the groups and their attributes.
TEST(Hdf5ProjectFile, GroupsKeepTheOrderTheirAttributesWereWrittenIn)
{
  const std::string path = scratchFile("attribute-order.kvdb");
  RawFile file(path);
  ASSERT_TRUE(HdfUtilities::createGroups("/Tree/Proj1/Obj2", file.id(), true));
  const hid_t group = H5Gopen2(file.id(), "/Tree/Proj1/Obj2", H5P_DEFAULT);
  ASSERT_GE(group, 0);
  for (const char* name : {"ClassType", "Zeta", "Alpha", "Version"})
  {
    EXPECT_TRUE(HdfUtilities::writeAttribute(group, name, std::string(name)));
  }
  H5Gclose(group);
  EXPECT_TRUE(HdfUtilities::createGroups("/Tree/Proj1/Obj2", file.id(), true));

  const auto listed = [&file](H5_index_t index) {
    std::vector<std::string> names;
    const hid_t g = H5Gopen2(file.id(), "/Tree/Proj1/Obj2", H5P_DEFAULT);
    hsize_t at = 0;
    H5Aiterate2(
      g, index, H5_ITER_INC, &at,
      [](hid_t, const char* name, const H5A_info_t*, void* data) -> herr_t {
        static_cast<std::vector<std::string>*>(data)->push_back(name);
        return 0;
      },
      &names);
    H5Gclose(g);
    return names;
  };
  EXPECT_EQ(listed(H5_INDEX_CRT_ORDER), (std::vector<std::string>{"ClassType", "Zeta", "Alpha", "Version"}));
  EXPECT_EQ(listed(H5_INDEX_NAME), (std::vector<std::string>{"Alpha", "ClassType", "Version", "Zeta"}));
}

// What a save killed before its commit leaves beside the project file (its temporary file,
// empty or written whole) goes with the next save of that file, in this process or another;
// the temporary files of saves still running, here or in another process, stay and those
// saves still commit, and files of other names are left alone.
namespace
{
// Starts a save of a project skeleton over target and ends the process with SIGKILL, after
// writing the file out when asked; no destructor runs.
void killedSave(const std::string& target, bool writtenOut)
{
  Hdf5FileSave save(target);
  if (!save.create())
  {
    _exit(2);
  }
  Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
  writer.writeKVDBHeader();
  if (writtenOut && !save.writeOut())
  {
    _exit(3);
  }
  raise(SIGKILL);
}

bool isTemporaryOf(const std::string& name, const std::string& file)
{
  return name.size() > file.size() + 4 && name.compare(0, file.size() + 4, file + ".tmp") == 0;
}
} // namespace

TEST(Hdf5ProjectFile, WhatAKilledSaveLeftGoesWithTheNextSave)
{
  const std::string folder = freshFolder("killed-save");
  const std::string target = folder + "/project.kvdb";
  writeSkeleton(target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
  GTEST_FLAG_SET(death_test_style, "fast");
  // Each killed save leaves its own file, and the one it found is gone: the killed save began
  // as a save like any other.
  std::vector<std::string> left;
  for (const bool writtenOut : {false, true})
  {
    EXPECT_EXIT(killedSave(target, writtenOut), ::testing::KilledBySignal(SIGKILL), "");
    left.clear();
    for (const std::string& name : filesIn(folder))
    {
      if (isTemporaryOf(name, "project.kvdb"))
      {
        left.push_back(name);
      }
    }
    ASSERT_EQ(left.size(), 1u) << "written out: " << writtenOut;
  }

  // Names that only look alike, and a folder of a temporary file's name.
  const std::vector<std::string> others{"project.kvdb.tmp",     "project.kvdb.tmp12-x",
                                        "project.kvdb.tmp1-2.a", ".project.kvdb.tmp1-2",
                                        "other.kvdb.tmp1-2",     "project.kvdb.tmp-1"};
  for (const std::string& name : others)
  {
    std::ofstream(folder + "/" + name) << "keep";
  }
  ASSERT_EQ(mkdir((folder + "/project.kvdb.tmp99-1").c_str(), 0755), 0);

  // A save running in another process: written out, it waits for a word to commit.
  int ready[2], go[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(go), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0)
  {
    Hdf5FileSave save(target);
    if (!save.create())
    {
      _exit(2);
    }
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.createGroups("/Tree/Other", true);
    const bool out = save.writeOut();
    char c = out ? 'r' : 'f';
    if (write(ready[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
    {
      _exit(3);
    }
    _exit(save.commit() ? 0 : 4);
  }
  close(ready[1]);
  close(go[0]);
  char word = 0;
  ASSERT_EQ(read(ready[0], &word, 1), 1);
  ASSERT_EQ(word, 'r');

  {
    // A save of this process that runs, and the next save.
    Hdf5FileSave running(target);
    ASSERT_TRUE(running.create()) << running.getError();
    Hdf5FileSave next(target);
    ASSERT_TRUE(next.create()) << next.getError();
    std::vector<std::string> names = filesIn(folder);
    for (const std::string& name : left)
    {
      EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name << " is still there";
    }
    for (const std::string& name : others)
    {
      EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name << " is gone";
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), "project.kvdb.tmp99-1"), 1);
    // The target, both saves of this process, the other process's save, the look-alikes.
    EXPECT_EQ(names.size(), 1 + 2 + 1 + others.size() + 1);
    {
      Hdf5FileWriter writer(next.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
      writer.writeKVDBHeader();
      writer.createGroups("/Tree/Next", true);
    }
    EXPECT_TRUE(next.commit()) << next.getError();
    EXPECT_NE(contents(target).find("/Tree/Next"), std::string::npos);
    {
      Hdf5FileWriter writer(running.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
      writer.writeKVDBHeader();
      writer.createGroups("/Tree/Running", true);
    }
    EXPECT_TRUE(running.commit()) << running.getError();
    EXPECT_NE(contents(target).find("/Tree/Running"), std::string::npos);
  }
  word = 'g';
  ASSERT_EQ(write(go[1], &word, 1), 1);
  int status = -1;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other process's save failed";
  EXPECT_NE(contents(target).find("/Tree/Other"), std::string::npos);
  close(ready[0]);
  close(go[1]);

  std::vector<std::string> names = filesIn(folder);
  std::vector<std::string> expected = others;
  expected.push_back("project.kvdb");
  expected.push_back("project.kvdb.tmp99-1");
  std::sort(names.begin(), names.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
}

namespace
{
// A project file as a save writes it: the header, the units and tree groups, a group of the
// tree with attributes and datasets.
void writeSmallProject(const std::string& target)
{
  Hdf5FileSave save(target);
  ASSERT_TRUE(save.create()) << save.getError();
  {
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.writeUnitsHeader("");
    writer.writeTreeHeader("");
    writer.createGroups("/Tree/Obj7", true);
    Hdf5GroupResource group(H5Gopen2(save.getFileHandle(), "/Tree/Obj7", H5P_DEFAULT));
    const hid_t object = *group;
    ASSERT_GE(object, 0);
    EXPECT_TRUE(HdfUtilities::writeAttribute(object, "Label", std::string("Bracket")));
    EXPECT_TRUE(HdfUtilities::writeDataset(object, "values", std::vector<double>{0.5, 1.25, -3.0}));
    EXPECT_TRUE(HdfUtilities::writeDataset(object, "ids", std::vector<unsigned int>{3, 1, 2}));
  }
  ASSERT_TRUE(save.commit()) << save.getError();
}

herr_t noteTimes(hid_t, const char* name, const H5O_info_t* info, void* data)
{
  auto* stamped = static_cast<std::vector<std::string>*>(data);
  if (info->atime != 0 || info->mtime != 0 || info->ctime != 0 || info->btime != 0)
  {
    stamped->push_back(name);
  }
  return 0;
}
} // namespace

// One model saved twice, a second apart, is the same file byte for byte: no group or dataset
// carries the time HDF5 would otherwise stamp on each object it makes.
TEST(Hdf5ProjectFile, AModelSavedTwiceASecondApartIsTheSameFile)
{
  const std::string first = scratchFile("first.kvdb"), second = scratchFile("second.kvdb");
  writeSmallProject(first);
  // The stamps count seconds: the second save starts in the next one.
  const std::time_t start = std::time(nullptr);
  while (std::time(nullptr) == start)
  {
    usleep(20000);
  }
  writeSmallProject(second);
  const std::string a = Hdf5Test::fileBytes(first), b = Hdf5Test::fileBytes(second);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(a == b) << "the two saves differ in " << [&] {
    std::size_t n = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    {
      n += a[i] != b[i];
    }
    return n;
  }() << " bytes (sizes " << a.size() << " and " << b.size() << ")";
  const hid_t id = H5Fopen(first.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(id, 0);
  std::vector<std::string> stamped;
  EXPECT_GE(H5Ovisit(id, H5_INDEX_NAME, H5_ITER_NATIVE, noteTimes, &stamped), 0);
  H5Fclose(id);
  EXPECT_TRUE(stamped.empty()) << "stamped with a time: " << stamped.front();
}

// The project file and the files saved beside it are one set: a save killed at any rename of
// its commit, or before it empties its record, opens as that save whole, whether the next to
// come is a reader or another save (whose look for leftovers would take the killed save's files
// for leftovers); a reader holding the set keeps another process's commit waiting until it has
// read, so it never sees one save's project file with another's files.
namespace
{
struct SetFiles
{
  std::string target, beside, first, second, dropped;
  explicit SetFiles(const std::string& folder)
    : target(folder + "/project.kvdb"), beside(folder + "/project"), first(beside + "/Geom1.brep"),
      second(beside + "/Geom2.brep"), dropped(beside + "/Geom1.step")
  {
  }
};

// Saves the project file with a group named `tag` and the two files beside it holding `tag`,
// the STEP file going; false where a step fails.
bool saveSet(const SetFiles& set, const std::string& tag)
{
  Hdf5FileSave save(set.target);
  if (!save.create())
  {
    return false;
  }
  {
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.createGroups("/Tree/" + tag, true);
  }
  for (const std::string& file : {set.first, set.second})
  {
    const std::string staged = Hdf5FileSave::stageFile(save.getTemporaryName(), file);
    std::ofstream(staged, std::ios::binary) << tag;
    if (staged.empty() || !Hdf5FileSave::holdStaged(staged))
    {
      return false;
    }
  }
  return Hdf5FileSave::removeOnCommit(save.getTemporaryName(), set.dropped) && save.commit();
}

// The tag of the save whose files the set holds now, or what is mixed.
std::string setTag(const SetFiles& set)
{
  const std::string dump = contents(set.target);
  const size_t at = dump.find("/Tree/");
  const std::string project = at == std::string::npos ? "(no tag)" : dump.substr(at + 6, dump.find_first_of("\n ", at) - at - 6);
  const std::string first = Hdf5Test::fileBytes(set.first), second = Hdf5Test::fileBytes(set.second);
  return project == first && project == second ? project : project + " with " + first + " and " + second;
}

std::vector<std::string> sortedFilesIn(const std::string& folder)
{
  std::vector<std::string> names = filesIn(folder);
  std::sort(names.begin(), names.end());
  return names;
}
} // namespace

TEST(Hdf5ProjectFile, ASaveKilledAtAnyRenameOfItsCommitOpensAsThatSaveWhole)
{
  const std::string folder = freshFolder("killed-commit, a set");
  const SetFiles set(folder);
  ASSERT_EQ(mkdir(set.beside.c_str(), 0755), 0);
  ASSERT_TRUE(saveSet(set, "Old"));
  GTEST_FLAG_SET(death_test_style, "fast");
  enum Next { AReader, ASave };
  // The project file's rename, the two staged files', and the record emptied.
  for (int kill = 1; kill <= 4; ++kill)
  {
    for (const Next next : {AReader, ASave})
    {
      SCOPED_TRACE("killed before step " + std::to_string(kill) + (next == AReader ? ", then read" : ", then saved"));
      std::ofstream(set.dropped) << "Old";
      const std::string tag = "New" + std::to_string(kill) + (next == AReader ? "r" : "s");
      EXPECT_EXIT(
        {
          Hdf5FileSave::killBeforeRenameForTests(kill);
          saveSet(set, tag);
          _exit(2);
        },
        ::testing::KilledBySignal(SIGKILL), "");
      if (next == ASave)
      {
        // A save that begins and is abandoned: its look for leftovers comes first.
        Hdf5FileSave save(set.target);
        ASSERT_TRUE(save.create()) << save.getError();
        const std::string staged = Hdf5FileSave::stageFile(save.getTemporaryName(), set.first);
        ASSERT_NE(staged, "");
      }
      {
        const Hdf5FileSave::ReadHold hold(set.target);
        EXPECT_EQ(setTag(set), tag);
      }
      EXPECT_EQ(sortedFilesIn(folder), (std::vector<std::string>{"project", "project.kvdb"}));
      EXPECT_EQ(sortedFilesIn(set.beside), (std::vector<std::string>{"Geom1.brep", "Geom2.brep"}));
    }
  }
}

// A save killed part way through its commit, whose files beside the project file are new, is
// carried out by the next reader: those files take the project file's rights as the commit
// gives them, where they stayed open to the saving user alone, as they were staged, and the
// others sharing the project could no longer read them.
TEST(Hdf5ProjectFile, NewFilesOfAKilledCommitTakeTheProjectFilesRights)
{
  const std::string folder = freshFolder("killed-commit, new files");
  const SetFiles set(folder);
  GTEST_FLAG_SET(death_test_style, "fast");
  const auto rightsOf = [](const std::string& file) {
    struct stat info;
    return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
  };
  // Killed at each rename of the commit: the project file's and the two staged files'.
  for (int kill = 1; kill <= 3; ++kill)
  {
    SCOPED_TRACE("killed before step " + std::to_string(kill));
    std::filesystem::remove_all(set.beside);
    ASSERT_EQ(mkdir(set.beside.c_str(), 0755), 0);
    writeSkeleton(set.target, kvHdf5Utils::FILE_TYPE_PROJECT, true);
    ASSERT_EQ(chmod(set.target.c_str(), 0640), 0);
    const std::string tag = "New" + std::to_string(kill);
    EXPECT_EXIT(
      {
        Hdf5FileSave::killBeforeRenameForTests(kill);
        saveSet(set, tag);
        _exit(2);
      },
      ::testing::KilledBySignal(SIGKILL), "");
    {
      const Hdf5FileSave::ReadHold hold(set.target);
      EXPECT_EQ(setTag(set), tag);
    }
    EXPECT_EQ(rightsOf(set.target), 0640u);
    for (const std::string& file : {set.first, set.second})
    {
      EXPECT_EQ(rightsOf(file), 0640u) << file << " " << std::oct << rightsOf(file);
    }
  }
}

namespace
{
// Holds the set of `reader` for reading while another process saves the set `saver` with the
// tag "Other": that commit waits until the hold ends (the set of `reader` still tagged "Old"),
// then goes through.
void expectACommitWaitingForTheReader(const SetFiles& reader, const SetFiles& saver)
{
  // The other process starts before the set is held: a child made while it is held would hold
  // it too.
  int go[2], done[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(done), 0);
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0)
  {
    close(go[1]);
    close(done[0]);
    char word = 0;
    if (read(go[0], &word, 1) != 1)
    {
      _exit(2);
    }
    word = saveSet(saver, "Other") ? 'd' : 'f';
    _exit(write(done[1], &word, 1) == 1 ? 0 : 3);
  }
  close(go[0]);
  close(done[1]);
  {
    const Hdf5FileSave::ReadHold hold(reader.target);
    EXPECT_EQ(write(go[1], "g", 1), 1);
    // The other save waits for the set meanwhile.
    pollfd wait{done[0], POLLIN, 0};
    EXPECT_EQ(poll(&wait, 1, 1500), 0) << "the other process committed while the set was read";
    EXPECT_EQ(setTag(reader), "Old");
  }
  char word = 0;
  EXPECT_EQ(read(done[0], &word, 1), 1);
  EXPECT_EQ(word, 'd');
  int status = -1;
  EXPECT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(done[0]);
  close(go[1]);
  EXPECT_EQ(setTag(saver), "Other");
}
} // namespace

TEST(Hdf5ProjectFile, AReaderHoldingTheSetKeepsAnotherProcesssCommitWaiting)
{
  const std::string folder = freshFolder("held set");
  const SetFiles set(folder);
  ASSERT_EQ(mkdir(set.beside.c_str(), 0755), 0);
  ASSERT_TRUE(saveSet(set, "Old"));
  expectACommitWaitingForTheReader(set, set);
  EXPECT_EQ(sortedFilesIn(folder), (std::vector<std::string>{"project", "project.kvdb"}));
}

// A project file with a symbolic link to it in another folder (whose files beside it lie beside
// the link): a reader holding the set through one name keeps a commit of another process through
// the other name waiting until it has read.
TEST(Hdf5ProjectFile, AReaderThroughALinkOrTheFilesOwnNameKeepsACommitThroughTheOtherWaiting)
{
  const std::string folder = freshFolder("held set, linked");
  const std::string elsewhere = freshFolder("held set, the link");
  const SetFiles real(folder), linked(elsewhere);
  ASSERT_EQ(mkdir(real.beside.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(linked.beside.c_str(), 0755), 0);
  ASSERT_EQ(symlink(real.target.c_str(), linked.target.c_str()), 0);
  ASSERT_TRUE(saveSet(real, "Old"));
  ASSERT_TRUE(saveSet(linked, "Old"));
  struct Case
  {
    const char* what;
    const SetFiles& reader;
    const SetFiles& saver;
  };
  for (const Case& c : {Case{"read through the link, saved through the file's name", linked, real},
                        Case{"read through the file's name, saved through the link", real, linked}})
  {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(setTag(c.reader), "Old");
    expectACommitWaitingForTheReader(c.reader, c.saver);
    EXPECT_EQ(sortedFilesIn(folder), (std::vector<std::string>{"project", "project.kvdb"}));
    EXPECT_EQ(sortedFilesIn(elsewhere), (std::vector<std::string>{"project", "project.kvdb"}));
    // Both sets as they were at the start.
    ASSERT_TRUE(saveSet(real, "Old"));
    ASSERT_TRUE(saveSet(linked, "Old"));
  }
}

// A staged file that its writer has put in place and the save is yet to hold stays when another
// process's save of the same file looks for what killed saves staged in its folder: the first
// save still commits it.
TEST(Hdf5ProjectFile, AStagedFileNotYetHeldOutlivesAnotherProcesssLookForLeftovers)
{
  const std::string folder = freshFolder("staged, unheld");
  const SetFiles set(folder);
  ASSERT_EQ(mkdir(set.beside.c_str(), 0755), 0);
  ASSERT_TRUE(saveSet(set, "Old"));
  Hdf5FileSave save(set.target);
  ASSERT_TRUE(save.create()) << save.getError();
  {
    Hdf5FileWriter writer(save.getFileHandle(), kvHdf5Utils::FILE_TYPE_PROJECT);
    writer.writeKVDBHeader();
    writer.createGroups("/Tree/Here", true);
  }
  const std::string staged = Hdf5FileSave::stageFile(save.getTemporaryName(), set.first);
  ASSERT_NE(staged, "");
  std::ofstream(staged, std::ios::binary) << "Here";
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0)
  {
    bool looked = false;
    {
      Hdf5FileSave next(set.target);
      looked = next.create() && !Hdf5FileSave::stageFile(next.getTemporaryName(), set.second).empty();
    }
    _exit(looked ? 0 : 2);
  }
  int status = -1;
  ASSERT_EQ(waitpid(other, &status, 0), other);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(Hdf5FileSave::holdStaged(staged)) << "the staged file was removed";
  const std::string second = Hdf5FileSave::stageFile(save.getTemporaryName(), set.second);
  std::ofstream(second, std::ios::binary) << "Here";
  EXPECT_TRUE(Hdf5FileSave::holdStaged(second));
  EXPECT_TRUE(Hdf5FileSave::removeOnCommit(save.getTemporaryName(), set.dropped));
  EXPECT_TRUE(save.commit()) << save.getError();
  EXPECT_EQ(setTag(set), "Here");
  EXPECT_EQ(sortedFilesIn(set.beside), (std::vector<std::string>{"Geom1.brep", "Geom2.brep"}));
}

// The record a killed commit leaves lies in a folder that others may write: what a damaged or
// hostile one names is carried out only as far as a save of the project could have written it
// (renames from a save's own temporary or staged names, removals of regular files beside the
// project file or below), the rest is left alone, and the record goes. Each opening runs in a
// child, which must end normally.
TEST(Hdf5ProjectFile, ADamagedOrHostileRecordOfACommitRenamesAndRemovesNothingElse)
{
  const std::string folder = freshFolder("hostile record");
  const std::string outside = freshFolder("hostile record, outside");
  const SetFiles set(folder);
  ASSERT_EQ(mkdir(set.beside.c_str(), 0755), 0);
  ASSERT_TRUE(saveSet(set, "Old"));
  const std::string victim = outside + "/victim.txt", plain = set.beside + "/notes.txt";
  const std::string linked = folder + "/linked"; // a folder beside the project that leads outside
  ASSERT_EQ(symlink(outside.c_str(), linked.c_str()), 0);
  const std::string lock = folder + "/.project.kvdb.lock";
  const std::string head = "korvan set commit 1\n";
  const auto R = [](const std::string& from, const std::string& to) { return "R" + from + '\0' + to + '\0'; };
  const auto U = [](const std::string& path) { return "U" + path + '\0'; };
  const std::string staged = set.beside + "/.Geom1.brep.tmp1-2.brep";
  const std::string unmade = set.beside + "/.Geom9.brep.tmp1-2.brep"; // a staged name with no file
  struct Case
  {
    const char* what;
    std::string record;
  };
  const std::vector<Case> cases{
    {"no record at all", "\x01\x02garbage\n"},
    {"cut short", head + R(staged, set.first)},
    {"end before its last entry", head + "E\n" + U(set.second)},
    {"a rename of a name no save writes", head + R(plain, set.first) + "E\n"},
    {"a rename into another folder", head + R(staged, outside + "/Geom1.brep") + "E\n"},
    {"a removal outside", head + R(unmade, set.beside + "/Geom9.brep") + U(victim) + "E\n"},
    {"a removal through a link", head + R(unmade, set.beside + "/Geom9.brep") + U(linked + "/victim.txt") + "E\n"},
    {"a removal beside the target of a rename outside",
     head + R(outside + "/.v.txt.tmp1-2.txt", outside + "/v.txt") + U(victim) + "E\n"},
    {"a removal of a folder", head + U(set.beside) + "E\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::ofstream(victim) << "victim";
    std::ofstream(plain) << "notes";
    std::ofstream(staged) << "staged";
    {
      std::ofstream out(lock, std::ios::binary);
      out << c.record;
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
      {
        const Hdf5FileSave::ReadHold hold(set.target);
      }
      _exit(0);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Hdf5Test::fileBytes(victim), "victim");
    EXPECT_EQ(Hdf5Test::fileBytes(plain), "notes");
    EXPECT_EQ(setTag(set), "Old");
    EXPECT_EQ(access(lock.c_str(), F_OK), -1) << "the record stayed";
    EXPECT_EQ(access((outside + "/Geom1.brep").c_str(), F_OK), -1);
    unlink(staged.c_str());
  }
  // A whole record of a save is carried out, the removal beside the project file too.
  std::ofstream(staged) << "staged";
  std::ofstream(lock, std::ios::binary) << head + R(staged, set.first) + U(plain) + "E\n";
  {
    const Hdf5FileSave::ReadHold hold(set.target);
  }
  EXPECT_EQ(Hdf5Test::fileBytes(set.first), "staged");
  EXPECT_EQ(access(plain.c_str(), F_OK), -1);
  EXPECT_EQ(Hdf5Test::fileBytes(victim), "victim");
}

namespace
{
// A saved set ("Old") in a folder of its own, a file outside that folder that nothing may touch,
// and the record of a killed save that renames a staged file over the set's first file and
// removes a plain file beside the project file, for its lock file.
struct SetWithRecord
{
  explicit SetWithRecord(const std::string& name)
    : folder(freshFolder(name)), outside(freshFolder(name + ", outside")), set(folder),
      victim(outside + "/victim.txt"), plain(set.beside + "/notes.txt"), staged(set.beside + "/.Geom1.brep.tmp1-2.brep"),
      lock(folder + "/.project.kvdb.lock"),
      valid(std::string("korvan set commit 1\n") + "R" + staged + '\0' + set.first + '\0' + "U" + plain + '\0' + "E\n")
  {
    EXPECT_EQ(mkdir(set.beside.c_str(), 0755), 0);
    EXPECT_TRUE(saveSet(set, "Old"));
    for (const std::string& file : {set.target, set.first, set.second})
    {
      kept[file] = Hdf5Test::fileBytes(file);
    }
  }
  // The set saved as it was, the file outside, and the files the record names.
  void reset() const
  {
    for (const auto& [path, bytes] : kept)
    {
      MutationTest::writeBytes(path, bytes);
    }
    MutationTest::writeBytes(victim, "victim");
    MutationTest::writeBytes(plain, "notes");
    MutationTest::writeBytes(staged, "staged");
  }
  // Damaged copies of the record, each met by `meet` with the set reset: "read" or "refused".
  void expectMutantsReadOrRefused(std::uint64_t seed, int count,
                                  const std::function<std::string(const std::string&)>& meet) const
  {
    const MutationTest::Summary mutants = MutationTest::runMade(
      lock, seed, count,
      [&](const std::string& file, std::mt19937_64& rng) {
        reset();
        MutationTest::writeBytes(file, MutationTest::mutate(valid, rng));
      },
      meet);
    EXPECT_TRUE(mutants.failures.empty()) << mutants.failures.size() << " failures, the first: " << mutants.failures.front();
    EXPECT_GT(mutants.refused, 0);
    EXPECT_GT(mutants.read, 0);
  }
  // Why something outside the project file's folder was touched, or the record stayed; empty otherwise.
  std::string touched() const
  {
    if (Hdf5Test::fileBytes(victim) != "victim" || filesIn(outside) != std::vector<std::string>{"victim.txt"})
    {
      return "something outside the project's folder was touched";
    }
    if (access(lock.c_str(), F_OK) == 0 && !Hdf5Test::fileBytes(lock).empty())
    {
      return "the record stayed";
    }
    return std::string();
  }
  std::string folder, outside;
  SetFiles set;
  std::string victim, plain, staged, lock, valid;
  std::map<std::string, std::string> kept;
};
} // namespace

// Damaged copies of a whole record of a save, and every hostile sample, found in the lock file
// beside a project file by an opening in a child under limits of time and memory: the child
// ends normally, the record goes, nothing outside the project file's folder is touched, and
// the set is either the recorded save's (read) or as it was (refused).
TEST(Hdf5ProjectFile, DamagedRecordsAndHostileSamplesInTheLockFileTouchNothingOutside)
{
  const SetWithRecord r("record mutants");
  ASSERT_FALSE(HasFailure());
  const auto open = [&](const std::string&) -> std::string {
    {
      const Hdf5FileSave::ReadHold hold(r.set.target);
    }
    if (const std::string why = r.touched(); !why.empty())
    {
      return why;
    }
    return Hdf5Test::fileBytes(r.set.first) == "staged" ? "read" : "refused";
  };
  r.expectMutantsReadOrRefused(5100, 300, open);

  r.reset();
  unlink(r.staged.c_str());
  const MutationTest::SampleRun hostile = MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, r.lock, open);
  EXPECT_GT(hostile.tried, 0u);
  EXPECT_TRUE(hostile.failures.empty()) << hostile.failures.front();
  EXPECT_EQ(setTag(r.set), "Old");
}

// The same damaged records and hostile samples met by a save's commit, which holds the lock file
// for itself and carries out or clears what it finds there before its own record: each save goes
// through whole (the project file and the files beside it its own), the record is gone, and
// nothing outside the project file's folder is touched; "read" where the damaged record's
// removal was carried out first.
TEST(Hdf5ProjectFile, DamagedRecordsAndHostileSamplesInTheLockFileBeforeACommitLetItThroughWhole)
{
  const SetWithRecord r("record mutants before a commit");
  ASSERT_FALSE(HasFailure());
  const auto save = [&](const std::string&) -> std::string {
    if (!saveSet(r.set, "New"))
    {
      return "the save failed";
    }
    if (const std::string why = r.touched(); !why.empty())
    {
      return why;
    }
    if (setTag(r.set) != "New")
    {
      return "the save is not whole: " + setTag(r.set);
    }
    return access(r.plain.c_str(), F_OK) != 0 ? "read" : "refused";
  };
  r.expectMutantsReadOrRefused(5600, 200, save);

  r.reset();
  const auto sample = [&](const std::string& file) {
    const std::string outcome = save(file);
    return outcome == "refused" ? outcome : "the save beside a sample ended: " + outcome;
  };
  const MutationTest::SampleRun hostile = MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, r.lock, sample);
  EXPECT_GT(hostile.tried, 0u);
  EXPECT_TRUE(hostile.failures.empty()) << hostile.failures.front();
}
