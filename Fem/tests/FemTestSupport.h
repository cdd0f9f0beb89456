#pragma once

// What the tests of the geometry and mesh model share: scratch folders, outside programs run
// by argument vector with a time-out, a recorder of console texts and a few shapes.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <QJsonObject>
#include <QStringList>

#include <TopoDS_Shape.hxx>

#include "Console.h"
#include "Vector3.h"

namespace kvMat {
class MyMaterial;
}

namespace Fem {
struct ProgramRunResult;
}

namespace femtest {

/// The test program's scratch folder followed by `name`, emptied and created.
std::string freshFolder(const std::string& name);

/// A fresh folder of the temporary folder, which a child running as "nobody" can reach whatever
/// folders the checkout lies in (the scratch folder may lie below a home folder closed to it),
/// removed with the object. giveToChild makes it and all it holds the child's when the tests
/// run as root.
struct ChildReachableFolder {
  explicit ChildReachableFolder(const std::string& name);
  ~ChildReachableFolder();
  ChildReachableFolder(const ChildReachableFolder&) = delete;
  ChildReachableFolder& operator=(const ChildReachableFolder&) = delete;
  /// False where a file could not be given.
  bool giveToChild() const;
  std::string path;  ///< empty where none could be made
};

/// Starts, once per test process, the application core (user folders in the scratch folder,
/// no preference manager: a host without GUI), the units hub and the geometry and mesh
/// modules.
void ensureApplication();

/// A fixture with a running application and no open project before and after each test.
class ModelTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

struct ToolResult {
  bool started = false;
  bool finished = false;
  int exitCode = -1;
  std::string out;
  std::string err;
};

/// Runs a program by its full path with an argument vector and a time-out.
ToolResult runTool(const QString& program, const QStringList& arguments, int timeoutMs = 120000);

/// A stood-in program run that started and ended with `exitCode`, or by `signal` (0: none),
/// or at its time limit.
Fem::ProgramRunResult endedRun(int exitCode, int signal, bool timedOut);

/// The ids of every object of the open projects, sorted, separated by blanks.
std::string openObjectIds();
/// The "ID" of every object group of a saved project file's tree, sorted and separated by
/// blanks, as h5py walks it: each object stored once, none lost.
std::string storedObjectIds(const std::string& file);

/// Debian's python3 on a script of tests/data with arguments; the JSON object it prints, or
/// an empty object (and a test failure) when it fails.
QJsonObject runPythonJson(const char* script, const QStringList& arguments);

/// Turns the project file, in place, into a form an earlier writer of ours gave it
/// (earlier_writer.py of tests/data, which names the forms); the count of attributes it changed
/// or removed, 0 with a test failure when the script fails.
int toEarlierWritersForm(const std::string& file, const char* form);

/// Records the console's texts while it lives.
class ConsoleCapture : public Viraz::MsgConsoleObserver {
 public:
  ConsoleCapture();
  ~ConsoleCapture() override;
  void Warning(const char* text) override { warnings.emplace_back(text); }
  void Message(const char* text) override { messages.emplace_back(text); }
  void Error(const char* text) override { errors.emplace_back(text); }
  void Log(const char* text) override { logs.emplace_back(text); }
  const char* Name() override { return "FemTestCapture"; }

  bool anyErrorContains(const std::string& part) const;
  bool anyLogContains(const std::string& part) const;
  /// The errors, then the log (a child program's output among it), for a failed assertion.
  std::string transcript() const;
  std::vector<std::string> warnings, messages, errors, logs;
};

/// The message of the model exception the call raises, or "no error".
std::string errorOf(const std::function<void()>& call);

/// The three components within the tolerance.
void expectNear(const Viraz::Vector3<double>& actual, const Viraz::Vector3<double>& expected,
                double tolerance = 1e-9);

/// Counts of sub-shapes and measures of a shape.
int countOf(const TopoDS_Shape& shape, int kind);
double volumeOf(const TopoDS_Shape& shape);
double areaOf(const TopoDS_Shape& shape);

/// The whole text of a file.
std::string fileText(const std::string& path);

/// Everything below the folder, by its path relative to it: a file with its text, a folder
/// with "<folder>".
std::map<std::string, std::string> folderContents(const std::filesystem::path& root);
/// The paths that were added, removed or changed from `before` to `after`, one a line.
std::string changedPaths(const std::map<std::string, std::string>& before,
                         const std::map<std::string, std::string>& after);

/// The nodes of a mesh or deck file in Abaqus or FrontISTR syntax ("*NODE" or "!NODE"): id to
/// coordinates.
std::map<unsigned, std::vector<double>> meshNodes(const std::string& path);

/// What the header section of a STEP file says, read by the rules of the exchange structure:
/// line breaks carry no meaning anywhere, blanks between values none, blanks inside texts are
/// kept, '' inside a text is one quote, and its backslash escapes (\\, \X\, \X2\ and
/// \X4\ groups) stand for their characters, given here in UTF-8.
struct StepHeader {
  bool parsed = false;
  /// Whether the header section holds nothing but the basic alphabet and line ends.
  bool basicAlphabet = false;
  std::vector<std::string> descriptions;
  std::string fileName;
  std::vector<std::string> authors;
  std::vector<std::string> organizations;
  std::string originatingSystem;
};
StepHeader readStepHeader(const std::string& path);

/// Copies of the text of a STEP file whose last solid has a damaged record: its shell is a
/// reference to no record, or its shell's record holds words that are no STEP. Each with what
/// it is and a word of what the reader notes for it; none when the file holds no solid.
struct DamagedStep {
  std::string what;
  std::string text;
  std::string noted;
};
std::vector<DamagedStep> damagedLastSolid(const std::string& text);
void writeText(const std::string& path, const std::string& text);

/// Replaces the attribute `name` of the HDF5 group `group` (an hid_t) by a damaged one drawn
/// from `rng`: none, a list of 0 to 100000 whole or real numbers (zeros, negatives, the
/// extremes, NaN, infinity), one whole number, or a text.
void damageAttribute(std::int64_t group, const char* name, std::mt19937_64& rng);

/// Gives the material the steel of the study tests: an isotropic elasticity of E (in MPa) and
/// nu, a density (in t/mm^3), a conductivity (in W/(m K)) and a specific heat (in J/(kg K)).
void giveSteel(kvMat::MyMaterial& m, double E, double nu, double density, double conductivity, double specificHeat);

/// One nodal result of the result object `objectId`'s set from the result hub, in the order of
/// the result file's nodes; empty when the hub has none.
std::vector<double> nodalResult(unsigned objectId, unsigned set, const char* name);

/// Another process of ours beside the test (a second window on one project, a headless
/// client), forked from the test: start() runs `work` in the child, which calls its pause() at
/// the point where it is to wait while the test looks on (pause() is false when the test is
/// gone) and returns its exit code; awaitPause() returns once the child waits there, and finish()
/// lets it go on and gives its wait status (the destructor does, where a test ended early).
class OtherProcess {
 public:
  using Pause = std::function<bool()>;
  OtherProcess() = default;
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;
  ~OtherProcess() { finish(); }
  bool start(const std::function<int(const Pause& pause)>& work);
  bool awaitPause();
  int finish();
  /// A cancel poll for the solver runs of the child that pauses at its first call and then lets
  /// the run go on; `waited` is set once it has paused (the child ends with 4 if the test is gone).
  static std::function<bool()> pausingAtFirstPoll(const Pause& pause, bool& waited);

 private:
  int mReady[2] = {-1, -1};
  int mGo[2] = {-1, -1};
  int mChild = -1;
};

/// Expects a warning of the console to say, for each stored (attribute, count), that the file
/// "stores <count> as "<attribute>"" (a count an open passes over).
inline void expectEachStoredCountWarned(const ConsoleCapture& console,
                                        const std::vector<std::pair<const char*, long>>& stored) {
  for (const auto& [name, value] : stored) {
    const std::string said = "stores " + std::to_string(value) + " as \"" + name + "\"";
    bool warned = false;
    for (const std::string& w : console.warnings) warned = warned || w.find(said) != std::string::npos;
    EXPECT_TRUE(warned) << said << console.transcript();
  }
}

/// A run of another process in `folder` (a solve of a second window on the project, whose solver
/// runs): it holds the folder as a run does and has put the last run's files aside there, until
/// `end` lets it put them back and end.
class OtherProcessRun {
 public:
  explicit OtherProcessRun(const std::string& folder);
  ~OtherProcessRun() { end(); }
  OtherProcessRun(const OtherProcessRun&) = delete;
  OtherProcessRun& operator=(const OtherProcessRun&) = delete;
  /// Whether it holds the folder now.
  bool running() const { return mRunning; }
  /// Lets it end: whether it ended after putting everything back.
  bool end();

 private:
  OtherProcess mOther;
  bool mRunning = false;
};

}  // namespace femtest
