// Project files that are damaged, foreign or hostile are refused without a crash and leave the
// open projects as they were; parts of a file that cannot be used are skipped with a warning.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <hdf5.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "Application.h"
#include "Hdf5Utilities.h"
#include "IsolatedRead.h"
#include "Hdf5MutationSupport.h"
#include "MutationSupport.h"
#include "ModelTestSupport.h"
#include "Project.h"

using Obj::Application;
using Obj::Project;

namespace {

class HostileFile : public modeltest::ModelTest {
 protected:
  Application& app() { return *Application::_pcSingleton; }

  /// A good file: project "M" (id 1) with objects 2 and 3, the second linking the first.
  std::string goodFile(const std::string& name) {
    const std::string file = modeltest::freshFolder("hostile-" + name) + "/m.kvdb";
    Project* project = app().create_project("M", nullptr);
    auto* a = static_cast<modeltest::TestTypedObject*>(project->add_object("modeltest::TestTypedObject", "A"));
    auto* b = static_cast<modeltest::TestTypedObject*>(project->add_object("modeltest::TestTypedObject", "B"));
    b->Link.set_value(a);
    EXPECT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    app().close_all_projects();
    app().setApplicationFile("");
    return file;
  }

  static void removeAttribute(hid_t file, const char* object, const char* name) {
    const hid_t location = H5Oopen(file, object, H5P_DEFAULT);
    ASSERT_GE(location, 0) << object;
    EXPECT_GE(H5Adelete(location, name), 0) << object << " " << name;
    H5Oclose(location);
  }

  /// Replaces the attribute `name` of the object at path `object` by an unsigned 64-bit one.
  static void replaceByUnsigned64(hid_t file, const char* object, const char* name, unsigned long long value) {
    const hid_t location = H5Oopen(file, object, H5P_DEFAULT);
    ASSERT_GE(location, 0) << object;
    H5Adelete(location, name);
    const hid_t space = H5Screate(H5S_SCALAR);
    const hid_t attribute = H5Acreate2(location, name, H5T_STD_U64LE, space, H5P_DEFAULT, H5P_DEFAULT);
    EXPECT_GE(attribute, 0) << object << " " << name;
    EXPECT_GE(H5Awrite(attribute, H5T_NATIVE_ULLONG, &value), 0) << object << " " << name;
    H5Aclose(attribute);
    H5Sclose(space);
    H5Oclose(location);
  }

  /// Where the header of the object at path begins in the file.
  static std::size_t headerOf(const std::string& file, const char* object) {
    const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    H5O_info_t info;
    const bool found = handle >= 0 && H5Oget_info_by_name(handle, object, &info, H5P_DEFAULT) >= 0;
    if (handle >= 0) H5Fclose(handle);
    return found ? std::size_t(info.addr) : std::string::npos;
  }
};

}  // namespace

TEST_F(HostileFile, RefusedFilesCreateNothing) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> damage;
    const char* error;
  } cases[] = {
      {"text", [](const std::string& f) { std::ofstream(f, std::ios::trunc) << "not a project\n"; },
       "is not a project file"},
      {"empty", [](const std::string& f) { std::ofstream(f, std::ios::trunc); }, "is not a project file"},
      {"truncated",
       [](const std::string& f) {
         std::ifstream in(f, std::ios::binary);
         const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
         std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
       },
       "Error: "},
      {"no tree", [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { H5Ldelete(h, "/Tree", H5P_DEFAULT); }); },
       "no Tree information"},
      {"tree without message", [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { removeAttribute(h, "/Tree", "Msg"); }); },
       "no Tree information"},
      {"newer format",
       [](const std::string& f) {
         modeltest::editHdf5(f, [](hid_t h) { modeltest::replaceStored(h, "/KVDBFormatDescriptor", "FormatMajorVersion", 99u); });
       },
       "newer than this program can read"},
      // Another writer may store the versions as signed or wider integers (h5py stores 64-bit
      // ones); the descriptor then does not read and a newer file opened without a word.
      {"newer format stored as 64-bit signed integers",
       [](const std::string& f) {
         modeltest::editHdf5(f, [](hid_t h) {
           modeltest::replaceStored(h, "/KVDBFormatDescriptor", "FormatMajorVersion", 99L);
           modeltest::replaceStored(h, "/KVDBFormatDescriptor", "FormatMinorVersion", 7L);
         });
       },
       "was written in format 99.7, which is newer than this program can read"},
      // h5py stores a numpy.uint64 as an unsigned 64-bit integer, a type the file's tree holds
      // no value of: such versions were passed over and the newer file opened without a word.
      {"newer format stored as 64-bit unsigned integers",
       [](const std::string& f) {
         modeltest::editHdf5(f, [](hid_t h) {
           replaceByUnsigned64(h, "/KVDBFormatDescriptor", "FormatMajorVersion", 99);
           replaceByUnsigned64(h, "/KVDBFormatDescriptor", "FormatMinorVersion", 7);
         });
       },
       "was written in format 99.7, which is newer than this program can read"},
      {"newer major version stored as a 16-bit integer",
       [](const std::string& f) {
         modeltest::editHdf5(f, [](hid_t h) {
           modeltest::replaceStored(h, "/KVDBFormatDescriptor", "FormatMajorVersion", short{4});
         });
       },
       "was written in format 4.4, which is newer than this program can read"},
      {"zero project id",
       [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1", "ID", 0u); }); },
       "stores an id 0"},
      // An id of a type that is not read, or of 64 bits beyond the 32 of an id, was refused as an
      // id 0, or cut to another id and refused as that one stored twice.
      {"id as text",
       [](const std::string& f) {
         modeltest::editHdf5(f, [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "ID", std::string("2")); });
       },
       "its group /Tree/Proj1/Obj2 stores an id that is no integer of the kinds it reads"},
      {"id as an unsigned 64-bit integer",
       [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { replaceByUnsigned64(h, "/Tree/Proj1/Obj2", "ID", 2); }); },
       "its group /Tree/Proj1/Obj2 stores an id that is no integer of the kinds it reads"},
      {"project id beyond 32 bits",
       [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1", "ID", 4294967298L); }); },
       "its group /Tree/Proj1 stores the id 4294967298, which is no object id"},
      {"no object id",
       [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { removeAttribute(h, "/Tree/Proj1/Obj3", "ID"); }); },
       "its group /Tree/Proj1/Obj3 stores no id"},
      {"duplicate ids",
       [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1/Obj3", "ID", 2u); }); },
       "stores the id 2 twice"},
      {"project id repeated by an object",
       [](const std::string& f) { modeltest::editHdf5(f, [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1/Obj3", "ID", 1u); }); },
       "stores the id 1 twice"},
      {"object id without room after it",
       [](const std::string& f) {
         modeltest::editHdf5(f, [](hid_t h) {
           modeltest::replaceStored(h, "/Tree/Proj1/Obj3", "ID", 4294967295u);
         });
       },
       "stores the id 4294967295, which is above the largest id 2147483647"},
      {"project id above the largest",
       [](const std::string& f) {
         modeltest::editHdf5(
             f, [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1", "ID", 2147483648u); });
       },
       "leaves no room for the ids of new objects"},
      // HDF5 files whose global heap is damaged: the HDF5 library crashed on one and went round
      // for ever on the other in readers that opened them without care.
      {"damaged global heap",
       [](const std::string& f) {
         std::filesystem::copy_file(KORVAN_TEST_DATA "/crash_global_heap_word_2408.h5", f,
                                    std::filesystem::copy_options::overwrite_existing);
       },
       "cannot be read: the HDF5 library stopped the reading process on signal "},
      {"global heap that loops",
       [](const std::string& f) {
         std::filesystem::copy_file(KORVAN_TEST_DATA "/hang_global_heap_word_2457.h5", f,
                                    std::filesystem::copy_options::overwrite_existing);
       },
       "cannot be read: the HDF5 library did not read it within the time allowed."},
      {"loop of groups",
       [](const std::string& f) {
         modeltest::editHdf5(f, [](hid_t h) {
           EXPECT_GE(H5Lcreate_hard(h, "/Tree", h, "/Tree/Proj1/Obj2/Loop", H5P_DEFAULT, H5P_DEFAULT), 0);
         });
       },
       "cannot be read"},
  };
  for (const auto& c : cases) {
    const std::string file = goodFile(c.name);
    c.damage(file);
    modeltest::ConsoleCapture console;
    EXPECT_FALSE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str())) << c.name;
    EXPECT_TRUE(app().get_projects().empty()) << c.name;
    EXPECT_STREQ(app().getApplicationFile(), "") << c.name;
    EXPECT_TRUE(console.anyErrorContains(c.error)) << c.name << ": "
                                                    << (console.errors.empty() ? "" : console.errors.front());
  }
}

// Versions of this program's own format stored as another kind of integer still open.
TEST_F(HostileFile, OurFormatStoredAsSignedIntegersStillOpens) {
  const std::string file = goodFile("signed-versions");
  modeltest::editHdf5(file, [](hid_t h) {
    modeltest::replaceStored(h, "/KVDBFormatDescriptor", "FormatMajorVersion", 3L);
    modeltest::replaceStored(h, "/KVDBFormatDescriptor", "FormatMinorVersion", 4);
  });
  modeltest::ConsoleCapture console;
  EXPECT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()))
      << (console.errors.empty() ? "" : console.errors.front());
  EXPECT_NE(app().get_project("M"), nullptr);
}

TEST_F(HostileFile, NamesAndIdsInUseAreRefusedAndTheOpenProjectsStay) {
  const std::string file = goodFile("in-use");
  modeltest::ConsoleCapture console;
  // The same file again: its name and ids are those of the open project.
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  Project* open = app().get_project("M");
  ASSERT_NE(open, nullptr);
  EXPECT_FALSE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_TRUE(console.anyErrorContains("The project name 'M' of the file is already in use."));
  EXPECT_EQ(app().get_projects(), std::vector<Project*>{open});
  EXPECT_EQ(open->get_num_objects(), 2u);

  // Another name, the same ids.
  app().rename_project("M", "Renamed");
  console.errors.clear();
  EXPECT_FALSE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_TRUE(console.anyErrorContains("The id 1 of the project file is already in use."));
  EXPECT_EQ(app().get_projects().size(), 1u);
}

TEST_F(HostileFile, UnusableGroupsAreSkippedWithAWarning) {
  const std::string file = goodFile("skipped");
  modeltest::editHdf5(file, [](hid_t h) {
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "ClassType", std::string("No::SuchClass"));
    // A project object group that names a project class.
    EXPECT_GE(H5Gclose(H5Gcreate2(h, "/Tree/Proj1/Obj9", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT)), 0);
    const hid_t group = H5Gopen2(h, "/Tree/Proj1/Obj9", H5P_DEFAULT);
    HdfUtilities::writeAttribute(group, "ClassType", std::string("Obj::Project"));
    HdfUtilities::writeAttribute(group, "Version", 0u);
    HdfUtilities::writeAttribute(group, "ID", 9u);
    HdfUtilities::writeAttribute(group, "Label", std::string("P"));
    HdfUtilities::writeAttribute(group, "Suppressed", char(0));
    H5Gclose(group);
    // A project group of a class that is no project.
    EXPECT_GE(H5Gclose(H5Gcreate2(h, "/Tree/Proj20", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT)), 0);
    const hid_t project = H5Gopen2(h, "/Tree/Proj20", H5P_DEFAULT);
    HdfUtilities::writeAttribute(project, "ClassType", std::string("Obj::ProjectObject"));
    HdfUtilities::writeAttribute(project, "ID", 20u);
    HdfUtilities::writeAttribute(project, "InternalName", std::string("Q"));
    H5Gclose(project);
  });
  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app().ExecuteAfterResume();
  EXPECT_TRUE(console.anyWarningContains("/Tree/Proj1/Obj2 holds a class that is not known ('No::SuchClass')"));
  EXPECT_TRUE(console.anyWarningContains("/Tree/Proj1/Obj9 holds a class that is no project object"));
  EXPECT_TRUE(console.anyWarningContains("/Tree/Proj20 holds a class that is no project"));
  ASSERT_EQ(app().get_projects().size(), 1u);
  Project* project = app().get_project("M");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->get_num_objects(), 1u);
  // The remaining object's link names the skipped object: it stays empty.
  auto* b = dynamic_cast<modeltest::TestTypedObject*>(project->get_object(3));
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Link.get_value(), nullptr);
}

TEST_F(HostileFile, AttributesOfTheWrongTypeKeepTheirDefaults) {
  const std::string file = goodFile("wrong-types");
  modeltest::editHdf5(file, [](hid_t h) {
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "Label", 4.5);
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "Suppressed", std::string("yes"));
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "Count", std::string("many"));
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "Flag", 1.0);
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "PropertyVector", std::vector<double>{1, 2, 3, 4});
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "SpaceLocation", std::vector<double>{1, 2, 3, 4, 5, 6});
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "PropertyVectorBool", std::vector<int>{1, 1});
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "Mode", 77u);
    modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "FaceIds", std::vector<unsigned int>{2, 3});
    removeAttribute(h, "/Tree/Proj1/Obj3", "IsChild");
  });
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  Project* project = app().get_project("M");
  auto* a = dynamic_cast<modeltest::TestTypedObject*>(project->get_object(2));
  ASSERT_NE(a, nullptr);
  EXPECT_STREQ(a->Label.get_value(), "");
  EXPECT_FALSE(a->isSuppressed());
  EXPECT_EQ(a->Count.get_value(), 0);
  EXPECT_FALSE(a->Flag.get_value());
  EXPECT_EQ(a->Offset.get_value().x, 0.0);
  EXPECT_EQ(a->Placement.get_value().getPosition().x, 0.0);
  EXPECT_FALSE(a->Fixed.get_value().x);
  // An index outside the list reads back, but names nothing.
  EXPECT_EQ(a->Mode.get_value(), 77);
  EXPECT_EQ(a->Mode.get_value_asString(), nullptr);
  // Ids without names of the same length are refused by the selection.
  EXPECT_TRUE(a->Faces.objects.empty());
  EXPECT_FALSE(project->get_object(3)->IsChild.get_value());
}

TEST_F(HostileFile, AReadThatFailsHalfWayClosesWhatItMade) {
  const std::string file = modeltest::freshFolder("hostile-half-way") + "/h.kvdb";
  app().create_project("First", nullptr)->add_object("Obj::ProjectObject", "Fine");
  app().create_project("Second", nullptr)->add_object("modeltest::TestRunObject", "Fails");
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  app().close_all_projects();
  app().setApplicationFile("");
  modeltest::TestRunObject::failResumes = true;
  modeltest::ConsoleCapture console;
  const bool read = app().resume_from_file(Obj::AppDPHdf5DB, file.c_str());
  modeltest::TestRunObject::failResumes = false;
  EXPECT_FALSE(read);
  EXPECT_TRUE(app().get_projects().empty());
  EXPECT_STREQ(app().getApplicationFile(), "");
  EXPECT_TRUE(console.anyErrorContains("cannot be read: this object cannot be read"));
  // Nothing of the failed read is left behind: the same file opens afterwards.
  EXPECT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_EQ(app().get_projects().size(), 2u);
}

TEST_F(HostileFile, DamagedFilesAreRefusedNamingWhatCannotBeRead) {
  // Bytes overwritten in the middle of a saved file: in an object header (its checksum no longer
  // matches) or in the heap that holds the texts of the attributes.
  const struct {
    const char* name;
    std::function<std::size_t(const std::string& file, const std::string& bytes)> where;
    std::size_t count;
    const char* error;
  } cases[] = {
      {"header of an object", [](const std::string& f, const std::string&) { return headerOf(f, "/Tree/Proj1/Obj2") + 24; },
       16, "cannot be read: the object /Tree/Proj1/Obj2 cannot be read."},
      {"header of the project", [](const std::string& f, const std::string&) { return headerOf(f, "/Tree/Proj1") + 24; },
       16, "cannot be read: the object /Tree/Proj1 cannot be read."},
      {"header of the tree", [](const std::string& f, const std::string&) { return headerOf(f, "/Tree") + 24; }, 16,
       "cannot be read: the object /Tree cannot be read."},
      {"heap of the texts", [](const std::string&, const std::string& bytes) { return bytes.find("GCOL"); }, 4,
       "cannot be read: the attribute "},
  };
  for (const auto& c : cases) {
    const std::string file = goodFile(c.name);
    std::string bytes = modeltest::fileBytes(file);
    const std::size_t offset = c.where(file, bytes);
    ASSERT_LT(offset, bytes.size()) << c.name;
    bytes.replace(offset, c.count, c.count, '\xff');
    modeltest::writeFile(file, bytes);

    // Opened beside a project that stays, of ids the file does not use.
    Project* open = app().create_project("Obj::Project", "Open", "Open", 50);
    ASSERT_NE(open, nullptr);
    open->add_object("modeltest::TestTypedObject", "Kept");
    {
      modeltest::ConsoleCapture console;
      EXPECT_FALSE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str())) << c.name;
      EXPECT_TRUE(console.anyErrorContains(c.error))
          << c.name << ": " << (console.errors.empty() ? "" : console.errors.front());
    }
    EXPECT_EQ(app().get_projects(), std::vector<Project*>{open}) << c.name;
    EXPECT_EQ(open->get_num_objects(), 1u) << c.name;
    EXPECT_STREQ(app().getApplicationFile(), "") << c.name;
    EXPECT_EQ(H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL), 0) << c.name;
    app().close_all_projects();

    // The library closes cleanly after the refusal: what it had read of a damaged object was
    // never freed, and closing it reported an infinite loop. Checked in a process of its own.
    const Viraz::IsolatedOutcome closed = Viraz::runIsolated(
        [&](std::string& out) {
          FILE* errors = std::tmpfile();
          if (!errors || dup2(fileno(errors), 2) < 0) return false;
          app().resume_from_file(Obj::AppDPHdf5DB, file.c_str());
          H5close();
          std::rewind(errors);
          char buffer[4096];
          for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, errors)) > 0;) out.append(buffer, got);
          return true;
        },
        Viraz::IsolatedLimits::forFile(bytes.size()));
    ASSERT_TRUE(closed.ok()) << c.name << ": " << closed.describe();
    EXPECT_EQ(closed.data.find("infinite loop"), std::string::npos) << c.name << ": " << closed.data;
  }
}

// A saved project cut short at every twentieth of its length (and within its first bytes, where
// the superblock lies), each copy opened in a child process of its own under a time limit: refused
// with an error, the projects as they were and no HDF5 object left open; never a crash or a hang.
TEST_F(HostileFile, CopiesCutShortAreRefused) {
  const std::string valid = goodFile("cut");
  const std::string bytes = modeltest::fileBytes(valid);
  const std::string dir = modeltest::freshFolder("hostile-cut");
  std::vector<std::size_t> cuts = {0, 1, 8, 9, 40, 48, 96};
  for (int i = 1; i < 20; ++i) cuts.push_back(bytes.size() * i / 20);
  cuts.push_back(bytes.size() - 1);
  for (const std::size_t cut : cuts) {
    const std::string file = dir + "/cut-" + std::to_string(cut) + ".kvdb";
    modeltest::writeFile(file, bytes.substr(0, cut));
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          modeltest::ConsoleCapture console;
          if (app().resume_from_file(Obj::AppDPHdf5DB, file.c_str())) {
            out = "read";
          } else if (!app().get_projects().empty() || console.errors.empty()) {
            out = "refused with projects left or without an error";
          } else if (H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) != 0) {
            out = "refused with HDF5 objects left open";
          } else {
            out = "refused";
          }
          return true;
        },
        Viraz::IsolatedLimits::forFile(bytes.size()));
    ASSERT_TRUE(o.ok()) << cut << " of " << bytes.size() << ": " << o.describe();
    EXPECT_EQ(o.data, "refused") << cut << " of " << bytes.size();
  }
}

// Damaged copies of a saved project, each opened in a child process beside a project that stays:
// opened with all of its objects (or one left out with a warning), or refused with the open
// project as it was and no HDF5 object left open; never a crash, a hang or an exit. The project is
// damaged in bytes, and so is one whose format versions are stored as unsigned 64-bit integers
// (read from the file itself, as the file's tree holds no such value), which is also damaged
// through HDF5.
TEST_F(HostileFile, MutantsAreOpenedOrRefused) {
  const std::string valid = goodFile("mutants");
  const std::string unsignedVersions = goodFile("mutants-unsigned-versions");
  modeltest::editHdf5(unsignedVersions, [](hid_t h) {
    replaceByUnsigned64(h, "/KVDBFormatDescriptor", "FormatMajorVersion", 3);
    replaceByUnsigned64(h, "/KVDBFormatDescriptor", "FormatMinorVersion", 4);
  });
  const std::string dir = modeltest::freshFolder("hostile-mutant");
  const auto open = [&](const std::string& file) -> std::string {
    Project* open = app().create_project("Obj::Project", "Open", "Open", 50);
    if (!open || !open->add_object("modeltest::TestTypedObject", "Kept")) return "no project to keep";
    // A copy damaged through HDF5 may have lost the group of the project or of an object
    // whole: it holds that much less. One whose links cannot be gone through holds them all.
    std::size_t storedProjects = 0, storedObjects = 0;
    {
      Hdf5ErrorHandlerResource quiet;
      Hdf5FileResource h(H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
      std::vector<std::string> links;  // the paths of the file's links (its objects)
      const auto collectLinks = [](hid_t, const char* name, const H5L_info_t*, void* data) -> herr_t {
        static_cast<std::vector<std::string>*>(data)->push_back(name);
        return 0;
      };
      if (*h < 0 || H5Lvisit(*h, H5_INDEX_NAME, H5_ITER_NATIVE, collectLinks, &links) < 0)
        links = {"Tree/Proj1", "Tree/Proj1/Obj2", "Tree/Proj1/Obj3"};
      for (const std::string& name : links) {
        const auto depth = std::count(name.begin(), name.end(), '/');
        storedProjects += name.rfind("Tree/", 0) == 0 && depth == 1;
        storedObjects += name.rfind("Tree/", 0) == 0 && depth == 2;
      }
    }
    modeltest::ConsoleCapture console;
    if (app().resume_from_file(Obj::AppDPHdf5DB, file.c_str())) {
      const std::vector<Project*> projects = app().get_projects();
      if (projects.size() != 1u + storedProjects)
        return "opened with " + std::to_string(projects.size() - 1) + " projects";
      if (!storedProjects) return "read";
      const Project* read = projects.front() == open ? projects.back() : projects.front();
      const std::size_t objects = read->get_num_objects();
      if (objects != storedObjects && console.warnings.empty())
        return "opened with " + std::to_string(objects) + " objects and no warning";
      if (open->get_num_objects() != 1u) return "opened and changed the open project";
      return "read";
    }
    if (app().get_projects() != std::vector<Project*>{open} || open->get_num_objects() != 1u)
      return "refused but changed the open projects";
    if (console.errors.empty()) return "refused without an error";
    if (H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) != 0) return "refused with HDF5 objects left open";
    return "refused";
  };
  const std::string bytes = modeltest::fileBytes(unsignedVersions);
  const struct {
    const char* name;
    MutationTest::Summary summary;
  } runs[] = {
      {"bytes", MutationTest::runMutants(modeltest::fileBytes(valid), dir + "/m.kvdb", 9100, 150, open)},
      {"unsigned versions, bytes", MutationTest::runMutants(bytes, dir + "/u.kvdb", 9300, 150, open)},
      {"unsigned versions, HDF5",
       MutationTest::runMade(
           dir + "/h.kvdb", 9500, 150,
           [&](const std::string& file, std::mt19937_64& rng) {
             MutationTest::writeBytes(file, bytes);
             for (int k = 0, n = 1 + int(rng() % 3); k < n; ++k) MutationTest::mutateHdf5(file, rng);
           },
           open)},
  };
  for (const auto& run : runs) {
    EXPECT_TRUE(run.summary.failures.empty()) << run.name << ": " << MutationTest::joined(run.summary.failures);
    EXPECT_GT(run.summary.refused, 0) << run.name;
  }
  // The file of unsigned versions itself opens.
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        out = open(unsignedVersions);
        return true;
      },
      Viraz::IsolatedLimits());
  EXPECT_TRUE(o.ok() && o.data == "read") << o.describe() << " " << o.data;
}

// An object id stored as a signed integer (as a peer tool may write it) passes the check of the
// file's ids, so the object is read with it, and the links to it come back: the object was
// skipped as one whose id "is not free", after the check had taken the same id as valid.
TEST_F(HostileFile, AnObjectIdOfAnyStoredIntegerTypeIsTaken) {
  const struct {
    const char* name;
    std::function<void(hid_t)> store;
  } cases[] = {
      {"int", [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "ID", 2); }},
      {"long", [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "ID", 2L); }},
      {"unsigned", [](hid_t h) { modeltest::replaceStored(h, "/Tree/Proj1/Obj2", "ID", 2u); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = goodFile(std::string("id-") + c.name);
    modeltest::editHdf5(file, c.store);
    modeltest::ConsoleCapture console;
    ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
    app().ExecuteAfterResume();
    EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
    Project* project = app().get_project("M");
    ASSERT_NE(project, nullptr);
    auto* a = dynamic_cast<modeltest::TestTypedObject*>(project->get_object(2));
    auto* b = dynamic_cast<modeltest::TestTypedObject*>(project->get_object(3));
    ASSERT_TRUE(a && b);
    EXPECT_STREQ(a->Label.get_value(), "A");
    EXPECT_EQ(b->Link.get_value(), a);
    app().close_all_projects();
    app().setApplicationFile("");
  }
}

// Every hostile sample (HDF5 files of other readers among them, and files of other formats)
// opened as a project file in a child process of its own beside a project that stays: refused
// with an error, the open project as it was and no HDF5 object left open; never a crash, a hang
// or an exit.
TEST_F(HostileFile, HostileSamplesAreRefused) {
  const std::string dir = modeltest::freshFolder("hostile-samples");
  const MutationTest::SampleRun run =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, dir + "/sample.kvdb", [&](const std::string& file) {
        Project* open = app().create_project("Obj::Project", "Open", "Open", 50);
        if (!open || !open->add_object("modeltest::TestTypedObject", "Kept")) return std::string("no project to keep");
        modeltest::ConsoleCapture console;
        if (app().resume_from_file(Obj::AppDPHdf5DB, file.c_str())) return std::string("read");
        if (app().get_projects() != std::vector<Project*>{open} || open->get_num_objects() != 1u)
          return std::string("refused but changed the open projects");
        if (console.errors.empty()) return std::string("refused without an error");
        if (H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL) != 0) return std::string("refused with HDF5 objects left open");
        return std::string("refused");
      },
      // The open reads the file once more in a child of its own, under the same limits.
      2.5);
  EXPECT_GT(run.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
}

// A project file that another program holds open for writing is refused saying so, where it was
// "not a project file"; a missing one says that it is missing. Once the other program has closed
// the file, it opens.
TEST_F(HostileFile, FilesThatCannotBeOpenedSayWhy) {
  const std::string file = goodFile("held");
  int ready[2];
  int done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::close(ready[0]);
    ::close(done[1]);
    const char state = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT) >= 0 ? '1' : '0';
    if (::write(ready[1], &state, 1) != 1) std::_Exit(1);
    char end;
    while (::read(done[0], &end, 1) > 0) {
    }
    std::_Exit(0);
  }
  ::close(ready[1]);
  ::close(done[0]);
  char state = 0;
  ASSERT_EQ(::read(ready[0], &state, 1), 1);
  ::close(ready[0]);
  EXPECT_EQ(state, '1');
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {file, "Error: The project file " + file + " cannot be read: it is open for writing in another program."},
      {file + ".missing",
       "Error: The project file " + file + ".missing cannot be read: it cannot be opened (No such file or directory)."},
  };
  for (const auto& c : cases) {
    modeltest::ConsoleCapture console;
    EXPECT_FALSE(app().resume_from_file(Obj::AppDPHdf5DB, c.path.c_str())) << c.path;
    EXPECT_TRUE(app().get_projects().empty()) << c.path;
    ASSERT_FALSE(console.errors.empty()) << c.path;
    EXPECT_EQ(console.errors.front(), c.error + "\n");
  }
  ::close(done[1]);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_NE(app().get_project("M"), nullptr);
}
