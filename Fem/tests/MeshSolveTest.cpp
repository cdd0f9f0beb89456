// The whole road of a structural study without a window: a box part meshed by the built mesher
// through the mesh group, its solver mesh written by the mesh group for the study, and CalculiX
// solving it through the solution. The case is built here for the meshed box (the case
// collection joins the model later): the base face fixed, a pressure on the opposite face.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "Application.h"
#include "CAEBC.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CcxFixture.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemTestSupport.h"
#include "FrontMeshInputData.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MeshGroupSupport.h"
#include "PreferenceManager.h"

using meshgroup::MeshGroupTest;

namespace meshsolvetest {

/// A boundary condition of a class that joins the model later: the study counts it, it checks
/// valid; its data comes with the case the test builds.
class Condition : public Obj::ProjectObject {
  KV_PROPERTY_HEADER()
 public:
  int check_input() override {
    setObjectState(Interface::Valid);
    return Interface::Valid;
  }
};

}  // namespace meshsolvetest

KV_PROPERTY_COMMON_(meshsolvetest::Condition)
void* meshsolvetest::Condition::create() { return static_cast<Viraz::RootClass*>(new Condition()); }
void meshsolvetest::Condition::init() {
  Viraz::RootClass::initSubclass(classTypeId, "Fem::FemBoundaryCondition", "Obj::ProjectObject", Condition::create);
  propertyData.parentPropertyData = Obj::ProjectObject::get_property_data_ref();
}

namespace {

using femtest::meshNodes;

namespace fs = std::filesystem;
using namespace kvCAE;

std::string text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

CAEBC* condition(unsigned id, const char* name, BCType type) {
  auto* bc = new CAEBC(id);
  bc->setCombo(id, name, type, 3);
  return bc;
}

class MeshSolveTest : public MeshGroupTest {
 protected:
  void TearDown() override {
    auto& hooks = Fem::KeyObjectHooks::instance();
    hooks.collectCase = {};
    hooks.setupConditionGroups = {};
    Fem::FemModelHelperBase::setFrontSolverProgram({});
    MeshGroupTest::TearDown();
  }

  /// The collection of the case: one solid part of the material, the condition `fixedId`
  /// fixing its nodes and the pressure `pressureId` of p on its surface, in SI.
  void installCase(unsigned partId, kvMat::MyMaterialBase* material, unsigned fixedId, unsigned pressureId,
                   double p) {
    Fem::KeyObjectHooks::instance().collectCase = [=](Obj::Project& fem) {
      auto* set = new CAESet(fem.getProjectId(), DOC_FEM);
      set->systemPart->setDimensionType(DIM_CARTESIAN_3D);
      set->systemPart->unitSystem = 1;
      set->systemPart->projectName = "Column";
      set->systemPart->setPhysicsAnalysisType(PHYSICS_STRUCTURAL, ANALYSIS_STATIC);
      set->meshPart->lengthScale = 1.0;
      EXPECT_TRUE(set->solvePart->setStepEndTimes(1, {1.0}));
      set->solvePart->setAnalysisType({CCX_STATIC});
      auto* dc = new CAEDC("Column", material);
      dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
      set->dcSet->add(partId, dc);
      CAEBC* fixed = condition(fixedId, "Fixed", BC_FIXED_SUPPORT);
      fixed->addStep(0, 0.0, std::vector<bool>{true, true, true}, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
      fixed->addStep(1, 1.0, std::vector<bool>{true, true, true}, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
      set->bcSet->addBC(fixed);
      CAEBC* pressure = condition(pressureId, "Pressure", BC_PRESSURE);
      pressure->addStep(0, 0.0, std::vector<bool>{true}, {0.0}, kvGph::ConditionStepValue);
      pressure->addStep(1, 1.0, std::vector<bool>{true}, {p}, kvGph::ConditionStepValue);
      set->bcSet->addBC(pressure);
      GetCaeHub()->setCAE(fem.getProjectId(), set);
      return true;
    };
  }

  /// The box "Column" of 1 x 1 x 2 meshed at 0.5, its case collected as installCase makes it in
  /// the material returned, which lives as long as the case is collected; a failure without it.
  std::unique_ptr<ccxTest::DeckMaterial> meshedColumn() {
    Fem::FemPart* box = addBox(project, 1.0, 1.0, 2.0, "Column");
    group->MaximumSize.set_value(0.5);
    group->run_global_mesh();
    EXPECT_TRUE(group->isPartMeshed(box->getObjectId()));
    auto material = std::make_unique<ccxTest::DeckMaterial>(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5);
    installCase(box->getObjectId(), material.get(), 1001, 1002, 1e6);
    return material;
  }

  /// The element check's folder, with the stand-in as its solver program, told to write the
  /// check's log.
  fs::path standInElementCheck() {
    Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_STANDIN));
    const fs::path at = fs::path(folderPath()) / "ElementCheck";
    fs::create_directories(at);
    std::ofstream(at / "standin.cmd") << "write 0.log\n";
    return at;
  }

  /// The face elements of the part's geometry face whose nodes all lie at z == level, found
  /// among the part mesh's face groups.
  std::vector<unsigned int> faceAt(unsigned int partId, double level) {
    for (unsigned int index = 0; index <= 12; ++index) {
      std::vector<unsigned int> ids;
      group->getHelper()->getElemIdsBySubshapeIdx(partId, kvMsh::kvShapeFace, index, ids);
      if (ids.empty()) continue;
      const KMESHDataMesh* data = group->getKMeshByPartId(partId)->get_data_mesh();
      bool all = true;
      for (unsigned int id : ids) {
        const KMDataMeshElem* e = data->get_elem_by_id(id);
        if (!e) return {};
        for (int i = 0; i < e->get_number_of_nodes(); ++i)
          all = all && std::abs(e->get_mesh_node(i)->Z() - level) < 1e-9;
      }
      if (all) return ids;
    }
    return {};
  }

  /// A boundary group of the part mesh over the face elements; a surface names the faces by
  /// their volumes' sides, otherwise the deck gets the faces' nodes.
  void addFaceGroup(unsigned int partId, unsigned int conditionId, const std::vector<unsigned int>& faces,
                    bool surface) {
    KMESHMesh* part = group->getKMeshByPartId(partId);
    KMESHGroup* g = part->AddBoundaryGroup(KMDataElem_Face, "Condition", int(conditionId));
    ASSERT_NE(g, nullptr);
    auto* data = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
    ASSERT_NE(data, nullptr);
    data->setMeshTopoType(kvMsh::MeshTopoSolid);
    data->is_surface = surface;
    for (unsigned int id : faces) data->get_element_group().add_elem(part->get_data_mesh()->get_elem_by_id(id));
  }
};

TEST_F(MeshSolveTest, MeshedBoxUnderPressureShortensByPLOverE) {
  const double a = 1.0, L = 2.0, E = 210e9, p = 10e6;
  Fem::FemPart* box = addBox(project, a, a, L, "Column");
  const unsigned int partId = box->getObjectId();
  // The part's material, from the one material library the solve checks against.
  kvMat::MaterialHub::initialize(0);
  auto* library = newProject<Fem::ProjectMaterial>("Materials");
  Obj::ProjectObject* steel = library->add_object("Fem::MaterialObject", "Steel");
  ASSERT_NE(dynamic_cast<Fem::MaterialObject*>(steel), nullptr);
  // The check before the solve asks a structural study's material for an elasticity.
  dynamic_cast<Fem::MaterialObject*>(steel)->getMyMaterial()->addMatProperty(
      kvMat::MatPropertyType::IsotropicElasticity, new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), 0.0));
  box->Material.set_valueId_no_event(steel->getObjectId());
  group->MaximumSize.set_value(0.5);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  ASSERT_TRUE(group->isPartMeshed(partId));
  ASSERT_FALSE(group->getIsQuadratic());

  // The case's conditions name the mesh groups that the deck refers to.
  const unsigned fixedId = 1001, pressureId = 1002;
  const std::vector<unsigned int> base = faceAt(partId, 0.0), top = faceAt(partId, L);
  ASSERT_FALSE(base.empty());
  ASSERT_FALSE(top.empty());
  addFaceGroup(partId, fixedId, base, false);
  addFaceGroup(partId, pressureId, top, true);

  auto* study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(study, nullptr);
  ASSERT_NE(solution, nullptr);
  if (!study->getSettings())
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Study Settings")));
  ASSERT_NE(study->getSettings(), nullptr);
  study->getSettings()->Solver.set_value(1L);  // CalculiX
  Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
  prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
  Fem::FemModelHelperBase::setRunTimeoutMs(300000);

  const unsigned materialId = box->Material.get_valueId();
  auto material = std::make_unique<ccxTest::DeckMaterial>(materialId, E, 0.0, 7850.0, 50.0, 460.0, 1.2e-5);
  installCase(partId, material.get(), fixedId, pressureId, p);
  // The study's conditions; the other solve tests may have registered their stand-in already.
  if (Viraz::TypeInfo::get_type_from_name("Fem::FemBoundaryCondition").is_bad()) meshsolvetest::Condition::init();
  for (const char* label : {"Fixed", "Pressure"}) {
    Obj::ProjectObject* member = project->add_object("Fem::FemBoundaryCondition", label);
    ASSERT_NE(member, nullptr);
    member->setParent(study);
    study->Member.add_value(member);
  }
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  // The groups are made by hand here: the study's own condition groups stand aside.
  Fem::KeyObjectHooks::instance().setupConditionGroups = [](Obj::ProjectObject&, int, int) { return true; };

  solution->solve();
  std::string errors;
  for (const auto* channel : {&console.errors, &console.warnings, &console.messages})
    for (const std::string& e : *channel) errors += e;
  fs::path deck;
  for (const auto& entry : fs::recursive_directory_iterator(folderPath()))
    if (entry.path().filename() == "calculix_korvan.frd") deck = entry.path().parent_path();
  ASSERT_EQ(solution->getSolvedState(), SOLVED_CALCULIX) << errors;
  ASSERT_FALSE(deck.empty());

  // The mesh is the mesh group's: tetrahedra, the fixed face's nodes and the loaded face's sides.
  const std::string mesh = text(deck / "mesh_korvan.inp");
  EXPECT_NE(mesh.find("C3D4"), std::string::npos);
  EXPECT_NE(mesh.find("NSET=ID_" + std::to_string(fixedId)), std::string::npos);
  EXPECT_NE(mesh.find("NAME=ID_" + std::to_string(pressureId) + "_S"), std::string::npos);

  const auto blocks = ccxTest::readFrd(deck / "calculix_korvan.frd");
  const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  const double expected = -p * L / E;
  int loaded = 0;
  for (const auto& [id, xyz] : meshNodes(deck / "mesh_korvan.inp")) {
    if (std::abs(xyz[2] - L) > 1e-9) continue;
    ++loaded;
    ASSERT_TRUE(disp->values.count(id)) << id;
    EXPECT_NEAR(disp->values.at(id)[2], expected, 1e-3 * std::abs(expected)) << "node " << id;
  }
  EXPECT_GE(loaded, 4);
}

// The solver meshes each generator asks for, written by the mesh group's writers and read back
// by meshio where it reads the format: every node and tetrahedron of the mesh group's mesh.
TEST_F(MeshSolveTest, EverySolverMeshIsWrittenByItsWriter) {
  Fem::FemPart* box = addBox(project, 1.0, 1.0, 2.0, "Column");
  const unsigned int partId = box->getObjectId();
  box->Material.set_valueId_no_event(7);  // the Nastran writer takes no material 0
  auto& hooks = Fem::KeyObjectHooks::instance();
  ASSERT_TRUE(hooks.writeSolverMesh && hooks.meshIfNeed && hooks.isQuadraticMesh && hooks.checkElements);
  kvMsh::FrontMeshInputData input(3, {partId}, {box->Material.get_valueId()}, {"ID_" + std::to_string(partId)},
                                  {"ID_" + std::to_string(box->Material.get_valueId())}, {}, {kvMsh::MeshTopoSolid},
                                  {box->getBoundingBox()}, {}, {});
  const std::string out = scratch("decks");
  {
    // Nothing meshed: nothing written, and the reason on the console.
    femtest::ConsoleCapture console;
    EXPECT_FALSE(hooks.writeSolverMesh(*group, out + "/mesh_korvan.inp", 7, &input));
    EXPECT_TRUE(console.anyErrorContains("has no mesh")) << (console.errors.empty() ? "" : console.errors.front());
    EXPECT_FALSE(fs::exists(out + "/mesh_korvan.inp"));
  }
  group->MaximumSize.set_value(0.5);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(partId));
  hooks.meshIfNeed(*group);
  EXPECT_EQ(group->getObjectState(), Interface::Valid);
  EXPECT_FALSE(hooks.isQuadraticMesh(*group));
  const long nodes = group->Nodes.get_value(), tetra = group->Elements.get_value();
  ASSERT_GT(tetra, 0);

  struct Case {
    int format;
    const char* tag;  // the case hub's active document when the generator writes the mesh
    const char* file;
    const char* marker;
    bool meshio;
  };
  const Case cases[] = {
      {7, "CalculiX", "calculix/mesh_korvan.inp", "*ELEMENT, TYPE=C3D4", true},
      {7, "Abaqus", "abaqus/mesh_korvan.inp", "*ELEMENT, TYPE=C3D4", true},
      {6, "Nastran", "nastran/nastran_korvan.bdf", "CTETRA", true},
      {20, "Su2", "su2/mesh_korvan.su2", "NELEM", true},
      {1, "NgSolve", "ngsolve/mesh_korvan.unv", "2411", false},
      {3, "FrontISTR", "frontistr/fstr_korvan.avs", "!NODE", false},
      {24, "APDL", "apdl/apdlmesh_korvan.dat", "", false},
      {27, "Code_Aster", "aster/aster_korvan.mail", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    GetCaeHub()->setActiveDocument(project->getProjectId(), project->getProjectName(), c.tag);
    const fs::path path = fs::path(out) / c.file;
    femtest::ConsoleCapture console;
    ASSERT_TRUE(hooks.writeSolverMesh(*group, path.string(), c.format, &input))
        << (console.errors.empty() ? "" : console.errors.front());
    const std::string written = text(path);
    EXPECT_FALSE(written.empty());
    EXPECT_NE(written.find(c.marker), std::string::npos) << written.substr(0, 400);
    if (!c.meshio) continue;
    const femtest::ToolResult read = femtest::runTool(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-c"),
         // The Nastran mesh is the bulk data the deck includes: read inside a bulk section.
         QStringLiteral("import sys, meshio\np = sys.argv[1]\n"
                        "if p.endswith('.bdf'):\n"
                        "    q = p + '.bulk.bdf'\n"
                        "    open(q, 'w').write('BEGIN BULK\\n' + open(p).read() + 'ENDDATA\\n')\n"
                        "    p = q\n"
                        "m = meshio.read(p)\n"
                        "print(len(m.points), sum(len(b.data) for b in m.cells if b.type == 'tetra'))"),
         QString::fromStdString(path.string())});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    EXPECT_EQ(read.out, std::to_string(nodes) + " " + std::to_string(tetra) + "\n");
  }

  // Elmer's mesh files lie in the folder given: the header counts the nodes and elements.
  GetCaeHub()->setActiveDocument(project->getProjectId(), project->getProjectName(), "Elmer");
  const fs::path elmer = fs::path(out) / "elmer";
  fs::create_directories(elmer);
  ASSERT_TRUE(hooks.writeSolverMesh(*group, elmer.string(), 23, &input));
  for (const char* name : {"mesh.header", "mesh.nodes", "mesh.elements", "mesh.boundary"})
    EXPECT_TRUE(fs::exists(elmer / name)) << name;
  std::istringstream header(text(elmer / "mesh.header"));
  long headerNodes = 0, headerElements = 0;
  header >> headerNodes >> headerElements;
  EXPECT_EQ(headerNodes, nodes);
  EXPECT_EQ(headerElements, tetra);

  // A file name the assembly writer does not know: false and the reason, no exception.
  femtest::ConsoleCapture console;
  EXPECT_FALSE(hooks.writeSolverMesh(*group, out + "/mesh.xyz", 99, &input));
  EXPECT_FALSE(console.errors.empty());
  EXPECT_FALSE(hooks.writeSolverMesh(*group, out + "/mesh_korvan.inp", 7, nullptr));
}

// A deck in another length than the model's (an SI deck of a model in centimetres) takes the mesh
// scaled by the length factor: meshio reads the written coordinates as the part's times the
// factor, and the part's own mesh keeps the model's coordinates for the next write.
TEST_F(MeshSolveTest, TheSolverMeshIsScaledIntoTheDecksLength) {
  Fem::FemPart* box = addBox(project, 1.0, 1.0, 2.0, "Column");
  const unsigned int partId = box->getObjectId();
  box->Material.set_valueId_no_event(7);
  group->MaximumSize.set_value(0.5);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(partId));
  auto& hooks = Fem::KeyObjectHooks::instance();
  kvMsh::FrontMeshInputData input(3, {partId}, {box->Material.get_valueId()}, {"ID_" + std::to_string(partId)},
                                  {"ID_" + std::to_string(box->Material.get_valueId())}, {}, {kvMsh::MeshTopoSolid},
                                  {box->getBoundingBox()}, {}, {});
  GetCaeHub()->setActiveDocument(project->getProjectId(), project->getProjectName(), "CalculiX");
  const std::string out = scratch("scaled");
  const QString script = QStringLiteral(
      "import sys, meshio\nm = meshio.read(sys.argv[1])\n"
      "print(' '.join('%.9g' % v for v in list(m.points.min(axis=0)) + list(m.points.max(axis=0))))");
  for (const auto& [factor, file] : {std::pair{0.01, "centimetres.inp"}, std::pair{1.0, "as-is.inp"}}) {
    SCOPED_TRACE(file);
    input.lengthFactor = factor;
    const fs::path path = fs::path(out) / file;
    ASSERT_TRUE(hooks.writeSolverMesh(*group, path.string(), 7, &input));
    const femtest::ToolResult read =
        femtest::runTool(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script,
                                                             QString::fromStdString(path.string())});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    std::istringstream box(read.out);
    double low[3], high[3];
    ASSERT_TRUE(box >> low[0] >> low[1] >> low[2] >> high[0] >> high[1] >> high[2]) << read.out;
    const double expected[3] = {1.0, 1.0, 2.0};
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(low[k], 0.0, 1e-12) << k;
      EXPECT_NEAR(high[k], expected[k] * factor, 1e-9 * factor) << k;
    }
  }
  // A factor that is no length: nothing is written.
  input.lengthFactor = 0.0;
  {
    femtest::ConsoleCapture console;
    EXPECT_FALSE(hooks.writeSolverMesh(*group, (fs::path(out) / "none.inp").string(), 7, &input));
    EXPECT_FALSE(fs::exists(fs::path(out) / "none.inp"));
  }
  // A shell thickness or beam section that the factor takes beyond a double refuses the mesh of
  // every structural writer, naming the part by its label, where the refusal named it "ID_<id>",
  // its name in the mesh file, which the user finds nowhere.
  kvMsh::FrontMeshInputData shell = input, beam = input;
  shell.lengthFactor = beam.lengthFactor = 1000.0;
  shell.setShellInfo(0, 0, 1e306, 3);
  beam.setBeamCrossSectionInfo(0, {0, 0, 1, 0.02, 1e300, 1e-6, 1e-5});
  const std::pair<const kvMsh::FrontMeshInputData*, const char*> overflowing[] = {
      {&shell, "the shell thickness of the part \"Column\" overflows"}, {&beam, "the beam section of the part \"Column\" overflows"}};
  const std::pair<int, const char*> formats[] = {{3, "FrontISTR"}, {7, "Abaqus"}, {6, "Nastran"}, {24, "APDL"}, {23, "Elmer"}};
  for (const auto& [data, expected] : overflowing)
    for (const auto& [format, tag] : formats) {
      SCOPED_TRACE(std::string(expected) + ", " + tag);
      GetCaeHub()->setActiveDocument(project->getProjectId(), project->getProjectName(), tag);
      const fs::path path = fs::path(out) / (std::string("overflow-") + tag);
      femtest::ConsoleCapture console;
      EXPECT_FALSE(hooks.writeSolverMesh(*group, path.string(), format, data));
      EXPECT_FALSE(fs::exists(path));
      EXPECT_TRUE(console.anyErrorContains(expected)) << console.transcript();
    }
}

// The element check: the collected case's FrontISTR deck with the element-check solution and
// the mesh group's own FrontISTR mesh, run by the solver program on a folder of its own inside
// the project folder, without touching the solution or its files.
TEST_F(MeshSolveTest, TheElementCheckWritesTheCheckDeckAndRunsTheSolver) {
  const auto material = meshedColumn();
  ASSERT_FALSE(HasFailure());
  const fs::path at = standInElementCheck();
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(solution, nullptr);
  const int stateBefore = solution->getSolvedState();

  femtest::ConsoleCapture console;
  group->CheckElement();
  EXPECT_TRUE(fs::exists(at / "hecmw_ctrl.dat"));
  EXPECT_FALSE(fs::exists(fs::path(folderPath()) / "hecmw_ctrl.dat"));
  EXPECT_NE(text(at / "fstr_korvan.cnt").find("!SOLUTION, TYPE=ELEMCHECK"), std::string::npos);
  const std::string mesh = text(at / "fstr_korvan.avs");
  EXPECT_NE(mesh.find("!NODE"), std::string::npos);
  EXPECT_NE(mesh.find("!ELEMENT"), std::string::npos);
  // The program got the folder; the solution is as it was.
  const std::string record = text(at / "standin.txt");
  EXPECT_NE(record.find("arg " + at.string() + "\n"), std::string::npos) << record;
  EXPECT_EQ(solution->getSolvedState(), stateBefore);
  bool solved = false;
  for (const std::string& line : console.logs) solved = solved || line.find("Solved successfully.") != std::string::npos;
  EXPECT_TRUE(solved);
}

// Two element checks of one project at once, in two processes (two windows on it): while the
// solver of the first one's check runs, the second is refused with the reason and leaves the
// check's folder alone, and the first one reads what its own run found.
TEST_F(MeshSolveTest, AnElementCheckBesideAnotherProcesssCheckIsRefused) {
  const auto material = meshedColumn();
  ASSERT_FALSE(HasFailure());
  const fs::path at = standInElementCheck();
  // The other process: its check's solver waits, at its first poll for a cancel, until it is let
  // go on.
  femtest::OtherProcess other;
  ASSERT_TRUE(other.start([&](const femtest::OtherProcess::Pause& pause) {
    bool waited = false;
    Fem::FemModelHelperBase::setCancelRequest(femtest::OtherProcess::pausingAtFirstPoll(pause, waited));
    femtest::ConsoleCapture console;
    group->CheckElement();
    const bool solved = waited && console.anyLogContains("Solved successfully.");
    if (!solved) std::fprintf(stderr, "the other process's check: %s\n", console.transcript().c_str());
    return solved ? 0 : 3;
  }));
  ASSERT_TRUE(other.awaitPause());
  const std::string deck = text(at / "fstr_korvan.cnt"), mesh = text(at / "fstr_korvan.avs");
  ASSERT_NE(deck.find("!SOLUTION, TYPE=ELEMCHECK"), std::string::npos);
  // This process's model has changed meanwhile: its check would write another mesh.
  group->MaximumSize.set_value(0.25);
  group->run_global_mesh();
  {
    femtest::ConsoleCapture console;
    group->CheckElement();
    EXPECT_TRUE(console.anyErrorContains("of another process is writing into " + at.string())) << console.transcript();
  }
  EXPECT_TRUE(text(at / "fstr_korvan.cnt") == deck) << "the other check's deck was written over";
  EXPECT_TRUE(text(at / "fstr_korvan.avs") == mesh) << "the other check's mesh was written over";
  const int status = other.finish();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The element check looks at the elements that were made: beside a part not meshed yet (for
// which every solver deck is refused), the meshed column's elements are checked by our solver
// program and found sound.
TEST_F(MeshSolveTest, TheElementCheckOfAPartlyMeshedGroupChecksTheMeshedPart) {
  const auto material = meshedColumn();
  ASSERT_FALSE(HasFailure());
  Fem::FemPart* other = addBox(project, 1.0, 1.0, 1.0, "Other");
  ASSERT_NE(other, nullptr);
  ASSERT_FALSE(group->isPartMeshed(other->getObjectId()));
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_FRONT_SOLVER));
  femtest::ConsoleCapture console;
  group->CheckElement();
  EXPECT_TRUE(console.errors.empty()) << console.transcript();
  EXPECT_TRUE(std::any_of(console.messages.begin(), console.messages.end(), [](const std::string& l) {
    return l.find(" 0 inverted or degenerate") != std::string::npos;
  })) << console.transcript();
  const std::string mesh = text(fs::path(folderPath()) / "ElementCheck" / "fstr_korvan.avs");
  EXPECT_NE(mesh.find("!ELEMENT"), std::string::npos);
}

// The element check by our solver program: what it finds reaches the console, where the program
// prints it only in its run's output, which a host without a run dialog shows nowhere. A sound
// mesh is said to be one; an element turned inside out in the check's mesh is named as an error.
TEST_F(MeshSolveTest, TheElementCheckPutsWhatItFoundOnTheConsole) {
  const auto material = meshedColumn();
  ASSERT_FALSE(HasFailure());
  Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_FRONT_SOLVER));
  auto& hooks = Fem::KeyObjectHooks::instance();
  const auto modelWriter = hooks.writeSolverMesh;
  // The model's own mesh writer goes back in place afterwards.
  struct Restore {
    decltype(hooks.writeSolverMesh) writer;
    ~Restore() { Fem::KeyObjectHooks::instance().writeSolverMesh = writer; }
  } restore{modelWriter};
  // The id of the first element of the FrontISTR mesh, whose second and third corners trade
  // places when `invert` is set.
  std::string inverted;
  bool invert = false;
  hooks.writeSolverMesh = [&](Obj::ProjectObject& owner, const std::string& path, int format, const void* input) {
    if (!modelWriter(owner, path, format, input)) return false;
    if (format != 3 || !invert) return true;
    std::istringstream in(text(path));
    std::string out, line;
    bool next = false;
    while (std::getline(in, line)) {
      if (next) {
        std::vector<std::string> fields;
        std::stringstream row(line);
        for (std::string f; std::getline(row, f, ',');) fields.push_back(f);
        if (fields.size() == 5) {
          std::swap(fields[2], fields[3]);
          inverted = fields[0];
          line = fields[0] + "," + fields[1] + "," + fields[2] + "," + fields[3] + "," + fields[4];
        }
        next = false;
      }
      if (line.rfind("!ELEMENT, TYPE=341", 0) == 0 && inverted.empty()) next = true;
      out += line + "\n";
    }
    std::ofstream(path, std::ios::binary) << out;
    return true;
  };
  const auto said = [](const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  };
  {
    femtest::ConsoleCapture console;
    group->CheckElement();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_TRUE(said(console.messages, "Element check: ")) << console.transcript();
    EXPECT_TRUE(said(console.messages, " 0 inverted or degenerate")) << console.transcript();
  }
  invert = true;
  femtest::ConsoleCapture console;
  group->CheckElement();
  ASSERT_FALSE(inverted.empty());
  inverted.erase(0, inverted.find_first_not_of(' '));
  EXPECT_TRUE(console.anyErrorContains("Error: element check: element " + inverted + " (type 341) is inverted or degenerate"))
      << console.transcript();
  EXPECT_TRUE(console.anyErrorContains(" 1 inverted or degenerate")) << console.transcript();
}

}  // namespace
