/*
 * Runs external programs for tests and builds the folders, scripts and CAD shapes they work on.
 * Both the mesher and the Python scripts go through one QProcess wrapper, which returns failures
 * to start and timeouts as text in the result instead of throwing. The shape builders return OCCT
 * solids that can be measured or exported as STEP or BREP, and the script writer turns a compact
 * description into minput.json in a given folder. The file writers here throw std::runtime_error
 * when they detect a failure, so a test stops before it uses a missing input.
 */
#include "kvMesherTestSupport.h"

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <QProcess>
#include <QStringList>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Writer.hxx>
#include <filesystem>
#include <fstream>
#include <gp_Ax2.hxx>
#include <map>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "MeshHypSettings.h"
#include "MeshInputScript.h"

namespace fs = std::filesystem;

namespace kvmesher_test {

// Blocks until the program ends or the time runs out. exitCode is assigned only after a normal
// exit; after a failed start, a timeout or a crash it keeps the initial value from RunResult, and
// err is the place to look.
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     int timeoutSeconds, const std::string& workingDirectory) {
  RunResult run;
  QProcess process;
  QStringList list;
  for (const std::string& a : arguments) list << QString::fromStdString(a);
  process.setProgram(QString::fromStdString(program));
  process.setArguments(list);
  // A program that reads standard input gets end of file at once instead of waiting until the
  // timeout.
  process.setStandardInputFile(QProcess::nullDevice());
  if (!workingDirectory.empty())
    process.setWorkingDirectory(QString::fromStdString(workingDirectory));
  process.start();
  if (!process.waitForStarted(10000)) {
    run.err = "not started: " + process.errorString().toStdString();
    return run;
  }
  // Qt counts in milliseconds, so a limit of 300 seconds becomes 300000.
  if (!process.waitForFinished(timeoutSeconds * 1000)) {
    process.kill();
    // The kill is asynchronous; this second wait lets the process end before its remaining error
    // text is read and the QProcess is destroyed. Standard output is not kept on this path.
    process.waitForFinished(5000);
    run.err = "timed out; " + process.readAllStandardError().toStdString();
    return run;
  }
  run.out = process.readAllStandardOutput().toStdString();
  run.err = process.readAllStandardError().toStdString();
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

RunResult runMesher(const std::vector<std::string>& arguments, int timeoutSeconds) {
  return runProgram(KVMESHER_PROGRAM, arguments, timeoutSeconds);
}

RunResult runScript(const std::string& script, const std::vector<std::string>& arguments) {
  // The interpreter is the program being run, so the script's path has to come before the script's
  // own arguments.
  std::vector<std::string> all{std::string(KVMESHER_SCRIPTS) + "/" + script};
  all.insert(all.end(), arguments.begin(), arguments.end());
  return runProgram(KORVAN_PYTHON3, all, 300);
}

// Deletes whatever an earlier run left under the same name, so two callers sharing a name would
// wipe each other's files.
std::string freshFolder(const std::string& name) {
  const fs::path path = fs::path(KORVAN_TEST_SCRATCH) / name;
  fs::remove_all(path);
  fs::create_directories(path);
  return path.string();
}

// Lists one level only, files and subfolders alike, as bare names; the set makes comparison
// independent of directory order.
std::set<std::string> entriesOf(const std::string& folder) {
  std::set<std::string> names;
  for (const fs::directory_entry& e : fs::directory_iterator(folder))
    names.insert(e.path().filename().string());
  return names;
}

// Returns an empty string when neither candidate qualifies or the given path cannot be examined,
// so callers must handle that case.
std::string placeOnAnotherFileSystem(const std::string& than) {
  struct stat here {};
  if (::stat(than.c_str(), &here) != 0) return std::string();
  for (const std::string& place : {std::string("/dev/shm"), "/run/user/" + std::to_string(::getuid())}) {
    struct stat there {};
    // Different device numbers mark different file systems; creating entries in a folder takes
    // both write and search permission.
    if (::stat(place.c_str(), &there) == 0 && S_ISDIR(there.st_mode) && there.st_dev != here.st_dev &&
        ::access(place.c_str(), W_OK | X_OK) == 0)
      return place;
  }
  return std::string();
}

RemovedFolder::~RemovedFolder() {
  // With an error code, remove_all reports file system errors here instead of throwing, which
  // would terminate the program from a destructor.
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

// Binary mode keeps line endings as stored. A file that cannot be opened yields an empty string,
// not an error.
std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path);
}

void writeScript(const std::string& folder, const Script& script) {
  // Sized once up front because the map holds pointers into this vector; growing it later could
  // move the elements and leave those pointers dangling.
  std::vector<kvMsh::MeshHypSettings> settings(script.partIds.size());
  std::map<unsigned int, kvMsh::MeshHypSettings*> map;
  for (std::size_t i = 0; i < script.partIds.size(); ++i) {
    kvMsh::MeshHypSettings& s = settings[i];
    s.id = script.partIds[i];
    s.name = "Part" + std::to_string(s.id);
    s.topoType = kvMsh::MeshTopoSolid;
    s.maxElemSize = script.maxSize;
    s.minSize = script.maxSize / 10;
    s.secondOrder = script.quadratic;
    // Fineness and growth rate are set together; with a growth rate of zero or less both keep the
    // defaults of MeshHypSettings.
    if (script.growthRate > 0) {
      s.fineness = 5;
      s.growthRate = script.growthRate;
    }
    map[s.id] = &s;
  }
  kvMsh::MeshInputScript writer(3, script.meshId, folder, script.s2mFile, script.lengthUnit,
                                script.shape, script.format, false, map);
  // Mesher and thread count are not constructor arguments, so they must be set before WriteJson.
  writer.getData().mesher = script.mesher;
  writer.getData().nThreads = script.threads;
  if (!writer.WriteJson((folder + "/minput.json").c_str()))
    throw std::runtime_error("cannot write the script in " + folder);
}

// The cylinder runs from z = -1 to 9, past both faces of the 8 high block, so the cut has no
// coincident end faces. Expected volume: 1600 - π·2.5²·8, about 1442.9.
TopoDS_Shape blockWithHole() {
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(20, 10, 8).Shape();
  const TopoDS_Shape hole =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(10, 5, -1), gp_Dir(0, 0, 1)), 2.5, 10).Shape();
  BRepAlgoAPI_Cut cut(block, hole);
  if (!cut.IsDone()) throw std::runtime_error("the hole is not cut");
  return cut.Shape();
}

// An L of two 6 thick plates, stiffened by a triangular rib over y = 17 to 23. The holes stay
// clear of the rib: those in the base start at x = 44 while the rib ends at x = 40, and the one in
// the wall starts at z = 45, above the rib's top at 40.
TopoDS_Shape bracket() {
  const TopoDS_Shape base = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 60, 40, 6).Shape();
  const TopoDS_Shape wall = BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 6, 40, 60).Shape();
  // The final true closes the triangle, which the face needs as its boundary.
  BRepBuilderAPI_MakePolygon outline(gp_Pnt(6, 17, 6), gp_Pnt(40, 17, 6), gp_Pnt(6, 17, 40), true);
  const TopoDS_Shape gusset =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 6, 0)).Shape();
  TopoDS_Shape body = BRepAlgoAPI_Fuse(BRepAlgoAPI_Fuse(base, wall).Shape(), gusset).Shape();
  for (double y : {10.0, 30.0})
    body = BRepAlgoAPI_Cut(
               body, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(48, y, -1), gp_Dir(0, 0, 1)), 4, 8).Shape())
               .Shape();
  body = BRepAlgoAPI_Cut(
             body, BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-1, 20, 50), gp_Dir(1, 0, 0)), 5, 8).Shape())
             .Shape();
  if (body.IsNull()) throw std::runtime_error("the bracket is not built");
  return body;
}

TopoDS_Shape torus(double major, double minor) {
  return BRepPrimAPI_MakeTorus(major, minor).Shape();
}

double volumeOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::VolumeProperties(shape, props);
  // The properties use unit density, so the mass is the volume, in cubed model units.
  return props.Mass();
}

void writeStep(const TopoDS_Shape& shape, const std::string& path) {
  // Init registers the STEP parameters, so it has to precede the SetCVal calls.
  STEPControl_Controller::Init();
  // The shape's lengths are millimetres, whatever unit an earlier test of the process left.
  Interface_Static::SetCVal("xstep.cascade.unit", "MM");
  // With the same unit in memory and in the file, lengths are written unscaled: 20 stays 20 mm.
  Interface_Static::SetCVal("write.step.unit", "MM");
  STEPControl_Writer writer;
  // Transfer fills the writer's model and Write saves it; the short circuit skips writing after a
  // failed transfer.
  if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone ||
      writer.Write(path.c_str()) != IFSelect_RetDone)
    throw std::runtime_error("cannot write " + path);
}

void writeBrep(const TopoDS_Shape& shape, const std::string& path) {
  if (!BRepTools::Write(shape, path.c_str())) throw std::runtime_error("cannot write " + path);
}

}  // namespace kvmesher_test
