/*
 * Supports the model tests: scratch folders and raw file access, a once-started application core,
 * console and child-process capture, and two object classes whose saves, reads and runs can be
 * made to fail. ensureApplication prepares the folders, the environment and the type
 * registrations, and the ModelTest fixture calls it before it touches the application singleton.
 * The fixture then closes the projects around each test, because that singleton outlives them all.
 * The object classes write and read their own HDF5 group, and links are resolved in a second step,
 * after the whole project is read. The failure switches are static, so a test that sets one has to
 * set it back.
 */
#include "ModelTestSupport.h"

#include <QDir>
#include <QProcess>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <stdexcept>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "ExceptionHandler.h"
#include "Hdf5File.h"
#include "Hdf5FileReader.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Group.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(modeltest::TestTypedObject, Obj::ProjectObject)
KV_PROPERTY_SOURCE(modeltest::TestRunObject, Obj::ProjectObject)
KV_PROPERTY_SOURCE(modeltest::TestFemProject, Obj::Project)

namespace modeltest {

std::string freshFolder(const std::string& name) {
  // The name must not be empty: the path would then be the scratch folder itself, and the next
  // line would remove everything in it.
  const QString path = QStringLiteral(KORVAN_TEST_SCRATCH "/") + QString::fromStdString(name);
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path.toStdString();
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives the same empty string as an empty one, so a test that needs the
  // difference has to check for existence itself.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void editHdf5(const std::string& file, const std::function<void(hid_t)>& change) {
  const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  // A failed assertion returns from this function only: the test is marked as failed, change is
  // not called, and the caller goes on.
  ASSERT_GE(handle, 0);
  // change has to close each HDF5 id it opens, since the library keeps a file open while objects
  // in it are.
  change(handle);
  H5Fclose(handle);
}

TransientDirectories::TransientDirectories(const std::string& folder) : mFolder(folder) {
  Obj::Application& application = *Obj::Application::_pcSingleton;
  // The slot holds this, so the object must stay at its address while connected. The scoped
  // connection ends the slot together with the object.
  mNewProjects = application.signal_new_project.connect([this, &application](const Obj::Project& project) {
    // The signal hands over a const project, so the project is looked up again by its name to get
    // one that can be changed. One that is not found is skipped and uses up no number.
    Obj::Project* opened = application.get_project(application.get_project_name(&project));
    if (!opened) return;
    const std::string transient = mFolder + "/transient-" + std::to_string(++mCount);
    QDir().mkpath(QString::fromStdString(transient));
    opened->TransientDir.set_value_no_event(transient);
  });
}

LoadedAttributeGroup::LoadedAttributeGroup(const std::string& name,
                                           const std::function<void(hid_t group)>& write)
    : mFolder(freshFolder(name + "-" + std::to_string(getpid()))) {
  // The process id in the folder name keeps test processes running side by side from emptying each
  // other's folder.
  const std::string path = mFolder + "/attributes.h5";
  const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
  // On a failure here mGroup stays null, which is how group() tells the test.
  if (file < 0) return;
  const hid_t group = H5Gcreate2(file, "/g", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
  if (group >= 0) {
    write(group);
    H5Gclose(group);
  }
  // Both the group and the file are closed before the file is read back below, so that what write
  // created is on disk by then.
  H5Fclose(file);
  mFile = std::make_unique<Hdf5File>(path);
  if (mFile->readFileData("/")) {
    mGroup = dynamic_cast<const Hdf5Group*>(mFile->getRootGroup()->getElement("g"));
  }
}

LoadedAttributeGroup::~LoadedAttributeGroup() {
  // The file object goes before its folder is removed. A pointer taken from group() must not be
  // used after this.
  mFile.reset();
  QDir(QString::fromStdString(mFolder)).removeRecursively();
}

const std::string& ensureApplication() {
  static const std::string home = [] {
    // Test processes run side by side: each starts in folders of its own, removed at its end.
    static const pid_t owner = getpid();
    // Static, because the exit handler below captures nothing: std::atexit takes a plain function
    // pointer. The handler is registered after this string is built, so it runs before the string
    // is destroyed.
    static const std::string root = freshFolder("model-" + std::to_string(owner));
    // A child forked by a death test exits through the same handlers: only this process
    // removes the folders.
    std::atexit([] {
      if (getpid() == owner) QDir(QString::fromStdString(root)).removeRecursively();
    });
    const std::string folder = root + "/home";
    const std::string temp = root + "/tmp";
    QDir().mkpath(QString::fromStdString(folder));
    QDir().mkpath(QString::fromStdString(temp));
    // The environment has to be complete before Application::init below. The inherited data and
    // temp variables are unset so that the folders of the user running the tests play no part.
    setenv("KORVAN_USER_HOME", folder.c_str(), 1);
    unsetenv("KORVAN_USER_DATA");
    unsetenv("KORVAN_USER_TEMP");
    setenv("TMPDIR", temp.c_str(), 1);
    auto& config = Obj::Application::mConfig;
    config["ExeName"] = "Korvan34";
    config["ExeVendor"] = "KORVAN";
    config["AppDataSkipVendor"] = "false";
    config["BuildVersionMajor"] = "3";
    config["RunMode"] = "Console";
    // The argument vector is writable and static, so pointers to it stay valid after this lambda
    // returns. It ends with a null entry that the count of 1 leaves out.
    static char name[] = "kvAppTests";
    static char* argv[] = {name, nullptr};
    Obj::Application::init(1, argv);
    kvUnit::UnitsHub::initialize();
    // Registers the classes by name, which tests need before they call add_object with a text such
    // as "modeltest::TestTypedObject".
    TestTypedObject::init();
    TestRunObject::init();
    TestFemProject::init();
    return folder;
  }();
  return home;
}

ConsoleCapture::ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }

ConsoleCapture::~ConsoleCapture() {
  Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this);
}

bool ConsoleCapture::anyErrorContains(const std::string& part) const {
  for (const std::string& text : errors) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

bool ConsoleCapture::anyWarningContains(const std::string& part) const {
  for (const std::string& text : warnings) {
    if (text.find(part) != std::string::npos) return true;
  }
  return false;
}

ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs) {
  ToolResult result;
  QProcess process;
  process.start(program, arguments);
  // The time-out applies to the start and to the run separately, so a call can take about twice
  // timeoutMs. A program that cannot be started leaves started false and exitCode -1.
  result.started = process.waitForStarted(timeoutMs);
  if (!result.started) return result;
  if (!process.waitForFinished(timeoutMs)) {
    // After a time-out the result has started true, exitCode -1 and no output. The second wait
    // lets the killed child end before the QProcess is destroyed.
    process.kill();
    process.waitForFinished();
    return result;
  }
  // A program that exits with 3 gives 3, and one ended by a signal gives -1.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

std::string h5dumpOf(const std::string& file, const QStringList& selection) {
  QStringList arguments = selection;
  arguments << QString::fromStdString(file);
  const ToolResult result = runTool(QStringLiteral("/usr/bin/h5dump"), arguments);
  // A failure comes back as text, so a test can search it for h5dump's own message, for example to
  // show that an attribute is absent.
  return result.exitCode == 0 ? result.out : "h5dump failed: " + result.err;
}

void ModelTest::SetUp() {
  ensureApplication();
  // Also clears what a test without this fixture left open in the same process.
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
}

void ModelTest::TearDown() {
  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
}

// --- TestTypedObject -------------------------------------------------------------------

const char* TestTypedObject::modeNames[] = {"Off", "Slow", "Fast", nullptr};

TestTypedObject::TestTypedObject() {
  mVersion = 2;
  Count.set_container(this);
  KV_ADD_PROPERTY(Count, "Count", "Test", Obj::Prop_None, "A count");
  Factor.set_container(this);
  KV_ADD_PROPERTY(Factor, "Factor", "Test", Obj::Prop_None, "A factor");
  Note.set_container(this);
  KV_ADD_PROPERTY(Note, "Note", "Test", Obj::Prop_None, "A note");
  Flag.set_container(this);
  KV_ADD_PROPERTY(Flag, "Flag", "Test", Obj::Prop_None, "A flag");
  // The names carry no count: the null entry ends the list. "Off" is 0, "Slow" 1 and "Fast" 2.
  Mode.set_enums(modeNames);
  Mode.set_container(this);
  KV_ADD_PROPERTY(Mode, "Mode", "Test", Obj::Prop_None, "A mode");
  Length.set_container(this);
  KV_ADD_PROPERTY(Length, "Length", "Test", Obj::Prop_None, "A length");
  Offset.set_container(this);
  KV_ADD_PROPERTY(Offset, "Offset", "Test", Obj::Prop_None, "A vector");
  Direction.set_container(this);
  KV_ADD_PROPERTY(Direction, "Direction", "Test", Obj::Prop_None, "A second vector");
  Fixed.set_container(this);
  KV_ADD_PROPERTY(Fixed, "Fixed", "Test", Obj::Prop_None, "Flags");
  Free.set_container(this);
  KV_ADD_PROPERTY(Free, "Free", "Test", Obj::Prop_None, "Second flags");
  Placement.set_container(this);
  KV_ADD_PROPERTY(Placement, "Placement", "Test", Obj::Prop_NoRecompute, "A placement");
  Link.set_container(this);
  KV_ADD_PROPERTY(Link, "Link", "Test", Obj::Prop_None, "A link");
  Faces.set_container(this);
  KV_ADD_PROPERTY(Faces, "Faces", "Test", Obj::Prop_None, "A selection");
  TableKind.set_value_no_event(Obj::TableNone);
  TableKind.set_container(this);
  KV_ADD_PROPERTY(TableKind, "Table Kind", "Test", Obj::Prop_None, "How the table is stored");
}

bool TestTypedObject::failSaves = false;

void TestTypedObject::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "TestTypedObject");
  Offset.save(writer, own);
  // Offset is stored under its property's default name. The second vector, like the second flags
  // below, passes a name of its own because both lie in the same group.
  Direction.save(writer, own, "Direction");
  Fixed.save(writer, own);
  Free.save(writer, own, "Free");
  Placement.save(writer, own);
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    using Obj::persist::writeAttributeOrThrow;
    writeAttributeOrThrow(*group, "Count", Count.get_value(), "Unable to write Count.");
    writeAttributeOrThrow(*group, "Factor", Factor.get_value(), "Unable to write Factor.");
    writeAttributeOrThrow(*group, "Note", std::string(Note.get_value()), "Unable to write Note.");
    writeAttributeOrThrow(*group, "Flag", static_cast<char>(Flag.get_value()), "Unable to write Flag.");
    writeAttributeOrThrow(*group, "Mode", static_cast<unsigned int>(Mode.get_value()),
                          "Unable to write Mode.");
    writeAttributeOrThrow(*group, "Length", Length.get_value(), "Unable to write Length.");
    // The link is stored as the id of its target, with 0 for no link; ExecuteAfterResume reads 0
    // the same way.
    const unsigned int link = Link.get_value() ? Link.get_value()->getObjectId() : 0;
    writeAttributeOrThrow(*group, "LinkId", link, "Unable to write LinkId.");
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    Faces.get_valueIdsAndNames(ids, names);
    writeAttributeOrThrow(*group, "FaceIds", ids, "Unable to write FaceIds.");
    writeAttributeOrThrow(*group, "FaceNames", names, "Unable to write FaceNames.");
    writeAttributeOrThrow(*group, "TableKind", static_cast<int>(TableKind.get_value()),
                          "Unable to write TableKind.");
    // Count already exists in this group, so creating it again fails and the save throws midway,
    // with part of the object written.
    if (failSaves) writeAttributeOrThrow(*group, "Count", 0L, "Unable to write Count.");
    saveTableData(static_cast<Obj::TableDataPersistencyType>(TableKind.get_value()), group);
  }
  ProjectObject::save(writer, own);
}

void TestTypedObject::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  Offset.resume(reader, path);
  Direction.resume(reader, path, "Direction");
  Fixed.resume(reader, path);
  Free.resume(reader, path, "Free");
  Placement.resume(reader, path);
  Importer::resumeAttribute(group, "Count", Count, false);
  Importer::resumeAttribute(group, "Factor", Factor, false);
  Importer::resumeAttribute(group, "Note", Note, false);
  Importer::resumeAttribute(group, "Flag", Flag, false);
  Importer::resumeAttribute(group, "Mode", Mode, false);
  Importer::resumeAttribute(group, "Length", Length, false);
  // Only the id is kept here, because the target may be an object that has not been read yet.
  mStoredLink = Importer::resumeUInt(group, "LinkId");
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  Importer::resumeAttribute(group, "FaceIds", ids);
  Importer::resumeAttribute(group, "FaceNames", names);
  Faces.set_values_no_event(get_project(), ids, names);
  Importer::resumeAttribute(group, "TableKind", TableKind, false);
  // TableKind has to be read before this line, as its value selects the table layout to read.
  resumeTableData(static_cast<Obj::TableDataPersistencyType>(TableKind.get_value()), group);
  ProjectObject::resume(reader, path);
}

void TestTypedObject::ExecuteAfterResume() {
  // A stored id of 3 becomes a link to object 3 of this project. The id is kept afterwards, so
  // another call would put the file's link back over a later change.
  if (mStoredLink && get_project()) Link.set_value(get_project()->get_object(mStoredLink));
  Faces.relinkObjectsNoEvent(get_project());
}

// --- TestRunObject ---------------------------------------------------------------------

std::vector<std::string> TestRunObject::runOrder;
bool TestRunObject::failResumes = false;

void TestRunObject::resume(Hdf5FileReader& reader, const std::string& path) {
  // Throws before the base class reads anything.
  if (failResumes) throw Viraz::ExceptionHandler("this object cannot be read");
  ProjectObject::resume(reader, path);
}

TestRunObject::TestRunObject() {
  Input.set_container(this);
  KV_ADD_PROPERTY(Input, "Input", "Test", Obj::Prop_None, "One input");
  Inputs.set_container(this);
  KV_ADD_PROPERTY(Inputs, "Inputs", "Test", Obj::Prop_None, "More inputs");
  Result.set_container(this);
  KV_ADD_PROPERTY(Result, "Result", "Test", Obj::Prop_None, "What a run computed");
}

Obj::ProjectObjectExecReturn* TestRunObject::execute() {
  // Counted and recorded before the behaviour is chosen, so failed runs appear in runs and
  // runOrder too.
  ++runs;
  runOrder.emplace_back(Label.get_value());
  switch (behaviour) {
    case FailRecord:
      return new Obj::ProjectObjectExecReturn("the inputs do not fit", nullptr);
    case ThrowModel:
      throw Viraz::ExceptionHandler("model failure");
    case ThrowStd:
      throw std::runtime_error("standard failure");
    case Abort:
      throw Viraz::ExceptionAbortion("stopped");
    case ThrowOther:
      // An int is neither a model exception nor a std::exception, so only a catch-all handler
      // stops it.
      throw 7;
    case Succeed:
      break;
  }
  // Each successful run adds one, so Result differs after every run; with changesResult false a
  // run succeeds and leaves it alone.
  if (changesResult) Result.set_value(Result.get_value() + 1);
  return StdReturn;
}

}  // namespace modeltest
