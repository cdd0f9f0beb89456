// The result readers on the files that the peers write: VTK's XML writer and meshio in each of
// their data modes, compressors, header and id widths, their legacy files, a partitioned grid
// with an empty piece, polyhedra and quadratic cells. What is read (values, nodes, elements) is
// what the writer was given.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "FEDisplayMesh.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "Su2Readers.h"
#include "TestFiles.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

// The grid's points (a tetrahedron, a hexahedron, a wedge and a pyramid side by side) and the
// value k of a point array of `offset`, as write_vtk_peer_files.py makes them.
const std::size_t kPoints = 23;
std::vector<std::array<double, 3>> gridPoints() {
  std::vector<std::array<double, 3>> p = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (const auto& c : std::vector<std::array<double, 3>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                          {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}})
    p.push_back({2 + c[0], c[1], c[2]});
  for (const auto& c : std::vector<std::array<double, 3>>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}})
    p.push_back({4 + c[0], c[1], c[2]});
  for (const auto& c : std::vector<std::array<double, 3>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}})
    p.push_back({6 + c[0], c[1], c[2]});
  return p;
}
double value(std::size_t k, int offset) { return (double(k) + 1 + offset) / 7.0; }

QJsonObject peerFiles(const std::filesystem::path& dir) {
  QProcess py;
  py.start(KORVAN_PYTHON3, {QString(KORVAN_TEST_DATA) + "/write_vtk_peer_files.py", q(dir)});
  EXPECT_TRUE(py.waitForFinished(120000));
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
}

std::vector<std::string> names(const QJsonObject& files, const char* kind) {
  std::vector<std::string> out;
  for (const auto& v : files[kind].toArray()) out.push_back(v.toString().toStdString());
  return out;
}

// The entry holds value(k * stride + first, offset) at point k, to the writer's precision: exact
// but for text, which meshio writes with 12 significant digits.
void expectValues(const ResultDataSet* set, const std::string& name, std::size_t n, std::size_t stride,
                  std::size_t first, int offset, bool text) {
  const ResultDataEntry* e = set->getEntry(name);
  ASSERT_NE(e, nullptr) << name;
  ASSERT_EQ(e->getSize(), n) << name;
  for (std::size_t k = 0; k < n; ++k) {
    const double want = value(k * stride + first, offset);
    if (text)
      EXPECT_NEAR(e->data()[k], want, 1e-11 * want) << name << " " << k;
    else
      EXPECT_EQ(e->data()[k], want) << name << " " << k;
  }
}

// The entries of the grid's arrays: a scalar, a vector (its components, and its length where
// `lengths`) and the scalar with a blank in its name; the six- and nine-component arrays give
// none.
void expectGridEntries(const ResultDataSet* set, const std::string& prefix, const std::vector<std::string>& vector,
                       bool text, bool blank = true) {
  ASSERT_NE(set, nullptr);
  expectValues(set, prefix + "s", kPoints, 1, 0, 0, text);
  for (std::size_t j = 0; j < 3; ++j) expectValues(set, prefix + vector[j], kPoints, 3, j, 100, text);
  if (blank) expectValues(set, prefix + "with blank", kPoints, 1, 0, 400, text);
  std::vector<std::string> all;
  set->get_names_from_rst(all);
  EXPECT_EQ(all.size(), (blank ? 5u : 4u) + vector.size() - 3);
  for (const std::string& n : all) EXPECT_EQ(n.find("t6"), std::string::npos) << n;
  for (const std::string& n : all) EXPECT_EQ(n.find("t9"), std::string::npos) << n;
  if (vector.size() > 3) {
    const ResultDataEntry* t = set->getEntry(prefix + vector[3]);
    ASSERT_NE(t, nullptr);
    for (std::size_t k = 0; k < kPoints; ++k) {
      const double x = value(3 * k, 100), y = value(3 * k + 1, 100), z = value(3 * k + 2, 100);
      EXPECT_NEAR(t->data()[k], std::sqrt(x * x + y * y + z * z), 1e-11 * x) << k;
    }
  }
}

// The set's mesh holds the grid's points, (as 32-bit floats where `floats`) and, of its cells,
// the tetrahedron and the hexahedron (the display mesh builds no wedges and pyramids).
void expectGridMesh(const ResultDataSet* set, bool floats) {
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set->getResultMesh(&mesh));
  const auto points = gridPoints();
  ASSERT_EQ(mesh->getNodes().size(), kPoints);
  for (std::size_t k = 0; k < kPoints; ++k) {
    const auto* node = mesh->getNodes()[k];
    const auto& p = points[k];
    EXPECT_EQ(node->x(), floats ? double(float(p[0])) : p[0]) << k;
    EXPECT_EQ(node->y(), floats ? double(float(p[1])) : p[1]) << k;
    EXPECT_EQ(node->z(), floats ? double(float(p[2])) : p[2]) << k;
  }
  std::vector<std::pair<int, std::size_t>> kinds;
  for (const auto* e : mesh->getAllElems()) kinds.emplace_back(e->getTypeNumber(), e->getNodes().size());
  EXPECT_EQ(kinds, (std::vector<std::pair<int, std::size_t>>{{4, 4}, {5, 8}}));
}

const std::string kLeftOutWedgeAndPyramid = "Warning: 2 cells of the data set were not taken into the mesh";

// The file as the only data set of a collection beside it.
std::filesystem::path collectionOf(const std::filesystem::path& dir, const std::string& file) {
  const auto pvd = dir / (file + ".pvd");
  kvRstTest::writeFile(pvd, "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" file=\"" + file +
                                "\"/></Collection></VTKFile>\n");
  return pvd;
}

}  // namespace

// Every VTU file of the peers, as an SU2 volume output and as a collection's data set.
TEST(VtkPeerFiles, VtuFilesOfEveryModeReadAsWritten) {
  const auto dir = kvRstTest::scratch("vtk-peer-vtu");
  const QJsonObject files = peerFiles(dir);
  const auto vtu = names(files, "vtu");
  ASSERT_EQ(vtu.size(), 38u);
  for (const std::string& file : vtu) {
    SCOPED_TRACE(file);
    const bool text = file == "meshio-ascii.vtu";
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool read = Su2VtuReader().read(q(dir / file), 1, &o);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << said;
    expectGridEntries(o.getDataSetBySetNum(1), "", {"vX", "vY", "vZ"}, text);

    ResultObject c;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(ResultReader().read_VTKCollection_visual(q(collectionOf(dir, file)), 0, kvCAE::ANALYSIS_STATIC, &c));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(kLeftOutWedgeAndPyramid), std::string::npos);
    expectGridEntries(c.getDataSetBySetNum(0), "EM_", {"v_x", "v_y", "v_z", "v_t"}, text);
    expectGridMesh(c.getDataSetBySetNum(0), file.find("float32") != std::string::npos);
  }
}

// meshio's legacy files (version 5.1, ASCII and binary) and a partitioned grid whose second of
// three pieces is empty.
TEST(VtkPeerFiles, LegacyAndPartitionedFilesReadAsWritten) {
  const auto dir = kvRstTest::scratch("vtk-peer-legacy");
  const QJsonObject files = peerFiles(dir);
  ResultReader reader;
  for (const std::string& file : names(files, "legacy")) {
    SCOPED_TRACE(file);
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.read_vtk_visual(q(dir / file), &set));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(kLeftOutWedgeAndPyramid), std::string::npos);
    expectGridEntries(&set, "", {"v_x", "v_y", "v_z", "v_t"}, file == "meshio-ascii.vtk", false);
    expectGridMesh(&set, false);
  }
  const auto pvtu = names(files, "pvtu");
  ASSERT_EQ(pvtu.size(), 1u);
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read_pvtu_visual(q(dir / pvtu[0]), &set));
  EXPECT_NE(testing::internal::GetCapturedStdout().find(kLeftOutWedgeAndPyramid), std::string::npos);
  expectGridEntries(&set, "", {"v_x", "v_y", "v_z", "v_t"}, false);
  expectGridMesh(&set, false);
  ResultObject o;
  ASSERT_TRUE(reader.read_pvtu_result(q(dir / pvtu[0]), 3, &o));
  expectGridEntries(o.getDataSetBySetNum(3), "", {"v_x", "v_y", "v_z", "v_t"}, false);
}

// Polyhedra (VTK's face stream beside a tetrahedron, and meshio's) keep the points and point
// data; the mesh leaves them out and says so. meshio's 10-node tetrahedron and 6-node triangle
// become the display mesh's, in gmsh's node order.
TEST(VtkPeerFiles, PolyhedraAndQuadraticCells) {
  const auto dir = kvRstTest::scratch("vtk-peer-cells");
  const QJsonObject files = peerFiles(dir);
  ResultReader reader;
  const auto polyhedra = names(files, "polyhedra");
  ASSERT_EQ(polyhedra.size(), 3u);
  for (const std::string& file : polyhedra) {
    SCOPED_TRACE(file);
    ResultObject o;
    ASSERT_TRUE(Su2VtuReader().read(q(dir / file), 1, &o));
    expectValues(o.getDataSetBySetNum(1), "s", kPoints, 1, 0, 0, false);
    ResultObject c;
    testing::internal::CaptureStdout();
    ASSERT_TRUE(reader.read_VTKCollection_visual(q(collectionOf(dir, file)), 0, kvCAE::ANALYSIS_STATIC, &c));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Warning: 1 cells of the data set were not taken into the mesh"),
              std::string::npos);
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(c.getDataSetBySetNum(0)->getResultMesh(&mesh));
    EXPECT_EQ(mesh->getNodes().size(), kPoints);
    EXPECT_EQ(mesh->getAllElems().size(), file.rfind("vtk", 0) == 0 ? 1u : 0u);
    expectValues(c.getDataSetBySetNum(0), "EM_s", kPoints, 1, 0, 0, false);
  }

  ResultObject c;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read_VTKCollection_visual(q(collectionOf(dir, "meshio-quadratic.vtu")), 0, kvCAE::ANALYSIS_STATIC, &c));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Warning"), std::string::npos);
  const ResultDataSet* set = c.getDataSetBySetNum(0);
  expectValues(set, "EM_s", 10, 1, 0, 0, false);
  expectValues(set, "EM_v_z", 10, 3, 2, 100, false);
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set->getResultMesh(&mesh));
  const auto elements = mesh->getAllElems();
  ASSERT_EQ(elements.size(), 2u);
  // gmsh's edges of its 10-node tetrahedron and 6-node triangle, mid node by mid node.
  const std::vector<std::pair<int, int>> tetEdges = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}};
  const std::vector<std::pair<int, int>> triEdges = {{0, 1}, {1, 2}, {2, 0}};
  for (const auto* e : elements) {
    const auto nodes = e->getNodes();
    const bool tet = e->getTypeNumber() == 11;
    EXPECT_EQ(e->getTypeNumber(), tet ? 11 : 9);
    const auto& edges = tet ? tetEdges : triEdges;
    const std::size_t corners = tet ? 4 : 3;
    ASSERT_EQ(nodes.size(), corners + edges.size());
    for (std::size_t k = 0; k < edges.size(); ++k) {
      const auto* a = nodes[static_cast<std::size_t>(edges[k].first)];
      const auto* b = nodes[static_cast<std::size_t>(edges[k].second)];
      EXPECT_EQ(nodes[corners + k]->x(), 0.5 * (a->x() + b->x())) << k;
      EXPECT_EQ(nodes[corners + k]->y(), 0.5 * (a->y() + b->y())) << k;
      EXPECT_EQ(nodes[corners + k]->z(), 0.5 * (a->z() + b->z())) << k;
    }
  }
}

// VTK's parallel writer gives each piece of a partitioned grid a layer of ghost cells, copies of
// its neighbour's cells that VTK marks in the cell array "vtkGhostType" (our own parallel mesh
// export writes them so too). The pieces of such a file read as the grid they were cut from:
// every tetrahedron of the box once, so that their volumes add up to the box's, every point's
// value its own, and VTK's marks no result of their own. The ghost cells came in twice and the
// marks as a result "vtkGhostType".
TEST(VtkPeerFiles, GhostCellsOfPartitionedFilesAreNotReadAsCellsOfTheGrid) {
  const auto dir = kvRstTest::scratch("vtk-peer-ghosts");
  const QJsonObject written = kvRstTest::pythonJson("write_vtk_ghost_pieces.py", {q(dir)});
  const int cells = written["cells"].toInt();
  ASSERT_GT(cells, 0);
  // The file holds ghost cells that VTK hands on as such.
  ASSERT_GT(written["ghosts"].toInt(), 0);
  ASSERT_EQ(written["read"].toInt(), cells + written["ghosts"].toInt());
  auto expectTheBox = [&](const ResultDataSet* set, const std::string& prefix, bool withMesh) {
    ASSERT_NE(set, nullptr);
    std::vector<std::string> all;
    set->get_names_from_rst(all);
    EXPECT_EQ(all, std::vector<std::string>{prefix + "s"});
    const ResultDataEntry* s = set->getEntry(prefix + "s");
    ASSERT_NE(s, nullptr);
    if (!withMesh) return;
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(set->getResultMesh(&mesh));
    const auto nodes = mesh->getNodes();
    ASSERT_EQ(s->getSize(), nodes.size());
    for (std::size_t k = 0; k < nodes.size(); ++k)
      EXPECT_EQ(s->data()[k], nodes[k]->x() + 10 * nodes[k]->y() + 100 * nodes[k]->z()) << k;
    const auto elements = mesh->getAllElems();
    EXPECT_EQ(elements.size(), static_cast<std::size_t>(cells));
    double volume = 0;
    for (const auto* e : elements) {
      const auto n = e->getNodes();
      ASSERT_EQ(n.size(), 4u);
      double u[3][3];
      for (int i = 0; i < 3; ++i) {
        u[i][0] = n[static_cast<std::size_t>(i + 1)]->x() - n[0]->x();
        u[i][1] = n[static_cast<std::size_t>(i + 1)]->y() - n[0]->y();
        u[i][2] = n[static_cast<std::size_t>(i + 1)]->z() - n[0]->z();
      }
      volume += std::abs(u[0][0] * (u[1][1] * u[2][2] - u[1][2] * u[2][1]) -
                         u[0][1] * (u[1][0] * u[2][2] - u[1][2] * u[2][0]) +
                         u[0][2] * (u[1][0] * u[2][1] - u[1][1] * u[2][0])) / 6.0;
    }
    EXPECT_NEAR(volume, 64.0, 1e-9);
  };
  ResultReader reader;
  {
    SCOPED_TRACE("visual");
    ResultDataSet set(1);
    ASSERT_TRUE(reader.read_pvtu_visual(q(dir / "ghosts.pvtu"), &set));
    expectTheBox(&set, "", true);
  }
  {
    SCOPED_TRACE("result");
    ResultObject o;
    ASSERT_TRUE(reader.read_pvtu_result(q(dir / "ghosts.pvtu"), 2, &o));
    expectTheBox(o.getDataSetBySetNum(2), "", false);
  }
  {
    SCOPED_TRACE("collection");
    ResultObject c;
    ASSERT_TRUE(reader.read_VTKCollection_visual(q(dir / "ghosts.pvd"), 0, kvCAE::ANALYSIS_STATIC, &c));
    expectTheBox(c.getDataSetBySetNum(0), "EM_", true);
  }
}
