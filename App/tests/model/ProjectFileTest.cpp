// The project file: layout (checked with h5dump), reopening equal (checked with h5diff of a
// re-save), failed saves that keep the old file, and files that are refused.

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "../../../Base/tests/FullDisk.h"
#include "../../../Base/tests/WaitingChild.h"
#include "AnnotationsGroup.h"
#include "Application.h"
#include "DataPersistenceAttribute.h"
#include "ApplicationDPExporter.h"
#include "EditorCoreData.h"
#include "EditorCoreEntry.h"
#include "EditorCoreTable.h"
#include "ExceptionHandler.h"
#include "Hdf5FileSave.h"
#include "Hdf5FileWriter.h"
#include "IsolatedRead.h"
#include "ModelTestSupport.h"
#include "MutationSupport.h"
#include "Project.h"
#include "TemporaryFiles.h"
#include "ProjectObjectGroup.h"
#include "TopologyFeature.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObject;
using modeltest::TestTypedObject;

namespace {

std::string number(double value) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.17g", value);
  return text;
}

/// Everything a test object holds, as text, for comparing before saving and after reading.
std::string describe(const ProjectObject* object) {
  std::ostringstream out;
  out << object->getObjectId() << " " << object->getTypeId().get_name() << " '"
      << object->Label.get_value() << "' s" << object->isSuppressed() << " c"
      << object->IsChild.get_value() << " v" << object->getVersion();
  if (const auto* typed = dynamic_cast<const TestTypedObject*>(object)) {
    const auto& p = typed->Placement.get_value();
    double q[4];
    p.getRotation().getValue(q[0], q[1], q[2], q[3]);
    out << " count " << typed->Count.get_value() << " factor " << number(typed->Factor.get_value())
        << " note '" << typed->Note.get_value() << "' flag " << typed->Flag.get_value() << " mode "
        << typed->Mode.get_value() << " length " << number(typed->Length.get_value()) << " offset "
        << number(typed->Offset.get_value().x) << "," << number(typed->Offset.get_value().y) << ","
        << number(typed->Offset.get_value().z) << " direction " << number(typed->Direction.get_value().z)
        << " fixed " << typed->Fixed.get_value().x << typed->Fixed.get_value().y
        << typed->Fixed.get_value().z << " free " << typed->Free.get_value().x
        << typed->Free.get_value().y << typed->Free.get_value().z << " at "
        << number(p.getPosition().x) << "," << number(p.getPosition().y) << ","
        << number(p.getPosition().z) << " q " << number(q[0]) << "," << number(q[1]) << ","
        << number(q[2]) << "," << number(q[3]) << " link "
        << (typed->Link.get_value() ? typed->Link.get_value()->getObjectId() : 0) << " faces";
    for (std::size_t i = 0; i < typed->Faces.objects.size(); ++i) {
      out << " " << (typed->Faces.objects[i] ? typed->Faces.objects[i]->getObjectId() : 0) << ":"
          << (i < typed->Faces.names.size() ? typed->Faces.names[i] : "?");
    }
    out << " table " << typed->TableKind.get_value();
    const kvGph::EditorCoreTable* table =
        const_cast<TestTypedObject*>(typed)->getCoreTableData()->getTable();
    for (int row = 0; row < table->rowCount(); ++row) {
      kvGph::LoadStepValueType type;
      std::vector<double> values;
      std::vector<bool> flags;
      table->getEntry(row)->getEntryData(type, values, flags);
      out << " [";
      for (std::size_t k = 0; k < values.size(); ++k) out << number(values[k]) << (flags[k] ? "*" : "") << " ";
      out << "]";
    }
  }
  if (const auto* group = dynamic_cast<const Obj::ProjectObjectGroup*>(object)) {
    out << " members";
    for (const ProjectObject* member : group->get_objects()) out << " " << member->getObjectId();
  }
  if (const auto* feature = dynamic_cast<const Obj::TopologyFeature*>(object)) {
    out << " rigid " << feature->RigidBody.get_value() << " meshed " << feature->isMeshed
        << " source '" << feature->Source.get_value() << "' at "
        << number(feature->Placement.get_value().getPosition().y);
  }
  return out.str();
}

std::string describe(const Application& application) {
  std::ostringstream out;
  for (const Project* project : application.get_projects()) {
    out << "project " << project->getProjectId() << " " << project->getTypeId().get_name() << " '"
        << project->get_name() << "' '" << project->getProjectName() << "'\n";
    std::vector<ProjectObject*> objects = project->get_objects();
    std::sort(objects.begin(), objects.end(), [](const ProjectObject* a, const ProjectObject* b) {
      return a->getObjectId() < b->getObjectId();
    });
    for (const ProjectObject* object : objects) out << "  " << describe(object) << "\n";
  }
  return out.str();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void addRow(TestTypedObject* object, const std::vector<bool>& flags, const std::vector<double>& values) {
  object->getCoreTableData()->getTable()->append(flags, values, kvGph::TableStepValue);
}

class ProjectFile : public modeltest::ModelTest {
 protected:
  Application& app() { return *Application::_pcSingleton; }

  TestTypedObject* typed(Project* project, const char* label, int kind) {
    auto* object = static_cast<TestTypedObject*>(project->add_object("modeltest::TestTypedObject", label));
    object->TableKind.set_value(static_cast<long>(kind));
    return object;
  }

  /// A project with a group (holding a nested group), links, a selection with a null entry, a
  /// topology feature and tables of the kinds 0, 2, 8 and 10.
  void buildModel() {
    Project* project = app().create_project("Model", "The model");
    TestTypedObject* a = typed(project, "Alpha", Obj::TableTimeValue);
    TestTypedObject* b = typed(project, "Beta", Obj::TableTimeXYZImposed);
    TestTypedObject* c = typed(project, "Gamma", Obj::TableTimeTwoVectorsImposedSecond);
    TestTypedObject* d = typed(project, "Delta", Obj::TableTimeTwoVectorsImposedBoth);
    auto* outer = static_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "Outer"));
    auto* inner = static_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "Inner"));
    auto* feature = static_cast<Obj::TopologyFeature*>(project->add_object("Obj::TopologyFeature", "Body"));
    Project* second = app().create_project("Library", nullptr);
    typed(second, "Other", Obj::TableNone)->Note.set_value(std::string("in the second project"));

    a->Count.set_value(-42L);
    a->Factor.set_value(0.1 + 0.2);
    a->Note.set_value(std::string("text with \"quotes\" and ünïcode"));
    a->Flag.set_value(true);
    a->Mode.set_value("Fast");
    a->Length.set_value(12.5);
    a->Offset.set_value(1.0 / 3.0, -2.0, 1e-300);
    a->Direction.set_value(0, 0, -1);
    a->Fixed.set_value(true, false, true);
    a->Free.set_value(false, true, false);
    a->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3<double>(1, 2, 3),
                                                Viraz::SpaceRotation(0, 0, 0.6, 0.8)));
    a->Link.set_value(b);
    a->Faces.set_values({b, nullptr, c}, {"Face1", "Face9", "Edge2"});
    a->suppress();
    addRow(a, {true, true}, {0, 5});
    addRow(a, {true, true}, {1, 7});
    addRow(a, {true, true}, {kvGph::unsetValue(), kvGph::unsetValue()});
    addRow(b, {true, false, true, false}, {0, 1, 2, 3});
    addRow(b, {true, true, true, true}, {1, 4, 5, 6});
    addRow(c, {true, true, true, true, false, true, false}, {0, 1, 2, 3, 4, 5, 6});
    addRow(d, {true, false, true, false, true, false, true}, {2, 1, 2, 3, 4, 5, 6});
    c->Link.set_value(d);
    d->setChild();
    outer->add_object(c);
    outer->add_object(inner);
    inner->add_object(d);
    feature->RigidBody.set_value(true);
    feature->isMeshed = true;
    feature->Source.set_value("STEP");
    feature->Placement.set_position_value(Viraz::Vector3<double>(0, 2.5, 0));
  }

  /// A FEM-kind project ("Fem" by default); the name of its folder beside the project file ("/proj<id>").
  std::string addFemProject(const char* name = "Fem") {
    auto* fem = new modeltest::TestFemProject();
    fem->setInternalName(name);
    app().create_project(fem);
    return "/proj" + std::to_string(fem->getProjectId());
  }

  /// Writes "result.txt" holding the text into the folder, as a run leaves its results there.
  static void writeResult(const std::string& base, const char* text) {
    QFile marker(QString::fromStdString(base + "/result.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write(text);
  }

  /// Saves the application as old/run.kvdb in `folder`, with a run's result "old" in the folder
  /// `proj` beside it, then elsewhere (new/run.kvdb), with a run there leaving "new"; the bytes
  /// of the old file.
  std::string saveOldThenNew(const std::string& proj) {
    const std::string old = folder + "/old/run.kvdb";
    EXPECT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, old.c_str()));
    writeResult(folder + "/old/run" + proj, "old");
    const std::string bytes = fileBytes(old);
    EXPECT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/new/run.kvdb").c_str()));
    writeResult(folder + "/new/run" + proj, "new");
    return bytes;
  }

  /// Runs `work` in a child as the test's own user, made nobody when it is the superuser (for
  /// whom every folder is writable), everything in `folder` given to nobody first; the outcome's
  /// data is what `work` returns.
  Viraz::IsolatedOutcome asNobody(const std::function<std::string()>& work) {
    const uid_t nobody = 65534;
    bool given = ::chown(folder.c_str(), nobody, nobody) == 0;
    QDirIterator entries(QString::fromStdString(folder), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) given = ::chown(QFile::encodeName(entries.next()).constData(), nobody, nobody) == 0 && given;
    Viraz::IsolatedLimits limits;
    limits.seconds = 60;
    return Viraz::runIsolated(
        [&](std::string& out) {
          if (!given || (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))) {
            out = "cannot become nobody";
            return false;
          }
          out = work();
          return true;
        },
        limits);
  }

  /// The names in the folder, hidden ones too, blank-separated.
  static std::string entriesOf(const std::string& path) {
    return QDir(QString::fromStdString(path))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
        .join(' ')
        .toStdString();
  }

  std::string folder;
};

}  // namespace

TEST_F(ProjectFile, SavedLayoutReopensEqualAndResavesIdentically) {
  buildModel();
  folder = modeltest::freshFolder("project-file-roundtrip");
  const std::string file = folder + "/model.kvdb";
  const std::string before = describe(app());
  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_EQ(app().getApplicationFile(), file);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/model/proj1")).isDir());
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/model/proj9")).isDir());
  // No temporary file is left beside the target.
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files), QStringList{"model.kvdb"});

  // The layout as an independent reader sees it.
  const std::string header = modeltest::h5dumpOf(file, {"-H"});
  for (const char* group : {"GROUP \"KVDBFormatDescriptor\"", "GROUP \"Units\"", "GROUP \"Tree\"",
                            "GROUP \"Proj1\"", "GROUP \"Proj9\"", "GROUP \"Obj2\"", "GROUP \"Obj6\""}) {
    EXPECT_NE(header.find(group), std::string::npos) << group;
  }
  const auto attribute = [&](const std::string& path) {
    return modeltest::h5dumpOf(file, {"-a", QString::fromStdString(path)});
  };
  // Members nest inside their group: Gamma (4) and Inner (7) in Outer (6), Delta (5) in Inner.
  EXPECT_NE(attribute("/Tree/Proj1/Obj6/Obj4/ClassType").find("modeltest::TestTypedObject"),
            std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj6/Obj7/Obj5/ID").find("H5T_STD_U32LE"), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj6/ClassType").find("Obj::ProjectObjectGroup"), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/ClassType").find("\"Obj::Project\""), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/InternalName").find("\"Model\""), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Label").find("\"The model\""), std::string::npos);
  const std::string suppressed = attribute("/Tree/Proj1/Obj2/Suppressed");
  EXPECT_NE(suppressed.find("H5T_STD_I8LE"), std::string::npos) << suppressed;
  EXPECT_NE(suppressed.find("(0): 1"), std::string::npos) << suppressed;
  const std::string flags = attribute("/Tree/Proj1/Obj2/PropertyVectorBool");
  EXPECT_NE(flags.find("H5T_STD_I32LE"), std::string::npos) << flags;
  EXPECT_NE(flags.find("SIMPLE { ( 3 ) / ( 3 ) }"), std::string::npos) << flags;
  EXPECT_NE(flags.find("1, 0, 1"), std::string::npos) << flags;
  EXPECT_NE(attribute("/Tree/Proj1/Obj2/Free").find("0, 1, 0"), std::string::npos);
  const std::string placement = attribute("/Tree/Proj1/Obj2/SpaceLocation");
  EXPECT_NE(placement.find("H5T_IEEE_F64LE"), std::string::npos);
  EXPECT_NE(placement.find("SIMPLE { ( 7 ) / ( 7 ) }"), std::string::npos) << placement;
  EXPECT_NE(attribute("/Tree/Proj1/Obj2/Direction").find("SIMPLE { ( 3 ) / ( 3 ) }"), std::string::npos);
  const std::string times = attribute("/Tree/Proj1/Obj2/tableTimes");
  EXPECT_NE(times.find("SIMPLE { ( 3 ) / ( 3 ) }"), std::string::npos) << times;
  EXPECT_NE(times.find("7.88861e-31"), std::string::npos) << times;
  const std::string imposed = attribute("/Tree/Proj1/Obj3/tableImposedX");
  EXPECT_NE(imposed.find("H5T_STD_I8LE"), std::string::npos) << imposed;
  EXPECT_NE(imposed.find("0, 1"), std::string::npos) << imposed;
  EXPECT_NE(attribute("/Tree/Proj1/Obj6/Obj4/tableImposedX2").find("SIMPLE { ( 1 ) / ( 1 ) }"),
            std::string::npos);
  // Kind 8 stores the second vector's marks only; kind 10 both.
  EXPECT_NE(attribute("/Tree/Proj1/Obj6/Obj4/tableImposedX").find("unable to open attribute"),
            std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj6/Obj7/Obj5/tableImposedX").find("H5T_STD_I8LE"), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj8/RigidBody").find("H5T_STD_I8LE"), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj8/IsMeshed").find("(0): 1"), std::string::npos);
  EXPECT_NE(attribute("/Tree/Proj1/Obj8/Source").find("\"STEP\""), std::string::npos);
  EXPECT_NE(attribute("/KVDBFormatDescriptor/FormatMajorVersion").find("H5T_STD_U32LE"), std::string::npos);
  EXPECT_NE(attribute("/Units/systemUnits").find("STRING"), std::string::npos);

  // Reopened: the same projects and objects, links relinked, the null selection entry gone.
  app().close_all_projects();
  app().setApplicationFile("");
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app().ExecuteAfterResume();
  EXPECT_TRUE(console.errors.empty()) << console.errors.front();
  std::string expected = before;
  const std::string withNull = " faces 3:Face1 0:Face9 4:Edge2";
  ASSERT_NE(expected.find(withNull), std::string::npos);
  expected.replace(expected.find(withNull), withNull.size(), " faces 3:Face1 4:Edge2");
  EXPECT_EQ(describe(app()), expected);
  EXPECT_EQ(app().getApplicationFile(), file);
  EXPECT_STREQ(app().get_project("Model")->getProjectName(), "The model");

  // A re-save is the same file to h5diff.
  const std::string again = folder + "/again.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, again.c_str()));
  const modeltest::ToolResult diff = modeltest::runTool(
      QStringLiteral("/usr/bin/h5diff"), {QString::fromStdString(file), QString::fromStdString(again)});
  EXPECT_EQ(diff.exitCode, 0) << diff.out << diff.err;
  EXPECT_EQ(diff.out, "");

  // New objects take ids above every stored one.
  ProjectObject* fresh = app().get_project("Model")->add_object("Obj::ProjectObject", "New");
  EXPECT_EQ(fresh->getObjectId(), 11u);
}

TEST_F(ProjectFile, AFailedSaveLeavesTheOldFileByteForByte) {
  buildModel();
  folder = modeltest::freshFolder("project-file-failure");
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const std::string bytes = fileBytes(file);
  ASSERT_FALSE(bytes.empty());

  TestTypedObject::failSaves = true;
  std::string thrown;
  try {
    app().save_as_file(Obj::AppDPHdf5DB, file.c_str());
  } catch (const std::string& text) {
    thrown = text;
  }
  TestTypedObject::failSaves = false;
  EXPECT_EQ(thrown, "Unable to write Count.");
  EXPECT_EQ(fileBytes(file), bytes);
  EXPECT_EQ(QDir(QString::fromStdString(folder)).entryList(QDir::Files), QStringList{"model.kvdb"});

  // A failure to a new place leaves the application file and creates no folder.
  TestTypedObject::failSaves = true;
  const std::string elsewhere = folder + "/other/place.kvdb";
  EXPECT_THROW(app().save_as_file(Obj::AppDPHdf5DB, elsewhere.c_str()), std::string);
  TestTypedObject::failSaves = false;
  EXPECT_EQ(app().getApplicationFile(), file);
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/other")));

  // Refusals that write nothing: no extension, a folder that cannot be made.
  modeltest::ConsoleCapture console;
  EXPECT_FALSE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/v1.2/model").c_str()));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/v1.2")));
  QFile blocker(QString::fromStdString(folder + "/blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/blocked.kvdb").c_str()));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/blocked.kvdb")));
  EXPECT_TRUE(console.anyErrorContains("Error: Cannot create the folder"));
  EXPECT_EQ(app().getApplicationFile(), file);
  EXPECT_FALSE(app().save_as_file(Obj::AppDPFileType(7), file.c_str()));
  EXPECT_EQ(fileBytes(file), bytes);
}

TEST_F(ProjectFile, AClassTypeThatCannotBeWrittenThrowsTheModelsException) {
  buildModel();
  folder = modeltest::freshFolder("project-file-class-type");
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  Project* project = app().get_project("Model");
  ASSERT_NE(project, nullptr);
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  ASSERT_GE(handle, 0);
  {
    Hdf5FileWriter writer(handle, kvHdf5Utils::FILE_TYPE_PROJECT);
    for (const auto& [label, text] :
         {std::pair<const char*, const char*>{"Alpha", "Unable to write TestTypedObject::ClassType."},
          {"Outer", "Unable to write ProjectObjectGroup::ClassType."},
          {"Body", "Unable to write TopologyFeature::ClassType."}}) {
      ProjectObject* object = nullptr;
      for (ProjectObject* candidate : project->get_objects())
        if (std::string(candidate->Label.get_value()) == label) object = candidate;
      ASSERT_NE(object, nullptr) << label;
      std::string thrown;
      try {
        object->save(writer, "/Tree/Elsewhere");
      } catch (const Viraz::ExceptionHandler& error) {
        thrown = error.what();
      }
      EXPECT_EQ(thrown, text) << label;
    }
  }
  H5Fclose(handle);
}

TEST_F(ProjectFile, SavingElsewhereCopiesTheProjectFolders) {
  folder = modeltest::freshFolder("project-file-copy");
  auto* fem = new modeltest::TestFemProject();
  fem->setInternalName("Fem");
  app().create_project(fem);
  Project* plain = app().create_project("Plain", nullptr);
  const std::string first = folder + "/a/run.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, first.c_str()));
  const std::string femFolder = "/proj" + std::to_string(fem->getProjectId());
  const std::string plainFolder = "/proj" + std::to_string(plain->getProjectId());
  for (const std::string& sub : {femFolder, plainFolder}) {
    QFile marker(QString::fromStdString(folder + "/a/run" + sub + "/result.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("solved");
  }
  // The FEM project's folder moves with the file; a plain project's folder does not.
  const std::string second = folder + "/b/run.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, second.c_str()));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/b/run" + femFolder + "/result.txt")));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/b/run" + plainFolder + "/result.txt")));
  EXPECT_TRUE(QFileInfo(QString::fromStdString(folder + "/b/run" + plainFolder)).isDir());

  // A project folder that cannot be made or filled fails the save: no file, the application
  // file stays.
  QDir().mkpath(QString::fromStdString(folder + "/c/run"));
  QFile blocker(QString::fromStdString(folder + "/c/run" + femFolder));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  modeltest::ConsoleCapture console;
  EXPECT_FALSE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/c/run.kvdb").c_str()));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/c/run.kvdb")));
  EXPECT_EQ(app().getApplicationFile(), second);
  EXPECT_TRUE(console.anyErrorContains("Error: Cannot create the folder"));

  EXPECT_FALSE(plain->copyProjectFiles(QString::fromStdString(folder + "/a/run"),
                                       QString::fromStdString(folder + "/b/run"), false));
  EXPECT_TRUE(plain->copyProjectFiles(QString::fromStdString(folder + "/a/run"),
                                      QString::fromStdString(folder + "/b/run"), true));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/b/run" + plainFolder + "/result.txt")));
  // A copy into itself is refused, and links are neither followed nor copied.
  EXPECT_FALSE(Project::copyPath(QString::fromStdString(folder + "/a"),
                                 QString::fromStdString(folder + "/a/inside"), true));
  EXPECT_FALSE(Project::copyPath(QString::fromStdString(folder + "/missing"),
                                 QString::fromStdString(folder + "/d"), true));
  // The copy says so, where it left the links out without a word: a project working with the
  // copy missed them (here a link to a folder, and one to a file in a sub-folder).
  const std::string linked = folder + "/a/run" + femFolder;
  ASSERT_TRUE(QFile::link(QStringLiteral("/etc"), QString::fromStdString(linked + "/etc")));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(linked + "/sub")));
  ASSERT_TRUE(QFile::link(QString::fromStdString(linked + "/result.txt"), QString::fromStdString(linked + "/sub/mesh.inp")));
  modeltest::ConsoleCapture links;
  EXPECT_TRUE(Project::copyPath(QString::fromStdString(linked), QString::fromStdString(folder + "/e"), false));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/e/etc")));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/e/sub/mesh.inp")));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(folder + "/e/result.txt")));
  std::sort(links.warnings.begin(), links.warnings.end());
  EXPECT_EQ(links.warnings, (std::vector<std::string>{"Warning: The link " + linked + "/etc is not copied with its folder.\n",
                                                      "Warning: The link " + linked + "/sub/mesh.inp is not copied with its folder.\n"}));
}

// A save under a new name that a full disk stops at the project file, after the FEM project's
// folder was copied beside it, changes nothing: onto a project file of an earlier save, that
// file keeps its own project folder (the runs it was saved with), and in a new place nothing
// is left, neither the copy nor the folders made for it. Run in a child whose file-size limit
// lets the small result file through and stops the larger project file.
TEST_F(ProjectFile, ASaveElsewhereThatFailsKeepsTheProjectFoldersThere) {
  folder = modeltest::freshFolder("project-file-copy-full");
  const std::string proj = addFemProject();
  const std::string old = folder + "/old/run.kvdb";
  const std::string oldBytes = saveOldThenNew(proj);
  const std::string oldEntries = entriesOf(folder + "/old/run"), topEntries = entriesOf(folder);
  for (const std::string& target : {old, folder + "/fresh/run.kvdb"}) {
    SCOPED_TRACE(target);
    const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(rlim_t(oldBytes.size() / 2), [&] {
      return app().save_as_file(Obj::AppDPHdf5DB, target.c_str());
    });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "refused");
    EXPECT_TRUE(fileBytes(old) == oldBytes) << "the project file changed";
    EXPECT_EQ(fileBytes(folder + "/old/run" + proj + "/result.txt"), "old");
    EXPECT_EQ(entriesOf(folder + "/old/run"), oldEntries);
    EXPECT_EQ(entriesOf(folder + "/old/run" + proj), "result.txt");
    EXPECT_EQ(entriesOf(folder), topEntries);
  }
  // Once the disk takes the file, the copy replaces the folder there, with nothing beside it.
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, old.c_str()));
  EXPECT_EQ(fileBytes(folder + "/old/run" + proj + "/result.txt"), "new");
  EXPECT_EQ(entriesOf(folder + "/old/run"), oldEntries);
  EXPECT_EQ(entriesOf(folder + "/old/run" + proj), "result.txt");
}

// A save under a new name onto a project file of an earlier save, killed while it writes the
// project file out (a crash, a power cut, the user ending the program: here the signal of the
// file-size limit, left at its default): the project file stays as it was, and so does its
// project folder, in its place. The next save in place, and an open, go as usual.
TEST_F(ProjectFile, ASaveKilledWhileItWritesTheFileLeavesTheProjectFolderInPlace) {
  folder = modeltest::freshFolder("project-file-copy-killed");
  const std::string proj = addFemProject();
  const std::string old = folder + "/old/run.kvdb";
  const std::string oldBytes = saveOldThenNew(proj);

  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string&) {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit small{rlim_t(oldBytes.size() / 2), rlim_t(oldBytes.size() / 2)};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return false;
        return app().save_as_file(Obj::AppDPHdf5DB, old.c_str());
      },
      limits);
  ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
  ASSERT_EQ(o.code, SIGXFSZ) << o.describe();
  EXPECT_TRUE(fileBytes(old) == oldBytes) << "the project file changed";
  EXPECT_EQ(fileBytes(folder + "/old/run" + proj + "/result.txt"), "old");

  // What the killed save left is in nobody's way.
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/new/run.kvdb").c_str()));
  EXPECT_EQ(fileBytes(folder + "/new/run" + proj + "/result.txt"), "new");
  app().close_all_projects();
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, old.c_str()));
  EXPECT_EQ(app().get_projects().size(), 1u);
}

// A save under a new name killed while it copies a project folder (here by the signal of the
// file-size limit, left at its default, in the middle of a file of 256 KiB) leaves the partial
// copy in a hidden folder beside the project file's new place (".kvcopies-" and six characters),
// where it stayed for good. The next save into that folder removes it; the folder of a save that
// still runs there (another process holding it), and folders of other names, stay.
TEST_F(ProjectFile, WhatASaveKilledWhileItCopiedLeftGoesWithTheNextSaveThere) {
  folder = modeltest::freshFolder("project-file-copy-killed-midway");
  const std::string proj = addFemProject();
  const std::string first = folder + "/a/run.kvdb", second = folder + "/b/run.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, first.c_str()));
  writeResult(folder + "/a/run" + proj, "solved");
  {
    std::ofstream large(folder + "/a/run" + proj + "/large.bin", std::ios::binary);
    large << std::string(256 * 1024, 'x');
  }
  ASSERT_LT(modeltest::fileBytes(first).size(), 128u * 1024u);
  const auto staged = [&] {
    QStringList names;
    for (const QString& name : QDir(QString::fromStdString(folder + "/b/run"))
                                   .entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
      if (name.startsWith(QStringLiteral(".kvcopies-")) &&
          Viraz::TemporaryFiles::isTemplateRest(name.mid(10).toStdString()))
        names << name;
    return names;
  };

  const Viraz::IsolatedOutcome o = fulldisk::killedAtLimit(128 * 1024, [&] {
    return app().save_as_file(Obj::AppDPHdf5DB, second.c_str());
  });
  ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
  ASSERT_EQ(o.code, SIGXFSZ) << o.describe();
  const QStringList left = staged();
  ASSERT_EQ(left.size(), 1) << entriesOf(folder + "/b/run");

  // A save running in another process holds its own; the others only look alike.
  const std::string base = folder + "/b/run";
  // An older build named the folder of its copies and the folders it moved aside from their
  // places alike (".kvsave-" and six characters): what such a folder holds may be the user's
  // only copy of a project folder, so it stays.
  const std::vector<std::string> others{".kvcopies-abc", ".kvcopies-abcdefg", ".kvaside-abcdef", "kvcopies-abcdef",
                                        ".kvsave-Ab3dEf"};
  for (const std::string& name : others) ASSERT_TRUE(QDir().mkpath(QString::fromStdString(base + "/" + name)));
  writeResult(base + "/.kvsave-Ab3dEf", "moved aside by an older build");
  waitingchild::WaitingChild running([&](const std::function<void()>& wait) {
    std::string made = base + "/.kvcopies-XXXXXX";
    bool gone = false;
    if (::mkdtemp(made.data()) && Viraz::TemporaryFiles::holdNewFolder(made, gone) >= 0) wait();
  });
  ASSERT_TRUE(running.there());
  const QStringList held = staged();
  ASSERT_EQ(held.size(), 2);

  // The next save into the folder: the project folder copied whole, the killed save's copy gone.
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, second.c_str()));
  EXPECT_EQ(modeltest::fileBytes(base + proj + "/result.txt"), "solved");
  EXPECT_EQ(modeltest::fileBytes(base + proj + "/large.bin").size(), 256u * 1024u);
  const QStringList after = staged();
  EXPECT_EQ(after.size(), 1) << entriesOf(base);
  EXPECT_FALSE(after.contains(left[0])) << entriesOf(base);
  for (const std::string& name : others)
    EXPECT_TRUE(QFileInfo(QString::fromStdString(base + "/" + name)).isDir()) << name;
  EXPECT_EQ(modeltest::fileBytes(base + "/.kvsave-Ab3dEf/result.txt"), "moved aside by an older build");
  EXPECT_TRUE(running.release());
}

// A save under a new name onto a project file of an earlier save moves the study folders that
// stand beside that file aside, puts the project file in place, puts the copies in the places of
// the folders and only then removes what they replaced. Killed at each point of that (a crash, a
// power cut), the next open of the file, or the next save of it, finds the project file with
// the study folders of one save, whole: the earlier file with its own folders, or the killed
// save's file with its copies, and no study folder left hidden beside them. The folders moved
// aside stayed hidden for good, and an open of the earlier file found it without its folders.
// A JSON database saved beside the file (the same name with another suffix: the folder is
// theirs together) puts the folder in order too, as the open would; it once judged a save killed
// in its commit by the earlier file still standing there, gave the folders back to that file and
// lost the copies, and the next open carried the commit out: the killed save's file with the
// earlier file's study folders.
TEST_F(ProjectFile, ASaveKilledWhileItMovesTheStudyFoldersLeavesTheFolderOfOneSave) {
  struct Point {
    const char* name;
    int folderMoves;  // killed after this many moves of the folders (two aside, then two in place)
    int fileRenames;  // or before this rename of the commit (2: after the project file's)
    bool newFile;     // the killed save's project file stands there afterwards
  };
  const Point points[] = {{"after one folder went aside", 1, 0, false},
                          {"after both folders went aside", 2, 0, false},
                          {"before the project file's rename", 0, 1, true},
                          {"after the project file's rename", 0, 2, true},
                          {"after one copy took its place", 3, 0, true},
                          {"after both copies took their places", 4, 0, true}};
  const auto hidden = [](const std::string& base) {
    QStringList names;
    for (const QString& name : QDir(QString::fromStdString(base)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
      if (name.startsWith(QStringLiteral(".kvaside-"))) names << name;
    return names.join(' ').toStdString();
  };
  for (const Point& point : points) {
    enum Then { Opened, SavedAgain, JsonBesideThenOpened };
    for (const Then then : {Opened, SavedAgain, JsonBesideThenOpened}) {
      const char* thenNames[] = {"opened", "saved again", "a JSON database saved beside it, then opened"};
      SCOPED_TRACE(std::string(point.name) + ", then " + thenNames[then]);
      app().close_all_projects();
      folder = modeltest::freshFolder("project-file-killed-moving-folders");
      const std::string a = addFemProject(), b = addFemProject("Fem 2");
      const std::string old = folder + "/old/run.kvdb", base = folder + "/old/run";
      ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, old.c_str()));
      writeResult(base + a, "old a");
      writeResult(base + b, "old b");
      const std::string oldBytes = fileBytes(old);
      typed(app().get_projects().front(), "saved later", 0);
      ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/new/run.kvdb").c_str()));
      writeResult(folder + "/new/run" + a, "new a");
      writeResult(folder + "/new/run" + b, "new b");

      Viraz::IsolatedLimits limits;
      limits.seconds = 60;
      const Viraz::IsolatedOutcome o = Viraz::runIsolated(
          [&](std::string&) {
            Obj::ApplicationDPExporter::killAfterFolderMovesForTests(point.folderMoves);
            Hdf5FileSave::killBeforeRenameForTests(point.fileRenames);
            return app().save_as_file(Obj::AppDPHdf5DB, old.c_str());
          },
          limits);
      ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
      ASSERT_EQ(o.code, SIGKILL) << o.describe();

      std::string expected = point.newFile ? "new" : "old";
      if (then == JsonBesideThenOpened) {
        // From a session without these projects (another window): it copies no study folder.
        app().close_all_projects();
        ASSERT_TRUE(app().save_as_file(Obj::AppDPJsonDB, (base + ".json").c_str()));
      }
      if (then != SavedAgain) {
        app().close_all_projects();
        ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, old.c_str()));
        EXPECT_EQ(app().get_projects().size(), 2u);
        EXPECT_EQ(fileBytes(old) == oldBytes, !point.newFile);
      } else {
        ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, old.c_str()));
        EXPECT_FALSE(fileBytes(old) == oldBytes);
        expected = "new";
      }
      EXPECT_EQ(fileBytes(base + a + "/result.txt"), expected + " a") << entriesOf(base);
      EXPECT_EQ(fileBytes(base + b + "/result.txt"), expected + " b") << entriesOf(base);
      EXPECT_EQ(entriesOf(base + a), "result.txt");
      EXPECT_EQ(hidden(base), "") << entriesOf(base);
      // Once put in order, the next open changes nothing.
      const std::string entries = entriesOf(base);
      app().close_all_projects();
      ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, old.c_str()));
      EXPECT_EQ(entriesOf(base), entries);
      EXPECT_EQ(fileBytes(base + a + "/result.txt"), expected + " a");
    }
  }
}

// A JSON database saved over a project file whose save was killed in its commit replaces the file
// the commit would have put there: the next hold of the file (an open, a save) found the commit
// recorded and carried it out, putting the killed save's file over the JSON database just saved.
TEST_F(ProjectFile, AJsonSaveOverAProjectFileKilledInItsCommitStays) {
  folder = modeltest::freshFolder("project-file-killed-then-json-over");
  const std::string file = folder + "/run.kvdb";
  addFemProject();
  typed(app().get_projects().front(), "saved", 0);
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string&) {
        Hdf5FileSave::killBeforeRenameForTests(1);
        return app().save_as_file(Obj::AppDPHdf5DB, file.c_str());
      },
      limits);
  ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
  ASSERT_EQ(o.code, SIGKILL) << o.describe();

  ASSERT_TRUE(app().save_as_file(Obj::AppDPJsonDB, file.c_str()));
  const std::string json = fileBytes(file);
  ASSERT_EQ(json.substr(0, 1), "{");
  { const Hdf5FileSave::ReadHold hold(file); }
  EXPECT_TRUE(fileBytes(file) == json) << "the JSON database was replaced";
  EXPECT_FALSE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
}

// A project file and a JSON database of the same name ("x.kvdb", "x.json") share the folder
// beside them. A JSON save copied the study folders of its projects there from where they were,
// replacing those of the project file (its results then opened as another project's or another
// state's), and emptied them for a project of the same id that had none: the JSON save now leaves
// them as they are and says why. Where nothing of the project file's would be replaced, it saves.
TEST_F(ProjectFile, AJsonSaveLeavesTheStudyFoldersOfAProjectFileOfItsName) {
  const struct {
    const char* name;
    bool otherProject;  // the session's project is another one of the same id
    bool savedElsewhere;  // the session's project was saved as y.kvdb since
    bool solvedElsewhere;  // with results beside y.kvdb
    bool saves;
    bool linked = false;  // x.kvdb is a link to the project file, which lies in another folder
    bool gone = false;    // the folder of the session's project beside y.kvdb is gone
  } cases[] = {{"another project saved elsewhere, whose folder is gone since", true, true, false, false, false, true},
               {"another project saved elsewhere", true, true, true, false},
               {"another project saved elsewhere, without results", true, true, false, false},
               {"the same project saved elsewhere since", false, true, true, false},
               {"another project not saved yet", true, false, false, true},
               {"the same project from its file", false, false, false, true},
               {"another project saved elsewhere, beside a link to the project file", true, true, true, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app().close_all_projects();
    folder = modeltest::freshFolder("project-file-json-beside");
    const std::string kvdb = folder + "/x.kvdb", json = folder + "/x.json";
    const std::string proj = addFemProject();
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, kvdb.c_str()));
    writeResult(folder + "/x" + proj, "solved x");
    if (c.linked) {
      ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/store")));
      ASSERT_EQ(std::rename(kvdb.c_str(), (folder + "/store/kept.kvdb").c_str()), 0);
      ASSERT_EQ(::symlink("store/kept.kvdb", kvdb.c_str()), 0);
    }
    if (c.otherProject) {
      app().close_all_projects();
      ASSERT_EQ(addFemProject("Other"), proj);
    }
    if (c.savedElsewhere) {
      ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/y.kvdb").c_str()));
    }
    if (c.solvedElsewhere) writeResult(folder + "/y" + proj, "solved y");
    if (c.gone) {
      ASSERT_TRUE(QDir(QString::fromStdString(folder + "/y" + proj)).removeRecursively());
    }
    modeltest::ConsoleCapture console;
    EXPECT_EQ(app().save_as_file(Obj::AppDPJsonDB, json.c_str()), c.saves);
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(json)), c.saves);
    EXPECT_EQ(console.errors.size(), c.saves ? 0u : 1u);
    // A refused save empties nothing, and does not say it does.
    if (!c.saves) {
      EXPECT_FALSE(console.anyWarningContains("it is emptied"));
    }
    if (!c.saves && !console.errors.empty()) {
      EXPECT_NE(console.errors.front().find("holds the study files of the project file x.kvdb"), std::string::npos)
          << console.errors.front();
    }
    EXPECT_EQ(fileBytes(folder + "/x" + proj + "/result.txt"), "solved x");
    EXPECT_EQ(entriesOf(folder + "/x" + proj), "result.txt");
    EXPECT_EQ(entriesOf(folder + "/x").find(".kv"), std::string::npos) << entriesOf(folder + "/x");
  }
}

// Whatever stands in the place of a project file beside a JSON database (a damaged or foreign
// file, a FIFO, a link to an endless device, a folder, a file that cannot be read, an empty file)
// neither hangs nor stops the JSON save, each saved in a child under limits: the save refuses,
// with the reason and the study folder as it was, only where a file that begins as a project
// file stands, itself or through a link, and saves everywhere else. A project file opened
// through a link keeps its study folders beside the link, and the JSON save replaced them: it
// looked at no link.
TEST_F(ProjectFile, AJsonSaveIsStoppedOnlyByAProjectFileInThePlaceOfOne) {
  folder = modeltest::freshFolder("project-file-json-beside-no-project-file");
  const std::string kvdb = folder + "/x.kvdb", json = folder + "/x.json";
  const std::string proj = addFemProject();
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, kvdb.c_str()));
  const std::string projectFile = fileBytes(kvdb);
  // The project file kept in another folder, opened through a link beside the JSON database: its
  // study folders are those beside the link.
  const std::string elsewhere = folder + "/kept/x.kvdb";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/kept")));
  modeltest::writeFile(elsewhere, projectFile);
  app().close_all_projects();
  ASSERT_EQ(addFemProject("Other"), proj);
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/y.kvdb").c_str()));
  writeResult(folder + "/y" + proj, "solved y");
  const auto putInPlace = [&](const std::string& bytes) {
    modeltest::writeFile(kvdb, bytes);
    return true;
  };
  struct Case {
    std::string name;
    std::function<bool()> make;
    bool refused;
  };
  std::vector<Case> cases = {
      {"the project file", [&] { return putInPlace(projectFile); }, true},
      {"an empty file", [&] { return putInPlace(""); }, false},
      {"a file shorter than the signature", [&] { return putInPlace(projectFile.substr(0, 7)); }, false},
      {"a FIFO", [&] { return ::mkfifo(kvdb.c_str(), 0600) == 0; }, false},
      {"a link to /dev/zero", [&] { return ::symlink("/dev/zero", kvdb.c_str()) == 0; }, false},
      {"a link to the project file kept elsewhere", [&] { return ::symlink(elsewhere.c_str(), kvdb.c_str()) == 0; }, true},
      {"a link to nothing", [&] { return ::symlink((folder + "/none.kvdb").c_str(), kvdb.c_str()) == 0; }, false},
      {"a folder", [&] { return QDir().mkpath(QString::fromStdString(kvdb)); }, false},
      {"a file that cannot be read",
       [&] { return putInPlace("no project file") && ::chmod(kvdb.c_str(), 0) == 0; }, false},
  };
  for (const auto& entry : std::filesystem::directory_iterator(KORVAN_HOSTILE_SAMPLES)) {
    const std::string bytes = fileBytes(entry.path().string());
    cases.push_back({entry.path().filename().string(), [&, bytes] { return putInPlace(bytes); },
                     bytes.compare(0, 8, std::string("\x89HDF\r\n\x1a\n", 8)) == 0});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(QString::fromStdString(kvdb)).removeRecursively();
    QFile::remove(QString::fromStdString(kvdb));
    QFile::remove(QString::fromStdString(json));
    QDir(QString::fromStdString(folder + "/x")).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/x" + proj)));
    writeResult(folder + "/x" + proj, "solved x");
    ASSERT_TRUE(c.make());
    Viraz::IsolatedLimits limits;
    limits.seconds = 60;
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          modeltest::ConsoleCapture console;
          const bool saved = app().save_as_file(Obj::AppDPJsonDB, json.c_str());
          out = saved ? "saved" : console.errors.empty() ? "refused without a reason" : console.errors.front();
          return true;
        },
        limits);
    ASSERT_TRUE(o.ok()) << "the save " << o.describe();
    if (c.refused) {
      EXPECT_NE(o.data.find("holds the study files of the project file x.kvdb"), std::string::npos) << o.data;
      EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(json)));
      EXPECT_EQ(fileBytes(folder + "/x" + proj + "/result.txt"), "solved x");
    } else {
      EXPECT_EQ(o.data, "saved");
      EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(json)));
    }
  }
}

// Damaged copies of a project file in the place of x.kvdb beside a JSON save of a session whose
// study folders would replace x.kvdb's, each saved in a child under limits: the save ends by
// itself, refuses exactly where the copy still begins with the HDF5 signature (leaving x/ as it
// was), and goes on everywhere else, putting the session's study folder in x/. Half the copies are
// damaged anywhere, half within their first bytes, where the signature lies.
TEST_F(ProjectFile, DamagedProjectFilesBesideAJsonSaveStopItOnlyWhileTheyBeginAsOne) {
  folder = modeltest::freshFolder("project-file-json-beside-damaged-project-file");
  const std::string kvdb = folder + "/x.kvdb", json = folder + "/x.json";
  const std::string proj = addFemProject();
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, kvdb.c_str()));
  const std::string projectFile = fileBytes(kvdb);
  const std::string signature("\x89HDF\r\n\x1a\n", 8);
  ASSERT_EQ(projectFile.compare(0, 8, signature), 0);
  app().close_all_projects();
  ASSERT_EQ(addFemProject("Other"), proj);
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/y.kvdb").c_str()));
  writeResult(folder + "/y" + proj, "solved y");
  const auto make = [&](const std::string& file, std::mt19937_64& rng) {
    QFile::remove(QString::fromStdString(json));
    QDir(QString::fromStdString(folder + "/x")).removeRecursively();
    QDir().mkpath(QString::fromStdString(folder + "/x" + proj));
    writeResult(folder + "/x" + proj, "solved x");
    const std::size_t head = 16;
    MutationTest::writeBytes(file, rng() % 2 ? MutationTest::mutate(projectFile, rng)
                                             : MutationTest::mutate(projectFile.substr(0, head), rng) +
                                                   projectFile.substr(head));
  };
  const auto save = [&](const std::string& file) -> std::string {
    const bool projectFileThere = fileBytes(file).compare(0, 8, signature) == 0;
    modeltest::ConsoleCapture console;
    const bool saved = app().save_as_file(Obj::AppDPJsonDB, json.c_str());
    const std::string why = console.errors.empty() ? "no reason given" : console.errors.front();
    const bool jsonThere = QFileInfo::exists(QString::fromStdString(json));
    const std::string result = fileBytes(folder + "/x" + proj + "/result.txt");
    if (projectFileThere) {
      if (saved || jsonThere) return "saved beside a file that begins as a project file";
      if (why.find("holds the study files of the project file x.kvdb") == std::string::npos) return "refused: " + why;
      if (result != "solved x" || entriesOf(folder + "/x") != proj.substr(1) || entriesOf(folder + "/x" + proj) != "result.txt")
        return "the refused save changed x/: " + entriesOf(folder + "/x");
      return "refused";
    }
    if (!saved || !jsonThere) return "refused beside a file that is no project file: " + why;
    if (result != "solved y") return "the session's study folder is not in x/ but '" + result + "'";
    return "read";
  };
  const MutationTest::Summary s = MutationTest::runMade(kvdb, 53000, 300, make, save);
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  // Both outcomes are met, so that neither half of the rule goes unchecked.
  EXPECT_GT(s.read, 0);
  EXPECT_GT(s.refused, 0);
}

// What a killed save left beside the project file is put in order from the record in the folder
// of its copies, which lies where others may write: damaged copies of the record never crash the
// open, never lose the study folder that was moved aside (while the earlier file stands there) or
// leave the place without a folder (while the killed save's file does), and never touch what
// lies outside the folder beside the file.
TEST_F(ProjectFile, DamagedRecordsOfAKilledSaveLoseNoStudyFolder) {
  folder = modeltest::freshFolder("project-file-damaged-move-records");
  const std::string file = folder + "/run.kvdb", base = folder + "/run", other = folder + "/new.tmp";
  const std::string aside = base + "/.kvaside-AbCdEf", staging = base + "/.kvcopies-GhIjKl";
  modeltest::writeFile(file, "the project file");
  modeltest::writeFile(other, "the file the killed save wrote");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/outside")));
  modeltest::writeFile(folder + "/outside/result.txt", "outside");
  struct Case {
    const char* name;
    std::string identityOf;  // the file whose device and inode the record names
    bool saved;              // that is the project file standing there
  };
  for (const Case& c : {Case{"the earlier file stands there", other, false}, Case{"the killed save's file", file, true}}) {
    SCOPED_TRACE(c.name);
    struct stat identity {};
    ASSERT_EQ(::stat(c.identityOf.c_str(), &identity), 0);
    using namespace std::string_literals;
    const std::string valid = "korvan study folders 1\0run.kvdb\0"s + std::to_string(identity.st_dev) + '\0' +
                              std::to_string(identity.st_ino) + "\0proj1\0.kvaside-AbCdEf\0"s;
    const auto make = [&](const std::string& record, std::mt19937_64& rng) {
      QDir(QString::fromStdString(base)).removeRecursively();
      QDir().mkpath(QString::fromStdString(aside));
      QDir().mkpath(QString::fromStdString(staging + "/proj1"));
      writeResult(aside, "old");
      writeResult(staging + "/proj1", "new");
      MutationTest::writeBytes(record, MutationTest::mutate(valid, rng));
    };
    // The study folders that are still there, wherever the record put them.
    const auto results = [&] {
      std::set<std::string> found;
      QDirIterator it(QString::fromStdString(base), {"result.txt"}, QDir::Files | QDir::Hidden,
                      QDirIterator::Subdirectories);
      while (it.hasNext()) found.insert(fileBytes(QFile::encodeName(it.next()).toStdString()));
      return found;
    };
    const auto open = [&](const std::string&) -> std::string {
      Obj::ApplicationDPExporter::putBackAfterKilledSaves(file);
      if (fileBytes(folder + "/outside/result.txt") != "outside") return "a file outside the folder changed";
      const std::set<std::string> left = results();
      // Where the killed save's file stands, what its copy replaced may go, once the copy is in.
      if (c.saved) return left.count("new") || left.count("old") ? "read" : "both study folders are lost";
      return left.count("old") ? "read" : "the study folder of the project file is lost";
    };
    // The whole record first: each case as the open puts it in order.
    std::mt19937_64 unused;
    make(staging + "/.kvrecord", unused);
    MutationTest::writeBytes(staging + "/.kvrecord", valid);
    Obj::ApplicationDPExporter::putBackAfterKilledSaves(file);
    EXPECT_EQ(fileBytes(base + "/proj1/result.txt"), c.saved ? "new" : "old");
    EXPECT_EQ(QFileInfo::exists(QString::fromStdString(aside)), false);
    const MutationTest::Summary s = MutationTest::runMade(staging + "/.kvrecord", 52000, 200, make, open);
    EXPECT_TRUE(s.failures.empty()) << s.failures.front();
  }
}

// Hostile files (HDF5, CGNS, VTU and binary files that stopped other readers) in the place of
// the record of a killed save, each opened in a child under limits: the open ends, moves no
// study folder and loses none, and touches nothing outside the folder beside the file.
TEST_F(ProjectFile, HostileFilesInPlaceOfTheKilledSaveRecordMoveNoStudyFolder) {
  folder = modeltest::freshFolder("project-file-hostile-records");
  const std::string file = folder + "/run.kvdb", base = folder + "/run";
  const std::string aside = base + "/.kvaside-AbCdEf", staging = base + "/.kvcopies-GhIjKl";
  modeltest::writeFile(file, "the project file");
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/outside")));
  modeltest::writeFile(folder + "/outside/result.txt", "outside");
  const auto open = [&](const std::string& sample) -> std::string {
    QDir(QString::fromStdString(base)).removeRecursively();
    QDir().mkpath(QString::fromStdString(aside));
    QDir().mkpath(QString::fromStdString(staging + "/proj1"));
    writeResult(aside, "old");
    writeResult(staging + "/proj1", "new");
    if (!QFile::copy(QString::fromStdString(sample), QString::fromStdString(staging + "/.kvrecord")))
      return "the sample could not be put in the record's place";
    Obj::ApplicationDPExporter::putBackAfterKilledSaves(file);
    if (fileBytes(folder + "/outside/result.txt") != "outside") return "a file outside the folder changed";
    if (fileBytes(aside + "/result.txt") != "old" || fileBytes(staging + "/proj1/result.txt") != "new")
      return "a study folder was moved or lost";
    return "refused";
  };
  const MutationTest::SampleRun run =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, folder + "/sample", open);
  EXPECT_GT(run.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
}

// The record of a killed save lies where others may write: one that is no regular file of its
// own (a FIFO, a link to an endless device) is no record, and the open goes on at once with
// nothing moved. The open hung, waiting for a writer to the FIFO or reading the device without end.
TEST_F(ProjectFile, ARecordThatIsNoFileOfItsOwnStopsNoOpen) {
  folder = modeltest::freshFolder("project-file-record-no-file");
  const std::string file = folder + "/run.kvdb", base = folder + "/run";
  const std::string aside = base + "/.kvaside-AbCdEf", staging = base + "/.kvcopies-GhIjKl";
  const std::string record = staging + "/.kvrecord";
  modeltest::writeFile(file, "the project file");
  struct Case {
    const char* name;
    std::function<bool()> make;
  };
  const Case cases[] = {
      {"a FIFO", [&] { return ::mkfifo(record.c_str(), 0600) == 0; }},
      {"a link to /dev/zero", [&] { return ::symlink("/dev/zero", record.c_str()) == 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(QString::fromStdString(base)).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(aside)));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(staging + "/proj1")));
    writeResult(aside, "old");
    writeResult(staging + "/proj1", "new");
    ASSERT_TRUE(c.make());
    Viraz::IsolatedLimits limits;
    limits.seconds = 60;
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string&) {
          Obj::ApplicationDPExporter::putBackAfterKilledSaves(file);
          return true;
        },
        limits);
    EXPECT_TRUE(o.ok()) << "the open " << o.describe();
    EXPECT_EQ(fileBytes(aside + "/result.txt"), "old");
    EXPECT_EQ(fileBytes(staging + "/proj1/result.txt"), "new");
  }
}

// A save under a new name onto a project file that another process has open and solves (its
// run holds the study folder it writes into, as every run does): the save is refused with the
// reason before anything changes, the running study's folder and the project file stay as they
// are, and once that run has ended the save takes the place.
TEST_F(ProjectFile, ASaveElsewhereLeavesTheStudyFolderOfARunOfAnotherProcessAlone) {
  folder = modeltest::freshFolder("project-file-copy-over-a-running-study");
  const std::string proj = addFemProject();
  const std::string first = folder + "/a/run.kvdb", second = folder + "/b/run.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, second.c_str()));
  writeResult(folder + "/b/run" + proj, "running");
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, first.c_str()));
  writeResult(folder + "/a/run" + proj, "solved");
  const std::string study = folder + "/b/run" + proj;
  const std::string file = modeltest::fileBytes(second);
  const std::string entries = entriesOf(folder + "/b/run");

  waitingchild::WaitingChild running([&](const std::function<void()>& wait) {
    const int fd = ::open(study.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) wait();
  });
  ASSERT_TRUE(running.there());
  {
    modeltest::ConsoleCapture console;
    EXPECT_FALSE(app().save_as_file(Obj::AppDPHdf5DB, second.c_str()));
    EXPECT_TRUE(console.anyErrorContains("Cannot replace the folder " + study +
                                         ": a solve, a mesher run or a deck export of another process is writing"));
  }
  EXPECT_EQ(modeltest::fileBytes(study + "/result.txt"), "running");
  EXPECT_EQ(modeltest::fileBytes(second), file);
  EXPECT_EQ(entriesOf(folder + "/b/run"), entries);
  EXPECT_TRUE(running.release());

  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, second.c_str()));
  EXPECT_EQ(modeltest::fileBytes(study + "/result.txt"), "solved");
}

// A save under a new name, in another process, onto a project file that an opening comes to
// read while the save copies the study folder (the opening holds the project file's set while
// it reads): the opening finds the project file with the study folder it was saved with, and the
// save puts the project file and the copy in place together once it has read.
TEST_F(ProjectFile, AnOpeningDuringASaveElsewhereReadsTheProjectFileWithItsOwnStudyFolder) {
  folder = modeltest::freshFolder("project-file-copy-while-read");
  const std::string proj = addFemProject();
  const std::string old = folder + "/old/run.kvdb";
  const std::string oldBytes = saveOldThenNew(proj);
  // A copy that takes a while, for the opening to come in the middle of it.
  {
    std::ofstream large(folder + "/new/run" + proj + "/large.bin", std::ios::binary);
    large << std::string(48 << 20, 'x');
  }
  const std::string base = folder + "/old/run", study = base + proj;
  const auto copying = [&] {
    return entriesOf(base).find(".kvcopies-") != std::string::npos;
  };
  ASSERT_FALSE(copying());
  int done[2];
  ASSERT_EQ(::pipe(done), 0);
  const pid_t saver = ::fork();
  ASSERT_GE(saver, 0);
  if (saver == 0) {
    ::close(done[0]);
    const char word = app().save_as_file(Obj::AppDPHdf5DB, old.c_str()) ? 'd' : 'f';
    std::_Exit(::write(done[1], &word, 1) == 1 ? 0 : 3);
  }
  ::close(done[1]);
  bool seen = false;
  for (int look = 0; look < 200000 && !(seen = copying()); ++look) ::usleep(50);
  {
    const Hdf5FileSave::ReadHold hold(old);
    // The save goes on as far as it may meanwhile.
    pollfd wait{done[0], POLLIN, 0};
    ::poll(&wait, 1, 1500);
    const bool before = fileBytes(old) == oldBytes;
    EXPECT_EQ(fileBytes(study + "/result.txt"), before ? "old" : "new")
        << (before ? "the earlier project file" : "the saved project file") << " with " << entriesOf(base);
  }
  EXPECT_TRUE(seen) << "the opening came only after the copy";
  char word = 0;
  EXPECT_EQ(::read(done[0], &word, 1), 1);
  EXPECT_EQ(word, 'd');
  int status = -1;
  ASSERT_EQ(::waitpid(saver, &status, 0), saver);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ::close(done[0]);
  EXPECT_EQ(fileBytes(study + "/result.txt"), "new");
  EXPECT_EQ(entriesOf(study), "large.bin result.txt");
  EXPECT_FALSE(copying());
  QDir(QString::fromStdString(folder)).removeRecursively();  // the large files
}

// A save under a new name onto a project file whose FEM project folder is a link to a folder
// elsewhere, or a folder its user may not write (the test's own user, made nobody when it is the
// superuser, for whom every folder is writable; nobody owns the files): the copy takes the
// place, as a project file its user may not write is replaced, the folder the link leads to
// stays, and the save succeeds with nothing left beside them.
TEST_F(ProjectFile, ASaveElsewhereReplacesALinkedOrReadOnlyProjectFolder) {
  folder = modeltest::freshFolder("project-file-copy-read-only");
  const std::string proj = addFemProject();
  const std::string target = folder + "/b/run.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, target.c_str()));
  const std::string entriesThere = entriesOf(folder + "/b/run");
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/a/run.kvdb").c_str()));
  writeResult(folder + "/a/run" + proj, "solved");

  // A link in the place.
  const std::string linked = folder + "/linked";
  QDir().mkpath(QString::fromStdString(linked));
  writeResult(linked, "linked");
  ASSERT_TRUE(QDir(QString::fromStdString(folder + "/b/run" + proj)).removeRecursively());
  ASSERT_TRUE(QFile::link(QString::fromStdString(linked), QString::fromStdString(folder + "/b/run" + proj)));
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, target.c_str()));
  EXPECT_FALSE(QFileInfo(QString::fromStdString(folder + "/b/run" + proj)).isSymLink());
  EXPECT_EQ(fileBytes(folder + "/b/run" + proj + "/result.txt"), "solved");
  EXPECT_EQ(fileBytes(linked + "/result.txt"), "linked");
  EXPECT_EQ(entriesOf(folder + "/b/run"), entriesThere);

  // A folder its user may not write in the place.
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/a/run.kvdb").c_str()));
  writeResult(folder + "/b/run" + proj, "earlier");
  const std::string readOnly = folder + "/b/run" + proj;
  ASSERT_EQ(::chmod(readOnly.c_str(), 0555), 0);
  const Viraz::IsolatedOutcome o = asNobody([&] {
    modeltest::ConsoleCapture console;
    std::string out = app().save_as_file(Obj::AppDPHdf5DB, target.c_str()) ? "saved" : "refused";
    for (const std::string& line : console.errors) out += "\n" + line;
    return out;
  });
  ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
  EXPECT_EQ(o.data, "saved");
  EXPECT_EQ(fileBytes(folder + "/b/run" + proj + "/result.txt"), "solved");
  EXPECT_EQ(entriesOf(folder + "/b/run"), entriesThere);
}

// A save under a new name onto a project file whose FEM project folder cannot give way to the
// copy, because another file system is mounted on it (a folder that cannot be renamed, EBUSY),
// fails before the project file is replaced: the file there stays byte for byte with the folder
// it was saved with, nothing is left beside them, and the application file stays. The save put
// the file in place first and failed only then, so that the "failed" save had replaced the file
// there, and the copy of the project's folder was gone with it. The same holds for the JSON
// database. Run in a child with a mount namespace of its own (the superuser's: skipped for
// others), so that the mount goes with it.
TEST_F(ProjectFile, ASaveElsewhereThatCannotReplaceAMountedProjectFolderKeepsTheFileThere) {
  folder = modeltest::freshFolder("project-file-copy-mounted");
  const std::string proj = addFemProject();
  const struct {
    Obj::AppDPFileType kind;
    const char* name;
    const char* there;  // a folder of its own: a JSON save leaves a project file's study folders
  } cases[] = {{Obj::AppDPHdf5DB, "run.kvdb", "/b"}, {Obj::AppDPJsonDB, "run.json", "/c"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder + c.there + "/" + c.name;
    const std::string place = folder + c.there + "/run" + proj;
    ASSERT_TRUE(app().save_as_file(c.kind, target.c_str()));
    writeResult(place, "earlier");
    const std::string bytesThere = fileBytes(target);
    struct stat there {};
    ASSERT_EQ(::stat(target.c_str(), &there), 0);
    const std::string entriesThere = entriesOf(folder + c.there + "/run");
    const std::string first = folder + "/a/run.kvdb";
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, first.c_str()));
    writeResult(folder + "/a/run" + proj, "solved");
    // The file there would differ from the one that stands there.
    app().get_project("Fem")->add_object("modeltest::TestTypedObject", c.name);
    const std::string disk = folder + "/disk";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));
    writeResult(disk, "mounted");

    Viraz::IsolatedLimits limits;
    limits.seconds = 60;
    const Viraz::IsolatedOutcome o = Viraz::runIsolated(
        [&](std::string& out) {
          if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
              ::mount(disk.c_str(), place.c_str(), nullptr, MS_BIND, nullptr) != 0) {
            out = "no mount";
            return true;
          }
          modeltest::ConsoleCapture console;
          out = app().save_as_file(c.kind, target.c_str()) ? "saved" : "refused";
          out += std::string(" file ") + app().getApplicationFile();
          for (const std::string& line : console.errors) out += "\n" + line;
          return true;
        },
        limits);
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    if (o.data == "no mount") GTEST_SKIP() << "no mount namespace of its own for this user";
    EXPECT_EQ(o.data.substr(0, o.data.find('\n')), "refused file " + first) << o.data;
    // The reason is the C library's text for EBUSY, in the locale the test program runs in.
    EXPECT_NE(o.data.find("Error: Cannot replace the folder " + place + ": " + std::strerror(EBUSY) + "."),
              std::string::npos)
        << o.data;
    // (A JSON database of the same projects holds the same text: the file itself stays.)
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, there.st_ino) << "the file there was replaced";
    EXPECT_TRUE(fileBytes(target) == bytesThere) << "the file there was written over";
    EXPECT_EQ(fileBytes(place + "/result.txt"), "earlier");
    EXPECT_EQ(entriesOf(folder + c.there + "/run"), entriesThere);
    EXPECT_EQ(entriesOf(disk), "result.txt");
    EXPECT_EQ(fileBytes(disk + "/result.txt"), "mounted");
    ASSERT_TRUE(QDir(QString::fromStdString(disk)).removeRecursively());
  }
}

// A save in place that the file system cannot take, because it is full (a tmpfs of 256 KiB,
// mounted in a child with a mount namespace of its own: skipped where there is none) or because
// the folder is read-only for the saving user (the test's own, made nobody when it is the
// superuser): the save fails with a reason, and the earlier file and what is beside it stay as
// they were, with nothing left over.
TEST_F(ProjectFile, ASaveThatTheFileSystemCannotTakeKeepsTheEarlierFile) {
  folder = modeltest::freshFolder("project-file-cannot-take");
  const std::string proj = addFemProject();
  Project* fem = app().get_project("Fem");
  ASSERT_NE(fem, nullptr);
  // Saved once small, then grown beyond what the full disk can take.
  const auto saveGrown = [&](const std::string& file) -> std::string {
    if (!app().save_as_file(Obj::AppDPHdf5DB, file.c_str())) return "first save failed";
    writeResult(Obj::Application::stripFileSuffix(file) + proj, "earlier");
    const std::string bytes = fileBytes(file);
    const std::string folderOfFile = file.substr(0, file.rfind('/'));
    const std::string entries = entriesOf(folderOfFile) + " | " + entriesOf(Obj::Application::stripFileSuffix(file));
    for (int i = 0; i < 4; ++i) {
      auto* big = static_cast<TestTypedObject*>(fem->add_object("modeltest::TestTypedObject", "Big"));
      big->Note.set_value(std::string(100000, char('a' + i)));
    }
    return bytes + "\n" + entries;
  };
  const auto outcome = [&](const std::string& file, const std::string& before) -> std::string {
    modeltest::ConsoleCapture console;
    std::string result;
    try {
      result = app().save_as_file(Obj::AppDPHdf5DB, file.c_str()) ? "saved" : "refused";
    } catch (const std::string& text) {
      result = "refused: " + text;
    }
    if (!console.errors.empty()) result += ": " + console.errors.front();
    const std::string folderOfFile = file.substr(0, file.rfind('/'));
    const std::string entries = entriesOf(folderOfFile) + " | " + entriesOf(Obj::Application::stripFileSuffix(file));
    if (fileBytes(file) + "\n" + entries != before) result += " CHANGED " + entries;
    if (fileBytes(Obj::Application::stripFileSuffix(file) + proj + "/result.txt") != "earlier") result += " RESULT LOST";
    return result;
  };

  const std::string disk = folder + "/disk";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(disk)));
  Viraz::IsolatedLimits limits;
  limits.seconds = 60;
  const Viraz::IsolatedOutcome full = Viraz::runIsolated(
      [&](std::string& out) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
          out = "no mount";
          return true;
        }
        const std::string file = disk + "/run.kvdb";
        out = outcome(file, saveGrown(file));
        return true;
      },
      limits);
  ASSERT_TRUE(full.ok()) << full.describe() << " " << full.data;
  if (full.data != "no mount") {
    EXPECT_EQ(full.data.rfind("refused", 0), 0u) << full.data;
    EXPECT_NE(full.data.find(std::strerror(ENOSPC)), std::string::npos) << full.data;
    EXPECT_EQ(full.data.find("CHANGED"), std::string::npos) << full.data;
    EXPECT_EQ(full.data.find("LOST"), std::string::npos) << full.data;
  }

  const std::string locked = folder + "/locked/run.kvdb";
  const std::string before = saveGrown(locked);
  const Viraz::IsolatedOutcome readOnly = asNobody([&] {
    if (::chmod((folder + "/locked").c_str(), 0555) != 0) return std::string("no chmod");
    return outcome(locked, before);
  });
  ::chmod((folder + "/locked").c_str(), 0755);
  ASSERT_TRUE(readOnly.ok()) << readOnly.describe() << " " << readOnly.data;
  EXPECT_EQ(readOnly.data, "refused: Unable to create file: " + locked + " (" + std::strerror(EACCES) + ")");
}

// The project file saved again under another spelling of its own path ("." or "..", a doubled
// "/", a link to its folder): the same file beside the same folder, so the save succeeds and the
// FEM project's folder keeps its files.
TEST_F(ProjectFile, SavingUnderAnotherSpellingOfItsPathIsASaveInPlace) {
  folder = modeltest::freshFolder("project-file-spelling");
  auto* fem = new modeltest::TestFemProject();
  fem->setInternalName("Fem");
  app().create_project(fem);
  const std::string file = folder + "/a/run.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const QString result = QString::fromStdString(folder + "/a/run/proj" + std::to_string(fem->getProjectId()) +
                                                "/result.txt");
  {
    QFile marker(result);
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("solved");
  }
  ASSERT_TRUE(QFile::link(QString::fromStdString(folder + "/a"), QString::fromStdString(folder + "/link")));
  for (const std::string& spelling : {folder + "/a/./run.kvdb", folder + "/a//run.kvdb",
                                      folder + "/a/../a/run.kvdb", folder + "/link/run.kvdb"}) {
    SCOPED_TRACE(spelling);
    EXPECT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, spelling.c_str()));
    EXPECT_EQ(modeltest::fileBytes(result.toStdString()), "solved");
  }
  EXPECT_EQ(QDir(QString::fromStdString(folder + "/a/run")).entryList(QDir::AllEntries | QDir::Hidden |
                                                                       QDir::NoDotAndDotDot),
            (QStringList{"proj" + QString::number(fem->getProjectId())}));
}

TEST_F(ProjectFile, ACopyThatFailsHalfWayLeavesTheFolderItWouldReplace) {
  folder = modeltest::freshFolder("project-file-copy-fails");
  const QString source = QString::fromStdString(folder + "/source");
  const QString target = QString::fromStdString(folder + "/target");
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
  };
  ASSERT_TRUE(QDir().mkpath(source + "/sub") && QDir().mkpath(target));
  write(source + "/small.txt", "new");
  write(source + "/sub/large.bin", QByteArray(256 * 1024, 'x'));
  write(target + "/result.txt", "solved");
  const auto besideTarget = [&] {
    return QDir(QString::fromStdString(folder))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  };

  // No file of this process may grow past 64 KiB (that holds for root too): the large file
  // cannot be copied.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  struct rlimit small = before;
  small.rlim_cur = 64 * 1024;
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool copied = Project::copyPath(source, target, true);
  // Into a new place, a copy that fails half-way leaves nothing there (a folder of some of the
  // files would stand for the whole, as the folder of a project opened beside another file).
  const QString fresh = QString::fromStdString(folder + "/fresh");
  const bool copiedAnew = Project::copyPath(source, fresh, false);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(copied);
  EXPECT_FALSE(copiedAnew);
  EXPECT_EQ(modeltest::fileBytes((target + "/result.txt").toStdString()), "solved");
  EXPECT_FALSE(QFileInfo::exists(target + "/small.txt"));
  EXPECT_FALSE(QFileInfo::exists(fresh));
  EXPECT_EQ(besideTarget(), (QStringList{"source", "target"}));

  // Once it can be copied, the copy replaces the folder whole, with the mode of a new folder.
  EXPECT_TRUE(Project::copyPath(source, target, true));
  EXPECT_FALSE(QFileInfo::exists(target + "/result.txt"));
  EXPECT_EQ(modeltest::fileBytes((target + "/small.txt").toStdString()), "new");
  EXPECT_EQ(QFileInfo(target + "/sub/large.bin").size(), 256 * 1024);
  EXPECT_EQ(QFileInfo(target).permissions(), QFileInfo(source).permissions());
  EXPECT_TRUE(Project::copyPath(source, fresh, false));
  EXPECT_EQ(QFileInfo(fresh + "/sub/large.bin").size(), 256 * 1024);
  EXPECT_EQ(QFileInfo(fresh).permissions(), QFileInfo(source).permissions());
  EXPECT_EQ(besideTarget(), (QStringList{"fresh", "source", "target"}));
}

// A project's transient directory whose path holds a backslash (on this system a character of a
// name, not a separator) goes with the project as itself, and nothing else goes: the closing
// removed the folder of the path read with a slash in its place ("a/b", with the user's files in
// it) and left the project's own ("a\b") behind.
TEST_F(ProjectFile, ATransientDirectoryWithABackslashGoesAsItself) {
  folder = modeltest::freshFolder("project-transient-backslash");
  const std::string own = folder + "/a\\b";
  const std::string other = folder + "/a/b";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(own)) && QDir().mkpath(QString::fromStdString(other)));
  writeResult(own, "transient");
  writeResult(other, "the user's");
  Project* project = app().create_project("Transient", nullptr);
  project->TransientDir.set_value_no_event(own);
  const std::string name = project->get_name();
  ASSERT_TRUE(app().close_project(name.c_str()));
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(own)));
  EXPECT_EQ(fileBytes(other + "/result.txt"), "the user's");
}

// A folder that a copy replaces goes whole, also when its user made a folder in it read-only
// (as an open beside another file replaces an old folder of a project's id there): it stayed
// beside its place under a hidden name (".target.old-<pid>-0"), with the read-only folder and its
// file. Run as the test's own user, made nobody when it is the superuser, for whom every folder
// is writable; nobody owns the files.
TEST_F(ProjectFile, AFolderThatACopyReplacesGoesWholeWithAReadOnlyFolderInIt) {
  folder = modeltest::freshFolder("project-file-copy-over-read-only");
  const QString source = QString::fromStdString(folder + "/source");
  const QString target = QString::fromStdString(folder + "/target");
  ASSERT_TRUE(QDir().mkpath(source) && QDir().mkpath(target + "/kept"));
  writeResult(source.toStdString(), "new");
  writeResult((target + "/kept").toStdString(), "old");
  ASSERT_EQ(::chmod(QFile::encodeName(target + "/kept").constData(), 0555), 0);
  const Viraz::IsolatedOutcome o =
      asNobody([&] { return std::string(Project::copyPath(source, target, true) ? "copied" : "refused"); });
  ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
  EXPECT_EQ(o.data, "copied");
  EXPECT_EQ(entriesOf(folder), "source target");
  EXPECT_EQ(entriesOf(target.toStdString()), "result.txt");
  EXPECT_EQ(fileBytes(target.toStdString() + "/result.txt"), "new");
}

// A folder in the project's folder that its user cannot read (mode 0300, or one a solver run as
// another user made) lists nothing, and a file or folder whose name is no UTF-8 (a Latin-1 name
// of an older system) is not among the names a folder lists: the copy of a save under a new name
// left them out and the save went through, so that the project's new folder lacked them unsaid,
// and a save back onto the first file then replaced the folder that still held them. The save is
// refused, naming the folder, and nothing is lost. Run as the test's own user, made nobody when
// it is the superuser, who reads every folder.
TEST_F(ProjectFile, ASaveElsewhereOfAFolderThatCannotBeReadIsRefused) {
  const std::string latin1 = "\xe4nderung.txt";
  const struct {
    const char* what;
    std::function<void(const std::string& run)> damage;
    bool kept;  // the file of the Latin-1 name is there after
  } cases[] = {
      {"a folder of mode 0300", [](const std::string& run) { ASSERT_EQ(::chmod(run.c_str(), 0300), 0); }, false},
      {"a file of a Latin-1 name", [&](const std::string& run) { modeltest::writeFile(run + "/" + latin1, "kept"); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    app().close_all_projects();
    folder = modeltest::freshFolder("project-file-copy-unreadable-" + std::to_string(&c - cases));
    const std::string proj = addFemProject();
    const std::string first = folder + "/a/run.kvdb";
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, first.c_str()));
    const std::string run = folder + "/a/run" + proj + "/solve";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(run)));
    writeResult(run, "solved");
    c.damage(run);
    const std::string second = folder + "/b/run.kvdb";
    const Viraz::IsolatedOutcome o = asNobody([&] {
      modeltest::ConsoleCapture console;
      std::string out = app().save_as_file(Obj::AppDPHdf5DB, second.c_str()) ? "saved" : "refused";
      out += app().save_as_file(Obj::AppDPHdf5DB, first.c_str()) ? " saved" : " refused";
      for (const std::string& line : console.errors) out += "\n" + line;
      return out;
    });
    ::chmod(run.c_str(), 0700);
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data.rfind("refused saved\n", 0), 0u) << o.data;
    EXPECT_NE(o.data.find("Cannot copy the folder " + folder + "/a/run" + proj), std::string::npos) << o.data;
    EXPECT_EQ(entriesOf(folder), "a");
    EXPECT_EQ(fileBytes(run + "/result.txt"), "solved");
    if (c.kept) {
      EXPECT_EQ(fileBytes(run + "/" + latin1), "kept");
    }
  }
}

TEST_F(ProjectFile, TheAnnotationsGroupIsSavedOnceAndComesBack) {
  folder = modeltest::freshFolder("project-file-annotations");
  Project* project = app().create_project("Notes", nullptr);
  ProjectObject* loose = project->add_object("Obj::ProjectObject", "Loose");
  auto* notes = static_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "Annotations"));
  ProjectObject* marker = project->add_object("Obj::ProjectObject", "Marker");
  notes->add_object(marker);
  auto* folderGroup = static_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "Folder"));
  // Listed by another group too, the annotations group is still written once, by the project.
  folderGroup->add_object(notes);
  project->setAnnotationsGroup(notes);
  const std::string file = folder + "/notes.kvdb";
  int saves = 0;
  boost::signals2::scoped_connection connection = app().signal_save_object.connect(
      [&](const ProjectObject&, Hdf5FileWriter&, const std::string&) { ++saves; });
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_EQ(saves, 4);
  const std::string id = std::to_string(notes->getObjectId());
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", "/Tree/Proj1/IDAnnoGrp"}).find("(0): " + id), std::string::npos);
  EXPECT_NE(modeltest::h5dumpOf(file, {"-a", QString::fromStdString("/Tree/Proj1/Obj" + id + "/Obj" +
                                                                     std::to_string(marker->getObjectId()) +
                                                                     "/ClassType")})
                .find("Obj::ProjectObject"),
            std::string::npos);
  const unsigned int looseId = loose->getObjectId();
  const unsigned int folderId = folderGroup->getObjectId();

  app().close_all_projects();
  int resumed = 0;
  boost::signals2::scoped_connection resumes = app().signal_resume_object.connect(
      [&](const ProjectObject&, Hdf5FileReader&, const std::string&) { ++resumed; });
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  project = app().get_project("Notes");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->get_num_objects(), 4u);
  EXPECT_EQ(resumed, 4);
  ProjectObject* restored = project->getAnnotationsGroup();
  ASSERT_NE(restored, nullptr);
  EXPECT_STREQ(restored->Label.get_value(), "Annotations");
  EXPECT_EQ(static_cast<Obj::ProjectObjectGroup*>(restored)->get_objects().size(), 1u);
  EXPECT_NE(project->get_object(looseId), nullptr);
  // A membership saved elsewhere comes back once the whole project is read.
  app().ExecuteAfterResume();
  auto* reopenedFolder = dynamic_cast<Obj::ProjectObjectGroup*>(project->get_object(folderId));
  ASSERT_NE(reopenedFolder, nullptr);
  EXPECT_EQ(reopenedFolder->get_objects(), std::vector<ProjectObject*>{restored});
}

// An object that a folder lists and an object of another kind saves inside its own group (a
// study its conditions; here an annotations group that is not the project's) is saved once, by
// that object, where the folder saved it too and the save was refused ("it stores the id 3
// twice"), so that the project could not be saved at all.
TEST_F(ProjectFile, AnObjectThatAFolderListsAndAnotherObjectNestsIsSavedOnce) {
  folder = modeltest::freshFolder("project-file-nested-in-folder");
  Project* project = app().create_project("Nested", nullptr);
  auto* holder = static_cast<Obj::AnnotationsGroup*>(project->add_object("Obj::AnnotationsGroup", "Holder"));
  ProjectObject* held = project->add_object("Obj::AnnotationFiducial", "Held");
  holder->Member.set_values({held});
  held->setParent(holder);
  auto* folderGroup = static_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "Folder"));
  ASSERT_TRUE(folderGroup->add_object(held));
  const unsigned int heldId = held->getObjectId(), holderId = holder->getObjectId();
  const unsigned int folderId = folderGroup->getObjectId();
  const std::string file = folder + "/nested.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  const auto classOf = [&](const std::string& path) {
    return modeltest::h5dumpOf(file, {"-a", QString::fromStdString(path + "/ClassType")});
  };
  const std::string under = "/Tree/Proj1/Obj" + std::to_string(holderId) + "/Obj" + std::to_string(heldId);
  EXPECT_NE(classOf(under).find("Obj::AnnotationFiducial"), std::string::npos);

  app().close_all_projects();
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app().ExecuteAfterResume();
  project = app().get_project("Nested");
  ASSERT_NE(project, nullptr);
  EXPECT_EQ(project->get_num_objects(), 3u);
  ProjectObject* again = project->get_object(heldId);
  ASSERT_NE(again, nullptr);
  auto* reopenedHolder = dynamic_cast<Obj::AnnotationsGroup*>(project->get_object(holderId));
  auto* reopenedFolder = dynamic_cast<Obj::ProjectObjectGroup*>(project->get_object(folderId));
  ASSERT_TRUE(reopenedHolder && reopenedFolder);
  EXPECT_EQ(reopenedHolder->Member.objects, std::vector<ProjectObject*>{again});
  EXPECT_EQ(reopenedFolder->get_objects(), std::vector<ProjectObject*>{again});
}

TEST_F(ProjectFile, ExtremeNumbersTextsAndLongListsComeBackBitForBit) {
  Project* project = app().create_project("Extremes", nullptr);
  TestTypedObject* object = typed(project, "Extremes", Obj::TableTimeValue);
  object->Label.set_value(std::string("Grenzwerte, ä"));
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  constexpr double infinity = std::numeric_limits<double>::infinity();
  constexpr double tiniest = std::numeric_limits<double>::denorm_min();
  const std::string note = std::string("a\xff\xfe b, \"c\" <&>\n\t") + std::string(70000, 'x');
  object->Count.set_value(std::numeric_limits<long>::min());
  object->Factor.set_value(-0.0);
  object->Length.set_value(tiniest);
  object->Note.set_value(note);
  object->Mode.set_value(77L);  // beyond its three names
  object->Offset.set_value(nan, -0.0, std::numeric_limits<double>::max());
  object->Direction.set_value(-infinity, tiniest, 0.1);
  object->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3<double>(1e-300, -0.0, 123456789.123456789),
                                                   Viraz::SpaceRotation(Viraz::Vector3<double>(1, 2, 3), 0.7)));
  std::vector<std::vector<double>> rows;
  for (int i = 0; i < 20000; ++i) {
    rows.push_back({i * 0.001, i % 2 ? -0.0 : 1.0 / (i + 1)});
    addRow(object, {true, true}, rows.back());
  }
  const auto bitsOf = [](const std::vector<double>& values) {
    std::vector<std::uint64_t> bits(values.size());
    std::memcpy(bits.data(), values.data(), values.size() * sizeof(double));
    return bits;
  };
  const auto numbers = [&](const TestTypedObject& typedObject) {
    const Viraz::SpaceLocation& placement = typedObject.Placement.get_value();
    double x, y, z, w;
    placement.getRotation().getValue(x, y, z, w);
    return bitsOf({typedObject.Factor.get_value(), typedObject.Length.get_value(),
                   typedObject.Offset.get_value().x, typedObject.Offset.get_value().y,
                   typedObject.Offset.get_value().z, typedObject.Direction.get_value().x,
                   typedObject.Direction.get_value().y, typedObject.Direction.get_value().z,
                   placement.getPosition().x, placement.getPosition().y, placement.getPosition().z, x, y,
                   z, w});
  };
  const std::vector<std::uint64_t> before = numbers(*object);

  folder = modeltest::freshFolder("project-file-extremes");
  const std::string file = folder + "/model.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  // What h5dump reads for the special values.
  const std::string offset = modeltest::h5dumpOf(file, {"-a", "/Tree/Proj1/Obj2/PropertyVector"});
  EXPECT_NE(offset.find("nan, -0, 1.79769e+308"), std::string::npos) << offset;
  const std::string count = modeltest::h5dumpOf(file, {"-a", "/Tree/Proj1/Obj2/Count"});
  EXPECT_NE(count.find("-9223372036854775808"), std::string::npos) << count;
  app().close_all_projects();
  app().setApplicationFile("");

  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app().ExecuteAfterResume();
  auto* again = dynamic_cast<TestTypedObject*>(app().get_project("Extremes")->get_object(2));
  ASSERT_NE(again, nullptr);
  EXPECT_STREQ(again->Label.get_value(), "Grenzwerte, ä");
  EXPECT_EQ(again->Count.get_value(), std::numeric_limits<long>::min());
  EXPECT_EQ(std::string(again->Note.get_value()), note);
  EXPECT_EQ(again->Mode.get_value(), 77);
  EXPECT_EQ(again->Mode.get_value_asString(), nullptr);
  EXPECT_EQ(numbers(*again), before);
  const kvGph::EditorCoreTable* table = again->getCoreTableData()->getTable();
  ASSERT_EQ(table->rowCount(), 20000);
  for (int i = 0; i < table->rowCount(); i += 997) {
    kvGph::LoadStepValueType type;
    std::vector<double> cells;
    std::vector<bool> flags;
    table->getEntry(i)->getEntryData(type, cells, flags);
    EXPECT_EQ(bitsOf(cells), bitsOf(rows[std::size_t(i)])) << "row " << i;
  }
}

// Placements of many rotations (axes and angles of every kind, the quaternions of which are
// normalised to the last bit or one off it) come back from the file with every bit of their
// quaternion and position, as h5py reads them from the file too.
TEST_F(ProjectFile, EveryPlacementComesBackBitForBit) {
  Project* project = app().create_project("Placements", nullptr);
  std::vector<TestTypedObject*> objects;
  const double angles[] = {0.1, 0.7, 1.0, 2.5, 3.0, -1.3};
  const Viraz::Vector3<double> axes[] = {{1, 2, 3}, {0.3, -0.4, 0.5}, {1, 1, 0}, {-2, 7, 1}, {0, 0, 1}, {5, -3, 2}};
  for (const double angle : angles) {
    for (const auto& axis : axes) {
      TestTypedObject* object = typed(project, "Placed", Obj::TableNone);
      object->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3<double>(angle, axis.x, 0.1 * axis.y),
                                                       Viraz::SpaceRotation(axis, angle)));
      objects.push_back(object);
    }
  }
  const auto bitsOf = [](const Viraz::SpaceLocation& placement) {
    double q[4];
    placement.getRotation().getValue(q[0], q[1], q[2], q[3]);
    const double values[7] = {placement.getPosition().x, placement.getPosition().y, placement.getPosition().z,
                              q[0], q[1], q[2], q[3]};
    std::vector<std::uint64_t> bits(7);
    std::memcpy(bits.data(), values, sizeof(values));
    return bits;
  };
  std::map<unsigned int, std::vector<std::uint64_t>> before;
  for (TestTypedObject* object : objects) before[object->getObjectId()] = bitsOf(object->Placement.get_value());

  folder = modeltest::freshFolder("project-file-placements");
  const std::string file = folder + "/placed.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  // h5py reads what was held, bit for bit.
  const modeltest::ToolResult stored = modeltest::runTool(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, h5py, numpy\n"
                      "with h5py.File(sys.argv[1], 'r') as f:\n"
                      "    p = f['/Tree/Proj1']\n"
                      "    for name in sorted(p, key=lambda n: int(n[3:]) if n.startswith('Obj') else -1):\n"
                      "        if name.startswith('Obj') and 'SpaceLocation' in p[name].attrs:\n"
                      "            v = numpy.asarray(p[name].attrs['SpaceLocation'], dtype='<f8')\n"
                      "            print(name[3:], ' '.join(str(b) for b in v.view('<u8')))\n"),
       QString::fromStdString(file)});
  ASSERT_EQ(stored.exitCode, 0) << stored.err;
  std::string expected;
  for (const auto& [id, bits] : before) {
    expected += std::to_string(id);
    for (std::uint64_t b : bits) expected += " " + std::to_string(b);
    expected += "\n";
  }
  EXPECT_EQ(stored.out, expected);

  app().close_all_projects();
  app().setApplicationFile("");
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  Project* read = app().get_project("Placements");
  ASSERT_NE(read, nullptr);
  int differing = 0;
  for (const auto& [id, bits] : before) {
    auto* object = dynamic_cast<TestTypedObject*>(read->get_object(id));
    ASSERT_NE(object, nullptr) << id;
    if (bitsOf(object->Placement.get_value()) != bits) ++differing;
  }
  EXPECT_EQ(differing, 0) << "of " << before.size() << " placements";
}

TEST_F(ProjectFile, TheModifiedFlagSaysWhetherTheFileHoldsTheWork) {
  folder = modeltest::freshFolder("project-file-modified");
  Project* project = app().create_project("Work", nullptr);
  TestTypedObject* a = typed(project, "A", Obj::TableNone);
  TestTypedObject* b = typed(project, "B", Obj::TableNone);
  b->Link.set_value(a);
  EXPECT_TRUE(app().getDirty());
  // A JSON database cannot be opened again, and a save that fails holds nothing: the work is
  // still unsaved.
  ASSERT_TRUE(app().save_as_file(Obj::AppDPJsonDB, (folder + "/work.json").c_str()));
  EXPECT_TRUE(app().getDirty());
  EXPECT_FALSE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/no-extension").c_str()));
  EXPECT_TRUE(app().getDirty());
  const std::string file = folder + "/work.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_FALSE(app().getDirty());
  a->Count.set_value(7L);
  EXPECT_TRUE(app().getDirty());
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  EXPECT_FALSE(app().getDirty());

  // A project just read is as its file holds it, also after it has relinked its objects; a
  // project that was open beside the file keeps its unsaved work marked.
  ASSERT_TRUE(app().close_project("Work"));
  Project* beside = app().create_project("Beside", nullptr);
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app().ExecuteAfterResume();
  project = app().get_project("Work");
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->get_num_objects(), 2u);
  EXPECT_EQ(static_cast<TestTypedObject*>(project->get_objects()[1])->Link.get_value(), project->get_objects()[0]);
  EXPECT_FALSE(project->getDirty());
  EXPECT_TRUE(beside->getDirty());
}

// Adding, removing or moving an object and renaming a project are work that the saved file does
// not hold: each marks the project modified, where adding an object, removing one without
// links of its own and renaming a project left a project just saved unmodified.
TEST_F(ProjectFile, AddingRemovingMovingAndRenamingMarkTheWorkUnsaved) {
  folder = modeltest::freshFolder("project-file-modified-store");
  const std::string file = folder + "/work.kvdb";
  Project* work = app().create_project("Work", nullptr);
  Project* other = app().create_project("Other", nullptr);
  ProjectObject* kept = work->add_object("Obj::ProjectObject", "Kept");
  ProjectObject* plain = nullptr;
  const struct {
    const char* what;
    std::function<void()> change;
    std::vector<Project*> modified;
  } cases[] = {
      {"add", [&] { plain = work->add_object("Obj::ProjectObject", "Plain"); }, {work}},
      {"remove", [&] { work->removeObject(plain->getObjectId()); }, {work}},
      {"move", [&] { other->move_object(kept, false); }, {work, other}},
      {"rename", [&] { app().rename_project("Other", "Renamed"); }, {other}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str())) << c.what;
    ASSERT_FALSE(app().getDirty()) << c.what;
    c.change();
    for (Project* project : {work, other}) {
      const bool expected = std::find(c.modified.begin(), c.modified.end(), project) != c.modified.end();
      EXPECT_EQ(project->getDirty(), expected) << c.what << " " << project->getInternalName();
    }
  }
}

// Opening a second file finishes the reading of the projects that file holds. Those open beside
// it were finished when they were read: finished again, their objects went back to the links
// and selections of the file they came from, over what the user had set since (a condition
// scoped on another part was put back on the first, with the face name of the second).
// The folder of a FEM project that could not follow a file opened beside it (a file stood in its
// place there), gone from where it stayed before the next save (its file and folder moved away):
// the save says that the project is saved without it, where it saved the project beside the
// empty folder made for it and said nothing. A save that fails at its commit (a JSON database
// on a full disk) saves nothing and said so all the same, beside its error; it no longer does.
TEST_F(ProjectFile, ASaveSaysWhenAFolderLeftBehindByAnOpenIsGone) {
  folder = modeltest::freshFolder("project-file-left-behind-gone");
  app().create_project("Other", nullptr);
  const std::string other = folder + "/b/other.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, other.c_str()));
  ASSERT_TRUE(app().close_project("Other"));
  const std::string proj = addFemProject();
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, (folder + "/a/run.kvdb").c_str()));
  writeResult(folder + "/a/run" + proj, "solved");
  const std::string inTheWay = folder + "/b/other" + proj;
  std::ofstream(inTheWay) << "in the way\n";
  {
    modeltest::ConsoleCapture console;
    ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, other.c_str()));
    ASSERT_TRUE(console.anyErrorContains("Cannot copy the folder " + folder + "/a/run" + proj));
  }
  ASSERT_EQ(std::remove(inTheWay.c_str()), 0);
  ASSERT_EQ(std::rename((folder + "/a").c_str(), (folder + "/moved").c_str()), 0);
  // A JSON save refused for the study files of a project file beside it saves nothing, and
  // does not say that it saves the project.
  {
    const std::string beside = folder + "/c/x";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(beside + proj)));
    ASSERT_TRUE(QFile::copy(QString::fromStdString(other), QString::fromStdString(beside + ".kvdb")));
    writeResult(beside + proj, "solved x");
    modeltest::ConsoleCapture console;
    EXPECT_FALSE(app().save_as_file(Obj::AppDPJsonDB, (beside + ".json").c_str()));
    ASSERT_EQ(console.errors.size(), 1u);
    EXPECT_NE(console.errors.front().find("holds the study files of the project file x.kvdb"), std::string::npos)
        << console.errors.front();
    EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
    EXPECT_EQ(fileBytes(beside + proj + "/result.txt"), "solved x");
  }
  // A JSON save whose file cannot be put in place (a full disk at its commit) saves nothing, and
  // does not say that it saves the project without the folder.
  {
    const std::string json = folder + "/d/x.json";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/d")));
    const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(64, [&](std::string& out) {
      modeltest::ConsoleCapture console;
      out = app().save_as_file(Obj::AppDPJsonDB, json.c_str()) ? "saved" : "refused";
      for (const std::string& error : console.errors) out += " | " + error;
      for (const std::string& warning : console.warnings) out += " | " + warning;
      return true;
    });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "refused | Error: Cannot write the JSON database " + json + ": " + std::strerror(EFBIG) + "\n");
  }
  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, other.c_str()));
  EXPECT_EQ(console.warnings, std::vector<std::string>{"Warning: The folder " + folder + "/a/run" + proj +
                                                       " of the project Fem is gone: the project is saved without it.\n"});
  EXPECT_EQ(entriesOf(inTheWay), "");
}

TEST_F(ProjectFile, OpeningAnotherFileLeavesTheLinksOfTheProjectsOpenBesideIt) {
  folder = modeltest::freshFolder("project-file-open-beside");
  Project* work = app().create_project("Work", nullptr);
  TestTypedObject* a = typed(work, "A", Obj::TableNone);
  typed(work, "B", Obj::TableNone);
  TestTypedObject* c = typed(work, "C", Obj::TableNone);
  c->Link.set_value(a);
  c->Faces.set_values(std::vector<ProjectObject*>{a}, {"Face1"});
  const std::string first = folder + "/first.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, first.c_str()));
  // A second file whose ids are free beside the first.
  Project* other = app().create_project("Other", nullptr);
  typed(other, "D", Obj::TableNone);
  ASSERT_TRUE(app().close_project("Work"));
  const std::string second = folder + "/second.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, second.c_str()));
  app().close_all_projects();

  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, first.c_str()));
  app().ExecuteAfterResume();
  work = app().get_project("Work");
  ASSERT_NE(work, nullptr);
  const std::vector<ProjectObject*> objects = work->get_objects();
  ASSERT_EQ(objects.size(), 3u);
  auto* c2 = static_cast<TestTypedObject*>(objects[2]);
  ASSERT_EQ(c2->Link.get_value(), objects[0]);
  c2->Link.set_value(objects[1]);
  c2->Faces.set_values(std::vector<ProjectObject*>{objects[1]}, {"Face2"});

  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, second.c_str()));
  app().ExecuteAfterResume();
  ASSERT_NE(app().get_project("Other"), nullptr);
  EXPECT_EQ(c2->Link.get_value(), objects[1]);
  EXPECT_EQ(c2->Faces.objects, std::vector<ProjectObject*>{objects[1]});
  EXPECT_EQ(c2->Faces.names, std::vector<std::string>{"Face2"});
}

// A project file that cannot be made says why, after the text that names the file: a folder or
// a named pipe in its place, or a folder that its user may not write (the test's own user, made
// nobody when it is the superuser); nothing is left of the save.
TEST_F(ProjectFile, AProjectFileThatCannotBeMadeSaysWhy) {
  folder = modeltest::freshFolder("project-file-cannot-be-made");
  typed(app().create_project("Why", nullptr), "A", Obj::TableNone);
  const auto refusal = [&](const std::string& file) {
    std::string thrown = "saved";
    try {
      if (!app().save_as_file(Obj::AppDPHdf5DB, file.c_str())) thrown = "refused";
    } catch (const std::string& text) {
      thrown = text;
    }
    return thrown;
  };
  const std::string asFolder = folder + "/folder.kvdb";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(asFolder)));
  EXPECT_EQ(refusal(asFolder), "Unable to create file: " + asFolder + " (it is a folder)");
  const std::string pipe = folder + "/pipe.kvdb";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_EQ(refusal(pipe), "Unable to create file: " + pipe + " (it is a named pipe)");
  ::unlink(pipe.c_str());
  EXPECT_EQ(entriesOf(folder), "folder.kvdb");

  const std::string locked = folder + "/locked/run.kvdb";
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(folder + "/locked/run")));
  const Viraz::IsolatedOutcome o = asNobody([&] {
    if (::chmod((folder + "/locked").c_str(), 0555) != 0) return std::string("no chmod");
    return refusal(locked) + " | " + entriesOf(folder + "/locked");
  });
  ::chmod((folder + "/locked").c_str(), 0755);
  ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
  EXPECT_EQ(o.data, "Unable to create file: " + locked + " (" + std::strerror(EACCES) + ") | run");
}

// A JSON export that the disk cannot take says the system's reason and keeps the earlier export,
// whether the text fails as it is written (a text larger than the file's buffer, of 1500
// projects) or only when it is flushed at the end. The disk is full for the export alone: its
// process may not write past 64 bytes of a file.
TEST_F(ProjectFile, AJsonExportThatTheDiskCannotTakeSaysWhy) {
  folder = modeltest::freshFolder("project-file-json-disk");
  const std::string file = folder + "/export.json";
  std::ofstream(file) << "earlier";
  for (const int projects : {1, 1500}) {
    while (int(app().get_projects().size()) < projects) app().create_project("Json", nullptr);
    const Viraz::IsolatedOutcome o = fulldisk::runUnderLimit(64, [&](std::string& out) {
      modeltest::ConsoleCapture console;
      out = app().save_as_file(Obj::AppDPJsonDB, file.c_str()) ? "saved" : "refused";
      for (const std::string& error : console.errors) out += " | " + error;
      return true;
    });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "refused | Error: Cannot write the JSON database " + file + ": " + std::strerror(EFBIG) + "\n")
        << projects << " projects";
    EXPECT_EQ(fileBytes(file), "earlier");
    EXPECT_EQ(entriesOf(folder), "export.json");
  }
}

// A project of 60000 objects: each object group was looked up by a pass over every object group
// of the project, some twenty times an object, so the opening grew with the square of the number
// of objects (minutes for a file of some tens of MB). Opened in a child within the limits of the
// file's size, every object comes back with its label.
TEST_F(ProjectFile, AProjectOfManyObjectsOpensInBoundedTime) {
  const unsigned int count = 60000;
  folder = modeltest::freshFolder("project-file-many-objects");
  const std::string file = folder + "/many.kvdb";
  Project* project = app().create_project("Many", "Many objects");
  const unsigned int first = project->getProjectId() + 1;
  for (unsigned int id = first; id < first + count; ++id) {
    Obj::DataPersistenceAttribute record;
    record.setData(0, id, "Obj::ProjectObject", "Object " + std::to_string(id), 0, 0);
    ASSERT_NE(project->add_object(record), nullptr);
  }
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  app().close_all_projects();
  app().setApplicationFile("");
  const Viraz::IsolatedOutcome o = Viraz::runIsolated(
      [&](std::string& out) {
        if (!app().resume_from_file(Obj::AppDPHdf5DB, file.c_str())) return false;
        const Project* opened = app().get_project("Many");
        if (!opened) return false;
        out = std::to_string(opened->get_objects().size());
        for (const unsigned int id : {first, first + count / 2, first + count - 1})
          if (const ProjectObject* object = opened->get_object(id)) out += std::string(" ") + object->Label.get_value();
        return true;
      },
      Viraz::IsolatedLimits::forFile(std::filesystem::file_size(file)));
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(o.ok()) << o.describe();
  EXPECT_EQ(o.data, std::to_string(count) + " Object " + std::to_string(first) + " Object " +
                        std::to_string(first + count / 2) + " Object " + std::to_string(first + count - 1));
}
