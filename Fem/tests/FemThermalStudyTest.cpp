// A thermal study solved by CalculiX: every load step must be a heat-transfer step. A step left
// at another study type (the default is "Static") would run the structural procedure on the
// temperature supports and films and end "solved" without a single temperature; the study is
// refused before any file is written or ccx is started (earlier results stay), and with
// heat-transfer steps it solves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <BRepPrimAPI_MakeBox.hxx>

#include "Application.h"
#include "CResultHub.h"
#include "CcxFixture.h"
#include "EditorCoreData.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemInitialConditions.h"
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
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropSpecificHeat.h"
#include "MaterialHub.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "PreferenceManager.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;

class ThermalStudyTest : public meshgroup::MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(1);  // SI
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
    kvMat::MyMaterial* m = steel->getMyMaterial();
    // Elastic too: a static step of ccx then runs through on the slab and ends without an error.
    m->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                      new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    m->addMatProperty(kvMat::MatPropertyType::Density, new kvMat::Density(7850.0, kvUnit::UnitType(10)));
    m->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                      new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(170)));
    m->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                      new kvMat::SpecificHeatCp(kvMat::Float, 460.0, kvUnit::UnitType(91)));

    project->PhysicsType.set_value(1L);  // thermal
    settings->Solver.set_value(1L);      // CalculiX
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE, QStringLiteral(KORVAN_CCX));
    Fem::FemModelHelperBase::setRunTimeoutMs(300000);

    // The slab: a cube of side 0.1 m, 100 degC at its base, a film of 10 W/(m^2 K) at 20 degC on
    // its top.
    box = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Slab"));
    box->Shape.set_value(BRepPrimAPI_MakeBox(kSide, kSide, kSide).Shape());
    box->Material.set_valueId_no_event(steel->getObjectId());
    parts->addObject(box);
    group->MaximumSize.set_value(kSide / 2);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
    wall = condition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Wall", faceAt(0.0));
    film = condition<Fem::FemBCHeatConvection>("Fem::FemBCHeatConvection", "Film", faceAt(kSide));
    ASSERT_FALSE(HasFailure());
    wall->Temperature.set_value(kelvin(100.0));
    film->FilmCoefficient.set_value(10.0);
    film->AmbientTemperature.set_value(kelvin(20.0));
  }
  void TearDown() override {
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    MeshGroupTest::TearDown();
  }

  static double kelvin(double celsius) {
    return kvUnit::UnitsHub::_pcSingleton->convertToDefaultUnit(kvUnit::kvqTemperature, celsius,
                                                                  kvUnit::UnitType(32));
  }
  /// The name of the slab's face that lies at height z.
  std::string faceAt(double z) const {
    const KMESHDataMesh* data = group->getKMeshByPartId(box->getObjectId())->get_data_mesh();
    for (unsigned index = 1; index <= 6; ++index) {
      std::vector<unsigned> ids;
      group->getElemIdsBySubshapeIdx(box->getObjectId(), kvMsh::kvShapeFace, index, ids);
      bool all = !ids.empty();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = data->get_elem_by_id(id);
        all = all && e;
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i) all = all && std::abs(e->get_mesh_node(i)->Z() - z) < 1e-9;
      }
      if (all) return "Face" + std::to_string(index);
    }
    return "";
  }
  /// Solves the heat-transfer study; the nodal temperatures ccx found, empty with a failure.
  std::vector<double> solvedTemperatures() {
    setStudyTypes({7});
    markReady();
    solution->solve();
    EXPECT_EQ(solution->getSolvedState(), 28) << errors();
    const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
    EXPECT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, 1));
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    if (!kvRst::GetResultHub().get_nodal_solution(solution->getObjectId(), 1, "TEMP", &values, count, components))
      return {};
    return std::vector<double>(values, values + count);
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
  /// Sets the study type of every load step, the first step's type first.
  void setStudyTypes(const std::vector<long>& types) {
    settings->NumberOfSteps.set_value(static_cast<long>(types.size()));
    for (std::size_t s = 0; s < types.size(); ++s) {
      settings->CurrentStep.set_value(static_cast<long>(s + 1));
      settings->StudyType.set_value(types[s]);
    }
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

  /// Starts the study from an initial temperature on all bodies. The time-0 rows of the wall and
  /// the film take it when their values (as the set-up gives them) are entered; the new condition
  /// puts the mesh out of date.
  void startAt(double celsius) {
    auto* start = dynamic_cast<Fem::FemInitialTemperature*>(project->add_object("Fem::FemInitialTemperature", "Start"));
    ASSERT_NE(start, nullptr);
    start->setParent(study);
    study->Member.add_value(start);
    start->ScopingMethod.set_value(1L);  // all bodies
    start->InitialTemperature.set_value(kelvin(celsius));
    wall->Temperature.set_value(kelvin(100.0));
    film->AmbientTemperature.set_value(kelvin(20.0));
    group->run_global_mesh();
  }

  static constexpr double kSide = 0.1;
  Fem::MaterialObject* steel = nullptr;
  Fem::FemStudy* study = nullptr;
  Fem::FemStudySettings* settings = nullptr;
  Fem::FemSolution* solution = nullptr;
  Fem::FemPart* box = nullptr;
  Fem::FemBCTemperature* wall = nullptr;
  Fem::FemBCHeatConvection* film = nullptr;
  femtest::ConsoleCapture console;
  kvUnit::UnitSystemsDS savedUnits{};
};

TEST_F(ThermalStudyTest, StepsThatAreNotHeatTransferAreRefusedBeforeAnyRun) {
  const struct {
    const char* what;
    long analysis;            // the project's "Analysis Type" index: 0 steady, 1 transient
    std::vector<long> types;  // the study type of each load step
    const char* message;
  } cases[] = {
      {"the default study type", 0, {}, "load step 1 has \"Static\""},
      {"a frequency step", 0, {1}, "load step 1 has \"Frequency\""},
      {"a transient study whose second step is static", 1, {7, 0}, "load step 2 has \"Static\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    project->AnalysisType.set_value(c.analysis);
    if (!c.types.empty()) setStudyTypes(c.types);
    markReady();
    console.errors.clear();
    solution->solve();
    EXPECT_NE(solution->getSolvedState(), 28) << "solved without temperatures";
    const std::string all = errors();
    EXPECT_NE(all.find("Error: a thermal study needs the CalculiX study type \"Heat Transfer\" in every "
                       "load step; " +
                       std::string(c.message)),
              std::string::npos)
        << all;
    // Refused before the deck: ccx had nothing to run.
    for (const char* file : {"calculix_korvan.inp", "calculix_korvan.frd", "calculix_korvan.sta"})
      EXPECT_FALSE(fs::exists(studyFolder() / file)) << file;
    // A deck asked for on its own is refused the same way.
    const fs::path decks = studyFolder() / "decks";
    console.errors.clear();
    EXPECT_FALSE(solution->exportCalculiXSolverScripts(QString::fromStdString(decks.string())));
    EXPECT_FALSE(fs::exists(decks / "calculix_korvan.inp"));
    EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
  }
}

TEST_F(ThermalStudyTest, HeatTransferStepsSolveTheSlab) {
  // The top settles where the conduction k / L = 500 W/(m^2 K) meets the film:
  // (500 * 100 + 10 * 20) / 510 = 98.431 degC; the base holds 100 degC.
  const std::vector<double> t = solvedTemperatures();
  ASSERT_FALSE(t.empty());
  EXPECT_NEAR(*std::min_element(t.begin(), t.end()), kelvin(98.431), 1e-3);
  EXPECT_NEAR(*std::max_element(t.begin(), t.end()), kelvin(100.0), 1e-6);

  // A later solve at a static step is refused before the study folder is cleaned: the results
  // of this solve stay.
  setStudyTypes({0});
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(errors().find("load step 1 has \"Static\". Solve abort!"), std::string::npos) << errors();
  EXPECT_TRUE(fs::exists(studyFolder() / "calculix_korvan.frd"));
  double* values = nullptr;
  std::size_t count = 0;
  short components = 0;
  EXPECT_TRUE(kvRst::GetResultHub().get_nodal_solution(solution->getObjectId(), 1, "TEMP", &values, count,
                                                       components));
}

// A transient heat-transfer study integrates from its initial temperatures. Without an initial
// temperature condition ccx stops the step ("please define initial conditions for the
// temperature"); the study is refused before any file is written, saying what is missing. With
// one it solves from there: the slab at 20 degC warms from its base.
TEST_F(ThermalStudyTest, ATransientStudyStartsFromItsInitialTemperature) {
  project->AnalysisType.set_value(1L);  // transient
  setStudyTypes({7});
  markReady();
  console.errors.clear();
  solution->solve();
  EXPECT_NE(solution->getSolvedState(), 28);
  EXPECT_NE(errors().find("Error: a transient heat-transfer study needs an initial temperature to start from, and "
                          "load step 1 has none"),
            std::string::npos)
      << errors();
  for (const char* file : {"calculix_korvan.inp", "calculix_korvan.frd"})
    EXPECT_FALSE(fs::exists(studyFolder() / file)) << file;

  startAt(20.0);
  console.errors.clear();
  const std::vector<double> t = solvedTemperatures();
  ASSERT_FALSE(t.empty());
  // After one second the heat has not gone far: the coarse mesh dips a few kelvin below the start
  // next to the heated base, but the slab is nowhere near 0 K.
  EXPECT_GT(*std::min_element(t.begin(), t.end()), kelvin(15.0));
  EXPECT_LT(*std::max_element(t.begin(), t.end()), kelvin(100.0) + 1e-6);
}

// The slab's heat capacity may be given as a specific heat at constant pressure, one at constant
// volume or a heat capacity per volume: the CalculiX block writes each as *Specific heat (the one
// per volume over the density), and the transient slab warms alike, node for node, from 20 degC
// after one second, where before the two others were refused before the run ("'specific heat' is
// not found in material object Steel").
TEST_F(ThermalStudyTest, ATransientSlabStoresHeatByEveryKindOfHeatCapacity) {
  project->AnalysisType.set_value(1L);  // transient
  startAt(20.0);
  const std::vector<double> byCp = solvedTemperatures();
  ASSERT_FALSE(byCp.empty());
  kvMat::MyMaterial* m = steel->getMyMaterial();
  m->removeMatProperty(kvMat::MatPropertyType::SpecificHeatCp);
  m->addMatProperty(kvMat::MatPropertyType::SpecificHeatCv, new kvMat::SpecificHeatCv(kvMat::Float, 460.0, kvUnit::UnitType(91)));
  const std::vector<double> byCv = solvedTemperatures();
  m->removeMatProperty(kvMat::MatPropertyType::SpecificHeatCv);
  auto* perVolume = new kvMat::SpecificHeatRho0Cp;
  perVolume->setConstant(7850.0 * 460.0, kvUnit::UnitType(1361));  // J/(m^3 K)
  perVolume->initialTemperature().assign(293.15, kvUnit::UnitType(31));
  m->addMatProperty(kvMat::MatPropertyType::SpecificHeatRho0Cp, perVolume);
  const std::vector<double> byVolume = solvedTemperatures();
  ASSERT_EQ(byCv.size(), byCp.size()) << errors();
  ASSERT_EQ(byVolume.size(), byCp.size()) << errors();
  for (std::size_t i = 0; i < byCp.size(); ++i) {
    EXPECT_NEAR(byCv[i], byCp[i], 1e-9 * byCp[i]) << i;
    EXPECT_NEAR(byVolume[i], byCp[i], 1e-9 * byCp[i]) << i;
  }
}

// A temperature left free on the top face imposes nothing: ccx solves the slab as without it
// (imposed, its 0 degC would pull the top down to 0).
TEST_F(ThermalStudyTest, ATemperatureLeftFreeReachesCalculixAsNothing) {
  auto* top = condition<Fem::FemBCTemperature>("Fem::FemBCTemperature", "Top", faceAt(kSide));
  ASSERT_FALSE(HasFailure());
  top->Temperature.set_value(kelvin(0.0));
  top->Temperature.setLoadValueType(kvGph::Free);
  const std::vector<double> t = solvedTemperatures();
  ASSERT_FALSE(t.empty());
  EXPECT_NEAR(*std::min_element(t.begin(), t.end()), kelvin(98.431), 1e-3);
  EXPECT_NEAR(*std::max_element(t.begin(), t.end()), kelvin(100.0), 1e-6);
}

// The slab's wall temperature and film are entered before the study has its initial temperature
// (the set-up enters them so): the wall of the transient step runs from the slab's 20 degC to
// its 100 degC over the step, as when they are entered after it. The case took the wall's time-0
// row as it was written at the entry, with the 0 K that the study's initial temperature read then:
// ccx ran the wall up from 0 K, 37 K after the step's first tenth, beside a slab at 20 degC.
TEST_F(ThermalStudyTest, ATransientWallRunsFromTheInitialTemperatureGivenAfterIt) {
  project->AnalysisType.set_value(1L);  // transient
  auto* start = dynamic_cast<Fem::FemInitialTemperature*>(project->add_object("Fem::FemInitialTemperature", "Start"));
  ASSERT_NE(start, nullptr);
  start->setParent(study);
  study->Member.add_value(start);
  start->ScopingMethod.set_value(1L);  // all bodies
  start->InitialTemperature.set_value(kelvin(20.0));
  group->run_global_mesh();
  setStudyTypes({7});
  markReady();
  console.errors.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const std::map<unsigned, std::vector<double>> nodes = femtest::meshNodes((studyFolder() / "mesh_korvan.inp").string());
  const std::vector<ccxTest::FrdBlock> blocks = ccxTest::readFrd(studyFolder() / "calculix_korvan.frd");
  std::size_t sets = 0;
  for (const ccxTest::FrdBlock& b : blocks) {
    if (b.name != "NDTEMP") continue;
    ++sets;
    for (const auto& [id, xyz] : nodes) {
      if (std::abs(xyz[2]) > 1e-9) continue;
      const double t = b.values.at(id).at(0);
      EXPECT_GE(t, kelvin(20.0) - 1e-3) << "node " << id << ", increment " << b.increment;
      EXPECT_LE(t, kelvin(100.0) + 1e-3) << "node " << id << ", increment " << b.increment;
    }
  }
  EXPECT_GE(sets, 2u);
  const ccxTest::FrdBlock* last = ccxTest::lastBlock(blocks, "NDTEMP");
  ASSERT_NE(last, nullptr);
  for (const auto& [id, xyz] : nodes)
    if (std::abs(xyz[2]) < 1e-9) {
      EXPECT_NEAR(last->values.at(id).at(0), kelvin(100.0), 1e-3) << "node " << id;
    }
}

// A suppressed initial temperature starts nothing, nor does one on suppressed parts alone (the
// case leaves it out with its parts): the transient wall solves as with that condition deleted,
// node for node. It stood first in the study, and the wall's time-0 row took its 50 degC, where
// the case and ccx started the slab at the 20 degC of the active one: the base was driven up from
// 50 degC beside a slab at 20 degC.
TEST_F(ThermalStudyTest, ASuppressedInitialTemperatureSolvesAsOneDeleted) {
  project->AnalysisType.set_value(1L);  // transient
  auto* spare = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Spare"));
  ASSERT_NE(spare, nullptr);
  spare->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(2 * kSide, 0, 0), kSide, kSide, kSide).Shape());
  spare->Material.set_valueId_no_event(steel->getObjectId());
  parts->addObject(spare);
  spare->suppress();
  startAt(20.0);
  const std::vector<double> without = solvedTemperatures();
  ASSERT_FALSE(without.empty());
  const struct {
    const char* what;
    bool suppressed;
    bool onSpare;
  } cases[] = {{"suppressed", true, false}, {"on a suppressed part alone", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto* old = dynamic_cast<Fem::FemInitialTemperature*>(project->add_object("Fem::FemInitialTemperature", "Old"));
    ASSERT_NE(old, nullptr);
    old->setParent(study);
    // First in the study, before the active one.
    std::vector<Obj::ProjectObject*> members = study->Member.get_values();
    members.insert(members.begin(), old);
    study->Member.set_values(members);
    if (c.onSpare) {
      old->ScopingMethod.set_value(0L);  // geometry
      old->Geometry.set_values_no_event({spare}, {"Body1"});
    } else {
      old->ScopingMethod.set_value(1L);  // all bodies
    }
    old->InitialTemperature.set_value(kelvin(50.0));
    if (c.suppressed) old->suppress();
    group->run_global_mesh();
    const std::vector<double> with = solvedTemperatures();
    ASSERT_EQ(with.size(), without.size()) << errors();
    for (std::size_t i = 0; i < with.size(); ++i) EXPECT_NEAR(with[i], without[i], 1e-9 * without[i]) << i;
    project->removeObject(old->getObjectId());
  }
}
}  // namespace

namespace {

// Two heat-transfer steps whose film and wall change from the first to the second (tabular):
// ccx settles the top of each step where its own film meets the conduction k / L = 500 W/(m^2 K).
TEST_F(ThermalStudyTest, EachHeatTransferStepTakesItsOwnRowOfATabularFilmAndWall) {
  setStudyTypes({7, 7});
  kvGph::EditorCoreData* f = film->getCoreTableData();
  kvGph::EditorCoreData* w = wall->getCoreTableData();
  ASSERT_EQ(f->rowCount(), 3);
  ASSERT_EQ(w->rowCount(), 3);
  film->FilmCoefficient.setLoadValueType_NoEvent(kvGph::Tabular);
  film->AmbientTemperature.setLoadValueType_NoEvent(kvGph::Tabular);
  wall->Temperature.setLoadValueType_NoEvent(kvGph::Tabular);
  f->setDataByRowColumn(2, f->getYAxisColumn(0), 40.0);
  f->setDataByRowColumn(2, f->getYAxisColumn(1), kelvin(60.0));
  w->setDataByRowColumn(2, w->getYAxisColumn(0), kelvin(80.0));
  markReady();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  const QString frd = QString::fromStdString((studyFolder() / "calculix_korvan.frd").string());
  const struct {
    unsigned set;
    double wall, top;
  } steps[] = {{1, 100.0, (500.0 * 100.0 + 10.0 * 20.0) / 510.0}, {2, 80.0, (500.0 * 80.0 + 40.0 * 60.0) / 540.0}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.set);
    ASSERT_TRUE(solution->read_result_from_file(kvRst::RST_CALCULIX, frd, s.set));
    double* values = nullptr;
    std::size_t count = 0;
    short components = 0;
    ASSERT_TRUE(kvRst::GetResultHub().get_nodal_solution(solution->getObjectId(), s.set, "TEMP", &values, count,
                                                         components));
    ASSERT_GT(count, 0u);
    const std::vector<double> t(values, values + count);
    EXPECT_NEAR(*std::min_element(t.begin(), t.end()), kelvin(s.top), 1e-3);
    EXPECT_NEAR(*std::max_element(t.begin(), t.end()), kelvin(s.wall), 1e-6);
  }
}

}  // namespace
