// A FEM study solved end to end: a box part meshed by the mesh group, a material of the
// material library, the study's own boundary conditions put into the part meshes by the study,
// the case collected by the project, the deck written and CalculiX (or our FrontISTR solver)
// run through the solution, and the answers read back through the result hub.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>
#include <numeric>
#include <tuple>
#include <vector>

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Trsf.hxx>
#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <gp_Vec.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <cstdlib>
#include <gp_Cylinder.hxx>
#include <gp_Sphere.hxx>
#include <gp_Ax3.hxx>
#include <BRepGProp_Face.hxx>
#include <gp_Pnt.hxx>

#include "Application.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "CCaeHub.h"
#include "../../Mesher/meshing/MeshManager/tests/RadiossIncludeIds.h"
#include "EditorCoreData.h"
#include "CResultHub.h"
#include "DeckSyntax.h"
#include "Fem/FemBCElectromagnetic.h"
#include "Fem/FemBCEmFields.h"
#include "Fem/FemBCFlow.h"
#include "Fem/FemFieldConditions.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemCoordinateSystemBase.h"
#include "Fem/FemCoordinateSystems.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemMeshEdit.h"
#include "Fem/FemMeshInflation.h"
#include "Fem/FemMeshSettings.h"
#include "Fem/FemMeshSizing.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemProbeObject.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemRstKinds.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemSurfaceMesh.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/CrossSectionObject.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectCrossSection.h"
#include "Fem/ProjectMaterial.h"
#include "ProjectValues.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "FrontIstrSyntax.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHConditions.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KorvanMesh.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatPropSpecificHeat.h"
#include "DeckUnitSystem.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyCrossSection.h"
#include "MyMaterial.h"
#include "PreferenceManager.h"
#include "ResultObject.h"
#include "UnitsHub.h"
#include "MutationSupport.h"

#include <hdf5.h>
#include "../../Base/tests/FullDisk.h"

namespace {

using femtest::meshNodes;

namespace fs = std::filesystem;
using meshgroup::MeshGroupTest;

constexpr const char* kFoamBashrc = "/usr/share/openfoam/etc/bashrc";
constexpr double kE = 210e9, kNu = 0.3, kRho = 7850.0, kConductivity = 50.0, kSpecificHeat = 460.0;
/// The unit systems that the solves "in every unit system" run in.
struct NamedSystem {
  const char* what;
  int system;
};
constexpr NamedSystem kEverySystem[] = {{"SI", 1},  {"mm-t-s", 3},     {"inch-lbf-s", 4},
                                        {"CGS", 6}, {"micrometre", 8}, {"ft-lbf-s", 10}};

/// Gives the force the constant components x, y and z.
void setConstantForce(Fem::FemBCForce& force, double x, double y, double z) {
  for (Obj::PropertyBCForce* f : {&force.ForceX, &force.ForceY, &force.ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  force.ForceX.set_value(x);
  force.ForceY.set_value(y);
  force.ForceZ.set_value(z);
}

/// The result file of the last step that our FrontISTR program wrote in `folder`
/// ("file_rst.0.<step>"), by its step number: step 10 comes after step 9. Empty without one.
fs::path lastFrontResult(const fs::path& folder) {
  static const std::string prefix = "file_rst.0.";
  fs::path last;
  long highest = -1;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(prefix, 0) != 0 || name.size() == prefix.size() ||
        name.find_first_not_of("0123456789", prefix.size()) != std::string::npos)
      continue;
    const long step = std::stol(name.substr(prefix.size()));
    if (step > highest) {
      highest = step;
      last = e.path();
    }
  }
  return last;
}

// The tests' pick of the last step's FrontISTR result goes by the step number, not by the name
// as text: step 10 after step 9, whatever else the folder holds.
TEST(FrontResultPick, TheLastStepIsTheHighestNumber) {
  const fs::path folder = femtest::freshFolder("front result pick, 9 and 10");
  for (const char* name : {"file_rst.0.9", "file_rst.0.10", "file_rst.0.2"}) std::ofstream(folder / name) << "x\n";
  EXPECT_EQ(lastFrontResult(folder).filename(), fs::path("file_rst.0.10"));
  // Names that only begin like a step's result are none.
  for (const char* name : {"file_rst.0.99x", "file_rst.0.", "file_rst.0.9.bak"}) std::ofstream(folder / name) << "x\n";
  EXPECT_EQ(lastFrontResult(folder).filename(), fs::path("file_rst.0.10"));
  fs::remove(folder / "file_rst.0.10");
  fs::remove(folder / "file_rst.0.9");
  EXPECT_EQ(lastFrontResult(folder).filename(), fs::path("file_rst.0.2"));
}

/// A further material of the "Materials" project, of modulus E (Pa), Poisson's ratio nu and
/// density rho (kg/m^3): the second or third material of the studies of several bodies.
Fem::MaterialObject* addElasticMaterial(const char* label, double E, double nu, double rho) {
  auto* library = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  auto* material = library ? dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", label)) : nullptr;
  if (!material) return nullptr;
  material->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                            new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), nu));
  material->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(rho, kvUnit::UnitType(10)));
  return material;
}

/// Writes the closed box [0, a] x [0, b] x [0, L] as an STL file of twelve triangles, outward
/// normals and counter-clockwise corners, in binary or in text.
void writeBoxStl(const fs::path& file, double a, double b, double L, bool binary) {
  using P = std::array<float, 3>;
  const float x = float(a), y = float(b), z = float(L);
  const P c[8] = {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}};
  // Each side by its four corners, counter-clockwise seen from outside.
  const int sides[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  std::vector<std::array<P, 4>> facets;  // normal, then the three corners
  for (const auto& s : sides) {
    for (const auto& t : {std::array<int, 3>{s[0], s[1], s[2]}, std::array<int, 3>{s[0], s[2], s[3]}}) {
      const P& p = c[t[0]];
      const P& q = c[t[1]];
      const P& r = c[t[2]];
      const P u{q[0] - p[0], q[1] - p[1], q[2] - p[2]}, v{r[0] - p[0], r[1] - p[1], r[2] - p[2]};
      P n{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (float& k : n) k /= length;
      facets.push_back({n, p, q, r});
    }
  }
  std::ofstream out(file, std::ios::binary);
  if (binary) {
    char header[80] = {};
    out.write(header, 80);
    const std::uint32_t count = std::uint32_t(facets.size());
    out.write(reinterpret_cast<const char*>(&count), 4);
    for (const auto& f : facets) {
      for (const P& v : f) out.write(reinterpret_cast<const char*>(v.data()), 12);
      out.write("\0\0", 2);
    }
    return;
  }
  out << "solid bar\n";
  for (const auto& f : facets) {
    out << "  facet normal " << f[0][0] << ' ' << f[0][1] << ' ' << f[0][2] << "\n    outer loop\n";
    for (int k = 1; k < 4; ++k) out << "      vertex " << f[k][0] << ' ' << f[k][1] << ' ' << f[k][2] << "\n";
    out << "    endloop\n  endfacet\n";
  }
  out << "endsolid bar\n";
}

/// Gives the Code_Aster mesh format setting back, when the test ends, as it was when it began.
class CodeAsterMeshFormatKept {
 public:
  CodeAsterMeshFormatKept()
      : mFormat(Obj::Application::getPrefMgr()->getString(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH)) {}
  ~CodeAsterMeshFormatKept() {
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, mFormat);
  }
  CodeAsterMeshFormatKept(const CodeAsterMeshFormatKept&) = delete;
  CodeAsterMeshFormatKept& operator=(const CodeAsterMeshFormatKept&) = delete;

 private:
  QString mFormat;
};

/// Degrees Celsius in the current temperature unit.
double celsius(double c) {
  return kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqTemperature, c, kvUnit::UnitType(32));
}

class StudySolveTest : public MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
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
    femtest::giveSteel(*steel->getMyMaterial(), kE, kNu, kRho, kConductivity, kSpecificHeat);

    settings->Solver.set_value(1L);  // CalculiX
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
    Fem::FemModelHelperBase::setRunTimeoutMs(300000);
    // ccx's eigenvalue steps have been seen to give a wrong factor now and then when many runs on
    // many threads share the machine, as the tests do; one thread each keeps every run the same.
    pinSolverToOneThread();
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    if (threadsPinned) {
      Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
      prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, savedMaxThreads);
      prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, savedThreads);
    }
    Fem::FemModelHelperBase::setFrontSolverProgram({});
    if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    MeshGroupTest::TearDown();
  }

  /// A box 0.5 x 0.5 x 2 on rollers pulled on its top, with a deformation result along Z ("Rise")
  /// and a reaction-force probe along Z on its base ("Probe") in the solution, solved by ccx in
  /// three load steps and its three sets read; `frd` the result file. Null members with a failure.
  struct PulledRun {
    Fem::FemRstDeformation* rise = nullptr;
    Fem::FemProbeObject* probe = nullptr;
    QString frd;
  };
  /// The last result and the last probe among the solution's members (null where none).
  std::pair<Fem::FemResultObject*, Fem::FemProbeObject*> resultAndProbeOfSolution() const {
    std::pair<Fem::FemResultObject*, Fem::FemProbeObject*> found{nullptr, nullptr};
    for (Obj::ProjectObject* member : solution->Member.get_values()) {
      if (auto* r = dynamic_cast<Fem::FemResultObject*>(member)) found.first = r;
      if (auto* p = dynamic_cast<Fem::FemProbeObject*>(member)) found.second = p;
    }
    return found;
  }
  /// A rectangular bar section "Bar" of 0.02 by 0.04 m in a section library of its own ("Sections");
  /// null with a failure where none is made.
  Fem::CrossSectionObject* rectangleBarSection() {
    auto* library = newProject<Fem::ProjectCrossSection>("Sections");
    auto* section = library ? dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"))
                            : nullptr;
    if (!section) {
      ADD_FAILURE() << "no section";
      return nullptr;
    }
    section->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
    section->getMyCrossSection()->setDimensionData({0.01, 0.02, 0.02, 0.04, 0.02, 0.01, 0.005});
    return section;
  }
  /// The run's result and probe shown at `set`, the result's editor data loaded.
  static void showPulledRunAt(const PulledRun& run, long set) {
    run.rise->SetNumber.set_value(set);
    run.probe->SetNumber.set_value(set);
    run.rise->SetIsEvaluated(true);
    run.probe->SetIsEvaluated(true);
    run.rise->loadGphEditorDataIfNeed();
  }
  PulledRun solvedPulledBoxWithResultAndProbe() {
    PulledRun run;
    const double a = 0.5, L = 2.0, F = 1000.0;
    useSystem(1);
    settings->NumberOfSteps.set_value(3L);
    Fem::FemPart* box = meshedBox(a, a, L, 0.5);
    if (HasFailure()) return run;
    rollersAndTopPull(box, L, F);
    auto* rise = dynamic_cast<Fem::FemRstDeformation*>(project->add_object("Fem::FemRstDeformation", "Rise"));
    auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
    if (!rise || !probe) {
      ADD_FAILURE() << "no result or probe";
      return run;
    }
    solution->Member.add_value(rise);
    rise->setParent(solution);
    rise->Type.set_value(2L);  // deformation Z
    solution->Member.add_value(probe);
    probe->setParent(solution);
    probe->Type.set_value(2L);  // Z
    probe->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
    markReady();
    solution->solve();
    if (solution->getSolvedState() != 28) {
      ADD_FAILURE() << "not solved: " << errors();
      return run;
    }
    const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
    for (unsigned set = 1; set <= 3; ++set)
      if (!solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set)) {
        ADD_FAILURE() << "set " << set << " not read";
        return run;
      }
    run.rise = rise;
    run.probe = probe;
    run.frd = frd;
    return run;
  }
  /// Copies the study folder's run to a fresh folder of the name and reads it back from there:
  /// in this project, then once the case of the solve is gone (a project not solved here),
  /// checking each reading with `expect` (told whether the case is there).
  /// A box of lattice particles at x = 5 ("Grains") before a block of 1 x 1 x 0.5 at the origin
  /// ("Block"), rigid when asked (before it is meshed, so that its mesh holds its reference
  /// node); both meshed.
  std::pair<Fem::FemPart*, Fem::FemPart*> meshedGrainsBeforeABlock(bool rigid = false) {
    Fem::FemPart* grains = addPart(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 1.0, 1.0, 1.0).Shape(), "Grains");
    grains->CreateParticles.set_value(true);
    grains->ParticlesBy.set_value(0L);
    Fem::FemPart* block = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 0.5).Shape(), "Block");
    block->RigidBody.set_value(rigid);
    meshAll(0.5);
    EXPECT_TRUE(group->isPartMeshed(grains->getObjectId()) && group->isPartMeshed(block->getObjectId())) << errors();
    return {grains, block};
  }

  void readBackFromACopy(const std::string& name, const std::function<void(bool solvedHere)>& expect) {
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    const fs::path copy = femtest::freshFolder(name);
    fs::copy(studyFolder(), copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (bool solvedHere : {true, false}) {
      SCOPED_TRACE(solvedHere ? "solved here" : "not solved here");
      if (!solvedHere) kvCAE::GetCaeHub()->getRepository()->remove(project->getProjectId());
      console.errors.clear();
      EXPECT_TRUE(solution->readResultFiles(QString::fromStdString(copy.string()))) << errors();
      EXPECT_EQ(solution->getSolvedState(), 28);
      expect(solvedHere);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
  void addShapeAndProbe(Fem::FemRstDeformation*& shown, Fem::FemProbeObject*& probe) {
    shown = dynamic_cast<Fem::FemRstDeformation*>(project->add_object("Fem::FemRstDeformation", "Shape"));
    probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(probe, nullptr);
    shown->setParent(solution);
    probe->setParent(solution);
  }

  /// What OpenFOAM's checkMesh says of a case: its output, the cell count and the least and the
  /// total cell volume (-1 where it does not say them).
  struct MeshCheck {
    femtest::ToolResult run;
    long cells = -1;
    double least = -1.0, total = -1.0;
  };
  /// checkMesh run in the case folder `foamCase` (OpenFOAM strips the blanks and commas out of the
  /// working folder's path: the case's path must hold none); a failure where it finds the mesh unsound.
  MeshCheck checkMeshOf(const fs::path& foamCase) {
    MeshCheck c;
    const std::string script =
        std::string("source ") + kFoamBashrc + " >/dev/null 2>&1; cd \"$1\" && checkMesh -case \"$1\"";
    c.run = femtest::runTool(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), QString::fromStdString(script),
                                                           QStringLiteral("checkMesh"), QString::fromStdString(foamCase.string())});
    EXPECT_TRUE(c.run.finished) << c.run.err;
    EXPECT_EQ(c.run.exitCode, 0) << c.run.out << c.run.err;
    EXPECT_NE(c.run.out.find("Mesh OK."), std::string::npos) << c.run.out;
    std::smatch found;
    if (std::regex_search(c.run.out, found, std::regex("\\n\\s*cells:\\s+(\\d+)\\n"))) c.cells = std::stol(found[1].str());
    if (std::regex_search(c.run.out, found,
                          std::regex("Min volume = ([-+0-9.eE]+?)\\.\\s+Max volume = ([-+0-9.eE]+?)\\.\\s+"
                                     "Total volume = ([-+0-9.eE]+?)\\.\\s"))) {
      c.least = std::stod(found[1].str());
      c.total = std::stod(found[3].str());
    }
    EXPECT_GE(c.cells, 0) << c.run.out;
    EXPECT_GE(c.total, 0.0) << c.run.out;
    return c;
  }
  /// Writes the deck of `solver` ("CalculiX", "Abaqus", "FrontISTR", "Nastran", "Elmer", "APDL",
  /// "Code_Aster") into `folder` through the solution's export; false where it is refused.
  bool exportDeck(std::string_view solver, const fs::path& folder) {
    const QString at = QString::fromStdString(folder.string());
    if (solver == "CalculiX") return solution->exportCalculiXSolverScripts(at);
    if (solver == "Abaqus") return solution->exportAbaqusScripts(folder.c_str(), "abaqus_korvan.inp");
    if (solver == "FrontISTR") return solution->exportFrontISTRScripts(at);
    if (solver == "Nastran") return solution->exportNastranScripts(folder.c_str(), "nastran.dat");
    if (solver == "Elmer") return solution->exportElmerSolverScripts(at);
    if (solver == "APDL") return solution->exportApdlScripts(at);
    if (solver == "Code_Aster") return solution->exportCodeAsterSolverScripts(at);
    if (solver == "OpenRadioss") return solution->exportOpenRadiossScripts(at);
    if (solver == "LS-DYNA") return solution->exportLsDynaScripts(at);
    if (solver == "OpenFOAM") return solution->exportOpenFoamSolverScripts(at);
    if (solver == "MFEM") return solution->exportMFEMScripts(at);
    if (solver == "Palace") return solution->exportPalaceScripts(at);
    if (solver == "NGSolve") return solution->exportNgSolveScripts(at);
    if (solver == "SU2") return solution->exportSu2SolverScripts(at);
    ADD_FAILURE() << "no deck export for " << solver;
    return false;
  }
  /// The meshed shell plate "Plate" 1 x 0.2, 0.01 thick, clamped (its rotations too) along its
  /// edge at x = 0 and pressed by 100 on its face: its pressure "Press", null with a failure.
  Fem::FemBCPressure* pressedShellPlate(Fem::FemPart*& plate) {
    plate = meshedShellPlate("Plate", 1.0, 0.2, 0.01, false, 0.1);
    if (!plate || HasFailure()) return nullptr;
    auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", plate, edgeAt(plate, 0, 0.0));
    if (!clamp) return nullptr;
    clamp->RotationConstraint.set_value(true, true, true);
    auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, faceAt(plate, 2, 0.0));
    if (press) press->NormalPressure.set_value(100.0);
    return press;
  }
  /// A meshed box [0, a] x [0, a] x [0, L] held by a roller on its base and pulled by 100 along z
  /// on its top (elements of 0.5); null with a failure.
  Fem::FemPart* pulledBox(double a, double L) {
    Fem::FemPart* box = meshedBox(a, a, L, 0.5);
    if (!box) return nullptr;
    roller("Base", box, 2);
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, L));
    pull->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
    pull->ForceZ.set_value(100.0);
    return box;
  }

  /// A bar of the box [0, a] x [0, a] x [0, L] of the material, written as an STL file (binary or
  /// text) and imported as a surface-mesh part of the "3D STL" kind, not meshed yet.
  Fem::FemSurfaceMesh* importStlBar(double a, double L, bool binary) {
    const fs::path file = studyFolder().parent_path() / (binary ? "bar-binary.stl" : "bar-ascii.stl");
    fs::create_directories(file.parent_path());
    writeBoxStl(file, a, a, L, binary);
    auto* bar = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Bar"));
    EXPECT_NE(bar, nullptr);
    if (!bar || !bar->importSTLFile(QString::fromStdString(file.string()))) return nullptr;
    EXPECT_EQ(bar->getStructureType(), kvMsh::MeshTopoStl3d);
    bar->Material.set_valueId_no_event(steel->getObjectId());
    parts->addObject(bar);
    return bar;
  }
  /// The STL bar of importStlBar, meshed by the mesh group in elements of 0.5; null with a failure.
  Fem::FemSurfaceMesh* meshedStlBar(double a, double L, bool binary) {
    Fem::FemSurfaceMesh* bar = importStlBar(a, L, binary);
    if (!bar) return nullptr;
    meshAll(0.5);
    EXPECT_TRUE(group->isPartMeshed(bar->getObjectId())) << errors();
    return group->isPartMeshed(bar->getObjectId()) ? bar : nullptr;
  }
  /// A box of 0.5 by 0.5 by 2 on a roller at its base beside the STL bar "Bracket" of that size,
  /// both meshed in elements of 0.5, in unit system 1: the box, and the bar in `bar`; null with a
  /// failure.
  Fem::FemPart* boxBesideStlBracket(Fem::FemSurfaceMesh*& bar) {
    bar = nullptr;
    Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
    if (!box) return nullptr;
    roller("Base", box, 2);
    bar = importStlBar(0.5, 2.0, true);
    if (!bar) return nullptr;
    bar->Label.set_value("Bracket");
    meshAll(0.5);
    EXPECT_TRUE(group->isPartMeshed(bar->getObjectId())) << errors();
    useSystem(1);
    return group->isPartMeshed(bar->getObjectId()) ? box : nullptr;
  }
  /// A part of the shape and the material, not meshed yet.
  Fem::FemPart* addPart(const TopoDS_Shape& shape, const char* label) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", label));
    part->Shape.set_value(shape);
    part->Material.set_valueId_no_event(steel->getObjectId());
    parts->addObject(part);
    return part;
  }
  /// A beam (structure 3) or truss (4) part from the origin to (L, 0, 0) of the section, not meshed yet.
  Fem::FemPart* memberAlongX(double L, const Fem::CrossSectionObject& section, long structure = 3) {
    Fem::FemPart* member = addPart(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(L, 0, 0)).Edge(), "Member");
    member->StructureType.set_value(structure);
    member->CrossSection.set_valueId(section.getObjectId());
    return member;
  }
  /// The member held at the origin, its rotations too; false with a failure.
  bool clampedAtTheOrigin(Fem::FemPart* member) {
    auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", member, vertexAt(member, 0, 0, 0));
    EXPECT_NE(root, nullptr);
    if (!root) return false;
    root->RotationConstraint.set_value(true, true, true);
    return true;
  }
  /// A 1 × 1 × 2 box meshed at 0.5 and held at its base, with the initial velocity "Start" of 2
  /// upwards on its top face; `box` is the box.
  Fem::FemInitialVelocity* heldBoxStartingAtItsTop(Fem::FemPart*& box) {
    box = meshedBox(1.0, 1.0, 2.0, 0.5);
    if (!box) return nullptr;
    addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceAt(box, 2, 0.0));
    auto* start = addCondition<Fem::FemInitialVelocity>("Fem::FemInitialVelocity", "Start", box, faceAt(box, 2, 2.0));
    if (start) start->VelocityZ.set_value(2.0);
    return start;
  }
  /// A free STL bar 0.5 × 0.5 × 2 solved by FrontISTR in a modal study; false where unsolved.
  bool solvedFreeStlBarByFrontIstr() {
    if (!meshedStlBar(0.5, 2.0, true)) return false;
    useSystem(1);
    project->AnalysisType.set_value(2L);  // modal: the free bar needs no support
    useFrontIstr();
    markReady();
    console.errors.clear();
    solution->solve();
    return solution->isSolved();
  }
  /// solvedFreeStlBarByFrontIstr, then its results exported to VTU as "before" in `out` (made
  /// here): the text of the first set's file, empty where the bar is not solved.
  std::string freeStlBarResultsExportedTo(const fs::path& out) {
    if (!solvedFreeStlBarByFrontIstr()) return {};
    fs::create_directories(out);
    return exportedFirstSet(out, "before");
  }
  /// Writes the study's LS-DYNA deck (whose mesh leaves surface-mesh parts out) beside its folder.
  void writeLsDynaDeck() {
    markReady();
    console.errors.clear();
    solution->exportLsDynaScripts(QString::fromStdString((studyFolder().parent_path() / "lsdyna").string()));
  }
  /// The text of the first set's file of the solution's results exported to VTU as `name` in
  /// `out`.
  std::string exportedFirstSet(const fs::path& out, const char* name) {
    console.errors.clear();
    EXPECT_TRUE(solution->exportEntireResults(kvRst::RST_SU2_VTU, QString::fromStdString(out.string()),
                                              QString::fromUtf8(name)))
        << errors();
    return femtest::fileText((out / (std::string(name) + "_00001.vtu")).string());
  }
  /// Reopens the project file and takes the reopened project and its key objects for the
  /// fixture's (those of the project closed are gone); false when the project or its solution
  /// is missing.
  bool reopenedTheStudy(const std::string& file) {
    if (!reopen(file)) return false;
    auto* reopened = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Meshing"));
    if (!reopened) return false;
    project = reopened;
    parts = dynamic_cast<Fem::FemGeometryGroup*>(reopened->getGeometryGroup());
    group = dynamic_cast<Fem::FemMeshGroup*>(reopened->getMeshGroup());
    study = dynamic_cast<Fem::FemStudy*>(reopened->getStudy());
    settings = study ? study->getSettings() : nullptr;
    solution = dynamic_cast<Fem::FemSolution*>(reopened->getSolution());
    return solution != nullptr;
  }
  /// The project's connections group, made and set as its key object on the first call.
  Fem::FemConnections* connectionsOfProject() {
    if (auto* held = dynamic_cast<Fem::FemConnections*>(project->getConnections())) return held;
    auto* made = dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
    EXPECT_NE(made, nullptr);
    if (made) project->setKeyObject(Obj::ConnectionsGroupType, made);
    return made;
  }
  /// A contact of the label in the project's connections, of the type given (0 bonded).
  Fem::FemContact* addContact(const char* label, long type = 0L) {
    Fem::FemConnections* connections = connectionsOfProject();
    auto* contact = dynamic_cast<Fem::FemContact*>(project->add_object("Fem::FemContact", label));
    EXPECT_NE(contact, nullptr);
    if (!contact || !connections) return nullptr;
    contact->ContactType.set_value(type);
    connections->addObject(contact);
    return contact;
  }
  /// A meshed box "A" held at its base and pressed on a side, the box "B" standing on it, and the
  /// contact "Touch" for them, its sides not yet given (`topOfA` and `baseOfB` the faces that
  /// touch); null with a failure.
  struct TouchingBoxes {
    Fem::FemPart *a = nullptr, *b = nullptr;
    std::string topOfA, baseOfB;
    Fem::FemContact* contact = nullptr;
  };
  TouchingBoxes touchingBoxes() {
    TouchingBoxes t;
    useSystem(1);
    t.a = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "A");
    t.b = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 1.0, 1.0, 1.0).Shape(), "B");
    meshAll(0.5);
    t.topOfA = faceAt(t.a, 2, 1.0);
    t.baseOfB = faceAt(t.b, 2, 1.0);
    EXPECT_FALSE(t.topOfA.empty() || t.baseOfB.empty());
    hold("Base", t.a, faceAt(t.a, 2, 0.0), {0, 1, 2});
    addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", t.a, faceAt(t.a, 0, 0.0))->NormalPressure.set_value(1e6);
    t.contact = addContact("Touch");
    return t;
  }
  /// Meshes every part by the mesh group.
  void meshAll(double size) {
    group->MaximumSize.set_value(size);
    group->run_global_mesh();
  }
  /// A box part of the material, meshed by the mesh group.
  Fem::FemPart* meshedBox(double dx, double dy, double dz, double size) {
    Fem::FemPart* part = addPart(BRepPrimAPI_MakeBox(dx, dy, dz).Shape(), "Box");
    meshAll(size);
    EXPECT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
    return part;
  }
  /// Solves the modal study by ccx and by our FrontISTR program: each gives `modes` frequencies,
  /// ours within `share` of ccx's each; the results are let go after.
  void expectTheSameFrequenciesByCcxAndByOurFrontIstrProgram(unsigned modes, double share) {
    std::vector<double> frequencies[2];
    for (const bool front : {false, true}) {
      SCOPED_TRACE(front ? "FrontISTR" : "ccx");
      settings->Solver.set_value(1L);
      if (front) useFrontIstr();
      else settings->StudyType.set_value(1L);  // CalculiX's step: frequency
      markReady();
      console.errors.clear();
      solution->solve();
      ASSERT_EQ(solution->getSolvedState(), front ? 12 : 28) << errors();
      std::vector<unsigned> sets;
      ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies[front]));
      ASSERT_EQ(frequencies[front].size(), modes);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
    for (unsigned k = 0; k < modes; ++k)
      EXPECT_NEAR(frequencies[1][k], frequencies[0][k], share * frequencies[0][k]) << "mode " << k + 1;
  }
  /// The part's mesh files as the model's mesher wrote them, kept aside once, so that every
  /// remeshing starts from them; in a folder of the test's own, as the tests that remesh run at
  /// once in processes of their own.
  void keepMeshFiles(const Fem::FemPart* part) {
    kept = femtest::freshFolder(std::string("mesh files as meshed by ") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const std::string& name : {"Mesh" + std::to_string(part->getObjectId()) + ".vtu", std::string("s2m.h5")})
      fs::copy_file(file(name), kept / name, fs::copy_options::overwrite_existing);
  }
  /// The part's mesh replaced by a grid of nx x ny x nz cells of the kind (block_of_kind.py, its
  /// inner nodes moved where `distorted`; VTK
  /// finds their sizes positive, summing to `size`) and imported, its faces, edges and vertices
  /// those of the part: false with a failure.
  bool remeshedAs(const Fem::FemPart* part, const char* kind, bool distorted, int nx, int ny, int nz, double size) {
    for (const auto& entry : fs::directory_iterator(kept))
      fs::copy_file(entry.path(), file(entry.path().filename().string()), fs::copy_options::overwrite_existing);
    QStringList arguments{folder(), QString::number(part->getObjectId()), kind, QString::number(nx),
                          QString::number(ny), QString::number(nz)};
    if (distorted) arguments << "distort";
    const QJsonObject written = femtest::runPythonJson("block_of_kind.py", arguments);
    bool ok = std::abs(written["size"].toDouble() - size) <= 1e-12 * size && written["least"].toDouble() > 0.0;
    EXPECT_TRUE(ok) << QJsonDocument(written).toJson().toStdString();
    console.errors.clear();
    group->importFEMesh(folder());
    ok = ok && console.errors.empty() && group->isPartMeshed(part->getObjectId()) && group->check_input() == Interface::Valid;
    EXPECT_TRUE(ok) << errors();
    return ok;
  }
  /// The name of the part's vertex whose mesh node lies at (x, y, z) ("Vert3"); empty when none.
  std::string vertexAt(const Obj::ProjectObject* part, double x, double y, double z) const {
    const KMESHMesh* mesh = group->getKMeshByPartId(part->getObjectId());
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    for (unsigned index = 1; data && index <= 8; ++index) {
      std::vector<unsigned> ids;
      group->getElemIdsBySubshapeIdx(part->getObjectId(), kvMsh::kvShapeVertex, index, ids);
      const KMDataMeshNode* n = ids.size() == 1 ? data->get_node_by_id(ids.front()) : nullptr;
      if (n && std::abs(n->X() - x) < 1e-9 && std::abs(n->Y() - y) < 1e-9 && std::abs(n->Z() - z) < 1e-9)
        return "Vert" + std::to_string(index);
    }
    return "";
  }
  /// The name of the part's face whose mesh nodes lie at the distance r from the z axis (a
  /// cylindrical face about it); empty when none.
  std::string faceAtRadius(const Obj::ProjectObject* part, double r) const {
    return subshapeWhere(part, kvMsh::kvShapeFace, "Face",
                         [r](const KMDataMeshNode& n) { return std::abs(std::hypot(n.X(), n.Y()) - r) < 1e-6 * r; });
  }
  /// The name of the part's first sub-shape of the type whose mesh nodes all pass `at`.
  /// A condition of the class made by the project, held by the study; null with a failure.
  template <class T>
  T* addToStudy(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    if (!object) return nullptr;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  /// The steel expands by the secant coefficient alpha per kelvin about 20 degC.
  void steelExpands(double alpha) {
    steel->getMyMaterial()->addMatProperty(
        kvMat::MatPropertyType::IsotropicThermalExpansion,
        new kvMat::IsotropicThermalExpansion(alpha, kvUnit::UnitType(36), 20.0, kvUnit::UnitType(32)));
  }
  /// An initial temperature "Start" of the study on all bodies, its value not yet set; null with
  /// a failure.
  Fem::FemInitialTemperature* startOnAllBodies() {
    auto* start = addToStudy<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start");
    if (start) start->ScopingMethod.set_value_no_event(1L);  // all bodies
    return start;
  }
  /// A transient heat study's start, every body at 20 degrees Celsius, and a wall held at 100 on
  /// the box's face at z = 0; false when either cannot be added.
  bool startAt20WithAWallAt100(Fem::FemPart* box) {
    auto* start = startOnAllBodies();
    if (!start) return false;
    start->InitialTemperature.set_value(celsius(20.0));
    auto* wall = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0));
    if (!wall) return false;
    wall->Temperature.set_value(celsius(100.0));
    return true;
  }
  /// Two load steps: a CalculiX heat-transfer step, then a static step that the temperatures it
  /// finds strain.
  void heatThenStaticSteps() {
    settings->NumberOfSteps.set_value(2L);
    settings->CurrentStep.set_value(1L);
    settings->StudyType.set_value(7L);  // heat transfer
    settings->CurrentStep.set_value(2L);
    settings->StudyType.set_value(0L);  // static
  }
  /// Solves with ccx and reads the result file; the mesh file's nodes, empty with a failure.
  std::map<unsigned, std::vector<double>> solveAndRead() {
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 28) << errors();
    if (solution->getSolvedState() != 28) return {};
    const fs::path folder = studyFolder();
    EXPECT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    return meshNodes(folder / "mesh_korvan.inp");
  }
  /// A flat plate of shells `length` along x, `width` along y and `thickness` thick, meshed at
  /// `size` in linear or quadratic elements; a failure when it is not meshed.
  Fem::FemPart* meshedShellPlate(const char* label, double length, double width, double thickness, bool quadratic,
                                 double size) {
    Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, length, 0.0, width).Shape(), label);
    plate->StructureType.set_value(1L);  // shell
    plate->Thickness.set_value(thickness);
    group->Quadratic.set_value(quadratic);
    meshAll(size);
    EXPECT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
    return plate;
  }
  template <class T>
  T* addCondition(const char* cls, const char* label, Obj::ProjectObject* part, const std::string& face) {
    T* object = addToStudy<T>(cls, label);
    if (!object) return nullptr;
    EXPECT_FALSE(face.empty()) << label;
    object->Geometry.set_values_no_event({part}, {face});
    return object;
  }
  /// The box on rollers at its three faces through the origin, pulled by a force on its top face
  /// at z = top whose three components are constants (their values are the caller's).
  Fem::FemBCForce* rollersAndTopForce(Obj::ProjectObject* box, double top) {
    onRollers(box);
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, top));
    for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ})
      f->setLoadValueType_NoEvent(kvGph::Constant);
    return pull;
  }
  /// The same pulled along z by `force` alone.
  Fem::FemBCForce* rollersAndTopPull(Obj::ProjectObject* box, double top, double force) {
    Fem::FemBCForce* pull = rollersAndTopForce(box, top);
    pull->ForceX.set_value(0.0);
    pull->ForceY.set_value(0.0);
    pull->ForceZ.set_value(force);
    return pull;
  }
  /// The box a x a x L meshed at 0.5 and held only sideways (rollers on its base and on y = 0),
  /// on a spring "Spring" over its face x = 0 or, with `wholeBody`, over its whole body, with a
  /// constant force "Push" on its face x = a; the box is null where the meshing failed.
  struct SpringBox {
    Fem::FemPart* box = nullptr;
    Fem::FemBCSpring* spring = nullptr;
    Fem::FemBCForce* push = nullptr;
  };
  SpringBox boxOnASpring(double a, double L, bool wholeBody) {
    SpringBox b;
    Fem::FemPart* box = meshedBox(a, a, L, 0.5);
    if (HasFailure()) return b;
    roller("Base", box, 2);
    roller("SideY", box, 1);
    b.spring = addCondition<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring", box, wholeBody ? "Body1" : faceAt(box, 0, 0.0));
    b.push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", box, faceAt(box, 0, a));
    for (Obj::PropertyBCForce* f : {&b.push->ForceX, &b.push->ForceY, &b.push->ForceZ})
      f->setLoadValueType_NoEvent(kvGph::Constant);
    b.box = box;
    return b;
  }
  /// Takes away the three rollers of rollersAndTopForce: the box is then held nowhere.
  void suppressRollers() {
    for (const char* support : {"Base", "SideX", "SideY"})
      for (Obj::ProjectObject* member : study->Member.get_values())
        if (member->Label.get_value() == std::string(support)) member->suppress();
  }
  /// The study solved by our FrontISTR program.
  void useFrontIstr() {
    Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_FRONT_SOLVER));
    settings->Solver.set_value(3L);  // FrontISTR
  }
  /// Solves the study by ccx or, with `front`, by our FrontISTR program: solved state 28 or
  /// `frontState` (11 for a structural study, 21 for a steady heat one).
  void solveByCcxOrFrontIstr(bool front, int frontState = 11) {
    settings->Solver.set_value(1L);
    if (front) useFrontIstr();
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), front ? frontState : 28) << errors();
  }
  /// Reads the results of the study solved by ccx or our FrontISTR program and checks that every
  /// node moved along x by `expected` in the model's units (ccx's result file holds six
  /// significant digits); the results are let go after.
  void expectEveryNodeMovedAlongX(bool front, double expected) {
    ASSERT_TRUE(readStudyResults(front)) << errors();
    const std::vector<double> u = nodal(1, "U");
    ASSERT_GT(u.size(), 1u);
    const auto [low, high] = std::minmax_element(u.begin(), u.end());
    EXPECT_NEAR(*low, expected, 2e-5 * expected);
    EXPECT_NEAR(*high, expected, 2e-5 * expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  /// A box of a x a x L meshed at 0.5, on rollers and pulled at its top by F, in SI, for our
  /// FrontISTR program; null where the meshing failed.
  Fem::FemPart* pulledFrontIstrBox(double a, double L, double F) {
    Fem::FemPart* box = meshedBox(a, a, L, 0.5);
    if (HasFailure()) return nullptr;
    useSystem(1);
    rollersAndTopPull(box, L, F);
    useFrontIstr();
    return box;
  }
  /// The box 0.5 x 0.5 x 2 meshed at 0.5 beside the meshed part "Rod" (a box 0.5 x 0.5 x 1 at
  /// x = 3, `rod`), on rollers and pulled at its top by 1000, in SI, for our FrontISTR program.
  Fem::FemPart* pulledFrontIstrBoxBesideRod(Fem::FemPart*& rod) {
    rod = addPart(BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 0.5, 0.5, 1.0).Shape(), "Rod");
    Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
    if (HasFailure()) return box;
    rollersAndTopPull(box, 2.0, 1000.0);
    useFrontIstr();
    useSystem(1);
    return box;
  }
  /// Writes the FrontISTR files to `folder` with the body condition scoped to the body `kept`;
  /// then, scoped to the beam or truss part `leftOut` alone, the export is refused naming the
  /// condition, the folder as the first export left it; last, scoped to both, they are written.
  /// False with a failure.
  bool frontIstrBodyConditionOnALeftOutPartAloneRefused(Fem::FemDC& condition, Obj::ProjectObject* kept,
                                                        Obj::ProjectObject* leftOut, const fs::path& folder) {
    const QString at = QString::fromStdString(folder.string());
    condition.Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{kept}, {"Body1"});
    markReady();
    console.errors.clear();
    EXPECT_TRUE(solution->exportFrontISTRScripts(at)) << errors();
    const std::map<std::string, std::string> earlier = femtest::folderContents(folder);
    condition.Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{leftOut}, {"Body1"});
    markReady();
    console.errors.clear();
    EXPECT_FALSE(solution->exportFrontISTRScripts(at));
    EXPECT_NE(errors().find(std::string("the body condition \"") + condition.Label.get_value() +
                            "\" acts on beam or truss parts only, which the FrontISTR mesh leaves out"),
              std::string::npos)
        << errors();
    EXPECT_EQ(femtest::changedPaths(earlier, femtest::folderContents(folder)), "");
    condition.Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{leftOut, kept}, {"Body1", "Body1"});
    markReady();
    console.errors.clear();
    EXPECT_TRUE(solution->exportFrontISTRScripts(at)) << errors();
    return !HasFailure();
  }
  /// A displacement holding one component at zero on the face.
  Fem::FemBCDisplacement* roller(const char* label, Obj::ProjectObject* part, int axis) {
    return hold(label, part, faceAt(part, axis, 0.0), {axis});
  }
  /// Holds a box by rollers on its three faces through the origin ("Base", "SideX", "SideY"): it
  /// stays free to stretch and contract every way.
  /// The 0.25 x 0.25 x 2 bar of the modal tests meshed and on rollers, in a modal study whose
  /// CalculiX step is a frequency step.
  Fem::FemPart* modalBarOnRollers() {
    Fem::FemPart* bar = meshedBox(0.25, 0.25, 2.0, 0.25);
    if (HasFailure()) return bar;
    onRollers(bar);
    project->AnalysisType.set_value(2L);  // modal
    settings->StudyType.set_value(1L);    // CalculiX's step: frequency
    return bar;
  }
  void onRollers(Obj::ProjectObject* box) {
    roller("Base", box, 2);
    roller("SideX", box, 0);
    roller("SideY", box, 1);
  }
  /// A meshed box of a x a x L on rollers with the pressure "Press" on its top face, its value
  /// not yet set; null with a failure.
  Fem::FemBCPressure* pressedBoxOnRollers(double a, double L) {
    Fem::FemPart* box = meshedBox(a, a, L, 0.5);
    if (HasFailure()) return nullptr;
    onRollers(box);
    return addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, faceAt(box, 2, L));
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
  /// A meshed column of a x a x L, held at its base and pressed by F down on its top; null with a
  /// failure.
  Fem::FemPart* pressedColumn(double a, double L, double F) {
    Fem::FemPart* column = meshedBox(a, a, L, a / 2);
    if (HasFailure()) return nullptr;
    hold("Base", column, faceAt(column, 2, 0.0), {0, 1, 2});
    auto* press = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Press", column, faceAt(column, 2, L));
    for (Obj::PropertyBCForce* f : {&press->ForceX, &press->ForceY, &press->ForceZ}) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(0.0);
    }
    press->ForceZ.set_value(-F);
    return column;
  }
  void useSystem(int system) {
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(system);
  }
  /// Takes every condition out of the study, for the next case's part.
  void clearStudy() {
    const std::vector<Obj::ProjectObject*> members = study->Member.get_values();
    for (Obj::ProjectObject* o : members) {
      study->Member.delete_value(o);
      o->suppress();
    }
  }
  /// Runs the solver on one thread. ccx's eigenvalue steps on many threads of a loaded machine
  /// now and then end with a wrong first value (a buckling factor of 24 in place of 4316 in one
  /// of twelve runs of one deck side by side, none of twelve on one thread each).
  void pinSolverToOneThread() {
    Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
    if (!threadsPinned) {
      savedMaxThreads = prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS);
      savedThreads = prefs->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
      threadsPinned = true;
    }
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 1);
  }
  /// A modal study in SI of quadratic elements, solved on one thread; the frequency of the
  /// steel beam a x a x L in bending at (beta L)^2 = 1, sqrt(E I / (rho A)) / (2 pi L^2).
  double quadraticModalBeamStudy(double a, double L) {
    useSystem(1);
    group->Quadratic.set_value(true);
    pinSolverToOneThread();
    project->AnalysisType.set_value(2L);  // modal
    return std::sqrt(kE * a * a / (12 * kRho)) / (2 * M_PI * L * L);
  }
  /// The unit system changed as the user changes it: the values and tables of the study's
  /// conditions follow.
  void switchSystem(int system) {
    useSystem(system);
    const kvUnit::UnitSystemsDS& units = kvUnit::UnitsHub::_pcSingleton->systems;
    for (Obj::ProjectObject* member : study->Member.get_values()) {
      member->onUnitsChanged(units);
      member->updateCoreTableDataOnUnitChanged(units);
    }
  }
  void markReady() {
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
  }
  fs::path studyFolder() const { return project->getProjectFolder().toStdString(); }
  /// The key objects of one FEM project, as the fixture's members hold them.
  struct Model {
    Fem::ProjectFem* project;
    Fem::FemGeometryGroup* parts;
    Fem::FemMeshGroup* group;
    Fem::FemStudy* study;
    Fem::FemStudySettings* settings;
    Fem::FemSolution* solution;
  };
  Model current() const { return Model{project, parts, group, study, settings, solution}; }
  /// Makes the model's objects the fixture's.
  void use(const Model& m) {
    project = m.project;
    parts = m.parts;
    group = m.group;
    study = m.study;
    settings = m.settings;
    solution = m.solution;
  }
  /// A second FEM project of the application beside the fixture's, with its geometry, mesh
  /// group, study of CalculiX settings and solution, and nothing in them; null members with a
  /// failure.
  Model secondProject(const char* name) {
    auto* other = newProject<Fem::ProjectFem>(name);
    Model two{other, dynamic_cast<Fem::FemGeometryGroup*>(other->add_object("Fem::FemGeometryGroup", "Geometry")),
              dynamic_cast<Fem::FemMeshGroup*>(other->add_object("Fem::FemMeshGroup", "Mesh")),
              dynamic_cast<Fem::FemStudy*>(other->add_object("Fem::FemStudy", "Study")), nullptr,
              dynamic_cast<Fem::FemSolution*>(other->add_object("Fem::FemSolution", "Answers"))};
    EXPECT_TRUE(two.parts && two.group && two.study && two.solution);
    if (!two.parts || !two.group || !two.study || !two.solution) return two;
    other->setKeyObjects(two.parts, nullptr, two.group, nullptr, two.study, two.solution);
    two.group->getHelper()->setProgramDirectory(QStringLiteral(KORVAN_PROGRAM_DIR));
    two.group->getHelper()->setRunTimeoutMs(300000);
    two.study->setSettings(dynamic_cast<Fem::FemStudySettings*>(other->add_object("Fem::FemStudySettings", "Settings")));
    two.settings = two.study->getSettings();
    EXPECT_NE(two.settings, nullptr);
    if (two.settings) two.settings->Solver.set_value(1L);  // CalculiX
    return two;
  }
  /// Reads ccx's result file of the folder into the hub: the largest rise W of its first set, 0
  /// without one.
  double readRise(const fs::path& folder) {
    EXPECT_TRUE(solution->read_result_from_file(
        kvRst::RST_CALCULIX, QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    const std::vector<double> w = nodal(1, "W");
    return w.empty() ? 0.0 : *std::max_element(w.begin(), w.end());
  }
  /// The largest rise W of the solution's first set, as the views fetch it from its result
  /// folder; 0 without one.
  double shownRise(Fem::FemSolution& shown) const {
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    std::pair<double, double> range;
    bool readFromFile = false;
    if (!kvRst::GetResultHub().fetch_nodal_solution(shown.getObjectId(), 1, "W", kvRst::RST_CALCULIX,
                                                    kvCAE::eAnalysisType(1), shown.getResultFilesFolder(),
                                                    readFromFile, &values, count, components, range) ||
        !values || count == 0)
      return 0.0;
    return *std::max_element(values, values + count);
  }
  /// The largest sideways (x, y) displacement of the set's nodes; 0 without displacements.
  double largestSway(unsigned set) const {
    const std::vector<double> u = nodal(set, "U"), v = nodal(set, "V");
    EXPECT_FALSE(u.empty());
    EXPECT_EQ(v.size(), u.size());
    double sway = 0.0;
    for (std::size_t i = 0; i < std::min(u.size(), v.size()); ++i) sway = std::max(sway, std::hypot(u[i], v[i]));
    return sway;
  }
  /// One nodal result of the solution's set from the result hub, in the order of the result
  /// file's nodes (CalculiX writes them by ascending id).
  std::vector<double> nodal(unsigned set, const char* name) const {
    return femtest::nodalResult(solution->getObjectId(), set, name);
  }
  /// The same by node id; empty, with a failure, where an id of the values is not found.
  std::map<unsigned, double> nodalById(unsigned set, const char* name) const {
    const std::vector<double> v = nodal(set, name);
    std::map<unsigned, double> byId;
    const kvRst::CResultHub& hub = kvRst::GetResultHub();
    for (unsigned id = 1; byId.size() < v.size() && id <= 10 * v.size(); ++id) {
      std::size_t at = 0;
      if (hub.get_node_position(solution->getObjectId(), set, id, at) && at < v.size()) byId[id] = v[at];
    }
    EXPECT_EQ(byId.size(), v.size()) << name;
    if (v.empty() || byId.size() != v.size()) {
      ADD_FAILURE() << "no nodal " << name << " by id";
      return {};
    }
    return byId;
  }
  /// Rollers under the box and a pull on its top whose force each step takes from its table (row
  /// 0 the start, row k the end of step k).
  void pullByStep(Obj::ProjectObject* box, double top, const double (&force)[6]) {
    Fem::FemBCForce* pull = rollersAndTopPull(box, top, 0.0);
    pull->ForceZ.setLoadValueType(kvGph::Tabular);
    kvGph::EditorCoreData* loads = pull->getCoreTableData();
    ASSERT_TRUE(loads && loads->rowCount() == 6);
    for (int row = 0; row < 6; ++row) loads->setDataByRowColumn(row, loads->getYAxisColumn(2), force[row]);
  }
  /// The highest vertical displacement of the set is the rise (none where the rise is 0).
  void expectTopRise(unsigned set, double rise) const {
    const std::vector<double> w = nodal(set, "W");
    ASSERT_FALSE(w.empty());
    const double top = *std::max_element(w.begin(), w.end());
    if (rise == 0.0) EXPECT_NEAR(top, 0.0, 1e-15);
    else EXPECT_NEAR(top, rise, 1e-3 * rise);
  }
  /// Under the unit system, pulls along Z by F (in that system's force unit), solves the study by
  /// the solver it names (ccx, or with `frontIstr` our FrontISTR program) and reads its results
  /// into set 1.
  void pullAndSolve(Fem::FemBCForce* pull, int system, double F, bool frontIstr) {
    useSystem(system);
    pull->ForceX.set_value(0.0);
    pull->ForceY.set_value(0.0);
    pull->ForceZ.set_value(F);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), frontIstr ? 11 : 28) << errors();  // structural
    ASSERT_TRUE(readStudyResults(frontIstr));
  }
  /// Two boxes a x a x L meshed at 0.5 in SI: "Box" at the origin and "Other" 2 along x.
  std::pair<Fem::FemPart*, Fem::FemPart*> twoMeshedBoxes(double a, double L) {
    useSystem(1);
    Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(a, a, L).Shape(), "Box");
    Fem::FemPart* other = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2.0, 0.0, 0.0), a, a, L).Shape(), "Other");
    meshAll(0.5);
    EXPECT_TRUE(group->isPartMeshed(box->getObjectId()) && group->isPartMeshed(other->getObjectId())) << errors();
    return {box, other};
  }
  /// Reads the last solve's results in the study folder into the hub: ccx's .frd, or the newest
  /// result file of our FrontISTR program; false, with a failure, where there is none.
  bool readStudyResults(bool frontIstr) {
    const fs::path folder = studyFolder();
    fs::path results = folder / "calculix_korvan.frd";
    if (frontIstr) {
      results = lastFrontResult(folder);
    }
    if (results.empty() || !fs::exists(results)) {
      ADD_FAILURE() << "no result file in " << folder;
      return false;
    }
    return solution->read_result_from_file(frontIstr ? kvRst::RST_FRONT_ASCII : kvRst::RST_CALCULIX,
                                           QString::fromStdString(results.string()), 1);
  }
  /// A steady heat study, in SI, of a 2 x 2 x 2 box held at 120 degC throughout: the path of the
  /// box's mesh file, which a mesh imported replaces; empty, with a failure, where none was made.
  std::string boxHeldAt120C() {
    project->PhysicsType.set_value(1L);   // thermal
    project->AnalysisType.set_value(0L);  // steady
    settings->StudyType.set_value(7L);    // heat transfer
    useSystem(1);
    Fem::FemPart* box = meshedBox(2.0, 2.0, 2.0, 1.0);
    if (HasFailure()) return {};
    auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", box, "Body1");
    if (!heat) {
      ADD_FAILURE() << "no temperature condition";
      return {};
    }
    heat->Temperature.set_value(celsius(120.0));
    return file("Mesh" + std::to_string(box->getObjectId()) + ".vtu");
  }
  /// The lowest and the highest nodal value of `name` in set 1, in the system's unit of
  /// `quantity` (the hub holds the deck's); a failure and {0, 0} without values.
  std::pair<double, double> shownRange(const char* name, kvUnit::kvQuantity quantity = kvUnit::kvqLength) const {
    const std::vector<double> v = nodal(1, name);
    if (v.empty()) {
      ADD_FAILURE() << "no nodal " << name;
      return {0.0, 0.0};
    }
    const kvUnit::UnitType unit = Fem::FemTableDataHelper::unitOf(quantity);
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    return {Fem::deckValueInUnit(solution, quantity, unit, *low), Fem::deckValueInUnit(solution, quantity, unit, *high)};
  }
  /// Solves the study by ccx (by our FrontISTR program with `frontIstr`) and gives the lowest and
  /// the highest nodal value of `name` as shownRange does; the results are then taken out of the hub.
  void solveForRange(const char* name, kvUnit::kvQuantity quantity, double& low, double& high,
                     bool frontIstr = false) {
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), frontIstr ? 11 : 28) << errors();
    ASSERT_TRUE(readStudyResults(frontIstr));
    std::tie(low, high) = shownRange(name, quantity);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  /// Solves the study (solved state `state`: 28 by ccx, 11 by our FrontISTR program) and expects
  /// its lowest node to sink by `sink` in the system's length within 2 % and none to rise.
  void expectSolvedColumnToSink(int state, double sink) {
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), state) << errors();
    ASSERT_TRUE(readStudyResults(state == 11));
    const auto [lowest, highest] = shownRange("W");
    EXPECT_NEAR(lowest, -sink, 0.02 * sink);
    EXPECT_LE(highest, 1e-3 * sink);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }
  /// Solves the study, which must be refused before its run, saying `message`: the solved state
  /// stays 0 and the study folder holds none of `files`.
  void expectRefusedBeforeTheRun(const std::string& message, std::initializer_list<const char*> files) {
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 0);
    EXPECT_NE(errors().find(message), std::string::npos) << errors();
    for (const char* file : files) EXPECT_FALSE(fs::exists(studyFolder() / file)) << file;
  }

  Fem::FemStudy* study = nullptr;
  Fem::FemStudySettings* settings = nullptr;
  Fem::FemSolution* solution = nullptr;
  Fem::MaterialObject* steel = nullptr;
  femtest::ConsoleCapture console;
  kvUnit::UnitSystemsDS savedUnits{};
  bool threadsPinned = false, savedMaxThreads = true;
  int savedThreads = 1;
  /// The mesh files keepMeshFiles kept aside.
  fs::path kept;
};

// A box on displacement supports (each of three faces held normal to itself) pressed by 10 MPa
// on its top face is in uniaxial stress: w = -p z / E and, across, u = nu p x / E, v = nu p y / E.
// Solved by ccx through the solution in SI and in millimetres, read back through the hub.
TEST_F(StudySolveTest, ABoxOnDisplacementSupportsShortensByPLOverE) {
  const double L = 2.0;
  Fem::FemBCPressure* pressure = pressedBoxOnRollers(1.0, L);
  ASSERT_NE(pressure, nullptr);

  struct Case {
    const char* what;
    int system;
    double pressure;  // 10 MPa in the system's unit
    double modulus;   // E in the system's unit
  };
  const Case cases[] = {
      {"SI", 1, 10e6, kE},
      {"millimetres", 3, 10.0, kE * 1e-6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    pressure->NormalPressure.set_value(c.pressure);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    EXPECT_EQ(solution->getDeckUnitSystem(), c.system);
    // The log's step time is in the hub.
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double time = 0.0;
    ASSERT_TRUE(result->getTimeFreq(1, time));
    EXPECT_DOUBLE_EQ(time, 1.0);

    const fs::path folder = studyFolder();
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    const double strain = c.pressure / c.modulus, shortening = strain * L;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(w[i], -strain * xyz[2], 1e-4 * shortening) << "node " << id;
      EXPECT_NEAR(u[i], kNu * strain * xyz[0], 1e-4 * shortening) << "node " << id;
      EXPECT_NEAR(v[i], kNu * strain * xyz[1], 1e-4 * shortening) << "node " << id;
      ++i;
    }
    const double top = *std::min_element(w.begin(), w.end());
    EXPECT_NEAR(top, -shortening, 1e-4 * shortening);
  }
}

// A box on rollers heated to 100 degrees above the project's ambient temperature by a temperature
// on its body, with no initial temperature: ccx runs and the box grows freely from the ambient
// temperature, w = alpha dT z and, across, u = alpha dT x, v = alpha dT y. So it does under our
// FrontISTR program, which once refused the temperature field of its control file
// (!TEMPERATURE): the ambient temperature is the control file's reference.
TEST_F(StudySolveTest, ABoxHeatedWithoutAnInitialTemperatureGrowsFromTheAmbientOne) {
  const double a = 1.0, L = 2.0, alpha = 1.2e-5, dT = 100.0;
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion,
                                         new kvMat::IsotropicThermalExpansion(alpha, kvUnit::UnitType(36), 22.0,
                                                                              kvUnit::UnitType(32)));
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", box, "Body1");
  ASSERT_FALSE(HasFailure());
  const double ambient = project->AmbientTemperature.get_value();
  heat->Temperature.set_value(ambient + dT);
  for (const bool frontIstr : {false, true}) {
    SCOPED_TRACE(frontIstr ? "FrontISTR" : "ccx");
    if (frontIstr) useFrontIstr();
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), frontIstr ? 11 : 28) << errors();
    const fs::path folder = studyFolder();
    if (frontIstr) {
      ASSERT_TRUE(readStudyResults(true)) << errors();
    } else {
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                  QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    }
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
    const std::map<unsigned, std::vector<double>> nodes =
        meshNodes(folder / (frontIstr ? "fstr_korvan.avs" : "mesh_korvan.inp"));
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size());
    const double strain = alpha * dT;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(w[i], strain * xyz[2], 1e-4 * strain * L) << "node " << id;
      EXPECT_NEAR(u[i], strain * xyz[0], 1e-4 * strain * L) << "node " << id;
      EXPECT_NEAR(v[i], strain * xyz[1], 1e-4 * strain * L) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The same box of a material without a thermal expansion: ccx would solve it and report every
// displacement 0, as if the box had not been heated. The solve is refused before anything is
// written, naming the material, the load and the part.
// A deck exported onto a full disk (the files of the process held to no byte, a few bytes, 4 KiB
// and the size of the largest file of the export before, which the finer mesh outgrows): every
// export fails, and the deck and mesh files of the export before stay as they were, with nothing
// beside them.
TEST_F(StudySolveTest, ADeckExportedOntoAFullDiskLeavesTheExportBefore) {
  Fem::FemBCPressure* pressure = pressedBoxOnRollers(1.0, 2.0);
  ASSERT_NE(pressure, nullptr);
  pressure->NormalPressure.set_value(10e6);
  for (const char* solver : {"CalculiX", "Abaqus", "FrontISTR", "Nastran", "APDL", "OpenRadioss"}) {
    SCOPED_TRACE(solver);
    meshAll(0.5);
    const fs::path folder = studyFolder() / "full-disk-exports" / solver;
    markReady();
    console.errors.clear();
    ASSERT_TRUE(exportDeck(solver, folder)) << errors();
    const std::map<std::string, std::string> earlier = femtest::folderContents(folder);
    std::size_t largest = 0;
    for (const auto& [name, bytes] : earlier) largest = std::max(largest, bytes.size());
    meshAll(0.25);
    for (const rlim_t limit : {rlim_t(0), rlim_t(9), rlim_t(4096), rlim_t(largest)}) {
      SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
      markReady();
      const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return exportDeck(solver, folder); });
      ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
      EXPECT_EQ(o.data, "refused");
      EXPECT_EQ(femtest::changedPaths(earlier, femtest::folderContents(folder)), "");
    }
  }
}

TEST_F(StudySolveTest, ABoxHeatedWithoutAThermalExpansionIsRefusedBeforeCcxRuns) {
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", box, "Body1");
  ASSERT_FALSE(HasFailure());
  heat->Temperature.set_value(project->AmbientTemperature.get_value() + 100.0);
  expectRefusedBeforeTheRun("'thermal expansion' is not found in material object Steel, which the temperature load "
                            "\"Heat\" on the part \"Box\" needs",
                            {"calculix_korvan.frd", "calculix_korvan.inp"});
}

// A box on rollers in a study of a heat-transfer step and a static step, heated by a film alone
// towards 100 degC from a start at 20 degC: the heat step brings it to 100 degC throughout, and the
// static step strains it by those temperatures, w = alpha 80 z. Of a material without a thermal
// expansion the solve is refused before anything is written, naming the material, the part and
// the steps, where ccx solved it and reported every displacement 0, as if the box had not been
// heated.
TEST_F(StudySolveTest, ABoxHeatedInAHeatStepWithoutAThermalExpansionIsRefusedBeforeCcxRuns) {
  useSystem(1);
  const double a = 1.0, L = 2.0, alpha = 1.2e-5;
  const auto celsius = [](double c) {
    return kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqTemperature, c, kvUnit::UnitType(32));
  };
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  heatThenStaticSteps();
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  start->InitialTemperature.set_value(celsius(20.0));
  auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 2, L));
  ASSERT_FALSE(HasFailure());
  film->FilmCoefficient.set_value(25.0);
  film->AmbientTemperature.set_value(celsius(100.0));
  expectRefusedBeforeTheRun("'thermal expansion' is not found in material object Steel, which the part \"Box\" takes "
                            "and its static load step 2 after the heat-transfer load step 1 needs",
                            {"calculix_korvan.frd", "calculix_korvan.inp"});
  steelExpands(alpha);
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 2));
  const std::vector<double> w = nodal(2, "W");
  ASSERT_EQ(w.size(), nodes.size());
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) EXPECT_NEAR(w[i++], alpha * 80.0 * xyz[2], 1e-4 * alpha * 80.0 * L) << "node " << id;
}

// A plate of shell elements, L long (x), b wide (y) and t thick, pulled along x by a force F on
// its far edge and held on rollers (ux on the edge x = 0, uy on the edge y = 0, uz on both) is in
// uniaxial membrane stress sigma = F / (b t): u = F x / (E b t) and, across, v = -nu F y / (E b t).
// In millimetres the plate is 1000 times larger and its thickness is given in millimetres.
TEST_F(StudySolveTest, AShellPlatePulledInItsPlaneStretchesByFLOverEBT) {
  struct Case {
    const char* what;
    int system;
    double scale;    // a metre in the system's length unit
    double modulus;  // E in the system's unit
  };
  const Case cases[] = {{"SI", 1, 1.0, kE}, {"millimetres", 3, 1000.0, kE * 1e-6}};
  const double F = 1000.0;  // N in both systems
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    const double L = 1.0 * c.scale, b = 0.5 * c.scale, t = 0.01 * c.scale;
    Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), "Plate");
    plate->StructureType.set_value(1L);  // shell
    plate->Thickness.set_value(t);
    meshAll(L / 8);
    ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
    std::vector<Obj::ProjectObject*> conditions;
    conditions.push_back(hold("Root", plate, edgeAt(plate, 0, 0.0), {0, 2}));
    conditions.push_back(hold("Side", plate, edgeAt(plate, 1, 0.0), {1, 2}));
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", plate, edgeAt(plate, 0, L));
    pull->ForceX.set_value(F);
    pull->setZeroIfBlank();
    conditions.push_back(pull);
    ASSERT_FALSE(HasFailure());
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const fs::path folder = studyFolder();
    const std::string mesh = femtest::fileText((folder / "mesh_korvan.inp").string());
    EXPECT_NE(mesh.find("*SHELL SECTION"), std::string::npos);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V");
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    const double strain = F / (c.modulus * b * t);
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(u[i], strain * xyz[0], 1e-3 * strain * L) << "node " << id;
      EXPECT_NEAR(v[i], -kNu * strain * xyz[1], 1e-3 * strain * L) << "node " << id;
      ++i;
    }
    EXPECT_NEAR(*std::max_element(u.begin(), u.end()), strain * L, 1e-3 * strain * L);
    // The next case builds its own plate.
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    for (Obj::ProjectObject* o : conditions) {
      study->Member.delete_value(o);
      o->suppress();
    }
    plate->suppress();
  }
}

// A cantilever plate of shell elements, L long (x), b wide and t thick, clamped (translations and
// rotations) on its edge x = 0 and loaded by F across (z) on its far edge. Beam theory: the tip
// sinks by F L^3 / (3 E I), I = b t^3 / 12, and the bending stress at the surfaces is
// sigma = 6 M / (b t^2), M = F (L - x): 6e6 Pa at the root. ccx solves the shells as solids; the
// surface stresses are read back on the mesh's nodes (what ccx writes on the mesh's own nodes is
// the mean through the thickness, about 0). They are checked at x = L / 10 and at mid-span, away
// from the clamp, which also holds the plate's width and stresses its root more.
TEST_F(StudySolveTest, AShellCantileverShowsTheBendingStressOfItsSurfaces) {
  const double L = 10.0, b = 1.0, t = 0.1, F = 1000.0;
  // Linear triangles are far too stiff in bending.
  Fem::FemPart* plate = meshedShellPlate("Plate", L, b, t, true, L / 40);
  ASSERT_FALSE(HasFailure());
  auto* clamp =
      addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", plate, edgeAt(plate, 0, 0.0));
  clamp->RotationConstraint.set_value(true, true, true);
  auto* load = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Load", plate, edgeAt(plate, 0, L));
  load->ForceZ.set_value(F);
  load->setZeroIfBlank();
  ASSERT_FALSE(HasFailure());
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> w = nodal(1, "W"), sxx = nodal(1, "SIG00");
  ASSERT_EQ(w.size(), nodes.size());
  ASSERT_EQ(sxx.size(), nodes.size());
  const double I = b * t * t * t / 12.0, tip = F * L * L * L / (3.0 * kE * I);
  double tipSeen = 0.0;
  std::size_t i = 0, checked = 0;
  for (const auto& [id, xyz] : nodes) {
    if (std::fabs(xyz[0] - L) < 1e-9) tipSeen = std::max(tipSeen, std::fabs(w[i]));
    if (std::fabs(xyz[0] - L / 10) < 1e-9 || std::fabs(xyz[0] - L / 2) < 1e-9) {
      const double sigma = 6.0 * F * (L - xyz[0]) / (b * t * t);
      EXPECT_NEAR(std::fabs(sxx[i]), sigma, 0.03 * sigma) << "node " << id << " at x = " << xyz[0];
      ++checked;
    }
    ++i;
  }
  EXPECT_GE(checked, 4u);
  EXPECT_NEAR(tipSeen, tip, 0.02 * tip);
}

// The same cantilever plate under a pressure p on its face carries the line load q = p b: its
// free edge bends by q L^4 / (8 E I) (7.02e-3 for 7.14e-3 measured), every node of it against the
// face's normal (+z), into which the pressure pushes.
TEST_F(StudySolveTest, AShellCantileverUnderAPressureBendsByQLToTheFourthOverEightEI) {
  const double L = 10.0, b = 1.0, t = 0.1, p = 100.0;
  Fem::FemPart* plate = meshedShellPlate("Plate", L, b, t, true, L / 40);
  ASSERT_FALSE(HasFailure());
  auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", plate, edgeAt(plate, 0, 0.0));
  clamp->RotationConstraint.set_value(true, true, true);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, faceAt(plate, 2, 0.0));
  ASSERT_NE(press, nullptr);
  press->NormalPressure.set_value(p);
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> w = nodal(1, "W");
  ASSERT_EQ(w.size(), nodes.size());
  const double I = b * t * t * t / 12.0, tip = p * b * L * L * L * L / (8.0 * kE * I);
  std::size_t i = 0, edge = 0;
  double low = 0.0, high = 0.0;
  for (const auto& [id, xyz] : nodes) {
    if (std::fabs(xyz[0] - L) < 1e-9) {
      low = edge ? std::min(low, w[i]) : w[i];
      high = edge ? std::max(high, w[i]) : w[i];
      ++edge;
    }
    ++i;
  }
  ASSERT_GE(edge, 3u);
  EXPECT_NEAR(low, -tip, 0.02 * tip) << low << " to " << high;
  EXPECT_NEAR(high, -tip, 0.02 * tip) << low << " to " << high;
}

// The pressed shell cantilever as it stands, turned about a skew axis and moved far away, and
// mirrored in a skew plane before that, by ccx and by our program: its free edge moves in the
// plate's own frame as it stands, only the mirrored plate bending the other way, as the pressure
// acts against its face's normal, which the mirror turns over (measured within 0.03 %).
TEST_F(StudySolveTest, APressedShellCantileverTurnedMovedOrMirroredBendsAlikeInItsOwnFrame) {
  const double L = 2.0, b = 0.5, t = 0.02, p = 100.0;
  gp_Trsf turn, move, mirror;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0.3, -0.7, 0.55)), 1.234);
  move.SetTranslation(gp_Vec(3.7e4, -6.1e4, 2.2e4));
  mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0.6, 0.2, -0.4)));
  const std::pair<const char*, gp_Trsf> placements[] = {
      {"as it stands", gp_Trsf()}, {"turned and moved", move * turn}, {"mirrored, turned and moved", move * turn * mirror}};
  useSystem(1);
  for (const bool front : {false, true}) {
    SCOPED_TRACE(front ? "FrontISTR" : "ccx");
    std::vector<std::array<double, 3>> tips;
    std::vector<double> sides;  // the side of the plate its face's normal points to
    for (const auto& [what, trsf] : placements) {
      SCOPED_TRACE(what);
      double Q[3][3], T[3];
      for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) Q[r][c] = trsf.Value(r + 1, c + 1);
        T[r] = trsf.Value(r + 1, 4);
      }
      const auto local = [&](const double v[3], double out[3], bool point) {
        const double d[3] = {v[0] - (point ? T[0] : 0), v[1] - (point ? T[1] : 0), v[2] - (point ? T[2] : 0)};
        for (int c = 0; c < 3; ++c) out[c] = Q[0][c] * d[0] + Q[1][c] * d[1] + Q[2][c] * d[2];
      };
      clearStudy();
      Fem::FemPart* plate =
          addPart(BRepBuilderAPI_Transform(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), trsf, true).Shape(), "Plate");
      plate->StructureType.set_value(1L);  // shell
      plate->Thickness.set_value(t);
      // The face's own normal in the plate's frame: a mirror turns the face over (the mirrored
      // parameters run the other way round), so the pressure, which acts against the normal,
      // comes from the other side of the mirrored plate.
      double normal[3];
      {
        TopExp_Explorer faces(plate->Shape.get_value(), TopAbs_FACE);
        ASSERT_TRUE(faces.More());
        BRepGProp_Face face(TopoDS::Face(faces.Current()));
        double u0, u1, v0, v1;
        face.Bounds(u0, u1, v0, v1);
        gp_Pnt at;
        gp_Vec n;
        face.Normal(0.5 * (u0 + u1), 0.5 * (v0 + v1), at, n);
        const double global[3] = {n.X() / n.Magnitude(), n.Y() / n.Magnitude(), n.Z() / n.Magnitude()};
        local(global, normal, false);
      }
      ASSERT_NEAR(std::abs(normal[2]), 1.0, 1e-12);
      sides.push_back(normal[2]);
      group->Quadratic.set_value(!front);
      meshAll(0.1);
      ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
      const std::string clamped = subshapeWhere(plate, kvMsh::kvShapeEdge, "Edge", [&](const KMDataMeshNode& n) {
        const double x[3] = {n.X(), n.Y(), n.Z()};
        double l[3];
        local(x, l, true);
        return std::abs(l[0]) < 1e-6;
      });
      auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", plate, clamped);
      ASSERT_NE(clamp, nullptr);
      clamp->RotationConstraint.set_value(true, true, true);
      auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, "Face1");
      ASSERT_NE(press, nullptr);
      press->NormalPressure.set_value(p);
      ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
      ASSERT_TRUE(readStudyResults(front)) << errors();
      const std::map<unsigned, std::vector<double>> nodes =
          meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
      const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
      ASSERT_EQ(u.size(), nodes.size());
      std::array<double, 3> tip = {0, 0, 0};
      std::size_t i = 0, edge = 0;
      for (const auto& [id, xyz] : nodes) {
        double l[3], d[3];
        local(xyz.data(), l, true);
        const double g[3] = {u[i], v[i], w[i]};
        local(g, d, false);
        if (std::abs(l[0] - L) < 1e-6) {
          for (int c = 0; c < 3; ++c) tip[std::size_t(c)] += d[c];
          ++edge;
        }
        ++i;
      }
      ASSERT_GE(edge, 3u);
      for (double& c : tip) c /= double(edge);
      tips.push_back(tip);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      plate->suppress();
    }
    const double sink = std::abs(tips[0][2]);
    ASSERT_GT(sink, 0.0);
    ASSERT_NEAR(sides.front(), 1.0, 1e-12);
    EXPECT_NEAR(sides.back(), -1.0, 1e-12);
    for (std::size_t k = 1; k < tips.size(); ++k)
      for (std::size_t c = 0; c < 3; ++c)
        EXPECT_NEAR(tips[k][c], sides[k] * tips[0][c], 1e-2 * sink) << placements[k].first << ", " << c;
  }
}

// The cantilever plate under its own weight, q = rho g b t along it: its free edge sinks by
// q L^4 / (8 E I) = 3 rho g L^4 / (2 E t^2) and the surfaces at mid-span carry
// 6 M / (b t^2) = 3 rho g (L / 2)^2 / t. The plate is L, b and t in the length of each system:
// the millimetre deck takes its lengths as they are, the SI decks of models in centimetres and
// inches scale the nodes and the thickness alike, which the weight (through t) and the
// stiffness (through t^3) both show. Measured 1.7 % below the strip's closed form for the sink
// (the plate is stiffer across its width), within 0.1 % for the stress.
TEST_F(StudySolveTest, AShellCantileverUnderItsWeightSinksAndBendsAlikeInEverySystem) {
  const double L = 10.0, b = 1.0, t = 0.1;
  useSystem(1);
  Fem::FemPart* plate = meshedShellPlate("Plate", L, b, t, true, L / 40);
  ASSERT_FALSE(HasFailure());
  auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", plate, edgeAt(plate, 0, 0.0));
  clamp->RotationConstraint.set_value(true, true, true);
  auto* gravity = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
  ASSERT_NE(gravity, nullptr);
  gravity->Direction.set_value(5L);  // -Z
  struct Case {
    int system;
    double metre;      // a metre in the system's length
    double pascal;     // a pascal in the system's stress
    double deckMetre;  // a metre in the deck's length
  };
  const Case cases[] = {{1, 1.0, 1.0, 1.0},
                        {3, 1000.0, 1e-6, 1000.0},
                        {6, 100.0, 10.0, 1.0},
                        {4, 1.0 / 0.0254, 1.0 / 6894.757, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    switchSystem(c.system);
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> w = nodal(1, "W"), sxx = nodal(1, "SIG00");
    ASSERT_EQ(w.size(), nodes.size());
    ASSERT_EQ(sxx.size(), nodes.size());
    const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
    const kvUnit::UnitType stress = Fem::FemTableDataHelper::unitOf(kvUnit::kvqStress);
    const double Lm = L / c.metre, tm = t / c.metre, g = 9.807;
    const double sink = 3.0 * kRho * g * Lm * Lm * Lm * Lm / (2.0 * kE * tm * tm) * c.metre;
    const double sigma = 3.0 * kRho * g * (Lm / 2) * (Lm / 2) / tm * c.pascal;
    // The mesh file's nodes are in the deck's length.
    const double toModel = c.metre / c.deckMetre;
    std::size_t i = 0, edge = 0, middle = 0;
    for (const auto& [id, xyz] : nodes) {
      const double x = xyz[0] * toModel;
      if (std::fabs(x - L) < 1e-6 * L) {
        EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, w[i]), -sink, 0.03 * sink) << "node " << id;
        ++edge;
      }
      if (std::fabs(x - L / 2) < 1e-6 * L) {
        EXPECT_NEAR(std::fabs(Fem::deckValueInUnit(solution, kvUnit::kvqStress, stress, sxx[i])), sigma, 0.01 * sigma)
            << "node " << id;
        ++middle;
      }
      ++i;
    }
    EXPECT_GE(edge, 3u);
    EXPECT_GE(middle, 3u);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// Two unit blocks stacked (A from z = 0 to 1, B from 1 to 2), held on rollers at the base and on
// the sides x = 0 and y = 0, B pressed by p on its top. Whether A and B are tied together or
// touch without friction, the load passes from B to A: both are in uniaxial stress, the top sinks
// by w = -2 p / E, and the reactions at the base add up to the applied force p * 1 m^2.
TEST_F(StudySolveTest, TwoBlocksPressedTogetherPassTheLoadThroughTheirContact) {
  useSystem(1);
  const double p = 10e6;
  Fem::FemPart* a = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "A");
  Fem::FemPart* b = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 1.0, 1.0, 1.0).Shape(), "B");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(a->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(b->getObjectId())) << errors();
  hold("Base", a, faceAt(a, 2, 0.0), {2});
  hold("AX", a, faceAt(a, 0, 0.0), {0});
  hold("AY", a, faceAt(a, 1, 0.0), {1});
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", b, faceAt(b, 2, 2.0))->NormalPressure.set_value(p);

  Fem::FemConnections* connections = connectionsOfProject();
  ASSERT_NE(connections, nullptr);
  auto* contact = dynamic_cast<Fem::FemContact*>(project->add_object("Fem::FemContact", "Touch"));
  ASSERT_NE(contact, nullptr);
  contact->MasterGeometry.set_value(a, faceAt(a, 2, 1.0).c_str());
  contact->TargetGeometry.set_value(b, faceAt(b, 2, 1.0).c_str());
  connections->addObject(contact);

  const struct {
    const char* what;
    long type;  // 0 bonded, 1 frictionless
    const char* card;
  } cases[] = {{"bonded", 0L, "*Tie"}, {"frictionless", 1L, "*Contact Pair"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Tied, B hangs on A alone: ccx ties no node that a support also holds, so rollers on B
    // would leave the tie's edge nodes free, as many as the mesh puts there. Touching without
    // friction, B needs its own rollers against sliding sideways.
    if (c.type == 1L) {
      hold("BX", b, faceAt(b, 0, 0.0), {0});
      hold("BY", b, faceAt(b, 1, 0.0), {1});
    }
    contact->ContactType.set_value(c.type);
    contact->check_input();
    connections->check_input();
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const fs::path folder = studyFolder();
    EXPECT_NE(femtest::fileText((folder / "calculix_korvan.inp").string()).find(c.card), std::string::npos);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    const std::vector<double> w = nodal(1, "W"), rz = nodal(1, "RFZ");
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size());
    ASSERT_EQ(rz.size(), nodes.size());
    // The ties of the two unlike meshes and the penalty of the contact let the interface
    // give a little (measured: 1 %): the top moves down by the two blocks' shortening within
    // 3 %, and the base carries the whole load.
    const double strain = p / kE;
    double base = 0.0, top = 0.0;
    int topNodes = 0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      if (std::abs(xyz[2]) < 1e-9) base += rz[i];
      if (std::abs(xyz[2] - 2.0) < 1e-9) {
        top += w[i];
        ++topNodes;
      }
      ++i;
    }
    ASSERT_GT(topNodes, 0);
    EXPECT_NEAR(top / topNodes, -2.0 * strain, 0.03 * 2.0 * strain);
    EXPECT_NEAR(base, p, 1e-4 * p);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}


// Two slabs stacked, meshed apart and bonded where they meet, held at 100 degC at the base of the
// lower one and at 0 degC on the top of the upper one: the tie passes the heat as one slab of
// twice the height would, the temperature falling linearly through both and 50 degC on the
// joint, on linear and on quadratic tetrahedra, and in millimetres as in SI. The joint's faces
// are meshed apart (18 and 17 nodes), and the tie holds each node of one face on the cells of
// the other, which a linear field does not pass exactly: measured, the nodes lie within 1.08 K
// of the line on linear tetrahedra and 0.84 K on quadratic ones, where a joint that passed no
// heat would leave them 50 K off.
TEST_F(StudySolveTest, TwoBondedSlabsConductAsOne) {
  project->PhysicsType.set_value(1L);  // thermal
  settings->StudyType.set_value(7L);   // CalculiX's step: heat transfer
  const double side = 0.1;
  Fem::FemPart* lower = addPart(BRepPrimAPI_MakeBox(side, side, side).Shape(), "Lower");
  Fem::FemPart* upper = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, side), side, side, side).Shape(), "Upper");
  meshAll(side / 3);
  ASSERT_TRUE(group->isPartMeshed(lower->getObjectId()) && group->isPartMeshed(upper->getObjectId())) << errors();
  Fem::FemContact* bond = addContact("Bond");
  ASSERT_NE(bond, nullptr);
  bond->MasterGeometry.set_values_no_event({lower}, {faceAt(lower, 2, side)});
  bond->TargetGeometry.set_values_no_event({upper}, {faceAt(upper, 2, side)});
  auto* hot = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", lower, faceAt(lower, 2, 0.0));
  auto* cold = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", upper, faceAt(upper, 2, 2 * side));
  const struct {
    const char* what;
    int system;
    bool quadratic;
  } cases[] = {{"SI", 1, false}, {"millimetres", 3, false}, {"SI, quadratic tetrahedra", 1, true}};
  std::map<unsigned, double> inSI;  // kelvin by node, linear tetrahedra
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    if (c.quadratic) {
      group->Quadratic.set_value(true);
      meshAll(side / 3);
      ASSERT_TRUE(group->getIsQuadratic());
    }
    hot->Temperature.set_value(celsius(100.0));
    cold->Temperature.set_value(celsius(0.0));
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    ASSERT_TRUE(readStudyResults(false));
    const std::vector<double> t = nodal(1, "TEMP");  // the deck's kelvin
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(studyFolder() / "mesh_korvan.inp");
    ASSERT_EQ(t.size(), nodes.size());
    // The deck's lengths are in its own unit: the height of the stack there.
    double height = 0.0;
    for (const auto& [id, xyz] : nodes) height = std::max(height, xyz[2]);
    ASSERT_GT(height, 0.0);
    std::size_t i = 0, joint = 0;
    double onJoint = 0.0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(t[i], 273.15 + 100.0 * (1.0 - xyz[2] / height), 1.5) << "node " << id;
      if (std::abs(xyz[2] - 0.5 * height) < 1e-9 * height) ++joint, onJoint += t[i];
      if (c.system == 1 && !c.quadratic) inSI[id] = t[i];
      if (c.system == 3) {
        EXPECT_NEAR(t[i], inSI[id], 1e-3) << "node " << id;
      }
      ++i;
    }
    ASSERT_GT(joint, 8u);
    EXPECT_NEAR(onJoint / double(joint), 323.15, 0.1);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A slab (a cube conducting k / L = 500 W/(m^2 K)) held at 100 degC at its base and cooled on its
// top by a film of 10 W/(m^2 K) at 20 degC: the top settles at (500 * 100 + 10 * 20) / 510 =
// 98.431 degC and the temperature falls linearly between. Solved by ccx and by our FrontISTR
// solver, which takes the conductivity from the mesh file's material items.
TEST_F(StudySolveTest, ASlabWithAFilmSettlesAt98Point431) {
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  const double side = 0.1;
  Fem::FemPart* box = meshedBox(side, side, side, side / 2);
  ASSERT_FALSE(HasFailure());
  auto* wall = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0));
  auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 2, side));
  struct Case {
    const char* what;
    long solver;  // 1 CalculiX, 3 FrontISTR
    int state;
  };
  const Case cases[] = {
      {"ccx", 1, 28},
      {"FrontISTR", 3, 21},
  };
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_FRONT_SOLVER));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    settings->Solver.set_value(c.solver);
    if (c.solver == 1) settings->StudyType.set_value(7L);  // CalculiX's step: heat transfer
    wall->Temperature.set_value(celsius(100.0));
    film->FilmCoefficient.set_value(10.0);
    film->AmbientTemperature.set_value(celsius(20.0));
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), c.state) << errors();
    const fs::path folder = studyFolder();
    fs::path results, mesh;
    kvRst::ResultFormat format = kvRst::RST_CALCULIX;
    if (c.solver == 1) {
      results = folder / "calculix_korvan.frd";
      mesh = folder / "mesh_korvan.inp";
    } else {
      format = kvRst::RST_FRONT_ASCII;
      mesh = folder / "fstr_korvan.avs";
      results = lastFrontResult(folder);
      // The material items, each row a value and its temperature: the constant properties
      // hold from 0 to 1e6 degrees.
      const std::string text = femtest::fileText(mesh.string());
      const struct {
        const char* item;
        double value;
      } items[] = {{"!ITEM=1, SUBITEM=1\n", kRho}, {"!ITEM=2, SUBITEM=1\n", kSpecificHeat},
                   {"!ITEM=3, SUBITEM=1\n", kConductivity}};
      for (const auto& item : items) {
        const std::size_t at = text.find(item.item);
        ASSERT_NE(at, std::string::npos) << item.item;
        std::istringstream rows(text.substr(at + std::strlen(item.item)));
        double value = 0, temperature = -1;
        char comma = 0;
        ASSERT_TRUE(rows >> value >> comma >> temperature) << item.item;
        EXPECT_DOUBLE_EQ(value, item.value) << item.item;
        EXPECT_DOUBLE_EQ(temperature, 0.0) << item.item;
        ASSERT_TRUE(rows >> value >> comma >> temperature) << item.item;
        EXPECT_DOUBLE_EQ(value, item.value) << item.item;
        EXPECT_DOUBLE_EQ(temperature, 1e6) << item.item;
      }
    }
    ASSERT_FALSE(results.empty());
    ASSERT_TRUE(solution->read_result_from_file(format, QString::fromStdString(results.string()), 1));
    std::vector<std::string> names;
    kvRst::GetResultHub().get_result_names(solution->getObjectId(), names);
    const std::vector<double> t = nodal(1, "TEMP");
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(mesh);
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(t.size(), nodes.size()) << ::testing::PrintToString(names);
    const double top = (500.0 * 100.0 + 10.0 * 20.0) / 510.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double expected = celsius(100.0 + (top - 100.0) * xyz[2] / side);
      EXPECT_NEAR(t[i], expected, 1e-5 * std::abs(expected)) << "node " << id;
      ++i;
    }
    EXPECT_NEAR(*std::min_element(t.begin(), t.end()), celsius(98.431), 1e-3);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    // The run's folder copied elsewhere reads back as this run: its log and its result files
    // hold it.
    const fs::path copy = femtest::freshFolder(std::string("slab run read back, ") + c.what);
    fs::copy(folder, copy, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    console.errors.clear();
    EXPECT_TRUE(solution->readResultFiles(QString::fromStdString(copy.string()))) << errors();
    EXPECT_EQ(solution->getSolvedState(), c.state);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The slab of the film case in other unit systems: its wall temperature and its film, flux or
// radiation given in the system's units, ccx settles the top where the load and the conduction
// balance, whatever the system's units of length, power and temperature.
TEST_F(StudySolveTest, ASlabUnderAFilmAFluxOrARadiationSettlesWhereItsConductionBalancesItInEveryUnitSystem) {
  project->PhysicsType.set_value(1L);  // thermal
  settings->Solver.set_value(1L);
  settings->StudyType.set_value(7L);  // CalculiX's step: heat transfer
  const double side = 1.0;
  Fem::FemPart* box = meshedBox(side, side, side, side / 2);
  ASSERT_FALSE(HasFailure());
  auto* wall = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0));
  auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 2, side));
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const auto& c : kEverySystem) {
    SCOPED_TRACE(c.what);
    switchSystem(c.system);
    // A film of a fiftieth of k / L, in SI and then in the system's unit of film coefficients.
    const double filmSI = kConductivity / (side * hub->getScaleFactorToLengthM()) / 50.0;
    const double tWall = celsius(100.0), tAmbient = celsius(20.0);
    wall->Temperature.set_value(tWall);
    film->FilmCoefficient.set_value(hub->convertToDefaultUnit(kvUnit::kvQuantity(167), filmSI, kvUnit::UnitType(561)));
    film->AmbientTemperature.set_value(tAmbient);
    double low = 0.0, high = 0.0;
    ASSERT_NO_FATAL_FAILURE(solveForRange("TEMP", kvUnit::kvqTemperature, low, high));
    const double top = (50.0 * tWall + tAmbient) / 51.0;
    EXPECT_NEAR(low, top, 1e-5 * std::abs(tWall - tAmbient));
    EXPECT_NEAR(high, tWall, 1e-5 * std::abs(tWall - tAmbient));
  }
  // A heat flux into the top in place of the film: the top stands k / L times the flux above
  // the wall, 10 kelvin for a flux of 10 k / L.
  film->suppress();
  auto* flux = addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux", box, faceAt(box, 2, side));
  for (const auto& c : kEverySystem) {
    SCOPED_TRACE(std::string("flux, ") + c.what);
    switchSystem(c.system);
    const double fluxSI = 10.0 * kConductivity / (side * hub->getScaleFactorToLengthM());
    wall->Temperature.set_value(celsius(100.0));
    flux->HeatFlux.set_value(hub->convertToDefaultUnit(kvUnit::kvqHeatFlux, fluxSI, kvUnit::UnitType(521)));
    double low = 0.0, high = 0.0;
    ASSERT_NO_FATAL_FAILURE(solveForRange("TEMP", kvUnit::kvqTemperature, low, high));
    EXPECT_NEAR(high, celsius(110.0), 1e-5 * std::abs(celsius(110.0) - celsius(100.0)));
  }
  // A radiation of emissivity 0.8 towards 20 degrees in place of the flux: the top settles where
  // the conduction k / L (T_wall - T) meets 0.8 sigma (T^4 - T_ambient^4), in kelvin, whatever
  // the length of the slab's side in metres.
  flux->suppress();
  auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", box, faceAt(box, 2, side));
  const double sigma = 5.670374419e-8, wallK = 373.15, ambientK = 293.15;
  for (const auto& c : kEverySystem) {
    SCOPED_TRACE(std::string("radiation, ") + c.what);
    switchSystem(c.system);
    const double conduction = kConductivity / (side * hub->getScaleFactorToLengthM());
    double topK = wallK;
    for (int k = 0; k < 50; ++k)
      topK -= (conduction * (topK - wallK) + 0.8 * sigma * (std::pow(topK, 4) - std::pow(ambientK, 4))) /
              (conduction + 4.0 * 0.8 * sigma * std::pow(topK, 3));
    wall->Temperature.set_value(celsius(100.0));
    glow->Emissivity.set_value(0.8);
    glow->AmbientTemperature.set_value(celsius(20.0));
    double low = 0.0, high = 0.0;
    ASSERT_NO_FATAL_FAILURE(solveForRange("TEMP", kvUnit::kvqTemperature, low, high));
    // The result file holds six digits: a thousandth of a kelvin near 373 K.
    EXPECT_NEAR(low, celsius(topK - 273.15), 2e-3 * std::abs(celsius(101.0) - celsius(100.0)));
  }
}

// A strip of shells (L along x, t thick) held at 100 degC along its edge x = 0, its face heated
// by a flux q or cooled by a film: the heat runs along the strip as along a fin. Under the flux
// its free end stands q L^2 / (2 k t) above the edge; under a film h towards 20 degC it stands
// (100 - 20) / cosh(m L) above 20, m = sqrt(h / (k t)); radiating, where the fin's equation
// with the fourth powers puts it. The CalculiX deck of each was refused ("has no faces in the
// mesh file"): the mesh file held no surface for a shell's own faces.
TEST_F(StudySolveTest, AShellStripHeatedOrCooledOverItsFaceEndsAsAFinDoes) {
  project->PhysicsType.set_value(1L);  // thermal
  settings->Solver.set_value(1L);
  settings->StudyType.set_value(7L);  // CalculiX's step: heat transfer
  useSystem(1);
  const double L = 1.0, t = 0.01;
  Fem::FemPart* strip = meshedShellPlate("Strip", L, L / 10, t, true, L / 40);
  ASSERT_FALSE(HasFailure());
  auto* edge = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Edge", strip, edgeAt(strip, 0, 0.0));
  edge->Temperature.set_value(celsius(100.0));
  auto* flux = addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux", strip, "Face1");
  flux->HeatFlux.set_value(2.0 * kConductivity * t * 10.0 / (L * L));  // a rise of 10 K
  double low = 0.0, high = 0.0;
  ASSERT_NO_FATAL_FAILURE(solveForRange("TEMP", kvUnit::kvqTemperature, low, high));
  EXPECT_NEAR(low, celsius(100.0), 1e-4);
  EXPECT_NEAR(high, celsius(110.0), 1e-3);

  flux->suppress();
  auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", strip, "Face1");
  const double h = 2.0, m = std::sqrt(h / (kConductivity * t));
  film->FilmCoefficient.set_value(h);
  film->AmbientTemperature.set_value(celsius(20.0));
  ASSERT_NO_FATAL_FAILURE(solveForRange("TEMP", kvUnit::kvqTemperature, low, high));
  EXPECT_NEAR(high, celsius(100.0), 1e-4);
  EXPECT_NEAR(low, celsius(20.0 + 80.0 / std::cosh(m * L)), 2e-3 * 80.0);

  // Radiating with emissivity 0.8 towards 20 degC: k t T'' = 0.8 sigma (T^4 - Ta^4), in kelvin,
  // T' = 0 at the free end. Shot from the free end towards the edge (RK4), the end temperature
  // bisected until the edge stands at 100 degC.
  film->suppress();
  auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", strip, "Face1");
  glow->Emissivity.set_value(0.8);
  glow->AmbientTemperature.set_value(celsius(20.0));
  const double c = 0.8 * 5.67e-8 / (kConductivity * t), ambientK = 293.15;
  const auto edgeOf = [&](double endK) {
    double T = endK, dT = 0.0;
    const int steps = 2000;
    const double dx = L / steps;
    const auto f = [&](double temperature) { return c * (std::pow(temperature, 4) - std::pow(ambientK, 4)); };
    for (int i = 0; i < steps; ++i) {
      const double k1T = dT, k1d = f(T);
      const double k2T = dT + 0.5 * dx * k1d, k2d = f(T + 0.5 * dx * k1T);
      const double k3T = dT + 0.5 * dx * k2d, k3d = f(T + 0.5 * dx * k2T);
      const double k4T = dT + dx * k3d, k4d = f(T + dx * k3T);
      T += dx / 6.0 * (k1T + 2 * k2T + 2 * k3T + k4T);
      dT += dx / 6.0 * (k1d + 2 * k2d + 2 * k3d + k4d);
    }
    return T;
  };
  double below = ambientK, above = 373.15;
  for (int k = 0; k < 60; ++k) (edgeOf(0.5 * (below + above)) < 373.15 ? below : above) = 0.5 * (below + above);
  ASSERT_NO_FATAL_FAILURE(solveForRange("TEMP", kvUnit::kvqTemperature, low, high));
  EXPECT_NEAR(high, celsius(100.0), 1e-4);
  EXPECT_NEAR(low, celsius(0.5 * (below + above) - 273.15), 2e-3 * 80.0);
}

// A temperature below absolute zero (an edge held at -300 degC, a film or a radiation towards
// -300 degC, a start from -300 degC) went into the decks as it was, and ccx solved a radiation
// towards an ambient of -27 K as one towards +27 K and reported the run solved: each is refused
// by the solve and by the CalculiX deck, naming the condition and its value, in kelvin, degrees
// Celsius and degrees Fahrenheit; absolute zero itself is taken. So is an emissivity outside
// (0, 1], which the radiation's own check finds in error and the deck took as it was.
TEST_F(StudySolveTest, ATemperatureBelowAbsoluteZeroOrAnEmissivityOutsideZeroToOneIsRefusedByTheSolveAndTheDeck) {
  project->PhysicsType.set_value(1L);  // thermal
  project->AnalysisType.set_value(1L);  // transient
  settings->Solver.set_value(1L);
  settings->StudyType.set_value(7L);  // CalculiX's step: heat transfer
  useSystem(1);
  const double L = 1.0, t = 0.01;
  Fem::FemPart* strip = meshedShellPlate("Strip", L, L / 10, t, true, L / 20);
  ASSERT_FALSE(HasFailure());
  auto* edge = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Edge", strip, edgeAt(strip, 0, 0.0));
  auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", strip, "Face1");
  auto* rad = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Rad", strip, "Face1");
  auto* start = addToStudy<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start");
  ASSERT_TRUE(edge && film && rad && start);
  start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{strip}, {"Body1"});
  struct Held {
    const char* condition;
    Obj::PropertyDecimal* temperature;
    const char* what;
    double ordinary;  // degC
  };
  const Held held[] = {{"Edge", &edge->Temperature, "temperature", 100.0},
                       {"Film", &film->AmbientTemperature, "ambient temperature", 20.0},
                       {"Rad", &rad->AmbientTemperature, "ambient temperature", 20.0},
                       {"Start", &start->InitialTemperature, "initial temperature", 20.0}};
  film->FilmCoefficient.set_value(2.0);
  rad->Emissivity.set_value(0.5);
  for (const NamedSystem& system : {kEverySystem[0], kEverySystem[1], kEverySystem[2]}) {
    SCOPED_TRACE(system.what);
    useSystem(system.system);
    for (const Held& h : held) h.temperature->set_value(celsius(h.ordinary));
    for (const Held& h : held) {
      SCOPED_TRACE(h.condition);
      h.temperature->set_value(celsius(-300.0));
      const std::string refusal =
          std::string("the ") + h.what + " of the condition \"" + h.condition + "\" is ";
      markReady();
      console.errors.clear();
      solution->solve();
      EXPECT_NE(solution->getSolvedState(), 28);
      EXPECT_NE(errors().find(refusal), std::string::npos) << errors();
      EXPECT_NE(errors().find("below absolute zero"), std::string::npos) << errors();
      const fs::path folder = studyFolder() / "below-zero" / system.what / h.condition;
      markReady();
      console.errors.clear();
      EXPECT_FALSE(exportDeck("CalculiX", folder));
      EXPECT_NE(errors().find(refusal), std::string::npos) << errors();
      EXPECT_TRUE(!fs::exists(folder / "calculix_korvan.inp"));
      // Absolute zero itself, as the unit converts it, is a temperature.
      h.temperature->set_value(celsius(-273.15));
      markReady();
      console.errors.clear();
      EXPECT_TRUE(exportDeck("CalculiX", folder)) << errors();
      h.temperature->set_value(celsius(h.ordinary));
    }
  }
  useSystem(1);
  for (const Held& h : held) h.temperature->set_value(celsius(h.ordinary));
  // The radiation's own check finds an emissivity outside (0, 1] in error, yet the deck took it.
  const double emissivities[] = {0.0, -0.2, 1.5, 1e308};
  for (std::size_t k = 0; k < std::size(emissivities); ++k) {
    SCOPED_TRACE(emissivities[k]);
    rad->Emissivity.set_value(emissivities[k]);
    const fs::path folder = studyFolder() / "emissivity" / std::to_string(k);
    for (bool solve : {true, false}) {
      markReady();
      console.errors.clear();
      if (solve) {
        solution->solve();
        EXPECT_NE(solution->getSolvedState(), 28);
      } else {
        EXPECT_FALSE(exportDeck("CalculiX", folder));
        EXPECT_TRUE(!fs::exists(folder / "calculix_korvan.inp"));
      }
      EXPECT_NE(errors().find("the emissivity of the radiation \"Rad\" is "), std::string::npos) << errors();
    }
  }
  rad->Emissivity.set_value(1.0);
  EXPECT_FALSE(solveAndRead().empty()) << errors();
}

// The temperature of a flow's inlet or of a compressible flow's free stream went into the SU2
// deck below absolute zero as it was (-27 K): each is refused as a wall's is, in each temperature
// unit; absolute zero itself is taken, and so is a free stream given by its density, which takes
// no temperature.
TEST_F(StudySolveTest, AnInletOrAFreeStreamBelowAbsoluteZeroIsRefusedByTheSu2Deck) {
  project->PhysicsType.set_value(3L);  // fluid
  settings->Solver.set_value(6L);      // SU2
  Fem::FemPart* box = meshedBox(0.05, 0.05, 0.1, 0.025);
  ASSERT_TRUE(box && group->isPartMeshed(box->getObjectId()));
  auto* inlet = addCondition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", box, faceAt(box, 2, 0.0));
  auto* outlet = addCondition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", box, faceAt(box, 2, 0.1));
  ASSERT_TRUE(inlet && outlet);
  inlet->Type.set_value(2L);  // velocity
  inlet->VelocityZ.set_value(0.001);
  outlet->Pressure.set_value(10.0);
  const auto refusedBelowZero = [&](Obj::PropertyDecimal& temperature, const char* condition, const fs::path& folder) {
    temperature.set_value(celsius(-300.0));
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck("SU2", folder));
    EXPECT_NE(errors().find(std::string("the temperature of the condition \"") + condition + "\" is "),
              std::string::npos)
        << errors();
    EXPECT_NE(errors().find("below absolute zero"), std::string::npos) << errors();
    temperature.set_value(celsius(-273.15));
    markReady();
    console.errors.clear();
    EXPECT_TRUE(exportDeck("SU2", folder)) << errors();
    temperature.set_value(celsius(20.0));
  };
  for (const NamedSystem& system : {kEverySystem[0], kEverySystem[1], kEverySystem[2]}) {
    SCOPED_TRACE(system.what);
    useSystem(system.system);
    refusedBelowZero(inlet->Temperature, "In", studyFolder() / "inlet-below-zero" / system.what);
  }
  // A compressible (Euler) flow in at its total conditions, from a free stream.
  useSystem(1);
  settings->GoverningEquation.set_value(3L);
  inlet->Type.set_value(0L);  // total conditions
  inlet->Pressure.set_value(101325.0);
  auto* stream = addToStudy<Fem::FemFieldFreeStream>("Fem::FemFieldFreeStream", "Stream");
  ASSERT_NE(stream, nullptr);
  for (const NamedSystem& system : {kEverySystem[0], kEverySystem[1], kEverySystem[2]}) {
    SCOPED_TRACE(system.what);
    useSystem(system.system);
    refusedBelowZero(stream->Temperature, "Stream", studyFolder() / "stream-below-zero" / system.what);
  }
  stream->ThermodynamicsState.set_value(1L);  // by its density
  stream->Temperature.set_value(celsius(-300.0));
  markReady();
  console.errors.clear();
  EXPECT_TRUE(exportDeck("SU2", studyFolder() / "stream-by-density")) << errors();
}

// A soft box pulled hard (a suction of 2.5 E) in one large-deformation increment: ccx cuts the
// first increment back, converges in smaller ones and ends the step at time 1. The run is
// solved, its status file's attempts after a cut-back ("1U") are read, the step's time is the
// log's last, and the last increment's stretch is the large-deformation one.
TEST_F(StudySolveTest, ARunWithCutBacksIsSolvedAndItsLogTimesRead) {
  const double E = 10.0, p = -25.0;
  // The steel of the fixture made soft: E in Pa.
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), kNu));
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 1.0, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* pull = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Pull", box, faceAt(box, 2, 1.0));
  pull->NormalPressure.set_value(p);
  settings->StepOption.set_value(2L);        // large deformation
  settings->AutoTimeStepping.set_value(1L);  // on, by substeps: the first increment is the step
  settings->DefinedBy.set_value(0L);
  settings->InitialSubsteps.set_value(1L);
  settings->MinimumSubsteps.set_value(1L);
  settings->MaximumSubsteps.set_value(1000L);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const std::string status = femtest::fileText((studyFolder() / "calculix_korvan.sta").string());
  EXPECT_NE(status.find("1U"), std::string::npos) << status;
  kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(result, nullptr);
  double time = 0.0;
  ASSERT_TRUE(result->getTimeFreq(1, time));
  EXPECT_DOUBLE_EQ(time, 1.0);

  // The box stretches uniformly. ccx's elasticity under large deformation relates the second
  // Piola-Kirchhoff stress to the Green strain: with the sides free, S = E Ez, the sides
  // contract to l^2 = 1 - 2 nu Ez, and the pressure follows the face, so the true stress
  // l_z E Ez / l^2 equals the suction.
  auto trueStress = [&](double lz) {
    const double Ez = (lz * lz - 1) / 2;
    return lz * E * Ez / (1 - 2 * kNu * Ez);
  };
  double low = 1.0, high = 3.0;
  for (int i = 0; i < 100; ++i) (trueStress((low + high) / 2) < -p ? low : high) = (low + high) / 2;
  const double stretch = low - 1;  // 0.6142
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  // The step's set holds its last increment.
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
  const std::vector<double> w = nodal(1, "W");
  ASSERT_FALSE(w.empty());
  // Within ccx's convergence of the last increment (measured: 5e-4).
  EXPECT_NEAR(*std::max_element(w.begin(), w.end()), stretch, 2e-3 * stretch);
}

// The box of the test above solved, then solved again with no cut-back allowed: ccx cannot
// converge in the one increment, stops with an error line and a failure status. The second run
// is a failure that says ccx's own reason, the solution is not solved, and neither the files nor
// the hub's results of the first run stand for the second.
TEST_F(StudySolveTest, ARunThatCcxStopsAfterASolvedOneSaysWhyAndShowsNoResult) {
  const double E = 10.0, p = -25.0;
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), kNu));
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 1.0, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* pull = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Pull", box, faceAt(box, 2, 1.0));
  pull->NormalPressure.set_value(p);
  settings->StepOption.set_value(2L);  // large deformation
  settings->AutoTimeStepping.set_value(1L);
  settings->DefinedBy.set_value(0L);
  settings->InitialSubsteps.set_value(1L);
  settings->MinimumSubsteps.set_value(1L);
  settings->MaximumSubsteps.set_value(1000L);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = studyFolder();
  const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
  ASSERT_FALSE(nodal(1, "W").empty());
  const std::string firstResults = femtest::fileText((folder / "calculix_korvan.frd").string());

  settings->MaximumSubsteps.set_value(1L);  // the one increment may not be cut back
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_EQ(solution->getObjectState(), Interface::Undefined);
  EXPECT_TRUE(console.anyErrorContains("the solver ended with status 201")) << errors();
  EXPECT_TRUE(console.anyErrorContains("*ERROR")) << errors();
  EXPECT_TRUE(console.anyErrorContains("failed to solve the model")) << errors();
  EXPECT_FALSE(console.anyErrorContains("Solved successfully"));
  // ccx leaves the iteration it gave up on in a result file of its own run, never the first's.
  EXPECT_FALSE(fs::exists(folder / "calculix_korvan.frd") &&
               femtest::fileText((folder / "calculix_korvan.frd").string()) == firstResults);
  EXPECT_TRUE(nodal(1, "W").empty());
  EXPECT_EQ(kvRst::GetResultHub().getResultObject(solution->getObjectId()), nullptr);
}

// The OpenFOAM case of a flow study through a box meshed by the mesh group: a velocity on the
// base, a pressure on the top. OpenFOAM's checkMesh reads the mesh the study writes and finds it
// sound, with the two conditions as patches that the fields fix.
TEST_F(StudySolveTest, TheOpenFoamCaseOfAMeshedBoxPassesCheckMesh) {
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  project->PhysicsType.set_value(3L);  // fluid
  useSystem(1);
  const double L = 0.1;
  Fem::FemPart* box = meshedBox(0.05, 0.05, L, 0.025);
  ASSERT_FALSE(HasFailure());
  auto* inlet = addCondition<Fem::FemBCVelocity>("Fem::FemBCVelocity", "In", box, faceAt(box, 2, 0.0));
  for (Obj::PropertyBCVelocity* v : {&inlet->VelocityX, &inlet->VelocityY, &inlet->VelocityZ})
    v->setLoadValueType_NoEvent(kvGph::Constant);
  inlet->VelocityZ.set_value(0.001);
  inlet->VelocityX.set_value(0.0);
  inlet->VelocityY.set_value(0.0);
  auto* outlet = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Out", box, faceAt(box, 2, L));
  outlet->NormalPressure.set_value(0.0);
  markReady();
  ASSERT_TRUE(solution->exportOpenFoamSolverScripts(QString())) << errors();
  // One case: the mesh and the dictionaries together.
  const fs::path foamCase = studyFolder() / "korvan_openfoam_case";
  for (const char* entry : {"constant/polyMesh/boundary", "constant/polyMesh/faces", "system/controlDict",
                            "system/fvSchemes", "system/fvSolution", "0/U", "0/p"})
    EXPECT_TRUE(fs::is_regular_file(foamCase / entry)) << entry;
  // A cell for every element of the mesh, none of them of no or negative volume, together the box.
  const MeshCheck checked = checkMeshOf(foamCase);
  ASSERT_FALSE(HasFailure());
  const femtest::ToolResult& check = checked.run;
  EXPECT_EQ(checked.cells, long(group->Elements.get_value()));
  EXPECT_GT(checked.least, 0.0) << check.out;
  EXPECT_NEAR(checked.total, 0.05 * 0.05 * L, 1e-5 * 0.05 * 0.05 * L) << check.out;
  // The conditions' faces are patches of their own, by the conditions' ids, and the fields fix
  // them: the velocity on the base, the pressure on the top.
  const std::string patches = femtest::fileText((foamCase / "constant/polyMesh/boundary").string());
  const struct {
    const Fem::FemBoundaryCondition* condition;
    const char* field;
    const char* fixed;
  } cases[] = {{inlet, "0/U", "uniform ( 0 0 0.001 )"}, {outlet, "0/p", "uniform 0"}};
  for (const auto& c : cases) {
    const std::string name = "ID_" + std::to_string(c.condition->getObjectId());
    SCOPED_TRACE(name);
    EXPECT_NE(patches.find("    " + name + "\n"), std::string::npos) << patches;
    EXPECT_NE(check.out.find(name), std::string::npos) << check.out;
    const std::string field = femtest::fileText((foamCase / c.field).string());
    const std::size_t at = field.find("    " + name + "\n");
    ASSERT_NE(at, std::string::npos) << field;
    const std::string entry = field.substr(at, field.find('}', at) - at);
    EXPECT_NE(entry.find("fixedValue"), std::string::npos) << entry;
    EXPECT_NE(entry.find(c.fixed), std::string::npos) << entry;
  }
}

// The FrontISTR mesh file of a heat study with two parts of two materials: each part's material
// record carries its own material's conductivity (the records pair with the parts by position).
TEST_F(StudySolveTest, EachPartOfTheFrontIstrMeshKeepsItsOwnMaterialRecord) {
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  auto* library = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_NE(library, nullptr);
  auto* bare = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Copper"));
  ASSERT_NE(bare, nullptr);
  bare->getMyMaterial()->addMatProperty(
      kvMat::MatPropertyType::IsotropicThermalConductivity,
      new kvMat::IsotropicThermalConductivity(kvMat::Float, 2 * kConductivity, kvUnit::UnitType(170)));
  auto* first = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "First"));
  first->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, -0.2), 0.1, 0.1, 0.1).Shape());
  first->Material.set_valueId_no_event(bare->getObjectId());
  parts->addObject(first);
  Fem::FemPart* second = meshedBox(0.1, 0.1, 0.1, 0.05);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(group->isPartMeshed(first->getObjectId())) << errors();
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", second, faceAt(second, 2, 0.0))
      ->Temperature.set_value(celsius(100.0));
  markReady();
  ASSERT_TRUE(solution->exportFrontISTRScripts(QString())) << errors();
  const std::string mesh = femtest::fileText((studyFolder() / "fstr_korvan.avs").string());
  auto block = [&](const Fem::FemPart* part) {
    const std::string head = "!MATERIAL, NAME=ID_" + std::to_string(part->getObjectId()) + ",";
    const std::size_t at = mesh.find(head);
    return at == std::string::npos ? std::string() : mesh.substr(at, mesh.find("!SECTION", at) - at);
  };
  const std::string steel = block(second), other = block(first);
  ASSERT_FALSE(steel.empty()) << mesh.substr(0, 4000);
  ASSERT_FALSE(other.empty()) << mesh.substr(0, 4000);
  const struct {
    const std::string& block;
    const char* rows;
  } cases[] = {{steel, "50, 0\n50, 1e+06\n"}, {other, "100, 0\n100, 1e+06\n"}};
  for (const auto& c : cases) {
    const std::size_t conductivity = c.block.find("!ITEM=3, SUBITEM=1\n");
    ASSERT_NE(conductivity, std::string::npos) << c.block;
    EXPECT_EQ(c.block.substr(conductivity + 19, std::strlen(c.rows)), c.rows) << c.block;
  }
}

// A heat study needs no elasticity: a material whose Young's modulus is a table over temperature
// (which the FrontISTR mesh cannot carry) still gives its part the density, specific heat and
// conductivity items, not the structural placeholder of a part without material.
TEST_F(StudySolveTest, AFrontIstrHeatMeshKeepsTheThermalItemsOfAMaterialWithAnElasticityTable) {
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.1, 0.1, 0.1, 0.05);
  ASSERT_FALSE(HasFailure());
  auto* elasticity = dynamic_cast<kvMat::IsotropicElasticity*>(
      steel->getMyMaterial()->getMatProperty(kvMat::MatPropertyType::IsotropicElasticity));
  ASSERT_NE(elasticity, nullptr);
  ASSERT_TRUE(elasticity->setTable({20, 120}, kvUnit::UnitType(32), {2e11, 1.9e11}, {0.3, 0.3}));
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0))
      ->Temperature.set_value(celsius(100.0));
  markReady();
  ASSERT_TRUE(solution->exportFrontISTRScripts(QString())) << errors();
  const std::string mesh = femtest::fileText((studyFolder() / "fstr_korvan.avs").string());
  const std::string head = "!MATERIAL, NAME=ID_" + std::to_string(box->getObjectId()) + ",";
  const std::size_t at = mesh.find(head);
  ASSERT_NE(at, std::string::npos) << mesh.substr(0, 4000);
  const std::string block = mesh.substr(at, mesh.find("!SECTION", at) - at);
  EXPECT_EQ(block.rfind(head + " ITEM=3\n", 0), 0u) << block;
  const std::string conductivity = "!ITEM=3, SUBITEM=1\n";
  const std::size_t k = block.find(conductivity);
  ASSERT_NE(k, std::string::npos) << block;
  EXPECT_EQ(block.substr(k + conductivity.size()), "50, 0\n50, 1e+06\n") << block;
}

// The FrontISTR mesh's conductivity item is one value per temperature: a material whose
// conductivity is orthotropic (beside an active or a suppressed isotropic one, or alone) is refused
// by name, where its part went out with the isotropic conductivity alone, the suppressed one, or
// none.
TEST_F(StudySolveTest, AFrontIstrHeatMeshRefusesAnOrthotropicConductivity) {
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.1, 0.1, 0.1, 0.05);
  ASSERT_FALSE(HasFailure());
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0))
      ->Temperature.set_value(celsius(100.0));
  kvMat::MyMaterial* m = steel->getMyMaterial();
  m->addMatProperty(kvMat::MatPropertyType::OrthotropicThermalConductivity,
                    new kvMat::OrthotropicThermalConductivity(10.0, kvUnit::UnitType(170), 20.0, kvUnit::UnitType(170),
                                                              30.0, kvUnit::UnitType(170)));
  for (const std::string beside : {"active isotropic beside it", "suppressed isotropic beside it", "alone"}) {
    SCOPED_TRACE(beside);
    if (beside == "suppressed isotropic beside it")
      m->getMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity)->getSuppressProperty()->setValueNoEvent(true);
    if (beside == "alone") m->removeMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity);
    markReady();
    console.errors.clear();
    EXPECT_FALSE(solution->exportFrontISTRScripts(QString()));
    EXPECT_NE(errors().find("orthotropic"), std::string::npos) << errors();
    EXPECT_NE(errors().find("\"Steel\""), std::string::npos) << errors();
  }
}

// The FrontISTR shell section takes one Young's modulus and one Poisson's ratio: a shell part of
// an orthotropic material (beside a suppressed isotropic one) is refused, naming the material and
// the part, where it went into the mesh as an isotropic shell of its X-direction constants. The
// shell goes out once the material is isotropic again.
TEST_F(StudySolveTest, AFrontIstrShellOfAnOrthotropicMaterialIsRefused) {
  useSystem(1);
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 0.5).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(0.01);
  meshAll(0.25);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  hold("Root", plate, edgeAt(plate, 0, 0.0), {0, 1, 2});
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", plate, edgeAt(plate, 0, 1.0));
  pull->ForceX.set_value(1000.0);
  pull->setZeroIfBlank();
  ASSERT_FALSE(HasFailure());
  kvMat::MyMaterial* m = steel->getMyMaterial();
  const kvUnit::UnitType pa = kvUnit::UnitType(51);
  auto* orthotropic = new kvMat::OrthotropicElasticity(12e9, 1e9, 0.5e9, 0.4, 0.3, 0.35, 0.7e9, 0.1e9, 0.6e9, pa, pa,
                                                       pa, pa, pa, pa);
  m->addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity, orthotropic);
  kvMat::MyMaterialProperty* isotropic = m->getMatProperty(kvMat::MatPropertyType::IsotropicElasticity);
  ASSERT_NE(isotropic, nullptr);
  const struct {
    const char* what;
    bool orthotropic;
    bool written;
  } cases[] = {
      {"orthotropic shell", true, false},
      {"isotropic shell", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    isotropic->getSuppressProperty()->setValueNoEvent(c.orthotropic);
    orthotropic->getSuppressProperty()->setValueNoEvent(!c.orthotropic);
    const fs::path folder = studyFolder() / "orthotropic" / std::to_string(&c - cases);
    markReady();
    console.errors.clear();
    const bool written = solution->exportFrontISTRScripts(QString::fromStdString(folder.string()));
    EXPECT_EQ(written, c.written) << errors();
    if (!c.written) {
      EXPECT_NE(errors().find("the material \"Steel\" of the shell part \"" + std::string(plate->Label.get_value()) +
                              "\" is orthotropic"),
                std::string::npos)
          << errors();
      EXPECT_FALSE(fs::exists(folder / "fstr_korvan.avs"));
    }
  }
}

// The heat items of the FrontISTR mesh are tables over temperature, as CalculiX's cards: a table
// with two rows at one temperature or with an empty cell cannot be interpolated and refuses the
// export, naming the material, where it went into the mesh as it was.
TEST_F(StudySolveTest, AFrontIstrHeatMeshRefusesATableItCannotInterpolate) {
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.1, 0.1, 0.1, 0.05);
  ASSERT_FALSE(HasFailure());
  auto* conductivity = dynamic_cast<kvMat::IsotropicThermalConductivity*>(
      steel->getMyMaterial()->getMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity));
  ASSERT_NE(conductivity, nullptr);
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0))
      ->Temperature.set_value(celsius(100.0));
  markReady();
  const struct {
    const char* what;
    std::vector<double> temperatures, values;
    bool written;
  } cases[] = {
      {"rising", {20, 100, 200}, {50, 45, 40}, true},
      {"falling rows are sorted", {200, 20}, {40, 50}, true},
      {"one temperature twice", {20, 100, 100}, {50, 45, 40}, false},
      {"an empty cell", {20, 100}, {50, kvMat::unsetValue()}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(conductivity->setTable(c.temperatures, kvUnit::UnitType(32), c.values, kvUnit::UnitType(170)));
    console.errors.clear();
    EXPECT_EQ(solution->exportFrontISTRScripts(QString()), c.written) << errors();
    if (!c.written) {
      EXPECT_NE(errors().find("Steel"), std::string::npos) << errors();
    }
  }
}

// The amplitudes of a FrontISTR study's files: those its control file names (AMP=, AMP1=, AMP2=)
// and those its mesh file defines, each with its values of the value, time pairs.
struct FrontIstrAmplitudes {
  explicit FrontIstrAmplitudes(const fs::path& folder)
      : cnt(femtest::fileText((folder / "fstr_korvan.cnt").string())) {
    for (std::size_t at = cnt.find("AMP"); at != std::string::npos; at = cnt.find("AMP", at + 1)) {
      const std::size_t eq = cnt.find('=', at);
      if (eq == std::string::npos || eq > at + 4) continue;
      named.insert(cnt.substr(eq + 1, cnt.find_first_of(",\n", eq) - eq - 1));
    }
    std::istringstream lines(femtest::fileText((folder / "fstr_korvan.avs").string()));
    std::string line, current;
    while (std::getline(lines, line)) {
      if (line.rfind("!AMPLITUDE, NAME=", 0) == 0) {
        current = line.substr(17);
        defined[current];
      } else if (line.rfind("!", 0) == 0) {
        current.clear();
      } else if (!current.empty()) {
        defined[current].push_back(std::stod(line.substr(0, line.find(','))));
        times[current].push_back(std::stod(line.substr(line.find(',') + 1)));
      }
    }
  }
  void expectEveryNamedOneDefined() const {
    for (const std::string& name : named) EXPECT_EQ(defined.count(name), 1u) << name << "\n" << cnt;
  }
  // The last value of the object's amplitude of that index; NaN when it is not defined.
  double last(const Obj::ProjectObject* object, int index) const {
    const auto it = defined.find("AMP_" + std::to_string(object->getObjectId()) + "_" + std::to_string(index));
    return it == defined.end() || it->second.empty() ? std::nan("") : it->second.back();
  }

  // The last time of the object's amplitude of that index; NaN when it is not defined.
  double lastTime(const Obj::ProjectObject* object, int index) const {
    const auto it = times.find("AMP_" + std::to_string(object->getObjectId()) + "_" + std::to_string(index));
    return it == times.end() || it->second.empty() ? std::nan("") : it->second.back();
  }

  std::string cnt;
  std::set<std::string> named;
  std::map<std::string, std::vector<double>> defined, times;
};

// A transient heat study for FrontISTR: its cards take 1.0 times their amplitudes, which the mesh
// file defines. Every amplitude the control file names is defined there, and they carry what the
// static cards carry, in the deck's units whatever the study's: the heat flow over the area of its
// face (8 W over 0.04 m^2 is 200 W/m^2), the radiation factor 0.5 sigma and the ambient
// temperature in kelvin, the film coefficient, the heat generation, at times in seconds. The
// study is set up in SI, in inches and degrees Fahrenheit, in centimetres and microseconds and in
// kg-mm-s, whose deck counts in mm, t, s and mW (200 W/m^2 is 0.2 mW/mm^2).
TEST_F(StudySolveTest, EveryAmplitudeOfATransientFrontIstrHeatStudyIsDefined) {
  project->PhysicsType.set_value(1L);  // thermal
  project->AnalysisType.set_value(1L);  // transient
  settings->Solver.set_value(3L);  // FrontISTR
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  const double sigma = 5.670374419e-8;
  struct Case {
    int system;
    double perSI;  ///< deck flux, film and radiation units per W/m^2: 1, or 1e-3 in mW/mm^2
    double perWattPerM3;  ///< deck heat generation per W/m^3
  };
  for (const Case& c : {Case{1, 1.0, 1.0}, Case{4, 1.0, 1.0}, Case{16, 1.0, 1.0}, Case{7, 1e-3, 1e-6}}) {
    SCOPED_TRACE(c.system);
    useSystem(c.system);
    // A value given in `unit` in the unit the study now shows.
    auto in = [&](kvUnit::kvQuantity quantity, double value, int unit) {
      return hub.convertToDefaultUnit(quantity, value, kvUnit::UnitType(unit));
    };
    auto m = [&](double metres) { return in(kvUnit::kvqLength, metres, 202); };
    Fem::FemPart* box = meshedBox(m(0.2), m(0.2), m(0.1), m(0.05));
    ASSERT_FALSE(HasFailure());
    // A transient heat study starts from its initial temperature.
    ASSERT_TRUE(startAt20WithAWallAt100(box));
    auto* flow = addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", box, faceAt(box, 2, m(0.1)));
    flow->HeatFlow.set_value(in(kvUnit::kvqPower, 8.0, 381));
    auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", box, faceAt(box, 0, 0.0));
    glow->Emissivity.set_value(0.5);
    glow->AmbientTemperature.set_value(celsius(20.0));
    auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 0, m(0.2)));
    film->FilmCoefficient.set_value(in(kvUnit::kvqFilmCoefficient, 10.0, 561));
    film->AmbientTemperature.set_value(celsius(20.0));
    auto* source = addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", box, "Body1");
    source->ScopingMethod.set_value(2L);  // all bodies
    source->HeatGeneration.set_value(in(kvUnit::kvqHeatGeneration, 1000.0, 541));
    markReady();
    ASSERT_TRUE(solution->exportFrontISTRScripts(QString())) << errors();
    const FrontIstrAmplitudes amplitudes(studyFolder());
    EXPECT_GE(amplitudes.named.size(), 6u) << amplitudes.cnt;
    amplitudes.expectEveryNamedOneDefined();
    auto last = [&](const Obj::ProjectObject* object, int index) { return amplitudes.last(object, index); };
    EXPECT_NEAR(last(flow, 0), 200.0 * c.perSI, 1e-9 * 200.0 * c.perSI);
    EXPECT_NEAR(last(glow, 0), 0.5 * sigma * c.perSI, 1e-9 * 0.5 * sigma * c.perSI);
    EXPECT_NEAR(last(glow, 1), 293.15, 1e-9);
    EXPECT_NEAR(last(film, 0), 10.0 * c.perSI, 1e-9 * 10.0 * c.perSI);
    EXPECT_NEAR(last(film, 1), 293.15, 1e-9);
    EXPECT_NEAR(last(source, 0), 1000.0 * c.perWattPerM3, 1e-9 * 1000.0 * c.perWattPerM3);
    // The study's end time, in seconds.
    const double end = hub.convertFromDefaultUnit(kvUnit::kvqTime, settings->CurrentEndTime.get_value(), kvUnit::UnitType(241));
    for (const Obj::ProjectObject* o : {static_cast<const Obj::ProjectObject*>(flow), static_cast<const Obj::ProjectObject*>(film),
                                        static_cast<const Obj::ProjectObject*>(source)})
      EXPECT_NEAR(amplitudes.lastTime(o, 0), end, 1e-9 * end) << amplitudes.cnt;
    clearStudy();
    box->suppress();
  }
}

// The amplitudes carry the study's load-step times through a change of the session's units:
// conditions made in SI, the session then switched to centimetres and microseconds (as when a file
// of those units is opened beside the project), take their times from the study's end times in
// the new unit, where each condition's step table took the times the study handed it, already
// converted, and converted them once more (a step ending at 1 s ran its amplitude to 10^6 s, so
// the load stayed near its start value through the whole step).
TEST_F(StudySolveTest, AmplitudesOfATransientFrontIstrStudyKeepTheStepTimesThroughAUnitChange) {
  project->PhysicsType.set_value(1L);  // thermal
  project->AnalysisType.set_value(1L);  // transient
  settings->Solver.set_value(3L);  // FrontISTR
  useSystem(1);
  settings->NumberOfSteps.set_value(2L);
  Fem::FemPart* box = meshedBox(0.2, 0.2, 0.1, 0.05);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(startAt20WithAWallAt100(box));
  auto* flow = addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", box, faceAt(box, 2, 0.1));
  flow->HeatFlow.set_value(8.0);
  auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 0, 0.2));
  film->FilmCoefficient.set_value(10.0);
  film->AmbientTemperature.set_value(celsius(20.0));
  ASSERT_FALSE(HasFailure());
  kvUnit::UnitsHub& hub = *kvUnit::UnitsHub::_pcSingleton;
  hub.setSystemUnits(QString("CMGuS"));
  for (Obj::Project* open : Obj::Application::_pcSingleton->get_projects()) open->onUnitsChanged(hub.systems);
  ASSERT_EQ(hub.getSystemUnitsShortLabel(), "CMGuS");
  // The mesh made in metres is meshed again in centimetres before a deck takes it.
  group->run_global_mesh();
  markReady();
  ASSERT_TRUE(solution->exportFrontISTRScripts(QString())) << errors();
  const FrontIstrAmplitudes amplitudes(studyFolder());
  amplitudes.expectEveryNamedOneDefined();
  const std::vector<double> ends = settings->getEndTimes();
  ASSERT_EQ(ends.size(), 2u);
  // The last step ends at 2 s, in microseconds now.
  EXPECT_NEAR(ends.back(), 2e6, 1e-3);
  for (const Obj::ProjectObject* o : {static_cast<const Obj::ProjectObject*>(flow), static_cast<const Obj::ProjectObject*>(film)})
    EXPECT_NEAR(amplitudes.lastTime(o, 0), 2.0, 1e-9) << o->Label.get_value() << "\n" << amplitudes.cnt;
}

// The same for a dynamic structural study in millimetres, integrated explicitly (a new project's
// choice) or implicitly by FrontISTR: rollers, a force, a pressure, a body
// acceleration, a rotational velocity and earth gravity all name amplitudes the mesh file defines;
// the pressure's and the displacement's carry the static card's numbers (MPa and mm stay), the
// acceleration's the share of the card's magnitude, the rotation's the angular velocity in rad/s.
TEST_F(StudySolveTest, EveryAmplitudeOfADynamicFrontIstrStudyIsDefined) {
  project->PhysicsType.set_value(0L);  // structural
  project->AnalysisType.set_value(1L);  // transient
  useSystem(3);                         // mm-t-s
  settings->Solver.set_value(3L);       // FrontISTR
  Fem::FemPart* box = meshedBox(20.0, 20.0, 10.0, 5.0);
  ASSERT_FALSE(HasFailure());
  Fem::FemBCForce* pull = rollersAndTopForce(box, 10.0);
  pull->ForceZ.set_value(50.0);
  Fem::FemBCDisplacement* lift = hold("Lift", box, faceAt(box, 0, 20.0), {0});
  lift->DisplacementX.set_value(0.5);
  auto* push = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Push", box, faceAt(box, 1, 20.0));
  push->NormalPressure.set_value(2.0);
  auto* shake = addCondition<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake", box, "Body1");
  shake->ScopingMethod.set_value(2L);
  shake->AccelerationX.set_value(0.0);
  shake->AccelerationY.set_value(0.0);
  shake->AccelerationZ.set_value(-3000.0);
  auto* spin = addCondition<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin", box, "Body1");
  spin->ScopingMethod.set_value(2L);
  spin->AngularVelocity.set_value(60.0);  // revolutions per minute
  auto* gravity = addCondition<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Gravity", box, "Body1");
  gravity->ScopingMethod.set_value(2L);
  // FrontISTR integrates explicitly or implicitly; its cards name the amplitudes either way.
  for (const bool explicitIntegration : {true, false}) {
    SCOPED_TRACE(explicitIntegration ? "explicit" : "implicit");
    project->Explicit.set_value(explicitIntegration);
    markReady();
    ASSERT_TRUE(solution->exportFrontISTRScripts(QString())) << errors();
    const FrontIstrAmplitudes amplitudes(studyFolder());
    EXPECT_GE(amplitudes.named.size(), 7u) << amplitudes.cnt;
    amplitudes.expectEveryNamedOneDefined();
    auto last = [&](const Obj::ProjectObject* object, int index) { return amplitudes.last(object, index); };
    EXPECT_NEAR(last(pull, 2), 50.0, 1e-9);
    EXPECT_NEAR(last(lift, 0), 0.5, 1e-12);
    EXPECT_NEAR(last(push, 0), 2.0, 1e-12);
    EXPECT_NEAR(last(shake, 0), 1.0, 1e-12);
    EXPECT_NEAR(last(spin, 0), 2.0 * std::acos(-1.0), 1e-9);
    EXPECT_NEAR(last(gravity, 0), 1.0, 1e-12);
    EXPECT_NE(amplitudes.cnt.find("GRAV, 3000, 0, 0, -1\n"), std::string::npos) << amplitudes.cnt;
  }
}

// The bar's result table lists its two axial modes at their frequencies (the first f1, the
// second 3 f1; tolerances of the test below), and by frequency a result and a probe take the mode
// of the frequency closest to that typed.
void expectTheBarsModesByFrequency(Fem::FemSolution* solution, Fem::FemRstDeformation* shown, Fem::FemProbeObject* probe,
                                   double f1) {
  const double expected[] = {f1, 3 * f1}, tolerance[] = {0.01, 0.03};
  kvGph::EditorCoreData* table = femstand::reloadedTable(*shown);
  ASSERT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->getQuantityByColumn(1), kvUnit::kvqFrequency);
  for (int mode = 1; mode <= 2; ++mode) {
    const double f = Fem::deckValueInUnit(solution, kvUnit::kvqFrequency, table->getUnitByColumn(1), expected[mode - 1]);
    EXPECT_NEAR(table->getDblValByRowColumn(mode, 1), f, tolerance[mode - 1] * f) << mode;
  }
  shown->ResultBy.set_value(1L);
  probe->ResultBy.set_value(1L);
  ASSERT_FALSE(shown->Frequency.testStatus(Obj::Property::Hidden));
  for (const auto& [typed, mode] : {std::pair{0.5 * f1, 1u}, std::pair{1.9 * f1, 1u}, std::pair{2.1 * f1, 2u},
                                    std::pair{3.0 * f1, 2u}, std::pair{10.0 * f1, 2u}}) {
    SCOPED_TRACE(typed);
    for (Obj::PropertyFrequency* f : {&shown->Frequency, &probe->Frequency})
      f->set_value_no_event(Fem::deckValueInUnit(solution, kvUnit::kvqFrequency, f->unit, typed));
    EXPECT_EQ(shown->getResultSetNumber(), mode);
    EXPECT_EQ(probe->getResultSetNumber(), mode);
  }
}

// The axial modes of a bar held on its base and on two side planes (a quarter of a bar twice as
// wide, its lateral motion and twist held by the symmetry planes): f_i = (2 i - 1) c / (4 L), c =
// sqrt(E / rho). The study asks for two modes; the hub holds exactly two, each with its
// frequency, in SI and in mm-t-s alike (the density reaches the deck in t/mm^3 there).
// Tolerance: linear tetrahedra of a quarter of the bar's width are a little stiff; measured
// 0.3 % on the first and 1.3 % on the third-quarter-wave mode, so 1 % and 3 %.
TEST_F(StudySolveTest, ABarsAxialModesAreTheQuarterWaveFrequencies) {
  const double a = 0.25, L = 2.0;
  Fem::FemPart* bar = meshedBox(a, a, L, 0.25);
  ASSERT_FALSE(HasFailure());
  onRollers(bar);
  project->AnalysisType.set_value(2L);      // modal
  settings->StudyType.set_value(1L);        // CalculiX's step: frequency
  settings->NumberOfModes.set_value(2L);
  const double c = std::sqrt(kE / kRho);
  // Shown by frequency, a result and a probe take the mode of the frequency closest to that typed.
  Fem::FemRstDeformation* shown = nullptr;
  Fem::FemProbeObject* probe = nullptr;
  addShapeAndProbe(shown, probe);
  ASSERT_FALSE(HasFailure());
  // The part's coordinates are lengths of the system: the bar is L metres in SI, L millimetres
  // in mm-t-s, and its frequencies are a thousand times higher there.
  // The same in centimetres, inches and feet, whose SI decks get the mesh scaled into metres.
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}, std::pair{6, 100.0},
                                      std::pair{4, 1.0 / 0.0254}, std::pair{10, 1.0 / 0.3048}}) {
    SCOPED_TRACE(system);
    switchSystem(system);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const double f1 = c / (4 * L / metre);
    const double expected[] = {f1, 3 * f1}, tolerance[] = {0.01, 0.03};
    // The run's log gives the hub both modes with their frequencies before any shape is read:
    // by frequency, a result picks the second mode from the start.
    {
      std::vector<unsigned> sets;
      std::vector<double> frequencies;
      ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies));
      ASSERT_EQ(sets, (std::vector<unsigned>{1, 2}));
      for (std::size_t k = 0; k < 2; ++k) EXPECT_NEAR(frequencies[k], expected[k], tolerance[k] * expected[k]) << k;
      shown->ResultBy.set_value(1L);
      shown->Frequency.set_value_no_event(
          Fem::deckValueInUnit(solution, kvUnit::kvqFrequency, shown->Frequency.unit, 2.1 * f1));
      EXPECT_EQ(shown->getResultSetNumber(), 2u);
      shown->ResultBy.set_value(0L);
    }
    // Each mode's set of the result file carries the mode's frequency and its shape.
    const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
    kvRst::ResultObject* result = nullptr;
    for (unsigned mode = 1; mode <= 2; ++mode) {
      SCOPED_TRACE(mode);
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, mode));
      result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
      ASSERT_NE(result, nullptr);
      double frequency = 0.0;
      ASSERT_TRUE(result->getTimeFreq(mode, frequency));
      EXPECT_NEAR(frequency, expected[mode - 1], tolerance[mode - 1] * expected[mode - 1]);
      EXPECT_FALSE(nodal(mode, "W").empty());
    }
    // As many modes as asked: the file has no third.
    EXPECT_FALSE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 3) && !nodal(3, "W").empty());
    std::vector<unsigned> sets;
    std::vector<double> frequencies;
    ASSERT_TRUE(result->getTimeFreqs(sets, frequencies));
    EXPECT_EQ(sets, (std::vector<unsigned>{1, 2})) << ::testing::PrintToString(frequencies);
    // The result table lists the modes by their frequencies.
    expectTheBarsModesByFrequency(solution, shown, probe, f1);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The bar's axial modes of the test above solved by our FrontISTR program. Its log gives the hub
// the modes with their frequencies; each mode's set then carries its frequency and is a frequency
// mode, as a CalculiX run's are, and stays so when its shape is read from its result file (whose
// total time is the mode's eigenvalue, no time). By frequency, a result and a probe take the mode
// of the closest frequency; the table lists the modes at their frequencies.
TEST_F(StudySolveTest, AFrontIstrModalRunsSetsCarryTheirModesFrequencies) {
  const double a = 0.25, L = 2.0;
  Fem::FemPart* bar = meshedBox(a, a, L, 0.25);
  ASSERT_FALSE(HasFailure());
  onRollers(bar);
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfModes.set_value(2L);
  useFrontIstr();
  const double c = std::sqrt(kE / kRho);
  Fem::FemRstDeformation* shown = nullptr;
  Fem::FemProbeObject* probe = nullptr;
  addShapeAndProbe(shown, probe);
  ASSERT_FALSE(HasFailure());
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    SCOPED_TRACE(system);
    switchSystem(system);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 12) << errors();
    const double f1 = c / (4 * L / metre);
    const double expected[] = {f1, 3 * f1}, tolerance[] = {0.01, 0.03};
    const kvRst::CResultHub& hub = kvRst::GetResultHub();
    const auto expectModes = [&](const char* when) {
      SCOPED_TRACE(when);
      const kvRst::ResultObject* result = hub.getResultObject(solution->getObjectId());
      ASSERT_NE(result, nullptr);
      for (unsigned mode = 1; mode <= 2; ++mode) {
        SCOPED_TRACE(mode);
        double frequency = 0.0;
        ASSERT_TRUE(result->getTimeFreq(mode, frequency));
        EXPECT_NEAR(frequency, expected[mode - 1], tolerance[mode - 1] * expected[mode - 1]);
        EXPECT_EQ(result->getEigenKind(mode), kvRst::EIGEN_FREQUENCY);
      }
    };
    expectModes("from the log");
    const fs::path folder = studyFolder();
    for (unsigned mode = 1; mode <= 2; ++mode) {
      const fs::path file = folder / ("file_rst.0." + std::to_string(mode));
      ASSERT_TRUE(fs::exists(file)) << file;
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(file.string()), mode));
      EXPECT_FALSE(nodal(mode, "W").empty());
    }
    expectModes("with the shapes read");
    expectTheBarsModesByFrequency(solution, shown, probe, f1);
    shown->ResultBy.set_value(0L);
    probe->ResultBy.set_value(0L);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A modal study of the bar above solved for four modes and then for two, by ccx and by our
// FrontISTR program: the second run's two modes alone are the study's, in the hub from its log,
// in the result files of its folder and once the project is saved and opened again.
class FewerModesStudyTest : public StudySolveTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FewerModesStudyTest, ASecondRunForFewerModesShowsItsOwnModesAlone) {
  const bool front = GetParam();
  useSystem(1);
  modalBarOnRollers();
  ASSERT_FALSE(HasFailure());
  const auto setsHeld = [&] {
    std::vector<unsigned> sets;
    std::vector<double> frequencies;
    kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies);
    return sets;
  };
  const auto readsMode = [&](unsigned mode) {
    const fs::path file = studyFolder() / (front ? "file_rst.0." + std::to_string(mode) : std::string("calculix_korvan.frd"));
    return fs::exists(file) &&
           solution->read_result_from_file(front ? kvRst::RST_FRONT_ASCII : kvRst::RST_CALCULIX,
                                           QString::fromStdString(file.string()), mode) &&
           !nodal(mode, "W").empty();
  };
  const auto expectModes = [&](unsigned modes) {
    std::vector<unsigned> expected;
    for (unsigned m = 1; m <= modes; ++m) expected.push_back(m);
    EXPECT_EQ(setsHeld(), expected);
    for (unsigned m = 1; m <= 4; ++m) EXPECT_EQ(readsMode(m), m <= modes) << "mode " << m;
  };
  for (const unsigned modes : {4u, 2u}) {
    SCOPED_TRACE(modes);
    settings->NumberOfModes.set_value(long(modes));
    solveByCcxOrFrontIstr(front, 12);
    ASSERT_FALSE(HasFailure());
    expectModes(modes);
  }
  const std::string file = application + "/fewer-modes.kvdb";
  ASSERT_TRUE(saveAs(file)) << errors();
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopenedTheStudy(file)) << errors();
  EXPECT_EQ(solution->getSolvedState(), front ? 12 : 28) << errors();
  SCOPED_TRACE("opened again");
  expectModes(2);
}

INSTANTIATE_TEST_SUITE_P(Solvers, FewerModesStudyTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "FrontIstr" : "CalculiX"; });

// The bar's modal run of the test above with its data file gone: the run has no modes to show.
// Read from another folder that holds its status and result files alone, it is refused saying
// so and the run shown keeps its modes; opened again without its data file, the solution is not
// solved and says why. Before, both read as solved runs of no mode.
TEST_F(StudySolveTest, AModalRunWhoseDataFileIsGoneHasNoModesToShow) {
  useSystem(1);
  modalBarOnRollers();
  ASSERT_FALSE(HasFailure());
  settings->NumberOfModes.set_value(2L);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const auto modes = [&] {
    std::vector<unsigned> sets;
    std::vector<double> frequencies;
    kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies);
    return sets;
  };
  ASSERT_EQ(modes(), (std::vector<unsigned>{1, 2}));
  const fs::path folder = studyFolder();
  const fs::path other = folder.parent_path() / "without its data file";
  fs::create_directories(other);
  for (const char* name : {"calculix_korvan.sta", "calculix_korvan.frd"})
    fs::copy_file(folder / name, other / name, fs::copy_options::overwrite_existing);
  console.errors.clear();
  EXPECT_FALSE(solution->readResultFiles(QString::fromStdString(other.string())));
  EXPECT_TRUE(console.anyErrorContains("the modes of the run cannot be read")) << errors();
  EXPECT_EQ(solution->getSolvedState(), 28);
  EXPECT_EQ(modes(), (std::vector<unsigned>{1, 2}));

  const std::string file = application + "/modal.kvdb";
  ASSERT_TRUE(saveAs(file));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  const fs::path saved = project->getProjectFolder().toStdString();
  ASSERT_TRUE(fs::remove(saved / "calculix_korvan.dat"));
  console.errors.clear();
  ASSERT_TRUE(reopenedTheStudy(file));
  EXPECT_EQ(solution->getSolvedState(), 1);
  EXPECT_EQ(solution->getObjectState(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("the modes of the run cannot be read")) << errors();
  EXPECT_TRUE(modes().empty());
}

/// A square beam's bending modes, clamped at its base or free: the (beta L) of each pair of
/// modes alike in the two bending directions, the rigid-body modes near 0 before them and the
/// number of modes the study asks for.
struct BeamModes {
  const char* what;
  bool clamped;
  std::vector<double> betaL;
  unsigned rigid;
  unsigned modes;
};

// A steel beam of square section a x a and length L in bending (Euler-Bernoulli):
// f = (beta L)^2 / (2 pi L^2) sqrt(E I / (rho A)), I = a^4 / 12, beta L = 1.8751 and 4.6941
// clamped at one end, 4.7300 free at both. The section's two bending directions are
// alike, so each frequency is that of two modes, and the study keeps both; the free beam's six
// rigid-body modes come first, near 0 (ccx prints a slightly negative eigenvalue as 0 Hz), then
// the bending pairs. Each mode's set carries the frequency in cycles per second that the data
// file prints for it, and the result table lists every mode by it. Tolerance: quadratic
// tetrahedra, two across the section; the shear and rotary inertia of a beam ten times as long
// as wide, which the closed form leaves out, lower the clamped beam's first pair by well under
// 1 % and the pairs of (beta L)^2 near 22 (the clamped beam's second, the free beam's first) by
// about 4 %: 1.5 % and 5 % (measured: 0.01 % and 4.2 % clamped, 3.3 % free).
TEST_F(StudySolveTest, ASquareBeamsBendingModesComeInPairsAtEulerBernoulliFrequencies) {
  const double a = 0.1, L = 1.0;
  const double base = quadraticModalBeamStudy(a, L);
  settings->StudyType.set_value(1L);  // CalculiX's step: frequency
  const BeamModes cases[] = {{"clamped", true, {1.8751, 4.6941}, 0, 4}, {"free", false, {4.7300}, 6, 8}};
  auto* shown = dynamic_cast<Fem::FemRstDeformation*>(project->add_object("Fem::FemRstDeformation", "Shape"));
  ASSERT_NE(shown, nullptr);
  shown->setParent(solution);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fem::FemPart* beam = meshedBox(a, a, L, a / 2);
    ASSERT_TRUE(group->isPartMeshed(beam->getObjectId()));
    if (c.clamped) hold("Base", beam, faceAt(beam, 2, 0.0), {0, 1, 2});
    const unsigned modes = c.modes;
    settings->NumberOfModes.set_value(long(modes));
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    // What ccx printed, read independently: each mode's cycles per time from the data file's table.
    const QJsonObject python = femtest::runPythonJson(
        "ccx_modes.py", {QString::fromStdString((studyFolder() / "calculix_korvan.dat").string()),
                         QString::fromStdString((studyFolder() / "calculix_korvan.frd").string())});
    std::map<unsigned, double> printed;
    for (int i = 0; i < python["modes"].toArray().size(); ++i)
      printed[unsigned(python["modes"].toArray()[i].toInt())] = python["cycles"].toArray()[i].toDouble();
    ASSERT_EQ(printed.size(), modes);
    ASSERT_EQ(python["frd_modes"].toArray().size(), int(modes));
    std::vector<unsigned> sets;
    std::vector<double> frequencies;
    ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies));
    ASSERT_EQ(sets.size(), modes);
    for (unsigned k = 0; k < modes; ++k) {
      SCOPED_TRACE(k + 1);
      EXPECT_EQ(sets[k], k + 1);
      EXPECT_NEAR(frequencies[k], printed.at(k + 1), 1e-6 * printed.at(k + 1) + 1e-9);
      if (k < c.rigid) {
        EXPECT_LT(frequencies[k], 1e-3 * base);
        continue;
      }
      const std::size_t pair = (k - c.rigid) / 2;
      const double expected = c.betaL[pair] * c.betaL[pair] * base;
      EXPECT_NEAR(frequencies[k], expected, (c.betaL[pair] < 3 ? 0.015 : 0.05) * expected);
    }
    // Each mode's shape read from the result file keeps the frequency.
    const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
    for (unsigned k = 1; k <= modes; ++k) {
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, k)) << k;
      double frequency = 0.0;
      ASSERT_TRUE(kvRst::GetResultHub().getResultObject(solution->getObjectId())->getTimeFreq(k, frequency));
      EXPECT_NEAR(frequency, printed.at(k), 1e-6 * printed.at(k) + 1e-9) << k;
    }
    // ccx scales each mode to a unit modal mass (the integral of rho A w^2 along the beam is 1):
    // the clamped beam's first mode sways its tip by 2 / sqrt(rho A L), as the hub shows it.
    if (c.clamped) {
      const double tip = 2 / std::sqrt(kRho * a * a * L);
      EXPECT_NEAR(largestSway(1), tip, 0.02 * tip);
      EXPECT_NEAR(largestSway(2), tip, 0.02 * tip);
    }
    kvGph::EditorCoreData* table = femstand::reloadedTable(*shown);
    ASSERT_EQ(table->rowCount(), int(modes) + 1);
    EXPECT_EQ(table->getQuantityByColumn(1), kvUnit::kvqFrequency);
    for (unsigned k = 0; k < modes; ++k) {
      const double f = Fem::deckValueInUnit(solution, kvUnit::kvqFrequency, table->getUnitByColumn(1), frequencies[k]);
      EXPECT_NEAR(table->getDblValByRowColumn(int(k) + 1, 1), f, 1e-6 * f + 1e-9) << k + 1;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    beam->suppress();
  }
}

// The square beam of the test above, clamped at its base (the first pair at (1.8751^2 / 2 pi)
// sqrt(E I / (rho A L^4)), the second 6.267 times higher, then the first twist) and free (six
// rigid-body modes near 0, then the pair at 4.7300^2), solved by ccx and by our FrontISTR program
// in SI and in mm-t-s. The part's coordinates are lengths of the system, so in mm-t-s the beam is
// a thousand times shorter and thinner and its frequencies a thousand times higher, in Hz as in
// SI: a density in t/mm^3 taken for kg/m^3 would put them sqrt(1e9) out, or 1000 out for a
// frequency left per millisecond. Each run gives as many modes as asked, in ascending order; the
// two programs give the same frequencies and, mode by mode, shapes of the same size: both scale a
// mode to a unit modal mass, so the cantilever's tip sways by 2 / sqrt(rho A L) in every bending
// mode, in the deck's units (a pair's shapes are any mix of its two directions, which sway the
// same). Tolerances of the closed forms as in the test above. The two programs solve the same
// elements, masses and supports: their sways agree to 1e-4, and their frequencies to the digits
// they come back with (our program's log prints five, ccx's result file six against the seven of
// its data file), 1e-4 and 1e-5 (measured: 6e-6 between the programs).
TEST_F(StudySolveTest, ABeamsModesByCcxAndByOurFrontIstrProgramAgreeInSIAndInMillimetres) {
  if (!fs::exists(KORVAN_CCX)) GTEST_SKIP() << "ccx is not installed";
  const double a = 0.1, L = 1.0;
  const double base = quadraticModalBeamStudy(a, L);
  // The clamped beam's fifth mode is its first twist.
  const BeamModes cases[] = {{"clamped", true, {1.8751, 4.6941}, 0, 5}, {"free", false, {4.7300}, 6, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(1);
    Fem::FemPart* beam = meshedBox(a, a, L, a / 2);
    ASSERT_TRUE(group->isPartMeshed(beam->getObjectId()));
    if (c.clamped) hold("Base", beam, faceAt(beam, 2, 0.0), {0, 1, 2});
    settings->NumberOfModes.set_value(long(c.modes));
    for (const auto& [system, metre, density] : {std::tuple{1, 1.0, kRho}, std::tuple{3, 1000.0, kRho * 1e-12}}) {
      SCOPED_TRACE(system);
      switchSystem(system);
      const double scale = metre;  // f goes with a / L^2: the beam of millimetres is a thousand times higher
      std::vector<double> frequencies[2], sways[2];
      for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "our FrontISTR program" : "ccx");
        settings->Solver.set_value(1L);
        if (front) {
          useFrontIstr();
        } else {
          settings->StudyType.set_value(1L);  // CalculiX's step: frequency
        }
        markReady();
        console.errors.clear();
        solution->solve();
        ASSERT_EQ(solution->getSolvedState(), front ? 12 : 28) << errors();
        std::vector<unsigned> sets;
        std::vector<double>& f = frequencies[front];
        ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, f));
        std::vector<unsigned> asked(c.modes);
        std::iota(asked.begin(), asked.end(), 1u);
        ASSERT_EQ(sets, asked) << ::testing::PrintToString(f);
        ASSERT_EQ(f.size(), c.modes);
        for (unsigned k = 0; k < c.modes; ++k) {
          SCOPED_TRACE(k + 1);
          if (k > 0) {
            EXPECT_GE(f[k], f[k - 1]);
          }
          if (k < c.rigid) {
            EXPECT_LT(f[k], 1e-3 * base * scale);
            continue;
          }
          const std::size_t pair = (k - c.rigid) / 2;
          if (pair >= c.betaL.size()) continue;
          const double expected = c.betaL[pair] * c.betaL[pair] * base * scale;
          EXPECT_NEAR(f[k], expected, (c.betaL[pair] < 3 ? 0.015 : 0.05) * expected);
        }
        if (c.clamped) {
          EXPECT_NEAR(f[2] / f[0], 6.267, 0.05 * 6.267);
        }
        // Each mode's shape, read from its result file, keeps its own frequency; ccx's is the shape
        // that its result file holds under that mode's number, read independently.
        const fs::path folder = studyFolder();
        QJsonObject python;
        if (!front)
          python = femtest::runPythonJson("ccx_modes.py", {QString::fromStdString((folder / "calculix_korvan.dat").string()),
                                                           QString::fromStdString((folder / "calculix_korvan.frd").string())});
        for (unsigned k = 1; k <= c.modes; ++k) {
          SCOPED_TRACE(k);
          const fs::path file = front ? folder / ("file_rst.0." + std::to_string(k)) : folder / "calculix_korvan.frd";
          ASSERT_TRUE(solution->read_result_from_file(front ? kvRst::RST_FRONT_ASCII : kvRst::RST_CALCULIX,
                                                      QString::fromStdString(file.string()), k));
          double frequency = 0.0;
          ASSERT_TRUE(kvRst::GetResultHub().getResultObject(solution->getObjectId())->getTimeFreq(k, frequency));
          EXPECT_NEAR(frequency, f[k - 1], 1e-5 * f[k - 1]);
          sways[front].push_back(largestSway(k));
          if (front) continue;
          ASSERT_EQ(python["frd_modes"].toArray().at(int(k) - 1).toInt(), int(k));
          const std::vector<double> w = nodal(k, "W");
          ASSERT_FALSE(w.empty());
          const auto [low, high] = std::minmax_element(w.begin(), w.end());
          const double printedLow = python["w_min"].toArray().at(int(k) - 1).toDouble();
          const double printedHigh = python["w_max"].toArray().at(int(k) - 1).toDouble();
          const double size = std::max(std::fabs(printedLow), std::fabs(printedHigh));
          EXPECT_NEAR(*low, printedLow, 1e-9 * size);
          EXPECT_NEAR(*high, printedHigh, 1e-9 * size);
        }
        if (c.clamped) {
          const double tip = 2 / std::sqrt(density * a * a * L);
          for (unsigned k = 1; k <= 4; ++k) EXPECT_NEAR(sways[front][k - 1], tip, (k <= 2 ? 0.02 : 0.05) * tip) << k;
        }
        kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      }
      ASSERT_EQ(frequencies[0].size(), frequencies[1].size());
      ASSERT_EQ(sways[0].size(), sways[1].size());
      for (unsigned k = 0; k < c.modes; ++k) {
        SCOPED_TRACE(k + 1);
        if (k < c.rigid) {
          EXPECT_LT(frequencies[1][k], 1e-3 * base * scale);
          continue;  // the rigid-body modes share an eigenvalue: any mix of them is one
        }
        EXPECT_NEAR(frequencies[1][k], frequencies[0][k], 1e-4 * frequencies[0][k]);
        EXPECT_NEAR(sways[1][k], sways[0][k], 1e-4 * sways[0][k]);
      }
    }
    switchSystem(1);
    clearStudy();
    beam->suppress();
  }
}

// A cube of a few linear tetrahedra, clamped at its base, has as many modes as its free nodes have
// degrees of freedom. Asked for more, ccx's eigenvalue solver gives up (it prints "*ERROR in
// d[n,s]aupd: info=-3", ends with status 0 and writes a table of zero eigenvalues): the run fails
// saying so and shows no mode. Our FrontISTR program gives every mode the cube has, no more, each
// with its result file, in ascending order.
TEST_F(StudySolveTest, AModalStudyAskedForMoreModesThanTheModelHasFailsByCcxAndGivesAllByOurFrontIstrProgram) {
  if (!fs::exists(KORVAN_CCX)) GTEST_SKIP() << "ccx is not installed";
  useSystem(1);
  pinSolverToOneThread();
  Fem::FemPart* cube = meshedBox(1.0, 1.0, 1.0, 1.0);
  ASSERT_FALSE(HasFailure());
  hold("Base", cube, faceAt(cube, 2, 0.0), {0, 1, 2});
  project->AnalysisType.set_value(2L);  // modal
  settings->StudyType.set_value(1L);    // CalculiX's step: frequency
  settings->NumberOfModes.set_value(500L);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(solution->getSolvedState(), 28);
  EXPECT_TRUE(console.anyErrorContains("*ERROR in d[n,s]aupd")) << errors();
  std::vector<unsigned> sets;
  std::vector<double> frequencies;
  kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies);
  EXPECT_TRUE(sets.empty()) << ::testing::PrintToString(frequencies);
  std::size_t free = 0;
  for (const auto& [id, xyz] : meshNodes((studyFolder() / "mesh_korvan.inp").string()))
    if (xyz.at(2) > 1e-9) ++free;
  ASSERT_GT(free, 0u);
  ASSERT_LT(3 * free, 500u);

  useFrontIstr();
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 12) << errors();
  ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies));
  ASSERT_EQ(sets.size(), 3 * free);
  for (std::size_t k = 0; k < sets.size(); ++k) EXPECT_EQ(sets[k], k + 1);
  EXPECT_TRUE(std::is_sorted(frequencies.begin(), frequencies.end()));
  EXPECT_GT(frequencies.front(), 0.0);
  EXPECT_TRUE(fs::exists(studyFolder() / ("file_rst.0." + std::to_string(3 * free))));
  EXPECT_FALSE(fs::exists(studyFolder() / ("file_rst.0." + std::to_string(3 * free + 1))));
}

// A column standing on its base under its own weight (standard gravity along -z), its sides on
// symmetry planes, is in uniaxial stress rho g (z - L): its top sinks by rho g L^2 / (2 E). The
// same in SI, mm-t-s, centimetres, inches and feet once the hub's displacement is read in the
// system's length.
// Tolerance: the base roller holds the small Poisson dishing nu rho g a^2 / (2 E) (a^2 / L^2 of
// the answer, 1 %) that the closed form lets the base take, and linear tetrahedra carry the
// quadratic displacement as piecewise linear: 2 %.
TEST_F(StudySolveTest, AColumnUnderItsOwnWeightSinksByRhoGLSquaredOverTwoE) {
  const double a = 0.2, L = 2.0;
  Fem::FemPart* column = meshedBox(a, a, L, 0.2);
  ASSERT_FALSE(HasFailure());
  onRollers(column);
  auto* gravity = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
  ASSERT_NE(gravity, nullptr);
  gravity->Direction.set_value(5L);  // -Z
  // SI, mm-t-s, and centimetres, inches and feet (SI decks of models in those lengths).
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}, std::pair{6, 100.0},
                                      std::pair{4, 1.0 / 0.0254}, std::pair{10, 1.0 / 0.3048}}) {
    SCOPED_TRACE(system);
    switchSystem(system);
    // The column is L in the system's length; its sink in metres, then in that length.
    const double sink = kRho * 9.807 * (L / metre) * (L / metre) / (2 * kE) * metre;
    expectSolvedColumnToSink(28, sink);
  }
}

// The same column of a material without a density: ccx 2.20 stops on "no density was assigned
// to any material" (and, beside a part that has one, solves it as weightless without a word).
// The solve is refused before a deck is written, naming the material, the load and the part.
TEST_F(StudySolveTest, AColumnUnderItsWeightWithoutADensityIsRefusedBeforeCcxRuns) {
  Fem::FemPart* column = meshedBox(0.2, 0.2, 2.0, 0.2);
  ASSERT_FALSE(HasFailure());
  onRollers(column);
  auto* gravity = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
  ASSERT_NE(gravity, nullptr);
  steel->getMyMaterial()->removeMatProperty(kvMat::MatPropertyType::Density);
  expectRefusedBeforeTheRun("'density' is not found in material object Steel, which the body load \"Weight\" on the "
                            "part \"Box\" needs",
                            {"calculix_korvan.inp"});
}

// The same column loaded by a body acceleration a along -z, which pulls as a gravity of a does,
// sinks by rho a L^2 / (2 E); loaded by a body force of F in all along -z on its body, which the
// column carries as F / V per volume, by F L / (2 E A). In SI, in mm-t-s and in centimetres, the
// acceleration entered in the system's unit (mm/s^2 in mm-t-s), solved by ccx and by our
// FrontISTR program. Tolerances as for the weight.
TEST_F(StudySolveTest, AColumnUnderABodyAccelerationOrABodyForceSinksAsUnderItsWeight) {
  const double a = 0.2, L = 2.0, g = 3.0 * 9.807, F = 5000.0;
  Fem::FemPart* column = meshedBox(a, a, L, 0.2);
  ASSERT_FALSE(HasFailure());
  onRollers(column);
  auto* shake = dynamic_cast<Fem::FemBodyAcceleration*>(project->add_object("Fem::FemBodyAcceleration", "Shake"));
  ASSERT_NE(shake, nullptr);
  shake->setParent(study);
  study->Member.add_value(shake);
  auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", column, "Body1");
  ASSERT_FALSE(HasFailure());
  for (const bool front : {false, true}) {
    if (front) useFrontIstr();
    for (const bool accelerate : {true, false}) {
      for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}, std::pair{6, 100.0},
                                          std::pair{4, 1.0 / 0.0254}, std::pair{10, 1.0 / 0.3048}}) {
        SCOPED_TRACE(std::string(front ? "FrontISTR, " : "ccx, ") + (accelerate ? "acceleration" : "body force") +
                     ", system " + std::to_string(system));
        switchSystem(system);
        accelerate ? push->suppress() : shake->suppress();
        accelerate ? shake->unsuppress() : push->unsuppress();
        if (accelerate) {
          shake->AccelerationX.set_value(0.0);
          shake->AccelerationY.set_value(0.0);
          shake->AccelerationZ.set_value(-g * metre);
        } else {
          push->ForceX.set_value(0.0);
          push->ForceY.set_value(0.0);
          push->ForceZ.set_value(-kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqForce, F, kvUnit::UnitType(361)));
        }
        const double Lm = L / metre, am = a / metre;
        const double sink = (accelerate ? kRho * g * Lm * Lm / (2 * kE) : F * Lm / (2 * kE * am * am)) * metre;
        expectSolvedColumnToSink(front ? 11 : 28, sink);
      }
    }
  }
}

// A box clamped at its base under the earth's gravity along each of the six axis directions and
// under a body acceleration (3, -4, 12) m/s^2 bends and sinks as under the body force of the same
// total, m g or m a, along the same direction: the gravity and acceleration go to ccx as an
// acceleration along a unit direction, the body force as its three components per volume, and
// the two fields agree node by node, in SI and in mm-t-s (whose accelerations are in mm/s^2).
// Gravity along +Y that went along -Y, or an acceleration turned or scaled by its direction's
// length, would part them by the whole field.
TEST_F(StudySolveTest, GravityAlongEachAxisAndAnAccelerationLoadAClampedBoxAsTheBodyForceOfTheirTotal) {
  const double dx = 0.2, dy = 0.3, dz = 0.5;  // m
  const double mass = kRho * dx * dy * dz, g = 9.807;
  const double acceleration[3] = {3.0, -4.0, 12.0};
  const double axis[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    useSystem(system);
    Fem::FemPart* box = meshedBox(dx * metre, dy * metre, dz * metre, 0.15 * metre);
    ASSERT_FALSE(HasFailure());
    for (int load = 0; load < 7; ++load) {
      SCOPED_TRACE(std::string(system == 1 ? "SI, " : "mm-t-s, ") +
                   (load < 6 ? "gravity, direction " + std::to_string(load) : std::string("acceleration")));
      std::vector<double> field[2][3];  // of the load, then of its body force: U, V, W
      for (const bool asForce : {false, true}) {
        clearStudy();
        addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceAt(box, 2, 0.0));
        double total[3];  // newtons
        for (int c = 0; c < 3; ++c) total[c] = mass * (load < 6 ? g * axis[load][c] : acceleration[c]);
        if (asForce) {
          auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", box, "Body1");
          ASSERT_NE(push, nullptr);
          Obj::PropertyBCForce* components[3] = {&push->ForceX, &push->ForceY, &push->ForceZ};
          for (int c = 0; c < 3; ++c)
            components[c]->set_value(hub->convertToDefaultUnit(kvUnit::kvqForce, total[c], kvUnit::UnitType(361)));
        } else if (load < 6) {
          auto* weight = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
          ASSERT_NE(weight, nullptr);
          weight->Direction.set_value(long(load));
        } else {
          auto* shake = addToStudy<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake");
          ASSERT_NE(shake, nullptr);
          Obj::PropertyBCAcceleration* components[3] = {&shake->AccelerationX, &shake->AccelerationY,
                                                        &shake->AccelerationZ};
          for (int c = 0; c < 3; ++c) components[c]->set_value(acceleration[c] * metre);
        }
        ASSERT_FALSE(HasFatalFailure());
        const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
        ASSERT_FALSE(nodes.empty());
        const char* names[3] = {"U", "V", "W"};
        for (int c = 0; c < 3; ++c) {
          field[asForce][c] = nodal(1, names[c]);
          ASSERT_EQ(field[asForce][c].size(), nodes.size()) << names[c];
        }
        kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      }
      double largest = 0.0;
      for (int c = 0; c < 3; ++c)
        for (double v : field[1][c]) largest = std::max(largest, std::abs(v));
      ASSERT_GT(largest, 0.0);
      for (int c = 0; c < 3; ++c)
        for (std::size_t i = 0; i < field[0][c].size(); ++i)
          EXPECT_NEAR(field[0][c][i], field[1][c][i], 1e-5 * largest) << "component " << c << ", node " << i;
    }
    clearStudy();
    box->suppress();
  }
}

// A cantilever box 0.5 x 0.5 x 2 held at its base, pushed across and along by a force on its top,
// pressed on one side, pulled by a body force and spun about a skew axis, solved by ccx and by
// our FrontISTR program as it stands, turned about a skew axis and moved tens of kilometres
// away, mirrored in a skew plane before that, and made 1000 times larger (and turned and moved)
// or 1000 times smaller, its loads and the spin's axis turned, mirrored and moved alike, the
// forces scaled as the area and the spin slowed as the length grows, so that the stresses stay
// (the mirrored box's mesh must not be inside out, and the pressure still pushes in; no length
// of the chain may be one of a box of metres). Each placement is meshed anew at its own scale,
// so the answers are compared in the box's own frame and scale within
// what the meshes change: the mean displacement of the top face to 1 % and the largest von Mises
// stress to 3 % (measured: 0.7 % and 0.3 %, both programs alike), and our program's reactions at
// the base, which balance the
// loads on any mesh, and their moment about the base's centre to 1e-6. A load, an axis or a
// result taken in the global frame where the box's is meant moves them by far more.
TEST_F(StudySolveTest, ABoxTurnedAndMovedFarAwayCarriesItsLoadsTurned) {
  const double a = 0.5, L = 2.0, omega = 60.0;
  const double force[3] = {2000.0, -1500.0, 4000.0}, body[3] = {-800.0, 300.0, -1200.0}, pressure = 3e4;
  const double spinPoint[3] = {0.2, 0.3, 1.0}, spinAxis[3] = {0.2, 1.0, 0.3};
  struct Answer {
    double reaction[3] = {0, 0, 0}, moment[3] = {0, 0, 0}, top[3] = {0, 0, 0}, mises = 0;
  };
  gp_Trsf turn, move;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0.3, -0.7, 0.55)), 1.234);
  move.SetTranslation(gp_Vec(3.7e4, -6.1e4, 2.2e4));
  gp_Trsf mirror;
  mirror.SetMirror(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0.6, 0.2, -0.4)));
  gp_Trsf larger, smaller;
  larger.SetScale(gp_Pnt(0, 0, 0), 1000.0);
  smaller.SetScale(gp_Pnt(0, 0, 0), 1e-3);
  const std::pair<const char*, gp_Trsf> placements[] = {{"as it stands", gp_Trsf()},
                                                        {"turned and moved", move * turn},
                                                        {"mirrored, turned and moved", move * turn * mirror},
                                                        {"1000 times larger, turned and moved", move * turn * larger},
                                                        {"1000 times smaller", smaller}};
  std::map<bool, std::vector<Answer>> answers;  // by solver (FrontISTR or not), by placement
  useSystem(1);
  for (const auto& [what, trsf] : placements) {
    SCOPED_TRACE(what);
    // The turn (or mirror) Q, the move t and the scale k: lengths grow by k, forces and
    // reactions by k^2 (the stresses stay), the spin slows by k.
    const double k = std::abs(trsf.ScaleFactor());
    double Q[3][3], t[3];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) Q[r][c] = trsf.Value(r + 1, c + 1) / k;
      t[r] = trsf.Value(r + 1, 4);
    }
    const auto turned = [&](const double v[3], double out[3]) {
      for (int r = 0; r < 3; ++r) out[r] = Q[r][0] * v[0] + Q[r][1] * v[1] + Q[r][2] * v[2];
    };
    // A vector of the model in the box's own frame, and a point of the model in the box's own
    // coordinates.
    const auto back = [&](const double v[3], double out[3]) {
      for (int c = 0; c < 3; ++c) out[c] = Q[0][c] * v[0] + Q[1][c] * v[1] + Q[2][c] * v[2];
    };
    const auto local = [&](double x, double y, double z, double out[3]) {
      const double d[3] = {(x - t[0]) / k, (y - t[1]) / k, (z - t[2]) / k};
      back(d, out);
    };
    const auto faceOf = [&](Fem::FemPart* part, int axis, double level) {
      return subshapeWhere(part, kvMsh::kvShapeFace, "Face", [&](const KMDataMeshNode& n) {
        double l[3];
        local(n.X(), n.Y(), n.Z(), l);
        return std::abs(l[axis] - level) < 1e-6;
      });
    };
    clearStudy();
    Fem::FemPart* box = addPart(BRepBuilderAPI_Transform(BRepPrimAPI_MakeBox(a, a, L).Shape(), trsf, true).Shape(), "Box");
    group->Quadratic.set_value(true);
    meshAll(0.25 * k);
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
    addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceOf(box, 2, 0.0));
    auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", box, faceOf(box, 2, L));
    auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, faceOf(box, 0, a));
    auto* pull = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Pull", box, "Body1");
    auto* spin = addToStudy<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
    ASSERT_TRUE(push && press && pull && spin);
    double f[3], b[3], point[3], axis[3];
    turned(force, f);
    turned(body, b);
    turned(spinPoint, point);
    turned(spinAxis, axis);
    for (int c = 0; c < 3; ++c) {
      f[c] *= k * k;
      b[c] *= k * k;
      point[c] *= k;
    }
    Obj::PropertyBCForce* pushed[3] = {&push->ForceX, &push->ForceY, &push->ForceZ};
    Obj::PropertyBCForce* pulled[3] = {&pull->ForceX, &pull->ForceY, &pull->ForceZ};
    for (int c = 0; c < 3; ++c) {
      pushed[c]->setLoadValueType_NoEvent(kvGph::Constant);
      pushed[c]->set_value(f[c]);
      pulled[c]->set_value(b[c]);
    }
    press->NormalPressure.set_value(pressure);
    spin->ScopingMethod.set_value_no_event(1L);  // all bodies
    spin->RotatingOrigin.set_value(point[0] + t[0], point[1] + t[1], point[2] + t[2]);
    spin->RotatingAxis.set_value(axis[0], axis[1], axis[2]);
    spin->AngularVelocity.set_value(
        kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqAngularVelocity, omega / k, kvUnit::UnitType(441)));
    for (const bool front : {false, true}) {
      SCOPED_TRACE(front ? "FrontISTR" : "ccx");
      ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
      // Held at its whole base, at any place and scale, it has no rigid motion left free.
      for (const std::string& w : console.warnings) EXPECT_EQ(w.find("rigid-body motions"), std::string::npos) << w;
      ASSERT_TRUE(readStudyResults(front)) << errors();
      const std::map<unsigned, std::vector<double>> nodes =
          meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
      ASSERT_FALSE(nodes.empty());
      const char* names[] = {"U", "V", "W", "RFX", "RFY", "RFZ", "SIGVM"};
      std::vector<double> field[7];
      for (int k = 0; k < 7; ++k) {
        field[k] = nodal(1, names[k]);
        ASSERT_EQ(field[k].size(), nodes.size()) << names[k];
      }
      Answer answer;
      std::size_t i = 0, onTop = 0;
      for (const auto& [id, xyz] : nodes) {
        double l[3], u[3], r[3];
        local(xyz[0], xyz[1], xyz[2], l);
        const double ug[3] = {field[0][i], field[1][i], field[2][i]}, rg[3] = {field[3][i], field[4][i], field[5][i]};
        back(ug, u);
        back(rg, r);
        for (int c = 0; c < 3; ++c) {
          u[c] /= k;
          r[c] /= k * k;
        }
        if (std::abs(l[2]) < 1e-6) {
          const double arm[3] = {l[0] - a / 2, l[1] - a / 2, l[2]};
          const double m[3] = {arm[1] * r[2] - arm[2] * r[1], arm[2] * r[0] - arm[0] * r[2], arm[0] * r[1] - arm[1] * r[0]};
          for (int c = 0; c < 3; ++c) {
            answer.reaction[c] += r[c];
            answer.moment[c] += m[c];
          }
        }
        if (std::abs(l[2] - L) < 1e-6) {
          for (int c = 0; c < 3; ++c) answer.top[c] += u[c];
          ++onTop;
        }
        answer.mises = std::max(answer.mises, field[6][i]);
        ++i;
      }
      ASSERT_GT(onTop, 0u);
      for (double& c : answer.top) c /= double(onTop);
      answers[front].push_back(answer);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
    box->suppress();
  }
  // The loads' own sum: the force, the body force, the pressure on the side x = a (along -x) and
  // the spin's pull away from its axis, rho omega^2 V times the centre's distance from it, which
  // our program's reactions balance on any mesh. ccx's nodal forces at the base are those of the
  // elements, without the base's own shares of the pressure and the body loads (a third of the
  // load here, by the mesh), so its reactions are not compared.
  double axis[3], centre[3] = {a / 2 - spinPoint[0], a / 2 - spinPoint[1], L / 2 - spinPoint[2]};
  const double n = std::hypot(spinAxis[0], spinAxis[1], spinAxis[2]);
  for (int c = 0; c < 3; ++c) axis[c] = spinAxis[c] / n;
  const double along = centre[0] * axis[0] + centre[1] * axis[1] + centre[2] * axis[2];
  const double mass = kRho * a * a * L;
  double load[3];
  for (int c = 0; c < 3; ++c) load[c] = force[c] + body[c] + mass * omega * omega * (centre[c] - along * axis[c]);
  load[0] -= pressure * a * L;
  const double scale = std::hypot(load[0], load[1], load[2]);
  for (const bool front : {false, true}) {
    SCOPED_TRACE(front ? "FrontISTR" : "ccx");
    ASSERT_EQ(answers[front].size(), std::size(placements));
    const Answer& base = answers[front][0];
    const double topScale = std::hypot(base.top[0], base.top[1], base.top[2]);
    ASSERT_GT(topScale, 0.0);
    for (std::size_t k = 1; k < std::size(placements); ++k) {
      SCOPED_TRACE(placements[k].first);
      const Answer& moved = answers[front][k];
      for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(moved.top[c], base.top[c], 1e-2 * topScale) << c;
        if (!front) continue;
        EXPECT_NEAR(base.reaction[c], -load[c], 1e-6 * scale) << c;
        EXPECT_NEAR(moved.reaction[c], base.reaction[c], 1e-6 * scale) << c;
        EXPECT_NEAR(moved.moment[c], base.moment[c], 1e-6 * scale * L) << c;
      }
      EXPECT_NEAR(moved.mises, base.mises, 3e-2 * base.mises);
    }
  }
  // Both programs move the top alike on each mesh.
  const double* base0 = answers[false][0].top;
  for (std::size_t k = 0; k < std::size(placements); ++k)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(answers[true][k].top[c], answers[false][k].top[c], 1e-4 * std::hypot(base0[0], base0[1], base0[2])) << k << ", " << c;
}

// A bar along x on rollers, spun about the z axis through its end (the axis given by a point
// half across the bar and a direction of length 2): ccx stretches its tip by
// rho omega^2 L^3 / (3 E), the angular velocity and the point given in each system's units; so
// does our FrontISTR program, which once stopped on its centrifugal load (!DLOAD, CENT), in SI
// and in mm-t-s.
TEST_F(StudySolveTest, ABarSpunAboutItsEndStretchesByRhoOmegaSquaredLCubedOverThreeEInEveryUnitSystem) {
  const double a = 0.2, L = 2.0, omega = 200.0;  // rad/s
  Fem::FemPart* bar = meshedBox(L, a, a, 0.2);
  ASSERT_FALSE(HasFailure());
  onRollers(bar);
  auto* spin = addToStudy<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  ASSERT_NE(spin, nullptr);
  spin->ScopingMethod.set_value_no_event(1L);  // all bodies, as the mesh was made
  spin->RotatingAxis.set_value(0.0, 0.0, 2.0);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const bool frontIstr : {false, true}) {
    if (frontIstr) useFrontIstr();
    for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}, std::pair{6, 100.0},
                                        std::pair{4, 1.0 / 0.0254}, std::pair{10, 1.0 / 0.3048}}) {
      if (frontIstr && system != 1 && system != 3) continue;
      SCOPED_TRACE(std::to_string(system) + (frontIstr ? ", FrontISTR" : ", ccx"));
      switchSystem(system);
      spin->RotatingOrigin.set_value(0.0, a / 2, a / 2);
      spin->AngularVelocity.set_value(hub->convertToDefaultUnit(kvUnit::kvqAngularVelocity, omega, kvUnit::UnitType(441)));
      double low = 0.0, tip = 0.0;
      ASSERT_NO_FATAL_FAILURE(solveForRange("U", kvUnit::kvqLength, low, tip, frontIstr));
      const double Lm = L / metre;
      const double stretch = kRho * omega * omega * Lm * Lm * Lm / (3 * kE) * metre;
      EXPECT_NEAR(tip, stretch, 0.02 * stretch);
    }
  }
}

// A modal study of a shell plate, which our FrontISTR program refused ("shell elements are
// supported by the linear static analysis only", the run failed): the square plate 1 x 1, 0.01
// thick, held at its four edges in its translations, vibrates first at (pi / a^2) sqrt(D / (rho t)),
// D = E t^3 / (12 (1 - nu^2)), within 2 % on the mesher's shells, as its log says.
TEST_F(StudySolveTest, ASimplySupportedShellPlateVibratesAsPlateTheorySaysThroughFrontIstr) {
  const double a = 1.0, t = 0.01;  // in metres
  const double D = kE * t * t * t / (12 * (1 - kNu * kNu));
  const double expected = M_PI / (a * a) * std::sqrt(D / (kRho * t));
  // In SI and in mm-t-s, the plate of the same size in each: the density in t/mm^3 and the
  // thickness in millimetres give it the same mass.
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    SCOPED_TRACE(system);
    useSystem(system);
    Fem::FemPart* plate = meshedShellPlate("Plate", a * metre, a * metre, t * metre, false, a * metre / 16);
    ASSERT_TRUE(plate && !HasFailure()) << errors();
    hold("X0", plate, edgeAt(plate, 0, 0.0), {0, 1, 2});
    hold("X1", plate, edgeAt(plate, 0, a * metre), {0, 1, 2});
    hold("Y0", plate, edgeAt(plate, 1, 0.0), {0, 1, 2});
    hold("Y1", plate, edgeAt(plate, 1, a * metre), {0, 1, 2});
    project->AnalysisType.set_value(2L);  // modal
    settings->NumberOfModes.set_value(2L);
    useFrontIstr();
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 12) << errors();
    const std::string log = femtest::fileText((studyFolder() / "0.log").string());
    const std::size_t table = log.find("NO.  EIGENVALUE");
    ASSERT_NE(table, std::string::npos) << log;
    std::istringstream rows(log.substr(log.find("\n", log.find("\n", table) + 1) + 1));
    int mode = 0;
    double eigenvalue = 0.0, angular = 0.0, first = 0.0;
    ASSERT_TRUE(rows >> mode >> eigenvalue >> angular >> first) << log;
    EXPECT_NEAR(first, expected, 0.02 * expected) << log;
    // The frequency the run's sets carry.
    std::vector<unsigned> sets;
    std::vector<double> frequencies;
    ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies));
    ASSERT_FALSE(frequencies.empty());
    EXPECT_NEAR(frequencies.front(), first, 1e-6 * first);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}

// Two such columns side by side, apart; a body acceleration, a body force or a rotational
// velocity chosen on the first column's body loads that column alone: it sinks as above (it
// spins about its own edge on the z axis, its direction given as (0, 0, 2)), and the second
// column, on the same supports, stays where it is.
TEST_F(StudySolveTest, ABodyLoadOnOneBodyLeavesTheOtherBodyUnloaded) {
  const double a = 0.2, L = 2.0, g = 3.0 * 9.807, F = 5000.0, gap = 1.0;
  Fem::FemPart* loaded = addPart(BRepPrimAPI_MakeBox(a, a, L).Shape(), "Loaded");
  Fem::FemPart* idle = addPart(BRepPrimAPI_MakeBox(gp_Pnt(gap, 0.0, 0.0), a, a, L).Shape(), "Idle");
  meshAll(0.2);
  ASSERT_TRUE(group->isPartMeshed(loaded->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(idle->getObjectId())) << errors();
  for (const auto& [part, x0] : {std::pair{loaded, 0.0}, std::pair{idle, gap}}) {
    const std::string name = part->Label.get_value();
    hold((name + "Base").c_str(), part, faceAt(part, 2, 0.0), {2});
    hold((name + "SideX").c_str(), part, faceAt(part, 0, x0), {0});
    hold((name + "SideY").c_str(), part, faceAt(part, 1, 0.0), {1});
  }
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  auto* shake = addCondition<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake", loaded, "Body1");
  shake->ScopingMethod.set_value(0L);  // the chosen body: the mesh is made again for it
  shake->AccelerationX.set_value(0.0);
  shake->AccelerationY.set_value(0.0);
  shake->AccelerationZ.set_value(-g);
  auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", loaded, "Body1");
  push->ForceX.set_value(0.0);
  push->ForceY.set_value(0.0);
  push->ForceZ.set_value(-F);
  auto* spin = addCondition<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin", loaded, "Body1");
  spin->RotatingAxis.set_value(0.0, 0.0, 2.0);
  spin->AngularVelocity.set_value(200.0);
  ASSERT_FALSE(HasFailure());
  meshAll(0.2);
  ASSERT_EQ(group->getObjectState(), Interface::Valid) << errors();
  const std::vector<Fem::FemDC*> loads{shake, push, spin};
  for (Fem::FemDC* load : loads) {
    SCOPED_TRACE(load->Label.get_value());
    for (Fem::FemDC* other : loads) other == load ? other->unsuppress() : other->suppress();
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    ASSERT_TRUE(readStudyResults(false));
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(studyFolder() / "mesh_korvan.inp");
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    ASSERT_EQ(w.size(), nodes.size());
    double moved = 0.0, still = 0.0, lowest = 0.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double m = std::sqrt(u[i] * u[i] + v[i] * v[i] + w[i] * w[i]);
      (xyz[0] < gap / 2 ? moved : still) = std::max(xyz[0] < gap / 2 ? moved : still, m);
      if (xyz[0] < gap / 2) lowest = std::min(lowest, w[i]);
      ++i;
    }
    EXPECT_GT(moved, 0.0);
    EXPECT_LE(still, 1e-6 * moved) << "the second column moved";
    if (load != spin) {
      const double sink = load == shake ? kRho * g * L * L / (2 * kE) : F * L / (2 * kE * a * a);
      EXPECT_NEAR(lowest, -sink, 0.02 * sink);
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The same two columns with the second one suppressed: a gravity and a body acceleration that
// act on all bodies go on the element set Eall, which holds the elements of the first column
// alone (the suppressed column's mesh is not in the deck), and that column sinks by
// rho g L^2 / (2 E) as if it stood by itself.
TEST_F(StudySolveTest, AnAllBodiesLoadBesideASuppressedBodyLoadsTheDecksOwnElementsOnly) {
  const double a = 0.2, L = 2.0, g = 3.0 * 9.807, gap = 1.0;
  Fem::FemPart* loaded = addPart(BRepPrimAPI_MakeBox(a, a, L).Shape(), "Loaded");
  Fem::FemPart* idle = addPart(BRepPrimAPI_MakeBox(gp_Pnt(gap, 0.0, 0.0), a, a, L).Shape(), "Idle");
  meshAll(0.2);
  ASSERT_TRUE(group->isPartMeshed(loaded->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(idle->getObjectId())) << errors();
  hold("Base", loaded, faceAt(loaded, 2, 0.0), {2});
  hold("SideX", loaded, faceAt(loaded, 0, 0.0), {0});
  hold("SideY", loaded, faceAt(loaded, 1, 0.0), {1});
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  idle->suppress();
  meshAll(0.2);
  auto* weight = dynamic_cast<Fem::FemEarthGravity*>(project->add_object("Fem::FemEarthGravity", "Weight"));
  ASSERT_NE(weight, nullptr);
  weight->setParent(study);
  study->Member.add_value(weight);
  weight->Direction.set_value(5L);  // -Z
  auto* shake = dynamic_cast<Fem::FemBodyAcceleration*>(project->add_object("Fem::FemBodyAcceleration", "Shake"));
  ASSERT_NE(shake, nullptr);
  shake->setParent(study);
  study->Member.add_value(shake);
  shake->AccelerationX.set_value(0.0);
  shake->AccelerationY.set_value(0.0);
  shake->AccelerationZ.set_value(-g);
  for (const bool gravity : {true, false}) {
    SCOPED_TRACE(gravity ? "gravity" : "body acceleration");
    gravity ? shake->suppress() : weight->suppress();
    gravity ? weight->unsuppress() : shake->unsuppress();
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const std::string deck = femtest::fileText((studyFolder() / "calculix_korvan.inp").string());
    EXPECT_NE(deck.find("Eall, Grav"), std::string::npos) << deck;
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(studyFolder() / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    for (const auto& [id, xyz] : nodes) EXPECT_LT(xyz[0], gap / 2) << "node " << id << " of the suppressed column";
    ASSERT_TRUE(readStudyResults(false));
    const double sink = kRho * (gravity ? 9.807 : g) * L * L / (2 * kE);
    const auto [lowest, highest] = shownRange("W");
    EXPECT_NEAR(lowest, -sink, 0.02 * sink);
    EXPECT_LE(highest, 1e-3 * sink);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

}  // namespace

namespace {

// A box on displacement supports pulled by a total force F on its top face is in uniaxial stress
// F / A: w = F z / (E A) and, across, u = -nu F x / (E A), v = -nu F y / (E A). The force is the
// same number of newtons in SI and in mm-t-s, and the answer is in the system's length; linear
// and quadratic tetrahedra carry the uniform stress exactly, so their nodes take it within the
// six digits of the result file.
TEST_F(StudySolveTest, ABoxPulledByAForceOnAFaceStretchesByFLOverEAInEitherOrder) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  auto* pull = rollersAndTopForce(box, L);
  const struct {
    const char* what;
    int system;
    double modulus;  // E in the system's unit
    bool quadratic;
  } cases[] = {
      {"SI, linear", 1, kE, false},
      {"mm-t-s, linear", 3, kE * 1e-6, false},
      {"SI, quadratic", 1, kE, true},
      {"mm-t-s, quadratic", 3, kE * 1e-6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (group->Quadratic.get_value() != c.quadratic) {
      group->Quadratic.set_value(c.quadratic);
      group->run_global_mesh();
      ASSERT_EQ(group->getIsQuadratic(), c.quadratic);
    }
    ASSERT_NO_FATAL_FAILURE(pullAndSolve(pull, c.system, F, false));
    const fs::path folder = studyFolder();
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
    const std::string mesh = femtest::fileText((folder / "mesh_korvan.inp").string());
    EXPECT_NE(mesh.find(c.quadratic ? "TYPE=C3D10" : "TYPE=C3D4"), std::string::npos) << mesh.substr(0, 2000);
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    const double strain = F / (c.modulus * a * a), stretch = strain * L;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(w[i], strain * xyz[2], 1e-4 * stretch) << "node " << id;
      EXPECT_NEAR(u[i], -kNu * strain * xyz[0], 1e-4 * stretch) << "node " << id;
      EXPECT_NEAR(v[i], -kNu * strain * xyz[1], 1e-4 * stretch) << "node " << id;
      ++i;
    }
    EXPECT_NEAR(*std::max_element(w.begin(), w.end()), stretch, 1e-4 * stretch);
    // A total reaction probe on the base (its corner and, in the quadratic mesh, its mid-side
    // nodes): the sums of its components, by the evaluator's road, balance the pull, whose
    // newtons both systems share.
    auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
    ASSERT_NE(probe, nullptr);
    probe->setParent(solution);
    probe->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
    std::vector<unsigned> ids;
    ASSERT_TRUE(probe->getNodeIdsByScoping(ids));
    std::size_t onBase = 0;
    for (const auto& [id, xyz] : nodes) onBase += std::abs(xyz[2]) < 1e-9 ? 1 : 0;
    EXPECT_EQ(ids.size(), onBase);
    const std::vector<std::string> components = probe->getSolverProbeComponents();
    ASSERT_EQ(components.size(), 3u);
    double sums[3] = {0.0, 0.0, 0.0};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::vector<double> reaction = nodal(1, components[k].c_str());
      ASSERT_EQ(reaction.size(), nodes.size()) << components[k];
      for (unsigned id : ids) {
        std::size_t position = 0;
        ASSERT_TRUE(kvRst::GetResultHub().get_node_position(solution->getObjectId(), 1, id, position)) << id;
        sums[k] += reaction.at(position);
      }
    }
    EXPECT_NEAR(sums[0], 0.0, 1e-6 * F);
    EXPECT_NEAR(sums[1], 0.0, 1e-6 * F);
    EXPECT_NEAR(sums[2], -F, 1e-5 * F);
    probe->setOutputValue(std::sqrt(sums[0] * sums[0] + sums[1] * sums[1] + sums[2] * sums[2]), unsigned(ids.size()));
    EXPECT_NEAR(probe->Value.get_value(), F, 1e-5 * F);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The decks written on request from a study set for another solver spread a force as the deck
// written takes it. The box on rollers pulled by F on its top, its study set for Elmer, OpenRadioss
// or CalculiX: ccx stretches the exported CalculiX deck's box by F L / (E A), the force cards of
// the Abaqus and Nastran decks add up to F, and the OpenRadioss deck puts F over their count on
// the top's nodes. From a study set for Elmer or OpenRadioss the CalculiX and Abaqus decks held no
// force at all (their loads had no node shares), the Nastran deck of an OpenRadioss study carried
// the force divided by the count of its nodes, and the OpenRadioss deck of any other study put
// the whole force on each node.
TEST_F(StudySolveTest, TheDecksOfAStudySetForAnotherSolverCarryItsWholeForce) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  useSystem(1);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  Fem::FemBCForce* pull = rollersAndTopForce(box, L);
  pull->ForceX.set_value(0.0);
  pull->ForceY.set_value(0.0);
  pull->ForceZ.set_value(F);
  // The z components of the lines of a deck's force cards: "node, 3, value" after a *CLOAD line
  // of the Abaqus deck, "FORCE sid node cid scale x y z" (small fields) of the Nastran deck.
  const auto forceAlongZ = [](const fs::path& deck) {
    std::istringstream text(femtest::fileText(deck.string()));
    double sum = 0.0;
    bool cload = false;
    for (std::string row; std::getline(text, row);) {
      if (row.rfind("FORCE", 0) == 0 && row.size() > 56) sum += std::stod(row.substr(56, 8));
      if (!row.empty() && (row[0] == '*' || row.rfind("**", 0) == 0)) cload = row.rfind("*CLOAD", 0) == 0;
      else if (cload) {
        std::istringstream fields(row);
        unsigned node = 0, dof = 0;
        char comma = 0;
        double value = 0.0;
        if (fields >> node >> comma >> dof >> comma >> value && dof == 3) sum += value;
      }
    }
    return sum;
  };
  for (const auto& [solver, name] : {std::pair{2L, "Elmer"}, std::pair{4L, "OpenRadioss"}, std::pair{1L, "CalculiX"}}) {
    SCOPED_TRACE(std::string("a study set for ") + name);
    settings->Solver.set_value(solver);
    markReady();
    const fs::path ccx = femtest::freshFolder(std::string("ccx-of-") + name);
    ASSERT_TRUE(exportDeck("CalculiX", ccx)) << errors();
    ccxTest::runCcx(ccx);
    const std::vector<ccxTest::FrdBlock> results = ccxTest::readFrd(ccx / "calculix_korvan.frd");
    const ccxTest::FrdBlock* disp = ccxTest::lastBlock(results, "DISP");
    ASSERT_NE(disp, nullptr);
    double stretch = 0.0;
    for (const auto& [node, u] : disp->values) stretch = std::max(stretch, u.at(2));
    EXPECT_NEAR(stretch, F * L / (kE * a * a), 1e-4 * F * L / (kE * a * a));
    const fs::path abaqus = femtest::freshFolder(std::string("abaqus-of-") + name);
    ASSERT_TRUE(exportDeck("Abaqus", abaqus)) << errors();
    EXPECT_NEAR(forceAlongZ(abaqus / "abaqus_korvan.inp"), F, 1e-4 * F);
    const fs::path nastran = femtest::freshFolder(std::string("nastran-of-") + name);
    ASSERT_TRUE(exportDeck("Nastran", nastran)) << errors();
    EXPECT_NEAR(forceAlongZ(nastran / "nastran.dat"), F, 1e-4 * F);
    // The APDL deck's "F,node,FZ,value" commands carry the same shares as the Abaqus deck's
    // *CLOAD lines: a tetrahedral top shares the force unequally among its nodes.
    const auto sharesAlongZ = [](const std::string& text, bool apdl) {
      std::vector<double> shares;
      std::istringstream rows(text);
      bool cload = false;
      for (std::string row; std::getline(rows, row);) {
        if (apdl) {
          if (row.rfind("F,", 0) == 0 && row.find(",FZ,") != std::string::npos)
            shares.push_back(std::stod(row.substr(row.find(",FZ,") + 4)));
          continue;
        }
        if (!row.empty() && row[0] == '*') cload = row.rfind("*CLOAD", 0) == 0;
        else if (cload) {
          std::istringstream fields(row);
          unsigned node = 0, dof = 0;
          char comma = 0;
          double value = 0.0;
          if (fields >> node >> comma >> dof >> comma >> value && dof == 3) shares.push_back(value);
        }
      }
      std::sort(shares.begin(), shares.end());
      return shares;
    };
    const fs::path apdl = femtest::freshFolder(std::string("apdl-of-") + name);
    ASSERT_TRUE(exportDeck("APDL", apdl)) << errors();
    const std::vector<double> apdlShares = sharesAlongZ(femtest::fileText((apdl / "apdl_korvan.dat").string()), true);
    const std::vector<double> abaqusShares =
        sharesAlongZ(femtest::fileText((abaqus / "abaqus_korvan.inp").string()), false);
    ASSERT_EQ(apdlShares.size(), abaqusShares.size());
    ASSERT_GT(abaqusShares.back() - abaqusShares.front(), 1e-3 * F) << "the shares are unequal";
    for (std::size_t i = 0; i < apdlShares.size(); ++i) EXPECT_NEAR(apdlShares[i], abaqusShares[i], 1e-6 * F) << i;
    // The OpenRadioss deck puts the value of the force's function on every node of its group:
    // the force over the count of the top's nodes, the whole force on each of them from a study
    // set for CalculiX.
    std::size_t top = 0;
    for (const auto& [id, xyz] : meshNodes(ccx / "mesh_korvan.inp")) top += std::abs(xyz[2] - L) < 1e-9;
    const fs::path radioss = femtest::freshFolder(std::string("radioss-of-") + name);
    ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(radioss.string()))) << errors();
    const std::string engine = femtest::fileText((radioss / "radioss_korvan_0000.rad").string());
    const std::size_t function = engine.find("/FUNCT/" + std::to_string(pull->getObjectId()));
    ASSERT_NE(function, std::string::npos);
    std::istringstream rows(engine.substr(function));
    double time = -1.0, value = 0.0;
    for (std::string row; std::getline(rows, row) && time != 1.0;) {
      std::istringstream fields(row);
      if (!(fields >> time >> value)) time = -1.0;
    }
    EXPECT_NEAR(value, F / double(top), 1e-4 * F / double(top));
  }
}

}  // namespace

namespace {

// One study solved again and again, each time after a change: every run's deck is written anew
// and the results read back are that run's, never an earlier one's. A box on rollers pulled by F
// on its top rises by F L / (E A); a pressure p on the same face takes p A off the pull. The
// changes: the load, the mesh (finer), the material, a condition removed; then a material whose
// elasticity fails its own check (a Poisson's ratio of 0.5), which the check before the solve
// refuses, naming the property and the part: the refused solve touches nothing, and the run
// before stays as it was, its folder and its results, obsolete since its material changed.
TEST_F(StudySolveTest, EachSolveAfterAChangeShowsItsOwnRunsResultsAndARefusedOneLeavesTheRunBefore) {
  const double a = 0.5, L = 2.0, F = 1000.0, p = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  auto* pull = rollersAndTopPull(box, L, F);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, faceAt(box, 2, L));
  press->NormalPressure.set_value(p);
  const fs::path folder = studyFolder();
  const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());

  // Solves and gives the top's rise and the number of nodes of the results read back.
  auto solveAndRise = [&](double& rise, std::size_t& nodes) {
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 28) << errors();
    EXPECT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
    const std::vector<double> w = nodal(1, "W");
    nodes = w.size();
    rise = w.empty() ? 0.0 : *std::max_element(w.begin(), w.end());
    EXPECT_EQ(nodes, meshNodes(folder / "mesh_korvan.inp").size());
  };
  const double A = a * a;
  double rise = 0.0;
  std::size_t nodes = 0;

  solveAndRise(rise, nodes);
  ASSERT_FALSE(HasFailure());
  EXPECT_NEAR(rise, (F - p * A) * L / (kE * A), 1e-5 * F * L / (kE * A)) << "first run";
  const std::size_t coarseNodes = nodes;

  pull->ForceZ.set_value(3 * F);
  solveAndRise(rise, nodes);
  EXPECT_NEAR(rise, (3 * F - p * A) * L / (kE * A), 1e-5 * F * L / (kE * A)) << "the load changed";

  meshAll(0.25);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  solveAndRise(rise, nodes);
  EXPECT_GT(nodes, coarseNodes) << "the finer mesh";
  EXPECT_NEAR(rise, (3 * F - p * A) * L / (kE * A), 1e-5 * F * L / (kE * A)) << "the finer mesh";

  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(2 * kE, kvUnit::UnitType(51), kNu));
  solveAndRise(rise, nodes);
  EXPECT_NEAR(rise, (3 * F - p * A) * L / (2 * kE * A), 1e-5 * F * L / (kE * A)) << "the material changed";

  project->removeObject(press->getObjectId());
  solveAndRise(rise, nodes);
  EXPECT_NEAR(rise, 3 * F * L / (2 * kE * A), 1e-5 * F * L / (kE * A)) << "the pressure removed";
  ASSERT_FALSE(HasFailure());

  // The deck writer refused such a material only after the folder was cleaned, naming neither
  // ("its properties are not complete or not valid (state 2)").
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(kE, kvUnit::UnitType(51), 0.5));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  const fs::path deck = folder / "calculix_korvan.inp";
  const fs::file_time_type written = fs::last_write_time(deck);
  EXPECT_EQ(solution->getSolvedState(), 2);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 2) << errors();
  EXPECT_TRUE(console.anyErrorContains("Property 'Isotropic Elasticity' of material object Steel, which the part "
                                       "\"Box\" takes, is not valid"))
      << errors();
  ASSERT_TRUE(fs::exists(deck));
  EXPECT_EQ(fs::last_write_time(deck), written);
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
  const std::vector<double> w = nodal(1, "W");
  ASSERT_FALSE(w.empty());
  EXPECT_NEAR(*std::max_element(w.begin(), w.end()), 3 * F * L / (2 * kE * A), 1e-5 * F * L / (kE * A))
      << "the run before";

  // A material without an active elasticity (ccx: "no elastic constants were assigned to any
  // material"), and a modal study of one without a density ("no density was assigned to any
  // material"): the deck writers refused them only after the folder was cleaned of the run
  // before. The check refuses them first, and the run before stays.
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(2 * kE, kvUnit::UnitType(51), kNu));
  kvMat::MyMaterialProperty* elasticity = steel->getMyMaterial()->getMatProperty(kvMat::MatPropertyType::IsotropicElasticity);
  kvMat::MyMaterialProperty* density = steel->getMyMaterial()->getMatProperty(kvMat::MatPropertyType::Density);
  const struct {
    const char* what;
    kvMat::MyMaterialProperty* suppressed;
    long analysis;
    const char* error;
  } refused[] = {
      {"no elasticity", elasticity, 0, "Material object Steel, which the part \"Box\" takes, has no active elastic"},
      {"modal, no density", density, 2,
       "'density' is not found in material object Steel, which the part \"Box\" takes and load step 1 needs"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    c.suppressed->getSuppressProperty()->setValue(true);
    project->AnalysisType.set_value(c.analysis);
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains(c.error)) << errors();
    EXPECT_EQ(fs::last_write_time(deck), written);
    EXPECT_TRUE(fs::exists(folder / "calculix_korvan.frd"));
    c.suppressed->getSuppressProperty()->setValue(false);
    project->AnalysisType.set_value(0L);
  }
}

// A box whose shape is replaced by a triangular prism of five faces, then meshed again: a
// condition left on the box's top face "Face6" names a face the part no longer has. The solve
// stops before any run and says which condition and which face; it does not run the deck
// without that load or support and call the study solved.
TEST_F(StudySolveTest, AConditionOnAFaceTheChangedShapeNoLongerHasStopsTheSolveNamingBoth) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  ASSERT_EQ(faceAt(box, 2, L), "Face6");
  auto* base = roller("Base", box, 2);
  auto* sideX = roller("SideX", box, 0);
  auto* sideY = roller("SideY", box, 1);

  BRepBuilderAPI_MakePolygon triangle(gp_Pnt(0, 0, 0), gp_Pnt(a, 0, 0), gp_Pnt(0, a, 0), true);
  const TopoDS_Shape prism =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(triangle.Wire()).Face(), gp_Vec(0, 0, L)).Shape();
  box->Shape.set_value(prism);
  ASSERT_EQ(box->Shape.get_shape().get_number_of_subshapes("Face"), 5u);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  // The supports follow the new faces.
  base->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
  sideX->Geometry.set_values_no_event({box}, {faceAt(box, 0, 0.0)});
  sideY->Geometry.set_values_no_event({box}, {faceAt(box, 1, 0.0)});
  for (auto* support : {base, sideX, sideY}) ASSERT_FALSE(support->Geometry.names.front().empty());

  // Each condition in turn stays on "Face6", solved by CalculiX and by FrontISTR.
  Fem::FemBCForce* pull = rollersAndTopPull(box, L, 1000.0);
  pull->Geometry.set_values_no_event({box}, {"Face6"});
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, "Face6");
  press->NormalPressure.set_value(1000.0);
  auto* held = hold("Held", box, "Face6", {0, 1, 2});
  // rollersAndTopPull added three more rollers on the box's old faces: they go.
  for (Obj::ProjectObject* member : study->Member.get_values())
    if (member != base && member != sideX && member != sideY && member != pull && member != press && member != held)
      member->suppress();
  const std::vector<Obj::ProjectObject*> stale{pull, press, held};
  for (const bool frontIstr : {false, true}) {
    if (frontIstr) useFrontIstr();
    for (Obj::ProjectObject* condition : stale) {
      SCOPED_TRACE(std::string(condition->Label.get_value()) + (frontIstr ? ", FrontISTR" : ", CalculiX"));
      for (Obj::ProjectObject* other : stale) other == condition ? other->unsuppress() : other->suppress();
      markReady();
      console.errors.clear();
      solution->solve();
      EXPECT_EQ(solution->getSolvedState(), 0) << errors();
      EXPECT_TRUE(console.anyErrorContains("\"" + std::string(condition->Label.get_value()) + "\"")) << errors();
      EXPECT_TRUE(console.anyErrorContains("Face6")) << errors();
    }
  }
}

// A box on rollers pressed by p on its top face shortens by p L / E, solved by ccx. Scoped to an
// entry that names no face ("Face" without its number, "Face0", a word that is no entity kind),
// alone or beside the top face, the pressure stops the solve naming itself and the entry, where
// ccx solved the box without the pressure, or with part of it, and the study was shown solved.
TEST_F(StudySolveTest, APressureOnAnEntryThatNamesNoFaceStopsTheSolveNamingIt) {
  const double a = 0.5, L = 2.0, p = 1.0e6;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  onRollers(box);
  const std::string top = faceAt(box, 2, L);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, top);
  press->NormalPressure.set_value(p);
  ASSERT_FALSE(HasFailure());
  expectSolvedColumnToSink(28, p * L / kE);
  for (const char* entry : {"Face", "Face0", "Side6"}) {
    for (const bool besideTop : {false, true}) {
      SCOPED_TRACE(std::string(entry) + (besideTop ? " beside the top face" : " alone"));
      if (besideTop) press->Geometry.set_values_no_event({box, box}, {top, entry});
      else press->Geometry.set_values_no_event({box}, {entry});
      fs::remove(studyFolder() / "calculix_korvan.frd");
      solution->SetSolvedState(0);  // a solve refused before it starts leaves the state alone
      markReady();
      console.errors.clear();
      solution->solve();
      EXPECT_EQ(solution->getSolvedState(), 0) << errors();
      EXPECT_TRUE(console.anyErrorContains("the condition \"Press\" is applied to \"" + std::string(entry) + "\""))
          << errors();
      EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));
    }
  }
}

// A box on rollers pushed down by F on its top face shortens by F L / (E a^2), solved by ccx. A
// node or element id selection of the mesh beside the top face, in the force and in a roller,
// adds nothing to either: the study solves as without it, where the collection of the case
// ended on the name service's refusal of "Node3", naming no condition.
TEST_F(StudySolveTest, AMeshIdEntryBesideAFaceAddsNothingToTheSolve) {
  const double a = 0.5, L = 2.0, F = 2.5e5;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  auto* base = roller("Base", box, 2);
  roller("SideX", box, 0);
  roller("SideY", box, 1);
  const std::string top = faceAt(box, 2, L), bottom = faceAt(box, 2, 0.0);
  auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", box, top);
  for (Obj::PropertyBCForce* f : {&push->ForceX, &push->ForceY, &push->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  push->ForceZ.set_value(-F);
  ASSERT_FALSE(HasFailure());
  for (const char* entry : {"Node3", "Elem5"}) {
    SCOPED_TRACE(entry);
    push->Geometry.set_values_no_event({box, box}, {top, entry});
    base->Geometry.set_values_no_event({box, box}, {entry, bottom});
    expectSolvedColumnToSink(28, F * L / (kE * a * a));
  }
}

// As above, with each condition scoped to a face the prism still has and to "Face6" together:
// the part of the scope that is left is no reason to solve without the rest. The solve stops,
// naming the condition and the lost face, whichever comes first in the selection.
TEST_F(StudySolveTest, AConditionThatLostOneOfItsFacesStopsTheSolveNamingIt) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  auto* base = roller("Base", box, 2);
  auto* sideX = roller("SideX", box, 0);
  auto* sideY = roller("SideY", box, 1);
  BRepBuilderAPI_MakePolygon triangle(gp_Pnt(0, 0, 0), gp_Pnt(a, 0, 0), gp_Pnt(0, a, 0), true);
  const TopoDS_Shape prism =
      BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(triangle.Wire()).Face(), gp_Vec(0, 0, L)).Shape();
  box->Shape.set_value(prism);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  base->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
  sideX->Geometry.set_values_no_event({box}, {faceAt(box, 0, 0.0)});
  sideY->Geometry.set_values_no_event({box}, {faceAt(box, 1, 0.0)});
  const std::string top = faceAt(box, 2, L);
  ASSERT_FALSE(top.empty());

  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, top);
  press->NormalPressure.set_value(1000.0);
  auto* held = hold("Held", box, top, {0, 1, 2});
  const std::vector<Obj::ProjectObject*> stale{press, held};
  for (const bool frontIstr : {false, true}) {
    if (frontIstr) useFrontIstr();
    for (const bool lostFirst : {false, true}) {
      for (Obj::ProjectObject* condition : stale) {
        SCOPED_TRACE(std::string(condition->Label.get_value()) + (frontIstr ? ", FrontISTR" : ", CalculiX") +
                     (lostFirst ? ", Face6 first" : ", Face6 last"));
        auto* bc = dynamic_cast<Fem::FemBoundaryCondition*>(condition);
        ASSERT_NE(bc, nullptr);
        if (lostFirst) bc->Geometry.set_values_no_event({box, box}, {"Face6", top});
        else bc->Geometry.set_values_no_event({box, box}, {top, "Face6"});
        for (Obj::ProjectObject* other : stale) other == condition ? other->unsuppress() : other->suppress();
        markReady();
        console.errors.clear();
        solution->solve();
        EXPECT_EQ(solution->getSolvedState(), 0) << errors();
        EXPECT_TRUE(console.anyErrorContains("the condition \"" + std::string(condition->Label.get_value()) +
                                             "\" is applied to Face6"))
            << errors();
      }
    }
  }
}

}  // namespace

namespace {

// Removing a part takes it out of the conditions scoped to it. A condition left with no geometry
// at all makes the study incomplete at once (as a contact left without a side makes the
// connections so), and a solve that still finds the study marked ready refuses the condition by
// name: neither runs a deck that silently lacks the load or support.
TEST_F(StudySolveTest, ACaseWhosePartIsRemovedIsRefusedWhileAConditionScopesNothing) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  const auto [box, other] = twoMeshedBoxes(a, L);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, L, F);
  Fem::FemBCDisplacement* lost = hold("HoldOther", other, faceAt(other, 2, 0.0), {0, 1, 2});
  project->check_input();
  ASSERT_EQ(study->getObjectState(), Interface::Valid) << errors();

  project->removeObject(other->getObjectId());
  EXPECT_TRUE(lost->Geometry.objects.empty());
  EXPECT_NE(lost->getObjectState(), Interface::Valid);
  EXPECT_NE(study->getObjectState(), Interface::Valid) << "the study still counts a condition without geometry";

  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  parts->setObjectState(Interface::Valid);
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_TRUE(console.anyErrorContains("Study object is not fully defined")) << errors();

  // A study marked ready all the same: the collection refuses the condition by name.
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_TRUE(console.anyErrorContains("\"HoldOther\"")) << errors();
  EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));
}

// Conditions scoped to a part that is removed and to one that stays act on the one that stays:
// the supports hold it and the whole pull goes on its top, which ccx stretches by F L / (E a^2),
// where the pull shared between the two tops stretched it by half of that.
TEST_F(StudySolveTest, ConditionsOnARemovedAndAKeptPartActOnTheKeptPartAlone) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  const auto [box, other] = twoMeshedBoxes(a, L);
  ASSERT_FALSE(HasFailure());
  Fem::FemBCForce* pull = rollersAndTopPull(box, L, F);
  // Every condition on both parts: the face of the other box at the same place.
  for (Obj::ProjectObject* member : study->Member.get_values()) {
    auto* c = dynamic_cast<Fem::FemConditionBase*>(member);
    if (!c || c->Geometry.objects.size() != 1) continue;
    const std::string name = c->Geometry.names.front();
    std::string twin;
    for (int axis = 0; axis < 3 && twin.empty(); ++axis)
      for (const double at : {0.0, L})
        if (axis < 2 && at == L) continue;
        else if (name == faceAt(box, axis, at)) twin = faceAt(other, axis, axis == 0 ? 2.0 + at : at);
    ASSERT_FALSE(twin.empty()) << c->Label.get_value();
    c->Geometry.set_values({box, other}, {name, twin});
  }
  ASSERT_EQ(pull->Geometry.objects.size(), 2u);

  project->removeObject(other->getObjectId());
  for (Obj::ProjectObject* member : study->Member.get_values())
    if (auto* c = dynamic_cast<Fem::FemConditionBase*>(member)) {
      EXPECT_EQ(c->Geometry.objects, std::vector<Obj::ProjectObject*>{box}) << c->Label.get_value();
    }
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  project->check_input();
  EXPECT_EQ(study->getObjectState(), Interface::Valid) << errors();
  solveByCcxOrFrontIstr(false);
  ASSERT_TRUE(readStudyResults(false)) << errors();
  const std::vector<double> w = nodal(1, "W");
  ASSERT_FALSE(w.empty());
  const double stretch = F * L / (kE * a * a);
  EXPECT_NEAR(*std::max_element(w.begin(), w.end()), stretch, 1e-3 * stretch);
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
}

// A study is written and solved for every unsuppressed part or not at all: beside a meshed part
// a part that has no mesh yet, or the one meshed part suppressed beside one that has none, would
// give a deck of the meshed part alone or of no element (its material, loads and supports gone,
// its supports naming a node set that the mesh file does not hold), and every solver's export
// reported it written. Each export is refused naming the part, leaves no file behind, and no run
// starts; meshed, the part goes into the deck and CalculiX solves it. With no unsuppressed part
// at all nothing is written either.
class UnmeshedPartStudyTest : public StudySolveTest, public ::testing::WithParamInterface<int> {};

TEST_P(UnmeshedPartStudyTest, NoDeckIsWrittenWhileAnUnsuppressedPartHasNoMesh) {
  enum { BesideAMeshedPart, BesideTheSuppressedMeshedPart, NoUnsuppressedPart };
  const int kind = GetParam();
  useSystem(1);
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(a, a, L).Shape(), "Box");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  rollersAndTopPull(box, L, 1000.0);
  Fem::FemPart* other =
      kind == NoUnsuppressedPart ? nullptr : addPart(BRepPrimAPI_MakeBox(gp_Pnt(2.0, 0.0, 0.0), a, a, L).Shape(), "Other");
  if (kind != BesideAMeshedPart) box->suppress();
  if (kind == BesideTheSuppressedMeshedPart) {
    // The base of the part, named as the part's shape names it (no mesh gives the name yet).
    ASSERT_NE(addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "HoldOther", other, "Face5"), nullptr);
  }
  if (other) {
    ASSERT_FALSE(group->isPartMeshed(other->getObjectId()));
  }
  const std::string why = kind == NoUnsuppressedPart ? "no part of the study goes into it" : "\"Other\" of the study have no mesh";

  const fs::path folder = studyFolder();
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  for (const char* file : {"calculix_korvan.inp", "mesh_korvan.inp", "calculix_korvan.frd"})
    EXPECT_FALSE(fs::exists(folder / file)) << file;

  const struct {
    const char* solver;
    std::function<bool(const fs::path&)> write;
  } exports[] = {
      {"CalculiX", [&](const fs::path& f) { return exportDeck("CalculiX", f); }},
      {"FrontISTR", [&](const fs::path& f) { return exportDeck("FrontISTR", f); }},
      {"Abaqus", [&](const fs::path& f) { return exportDeck("Abaqus", f); }},
      {"Nastran", [&](const fs::path& f) { return exportDeck("Nastran", f); }},
      {"OpenRadioss", [&](const fs::path& f) { return exportDeck("OpenRadioss", f); }},
      {"MFEM", [&](const fs::path& f) { return solution->exportMFEMScripts(QString::fromStdString(f.string())); }},
      {"LS-DYNA", [&](const fs::path& f) { return solution->exportLsDynaScripts(QString::fromStdString(f.string())); }},
  };
  for (const auto& e : exports) {
    SCOPED_TRACE(e.solver);
    const fs::path deck = folder / "decks" / e.solver;
    markReady();
    console.errors.clear();
    EXPECT_FALSE(e.write(deck));
    EXPECT_TRUE(console.anyErrorContains(why)) << errors();
    EXPECT_TRUE(!fs::exists(deck) || fs::is_empty(deck));
  }
  if (kind == NoUnsuppressedPart) return;

  // Meshed, the part is solved: its nodes are in the mesh file, the suppressed part's are not.
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(other->getObjectId())) << errors();
  if (kind == BesideAMeshedPart) hold("HoldOther", other, faceAt(other, 2, 0.0), {0, 1, 2});
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 28) << errors();
  EXPECT_TRUE(fs::exists(folder / "calculix_korvan.frd"));
  std::size_t inBox = 0, inOther = 0;
  for (const auto& [id, xyz] : meshNodes(folder / "mesh_korvan.inp")) ++(xyz[0] < 1.0 ? inBox : inOther);
  EXPECT_GT(inOther, 0u);
  EXPECT_EQ(inBox > 0, kind == BesideAMeshedPart);
}

std::string unmeshedCaseName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"BesideAMeshedPart", "BesideTheSuppressedMeshedPart", "NoUnsuppressedPart"};
  return names[info.param];
}
INSTANTIATE_TEST_SUITE_P(Parts, UnmeshedPartStudyTest, ::testing::Values(0, 1, 2), unmeshedCaseName);

// A suppressed part is out of the solve, and so are the support and the loads that act on it
// alone: the deck goes without them, with a warning naming each, where it named node and face
// sets the mesh file does not hold and CalculiX stopped reading it. Unsuppressed again, the part
// and its conditions give the deck of before.
TEST_F(StudySolveTest, ConditionsOnASuppressedPartAloneAreLeftOutWithIt) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  const auto [box, other] = twoMeshedBoxes(a, L);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, L, F);
  hold("HoldOther", other, faceAt(other, 2, 0.0), {0, 1, 2});
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "PressOther", other, faceAt(other, 2, L));
  press->NormalPressure.set_value(1000.0);
  auto* shake = addCondition<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "ShakeOther", other, "Body1");
  shake->ScopingMethod.set_value(0L);  // the selected body alone
  shake->AccelerationX.set_value(0.0);
  shake->AccelerationY.set_value(0.0);
  shake->AccelerationZ.set_value(-3000.0);
  const fs::path folder = studyFolder();
  auto solveDeck = [&](std::string& deck) {
    markReady();
    console.errors.clear();
    console.warnings.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 28) << errors();
    deck = femtest::fileText((folder / "calculix_korvan.inp").string());
    // The heading's time of writing aside.
    const std::size_t stamp = deck.find("** translator on ");
    if (stamp != std::string::npos) deck.erase(stamp, deck.find('\n', stamp) - stamp);
  };
  std::string before, suppressed, again;
  meshAll(0.5);
  solveDeck(before);
  ASSERT_FALSE(HasFailure());

  other->suppress();
  meshAll(0.5);
  solveDeck(suppressed);
  std::string warnings;
  for (const std::string& text : console.warnings) warnings += text;
  for (const char* label : {"\"HoldOther\"", "\"PressOther\"", "\"ShakeOther\""})
    EXPECT_NE(warnings.find(label), std::string::npos) << label << "\n" << warnings;
  EXPECT_NE(suppressed, before);
  EXPECT_TRUE(solution->read_result_from_file(
      kvRst::RST_CALCULIX, QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
  const std::vector<double> rise = nodal(1, "W");
  ASSERT_FALSE(rise.empty());
  EXPECT_NEAR(*std::max_element(rise.begin(), rise.end()), F * L / (kE * a * a), 1e-5 * F * L / (kE * a * a));

  other->unsuppress();
  meshAll(0.5);
  solveDeck(again);
  EXPECT_EQ(again, before);
}

// Removing the study's settings leaves the study without settings, never with a pointer to the
// removed object: the solve says what is missing, and nothing reads freed memory.
TEST_F(StudySolveTest, RemovingTheStudySettingsLeavesTheStudyWithoutSettings) {
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, 2.0, 1000.0);
  ASSERT_EQ(study->getSettings(), settings);
  project->removeObject(settings->getObjectId());
  settings = nullptr;
  EXPECT_EQ(study->getSettings(), nullptr);
  kvCAE::eSolverType type;
  EXPECT_FALSE(study->getSolverType(type));
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_TRUE(console.anyErrorContains("the study has no study settings")) << errors();
}

// "Program Controlled" picks no solver for an acoustic study: the solve and the export of the
// input files say so and change nothing, where both ended without a word.
TEST_F(StudySolveTest, AStudyWhoseSettingsPickNoSolverIsRefusedSayingSo) {
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, 2.0, 1000.0);
  project->PhysicsType.set_value(4L);
  settings->Solver.set_value(0L);
  kvCAE::eSolverType type;
  ASSERT_FALSE(study->getSolverType(type));
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_TRUE(console.anyErrorContains("pick no solver")) << errors();
  console.errors.clear();
  EXPECT_FALSE(solution->exportInputScripts(QString()));
  EXPECT_TRUE(console.anyErrorContains("pick no solver")) << errors();
}

}  // namespace

namespace {

// Two FEM projects of one application, each a box pulled by its own force, solved one after the
// other: each run lies in its own project's folder, the second solve leaves the first project's
// files, solved state and results alone, and each reads back its own rise F L / (E A).
TEST_F(StudySolveTest, TwoProjectsSolvedOneAfterTheOtherKeepTheirOwnFoldersAndResults) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  useSystem(1);
  // The box of a model with its load, meshed.
  auto build = [&](double force) {
    Fem::FemPart* box = meshedBox(a, a, L, 0.5);
    rollersAndTopPull(box, L, force);
  };
  auto rise = [&](const fs::path& folder) { return readRise(folder); };
  const double first = F * L / (kE * a * a);

  build(F);
  ASSERT_FALSE(HasFailure());
  const Model one = current();

  const Model two = secondProject("Second");
  ASSERT_FALSE(HasFailure());
  use(two);
  build(2 * F);
  ASSERT_FALSE(HasFailure());

  use(one);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folderOne = studyFolder();
  const std::string deckOne = femtest::fileText((folderOne / "calculix_korvan.inp").string());
  EXPECT_NEAR(rise(folderOne), first, 1e-5 * first);

  use(two);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folderTwo = studyFolder();
  EXPECT_NE(folderTwo, folderOne);
  EXPECT_NEAR(rise(folderTwo), 2 * first, 1e-5 * first);
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());

  use(one);
  EXPECT_EQ(solution->getSolvedState(), 28);
  EXPECT_EQ(femtest::fileText((folderOne / "calculix_korvan.inp").string()), deckOne);
  const std::vector<double> held = nodal(1, "W");
  ASSERT_FALSE(held.empty()) << "the first project's results in the hub";
  EXPECT_NEAR(*std::max_element(held.begin(), held.end()), first, 1e-5 * first);
  EXPECT_NEAR(rise(folderOne), first, 1e-5 * first);
}

// A solve collects the case of every open project: a second project that lacks its study
// settings, its study or its mesh group stops the solve of a complete one, and the refusal names
// that project and what it lacks, where it said only "Failed to collect the system data from
// GUI." and "the case of the study could not be collected". The solved run stays.
TEST_F(StudySolveTest, ASolveBesideAnIncompleteProjectNamesThatProjectAndWhatItLacks) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, 2.0, 1000.0);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const std::string deck = femtest::fileText((studyFolder() / "calculix_korvan.inp").string());
  const Model one = current();

  struct Case {
    const char* name;
    std::function<void(Model&)> spoil;
    const char* lacks;
  };
  const Case cases[] = {
      {"No Settings", [](Model& m) { m.project->removeObject(m.settings->getObjectId()); }, "no study settings"},
      {"No Study", [](Model& m) { m.project->setKeyObject(Obj::StudyGroupType, nullptr); }, "no study"},
      {"No Mesh", [](Model& m) { m.project->setKeyObject(Obj::MeshGroupType, nullptr); }, "no mesh group"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model two = secondProject(c.name);
    ASSERT_TRUE(two.settings && two.solution);
    c.spoil(two);
    use(one);
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_TRUE(console.anyErrorContains(std::string("the project \"") + c.name + "\" has " + c.lacks + ".")) << errors();
    EXPECT_TRUE(console.anyErrorContains(std::string("the case of the project \"") + c.name + "\" could not be collected"))
        << errors();
    EXPECT_EQ(solution->getSolvedState(), 28);
    EXPECT_EQ(femtest::fileText((studyFolder() / "calculix_korvan.inp").string()), deck);
    ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(c.name));
  }
}

// Two FEM projects of one project file, each a box pulled by its own force and solved by ccx:
// closing one leaves the other's case and results; the file opened again shows each its own rise
// F L / (E A); a solve of one after a change leaves the other's run; the one kept and saved alone
// under another name opens there with its own last run; and the first file opened beside it is
// refused (its "Materials" and then its ids are in use), leaving the open project as it was.
TEST_F(StudySolveTest, TwoProjectsOfOneFileKeepTheirOwnRunsThroughClosingSavingAndOpening) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  const double first = F * L / (kE * a * a);
  useSystem(1);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, L, F);
  const Model one = current();
  const Model two = secondProject("Second");
  ASSERT_FALSE(HasFailure());
  use(two);
  Fem::FemBCForce* pull = rollersAndTopPull(meshedBox(a, a, L, 0.5), L, 2 * F);
  ASSERT_FALSE(HasFailure());
  for (const Model& m : {one, two}) {
    use(m);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    readRise(studyFolder());
  }
  const std::string file = application + "/both.kvdb";
  ASSERT_TRUE(saveAs(file)) << errors();
  const unsigned firstId = one.project->getProjectId();
  const unsigned secondId = two.project->getProjectId(), secondSolution = two.solution->getObjectId();
  ASSERT_NE(firstId, secondId);

  pull->ForceZ.set_value(5 * F);  // not solved: the file keeps 2 F
  ASSERT_TRUE(Obj::Application::_pcSingleton->close_project("Second"));
  EXPECT_NE(kvCAE::GetCaeHub()->getCAE(firstId), nullptr);
  EXPECT_EQ(kvCAE::GetCaeHub()->getCAE(secondId), nullptr);
  EXPECT_EQ(kvRst::GetResultHub().getResultObject(secondSolution), nullptr);
  use(one);
  const std::vector<double> held = nodal(1, "W");
  ASSERT_FALSE(held.empty()) << "the first project's results in the hub";
  EXPECT_NEAR(*std::max_element(held.begin(), held.end()), first, 1e-5 * first);

  // The key objects of a project of the file opened, taken as the fixture's.
  auto take = [&](const char* name) {
    auto* opened = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project(name));
    EXPECT_NE(opened, nullptr) << name;
    if (!opened) return false;
    use(Model{opened, dynamic_cast<Fem::FemGeometryGroup*>(opened->getGeometryGroup()),
              dynamic_cast<Fem::FemMeshGroup*>(opened->getMeshGroup()), dynamic_cast<Fem::FemStudy*>(opened->getStudy()),
              nullptr, dynamic_cast<Fem::FemSolution*>(opened->getSolution())});
    settings = study ? study->getSettings() : nullptr;
    return parts && group && study && settings && solution;
  };
  auto shown = [&](const char* name) {
    if (!take(name)) return 0.0;
    EXPECT_EQ(solution->getSolvedState(), 28) << name << errors();
    return shownRise(*solution);
  };
  solution = nullptr;
  ASSERT_TRUE(reopen(file)) << errors();
  Obj::Application::_pcSingleton->check_input();
  EXPECT_NEAR(shown("Meshing"), first, 1e-5 * first);
  const fs::path firstFolder = studyFolder();
  const std::string firstDeck = femtest::fileText((firstFolder / "calculix_korvan.inp").string());
  EXPECT_NEAR(shown("Second"), 2 * first, 1e-5 * first);

  for (Obj::ProjectObject* member : study->Member.get_values())
    if (auto* force = dynamic_cast<Fem::FemBCForce*>(member)) force->ForceZ.set_value(3 * F);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  EXPECT_NEAR(shown("Second"), 3 * first, 1e-5 * first);
  EXPECT_NEAR(shown("Meshing"), first, 1e-5 * first);
  EXPECT_EQ(femtest::fileText((firstFolder / "calculix_korvan.inp").string()), firstDeck);

  ASSERT_TRUE(Obj::Application::_pcSingleton->close_project("Meshing"));
  const fs::path elsewhere = fs::path(application) / "elsewhere";
  fs::create_directories(elsewhere);
  const std::string alone = (elsewhere / "second.kvdb").string();
  ASSERT_TRUE(saveAs(alone)) << errors();
  solution = nullptr;
  ASSERT_TRUE(reopen(alone)) << errors();
  Obj::Application::_pcSingleton->check_input();
  EXPECT_EQ(Obj::Application::_pcSingleton->get_project("Meshing"), nullptr);
  EXPECT_NEAR(shown("Second"), 3 * first, 1e-5 * first);
  EXPECT_EQ(fs::weakly_canonical(studyFolder()).parent_path(), fs::weakly_canonical(elsewhere / "second"));

  const struct {
    const char* renamed;  // the open projects take other names first, "" for none
    const char* refusal;
  } beside[] = {{"", "The project name 'Materials' of the file is already in use."},
                {"Mine", "of the project file is already in use."}};
  for (const auto& c : beside) {
    if (*c.renamed) {
      Obj::Application::_pcSingleton->rename_project("Second", c.renamed);
      Obj::Application::_pcSingleton->rename_project("Materials", (c.renamed + std::string(" materials")).c_str());
    }
    console.errors.clear();
    EXPECT_FALSE(Obj::Application::_pcSingleton->resume_from_file(Obj::AppDPHdf5DB, file.c_str())) << c.renamed;
    EXPECT_TRUE(console.anyErrorContains(c.refusal)) << errors();
    EXPECT_EQ(Obj::Application::_pcSingleton->get_projects().size(), 2u) << c.renamed;
    EXPECT_NEAR(shown(*c.renamed ? c.renamed : "Second"), 3 * first, 1e-5 * first);
  }
}

}  // namespace

namespace {

// A solved study saved under a new name and solved again after a change: the second run is made
// in the new file's own folder and its results are read there, while the folder beside the old
// file keeps the first run as it was.
TEST_F(StudySolveTest, ASolveAfterSavingUnderANewNameRunsInTheNewFolder) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  auto* pull = rollersAndTopPull(box, L, F);
  ASSERT_TRUE(saveAs(application + "/first.kvdb"));
  const fs::path before = studyFolder();
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  ASSERT_TRUE(fs::exists(before / "calculix_korvan.frd"));
  const std::string firstDeck = femtest::fileText((before / "calculix_korvan.inp").string());

  ASSERT_TRUE(saveAs(application + "/second.kvdb"));
  const fs::path after = studyFolder();
  ASSERT_NE(fs::weakly_canonical(after), fs::weakly_canonical(before));
  pull->ForceZ.set_value(2 * F);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  ASSERT_TRUE(solution->read_result_from_file(
      kvRst::RST_CALCULIX, QString::fromStdString((after / "calculix_korvan.frd").string()), 1));
  const std::vector<double> w = nodal(1, "W");
  ASSERT_FALSE(w.empty());
  const double expected = 2 * F * L / (kE * a * a);
  EXPECT_NEAR(*std::max_element(w.begin(), w.end()), expected, 1e-5 * expected);
  EXPECT_EQ(femtest::fileText((before / "calculix_korvan.inp").string()), firstDeck);
  EXPECT_NE(femtest::fileText((after / "calculix_korvan.inp").string()), firstDeck);
}

}  // namespace

namespace {

// A solved study saved, its whole folder then moved elsewhere and a copy of it made beside: the
// file opened from its new place finds its mesh and its run there and shows the solved rise
// again, and a solve of the copy after a change runs in the copy's own folder, leaving the moved
// original's files as they were.
TEST_F(StudySolveTest, AProjectMovedOrCopiedFindsItsMeshAndRunAtItsNewPlaceOnly) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  rollersAndTopPull(box, L, F);
  const fs::path first = fs::path(scratch("first")) / "place";
  fs::create_directories(first);
  ASSERT_TRUE(saveAs((first / "model.kvdb").string()));
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  ASSERT_TRUE(saveAs((first / "model.kvdb").string()));
  const unsigned boxId = box->getObjectId();
  const double expected = F * L / (kE * a * a);

  Obj::Application::_pcSingleton->close_all_projects();
  Obj::Application::_pcSingleton->setApplicationFile("");
  solution = nullptr;
  const fs::path moved = fs::path(scratch("moved")) / "there";
  fs::rename(first, moved);
  const fs::path copied = fs::path(scratch("copied")) / "again";
  fs::copy(moved, copied, fs::copy_options::recursive);

  // Opens the file of the folder and takes its objects as the fixture's.
  auto open = [&](const fs::path& folder) {
    EXPECT_TRUE(reopen((folder / "model.kvdb").string())) << errors();
    Obj::Application::_pcSingleton->check_input();  // as a host does after opening
    project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Meshing"));
    if (!project) return false;
    parts = dynamic_cast<Fem::FemGeometryGroup*>(project->getGeometryGroup());
    group = dynamic_cast<Fem::FemMeshGroup*>(project->getMeshGroup());
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    settings = study ? study->getSettings() : nullptr;
    solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    return parts && group && study && settings && solution;
  };
  // The largest rise of the run, as the views fetch it from the solution's result folder.
  auto shownRise = [&] { return StudySolveTest::shownRise(*solution); };

  ASSERT_TRUE(open(moved));
  const fs::path movedStudy = moved / "model" / ("proj" + std::to_string(project->getProjectId()));
  EXPECT_EQ(fs::weakly_canonical(studyFolder()), fs::weakly_canonical(movedStudy));
  EXPECT_TRUE(group->isPartMeshed(boxId)) << errors();
  EXPECT_EQ(solution->getSolvedState(), 28) << errors();
  EXPECT_NEAR(shownRise(), expected, 1e-5 * expected);
  const std::string movedDeck = femtest::fileText((movedStudy / "calculix_korvan.inp").string());
  const std::string movedResults = femtest::fileText((movedStudy / "calculix_korvan.frd").string());
  ASSERT_FALSE(movedResults.empty());
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());

  ASSERT_TRUE(open(copied));
  const fs::path copiedStudy = copied / "model" / ("proj" + std::to_string(project->getProjectId()));
  EXPECT_EQ(fs::weakly_canonical(studyFolder()), fs::weakly_canonical(copiedStudy));
  EXPECT_TRUE(group->isPartMeshed(boxId)) << errors();
  EXPECT_NEAR(shownRise(), expected, 1e-5 * expected);
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  Fem::FemBCForce* pull = nullptr;
  for (Obj::ProjectObject* member : study->Member.get_values())
    if (auto* force = dynamic_cast<Fem::FemBCForce*>(member)) pull = force;
  ASSERT_NE(pull, nullptr);
  pull->ForceZ.set_value(2 * F);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  EXPECT_NEAR(shownRise(), 2 * expected, 1e-5 * expected);
  EXPECT_EQ(femtest::fileText((movedStudy / "calculix_korvan.inp").string()), movedDeck);
  EXPECT_EQ(femtest::fileText((movedStudy / "calculix_korvan.frd").string()), movedResults);
  EXPECT_NE(femtest::fileText((copiedStudy / "calculix_korvan.inp").string()), movedDeck);
}

}  // namespace

namespace {

// A study folder whose path holds the words our solver's error lines are found by ("fail to",
// "Error:"): the solver names its working folder in its output, and that is no error line. The
// run is solved, and a real error line is still one.
TEST_F(StudySolveTest, AFrontIstrStudyInAFolderNamedWithErrorWordsIsSolved) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = pulledFrontIstrBox(a, L, F);
  ASSERT_NE(box, nullptr);
  for (const char* name : {"why bolts fail to hold", "Error: notes"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(saveAs(scratch(name) + "/model.kvdb"));
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 11) << errors();
  }
  // Without supports the solver stops with its error line: still a failure.
  suppressRollers();
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_TRUE(console.anyErrorContains("not positive definite")) << errors();
}

}  // namespace

namespace {

// Study folders whose names hold quotes, a backslash, non-ASCII letters, printf directives, a
// ';' or a shell's command substitutions: our FrontISTR program solves in each and its results
// read from there, and nothing of the name runs (no shell sees it: a name that would make a
// file if one did leaves none, beside the study, in the folder of the run or in that of the
// tests).
TEST_F(StudySolveTest, AFrontIstrStudyInAFolderNamedWithQuotesOrShellWordsIsSolvedAndRunsNothingOfIt) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = pulledFrontIstrBox(a, L, F);
  ASSERT_NE(box, nullptr);
  const std::string marker = "korvan-shell-ran";
  const std::string names[] = {"it's \"quoted\" \\ here", "na\xc3\xafve \xc3\x98rsted \xe8\xa9\xa6\xe9\xa8\x93",
                               "pct %s %n %1", "a;touch " + marker + "-1;", "$(touch " + marker + "-2)",
                               "`touch " + marker + "-3`"};
  auto markers = [&](const fs::path& root) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->path().filename().string().rfind(marker, 0) == 0) found.push_back(it->path().string());
    return found;
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const std::string folder = scratch(name);
    ASSERT_TRUE(saveAs(folder + "/model.kvdb"));
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 11) << errors();
    const fs::path result = studyFolder() / "file_rst.0.1";
    EXPECT_EQ(studyFolder().string().rfind(folder, 0), 0u) << studyFolder();
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(result.string()), 1));
    EXPECT_FALSE(nodal(1, "W").empty());
    EXPECT_TRUE(markers(fs::path(folder).parent_path()).empty());
    for (int k = 1; k <= 3; ++k) EXPECT_FALSE(fs::exists(fs::current_path() / (marker + "-" + std::to_string(k))));
  }
}

}  // namespace

namespace {

// A box solved by our FrontISTR solver, then its supports taken away: the second run fails (the
// stiffness is singular), the failure and the solver's own error line are on the console, the
// solution is not solved, and neither the result files nor the hub's results of the first run
// stand for the second.
TEST_F(StudySolveTest, AFrontIstrRunThatFailsAfterASolvedOneLeavesNoResultOfTheFirst) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = pulledFrontIstrBox(a, L, F);
  ASSERT_NE(box, nullptr);
  const fs::path folder = studyFolder();
  auto resultFiles = [&] {
    std::vector<fs::path> files;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind("file_rst.", 0) == 0) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
  };

  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 11) << errors();
  const std::vector<fs::path> first = resultFiles();
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(first.back().string()), 1));
  ASSERT_FALSE(nodal(1, "W").empty());

  suppressRollers();
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_TRUE(console.anyErrorContains("not positive definite")) << errors();
  EXPECT_TRUE(console.anyErrorContains("failed to solve the model")) << errors();
  EXPECT_TRUE(resultFiles().empty());
  EXPECT_TRUE(nodal(1, "W").empty());
  EXPECT_EQ(kvRst::GetResultHub().getResultObject(solution->getObjectId()), nullptr);
}

}  // namespace

namespace {

// Two blocks in series, steel under a softer metal, each meshed on its own and joined by a bonded
// contact on the faces they share, pulled by a total force F on the top: two springs in series,
// so the top moves by
// F / A (L1 / E1 + L2 / E2) and the joint by F L1 / (E1 A). Both materials have no lateral
// contraction, so the field is uniaxial in each block. The two meshes do not match on the joint,
// and ccx's tie disturbs the nodes there a little (measured: 1.3e-3 of the top's motion), so the
// nodes are held to 2e-3 of it and the top, far from the joint, to 5e-4.
// Two blocks of two materials bonded one on the other, held at the base and pushed across and
// along at the top, built once lower block, its material, support and force first, and once in
// the other order throughout (materials, parts, conditions): the assembled mesh numbers its
// nodes and elements otherwise and the materials come in the other order, and every node, found
// by its place, moves and is stressed the same.
TEST_F(StudySolveTest, TwoBondedBlocksBuiltInTheOtherOrderMoveAlike) {
  const double a = 0.5, L1 = 1.0, L2 = 1.5;
  struct Key {
    long x, y, z;
    bool operator<(const Key& o) const { return std::tie(x, y, z) < std::tie(o.x, o.y, o.z); }
  };
  const auto keyOf = [](const std::vector<double>& p) {
    return Key{std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)};
  };
  std::map<Key, std::vector<double>> answers[2];  // by place: U, V, W, SIGVM
  std::map<Key, unsigned> ids[2];  // the node at each place, the joint's taken once
  double largest[2] = {0.0, 0.0};
  for (const bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "other order" : "lower block first");
    Fem::MaterialObject *hard = nullptr, *soft = nullptr;
    const std::string tag = reversed ? "B" : "A";
    if (reversed) {
      soft = addElasticMaterial(("Soft" + tag).c_str(), 70e9, 0.33, 2700.0);
      hard = addElasticMaterial(("Hard" + tag).c_str(), kE, kNu, kRho);
    } else {
      hard = addElasticMaterial(("Hard" + tag).c_str(), kE, kNu, kRho);
      soft = addElasticMaterial(("Soft" + tag).c_str(), 70e9, 0.33, 2700.0);
    }
    ASSERT_TRUE(hard && soft);
    Fem::FemPart *lower = nullptr, *upper = nullptr;
    const auto makeLower = [&] {
      lower = addPart(BRepPrimAPI_MakeBox(a, a, L1).Shape(), "Lower");
      lower->Material.set_valueId_no_event(hard->getObjectId());
    };
    const auto makeUpper = [&] {
      upper = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, L1), a, a, L2).Shape(), "Upper");
      upper->Material.set_valueId_no_event(soft->getObjectId());
    };
    if (reversed) {
      makeUpper();
      makeLower();
    } else {
      makeLower();
      makeUpper();
    }
    group->Quadratic.set_value(true);
    meshAll(0.25);
    ASSERT_TRUE(group->isPartMeshed(lower->getObjectId()) && group->isPartMeshed(upper->getObjectId())) << errors();
    clearStudy();
    Fem::FemBCForce* push = nullptr;
    const auto hold = [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", lower, faceAt(lower, 2, 0.0)); };
    const auto load = [&] {
      push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", upper, faceAt(upper, 2, L1 + L2));
      ASSERT_NE(push, nullptr);
      const double f[3] = {3000.0, -2000.0, 5000.0};
      Obj::PropertyBCForce* c[3] = {&push->ForceX, &push->ForceY, &push->ForceZ};
      for (int k = 0; k < 3; ++k) {
        c[k]->setLoadValueType_NoEvent(kvGph::Constant);
        c[k]->set_value(f[k]);
      }
    };
    if (reversed) {
      ASSERT_NO_FATAL_FAILURE(load());
      hold();
    } else {
      hold();
      ASSERT_NO_FATAL_FAILURE(load());
    }
    Fem::FemContact* joint = addContact(("Joint" + tag).c_str());  // bonded
    ASSERT_NE(joint, nullptr);
    // The bond keeps its sides: ccx ties the nodes of the target side, whose own face mesh
    // differs from the other's (swapped, the top moves 0.3 % otherwise).
    Fem::FemPart* master = lower;
    Fem::FemPart* target = upper;
    joint->MasterGeometry.set_values_no_event({master}, {faceAt(master, 2, L1)});
    joint->TargetGeometry.set_values_no_event({target}, {faceAt(target, 2, L1)});
    ASSERT_EQ(joint->check_input(), Interface::Valid);
    useSystem(1);
    markReady();
    ASSERT_EQ(connectionsOfProject()->check_input(), Interface::Valid);
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const char* names[] = {"U", "V", "W", "SIGVM"};
    std::vector<double> field[4];
    for (int k = 0; k < 4; ++k) {
      field[k] = nodal(1, names[k]);
      ASSERT_EQ(field[k].size(), nodes.size()) << names[k];
    }
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      // A node of the joint plane is there twice, once for each block, both moving alike within
      // the bond and stressed as their materials have it: which comes first goes with the
      // numbering, so the pair is held as the stresses order it.
      Key key = keyOf(xyz);
      ids[reversed].emplace(key, id);
      std::vector<double> v = {field[0][i], field[1][i], field[2][i], field[3][i]};
      if (const auto first = answers[reversed].find(key); first != answers[reversed].end()) {
        std::vector<double> low = first->second;
        if (low[3] > v[3]) std::swap(low, v);
        first->second = low;
        key.z += 1;
      }
      answers[reversed][key] = v;
      largest[reversed] = std::max(largest[reversed], std::hypot(v[0], v[1], v[2]));
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    joint->suppress();
    lower->suppress();
    upper->suppress();
  }
  ASSERT_EQ(answers[0].size(), answers[1].size());
  ASSERT_GT(largest[0], 0.0);
  EXPECT_NEAR(largest[1], largest[0], 1e-9 * largest[0]);
  double mises = 0.0;
  for (const auto& [key, v] : answers[0]) mises = std::max(mises, v[3]);
  std::size_t compared = 0;
  double du = 0, ds = 0;  // the largest differences, of the displacements and of von Mises
  for (const auto& [key, v] : answers[0]) {
    const auto other = answers[1].find(key);
    ASSERT_NE(other, answers[1].end()) << key.x << ", " << key.y << ", " << key.z;
    for (int k = 0; k < 3; ++k) du = std::max(du, std::abs(other->second[k] - v[k]) / largest[0]);
    ds = std::max(ds, std::abs(other->second[3] - v[3]) / mises);
    ++compared;
  }
  // The other order did number the places otherwise.
  std::size_t renumbered = 0;
  for (const auto& [key, id] : ids[0]) renumbered += ids[1].count(key) && ids[1].at(key) != id ? 1 : 0;
  EXPECT_GT(renumbered, ids[0].size() / 2);
  EXPECT_EQ(compared, answers[1].size());
  EXPECT_LT(du, 1e-9);
  EXPECT_LT(ds, 1e-9);
}

TEST_F(StudySolveTest, TwoBondedBlocksOfTwoMaterialsStretchAsTwoSpringsInSeries) {
  const double a = 0.5, L1 = 1.0, L2 = 1.5, F = 1000.0, E2 = 70e9;
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(kE, kvUnit::UnitType(51), 0.0));
  auto* soft = addElasticMaterial("Soft", E2, 0.0, 2700.0);
  ASSERT_NE(soft, nullptr);
  auto* upper = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Upper"));
  upper->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, L1), a, a, L2).Shape());
  upper->Material.set_valueId_no_event(soft->getObjectId());
  parts->addObject(upper);
  Fem::FemPart* lower = meshedBox(a, a, L1, 0.25);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(group->isPartMeshed(upper->getObjectId())) << errors();
  // The lower block sits on supports; the upper one hangs on the tie alone (ccx ties no node of
  // the tied side that a support also holds).
  onRollers(lower);
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", upper, faceAt(upper, 2, L1 + L2));
  for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  pull->ForceZ.set_value(F);

  Fem::FemContact* joint = addContact("Joint");  // bonded
  ASSERT_NE(joint, nullptr);
  Fem::FemConnections* connections = connectionsOfProject();
  joint->MasterGeometry.set_values_no_event({lower}, {faceAt(lower, 2, L1)});
  joint->TargetGeometry.set_values_no_event({upper}, {faceAt(upper, 2, L1)});
  ASSERT_EQ(joint->check_input(), Interface::Valid);

  useSystem(1);
  markReady();
  ASSERT_EQ(connections->check_input(), Interface::Valid);
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = studyFolder();
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                              QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
  const std::vector<double> w = nodal(1, "W");
  const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
  ASSERT_EQ(w.size(), nodes.size()) << femtest::fileText((folder / "calculix_korvan.inp").string());
  const double area = a * a, joint1 = F * L1 / (kE * area), top = joint1 + F * L2 / (E2 * area);
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    const double z = xyz[2];
    // A node of the joint plane belongs to either block; both move alike there.
    const double expected = z <= L1 ? F * z / (kE * area) : joint1 + F * (z - L1) / (E2 * area);
    EXPECT_NEAR(w[i], expected, 2e-3 * top) << "node " << id << " at z " << z;
    ++i;
  }
  EXPECT_NEAR(*std::max_element(w.begin(), w.end()), top, 5e-4 * top);
  // Every node of the tied side is tied.
  EXPECT_TRUE(console.warnings.empty()) << console.warnings.front();
}

}  // namespace

namespace {

// The box on rollers pulled by F on its top face, meshed in quadratic tetrahedra: the force goes
// to the top's nodes by the shares of a uniform traction on a quadratic triangle (none to its
// corners, a third of it to each mid-side node), so the box is in uniform stress and every node
// rises by F z / (E A) to the six digits of the result file; shares by node count or by corner
// would bulge the top face unevenly.
TEST_F(StudySolveTest, AQuadraticTetrahedronBoxPulledOnItsTopStretchesUniformly) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  group->Quadratic.set_value(true);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  rollersAndTopPull(box, L, F);
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  ASSERT_NE(femtest::fileText((studyFolder() / "mesh_korvan.inp").string()).find("C3D10"), std::string::npos);
  const std::vector<double> w = nodal(1, "W");
  ASSERT_EQ(w.size(), nodes.size());
  const double strain = F / (kE * a * a);
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) EXPECT_NEAR(w[i++], strain * xyz[2], 1e-4 * strain * L) << "node " << id;
}

// The box pulled by a force on its top face, built in the units of one system after another:
// the part is a x a x L of the system's length, the force F of its force unit, E the steel's. The
// top rises by F L / (E A) in the system's length. The deck is in SI or in mm-t-s, so a model in
// centimetres, inches or feet has its mesh scaled into the deck's length like every value; the
// hub holds the deck's lengths and the result shows them in the system's. Linear tetrahedra carry
// the uniform stress exactly: the six digits of the result file.
TEST_F(StudySolveTest, APulledBoxStretchesByFLOverEAInEveryUnitSystem) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  auto* pull = rollersAndTopForce(box, L);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const auto& c : kEverySystem) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(pullAndSolve(pull, c.system, F, false));
    const fs::path folder = studyFolder();
    const std::vector<double> w = nodal(1, "W");
    ASSERT_FALSE(w.empty());
    const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
    const double top = Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, *std::max_element(w.begin(), w.end()));
    const double modulus = hub->convertToDefaultUnit(kvUnit::kvqPressure, kE, kvUnit::UnitType(51));
    const double expected = F * L / (modulus * a * a);
    EXPECT_NEAR(top, expected, 1e-5 * expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  // The scaling went into the deck's mesh only: the part's mesh is where the model has it.
  EXPECT_EQ(faceAt(box, 2, L), pull->Geometry.names.front());
}

}  // namespace

namespace {

// The box on rollers pressed by 10 MPa on its top in every unit system, the pressure given in
// the system's unit: its top sinks by p L / E.
TEST_F(StudySolveTest, APressedBoxShortensByPLOverEInEveryUnitSystem) {
  const double L = 2.0;
  Fem::FemBCPressure* press = pressedBoxOnRollers(0.5, L);
  ASSERT_NE(press, nullptr);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const auto& c : kEverySystem) {
    SCOPED_TRACE(c.what);
    switchSystem(c.system);
    const double p = hub->convertToDefaultUnit(kvUnit::kvqPressure, 10e6, kvUnit::UnitType(51));
    press->NormalPressure.set_value(p);
    double top = 0.0, high = 0.0;
    ASSERT_NO_FATAL_FAILURE(solveForRange("W", kvUnit::kvqLength, top, high));
    const double modulus = hub->convertToDefaultUnit(kvUnit::kvqPressure, kE, kvUnit::UnitType(51));
    const double expected = p * L / modulus;
    EXPECT_NEAR(top, -expected, 1e-4 * expected);
  }
}

// A thick tube, r_i = 1 to r_o = 2, under an internal pressure p, in plane strain: a quarter of it
// in quadratic tetrahedra, held normal to its two cut planes and its two ends. Its wall moves out
// by Lame's u(r) = (1 + nu) / E ((1 - 2 nu) A r + B / r), A = p r_i^2 / (r_o^2 - r_i^2) and
// B = A r_o^2, 9.08e-4 at the bore and 5.78e-4 outside for 100 MPa on steel, within 0.5 %
// (0.13 % measured over 196 nodes); the pressure goes on the curved faces of the tetrahedra at the
// bore and pushes into them.
TEST_F(StudySolveTest, AThickTubeUnderInternalPressureWidensAsLameSays) {
  const double ri = 1.0, ro = 2.0, H = 0.5, p = 100e6;
  const TopoDS_Shape quarter = BRepPrimAPI_MakeCylinder(ro, H, M_PI / 2).Shape();
  const TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), ri, H + 2).Shape();
  Fem::FemPart* tube = addPart(BRepAlgoAPI_Cut(quarter, bore).Shape(), "Tube");
  group->Quadratic.set_value(true);
  meshAll(0.25);
  ASSERT_TRUE(group->isPartMeshed(tube->getObjectId())) << errors();
  useSystem(1);
  hold("CutX", tube, faceAt(tube, 0, 0.0), {0});
  hold("CutY", tube, faceAt(tube, 1, 0.0), {1});
  hold("Base", tube, faceAt(tube, 2, 0.0), {2});
  hold("Top", tube, faceAt(tube, 2, H), {2});
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Bore", tube, faceAtRadius(tube, ri));
  ASSERT_NE(press, nullptr);
  press->NormalPressure.set_value(p);
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V");
  ASSERT_EQ(u.size(), nodes.size());
  ASSERT_EQ(v.size(), nodes.size());
  const double A = p * ri * ri / (ro * ro - ri * ri), B = A * ro * ro;
  const auto lame = [&](double r) { return (1 + kNu) / kE * ((1 - 2 * kNu) * A * r + B / r); };
  std::size_t i = 0, inner = 0, outer = 0;
  for (const auto& [id, xyz] : nodes) {
    const double r = std::hypot(xyz[0], xyz[1]);
    const double radial = (u[i] * xyz[0] + v[i] * xyz[1]) / r, hoop = (v[i] * xyz[0] - u[i] * xyz[1]) / r;
    ++i;
    const bool atBore = std::abs(r - ri) < 1e-6, outside = std::abs(r - ro) < 1e-6;
    if (!atBore && !outside) continue;
    (atBore ? inner : outer) += 1;
    EXPECT_NEAR(radial, lame(r), 0.005 * lame(r)) << "node " << id << " at r = " << r;
    EXPECT_NEAR(hoop, 0.0, 0.005 * lame(r)) << "node " << id;
  }
  EXPECT_GT(inner, 10u);
  EXPECT_GT(outer, 10u);
}

// A study solved in centimetres (an SI deck), its project saved and reopened: the reopened
// solution is solved by CalculiX with the deck's unit system, the results read from its folder are
// the ones solved, and a directional-deformation result of the solution tabulates the top's rise
// F L / (E A) in centimetres, before and after.
TEST_F(StudySolveTest, ResultsReadAfterReopeningAreTheSolvedOnesInTheSystemsUnits) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  useSystem(6);  // CGS: cm, g, s, dyne
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  auto* pull = rollersAndTopForce(box, L);
  for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) f->set_value(0.0);
  pull->ForceZ.set_value(F);
  auto* rise = dynamic_cast<Fem::FemRstDeformation*>(project->add_object("Fem::FemRstDeformation", "Rise"));
  ASSERT_NE(rise, nullptr);
  solution->Member.add_value(rise);
  rise->setParent(solution);
  rise->Type.set_value(2L);  // deformation Z
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const double modulus = kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqPressure, kE,
                                                                              kvUnit::UnitType(51));
  const double expected = F * L / (modulus * a * a);  // cm

  // The deformation's largest value over the sets, as the result shows it.
  auto shownRise = [&](Fem::FemSolution* s, Fem::FemRstDeformation* r) {
    const QString frd =
        QString::fromStdString((fs::path(project->getProjectFolder().toStdString()) / "calculix_korvan.frd").string());
    EXPECT_TRUE(s->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
    r->SetIsEvaluated(true);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    EXPECT_TRUE(r->isTableLoaded());
    kvGph::EditorCoreData* table = r->getCoreTableData();
    return table && table->rowCount() >= 2 ? table->getDblValByRowColumn(1, 3) : 0.0;
  };
  EXPECT_NEAR(shownRise(solution, rise), expected, 1e-5 * expected);
  EXPECT_EQ(rise->MaximumValue.getUnitSymbol().toStdString(), "cm");

  const std::string file = application + "/reopened.kvdb";
  ASSERT_TRUE(saveAs(file));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopenedTheStudy(file));
  EXPECT_EQ(solution->getSolvedState(), 28);
  EXPECT_EQ(solution->getDeckUnitSystem(), 6);
  Fem::FemRstDeformation* again = nullptr;
  for (Obj::ProjectObject* member : solution->Member.get_values())
    if (auto* r = dynamic_cast<Fem::FemRstDeformation*>(member)) again = r;
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->Type.get_value(), 2L);
  EXPECT_NEAR(shownRise(solution, again), expected, 1e-5 * expected);
}

// A pulled box solved in three load steps and shown at step 3 (a result and a probe), then
// solved again in one step: neither shows step 3 of the first run, nor crashes on it; both are
// not evaluated, the result's table lists the new run's sets only and the hub holds no set 3, also
// once the project is saved and opened again.
TEST_F(StudySolveTest, AResolveWithFewerStepsLeavesNoStepOfTheRunBefore) {
  const PulledRun run = solvedPulledBoxWithResultAndProbe();
  const auto [rise, probe, frd] = run;
  ASSERT_TRUE(rise && probe);
  showPulledRunAt(run, 3);
  ASSERT_EQ(rise->getCoreTableData()->rowCount(), 4);
  EXPECT_EQ(rise->getResultTimeFreq(), "Time: 3");
  EXPECT_EQ(probe->getResultTimeFreq(), "Time: 3");

  settings->NumberOfSteps.set_value(1L);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const auto expectOneStep = [&](Fem::FemSolution* s, Fem::FemResultObject* r, Fem::FemProbeObject* p) {
    EXPECT_FALSE(r->IsEvaluated());
    EXPECT_FALSE(p->IsEvaluated());
    EXPECT_EQ(r->getObjectState(), Interface::Undefined);
    EXPECT_EQ(r->getResultSetNumber(), 3u);
    kvRst::ResultObject* held = kvRst::GetResultHub().getResultObject(s->getObjectId());
    ASSERT_NE(held, nullptr);
    double time = 0.0;
    EXPECT_TRUE(held->getTimeFreq(1, time));
    EXPECT_FALSE(held->getTimeFreq(3, time));
    const QString newFrd = QString::fromStdString((fs::path(s->getResultFilesFolder().toStdString()) / "calculix_korvan.frd").string());
    EXPECT_FALSE(s->read_result_from_file(kvRst::RST_CALCULIX, newFrd, 3));
    EXPECT_FALSE(held->has_any_results(3));
    ASSERT_TRUE(s->read_result_from_file(kvRst::RST_CALCULIX, newFrd, 1));
    r->SetIsEvaluated(true);
    r->loadGphEditorDataIfNeed();
    EXPECT_EQ(r->getCoreTableData()->rowCount(), 2);
    EXPECT_NE(r->getResultTimeFreq(), "Time: 3");
    EXPECT_NE(p->getResultTimeFreq(), "Time: 3");
  };
  expectOneStep(solution, rise, probe);

  const std::string file = application + "/fewer.kvdb";
  ASSERT_TRUE(saveAs(file));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopen(file)) << errors();
  project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Meshing"));
  ASSERT_NE(project, nullptr);
  solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->getSolvedState(), 28);
  const auto [r, p] = resultAndProbeOfSolution();
  ASSERT_TRUE(r && p);
  expectOneStep(solution, r, p);
}

// A box made twice as long after it was meshed, saved and opened again: its mesh, of the short
// box, comes back out of date as it was before saving, and the study refuses to solve on it; meshed
// again it solves on the long box's mesh.
TEST_F(StudySolveTest, AMeshOutdatedByAGeometryChangeStaysOutdatedWhenTheProjectIsOpenedAgain) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  rollersAndTopPull(box, L, F);
  // An imported part: the project file keeps its shape.
  box->Source.set_value_no_event("box.step");
  box->Shape.set_value(BRepPrimAPI_MakeBox(a, a, 2 * L).Shape());
  ASSERT_EQ(group->getObjectState(), Interface::Obsolete);

  const std::string file = application + "/outdated.kvdb";
  ASSERT_TRUE(saveAs(file));
  // h5dump finds the mark on the mesh group: one attribute "MeshObsolete" of value 1.
  const femtest::ToolResult dump =
      femtest::runTool(QStringLiteral("/usr/bin/h5dump"), {QStringLiteral("-A"), QString::fromStdString(file)});
  ASSERT_TRUE(dump.finished) << dump.err;
  EXPECT_EQ(dump.exitCode, 0) << dump.err;
  const std::size_t mark = dump.out.find("ATTRIBUTE \"MeshObsolete\"");
  ASSERT_NE(mark, std::string::npos) << dump.out.substr(0, 4000);
  EXPECT_EQ(dump.out.find("ATTRIBUTE \"MeshObsolete\"", mark + 1), std::string::npos);
  const std::size_t value = dump.out.find("(0): ", mark);
  ASSERT_NE(value, std::string::npos);
  EXPECT_EQ(dump.out.substr(value + 5, 1), "1") << dump.out.substr(mark, 300);
  ASSERT_TRUE(reopen(file));
  project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Meshing"));
  ASSERT_NE(project, nullptr);
  group = dynamic_cast<Fem::FemMeshGroup*>(project->getMeshGroup());
  solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(group, nullptr);
  ASSERT_NE(solution, nullptr);
  EXPECT_TRUE(group->getIsMeshed());
  EXPECT_EQ(group->getObjectState(), Interface::Obsolete);
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0) << errors();
  EXPECT_TRUE(console.anyErrorContains("Mesh object is not fully defined")) << errors();

  group->run_global_mesh();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  double top = 0.0;
  for (const auto& [id, xyz] : meshNodes(studyFolder() / "mesh_korvan.inp")) top = std::max(top, xyz[2]);
  EXPECT_NEAR(top, 2 * L, 1e-9);
}

}  // namespace

namespace {

// A box on displacement supports, its material expanding by alpha = 1.2e-5 per kelvin about
// 20 degC, starts at 20 degC and is brought to 120 degC throughout: it grows freely, u = alpha dT
// x, v = alpha dT y, w = alpha dT z, in SI and in mm-t-s alike (the temperatures given in degrees
// Celsius of either system). A uniform strain is exact on linear tetrahedra: six digits.
TEST_F(StudySolveTest, AHeatedBoxGrowsFreelyByAlphaDeltaTL) {
  const double a = 0.5, L = 2.0, alpha = 1.2e-5, dT = 100.0;
  steelExpands(alpha);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", box, "Body1");
  // SI with temperatures in degrees Celsius, kelvin and degrees Fahrenheit, mm-t-s, the inch and
  // foot systems of degrees Fahrenheit and centimetres: the expansion's coefficient and reference
  // temperature, given per degree Celsius and at 20 degC, reach every deck as the same strain.
  const struct {
    int system;
    int temperature;
  } systems[] = {{1, 32}, {1, 31}, {1, 34}, {3, 32}, {4, 32}, {10, 32}, {6, 32}};
  for (const auto& [system, temperature] : systems) {
    SCOPED_TRACE(std::to_string(system) + ", temperature unit " + std::to_string(temperature));
    useSystem(system);
    kvUnit::UnitsHub::_pcSingleton->systems.temperature = kvUnit::UnitType(temperature);
    start->InitialTemperature.set_value(celsius(20.0));
    heat->Temperature.set_value(celsius(20.0 + dT));
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const fs::path folder = studyFolder();
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size()) << femtest::fileText((folder / "calculix_korvan.inp").string());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    const double strain = alpha * dT, growth = strain * L;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(w[i], strain * xyz[2], 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(u[i], strain * xyz[0], 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(v[i], strain * xyz[1], 1e-5 * growth) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The same box held at both ends (rollers on z = 0 and z = L) and free across, from 20 to
// 120 degC: it cannot grow along z and carries sigma_zz = -E alpha dT (-252 MPa), nothing across,
// in each unit system, the stress read back in pascals.
TEST_F(StudySolveTest, AHeatedBoxHeldAtBothEndsCarriesMinusEAlphaDeltaT) {
  const double a = 0.5, L = 2.0, alpha = 1.2e-5, dT = 100.0;
  steelExpands(alpha);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  hold("Top", box, faceAt(box, 2, L), {2});
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", box, "Body1");
  // By ccx and, in SI and in mm-t-s, by our FrontISTR program.
  const struct {
    int system;
    int temperature;
    bool front;
  } systems[] = {{1, 32, false}, {1, 31, false}, {3, 32, false}, {4, 32, false},
                 {10, 32, false}, {1, 32, true}, {3, 31, true}};
  const double sigma = -kE * alpha * dT;
  for (const auto& [system, temperature, front] : systems) {
    SCOPED_TRACE(std::to_string(system) + ", temperature unit " + std::to_string(temperature) +
                 (front ? ", our FrontISTR program" : ", ccx"));
    useSystem(system);
    kvUnit::UnitsHub::_pcSingleton->systems.temperature = kvUnit::UnitType(temperature);
    start->InitialTemperature.set_value(celsius(20.0));
    heat->Temperature.set_value(celsius(20.0 + dT));
    solveByCcxOrFrontIstr(front);
    ASSERT_EQ(solution->getSolvedState(), front ? 11 : 28);
    ASSERT_TRUE(readStudyResults(front)) << errors();
    const std::map<unsigned, std::vector<double>> nodes =
        meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> sxx = nodal(1, "SIG00"), syy = nodal(1, "SIG11"), szz = nodal(1, "SIG22");
    ASSERT_EQ(szz.size(), nodes.size());
    ASSERT_EQ(sxx.size(), nodes.size());
    ASSERT_EQ(syy.size(), nodes.size());
    auto pa = [&](double v) { return Fem::deckValueInUnit(solution, kvUnit::kvqPressure, kvUnit::UnitType(51), v); };
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      EXPECT_NEAR(pa(szz[i]), sigma, 1e-4 * std::abs(sigma)) << "node " << i;
      EXPECT_NEAR(pa(sxx[i]), 0.0, 1e-4 * std::abs(sigma)) << "node " << i;
      EXPECT_NEAR(pa(syy[i]), 0.0, 1e-4 * std::abs(sigma)) << "node " << i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// Two boxes side by side, not touching, each on rollers of its own and of its own material: the
// steel expands by a secant 1.2e-5 per kelvin about 20 degC, the aluminium by an instantaneous
// 2.3e-5 per kelvin given per degree Fahrenheit. One temperature load on both bodies brings them
// from 20 to 120 degC, and each grows freely by its own alpha dT, measured from its own rollers.
TEST_F(StudySolveTest, TwoHeatedBoxesOfTwoMaterialsEachGrowByTheirOwnAlphaDeltaT) {
  const double a = 0.5, L = 2.0, gap = 0.5, dT = 100.0, alphaSteel = 1.2e-5, alphaAlu = 2.3e-5;
  useSystem(1);
  steelExpands(alphaSteel);
  auto* alu = addElasticMaterial("Aluminium", 70e9, 0.33, 2700.0);
  ASSERT_NE(alu, nullptr);
  alu->getMyMaterial()->addMatProperty(
      kvMat::MatPropertyType::IsotropicInstantaneousThermalExpansion,
      new kvMat::IsotropicInstantaneousThermalExpansion(kvMat::Float, alphaAlu / 1.8, kvUnit::UnitType(38)));
  auto* second = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Second"));
  ASSERT_NE(second, nullptr);
  const double x0 = a + gap;
  second->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(x0, 0.0, 0.0), a, a, L).Shape());
  second->Material.set_valueId_no_event(alu->getObjectId());
  parts->addObject(second);
  Fem::FemPart* first = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(group->isPartMeshed(second->getObjectId())) << errors();
  onRollers(first);
  hold("SecondBase", second, faceAt(second, 2, 0.0), {2});
  hold("SecondSideX", second, faceAt(second, 0, x0), {0});
  hold("SecondSideY", second, faceAt(second, 1, 0.0), {1});
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  start->InitialTemperature.set_value(celsius(20.0));
  auto* heat = addToStudy<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat");
  ASSERT_NE(heat, nullptr);
  heat->Geometry.set_values_no_event({first, second}, {"Body1", "Body1"});
  heat->Temperature.set_value(celsius(20.0 + dT));
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
  ASSERT_EQ(w.size(), nodes.size());
  ASSERT_EQ(u.size(), nodes.size());
  ASSERT_EQ(v.size(), nodes.size());
  std::size_t i = 0, ofSecond = 0;
  for (const auto& [id, xyz] : nodes) {
    const bool isSecond = xyz[0] > a + gap / 2;
    ofSecond += isSecond;
    const double strain = (isSecond ? alphaAlu : alphaSteel) * dT, growth = strain * L;
    EXPECT_NEAR(u[i], strain * (xyz[0] - (isSecond ? x0 : 0.0)), 1e-4 * growth) << "node " << id;
    EXPECT_NEAR(v[i], strain * xyz[1], 1e-4 * growth) << "node " << id;
    EXPECT_NEAR(w[i], strain * xyz[2], 1e-4 * growth) << "node " << id;
    ++i;
  }
  EXPECT_GT(ofSecond, 0u);
  EXPECT_LT(ofSecond, nodes.size());
}

// A beam L x b x h of quadratic tetrahedra, held at three corners only (statically determinate),
// brought to 70 degC on its base and 120 degC on its top by a heat-transfer step from a start at
// 20 degC: the temperature runs linearly across the depth, and the static step after it bends the
// beam free of stress with the curvature alpha (T_top - T_base) / h. With theta = alpha (T - 20)
// = c + k z, the field is u = theta x, v = theta y, w = c z + k (z^2 - x^2 - y^2) / 2, turned
// rigidly to meet the three supports; the quadratic elements carry it exactly. In SI, mm-t-s and
// the inch system of degrees Fahrenheit, the beam's numbers given in each system's length.
TEST_F(StudySolveTest, ABeamHeatedLinearlyAcrossItsDepthBendsByAlphaDeltaTOverH) {
  const double L = 1.0, b = 0.1, h = 0.1, alpha = 1.2e-5;
  steelExpands(alpha);
  group->Quadratic.set_value(true);
  Fem::FemPart* beam = meshedBox(L, b, h, h / 2);
  ASSERT_FALSE(HasFailure());
  const std::string origin = vertexAt(beam, 0, 0, 0), end = vertexAt(beam, L, 0, 0),
                    side = vertexAt(beam, 0, b, 0);
  ASSERT_FALSE(origin.empty() || end.empty() || side.empty());
  hold("Origin", beam, origin, {0, 1, 2});
  hold("End", beam, end, {1, 2});
  hold("Side", beam, side, {2});
  heatThenStaticSteps();
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  auto* base = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Base", beam, faceAt(beam, 2, 0.0));
  auto* top = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Top", beam, faceAt(beam, 2, h));
  ASSERT_FALSE(HasFailure());
  const double Tb = 70.0, Tt = 120.0, c = alpha * (Tb - 20.0);
  for (int system : {1, 3, 4}) {
    SCOPED_TRACE("system " + std::to_string(system));
    useSystem(system);
    start->InitialTemperature.set_value(celsius(20.0));
    base->Temperature.set_value(celsius(Tb));
    top->Temperature.set_value(celsius(Tt));
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty()) << femtest::fileText((studyFolder() / "calculix_korvan.inp").string());
    // The static step's set follows the heat step's.
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((studyFolder() / "calculix_korvan.frd").string()), 2));
    const std::vector<double> u = nodal(2, "U"), v = nodal(2, "V"), w = nodal(2, "W");
    ASSERT_EQ(w.size(), nodes.size()) << femtest::fileText((studyFolder() / "calculix_korvan.inp").string());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    // The mesh file holds the deck's lengths, in which the results come: the beam's sizes there.
    double Ld = 0.0, bd = 0.0, hd = 0.0;
    for (const auto& [id, xyz] : nodes) {
      Ld = std::max(Ld, xyz[0]);
      bd = std::max(bd, xyz[1]);
      hd = std::max(hd, xyz[2]);
    }
    const double k = alpha * (Tt - Tb) / hd, sag = k * Ld * Ld / 8.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double x = xyz[0], y = xyz[1], z = xyz[2], theta = c + k * z;
      const double ue = theta * x - k * Ld * z / 2.0, ve = theta * y - k * bd * z / 2.0,
                   we = c * z + k * (z * z - x * x - y * y) / 2.0 + k * (bd * y + Ld * x) / 2.0;
      EXPECT_NEAR(u[i], ue, 1e-4 * sag) << "node " << id;
      EXPECT_NEAR(v[i], ve, 1e-4 * sag) << "node " << id;
      EXPECT_NEAR(w[i], we, 1e-4 * sag) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

}  // namespace

namespace {

/// The highest coordinates (x, y, z) of the nodes of a solver mesh file: Abaqus or FrontISTR
/// "NODE" blocks, APDL "N," commands, Elmer's mesh.nodes (id, partition, x, y, z), Nastran's
/// GRID cards through meshio (the file is the bulk data the deck includes: meshio reads it
/// inside BEGIN BULK and ENDDATA).
std::vector<double> highestNode(const fs::path& file, const std::string& kind) {
  std::vector<double> high(3, -std::numeric_limits<double>::infinity());
  auto take = [&](double x, double y, double z) {
    high[0] = std::max(high[0], x);
    high[1] = std::max(high[1], y);
    high[2] = std::max(high[2], z);
  };
  if (kind == "nodes") {
    for (const auto& [id, xyz] : meshNodes(file)) take(xyz[0], xyz[1], xyz[2]);
  } else if (kind == "apdl" || kind == "elmer") {
    std::istringstream in(femtest::fileText(file.string()));
    std::string line;
    while (std::getline(in, line)) {
      if (kind == "apdl" && line.rfind("N,", 0) != 0) continue;
      if (kind == "apdl") line = line.substr(2);
      std::replace(line.begin(), line.end(), ',', ' ');
      std::istringstream fields(line);
      long long id = 0, partition = 0;
      double x = 0, y = 0, z = 0;
      if (!(fields >> id)) continue;
      if (kind == "elmer" && !(fields >> partition)) continue;
      if (fields >> x >> y >> z) take(x, y, z);
    }
  } else {
    const QString script = QStringLiteral(
        "import sys, os, tempfile, meshio\n"
        "t = open(sys.argv[1]).read()\n"
        "with tempfile.NamedTemporaryFile('w', suffix='.bdf', delete=False) as o:\n"
        "    o.write('BEGIN BULK\\n' + t + 'ENDDATA\\n')\n"
        "m = meshio.read(o.name, file_format='nastran')\nos.unlink(o.name)\n"
        "print(' '.join('%.12g' % v for v in m.points.max(axis=0)))");
    const femtest::ToolResult read = femtest::runTool(QStringLiteral("/usr/bin/python3"),
                                                      {QStringLiteral("-c"), script, QString::fromStdString(file.string())});
    EXPECT_EQ(read.exitCode, 0) << read.err;
    std::istringstream in(read.out);
    double x = 0, y = 0, z = 0;
    if (in >> x >> y >> z) take(x, y, z);
  }
  return high;
}

// Every solver whose deck goes into SI or millimetres (FrontISTR, Abaqus, Nastran, Elmer, APDL)
// gets its mesh in the same length: a box of 0.5 x 0.5 x 2 in centimetres or inches has its
// highest node at the box's corner in metres in every mesh file, and the part's own mesh keeps
// the model's coordinates for the next write.
TEST_F(StudySolveTest, EverySolverMeshOfACentimetreOrInchModelIsInTheDecksLength) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  roller("Base", box, 2);
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, L));
  pull->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
  pull->ForceZ.set_value(100.0);
  const struct {
    const char* what;
    int system;
    double metres;  // per model length
  } systems[] = {{"CGS", 6, 0.01}, {"inch-lbf-s", 4, 0.0254}};
  for (const auto& s : systems) {
    SCOPED_TRACE(s.what);
    useSystem(s.system);
    const fs::path root = studyFolder() / "decks" / s.what;
    const struct {
      const char* solver;
      const char* mesh;
      const char* kind;
    } solvers[] = {
        {"FrontISTR", "fstr_korvan.avs", "nodes"},
        {"Abaqus", "mesh_korvan.inp", "nodes"},
        {"Nastran", "nastran_korvan.bdf", "nastran"},
        {"Elmer", "mesh.nodes", "elmer"},
        {"APDL", "apdlmesh_korvan.dat", "apdl"},
    };
    for (const auto& w : solvers) {
      SCOPED_TRACE(w.solver);
      const fs::path folder = root / w.solver;
      markReady();
      console.errors.clear();
      // The Elmer input has no section for a force: its study goes without the pull.
      pull->Suppressed.set_value(std::string_view(w.solver) == "Elmer");
      ASSERT_TRUE(exportDeck(w.solver, folder)) << errors();
      pull->Suppressed.set_value(false);
      ASSERT_TRUE(fs::exists(folder / w.mesh));
      const std::vector<double> high = highestNode(folder / w.mesh, w.kind);
      const double expected[3] = {a * s.metres, a * s.metres, L * s.metres};
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(high[k], expected[k], 1e-9 * expected[k]) << k;
    }
  }
  EXPECT_EQ(faceAt(box, 2, L), pull->Geometry.names.front());
}

// The Abaqus mesh holds no cross-section data for beams and trusses, the CalculiX mesh none for a
// beam or truss part without a cross section, and neither a section for layered shells, so ccx
// would stop on such a deck: both decks are refused, naming the part, and nothing is written. The APDL and FrontISTR meshes leave beams and trusses out, and say so;
// a FrontISTR analysis with no other part is refused.
TEST_F(StudySolveTest, BeamTrussAndLayeredShellPartsAreRefusedByTheCalculiXAndAbaqusDecks) {
  Fem::FemPart* box = pulledBox(0.5, 2.0);
  ASSERT_FALSE(HasFailure());
  const std::string label = box->Label.get_value();
  const struct {
    long structure;
    std::string refusal;  // empty: written
  } cases[] = {
      {3, "the beam part \"" + label + "\" has no cross-section data"},
      {4, "the truss part \"" + label + "\" has no cross-section data"},
      {2, "the layered-shell part \"" + label + "\" has no section"},
      {0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.structure);
    box->StructureType.set_value_no_event(c.structure);
    if (c.structure == 2)  // one steel layer
      box->getCoreTableData()->setPersistencyData({{1, 0, 0.5, 0, static_cast<double>(steel->getObjectId())}});
    const fs::path root = studyFolder() / "sections" / std::to_string(c.structure);
    const struct {
      const char* solver;
      const char* deck;
    } solvers[] = {{"CalculiX", "calculix_korvan.inp"}, {"Abaqus", "abaqus_korvan.inp"}};
    for (const auto& w : solvers) {
      SCOPED_TRACE(w.solver);
      const fs::path folder = root / w.solver;
      markReady();
      console.errors.clear();
      if (c.refusal.empty()) {
        EXPECT_TRUE(exportDeck(w.solver, folder)) << errors();
        EXPECT_TRUE(fs::exists(folder / w.deck));
        continue;
      }
      EXPECT_FALSE(exportDeck(w.solver, folder));
      EXPECT_NE(errors().find(std::string("cannot write the ") + w.solver + " deck: " + c.refusal), std::string::npos)
          << errors();
      EXPECT_FALSE(fs::exists(folder / w.deck));
      EXPECT_FALSE(fs::exists(folder / "mesh_korvan.inp"));
    }
    if (c.structure == 3 || c.structure == 4) {
      for (const char* solver : {"APDL", "FrontISTR"}) {
        SCOPED_TRACE(solver);
        markReady();
        console.warnings.clear();
        exportDeck(solver, root / solver);
        std::string warnings;
        for (const std::string& text : console.warnings) warnings += text;
        EXPECT_NE(warnings.find(std::string("the ") + (c.structure == 3 ? "beam" : "truss") + " part \"" + label +
                                "\" has no cross-section data for this solver and is left out"),
                  std::string::npos)
            << warnings;
      }
      // The box is the model's only part: the FrontISTR mesh would have no element, and the
      // analysis nothing to solve. It is refused, naming the part, before the mesh is written.
      const fs::path front = root / "FrontISTR-alone";
      markReady();
      console.errors.clear();
      EXPECT_FALSE(solution->exportFrontISTRScripts(QString::fromStdString(front.string())));
      EXPECT_NE(errors().find("every part is a beam or truss part (\"" + label + "\")"), std::string::npos) << errors();
      EXPECT_FALSE(fs::exists(front / "fstr_korvan.avs"));
    }
  }
  box->StructureType.set_value_no_event(0L);
}

// A beam or truss part was refused by the CalculiX deck, its mesh holding no cross-section data
// (and the section card it wrote had none either). The mesh now takes the part's cross section:
// a cantilever of a rectangle 20 x 40 mm and one of a round bar of 20 mm, 1 m long, clamped at
// one end and loaded by 100 N across at the other, bend by P L^3 / (3 E I) about the section's
// axis across the load; a truss bar of the rectangle pulled by 100 N along itself stretches by
// P L / (E A). In SI and in the centimetre and inch systems, whose SI decks take the part's lengths, the
// section's area and its second moments in metres. A beam of an I section or a tube, which ccx
// has no beam section for, a round bar on linear beams, which ccx refuses, a truss meshed
// quadratic, which ccx stretches too far, and a beam without a section are refused, naming the
// part.
TEST_F(StudySolveTest, BeamAndTrussPartsOfARectangleOrRoundBarBendAndStretchInCalculiX) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0, B = 0.02, H = 0.04, d = 0.02, P = 100.0;
  struct System {
    int system;
    double metre;   // a metre in the system's length
    double newton;  // a newton in the system's force
    const char* unit;
  };
  const System systems[] = {{1, 1.0, 1.0, "m"}, {6, 100.0, 1e5, "cm"}, {4, 1.0 / 0.0254, 1.0 / 4.4482216152605, "in"}};
  struct Case {
    const char* what;
    long structure;  // 3 beam, 4 truss
    kvNum::BeamType shape;
    bool quadratic;   // ccx takes a round bar on 3-node beams only
    int load;         // 0 x (along the member), 1 y or 2 z (across it)
    double expected;  // the tip's displacement along the load, in metres
  };
  // Along x the section's 1-direction is z: a load along z bends it about its vertical axis.
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  const Case cases[] = {
      {"rectangle beam", 3, kvNum::BEAM_RECTANGLE, false, 2, P * L * L * L / (3 * kE * H * B * B * B / 12)},
      {"rectangle beam, quadratic", 3, kvNum::BEAM_RECTANGLE, true, 2, P * L * L * L / (3 * kE * H * B * B * B / 12)},
      // Across y it bends about the section's strong axis, its depth H along y.
      {"rectangle beam, strong axis", 3, kvNum::BEAM_RECTANGLE, false, 1, P * L * L * L / (3 * kE * B * H * H * H / 12)},
      {"rectangle beam, quadratic, strong axis", 3, kvNum::BEAM_RECTANGLE, true, 1,
       P * L * L * L / (3 * kE * B * H * H * H / 12)},
      {"round bar beam", 3, kvNum::BEAM_ROUND_BAR, true, 2, P * L * L * L / (3 * kE * M_PI * d * d * d * d / 64)},
      {"rectangle truss", 4, kvNum::BEAM_RECTANGLE, false, 0, P * L / (kE * B * H)},
  };
  for (const System& u : systems) {
    SCOPED_TRACE(u.unit);
    useSystem(u.system);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      section->initMyCrossSection(c.shape, u.unit);
      // (b, B, h, H, d, d1, t): a rectangle is B x H, a round bar d across; the others take part
      // in no shape here but are graded all the same.
      const double m = u.metre;
      section->getMyCrossSection()->setDimensionData({B / 2 * m, B * m, H / 2 * m, H * m, d * m, d / 2 * m, B / 4 * m});
      Fem::FemPart* member = addPart(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(L * u.metre, 0, 0)).Edge(), "Member");
      member->StructureType.set_value(c.structure);
      member->CrossSection.set_valueId(section->getObjectId());
      group->Quadratic.set_value(c.quadratic);
      meshAll(L * u.metre / 20);
      ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
      auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", member, vertexAt(member, 0, 0, 0));
      ASSERT_NE(root, nullptr);
      if (c.structure == 3) root->RotationConstraint.set_value(true, true, true);
      // A truss has no stiffness across itself.
      if (c.structure == 4) hold("Line", member, "Edge1", {1, 2});
      auto* tip = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Tip", member, vertexAt(member, L * u.metre, 0, 0));
      ASSERT_NE(tip, nullptr);
      Obj::PropertyBCForce* force[] = {&tip->ForceX, &tip->ForceY, &tip->ForceZ};
      for (Obj::PropertyBCForce* f : force) {
        f->setLoadValueType_NoEvent(kvGph::Constant);
        f->set_value(0.0);
      }
      force[c.load]->set_value(P * u.newton);
      const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
      ASSERT_FALSE(nodes.empty());
      const std::vector<double> moved = nodal(1, c.load == 0 ? "U" : c.load == 1 ? "V" : "W");
      ASSERT_EQ(moved.size(), nodes.size());
      double most = 0;
      for (double v : moved) most = std::max(most, v);
      // ccx expands beams into 20-node solids: within 2.5 % of slender-beam theory.
      EXPECT_NEAR(most, c.expected, (c.structure == 3 ? 0.025 : 1e-5) * c.expected);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      clearStudy();
      member->suppress();
    }
  }
  // Sections ccx has no beam card for, and none: refused before a file is written.
  useSystem(1);
  Fem::FemPart* member = memberAlongX(L, *section);
  group->Quadratic.set_value(false);
  meshAll(L / 20);
  const struct {
    long structure;
    bool quadratic;
    kvNum::BeamType shape;
    double B;
    const char* refusal;
  } refused[] = {
      {3, false, kvNum::BEAM_I, 0.02, "has the cross section \"Bar\", of a shape that CalculiX has no beam section for"},
      {3, true, kvNum::BEAM_HOLLOW_CIRCLE, 0.02,
       "has the cross section \"Bar\", of a shape that CalculiX has no beam section for"},
      {3, false, kvNum::BEAM_ROUND_BAR, 0.02, "has the round cross section \"Bar\", which CalculiX takes on quadratic beams only"},
      {3, false, kvNum::BEAM_RECTANGLE, -0.02, "has no cross-section data"},
      // ccx's 3-node trusses, expanded into solids, stretch by 1.16 to 1.42 of P L / (E A).
      {4, true, kvNum::BEAM_RECTANGLE, 0.02, "is meshed in quadratic elements, which CalculiX does not stretch as a bar"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.refusal);
    member->StructureType.set_value(r.structure);
    // The row's elements are in the mesh: the deck writes those, whatever the setting says.
    if (group->getIsQuadratic() != r.quadratic) {
      group->Quadratic.set_value(r.quadratic);
      meshAll(L / 20);
      ASSERT_EQ(group->getIsQuadratic(), r.quadratic);
    }
    section->initMyCrossSection(r.shape, "m");
    section->getMyCrossSection()->setDimensionData({B / 2, r.B, H / 2, H, d, d / 2, B / 4});
    const fs::path folder = studyFolder() / "member-sections";
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck("CalculiX", folder));
    EXPECT_NE(errors().find(std::string("cannot write the CalculiX deck: the ") + (r.structure == 3 ? "beam" : "truss") +
                            " part \"" + member->Label.get_value() +
                            "\" " + r.refusal),
              std::string::npos)
        << errors();
    EXPECT_FALSE(fs::exists(folder / "mesh_korvan.inp"));
  }
  // A truss takes any shape's area, and these sizes that no section can have still give a
  // positive one: an angle thicker than its shorter leg ((b + d - t) t = 2.25e-4) and a tube
  // whose opening is wider than the tube (B H - b h = 5e-4). Their grade keeps them out of the
  // deck.
  const struct {
    const char* what;
    kvNum::BeamType shape;
    std::vector<double> dimensions;  // b, B, h, H, d, d1, t
  } impossible[] = {
      {"angle thicker than a leg", kvNum::BEAM_ANGLE, {0.01, B, H / 2, H, 0.02, d / 2, 0.015}},
      {"opening wider than the tube", kvNum::BEAM_HOLLOW_RECTANGLE, {0.03, B, 0.01, H, d, d / 2, B / 4}},
  };
  member->StructureType.set_value(4L);
  group->Quadratic.set_value(false);
  for (const auto& c : impossible) {
    SCOPED_TRACE(c.what);
    section->initMyCrossSection(c.shape, "m");
    section->getMyCrossSection()->setDimensionData(c.dimensions);
    std::vector<double> values;
    ASSERT_TRUE(section->getCrossSectionData(values));
    ASSERT_GT(values[0], 0.0);
    const fs::path folder = studyFolder() / "impossible-sections";
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck("CalculiX", folder));
    EXPECT_NE(errors().find("cannot write the CalculiX deck: the truss part \"" + std::string(member->Label.get_value()) +
                            "\" has no cross-section data: it has no cross section of a valid shape and size"),
              std::string::npos)
        << errors();
    EXPECT_FALSE(fs::exists(folder / "mesh_korvan.inp"));
  }
  member->suppress();
}

// What a member part's section takes is judged by the elements its mesh holds, which the deck
// writes as they are: a mesh made quadratic stays so when "Quadratic" is turned off until the
// parts are meshed again, and an export writes it. A truss on those 3-node elements, which ccx
// stretches too far, is refused; a round bar on them, which ccx takes, is written as 3-node beams
// and bends in ccx as slender-beam theory says.
TEST_F(StudySolveTest, AMemberSectionIsJudgedByTheOrderOfTheElementsTheDeckWrites) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0;
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  const struct {
    const char* what;
    long structure;  // 3 beam, 4 truss
    kvNum::BeamType shape;
    const char* refusal;  // null where the deck is written
  } cases[] = {
      {"truss", 4, kvNum::BEAM_RECTANGLE, "is meshed in quadratic elements, which CalculiX does not stretch as a bar"},
      {"round bar beam", 3, kvNum::BEAM_ROUND_BAR, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    section->initMyCrossSection(c.shape, "m");
    section->getMyCrossSection()->setDimensionData({0.01, 0.02, 0.02, 0.04, 0.02, 0.01, 0.005});
    Fem::FemPart* member = memberAlongX(L, *section, c.structure);
    group->Quadratic.set_value(true);
    meshAll(L / 10);
    ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
    ASSERT_TRUE(group->getIsQuadratic());
    group->Quadratic.set_value(false);
    // The round bar, d across, clamped at its root and pushed across at its tip by P, sinks there
    // by P L^3 / (3 E pi d^4 / 64).
    const double P = 100.0, d = 0.02, sink = P * L * L * L / (3 * kE * M_PI * d * d * d * d / 64);
    if (!c.refusal) {
      ASSERT_TRUE(clampedAtTheOrigin(member));
      auto* tip = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Tip", member, vertexAt(member, L, 0, 0));
      ASSERT_NE(tip, nullptr);
      setConstantForce(*tip, 0.0, 0.0, P);
    }
    const fs::path folder = studyFolder() / "member-order";
    markReady();
    console.errors.clear();
    if (c.refusal) {
      EXPECT_FALSE(exportDeck("CalculiX", folder));
      EXPECT_NE(errors().find(std::string("cannot write the CalculiX deck: the truss part \"") + member->Label.get_value() +
                              "\" " + c.refusal),
                std::string::npos)
          << errors();
      EXPECT_FALSE(fs::exists(folder / "mesh_korvan.inp"));
    } else {
      ASSERT_TRUE(exportDeck("CalculiX", folder)) << errors();
      std::ifstream in(folder / "mesh_korvan.inp");
      const std::string mesh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      EXPECT_NE(mesh.find("TYPE=B32"), std::string::npos) << mesh.substr(0, 2000);
      EXPECT_NE(mesh.find("SECTION=CIRC"), std::string::npos) << mesh.substr(0, 2000);
      // ccx solves that deck: the round bar clamped at its root and pushed across at its tip
      // sinks there as slender-beam theory says, within the 2.5 % of ccx's expanded beams.
      ccxTest::runCcx(folder);
      const std::vector<ccxTest::FrdBlock> results = ccxTest::readFrd(folder / "calculix_korvan.frd");
      const ccxTest::FrdBlock* disp = ccxTest::lastBlock(results, "DISP");
      ASSERT_NE(disp, nullptr);
      double most = 0;
      for (const auto& [node, u] : disp->values) most = std::max(most, u.at(2));
      EXPECT_NEAR(most, sink, 0.025 * sink);
      clearStudy();
    }
    fs::remove_all(folder);
    member->suppress();
  }
}

// Quadratic beams of a rectangle (B across the load, H along it) and of a round bar (d across),
// clamped at their root and sagging under their own weight w = rho g A: the tip sinks by
// w L^4 / (8 E I), 1.5 rho g L^4 / (E B^2) and 2 rho g L^4 / (E d^2); spun about the z axis
// through their root at omega, they stretch by rho omega^2 L^3 / (3 E). Within the 2.5 % of
// ccx's expanded beams: the mass ccx gives the expanded section is the section's own.
TEST_F(StudySolveTest, ABeamOrARoundBarClampedAtItsRootSagsUnderItsWeightOrStretchesWhenSpun) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0, B = 0.02, H = 0.04, d = 0.02, g = 9.807, omega = 300.0;
  const double stretch = kRho * omega * omega * L * L * L / (3 * kE);
  useSystem(1);
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  group->Quadratic.set_value(true);
  const struct {
    const char* what;
    kvNum::BeamType shape;
    bool spun;
    double expected;  // m: the sink along -z, or the stretch along x
  } cases[] = {{"rectangle, weight", kvNum::BEAM_RECTANGLE, false, 1.5 * kRho * g * std::pow(L, 4) / (kE * B * B)},
               {"round bar, weight", kvNum::BEAM_ROUND_BAR, false, 2.0 * kRho * g * std::pow(L, 4) / (kE * d * d)},
               {"rectangle, spun", kvNum::BEAM_RECTANGLE, true, stretch},
               {"round bar, spun", kvNum::BEAM_ROUND_BAR, true, stretch}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    section->initMyCrossSection(c.shape, "m");
    section->getMyCrossSection()->setDimensionData({B / 2, B, H / 2, H, d, d / 2, B / 4});
    Fem::FemPart* member = memberAlongX(L, *section);
    meshAll(L / 20);
    ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
    ASSERT_TRUE(clampedAtTheOrigin(member));
    if (c.spun) {
      auto* spin = addCondition<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin", member, "Body1");
      ASSERT_NE(spin, nullptr);
      spin->RotatingOrigin.set_value(0.0, 0.0, 0.0);
      spin->RotatingAxis.set_value(0.0, 0.0, 1.0);
      spin->AngularVelocity.set_value(kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqAngularVelocity, omega,
                                                                                          kvUnit::UnitType(441)));
    } else {
      auto* weight = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
      ASSERT_NE(weight, nullptr);
      weight->Direction.set_value(5L);  // -Z
    }
    ASSERT_FALSE(HasFailure());
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> moved = nodal(1, c.spun ? "U" : "W");
    ASSERT_EQ(moved.size(), nodes.size());
    const double most = c.spun ? *std::max_element(moved.begin(), moved.end()) : -*std::min_element(moved.begin(), moved.end());
    EXPECT_NEAR(most, c.expected, 0.025 * c.expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    member->suppress();
  }
}

// A cantilever of beam elements, L long along x, of a rectangle B across z and H = 2 B across y,
// clamped at its root: its first mode sways it along z at 1.8751^2 / (2 pi L^2) sqrt(E I / (rho
// A)) with I = H B^3 / 12, its second along y at twice that; pressed along its length by P at
// its tip, it buckles along z at the factor pi^2 E I / (4 L^2 P), the first mode along y at
// H^2 / B^2 times that (ccx within 0.6 % of each). ccx solves the expanded section: the
// section's area and both second moments, the density and their axes all reach the eigenvalue
// steps.
TEST_F(StudySolveTest, ABeamElementCantileverVibratesAndBucklesAboutTheAxesOfItsSection) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0, B = 0.02, H = 0.04, P = 1000.0;
  useSystem(1);
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  group->Quadratic.set_value(true);
  section->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
  section->getMyCrossSection()->setDimensionData({B / 2, B, H / 2, H, B, B / 2, B / 4});
  const double A = B * H, weak = H * B * B * B / 12, strong = B * H * H * H / 12;
  const double sway = 1.8751 * 1.8751 / (2 * M_PI * L * L) * std::sqrt(kE * weak / (kRho * A));
  const double buckle = M_PI * M_PI * kE * weak / (4 * L * L * P);
  for (long kind : {1L, 2L}) {  // CalculiX's steps: frequency, buckle
    SCOPED_TRACE(kind == 1 ? "frequency" : "buckle");
    settings->StudyType.set_value(kind);
    settings->NumberOfModes.set_value(2L);
    Fem::FemPart* member = memberAlongX(L, *section);
    meshAll(L / 20);
    ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
    ASSERT_TRUE(clampedAtTheOrigin(member));
    if (kind == 2) {
      auto* tip = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Tip", member, vertexAt(member, L, 0, 0));
      ASSERT_NE(tip, nullptr);
      setConstantForce(*tip, -P, 0.0, 0.0);
    }
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    std::vector<unsigned> sets;
    std::vector<double> values;
    ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, values));
    ASSERT_EQ(sets, (std::vector<unsigned>{1, 2}));
    // Mode 1 about the weak axis, mode 2 about the strong one: a frequency in proportion to
    // sqrt(I), a buckling factor to I.
    const double first = kind == 1 ? sway : buckle;
    const double second = kind == 1 ? sway * std::sqrt(strong / weak) : buckle * strong / weak;
    EXPECT_NEAR(values[0], first, 0.015 * first);
    EXPECT_NEAR(values[1], second, 0.015 * second);
    const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
    for (unsigned mode : {1u, 2u}) {
      SCOPED_TRACE(mode);
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, mode));
      const std::vector<double> v = nodal(mode, "V"), w = nodal(mode, "W");
      ASSERT_FALSE(v.empty());
      ASSERT_EQ(w.size(), v.size());
      double across = 0.0, along = 0.0;  // the largest sways along z and along y
      for (std::size_t i = 0; i < v.size(); ++i) {
        across = std::max(across, std::abs(w[i]));
        along = std::max(along, std::abs(v[i]));
      }
      if (mode == 1) {
        EXPECT_GT(across, 100 * along);
      } else {
        EXPECT_GT(along, 100 * across);
      }
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    member->suppress();
  }
}

// A rectangle beam B x H, L long along x, clamped at its root and pushed across its tip by P:
// along its length the bending stress at its outer fibres is 6 P (L - x) / (H B^2) when pushed
// along z (about the section's weak axis) and 6 P (L - x) / (B H^2) along y, as the nodal stress
// along x and the von Mises stress of the beam's nodes and the table of the normal stress along
// x show it, in linear and quadratic beams, by ccx. A beam's node shows the stress of the most
// stressed of the nodes ccx expands it into: their mean is about 0 in bending.
TEST_F(StudySolveTest, ABeamPushedAcrossItsTipShowsTheBendingStressOfItsOuterFibres) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0, B = 0.02, H = 0.04, P = 100.0;
  useSystem(1);
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  const struct {
    const char* what;
    bool quadratic;
    int load;        // 1 y, 2 z
    double modulus;  // the section modulus about the bending axis
  } cases[] = {{"linear, weak axis", false, 2, H * B * B / 6},
               {"quadratic, weak axis", true, 2, H * B * B / 6},
               {"linear, strong axis", false, 1, B * H * H / 6},
               {"quadratic, strong axis", true, 1, B * H * H / 6}};
  section->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
  section->getMyCrossSection()->setDimensionData({B / 2, B, H / 2, H, B, B / 2, B / 4});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    group->Quadratic.set_value(c.quadratic);
    Fem::FemPart* member = memberAlongX(L, *section);
    meshAll(L / 20);
    ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
    ASSERT_TRUE(clampedAtTheOrigin(member));
    auto* tip = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Tip", member, vertexAt(member, L, 0, 0));
    ASSERT_NE(tip, nullptr);
    Obj::PropertyBCForce* force[] = {&tip->ForceX, &tip->ForceY, &tip->ForceZ};
    for (Obj::PropertyBCForce* f : force) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(0.0);
    }
    force[c.load]->set_value(P);
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> sxx = nodal(1, "SIG00"), vm = nodal(1, "SIGVM");
    ASSERT_EQ(sxx.size(), nodes.size());
    ASSERT_EQ(vm.size(), nodes.size());
    // Away from the root's element, where the clamp of ccx's expanded section holds its
    // Poisson contraction, and from the tip's.
    const double root = P * L / c.modulus;
    std::size_t i = 0, checked = 0;
    for (const auto& [id, xyz] : nodes) {
      const double expected = P * (L - xyz[0]) / c.modulus;
      if (xyz[0] > 0.099 * L && xyz[0] < 0.9 * L) {
        EXPECT_NEAR(std::abs(sxx[i]), expected, 0.02 * root) << "node " << id << " at x " << xyz[0];
        EXPECT_NEAR(vm[i], expected, 0.02 * root) << "node " << id << " at x " << xyz[0];
        ++checked;
      }
      ++i;
    }
    EXPECT_GE(checked, 10u);
    auto* shown = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemResultStress", "Result"));
    ASSERT_NE(shown, nullptr);
    solution->Member.add_value(shown);
    shown->setParent(solution);
    shown->Type.set_value(0L);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*shown);
    ASSERT_TRUE(table && table->rowCount() == 2);
    // The root's stress, within the 3 % by which the clamp and ccx's extrapolation move it.
    EXPECT_NEAR(std::max(std::abs(table->getDblValByRowColumn(1, 2)), std::abs(table->getDblValByRowColumn(1, 3))), root,
                0.03 * root);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    member->suppress();
  }
}

// A quadratic rectangle beam clamped at its root, started at 20 degC and brought to 120 degC
// throughout: free at its tip it grows by alpha dT L; held along its axis at the tip too, it
// cannot grow and its tip's support carries E A alpha dT, within the 2.5 % of ccx's expanded
// beams, by ccx.
TEST_F(StudySolveTest, AHeatedBeamGrowsByAlphaDeltaTLOrHeldAtBothEndsCarriesEAAlphaDeltaT) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0, B = 0.02, H = 0.04, alpha = 1.2e-5, dT = 100.0;
  useSystem(1);
  steelExpands(alpha);
  section->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
  section->getMyCrossSection()->setDimensionData({B / 2, B, H / 2, H, B, B / 2, B / 4});
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  group->Quadratic.set_value(true);
  Fem::FemPart* member = memberAlongX(L, *section);
  meshAll(L / 10);
  ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
  const std::string tip = vertexAt(member, L, 0, 0);
  ASSERT_FALSE(tip.empty());
  for (const bool held : {false, true}) {
    SCOPED_TRACE(held ? "held at both ends" : "free at its tip");
    clearStudy();
    ASSERT_TRUE(clampedAtTheOrigin(member));
    if (held) hold("Tip", member, tip, {0});
    auto* start = startOnAllBodies();
    ASSERT_NE(start, nullptr);
    start->InitialTemperature.set_value(celsius(20.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", member, "Body1")
        ->Temperature.set_value(celsius(20.0 + dT));
    ASSERT_FALSE(HasFailure());
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> u = nodal(1, "U"), rfx = nodal(1, "RFX");
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(rfx.size(), nodes.size());
    double tipU = 0.0, tipReaction = 0.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      if (std::abs(xyz[0] - L) < 1e-9 && std::abs(xyz[1]) < 1e-9 && std::abs(xyz[2]) < 1e-9) {
        tipU = u[i];
        tipReaction = rfx[i];
      }
      ++i;
    }
    if (held) {
      const double N = kE * B * H * alpha * dT;  // the compression the supports hold, N
      EXPECT_NEAR(std::abs(tipU), 0.0, 1e-9);
      // Measured 1.5 % below: the held ends of ccx's expanded beam.
      EXPECT_NEAR(-tipReaction, N, 0.025 * N);
    } else {
      EXPECT_NEAR(tipU, alpha * dT * L, 1e-3 * alpha * dT * L);
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A shell part of no thickness (0 or less) would go into the CalculiX and Abaqus mesh with the
// thickness 1 of the deck's length, a plate of a metre solved and shown as the model's, and one of
// an infinite thickness as "inf": the solve and both decks are refused, naming the part and its
// thickness, and nothing is written.
TEST_F(StudySolveTest, AShellPartOfNoThicknessIsRefusedByTheCalculiXSolveAndDecks) {
  Fem::FemPart* plate = nullptr;
  Fem::FemBCPressure* press = pressedShellPlate(plate);
  ASSERT_NE(press, nullptr);
  for (const double thickness : {0.0, -0.01, std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(thickness);
    plate->Thickness.set_value(thickness);
    char value[32];
    std::snprintf(value, sizeof(value), "%g", thickness);
    const std::string refusal = std::string("deck: the shell part \"Plate\" has no thickness (") + value + ")";
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_NE(solution->getSolvedState(), 28);
    EXPECT_NE(errors().find("cannot write the CalculiX " + refusal), std::string::npos) << errors();
    EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));
    for (const char* solver : {"CalculiX", "Abaqus"}) {
      SCOPED_TRACE(solver);
      const fs::path folder = studyFolder() / "no-thickness" / solver;
      markReady();
      console.errors.clear();
      EXPECT_FALSE(exportDeck(solver, folder));
      EXPECT_NE(errors().find(std::string("cannot write the ") + solver + " " + refusal), std::string::npos) << errors();
      EXPECT_FALSE(fs::exists(folder / "mesh_korvan.inp"));
    }
  }
  plate->Thickness.set_value(0.01);
  EXPECT_FALSE(solveAndRead().empty());
}

// A plate clamped along an edge, its rotations held too: Code_Aster's shells (DKT) turn, and the
// clamp holds their rotations as well as their translations. The support's case record did not
// say it stood on a shell, so the command file held the edge in DX, DY and DZ alone, a clamp
// pinned.
TEST_F(StudySolveTest, AClampedShellEdgeHoldsItsRotationsInCodeAster) {
  Fem::FemPart* plate = nullptr;
  Fem::FemBCPressure* press = pressedShellPlate(plate);
  ASSERT_NE(press, nullptr);
  const fs::path folder = studyFolder() / "clamped shell";
  markReady();
  console.errors.clear();
  ASSERT_TRUE(exportDeck("Code_Aster", folder)) << errors();
  const std::string comm = femtest::fileText((folder / "korvan.comm").string());
  std::smatch held;
  ASSERT_TRUE(std::regex_search(comm, held, std::regex(R"(DDL_IMPO=\(_F\(GROUP_MA="ID_\d+", ([^)]*)\),\))"))) << comm;
  EXPECT_EQ(held[1].str(), "DX=0.0, DY=0.0, DZ=0.0, DRX=0.0, DRY=0.0, DRZ=0.0") << comm;
}

// The APDL mesh gave a shell part of no thickness the section thickness 1, and the FrontISTR mesh
// and the OpenRadioss starter deck its 0, each deck reported written, and an infinite thickness
// went into the FrontISTR mesh as "inf": every deck that writes a shell section is refused,
// naming the part and its thickness, before anything is written.
TEST_F(StudySolveTest, AShellPartOfNoThicknessIsRefusedByEveryShellDeck) {
  Fem::FemPart* plate = nullptr;
  Fem::FemBCPressure* press = pressedShellPlate(plate);
  ASSERT_NE(press, nullptr);
  const char* const decks[] = {"APDL", "FrontISTR", "Nastran", "Code_Aster", "OpenRadioss"};
  for (const double thickness : {0.0, -0.01, std::nan(""), std::numeric_limits<double>::infinity()}) {
    SCOPED_TRACE(thickness);
    plate->Thickness.set_value(thickness);
    char value[32];
    std::snprintf(value, sizeof(value), "%g", plate->Thickness.get_value());
    for (const char* solver : decks) {
      SCOPED_TRACE(solver);
      const fs::path folder = studyFolder() / "no-thickness" / value / solver;
      markReady();
      console.errors.clear();
      EXPECT_FALSE(exportDeck(solver, folder));
      EXPECT_NE(errors().find(std::string("cannot write the ") + solver + " deck: the shell part \"Plate\" has no thickness (" +
                              value + ")"),
                std::string::npos)
          << errors();
      EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
    }
  }
  plate->Thickness.set_value(0.01);
  for (const char* solver : decks) {
    SCOPED_TRACE(solver);
    // The Nastran deck carries pressures on the faces of solids only.
    press->Suppressed.set_value(std::string_view(solver) == "Nastran");
    markReady();
    console.errors.clear();
    EXPECT_TRUE(exportDeck(solver, studyFolder() / "thick" / solver)) << errors();
  }
  press->Suppressed.set_value(false);
}

// The APDL input selects the nodes of each condition by a component of its mesh file, and a
// CMSEL of a component the mesh file lacks keeps every node selected: the command file is
// checked against the mesh file it is written with. With the box left out of the mesh (as a
// beam) the roller and the pull have no component, and the export is refused naming them, also
// in a fresh folder; the box meshed again as a solid is written into the same folder, whose
// earlier mesh file lacked the components, with every component it selects defined (the roller's;
// the pull goes on the nodes of its top by their shares, each a node of the mesh file).
TEST_F(StudySolveTest, TheApdlInputIsCheckedAgainstTheMeshFileItIsWrittenWith) {
  Fem::FemPart* box = pulledBox(0.5, 2.0);
  ASSERT_FALSE(HasFailure());
  // A second part keeps the mesh file from being one of no part once the box is left out of it.
  Fem::FemPart* beside = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2.0, 0.0, 0.0), 0.5, 0.5, 2.0).Shape(), "Beside");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(beside->getObjectId())) << errors();
  const fs::path folder = studyFolder() / "apdl-components";
  box->StructureType.set_value_no_event(3L);
  markReady();
  console.errors.clear();
  EXPECT_FALSE(exportDeck("APDL", folder));
  EXPECT_NE(errors().find("which the mesh file \"apdlmesh_korvan.dat\" in the deck's folder does not define"),
            std::string::npos)
      << errors();
  box->StructureType.set_value_no_event(0L);
  markReady();
  console.errors.clear();
  ASSERT_TRUE(exportDeck("APDL", folder)) << errors();
  const std::string deck = femtest::fileText((folder / "apdl_korvan.dat").string());
  const std::string mesh = femtest::fileText((folder / "apdlmesh_korvan.dat").string());
  std::istringstream lines(deck);
  int selections = 0, forces = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("F,", 0) == 0) {
      ++forces;
      EXPECT_NE(mesh.find("\nN," + line.substr(2, line.find(',', 2) - 2) + ","), std::string::npos) << line;
    }
    if (line.rfind("CMSEL,S,", 0) != 0) continue;
    ++selections;
    EXPECT_NE(mesh.find("\nCM," + line.substr(8) + ","), std::string::npos) << line;
  }
  EXPECT_GE(selections, 1) << deck;
  EXPECT_GE(forces, 3) << deck;
}

// The APDL mesh leaves beam and truss parts out and numbers the nodes of the parts after one from
// 1: a force goes on the nodes of its face as that mesh numbers them. A force on the solid after
// the left-out part lands on the nodes of its own top face; one on the left-out part itself has
// no nodes there and refuses the deck, naming it, rather than landing on the solid's nodes; one on
// both refuses it, naming the part, rather than putting the whole force on the solid.
TEST_F(StudySolveTest, AnApdlForceBesideABeamPartGoesOnTheNodesOfItsFaceInTheMeshFile) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* beam = addPart(BRepPrimAPI_MakeBox(a, a, L).Shape(), "Member");
  Fem::FemPart* solid = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2.0, 0.0, 0.0), a, a, L).Shape(), "Block");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(beam->getObjectId()) && group->isPartMeshed(solid->getObjectId())) << errors();
  beam->StructureType.set_value_no_event(3L);
  roller("Base", solid, 2);
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", solid, faceAt(solid, 2, L));
  pull->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
  pull->ForceZ.set_value(100.0);
  useSystem(1);
  // The z of each node of the mesh file by its id.
  auto heights = [](const std::string& mesh) {
    std::map<std::string, double> z;
    std::istringstream lines(mesh);
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("N,", 0) != 0) continue;
      const std::size_t id = line.find(',', 2), last = line.rfind(',');
      z[line.substr(2, id - 2)] = std::stod(line.substr(last + 1));
    }
    return z;
  };
  struct Case {
    const char* name;
    std::vector<Fem::FemPart*> loaded;
    std::string refusal;  // empty for a deck that is written
  };
  const std::vector<Case> cases = {
      {"solid", {solid}, ""},
      {"beam", {beam}, "the condition \"Pull\" acts on the component"},
      {"both", {beam, solid}, "the force \"Pull (ID=" + std::to_string(pull->getObjectId()) +
                                  ")\" is scoped partly to the part \"Member\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Obj::ProjectObject*> objects;
    std::vector<std::string> faces;
    for (Fem::FemPart* part : c.loaded) {
      objects.push_back(part);
      faces.push_back(faceAt(part, 2, L));
    }
    pull->Geometry.set_values_no_event(objects, faces);
    const fs::path folder = studyFolder() / "apdl-beside-beam" / c.name;
    markReady();
    console.errors.clear();
    ASSERT_EQ(exportDeck("APDL", folder), c.refusal.empty()) << errors();
    if (!c.refusal.empty()) {
      EXPECT_NE(errors().find(c.refusal), std::string::npos) << errors();
      continue;
    }
    const std::string deck = femtest::fileText((folder / "apdl_korvan.dat").string());
    const std::map<std::string, double> z = heights(femtest::fileText((folder / "apdlmesh_korvan.dat").string()));
    double top = 0.0;
    for (const auto& [id, height] : z) top = std::max(top, height);
    std::istringstream lines(deck);
    double total = 0.0;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("F,", 0) != 0) continue;
      const std::string id = line.substr(2, line.find(',', 2) - 2);
      ASSERT_EQ(z.count(id), 1u) << line;
      EXPECT_NEAR(z.at(id), top, 1e-9 * top) << line;
      total += std::stod(line.substr(line.rfind(',') + 1));
    }
    EXPECT_NEAR(total, 100.0, 1e-9) << deck;
  }
}

// The Abaqus and Nastran decks include their mesh files by name: a deck given that name would
// replace its own mesh and include itself. Such a name is refused, naming the mesh file, before a
// file is written.
TEST_F(StudySolveTest, AnAbaqusOrNastranDeckNamedAsItsMeshFileIsRefused) {
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_NE(box, nullptr);
  rollersAndTopForce(box, 2.0)->ForceZ.set_value(100.0);
  useSystem(1);
  for (const auto& [solver, mesh] : {std::pair{"Abaqus", "mesh_korvan.inp"}, std::pair{"Nastran", "nastran_korvan.bdf"}}) {
    SCOPED_TRACE(solver);
    const fs::path folder = studyFolder() / "deck-named-as-mesh" / solver;
    markReady();
    console.errors.clear();
    EXPECT_FALSE(std::string_view(solver) == "Abaqus" ? solution->exportAbaqusScripts(folder.c_str(), mesh)
                                                      : solution->exportNastranScripts(folder.c_str(), mesh));
    EXPECT_NE(errors().find(std::string("cannot be named \"") + mesh + "\": that is the name of the mesh file"),
              std::string::npos)
        << errors();
    EXPECT_FALSE(fs::exists(folder));
  }
}

// The CalculiX, Abaqus and APDL exports write the mesh file before the deck, which the deck
// writer may still refuse for what it finds in that mesh (an initial condition on a face, which
// has no nodes there; a support on a part the APDL mesh leaves out, which has no component). A
// refused export over an earlier one, after the mesh was made finer, leaves the earlier deck and
// mesh as they were, and ccx still solves the CalculiX pair kept; a written one then replaces the
// mesh with the finer one.
TEST_F(StudySolveTest, ARefusedDeckExportKeepsTheEarlierDeckAndMeshTogether) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_NE(box, nullptr);
  rollersAndTopForce(box, L)->ForceZ.set_value(100.0);
  Fem::FemPart* member = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2.0, 0.0, 0.0), a, a, L).Shape(), "Member");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
  roller("Hold", member, 2);
  hold("Corner", member, vertexAt(member, 2.0, 0.0, 0.0), {0, 1});
  hold("Edge", member, vertexAt(member, 2.0 + a, 0.0, 0.0), {1});
  useSystem(1);
  auto* moving = addCondition<Fem::FemInitialVelocity>("Fem::FemInitialVelocity", "Moving", box, faceAt(box, 2, L));
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, "Edge1");
  ASSERT_TRUE(moving && press);
  moving->VelocityZ.set_value(2.0);
  press->NormalPressure.set_value(1000.0);
  struct Case {
    const char* solver;
    std::string deck, mesh, refusal;
    std::function<void(bool)> refuse;
  };
  const std::vector<Case> cases = {
      {"CalculiX", "calculix_korvan.inp", "mesh_korvan.inp", "the initial velocity \"Moving\" has no nodes",
       [&](bool on) { moving->Suppressed.set_value(!on); }},
      {"Abaqus", "abaqus_korvan.inp", "mesh_korvan.inp", "has no faces in the mesh file",
       [&](bool on) { press->Suppressed.set_value(!on); }},
      {"APDL", "apdl_korvan.dat", "apdlmesh_korvan.dat", "acts on the component",
       [&](bool on) { member->StructureType.set_value_no_event(on ? 3L : 0L); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solver);
    moving->Suppressed.set_value(true);
    press->Suppressed.set_value(true);
    meshAll(0.5);
    const fs::path folder = studyFolder() / "kept-pairs" / c.solver;
    markReady();
    console.errors.clear();
    ASSERT_TRUE(exportDeck(c.solver, folder)) << errors();
    const std::map<std::string, std::string> earlier = femtest::folderContents(folder);
    ASSERT_EQ(earlier.count(c.deck) + earlier.count(c.mesh), 2u);
    meshAll(0.25);
    c.refuse(true);
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck(c.solver, folder));
    EXPECT_NE(errors().find(c.refusal), std::string::npos) << errors();
    EXPECT_EQ(femtest::changedPaths(earlier, femtest::folderContents(folder)), "");
    if (std::string_view(c.solver) == "CalculiX") {
      ccxTest::runCcx(folder);
      EXPECT_TRUE(fs::exists(folder / "calculix_korvan.frd"));
    }
    c.refuse(false);
    markReady();
    console.errors.clear();
    ASSERT_TRUE(exportDeck(c.solver, folder)) << errors();
    EXPECT_NE(femtest::fileText((folder / c.mesh).string()), earlier.at(c.mesh));
    EXPECT_FALSE(femtest::fileText((folder / c.deck).string()).empty());
  }
}

// An export of the Code_Aster input over an earlier one ("korvan.comm" and the mesh are not among
// the cleaning's names) leaves the files a fresh export writes, and what else the folder holds; one
// that fails while it writes them (a folder in the way of "korvan.export") leaves the earlier
// command file, export file and mesh as they were. Checked in both mesh formats: no fault found.
TEST_F(StudySolveTest, ACodeAsterExportOverAnEarlierOneReplacesItsFilesAndAFailedOneKeepsThem) {
  CodeAsterMeshFormatKept format;
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_NE(box, nullptr);
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceAt(box, 2, 0.0));
  hold("Tip", box, "Vert2", {0, 2});
  useSystem(1);
  for (const char* mesh : {"ASTER", "GMSH"}) {
    SCOPED_TRACE(mesh);
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QString::fromLatin1(mesh));
    const fs::path folder = studyFolder() / "aster" / mesh, fresh = studyFolder() / "aster-fresh" / mesh;
    meshAll(0.5);
    markReady();
    console.errors.clear();
    ASSERT_TRUE(exportDeck("Code_Aster", folder)) << errors();
    femtest::writeText((folder / "notes.txt").string(), "mine");
    // A finer mesh changes the mesh file; the failed export must leave the earlier one.
    meshAll(0.25);
    fs::remove(folder / "korvan.export");
    fs::create_directories(folder / "korvan.export" / "in the way");
    const std::map<std::string, std::string> last = femtest::folderContents(folder);
    ASSERT_EQ(last.count("korvan.comm"), 1u);
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck("Code_Aster", folder));
    EXPECT_EQ(femtest::changedPaths(last, femtest::folderContents(folder)), "");

    fs::remove_all(folder / "korvan.export");
    markReady();
    console.errors.clear();
    ASSERT_TRUE(exportDeck("Code_Aster", folder)) << errors();
    ASSERT_TRUE(exportDeck("Code_Aster", fresh)) << errors();
    // The export file names its files by their paths: those of the fresh folder in its place.
    std::map<std::string, std::string> written = femtest::folderContents(folder);
    EXPECT_EQ(written["notes.txt"], "mine");
    written.erase("notes.txt");
    for (auto& [name, text] : written)
      for (std::size_t at = 0; (at = text.find(folder.string(), at)) != std::string::npos; at += fresh.string().size())
        text.replace(at, folder.string().size(), fresh.string());
    EXPECT_EQ(femtest::changedPaths(femtest::folderContents(fresh), written), "");
  }
}

// The Code_Aster command file models every part that is not a shell as a 3D solid and has no
// beam section: a beam or truss part would be solved without its members. The export is refused,
// naming the part, before a file (the mesh included) is written.
TEST_F(StudySolveTest, ABeamOrTrussPartIsRefusedByTheCodeAsterExportBeforeAFileIsWritten) {
  Fem::FemPart* box = pulledBox(0.5, 2.0);
  ASSERT_FALSE(HasFailure());
  const std::string label = box->Label.get_value();
  for (long structure : {3L, 4L}) {
    SCOPED_TRACE(structure);
    box->StructureType.set_value_no_event(structure);
    const fs::path folder = studyFolder() / "aster-members" / std::to_string(structure);
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck("Code_Aster", folder));
    EXPECT_NE(errors().find(std::string("cannot write the Code_Aster deck: the ") + (structure == 3 ? "beam" : "truss") +
                            " part \"" + label + "\" has no cross-section data"),
              std::string::npos)
        << errors();
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      EXPECT_FALSE(entry.is_regular_file()) << entry.path().filename();
  }
  box->StructureType.set_value_no_event(0L);
}

// A pressure on a face of a solid part: the gmsh mesh for Code_Aster holds the elements of each
// part's own class only, so the face group the command file loads by PRES_REP had no element and
// the run stopped, while the export reported success. The export is refused, naming the
// pressure, before a file is written. (The native mesh holds the faces; see the test of the groups
// the command file names.)
TEST_F(StudySolveTest, APressureOnAFaceOfASolidIsRefusedByTheCodeAsterExportBeforeAFileIsWritten) {
  const CodeAsterMeshFormatKept keptFormat;
  Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("GMSH"));
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_NE(box, nullptr);
  roller("Base", box, 2);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Top load", box, faceAt(box, 2, L));
  press->NormalPressure.set_value(1000.0);
  useSystem(1);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "aster-solid-pressure";
  const bool written = exportDeck("Code_Aster", folder);
  std::string held;  // what the written mesh's face group holds
  if (written && fs::exists(folder / "aster_korvan.msh"))
    held = QJsonDocument(femtest::runPythonJson("gmsh_groups.py",
                                                {QString::fromStdString((folder / "aster_korvan.msh").string())}))
               .toJson()
               .constData();
  EXPECT_FALSE(written) << "ID_" << press->getObjectId() << " in " << held;
  EXPECT_NE(errors().find("the pressure \"Top load\" acts on a face of the solid part \"" +
                          std::string(box->Label.get_value()) + "\", which the gmsh mesh"),
            std::string::npos)
      << errors();
  std::error_code ec;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
    EXPECT_FALSE(entry.is_regular_file()) << entry.path().filename();
}

// The FrontISTR, APDL, Code_Aster and Nastran inputs have no layered (composite) shell section:
// a layered shell written there would be a plain shell of the part's "Thickness" and one
// material, whatever its plies hold. Each is refused, naming the part, before a file is written.
TEST_F(StudySolveTest, ALayeredShellPartIsRefusedByTheDecksThatHaveNoLayeredSection) {
  Fem::FemPart* box = pulledBox(0.5, 2.0);
  ASSERT_FALSE(HasFailure());
  const std::string label = box->Label.get_value();
  box->StructureType.set_value_no_event(2L);  // Multi-Layer Shell: two steel plies, 0 and 90 degrees
  const double id = static_cast<double>(steel->getObjectId());
  box->getCoreTableData()->setPersistencyData({{1, 0, 0.25, -0.125, id}, {2, 90, 0.25, 0.125, id}});
  box->Thickness.set_value(0.5);
  for (const char* solver : {"FrontISTR", "APDL", "Code_Aster", "Nastran"}) {
    SCOPED_TRACE(solver);
    const fs::path folder = studyFolder() / "layered" / solver;
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck(solver, folder));
    EXPECT_NE(errors().find(std::string("the layered-shell part \"") + label + "\" has plies"), std::string::npos)
        << errors();
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      EXPECT_FALSE(entry.is_regular_file()) << entry.path().filename();
  }
  box->StructureType.set_value_no_event(0L);
}

// The pulled box of the CalculiX study solved by our FrontISTR solver program: built in
// centimetres, inches and SI, the top rises by F L / (E A) in the system's length.
TEST_F(StudySolveTest, APulledBoxSolvedByFrontIstrStretchesByFLOverEAInEverySystem) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  auto* pull = rollersAndTopForce(box, L);
  useFrontIstr();
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const struct {
    const char* what;
    int system;
  } systems[] = {{"SI", 1}, {"CGS", 6}, {"inch-lbf-s", 4}};
  for (const auto& c : systems) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(pullAndSolve(pull, c.system, F, true));
    const std::vector<double> w = nodal(1, "W");
    ASSERT_FALSE(w.empty());
    const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
    const double top = Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, *std::max_element(w.begin(), w.end()));
    const double modulus = hub->convertToDefaultUnit(kvUnit::kvqPressure, kE, kvUnit::UnitType(51));
    const double expected = F * L / (modulus * a * a);
    EXPECT_NEAR(top, expected, 1e-5 * expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The pulled box solved by our FrontISTR solver program: a "Reaction Force Z" probe on its base
// sums the base nodes' reactions, by the evaluator's road (the probe's node ids and set, the
// hub's nodal "RFZ" at each node's position), to -F in the force unit of the system, whose deck
// is written in SI (dyne in CGS, lbf in inch-lbf-s) or in mm-t-s.
TEST_F(StudySolveTest, AReactionProbeOnAFrontIstrRunBalancesThePullInEverySystem) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  auto* pull = rollersAndTopForce(box, L);
  useFrontIstr();
  const struct {
    const char* what;
    int system;
  } systems[] = {{"SI", 1}, {"mm-t-s", 3}, {"CGS", 6}, {"inch-lbf-s", 4}};
  for (const auto& c : systems) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(pullAndSolve(pull, c.system, F, true));
    // Made in the current system, as a user adds it: its value shows that system's force.
    auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
    ASSERT_NE(probe, nullptr);
    probe->setParent(solution);
    probe->Type.set_value(2L);  // Z
    ASSERT_EQ(probe->getSolverProbeComponents(), std::vector<std::string>{"RFZ"});
    probe->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
    std::vector<unsigned> ids;
    ASSERT_TRUE(probe->getNodeIdsByScoping(ids));
    ASSERT_FALSE(ids.empty());
    const unsigned set = probe->getResultSetNumber();
    const std::vector<double> rz = nodal(set, "RFZ");
    ASSERT_FALSE(rz.empty());
    double sum = 0.0;
    for (unsigned id : ids) {
      std::size_t position = 0;
      ASSERT_TRUE(kvRst::GetResultHub().get_node_position(solution->getObjectId(), set, id, position)) << id;
      ASSERT_LT(position, rz.size());
      sum += rz[position];
    }
    probe->setOutputValue(sum, unsigned(ids.size()));
    probe->SetIsEvaluated(true);
    EXPECT_NEAR(probe->Value.get_value(), -F, 1e-5 * F);
    EXPECT_EQ(probe->Value.unit, Fem::FemTableDataHelper::unitOf(kvUnit::kvQuantity(12)));
    EXPECT_EQ(probe->Nodes.get_value(), long(ids.size()));
    EXPECT_EQ(probe->getObjectState(), Interface::Valid);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A shaft in a hole of a block, the two meshed apart and bonded by the contact that the search
// finds (the block, made first, is its master): the nodes of the shaft's face lie behind the
// flat cells of the hole by their sag. The FrontISTR mesh ties them to the hole, each by one
// equation per displacement, whose terms put it on the hole's face.
TEST_F(StudySolveTest, AShaftBondedInAHoleIsTiedAlongItsFaceInTheFrontIstrMesh) {
  useSystem(1);
  const double R = 0.5, h = 2.0;
  const TopoDS_Shape block = BRepPrimAPI_MakeBox(gp_Pnt(-1.5, -1.5, 0.0), 3.0, 3.0, h).Shape();
  const TopoDS_Shape bore = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), R, h + 2).Shape();
  Fem::FemPart* holed = addPart(BRepAlgoAPI_Cut(block, bore).Shape(), "Block");
  Fem::FemPart* shaft = addPart(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), R, h).Shape(), "Shaft");
  meshAll(0.4);
  ASSERT_TRUE(group->isPartMeshed(holed->getObjectId()) && group->isPartMeshed(shaft->getObjectId())) << errors();
  Fem::FemConnections* connections = connectionsOfProject();
  ASSERT_TRUE(connections->SearchContacts()) << errors();
  const std::vector<Obj::ProjectObject*> found = connections->getContacts();
  ASSERT_EQ(found.size(), 1u);
  auto* bond = dynamic_cast<Fem::FemContact*>(found.front());
  ASSERT_NE(bond, nullptr);
  ASSERT_EQ(bond->getContactType(), 1);  // bonded
  ASSERT_EQ(bond->MasterGeometry.objects, std::vector<Obj::ProjectObject*>{holed});
  hold("Base", holed, faceAt(holed, 2, 0.0), {0, 1, 2});
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", shaft, faceAt(shaft, 2, h));
  for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) f->setLoadValueType_NoEvent(kvGph::Constant);
  pull->ForceZ.set_value(1e5);
  useFrontIstr();
  markReady();
  console.errors.clear();
  // Our FrontISTR program solves no constraint equations; the mesh is written before it runs.
  solution->solve();
  const std::string mesh = femtest::fileText((studyFolder() / "fstr_korvan.avs").string());
  ASSERT_FALSE(mesh.empty()) << errors();
  std::map<unsigned, std::array<double, 3>> nodes;
  std::map<unsigned, int> equations;  // per tied node
  std::istringstream in(mesh);
  std::string card;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (line[0] == '!') {
      card = line.substr(0, line.find(','));
      continue;
    }
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    std::vector<double> v;
    for (double x; fields >> x;) v.push_back(x);
    if (card == "!NODE" && v.size() == 4) nodes[unsigned(v[0])] = {v[1], v[2], v[3]};
    if (card != "!EQUATION" || v.size() < 6) continue;
    // Node, dof, 1 and then the master terms: node, dof, minus its weight.
    double x = 0, y = 0, z = 0, sum = 0;
    for (std::size_t k = 3; k + 2 < v.size(); k += 3) {
      const std::array<double, 3>& m = nodes.at(unsigned(v[k]));
      x -= v[k + 2] * m[0];
      y -= v[k + 2] * m[1];
      z -= v[k + 2] * m[2];
      sum -= v[k + 2];
    }
    EXPECT_NEAR(sum, 1.0, 1e-9);
    // On a flat cell of the hole: within the circle by no more than the sag of a cell.
    EXPECT_LE(std::hypot(x, y), R * (1 + 1e-9)) << line;
    EXPECT_GT(std::hypot(x, y), 0.9 * R) << line;
    ++equations[unsigned(v[0])];
  }
  // The nodes of the shaft's face: those of its mesh on the radius R.
  std::size_t face = 0;
  const KMESHDataMesh* data = group->getKMeshByPartId(shaft->getObjectId())->get_data_mesh();
  for (KMDataNodeIteratorPtr it = data->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (std::abs(std::hypot(n->X(), n->Y()) - R) < 1e-6) ++face;
  }
  ASSERT_FALSE(equations.empty()) << errors();
  for (const auto& [id, count] : equations) EXPECT_EQ(count, 3) << "node " << id;
  EXPECT_EQ(equations.size(), face);
  // The tie is in the mesh: nothing says the contact was left out.
  for (const std::string& w : console.warnings) EXPECT_EQ(w.find("left out"), std::string::npos) << w;
}

namespace {

/// A nodal load of a FrontISTR control file: its node, degree of freedom and value.
struct NodalLoad {
  unsigned id = 0, dof = 0;
  double value = 0.0;
};

/// The rows of the !CLOAD blocks of a FrontISTR control file, in file order; a row that does not
/// read as node, degree of freedom and value fails the test.
std::vector<NodalLoad> cloadRows(const fs::path& control) {
  std::vector<NodalLoad> rows;
  std::istringstream cnt(femtest::fileText(control.string()));
  std::string line;
  bool inLoad = false;
  while (std::getline(cnt, line)) {
    if (line.empty() || line[0] == '!' || line[0] == '#') {
      inLoad = line.rfind("!CLOAD", 0) == 0;
      continue;
    }
    if (!inLoad) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    NodalLoad row;
    EXPECT_TRUE(fields >> row.id >> row.dof >> row.value) << line;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// A beam or truss part has no section in the FrontISTR mesh and is left out of it: the pulled
// box made after it starts the written node numbers, and the node shares of the force on its top
// face name its own nodes there, so the top still rises by F L / (E A).
TEST_F(StudySolveTest, APulledBoxSolvedByFrontIstrBesideALeftOutBeamPartStretchesByFLOverEA) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* beam = addPart(BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 0.5, 0.5, 1.0).Shape(), "Rod");
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(group->isPartMeshed(beam->getObjectId()));
  ASSERT_LT(beam->getObjectId(), box->getObjectId());
  rollersAndTopPull(box, L, F);
  useFrontIstr();
  useSystem(1);
  for (long structure : {3L, 4L}) {  // beam, truss
    SCOPED_TRACE(structure);
    beam->StructureType.set_value_no_event(structure);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 11) << errors();
    ASSERT_TRUE(readStudyResults(true));
    const std::vector<double> w = nodal(1, "W");
    ASSERT_FALSE(w.empty());
    const double expected = F * L / (kE * a * a);
    EXPECT_NEAR(*std::max_element(w.begin(), w.end()), expected, 1e-5 * expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  // Exported from a CalculiX study, the FrontISTR deck's force names the nodes of the top face
  // of its own mesh: the shares follow the mesh of the deck written.
  beam->StructureType.set_value_no_event(3L);
  settings->Solver.set_value(1L);  // CalculiX
  const fs::path front = studyFolder() / "export";
  markReady();
  console.errors.clear();
  ASSERT_TRUE(solution->exportFrontISTRScripts(QString::fromStdString(front.string()))) << errors();
  const std::map<unsigned, std::vector<double>> nodes = meshNodes(front / "fstr_korvan.avs");
  ASSERT_FALSE(nodes.empty());
  double total = 0.0;
  for (const NodalLoad& row : cloadRows(front / "fstr_korvan.cnt")) {
    ASSERT_EQ(nodes.count(row.id), 1u) << row.id;
    EXPECT_NEAR(nodes.at(row.id)[2], L, 1e-12) << row.id;
    total += row.value;
  }
  EXPECT_NEAR(total, F, 1e-9 * F);
  beam->StructureType.set_value_no_event(0L);
}

}  // namespace

// The FrontISTR mesh leaves beam and truss parts out: an initial condition on such parts alone has
// no nodes there, and a control file naming its node group would name one the mesh file does not
// define, which FrontISTR stops on. Beside a part the mesh holds, the group is that part's nodes,
// which the mesh file defines under the name the control file gives.
TEST_F(StudySolveTest, AFrontIstrInitialConditionOnLeftOutBeamPartsAloneIsRefused) {
  Fem::FemPart* beam = nullptr;
  Fem::FemPart* box = pulledFrontIstrBoxBesideRod(beam);
  ASSERT_FALSE(HasFailure());
  auto* start = addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start", beam, "Body1");
  ASSERT_NE(start, nullptr);
  start->InitialTemperature.set_value(300.0);
  const std::string group = "ID_" + std::to_string(start->getObjectId());
  for (long structure : {3L, 4L}) {  // beam, truss
    SCOPED_TRACE(structure);
    beam->StructureType.set_value_no_event(structure);
    start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{beam}, {"Body1"});
    const fs::path alone = studyFolder() / ("alone-" + std::to_string(structure));
    markReady();
    console.errors.clear();
    EXPECT_FALSE(solution->exportFrontISTRScripts(QString::fromStdString(alone.string())));
    EXPECT_NE(errors().find("the initial condition \"Start\" acts on beam or truss parts only, which the FrontISTR "
                            "mesh leaves out"),
              std::string::npos)
        << errors();
    EXPECT_FALSE(fs::exists(alone / "fstr_korvan.cnt"));

    start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{beam, box}, {"Body1", "Body1"});
    const fs::path beside = studyFolder() / ("beside-" + std::to_string(structure));
    markReady();
    console.errors.clear();
    ASSERT_TRUE(solution->exportFrontISTRScripts(QString::fromStdString(beside.string()))) << errors();
    const std::string control = femtest::fileText((beside / "fstr_korvan.cnt").string());
    EXPECT_NE(control.find("!INITIAL_CONDITION, TYPE=TEMPERATURE\n " + group + ", 300\n"), std::string::npos) << control;
    const std::string mesh = femtest::fileText((beside / "fstr_korvan.avs").string());
    EXPECT_NE(mesh.find("!NGROUP, NGRP=" + group + "\n"), std::string::npos) << mesh;
  }
  beam->StructureType.set_value_no_event(0L);
}

// Nor does the FrontISTR mesh write a group for a support or a load on beam or truss parts alone:
// the control file would name one the mesh file does not define. Such a condition is refused,
// naming it, and the earlier files stay; beside a box the group is the box's, which the mesh file
// defines under the name the control file gives. A force names nodes, not a group: on the beam
// alone it is left out with a warning, and beside the box it is refused, the box carrying it all.
TEST_F(StudySolveTest, AFrontIstrConditionOnLeftOutBeamPartsAloneIsRefused) {
  Fem::FemPart* beam = nullptr;
  Fem::FemPart* box = pulledFrontIstrBoxBesideRod(beam);
  ASSERT_FALSE(HasFailure());
  Fem::FemBCDisplacement* base = hold("Hold", beam, faceAt(beam, 2, 0.0), {0, 1, 2});
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", beam, faceAt(beam, 2, 1.0));
  auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", beam, faceAt(beam, 2, 1.0));
  ASSERT_TRUE(base && press && push);
  press->NormalPressure.set_value(1000.0);
  push->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
  push->ForceZ.set_value(10.0);
  struct Case {
    Fem::FemBoundaryCondition* condition;
    std::string beamFace, boxFace;
    bool refused;  // else (the force) written alone, with a warning, and refused beside the box
  };
  const std::vector<Case> cases = {
      {base, faceAt(beam, 2, 0.0), faceAt(box, 2, 0.0), true},
      {press, faceAt(beam, 2, 1.0), faceAt(box, 0, 0.5), true},
      {push, faceAt(beam, 2, 1.0), faceAt(box, 0, 0.5), false},
  };
  for (const Case& c : cases) c.condition->Suppressed.set_value(true);
  for (long structure : {3L, 4L}) {  // beam, truss
    beam->StructureType.set_value_no_event(structure);
    for (const Case& c : cases) {
      const std::string label = c.condition->Label.get_value();
      SCOPED_TRACE(label + " " + std::to_string(structure));
      c.condition->Suppressed.set_value(false);
      const fs::path folder = studyFolder() / ("left-out-" + label + "-" + std::to_string(structure));
      c.condition->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {c.boxFace});
      markReady();
      console.errors.clear();
      ASSERT_TRUE(solution->exportFrontISTRScripts(QString::fromStdString(folder.string()))) << errors();
      const std::map<std::string, std::string> earlier = femtest::folderContents(folder);

      c.condition->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{beam}, {c.beamFace});
      markReady();
      console.errors.clear();
      console.warnings.clear();
      EXPECT_EQ(solution->exportFrontISTRScripts(QString::fromStdString(folder.string())), !c.refused) << errors();
      if (c.refused) {
        EXPECT_NE(errors().find("the boundary condition \"" + label +
                                "\" acts on beam or truss parts only, which the FrontISTR mesh leaves out"),
                  std::string::npos)
            << errors();
        EXPECT_EQ(femtest::changedPaths(earlier, femtest::folderContents(folder)), "");
        // The APDL deck refuses it as it did, its mesh leaving those parts out too.
        const fs::path apdl = studyFolder() / ("left-out-apdl-" + label + "-" + std::to_string(structure));
        markReady();
        console.errors.clear();
        EXPECT_FALSE(solution->exportApdlScripts(QString::fromStdString(apdl.string())));
        EXPECT_NE(errors().find("acts on the component"), std::string::npos) << errors();
        EXPECT_FALSE(fs::exists(apdl / "apdl_korvan.dat"));
      } else {
        std::string warnings;
        for (const std::string& w : console.warnings) warnings += w;
        EXPECT_NE(warnings.find("\"" + label + " (ID="), std::string::npos) << warnings;
      }

      c.condition->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{beam, box}, {c.beamFace, c.boxFace});
      markReady();
      console.errors.clear();
      EXPECT_EQ(solution->exportFrontISTRScripts(QString::fromStdString(folder.string())), c.refused) << errors();
      if (!c.refused) {
        EXPECT_NE(errors().find("is scoped partly to the part \"Rod\""), std::string::npos) << errors();
        c.condition->Suppressed.set_value(true);
        continue;
      }
      const std::string control = femtest::fileText((folder / "fstr_korvan.cnt").string());
      const std::string mesh = femtest::fileText((folder / "fstr_korvan.avs").string());
      const std::string group = "ID_" + std::to_string(c.condition->getObjectId());
      EXPECT_NE(control.find(" " + group + ","), std::string::npos) << control;
      EXPECT_NE(mesh.find("GRP=" + group + "\n"), std::string::npos) << mesh;
      // The mesh's own blocks: every element a forward tetrahedron of the box, together its volume.
      std::map<long, std::array<double, 3>> nodes;
      std::vector<std::vector<long>> tetra;
      std::istringstream in(mesh);
      std::string card, line;
      while (std::getline(in, line)) {
        if (line.rfind("!", 0) == 0) {
          card = line;
          continue;
        }
        if (card.rfind("!NODE", 0) != 0 && card.rfind("!ELEMENT, TYPE=", 0) != 0) continue;
        std::vector<double> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, ',');) f.push_back(std::stod(x));
        if (card.rfind("!NODE", 0) == 0 && f.size() == 4)
          nodes[long(f[0])] = {f[1], f[2], f[3]};
        else if (card.rfind("!ELEMENT, TYPE=", 0) == 0)
          tetra.push_back(card == "!ELEMENT, TYPE=341" && f.size() == 5 ? std::vector<long>{long(f[1]), long(f[2]), long(f[3]), long(f[4])}
                                                                         : std::vector<long>{});
      }
      EXPECT_GT(tetra.size(), 10u);
      double volume = 0.0;
      int backward = 0, other = 0;
      for (const std::vector<long>& t : tetra) {
        if (t.size() != 4 || !nodes.count(t[0]) || !nodes.count(t[1]) || !nodes.count(t[2]) || !nodes.count(t[3])) {
          ++other;
          continue;
        }
        const auto& a = nodes[t[0]];
        double e[3][3];
        for (int i = 0; i < 3; ++i)
          for (int k = 0; k < 3; ++k) e[i][k] = nodes[t[std::size_t(i + 1)]][std::size_t(k)] - a[std::size_t(k)];
        const double v = (e[0][0] * (e[1][1] * e[2][2] - e[1][2] * e[2][1]) - e[0][1] * (e[1][0] * e[2][2] - e[1][2] * e[2][0]) +
                          e[0][2] * (e[1][0] * e[2][1] - e[1][1] * e[2][0])) / 6.0;
        backward += !(v > 0);
        volume += v;
      }
      EXPECT_EQ(other, 0);
      EXPECT_EQ(backward, 0);
      EXPECT_NEAR(volume, 0.5 * 0.5 * 2.0, 1e-9);
      c.condition->Suppressed.set_value(true);
    }
  }
  beam->StructureType.set_value_no_event(0L);
}

// Nor for a body condition: its cards name the element group of its parts, which the mesh file
// leaves undefined where they are beam or truss parts alone. Such a condition is refused, naming
// it, and the earlier files stay; beside the box the group holds the box's elements, under the
// name the control file gives it.
TEST_F(StudySolveTest, AFrontIstrBodyConditionOnLeftOutBeamPartsAloneIsRefused) {
  Fem::FemPart* beam = nullptr;
  Fem::FemPart* box = pulledFrontIstrBoxBesideRod(beam);
  ASSERT_FALSE(HasFailure());
  auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", beam, "Body1");
  auto* shake = addCondition<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake", beam, "Body1");
  auto* weight = addCondition<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight", beam, "Body1");
  auto* spin = addCondition<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin", beam, "Body1");
  ASSERT_TRUE(push && shake && weight && spin);
  push->ForceZ.set_value(10.0);
  shake->AccelerationZ.set_value(-3.0);
  spin->RotatingOrigin.set_value(0.0, 0.0, 0.0);
  spin->RotatingAxis.set_value(0.0, 0.0, 1.0);
  spin->AngularVelocity.set_value(60.0);
  const std::vector<Fem::FemDC*> conditions = {push, shake, weight, spin};
  for (Fem::FemDC* c : conditions) {
    c->ScopingMethod.set_value(0L);  // the geometry selected
    c->Suppressed.set_value(true);
  }
  for (long structure : {3L, 4L}) {  // beam, truss
    beam->StructureType.set_value_no_event(structure);
    for (Fem::FemDC* c : conditions) {
      const std::string label = c->Label.get_value();
      SCOPED_TRACE(label + " " + std::to_string(structure));
      c->Suppressed.set_value(false);
      const fs::path folder = studyFolder() / ("left-out-body-" + label + "-" + std::to_string(structure));
      ASSERT_TRUE(frontIstrBodyConditionOnALeftOutPartAloneRefused(*c, box, beam, folder));
      const std::string control = femtest::fileText((folder / "fstr_korvan.cnt").string());
      const std::string mesh = femtest::fileText((folder / "fstr_korvan.avs").string());
      const std::string name = "ID_" + std::to_string(c->getObjectId());
      EXPECT_NE(control.find("\n " + name + ", "), std::string::npos) << control;
      // The group's elements: those of the box, every element the mesh holds.
      const std::size_t at = mesh.find("!EGROUP, EGRP=" + name + "\n");
      ASSERT_NE(at, std::string::npos) << mesh;
      const std::size_t end = mesh.find('!', at + 1);
      std::string members = mesh.substr(at, end == std::string::npos ? std::string::npos : end - at);
      members = members.substr(members.find('\n'));
      std::replace(members.begin(), members.end(), ',', ' ');
      std::istringstream ids(members);
      long count = 0;
      for (long id; ids >> id;) ++count;
      EXPECT_EQ(count, long(group->getKMeshByPartId(box->getObjectId())->get_data_mesh()->get_volumes_count()));
      c->Suppressed.set_value(true);
    }
  }
  beam->StructureType.set_value_no_event(0L);
}

// A heat generation or a heat flux in a structural study names no group: the control file leaves
// it out with its warning, wherever it is scoped, so on beam or truss parts alone it is no reason
// to refuse the files.
TEST_F(StudySolveTest, AFrontIstrStructuralStudyLeavesOutHeatConditionsOnLeftOutBeamPartsAlone) {
  Fem::FemPart* beam = nullptr;
  pulledFrontIstrBoxBesideRod(beam);
  ASSERT_FALSE(HasFailure());
  auto* heat = addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat", beam, "Body1");
  auto* flux = addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux", beam, faceAt(beam, 2, 1.0));
  ASSERT_TRUE(heat && flux);
  heat->HeatGeneration.set_value(1000.0);
  heat->ScopingMethod.set_value(0L);  // the geometry selected
  flux->HeatFlux.set_value(500.0);
  const std::vector<Fem::FemConditionBase*> conditions = {heat, flux};
  for (Fem::FemConditionBase* c : conditions) c->Suppressed.set_value(true);
  for (long structure : {3L, 4L}) {  // beam, truss
    beam->StructureType.set_value_no_event(structure);
    for (Fem::FemConditionBase* c : conditions) {
      const std::string label = c->Label.get_value();
      SCOPED_TRACE(label + " " + std::to_string(structure));
      c->Suppressed.set_value(false);
      const fs::path folder = studyFolder() / ("left-out-heat-" + label + "-" + std::to_string(structure));
      markReady();
      console.errors.clear();
      console.warnings.clear();
      EXPECT_TRUE(solution->exportFrontISTRScripts(QString::fromStdString(folder.string()))) << errors();
      std::string warnings;
      for (const std::string& text : console.warnings) warnings += text;
      EXPECT_NE(warnings.find("the heat condition \"" + label + "\" is left out of the structural study"),
                std::string::npos)
          << warnings;
      EXPECT_EQ(femtest::fileText((folder / "fstr_korvan.cnt").string()).find("ID_" + std::to_string(c->getObjectId())),
                std::string::npos);
      c->Suppressed.set_value(true);
    }
  }
  beam->StructureType.set_value_no_event(0L);
}

namespace {

/// A real number of a Nastran field: "1.-6" and "1.+3" have an implicit exponent.
double nastranReal(std::string field) {
  field.erase(std::remove(field.begin(), field.end(), ' '), field.end());
  for (std::size_t i = 1; i < field.size(); ++i)
    if ((field[i] == '-' || field[i] == '+') && field[i - 1] != 'E' && field[i - 1] != 'e') {
      field.insert(i, "E");
      break;
    }
  return field.empty() ? std::nan("") : std::stod(field);
}

/// The first shell thickness of a solver mesh file: the line after "*SHELL SECTION" (Abaqus), the
/// first value of the line after "!SECTION, TYPE=SHELL" (FrontISTR), the fourth field of the
/// PSHELL card (Nastran, eight columns a field), the value of "SECDATA," (APDL). NaN when none.
double shellThickness(const fs::path& file, const std::string& kind) {
  std::istringstream in(femtest::fileText(file.string()));
  std::string line;
  bool next = false;
  while (std::getline(in, line)) {
    if (next) return std::stod(line.substr(0, line.find(',')));
    if (kind == "abaqus") next = line.rfind("*SHELL SECTION", 0) == 0;
    if (kind == "frontistr") next = line.rfind("!SECTION, TYPE=SHELL", 0) == 0;
    if (kind == "nastran" && line.rfind("PSHELL", 0) == 0 && line.size() > 24) return nastranReal(line.substr(24, 8));
    if (kind == "apdl" && line.rfind("SECDATA,", 0) == 0) return std::stod(line.substr(8));
  }
  return std::nan("");
}

/// A flat cantilever of shell elements, L long (x), b wide (y) and t thick, clamped along its
/// edge x = 0 and loaded by F along z on its free edge: its tip sinks by F L^3 / (3 E I) with
/// I = b t^3 / 12. The plate has the same numbers in every unit system (100 x 10 x 1 of the
/// system's length, F of its force), so the mesh is the same and the tip's ratio to the closed
/// form is too. A deck in SI or millimetres gets the mesh and the thickness in its own length:
/// in every mesh file the thickness over the plate's length is t / L.
class ShellCantileverTest : public StudySolveTest {
 protected:
  static constexpr double L = 100.0, b = 10.0, t = 1.0, F = 1000.0;

  void SetUp() override {
    StudySolveTest::SetUp();
    if (HasFatalFailure()) return;
    plate = meshedShellPlate("Plate", L, b, t, true, b / 2);
    ASSERT_FALSE(HasFailure());
    auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, edgeAt(plate, 0, 0.0));
    root->RotationConstraint.set_value(true, true, true);
    auto* tip = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Tip", plate, edgeAt(plate, 0, L));
    tip->ForceZ.set_value(F);
    tip->setZeroIfBlank();
    ASSERT_FALSE(HasFailure());
  }

  Fem::FemPart* plate = nullptr;
};

TEST_F(ShellCantileverTest, ItsTipSinksByFL3Over3EIInEveryLengthUnit) {
  const struct {
    const char* what;
    int system;
  } systems[] = {{"SI", 1}, {"mm-t-s", 3}, {"inch-lbf-s", 4}, {"CGS", 6}, {"ft-lbf-s", 10}};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  double firstRatio = 0.0;
  for (const auto& s : systems) {
    SCOPED_TRACE(s.what);
    useSystem(s.system);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const fs::path folder = studyFolder();
    const double thickness = shellThickness(folder / "mesh_korvan.inp", "abaqus");
    const double length = highestNode(folder / "mesh_korvan.inp", "nodes")[0];
    EXPECT_NEAR(thickness / length, t / L, 1e-9) << thickness << " over " << length;
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
    const std::vector<double> w = nodal(1, "W");
    ASSERT_FALSE(w.empty());
    const auto [low, high] = std::minmax_element(w.begin(), w.end());
    const double deck = std::abs(*low) > std::abs(*high) ? *low : *high;
    const kvUnit::UnitType unit = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
    const double sink = Fem::deckValueInUnit(solution, kvUnit::kvqLength, unit, deck);
    const double modulus = hub->convertToDefaultUnit(kvUnit::kvqPressure, kE, kvUnit::UnitType(51));
    const double expected = F * L * L * L / (3.0 * modulus * b * t * t * t / 12.0);
    EXPECT_NEAR(sink / expected, 1.0, 0.05) << sink << " for " << expected;
    // The same mesh in every system: the same ratio to the closed form.
    if (firstRatio == 0.0) firstRatio = sink / expected;
    EXPECT_NEAR(sink / expected, firstRatio, 1e-4 * firstRatio);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The quadratic plate goes into the APDL mesh by its elements' corners, as shells of its
// thickness; the Elmer input file, which carries no shell thickness, is refused.
TEST_F(ShellCantileverTest, AQuadraticShellGoesToAPDLByItsCornersAndIsRefusedByElmer) {
  useSystem(1);
  const fs::path root = studyFolder() / "quadratic-shell";
  markReady();
  console.errors.clear();
  ASSERT_TRUE(solution->exportApdlScripts(QString::fromStdString((root / "APDL").string()))) << errors();
  const std::string mesh = femtest::fileText((root / "APDL" / "apdlmesh_korvan.dat").string());
  EXPECT_NE(mesh.find("ET,1,SHELL181\nSECTYPE,1,SHELL\nSECDATA,"), std::string::npos) << mesh.substr(0, 2000);
  std::size_t elements = 0;
  for (std::size_t at = mesh.find("\nEN,"); at != std::string::npos; at = mesh.find("\nEN,", at + 1)) ++elements;
  EXPECT_GT(elements, 0u);
  EXPECT_EQ(mesh.find("! 0 elements"), std::string::npos);
  EXPECT_NEAR(shellThickness(root / "APDL" / "apdlmesh_korvan.dat", "apdl") / highestNode(root / "APDL" / "apdlmesh_korvan.dat", "apdl")[0],
              t / L, 1e-9);

  markReady();
  console.errors.clear();
  EXPECT_FALSE(solution->exportElmerSolverScripts(QString::fromStdString((root / "Elmer").string())));
  EXPECT_NE(errors().find("the shell part \"Plate\" cannot be written for Elmer"), std::string::npos) << errors();
}

TEST_F(ShellCantileverTest, EveryShellDeckHoldsTheThicknessInTheLengthOfItsMesh) {
  const struct {
    const char* what;
    int system;
  } systems[] = {{"SI", 1}, {"CGS", 6}, {"inch-lbf-s", 4}, {"micrometre", 8}};
  // The APDL mesh takes linear elements only.
  group->Quadratic.set_value(false);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  for (const auto& s : systems) {
    SCOPED_TRACE(s.what);
    useSystem(s.system);
    const fs::path root = studyFolder() / "shell-decks" / s.what;
    const struct {
      const char* solver;
      const char* mesh;
      const char* nodes;      // the kind of highestNode
      const char* thickness;  // the kind of shellThickness
    } solvers[] = {
        {"FrontISTR", "fstr_korvan.avs", "nodes", "frontistr"},
        {"Abaqus", "mesh_korvan.inp", "nodes", "abaqus"},
        {"Nastran", "nastran_korvan.bdf", "nastran", "nastran"},
        {"APDL", "apdlmesh_korvan.dat", "apdl", "apdl"},
    };
    for (const auto& w : solvers) {
      SCOPED_TRACE(w.solver);
      const fs::path folder = root / w.solver;
      markReady();
      console.errors.clear();
      ASSERT_TRUE(exportDeck(w.solver, folder)) << errors();
      ASSERT_TRUE(fs::exists(folder / w.mesh));
      const double thickness = shellThickness(folder / w.mesh, w.thickness);
      const double length = highestNode(folder / w.mesh, w.nodes)[0];
      EXPECT_NEAR(thickness / length, t / L, 1e-9) << thickness << " over " << length;
    }
  }
}

}  // namespace

namespace {

// Heat studies of a slab, L thick along z, whose sides are insulated: one-dimensional conduction
// with closed forms. Solved by ccx or by our FrontISTR solver; the temperatures are read back
// through the hub in kelvin and the fluxes in the deck's unit.
class HeatStudyTest : public StudySolveTest {
 protected:
  void SetUp() override {
    StudySolveTest::SetUp();
    project->PhysicsType.set_value(1L);  // thermal
    Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_FRONT_SOLVER));
  }
  /// Solves by ccx (1) or FrontISTR (3) and reads the result file; the mesh file's nodes, empty
  /// with a failure.
  std::map<unsigned, std::vector<double>> solveHeat(long solver) {
    settings->Solver.set_value(solver);
    if (solver == 1) settings->StudyType.set_value(7L);  // CalculiX's step: heat transfer
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), solver == 1 ? 28 : 21) << errors();
    if (solution->getSolvedState() != (solver == 1 ? 28 : 21)) return {};
    const fs::path folder = studyFolder();
    fs::path results, mesh = folder / (solver == 1 ? "mesh_korvan.inp" : "fstr_korvan.avs");
    kvRst::ResultFormat format = kvRst::RST_CALCULIX;
    if (solver == 1) {
      results = folder / "calculix_korvan.frd";
    } else {
      format = kvRst::RST_FRONT_ASCII;
      results = lastFrontResult(folder);
    }
    EXPECT_FALSE(results.empty());
    EXPECT_TRUE(solution->read_result_from_file(format, QString::fromStdString(results.string()), 1));
    return meshNodes(mesh);
  }
  /// Every node's temperature of set 1, of the `count` nodes of the mesh, shown between `low`
  /// and `high` in the system's unit.
  void expectEveryNodeBetween(std::size_t count, double low, double high) {
    const std::vector<double> temperatures = nodal(1, "TEMP");
    ASSERT_EQ(temperatures.size(), count);
    for (double v : temperatures) {
      EXPECT_GE(shownTemperature(v), low);
      EXPECT_LE(shownTemperature(v), high);
    }
  }
  /// The current step in fixed steps of `dt` by time, up to `end`.
  void fixedTimeSteps(double end, double dt) {
    settings->CurrentEndTime.set_value(end);
    settings->AutoTimeStepping.set_value(2L);  // off: fixed steps
    settings->DefinedBy.set_value(1L);         // by time
    for (Obj::PropertyTime* step : {&settings->TimeStep, &settings->InitialTimeStep, &settings->MinimumTimeStep,
                                     &settings->MaximumTimeStep})
      step->set_value(dt);
  }
  /// A film of `h` W/(m^2 K) towards air at `celsiusAir` degC on `face` of `part`.
  Fem::FemBCHeatConvection* filmOn(Fem::FemPart* part, const std::string& face, double h, double celsiusAir) {
    auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Air", part, face);
    if (!film) return nullptr;
    film->FilmCoefficient.set_value(kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(
        kvUnit::kvqHeatTransferCoefficient, h, kvUnit::UnitType(562)));
    film->AmbientTemperature.set_value(celsius(celsiusAir));
    return film;
  }
  /// The temperatures of ccx (`warmed[0]`) and of our FrontISTR program (`warmed[1]`) by node
  /// agree within `share` of the spread of ccx's, which must exceed a kelvin, and the 2 mK of the
  /// six digits ccx writes; the first few that do not are named.
  void expectTheSameTemperatures(const std::map<unsigned, double> (&warmed)[2], double share) {
    ASSERT_EQ(warmed[1].size(), warmed[0].size());
    double low = 1e300, high = -1e300;
    for (const auto& [id, t] : warmed[0]) {
      low = std::min(low, t);
      high = std::max(high, t);
    }
    ASSERT_GT(high - low, 1.0);
    int differing = 0;
    for (const auto& [id, t] : warmed[0]) {
      const auto theirs = warmed[1].find(id);
      ASSERT_NE(theirs, warmed[1].end()) << "node " << id;
      if (std::abs(theirs->second - t) > share * (high - low) + 2e-3 && ++differing <= 5)
        ADD_FAILURE() << "node " << id << ": ccx " << t << " K, ours " << theirs->second << " K";
    }
    EXPECT_EQ(differing, 0);
  }
  /// The block's conditions replaced by its base (z = 0) held at 100 degC and `load`, solved by
  /// ccx and by our FrontISTR program: the temperatures by node of each (`warmed[0]` ccx's); the
  /// results are let go after.
  void warmByCcxAndByOurFrontIstrProgram(Fem::FemPart* block, const std::function<void()>& load,
                                         std::map<unsigned, double> (&warmed)[2]) {
    clearStudy();
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", block, faceAt(block, 2, 0.0))
        ->Temperature.set_value(celsius(100.0));
    load();
    ASSERT_FALSE(HasFatalFailure());
    for (const long solver : {1L, 3L}) {
      const bool front = solver == 3;
      SCOPED_TRACE(front ? "FrontISTR" : "ccx");
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      ASSERT_FALSE(solveHeat(solver).empty());
      warmed[front] = nodalById(1, "TEMP");
      ASSERT_FALSE(warmed[front].empty());
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  /// A heat flux of `q` W/m^2 into `face` of `part`.
  Fem::FemBCHeatFlux* fluxOn(Fem::FemPart* part, const std::string& face, double q) {
    auto* flux = addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux", part, face);
    if (flux)
      flux->HeatFlux.set_value(
          kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqHeatFlux, q, kvUnit::UnitType(521)));
    return flux;
  }
  /// Two cubes of side `side` in SI, "Hot" at the origin and "Warm" 2·side along x, meshed; with
  /// a `timeStep` above 0 the study is transient over 10 s in fixed steps of it.
  std::pair<Fem::FemPart*, Fem::FemPart*> twoCubes(double side, double timeStep = 0.0) {
    if (timeStep > 0.0) {
      project->AnalysisType.set_value(1L);  // transient
      fixedTimeSteps(10.0, timeStep);
    }
    useSystem(1);
    Fem::FemPart* hot = addPart(BRepPrimAPI_MakeBox(side, side, side).Shape(), "Hot");
    Fem::FemPart* warm = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2 * side, 0.0, 0.0), side, side, side).Shape(), "Warm");
    meshAll(side / 2);
    EXPECT_TRUE(group->isPartMeshed(hot->getObjectId())) << errors();
    EXPECT_TRUE(group->isPartMeshed(warm->getObjectId())) << errors();
    return {hot, warm};
  }
  /// A temperature of the hub (the deck's, in kelvin) in the system's temperature unit.
  double shownTemperature(double deck) const {
    return Fem::deckValueInUnit(solution, kvUnit::kvqTemperature, Fem::FemTableDataHelper::unitOf(kvUnit::kvqTemperature),
                                deck);
  }
  /// The same shown temperature in degrees Celsius, for rises in kelvin.
  double shownCelsius(double deck) const {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    return hub->convertByUnit(kvUnit::kvqTemperature, shownTemperature(deck), hub->getDefaultUnitType(kvUnit::kvqTemperature),
                              kvUnit::UnitType(32));
  }
  /// Set `set` of the solution's result, read already, is at time `t`, and each of `nodes` (its
  /// id and place) shows the temperature in degrees Celsius that `expected` gives at its height,
  /// within the tolerance it gives.
  void expectTemperaturesByHeight(unsigned set, double t, const std::map<unsigned, std::vector<double>>& nodes,
                                  const std::function<std::pair<double, double>(double z)>& expected) const {
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double time = 0.0;
    ASSERT_TRUE(result->getTimeFreq(set, time));
    EXPECT_NEAR(time, t, 1e-9 * t);
    const std::vector<double> temperatures = nodal(set, "TEMP");
    ASSERT_EQ(temperatures.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const auto [value, tolerance] = expected(xyz[2]);
      EXPECT_NEAR(shownCelsius(temperatures[i]), value, tolerance) << "node " << id << " at z " << xyz[2];
      ++i;
    }
  }
  /// A meshed slab of side x side x L, held at 20 degC on its faces z = 0 and z = L and
  /// generating heat throughout: the heat source, whose value the caller sets; null with a
  /// failure.
  Fem::FemInternalHeatGeneration* slabGeneratingHeat(double side, double L) {
    Fem::FemPart* box = meshedBox(side, side, L, side / 2);
    if (HasFailure()) return nullptr;
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Base", box, faceAt(box, 2, 0.0))
        ->Temperature.set_value(celsius(20.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Top", box, faceAt(box, 2, L))
        ->Temperature.set_value(celsius(20.0));
    slab = box;
    return addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", box, "Body1");
  }
  /// A meshed box of dx x dy x dz starting at 20 degC everywhere, its base z = 0 held at 100 degC:
  /// the slab of the transient studies; null with a failure.
  Fem::FemPart* boxHeatedAtItsBase(double dx, double dy, double dz) {
    Fem::FemPart* box = meshedBox(dx, dy, dz, std::min(dx, dy) / 2);
    if (HasFailure()) return nullptr;
    auto* start = startOnAllBodies();
    if (!start) return nullptr;
    start->InitialTemperature.set_value(celsius(20.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", box, faceAt(box, 2, 0.0))
        ->Temperature.set_value(celsius(100.0));
    return box;
  }
  /// The increment and the length of each *HEAT TRANSFER time line of the deck, in its order.
  static std::vector<std::pair<double, double>> heatTimeLines(const std::string& deck) {
    std::vector<std::pair<double, double>> timeLines;
    std::istringstream lines(deck);
    std::string text;
    while (std::getline(lines, text))
      if (text.find("*Heat transfer") != std::string::npos && std::getline(lines, text)) {
        double increment = 0.0, length = 0.0;
        char comma = 0;
        std::istringstream(text) >> increment >> comma >> length;
        timeLines.emplace_back(increment, length);
      }
    return timeLines;
  }
  /// The increments that ccx's status file lists for each step, and the total time of the last.
  static std::map<int, int> incrementsTaken(const fs::path& sta, double* lastTime = nullptr) {
    std::map<int, int> taken;
    std::istringstream lines(femtest::fileText(sta.string()));
    std::string text;
    while (std::getline(lines, text)) {
      int step = 0, inc = 0;
      std::istringstream row(text);
      if (!(row >> step >> inc)) continue;
      std::string attempt;
      int iterations = 0;
      double total = 0.0;
      if (lastTime && row >> attempt >> iterations >> total) *lastTime = total;
      ++taken[step];
    }
    return taken;
  }
  /// Clears the study and the results of a case and sets its slab aside for the next one.
  void endSlabCase() {
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    if (slab) slab->suppress();
    slab = nullptr;
  }
  Fem::FemPart* slab = nullptr;
};

/// The slab studies' solvers and unit systems: ccx and FrontISTR, each in SI, mm-t-s and the inch
/// system of degrees Fahrenheit.
struct SlabCase {
  const char* what;
  int system;
  double metre;      // a metre in the system's length
  double deckMetre;  // a metre in the mesh file's length
  long solver;
};
const SlabCase kSlabCases[] = {{"ccx, SI", 1, 1.0, 1.0, 1},
                               {"ccx, mm-t-s", 3, 1000.0, 1000.0, 1},
                               {"ccx, inch, degF", 4, 1.0 / 0.0254, 1.0, 1},
                               {"FrontISTR, SI", 1, 1.0, 1.0, 3},
                               {"FrontISTR, mm-t-s", 3, 1000.0, 1000.0, 3},
                               {"FrontISTR, inch, degF", 4, 1.0 / 0.0254, 1.0, 3}};

// A box whose base is held at 100 degC by "Hot" and a second temperature: ccx holds a node at the
// temperature of the card it reads last. A second temperature of 20 degC on the base itself stops
// the solve naming both; one on a side, which meets the base along an edge, is solved with a
// warning naming both; a second 100 degC on the base agrees and is solved in silence.
TEST_F(HeatStudyTest, TemperaturesThatPrescribeOneNodeTwoValuesAreRefusedNamingBoth) {
  useSystem(1);
  const double side = 0.1;
  Fem::FemPart* box = meshedBox(side, side, side, side / 2);
  ASSERT_FALSE(HasFailure());
  struct Case {
    const char* name;
    std::string where;  ///< the second temperature's face
    double celsius;     ///< its value
    int outcome;        ///< 0 solved, 1 solved with the warning, 2 refused
  };
  const Case cases[] = {{"a cooler base", faceAt(box, 2, 0.0), 20.0, 2},
                        {"a cooler side, whose edge is the base's", faceAt(box, 0, side), 20.0, 1},
                        {"the base as hot again", faceAt(box, 2, 0.0), 100.0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearStudy();
    auto* hot = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", box, faceAt(box, 2, 0.0));
    auto* second = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Second", box, c.where);
    ASSERT_TRUE(hot && second);
    hot->Temperature.set_value(celsius(100.0));
    second->Temperature.set_value(celsius(c.celsius));
    const std::string both =
        "the temperatures \"" + std::string(hot->Label.get_value()) + "\" and \"" + second->Label.get_value() + "\"";
    console.warnings.clear();
    if (c.outcome == 2) {
      settings->Solver.set_value(1L);
      settings->StudyType.set_value(7L);
      markReady();
      console.errors.clear();
      solution->solve();
      EXPECT_NE(solution->getSolvedState(), 28);
      EXPECT_TRUE(console.anyErrorContains(both + " prescribe the temperature of the same")) << console.transcript();
      continue;
    }
    EXPECT_FALSE(solveHeat(1).empty());
    const auto warned = std::count_if(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
      return w.find(both + " meet on") != std::string::npos;
    });
    EXPECT_EQ(warned, c.outcome == 1 ? 1 : 0);
  }
}

// A slab held at 100 degC at its base and 20 degC on its top: the temperature falls linearly
// between and the heat flows up with the flux k (100 - 20) / L. In SI, in mm-t-s and in the inch
// system of degrees Fahrenheit, by ccx and by FrontISTR (whose control file gives the
// temperatures in kelvin like ccx's deck).
TEST_F(HeatStudyTest, ASlabBetweenTwoTemperaturesConductsKDeltaTOverL) {
  for (const SlabCase& c : kSlabCases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    const double side = 0.1 * c.metre, L = 0.2 * c.metre;
    Fem::FemPart* box = meshedBox(side, side, L, side / 2);
    ASSERT_FALSE(HasFailure());
    auto* hot = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", box, faceAt(box, 2, 0.0));
    auto* cold = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", box, faceAt(box, 2, L));
    hot->Temperature.set_value(celsius(100.0));
    cold->Temperature.set_value(celsius(20.0));
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(c.solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    // FrontISTR's temperatures are in kelvin, and so is the absolute zero of its mesh file.
    if (c.solver == 3) {
      EXPECT_NE(femtest::fileText((studyFolder() / "fstr_korvan.avs").string()).find("\n!ZERO\n0\n"),
                std::string::npos);
    }
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(shownTemperature(t[i]), celsius(100.0 - 80.0 * xyz[2] / (0.2 * c.deckMetre)), 1e-3) << "node " << id;
      ++i;
    }
    if (c.solver == 1) {
      const std::vector<double> q = nodal(1, "HFLUZ");
      ASSERT_EQ(q.size(), nodes.size());
      const double flux = kConductivity * 80.0 / 0.2;  // W/m^2
      for (double v : q)
        EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqHeatFlux, kvUnit::UnitType(521), v), flux, 1e-3 * flux);
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    box->suppress();
  }
}

// The slab between 100 and 20 degC in one steady step ending at 3 s, solved by ccx and by our
// FrontISTR program: both runs show the step's set at its end time, in the hub and in the
// temperature table, with the same extremes.
TEST_F(HeatStudyTest, ASteadyRunOfCcxAndOfFrontIstrShowsItsSetAtTheStepsEndTime) {
  useSystem(1);
  settings->CurrentStep.set_value(1L);
  settings->CurrentEndTime.set_value(3.0);
  const double side = 0.1, L = 0.2;
  Fem::FemPart* box = meshedBox(side, side, L, side / 2);
  ASSERT_FALSE(HasFailure());
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", box, faceAt(box, 2, 0.0))
      ->Temperature.set_value(celsius(100.0));
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", box, faceAt(box, 2, L))
      ->Temperature.set_value(celsius(20.0));
  for (long solver : {1L, 3L}) {
    SCOPED_TRACE(solver == 1 ? "ccx" : "FrontISTR");
    ASSERT_FALSE(solveHeat(solver).empty());
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double time = 0.0;
    ASSERT_TRUE(result->getTimeFreq(1, time));
    EXPECT_DOUBLE_EQ(time, 3.0);
    auto* temperature = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemResultTemperature", "Heat"));
    ASSERT_NE(temperature, nullptr);
    solution->Member.add_value(temperature);
    temperature->setParent(solution);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*temperature);
    ASSERT_TRUE(table && table->rowCount() == 2);
    EXPECT_DOUBLE_EQ(table->getDblValByRowColumn(1, 1), 3.0);
    EXPECT_NEAR(table->getDblValByRowColumn(1, 2), celsius(20.0), 1e-3);
    EXPECT_NEAR(table->getDblValByRowColumn(1, 3), celsius(100.0), 1e-3);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

}  // namespace

namespace {

// A slab generating heat q throughout, both faces held at 20 degC: the temperature is the
// parabola 20 + q z (L - z) / (2 k), its peak q L^2 / (8 k) = 25 K above the faces in the middle.
// Quadratic tetrahedra carry the parabola exactly. In SI and in mm-t-s, by ccx and FrontISTR.
TEST_F(HeatStudyTest, ASlabGeneratingHeatPeaksAtQLSquaredOverEightK) {
  const double q = 1e6, Lm = 0.1;  // W/m^3, m
  group->Quadratic.set_value(true);
  struct Case {
    const char* what;
    int system;
    double metre;
    long solver;
  };
  const Case cases[] = {{"ccx, SI", 1, 1.0, 1},          {"ccx, mm-t-s", 3, 1000.0, 1},
                        {"ccx, MKS", 2, 1.0, 1},         {"FrontISTR, SI", 1, 1.0, 3},
                        {"FrontISTR, mm-t-s", 3, 1000.0, 3}, {"FrontISTR, CGS", 6, 100.0, 3},
                        {"FrontISTR, MKS", 2, 1.0, 3},       {"ccx, inch", 4, 1.0 / 0.0254, 1},
                        {"FrontISTR, inch", 4, 1.0 / 0.0254, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    auto* source = slabGeneratingHeat(0.05 * c.metre, Lm * c.metre);
    ASSERT_NE(source, nullptr);
    // The units library has no heat-generation unit of the millimetre system: its value is
    // the deck's, mW/mm^3.
    source->HeatGeneration.set_value(
        c.system == 3 ? q * 1e-6
                      : kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqHeatGeneration, q,
                                                                             kvUnit::UnitType(541)));
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(c.solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    double peak = -1e300;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / (c.system == 3 ? 1000.0 : 1.0);  // the mesh file's lengths are the deck's
      const double rise = q * z * (Lm - z) / (2 * kConductivity);
      EXPECT_NEAR(shownCelsius(t[i]), 20.0 + rise, 1e-3 * 25.0) << "node " << id << " at z " << z;
      peak = std::max(peak, shownCelsius(t[i]));
      ++i;
    }
    EXPECT_NEAR(peak - 20.0, q * Lm * Lm / (8 * kConductivity), 1e-3 * 25.0);
    endSlabCase();
  }
}

}  // namespace

namespace {

// Elmer multiplies its heat source by the density of the body's material: the Elmer input of the
// slab generating heat gives the source per unit mass, and times the density of the material
// section it is the 10^6 W/m^3 of the study (1 mW/mm^3 in the millimetre deck).
TEST_F(HeatStudyTest, TheElmerHeatSourceTimesTheMaterialsDensityIsTheHeatGeneration) {
  const double q = 1e6;  // W/m^3
  for (const auto& [system, metre, deck] : {std::tuple{1, 1.0, q}, std::tuple{3, 1000.0, 1.0}}) {
    SCOPED_TRACE(system);
    useSystem(system);
    const double side = 0.05 * metre, L = 0.1 * metre;
    Fem::FemPart* box = meshedBox(side, side, L, side / 2);
    ASSERT_FALSE(HasFailure());
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Base", box, faceAt(box, 2, 0.0))
        ->Temperature.set_value(celsius(20.0));
    auto* source = addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", box, "Body1");
    source->HeatGeneration.set_value(system == 3 ? q * 1e-6 : q);
    const fs::path folder = studyFolder() / "elmer-heat";
    markReady();
    console.errors.clear();
    ASSERT_TRUE(solution->exportElmerSolverScripts(QString::fromStdString(folder.string()))) << errors();
    std::vector<deckSyntax::SifSection> sections;
    std::string error;
    ASSERT_TRUE(deckSyntax::parseSif(femtest::fileText((folder / "elmer_korvan.sif").string()), sections, error)) << error;
    auto section = [&](const std::string& head) -> const deckSyntax::SifSection* {
      for (const deckSyntax::SifSection& x : sections)
        if (x.head == head) return &x;
      return nullptr;
    };
    const deckSyntax::SifSection* body = section("Body 1");
    ASSERT_NE(body, nullptr);
    const deckSyntax::SifSection* force = section("Body Force " + body->value("Body Force"));
    const deckSyntax::SifSection* material = section("Material " + body->value("Material"));
    ASSERT_NE(force, nullptr);
    ASSERT_NE(material, nullptr);
    const double rho = std::stod(material->value("Density")), perMass = std::stod(force->value("Heat Source"));
    EXPECT_NEAR(rho, system == 3 ? kRho * 1e-12 : kRho, 1e-9 * rho);
    EXPECT_NEAR(perMass * rho, deck, 1e-9 * deck);
    clearStudy();
    box->suppress();
  }
}

// The slab generating heat of the test above, its heat generation set in one unit system and
// the study then switched to another: the value keeps its power per volume (1e6 W/m^3 is
// 1 mW/mm^3 in mm-t-s, a system whose units library has no unit of heat generation, and back),
// and the peak stays q L^2 / (8 k) = 25 K above the faces. The part is drawn in the lengths of
// the system solved in.
TEST_F(HeatStudyTest, AHeatGenerationKeepsItsPowerPerVolumeWhenTheUnitSystemChanges) {
  const double q = 1e6, Lm = 0.1;  // W/m^3, m
  group->Quadratic.set_value(true);
  struct Case {
    const char* what;
    int from, to;
    double metre;  // a metre in the lengths of `to`
    long solver;
  };
  const Case cases[] = {{"ccx, SI to mm-t-s", 1, 3, 1000.0, 1},
                        {"ccx, mm-t-s to SI", 3, 1, 1.0, 1},
                        {"FrontISTR, SI to mm-t-s", 1, 3, 1000.0, 3},
                        {"ccx, mm-t-s to CGS", 3, 6, 100.0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.from);
    auto* source = slabGeneratingHeat(0.05 * c.metre, Lm * c.metre);
    ASSERT_NE(source, nullptr);
    source->HeatGeneration.set_value(c.from == 3 ? q * 1e-6 : q);  // mW/mm^3 in mm-t-s, W/m^3 in SI
    switchSystem(c.to);
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(c.solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    double peak = -1e300;
    for (std::size_t i = 0; i < t.size(); ++i) peak = std::max(peak, shownCelsius(t[i]));
    EXPECT_NEAR(peak - 20.0, q * Lm * Lm / (8 * kConductivity), 1e-3 * 25.0);
    endSlabCase();
  }
}

}  // namespace

namespace {

// A slab conducting k / L = 500 W/(m^2 K), held at 100 degC at its base and cooled on its top by
// a film of h = 1000 W/(m^2 K) at 20 degC: the heat passes the two resistances L / k and 1 / h in
// series, q = 80 K / (L / k + 1 / h), and the top settles at 100 - q L / k = 46.667 degC. The film
// coefficient is a per-degree value: a change of unit scales it and never shifts it by an
// offset. By ccx and by FrontISTR, in SI, mm-t-s and the inch system of degrees Fahrenheit.
TEST_F(HeatStudyTest, ASlabCooledByAFilmPassesItsHeatThroughBothResistancesInSeries) {
  const double side = 0.1, h = 1000.0;  // m, W/(m^2 K)
  const double q = 80.0 / (side / kConductivity + 1.0 / h), top = 100.0 - q * side / kConductivity;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const SlabCase& c : kSlabCases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    const double a = side * c.metre;
    Fem::FemPart* box = meshedBox(a, a, a, a / 2);
    ASSERT_FALSE(HasFailure());
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0))
        ->Temperature.set_value(celsius(100.0));
    auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 2, a));
    film->FilmCoefficient.set_value(hub->convertToDefaultUnit(kvUnit::kvqFilmCoefficient, h, kvUnit::UnitType(561)));
    film->AmbientTemperature.set_value(celsius(20.0));
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(c.solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / c.deckMetre;
      EXPECT_NEAR(shownCelsius(t[i]), 100.0 - (100.0 - top) * z / side, 1e-3)
          << "node " << id << " at z " << z;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    box->suppress();
  }
}

}  // namespace

namespace {

// A slab held at 100 degC at its base and 20 degC on its top whose conductivity rises linearly
// with the temperature, k = 40 + 0.1 T W/(m K) with T in degC (a table of two rows given in
// degrees Celsius, 0 and 200 degC): the flux is the same at every height, so the Kirchhoff
// potential 40 T + 0.05 T^2 falls linearly between the faces, and the flux is its drop over L,
// (40 * 80 + 0.05 * (100^2 - 20^2)) / L. The table's temperatures reach the solver in its own
// temperatures (kelvin): taken as they are, 0 and 200 K, every temperature of the slab would lie
// beyond the table and conduct with 60 W/(m K) throughout. By ccx and FrontISTR, in SI, mm-t-s
// and the inch system of degrees Fahrenheit.
TEST_F(HeatStudyTest, ASlabWhoseConductivityRisesWithTheTemperatureFollowsItsKirchhoffPotential) {
  group->Quadratic.set_value(true);
  auto* conductivity = dynamic_cast<kvMat::IsotropicThermalConductivity*>(
      steel->getMyMaterial()->getMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity));
  ASSERT_NE(conductivity, nullptr);
  ASSERT_TRUE(conductivity->setTable({0.0, 200.0}, kvUnit::UnitType(32), {40.0, 60.0}, kvUnit::UnitType(170)));
  const double side = 0.05, L = 0.1;  // m
  auto potential = [](double T) { return 40.0 * T + 0.05 * T * T; };
  for (const SlabCase& c : kSlabCases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    Fem::FemPart* box = meshedBox(side * c.metre, side * c.metre, L * c.metre, side * c.metre / 2);
    ASSERT_FALSE(HasFailure());
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", box, faceAt(box, 2, 0.0))
        ->Temperature.set_value(celsius(100.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", box, faceAt(box, 2, L * c.metre))
        ->Temperature.set_value(celsius(20.0));
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(c.solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / c.deckMetre;
      const double expected = potential(100.0) - (potential(100.0) - potential(20.0)) * z / L;
      EXPECT_NEAR(potential(shownCelsius(t[i])), expected, 1e-3 * (potential(100.0) - potential(20.0)))
          << "node " << id << " at z " << z;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    box->suppress();
  }
}

}  // namespace

namespace {

// A slab conducting k / L = 500 W/(m^2 K), held at 500 degC at its base, radiates from its top
// with an emissivity of 0.8 to surroundings at 20 degC: the top settles where the conduction
// k (T0 - Ts) / L meets the radiation e sigma (Ts^4 - Ta^4), in kelvin (about 27 K below the
// base), and the temperature falls linearly between. ccx needs the absolute zero of the deck's
// temperatures and the Stefan-Boltzmann constant in the deck's units for it: in SI, in the two
// mm-t-s systems, in the inch system of degrees Fahrenheit and in the US engineering system of
// degrees Rankine (which has no unit of radiation coefficients), each project showing its own
// temperature unit, or kelvin where the system offers the choice. Our FrontISTR program, which
// once refused the radiation card (!SRADIATE), settles there too, in the systems with a unit of
// radiation coefficients for its control file.
TEST_F(HeatStudyTest, ASlabRadiatingFromItsTopSettlesWhereConductionMeetsRadiation) {
  const double side = 0.1, sigma = 5.670374419e-8, e = 0.8;  // m, W/(m^2 K^4)
  const double T0 = 773.15, Ta = 293.15;                       // K
  double Ts = T0;
  for (int i = 0; i < 50; ++i) {
    const double f = kConductivity * (T0 - Ts) / side - e * sigma * (std::pow(Ts, 4) - std::pow(Ta, 4));
    const double df = -kConductivity / side - 4 * e * sigma * std::pow(Ts, 3);
    Ts -= f / df;
  }
  ASSERT_GT(T0 - Ts, 20.0);
  struct Case {
    const char* what;
    int system;
    double metre;                      // a metre in the system's length
    kvUnit::UnitType temperature;      // the temperature unit the user chose
    double deckMetre;                  // a metre in the deck's (and its mesh file's) length
    bool frontIstr;                    // solved by our FrontISTR program as well
  };
  const Case cases[] = {{"SI", 1, 1.0, kvUnit::UnitType(32), 1.0, true},
                        {"mm-t-s, degC", 3, 1000.0, kvUnit::UnitType(32), 1000.0, true},
                        {"mm-t-s, K", 3, 1000.0, kvUnit::UnitType(31), 1000.0, false},
                        {"consistent mm-t-s, degC", 12, 1000.0, kvUnit::UnitType(32), 1000.0, false},
                        {"MKS, degC", 2, 1.0, kvUnit::UnitType(32), 1.0, false},
                        {"inch, degF", 4, 1.0 / 0.0254, kvUnit::UnitType(32), 1.0, true},
                        {"US engineering, degR", 5, 1.0 / 0.0254, kvUnit::UnitType(32), 1.0, false}};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const int solver : {1, 3})  // ccx, our FrontISTR program
  for (const Case& c : cases) {
    if (solver == 3 && !c.frontIstr) continue;
    SCOPED_TRACE(std::string(c.what) + (solver == 3 ? ", FrontISTR" : ", ccx"));
    useSystem(c.system);
    hub->systems.temperature = c.temperature;
    const double a = side * c.metre;
    Fem::FemPart* box = meshedBox(a, a, a, a / 2);
    ASSERT_FALSE(HasFailure());
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", box, faceAt(box, 2, 0.0))
        ->Temperature.set_value(hub->convertToDefaultUnit(kvUnit::kvqTemperature, T0, kvUnit::UnitType(31)));
    auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", box, faceAt(box, 2, a));
    glow->Emissivity.set_value(e);
    glow->AmbientTemperature.set_value(hub->convertToDefaultUnit(kvUnit::kvqTemperature, Ta, kvUnit::UnitType(31)));
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / c.deckMetre;
      const double expected = T0 - (T0 - Ts) * z / side;  // K
      EXPECT_NEAR(hub->convertByUnit(kvUnit::kvqTemperature, shownTemperature(t[i]), hub->getDefaultUnitType(kvUnit::kvqTemperature),
                                     kvUnit::UnitType(31)),
                  expected, 0.05)
          << "node " << id << " at z " << z;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    box->suppress();
  }
}

// Two slabs apart, each a cube of 0.1 held at 20 degC at its base. One film on both tops (10
// W/(m^2 K) at 100 degC) and a second on the near top only (30 at 60 degC): ccx keeps one film
// per element face, that of the last card, and the near top settled as under the second film
// alone (22.264 degC where both give 23.704), while our FrontISTR program took both. Now the
// faces that films share get one film of their sum after the conditions' cards, and the near
// slab settles where its conduction meets both films, the far one where it meets the first
// alone, by ccx and by FrontISTR. Two radiations likewise (emissivity 0.3 to 1000 degC on both
// tops, 0.6 to 500 degC on the near one), by ccx: e1 (A1^4 - T^4) + e2 (A2^4 - T^4).
TEST_F(HeatStudyTest, FilmsOrRadiationsSharingAFaceAllTakeTheirHeatThroughIt) {
  const double a = 0.1, K = kConductivity / a, sigma = 5.67e-8;  // m, W/(m^2 K), W/(m^2 K^4)
  useSystem(1);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const auto fromKelvin = [hub](double T) { return hub->convertToDefaultUnit(kvUnit::kvqTemperature, T, kvUnit::UnitType(31)); };
  Fem::FemPart* near = addPart(BRepPrimAPI_MakeBox(a, a, a).Shape(), "Near");
  Fem::FemPart* far = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2 * a, 0.0, 0.0), a, a, a).Shape(), "Far");
  meshAll(a / 2);
  ASSERT_TRUE(group->isPartMeshed(near->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(far->getObjectId())) << errors();
  // The top's temperature (K) where the conduction from the base at 20 degC meets the loads, each
  // {coefficient, ambient in K}: films give h (A - T), radiations e sigma (A^4 - T^4).
  const auto settled = [&](bool film, const std::vector<std::pair<double, double>>& loads) {
    double T = 293.15;
    for (int i = 0; i < 60; ++i) {
      double f = K * (293.15 - T), df = -K;
      for (const auto& [c, A] : loads) {
        f += film ? c * (A - T) : c * sigma * (std::pow(A, 4) - std::pow(T, 4));
        df -= film ? c : 4 * c * sigma * std::pow(T, 3);
      }
      T -= f / df;
    }
    return T;
  };
  struct Case {
    const char* what;
    bool film;
    long solver;
  };
  for (const Case& c : {Case{"films, ccx", true, 1}, Case{"films, FrontISTR", true, 3}, Case{"radiations, ccx", false, 1}}) {
    SCOPED_TRACE(c.what);
    for (Fem::FemPart* part : {near, far})
      addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Base", part, faceAt(part, 2, 0.0))
          ->Temperature.set_value(celsius(20.0));
    const std::pair<double, double> both = c.film ? std::pair{10.0, 373.15} : std::pair{0.3, 1273.15};
    const std::pair<double, double> nearOnly = c.film ? std::pair{30.0, 333.15} : std::pair{0.6, 773.15};
    for (const auto& [label, load] : {std::pair{"Both", both}, std::pair{"NearOnly", nearOnly}}) {
      std::vector<Obj::ProjectObject*> parts{near};
      std::vector<std::string> faces{faceAt(near, 2, a)};
      if (load == both) parts.push_back(far), faces.push_back(faceAt(far, 2, a));
      if (c.film) {
        auto* film = addToStudy<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", label);
        ASSERT_NE(film, nullptr);
        film->Geometry.set_values_no_event(parts, faces);
        film->FilmCoefficient.set_value(load.first);
        film->AmbientTemperature.set_value(fromKelvin(load.second));
      } else {
        auto* glow = addToStudy<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", label);
        ASSERT_NE(glow, nullptr);
        glow->Geometry.set_values_no_event(parts, faces);
        glow->Emissivity.set_value(load.first);
        glow->AmbientTemperature.set_value(fromKelvin(load.second));
      }
    }
    const double nearTop = settled(c.film, {both, nearOnly}), farTop = settled(c.film, {both});
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(c.solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double top = xyz[0] < 1.5 * a ? nearTop : farTop;
      const double shown = hub->convertByUnit(kvUnit::kvqTemperature, shownTemperature(t[i]),
                                              hub->getDefaultUnitType(kvUnit::kvqTemperature), kvUnit::UnitType(31));
      EXPECT_NEAR(shown, 293.15 + (top - 293.15) * xyz[2] / a, c.film ? 1e-3 : 0.05)
          << "node " << id << " at x " << xyz[0] << ", z " << xyz[2];
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
  }
}

}  // namespace

namespace {

// A square column a wide and L tall, clamped at its base and pressed by a force F on its top, a
// cantilever: it buckles at Euler's load pi^2 E I / (4 L^2), I = a^4 / 12, in either of its two
// equal directions. The buckling study's factors are that load over F, the same in SI and in
// mm-t-s; each set of the result file read is one buckling mode, its factor and its shape (the
// loaded state that ccx writes before the modes is none of them). Tolerance: the stiffness of
// quadratic tetrahedra, two across the column, and the shear of a column ten times as tall as
// wide (0.6 % softer) keep the factor within 2 % of Euler's (measured: 0.05 % below; under its
// own weight 0.27 % below Greenhill's 7.837 E I / (q L^3)).
TEST_F(StudySolveTest, AClampedColumnBucklesAtEulersLoad) {
  const double a = 0.1, L = 1.0, F = 1000.0;  // in metres and newtons
  group->Quadratic.set_value(true);
  const double Pcr = M_PI * M_PI * kE * (a * a * a * a / 12) / (4 * L * L);
  pinSolverToOneThread();
  settings->StudyType.set_value(2L);  // CalculiX's step: buckle
  settings->NumberOfModes.set_value(2L);
  // Pressed by a force on its top face, or by the pressure F / a^2 over it (in the system's
  // unit: N/m^2 or N/mm^2), in SI and in mm-t-s; or by its own weight q = rho g a^2 per length,
  // under which it buckles at q L^3 = 7.837 E I.
  enum Load { kForce, kPressure, kWeight };
  const double weight = kRho * 9.807 * a * a;  // N/m
  for (const auto& [system, metre, load] :
       {std::tuple{1, 1.0, kForce}, std::tuple{3, 1000.0, kForce}, std::tuple{1, 1.0, kPressure},
        std::tuple{3, 1000.0, kPressure}, std::tuple{1, 1.0, kWeight}, std::tuple{3, 1000.0, kWeight}}) {
    const bool pressure = load == kPressure;
    SCOPED_TRACE(std::to_string(system) + (pressure ? ", pressure" : load == kWeight ? ", weight" : ", force"));
    useSystem(system);
    const double expected = load == kWeight ? 7.837 * kE * (a * a * a * a / 12) / (weight * L * L * L) : Pcr / F;
    Fem::FemPart* column = meshedBox(a * metre, a * metre, L * metre, a * metre / 2);
    ASSERT_FALSE(HasFailure());
    hold("Base", column, faceAt(column, 2, 0.0), {0, 1, 2});
    if (load == kWeight) {
      auto* gravity = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
      ASSERT_NE(gravity, nullptr);
      gravity->Direction.set_value(5L);  // -Z
    } else if (pressure) {
      auto* press =
          addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", column, faceAt(column, 2, L * metre));
      ASSERT_NE(press, nullptr);
      press->NormalPressure.set_value(F / (a * metre * a * metre));
    } else {
      auto* press = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Press", column, faceAt(column, 2, L * metre));
      ASSERT_NE(press, nullptr);
      setConstantForce(*press, 0.0, 0.0, -F);
    }
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    // The run's log gives both modes their factors, from the data file's table, before any
    // shape is read.
    {
      std::vector<unsigned> sets;
      std::vector<double> factors;
      ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, factors));
      ASSERT_EQ(sets, (std::vector<unsigned>{1, 2}));
      for (double factor : factors) EXPECT_NEAR(factor, expected, 0.02 * expected);
    }
    const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
    for (unsigned mode = 1; mode <= 2; ++mode) {
      SCOPED_TRACE(mode);
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, mode));
      kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
      ASSERT_NE(result, nullptr);
      double factor = 0.0;
      ASSERT_TRUE(result->getTimeFreq(mode, factor));
      EXPECT_NEAR(factor, expected, 0.02 * expected);
      // The mode's shape: the column sways sideways, its base held.
      EXPECT_GT(largestSway(mode), 0.0);
    }
    // The run's folder copied elsewhere reads back with both modes and their factors, as after
    // the solve: in this project, and once the case of the solve is gone (a project not solved
    // here), where it read as a run of no set.
    const std::string copy =
        "column run read back, system " + std::to_string(system) + ", load " + std::to_string(load);
    readBackFromACopy(copy, [&](bool) {
      std::vector<unsigned> sets;
      std::vector<double> factors;
      kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, factors);
      EXPECT_EQ(sets, (std::vector<unsigned>{1, 2}));
      for (double factor : factors) EXPECT_NEAR(factor, expected, 0.02 * expected);
      kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
      ASSERT_NE(result, nullptr);
      for (unsigned set : sets) EXPECT_EQ(result->getEigenKind(set), kvRst::EIGEN_BUCKLING) << set;
    });
    clearStudy();
    column->suppress();
  }
}

}  // namespace

namespace {

// A small steel cube, 10 mm on a side and at 100 degC, cools in air at 20 degC through a film of
// h = 100 W/(m^2 K) on all its faces. Its Biot number h (V / A) / k is 0.003, so it cools as one
// lumped body, T = 20 + 80 exp(-t / tau), tau = rho c V / (h A) = 60.2 s: 49.4 degC after 60 s.
// A transient heat study solved by ccx in ten implicit steps of 6 s lags a little behind: no
// further than backward-Euler steps would, 20 + 80 (1 + dt / tau)^-n = 50.9 degC (measured:
// 50.7 to 51.2 degC). Every node lies between the two, in SI and in mm-t-s, the film coefficient
// given in the system's unit, within the 0.6 K by which the coarse tetrahedra spread the nodes.
TEST_F(HeatStudyTest, ASmallCubeInAFilmCoolsExponentially) {
  const double side = 0.01, h = 100.0, t = 60.0, dt = 6.0;
  const double tau = kRho * kSpecificHeat * side / (6 * h);
  project->AnalysisType.set_value(1L);  // transient
  fixedTimeSteps(t, dt);
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    SCOPED_TRACE(system);
    useSystem(system);
    Fem::FemPart* cube = meshedBox(side * metre, side * metre, side * metre, side * metre / 2);
    ASSERT_FALSE(HasFailure());
    auto* start = startOnAllBodies();
    ASSERT_NE(start, nullptr);
    start->InitialTemperature.set_value(celsius(100.0));
    auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Air", cube, faceAt(cube, 2, 0.0));
    std::vector<std::string> faces;
    for (int axis = 0; axis < 3; ++axis)
      for (double level : {0.0, side * metre}) faces.push_back(faceAt(cube, axis, level));
    film->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(6, cube), faces);
    film->FilmCoefficient.set_value(kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(
        kvUnit::kvqHeatTransferCoefficient, h, kvUnit::UnitType(562)));
    film->AmbientTemperature.set_value(celsius(20.0));
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(1);
    ASSERT_FALSE(nodes.empty());
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double time = 0.0;
    ASSERT_TRUE(result->getTimeFreq(1, time));
    EXPECT_NEAR(time, t, 1e-9);
    const double exact = celsius(20.0) + 80.0 * std::exp(-t / tau);
    const double stepped = celsius(20.0) + 80.0 * std::pow(1 + dt / tau, -t / dt);
    expectEveryNodeBetween(nodes.size(), exact - 0.6, stepped + 0.6);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    cube->suppress();
  }
}

// A thin plate of shells, t thick, side a, starting at 100 degC, is a lumped body: its heat is
// rho c t per area. Cooled through one of its faces by a film of h towards air at 20 degC, it
// cools with the time constant tau = rho c t / h (72.2 s here); heated through that face by a
// flux q, or by a heat flow Q = q a^2 over it, it warms by q time / (rho c t). ccx solves the
// expanded shell in fixed backward-Euler steps, which cool it a little slower than the
// exponential (every node lies between the two after 60 s) and warm it as the line; in SI and in
// mm-t-s.
TEST_F(HeatStudyTest, AThinShellPlateCooledOrHeatedThroughOneFaceChangesAsALumpedBody) {
  const double side = 0.1, thickness = 0.002, h = 100.0, q = 5000.0, t = 60.0, dt = 6.0;
  const double capacity = kRho * kSpecificHeat * thickness, tau = capacity / h;
  project->AnalysisType.set_value(1L);  // transient
  fixedTimeSteps(t, dt);
  enum Load { kFilm, kFlux, kFlow };
  for (Load load : {kFilm, kFlux, kFlow}) {
    for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
      SCOPED_TRACE(std::string(load == kFilm ? "film" : load == kFlux ? "flux" : "heat flow") + ", system " +
                   std::to_string(system));
      useSystem(system);
      Fem::FemPart* plate =
          meshedShellPlate("Plate", side * metre, side * metre, thickness * metre, true, side * metre / 4);
      ASSERT_FALSE(HasFailure());
      auto* start = startOnAllBodies();
      ASSERT_NE(start, nullptr);
      start->InitialTemperature.set_value(celsius(100.0));
      if (load == kFilm) {
        ASSERT_NE(filmOn(plate, "Face1", h, 20.0), nullptr);
      } else if (load == kFlux) {
        ASSERT_NE(fluxOn(plate, "Face1", q), nullptr);
      } else {
        kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
        auto* flow = addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", plate, "Face1");
        ASSERT_NE(flow, nullptr);
        flow->HeatFlow.set_value(
            units.convertToDefaultUnit(kvUnit::kvqHeatFlow, q * side * side, kvUnit::UnitType(381)));
      }
      const std::map<unsigned, std::vector<double>> nodes = solveHeat(1);
      ASSERT_FALSE(nodes.empty());
      const double exact =
          load == kFilm ? celsius(20.0) + 80.0 * std::exp(-t / tau) : celsius(100.0 + q * t / capacity);
      const double stepped = load == kFilm ? celsius(20.0) + 80.0 * std::pow(1 + dt / tau, -t / dt) : exact;
      expectEveryNodeBetween(nodes.size(), exact - 0.3, stepped + 0.3);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      clearStudy();
      plate->suppress();
    }
  }
}

// The thin shell plate heated through one face by a flux q and losing it through the same face,
// nothing else touching it, settles at one temperature throughout: T_air + q / h under a film of
// h, or (T_air^4 + q / (eps sigma))^(1/4) radiating with the emissivity eps; in SI and in mm-t-s.
// The radiating plate starts its iterations from 200 degC: from 20 degC ccx's steady step cuts
// its increment below the minimum and stops, which the solve reports as failed.
TEST_F(HeatStudyTest, AThinShellPlateHeatedAndCooledThroughOneFaceSettlesWhereBothBalance) {
  const double side = 0.1, thickness = 0.002, q = 2000.0, h = 50.0, eps = 0.8, air = 293.15;  // K
  const double sigma = 5.670374419e-8;
  for (bool radiating : {false, true}) {
    for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
      SCOPED_TRACE(std::string(radiating ? "radiation" : "film") + ", system " + std::to_string(system));
      useSystem(system);
      Fem::FemPart* plate =
          meshedShellPlate("Plate", side * metre, side * metre, thickness * metre, true, side * metre / 4);
      ASSERT_FALSE(HasFailure());
      ASSERT_NE(fluxOn(plate, "Face1", q), nullptr);
      if (radiating) {
        auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", plate, "Face1");
        ASSERT_NE(glow, nullptr);
        glow->Emissivity.set_value(eps);
        glow->AmbientTemperature.set_value(celsius(air - 273.15));
        // ccx's steady iterations start from the body's initial temperature: near the balance.
        auto* start = startOnAllBodies();
        ASSERT_NE(start, nullptr);
        start->InitialTemperature.set_value(celsius(200.0));
      } else {
        ASSERT_NE(filmOn(plate, "Face1", h, air - 273.15), nullptr);
      }
      const std::map<unsigned, std::vector<double>> nodes = solveHeat(1);
      ASSERT_FALSE(nodes.empty());
      const std::vector<double> temperatures = nodal(1, "TEMP");
      ASSERT_EQ(temperatures.size(), nodes.size());
      const double kelvin =
          radiating ? std::pow(air * air * air * air + q / (eps * sigma), 0.25) : air + q / h;  // 476.32 or 333.15
      for (double v : temperatures) EXPECT_NEAR(shownTemperature(v), celsius(kelvin - 273.15), 0.05);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      clearStudy();
      plate->suppress();
    }
  }
}



// A small steel cube (10 mm, at 100 degC) in a transient heat study of ten fixed steps of 6 s,
// under a load of constant value that holds from the step's start: cooled on all its faces by a
// film of 100 W/(m^2 K) to 20 degC it cools as one lumped body, 20 + 80 exp(-t / tau), no further
// than backward-Euler steps lag behind (as above); heated through its top by 10 kW/m^2, the rest
// insulated, it warms by q t / (rho c L) on average, its top above its base by the conduction's
// parabola (q L / k) (z^2 / (2 L^2) - 1/6) once the 7 s of its diffusion time have passed;
// generating 1 MW/m^3 throughout, insulated, it warms by g t / (rho c) everywhere; radiating from
// 700 degC (emissivity 0.8) to 20 degC it cools as the lumped body's dT/dt = -6 e sigma (T^4 -
// Ta^4) / (rho c L), within the lag of backward-Euler steps. Solved by ccx and by our FrontISTR
// program, read at the step's end (60 s). Our FrontISTR program's amplitudes ran every such load
// up from 0 (the film's and the radiation's ambient from the cube's start) over the step: the
// film left the cube at 75 degC where the lumped body is at 49.5, the flux and the source gave
// half the rise, the radiating cube stood at 518 degC for 475.
TEST_F(HeatStudyTest, ATransientCubesFilmFluxOrHeatSourceActsFromTheStepsStartByCcxAndByOurFrontIstrProgram) {
  const double side = 0.01, h = 100.0, q = 1e4, g = 1e6, t = 60.0, dt = 6.0;
  const double tau = kRho * kSpecificHeat * side / (6 * h), rhoC = kRho * kSpecificHeat;
  project->AnalysisType.set_value(1L);  // transient
  fixedTimeSteps(t, dt);
  useSystem(1);
  // The lumped cube radiating (emissivity 0.8, from 700 degC to 20 degC) by backward-Euler steps
  // of dt and by steps of dt / 1000, in kelvin: dT/dt = -6 e sigma (T^4 - Ta^4) / (rho c L).
  const double emissivity = 0.8, sigma = 5.670374419e-8, hot = 973.15, air = 293.15;
  const auto radiated = [&](double step) {
    const double k = 6 * emissivity * sigma / (rhoC * side);
    double T = hot;
    for (int n = 0; n < int(std::lround(t / step)); ++n) {
      double next = T;
      for (int i = 0; i < 50; ++i)
        next -= (next - T + step * k * (std::pow(next, 4) - std::pow(air, 4))) / (1 + 4 * step * k * std::pow(next, 3));
      T = next;
    }
    return T - 273.15;
  };
  enum Load { Film, Flux, Source, Radiation };
  for (const Load load : {Film, Flux, Source, Radiation}) {
    SCOPED_TRACE(load == Film ? "film" : load == Flux ? "flux" : load == Source ? "heat source" : "radiation");
    Fem::FemPart* cube = meshedBox(side, side, side, side / 2);
    ASSERT_TRUE(group->isPartMeshed(cube->getObjectId()));
    const double start = load == Film ? 100.0 : load == Radiation ? 700.0 : 20.0;  // degC
    startOnAllBodies()->InitialTemperature.set_value(celsius(start));
    std::vector<std::string> faces;
    for (int axis = 0; axis < 3; ++axis)
      for (double level : {0.0, side}) faces.push_back(faceAt(cube, axis, level));
    if (load == Film) {
      auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Air", cube, faces[0]);
      film->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(6, cube), faces);
      film->FilmCoefficient.set_value(h);
      film->AmbientTemperature.set_value(celsius(20.0));
    } else if (load == Radiation) {
      auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", cube, faces[0]);
      glow->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(6, cube), faces);
      glow->Emissivity.set_value(emissivity);
      glow->AmbientTemperature.set_value(celsius(20.0));
    } else if (load == Flux) {
      addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Sun", cube, faceAt(cube, 2, side))->HeatFlux.set_value(q);
    } else {
      addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", cube, "Body1")
          ->HeatGeneration.set_value(g);
    }
    // The temperature in degC that each load gives the node at height z at the step's end, and
    // the tolerance.
    const auto expected = [&](double z) -> std::pair<double, double> {
      if (load == Film) {
        const double exact = 20.0 + 80.0 * std::exp(-t / tau), stepped = 20.0 + 80.0 * std::pow(1 + dt / tau, -t / dt);
        return {(exact + stepped) / 2, (stepped - exact) / 2 + 0.6};
      }
      if (load == Radiation) {
        const double exact = radiated(dt / 1000), stepped = radiated(dt);
        return {(exact + stepped) / 2, std::abs(stepped - exact) / 2 + 2.0};
      }
      if (load == Flux)
        return {start + q * t / (rhoC * side) + q * side / kConductivity * (z * z / (2 * side * side) - 1.0 / 6.0), 0.3};
      return {start + g * t / rhoC, 2e-3};  // ccx's result file holds six digits
    };
    for (const bool frontIstr : {false, true}) {
      SCOPED_TRACE(frontIstr ? "FrontISTR" : "ccx");
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      std::map<unsigned, std::vector<double>> nodes;
      // ccx's result file holds the step's end; our program's run has a set and a file at each
      // increment.
      unsigned set = 1;
      if (!frontIstr) {
        nodes = solveHeat(1);
      } else {
        settings->Solver.set_value(3L);
        markReady();
        console.errors.clear();
        solution->solve();
        ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT) << errors();
        set = unsigned(std::lround(t / dt));
        const fs::path last = studyFolder() / ("file_rst.0." + std::to_string(set));
        ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(last.string()), set));
        nodes = meshNodes(studyFolder() / "fstr_korvan.avs");
      }
      ASSERT_FALSE(nodes.empty());
      expectTemperaturesByHeight(set, t, nodes, expected);
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    cube->suppress();
  }
}

// The cube of the test above over two steps of 30 s (fixed steps of 6 s), under a load whose step
// table gives step 2 another value than step 1, and a time-0 row of another value still. A heat
// load takes each step's value from the step's start, in ccx (whose heat-transfer step applies a
// changed load so, and reads no time-0 row of it) and in our FrontISTR program alike: a flux on
// the top, the rest insulated, of 10 then 30 kW/m^2 warms the cube on average by the heat let in
// over rho c L, its top above its base by the conduction's parabola of the flux of the moment,
// (q L / k) (z^2 / (2 L^2) - 1/6); a source of 1 then 3 MW/m^3 warms it by the heat made over
// rho c everywhere; a film of 100 W/(m^2 K) on all faces whose air is at 20 then 80 degC takes
// the cube from 100 degC as a lumped body, T' = (Ta - T) / tau, between the exact and the
// backward-Euler steps' answer; so does a radiation (emissivity 0.8) on all faces from air at 20
// then 500 degC, T' = 6 e sigma (Ta^4 - T^4) / (rho c L), the cube from 20 degC. A wall
// temperature on the top that goes from 20 to 100 degC runs up over step 2 in both (the CalculiX
// deck ramps it so): at its end the top is at 100 degC, the insulated base behind it by the
// ramp's rate r times L^2 / (2 alpha), the profile 100 - (r / alpha) (L s - s^2 / 2) at the
// distance s from the top. Read at the steps' ends and, in our program, at 42 s. Our program's
// amplitudes ran the heat loads from the step 1 value to the step 2 value over step 2: at 60 s
// the flux left the cube 7 K short, the source 6.6 K and the film 8 K; the radiation's still
// ran so; and a table's time-0 row of a flux, source, film or radiation ran it from that row's
// value over step 1.
TEST_F(HeatStudyTest, AHeatLoadThatChangesBetweenTransientStepsActsWithItsStepsValueFromTheStepsStart) {
  const double side = 0.01, t1 = 30.0, t2 = 60.0, dt = 6.0, h = 100.0;
  const double rhoC = kRho * kSpecificHeat, tau = rhoC * side / (6 * h), alpha = kConductivity / rhoC;
  project->AnalysisType.set_value(1L);  // transient
  settings->NumberOfSteps.set_value(2L);
  for (long s = 2; s >= 1; --s) {
    settings->CurrentStep.set_value(s);
    settings->StudyType.set_value(7L);  // CalculiX's step: heat transfer
    fixedTimeSteps(s == 1 ? t1 : t2, dt);
  }
  settings->CurrentStep.set_value(1L);
  useSystem(1);
  // The lumped cube in the film from 100 degC by steps of `step`, the air at 20 degC until t1.
  const auto filmed = [&](double t, double step) {
    double T = 100.0;
    for (int n = 1; n <= int(std::lround(t / step)); ++n) T = (T + step / tau * (n * step <= t1 + 1e-9 ? 20.0 : 80.0)) / (1 + step / tau);
    return T;
  };
  // The lumped cube radiating from 20 degC by backward-Euler steps of `step`, in kelvin, the air
  // at 20 degC until t1 and at 500 degC after.
  const double emissivity = 0.8, sigma = 5.670374419e-8;
  const auto radiated = [&](double t, double step) {
    const double k = 6 * emissivity * sigma / (rhoC * side);
    double T = 293.15;
    for (int n = 1; n <= int(std::lround(t / step)); ++n) {
      const double air = n * step <= t1 + 1e-9 ? 293.15 : 773.15;
      double next = T;
      for (int i = 0; i < 50; ++i)
        next -= (next - T + step * k * (std::pow(next, 4) - std::pow(air, 4))) / (1 + 4 * step * k * std::pow(next, 3));
      T = next;
    }
    return T - 273.15;
  };
  enum Load { Flux, Source, Film, Radiation, Wall };
  for (const Load load : {Flux, Source, Film, Radiation, Wall}) {
    SCOPED_TRACE(load == Flux     ? "flux"
                 : load == Source ? "heat source"
                 : load == Film   ? "film"
                 : load == Radiation ? "radiation"
                                     : "wall");
    Fem::FemPart* cube = meshedBox(side, side, side, side / 2);
    ASSERT_TRUE(group->isPartMeshed(cube->getObjectId()));
    startOnAllBodies()->InitialTemperature.set_value(celsius(load == Film ? 100.0 : 20.0));
    std::vector<std::string> faces;
    for (int axis = 0; axis < 3; ++axis)
      for (double level : {0.0, side}) faces.push_back(faceAt(cube, axis, level));
    // The load's step table: time 0, step 1, step 2.
    Obj::PropertyBCQuantity* quantity = nullptr;
    kvGph::EditorCoreData* table = nullptr;
    int column = 0;
    std::vector<double> rows;
    if (load == Flux) {
      auto* sun = addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Sun", cube, faceAt(cube, 2, side));
      quantity = &sun->HeatFlux;
      quantity->setLoadValueType(kvGph::Tabular);
      table = sun->getCoreTableData();
      rows = {0.0, 1e4, 3e4};
    } else if (load == Source) {
      auto* source = addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", cube, "Body1");
      quantity = &source->HeatGeneration;
      quantity->setLoadValueType(kvGph::Tabular);
      table = source->getCoreTableData();
      rows = {0.0, 1e6, 3e6};
    } else if (load == Film) {
      auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Air", cube, faces[0]);
      film->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(6, cube), faces);
      film->FilmCoefficient.set_value(h);
      quantity = &film->AmbientTemperature;
      quantity->setLoadValueType(kvGph::Tabular);
      table = film->getCoreTableData();
      column = 1;
      rows = {celsius(100.0), celsius(20.0), celsius(80.0)};
    } else if (load == Radiation) {
      auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", cube, faces[0]);
      glow->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(6, cube), faces);
      glow->Emissivity.set_value(emissivity);
      quantity = &glow->AmbientTemperature;
      quantity->setLoadValueType(kvGph::Tabular);
      table = glow->getCoreTableData();
      rows = {celsius(500.0), celsius(20.0), celsius(500.0)};
    } else {
      auto* wall = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", cube, faceAt(cube, 2, side));
      quantity = &wall->Temperature;
      quantity->setLoadValueType(kvGph::Tabular);
      table = wall->getCoreTableData();
      rows = {celsius(20.0), celsius(20.0), celsius(100.0)};
    }
    ASSERT_TRUE(table && table->rowCount() == 3);
    for (int row = 0; row < 3; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(column), rows[row]);
    // The temperature in degC of the node at height z at time t, and the tolerance: the coarse
    // tetrahedra spread the flux's parabola by up to 0.3 K per 10 kW/m^2 (a quarter of its
    // depth), the wall's by a quarter of its lag at the base (9.6 K, where a step would leave the
    // cube at 100 degC at 60 s).
    const auto expected = [&](double t, double z) -> std::pair<double, double> {
      const double later = t - t1;
      if (load == Flux) {
        const double q = t <= t1 ? rows[1] : rows[2], heat = t <= t1 ? q * t : rows[1] * t1 + q * later;
        return {20.0 + heat / (rhoC * side) + q * side / kConductivity * (z * z / (2 * side * side) - 1.0 / 6.0),
                0.3 * q / rows[1]};
      }
      if (load == Source) return {20.0 + (rows[1] * std::min(t, t1) + rows[2] * std::max(later, 0.0)) / rhoC, 1e-2};
      if (load == Film) {
        const double stepped = filmed(t, dt), exact = filmed(t, dt / 1000);
        return {(exact + stepped) / 2, std::abs(stepped - exact) / 2 + 0.6};
      }
      // The radiation's flux of up to 16 kW/m^2 on every face spreads the cube's corners from its
      // mean by up to q L / (2 k) = 1.6 K.
      if (load == Radiation) {
        const double stepped = radiated(t, dt), exact = radiated(t, dt / 1000);
        return {(exact + stepped) / 2, std::abs(stepped - exact) / 2 + 2.5};
      }
      if (t <= t1) return {20.0, 1e-3};
      const double r = 80.0 / (t2 - t1), s = side - z, lag = r / alpha * (side * s - s * s / 2);
      return {20.0 + r * later - lag, 0.25 * r * side * side / (2 * alpha)};
    };
    for (const bool frontIstr : {false, true}) {
      SCOPED_TRACE(frontIstr ? "FrontISTR" : "ccx");
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      settings->Solver.set_value(frontIstr ? 3L : 1L);
      markReady();
      console.errors.clear();
      solution->solve();
      ASSERT_EQ(solution->getSolvedState(), frontIstr ? kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT : 28) << errors();
      const fs::path folder = studyFolder();
      const std::map<unsigned, std::vector<double>> nodes =
          meshNodes(folder / (frontIstr ? "fstr_korvan.avs" : "mesh_korvan.inp"));
      ASSERT_FALSE(nodes.empty());
      // ccx's result file holds each step's end; our program's run a set at each increment: the
      // steps' ends and one within step 2.
      std::vector<std::pair<unsigned, double>> sets = {{1, t1}, {2, t2}};
      if (frontIstr) sets = {{5, t1}, {7, t1 + 2 * dt}, {10, t2}};
      for (const auto& [set, t] : sets) {
        SCOPED_TRACE("set " + std::to_string(set));
        const fs::path file = frontIstr ? folder / ("file_rst.0." + std::to_string(set)) : folder / "calculix_korvan.frd";
        ASSERT_TRUE(solution->read_result_from_file(frontIstr ? kvRst::RST_FRONT_ASCII : kvRst::RST_CALCULIX,
                                                    QString::fromStdString(file.string()), set));
        expectTemperaturesByHeight(set, t, nodes, [&](double z) { return expected(t, z); });
      }
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    cube->suppress();
  }
}

// The cube of the tests above, generating 1 MW/m^3 throughout and insulated, over 1 s in fixed
// steps of 1/7 s, which the FrontISTR deck writes in 12 digits, a trillionth under the share: our
// program's run has seven sets, at k/7 s, the cube at 20 degC + g t / (rho c) in each, and the
// last at the end time. It ran an eighth increment of 1e-12 s after the seventh, a set at 1 s
// twice.
TEST_F(HeatStudyTest, AStudyOfSevenFixedStepsIsSolvedInSevenIncrementsByOurFrontIstrProgram) {
  const double side = 0.01, g = 1e6, end = 1.0;
  project->AnalysisType.set_value(1L);  // transient
  fixedTimeSteps(end, end / 7);
  useSystem(1);
  Fem::FemPart* cube = meshedBox(side, side, side, side / 2);
  ASSERT_TRUE(group->isPartMeshed(cube->getObjectId()));
  startOnAllBodies()->InitialTemperature.set_value(celsius(20.0));
  addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", cube, "Body1")
      ->HeatGeneration.set_value(g);
  settings->Solver.set_value(3L);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT) << errors();
  kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(result, nullptr);
  std::vector<unsigned> sets;
  std::vector<double> times;
  ASSERT_TRUE(result->getTimeFreqs(sets, times));
  ASSERT_EQ(sets, (std::vector<unsigned>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(fs::exists(studyFolder() / "file_rst.0.8"));
  for (unsigned k = 1; k <= 7; ++k) {
    SCOPED_TRACE(k);
    // The set times are those of the increments, not the seven digits of a log line (0.1428571):
    // the deck's 12-digit increment stays within 1e-11 of the seventh.
    EXPECT_NEAR(times[k - 1], k * end / 7, 1e-11);
    const fs::path file = studyFolder() / ("file_rst.0." + std::to_string(k));
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(file.string()), k));
    for (double v : nodal(k, "TEMP")) EXPECT_NEAR(shownCelsius(v), 20.0 + g * k * end / 7 / (kRho * kSpecificHeat), 1e-6);
  }
}

// The cube above solved in ten fixed increments and then in four by our FrontISTR program, which
// writes a set and a result file at each increment (ccx's result file holds the step's end alone):
// the second run's four increments alone are the study's sets, at its own times, in its folder's
// result files and once the project is saved and opened again.
TEST_F(HeatStudyTest, ASecondFrontIstrRunOfFewerIncrementsShowsItsOwnSetsAlone) {
  const double side = 0.01, g = 1e6, end = 1.0;
  project->AnalysisType.set_value(1L);  // transient
  useSystem(1);
  Fem::FemPart* cube = meshedBox(side, side, side, side / 2);
  ASSERT_TRUE(group->isPartMeshed(cube->getObjectId()));
  startOnAllBodies()->InitialTemperature.set_value(celsius(20.0));
  addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", cube, "Body1")
      ->HeatGeneration.set_value(g);
  const auto readsSet = [&](unsigned set) {
    const fs::path file = studyFolder() / ("file_rst.0." + std::to_string(set));
    return fs::exists(file) &&
           solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(file.string()), set) &&
           !nodal(set, "TEMP").empty();
  };
  const auto expectIncrements = [&](unsigned increments) {
    const kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    std::vector<unsigned> sets, expected;
    std::vector<double> times;
    ASSERT_TRUE(result->getTimeFreqs(sets, times));
    for (unsigned k = 1; k <= increments; ++k) expected.push_back(k);
    ASSERT_EQ(sets, expected);
    for (unsigned k = 1; k <= increments; ++k) EXPECT_NEAR(times[k - 1], k * end / increments, 1e-9) << k;
    for (unsigned k = 1; k <= 10; ++k) EXPECT_EQ(readsSet(k), k <= increments) << "set " << k;
    for (double v : nodal(increments, "TEMP")) EXPECT_NEAR(shownCelsius(v), 20.0 + g * end / (kRho * kSpecificHeat), 1e-6);
  };
  for (const unsigned increments : {10u, 4u}) {
    SCOPED_TRACE(increments);
    fixedTimeSteps(end, end / increments);
    settings->Solver.set_value(3L);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT) << errors();
    expectIncrements(increments);
  }
  const std::string file = application + "/fewer-increments.kvdb";
  ASSERT_TRUE(saveAs(file)) << errors();
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopenedTheStudy(file)) << errors();
  EXPECT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT) << errors();
  SCOPED_TRACE("opened again");
  expectIncrements(4);
}

}  // namespace

namespace {

// A structural study of two steps: a heat-transfer step finds the temperature of a column held at
// 120 degC at its base and 20 degC on its top, theta = 100 (1 - z / L) K above the 20 degC it
// started at, and a static step lets that field expand the column (alpha = 1.2e-5 per kelvin about
// 20 degC) on rollers at its base and on its sides x = 0 and y = 0. A linear temperature strains a
// body without stress: u = alpha theta x and v = alpha theta y, and the top rises by alpha 50 L.
// Tolerance: the base's rollers hold it flat, where the free field would dish it by
// alpha 100 a^2 / (2 L) (a^2 / L^2 of the rise, 1 %): 2 %, and the sideways field is taken away
// from the base.
TEST_F(StudySolveTest, AHeatStepsTemperatureFieldExpandsTheColumnInTheStaticStep) {
  const double a = 0.1, L = 1.0, alpha = 1.2e-5;
  steelExpands(alpha);
  heatThenStaticSteps();
  settings->CurrentStep.set_value(1L);
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    SCOPED_TRACE(system);
    useSystem(system);
    Fem::FemPart* column = meshedBox(a * metre, a * metre, L * metre, a * metre / 2);
    ASSERT_FALSE(HasFailure());
    auto* start = startOnAllBodies();
    ASSERT_NE(start, nullptr);
    start->InitialTemperature.set_value(celsius(20.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", column, faceAt(column, 2, 0.0))
        ->Temperature.set_value(celsius(120.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", column, faceAt(column, 2, L * metre))
        ->Temperature.set_value(celsius(20.0));
    onRollers(column);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const fs::path folder = studyFolder();
    const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 2));
    const std::vector<double> u = nodal(2, "U"), v = nodal(2, "V"), w = nodal(2, "W");
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_EQ(u.size(), nodes.size()) << femtest::fileText((folder / "calculix_korvan.inp").string());
    ASSERT_EQ(v.size(), nodes.size());
    ASSERT_EQ(w.size(), nodes.size());
    const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
    auto shown = [&](double value) { return Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, value); };
    const double sideways = alpha * 100.0 * a * metre;
    double top = 0.0;
    int topNodes = 0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double theta = 100.0 * (1 - xyz[2] / (L * metre));
      if (xyz[2] > 2 * a * metre) {
        EXPECT_NEAR(shown(u[i]), alpha * theta * xyz[0], 0.02 * sideways) << "node " << id;
        EXPECT_NEAR(shown(v[i]), alpha * theta * xyz[1], 0.02 * sideways) << "node " << id;
      }
      if (std::abs(xyz[2] - L * metre) < 1e-9 * metre) {
        top += shown(w[i]);
        ++topNodes;
      }
      ++i;
    }
    ASSERT_GT(topNodes, 0);
    EXPECT_NEAR(top / topNodes, alpha * 50.0 * L * metre, 0.02 * alpha * 50.0 * L * metre);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    column->suppress();
  }
}

}  // namespace

namespace {

// The clamped column of the buckling study, pressed by half its Euler load P in a static step, then
// asked for its modes in a frequency step that perturbs the pressed state: the compression softens
// its first bending mode, (f / f0)^2 = 1 - P / Pcr for a column on pins and within 3 % of that for a
// cantilever, f0 = (1.875^2 / (2 pi)) sqrt(E I / (rho A L^4)) = 83.5 Hz, so f = 59 Hz (measured:
// 60.3 Hz); a frequency step blind to the prestress would find f0 again. Tolerance: 5 % on
// (f / f0)^2 for the rule's 3 % and the mesh's 1 %.
TEST_F(StudySolveTest, APressedColumnsFirstModeSoftensByTheLoadOverEulersLoad) {
  const double a = 0.1, L = 1.0;
  group->Quadratic.set_value(true);
  const double I = a * a * a * a / 12, Pcr = M_PI * M_PI * kE * I / (4 * L * L);
  const double f0 = 1.875104 * 1.875104 / (2 * M_PI) * std::sqrt(kE * I / (kRho * a * a * L * L * L * L));
  pinSolverToOneThread();
  project->AnalysisType.set_value(0L);  // static: the first step
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(1L);
  settings->StudyType.set_value(0L);  // static
  settings->CurrentStep.set_value(2L);
  settings->StudyType.set_value(1L);   // frequency
  settings->StepOption.set_value(1L);  // perturbation of the pressed state
  settings->NumberOfModes.set_value(2L);  // the frequency step's own number
  settings->CurrentStep.set_value(1L);     // the settings show the static step again
  useSystem(1);
  Fem::FemPart* column = meshedBox(a, a, L, a / 2);
  ASSERT_FALSE(HasFailure());
  hold("Base", column, faceAt(column, 2, 0.0), {0, 1, 2});
  auto* press = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Press", column, faceAt(column, 2, L));
  for (Obj::PropertyBCForce* f : {&press->ForceX, &press->ForceY, &press->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  press->ForceZ.set_value(-Pcr / 2);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  // The frequency step asks for its own two modes, not for the static step's default six.
  EXPECT_NE(femtest::fileText((studyFolder() / "calculix_korvan.inp").string()).find("*FREQUENCY\n    2\n"),
            std::string::npos);
  // In a file of several steps the set is the step: set 2 is the frequency step, holding its first
  // mode with that mode's frequency as its time. Its second mode, the bending the other way
  // with the same frequency, follows the last step as set 3, its shape swaying sideways.
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  for (unsigned set : {2u, 3u}) {
    SCOPED_TRACE(set);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set));
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double f = 0.0;
    ASSERT_TRUE(result->getTimeFreq(set, f));
    EXPECT_NEAR(f * f / (f0 * f0), 0.5, 0.05 * 0.5) << f << " Hz";
    EXPECT_GT(largestSway(set), 0.0);
  }
  EXPECT_FALSE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 4) && !nodal(4, "U").empty());
}

// A modal study of the clamped column pressed in a static preload step, then asked for two modes
// in a frequency step: set 1 is the preload (time 1), sets 2 and 3 the modes (about 83 Hz each).
// After the solve the hub holds all three, the modes with the frequencies of the data file's
// table, and by frequency 0.5 Hz and 1 Hz typed take the first mode, before and after the shapes
// are read; the result table lists the modes' frequencies and leaves the preload's cell empty.
// Before, the hub knew set 1 alone after the solve, and once the result file was read 0.5 Hz took
// the preload as the mode of "1 Hz".
TEST_F(StudySolveTest, AModalStudysStaticPreloadIsNoModeOfItsFrequencies) {
  const double a = 0.1, L = 1.0;
  pinSolverToOneThread();
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(2L);
  settings->StudyType.set_value(1L);      // frequency
  settings->StepOption.set_value(1L);     // perturbation of the pressed state
  settings->NumberOfModes.set_value(2L);
  settings->CurrentStep.set_value(1L);
  settings->StudyType.set_value(0L);  // the static preload
  useSystem(1);
  ASSERT_NE(pressedColumn(a, L, 1000.0), nullptr);
  auto* shown = dynamic_cast<Fem::FemRstDeformation*>(project->add_object("Fem::FemRstDeformation", "Shape"));
  ASSERT_NE(shown, nullptr);
  shown->setParent(solution);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  const auto expectModesPicked = [&](const char* when) {
    SCOPED_TRACE(when);
    std::vector<unsigned> sets;
    std::vector<double> times;
    ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, times));
    ASSERT_EQ(sets, (std::vector<unsigned>{1, 2, 3})) << ::testing::PrintToString(times);
    EXPECT_DOUBLE_EQ(times[0], 1.0);
    EXPECT_GT(times[1], 50.0);
    EXPECT_GE(times[2], times[1]);
    shown->ResultBy.set_value(1L);
    for (double typed : {0.5, 1.0, 10.0}) {
      SCOPED_TRACE(typed);
      shown->Frequency.set_value_no_event(Fem::deckValueInUnit(solution, kvUnit::kvqFrequency, shown->Frequency.unit, typed));
      EXPECT_EQ(shown->getResultSetNumber(), 2u);
    }
    shown->ResultBy.set_value(0L);
  };
  expectModesPicked("after the solve");
  for (unsigned set = 1; set <= 3; ++set) ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set)) << set;
  expectModesPicked("with the shapes read");
  kvGph::EditorCoreData* table = femstand::reloadedTable(*shown);
  ASSERT_EQ(table->rowCount(), 4);
  EXPECT_EQ(table->getQuantityByColumn(1), kvUnit::kvqFrequency);
  const auto defined = [&](int row) {
    const QVariant cell = table->getValueByRowColumn(row, 1);
    return kvGph::PropertyCellValue::isCell(cell) && kvGph::PropertyCellValue::fromVariant(cell).imposed;
  };
  EXPECT_FALSE(defined(1));
  EXPECT_TRUE(defined(2));
  EXPECT_TRUE(defined(3));
  EXPECT_GT(table->getDblValByRowColumn(2, 1), 50.0);
}

}  // namespace

namespace {

// ccx stops on a temperature load in a linear buckling step ("temperature loading is not allowed
// in a linear buckling step", exit 201): the study of the clamped column heated in its buckling
// step was reported failed only after the study folder was cleaned and ccx ran. It is refused
// before, naming the load and the step, and the results of the run before stay.
TEST_F(StudySolveTest, ATemperatureLoadInABucklingStepIsRefusedBeforeTheFolderIsCleaned) {
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion,
                                         new kvMat::IsotropicThermalExpansion(1.2e-5, kvUnit::UnitType(36), 22.0,
                                                                              kvUnit::UnitType(32)));
  pinSolverToOneThread();
  settings->StudyType.set_value(2L);  // buckle
  settings->NumberOfModes.set_value(1L);
  useSystem(1);
  Fem::FemPart* column = pressedColumn(0.1, 1.0, 1000.0);
  ASSERT_NE(column, nullptr);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", column, "Body1");
  ASSERT_FALSE(HasFailure());
  heat->Temperature.set_value(project->AmbientTemperature.get_value() + 100.0);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(errors().find("the temperature load \"Heat\" imposes a temperature in the buckling step 1, and CalculiX "
                          "takes no temperature load in a linear buckling step"),
            std::string::npos)
      << errors();
  for (const char* file : {"calculix_korvan.frd", "calculix_korvan.inp"})
    EXPECT_TRUE(fs::exists(studyFolder() / file)) << file;
}

// ccx scales the loads that a buckling step states itself: the clamped column pressed by a force
// of zero ran to factors of some 1e14 and was reported solved. The study is refused before the
// folder is cleaned, naming the step, and the results of the run before stay.
TEST_F(StudySolveTest, ABucklingStudyPressedByNothingIsRefusedBeforeTheFolderIsCleaned) {
  pinSolverToOneThread();
  settings->StudyType.set_value(2L);  // buckle
  settings->NumberOfModes.set_value(1L);
  useSystem(1);
  ASSERT_NE(pressedColumn(0.1, 1.0, 1000.0), nullptr);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  Fem::FemBCForce* press = nullptr;
  for (Obj::ProjectObject* member : study->Member.get_values())
    if (auto* force = dynamic_cast<Fem::FemBCForce*>(member)) press = force;
  ASSERT_NE(press, nullptr);
  press->ForceZ.set_value(0.0);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(errors().find("the buckling step 1 has no load of its own"), std::string::npos) << errors();
  for (const char* file : {"calculix_korvan.frd", "calculix_korvan.inp"})
    EXPECT_TRUE(fs::exists(studyFolder() / file)) << file;
}

// ccx writes the Green's functions of a Green step as modes of no eigenvalue, with no increment in
// its status file nor a table in its data file: the clamped column's study of a Green step ran
// and was then reported failed for modes that could not be read ("the status file ... lists no
// increment and the data file ... holds no whole table of modes"), in state 1, the results of the
// run before gone; beside a static step its functions were not shown at all. The solve is refused
// before the folder is cleaned, naming the step, and the run before stays; the study's CalculiX
// deck is still exported with its Green step, for a run by hand.
TEST_F(StudySolveTest, AGreenStepIsRefusedBeforeTheFolderIsCleanedAndItsDeckStillExported) {
  useSystem(1);
  ASSERT_NE(pressedColumn(0.1, 1.0, 1000.0), nullptr);
  solveByCcxOrFrontIstr(false);
  ASSERT_FALSE(HasFailure());
  const fs::path folder = studyFolder();
  const std::string lastDeck = femtest::fileText((folder / "calculix_korvan.inp").string());
  struct Case {
    const char* what;
    std::vector<long> types;  // study types of the steps: 0 static, 3 Green
    unsigned green;           // the step named
  };
  for (const Case& c : {Case{"a Green step", {3}, 1}, Case{"a static step, then a Green step", {0, 3}, 2}}) {
    SCOPED_TRACE(c.what);
    settings->NumberOfSteps.set_value(long(c.types.size()));
    for (std::size_t s = 0; s < c.types.size(); ++s) {
      settings->CurrentStep.set_value(long(s + 1));
      settings->StudyType.set_value(c.types[s]);
    }
    markReady();
    const int before = solution->getSolvedState();
    console.errors.clear();
    solution->solve();
    EXPECT_NE(errors().find("load step " + std::to_string(c.green) + " is a \"Green\" step"), std::string::npos)
        << errors();
    EXPECT_EQ(solution->getSolvedState(), before);
    EXPECT_EQ(femtest::fileText((folder / "calculix_korvan.inp").string()), lastDeck);
    EXPECT_TRUE(fs::exists(folder / "calculix_korvan.frd"));
    const fs::path exported = femtest::freshFolder("green export " + std::to_string(c.types.size()));
    ASSERT_TRUE(exportDeck("CalculiX", exported)) << errors();
    EXPECT_NE(femtest::fileText((exported / "calculix_korvan.inp").string()).find("*GREEN"), std::string::npos);
  }
}

// ccx counts no time in a frequency step, and takes the period 1 for a linear static step, which
// the deck writes without a time line: a study of static (end 1), frequency (end 2) and static (end
// 3) steps ended its last step at 2 in ccx's status and result files, and so did a study of static
// steps ending at 2 and 5 end them at 1 and 2; the sets showed those times. Each step's set shows
// its end time in the study; the frequency step's sets keep their modes' frequencies, and its
// further mode stays after the last step.
TEST_F(StudySolveTest, EachCalculiXStepsSetShowsItsEndTimeAlsoAfterAFrequencyStep) {
  const double a = 0.1, L = 1.0, F = 1000.0;
  const struct {
    const char* what;
    std::vector<long> types;  // study types of the steps: 0 static, 1 frequency
    std::vector<double> ends;
  } cases[] = {{"static, frequency, static", {0L, 1L, 0L}, {1.0, 2.0, 3.0}}, {"two static steps", {0L, 0L}, {2.0, 5.0}}};
  useSystem(1);
  ASSERT_NE(pressedColumn(a, L, F), nullptr);
  project->AnalysisType.set_value(0L);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const long n = long(c.types.size());
    settings->NumberOfSteps.set_value(n);
    // The later step first: an end time never passes the next step's.
    for (long s = n; s >= 1; --s) {
      settings->CurrentStep.set_value(s);
      settings->StudyType.set_value(c.types[s - 1]);
      settings->CurrentEndTime.set_value(c.ends[s - 1]);
      if (c.types[s - 1] == 1L) settings->NumberOfModes.set_value(2L);
    }
    settings->CurrentStep.set_value(1L);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
    const unsigned sets = unsigned(n) + (n == 3 ? 1u : 0u);
    std::vector<double> shown;
    for (unsigned set = 1; set <= sets; ++set) {
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set)) << set;
      kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
      ASSERT_NE(result, nullptr);
      double t = 0.0;
      ASSERT_TRUE(result->getTimeFreq(set, t)) << set;
      shown.push_back(t);
      // Picking by the step's end time finds its set.
      if (set <= unsigned(n)) { EXPECT_EQ(study->findClosedResultSet(c.ends[set - 1]), int(set)); }
    }
    for (long s = 1; s <= n; ++s)
      if (c.types[s - 1] == 0L) { EXPECT_DOUBLE_EQ(shown[s - 1], c.ends[s - 1]) << "step " << s; }
    if (n == 3) {
      // The modes' frequencies, the second above the first, as the data file gives them.
      EXPECT_GT(shown[1], 10.0);
      EXPECT_GT(shown[3], shown[1]);
    }
  }
}

// The clamped column of the buckling study, pressed by F in a static step, then asked for its
// buckling modes in a buckling step. The static step is set 1: the column shortens by
// F L / (E a^2) at its top (within 2 % for the mesh and the base's held contraction); the
// buckling step is set 2, its first mode with the factor Pcr / F of the study of one buckling
// step, and its second mode follows the last step as set 3 with the same factor.
TEST_F(StudySolveTest, AStaticStepThenABucklingStepKeepBothReadable) {
  const double a = 0.1, L = 1.0, F = 1000.0;
  group->Quadratic.set_value(true);
  const double Pcr = M_PI * M_PI * kE * (a * a * a * a / 12) / (4 * L * L);
  pinSolverToOneThread();
  project->AnalysisType.set_value(0L);
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(1L);
  settings->StudyType.set_value(0L);  // static
  settings->CurrentStep.set_value(2L);
  settings->StudyType.set_value(2L);  // buckle
  settings->NumberOfModes.set_value(2L);
  settings->CurrentStep.set_value(1L);
  useSystem(1);
  ASSERT_NE(pressedColumn(a, L, F), nullptr);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
  const std::vector<double> w = nodal(1, "W");
  ASSERT_FALSE(w.empty());
  const double shortening = F * L / (kE * a * a);
  EXPECT_NEAR(*std::min_element(w.begin(), w.end()), -shortening, 0.02 * shortening);
  for (unsigned set : {2u, 3u}) {
    SCOPED_TRACE(set);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set));
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double factor = 0.0;
    ASSERT_TRUE(result->getTimeFreq(set, factor));
    EXPECT_NEAR(factor, Pcr / F, 0.02 * Pcr / F);
    EXPECT_GT(largestSway(set), 0.0);
  }
  EXPECT_FALSE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 4) && !nodal(4, "U").empty());
}

}  // namespace

namespace {

// A slab held at 20 degC at its base and heated on its top by a flux q = 5000 W/m^2, given as a heat
// flux or as the heat flow q A through the top: the heat crosses the slab, and the top settles at
// 20 + q L / k = 30 degC, the temperature linear between. In SI and in mm-t-s (a flux of 5 mW/mm^2,
// a flow of 50 W), by ccx and by FrontISTR.
TEST_F(HeatStudyTest, ASlabHeatedThroughItsTopRisesByQLOverK) {
  const double q = 5000.0, side = 0.1, Lm = 0.1;  // W/m^2, m
  struct Case {
    const char* what;
    int system;
    double metre;
    long solver;
    bool flow;  // a heat flow in place of a flux
  };
  const Case cases[] = {{"ccx, SI, flux", 1, 1.0, 1, false},         {"ccx, mm-t-s, flux", 3, 1000.0, 1, false},
                        {"ccx, SI, flow", 1, 1.0, 1, true},          {"ccx, mm-t-s, flow", 3, 1000.0, 1, true},
                        {"FrontISTR, SI, flux", 1, 1.0, 3, false},   {"FrontISTR, mm-t-s, flux", 3, 1000.0, 3, false},
                        {"FrontISTR, mm-t-s, flow", 3, 1000.0, 3, true},
                        {"ccx, inch, flux", 4, 1.0 / 0.0254, 1, false},
                        {"ccx, inch, flow", 4, 1.0 / 0.0254, 1, true},
                        {"FrontISTR, inch, flux", 4, 1.0 / 0.0254, 3, false},
                        {"FrontISTR, inch, flow", 4, 1.0 / 0.0254, 3, true}};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    const double a = side * c.metre, L = Lm * c.metre;
    Fem::FemPart* box = meshedBox(a, a, L, a / 2);
    ASSERT_FALSE(HasFailure());
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Base", box, faceAt(box, 2, 0.0))
        ->Temperature.set_value(celsius(20.0));
    if (c.flow) {
      addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Heater", box, faceAt(box, 2, L))
          ->HeatFlow.set_value(hub->convertToDefaultUnit(kvUnit::kvqHeatFlow, q * side * side, kvUnit::UnitType(381)));
    } else {
      addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Heater", box, faceAt(box, 2, L))
          ->HeatFlux.set_value(hub->convertToDefaultUnit(kvUnit::kvqHeatFlux, q, kvUnit::UnitType(521)));
    }
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(c.solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / (c.system == 3 ? 1000.0 : 1.0);
      EXPECT_NEAR(shownCelsius(t[i]), 20.0 + q * z / kConductivity, 1e-3) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    box->suppress();
  }
}

}  // namespace

namespace {

// Two slabs apart, 0.1 x 0.1 and 0.2 x 0.1 across and 0.1 thick, held at 20 degC at their bases,
// and one heat flow of 150 W through both tops: the flow spreads over the tops' whole area,
// q = 150 / 0.03 = 5000 W/m^2 on each, and both slabs rise alike by q z / k, by ccx and by our
// FrontISTR program.
TEST_F(HeatStudyTest, AHeatFlowOnTheTopsOfTwoSlabsSpreadsOverTheirWholeArea) {
  const double q = 5000.0, a = 0.1, L = 0.1;  // W/m^2, m
  useSystem(1);
  Fem::FemPart* narrow = addPart(BRepPrimAPI_MakeBox(a, a, L).Shape(), "Narrow");
  Fem::FemPart* wide = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2 * a, 0.0, 0.0), 2 * a, a, L).Shape(), "Wide");
  meshAll(a / 2);
  ASSERT_TRUE(group->isPartMeshed(narrow->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(wide->getObjectId())) << errors();
  for (Fem::FemPart* part : {narrow, wide})
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Base", part, faceAt(part, 2, 0.0))
        ->Temperature.set_value(celsius(20.0));
  auto* flow = addToStudy<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Heater");
  ASSERT_NE(flow, nullptr);
  flow->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{narrow, wide},
                                     {faceAt(narrow, 2, L), faceAt(wide, 2, L)});
  flow->HeatFlow.set_value(q * 3 * a * a);
  for (const long solver : {1L, 3L}) {
    SCOPED_TRACE(solver == 1 ? "ccx" : "FrontISTR");
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(solver);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> t = nodal(1, "TEMP");
    ASSERT_EQ(t.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(shownCelsius(t[i]), 20.0 + q * xyz[2] / kConductivity, 1e-3) << "node " << id << " at x " << xyz[0];
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The small cube of the lumped cooling above, cooled in two steps of a transient heat study that
// end at 30 s and at 60 s: each step's set holds the temperatures at its end time, and its time
// is that end time, so the cube is at 20 + 80 exp(-t / tau) (within the backward-Euler lag) at
// both 30 s and 60 s.
// The slab of ASlabHeatedThroughItsTopRisesByQLOverK in quadratic tetrahedra: the flux (and the
// flow over the top's mesh area) reaches the top's faces with their mid-side nodes, by ccx's
// face sides and by our FrontISTR program's surface numbers, and the temperature still rises
// linearly by q z / k.
TEST_F(HeatStudyTest, AQuadraticSlabHeatedThroughItsTopRisesByQLOverK) {
  const double q = 5000.0, a = 0.1, L = 0.1;  // W/m^2, m
  useSystem(1);
  group->Quadratic.set_value(true);
  Fem::FemPart* box = meshedBox(a, a, L, a / 2);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(group->getIsQuadratic());
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Base", box, faceAt(box, 2, 0.0))
      ->Temperature.set_value(celsius(20.0));
  auto* flux = addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux", box, faceAt(box, 2, L));
  flux->HeatFlux.set_value(q);
  auto* flow = addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", box, faceAt(box, 2, L));
  flow->HeatFlow.set_value(q * a * a);
  for (const long solver : {1L, 3L}) {
    for (const bool byFlow : {false, true}) {
      SCOPED_TRACE(std::string(solver == 1 ? "ccx" : "FrontISTR") + (byFlow ? ", flow" : ", flux"));
      flux->Suppressed.set_value(byFlow);
      flow->Suppressed.set_value(!byFlow);
      const std::map<unsigned, std::vector<double>> nodes = solveHeat(solver);
      ASSERT_FALSE(nodes.empty());
      const std::vector<double> t = nodal(1, "TEMP");
      ASSERT_EQ(t.size(), nodes.size());
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        EXPECT_NEAR(shownCelsius(t[i]), 20.0 + q * xyz[2] / kConductivity, 1e-3) << "node " << id;
        ++i;
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}

// An initial temperature scoped to a face of the cube: the mesh file holds node sets of the
// initial conditions on bodies only, and ccx stopped on the card naming the missing set ("*ERROR
// reading *INITIAL CONDITIONS: node set ID_16", exit 201) after the study folder was cleaned. The
// deck is refused, naming the condition, before ccx runs; scoped to the cube's body the study
// solves, every node starting at 20 degC.
TEST_F(HeatStudyTest, AnInitialTemperatureOnAFaceIsRefusedByTheCalculiXDeckBeforeItsRun) {
  const double side = 0.01;
  project->AnalysisType.set_value(1L);  // transient
  settings->CurrentEndTime.set_value(1.0);
  useSystem(1);
  Fem::FemPart* cube = meshedBox(side, side, side, side / 2);
  ASSERT_FALSE(HasFailure());
  auto* start = addToStudy<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start");
  ASSERT_NE(start, nullptr);
  start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{cube}, {faceAt(cube, 2, side)});
  start->InitialTemperature.set_value(celsius(20.0));
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", cube, faceAt(cube, 2, 0.0))
      ->Temperature.set_value(celsius(100.0));
  settings->StudyType.set_value(7L);  // heat transfer
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(solution->getSolvedState(), 28);
  EXPECT_NE(errors().find("the initial temperature \"Start\" has no nodes in the mesh file"), std::string::npos)
      << errors();
  EXPECT_EQ(errors().find("status 201"), std::string::npos) << errors();
  EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));

  start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{cube}, {"Body1"});
  const std::map<unsigned, std::vector<double>> nodes = solveHeat(1);
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> t = nodal(1, "TEMP");
  ASSERT_EQ(t.size(), nodes.size());
  EXPECT_GT(shownCelsius(*std::min_element(t.begin(), t.end())), 19.0);
}

TEST_F(HeatStudyTest, ACubeCooledInTwoStepsShowsEachStepsEndTime) {
  const double side = 0.01, h = 100.0, dt = 6.0;
  const double tau = kRho * kSpecificHeat * side / (6 * h);
  project->AnalysisType.set_value(1L);  // transient
  settings->NumberOfSteps.set_value(2L);
  const double ends[] = {30.0, 60.0};
  // The later step first: an end time never passes the next step's.
  for (long s = 2; s >= 1; --s) {
    settings->CurrentStep.set_value(s);
    settings->StudyType.set_value(7L);
    fixedTimeSteps(ends[s - 1], dt);
  }
  settings->CurrentStep.set_value(1L);
  useSystem(1);
  Fem::FemPart* cube = meshedBox(side, side, side, side / 2);
  ASSERT_FALSE(HasFailure());
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  start->InitialTemperature.set_value(celsius(100.0));
  auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Air", cube, faceAt(cube, 2, 0.0));
  std::vector<std::string> faces;
  for (int axis = 0; axis < 3; ++axis)
    for (double level : {0.0, side}) faces.push_back(faceAt(cube, axis, level));
  film->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(6, cube), faces);
  film->FilmCoefficient.set_value(h);
  film->AmbientTemperature.set_value(celsius(20.0));
  settings->Solver.set_value(1L);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = studyFolder();
  const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
  for (unsigned set = 1; set <= 2; ++set) {
    SCOPED_TRACE(set);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set));
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    const double t = ends[set - 1];
    double time = 0.0;
    ASSERT_TRUE(result->getTimeFreq(set, time));
    EXPECT_NEAR(time, t, 1e-9) << femtest::fileText((folder / "calculix_korvan.sta").string());
    const std::vector<double> temperatures = nodal(set, "TEMP");
    ASSERT_FALSE(temperatures.empty());
    const double exact = celsius(20.0) + 80.0 * std::exp(-t / tau);
    const double stepped = celsius(20.0) + 80.0 * std::pow(1 + dt / tau, -t / dt);
    for (double v : temperatures) {
      EXPECT_GE(shownTemperature(v), exact - 0.6);
      EXPECT_LE(shownTemperature(v), stepped + 0.6);
    }
  }
}

}  // namespace

namespace {

/// Makes load step 1 a frequency step ending at ends[0] and step 2 a modal dynamic step ending at
/// ends[1], both in fixed increments of `increment`, the study asking for `modes` modes.
void frequencyThenModalDynamic(Fem::FemStudySettings* settings, const double (&ends)[2], double increment,
                               unsigned modes) {
  // The earlier step first: an end time never passes the next step's.
  for (long s = 1; s <= 2; ++s) {
    settings->CurrentStep.set_value(s);
    settings->StudyType.set_value(s == 1 ? 1L : 4L);  // frequency, then modal dynamic
    settings->CurrentEndTime.set_value(ends[s - 1]);
    settings->AutoTimeStepping.set_value(2L);
    settings->DefinedBy.set_value(1L);
    for (Obj::PropertyTime* step : {&settings->TimeStep, &settings->InitialTimeStep, &settings->MinimumTimeStep,
                                     &settings->MaximumTimeStep})
      step->set_value(increment);
  }
  settings->CurrentStep.set_value(1L);
  settings->NumberOfModes.set_value(long(modes));
}

/// The mean of the nodal values `w` (in the order of the mesh file's nodes) over the nodes at the
/// height z; NaN where there is none.
double meanAtHeight(const std::vector<double>& w, const std::map<unsigned, std::vector<double>>& nodes, double z) {
  double sum = 0.0;
  int count = 0;
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    if (i < w.size() && std::abs(xyz[2] - z) < 1e-9) {
      sum += w[i];
      ++count;
    }
    ++i;
  }
  return count ? sum / count : std::nan("");
}

/// The share of a bar's static shortening under a load at its end that its first `modes` axial
/// modes carry: sum 8 / (pi^2 (2 i - 1)^2).
double axialModesShare(unsigned modes) {
  double sum = 0.0;
  for (unsigned k = 1; k <= modes; ++k) sum += 8 / (M_PI * M_PI * (2 * k - 1) * (2 * k - 1));
  return sum;
}

// The bar of the axial modes, its top suddenly pressed by p in a modal dynamic step after the
// frequency step that finds its modes, without damping: the top moves down as the wave of the
// load runs to the base and back, and half a period of the first mode later, t = 2 L / c, it is at
// twice the static p L / E. The modal sum of the first modes of a bar loaded at its end gives
// 2 sum 8 / (pi^2 (2 i - 1)^2) of it: 1.96 times the static shortening with ten modes. The step
// takes 400 increments, more than the 100 that ccx allows a step unless its step card says so.
// The run's sets are the modal step's own, set 2 at the step's end, and the ten modes (set 1 and
// sets 3 to 11), known from the log before any result is read.
TEST_F(StudySolveTest, ASuddenlyPressedBarReachesTwiceItsStaticShorteningAfterHalfAPeriod) {
  const double a = 0.25, L = 2.0, p = 1e6;
  const double c = std::sqrt(kE / kRho), half = 2 * L / c;
  const unsigned modes = 10;
  useSystem(1);
  Fem::FemPart* bar = meshedBox(a, a, L, 0.125);
  ASSERT_FALSE(HasFailure());
  onRollers(bar);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", bar, faceAt(bar, 2, L));
  press->NormalPressure.set_value(p);
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfSteps.set_value(2L);
  const double ends[] = {1e-3, 1e-3 + half};
  frequencyThenModalDynamic(settings, ends, half / 400, modes);
  markReady();
  console.errors.clear();
  solution->solve();
  const fs::path folder = studyFolder();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors() << femtest::fileText((folder / "calculix_korvan.inp").string());
  // The run's log knows the modal step's set beside the modes, at the step's end: set 2, where
  // the result file holds it; the modes take set 1 and the sets after the last step.
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  // Read without the case, the step's end time is unknown (-1) until its results are read.
  const auto expectSets = [&](bool byTheCase) {
    std::vector<unsigned> sets;
    std::vector<double> times;
    ASSERT_TRUE(hub.getSetNumbers(solution->getObjectId(), sets, times));
    ASSERT_EQ(sets.size(), modes + 1) << ::testing::PrintToString(sets);
    const kvRst::ResultObject* result = hub.getResultObject(solution->getObjectId());
    for (std::size_t k = 0; k < sets.size(); ++k) {
      EXPECT_EQ(sets[k], k + 1);
      EXPECT_EQ(result->getEigenKind(sets[k]), sets[k] == 2 ? kvRst::EIGEN_NONE : kvRst::EIGEN_FREQUENCY) << sets[k];
    }
    if (byTheCase) {
      EXPECT_NEAR(times[1], ends[1], 1e-9 * ends[1]);
    } else {
      EXPECT_EQ(times[1], -1.0);
    }
  };
  expectSets(true);
  const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 2));
  expectSets(true);
  const std::vector<double> w = nodal(2, "W");
  const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
  ASSERT_EQ(w.size(), nodes.size()) << femtest::fileText((folder / "calculix_korvan.inp").string());
  EXPECT_NEAR(meanAtHeight(w, nodes, L), -2 * axialModesShare(modes) * p * L / kE, 0.05 * 2 * p * L / kE)
      << femtest::fileText((folder / "calculix_korvan.inp").string());
  // The run's folder copied elsewhere reads back with the same sets: in this project, and once
  // the case of the solve is gone (a project not solved here), where the result file tells the
  // modal step's set from the modes (before, the run read as the frequency step alone, sets 1 to
  // 10 all modes).
  readBackFromACopy("bar run read back", expectSets);
}

// The bar again, its top pressed through a modal dynamic step of one period of its first mode,
// t = 4 L / c, by a pressure whose table raises it from 0 at the step's start to p at its end:
// a load ramped over whole periods of a mode leaves that mode at rest at its static share, and
// the top ends at the static shortening, 0.98 p L / E with ten modes. Held at p through the step
// (its table at p from the step before), the pressure comes on at once and every mode is back at
// 0 a period later. In SI and in mm-t-s, the bar a thousand times smaller there. Before, ccx took
// the ramped pressure as on at once as well, and its top was back near 0 too.
TEST_F(StudySolveTest, APressureRampedOverAModalDynamicStepLeavesTheBarAtItsStaticShortening) {
  const double a = 0.25, L = 2.0, p = 1e6;
  const unsigned modes = 10;
  useSystem(1);
  Fem::FemPart* bar = meshedBox(a, a, L, 0.125);
  ASSERT_FALSE(HasFailure());
  onRollers(bar);
  Fem::FemBCPressure* press = nullptr;
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfSteps.set_value(2L);
  struct Case {
    const char* what;
    int system;
    bool ramped;
  };
  for (const Case& c : {Case{"ramped, SI", 1, true}, Case{"held, SI", 1, false}, Case{"ramped, mm-t-s", 3, true}}) {
    SCOPED_TRACE(c.what);
    switchSystem(c.system);
    // The bar is a and L of the system's length: in metres Lm.
    const double metre = c.system == 3 ? 1000.0 : 1.0, pascal = c.system == 3 ? 1e-6 : 1.0, Lm = L / metre;
    const double period = 4 * Lm / std::sqrt(kE / kRho);
    const double ends[] = {1e-3, 1e-3 + period};
    frequencyThenModalDynamic(settings, ends, period / 400, modes);
    // Made once the steps have their end times, its table has a row for each.
    if (!press) {
      press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", bar, faceAt(bar, 2, L));
      press->NormalPressure.setLoadValueType(kvGph::Tabular);
    }
    kvGph::EditorCoreData* table = press->getCoreTableData();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 3);
    const double rows[] = {0.0, c.ramped ? 0.0 : p * pascal, p * pascal};
    for (int row = 0; row < 3; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(0), rows[row]);
    markReady();
    console.errors.clear();
    solution->solve();
    const fs::path folder = studyFolder();
    const std::string deck = femtest::fileText((folder / "calculix_korvan.inp").string());
    ASSERT_EQ(solution->getSolvedState(), 28) << errors() << deck;
    const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 2));
    const std::vector<double> w = nodal(2, "W");
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_EQ(w.size(), nodes.size()) << deck;
    const double shortening = p * Lm / kE * metre;  // in the system's length
    EXPECT_NEAR(meanAtHeight(w, nodes, L), c.ramped ? -axialModesShare(modes) * shortening : 0.0, 0.1 * shortening)
        << deck;
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The beam of the bending modes clamped at its base and spinning about its axis: a frequency
// step finds its modes and a complex-frequency step, which ccx runs only after the frequency
// step that stored them, takes them up with the Coriolis forces. The run is solved with the
// modes of both steps as its sets, known from its log before any result is read, as the result
// file numbers them (one set per mode record there): the frequency step's first mode in set 1,
// the complex step's first in set 2, the further modes of each after the last step, each at its
// frequency (a complex mode's real part) and marked as a frequency mode; reading a set from the
// result file keeps both. Before, the log gave no set and the run said "Solved successfully."
// with nothing to show.
TEST_F(StudySolveTest, ASpinningBeamsComplexFrequencyRunKnowsTheModesOfBothSteps) {
  const double a = 0.1, L = 1.0;
  const unsigned modes = 4;
  useSystem(1);
  Fem::FemPart* beam = meshedBox(a, a, L, a / 2);
  ASSERT_FALSE(HasFailure());
  hold("Base", beam, faceAt(beam, 2, 0.0), {0, 1, 2});
  auto* spin = addCondition<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin", beam, "Body1");
  spin->RotatingAxis.set_value(0.0, 0.0, 1.0);
  spin->AngularVelocity.set_value(100.0);
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfSteps.set_value(2L);
  for (long s = 1; s <= 2; ++s) {
    settings->CurrentStep.set_value(s);
    settings->StudyType.set_value(s == 1 ? 1L : 6L);  // frequency, then complex frequency
    settings->NumberOfModes.set_value(long(modes));
  }
  settings->CurrentStep.set_value(1L);
  markReady();
  console.errors.clear();
  console.logs.clear();
  solution->solve();
  const fs::path folder = studyFolder();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors() << femtest::fileText((folder / "calculix_korvan.inp").string());
  EXPECT_NE(std::find(console.logs.begin(), console.logs.end(), "Solved successfully.\n"), console.logs.end());
  const std::string text = femtest::fileText((folder / "calculix_korvan.frd").string());
  // ccx writes each output of a set under the set's own number (columns 8 to 12 of its header).
  std::set<std::string> numbers;
  for (std::size_t at = text.find("\n  100C"); at != std::string::npos; at = text.find("\n  100C", at + 1))
    numbers.insert(text.substr(at + 8, 5));
  const std::size_t held = numbers.size();
  ASSERT_GT(held, modes) << "the complex step wrote no mode";
  kvRst::CResultHub& hub = kvRst::GetResultHub();
  std::vector<double> logged;
  const auto expectSets = [&] {
    std::vector<unsigned> sets;
    std::vector<double> times;
    ASSERT_TRUE(hub.getSetNumbers(solution->getObjectId(), sets, times));
    ASSERT_EQ(sets.size(), held) << ::testing::PrintToString(sets);
    const kvRst::ResultObject* result = hub.getResultObject(solution->getObjectId());
    for (std::size_t k = 0; k < sets.size(); ++k) {
      EXPECT_EQ(sets[k], k + 1);
      EXPECT_EQ(result->getEigenKind(sets[k]), kvRst::EIGEN_FREQUENCY) << sets[k];
      EXPECT_GT(times[k], 0.0) << sets[k];
      if (logged.size() == sets.size()) {
        EXPECT_NEAR(times[k], logged[k], 1e-5 * logged[k]) << sets[k];
      }
    }
    logged = times;
  };
  expectSets();
  const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
  for (unsigned set = 1; set <= held; ++set) ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set)) << set;
  expectSets();
}

}  // namespace

namespace {

// A slab at 20 degC whose base is taken to 100 degC in a transient heat study, its other faces
// insulated. The base's temperature runs from the study's initial temperature at time 0 to the
// step's value at the step's end, as the condition's table gives it, so the top, L away, warms
// as Duhamel's integral of the sudden heating's series says:
// theta = 1 - sum 16 (-1)^n / ((2 n + 1)^3 pi^3 Fo) (1 - exp(-(2 n + 1)^2 pi^2 Fo / 4)),
// Fo = alpha t / L^2, 20 + 80 theta = 32.2 degC at the step's end, Fo = 0.3. Quadratic
// tetrahedra and steps of Fo / 100 keep it within 1 K of that, under ccx and under our FrontISTR
// program, which once refused the transient heat study the model wrote for it; its last
// increment's result file holds the step's end, and its log lists the 100 increments up to it.
TEST_F(HeatStudyTest, ASlabWhoseBaseIsHeatedWarmsAtItsTopAsTheSeriesSays) {
  const double L = 0.02, side = 0.01, alpha = kConductivity / (kRho * kSpecificHeat), Fo = 0.3;
  const double t = Fo * L * L / alpha;
  group->Quadratic.set_value(true);
  project->AnalysisType.set_value(1L);  // transient
  fixedTimeSteps(t, t / 100);
  useSystem(1);
  ASSERT_NE(boxHeatedAtItsBase(side, side, L), nullptr);
  double theta = 1.0;
  for (int n = 0; n < 50; ++n) {
    const double k = 2 * n + 1;
    theta -= 16 * (n % 2 ? -1 : 1) / (k * k * k * M_PI * M_PI * M_PI * Fo) * (1 - std::exp(-k * k * M_PI * M_PI * Fo / 4));
  }
  for (const bool frontIstr : {false, true}) {
    SCOPED_TRACE(frontIstr ? "FrontISTR" : "ccx");
    const fs::path folder = studyFolder();
    std::map<unsigned, std::vector<double>> nodes;
    if (!frontIstr) {
      nodes = solveHeat(1);
    } else {
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      settings->Solver.set_value(3L);  // FrontISTR
      markReady();
      console.errors.clear();
      solution->solve();
      ASSERT_EQ(solution->getSolvedState(), kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT) << errors();
      int last = 0;
      for (const auto& e : fs::directory_iterator(folder))
        if (const std::string name = e.path().filename().string(); name.rfind("file_rst.0.", 0) == 0)
          last = std::max(last, std::stoi(name.substr(11)));
      ASSERT_EQ(last, 100);
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII,
                                                  QString::fromStdString((folder / "file_rst.0.100").string()), 1));
      nodes = meshNodes(folder / "fstr_korvan.avs");
    }
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> temperatures = nodal(1, "TEMP");
    ASSERT_EQ(temperatures.size(), nodes.size());
    std::size_t i = 0;
    int top = 0;
    for (const auto& [id, xyz] : nodes) {
      if (std::abs(xyz[2] - L) < 1e-12) {
        EXPECT_NEAR(shownTemperature(temperatures[i]), celsius(20.0 + 80.0 * theta), 1.0)
            << "node " << id << "\n"
            << femtest::fileText((folder / (frontIstr ? "fstr_korvan.cnt" : "calculix_korvan.inp")).string());
        ++top;
      }
      ++i;
    }
    EXPECT_GT(top, 0);
    if (frontIstr) {
      const std::string log = femtest::fileText((folder / "0.log").string());
      const std::size_t end = log.rfind(" Time  =");
      ASSERT_NE(end, std::string::npos) << log;
      EXPECT_NEAR(std::stod(log.substr(end + 8)), t, 1e-9 * t) << log;
    }
  }
}


// A transient study of two steps of fixed increments, the first asking for 5 of them up to 10 s,
// the second for increments of 6 s up to 30 s, which do not divide its 20 s: each step's time
// line steps its own length by its own increment, and ccx takes 5 increments in step 1 and 4 in
// step 2 (three of 6 s and the 2 s left).
TEST_F(HeatStudyTest, EachTransientStepTakesItsOwnIncrements) {
  const double side = 0.01;
  project->AnalysisType.set_value(1L);  // transient
  settings->NumberOfSteps.set_value(2L);
  const double ends[] = {10.0, 30.0};
  for (long s = 2; s >= 1; --s) {
    settings->CurrentStep.set_value(s);
    settings->StudyType.set_value(7L);
    settings->CurrentEndTime.set_value(ends[s - 1]);
    settings->AutoTimeStepping.set_value(2L);  // off: fixed steps
    if (s == 1) {
      settings->DefinedBy.set_value(0L);  // by the number of substeps
      settings->NumberOfSubsteps.set_value(5L);
    } else {
      settings->DefinedBy.set_value(1L);  // by time
      settings->TimeStep.set_value(6.0);
    }
  }
  settings->CurrentStep.set_value(1L);
  useSystem(1);
  ASSERT_NE(boxHeatedAtItsBase(side, side, side), nullptr);
  settings->Solver.set_value(1L);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = studyFolder();
  const std::string deck = femtest::fileText((folder / "calculix_korvan.inp").string());
  const std::vector<std::pair<double, double>> timeLines = heatTimeLines(deck);
  ASSERT_EQ(timeLines.size(), 2u) << deck;
  EXPECT_NEAR(timeLines[0].first, 2.0, 1e-12) << deck;
  EXPECT_NEAR(timeLines[0].second, 10.0, 1e-12) << deck;
  EXPECT_NEAR(timeLines[1].first, 6.0, 1e-12) << deck;
  EXPECT_NEAR(timeLines[1].second, 20.0, 1e-12) << deck;
  std::map<int, int> taken = incrementsTaken(folder / "calculix_korvan.sta");
  EXPECT_EQ(taken[1], 5);
  EXPECT_EQ(taken[2], 4);
}

/// The slab of ASlabWhoseBaseIsHeatedWarmsAtItsTopAsTheSeriesSays at depth z of L, its base
/// taken from the start to the held temperature over the step: theta = (T - T0) / (Tb - T0) by
/// Duhamel's integral of the sudden heating's series, Fo = alpha t / L^2 at the step's end.
double rampedSlabTheta(double z, double L, double Fo) {
  double theta = 1.0;
  for (int n = 0; n < 200; ++n) {
    const double k = 2 * n + 1, lambda = k * k * M_PI * M_PI / 4;
    theta -= 4 / (k * M_PI) * std::sin(k * M_PI * z / (2 * L)) * (1 - std::exp(-lambda * Fo)) / (lambda * Fo);
  }
  return theta;
}

// The slab of the test above, its increments asked for by their number (fixed substeps): in SI
// in kelvin, in mm-t-s in degrees Celsius (k in mW/(mm K), rho in t/mm^3 and c in mJ/(t K),
// where a factor 1000 or 1e9 would show in the diffusivity), and in the kg-mm-ns system, whose
// end time is given in nanoseconds and reaches the deck in seconds. The deck holds the
// temperatures in kelvin whatever the model's unit, the *HEAT TRANSFER time line steps the
// step's end time in the number of increments asked, ccx takes exactly that many, the set shows
// the end time, and every node's temperature, read back in the model's unit, follows the series
// through the slab's depth.
TEST_F(HeatStudyTest, ATransientSlabTakesTheIncrementsAskedAndFollowsTheSeriesInEveryUnit) {
  const double Lm = 0.02, sidem = 0.01, alpha = kConductivity / (kRho * kSpecificHeat), Fo = 0.3;
  const double t = Fo * Lm * Lm / alpha;
  const long increments = 50;
  group->Quadratic.set_value(true);
  project->AnalysisType.set_value(1L);  // transient
  settings->AutoTimeStepping.set_value(2L);  // off: fixed steps
  settings->DefinedBy.set_value(0L);         // by the number of substeps
  settings->NumberOfSubsteps.set_value(increments);
  const struct {
    const char* what;
    int system;
    int temperature;  // the unit choice's temperature unit
    double metre;
    double second;
  } cases[] = {{"SI", 1, 31, 1.0, 1.0}, {"mm-t-s, degC", 3, 32, 1000.0, 1.0}, {"kg-mm-ns", 17, 32, 1000.0, 1e9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    settings->CurrentEndTime.set_value(t * c.second);
    kvUnit::UnitsHub::_pcSingleton->systems.temperature = kvUnit::UnitType(c.temperature);
    slab = boxHeatedAtItsBase(sidem * c.metre, sidem * c.metre, Lm * c.metre);
    ASSERT_NE(slab, nullptr);
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(1);
    ASSERT_FALSE(nodes.empty());
    const fs::path folder = studyFolder();
    const std::string deck = femtest::fileText((folder / "calculix_korvan.inp").string());
    EXPECT_NE(deck.find("Nall, 293.15\n"), std::string::npos) << deck;
    // The base's temperature runs from the start's to the held one over the step.
    const std::size_t ramp = deck.find("\n    0, 293.15, ");
    ASSERT_NE(ramp, std::string::npos) << deck;
    const std::string rampLine = deck.substr(ramp + 1, deck.find('\n', ramp + 1) - ramp - 1);
    EXPECT_EQ(rampLine.substr(rampLine.rfind(", ")), ", 373.15") << rampLine;
    EXPECT_NE(deck.find("INC=" + std::to_string(increments) + "\n"), std::string::npos) << deck;
    // The time line: the increment, then the step's end time.
    const std::vector<std::pair<double, double>> timeLines = heatTimeLines(deck);
    ASSERT_EQ(timeLines.size(), 1u) << deck;
    EXPECT_NEAR(timeLines[0].first, t / increments, 1e-9 * t);
    EXPECT_NEAR(timeLines[0].second, t, 1e-9 * t);
    // ccx's status file: one line for each increment it took, the last at the step's end.
    double last = 0.0;
    const std::map<int, int> taken = incrementsTaken(folder / "calculix_korvan.sta", &last);
    EXPECT_EQ(taken, (std::map<int, int>{{1, int(increments)}}));
    EXPECT_NEAR(last, t, 1e-6 * t);
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double time = 0.0;
    ASSERT_TRUE(result->getTimeFreq(1, time));
    EXPECT_NEAR(time, t, 1e-9 * t);
    if (c.system == 17) {
      auto* shown = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemResultTemperature", "Heat"));
      ASSERT_NE(shown, nullptr);
      solution->Member.add_value(shown);
      shown->setParent(solution);
      kvGph::EditorCoreData* table = femstand::reloadedTable(*shown);
      ASSERT_TRUE(table && table->rowCount() == 2);
      // The table's time column holds seconds in every system; its extremes are in the model's unit.
      EXPECT_NEAR(table->getDblValByRowColumn(1, 1), t, 1e-9 * t);
      EXPECT_NEAR(table->getDblValByRowColumn(1, 3), celsius(100.0), 1e-3);
    }
    const std::vector<double> temperatures = nodal(1, "TEMP");
    ASSERT_EQ(temperatures.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double z = xyz[2] / c.metre;  // the mesh file's lengths are the deck's
      EXPECT_NEAR(shownTemperature(temperatures[i]), celsius(20.0 + 80.0 * rampedSlabTheta(z, Lm, Fo)), 1.0)
          << "node " << id << " at z " << z;
      ++i;
    }
    endSlabCase();
  }
}

}  // namespace

namespace {

// Two insulated cubes apart, each given its own initial temperature by an initial condition on
// its body, 100 degC and 60 degC: through a transient heat study each stays at its own. The
// deck's initial conditions name node sets of their own, which the mesh file defines as the
// nodes of the bodies they act on.
TEST_F(HeatStudyTest, InitialTemperaturesOnTwoBodiesStartEachAtItsOwn) {
  const double side = 0.01;
  const auto [hot, warm] = twoCubes(side, 5.0);
  ASSERT_FALSE(HasFailure());
  for (const auto& [part, degrees] : {std::pair{hot, 100.0}, std::pair{warm, 60.0}})
    addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start", part, "Body1")
        ->InitialTemperature.set_value(celsius(degrees));
  const std::map<unsigned, std::vector<double>> nodes = solveHeat(1);
  ASSERT_FALSE(nodes.empty()) << femtest::fileText((studyFolder() / "calculix_korvan.inp").string());
  const std::vector<double> temperatures = nodal(1, "TEMP");
  ASSERT_EQ(temperatures.size(), nodes.size());
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    EXPECT_NEAR(shownTemperature(temperatures[i]), celsius(xyz[0] < 1.5 * side ? 100.0 : 60.0), 1e-6) << "node " << id;
    ++i;
  }
}

// The same two cubes, each with a wall held at its own start (100 degC on the hot one, 60 degC on
// the warm one) and the warm one in a film of air at 60 degC: each cube's wall and film start the
// step at the start of the cube they act on, not at the study's first initial temperature, so
// nothing moves. The starts given by an initial temperature on each body, and by one on all
// bodies (100 degC) that a later one on the warm body overrides. The CalculiX deck ran the warm
// wall from 100 degC down to 60 degC over the step and warmed the warm cube to 70.7 degC; the
// FrontISTR amplitudes of the wall and of the film's ambient started at 100 degC as well.
TEST_F(HeatStudyTest, AWallAndAFilmStartFromTheInitialTemperatureOfTheBodyTheyActOn) {
  const double side = 0.01;
  const auto [hot, warm] = twoCubes(side, 1.0);
  ASSERT_FALSE(HasFailure());
  for (bool allBodiesFirst : {false, true}) {
    SCOPED_TRACE(allBodiesFirst ? "all bodies, then the warm one" : "one on each body");
    if (allBodiesFirst) {
      startOnAllBodies()->InitialTemperature.set_value(celsius(100.0));
    } else {
      addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start", hot, "Body1")
          ->InitialTemperature.set_value(celsius(100.0));
    }
    addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start", warm, "Body1")
        ->InitialTemperature.set_value(celsius(60.0));
    auto* hotWall = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot wall", hot, faceAt(hot, 0, 0.0));
    hotWall->Temperature.set_value(celsius(100.0));
    auto* warmWall =
        addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Warm wall", warm, faceAt(warm, 0, 3 * side));
    warmWall->Temperature.set_value(celsius(60.0));
    auto* air = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Air", warm, faceAt(warm, 2, side));
    air->FilmCoefficient.set_value(100.0);
    air->AmbientTemperature.set_value(celsius(60.0));
    // FrontISTR's amplitudes: the wall's temperature and the film's ambient, from time 0.
    const struct {
      Fem::FemBoundaryCondition* bc;
      std::size_t record;
      double degrees;
    } starts[] = {{hotWall, 0, 100.0}, {warmWall, 0, 60.0}, {air, 1, 60.0}};
    for (const auto& s : starts) {
      SCOPED_TRACE(s.bc->Label.get_value());
      std::vector<kvMsh::KMESHBoundaryCondition*> amplitudes;
      EXPECT_TRUE(s.bc->getAmplitudes(amplitudes));
      ASSERT_GT(amplitudes.size(), s.record);
      EXPECT_EQ(amplitudes[s.record]->amplitudes, std::vector<double>(2, celsius(s.degrees)));
      for (kvMsh::KMESHBoundaryCondition* a : amplitudes) delete a;
    }
    const std::map<unsigned, std::vector<double>> nodes = solveHeat(1);
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> temperatures = nodal(1, "TEMP");
    ASSERT_EQ(temperatures.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(shownTemperature(temperatures[i]), celsius(xyz[0] < 1.5 * side ? 100.0 : 60.0), 1e-6)
          << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
  }
}

// The two cubes again, each held at its own start, solved steady by our FrontISTR program: the
// temperature table's row 0, the initial state, spans the two starts, 60 to 100 degC, as the run's
// set does. It showed the study's first initial temperature, 100 degC, as both extremes.
TEST_F(HeatStudyTest, TheFrontIstrTemperatureTablesInitialRowSpansTheBodiesStarts) {
  const double side = 0.01;
  const auto [hot, warm] = twoCubes(side);
  ASSERT_FALSE(HasFailure());
  for (const auto& [part, degrees, level] : {std::tuple{hot, 100.0, 0.0}, std::tuple{warm, 60.0, 3 * side}}) {
    addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start", part, "Body1")
        ->InitialTemperature.set_value(celsius(degrees));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", part, faceAt(part, 0, level))
        ->Temperature.set_value(celsius(degrees));
  }
  ASSERT_FALSE(solveHeat(3).empty());
  auto* temperature = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemResultTemperature", "Heat"));
  ASSERT_NE(temperature, nullptr);
  solution->Member.add_value(temperature);
  temperature->setParent(solution);
  kvGph::EditorCoreData* table = femstand::reloadedTable(*temperature);
  ASSERT_TRUE(table && table->rowCount() == 2);
  for (int row : {0, 1}) {
    SCOPED_TRACE(row);
    EXPECT_NEAR(table->getDblValByRowColumn(row, 2), celsius(60.0), 1e-6);
    EXPECT_NEAR(table->getDblValByRowColumn(row, 3), celsius(100.0), 1e-6);
  }
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
}

}  // namespace

namespace {

// Plane faces meshed as shells, checked against the closed forms of plane studies: a plate in
// the xy-plane, L long (x), b wide (y) and t thick, solved by ccx through the solution and read
// back through the hub on the nodes of the mesh file.
class ShellPlateStudyTest : public StudySolveTest {
 protected:
  static constexpr double L = 1.0, b = 0.5, t = 0.01;

  Fem::FemPart* meshedPlate(bool quadratic) { return meshedShellPlate("Plate", L, b, t, quadratic, L / 8); }
  /// The plate on rollers along its root edge x = 0 (held along x and z) and its side y = 0
  /// (held along y and z).
  void plateOnRollers(Fem::FemPart* plate) {
    hold("Root", plate, edgeAt(plate, 0, 0.0), {0, 2});
    hold("Side", plate, edgeAt(plate, 1, 0.0), {1, 2});
  }
  /// The plate meshed and on rollers, started at 20 degC and brought to 20 + dT degC throughout by
  /// the temperature "Heat"; null with a failure.
  Fem::FemPart* heatedPlateOnRollers(bool quadratic, double dT) {
    Fem::FemPart* plate = meshedPlate(quadratic);
    if (HasFailure()) return nullptr;
    plateOnRollers(plate);
    auto* start = startOnAllBodies();
    if (!start) return nullptr;
    start->InitialTemperature.set_value(celsius(20.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", plate, "Body1")
        ->Temperature.set_value(celsius(20.0 + dT));
    return plate;
  }
  /// The plate on rollers pulled by F along x on its far edge x = L.
  void pulledOnRollers(Fem::FemPart* plate, double F) {
    plateOnRollers(plate);
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", plate, edgeAt(plate, 0, L));
    pull->ForceX.set_value(F);
    pull->setZeroIfBlank();
  }
};

// A Nastran deck of the name the user gives, and its mesh file "nastran_korvan.bdf", are files
// the study folder's cleaning does not know: a refused export keeps both as the last export
// wrote them, where the deck writer's refusal (a pressure on a shell) deleted the deck and left
// the new mesh file in place of the old one.
TEST_F(ShellPlateStudyTest, ARefusedNastranExportKeepsTheLastDeckAndMesh) {
  useSystem(1);
  Fem::FemPart* plate = meshedPlate(false);
  ASSERT_FALSE(HasFailure());
  pulledOnRollers(plate, 1000.0);
  markReady();
  const fs::path folder = studyFolder() / "nastran";
  ASSERT_TRUE(solution->exportNastranScripts(folder.c_str(), "deck.nas")) << errors();
  const std::string deck = femtest::fileText((folder / "deck.nas").string());
  const std::string mesh = femtest::fileText((folder / "nastran_korvan.bdf").string());
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, "Face1")->NormalPressure.set_value(1000.0);
  markReady();
  console.errors.clear();
  EXPECT_FALSE(solution->exportNastranScripts(folder.c_str(), "deck.nas"));
  EXPECT_NE(errors().find("\"Press\""), std::string::npos) << errors();
  EXPECT_TRUE(femtest::fileText((folder / "deck.nas").string()) == deck);
  EXPECT_TRUE(femtest::fileText((folder / "nastran_korvan.bdf").string()) == mesh);
  std::set<std::string> entries;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) entries.insert(entry.path().filename().string());
  EXPECT_EQ(entries, (std::set<std::string>{"deck.nas", "nastran_korvan.bdf"}));
}

// A pressure on the plate's far edge, or on the whole plate: the OpenRadioss mesh holds the
// group by its nodes, where the starter's /PLOAD/ names a surface of that id, and the deck was
// reported written with a load on a surface the mesh lacked. The export is refused, naming the
// condition; on the plate's face the same pressure is written.
TEST_F(ShellPlateStudyTest, AnOpenRadiossPressureOnAnEdgeIsRefusedByName) {
  useSystem(1);
  Fem::FemPart* plate = meshedPlate(false);
  ASSERT_FALSE(HasFailure());
  plateOnRollers(plate);
  const std::string edge = edgeAt(plate, 0, L);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Edge press", plate, edge);
  press->NormalPressure.set_value(1000.0);
  const fs::path folder = studyFolder() / "radioss-edge-pressure";
  // The face and the edge together: the edge's share went out of the deck without a word, the
  // selection taken for one of faces by its first entry; the setup of the condition groups now
  // refuses the two before the deck is written.
  const struct {
    std::vector<std::string> names;
    const char* said;
  } refused[] = {
      {{edge}, "\"Edge press\") acts on an edge"},
      {{"Body1"}, "\"Edge press\") acts on the whole body"},
      {{"Face1", edge}, "\"Edge press\" is scoped to faces and to edges together"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.names.back());
    press->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(r.names.size(), plate), r.names);
    markReady();
    console.errors.clear();
    EXPECT_FALSE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string())));
    EXPECT_NE(errors().find(r.said), std::string::npos) << errors();
  }

  press->Geometry.set_values_no_event({plate}, {"Face1"});
  markReady();
  console.errors.clear();
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
}

// The plate pulled by F along x on its far edge, on rollers at x = 0 and y = 0, is in uniaxial
// membrane stress F / (b t): every node carries that stress, and the reactions at the root add
// up to -F. Linear and quadratic shells.
TEST_F(ShellPlateStudyTest, APulledPlatesRootCarriesTheForceAndItsStressIsFOverBT) {
  useSystem(1);
  const double F = 1000.0;
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    Fem::FemPart* plate = meshedPlate(quadratic);
    ASSERT_FALSE(HasFailure());
    pulledOnRollers(plate, F);
    ASSERT_FALSE(HasFailure());
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> rx = nodal(1, "RFX"), sx = nodal(1, "SIG00"), sy = nodal(1, "SIG11");
    ASSERT_EQ(rx.size(), nodes.size());
    ASSERT_EQ(sx.size(), nodes.size());
    ASSERT_EQ(sy.size(), nodes.size());
    const double stress = F / (b * t);
    double root = 0.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      if (std::abs(xyz[0]) < 1e-9) root += rx[i];
      EXPECT_NEAR(sx[i], stress, 1e-3 * stress) << "node " << id;
      EXPECT_NEAR(sy[i], 0.0, 1e-3 * stress) << "node " << id;
      ++i;
    }
    EXPECT_NEAR(root, -F, 1e-4 * F);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}


// Heat through the plate, its long edges insulated: held at 100 degC at x = 0 and 20 degC at
// x = L, the temperature falls linearly and the flux along x is k 80 / L.
TEST_F(ShellPlateStudyTest, APlateBetweenTwoTemperaturesConductsKDeltaTOverL) {
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  Fem::FemPart* plate = meshedPlate(false);
  ASSERT_FALSE(HasFailure());
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", plate, edgeAt(plate, 0, 0.0))
      ->Temperature.set_value(celsius(100.0));
  addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", plate, edgeAt(plate, 0, L))
      ->Temperature.set_value(celsius(20.0));
  settings->StudyType.set_value(7L);  // heat transfer
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> temp = nodal(1, "TEMP"), q = nodal(1, "HFLUX");
  ASSERT_EQ(temp.size(), nodes.size());
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    EXPECT_NEAR(temp[i], 273.15 + 100.0 - 80.0 * xyz[0] / L, 1e-3) << "node " << id;
    ++i;
  }
  ASSERT_EQ(q.size(), nodes.size());
  for (double v : q) EXPECT_NEAR(v, kConductivity * 80.0 / L, 1e-3 * kConductivity * 80.0 / L);
}

// The plate held at 20 degC along both ends x = 0 and x = L and generating heat q throughout its
// thickness: the temperature is the parabola 20 + q x (L - x) / (2 k), 25 K above the ends in the
// middle, on quadratic shells, which carry it exactly; in SI and in mm-t-s (whose heat generation
// is in mW/mm^3).
TEST_F(ShellPlateStudyTest, APlateGeneratingHeatPeaksAtQLSquaredOverEightK) {
  project->PhysicsType.set_value(1L);  // thermal
  settings->StudyType.set_value(7L);   // heat transfer
  const double q = 8 * kConductivity * 25.0 / (L * L);  // W/m^3
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    SCOPED_TRACE(system == 1 ? "SI" : "mm-t-s");
    useSystem(system);
    Fem::FemPart* plate = meshedShellPlate("Plate", L * metre, b * metre, t * metre, true, L * metre / 8);
    ASSERT_FALSE(HasFailure());
    for (const double end : {0.0, L * metre})
      addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", end == 0.0 ? "Near" : "Far", plate, edgeAt(plate, 0, end))
          ->Temperature.set_value(celsius(20.0));
    auto* source = addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", plate, "Body1");
    ASSERT_NE(source, nullptr);
    source->HeatGeneration.set_value(
        system == 3 ? q * 1e-6
                    : kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqHeatGeneration, q, kvUnit::UnitType(541)));
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> temp = nodal(1, "TEMP");
    ASSERT_EQ(temp.size(), nodes.size());
    double peak = -1e300;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double x = xyz[0] / metre, shown = Fem::deckValueInUnit(solution, kvUnit::kvqTemperature, kvUnit::UnitType(32), temp[i]);
      EXPECT_NEAR(shown, 20.0 + q * x * (L - x) / (2 * kConductivity), 1e-3 * 25.0) << "node " << id << " at x " << x;
      peak = std::max(peak, shown);
      ++i;
    }
    EXPECT_NEAR(peak, 45.0, 1e-3 * 25.0);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}

// The plate, clamped along x = 0, vibrates as a cantilever: narrow (b = L / 10), its first
// bending mode is the beam's, 1.8751^2 / (2 pi) sqrt(E I / (rho b t L^4)), I = b t^3 / 12. The
// plate's numbers are the system's lengths: in mm-t-s it is a thousand times smaller and its
// frequency a thousand times higher. Tolerance: the plate's stiffening across its width (nu^2 of
// a wide plate, less for a narrow one) and quadratic shells: 3 %.
TEST_F(ShellPlateStudyTest, AClampedNarrowPlatesFirstModeIsTheCantileversFrequency) {
  Fem::FemPart* plate = meshedShellPlate("Strip", L, L / 10, t, true, L / 20);
  ASSERT_FALSE(HasFailure());
  auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, edgeAt(plate, 0, 0.0));
  root->RotationConstraint.set_value(true, true, true);
  project->AnalysisType.set_value(2L);  // modal
  settings->StudyType.set_value(1L);    // CalculiX's step: frequency
  settings->NumberOfModes.set_value(1L);
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    SCOPED_TRACE(system);
    switchSystem(system);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const double length = L / metre, thickness = t / metre;
    const double expected = 1.8751 * 1.8751 / (2 * M_PI) * thickness / (length * length) * std::sqrt(kE / (12 * kRho));
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((studyFolder() / "calculix_korvan.frd").string()), 1));
    kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
    ASSERT_NE(result, nullptr);
    double frequency = 0.0;
    ASSERT_TRUE(result->getTimeFreq(1, frequency));
    EXPECT_NEAR(frequency / expected, 1.0, 0.03) << frequency << " for " << expected;
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A narrow plate (b = L / 10) clamped along x = 0 and loaded by a force P across its face, spread
// over the face by area: a cantilever under the line load P / L, whose free edge sinks by
// P L^3 / (8 E I), I = b t^3 / 12. Quadratic shells: ccx's linear triangles, expanded to wedges
// one layer thick, lock in bending (measured: half the sink). Pressed by p on the face, whose
// normal is +z, the pressure pushes against the normal, as on a solid's face: the same sink with
// P = p L b, and the root holds P up. The CalculiX and Abaqus decks of the pressure were refused
// ("has no faces in the mesh file"): the mesh file gave a shell pressure's group as a node set.
TEST_F(ShellPlateStudyTest, AStripLoadedAcrossItsFaceSinksByPL3Over8EI) {
  useSystem(1);
  const double P = 10.0, w = L / 10;
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed ? "pressed" : "force");
    Fem::FemPart* plate = meshedShellPlate("Strip", L, w, t, true, L / 40);
    ASSERT_FALSE(HasFailure());
    auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, edgeAt(plate, 0, 0.0));
    root->RotationConstraint.set_value(true, true, true);
    if (pressed) {
      addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, "Face1")
          ->NormalPressure.set_value(P / (L * w));
    } else {
      auto* load = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Load", plate, "Face1");
      load->ForceZ.set_value(-P);
      load->setZeroIfBlank();
    }
    ASSERT_FALSE(HasFailure());
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> sink = nodal(1, "W"), rz = nodal(1, "RFZ");
    ASSERT_EQ(sink.size(), nodes.size());
    ASSERT_EQ(rz.size(), nodes.size());
    const double expected = P * L * L * L / (8.0 * kE * w * t * t * t / 12.0);
    int tips = 0;
    double held = 0.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      if (std::abs(xyz[0] - L) < 1e-9) {
        EXPECT_NEAR(sink[i] / -expected, 1.0, 0.03) << "node " << id << ": " << sink[i];
        ++tips;
      }
      if (std::abs(xyz[0]) < 1e-9) held += rz[i];
      ++i;
    }
    EXPECT_GT(tips, 1);
    // ccx leaves out of the reactions of a shell's clamped nodes the share of the load that its
    // expanded elements put straight onto them: 0.4 % of the pressure, 0.02 % of the force.
    EXPECT_NEAR(held, P, 1e-2 * P);
    if (pressed) {
      const fs::path abaqus = studyFolder() / "abaqus-pressed-strip";
      fs::create_directories(abaqus);
      EXPECT_TRUE(exportDeck("Abaqus", abaqus)) << errors();
      EXPECT_NE(femtest::fileText((abaqus / "abaqus_korvan.inp").string()).find("_S2, P, 100"), std::string::npos);
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}

// The plate on rollers at x = 0 and y = 0, its body brought from 20 to 120 degC, grows freely in
// its plane by alpha dT: u = alpha dT x, v = alpha dT y. Linear and quadratic shells.
TEST_F(ShellPlateStudyTest, AHeatedPlateGrowsFreelyByAlphaDeltaT) {
  useSystem(1);
  const double alpha = 1.2e-5, dT = 100.0;
  steelExpands(alpha);
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    Fem::FemPart* plate = heatedPlateOnRollers(quadratic, dT);
    ASSERT_TRUE(plate && !HasFailure());
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V");
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    const double strain = alpha * dT;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(u[i], strain * xyz[0], 1e-4 * strain * L) << "node " << id;
      EXPECT_NEAR(v[i], strain * xyz[1], 1e-4 * strain * L) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}

// The heated plate of the test above held along x at its far end too (x = L) cannot grow along x:
// it carries sigma_xx = -E alpha dT (-252 MPa) and nothing across, and widens by
// (1 + nu) alpha dT y. Linear and quadratic shells.
TEST_F(ShellPlateStudyTest, AHeatedPlateHeldAtBothEndsCarriesMinusEAlphaDeltaT) {
  useSystem(1);
  const double alpha = 1.2e-5, dT = 100.0, strain = alpha * dT, sigma = -kE * strain;
  steelExpands(alpha);
  for (bool quadratic : {false, true}) {
    SCOPED_TRACE(quadratic ? "quadratic" : "linear");
    Fem::FemPart* plate = heatedPlateOnRollers(quadratic, dT);
    ASSERT_TRUE(plate && !HasFailure());
    hold("Far", plate, edgeAt(plate, 0, L), {0});
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), sx = nodal(1, "SIG00"), sy = nodal(1, "SIG11");
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    ASSERT_EQ(sx.size(), nodes.size());
    ASSERT_EQ(sy.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(u[i], 0.0, 1e-4 * strain * L) << "node " << id;
      EXPECT_NEAR(v[i], (1.0 + kNu) * strain * xyz[1], 1e-4 * strain * L) << "node " << id;
      EXPECT_NEAR(sx[i], sigma, 1e-4 * std::abs(sigma)) << "node " << id;
      EXPECT_NEAR(sy[i], 0.0, 1e-4 * std::abs(sigma)) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}

// A quarter of a thin disk of radius R spinning at omega about its axis (z), on symmetry rollers
// along x = 0 and y = 0, is the rotating disk of plane stress: it grows by
// u(r) = rho omega^2 r (1 - nu) ((3 + nu) R^2 - (1 + nu) r^2) / (8 E), at the rim by
// rho omega^2 R^3 (1 - nu) / (4 E). Quadratic shells, in SI and in mm-t-s.
TEST_F(ShellPlateStudyTest, ASpinningDiskGrowsAsThePlaneStressDisk) {
  const double R = 0.5, omega = 100.0;  // rad/s
  const gp_Circ circle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), R);
  BRepBuilderAPI_MakeWire wire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(R, 0, 0)).Edge(),
                               BRepBuilderAPI_MakeEdge(circle, 0.0, M_PI / 2).Edge(),
                               BRepBuilderAPI_MakeEdge(gp_Pnt(0, R, 0), gp_Pnt(0, 0, 0)).Edge());
  ASSERT_TRUE(wire.IsDone());
  // By ccx on quadratic triangles, by our FrontISTR program on linear ones.
  for (bool front : {false, true}) {
    SCOPED_TRACE(front ? "our FrontISTR program" : "ccx");
    Fem::FemPart* disk = addPart(BRepBuilderAPI_MakeFace(wire.Wire()).Shape(), "Disk");
    disk->StructureType.set_value(1L);  // shell
    disk->Thickness.set_value(t);
    group->Quadratic.set_value(!front);
    meshAll(front ? R / 16 : R / 8);
    ASSERT_TRUE(group->isPartMeshed(disk->getObjectId())) << errors();
    hold("AlongY", disk, edgeAt(disk, 0, 0.0), {0, 2});
    hold("AlongX", disk, edgeAt(disk, 1, 0.0), {1, 2});
    auto* spin = addCondition<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin", disk, "Body1");
    ASSERT_NE(spin, nullptr);
    const struct {
      int system;
      double metre;     // a metre in the system's length
      int angular;      // the unit of angular velocity: 441 rad/s, 448 rpm
      double spin;      // omega in that unit
    } cases[] = {{1, 1.0, 441, omega}, {3, 1000.0, 441, omega}, {1, 1.0, 448, omega * 30 / M_PI}};
    for (const auto& [system, metre, angular, given] : cases) {
      SCOPED_TRACE(std::to_string(system) + ", unit " + std::to_string(angular));
      useSystem(system);
      kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity = kvUnit::UnitType(angular);
      spin->AngularVelocity.set_value(given);
      solveByCcxOrFrontIstr(front);
      ASSERT_EQ(solution->getSolvedState(), front ? 11 : 28);
      ASSERT_TRUE(readStudyResults(front));
      const std::map<unsigned, std::vector<double>> nodes =
          meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
      ASSERT_FALSE(nodes.empty());
      const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V");
      ASSERT_EQ(u.size(), nodes.size());
      ASSERT_EQ(v.size(), nodes.size());
      // The disk is R of the system's length: in metres R / metre, its growth in that length.
      const double Rm = R / metre;
      const double rim = kRho * omega * omega * Rm * Rm * Rm * (1 - kNu) / (4 * kE) * metre;
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        const double r = std::hypot(xyz[0], xyz[1]) / R * Rm;  // the mesh file's lengths are the deck's
        const double grown = std::hypot(u[i], v[i]);
        const double expected =
            kRho * omega * omega * r * (1 - kNu) * ((3 + kNu) * Rm * Rm - (1 + kNu) * r * r) / (8 * kE) * metre;
        EXPECT_NEAR(grown, expected, 0.01 * rim) << "node " << id << " at r " << r;
        ++i;
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
    clearStudy();
    disk->suppress();
  }
}

// Thin vessels of shells pressed from inside by p, on symmetry rollers at their cuts x = 0,
// y = 0 and z = 0: a quarter of an open cylinder of radius R (its ends free) carries the hoop
// stress p R / t and no axial stress, grows by p R^2 / (E t) and shortens along its axis by
// nu p R / (E t) of its length; an eighth of a sphere carries p R / (2 t) along every tangent
// and grows by (1 - nu) p R^2 / (2 E t). A pressure pushes against the normal of the face it is
// on, which the vessel's own surface gives. ccx solves quadratic triangles at R / 8, within
// 0.7 % of the growth and 2 % of the stress at every node. Our FrontISTR program solves flat
// linear triangles, whose kinks scatter the growth about its mean node by node: at R / 32 by
// 7.6 % and the stress by 4.6 % at most (37 % and 8 % at R / 16), the mean growth within 0.1 %.
TEST_F(ShellPlateStudyTest, AThinCylinderOrSpherePressedFromInsideCarriesItsHoopStressPROverT) {
  const double R = 1.0, p = 1e5;
  const gp_Ax3 axis(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
  const struct {
    const char* what;
    TopoDS_Shape shape;
    bool sphere;
  } vessels[] = {
      {"cylinder", BRepBuilderAPI_MakeFace(gp_Cylinder(axis, R), 0.0, M_PI / 2, 0.0, R).Shape(), false},
      {"sphere", BRepBuilderAPI_MakeFace(gp_Sphere(axis, R), 0.0, M_PI / 2, 0.0, M_PI / 2).Shape(), true}};
  for (const auto& vessel : vessels) {
    for (bool front : {false, true}) {
      SCOPED_TRACE(std::string(vessel.what) + (front ? " by our FrontISTR program" : " by ccx"));
      Fem::FemPart* shell = addPart(vessel.shape, "Vessel");
      shell->StructureType.set_value(1L);  // shell
      shell->Thickness.set_value(t);
      group->Quadratic.set_value(!front);
      meshAll(front ? R / 32 : R / 8);
      ASSERT_TRUE(group->isPartMeshed(shell->getObjectId())) << errors();
      // The cylinder's cuts are straight lines along its axis: held across alone, the quarter
      // could turn about the axis through (R, R); their turn about the axis is held too.
      for (Fem::FemBCDisplacement* cut :
           {hold("CutX", shell, edgeAt(shell, 0, 0.0), {0}), hold("CutY", shell, edgeAt(shell, 1, 0.0), {1})}) {
        if (vessel.sphere) continue;
        cut->RotationZ.setLoadValueType_NoEvent(kvGph::Constant);
        cut->RotationZ.set_value(0.0);
      }
      hold("Base", shell, edgeAt(shell, 2, 0.0), {2});
      // The face's normal at a point of it, against the outward radius there: +1 or -1.
      const TopoDS_Face face = TopoDS::Face(vessel.shape);
      BRepGProp_Face surface(face);
      double u0, u1, v0, v1;
      surface.Bounds(u0, u1, v0, v1);
      gp_Pnt at;
      gp_Vec normal;
      surface.Normal(0.5 * (u0 + u1), 0.5 * (v0 + v1), at, normal);
      const gp_Vec radius = vessel.sphere ? gp_Vec(at.X(), at.Y(), at.Z()) : gp_Vec(at.X(), at.Y(), 0.0);
      const double outward = normal.Dot(radius) > 0 ? 1.0 : -1.0;
      auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Inside", shell, "Face1");
      ASSERT_NE(press, nullptr);
      // In SI and in mm-t-s, the vessel R of the system's length: the deck's lengths, stresses
      // and pressures are the system's.
      for (const auto& [system, metre, pascal] : {std::tuple{1, 1.0, 1.0}, std::tuple{3, 1000.0, 1e-6}}) {
        SCOPED_TRACE(system);
        useSystem(system);
        press->NormalPressure.set_value(-outward * p * pascal);
        solveByCcxOrFrontIstr(front);
        ASSERT_EQ(solution->getSolvedState(), front ? 11 : 28);
        ASSERT_TRUE(readStudyResults(front)) << errors();
        const std::map<unsigned, std::vector<double>> nodes =
            meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
        const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
        const std::vector<double> sxx = nodal(1, "SIG00"), syy = nodal(1, "SIG11"), szz = nodal(1, "SIG22"),
                                  sxy = nodal(1, "SIG01"), vm = nodal(1, "SIGVM");
        ASSERT_FALSE(nodes.empty());
        for (const std::vector<double>* values : {&u, &v, &w, &sxx, &syy, &szz, &sxy, &vm})
          ASSERT_EQ(values->size(), nodes.size());
        // In the deck's stress and length; R and t in metres are R / metre and t / metre.
        const double Rm = R / metre, tm = t / metre;
        const double hoop = (vessel.sphere ? p * Rm / (2 * tm) : p * Rm / tm) * pascal;
        const double grown =
            (vessel.sphere ? (1 - kNu) * p * Rm * Rm / (2 * kE * tm) : p * Rm * Rm / (kE * tm)) * metre;
        const double moved = front ? 0.08 : 0.01, stressed = front ? 0.05 : 0.025;
        std::size_t i = 0;
        double mean = 0.0;
        for (const auto& [id, xyz] : nodes) {
          const double rho = std::hypot(xyz[0], xyz[1]);
          const gp_Vec out = vessel.sphere ? gp_Vec(xyz[0], xyz[1], xyz[2]) / R : gp_Vec(xyz[0], xyz[1], 0.0) / rho;
          const double radial = u[i] * out.X() + v[i] * out.Y() + w[i] * out.Z();
          mean += radial / double(nodes.size());
          EXPECT_NEAR(radial, grown, moved * grown) << "node " << id;
          if (!vessel.sphere) {
            EXPECT_NEAR(w[i], -kNu * hoop / (kE * pascal) * xyz[2], moved * grown) << "node " << id;
          }
          // The stress along the parallel, and the sum of the normal stresses (the stress across
          // the wall is about 0): twice the hoop stress on the sphere, the hoop stress alone on
          // the cylinder.
          if (rho > 0.1 * R) {
            const double c = xyz[0] / rho, s = xyz[1] / rho;
            const double along = sxx[i] * s * s - 2 * sxy[i] * s * c + syy[i] * c * c;
            EXPECT_NEAR(along, hoop, stressed * hoop) << "node " << id;
          }
          const double sum = vessel.sphere ? 2 * hoop : hoop;
          EXPECT_NEAR(sxx[i] + syy[i] + szz[i], sum, stressed * sum) << "node " << id;
          // The hoop stress alone on the cylinder, two equal ones on the sphere: von Mises is the
          // hoop stress on both, and the pressure across the wall, up to t / R of it, adds to it.
          EXPECT_NEAR(vm[i], hoop, (stressed + t / R) * hoop) << "node " << id;
          ++i;
        }
        EXPECT_NEAR(mean, grown, 0.01 * grown);
        // The table of the von Mises stress the user sees spans the hoop stress in the system's
        // unit.
        auto* shown = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemResultStress", "Stress"));
        ASSERT_NE(shown, nullptr);
        solution->Member.add_value(shown);
        shown->setParent(solution);
        shown->Type.set_value(6L);  // von Mises
        kvGph::EditorCoreData* table = femstand::reloadedTable(*shown);
        ASSERT_TRUE(table && table->rowCount() == 2);
        const double seen = Fem::deckValueInUnit(solution, kvUnit::kvqStress, table->getUnitByColumn(2), hoop);
        for (int column : {2, 3})
          EXPECT_NEAR(table->getDblValByRowColumn(1, column), seen, (stressed + t / R) * seen) << column;
        kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      }
      clearStudy();
      shell->suppress();
    }
  }
}

// Two plates side by side, apart, of two thicknesses, each pulled by F like the plate above:
// each stretches by F L / (E b t) of its own thickness.
TEST_F(ShellPlateStudyTest, TwoPlatesOfTwoThicknessesEachStretchByTheirOwnFLOverEBT) {
  useSystem(1);
  const double F = 1000.0, thickness[] = {t, 3 * t}, offset[] = {0.0, 2 * b};
  Fem::FemPart* plates[2];
  for (int k = 0; k < 2; ++k) {
    plates[k] = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, offset[k], offset[k] + b).Shape(), k ? "B" : "A");
    plates[k]->StructureType.set_value(1L);  // shell
    plates[k]->Thickness.set_value(thickness[k]);
  }
  group->Quadratic.set_value(false);
  meshAll(L / 8);
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(group->isPartMeshed(plates[k]->getObjectId())) << errors();
    hold(k ? "RootB" : "RootA", plates[k], edgeAt(plates[k], 0, 0.0), {0, 2});
    hold(k ? "SideB" : "SideA", plates[k], edgeAt(plates[k], 1, offset[k]), {1, 2});
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", k ? "PullB" : "PullA", plates[k], edgeAt(plates[k], 0, L));
    pull->ForceX.set_value(F);
    pull->setZeroIfBlank();
  }
  ASSERT_FALSE(HasFailure());
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> u = nodal(1, "U");
  ASSERT_EQ(u.size(), nodes.size());
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    const int k = xyz[1] > 1.5 * b ? 1 : 0;
    const double strain = F / (kE * b * thickness[k]);
    EXPECT_NEAR(u[i], strain * xyz[0], 1e-3 * strain * L) << "node " << id << " of plate " << k;
    ++i;
  }

  // A probe on each plate's root names the nodes of that root in the solved mesh, whose
  // reactions add up to -F; a probe on the root's corner names the one node there.
  const std::vector<double> rx = nodal(1, "RFX");
  ASSERT_EQ(rx.size(), nodes.size());
  std::map<unsigned, std::size_t> position;
  for (const auto& [id, xyz] : nodes) position.emplace(id, position.size());
  auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
  ASSERT_NE(probe, nullptr);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k ? "B" : "A");
    const std::string corner = vertexAt(plates[k], 0.0, offset[k], 0.0);
    ASSERT_FALSE(corner.empty());
    const struct {
      std::string entity;
      std::size_t count;  // 0: any
    } scopes[] = {{edgeAt(plates[k], 0, 0.0), 0}, {corner, 1}};
    for (const auto& scope : scopes) {
      SCOPED_TRACE(scope.entity);
      probe->Geometry.set_values_no_event({plates[k]}, {scope.entity});
      std::vector<unsigned> ids;
      ASSERT_TRUE(probe->getNodeIdsByScoping(ids));
      ASSERT_FALSE(ids.empty());
      if (scope.count) {
        EXPECT_EQ(ids.size(), scope.count);
      }
      double sum = 0.0;
      for (unsigned id : ids) {
        const auto at = nodes.find(id);
        ASSERT_NE(at, nodes.end()) << "node " << id;
        EXPECT_NEAR(at->second[0], 0.0, 1e-9) << "node " << id;
        EXPECT_TRUE(at->second[1] >= offset[k] - 1e-9 && at->second[1] <= offset[k] + b + 1e-9)
            << "node " << id << " at y " << at->second[1];
        if (scope.count == 1) {
          EXPECT_NEAR(at->second[1], offset[k], 1e-9) << "node " << id;
        }
        sum += rx[position.at(id)];
      }
      if (!scope.count) {
        EXPECT_NEAR(sum, -F, 1e-4 * F);
      }
    }
  }
}

// A box and a plate side by side, apart, each on rollers and pulled by F along x: the box of
// side a stretches by F x / (E a^2), the plate by F x / (E b t), both read from the one result
// file that ccx writes for solids and shells together.
TEST_F(ShellPlateStudyTest, ABoxAndAPlateInOneStudyEachStretchByTheirOwnFLOverEA) {
  useSystem(1);
  const double F = 1000.0, a = 0.25, y0 = 2 * b;
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(t);
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, y0, 0.0), L, a, a).Shape(), "Box");
  group->Quadratic.set_value(false);
  meshAll(a);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  hold("PlateRoot", plate, edgeAt(plate, 0, 0.0), {0, 2});
  hold("PlateSide", plate, edgeAt(plate, 1, 0.0), {1, 2});
  hold("BoxRoot", box, faceAt(box, 0, 0.0), {0});
  hold("BoxSide", box, faceAt(box, 1, y0), {1});
  hold("BoxBase", box, faceAt(box, 2, 0.0), {2});
  auto* pullPlate = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "PullPlate", plate, edgeAt(plate, 0, L));
  pullPlate->ForceX.set_value(F);
  pullPlate->setZeroIfBlank();
  auto* pullBox = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "PullBox", box, faceAt(box, 0, L));
  pullBox->ForceX.set_value(F);
  pullBox->setZeroIfBlank();
  ASSERT_FALSE(HasFailure());
  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  const std::vector<double> u = nodal(1, "U");
  ASSERT_EQ(u.size(), nodes.size());
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    const bool inBox = xyz[1] > 1.5 * b;
    const double strain = F / (kE * (inBox ? a * a : b * t));
    EXPECT_NEAR(u[i], strain * xyz[0], 1e-3 * strain * L) << "node " << id << (inBox ? " of the box" : " of the plate");
    ++i;
  }
}

// A plate whose mesh was edited, one inside node taken away with its triangles, and a box
// beside it, each pulled along x by its own force on rollers at its root: the solved mesh's
// node ids have a gap there, and every later node's value stands one place before its id - 1
// in the result file's order. A probe on each root sums the reactions of its nodes found
// through the solution's node ids (the evaluator's road) and shows -F of that part.
TEST_F(ShellPlateStudyTest, ProbesOnAnEditedMeshWithAGapInItsNodeIdsSumTheirOwnNodes) {
  useSystem(1);
  const double a = 0.25, y0 = 2 * b, plateForce = 600.0, boxForce = 1000.0;
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(t);
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, y0, 0.0), L, a, a).Shape(), "Box");
  group->Quadratic.set_value(false);
  meshAll(a / 2);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  const std::string plateRoot = edgeAt(plate, 0, 0.0), boxRoot = faceAt(box, 0, 0.0);
  hold("PlateRoot", plate, plateRoot, {0, 2});
  hold("PlateSide", plate, edgeAt(plate, 1, 0.0), {1, 2});
  hold("BoxRoot", box, boxRoot, {0});
  hold("BoxSide", box, faceAt(box, 1, y0), {1});
  hold("BoxBase", box, faceAt(box, 2, 0.0), {2});
  auto* pullPlate = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "PullPlate", plate, edgeAt(plate, 0, L));
  pullPlate->ForceX.set_value(plateForce);
  pullPlate->setZeroIfBlank();
  auto* pullBox = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "PullBox", box, faceAt(box, 0, L));
  pullBox->ForceX.set_value(boxForce);
  pullBox->setZeroIfBlank();
  ASSERT_FALSE(HasFailure());

  // The edit: the plate's inside node of lowest id goes, with the triangles on it.
  KMESHMesh* plateMesh = group->getKMeshByPartId(plate->getObjectId());
  ASSERT_NE(plateMesh, nullptr);
  int inside = 0;
  for (KMDataNodeIteratorPtr it = plateMesh->get_data_mesh()->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    const bool within = n->X() > 0.2 * L && n->X() < 0.8 * L && n->Y() > 0.2 * b && n->Y() < 0.8 * b;
    if (within && (inside == 0 || n->get_id() < inside)) inside = int(n->get_id());
  }
  ASSERT_NE(inside, 0);
  const int plateHighest = int(plateMesh->get_data_mesh()->get_max_node_id());
  ASSERT_LT(inside, plateHighest);
  KMESHMeshEditor editor(plateMesh);
  ASSERT_EQ(editor.remove({inside}, true), 1);

  const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
  ASSERT_FALSE(nodes.empty());
  EXPECT_EQ(nodes.count(unsigned(inside)), 0u);
  ASSERT_GT(nodes.rbegin()->first, nodes.size()) << "the solved mesh's ids have a gap";
  const std::vector<double> rx = nodal(1, "RFX");
  ASSERT_EQ(rx.size(), nodes.size());
  // The result names its nodes: those of the solved mesh, in the result file's order.
  unsigned* resultIds = nullptr;
  solution->get_nodal_ids(&resultIds);
  ASSERT_NE(resultIds, nullptr);
  std::vector<unsigned> listed(resultIds, resultIds + rx.size());
  std::vector<unsigned> written;
  for (const auto& [id, xyz] : nodes) written.push_back(id);
  EXPECT_EQ(listed, written);

  const struct {
    Fem::FemPart* part;
    std::string root;
    double force;
  } probes[] = {{plate, plateRoot, plateForce}, {box, boxRoot, boxForce}};
  for (const auto& c : probes) {
    SCOPED_TRACE(c.part->Label.get_value());
    auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
    ASSERT_NE(probe, nullptr);
    probe->setParent(solution);
    probe->Type.set_value(0L);  // X
    probe->Geometry.set_values_no_event({c.part}, {c.root});
    std::vector<unsigned> ids;
    ASSERT_TRUE(probe->getNodeIdsByScoping(ids));
    ASSERT_FALSE(ids.empty());
    double sum = 0.0;
    for (unsigned id : ids) {
      const auto at = nodes.find(id);
      ASSERT_NE(at, nodes.end()) << "node " << id;
      EXPECT_NEAR(at->second[0], 0.0, 1e-9) << "node " << id << " is off the root";
      std::size_t position = 0;
      ASSERT_TRUE(kvRst::GetResultHub().get_node_position(solution->getObjectId(), probe->getResultSetNumber(), id,
                                                          position))
          << "node " << id;
      ASSERT_LT(position, rx.size());
      sum += rx[position];
    }
    probe->setOutputValue(sum, unsigned(ids.size()));
    probe->SetIsEvaluated(true);
    EXPECT_NEAR(probe->Value.get_value(), -c.force, 1e-4 * c.force);
  }
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
}

// A plate and a box, each pulled along x by a force that differs between two load steps, on
// rollers at their roots. A probe on each root sums the solved reactions of that root's nodes
// (the evaluator's road: the probe's node ids, its set, the hub's nodal "RFX" by 1-based id, the
// sum handed to the probe) and shows -F of that part and step in the force unit of the system,
// in SI, mm-t-s (its own deck) and CGS (an SI deck, shown in dyne), and again after the mesh is
// made anew.
TEST_F(ShellPlateStudyTest, ProbesOnAPlateAndABoxGiveEachStepsReactionInTheSystemsForce) {
  const double a = 0.25, y0 = 2 * b;
  const double plateForce[] = {0.0, 600.0, 1500.0}, boxForce[] = {0.0, 1000.0, 400.0};  // by table row
  settings->NumberOfSteps.set_value(2L);
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(t);
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, y0, 0.0), L, a, a).Shape(), "Box");
  group->Quadratic.set_value(false);
  meshAll(a);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  const std::string plateRoot = edgeAt(plate, 0, 0.0), boxRoot = faceAt(box, 0, 0.0);
  hold("PlateRoot", plate, plateRoot, {0, 2});
  hold("PlateSide", plate, edgeAt(plate, 1, 0.0), {1, 2});
  hold("BoxRoot", box, boxRoot, {0});
  hold("BoxSide", box, faceAt(box, 1, y0), {1});
  hold("BoxBase", box, faceAt(box, 2, 0.0), {2});
  const auto pull = [&](const char* label, Fem::FemPart* part, const std::string& where, const double* rows) {
    auto* force = addCondition<Fem::FemBCForce>("Fem::FemBCForce", label, part, where);
    for (Obj::PropertyBCForce* f : {&force->ForceY, &force->ForceZ}) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(0.0);
    }
    force->ForceX.setLoadValueType(kvGph::Tabular);
    kvGph::EditorCoreData* table = force->getCoreTableData();
    for (int row = 0; row < 3; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(0), rows[row]);
  };
  pull("PullPlate", plate, edgeAt(plate, 0, L), plateForce);
  pull("PullBox", box, faceAt(box, 0, L), boxForce);
  ASSERT_FALSE(HasFailure());

  const auto check = [&](const char* what) {
    SCOPED_TRACE(what);
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const fs::path folder = studyFolder();
    const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    const struct {
      Fem::FemPart* part;
      std::string root;
      const double* force;
    } probes[] = {{plate, plateRoot, plateForce}, {box, boxRoot, boxForce}};
    for (const auto& c : probes) {
      SCOPED_TRACE(c.part->Label.get_value());
      // Made in the current system, as a user adds it: its value shows that system's force.
      auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
      ASSERT_NE(probe, nullptr);
      probe->setParent(solution);
      probe->Type.set_value(0L);  // X
      ASSERT_EQ(probe->getSolverProbeComponents(), std::vector<std::string>{"RFX"});
      probe->Geometry.set_values_no_event({c.part}, {c.root});
      std::vector<unsigned> ids;
      ASSERT_TRUE(probe->getNodeIdsByScoping(ids));
      ASSERT_FALSE(ids.empty());
      for (unsigned id : ids) {
        const auto at = nodes.find(id);
        ASSERT_NE(at, nodes.end()) << "node " << id;
        EXPECT_NEAR(at->second[0], 0.0, 1e-9) << "node " << id << " is off the root";
      }
      for (long set : {1L, 2L}) {
        SCOPED_TRACE(set);
        probe->SetNumber.set_value(set);
        ASSERT_EQ(probe->getResultSetNumber(), unsigned(set));
        ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, probe->getResultSetNumber()));
        const std::vector<double> rx = nodal(probe->getResultSetNumber(), "RFX");
        ASSERT_EQ(rx.size(), nodes.size());
        double sum = 0.0;
        for (unsigned id : ids) sum += rx.at(id - 1);
        probe->setOutputValue(sum, unsigned(ids.size()));
        probe->SetIsEvaluated(true);
        EXPECT_NEAR(probe->Value.get_value(), -c.force[set], 1e-4 * c.force[set]);
        EXPECT_EQ(probe->Nodes.get_value(), long(ids.size()));
        // The step's end time, in seconds, as the run gave it.
        EXPECT_EQ(probe->getResultTimeFreq(), "Time: " + std::to_string(set));
        // The step by its end time names the same set.
        probe->ResultBy.set_value(1L);
        probe->Time.set_value(double(set));
        EXPECT_EQ(probe->getResultSetNumber(), unsigned(set));
        probe->ResultBy.set_value(0L);
      }
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  };
  for (const auto& [system, name] : {std::pair{1, "SI"}, std::pair{3, "mm-t-s"}, std::pair{6, "CGS"}}) {
    useSystem(system);
    check(name);
  }
  // The mesh made anew, finer: the probes name the nodes of the new mesh.
  useSystem(1);
  meshAll(a / 2);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  check("new mesh");
}

// A strip whose root is held in place and turned by a small angle theta about y, nothing else
// on it: it turns as a rigid body, w = -theta x. The angle is given in degrees and in radians.
// A support on the whole body of a shell, alone and beside a box's whole body: every deck's
// group of it holds every node of its bodies, here all the nodes of the written mesh. The group
// of a whole body held the body's volumes, which a shell has none of: the FrontISTR control file
// and the OpenRadioss deck named a group of the plate that their meshes lacked, and the support
// of both bodies held the box alone.
TEST_F(ShellPlateStudyTest, ASupportOnTheWholeBodyOfAShellHoldsAllItsNodesInEveryDeck) {
  useSystem(1);
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 0.5, 0.5, 0.5).Shape(), "Box");
  Fem::FemPart* plate = meshedPlate(false);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  auto* flat = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Flat", plate, "Body1");
  const std::string name = "ID_" + std::to_string(flat->getObjectId());
  for (const bool both : {false, true}) {
    SCOPED_TRACE(both ? "the plate and the box" : "the plate alone");
    if (both) flat->Geometry.set_values_no_event({plate, box}, {"Body1", "Body1"});
    box->Suppressed.set_value(!both);
    meshAll(L / 8);
    markReady();
    console.errors.clear();

    // FrontISTR: the !BOUNDARY's group, a node group or the nodes of an element group.
    const fs::path fstr = studyFolder() / (both ? "fstr-both" : "fstr-plate");
    ASSERT_TRUE(exportDeck("FrontISTR", fstr)) << errors();
    const fstrTest::ControlFile control = fstrTest::parseControl(femtest::fileText((fstr / "fstr_korvan.cnt").string()));
    bool named = false;
    for (const fstrTest::Card* card : control.all("BOUNDARY"))
      for (const auto& d : card->data) named = named || (!d.empty() && d[0] == name);
    EXPECT_TRUE(named) << name;
    const fstrTest::ControlFile mesh = fstrTest::parseControl(femtest::fileText((fstr / "fstr_korvan.avs").string()));
    std::map<long, std::vector<long>> elements;
    std::size_t nodes = 0;
    for (const fstrTest::Card* card : mesh.all("NODE")) nodes += card->data.size();
    for (const fstrTest::Card* card : mesh.all("ELEMENT"))
      for (const auto& d : card->data)
        for (std::size_t k = 1; k < d.size(); ++k) elements[std::stol(d[0])].push_back(std::stol(d[k]));
    std::set<long> held;
    for (const char* kind : {"NGROUP", "EGROUP"})
      for (const fstrTest::Card* card : mesh.all(kind)) {
        const auto param = card->params.find(kind == std::string("NGROUP") ? "NGRP" : "EGRP");
        if (param == card->params.end() || param->second != name) continue;
        for (const auto& d : card->data)
          for (const std::string& f : d) {
            if (f.empty()) continue;
            if (kind == std::string("NGROUP")) held.insert(std::stol(f));
            else for (long n : elements[std::stol(f)]) held.insert(n);
          }
      }
    EXPECT_GT(nodes, 0u);
    EXPECT_EQ(held.size(), nodes) << "FrontISTR's " << name;

    // OpenRadioss: the /BCS's node group.
    const fs::path radioss = studyFolder() / (both ? "radioss-both" : "radioss-plate");
    ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(radioss.string()))) << errors();
    const std::string include = femtest::fileText((radioss / "radioss_korvan.inc").string());
    std::size_t written = 0;  // the lines of the /NODE block, one node each
    {
      std::istringstream in(include.substr(include.find("\n/NODE\n") + 7));
      std::string line;
      while (std::getline(in, line) && !line.empty() && line[0] != '#' && line[0] != '/') ++written;
    }
    EXPECT_EQ(written, nodes);
    const std::string starter = femtest::fileText((radioss / "radioss_korvan_0000.rad").string());
    std::smatch bcs;
    ASSERT_TRUE(std::regex_search(starter, bcs, std::regex("/BCS/" + std::to_string(flat->getObjectId()) +
                                                            "\\nFlat\\n#[^\\n]*\\n\\s*111 000\\s+0\\s+(\\d+)")))
        << starter;
    const std::vector<long> grnod = radiossTest::radiossIds(include, "/GRNOD/NODE/" + bcs[1].str());
    EXPECT_EQ(std::set<long>(grnod.begin(), grnod.end()).size(), grnod.size());
    EXPECT_EQ(grnod.size(), written) << "OpenRadioss' group " << bcs[1].str();
  }
}

TEST_F(ShellPlateStudyTest, AStripWhoseRootIsTurnedTurnsAsARigidBody) {
  useSystem(1);
  Fem::FemPart* plate = meshedShellPlate("Strip", L, L / 10, t, true, L / 20);
  ASSERT_FALSE(HasFailure());
  const double theta = 1e-3;  // rad
  const struct {
    int unit;      // 301 radians, 302 degrees
    double angle;  // theta in that unit
  } cases[] = {{301, theta}, {302, theta * 180 / M_PI}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    kvUnit::UnitsHub::_pcSingleton->systems.angle = kvUnit::UnitType(c.unit);
    auto* root = hold("Root", plate, edgeAt(plate, 0, 0.0), {0, 1, 2});
    root->RotationY.setLoadValueType_NoEvent(kvGph::Constant);
    root->RotationY.set_value(c.angle);
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty()) << femtest::fileText((studyFolder() / "calculix_korvan.inp").string());
    const std::vector<double> w = nodal(1, "W");
    ASSERT_EQ(w.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(w[i], -theta * xyz[0], 1e-3 * theta * L) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
  }
}

// The plate under its own weight pulling away from its root (standard gravity along +x), on
// rollers at x = 0 and y = 0, of a material without lateral contraction (nu = 0, which leaves
// no shear in the plate), is in uniaxial membrane stress rho g (L - x): it stretches by
// u = rho g (L x - x^2 / 2) / E, whatever its thickness. SI and mm-t-s, read in the system's
// length.
TEST_F(ShellPlateStudyTest, APlateHangingFromItsRootStretchesByRhoGLSquaredOverTwoE) {
  auto* stiff = addElasticMaterial("NoContraction", kE, 0.0, kRho);
  ASSERT_NE(stiff, nullptr);
  auto* gravity = dynamic_cast<Fem::FemEarthGravity*>(project->add_object("Fem::FemEarthGravity", "Weight"));
  ASSERT_NE(gravity, nullptr);
  gravity->setParent(study);
  study->Member.add_value(gravity);
  gravity->Direction.set_value(0L);  // +X
  // By ccx on quadratic triangles and by our FrontISTR program on linear ones.
  for (bool front : {false, true}) {
    SCOPED_TRACE(front ? "our FrontISTR program" : "ccx");
    std::swap(steel, stiff);
    Fem::FemPart* plate = meshedPlate(!front);
    std::swap(steel, stiff);
    ASSERT_FALSE(HasFailure());
    plateOnRollers(plate);
    for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
      SCOPED_TRACE(system);
      switchSystem(system);
      const double stretch = kRho * 9.807 * (L / metre) * (L / metre) / (2 * kE) * metre;
      solveByCcxOrFrontIstr(front);
      ASSERT_EQ(solution->getSolvedState(), front ? 11 : 28);
      ASSERT_TRUE(readStudyResults(front));
      const std::map<unsigned, std::vector<double>> nodes =
          meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
      ASSERT_FALSE(nodes.empty());
      const std::vector<double> u = nodal(1, "U");
      ASSERT_EQ(u.size(), nodes.size());
      const kvUnit::UnitType length = Fem::FemTableDataHelper::unitOf(kvUnit::kvqLength);
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        const double x = xyz[0] / L * (L / metre);  // in metres; the mesh file's lengths are the deck's
        const double expected = kRho * 9.807 * (L / metre * x - x * x / 2) / kE * metre;
        EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqLength, length, u[i]), expected, 1e-2 * stretch)
            << "node " << id;
        ++i;
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
    for (Obj::ProjectObject* member : study->Member.get_values())
      if (member != gravity) {
        study->Member.delete_value(member);
        member->suppress();
      }
    plate->suppress();
  }
}

}  // namespace


namespace {

/// Every match of the pattern in the text: the groups 1 and 2 of each.
std::vector<std::pair<std::string, std::string>> pairs(const std::string& text, const char* pattern) {
  std::vector<std::pair<std::string, std::string>> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.emplace_back((*it)[1].str(), (*it)[2].str());
  return found;
}

/// The ids of the numbers in the lines after "*ELEMENT" (or a card that starts so, as "*ELEMENT,
/// TYPE=S4,": the elements of that type) or "*ELSET, ELSET=name" of an Abaqus file, up to the next
/// card.
std::vector<unsigned> abaqusIds(const std::string& text, const std::string& card) {
  std::vector<unsigned> ids;
  std::istringstream in(text);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("**", 0) == 0) continue;
    if (!line.empty() && line[0] == '*') {
      inside = line.rfind(card, 0) == 0 && (card != "*ELSET" || line == card);
      if (card == "*ELEMENT") inside = line.rfind("*ELEMENT", 0) == 0;
      continue;
    }
    if (!inside) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    unsigned id = 0;
    if (card.rfind("*ELEMENT", 0) == 0) {
      if (fields >> id) ids.push_back(id);
    } else {
      while (fields >> id) ids.push_back(id);
    }
  }
  return ids;
}

// The CalculiX deck takes shape parts only: a project holding a meshed STL part beside a box
// is refused, for the export as for the solve, naming the part (the deck was written without the
// bar's elements and reported written); with the STL part suppressed the box is solved.
TEST_F(StudySolveTest, TheCalculiXDeckRefusesAnStlPartNamingIt) {
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, 2.0, 100.0);
  Fem::FemSurfaceMesh* bar = importStlBar(0.5, 2.0, true);
  ASSERT_NE(bar, nullptr);
  bar->Label.set_value("Bracket");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(bar->getObjectId())) << errors();
  useSystem(1);
  const std::string refusal = "cannot write the CalculiX deck: the surface-mesh part \"Bracket\"";
  const fs::path folder = studyFolder() / "stl-ccx";
  markReady();
  console.errors.clear();
  EXPECT_FALSE(solution->exportCalculiXSolverScripts(QString::fromStdString(folder.string())));
  EXPECT_NE(errors().find(refusal), std::string::npos) << errors();
  EXPECT_FALSE(fs::exists(folder / "calculix_korvan.inp"));
  EXPECT_FALSE(fs::exists(folder / "mesh_korvan.inp"));
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(solution->getSolvedState(), 28);
  EXPECT_NE(errors().find(refusal), std::string::npos) << errors();

  bar->suppress();
  meshAll(0.5);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 28) << errors();
}

// A FrontISTR heat solution takes each part's conductivity and, transient, its density and
// specific heat from the mesh file's material items: an export, which passes no material check,
// wrote a material without them with the items empty, and our FrontISTR program stops on such a
// material. The export is refused, naming the property, the material and the part, before the
// control file is written; a steady study needs the conductivity alone, and is solved without
// the other two.
TEST_F(StudySolveTest, AFrontIstrHeatExportRefusesAMaterialWithoutTheItemsOfItsStudy) {
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  useFrontIstr();
  const double side = 0.1;
  Fem::FemPart* box = meshedBox(side, side, side, side / 2);
  ASSERT_FALSE(HasFailure());
  auto* wall = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", box, faceAt(box, 2, 0.0));
  wall->Temperature.set_value(celsius(100.0));
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  kvMat::MyMaterial* held = steel->getMyMaterial();
  const struct {
    const char* what;
    kvMat::MatPropertyType removed;
    long analysis;  // 0 steady, 1 transient
    const char* refusal;  // null: written
  } cases[] = {
      {"steady, no conductivity", kvMat::MatPropertyType::IsotropicThermalConductivity, 0,
       "the material \"Steel\" of the part \"Box\" has no thermal conductivity"},
      {"steady, no specific heat", kvMat::MatPropertyType::SpecificHeatCp, 0, nullptr},
      {"steady, no density", kvMat::MatPropertyType::Density, 0, nullptr},
      {"transient, no specific heat", kvMat::MatPropertyType::SpecificHeatCp, 1,
       "the material \"Steel\" of the part \"Box\" has no specific heat"},
      {"transient, no density", kvMat::MatPropertyType::Density, 1,
       "the material \"Steel\" of the part \"Box\" has no density"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    project->AnalysisType.set_value(c.analysis);
    kvMat::MyMaterialProperty* property = held->getMatProperty(c.removed);
    ASSERT_NE(property, nullptr);
    property->getSuppressProperty()->setValue(true);
    const fs::path folder = studyFolder() / ("heat-export-" + std::to_string(&c - cases));
    markReady();
    console.errors.clear();
    EXPECT_EQ(exportDeck("FrontISTR", folder), c.refusal == nullptr) << errors();
    if (c.refusal) {
      EXPECT_NE(errors().find(c.refusal), std::string::npos) << errors();
      EXPECT_FALSE(fs::exists(folder / "fstr_korvan.cnt"));
    } else {
      // A steady study stores no heat: our FrontISTR program solves the part without the item.
      markReady();
      console.errors.clear();
      solution->solve();
      EXPECT_EQ(solution->getSolvedState(), 21) << errors();
    }
    property->getSuppressProperty()->setValue(false);
  }
}

// A heat study of an STL bar whose material has no thermal conductivity: the run was started and
// our FrontISTR program stopped on the material; it is refused before anything is written, as
// for a shape part, naming the material.
TEST_F(StudySolveTest, AHeatStudyOfAnStlBarWithoutAConductivityIsRefusedBeforeItsRun) {
  Fem::FemSurfaceMesh* bar = meshedStlBar(0.5, 2.0, true);
  ASSERT_NE(bar, nullptr);
  project->PhysicsType.set_value(1L);  // thermal
  useSystem(1);
  useFrontIstr();
  steel->getMyMaterial()->removeMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity);
  expectRefusedBeforeTheRun("'thermal conductivity' is not found in material object Steel", {"fstr_korvan.cnt"});
}

// A surface-mesh part marked rigid gets no reference node for its rigid body, however often it
// is meshed: the study is refused naming the part and what to do, where it told the user to mesh
// the part again, which cannot help. Each deck is refused before a file is written.
TEST_F(StudySolveTest, ARigidStlPartIsRefusedWithoutBeingToldToMeshItAgain) {
  Fem::FemSurfaceMesh* bar = meshedStlBar(0.5, 2.0, true);
  ASSERT_NE(bar, nullptr);
  bar->RigidBody.set_value(true);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(bar->getObjectId())) << errors();
  useSystem(1);
  for (const char* solver : {"FrontISTR", "OpenRadioss"}) {
    SCOPED_TRACE(solver);
    markReady();
    console.errors.clear();
    const fs::path folder = studyFolder() / "rigid-stl" / solver;
    EXPECT_FALSE(exportDeck(solver, folder));
    EXPECT_TRUE(console.anyErrorContains("the surface-mesh part \"Bar\" is marked rigid, and its mesh holds no "
                                         "reference node for a rigid body; clear its \"Rigid Body\""))
        << errors();
    EXPECT_EQ(errors().find("mesh it again"), std::string::npos) << errors();
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder));
  }
}

// The same STL bar goes into the FrontISTR mesh with its tetrahedra (a solid section of its own
// naming a material of the control file, of the steel's modulus); it was left out with a
// message, and the mesh came out without elements.
TEST_F(StudySolveTest, AnStlBarGoesIntoTheFrontIstrMeshWithItsTetrahedraAndMaterial) {
  Fem::FemSurfaceMesh* bar = meshedStlBar(0.5, 2.0, true);
  ASSERT_NE(bar, nullptr);
  useSystem(1);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "fstr-stl";
  ASSERT_TRUE(solution->exportFrontISTRScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string mesh = femtest::fileText((folder / "fstr_korvan.avs").string());
  const std::string control = femtest::fileText((folder / "fstr_korvan.cnt").string());
  const std::string part = "ID_" + std::to_string(bar->getObjectId());
  std::smatch section;
  ASSERT_TRUE(std::regex_search(mesh, section, std::regex("!SECTION, TYPE=SOLID, EGRP=" + part + ", MATERIAL=(ID_\\d+)")))
      << mesh.substr(0, 400);
  std::smatch elastic;
  ASSERT_TRUE(std::regex_search(control, elastic, std::regex("!MATERIAL, NAME=" + section[1].str() + "\n!ELASTIC\n\\s*([^,\n]+),")))
      << control;
  EXPECT_DOUBLE_EQ(std::stod(elastic[1].str()), kE);
  // The tetrahedra: the lines under the "!ELEMENT, TYPE=341" cards.
  long tetra = 0;
  std::istringstream in(mesh);
  std::string line;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("!", 0) == 0) {
      inside = line.rfind("!ELEMENT, TYPE=341", 0) == 0;
      continue;
    }
    if (inside && !line.empty()) ++tetra;
  }
  EXPECT_GT(tetra, 10);
  EXPECT_EQ(tetra, group->Elements.get_value());
}

// The STL bar goes into the Code_Aster mesh as the group its command file names, with its
// tetrahedra (gmsh's file read by meshio: as many as the mesh holds, together the bar's volume),
// and the command file assigns that group the steel's material; the bar was left out of the mesh.
TEST_F(StudySolveTest, AnStlBarGoesIntoTheCodeAsterMeshWithItsTetrahedraAndMaterial) {
  const double a = 0.5, L = 2.0;
  Fem::FemSurfaceMesh* bar = meshedStlBar(a, L, true);
  ASSERT_NE(bar, nullptr);
  useSystem(1);
  // The bar's free modes: a static study with no support would have nothing to solve against.
  project->AnalysisType.set_value(2L);  // modal
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "aster-stl";
  ASSERT_TRUE(solution->exportCodeAsterSolverScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string comm = femtest::fileText((folder / "korvan.comm").string());
  const std::string part = "ID_" + std::to_string(bar->getObjectId());
  std::smatch assigned;
  ASSERT_TRUE(std::regex_search(comm, assigned, std::regex("_F\\(GROUP_MA=\"" + part + "\", MATER=(MAT_\\d+)\\)"))) << comm;
  std::smatch elastic;
  ASSERT_TRUE(std::regex_search(comm, elastic, std::regex(assigned[1].str() + " = DEFI_MATERIAU\\(ELAS=_F\\(E=([^,]+),")))
      << comm;
  EXPECT_DOUBLE_EQ(std::stod(elastic[1].str()), kE);
  const QJsonObject read =
      femtest::runPythonJson("gmsh_groups.py", {QString::fromStdString((folder / "aster_korvan.msh").string())});
  const QString key = QString::fromStdString(part);
  EXPECT_GT(read[key + "/tetra"].toInt(), 10) << QJsonDocument(read).toJson().constData();
  EXPECT_EQ(read[key + "/tetra"].toInt(), group->Elements.get_value());
  EXPECT_NEAR(read[key + "/volume"].toDouble(), a * a * L, 1e-6 * a * a * L);
}

// The same STL bar goes into the APDL mesh with its tetrahedra under its own component and the
// material number of its part; it was left out with a message, and the mesh had no element.
TEST_F(StudySolveTest, AnStlBarGoesIntoTheApdlMeshWithItsTetrahedraAndMaterial) {
  Fem::FemSurfaceMesh* bar = meshedStlBar(0.5, 2.0, true);
  ASSERT_NE(bar, nullptr);
  useSystem(1);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "apdl-stl";
  ASSERT_TRUE(solution->exportApdlScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string mesh = femtest::fileText((folder / "apdlmesh_korvan.dat").string());
  const std::string head = "! part PART_" + std::to_string(bar->getObjectId()) + ", SOLID285, material " +
                           std::to_string(steel->getObjectId()) + "\n";
  const std::size_t at = mesh.find(head);
  ASSERT_NE(at, std::string::npos) << mesh.substr(0, 600);
  EXPECT_NE(mesh.find("MAT," + std::to_string(steel->getObjectId()) + "\n", at), std::string::npos);
  long tetra = 0;
  for (std::size_t e = mesh.find("\nEN,", at); e != std::string::npos; e = mesh.find("\nEN,", e + 1)) ++tetra;
  EXPECT_GT(tetra, 10);
  EXPECT_EQ(tetra, group->Elements.get_value());
}

// An STL part of the "Shell STL" kind is a surface of triangles without any thickness: the
// Abaqus and APDL meshes gave it a shell section of thickness 1, whatever the model, and the
// Code_Aster command file modelled it as a 3D solid, whose triangles carry no stiffness; each
// export reported success. The FrontISTR mesh writer stopped on it, naming the part by an id of
// its own and "shell kind 0 with 0 thickness value(s)". Each is refused, naming the part, before
// a file is written.
TEST_F(StudySolveTest, AnStlShellPartIsRefusedByTheDecksThatWouldGiveItAThickness) {
  Fem::FemSurfaceMesh* skin = importStlBar(0.5, 2.0, true);
  ASSERT_NE(skin, nullptr);
  skin->Label.set_value("Skin");
  skin->StructureType.set_value(1L);
  ASSERT_EQ(skin->getStructureType(), kvMsh::MeshTopoStlShell);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(skin->getObjectId())) << errors();
  useSystem(1);
  const struct {
    const char* solver;
    const char* deck;
  } decks[] = {{"Abaqus", "Abaqus deck"}, {"APDL", "APDL input"}, {"Code_Aster", "Code_Aster deck"},
               {"CalculiX", "CalculiX deck"}, {"FrontISTR", "FrontISTR deck"}};
  for (const auto& d : decks) {
    SCOPED_TRACE(d.solver);
    const fs::path folder = studyFolder() / "stl-shell" / d.solver;
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck(d.solver, folder));
    EXPECT_NE(errors().find(std::string("cannot write the ") + d.deck +
                            ": the surface-mesh shell part \"Skin\" has no thickness"),
              std::string::npos)
        << errors();
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      EXPECT_FALSE(entry.is_regular_file()) << entry.path().filename();
  }
}

// Results exported after a deck of another solver was written: that deck (LS-DYNA's, which
// leaves surface-mesh parts out) set the conditions up for its own mesh, and the export took the
// nodes' ids from it, so that the STL bar solved by ccx came out with no value at any node. The
// export places the values by the ids of the deck they were solved on: the files are the same.
TEST_F(StudySolveTest, ResultsExportedAfterADeckOfAnotherSolverStayOnTheirNodes) {
  const fs::path out = studyFolder().parent_path() / "exports after a deck";
  const std::string before = freeStlBarResultsExportedTo(out);
  ASSERT_FALSE(before.empty()) << solution->getSolvedState() << errors();
  const auto exported = [&](const char* name) { return exportedFirstSet(out, name); };
  // VTK's reader finds a value of the mode at every point (a NaN would not read as JSON).
  const QJsonObject read = femtest::runPythonJson("vtu_points.py", {QString::fromStdString((out / "before_00001.vtu").string())});
  ASSERT_EQ(read["W"].toArray().size(), read["z"].toArray().size());
  double largest = 0.0;
  for (const QJsonValue& w : read["W"].toArray()) largest = std::max(largest, std::abs(w.toDouble()));
  EXPECT_GT(largest, 0.0);
  // VTK's reader finds the bar: the mesh's nodes where the bar lies, a finite value of every
  // array at each of them, and forward tetrahedra, the mesh's own, filling the bar's volume.
  const QJsonObject cells = femtest::runPythonJson("vtu_cells.py", {QString::fromStdString((out / "before_00001.vtu").string())});
  const QString text = QString::fromUtf8(QJsonDocument(cells).toJson(QJsonDocument::Compact)).left(2000);
  EXPECT_EQ(cells["points"].toInt(), group->Nodes.get_value()) << text.toStdString();
  const double low[3] = {0, 0, 0}, high[3] = {0.5, 0.5, 2.0};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(cells["low"].toArray()[k].toDouble(), low[k], 1e-9) << k;
    EXPECT_NEAR(cells["high"].toArray()[k].toDouble(), high[k], 1e-9) << k;
  }
  int arrays = 0;
  for (auto it = cells.begin(); it != cells.end(); ++it) {
    if (!it.key().startsWith("tuples_")) continue;
    ++arrays;
    EXPECT_EQ(it.value().toInt(), cells["points"].toInt()) << it.key().toStdString();
    EXPECT_TRUE(cells["finite_" + it.key().mid(7)].toBool()) << it.key().toStdString();
  }
  EXPECT_GT(arrays, 0) << text.toStdString();
  const QJsonArray volumes = cells["volumes"].toArray();
  EXPECT_EQ(volumes.size(), group->Elements.get_value()) << text.toStdString();
  double volume = 0.0;
  int backward = 0;
  for (const QJsonValue& v : volumes) {
    backward += !(v.toDouble() > 0);
    volume += v.toDouble();
  }
  EXPECT_EQ(backward, 0);
  EXPECT_NEAR(volume, 0.5 * 0.5 * 2.0, 1e-9);
  writeLsDynaDeck();
  const std::string after = exported("after");
  EXPECT_TRUE(after == before) << "the export after the LS-DYNA deck differs from the one before it";
}

// The same run saved and opened again: the solution no longer holds the node ids of its run's
// deck, and the export worked them out by the solver of the last deck written, so after the
// LS-DYNA deck (which leaves the surface-mesh bar out) the values went off their nodes.
TEST_F(StudySolveTest, ResultsOfAReopenedRunExportedAfterADeckOfAnotherSolverStayOnTheirNodes) {
  const fs::path out = studyFolder().parent_path() / "exports of a reopened run";
  const std::string before = freeStlBarResultsExportedTo(out);
  ASSERT_FALSE(before.empty()) << solution->getSolvedState() << errors();
  const auto exported = [&](const char* name) { return exportedFirstSet(out, name); };

  const std::string file = application + "/reopened bar.kvdb";
  ASSERT_TRUE(saveAs(file));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopenedTheStudy(file)) << errors();
  ASSERT_TRUE(solution->isSolved()) << solution->getSolvedState() << errors();
  EXPECT_TRUE(exported("reopened") == before) << "the export of the reopened run differs from the one before";
  writeLsDynaDeck();
  EXPECT_TRUE(exported("after") == before) << "the export after the LS-DYNA deck differs from the one before it";
}

// The saved run names the solver that solved it: a reopened FrontISTR run whose study was then
// given another solver (OpenRadioss, whose mesh leaves surface-mesh parts out) keeps its values
// on the nodes FrontISTR numbered.
TEST_F(StudySolveTest, ResultsOfAReopenedRunStayOnTheirNodesOnceTheStudyNamesAnotherSolver) {
  const fs::path out = studyFolder().parent_path() / "exports after another solver";
  const std::string before = freeStlBarResultsExportedTo(out);
  ASSERT_FALSE(before.empty()) << solution->getSolvedState() << errors();
  const std::string file = application + "/bar of another solver.kvdb";
  ASSERT_TRUE(saveAs(file));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopenedTheStudy(file)) << errors();
  settings->Solver.set_value(4L);  // OpenRadioss
  EXPECT_TRUE(exportedFirstSet(out, "after") == before) << "the export differs once the study names OpenRadioss";
}

// A probe reads the results of a run of the study's solver, whose mesh numbers the nodes: after a
// deck of another solver that leaves parts out of its mesh (LS-DYNA's, without the STL bar made
// first), a probe on the box still names the box's nodes of the FrontISTR mesh, after the bar's.
TEST_F(StudySolveTest, AProbeNamesTheNodesOfTheStudysSolverMeshAfterADeckOfAnotherSolver) {
  Fem::FemSurfaceMesh* bar = importStlBar(0.5, 2.0, true);
  ASSERT_NE(bar, nullptr);
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_NE(box, nullptr);
  roller("Base", box, 2);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(bar->getObjectId()) && group->isPartMeshed(box->getObjectId())) << errors();
  ASSERT_LT(bar->getObjectId(), box->getObjectId());
  useFrontIstr();
  useSystem(1);
  const kvMsh::KorvanMesh* barMesh = group->getKorvanMesh(bar->getObjectId());
  ASSERT_NE(barMesh, nullptr);
  auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
  ASSERT_NE(probe, nullptr);
  probe->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {faceAt(box, 2, 0.0)});
  const auto nodes = [&] {
    std::vector<unsigned int> ids;
    EXPECT_TRUE(probe->getNodeIdsByScoping(ids));
    return ids;
  };
  const std::vector<unsigned int> before = nodes();
  ASSERT_FALSE(before.empty());
  EXPECT_GT(before.front(), barMesh->getMaxNodeId());
  writeLsDynaDeck();
  EXPECT_EQ(nodes(), before);
}

// The Elmer and Nastran meshes take shape parts only: beside a meshed box, an STL bar would get a
// body in the Elmer input that the mesh lacks, and be left out of the Nastran mesh, and the run
// would solve the box alone. Each export is refused, naming the bar, and writes nothing; with the
// bar suppressed they are written.
TEST_F(StudySolveTest, TheElmerAndNastranExportsRefuseAnStlPartNamingIt) {
  Fem::FemSurfaceMesh* bar = nullptr;
  Fem::FemPart* box = boxBesideStlBracket(bar);
  ASSERT_TRUE(box && !HasFailure());
  const fs::path folder = studyFolder() / "stl-elmer";
  markReady();
  console.errors.clear();
  EXPECT_FALSE(solution->exportElmerSolverScripts(QString::fromStdString(folder.string())));
  EXPECT_NE(errors().find("the surface-mesh part \"Bracket\" is not a shape part"), std::string::npos) << errors();
  EXPECT_FALSE(fs::exists(folder / "elmer_korvan.sif"));
  EXPECT_FALSE(fs::exists(folder / "mesh.elements"));
  const fs::path nastran = studyFolder() / "stl-nastran";
  markReady();
  console.errors.clear();
  EXPECT_FALSE(solution->exportNastranScripts(nastran.string().c_str(), "deck.nas"));
  EXPECT_NE(errors().find("cannot write the Nastran deck: the surface-mesh part \"Bracket\""), std::string::npos)
      << errors();
  EXPECT_FALSE(fs::exists(nastran / "deck.nas"));

  bar->suppress();
  meshAll(0.5);
  markReady();
  console.errors.clear();
  EXPECT_TRUE(solution->exportElmerSolverScripts(QString::fromStdString(folder.string()))) << errors();
  EXPECT_TRUE(fs::exists(folder / "elmer_korvan.sif"));
  markReady();
  console.errors.clear();
  EXPECT_TRUE(solution->exportNastranScripts(nastran.string().c_str(), "deck.nas")) << errors();
  EXPECT_TRUE(fs::exists(nastran / "deck.nas"));
}

// The OpenRadioss and LS-DYNA meshes are made of shape parts alone: beside a meshed box, an STL
// bar is not in the LS-DYNA mesh, and the export said nothing of it, so the run solved the box
// alone without a word; the OpenRadioss starter was refused for "a part's properties" without
// naming the part. Each export names the bar in a warning; with the bar suppressed, both are
// written and none does.
TEST_F(StudySolveTest, TheOpenRadiossAndLsDynaExportsNameAnStlPartTheyLeaveOut) {
  Fem::FemSurfaceMesh* bar = nullptr;
  Fem::FemPart* box = boxBesideStlBracket(bar);
  ASSERT_TRUE(box && !HasFailure());
  const struct {
    const char* what;
    const char* deck;
  } decks[] = {{"OpenRadioss", "the OpenRadioss starter deck"}, {"LS-DYNA", "the LS-DYNA deck"}};
  for (const bool suppressed : {false, true}) {
    if (suppressed) {
      bar->suppress();
      meshAll(0.5);
    }
    for (const auto& d : decks) {
      SCOPED_TRACE(std::string(d.what) + (suppressed ? ", the bar suppressed" : ""));
      const fs::path folder = femtest::freshFolder(std::string("stl-left-out-") + (suppressed ? "s" : "") + d.what);
      markReady();
      console.errors.clear();
      console.warnings.clear();
      const QString at = QString::fromStdString(folder.string());
      const bool written = std::string_view(d.what) == "LS-DYNA" ? solution->exportLsDynaScripts(at)
                                                                  : solution->exportOpenRadiossScripts(at);
      // The OpenRadioss starter has no property card for a surface-mesh part and is refused:
      // the warning says which part it is.
      EXPECT_EQ(written, suppressed || std::string_view(d.what) == "LS-DYNA") << errors();
      std::string warnings;
      for (const std::string& text : console.warnings) warnings += text;
      const std::string told = std::string("the surface-mesh part \"Bracket\" is not written to ") + d.deck;
      EXPECT_EQ(warnings.find(told) != std::string::npos, !suppressed) << warnings;
    }
  }
}

// A force on the top faces of a box and of an STL bar beside it, in a study set for CalculiX,
// went into the LS-DYNA deck (whose mesh leaves the bar out) with the bar's share on the box, so
// the box carried the whole force. The export is refused, naming the bar, as it is for a shape
// part the mesh leaves out.
TEST_F(StudySolveTest, AForceScopedPartlyToAnStlPartTheLsDynaMeshLeavesOutIsRefused) {
  Fem::FemSurfaceMesh* bar = nullptr;
  Fem::FemPart* box = boxBesideStlBracket(bar);
  ASSERT_TRUE(box && !HasFailure());
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, 2.0));
  ASSERT_NE(pull, nullptr);
  // The bar's surface mesh is its one face.
  pull->Geometry.set_values_no_event({box, bar}, {faceAt(box, 2, 2.0), "Face1"});
  pull->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
  pull->ForceZ.set_value(100.0);
  const fs::path lsdyna = femtest::freshFolder("stl-force-lsdyna");
  markReady();
  console.errors.clear();
  EXPECT_FALSE(solution->exportLsDynaScripts(QString::fromStdString(lsdyna.string())));
  EXPECT_NE(errors().find("the force \"Pull (ID=" + std::to_string(pull->getObjectId()) +
                          ")\" is scoped partly to the part \"Bracket\""),
            std::string::npos)
      << errors();
}

// The part meshes get no condition group of a surface-mesh part: a support on the face of an STL
// bar went into the FrontISTR and Abaqus decks on a group their mesh files do not define (alone),
// or held the box alone (beside it), told as written. Such a condition is refused, naming it and
// the bar, and nothing is written; a force on both goes by nodal shares and is still written.
TEST_F(StudySolveTest, AConditionOnAnStlPartThatWouldNameAGroupItsMeshLacksIsRefused) {
  Fem::FemSurfaceMesh* bar = nullptr;
  Fem::FemPart* box = boxBesideStlBracket(bar);
  ASSERT_TRUE(box && !HasFailure());
  auto* hold = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "HoldBar", box, faceAt(box, 2, 2.0));
  ASSERT_NE(hold, nullptr);
  useFrontIstr();
  const struct {
    std::vector<Obj::ProjectObject*> parts;
    std::vector<std::string> names;
  } scopes[] = {{{bar}, {"Face1"}}, {{box, bar}, {faceAt(box, 2, 2.0), "Face1"}}};
  for (const auto& scope : scopes)
    for (const bool front : {true, false}) {
      const std::string what = std::to_string(scope.parts.size()) + (front ? " part(s), FrontISTR" : " part(s), Abaqus");
      hold->Geometry.set_values_no_event(scope.parts, scope.names);
      const fs::path folder = femtest::freshFolder(front ? "stl-hold-front" : "stl-hold-abaqus");
      markReady();
      console.errors.clear();
      EXPECT_FALSE(front ? solution->exportFrontISTRScripts(QString::fromStdString(folder.string()))
                         : solution->exportAbaqusScripts(folder.string().c_str(), "abaqus_korvan.inp"))
          << what;
      EXPECT_NE(errors().find("the condition \"HoldBar\" is scoped to the surface-mesh part \"Bracket\""),
                std::string::npos)
          << what << ": " << errors();
      EXPECT_TRUE(femtest::folderContents(folder).empty()) << what;
    }
  hold->suppress();
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, 2.0));
  ASSERT_NE(pull, nullptr);
  pull->Geometry.set_values_no_event({box, bar}, {faceAt(box, 2, 2.0), "Face1"});
  pull->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
  pull->ForceZ.set_value(100.0);
  markReady();
  console.errors.clear();
  EXPECT_TRUE(solution->exportFrontISTRScripts(QString::fromStdString(femtest::freshFolder("stl-pull-front"))))
      << errors();
}

// Nor do the part meshes get a body-condition group or an initial condition's part of a
// surface-mesh part: a body force (FrontISTR, Abaqus) or an initial temperature (those and the
// APDL and Code_Aster decks) on the STL bar alone named a group the mesh files do not define or
// went nowhere, or left the bar out beside the box, told as written. Each is refused, naming it
// and the bar, and nothing is written.
TEST_F(StudySolveTest, ABodyOrInitialConditionOnAnStlPartIsRefused) {
  Fem::FemSurfaceMesh* bar = nullptr;
  Fem::FemPart* box = boxBesideStlBracket(bar);
  ASSERT_TRUE(box && !HasFailure());
  auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", box, "Body1");
  auto* start = addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start", box, "Body1");
  ASSERT_TRUE(push && start);
  push->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
  push->ForceZ.set_value(100.0);
  start->InitialTemperature.set_value(300.0);
  const std::vector<std::vector<Obj::ProjectObject*>> scopes = {{bar}, {box, bar}};
  for (Fem::FemConditionBase* condition : std::initializer_list<Fem::FemConditionBase*>{push, start}) {
    (condition == push ? static_cast<Fem::FemConditionBase*>(start) : push)->suppress();
    condition->unsuppress();
    for (const auto& scope : scopes)
      for (const char* solver : {"FrontISTR", "Abaqus", "APDL", "Code_Aster"}) {
        // The APDL and Code_Aster decks take no body force at all, and say so.
        if (condition == push && (solver == std::string_view("APDL") || solver == std::string_view("Code_Aster")))
          continue;
        SCOPED_TRACE(std::string(condition->Label.get_value()) + ", " + std::to_string(scope.size()) + " part(s), " +
                     solver);
        condition->Geometry.set_values_no_event(scope, std::vector<std::string>(scope.size(), "Body1"));
        const fs::path folder = femtest::freshFolder("stl-body");
        markReady();
        console.errors.clear();
        EXPECT_FALSE(exportDeck(solver, folder));
        EXPECT_NE(errors().find("the condition \"" + std::string(condition->Label.get_value()) +
                                "\" is scoped to the surface-mesh part \"Bracket\""),
                  std::string::npos)
            << errors();
        EXPECT_TRUE(femtest::folderContents(folder).empty());
      }
  }
}

// The Nastran deck writes no time steps (TSTEP) and no dynamic loads (TLOAD, DLOAD): a transient
// structural or heat study is refused, naming its kind, before its deck or its mesh file is
// written; the same box as a static study gets both.
TEST_F(StudySolveTest, ATransientStudyGetsNoNastranDeckNorMesh) {
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  roller("Base", box, 2);
  useSystem(1);
  const struct {
    long physics, analysis;
    const char* refusal;  // empty: written
  } cases[] = {{0L, 1L, "a transient structural study (solution 109)"},
               {1L, 1L, "a transient heat study (solution 159)"},
               {0L, 0L, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refusal);
    project->PhysicsType.set_value(c.physics);
    project->AnalysisType.set_value(c.analysis);
    const fs::path folder = studyFolder() / ("nastran-" + std::to_string(c.physics) + std::to_string(c.analysis));
    markReady();
    console.errors.clear();
    if (!*c.refusal) {
      EXPECT_TRUE(solution->exportNastranScripts(folder.string().c_str(), "deck.nas")) << errors();
      EXPECT_TRUE(fs::exists(folder / "deck.nas"));
      EXPECT_TRUE(fs::exists(folder / "nastran_korvan.bdf"));
      continue;
    }
    EXPECT_FALSE(solution->exportNastranScripts(folder.string().c_str(), "deck.nas"));
    EXPECT_NE(errors().find(std::string("cannot write the Nastran deck: ") + c.refusal), std::string::npos) << errors();
    EXPECT_NE(errors().find("TSTEP"), std::string::npos) << errors();
    EXPECT_FALSE(fs::exists(folder / "deck.nas"));
    EXPECT_FALSE(fs::exists(folder / "nastran_korvan.bdf"));
  }
}

// A structural "Spectrum Response" study gives the case no analysis type (the project maps it to
// none), and no deck writes a response spectrum: ccx solved the study as a static one and the
// solution was reported solved, the FrontISTR control file went out without a !SOLUTION card
// (the solver stops on it), and the APDL and OpenRadioss decks were written as a static and an
// explicit transient study. The solve and every export are refused before a file is written,
// naming the analysis; the same study as a static one is solved.
TEST_F(StudySolveTest, ASpectrumResponseStudyIsRefusedByTheSolveAndEveryExport) {
  Fem::FemPart* box = pulledBox(0.5, 2.0);
  ASSERT_NE(box, nullptr);
  useSystem(1);
  project->AnalysisType.set_value(3L);  // "Spectrum Response"
  const std::string refusal = "a structural \"Spectrum Response\" study cannot be solved or written";
  for (const std::string deck :
       {"CalculiX", "Abaqus", "FrontISTR", "Nastran", "Elmer", "APDL", "Code_Aster", "OpenRadioss"}) {
    SCOPED_TRACE(deck);
    const fs::path folder = studyFolder() / ("spectrum-" + deck);
    markReady();
    console.errors.clear();
    EXPECT_FALSE(deck == "OpenRadioss" ? solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))
                                       : exportDeck(deck, folder));
    EXPECT_NE(errors().find(refusal), std::string::npos) << errors();
    EXPECT_TRUE(!fs::exists(folder) || fs::is_empty(folder)) << folder;
  }
  for (const long solver : {1L, 3L}) {
    SCOPED_TRACE(solver == 1L ? "solved by ccx" : "solved by FrontISTR");
    solver == 1L ? settings->Solver.set_value(1L) : useFrontIstr();
    expectRefusedBeforeTheRun(refusal, {"calculix_korvan.inp", "fstr_korvan.cnt"});
  }
  settings->Solver.set_value(1L);
  project->AnalysisType.set_value(0L);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 28) << errors();
}

// An STL bar imported as a surface-mesh part goes into the Abaqus deck with its tetrahedra, a
// solid section of its own and the material the deck defines: meshio reads every tetrahedron of
// the mesh file positive, together the bar's volume a a L, from a binary and from a text STL.
TEST_F(StudySolveTest, AnStlBarGoesIntoTheAbaqusDeckWithItsTetrahedraAndMaterial) {
  const double a = 0.5, L = 2.0;
  for (const bool binary : {true, false}) {
    SCOPED_TRACE(binary ? "binary STL" : "ASCII STL");
    Fem::FemSurfaceMesh* bar = meshedStlBar(a, L, binary);
    ASSERT_NE(bar, nullptr);
    useSystem(1);
    markReady();
    console.errors.clear();
    const fs::path folder = studyFolder() / (binary ? "abaqus-binary" : "abaqus-ascii");
    ASSERT_TRUE(solution->exportAbaqusScripts(folder.c_str(), "abaqus_korvan.inp")) << errors();
    const std::string mesh = femtest::fileText((folder / "mesh_korvan.inp").string());
    const std::string deck = femtest::fileText((folder / "abaqus_korvan.inp").string());
    const std::string set = "ID_" + std::to_string(bar->getObjectId());
    std::smatch section;
    ASSERT_TRUE(std::regex_search(mesh, section, std::regex("\\*SOLID SECTION, ELSET=" + set + ", MATERIAL=(ID_\\d+)")))
        << mesh.substr(0, 400);
    EXPECT_NE(deck.find("*Material, Name=" + section[1].str() + "\n"), std::string::npos) << deck;
    EXPECT_FALSE(abaqusIds(mesh, "*ELSET, ELSET=" + set).empty());
    const QJsonObject read = femtest::runPythonJson("abaqus_tetra.py", {QString::fromStdString((folder / "mesh_korvan.inp").string())});
    EXPECT_GT(read["tetra"].toInt(), 10);
    EXPECT_EQ(read["tetra"].toInt(), group->Elements.get_value());
    EXPECT_GT(read["min_volume"].toDouble(), 0.0);
    EXPECT_NEAR(read["volume"].toDouble(), a * a * L, 1e-6 * a * a * L);
    bar->suppress();
  }
}

// Three bodies, steel, aluminium and steel again, meshed each on its own: every deck that writes
// materials gives each body's elements its own material (Young's modulus read back through the
// deck's own references from the elements to the material data), the steel used twice is
// defined once, and in the CalculiX mesh the bodies' element sets are disjoint and cover every
// element.
TEST_F(StudySolveTest, EveryDeckGivesEachOfThreeBodiesItsOwnMaterial) {
  const double E2 = 70e9;
  auto* alu = addElasticMaterial("Aluminium", E2, 0.33, 2700.0);
  ASSERT_NE(alu, nullptr);
  alu->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                                       new kvMat::IsotropicThermalConductivity(kvMat::Float, 237.0, kvUnit::UnitType(170)));
  alu->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                                       new kvMat::SpecificHeatCp(kvMat::Float, 900.0, kvUnit::UnitType(91)));
  Fem::FemPart* first = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.5, 0.5, 1.0).Shape(), "First");
  Fem::FemPart* middle = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2, 0, 0), 0.5, 0.5, 1.0).Shape(), "Middle");
  middle->Material.set_valueId_no_event(alu->getObjectId());
  Fem::FemPart* last = addPart(BRepPrimAPI_MakeBox(gp_Pnt(4, 0, 0), 0.5, 0.5, 1.0).Shape(), "Last");
  meshAll(0.5);
  std::map<unsigned, double> expected;  // part id to its Young's modulus
  for (Fem::FemPart* p : {first, middle, last}) {
    ASSERT_TRUE(group->isPartMeshed(p->getObjectId())) << errors();
    roller((std::string("Base") + p->Label.get_value()).c_str(), p, 2);
    expected[p->getObjectId()] = p == middle ? E2 : kE;
  }
  useSystem(1);
  const fs::path root = studyFolder() / "three-bodies";
  using Moduli = std::map<unsigned, double>;  // part id to the modulus its elements get
  auto id = [](const std::string& text) { return unsigned(std::stoul(text)); };
  // CalculiX and Abaqus: the mesh file's sections name the material block of each part's set.
  auto abaqus = [&](const fs::path& folder, const char* deck) {
    const std::string mesh = femtest::fileText((folder / "mesh_korvan.inp").string());
    const std::string cards = femtest::fileText((folder / deck).string());
    std::map<std::string, double> blocks;
    for (const auto& [name, e] : pairs(cards, R"re(\*Material, Name=(ID_\d+)\n\s*\*Elastic\n\s*([^,\n]+),)re"))
      EXPECT_TRUE(blocks.emplace(name, std::stod(e)).second) << "a second block " << name;
    Moduli moduli;
    for (const auto& [part, material] : pairs(mesh, R"re(\*SOLID SECTION, ELSET=ID_(\d+), MATERIAL=(ID_\d+))re"))
      moduli[id(part)] = blocks.count(material) ? blocks[material] : 0.0;
    EXPECT_EQ(blocks.size(), 2u) << cards;
    // The sets of the parts are disjoint and hold every element.
    std::vector<unsigned> all = abaqusIds(mesh, "*ELEMENT"), sets;
    for (const auto& [part, e] : expected) {
      const std::vector<unsigned> members = abaqusIds(mesh, "*ELSET, ELSET=ID_" + std::to_string(part));
      EXPECT_FALSE(members.empty()) << part;
      sets.insert(sets.end(), members.begin(), members.end());
    }
    std::sort(all.begin(), all.end());
    std::sort(sets.begin(), sets.end());
    EXPECT_EQ(sets, all);
    return moduli;
  };
  const struct {
    const char* solver;
    std::function<bool(const fs::path&)> write;
    std::function<Moduli(const fs::path&)> read;
  } solvers[] = {
      {"CalculiX", [&](const fs::path& f) { return solution->exportCalculiXSolverScripts(QString::fromStdString(f.string())); },
       [&](const fs::path& f) { return abaqus(f, "calculix_korvan.inp"); }},
      {"Abaqus", [&](const fs::path& f) { return solution->exportAbaqusScripts(f.c_str(), "abaqus_korvan.inp"); },
       [&](const fs::path& f) { return abaqus(f, "abaqus_korvan.inp"); }},
      // FrontISTR: each part's section names a material of the control file.
      {"FrontISTR", [&](const fs::path& f) { return solution->exportFrontISTRScripts(QString::fromStdString(f.string())); },
       [&](const fs::path& f) {
         std::map<std::string, double> blocks;
         for (const auto& [name, e] : pairs(femtest::fileText((f / "fstr_korvan.cnt").string()),
                                            R"re(!MATERIAL, NAME=(ID_\d+)\n!ELASTIC\n\s*([^,\n]+),)re"))
           blocks[name] = std::stod(e);
         Moduli moduli;
         for (const auto& [part, material] : pairs(femtest::fileText((f / "fstr_korvan.avs").string()),
                                                   R"re(!SECTION, TYPE=SOLID, EGRP=ID_(\d+), MATERIAL=(ID_\d+))re"))
           moduli[id(part)] = blocks.count(material) ? blocks[material] : 0.0;
         return moduli;
       }},
      // Nastran: each part's PSOLID names a MAT1 card.
      {"Nastran", [&](const fs::path& f) { return solution->exportNastranScripts(f.c_str(), "nastran.dat"); },
       [&](const fs::path& f) {
         std::map<std::string, double> cards;
         for (const auto& [mid, e] : pairs(femtest::fileText((f / "nastran.dat").string()), R"re(\nMAT1 +(\d+) +(\S+))re"))
           EXPECT_TRUE(cards.emplace(mid, std::stod(e)).second) << "a second MAT1 " << mid;
         EXPECT_EQ(cards.size(), 2u);
         Moduli moduli;
         for (const auto& [pid, mid] : pairs(femtest::fileText((f / "nastran_korvan.bdf").string()), R"re(\nPSOLID +(\d+) +(\d+))re"))
           moduli[id(pid)] = cards.count(mid) ? cards[mid] : 0.0;
         return moduli;
       }},
      // Elmer: each body (the part's elements) names a Material section.
      {"Elmer", [&](const fs::path& f) { return solution->exportElmerSolverScripts(QString::fromStdString(f.string())); },
       [&](const fs::path& f) {
         const std::string sif = femtest::fileText((f / "elmer_korvan.sif").string());
         std::map<std::string, double> sections;
         for (const auto& [n, e] : pairs(sif, R"re(\nMaterial (\d+)\n(?:  [^\n]*\n)*?  Youngs Modulus = (\S+))re"))
           sections[n] = std::stod(e);
         EXPECT_EQ(sections.size(), 2u) << sif;
         Moduli moduli;
         for (const auto& [body, material] :
              pairs(sif, R"re(Target Bodies\(1\) = (\d+)\n(?:  [^\n]*\n)*?  Material = (\d+))re"))
           moduli[id(body)] = sections.count(material) ? sections[material] : 0.0;
         return moduli;
       }},
      // Code_Aster: AFFE_MATERIAU gives each part's group a DEFI_MATERIAU.
      {"Code_Aster", [&](const fs::path& f) { return solution->exportCodeAsterSolverScripts(QString::fromStdString(f.string())); },
       [&](const fs::path& f) {
         const std::string comm = femtest::fileText((f / "korvan.comm").string());
         std::map<std::string, double> materials;
         for (const auto& [n, e] : pairs(comm, R"re((MAT_\d+) = DEFI_MATERIAU\(ELAS=_F\(E=([^,]+),)re")) materials[n] = std::stod(e);
         EXPECT_EQ(materials.size(), 2u) << comm;
         Moduli moduli;
         for (const auto& [part, material] : pairs(comm, R"re(_F\(GROUP_MA="ID_(\d+)", MATER=(MAT_\d+)\))re"))
           moduli[id(part)] = materials.count(material) ? materials[material] : 0.0;
         return moduli;
       }},
      // OpenRadioss: each /PART names its /MAT.
      {"OpenRadioss", [&](const fs::path& f) { return solution->exportOpenRadiossScripts(QString::fromStdString(f.string())); },
       [&](const fs::path& f) {
         std::map<std::string, double> materials;
         for (const auto& [mid, e] : pairs(femtest::fileText((f / "radioss_korvan_0000.rad").string()),
                                           R"re(/MAT/LAW1/(\d+)/\d+\n[^\n]*\n#[^\n]*\n[^\n]*\n#[^\n]*\n *(\S+))re"))
           materials[mid] = std::stod(e);
         EXPECT_EQ(materials.size(), 2u);
         Moduli moduli;
         for (const auto& [pid, mid] : pairs(femtest::fileText((f / "radioss_korvan.inc").string()),
                                             R"re(/PART/(\d+)\n[^\n]*\n *\d+ +(\d+))re"))
           moduli[id(pid)] = materials.count(mid) ? materials[mid] : 0.0;
         return moduli;
       }},
  };
  for (const auto& w : solvers) {
    SCOPED_TRACE(w.solver);
    markReady();
    console.errors.clear();
    const fs::path folder = root / w.solver;
    ASSERT_TRUE(w.write(folder)) << errors();
    const Moduli moduli = w.read(folder);
    ASSERT_EQ(moduli.size(), expected.size());
    for (const auto& [part, e] : expected) {
      ASSERT_TRUE(moduli.count(part)) << part;
      EXPECT_NEAR(moduli.at(part), e, 1e-9 * e) << part;
    }
  }
}

}  // namespace

namespace {

// Two blocks of two materials side by side, a gap between them, each on rollers of its own and
// pulled by its own force, solved by ccx in one deck: each is a bar of its own material, its
// nodes rising by F_i z / (E_i A), the steel one by a third of the aluminium one under the same
// force. A material given to the wrong body shows as a stretch of the other modulus.
TEST_F(StudySolveTest, TwoBlocksOfTwoMaterialsSideBySideEachStretchByItsOwnModulus) {
  const double a = 0.5, L = 1.0, gap = 0.5, F = 1000.0, E2 = 70e9;
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(kE, kvUnit::UnitType(51), 0.0));
  auto* alu = addElasticMaterial("Aluminium", E2, 0.0, 2700.0);
  ASSERT_NE(alu, nullptr);
  const double x2 = a + gap;
  Fem::FemPart* left = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), a, a, L).Shape(), "Left");
  Fem::FemPart* right = addPart(BRepPrimAPI_MakeBox(gp_Pnt(x2, 0, 0), a, a, L).Shape(), "Right");
  right->Material.set_valueId_no_event(alu->getObjectId());
  meshAll(0.25);
  const struct {
    Fem::FemPart* part;
    double x0, E;
  } blocks[] = {{left, 0.0, kE}, {right, x2, E2}};
  for (const auto& b : blocks) {
    ASSERT_TRUE(group->isPartMeshed(b.part->getObjectId())) << errors();
    const std::string name = b.part->Label.get_value();
    hold(("Base" + name).c_str(), b.part, faceAt(b.part, 2, 0.0), {2});
    hold(("SideX" + name).c_str(), b.part, faceAt(b.part, 0, b.x0), {0});
    hold(("SideY" + name).c_str(), b.part, faceAt(b.part, 1, 0.0), {1});
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", ("Pull" + name).c_str(), b.part, faceAt(b.part, 2, L));
    for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(0.0);
    }
    pull->ForceZ.set_value(F);
  }
  useSystem(1);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = studyFolder();
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                              QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
  const std::vector<double> w = nodal(1, "W");
  const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
  ASSERT_EQ(w.size(), nodes.size()) << femtest::fileText((folder / "calculix_korvan.inp").string());
  const double area = a * a, softTop = F * L / (E2 * area);
  std::size_t i = 0, onRight = 0;
  for (const auto& [id, xyz] : nodes) {
    const bool isRight = xyz[0] > a + 0.5 * gap;
    onRight += isRight ? 1 : 0;
    const double E = isRight ? E2 : kE;
    EXPECT_NEAR(w[i], F * xyz[2] / (E * area), 1e-5 * softTop) << "node " << id << " at " << xyz[0] << ", " << xyz[2];
    ++i;
  }
  EXPECT_GT(onRight, 0u);
  EXPECT_LT(onRight, nodes.size());
}

}  // namespace

namespace {

// A bimetal strip: a steel layer under an aluminium one, each h/2 thick, bonded on the face they
// share and heated uniformly by dT, simply supported on two edges of its underside. It bends at
// Timoshenko's curvature (equal thicknesses, m = 1, n = E1 / E2)
//   kappa = 24 (alpha2 - alpha1) dT / (h (12 + (1 + n)(1 + 1 / n))),
// its underside rising by kappa x (l - x) / 2 between the supports. Both materials have no lateral
// contraction, so the strip bends as the beam of the formula; quadratic tetrahedra.
TEST_F(StudySolveTest, ABimetalStripHeatedUniformlyBendsAtTimoshenkosCurvature) {
  const double l = 0.1, b = 0.01, h = 0.01, dT = 100.0, E1 = kE, E2 = 70e9, alpha1 = 12e-6, alpha2 = 23e-6;
  steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                         new kvMat::IsotropicElasticity(E1, kvUnit::UnitType(51), 0.0));
  steelExpands(alpha1);
  auto* alu = addElasticMaterial("Aluminium", E2, 0.0, 2700.0);
  ASSERT_NE(alu, nullptr);
  alu->getMyMaterial()->addMatProperty(
      kvMat::MatPropertyType::IsotropicThermalExpansion,
      new kvMat::IsotropicThermalExpansion(alpha2, kvUnit::UnitType(36), 20.0, kvUnit::UnitType(32)));
  Fem::FemPart* lower = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), l, b, h / 2).Shape(), "Steel layer");
  Fem::FemPart* upper = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, h / 2), l, b, h / 2).Shape(), "Aluminium layer");
  upper->Material.set_valueId_no_event(alu->getObjectId());
  group->Quadratic.set_value(true);
  meshAll(0.0025);
  ASSERT_TRUE(group->isPartMeshed(lower->getObjectId()) && group->isPartMeshed(upper->getObjectId())) << errors();
  // The underside's edges across the strip at x = 0 (held in x, y and z) and x = l (held in z).
  auto edgeAcross = [&](double x) {
    const KMESHMesh* mesh = group->getKMeshByPartId(lower->getObjectId());
    const KMESHDataMesh* data = mesh ? mesh->get_data_mesh() : nullptr;
    for (unsigned index = 1; data && index <= 12; ++index) {
      std::vector<unsigned> ids;
      group->getElemIdsBySubshapeIdx(lower->getObjectId(), kvMsh::kvShapeEdge, index, ids);
      bool all = !ids.empty();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = data->get_elem_by_id(id);
        all = all && e;
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i)
          all = all && std::abs(e->get_mesh_node(i)->X() - x) < 1e-9 && std::abs(e->get_mesh_node(i)->Z()) < 1e-9;
      }
      if (all) return "Edge" + std::to_string(index);
    }
    return std::string();
  };
  hold("Pin", lower, edgeAcross(0.0), {0, 1, 2});
  hold("Roller", lower, edgeAcross(l), {2});
  Fem::FemContact* joint = addContact("Joint");  // bonded
  ASSERT_NE(joint, nullptr);
  Fem::FemConnections* connections = connectionsOfProject();
  joint->MasterGeometry.set_values_no_event({lower}, {faceAt(lower, 2, h / 2)});
  joint->TargetGeometry.set_values_no_event({upper}, {faceAt(upper, 2, h / 2)});
  ASSERT_EQ(joint->check_input(), Interface::Valid);
  auto* start = startOnAllBodies();
  ASSERT_NE(start, nullptr);
  start->InitialTemperature.set_value(celsius(20.0));
  for (Fem::FemPart* p : {lower, upper})
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", p, "Body1")->Temperature.set_value(celsius(20.0 + dT));
  useSystem(1);
  markReady();
  ASSERT_EQ(connections->check_input(), Interface::Valid);
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const fs::path folder = studyFolder();
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                              QString::fromStdString((folder / "calculix_korvan.frd").string()), 1));
  const std::vector<double> w = nodal(1, "W");
  const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
  ASSERT_EQ(w.size(), nodes.size()) << femtest::fileText((folder / "calculix_korvan.inp").string());
  const double n = E1 / E2, kappa = 24.0 * (alpha2 - alpha1) * dT / (h * (12.0 + (1.0 + n) * (1.0 + 1.0 / n)));
  const double peak = kappa * l * l / 8.0;
  std::size_t i = 0, underside = 0;
  for (const auto& [id, xyz] : nodes) {
    if (std::abs(xyz[2]) < 1e-9) {
      ++underside;
      EXPECT_NEAR(w[i], kappa * xyz[0] * (l - xyz[0]) / 2.0, 0.03 * peak) << "node " << id << " at x " << xyz[0];
    }
    ++i;
  }
  EXPECT_GT(underside, 10u);
}

}  // namespace

#include "DeckSyntax.h"

namespace {

// A support on the whole body of box A, beside box B: the Nastran deck holds A's nodes by an SPC1
// set, and the APDL deck selects a node component of them. The support's group held A's
// volumes, which neither mesh file carries: the Nastran deck left the support out with a warning
// and was reported written, and the APDL deck selected a component its mesh file never defines.
TEST_F(StudySolveTest, ASupportOnAWholeBodyHoldsItsNodesInTheNastranAndApdlDecks) {
  Fem::FemPart* a = addPart(BRepPrimAPI_MakeBox(0.5, 0.5, 1.0).Shape(), "A");
  addPart(BRepPrimAPI_MakeBox(gp_Pnt(2, 0, 0), 0.5, 0.5, 1.0).Shape(), "B");
  meshAll(0.5);
  auto* whole = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Whole", a, "Body1");
  const std::string name = "ID_" + std::to_string(whole->getObjectId());
  useSystem(1);
  markReady();
  auto inA = [](double x) { return x < 1.0; };

  console.errors.clear();
  console.warnings.clear();
  const fs::path nastran = studyFolder() / "nastran-body";
  ASSERT_TRUE(solution->exportNastranScripts(nastran.c_str(), "nastran.dat")) << errors();
  for (const std::string& w : console.warnings) EXPECT_EQ(w.find("\"Whole\""), std::string::npos) << w;
  deckSyntax::NastranDeck deck;
  std::string error;
  ASSERT_TRUE(deckSyntax::parseNastran(nastran.string(), "nastran.dat", deck, error)) << error;
  std::set<unsigned> nodesOfA, held;
  for (const deckSyntax::NastranCard& c : deck.bulk) {
    if (c.name == "GRID" && c.fields.size() >= 5 && inA(std::stod(c.fields[2])))
      nodesOfA.insert(unsigned(std::stoul(c.fields[0])));
    if (c.name == "SPC1" && c.fields.size() > 2 && c.fields[1] == "123")
      for (std::size_t k = 2; k < c.fields.size(); ++k) held.insert(unsigned(std::stoul(c.fields[k])));
  }
  ASSERT_GT(nodesOfA.size(), 8u);
  EXPECT_EQ(held, nodesOfA);

  console.errors.clear();
  const fs::path apdl = studyFolder() / "apdl-body";
  ASSERT_TRUE(exportDeck("APDL", apdl)) << errors();
  std::vector<deckSyntax::ApdlCommand> commands;
  ASSERT_TRUE(deckSyntax::parseApdl(apdl.string(), "apdl_korvan.dat", commands, error)) << error;
  // The component as the mesh file's NSEL and CM commands build it.
  std::set<long> selected, component, apdlNodesOfA;
  for (const deckSyntax::ApdlCommand& c : commands) {
    const auto& f = c.fields;
    if (c.name == "N" && f.size() >= 2 && inA(std::stod(f[1]))) apdlNodesOfA.insert(std::stol(f[0]));
    if (c.name == "NSEL" && !f.empty() && f[0] == "ALL") selected.clear();
    if (c.name == "NSEL" && f.size() >= 5 && f[1] == "NODE") {
      if (f[0] == "S") selected.clear();
      for (long n = std::stol(f[3]); n <= std::stol(f[4]); ++n) selected.insert(n);
    }
    if (c.name == "CM" && f.size() >= 2 && f[0] == name && f[1] == "NODE") component = selected;
  }
  ASSERT_GT(apdlNodesOfA.size(), 8u);
  EXPECT_EQ(component, apdlNodesOfA) << name;
}

// The Nastran deck writes its constraints on the nodes of the mesh file it includes: exported
// into a new folder, a box on rollers has each roller as an SPC1 set on the nodes of its face,
// and exported again into the same folder after a finer meshing, on the new mesh's nodes.
TEST_F(StudySolveTest, ANastranDecksConstraintsLieOnTheNodesOfTheMeshItIncludes) {
  const double a = 0.5, L = 1.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  roller("Base", box, 2);
  useSystem(1);
  const fs::path folder = studyFolder() / "nastran-fresh";
  fs::remove_all(folder);
  for (double size : {0.5, 0.25}) {
    SCOPED_TRACE(size);
    meshAll(size);
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
    markReady();
    console.errors.clear();
    ASSERT_TRUE(solution->exportNastranScripts(folder.c_str(), "nastran.dat")) << errors();
    deckSyntax::NastranDeck deck;
    std::string error;
    ASSERT_TRUE(deckSyntax::parseNastran(folder.string(), "nastran.dat", deck, error)) << error;
    std::set<unsigned> base;  // the mesh's nodes at z = 0
    for (const deckSyntax::NastranCard& c : deck.bulk)
      if (c.name == "GRID" && c.fields.size() >= 5 && std::abs(std::stod(c.fields[4])) < 1e-12)
        base.insert(unsigned(std::stoul(c.fields[0])));
    ASSERT_FALSE(base.empty());
    std::set<unsigned> held;  // the nodes the deck's SPC1 cards hold in z
    for (const deckSyntax::NastranCard& c : deck.bulk)
      if (c.name == "SPC1" && c.fields.size() > 2 && c.fields[1] == "3")
        for (std::size_t k = 2; k < c.fields.size(); ++k) held.insert(unsigned(std::stoul(c.fields[k])));
    EXPECT_EQ(held, base);
    ASSERT_EQ(deck.spc.size(), 1u);
  }
}

}  // namespace

namespace {

// A Code_Aster export of a steel body beside one whose material holds no elasticity: the message
// of the mesh records names that material by its own id, not by the part's.
TEST_F(StudySolveTest, ACodeAsterExportNamesTheMaterialWithoutElasticityByItsId) {
  auto* library = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
  ASSERT_NE(library, nullptr);
  auto* dense = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Dense"));
  ASSERT_NE(dense, nullptr);
  dense->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(2700.0, kvUnit::UnitType(10)));
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, 0), 0.5, 0.5, 1.0).Shape(), "Steel box");
  Fem::FemPart* other = addPart(BRepPrimAPI_MakeBox(gp_Pnt(2, 0, 0), 0.5, 0.5, 1.0).Shape(), "Dense box");
  other->Material.set_valueId_no_event(dense->getObjectId());
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()) && group->isPartMeshed(other->getObjectId())) << errors();
  roller("Base", box, 2);
  ASSERT_NE(other->getObjectId(), dense->getObjectId());
  useSystem(1);
  markReady();
  console.errors.clear();
  EXPECT_FALSE(solution->exportCodeAsterSolverScripts(QString::fromStdString((studyFolder() / "aster").string())));
  EXPECT_TRUE(console.anyErrorContains("Error: material " + std::to_string(dense->getObjectId()) +
                                       " has no elasticity data for Code_Aster.\n"))
      << errors();
  EXPECT_FALSE(console.anyErrorContains("Error: material " + std::to_string(other->getObjectId()) + " has"))
      << errors();
}

}  // namespace
namespace {

// Two blocks stacked, the lower one on rollers and the upper one pulled: without a contact
// between them the upper one is held by nothing, and the static solve would give it the
// displacements of a free body as results; a warning names it (and only it). Bonded to the lower
// block, it is held through the contact and no warning comes.
TEST_F(StudySolveTest, AStaticStudyNamesABodyThatNothingHolds) {
  auto* upper = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 0.5, 0.5, 1.0).Shape(), "Upper");
  Fem::FemPart* lower = meshedBox(0.5, 0.5, 1.0, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(group->isPartMeshed(upper->getObjectId())) << errors();
  onRollers(lower);
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", upper, faceAt(upper, 2, 2.0));
  pull->ForceZ.setLoadValueType_NoEvent(kvGph::Constant);
  pull->ForceZ.set_value(1000.0);
  useSystem(1);
  auto freeWarnings = [&](const char* name) {
    std::size_t n = 0;
    for (const std::string& w : console.warnings)
      if (w.find("held by no support") != std::string::npos && w.find(name) != std::string::npos) ++n;
    return n;
  };
  markReady();
  console.warnings.clear();
  ASSERT_TRUE(solution->exportCalculiXSolverScripts(QString::fromStdString((studyFolder() / "loose").string()))) << errors();
  EXPECT_EQ(freeWarnings("\"Upper\""), 1u);
  EXPECT_EQ(freeWarnings("\"Box\""), 0u);

  Fem::FemContact* joint = addContact("Joint");  // bonded
  ASSERT_NE(joint, nullptr);
  joint->MasterGeometry.set_values_no_event({lower}, {faceAt(lower, 2, 1.0)});
  joint->TargetGeometry.set_values_no_event({upper}, {faceAt(upper, 2, 1.0)});
  ASSERT_EQ(joint->check_input(), Interface::Valid);
  markReady();
  console.warnings.clear();
  ASSERT_TRUE(solution->exportCalculiXSolverScripts(QString::fromStdString((studyFolder() / "bonded").string()))) << errors();
  EXPECT_EQ(freeWarnings("\"Upper\""), 0u);
}

namespace {

// The warnings among `warnings` that name rigid-body motions left free or a body that no
// support holds.
std::vector<std::string> freeMotionWarnings(const std::vector<std::string>& warnings) {
  std::vector<std::string> told;
  for (const std::string& w : warnings)
    if (w.find("rigid-body motions free") != std::string::npos || w.find("held by no support") != std::string::npos)
      told.push_back(w);
  return told;
}

}  // namespace

// A box pulled on its top, held by supports that leave it free to turn or to slide: ccx solved it
// without a word, as it does a body held by nothing, and showed displacements of millions of
// metres (held at a corner the box turned by 8e6 m), or buckling factors of a static state that
// has no meaning. A warning names the box and the count of rigid-body motions left free; supports
// that hold every motion (a clamped base, rollers on three faces) give none. ccx solves the steps
// of a transient study as static steps: a body held by nothing or by a corner is named there too,
// not in the dynamic steps of our FrontISTR program nor in an explicit OpenRadioss run, whose
// inertia holds it. Our FrontISTR program stops on the same boxes, their stiffness not positive
// definite.
TEST_F(StudySolveTest, AStaticStudyNamesABodyThatItsSupportsLeaveFreeToTurnOrSlide) {
  Fem::FemPart* box = meshedBox(0.5, 0.5, 1.0, 0.5);
  ASSERT_FALSE(HasFailure());
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, 1.0));
  for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(1000.0);
  }
  useSystem(1);
  const std::string corner = vertexAt(box, 0.0, 0.0, 0.0), edge = edgeAt(box, 0, 0.0), base = faceAt(box, 2, 0.0);
  ASSERT_FALSE(corner.empty() || edge.empty() || base.empty());
  const struct Case {
    const char* what;
    std::function<void()> hold;
    int free;  // rigid-body motions left free; 0: no warning
    bool buckle = false;
    bool transient = false;
    long solver = 1;  // 1 CalculiX, 3 FrontISTR, 4 OpenRadioss
    bool modal = false;  // a modal study, its CalculiX step a frequency one unless `buckle`
  } cases[] = {
      {"a fixed corner", [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner); }, 3},
      {"a fixed edge", [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hinge", box, edge); }, 1},
      {"a corner held in x and z only",
       [&] {
         auto* pin = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner);
         pin->DisplacementConstraint.set_value(true, false, true);
       },
       4},
      {"a base held along z alone", [&] { roller("Base", box, 2); }, 3},
      {"a base held along z alone in a buckling step", [&] { roller("Base", box, 2); }, 3, true},
      {"a fixed corner in a transient study by CalculiX",
       [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner); }, 3, false, true},
      {"nothing in a transient study by CalculiX", [] {}, 6, false, true},
      {"a fixed corner in a transient study by FrontISTR",
       [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner); }, 0, false, true, 3},
      {"a fixed corner in a static study by OpenRadioss",
       [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner); }, 0, false, false, 4},
      {"nothing in a static study by OpenRadioss", [] {}, 0, false, false, 4},
      {"a fixed corner in a buckling step of a modal study",
       [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner); }, 3, true, false, 1, true},
      {"nothing in a buckling step of a modal study", [] {}, 6, true, false, 1, true},
      {"a fixed corner in a frequency step of a modal study",
       [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner); }, 0, false, false, 1, true},
      {"a displacement holding no component", [&] { hold("Idle", box, base, {}); }, 6},
      {"rollers on three faces", [&] { onRollers(box); }, 0},
      {"a clamped base", [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", box, base); }, 0},
      {"a clamped base with a fixed corner",
       [&] {
         addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", box, base);
         addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Pin", box, corner);
       },
       0},
  };
  int run = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (Obj::ProjectObject* member : study->Member.get_values())
      if (member != pull) member->suppress();
    project->AnalysisType.set_value(c.modal ? 2L : c.transient ? 1L : 0L);
    settings->Solver.set_value(c.solver);
    settings->StudyType.set_value(c.buckle ? 2L : c.modal ? 1L : 0L);
    c.hold();
    markReady();
    console.warnings.clear();
    console.errors.clear();
    const QString folder = QString::fromStdString((studyFolder() / ("case" + std::to_string(run++))).string());
    ASSERT_TRUE(c.solver == 3   ? solution->exportFrontISTRScripts(folder)
                : c.solver == 4 ? solution->exportOpenRadiossScripts(folder)
                                : solution->exportCalculiXSolverScripts(folder))
        << errors();
    const std::vector<std::string> told = freeMotionWarnings(console.warnings);
    if (c.free == 0) {
      EXPECT_TRUE(told.empty()) << told.front();
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    // Held by no condition at all, the box is named as a body that nothing holds.
    const bool none = c.free == 6 && std::string(c.what).rfind("nothing", 0) == 0;
    EXPECT_NE(told.front().find(none ? std::string("the part(s) \"Box\" are held by no support")
                                     : "the part(s) \"Box\" leave " + std::to_string(c.free) +
                                           " of their six rigid-body motions free"),
              std::string::npos)
        << told.front();
  }
}

// The box held at a corner, along an edge or at its base, turned about a skew axis and moved far
// away, or made 1000 times larger or smaller: the motions its supports leave free are counted
// alike, the check's tolerances being none of a box of metres along the axes.
TEST_F(StudySolveTest, ATurnedOrScaledBodyHasTheSameRigidMotionsLeftFree) {
  gp_Trsf turn, move, larger, smaller;
  turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0.3, -0.7, 0.55)), 1.234);
  move.SetTranslation(gp_Vec(3.7e4, -6.1e4, 2.2e4));
  larger.SetScale(gp_Pnt(0, 0, 0), 1000.0);
  smaller.SetScale(gp_Pnt(0, 0, 0), 1e-3);
  const std::pair<const char*, gp_Trsf> placements[] = {
      {"turned and moved", move * turn}, {"1000 times larger, turned", turn * larger}, {"1000 times smaller, turned", turn * smaller}};
  useSystem(1);
  int run = 0;
  for (const auto& [what, trsf] : placements) {
    SCOPED_TRACE(what);
    const double k = std::abs(trsf.ScaleFactor());
    const gp_Trsf back = trsf.Inverted();
    const auto where = [&](const KMDataMeshNode& n, const std::function<bool(const gp_Pnt&)>& at) {
      gp_Pnt p(n.X(), n.Y(), n.Z());
      p.Transform(back);
      return at(p);
    };
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-6; };
    clearStudy();
    Fem::FemPart* box = addPart(BRepBuilderAPI_Transform(BRepPrimAPI_MakeBox(0.5, 0.5, 1.0).Shape(), trsf, true).Shape(), "Box");
    meshAll(0.5 * k);
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
    const std::string top = subshapeWhere(box, kvMsh::kvShapeFace, "Face", [&](const KMDataMeshNode& n) {
      return where(n, [&](const gp_Pnt& p) { return near(p.Z(), 1.0); });
    });
    const std::string base = subshapeWhere(box, kvMsh::kvShapeFace, "Face", [&](const KMDataMeshNode& n) {
      return where(n, [&](const gp_Pnt& p) { return near(p.Z(), 0.0); });
    });
    const std::string edge = subshapeWhere(box, kvMsh::kvShapeEdge, "Edge", [&](const KMDataMeshNode& n) {
      return where(n, [&](const gp_Pnt& p) { return near(p.X(), 0.0) && near(p.Z(), 0.0); });
    });
    gp_Pnt origin(0, 0, 0);
    origin.Transform(trsf);
    const std::string corner = vertexAt(box, origin.X(), origin.Y(), origin.Z());
    ASSERT_FALSE(top.empty() || base.empty() || edge.empty() || corner.empty());
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, top);
    for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(1000.0 * k * k);
    }
    for (const auto& [hold, at, free] : {std::make_tuple("Pin", corner, 3), std::make_tuple("Hinge", edge, 1), std::make_tuple("Clamp", base, 0)}) {
      SCOPED_TRACE(hold);
      for (Obj::ProjectObject* member : study->Member.get_values())
        if (member != pull) member->suppress();
      addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", hold, box, at);
      markReady();
      console.warnings.clear();
      console.errors.clear();
      ASSERT_TRUE(solution->exportCalculiXSolverScripts(QString::fromStdString((studyFolder() / ("held" + std::to_string(run++))).string())))
          << errors();
      const std::vector<std::string> told = freeMotionWarnings(console.warnings);
      if (free == 0) {
        EXPECT_TRUE(told.empty()) << told.front();
        continue;
      }
      ASSERT_EQ(told.size(), 1u);
      EXPECT_NE(told.front().find("leave " + std::to_string(free) + " of their six rigid-body motions free"), std::string::npos)
          << told.front();
    }
    box->suppress();
  }
}

// The same box some 12 km from the origin, held along one edge: it can still turn about the
// edge, which sums of the held nodes' places taken about the origin would hide in their rounding.
TEST_F(StudySolveTest, ABodyFarFromTheOriginHeldAlongAnEdgeIsNamedAsFreeToTurn) {
  const double far = 12345.678;
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(far, far, far), 0.5, 0.5, 1.0).Shape(), "Box");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, far + 1.0));
  for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(1000.0);
  }
  useSystem(1);
  const std::string edge = edgeAt(box, 0, far), base = faceAt(box, 2, far);
  ASSERT_FALSE(edge.empty() || base.empty());
  for (const auto& [where, free] : {std::pair{edge, 1}, std::pair{base, 0}}) {
    SCOPED_TRACE(where);
    for (Obj::ProjectObject* member : study->Member.get_values())
      if (member != pull) member->suppress();
    addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Held", box, where);
    markReady();
    console.warnings.clear();
    ASSERT_TRUE(solution->exportCalculiXSolverScripts(QString::fromStdString((studyFolder() / where).string())))
        << errors();
    std::vector<std::string> told;
    for (const std::string& w : console.warnings)
      if (w.find("rigid-body motions free") != std::string::npos) told.push_back(w);
    if (free == 0) {
      EXPECT_TRUE(told.empty()) << told.front();
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().find("the part(s) \"Box\" leave 1 of their six"), std::string::npos) << told.front();
  }
}

// A shell plate and a beam held at a point or along a line: their nodes have rotations, which a
// support may hold as well. Held at a corner or along the root edge by the translations alone,
// the plate still turns (ccx turned a plate held so at one node by 4e8 m); with the rotations
// held too it is clamped there and no warning comes. So the beam at its root.
TEST_F(StudySolveTest, AShellOrABeamHeldWithoutItsRotationsIsNamedAsFreeToTurn) {
  useSystem(1);
  Fem::CrossSectionObject* section = rectangleBarSection();
  ASSERT_NE(section, nullptr);
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 0.2).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(0.01);
  Fem::FemPart* member = addPart(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 1, 0), gp_Pnt(1, 1, 0)).Edge(), "Member");
  member->StructureType.set_value(3L);  // beam
  member->CrossSection.set_valueId(section->getObjectId());
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  meshAll(0.1);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId()) && group->isPartMeshed(member->getObjectId())) << errors();
  for (const auto& [part, where] : {std::pair{plate, edgeAt(plate, 0, 1.0)}, std::pair{member, vertexAt(member, 1, 1, 0)}}) {
    auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", part, where);
    for (Obj::PropertyBCForce* f : {&push->ForceX, &push->ForceY, &push->ForceZ}) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(10.0);
    }
  }
  const struct {
    const char* what;
    Fem::FemPart* part;
    std::string where;
    bool rotations;
    int free;  // rigid-body motions of the part left free; 0: no warning
  } cases[] = {
      {"the plate at a corner", plate, vertexAt(plate, 0, 0, 0), false, 3},
      {"the plate at a corner, its rotations too", plate, vertexAt(plate, 0, 0, 0), true, 0},
      {"the plate along its root edge", plate, edgeAt(plate, 0, 0.0), false, 1},
      {"the plate along its root edge, its rotations too", plate, edgeAt(plate, 0, 0.0), true, 0},
      {"the beam at its root", member, vertexAt(member, 0, 1, 0), false, 3},
      {"the beam at its root, its rotations too", member, vertexAt(member, 0, 1, 0), true, 0},
  };
  int run = 0;
  std::vector<Fem::FemBCFixed*> supports;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_FALSE(c.where.empty());
    for (Fem::FemBCFixed* support : supports) support->suppress();
    // The other part is clamped wherever this one is held.
    Fem::FemPart* other = c.part == plate ? member : plate;
    auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Held", other,
                                                other == plate ? edgeAt(plate, 0, 0.0) : vertexAt(member, 0, 1, 0));
    clamp->RotationConstraint.set_value(true, true, true);
    auto* held = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Held", c.part, c.where);
    held->RotationConstraint.set_value(c.rotations, c.rotations, c.rotations);
    supports.insert(supports.end(), {clamp, held});
    markReady();
    console.warnings.clear();
    const QString folder = QString::fromStdString((studyFolder() / ("case" + std::to_string(run++))).string());
    ASSERT_TRUE(solution->exportCalculiXSolverScripts(folder)) << errors();
    const std::vector<std::string> told = freeMotionWarnings(console.warnings);
    if (c.free == 0) {
      EXPECT_TRUE(told.empty()) << told.front();
      continue;
    }
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told.front().find("the part(s) \"" + std::string(c.part->Label.get_value()) + "\" leave " +
                                std::to_string(c.free) + " of their six"),
              std::string::npos)
        << told.front();
  }
}

}  // namespace

namespace {

// A contact whose side the mesh file cannot name as a surface of solid element faces (an edge,
// a face the part does not have, a part that is suppressed) stops the CalculiX solve before the
// run, naming the contact and the side: ccx would stop on a surface the user never named.
TEST_F(StudySolveTest, AContactWithASideWithoutSolidFacesIsRefusedBeforeCcxRuns) {
  useSystem(1);
  Fem::FemPart* a = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "A");
  Fem::FemPart* b = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 1.0, 1.0, 1.0).Shape(), "B");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(a->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(b->getObjectId())) << errors();
  const std::string topOfA = faceAt(a, 2, 1.0), baseOfB = faceAt(b, 2, 1.0), edgeOfA = edgeAt(a, 2, 1.0);
  ASSERT_FALSE(topOfA.empty() || baseOfB.empty() || edgeOfA.empty());
  hold("Base", a, faceAt(a, 2, 0.0), {0, 1, 2});
  hold("Top", b, faceAt(b, 2, 2.0), {0, 1, 2});
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", a, faceAt(a, 0, 0.0))->NormalPressure.set_value(1e6);
  Fem::FemContact* contact = addContact("Touch");
  ASSERT_NE(contact, nullptr);
  Fem::FemConnections* connections = connectionsOfProject();

  const struct {
    const char* what;
    std::string master, target;
    bool suppressB;
    const char* expected;
  } cases[] = {
      {"an edge for the master", edgeOfA, baseOfB, false, "on its master side"},
      {"a face the part lacks", topOfA, "Face99", false, "on its target side"},
      {"the target on a suppressed part", topOfA, baseOfB, true,
       "on its target side (it lies on the suppressed part \"B\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.suppressB) {
      b->suppress();
      meshAll(0.5);
      ASSERT_TRUE(group->isPartMeshed(a->getObjectId())) << errors();
    }
    for (long type : {0L, 2L}) {  // bonded, frictional
      contact->ContactType.set_value(type);
      contact->MasterGeometry.set_values_no_event({a}, {c.master});
      contact->TargetGeometry.set_values_no_event({b}, {c.target});
      ASSERT_EQ(connections->check_input(), Interface::Valid);
      markReady();
      console.errors.clear();
      solution->solve();
      EXPECT_NE(solution->getSolvedState(), 28);
      EXPECT_TRUE(console.anyErrorContains(std::string("the contact \"Touch\" has no face of a solid element ") +
                                           c.expected))
          << console.transcript();
      EXPECT_FALSE(console.anyErrorContains("*ERROR")) << console.transcript();
    }
  }
}

// A contact side of several parts must give faces of solid elements in each of them: the mesh
// file names the side by the solid elements under its faces, so a shell face or an edge beside a
// solid's face on one side would be left out of the surface without a word. Block B and a shell
// plate lie on block A, both on the target side of a bonded or frictional contact with A's top.
TEST_F(StudySolveTest, AContactSideWithAPartOfNoSolidFaceIsRefusedBeforeCcxRuns) {
  useSystem(1);
  Fem::FemPart* a = addPart(BRepPrimAPI_MakeBox(2.0, 1.0, 1.0).Shape(), "A");
  Fem::FemPart* b = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 1.0, 1.0, 1.0).Shape(), "B");
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0.0, 0.0, 1.0), gp_Dir(0, 0, 1)), 1.2, 2.0, 0.0, 1.0).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(0.01);
  meshAll(0.5);
  for (Fem::FemPart* part : {a, b, plate}) ASSERT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
  const std::string topOfA = faceAt(a, 2, 1.0), baseOfB = faceAt(b, 2, 1.0), sheet = faceAt(plate, 2, 1.0),
                    rim = edgeAt(plate, 0, 2.0);
  ASSERT_FALSE(topOfA.empty() || baseOfB.empty() || sheet.empty() || rim.empty());
  hold("Base", a, faceAt(a, 2, 0.0), {0, 1, 2});
  hold("Top", b, faceAt(b, 2, 2.0), {0, 1, 2});
  hold("Rim", plate, rim, {0, 1, 2});
  hold("Inner rim", plate, edgeAt(plate, 0, 1.2), {0, 1, 2});
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", a, faceAt(a, 0, 0.0))->NormalPressure.set_value(1e6);
  Fem::FemContact* contact = addContact("Touch");
  ASSERT_NE(contact, nullptr);
  Fem::FemConnections* connections = connectionsOfProject();
  const struct {
    const char* what;
    std::string beside;
  } cases[] = {{"the plate's face", sheet}, {"the plate's edge", rim}};
  for (const auto& c : cases) {
    for (long type : {0L, 2L}) {  // bonded, frictional
      SCOPED_TRACE(std::string(c.what) + (type ? ", frictional" : ", bonded"));
      contact->ContactType.set_value(type);
      contact->MasterGeometry.set_values_no_event({a}, {topOfA});
      contact->TargetGeometry.set_values_no_event({b, plate}, {baseOfB, c.beside});
      ASSERT_EQ(connections->check_input(), Interface::Valid);
      markReady();
      console.errors.clear();
      solution->solve();
      EXPECT_NE(solution->getSolvedState(), 28);
      EXPECT_TRUE(console.anyErrorContains(
          "the contact \"Touch\" has no face of a solid element on its target side in the part \"Plate\""))
          << console.transcript();
      EXPECT_FALSE(console.anyErrorContains("*ERROR")) << console.transcript();
    }
  }
  // B's face alone is a side of solid faces.
  contact->ContactType.set_value(0L);
  contact->TargetGeometry.set_values_no_event({b}, {baseOfB});
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_FALSE(console.anyErrorContains("has no face of a solid element")) << console.transcript();
}

// A contact side on a face its part has and on one it no longer has ("Face99" of a box) stops the
// solve before any run, naming the contact and the lost face, as a condition does: the face
// left would let the deck go out with a smaller contact and call the study solved.
TEST_F(StudySolveTest, AContactWhoseSideLostOneOfItsFacesStopsTheSolveNamingIt) {
  useSystem(1);
  Fem::FemPart* a = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "A");
  Fem::FemPart* b = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 1.0, 1.0, 1.0).Shape(), "B");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(a->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(b->getObjectId())) << errors();
  const std::string topOfA = faceAt(a, 2, 1.0), baseOfB = faceAt(b, 2, 1.0);
  ASSERT_FALSE(topOfA.empty() || baseOfB.empty());
  hold("Base", a, faceAt(a, 2, 0.0), {0, 1, 2});
  hold("Top", b, faceAt(b, 2, 2.0), {0, 1, 2});
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", a, faceAt(a, 0, 0.0))->NormalPressure.set_value(1e6);
  Fem::FemContact* contact = addContact("Touch");
  ASSERT_NE(contact, nullptr);
  Fem::FemConnections* connections = connectionsOfProject();

  for (const bool frontIstr : {false, true}) {
    if (frontIstr) useFrontIstr();
    for (const bool onMaster : {false, true}) {
      for (const bool lostFirst : {false, true}) {
        SCOPED_TRACE(std::string(frontIstr ? "FrontISTR" : "CalculiX") + (onMaster ? ", master" : ", target") +
                     (lostFirst ? ", Face99 first" : ", Face99 last"));
        contact->ContactType.set_value(2L);  // frictional
        const std::vector<std::string> kept{onMaster ? topOfA : baseOfB};
        const std::vector<std::string> partly =
            lostFirst ? std::vector<std::string>{"Face99", kept.front()} : std::vector<std::string>{kept.front(), "Face99"};
        Fem::FemPart* side = onMaster ? a : b;
        if (onMaster) {
          contact->MasterGeometry.set_values_no_event({side, side}, partly);
          contact->TargetGeometry.set_values_no_event({b}, {baseOfB});
        } else {
          contact->MasterGeometry.set_values_no_event({a}, {topOfA});
          contact->TargetGeometry.set_values_no_event({side, side}, partly);
        }
        ASSERT_EQ(connections->check_input(), Interface::Valid);
        markReady();
        console.errors.clear();
        solution->solve();
        EXPECT_EQ(solution->getSolvedState(), 0) << errors();
        EXPECT_TRUE(console.anyErrorContains(std::string("the contact \"Touch\" is applied to Face99 of the part \"") +
                                             (onMaster ? "A" : "B") + "\", which has 6 faces only"))
            << console.transcript();
      }
    }
  }
}

}  // namespace

namespace {

// Block B rests on block A (each 1 m wide, A on the ground), pressed down by N and pushed
// sideways on its top by T, held by friction alone. Below mu N it sticks: it sways as the tied
// stack does (the stick slope lets it give a little more, measured: 0.8 %), and alike whether the
// deck is in metres or in millimetres: ccx's own contact stiffness and stick slope are per unit
// length of the deck, so a deck in metres got them 1000 times softer and the block swayed 10 %
// further there. Beyond mu N it slides off: the static step finds no equilibrium.
TEST_F(StudySolveTest, FrictionHoldsABlockPushedSidewaysBelowMuNAlikeInMetresAndMillimetres) {
  const double mu = 0.3, N = 1e6;
  Fem::FemConnections* connections = connectionsOfProject();
  ASSERT_NE(connections, nullptr);
  std::vector<Obj::ProjectObject*> built;
  // The largest sideways motion of the stack in metres; NaN when the solve fails.
  auto sway = [&](int system, long type, double push) {
    for (Obj::ProjectObject* o : built) o->suppress();
    clearStudy();
    useSystem(system);
    const double m = system == 3 ? 1000.0 : 1.0;  // a metre in the system's length
    Fem::FemPart* a = addPart(BRepPrimAPI_MakeBox(m, m, m).Shape(), "A");
    Fem::FemPart* b = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, m), m, m, m).Shape(), "B");
    meshAll(0.5 * m);
    EXPECT_TRUE(group->isPartMeshed(a->getObjectId()) && group->isPartMeshed(b->getObjectId())) << errors();
    hold("Base", a, faceAt(a, 2, 0.0), {0, 1, 2});
    auto* load = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Load", b, faceAt(b, 2, 2.0 * m));
    for (Obj::PropertyBCForce* f : {&load->ForceX, &load->ForceY, &load->ForceZ}) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(0.0);
    }
    load->ForceZ.set_value(-N);  // newtons in both systems
    load->ForceX.set_value(push);
    auto* contact = dynamic_cast<Fem::FemContact*>(project->add_object("Fem::FemContact", "Touch"));
    connections->addObject(contact);
    contact->ContactType.set_value(type);
    contact->FrictionCoefficient.set_value(mu);
    contact->MasterGeometry.set_values_no_event({a}, {faceAt(a, 2, m)});
    contact->TargetGeometry.set_values_no_event({b}, {faceAt(b, 2, m)});
    built = {a, b, contact};
    EXPECT_EQ(connections->check_input(), Interface::Valid);
    markReady();
    console.errors.clear();
    solution->solve();
    double largest = std::numeric_limits<double>::quiet_NaN();
    if (solution->getSolvedState() == 28 &&
        solution->read_result_from_file(
            kvRst::RST_CALCULIX, QString::fromStdString((studyFolder() / "calculix_korvan.frd").string()), 1)) {
      const std::vector<double> u = nodal(1, "U");
      if (!u.empty()) largest = *std::max_element(u.begin(), u.end()) / m;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    return largest;
  };
  const double tied = sway(1, 0L, 0.5 * mu * N);
  ASSERT_TRUE(tied > 0.0) << errors();
  const double metres = sway(1, 2L, 0.5 * mu * N);
  ASSERT_TRUE(metres > 0.0) << errors();
  EXPECT_NEAR(metres, tied, 0.02 * tied);
  const double millimetres = sway(3, 2L, 0.5 * mu * N);
  ASSERT_TRUE(millimetres > 0.0) << errors();
  EXPECT_NEAR(metres, millimetres, 1e-4 * millimetres);
  EXPECT_TRUE(std::isnan(sway(1, 2L, 2.0 * mu * N)));
  EXPECT_TRUE(console.anyErrorContains("*ERROR")) << console.transcript();
}

}  // namespace

// Two remote displacements of a meshed box exported for OpenRadioss: the /RBODY/ of each names
// as its reference node the one node of the mesh include's group of the condition's id, a node
// numbered past the box's nodes at the centroid of the condition's face, and couples the
// include's group of id x 1000, which holds that face's nodes; /BCS/ and /IMPDISP/ act on the
// reference node's group. A second part, meshed and then suppressed, stays out of the include
// and of the numbering: its nodes were counted, and the /RBODY/ named nodes past the include's.
// The box's node ids leave a gap below 1000 (as a mesh read from a file may): the reference
// nodes come after 1000, not after the count of nodes.
TEST_F(StudySolveTest, TheOpenRadiossRigidBodiesOfTwoRemoteDisplacementsActOnTheirOwnReferenceNodes) {
  Fem::FemPart* spare = addPart(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 1.0, 1.0, 1.0).Shape(), "Spare");
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_TRUE(group->isPartMeshed(spare->getObjectId())) << errors();
  const long meshNodes = group->getKMeshByPartId(box->getObjectId())->get_data_mesh()->get_number_of_nodes();
  ASSERT_GT(meshNodes, 0);
  ASSERT_GT(group->Nodes.get_value(), meshNodes);
  spare->suppress();
  auto* boxNodes = const_cast<KMESHDataMesh*>(group->getKMeshByPartId(box->getObjectId())->get_data_mesh());
  ASSERT_NE(boxNodes->add_node_and_id(0.5, 0.5, 1.0, 1000), nullptr);
  auto remote = [&](const char* label, int axis, double level, double value) {
    auto* r = addCondition<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", label, box,
                                                          faceAt(box, axis, level));
    Obj::PropertyBCLength* components[] = {&r->DisplacementX, &r->DisplacementY, &r->DisplacementZ};
    components[axis]->setLoadValueType_NoEvent(kvGph::Constant);
    components[axis]->set_value(value);
    return r;
  };
  struct Face {
    Fem::FemBCRemoteDisplacement* condition;
    int axis;
    double level;
  };
  const Face faces[] = {{remote("Top", 2, 2.0, 0.01), 2, 2.0}, {remote("Side", 0, 1.0, 0.02), 0, 1.0}};
  useSystem(1);
  markReady();
  const fs::path folder = studyFolder() / "remote-radioss";
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string starter = femtest::fileText((folder / "radioss_korvan_0000.rad").string());
  const std::string mesh = femtest::fileText((folder / "radioss_korvan.inc").string());
  std::map<long, std::vector<double>> nodes = radiossTest::radiossNodes(mesh);
  ASSERT_EQ(long(nodes.size()), meshNodes + 3);  // with the box's node 1000
  std::set<long> references;
  for (const Face& f : faces) {
    const std::string I = std::to_string(f.condition->getObjectId());
    SCOPED_TRACE(f.condition->Label.get_value());
    const std::size_t card = starter.find("\n/RBODY/" + I + "\n");
    ASSERT_NE(card, std::string::npos) << starter;
    std::istringstream in(starter.substr(card + 1));
    std::string line;
    for (int k = 0; k < 4; ++k) std::getline(in, line);  // keyword, title, comment, values
    const long node = std::stol(line.substr(0, 10));
    EXPECT_EQ(std::stol(line.substr(60, 10)), 1000L * std::stol(I));
    references.insert(node);
    EXPECT_GT(node, meshNodes);
    EXPECT_EQ(radiossTest::radiossIds(mesh, "/GRNOD/NODE/" + I), std::vector<long>{node}) << mesh;
    const std::vector<long> coupled = radiossTest::radiossIds(mesh, "/GRNOD/NODE/" + std::to_string(1000L * std::stol(I)));
    ASSERT_FALSE(coupled.empty()) << mesh;
    std::vector<double> centroid(3, 0.0);
    for (long n : coupled) {
      ASSERT_TRUE(nodes.count(n)) << n;
      EXPECT_NEAR(nodes[n][f.axis], f.level, 1e-9) << n;
      for (int k = 0; k < 3; ++k) centroid[k] += nodes[n][k] / double(coupled.size());
    }
    ASSERT_TRUE(nodes.count(node));
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(nodes[node][k], centroid[k], 1e-9) << k;
    // The support and the motion act on the reference node's group.
    EXPECT_NE(starter.find("\n/BCS/" + I + "\n"), std::string::npos);
    const std::string motion = "/IMPDISP/" + std::to_string(10 * std::stol(I) + f.axis);
    const std::size_t at = starter.find("\n" + motion + "\n");
    ASSERT_NE(at, std::string::npos) << starter;
    std::istringstream m(starter.substr(at + 1));
    for (int k = 0; k < 4; ++k) std::getline(m, line);
    EXPECT_EQ(std::stol(line.substr(40, 10)), std::stol(I)) << line;
  }
  EXPECT_EQ(references.size(), 2u);
}

namespace {

/// The value lines of a card of an OpenRadioss deck (its comment lines skipped), after its title,
/// up to the next card; empty when the deck has no such card.
std::vector<std::string> radiossCard(const std::string& text, const std::string& keyword) {
  std::vector<std::string> lines;
  const std::size_t at = text.find("\n" + keyword + "\n");
  if (at == std::string::npos) return lines;
  std::istringstream in(text.substr(at + keyword.size() + 2));
  std::string line;
  std::getline(in, line);  // the title
  while (std::getline(in, line) && (line.empty() || line[0] != '/'))
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

}  // namespace

// A box held at its base by a fixed support, lifted at its top face by a displacement that
// imposes uz = 1 mm alone and shaken at a side by an acceleration that imposes ay alone (ax was
// given a value and then left free), over two load steps, exported for OpenRadioss in
// millimetres: the support's /BCS/ holds the base's three translations; the displacement moves Z
// alone, by one /IMPDISP/ whose curve rises from 0 to the 1 mm in the deck's units, and leaves X
// and Y to the solver; the acceleration drives Y alone, its free X keeping no card.
TEST_F(StudySolveTest, TheOpenRadiossDeckOfPlainMotionsMovesOnlyTheComponentsTheyImpose) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  auto* base = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceAt(box, 2, 0.0));
  auto* lift = addCondition<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Lift", box, faceAt(box, 2, 2.0));
  lift->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
  lift->DisplacementZ.set_value(0.001);
  auto* shake = addCondition<Fem::FemBCAcceleration>("Fem::FemBCAcceleration", "Shake", box, faceAt(box, 0, 0.0));
  shake->AccelerationX.setLoadValueType_NoEvent(kvGph::Constant);
  shake->AccelerationX.set_value(4.0);
  shake->AccelerationX.setLoadValueType(kvGph::Free);
  shake->AccelerationY.setLoadValueType_NoEvent(kvGph::Constant);
  shake->AccelerationY.set_value(9.0);
  settings->NumberOfSteps.set_value(2L);
  switchSystem(3);  // N, mm, t: the deck's lengths in millimetres
  markReady();
  const fs::path folder = studyFolder() / "plain-radioss";
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string starter = femtest::fileText((folder / "radioss_korvan_0000.rad").string());
  const unsigned B = base->getObjectId(), I = lift->getObjectId(), S = shake->getObjectId();
  auto col = [](const std::string& text) { return std::string(text.size() < 10 ? 10 - text.size() : 0, ' ') + text; };
  const std::vector<std::string> bcs = radiossCard(starter, "/BCS/" + std::to_string(B));
  ASSERT_EQ(bcs.size(), 1u) << starter;
  EXPECT_EQ(bcs[0], col("111 000") + col("0") + col(std::to_string(B)));
  EXPECT_EQ(starter.find("/BCS/" + std::to_string(I) + "\n"), std::string::npos) << starter;
  struct Motion {
    const char* keyword;
    unsigned id, component;
    const char* direction;
    double value;
  };
  for (const Motion& m : {Motion{"/IMPDISP/", I, 2, "Z", 1.0}, Motion{"/IMPACC/", S, 1, "Y", 9000.0}}) {
    SCOPED_TRACE(m.keyword);
    for (unsigned c = 0; c < 3; ++c) {
      const std::string F = std::to_string(10 * m.id + c);
      const std::vector<std::string> card = radiossCard(starter, m.keyword + F);
      if (c != m.component) {
        EXPECT_TRUE(card.empty()) << c << "\n" << starter;
        continue;
      }
      ASSERT_EQ(card.size(), 2u) << starter;
      EXPECT_EQ(card[0], col(F) + col(m.direction) + col("0") + col("0") + col(std::to_string(m.id)) + col("0") + col("0"));
      const std::vector<std::string> curve = radiossCard(starter, "/FUNCT/" + F);
      ASSERT_EQ(curve.size(), 3u) << starter;
      EXPECT_EQ(std::stod(curve[0].substr(20, 20)), 0.0);
      for (int step : {1, 2}) EXPECT_NEAR(std::stod(curve[step].substr(20, 20)), m.value, 1e-9 * m.value) << starter;
    }
  }
}

namespace {

// A box clamped at its base face and at its top corner, pulled on its top face. The corner's node
// and the face's faces cannot be one group: the study is refused with the reason, where ccx was
// handed a clamp of the corner's node alone (the base face dropped) and reported the run solved.
TEST_F(StudySolveTest, AClampOfAFaceAndAVertexIsRefusedRatherThanHoldingOneOfThem) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  const std::string corner = vertexAt(box, a, a, L);
  ASSERT_FALSE(corner.empty());
  auto* clamp = dynamic_cast<Fem::FemBCFixed*>(project->add_object("Fem::FemBCFixed", "Clamp"));
  ASSERT_NE(clamp, nullptr);
  clamp->setParent(study);
  study->Member.add_value(clamp);
  clamp->Geometry.set_values_no_event({box, box}, {corner, faceAt(box, 2, 0.0)});
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, L));
  pull->ForceX.set_value(0.0);
  pull->ForceY.set_value(0.0);
  pull->ForceZ.set_value(1000.0);
  pull->setZeroIfBlank();
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(solution->getSolvedState(), 28);
  EXPECT_TRUE(console.anyErrorContains("\"Clamp\" is scoped to vertices, to edges or faces")) << console.transcript();
}

// A box of 0.5 x 0.5 x 1 on rollers ("Base" holds w = 0 at z = 0, "SideX" u = 0 at x = 0, "SideY"
// v = 0 at y = 0) and a further support. ccx holds a node's component at the value of the card it
// reads last: a support that prescribes another value on the nodes of a roller would win or lose
// there by the order of the cards. On the base's own face the solve is refused naming both, as
// is a lift of the top beside a clamp of the whole body; a side face that meets the base along an
// edge is solved, the user warned that the edge's nodes follow one of the two; supports that
// agree, or hold other components, are solved in silence.
TEST_F(StudySolveTest, SupportsThatPrescribeOneNodeTwoValuesAreRefusedNamingBoth) {
  const double a = 0.5, L = 1.0, d = 1e-3;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  useSystem(1);
  struct Case {
    const char* name;
    /// Adds the further support (or supports); answers the two that the message names, the
    /// roller "Base" given as the first by default.
    std::function<std::pair<Fem::FemBoundaryCondition*, Fem::FemBoundaryCondition*>(Fem::FemBoundaryCondition*)> add;
    int outcome;  ///< 0 solved, 1 solved with the warning, 2 refused
    double rise;  ///< the top's w when solved
  };
  auto lift = [&](const char* label, const std::string& where) {
    auto* m = addCondition<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", label, box, where);
    m->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
    m->DisplacementZ.set_value(d);
    return m;
  };
  using Pair = std::pair<Fem::FemBoundaryCondition*, Fem::FemBoundaryCondition*>;
  const std::vector<Case> cases = {
      {"a lift of the base", [&](Fem::FemBoundaryCondition* base) { return Pair(base, lift("Lift", faceAt(box, 2, 0.0))); },
       2, 0.0},
      {"a lift of a side, whose edge is the base's",
       [&](Fem::FemBoundaryCondition* base) { return Pair(base, lift("Lift", faceAt(box, 0, a))); }, 1, d},
      {"a lift of the top beside a clamp of the whole body",
       [&](Fem::FemBoundaryCondition*) {
         auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", box, "Body1");
         return Pair(clamp, lift("Lift", faceAt(box, 2, L)));
       },
       2, 0.0},
      {"a clamp of the base",
       [&](Fem::FemBoundaryCondition* base) {
         return Pair(base, addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", box, faceAt(box, 2, 0.0)));
       },
       0, 0.0},
      {"a lift of the top, beside the sides' other components",
       [&](Fem::FemBoundaryCondition* base) { return Pair(base, lift("Lift", faceAt(box, 2, L))); }, 0, d},
      {"a suppressed lift of the base",
       [&](Fem::FemBoundaryCondition* base) {
         Fem::FemBCDisplacement* m = lift("Lift", faceAt(box, 2, 0.0));
         m->suppress();
         return Pair(base, m);
       },
       0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearStudy();
    Fem::FemBCDisplacement* base = roller("Base", box, 2);
    roller("SideX", box, 0);
    roller("SideY", box, 1);
    ASSERT_NE(base, nullptr);
    const auto [first, second] = c.add(base);
    ASSERT_TRUE(first && second);
    markReady();
    console.errors.clear();
    console.warnings.clear();
    solution->solve();
    const std::string both =
        "the supports \"" + std::string(first->Label.get_value()) + "\" and \"" + second->Label.get_value() + "\"";
    if (c.outcome == 2) {
      EXPECT_NE(solution->getSolvedState(), 28);
      EXPECT_TRUE(console.anyErrorContains(both + " prescribe the displacement Z of the same")) << console.transcript();
      continue;
    }
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const auto warned = std::count_if(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
      return w.find(both + " meet on") != std::string::npos && w.find("displacement Z") != std::string::npos;
    });
    EXPECT_EQ(warned, c.outcome == 1 ? 1 : 0);
    // The highest rise: the lifted face's, where the lift holds its nodes.
    EXPECT_NEAR(readRise(studyFolder()), c.rise, 1e-6 * d);
  }
}

}  // namespace

// A remote displacement on a vertex of a meshed box gets no reference node in the solver mesh:
// the OpenRadioss export refuses it by name rather than giving its rigid body the reference node
// of the face's remote displacement that follows it, and the face's rigid body a node past all
// nodes of the mesh include.
TEST_F(StudySolveTest, AnOpenRadiossRemoteDisplacementOnAVertexIsRefusedAndTakesNoFacesReferenceNode) {
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  auto remote = [&](const char* label, const std::string& where) {
    auto* r = addCondition<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", label, box, where);
    r->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
    r->DisplacementZ.set_value(0.01);
    return r;
  };
  Fem::FemBCRemoteDisplacement* corner = remote("Corner", "Vert1");
  Fem::FemBCRemoteDisplacement* top = remote("Top", faceAt(box, 2, 2.0));
  ASSERT_LT(corner->getObjectId(), top->getObjectId());
  useSystem(1);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "remote-vertex-radioss";
  EXPECT_FALSE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string())));
  EXPECT_NE(errors().find("\"Corner\""), std::string::npos) << errors();
  EXPECT_NE(errors().find("no reference node of its own"), std::string::npos) << errors();
  EXPECT_EQ(errors().find("\"Top\""), std::string::npos) << errors();
}

// An initial velocity scoped to the top face of a held box: the mesh file holds node sets of the
// initial conditions on bodies only, and ccx stopped on the card naming the missing set ("*ERROR
// reading *INITIAL CONDITIONS: node set ID_..", exit 201). The deck is refused, naming the
// condition, before ccx runs; scoped to the box's body the study solves.
TEST_F(StudySolveTest, AnInitialVelocityOnAFaceIsRefusedByTheCalculiXDeckBeforeItsRun) {
  useSystem(1);
  Fem::FemPart* box = nullptr;
  Fem::FemInitialVelocity* start = heldBoxStartingAtItsTop(box);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(start, nullptr);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(solution->getSolvedState(), 28);
  EXPECT_NE(errors().find("the initial velocity \"Start\" has no nodes in the mesh file"), std::string::npos) << errors();
  EXPECT_EQ(errors().find("status 201"), std::string::npos) << errors();
  EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));

  start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Body1"});
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 28) << errors();
}

// A refused solve or export leaves no folder it made: the project folder of a first solve or
// export, and a new export folder with the parents it lacked, each of which stayed behind empty.
// A folder that was there before stays, with what it held.
TEST_F(StudySolveTest, ARefusedSolveOrExportLeavesNoFolderItMade) {
  useSystem(1);
  Fem::FemPart* box = nullptr;
  Fem::FemInitialVelocity* start = heldBoxStartingAtItsTop(box);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(start, nullptr);
  // The project folder is not there yet (as for a project saved under a new name): the meshes
  // are held by the mesh group.
  const fs::path own = studyFolder();
  fs::remove_all(own);
  const fs::path fresh = own.parent_path() / "refused, exports" / "deck";
  const fs::path kept = own.parent_path() / "kept exports";
  fs::create_directories(kept / "empty");
  femtest::writeText((kept / "notes.txt").string(), "mine");
  const std::map<std::string, std::string> keptBefore = femtest::folderContents(kept);

  const struct {
    const char* what;
    std::function<bool()> refused;
  } cases[] = {
      {"a solve", [&] { solution->solve(); return solution->getSolvedState() != 28; }},
      {"an export into the project folder", [&] { return !solution->exportCalculiXSolverScripts(QString()); }},
      {"an export into a new folder", [&] { return !exportDeck("CalculiX", fresh); }},
      {"an export by the study's solver into a new folder",
       [&] { return !solution->exportInputScripts(QString::fromStdString(fresh.string())); }},
      {"an export into a folder that was there", [&] { return !exportDeck("CalculiX", kept / "empty"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    markReady();
    console.errors.clear();
    EXPECT_TRUE(c.refused());
    EXPECT_NE(errors().find("the initial velocity \"Start\" has no nodes in the mesh file"), std::string::npos)
        << errors();
    EXPECT_FALSE(fs::exists(own));
    EXPECT_FALSE(fs::exists(fresh.parent_path()));
    EXPECT_EQ(femtest::changedPaths(keptBefore, femtest::folderContents(kept)), "");
  }
}

// An export the deck writer refuses after the mesh went in leaves the folder as it was: in the
// project folder the last solve's deck and mesh (the refused CalculiX export removed the deck and
// left the new mesh in place of the solved one), in another folder nothing (a lone mesh file). A
// written export replaces the deck and mesh only: the results of the last solve stay.
TEST_F(StudySolveTest, ARefusedExportLeavesTheDeckAndMeshOfTheLastSolve) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceAt(box, 2, 0.0));
  auto* start = addCondition<Fem::FemInitialVelocity>("Fem::FemInitialVelocity", "Start", box, "Body1");
  ASSERT_NE(start, nullptr);
  start->VelocityZ.set_value(2.0);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  // The files of a folder, by name, with their texts.
  auto filesOf = [](const fs::path& folder) {
    std::map<std::string, std::string> files;
    if (fs::is_directory(folder))
      for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? femtest::fileText(entry.path().string()) : "";
    return files;
  };
  const auto solved = filesOf(studyFolder());
  for (const char* name : {"calculix_korvan.inp", "mesh_korvan.inp", "calculix_korvan.frd"})
    ASSERT_EQ(solved.count(name), 1u) << name;

  start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {faceAt(box, 2, 2.0)});
  const fs::path elsewhere = studyFolder() / "refused-ccx";
  for (const fs::path& folder : {studyFolder(), elsewhere}) {
    SCOPED_TRACE(folder.string());
    markReady();
    console.errors.clear();
    EXPECT_FALSE(solution->exportCalculiXSolverScripts(folder == elsewhere ? QString::fromStdString(folder.string())
                                                                             : QString()));
    EXPECT_NE(errors().find("the initial velocity \"Start\" has no nodes in the mesh file"), std::string::npos)
        << errors();
  }
  // The names that differ from those of the solved folder, or whose texts do.
  auto changed = [&](std::map<std::string, std::string> files) {
    std::string names;
    files.erase("refused-ccx");
    for (const auto& [name, text] : solved)
      if (!files.count(name) || files.at(name) != text) names += name + " ";
    for (const auto& [name, text] : files)
      if (!solved.count(name)) names += name + " ";
    return names;
  };
  EXPECT_EQ(changed(filesOf(studyFolder())), "");
  std::string lone;
  for (const auto& [name, text] : filesOf(elsewhere)) lone += name + " ";
  EXPECT_EQ(lone, "");

  start->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{box}, {"Body1"});
  start->VelocityZ.set_value(3.0);
  markReady();
  ASSERT_TRUE(solution->exportCalculiXSolverScripts(QString())) << errors();
  EXPECT_EQ(changed(filesOf(studyFolder())), "calculix_korvan.inp ");
}

TEST_F(StudySolveTest, TheOpenRadiossInitialVelocityOfAllBodiesStartsThePartsMoving) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceAt(box, 2, 0.0));
  auto* start = dynamic_cast<Fem::FemInitialVelocity*>(project->add_object("Fem::FemInitialVelocity", "Start"));
  ASSERT_NE(start, nullptr);
  start->setParent(study);
  study->Member.add_value(start);
  start->ScopingMethod.set_value_no_event(1L);  // all bodies
  start->VelocityZ.set_value(2.0);
  markReady();
  const fs::path folder = studyFolder() / "initial-velocity-radioss";
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string starter = femtest::fileText((folder / "radioss_korvan_0000.rad").string());
  const std::string mesh = femtest::fileText((folder / "radioss_korvan.inc").string());
  const std::string I = std::to_string(start->getObjectId()), P = std::to_string(box->getObjectId());
  const std::vector<std::string> velocity = radiossCard(starter, "/INIVEL/TRA/" + I);
  ASSERT_EQ(velocity.size(), 1u) << starter;
  EXPECT_EQ(std::stod(velocity[0].substr(40, 20)), 2.0);
  EXPECT_EQ(std::stol(velocity[0].substr(60, 10)), std::stol(I));
  EXPECT_EQ(radiossCard(starter, "/GRNOD/PART/" + I), std::vector<std::string>{std::string(10 - P.size(), ' ') + P})
      << starter;
  // The starter defines the condition's node group itself: the mesh file it includes holds no
  // group of that id, which the starter would refuse as defined twice.
  for (const char* kind : {"GRNOD", "NODE", "PART"})
    EXPECT_EQ(mesh.find("/GRNOD/" + std::string(kind) + "/" + I + "\n"), std::string::npos) << kind << "\n" << mesh;
  EXPECT_NE(mesh.find("\n/PART/" + P + "\n"), std::string::npos) << mesh;
  EXPECT_NE(starter.find("\n/PROP/SOLID/" + P + "/"), std::string::npos) << starter;
}

namespace {

// An STL bar goes into the FrontISTR mesh before a box made after it: the box's nodes follow
// the bar's there, and the node shares of a force on the box's top name the box's top nodes of
// that mesh, adding up to the force.
TEST_F(StudySolveTest, AForceOnABoxAfterAnStlBarNamesTheBoxsTopNodesOfTheFrontIstrMesh) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemSurfaceMesh* bar = importStlBar(0.5, 1.0, true);
  ASSERT_NE(bar, nullptr);
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(3.0, 0.0, 0.0), a, a, L).Shape(), "Box");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(bar->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, L));
  pull->ForceZ.set_value(F);
  pull->setZeroIfBlank();
  hold("Base", box, faceAt(box, 2, 0.0), {0, 1, 2});
  ASSERT_FALSE(HasFailure());
  useFrontIstr();
  useSystem(1);
  const fs::path front = studyFolder() / "fstr-after-stl";
  markReady();
  console.errors.clear();
  ASSERT_TRUE(solution->exportFrontISTRScripts(QString::fromStdString(front.string()))) << errors();
  const std::map<unsigned, std::vector<double>> nodes = meshNodes(front / "fstr_korvan.avs");
  ASSERT_FALSE(nodes.empty());
  double total = 0.0;
  int loaded = 0;
  for (const NodalLoad& row : cloadRows(front / "fstr_korvan.cnt")) {
    ASSERT_EQ(nodes.count(row.id), 1u) << row.id;
    EXPECT_NEAR(nodes.at(row.id)[0], 3.0 + a / 2, a / 2 + 1e-12) << row.id;
    EXPECT_NEAR(nodes.at(row.id)[2], L, 1e-12) << row.id;
    total += row.value;
    ++loaded;
  }
  EXPECT_GT(loaded, 3);
  EXPECT_NEAR(total, F, 1e-9 * F);
}

// The plate with three boundary layers of quadrangles grown from its root edge by the standard
// mesher, so that its mesh holds quadrangle shells (S4, S8) beside triangles (S3, S6), every one
// in the mesh file and in the group's element count. Pulled by F along x it carries F / (b t) at
// every node, mid-side nodes included, and stretches by F L / (E b t); pressed by p it is held
// by p L b at its root, within the share that ccx keeps from the clamped nodes' reactions (as
// in AStripLoadedAcrossItsFaceSinksByPL3Over8EI; 2 % next to the thin linear
// layers, while the quadrangles alone, clamped at the far edge, hold exactly p times their
// area). Linear and quadratic shells (checked against ccx; no fault found).
TEST_F(ShellPlateStudyTest, APlateWithQuadrangleLayersStretchesByFLOverEBTAndHoldsItsPressure) {
  useSystem(1);
  const double F = 1000.0, p = 200.0;
  group->Mesher.set_value(1L);  // the standard mesher, which grows boundary layers
  auto* layers = dynamic_cast<Fem::FemMeshInflation*>(project->add_object("Fem::FemMeshInflation", "Layers"));
  ASSERT_NE(layers, nullptr);
  group->addObject(layers);
  layers->InflationOption.set_value(1L);  // first layer thickness
  layers->FirstLayerHeight.set_value(0.02);
  layers->GrowthRate.set_value(1.2);
  layers->NumberOfLayers.set_value(3);
  std::string rootEdge;
  // By ccx on linear and quadratic elements, by our FrontISTR program on linear ones.
  for (const auto& [quadratic, front] : {std::pair{false, false}, std::pair{true, false}, std::pair{false, true}}) {
    for (bool pressed : {false, true}) {
      SCOPED_TRACE(std::string(quadratic ? "quadratic" : "linear") + (pressed ? ", pressed" : ", pulled") +
                   (front ? ", our FrontISTR program" : ", ccx"));
      Fem::FemPart* plate = meshedPlate(quadratic);
      ASSERT_FALSE(HasFailure());
      if (rootEdge.empty()) rootEdge = edgeAt(plate, 0, 0.0);
      layers->Geometry.set_value(plate, rootEdge.c_str());
      meshAll(L / 8);
      ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
      if (pressed) {
        auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, rootEdge);
        root->RotationConstraint.set_value(true, true, true);
        addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, "Face1")->NormalPressure.set_value(p);
      } else {
        pulledOnRollers(plate, F);
      }
      ASSERT_FALSE(HasFailure());
      solveByCcxOrFrontIstr(front);
      ASSERT_EQ(solution->getSolvedState(), front ? 11 : 28);
      ASSERT_TRUE(readStudyResults(front));
      const std::map<unsigned, std::vector<double>> nodes =
          meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
      ASSERT_FALSE(nodes.empty());
      // The element cards of the mesh file: quadrangles of the layers beside the triangles.
      if (!front) {
        const std::string mesh = femtest::fileText((studyFolder() / "mesh_korvan.inp").string());
        const std::size_t all = abaqusIds(mesh, "*ELEMENT").size();
        const std::size_t tri = abaqusIds(mesh, quadratic ? "*ELEMENT, TYPE=S6," : "*ELEMENT, TYPE=S3,").size();
        const std::size_t quad = abaqusIds(mesh, quadratic ? "*ELEMENT, TYPE=S8," : "*ELEMENT, TYPE=S4,").size();
        EXPECT_GT(tri, 0u);
        EXPECT_GT(quad, 0u);
        EXPECT_EQ(tri + quad, all);
        EXPECT_EQ(long(all), group->Elements.get_value());
      } else {
        const std::string mesh = femtest::fileText((studyFolder() / "fstr_korvan.avs").string());
        EXPECT_NE(mesh.find("!ELEMENT, TYPE=731"), std::string::npos);
        EXPECT_NE(mesh.find("!ELEMENT, TYPE=741"), std::string::npos);
      }
      const std::vector<double> u = nodal(1, "U"), rx = nodal(1, "RFX"), rz = nodal(1, "RFZ"), sx = nodal(1, "SIG00");
      ASSERT_EQ(u.size(), nodes.size());
      ASSERT_EQ(rz.size(), nodes.size());
      ASSERT_EQ(sx.size(), nodes.size());
      double held = 0.0, pulled = 0.0;
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        if (std::abs(xyz[0]) < 1e-9) held += rz[i], pulled += rx[i];
        if (!pressed) {
          EXPECT_NEAR(sx[i], F / (b * t), 1e-3 * F / (b * t)) << "node " << id;
          EXPECT_NEAR(u[i], F * xyz[0] / (kE * b * t), 1e-3 * F * L / (kE * b * t)) << "node " << id;
        }
        ++i;
      }
      if (pressed)
        EXPECT_NEAR(held, p * L * b, 3e-2 * p * L * b);
      else
        EXPECT_NEAR(pulled, -F, 1e-4 * F);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      clearStudy();
      plate->suppress();
    }
  }
}

// One pressure on the top of a box and on a shell plate: the structural meshes hold its faces
// of both parts in one group, written either as sides of volumes or as shell elements, so the
// faces of one part were lost. With the plate made first ccx solved the deck with the box's load
// alone; with the box first the deck found no faces. Either order is refused, naming the
// condition, and nothing is solved; the CalculiX and the FrontISTR decks alike.
TEST_F(ShellPlateStudyTest, APressureOnABoxAndAPlateTogetherIsRefusedRatherThanLosingOnePartsFaces) {
  useSystem(1);
  const double p = 1000.0, a = 0.5, H = 1.0, y0 = 2 * b;
  for (bool plateFirst : {true, false}) {
    SCOPED_TRACE(plateFirst ? "plate first" : "box first");
    Fem::FemPart* plate = nullptr;
    Fem::FemPart* box = nullptr;
    auto makePlate = [&] {
      plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), "Plate");
      plate->StructureType.set_value(1L);  // shell
      plate->Thickness.set_value(t);
    };
    auto makeBox = [&] { box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, y0, 0.0), a, a, H).Shape(), "Box"); };
    if (plateFirst) {
      makePlate();
      makeBox();
    } else {
      makeBox();
      makePlate();
    }
    group->Quadratic.set_value(false);
    meshAll(0.25);
    ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
    std::vector<Obj::ProjectObject*> conditions;
    auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, edgeAt(plate, 0, 0.0));
    root->RotationConstraint.set_value(true, true, true);
    conditions.push_back(root);
    conditions.push_back(hold("BoxBase", box, faceAt(box, 2, 0.0), {0, 1, 2}));
    auto* press = dynamic_cast<Fem::FemBCPressure*>(project->add_object("Fem::FemBCPressure", "Press"));
    ASSERT_NE(press, nullptr);
    press->setParent(study);
    study->Member.add_value(press);
    const std::string top = faceAt(box, 2, H);
    ASSERT_FALSE(top.empty());
    press->Geometry.set_values_no_event({box, plate}, {top, "Face1"});
    press->NormalPressure.set_value(p);
    conditions.push_back(press);
    const std::string why = "is scoped to faces of shell parts and of solid parts together";
    settings->Solver.set_value(1L);  // CalculiX
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_NE(solution->getSolvedState(), 28);
    EXPECT_TRUE(console.anyErrorContains(why)) << console.transcript();
    EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));
    settings->Solver.set_value(3L);  // FrontISTR
    markReady();
    console.errors.clear();
    EXPECT_FALSE(solution->exportFrontISTRScripts(QString::fromStdString((studyFolder() / "fstr").string())));
    EXPECT_TRUE(console.anyErrorContains(why)) << console.transcript();
    settings->Solver.set_value(1L);
    for (Obj::ProjectObject* o : conditions) {
      study->Member.delete_value(o);
      o->suppress();
    }
    plate->suppress();
    box->suppress();
  }
}

}  // namespace

namespace {

// One pressure on the top of a box and on a shell plate. The OpenRadioss surface of the
// pressure takes both: its segments are the plate's shell elements and the box's top faces,
// each turned out of its part. The Nastran mesh loads only the sides of volumes: the plate's
// elements got no card while the deck was reported written, so the Nastran export is refused,
// naming the condition.
TEST_F(ShellPlateStudyTest, APressureOnABoxAndAPlateLoadsBothInOpenRadiossAndIsRefusedByNastran) {
  useSystem(1);
  const double a = 0.5, H = 1.0, y0 = 2 * b;
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(t);
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, y0, 0.0), a, a, H).Shape(), "Box");
  group->Quadratic.set_value(false);
  meshAll(0.25);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, edgeAt(plate, 0, 0.0));
  root->RotationConstraint.set_value(true, true, true);
  hold("BoxBase", box, faceAt(box, 2, 0.0), {0, 1, 2});
  auto* press = dynamic_cast<Fem::FemBCPressure*>(project->add_object("Fem::FemBCPressure", "Press"));
  ASSERT_NE(press, nullptr);
  press->setParent(study);
  study->Member.add_value(press);
  const std::string top = faceAt(box, 2, H);
  ASSERT_FALSE(top.empty());
  press->Geometry.set_values_no_event({box, plate}, {top, "Face1"});
  press->NormalPressure.set_value(1000.0);
  markReady();

  const fs::path radioss = studyFolder() / "mixed-pressure-radioss";
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(radioss.string()))) << errors();
  const std::string mesh = femtest::fileText((radioss / "radioss_korvan.inc").string());
  // The rows of a block without a title line (/NODE, the element blocks of a part).
  auto rows = [&](const std::string& keyword) {
    std::vector<std::string> out;
    std::istringstream in(mesh.substr(std::min(mesh.size(), mesh.find("\n" + keyword + "\n") + keyword.size() + 2)));
    for (std::string line; std::getline(in, line) && !line.empty() && line[0] != '/' && line[0] != '#';) out.push_back(line);
    return out;
  };
  std::map<long, std::array<double, 3>> nodes;
  for (const std::string& row : rows("/NODE"))
    nodes[std::stol(row.substr(0, 10))] = {std::stod(row.substr(10, 20)), std::stod(row.substr(30, 20)),
                                           std::stod(row.substr(50, 20))};
  const std::vector<std::string> shells = rows("/SH3N/" + std::to_string(plate->getObjectId()));
  ASSERT_FALSE(shells.empty()) << mesh;
  const std::vector<std::string> segments = radiossCard(mesh, "/SURF/SEG/" + std::to_string(press->getObjectId()));
  std::set<long> plateSegments;
  std::size_t boxSegments = 0;
  for (const std::string& row : segments) {
    std::vector<std::array<double, 3>> p;
    for (std::size_t k = 10; k + 10 <= row.size(); k += 10) p.push_back(nodes.at(std::stol(row.substr(k, 10))));
    ASSERT_GE(p.size(), 3u) << row;
    // The segment's normal by its node order.
    const double ux = p[1][0] - p[0][0], uy = p[1][1] - p[0][1], vx = p[2][0] - p[0][0], vy = p[2][1] - p[0][1];
    const double nz = ux * vy - uy * vx;
    if (std::abs(p[0][2] - H) < 1e-9 && std::abs(p[1][2] - H) < 1e-9 && std::abs(p[2][2] - H) < 1e-9) {
      EXPECT_GT(nz, 0.0) << "a box top face turned into the box: " << row;
      ++boxSegments;
    } else {
      plateSegments.insert(std::stol(row.substr(0, 10)));
    }
  }
  std::set<long> plateElements;
  for (const std::string& row : shells) plateElements.insert(std::stol(row.substr(0, 10)));
  EXPECT_EQ(plateSegments, plateElements) << mesh;
  EXPECT_GT(boxSegments, 0u) << mesh;
  const std::string starter = femtest::fileText((radioss / "radioss_korvan_0000.rad").string());
  EXPECT_EQ(std::stol(radiossCard(starter, "/PLOAD/" + std::to_string(press->getObjectId())).at(0).substr(0, 10)),
            long(press->getObjectId()))
      << starter;

  console.errors.clear();
  const fs::path nastran = studyFolder() / "mixed-pressure-nastran";
  EXPECT_FALSE(solution->exportNastranScripts(nastran.c_str(), "nastran.dat"));
  EXPECT_TRUE(console.anyErrorContains("\"Press")) << console.transcript();
  EXPECT_TRUE(console.anyErrorContains("is scoped to faces of shell parts and of solid parts together"))
      << console.transcript();
}

}  // namespace

namespace {

/// The main node of the /RBODY card of the id in an OpenRadioss starter deck; 0 with a failure
/// where the deck has no such card.
long rigidBodyMainNode(const std::string& starter, unsigned id) {
  const std::size_t card = starter.find("\n/RBODY/" + std::to_string(id) + "\n");
  EXPECT_NE(card, std::string::npos) << starter;
  if (card == std::string::npos) return 0;
  std::istringstream in(starter.substr(card + 1));
  std::string line;
  for (int k = 0; k < 4; ++k) std::getline(in, line);  // keyword, title, comment, values
  return std::stol(line.substr(0, 10));
}

}  // namespace

// A bar carrying a block marked rigid. The CalculiX, Abaqus, FrontISTR, Nastran, APDL, Code_Aster
// and Elmer decks have no rigid body to make of the block: each is refused, naming it, before a
// file is written, where the block went in as a deformable part and a support on it named a node
// set the mesh does not hold (ccx stopped on it). With the block deformable every deck is written;
// the OpenRadioss deck, which has a rigid body for it, is written with the block rigid, its
// /RBODY on the block's reference node at the block's centre. A block marked rigid after it was
// meshed has no reference node: the study is refused, naming it, where the /RBODY named a corner
// node of the block's elements.
TEST_F(StudySolveTest, ARigidPartIsRefusedByTheDecksWithoutARigidBody) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* bar = addPart(BRepPrimAPI_MakeBox(a, a, L).Shape(), "Bar");
  Fem::FemPart* block = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0, 0, L), a, a, 0.5).Shape(), "Block");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(bar->getObjectId()) && group->isPartMeshed(block->getObjectId())) << errors();
  block->RigidBody.set_value(true);
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, L + 0.5));
  // A pressure, which every one of these decks carries (Code_Aster takes no force).
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Pull", bar, faceAt(bar, 2, 0.0))
      ->NormalPressure.set_value(-4000.0);
  useSystem(1);
  const struct {
    const char* solver;
    const char* deck;  // as the refusal names it
  } decks[] = {
      {"CalculiX", "the CalculiX deck"},        {"Abaqus", "the Abaqus deck"},
      {"FrontISTR", "the FrontISTR input"},     {"Nastran", "the Nastran deck"},
      {"APDL", "the APDL input"},               {"Code_Aster", "the Code_Aster command file"},
      {"Elmer", "the Elmer input"},
  };
  auto filesIn = [](const fs::path& folder) {
    std::size_t n = 0;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) n += e.is_regular_file() ? 1 : 0;
    return n;
  };
  {
    markReady();
    console.errors.clear();
    const fs::path folder = studyFolder() / "rigid-decks" / "unmeshed";
    EXPECT_FALSE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string())));
    EXPECT_TRUE(console.anyErrorContains("the rigid part \"Block\" has no reference node in its mesh")) << errors();
    EXPECT_EQ(filesIn(folder), 0u);
  }
  meshAll(0.5);
  for (bool rigid : {true, false}) {
    block->RigidBody.set_value(rigid);
    for (const auto& d : decks) {
      SCOPED_TRACE(std::string(d.deck) + (rigid ? ", rigid" : ", deformable"));
      const fs::path folder = studyFolder() / "rigid-decks" / (rigid ? "rigid" : "deformable") / d.deck;
      markReady();
      console.errors.clear();
      const bool written = exportDeck(d.solver, folder);
      // The Code_Aster mesh holds no face of a solid for the pressure: the deformable study is
      // refused for it, the rigid one still for the block first.
      if (!rigid && std::string_view(d.solver) == "Code_Aster") {
        EXPECT_FALSE(written);
        EXPECT_TRUE(console.anyErrorContains("the pressure \"Pull\" acts on a face of the solid part \"Bar\""))
            << errors();
        EXPECT_EQ(filesIn(folder), 0u);
        continue;
      }
      // The Elmer input has no section for a pressure: the deformable study is refused for it.
      if (!rigid && std::string_view(d.solver) == "Elmer") {
        EXPECT_FALSE(written);
        EXPECT_TRUE(console.anyErrorContains("the pressure \"Pull\" has no card in the Elmer input file")) << errors();
        EXPECT_EQ(filesIn(folder), 0u);
        continue;
      }
      if (!rigid) {
        EXPECT_TRUE(written) << errors();
        EXPECT_GT(filesIn(folder), 0u);
        continue;
      }
      EXPECT_FALSE(written);
      EXPECT_TRUE(console.anyErrorContains(std::string("cannot write ") + d.deck + ": the part \"Block\" is rigid"))
          << errors();
      EXPECT_EQ(filesIn(folder), 0u);
    }
  }
  block->RigidBody.set_value(true);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "rigid-decks" / "radioss";
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string starter = femtest::fileText((folder / "radioss_korvan_0000.rad").string());
  // Its main node is the block's reference node of the mesh include, at the block's centre.
  const long main = rigidBodyMainNode(starter, block->getObjectId());
  ASSERT_NE(main, 0);
  const std::string node = std::to_string(main);
  const std::string mesh = femtest::fileText((folder / "radioss_korvan.inc").string());
  const std::size_t at = mesh.find("\n" + std::string(10 - node.size(), ' ') + node, mesh.find("\n/NODE\n"));
  ASSERT_NE(at, std::string::npos) << node;
  const std::string xyz = mesh.substr(at + 11, 60);
  EXPECT_NEAR(std::stod(xyz.substr(0, 20)), 0.5 * a, 1e-9) << xyz;
  EXPECT_NEAR(std::stod(xyz.substr(20, 20)), 0.5 * a, 1e-9) << xyz;
  EXPECT_NEAR(std::stod(xyz.substr(40, 20)), L + 0.25, 1e-9) << xyz;
}

// A part of particles before a block marked rigid, exported for OpenRadioss: the mesh include
// takes the particle part in with its particles, and numbers the block's nodes past them, its
// reference node (at the block's centre) last. The /RBODY named as its main node the one past
// the particle part's particles while the include held the nodes of the particle part's mesh.
TEST_F(StudySolveTest, TheOpenRadiossRigidBodyBehindAParticlePartNamesItsReferenceNode) {
  const auto [grains, block] = meshedGrainsBeforeABlock(true);
  ASSERT_TRUE(group->isPartMeshed(grains->getObjectId()) && group->isPartMeshed(block->getObjectId()));
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.5));
  useSystem(1);
  markReady();
  const fs::path folder = studyFolder() / "rigid-behind-particles";
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
  const long node =
      rigidBodyMainNode(femtest::fileText((folder / "radioss_korvan_0000.rad").string()), block->getObjectId());
  ASSERT_NE(node, 0);
  const std::string mesh = femtest::fileText((folder / "radioss_korvan.inc").string());
  std::map<long, std::vector<double>> nodes = radiossTest::radiossNodes(mesh);
  ASSERT_FALSE(nodes.empty()) << mesh;
  ASSERT_TRUE(nodes.count(node)) << node << " past " << nodes.rbegin()->first;
  EXPECT_NEAR(nodes[node][0], 0.5, 1e-9);
  EXPECT_NEAR(nodes[node][1], 0.5, 1e-9);
  EXPECT_NEAR(nodes[node][2], 0.25, 1e-9);
}

// A part set to make particles, exported for a solver whose mesh holds no particles: its mesh
// went in as elements without a word, and the study was solved as another model than the one set
// up. The export says so, naming the part; the OpenRadioss export, which takes its particles,
// does not.
TEST_F(StudySolveTest, ADeckWithoutParticlesSaysThatAParticlePartGoesInAsElements) {
  const auto [grains, block] = meshedGrainsBeforeABlock();
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.0));
  useSystem(1);
  markReady();
  const std::string said = "the part \"Grains\" makes particles";
  for (const char* solver : {"CalculiX", "FrontISTR", "Abaqus", "Nastran", "OpenRadioss"}) {
    SCOPED_TRACE(solver);
    console.warnings.clear();
    console.errors.clear();
    ASSERT_TRUE(exportDeck(solver, studyFolder() / (std::string("particles-") + solver))) << errors();
    const bool warned = std::any_of(console.warnings.begin(), console.warnings.end(), [&](const std::string& w) {
      return w.find(said) != std::string::npos && w.find("goes in as the elements of its mesh") != std::string::npos;
    });
    EXPECT_EQ(warned, std::string(solver) != "OpenRadioss") << console.transcript();
  }
}

// A part of particles before a block, exported for OpenRadioss: the starter gives the particle
// part /PROP/SPH, and the mesh include held it as the TETRA4 elements of its mesh, which no SPH
// property takes. The include holds the part as its particles, one /SPHCEL/ row each on the
// node at a particle, under the part and property ids the starter gives it; the block's nodes
// follow, the reference node of a remote displacement on the block past them all, at the
// centre of its face, and the support's node group on the block's bottom face.
TEST_F(StudySolveTest, AnOpenRadiossExportWritesAParticlePartAsItsParticles) {
  const auto [grains, block] = meshedGrainsBeforeABlock();
  ASSERT_TRUE(group->isPartMeshed(grains->getObjectId()) && group->isPartMeshed(block->getObjectId()));
  auto* hold = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.0));
  auto* lift = addCondition<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Lift", block,
                                                          faceAt(block, 2, 0.5));
  lift->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
  lift->DisplacementZ.set_value(0.01);
  useSystem(1);
  markReady();
  // The particles the part's mesh holds.
  std::vector<std::vector<double>> particles;
  {
    std::vector<unsigned> ids;
    std::vector<kvMsh::FEDisplayMesh*> meshes;
    group->getDisplayFEMeshes(ids, meshes);
    for (const kvMsh::FEDisplayMesh* m : meshes)
      if (m && m->getId() == grains->getObjectId())
        for (const kvMsh::FEDisplayNode* n : m->getNodes()) particles.push_back({n->x(), n->y(), n->z()});
  }
  ASSERT_GT(particles.size(), 1u);
  const fs::path folder = studyFolder() / "particle-part-radioss";
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
  const std::string starter = femtest::fileText((folder / "radioss_korvan_0000.rad").string());
  const std::string mesh = femtest::fileText((folder / "radioss_korvan.inc").string());
  std::map<long, std::vector<double>> nodes = radiossTest::radiossNodes(mesh);
  ASSERT_FALSE(nodes.empty()) << mesh;
  // The part cards of the include: each keyword line under a /PART/ card, with its rows.
  const std::string gid = std::to_string(grains->getObjectId());
  std::map<std::string, std::vector<std::vector<long>>> blocks;
  std::string material;
  {
    std::istringstream in(mesh);
    std::string line, keyword;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '#') {
        keyword.clear();
      } else if (line[0] == '/') {
        keyword.clear();
        if (line == "/PART/" + gid) {
          std::getline(in, line);  // the title
          std::getline(in, line);  // property, material, subset
          EXPECT_EQ(std::stol(line.substr(0, 10)), long(grains->getObjectId())) << line;
          material = line.substr(10, 10);
        } else if (line.rfind("/PART/", 0) != 0 && line.rfind("/GRNOD/", 0) != 0 && line.rfind("/SURF/", 0) != 0 &&
                   line.size() > gid.size() + 1 && line.compare(line.size() - gid.size() - 1, std::string::npos, "/" + gid) == 0) {
          keyword = line;
          blocks[keyword];
        }
      } else if (!keyword.empty()) {
        std::vector<long> row;
        for (std::size_t k = 0; k + 10 <= line.size(); k += 10) row.push_back(std::stol(line.substr(k, 10)));
        blocks[keyword].push_back(row);
      }
    }
  }
  ASSERT_EQ(blocks.size(), 1u) << mesh;
  ASSERT_EQ(blocks.begin()->first, "/SPHCEL/" + gid) << mesh;
  const auto& rows = blocks.begin()->second;
  ASSERT_EQ(rows.size(), particles.size()) << mesh;
  std::set<long> cells;
  for (const std::vector<long>& row : rows) {
    ASSERT_EQ(row.size(), 1u);
    ASSERT_TRUE(nodes.count(row[0])) << row[0];
    const std::vector<double>& at = nodes[row[0]];
    EXPECT_TRUE(at[0] >= 5.0 - 1e-9 && at[0] <= 6.0 + 1e-9 && at[1] >= -1e-9 && at[1] <= 1.0 + 1e-9 &&
                at[2] >= -1e-9 && at[2] <= 1.0 + 1e-9)
        << row[0];
    cells.insert(row[0]);
  }
  EXPECT_EQ(cells.size(), particles.size());
  EXPECT_NE(starter.find("\n/PROP/SPH/" + gid + "/"), std::string::npos) << starter;
  EXPECT_EQ(starter.find("\n/PROP/SOLID/" + gid + "/"), std::string::npos) << starter;
  ASSERT_FALSE(material.empty()) << mesh;
  EXPECT_EQ(std::stol(material), long(grains->Material.get_valueId()));
  EXPECT_TRUE(std::regex_search(starter, std::regex("\n/MAT/\\w+/" + std::to_string(std::stol(material)) + "/\\d+\n")))
      << starter;
  // The remote displacement's reference node, the last node, at the centre of the block's top.
  const long reference = rigidBodyMainNode(starter, lift->getObjectId());
  ASSERT_TRUE(nodes.count(reference)) << reference << " past " << nodes.rbegin()->first;
  EXPECT_EQ(reference, nodes.rbegin()->first);
  EXPECT_NEAR(nodes[reference][0], 0.5, 1e-9);
  EXPECT_NEAR(nodes[reference][1], 0.5, 1e-9);
  EXPECT_NEAR(nodes[reference][2], 0.5, 1e-9);
  const std::vector<long> held = radiossTest::radiossIds(mesh, "/GRNOD/NODE/" + std::to_string(hold->getObjectId()));
  ASSERT_FALSE(held.empty()) << mesh;
  for (long n : held) {
    ASSERT_TRUE(nodes.count(n)) << n;
    EXPECT_NEAR(nodes[n][2], 0.0, 1e-9) << n;
    EXPECT_LE(nodes[n][0], 1.0 + 1e-9) << n;
  }
}

// A part set to make particles after it was meshed (its mesh holds elements), or set to make none
// after it was meshed into particles: the starter gave the part the property of what it is set
// to make, the include what its mesh holds (TETRA4 rows under /PROP/SPH, or particles under a
// solid property). The deck is refused, naming the part, before a file is written.
TEST_F(StudySolveTest, AnOpenRadiossExportRefusesAPartWhoseParticleSettingChangedAfterMeshing) {
  Fem::FemPart* block = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 0.5).Shape(), "Block");
  for (const bool meshedAsParticles : {false, true}) {
    SCOPED_TRACE(meshedAsParticles ? "particles made none of" : "elements made particles of");
    Fem::FemPart* grains =
        addPart(BRepPrimAPI_MakeBox(gp_Pnt(meshedAsParticles ? 5 : 10, 0, 0), 1.0, 1.0, 1.0).Shape(),
                meshedAsParticles ? "Grains" : "Lump");
    grains->CreateParticles.set_value(meshedAsParticles);
    grains->ParticlesBy.set_value(0L);
    meshAll(0.5);
    ASSERT_TRUE(group->isPartMeshed(grains->getObjectId()) && group->isPartMeshed(block->getObjectId())) << errors();
    if (!meshedAsParticles) addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.0));
    useSystem(1);
    const fs::path folder = studyFolder() / "particle-setting" / (meshedAsParticles ? "unset" : "set");
    // As meshed, the deck is written.
    markReady();
    ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString((folder / "as-meshed").string())))
        << errors();
    grains->CreateParticles.set_value(!meshedAsParticles);
    ASSERT_TRUE(group->isPartMeshed(grains->getObjectId()));
    markReady();
    console.errors.clear();
    EXPECT_FALSE(solution->exportOpenRadiossScripts(QString::fromStdString((folder / "changed").string())));
    EXPECT_TRUE(console.anyErrorContains(std::string("the part \"") + grains->Label.get_value() +
                                         "\" was set to make " + (meshedAsParticles ? "no particles" : "particles") +
                                         " after it was meshed"))
        << errors();
    EXPECT_FALSE(fs::exists(folder / "changed" / "radioss_korvan.inc"));
    EXPECT_FALSE(fs::exists(folder / "changed" / "radioss_korvan_0000.rad"));
    grains->CreateParticles.set_value(meshedAsParticles);
  }
}

// A particle part marked rigid (the setting stays when particles are asked for after it): its
// particles hold no reference node, and the /RBODY of the OpenRadioss deck named as its main node
// the particle that took the id of its mesh's reference node, a corner particle. The deck is
// refused, naming the part, before a file is written.
TEST_F(StudySolveTest, AnOpenRadiossExportRefusesARigidParticlePart) {
  Fem::FemPart* grains = addPart(BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 1.0, 1.0, 1.0).Shape(), "Grains");
  grains->RigidBody.set_value(true);
  grains->CreateParticles.set_value(true);
  grains->ParticlesBy.set_value(0L);
  Fem::FemPart* block = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 0.5).Shape(), "Block");
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(grains->getObjectId()) && group->isPartMeshed(block->getObjectId())) << errors();
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.0));
  useSystem(1);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "rigid-particles";
  EXPECT_FALSE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string())));
  EXPECT_TRUE(console.anyErrorContains("the particle part \"Grains\" is marked rigid")) << errors();
  // The setting is hidden while the part makes particles: the message says where to find it.
  EXPECT_TRUE(console.anyErrorContains("clear its \"Rigid Body\" (shown with \"Create Particles\" off)")) << errors();
  EXPECT_FALSE(fs::exists(folder / "radioss_korvan.inc"));
  EXPECT_FALSE(fs::exists(folder / "radioss_korvan_0000.rad"));
}

// A pressure on a face of a particle part, exported for OpenRadioss: the solver mesh holds the
// part as its particles, so that the pressure's group has no faces, and the include left out its
// /SURF/SEG while the starter's /PLOAD named that surface, which the starter refuses. The export
// is refused, naming the group, and leaves no deck; the same pressure on the block is written
// with its surface.
TEST_F(StudySolveTest, AnOpenRadiossPressureOnAParticlePartsFaceIsRefused) {
  const auto [grains, block] = meshedGrainsBeforeABlock();
  ASSERT_TRUE(group->isPartMeshed(grains->getObjectId()) && group->isPartMeshed(block->getObjectId()));
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.0));
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", grains, faceAt(grains, 2, 1.0));
  ASSERT_NE(press, nullptr);
  press->NormalPressure.set_value(100.0);
  useSystem(1);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "pressed-particles";
  EXPECT_FALSE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string())));
  const std::string surface = "surface " + std::to_string(press->getObjectId());
  EXPECT_TRUE(console.anyErrorContains("Press")) << errors();
  EXPECT_TRUE(console.anyErrorContains(surface + ", which the mesh does not define")) << errors();
  EXPECT_FALSE(fs::exists(folder / "radioss_korvan.inc"));
  EXPECT_FALSE(fs::exists(folder / "radioss_korvan_0000.rad"));

  press->Geometry.set_values_no_event({block}, {faceAt(block, 2, 0.5)});
  markReady();
  console.errors.clear();
  ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
  EXPECT_NE(femtest::fileText((folder / "radioss_korvan_0000.rad").string()).find("/PLOAD/" + std::to_string(press->getObjectId()) + "\n"),
            std::string::npos);
  EXPECT_NE(femtest::fileText((folder / "radioss_korvan.inc").string()).find("/SURF/SEG/" + std::to_string(press->getObjectId()) + "\n"),
            std::string::npos);
}

// Writing the OpenRadioss deck of a study with a particle part only reads the model: the solver
// mesh assembly set the part mesh's particle kind from its input, which the deck's parts list
// leaves at none, so that the part mesh held no particles after the first export. The part mesh
// keeps them, and a second export writes the same files as the first.
TEST_F(StudySolveTest, AnOpenRadiossExportLeavesAParticlePartsMeshAsItWas) {
  const auto [grains, block] = meshedGrainsBeforeABlock();
  ASSERT_TRUE(group->isPartMeshed(grains->getObjectId()) && group->isPartMeshed(block->getObjectId()));
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.5));
  useSystem(1);
  const kvMsh::KorvanMesh* particles = group->getKorvanMesh(grains->getObjectId());
  ASSERT_NE(particles, nullptr);
  ASSERT_TRUE(particles->isCreateParticles());
  const kvCAE::ParticleByType kind = particles->getParticleType();
  std::vector<std::map<std::string, std::string>> written;
  for (const char* name : {"first", "second"}) {
    SCOPED_TRACE(name);
    markReady();
    console.errors.clear();
    const fs::path folder = studyFolder() / "particle-export" / name;
    ASSERT_TRUE(solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) << errors();
    EXPECT_TRUE(particles->isCreateParticles());
    EXPECT_EQ(particles->getParticleType(), kind);
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.is_regular_file())
        files[entry.path().filename().string()] = femtest::fileText(entry.path().string());
    ASSERT_FALSE(files.empty());
    written.push_back(std::move(files));
  }
  ASSERT_EQ(written.size(), 2u);
  EXPECT_TRUE(written[0] == written[1]);
  for (const auto& [file, text] : written[0]) {
    auto other = written[1].find(file);
    ASSERT_NE(other, written[1].end()) << file;
    EXPECT_TRUE(text == other->second) << file;
  }
}

namespace {

// A part of solid structure type whose mesh holds no volume element (gmsh meshes a flat sheet
// into triangles only) has no mesh a solid deck can take. It was loaded as meshed, left out of
// the solver mesh without a word, and the study "solved successfully" without it. Now the import
// warns naming it and leaves it unmeshed, so the solve stops; the box beside it stays meshed.
TEST_F(StudySolveTest, APartWhoseMeshLacksElementsOfItsKindIsNotMeshedAndStopsTheSolve) {
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 2.0).Shape(), "Box");
  Fem::FemPart* sheet =
      addPart(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(3, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape(), "Sheet");
  ASSERT_EQ(sheet->getStructureType(), kvMsh::MeshTopoSolid);
  group->Mesher.set_value(3);  // gmsh
  Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_MESH_GMSH_FILE, QStringLiteral(KORVAN_GMSH_PROGRAM));
  meshAll(0.25);
  // gmsh did write the sheet's mesh file.
  const std::string sheetFile = file("Mesh" + std::to_string(sheet->getObjectId()) + ".unv");
  ASSERT_TRUE(fs::is_regular_file(sheetFile));
  const std::string note = "Warning: The mesh of part \"Sheet\" (ID=" + std::to_string(sheet->getObjectId()) +
                           ") has no volume element, which its structure type needs; the part is not meshed.\n";
  EXPECT_NE(std::find(console.warnings.begin(), console.warnings.end(), note), console.warnings.end())
      << ::testing::PrintToString(console.warnings);
  EXPECT_TRUE(group->isPartMeshed(box->getObjectId()));
  EXPECT_FALSE(group->isPartMeshed(sheet->getObjectId()));
  EXPECT_FALSE(group->getIsMeshed());
  EXPECT_EQ(group->getKMeshByPartId(sheet->getObjectId()), nullptr);

  project->AnalysisType.set_value(2L);  // modal: the free parts need no condition
  settings->StudyType.set_value(1L);
  settings->NumberOfModes.set_value(2L);
  useSystem(1);
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(solution->getSolvedState(), 28);
  EXPECT_FALSE(console.errors.empty());
  // Without the sheet the box alone is meshed and solved.
  sheet->suppress();
  meshAll(0.25);
  EXPECT_TRUE(group->getIsMeshed()) << errors();
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 28) << errors();
}

}  // namespace

namespace {

/// The node count of the node group `name` of a FrontISTR mesh file; 0 without that group.
std::size_t ngroupSize(const fs::path& mesh, const std::string& name) {
  std::istringstream in(femtest::fileText(mesh.string()));
  std::string line;
  bool inside = false;
  std::size_t count = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '!') {
      inside = line == "!NGROUP, NGRP=" + name;
      continue;
    }
    if (!inside) continue;
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    unsigned id = 0;
    while (fields >> id) ++count;
  }
  return count;
}

}  // namespace

// A box held only sideways (rollers on its base and on y = 0) rests along x on a spring of
// constant k on its face x = 0 and is pushed along x by a force F on its face x = a. The spring is
// soft against the steel: the box slides as a whole by F / k, whatever the number n of nodes of
// the spring's group (more than one), which share the constant. Solved by our FrontISTR solver and
// by ccx, in SI and in millimetres, the constant entered in each system, and after the system is
// switched with the constant in place. ccx was given no spring and found the box free to slide;
// later each node took the whole constant and the box slid F / (n k).
TEST_F(StudySolveTest, ABoxOnSoftSpringsSlidesByTheForceOverTheirStiffness) {
  const double a = 0.5, L = 1.0, F = 100.0, k = 60.0;
  const SpringBox b = boxOnASpring(a, L, false);
  ASSERT_NE(b.box, nullptr);
  Fem::FemBCSpring* spring = b.spring;
  Fem::FemBCForce* push = b.push;
  const std::string group = "ID_" + std::to_string(spring->getObjectId());
  const struct {
    const char* what;
    int system;
    bool switched;  // the system switched with the model's values in place, not entered anew
  } cases[] = {{"SI", 1, false}, {"millimetres", 7, false}, {"SI to millimetres", 7, true}};
  for (const bool frontIstr : {true, false}) {
    if (frontIstr) useFrontIstr();
    else settings->Solver.set_value(1L);  // CalculiX
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(frontIstr ? "FrontISTR, " : "CalculiX, ") + c.what);
      if (c.switched) {
        useSystem(1);
        push->ForceX.set_value(F);
        spring->SpringConstant.set_value(k);
        switchSystem(c.system);
      } else {
        useSystem(c.system);
        push->ForceX.set_value(F);
        // N per length of the system: N/m in SI, N/mm in millimetres.
        spring->SpringConstant.set_value(c.system == 1 ? k : k / 1000.0);
      }
      push->ForceY.set_value(0.0);
      push->ForceZ.set_value(0.0);
      markReady();
      console.errors.clear();
      solution->solve();
      ASSERT_EQ(solution->getSolvedState(), frontIstr ? 11 : 28) << errors();
      unsigned long long lastElement = 0;
      const std::size_t n =
          frontIstr ? ngroupSize(studyFolder() / "fstr_korvan.avs", group)
                    : kvCAE::CalculiXControl::readMeshNodeSets((studyFolder() / "mesh_korvan.inp").string(),
                                                               lastElement)[spring->getObjectId()]
                          .size();
      ASSERT_GT(n, 1u);
      ASSERT_TRUE(readStudyResults(frontIstr));
      const std::vector<double> u = nodal(1, "U");
      ASSERT_FALSE(u.empty());
      const auto [low, high] = std::minmax_element(u.begin(), u.end());
      // In metres: the force over the spring's stiffness in N/m (ccx's result file holds six
      // significant digits).
      const double expected = F / k, tolerance = (frontIstr ? 1e-6 : 2e-5) * expected;
      EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqLength, kvUnit::UnitType(202), *low), expected, tolerance);
      EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqLength, kvUnit::UnitType(202), *high), expected, tolerance);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}

namespace {

/// The kind of group ("NGROUP", "EGROUP" or "SGROUP") that a FrontISTR mesh file defines under
/// `name`; empty where it defines none.
std::string groupKind(const fs::path& mesh, const std::string& name) {
  std::istringstream in(femtest::fileText(mesh.string()));
  std::string line;
  for (const char* kind : {"NGROUP, NGRP=", "EGROUP, EGRP=", "SGROUP, SGRP="}) {
    in.clear();
    in.seekg(0);
    while (std::getline(in, line))
      if (line == std::string("!") + kind + name) return std::string(kind).substr(0, 6);
  }
  return "";
}

}  // namespace

// A pressure on a shell plate, in a static and in a dynamic FrontISTR study: the mesh file holds
// its shell elements as an element group, so the control file's !DLOAD names them with the load
// type of an element group (P0), as a surface type (S) names a surface group the mesh file does
// not have.
TEST_F(StudySolveTest, AFrontIstrPressureOnAShellNamesTheGroupTheMeshFileDefines) {
  useSystem(1);
  const double L = 1.0, b = 0.5;
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, L, 0.0, b).Shape(), "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(0.01);
  meshAll(L / 4);
  ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
  hold("Root", plate, edgeAt(plate, 0, 0.0), {0, 1, 2});
  auto* push = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Push", plate, faceAt(plate, 2, 0.0));
  push->NormalPressure.set_value(1000.0);
  settings->Solver.set_value(3L);  // FrontISTR
  const std::string name = "ID_" + std::to_string(push->getObjectId());
  for (const long analysis : {0L, 1L}) {  // static, transient
    SCOPED_TRACE(analysis == 0 ? "static" : "transient");
    project->AnalysisType.set_value(analysis);
    markReady();
    console.errors.clear();
    ASSERT_TRUE(solution->exportFrontISTRScripts(QString())) << errors();
    const std::string kind = groupKind(studyFolder() / "fstr_korvan.avs", name);
    ASSERT_FALSE(kind.empty()) << name;
    std::istringstream cnt(femtest::fileText((studyFolder() / "fstr_korvan.cnt").string()));
    std::string line, type;
    while (std::getline(cnt, line))
      if (line.rfind(" " + name + ", ", 0) == 0) type = line.substr(name.size() + 3, line.find(',', name.size() + 3) - name.size() - 3);
    EXPECT_EQ(type, kind == "SGROUP" ? "S" : "P0") << kind << " " << name;
  }
}

// The box of ABoxOnSoftSpringsSlidesByTheForceOverTheirStiffness without its force, in a modal
// study: held sideways, it moves along x on its spring alone, a mass rho V on the stiffness k
// (shared by the n nodes of the spring's group), so its first mode is sqrt(k / (rho V)) / (2 pi),
// far below the box's own modes. Solved by our FrontISTR solver, its frequency read from the
// solver's log, and by ccx, its frequency read with the run.
TEST_F(StudySolveTest, ABoxOnSoftSpringsSwaysAtTheSpringMassFrequency) {
  const double a = 0.5, L = 1.0, k = 10.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  roller("Base", box, 2);
  roller("SideY", box, 1);
  auto* spring = addCondition<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring", box, faceAt(box, 0, 0.0));
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfModes.set_value(2L);
  // In SI and in mm-t-s, the box a, a and L of the system's length, the spring k N/m in N per
  // that length.
  for (const auto& [system, metre, frontIstr] : {std::tuple{1, 1.0, true}, std::tuple{1, 1.0, false},
                                                 std::tuple{3, 1000.0, true}, std::tuple{3, 1000.0, false}}) {
    SCOPED_TRACE(std::string(frontIstr ? "FrontISTR" : "CalculiX") + ", system " + std::to_string(system));
    useSystem(system);
    spring->SpringConstant.set_value(k / metre);
    const double expected = std::sqrt(k / (kRho * (a / metre) * (a / metre) * (L / metre))) / (2.0 * M_PI);
    if (frontIstr) {
      useFrontIstr();
    } else {
      settings->Solver.set_value(1L);     // CalculiX
      settings->StudyType.set_value(1L);  // CalculiX's step: frequency
    }
    markReady();
    console.errors.clear();
    solution->solve();
    const fs::path folder = studyFolder();
    double first = 0.0;
    if (frontIstr) {
      const std::size_t n = ngroupSize(folder / "fstr_korvan.avs", "ID_" + std::to_string(spring->getObjectId()));
      ASSERT_GT(n, 1u) << errors();
      for (const auto& e : fs::directory_iterator(folder)) {
        if (e.path().extension() != ".log") continue;
        const std::string log = femtest::fileText(e.path().string());
        const std::size_t table = log.find("NO.  EIGENVALUE");
        if (table == std::string::npos) continue;
        std::istringstream rows(log.substr(log.find("\n", log.find("\n", table) + 1) + 1));
        int mode = 0;
        double eigenvalue = 0.0, angular = 0.0;
        ASSERT_TRUE(rows >> mode >> eigenvalue >> angular >> first) << log;
        EXPECT_EQ(mode, 1);
      }
    } else {
      ASSERT_EQ(solution->getSolvedState(), 28) << errors();
      std::vector<unsigned> sets;
      std::vector<double> frequencies;
      ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, frequencies));
      ASSERT_FALSE(frequencies.empty());
      first = frequencies.front();
    }
    EXPECT_NEAR(first, expected, 1e-3 * expected) << errors() << femtest::fileText((folder / "fstr_korvan.cnt").string());
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

namespace {

/// The elements of a FrontISTR mesh file (id to type and node ids), its nodes and its element
/// groups, for totals of what its control file's cards put on them.
struct FrontIstrMesh {
  explicit FrontIstrMesh(const fs::path& file) : nodes(meshNodes(file)) {
    std::istringstream in(femtest::fileText(file.string()));
    std::string line, group;
    int type = 0;
    enum { None, Elements, Group } block = None;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '!') {
        block = None;
        if (line.rfind("!ELEMENT, TYPE=", 0) == 0) {
          type = std::stoi(line.substr(15));
          block = Elements;
        } else if (line.rfind("!EGROUP, EGRP=", 0) == 0) {
          group = line.substr(14);
          groups[group];
          block = Group;
        }
        continue;
      }
      if (block == None) continue;
      std::replace(line.begin(), line.end(), ',', ' ');
      std::istringstream fields(line);
      unsigned id = 0;
      if (block == Group) {
        while (fields >> id) groups[group].insert(id);
        continue;
      }
      if (!(fields >> id)) continue;
      auto& e = elements[id];
      e.first = type;
      for (unsigned n = 0; fields >> n;) e.second.push_back(n);
    }
  }
  /// The ids of the group's elements; every element for ALL.
  std::set<unsigned> members(const std::string& name) const {
    if (name != "ALL") return groups.count(name) ? groups.at(name) : std::set<unsigned>{};
    std::set<unsigned> all;
    for (const auto& [id, e] : elements) all.insert(id);
    return all;
  }
  /// The volume of a tetrahedron (types 341 and 342) from its corner nodes; -1 for any other.
  double volume(unsigned element) const {
    const auto& [type, ids] = elements.at(element);
    if ((type != 341 && type != 342) || ids.size() < 4) return -1.0;
    const std::vector<double>& o = nodes.at(ids[0]);
    double d[3][3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) d[r][k] = nodes.at(ids[std::size_t(r) + 1])[std::size_t(k)] - o[std::size_t(k)];
    return std::abs(d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) - d[0][1] * (d[1][0] * d[2][2] - d[1][2] * d[2][0]) +
                    d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0])) /
           6.0;
  }

  std::map<unsigned, std::vector<double>> nodes;
  std::map<unsigned, std::pair<int, std::vector<unsigned>>> elements;
  std::map<std::string, std::set<unsigned>> groups;
};

}  // namespace

// A body force on every body of a model of a solid box and a shell plate beside it: the total is
// spread over the volume of the solid elements, so the FrontISTR cards put it on those alone. Its
// BX lines, each value times the volume of its group's elements, add up to the total force, and
// no line names a shell element: in a static and in a dynamic study.
TEST_F(StudySolveTest, AFrontIstrBodyForceOnEveryBodyLoadsTheSolidsItWasSpreadOver) {
  useSystem(1);
  const double F = 500.0;
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "Box");
  Fem::FemPart* plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(3, 0, 0), gp_Dir(0, 0, 1)), 0.0, 1.0, 0.0, 1.0).Shape(),
                                "Plate");
  plate->StructureType.set_value(1L);  // shell
  plate->Thickness.set_value(0.1);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()) && group->isPartMeshed(plate->getObjectId())) << errors();
  onRollers(box);
  hold("Edge", plate, edgeAt(plate, 0, 3.0), {0, 1, 2});
  auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", box, "Body1");
  push->ScopingMethod.set_value(1L);  // all bodies
  push->ForceX.set_value(F);
  push->ForceY.set_value(0.0);
  push->ForceZ.set_value(0.0);
  settings->Solver.set_value(3L);  // FrontISTR
  for (const long analysis : {0L, 1L}) {  // static, transient
    SCOPED_TRACE(analysis == 0 ? "static" : "transient");
    project->AnalysisType.set_value(analysis);
    markReady();
    console.errors.clear();
    ASSERT_TRUE(solution->exportFrontISTRScripts(QString())) << errors();
    const FrontIstrMesh mesh(studyFolder() / "fstr_korvan.avs");
    ASSERT_FALSE(mesh.elements.empty());
    const std::string cnt = femtest::fileText((studyFolder() / "fstr_korvan.cnt").string());
    // A dynamic card carries 1.0 times the amplitude, which holds the force per volume.
    double perVolume = 0.0;
    if (analysis == 1) {
      const FrontIstrAmplitudes amplitudes(studyFolder());
      perVolume = amplitudes.last(push, 0);
    }
    std::istringstream lines(cnt);
    std::string line;
    double total = 0.0;
    int cards = 0;
    while (std::getline(lines, line)) {
      const std::size_t at = line.find(", BX, ");
      if (line.empty() || line[0] != ' ' || at == std::string::npos) continue;
      ++cards;
      const std::string target = line.substr(1, at - 1);
      const double value = std::stod(line.substr(at + 6)) * (analysis == 1 ? perVolume : 1.0);
      const std::set<unsigned> members = mesh.members(target);
      EXPECT_FALSE(members.empty()) << target;
      for (unsigned e : members) {
        const double v = mesh.volume(e);
        EXPECT_GT(v, 0.0) << target << " holds element " << e << " of type " << mesh.elements.at(e).first;
        if (v > 0.0) total += value * v;
      }
    }
    EXPECT_GT(cards, 0) << cnt;
    EXPECT_NEAR(total, F, 1e-6 * F) << cnt;
  }
}

namespace {

/// The groups of a Code_Aster .mail mesh by kind ("GROUP_MA" or "GROUP_NO") and name, with the
/// number of members of each.
std::map<std::string, std::map<std::string, int>> mailGroups(const std::string& mail) {
  std::map<std::string, std::map<std::string, int>> groups;
  std::istringstream in(mail);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream head(line);
    std::string word;
    if (!(head >> word) || (word != "GROUP_MA" && word != "GROUP_NO")) continue;
    std::string name;
    if (!std::getline(in, line) || !(std::istringstream(line) >> name)) break;
    int& members = groups[word][name];
    while (std::getline(in, line)) {
      std::istringstream names(line);
      std::string member;
      if ((names >> member) && member == "FINSF") break;
      for (names.clear(), names.str(line); names >> member;) ++members;
    }
  }
  return groups;
}

}  // namespace

// A support on a vertex of a solid goes into the native Code_Aster mesh as a node group (GROUP_NO),
// as every vertex condition does; the command file held it under GROUP_MA=, a group the mesh does
// not hold, so Code_Aster stopped at AFFE_CHAR_MECA while the export reported success. Every group
// that the command file names is a group of that kind in the mesh that holds a member. A pressure
// on the solid's top face went into the mesh as the nodes of the face, where its PRES_REP names a
// group of cells: its group holds the face's triangles, cells of the mesh.
TEST_F(StudySolveTest, EveryGroupTheCodeAsterCommandFileNamesIsAGroupOfThatKindInItsNativeMesh) {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  const CodeAsterMeshFormatKept keptFormat;
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("ASTER"));
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_NE(box, nullptr);
  auto* base = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, faceAt(box, 2, 0.0));
  auto* corner = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Corner", box, "Vert1");
  Fem::FemBCDisplacement* tip = hold("Tip", box, "Vert2", {0, 2});
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, faceAt(box, 2, 2.0));
  press->NormalPressure.set_value(100.0);
  useSystem(1);
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "aster-vertex-support";
  ASSERT_TRUE(exportDeck("Code_Aster", folder)) << errors();
  const std::string comm = femtest::fileText((folder / "korvan.comm").string());
  const auto groups = mailGroups(femtest::fileText((folder / "aster_korvan.mail").string()));
  std::set<std::string> named;
  const std::regex reference("(GROUP_MA|GROUP_NO)=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(comm.begin(), comm.end(), reference); it != std::sregex_iterator(); ++it) {
    const std::string kind = (*it)[1], name = (*it)[2];
    named.insert(kind + " " + name);
    const auto ofKind = groups.find(kind);
    const bool held = ofKind != groups.end() && ofKind->second.count(name);
    EXPECT_TRUE(held) << kind << "=\"" << name << "\" names no " << kind << " of the mesh\n" << comm;
    if (held) {
      EXPECT_GT(ofKind->second.at(name), 0) << kind << " " << name;
    }
  }
  // The vertices' conditions are in the loads, as node groups; the base face's too, as the nodes
  // of its faces, which the mesh of the solid holds no element for.
  EXPECT_TRUE(named.count("GROUP_NO ID_" + std::to_string(corner->getObjectId()))) << comm;
  EXPECT_TRUE(named.count("GROUP_NO ID_" + std::to_string(tip->getObjectId()))) << comm;
  EXPECT_TRUE(named.count("GROUP_NO ID_" + std::to_string(base->getObjectId()))) << comm;
  EXPECT_FALSE(named.count("GROUP_MA ID_" + std::to_string(base->getObjectId()))) << comm;
  const std::string pressed = "ID_" + std::to_string(press->getObjectId());
  EXPECT_NE(comm.find("PRES_REP=_F(GROUP_MA=\"" + pressed + "\", PRES="), std::string::npos) << comm;
  // The top of the box of 1 x 1 at a size of 0.5 is two triangles or more, each a TRIA3 cell of
  // the mesh.
  const std::string mail = femtest::fileText((folder / "aster_korvan.mail").string());
  std::set<std::string> triangles;
  std::vector<std::string> members;
  {
    std::istringstream in(mail);
    std::string line, block, name;
    while (std::getline(in, line)) {
      std::istringstream words(line);
      std::string first;
      if (!(words >> first) || first == "%") continue;
      if (first == "FINSF") {
        block.clear();
        name.clear();
      } else if (block.empty()) {
        block = first;
      } else if (block == "TRIA3") {
        triangles.insert(first);
      } else if (block == "GROUP_MA" && name.empty()) {
        name = first;
      } else if (block == "GROUP_MA" && name == pressed) {
        for (words.clear(), words.str(line); words >> first;) members.push_back(first);
      }
    }
  }
  EXPECT_GE(members.size(), 2u) << mail;
  for (const std::string& m : members) EXPECT_TRUE(triangles.count(m)) << m << " is no TRIA3 cell\n" << mail;
}

namespace {

/// A point rounded to a micrometre grid, so that the coordinates of one node compare equal
/// whichever file gave them.
using GridPoint = std::array<long long, 3>;
GridPoint gridPoint(double x, double y, double z) {
  return {std::llround(x * 1e6), std::llround(y * 1e6), std::llround(z * 1e6)};
}

/// The node coordinates of a Code_Aster .mail mesh by node name, and its groups by kind
/// ("GROUP_MA" or "GROUP_NO") and name with the names of their members.
struct MailMesh {
  std::map<std::string, GridPoint> nodes;
  std::map<std::string, std::map<std::string, std::vector<std::string>>> groups;
};

MailMesh readMail(const std::string& mail) {
  MailMesh mesh;
  std::istringstream in(mail);
  std::string line, block;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string first;
    if (!(words >> first)) continue;
    if (first == "FINSF" || first == "%") {
      if (first == "FINSF") block.clear();
      continue;
    }
    if (block.empty()) {
      block = first;
      if (block == "GROUP_MA" || block == "GROUP_NO") {
        std::string name;
        if (!std::getline(in, line) || !(std::istringstream(line) >> name)) break;
        std::vector<std::string>& members = mesh.groups[block][name];
        while (std::getline(in, line)) {
          std::istringstream names(line);
          std::string member;
          if ((names >> member) && member == "FINSF") break;
          for (names.clear(), names.str(line); names >> member;) members.push_back(member);
        }
        block.clear();
      }
      continue;
    }
    if (block == "COOR_3D") {
      double x = 0, y = 0, z = 0;
      if (words >> x >> y >> z) mesh.nodes[first] = gridPoint(x, y, z);
    }
  }
  return mesh;
}

}  // namespace

// A support or displacement on a face or an edge of a solid part: the Code_Aster mesh holds the
// solid's volumes alone, so the condition's group of the native mesh was a GROUP_MA without a
// member, and that of the gmsh mesh a physical name without a cell (as was the group of a vertex
// support there); Code_Aster stopped on the empty or missing group while the export reported
// success, the support lost. The native mesh now holds a GROUP_NO of the face's or edge's nodes,
// which the command file names as a node group, and the gmsh mesh a physical group of point cells
// on them (PRE_GMSH makes it a group of POI1 cells, named as a cell group): meshio reads it with
// exactly those nodes.
TEST_F(StudySolveTest, ASupportOnAFaceOrEdgeOfASolidHoldsItsNodesInBothCodeAsterMeshes) {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  const CodeAsterMeshFormatKept keptFormat;
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_NE(box, nullptr);
  const std::string baseFace = faceAt(box, 2, 0.0), topEdge = edgeAt(box, 2, 2.0);
  auto* base = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", box, baseFace);
  Fem::FemBCDisplacement* side = hold("Side", box, topEdge, {0});
  auto* corner = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Corner", box, "Vert1");
  useSystem(1);
  markReady();
  // The points of the part mesh's nodes on a face or an edge of the box.
  const KMESHDataMesh* data = group->getKMeshByPartId(box->getObjectId())->get_data_mesh();
  auto pointsOf = [&](kvMsh::kvShapeType type, const std::string& name, std::size_t prefix) {
    std::set<GridPoint> points;
    std::vector<unsigned> ids;
    group->getElemIdsBySubshapeIdx(box->getObjectId(), type, unsigned(std::stoul(name.substr(prefix))), ids);
    for (unsigned id : ids)
      if (const KMDataMeshElem* e = data->get_elem_by_id(id))
        for (int i = 0; i < e->get_number_of_nodes(); ++i)
          points.insert(gridPoint(e->get_mesh_node(i)->X(), e->get_mesh_node(i)->Y(), e->get_mesh_node(i)->Z()));
    return points;
  };
  const std::set<GridPoint> basePoints = pointsOf(kvMsh::kvShapeFace, baseFace, 4),
                            edgePoints = pointsOf(kvMsh::kvShapeEdge, topEdge, 4);
  ASSERT_GT(basePoints.size(), 4u);
  ASSERT_GE(edgePoints.size(), 2u);
  const std::string baseName = "ID_" + std::to_string(base->getObjectId()),
                    sideName = "ID_" + std::to_string(side->getObjectId()),
                    cornerName = "ID_" + std::to_string(corner->getObjectId());

  // The native mesh: a node group of the nodes, and no element group under the name.
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("ASTER"));
  console.errors.clear();
  const fs::path native = studyFolder() / "aster-solid-native";
  ASSERT_TRUE(exportDeck("Code_Aster", native)) << errors();
  const MailMesh mail = readMail(femtest::fileText((native / "aster_korvan.mail").string()));
  std::string comm = femtest::fileText((native / "korvan.comm").string());
  for (const auto& [name, expected] : std::vector<std::pair<std::string, std::set<GridPoint>>>{
           {baseName, basePoints}, {sideName, edgePoints}}) {
    EXPECT_FALSE(mail.groups.count("GROUP_MA") && mail.groups.at("GROUP_MA").count(name)) << name;
    if (!mail.groups.count("GROUP_NO") || !mail.groups.at("GROUP_NO").count(name)) {
      ADD_FAILURE() << "the native mesh holds no GROUP_NO " << name;
      continue;
    }
    std::set<GridPoint> held;
    for (const std::string& member : mail.groups.at("GROUP_NO").at(name)) {
      ASSERT_TRUE(mail.nodes.count(member)) << name << " names the node " << member << " that the mesh has not";
      held.insert(mail.nodes.at(member));
    }
    EXPECT_EQ(mail.groups.at("GROUP_NO").at(name).size(), expected.size()) << name << ": a node twice";
    EXPECT_EQ(held, expected) << name;
    EXPECT_NE(comm.find("_F(GROUP_NO=\"" + name + "\", "), std::string::npos) << comm;
    EXPECT_EQ(comm.find("GROUP_MA=\"" + name + "\""), std::string::npos) << comm;
  }

  // The gmsh mesh: a physical group of point cells on the nodes, named as a cell group.
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("GMSH"));
  console.errors.clear();
  const fs::path viaGmsh = studyFolder() / "aster-solid-gmsh";
  ASSERT_TRUE(exportDeck("Code_Aster", viaGmsh)) << errors();
  comm = femtest::fileText((viaGmsh / "korvan.comm").string());
  const QJsonObject read =
      femtest::runPythonJson("gmsh_group_nodes.py", {QString::fromStdString((viaGmsh / "aster_korvan.msh").string())});
  const std::string dump = QJsonDocument(read).toJson().constData();
  for (const auto& [name, expected] : std::vector<std::pair<std::string, std::set<GridPoint>>>{
           {baseName, basePoints}, {sideName, edgePoints}, {cornerName, {}}}) {
    const QString key = QString::fromStdString(name);
    EXPECT_EQ(read[key + "/types"].toString().toStdString(), "vertex") << name << "\n" << dump;
    std::set<GridPoint> held;
    for (const QJsonValue p : read[key + "/points"].toArray()) {
      const QJsonArray c = p.toArray();
      held.insert(gridPoint(c[0].toDouble(), c[1].toDouble(), c[2].toDouble()));
    }
    EXPECT_EQ(read[key + "/cells"].toInt(), int(held.size())) << name << ": a point twice\n" << dump;
    if (name == cornerName)
      EXPECT_EQ(held.size(), 1u) << dump;
    else
      EXPECT_EQ(held, expected) << name << "\n" << dump;
    EXPECT_NE(comm.find("_F(GROUP_MA=\"" + name + "\", "), std::string::npos) << comm;
  }
  // The part keeps its volumes.
  EXPECT_EQ(read[QString::fromStdString("ID_" + std::to_string(box->getObjectId())) + "/types"].toString().toStdString(),
            "tetra")
      << dump;
}

// A support on a whole body: the part's condition group was a group of its volumes that the
// Code_Aster meshes are not given, so neither the native mesh nor the gmsh mesh held the group
// that the command file's DDL_IMPO names, and Code_Aster stopped on it while the export reported
// success. The body's support is held by every node of the part, as a node group of the native
// mesh (named GROUP_NO) and a physical group of point cells of the gmsh mesh (named GROUP_MA).
TEST_F(StudySolveTest, ASupportOnAWholeBodyHoldsAllItsNodesInBothCodeAsterMeshes) {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  const CodeAsterMeshFormatKept keptFormat;
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_NE(box, nullptr);
  auto* whole = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Whole", box, "Body1");
  useSystem(1);
  markReady();
  std::set<GridPoint> all;
  for (KMDataNodeIteratorPtr it = group->getKMeshByPartId(box->getObjectId())->get_data_mesh()->get_nodes_iterator();
       it && it->more();) {
    const KMDataMeshNode* n = it->next();
    all.insert(gridPoint(n->X(), n->Y(), n->Z()));
  }
  ASSERT_GT(all.size(), 8u);
  const std::string name = "ID_" + std::to_string(whole->getObjectId());

  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("ASTER"));
  console.errors.clear();
  const fs::path native = studyFolder() / "aster-body-native";
  ASSERT_TRUE(exportDeck("Code_Aster", native)) << errors();
  std::string comm = femtest::fileText((native / "korvan.comm").string());
  const MailMesh mail = readMail(femtest::fileText((native / "aster_korvan.mail").string()));
  // Every group the command file names is a group of that kind with members.
  const std::regex reference("(GROUP_MA|GROUP_NO)=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(comm.begin(), comm.end(), reference); it != std::sregex_iterator(); ++it) {
    const std::string kind = (*it)[1], named = (*it)[2];
    const bool held = mail.groups.count(kind) && mail.groups.at(kind).count(named);
    EXPECT_TRUE(held) << kind << "=\"" << named << "\" names no " << kind << " of the mesh\n" << comm;
    if (held) {
      EXPECT_FALSE(mail.groups.at(kind).at(named).empty()) << kind << " " << named;
    }
  }
  EXPECT_NE(comm.find("_F(GROUP_NO=\"" + name + "\", DX=0.0, DY=0.0, DZ=0.0)"), std::string::npos) << comm;
  if (mail.groups.count("GROUP_NO") && mail.groups.at("GROUP_NO").count(name)) {
    std::set<GridPoint> held;
    for (const std::string& member : mail.groups.at("GROUP_NO").at(name)) {
      ASSERT_TRUE(mail.nodes.count(member)) << name << " names the node " << member << " that the mesh has not";
      held.insert(mail.nodes.at(member));
    }
    EXPECT_EQ(mail.groups.at("GROUP_NO").at(name).size(), all.size()) << name << ": a node twice";
    EXPECT_EQ(held, all);
  }

  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("GMSH"));
  console.errors.clear();
  const fs::path viaGmsh = studyFolder() / "aster-body-gmsh";
  ASSERT_TRUE(exportDeck("Code_Aster", viaGmsh)) << errors();
  comm = femtest::fileText((viaGmsh / "korvan.comm").string());
  EXPECT_NE(comm.find("_F(GROUP_MA=\"" + name + "\", DX=0.0, DY=0.0, DZ=0.0)"), std::string::npos) << comm;
  const QJsonObject read =
      femtest::runPythonJson("gmsh_group_nodes.py", {QString::fromStdString((viaGmsh / "aster_korvan.msh").string())});
  const std::string dump = QJsonDocument(read).toJson().constData();
  const QString key = QString::fromStdString(name);
  EXPECT_EQ(read[key + "/types"].toString().toStdString(), "vertex") << dump;
  std::set<GridPoint> held;
  for (const QJsonValue p : read[key + "/points"].toArray()) {
    const QJsonArray c = p.toArray();
    held.insert(gridPoint(c[0].toDouble(), c[1].toDouble(), c[2].toDouble()));
  }
  EXPECT_EQ(read[key + "/cells"].toInt(), int(all.size())) << dump;
  EXPECT_EQ(held, all) << dump;
  // The part keeps its volumes.
  EXPECT_EQ(read[QString::fromStdString("ID_" + std::to_string(box->getObjectId())) + "/types"].toString().toStdString(),
            "tetra")
      << dump;
}

// A pressure on an edge, a vertex or the whole body of a shell: the command file loads it by
// PRES_REP on a cell group, but the Code_Aster mesh held the edge's nodes (a node group of the
// native mesh, point cells of the gmsh mesh) or no group at all, and Code_Aster stopped on it while
// the export reported success. The export is refused, naming the pressure, before a file is written;
// the same pressure on the shell's face is written, on a cell group of the mesh with members.
TEST_F(ShellPlateStudyTest, APressureOnAnEdgeVertexOrBodyOfAShellIsRefusedByTheCodeAsterExport) {
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  const CodeAsterMeshFormatKept keptFormat;
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CODEASTER_MESH, QStringLiteral("ASTER"));
  Fem::FemPart* plate = meshedPlate(false);
  ASSERT_NE(plate, nullptr);
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, edgeAt(plate, 0, 0.0));
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Edge load", plate, edgeAt(plate, 0, L));
  press->NormalPressure.set_value(1000.0);
  useSystem(1);
  const std::string part = plate->Label.get_value();
  int n = 0;
  for (const auto& [where, what] : std::vector<std::pair<std::string, std::string>>{
           {edgeAt(plate, 0, L), "an edge"}, {"Vert1", "a vertex"}, {"Body1", "the whole body"}}) {
    SCOPED_TRACE(where);
    press->Geometry.set_values_no_event({plate}, {where});
    markReady();
    console.errors.clear();
    const fs::path folder = studyFolder() / ("aster-shell-pressure-" + std::to_string(++n));
    EXPECT_FALSE(exportDeck("Code_Aster", folder));
    EXPECT_NE(errors().find("the pressure \"Edge load\" acts on " + what + " of the part \"" + part + "\""),
              std::string::npos)
        << errors();
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
      EXPECT_FALSE(entry.is_regular_file()) << entry.path().filename();
  }
  press->Geometry.set_values_no_event({plate}, {"Face1"});
  markReady();
  console.errors.clear();
  const fs::path folder = studyFolder() / "aster-shell-pressure-face";
  ASSERT_TRUE(exportDeck("Code_Aster", folder)) << errors();
  const std::string comm = femtest::fileText((folder / "korvan.comm").string());
  const MailMesh mail = readMail(femtest::fileText((folder / "aster_korvan.mail").string()));
  const std::string name = "ID_" + std::to_string(press->getObjectId());
  EXPECT_NE(comm.find("PRES_REP=_F(GROUP_MA=\"" + name + "\""), std::string::npos) << comm;
  ASSERT_TRUE(mail.groups.count("GROUP_MA") && mail.groups.at("GROUP_MA").count(name)) << comm;
  EXPECT_FALSE(mail.groups.at("GROUP_MA").at(name).empty());
}

namespace {

// A box pressed on its top, a reaction-force and a deformation result of its solution: solved by
// ccx, whose result file holds the reaction forces, the reaction force table shows the run's
// extremes (a quarter of the load on the busiest node of the base); solved again by our
// FrontISTR program, whose run gives no reaction forces, the tables hold no set instead of the
// ccx run's extremes passed off as those of the new run. The displacement result, which both
// runs give, shows each run's own shortening.
TEST_F(StudySolveTest, AResultTheNewRunDoesNotGiveShowsNoSetOfTheRunBefore) {
  const double a = 1.0, L = 2.0, p = 10e6;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, faceAt(box, 2, L))->NormalPressure.set_value(p);
  useSystem(1);
  const auto add = [&](const char* cls, long type) {
    auto* r = dynamic_cast<Fem::FemResultObject*>(project->add_object(cls, "Result"));
    EXPECT_NE(r, nullptr) << cls;
    solution->Member.add_value(r);
    r->setParent(solution);
    r->Type.set_value(type);
    return r;
  };
  Fem::FemResultObject* reaction = add("Fem::FemRstReactionForce", 2);  // Z
  Fem::FemResultObject* shortening = add("Fem::FemRstDeformation", 2);  // Z
  ASSERT_FALSE(HasFailure());
  // The rows of the result's table after the solution's results are read: set 0 first.
  const auto table = [&](Fem::FemResultObject* r) {
    r->SetIsEvaluated(true);
    r->setResultTableDirty();
    r->loadGphEditorDataIfNeed();
    return r->getCoreTableData();
  };
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  ASSERT_TRUE(readStudyResults(false));
  kvGph::EditorCoreData* rows = table(reaction);
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->rowCount(), 2);
  EXPECT_NEAR(rows->getDblValByRowColumn(1, 3), p * a * a / 4, 1e-3 * p * a * a);
  rows = table(shortening);
  ASSERT_GE(rows->rowCount(), 2);
  EXPECT_NEAR(rows->getDblValByRowColumn(1, 2), -p * L / kE, 1e-4 * p * L / kE);
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());

  useFrontIstr();
  for (Obj::ProjectObject* member : study->Member.get_values())
    if (auto* press = dynamic_cast<Fem::FemBCPressure*>(member)) press->NormalPressure.set_value(2 * p);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 11) << errors();
  ASSERT_TRUE(readStudyResults(true));
  // Our program logs no reactions: its table takes them from its own nodal values, never the
  // run before's (p a^2 / 4).
  rows = table(reaction);
  ASSERT_NE(rows, nullptr);
  ASSERT_GE(rows->rowCount(), 2);
  EXPECT_NEAR(rows->getDblValByRowColumn(1, 3), 2 * p * a * a / 4, 1e-3 * p * a * a);
  rows = table(shortening);
  ASSERT_GE(rows->rowCount(), 2);
  EXPECT_NEAR(rows->getDblValByRowColumn(1, 2), -2 * p * L / kE, 2e-4 * p * L / kE);
}

}  // namespace

namespace {

// Round parts about the z axis: a quarter of a ring or a disk, a prism of height h, its faces
// found by their radius as well as by their plane.
template <class Base>
class RoundPart : public Base {
 protected:
  /// The quarter ring a <= r <= b, 0 <= z <= h in the first quadrant about the axis through
  /// (c, c); a of 0 gives the quarter disk.
  static TopoDS_Shape quarterRing(double a, double b, double h, double c = 0.0) {
    const gp_Ax2 axis(gp_Pnt(c, c, 0), gp_Dir(0, 0, 1));
    BRepBuilderAPI_MakeWire wire;
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(c + a, c, 0), gp_Pnt(c + b, c, 0)).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Circ(axis, b), 0.0, M_PI / 2).Edge());
    wire.Add(BRepBuilderAPI_MakeEdge(gp_Pnt(c, c + b, 0), gp_Pnt(c, c + a, 0)).Edge());
    if (a > 0.0) wire.Add(BRepBuilderAPI_MakeEdge(gp_Circ(axis, a), 0.0, M_PI / 2).Edge());
    return BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(wire.Wire()).Face(), gp_Vec(0, 0, h)).Shape();
  }
  /// The name of the part's face whose mesh nodes all lie at the distance r from the z axis.
  std::string faceAtRadius(const Obj::ProjectObject* part, double r) const {
    const KMESHMesh* mesh = this->group->getKMeshByPartId(part->getObjectId());
    if (!mesh) return "";
    const KMESHDataMesh* data = mesh->get_data_mesh();
    for (unsigned index = 1; index <= 12; ++index) {
      std::vector<unsigned> ids;
      this->group->getElemIdsBySubshapeIdx(part->getObjectId(), kvMsh::kvShapeFace, index, ids);
      bool all = !ids.empty();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = data->get_elem_by_id(id);
        all = all && e;
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i)
          all = all && std::abs(std::hypot(e->get_mesh_node(i)->X(), e->get_mesh_node(i)->Y()) - r) < 1e-6 * r;
      }
      if (all) return "Face" + std::to_string(index);
    }
    return "";
  }
};
// Round parts in structural studies and in heat studies.
using RoundPartStudyTest = RoundPart<StudySolveTest>;
using RoundHeatStudyTest = RoundPart<HeatStudyTest>;

// A quarter of a thick cylinder (radii a and 2 a, its ends free), on symmetry rollers at x = 0,
// y = 0 and z = 0, pressed by p on its inner face, is Lame's cylinder: it grows by
// u(r) = ((1 - nu) A r + (1 + nu) B / r) / E with A = p a^2 / (b^2 - a^2), B = A b^2, its hoop
// stress is A + B / r^2 (5/3 p at the bore), and the cut y = 0 carries the hoop force p a h, which
// its roller's reactions give back. In SI and in mm-t-s, where the stress shows in MPa.
TEST_F(RoundPartStudyTest, AThickCylinderUnderInnerPressureGrowsAsLameSays) {
  const double a = 0.1, b = 0.2, h = 0.05;
  Fem::FemPart* ring = addPart(quarterRing(a, b, h), "Cylinder");
  group->Quadratic.set_value(true);
  meshAll(0.02);
  ASSERT_TRUE(group->isPartMeshed(ring->getObjectId())) << errors();
  hold("SideX", ring, faceAt(ring, 0, 0.0), {0});
  hold("SideY", ring, faceAt(ring, 1, 0.0), {1});
  hold("Base", ring, faceAt(ring, 2, 0.0), {2});
  auto* bore = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Bore", ring, faceAtRadius(ring, a));
  ASSERT_FALSE(HasFailure());
  const struct {
    const char* what;
    int system;
    double pressure;  // 10 MPa in the system's unit
    double modulus;   // E in the system's unit
    bool front;       // solved by our FrontISTR program, else by ccx
  } cases[] = {{"SI", 1, 10e6, kE, false},
               {"millimetres", 3, 10.0, kE * 1e-6, false},
               {"SI by our FrontISTR program", 1, 10e6, kE, true},
               {"millimetres by our FrontISTR program", 3, 10.0, kE * 1e-6, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    bore->NormalPressure.set_value(c.pressure);
    solveByCcxOrFrontIstr(c.front);
    ASSERT_EQ(solution->getSolvedState(), c.front ? 11 : 28);
    ASSERT_TRUE(readStudyResults(c.front));
    const std::map<unsigned, std::vector<double>> nodes =
        meshNodes(studyFolder() / (c.front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), sy = nodal(1, "SIG11"), ry = nodal(1, "RFY");
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    ASSERT_EQ(sy.size(), nodes.size());
    ASSERT_EQ(ry.size(), nodes.size());
    const double A = c.pressure * a * a / (b * b - a * a), B = A * b * b;
    const auto grown = [&](double r) { return ((1 - kNu) * A * r + (1 + kNu) * B / r) / c.modulus; };
    const kvUnit::UnitType stress = Fem::FemTableDataHelper::unitOf(kvUnit::kvqStress);
    double reaction = 0.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double r = std::hypot(xyz[0], xyz[1]);
      EXPECT_NEAR((u[i] * xyz[0] + v[i] * xyz[1]) / r, grown(r), 0.01 * grown(a)) << "node " << id << " at r " << r;
      if (std::abs(xyz[1]) < 1e-9) {
        reaction += ry[i];
        // On the cut y = 0 the hoop stress is the stress along y.
        EXPECT_NEAR(Fem::deckValueInUnit(solution, kvUnit::kvqStress, stress, sy[i]), A + B / (r * r), 0.03 * 5 * A)
            << "node " << id << " at r " << r;
      }
      ++i;
    }
    EXPECT_NEAR(reaction, -c.pressure * a * h, 1e-3 * c.pressure * a * h);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A quarter of a thin solid disk of radius R, centred on (c, c) away from the origin, spinning at
// omega about its own axis (the rotation's origin (c, c, 0) given in the system's length, its
// axis as (0, 0, 3)) on rollers at its two cuts and its base, grows as the disk of plane stress:
// u(r) = rho omega^2 r (1 - nu) ((3 + nu) R^2 - (1 + nu) r^2) / (8 E), with the radial stress
// (3 + nu) rho omega^2 (R^2 - r^2) / 8 and the hoop stress ((3 + nu) R^2 - (1 + 3 nu) r^2) rho
// omega^2 / 8. In SI, in mm-t-s and in centimetres (an SI deck), the disk the same size in each,
// the angular velocity in rad/s or in revolutions per minute (the two units a system offers):
// ccx's CENTRIF takes the square of rad/s. An axis whose length squared leaves the doubles
// (3e-170 or 3e200 along z) turns the disk as any other: ccx divides the card's axis by its
// length.
TEST_F(RoundPartStudyTest, ASpinningSolidDiskAboutAnAxisAwayFromTheOriginGrowsAsThePlaneStressDisk) {
  const double Rm = 0.5, tm = 0.02, cm = 0.3, omega = 100.0;  // m, rad/s
  const struct {
    const char* what;
    int system;
    double metre;      // a metre in the system's length
    double deckMetre;  // a metre in the mesh file's length
    double deckPascal; // a pascal in the deck's stress
    int angular;       // the unit of angular velocity: 441 rad/s, 448 rpm
    double spin;       // omega in that unit
    bool front;        // solved by our FrontISTR program, else by ccx
    double axis = 3.0; // the z component of the rotation's axis
  } cases[] = {{"SI", 1, 1.0, 1.0, 1.0, 441, omega, false},
               {"mm-t-s", 3, 1000.0, 1000.0, 1e-6, 441, omega, false},
               {"centimetres", 6, 100.0, 1.0, 1.0, 441, omega, false},
               {"mm-t-s, revolutions per minute", 3, 1000.0, 1000.0, 1e-6, 448, omega * 30 / M_PI, false},
               {"SI by our FrontISTR program", 1, 1.0, 1.0, 1.0, 441, omega, true},
               {"mm-t-s, revolutions per minute, by our FrontISTR program", 3, 1000.0, 1000.0, 1e-6, 448,
                omega * 30 / M_PI, true},
               {"SI, an axis of a tiny length", 1, 1.0, 1.0, 1.0, 441, omega, false, -3e-170},
               {"SI, an axis of a huge length", 1, 1.0, 1.0, 1.0, 441, omega, false, 3e200}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    useSystem(k.system);
    kvUnit::UnitsHub::_pcSingleton->systems.angularVelocity = kvUnit::UnitType(k.angular);
    const double R = Rm * k.metre, c = cm * k.metre;
    Fem::FemPart* disk = addPart(quarterRing(0.0, R, tm * k.metre, c), "Disk");
    group->Quadratic.set_value(true);
    meshAll(R / 10);
    ASSERT_TRUE(group->isPartMeshed(disk->getObjectId())) << errors();
    hold("CutX", disk, faceAt(disk, 0, c), {0});
    hold("CutY", disk, faceAt(disk, 1, c), {1});
    hold("Base", disk, faceAt(disk, 2, 0.0), {2});
    auto* spin = addCondition<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin", disk, "Body1");
    ASSERT_FALSE(HasFailure());
    spin->RotatingOrigin.set_value(c, c, 0.0);
    spin->RotatingAxis.set_value(0.0, 0.0, k.axis);
    spin->AngularVelocity.set_value(k.spin);
    solveByCcxOrFrontIstr(k.front);
    ASSERT_EQ(solution->getSolvedState(), k.front ? 11 : 28);
    ASSERT_TRUE(readStudyResults(k.front));
    const std::map<unsigned, std::vector<double>> nodes =
        meshNodes(studyFolder() / (k.front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
    const std::vector<double> u = nodal(1, "U"), v = nodal(1, "V"), w = nodal(1, "W");
    const std::vector<double> sxx = nodal(1, "SIG00"), syy = nodal(1, "SIG11"), sxy = nodal(1, "SIG01");
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    ASSERT_EQ(w.size(), nodes.size());
    ASSERT_EQ(sxx.size(), nodes.size());
    ASSERT_EQ(syy.size(), nodes.size());
    ASSERT_EQ(sxy.size(), nodes.size());
    const auto grown = [&](double r) {  // metres
      return kRho * omega * omega * r * (1 - kNu) * ((3 + kNu) * Rm * Rm - (1 + kNu) * r * r) / (8 * kE);
    };
    const double load = kRho * omega * omega / 8;  // Pa per square metre
    const double peak = (3 + kNu) * load * Rm * Rm;  // both stresses at the centre
    const double rim = grown(Rm), centre = cm * k.deckMetre;
    // The disk thins from its base as the plane stresses' sum, -nu (sr + st) z / E: the spin pulls
    // across the axis alone.
    const auto thinned = [&](double r, double z) {  // metres
      return -kNu * load * (2 * (3 + kNu) * Rm * Rm - 4 * (1 + kNu) * r * r) * z / kE;
    };
    const double top = std::abs(thinned(0.0, tm));
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double x = xyz[0] - centre, y = xyz[1] - centre, r = std::hypot(x, y);
      const double radial = r > 0.0 ? (u[i] * x + v[i] * y) / r : 0.0;
      EXPECT_NEAR(radial / k.deckMetre, grown(r / k.deckMetre), 0.02 * rim) << "node " << id << " at r " << r;
      EXPECT_NEAR(w[i] / k.deckMetre, thinned(r / k.deckMetre, xyz[2] / k.deckMetre), 0.05 * top)
          << "node " << id << " at r " << r << ", z " << xyz[2];
      // The stresses in the cylinder's axes, in pascals; away from the axis, where they turn.
      const double rm = r / k.deckMetre;
      if (rm > 0.1 * Rm) {
        const double c = x / r, s = y / r;
        const double sr = (sxx[i] * c * c + 2 * sxy[i] * c * s + syy[i] * s * s) / k.deckPascal;
        const double st = (sxx[i] * s * s - 2 * sxy[i] * c * s + syy[i] * c * c) / k.deckPascal;
        EXPECT_NEAR(sr, (3 + kNu) * load * (Rm * Rm - rm * rm), 0.05 * peak) << "node " << id << " at r " << r;
        EXPECT_NEAR(st, ((3 + kNu) * Rm * Rm - (1 + 3 * kNu) * rm * rm) * load, 0.05 * peak)
            << "node " << id << " at r " << r;
      }
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    disk->suppress();
  }
}

// A quarter of a disk meshed coarsely in quadratic tetrahedra, whose sides on the rim are curved,
// held at its base and loaded by a body force F down: ccx spreads the force per volume over the
// curved elements, so that it carries F only where the volume it is spread by is theirs too, and
// the disk sinks as under a body acceleration of F over the disk's mass (ccx integrating the
// density over the same elements), in ccx and in our FrontISTR program. The volume the corners
// span (1.8 % less) gave a load, and a sink, 1.8 % too large.
TEST_F(RoundPartStudyTest, ABodyForceOnQuadraticElementsWithCurvedSidesLoadsItsTotal) {
  const double R = 1.0, h = 0.2, F = 1000.0;
  Fem::FemPart* disk = addPart(quarterRing(0.0, R, h), "Disk");
  group->Quadratic.set_value(true);
  meshAll(0.6);
  ASSERT_TRUE(group->isPartMeshed(disk->getObjectId())) << errors();
  useSystem(1);
  hold("Base", disk, faceAt(disk, 2, 0.0), {0, 1, 2});
  auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", disk, "Body1");
  auto* shake = addToStudy<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake");
  ASSERT_FALSE(HasFailure());
  push->ForceX.set_value(0.0);
  push->ForceY.set_value(0.0);
  push->ForceZ.set_value(-F);
  shake->AccelerationX.set_value(0.0);
  shake->AccelerationY.set_value(0.0);
  shake->AccelerationZ.set_value(-F / (kRho * M_PI * R * R / 4 * h));
  for (const bool front : {false, true}) {
    double sink[2] = {0.0, 0.0};
    for (const bool accelerate : {false, true}) {
      SCOPED_TRACE(std::string(front ? "FrontISTR, " : "ccx, ") + (accelerate ? "acceleration" : "body force"));
      accelerate ? push->suppress() : shake->suppress();
      accelerate ? shake->unsuppress() : push->unsuppress();
      ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
      ASSERT_TRUE(readStudyResults(front)) << errors();
      const std::vector<double> w = nodal(1, "W");
      ASSERT_FALSE(w.empty());
      sink[accelerate] = *std::min_element(w.begin(), w.end());
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
    EXPECT_LT(sink[1], 0.0);
    EXPECT_NEAR(sink[0] / sink[1], 1.0, 2e-3) << (front ? "FrontISTR" : "ccx");
  }
}

// Radial conduction through round faces, the ends and the cuts insulated: a quarter of a solid
// cylinder of radius R generating heat q throughout and cooled by a film h on its round face at
// 20 degC, T = 20 + q R / (2 h) + q (R^2 - r^2) / (4 k); and a quarter of a tube (radii a and
// 2 a) held at 20 degC (or 100 degC) on its bore, heated on its round outside by a heat flow Q,
// a heat flux Q / (pi b h / 2) or cooled by a film h at 20 degC, T = T(a) + Q ln(r / a) /
// (k pi h / 2), where the film passes Q = (T(a) - 20) / (ln(b / a) / (k pi h / 2) + 1 /
// (h pi b hz / 2)). Quadratic tetrahedra, by ccx in SI and in mm-t-s and by our FrontISTR
// program in SI; each node against the closed form at its radius. The tube radiating from its
// rim (its bore at 500 degC) settles where its conduction meets the radiation, by ccx.
TEST_F(RoundHeatStudyTest, ACylinderOrATubeConductsRadiallyToItsRoundFaces) {
  const double R = 0.05, a = 0.05, b = 0.1, hz = 0.02;  // m
  const double q = 1e6, film = 500.0, Q = 100.0;         // W/m^3, W/(m^2 K), W
  const double kappa = kConductivity * M_PI * hz / 2;     // W m/K: the quarter's k theta h
  enum Kind { kGeneratingCylinder, kTubeUnderAFlow, kTubeUnderAFlux, kTubeInAFilm, kTubeRadiating };
  const struct {
    const char* what;
    Kind kind;
  } kinds[] = {{"a cylinder generating heat in a film", kGeneratingCylinder},
               {"a tube under a heat flow", kTubeUnderAFlow},
               {"a tube under a heat flux", kTubeUnderAFlux},
               {"a tube in a film", kTubeInAFilm},
               {"a tube radiating", kTubeRadiating}};
  // The radiating tube, its bore at 500 degC, emissivity 0.8 to surroundings at 20 degC: its rim
  // settles where the conduction kappa (Ta - Tb) / ln(b / a) meets e sigma (Tb^4 - T0^4) pi b hz / 2.
  const double Ta = 773.15, T0 = 293.15, emissivity = 0.8, sigma = 5.670374419e-8;  // K, W/(m^2 K^4)
  double Tb = Ta;
  for (int n = 0; n < 50; ++n) {
    const double rim = M_PI * b * hz / 2;
    const double f = kappa * (Ta - Tb) / std::log(b / a) - emissivity * sigma * (std::pow(Tb, 4) - std::pow(T0, 4)) * rim;
    const double df = -kappa / std::log(b / a) - 4 * emissivity * sigma * std::pow(Tb, 3) * rim;
    Tb -= f / df;
  }
  const struct {
    const char* what;
    int system;
    double metre;      // a metre in the system's length and the mesh file's
    long solver;
  } runs[] = {{"ccx, SI", 1, 1.0, 1}, {"ccx, mm-t-s", 3, 1000.0, 1}, {"FrontISTR, SI", 1, 1.0, 3}};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  group->Quadratic.set_value(true);
  for (const auto& run : runs)
    for (const auto& k : kinds) {
      // ccx alone takes the radiation here.
      if (k.kind == kTubeRadiating && run.solver != 1) continue;
      SCOPED_TRACE(std::string(run.what) + ", " + k.what);
      useSystem(run.system);
      const bool solid = k.kind == kGeneratingCylinder;
      const double inner = solid ? 0.0 : a, outer = solid ? R : b;
      Fem::FemPart* part = addPart(quarterRing(inner * run.metre, outer * run.metre, hz * run.metre), "Round");
      meshAll(outer * run.metre / 5);
      ASSERT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
      const std::string bore = solid ? std::string() : faceAtRadius(part, a * run.metre),
                        rim = faceAtRadius(part, outer * run.metre);
      ASSERT_FALSE(rim.empty());
      ASSERT_TRUE(solid || !bore.empty());
      double boreC = 20.0;
      std::function<double(double)> expected;  // degC at the radius in metres
      switch (k.kind) {
        case kGeneratingCylinder: {
          auto* source = addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", part,
                                                                      "Body1");
          // The millimetre system has no unit of heat generation: its value is the deck's, mW/mm^3.
          source->HeatGeneration.set_value(
              run.system == 3 ? q * 1e-6 : hub->convertToDefaultUnit(kvUnit::kvqHeatGeneration, q, kvUnit::UnitType(541)));
          auto* cool = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", part, rim);
          cool->FilmCoefficient.set_value(hub->convertToDefaultUnit(kvUnit::kvqFilmCoefficient, film, kvUnit::UnitType(561)));
          cool->AmbientTemperature.set_value(celsius(20.0));
          expected = [&](double r) { return 20.0 + q * R / (2 * film) + q * (R * R - r * r) / (4 * kConductivity); };
          break;
        }
        case kTubeRadiating: {
          auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", part, rim);
          glow->Emissivity.set_value(emissivity);
          glow->AmbientTemperature.set_value(celsius(T0 - 273.15));
          addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Bore", part, bore)
              ->Temperature.set_value(celsius(Ta - 273.15));
          expected = [&](double r) { return Ta - 273.15 - (Ta - Tb) * std::log(r / a) / std::log(b / a); };
          break;
        }
        case kTubeUnderAFlow:
        case kTubeUnderAFlux:
        case kTubeInAFilm: {
          double flow = Q;
          if (k.kind == kTubeUnderAFlow) {
            addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Heater", part, rim)
                ->HeatFlow.set_value(hub->convertToDefaultUnit(kvUnit::kvqHeatFlow, Q, kvUnit::UnitType(381)));
          } else if (k.kind == kTubeUnderAFlux) {
            addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Heater", part, rim)
                ->HeatFlux.set_value(
                    hub->convertToDefaultUnit(kvUnit::kvqHeatFlux, Q / (M_PI * b * hz / 2), kvUnit::UnitType(521)));
          } else {
            boreC = 100.0;
            auto* cool = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", part, rim);
            cool->FilmCoefficient.set_value(
                hub->convertToDefaultUnit(kvUnit::kvqFilmCoefficient, film, kvUnit::UnitType(561)));
            cool->AmbientTemperature.set_value(celsius(20.0));
            flow = -(boreC - 20.0) / (std::log(b / a) / kappa + 1.0 / (film * M_PI * b * hz / 2));
          }
          addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Bore", part, bore)
              ->Temperature.set_value(celsius(boreC));
          expected = [&, flow, boreC](double r) { return boreC + flow * std::log(r / a) / kappa; };
          break;
        }
      }
      ASSERT_FALSE(HasFailure());
      const std::map<unsigned, std::vector<double>> nodes = solveHeat(run.solver);
      ASSERT_FALSE(nodes.empty());
      const std::vector<double> t = nodal(1, "TEMP");
      ASSERT_EQ(t.size(), nodes.size());
      const double span = std::abs(expected(outer) - expected(inner));
      ASSERT_GT(span, 10.0);
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        const double r = std::hypot(xyz[0], xyz[1]) / run.metre;
        EXPECT_NEAR(shownCelsius(t[i]), expected(r), 0.01 * span) << "node " << id << " at r " << r;
        ++i;
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      clearStudy();
      part->suppress();
    }
}

}  // namespace

namespace {

// The column under its own weight of the test above, its steel's density entered in g/cm^3 or in
// lbm/in^3 in place of kg/m^3: the same mass, the same sink rho g L^2 / (2 E), in SI, mm-t-s and
// inches.
TEST_F(StudySolveTest, AColumnWhoseDensityIsInOtherUnitsSinksUnderItsWeightAsInKilogramsPerCubicMetre) {
  const double a = 0.2, L = 2.0;
  Fem::FemPart* column = meshedBox(a, a, L, 0.2);
  ASSERT_FALSE(HasFailure());
  onRollers(column);
  auto* gravity = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
  ASSERT_NE(gravity, nullptr);
  gravity->Direction.set_value(5L);  // -Z
  const struct {
    const char* what;
    double density;  // kRho in the unit
    int unit;
  } densities[] = {{"g/cm^3", kRho * 1e-3, 11}, {"lbm/in^3", kRho / 27679.904710203121, 14}};
  for (const auto& d : densities) {
    auto* library = dynamic_cast<Fem::ProjectMaterial*>(Obj::Application::_pcSingleton->get_project("Materials"));
    ASSERT_NE(library, nullptr);
    auto* material = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", d.what));
    ASSERT_NE(material, nullptr);
    material->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                              new kvMat::IsotropicElasticity(kE, kvUnit::UnitType(51), kNu));
    material->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::Density,
                                              new kvMat::Density(d.density, kvUnit::UnitType(d.unit)));
    column->Material.set_valueId_no_event(material->getObjectId());
    for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}, std::pair{4, 1.0 / 0.0254}}) {
      SCOPED_TRACE(std::string(d.what) + ", system " + std::to_string(system));
      switchSystem(system);
      const double sink = kRho * 9.807 * (L / metre) * (L / metre) / (2 * kE) * metre;
      expectSolvedColumnToSink(28, sink);
    }
  }
}

}  // namespace

namespace {

// A column on rollers under three loads that take turns over three load steps, each given by
// its table: a pressure p on its top in step 1, a pull F on the same face in step 2, a body
// acceleration g downwards in step 3. Each step's set shows its own load alone: the top sinks by
// p L / E, rises by F L / (E A), sinks by rho g L^2 / (2 E), and the base's reactions give back
// p A and -F in the first two steps. In SI and in mm-t-s (the loads in N, MPa and mm/s^2), the column
// then a thousand times smaller.
TEST_F(StudySolveTest, LoadsThatTakeTurnsOverThreeStepsEachShowAloneInTheirStep) {
  const double a = 0.2, L = 2.0, p = 1e6, F = 5e4, g = 10.0;  // SI
  settings->NumberOfSteps.set_value(3L);
  Fem::FemPart* column = meshedBox(a, a, L, 0.2);
  ASSERT_FALSE(HasFailure());
  onRollers(column);
  const std::string top = faceAt(column, 2, L);
  auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", column, top);
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", column, top);
  for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  auto* shake = addCondition<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake", column, "Body1");
  for (Obj::PropertyBCAcceleration* c : {&shake->AccelerationX, &shake->AccelerationY}) {
    c->setLoadValueType_NoEvent(kvGph::Constant);
    c->set_value(0.0);
  }
  ASSERT_FALSE(HasFailure());
  press->NormalPressure.setLoadValueType(kvGph::Tabular);
  pull->ForceZ.setLoadValueType(kvGph::Tabular);
  shake->AccelerationZ.setLoadValueType(kvGph::Tabular);
  // The rows of a table, 0 (the start) to 3, in its first value column.
  const auto rows = [](Fem::FemConditionBase* condition, int column, std::array<double, 4> values) {
    kvGph::EditorCoreData* table = condition->getCoreTableData();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4);
    for (int row = 0; row < 4; ++row) table->setDataByRowColumn(row, table->getYAxisColumn(column), values[row]);
  };
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    SCOPED_TRACE(system);
    switchSystem(system);
    // The column is a and L of the system's length: in metres am and Lm. The pull is scaled with
    // its section so that it strains the column alike in both systems.
    const double am = a / metre, Lm = L / metre, Am = am * am, Fm = F / (metre * metre);
    const double pascal = system == 3 ? 1e-6 : 1.0;  // a pascal in the system's unit
    rows(press, 0, {0.0, p * pascal, 0.0, 0.0});
    rows(pull, 2, {0.0, 0.0, Fm, 0.0});
    rows(shake, 2, {0.0, 0.0, 0.0, -g * metre});
    ASSERT_FALSE(HasFailure());
    markReady();
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const fs::path folder = studyFolder();
    const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
    const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
    ASSERT_FALSE(nodes.empty());
    const double sinks[3] = {-p * Lm / kE, Fm * Lm / (kE * Am), -kRho * g * Lm * Lm / (2 * kE)};  // metres
    const double reactions[3] = {p * Am, -Fm, kRho * g * Am * Lm};                                // newtons
    const double tolerances[3] = {1e-4, 1e-4, 0.02};
    for (unsigned set = 1; set <= 3; ++set) {
      SCOPED_TRACE("set " + std::to_string(set));
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set));
      const std::vector<double> w = nodal(set, "W"), rz = nodal(set, "RFZ");
      ASSERT_EQ(w.size(), nodes.size());
      ASSERT_EQ(rz.size(), nodes.size());
      double base = 0.0, topW = 0.0;
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        if (std::abs(xyz[2]) < 1e-9) base += rz[i];
        if (std::abs(xyz[2] - L) < 1e-9 && std::abs(w[i]) > std::abs(topW)) topW = w[i];
        ++i;
      }
      const double sink = sinks[set - 1] * metre;
      EXPECT_NEAR(topW, sink, tolerances[set - 1] * std::abs(sink));
      // ccx's reactions leave out the loads on the held nodes themselves: under the weight they
      // lack the share of the base's own nodes (a twentieth here), and only the step of the
      // surface loads is checked for them.
      if (set < 3) EXPECT_NEAR(base, reactions[set - 1], 1e-4 * std::abs(reactions[set - 1]));
      else EXPECT_LT(base, reactions[set - 1]);
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

}  // namespace


namespace {

/// The sizes of the increments ccx converged in, step by step, as its status file lists them.
std::map<int, std::vector<double>> incrementSizes(const fs::path& statusFile) {
  std::map<int, std::vector<double>> sizes;
  std::istringstream status(femtest::fileText(statusFile.string()));
  for (std::string row; std::getline(status, row);) {
    std::istringstream fields(row);
    int step = 0, increment = 0, attempt = 0, iterations = 0;
    double total = 0.0, stepTime = 0.0, size = 0.0;
    if (fields >> step >> increment >> attempt >> iterations >> total >> stepTime >> size) sizes[step].push_back(size);
  }
  return sizes;
}

}  // namespace

// Each load step is divided as its own row of the step table says, whichever step the settings
// show when the study is solved: ccx takes 10 increments of 0.1 in the first step (10 fixed
// substeps) and 2 of 0.5 in the second (a fixed time step of 0.5).
TEST_F(StudySolveTest, EachLoadStepTakesTheSubstepsOfItsOwnRow) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 1.0, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* pull = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Pull", box, faceAt(box, 2, 1.0));
  pull->NormalPressure.set_value(-1e6);
  settings->LargeDeflection.set_value(true);
  settings->AutoTimeStepping.set_value(2L);  // off: fixed increments
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(1L);
  settings->DefinedBy.set_value(0L);
  settings->NumberOfSubsteps.set_value(10L);
  settings->CurrentStep.set_value(2L);
  settings->DefinedBy.set_value(1L);
  settings->TimeStep.set_value(0.5);
  for (long current : {2L, 1L}) {
    SCOPED_TRACE(current);
    settings->CurrentStep.set_value(current);
    markReady();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    std::map<int, std::vector<double>> sizes = incrementSizes(studyFolder() / "calculix_korvan.sta");
    EXPECT_EQ(sizes[1], std::vector<double>(10, 0.1));
    EXPECT_EQ(sizes[2], std::vector<double>(2, 0.5));
  }
}

// A study whose first step asks for large deformation and whose second asks for no option: ccx
// runs the second as a nonlinear step as well, and it takes its own row's substeps over its own
// period (4 of 0.5 from 1 to 3; ccx ran it in one increment of 1 when it had no time line), its
// set standing at its end time.
TEST_F(StudySolveTest, AStaticStepAfterALargeDeformationStepTakesTheSubstepsOfItsOwnRow) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 1.0, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* pull = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Pull", box, faceAt(box, 2, 1.0));
  pull->NormalPressure.set_value(-1e6);
  settings->AutoTimeStepping.set_value(2L);  // off: fixed increments
  settings->NumberOfSteps.set_value(2L);
  settings->CurrentStep.set_value(1L);
  settings->StepOption.set_value(2L);  // large deformation
  settings->DefinedBy.set_value(0L);
  settings->NumberOfSubsteps.set_value(2L);
  settings->CurrentStep.set_value(2L);
  settings->CurrentEndTime.set_value(3.0);
  settings->StepOption.set_value(0L);
  settings->NumberOfSubsteps.set_value(4L);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const std::map<int, std::vector<double>> sizes = incrementSizes(studyFolder() / "calculix_korvan.sta");
  EXPECT_EQ(sizes.at(1), std::vector<double>(2, 0.5));
  EXPECT_EQ(sizes.at(2), std::vector<double>(4, 0.5));
  kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(result, nullptr);
  double time = 0.0;
  ASSERT_TRUE(result->getTimeFreq(2, time));
  EXPECT_DOUBLE_EQ(time, 3.0);
}

// Each frequency step of a study solved by ccx finds the number of eigenvalues of its own row:
// 2 in the first step and 4 in the second, 6 in the data file.
TEST_F(StudySolveTest, EachFrequencyStepFindsTheModesOfItsOwnRow) {
  Fem::FemPart* bar = meshedBox(0.25, 0.25, 2.0, 0.25);
  ASSERT_FALSE(HasFailure());
  onRollers(bar);
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfSteps.set_value(2L);
  for (long step : {1L, 2L}) {
    settings->CurrentStep.set_value(step);
    settings->StudyType.set_value(1L);  // CalculiX's step: frequency
    settings->NumberOfModes.set_value(2 * step);
  }
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  std::ifstream data(studyFolder() / "calculix_korvan.dat");
  std::size_t modes = 0;
  bool table = false;
  for (std::string row; std::getline(data, row);) {
    if (row.find("E I G E N V A L U E   O U T P U T") != std::string::npos) table = true;
    else if (row.find("P A R T I C I P A T I O N") != std::string::npos) table = false;
    int mode = 0;
    double eigen = 0.0;
    if (table && (std::istringstream(row) >> mode >> eigen)) ++modes;
  }
  EXPECT_EQ(modes, 6u);
}

namespace {

// A box solved by our FrontISTR program, then its mesh checked by the mesh group's element check,
// which runs the same program: the check's deck and its log, status and message files land in a
// folder of their own, and the solution's run stays as it was solved. (In the project folder the
// check's log replaced the solution's 0.log, and the solution reopened as a failed run, state 1,
// without a result.)
TEST_F(StudySolveTest, AnElementCheckAfterAFrontIstrSolveLeavesTheSolvedRunAsItWas) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* box = pulledFrontIstrBox(a, L, F);
  ASSERT_NE(box, nullptr);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 11) << errors();
  // The text of every file of the project folder.
  auto files = [&] {
    std::map<std::string, std::string> texts;
    for (const auto& e : fs::directory_iterator(studyFolder()))
      if (e.is_regular_file()) texts[e.path().filename().string()] = femtest::fileText(e.path().string());
    return texts;
  };
  const auto solved = files();

  console.errors.clear();
  group->CheckElement();
  EXPECT_EQ(files(), solved) << "the check changed the solved run's files";
  const fs::path check = studyFolder() / "ElementCheck";
  EXPECT_NE(femtest::fileText((check / "fstr_korvan.cnt").string()).find("!SOLUTION, TYPE=ELEMCHECK"), std::string::npos);
  EXPECT_NE(femtest::fileText((check / "0.log").string()).find("ELEMCHECK"), std::string::npos) << errors();
  EXPECT_EQ(solution->getSolvedState(), 11);

  const std::string file = application + "/reopened.kvdb";
  ASSERT_TRUE(saveAs(file));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopen(file));
  project = dynamic_cast<Fem::ProjectFem*>(Obj::Application::_pcSingleton->get_project("Meshing"));
  ASSERT_NE(project, nullptr);
  solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->getSolvedState(), 11) << errors();
  const fs::path result = studyFolder() / "file_rst.0.1";
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_FRONT_ASCII, QString::fromStdString(result.string()), 1));
  EXPECT_FALSE(nodal(1, "W").empty());
}


// One study solved by ccx and by our FrontISTR program on the same mesh of linear tetrahedra: a
// block clamped at its base and pulled at its top by a force of three components, in SI and in
// mm-t-s. Node by node, the displacements, strains (tensor shears), stresses and equivalent
// stress that the hub holds agree to the six digits of ccx's result file, and so do the extremes
// the result kinds' tables show (those of our program come from its log, of five digits). The
// reactions summed over the clamped base balance the load in both. The two differ where their
// conventions do: ccx's reaction output is the nodal force at every node (at the loaded nodes
// of the top the load itself), ours the reaction at the held nodes only (zero elsewhere).
TEST_F(StudySolveTest, OneStudySolvedByCcxAndByFrontIstrShowsTheSameResultsOfEachKind) {
  const double a = 0.5, L = 2.0, F[3] = {30.0, -20.0, 100.0};
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  hold("Base", box, faceAt(box, 2, 0.0), {0, 1, 2});
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, L));
  Obj::PropertyBCForce* components[3] = {&pull->ForceX, &pull->ForceY, &pull->ForceZ};
  for (int i = 0; i < 3; ++i) components[i]->setLoadValueType_NoEvent(kvGph::Constant);
  static const char* const names[] = {"U",     "V",     "W",     "EPS00", "EPS11", "EPS22", "EPS01", "EPS12",
                                      "EPS02", "SIG00", "SIG11", "SIG22", "SIG01", "SIG12", "SIG02", "SIGVM"};
  static const char* const reactions[] = {"RFX", "RFY", "RFZ"};
  // The kinds by class and "Type" index, their extremes in row 1 of the table.
  const struct {
    const char* cls;
    long types;
  } kinds[] = {{"Fem::FemRstDeformation", 3}, {"Fem::FemResultStrain", 6}, {"Fem::FemResultStress", 7}};
  for (const auto& [system, what] : {std::pair{1, "SI"}, std::pair{3, "mm-t-s"}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    for (int i = 0; i < 3; ++i) components[i]->set_value(F[i]);
    std::map<std::string, std::map<unsigned, double>> values[2];
    std::map<std::string, std::pair<double, double>> shown[2];
    std::vector<unsigned> base;
    for (const bool front : {false, true}) {
      SCOPED_TRACE(front ? "FrontISTR" : "ccx");
      ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
      if (!front)
        for (const auto& [id, xyz] : meshNodes(studyFolder() / "mesh_korvan.inp"))
          if (std::fabs(xyz[2]) < 1e-9) base.push_back(id);
      ASSERT_FALSE(base.empty());
      ASSERT_TRUE(readStudyResults(front));
      const kvRst::CResultHub& hub = kvRst::GetResultHub();
      std::vector<const char*> held(std::begin(names), std::end(names));
      held.insert(held.end(), std::begin(reactions), std::end(reactions));
      for (const char* name : held) {
        const std::vector<double> v = nodal(1, name);
        ASSERT_FALSE(v.empty()) << name;
        for (unsigned id = 1; values[front][name].size() < v.size() && id <= 10 * v.size(); ++id) {
          std::size_t at = 0;
          if (hub.get_node_position(solution->getObjectId(), 1, id, at) && at < v.size()) values[front][name][id] = v[at];
        }
        ASSERT_EQ(values[front][name].size(), v.size()) << name;
      }
      // The reactions of the clamped base balance the load.
      for (int c = 0; c < 3; ++c) {
        double sum = 0.0;
        for (unsigned id : base) sum += values[front][reactions[c]].at(id);
        EXPECT_NEAR(sum, -F[c], 1e-4 * 100.0) << reactions[c];
      }
      for (const auto& kind : kinds)
        for (long type = 0; type < kind.types; ++type) {
          auto* result = dynamic_cast<Fem::FemResultObject*>(project->add_object(kind.cls, "Result"));
          ASSERT_NE(result, nullptr);
          solution->Member.add_value(result);
          result->setParent(solution);
          result->Type.set_value(type);
          kvGph::EditorCoreData* table = femstand::reloadedTable(*result);
          ASSERT_TRUE(table && table->rowCount() == 2) << kind.cls << " " << type;
          shown[front][std::string(kind.cls) + std::to_string(type)] = {table->getDblValByRowColumn(1, 2),
                                                                       table->getDblValByRowColumn(1, 3)};
        }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
    for (const char* name : names) {
      double largest = 0.0;
      for (const auto& [id, v] : values[0][name]) largest = std::max(largest, std::fabs(v));
      ASSERT_GT(largest, 0.0) << name;
      ASSERT_EQ(values[1][name].size(), values[0][name].size()) << name;
      for (const auto& [id, v] : values[0][name]) {
        const auto theirs = values[1][name].find(id);
        ASSERT_NE(theirs, values[1][name].end()) << name << " node " << id;
        EXPECT_NEAR(theirs->second, v, 1e-5 * largest) << name << " node " << id;
      }
    }
    for (const auto& [kind, range] : shown[0]) {
      const double largest = std::max(std::fabs(range.first), std::fabs(range.second));
      EXPECT_NEAR(shown[1][kind].first, range.first, 1e-4 * largest) << kind;
      EXPECT_NEAR(shown[1][kind].second, range.second, 1e-4 * largest) << kind;
    }
    // At the loaded nodes of the top, ccx's nodal force is the load, ours no reaction.
    double topX[2] = {0.0, 0.0};
    for (int front = 0; front < 2; ++front)
      for (const auto& [id, v] : values[front]["RFX"])
        if (std::find(base.begin(), base.end(), id) == base.end()) topX[front] += v;
    EXPECT_NEAR(topX[0], F[0], 1e-4 * 100.0);
    EXPECT_NEAR(topX[1], 0.0, 1e-9);
  }
}

// Our FrontISTR program logs no reaction forces: the reaction-force tables of its study are the
// extremes of the result file's nodal values, whether or not a view has fetched them before.
TEST_F(StudySolveTest, FrontIstrReactionForceTablesAreTheNodalExtremesWhateverWasFetchedBefore) {
  const double a = 0.5, L = 2.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  hold("Base", box, faceAt(box, 2, 0.0), {0, 1, 2});
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", box, faceAt(box, 2, L));
  Obj::PropertyBCForce* components[3] = {&pull->ForceX, &pull->ForceY, &pull->ForceZ};
  const double F[3] = {30.0, -20.0, 100.0};
  for (int i = 0; i < 3; ++i) {
    components[i]->setLoadValueType_NoEvent(kvGph::Constant);
    components[i]->set_value(F[i]);
  }
  settings->Solver.set_value(1L);
  useFrontIstr();
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 11) << errors();
  ASSERT_TRUE(readStudyResults(true));
  static const char* const names[] = {"RFX", "RFY", "RFZ", "RFT"};
  std::vector<Fem::FemResultObject*> results;
  std::vector<std::pair<double, double>> before;
  for (long type = 0; type < 4; ++type) {
    auto* result = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemRstReactionForce", "Result"));
    ASSERT_NE(result, nullptr);
    solution->Member.add_value(result);
    result->setParent(solution);
    result->Type.set_value(type);
    results.push_back(result);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*result);
    ASSERT_TRUE(table && table->rowCount() == 2) << names[type];
    before.emplace_back(table->getDblValByRowColumn(1, 2), table->getDblValByRowColumn(1, 3));
  }
  for (long type = 0; type < 4; ++type) {
    SCOPED_TRACE(names[type]);
    const std::vector<double> v = nodal(1, names[type]);
    ASSERT_FALSE(v.empty());
    const auto [low, high] = std::minmax_element(v.begin(), v.end());
    const double largest = std::max(std::fabs(*low), std::fabs(*high));
    ASSERT_GT(largest, 1.0);
    EXPECT_NEAR(before[type].first, *low, 1e-9 * largest);
    EXPECT_NEAR(before[type].second, *high, 1e-9 * largest);
    kvGph::EditorCoreData* table = femstand::reloadedTable(*results[type]);
    ASSERT_TRUE(table && table->rowCount() == 2);
    EXPECT_EQ(table->getDblValByRowColumn(1, 2), before[type].first);
    EXPECT_EQ(table->getDblValByRowColumn(1, 3), before[type].second);
  }
}

// One study of two load steps ending at 2 s and 5 s, the box pulled by 100 N in the first and
// 300 N in the second, solved by ccx and by our FrontISTR program: both runs give the steps the
// sets 1 and 2, at the steps' end times, each set of its own step's stretch; the deformation and
// reaction tables show the same rows, and a result picked by set or by time shows the same step
// and time.
// Five load steps of their own lengths, the pull changing from step to step, in a nonlinear
// study with automatic substeps: each *STATIC time line of the deck is its step's (the first
// increment, the period, the smallest and largest increment of the step's own length), ccx's
// increments of each step add up to its length, each set stands at its step's end time, and
// each step's top rises by F L / (E a^2) of its own force.
TEST_F(StudySolveTest, FiveLoadStepsOfTheirOwnLengthsEachTakeTheirOwnTimeLineAndForce) {
  const double a = 0.5, L = 2.0;
  const double ends[] = {0.5, 1.0, 2.5, 3.0, 10.0}, force[] = {0.0, 100.0, 200.0, 0.0, 300.0, 150.0};
  useSystem(1);
  settings->LargeDeflection.set_value(true);
  settings->NumberOfSteps.set_value(5L);
  for (long s = 1; s <= 5; ++s) {
    settings->CurrentStep.set_value(s);
    settings->CurrentEndTime.set_value(ends[s - 1]);
  }
  ASSERT_EQ(settings->getEndTimes(), std::vector<double>(std::begin(ends), std::end(ends)));
  settings->AutoTimeStepping.set_value(1L);  // on
  settings->DefinedBy.set_value(0L);         // by substeps: 2 at first, 1 to 10
  settings->InitialSubsteps.set_value(2L);
  settings->MinimumSubsteps.set_value(1L);
  settings->MaximumSubsteps.set_value(10L);
  settings->CurrentStep.set_value(3L);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(pullByStep(box, L, force));
  ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(false));
  const fs::path folder = studyFolder();
  // The line after each *STATIC card, as numbers.
  std::vector<std::vector<double>> lines;
  {
    std::istringstream deck(femtest::fileText((folder / "calculix_korvan.inp").string()));
    bool next = false;
    for (std::string row; std::getline(deck, row);) {
      if (next) {
        std::vector<double> numbers;
        std::replace(row.begin(), row.end(), ',', ' ');
        std::istringstream fields(row);
        for (double v; fields >> v;) numbers.push_back(v);
        lines.push_back(numbers);
      }
      next = row.find("*STATIC") != std::string::npos;
    }
  }
  ASSERT_EQ(lines.size(), 5u);
  const std::map<int, std::vector<double>> sizes = incrementSizes(folder / "calculix_korvan.sta");
  kvRst::ResultObject* result = kvRst::GetResultHub().getResultObject(solution->getObjectId());
  ASSERT_NE(result, nullptr);
  for (unsigned s = 1; s <= 5; ++s) {
    SCOPED_TRACE("step " + std::to_string(s));
    const double length = ends[s - 1] - (s > 1 ? ends[s - 2] : 0.0);
    ASSERT_EQ(lines[s - 1].size(), 4u);
    EXPECT_NEAR(lines[s - 1][0], length / 2, 1e-12 * length);
    EXPECT_NEAR(lines[s - 1][1], length, 1e-12 * length);
    EXPECT_NEAR(lines[s - 1][2], length / 10, 1e-12 * length);
    EXPECT_NEAR(lines[s - 1][3], length, 1e-12 * length);
    ASSERT_TRUE(sizes.count(int(s)));
    const std::vector<double>& steps = sizes.at(int(s));
    EXPECT_NEAR(std::accumulate(steps.begin(), steps.end(), 0.0), length, 1e-6 * length);
    double time = 0.0;
    ASSERT_TRUE(result->getTimeFreq(s, time));
    EXPECT_NEAR(time, ends[s - 1], 1e-9 * ends[s - 1]);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX,
                                                QString::fromStdString((folder / "calculix_korvan.frd").string()), s));
    expectTopRise(s, force[s] * L / (kE * a * a));
  }
}

// The five steps of the test above in a linear study solved by our FrontISTR program: each of
// its sets stands at its step's end time and each step's top rises by F L / (E a^2) of its own
// force.
TEST_F(StudySolveTest, FiveLoadStepsSolvedByFrontIstrEachRiseByTheirOwnForceAtTheirEndTime) {
  const double a = 0.5, L = 2.0;
  const double ends[] = {0.5, 1.0, 2.5, 3.0, 10.0}, force[] = {0.0, 100.0, 200.0, 0.0, 300.0, 150.0};
  useSystem(1);
  settings->NumberOfSteps.set_value(5L);
  for (long s = 1; s <= 5; ++s) {
    settings->CurrentStep.set_value(s);
    settings->CurrentEndTime.set_value(ends[s - 1]);
  }
  settings->CurrentStep.set_value(3L);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_NO_FATAL_FAILURE(pullByStep(box, L, force));
  ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(true));
  std::vector<unsigned> sets;
  std::vector<double> times;
  ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), sets, times));
  EXPECT_EQ(sets, (std::vector<unsigned>{1, 2, 3, 4, 5}));
  EXPECT_EQ(times, std::vector<double>(std::begin(ends), std::end(ends)));
  const fs::path folder = studyFolder();
  for (unsigned set = 1; set <= 5; ++set) {
    SCOPED_TRACE("set " + std::to_string(set));
    ASSERT_TRUE(solution->read_result_from_file(
        kvRst::RST_FRONT_ASCII, QString::fromStdString((folder / ("file_rst.0." + std::to_string(set))).string()), set));
    expectTopRise(set, force[set] * L / (kE * a * a));
  }
}

TEST_F(StudySolveTest, TwoLoadStepsSolvedByCcxAndByFrontIstrShowTheSameSetsTimesAndTables) {
  const double a = 0.5, L = 2.0, force[] = {0.0, 100.0, 300.0}, ends[] = {2.0, 5.0};
  useSystem(1);
  settings->NumberOfSteps.set_value(2L);
  for (long s = 2; s >= 1; --s) {
    settings->CurrentStep.set_value(s);
    settings->CurrentEndTime.set_value(ends[s - 1]);
  }
  settings->CurrentStep.set_value(1L);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  Fem::FemBCForce* pull = rollersAndTopPull(box, L, 0.0);
  pull->ForceZ.setLoadValueType(kvGph::Tabular);
  kvGph::EditorCoreData* loads = pull->getCoreTableData();
  ASSERT_TRUE(loads && loads->rowCount() == 3);
  for (int row = 0; row < 3; ++row) loads->setDataByRowColumn(row, loads->getYAxisColumn(2), force[row]);
  struct Shown {
    std::vector<unsigned> sets;
    std::vector<double> times;
    std::vector<std::vector<double>> rows[2];  // deformation Z and reaction Z: set, time, min, max
    std::vector<std::string> picked;           // by set 1 and 2, by time 2 and 5
    std::vector<unsigned> pickedSets;
  } shown[2];
  for (const bool front : {false, true}) {
    SCOPED_TRACE(front ? "FrontISTR" : "ccx");
    ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
    Shown& mine = shown[front];
    ASSERT_TRUE(kvRst::GetResultHub().getSetNumbers(solution->getObjectId(), mine.sets, mine.times));
    const fs::path folder = studyFolder();
    for (unsigned set = 1; set <= 2; ++set) {
      const fs::path file = front ? folder / ("file_rst.0." + std::to_string(set)) : folder / "calculix_korvan.frd";
      ASSERT_TRUE(solution->read_result_from_file(front ? kvRst::RST_FRONT_ASCII : kvRst::RST_CALCULIX,
                                                  QString::fromStdString(file.string()), set))
          << set;
      // Each set holds its own step: the top rises by F L / (E a^2).
      const std::vector<double> w = nodal(set, "W");
      ASSERT_FALSE(w.empty()) << set;
      const double rise = force[set] * L / (kE * a * a);
      EXPECT_NEAR(*std::max_element(w.begin(), w.end()), rise, 1e-3 * rise) << set;
    }
    const struct {
      const char* cls;
      long type;
    } kinds[] = {{"Fem::FemRstDeformation", 2}, {"Fem::FemRstReactionForce", 2}};
    for (int k = 0; k < 2; ++k) {
      auto* result = dynamic_cast<Fem::FemResultObject*>(project->add_object(kinds[k].cls, "Result"));
      ASSERT_NE(result, nullptr);
      solution->Member.add_value(result);
      result->setParent(solution);
      result->Type.set_value(kinds[k].type);
      kvGph::EditorCoreData* table = femstand::reloadedTable(*result);
      ASSERT_TRUE(table && table->rowCount() == 3) << kinds[k].cls;
      for (int row = 1; row < 3; ++row) {
        std::vector<double> cells;
        for (int column = 0; column < 4; ++column) cells.push_back(table->getDblValByRowColumn(row, column));
        mine.rows[k].push_back(cells);
      }
      if (k != 0) continue;
      for (long set : {1L, 2L}) {
        result->SetNumber.set_value(set);
        mine.picked.push_back(result->getResultTimeFreq());
      }
      result->ResultBy.set_value(1L);
      for (double t : ends) {
        result->Time.set_value(t);
        mine.pickedSets.push_back(result->getResultSetNumber());
        mine.picked.push_back(result->getResultTimeFreq());
      }
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  EXPECT_EQ(shown[0].sets, (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(shown[0].times, (std::vector<double>{2.0, 5.0}));
  EXPECT_EQ(shown[0].pickedSets, (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(shown[0].picked, (std::vector<std::string>{"Time: 2", "Time: 5", "Time: 2", "Time: 5"}));
  EXPECT_EQ(shown[1].sets, shown[0].sets);
  EXPECT_EQ(shown[1].times, shown[0].times);
  EXPECT_EQ(shown[1].pickedSets, shown[0].pickedSets);
  EXPECT_EQ(shown[1].picked, shown[0].picked);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k == 0 ? "deformation Z" : "reaction Z");
    ASSERT_EQ(shown[1].rows[k].size(), shown[0].rows[k].size());
    for (std::size_t row = 0; row < shown[0].rows[k].size(); ++row) {
      const std::vector<double>& theirs = shown[0].rows[k][row];
      const std::vector<double>& ours = shown[1].rows[k][row];
      EXPECT_EQ(ours[0], theirs[0]) << "row " << row + 1;
      EXPECT_EQ(ours[1], theirs[1]) << "row " << row + 1;
      const double largest = std::max(std::fabs(theirs[2]), std::fabs(theirs[3]));
      EXPECT_GT(largest, 0.0) << "row " << row + 1;
      EXPECT_NEAR(ours[2], theirs[2], 1e-3 * largest) << "row " << row + 1;
      // ccx's nodal forces at the loaded top are the load, ours no reaction: the base's reactions
      // (the minimum) alone are the same.
      if (k == 0) { EXPECT_NEAR(ours[3], theirs[3], 1e-3 * largest) << "row " << row + 1; }
    }
  }
}


}  // namespace

// The box of ABoxOnSoftSpringsSlidesByTheForceOverTheirStiffness on a spring scoped to its whole
// body: the spring's group holds every node of the box's mesh, which share the constant, and the
// box slides by F / k in our FrontISTR solver and in ccx. Each of the 13 nodes took the whole
// constant, and the box slid F / (13 k).
TEST_F(StudySolveTest, ABoxOnASpringOverItsWholeBodySlidesByTheForceOverItsStiffness) {
  const double F = 100.0, k = 60.0;
  const SpringBox b = boxOnASpring(0.5, 1.0, true);
  ASSERT_NE(b.box, nullptr);
  Fem::FemBCSpring* spring = b.spring;
  Fem::FemBCForce* push = b.push;
  useSystem(1);
  push->ForceX.set_value(F);
  push->ForceY.set_value(0.0);
  push->ForceZ.set_value(0.0);
  spring->SpringConstant.set_value(k);
  for (const bool frontIstr : {true, false}) {
    SCOPED_TRACE(frontIstr ? "FrontISTR" : "CalculiX");
    ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(frontIstr));
    expectEveryNodeMovedAlongX(frontIstr, F / k);
  }
}

// The box on a spring over its face x = 0 and over its whole body, meshed in quadratic
// tetrahedra: the spring's group holds the mid-side nodes as well, which take their share of the
// constant as the corners do, and the box slides by F / k in our FrontISTR solver and in ccx.
TEST_F(StudySolveTest, ABoxOfQuadraticElementsOnASpringSlidesByTheForceOverItsStiffness) {
  const double F = 100.0, k = 60.0;
  const SpringBox b = boxOnASpring(0.5, 1.0, false);
  ASSERT_NE(b.box, nullptr);
  group->Quadratic.set_value(true);
  group->run_global_mesh();
  ASSERT_TRUE(group->getIsQuadratic()) << errors();
  useSystem(1);
  b.push->ForceX.set_value(F);
  b.push->ForceY.set_value(0.0);
  b.push->ForceZ.set_value(0.0);
  b.spring->SpringConstant.set_value(k);
  const std::string face = faceAt(b.box, 0, 0.0);
  for (const char* scope : {face.c_str(), "Body1"}) {
    b.spring->Geometry.set_values_no_event({b.box}, {scope});
    for (const bool frontIstr : {true, false}) {
      SCOPED_TRACE(std::string(frontIstr ? "FrontISTR, " : "CalculiX, ") + scope);
      ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(frontIstr));
      if (!frontIstr) {
        ASSERT_NE(femtest::fileText((studyFolder() / "mesh_korvan.inp").string()).find("TYPE=C3D10"), std::string::npos);
      }
      expectEveryNodeMovedAlongX(frontIstr, F / k);
    }
  }
}

namespace {

// The FrontISTR and OpenRadioss decks name the groups of both sides of every contact they write:
// the FrontISTR control file its pair ("!CONTACT, GRPID=21" and "ID_21"), the OpenRadioss starter
// its interface ("/INTER/TYPE7/21" on the node group 21 and the surface 21001). A side on a
// suppressed part alone gives the meshes nothing, and the export said the scripts were written
// while the mesh defined no pair ID_21 and the include no node group 21, on which the solver
// stops. It is refused before a file is written, naming the contact, the side and the part, for
// a frictional contact and a bonded one (a FrontISTR tie) on either side, and for an OpenRadioss
// self contact of the part; with the part back the decks are written, each with the contact.
TEST_F(StudySolveTest, AContactSideOnASuppressedPartRefusesTheFrontIstrAndOpenRadiossDecks) {
  const auto [a, b, topOfA, baseOfB, contact] = touchingBoxes();
  ASSERT_TRUE(contact && !HasFailure());
  const std::string id = std::to_string(contact->getObjectId());
  Fem::FemConnections* connections = connectionsOfProject();
  const struct {
    const char* solver;
    long solverIndex, type;  // the study's solver; the contact type (0 bonded, 2 frictional, 3 self)
    bool bOnMaster;
    const char* side;
  } cases[] = {
      {"FrontISTR", 3L, 2L, false, "target"}, {"FrontISTR", 3L, 2L, true, "master"},
      {"FrontISTR", 3L, 0L, false, "target"}, {"FrontISTR", 3L, 0L, true, "master"},
      {"OpenRadioss", 4L, 2L, false, "target"}, {"OpenRadioss", 4L, 0L, true, "master"},
      {"OpenRadioss", 4L, 3L, false, "body"},
  };
  for (const bool suppressed : {true, false}) {
    if (suppressed != b->isSuppressed()) {
      if (suppressed) b->suppress();
      else b->Suppressed.set_value(false);
      meshAll(0.5);
      ASSERT_TRUE(group->isPartMeshed(a->getObjectId())) << errors();
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.solver) + ", type " + std::to_string(c.type) + ", " + c.side +
                   (suppressed ? " on the suppressed part" : ", the part back"));
      settings->Solver.set_value(c.solverIndex);
      contact->ContactType.set_value(c.type);
      contact->MasterGeometry.set_values_no_event({c.bOnMaster ? b : a}, {c.bOnMaster ? baseOfB : topOfA});
      contact->TargetGeometry.set_values_no_event({c.bOnMaster ? a : b}, {c.bOnMaster ? topOfA : baseOfB});
      contact->BodyGeometry.set_values_no_event({b}, {"Body1"});
      ASSERT_EQ(connections->check_input(), Interface::Valid);
      const fs::path folder = studyFolder().parent_path() / "suppressed-side";
      fs::remove_all(folder);
      markReady();
      console.errors.clear();
      const bool written = exportDeck(c.solver, folder);
      if (suppressed) {
        EXPECT_FALSE(written);
        EXPECT_TRUE(console.anyErrorContains(std::string("the contact \"Touch\" has no mesh element on its ") + c.side +
                                             " side (it lies on the suppressed part \"B\")"))
            << console.transcript();
        EXPECT_FALSE(fs::exists(folder)) << "the refused export left a folder";
        continue;
      }
      ASSERT_TRUE(written) << console.transcript();
      // The mesh defines the contact's pair, its tie's equations or its secondary nodes; the
      // starter holds a self contact's interface.
      const bool front = std::string(c.solver) == "FrontISTR";
      const std::string file = front ? "fstr_korvan.avs" : c.type == 3 ? "radioss_korvan_0000.rad" : "radioss_korvan.inc";
      const std::string held = front ? (c.type == 0 ? "!! Contact object ID=" + id : "!CONTACT PAIR, NAME=ID_" + id)
                                     : (c.type == 3 ? "/INTER/TYPE24/" + id : "/GRNOD/NODE/" + id);
      EXPECT_NE(femtest::fileText((folder / file).string()).find(held), std::string::npos) << held;
    }
  }
}

// Nor does the FrontISTR mesh hold a contact side on a beam or truss part, which it leaves out:
// the pair or tie has no elements there, and the control file named the pair "ID_<id>" that the
// mesh file does not define. Such a contact is refused before a file is written, naming the
// contact, the side and the part, as one on a suppressed part; with the part a solid again the
// deck is written with the contact.
TEST_F(StudySolveTest, AContactSideOnALeftOutBeamPartRefusesTheFrontIstrDeck) {
  const auto [a, b, topOfA, baseOfB, contact] = touchingBoxes();
  ASSERT_TRUE(contact && !HasFailure());
  const std::string id = std::to_string(contact->getObjectId());
  settings->Solver.set_value(3L);  // FrontISTR
  const struct {
    long type;  // 0 bonded, 2 frictional
    bool bOnMaster;
    const char* side;
  } cases[] = {{2L, false, "target"}, {2L, true, "master"}, {0L, false, "target"}, {0L, true, "master"}};
  for (const long structure : {3L, 4L, 0L}) {  // beam, truss, then a solid again
    b->StructureType.set_value_no_event(structure);
    for (const auto& c : cases) {
      SCOPED_TRACE("structure " + std::to_string(structure) + ", type " + std::to_string(c.type) + ", " + c.side);
      contact->ContactType.set_value(c.type);
      contact->MasterGeometry.set_values_no_event({c.bOnMaster ? b : a}, {c.bOnMaster ? baseOfB : topOfA});
      contact->TargetGeometry.set_values_no_event({c.bOnMaster ? a : b}, {c.bOnMaster ? topOfA : baseOfB});
      const fs::path folder = studyFolder().parent_path() / "left-out-side";
      fs::remove_all(folder);
      markReady();
      console.errors.clear();
      const bool written = exportDeck("FrontISTR", folder);
      if (structure != 0L) {
        EXPECT_FALSE(written) << femtest::fileText((folder / "fstr_korvan.cnt").string());
        EXPECT_TRUE(console.anyErrorContains(std::string("the contact \"Touch\" has no mesh element on its ") + c.side +
                                             " side (it lies on the beam or truss part \"B\", which the FrontISTR mesh "
                                             "leaves out)"))
            << console.transcript();
        EXPECT_FALSE(fs::exists(folder)) << "the refused export left a folder";
        continue;
      }
      ASSERT_TRUE(written) << console.transcript();
      const std::string held = c.type == 0 ? "!! Contact object ID=" + id : "!CONTACT PAIR, NAME=ID_" + id;
      EXPECT_NE(femtest::fileText((folder / "fstr_korvan.avs").string()).find(held), std::string::npos) << held;
    }
  }
}


// A box 1 x 1 x 2 on rollers at its three faces through the origin, loaded along z at its top in
// one way after the other: a force on its top face, on the top face and a side face together,
// on a top edge, on two top edges that share a vertex, on a vertex; two forces, one on the top
// face and one on a side face; a nodal force on a vertex and one on the two top edges (F on each
// node, the count of nodes it shows, their shared vertex once); a pressure on the top face; the top
// face moved up by a prescribed displacement. The deck's nodal forces sum to each force once,
// shared nodes or not (ccx adds the cards of two forces on a node), and the base's reactions along z give
// back the load (the pressure's p A, the displacement's E A d / L) less what the deck puts on the
// base's own nodes, which ccx's reactions leave out; the force on the top face alone stretches
// the box by F L / (E A). Solved by ccx in SI and in mm-t-s (the box then a thousand times
// smaller, the force in newtons, the pressure in MPa and the displacement in millimetres).
TEST_F(StudySolveTest, EveryLoadOnTheTopOfABoxOnRollersComesBackAsTheBasesReaction) {
  const double a = 1.0, L = 2.0, F = 100.0;
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  // The top's edges at x = a and y = a, which meet at the vertex (a, a, L).
  const auto topEdge = [&](int axis) {
    return subshapeWhere(box, kvMsh::kvShapeEdge, "Edge", [&](const KMDataMeshNode& n) {
      return std::abs(n.Z() - L) < 1e-9 && std::abs((axis == 0 ? n.X() : n.Y()) - a) < 1e-9;
    });
  };
  const std::string top = faceAt(box, 2, L), side = faceAt(box, 0, a), edgeX = topEdge(0), edgeY = topEdge(1),
                    corner = vertexAt(box, a, a, L);
  ASSERT_FALSE(top.empty() || side.empty() || edgeX.empty() || edgeY.empty() || corner.empty());
  ASSERT_NE(edgeX, edgeY);
  enum Kind { kForce, kTwoForces, kNodalForce, kPressure, kDisplacement };
  const struct {
    const char* what;
    Kind kind;
    std::vector<std::string> where;
  } cases[] = {{"force on the top face", kForce, {top}},
               {"force on the top and a side face", kForce, {top, side}},
               {"force on a top edge", kForce, {edgeX}},
               {"force on two top edges", kForce, {edgeX, edgeY}},
               {"force on a top vertex", kForce, {corner}},
               {"a force on the top face and one on a side face", kTwoForces, {top}},
               {"nodal force on a top vertex", kNodalForce, {corner}},
               {"nodal force on two top edges", kNodalForce, {edgeX, edgeY}},
               {"pressure on the top face", kPressure, {top}},
               {"displacement of the top face", kDisplacement, {top}}};
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    useSystem(system);
    const double length = a / metre, height = L / metre, area = length * length;  // metres
    const double pascal = system == 3 ? 1e-6 : 1.0;                               // in the system's unit
    const double p = 1e6, strain = 1e-4;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(system == 1 ? "SI, " : "mm-t-s, ") + c.what);
      clearStudy();
      onRollers(box);
      Fem::FemBoundaryCondition* load = nullptr;
      double reaction = 0.0;  // the base's along z, in newtons
      switch (c.kind) {
        case kForce:
        case kTwoForces:
        case kNodalForce: {
          Obj::PropertyBCForce* components[3] = {};
          if (c.kind == kTwoForces) {
            auto* other = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Other", box, side);
            ASSERT_NE(other, nullptr);
            for (Obj::PropertyBCForce* f : {&other->ForceX, &other->ForceY, &other->ForceZ}) {
              f->setLoadValueType_NoEvent(kvGph::Constant);
              f->set_value(0.0);
            }
            other->ForceZ.set_value(F);
          }
          if (c.kind != kNodalForce) {
            auto* force = addToStudy<Fem::FemBCForce>("Fem::FemBCForce", "Load");
            ASSERT_NE(force, nullptr);
            components[0] = &force->ForceX, components[1] = &force->ForceY, components[2] = &force->ForceZ;
            load = force;
          } else {
            auto* force = addToStudy<Fem::FemBCNodalForce>("Fem::FemBCNodalForce", "Load");
            ASSERT_NE(force, nullptr);
            components[0] = &force->ForceX, components[1] = &force->ForceY, components[2] = &force->ForceZ;
            load = force;
          }
          for (Obj::PropertyBCForce* f : components) {
            f->setLoadValueType_NoEvent(kvGph::Constant);
            f->set_value(0.0);
          }
          components[2]->set_value(F);
          reaction = c.kind == kTwoForces ? -2 * F : -F;
          break;
        }
        case kPressure: {
          auto* press = addToStudy<Fem::FemBCPressure>("Fem::FemBCPressure", "Load");
          ASSERT_NE(press, nullptr);
          press->NormalPressure.set_value(p * pascal);
          load = press;
          reaction = p * area;
          break;
        }
        case kDisplacement: {
          auto* lift = addToStudy<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Load");
          ASSERT_NE(lift, nullptr);
          lift->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
          lift->DisplacementZ.set_value(strain * height * metre);
          load = lift;
          reaction = -kE * area * strain;
          break;
        }
      }
      ASSERT_NE(load, nullptr);
      load->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(c.where.size(), box), c.where);
      if (c.kind == kNodalForce) {
        // A nodal force loads each node of its scope by F: the count it shows tells the total.
        load->updateNodesCountIfNeed();
        ASSERT_GT(load->Nodes.get_value(), 0);
        reaction = -F * double(load->Nodes.get_value());
      }
      const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
      ASSERT_FALSE(nodes.empty());
      const std::vector<double> w = nodal(1, "W"), rz = nodal(1, "RFZ");
      ASSERT_EQ(w.size(), nodes.size());
      ASSERT_EQ(rz.size(), nodes.size());
      double base = 0.0, lowestTop = std::numeric_limits<double>::max(), highestTop = -lowestTop;
      std::size_t i = 0;
      for (const auto& [id, xyz] : nodes) {
        if (std::abs(xyz[2]) < 1e-9) base += rz[i];
        if (std::abs(xyz[2] - L) < 1e-9) {
          lowestTop = std::min(lowestTop, w[i]);
          highestTop = std::max(highestTop, w[i]);
        }
        ++i;
      }
      if (c.kind == kForce || c.kind == kTwoForces) {
        // The deck's *CLOAD lines "node, 3, value": the force once in all, and the share of the
        // base's nodes, which go straight into the support.
        std::istringstream deck(femtest::fileText((studyFolder() / "calculix_korvan.inp").string()));
        double total = 0.0, onBase = 0.0;
        bool cload = false;
        for (std::string row; std::getline(deck, row);) {
          const std::size_t at = row.find_first_not_of(' ');
          if (at == std::string::npos) continue;
          if (row[at] == '*') {
            std::string keyword = row.substr(at, 6);
            std::transform(keyword.begin(), keyword.end(), keyword.begin(), ::toupper);
            cload = keyword == "*CLOAD" && row.compare(at, 2, "**") != 0;
            continue;
          }
          std::istringstream fields(row);
          unsigned node = 0, dof = 0;
          char comma = 0;
          double value = 0.0;
          if (!cload || !(fields >> node >> comma >> dof >> comma >> value) || dof != 3) continue;
          total += value;
          const auto n = nodes.find(node);
          if (n != nodes.end() && std::abs(n->second[2]) < 1e-9) onBase += value;
        }
        EXPECT_NEAR(total, -reaction, 1e-6 * F);
        reaction += onBase;
      }
      EXPECT_NEAR(base, reaction, 2e-5 * std::abs(reaction));
      if (c.where.size() == 1 && c.where.front() == top && c.kind == kForce) {
        const double stretch = F * height / (kE * area) * metre;  // in the system's length
        EXPECT_NEAR(lowestTop, stretch, 2e-5 * stretch);
        EXPECT_NEAR(highestTop, stretch, 2e-5 * stretch);
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}



// The column 0.2 x 0.2 x 2 on rollers over three load steps, under one load at a time that its
// table gives in the second step alone: a nodal force F on a top vertex, the top moved up by d,
// a body force F in all along -z, a spin about the z axis, a temperature 100 K over the start on
// the whole body. The second step's set shows the load (the base's reactions give back -F; the
// top rises by d; it sinks by F L / (2 E A); it widens; it grows by alpha dT L), the first and
// the third show none of it. Solved by ccx in SI and in mm-t-s.
TEST_F(StudySolveTest, ALoadOfTheMiddleStepAloneLeavesTheStepsBeforeAndAfterUnloaded) {
  const double a = 0.2, L = 2.0, F = 5000.0, strain = 1e-4, omega = 300.0, alpha = 1.2e-5, dT = 100.0;
  steelExpands(alpha);
  settings->NumberOfSteps.set_value(3L);
  Fem::FemPart* column = meshedBox(a, a, L, 0.2);
  ASSERT_FALSE(HasFailure());
  const std::string corner = vertexAt(column, a, a, L), top = faceAt(column, 2, L);
  ASSERT_FALSE(corner.empty() || top.empty());
  // Row `row` of a table's value column, the other rows 0.
  const auto onlyIn = [](Fem::FemConditionBase* condition, int column, double value) {
    kvGph::EditorCoreData* table = condition->getCoreTableData();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 4);
    for (int row = 0; row < 4; ++row)
      table->setDataByRowColumn(row, table->getYAxisColumn(column), row == 2 ? value : 0.0);
  };
  enum Kind { kNodalForce, kDisplacement, kBodyForce, kSpin, kTemperature };
  const struct {
    const char* what;
    Kind kind;
  } cases[] = {{"nodal force", kNodalForce},
               {"displacement", kDisplacement},
               {"body force", kBodyForce},
               {"rotational velocity", kSpin},
               {"temperature", kTemperature}};
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (const auto& [system, metre] : {std::pair{1, 1.0}, std::pair{3, 1000.0}}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(system == 1 ? "SI, " : "mm-t-s, ") + c.what);
      clearStudy();
      useSystem(system);
      onRollers(column);
      const double Lm = L / metre, am = a / metre;  // metres
      switch (c.kind) {
        case kNodalForce: {
          auto* load = addCondition<Fem::FemBCNodalForce>("Fem::FemBCNodalForce", "Load", column, corner);
          ASSERT_NE(load, nullptr);
          for (Obj::PropertyBCForce* f : {&load->ForceX, &load->ForceY, &load->ForceZ}) {
            f->setLoadValueType_NoEvent(kvGph::Constant);
            f->set_value(0.0);
          }
          load->ForceZ.setLoadValueType(kvGph::Tabular);
          ASSERT_NO_FATAL_FAILURE(onlyIn(load, 2, F));
          break;
        }
        case kDisplacement: {
          auto* lift = hold("Load", column, top, {2});
          ASSERT_NE(lift, nullptr);
          lift->DisplacementZ.setLoadValueType(kvGph::Tabular);
          ASSERT_NO_FATAL_FAILURE(onlyIn(lift, 2, strain * L));
          break;
        }
        case kBodyForce: {
          auto* push = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Load", column, "Body1");
          ASSERT_NE(push, nullptr);
          push->ForceX.set_value(0.0);
          push->ForceY.set_value(0.0);
          push->ForceZ.set_value(0.0);
          push->ForceZ.setLoadValueType(kvGph::Tabular);
          ASSERT_NO_FATAL_FAILURE(onlyIn(push, 2, -F));
          break;
        }
        case kSpin: {
          auto* spin = addToStudy<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Load");
          ASSERT_NE(spin, nullptr);
          spin->ScopingMethod.set_value_no_event(1L);  // all bodies
          spin->RotatingAxis.set_value(0.0, 0.0, 1.0);
          spin->RotatingOrigin.set_value(0.0, 0.0, 0.0);
          const double spun = hub->convertToDefaultUnit(kvUnit::kvqAngularVelocity, omega, kvUnit::UnitType(441));
          ASSERT_NO_FATAL_FAILURE(onlyIn(spin, 0, spun));
          break;
        }
        case kTemperature: {
          auto* start = startOnAllBodies();
          ASSERT_NE(start, nullptr);
          start->InitialTemperature.set_value(celsius(20.0));
          auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Load", column, "Body1");
          ASSERT_NE(heat, nullptr);
          heat->Temperature.setLoadValueType(kvGph::Tabular);
          kvGph::EditorCoreData* table = heat->getCoreTableData();
          ASSERT_NE(table, nullptr);
          ASSERT_EQ(table->rowCount(), 4);
          for (int row = 0; row < 4; ++row)
            table->setDataByRowColumn(row, table->getYAxisColumn(0), celsius(row == 2 ? 20.0 + dT : 20.0));
          break;
        }
      }
      markReady();
      console.errors.clear();
      solution->solve();
      ASSERT_EQ(solution->getSolvedState(), 28) << errors();
      const fs::path folder = studyFolder();
      const QString frd = QString::fromStdString((folder / "calculix_korvan.frd").string());
      const std::map<unsigned, std::vector<double>> nodes = meshNodes(folder / "mesh_korvan.inp");
      ASSERT_FALSE(nodes.empty());
      for (unsigned set = 1; set <= 3; ++set) {
        SCOPED_TRACE("set " + std::to_string(set));
        ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set));
        const std::vector<double> u = nodal(set, "U"), v = nodal(set, "V"), w = nodal(set, "W"), rz = nodal(set, "RFZ");
        ASSERT_EQ(w.size(), nodes.size());
        ASSERT_EQ(u.size(), nodes.size());
        ASSERT_EQ(v.size(), nodes.size());
        ASSERT_EQ(rz.size(), nodes.size());
        double base = 0.0, lowestTop = std::numeric_limits<double>::max(), highestTop = -lowestTop, largest = 0.0,
               widest = 0.0;
        std::size_t i = 0;
        for (const auto& [id, xyz] : nodes) {
          if (std::abs(xyz[2]) < 1e-9) base += rz[i];
          if (std::abs(xyz[2] - L) < 1e-9) {
            lowestTop = std::min(lowestTop, w[i]);
            highestTop = std::max(highestTop, w[i]);
          }
          largest = std::max({largest, std::abs(u[i]), std::abs(v[i]), std::abs(w[i])});
          widest = std::max(widest, std::hypot(u[i], v[i]));
          ++i;
        }
        if (set != 2) {
          EXPECT_LT(largest, 1e-12 * metre) << "a load left on";
          continue;
        }
        switch (c.kind) {
          case kNodalForce: EXPECT_NEAR(base, -F, 2e-5 * F); break;
          case kDisplacement:
            EXPECT_NEAR(lowestTop, strain * L, 2e-5 * strain * L);
            EXPECT_NEAR(highestTop, strain * L, 2e-5 * strain * L);
            break;
          case kBodyForce: {
            const double sink = F * Lm / (2 * kE * am * am) * metre;
            EXPECT_NEAR(lowestTop, -sink, 0.02 * sink);
            break;
          }
          case kSpin: {
            // The corner farthest from the axis, at r = a sqrt 2, widens by less than the end of a
            // free fibre of that length spun about its other end, rho omega^2 r^3 / (3 E).
            const double r = am * std::sqrt(2.0), bound = kRho * omega * omega * r * r * r / (3 * kE) * metre;
            EXPECT_GT(widest, 0.1 * bound);
            EXPECT_LT(widest, bound);
            break;
          }
          case kTemperature:
            EXPECT_NEAR(highestTop, alpha * dT * L, 1e-5 * alpha * dT * L);
            break;
        }
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}




}  // namespace

// A condition scoped by a named selection selects no entity, and a solve refuses its study; a
// deck exported of it was written all the same: a force put its load on the nodes of the face its
// hidden geometry selection still held, and a support named a node set the mesh file lacks, on
// which ccx stops. The export is refused naming the condition and leaves no deck; scoped by its
// geometry again, the deck is written and ccx solves it.
TEST_F(StudySolveTest, AConditionScopedByANamedSelectionIsNoDecksLoadOrSupport) {
  const double a = 0.5, L = 2.0;
  useSystem(1);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, L, 1000.0);
  settings->Solver.set_value(1L);  // CalculiX
  for (const char* named : {"Pull", "Base"}) {
    SCOPED_TRACE(named);
    Fem::FemConditionBase* condition = nullptr;
    for (Obj::ProjectObject* member : study->Member.get_values())
      if (auto* c = dynamic_cast<Fem::FemConditionBase*>(member); c && std::string(c->Label.get_value()) == named)
        condition = c;
    ASSERT_NE(condition, nullptr);
    condition->ScopingMethod.set_value(1L);  // "Named Selection"
    EXPECT_EQ(condition->check_input(), Interface::Undefined);
    const fs::path refused = studyFolder() / (std::string("refused-") + named);
    fs::create_directories(refused);
    console.errors.clear();
    EXPECT_FALSE(exportDeck("CalculiX", refused));
    EXPECT_TRUE(console.anyErrorContains(std::string("\"") + named + "\" is scoped by a named selection")) << errors();
    EXPECT_FALSE(fs::exists(refused / "calculix_korvan.inp"));

    condition->ScopingMethod.set_value(0L);  // "Geometry Selection": the hidden selection again
    const fs::path written = studyFolder() / (std::string("written-") + named);
    fs::create_directories(written);
    console.errors.clear();
    ASSERT_TRUE(exportDeck("CalculiX", written)) << errors();
    ccxTest::runCcx(written);
  }
}

// A plate of two faces, the near half x < L / 2 and the far half, that meet along x = L / 2,
// clamped at x = 0 and pressed by p on both faces. Where the far face is turned (its normal -z,
// by its orientation or by the way round its outline runs), its shells face the other way and
// the pressure pushes them up while it pushes the near half down: the tip rises by the sum of
// the two halves' cantilever loads, 0.708 of q L^4 / (8 E I), where the deck said nothing of it.
// The mix is now named, the load and the count of the shells that face against the rest; a
// plate of one orientation sinks by q L^4 / (8 E I) without a word.
TEST_F(StudySolveTest, APressureOnAShellWhoseFacesFaceOppositeWaysNamesTheMix) {
  const double L = 10.0, b = 1.0, t = 0.1, p = 100.0;
  const double I = b * t * t * t / 12.0, q = p * b, whole = q * std::pow(L, 4) / (8.0 * kE * I);
  // The near half alone bends the tip by q a^3 (4 L - a) / (24 E I), a = L / 2; the far half by
  // the rest of the whole load's bending.
  const double a = L / 2, nearHalf = q * a * a * a * (4 * L - a) / (24.0 * kE * I);
  const struct {
    const char* what;
    int turn;  // 0 none, 1 the far face reversed, 2 its outline run the other way round
    double tip;
  } cases[] = {{"one way", 0, -whole}, {"far face reversed", 1, whole - 2 * nearHalf},
               {"far outline turned", 2, whole - 2 * nearHalf}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BRepBuilderAPI_MakePolygon nearOutline(gp_Pnt(0, 0, 0), gp_Pnt(a, 0, 0), gp_Pnt(a, b, 0), gp_Pnt(0, b, 0), true);
    const TopoDS_Face nearFace = BRepBuilderAPI_MakeFace(nearOutline.Wire(), true).Face();
    BRepBuilderAPI_MakePolygon farOutline =
        c.turn == 2 ? BRepBuilderAPI_MakePolygon(gp_Pnt(a, 0, 0), gp_Pnt(a, b, 0), gp_Pnt(L, b, 0), gp_Pnt(L, 0, 0), true)
                    : BRepBuilderAPI_MakePolygon(gp_Pnt(a, 0, 0), gp_Pnt(L, 0, 0), gp_Pnt(L, b, 0), gp_Pnt(a, b, 0), true);
    TopoDS_Face farFace = BRepBuilderAPI_MakeFace(farOutline.Wire(), true).Face();
    if (c.turn == 1) farFace = TopoDS::Face(farFace.Reversed());
    // Glued along x = L / 2, each face keeping its orientation.
    BRepAlgoAPI_BuilderAlgo glue;
    TopTools_ListOfShape faces;
    faces.Append(nearFace);
    faces.Append(farFace);
    glue.SetArguments(faces);
    glue.Build();
    ASSERT_TRUE(glue.IsDone());
    Fem::FemPart* plate = addPart(glue.Shape(), "Plate");
    plate->StructureType.set_value(1L);  // shell
    plate->Thickness.set_value(t);
    group->Quadratic.set_value(true);
    meshAll(L / 40);
    ASSERT_TRUE(group->isPartMeshed(plate->getObjectId())) << errors();
    auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", plate, edgeAt(plate, 0, 0.0));
    ASSERT_NE(clamp, nullptr);
    clamp->RotationConstraint.set_value(true, true, true);
    const std::string nearName =
        subshapeWhere(plate, kvMsh::kvShapeFace, "Face", [&](const KMDataMeshNode& n) { return n.X() < a + 1e-9; });
    const std::string farName =
        subshapeWhere(plate, kvMsh::kvShapeFace, "Face", [&](const KMDataMeshNode& n) { return n.X() > a - 1e-9; });
    ASSERT_FALSE(nearName.empty());
    ASSERT_FALSE(farName.empty());
    auto* press = addToStudy<Fem::FemBCPressure>("Fem::FemBCPressure", "Press");
    ASSERT_NE(press, nullptr);
    press->Geometry.set_values_no_event({plate, plate}, {nearName, farName});
    press->NormalPressure.set_value(p);
    console.warnings.clear();
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    std::string warnings;
    for (const std::string& text : console.warnings) warnings += text;
    const std::size_t named = warnings.find("the load \"Press");
    if (c.turn == 0) {
      EXPECT_EQ(named, std::string::npos) << warnings;
    } else {
      EXPECT_NE(named, std::string::npos) << warnings;
      EXPECT_NE(warnings.find("acts on shells whose normals are mixed"), std::string::npos) << warnings;
    }
    const std::vector<double> w = nodal(1, "W");
    ASSERT_EQ(w.size(), nodes.size());
    std::size_t i = 0, edge = 0;
    for (const auto& [id, xyz] : nodes) {
      if (std::fabs(xyz[0] - L) < 1e-9) {
        EXPECT_NEAR(w[i], c.tip, 0.02 * whole) << "node " << id;
        ++edge;
      }
      ++i;
    }
    EXPECT_GE(edge, 3u);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}

// A beam of a rectangle B x H or a round bar clamped at its root and loaded along its whole
// length by a force F spread over its edge (q = F / L) sinks at its tip by q L^4 / (8 E I) across
// it (I = H B^3 / 12 along z, the section's 1-direction, B H^3 / 12 along y) and, pulled along
// itself, stretches by F L / (2 E A); in linear and quadratic elements, where they take the
// section, within the 2.5 % of ccx's expanded beams.
TEST_F(StudySolveTest, ABeamUnderAForceAlongItsLengthBendsByQLToTheFourthOverEightEI) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0, B = 0.02, H = 0.04, d = 0.02, F = 100.0, q = F / L;
  const double weak = H * B * B * B / 12, strong = B * H * H * H / 12, round = M_PI * std::pow(d, 4) / 64;
  useSystem(1);
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  const struct {
    const char* what;
    kvNum::BeamType shape;
    bool quadratic;
    int load;         // 0 x, 1 y, 2 z
    double expected;  // m, along the load
  } cases[] = {
      {"rectangle, z", kvNum::BEAM_RECTANGLE, false, 2, q * std::pow(L, 4) / (8 * kE * weak)},
      {"rectangle, quadratic, z", kvNum::BEAM_RECTANGLE, true, 2, q * std::pow(L, 4) / (8 * kE * weak)},
      {"rectangle, y", kvNum::BEAM_RECTANGLE, false, 1, q * std::pow(L, 4) / (8 * kE * strong)},
      {"rectangle, quadratic, y", kvNum::BEAM_RECTANGLE, true, 1, q * std::pow(L, 4) / (8 * kE * strong)},
      {"round bar, quadratic, y", kvNum::BEAM_ROUND_BAR, true, 1, q * std::pow(L, 4) / (8 * kE * round)},
      {"rectangle, quadratic, x", kvNum::BEAM_RECTANGLE, true, 0, F * L / (2 * kE * B * H)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    section->initMyCrossSection(c.shape, "m");
    section->getMyCrossSection()->setDimensionData({B / 2, B, H / 2, H, d, d / 2, B / 4});
    group->Quadratic.set_value(c.quadratic);
    Fem::FemPart* member = memberAlongX(L, *section);
    meshAll(L / 20);
    ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
    ASSERT_TRUE(clampedAtTheOrigin(member));
    auto* along = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Along", member, "Edge1");
    ASSERT_NE(along, nullptr);
    Obj::PropertyBCForce* force[] = {&along->ForceX, &along->ForceY, &along->ForceZ};
    for (Obj::PropertyBCForce* f : force) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(0.0);
    }
    force[c.load]->set_value(F);
    ASSERT_FALSE(HasFailure());
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> moved = nodal(1, c.load == 0 ? "U" : c.load == 1 ? "V" : "W");
    ASSERT_EQ(moved.size(), nodes.size());
    EXPECT_NEAR(*std::max_element(moved.begin(), moved.end()), c.expected, 0.025 * c.expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    member->suppress();
  }
}

// The case file of a Nastran study of a block beside a clamped beam, a nodal force on the beam's
// tip and a force on the block, read by Python's json as valid JSON, no key twice: of the
// conditions, those on the beam alone say "on_beam" (true), those on the block leave it out.
TEST_F(StudySolveTest, TheCaseFileTellsTheConditionsOnABeamFromThoseBesideIt) {
  useSystem(1);
  Fem::CrossSectionObject* section = rectangleBarSection();
  ASSERT_NE(section, nullptr);
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  Fem::FemPart* block = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, -2.0), 1.0, 1.0, 1.0).Shape(), "Block");
  Fem::FemPart* member = memberAlongX(1.0, *section);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(block->getObjectId()) && group->isPartMeshed(member->getObjectId())) << errors();
  ASSERT_TRUE(clampedAtTheOrigin(member));
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, -2.0));
  auto* tip = addCondition<Fem::FemBCNodalForce>("Fem::FemBCNodalForce", "Tip", member, vertexAt(member, 1, 0, 0));
  auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", block, faceAt(block, 2, -1.0));
  ASSERT_NE(tip, nullptr);
  ASSERT_NE(push, nullptr);
  for (Obj::PropertyBCForce* f : {&tip->ForceX, &tip->ForceY, &tip->ForceZ, &push->ForceX, &push->ForceY, &push->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  tip->ForceZ.set_value(100.0);
  push->ForceZ.set_value(-100.0);
  const fs::path folder = femtest::freshFolder("case file of a beam");
  markReady();
  console.errors.clear();
  // The export collects the study's case for Nastran before it writes the deck, which it then
  // refuses here for the beam's edges (Nastran's mesh has no card for them): the case is the
  // hub's either way.
  exportDeck("Nastran", folder / "Nastran");
  const std::string file = (folder / "case.json").string();
  ASSERT_TRUE(kvCAE::GetCaeHub()->writeJson(file));
  const char* script = R"PY(
import json, sys
def refuse(name):
    raise ValueError('not JSON: ' + name)
def once(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)):
        raise ValueError('a key twice')
    return dict(pairs)
d = json.load(open(sys.argv[1], encoding='utf-8'), parse_constant=refuse, object_pairs_hook=once)
p = [p for p in d['projects'] if p['proj_id'] == d['active_proj_id']][0]
print(d['solver'])
for b in sorted(p['boundarycondition']['BCs'], key=lambda b: b['name']):
    print(b['name'], repr(b['on_beam']) if 'on_beam' in b else '-')
)PY";
  const femtest::ToolResult r = femtest::runTool(QStringLiteral("/usr/bin/python3"),
                                                 {QStringLiteral("-c"), QString::fromUtf8(script), QString::fromStdString(file)});
  ASSERT_TRUE(r.finished) << r.err;
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "Nastran\nBase -\nPush -\nRoot True\nTip True\n");
}

// A square plate a x a of shells, t thick, under a uniform pressure q on its face: its centre
// sinks by alpha q a^4 / D, D = E t^3 / (12 (1 - nu^2)), alpha 0.00126532 with its edges clamped
// and 0.00406235 with them held in translation alone (simply supported; Navier's series for
// nu = 0.3), against the face's normal, in ccx's quadratic triangles (S6).
TEST_F(StudySolveTest, APressedSquareShellPlateSinksByTimoshenkosCoefficients) {
  const double a = 1.0, t = 0.01, q = 10.0;
  const double D = kE * t * t * t / (12 * (1 - kNu * kNu));
  useSystem(1);
  const struct {
    const char* what;
    bool clamped;
    double alpha;
  } cases[] = {{"clamped", true, 0.00126532}, {"simply supported", false, 0.00406235}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fem::FemPart* plate = meshedShellPlate("Plate", a, a, t, true, a / 32);
    ASSERT_TRUE(group->isPartMeshed(plate->getObjectId()));
    const std::vector<Obj::ProjectObject*> four(4, plate);
    const std::vector<std::string> edges = {edgeAt(plate, 0, 0.0), edgeAt(plate, 0, a), edgeAt(plate, 1, 0.0),
                                            edgeAt(plate, 1, a)};
    if (c.clamped) {
      auto* clamp = addToStudy<Fem::FemBCFixed>("Fem::FemBCFixed", "Edges");
      ASSERT_NE(clamp, nullptr);
      clamp->Geometry.set_values_no_event(four, edges);
      clamp->RotationConstraint.set_value(true, true, true);
    } else {
      Fem::FemBCDisplacement* edgesHeld = hold("Edges", plate, edges[0], {0, 1, 2});
      edgesHeld->Geometry.set_values_no_event(four, edges);
    }
    auto* press = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, faceAt(plate, 2, 0.0));
    ASSERT_NE(press, nullptr);
    press->NormalPressure.set_value(q);
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> w = nodal(1, "W");
    ASSERT_EQ(w.size(), nodes.size());
    // The mesh need have no node at the centre: the deepest node is the centre's neighbour, and
    // the plate's sink there lies within 0.1 % of the centre's.
    const double expected = c.alpha * q * std::pow(a, 4) / D;
    std::size_t i = 0, deepest = 0;
    for (std::size_t k = 0; k < w.size(); ++k)
      if (w[k] < w[deepest]) deepest = k;
    for (const auto& [id, xyz] : nodes) {
      if (i == deepest) {
        EXPECT_NEAR(xyz[0], a / 2, a / 32) << "node " << id;
        EXPECT_NEAR(xyz[1], a / 2, a / 32) << "node " << id;
      }
      ++i;
    }
    EXPECT_NEAR(w[deepest], -expected, 0.02 * expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    clearStudy();
    plate->suppress();
  }
}

// The closed shells of a box and of a cylinder with its caps face out on every face, each face's
// mesh turned as the face is: a pressure on all their faces is written on every shell's positive
// side without a word of mixed normals.
TEST_F(StudySolveTest, APressureOnEveryFaceOfAClosedShellNamesNoMix) {
  const struct {
    const char* what;
    TopoDS_Shape shape;
    std::size_t faces;
  } cases[] = {{"box", BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shell(), 6},
               {"cylinder", BRepPrimAPI_MakeCylinder(0.5, 1.0).Shell(), 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Fem::FemPart* part = addPart(c.shape, "Closed");
    part->StructureType.set_value(1L);  // shell
    part->Thickness.set_value(0.01);
    group->Quadratic.set_value(true);
    meshAll(0.1);
    ASSERT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
    std::vector<Obj::ProjectObject*> owners;
    std::vector<std::string> faces;
    for (std::size_t f = 1; f <= c.faces; ++f) {
      owners.push_back(part);
      faces.push_back("Face" + std::to_string(f));
    }
    auto* press = addToStudy<Fem::FemBCPressure>("Fem::FemBCPressure", "Press");
    ASSERT_NE(press, nullptr);
    press->Geometry.set_values_no_event(owners, faces);
    press->NormalPressure.set_value(1000.0);
    hold("Held", part, faces[0], {0, 1, 2});
    console.warnings.clear();
    markReady();
    const fs::path folder = studyFolder() / c.what;
    ASSERT_TRUE(exportDeck("CalculiX", folder)) << errors();
    const std::string mesh = femtest::fileText((folder / "mesh_korvan.inp").string());
    std::size_t sides = 0;
    for (std::size_t at = mesh.find(", SPOS\n"); at != std::string::npos; at = mesh.find(", SPOS\n", at + 1)) ++sides;
    EXPECT_GT(sides, 100u);
    for (const std::string& w : console.warnings) EXPECT_EQ(w.find("normals are mixed"), std::string::npos) << w;
    clearStudy();
    part->suppress();
  }
}

// A beam's cross section holds its sizes in its own length unit, which a failed conversion
// leaves other than the model's (a file of the section read in a unit the hub has no conversion
// for keeps it and warns). The deck took the sizes as lengths of the model: a section of
// 20 x 40 mm in a model in metres went out as a bar 20 m wide, its tip moving by 1.6e-12 m where
// it moves by 6.0e-3 m. Sizes in another known unit are now converted, the cantilever bending by
// P L^3 / (3 E I) of its 20 x 40 mm, and sizes in an unknown one refuse the deck, naming the part,
// the section and the unit.
TEST_F(StudySolveTest, ABeamSectionInALengthUnitOtherThanTheModelsBendsByItsOwnSizes) {
  auto* library = newProject<Fem::ProjectCrossSection>("Sections");
  auto* section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
  ASSERT_NE(section, nullptr);
  const double L = 1.0, B = 0.02, H = 0.04, P = 100.0;
  useSystem(1);
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  group->Quadratic.set_value(false);
  Fem::FemPart* member = memberAlongX(L, *section);
  meshAll(L / 20);
  ASSERT_TRUE(group->isPartMeshed(member->getObjectId())) << errors();
  ASSERT_TRUE(clampedAtTheOrigin(member));
  auto* tip = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Tip", member, vertexAt(member, L, 0, 0));
  ASSERT_NE(tip, nullptr);
  for (Obj::PropertyBCForce* f : {&tip->ForceX, &tip->ForceY, &tip->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  tip->ForceZ.set_value(P);
  const struct {
    const char* unit;
    double metre;  // a metre in the unit
  } units[] = {{"mm", 1000.0}, {"in", 1.0 / 0.0254}};
  for (const auto& u : units) {
    SCOPED_TRACE(u.unit);
    section->initMyCrossSection(kvNum::BEAM_RECTANGLE, u.unit);
    const double m = u.metre;
    section->getMyCrossSection()->setDimensionData({B / 2 * m, B * m, H / 2 * m, H * m, B * m, B / 2 * m, B / 4 * m});
    const std::map<unsigned, std::vector<double>> nodes = solveAndRead();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> w = nodal(1, "W");
    ASSERT_EQ(w.size(), nodes.size());
    const double expected = P * L * L * L / (3 * kE * H * B * B * B / 12);
    EXPECT_NEAR(*std::max_element(w.begin(), w.end()), expected, 0.025 * expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  // Sizes in a unit the hub cannot convert, and second moments beyond a double in the model's
  // unit or another (which left the part out of the mesh, the deck refused as if it had no section
  // CalculiX takes), refuse the deck, naming the part and the section.
  const std::string named = "cannot write the CalculiX deck: the beam part \"" + std::string(member->Label.get_value()) +
                            "\" has the cross section \"Bar\"";
  const struct {
    const char* unit;
    double scale;        // of the sizes
    const char* reason;  // after the part and the section
  } refused[] = {
      {"furlong", 1.0, " in furlong, which cannot be converted to the model's length (m)"},
      {"m", 1e80 / B, ", whose area or second moments overflow in the model's length (m)"},
      {"in", 1e80 / B, ", whose area or second moments overflow in the model's length (m)"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.unit);
    section->initMyCrossSection(kvNum::BEAM_RECTANGLE, r.unit);
    const double b = B * r.scale, h = H * r.scale;
    section->getMyCrossSection()->setDimensionData({b / 2, b, h / 2, h, b, b / 2, b / 4});
    const fs::path folder = studyFolder() / (std::string("refused-") + r.unit);
    markReady();
    console.errors.clear();
    EXPECT_FALSE(exportDeck("CalculiX", folder));
    EXPECT_NE(errors().find(named + r.reason), std::string::npos) << errors();
    EXPECT_FALSE(fs::exists(folder / "mesh_korvan.inp"));
  }
}

// An SU2 study of a compressible flow (Euler, Navier-Stokes, RANS) needs a free-stream field for
// its far-field state: without one unsuppressed, the solve is refused before its deck is written;
// an incompressible one needs none.
TEST_F(StudySolveTest, ACompressibleSu2StudyNeedsAFreeStreamField) {
  project->PhysicsType.set_value(3L);  // fluid
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.05, 0.05, 0.1, 0.025);
  ASSERT_FALSE(HasFailure());
  auto* inlet = addCondition<Fem::FemBCVelocity>("Fem::FemBCVelocity", "In", box, faceAt(box, 2, 0.0));
  for (Obj::PropertyBCVelocity* v : {&inlet->VelocityX, &inlet->VelocityY, &inlet->VelocityZ}) {
    v->setLoadValueType_NoEvent(kvGph::Constant);
    v->set_value(0.0);
  }
  settings->Solver.set_value(6L);  // SU2
  kvCAE::eSolverType type;
  ASSERT_TRUE(study->getSolverType(type));
  ASSERT_EQ(type, kvCAE::SOLVER_SU2);
  const char* refusal = "Compressible CFD analysis requires at least one Free Stream Field";
  auto refused = [&] {
    markReady();
    group->setObjectState(Interface::Valid);
    console.errors.clear();
    solution->checkSanity();
    return console.anyErrorContains(refusal);
  };
  for (long equation = 0; equation <= 5; ++equation) {
    SCOPED_TRACE(equation);
    settings->GoverningEquation.set_value(equation);
    EXPECT_EQ(refused(), equation >= 3) << errors();
  }
  // Euler: a free stream lets it pass, a suppressed one does not.
  settings->GoverningEquation.set_value(3L);
  auto* stream = addToStudy<Fem::FemFieldFreeStream>("Fem::FemFieldFreeStream", "Stream");
  ASSERT_NE(stream, nullptr);
  EXPECT_FALSE(refused()) << errors();
  stream->suppress();
  EXPECT_TRUE(refused()) << errors();
  // The solve stops there, writing no deck.
  markReady();
  group->setObjectState(Interface::Valid);
  console.errors.clear();
  solution->solve();
  EXPECT_EQ(solution->getSolvedState(), 0);
  EXPECT_TRUE(console.anyErrorContains(refusal)) << errors();
  for (const char* deck : {"su2_korvan.cfg", "mesh_korvan.su2"}) EXPECT_FALSE(fs::exists(studyFolder() / deck)) << deck;
}

// The input scripts of the study's own solver, written on request into a folder of the user's:
// each solver's deck and nothing run; a solver that cannot take the study writes nothing, says
// so, and leaves the scripts of the last export in the folder as they were.
TEST_F(StudySolveTest, TheInputScriptsOfTheStudysSolverAreWrittenOnRequest) {
  useSystem(1);
  Fem::FemBCPressure* pressure = pressedBoxOnRollers(1.0, 2.0);
  ASSERT_NE(pressure, nullptr);
  pressure->NormalPressure.set_value(10e6);
  const fs::path target = femtest::freshFolder("input scripts, of the study");
  struct Case {
    long solver;
    std::vector<const char*> files;
    bool written;
  };
  const Case cases[] = {
      {3, {"hecmw_ctrl.dat", "fstr_korvan.cnt"}, true},  // FrontISTR
      {2, {"elmer_korvan.sif"}, false},                  // Elmer has no pressure card
      {1, {"calculix_korvan.inp", "mesh_korvan.inp"}, true},
      {6, {"su2_korvan.cfg"}, false},      // SU2 takes no structural study
      {5, {"palace_korvan.json"}, false},  // nor does Palace
  };
  std::set<std::string> before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solver);
    settings->Solver.set_value(c.solver);
    markReady();
    console.errors.clear();
    console.logs.clear();
    const bool done = solution->exportInputScripts(QString::fromStdString(target.string()));
    EXPECT_EQ(done, c.written) << errors();
    std::set<std::string> now;
    for (const auto& entry : fs::directory_iterator(target)) now.insert(entry.path().filename().string());
    bool logged = false;
    for (const std::string& line : console.logs)
      logged = logged || line == "Input scripts are successfully generated at " + target.string() + ".\n";
    EXPECT_EQ(logged, c.written);
    for (const char* file : c.files) EXPECT_EQ(now.count(file), c.written ? 1u : 0u) << file;
    if (!c.written) {
      EXPECT_TRUE(console.anyErrorContains("Error: failed to generate input scripts.\n")) << errors();
      EXPECT_EQ(now, before);
    }
    EXPECT_EQ(solution->getSolvedState(), 0);
    before = now;
  }
}

// --- decks written before and after a change of the session's units ------------------------

/// Every file below `root`, by its path relative to it, split into its text with each number
/// taken out (as "#") and the numbers in order.
struct DeckNumbers {
  std::string text;
  std::vector<double> numbers;
};
std::map<std::string, DeckNumbers> deckNumbers(const fs::path& root) {
  static const std::regex number(R"([-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?)");
  std::map<std::string, DeckNumbers> all;
  // The time a deck was written at is no part of the model (the CalculiX and Abaqus heads give
  // it as "2024-Mar-05 14:02:09", the OpenRadioss starter's as "2024-03-05 Tuesday 14:02"), nor
  // the id of the mesh an LS-DYNA mesh file was gathered in for the export, which its head
  // comment gives.
  static const std::regex stamp(
      R"(\d{4}-[A-Z][a-z]{2}-\d{2} \d{2}:\d{2}:\d{2}|\d{4}-\d{2}-\d{2} [A-Z][a-z]+day \d{2}:\d{2})");
  static const std::regex meshId(R"(^\$ LS-DYNA mesh written by KORVAN, part id \d+$)", std::regex::multiline);
  for (const auto& [name, written] : femtest::folderContents(root)) {
    std::string bytes = std::regex_replace(std::regex_replace(written, stamp, "(time)"), meshId, "$$ (mesh)");
    // An OpenRadioss starter names its unit card by the session's system, and its materials and
    // properties by that card; the card's words are compared.
    static const std::regex unitId(R"(^(/UNIT|/(?:MAT|HEAT|PROP)/[A-Z0-9/]*\d+)/\d+$)", std::regex::multiline);
    if (name.find(".rad") != std::string::npos) bytes = std::regex_replace(bytes, unitId, "$1/(unit)");
    // Nor the folder it was written in, which an input file may name.
    for (std::size_t at = bytes.find(root.string()); at != std::string::npos; at = bytes.find(root.string(), at))
      bytes.replace(at, root.string().size(), "(folder)");
    // A Nastran bulk card is fields of eight characters (sixteen past the first on a card of large
    // fields, marked by an asterisk), which may run into each other.
    if (name.rfind("nastran", 0) == 0 || name.find("/nastran") != std::string::npos) {
      std::string fields;
      std::istringstream lines(bytes);
      for (std::string line; std::getline(lines, line); fields += '\n') {
        if (line.rfind("$", 0) == 0 || line.find(',') != std::string::npos) {
          fields += line;
          continue;
        }
        const std::size_t wide = line.substr(0, 8).find('*') != std::string::npos ? 16 : 8;
        const auto field = [&](std::size_t at, std::size_t n) {
          const std::string f = line.substr(at, n);
          const std::size_t from = f.find_first_not_of(' ');
          return from == std::string::npos ? std::string() : f.substr(from, f.find_last_not_of(' ') + 1 - from);
        };
        fields += field(0, 8);
        for (std::size_t at = 8; at < line.size(); at += wide) fields += "|" + field(at, wide);
      }
      bytes = fields;
    }
    DeckNumbers& d = all[name];
    std::size_t at = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), number); it != std::sregex_iterator(); ++it) {
      d.text.append(bytes, at, std::size_t(it->position()) - at);
      d.text += '#';
      d.numbers.push_back(std::strtod(it->str().c_str(), nullptr));
      at = std::size_t(it->position() + it->length());
    }
    d.text.append(bytes, at, std::string::npos);
  }
  return all;
}
/// What differs between the decks of two folders: the files one holds alone, the texts apart
/// from their numbers, and each number apart by more than `relative` of the larger; empty when
/// they agree.
std::string deckDifferences(const fs::path& before, const fs::path& after, double relative = 1e-9) {
  const std::map<std::string, DeckNumbers> a = deckNumbers(before), b = deckNumbers(after);
  std::ostringstream out;
  for (const auto& [name, d] : a) {
    const auto other = b.find(name);
    if (other == b.end()) {
      out << name << ": only before\n";
      continue;
    }
    const DeckNumbers& e = other->second;
    if (d.text != e.text || d.numbers.size() != e.numbers.size()) {
      out << name << ": the text differs\n";
      continue;
    }
    int shown = 0;
    for (std::size_t i = 0; i < d.numbers.size(); ++i) {
      const double x = d.numbers[i], y = e.numbers[i];
      if (std::abs(x - y) <= relative * std::max(std::abs(x), std::abs(y)) + 1e-300) continue;
      if (++shown <= 5) out << name << ": number " << i << " " << std::setprecision(17) << x << " became " << y << "\n";
    }
    if (shown > 5) out << name << ": " << shown << " numbers differ\n";
  }
  for (const auto& [name, d] : b)
    if (!a.count(name)) out << name << ": only after\n";
  return out.str();
}

class UnitSwitchDeckTest : public StudySolveTest {
 protected:
  /// The session goes over to the system, every open project with it, as when the user switches.
  void switchSessionTo(int system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    hub->systems.system = kvUnit::UnitSystemType(system);
    for (Obj::Project* open : Obj::Application::_pcSingleton->get_projects()) open->onUnitsChanged(hub->systems);
  }
  /// Writes every deck of `solvers` into folder/<solver>; the solvers that refuse are named in the
  /// result with the reason.
  std::string writeDecks(const fs::path& folder, const std::vector<const char*>& solvers) {
    std::string refused;
    for (const char* solver : solvers) {
      markReady();
      console.errors.clear();
      if (!exportDeck(solver, folder / solver)) refused += std::string(solver) + ": " + errors() + "\n";
    }
    return refused;
  }
  /// The box [0, 1] x [0, 1] x [0, 2] on rollers, pulled by 1000 on its top, pushed by the pressure
  /// on its face x = 1, moved by 0.001 along y at y = 1, under its weight and spun by 20 about the
  /// z axis through (0, 0.5, 0.5), each in the session's units; false with a failure.
  bool loadedStatically(Fem::FemPart* box, double pressure) {
    if (!rollersAndTopPull(box, 2.0, 1000.0)) return false;
    addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Push", box, faceAt(box, 0, 1.0))->NormalPressure.set_value(pressure);
    hold("Lift", box, faceAt(box, 1, 1.0), {1})->DisplacementY.set_value(1e-3);
    addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight")->ScopingMethod.set_value_no_event(1L);
    auto* spin = addToStudy<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
    if (!spin) return false;
    spin->ScopingMethod.set_value_no_event(1L);
    spin->RotatingAxis.set_value(0.0, 0.0, 2.0);
    spin->RotatingOrigin.set_value(0.0, 0.5, 0.5);
    spin->AngularVelocity.set_value(20.0);
    return !HasFailure();
  }
  /// Code_Aster takes no units: its command file is written in the session's system (the ft-lbf-s
  /// one for the other foot system), so its material (Young's modulus and density, whose units
  /// follow the mass and time units) is in that system's units. The material line of `at` is checked to be the steel's in the session's
  /// units and is then given the one of `first`, for the comparison of the rest.
  void asAtFirstButCodeAsterMaterial(const fs::path& first, const fs::path& at) {
    const fs::path file = at / "Code_Aster" / "korvan.comm";
    if (!fs::exists(file)) return;
    static const std::regex line(R"(MAT_1 = DEFI_MATERIAU\(ELAS=_F\(E=([^,]+), NU=0\.3, RHO=([^)]+)\)\)\n)");
    const std::string before = femtest::fileText((first / "Code_Aster" / "korvan.comm").string());
    std::string now = femtest::fileText(file.string());
    std::smatch was, is;
    ASSERT_TRUE(std::regex_search(before, was, line)) << before;
    ASSERT_TRUE(std::regex_search(now, is, line)) << now;
    // The system the file is written in: the session's, the foot-pound-second one for the other
    // foot system.
    const unsigned session = unsigned(kvUnit::UnitsHub::_pcSingleton->systems.system);
    const kvCAE::DeckUnitSystem units = kvCAE::DeckUnitSystem::between(1, session == 10 ? 15 : session);
    const double e = units.value(kvUnit::kvqPressure, kE), rho = units.value(kvUnit::kvqDensity, kRho);
    EXPECT_NEAR(std::stod(is[1].str()), e, 1e-9 * e);
    EXPECT_NEAR(std::stod(is[2].str()), rho, 1e-9 * rho);
    now.replace(std::size_t(is.position(0)), std::size_t(is.length(0)), was.str(0));
    std::ofstream(file, std::ios::binary) << now;
  }
  /// MFEM's input is the case in the session's own system, which its "unit_system" names: that
  /// number is checked to be the session's, and the step times and the pressure of "Push" (the
  /// values whose units differ within a length unit in the static model) the first ones in the
  /// session's units; all are then given the first ones, for the comparison of the rest.
  void asAtFirstButMfemSystem(const fs::path& first, const fs::path& at) {
    const fs::path file = at / "MFEM" / "mfem.json";
    if (!fs::exists(file)) return;
    static const std::regex system(R"("unit_system" : (\d+))");
    const std::string before = femtest::fileText((first / "MFEM" / "mfem.json").string());
    std::string now = femtest::fileText(file.string());
    std::smatch was, is;
    ASSERT_TRUE(std::regex_search(before, was, system)) << before;
    ASSERT_TRUE(std::regex_search(now, is, system)) << now;
    const unsigned session = unsigned(kvUnit::UnitsHub::_pcSingleton->systems.system);
    EXPECT_EQ(std::stoul(is[1].str()), session);
    const unsigned firstSystem = unsigned(std::stoul(was[1].str()));
    const kvCAE::DeckUnitSystem units = kvCAE::DeckUnitSystem::between(firstSystem, session);
    now.replace(std::size_t(is.position(1)), std::size_t(is.length(1)), was[1].str());
    // Each match of `pattern` holds a value that `inSession` gives in the session's units from
    // the first one's: so is the one of `now`, which then takes the first one's text.
    const auto takeFirst = [&](const std::regex& pattern, const std::function<double(double)>& inSession) {
      std::vector<std::smatch> firsts, nows;
      for (auto it = std::sregex_iterator(before.begin(), before.end(), pattern); it != std::sregex_iterator(); ++it)
        firsts.push_back(*it);
      for (auto it = std::sregex_iterator(now.begin(), now.end(), pattern); it != std::sregex_iterator(); ++it)
        nows.push_back(*it);
      ASSERT_EQ(firsts.size(), nows.size());
      std::string rewritten;
      std::size_t from = 0;
      for (std::size_t k = 0; k < nows.size(); ++k) {
        const double expected = inSession(std::stod(firsts[k][1].str()));
        EXPECT_NEAR(std::stod(nows[k][1].str()), expected, 1e-9 * std::abs(expected)) << nows[k][0].str();
        rewritten.append(now, from, std::size_t(nows[k].position(1)) - from);
        rewritten += firsts[k][1].str();
        from = std::size_t(nows[k].position(1) + nows[k].length(1));
      }
      rewritten.append(now, from, std::string::npos);
      now = rewritten;
    };
    // The step times and the study's end time (one step); an automatic time stepping that is
    // off gives its fixed placeholder steps in every system.
    const auto in = [&](kvUnit::kvQuantity quantity) {
      return [&units, quantity](double v) { return units.value(quantity, v); };
    };
    takeFirst(std::regex(R"("time" : ([-+0-9.eE]+))"), in(kvUnit::kvqTime));
    takeFirst(std::regex(R"("times" : \[ ([-+0-9.eE]+) \])"), in(kvUnit::kvqTime));
    takeFirst(std::regex(R"("name" : "Push",(?:[^\]]*\]){3}[^\]]*"set_id" : 1,[^\]]*"value" : \[ ([^ \]]+) \])"),
              in(kvUnit::kvqPressure));
    // The ambient temperature in the session's temperature unit: the same in kelvin.
    takeFirst(std::regex(R"("ambient_temp" : ([-+0-9.eE]+))"), [&](double v) {
      const double kelvin = kvCAE::DeckUnitSystem::between(firstSystem, 1).temperature(v);
      const auto fromKelvin = [&](double t) { return kvCAE::DeckUnitSystem::between(session, 1).temperature(t); };
      // The session's value whose kelvin is the first one's (the unit's scale is 1 or 5/9).
      const double a = fromKelvin(0.0), b = fromKelvin(1.0);
      return (kelvin - a) / (b - a);
    });
    std::ofstream(file, std::ios::binary) << now;
  }
  /// For each group of systems that share a length unit, the model `build` makes (false with a
  /// failure) in the group's first system, in place of the one before: its decks of `solvers`
  /// written there, then in each other system of the group, and back from a system of another
  /// length unit (its meshes kept), each as at first, number for number; meshed again away, every
  /// deck is written there too.
  void expectDecksAsAtFirstThroughSwitches(const std::function<bool()>& build, const std::vector<const char*>& solvers) {
    const std::vector<std::vector<int>> families = {{3, 7, 9, 12, 17}, {4, 5, 14}, {10, 15}, {6, 11, 16}, {8, 13}, {1, 2}};
    const int aways[] = {14, 15, 16, 13, 17, 12};
    // OpenRadioss keeps the case's lengths and times, and has no words for inches, feet,
    // microseconds or nanoseconds: it refuses those systems. Code_Aster's command file is in the
    // session's system, its step times too, which differ from the first ones in the microsecond
    // and nanosecond systems; SU2's configuration is in the session's system, its density,
    // velocities and pressures differing from the first ones where the mass or time unit does
    // (mm-kg-ms, mm-g-ms, mm-mg-ns, cm-g-us): those are compared for the other decks.
    const auto takes = [](const char* solver, int system) {
      if (std::string_view(solver) == "OpenRadioss") return !std::set<int>{4, 5, 10, 14, 15, 16, 17}.count(system);
      if (std::string_view(solver) == "Code_Aster") return system != 16 && system != 17;
      if (std::string_view(solver) == "SU2") return !std::set<int>{7, 9, 16, 17}.count(system);
      return true;
    };
    const auto writtenIn = [&](const fs::path& at, int system) {
      std::vector<const char*> now;
      for (const char* solver : solvers)
        if (takes(solver, system)) now.push_back(solver);
      EXPECT_EQ(writeDecks(at, now), "");
      return now;
    };
    for (std::size_t f = 0; f < families.size(); ++f) {
      const std::vector<int>& family = families[f];
      SCOPED_TRACE("first system " + std::to_string(family.front()));
      clearStudy();
      for (Obj::ProjectObject* part : parts->Member.get_values()) part->suppress();
      if (Fem::FemConnections* connections = connectionsOfProject())
        for (Obj::ProjectObject* c : connections->Member.get_values()) c->suppress();
      switchSessionTo(family.front());
      ASSERT_TRUE(build());
      // Named after the test too: the sweeps of other tests run beside it in other processes.
      // OpenFOAM takes no blank in its case folder's path, which the scratch folder may hold: its
      // sweep goes to a folder of its own in the temporary folder.
      const std::string name = std::string("unit switch decks ") +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + " " +
                               std::to_string(++models);
      const bool foam = std::find(solvers.begin(), solvers.end(), std::string_view("OpenFOAM")) != solvers.end();
      const fs::path root = foam ? blankFreeFolder() : fs::path(femtest::freshFolder(name));
      const std::vector<const char*> first = writtenIn(root / "first", family.front());
      const auto expectAsAtFirst = [&](const fs::path& at, const std::vector<const char*>& written) {
        asAtFirstButCodeAsterMaterial(root / "first", at);
        asAtFirstButMfemSystem(root / "first", at);
        for (const char* solver : written) {
          if (std::find(first.begin(), first.end(), std::string_view(solver)) != first.end()) {
            EXPECT_EQ(deckDifferences(root / "first" / solver, at / solver), "");
          }
        }
      };
      for (std::size_t k = 1; k < family.size(); ++k) {
        SCOPED_TRACE(family[k]);
        switchSessionTo(family[k]);
        const fs::path at = root / std::to_string(family[k]);
        expectAsAtFirst(at, writtenIn(at, family[k]));
      }
      // Away to a system of another length unit, the meshes kept, and back; then meshed again
      // away (a micrometre model is meshed in millimetres, too small for the mesher in metres).
      const int away = aways[f];
      SCOPED_TRACE(away);
      switchSessionTo(away);
      switchSessionTo(family.front());
      expectAsAtFirst(root / "back", writtenIn(root / "back", family.front()));
      switchSessionTo(away);
      group->run_global_mesh();
      writtenIn(root / "away", away);
    }
  }
  /// The cell volumes VTK's reader found (vtu_cells.py): one for each element of the mesh, each
  /// positive, together `volume`.
  void expectCellsFill(const QJsonArray& volumes, double volume) {
    EXPECT_EQ(volumes.size(), group->Elements.get_value());
    double sum = 0.0, least = 1.0;
    for (const QJsonValue& v : volumes) {
      sum += v.toDouble();
      least = std::min(least, v.toDouble());
    }
    EXPECT_GT(least, 0.0);
    EXPECT_NEAR(sum, volume, 1e-9 * volume);
  }
  int models = 0;
  /// A new folder in the temporary folder, its path free of blanks and commas, removed at the
  /// test's end.
  fs::path blankFreeFolder() {
    std::string folder = (fs::temp_directory_path() / "korvan-unit-switch-XXXXXX").string();
    if (folder.find_first_of(" ,") != std::string::npos || !::mkdtemp(folder.data())) {
      ADD_FAILURE() << "no folder free of blanks at " << folder;
      return fs::path(femtest::freshFolder("no blank-free folder"));
    }
    madeFolders.push_back(folder);
    return folder;
  }
  void TearDown() override {
    for (const fs::path& folder : madeFolders) fs::remove_all(folder);
    StudySolveTest::TearDown();
  }
  std::vector<fs::path> madeFolders;
};

// A model set up in SI and the session switched to other systems (inches and Fahrenheit, cm and
// microseconds, feet, CGS, micrometres): the meshes hold the numbers of the unit they were made
// in, so every deck written from them is refused until the parts are meshed again, where the
// export wrote the old numbers in the new unit (a box 2 m tall went out 2 in tall) and said it
// was written. Switched back, every deck is the one written first, number for number.
TEST_F(UnitSwitchDeckTest, EveryDeckComesBackTheSameAndAMeshOfAnotherLengthUnitIsRefused) {
  useSystem(1);
  settings->NumberOfSteps.set_value(2L);
  ASSERT_TRUE(settings->setEndTime(1, 1.0));
  ASSERT_TRUE(settings->setEndTime(2, 3.0));
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(loadedStatically(box, 2e5));
  const fs::path root = femtest::freshFolder("unit switch decks");
  // The decks that take every load of this study.
  const auto solvers = {"CalculiX", "Abaqus", "FrontISTR"};
  ASSERT_EQ(writeDecks(root / "first", solvers), "");
  for (int system : {4, 16, 10, 6, 8}) {
    SCOPED_TRACE(system);
    switchSessionTo(system);
    const fs::path at = root / ("in" + std::to_string(system));
    for (const char* solver : {"CalculiX", "Abaqus", "FrontISTR", "Nastran", "APDL", "OpenRadioss"}) {
      markReady();
      console.errors.clear();
      EXPECT_FALSE(exportDeck(solver, at / solver)) << solver;
      EXPECT_NE(errors().find("was made in another length unit"), std::string::npos) << solver << ": " << errors();
    }
    switchSessionTo(1);
    const fs::path back = root / ("back from " + std::to_string(system));
    ASSERT_EQ(writeDecks(back, solvers), "");
    EXPECT_EQ(deckDifferences(root / "first", back), "");
  }
}

// The systems that share a length unit share the mesh: a model set up in the first system of each
// such family and switched through the others (other mass, time and temperature units) and back
// gives every deck as at first, number for number, and the same in between; a structural study of
// two static steps and a transient heat study of two steps alike.
TEST_F(UnitSwitchDeckTest, DecksAgreeAcrossTheSystemsOfOneLengthUnit) {
  const std::vector<std::vector<int>> families = {{3, 7, 9, 12, 17}, {4, 5, 14}, {10, 15}, {6, 11, 16}, {8, 13}, {1, 2}};
  bool first = true;
  for (const bool heat : {false, true}) {
    for (const std::vector<int>& family : families) {
      SCOPED_TRACE(std::string(heat ? "transient heat" : "static") + ", first system " + std::to_string(family.front()));
      if (!first) {
        clearStudy();
        for (Obj::ProjectObject* part : parts->Member.get_values()) part->suppress();
      }
      first = false;
      switchSessionTo(family.front());
      project->PhysicsType.set_value(heat ? 1L : 0L);
      project->AnalysisType.set_value(heat ? 1L : 0L);
      settings->NumberOfSteps.set_value(2L);
      ASSERT_TRUE(settings->setEndTime(1, 1.0));
      ASSERT_TRUE(settings->setEndTime(2, 3.0));
      for (long step : {1L, 2L}) {
        settings->CurrentStep.set_value(step);
        settings->StudyType.set_value(heat ? 7L : 0L);  // heat transfer, or static
      }
      Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
      ASSERT_FALSE(HasFailure());
      if (heat) {
        ASSERT_TRUE(startAt20WithAWallAt100(box));
        addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", box, faceAt(box, 2, 2.0))->HeatFlow.set_value(8.0);
        auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 0, 1.0));
        film->FilmCoefficient.set_value(10.0);
        film->AmbientTemperature.set_value(celsius(20.0));
        addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux", box, faceAt(box, 1, 1.0))->HeatFlux.set_value(3.0);
        auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", box, faceAt(box, 0, 0.0));
        glow->Emissivity.set_value(0.5);
        glow->AmbientTemperature.set_value(celsius(30.0));
      } else {
        ASSERT_TRUE(loadedStatically(box, 2e2));
      }
      ASSERT_FALSE(HasFailure());
      const fs::path root = femtest::freshFolder(std::string(heat ? "heat" : "static") + " in one length unit " +
                                                 std::to_string(family.front()));
      const std::vector<const char*> solvers =
          heat ? std::vector<const char*>{"CalculiX", "FrontISTR"} : std::vector<const char*>{"CalculiX", "Abaqus", "FrontISTR"};
      ASSERT_EQ(writeDecks(root / "first", solvers), "");
      for (std::size_t k = 1; k <= family.size(); ++k) {
        const int system = k < family.size() ? family[k] : family.front();
        SCOPED_TRACE(system);
        switchSessionTo(system);
        const fs::path at = root / ("step " + std::to_string(k));
        ASSERT_EQ(writeDecks(at, solvers), "");
        EXPECT_EQ(deckDifferences(root / "first", at), "");
      }
    }
  }
}

// ccx solves a box pulled by 1000 N in SI; after a switch to millimetres the solve of the mesh
// made in metres is refused, as the mesh group is out of date, and meshed again the box
// stretches by the same P L / (E A), now in millimetres.
TEST_F(UnitSwitchDeckTest, APulledBoxIsSolvedAlikeBeforeAndAfterASwitchOnceMeshedAgain) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(rollersAndTopPull(box, 2.0, 1000.0), nullptr);
  const double stretch = 1000.0 * 2.0 / (kE * 1.0);  // metres
  double low = 0.0, high = 0.0;
  // meshio reads the mesh of the CalculiX deck: forward tetrahedra, the mesh's own, filling the
  // box in the deck's length unit.
  const auto expectTheDecksBox = [&](const char* name, double volume) {
    SCOPED_TRACE(name);
    const fs::path folder = studyFolder() / name;
    markReady();
    console.errors.clear();
    ASSERT_TRUE(exportDeck("CalculiX", folder)) << errors();
    const QJsonObject read = femtest::runPythonJson("tet_volumes.py", {QString::fromStdString((folder / "mesh_korvan.inp").string())});
    EXPECT_EQ(read["points"].toInt(), group->Nodes.get_value());
    EXPECT_EQ(read["tetra"].toInt(), group->Elements.get_value());
    EXPECT_GT(read["min_volume"].toDouble(), 0.0);
    EXPECT_NEAR(read["volume"].toDouble(), volume, 1e-9 * volume);
  };
  ASSERT_NO_FATAL_FAILURE(solveForRange("W", kvUnit::kvqLength, low, high));
  EXPECT_NEAR(high, stretch, 1e-6 * stretch);
  expectTheDecksBox("deck in metres", 2.0);
  switchSessionTo(3);
  expectRefusedBeforeTheRun("Mesh object is not fully defined", {});
  group->run_global_mesh();
  ASSERT_NO_FATAL_FAILURE(solveForRange("W", kvUnit::kvqLength, low, high));
  EXPECT_NEAR(high, 1000.0 * stretch, 1e-6 * 1000.0 * stretch);
  expectTheDecksBox("deck in millimetres", 2e9);
}

// A probe on the results of a FrontISTR run of the box beside the left-out rod: the box's nodes
// start the run's numbers. The probe took its node ids from the mesh of the last deck written, so
// after an LS-DYNA deck, whose mesh holds the rod before the box, they named other nodes of the
// run and the base's reaction summed to 0, in the session and after a save and a reopening. The
// ids are the run's: those of its deck where known, else those of the study's solver mesh.
TEST_F(StudySolveTest, AProbeOnARunAfterADeckOfAnotherSolverSumsTheRunsOwnNodes) {
  const double F = 1000.0;
  Fem::FemPart* beam = nullptr;
  Fem::FemPart* box = pulledFrontIstrBoxBesideRod(beam);
  ASSERT_FALSE(HasFailure());
  beam->StructureType.set_value_no_event(3L);
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 11) << errors();
  ASSERT_TRUE(readStudyResults(true));
  auto* probe = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Probe"));
  ASSERT_NE(probe, nullptr);
  solution->Member.add_value(probe);  // a member of the solution, as a user adds it
  probe->setParent(solution);
  probe->Type.set_value(2L);  // Z
  probe->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
  // The base's reaction by the evaluator's road: the probe's node ids, the hub's "RFZ" at each.
  const auto reaction = [&](std::size_t& count) {
    Fem::FemProbeObject* held = nullptr;
    for (Obj::ProjectObject* o : project->get_objects_of_type_string("Fem::FemProbeReactionForce"))
      held = dynamic_cast<Fem::FemProbeObject*>(o);
    std::vector<unsigned> ids;
    EXPECT_TRUE(held && held->getParent() == solution);
    EXPECT_TRUE(held && held->getNodeIdsByScoping(ids));
    const std::vector<double> rz = nodal(1, "RFZ");
    double sum = 0.0;
    for (unsigned id : ids) {
      std::size_t position = 0;
      EXPECT_TRUE(kvRst::GetResultHub().get_node_position(solution->getObjectId(), 1, id, position)) << id;
      if (position < rz.size()) sum += rz[position];
    }
    count = ids.size();
    return sum;
  };
  const auto lsDynaDeck = [&] {
    markReady();
    console.errors.clear();
    EXPECT_TRUE(solution->exportLsDynaScripts(QString::fromStdString((studyFolder().parent_path() / "lsdyna").string())))
        << errors();
  };
  std::size_t solved = 0, count = 0;
  ASSERT_NEAR(reaction(solved), -F, 1e-5 * F);
  ASSERT_GT(solved, 0u);
  lsDynaDeck();
  EXPECT_NEAR(reaction(count), -F, 1e-5 * F) << "after the LS-DYNA deck";
  EXPECT_EQ(count, solved);

  const std::string file = application + "/probed rod.kvdb";
  ASSERT_TRUE(saveAs(file));
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  ASSERT_TRUE(reopenedTheStudy(file)) << errors();
  ASSERT_TRUE(solution->isSolved()) << solution->getSolvedState() << errors();
  ASSERT_TRUE(readStudyResults(true));
  EXPECT_NEAR(reaction(count), -F, 1e-5 * F) << "reopened";
  lsDynaDeck();
  EXPECT_NEAR(reaction(count), -F, 1e-5 * F) << "reopened, after the LS-DYNA deck";
  EXPECT_EQ(count, solved);
  // The study given another solver after the run, whose mesh keeps the beam: the saved run still
  // names FrontISTR's nodes.
  settings->Solver.set_value(1L);  // CalculiX
  EXPECT_NEAR(reaction(count), -F, 1e-5 * F) << "reopened, the study naming CalculiX";
  EXPECT_EQ(count, solved);
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
}

// A heat source scoped to a beam or truss part alone, which the FrontISTR mesh leaves out of a
// heat study too, named an element group the mesh file does not define: it is refused, naming
// it, and the earlier files stay; beside the slab the group is the slab's.
TEST_F(HeatStudyTest, AFrontIstrHeatSourceOnLeftOutBeamPartsAloneIsRefused) {
  Fem::FemPart* rod = addPart(BRepPrimAPI_MakeBox(gp_Pnt(3, 0, 0), 0.5, 0.5, 1.0).Shape(), "Rod");
  Fem::FemInternalHeatGeneration* source = slabGeneratingHeat(0.5, 2.0);
  ASSERT_TRUE(source && !HasFailure());
  ASSERT_TRUE(group->isPartMeshed(rod->getObjectId()));
  useFrontIstr();
  useSystem(1);
  source->HeatGeneration.set_value(1000.0);
  const std::string name = "ID_" + std::to_string(source->getObjectId());
  for (long structure : {3L, 4L}) {  // beam, truss
    SCOPED_TRACE(structure);
    rod->StructureType.set_value_no_event(structure);
    const fs::path folder = femtest::freshFolder("left-out-heat-" + std::to_string(structure));
    ASSERT_TRUE(frontIstrBodyConditionOnALeftOutPartAloneRefused(*source, slab, rod, folder));
    const std::string control = femtest::fileText((folder / "fstr_korvan.cnt").string());
    EXPECT_NE(control.find("\n " + name + ", BF, 1000\n"), std::string::npos) << control;
    const std::string mesh = femtest::fileText((folder / "fstr_korvan.avs").string());
    EXPECT_NE(mesh.find("!EGROUP, EGRP=" + name + "\n"), std::string::npos) << mesh;
  }
  rod->StructureType.set_value_no_event(0L);
}

namespace {

// A box 2 m tall meshed in SI and its project saved and opened again in a session of another
// system (the file's own units taken at the opening): where the session was switched to
// millimetres before the save, without meshing again, or is switched after the opening, the mesh
// read back still holds metres, and a deck written from it would stand the box 2 mm tall; the
// export is refused as in the session that switched, and meshed again the deck's box is 2000 mm
// tall. Saved and opened in the unit it was meshed in, the mesh goes into the deck as it is.
TEST_F(UnitSwitchDeckTest, AMeshOfAnotherLengthUnitIsRefusedAfterTheProjectIsSavedAndOpenedAgain) {
  const struct {
    const char* what;
    int savedIn;   // the session's system at the save
    int switchTo;  // the system the reopened session is switched to (0: none)
    bool refused;
    double top;  // the deck's box height once written
  } cases[] = {
      {"switched to millimetres, then saved", 3, 0, true, 2000.0},
      {"saved in metres, switched after the opening", 1, 3, true, 2000.0},
      {"saved in metres, switched to feet and back after the opening", 1, 10, false, 2.0},
      {"saved and opened in metres", 1, 0, false, 2.0},
  };
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  // An imported part: the project file keeps its shape, which the meshing after the opening needs.
  box->Source.set_value_no_event("box.step");
  box->Shape.set_value(BRepPrimAPI_MakeBox(1.0, 1.0, 2.0).Shape());
  ASSERT_NE(rollersAndTopPull(box, 2.0, 1000.0), nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Meshed in metres, the project of the last case or the first.
    switchSessionTo(1);
    group->run_global_mesh();
    ASSERT_TRUE(group->IsAllMeshed()) << errors();
    switchSessionTo(c.savedIn);
    const std::string file = femtest::freshFolder(std::string("reopened, ") + c.what) + "/switched.kvdb";
    ASSERT_TRUE(saveAs(file)) << errors();
    // h5dump finds the meshes' own length unit in the file only where it is not the file's.
    const femtest::ToolResult dump =
        femtest::runTool(QStringLiteral("/usr/bin/h5dump"), {QStringLiteral("-A"), QString::fromStdString(file)});
    ASSERT_TRUE(dump.finished && dump.exitCode == 0) << dump.err;
    EXPECT_EQ(dump.out.find("ATTRIBUTE \"MeshLengthUnit\"") != std::string::npos, c.savedIn != 1);
    // Another session's system: the opening takes the file's.
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.savedIn == 1 ? 4 : 1);
    ASSERT_TRUE(reopenedTheStudy(file)) << errors();
    ASSERT_EQ(kvUnit::UnitsHub::_pcSingleton->systems.system, kvUnit::UnitSystemType(c.savedIn));
    ASSERT_TRUE(group->getIsMeshed());
    if (c.switchTo != 0) switchSessionTo(c.switchTo);
    if (c.switchTo == 10) switchSessionTo(1);
    const fs::path folder = femtest::freshFolder("deck after the opening");
    markReady();
    console.errors.clear();
    if (c.refused) {
      EXPECT_FALSE(exportDeck("CalculiX", folder / "stale"));
      EXPECT_NE(errors().find("was made in another length unit"), std::string::npos) << errors();
      group->run_global_mesh();
      markReady();
      console.errors.clear();
    }
    ASSERT_TRUE(exportDeck("CalculiX", folder / "deck")) << errors();
    double top = 0.0;
    for (const auto& [id, xyz] : meshNodes(folder / "deck" / "mesh_korvan.inp")) top = std::max(top, xyz[2]);
    EXPECT_NEAR(top, c.top, 1e-9 * c.top);
    if (c.refused) {
      // The stale deck's box, had it been written, stood 2 of the new unit tall.
      double stale = 0.0;
      if (fs::exists(folder / "stale" / "mesh_korvan.inp"))
        for (const auto& [id, xyz] : meshNodes(folder / "stale" / "mesh_korvan.inp")) stale = std::max(stale, xyz[2]);
      EXPECT_EQ(stale, 0.0);
    }
  }
}

// A part of particles of 1 kg each in SI, before a held block: the session switched to
// millimetre-tonne-second and to CGS (each meshed again), saved and opened again in another
// session, the mass of the starter's /PROP/SPH card in the mass unit of its /UNIT card is the
// same 1 kg, and a copy of the part keeps it too. The part's "Mass", a plain number the starter
// reads in the session's mass unit, kept its number through a switch: 1 kg went out as 1 t in
// millimetres and 1 g in CGS.
TEST_F(UnitSwitchDeckTest, AParticlePartsMassKeepsItsSizeThroughSwitchesSavingAndCopying) {
  useSystem(1);
  auto [grains, block] = meshedGrainsBeforeABlock();
  ASSERT_FALSE(HasFailure());
  // Imported parts: the project file keeps their shapes.
  for (Fem::FemPart* part : {grains, block}) part->Source.set_value_no_event("part.step");
  grains->Mass.set_value(1.0);
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Hold", block, faceAt(block, 2, 0.0));
  int exports = 0;
  // The particles' mass the starter gives, in kilograms.
  const auto starterMassInKg = [&]() -> double {
    const fs::path folder = femtest::freshFolder("particle mass " + std::to_string(++exports));
    markReady();
    console.errors.clear();
    if (!solution->exportOpenRadiossScripts(QString::fromStdString(folder.string()))) {
      ADD_FAILURE() << errors();
      return 0.0;
    }
    const std::string starter = femtest::fileText((folder / "radioss_korvan_0000.rad").string());
    // The first field of each card's data line, as the starter reads it: its columns 1 to 20
    // (the mass unit; the particles' mass mp), the value right-aligned within them.
    static const std::regex unitCard(R"(\n/UNIT/\d+\nCurrent Korvan unit system\n([^\n]*)\n)");
    static const std::regex sphCard("\n/PROP/SPH/\\d+/\\d+\n[^\n]*\n#[^\n]*\n([^\n]*)\n");
    std::smatch unit, mass;
    if (!std::regex_search(starter, unit, unitCard) || !std::regex_search(starter, mass, sphCard)) {
      ADD_FAILURE() << starter;
      return 0.0;
    }
    const auto firstField = [](const std::string& line) {
      const std::string field = line.substr(0, 20);
      EXPECT_EQ(line.size() > 20 ? line[20] : ' ', ' ') << line;  // the next field starts blank
      EXPECT_TRUE(field.size() == 20 && field.back() != ' ') << line;
      return field.substr(std::min(field.find_first_not_of(' '), field.size()));
    };
    const std::map<std::string, double> kilograms{{"kg", 1.0}, {"Mg", 1000.0}, {"g", 0.001}};
    const auto found = kilograms.find(firstField(unit[1].str()));
    if (found == kilograms.end()) {
      ADD_FAILURE() << unit[1].str();
      return 0.0;
    }
    const std::string mp = firstField(mass[1].str());
    std::size_t used = 0;
    const double value = std::stod(mp, &used);
    EXPECT_EQ(used, mp.size()) << mp;
    return value * found->second;
  };
  EXPECT_NEAR(starterMassInKg(), 1.0, 1e-12);
  for (int system : {3, 6, 1, 3}) {
    SCOPED_TRACE(system);
    switchSessionTo(system);
    group->run_global_mesh();
    ASSERT_TRUE(group->IsAllMeshed()) << errors();
    EXPECT_NEAR(starterMassInKg(), 1.0, 1e-12);
  }
  // Saved in millimetre-tonne-second and opened in an SI session, which takes the file's system.
  const std::string file = femtest::freshFolder("particle mass reopened") + "/particles.kvdb";
  ASSERT_TRUE(saveAs(file)) << errors();
  kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(1);
  ASSERT_TRUE(reopenedTheStudy(file)) << errors();
  ASSERT_EQ(kvUnit::UnitsHub::_pcSingleton->systems.system, kvUnit::UnitSystemType(3));
  Fem::FemPart* reopened = nullptr;
  for (Obj::ProjectObject* member : parts->Member.get_values())
    if (std::string_view(member->Label.get_value()) == "Grains") reopened = dynamic_cast<Fem::FemPart*>(member);
  ASSERT_NE(reopened, nullptr);
  if (!group->IsAllMeshed()) group->run_global_mesh();
  EXPECT_NEAR(starterMassInKg(), 1.0, 1e-12);
  // A copy made in millimetre-tonne-second, then the session back in SI.
  auto* copy = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Copy"));
  ASSERT_NE(copy, nullptr);
  copy->deepCopy(*reopened);
  switchSessionTo(1);
  EXPECT_NEAR(reopened->Mass.get_value(), 1.0, 1e-12);
  EXPECT_NEAR(copy->Mass.get_value(), 1.0, 1e-12);
}

}  // namespace

namespace {

// A box solved by ccx in SI and its results exported to VTU, then the session switched to other
// length units without meshing or solving again: the run's results, read again and exported,
// are those of its deck's units on its own mesh, and VTK's reader finds the file written first.
// The export took the mesh's numbers (metres) for the session's unit and scaled them to the
// deck's, so that in millimetres the 0.5 m box came out 0.0005 tall beside a stretch of metres,
// in inches and feet at other sizes again; switched back, as at first.
TEST_F(UnitSwitchDeckTest, ResultsExportedAfterASwitchStandOnTheMeshTheyWereSolvedOn) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(rollersAndTopPull(box, 2.0, 1000.0), nullptr);
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  const fs::path out = femtest::freshFolder("results exported through switches");
  ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
  const std::string first = exportedFirstSet(out, "first");
  ASSERT_FALSE(first.empty());
  // VTK's reader: the group's nodes spanning the box 0.5 x 0.5 x 2 m, a finite value of every
  // array at each of them, forward tetrahedra filling the box's 0.5 m³.
  const auto standsOnTheBox = [&](const fs::path& vtu) {
    const QJsonObject cells = femtest::runPythonJson("vtu_cells.py", {QString::fromStdString(vtu.string())});
    const int points = cells["points"].toInt();
    EXPECT_EQ(points, group->Nodes.get_value());
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(cells["low"].toArray()[k].toDouble(), 0.0, 1e-9) << k;
      EXPECT_NEAR(cells["high"].toArray()[k].toDouble(), k == 2 ? 2.0 : 0.5, 1e-9) << k;
    }
    int arrays = 0;
    for (auto it = cells.begin(); it != cells.end(); ++it)
      if (it.key().startsWith("tuples_")) {
        ++arrays;
        EXPECT_EQ(it.value().toInt(), points) << it.key().toStdString();
        EXPECT_TRUE(cells["finite_" + it.key().mid(7)].toBool()) << it.key().toStdString();
      }
    EXPECT_GT(arrays, 0);
    expectCellsFill(cells["volumes"].toArray(), 0.5);
  };
  standsOnTheBox(out / "first_00001.vtu");
  for (int system : {3, 4, 10, 1}) {
    SCOPED_TRACE(system);
    switchSessionTo(system);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1)) << errors();
    const std::string name = "in " + std::to_string(system);
    EXPECT_TRUE(exportedFirstSet(out, name.c_str()) == first) << "the export differs from the first";
    standsOnTheBox(out / (name + "_00001.vtu"));
  }
}

// The two modes of a box solved by ccx and exported to VTU, then the model changed and the session
// switched to other units without solving again. Once the change put the run out of date, the
// export of every set reads both modes, which the hub knows from the run's log without holding
// their values, from the run's result file; after each switch (which clears the hub, a view then
// reading the first mode again, or nothing read yet) the export of every set and the shown
// result's export of the second mode do. Both files are those written first. The change and the
// switch clear the solved state, and the sets were taken for those of a file in the export's own
// format: the export of every set failed, the shown mode's could not be read; after a switch the
// export of every set wrote the sets the hub knew, the first mode alone, and told it as done.
TEST_F(UnitSwitchDeckTest, ModesNotHeldAfterAChangeOrASwitchAreExportedFromTheRunsOwnFile) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  project->AnalysisType.set_value(2L);  // modal
  settings->StudyType.set_value(1L);    // frequency
  settings->NumberOfModes.set_value(2L);
  Fem::FemRstDeformation* shown = nullptr;
  Fem::FemProbeObject* probe = nullptr;
  addShapeAndProbe(shown, probe);
  ASSERT_FALSE(HasFailure());
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  const fs::path out = femtest::freshFolder("modes exported through a switch");
  const auto setFile = [&](const std::string& name, int set) {
    return femtest::fileText((out / (name + "_0000" + std::to_string(set) + ".vtu")).string());
  };
  const auto shownModeTwo = [&](const std::string& name) {
    console.errors.clear();
    shown->ResultBy.set_value(0L);
    shown->SetNumber.set_value(2L);
    const fs::path vtu = out / (name + "-mode2.vtu");
    EXPECT_TRUE(shown->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString(vtu.string()))) << errors();
    return femtest::fileText(vtu.string());
  };
  ASSERT_FALSE(exportedFirstSet(out, "first").empty());
  const std::string second = setFile("first", 2);
  ASSERT_FALSE(second.empty());
  const std::string mode = shownModeTwo("first");
  ASSERT_FALSE(mode.empty());
  // VTK's reader finds the second mode's shape at every node of the box.
  const QJsonObject points = femtest::runPythonJson("vtu_points.py", {QString::fromStdString((out / "first_00002.vtu").string())});
  ASSERT_EQ(points["W"].toArray().size(), group->Nodes.get_value());
  double largest = 0.0;
  for (const QJsonValue& w : points["W"].toArray()) largest = std::max(largest, std::abs(w.toDouble()));
  EXPECT_GT(largest, 0.0);
  // And both files' cells, each forward, fill the box's 0.5 m³ (the later exports are these files).
  for (const fs::path& vtu : {out / "first_00002.vtu", out / "first-mode2.vtu"}) {
    SCOPED_TRACE(vtu.filename().string());
    expectCellsFill(femtest::runPythonJson("vtu_cells.py", {QString::fromStdString(vtu.string())})["volumes"].toArray(), 0.5);
  }
  // A change of the model first, which puts the run out of date and leaves the hub the sets of
  // its log, then switches, which clear them: the export of every set still writes every mode
  // of the run (it wrote the first alone, the one the hub knew, and told the export as done).
  for (int system : {0, 3, 4, 1}) {
    SCOPED_TRACE(system);
    if (system == 0) {
      settings->NumberOfModes.set_value(3L);
      ASSERT_EQ(solution->getSolvedState(), 2);
    } else {
      switchSessionTo(system);
      ASSERT_EQ(solution->getSolvedState(), 0);
      ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1)) << errors();
    }
    const std::string name = "in " + std::to_string(system);
    EXPECT_FALSE(exportedFirstSet(out, name.c_str()).empty());
    EXPECT_TRUE(setFile(name, 2) == second) << "the second mode's export differs from the first";
    EXPECT_TRUE(shownModeTwo(name) == mode) << "the shown mode's export differs from the first";
  }
  // Straight after a switch, before anything read a set again, every mode is exported too.
  switchSessionTo(3);
  EXPECT_FALSE(exportedFirstSet(out, "unread").empty());
  EXPECT_TRUE(setFile("unread", 2) == second) << "the second mode's export differs from the first";
}

}  // namespace

// A modal model rich in what the structural decks write, switched through the systems of each
// length unit (other mass, time and temperature units) and away to another length and back.
class UnitSwitchModalDeckTest : public UnitSwitchDeckTest {
 protected:
  /// What of the model a deck takes.
  struct Pieces {
    bool beam, spring, remote, contact, table, shell;
  };
  /// In the session's system: two blocks A (held at its base) and B on it, bonded by a contact, a
  /// spring on A's side, a remote point with a mass on B's top, a clamped beam of a rectangle and
  /// a clamped shell plate, of a steel whose stiffness is a table over temperature, its modes
  /// sought about a target frequency; false with a failure.
  bool richModalModel(const Pieces& with) {
    project->AnalysisType.set_value(2L);  // modal
    settings->StudyType.set_value(1L);    // frequency
    settings->NumberOfModes.set_value(4L);
    settings->TargetFrequency.set_value(5.0);
    auto* elasticity = dynamic_cast<kvMat::IsotropicElasticity*>(
        steel->getMyMaterial()->getMatProperty(kvMat::MatPropertyType::IsotropicElasticity));
    if (!elasticity) return false;
    if (!with.table)
      steel->getMyMaterial()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                                             new kvMat::IsotropicElasticity(kE, kvUnit::UnitType(51), kNu));
    else if (!elasticity->setTable({20, 120, 300}, kvUnit::UnitType(32), {2e11, 1.9e11, 1.7e11}, {0.3, 0.3, 0.31}))
      return false;
    Fem::FemPart* a = addPart(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), "A");
    Fem::FemPart* b = addPart(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0), 1.0, 1.0, 1.0).Shape(), "B");
    std::vector<Fem::FemPart*> all = {a, b};
    Fem::FemPart* plate = nullptr;
    if (with.shell) {
      plate = addPart(BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(6, 0, 0), gp::DZ()), 0.0, 1.0, 0.0, 0.5).Shape(), "Plate");
      plate->StructureType.set_value(1L);  // shell
      plate->Thickness.set_value(0.01);
      all.push_back(plate);
    }
    Fem::FemPart* member = nullptr;
    if (with.beam) {
      if (!section) {
        auto* library = newProject<Fem::ProjectCrossSection>("Sections");
        section = dynamic_cast<Fem::CrossSectionObject*>(library->add_object("Fem::CrossSectionObject", "Bar"));
        if (!section) return false;
        section->initMyCrossSection(kvNum::BEAM_RECTANGLE, "m");
        section->getMyCrossSection()->setDimensionData({0.01, 0.02, 0.02, 0.04, 0.02, 0.01, 0.005});
      }
      member = addPart(BRepBuilderAPI_MakeEdge(gp_Pnt(3, 0, 0), gp_Pnt(4, 0, 0)).Edge(), "Member");
      member->StructureType.set_value(3L);
      member->CrossSection.set_valueId(section->getObjectId());
      all.push_back(member);
    }
    if (with.remote) {
      // Before the mesh, which holds its reference node: B's top is its sixth face.
      auto* top = addCondition<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Top", b, "Face6");
      if (!top) return false;
      top->DisplacementZ.setLoadValueType_NoEvent(kvGph::Constant);
      top->DisplacementZ.set_value(0.0);
      top->Mass.set_value(25.0);
    }
    group->Mesher.set_value(1L);  // the standard mesher meshes lines
    meshAll(0.5);
    for (Fem::FemPart* part : all)
      if (!group->isPartMeshed(part->getObjectId())) {
        ADD_FAILURE() << part->Label.get_value() << " not meshed: " << errors();
        return false;
      }
    addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", a, faceAt(a, 2, 0.0));
    if (with.contact) {
      Fem::FemContact* bond = addContact("Bond", 0L);
      if (!bond) return false;
      bond->MasterGeometry.set_value(a, faceAt(a, 2, 1.0).c_str());
      bond->TargetGeometry.set_value(b, faceAt(b, 2, 1.0).c_str());
    }
    if (with.spring) {
      auto* spring = addCondition<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring", a, faceAt(a, 0, 0.0));
      if (!spring) return false;
      spring->SpringConstant.set_value(3e6);
    }
    if (member) {
      auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", member, vertexAt(member, 3, 0, 0));
      if (!root) return false;
      root->RotationConstraint.set_value(true, true, true);
    }
    if (plate) {
      auto* clamp = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Clamp", plate, edgeAt(plate, 0, 6.0));
      if (!clamp) return false;
      clamp->RotationConstraint.set_value(true, true, true);
    }
    return true;
  }
  Fem::CrossSectionObject* section = nullptr;
};

// Each deck kind's modal model set up in the first system of each group of systems that share a
// length unit and switched through the others (other mass, time and temperature units), then
// away to another length unit and back: every deck is the one written first, number for number.
// Meshed again away, the decks are written there too. (Meshed again after coming back, the parts'
// shapes, scaled there and back, are a rounding off their first size, enough for the mesher to
// lay another mesh; so the meshes made at first are kept for the comparison.)
TEST_F(UnitSwitchModalDeckTest, EveryDeckOfARichModalModelIsTheSameThroughSwitches) {
  struct Kind {
    Pieces with;
    std::vector<const char*> solvers;
  };
  const Kind kinds[] = {
      {{true, true, false, true, true, true}, {"CalculiX"}},
      {{true, true, true, true, true, true}, {"LS-DYNA"}},
      {{false, false, false, true, true, true}, {"Abaqus", "APDL"}},
      {{false, false, false, true, false, true}, {"FrontISTR", "Nastran", "Code_Aster"}},
      {{false, false, false, true, true, false}, {"Elmer"}},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.solvers.front());
    expectDecksAsAtFirstThroughSwitches([&] { return richModalModel(kind.with); }, kind.solvers);
  }
}

// ccx solves the CalculiX deck of the modal model of two bonded blocks on a spring as written in
// SI and after a switch to the other system of metres: the same four frequencies, each positive.
TEST_F(UnitSwitchModalDeckTest, CcxGivesTheSameFrequenciesBeforeAndAfterASwitchWithinALengthUnit) {
  switchSessionTo(1);
  ASSERT_TRUE(richModalModel({false, true, false, true, false, false}));
  const fs::path root = femtest::freshFolder("ccx modal through a switch");
  const auto solved = [&](const char* name) {
    markReady();
    console.errors.clear();
    EXPECT_TRUE(exportDeck("CalculiX", root / name)) << errors();
    ccxTest::runCcx(root / name);
    return ccxTest::frequencies(root / name / "calculix_korvan.dat");
  };
  const std::vector<double> first = solved("first");
  ASSERT_EQ(first.size(), 4u);
  for (double f : first) EXPECT_GT(f, 0.0);
  switchSessionTo(2);
  const std::vector<double> switched = solved("switched");
  ASSERT_EQ(switched.size(), first.size());
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_NEAR(switched[k], first[k], 1e-9 * first[k]) << k;
}


// The static, transient and heat models of the decks the sweep above does not write, each in the
// form its decks take, through the same switches: every deck as at first, number for number.
TEST_F(UnitSwitchDeckTest, EveryOtherDeckOfAStaticTransientOrHeatModelIsTheSameThroughSwitches) {
  enum Study { Static, Transient, Heat };
  struct Kind {
    Study study;
    bool pull;  // the force on the top (the heat flow, the film and the radiation in a heat study)
    bool push;  // the pressure on a side
    std::vector<const char*> solvers;
  };
  const Kind kinds[] = {
      {Static, true, true, {"Nastran", "APDL", "OpenRadioss", "LS-DYNA"}},
      {Static, false, false, {"Code_Aster", "Elmer"}},
      {Transient, true, true, {"FrontISTR", "APDL", "OpenRadioss", "LS-DYNA"}},
      {Heat, true, true, {"LS-DYNA"}},
      {Heat, false, true, {"Elmer"}},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.solvers.front());
    const bool heat = kind.study == Heat;
    expectDecksAsAtFirstThroughSwitches(
        [&] {
          project->PhysicsType.set_value(heat ? 1L : 0L);
          project->AnalysisType.set_value(kind.study == Static ? 0L : 1L);
          settings->NumberOfSteps.set_value(2L);
          if (!settings->setEndTime(1, 1.0) || !settings->setEndTime(2, 3.0)) return false;
          for (long step : {1L, 2L}) {
            settings->CurrentStep.set_value(step);
            settings->StudyType.set_value(heat ? 7L : 0L);  // heat transfer, or static
          }
          Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
          if (!group->isPartMeshed(box->getObjectId())) return false;
          if (heat) {
            if (!startAt20WithAWallAt100(box)) return false;
            if (kind.pull) {
              addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", box, faceAt(box, 2, 2.0))->HeatFlow.set_value(8.0);
              auto* film = addCondition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", box, faceAt(box, 0, 1.0));
              film->FilmCoefficient.set_value(10.0);
              film->AmbientTemperature.set_value(celsius(20.0));
              auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", box, faceAt(box, 0, 0.0));
              glow->Emissivity.set_value(0.5);
              glow->AmbientTemperature.set_value(celsius(30.0));
            }
            addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Flux", box, faceAt(box, 1, 1.0))->HeatFlux.set_value(3.0);
            return true;
          }
          if (kind.pull) {
            if (!rollersAndTopPull(box, 2.0, 1000.0)) return false;
          } else {
            onRollers(box);
          }
          if (kind.push)
            addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Push", box, faceAt(box, 0, 1.0))->NormalPressure.set_value(2e5);
          hold("Lift", box, faceAt(box, 1, 1.0), {1})->DisplacementY.set_value(1e-3);
          return true;
        },
        kind.solvers);
  }
}

// A flow through a duct, an incompressible SU2 study of an inlet at 20 degC and an outlet,
// through the same switches: every file as at first, number for number.
TEST_F(UnitSwitchDeckTest, TheSu2DeckOfAFlowIsTheSameThroughSwitches) {
  expectDecksAsAtFirstThroughSwitches(
      [&] {
        project->PhysicsType.set_value(3L);  // fluid
        settings->Solver.set_value(6L);      // SU2
        Fem::FemPart* box = meshedBox(0.05, 0.05, 0.1, 0.025);
        if (!group->isPartMeshed(box->getObjectId())) return false;
        auto* inlet = addCondition<Fem::FemBCInlet>("Fem::FemBCInlet", "In", box, faceAt(box, 2, 0.0));
        auto* outlet = addCondition<Fem::FemBCOutlet>("Fem::FemBCOutlet", "Out", box, faceAt(box, 2, 0.1));
        if (!inlet || !outlet) return false;
        inlet->Type.set_value(2L);  // velocity
        inlet->Temperature.set_value(celsius(20.0));
        inlet->VelocityZ.set_value(0.001);
        outlet->Pressure.set_value(10.0);
        return true;
      },
      {"SU2"});
}

// The OpenFOAM case of a flow (a velocity in, a pressure out), Palace's configuration of an
// electrostatic box between a grounded face and one at 1 V, and the MFEM input of a box pulled
// on rollers and pressed on a side: each the same through the switches within a length unit and
// back, as the other decks (the MFEM input, the case in the session's own system, up to that
// system's number and its pressure, checked against our conversion).
TEST_F(UnitSwitchDeckTest, TheOpenFoamCaseOfAFlowIsTheSameThroughSwitches) {
  expectDecksAsAtFirstThroughSwitches(
      [&] {
        project->PhysicsType.set_value(3L);  // fluid
        Fem::FemPart* box = meshedBox(0.05, 0.05, 0.1, 0.025);
        if (!group->isPartMeshed(box->getObjectId())) return false;
        auto* inlet = addCondition<Fem::FemBCVelocity>("Fem::FemBCVelocity", "In", box, faceAt(box, 2, 0.0));
        auto* outlet = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Out", box, faceAt(box, 2, 0.1));
        if (!inlet || !outlet) return false;
        for (Obj::PropertyBCVelocity* v : {&inlet->VelocityX, &inlet->VelocityY, &inlet->VelocityZ}) {
          v->setLoadValueType_NoEvent(kvGph::Constant);
          v->set_value(0.0);
        }
        inlet->VelocityZ.set_value(0.001);
        outlet->NormalPressure.set_value(10.0);
        return true;
      },
      {"OpenFOAM"});
  if (!fs::exists(kFoamBashrc)) GTEST_SKIP() << "OpenFOAM is not installed";
  // OpenFOAM's checkMesh finds each case written sound: in every system of a length unit and back
  // the same cells, and every case (meshed again away too) the box of 0.05 x 0.05 x 0.1 of the
  // length unit it was made in, in metres, with no cell of no or negative volume.
  ASSERT_EQ(madeFolders.size(), 6u);
  for (const fs::path& root : madeFolders) {
    SCOPED_TRACE(root.string());
    // The length unit of the model, in metres: that of any of the systems it was switched through.
    double metres = 0.0;
    for (const auto& entry : fs::directory_iterator(root))
      if (const std::string name = entry.path().filename().string(); name.find_first_not_of("0123456789") == std::string::npos)
        metres = kvCAE::DeckUnitSystem::between(unsigned(std::stoul(name)), 1).value(kvUnit::kvqLength, 1.0);
    ASSERT_GT(metres, 0.0);
    const double volume = 0.05 * 0.05 * 0.1 * metres * metres * metres;
    long firstCells = -1;
    for (const auto& entry : fs::directory_iterator(root)) {
      const std::string name = entry.path().filename().string();
      SCOPED_TRACE(name);
      const fs::path foamCase = entry.path() / "OpenFOAM" / "korvan_openfoam_case";
      ASSERT_TRUE(fs::is_directory(foamCase));
      const MeshCheck check = checkMeshOf(foamCase);
      if (name != "away") {
        if (firstCells < 0) firstCells = check.cells;
        EXPECT_EQ(check.cells, firstCells);
      }
      EXPECT_GT(check.least, 0.0) << check.run.out;
      EXPECT_NEAR(check.total, volume, 1e-5 * volume) << check.run.out;
    }
  }
}

TEST_F(UnitSwitchDeckTest, ThePalaceConfigurationOfAnElectrostaticBoxIsTheSameThroughSwitches) {
  expectDecksAsAtFirstThroughSwitches(
      [&] {
        project->PhysicsType.set_value(2L);   // electromagnetics
        project->AnalysisType.set_value(0L);  // electrostatic
        Fem::FemPart* box = meshedBox(0.05, 0.05, 0.1, 0.025);
        if (!group->isPartMeshed(box->getObjectId())) return false;
        auto* ground = addCondition<Fem::FemBCEmGround>("Fem::FemBCEmGround", "Ground", box, faceAt(box, 2, 0.0));
        auto* plate = addCondition<Fem::FemBCVoltage>("Fem::FemBCVoltage", "Plate", box, faceAt(box, 2, 0.1));
        if (!ground || !plate) return false;
        plate->Voltage.set_value(1.0);
        return true;
      },
      {"Palace"});
}

TEST_F(UnitSwitchDeckTest, TheMfemInputOfAStaticModelIsTheSameThroughSwitches) {
  expectDecksAsAtFirstThroughSwitches(
      [&] {
        Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
        if (!box || !group->isPartMeshed(box->getObjectId()) || !rollersAndTopPull(box, 2.0, 1000.0)) return false;
        auto* push = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Push", box, faceAt(box, 0, 1.0));
        if (!push) return false;
        push->NormalPressure.set_value(2e5);
        return true;
      },
      {"MFEM"});
}

namespace {
// The paths of the objects of the HDF5 file `file` that hold the attribute `name`.
std::vector<std::string> objectsHoldingAttribute(hid_t file, const char* name) {
  struct Search {
    const char* name;
    std::vector<std::string> found;
  } search{name, {}};
  H5Lvisit(
      file, H5_INDEX_NAME, H5_ITER_NATIVE,
      [](hid_t g, const char* path, const H5L_info_t*, void* data) -> herr_t {
        auto* s = static_cast<Search*>(data);
        if (H5Aexists_by_name(g, path, s->name, H5P_DEFAULT) > 0) s->found.emplace_back(path);
        return 0;
      },
      &search);
  return search.found;
}
}  // namespace

// A project of a meshed box saved after a switch to millimetres, so that its mesh group names the
// meshes' own length unit and its solution the state of its run, with those two attributes
// replaced by values of other types, lengths and numbers (or left out), each opened in a child
// within limits: the project is refused, or opened meshed with a mesh length unit that is none
// or one of the program's lengths and a run state that is none or one the program records.
TEST_F(UnitSwitchDeckTest, DamagedMeshLengthUnitsAndRunStatesOpenAsKnownValuesOrAreRefused) {
  useSystem(1);
  Fem::FemPart* box = meshedBox(1.0, 1.0, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  box->Source.set_value_no_event("box.step");
  box->Shape.set_value(BRepPrimAPI_MakeBox(1.0, 1.0, 2.0).Shape());
  group->run_global_mesh();
  ASSERT_TRUE(group->IsAllMeshed()) << errors();
  switchSessionTo(3);
  const kvUnit::UnitType meshUnit = group->getMeshLengthUnit();
  ASSERT_NE(meshUnit, kvUnit::UNIT_NONE);
  const std::string folder = femtest::freshFolder("damaged unit attributes");
  // The copies take the saved file's place: the project's folder beside it keeps its name.
  const std::string valid = folder + "/damaged.kvdb";
  ASSERT_TRUE(saveAs(valid)) << errors();
  const std::string bytes = femtest::fileText(valid);
  std::vector<std::string> meshGroups, solutions;
  {
    const hid_t file = H5Fopen(valid.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    ASSERT_GE(file, 0);
    meshGroups = objectsHoldingAttribute(file, "MeshLengthUnit");
    solutions = objectsHoldingAttribute(file, "RunSolvedState");
    H5Fclose(file);
  }
  ASSERT_EQ(meshGroups.size(), 1u);
  ASSERT_EQ(solutions.size(), 1u);
  const std::vector<kvUnit::UnitType> lengths =
      kvUnit::UnitsHub::_pcSingleton->getUnitTypesByQuantity(kvUnit::kvqLength);
  const MutationTest::Summary s = MutationTest::runMade(
      valid, 61000, 200,
      [&](const std::string& file, std::mt19937_64& rng) {
        MutationTest::writeBytes(file, bytes);
        const hid_t handle = H5Fopen(file.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
        const int which = int(rng() % 3);  // the unit, the run state, or both
        for (const auto& [path, name] : {std::pair{meshGroups[0], "MeshLengthUnit"}, std::pair{solutions[0], "RunSolvedState"}}) {
          if ((which == 0 && name[0] == 'R') || (which == 1 && name[0] == 'M')) continue;
          const hid_t g = H5Oopen(handle, path.c_str(), H5P_DEFAULT);
          femtest::damageAttribute(g, name, rng);
          H5Oclose(g);
        }
        H5Fclose(handle);
      },
      [&](const std::string& file) -> std::string {
        if (!reopenedTheStudy(file)) return "refused";
        if (!group || !group->getIsMeshed()) return std::string("opened without its mesh");
        const kvUnit::UnitType unit = group->getMeshLengthUnit();
        if (unit != kvUnit::UNIT_NONE && std::find(lengths.begin(), lengths.end(), unit) == lengths.end())
          return "a mesh length unit " + std::to_string(int(unit)) + " that is no length";
        const int run = solution->getRunSolvedState();
        if (run != 0 && !Fem::FemSolution::isSolvedState(run)) return "a run state " + std::to_string(run);
        return std::string("read");
      });
  EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
  EXPECT_GT(s.read, 0);
}

// The samples that stopped other readers (among them HDF5 files that crash or hang the HDF5
// library), each opened as a project file in a child given twice the limits of its size (the
// opening tries the file in a child of its own within them): refused, never a crash, a hang or
// a project opened from them.
TEST_F(UnitSwitchDeckTest, HostileSamplesAreRefusedAsProjectFiles) {
  const std::string folder = femtest::freshFolder("hostile project files");
  const MutationTest::SampleRun run = MutationTest::readHostileSamples(
      std::string(KORVAN_RESULT_TEST_DATA) + "/mutation/hostile", folder + "/sample.kvdb",
      [&](const std::string& file) { return std::string(reopenedTheStudy(file) ? "opened" : "refused"); }, 2.0);
  EXPECT_GT(run.tried, 0u);
  EXPECT_TRUE(run.failures.empty()) << MutationTest::joined(run.failures);
}

// One clamped block, each load alone, solved by ccx and by our FrontISTR program on the same mesh
// of linear and of quadratic tetrahedra, in SI and in mm-t-s (the same numbers, a block of
// millimetres): the displacements agree node by node to the six digits of ccx's result file. A
// load written at another scale, with another sign or direction, on another side or spread over
// the nodes in another way by one of the two decks parts them, where the closed form of a uniform
// stretch would not tell a load spread by node count from one spread by area. The one difference
// of formulation: ccx takes a linear tetrahedron's body loads at its centre alone, which is exact
// for a constant load but not for the centrifugal one, which grows with the distance from the
// axis (our program integrates it exactly): there the two part by up to 0.4 % (measured).
TEST_F(StudySolveTest, EachLoadOnAClampedBlockMovesItNodeByNodeAlikeByCcxAndByOurFrontIstrProgram) {
  const double a = 0.4, b = 0.3, L = 1.2;
  const auto constant = [](std::initializer_list<Obj::PropertyBCQuantity*> components, std::initializer_list<double> v) {
    auto value = v.begin();
    for (Obj::PropertyBCQuantity* c : components) {
      c->setLoadValueType_NoEvent(kvGph::Constant);
      c->set_value(*value++);
    }
  };
  Fem::FemPart* block = nullptr;
  struct Case {
    const char* what;
    std::function<void()> load;
    double tolerance;  ///< of the largest displacement, for linear elements
  };
  const std::vector<Case> cases = {
      {"force on a face",
       [&] {
         auto* f = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", block, faceAt(block, 2, L));
         constant({&f->ForceX, &f->ForceY, &f->ForceZ}, {3000.0, -2000.0, 10000.0});
       },
       2e-5},
      {"force over two faces of other sizes",
       [&] {
         auto* f = addToStudy<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
         f->Geometry.set_values_no_event({block, block}, {faceAt(block, 2, L), faceAt(block, 0, a)});
         constant({&f->ForceX, &f->ForceY, &f->ForceZ}, {1500.0, 2500.0, -4000.0});
       },
       2e-5},
      {"force on an edge",
       [&] {
         const std::string edge = subshapeWhere(block, kvMsh::kvShapeEdge, "Edge", [&](const KMDataMeshNode& n) {
           return std::abs(n.X() - a) < 1e-9 && std::abs(n.Z() - L) < 1e-9;
         });
         auto* f = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", block, edge);
         constant({&f->ForceX, &f->ForceY, &f->ForceZ}, {-1000.0, 4000.0, 2500.0});
       },
       2e-5},
      {"force on a vertex",
       [&] {
         auto* f = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", block, vertexAt(block, a, b, L));
         constant({&f->ForceX, &f->ForceY, &f->ForceZ}, {2000.0, 1000.0, -3000.0});
       },
       2e-5},
      {"pressure on a side",
       [&] {
         auto* p = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", block, faceAt(block, 0, a));
         p->NormalPressure.set_value(2e5);
       },
       2e-5},
      {"gravity",
       [&] {
         auto* g = addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight");
         g->Direction.set_value(2L);  // +y
       },
       2e-5},
      {"body acceleration",
       [&] {
         auto* s = addToStudy<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake");
         s->AccelerationX.set_value(30.0);
         s->AccelerationY.set_value(-10.0);
         s->AccelerationZ.set_value(50.0);
       },
       2e-5},
      {"body force",
       [&] {
         auto* f = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Push", block, "Body1");
         f->ForceX.set_value(-800.0);
         f->ForceY.set_value(300.0);
         f->ForceZ.set_value(-1200.0);
       },
       2e-5},
      {"rotational velocity",
       [&] {
         auto* spin = addToStudy<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
         spin->ScopingMethod.set_value_no_event(1L);  // all bodies
         spin->RotatingAxis.set_value(0.2, 1.0, 0.3);
         spin->RotatingOrigin.set_value(0.5, -0.2, 0.7);
         spin->AngularVelocity.set_value(80.0);
       },
       1e-2},
      {"displacement of the top",
       [&] {
         auto* d = addCondition<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Move", block, faceAt(block, 2, L));
         constant({&d->DisplacementX, &d->DisplacementZ}, {2e-5, -1e-5});
       },
       2e-5},
      {"spring on a side and a force on the top",
       [&] {
         auto* s = addCondition<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring", block, faceAt(block, 0, a));
         s->SpringConstant.set_value(5e8);
         auto* f = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", block, faceAt(block, 2, L));
         constant({&f->ForceX, &f->ForceY, &f->ForceZ}, {20000.0, 0.0, 0.0});
       },
       2e-5},
  };
  static const char* const names[] = {"U", "V", "W"};
  for (const auto& [system, what] : {std::pair{1, "SI"}, std::pair{3, "mm-t-s"}}) {
    useSystem(system);
    if (block) block->suppress();
    block = meshedBox(a, b, L, 0.3);
    ASSERT_NE(block, nullptr);
    for (const bool quadratic : {false, true}) {
      group->Quadratic.set_value(quadratic);
      meshAll(0.3);
      ASSERT_TRUE(group->isPartMeshed(block->getObjectId())) << errors();
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(what) + (quadratic ? ", quadratic, " : ", linear, ") + c.what);
        clearStudy();
        addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0));
        c.load();
        ASSERT_FALSE(HasFatalFailure());
        std::map<unsigned, std::array<double, 3>> moved[2];
        for (const bool front : {false, true}) {
          SCOPED_TRACE(front ? "FrontISTR" : "ccx");
          ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
          ASSERT_TRUE(readStudyResults(front));
          for (int k = 0; k < 3; ++k) {
            const std::map<unsigned, double> v = nodalById(1, names[k]);
            ASSERT_FALSE(v.empty());
            for (const auto& [id, value] : v) moved[front][id][k] = value;
          }
          kvRst::GetResultHub().removeByObjId(solution->getObjectId());
        }
        double largest = 0.0;
        for (const auto& [id, u] : moved[0]) largest = std::max({largest, std::abs(u[0]), std::abs(u[1]), std::abs(u[2])});
        ASSERT_GT(largest, 0.0);
        ASSERT_EQ(moved[1].size(), moved[0].size());
        const double tolerance = (quadratic ? 2e-5 : c.tolerance) * largest;
        int differing = 0;
        for (const auto& [id, u] : moved[0]) {
          const auto theirs = moved[1].find(id);
          ASSERT_NE(theirs, moved[1].end()) << "node " << id;
          for (int k = 0; k < 3; ++k)
            if (std::abs(theirs->second[k] - u[k]) > tolerance && ++differing <= 5)
              ADD_FAILURE() << names[k] << " of node " << id << ": ccx " << u[k] << ", ours " << theirs->second[k]
                            << " (largest " << largest << ")";
        }
        EXPECT_EQ(differing, 0);
      }
    }
  }
}

// One block of 40 x 30 x 100 mm, its base held at 100 degC and each heat load alone, in a steady
// study solved by ccx and by our FrontISTR program on the same mesh of linear and of quadratic
// tetrahedra, in SI and in mm-t-s: the temperatures agree node by node to the digits of ccx's
// result file. A load written at another scale, on another side or spread in another way by one
// of the two decks parts them. The one difference of formulation: ccx takes a film on a linear
// triangle at its centre alone (a single tetrahedron under a film gives its 1-point answer, 25
// and -25 degC where the exact integral gives 24.3 and -12.6), our program integrates it exactly,
// so there they part by up to 0.7 % of the spread of the temperatures (measured), 0.1 % on
// quadratic faces.
TEST_F(HeatStudyTest, EachHeatLoadOnABlockWarmsItNodeByNodeAlikeByCcxAndByOurFrontIstrProgram) {
  Fem::FemPart* block = nullptr;
  double metre = 1.0;
  struct Case {
    const char* what;
    std::function<void()> load;
    double tolerance;  ///< of the spread of the temperatures, for linear elements
  };
  const std::vector<Case> cases = {
      {"a temperature on the top",
       [&] {
         addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", block, faceAt(block, 2, 0.1 * metre))
             ->Temperature.set_value(celsius(0.0));
       },
       1e-4},
      {"a flux into a side", [&] { fluxOn(block, faceAt(block, 0, 0.04 * metre), 2e4); }, 1e-4},
      {"a heat flow into a side",
       [&] {
         addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", block, faceAt(block, 0, 0.04 * metre))
             ->HeatFlow.set_value(
                 kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqPower, 60.0, kvUnit::UnitType(381)));
       },
       1e-4},
      {"a temperature on an edge of the top",
       [&] {
         const std::string edge = subshapeWhere(block, kvMsh::kvShapeEdge, "Edge", [&](const KMDataMeshNode& n) {
           return std::abs(n.X()) < 1e-9 && std::abs(n.Z() - 0.1 * metre) < 1e-9 * metre;
         });
         addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", block, edge)->Temperature.set_value(celsius(0.0));
       },
       1e-4},
      {"a film on a side", [&] { filmOn(block, faceAt(block, 0, 0.04 * metre), 500.0, 20.0); }, 1e-2},
      {"a radiation from a side",
       [&] {
         auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", block,
                                                            faceAt(block, 0, 0.04 * metre));
         glow->Emissivity.set_value(0.8);
         glow->AmbientTemperature.set_value(celsius(20.0));
       },
       1e-3},
      {"a heat generation",
       [&] {
         addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", block, "Body1")
             ->HeatGeneration.set_value(  // the millimetre system has no unit of its own: mW/mm^3
                 metre == 1.0 ? 2e6 : 2e6 * 1e-6);
       },
       1e-4},
  };
  for (const auto& [system, what] : {std::pair{1, "SI"}, std::pair{3, "mm-t-s"}}) {
    useSystem(system);
    metre = system == 1 ? 1.0 : 1000.0;
    if (block) block->suppress();
    block = meshedBox(0.04 * metre, 0.03 * metre, 0.1 * metre, 0.025 * metre);
    ASSERT_NE(block, nullptr);
    for (const bool quadratic : {false, true}) {
      group->Quadratic.set_value(quadratic);
      meshAll(0.025 * metre);
      ASSERT_TRUE(group->isPartMeshed(block->getObjectId())) << errors();
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(what) + (quadratic ? ", quadratic, " : ", linear, ") + c.what);
        std::map<unsigned, double> warmed[2];
        ASSERT_NO_FATAL_FAILURE(warmByCcxAndByOurFrontIstrProgram(block, c.load, warmed));
        expectTheSameTemperatures(warmed, quadratic ? std::min(c.tolerance, 2e-3) : c.tolerance);
      }
    }
  }
}

// The block of the test above in a modal study, held by each kind of support (clamped at its
// base; on rollers at its base and along two sides; clamped at its base and on a spring over a
// side), solved by ccx and by our FrontISTR program on the same mesh of quadratic tetrahedra, in
// SI and in mm-t-s: the first six frequencies agree to the digits the two give back (our log
// prints five). A support, a spring's stiffness or a density written otherwise by one of the two
// decks moves them apart. Linear tetrahedra are left out: their masses differ by formulation
// (ours the consistent mass, integrated exactly; ccx's frequencies on the same mesh 0.6 % to 4 %
// higher, measured, as a mass taken at the element's centre alone gives), their stiffness being
// the same, as the static test above shows.
TEST_F(StudySolveTest, EachSupportOfAModalBlockGivesTheSameFrequenciesByCcxAndByOurFrontIstrProgram) {
  const double a = 0.4, b = 0.3, L = 1.2;
  const unsigned modes = 6;
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfModes.set_value(long(modes));
  Fem::FemPart* block = nullptr;
  struct Case {
    const char* what;
    std::function<void()> hold;
  };
  const std::vector<Case> cases = {
      {"clamped", [&] { addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0)); }},
      {"on rollers",
       [&] {
         roller("Base", block, 2);
         roller("SideX", block, 0);
         hold("Side", block, faceAt(block, 1, b), {1});
       }},
      {"clamped and on a spring",
       [&] {
         addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0));
         addCondition<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring", block, faceAt(block, 0, a))
             ->SpringConstant.set_value(2e8);
       }},
  };
  for (const auto& [system, what] : {std::pair{1, "SI"}, std::pair{3, "mm-t-s"}}) {
    useSystem(system);
    if (block) block->suppress();
    block = meshedBox(a, b, L, 0.3);
    ASSERT_NE(block, nullptr);
    group->Quadratic.set_value(true);
    meshAll(0.3);
    ASSERT_TRUE(group->isPartMeshed(block->getObjectId())) << errors();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(what) + ", " + c.what);
      clearStudy();
      c.hold();
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_NO_FATAL_FAILURE(expectTheSameFrequenciesByCcxAndByOurFrontIstrProgram(modes, 1e-4));
    }
  }
}

// Two blocks side by side, each clamped at its base and loaded in its own way (the second pulled
// on its top and pushed on an edge, the first pressed on a side, both under gravity), solved by
// ccx and by our FrontISTR program: matched by place (each deck numbers the second part's nodes
// after the first's in its own way), the displacements agree node by node to the digits of ccx's
// result file. A load of one part written onto the other's nodes by one of the two decks, or a
// part's nodes offset in its mesh file, parts them.
TEST_F(StudySolveTest, TwoBlocksLoadedEachInItsOwnWayMoveAlikeByCcxAndByOurFrontIstrProgram) {
  const double a = 0.5, L = 1.0;
  auto [box, other] = twoMeshedBoxes(a, L);
  ASSERT_FALSE(HasFailure());
  for (Fem::FemPart* part : {box, other})
    addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", part == box ? "BoxBase" : "OtherBase", part, faceAt(part, 2, 0.0));
  auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", other, faceAt(other, 2, L));
  const std::string edge = subshapeWhere(other, kvMsh::kvShapeEdge, "Edge", [&](const KMDataMeshNode& n) {
    return std::abs(n.X() - 2.0) < 1e-9 && std::abs(n.Z() - L) < 1e-9;
  });
  auto* push = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Push", other, edge);
  const double pulled[3] = {2000.0, -1000.0, 5000.0}, pushed[3] = {0.0, 3000.0, 0.0};
  Obj::PropertyBCForce* p[3] = {&pull->ForceX, &pull->ForceY, &pull->ForceZ};
  Obj::PropertyBCForce* q[3] = {&push->ForceX, &push->ForceY, &push->ForceZ};
  for (int c = 0; c < 3; ++c) {
    p[c]->setLoadValueType_NoEvent(kvGph::Constant);
    p[c]->set_value(pulled[c]);
    q[c]->setLoadValueType_NoEvent(kvGph::Constant);
    q[c]->set_value(pushed[c]);
  }
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", box, faceAt(box, 0, a))->NormalPressure.set_value(1e5);
  addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight")->Direction.set_value(5L);  // -z
  ASSERT_FALSE(HasFailure());
  static const char* const names[] = {"U", "V", "W"};
  std::map<std::array<long long, 3>, std::array<double, 3>> moved[2];
  for (const bool front : {false, true}) {
    SCOPED_TRACE(front ? "FrontISTR" : "ccx");
    ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
    ASSERT_TRUE(readStudyResults(front));
    const std::map<unsigned, std::vector<double>> nodes =
        meshNodes(studyFolder() / (front ? "fstr_korvan.avs" : "mesh_korvan.inp"));
    ASSERT_FALSE(nodes.empty());
    for (int k = 0; k < 3; ++k)
      for (const auto& [id, value] : nodalById(1, names[k])) {
        const auto at = nodes.find(id);
        ASSERT_NE(at, nodes.end()) << "node " << id;
        std::array<long long, 3> place;
        for (int c = 0; c < 3; ++c) place[c] = std::llround(at->second[c] * 1e6);
        moved[front][place][k] = value;
      }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
  ASSERT_EQ(moved[1].size(), moved[0].size());
  double largest = 0.0;
  for (const auto& [place, u] : moved[0]) largest = std::max({largest, std::abs(u[0]), std::abs(u[1]), std::abs(u[2])});
  ASSERT_GT(largest, 0.0);
  int differing = 0;
  for (const auto& [place, u] : moved[0]) {
    const auto theirs = moved[1].find(place);
    ASSERT_NE(theirs, moved[1].end()) << "a node at " << place[0] << ", " << place[1] << ", " << place[2] << " µm";
    for (int k = 0; k < 3; ++k)
      if (std::abs(theirs->second[k] - u[k]) > 2e-5 * largest && ++differing <= 5)
        ADD_FAILURE() << names[k] << " at " << place[0] << ", " << place[1] << ", " << place[2] << " µm: ccx " << u[k]
                      << ", ours " << theirs->second[k];
  }
  EXPECT_EQ(differing, 0);
}

// The heat block of the test above in a transient study over 20 s in fixed steps of 2 s, starting
// at the temperature its base is held at (100 degC, 800 under the radiation), each heat load
// alone, solved by ccx and by our FrontISTR program on the same mesh of quadratic tetrahedra, in
// SI and in mm-t-s: at the end time the temperatures agree node by node to the digits of ccx's
// result file. The start temperature, the
// steps and the transient cards of each load (which take their values from amplitudes) pass
// through both decks. The film and the radiation part by up to 0.4 % and 0.13 % of the spread
// (measured): ccx integrates them over a face by a rule of fewer points than ours, as in the
// steady test above. Left out, where the two differ by formulation: linear tetrahedra (ccx takes
// their heat capacity at the centre alone, 3 K apart here, measured), and a held temperature that
// changes along the step (ccx leaves the capacity's share of the held nodes' change out of the
// free nodes' equations, which a single tetrahedron shows; 4 K apart on this mesh, measured).
TEST_F(HeatStudyTest, EachTransientHeatLoadOnABlockWarmsItNodeByNodeAlikeByCcxAndByOurFrontIstrProgram) {
  Fem::FemPart* block = nullptr;
  double metre = 1.0;
  const auto side = [&] { return faceAt(block, 0, 0.04 * metre); };
  struct Case {
    const char* what;
    std::function<void()> load;
    double start;      ///< degrees Celsius of the start and of the held base
    double tolerance;  ///< of the spread of the temperatures
  };
  const std::vector<Case> cases = {
      {"a flux out of a side", [&] { fluxOn(block, side(), -2e5); }, 100.0, 1e-4},
      {"a heat flow out of a side",
       [&] {
         addCondition<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow", block, side())
             ->HeatFlow.set_value(
                 kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqPower, -600.0, kvUnit::UnitType(381)));
       },
       100.0, 1e-4},
      {"a film on a side", [&] { filmOn(block, side(), 500.0, 20.0); }, 100.0, 5e-3},
      {"a radiation from a side",
       [&] {
         auto* glow = addCondition<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow", block, side());
         glow->Emissivity.set_value(0.8);
         glow->AmbientTemperature.set_value(celsius(20.0));
       },
       800.0, 2e-3},
      {"a heat generation",
       [&] {
         addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source", block, "Body1")
             ->HeatGeneration.set_value(metre == 1.0 ? 2e7 : 2e7 * 1e-6);  // mW/mm^3 in the millimetre system
       },
       100.0, 1e-4},
  };
  project->AnalysisType.set_value(1L);  // transient
  for (const auto& [system, what] : {std::pair{1, "SI"}, std::pair{3, "mm-t-s"}}) {
    useSystem(system);
    metre = system == 1 ? 1.0 : 1000.0;
    fixedTimeSteps(20.0, 2.0);
    if (block) block->suppress();
    group->Quadratic.set_value(true);
    block = meshedBox(0.04 * metre, 0.03 * metre, 0.1 * metre, 0.025 * metre);
    ASSERT_NE(block, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(what) + ", " + c.what);
      clearStudy();
      startOnAllBodies()->InitialTemperature.set_value(celsius(c.start));
      addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", block, faceAt(block, 2, 0.0))
          ->Temperature.set_value(celsius(c.start));
      c.load();
      ASSERT_FALSE(HasFatalFailure());
      std::map<unsigned, double> warmed[2];
      for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "FrontISTR" : "ccx");
        kvRst::GetResultHub().removeByObjId(solution->getObjectId());
        settings->Solver.set_value(front ? 3L : 1L);
        if (!front) settings->StudyType.set_value(7L);  // CalculiX's step: heat transfer
        markReady();
        console.errors.clear();
        solution->solve();
        ASSERT_EQ(solution->getSolvedState(), front ? int(kvCAE::SOLVED_FRONTISTR_THERMAL_TRANSIENT) : 28) << errors();
        // ccx's set 1 is its step's end; our program writes a file at each of its ten increments.
        const unsigned set = front ? 10 : 1;
        const fs::path file = front ? studyFolder() / "file_rst.0.10" : studyFolder() / "calculix_korvan.frd";
        ASSERT_TRUE(solution->read_result_from_file(front ? kvRst::RST_FRONT_ASCII : kvRst::RST_CALCULIX,
                                                    QString::fromStdString(file.string()), set));
        double time = 0.0;
        ASSERT_TRUE(kvRst::GetResultHub().getResultObject(solution->getObjectId())->getTimeFreq(set, time));
        EXPECT_NEAR(time, 20.0, 1e-9);
        warmed[front] = nodalById(set, "TEMP");
        ASSERT_FALSE(warmed[front].empty());
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      expectTheSameTemperatures(warmed, c.tolerance);
    }
  }
}

// A box of linear or quadratic tetrahedra on rollers, pressed on its top, solved by ccx and by our
// FrontISTR program, its results exported to VTU on the group's mesh: VTK's reader finds at every
// point of the file, mid-edge nodes among them, the displacement of the uniform compression at
// that point's place (w = -p z / E, u = nu p x / E, v = nu p y / E), every point a node of the
// group's mesh and every tetrahedron of positive volume.
TEST_F(StudySolveTest, ExportedResultsOfEachKindStandOnTheNodesTheySolved) {
  const double a = 1.0, L = 2.0, p = 10e6;
  useSystem(1);
  Fem::FemBCPressure* pressure = pressedBoxOnRollers(a, L);
  ASSERT_NE(pressure, nullptr);
  pressure->NormalPressure.set_value(p);
  for (const bool quadratic : {false, true}) {
    group->Quadratic.set_value(quadratic);
    meshAll(0.5);
    ASSERT_TRUE(group->IsAllMeshed()) << errors();
    for (const bool front : {false, true}) {
      SCOPED_TRACE(std::string(quadratic ? "quadratic" : "linear") + (front ? " FrontISTR" : " ccx"));
      solveByCcxOrFrontIstr(front);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(readStudyResults(front)) << errors();
      const fs::path out = femtest::freshFolder(std::string("kinds exported ") + (quadratic ? "quadratic" : "linear") +
                                                (front ? " front" : " ccx"));
      ASSERT_FALSE(exportedFirstSet(out, "pressed").empty());
      const QString vtu = QString::fromStdString((out / "pressed_00001.vtu").string());
      const QJsonObject points = femtest::runPythonJson("vtu_points.py", {vtu});
      const QJsonArray x = points["x"].toArray(), y = points["y"].toArray(), z = points["z"].toArray();
      const QJsonArray u = points["U"].toArray(), v = points["V"].toArray(), w = points["W"].toArray();
      ASSERT_EQ(x.size(), group->Nodes.get_value());
      ASSERT_EQ(u.size(), x.size());
      ASSERT_EQ(v.size(), x.size());
      ASSERT_EQ(w.size(), x.size());
      const double strain = p / kE, shortening = strain * L;
      for (int i = 0; i < x.size(); ++i) {
        EXPECT_NEAR(w[i].toDouble(), -strain * z[i].toDouble(), 1e-4 * shortening) << "point " << i;
        EXPECT_NEAR(u[i].toDouble(), kNu * strain * x[i].toDouble(), 1e-4 * shortening) << "point " << i;
        EXPECT_NEAR(v[i].toDouble(), kNu * strain * y[i].toDouble(), 1e-4 * shortening) << "point " << i;
      }
      const QJsonObject cells = femtest::runPythonJson("vtu_cells.py", {vtu});
      const QJsonArray volumes = cells["volumes"].toArray();
      ASSERT_EQ(volumes.size(), group->Elements.get_value());
      double volume = 0.0;
      for (const QJsonValue& cell : volumes) {
        EXPECT_GT(cell.toDouble(), 0.0);
        volume += cell.toDouble();
      }
      EXPECT_NEAR(volume, a * a * L, 1e-9);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}

namespace {

// The points of an exported temperature array (as vtu_points.py gives it) that hold no value,
// null or NaN; every other is checked at the held 120 degC.
int pointsWithoutAValueOthersAt120C(const QJsonArray& t) {
  int none = 0;
  for (int i = 0; i < t.size(); ++i) {
    if (t[i].isNull() || std::isnan(t[i].toDouble())) {
      ++none;
      continue;
    }
    EXPECT_NEAR(t[i].toDouble(), 393.15, 1e-6) << "point " << i;
  }
  return none;
}

// Set 1's temperatures as the hub gives them to a view of the solution `id`: its values (by the
// place get_node_position gives a node), their count and the range shown; read false without them.
struct HubTemperatures {
  double* values = nullptr;
  std::size_t count = 0;
  std::pair<double, double> range;
  bool read = false;
};
HubTemperatures hubTemperaturesOfSet1(unsigned id) {
  HubTemperatures t;
  short components = 0;
  t.read = kvRst::GetResultHub().get_nodal_solution(id, 1, "TEMP", &t.values, t.count, components, t.range);
  return t;
}

}  // namespace

// One cell of each volume kind (written by meshio, imported as the box's mesh) held at 120 degC
// throughout, solved by ccx and by our FrontISTR program, its results exported to VTU: VTK's
// reader finds 120 degC at every node each solver solved, mid-edge nodes among them. Both decks
// write the 27-node hexahedron as a 20-node one: ccx gives its 7 face and volume centres the
// temperature they are held at, our solver program, solving nothing there, writes 0 for them,
// which went out as 0 K at those nodes; they now have no value (NaN). So has a point that no cell
// holds at all, left over beside a cell, and so have the two points of a line cell of their own
// beside it, which the solid part's solver mesh leaves out: ccx gives them the temperature they
// are held at, our program wrote 0 for them, which went out as 0 K.
TEST_F(StudySolveTest, ExportedTemperaturesOfEachKindShowNoValueAtNodesNoSolvedElementHolds) {
  const std::string meshFile = boxHeldAt120C();
  ASSERT_FALSE(meshFile.empty());
  struct Kind {
    const char* name;
    int nodes, unsolved;     // unsolved: the nodes our FrontISTR program's mesh holds in no element
    const char* beside = "";  // one_cell.py's "stray" point or "loose" line beside the cell
  };
  const Kind kinds[] = {{"tetra", 4, 0},  {"tetra10", 10, 0},    {"wedge", 6, 0},        {"wedge15", 15, 0},
                        {"hexahedron", 8, 0}, {"hexahedron20", 20, 0}, {"hexahedron27", 27, 7},
                        {"hexahedron", 9, 1, "stray"}, {"hexahedron27", 28, 8, "stray"},
                        {"hexahedron", 10, 2, "loose"}, {"hexahedron27", 29, 9, "loose"}};
  for (const Kind& k : kinds) {
    const QJsonObject written =
        femtest::runPythonJson("one_cell.py", {QString::fromStdString(meshFile), k.name, "forward", k.beside});
    ASSERT_EQ(written[k.name].toInt(), 1) << k.name;
    for (const bool front : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + " " + k.beside + (front ? " FrontISTR" : " ccx"));
      console.errors.clear();
      group->importFEMesh(folder());
      ASSERT_TRUE(console.errors.empty()) << errors();
      ASSERT_EQ(group->Nodes.get_value(), k.nodes);
      ASSERT_EQ(group->check_input(), Interface::Valid) << errors();
      solveByCcxOrFrontIstr(front, 21);
      if (HasFatalFailure()) return;
      ASSERT_TRUE(readStudyResults(front)) << errors();
      // The range a view shows is the held temperature alone.
      const HubTemperatures shown = hubTemperaturesOfSet1(solution->getObjectId());
      ASSERT_TRUE(shown.read);
      EXPECT_NEAR(shown.range.first, 393.15, 1e-6);
      EXPECT_NEAR(shown.range.second, 393.15, 1e-6);
      const fs::path out = femtest::freshFolder(std::string("kinds heated ") + k.name + (front ? " front" : " ccx"));
      ASSERT_FALSE(exportedFirstSet(out, "heated").empty());
      const QJsonObject points =
          femtest::runPythonJson("vtu_points.py", {QString::fromStdString((out / "heated_00001.vtu").string())});
      const QJsonArray t = points["TEMP"].toArray();
      ASSERT_EQ(t.size(), k.nodes) << QJsonDocument(points).toJson().toStdString();
      EXPECT_EQ(pointsWithoutAValueOthersAt120C(t), front ? k.unsolved : 0);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}

// One hexahedron beside a point that no cell holds, or beside a line cell of its own (written by
// meshio, imported as the box's mesh), moved by 1 mm along x over its whole body in a static
// study solved by our FrontISTR program. The point takes no equations unless a spring's own node
// set names it, and our program writes 0 there, which showed as a displacement of 0 beside cells
// that all moved 1 mm (the VTU export's 0, the range shown from 0); it now has no value. So do
// the line's points: the mesh of a solid part holds its volumes alone, and no element holds
// them there. A spring over the whole body does not hold them: the deck writes the body's group
// as its elements.
TEST_F(StudySolveTest, AStructuralRunShowsNoDisplacementAtAPointNoElementHolds) {
  const double d = 0.001;
  useSystem(1);
  Fem::FemPart* box = meshedBox(2.0, 2.0, 2.0, 1.0);
  ASSERT_FALSE(HasFailure());
  Fem::FemBCDisplacement* move = hold("Move", box, "Body1", {0, 1, 2});
  ASSERT_NE(move, nullptr);
  move->DisplacementX.set_value(d);
  auto* spring = addCondition<Fem::FemBCSpring>("Fem::FemBCSpring", "Spring", box, "Body1");
  ASSERT_NE(spring, nullptr);
  spring->SpringConstant.set_value(60.0);
  const std::string meshFile = file("Mesh" + std::to_string(box->getObjectId()) + ".vtu");
  struct Beside {
    const char* what;  // one_cell.py's argument
    int points, unheld;
  };
  for (const Beside& beside : {Beside{"stray", 9, 1}, Beside{"loose", 10, 2}})
  for (const bool springHeld : {false, true}) {
    SCOPED_TRACE(std::string(beside.what) + (springHeld ? ", a spring over the body" : ", no spring"));
    ASSERT_EQ(femtest::runPythonJson("one_cell.py", {QString::fromStdString(meshFile), "hexahedron", beside.what})["hexahedron"].toInt(), 1);
    if (springHeld) spring->unsuppress();
    else spring->suppress();
    console.errors.clear();
    group->importFEMesh(folder());
    ASSERT_TRUE(console.errors.empty()) << errors();
    ASSERT_EQ(group->Nodes.get_value(), beside.points);
    ASSERT_EQ(group->check_input(), Interface::Valid) << errors();
    ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(true));
    ASSERT_TRUE(readStudyResults(true)) << errors();
    const fs::path out =
        femtest::freshFolder(std::string(beside.what) + " point moved" + (springHeld ? " spring" : ""));
    ASSERT_FALSE(exportedFirstSet(out, "moved").empty());
    const QJsonObject points =
        femtest::runPythonJson("vtu_points.py", {QString::fromStdString((out / "moved_00001.vtu").string())});
    const QJsonArray u = points["U"].toArray();
    ASSERT_EQ(u.size(), beside.points) << QJsonDocument(points).toJson().toStdString();
    int none = 0;
    for (int i = 0; i < u.size(); ++i) {
      if (u[i].isNull()) ++none;
      else EXPECT_NEAR(u[i].toDouble(), d, 1e-9) << "point " << i;
    }
    EXPECT_EQ(none, beside.unheld);
    // The range a view shows is the cells' displacement alone.
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    std::pair<double, double> range;
    ASSERT_TRUE(kvRst::GetResultHub().get_nodal_solution(solution->getObjectId(), 1, "U", &values, count, components, range));
    EXPECT_NEAR(range.first, d, 1e-9);
    EXPECT_NEAR(range.second, d, 1e-9);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// Our FrontISTR program writes 0 at the 7 centres of a 27-node hexahedron, which its mesh holds as
// a 20-node one: the hub holds no value there for any of its readers (the shown range and the
// per-set extremes, a probe summing its nodes' values by id), the held 393.15 K at every other
// node, after the run and when the stored project reads the run's file again.
TEST_F(StudySolveTest, FrontIstrValuesAtNodesNoSolvedElementHoldsAreNoneForEveryReaderOfTheHub) {
  const std::string meshFile = boxHeldAt120C();
  ASSERT_FALSE(meshFile.empty());
  ASSERT_EQ(femtest::runPythonJson("one_cell.py", {QString::fromStdString(meshFile), "hexahedron27"})["hexahedron27"].toInt(), 1);
  group->importFEMesh(folder());
  ASSERT_EQ(group->Nodes.get_value(), 27);
  ASSERT_EQ(group->check_input(), Interface::Valid) << errors();
  solveByCcxOrFrontIstr(true, 21);
  if (HasFatalFailure()) return;
  const auto expectNoValueAtTheCentres = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_TRUE(readStudyResults(true)) << errors();
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    const unsigned id = solution->getObjectId();
    const HubTemperatures shown = hubTemperaturesOfSet1(id);
    ASSERT_TRUE(shown.read);
    const double* values = shown.values;
    const std::size_t count = shown.count;
    ASSERT_EQ(count, 27u);
    EXPECT_NEAR(shown.range.first, 393.15, 1e-6);
    EXPECT_NEAR(shown.range.second, 393.15, 1e-6);
    std::vector<unsigned> sets;
    std::vector<double> times, minima, maxima;
    ASSERT_TRUE(hub.getStepMinMaxFromResult(id, "TEMP", sets, times, minima, maxima));
    ASSERT_GT(minima.size(), 1u);
    EXPECT_NEAR(minima[1], 393.15, 1e-6);
    EXPECT_NEAR(maxima[1], 393.15, 1e-6);
    int none = 0;
    for (unsigned node = 1; node <= 27; ++node) {
      std::size_t at = 0;
      if (!hub.get_node_position(id, 1, node, at) || at >= count || std::isnan(values[at])) {
        ++none;
        continue;
      }
      EXPECT_NEAR(values[at], 393.15, 1e-6) << "node " << node;
    }
    EXPECT_EQ(none, 7);
    hub.removeByObjId(id);
  };
  expectNoValueAtTheCentres("solved");
  const std::string stored = application + "/held hexahedron.kvdb";
  ASSERT_TRUE(saveAs(stored));
  ASSERT_TRUE(reopenedTheStudy(stored)) << errors();
  ASSERT_TRUE(solution->isSolved()) << solution->getSolvedState() << errors();
  expectNoValueAtTheCentres("reopened");
  // The results of the reopened project exported to VTU, as VTK's reader reads them: no value at
  // the 7 centres, the held temperature at every other point.
  ASSERT_TRUE(readStudyResults(true)) << errors();
  const fs::path out = femtest::freshFolder("held hexahedron reopened");
  ASSERT_FALSE(exportedFirstSet(out, "reopened").empty());
  const QJsonObject points =
      femtest::runPythonJson("vtu_points.py", {QString::fromStdString((out / "reopened_00001.vtu").string())});
  const QJsonArray t = points["TEMP"].toArray();
  ASSERT_EQ(t.size(), 27) << QJsonDocument(points).toJson().toStdString();
  EXPECT_EQ(pointsWithoutAValueOthersAt120C(t), 7);
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
}

namespace {

/// The whole of a project file as h5dump lists it (groups, attributes, datasets), without its
/// first line, which names the file.
std::string wholeDumpOf(const std::string& file) {
  std::istringstream in(femstand::h5dump({QString::fromStdString(file)}));
  std::string line, text;
  std::getline(in, line);
  while (std::getline(in, line)) text += line + "\n";
  return text;
}

/// Where two texts differ, as diff shows it (empty where they are the same).
std::string differenceOf(const std::string& first, const std::string& second) {
  if (first == second) return {};
  // The running test's own folder: the round trips of other tests may compare beside it.
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const fs::path folder =
      femtest::freshFolder(std::string("difference ") + info->test_suite_name() + "." + info->name());
  femtest::writeText((folder / "first").string(), first);
  femtest::writeText((folder / "second").string(), second);
  const femtest::ToolResult diff = femtest::runTool(
      "/usr/bin/diff", {"-u", QString::fromStdString((folder / "first").string()), QString::fromStdString((folder / "second").string())});
  return diff.out.empty() ? "(differ)" : diff.out;
}

/// A shape file's text without the flags of its parts (the lines of seven binary digits), which
/// tell also what the session checked of each; any other text as it stands.
std::string withoutShapeFlags(const std::string& text) {
  static const std::regex flags("^[01]{7}$");
  std::istringstream in(text);
  std::string line, kept;
  while (std::getline(in, line))
    if (!std::regex_match(line, flags)) kept += line + "\n";
  return kept;
}

/// A deck file's text without the line that dates it ("** translator on …").
std::string undatedDeck(const fs::path& file) {
  std::istringstream in(femtest::fileText(file.string()));
  std::string line, text;
  while (std::getline(in, line))
    if (line.rfind("** translator on ", 0) != 0) text += line + "\n";
  return text;
}

}  // namespace

class StudyRoundTripTest : public StudySolveTest {
 protected:
  /// The touching boxes of `touchingBoxes`, their contact frictional, B's base its master side.
  TouchingBoxes boxesInFrictionalContact() {
    TouchingBoxes t = touchingBoxes();
    if (!t.contact) return t;
    t.contact->ContactType.set_value(2L);
    t.contact->MasterGeometry.set_values_no_event({t.b}, {t.baseOfB});
    t.contact->TargetGeometry.set_values_no_event({t.a}, {t.topOfA});
    return t;
  }
  /// Each material library of the session written to its own material file "<name>.xml" in `folder`.
  static void exportMaterialLibraries(const fs::path& folder) {
    fs::create_directories(folder);
    for (Obj::Project* library : Obj::Application::_pcSingleton->get_projects(kvCAE::DOC_MATERIAL)) {
      const fs::path file = folder / (library->getInternalName() + ".xml");
      EXPECT_TRUE(dynamic_cast<Fem::ProjectMaterial&>(*library).exportToFile(QString::fromStdString(file.string())))
          << file;
    }
  }
  /// The values of `before` that the project holds otherwise now, one line each.
  std::string valuesChangedSince(const std::map<unsigned int, std::map<std::string, std::string>>& before) const {
    const auto now = femstand::valuesOfEveryObject(*project);
    std::ostringstream changed;
    for (const auto& [id, values] : before) {
      const auto found = now.find(id);
      for (const auto& [name, value] : values) {
        const std::string back = found == now.end() ? "(no object)"
                                 : found->second.count(name) ? found->second.at(name)
                                                             : "(none)";
        if (back != value) changed << values.at("(name)") << "." << name << ": " << value << " -> " << back << "\n";
      }
    }
    return changed.str();
  }
  /// Writes the decks of `solvers` and each material library's own file, saves the project, opens
  /// it again, lets `showAgain` show its results again, saves it under another name and writes the
  /// decks and the material files again: every value of every object reads back as it was, the two
  /// project files are the same to h5dump, the material and shape files kept beside each are the
  /// same (but for the flags of a shape's parts, which record what was checked of them in the
  /// session), and so are the material files and the decks (but for the line that dates a deck).
  /// The files of the first deck hold each of `cards` (in any case).
  void expectTheSameFileAndDeckAgain(const std::function<void()>& showAgain, const std::vector<std::string>& cards = {},
                                     const std::vector<std::string_view>& solvers = {"CalculiX"}) {
    const fs::path decks = fs::path(application) / "decks";
    for (const std::string_view solver : solvers)
      for (const char* side : {"before", "after"}) fs::create_directories(decks / side / solver);
    markReady();
    for (const std::string_view solver : solvers)
      ASSERT_TRUE(exportDeck(solver, decks / "before" / solver)) << solver << errors();
    std::string deck;
    for (const auto& entry : fs::directory_iterator(decks / "before" / solvers.front()))
      deck += femtest::fileText(entry.path().string());
    const QString upper = QString::fromStdString(deck).toUpper();
    for (const std::string& card : cards)
      EXPECT_TRUE(upper.contains(QString::fromStdString(card).toUpper())) << card << "\n" << deck;
    const std::string first = application + "/first.kvdb", second = application + "/second.kvdb";
    const auto values = femstand::valuesOfEveryObject(*project);
    exportMaterialLibraries(decks / "before");
    ASSERT_TRUE(saveAs(first));
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    ASSERT_TRUE(reopenedTheStudy(first)) << errors();
    showAgain();
    if (HasFatalFailure()) return;
    EXPECT_EQ(valuesChangedSince(values), "");
    ASSERT_TRUE(saveAs(second));
    EXPECT_EQ(differenceOf(wholeDumpOf(first), wholeDumpOf(second)), "");
    // The files kept beside each project file: its material file and its shapes.
    std::set<fs::path> kept;
    for (const std::string& file : {first, second}) {
      const fs::path beside = fs::path(file).replace_extension();
      for (const char* folder : {"MAT", "SHAPE"})
        if (fs::is_directory(beside / folder))
          for (const auto& entry : fs::directory_iterator(beside / folder)) kept.insert(fs::path(folder) / entry.path().filename());
    }
    EXPECT_FALSE(kept.empty());
    for (const fs::path& name : kept) {
      SCOPED_TRACE(name.string());
      EXPECT_EQ(differenceOf(withoutShapeFlags(femtest::fileText((fs::path(first).replace_extension() / name).string())),
                             withoutShapeFlags(femtest::fileText((fs::path(second).replace_extension() / name).string()))),
                "");
    }
    exportMaterialLibraries(decks / "after");
    for (const auto& entry : fs::directory_iterator(decks / "before"))
      if (entry.is_regular_file()) {
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(femtest::fileText(entry.path().string()),
                  femtest::fileText((decks / "after" / entry.path().filename()).string()));
      }

    markReady();
    for (const std::string_view solver : solvers) {
      SCOPED_TRACE(solver);
      const fs::path before = decks / "before" / solver, after = decks / "after" / solver;
      ASSERT_TRUE(exportDeck(solver, after)) << errors();
      std::set<std::string> names;
      for (const fs::path& side : {before, after})
        for (const auto& entry : fs::directory_iterator(side)) names.insert(entry.path().filename().string());
      ASSERT_FALSE(names.empty());
      for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::exists(before / name) && fs::exists(after / name));
        EXPECT_EQ(differenceOf(undatedDeck(before / name), undatedDeck(after / name)), "");
      }
    }
  }

  /// Saves the project, turns copies of the file into what earlier writers of ours wrote for it
  /// (earlier_writer.py: texts marked ASCII, members that were not kept yet left out), and opens
  /// each, letting `showAgain` show its results: each opens with the warnings and errors of the
  /// file as written today and no other, and saved again gives today's file.
  void expectEarlierFormsOpenAsToday(const std::function<void()>& showAgain) {
    struct Form {
      const char* name;
      std::vector<const char*> steps;  // earlier_writer.py's forms, in turn
    };
    const char* beforeTheSolverState = "no-RunSolvedState@Fem::FemSolution";
    const char* beforeTheExcitation =
        "no-TimeSolver+Excitation+ExcitationFrequency+ExcitationWidth@Fem::FemStudySettings";
    const Form forms[] = {
        {"texts marked ASCII", {"ascii-texts"}},
        {"no run solved state", {beforeTheSolverState}},
        {"no time solver or excitation", {beforeTheExcitation}},
        {"all of them", {"ascii-texts", beforeTheSolverState, beforeTheExcitation}}};
    markReady();
    const std::string today = application + "/today.kvdb";
    ASSERT_TRUE(saveAs(today));
    std::vector<std::string> earlier;
    for (std::size_t i = 0; i < std::size(forms); ++i) {
      earlier.push_back(application + "/earlier " + std::to_string(i) + ".kvdb");
      ASSERT_TRUE(saveAs(earlier.back()));
    }
    // The file as written today, opened and saved again.
    const auto openAndSaveAgain = [&](const std::string& file, const std::string& again) {
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
      console.warnings.clear();
      console.errors.clear();
      EXPECT_TRUE(reopenedTheStudy(file)) << errors();
      if (!solution) return std::vector<std::string>{"no solution"};
      std::vector<std::string> said = console.warnings;
      said.insert(said.end(), console.errors.begin(), console.errors.end());
      showAgain();
      EXPECT_TRUE(saveAs(again));
      return said;
    };
    const std::vector<std::string> saidToday =
        openAndSaveAgain(today, application + "/today again.kvdb");
    if (HasFatalFailure()) return;
    const std::string dumpToday = wholeDumpOf(application + "/today again.kvdb");
    for (std::size_t i = 0; i < std::size(forms); ++i) {
      SCOPED_TRACE(forms[i].name);
      for (const char* step : forms[i].steps)
        EXPECT_GT(femtest::toEarlierWritersForm(earlier[i], step), 0) << step;
      const std::string again = application + "/earlier again " + std::to_string(i) + ".kvdb";
      const std::vector<std::string> said = openAndSaveAgain(earlier[i], again);
      if (HasFatalFailure()) return;
      EXPECT_EQ(said, saidToday);
      EXPECT_EQ(wholeDumpOf(again), dumpToday);
    }
  }

  /// The pulled box of three load steps solved by ccx, its result and probe shown at step 2;
  /// then `roundTrip` with what shows the reopened results again: the solution solved, the
  /// result and probe at step 2, showing the same times once the sets are read and both
  /// evaluated, as the user shows them after opening the project.
  void withTheSolvedPulledBoxShownAtStep2(
      const std::function<void(const std::function<void()>& showAgain)>& roundTrip) {
    const PulledRun run = solvedPulledBoxWithResultAndProbe();
    const auto [rise, probe, frd] = run;
    ASSERT_TRUE(rise && probe);
    showPulledRunAt(run, 2);
    const std::string shown = rise->getResultTimeFreq(), probed = probe->getResultTimeFreq();
    roundTrip([&, frd = frd] {
      EXPECT_EQ(solution->getSolvedState(), 28);
      const auto [r, p] = resultAndProbeOfSolution();
      ASSERT_TRUE(r && p);
      EXPECT_EQ(r->SetNumber.get_value(), 2L);
      EXPECT_EQ(p->SetNumber.get_value(), 2L);
      for (unsigned set = 1; set <= 3; ++set)
        ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, set));
      r->SetIsEvaluated(true);
      p->SetIsEvaluated(true);
      r->loadGphEditorDataIfNeed();
      EXPECT_EQ(r->getResultTimeFreq(), shown);
      EXPECT_EQ(p->getResultTimeFreq(), probed);
    });
  }
};

// A pulled box of three load steps solved by ccx, a result and a probe shown at step 2: the
// reopened solution is solved, its result and probe show the same times once shown again, and the
// file saved again and the deck are those of before.
TEST_F(StudyRoundTripTest, ASolvedProjectSavedOpenedAndSavedAgainGivesTheSameFileAndDeck) {
  withTheSolvedPulledBoxShownAtStep2(
      [&](const std::function<void()>& showAgain) { expectTheSameFileAndDeckAgain(showAgain); });
}

// The same project in the forms earlier writers gave its file: each opens solved, its result and
// probe showing the same times, as the file of today does.
TEST_F(StudyRoundTripTest, ASolvedProjectInTheFormsOfEarlierWritersOpensAsToday) {
  withTheSolvedPulledBoxShownAtStep2(
      [&](const std::function<void()>& showAgain) { expectEarlierFormsOpenAsToday(showAgain); });
}

// Two boxes in frictional contact, one of a material of the user's own, the other of the
// library's steel: the file saved again and the deck are those of before.
TEST_F(StudyRoundTripTest, AContactProjectSavedOpenedAndSavedAgainGivesTheSameFileAndDeck) {
  const auto [a, b, topOfA, baseOfB, contact] = boxesInFrictionalContact();
  ASSERT_TRUE(contact && !HasFailure());
  Fem::MaterialObject* own = addElasticMaterial("My alloy", 7e10, 0.33, 2700.0);
  ASSERT_NE(own, nullptr);
  b->Material.set_valueId_no_event(own->getObjectId());
  a->Material.set_valueId_no_event(steel->getObjectId());
  expectTheSameFileAndDeckAgain([] {}, {"*Contact Pair", "** My alloy"}, {"CalculiX", "FrontISTR", "Abaqus"});
}

// A box pulled by a load of its step table over five steps and meshed finer on its top by a
// sizing control, beside an imported cylinder (the file keeps its shape) meshed at the group's
// size: the file saved again, with both meshes, and the deck are those of before.
TEST_F(StudyRoundTripTest, AMeshedProjectOfStepTablesAndMeshControlsSavedOpenedAndSavedAgainGivesTheSameFileAndDeck) {
  useSystem(1);
  settings->NumberOfSteps.set_value(5L);
  Fem::FemPart* box = addPart(BRepPrimAPI_MakeBox(0.5, 0.5, 2.0).Shape(), "Box");
  Fem::FemPart* rod = addPart(BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(2.0, 0.0, 0.0), gp_Dir(0, 0, 1)), 0.25, 1.0).Shape(), "Rod");
  rod->Source.set_value_no_event("rod.step");
  auto* sizing = dynamic_cast<Fem::FemMeshSizing*>(project->add_object("Fem::FemMeshSizing", "Top cells"));
  ASSERT_NE(sizing, nullptr);
  group->addObject(sizing);
  sizing->Geometry.set_value(box, "Face6");  // the top
  sizing->MaximumSize.set_value(0.2);
  meshAll(0.5);
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()) && group->isPartMeshed(rod->getObjectId())) << errors();
  const double force[6] = {0.0, 250.0, 1000.0 / 3.0, -0.1, 1e-7, 1234.5678901234567};
  pullByStep(box, 2.0, force);
  ASSERT_FALSE(HasFailure());
  hold("Rod base", rod, faceAt(rod, 2, 0.0), {0, 1, 2});
  expectTheSameFileAndDeckAgain([] {}, {"** Step-5 ", "*Cload", "** BC Name: Rod base"});
}

// A held and pulled box in studies of two load steps of their own step types (static then
// buckling, two frequency steps of a modal study), then heated in two heat-transfer steps of a
// thermal study: the file saved again and the deck are those of before, for each.
TEST_F(StudyRoundTripTest, StudiesOfEachKindSavedOpenedAndSavedAgainGiveTheSameFileAndDeck) {
  useSystem(1);
  settings->NumberOfSteps.set_value(2L);
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  rollersAndTopPull(box, 2.0, 1000.0);
  const unsigned int boxId = box->getObjectId();
  const struct {
    long physics, analysis, firstStep, secondStep;  // the steps' types: 0 static, 1 frequency, 2 buckle, 7 heat
    const char* card;
  } kinds[] = {{0L, 0L, 0L, 2L, "*BUCKLE"}, {0L, 2L, 1L, 1L, "*FREQUENCY"}, {1L, 0L, 7L, 7L, "*HEAT TRANSFER"}};
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.card);
    project->PhysicsType.set_value(kind.physics);
    project->AnalysisType.set_value(kind.analysis);
    settings->CurrentStep.set_value(1L);
    settings->StudyType.set_value(kind.firstStep);
    settings->CurrentStep.set_value(2L);
    settings->StudyType.set_value(kind.secondStep);
    if (kind.physics == 1L) {
      // The structural conditions go; the settings stay.
      const std::vector<Obj::ProjectObject*> members = study->Member.get_values();
      for (Obj::ProjectObject* member : members)
        if (dynamic_cast<Fem::FemConditionBase*>(member)) {
          study->Member.delete_value(member);
          member->suppress();
        }
      addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot top", box, faceAt(box, 2, 2.0))
          ->Temperature.set_value(120.0);
      addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold base", box, faceAt(box, 2, 0.0))
          ->Temperature.set_value(20.0);
    }
    fs::remove_all(fs::path(application) / "decks");
    expectTheSameFileAndDeckAgain([] {}, {kind.card});
    if (HasFatalFailure()) return;
    box = dynamic_cast<Fem::FemPart*>(project->get_object(boxId));
    ASSERT_NE(box, nullptr);
  }
}

namespace {

/// A kind of cells a block is remeshed with (block_of_kind.py's name), on a regular grid or with
/// its inner nodes moved off it, and how near ccx and our FrontISTR program come on it: of the
/// largest displacement, of the largest stress and strain at the nodes (0: not compared), of the
/// frequencies, and of the spread of the temperatures under a film and under a flux.
struct BlockKind {
  const char* name;
  bool distorted;
  double displacements, stresses, frequencies, film, flux;
};
// Where the two part, by formulation (measured on the clamped block of the test below):
// - ccx integrates the 6-node wedge (C3D6) at the triangle's centre alone, two points in all, where
//   our program's three-point triangle is exact for a straight prism: a single wedge clamped at one
//   end has a mode of no energy by ccx (its tip moves by 2e13 under a unit load, a numpy stiffness
//   at the centre alone singular alike, the exact one giving 0.03), so the two part by up to 16 %
//   of the largest displacement on a coarse block;
// - the 15-node wedge (C3D15, 9 points against our 18, exact to degree 4) by 5e-4;
// - ccx extrapolates the stresses from its integration points to the nodes where our program takes
//   the strains at the nodes themselves: the same on a grid of parallelepipeds of hexahedra, up to
//   4.6 % (8 nodes) and 1 % (20 nodes) of the largest stress where the inner nodes are moved, 12 %
//   on 15-node wedges (compared there within 6 %, 1.5 % and 15 %), past any bound on 6-node ones; a
//   uniform stress both give exactly on every kind;
// - the same integration of heat conduction on wedges: 0.3 % of the spread of the temperatures
//   under a flux on 6-node wedges, and under a film 11 %, ccx's coldest node 13 degC below air at
//   20 degC (no temperature of a steady body warmed at 100 degC and cooled by that air lies
//   outside the two; ours keep within them); 3 % and 1.4e-4 on 15-node wedges.
constexpr BlockKind kBlockKinds[] = {
    {"hexahedron", false, 2e-5, 1e-4, 1e-4, 1e-4, 1e-4},   {"hexahedron", true, 2e-5, 0.06, 1e-4, 1e-4, 1e-4},
    {"hexahedron20", false, 2e-5, 1e-4, 1e-4, 1e-4, 1e-4}, {"hexahedron20", true, 2e-5, 0.015, 1e-4, 1e-4, 1e-4},
    {"wedge", false, 0.2, 0.0, 0.1, 0.15, 5e-3},           {"wedge", true, 0.2, 0.0, 0.1, 0.15, 5e-3},
    {"wedge15", false, 1e-3, 0.15, 2e-3, 4e-2, 5e-4},       {"wedge15", true, 1e-3, 0.15, 2e-3, 4e-2, 5e-4}};

}  // namespace

// One block of 8- and 20-node hexahedra and 6- and 15-node wedges (its mesh imported, on a regular
// grid and with its inner nodes moved off it), each load alone, solved by ccx and by our FrontISTR
// program: the displacements agree node by node, and the stresses and strains at the nodes where
// the two recover them alike (kBlockKinds says where they part and why); our reactions summed over
// the support balance the load, ccx's too where the load holds no node of the support (ccx's
// nodal forces there leave out the shares of the load the support's own nodes take); on rollers
// and pressed on its top the block's stress is -p along z at every node by both. A load (a
// temperature among them) written at another scale, sign or side by one deck, or a field or
// reaction read at another scale (as the shear strains, which FrontISTR writes as angles), parts
// them.
TEST_F(StudySolveTest, EachLoadOnABlockOfHexahedraOrWedgesGivesTheSameFieldsByCcxAndByOurFrontIstrProgram) {
  const double a = 0.4, b = 0.3, L = 1.2, p = 2e5;
  useSystem(1);
  Fem::FemPart* block = meshedBox(a, b, L, 0.3);
  ASSERT_NE(block, nullptr);
  keepMeshFiles(block);
  const double weight = kRho * 9.807 * a * b * L;  // the model's standard gravity
  steelExpands(1.2e-5);
  struct Case {
    const char* what;
    std::function<void()> load;
    std::array<double, 3> reaction;  ///< the support's, the closed form; a NaN first: not summed
    bool supportTakesLoad;           ///< some of the load on nodes of the support
    /// The stresses and strains compared on every kind where kBlockKinds compares them; false: on
    /// regular grids of hexahedra alone (a heated block clamped at its base is stressed without
    /// bound at the base's edges and corners, where the two recoveries part by 2 % on distorted
    /// 20-node hexahedra and 46 % on 15-node wedges, measured).
    bool recoveredAlike = true;
  };
  const double none = std::nan("");
  const std::vector<Case> cases = {
      {"clamped, pressure on a side",
       [&] {
         addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0));
         addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", block, faceAt(block, 0, a))->NormalPressure.set_value(p);
       },
       {p * b * L, 0.0, 0.0}, true},
      {"clamped, force on the top",
       [&] {
         addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0));
         auto* f = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull", block, faceAt(block, 2, L));
         Obj::PropertyBCForce* c[] = {&f->ForceX, &f->ForceY, &f->ForceZ};
         const double v[] = {3000.0, -2000.0, 10000.0};
         for (int k = 0; k < 3; ++k) {
           c[k]->setLoadValueType_NoEvent(kvGph::Constant);
           c[k]->set_value(v[k]);
         }
       },
       {-3000.0, 2000.0, -10000.0}, false},
      {"clamped, gravity",
       [&] {
         addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0));
         addToStudy<Fem::FemEarthGravity>("Fem::FemEarthGravity", "Weight")->Direction.set_value(2L);  // +y
       },
       {0.0, -weight, 0.0}, true},
      {"clamped, heated by 100 K",
       [&] {
         addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0));
         startOnAllBodies()->InitialTemperature.set_value(celsius(20.0));
         addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", block, "Body1")->Temperature.set_value(celsius(120.0));
       },
       {0.0, 0.0, 0.0}, true, false},
      {"on rollers, pressed on the top",
       [&] {
         onRollers(block);
         addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", block, faceAt(block, 2, L))->NormalPressure.set_value(p);
       },
       {none, 0.0, 0.0}, true},
  };
  static const char* const names[] = {"U",     "V",     "W",     "SIG00", "SIG11", "SIG22", "SIG01",
                                      "SIG12", "SIG02", "SIGVM", "EPS00", "EPS11", "EPS22", "EPS01",
                                      "EPS12", "EPS02", "RFX",   "RFY",   "RFZ"};
  constexpr int kFields = int(std::size(names)), kStresses = 3, kStrains = 10, kReactions = 16;
  const auto rangeOf = [](int field) { return field < kStresses ? 0 : field < kStrains ? 1 : 2; };
  int pairs = 0;
  for (const BlockKind& kind : kBlockKinds) {
    ASSERT_TRUE(remeshedAs(block, kind.name, kind.distorted, 2, 2, 4, a * b * L));
    const KMESHDataMesh* data = group->getKMeshByPartId(block->getObjectId())->get_data_mesh();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + (kind.distorted ? " distorted, " : ", ") + c.what);
      clearStudy();
      c.load();
      ASSERT_FALSE(HasFatalFailure());
      std::map<unsigned, std::array<double, kFields>> fields[2];
      std::array<double, 3> reaction[2] = {};
      for (const bool front : {false, true}) {
        SCOPED_TRACE(front ? "FrontISTR" : "ccx");
        ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
        ASSERT_TRUE(readStudyResults(front));
        for (int k = 0; k < kFields; ++k) {
          const std::map<unsigned, double> v = nodalById(1, names[k]);
          ASSERT_FALSE(v.empty()) << names[k];
          for (const auto& [id, value] : v) fields[front][id][k] = value;
        }
        kvRst::GetResultHub().removeByObjId(solution->getObjectId());
        for (const auto& [id, f] : fields[front]) {
          const KMDataMeshNode* n = data->get_node_by_id(id);
          ASSERT_NE(n, nullptr) << id;
          if (std::abs(n->Z()) < 1e-9)
            for (int k = 0; k < 3; ++k) reaction[front][k] += f[kReactions + k];
          if (std::isnan(c.reaction[0])) {
            // A uniform stress, -p along z, and the strain of it.
            const double sigma[6] = {0, 0, -p, 0, 0, 0}, lateral = kNu * p / kE, eps[6] = {lateral, lateral, -p / kE, 0, 0, 0};
            for (int k = 0; k < 6; ++k) {
              EXPECT_NEAR(f[kStresses + k], sigma[k], 1e-4 * p) << names[kStresses + k] << " of node " << id;
              EXPECT_NEAR(f[kStrains + k], eps[k], 1e-4 * p / kE) << names[kStrains + k] << " of node " << id;
            }
          }
        }
      }
      ++pairs;
      if (!std::isnan(c.reaction[0]))
        for (int k = 0; k < 3; ++k) {
          EXPECT_NEAR(reaction[1][k], c.reaction[k], 1e-6 * p * b * L) << names[kReactions + k] << " summed, ours";
          if (!c.supportTakesLoad) {
            EXPECT_NEAR(reaction[0][k], c.reaction[k], 1e-5 * p * b * L) << names[kReactions + k] << " summed, ccx";
          }
        }
      ASSERT_EQ(fields[1].size(), fields[0].size());
      double largest[3] = {};
      for (const auto& [id, f] : fields[0])
        for (int k = 0; k < kReactions; ++k) largest[rangeOf(k)] = std::max(largest[rangeOf(k)], std::abs(f[k]));
      int differing = 0;
      for (const auto& [id, f] : fields[0]) {
        const auto theirs = fields[1].find(id);
        ASSERT_NE(theirs, fields[1].end()) << "node " << id;
        for (int k = 0; k < kReactions; ++k) {
          double tolerance = k < kStresses ? kind.displacements : kind.stresses;
          if (k >= kStresses && !c.recoveredAlike && tolerance > 1e-4) tolerance = 0.0;
          if (tolerance > 0 && std::abs(theirs->second[k] - f[k]) > tolerance * largest[rangeOf(k)] && ++differing <= 5)
            ADD_FAILURE() << names[k] << " of node " << id << ": ccx " << f[k] << ", ours " << theirs->second[k]
                          << " (largest " << largest[rangeOf(k)] << ")";
        }
      }
      EXPECT_EQ(differing, 0);
    }
  }
  EXPECT_EQ(pairs, 40);
}

// The block of the test above clamped at its base in a modal study, of each kind of cells: the
// first six frequencies agree by ccx and by our FrontISTR program, to the five digits our log
// prints on hexahedra of 8 and 20 nodes; by formulation (kBlockKinds) within 0.15 % on 15-node
// wedges and 8 % on 6-node ones, ccx's lower (measured).
TEST_F(StudySolveTest, TheModesOfABlockOfHexahedraOrWedgesAreTheSameByCcxAndByOurFrontIstrProgram) {
  const double a = 0.4, b = 0.3, L = 1.2;
  const unsigned modes = 6;
  useSystem(1);
  project->AnalysisType.set_value(2L);  // modal
  settings->NumberOfModes.set_value(long(modes));
  Fem::FemPart* block = meshedBox(a, b, L, 0.3);
  ASSERT_NE(block, nullptr);
  keepMeshFiles(block);
  for (const BlockKind& kind : kBlockKinds) {
    SCOPED_TRACE(std::string(kind.name) + (kind.distorted ? " distorted" : ""));
    ASSERT_TRUE(remeshedAs(block, kind.name, kind.distorted, 2, 2, 4, a * b * L));
    clearStudy();
    addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base", block, faceAt(block, 2, 0.0));
    ASSERT_NO_FATAL_FAILURE(expectTheSameFrequenciesByCcxAndByOurFrontIstrProgram(modes, kind.frequencies));
  }
}

// The block of 8- and 20-node hexahedra and 6- and 15-node wedges of the tests above, its base held
// at 100 degC, in a steady heat study with a film towards air at 20 degC on a side or a flux into
// a side, solved by ccx and by our FrontISTR program: the temperatures agree node by node (where
// the two part by formulation, kBlockKinds), and ours lie between the air's and the base's under
// the film, at or above the base's under the flux.
TEST_F(HeatStudyTest, EachHeatLoadOnABlockOfHexahedraOrWedgesWarmsItNodeByNodeAlikeByCcxAndByOurFrontIstrProgram) {
  const double a = 0.4, b = 0.3, L = 1.2;
  useSystem(1);
  Fem::FemPart* block = meshedBox(a, b, L, 0.3);
  ASSERT_NE(block, nullptr);
  keepMeshFiles(block);
  struct Case {
    const char* what;
    std::function<void()> load;
    bool film;
  };
  const std::vector<Case> cases = {
      {"a film on a side", [&] { filmOn(block, faceAt(block, 0, a), 500.0, 20.0); }, true},
      {"a flux into a side", [&] { fluxOn(block, faceAt(block, 0, a), 2e4); }, false},
  };
  for (const BlockKind& kind : kBlockKinds) {
    ASSERT_TRUE(remeshedAs(block, kind.name, kind.distorted, 2, 2, 4, a * b * L));
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + (kind.distorted ? " distorted, " : ", ") + c.what);
      std::map<unsigned, double> warmed[2];
      ASSERT_NO_FATAL_FAILURE(warmByCcxAndByOurFrontIstrProgram(block, c.load, warmed));
      for (const auto& [id, t] : warmed[1]) {
        EXPECT_GE(t, (c.film ? celsius(20.0) : celsius(100.0)) - 1e-9) << "node " << id;
        if (c.film) {
          EXPECT_LE(t, celsius(100.0) + 1e-9) << "node " << id;
        }
      }
      expectTheSameTemperatures(warmed, c.film ? kind.film : kind.flux);
    }
  }
}

// A strip of shells L x L/5, imported as 4-node quadrangles and 3-node triangles (and 8- and 6-node
// ones for ccx, our program taking linear shells alone), on a regular grid and with its inner nodes
// moved, clamped at its root and loaded across its face at its tip or by a pressure: our FrontISTR
// program's tip sinks by the cantilever's P L^3 / (3 E I) or q L^4 / (8 E I), or by up to a plate
// strip's 1 - nu^2 of it (the strip's width held from curving across, 0.91; a 1 % slack for the
// mesh), on every kind, and agrees with ccx node by node on the regular grid of quadrangles. Where
// ccx parts by formulation (measured): it turns shells into solids one element thick, its
// incompatible-mode hexahedra 40 % too stiff once the grid is distorted and its 6-node wedges (the
// triangles) locked at 14 to 16 % of the sink under the tip load; its quadratic shells sink within
// the same bounds.
TEST_F(ShellPlateStudyTest, AStripOfShellsOfEachKindClampedAndLoadedSinksAsTheCantileverByCcxAndByOurFrontIstrProgram) {
  useSystem(1);
  const double P = 10.0, w = L / 5, p = P / (L * w), I = w * t * t * t / 12.0;
  Fem::FemPart* plate = meshedShellPlate("Strip", L, w, t, false, L / 10);
  ASSERT_FALSE(HasFailure());
  keepMeshFiles(plate);
  struct Kind {
    const char* name;
    bool distorted, ours, ccxNearTheClosedForm;
  };
  const Kind kinds[] = {{"quad", false, true, true},       {"quad", true, true, false},      {"triangle", false, true, false},
                        {"triangle", true, true, false},   {"quad8", false, false, true},    {"quad8", true, false, true},
                        {"triangle6", false, false, true}, {"triangle6", true, false, true}};
  for (const Kind& kind : kinds) {
    ASSERT_TRUE(remeshedAs(plate, kind.name, kind.distorted, 8, 2, 0, L * w));
    for (const bool pressed : {false, true}) {
      SCOPED_TRACE(std::string(kind.name) + (kind.distorted ? " distorted" : "") + (pressed ? ", pressed" : ", loaded at its tip"));
      clearStudy();
      auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Root", plate, edgeAt(plate, 0, 0.0));
      root->RotationConstraint.set_value(true, true, true);
      if (pressed) {
        addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Press", plate, "Face1")->NormalPressure.set_value(p);
      } else {
        auto* load = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Load", plate, edgeAt(plate, 0, L));
        load->ForceZ.set_value(-P);
        load->setZeroIfBlank();
      }
      const double expected = pressed ? p * w * L * L * L * L / (8.0 * kE * I) : P * L * L * L / (3.0 * kE * I);
      std::map<unsigned, double> sink[2];
      for (const bool front : {false, true}) {
        if (front && !kind.ours) continue;
        SCOPED_TRACE(front ? "FrontISTR" : "ccx");
        ASSERT_NO_FATAL_FAILURE(solveByCcxOrFrontIstr(front));
        ASSERT_TRUE(readStudyResults(front));
        sink[front] = nodalById(1, "W");
        kvRst::GetResultHub().removeByObjId(solution->getObjectId());
        ASSERT_FALSE(sink[front].empty());
        const double tip = -std::min_element(sink[front].begin(), sink[front].end(), [](const auto& x, const auto& y) {
                             return x.second < y.second;
                           })->second;
        if (front || kind.ccxNearTheClosedForm) {
          EXPECT_GE(tip / expected, 0.9);
          EXPECT_LE(tip / expected, 1.0);
        }
      }
      if (!kind.ours || kind.distorted || kind.name != std::string("quad")) continue;
      ASSERT_EQ(sink[1].size(), sink[0].size());
      for (const auto& [id, ccx] : sink[0]) EXPECT_NEAR(sink[1][id], ccx, 0.04 * expected) << "node " << id;
    }
  }
}

// The pulled box of three load steps solved by ccx, beside a folder of coordinate systems of each
// kind (a Cartesian one turned and away from the origin, a cylindrical one at the top face, one
// at global coordinates), results of several kinds shown at their own sets, by time, in the
// user's own colour range or of an expression, and probes of forces and moments at the base:
// every value reads back as it was once they are shown again, and the file saved again and the
// CalculiX and FrontISTR decks are those of before.
TEST_F(StudyRoundTripTest, CoordinateSystemsResultsOfEachKindAndProbesSavedOpenedAndSavedAgainGiveTheSameFileAndDecks) {
  const PulledRun run = solvedPulledBoxWithResultAndProbe();
  ASSERT_TRUE(run.rise && run.probe);
  Fem::FemPart* box = dynamic_cast<Fem::FemPart*>(run.probe->Geometry.objects.front());
  ASSERT_NE(box, nullptr);
  auto* systems = dynamic_cast<Fem::FemCoordinateSystems*>(project->add_object("Fem::FemCoordinateSystems", "Coordinate Systems"));
  ASSERT_NE(systems, nullptr);
  project->setKeyObjects(parts, systems, group, project->getConnections(), study, solution);
  struct System {
    const char* label;
    long type, definedBy;
    double x, y, z;
  };
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6), r = std::sqrt(0.5);
  for (const System& given : {System{"Turned", 0L, 2L, 0.1, -0.4, 0.25}, System{"Ring", 1L, 0L, 0.0, 0.0, 0.0},
                              System{"Plain", 0L, 2L, 0.0, 0.0, 2.0}}) {
    auto* system = dynamic_cast<Fem::FemCoordinateSystem*>(project->add_object("Fem::FemCoordinateSystem", given.label));
    ASSERT_NE(system, nullptr);
    systems->addObject(system);
    system->Type.set_value(given.type);
    system->DefinedBy.set_value(given.definedBy);
    if (given.definedBy == 0L) system->Geometry.set_values_no_event({box}, {faceAt(box, 2, 2.0)});
    system->OriginX.set_value(given.x);
    system->OriginY.set_value(given.y);
    system->OriginZ.set_value(given.z);
    if (std::string(given.label) == "Turned") {
      system->XAxisData.set_value(c, s, 0.0);
      system->YAxisData.set_value(-s * r, c * r, r);
      system->ZAxisData.set_value(s * r, -c * r, r);
      system->PAxisDefinedBy.set_value(4L);
      system->OAxisDefinedBy.set_value(5L);
      system->OAxis.set_value(0L);
    }
  }
  const auto addShown = [&](const char* cls, const char* label, long type) {
    auto* result = dynamic_cast<Fem::FemResultObject*>(project->add_object(cls, label));
    EXPECT_NE(result, nullptr) << cls;
    if (!result) return result;
    solution->Member.add_value(result);
    result->setParent(solution);
    result->Type.set_value(type);
    return result;
  };
  Fem::FemResultObject* stress = addShown("Fem::FemResultStress", "Stress", 1L);
  Fem::FemResultObject* strain = addShown("Fem::FemResultStrain", "Strain", 2L);
  Fem::FemResultObject* reaction = addShown("Fem::FemRstReactionForce", "Reaction", 2L);
  Fem::FemResultObject* own = addShown("Fem::FemRstUserDefined", "Own", 0L);
  ASSERT_TRUE(stress && strain && reaction && own);
  stress->SetNumber.set_value(2L);
  stress->setMinMaxSettings(true, -250.0, 1234.5678901234567);
  strain->ResultBy.set_value(1L);
  strain->Time.set_value(2.0);
  reaction->SetNumber.set_value(1L);
  own->Expression.set_value("UZ*1000");
  auto* moment = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionForce", "Total"));
  ASSERT_NE(moment, nullptr);
  solution->Member.add_value(moment);
  moment->setParent(solution);
  moment->Type.set_value(3L);
  moment->ResultBy.set_value(1L);
  moment->Time.set_value(3.0);
  moment->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
  run.rise->SetNumber.set_value(3L);
  // Solved again with all of them in place: a changed coordinate system puts the solution out of date.
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  // A moment probe, which this solver gives no values for, shown beside them all the same.
  auto* turn = dynamic_cast<Fem::FemProbeObject*>(project->add_object("Fem::FemProbeReactionMoment", "Turn"));
  ASSERT_NE(turn, nullptr);
  solution->Member.add_value(turn);
  turn->setParent(solution);
  turn->Type.set_value(1L);
  turn->SetNumber.set_value(2L);
  turn->Geometry.set_values_no_event({box}, {faceAt(box, 2, 0.0)});
  const auto showAll = [&] {
    for (unsigned set = 1; set <= 3; ++set) ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, run.frd, set));
    for (Obj::ProjectObject* member : solution->Member.get_values()) {
      if (auto* shown = dynamic_cast<Fem::FemResultObject*>(member)) {
        shown->SetIsEvaluated(true);
        shown->loadGphEditorDataIfNeed();
      }
      if (auto* probe = dynamic_cast<Fem::FemProbeObject*>(member)) probe->SetIsEvaluated(true);
    }
  };
  showAll();
  expectTheSameFileAndDeckAgain(
      [&] {
        EXPECT_EQ(solution->getSolvedState(), 28);
        showAll();
      },
      {"*Cload"}, {"CalculiX", "FrontISTR"});
}

// Two boxes in contact beside a shell plate and a beam of a rectangular section, the connections
// holding a frictional contact and a bonded one that is suppressed, searched at a distance and an
// angle of their own, and a group of mesh edits holding a sizing of the plate and settings of
// its own: every value reads back as it was, and the file saved again and the CalculiX deck are
// those of before, the shell's thickness and the beam's section cards too.
TEST_F(StudyRoundTripTest, ConnectionsMeshEditsShellsAndBeamsSavedOpenedAndSavedAgainGiveTheSameFileAndDeck) {
  const auto [a, b, topOfA, baseOfB, contact] = boxesInFrictionalContact();
  ASSERT_TRUE(contact && !HasFailure());
  Fem::FemContact* glue = addContact("Glue", 0L);
  ASSERT_NE(glue, nullptr);
  glue->MasterGeometry.set_values_no_event({b}, {faceAt(b, 2, 2.0)});
  glue->TargetGeometry.set_values_no_event({a}, {faceAt(a, 0, 1.0)});
  glue->suppress();
  Fem::FemConnections* connections = connectionsOfProject();
  connections->ContactDetectionDistance.set_value(0.0125);
  connections->ContactDetectionAngle.set_value(12.5);

  gp_Trsf below;
  below.SetTranslation(gp_Vec(0.0, 0.0, -1.0));
  Fem::FemPart* plate =
      addPart(BRepBuilderAPI_Transform(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 0.2).Shape(), below).Shape(), "Plate");
  plate->StructureType.set_value(1L);
  plate->Thickness.set_value(0.0125);
  // A layered shell of two plies, 0 and 90 degrees, of two materials, that no deck writes: kept
  // suppressed.
  gp_Trsf aside;
  aside.SetTranslation(gp_Vec(0.0, 5.0, 0.0));
  Fem::FemPart* plies =
      addPart(BRepBuilderAPI_Transform(BRepBuilderAPI_MakeFace(gp_Pln(), 0.0, 1.0, 0.0, 1.0).Shape(), aside).Shape(), "Plies");
  Fem::MaterialObject* resin = addElasticMaterial("Resin", 3.5e9, 0.35, 1200.0);
  ASSERT_NE(resin, nullptr);
  plies->StructureType.set_value(2L);
  plies->getCoreTableData()->setPersistencyData({{1, 0, 0.00125, -0.000625, static_cast<double>(steel->getObjectId())},
                                                 {2, 90, 0.00125, 0.000625, static_cast<double>(resin->getObjectId())}});
  plies->Thickness.set_value(0.0025);
  plies->suppress();
  Fem::CrossSectionObject* section = rectangleBarSection();
  ASSERT_NE(section, nullptr);
  Fem::FemPart* beam = addPart(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 3, 0), gp_Pnt(1, 3, 0)).Edge(), "Beam");
  beam->StructureType.set_value(3L);
  beam->CrossSection.set_valueId(section->getObjectId());

  auto* edits = dynamic_cast<Fem::FemMeshEdit*>(project->add_object("Fem::FemMeshEdit", "Edits"));
  auto* sizing = dynamic_cast<Fem::FemMeshSizing*>(project->add_object("Fem::FemMeshSizing", "Plate cells"));
  auto* own = dynamic_cast<Fem::FemMeshSettings*>(project->add_object("Fem::FemMeshSettings", "Own settings"));
  ASSERT_TRUE(edits && sizing && own);
  edits->addObject(sizing);
  edits->addObject(own);
  sizing->Geometry.set_value(plate, "Face1");
  sizing->MaximumSize.set_value(0.1);
  own->Optimize.set_value(false);
  group->Quadratic.set_value(false);
  group->Mesher.set_value(1L);  // the standard mesher meshes lines
  meshAll(0.25);
  for (const Fem::FemPart* part : {a, b, plate, beam})
    ASSERT_TRUE(group->isPartMeshed(part->getObjectId())) << part->Label.get_value() << " " << part->getObjectId() << errors();
  addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Plate edge", plate, edgeAt(plate, 0, 0.0))
      ->RotationConstraint.set_value(true, true, true);
  addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "On plate", plate, faceAt(plate, 2, -1.0))
      ->NormalPressure.set_value(100.0);
  auto* root = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Beam root", beam, vertexAt(beam, 0, 3, 0));
  ASSERT_NE(root, nullptr);
  root->RotationConstraint.set_value(true, true, true);
  expectTheSameFileAndDeckAgain([] {}, {"*Contact Pair", "*Shell Section", "*Beam Section"});
}
