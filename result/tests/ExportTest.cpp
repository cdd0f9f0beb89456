#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <iomanip>
#include <set>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <vtkCell.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkUnstructuredGrid.h>
#include <vtkWeakPointer.h>

#include "CResultHub.h"
#include "FEDisplayHex.h"
#include "FEDisplayMesh.h"
#include "FEDisplayPrism.h"
#include "FEDisplayPyramid.h"
#include "IsolatedRead.h"
#include "../../Base/tests/FullDisk.h"
#include "DocumentInfo.h"
#include "ResultDataSet.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "TecplotIO.h"
#include "TemporaryFiles.h"
#include "TestFiles.h"
#include "VTKIO.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

/// A 10-node tetrahedron, an 8-node hexahedron, a triangle and a quadrangle, in gmsh's order.
kvMsh::FEDisplayMesh* mixedMesh() {
  auto* m = new kvMsh::FEDisplayMesh();
  const double tet[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  const int mids[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}};
  unsigned id = 0;
  for (const auto& p : tet) m->addNode(id++, p[0], p[1], p[2]);
  for (const auto& e : mids)
    m->addNode(id++, 0.5 * (tet[e[0]][0] + tet[e[1]][0]), 0.5 * (tet[e[0]][1] + tet[e[1]][1]),
               0.5 * (tet[e[0]][2] + tet[e[1]][2]));
  const double hex[8][3] = {{2, 0, 0}, {4, 0, 0}, {4, 1, 0}, {2, 1, 0},
                            {2, 0, 1}, {4, 0, 1}, {4, 1, 1}, {2, 1, 1}};
  for (const auto& p : hex) m->addNode(id++, p[0], p[1], p[2]);
  for (const auto& p : {std::array<double, 3>{0, 0, 5}, {3, 0, 5}, {0, 1, 5}}) m->addNode(id++, p[0], p[1], p[2]);
  for (const auto& p : {std::array<double, 3>{0, 0, 6}, {2, 0, 6}, {2, 2, 6}, {0, 2, 6}})
    m->addNode(id++, p[0], p[1], p[2]);
  std::vector<unsigned> t10(10), h8(8), t3{18, 19, 20}, q4{21, 22, 23, 24};
  for (unsigned k = 0; k < 10; ++k) t10[k] = k;
  for (unsigned k = 0; k < 8; ++k) h8[k] = 10 + k;
  m->addElement(5, 0, h8, 1);
  m->addElement(11, 1, t10, 1);
  m->addElement(2, 2, t3, 1);
  m->addElement(3, 3, q4, 1);
  return m;
}

/// The mixed mesh and 2000 nodes more, with a value "U" of each node put in `set`: its files
/// are larger than a few kilobytes.
kvMsh::FEDisplayMesh* largeMesh(ResultDataSet& set) {
  kvMsh::FEDisplayMesh* mesh = mixedMesh();
  std::vector<double> u(25, 0.125);
  for (unsigned k = 25; k < 2025; ++k) {
    mesh->addNode(k, 10.0 + 0.001234567 * k, 0.5 * k, 1.0 / k);
    u.push_back(0.3 * k);
  }
  set.add("U", u, 1);
  return mesh;
}

QJsonObject readBack(const std::vector<std::filesystem::path>& files, const char* script = "read_exports.py") {
  QStringList args;
  for (const auto& f : files) args << q(f);
  return kvRstTest::pythonJson(script, args);
}

/// The set's "U" on the mesh written as legacy, XML and partitioned VTK files (r.vtk, r.vtu and
/// r.pvtu in `dir`), as VTK's readers find them.
QJsonObject vtkFilesOfU(const std::filesystem::path& dir, const kvMsh::FEDisplayMesh& mesh, ResultDataSet& set) {
  VTKIO io;
  io.write_nodal_vtk((dir / "r.vtk").string(), {"U"}, &mesh, &set);
  io.write_nodal_vtu((dir / "r.vtu").string(), {"U"}, &mesh, &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), {"U"}, &mesh, &set);
  return readBack({dir / "r.vtk", dir / "r.vtu", dir / "r.pvtu"});
}

/// Adds a cell's corners, then a node amid the corners each entry of `middles` names (gmsh's
/// higher-order nodes), numbered on from `id`; their ids in that order.
std::vector<unsigned> addCellNodes(kvMsh::FEDisplayMesh& mesh, unsigned& id,
                                   const std::vector<std::array<double, 3>>& corners,
                                   const std::vector<std::vector<int>>& middles) {
  std::vector<unsigned> nodes;
  for (const auto& c : corners) {
    mesh.addNode(id, c[0], c[1], c[2]);
    nodes.push_back(id++);
  }
  for (const auto& m : middles) {
    std::array<double, 3> p{0, 0, 0};
    for (int c : m)
      for (int d = 0; d < 3; ++d) p[d] += corners[std::size_t(c)][std::size_t(d)] / double(m.size());
    mesh.addNode(id, p[0], p[1], p[2]);
    nodes.push_back(id++);
  }
  return nodes;
}

}  // namespace

TEST(ResultExport, VtkFilesReadBackByVtkWithPositiveCells) {
  const auto dir = kvRstTest::scratch("exportvtk");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1, 0.5);
  std::vector<double> u(25), v(25);
  for (int i = 0; i < 25; ++i) {
    u[static_cast<std::size_t>(i)] = (i + 1) / 7.0;
    v[static_cast<std::size_t>(i)] = -i * 1e-300;
  }
  set.add("U", u, 1);
  set.add("V", v, 1);
  set.add("W", std::vector<double>(25, 0.0), 1);
  VTKIO io;
  const std::vector<std::string> names{"U", "V", "UVW"};
  io.write_nodal_vtk((dir / "r.vtk").string(), names, mesh.get(), &set);
  io.write_nodal_vtu((dir / "r.vtu").string(), names, mesh.get(), &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), names, mesh.get(), &set);
  TecplotIO tec(false, 0.0, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "r.tec").string(), names, mesh.get(), &set));
  const QJsonObject all = readBack({dir / "r.vtk", dir / "r.vtu", dir / "r.pvtu", dir / "r.tec"});
  for (const char* file : {"r.vtk", "r.vtu", "r.pvtu"}) {
    const QJsonObject o = all[q(dir / file)].toObject();
    const QJsonArray cells = o["cells"].toArray();
    ASSERT_EQ(cells.size(), 4) << file;
    EXPECT_EQ(cells[0].toInt(), 12);
    EXPECT_EQ(cells[1].toInt(), 24);
    EXPECT_EQ(cells[2].toInt(), 5);
    EXPECT_EQ(cells[3].toInt(), 9);
    const QJsonArray sizes = o["sizes"].toArray();
    EXPECT_NEAR(sizes[0].toDouble(), 2.0, 1e-12) << file;
    EXPECT_NEAR(sizes[1].toDouble(), 1.0 / 6.0, 1e-12) << file;
    EXPECT_NEAR(sizes[2].toDouble(), 1.5, 1e-12) << file;
    EXPECT_NEAR(sizes[3].toDouble(), 4.0, 1e-12) << file;
    const QJsonArray ru = o["arrays"].toObject()["U"].toArray();
    ASSERT_EQ(ru.size(), 25);
    // VTK's legacy ASCII writer keeps fewer digits than a double holds; the XML files are exact.
    const double tol = std::string(file) == "r.vtk" ? 1e-10 : 0.0;
    for (int i = 0; i < 25; ++i)
      EXPECT_NEAR(ru[i].toDouble(), u[static_cast<std::size_t>(i)], tol * u[static_cast<std::size_t>(i)]) << file;
    EXPECT_NEAR(o["arrays"].toObject()["V"].toArray()[24].toDouble(), -24e-300, tol * 24e-300) << file;
  }
  const QJsonObject t = all[q(dir / "r.tec")].toObject();
  const QJsonArray tcells = t["cells"].toArray();
  ASSERT_EQ(tcells.size(), 4);
  std::vector<int> types;
  for (const auto& c : tcells) types.push_back(c.toInt());
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<int>{5, 9, 10, 12}));
  for (const auto& s : t["sizes"].toArray()) EXPECT_GT(s.toDouble(), 0.0);
}

// The partitioned file names its piece after its own name, which may hold what XML must escape
// ('&', '<', '>', quotes), a tab or a backslash (which VTK's own writer takes for a folder
// separator): VTK's reader finds the piece beside the file and reads the whole grid whatever the
// name. A name with another control character, which XML cannot carry, is refused and writes
// nothing.
TEST(ResultExport, PvtuNamesItsPieceWhateverTheFileName) {
  const auto dir = kvRstTest::scratch("exportpvtunames");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1, 0.5);
  std::vector<double> u(25);
  for (int i = 0; i < 25; ++i) u[static_cast<std::size_t>(i)] = i + 0.5;
  set.add("U", u, 1);
  VTKIO io;
  const std::vector<std::string> stems = {"a&b", "say \"hi\"", "it's", "x<y>z", "tab\there", "Br\xc3\xbc" "cke, Variante 2",
                                          "-lead;semi\\back", "&amp;", "100%d_%s"};
  std::vector<std::filesystem::path> files;
  for (const std::string& stem : stems) files.push_back(dir / (stem + ".pvtu"));
  // A backslash in the folder is a letter of its name too: the piece goes beside its summary,
  // into no folder of the name before the backslash.
  std::filesystem::create_directories(dir / "one\\two");
  files.push_back(dir / "one\\two" / "r.pvtu");
  for (const auto& file : files) io.write_nodal_pvtu(file.string(), {"U"}, mesh.get(), &set);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "one\\two" / "r_0.vtu"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "-lead;semi\\back_0.vtu"));
  EXPECT_FALSE(std::filesystem::exists(dir / "one"));
  EXPECT_FALSE(std::filesystem::exists(dir / "-lead;semi"));
  const QJsonObject all = readBack(files);
  for (const auto& file : files) {
    const QJsonObject o = all[q(file)].toObject();
    EXPECT_EQ(o["points"].toInt(), 25) << file;
    EXPECT_EQ(o["cells"].toArray().size(), 4) << file;
    const QJsonArray ru = o["arrays"].toObject()["U"].toArray();
    ASSERT_EQ(ru.size(), 25) << file;
    EXPECT_EQ(ru[24].toDouble(), 24.5) << file;
  }
  const auto bell = dir / "bell\a.pvtu";
  EXPECT_THROW(io.write_nodal_pvtu(bell.string(), {"U"}, mesh.get(), &set), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(bell));
  EXPECT_FALSE(std::filesystem::exists(dir / "bell\a_0.vtu"));
}

// A field of three components per node (an electric field read from a collection) goes out with
// each node's own three values: as one array of three components in the VTK files, as one
// variable per component in Tecplot's; a scalar beside it keeps its values.
TEST(ResultExport, VectorFieldsKeepEachNodesComponents) {
  const auto dir = kvRstTest::scratch("exportvector");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  std::vector<double> e(75), u(25);
  for (int i = 0; i < 75; ++i) e[static_cast<std::size_t>(i)] = 1000.0 * (i % 3 + 1) + i / 3;  // node n: 100n + k
  for (int i = 0; i < 25; ++i) u[static_cast<std::size_t>(i)] = -i;
  set.add("E", e, 3);
  set.add("U", u, 1);
  const std::vector<std::string> names{"E", "U"};
  VTKIO io;
  io.write_nodal_vtk((dir / "r.vtk").string(), names, mesh.get(), &set);
  io.write_nodal_vtu((dir / "r.vtu").string(), names, mesh.get(), &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), names, mesh.get(), &set);
  TecplotIO tec(false, 0.0, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "r.tec").string(), names, mesh.get(), &set));
  const QJsonObject all = readBack({dir / "r.vtk", dir / "r.vtu", dir / "r.pvtu", dir / "r.tec"}, "read_components.py");
  for (const char* file : {"r.vtk", "r.vtu", "r.pvtu", "r.tec"}) {
    SCOPED_TRACE(file);
    const bool tecplot = std::string(file) == "r.tec";
    const QJsonObject arrays = all[q(dir / file)].toObject()["arrays"].toObject();
    const char* components[3][2] = {{"E", "E_X"}, {"E:1", "E_Y"}, {"E:2", "E_Z"}};
    for (int k = 0; k < 3; ++k) {
      const QJsonArray values = arrays[components[k][tecplot ? 1 : 0]].toArray();
      ASSERT_EQ(values.size(), 25) << components[k][tecplot ? 1 : 0];
      for (int n = 0; n < 25; ++n) EXPECT_EQ(values[n].toDouble(), 1000.0 * (k + 1) + n) << "node " << n << " component " << k;
    }
    EXPECT_FALSE(arrays.contains(tecplot ? "E" : "E_X"));
    const QJsonArray ru = arrays["U"].toArray();
    ASSERT_EQ(ru.size(), 25);
    for (int n = 0; n < 25; ++n) EXPECT_EQ(ru[n].toDouble(), -n);
  }
}

TEST(ResultExport, VtkWriterRefusals) {
  const auto dir = kvRstTest::scratch("exportbad");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  set.add("U", std::vector<double>(25, 1.0), 1);
  set.add("S", std::vector<double>(3, 1.0), 1);
  VTKIO io;
  struct Case {
    std::string file;
    std::vector<std::string> names;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"a.VTK", {"U"}, "The .vtk extension should be used when writing VTK files in KORVAN."},
      {"a", {"U"}, "The .vtk extension should be used when writing VTK files in KORVAN."},
      {"a.vtk", {"X"}, "Empty soln vector in VTKIO::write_nodal_vtk()."},
      {"a.vtk", {"S"}, "The result S holds 3 values for 25 nodes."},
      {"nofolder/a.vtk", {"U"}, nullptr},
  };
  for (const Case& c : cases) {
    try {
      io.write_nodal_vtk((dir / c.file).string(), c.names, mesh.get(), &set);
      ADD_FAILURE() << c.file;
    } catch (const std::runtime_error& e) {
      if (c.message) {
        EXPECT_STREQ(e.what(), c.message);
      }
    }
  }
  // A failed write keeps the old file.
  kvRstTest::writeFile(dir / "old.vtu", "old");
  EXPECT_THROW(io.write_nodal_vtu((dir / "old.vtu").string(), {"S"}, mesh.get(), &set),
               std::runtime_error);
  EXPECT_EQ(kvRstTest::readFile(dir / "old.vtu"), "old");
  io.write_nodal_vtu((dir / "two.dots.vtu").string(), {}, mesh.get(), &set);
  EXPECT_TRUE(std::filesystem::exists(dir / "two.dots.vtu"));
}

// A VTK file written to a symbolic link replaces the file the link leads to, in another
// folder, and the link stays; VTK reads the new file.
TEST(ResultExport, VtkFilesGoThroughSymbolicLinks) {
  namespace fs = std::filesystem;
  const auto dir = kvRstTest::scratch("exportlink");
  fs::create_directories(dir / "real");
  fs::create_directories(dir / "links");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  set.add("U", std::vector<double>(25, 2.0), 1);
  VTKIO io;
  for (const char* file : {"r.vtk", "r.vtu"}) {
    kvRstTest::writeFile(dir / "real" / file, "old");
    fs::create_symlink(fs::path("../real") / file, dir / "links" / file);
  }
  io.write_nodal_vtk((dir / "links" / "r.vtk").string(), {"U"}, mesh.get(), &set);
  io.write_nodal_vtu((dir / "links" / "r.vtu").string(), {"U"}, mesh.get(), &set);
  const QJsonObject all = readBack({dir / "real" / "r.vtk", dir / "real" / "r.vtu"});
  for (const char* file : {"r.vtk", "r.vtu"}) {
    EXPECT_TRUE(fs::is_symlink(dir / "links" / file)) << file;
    EXPECT_EQ(all[q(dir / "real" / file)].toObject()["cells"].toArray().size(), 4) << file;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 2);
}

// A VTK file of a 250-byte name is written; a replaced file keeps its permissions, a new one
// gets what the umask leaves; a named pipe or a folder at the target is refused and stays.
TEST(ResultExport, VtkFilesLongNamesPermissionsAndSpecialTargets) {
  namespace fs = std::filesystem;
  const auto dir = kvRstTest::scratch("exportmodes");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  set.add("U", std::vector<double>(25, 2.0), 1);
  VTKIO io;
  const auto perms = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  using P = fs::perms;
  for (const char* extension : {".vtk", ".vtu"}) {
    SCOPED_TRACE(extension);
    const fs::path path = dir / (std::string(246, 'r') + extension);
    const auto write = [&](const fs::path& target) {
      if (std::string(extension) == ".vtk") io.write_nodal_vtk(target.string(), {"U"}, mesh.get(), &set);
      else io.write_nodal_vtu(target.string(), {"U"}, mesh.get(), &set);
    };
    const mode_t old = ::umask(027);
    EXPECT_NO_THROW(write(path));
    ::umask(old);
    EXPECT_EQ(perms(path), P::owner_read | P::owner_write | P::group_read);
    fs::permissions(path, P::owner_read | P::owner_write | P::others_read);
    EXPECT_NO_THROW(write(path));
    EXPECT_EQ(perms(path), P::owner_read | P::owner_write | P::others_read);
    EXPECT_EQ(readBack({path})[q(path)].toObject()["cells"].toArray().size(), 4);

    const fs::path pipe = dir / (std::string("pipe") + extension);
    const fs::path folder = dir / (std::string("folder") + extension);
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(folder);
    EXPECT_THROW(write(pipe), std::runtime_error);
    EXPECT_THROW(write(folder), std::runtime_error);
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_directory(folder));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 6);
}

TEST(ResultExport, TecplotAndPlainText) {
  const auto dir = kvRstTest::scratch("exporttec");
  kvMsh::FEDisplayMesh nodesOnly;
  nodesOnly.addNode(0, 0.123456789, 0, 0);
  nodesOnly.addNode(1, 1.00000000000001, 0, 0);
  nodesOnly.addNode(2, 2, 0, 0);
  ResultDataSet set(1);
  set.add("TEMP", std::vector<double>{0.123456789, 2, 3}, 1);
  TecplotIO tec(true, 0.0, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "n.tec").string(), {"TEMP"}, &nodesOnly, &set));
  const std::string text = kvRstTest::readFile(dir / "n.tec");
  EXPECT_NE(text.find("0.123456789 0 0 0.123456789 \n"), std::string::npos) << text;
  EXPECT_NE(text.find("1.00000000000001 0 0 2 \n"), std::string::npos) << text;
  kvMsh::FEDisplayMesh empty;
  ASSERT_TRUE(tec.write_nodal_data((dir / "e.tec").string(), {"TEMP"}, &empty, &set));
  EXPECT_EQ(kvRstTest::readFile(dir / "e.tec"), "");
  EXPECT_FALSE(tec.write_nodal_data((dir / "e.tec").string(), {"TEMP"}, nullptr, &set));

  PlainTxtIO txt(0.0, 0);
  set.add("V", std::vector<double>{1, 2, 3}, 1);
  std::vector<std::string> names{"V", "X"};
  ASSERT_TRUE(txt.write(q(dir / "p.txt"), &names, &set));
  EXPECT_EQ(kvRstTest::readFile(dir / "p.txt"), "V\n1 3\n1 2 3 \nX\n0 0\n\n");
  EXPECT_FALSE(txt.write(q(dir / "no" / "p.txt"), &names, &set));
}

// meshio reads the Tecplot file (its first zone, the one it reads): the points, the variables
// by name with each node's value, and the elements of the zone with their nodes.
TEST(ResultExport, TecplotFileReadByMeshio) {
  const auto dir = kvRstTest::scratch("exporttecmeshio");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1, 0.5);
  std::vector<double> u(25);
  for (int i = 0; i < 25; ++i) u[static_cast<std::size_t>(i)] = 0.25 * i - 1.0;
  set.add("U", u, 1);
  TecplotIO tec(false, 0.5, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "r.tec").string(), {"U"}, mesh.get(), &set));
  const char* script =
      "import sys, meshio\n"
      "m = meshio.read(sys.argv[1])\n"
      "print(len(m.points), m.points[12].tolist())\n"
      "print([(c.type, c.data.tolist()) for c in m.cells])\n"
      "print(sorted(m.point_data), m.point_data['U'][[0, 24]].tolist())\n";
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c", script, q(dir / "r.tec")});
  ASSERT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_EQ(py.readAllStandardOutput().toStdString(),
            "25 [4.0, 1.0, 0.0]\n"
            "[('hexahedron', [[10, 11, 12, 13, 14, 15, 16, 17]])]\n"
            "['U'] [-1.0, 5.0]\n");
}

// A name holding a double quote, a blank or a line break still gives one variable per name, in
// its place, to VTK's Tecplot reader and to meshio's: a quote that ended the quoted name early
// shifted every variable after it onto the wrong values.
TEST(ResultExport, TecplotNamesWithQuotesKeepTheirValues) {
  const auto dir = kvRstTest::scratch("exporttecquotes");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  const std::vector<std::string> names{"p \"a\"", "line\nbreak", "U"};
  for (std::size_t k = 0; k < names.size(); ++k) set.add(names[k], std::vector<double>(25, 1.0 + static_cast<double>(k)), 1);
  TecplotIO tec(false, 0.0, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "r.tec").string(), names, mesh.get(), &set));
  const QJsonObject arrays = readBack({dir / "r.tec"})[q(dir / "r.tec")].toObject()["arrays"].toObject();
  EXPECT_EQ(arrays.keys(), (QStringList{"U", "line break", "p 'a'"}));
  for (const auto& [name, value] : std::vector<std::pair<QString, double>>{{"p 'a'", 1.0}, {"line break", 2.0}, {"U", 3.0}}) {
    const QJsonArray a = arrays[name].toArray();
    ASSERT_EQ(a.size(), 25) << name.toStdString();
    for (const auto& v : a) EXPECT_EQ(v.toDouble(), value) << name.toStdString();
  }
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c", "import sys, meshio\nm = meshio.read(sys.argv[1])\nprint([(k, v[0]) for k, v in m.point_data.items()])",
                            q(dir / "r.tec")});
  ASSERT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_EQ(py.readAllStandardOutput().toStdString(), "[(\"p_'a'\", 1.0), ('line_break', 2.0), ('U', 3.0)]\n");
}

// A name the set holds no values for, or too few for the nodes, is left out of the file: the
// variables that are there keep their values, and no column of zeros stands for a quantity that
// was never computed.
TEST(ResultExport, TecplotLeavesOutNamesWithoutValues) {
  const auto dir = kvRstTest::scratch("exportecmissing");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  std::vector<double> u(25), v(25);
  for (int i = 0; i < 25; ++i) {
    u[static_cast<std::size_t>(i)] = i + 1.0;
    v[static_cast<std::size_t>(i)] = -i - 1.0;
  }
  set.add("U", u, 1);
  set.add("SHORT", std::vector<double>(24, 5.0), 1);
  set.add("V", v, 1);
  TecplotIO tec(false, 0.0, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "r.tec").string(), {"U", "MISSING", "SHORT", "V"}, mesh.get(), &set));
  const std::string text = kvRstTest::readFile(dir / "r.tec");
  EXPECT_NE(text.find("Variables=x,y,z,\"U\",\"V\"\n"), std::string::npos) << text;
  const QJsonObject arrays = readBack({dir / "r.tec"})[q(dir / "r.tec")].toObject()["arrays"].toObject();
  EXPECT_EQ(arrays.keys(), (QStringList{"U", "V"}));
  const QJsonArray ru = arrays["U"].toArray(), rv = arrays["V"].toArray();
  ASSERT_EQ(ru.size(), 25);
  ASSERT_EQ(rv.size(), 25);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(ru[i].toDouble(), i + 1.0);
    EXPECT_EQ(rv[i].toDouble(), -i - 1.0);
  }
}

// Line elements (a beam's, a truss's) go out in a line-segment zone of their own, after the other
// zones: VTK's Tecplot reader, which knows no line segments, still reads the zones before it.
// meshio reads the first zone only: a mesh of lines alone gives its segments.
TEST(ResultExport, TecplotLineElements) {
  const auto dir = kvRstTest::scratch("exporteclines");
  kvMsh::FEDisplayMesh mesh;
  const double xyz[5][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}};
  for (unsigned k = 0; k < 5; ++k) mesh.addNode(k, xyz[k][0], xyz[k][1], xyz[k][2]);
  mesh.addElement(1, 0, std::vector<unsigned>{1, 3}, 1);
  mesh.addElement(2, 1, std::vector<unsigned>{0, 1, 2}, 1);
  mesh.addElement(8, 2, std::vector<unsigned>{3, 4, 1}, 1);  // a 3-node line: its ends
  ResultDataSet set(1);
  set.add("U", std::vector<double>{1, 2, 3, 4, 5}, 1);
  TecplotIO tec(false, 0.0, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "r.tec").string(), {"U"}, &mesh, &set));
  const std::string text = kvRstTest::readFile(dir / "r.tec");
  const std::size_t triangles = text.find("ET=TRIANGLE\n"), lines = text.find("E=2, F=FEPOINT, ET=LINESEG\n");
  ASSERT_NE(lines, std::string::npos) << text;
  EXPECT_LT(triangles, lines) << text;
  EXPECT_NE(text.find("\n2 4 \n4 5 \n", lines), std::string::npos) << text;
  const QJsonObject o = readBack({dir / "r.tec"})[q(dir / "r.tec")].toObject();
  EXPECT_EQ(o["cells"].toArray(), (QJsonArray{5}));
  EXPECT_EQ(o["arrays"].toObject()["U"].toArray(), (QJsonArray{1, 2, 3, 4, 5}));

  kvMsh::FEDisplayMesh beam;
  for (unsigned k = 0; k < 3; ++k) beam.addNode(k, k, 0, 0);
  beam.addElement(1, 0, std::vector<unsigned>{0, 1}, 1);
  beam.addElement(1, 1, std::vector<unsigned>{1, 2}, 1);
  set.add("V", std::vector<double>{7, 8, 9}, 1);
  ASSERT_TRUE(tec.write_nodal_data((dir / "b.tec").string(), {"V"}, &beam, &set));
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c", "import sys, meshio\nm = meshio.read(sys.argv[1])\n"
                                  "print([(c.type, c.data.tolist()) for c in m.cells], m.point_data['V'].tolist())",
                            q(dir / "b.tec")});
  ASSERT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_EQ(py.readAllStandardOutput().toStdString(), "[('line', [[0, 1], [1, 2]])] [7.0, 8.0, 9.0]\n");
}

// Point elements (the particles of an SPH run) are vertex cells in every VTK file, beside the
// other cells: without a cell a point is not drawn.
TEST(ResultExport, PointElementsAreVertexCells) {
  const auto dir = kvRstTest::scratch("exportvertices");
  kvMsh::FEDisplayMesh mesh;
  for (unsigned k = 0; k < 4; ++k) mesh.addNode(k, k, 0.5 * k, 0);
  mesh.addElement(1, 0, std::vector<unsigned>{0, 1}, 1);
  mesh.addElement(15, 1, std::vector<unsigned>{2}, 1);
  mesh.addElement(15, 2, std::vector<unsigned>{3}, 1);
  ResultDataSet set(1);
  set.add("U", std::vector<double>{1, 2, 3, 4}, 1);
  VTKIO io;
  io.write_nodal_vtk((dir / "r.vtk").string(), {"U"}, &mesh, &set);
  io.write_nodal_vtu((dir / "r.vtu").string(), {"U"}, &mesh, &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), {"U"}, &mesh, &set);
  const QJsonObject all = readBack({dir / "r.vtk", dir / "r.vtu", dir / "r.pvtu"});
  for (const char* file : {"r.vtk", "r.vtu", "r.pvtu"}) {
    SCOPED_TRACE(file);
    const QJsonObject o = all[q(dir / file)].toObject();
    std::vector<int> types;
    for (const auto& c : o["cells"].toArray()) types.push_back(c.toInt());
    EXPECT_EQ(types, (std::vector<int>{3, 1, 1}));
    EXPECT_EQ(o["arrays"].toObject()["U"].toArray().size(), 4);
  }
  // The element positions of the cells.
  vtkDataArray* ids = io.get_vtk_grid()->GetCellData()->GetArray("korvan_elem_id");
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->GetNumberOfTuples(), 3);
  EXPECT_EQ(ids->GetTuple1(2), 2.0);
  EXPECT_EQ(io.get_vtk_grid()->GetCell(2)->GetPointId(0), 3);
}

// The grid a writer built goes with the writer, whichever file it wrote: an export kept it (and
// its arrays) for the rest of the session.
TEST(ResultExport, WritersLetGoOfTheirGrid) {
  const auto dir = kvRstTest::scratch("exportrelease");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  set.add("U", std::vector<double>(25, 1.0), 1);
  const std::vector<std::string> names{"U"};
  using Write = void (VTKIO::*)(const std::string&, const std::vector<std::string>&, const kvMsh::FEDisplayMesh*,
                                ResultDataSet*);
  const std::pair<const char*, Write> writers[] = {
      {"r.vtk", &VTKIO::write_nodal_vtk}, {"r.vtu", &VTKIO::write_nodal_vtu}, {"r.pvtu", &VTKIO::write_nodal_pvtu}};
  for (const auto& [file, write] : writers) {
    vtkWeakPointer<vtkUnstructuredGrid> grid;
    {
      VTKIO io;
      (io.*write)((dir / file).string(), names, mesh.get(), &set);
      grid = io.get_vtk_grid();
      ASSERT_NE(grid, nullptr) << file;
    }
    EXPECT_EQ(grid, nullptr) << file;
  }
}

// Names holding XML's own characters, or blanks, read back as they were from every VTK file.
TEST(ResultExport, VtkFilesKeepNamesWithAnyCharacters) {
  const auto dir = kvRstTest::scratch("exportnames");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  const std::vector<std::string> names{"p \"a\" <b> & 'c'", "U V"};
  for (std::size_t k = 0; k < names.size(); ++k) set.add(names[k], std::vector<double>(25, 1.0 + static_cast<double>(k)), 1);
  VTKIO io;
  io.write_nodal_vtk((dir / "r.vtk").string(), names, mesh.get(), &set);
  io.write_nodal_vtu((dir / "r.vtu").string(), names, mesh.get(), &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), names, mesh.get(), &set);
  // The grid the writer keeps holds the names as given.
  EXPECT_NE(io.get_vtk_grid()->GetPointData()->GetArray(names[0].c_str()), nullptr);
  const QJsonObject all = readBack({dir / "r.vtk", dir / "r.vtu", dir / "r.pvtu"});
  for (const char* file : {"r.vtk", "r.vtu", "r.pvtu"}) {
    SCOPED_TRACE(file);
    const QJsonObject o = all[q(dir / file)].toObject();
    EXPECT_EQ(o["cells"].toArray().size(), 4);
    for (std::size_t k = 0; k < names.size(); ++k) {
      const QJsonArray a = o["arrays"].toObject()[QString::fromStdString(names[k])].toArray();
      ASSERT_EQ(a.size(), 25) << names[k];
      EXPECT_EQ(a[24].toDouble(), 1.0 + static_cast<double>(k));
    }
  }
}

// A name that is no UTF-8 (a label of another encoding in a result file, or a file name, such
// as Latin-1's "\xe4") would make the XML files no XML, and VTK's reader would find no points in
// them: each byte that starts no character goes out as "_", and the files read whole. The piece
// of a partitioned file so named takes the name its summary gives it.
TEST(ResultExport, XmlFilesOfANameThatIsNoUtf8StayReadable) {
  const auto dir = kvRstTest::scratch("exportnoutf8");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  set.add("Spannung\xe4", std::vector<double>(25, 2.5), 1);
  VTKIO io;
  io.write_nodal_vtu((dir / "r.vtu").string(), {"Spannung\xe4"}, mesh.get(), &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), {"Spannung\xe4"}, mesh.get(), &set);
  // The reader is handed the summary under a name it can be given; the piece stays where the
  // summary's own name put it.
  io.write_nodal_pvtu((dir / "Br\xfc" "cke.pvtu").string(), {"Spannung\xe4"}, mesh.get(), &set);
  std::filesystem::copy_file(dir / "Br\xfc" "cke.pvtu", dir / "copy.pvtu");
  const QJsonObject all = readBack({dir / "r.vtu", dir / "r.pvtu", dir / "copy.pvtu"});
  for (const char* file : {"r.vtu", "r.pvtu", "copy.pvtu"}) {
    SCOPED_TRACE(file);
    const QJsonObject o = all[q(dir / file)].toObject();
    EXPECT_EQ(o["points"].toInt(), 25);
    EXPECT_EQ(o["cells"].toArray().size(), 4);
    const QJsonArray a = o["arrays"].toObject()["Spannung_"].toArray();
    ASSERT_EQ(a.size(), 25);
    EXPECT_EQ(a[24].toDouble(), 2.5);
  }
}

// Partitioned files whose names differ only where one holds bytes of no UTF-8 keep pieces of
// their own in one folder: each summary still reads its own values after the others were written.
TEST(ResultExport, PvtuFilesWhoseNamesDifferInBytesOfNoUtf8KeepTheirOwnPieces) {
  const auto dir = kvRstTest::scratch("exportpvtuapart");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  const std::vector<std::string> stems = {"Br\xfc" "cke", "Br_cke", "Br%FCcke", "Br%25FCcke"};
  VTKIO io;
  for (std::size_t k = 0; k < stems.size(); ++k) {
    ResultDataSet set(1);
    set.add("U", std::vector<double>(25, 0.5 + double(k)), 1);
    io.write_nodal_pvtu((dir / (stems[k] + ".pvtu")).string(), {"U"}, mesh.get(), &set);
  }
  std::vector<std::filesystem::path> copies;
  for (std::size_t k = 0; k < stems.size(); ++k) {
    copies.push_back(dir / ("copy-" + std::to_string(k) + ".pvtu"));
    std::filesystem::copy_file(dir / (stems[k] + ".pvtu"), copies.back(), std::filesystem::copy_options::overwrite_existing);
  }
  const QJsonObject all = readBack(copies);
  for (std::size_t k = 0; k < stems.size(); ++k) {
    SCOPED_TRACE(k);
    const QJsonArray u = all[q(copies[k])].toObject()["arrays"].toObject()["U"].toArray();
    ASSERT_EQ(u.size(), 25);
    EXPECT_EQ(u[24].toDouble(), 0.5 + double(k));
  }
}

// A 9-node quadrangle (gmsh's order) is a biquadratic quad of its true area in every VTK file,
// and a quadrilateral of its corners in Tecplot's.
TEST(ResultExport, NineNodeQuadrangles) {
  const auto dir = kvRstTest::scratch("exportquad9");
  kvMsh::FEDisplayMesh mesh;
  // A 2 x 1 rectangle with its edge middles and centre.
  const double xy[9][2] = {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {1, 0}, {2, 0.5}, {1, 1}, {0, 0.5}, {1, 0.5}};
  for (unsigned k = 0; k < 9; ++k) mesh.addNode(k, xy[k][0], xy[k][1], 0);
  mesh.addElement(10, 0, std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8}, 1);
  ResultDataSet set(1);
  set.add("U", std::vector<double>(9, 1.0), 1);
  VTKIO io;
  io.write_nodal_vtk((dir / "r.vtk").string(), {"U"}, &mesh, &set);
  io.write_nodal_vtu((dir / "r.vtu").string(), {"U"}, &mesh, &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), {"U"}, &mesh, &set);
  TecplotIO tec(false, 0.0, 0);
  ASSERT_TRUE(tec.write_nodal_data((dir / "r.tec").string(), {"U"}, &mesh, &set));
  const QJsonObject all = readBack({dir / "r.vtk", dir / "r.vtu", dir / "r.pvtu", dir / "r.tec"});
  for (const char* file : {"r.vtk", "r.vtu", "r.pvtu", "r.tec"}) {
    SCOPED_TRACE(file);
    const QJsonObject o = all[q(dir / file)].toObject();
    ASSERT_EQ(o["cells"].toArray().size(), 1);
    // Tecplot has linear quadrilaterals only: the corners.
    EXPECT_EQ(o["cells"].toArray()[0].toInt(), std::string(file) == "r.tec" ? 9 : 28);
    EXPECT_NEAR(o["sizes"].toArray()[0].toDouble(), 2.0, 1e-12);
  }
}

// Higher-order elements of every kind the display mesh holds, in gmsh's order, each on corners
// of its own shape with every higher-order node at the middle of its edge (a quadrangle's
// centre at the mean of its corners): in every VTK file each node stands where VTK's own cell
// of that type puts it, also in the pieces of the hub's collection, and the collection reader
// gives them back in gmsh's order. A table that put a hexahedron's vertical edges in place of
// its top ones would still make a cell of positive volume.
TEST(ResultExport, HigherOrderNodesStandWhereVtksCellsPutThem) {
  const auto dir = kvRstTest::scratch("exportorders");
  using Corners = std::vector<std::array<double, 3>>;
  using Middles = std::vector<std::vector<int>>;
  const Middles hexEdges = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3},
                            {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}};
  const struct Kind {
    int msh, vtk;
    Corners corners;
    Middles middles;  // gmsh's higher-order nodes by the corners they lie between
  } kinds[] = {
      {17, 25, {{0, 0, 0}, {2, 0, 0}, {2.2, 1, 0}, {0, 1.1, 0}, {0, 0, 1}, {2, 0, 1.3}, {2, 1, 1.2}, {0.1, 1, 1}}, hexEdges},
      {11, 24, {{4, 0, 0}, {5, 0, 0.1}, {4.2, 1, 0}, {4, 0.1, 1.2}}, {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}}},
      {16, 23, {{0, 0, 3}, {1, 0, 3}, {1.2, 1, 3}, {0, 1.1, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
      {10, 28, {{3, 0, 3}, {4, 0, 3}, {4.3, 1, 3}, {3, 1.2, 3}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 1, 2, 3}}},
      {9, 22, {{6, 0, 3}, {7, 0, 3}, {6, 1.3, 3}}, {{0, 1}, {1, 2}, {2, 0}}},
      {8, 21, {{9, 0, 0}, {10, 1, 0.5}}, {{0, 1}}},
  };
  kvMsh::FEDisplayMesh mesh;
  unsigned id = 0, element = 0;
  for (const Kind& k : kinds) {
    const std::vector<unsigned> nodes = addCellNodes(mesh, id, k.corners, k.middles);
    ASSERT_NE(mesh.addElement(k.msh, element++, nodes, 1), nullptr) << k.msh;
  }
  ResultDataSet set(1);
  set.add("U", std::vector<double>(id, 1.0), 1);
  QJsonObject all = vtkFilesOfU(dir, mesh, set);
  // The hub's collection writes its pieces through a writer of its own.
  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  hub.setResultInitialMesh(1, &mesh);
  hub.set_nodal_solution(1, 1, "U", std::vector<double>(id, 1.0), 1);
  hub.getResultObject(1)->set_log_timefreq(1, 1.0);
  ASSERT_TRUE(hub.exportEntireResults(1, RST_PVD_BINARY, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "run"));
  hub.setResultInitialMesh(1, nullptr);
  const auto piece = dir / "run" / "Cycle000001" / "data.pvtu";
  all[q(piece)] = readBack({piece})[q(piece)];
  for (const std::filesystem::path& file : {dir / "r.vtk", dir / "r.vtu", dir / "r.pvtu", piece}) {
    SCOPED_TRACE(file.string());
    const QJsonObject o = all[q(file)].toObject();
    const QJsonArray cells = o["cells"].toArray(), misplaced = o["misplaced"].toArray(), sizes = o["sizes"].toArray();
    ASSERT_EQ(cells.size(), int(std::size(kinds)));
    ASSERT_EQ(misplaced.size(), cells.size());
    for (int c = 0; c < cells.size(); ++c) {
      EXPECT_EQ(cells[c].toInt(), kinds[c].vtk) << "cell " << c;
      EXPECT_EQ(misplaced[c].toInt(), 0) << "cell " << c << " of type " << kinds[c].vtk;
      EXPECT_GT(sizes[c].toDouble(), 0.0) << "cell " << c;
    }
  }
  // Read back as a collection's data set: the display mesh holds gmsh's order again (its reader
  // takes no biquadratic quadrangle).
  kvRstTest::writeFile(dir / "r.pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" file=\"r.vtu\"/>"
                                      "</Collection></VTKFile>\n");
  ResultObject back;
  testing::internal::CaptureStdout();
  const bool read = ResultReader().read_VTKCollection_visual(q(dir / "r.pvd"), 0, kvCAE::ANALYSIS_STATIC, &back);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(read);
  kvMsh::FEDisplayMesh* shown = nullptr;
  ASSERT_TRUE(back.getResultMesh(0, &shown));
  std::map<int, const Kind*> byType;
  for (const Kind& k : kinds) byType[k.msh] = &k;
  std::set<int> seen;
  for (const kvMsh::FEDisplayElement* e : shown->getAllElems()) {
    const Kind& k = *byType.at(e->getTypeNumber());
    seen.insert(k.msh);
    const auto nodes = e->getNodes();
    ASSERT_EQ(nodes.size(), k.corners.size() + k.middles.size()) << k.msh;
    for (std::size_t c = 0; c < k.corners.size(); ++c) {
      EXPECT_EQ(nodes[c]->x(), k.corners[c][0]) << k.msh << " corner " << c;
      EXPECT_EQ(nodes[c]->y(), k.corners[c][1]) << k.msh << " corner " << c;
      EXPECT_EQ(nodes[c]->z(), k.corners[c][2]) << k.msh << " corner " << c;
    }
    for (std::size_t m = 0; m < k.middles.size(); ++m) {
      std::array<double, 3> p{0, 0, 0};
      for (int c : k.middles[m])
        for (int d = 0; d < 3; ++d) p[d] += k.corners[std::size_t(c)][std::size_t(d)] / double(k.middles[m].size());
      const auto* n = nodes[k.corners.size() + m];
      EXPECT_NEAR(n->x(), p[0], 1e-12) << k.msh << " node " << k.corners.size() + m;
      EXPECT_NEAR(n->y(), p[1], 1e-12) << k.msh << " node " << k.corners.size() + m;
      EXPECT_NEAR(n->z(), p[2], 1e-12) << k.msh << " node " << k.corners.size() + m;
    }
  }
  EXPECT_EQ(seen, (std::set<int>{17, 11, 16, 9, 8}));
}

// Wedges, pyramids and 27-node hexahedra in gmsh's order go out as VTK's cells of those kinds
// with the exact volume (a mirrored wedge or pyramid reads back with a negative one, a face
// centre put on another face off its place), and into Tecplot's bricks (a wedge's and a pyramid's
// with corners repeated, a 27-node hexahedron's of its corners), which VTK's Tecplot reader
// reads back with the same volumes.
TEST(ResultExport, WedgesPyramidsAndTriquadraticHexahedra) {
  const auto dir = kvRstTest::scratch("exportwedges");
  using Corners = std::vector<std::array<double, 3>>;
  using Middles = std::vector<std::vector<int>>;
  const Middles hex27 = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3}, {2, 6}, {3, 7}, {4, 5}, {4, 7},
                         {5, 6}, {6, 7}, {0, 1, 2, 3}, {0, 1, 5, 4}, {0, 3, 7, 4}, {1, 2, 6, 5}, {2, 3, 7, 6},
                         {4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}};
  const struct Kind {
    int msh, vtk;
    double volume;
    Corners corners;
    Middles middles;  // gmsh's higher-order nodes by the corners they lie amid
  } kinds[] = {
      {6, 13, 1.5, {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {0, 0, 1.5}, {2, 0, 1.5}, {0, 1, 1.5}}, {}},
      {7, 14, 4.0, {{4, 0, 0}, {6, 0, 0}, {6, 2, 0}, {4, 2, 0}, {5, 1, 3}}, {}},
      {12, 29, 2.0, {{7, 0, 0}, {8, 0, 0}, {8, 2, 0}, {7, 2, 0}, {7, 0, 1}, {8, 0, 1}, {8, 2, 1}, {7, 2, 1}}, hex27},
  };
  kvMsh::FEDisplayMesh mesh;
  unsigned id = 0, element = 0;
  for (const Kind& k : kinds) {
    const std::vector<unsigned> nodes = addCellNodes(mesh, id, k.corners, k.middles);
    // The mesh makes none of these from a type number; the mesh manager hands them in made.
    kvMsh::VecFEDisplayNodes vertices;
    for (unsigned n : nodes) vertices.push_back(mesh.getNodes()[n]);
    auto add = [&](auto* e) {
      ASSERT_TRUE(e->setNodes(vertices)) << k.msh;
      e->setTypeNumber(k.msh);
      mesh.addElement(kvMsh::kvElemVolume, e);
    };
    if (k.msh == 6) add(new kvMsh::FEDisplayPrism(element++, 0));
    else if (k.msh == 7) add(new kvMsh::FEDisplayPyramid(element++, 0));
    else add(new kvMsh::FEDisplayHex27(element++, 0));
  }
  ResultDataSet set(1);
  std::vector<double> u(id);
  for (unsigned k = 0; k < id; ++k) u[k] = 0.5 * k;
  set.add("U", u, 1);
  QJsonObject all = vtkFilesOfU(dir, mesh, set);
  for (const char* file : {"r.vtk", "r.vtu", "r.pvtu"}) {
    SCOPED_TRACE(file);
    const QJsonObject o = all[q(dir / file)].toObject();
    const QJsonArray cells = o["cells"].toArray(), misplaced = o["misplaced"].toArray(), sizes = o["sizes"].toArray();
    ASSERT_EQ(cells.size(), int(std::size(kinds)));
    for (int c = 0; c < cells.size(); ++c) {
      EXPECT_EQ(cells[c].toInt(), kinds[c].vtk) << "cell " << c;
      EXPECT_EQ(misplaced[c].toInt(), 0) << "cell " << c;
      // VTK 9.1 measures no 27-node hexahedron (its size filter gives 0): its nodes' places
      // are checked, its volume in the Tecplot file.
      if (kinds[c].vtk != 29) {
        EXPECT_NEAR(sizes[c].toDouble(), kinds[c].volume, 1e-12) << "cell " << c;
      }
    }
    const QJsonArray ru = o["arrays"].toObject()["U"].toArray();
    ASSERT_EQ(ru.size(), int(id));
    for (unsigned k = 0; k < id; ++k) EXPECT_NEAR(ru[int(k)].toDouble(), u[k], 1e-12) << k;
  }
  ASSERT_TRUE(TecplotIO(false, 0.0, 0).write_nodal_data((dir / "r.tec").string(), {"U"}, &mesh, &set));
  const QJsonObject t = readBack({dir / "r.tec"})[q(dir / "r.tec")].toObject();
  const QJsonArray tcells = t["cells"].toArray(), tsizes = t["sizes"].toArray();
  ASSERT_EQ(tcells.size(), int(std::size(kinds))) << kvRstTest::readFile(dir / "r.tec");
  std::multiset<double> volumes, expected;
  for (int c = 0; c < tcells.size(); ++c) {
    EXPECT_EQ(tcells[c].toInt(), 12) << "cell " << c;
    volumes.insert(std::round(tsizes[c].toDouble() * 1e9) / 1e9);
  }
  for (const Kind& k : kinds) expected.insert(k.volume);
  EXPECT_EQ(volumes, expected) << kvRstTest::readFile(dir / "r.tec");
}

// Not-a-number and infinite values read back by VTK's readers and meshio: the files hold them in
// binary, since VTK's legacy reader takes none of them from text and VTK 9.1's XML readers read
// "-inf" without its sign (meshio 5.0 reads no binary legacy file with point data).
TEST(ResultExport, VtkFilesKeepNonFiniteValues) {
  const auto dir = kvRstTest::scratch("exportnonfinite");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  ResultDataSet set(1);
  std::vector<double> u(25, 1.5);
  u[3] = std::numeric_limits<double>::quiet_NaN();
  u[4] = std::numeric_limits<double>::infinity();
  u[5] = -std::numeric_limits<double>::infinity();
  set.add("NaN Infinity", u, 1);  // a name that looks like the values stays as it is
  VTKIO io;
  io.write_nodal_vtu((dir / "r.vtu").string(), {"NaN Infinity"}, mesh.get(), &set);
  io.write_nodal_pvtu((dir / "r.pvtu").string(), {"NaN Infinity"}, mesh.get(), &set);
  io.write_nodal_vtk((dir / "r.vtk").string(), {"NaN Infinity"}, mesh.get(), &set);
  const char* script =
      "import sys, vtk, meshio\n"
      "for path in sys.argv[1:]:\n"
      "    r = vtk.vtkXMLPUnstructuredGridReader() if path.endswith('.pvtu') else vtk.vtkXMLUnstructuredGridReader()\n"
      "    if path.endswith('.vtk'): r = vtk.vtkUnstructuredGridReader()\n"
      "    r.SetFileName(path)\n"
      "    r.Update()\n"
      "    a = r.GetOutput().GetPointData().GetArray('NaN Infinity')\n"
      "    v = [a.GetValue(i) for i in range(a.GetNumberOfTuples())] if a else [0] * 7\n"
      "    print(len(v), v[3], v[4], v[5], v[6])\n"
      "    if path.endswith('.vtu'):\n"
      "        print(meshio.read(path).point_data['NaN Infinity'][3:7].ravel().tolist())\n";
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c", script, q(dir / "r.vtu"), q(dir / "r.pvtu"), q(dir / "r.vtk")});
  ASSERT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  EXPECT_EQ(py.readAllStandardOutput().toStdString(),
            "25 nan inf -inf 1.5\n[nan, inf, -inf, 1.5]\n25 nan inf -inf 1.5\n"
            "25 nan inf -inf 1.5\n");
  // The piece of the parallel file too.
  QProcess piece;
  piece.start(KORVAN_PYTHON3, {"-c", "import sys, meshio; print(meshio.read(sys.argv[1]).point_data['NaN Infinity'][3:7].ravel().tolist())",
                               q(dir / "r_0.vtu")});
  ASSERT_TRUE(piece.waitForFinished(120000));
  EXPECT_EQ(piece.readAllStandardOutput().toStdString(), "[nan, inf, -inf, 1.5]\n");
}

// Every export, run in a child whose file-size limit stops its writes as a full disk would,
// reports the failure; the file it was to replace (a parallel file's piece too) stays byte for
// byte, and nothing is left beside it. A Tecplot file appended to is cut back to what it held.
TEST(ResultExport, AFullDiskKeepsThePreviousFiles) {
  namespace fs = std::filesystem;
  // The mixed mesh and 2000 nodes more, so that every file is larger than the limits below.
  ResultDataSet set(1);
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(largeMesh(set));
  // A small set too, whose files fit in the writers' buffers.
  std::unique_ptr<kvMsh::FEDisplayMesh> small(mixedMesh());
  ResultDataSet smallSet(1);
  smallSet.add("U", std::vector<double>(25, 0.125), 1);
  struct Case {
    const char* name;
    std::vector<const char*> previous;  // the files there before, the target first
    std::function<bool(const std::string&)> save;
    std::vector<rlim_t> limits = {0, 700, 5000};
    bool room = false;  // the previous file leaves room below the limit for a part of the new
  };
  const auto vtkSave = [&](void (VTKIO::*write)(const std::string&, const std::vector<std::string>&,
                                                 const kvMsh::FEDisplayMesh*, ResultDataSet*),
                           bool compressed) {
    return [&, write, compressed](const std::string& path) {
      VTKIO io;
      io.set_compression(compressed);
      try {
        (io.*write)(path, {"U"}, mesh.get(), &set);
      } catch (const std::runtime_error&) {
        return false;
      }
      return true;
    };
  };
  const auto tecplot = [&](bool append, bool large) {
    return [&, append, large](const std::string& path) {
      TecplotIO tec(false, 0.0, 0);
      tec.ascii_append() = append;
      return tec.write_nodal_data(path, {"U"}, large ? mesh.get() : small.get(), large ? &set : &smallSet);
    };
  };
  const auto text = [&](ResultDataSet& data) {
    return [&](const std::string& path) {
      const std::vector<std::string> names{"U"};
      return PlainTxtIO(0.0, 0).write(QString::fromStdString(path), &names, &data);
    };
  };
  const std::vector<Case> cases = {
      {"vtk", {"r.vtk"}, vtkSave(&VTKIO::write_nodal_vtk, false)},
      {"binary vtk", {"r.vtk"}, vtkSave(&VTKIO::write_nodal_vtk, true)},
      {"vtu", {"r.vtu"}, vtkSave(&VTKIO::write_nodal_vtu, false)},
      {"compressed vtu", {"r.vtu"}, vtkSave(&VTKIO::write_nodal_vtu, true)},
      {"pvtu", {"r.pvtu", "r_0.vtu"}, vtkSave(&VTKIO::write_nodal_pvtu, false)},
      {"compressed pvtu", {"r.pvtu", "r_0.vtu"}, vtkSave(&VTKIO::write_nodal_pvtu, true)},
      {"tecplot", {"r.tec"}, tecplot(false, true)},
      {"small tecplot", {"r.tec"}, tecplot(false, false), {0}},
      {"tecplot appended", {"r.tec"}, tecplot(true, true)},
      {"small tecplot appended", {"r.tec"}, tecplot(true, false), {0}},
      {"tecplot appended in part", {"r.tec"}, tecplot(true, true), {5000}, true},
      {"small tecplot appended in part", {"r.tec"}, tecplot(true, false), {700}, true},
      {"plain text", {"r.txt"}, text(set)},
      {"small plain text", {"r.txt"}, text(smallSet), {0}},
  };
  // The limit lies inside every file's first buffer, so that the first write already fails;
  // the previous files are larger than it, and an append to them fails from its first byte.
  for (const Case& c : cases) {
    std::vector<rlim_t> limits = c.limits;
    if (!c.room) {
      // Also half and all but one byte of the largest file of a write with room: the last
      // bytes reach the disk only when the file is closed.
      // Written in a child as well: VTK's writers leave worker threads in the process that
      // writes, and a child forked beside them may hang on a lock one of them held.
      const auto whole = kvRstTest::scratch("exportwhole");
      const Viraz::IsolatedOutcome o =
          fulldisk::saveUnderLimit(RLIM_INFINITY, [&] { return c.save((whole / c.previous.front()).string()); });
      ASSERT_TRUE(o.ok()) << c.name << ": " << o.describe();
      ASSERT_EQ(o.data, "saved") << c.name;
      rlim_t largest = 0;
      for (const auto& e : fs::directory_iterator(whole)) largest = std::max(largest, rlim_t(e.file_size()));
      for (const rlim_t more : {largest / 2, largest - 1})
        if (std::find(limits.begin(), limits.end(), more) == limits.end()) limits.push_back(more);
    }
    for (const rlim_t limit : limits) {
      SCOPED_TRACE(std::string(c.name) + ", limit " + std::to_string(limit));
      const auto dir = kvRstTest::scratch("exportfull");
      std::map<std::string, std::string> before;
      for (const char* file : c.previous) {
        before[file] = std::string(c.name) + " previous " + file + "\n" + std::string(c.room ? limit - 400 : limit + 64, 'p');
        kvRstTest::writeFile(dir / file, before[file]);
      }
      const std::string target = (dir / c.previous.front()).string();
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return c.save(target); });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      std::map<std::string, std::string> after;
      for (const auto& e : fs::directory_iterator(dir))
        after[e.path().filename().string()] = kvRstTest::readFile(e.path());
      EXPECT_EQ(after, before);
    }
  }
}

// A write killed before its end (here by the signal of the file-size limit, left at its
// default) leaves its new file beside the target, where it stayed for good. The next write into
// the folder removes it; the new file of a write still running there (held) stays.
TEST(ResultExport, WhatAKilledWriteLeftGoesWithTheNextWriteIntoTheFolder) {
  namespace fs = std::filesystem;
  ResultDataSet set(1);
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(largeMesh(set));
  using Write = void (VTKIO::*)(const std::string&, const std::vector<std::string>&, const kvMsh::FEDisplayMesh*,
                                ResultDataSet*);
  for (const auto& [extension, write] : {std::pair<const char*, Write>{".vtk", &VTKIO::write_nodal_vtk},
                                         std::pair<const char*, Write>{".vtu", &VTKIO::write_nodal_vtu}}) {
    SCOPED_TRACE(extension);
    const auto dir = kvRstTest::scratch(std::string("exportkilled") + (extension + 1));
    const auto names = [&] {
      std::set<std::string> found;
      for (const auto& e : fs::directory_iterator(dir)) found.insert(e.path().filename().string());
      return found;
    };
    const Viraz::IsolatedOutcome o = fulldisk::killedAtLimit(4096, [&] {
      VTKIO io;
      (io.*write)((dir / (std::string("killed") + extension)).string(), {"U"}, mesh.get(), &set);
      return true;
    });
    ASSERT_EQ(o.kind, Viraz::IsolatedOutcome::Crashed) << o.describe();
    const std::set<std::string> left = names();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(fs::file_size(dir / *left.begin()), 4096u);

    const std::string running = Viraz::DocumentInfo::getTempFileName(".korvan-save-", dir.c_str());
    bool gone = false;
    const int hold = Viraz::TemporaryFiles::holdNew(running, gone);
    ASSERT_GE(hold, 0);
    VTKIO io;
    const std::string next = std::string("next") + extension;
    EXPECT_NO_THROW((io.*write)((dir / next).string(), {"U"}, mesh.get(), &set));
    ::close(hold);
    EXPECT_EQ(names(), (std::set<std::string>{next, fs::path(running).filename().string()}));
    EXPECT_EQ(readBack({dir / next})[q(dir / next)].toObject()["cells"].toArray().size(), 4);
  }
}

// The values of the plain-text and Tecplot files read back as the doubles they were, as the
// coordinates of the Tecplot file do: six or nine digits turned 1000.0001234 into 1000 and
// 1000.00012, two values a step apart into one.
TEST(ResultExport, PlainTextAndTecplotValuesReadBackAsTheyWere) {
  const auto dir = kvRstTest::scratch("exportdigits");
  const std::vector<double> values{1000.0001234, 1.0 / 3.0, 123456789.125, -2.5e-300, 0.1, 1.0000000000000002};
  kvMsh::FEDisplayMesh mesh;
  for (std::size_t i = 0; i < values.size(); ++i)
    mesh.addNode(static_cast<unsigned>(i), static_cast<double>(i / 2), static_cast<double>(i % 2), 0);
  mesh.addElement(2, 0, {0, 1, 2}, 1);  // two triangles: meshio reads finite-element zones only
  mesh.addElement(2, 1, {3, 4, 5}, 1);
  ResultDataSet set(1);
  set.add("TEMP", values, 1);
  const std::vector<std::string> names{"TEMP"};
  ASSERT_TRUE(PlainTxtIO(0.0, 0).write(q(dir / "p.txt"), &names, &set));
  ASSERT_TRUE(TecplotIO(false, 0.0, 0).write_nodal_data((dir / "p.tec").string(), names, &mesh, &set));
  const char* script =
      "import json, sys, meshio\n"
      "lines = open(sys.argv[1]).read().split('\\n')\n"
      "plain = [float(t) for t in lines[2].split()]\n"
      "lowHigh = [float(t) for t in lines[1].split()]\n"
      "tec = meshio.read(sys.argv[2]).point_data['TEMP'].tolist()\n"
      "print(json.dumps({'plain': plain, 'range': lowHigh, 'tecplot': tec}))\n";
  QProcess py;
  py.start(KORVAN_PYTHON3, {"-c", script, q(dir / "p.txt"), q(dir / "p.tec")});
  ASSERT_TRUE(py.waitForFinished(120000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  const QJsonObject back = QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  for (const char* file : {"plain", "tecplot"}) {
    SCOPED_TRACE(file);
    const QJsonArray a = back[file].toArray();
    ASSERT_EQ(a.size(), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_EQ(a[static_cast<int>(i)].toDouble(), values[i]) << i;
  }
  const QJsonArray range = back["range"].toArray();
  ASSERT_EQ(range.size(), 2);
  EXPECT_EQ(range[0].toDouble(), -2.5e-300);
  EXPECT_EQ(range[1].toDouble(), 123456789.125);
}

namespace {

/// A hub holding set 1 of object 1 on `mesh`: "U" (100 times the node id) and "D" (id, -id and
/// id / 2) of each solver node of `ids`, in that order, with those node ids; the mesh's solver
/// node ids `meshIds` where any are given.
void holdSetOfIds(CResultHub& hub, kvMsh::FEDisplayMesh* mesh, const std::vector<unsigned>& ids,
                  const std::vector<unsigned>& meshIds) {
  std::vector<double> u, d;
  for (const unsigned id : ids) {
    u.push_back(100.0 * id);
    for (const double c : {double(id), -double(id), 0.5 * id}) d.push_back(c);
  }
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  hub.setResultInitialMesh(1, mesh);
  hub.setResultInitialMeshNodeIds(1, meshIds);
  hub.set_nodal_solution(1, 1, "U", u, 1);
  hub.set_nodal_solution(1, 1, "D", d, 3);
  hub.getResultObject(1)->set_node_ids(1, ids);
  hub.getResultObject(1)->set_log_timefreq(1, 1.0);
}

/// Per file, as VTK's reader of its kind finds it: the point count, then "U" and the three
/// components of "D" of each point, "nan" where it has none; a Tecplot file's zone gives "U".
std::string pointValues(const std::vector<std::filesystem::path>& files) {
  const char* script =
      "import sys, vtk\n"
      "def show(xs): return ' '.join(repr(float(x)) for x in xs)\n"
      "for path in sys.argv[1:]:\n"
      "    r = vtk.vtkXMLPUnstructuredGridReader() if path.endswith('.pvtu') else vtk.vtkXMLUnstructuredGridReader()\n"
      "    if path.endswith('.vtk'): r = vtk.vtkUnstructuredGridReader()\n"
      "    if path.endswith('.tec'): r = vtk.vtkTecplotReader()\n"
      "    r.SetFileName(path)\n"
      "    r.Update()\n"
      "    g = r.GetOutput().GetBlock(0) if path.endswith('.tec') else r.GetOutput()\n"
      "    pd = g.GetPointData()\n"
      "    u, d = pd.GetArray('U'), pd.GetArray('D')\n"
      "    n = g.GetNumberOfPoints()\n"
      "    print(n, show(u.GetValue(i) for i in range(n)), show(d.GetComponent(i, k) for i in range(n) for k in range(3)) if d else '')\n";
  QStringList args{"-c", script};
  for (const auto& f : files) args << q(f);
  QProcess py;
  py.start(KORVAN_PYTHON3, args);
  if (!py.waitForFinished(120000) || py.exitCode() != 0) return "failed: " + py.readAllStandardError().toStdString();
  return py.readAllStandardOutput().toStdString();
}

/// What pointValues prints of a file whose point n holds the values of solver node
/// `meshIds[n]`, but for the nodes of `without`, which hold none.
std::string expectedValues(const std::vector<unsigned>& meshIds, const std::set<unsigned>& without, bool withD) {
  auto show = [](double v) {
    std::ostringstream os;
    os.imbue(std::locale::classic());
    if (std::isnan(v)) return std::string("nan");
    os << std::fixed << std::setprecision(1) << v;
    return os.str();
  };
  std::string u, d;
  for (const unsigned id : meshIds) {
    const bool held = id != 0 && !without.count(id);
    const double nan = std::nan("");
    u += (u.empty() ? "" : " ") + show(held ? 100.0 * id : nan);
    for (const double c : {double(id), -double(id), 0.5 * id}) d += (d.empty() ? "" : " ") + show(held ? c : nan);
  }
  return std::to_string(meshIds.size()) + " " + u + " " + (withD ? d : "") + "\n";
}

}  // namespace

// The solver numbers a mesh's nodes otherwise than by position (each part's nodes moved by the
// ids of the parts before it, gaps in a part's ids, a part the deck leaves out), and leaves out
// of its result file nodes no element uses: the hub's exports place a set's values by its node
// ids through the solver's node ids of the mesh, each point with its own node's values and NaN
// where the set holds none, as VTK's readers find them, with a warning counting those. A node
// past the mesh (a reference node the deck adds) is left out. A set of every node in another
// order goes by its ids, into a Tecplot file too. The exports wrote the values by position, each
// point taking another node's, or refused a set of fewer nodes than the mesh.
TEST(ResultExport, EachPointTakesItsSolverNodesValuesThroughTheMeshsNodeIds) {
  const auto dir = kvRstTest::scratch("exportmeshids");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  // A part of ten nodes whose ids have a gap at 6, a part after it from 20 on, and a last node
  // of a part the deck leaves out.
  std::vector<unsigned> meshIds;
  for (unsigned n = 0; n < 25; ++n) meshIds.push_back(n < 5 ? n + 1 : n < 10 ? n + 2 : n < 24 ? n + 11 : 0);
  // The solver's result file: every node of the mesh but 23 (position 12), last first, and the
  // reference node 90.
  std::vector<unsigned> ids{90};
  for (auto it = meshIds.rbegin(); it != meshIds.rend(); ++it)
    if (*it != 0 && *it != 23) ids.push_back(*it);
  {
    CResultHub hub;
    holdSetOfIds(hub, mesh.get(), ids, meshIds);
    std::vector<std::string> names{"U", "D"};
    testing::internal::CaptureStdout();
    bool written = true;
    for (const auto& [format, file] : {std::pair{RST_SU2_VTU, "r.vtu"}, {RST_VTK_LEGACY, "r.vtk"}, {RST_PVTU, "r.pvtu"}})
      written = hub.exportResult(1, 1, names, "", format, q(dir / file)) && written;
    written = hub.exportEntireResults(1, RST_PVD_ASCII, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "run") && written;
    const std::string said = testing::internal::GetCapturedStdout();
    hub.setResultInitialMesh(1, nullptr);
    ASSERT_TRUE(written) << said;
    EXPECT_NE(said.find("hold no values of 2 of the 25 nodes of the mesh"), std::string::npos) << said;
    const std::string line = expectedValues(meshIds, {23}, true);
    EXPECT_EQ(pointValues({dir / "r.vtu", dir / "r.vtk", dir / "r.pvtu", dir / "run" / "Cycle000001" / "proc000000.vtu"}),
              line + line + line + line);
  }
  // Every node of the mesh, of another part numbering, last first: the Tecplot file as well.
  std::vector<unsigned> whole(meshIds.begin(), meshIds.end() - 1);
  whole.push_back(40);
  const std::vector<unsigned> reversed(whole.rbegin(), whole.rend());
  CResultHub hub;
  holdSetOfIds(hub, mesh.get(), reversed, whole);
  std::vector<std::string> names{"U", "D"};
  ASSERT_TRUE(hub.exportResult(1, 1, names, "", RST_SU2_VTU, q(dir / "w.vtu")));
  ASSERT_TRUE(hub.exportResult(1, 1, names, "", RST_TECPLOT, q(dir / "w.tec")));
  hub.setResultInitialMesh(1, nullptr);
  EXPECT_EQ(pointValues({dir / "w.vtu"}), expectedValues(whole, {}, true));
  const QJsonObject arrays = readBack({dir / "w.tec"})[q(dir / "w.tec")].toObject()["arrays"].toObject();
  const QJsonArray u = arrays["U"].toArray();
  ASSERT_EQ(u.size(), 25);
  for (int i = 0; i < 25; ++i) EXPECT_EQ(u[i].toDouble(), 100.0 * whole[std::size_t(i)]) << "node " << i;
}

// A set holding a value of a node the mesh has not, among the mesh's own ids (the results are of
// another mesh), is refused by every export, naming the node, and nothing is written, where its
// values would have gone onto the mesh by position. A node the set names without a value (NaN)
// loses nothing and is let through.
TEST(ResultExport, ASetOfANodeTheMeshHasNotIsRefused) {
  const auto dir = kvRstTest::scratch("exportforeignnode");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  std::vector<unsigned> meshIds;
  for (unsigned n = 0; n < 25; ++n) meshIds.push_back(n < 5 ? n + 1 : n + 2);  // no node 6
  std::vector<unsigned> ids{6};
  ids.insert(ids.end(), meshIds.begin(), meshIds.end());
  CResultHub hub;
  holdSetOfIds(hub, mesh.get(), ids, meshIds);
  std::vector<std::string> names{"U", "D"};
  testing::internal::CaptureStdout();
  const struct {
    ResultFormat format;
    const char* file;
  } cases[] = {{RST_SU2_VTU, "r.vtu"}, {RST_VTK_LEGACY, "r.vtk"}, {RST_PVTU, "r.pvtu"}, {RST_TECPLOT, "r.tec"},
               {RST_PVD_ASCII, "c.pvd"}};
  for (const auto& c : cases) EXPECT_FALSE(hub.exportResult(1, 1, names, "", c.format, q(dir / c.file))) << c.file;
  EXPECT_FALSE(hub.exportEntireResults(1, RST_PVD_ASCII, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "run"));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("hold values of node 6, which the mesh has not"), std::string::npos) << said;
  for (const auto& c : cases) EXPECT_FALSE(std::filesystem::exists(dir / c.file)) << c.file;
  EXPECT_FALSE(std::filesystem::exists(dir / "run" / "Cycle000001"));
  // Node 6 without a value: the set goes onto the mesh.
  ResultDataSet* set = hub.getResultObject(1)->getDataSetBySetNum(1);
  std::vector<double> u(set->getEntry("U")->data(), set->getEntry("U")->data() + 26), d(3 * 26);
  std::copy_n(set->getEntry("D")->data(), 3 * 26, d.begin());
  u[0] = d[0] = d[1] = d[2] = std::nan("");
  hub.set_nodal_solution(1, 1, "U", u, 1);
  hub.set_nodal_solution(1, 1, "D", d, 3);
  EXPECT_TRUE(hub.exportResult(1, 1, names, "", RST_SU2_VTU, q(dir / "r.vtu")));
  hub.setResultInitialMesh(1, nullptr);
  EXPECT_EQ(pointValues({dir / "r.vtu"}), expectedValues(meshIds, {}, true));
}

// A set of every node in the mesh's order exports byte for byte as without the mesh's node ids,
// whatever the ids are; so does one without node ids, placed by position.
TEST(ResultExport, ASetInTheMeshsOrderExportsAsWithoutNodeIds) {
  const auto dir = kvRstTest::scratch("exportinorder");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  std::vector<unsigned> first, gapped;
  for (unsigned n = 0; n < 25; ++n) {
    first.push_back(n + 1);
    gapped.push_back(3 * n + 7);
  }
  for (const auto& meshIds : {first, gapped}) {
    for (const bool setIds : {true, false}) {
      std::string files[2][3];
      for (const bool mapped : {false, true}) {
        CResultHub hub;
        holdSetOfIds(hub, mesh.get(), meshIds, mapped ? meshIds : std::vector<unsigned>{});
        if (!setIds) hub.getResultObject(1)->set_node_ids(1, {});
        std::vector<std::string> names{"U", "D"};
        int k = 0;
        for (const auto& [format, file] : {std::pair{RST_SU2_VTU, "r.vtu"}, {RST_VTK_LEGACY, "r.vtk"}, {RST_TECPLOT, "r.tec"}}) {
          EXPECT_TRUE(hub.exportResult(1, 1, names, "", format, q(dir / file))) << file;
          files[mapped][k++] = kvRstTest::readFile(dir / file);
        }
        hub.setResultInitialMesh(1, nullptr);
      }
      for (int k = 0; k < 3; ++k) {
        EXPECT_FALSE(files[0][k].empty());
        EXPECT_EQ(files[0][k], files[1][k]) << k;
      }
    }
  }
}

// The exports of a set whose solver numbers the mesh's nodes otherwise than by position, as
// VTK's readers find them (Tecplot's too), the collection followed from its index file: every point of the mesh
// at its own coordinates, every cell of the mesh, each of its exact size (the hexahedron 2 x 1 x 1,
// the tetrahedron 1/6, the triangle 1.5, the quadrangle 4), and each point its own node's value;
// meshio finds the same points and values.
TEST(ResultExport, ExportsPlacedByNodeIdsKeepTheMeshsPointsAndCellsAsVtkReadsThem) {
  const auto dir = kvRstTest::scratch("exportidsgeometry");
  std::unique_ptr<kvMsh::FEDisplayMesh> mesh(mixedMesh());
  std::vector<unsigned> meshIds;
  for (unsigned n = 0; n < 25; ++n) meshIds.push_back(n < 7 ? n + 1 : 3 * n + 5);
  const std::vector<unsigned> ids(meshIds.rbegin(), meshIds.rend());
  CResultHub hub;
  holdSetOfIds(hub, mesh.get(), ids, meshIds);
  std::vector<std::string> names{"U", "D"};
  for (const auto& [format, file] :
       {std::pair{RST_SU2_VTU, "r.vtu"}, {RST_VTK_LEGACY, "r.vtk"}, {RST_PVTU, "r.pvtu"}, {RST_TECPLOT, "r.tec"}})
    ASSERT_TRUE(hub.exportResult(1, 1, names, "", format, q(dir / file))) << file;
  ASSERT_TRUE(hub.exportEntireResults(1, RST_PVD_ASCII, kvCAE::ANALYSIS_STATIC, q(dir), q(dir), "run"));
  hub.setResultInitialMesh(1, nullptr);
  // Per file: the points, each point's coordinates and "U", then each cell's type and size (a
  // Tecplot file's zones share the points).
  const char* script =
      "import os, sys, vtk\n"
      "import xml.etree.ElementTree as et\n"
      "def grids(path):\n"
      "    r = vtk.vtkXMLPUnstructuredGridReader() if path.endswith('.pvtu') else vtk.vtkXMLUnstructuredGridReader()\n"
      "    if path.endswith('.vtk'): r = vtk.vtkUnstructuredGridReader()\n"
      "    if path.endswith('.tec'): r = vtk.vtkTecplotReader()\n"
      "    r.SetFileName(path)\n"
      "    r.Update()\n"
      "    o = r.GetOutput()\n"
      "    return [o.GetBlock(b) for b in range(o.GetNumberOfBlocks())] if path.endswith('.tec') else [o]\n"
      "for path in sys.argv[1:]:\n"
      "    if path.endswith('.pvd'):\n"
      "        sets = et.parse(path).getroot().findall('./Collection/DataSet')\n"
      "        print('steps', len(sets))\n"
      "        path = os.path.join(os.path.dirname(path), sets[0].get('file'))\n"
      "    gs = grids(path)\n"
      "    g = gs[0]\n"
      "    u = g.GetPointData().GetArray('U')\n"
      "    print('points', g.GetNumberOfPoints())\n"
      "    for i in range(g.GetNumberOfPoints()):\n"
      "        print('point', ' '.join(repr(float(x)) for x in g.GetPoint(i)), repr(float(u.GetValue(i))))\n"
      "    print('cells', sum(g.GetNumberOfCells() for g in gs))\n"
      "    for g in gs:\n"
      "        s = vtk.vtkCellSizeFilter()\n"
      "        s.SetInputData(g)\n"
      "        s.Update()\n"
      "        cd = s.GetOutput().GetCellData()\n"
      "        for c in range(g.GetNumberOfCells()):\n"
      "            name = {3: 'Volume', 2: 'Area', 1: 'Length'}.get(g.GetCell(c).GetCellDimension(), 'VertexCount')\n"
      "            print('cell', g.GetCellType(c), repr(float(cd.GetArray(name).GetValue(c))))\n";
  std::vector<double> xs, ys, zs;
  mesh->getCoords(xs, ys, zs);
  ASSERT_EQ(xs.size(), 25u);
  for (const char* file : {"r.vtu", "r.vtk", "r.pvtu", "r.tec", "run/run.pvd"}) {
    SCOPED_TRACE(file);
    ASSERT_TRUE(std::filesystem::exists(dir / file));
    QProcess py;
    py.start(KORVAN_PYTHON3, {"-c", script, q(dir / file)});
    ASSERT_TRUE(py.waitForFinished(120000) && py.exitCode() == 0) << py.readAllStandardError().toStdString();
    std::istringstream in(py.readAllStandardOutput().toStdString());
    in.imbue(std::locale::classic());
    std::string word;
    if (std::string(file) == "run/run.pvd") {
      int steps = 0;
      in >> word >> steps;
      EXPECT_EQ(word, "steps");
      EXPECT_EQ(steps, 1);
    }
    std::size_t points = 0;
    in >> word >> points;
    ASSERT_EQ(word, "points");
    ASSERT_EQ(points, 25u);
    // The legacy ASCII and Tecplot files keep fewer digits than a double holds.
    const double tol = std::string(file) == "r.vtk" || std::string(file) == "r.tec" ? 1e-6 : 0.0;
    for (std::size_t i = 0; i < points; ++i) {
      double p[3] = {0, 0, 0}, u = 0;
      in >> word >> p[0] >> p[1] >> p[2] >> u;
      ASSERT_EQ(word, "point");
      EXPECT_EQ(p[0], xs[i]) << "point " << i;
      EXPECT_EQ(p[1], ys[i]) << "point " << i;
      EXPECT_EQ(p[2], zs[i]) << "point " << i;
      EXPECT_NEAR(u, 100.0 * meshIds[i], tol * 100.0 * meshIds[i]) << "point " << i;
    }
    std::size_t cells = 0;
    in >> word >> cells;
    ASSERT_EQ(word, "cells");
    ASSERT_EQ(cells, 4u);
    // Tecplot has no quadratic cells: its tetrahedron is the 10-node one's corners.
    const std::map<int, double> exact{{12, 2.0}, {24, 1.0 / 6.0}, {10, 1.0 / 6.0}, {5, 1.5}, {9, 4.0}};
    std::set<int> seen;
    for (std::size_t c = 0; c < cells; ++c) {
      int type = 0;
      double size = 0;
      in >> word >> type >> size;
      ASSERT_EQ(word, "cell");
      ASSERT_TRUE(exact.count(type)) << type;
      seen.insert(type);
      EXPECT_GT(size, 0.0) << type;
      EXPECT_NEAR(size, exact.at(type), 1e-12) << type;
    }
    EXPECT_EQ(seen.size(), 4u);
  }
  // meshio reads the XML and legacy files alike: the points at their coordinates, each with its
  // own node's value, and the four cells.
  const char* meshioScript =
      "import sys, meshio\n"
      "for path in sys.argv[1:]:\n"
      "    m = meshio.read(path)\n"
      "    print(len(m.points), sum(len(b.data) for b in m.cells))\n"
      "    for p, u in zip(m.points, m.point_data['U']):\n"
      "        print(repr(float(p[0])), repr(float(p[1])), repr(float(p[2])), repr(float(u)))\n";
  for (const char* file : {"r.vtu", "r.vtk"}) {
    SCOPED_TRACE(file);
    QProcess py;
    py.start(KORVAN_PYTHON3, {"-c", meshioScript, q(dir / file)});
    ASSERT_TRUE(py.waitForFinished(120000) && py.exitCode() == 0) << py.readAllStandardError().toStdString();
    std::istringstream in(py.readAllStandardOutput().toStdString());
    in.imbue(std::locale::classic());
    std::size_t points = 0, cells = 0;
    in >> points >> cells;
    ASSERT_EQ(points, 25u);
    EXPECT_EQ(cells, 4u);
    const double tol = std::string(file) == "r.vtk" ? 1e-6 : 0.0;
    for (std::size_t i = 0; i < points; ++i) {
      double p[3] = {0, 0, 0}, u = 0;
      ASSERT_TRUE(in >> p[0] >> p[1] >> p[2] >> u) << "point " << i;
      EXPECT_EQ(p[0], xs[i]) << "point " << i;
      EXPECT_EQ(p[1], ys[i]) << "point " << i;
      EXPECT_EQ(p[2], zs[i]) << "point " << i;
      EXPECT_NEAR(u, 100.0 * meshIds[i], tol * 100.0 * meshIds[i]) << "point " << i;
    }
  }
}
