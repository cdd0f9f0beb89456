/*
 * Supplies the engine tests with small object types whose properties accept, refuse or fail on
 * purpose, and with helpers that drive the engine in process or run a tool as a child process. A
 * test calls ensureEngine first, since that is where the engine starts and the types are
 * registered; after that, call sends a method with JSON arguments and closeAll drops the open
 * projects. The engine and its Application singleton are shared by the whole test process, so
 * projects left open by one test are still there for the next.
 */
#include "EngineTestSupport.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include <QDir>
#include <QJsonDocument>
#include <QProcess>

#include "Application.h"
#include "ExceptionHandler.h"
#include "KvEngine.h"
#include "Project.h"

KV_PROPERTY_SOURCE(enginetest::Widget, Obj::ProjectObject)
KV_PROPERTY_SOURCE(enginetest::Folder, Obj::ProjectObject)
KV_PROPERTY_SOURCE(enginetest::Chooser, Obj::ProjectObject)
KV_PROPERTY_SOURCE(enginetest::Guarded, Obj::ProjectObject)
KV_PROPERTY_SOURCE(enginetest::Ranged, Obj::ProjectObject)
KV_PROPERTY_SOURCE(enginetest::Unsaveable, enginetest::Widget)
KV_PROPERTY_SOURCE(enginetest::FemProject, Obj::Project)

namespace enginetest {

// The null entry ends the list. Guarded uses the same array for Speed, so a change here also
// affects which names that property offers.
const char* Widget::modeNames[] = {"Off", "Slow", "Fast", nullptr};

Widget::Widget() {
  Count.set_container(this);
  KV_ADD_PROPERTY(Count, "Count", "Test", Obj::Prop_None, "A count");
  Factor.set_container(this);
  KV_ADD_PROPERTY(Factor, "Factor", "Test", Obj::Prop_None, "A factor");
  Note.set_container(this);
  KV_ADD_PROPERTY(Note, "Note", "Test", Obj::Prop_None, "A note");
  Flag.set_container(this);
  KV_ADD_PROPERTY(Flag, "Flag", "Test", Obj::Prop_None, "A flag");
  Mode.set_enums(modeNames);
  Mode.set_container(this);
  KV_ADD_PROPERTY(Mode, "Mode", "Test", Obj::Prop_None, "A mode");
  Fixed.set_container(this);
  KV_ADD_PROPERTY(Fixed, "Fixed", "Test", Obj::Prop_ReadOnly, "Read-only");
  Where.set_container(this);
  KV_ADD_PROPERTY(Where, "Where", "Test", Obj::Prop_None, "A vector");
  Fail.set_container(this);
  KV_ADD_PROPERTY(Fail, "Fail", "Test", Obj::Prop_None, "Makes the recompute fail");
  Throw.set_container(this);
  KV_ADD_PROPERTY(Throw, "Throw", "Test", Obj::Prop_None, "Makes the recompute throw");
}

// Fail is tested first, so with both flags set the error object is returned and nothing is thrown.
// The thrown value is a plain int, which a handler for std::exception does not catch; only catch
// (...) or catch (int) does.
Obj::ProjectObjectExecReturn* Widget::execute() {
  if (Fail.get_value()) return new Obj::ProjectObjectExecReturn("widget cannot run", this);
  if (Throw.get_value()) throw 7;
  return StdReturn;
}

Chooser::Chooser() {
  Material.set_container(this);
  KV_ADD_PROPERTY(Material, "Material", "Test", Obj::Prop_None, "The material");
}

Guarded::Guarded() {
  // The starting value comes from the member that on_changed falls back to, so property and
  // fallback agree before the first edit.
  Steps.set_value_no_event(mSteps);
  Steps.set_container(this);
  KV_ADD_PROPERTY(Steps, "Steps", "Test", Obj::Prop_None, "1 to 100 steps");
  Level.set_value_no_event(mLevel);
  Level.set_container(this);
  KV_ADD_PROPERTY(Level, "Level", "Test", Obj::Prop_None, "A positive level");
  Locked.set_container(this);
  KV_ADD_PROPERTY(Locked, "Locked", "Test", Obj::Prop_None, "Cannot be switched on");
  Tag.set_value_no_event(mTag);
  Tag.set_container(this);
  KV_ADD_PROPERTY(Tag, "Tag", "Test", Obj::Prop_None, "Never empty");
  Speed.set_enums(Widget::modeNames);
  Speed.set_container(this);
  KV_ADD_PROPERTY(Speed, "Speed", "Test", Obj::Prop_None, "Anything but Fast");
}

// Refuses bad values by putting the last accepted one back, without an event so that the
// correction does not call this method again. With Steps at 5, setting 101 restores 5, while
// setting 100 is kept and becomes the new fallback.
void Guarded::on_changed(const Obj::Property* property) {
  if (property == &Steps) {
    if (Steps.get_value() < 1 || Steps.get_value() > 100) Steps.set_value_no_event(mSteps);
    mSteps = Steps.get_value();
  } else if (property == &Level) {
    // Written as a negated comparison so that NaN is refused too: NaN > 0.0 is false, whereas a
    // test for Level <= 0.0 would let it through.
    if (!(Level.get_value() > 0.0)) Level.set_value_no_event(mLevel);
    mLevel = Level.get_value();
  } else if (property == &Locked) {
    Locked.set_value_no_event(false);
  } else if (property == &Tag) {
    if (Tag.get_string().empty()) Tag.set_value_no_event(mTag);
    mTag = Tag.get_string();
  } else if (property == &Speed) {
    if (Speed.isValue("Fast")) Speed.set_value_no_event(mSpeed);
    mSpeed = Speed.get_value();
  }
  // The base class is told last, so it sees the value after any correction.
  Obj::ProjectObject::on_changed(property);
}

namespace {
// These have static storage because set_ranges is given their addresses, and they must outlive the
// constructor that passes them.
const Obj::PropertyDecimalRange::Constraints amountRange = {0.5, 2.0, 0.1};
const Obj::PropertyIntegerRange::Constraints passesRange = {1, 10, 1};
}  // namespace

Ranged::Ranged() {
  Amount.set_value_no_event(1.0);
  Amount.set_ranges(&amountRange);
  Amount.set_container(this);
  KV_ADD_PROPERTY(Amount, "Amount", "Test", Obj::Prop_None, "0.5 to 2");
  Passes.set_value_no_event(1);
  Passes.set_ranges(&passesRange);
  Passes.set_container(this);
  KV_ADD_PROPERTY(Passes, "Passes", "Test", Obj::Prop_None, "1 to 10");
  Share.set_container(this);
  KV_ADD_PROPERTY(Share, "Share", "Test", Obj::Prop_None, "0 to 100");
  Span.set_container(this);
  KV_ADD_PROPERTY(Span, "Span", "Test", Obj::Prop_None, "0 or more");
}

// The widget is written in full before the throw, so the save breaks off with this object's data
// already handed to the writer.
void Unsaveable::save(Hdf5FileWriter& writer, const std::string& path) {
  Widget::save(writer, path);
  throw Viraz::ExceptionHandler("Error: Cannot save project files to " + path + "!");
}

Folder::Folder() {
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Test", Obj::Prop_None, "The members");
}

// The process id keeps test processes running side by side apart: "home" in process 412 ends in
// "home-412". Asking for the same name twice in one process deletes what the first call's folder
// held.
std::string freshFolder(const std::string& name) {
  const QString path = QStringLiteral(KORVAN_TEST_SCRATCH "/") + QString::fromStdString(name) +
                       "-" + QString::number(getpid());
  QDir(path).removeRecursively();
  QDir().mkpath(path);
  return path.toStdString();
}

void ensureEngine() {
  // The static initializer runs the body once per process, and later calls do nothing. A failed
  // EXPECT is reported but does not stop the start, and it is not tried again.
  static const bool started = [] {
    const std::string root = freshFolder("engine-home");
    // The environment is set before KvEngine_init so that the engine starts with the scratch
    // folder as its home, not the user's own.
    setenv("KORVAN_USER_HOME", root.c_str(), 1);
    unsetenv("KORVAN_USER_DATA");
    unsetenv("KORVAN_USER_TEMP");
    setenv("TMPDIR", root.c_str(), 1);
    EXPECT_EQ(KvEngine_init(1, 0, nullptr), 0) << KvEngine_last_error();
    EXPECT_EQ(KvEngine_init_model_types(), 0);
    Widget::init();
    Folder::init();
    Chooser::init();
    Guarded::init();
    Ranged::init();
    Unsaveable::init();
    FemProject::init();
    return true;
  }();
  (void)started;
}

Call call(const std::string& method, const char* args, bool core) {
  Call result;
  char* out = nullptr;
  result.rc = core ? KvEngine_dispatch_core(method.c_str(), args, &out)
                   : KvEngine_dispatch(method.c_str(), args, &out);
  // The reply buffer is copied and then given back to the engine. If out stays null, text is
  // empty.
  if (out) {
    result.text = out;
    KvEngine_free_string(out);
  }
  // Text that is not a JSON object, such as an array or a malformed reply, gives an empty reply
  // object, so such answers have to be checked through text.
  result.reply = QJsonDocument::fromJson(QByteArray::fromStdString(result.text)).object();
  return result;
}

void closeAll() {
  if (Obj::Application::_pcSingleton) {
    Obj::Application::_pcSingleton->close_all_projects();
    Obj::Application::_pcSingleton->setApplicationFile("");
  }
}

// Runs a program to its end or until timeoutMs passes. If it cannot be started, the result returns
// early with started false and no output collected.
ToolResult runTool(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment, int timeoutMs) {
  ToolResult result;
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  result.started = process.waitForStarted(10000);
  if (!result.started) return result;
  // Closing standard input gives a tool that reads it end of file, instead of leaving it to wait
  // until the timeout.
  process.closeWriteChannel();
  result.finished = process.waitForFinished(timeoutMs);
  if (!result.finished) {
    process.kill();
    // Waits for the killed process to be gone, so that its exit status and whatever it printed
    // before the kill can be read below.
    process.waitForFinished(5000);
  }
  // A crash or a kill gives -1 here; finished tells a timeout from a crash.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = process.readAllStandardOutput().toStdString();
  result.err = process.readAllStandardError().toStdString();
  return result;
}

// Keeps the caller's environment, PATH included, but points the home and temporary folders at home
// and removes variables that could carry settings over from the caller's shell.
QProcessEnvironment cliEnvironment(const std::string& home) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("HOME", QString::fromStdString(home));
  environment.insert("KORVAN_USER_HOME", QString::fromStdString(home));
  environment.insert("TMPDIR", QString::fromStdString(home));
  environment.remove("KORVAN_USER_DATA");
  environment.remove("KORVAN_USER_TEMP");
  environment.remove("KVMCLI_TOKEN");
  return environment;
}

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies the file and sets ClassType on each member directly under Tree in the copy, leaving the
// source as it was. The why text receives the script's standard error even on success, so the
// return value decides.
bool copyWithProjectClass(const std::string& file, const std::string& copy, const std::string& className,
                          std::string& why) {
  const char* rename =
      "import h5py, shutil, sys\n"
      "shutil.copyfile(sys.argv[1], sys.argv[2])\n"
      "with h5py.File(sys.argv[2], 'r+') as f:\n"
      "    for group in f['Tree'].values():\n"
      "        group.attrs['ClassType'] = sys.argv[3]\n";
  const ToolResult renaming =
      runTool(QStringLiteral(KORVAN_PYTHON3), {"-c", rename, QString::fromStdString(file), QString::fromStdString(copy),
                                               QString::fromStdString(className)});
  why = renaming.err;
  return renaming.finished && renaming.exitCode == 0;
}

}  // namespace enginetest
