#pragma once

// What the tests of the application, project and object model share: the application core
// started once per test process with its user folders in the scratch folder, a recorder of
// console texts, child programs run with a time-out, and test-only model classes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <hdf5.h>

#include <QStringList>

#include "Console.h"
#include "Hdf5Utilities.h"
#include "Project.h"
#include "ProjectObject.h"
#include "PropertyBoolean.h"
#include "PropertyCouple.h"
#include "PropertyDS.h"
#include "PropertyDecimal.h"
#include "PropertyInteger.h"
#include "PropertyQuantity.h"
#include "PropertySelection.h"
#include "PropertySpaceLocation.h"
#include "PropertyString.h"
#include "PropertyVector.h"

class Hdf5File;
class Hdf5Group;

namespace modeltest {

/// The test program's scratch folder followed by `name`, emptied and created.
std::string freshFolder(const std::string& name);

/// The bytes of a file (empty when it cannot be read).
std::string fileBytes(const std::string& path);
/// Writes the bytes into a file, replacing it.
void writeFile(const std::string& path, const std::string& bytes);

/// Opens an HDF5 file for writing, hands its handle to change and closes it again.
void editHdf5(const std::string& file, const std::function<void(hid_t)>& change);

/// Replaces the attribute `name` of the object at path `object` (its dataset `name` with
/// `dataset`) by one holding value.
template <typename T>
void replaceStored(hid_t file, const char* object, const char* name, const T& value,
                   bool dataset = false) {
  const hid_t location = H5Oopen(file, object, H5P_DEFAULT);
  ASSERT_GE(location, 0) << object;
  if (dataset) {
    H5Ldelete(location, name, H5P_DEFAULT);
    EXPECT_TRUE(HdfUtilities::writeDataset(location, name, value)) << object << " " << name;
  } else {
    H5Adelete(location, name);
    EXPECT_TRUE(HdfUtilities::writeAttribute(location, name, value)) << object << " " << name;
  }
  H5Oclose(location);
}

/// While it lives, every project the application opens gets a new transient directory
/// `folder` + "/transient-" + n (n = 1, 2, ...), as the host gives one.
class TransientDirectories {
 public:
  explicit TransientDirectories(const std::string& folder);

 private:
  std::string mFolder;
  int mCount = 0;
  boost::signals2::scoped_connection mNewProjects;
};

/// A container that records the protocol calls of its properties.
class CallRecorder : public Obj::PropertyDS {
 public:
  void on_change_before(const Obj::Property* property) override {
    calls.push_back("before");
    last = property;
  }
  void on_changed(const Obj::Property* property) override {
    calls.push_back("changed");
    last = property;
  }
  std::vector<std::string> calls;
  const Obj::Property* last = nullptr;
};

/// An HDF5 file in a scratch folder of its own with one group "/g", whose attributes `write`
/// creates, loaded into memory as the project-file reader loads it; removed with the object.
class LoadedAttributeGroup {
 public:
  LoadedAttributeGroup(const std::string& name, const std::function<void(hid_t group)>& write);
  ~LoadedAttributeGroup();
  /// The loaded group, or null when the file could not be written or read.
  const Hdf5Group* group() const { return mGroup; }

 private:
  std::string mFolder;
  std::unique_ptr<Hdf5File> mFile;
  const Hdf5Group* mGroup = nullptr;
};

/// Starts the application core once in this process (hermetically) with the units hub, and
/// registers the test classes. Returns the scratch home folder.
const std::string& ensureApplication();

/// Records the console's texts while it lives.
class ConsoleCapture : public Viraz::MsgConsoleObserver {
 public:
  ConsoleCapture();
  ~ConsoleCapture() override;
  void Warning(const char* text) override { warnings.emplace_back(text); }
  void Message(const char* text) override { messages.emplace_back(text); }
  void Error(const char* text) override { errors.emplace_back(text); }
  void Log(const char* text) override { logs.emplace_back(text); }
  const char* Name() override { return "ModelTestCapture"; }

  bool anyErrorContains(const std::string& part) const;
  bool anyWarningContains(const std::string& part) const;

  std::vector<std::string> warnings, messages, errors, logs;
};

struct ToolResult {
  bool started = false;
  int exitCode = -1;
  std::string out;
  std::string err;
};

/// Runs an outside program by its full path with an argument vector and a time-out.
ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

/// The h5dump text of one object (group or attribute) of a file.
std::string h5dumpOf(const std::string& file, const QStringList& selection);

/// A fixture with a running application and no open project before and after each test.
class ModelTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

/// A test-only object with a value of every kind the model stores, a link and a selection.
/// It saves and resumes them in its own group and relinks after the project was read.
class TestTypedObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  TestTypedObject();
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void ExecuteAfterResume() override;

  Obj::PropertyInteger Count;
  Obj::PropertyDecimal Factor;
  Obj::PropertyString Note;
  Obj::PropertyBoolean Flag;
  Obj::PropertyEnumType Mode;
  Obj::PropertyLength Length;
  Obj::PropertyVector Offset;
  Obj::PropertyVector Direction;
  Obj::PropertyVectorBool Fixed;
  Obj::PropertyVectorBool Free;
  Obj::PropertySpaceLocation Placement;
  Obj::PropertyCouple Link;
  Obj::PropertySelection Faces;
  /// How the object's table is stored (a TableDataPersistencyType).
  Obj::PropertyInteger TableKind;

  static const char* modeNames[];
  /// Makes every save write one attribute twice, which the file refuses.
  static bool failSaves;

 private:
  unsigned int mStoredLink = 0;
};

/// A test-only object for the recompute: it counts its runs, links to others and can fail.
class TestRunObject : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()

 public:
  enum Behaviour { Succeed = 0, FailRecord = 1, ThrowModel = 2, ThrowStd = 3, Abort = 4, ThrowOther = 5 };

  TestRunObject();
  Obj::ProjectObjectExecReturn* execute() override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;

  Obj::PropertyCouple Input;
  Obj::PropertyCoupleArray Inputs;
  Obj::PropertyInteger Result;

  int runs = 0;
  Behaviour behaviour = Succeed;
  bool changesResult = true;
  /// Labels of the objects in the order they ran, across all test objects.
  static std::vector<std::string> runOrder;
  /// Makes reading any of these objects from a file fail.
  static bool failResumes;
};

/// A test-only project of the FEM kind, whose folder moves with the project file.
class TestFemProject : public Obj::Project {
  KV_PROPERTY_HEADER()

 public:
  TestFemProject() { mDocTag = kvCAE::DOC_FEM; }
};

}  // namespace modeltest
