#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"
#include "../../tests/ProcessRunner.h"

#include "DriverOpenFoamDataWriteMesh.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "MeshVaultUtils.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <regex>

#include <sys/resource.h>
#include <unistd.h>

using namespace DriverTest;
using namespace SolverMeshTest;

namespace {

const char* kBashrc = "/usr/share/openfoam/etc/bashrc";

std::string path(const std::string& name) { return scratch("openfoam", name); }

bool haveFoam() { return fileExists(kBashrc) && fileExists("/usr/bin/checkMesh") && fileExists("/usr/bin/gmshToFoam"); }

// OpenFOAM strips the blanks out of every path it is given, its working folder's included, and
// then misses the folder. Its tools run in a folder of their own under /tmp and reach the
// scratch folder through a link there, whatever the path of the checkout holds.
class FoamRoot {
public:
  FoamRoot() {
    char dir[] = "/tmp/korvan-foam-XXXXXX";
    if (!::mkdtemp(dir)) return;
    myDir = dir;
    const std::string scratchDir = path("");
    if (::symlink(scratchDir.substr(0, scratchDir.size() - 1).c_str(), (myDir + "/scratch").c_str()) != 0) myDir.clear();
  }
  ~FoamRoot() {
    if (myDir.empty()) return;
    ::unlink((myDir + "/scratch").c_str());
    ::rmdir(myDir.c_str());
  }
  const std::string& dir() const { return myDir; }
  /// `arg` with the scratch folder's path replaced by the link.
  std::string reach(const std::string& arg) const {
    const std::string scratchDir = path("");
    return arg.rfind(scratchDir, 0) == 0 ? myDir + "/scratch/" + arg.substr(scratchDir.size()) : arg;
  }

private:
  std::string myDir;
};

// Runs an OpenFOAM tool in the environment of OpenFOAM's bashrc (a fixed path); the tool and
// its arguments pass as arguments, never through the command text.
DriverTest::Run foam(const std::string& tool, const std::vector<std::string>& args) {
  static const FoamRoot root;
  static int counter = 0;
  const std::string out = path("run-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + ".out"), err = out + ".err";
  std::vector<std::string> argv = {"/bin/bash", "-c",
                                   std::string("cd \"$0\" || exit 9; source ") + kBashrc + " >/dev/null 2>&1; exec \"$@\"",
                                   root.dir(), tool};
  for (const std::string& a : args) argv.push_back(root.reach(a));
  const MeshVaultTest::RunResult r =
      MeshVaultTest::runProcess(argv, {"HOME=" + root.dir() + "/scratch", "OMP_NUM_THREADS=1"}, out, err, 120);
  DriverTest::Run result;
  result.ok = r.finished && r.exitCode == 0;
  result.out = readFile(out);
  result.err = readFile(err);
  return result;
}

void makeCase(const std::string& dir) {
  run({"/usr/bin/rm", "-rf", dir});
  run({"/usr/bin/mkdir", "-p", dir + "/system"});
  const std::string head = "FoamFile\n{\n    version 2.0;\n    format ascii;\n    class dictionary;\n    object ";
  writeFile(dir + "/system/controlDict", head + "controlDict;\n}\napplication simpleFoam;\nstartFrom startTime;\nstartTime 0;\n"
                                               "stopAt endTime;\nendTime 1;\ndeltaT 1;\nwriteControl timeStep;\nwriteInterval 1;\n");
  writeFile(dir + "/system/fvSchemes", head + "fvSchemes;\n}\nddtSchemes { default steadyState; }\ngradSchemes { default Gauss linear; }\n"
                                             "divSchemes { default none; }\nlaplacianSchemes { default Gauss linear corrected; }\n"
                                             "interpolationSchemes { default linear; }\nsnGradSchemes { default corrected; }\n");
  writeFile(dir + "/system/fvSolution", head + "fvSolution;\n}\n");
}

struct Check {
  bool ok = false;
  long cells = -1;
  long regions = -1;
  std::string volume;
  std::map<std::string, long> patches;
  std::string text;
};

Check checkMesh(const std::string& dir, const std::vector<std::string>& more = {}) {
  Check c;
  std::vector<std::string> args = {"-case", dir};
  args.insert(args.end(), more.begin(), more.end());
  const DriverTest::Run r = foam("checkMesh", args);
  c.text = r.out + r.err;
  c.ok = r.ok && r.out.find("\nMesh OK.") != std::string::npos;
  std::smatch m;
  if (std::regex_search(r.out, m, std::regex("\\n\\s+cells:\\s+(\\d+)"))) c.cells = std::stol(m[1]);
  if (std::regex_search(r.out, m, std::regex("Number of regions: (\\d+)"))) c.regions = std::stol(m[1]);
  if (std::regex_search(r.out, m, std::regex("Total volume = ([0-9.e+-]+)\\."))) c.volume = m[1];
  const std::size_t table = r.out.find("Patch               Faces");
  if (table != std::string::npos)
    for (const std::string& line : lines(r.out.substr(r.out.find('\n', table) + 1))) {
      const std::vector<std::string> t = tokens(line, false);
      if (t.size() < 3) break;
      c.patches[t[0]] = std::stol(t[1]);
    }
  return c;
}

// The box as an MSH 2.2 file with one physical surface "ID_<side>" per side, for gmshToFoam.
const char* kBoxToMsh = R"PY(
import sys
nodes, vols, faces = [], [], []
for line in open(sys.argv[1]):
    t = line.split()
    if t[0] == 'n':
        nodes.append(t[1:])
    elif t[1] == '3':
        vols.append((t[2], t[3:]))
    else:
        faces.append((t[2], t[3:]))
xyz = {n[0]: tuple(map(float, n[1:])) for n in nodes}
def side(ns):
    for s, (ax, v) in enumerate([(0, 0), (0, 2), (1, 0), (1, 1), (2, 0), (2, 1)]):
        if all(abs(xyz[n][ax] - v) < 1e-12 for n in ns):
            return s + 1
out = ['$MeshFormat', '2.2 0 8', '$EndMeshFormat', '$PhysicalNames', '7']
out += ['2 %d "ID_%d"' % (s, s) for s in range(1, 7)] + ['3 7 "fluid"', '$EndPhysicalNames', '$Nodes', str(len(nodes))]
out += [' '.join(n) for n in nodes] + ['$EndNodes', '$Elements', str(len(vols) + len(faces))]
k = 0
for t, ns in faces:
    k += 1
    out.append('%d %s 2 %d %d %s' % (k, t, side(ns), side(ns), ' '.join(ns)))
for t, ns in vols:
    k += 1
    out.append('%d %s 2 7 7 %s' % (k, t, ' '.join(ns)))
out.append('$EndElements')
open(sys.argv[2], 'w').write('\n'.join(out) + '\n')
)PY";

}  // namespace

TEST(OpenFoamDriver, PolyMeshOfTwoHexahedraInUpperTriangularOrder) {
  KMESHDataMesh mesh(1, true);
  int id = 1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k) mesh.add_node_and_id(i, j, k, 10 * id++);
  auto n = [](int i, int j, int k) { return 10 * (1 + 4 * i + 2 * j + k); };
  // Forward hexahedra: bottom k = 0 clockwise seen from above.
  for (int i = 0; i < 2; ++i)
    mesh.add_volume_and_id(n(i, 0, 0), n(i, 1, 0), n(i + 1, 1, 0), n(i + 1, 0, 0), n(i, 0, 1), n(i, 1, 1), n(i + 1, 1, 1),
                           n(i + 1, 0, 1), 7 - i);
  mesh.add_face_and_id(n(0, 0, 0), n(0, 1, 0), n(0, 1, 1), n(0, 0, 1), 20);
  KMESHDataGroup inlet(3, &mesh, KMDataElem_Face), points(4, &mesh, KMDataElem_Node);
  inlet.add_id(20);
  points.add_id(10);
  const std::string dir = path("two-hex");
  DriverOpenFoamPolyMeshWrite writer;
  writer.set_file_name(dir);
  writer.set_mesh(&mesh);
  writer.add_mesh_bc_group(&inlet);
  writer.add_mesh_bc_group(&points);
  EXPECT_EQ(writer.Execute(true), TRANSFER_NO_FILE);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // the node group makes no patch
  const std::string poly = dir + "/constant/polyMesh/";
  const std::string boundary = readFile(poly + "boundary");
  EXPECT_NE(boundary.find("FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       polyBoundaryMesh;\n"),
            std::string::npos) << boundary;
  EXPECT_NE(boundary.find("2\n(\n    ID_3\n    {\n        type            patch;\n        nFaces          1;\n        startFace       1;\n"
                          "    }\n    defaultFaces\n    {\n        type            wall;\n        inGroups        1(wall);\n"
                          "        nFaces          9;\n        startFace       2;\n    }\n)\n"),
            std::string::npos) << boundary;
  // Cells in ascending element id: element 6 is cell 0, the owner of the internal face.
  const std::string neighbour = readFile(poly + "neighbour");
  EXPECT_EQ(neighbour.substr(neighbour.find("\n1\n(")), "\n1\n(\n1\n)\n");
  const std::string owner = readFile(poly + "owner");
  EXPECT_NE(owner.find("\n11\n(\n0\n1\n"), std::string::npos) << owner;
  // The inlet face lies on cell 1 (element 7); its normal points out of it (-x).
  const std::string faces = readFile(poly + "faces");
  EXPECT_NE(faces.find("\n11\n("), std::string::npos);
  const std::string pts = readFile(poly + "points");
  EXPECT_NE(pts.find("\n12\n(\n(0 0 0)\n(0 0 1)\n(0 1 0)\n"), std::string::npos) << pts;
}

TEST(OpenFoamDriver, CheckMeshPassesAndAgreesWithGmshToFoam) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM's checkMesh and gmshToFoam are not installed";
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"tet", 1}, {"hex", 1}, {"prism", 1}, {"tet", 2}, {"hex", 2}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    Box box = makeBox(kind, order, true, "openfoam-box");
    ASSERT_TRUE(box.error.empty()) << box.error;
    auto groups = sideGroups(box);
    const std::string ours = path(kind + std::to_string(order) + "-ours");
    makeCase(ours);
    DriverOpenFoamPolyMeshWrite writer;
    writer.set_file_name(ours);
    writer.set_mesh(box.mesh.get());
    for (auto& g : groups) writer.add_mesh_bc_group(g.get());
    writer.Execute(false);
    Check mine = checkMesh(ours);
    EXPECT_TRUE(mine.ok) << mine.text;
    EXPECT_EQ(mine.cells, box.mesh->get_volumes_count());
    EXPECT_EQ(mine.volume, "2");
    EXPECT_EQ(mine.patches.count("defaultFaces"), 0u);
    for (const auto& [side, faces] : box.sideFaces) EXPECT_EQ(mine.patches["ID_" + std::to_string(side)], long(faces.size()));
    if (order != 1) continue;

    // gmshToFoam on the same mesh.
    const std::string theirs = path(kind + "-gmshToFoam");
    makeCase(theirs);
    bool ok = false;
    const std::string msg = python(kBoxToMsh, {box.file, path(kind + ".msh")}, ok);
    ASSERT_TRUE(ok) << msg;
    const DriverTest::Run g = foam("gmshToFoam", {"-case", theirs, path(kind + ".msh")});
    ASSERT_TRUE(g.ok) << g.out << g.err;
    const Check ref = checkMesh(theirs);
    EXPECT_TRUE(ref.ok) << ref.text;
    EXPECT_EQ(mine.cells, ref.cells);
    EXPECT_EQ(mine.volume, ref.volume);
    EXPECT_GE(ref.patches.size(), 6u);
    for (const auto& [name, faces] : ref.patches) {
      if (name == "defaultFaces") continue;
      EXPECT_EQ(mine.patches[name], faces) << name;
    }
  }
}

TEST(OpenFoamDriver, CheckMeshPassesEveryVolumeKindAndMeasuresItsExactVolume) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM's checkMesh is not installed";
  // One volume of every kind (pyramids, quadratic ones and a polyhedron included), each on nodes
  // of its own and affinely distorted: every cell closed, convex and of its own volume.
  KMESHDataMesh mesh(1, true);
  const std::vector<FixtureElement> all = buildAllKinds(mesh, true);
  const std::string dir = path("kinds");
  makeCase(dir);
  DriverOpenFoamPolyMeshWrite writer;
  writer.set_file_name(dir);
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);  // the quadratic ones by their corners
  // Cell volumes written to read back bit for bit.
  writeFile(dir + "/system/controlDict", readFile(dir + "/system/controlDict") + "writeFormat ascii;\nwritePrecision 17;\n");
  const Check c = checkMesh(dir, {"-writeFields", "(cellVolume)"});
  long volumes = 0;
  double expected = 0;
  for (const FixtureElement& x : all)
    if (x.dim == 3) ++volumes, expected += x.measure;
  EXPECT_EQ(c.cells, volumes) << c.text;
  ASSERT_FALSE(c.volume.empty()) << c.text;
  EXPECT_NEAR(std::stod(c.volume), expected, 1e-6 * expected) << c.text;
  EXPECT_EQ(c.text.find("***"), std::string::npos) << c.text;  // no failed check

  // checkMesh's own volume of every cell, in the order of the data mesh's volumes, equals the
  // exact one of its fixture (the quadratic ones by their corners: the mid-nodes lie at the
  // midpoints of affine cells, so the volume is the same).
  const std::string field = readFile(dir + "/constant/cellVolume");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(field, m, std::regex("internalField\\s+nonuniform\\s+List<scalar>\\s*(\\d+)\\s*\\(([^)]*)\\)")))
      << field;
  ASSERT_EQ(std::stol(m[1]), volumes);
  const std::vector<std::string> read = tokens(m[2], false);
  ASSERT_EQ(long(read.size()), volumes);
  std::size_t k = 0;
  for (const FixtureElement& x : all) {
    if (x.dim != 3) continue;
    EXPECT_NEAR(std::stod(read[k]), x.measure, 1e-12 * x.measure) << x.kind;
    ++k;
  }
}

namespace {

// An n x n x n grid of unit hexahedra on integer coordinates.
std::unique_ptr<KMESHDataMesh> hexGrid(int n) {
  std::unique_ptr<KMESHDataMesh> mesh(new KMESHDataMesh(1, true));
  auto id = [n](int i, int j, int k) { return 1 + i + (n + 1) * (j + (n + 1) * k); };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) mesh->add_node_and_id(i, j, k, id(i, j, k));
  int e = 0;
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i)
        mesh->add_volume_and_id(id(i, j, k), id(i, j + 1, k), id(i + 1, j + 1, k), id(i + 1, j, k), id(i, j, k + 1),
                                id(i, j + 1, k + 1), id(i + 1, j + 1, k + 1), id(i + 1, j, k + 1), ++e);
  return mesh;
}

void exportGrid(const std::string& dir, KMESHDataMesh& mesh) {
  DriverOpenFoamPolyMeshWrite writer;
  writer.set_file_name(dir);
  writer.set_mesh(&mesh);
  writer.Execute(false);
}

const char* const kPolyMeshFiles[] = {"points", "faces", "owner", "neighbour", "boundary"};

std::map<std::string, std::string> polyMeshFiles(const std::string& dir) {
  std::map<std::string, std::string> text;
  for (const char* f : kPolyMeshFiles) text[f] = readFile(dir + "/constant/polyMesh/" + f);
  return text;
}

// Zones and a cell set as an earlier mesh of 1000 cells (a 10 x 10 x 10 grid) left them.
void plantZones(const std::string& dir) {
  const std::string poly = dir + "/constant/polyMesh/";
  auto file = [](const char* cls, const char* object, const std::string& body) {
    return std::string("FoamFile\n{\n    version     2.0;\n    format      ascii;\n    class       ") + cls +
           ";\n    object      " + object + ";\n}\n" + body;
  };
  writeFile(poly + "cellZones", file("regIOobject", "cellZones", "1\n(\nold\n{\n    type cellZone;\n    cellLabels List<label> 2(0 999);\n}\n)\n"));
  writeFile(poly + "faceZones", file("regIOobject", "faceZones",
                                     "1\n(\noldFaces\n{\n    type faceZone;\n    faceLabels List<label> 1(2999);\n"
                                     "    flipMap List<bool> 1(0);\n}\n)\n"));
  writeFile(poly + "pointZones", file("regIOobject", "pointZones", "1\n(\noldPoints\n{\n    type pointZone;\n    pointLabels List<label> 1(1330);\n}\n)\n"));
  run({"/usr/bin/mkdir", "-p", poly + "sets"});
  writeFile(poly + "sets/oldCells", file("cellSet", "oldCells", "1\n(\n999\n)\n"));
}

// The names of the polyMesh files whose text differs from `before`.
std::string changed(const std::string& dir, const std::map<std::string, std::string>& before) {
  std::string names;
  for (const auto& [name, text] : polyMeshFiles(dir))
    if (text != before.at(name)) names += name + " ";
  return names;
}

const char* const kCapCase = "KORVAN_FOAM_CAP_CASE";

// The folder's entries, hidden ones too, in byte order: ls sorts by the collation of the locale it
// inherits, which puts "faceZones" before "faces" in de_DE.UTF-8.
std::string listing(const std::string& folder) { return run({"/usr/bin/env", "LC_ALL=C", "/usr/bin/ls", "-A", folder}).out; }

}  // namespace

// Run only as the child of the test below: exports the 10 x 10 x 10 grid into the case named by
// the environment with files capped at 30000 bytes (writes beyond fail with EFBIG, SIGXFSZ
// ignored). Exit code 10 when the export threw, 11 when it did not.
TEST(OpenFoamDriver, DISABLED_ExportUnderAFileSizeCap) {
  const char* dir = std::getenv(kCapCase);
  ASSERT_TRUE(dir);
  const std::unique_ptr<KMESHDataMesh> large = hexGrid(10);
  DriverOpenFoamPolyMeshWrite writer;
  writer.set_file_name(dir);
  writer.set_mesh(large.get());
  std::signal(SIGXFSZ, SIG_IGN);
  const struct rlimit limit = {30000, 30000};
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  bool thrown = false;
  try {
    writer.Execute(false);
  } catch (const std::runtime_error&) {
    thrown = true;
  }
  std::_Exit(thrown ? 10 : 11);
}

TEST(OpenFoamDriver, AFailedExportLeavesThePreviousPolyMeshWhole) {
  const std::unique_ptr<KMESHDataMesh> small = hexGrid(2), large = hexGrid(10);
  const std::string dir = path("whole");
  makeCase(dir);
  exportGrid(dir, *small);
  plantZones(dir);
  const std::map<std::string, std::string> before = polyMeshFiles(dir);
  const std::string poly = dir + "/constant/polyMesh";
  const std::string entries = listing(poly), zones = readFile(poly + "/cellZones");
  ASSERT_EQ(entries, "boundary\ncellZones\nfaceZones\nfaces\nneighbour\nowner\npointZones\npoints\nsets\n");

  // A write error on a later file than the first: files may grow to 30000 bytes, which the
  // points of the large grid (about 12 kB) stay below and its faces (about 60 kB) exceed.
  {
    SCOPED_TRACE("file size limit");
    const MeshVaultTest::RunResult r = MeshVaultTest::runProcess(
        {"/proc/self/exe", "--gtest_also_run_disabled_tests", "--gtest_filter=OpenFoamDriver.DISABLED_ExportUnderAFileSizeCap"},
        {std::string(kCapCase) + "=" + dir}, path("cap.out"), path("cap.err"), 120);
    ASSERT_TRUE(r.finished);
    EXPECT_EQ(r.exitCode, 10) << "the capped export did not fail (11), or the child failed\n" << readFile(path("cap.out"));
    EXPECT_EQ(changed(dir, before), "");
    EXPECT_EQ(listing(poly), entries);
  }

  // A refused replacement of each file in turn.
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE("replacement " + std::to_string(k) + " refused");
    MeshVaultUtils::fail_replacement_for_tests(k);
    DriverOpenFoamPolyMeshWrite writer;
    writer.set_file_name(dir);
    writer.set_mesh(large.get());
    EXPECT_THROW(writer.Execute(false), std::runtime_error);
    MeshVaultUtils::fail_replacement_for_tests(-1);
    EXPECT_EQ(changed(dir, before), "");
    EXPECT_EQ(listing(poly), entries);
    EXPECT_EQ(readFile(poly + "/cellZones"), zones);
  }

  // The large grid replaces all, and the zones of the earlier mesh go with it.
  exportGrid(dir, *large);
  EXPECT_EQ(listing(poly), "boundary\nfaces\nneighbour\nowner\npoints\n");
  EXPECT_EQ(changed(dir, before), "boundary faces neighbour owner points ");
}

TEST(OpenFoamDriver, ReExportOfAnotherMeshGivesACleanCase) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM's checkMesh is not installed";
  // Zones and sets of an earlier, larger mesh in the folder: a re-export of a mesh of 8 cells
  // must leave none of them for OpenFOAM to read.
  const std::unique_ptr<KMESHDataMesh> large = hexGrid(10), small = hexGrid(2);
  const std::string dir = path("re-export");
  makeCase(dir);
  exportGrid(dir, *large);
  plantZones(dir);
  const Check withZones = checkMesh(dir);  // the zones fit the mesh they were made for
  EXPECT_TRUE(withZones.ok) << withZones.text;
  EXPECT_TRUE(std::regex_search(withZones.text, std::regex("cell zones:\\s+1\\n"))) << withZones.text;
  exportGrid(dir, *small);
  const Check c = checkMesh(dir);
  EXPECT_TRUE(c.ok) << c.text;
  EXPECT_EQ(c.cells, 8);
  for (const char* kind : {"point", "face", "cell"})
    EXPECT_TRUE(std::regex_search(c.text, std::regex(std::string(kind) + " zones:\\s+0\\n"))) << kind << " zones\n" << c.text;
  EXPECT_EQ(listing(dir + "/constant/polyMesh"), "boundary\nfaces\nneighbour\nowner\npoints\n");
}

// OpenFOAM's refinement tools keep each cell's and point's refinement level beside the mesh
// (cellLevel, pointLevel, level0Edge, refinementHistory, and snappyHexMesh's surfaceIndex). Those
// of an earlier, refined mesh stayed in the folder beside a new one, and refineHexMesh stopped
// on their sizes ("Number of cells in mesh:27 does not equal size of cellLevel:64").
TEST(OpenFoamDriver, ReExportLeavesNoRefinementLevelsOfTheEarlierMesh) {
  if (!haveFoam() || !fileExists("/usr/bin/refineHexMesh") || !fileExists("/usr/bin/topoSet"))
    GTEST_SKIP() << "OpenFOAM's checkMesh, topoSet and refineHexMesh are not installed";
  const std::unique_ptr<KMESHDataMesh> earlier = hexGrid(2), later = hexGrid(3);
  // A case that writes its files compressed keeps the levels as cellLevel.gz and the like.
  for (const bool compressed : {false, true}) {
    SCOPED_TRACE(compressed ? "compressed" : "plain");
    const std::string dir = path(compressed ? "re-export-refined-compressed" : "re-export-refined");
    makeCase(dir);
    if (compressed) writeFile(dir + "/system/controlDict", readFile(dir + "/system/controlDict") + "writeCompression on;\n");
    writeFile(dir + "/system/topoSetDict",
              "FoamFile\n{\n    version 2.0;\n    format ascii;\n    class dictionary;\n    object topoSetDict;\n}\n"
              "actions\n(\n    { name all; type cellSet; action new; source boxToCell; box (-1e3 -1e3 -1e3) (1e3 1e3 1e3); }\n);\n");
    auto refineAll = [&](long cells) {
      const DriverTest::Run set = foam("topoSet", {"-case", dir});
      ASSERT_TRUE(set.ok) << set.out << set.err;
      const DriverTest::Run refined = foam("refineHexMesh", {"-case", dir, "all", "-overwrite"});
      ASSERT_TRUE(refined.ok) << refined.out << refined.err;
      const Check c = checkMesh(dir);
      EXPECT_TRUE(c.ok) << c.text;
      EXPECT_EQ(c.cells, 8 * cells);
    };
    exportGrid(dir, *earlier);
    ASSERT_NO_FATAL_FAILURE(refineAll(8));
    const std::string poly = dir + "/constant/polyMesh/";
    for (const char* name : {"cellLevel", "pointLevel", "level0Edge", "refinementHistory"})
      ASSERT_TRUE(fileExists(poly + name + (compressed ? ".gz" : ""))) << name << "\n" << listing(poly);
    exportGrid(dir, *later);
    // The compressed points, faces, owners and neighbours of the refined mesh stay beside the new
    // files, which OpenFOAM reads first; no level of the refined mesh stays in either form.
    if (!compressed) EXPECT_EQ(listing(poly), "boundary\nfaces\nneighbour\nowner\npoints\n");
    for (const char* name : {"cellLevel", "pointLevel", "level0Edge", "refinementHistory", "cellZones", "sets"})
      for (const char* ending : {"", ".gz"}) EXPECT_FALSE(fileExists(poly + name + ending)) << name << ending << "\n" << listing(poly);
    refineAll(27);
  }
}

// A polyMesh holds cells only. The shells and beams of a model beside its solids are left out
// with a message naming how many, where the export reported a complete mesh.
TEST(OpenFoamDriver, ShellsAndBeamsBesideTheCellsAreReported) {
  KMESHDataMesh mesh(1, true);
  addUnitTetrahedron(mesh, 1, 1);
  mesh.add_node_and_id(5, 0, 0, 5);
  mesh.add_node_and_id(6, 0, 0, 6);
  mesh.add_node_and_id(5, 1, 0, 7);
  mesh.add_face_and_id(5, 6, 7, 2)->setPrimary(true);
  mesh.add_face_and_id(5, 7, 6, 3)->setPrimary(true);
  mesh.add_edge_and_id(5, 6, 4)->setPrimary(true);
  mesh.add_face_and_id(1, 2, 3, 9);  // a boundary face of the tetrahedron, no element of the model
  const std::string dir = path("shells");
  DriverOpenFoamPolyMeshWrite writer;
  writer.set_file_name(dir);
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_WARN_SKIPPED);
  const std::string messages = writer.get_mesh_error()->comment;
  EXPECT_NE(messages.find("2 primary faces"), std::string::npos) << messages;
  EXPECT_NE(messages.find("1 primary edges"), std::string::npos) << messages;
  EXPECT_NE(readFile(dir + "/constant/polyMesh/owner").find("\n4\n(\n0\n0\n0\n0\n)"), std::string::npos);

  KMESHDataMesh solid(1, true);
  addUnitTetrahedron(solid, 1, 1);
  DriverOpenFoamPolyMeshWrite plain;
  plain.set_file_name(path("solid"));
  plain.set_mesh(&solid);
  EXPECT_EQ(plain.Execute(false), TRANSFER_OK);
}

namespace {

/// Nodes 1 to 18 of a grid of 3 x 2 x 3 points a unit apart, point (i, j, k) numbered
/// 1 + 6 i + 3 j + k.
void addGridNodes(KMESHDataMesh& mesh) {
  int id = 1;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 3; ++k) mesh.add_node_and_id(i, j, k, id++);
}

/// The corners of the grid's unit hexahedron at (i, 0, k), in the mesh's order.
std::vector<int> gridHexahedron(int i, int k) {
  auto n = [](int i, int j, int k) { return 1 + 6 * i + 3 * j + k; };
  return {n(i, 0, k),     n(i, 1, k),     n(i + 1, 1, k),     n(i + 1, 0, k),
          n(i, 0, k + 1), n(i, 1, k + 1), n(i + 1, 1, k + 1), n(i + 1, 0, k + 1)};
}

}  // namespace

// A volume stored as a hexahedron with coincident nodes (a wedge, a pyramid, a hexahedron with one
// edge collapsed) beside a plain hexahedron, which shares a whole face with it, and under a cell
// that shares the collapsed one's top where it has one: the collapsed volume is the polyhedron
// it really is, with no face holding a repeated point or of no area, and checkMesh takes the
// mesh. One that collapses to no volume is refused and nothing is written.
TEST(OpenFoamDriver, VolumesWithCoincidentNodesAreTheCellsTheyCollapseTo) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM's checkMesh is not installed";
  // The corners of the hexahedron at x in [1, 2], as hexahedron corners 0..7, each replaced by
  // the corner it is stored as.
  struct Case {
    const char* name;
    std::vector<int> corner;  // the stored corner of each corner
    double volume;            // of the collapsed cell; < 0: refused; 0: not measured (warped faces)
    bool above;               // a pentahedron sits on its top triangle (corners 4, 5, 6)
    std::vector<int> face;    // corners of a boundary face element stored with the repeat
  };
  const std::vector<Case> cases = {
      {"wedge: edges 2-3 and 6-7", {0, 1, 2, 2, 4, 5, 6, 6}, 0.5, true, {0, 1, 2, 2}},
      {"pyramid: face 2-3-7-6 to one point", {0, 1, 2, 2, 4, 5, 2, 2}, 1.0 / 3, false, {3, 0, 4, 7}},
      {"edge 6-7", {0, 1, 2, 3, 4, 5, 6, 6}, 0, false, {4, 5, 6, 7}},
      {"top on bottom", {0, 1, 2, 3, 0, 1, 2, 3}, -1, false, {}},
      {"one point", {0, 0, 0, 0, 0, 0, 0, 0}, -1, false, {}},
      {"pyramid flattened", {0, 1, 2, 3, 0, 0, 0, 0}, -1, false, {}},
      {"three faces: 1, 2, 3 and 5 on 0", {0, 0, 0, 0, 4, 0, 6, 7}, -1, false, {}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    KMESHDataMesh mesh(1, true);
    addGridNodes(mesh);
    const auto hex = gridHexahedron;
    const std::vector<int> a = hex(0, 0), plain = hex(1, 0);
    std::vector<int> b(8);
    for (int c = 0; c < 8; ++c) b[c] = plain[t.corner[c]];
    mesh.add_volume_and_id(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], 1);
    mesh.add_volume_and_id(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], 2);
    double volume = 1 + t.volume;
    if (t.above) {
      const std::vector<int> up = hex(1, 1);
      mesh.add_volume_and_id(up[0], up[1], up[2], up[4], up[5], up[6], 3);
      volume += 0.5;
    }
    KMESHDataGroup side(5, &mesh, KMDataElem_Face);
    if (!t.face.empty()) {
      mesh.add_face_and_id(b[t.face[0]], b[t.face[1]], b[t.face[2]], b[t.face[3]], 10);
      side.add_id(10);
    }
    const std::string dir = path(std::string("collapsed-") + std::to_string(&t - cases.data()));
    makeCase(dir);
    DriverOpenFoamPolyMeshWrite writer;
    writer.set_file_name(dir);
    writer.set_mesh(&mesh);
    writer.add_mesh_bc_group(&side);
    if (t.volume < 0) {
      try {
        writer.Execute(false);
        ADD_FAILURE() << "a volume of no volume was written";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("the coincident nodes of volume 2 leave it no volume"), std::string::npos) << e.what();
      }
      EXPECT_FALSE(fileExists(dir + "/constant/polyMesh/faces"));
      continue;
    }
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
    // No face of the files holds a point twice.
    const std::string faces = readFile(dir + "/constant/polyMesh/faces");
    std::smatch m;
    int seen = 0;
    for (std::string rest = faces; std::regex_search(rest, m, std::regex("\\n(\\d+)\\(([\\d ]+)\\)")); rest = m.suffix(), ++seen) {
      std::vector<std::string> p = tokens(m[2], false);
      EXPECT_EQ(std::stoul(m[1]), p.size());
      EXPECT_GE(p.size(), 3u) << m[0];
      std::sort(p.begin(), p.end());
      EXPECT_TRUE(std::adjacent_find(p.begin(), p.end()) == p.end()) << m[0];
    }
    EXPECT_GE(seen, 10) << faces;
    const Check c = checkMesh(dir);
    EXPECT_TRUE(c.ok) << c.text;
    EXPECT_EQ(c.cells, t.above ? 3 : 2);
    EXPECT_EQ(c.regions, 1) << c.text;  // the cells hold together
    EXPECT_EQ(c.text.find("***"), std::string::npos) << c.text;
    if (t.volume > 0) {
      ASSERT_FALSE(c.volume.empty()) << c.text;
      EXPECT_NEAR(std::stod(c.volume), volume, 1e-5) << c.text;  // six digits
    }
    EXPECT_EQ(c.patches.count("ID_5") ? c.patches.at("ID_5") : 0, 1) << c.text;
  }
}

// A hexahedron stored with coincident nodes as a wedge (its top quadrilateral the triangle
// a, b, c) under a cell whose bottom lies on that triangle. Where the cell's bottom has the
// same distinct nodes (a pentahedron, or a hexahedron collapsed the same way) the two share one
// internal face and the mesh is one region. Where it has the nodes a, b, c and one more (a
// fourth corner where the wedge's collapsed one was, a node halfway along the triangle's edge,
// a node of its own on top of c) the two faces hold one place with different nodes: the export
// is refused naming both volumes, where both went out as boundary faces and the mesh fell apart
// into two regions.
TEST(OpenFoamDriver, CollapsedVolumeAndItsNeighbourShareTheirFaceOrAreRefused) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM's checkMesh is not installed";
  struct Case {
    const char* name;
    int above;       // 0 pentahedron, 1 hexahedron collapsed as the wedge, 2 plain hexahedron
    double fourth[2];  // x, y of the plain hexahedron's corner beside c (over x in [1, 2])
    bool fresh;      // that corner is a node of its own, not the grid's
    bool refused;
  };
  const std::vector<Case> cases = {
      {"pentahedron on the triangle", 0, {0, 0}, false, false},
      {"hexahedron collapsed the same way", 1, {0, 0}, false, false},
      {"plain hexahedron, its corner where the wedge's was", 2, {2, 0}, false, true},
      {"plain hexahedron, its corner halfway along the edge c-a", 2, {1.5, 0.5}, true, true},
      {"plain hexahedron, its corner a node of its own on c", 2, {2, 1}, true, true},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    KMESHDataMesh mesh(1, true);
    addGridNodes(mesh);
    const auto hex = gridHexahedron;
    const std::vector<int> a = hex(0, 0), b = hex(1, 0);
    mesh.add_volume_and_id(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], 1);
    mesh.add_volume_and_id(b[0], b[1], b[2], b[2], b[4], b[5], b[6], b[6], 2);  // corners 3 on 2, 7 on 6
    std::vector<int> up = hex(1, 1);
    if (t.above == 0) {
      mesh.add_volume_and_id(up[0], up[1], up[2], up[4], up[5], up[6], 3);
    } else if (t.above == 1) {
      mesh.add_volume_and_id(up[0], up[1], up[2], up[2], up[4], up[5], up[6], up[6], 3);
    } else {
      if (t.fresh) {
        mesh.add_node_and_id(t.fourth[0], t.fourth[1], 1, 100);
        mesh.add_node_and_id(t.fourth[0], t.fourth[1], 2, 101);
        up[3] = 100;
        up[7] = 101;
      }
      mesh.add_volume_and_id(up[0], up[1], up[2], up[3], up[4], up[5], up[6], up[7], 3);
    }
    const std::string dir = path(std::string("collapsed-neighbour-") + std::to_string(&t - cases.data()));
    makeCase(dir);
    DriverOpenFoamPolyMeshWrite writer;
    writer.set_file_name(dir);
    writer.set_mesh(&mesh);
    if (t.refused) {
      try {
        writer.Execute(false);
        const Check c = checkMesh(dir);
        ADD_FAILURE() << "written, checkMesh finds " << c.regions << " region(s)";
      } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("volumes 2 and 3 meet on faces of different nodes"), std::string::npos) << e.what();
      }
      EXPECT_FALSE(fileExists(dir + "/constant/polyMesh/faces"));
      continue;
    }
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
    const Check c = checkMesh(dir);
    EXPECT_TRUE(c.ok) << c.text;
    EXPECT_EQ(c.cells, 3);
    EXPECT_EQ(c.regions, 1) << c.text;
    ASSERT_FALSE(c.volume.empty()) << c.text;
    EXPECT_NEAR(std::stod(c.volume), 2.0, 1e-5) << c.text;  // 1 + 0.5 + 0.5
  }
}

// A hexahedron beside two pentahedra that halve the box next to it along a diagonal: where the
// diagonal plane crosses the shared side, the hexahedron's quadrilateral face a, b, c, d faces
// the two triangles a, b, c and a, c, d, with no collapsed node anywhere. The triangles cover
// the quadrilateral with nodes other than its own, so no face of the polyMesh joins the
// hexahedron to either pentahedron: the export is refused naming the volumes, where the three
// faces went out as walls and checkMesh found the mesh in two regions. Where the diagonal plane
// runs along the side (one pentahedron's quadrilateral is the hexahedron's), or the box beside
// is one hexahedron, the face is shared and checkMesh takes the mesh as one region.
TEST(OpenFoamDriver, AQuadrilateralFacingTwoTrianglesIsRefused) {
  if (!haveFoam()) GTEST_SKIP() << "OpenFOAM's checkMesh is not installed";
  struct Case {
    const char* name;
    int beside;  // 0 a hexahedron, 1 pentahedra split across the shared side, 2 split along it
    int cells;
  };
  const std::vector<Case> cases = {
      {"a hexahedron beside", 0, 2}, {"pentahedra split across the side", 1, 0}, {"pentahedra split along the side", 2, 3}};
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    KMESHDataMesh mesh(1, true);
    addGridNodes(mesh);
    auto n = [](int i, int j, int k) { return 1 + 6 * i + 3 * j + k; };
    const std::vector<int> a = gridHexahedron(0, 0), b = gridHexahedron(1, 0);
    mesh.add_volume_and_id(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], 1);
    if (t.beside == 1) {
      // Triangles in (y, z) at x = 1 and x = 2: (0, 0), (1, 0), (1, 1) and (0, 0), (1, 1), (0, 1).
      mesh.add_volume_and_id(n(1, 0, 0), n(1, 1, 0), n(1, 1, 1), n(2, 0, 0), n(2, 1, 0), n(2, 1, 1), 2);
      mesh.add_volume_and_id(n(1, 0, 0), n(1, 1, 1), n(1, 0, 1), n(2, 0, 0), n(2, 1, 1), n(2, 0, 1), 3);
    } else if (t.beside == 2) {
      // Triangles in (x, y) at z = 0 and z = 1: (1, 0), (2, 1), (1, 1) and (1, 0), (2, 0), (2, 1).
      mesh.add_volume_and_id(n(1, 0, 0), n(2, 1, 0), n(1, 1, 0), n(1, 0, 1), n(2, 1, 1), n(1, 1, 1), 2);
      mesh.add_volume_and_id(n(1, 0, 0), n(2, 0, 0), n(2, 1, 0), n(1, 0, 1), n(2, 0, 1), n(2, 1, 1), 3);
    } else {
      mesh.add_volume_and_id(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], 2);
    }
    const std::string dir = path("quad-two-triangles-" + std::to_string(t.beside));
    makeCase(dir);
    DriverOpenFoamPolyMeshWrite writer;
    writer.set_file_name(dir);
    writer.set_mesh(&mesh);
    if (t.cells == 0) {
      try {
        writer.Execute(false);
        const Check c = checkMesh(dir);
        ADD_FAILURE() << "written, checkMesh finds " << c.regions << " region(s)";
      } catch (const std::runtime_error& e) {
        EXPECT_TRUE(std::regex_search(e.what(), std::regex("volumes 1 and [23] meet on faces of different nodes"))) << e.what();
      }
      EXPECT_FALSE(fileExists(dir + "/constant/polyMesh/faces"));
      continue;
    }
    EXPECT_EQ(writer.Execute(false), TRANSFER_OK) << writer.get_mesh_error()->comment;
    const Check c = checkMesh(dir);
    EXPECT_TRUE(c.ok) << c.text;
    EXPECT_EQ(c.cells, t.cells);
    EXPECT_EQ(c.regions, 1) << c.text;
    ASSERT_FALSE(c.volume.empty()) << c.text;
    EXPECT_NEAR(std::stod(c.volume), 2.0, 1e-5) << c.text;
  }
}
