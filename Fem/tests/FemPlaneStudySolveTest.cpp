// Studies of a two-dimensional project ("Dimension" of the FEM project): a flat face part meshed
// by the mesh group, the study's conditions on its edges, the CalculiX deck written through the
// solution and, where a deck is written, ccx run on it and its answer compared with the closed
// form.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <BRepBuilderAPI_MakeFace.hxx>
#include <gp_Pln.hxx>

#include "Application.h"
#include "CResultHub.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemTestSupport.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "PreferenceManager.h"

namespace {

namespace fs = std::filesystem;
using meshgroup::MeshGroupTest;

constexpr double kE = 210e9, kNu = 0.3;

class PlaneStudySolveTest : public MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    // A solve collects every open project: the fixture's project of stand-ins goes.
    ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(fem->getProjectName()));
    fem = nullptr;
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
    settings = study->getSettings();
    solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    ASSERT_NE(solution, nullptr);
    kvMat::MaterialHub::initialize(0);
    auto* library = newProject<Fem::ProjectMaterial>("Materials");
    steel = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Steel"));
    ASSERT_NE(steel, nullptr);
    steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                           new kvMat::IsotropicElasticity(kE, kvUnit::UnitType(51), kNu));
    steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density,
                                           new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    settings->Solver.set_value(1L);  // CalculiX
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
    Fem::FemModelHelperBase::setRunTimeoutMs(300000);
  }
  void TearDown() override {
    if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    MeshGroupTest::TearDown();
  }

  /// The rectangle [x0, x1] x [0, h] of the plane z = 0 as a shell part of thickness t, meshed.
  Fem::FemPart* meshedRectangle(double x0, double x1, double h, double t, double size) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Section"));
    part->Shape.set_value(BRepBuilderAPI_MakeFace(gp_Pln(), x0, x1, 0.0, h).Shape());
    part->Material.set_valueId_no_event(steel->getObjectId());
    part->StructureType.set_value(1L);  // shell
    part->Thickness.set_value(t);
    parts->addObject(part);
    group->MaximumSize.set_value(size);
    group->run_global_mesh();
    EXPECT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
    return part;
  }
  template <class T>
  T* addCondition(const char* cls, const char* label, Obj::ProjectObject* part, const std::string& where) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    object->setParent(study);
    study->Member.add_value(object);
    EXPECT_FALSE(where.empty()) << label;
    object->Geometry.set_values_no_event({part}, {where});
    return object;
  }
  /// A displacement holding the components `axes` at zero on the part's sub-shape.
  Fem::FemBCDisplacement* hold(const char* label, Obj::ProjectObject* part, const std::string& where,
                               std::initializer_list<int> axes) {
    auto* d = addCondition<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", label, part, where);
    Obj::PropertyBCLength* components[] = {&d->DisplacementX, &d->DisplacementY, &d->DisplacementZ};
    for (int axis : axes) {
      components[axis]->setLoadValueType_NoEvent(kvGph::Constant);
      components[axis]->set_value(0.0);
    }
    return d;
  }
  /// The plate [1, 2] x [0, 0.5] of a Cartesian 2-D project, meshed and held at its edge x = 1;
  /// null after a failure.
  Fem::FemPart* heldCartesianPlate() {
    project->Dimension.set_value(1L);  // Cartesian 2D
    Fem::FemPart* plate = meshedRectangle(1.0, 2.0, 0.5, 0.01, 0.1);
    if (HasFailure()) return nullptr;
    hold("Root", plate, edgeAt(plate, 0, 1.0), {0, 1, 2});
    return HasFailure() ? nullptr : plate;
  }
  void markReady() {
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
  }
  fs::path studyFolder() const { return project->getProjectFolder().toStdString(); }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }

  /// A deck export into a folder of its own, as the refusal names the deck.
  struct DeckExport {
    const char* deck;
    std::function<bool(const fs::path&)> write;
  };
  /// The decks that take the mesh's coordinates as Cartesian ones.
  std::vector<DeckExport> cartesianDecks() {
    return {
        {"the CalculiX deck", [this](const fs::path& f) { return solution->exportCalculiXSolverScripts(QString::fromStdString(f.string())); }},
        {"the Abaqus deck", [this](const fs::path& f) { return solution->exportAbaqusScripts(f.c_str(), "abaqus_korvan.inp"); }},
        {"the FrontISTR input", [this](const fs::path& f) { return solution->exportFrontISTRScripts(QString::fromStdString(f.string())); }},
        {"the Nastran deck", [this](const fs::path& f) { return solution->exportNastranScripts(f.c_str(), "nastran.dat"); }},
        {"the APDL input", [this](const fs::path& f) { return solution->exportApdlScripts(QString::fromStdString(f.string())); }},
    };
  }

  /// A plate of length L, width w and thickness t meshed at `size`, held on rollers at its root
  /// (x = 0) and its side (y = 0) and pulled along x by F on its far edge.
  Fem::FemPart* pulledPlate(double L, double w, double t, double size, double F) {
    Fem::FemPart* plate = meshedRectangle(0.0, L, w, t, size);
    if (!plate) return nullptr;
    hold("Root", plate, edgeAt(plate, 0, 0.0), {0, 2});
    hold("Side", plate, edgeAt(plate, 1, 0.0), {1, 2});
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", plate, edgeAt(plate, 0, L));
    if (!pull) return nullptr;
    pull->ForceX.set_value(F);
    pull->setZeroIfBlank();
    return plate;
  }
  /// The deck's export into `folder` is refused, naming the deck and the project's Dimension,
  /// and writes nothing there.
  void expectRefused(const DeckExport& c, const fs::path& folder, const std::string& dimension) {
    SCOPED_TRACE(c.deck);
    console.errors.clear();
    EXPECT_FALSE(c.write(folder));
    EXPECT_TRUE(console.anyErrorContains(std::string("cannot write ") + c.deck)) << errors();
    EXPECT_TRUE(console.anyErrorContains("Dimension \"" + dimension + "\"")) << errors();
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
  }
  /// The study's solve stops on the Dimension before ccx runs and is not shown solved.
  void expectSolveRefused(const std::string& dimension) {
    console.errors.clear();
    solution->solve();
    EXPECT_NE(solution->getSolvedState(), 28);
    EXPECT_TRUE(console.anyErrorContains("Dimension \"" + dimension + "\"")) << errors();
    EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));
  }

  Fem::FemStudy* study = nullptr;
  Fem::FemStudySettings* settings = nullptr;
  Fem::FemSolution* solution = nullptr;
  Fem::MaterialObject* steel = nullptr;
  femtest::ConsoleCapture console;
};

// A section of a thick-walled cylinder (radii a to b, height h) in an axisymmetric project, held
// at its ends and pushed outward on its bore. The CalculiX and Abaqus mesh has no axisymmetric
// element: it wrote the section's triangles as shells of the plane with a shell section, ccx
// solved a flat plate and the study was shown solved, far from the cylinder's Lame answer; the
// FrontISTR, Nastran and APDL meshes wrote shells of the plane too. These decks are refused now,
// naming the project's Dimension, and no file of theirs is written.
TEST_F(PlaneStudySolveTest, AnAxisymmetricProjectIsRefusedByTheDecksOfShellsOfThePlane) {
  project->Dimension.set_value(7L);  // Axisymmetric
  ASSERT_STREQ(project->Dimension.get_value_asString(), "Axisymmetric");
  const double a = 0.1, b = 0.2, h = 0.05;
  Fem::FemPart* ring = meshedRectangle(a, b, h, 0.01, 0.01);
  ASSERT_FALSE(HasFailure());
  hold("Bottom", ring, edgeAt(ring, 1, 0.0), {1, 2});
  hold("Top", ring, edgeAt(ring, 1, h), {1, 2});
  auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Bore", ring, edgeAt(ring, 0, a));
  push->ForceX.set_value(5e4);
  push->setZeroIfBlank();
  ASSERT_FALSE(HasFailure());
  markReady();

  // Each deck's export into a folder of its own: refused, and nothing of it is written there.
  int n = 0;
  for (const DeckExport& c : cartesianDecks()) {
    expectRefused(c, studyFolder().parent_path() / ("export " + std::to_string(++n) + ", 2-D"), "Axisymmetric");
  }

  // The solve stops before ccx runs and the study is not shown solved.
  expectSolveRefused("Axisymmetric");
}

// A project whose Dimension reads the model's coordinates as polar or cylindrical ones (radius,
// angle, height): the decks that take them as x, y and z wrote the drawn rectangle as it stands
// and ccx solved a flat plate, shown solved, whatever the Dimension asked. Each Dimension of the
// kind refuses each of these decks by name now, before a file is written, and the solve stops
// before ccx runs.
TEST_F(PlaneStudySolveTest, APolarOrCylindricProjectIsRefusedByTheDecksOfCartesianCoordinates) {
  project->Dimension.set_value(3L);  // Polar 2D
  Fem::FemPart* plate = meshedRectangle(1.0, 2.0, 0.5, 0.01, 0.1);
  ASSERT_FALSE(HasFailure());
  hold("Root", plate, edgeAt(plate, 0, 1.0), {0, 1, 2});
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", plate, edgeAt(plate, 0, 2.0));
  pull->ForceX.set_value(1000.0);
  pull->setZeroIfBlank();
  ASSERT_FALSE(HasFailure());
  markReady();

  int n = 0;
  for (long index : {3L, 4L, 5L, 6L}) {
    project->Dimension.set_value(index);
    const std::string dimension = project->Dimension.get_value_asString();
    SCOPED_TRACE(dimension);
    for (const DeckExport& c : cartesianDecks()) {
      expectRefused(c, studyFolder().parent_path() / ("export " + std::to_string(++n) + ", polar"), dimension);
    }
    markReady();
    expectSolveRefused(dimension);
  }
}

// The Code_Aster command file models every part as a 3D solid or a DKT plate in Cartesian
// coordinates: it took the axisymmetric section as a flat plate and the polar and cylindric
// Dimensions' domains as drawn, and wrote its files. Each such Dimension refuses it by name now,
// before a file is written; a Cartesian 2-D project's plate still goes out as a DKT plate.
TEST_F(PlaneStudySolveTest, TheCodeAsterCommandFileTakesOnlyACartesianProject) {
  ASSERT_NE(heldCartesianPlate(), nullptr);
  markReady();
  const DeckExport aster{"the Code_Aster command file", [this](const fs::path& f) {
                           return solution->exportCodeAsterSolverScripts(QString::fromStdString(f.string()));
                         }};

  int n = 0;
  for (long index : {3L, 4L, 5L, 6L, 7L}) {
    project->Dimension.set_value(index);
    const std::string dimension = project->Dimension.get_value_asString();
    SCOPED_TRACE(dimension);
    expectRefused(aster, studyFolder().parent_path() / ("aster " + std::to_string(++n) + ", refused"), dimension);
  }

  project->Dimension.set_value(1L);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder().parent_path() / "aster, Cartesian 2-D";
  ASSERT_TRUE(aster.write(folder)) << errors();
  const std::string comm = femtest::fileText((folder / "korvan.comm").string());
  EXPECT_NE(comm.find("MODELISATION=\"DKT\""), std::string::npos) << comm;
}

// The flow, electromagnetic and explicit decks have no axisymmetric, polar or cylindrical
// formulation either: an SU2 configuration or OpenFOAM case of such a project solved the drawn
// section or domain in Cartesian coordinates, and each deck was reported written. Each is refused
// by name now, before a file is written; a Cartesian 2-D project still writes them (the LS-DYNA
// and MFEM inputs here).
TEST_F(PlaneStudySolveTest, TheFlowFieldAndExplicitDecksTakeOnlyACartesianProject) {
  ASSERT_NE(heldCartesianPlate(), nullptr);
  markReady();
  auto text = [](const fs::path& f) { return QString::fromStdString(f.string()); };
  const DeckExport decks[] = {
      {"the SU2 configuration", [&](const fs::path& f) { return solution->exportSu2SolverScripts(text(f)); }},
      {"the OpenFOAM case", [&](const fs::path& f) { return solution->exportOpenFoamSolverScripts(text(f)); }},
      {"the Palace configuration", [&](const fs::path& f) { return solution->exportPalaceScripts(text(f)); }},
      {"the MFEM input", [&](const fs::path& f) { return solution->exportMFEMScripts(text(f)); }},
      {"the NGSolve input", [&](const fs::path& f) { return solution->exportNgSolveScripts(text(f)); }},
      {"the OpenRadioss starter deck", [&](const fs::path& f) { return solution->exportOpenRadiossScripts(text(f)); }},
      {"the LS-DYNA deck", [&](const fs::path& f) { return solution->exportLsDynaScripts(text(f)); }},
  };

  int n = 0;
  for (long index : {3L, 4L, 5L, 6L, 7L}) {
    project->Dimension.set_value(index);
    const std::string dimension = project->Dimension.get_value_asString();
    SCOPED_TRACE(dimension);
    for (const DeckExport& c : decks) {
      markReady();
      expectRefused(c, studyFolder().parent_path() / ("deck " + std::to_string(++n) + ", refused"), dimension);
    }
  }

  project->Dimension.set_value(1L);
  for (const DeckExport& c : {decks[3], decks[6]}) {
    SCOPED_TRACE(c.deck);
    markReady();
    const fs::path folder = studyFolder().parent_path() / ("deck " + std::to_string(++n) + ", Cartesian 2-D");
    console.errors.clear();
    EXPECT_TRUE(c.write(folder)) << errors();
    EXPECT_TRUE(fs::exists(folder) && !fs::is_empty(folder));
  }
}

// The in-house solver's input of a Cartesian 2-D plate, under each MFEM mesh setting: the study
// writes the mesh file that the setting's format names, and the VTK files are read by VTK's own
// readers with the plate's area. A text the setting does not know (lower case too) gives MFEM's.
// ("Nastran" is left out: the Nastran bulk data wants a shell thickness, which the basic part data
// of this input does not carry, and the write is refused with that reason.)
TEST_F(PlaneStudySolveTest, EachMfemMeshSettingWritesItsMeshFileForTheInHouseSolver) {
  ASSERT_NE(heldCartesianPlate(), nullptr);
  const char* area = R"PY(
import sys, vtk
path, kind = sys.argv[1], sys.argv[2]
r = {'vtu': vtk.vtkXMLUnstructuredGridReader, 'pvtu': vtk.vtkXMLPUnstructuredGridReader,
     'vtk': vtk.vtkUnstructuredGridReader}[kind]()
r.SetFileName(path)
r.Update()
g = r.GetOutput()
ghosts = g.GetCellData().GetArray('vtkGhostType')
total, cells = 0.0, 0
for c in range(g.GetNumberOfCells()):
    cell = g.GetCell(c)
    if cell.GetCellDimension() != 2 or (ghosts and int(ghosts.GetTuple1(c)) & 1):
        continue
    p = [cell.GetPoints().GetPoint(k) for k in range(cell.GetNumberOfPoints())]
    for k in range(1, len(p) - 1):  # a fan of triangles from the first corner
        u = [p[k][i] - p[0][i] for i in range(3)]
        v = [p[k + 1][i] - p[0][i] for i in range(3)]
        total += 0.5 * abs(u[0] * v[1] - u[1] * v[0])
    cells += 1
print(cells, repr(total))
)PY";
  struct Setting {
    const char* text;
    const char* file;
    const char* vtkKind;  // empty: no VTK file
  };
  const Setting settingsTable[] = {{"MFEM", "mfem_korvan.mmesh", ""},     {"Kvmsh", "gmsh_korvan.msh", ""},
                                   {"PVTU", "mesh_korvan.pvtu", "pvtu"},  {"VTU", "mesh_korvan.vtu", "vtu"},
                                   {"VTK legacy", "mesh_korvan.vtk", "vtk"}, {"vtu", "mfem_korvan.mmesh", ""}};
  // The setting goes back to the default however the test ends.
  struct Restore {
    ~Restore() { Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH, QStringLiteral("MFEM")); }
  } restore;
  int n = 0;
  for (const Setting& c : settingsTable) {
    SCOPED_TRACE(c.text);
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_MFEM_MESH, QString::fromUtf8(c.text));
    markReady();
    console.errors.clear();
    const fs::path folder = studyFolder().parent_path() / ("mfem " + std::to_string(++n));
    ASSERT_TRUE(solution->exportMFEMScripts(QString::fromStdString(folder.string()))) << errors();
    const fs::path mesh = folder / c.file;
    ASSERT_TRUE(fs::is_regular_file(mesh)) << errors();
    if (!*c.vtkKind) continue;
    const femtest::ToolResult read =
        femtest::runTool(QStringLiteral(KORVAN_PYTHON3), {QStringLiteral("-c"), QString::fromUtf8(area),
                                                          QString::fromStdString(mesh.string()), QString::fromUtf8(c.vtkKind)});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::istringstream out(read.out);
    int cells = 0;
    double total = 0;
    out >> cells >> total;
    EXPECT_GT(cells, 0) << read.out;
    EXPECT_NEAR(total, 0.5, 1e-9) << read.out;
  }
}

// A solve that the project's Dimension refuses changes nothing: the CalculiX results of the
// Cartesian 2-D plate still stand after the Dimension is made polar or axisymmetric and the study
// solved again. The refusal came after the solve had deleted the study folder's solver files, so
// the last results were gone while nothing ran in their place.
TEST_F(PlaneStudySolveTest, ASolveRefusedForItsDimensionKeepsTheLastResults) {
  project->Dimension.set_value(1L);  // Cartesian 2D
  const double L = 1.0, w = 0.5, t = 0.01, F = 1000.0;
  ASSERT_NE(pulledPlate(L, w, t, L / 4, F), nullptr);
  ASSERT_FALSE(HasFailure());
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path results = studyFolder() / "calculix_korvan.frd";
  ASSERT_TRUE(fs::exists(results));
  const std::string solved = femtest::fileText(results.string());

  for (long index : {3L, 7L}) {  // Polar 2D, Axisymmetric
    project->Dimension.set_value(index);
    const std::string dimension = project->Dimension.get_value_asString();
    SCOPED_TRACE(dimension);
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains("Dimension \"" + dimension + "\"")) << errors();
    ASSERT_TRUE(fs::exists(results));
    EXPECT_EQ(femtest::fileText(results.string()), solved);
    EXPECT_TRUE(fs::exists(studyFolder() / "calculix_korvan.inp"));
  }
}

// The same refusal leaves the Cartesian 2-D project alone: its plate (length L, width w,
// thickness t) pulled in its plane by F on its far edge and held on rollers is in plane stress,
// sigma = F / (w t): ccx gives u = F x / (E w t) along and v = -nu F y / (E w t) across.
TEST_F(PlaneStudySolveTest, ACartesian2DPlatePulledInItsPlaneIsInPlaneStressFOverA) {
  project->Dimension.set_value(1L);  // Cartesian 2D
  ASSERT_EQ(project->getDimension(), 2);
  const double L = 1.0, w = 0.5, t = 0.01, F = 1000.0;
  Fem::FemPart* plate = pulledPlate(L, w, t, L / 8, F);
  ASSERT_NE(plate, nullptr);
  ASSERT_FALSE(HasFailure());
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = studyFolder();
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                              QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
  auto nodal = [&](const char* name) {
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    if (!kvRst::GetResultHub().get_nodal_solution(solution->getObjectId(), 1, name, &values, count, components) ||
        !values)
      return std::vector<double>();
    return std::vector<double>(values, values + count);
  };
  const std::vector<double> u = nodal("U"), v = nodal("V");
  // The mesh file's nodes in ascending id, the order of ccx's results.
  std::map<unsigned, std::vector<double>> nodes;
  {
    std::istringstream in(femtest::fileText((folder / "mesh_korvan.inp").string()));
    std::string line;
    bool inNodes = false;
    while (std::getline(in, line)) {
      if (line.rfind("**", 0) == 0) continue;
      if (!line.empty() && line[0] == '*') {
        inNodes = line == "*NODE";
        continue;
      }
      if (!inNodes) continue;
      std::replace(line.begin(), line.end(), ',', ' ');
      std::istringstream fields(line);
      unsigned id = 0;
      double x = 0, y = 0, z = 0;
      if (fields >> id >> x >> y >> z) nodes[id] = {x, y, z};
    }
  }
  ASSERT_FALSE(nodes.empty());
  ASSERT_EQ(u.size(), nodes.size());
  ASSERT_EQ(v.size(), nodes.size());
  const double strain = F / (kE * w * t);
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    EXPECT_NEAR(u[i], strain * xyz[0], 1e-3 * strain * L) << "node " << id;
    EXPECT_NEAR(v[i], -kNu * strain * xyz[1], 1e-3 * strain * L) << "node " << id;
    ++i;
  }
}

}  // namespace

// A deck writer reads the case anew on every request and keeps nothing between requests: each
// deck written a second time, after the other decks were written in between, holds the same
// bytes as the first time (apart from a time of writing in its header, and the LS-DYNA mesh's
// comment naming the id of the mesh assembled for that write).
TEST_F(PlaneStudySolveTest, EachDeckWrittenAgainAfterTheOthersHoldsTheSameBytes) {
  project->Dimension.set_value(1L);  // Cartesian 2D
  ASSERT_NE(pulledPlate(1.0, 0.5, 0.01, 0.25, 1000.0), nullptr);
  ASSERT_FALSE(HasFailure());
  std::vector<DeckExport> decks = cartesianDecks();
  decks.push_back({"the LS-DYNA deck", [this](const fs::path& f) {
                     return solution->exportLsDynaScripts(QString::fromStdString(f.string()));
                   }});
  const auto written = [&](const fs::path& folder) {
    std::map<std::string, std::string> files = femtest::folderContents(folder);
    // A header's time of writing differs from write to write.
    const std::regex stamp("[0-9]{4}-[A-Z][a-z]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}");
    const std::regex assembled("written by KORVAN, part id [0-9]+");
    for (auto& [name, text] : files)
      text = std::regex_replace(std::regex_replace(text, stamp, "<time>"), assembled, "<assembled mesh>");
    return files;
  };
  const fs::path root = studyFolder().parent_path();
  std::vector<std::map<std::string, std::string>> first;
  for (int round = 0; round < 2; ++round) {
    for (std::size_t k = 0; k < decks.size(); ++k) {
      SCOPED_TRACE(decks[k].deck);
      const fs::path folder = root / ("deck " + std::to_string(k) + " write " + std::to_string(round));
      markReady();
      console.errors.clear();
      ASSERT_TRUE(decks[k].write(folder)) << errors();
      const std::map<std::string, std::string> files = written(folder);
      ASSERT_FALSE(files.empty());
      if (round == 0) {
        first.push_back(files);
        continue;
      }
      EXPECT_EQ(femtest::changedPaths(first[k], files), "");
      for (const auto& [name, text] : files) {
        if (!first[k].count(name)) continue;
        EXPECT_EQ(text, first[k].at(name)) << name;
      }
    }
  }
}
