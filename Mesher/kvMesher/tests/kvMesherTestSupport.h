#pragma once

// Running the built mesher program and the outside checkers as child processes, scratch
// folders, mesh input scripts and small bodies made with the geometry kernel.

#include <TopoDS_Shape.hxx>
#include <set>
#include <string>
#include <vector>

#include "MeshEnums.h"

namespace kvmesher_test {

struct RunResult {
  int exitCode = -1;  // -1 when the program did not start, crashed or timed out
  std::string out;
  std::string err;
};

/// Runs program with arguments (no shell), in workingDirectory when given, and kills it
/// after timeoutSeconds.
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                     int timeoutSeconds = 120, const std::string& workingDirectory = std::string());
/// Runs the built kvMesher.
RunResult runMesher(const std::vector<std::string>& arguments, int timeoutSeconds = 120);
/// Runs one of the checker scripts with Debian's python3.
RunResult runScript(const std::string& script, const std::vector<std::string>& arguments);

/// An empty folder of the scratch area, made afresh.
std::string freshFolder(const std::string& name);
/// The names of the entries of a folder.
std::set<std::string> entriesOf(const std::string& folder);
std::string readText(const std::string& path);
void writeText(const std::string& path, const std::string& text);
/// A writable folder on another file system than the one `than` lies on (the RAM disk or the
/// user's runtime folder), where no rename from there reaches; empty where there is none.
std::string placeOnAnotherFileSystem(const std::string& than);
/// Removes the folder and all it holds when it goes.
struct RemovedFolder {
  std::string path;
  ~RemovedFolder();
};

/// What a test script holds; one solid region per geometry file.
struct Script {
  unsigned int meshId = 4;
  kvMsh::MesherType mesher = kvMsh::MesherStandard;
  kvMsh::ShapeFileType shape = kvMsh::ShapeFileStep;
  kvMsh::MeshFileFormat format = kvMsh::MeshFileVtu;
  std::string lengthUnit = "mm";
  std::string s2mFile = "s2m.h5";
  double maxSize = 4.0;
  unsigned int threads = 1;
  bool quadratic = false;
  double growthRate = 0;  // above 0: user-defined growth data with this rate
  std::vector<unsigned int> partIds{1};
};
/// Writes "minput.json" for the script into folder; the region of part id p reads
/// "Geom<p>.<suffix>" and writes "Mesh<p>.<suffix>".
void writeScript(const std::string& folder, const Script& script);

/// A 20 x 10 x 8 block with a through hole of radius 2.5 along z.
TopoDS_Shape blockWithHole();
/// An L-bracket: a 60 x 40 x 6 base and a 6 x 40 x 60 wall joined by a 6 mm gusset, with two
/// holes of radius 4 through the base and one of radius 5 through the wall.
TopoDS_Shape bracket();
/// A torus around z with the given radii.
TopoDS_Shape torus(double major, double minor);
double volumeOf(const TopoDS_Shape& shape);
void writeStep(const TopoDS_Shape& shape, const std::string& path);
void writeBrep(const TopoDS_Shape& shape, const std::string& path);

}  // namespace kvmesher_test
