#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>


#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <vtkCellType.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkUnstructuredGrid.h>

#include "CAESet.h"
#include "CResultHub.h"
#include "FEDisplayMesh.h"
#include "MeshEnums.h"
#include "ResultObject.h"
#include "ResultReader.h"
#include "ResultRepository.h"
#include "TestFiles.h"
#include "PythonPeer.h"

using namespace kvRst;
using kvRstTest::q;

namespace {

/// The files that VTK's own Python writes, made once per test program.
const std::filesystem::path& vtkFiles() {
  static const std::filesystem::path dir = [] {
    const auto d = kvRstTest::fixture("vtkfiles");
    QProcess py;
    py.start(KORVAN_PYTHON3,
             {QString(KORVAN_TEST_DATA) + "/write_vtk_results.py", q(d)});
    EXPECT_TRUE(py.waitForFinished(120000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return d;
  }();
  return dir;
}

/// Copies the collection of the VTK files into `to` under the name `collection`, with its steps.
void copyCollection(const std::filesystem::path& to, const std::string& collection) {
  const auto& dir = vtkFiles();
  std::filesystem::copy_file(dir / "run.pvd", to / collection);
  std::filesystem::create_directories(to / "steps");
  for (const char* s : {"s0.vtu", "s1.vtu", "s2.vtu"})
    std::filesystem::copy_file(dir / "steps" / s, to / "steps" / s);
}

/// The run's summary and error indicators that Palace leaves beside its collection.
void writeRunSummary(const std::filesystem::path& to) {
  kvRstTest::writeFile(to / "palace.json", "{\"ElapsedTime\": {\"Durations\": {\"Total\": 2.0}},"
                                           " \"Problem\": {\"DegreesOfFreedom\": 30, \"MeshElements\": 4}}");
  kvRstTest::writeFile(to / "error-indicators.csv", "Norm, Minimum, Maximum, Mean\n0.5, 0.1, 0.9, 0.3\n");
}

void expectArray(const ResultDataSet* set, const std::string& name, std::size_t n,
                 double (*value)(std::size_t)) {
  const ResultDataEntry* e = set->getEntry(name);
  ASSERT_NE(e, nullptr) << name;
  ASSERT_EQ(e->getSize(), n) << name;
  EXPECT_EQ(e->getComponents(), 1);
  for (std::size_t i = 0; i < n; ++i)
    EXPECT_NEAR(e->data()[i], value(i), 1e-15 * std::fabs(value(i))) << name << " " << i;
}

void expectGridValues(const ResultDataSet* set, const std::string& prefix, int step) {
  static int s;
  s = step;
  const std::size_t n = 30;
  expectArray(set, prefix + "pi", n, [](std::size_t i) { return double(i + 1 + 1000 * s); });
  expectArray(set, prefix + "pd", n, [](std::size_t i) { return (i + 1 + 200 + 1000.0 * s) / 7.0; });
  expectArray(set, prefix + "vd_y", n,
              [](std::size_t i) { return (3 * i + 1 + 1 + 300 + 1000.0 * s) / 7.0; });
  expectArray(set, prefix + "pf_z", n, [](std::size_t i) {
    return double(static_cast<float>((3 * i + 2 + 1 + 100 + 1000.0 * s) / 7.0));
  });
  expectArray(set, prefix + "vd_t", n, [](std::size_t i) {
    const double x = (3 * i + 1 + 300 + 1000.0 * s) / 7.0, y = (3 * i + 2 + 300 + 1000.0 * s) / 7.0,
                 z = (3 * i + 3 + 300 + 1000.0 * s) / 7.0;
    return std::sqrt(x * x + y * y + z * z);
  });
  std::vector<std::string> names;
  set->get_names_from_rst(names);
  // Nine components, strings and cell data give no entries.
  EXPECT_EQ(names.size(), 10u);
  for (const auto& name : names) EXPECT_EQ(name.find("td"), std::string::npos) << name;
}

}  // namespace

TEST(VtkResults, LegacyAndPartitionedPointData) {
  const auto& dir = vtkFiles();
  ResultReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read_vtk_result(q(dir / "grid.vtk"), 1, &o));
  expectGridValues(o.getDataSetBySetNum(1), "", 0);
  ASSERT_TRUE(reader.read_pvtu_result(q(dir / "grid.pvtu"), 2, &o));
  expectGridValues(o.getDataSetBySetNum(2), "", 0);
  EXPECT_EQ(o.getDataSetBySetNum(2)->get_time(), -1.0);
  ASSERT_TRUE(reader.read_vtk_result(q(dir / "poly.vtk"), 3, &o));
  expectArray(o.getDataSetBySetNum(3), "p", 3, [](std::size_t i) { return (i + 1) / 7.0; });
  EXPECT_FALSE(reader.read_vtk_result(q(dir / "missing.vtk"), 1, &o));
  EXPECT_FALSE(reader.read_vtk_result(q(dir / "grid.vtk"), 1, nullptr));
}

// The point arrays are converted on several threads. Where two arrays give the set one name (a
// vector "d" gives "d_x" beside a scalar "d_x"), the later array holds it, as when the arrays
// are read one after the other, whichever thread is done first; and the short array's error
// still comes with the others added.
TEST(VtkResults, PointArraysOfOneNameKeepTheLaterArrayOnAnyThreads) {
  const vtkIdType n = 20000;
  ResultReader reader;
  for (const bool vectorFirst : {true, false}) {
    auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
    auto points = vtkSmartPointer<vtkPoints>::New();
    points->SetNumberOfPoints(n);
    for (vtkIdType i = 0; i < n; ++i) points->SetPoint(i, double(i), 0, 0);
    grid->SetPoints(points);
    auto vector = vtkSmartPointer<vtkDoubleArray>::New();
    vector->SetName("d");
    vector->SetNumberOfComponents(3);
    vector->SetNumberOfTuples(n);
    for (vtkIdType i = 0; i < n; ++i) vector->SetTuple3(i, 1.0, 2.0, 2.0);
    auto scalar = vtkSmartPointer<vtkDoubleArray>::New();
    scalar->SetName("d_x");
    scalar->SetNumberOfTuples(n);
    scalar->Fill(7.0);
    grid->GetPointData()->AddArray(vectorFirst ? vector : scalar);
    grid->GetPointData()->AddArray(vectorFirst ? scalar : vector);
    const double later = vectorFirst ? 7.0 : 1.0;
    for (int run = 0; run < 200; ++run) {
      ResultDataSet set(1);
      ASSERT_TRUE(reader.read_VTKCollection_pointdata(grid, &set, ""));
      const ResultDataEntry* x = set.getEntry("d_x");
      ASSERT_NE(x, nullptr);
      ASSERT_EQ(x->getSize(), std::uint64_t(n));
      ASSERT_EQ(x->data()[0], later) << (vectorFirst ? "vector first" : "scalar first") << ", run " << run;
      ASSERT_EQ(x->data()[n - 1], later);
      const ResultDataEntry* t = set.getEntry("d_t");
      ASSERT_NE(t, nullptr);
      ASSERT_EQ(t->data()[n / 2], 3.0);
    }
  }
  // A short array is refused by name; the arrays around it are still added.
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  points->SetNumberOfPoints(4);
  grid->SetPoints(points);
  for (const char* name : {"a", "short", "b"}) {
    auto array = vtkSmartPointer<vtkDoubleArray>::New();
    array->SetName(name);
    array->SetNumberOfTuples(std::string(name) == "short" ? 2 : 4);
    array->Fill(1.0);
    grid->GetPointData()->AddArray(array);
  }
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read_VTKCollection_pointdata(grid, &set, "EM_"));
  const std::string told = testing::internal::GetCapturedStdout();
  EXPECT_EQ(told, "Error: the point array EM_short holds 2 values for 4 points\n");
  EXPECT_NE(set.getEntry("EM_a"), nullptr);
  EXPECT_NE(set.getEntry("EM_b"), nullptr);
  EXPECT_EQ(set.getEntry("EM_short"), nullptr);
}

TEST(VtkResults, VisualMeshHoldsGmshNodeOrder) {
  const auto& dir = vtkFiles();
  ResultReader reader;
  for (const char* file : {"grid.vtk", "grid.pvtu"}) {
    ResultDataSet set(1);
    ASSERT_TRUE(std::string(file) == "grid.vtk" ? reader.read_vtk_visual(q(dir / file), &set)
                                                : reader.read_pvtu_visual(q(dir / file), &set));
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(set.getResultMesh(&mesh));
    EXPECT_EQ(mesh->getNodes().size(), 30u);
    kvMsh::VecFEDisplayElems volumes;
    mesh->getElementsByType(kvMsh::kvElementType(1), volumes);
    ASSERT_EQ(volumes.size(), 2u);
    // gmsh's edges of its 10-node tetrahedron and 20-node hexahedron, mid node by mid node.
    const std::vector<std::pair<int, int>> tetEdges = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 2}, {3, 1}};
    const std::vector<std::pair<int, int>> hexEdges = {{0, 1}, {0, 3}, {0, 4}, {1, 2}, {1, 5}, {2, 3},
                                                       {2, 6}, {3, 7}, {4, 5}, {4, 7}, {5, 6}, {6, 7}};
    for (auto* element : volumes) {
      const auto nodes = element->getNodes();
      const auto& edges = nodes.size() == 10 ? tetEdges : hexEdges;
      const std::size_t corners = nodes.size() == 10 ? 4 : 8;
      ASSERT_EQ(nodes.size(), corners + edges.size());
      for (std::size_t k = 0; k < edges.size(); ++k) {
        const auto* a = nodes[static_cast<std::size_t>(edges[k].first)];
        const auto* b = nodes[static_cast<std::size_t>(edges[k].second)];
        const auto* m = nodes[corners + k];
        EXPECT_DOUBLE_EQ(m->x(), 0.5 * (a->x() + b->x())) << file << " mid " << k;
        EXPECT_DOUBLE_EQ(m->y(), 0.5 * (a->y() + b->y())) << file << " mid " << k;
        EXPECT_DOUBLE_EQ(m->z(), 0.5 * (a->z() + b->z())) << file << " mid " << k;
      }
    }
    expectGridValues(&set, "", 0);
  }
}

// Cells of kinds the display mesh has no element for (wedges, pyramids, 27-node hexahedra,
// polygons) are counted in the warning with the cells it refuses, not left out without a word.
TEST(VtkResults, VisualMeshCountsTheCellsItLeavesOut) {
  auto grid = vtkSmartPointer<vtkUnstructuredGrid>::New();
  auto points = vtkSmartPointer<vtkPoints>::New();
  for (int k = 0; k < 27; ++k) points->InsertNextPoint(k % 3, (k / 3) % 3, k / 9);
  grid->SetPoints(points);
  std::vector<vtkIdType> ids(27);
  for (int k = 0; k < 27; ++k) ids[static_cast<std::size_t>(k)] = k;
  struct Cell {
    int type;
    vtkIdType nodes;
  };
  const std::vector<Cell> cells = {{VTK_TETRA, 4},          {VTK_WEDGE, 6},
                                   {VTK_PYRAMID, 5},        {VTK_TRIQUADRATIC_HEXAHEDRON, 27},
                                   {VTK_QUADRATIC_WEDGE, 15}, {VTK_POLYGON, 5},
                                   {VTK_HEXAHEDRON, 8}};
  for (const Cell& c : cells) grid->InsertNextCell(c.type, c.nodes, ids.data());
  ResultReader reader;
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read_VTKCollection_mesh(grid, &set));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Warning: 5 cells of the data set were not taken into the mesh"),
            std::string::npos)
      << out;
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set.getResultMesh(&mesh));
  kvMsh::VecFEDisplayElems volumes;
  mesh->getElementsByType(kvMsh::kvElementType(1), volumes);
  EXPECT_EQ(volumes.size(), 2u);

  // A data set whose every cell the mesh takes warns of nothing.
  auto plain = vtkSmartPointer<vtkUnstructuredGrid>::New();
  plain->SetPoints(points);
  plain->InsertNextCell(VTK_TETRA, 4, ids.data());
  ResultDataSet other(2);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read_VTKCollection_mesh(plain, &other));
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Warning"), std::string::npos);
}

// The same from files, which VTK reads in a child process: the cells of kinds the mesh has no
// element for (a polygon, a 27-node hexahedron, a vertex, a polyhedron) are counted too.
TEST(VtkResults, VisualMeshOfAFileCountsTheCellsItLeavesOut) {
  const auto dir = kvRstTest::scratch("vtk-left-out");
  std::string points;
  for (int k = 0; k < 27; ++k)
    points += std::to_string(k % 3) + " " + std::to_string((k / 3) % 3) + " " + std::to_string(k / 9) + "\n";
  std::string hex27 = "27";
  for (int k = 0; k < 27; ++k) hex27 += " " + std::to_string(k);
  kvRstTest::writeFile(dir / "kinds.vtk", "# vtk DataFile Version 3.0\nkinds\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 27 double\n" +
                                              points + "CELLS 4 40\n4 0 1 3 9\n4 0 1 4 3\n" + hex27 +
                                              "\n1 13\nCELL_TYPES 4\n10\n7\n29\n1\n");
  // A unit cube by its six faces beside a tetrahedron.
  kvRstTest::writeFile(dir / "polyhedron.vtu",
                       "<?xml version=\"1.0\"?>\n<VTKFile type=\"UnstructuredGrid\" version=\"1.0\" byte_order=\"LittleEndian\" "
                       "header_type=\"UInt64\">\n<UnstructuredGrid>\n<Piece NumberOfPoints=\"8\" NumberOfCells=\"2\">\n<Points>\n"
                       "<DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0 1 0 0 1 1 0 0 1 0 0 0 1 1 0 1 "
                       "1 1 1 0 1 1</DataArray>\n</Points>\n<Cells>\n<DataArray type=\"Int64\" Name=\"connectivity\" "
                       "format=\"ascii\">0 1 3 4 0 1 2 3 4 5 6 7</DataArray>\n<DataArray type=\"Int64\" Name=\"offsets\" "
                       "format=\"ascii\">4 12</DataArray>\n<DataArray type=\"UInt8\" Name=\"types\" format=\"ascii\">10 42"
                       "</DataArray>\n<DataArray type=\"Int64\" Name=\"faces\" format=\"ascii\">6 4 0 3 2 1 4 4 5 6 7 4 0 1 5 "
                       "4 4 1 2 6 5 4 2 3 7 6 4 3 0 4 7</DataArray>\n<DataArray type=\"Int64\" Name=\"faceoffsets\" "
                       "format=\"ascii\">-1 31</DataArray>\n</Cells>\n</Piece>\n</UnstructuredGrid>\n</VTKFile>\n");
  kvRstTest::writeFile(dir / "polyhedron.pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" "
                                               "file=\"polyhedron.vtu\"/></Collection></VTKFile>\n");
  ResultReader reader;
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read_vtk_visual(q(dir / "kinds.vtk"), &set));
  std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Warning: 3 cells of the data set were not taken into the mesh"), std::string::npos) << said;
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set.getResultMesh(&mesh));
  EXPECT_EQ(mesh->getAllElems().size(), 1u);
  ResultObject o;
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read_VTKCollection_visual(q(dir / "polyhedron.pvd"), 0, kvCAE::ANALYSIS_STATIC, &o));
  said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("Warning: 1 cells of the data set were not taken into the mesh"), std::string::npos) << said;
}

TEST(VtkResults, CollectionsByTimeStep) {
  const auto& dir = vtkFiles();
  ResultReader reader;
  ResultObject o;
  ASSERT_TRUE(reader.read_VTKCollection_result(q(dir / "run.pvd"), 1, kvCAE::ANALYSIS_STATIC, &o));
  expectGridValues(o.getDataSetBySetNum(1), "EM_", 1);
  const auto electrostatic = static_cast<kvCAE::eAnalysisType>(8);
  ASSERT_TRUE(reader.read_VTKCollection_result(q(dir / "run.pvd"), 3, electrostatic, &o));
  expectGridValues(o.getDataSetBySetNum(3), "EM_", 2);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read_VTKCollection_result(q(dir / "run.pvd"), 0, electrostatic, &o));
  EXPECT_FALSE(reader.read_VTKCollection_result(q(dir / "run.pvd"), 3, kvCAE::ANALYSIS_STATIC, &o));
  testing::internal::GetCapturedStdout();

  ResultObject v;
  ASSERT_TRUE(reader.read_VTKCollection_visual(q(dir / "run.pvd"), 2, kvCAE::ANALYSIS_STATIC, &v));
  EXPECT_TRUE(v.has_result_mesh(2));
  ASSERT_NE(v.getDataSetBySetNum(0), nullptr);  // the zeroed initial set
  EXPECT_EQ(v.getDataSetBySetNum(0)->getEntry("EM_pd")->data()[3], 0.0);
}

// A data set whose time cannot be read has no place among the steps: the collection is refused,
// where leaving it out would give every later set the values of the step after its own.
TEST(VtkResults, CollectionsWithAnUnreadableTimeAreRefused) {
  const auto& dir = vtkFiles();
  const auto pvd = dir / "badtime.pvd";
  ResultReader reader;
  for (const char* time : {"bad", "nan", "-nan", "1e999", ""}) {
    kvRstTest::writeFile(pvd, std::string("<VTKFile type=\"Collection\"><Collection>"
                                          "<DataSet timestep=\"0\" file=\"steps/s0.vtu\"/>"
                                          "<DataSet timestep=\"") +
                                  time +
                                  "\" file=\"steps/s1.vtu\"/>"
                                  "<DataSet timestep=\"1\" file=\"steps/s2.vtu\"/></Collection></VTKFile>\n");
    for (unsigned set : {0u, 1u, 2u}) {
      ResultObject o;
      o.createSetIfNeeded(set);
      testing::internal::CaptureStdout();
      EXPECT_FALSE(reader.read_VTKCollection_result(q(pvd), set, kvCAE::ANALYSIS_STATIC, &o)) << time << " " << set;
      EXPECT_NE(testing::internal::GetCapturedStdout().find("time step \"" + std::string(time) + "\""),
                std::string::npos)
          << time;
      EXPECT_FALSE(o.has_any_results(set)) << time << " " << set;
    }
  }
  // A data set without a time stands at time 0, as before.
  kvRstTest::writeFile(pvd, "<VTKFile type=\"Collection\"><Collection><DataSet file=\"steps/s0.vtu\"/>"
                            "<DataSet timestep=\"1\" file=\"steps/s1.vtu\"/></Collection></VTKFile>\n");
  ResultObject o;
  ASSERT_TRUE(reader.read_VTKCollection_result(q(pvd), 1, kvCAE::ANALYSIS_STATIC, &o));
  expectGridValues(o.getDataSetBySetNum(1), "EM_", 1);
}

// Data sets listed at one time (steps closer than the digits their writer kept) are steps of
// their own, in the order listed; the parts of one step (one time, different parts) stay one step,
// of which the first is read and the others are named as left out.
TEST(VtkResults, CollectionStepsAtOneWrittenTimeAreEachKept) {
  const auto& dir = vtkFiles();
  const auto pvd = dir / "onetime.pvd";
  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> sets;  // timestep and part of s0, s1, s2
    std::vector<int> steps;                                   // the file each index reads
    std::vector<const char*> leftOut;                         // of each index, a part not read
  };
  const std::vector<Case> cases = {
      {"one time, one part", {{"1000", "0"}, {"1000", "0"}, {"1000", "0"}}, {0, 1, 2}, {}},
      {"one time, no part", {{"1000", nullptr}, {"1000", nullptr}, {"2000", nullptr}}, {0, 1, 2}, {}},
      {"listed after a later time", {{"1000", "0"}, {"3000", "0"}, {"1000", "0"}}, {0, 2, 1}, {}},
      {"two parts of one step", {{"1000", "0"}, {"1000", "1"}, {"2000", "0"}}, {0, 2}, {"steps/s1.vtu", nullptr}},
  };
  ResultReader reader;
  for (const Case& c : cases) {
    std::string text = "<VTKFile type=\"Collection\"><Collection>";
    for (std::size_t k = 0; k < c.sets.size(); ++k)
      text += std::string("<DataSet timestep=\"") + c.sets[k].first + "\"" +
              (c.sets[k].second ? std::string(" part=\"") + c.sets[k].second + "\"" : std::string()) +
              " file=\"steps/s" + std::to_string(k) + ".vtu\"/>";
    kvRstTest::writeFile(pvd, text + "</Collection></VTKFile>\n");
    for (std::size_t set = 0; set < c.steps.size(); ++set) {
      SCOPED_TRACE(std::string(c.what) + ", set " + std::to_string(set));
      ResultObject o;
      testing::internal::CaptureStdout();
      const bool read = reader.read_VTKCollection_result(q(pvd), unsigned(set), kvCAE::ANALYSIS_STATIC, &o);
      const std::string said = testing::internal::GetCapturedStdout();
      ASSERT_TRUE(read) << said;
      expectGridValues(o.getDataSetBySetNum(unsigned(set)), "EM_", c.steps[set]);
      const char* leftOut = set < c.leftOut.size() ? c.leftOut[set] : nullptr;
      if (leftOut)
        EXPECT_NE(said.find(std::string("is read, not ") + leftOut), std::string::npos) << said;
      else
        EXPECT_EQ(said.find("parts of time step"), std::string::npos) << said;
    }
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read_VTKCollection_result(q(pvd), unsigned(c.steps.size()), kvCAE::ANALYSIS_STATIC, &o))
        << c.what;
    testing::internal::GetCapturedStdout();
  }
}
TEST(VtkResults, CollectionsNameOnlyFilesInTheirFolder) {
  const auto& dir = vtkFiles();
  const auto sub = kvRstTest::scratch("pvdescape");
  std::filesystem::copy_file(dir / "steps" / "s0.vtu", sub / "inside.vtu");
  ResultReader reader;
  const std::string outside = dir.filename().string();
  for (const std::string& file :
       {"../" + outside + "/steps/s0.vtu", (dir / "steps" / "s0.vtu").string(),
        "a/../../" + outside + "/steps/s0.vtu"}) {
    kvRstTest::writeFile(sub / "c.pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" file=\"" +
                                            file + "\"/></Collection></VTKFile>\n");
    ResultObject o;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(reader.read_VTKCollection_result(q(sub / "c.pvd"), 0, kvCAE::ANALYSIS_STATIC, &o))
        << file;
    EXPECT_NE(testing::internal::GetCapturedStdout().find("outside its folder"), std::string::npos);
  }
  kvRstTest::writeFile(sub / "c.pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" "
                                      "file=\"inside.vtu\"/></Collection></VTKFile>\n");
  ResultObject o;
  EXPECT_TRUE(reader.read_VTKCollection_result(q(sub / "c.pvd"), 0, kvCAE::ANALYSIS_STATIC, &o));
  kvRstTest::writeFile(sub / "c.pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=");
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read_VTKCollection_result(q(sub / "c.pvd"), 0, kvCAE::ANALYSIS_STATIC, &o));
  testing::internal::GetCapturedStdout();
}

TEST(VtkResults, ShortPointDataIsRefused) {
  const auto dir = kvRstTest::scratch("vtkshort");
  kvRstTest::writeFile(dir / "short.vtk",
                       "# vtk DataFile Version 3.0\nshort\nASCII\nDATASET UNSTRUCTURED_GRID\n"
                       "POINTS 4 double\n0 0 0\n1 0 0\n0 1 0\n0 0 1\nCELLS 1 5\n4 0 1 2 3\n"
                       "CELL_TYPES 1\n10\nPOINT_DATA 2\nSCALARS p double 1\nLOOKUP_TABLE default\n1.5\n2.5\n");
  ResultReader reader;
  ResultObject o;
  o.set_nodal_solution(1, "old", std::vector<double>{1}, 1);
  EXPECT_FALSE(reader.read_vtk_result(q(dir / "short.vtk"), 1, &o));
  EXPECT_NE(o.getDataSetBySetNum(1)->getEntry("old"), nullptr);  // the old set stays
  // The visual read leaves the caller's set without a mesh too.
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(reader.read_vtk_visual(q(dir / "short.vtk"), &set));
  testing::internal::GetCapturedStdout();
  kvMsh::FEDisplayMesh* mesh = nullptr;
  EXPECT_FALSE(set.getResultMesh(&mesh) && mesh);
}

// VTK's legacy reader hands on a grid without its cells, and without the point data after them,
// when the cell list holds fewer cells than it declares or a cell of more nodes than the list
// holds, and gives cells types it never read when the type list is shorter: it says nothing of
// either. Such files are refused with the counts; the sound form of each still reads.
TEST(VtkResults, LegacyCellListsThatDisagreeWithTheirCountsAreRefused) {
  const auto dir = kvRstTest::scratch("vtk-cell-counts");
  const std::string points = "POINTS 4 double\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
  const std::string data = "POINT_DATA 4\nSCALARS p double 1\nLOOKUP_TABLE default\n1.5 2.5 3.5 4.5\n";
  auto legacy = [&](int version, const std::string& cells) {
    return "# vtk DataFile Version " + std::to_string(version) + ".0\nCELLS 7 9\nASCII\nDATASET UNSTRUCTURED_GRID\n" + points +
           cells + data;
  };
  const std::string v5cells = "CELLS 2 4\nOFFSETS vtktypeint64\n0 4\nCONNECTIVITY vtktypeint64\n0 1 2 3\n";
  const struct {
    const char* name;
    std::string text;
  } damaged[] = {
      {"a cell of more nodes than the list", legacy(3, "CELLS 1 5\n400 0 1 2 3\nCELL_TYPES 1\n10\n")},
      {"a cell of one node more than the list", legacy(3, "CELLS 1 5\n5 0 1 2 3\nCELL_TYPES 1\n10\n")},
      {"fewer cells than declared", legacy(3, "CELLS 2 5\n4 0 1 2 3\nCELL_TYPES 1\n10\n")},
      {"no cell types", legacy(3, "CELLS 1 5\n4 0 1 2 3\n")},
      {"no cell type given", legacy(3, "CELLS 1 5\n4 0 1 2 3\nCELL_TYPES 0\n")},
      {"no cell types (version 5)", legacy(5, v5cells)},
      {"no cell type given (version 5)", legacy(5, v5cells + "CELL_TYPES 0\n")},
  };
  ResultReader reader;
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.name);
    kvRstTest::writeFile(dir / "cells.vtk", c.text);
    ResultObject o;
    o.set_nodal_solution(1, "old", std::vector<double>{1}, 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.read_vtk_result(q(dir / "cells.vtk"), 1, &o));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("is damaged"), std::string::npos) << said;
    EXPECT_NE(o.getDataSetBySetNum(1)->getEntry("old"), nullptr);
    ResultDataSet set(1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(reader.read_vtk_visual(q(dir / "cells.vtk"), &set));
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(set.has_result_mesh());
  }
  for (const std::string& text : {legacy(3, "CELLS 1 5\n4 0 1 2 3\nCELL_TYPES 1\n10\n"), legacy(5, v5cells + "CELL_TYPES 1\n10\n"),
                                  legacy(3, "")}) {
    SCOPED_TRACE(text);
    kvRstTest::writeFile(dir / "cells.vtk", text);
    ResultDataSet set(1);
    ASSERT_TRUE(reader.read_vtk_visual(q(dir / "cells.vtk"), &set));
    ASSERT_NE(set.getEntry("p"), nullptr);
    EXPECT_EQ(set.getEntry("p")->data()[3], 4.5);
    kvMsh::FEDisplayMesh* mesh = nullptr;
    ASSERT_TRUE(set.getResultMesh(&mesh));
    EXPECT_EQ(mesh->getAllElems().size(), text.find("CELL_TYPES") == std::string::npos ? 0u : 1u);
  }
}

TEST(VtkResults, HubCompletesSetsAndChoosesByListSuffix) {
  const auto& dir = vtkFiles();
  CResultHub hub;
  ASSERT_TRUE(hub.read_result_from_file(4, RST_VTK_LEGACY, q(dir / "grid.vtk"), 0, kvCAE::ANALYSIS_STATIC));
  ASSERT_TRUE(hub.read_result_from_file(4, RST_PVTU, q(dir / "grid.pvtu"), 1, kvCAE::ANALYSIS_STATIC));
  double* v = nullptr;
  std::size_t n = 0;
  short c = 0;
  ASSERT_TRUE(hub.get_nodal_solution(4, 0, "pd", &v, n, c));
  EXPECT_EQ(v[5], 0.0);
  ASSERT_TRUE(hub.get_nodal_solution(4, 1, "pd", &v, n, c));
  EXPECT_EQ(v[5], 206.0 / 7.0);
  double t;
  std::map<std::string, ResultLogMaxMin*> rows;
  ASSERT_TRUE(hub.getResultObject(4)->get_log_maxmin(1, t, rows));
  EXPECT_EQ(rows.at("pd")->maxValue, 230.0 / 7.0);

  EXPECT_FALSE(hub.readVisualFiles(5, kvCAE::ANALYSIS_STATIC, {q(dir / "grid.vtk"), q(dir / "grid.vtu")}));
  EXPECT_FALSE(hub.readVisualFiles(5, kvCAE::ANALYSIS_STATIC, {"a.VTK"}));
  EXPECT_FALSE(hub.readVisualFiles(5, kvCAE::ANALYSIS_STATIC, {}));
  EXPECT_EQ(hub.getResultObject(5), nullptr);
  // A list that names a file that is not there is refused and leaves the held sets as they are.
  hub.set_nodal_solution(5, 1, "U", std::vector<double>{1.0, 2.0}, 1);
  hub.set_nodal_solution(5, 3, "U", std::vector<double>{3.0, 4.0}, 1);
  for (const QList<QString>& list : {QList<QString>{q(dir / "none.vtu")},
                                     QList<QString>{q(dir / "grid.vtu"), q(dir / "none.vtu")},
                                     QList<QString>{q(dir / "run_000003.mfem_root")}}) {
    SCOPED_TRACE(list.last().toStdString());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.readVisualFiles(5, kvCAE::ANALYSIS_STATIC, list));
    EXPECT_NE(testing::internal::GetCapturedStdout().find(" does not exist."), std::string::npos);
    for (const unsigned set : {1u, 3u}) {
      ASSERT_TRUE(hub.get_nodal_solution(5, set, "U", &v, n, c)) << set;
      EXPECT_EQ(n, 2u);
    }
  }
  ASSERT_TRUE(hub.readVisualFiles(5, kvCAE::ANALYSIS_STATIC, {q(dir / "grid.vtu")}));
  EXPECT_FALSE(hub.getResultObject(5)->has_any_results(1));
  EXPECT_TRUE(hub.readVisualFiles(5, kvCAE::ANALYSIS_STATIC, {"x.tec"}));
  ASSERT_TRUE(hub.readVisualFiles(6, kvCAE::ANALYSIS_STATIC, {q(dir / "grid.vtk")}));
  EXPECT_TRUE(hub.has_result_mesh(6, 1));
  ASSERT_TRUE(hub.readVisualFiles(7, kvCAE::ANALYSIS_STATIC, {q(dir / "run.pvd")}));
  EXPECT_TRUE(hub.has_nodal_solution(7, 1, "EM_vd_x"));

  kvMsh::FEDisplayMesh* mesh = nullptr;
  const auto pal = kvRstTest::scratch("palace");
  copyCollection(pal, "driven.pvd");
  ASSERT_TRUE(hub.fetch_result_mesh(8, 2, RST_PVD_BINARY, static_cast<kvCAE::eAnalysisType>(14),
                                    q(pal), &mesh));
  EXPECT_EQ(mesh->getNodes().size(), 30u);
}

// The log is read before the result files and gives each set its time and log values; a list
// of visual files that fills whole sets anew keeps them, as every other result-file read does.
TEST(VtkResults, VisualFilesKeepTheTimesAndValuesTheLogGave) {
  const auto& dir = vtkFiles();
  const auto avsDir = kvRstTest::scratch("visual-log");
  kvRstTest::writeFile(avsDir / "vis.0002.inp",
                       "3 1 1 0 0\n1 0 0 0\n2 1 0 0\n3 0 1 0\n1 0 tri 1 2 3\n1 1\nNodalMISES, unit\n"
                       "1 1.0\n2 2.0\n3 3.0\n");
  const struct {
    std::filesystem::path file;
    unsigned set;
  } cases[] = {{avsDir / "vis.0002.inp", 2}, {dir / "grid.vtk", 1}, {dir / "grid.pvtu", 1}, {dir / "grid.vtu", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    CResultHub hub;
    hub.createResultObjectIfNeed(3, RESULT_OBJECT_SOLUTION);
    hub.getResultObject(3)->set_log_value(c.set, 0.75, "Residual", 1e-9);
    testing::internal::CaptureStdout();
    ASSERT_TRUE(hub.readVisualFiles(3, kvCAE::ANALYSIS_STATIC, {q(c.file)}));
    testing::internal::GetCapturedStdout();
    const ResultDataSet* set = hub.getResultObject(3)->getDataSetBySetNum(c.set);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->get_time(), 0.75);
    EXPECT_EQ(set->get_log_values(), (std::map<std::string, double>{{"Residual", 1e-9}}));
  }
}

// A Palace transient run starts from rest: the first row of its energy log (t = 0) is set 0, and
// the first step of its field collection is that same instant, whose fields are zero. Set k of
// the log takes step k of the collection, and set 0's zeroing takes nothing that the run had
// computed.
TEST(VtkResults, APalaceTransientRunsSetsAreTheStepsOfItsCollection) {
  const auto pal = kvRstTest::scratch("palace-transient");
  copyCollection(pal, "transient.pvd");  // steps at 0, 0.5 and 1 ns
  writeRunSummary(pal);
  kvRstTest::writeFile(pal / "domain-E.csv", "t (ns), E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n"
                                             "0.0, 0, 0, 0, 0\n0.5, 1e-3, 2e-3, 0, 0\n1.0, 3e-3, 4e-3, 0, 0\n");
  kvRstTest::writeFile(pal / "port-I.csv", "");
  kvRstTest::writeFile(pal / "port-V.csv", "");
  CResultHub hub;
  hub.createResultObjectIfNeed(9, RESULT_OBJECT_SOLUTION);
  kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
  caseSet.setPhysicsType(kvCAE::PHYSICS_ELECTROMAGNETICS);
  caseSet.setAnalysisType(kvCAE::ANALYSIS_FULL_WAVE_TRANSIENT);
  ASSERT_TRUE(hub.read_log_file(LOG_PALACE, 9, &caseSet, q(pal)));
  for (unsigned set = 0; set < 3; ++set)
    ASSERT_TRUE(hub.read_result_from_file(9, set, q(pal), RST_PVD_BINARY, kvCAE::ANALYSIS_FULL_WAVE_TRANSIENT)) << set;
  const ResultObject* o = hub.getResultObject(9);
  for (unsigned set = 0; set < 3; ++set) {
    SCOPED_TRACE(set);
    double t = -1.0;
    ASSERT_TRUE(o->getTimeFreq(set, t));
    EXPECT_EQ(t, 0.5 * set);  // the log's time, and the collection's step of that time
    if (set > 0) expectGridValues(o->getDataSetBySetNum(set), "EM_", int(set));
  }
  EXPECT_EQ(o->getDataSetBySetNum(2)->get_log_value("E_mag (J)"), 4e-3);
  const ResultDataEntry* rest = o->getDataSetBySetNum(0)->getEntry("EM_vd_t");
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->getSize(), 30u);
  EXPECT_EQ(rest->getMinMax(), MinMax(0.0, 0.0));
}

// The hub passes its visual readers' answers on: a damaged, cut or incomplete visual file is
// false, and no set of it is filed.
TEST(VtkResults, HubRefusesDamagedVisualFiles) {
  const auto& dir = vtkFiles();
  const auto bad = kvRstTest::scratch("damaged-visual");
  const std::string vtk = kvRstTest::readFile(dir / "grid.vtk");
  const std::string pvtu = kvRstTest::readFile(dir / "grid.pvtu");
  const std::string pvd = kvRstTest::readFile(dir / "run.pvd");
  ASSERT_GT(vtk.size(), 2000u);
  kvRstTest::writeFile(bad / "cut.vtk", vtk.substr(0, vtk.size() / 2));
  kvRstTest::writeFile(bad / "junk.vtk", "not a legacy VTK file\n");
  kvRstTest::writeFile(bad / "short.vtk",
                       "# vtk DataFile Version 3.0\nshort\nASCII\nDATASET UNSTRUCTURED_GRID\nPOINTS 4 double\n0 0 0 1 0 0\n");
  std::string noPiece = pvtu;
  noPiece.replace(noPiece.find("grid_0.vtu"), 10, "absent.vtu");
  kvRstTest::writeFile(bad / "nopiece.pvtu", noPiece);
  kvRstTest::writeFile(bad / "cut.pvtu", pvtu.substr(0, pvtu.size() / 2));
  // The collection's set 1 of a static study is its second time, steps/s1.vtu: missing, cut, or
  // named outside the collection's folder.
  std::filesystem::create_directories(bad / "steps");
  for (const char* s : {"s0.vtu", "s2.vtu"}) std::filesystem::copy_file(dir / "steps" / s, bad / "steps" / s);
  kvRstTest::writeFile(bad / "missingstep.pvd", pvd);
  kvRstTest::writeFile(bad / "cut.pvd", pvd.substr(0, pvd.size() / 2));
  std::string outside = pvd;
  outside.replace(outside.find("steps/s1.vtu"), 12, "../s1.vtu");
  std::filesystem::create_directories(bad / "inner" / "steps");
  for (const char* s : {"s0.vtu", "s2.vtu"}) std::filesystem::copy_file(dir / "steps" / s, bad / "inner" / "steps" / s);
  kvRstTest::writeFile(bad / "inner" / "outside.pvd", outside);
  std::filesystem::copy_file(dir / "steps" / "s1.vtu", bad / "s1.vtu");
  const std::string s1 = kvRstTest::readFile(dir / "steps" / "s1.vtu");
  std::filesystem::create_directories(bad / "cutsteps" / "steps");
  for (const char* s : {"s0.vtu", "s2.vtu"}) std::filesystem::copy_file(dir / "steps" / s, bad / "cutsteps" / "steps" / s);
  kvRstTest::writeFile(bad / "cutsteps" / "steps" / "s1.vtu", s1.substr(0, s1.size() / 2));
  kvRstTest::writeFile(bad / "cutsteps" / "cutstep.pvd", pvd);
  kvRstTest::writeFile(bad / "vis.0001.inp", "# AVS file\n9 1 5 0 0\n10 0 0 0\n20 1 0 0\n");

  CResultHub hub;
  unsigned id = 20;
  for (const auto& file : {bad / "cut.vtk", bad / "junk.vtk", bad / "short.vtk", bad / "nopiece.pvtu", bad / "cut.pvtu",
                           bad / "missingstep.pvd", bad / "cut.pvd", bad / "inner" / "outside.pvd", bad / "cutsteps" / "cutstep.pvd",
                           bad / "vis.0001.inp", bad / "absent.vtk"}) {
    SCOPED_TRACE(file.string());
    ++id;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.readVisualFiles(id, kvCAE::ANALYSIS_STATIC, {q(file)}));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(hub.has_result_mesh(id, 1));
    const ResultObject* object = hub.getResultObject(id);
    if (object) {
      EXPECT_FALSE(object->has_any_results(1));
    }
  }
  // The readers one by one: false, the set as it was.
  for (const auto& [file, format] : std::vector<std::pair<std::filesystem::path, ResultFormat>>{
           {bad / "cut.vtk", RST_VTK_LEGACY}, {bad / "short.vtk", RST_VTK_LEGACY}, {bad / "nopiece.pvtu", RST_PVTU},
           {bad / "vis.0001.inp", RST_AVS}, {bad / "vis.0001.inp", RST_AVS_REORDER}}) {
    SCOPED_TRACE(file.string());
    ResultDataSet set(1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.read_visual_files(q(file), format, &set));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(set.has_result_mesh());
  }
  for (const auto& file : {bad / "missingstep.pvd", bad / "cut.pvd", bad / "inner" / "outside.pvd"}) {
    SCOPED_TRACE(file.string());
    ResultObject object;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.read_visual_files(q(file), RST_PVD_ASCII, 1, kvCAE::ANALYSIS_STATIC, &object));
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(object.has_any_results(1));
  }
  // The sound files still read.
  EXPECT_TRUE(hub.readVisualFiles(40, kvCAE::ANALYSIS_STATIC, {q(dir / "grid.vtk")}));
  EXPECT_TRUE(hub.has_result_mesh(40, 1));
}

// A collection step that is a partitioned file (as in the collections of this system and of
// Palace) is read with its piece, as the partitioned file read by itself is: the reading may
// take what the piece needs. A piece of 44 MB with 750 thousand points and hexahedra and the
// 24 stress tensors of an unloaded step per cell, which the reading holds although they are not
// kept, was refused as needing more memory than the read may use, its limits being those of its
// index of 800 bytes.
TEST(VtkResults, CollectionStepsOfPartitionedFilesReadWithTheirPieces) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "numpy")) GTEST_SKIP() << "python3's numpy is not installed";
  // The piece beside its index, and in a folder below it, which the index names with it.
  for (const char* below : {"", "pieces, 1"}) {
    SCOPED_TRACE(std::string("pieces in \"") + below + "\"");
    const auto dir = kvRstTest::scratch("large-collection");
    const int n = 90;
    QStringList arguments{q(dir), QString::number(n), "24"};
    if (*below) arguments << below;
    const QJsonObject made = kvRstTest::pythonJson("write_large_collection.py", arguments);
    const std::size_t points = static_cast<std::size_t>(made["points"].toDouble());
    ASSERT_EQ(points, std::size_t(n + 1) * (n + 1) * (n + 1));
    const QJsonArray last = made["last"].toArray();
    ResultReader reader;
    ResultObject o;
    testing::internal::CaptureStdout();
    const bool read = reader.read_VTKCollection_result(q(dir / "run.pvd"), 0, kvCAE::ANALYSIS_STATIC, &o);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(read) << said;
    const ResultDataSet* set = o.getDataSetBySetNum(0);
    ASSERT_NE(set, nullptr);
    const char* names[] = {"EM_p", "EM_E_x", "EM_E_y", "EM_E_z"};
    for (int k = 0; k < 4; ++k) {
      const ResultDataEntry* e = set->getEntry(names[k]);
      ASSERT_NE(e, nullptr) << names[k];
      ASSERT_EQ(e->getSize(), points) << names[k];
      EXPECT_EQ(e->data()[points - 1], last[k].toDouble()) << names[k];
    }
    std::filesystem::remove_all(dir);
  }
}

// Shell and beam results: lines, triangles and quadrangles (linear, quadratic and a Lagrange
// triangle) and a Lagrange tetrahedron from a file become elements of the kinds the display mesh
// files them under, with the nodes in gmsh's order (corners, then the mid nodes edge by edge).
TEST(VtkResults, VisualMeshOfShellsAndLines) {
  const auto dir = kvRstTest::scratch("vtk-shells");
  // Points i + 3j at (i, j, 0) for i, j = 0..2, then (0,0,2), (0,0,1), (1,0,1), (0,1,1).
  std::string points;
  for (int k = 0; k < 9; ++k) points += std::to_string(k % 3) + " " + std::to_string(k / 3) + " 0\n";
  points += "0 0 2\n0 0 1\n1 0 1\n0 1 1\n";
  struct Cell {
    int vtkType;
    std::vector<int> vtkNodes;
    int mshType;
    std::vector<unsigned> gmshNodes;
    kvMsh::kvElementType kind;
  };
  const std::vector<Cell> cells = {
      {VTK_LINE, {0, 2}, 1, {0, 2}, kvMsh::kvElemLine},
      {VTK_QUADRATIC_EDGE, {0, 2, 1}, 8, {0, 2, 1}, kvMsh::kvElemLine},
      {VTK_TRIANGLE, {0, 2, 6}, 2, {0, 2, 6}, kvMsh::kvElemShell},
      {VTK_QUADRATIC_TRIANGLE, {0, 2, 6, 1, 4, 3}, 9, {0, 2, 6, 1, 4, 3}, kvMsh::kvElemShell},
      {VTK_QUAD, {0, 2, 8, 6}, 3, {0, 2, 8, 6}, kvMsh::kvElemShell},
      {VTK_QUADRATIC_QUAD, {0, 2, 8, 6, 1, 5, 7, 3}, 16, {0, 2, 8, 6, 1, 5, 7, 3}, kvMsh::kvElemShell},
      {VTK_LAGRANGE_TRIANGLE, {0, 2, 6, 1, 4, 3}, 2, {0, 2, 6}, kvMsh::kvElemShell},
      {VTK_LAGRANGE_TETRAHEDRON, {0, 2, 6, 9, 1, 4, 3, 10, 11, 12}, 4, {0, 2, 6, 9}, kvMsh::kvElemVolume},
  };
  std::string list, types;
  std::size_t size = 0;
  for (const Cell& c : cells) {
    list += std::to_string(c.vtkNodes.size());
    for (int n : c.vtkNodes) list += " " + std::to_string(n);
    list += "\n";
    types += std::to_string(c.vtkType) + "\n";
    size += 1 + c.vtkNodes.size();
  }
  const std::string n = std::to_string(cells.size());
  kvRstTest::writeFile(dir / "shells.vtk", "# vtk DataFile Version 3.0\nshells\nASCII\nDATASET UNSTRUCTURED_GRID\n"
                                               "POINTS 13 double\n" + points + "CELLS " + n + " " + std::to_string(size) +
                                               "\n" + list + "CELL_TYPES " + n + "\n" + types +
                                               "POINT_DATA 13\nSCALARS t double 1\nLOOKUP_TABLE default\n"
                                               "0 1 2 3 4 5 6 7 8 9 10 11 12\n");
  ResultReader reader;
  ResultDataSet set(1);
  testing::internal::CaptureStdout();
  ASSERT_TRUE(reader.read_vtk_visual(q(dir / "shells.vtk"), &set));
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_EQ(said.find("Warning"), std::string::npos) << said;
  kvMsh::FEDisplayMesh* mesh = nullptr;
  ASSERT_TRUE(set.getResultMesh(&mesh));
  ASSERT_EQ(mesh->getNodes().size(), 13u);
  std::map<unsigned, const kvMsh::FEDisplayElement*> byId;
  for (kvMsh::kvElementType kind : {kvMsh::kvElemLine, kvMsh::kvElemShell, kvMsh::kvElemVolume}) {
    kvMsh::VecFEDisplayElems elements;
    mesh->getElementsByType(kind, elements);
    for (const auto* e : elements) {
      ASSERT_LT(e->getId(), cells.size());
      EXPECT_EQ(cells[e->getId()].kind, kind) << "cell " << e->getId();
      byId[e->getId()] = e;
    }
  }
  ASSERT_EQ(byId.size(), cells.size());
  for (std::size_t c = 0; c < cells.size(); ++c) {
    const auto* e = byId[static_cast<unsigned>(c)];
    EXPECT_EQ(e->getTypeNumber(), cells[c].mshType) << "cell " << c;
    std::vector<unsigned> nodes;
    for (const auto* node : e->getNodes()) nodes.push_back(node->getId());
    EXPECT_EQ(nodes, cells[c].gmshNodes) << "cell " << c;
  }
  const ResultDataEntry* t = set.getEntry("t");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->getSize(), 13u);
  EXPECT_EQ(t->data()[12], 12.0);
}

// Set 0 of a collection is the state before the first result: the mesh it is shown on is set
// 1's, whether set 1 was read before or is read for it, and its values are zero. A set 0 of its
// own mesh keeps it.
TEST(VtkResults, TheInitialSetOfACollectionStandsOnTheMeshOfSetOne) {
  const auto pal = kvRstTest::scratch("palace-initial");
  copyCollection(pal, "driven.pvd");
  const auto driven = static_cast<kvCAE::eAnalysisType>(14);
  for (bool setOneFirst : {false, true}) {
    SCOPED_TRACE(setOneFirst);
    CResultHub hub;
    kvMsh::FEDisplayMesh* one = nullptr;
    if (setOneFirst) {
      ASSERT_TRUE(hub.fetch_result_mesh(3, 1, RST_PVD_ASCII, driven, q(pal), &one));
    }
    kvMsh::FEDisplayMesh* zero = nullptr;
    ASSERT_TRUE(hub.fetch_result_mesh(3, 0, RST_PVD_ASCII, driven, q(pal), &zero));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getNodes().size(), 30u);
    ASSERT_TRUE(hub.fetch_result_mesh(3, 1, RST_PVD_ASCII, driven, q(pal), &one));
    EXPECT_EQ(zero, one);
    double* v = nullptr;
    std::size_t n = 0;
    short c = 0;
    ASSERT_TRUE(hub.get_nodal_solution(3, 0, "EM_pd", &v, n, c));
    ASSERT_EQ(n, 30u);
    EXPECT_EQ(*std::max_element(v, v + n), 0.0);
    EXPECT_EQ(*std::min_element(v, v + n), 0.0);
  }
  // A set 0 that holds a mesh of its own is given that one.
  CResultHub hub;
  ResultObject* o = hub.getRepository()->fetchResultObjectById(4);
  ResultReader reader;
  ASSERT_TRUE(reader.read_VTKCollection_visual(q(pal / "driven.pvd"), 0, kvCAE::ANALYSIS_STATIC, o));
  kvMsh::FEDisplayMesh* own = nullptr;
  ASSERT_TRUE(o->getResultMesh(0, &own));
  kvMsh::FEDisplayMesh* zero = nullptr;
  ASSERT_TRUE(hub.fetch_result_mesh(4, 0, RST_PVD_ASCII, driven, q(pal), &zero));
  EXPECT_EQ(zero, own);
  EXPECT_FALSE(o->has_result_mesh(1));
}

// An electrostatic run's collection holds one step per terminal, the first of them set 1: set
// 0, which the log files beside them, is the state before it, set 1's fields with zeros. Its
// values are fetched without a step before the first, and an export of every set writes it.
namespace {

void checkInitialSetOfAStaticFieldRun(kvCAE::eAnalysisType electrostatic) {
  SCOPED_TRACE(static_cast<int>(electrostatic));
  const auto& dir = vtkFiles();
  const std::string word = CResultHub::getPalaceAnalysisString(electrostatic).toStdString();
  const auto pal = kvRstTest::scratch("palace-" + word);
  copyCollection(pal, word + ".pvd");
  writeRunSummary(pal);
  kvRstTest::writeFile(pal / "domain-E.csv", "i, E_elec (J), E_mag (J), E_cap (J), E_ind (J)\n"
                                             "1, 1e-3, 0, 0, 0\n2, 3e-3, 0, 0, 0\n3, 5e-3, 0, 0, 0\n");
  auto makeHub = [&](CResultHub& hub) {
    hub.createResultObjectIfNeed(9, RESULT_OBJECT_SOLUTION);
    kvCAE::CAESet caseSet(1, kvCAE::DOC_FEM);
    caseSet.setPhysicsType(kvCAE::PHYSICS_ELECTROMAGNETICS);
    caseSet.setAnalysisType(electrostatic);
    ASSERT_TRUE(hub.read_log_file(LOG_PALACE, 9, &caseSet, q(pal)));
  };
  {
    CResultHub hub;
    makeHub(hub);
    double* v = nullptr;
    std::size_t n = 0;
    short c = 0;
    std::pair<double, double> range;
    bool read = false;
    ASSERT_TRUE(hub.fetch_nodal_solution(9, 0, "EM_pd", RST_PVD_BINARY, electrostatic, q(pal), read, &v, n, c, range));
    ASSERT_EQ(n, 30u);
    for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(v[i], 0.0) << i;
    EXPECT_EQ(range, std::make_pair(0.0, 0.0));
    // Set 1 is the collection's first step.
    ASSERT_TRUE(hub.fetch_nodal_solution(9, 1, "EM_pd", RST_PVD_BINARY, electrostatic, q(pal), read, &v, n, c, range));
    expectGridValues(hub.getResultObject(9)->getDataSetBySetNum(1), "EM_", 0);
  }
  CResultHub hub;
  makeHub(hub);
  // The run's mesh, the collection's grid.
  ResultDataSet grid(1);
  ASSERT_TRUE(ResultReader().read_vtk_visual(q(dir / "grid.vtk"), &grid));
  kvMsh::FEDisplayMesh* initial = nullptr;
  ASSERT_TRUE(grid.getResultMesh(&initial));
  hub.setResultInitialMesh(9, initial);
  const auto out = kvRstTest::scratch("palace-" + word + "-out");
  testing::internal::CaptureStdout();
  const bool exported = hub.exportEntireResults(9, RST_VTK_LEGACY, RST_PVD_BINARY, electrostatic, q(pal), q(out), "es");
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(exported) << said;
  for (const char* f : {"es_00000.vtk", "es_00001.vtk", "es_00003.vtk"})
    EXPECT_TRUE(std::filesystem::exists(out / f)) << f;
}

}  // namespace

TEST(VtkResults, TheInitialSetOfAnElectrostaticRunIsSetOneZeroed) {
  for (const auto analysis : {kvCAE::ANALYSIS_ELECTROSTATIC, kvCAE::ANALYSIS_MAGNETOSTATIC})
    checkInitialSetOfAStaticFieldRun(analysis);
}

// VTK's reader reads the first time step of a grid that declares time values: an array given for
// a later step alone is made all the same and left holding whatever memory held (values of
// 1e-310 and 0 in place of 1 to 4 in a probe), a result out of nothing. Such a file is refused by
// the SU2 volume output and the collection readers alike; an array of the first step, one of a
// later step without time values, and the steps of one array as VTK's writer gives them read
// with the first step's values.
TEST(VtkResults, AnArrayOfALaterTimeStepAloneIsRefused) {
  const auto dir = kvRstTest::scratch("vtu-time-steps");
  const auto array = [](const char* step, const char* values) {
    return std::string("<DataArray type=\"Float64\" Name=\"pd\"") + (*step ? std::string(" TimeStep=\"") + step + "\"" : "") +
           " format=\"ascii\">" + values + "</DataArray>";
  };
  const struct {
    const char* what;
    bool timeValues;
    std::string data;
    bool refused;
  } cases[] = {
      {"a later step alone", true, array("1", "1 2 3 4"), true},
      {"a later step alone, of three", true, array("2", "1 2 3 4"), true},
      {"the first step", true, array("0", "1 2 3 4"), false},
      {"the first step and a later one", true, array("0", "1 2 3 4") + array("1", "5 6 7 8"), false},
      {"a later step without time values", false, array("1", "1 2 3 4"), false},
      {"no step", true, array("", "1 2 3 4"), false},
      // An array may list the steps it is given for: VTK reads it for each, as far as the grid
      // has time values (three here).
      {"the first step among those listed", true, array("0 1", "1 2 3 4"), false},
      {"the first step listed after a later one", true, array("2  0", "1 2 3 4"), false},
      {"later steps alone, listed", true, array("1 2", "1 2 3 4"), true},
      {"the first step listed beyond the time values", true, array("1 2 1 0", "1 2 3 4"), true},
  };
  const auto read = [](const ResultDataSet* set) {
    const ResultDataEntry* e = set ? set->getEntry("pd") : nullptr;
    if (!e && set) e = set->getEntry("EM_pd");
    return e && e->getSize() == 4 ? std::vector<double>(e->data(), e->data() + 4) : std::vector<double>{};
  };
  // The grid of a file of the type given.
  const auto grid = [](const char* type, bool timeValues, const std::string& data) {
    return std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"") + type +
           "\" version=\"0.1\" byte_order=\"LittleEndian\"><UnstructuredGrid" +
           (timeValues ? " TimeValues=\"0 1 2\"" : "") + "><Piece NumberOfPoints=\"4\" NumberOfCells=\"1\"><PointData>" +
           data +
           "</PointData><Points><DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0 1 0 0 0 1 0 "
           "0 0 1</DataArray></Points><Cells><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 3"
           "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">4</DataArray><DataArray "
           "type=\"UInt8\" Name=\"types\" format=\"ascii\">10</DataArray></Cells></Piece></UnstructuredGrid></VTKFile>\n";
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvRstTest::writeFile(dir / "flow.vtu", grid("UnstructuredGrid", c.timeValues, c.data));
    kvRstTest::writeFile(dir / "run.pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" "
                                          "file=\"flow.vtu\"/></Collection></VTKFile>\n");
    CResultHub hub;
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    ResultReader reader;
    ResultObject collection;
    testing::internal::CaptureStdout();
    const bool su2 = hub.read_result_from_file(1, 1, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_STATIC);
    const bool pvd = reader.read_VTKCollection_result(q(dir / "run.pvd"), 0, kvCAE::ANALYSIS_STATIC, &collection);
    const std::string said = testing::internal::GetCapturedStdout();
    if (c.refused) {
      EXPECT_FALSE(su2);
      EXPECT_FALSE(pvd);
      EXPECT_NE(said.find("later time steps"), std::string::npos) << said;
      continue;
    }
    ASSERT_TRUE(su2) << said;
    ASSERT_TRUE(pvd) << said;
    const std::vector<double> written{1, 2, 3, 4};
    EXPECT_EQ(read(hub.getResultObject(1)->getDataSetBySetNum(1)), written);
    EXPECT_EQ(read(collection.getDataSetBySetNum(0)), written);
  }
  // VTK's grid reader reads the grid whatever data set the file's type names (the SU2 volume
  // output, a partitioned grid's piece): a later step alone is refused all the same.
  for (const char* type : {"PolyData", "Piece", "DataArray"}) {
    SCOPED_TRACE(std::string("a grid in a file of type ") + type);
    kvRstTest::writeFile(dir / "flow.vtu", grid(type, true, array("1", "1 2 3 4")));
    CResultHub hub;
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(hub.read_result_from_file(1, 1, q(dir), RST_SU2_VTU, kvCAE::ANALYSIS_STATIC));
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("later time steps"), std::string::npos) << said;
  }
  // A collection's data set of another kind, polygons, alike.
  for (const char* step : {"1", "0"}) {
    SCOPED_TRACE(std::string("polygons of step ") + step);
    kvRstTest::writeFile(
        dir / "faces.vtp",
        std::string("<?xml version=\"1.0\"?>\n<VTKFile type=\"PolyData\" version=\"0.1\" byte_order=\"LittleEndian\">"
                    "<PolyData TimeValues=\"0 1\"><Piece NumberOfPoints=\"4\" NumberOfPolys=\"1\"><PointData>") +
            array(step, "1 2 3 4") +
            "</PointData><Points><DataArray type=\"Float64\" NumberOfComponents=\"3\" format=\"ascii\">0 0 0 1 0 0 1 1 0 "
            "0 1 0</DataArray></Points><Polys><DataArray type=\"Int64\" Name=\"connectivity\" format=\"ascii\">0 1 2 3"
            "</DataArray><DataArray type=\"Int64\" Name=\"offsets\" format=\"ascii\">4</DataArray></Polys></Piece>"
            "</PolyData></VTKFile>\n");
    kvRstTest::writeFile(dir / "faces.pvd", "<VTKFile type=\"Collection\"><Collection><DataSet timestep=\"0\" "
                                            "file=\"faces.vtp\"/></Collection></VTKFile>\n");
    ResultReader reader;
    ResultObject collection;
    testing::internal::CaptureStdout();
    const bool pvd = reader.read_VTKCollection_result(q(dir / "faces.pvd"), 0, kvCAE::ANALYSIS_STATIC, &collection);
    const std::string said = testing::internal::GetCapturedStdout();
    if (*step == '1') {
      EXPECT_FALSE(pvd);
      EXPECT_NE(said.find("later time steps"), std::string::npos) << said;
    } else {
      ASSERT_TRUE(pvd) << said;
      EXPECT_EQ(read(collection.getDataSetBySetNum(0)), (std::vector<double>{1, 2, 3, 4}));
    }
  }
}
