// The OpenFOAM case of a flow study whose openings are an inlet and an outlet condition: their
// rows reach the fields as an inlet and an outlet, not as walls, and OpenFOAM reads the case.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <TopoDS_Shape.hxx>

#include "Application.h"
#include "Fem/FemBCFlow.h"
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
#include "MatPropFluid.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kFoamBashrc = "/usr/share/openfoam/etc/bashrc";

class OpenFoamOpeningsTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(1);  // SI
    ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(fem->getProjectName()));
    fem = nullptr;
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
    solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    ASSERT_NE(solution, nullptr);
    kvMat::MaterialHub::initialize(0);
    auto* library = newProject<Fem::ProjectMaterial>("Materials");
    water = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Water"));
    ASSERT_NE(water, nullptr);
    water->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density,
                                           new kvMat::Density(1000.0, kvUnit::UnitType(10)));
    project->PhysicsType.set_value(3L);  // fluid

    box = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Duct"));
    box->Shape.set_value(radius > 0.0 ? BRepPrimAPI_MakeCylinder(radius, length).Shape()
                                      : BRepPrimAPI_MakeBox(width, height > 0.0 ? height : width, length).Shape());
    box->Material.set_valueId_no_event(water->getObjectId());
    parts->addObject(box);
    group->MaximumSize.set_value(cellSize);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    MeshGroupTest::TearDown();
  }

  /// The name of the box's face that lies at height z.
  std::string faceAt(double z) const { return faceAt(2, z); }
  /// The name of the box's face whose coordinate `axis` (0 x, 1 y, 2 z) is `at`.
  std::string faceAt(int axis, double at) const {
    const KMESHDataMesh* data = group->getKMeshByPartId(box->getObjectId())->get_data_mesh();
    for (unsigned index = 1; index <= 6; ++index) {
      std::vector<unsigned> ids;
      group->getElemIdsBySubshapeIdx(box->getObjectId(), kvMsh::kvShapeFace, index, ids);
      bool all = !ids.empty();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = data->get_elem_by_id(id);
        all = all && e;
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i) {
          const KMDataMeshNode* node = e->get_mesh_node(i);
          all = all && std::abs((axis == 0 ? node->X() : axis == 1 ? node->Y() : node->Z()) - at) < 1e-9;
        }
      }
      if (all) return "Face" + std::to_string(index);
    }
    return "";
  }
  template <class T>
  T* condition(const char* cls, const char* label, const std::string& face) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    EXPECT_FALSE(face.empty()) << label;
    object->setParent(study);
    study->Member.add_value(object);
    object->Geometry.set_values_no_event({box}, {face});
    return object;
  }
  /// A part of water in the parts, its shape to be set.
  Fem::FemPart* addPart(const char* label) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", label));
    EXPECT_NE(part, nullptr) << label;
    if (!part) return nullptr;
    part->Material.set_valueId_no_event(water->getObjectId());
    parts->addObject(part);
    return part;
  }
  /// The velocity inlet "In" of 1 mm/s at the duct's face z = 0 and the outlet "Out" at
  /// `pressure` (Pa) at z = `kLength`.
  std::pair<Fem::FemBCInlet*, Fem::FemBCOutlet*> openTheDuct(double pressure) {
    auto* inlet = condition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", faceAt(0.0));
    auto* outlet = condition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", faceAt(kLength));
    if (!inlet || !outlet) return {inlet, outlet};
    inlet->Type.set_value(2L);  // "Velocity"
    inlet->Temperature.set_value(293.15);
    inlet->VelocityZ.set_value(0.001);
    outlet->Pressure.set_value(pressure);
    return {inlet, outlet};
  }
  /// Meshes the parts anew for a new export, the old case and messages gone.
  void remesh() {
    fs::remove_all(foamCase());
    group->run_global_mesh();
    for (unsigned id : project->getUnsuppressedPartIds()) ASSERT_TRUE(group->isPartMeshed(id)) << id;
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
    console.errors.clear();
  }
  /// An L-shaped prism `kLength` long about the duct's corner at x = y = 0: its inner faces are
  /// the planes x = `inner` and y = `inner`, its outer ones x = y = 0.12.
  static TopoDS_Shape corner(double inner) {
    constexpr double outer = 0.12;
    BRepBuilderAPI_MakePolygon outline;
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {inner, 0}, {outer, 0}, {outer, outer}, {0, outer}, {0, inner}, {inner, inner}})
      outline.Add(gp_Pnt(x, y, 0));
    outline.Close();
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 0, kLength)).Shape();
  }
  /// A ring `kLength` long about the duct's axis, of radii `inner` and `outer`.
  TopoDS_Shape ring(double inner, double outer) const {
    const gp_Ax2 axis(gp_Pnt(width / 2, width / 2, 0), gp_Dir(0, 0, 1));
    return BRepAlgoAPI_Cut(BRepPrimAPI_MakeCylinder(axis, outer, kLength).Shape(),
                           BRepPrimAPI_MakeCylinder(axis, inner, kLength).Shape())
        .Shape();
  }
  /// The study made transient, ending at `endTime` (s); its settings.
  Fem::FemStudySettings* transientStudy(double endTime) {
    project->AnalysisType.set_value(1L);  // "Transient"
    Fem::FemStudySettings* settings = study->getSettings();
    if (settings) settings->CurrentEndTime.set_value(endTime);
    return settings;
  }
  fs::path foamCase() const { return fs::path(project->getProjectFolder().toStdString()) / "korvan_openfoam_case"; }
  /// Exports the case of the study as it stands, the messages of earlier exports gone.
  bool exported() {
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
    console.errors.clear();
    return solution->exportOpenFoamSolverScripts(QString());
  }
  /// What was put aside in the folder while the case was written is gone, whether it came back
  /// or not.
  static void expectNoStash(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
      EXPECT_NE(entry.path().filename().string().rfind(".last-run", 0), 0u) << entry.path();
  }
  /// A command line of OpenFOAM's tools, run in the case folder.
  femtest::ToolResult foamIn(const std::string& command, int timeoutMs = 120000) const {
    const std::string script = std::string("source ") + kFoamBashrc + " >/dev/null 2>&1; cd \"$1\" && " + command;
    return femtest::runTool(QStringLiteral("/bin/bash"),
                            {QStringLiteral("-c"), QString::fromStdString(script), QStringLiteral("foam"),
                             QString::fromStdString(foamCase().string())},
                            timeoutMs);
  }
  /// An OpenFOAM tool on the case, run in the case folder: OpenFOAM strips the blanks and commas
  /// out of the working folder's path and stops when the folder it gets is not there.
  femtest::ToolResult foam(const char* tool) const {
    const std::string script =
        std::string("source ") + kFoamBashrc + " >/dev/null 2>&1; cd \"$1\" && " + tool + " -case \"$1\"";
    return femtest::runTool(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromStdString(script),
                                                          QString::fromLatin1(tool),
                                                          QString::fromStdString(foamCase().string())});
  }
  /// OpenFOAM's checkMesh finds the case's mesh sound.
  void expectMeshOk() const {
    const femtest::ToolResult check = foam("checkMesh");
    ASSERT_TRUE(check.finished) << check.err;
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    EXPECT_NE(check.out.find("Mesh OK."), std::string::npos) << check.out;
  }
  /// The entry of the condition's patch in a field file of the case.
  std::string entry(const char* field, const Fem::FemBoundaryCondition* bc) const {
    const std::string text = femtest::fileText((foamCase() / field).string());
    const std::string name = "    ID_" + std::to_string(bc->getObjectId()) + "\n";
    const std::size_t at = text.find(name);
    return at == std::string::npos ? std::string() : text.substr(at, text.find('}', at) - at);
  }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }

  static constexpr double kLength = 0.1;
  /// The duct: a square of side `width`, `length` long along z, meshed with cells of `cellSize`.
  double width = 0.05, length = kLength, cellSize = 0.025;
  double height = 0.0;  ///< the side along y when it is not `width`
  double radius = 0.0;  ///< when given, the duct is a pipe of this radius about the z axis
  Fem::MaterialObject* water = nullptr;
  Fem::FemStudy* study = nullptr;
  Fem::FemSolution* solution = nullptr;
  Fem::FemPart* box = nullptr;
  femtest::ConsoleCapture console;
  kvUnit::UnitSystemsDS savedUnits{};
};

TEST_F(OpenFoamOpeningsTest, AVelocityInletAndAPressureOutletOpenTheDuct) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const auto [inlet, outlet] = openTheDuct(5.0);
  ASSERT_FALSE(HasFailure());
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  ASSERT_TRUE(solution->exportOpenFoamSolverScripts(QString())) << errors();

  const struct {
    const Fem::FemBoundaryCondition* bc;
    const char* field;
    const char* lines;
  } cases[] = {
      {inlet, "0/U", "type            fixedValue;\n        value           uniform ( 0 0 0.001 );"},
      {inlet, "0/p", "type            zeroGradient;"},
      {outlet, "0/U", "type            inletOutlet;"},
      // 5 Pa of water: OpenFOAM's p is the pressure over the density.
      {outlet, "0/p", "type            fixedValue;\n        value           uniform 0.005;"},
  };
  for (const auto& c : cases) {
    const std::string text = entry(c.field, c.bc);
    EXPECT_NE(text.find(c.lines), std::string::npos) << c.field << "\n" << text;
  }
  const std::string boundary = femtest::fileText((foamCase() / "constant/polyMesh/boundary").string());
  for (const Fem::FemBoundaryCondition* bc : {static_cast<const Fem::FemBoundaryCondition*>(inlet),
                                               static_cast<const Fem::FemBoundaryCondition*>(outlet)}) {
    const std::string name = "ID_" + std::to_string(bc->getObjectId());
    const std::size_t at = boundary.find("    " + name + "\n");
    ASSERT_NE(at, std::string::npos) << boundary;
    EXPECT_NE(boundary.substr(at, boundary.find('}', at) - at).find("type            patch;"), std::string::npos)
        << boundary;
  }

  expectMeshOk();
  // simpleFoam reads the fields and takes the study's iterations with them.
  const femtest::ToolResult solve = foam("simpleFoam");
  ASSERT_TRUE(solve.finished) << solve.err;
  EXPECT_EQ(solve.exitCode, 0) << solve.out << solve.err;
  EXPECT_NE(solve.out.find("End"), std::string::npos) << solve.out;
}

// The steady study's "Number of Iterations" (250 unless the user sets another) is the number of
// simpleFoam's iterations, where the case ran the pseudo end time 1 of the static step: one
// iteration, its fields written at time 1 as if solved.
TEST_F(OpenFoamOpeningsTest, ASteadyStudyRunsItsNumberOfIterations) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  Fem::FemStudySettings* settings = study->getSettings();
  ASSERT_NE(settings, nullptr);
  const std::regex endTime("\\nendTime +([^;]+);");
  std::smatch m;
  for (const long iterations : {250L, 40L}) {
    SCOPED_TRACE(iterations);
    settings->TotalIterations.set_value(iterations);
    ASSERT_TRUE(exported()) << errors();
    const std::string control = femtest::fileText((foamCase() / "system/controlDict").string());
    ASSERT_TRUE(std::regex_search(control, m, endTime)) << control;
    EXPECT_EQ(m[1].str(), std::to_string(iterations)) << control;
  }
  const femtest::ToolResult solve = foam("simpleFoam");
  ASSERT_TRUE(solve.finished) << solve.err;
  ASSERT_EQ(solve.exitCode, 0) << solve.out << solve.err;
  EXPECT_TRUE(fs::exists(foamCase() / "40" / "U"));
  EXPECT_FALSE(fs::exists(foamCase() / "41"));
  // The pseudo-time steps on the way are no results: only the last iteration is written.
  EXPECT_FALSE(fs::exists(foamCase() / "39"));
  EXPECT_FALSE(fs::exists(foamCase() / "1"));
}

// A transient flow study goes to pisoFoam with the study's end time and time step: pisoFoam
// steps from 0 to that end time in the study's steps and writes each of them.
TEST_F(OpenFoamOpeningsTest, ATransientStudyStepsToItsEndTime) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  Fem::FemStudySettings* settings = transientStudy(0.05);
  ASSERT_NE(settings, nullptr);
  settings->AutoTimeStepping.set_value(2L);  // off: steps of the time step given
  settings->DefinedBy.set_value(1L);
  settings->TimeStep.set_value(0.01);
  openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(exported()) << errors();
  const std::string control = femtest::fileText((foamCase() / "system/controlDict").string());
  EXPECT_NE(control.find("application     pisoFoam;"), std::string::npos) << control;
  EXPECT_NE(control.find("endTime         0.05;\ndeltaT          0.01;\n"), std::string::npos) << control;
  const femtest::ToolResult solve = foam("pisoFoam");
  ASSERT_TRUE(solve.finished) << solve.err;
  ASSERT_EQ(solve.exitCode, 0) << solve.out << solve.err;
  for (const char* time : {"0.01", "0.02", "0.03", "0.04", "0.05"})
    EXPECT_TRUE(fs::exists(foamCase() / time / "U")) << time;
  EXPECT_FALSE(fs::exists(foamCase() / "0.06"));
}

// A transient study whose time stepping is program controlled divides its step into ten, as the
// CalculiX step does: the study of 0.05 s goes to pisoFoam in steps of 0.005 s, where the case
// took the fixed 0.1 s of the program's substep defaults, longer than the study, and pisoFoam
// ended at once without a step.
TEST_F(OpenFoamOpeningsTest, AProgramControlledTransientStudyTakesATenthOfItsStep) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  Fem::FemStudySettings* settings = transientStudy(0.05);
  ASSERT_NE(settings, nullptr);
  ASSERT_EQ(settings->AutoTimeStepping.get_value(), 0L);  // "Program Controlled"
  openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(exported()) << errors();
  const std::string control = femtest::fileText((foamCase() / "system/controlDict").string());
  EXPECT_NE(control.find("endTime         0.05;\ndeltaT          0.005;\n"), std::string::npos) << control;
  const femtest::ToolResult solve = foam("pisoFoam");
  ASSERT_TRUE(solve.finished) << solve.err;
  ASSERT_EQ(solve.exitCode, 0) << solve.out << solve.err;
  EXPECT_TRUE(fs::exists(foamCase() / "0.05" / "U"));
}

// The case is one fluid region, and each part is meshed on its own: where two parts meet, the
// mesh holds two faces that no cell shares, which OpenFOAM takes for walls. A duct of two boxes
// end to end refuses the case, naming both, where it was written, checkMesh found two regions,
// and simpleFoam ran the inflow into a closed box (continuity errors of 1e60) and ended as if
// solved. Parts apart from each other are ducts of their own and are written, also where their
// bounding boxes overlap (an L around the duct's corner, a ring around it), which refused them.
TEST_F(OpenFoamOpeningsTest, TwoPartsThatMeetRefuseTheCase) {
  Fem::FemPart* second = addPart("Extension");
  openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  const double w = width;
  const struct {
    const char* name;
    TopoDS_Shape shape;
    bool meet;
  } cases[] = {
      {"end to end", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, kLength), w, w, kLength).Shape(), true},
      {"apart", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 2 * kLength), w, w, kLength).Shape(), false},
      {"along an edge", BRepPrimAPI_MakeBox(gp_Pnt(w, w, 0), w, w, kLength).Shape(), true},
      {"overlapping", BRepPrimAPI_MakeBox(gp_Pnt(0, 0, kLength / 2), w, w, kLength).Shape(), true},
      {"inside", BRepPrimAPI_MakeBox(gp_Pnt(0.01, 0.01, 0.02), 0.02, 0.02, 0.04).Shape(), true},
      {"an L around the corner, 10 mm away", corner(w + 0.01), false},
      {"an L around the corner, touching", corner(w), true},
      {"a ring around the duct, 10 mm away", ring(0.045, 0.08), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    second->Shape.set_value(c.shape);
    ASSERT_NO_FATAL_FAILURE(remesh());
    const bool written = solution->exportOpenFoamSolverScripts(QString());
    EXPECT_EQ(written, !c.meet) << errors();
    EXPECT_EQ(fs::exists(foamCase() / "0/U"), !c.meet);
    if (c.meet) {
      EXPECT_NE(errors().find("the parts \"Duct\" and \"Extension\" meet"), std::string::npos) << errors();
      continue;
    }
    EXPECT_EQ(errors(), "");
    if (!written || !fs::exists(kFoamBashrc)) continue;
    expectMeshOk();
  }
}

// The SU2 mesh is assembled from the parts' own meshes as the OpenFOAM one is: where two parts
// meet, its points are there twice, once for each part, and the faces between them belong to no
// marker and to no two cells, so that no flow passes from one part into the other (meshio read the
// mesh of a duct of two boxes end to end as two regions of cells that share no point, with 16
// points at the joint in 8 places and its 6 faces of the second box in no marker). A study whose parts
// meet refuses the SU2 configuration, naming both; parts apart from each other are written.
TEST_F(OpenFoamOpeningsTest, TwoPartsThatMeetRefuseTheSu2Configuration) {
  Fem::FemPart* second = addPart("Extension");
  openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  const fs::path folder = project->getProjectFolder().toStdString();
  for (const bool meet : {true, false}) {
    SCOPED_TRACE(meet ? "end to end" : "apart");
    second->Shape.set_value(
        BRepPrimAPI_MakeBox(gp_Pnt(0, 0, meet ? kLength : 2 * kLength), width, width, kLength).Shape());
    ASSERT_NO_FATAL_FAILURE(remesh());
    fs::remove(folder / "su2_korvan.cfg");
    EXPECT_EQ(solution->exportSu2SolverScripts(QString()), !meet) << errors();
    EXPECT_EQ(fs::exists(folder / "su2_korvan.cfg"), !meet);
    if (meet) {
      EXPECT_NE(errors().find("the parts \"Duct\" and \"Extension\" meet"), std::string::npos) << errors();
    } else {
      EXPECT_EQ(errors(), "");
    }
  }
}

// SU2 stops at a marker of its mesh that its configuration does not name: the duct's mesh and
// configuration name the same markers, the inlet's and the outlet's. The duct's sides, on which
// the study has no condition, lie in no marker, and the export says so.
TEST_F(OpenFoamOpeningsTest, TheSu2ConfigurationNamesTheMarkersOfItsMesh) {
  const auto [inlet, outlet] = openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  console.warnings.clear();
  const fs::path folder = project->getProjectFolder().toStdString();
  ASSERT_TRUE(solution->exportSu2SolverScripts(QString())) << errors();
  const std::string config = femtest::fileText((folder / "su2_korvan.cfg").string());
  const std::string mesh = femtest::fileText((folder / "mesh_korvan.su2").string());
  std::set<std::string> named, tagged;
  std::istringstream lines(config);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("MARKER_", 0) != 0) continue;
    const std::regex id("ID_\\d+");
    for (auto it = std::sregex_iterator(line.begin(), line.end(), id); it != std::sregex_iterator(); ++it)
      named.insert(it->str());
  }
  const std::regex tag("(^|\\n)MARKER_TAG= (\\S+)");
  for (auto it = std::sregex_iterator(mesh.begin(), mesh.end(), tag); it != std::sregex_iterator(); ++it)
    tagged.insert((*it)[2].str());
  const std::set<std::string> openings = {"ID_" + std::to_string(inlet->getObjectId()),
                                          "ID_" + std::to_string(outlet->getObjectId())};
  EXPECT_EQ(tagged, openings) << mesh.substr(mesh.find("NMARK"));
  EXPECT_EQ(named, openings) << config;
  std::string warnings;
  for (const std::string& w : console.warnings) warnings += w;
  EXPECT_NE(warnings.find("boundary face(s) of the cells lie in no marker"), std::string::npos) << warnings;
}

// Of three parts whose boxes all meet, the refusal names the two that touch, not the first two
// whose boxes meet.
TEST_F(OpenFoamOpeningsTest, TheRefusalNamesThePartsThatTouch) {
  addPart("Corner")->Shape.set_value(corner(width + 0.01));
  Fem::FemPart* third = addPart("Extension");
  openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  const struct {
    TopoDS_Shape shape;
    const char* message;
  } cases[] = {
      // On top of the duct.
      {BRepPrimAPI_MakeBox(gp_Pnt(0, 0, kLength), width, width, kLength).Shape(),
       "the parts \"Duct\" and \"Extension\" meet"},
      // On top of the L's arm along y, 10 mm from the duct's top.
      {BRepPrimAPI_MakeBox(gp_Pnt(width + 0.01, 0, kLength), 0.05, 0.05, kLength).Shape(),
       "the parts \"Corner\" and \"Extension\" meet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    third->Shape.set_value(c.shape);
    ASSERT_NO_FATAL_FAILURE(remesh());
    EXPECT_FALSE(solution->exportOpenFoamSolverScripts(QString()));
    EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
  }
}

TEST_F(OpenFoamOpeningsTest, AMassFlowInletRefusesTheCase) {
  auto* inlet = condition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", faceAt(0.0));
  condition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", faceAt(kLength))->Pressure.set_value(0.0);
  ASSERT_FALSE(HasFailure());
  inlet->Type.set_value(1L);  // "Mass Flow"
  inlet->Density.set_value(1000.0);
  inlet->VelocityZ.set_value(0.001);
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  console.errors.clear();
  EXPECT_FALSE(solution->exportOpenFoamSolverScripts(QString()));
  EXPECT_NE(errors().find("the inlet \"In\" is a mass-flow inlet"), std::string::npos) << errors();
  // The mesh written before the refusal goes with the case folder it made.
  EXPECT_FALSE(fs::exists(foamCase())) << foamCase();
}

// The mesh goes into the case before the case writer looks at the conditions. A case written
// anew with another mesh and refused keeps the mesh of the last case, the one its fields and
// dictionaries were written for, where the refused write left the new mesh (2098 faces in place
// of 204) beside the old 0 and system folders.
TEST_F(OpenFoamOpeningsTest, ARefusedCaseKeepsTheMeshOfTheLastOne) {
  const auto [inlet, outlet] = openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  const fs::path polyMesh = foamCase() / "constant/polyMesh";
  auto meshFiles = [&] {
    std::vector<std::pair<std::string, std::string>> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(polyMesh))
      files.emplace_back(entry.path().filename().string(), femtest::fileText(entry.path().string()));
    std::sort(files.begin(), files.end());
    return files;
  };
  ASSERT_TRUE(exported()) << errors();
  const auto lastMesh = meshFiles();
  ASSERT_EQ(lastMesh.size(), 5u);
  const std::string inletPatch = "ID_" + std::to_string(inlet->getObjectId());

  group->MaximumSize.set_value(cellSize / 2);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
  inlet->Type.set_value(1L);  // "Mass Flow"
  inlet->Density.set_value(1000.0);
  EXPECT_FALSE(exported());
  EXPECT_NE(errors().find("is a mass-flow inlet"), std::string::npos) << errors();
  const auto refused = meshFiles();
  ASSERT_EQ(refused.size(), lastMesh.size());
  for (std::size_t i = 0; i < refused.size(); ++i)
    EXPECT_TRUE(refused[i] == lastMesh[i]) << refused[i].first << " is not the last mesh's";
  expectNoStash(foamCase() / "constant");
  if (fs::exists(kFoamBashrc)) expectMeshOk();

  // Written, the case takes the new mesh.
  inlet->Type.set_value(2L);  // "Velocity"
  ASSERT_TRUE(exported()) << errors();
  EXPECT_TRUE(meshFiles() != lastMesh);
  EXPECT_NE(femtest::fileText((polyMesh / "boundary").string()).find(inletPatch), std::string::npos);
  expectNoStash(foamCase() / "constant");
}

// A case whose writing fails among its dictionaries (a folder in the way of one of them) gets
// the last case back whole: its mesh and every dictionary the failed write had replaced, where
// the mesh came back beside the new controlDict, fvSchemes, ... and 0/U of the failed write. A
// dictionary the last case did not have goes again.
TEST_F(OpenFoamOpeningsTest, ACaseThatFailsAmongItsDictionariesKeepsTheLastCaseWhole) {
  const auto [inlet, outlet] = openTheDuct(0.0);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(exported()) << errors();
  const struct {
    const char* blocked;
    const char* missing;  // a dictionary of the last case taken away before the write
  } cases[] = {{"0/p", nullptr}, {"constant/turbulenceProperties", "system/fvSchemes"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocked);
    fs::remove(foamCase() / c.blocked);
    fs::create_directories(foamCase() / c.blocked / "in the way");
    if (c.missing) fs::remove(foamCase() / c.missing);
    const std::map<std::string, std::string> last = femtest::folderContents(foamCase());
    // Meshed anew in finer cells and driven faster: every file of the case would change.
    cellSize /= 1.5;
    group->MaximumSize.set_value(cellSize);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
    inlet->VelocityZ.set_value(inlet->VelocityZ.get_value() * 2);
    EXPECT_FALSE(exported());
    EXPECT_NE(errors().find(c.blocked), std::string::npos) << errors();
    EXPECT_EQ(femtest::changedPaths(last, femtest::folderContents(foamCase())), "");
    for (const char* folder : {"", "constant", "system", "0"}) expectNoStash(foamCase() / folder);
    fs::remove_all(foamCase() / c.blocked);
  }
  // Written, the case is whole again.
  ASSERT_TRUE(exported()) << errors();
  for (const char* file : {"0/p", "constant/turbulenceProperties", "system/fvSchemes"})
    EXPECT_TRUE(fs::is_regular_file(foamCase() / file)) << file;
}

// The time folders and processor folders of a run belong to the case it ran on: written anew,
// the case holds none of them, so that the next run (or a reader of the last time) does not
// take the old run's fields for its own, while the folders the user keeps beside them stay. A
// write that is refused leaves the last run as it was.
TEST_F(OpenFoamOpeningsTest, WritingTheCaseAgainLeavesNoTimesOfTheLastRun) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  auto* inlet = condition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", faceAt(0.0));
  condition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", faceAt(kLength))->Pressure.set_value(0.0);
  ASSERT_FALSE(HasFailure());
  inlet->Type.set_value(2L);  // "Velocity"
  inlet->Temperature.set_value(293.15);
  inlet->VelocityZ.set_value(0.001);
  auto times = [&](const char* options) {
    const femtest::ToolResult list = foamIn(std::string("foamListTimes ") + options);
    EXPECT_EQ(list.exitCode, 0) << list.out << list.err;
    return list.out;
  };
  ASSERT_TRUE(exported()) << errors();
  // A run of three iterations, decomposed as for a parallel one (in two slabs: Debian's OpenFOAM
  // has no scotch), and times of other runs.
  femtest::writeText((foamCase() / "system/decomposeSlabs").string(),
                     "FoamFile { version 2.0; format ascii; class dictionary; object decomposeParDict; }\n"
                     "numberOfSubdomains 2;\nmethod simple;\nsimpleCoeffs { n (1 1 2); delta 0.001; }\n");
  const femtest::ToolResult run = foamIn(
      "foamDictionary system/controlDict -entry endTime -set 3 >/dev/null && "
      "foamDictionary system/controlDict -entry writeInterval -set 1 >/dev/null && simpleFoam >/dev/null && "
      "decomposePar -force -time 0:3 -decomposeParDict system/decomposeSlabs >/dev/null");
  ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
  // Decomposed as well for the collated file handler, in one folder for all processors and in one
  // per group of I/O ranks (decomposePar takes the uncollated folders aside meanwhile).
  const femtest::ToolResult collated = foamIn(
      "mv processor0 keep0 && mv processor1 keep1 && "
      "decomposePar -fileHandler collated -time 0:3 -decomposeParDict system/decomposeSlabs >/dev/null && "
      "mv processors2 keepCollated && "
      "decomposePar -fileHandler collated -ioRanks '(0 1)' -time 0:3 -decomposeParDict system/decomposeSlabs "
      ">/dev/null && mv keepCollated processors2 && mv keep0 processor0 && mv keep1 processor1");
  ASSERT_EQ(collated.exitCode, 0) << collated.out << collated.err;
  const char* decomposed[] = {"processor0", "processor1", "processors2", "processors2_0-0", "processors2_1-1"};
  for (const char* time : {"0.5", "1e-05", "100"}) fs::copy(foamCase() / "3", foamCase() / time);
  // What the user keeps in the case.
  const char* kept[] = {"0.orig", "processor", "processorA", "processors", "processors2a", "run2", "4a"};
  for (const char* name : kept) {
    fs::create_directories(foamCase() / name);
    femtest::writeText((foamCase() / name / "notes").string(), name);
  }
  femtest::writeText((foamCase() / "7").string(), "a file, not a time");
  const std::string lastRun = "0.5\n1\n2\n3\n100\n";
  ASSERT_EQ(times(""), "1e-05\n" + lastRun);
  ASSERT_EQ(times("-processor"), "1\n2\n3\n");
  const std::string lastFields = femtest::fileText((foamCase() / "3/U").string());

  // Refused after the mesh, meshed anew in finer cells, was written: the last run stays, with the
  // mesh its fields are on.
  const std::map<std::string, std::string> lastMesh = femtest::folderContents(foamCase() / "constant/polyMesh");
  group->MaximumSize.set_value(0.6 * cellSize);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()));
  inlet->Type.set_value(1L);  // "Mass Flow"
  inlet->Density.set_value(1000.0);
  EXPECT_FALSE(exported());
  EXPECT_NE(errors().find("is a mass-flow inlet"), std::string::npos) << errors();
  EXPECT_EQ(times(""), "1e-05\n" + lastRun);
  EXPECT_EQ(times("-processor"), "1\n2\n3\n");
  EXPECT_EQ(femtest::fileText((foamCase() / "3/U").string()), lastFields);
  EXPECT_EQ(femtest::changedPaths(lastMesh, femtest::folderContents(foamCase() / "constant/polyMesh")), "");
  for (const char* name : decomposed) EXPECT_TRUE(fs::is_directory(foamCase() / name)) << name;
  // OpenFOAM reads the last run's fields on it (on the finer mesh: "size 83 is not equal to the
  // given value of 342").
  const femtest::ToolResult lastFieldsRead = foamIn("foamToVTK -time 3");
  EXPECT_EQ(lastFieldsRead.exitCode, 0) << lastFieldsRead.out << lastFieldsRead.err;
  expectNoStash(foamCase());
  expectNoStash(foamCase() / "constant");

  inlet->Type.set_value(2L);
  ASSERT_TRUE(exported()) << errors();
  EXPECT_EQ(times(""), "");
  EXPECT_EQ(times("-withZero"), "0\n");
  for (const char* name : decomposed) EXPECT_FALSE(fs::exists(foamCase() / name)) << name;
  for (const char* name : kept) EXPECT_EQ(femtest::fileText((foamCase() / name / "notes").string()), name);
  EXPECT_EQ(femtest::fileText((foamCase() / "7").string()), "a file, not a time");
  for (const char* entry : {"0/U", "0/p", "constant/polyMesh/boundary", "system/controlDict"})
    EXPECT_TRUE(fs::is_regular_file(foamCase() / entry)) << entry;
  expectNoStash(foamCase());
  // A run of the case written anew lists its own times alone.
  const femtest::ToolResult again =
      foamIn("foamDictionary system/controlDict -entry endTime -set 2 >/dev/null && "
             "foamDictionary system/controlDict -entry writeInterval -set 1 >/dev/null && simpleFoam >/dev/null");
  ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
  EXPECT_EQ(times(""), "1\n2\n");
  // and decomposes for a parallel run as a case never decomposed ("Case is already decomposed"
  // where a decomposition of the last case stood).
  const femtest::ToolResult decomposedAgain =
      foamIn("decomposePar -fileHandler collated -decomposeParDict system/decomposeSlabs");
  EXPECT_EQ(decomposedAgain.exitCode, 0) << decomposedAgain.out << decomposedAgain.err;
}

// Fully developed laminar flow through a square duct: a uniform inflow at the base, a fixed
// pressure at the top, walls around. simpleFoam run on the case the study writes gives the
// pressure drop of the rectangular-duct series for the material's viscosity and density, the
// outlet at the pressure of the outlet condition, and the inflow, all of which leaves again.
class LaminarDuctTest : public OpenFoamOpeningsTest {
 protected:
  LaminarDuctTest() {
    width = 0.01;
    length = 0.04;
    cellSize = 0.002;
  }
  /// The sum of a patch's face fluxes in a phi file.
  static double patchFlux(const std::string& phi, const std::string& patch) {
    const std::size_t at = phi.find("\n    " + patch + "\n", phi.find("boundaryField"));
    if (at == std::string::npos) return std::nan("");
    const std::string block = phi.substr(at, phi.find('}', at) - at);
    const std::size_t open = block.find("List<scalar>");
    if (open == std::string::npos) return std::nan("");
    std::istringstream in(block.substr(open + 12));
    std::size_t n = 0;
    char paren = 0;
    in >> n >> paren;
    double sum = 0.0;
    for (double v = 0.0; n > 0 && in >> v; --n) sum += v;
    return n == 0 ? sum : std::nan("");
  }
  /// Runs simpleFoam on the exported case for enough iterations to converge, only the last one
  /// (300) written with its cell centres, then `post` when given.
  femtest::ToolResult solveSteady(const std::string& post = "") const {
    return foamIn("foamDictionary system/controlDict -entry endTime -set 300 >/dev/null && "
                  "foamDictionary system/controlDict -entry writeInterval -set 300 >/dev/null && simpleFoam && "
                  "postProcess -latestTime -func writeCellCentres" + (post.empty() ? "" : " && " + post),
                  300000);
  }
  /// The pressure gradient (Pa/m) of fully developed flow `flow` (m3/s) of viscosity `mu` through
  /// the square duct of side a: Q = a^4 G / (12 mu) (1 - 192 / pi^5 sum over odd n of
  /// tanh(n pi / 2) / n^5).
  double ductGradient(double mu, double flow) const {
    double series = 0.0;
    for (int n = 1; n < 40; n += 2) series += std::tanh(n * M_PI / 2) / std::pow(n, 5);
    return 12 * mu * flow / (std::pow(width, 4) * (1 - 192 / std::pow(M_PI, 5) * series));
  }
  /// Gives the water the viscosity `mu` (Pa s) and the duct the inlet "In" at its base and the
  /// outlet "Out" at its top.
  std::pair<Fem::FemBCInlet*, Fem::FemBCOutlet*> openDuct(double mu) {
    water->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::DynamicViscosity,
                                           new kvMat::DynamicViscosity(kvMat::Float, mu, kvUnit::UnitType(1302)));
    return {condition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", faceAt(0.0)),
            condition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", faceAt(length))};
  }
  /// Exports the case with a velocity inlet of `speed` (m/s) along the duct and the outlet at
  /// `outletPressure` (Pa).
  bool exportInflow(Fem::FemBCInlet* inlet, Fem::FemBCOutlet* outlet, double speed, double outletPressure) {
    inlet->Type.set_value(2L);  // "Velocity"
    inlet->Temperature.set_value(293.15);
    inlet->VelocityZ.set_value(speed);
    outlet->Pressure.set_value(outletPressure);
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
    return solution->exportOpenFoamSolverScripts(QString());
  }
  /// The pressure gradient (Pa/m) along the duct of the last run's pressure (kinematic, of
  /// water's density) on the middle half of the duct, where the flow is developed.
  double measuredGradient() const {
    const std::vector<double> p = cellValues(femtest::fileText((foamCase() / "300" / "p").string()));
    const std::vector<double> z = cellValues(femtest::fileText((foamCase() / "300" / "Cz").string()));
    if (p.empty() || p.size() != z.size()) return std::nan("");
    return -1000.0 * slope(p, z, length / 4, 3 * length / 4);
  }
  /// Exports the duct's case with a fluid of viscosity `mu` (Pa s) and water's density, an inflow
  /// of 1 mm/s and the outlet at `outletPressure` (Pa), solves it and checks the flow.
  void solveDuct(double mu, double outletPressure);
  /// The least-squares slope of the values `p` over `z` for the cells with z from `from` to `to`.
  static double slope(const std::vector<double>& p, const std::vector<double>& z, double from, double to) {
    double n = 0, sz = 0, sp = 0, szz = 0, szp = 0;
    for (std::size_t i = 0; i < p.size() && i < z.size(); ++i) {
      if (z[i] < from || z[i] > to) continue;
      n += 1;
      sz += z[i];
      sp += p[i];
      szz += z[i] * z[i];
      szp += z[i] * p[i];
    }
    return (n * szp - sz * sp) / (n * szz - sz * sz);
  }
  /// The cell values of a scalar field file.
  static std::vector<double> cellValues(const std::string& field) {
    std::vector<double> values;
    const std::size_t at = field.find("List<scalar>", field.find("internalField"));
    if (at == std::string::npos) return values;
    std::istringstream in(field.substr(at + 12));
    std::size_t n = 0;
    char paren = 0;
    in >> n >> paren;
    for (double v = 0.0; values.size() < n && in >> v;) values.push_back(v);
    return values;
  }
};

void LaminarDuctTest::solveDuct(double mu, double outletPressure) {
  const double rho = 1000.0, speed = 0.001;  // kg/m3, m/s
  auto [inlet, outlet] = openDuct(mu);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(exportInflow(inlet, outlet, speed, outletPressure)) << errors();
  const std::string in = "ID_" + std::to_string(inlet->getObjectId()), out = "ID_" + std::to_string(outlet->getObjectId());

  const femtest::ToolResult solve = solveSteady("postProcess -latestTime -func \"patchAverage(name=" + out + ",p)\"");
  ASSERT_TRUE(solve.finished) << solve.err;
  ASSERT_EQ(solve.exitCode, 0) << solve.out.substr(solve.out.size() > 4000 ? solve.out.size() - 4000 : 0) << solve.err;
  // p of OpenFOAM is the pressure divided by the density.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(solve.out, m, std::regex("areaAverage\\(" + out + "\\) of p = ([-+0-9.eE]+)")))
      << solve.out;
  EXPECT_NEAR(rho * std::stod(m[1]), outletPressure, 1e-9 * outletPressure);

  const double a = width, flow = speed * a * a;
  const double gradient = ductGradient(mu, flow), measured = measuredGradient();
  // Five tetrahedra across the duct (measured: 4 % above the series).
  EXPECT_NEAR(measured, gradient, 0.07 * gradient) << measured / gradient;

  const std::string phi = femtest::fileText((foamCase() / "300" / "phi").string());
  const double inflow = -patchFlux(phi, in), outflow = patchFlux(phi, out);
  EXPECT_NEAR(inflow, flow, 1e-6 * flow);
  EXPECT_NEAR(outflow, inflow, 1e-3 * inflow);
}

TEST_F(LaminarDuctTest, SimpleFoamGivesThePressureDropOfFullyDevelopedFlow) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  // Twice water's viscosity (Re = U a / nu = 5), the outlet 2 kPa above the reference pressure.
  solveDuct(0.002, 2000.0);
}

// Water at Re = 10 with the outlet 2 kPa up: SIMPLE started from cells at the reference
// pressure, far from the outlet's, diverges on this mesh; the cells start at the outlet's level.
TEST_F(LaminarDuctTest, AnOutletFarFromTheReferencePressureStillConverges) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  solveDuct(0.001, 2000.0);
  EXPECT_NE(femtest::fileText((foamCase() / "0/p").string()).find("internalField   uniform 2;"), std::string::npos);
}

// A static pressure at the inlet, 0.3 Pa over the outlet's, drives water through the duct at
// Re = U a / nu of about 150. The flow takes the inflow's length to develop, so it stays below
// the fully developed flow of that drop over the whole duct; a velocity inlet of the flow it
// found needs the same pressure at the inlet. (An inflow velocity from each inlet face's own
// flux diverged here: the outflow reached 0.18 m/s after 300 iterations and kept growing,
// while simpleFoam ended as if solved.)
TEST_F(LaminarDuctTest, AStaticPressureInletDrivesTheFlowOfItsPressureDrop) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const double mu = 0.001, rho = 1000.0, drop = 0.3;  // Pa s, kg/m3, Pa
  auto [inlet, outlet] = openDuct(mu);
  ASSERT_FALSE(HasFailure());
  inlet->Type.set_value(3L);  // "Pressure"
  inlet->Temperature.set_value(293.15);
  inlet->Pressure.set_value(drop);
  for (Obj::PropertyBCQuantity* v : {&inlet->VelocityX, &inlet->VelocityY, &inlet->VelocityZ}) v->set_value(0.0);
  outlet->Pressure.set_value(0.0);
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  ASSERT_TRUE(solution->exportOpenFoamSolverScripts(QString())) << errors();
  const std::string in = "ID_" + std::to_string(inlet->getObjectId()), out = "ID_" + std::to_string(outlet->getObjectId());

  femtest::ToolResult solve = solveSteady();
  ASSERT_TRUE(solve.finished) << solve.err;
  ASSERT_EQ(solve.exitCode, 0) << solve.err;
  const std::string phi = femtest::fileText((foamCase() / "300" / "phi").string());
  const double inflow = -patchFlux(phi, in), outflow = patchFlux(phi, out);
  EXPECT_NEAR(outflow, inflow, 1e-3 * std::abs(inflow));
  const double developed = drop / length / ductGradient(mu, 1.0);
  EXPECT_GT(inflow, 0.3 * developed) << inflow / developed;
  ASSERT_LT(inflow, developed) << inflow / developed;

  inlet->Type.set_value(2L);  // "Velocity"
  inlet->VelocityZ.set_value(inflow / (width * width));
  study->setObjectState(Interface::Valid);
  ASSERT_TRUE(solution->exportOpenFoamSolverScripts(QString())) << errors();
  solve = solveSteady("postProcess -latestTime -func \"patchAverage(name=" + in + ",p)\"");
  ASSERT_EQ(solve.exitCode, 0) << solve.err;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(solve.out, m, std::regex("areaAverage\\(" + in + "\\) of p = ([-+0-9.eE]+)")))
      << solve.out;
  EXPECT_NEAR(rho * std::stod(m[1]), drop, 0.05 * drop);
}

// OpenFOAM reads the coordinates of a case as metres, as it reads the fields and properties,
// which the case writer gives in SI units. The same duct modelled in millimetres (1 mm/s in,
// cells of 2 mm) gives the pressure drop and the flux of the duct modelled in metres, its mesh
// scaled to metres, where the mesh went out in millimetres read as metres: a duct 10 m wide
// taking 0.1 m3/s in place of 1e-7, and the note in controlDict asked the user to scale it.
TEST_F(LaminarDuctTest, ADuctModelledInMillimetresGivesTheFlowOfTheDuctInMetres) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  auto [inlet, outlet] = openDuct(0.002);
  ASSERT_FALSE(HasFailure());
  const std::string in = "ID_" + std::to_string(inlet->getObjectId()), out = "ID_" + std::to_string(outlet->getObjectId());
  // The largest coordinate of the points of a polyMesh.
  auto extent = [](const fs::path& polyMesh) {
    std::string text = femtest::fileText((polyMesh / "points").string());
    text = text.substr(std::min(text.size(), text.find("\n(\n")));
    for (char& c : text)
      if (c == '(' || c == ')') c = ' ';
    std::istringstream numbers(text);
    double largest = std::nan(""), v = 0.0;
    while (numbers >> v) largest = std::isnan(largest) ? std::abs(v) : std::max(largest, std::abs(v));
    return largest;
  };
  struct Flow {
    double gradient, inflow, outflow, extent;
  };
  auto solved = [&](double speed, const char* unit) -> Flow {
    EXPECT_TRUE(exportInflow(inlet, outlet, speed, 0.0)) << errors();
    EXPECT_NE(entry("0/U", inlet).find("uniform ( 0 0 0.001 )"), std::string::npos) << entry("0/U", inlet);
    const std::string control = femtest::fileText((foamCase() / "system/controlDict").string());
    EXPECT_NE(control.find(std::string("// KORVAN: the mesh of this case was scaled from the model length unit ") + unit +
                           " to metres"),
              std::string::npos)
        << control;
    expectMeshOk();
    const femtest::ToolResult solve = solveSteady();
    EXPECT_EQ(solve.exitCode, 0) << solve.out.substr(solve.out.size() > 4000 ? solve.out.size() - 4000 : 0) << solve.err;
    const std::string phi = femtest::fileText((foamCase() / "300" / "phi").string());
    return {measuredGradient(), -patchFlux(phi, in), patchFlux(phi, out), extent(foamCase() / "constant/polyMesh")};
  };
  const Flow metres = solved(0.001, "m");
  ASSERT_TRUE(std::isfinite(metres.gradient) && metres.inflow > 0.0) << "the duct in metres is not solved";
  EXPECT_NEAR(metres.extent, length, 1e-12);

  kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(3);  // N, mm, t, s
  box->Shape.set_value(BRepPrimAPI_MakeBox(1000 * width, 1000 * width, 1000 * length).Shape());
  group->MaximumSize.set_value(1000 * cellSize);
  ASSERT_NO_FATAL_FAILURE(remesh());
  const Flow millimetres = solved(1.0, "mm");  // mm/s
  EXPECT_NEAR(millimetres.extent, length, 1e-12);
  EXPECT_NEAR(millimetres.inflow, metres.inflow, 1e-6 * metres.inflow);
  EXPECT_NEAR(millimetres.outflow, metres.outflow, 1e-3 * metres.outflow);
  EXPECT_NEAR(millimetres.gradient, metres.gradient, 0.01 * metres.gradient) << millimetres.gradient / metres.gradient;
}

// Plane Poiseuille flow: the duct's sides at x = 0 and x = w are planes of symmetry, so the
// flow between the walls at y = 0 and y = h is that of a wide channel, G = 12 mu U / h^2. A
// symmetry plane is a slip patch of the velocity; as a wall it would make a duct of the channel.
class PlaneChannelTest : public LaminarDuctTest {
 protected:
  PlaneChannelTest() {
    width = 0.01;
    height = 0.01;
    length = 0.08;
  }
};

TEST_F(PlaneChannelTest, SymmetrySidesGivePlanePoiseuilleFlow) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const double mu = 0.01, rho = 1000.0, speed = 0.001;  // Pa s, kg/m3, m/s: Re = U h / nu = 1
  auto [inlet, outlet] = openDuct(mu);
  auto* left = condition<Fem::FemBCSymmetry>("Fem::FemBCSymmetry", "Left", faceAt(0, 0.0));
  auto* right = condition<Fem::FemBCSymmetry>("Fem::FemBCSymmetry", "Right", faceAt(0, width));
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(exportInflow(inlet, outlet, speed, 0.0)) << errors();
  for (const Fem::FemBoundaryCondition* side : {static_cast<const Fem::FemBoundaryCondition*>(left),
                                                 static_cast<const Fem::FemBoundaryCondition*>(right)})
    EXPECT_NE(entry("0/U", side).find("type            slip;"), std::string::npos) << entry("0/U", side);

  const femtest::ToolResult solve = solveSteady();
  ASSERT_TRUE(solve.finished) << solve.err;
  ASSERT_EQ(solve.exitCode, 0) << solve.out.substr(solve.out.size() > 4000 ? solve.out.size() - 4000 : 0) << solve.err;
  const std::vector<double> p = cellValues(femtest::fileText((foamCase() / "300" / "p").string()));
  const std::vector<double> z = cellValues(femtest::fileText((foamCase() / "300" / "Cz").string()));
  ASSERT_EQ(p.size(), z.size());
  const double gradient = 12 * mu * speed / (height * height);
  // On the middle half, past the inflow length; five tetrahedra across (measured: 6 % above;
  // side walls in place of the symmetry planes would give 2.4 times the gradient).
  EXPECT_NEAR(-rho * slope(p, z, length / 4, 3 * length / 4), gradient, 0.1 * gradient)
      << -rho * slope(p, z, length / 4, 3 * length / 4) / gradient;
}

// Hagen-Poiseuille flow: a pipe of radius R with a uniform inflow U at its base and the outlet
// at its top. Where the flow is developed the pressure falls by G = 8 mu U / R^2 and the axis
// runs at twice the mean speed, the parabola u = 2 U (1 - r^2 / R^2) across it.
class PipeTest : public LaminarDuctTest {
 protected:
  PipeTest() {
    radius = 0.005;
    length = 0.06;
    cellSize = 0.0015;
  }
};

TEST_F(PipeTest, SimpleFoamGivesHagenPoiseuilleFlow) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  const double mu = 0.005, rho = 1000.0, speed = 0.001;  // Pa s, kg/m3, m/s: Re = 2 U R / nu = 2
  auto [inlet, outlet] = openDuct(mu);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(exportInflow(inlet, outlet, speed, 0.0)) << errors();

  const femtest::ToolResult solve = solveSteady("postProcess -latestTime -func \"components(U)\"");
  ASSERT_TRUE(solve.finished) << solve.err;
  ASSERT_EQ(solve.exitCode, 0) << solve.out.substr(solve.out.size() > 4000 ? solve.out.size() - 4000 : 0) << solve.err;
  const fs::path last = foamCase() / "300";
  const std::vector<double> p = cellValues(femtest::fileText((last / "p").string()));
  const std::vector<double> w = cellValues(femtest::fileText((last / "Uz").string()));
  const std::vector<double> x = cellValues(femtest::fileText((last / "Cx").string()));
  const std::vector<double> y = cellValues(femtest::fileText((last / "Cy").string()));
  const std::vector<double> z = cellValues(femtest::fileText((last / "Cz").string()));
  ASSERT_FALSE(p.empty());
  for (const auto* field : {&w, &x, &y, &z}) ASSERT_EQ(field->size(), p.size());
  const double gradient = 8 * mu * speed / (radius * radius);
  // On the middle half, past the inflow length; seven tetrahedra across (measured: 8 % above, and
  // every cell within 7.3 % of the axis speed of the parabola, the fastest at 1.97 U).
  EXPECT_NEAR(-rho * slope(p, z, length / 4, 3 * length / 4), gradient, 0.1 * gradient)
      << -rho * slope(p, z, length / 4, 3 * length / 4) / gradient;
  double worst = 0.0;
  std::size_t cells = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (z[i] < length / 4 || z[i] > 3 * length / 4) continue;
    const double r2 = (x[i] * x[i] + y[i] * y[i]) / (radius * radius);
    worst = std::max(worst, std::abs(w[i] - 2 * speed * (1 - r2)));
    ++cells;
  }
  EXPECT_GT(cells, 50u);
  EXPECT_LT(worst, 0.15 * 2 * speed) << worst / (2 * speed);
}

}  // namespace

