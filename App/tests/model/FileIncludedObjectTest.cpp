// The object that includes a file into its project: its declaration, and its document saved
// into the project file (checked with h5dump), reopened with the same bytes, also from inside a
// group.

#include <sys/stat.h>

#include <memory>

#include <QFile>
#include <QFileInfo>

#include "Application.h"
#include "ModelTestSupport.h"
#include "ProjectObjectFileIncluded.h"
#include "ProjectObjectGroup.h"
#include "TypeInfo.h"

using Obj::Application;
using Obj::Project;
using Obj::ProjectObjectFileIncluded;

namespace {

using modeltest::fileBytes;
using modeltest::writeFile;

// GoogleTest sets current_test_info() only while a test runs, so this may be called from SetUp or
// a test body but not during static initialisation.
const char* testName() { return testing::UnitTest::GetInstance()->current_test_info()->name(); }

// Gives each test its own folder, named after the test, and a supply of transient directories
// below it. The base SetUp runs first, then the folder is made, because TransientDirectories is
// built from its path.
class FileIncludedObject : public modeltest::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    folder = modeltest::freshFolder(std::string("included-") + testName());
    // Held by pointer because the folder's path is known only in SetUp. The tests count on its
    // numbering: the first project uses transient-1 in this folder and the next one transient-2.
    transients = std::make_unique<modeltest::TransientDirectories>(folder);
  }

  Application& app() { return *Application::_pcSingleton; }

  // Makes the object through its registered type name, as a project does, instead of calling a
  // constructor. The cast gives null when add_object returns null or an object of another type, so
  // callers assert on the result before using it.
  ProjectObjectFileIncluded* included(Project* project, const char* label) {
    return dynamic_cast<ProjectObjectFileIncluded*>(project->add_object("Obj::ProjectObjectFileIncluded", label));
  }

  std::string folder;
  std::unique_ptr<modeltest::TransientDirectories> transients;
};

}  // namespace

TEST_F(FileIncludedObject, IsMadeByNameWithAnEmptyFileProperty) {
  const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name("Obj::ProjectObjectFileIncluded");
  // A name that is not registered gives a bad type, so this stops the test before the comparisons
  // below work on one.
  ASSERT_FALSE(type.is_bad());
  EXPECT_EQ(type, ProjectObjectFileIncluded::getClassTypeId());
  EXPECT_STREQ(type.get_predecessor().get_name(), "Obj::ProjectObject");

  Project* project = app().create_project("Docs", nullptr);
  ProjectObjectFileIncluded* object = included(project, "Notes");
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->get_viewfeeder_name(), "Gui::ViewFeederProjectObject");
  EXPECT_STREQ(object->File.get_value(), "");
  EXPECT_EQ(object->File.get_container(), object);
  Obj::Property* file = object->get_property_by_name("File");
  // The lookup must give the member itself and not a copy. The check is an ASSERT because the next
  // lines dereference the pointer.
  ASSERT_EQ(file, &object->File);
  EXPECT_STREQ(file->get_associated_group(), "");
  EXPECT_STREQ(file->get_description(), "File to include into Project File");
  EXPECT_EQ(file->get_type(), Obj::Prop_None);
  // The base's properties come first in the chained table.
  EXPECT_EQ(object->get_property_by_name("Label"), &object->Label);

  // Including a file is a change of the object like any other.
  int changes = 0;
  // The connection is declared after the counter its lambda refers to, so it is destroyed first
  // and the slot cannot run on a dead counter.
  boost::signals2::scoped_connection counted =
      project->signal_change_object.connect([&](const Obj::ProjectObject&, const Obj::Property&) { ++changes; });
  const std::string source = folder + "/spec.pdf";
  writeFile(source, "%PDF");
  // With no name given, the document takes the last part of the source path, here "spec.pdf".
  object->File.set_value(source.c_str(), nullptr);
  EXPECT_EQ(changes, 1);
  // The value is the path of the copy in the project's transient directory, not the path of the
  // source that was handed in.
  EXPECT_EQ(std::string(object->File.get_value()), project->TransientDir.get_string() + "/spec.pdf");
  EXPECT_TRUE(object->isTouched());
}

TEST_F(FileIncludedObject, SavedWithItsDocumentAndReopenedWithTheSameBytes) {
  Project* project = app().create_project("Docs", nullptr);
  // The order of the add_object calls fixes the ids used further down: Top is 2, Empty is 3,
  // Folder is 4 and Nested is 5. Adding an object in between shifts the paths and the get_object
  // calls below.
  ProjectObjectFileIncluded* top = included(project, "Top");
  ProjectObjectFileIncluded* empty = included(project, "Empty");
  auto* group = dynamic_cast<Obj::ProjectObjectGroup*>(project->add_object("Obj::ProjectObjectGroup", "Folder"));
  ProjectObjectFileIncluded* nested = included(project, "Nested");
  ASSERT_TRUE(top && empty && group && nested);
  // Membership changes where the object is stored: Nested goes under its group, at Obj4/Obj5,
  // while its id stays 5 and get_object(5) still finds it directly in the project.
  group->add_object(nested);
  // The length is passed because the text holds a zero byte, which would end a plain C string
  // after "first". Five letters and four single bytes make 9, the dataset size expected below.
  const std::string topBytes = std::string("first\0\x01\xfe\n", 9);
  const std::string nestedBytes = "second document";
  writeFile(folder + "/a source.bin", topBytes);
  writeFile(folder + "/b.txt", nestedBytes);
  // Both ways of naming are used: a given name replaces that of the source, so "a source.bin" is
  // stored as "a.bin", while a null name below keeps "b.txt".
  top->File.set_value((folder + "/a source.bin").c_str(), "a.bin");
  nested->File.set_value((folder + "/b.txt").c_str(), nullptr);

  const std::string file = folder + "/docs.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  // Closing comes before the reopening, so that the bytes compared at the end can only come from
  // the saved file and not from copies left by this project.
  app().close_all_projects();
  app().setApplicationFile("");
  // Closing the project deleted the included copies.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(folder + "/transient-1/a.bin")));

  const auto dump = [&](const QStringList& what) { return modeltest::h5dumpOf(file, what); };
  const std::string topGroup = "/Tree/Proj1/Obj2/";
  const std::string nestedGroup = "/Tree/Proj1/Obj4/Obj5/";
  const std::string classType = dump({"-a", QString::fromStdString(topGroup + "ClassType")});
  EXPECT_NE(classType.find("\"Obj::ProjectObjectFileIncluded\""), std::string::npos) << classType;
  const std::string name = dump({"-a", QString::fromStdString(topGroup + "FileName")});
  EXPECT_NE(name.find("\"a.bin\""), std::string::npos) << name;
  const std::string data = dump({"-d", QString::fromStdString(topGroup + "FileData")});
  EXPECT_NE(data.find("H5T_STD_U8LE"), std::string::npos) << data;
  // One element per byte: the 9 bytes of topBytes, with the zero in the middle not cutting the
  // data short.
  EXPECT_NE(data.find("SIMPLE { ( 9 ) / ( 9 ) }"), std::string::npos) << data;
  // h5dump prints unsigned bytes in decimal, so \xfe shows as 254; as a signed byte it would be
  // -2.
  EXPECT_NE(data.find("254"), std::string::npos) << data;
  EXPECT_NE(dump({"-a", QString::fromStdString(topGroup + "Label")}).find("\"Top\""), std::string::npos);
  const std::string nestedName = dump({"-a", QString::fromStdString(nestedGroup + "FileName")});
  EXPECT_NE(nestedName.find("\"b.txt\""), std::string::npos) << nestedName;
  // An object without a document stores none.
  EXPECT_EQ(dump({"-a", "/Tree/Proj1/Obj3/FileName"}).find("\"a.bin\""), std::string::npos);
  EXPECT_EQ(dump({"-d", "/Tree/Proj1/Obj3/FileData"}).find("H5T_STD_U8LE"), std::string::npos);

  // Collects console output from here on, so that a warning given while opening fails the test.
  // The front() in the message is evaluated only when the check fails, which means that the list
  // is not empty.
  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  app().ExecuteAfterResume();
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
  Project* reopened = app().get_project("Docs");
  ASSERT_NE(reopened, nullptr);
  const std::string transient = reopened->TransientDir.get_string();
  // Ids survive the save, so the objects are found under the numbers they had before, the nested
  // one included.
  auto* topAgain = dynamic_cast<ProjectObjectFileIncluded*>(reopened->get_object(2));
  auto* emptyAgain = dynamic_cast<ProjectObjectFileIncluded*>(reopened->get_object(3));
  auto* groupAgain = dynamic_cast<Obj::ProjectObjectGroup*>(reopened->get_object(4));
  auto* nestedAgain = dynamic_cast<ProjectObjectFileIncluded*>(reopened->get_object(5));
  ASSERT_TRUE(topAgain && emptyAgain && groupAgain && nestedAgain);
  EXPECT_STREQ(topAgain->Label.get_value(), "Top");
  // The expected path is built from the reopened project's own directory, since a new project need
  // not get the directory the closed one had.
  EXPECT_EQ(std::string(topAgain->File.get_value()), transient + "/a.bin");
  EXPECT_EQ(fileBytes(topAgain->File.get_value()), topBytes);
  // The restored copy must not be writable by its owner; the permission is read from the file
  // itself.
  EXPECT_FALSE(QFileInfo(QString::fromStdString(topAgain->File.get_value())).permissions() & QFile::WriteOwner);
  EXPECT_STREQ(emptyAgain->File.get_value(), "");
  EXPECT_TRUE(groupAgain->has_object(nestedAgain));
  EXPECT_EQ(std::string(nestedAgain->File.get_value()), transient + "/b.txt");
  EXPECT_EQ(fileBytes(nestedAgain->File.get_value()), nestedBytes);
  EXPECT_EQ(nestedAgain->File.get_container(), nestedAgain);
}

// Covers both sources of a name: "notes..v2.txt" is taken from the source path and "a...b" is
// passed in. Each must come back as a plain file directly in the transient directory, with its own
// bytes.
TEST_F(FileIncludedObject, NamesWithDotsInsideAreKeptThroughSaveAndOpen) {
  // Two dots inside a name lead nowhere: such a name is one file's name like any other.
  Project* project = app().create_project("Docs", nullptr);
  ProjectObjectFileIncluded* unnamed = included(project, "Unnamed");
  ProjectObjectFileIncluded* named = included(project, "Named");
  ASSERT_TRUE(unnamed && named);
  writeFile(folder + "/notes..v2.txt", "two dots");
  writeFile(folder + "/plain.txt", "three dots");
  unnamed->File.set_value((folder + "/notes..v2.txt").c_str(), nullptr);
  named->File.set_value((folder + "/plain.txt").c_str(), "a...b");
  // The document name is the bare file name; get_value gives the same name with the transient
  // directory in front.
  EXPECT_EQ(named->File.get_document_name(), "a...b");

  const std::string file = folder + "/dots.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
  app().close_all_projects();
  app().setApplicationFile("");
  modeltest::ConsoleCapture console;
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, file.c_str()));
  // A document that cannot be restored is reported by a warning, so an empty list also shows that
  // neither name was turned down on opening.
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
  Project* reopened = app().get_project("Docs");
  ASSERT_NE(reopened, nullptr);
  const std::string transient = reopened->TransientDir.get_string();
  auto* unnamedAgain = dynamic_cast<ProjectObjectFileIncluded*>(reopened->get_object(2));
  auto* namedAgain = dynamic_cast<ProjectObjectFileIncluded*>(reopened->get_object(3));
  ASSERT_TRUE(unnamedAgain && namedAgain);
  EXPECT_EQ(std::string(unnamedAgain->File.get_value()), transient + "/notes..v2.txt");
  EXPECT_EQ(fileBytes(unnamedAgain->File.get_value()), "two dots");
  EXPECT_EQ(std::string(namedAgain->File.get_value()), transient + "/a...b");
  EXPECT_EQ(fileBytes(namedAgain->File.get_value()), "three dots");
}

namespace {

/// A host that sets no transient directory (the engine, a script).
class HeadlessIncludedFile : public modeltest::ModelTest {};

// Gives the permission bits of a directory, or 0 when the path is missing or is something else.
// lstat does not follow links, so a symbolic link to a directory also gives 0. The mask drops the
// file type: 040700 becomes 0700.
mode_t folderMode(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? status.st_mode & 07777
                                                                        : 0;
}

}  // namespace

// Runs without the TransientDirectories fixture, so the project has to provide the directory
// itself. It is made on the first set_value, is open to its owner only, and goes away when the
// project is closed.
TEST_F(HeadlessIncludedFile, ProjectsMakeTheirOwnTransientDirectoryAndKeepEveryDocument) {
  Application& app = *Application::_pcSingleton;
  const std::string folder = modeltest::freshFolder("included-headless");
  // Eight letters, a zero byte and \x7f make the 10 bytes that the dataset must show after each
  // save.
  const std::string bytes = std::string("headless\0\x7f", 10);
  writeFile(folder + "/data.bin", bytes);

  Project* project = app.create_project("Docs", nullptr);
  EXPECT_EQ(project->TransientDir.get_string(), "") << "made only when a document needs it";
  auto* object = dynamic_cast<ProjectObjectFileIncluded*>(
      project->add_object("Obj::ProjectObjectFileIncluded", "Doc"));
  ASSERT_NE(object, nullptr);
  // The id and the group path are taken now because closing the projects ends the object's life;
  // the loop below needs both for the reopened objects and the dumps.
  const unsigned int id = object->getObjectId();
  const std::string group = "/Tree/Proj" + std::to_string(project->getProjectId()) + "/Obj" +
                            std::to_string(id) + "/";
  object->File.set_value((folder + "/data.bin").c_str(), nullptr);
  // Read after set_value, as the directory is empty text until a document needs it. The string is
  // kept so that its removal can be checked once the project is gone.
  const std::string own = project->TransientDir.get_string();
  ASSERT_FALSE(own.empty());
  EXPECT_EQ(folderMode(own), 0700u);
  EXPECT_EQ(std::string(object->File.get_value()), own + "/data.bin");
  EXPECT_EQ(fileBytes(object->File.get_value()), bytes);

  const std::string first = folder + "/first.kvdb";
  ASSERT_TRUE(app.save_as_file(Obj::AppDPHdf5DB, first.c_str()));
  app.close_all_projects();
  EXPECT_EQ(folderMode(own), 0u) << "removed with the project";

  // Opened and saved again without any host: the document stays in the file.
  for (const std::string& file : {first, folder + "/second.kvdb"}) {
    modeltest::ConsoleCapture console;
    // Both rounds open first.kvdb. The first round saves back onto that same file, and the second
    // opens the result and saves it as second.kvdb, so the document goes through several
    // generations of saving and opening.
    ASSERT_TRUE(app.resume_from_file(Obj::AppDPHdf5DB, first.c_str()));
    EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
    Project* reopened = app.get_project("Docs");
    ASSERT_NE(reopened, nullptr);
    auto* again = dynamic_cast<ProjectObjectFileIncluded*>(reopened->get_object(id));
    ASSERT_NE(again, nullptr);
    const std::string transient = reopened->TransientDir.get_string();
    EXPECT_EQ(folderMode(transient), 0700u);
    // A reopened project makes a new directory instead of taking up the name of the removed one.
    EXPECT_NE(transient, own);
    EXPECT_EQ(std::string(again->File.get_value()), transient + "/data.bin");
    EXPECT_EQ(fileBytes(again->File.get_value()), bytes);
    ASSERT_TRUE(app.save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    app.close_all_projects();
    EXPECT_EQ(folderMode(transient), 0u);
    // The dump is taken after closing, so it shows what the file holds once no project or
    // transient copy is left.
    const std::string name =
        modeltest::h5dumpOf(file, {"-a", QString::fromStdString(group + "FileName")});
    EXPECT_NE(name.find("\"data.bin\""), std::string::npos) << file << ": " << name;
    const std::string data =
        modeltest::h5dumpOf(file, {"-d", QString::fromStdString(group + "FileData")});
    EXPECT_NE(data.find("SIMPLE { ( 10 ) / ( 10 ) }"), std::string::npos) << file << ": " << data;
  }
}

// A document that cannot be put back into the transient directory when its project is read
// (here a file stands where the directory goes) is warned about and kept: the next save holds
// its name and bytes, and a later open where it can be restored gives it back whole.
TEST_F(FileIncludedObject, ADocumentThatCannotBeRestoredStaysInTheNextSave) {
  Project* project = app().create_project("Docs", nullptr);
  ProjectObjectFileIncluded* object = included(project, "Doc");
  ASSERT_NE(object, nullptr);
  const unsigned int id = object->getObjectId();
  const std::string group = "/Tree/Proj" + std::to_string(project->getProjectId()) + "/Obj" + std::to_string(id) + "/";
  // Four letters, a zero byte and \xff: 6 bytes, with the last one shown by h5dump as 255.
  const std::string bytes = std::string("kept\0\xff", 6);
  writeFile(folder + "/kept.bin", bytes);
  object->File.set_value((folder + "/kept.bin").c_str(), nullptr);
  const std::string first = folder + "/first.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, first.c_str()));
  app().close_all_projects();
  app().setApplicationFile("");

  // The transient directory of the next project the fixture makes.
  writeFile(folder + "/transient-2", "in the way");
  {
    // The inner scope ends the capture right after opening, so only warnings from this open are
    // searched.
    modeltest::ConsoleCapture console;
    ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, first.c_str()));
    // The warning names the object's group without the closing slash, which substr cuts off:
    // "/Tree/Proj1/Obj2/" becomes "/Tree/Proj1/Obj2".
    EXPECT_TRUE(console.anyWarningContains("'kept.bin' of " + group.substr(0, group.size() - 1) +
                                           " is not restored"));
  }
  Project* reopened = app().get_project("Docs");
  ASSERT_NE(reopened, nullptr);
  auto* unrestored = dynamic_cast<ProjectObjectFileIncluded*>(reopened->get_object(id));
  ASSERT_NE(unrestored, nullptr);
  // The value stays empty because there is no copy on disk to point to, although the property
  // still holds the name and bytes for the next save.
  EXPECT_STREQ(unrestored->File.get_value(), "");
  // A copy pasted elsewhere (as undo puts a value back) carries the kept document too.
  ProjectObjectFileIncluded* pasted = included(reopened, "Pasted");
  ASSERT_NE(pasted, nullptr);
  // Copy hands over a new property that the caller has to delete, hence the unique_ptr.
  std::unique_ptr<Obj::Property> copy(unrestored->File.Copy());
  pasted->File.Paste(*copy);
  const std::string pastedGroup = "/Tree/Proj" + std::to_string(reopened->getProjectId()) + "/Obj" +
                                  std::to_string(pasted->getObjectId()) + "/";
  const std::string second = folder + "/second.kvdb";
  ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, second.c_str()));
  app().close_all_projects();
  app().setApplicationFile("");
  // Checks the original object and the one pasted into: each must have stored the name and all 6
  // bytes on its own.
  for (const std::string& stored : {group, pastedGroup}) {
    const std::string name = modeltest::h5dumpOf(second, {"-a", QString::fromStdString(stored + "FileName")});
    EXPECT_NE(name.find("\"kept.bin\""), std::string::npos) << stored << ": " << name;
    const std::string data = modeltest::h5dumpOf(second, {"-d", QString::fromStdString(stored + "FileData")});
    EXPECT_NE(data.find("SIMPLE { ( 6 ) / ( 6 ) }"), std::string::npos) << stored << ": " << data;
    EXPECT_NE(data.find("255"), std::string::npos) << stored << ": " << data;
  }

  // Nothing here removes the file standing at transient-2, yet this open gives the document back,
  // read from a file that was itself saved without a copy on disk.
  ASSERT_TRUE(app().resume_from_file(Obj::AppDPHdf5DB, second.c_str()));
  auto* restored = dynamic_cast<ProjectObjectFileIncluded*>(app().get_project("Docs")->get_object(id));
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(fileBytes(restored->File.get_value()), bytes);
}

// An included copy deleted from outside the program: the document is gone already, so the save
// goes on with the rest of the project (refusing would lose that too), and says on the console
// which object, which property and which file it could not take along.
TEST_F(FileIncludedObject, ACopyDeletedFromOutsideIsNamedWhenTheRestIsSaved) {
  Project* project = app().create_project("Docs", nullptr);
  ProjectObjectFileIncluded* gone = included(project, "Gone");
  ProjectObjectFileIncluded* kept = included(project, "Kept");
  ASSERT_TRUE(gone && kept);
  writeFile(folder + "/gone.txt", "deleted from outside");
  writeFile(folder + "/kept.txt", "still here");
  gone->File.set_value((folder + "/gone.txt").c_str(), nullptr);
  kept->File.set_value((folder + "/kept.txt").c_str(), nullptr);
  // The path is copied into a string before the file goes, since the warning is searched for it
  // later.
  const std::string copy = gone->File.get_value();
  ASSERT_TRUE(QFile::remove(QString::fromStdString(copy)));
  const std::string base = "/Tree/Proj" + std::to_string(project->getProjectId()) + "/Obj";
  const std::string goneGroup = base + std::to_string(gone->getObjectId()) + "/";
  const std::string keptGroup = base + std::to_string(kept->getObjectId()) + "/";

  const std::string file = folder + "/docs.kvdb";
  {
    modeltest::ConsoleCapture console;
    // The save must report success although one document cannot be read.
    ASSERT_TRUE(app().save_as_file(Obj::AppDPHdf5DB, file.c_str()));
    // One single warning has to hold the object's label, the property's name and the path
    // together; the three spread over several warnings do not count. Other warnings are allowed.
    bool named = false;
    for (const std::string& w : console.warnings)
      named = named || (w.find("'Gone'") != std::string::npos && w.find("\"File\"") != std::string::npos &&
                        w.find(copy) != std::string::npos);
    // On failure the list may be empty, and front() on an empty vector is undefined, so the
    // message picks a fixed text in that case.
    EXPECT_TRUE(named) << (console.warnings.empty() ? std::string("no warning") : console.warnings.front());
    for (const std::string& w : console.warnings) EXPECT_EQ(w.find("'Kept'"), std::string::npos) << w;
  }
  const std::string keptName = modeltest::h5dumpOf(file, {"-a", QString::fromStdString(keptGroup + "FileName")});
  EXPECT_NE(keptName.find("\"kept.txt\""), std::string::npos) << keptName;
  // The object itself is still saved with its label; only its document is left out.
  const std::string label = modeltest::h5dumpOf(file, {"-a", QString::fromStdString(goneGroup + "Label")});
  EXPECT_NE(label.find("\"Gone\""), std::string::npos) << label;
  EXPECT_EQ(modeltest::h5dumpOf(file, {"-a", QString::fromStdString(goneGroup + "FileName")}).find("gone.txt"),
            std::string::npos);
}
