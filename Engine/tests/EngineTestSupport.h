#pragma once

// What the engine's tests share: the engine started once per test process in scratch folders
// of its own, calls through the C entry points with their parsed replies, the test's model
// classes, and child programs (KvmCli, python3, strace, h5dump) run with a time-out.

#include <gtest/gtest.h>

#include <string>

#include <QFileInfo>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>

#include "Project.h"
#include "ProjectObject.h"
#include "PropertyAdvEnum.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertyString.h"
#include "PropertyVector.h"

namespace enginetest {

/// A new empty folder below the test program's scratch folder.
std::string freshFolder(const std::string& name);

/// Starts the engine (batch mode, model types, the test classes) once in this process.
void ensureEngine();

/// One call through KvEngine_dispatch (or KvEngine_dispatch_core).
struct Call {
  int rc = -1;
  std::string text;
  QJsonObject reply;
};
Call call(const std::string& method, const char* args = nullptr, bool core = false);

/// Closes every project and forgets the application's file.
void closeAll();

struct ToolResult {
  bool started = false;
  bool finished = false;
  int exitCode = -1;
  std::string out;
  std::string err;
};

/// Runs a program by its full path with an argument vector, an environment and a time-out.
ToolResult runTool(const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                   int timeoutMs = 60000);

/// Skips the test when a program it runs as a peer is not installed.
#define ENGINETEST_NEEDS_PROGRAM(path)                     \
  if (!QFileInfo(QString::fromUtf8(path)).isExecutable()) \
  GTEST_SKIP() << (path) << " is not installed"

/// The environment for a KvmCli child: HOME and the user folders in `home`, no KVMCLI_TOKEN.
QProcessEnvironment cliEnvironment(const std::string& home);

std::string readFile(const std::string& path);

/// Copies the project file `file` to `copy` with every project of its tree of the class
/// `className` (one this program does not know), through python3 with h5py; false, with what
/// python3 said, when it could not.
bool copyWithProjectClass(const std::string& file, const std::string& copy, const std::string& className,
                          std::string& why);

/// A test object with a property of every kind the methods know, a read-only one and a vector;
/// its recompute fails while Fail is set, and throws what is no standard exception (as Open
/// CASCADE's failures are not) while Throw is set.
class Widget : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  Widget();
  Obj::ProjectObjectExecReturn* execute() override;
  void ExecuteAfterResume() override { ++afterResume; }

  int afterResume = 0;
  Obj::PropertyInteger Count;
  Obj::PropertyDecimal Factor;
  Obj::PropertyString Note;
  Obj::PropertyBoolean Flag;
  Obj::PropertyEnumType Mode;
  Obj::PropertyInteger Fixed;
  Obj::PropertyVector Where;
  Obj::PropertyBoolean Fail;
  Obj::PropertyBoolean Throw;

  static const char* modeNames[];
};

/// A test object with a choice of a material library object.
class Chooser : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  Chooser();
  Obj::PropertyAdvEnum Material;
};

/// A test object that refuses some values the way the model's objects do: its change reaction
/// puts the previous value back (without a new change event) and says why on the console.
/// Steps must lie between 1 and 100, Level must be positive, Locked cannot be switched on, Tag
/// cannot be emptied, Speed cannot be "Fast".
class Guarded : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  Guarded();
  void on_changed(const Obj::Property* property) override;

  Obj::PropertyInteger Steps;
  Obj::PropertyDecimal Level;
  Obj::PropertyBoolean Locked;
  Obj::PropertyString Tag;
  Obj::PropertyEnumType Speed;

 private:
  long mSteps = 1;
  double mLevel = 1.0;
  std::string mTag = "t";
  long mSpeed = 0;
};

/// A test object with a number, a count, a percentage and a length whose editors bound their
/// input by a range (Amount 0.5 to 2, Passes 1 to 10, Share 0 to 100, Span 0 or more); the
/// object itself takes any value.
class Ranged : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  Ranged();

  Obj::PropertyDecimalRange Amount;
  Obj::PropertyIntegerRange Passes;
  Obj::PropertyPercentage Share;
  Obj::PropertyLength Span;
};

/// A test object whose save fails as the model's shape and mesh objects fail when their files
/// cannot be written beside the project file: with the model's exception, naming the folder.
class Unsaveable : public Widget {
  KV_PROPERTY_HEADER()

 public:
  void save(Hdf5FileWriter& writer, const std::string& path) override;
};

/// A test project of the FEM kind: its folder ("proj" and its id, beside the project file) goes
/// with the project file.
class FemProject : public Obj::Project {
  KV_PROPERTY_HEADER()

 public:
  FemProject() { mDocTag = kvCAE::DOC_FEM; }
};

/// A test group: an object with a "Member" list.
class Folder : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  Folder();
  Obj::PropertyCoupleArray Member;
};

}  // namespace enginetest
