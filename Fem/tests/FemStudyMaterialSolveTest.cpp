// FEM studies of the less common materials and analyses solved end to end by ccx: a box part
// meshed by the mesh group, a material of the material library, the study's conditions, the
// deck written and run through the solution and the answers read back through the result hub,
// each against its analytic value.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>

#include "Application.h"
#include "CResultHub.h"
#include "EditorCoreData.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemResultObject.h"
#include "Fem/FemResultSupport.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudy.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemTableDataHelper.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectMaterial.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MatPropAleLocal.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropOrthotropicExpansion.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatPropSpecificHeat.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "PreferenceManager.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;

/// A study of one project solved by ccx, its parts of the material "Solid" of the "Materials"
/// project, which the test gives its properties.
class MaterialSolveTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    readyToSolve(study, solution);
    if (HasFatalFailure()) return;
    settings = study->getSettings();
    kvMat::MaterialHub::initialize(0);
    auto* library = newProject<Fem::ProjectMaterial>("Materials");
    solid = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Solid"));
    ASSERT_NE(solid, nullptr);
    settings->Solver.set_value(1L);  // CalculiX
    Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
    Fem::FemModelHelperBase::setRunTimeoutMs(300000);
    savedMaxThreads = prefs->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS);
    savedThreads = prefs->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 1);
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    Viraz::PreferenceManager* prefs = Obj::Application::getPrefMgr();
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, savedMaxThreads);
    prefs->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, savedThreads);
    if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    MeshGroupTest::TearDown();
  }

  kvMat::MyMaterial* material() { return solid->getMyMaterial(); }
  /// A box [0, dx] x [0, dy] x [0, dz] of the material, meshed by the mesh group at `size`.
  Fem::FemPart* meshedBox(double dx, double dy, double dz, double size) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Box"));
    part->Shape.set_value(BRepPrimAPI_MakeBox(dx, dy, dz).Shape());
    part->Material.set_valueId_no_event(solid->getObjectId());
    parts->addObject(part);
    group->MaximumSize.set_value(size);
    group->run_global_mesh();
    EXPECT_TRUE(group->isPartMeshed(part->getObjectId())) << errors();
    return part;
  }
  /// A condition of the class held by the study on the part's face; null with a failure.
  template <class T>
  T* addCondition(const char* cls, const char* label, Obj::ProjectObject* part, const std::string& face) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    if (!object) return nullptr;
    object->setParent(study);
    study->Member.add_value(object);
    EXPECT_FALSE(face.empty()) << label;
    object->Geometry.set_values_no_event({part}, {face});
    return object;
  }
  /// Holds the box by rollers on its three faces through the origin: it stays free to stretch
  /// and contract every way.
  void onRollers(Obj::ProjectObject* box) {
    const char* labels[] = {"SideX", "SideY", "Base"};
    for (int axis = 0; axis < 3; ++axis) {
      auto* d = addCondition<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", labels[axis], box, faceAt(box, axis, 0.0));
      Obj::PropertyBCLength* components[] = {&d->DisplacementX, &d->DisplacementY, &d->DisplacementZ};
      components[axis]->setLoadValueType_NoEvent(kvGph::Constant);
      components[axis]->set_value(0.0);
    }
  }
  /// A force "label" on the box's face at coordinate `axis` == level, its three components
  /// constant and 0 (a test sets the one it pulls by); null with a failure.
  Fem::FemBCForce* pullOn(const char* label, Obj::ProjectObject* box, int axis, double level) {
    auto* pull = addCondition<Fem::FemBCForce>("Fem::FemBCForce", label, box, faceAt(box, axis, level));
    EXPECT_NE(pull, nullptr) << label;
    if (!pull) return nullptr;
    for (Obj::PropertyBCForce* f : {&pull->ForceX, &pull->ForceY, &pull->ForceZ}) {
      f->setLoadValueType_NoEvent(kvGph::Constant);
      f->set_value(0.0);
    }
    return pull;
  }
  void useSystem(int system) { kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(system); }
  void markReady() {
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
  }
  fs::path studyFolder() const { return project->getProjectFolder().toStdString(); }
  std::string deck() const { return femtest::fileText((studyFolder() / "calculix_korvan.inp").string()); }
  /// Solves the study by ccx and reads set `set` of its result file into the hub; false, with a
  /// failure, where either does not succeed.
  bool solveAndRead(unsigned set = 1) {
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 28) << errors() << deck();
    if (solution->getSolvedState() != 28) return false;
    const bool read = solution->read_result_from_file(
        kvRst::RST_CALCULIX, QString::fromStdString((studyFolder() / "calculix_korvan.frd").string()), set);
    EXPECT_TRUE(read) << errors();
    return read;
  }
  /// One nodal result of the solution's set from the result hub, in the order of the result
  /// file's nodes.
  std::vector<double> nodal(unsigned set, const char* name) const {
    return femtest::nodalResult(solution->getObjectId(), set, name);
  }
  /// The hub's value `v` of the quantity (in the deck's units) in the system's unit of it.
  double shown(kvUnit::kvQuantity quantity, double v) const {
    return Fem::deckValueInUnit(solution, quantity, Fem::FemTableDataHelper::unitOf(quantity), v);
  }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }

  Fem::FemStudy* study = nullptr;
  Fem::FemStudySettings* settings = nullptr;
  Fem::FemSolution* solution = nullptr;
  Fem::MaterialObject* solid = nullptr;
  femtest::ConsoleCapture console;
  kvUnit::UnitSystemsDS savedUnits{};
  bool savedMaxThreads = true;
  int savedThreads = 1;
};

// An orthotropic box 1 x 1.5 x 2 on rollers through the origin, pulled by F on its far face
// along each axis in turn, is in uniaxial stress s = F / A_i: it stretches by s L_i / E_i along
// the pull and, across, by -nu_ij s L_j / E_i, nu_ij the strain across j under a pull along i
// (the major ratio for i before j, the minor one nu_ji E_i / E_j after). Each modulus, ratio
// and side differs, so that a constant given to the wrong axis shows. In SI and in mm-t-s.
TEST_F(MaterialSolveTest, AnOrthotropicBoxPulledAlongEachAxisStretchesByItsOwnModulusAndRatios) {
  const double side[3] = {1.0, 1.5, 2.0}, F = 1e6;
  const double E[3] = {200e9, 100e9, 50e9};
  const double nuXY = 0.3, nuYZ = 0.2, nuXZ = 0.25;
  // nu[i][j]: the strain across j per unit strain along a pull along i.
  const double nu[3][3] = {{0.0, nuXY, nuXZ}, {nuXY * E[1] / E[0], 0.0, nuYZ}, {nuXZ * E[2] / E[0], nuYZ * E[2] / E[1], 0.0}};
  const kvUnit::UnitType pa = kvUnit::UnitType(51);
  material()->addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity,
                             new kvMat::OrthotropicElasticity(E[0], E[1], E[2], nuXY, nuYZ, nuXZ, 40e9, 20e9, 30e9, pa,
                                                              pa, pa, pa, pa, pa));
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  useSystem(1);
  Fem::FemPart* box = meshedBox(side[0], side[1], side[2], 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  Fem::FemBCForce* pulls[3] = {};
  for (int axis = 0; axis < 3; ++axis) {
    const std::string label = "Pull" + std::to_string(axis);
    pulls[axis] = pullOn(label.c_str(), box, axis, side[axis]);
    ASSERT_NE(pulls[axis], nullptr);
  }
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const char* components[3] = {"U", "V", "W"};
  for (int system : {1, 3}) {
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE("system " + std::to_string(system) + ", pulled along axis " + std::to_string(axis));
      useSystem(system);
      // The force in the system's unit, the box's sides in its length (N and m, N and mm).
      for (int other = 0; other < 3; ++other) {
        Obj::PropertyBCForce* f[3] = {&pulls[other]->ForceX, &pulls[other]->ForceY, &pulls[other]->ForceZ};
        for (int c = 0; c < 3; ++c) f[c]->set_value(other == axis && c == axis ? F : 0.0);
      }
      ASSERT_TRUE(solveAndRead());
      const double modulus = hub->convertToDefaultUnit(kvUnit::kvqPressure, E[axis], pa);
      const double area = side[(axis + 1) % 3] * side[(axis + 2) % 3];
      const double strain = F / area / modulus;
      for (int j = 0; j < 3; ++j) {
        const std::vector<double> u = nodal(1, components[j]);
        ASSERT_FALSE(u.empty()) << components[j];
        const auto [low, high] = std::minmax_element(u.begin(), u.end());
        const double expected = (j == axis ? strain : -nu[axis][j] * strain) * side[j];
        EXPECT_NEAR(shown(kvUnit::kvqLength, j == axis ? *high : *low), expected, 1e-4 * strain * side[j])
            << components[j] << "\n" << deck();
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}

// The orthotropic box of moduli 200, 100 and 50 GPa, on rollers through the origin, expanding by
// 1e-5, 2e-5 and 4e-5 per kelvin along x, y and z (secant coefficients about 20 degC, or the
// instantaneous ones), starts at 20 degC and is brought to 120 degC throughout: free, it grows
// by alpha_i dT along each axis, u_i = alpha_i dT x_i at every node (exact on linear
// tetrahedra), unstressed. In SI, in mm-t-s and in the inch system of degrees Fahrenheit; and
// solved by our FrontISTR program, which once refused the orthotropic elasticity and expansion of
// its control file (TYPE=ORTHOTROPIC), with the secant coefficients in SI and in mm-t-s.
TEST_F(MaterialSolveTest, AnOrthotropicBoxHeatedThroughoutGrowsByItsOwnCoefficientAlongEachAxis) {
  const double side[3] = {1.0, 1.5, 2.0}, alpha[3] = {1e-5, 2e-5, 4e-5}, dT = 100.0;
  const kvUnit::UnitType pa = kvUnit::UnitType(51), perKelvin = kvUnit::UnitType(36), degC = kvUnit::UnitType(32);
  material()->addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity,
                             new kvMat::OrthotropicElasticity(200e9, 100e9, 50e9, 0.3, 0.2, 0.25, 40e9, 20e9, 30e9, pa,
                                                              pa, pa, pa, pa, pa));
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  useSystem(1);
  Fem::FemPart* box = meshedBox(side[0], side[1], side[2], 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  auto* start = dynamic_cast<Fem::FemInitialTemperature*>(project->add_object("Fem::FemInitialTemperature", "Start"));
  ASSERT_NE(start, nullptr);
  start->setParent(study);
  study->Member.add_value(start);
  start->ScopingMethod.set_value_no_event(1L);  // all bodies
  auto* heat = addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Heat", box, "Body1");
  ASSERT_NE(heat, nullptr);
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const auto celsius = [hub](double c) { return hub->convertToDefaultUnit(kvUnit::kvqTemperature, c, degC); };
  const char* components[3] = {"U", "V", "W"};
  for (const bool frontIstr : {false, true})
  for (bool secant : {true, false}) {
    if (frontIstr && !secant) continue;
    if (frontIstr) {
      Fem::FemModelHelperBase::setFrontSolverProgram(QStringLiteral(KORVAN_FRONT_SOLVER));
      settings->Solver.set_value(3L);  // FrontISTR
    }
    kvMat::MyMaterial* m = material();
    m->removeMatProperty(secant ? kvMat::MatPropertyType::OrthotropicInstantaneousThermalExpansion
                                : kvMat::MatPropertyType::OrthotropicThermalExpansion);
    if (secant)
      m->addMatProperty(kvMat::MatPropertyType::OrthotropicThermalExpansion,
                        new kvMat::OrthotropicThermalExpansion(alpha[0], perKelvin, alpha[1], perKelvin, alpha[2],
                                                               perKelvin, 20.0, degC));
    else
      m->addMatProperty(kvMat::MatPropertyType::OrthotropicInstantaneousThermalExpansion,
                        new kvMat::OrthotropicInstantaneousThermalExpansion(alpha[0], perKelvin, alpha[1], perKelvin,
                                                                            alpha[2], perKelvin));
    for (int system : {1, 3, 4}) {
      if (frontIstr && system == 4) continue;
      SCOPED_TRACE(std::string(secant ? "secant" : "instantaneous") + ", system " + std::to_string(system) +
                   (frontIstr ? ", FrontISTR" : ", ccx"));
      useSystem(system);
      start->InitialTemperature.set_value(celsius(20.0));
      heat->Temperature.set_value(celsius(20.0 + dT));
      if (frontIstr) {
        markReady();
        console.errors.clear();
        solution->solve();
        ASSERT_EQ(solution->getSolvedState(), 11) << errors();
        ASSERT_TRUE(solution->read_result_from_file(
            kvRst::RST_FRONT_ASCII, QString::fromStdString((studyFolder() / "file_rst.0.1").string()), 1))
            << errors();
      } else if (!solveAndRead()) {
        continue;
      }
      const std::map<unsigned, std::vector<double>> nodes =
          femtest::meshNodes(studyFolder() / (frontIstr ? "fstr_korvan.avs" : "mesh_korvan.inp"));
      for (int j = 0; j < 3; ++j) {
        const std::vector<double> u = nodal(1, components[j]);
        ASSERT_EQ(u.size(), nodes.size()) << components[j];
        double worst = 0.0;
        std::size_t i = 0;
        for (const auto& [id, xyz] : nodes) {
          const double error = shown(kvUnit::kvqLength, u[i] - alpha[j] * dT * xyz[j]);
          if (std::abs(error) > std::abs(worst)) worst = error;
          ++i;
        }
        // The mesh file's lengths and the displacements are the deck's, the box's sides the system's.
        const double growth = alpha[j] * dT * side[j];
        EXPECT_LT(std::abs(worst), 1e-4 * std::abs(growth))
            << components[j] << "\n"
            << (frontIstr ? femtest::fileText((studyFolder() / "fstr_korvan.cnt").string()) : deck());
      }
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}

// An orthotropic cube of side 0.1 m conducting 10, 20 and 40 W/(m K) along x, y and z, held at
// 20 degC on one face through the origin and heated through the face opposite by q = 5000 W/m^2:
// the heat crosses it along that axis alone, and the heated face settles at 20 + q L / k_i, 70,
// 45 and 32.5 degC, and its heat-flux result tabulates q throughout. In SI, in mm-t-s (whose deck
// conducts in mW/(mm K)) and in the inch system.
TEST_F(MaterialSolveTest, AnOrthotropicCubeHeatedThroughEachFaceConductsWithItsOwnConductivity) {
  const double Lm = 0.1, q = 5000.0, k[3] = {10.0, 20.0, 40.0};
  const kvUnit::UnitType wPerMK = kvUnit::UnitType(170);
  project->PhysicsType.set_value(1L);  // thermal
  settings->StudyType.set_value(7L);   // CalculiX's step: heat transfer
  material()->addMatProperty(kvMat::MatPropertyType::OrthotropicThermalConductivity,
                             new kvMat::OrthotropicThermalConductivity(k[0], wPerMK, k[1], wPerMK, k[2], wPerMK));
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const struct {
    const char* what;
    int system;
    double metre;
  } systems[] = {{"SI", 1, 1.0}, {"mm-t-s", 3, 1000.0}, {"inch", 4, 1.0 / 0.0254}};
  auto* flux = dynamic_cast<Fem::FemResultObject*>(project->add_object("Fem::FemRstHeatFlux", "Flux"));
  ASSERT_NE(flux, nullptr);
  solution->Member.add_value(flux);
  flux->setParent(solution);
  flux->Type.set_value(3L);  // total heat flux
  Fem::FemPart* cube = nullptr;
  for (const auto& c : systems) {
    useSystem(c.system);
    if (cube) cube->suppress();
    cube = meshedBox(Lm * c.metre, Lm * c.metre, Lm * c.metre, Lm * c.metre / 2);
    ASSERT_TRUE(group->isPartMeshed(cube->getObjectId()));
    for (int axis = 0; axis < 3; ++axis) {
      SCOPED_TRACE(std::string(c.what) + ", heated along axis " + std::to_string(axis));
      for (Obj::ProjectObject* o : study->Member.get_values()) {
        study->Member.delete_value(o);
        o->suppress();
      }
      addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Cold", cube, faceAt(cube, axis, 0.0))
          ->Temperature.set_value(hub->convertToDefaultUnit(kvUnit::kvqTemperature, 20.0, kvUnit::UnitType(32)));
      addCondition<Fem::FemBCHeatFlux>("Fem::FemBCHeatFlux", "Heater", cube, faceAt(cube, axis, Lm * c.metre))
          ->HeatFlux.set_value(hub->convertToDefaultUnit(kvUnit::kvqHeatFlux, q, kvUnit::UnitType(521)));
      if (!solveAndRead()) continue;
      const std::vector<double> t = nodal(1, "TEMP");
      ASSERT_FALSE(t.empty());
      const double hottest = *std::max_element(t.begin(), t.end());
      const double shownHottest = hub->convertByUnit(kvUnit::kvqTemperature, shown(kvUnit::kvqTemperature, hottest),
                                                     hub->getDefaultUnitType(kvUnit::kvqTemperature),
                                                     kvUnit::UnitType(32));
      EXPECT_NEAR(shownHottest, 20.0 + q * Lm / k[axis], 1e-3 * q * Lm / k[axis]) << deck();
      // The flux result tabulates q throughout, in the system's unit.
      kvGph::EditorCoreData* table = femstand::reloadedTable(*flux);
      ASSERT_TRUE(table && table->rowCount() >= 2);
      const double shownFlux = hub->convertToDefaultUnit(kvUnit::kvqHeatFlux, q, kvUnit::UnitType(521));
      EXPECT_NEAR(table->getDblValByRowColumn(1, 2), shownFlux, 1e-3 * shownFlux);
      EXPECT_NEAR(table->getDblValByRowColumn(1, 3), shownFlux, 1e-3 * shownFlux);
      kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    }
  }
}

// The orthotropic box of the pulls above, its material given local coordinates: where they are
// the global axes, the box pulled along x stretches by F L / (E_x A) as before; turned a quarter
// about z (its own x along the global y), the solve is refused naming the orthotropic property,
// as the deck gives the constants along the global axes alone, and no run is made in which the
// box would stretch by the modulus of the wrong axis.
TEST_F(MaterialSolveTest, AnOrthotropicMaterialWhoseLocalAxesAreTurnedIsRefusedBeforeItsRun) {
  const double side = 1.0, F = 1e6, Ex = 200e9;
  const kvUnit::UnitType pa = kvUnit::UnitType(51);
  material()->addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity,
                             new kvMat::OrthotropicElasticity(Ex, 100e9, 50e9, 0.3, 0.2, 0.25, 40e9, 20e9, 30e9, pa, pa,
                                                              pa, pa, pa, pa));
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  useSystem(1);
  Fem::FemPart* box = meshedBox(side, side, side, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  Fem::FemBCForce* pull = pullOn("Pull", box, 0, side);
  ASSERT_NE(pull, nullptr);
  pull->ForceX.set_value(F);
  struct Case {
    const char* what;
    double axes[9];  // local x, y and z in global components
    bool solved;
  };
  const Case cases[] = {{"global axes", {1, 0, 0, 0, 1, 0, 0, 0, 1}, true},
                        {"turned a quarter about z", {0, 1, 0, -1, 0, 0, 0, 0, 1}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    material()->removeMatProperty(kvMat::MatPropertyType::LocalCoordinates);
    material()->addMatProperty(kvMat::MatPropertyType::LocalCoordinates,
                               new kvMat::LocalCoordinates(c.axes[0], c.axes[1], c.axes[2], c.axes[3], c.axes[4],
                                                           c.axes[5], c.axes[6], c.axes[7], c.axes[8]));
    fs::remove(studyFolder() / "calculix_korvan.frd");
    markReady();
    console.errors.clear();
    solution->solve();
    if (!c.solved) {
      EXPECT_NE(solution->getSolvedState(), 28);
      EXPECT_NE(errors().find("its local coordinates turn the axes of its property \"Orthotropic Elasticity\""),
                std::string::npos)
          << errors();
      EXPECT_FALSE(fs::exists(studyFolder() / "calculix_korvan.frd"));
      continue;
    }
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    ASSERT_TRUE(solution->read_result_from_file(
        kvRst::RST_CALCULIX, QString::fromStdString((studyFolder() / "calculix_korvan.frd").string()), 1));
    const std::vector<double> u = nodal(1, "U");
    ASSERT_FALSE(u.empty());
    const double expected = F * side / (Ex * side * side);
    EXPECT_NEAR(*std::max_element(u.begin(), u.end()), expected, 1e-4 * expected);
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A short orthotropic cantilever, 1 m along x and 0.1 x 0.1 across, clamped at x = 0 and bent by
// F along z at its tip, whose shear modulus across its depth G_xz is a hundredth of the others':
// its tip sinks mostly by shear, F L^3 / (3 E_x I) + F L / (k G_xz A), k = 5/6 (2 mm of bending
// and 6 mm of shear), within 10 % (the clamp keeps the root's sections from warping, and the
// quadratic tetrahedra of a quarter of the depth come 5 % short), where it would sink by little
// more than the bending (2.1 mm) had either of the other shear moduli taken G_xz's place.
TEST_F(MaterialSolveTest, AnOrthotropicCantileverSoftInShearSinksByItsBendingAndItsShearAcrossItsDepth) {
  const double L = 1.0, a = 0.1, F = 1e4, Ex = 200e9, Gxz = 0.2e9;
  const kvUnit::UnitType pa = kvUnit::UnitType(51);
  material()->addMatProperty(kvMat::MatPropertyType::OrthotropicElasticity,
                             new kvMat::OrthotropicElasticity(Ex, 100e9, 50e9, 0.3, 0.2, 0.25, 40e9, 20e9, Gxz, pa, pa,
                                                              pa, pa, pa, pa));
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  useSystem(1);
  group->Quadratic.set_value(true);
  Fem::FemPart* beam = meshedBox(L, a, a, a / 4);
  ASSERT_FALSE(HasFailure());
  auto* clamp = addCondition<Fem::FemBCDisplacement>("Fem::FemBCDisplacement", "Clamp", beam, faceAt(beam, 0, 0.0));
  for (Obj::PropertyBCLength* d : {&clamp->DisplacementX, &clamp->DisplacementY, &clamp->DisplacementZ}) {
    d->setLoadValueType_NoEvent(kvGph::Constant);
    d->set_value(0.0);
  }
  auto* load = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Load", beam, faceAt(beam, 0, L));
  for (Obj::PropertyBCForce* f : {&load->ForceX, &load->ForceY, &load->ForceZ}) {
    f->setLoadValueType_NoEvent(kvGph::Constant);
    f->set_value(0.0);
  }
  load->ForceZ.set_value(-F);
  ASSERT_TRUE(solveAndRead());
  const std::map<unsigned, std::vector<double>> nodes = femtest::meshNodes(studyFolder() / "mesh_korvan.inp");
  const std::vector<double> w = nodal(1, "W");
  ASSERT_EQ(w.size(), nodes.size());
  double sum = 0.0;
  int count = 0;
  std::size_t i = 0;
  for (const auto& [id, xyz] : nodes) {
    if (std::abs(xyz[0] - L) < 1e-9) {
      sum += w[i];
      ++count;
    }
    ++i;
  }
  ASSERT_GT(count, 0);
  const double I = a * a * a * a / 12, A = a * a;
  const double bending = F * L * L * L / (3 * Ex * I), shear = F * L / (5.0 / 6.0 * Gxz * A);
  EXPECT_NEAR(-sum / count, bending + shear, 0.1 * (bending + shear)) << deck();
}

// A steady-state dynamics step, which the case gives no frequency range to run over, cannot be
// written for ccx. The solve of the box pulled along z after a solved static run is refused
// before the study folder is cleaned, naming the step, and the run before stays: its deck and its
// results, the solution in the state the change of the study left it.
TEST_F(MaterialSolveTest, ASteadyStateDynamicsStepIsRefusedBeforeTheFolderIsCleaned) {
  material()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                             new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  useSystem(1);
  Fem::FemPart* box = meshedBox(0.5, 0.5, 2.0, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  Fem::FemBCForce* pull = pullOn("Pull", box, 2, 2.0);
  ASSERT_NE(pull, nullptr);
  pull->ForceZ.set_value(1000.0);
  ASSERT_TRUE(solveAndRead());
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  const fs::path folder = studyFolder();
  const std::string lastDeck = deck(), lastResults = femtest::fileText((folder / "calculix_korvan.frd").string());
  project->AnalysisType.set_value(2L);  // modal
  struct Case {
    const char* what;
    std::vector<long> types;  // study types of the steps: 0 static, 1 frequency, 5 steady-state dynamics
    unsigned step;            // the step named
  };
  for (const Case& c : {Case{"a steady-state dynamics step", {5}, 1},
                        Case{"a frequency step, then a steady-state dynamics step", {1, 5}, 2}}) {
    SCOPED_TRACE(c.what);
    settings->NumberOfSteps.set_value(long(c.types.size()));
    for (std::size_t s = 0; s < c.types.size(); ++s) {
      settings->CurrentStep.set_value(long(s + 1));
      settings->StudyType.set_value(c.types[s]);
      settings->CurrentEndTime.set_value(double(s + 1));
    }
    settings->NumberOfModes.set_value(4L);
    markReady();
    const int before = solution->getSolvedState();
    console.errors.clear();
    solution->solve();
    EXPECT_NE(errors().find("the steady-state dynamics step " + std::to_string(c.step)), std::string::npos) << errors();
    EXPECT_EQ(solution->getSolvedState(), before);
    EXPECT_EQ(deck(), lastDeck);
    EXPECT_EQ(femtest::fileText((folder / "calculix_korvan.frd").string()), lastResults);
  }
}


// The box 0.5 x 0.5 x 2 of steel on rollers through the origin, pulled along z by F on its top, is
// in uniform uniaxial stress: the result objects of the solution tabulate, at the run's set, its
// stress F / A, its strain F / (E A), its elastic energy per volume F^2 / (2 E A^2) and its top's
// rise F L / (E A), each as the largest value over the nodes and in the unit system's own unit of
// it (six digits, as the result file holds them), in SI, mm-t-s, the inch and foot systems and
// CGS, whose decks (SI, or mm-t-s) are not all in the system's units.
TEST_F(MaterialSolveTest, TheResultsOfAPulledBoxTabulateItsStressStrainEnergyAndRiseInTheSystemsUnits) {
  const double a = 0.5, L = 2.0, F = 1000.0, E = 210e9;
  material()->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                             new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), 0.3));
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
  useSystem(1);
  Fem::FemPart* box = meshedBox(a, a, L, 0.5);
  ASSERT_FALSE(HasFailure());
  onRollers(box);
  Fem::FemBCForce* pull = pullOn("Pull", box, 2, L);
  ASSERT_NE(pull, nullptr);
  struct Shown {
    const char* cls;
    long type;
    Fem::FemResultObject* result;
  };
  Shown shownResults[] = {{"Fem::FemResultStress", 2, nullptr},
                          {"Fem::FemResultStrain", 2, nullptr},
                          {"Fem::FemResultEnergy", 0, nullptr},
                          {"Fem::FemRstDeformation", 2, nullptr}};
  for (Shown& r : shownResults) {
    r.result = dynamic_cast<Fem::FemResultObject*>(project->add_object(r.cls, r.cls));
    ASSERT_NE(r.result, nullptr) << r.cls;
    solution->Member.add_value(r.result);
    r.result->setParent(solution);
    r.result->Type.set_value(r.type);
  }
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  for (int system : {1, 3, 4, 6, 10}) {
    SCOPED_TRACE("system " + std::to_string(system));
    useSystem(system);
    pull->ForceZ.set_value(F);
    if (!solveAndRead()) continue;
    // F in the system's force, the sides in its length.
    const double modulus = hub->convertToDefaultUnit(kvUnit::kvqPressure, E, kvUnit::UnitType(51));
    const double stress = F / (a * a), strain = stress / modulus;
    // The energy per volume in the system's unit of it, which is no force per area in the inch
    // (lbm in^2/s^2/in^3) and foot (BTU/ft^3) systems: from J/m^3.
    const kvUnit::kvQuantity density = kvUnit::kvqEnergyDensityByVolume;
    const double pascals = hub->convertByUnit(kvUnit::kvqPressure, stress, hub->getDefaultUnitType(kvUnit::kvqPressure),
                                              kvUnit::UnitType(51));
    const double energy = hub->convertByUnit(density, pascals * pascals / (2 * E), kvUnit::UnitType(1341),
                                             hub->getDefaultUnitType(density));
    const double expected[] = {stress, strain, energy, strain * L};
    for (std::size_t k = 0; k < std::size(shownResults); ++k) {
      SCOPED_TRACE(shownResults[k].cls);
      kvGph::EditorCoreData* table = femstand::reloadedTable(*shownResults[k].result);
      ASSERT_TRUE(table && table->rowCount() >= 2);
      EXPECT_NEAR(table->getDblValByRowColumn(1, 3), expected[k], 1e-4 * std::abs(expected[k]));
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

/// The temperatures of a slab 0 <= z <= L of density rho whose conductivity k(T) and specific
/// heat cp(T) follow the functions, starting at T0 throughout, its base taken from T0 at time 0
/// to T1 at time t linearly and its top insulated: explicit finite differences over `cells`
/// cells, conservative (each face conducts with the conductivity of its two nodes' mean); the
/// temperatures of the cells + 1 nodes at time t.
std::vector<double> slabByFiniteDifferences(double L, double rho, const std::function<double(double)>& k,
                                            const std::function<double(double)>& cp, double T0, double T1,
                                            double t, int cells) {
  const double dx = L / cells;
  double kMax = 0.0, cpMin = std::numeric_limits<double>::max();
  for (double T = std::min(T0, T1); T <= std::max(T0, T1); T += std::abs(T1 - T0) / 100) {
    kMax = std::max(kMax, k(T));
    cpMin = std::min(cpMin, cp(T));
  }
  const int steps = int(std::ceil(t / (0.25 * dx * dx * rho * cpMin / kMax)));
  const double dt = t / steps;
  std::vector<double> T(cells + 1, T0), next(T);
  for (int n = 1; n <= steps; ++n) {
    for (int i = 1; i <= cells; ++i) {
      const double below = k(0.5 * (T[i - 1] + T[i])) * (T[i - 1] - T[i]);
      const double above = i < cells ? k(0.5 * (T[i] + T[i + 1])) * (T[i + 1] - T[i]) : 0.0;
      // The top node holds half a cell.
      const double share = i < cells ? 1.0 : 0.5;
      next[i] = T[i] + dt * (below + above) / (dx * dx * rho * cp(T[i]) * share);
    }
    next[0] = T0 + (T1 - T0) * n / steps;
    T.swap(next);
  }
  return T;
}

/// The heat studies: the project thermal and transient in `increments` fixed increments.
class TransientHeatSolveTest : public MaterialSolveTest {
 protected:
  void SetUp() override {
    MaterialSolveTest::SetUp();
    project->PhysicsType.set_value(1L);  // thermal
    project->AnalysisType.set_value(1L);  // transient
    settings->StudyType.set_value(7L);   // CalculiX's step: heat transfer
    settings->AutoTimeStepping.set_value(2L);  // off: fixed steps
    settings->DefinedBy.set_value(0L);         // by the number of substeps
    settings->NumberOfSubsteps.set_value(increments);
  }
  /// A temperature given in degrees Celsius in the system's temperature unit.
  static double celsius(double c) {
    return kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqTemperature, c, kvUnit::UnitType(32));
  }
  /// A temperature of the hub (the deck's) in degrees Celsius.
  double shownCelsius(double deck) const {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    return hub->convertByUnit(kvUnit::kvqTemperature, shown(kvUnit::kvqTemperature, deck),
                              hub->getDefaultUnitType(kvUnit::kvqTemperature), kvUnit::UnitType(32));
  }
  const long increments = 100;
};

// A steel slab, L = 20 mm, at 20 degC, its base taken to 100 degC over a transient heat step and
// its other faces insulated, whose conductivity (20 W/(m K) at 0 degC to 80 at 200 degC) and
// specific heat (600 J/(kg K) to 400) are tables over the temperature in degrees Celsius: its
// temperatures at the step's end follow a fine 1-D finite-difference solution of
// rho cp(T) dT/dt = d/dz (k(T) dT/dz), within 0.5 K where taking either table at its value at
// 20 degC puts the top 9 K lower. In SI, in mm-t-s and in the inch system of degrees
// Fahrenheit, each of whose decks holds the tables in its own units.
TEST_F(TransientHeatSolveTest, ASlabWhoseConductivityAndSpecificHeatAreTablesWarmsAsFiniteDifferencesSay) {
  const double Lm = 0.02, sidem = 0.01, rho = 7850.0, t = 30.0;
  const auto k = [](double T) { return 20.0 + 0.3 * std::clamp(T, 0.0, 200.0); };
  const auto cp = [](double T) { return 600.0 - 1.0 * std::clamp(T, 0.0, 200.0); };
  const int cells = 200;
  const std::vector<double> exact = slabByFiniteDifferences(Lm, rho, k, cp, 20.0, 100.0, t, cells);
  // The same slab of the conductivity and the specific heat at 20 degC: the tables matter.
  const std::vector<double> constant =
      slabByFiniteDifferences(Lm, rho, [&](double) { return k(20.0); }, [&](double) { return cp(20.0); }, 20.0, 100.0,
                              t, cells);
  ASSERT_GT(std::abs(exact.back() - constant.back()), 5.0) << exact.back() << " " << constant.back();
  material()->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(rho, kvUnit::UnitType(10)));
  auto* conductivity = new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(170));
  auto* specificHeat = new kvMat::SpecificHeatCp(kvMat::Float, 460.0, kvUnit::UnitType(91));
  ASSERT_TRUE(conductivity->setTable({0.0, 200.0}, kvUnit::UnitType(32), {k(0.0), k(200.0)}, kvUnit::UnitType(170)));
  ASSERT_TRUE(specificHeat->setTable({0.0, 200.0}, kvUnit::UnitType(32), {cp(0.0), cp(200.0)}, kvUnit::UnitType(91)));
  material()->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity, conductivity);
  material()->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp, specificHeat);
  group->Quadratic.set_value(true);
  const struct {
    const char* what;
    int system;
    double metre;  // a metre in the system's length
  } cases[] = {{"SI", 1, 1.0}, {"mm-t-s", 3, 1000.0}, {"inch, degF", 4, 1.0 / 0.0254}};
  Fem::FemPart* slab = nullptr;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    settings->CurrentEndTime.set_value(t);
    if (slab) {
      slab->suppress();
      for (Obj::ProjectObject* o : study->Member.get_values()) {
        study->Member.delete_value(o);
        o->suppress();
      }
    }
    slab = meshedBox(sidem * c.metre, sidem * c.metre, Lm * c.metre, sidem * c.metre / 2);
    ASSERT_TRUE(group->isPartMeshed(slab->getObjectId()));
    auto* start = dynamic_cast<Fem::FemInitialTemperature*>(project->add_object("Fem::FemInitialTemperature", "Start"));
    ASSERT_NE(start, nullptr);
    start->setParent(study);
    study->Member.add_value(start);
    start->ScopingMethod.set_value_no_event(1L);  // all bodies
    start->InitialTemperature.set_value(celsius(20.0));
    addCondition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Hot", slab, faceAt(slab, 2, 0.0))
        ->Temperature.set_value(celsius(100.0));
    ASSERT_TRUE(solveAndRead());
    const std::map<unsigned, std::vector<double>> nodes = femtest::meshNodes(studyFolder() / "mesh_korvan.inp");
    const std::vector<double> temperatures = nodal(1, "TEMP");
    ASSERT_EQ(temperatures.size(), nodes.size());
    double worst = 0.0;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      // The mesh file's lengths are the system's.
      const double at = std::clamp(shown(kvUnit::kvqLength, xyz[2]) / c.metre / Lm * cells, 0.0, double(cells));
      const int cell = std::min(int(at), cells - 1);
      const double expected = exact[cell] + (exact[cell + 1] - exact[cell]) * (at - cell);
      const double error = shownCelsius(temperatures[i]) - expected;
      if (std::abs(error) > std::abs(worst)) worst = error;
      ++i;
    }
    EXPECT_LT(std::abs(worst), 0.5) << "the top at " << exact.back() << " degC\n" << deck();
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

}  // namespace
