// The model's whole way to a FrontISTR run: the case hub writes the control files of a bar in
// tension, the mesh database's FrontISTR writer its mesh, our solver program runs on the folder
// and the result hub reads its log and result file back, checked against the closed form.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAEBCS.h"
#include "CAEDC.h"
#include "CAEDCS.h"
#include "CAEResult.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAESystem.h"
#include "CAEMesh.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "DriverISTRKMDataWriteMesh.h"
#include "FrontISTRControl.h"
#include "KMDataMeshNode.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMaterial.h"
#include "KMESHDataMesh.h"
#include "MyMaterialBase.h"
#include "ResultLogMaxMin.h"
#include "ResultObject.h"
#include "SolverMeshTestSupport.h"
#include "SolverTestSupport.h"

using namespace kvRst;

namespace {

// SI: a bar [0, 2] x [0, 1] x [0, 1] m of steel pulled at x = 2 by 5 MPa.
const double E = 210e9, nu = 0.3, rho = 7850.0, p = 5e6, L = 2.0, A = 1.0;
// Its heat: conductivity, specific heat, a fixed temperature at x = 0 and a film at x = L, in
// kelvin (the unit this program's unit hub gives temperatures, so the deck takes them as they are).
const double kCond = 50.0, cp = 460.0, T0 = 373.15, hFilm = 25.0, Tinf = 293.15;

// A linear elastic material that writes its FrontISTR block in SI, as the library's do.
class BarMaterial : public kvMat::MyMaterialBase {
 public:
  BarMaterial() {
    setId(7);
    setName("Bar steel");
  }
  bool writeToSolver(std::ofstream& out, kvCAE::eSolverType solver, kvCAE::ePhysicsType physics, unsigned materialId,
                     unsigned) override {
    if (solver != kvCAE::SOLVER_FRONTISTR) return false;
    // A thermal study's material comes with the mesh (its part's material items).
    if (physics == kvCAE::PHYSICS_THERMAL) return true;
    out.precision(17);
    out << "!MATERIAL, NAME=ID_" << materialId << "\n!ELASTIC\n " << E << ", " << nu << "\n!DENSITY\n " << rho << "\n";
    return true;
  }
};

// A condition of the case on one group, the same for its one load step (row 0 is the initial
// state, as the case's tables hold it).
void addCondition(kvCAE::CAESet* set, unsigned id, kvCAE::BCType type, const std::vector<double>& values,
                  const std::vector<bool>& imposed) {
  auto* bc = new kvCAE::CAEBC(id);
  bc->setCombo(id, "C", type, 3);
  bc->addStep(0, 0.0, imposed, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
  bc->addStep(1, 1.0, imposed, values, kvGph::ConditionStepValue);
  set->bcSet->addBC(bc);
}

struct BarStudy {
  SolverMeshTest::Box box;
  std::unique_ptr<KMESHDataGroup> part, x0, y0, z0;
  kvMsh::KMESHDataMaterial thermal;
  std::vector<std::unique_ptr<KMESHDataGroup>> sides;
  std::string dir;
  std::string error;
};

// The box of gmsh's written by the FrontISTR mesh writer under the name the control file gives
// it, with the part (group 1), the node groups of the sides x = 0, y = 0, z = 0 (11, 13, 15)
// and the faces at x = L (101); `more` adds to the mesh and the writer's groups before the write
// (the writer may then warn).
void writeMesh(BarStudy& s, const std::string& kind, int order, bool heat = false,
               const std::function<void(DriverISTRKMDataWriteMesh&)>& more = {}) {
  s.box = SolverMeshTest::makeBox(kind, order, true, "deck-run-box-" + kind + std::to_string(order));
  if (!s.box.error.empty()) {
    s.error = s.box.error;
    return;
  }
  KMESHDataMesh& mesh = *s.box.mesh;
  mesh.temperature_zero = -273.15;
  s.part.reset(new KMESHDataGroup(1, &mesh, KMDataElem_Volume));
  for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();) s.part->add_id(int(it->next()->get_id()));
  s.part->set_group_type(GUIGroupMaterial);
  s.part->set_internal_name("Bar");
  if (heat) {
    // The mesh file's thermal material: density, specific heat and conductivity at 20 degrees.
    s.thermal.setPhysicsType(2);
    const double rows[3] = {rho, cp, kCond};
    for (int k = 1; k <= 3; ++k) s.thermal.addItem(k, new kvMsh::materialItem{k, {{20.0, rows[k - 1]}}});
    s.part->set_material_items(&s.thermal);
  }
  s.x0.reset(new KMESHDataGroup(11, &mesh, KMDataElem_Node));
  s.y0.reset(new KMESHDataGroup(13, &mesh, KMDataElem_Node));
  s.z0.reset(new KMESHDataGroup(15, &mesh, KMDataElem_Node));
  for (auto [g, side] : {std::make_pair(s.x0.get(), 1), std::make_pair(s.y0.get(), 3), std::make_pair(s.z0.get(), 5)}) {
    for (int n : s.box.sideNodes[side]) g->add_id(n);
    g->set_group_type(GUIGroupBoundary);
  }
  s.sides = SolverMeshTest::sideGroups(s.box, 100);
  DriverISTRKMDataWriteMesh w;
  w.set_file_name(s.dir + "/" + kvCAE::FrontISTRControl::meshFileName());
  w.set_mesh(&mesh);
  w.add_mesh_mat_group(s.part.get());
  for (KMESHDataGroup* g : {s.x0.get(), s.y0.get(), s.z0.get(), s.sides[1].get()}) w.add_mesh_bc_group(g);
  if (more) more(w);
  const TransferStatus status = w.Execute(false);
  if (status != TRANSFER_OK && (!more || status != TRANSFER_WARN_SKIPPED)) s.error = "the FrontISTR mesh writer failed";
}

// The static case of the bar: rollers on the three symmetry planes, a tension (a negative
// pressure) on the end face, one load step.
kvCAE::CAESet* newCase(kvMat::MyMaterialBase* material, kvCAE::ePhysicsType physics, int stepType) {
  using namespace kvCAE;
  auto* set = new CAESet(1, DOC_FEM);
  set->systemPart->setDimensionType(DIM_CARTESIAN_3D);
  set->systemPart->unitSystem = 1;
  set->systemPart->projectName = "Bar";
  set->systemPart->setPhysicsAnalysisType(physics, ANALYSIS_STATIC);
  set->meshPart->lengthScale = 1.0;
  EXPECT_TRUE(set->solvePart->setStepEndTimes(1, {1.0}));
  set->solvePart->setAnalysisType({stepType});
  auto* dc = new CAEDC("Bar", material);
  dc->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
  set->dcSet->add(1, dc);
  return set;
}

kvCAE::CAESet* barCase(kvMat::MyMaterialBase* material) {
  using namespace kvCAE;
  CAESet* set = newCase(material, PHYSICS_STRUCTURAL, CCX_STATIC);
  addCondition(set, 11, BC_FIXED_SUPPORT, {0, 0, 0}, {true, false, false});
  addCondition(set, 13, BC_FIXED_SUPPORT, {0, 0, 0}, {false, true, false});
  addCondition(set, 15, BC_FIXED_SUPPORT, {0, 0, 0}, {false, false, true});
  addCondition(set, 101, BC_PRESSURE, {-p}, {true});
  return set;
}

// The steady heat case of the bar: the base held at T0, a film to Tinf on the end face.
kvCAE::CAESet* heatCase(kvMat::MyMaterialBase* material) {
  using namespace kvCAE;
  CAESet* set = newCase(material, PHYSICS_THERMAL, CCX_HEAT_TRANSFER);
  addCondition(set, 11, BC_TEMPERATURE, {T0}, {true});
  addCondition(set, 101, BC_CONVECTION, {hFilm, Tinf}, {true, true});
  return set;
}

std::vector<double> fetch(CResultHub& hub, unsigned id, const std::string& name, const std::string& dir) {
  bool fromFile = false;
  double* v = nullptr;
  std::size_t n = 0;
  short components = 0;
  std::pair<double, double> range;
  if (!hub.fetch_nodal_solution(id, 1, name, RST_FRONT_ASCII_SETS, kvCAE::ANALYSIS_STATIC, QString::fromStdString(dir),
                                fromFile, &v, n, components, range))
    return {};
  return std::vector<double>(v, v + n * std::size_t(components > 0 ? components : 1));
}

// Writes the control files of `set`, which the case hub takes, into `dir` through the case hub.
kvCAE::CaeStatus writeControl(kvCAE::CAESet* set, const std::string& dir) {
  kvCAE::CCaeHub cases;
  cases.setCAE(1, set);
  cases.setActiveDocument(1, "Bar", "FrontISTR");
  return cases.writeFrontISTRScript(kvCAE::FRONTISTR_SCRIPT_ANALYSIS, dir, false);
}

}  // namespace

TEST(FrontIstrDeckRun, BarInTensionFromTheCaseHubsDeckEqualsTheClosedForm) {
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"hex", 1}, {"tet", 2}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    BarStudy s;
    s.dir = SolverTest::makeStudy("deck-run-" + kind + std::to_string(order));
    ASSERT_FALSE(s.dir.empty());
    writeMesh(s, kind, order);
    ASSERT_TRUE(s.error.empty()) << s.error;

    BarMaterial material;
    {
      const kvCAE::CaeStatus status = writeControl(barCase(&material), s.dir);
      ASSERT_TRUE(status.ok) << status.message;
    }
    const std::string cnt = SolverTest::readFile(s.dir + "/fstr_korvan.cnt");
    ASSERT_NE(cnt.find("!SOLUTION, TYPE=STATIC\n"), std::string::npos) << cnt;
    ASSERT_NE(SolverTest::readFile(s.dir + "/hecmw_ctrl.dat").find(std::string(" ") + kvCAE::FrontISTRControl::meshFileName()),
              std::string::npos);

    const Viraz::LaunchResult r = SolverTest::runSolver(s.dir);
    ASSERT_TRUE(r.succeeded()) << r.output << "\n" << cnt;
    EXPECT_NE(r.output.find("FrontISTR Completed !!"), std::string::npos) << r.output;

    // The log through the hub: the largest axial displacement at the free end.
    CResultHub hub;
    kvCAE::CAESet logCase(1, kvCAE::DOC_FEM);
    logCase.setPhysicsType(kvCAE::PHYSICS_STRUCTURAL);
    logCase.setAnalysisType(kvCAE::ANALYSIS_STATIC);
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    ASSERT_TRUE(hub.read_log_file(LOG_FRONTISTR, 1, &logCase, QString::fromStdString(s.dir + "/0.log")));
    std::map<std::string, ResultLogMaxMin*> rows;
    double time = 0;
    ASSERT_TRUE(hub.getResultObject(1)->get_log_maxmin(1, time, rows));
    ASSERT_TRUE(rows.count("U1") && rows.at("U1"));
    EXPECT_NEAR(rows.at("U1")->maxValue, p * L / E, 1e-4 * p * L / E);
    EXPECT_NEAR(s.box.mesh->look_for_node(int(rows.at("U1")->maxNode))->X(), L, 1e-12);

    // The result file through the hub: the uniaxial field at every node, reactions summing to
    // the load.
    const std::vector<double> u = fetch(hub, 1, "U", s.dir), v = fetch(hub, 1, "V", s.dir), w = fetch(hub, 1, "W", s.dir),
                              rfx = fetch(hub, 1, "RFX", s.dir);
    const SolverTest::ResultFile file = SolverTest::readResult(s.dir + "/file_rst.0.1");
    ASSERT_FALSE(file.nodes.empty());
    ASSERT_EQ(u.size(), file.nodes.size());
    ASSERT_EQ(v.size(), file.nodes.size());
    ASSERT_EQ(w.size(), file.nodes.size());
    ASSERT_EQ(rfx.size(), file.nodes.size());
    const double scale = p * L / E;
    double reaction = 0;
    for (std::size_t i = 0; i < file.nodes.size(); ++i) {
      const KMDataMeshNode* n = s.box.mesh->look_for_node(int(file.nodes[i]));
      ASSERT_TRUE(n) << file.nodes[i];
      EXPECT_NEAR(u[i], p * n->X() / E, 1e-6 * scale) << file.nodes[i];
      EXPECT_NEAR(v[i], -nu * p * n->Y() / E, 1e-6 * scale) << file.nodes[i];
      EXPECT_NEAR(w[i], -nu * p * n->Z() / E, 1e-6 * scale) << file.nodes[i];
      reaction += rfx[i];
    }
    EXPECT_NEAR(reaction, -p * A, 1e-6 * p * A);
  }
}

TEST(FrontIstrDeckRun, SteadyHeatFromTheCaseHubsDeckEqualsTheClosedForm) {
  // Conduction along the bar into the film: q = (T0 - Tinf) / (L / k + 1 / h).
  const double q = (T0 - Tinf) / (L / kCond + 1 / hFilm);
  for (const auto& [kind, order] : std::vector<std::pair<std::string, int>>{{"hex", 1}, {"tet", 2}}) {
    SCOPED_TRACE(kind + std::to_string(order));
    BarStudy s;
    s.dir = SolverTest::makeStudy("deck-run-heat-" + kind + std::to_string(order));
    ASSERT_FALSE(s.dir.empty());
    writeMesh(s, kind, order, true);
    ASSERT_TRUE(s.error.empty()) << s.error;

    BarMaterial material;
    {
      const kvCAE::CaeStatus status = writeControl(heatCase(&material), s.dir);
      ASSERT_TRUE(status.ok) << status.message;
    }
    const std::string cnt = SolverTest::readFile(s.dir + "/fstr_korvan.cnt");
    ASSERT_NE(cnt.find("!SOLUTION, TYPE=HEAT\n"), std::string::npos) << cnt;
    ASSERT_NE(cnt.find("!FIXTEMP\n ID_11, 373.15\n!SFILM\n ID_101, 25, 293.15\n"), std::string::npos) << cnt;
    const Viraz::LaunchResult r = SolverTest::runSolver(s.dir);
    ASSERT_TRUE(r.succeeded()) << r.output << "\n" << cnt;

    CResultHub hub;
    kvCAE::CAESet logCase(1, kvCAE::DOC_FEM);
    logCase.setPhysicsType(kvCAE::PHYSICS_THERMAL);
    logCase.setAnalysisType(kvCAE::ANALYSIS_STATIC);
    hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
    ASSERT_TRUE(hub.read_log_file(LOG_FRONTISTR, 1, &logCase, QString::fromStdString(s.dir + "/0.log")));
    std::map<std::string, ResultLogMaxMin*> rows;
    double time = 0;
    ASSERT_TRUE(hub.getResultObject(1)->get_log_maxmin(1, time, rows));
    ASSERT_TRUE(rows.count("TEMP") && rows.at("TEMP"));
    EXPECT_NEAR(rows.at("TEMP")->maxValue, T0, 1e-4 * T0);
    EXPECT_NEAR(rows.at("TEMP")->minValue, T0 - q * L / kCond, 1e-4 * T0);

    const std::vector<double> temp = fetch(hub, 1, "TEMP", s.dir);
    const SolverTest::ResultFile file = SolverTest::readResult(s.dir + "/file_rst.0.1");
    ASSERT_FALSE(file.nodes.empty());
    ASSERT_EQ(temp.size(), file.nodes.size());
    for (std::size_t i = 0; i < file.nodes.size(); ++i) {
      const KMDataMeshNode* n = s.box.mesh->look_for_node(int(file.nodes[i]));
      ASSERT_TRUE(n) << file.nodes[i];
      EXPECT_NEAR(temp[i], T0 - q * n->X() / kCond, 1e-9 * T0) << file.nodes[i];
    }
  }
}

// A part whose elements all belong to an earlier part (part 2, half of the bar's volumes, all of
// them in part 1) has no section in the mesh: the control file gives it no material block, which
// matched no material of the mesh (exit 4), and a body force on every body of a model with a shell
// plate (part 3) goes on part 1's group alone, where it named part 2's, which the mesh does not
// have. The bar carries the force once: the reactions balance the tension and the body force.
TEST(FrontIstrDeckRun, APartWhollyInAnEarlierPartTakesNoMaterialOrLoadOfItsOwn) {
  const double b = 1e6;  // N/m^3 along x
  BarStudy s;
  s.dir = SolverTest::makeStudy("deck-run-within");
  ASSERT_FALSE(s.dir.empty());
  std::unique_ptr<KMESHDataGroup> within, plate, plateNodes;
  kvMsh::KMESHDataMaterial plateSteel;
  plateSteel.setElasticity({E}, {nu});
  writeMesh(s, "hex", 1, false, [&](DriverISTRKMDataWriteMesh& w) {
    KMESHDataMesh& mesh = *s.box.mesh;
    s.part->set_internal_name("ID_1");
    within.reset(new KMESHDataGroup(2, &mesh, KMDataElem_Volume));
    for (KMDataVolumeIteratorPtr it = mesh.get_volumes_iterator(false); it->more();)
      if (const KMDataMeshElem* e = it->next(); e->get_id() % 2 == 1) within->add_id(int(e->get_id()));
    within->set_group_type(GUIGroupMaterial);
    within->set_internal_name("ID_2");
    // A square plate of one shell beside the bar, held at its four nodes.
    const double xy[4][2] = {{4, 0}, {5, 0}, {5, 1}, {4, 1}};
    for (int k = 0; k < 4; ++k) mesh.add_node_and_id(xy[k][0], xy[k][1], 0, 900001 + k);
    mesh.add_face_and_id(900001, 900002, 900003, 900004, 900001)->setPrimary(true);
    plate.reset(new KMESHDataGroup(3, &mesh, KMDataElem_Face));
    plate->add_id(900001);
    plate->set_group_type(GUIGroupMaterial);
    plate->set_internal_name("ID_3");
    plate->set_shell_properties(0, {0.01}, 5);
    plate->set_material_items(&plateSteel);
    plateNodes.reset(new KMESHDataGroup(17, &mesh, KMDataElem_Node));
    for (int k = 0; k < 4; ++k) plateNodes->add_id(900001 + k);
    plateNodes->set_group_type(GUIGroupBoundary);
    w.add_mesh_mat_group(within.get());
    w.add_mesh_mat_group(plate.get());
    w.add_mesh_bc_group(plateNodes.get());
  });
  ASSERT_TRUE(s.error.empty()) << s.error;

  BarMaterial material;
  {
    using namespace kvCAE;
    CAESet* set = barCase(&material);
    auto* second = new CAEDC("Within", &material);
    second->setTopoType(kvMsh::MeshTopoSolid, false, false, 1.0);
    set->dcSet->add(2, second);
    auto* shell = new CAEDC("Plate", &material);
    shell->setTopoType(kvMsh::MeshTopoShell, false, false, 1.0);
    set->dcSet->add(3, shell);
    addCondition(set, 17, BC_DISPLACEMENT, std::vector<double>(6, 0.0), std::vector<bool>(6, true));
    auto* push = new CAEBodyC(40);
    push->setCombo(40, "Push", BC_BODY_FORCE, 0);
    push->allBodies = true;
    push->addStep(0, 0.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    push->addStep(1, 1.0, {b, 0.0, 0.0}, kvGph::ConditionStepValue);
    set->dcSet->add(40, push);
    const kvCAE::CaeStatus status = writeControl(set, s.dir);
    ASSERT_TRUE(status.ok) << status.message;
  }
  const std::string cnt = SolverTest::readFile(s.dir + "/fstr_korvan.cnt");
  EXPECT_EQ(cnt.find("NAME=ID_2\n"), std::string::npos) << cnt;
  EXPECT_EQ(cnt.find(" ID_2, BX"), std::string::npos) << cnt;
  EXPECT_NE(cnt.find(" ID_1, BX, 1000000\n"), std::string::npos) << cnt;
  const Viraz::LaunchResult r = SolverTest::runSolver(s.dir);
  ASSERT_TRUE(r.succeeded()) << r.output << "\n" << cnt;

  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  const std::vector<double> rfx = fetch(hub, 1, "RFX", s.dir);
  ASSERT_FALSE(rfx.empty());
  double reaction = 0;
  for (double f : rfx) reaction += f;
  EXPECT_NEAR(reaction, -(p * A + b * s.box.volume), 1e-6 * p * A);
}

// The bar rests along x on springs of the constant k at each node of its side x = 0, in place of
// the roller there, and is pulled at x = L: the springs carry the pull, so their displacements
// add up to p A / k, and the bar between them stretches by about p L / E (the springs leave its
// end at x = 0 free to narrow unevenly).
TEST(FrontIstrDeckRun, ABarOnSpringsIsHeldByThemAlone) {
  const double k = 1e9;  // N/m on each node
  BarStudy s;
  s.dir = SolverTest::makeStudy("deck-run-springs");
  ASSERT_FALSE(s.dir.empty());
  writeMesh(s, "hex", 1);
  ASSERT_TRUE(s.error.empty()) << s.error;
  BarMaterial material;
  {
    using namespace kvCAE;
    CAESet* set = newCase(&material, PHYSICS_STRUCTURAL, CCX_STATIC);
    addCondition(set, 11, BC_SPRING, {k}, {true});
    addCondition(set, 13, BC_FIXED_SUPPORT, {0, 0, 0}, {false, true, false});
    addCondition(set, 15, BC_FIXED_SUPPORT, {0, 0, 0}, {false, false, true});
    addCondition(set, 101, BC_PRESSURE, {-p}, {true});
    const kvCAE::CaeStatus status = writeControl(set, s.dir);
    ASSERT_TRUE(status.ok) << status.message;
  }
  const std::string cnt = SolverTest::readFile(s.dir + "/fstr_korvan.cnt");
  ASSERT_NE(cnt.find("!SPRING"), std::string::npos) << cnt;
  const Viraz::LaunchResult r = SolverTest::runSolver(s.dir);
  ASSERT_TRUE(r.succeeded()) << r.output << "\n" << cnt;

  CResultHub hub;
  hub.createResultObjectIfNeed(1, RESULT_OBJECT_SOLUTION);
  const std::vector<double> u = fetch(hub, 1, "U", s.dir);
  const SolverTest::ResultFile file = SolverTest::readResult(s.dir + "/file_rst.0.1");
  ASSERT_EQ(u.size(), file.nodes.size());
  const std::set<int> base(s.box.sideNodes[1].begin(), s.box.sideNodes[1].end());
  ASSERT_FALSE(base.empty());
  double onSprings = 0, atBase = 0, atEnd = 0;
  int ends = 0;
  for (std::size_t i = 0; i < file.nodes.size(); ++i) {
    const KMDataMeshNode* n = s.box.mesh->look_for_node(int(file.nodes[i]));
    ASSERT_TRUE(n) << file.nodes[i];
    if (base.count(int(file.nodes[i]))) {
      onSprings += u[i];
      atBase += u[i] / double(base.size());
    } else if (std::fabs(n->X() - L) < 1e-9) {
      atEnd += u[i];
      ++ends;
    }
  }
  EXPECT_NEAR(onSprings, p * A / k, 1e-6 * p * A / k) << cnt;
  ASSERT_GT(ends, 0);
  EXPECT_NEAR(atEnd / ends - atBase, p * L / E, 0.1 * p * L / E) << cnt;
}
