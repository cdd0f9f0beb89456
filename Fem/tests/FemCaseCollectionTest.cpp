// The case a FEM project hands to the case hub: its fields against hand values in SI and in
// millimetres, the refusals that keep the hub's earlier case, and the records of parts,
// contacts, remote and radiation conditions and initial conditions; and the results of a solve,
// which go onto the mesh of the case solved only.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gp_Pnt.hxx>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <QJsonArray>
#include <QJsonObject>

#include "Application.h"
#include "BCEntry.h"
#include "CAEBC.h"
#include "CAESet.h"
#include "CCaeHub.h"
#include "CResultHub.h"
#include "CalculiXCtrlBase.h"
#include "CcxFixture.h"
#include "DeckUnitSystem.h"
#include "EditorCoreData.h"
#include "Fem/FemBCRemote.h"
#include "Fem/FemBCStructural.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemModelHelperBase.h"
#include "Fem/FemRstKinds.h"
#include "Fem/FemSolution.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "Fem/MaterialObject.h"
#include "Fem/ProjectFemHelper.h"
#include "Fem/ProjectMaterial.h"
#include "FEDisplayMesh.h"
#include "FemTestSupport.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MeshComponents.h"
#include "MeshGroupSupport.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"
#include "PreferenceManager.h"
#include "TypeSystemMacros.h"
#include "UnitsHub.h"

namespace collecttest {

/// A boundary condition of any kind whose case values are the rows it is given; it can also
/// refuse to give them, as a condition that reaches no mesh does.
class Condition : public Fem::FemBoundaryCondition {
  KV_PROPERTY_HEADER()
 public:
  void setKind(int kind) { mConditionType = kind; }
  bool getBCValues(kvCAE::CAEBC* record) override {
    if (!answer) return false;
    record->setCombo(getObjectId(), Label.get_value(), kvCAE::BCType(mConditionType), 3);
    for (std::size_t i = 0; i < rows.size(); ++i)
      record->addStep(unsigned(i), double(i), rows[i], kvGph::ConditionStepValue);
    return true;
  }
  bool answer = true;
  std::vector<std::vector<double>> rows;
};

}  // namespace collecttest

KV_PROPERTY_SOURCE(collecttest::Condition, Fem::FemBoundaryCondition)

namespace {

using femtest::meshNodes;
using meshgroup::MeshGroupTest;

constexpr double kSigmaSI = 5.670374419e-8;  // W/(m^2 K^4)

class CaseCollectionTest : public MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    static const bool registered = [] {
      collecttest::Condition::init();
      return true;
    }();
    (void)registered;
    auto& hooks = Fem::KeyObjectHooks::instance();
    savedCollect = hooks.collectCase;
    hooks.collectCase = {};
    savedUnits = kvUnit::UnitsHub::_pcSingleton->systems;
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(
        project->add_object("Fem::FemStudySettings", "Settings")));
    settings = study->getSettings();
    kvMat::MaterialHub::initialize(0);
    library = newProject<Fem::ProjectMaterial>("Materials");
    steel = dynamic_cast<Fem::MaterialObject*>(library->add_object("Fem::MaterialObject", "Steel"));
    ASSERT_NE(steel, nullptr);
    steel->getMyMaterial()->addMatProperty(
        kvMat::MatPropertyType::Density,
        new kvMat::MyMaterialProperty(kvMat::MatPropertyType::Density, "rho", kvMat::Float));
    box = addPart("Column");
  }
  void TearDown() override {
    Fem::KeyObjectHooks::instance().collectCase = savedCollect;
    kvUnit::UnitsHub::_pcSingleton->systems = savedUnits;
    MeshGroupTest::TearDown();
  }
  Fem::FemPart* addPart(const char* label) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", label));
    part->Shape.set_value(BRepPrimAPI_MakeBox(1.0, 1.0, 2.0).Shape());
    part->Material.set_valueId_no_event(steel->getObjectId());
    parts->addObject(part);
    return part;
  }
  template <class T>
  T* addCondition(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  collecttest::Condition* condition(int kind, const char* label,
                                    std::vector<std::vector<double>> rows) {
    auto* c = addCondition<collecttest::Condition>("collecttest::Condition", label);
    c->setKind(kind);
    c->rows = std::move(rows);
    return c;
  }
  kvCAE::CAESet* hubCase() const { return kvCAE::GetCaeHub()->getCAE(project->getProjectId()); }
  /// The name of the part's face whose mesh lies at z == level; empty when there is none.
  std::string faceAt(const Fem::FemPart* part, double level) const {
    const KMESHDataMesh* mesh = group->getKMeshByPartId(part->getObjectId())->get_data_mesh();
    for (unsigned index = 1; index <= 6; ++index) {
      std::vector<unsigned> ids;
      group->getElemIdsBySubshapeIdx(part->getObjectId(), kvMsh::kvShapeFace, index, ids);
      bool all = !ids.empty();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = mesh->get_elem_by_id(id);
        all = all && e;
        for (int i = 0; e && i < e->get_number_of_nodes(); ++i)
          all = all && std::abs(e->get_mesh_node(i)->Z() - level) < 1e-9;
      }
      if (all) return "Face" + std::to_string(index);
    }
    return "";
  }
  /// CalculiX runs the solves; the fixture's project of stand-ins goes, since a solve collects
  /// every open project; the part takes an elastic material.
  void prepareSolve(double E) {
    ASSERT_TRUE(Obj::Application::_pcSingleton->close_project(fem->getProjectName()));
    fem = nullptr;
    steel->getMyMaterial()->addMatProperty(
        kvMat::MatPropertyType::IsotropicElasticity,
        new kvMat::IsotropicElasticity(E, kvUnit::UnitType(51), 0.0));
    settings->Solver.set_value(1L);  // CalculiX
    Obj::Application::getPrefMgr()->set(Viraz::KV_SETTING::KV_SOLVER_CALCULIX_FILE,
                                        QStringLiteral(KORVAN_CCX));
    Fem::FemModelHelperBase::setRunTimeoutMs(300000);
  }
  /// The column as an a x a x L box, meshed in elements of 1.
  void meshBar(double a, double L) {
    box->Shape.set_value(BRepPrimAPI_MakeBox(a, a, L).Shape());
    group->MaximumSize.set_value(1.0);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  }
  /// Solves and gives the solution's solved state (28 when it ended well).
  int attemptSolve() { return solvedStateAfterSolve(study, console); }
  std::string errors() const {
    std::string all;
    for (const std::string& e : console.errors) all += e;
    return all;
  }

  Fem::FemStudy* study = nullptr;
  Fem::FemStudySettings* settings = nullptr;
  Fem::ProjectMaterial* library = nullptr;
  Fem::MaterialObject* steel = nullptr;
  Fem::FemPart* box = nullptr;
  femtest::ConsoleCapture console;
  std::function<bool(Obj::Project&)> savedCollect;
  kvUnit::UnitSystemsDS savedUnits{};
};

// Every field the collection fills, against values worked out by hand, for the solvers'
// mesh formats and in SI and in millimetre-tonne-second units.
TEST_F(CaseCollectionTest, FieldsMatchHandValuesInSIAndMillimetres) {
  collecttest::Condition* radiation = condition(23, "Radiation", {{0.8, 293.0}, {0.8, 293.0}});
  auto* temperature =
      addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start");
  temperature->ScopingMethod.set_value(1L);  // all bodies
  temperature->InitialTemperature.set_value(35.0);
  project->AmbientTemperature.set_value(21.5);
  struct Case {
    int system;
    long solver;  // the settings' solver choice
    kvCAE::eSolverType type;
    double lengthScale;
    const char* meshFile;  // in the project folder; null: the case model's own name stays
    double emissivity;     // what the case carries for 0.8
  };
  const Case cases[] = {
      {1, 3, kvCAE::SOLVER_FRONTISTR, 1.0, "fstr_korvan.avs", 0.8 * kSigmaSI},
      // The millimetre system gives radiation coefficients in W/(mm^2 K^4).
      {3, 3, kvCAE::SOLVER_FRONTISTR, 1e-3, "fstr_korvan.avs", 0.8 * kSigmaSI * 1e-6},
      {1, 1, kvCAE::SOLVER_CALCULIX, 1.0, "mesh_korvan.inp", 0.8},
      {3, 1, kvCAE::SOLVER_CALCULIX, 1e-3, "mesh_korvan.inp", 0.8},
      {1, 2, kvCAE::SOLVER_ELMER, 1.0, nullptr, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("system " + std::to_string(c.system) + ", solver " + std::to_string(c.type));
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.system);
    settings->Solver.set_value(c.solver);
    console.errors.clear();
    ASSERT_TRUE(project->collect_frontend_data()) << errors();
    kvCAE::CAESet* set = hubCase();
    ASSERT_NE(set, nullptr);
    const std::string folder = project->getProjectFolder().toStdString();

    const kvCAE::CAESystem& system = *set->systemPart;
    EXPECT_EQ(system.dimensionType, kvCAE::DimensionType(project->getDimensionType()));
    EXPECT_EQ(system.unitSystem, c.system);
    EXPECT_EQ(system.projectName, project->getProjectName());
    EXPECT_EQ(system.physicsType, kvCAE::PHYSICS_STRUCTURAL);
    EXPECT_EQ(system.analysisType, kvCAE::ANALYSIS_STATIC);
    EXPECT_DOUBLE_EQ(system.ambientTemperature, 21.5);
    EXPECT_EQ(system.studyId, study->getObjectId());
    EXPECT_EQ(system.solutionId, project->getSolution()->getObjectId());
    EXPECT_EQ(system.projectDirectory, folder);
    EXPECT_EQ(system.projectFilePath, Obj::Application::_pcSingleton->getApplicationFile());

    const kvCAE::CAEMesh& mesh = *set->meshPart;
    EXPECT_EQ(mesh.meshFileFull,
              c.meshFile ? folder + "/" + c.meshFile : std::string("undefined.kmsh"));
    EXPECT_EQ(mesh.meshObjectId, group->getObjectId());
    EXPECT_TRUE(mesh.partIds.empty());  // nothing meshed yet
    EXPECT_EQ(mesh.elementOrder, "FIRST");
    EXPECT_EQ(mesh.elementFamily, "LAGRANGE");
    EXPECT_DOUBLE_EQ(mesh.lengthScale, c.lengthScale);

    const kvCAE::CAESolve& solve = *set->solvePart;
    EXPECT_EQ(solve.solverType, c.type);
    EXPECT_EQ(solve.loadStepCount, 1u);
    EXPECT_EQ(solve.endTimes, std::vector<double>{1.0});

    // The part, with the library's material (not owned by the case).
    ASSERT_EQ(set->dcSet->getDCs().size(), 1u);
    const kvCAE::CAEDC* part = set->dcSet->getDcById(box->getObjectId());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->name, "Column");
    EXPECT_EQ(part->topoType, kvMsh::MeshTopoSolid);
    ASSERT_EQ(part->materials.size(), 1u);
    EXPECT_EQ(part->materials.front(), static_cast<kvMat::MyMaterialBase*>(steel->getMyMaterial()));

    // Radiation: FrontISTR takes the emissivity times the Stefan-Boltzmann constant in the
    // case's units; the ambient temperature stays.
    const kvCAE::CAEBC* bc = set->bcSet->getBCs().at(radiation->getObjectId());
    for (unsigned step : {0u, 1u}) {
      ASSERT_NE(bc->getBCEntry(step), nullptr);
      EXPECT_NEAR(bc->getBCEntry(step)->values[0], c.emissivity, 1e-12 * c.emissivity) << step;
      EXPECT_DOUBLE_EQ(bc->getBCEntry(step)->values[1], 293.0) << step;
    }

    const kvCAE::CAEIC* ic = set->icSet->getICs().at(temperature->getObjectId());
    EXPECT_EQ(ic->type, kvCAE::BCType(302));
    EXPECT_TRUE(ic->allBodies);
    EXPECT_TRUE(ic->partIds.empty());
    EXPECT_EQ(ic->values, std::vector<double>{35.0});

    const kvCAE::CAEResult& result = *set->resultPart;
    EXPECT_EQ(result.resultFormat, 15);
    EXPECT_EQ(result.resultFileName, "file_rst.0");
    EXPECT_EQ(result.resultPath, folder);
    ASSERT_EQ(result.timeHistories.size(), 1u);
    EXPECT_EQ(result.timeHistories[0]->name, "TIME HISTORY OF PARTS");
    EXPECT_EQ(result.timeHistories[0]->ids, std::vector<unsigned>{box->getObjectId()});
  }
}

// A failing step reports itself; nothing half-collected reaches the hub, which keeps the case
// of the collection before.
TEST_F(CaseCollectionTest, AFailingStepKeepsTheHubsEarlierCase) {
  settings->Solver.set_value(1L);  // CalculiX
  Obj::ProjectObject* bareStudy = project->add_object("Fem::FemStudy", "Bare");
  Obj::ProjectObject* other = project->add_object("Fem::FemContact", "NotAMeshGroup");
  Obj::ProjectObject* solution = project->getSolution();
  collecttest::Condition* refusing = nullptr;
  Fem::ProjectMaterial* second = nullptr;
  const long modes = settings->NumberOfModes.get_value();
  struct Case {
    const char* what;
    std::function<void()> arrange, restore;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"a study without settings",
       [&] { project->setKeyObject(Obj::StudyGroupType, bareStudy); },
       [&] { project->setKeyObject(Obj::StudyGroupType, study); },
       {"Failed to collect the system data"}},
      {"no solution",
       [&] { project->setKeyObject(Obj::SolutionGroupType, nullptr); },
       [&] { project->setKeyObject(Obj::SolutionGroupType, solution); },
       {"Failed to collect the system data"}},
      {"a mesh key object that is no mesh group",
       [&] { project->setKeyObject(Obj::MeshGroupType, other); },
       [&] { project->setKeyObject(Obj::MeshGroupType, group); },
       {"Failed to collect the mesh data"}},
      {"a part whose material id names no material",
       [&] { box->Material.set_valueId_no_event(4242); },
       [&] { box->Material.set_valueId_no_event(steel->getObjectId()); },
       {"Invalid material object (ID=4242) for the part \"Column\"", "Failed to collect the domain data"}},
      {"a part whose material holds no property",
       [&] {
         auto* library = dynamic_cast<Fem::ProjectMaterial*>(steel->get_project());
         ASSERT_NE(library, nullptr);
         auto* bare = library->add_object("Fem::MaterialObject", "Bare");
         ASSERT_NE(bare, nullptr);
         box->Material.set_valueId_no_event(bare->getObjectId());
       },
       [&] { box->Material.set_valueId_no_event(steel->getObjectId()); },
       {"Invalid material object (ID=", ") for the part \"Column\"", "Failed to collect the domain data"}},
      {"a layered shell without layer materials",
       [&] { box->StructureType.set_value_no_event(2L); },
       [&] { box->StructureType.set_value_no_event(0L); },
       {"\"Column\" has no layer with a material", "Failed to collect the domain data"}},
      {"a layered shell with a layer naming no material",
       [&] {
         box->StructureType.set_value_no_event(2L);
         box->getCoreTableData()->setPersistencyData(
             {{1, 0, 0.5, 0, static_cast<double>(steel->getObjectId())}, {2, 0, 0.5, 0.5, 4242}});
       },
       [&] { box->StructureType.set_value_no_event(0L); },
       {"layer 2 of the layered shell \"Column\" names no material (ID=4242)", "Failed to collect the domain data"}},
      {"a layered shell with a ply of no thickness",
       [&] {
         box->StructureType.set_value_no_event(2L);
         const double steelId = static_cast<double>(steel->getObjectId());
         box->getCoreTableData()->setPersistencyData({{1, 0, 0.5, 0, steelId}, {2, 90, 0, 0.5, steelId}});
       },
       [&] { box->StructureType.set_value_no_event(0L); },
       {"layer 2 of the layered shell \"Column\" has no thickness", "Failed to collect the domain data"}},
      {"a layered shell with a ply of negative thickness",
       [&] {
         box->StructureType.set_value_no_event(2L);
         const double steelId = static_cast<double>(steel->getObjectId());
         box->getCoreTableData()->setPersistencyData({{1, 45, -0.5, 0, steelId}, {2, -45, 0.5, 0.5, steelId}});
       },
       [&] { box->StructureType.set_value_no_event(0L); },
       {"layer 1 of the layered shell \"Column\" has no thickness", "Failed to collect the domain data"}},
      {"a layered shell of no ply",
       [&] {
         box->StructureType.set_value_no_event(2L);
         box->getCoreTableData()->setPersistencyData({});
       },
       [&] { box->StructureType.set_value_no_event(0L); },
       {"\"Column\" has no", "Failed to collect the domain data"}},
      {"a layered shell whose only row is the table's empty last row",
       [&] {
         box->StructureType.set_value_no_event(2L);
         const double empty = std::bit_cast<double>(std::uint64_t{0x39B0000000000001ull});
         box->getCoreTableData()->setPersistencyData({{empty, 0, 0.5, 0, static_cast<double>(steel->getObjectId())}});
       },
       [&] { box->StructureType.set_value_no_event(0L); },
       {"the layered shell \"Column\" has no ply", "Failed to collect the domain data"}},
      {"two material projects",
       [&] { second = newProject<Fem::ProjectMaterial>("More Materials"); },
       [&] { Obj::Application::_pcSingleton->close_project(second->getProjectName()); },
       {"Failed to collect the domain data"}},
      {"substep settings of a step without length",
       [&] {
         settings->AutoTimeStepping.set_value(1L);
         settings->CurrentEndTime.set_value_no_event(0.0);
       },
       [&] {
         settings->AutoTimeStepping.set_value(0L);
         settings->CurrentEndTime.set_value_no_event(1.0);
       },
       {"substep or time-step settings", "Failed to collect the solve data"}},
      {"a modal analysis asking for a negative number of modes",
       [&] {
         project->AnalysisType.set_value_no_event(2L);  // structural modal
         settings->NumberOfModes.set_value_no_event(-3);
       },
       [&] {
         project->AnalysisType.set_value_no_event(0L);
         settings->NumberOfModes.set_value_no_event(modes);
       },
       {"number of modes", "Failed to collect the solve data"}},
      {"an eigenmode analysis asking for no mode",
       [&] {
         project->PhysicsType.set_value_no_event(2L);  // electromagnetics
         project->AnalysisType.set_value_no_event(2L);  // eigenmode
         settings->NumberOfModes.set_value_no_event(0);
       },
       [&] {
         project->PhysicsType.set_value_no_event(0L);
         project->AnalysisType.set_value_no_event(0L);
         settings->NumberOfModes.set_value_no_event(modes);
       },
       {"number of modes", "Failed to collect the solve data"}},
      {"no geometry group",
       [&] { project->setKeyObject(Obj::GeometryGroupType, nullptr); },
       [&] { project->setKeyObject(Obj::GeometryGroupType, parts); },
       {"Failed to collect the domain data"}},
      {"a condition that cannot give its values",
       [&] {
         refusing = condition(3, "Refusing", {});
         refusing->answer = false;
       },
       [&] { refusing->Suppressed.set_value(true); },
       {"\"Refusing\" could not give its values", "Failed to collect the boundary condition data"}},
      {"a force that reaches no mesh node",
       [&] {
         auto* force = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
         force->Geometry.set_values_no_event({box}, {"Face6"});
         force->ForceZ.set_value(1000.0);
       },
       [&] {
         for (Obj::ProjectObject* o :
              project->get_objects_of_type(Fem::FemBCForce::getClassTypeId()))
           o->Suppressed.set_value(true);
       },
       {"reaches no mesh node", "Failed to collect the boundary condition data"}},
      {"a body force on bodies without a mesh",
       [&] {
         auto* weight = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight");
         weight->Geometry.set_values_no_event({box}, {"Body1"});
       },
       [&] {
         for (Obj::ProjectObject* o :
              project->get_objects_of_type(Fem::FemBodyForce::getClassTypeId()))
           o->Suppressed.set_value(true);
       },
       {"scoped volume is zero in Weight", "\"Weight\" could not give its values",
        "Failed to collect the domain data"}},
      {"a remote displacement whose step table holds a single row",
       [&] {
         auto* remote = addCondition<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Remote");
         ASSERT_NE(remote, nullptr);
         remote->Geometry.set_values_no_event({box}, {"Face6"});
         kvGph::EditorCoreData* table = remote->getCoreTableData();
         while (table->rowCount() > 1) table->removeAtRow(1);
       },
       [&] {
         for (Obj::ProjectObject* o : project->get_objects_of_type(Fem::FemBCRemoteDisplacement::getClassTypeId()))
           o->Suppressed.set_value(true);
       },
       {"\"Remote\" could not give its values", "Failed to collect the boundary condition data"}},
      // Its last row cut short to its time: the step was handed over with every component free.
      {"a remote displacement whose last step row is cut short",
       [&] {
         auto* remote = addCondition<Fem::FemBCRemoteDisplacement>("Fem::FemBCRemoteDisplacement", "Cut");
         ASSERT_NE(remote, nullptr);
         remote->Geometry.set_values_no_event({box}, {"Face6"});
         kvGph::EditorCoreData* table = remote->getCoreTableData();
         std::vector<std::vector<double>> rows;
         table->getPersistencyData(rows);
         ASSERT_GE(rows.size(), 2u);
         rows.back().resize(1);
         table->setPersistencyData(rows);
       },
       [&] {
         for (Obj::ProjectObject* o : project->get_objects_of_type(Fem::FemBCRemoteDisplacement::getClassTypeId()))
           o->Suppressed.set_value(true);
       },
       {"\"Cut\" could not give its values", "Failed to collect the boundary condition data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.errors.clear();
    ASSERT_TRUE(project->collect_frontend_data()) << errors();
    kvCAE::CAESet* before = hubCase();
    ASSERT_NE(before, nullptr);
    c.arrange();
    console.errors.clear();
    EXPECT_FALSE(project->collect_frontend_data());
    EXPECT_EQ(hubCase(), before);
    for (const std::string& m : c.messages)
      EXPECT_NE(errors().find(m), std::string::npos) << m << "\n" << errors();
    c.restore();
  }
  console.errors.clear();
  EXPECT_TRUE(project->collect_frontend_data()) << errors();
  // A layered shell whose every layer names a material of the library collects.
  box->StructureType.set_value_no_event(2L);
  const double steelId = static_cast<double>(steel->getObjectId());
  box->getCoreTableData()->setPersistencyData({{1, 0, 0.5, 0, steelId}, {2, 0, 0.5, 0.5, steelId}});
  EXPECT_TRUE(project->collect_frontend_data()) << errors();
  box->StructureType.set_value_no_event(0L);
}

// The rigid body of a remote displacement names the reference node that the solver mesh adds
// for its faces past the nodes and particles (its index plus 1), in ascending id order of the
// remote displacements that get one: those on the faces of a meshed part that is not itself a
// rigid body. Others, and remote forces, keep the index 0, which no deck takes for a rigid body.
TEST_F(CaseCollectionTest, RemoteDisplacementsOnMeshedFacesGetTheReferenceNodesOfTheSolverMesh) {
  Fem::FemPart* stiff = addPart("Stiff");
  stiff->RigidBody.set_value(true);
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  ASSERT_TRUE(group->isPartMeshed(stiff->getObjectId())) << errors();
  const long first = group->Nodes.get_value() + group->Particles.get_value();
  ASSERT_GT(first, 0);
  auto on = [&](collecttest::Condition* c, Fem::FemPart* part, double level) {
    c->Geometry.set_values_no_event({part}, {faceAt(part, level)});
    return c;
  };
  collecttest::Condition* top = on(condition(19, "Top", {{0.0}, {1.0}}), box, 2.0);
  collecttest::Condition* onRigid = on(condition(19, "OnRigid", {{0.0}, {1.0}}), stiff, 2.0);
  collecttest::Condition* unscoped = condition(19, "Unscoped", {{0.0}, {1.0}});
  collecttest::Condition* force = on(condition(20, "Push", {{0.0}, {1.0}}), box, 2.0);
  collecttest::Condition* base = on(condition(19, "Base", {{0.0}, {1.0}}), box, 0.0);
  ASSERT_LT(top->getObjectId(), base->getObjectId());
  ASSERT_TRUE(project->collect_frontend_data()) << errors();
  const auto& bcs = hubCase()->bcSet->getBCs();
  EXPECT_EQ(bcs.at(top->getObjectId())->rigidBodyIndex, first);
  EXPECT_EQ(bcs.at(base->getObjectId())->rigidBodyIndex, first + 1);
  for (const collecttest::Condition* c : {onRigid, unscoped, force})
    EXPECT_EQ(bcs.at(c->getObjectId())->rigidBodyIndex, 0) << c->Label.get_value();
}

// A remote displacement on a vertex or a whole body gives the solver mesh a group of nodes or of
// volumes, which gets no reference node: it keeps the index 0, and a remote displacement on a
// face after it names the first reference node the mesh adds, not a node past them.
TEST_F(CaseCollectionTest, RemoteDisplacementsOnAVertexOrABodyGetNoReferenceNode) {
  group->MaximumSize.set_value(1.0);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
  const long first = group->Nodes.get_value() + group->Particles.get_value();
  collecttest::Condition* vertex = condition(19, "Corner", {{0.0}, {1.0}});
  vertex->Geometry.set_values_no_event({box}, {"Vert1"});
  collecttest::Condition* body = condition(19, "Whole", {{0.0}, {1.0}});
  body->Geometry.set_values_no_event({box}, {"Body1"});
  collecttest::Condition* top = condition(19, "Top", {{0.0}, {1.0}});
  top->Geometry.set_values_no_event({box}, {faceAt(box, 2.0)});
  ASSERT_LT(body->getObjectId(), top->getObjectId());
  ASSERT_TRUE(project->collect_frontend_data()) << errors();
  const auto& bcs = hubCase()->bcSet->getBCs();
  EXPECT_EQ(bcs.at(vertex->getObjectId())->rigidBodyIndex, 0);
  EXPECT_EQ(bcs.at(body->getObjectId())->rigidBodyIndex, 0);
  EXPECT_EQ(bcs.at(top->getObjectId())->rigidBodyIndex, first);
}

// A negative count in the settings that a static analysis does not use reaches the case as
// none, not wrapped round to four thousand million; the static case still collects.
TEST_F(CaseCollectionTest, ANegativeCountReachesTheCaseAsNone) {
  settings->Solver.set_value(1L);  // CalculiX
  settings->NumberOfModes.set_value_no_event(-3);
  ASSERT_TRUE(project->collect_frontend_data()) << errors();
  ASSERT_NE(hubCase(), nullptr);
  ASSERT_NE(hubCase()->solvePart, nullptr);
  EXPECT_EQ(hubCase()->solvePart->modeCount, 0u);
}

// The records that depend on the rest of the model: operands of another part, suppressed
// objects, remote node numbering, radiation for other solvers, contacts and initial scopes.
TEST_F(CaseCollectionTest, RecordsFollowTheModel) {
  settings->Solver.set_value(1L);  // CalculiX
  Fem::FemPart* operand = addPart("Operand");
  operand->IsChild.set_value(true);
  Fem::FemPart* hidden = addPart("Hidden");
  hidden->Suppressed.set_value(true);
  group->Nodes.set_value_no_event(100);
  group->Particles.set_value_no_event(5);
  collecttest::Condition* remoteA = condition(19, "RemoteA", {{0.0}, {1.0}});
  collecttest::Condition* remoteB = condition(20, "RemoteB", {{0.0}, {1.0}});
  collecttest::Condition* remoteC = condition(19, "RemoteC", {{0.0}, {1.0}});
  // Radiation for CalculiX stays as given, as do entries of one or three values.
  collecttest::Condition* radiation =
      condition(23, "Radiation", {{0.8}, {0.8, 293.0, 1.0}, {0.8, 293.0}});
  auto* connections =
      dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
  project->setKeyObject(Obj::ConnectionsGroupType, connections);
  auto contact = [&](const char* label, long type) {
    auto* c = dynamic_cast<Fem::FemContact*>(project->add_object("Fem::FemContact", label));
    c->ContactType.set_value(type);
    connections->addObject(c);
    return c;
  };
  Fem::FemContact* bonded = contact("Glue", 0);
  // The search's reach, here in millimetres whatever the model's unit.
  connections->ContactDetectionDistance.unit = kvUnit::UnitType(204);
  connections->ContactDetectionDistance.set_value_no_event(2.5);
  Fem::FemContact* frictional = contact("Rub", 2);
  frictional->FrictionCoefficient.set_value(0.3);
  frictional->Formulation.set_value(2L);
  frictional->FiniteSliding.set_value(true);
  contact("Off", 1)->Suppressed.set_value(true);
  auto* byBody = addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "ByBody");
  byBody->Geometry.set_values_no_event({box}, {"Body1"});
  addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Off")
      ->Suppressed.set_value(true);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(project->collect_frontend_data()) << errors();
    kvCAE::CAESet* set = hubCase();
    // Only the active part: the mesher meshes no operand and no suppressed part.
    ASSERT_EQ(set->dcSet->getDCs().size(), 1u);
    EXPECT_NE(set->dcSet->getDcById(box->getObjectId()), nullptr);
    EXPECT_EQ(set->resultPart->timeHistories.at(0)->ids, std::vector<unsigned>{box->getObjectId()});
    // Remote nodes follow the mesh's nodes and particles, numbered anew in every collection.
    const auto& bcs = set->bcSet->getBCs();
    EXPECT_EQ(bcs.at(remoteA->getObjectId())->remoteNodeId, 105);
    EXPECT_EQ(bcs.at(remoteB->getObjectId())->remoteNodeId, 106);
    EXPECT_EQ(bcs.at(remoteC->getObjectId())->remoteNodeId, 107);
    const kvCAE::CAEBC* r = bcs.at(radiation->getObjectId());
    EXPECT_EQ(r->getBCEntry(0)->values, std::vector<double>{0.8});
    EXPECT_EQ(r->getBCEntry(1)->values, (std::vector<double>{0.8, 293.0, 1.0}));
    EXPECT_EQ(r->getBCEntry(2)->values, (std::vector<double>{0.8, 293.0}));
    // Contacts: the bonded one by kind and the search's reach in metres, the frictional one
    // with its settings.
    const auto& contacts = set->dcSet->getContacts();
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts.at(bonded->getObjectId())->contactType, kvCAE::CONTACT_BONDED);
    EXPECT_NEAR(contacts.at(bonded->getObjectId())->tieReach, 0.0025, 1e-15);
    const kvCAE::CAEContact* rub = contacts.at(frictional->getObjectId());
    EXPECT_EQ(rub->contactType, kvCAE::eContactType(3));
    EXPECT_EQ(rub->name, "Rub");
    EXPECT_DOUBLE_EQ(rub->friction, 0.3);
    EXPECT_EQ(rub->formulation, kvCAE::FORMULATION_PENALTY);
    EXPECT_TRUE(rub->finiteSliding);
    // Initial conditions scoped by geometry carry their parts.
    const auto& ics = set->icSet->getICs();
    ASSERT_EQ(ics.size(), 1u);
    EXPECT_FALSE(ics.at(byBody->getObjectId())->allBodies);
    EXPECT_EQ(ics.at(byBody->getObjectId())->partIds, std::vector<unsigned>{box->getObjectId()});
  }
  EXPECT_EQ(project->getHelper()->getRemoteNodeCounter(), 3u);

  // Everything suppressed still gives a case, with empty lists.
  for (Obj::ProjectObject* object : project->get_objects())
    if (object != parts && object != group && object != study && object != settings &&
        object != project->getSolution() && object != connections)
      object->Suppressed.set_value(true);
  ASSERT_TRUE(project->collect_frontend_data()) << errors();
  kvCAE::CAESet* set = hubCase();
  EXPECT_TRUE(set->dcSet->getDCs().empty());
  EXPECT_TRUE(set->dcSet->getContacts().empty());
  EXPECT_TRUE(set->bcSet->getBCs().empty());
  EXPECT_TRUE(set->icSet->getICs().empty());
  EXPECT_TRUE(set->resultPart->timeHistories.at(0)->ids.empty());
}

// A suppressed part is not in the solver mesh: an initial condition or a body condition scoped
// to it and to an active part names the active part alone, where the decks named a part that
// they do not hold (an OpenRadioss part group of a part the starter does not know).
TEST_F(CaseCollectionTest, ConditionsOnASuppressedAndAnActivePartNameTheActivePartAlone) {
  settings->Solver.set_value(1L);  // CalculiX
  Fem::FemPart* hidden = addPart("Hidden");
  hidden->Suppressed.set_value(true);
  const std::vector<Obj::ProjectObject*> both{box, hidden};
  auto* start = addCondition<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Start");
  start->Geometry.set_values_no_event(both, {"Body1", "Body1"});
  auto* heat = addCondition<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Heat");
  heat->Geometry.set_values_no_event(both, {"Body1", "Body1"});
  ASSERT_TRUE(project->collect_frontend_data()) << errors();
  kvCAE::CAESet* set = hubCase();
  const std::vector<unsigned> active{box->getObjectId()};
  ASSERT_EQ(set->icSet->getICs().count(start->getObjectId()), 1u);
  EXPECT_EQ(set->icSet->getICs().at(start->getObjectId())->partIds, active);
  ASSERT_EQ(set->dcSet->getBodyConditions().count(heat->getObjectId()), 1u);
  EXPECT_EQ(set->dcSet->getBodyConditions().at(heat->getObjectId())->getPartIds(), active);
}

// The solve part by physics, analysis and solver: constants, modes and the transient monitor.
TEST_F(CaseCollectionTest, SolveSettingsFollowPhysicsAndSolver) {
  auto* hub = kvUnit::UnitsHub::_pcSingleton;
  hub->systems.system = kvUnit::SI_UNITS;
  using Kinds = std::vector<kvUnit::PhysicalConstantType>;
  struct Case {
    const char* what;
    long physics, analysis, solver;
    Kinds constants;
    bool monitor;  // the transient monitor, asked for in every case
  };
  const Case cases[] = {
      {"static structural, CalculiX", 0, 0, 1, {}, false},
      {"transient structural, CalculiX", 0, 1, 1, {}, true},
      {"steady thermal, CalculiX",
       1,
       0,
       1,
       {kvUnit::AbsoluteZero, kvUnit::StefanBoltzmannConstant},
       false},
      {"electrostatics, Elmer", 2, 0, 2, {kvUnit::VacuumPermittivity}, false},
      {"magnetostatics, Elmer",
       2,
       1,
       2,
       {kvUnit::FaradayConstant, kvUnit::VacuumPermittivity, kvUnit::VacuumPermeability,
        kvUnit::ElementaryCharge},
       false},
      {"structural, Elmer", 0, 0, 2, {kvUnit::StandardGravity}, false},
      {"steady thermal, Elmer", 1, 0, 2, {kvUnit::StefanBoltzmannConstant}, false},
      {"fluid, Elmer", 3, 0, 2, {kvUnit::MolarGasConstant}, false},
  };
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  solution->MonitorTransientResults.set_value(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    project->PhysicsType.set_value(c.physics);
    project->AnalysisType.set_value(c.analysis);
    settings->Solver.set_value(c.solver);
    console.errors.clear();
    ASSERT_TRUE(project->collect_frontend_data()) << errors();
    kvCAE::CAESet* set = hubCase();
    EXPECT_EQ(set->resultPart->monitorTransient, c.monitor);
    std::vector<kvUnit::PhysicalConstantType> held;
    for (const auto& [kind, values] : set->constantSet->getConstants()) held.push_back(kind);
    EXPECT_EQ(held.size(), c.constants.size());
    for (kvUnit::PhysicalConstantType kind : c.constants) {
      std::vector<double> values;
      ASSERT_TRUE(set->constantSet->getValue(kind, values)) << kind;
      if (kind == kvUnit::StandardGravity)
        EXPECT_EQ(values, (std::vector<double>{0.0, 0.0, -1.0, hub->getConstantValue(kind)}));
      else
        EXPECT_EQ(values, std::vector<double>{hub->getConstantValue(kind)}) << kind;
    }
  }
  // Hand values of two constants in SI.
  project->PhysicsType.set_value(1L);
  project->AnalysisType.set_value(0L);
  settings->Solver.set_value(1L);
  ASSERT_TRUE(project->collect_frontend_data()) << errors();
  std::vector<double> sigma;
  ASSERT_TRUE(hubCase()->constantSet->getValue(kvUnit::StefanBoltzmannConstant, sigma));
  ASSERT_EQ(sigma.size(), 1u);
  // The value the FrontISTR radiation coefficient and the solver decks take as well.
  EXPECT_NEAR(sigma[0], 5.670374419e-8, 1e-17);
}

// --- the whole road: mesh group, conditions, collection, deck and CalculiX ----------------------

// A bar meshed by the mesh group, fixed at its base and pulled at its end by a force or a
// negative pressure, collected by the project itself and solved by ccx: the end moves
// F L / (E A), in SI and in millimetres.
TEST_F(CaseCollectionTest, AMeshedBarInTensionStretchesByFLOverEA) {
  const double a = 1.0, L = 4.0, E = 210e9;
  prepareSolve(E);
  ASSERT_NO_FATAL_FAILURE(meshBar(a, L));

  const std::string base = faceAt(box, 0.0), end = faceAt(box, L);
  ASSERT_FALSE(base.empty());
  ASSERT_FALSE(end.empty());
  auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base");
  fixed->Geometry.set_values_no_event({box}, {base});
  auto* force = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  force->Geometry.set_values_no_event({box}, {end});
  auto* pressure = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Suction");
  pressure->Geometry.set_values_no_event({box}, {end});
  // A body force on the bar's body group: the free end moves half as far as under an end load.
  auto* weight = addCondition<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight");
  weight->Geometry.set_values_no_event({box}, {"Body1"});

  struct Case {
    const char* what;
    int system;
    double force, pressure, body;  // in the system's units: N, Pa or N, MPa
    double stretch;    // F L / (E A) (F L / (2 E A) for the body force), in the system's lengths
    double tolerance;  // of every end node
    double mean;       // of the end's mean displacement
  };
  // The same bar read in metres and in millimetres. The end load is met exactly by the linear
  // tetrahedra; the body force's quadratic field to the mesh's accuracy.
  const Case cases[] = {
      {"a force, SI", 1, 2.1e6, 0.0, 0.0, 2.1e6 * L / (E * a * a), 1e-6, 1e-6},
      {"a negative pressure, SI", 1, 0.0, -2.1e6, 0.0, 2.1e6 * L / (E * a * a), 1e-6, 1e-6},
      {"a force, millimetres", 3, 21.0, 0.0, 0.0, 21.0 * L / (E * 1e-6 * a * a), 1e-6, 1e-6},
      // Measured on this mesh: end nodes within 2 %, their mean within 0.1 %.
      {"a body force, SI", 1, 0.0, 0.0, 2.1e6, 2.1e6 * L / (2 * E * a * a), 3e-2, 5e-3},
  };
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvUnit::UnitsHub::_pcSingleton->systems.system = kvUnit::UnitSystemType(c.system);
    force->Suppressed.set_value(c.force == 0.0);
    pressure->Suppressed.set_value(c.pressure == 0.0);
    weight->Suppressed.set_value(c.body == 0.0);
    force->ForceZ.set_value(c.force);
    pressure->NormalPressure.set_value(c.pressure);
    weight->ForceZ.set_value(c.body);
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);
    console.errors.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const std::filesystem::path folder = project->getProjectFolder().toStdString();
    // The deck's mesh holds the support's node set and, for the pressure, the end's faces.
    const std::string mesh = femtest::fileText((folder / "mesh_korvan.inp").string());
    EXPECT_NE(mesh.find("NSET=ID_" + std::to_string(fixed->getObjectId())), std::string::npos);
    if (c.pressure != 0.0) {
      EXPECT_NE(mesh.find("NAME=ID_" + std::to_string(pressure->getObjectId()) + "_S"),
                std::string::npos);
    }
    if (c.body != 0.0) {
      EXPECT_NE(mesh.find("ELSET=ID_" + std::to_string(weight->getObjectId()) + "\n"),
                std::string::npos);
    }
    const auto blocks = ccxTest::readFrd(folder / "calculix_korvan.frd");
    const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
    ASSERT_NE(disp, nullptr);
    // The deck's lengths are the model's: metres in SI, millimetres in the millimetre system.
    int loaded = 0;
    double sum = 0.0;
    for (const auto& [id, xyz] : meshNodes(folder / "mesh_korvan.inp")) {
      if (std::abs(xyz[2] - L) > 1e-9 * L) continue;
      ++loaded;
      ASSERT_TRUE(disp->values.count(id)) << id;
      sum += disp->values.at(id)[2];
      EXPECT_NEAR(disp->values.at(id)[2], c.stretch, c.tolerance * c.stretch) << "node " << id;
    }
    ASSERT_GE(loaded, 4);
    EXPECT_NEAR(sum / loaded, c.stretch, c.mean * c.stretch);
  }
}

// The results of a solve go onto the mesh they were solved on only. A bar solved by ccx and
// moved aside, then meshed again into as many nodes at other places, no longer has the nodes
// of the results: an export of them (every set, or the set a result shows) is refused with the
// reason and writes nothing, where it put the values onto the new nodes and said they were
// exported. A change that leaves the mesh as it was (the ambient temperature) makes the results
// out of date but still exports them onto their own nodes, as VTK's reader finds them. The
// same holds for results solved before the project was saved and reopened.
class SolvedMeshTest : public CaseCollectionTest {
 protected:
  void solveThenMoveAndExport(bool reopenFirst) {
    prepareSolve(210e9);
    // A density without a value is no material the reopened library would pass.
    steel->getMyMaterial()->removeMatProperty(kvMat::MatPropertyType::Density);
    const double L = 4.0;
    ASSERT_NO_FATAL_FAILURE(meshBar(1.0, L));
    auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base");
    fixed->Geometry.set_values_no_event({box}, {faceAt(box, 0.0)});
    auto* force = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
    force->Geometry.set_values_no_event({box}, {faceAt(box, L)});
    force->ForceZ.set_value(2.1e6);
    ASSERT_EQ(attemptSolve(), 28) << errors();
    if (reopenFirst) {
      const unsigned int partId = box->getObjectId();
      const std::string file = scratch("saved") + "/bar.kvdb";
      ASSERT_TRUE(saveAs(file));
      ASSERT_TRUE(reopen(file)) << errors();
      project = meshgroup::reopened("Meshing");
      ASSERT_NE(project, nullptr);
      group = dynamic_cast<Fem::FemMeshGroup*>(project->getMeshGroup());
      box = dynamic_cast<Fem::FemPart*>(project->get_object(partId));
      ASSERT_TRUE(group && box);
      ASSERT_TRUE(group->getHelper()->hasMesh());
    }
    auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    const unsigned int id = solution->getObjectId();
    kvRst::CResultHub& hub = kvRst::GetResultHub();
    // What a view of the results read and holds.
    ASSERT_TRUE(hub.read_result_from_file(id, 1, solution->getResultFilesFolder(), kvRst::RST_CALCULIX,
                                          kvCAE::ANALYSIS_STATIC));
    auto* result = dynamic_cast<Fem::FemRstDeformation*>(project->add_object("Fem::FemRstDeformation", "Result"));
    ASSERT_NE(result, nullptr);
    solution->Member.add_value(result);
    result->setParent(solution);
    result->Type.set_value(2L);  // "Deformation Z": the entry "W"
    const std::size_t solvedNodes = group->getHelper()->getMeshComponents()->consolidatedMesh->getNodes().size();
    const std::filesystem::path out = scratch("exports");
    const auto exportBoth = [&](const std::string& name) {
      const bool every =
          solution->exportEntireResults(kvRst::RST_SU2_VTU, QString::fromStdString(out.string()), QString::fromStdString(name));
      const bool shown =
          result->exportResult(kvRst::RST_SU2_VTU, QString::fromStdString((out / (name + "-shown.vtu")).string()));
      return std::make_pair(every, shown);
    };
    // VTK's reader finds every node's "W" as the bar's uniform stretch gives it at the node's
    // height (F / (E A) = 1e-5 a metre), and the nodes where the bar was solved.
    const auto expectStretchOnTheSolvedBar = [&](const std::filesystem::path& vtu) {
      const QJsonObject read = femtest::runPythonJson("vtu_points.py", {QString::fromStdString(vtu.string())});
      const QJsonArray x = read["x"].toArray(), z = read["z"].toArray(), w = read["W"].toArray();
      ASSERT_EQ(std::size_t(z.size()), solvedNodes);
      ASSERT_EQ(w.size(), z.size());
      for (int n = 0; n < z.size(); ++n) {
        EXPECT_NEAR(w[n].toDouble(), 1e-5 * z[n].toDouble(), 1e-9) << "node " << n;
        EXPECT_LE(x[n].toDouble(), 1.0 + 1e-12) << "node " << n;
      }
    };

    // Another ambient temperature: out of date, on the same mesh.
    project->AmbientTemperature.set_value(project->AmbientTemperature.get_value() + 10.0);
    ASSERT_EQ(solution->getSolvedState(), 2);
    {
      femtest::ConsoleCapture console;
      EXPECT_EQ(exportBoth("same"), std::make_pair(true, true)) << console.transcript();
    }
    ASSERT_TRUE(std::filesystem::exists(out / "same-shown.vtu"));
    expectStretchOnTheSolvedBar(out / "same-shown.vtu");
    expectStretchOnTheSolvedBar(out / "same_00001.vtu");

    // The bar moved 5 along x and meshed again: as many nodes, none where they were.
    box->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(5.0, 0.0, 0.0), 1.0, 1.0, L).Shape());
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId())) << errors();
    ASSERT_EQ(group->getHelper()->getMeshComponents()->consolidatedMesh->getNodes().size(), solvedNodes);
    ASSERT_EQ(solution->getSolvedState(), 2);
    {
      femtest::ConsoleCapture console;
      EXPECT_EQ(exportBoth("moved"), std::make_pair(false, false));
      EXPECT_EQ(std::count_if(console.errors.begin(), console.errors.end(),
                              [](const std::string& line) {
                                return line.find("the mesh is no longer the one the results were solved on") !=
                                       std::string::npos;
                              }),
                2)
          << console.transcript();
    }
    EXPECT_FALSE(std::filesystem::exists(out / "moved-shown.vtu"));
    EXPECT_FALSE(std::filesystem::exists(out / "moved_00001.vtu"));
    hub.removeByObjId(id);
  }
};

TEST_F(SolvedMeshTest, ResultsAreExportedOnTheMeshTheyWereSolvedOnOnly) { solveThenMoveAndExport(false); }

TEST_F(SolvedMeshTest, ResultsOfAReopenedProjectAreExportedOnTheMeshTheyWereSolvedOnOnly) {
  solveThenMoveAndExport(true);
}

// The same project saved and reopened writes the same CalculiX deck and mesh file, to the byte:
// conditions, their values and steps, the labels and the mesh all come back from the file.
TEST_F(CaseCollectionTest, AReopenedProjectWritesTheSameDeckAndMesh) {
  prepareSolve(210e9);
  // A density without a value is no material the reopened library would pass.
  steel->getMyMaterial()->removeMatProperty(kvMat::MatPropertyType::Density);
  const double L = 4.0;
  ASSERT_NO_FATAL_FAILURE(meshBar(1.0, L));
  auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base, \"fixed\"");
  fixed->Geometry.set_values_no_event({box}, {faceAt(box, 0.0)});
  auto* force = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  force->Geometry.set_values_no_event({box}, {faceAt(box, L)});
  force->ForceZ.set_value(2.1e6 / 3.0);
  force->ForceX.setBCData(kvGph::Constant, -1.0 / 7.0);
  auto* pressure = addCondition<Fem::FemBCPressure>("Fem::FemBCPressure", "Suction");
  pressure->Geometry.set_values_no_event({box}, {faceAt(box, L)});
  pressure->NormalPressure.set_value(-0.1 - 0.2);
  settings->NumberOfSteps.set_value(3L);
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  std::map<std::string, std::string> decks;
  for (const auto& entry : std::filesystem::directory_iterator(project->getProjectFolder().toStdString()))
    if (entry.path().extension() == ".inp") decks[entry.path().filename().string()] = femtest::fileText(entry.path().string());
  ASSERT_EQ(decks.size(), 2u);  // the deck and its mesh

  const unsigned int id = project->getProjectId();
  const std::string file = scratch("file") + "/bar, reopened.kvdb";
  ASSERT_TRUE(saveAs(file));
  ASSERT_TRUE(reopen(file));
  Fem::ProjectFem* again = nullptr;
  for (Obj::Project* p : Obj::Application::_pcSingleton->get_projects())
    if (auto* f = dynamic_cast<Fem::ProjectFem*>(p); f && f->getProjectId() == id) again = f;
  ASSERT_NE(again, nullptr);
  auto* reopened = dynamic_cast<Fem::FemSolution*>(again->getSolution());
  ASSERT_NE(reopened, nullptr);
  console.errors.clear();
  reopened->solve();
  ASSERT_EQ(reopened->getSolvedState(), 28) << errors();
  const std::filesystem::path folder = again->getProjectFolder().toStdString();
  for (const auto& [name, text] : decks) EXPECT_EQ(femtest::fileText((folder / name).string()), text) << name;
}

/// The corners of the element faces that a "*SURFACE, TYPE=ELEMENT" card of a mesh file lists,
/// each face as its sorted corner coordinates, for linear tetrahedra.
std::vector<std::vector<std::array<double, 3>>> deckSurfaceFaces(const std::filesystem::path& file,
                                                                 const std::string& surface) {
  const std::map<unsigned, std::vector<double>> nodes = meshNodes(file);
  std::map<unsigned, std::vector<unsigned>> elements;
  std::vector<std::pair<unsigned, int>> sides;
  std::ifstream in(file);
  std::string line;
  enum { Other, Elements, Surface } block = Other;
  while (std::getline(in, line)) {
    if (line.empty() || line.rfind("**", 0) == 0) continue;
    if (line[0] == '*') {
      std::string card = line;
      for (char& ch : card) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      std::string name = "NAME=" + surface;
      for (char& ch : name) ch = char(std::toupper(static_cast<unsigned char>(ch)));
      if (card.rfind("*ELEMENT", 0) == 0)
        block = Elements;
      else if (card.rfind("*SURFACE", 0) == 0 && card.size() >= name.size() &&
               card.compare(card.size() - name.size(), name.size(), name) == 0)
        block = Surface;
      else
        block = Other;
      continue;
    }
    std::replace(line.begin(), line.end(), ',', ' ');
    std::istringstream fields(line);
    unsigned id = 0;
    if (!(fields >> id)) continue;
    if (block == Elements) {
      std::vector<unsigned>& corners = elements[id];
      for (unsigned node = 0; fields >> node;) corners.push_back(node);
    } else if (block == Surface) {
      std::string side;
      if (fields >> side && side.size() == 2 && side[0] == 'S') sides.emplace_back(id, side[1] - '0');
    }
  }
  // The faces of a linear tetrahedron by their corners' places in the element.
  static const int corners[4][3] = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
  std::vector<std::vector<std::array<double, 3>>> faces;
  for (const auto& [element, side] : sides) {
    const auto e = elements.find(element);
    if (e == elements.end() || e->second.size() != 4 || side < 1 || side > 4) {
      faces.push_back({});  // names no face of a linear tetrahedron
      continue;
    }
    std::vector<std::array<double, 3>> face;
    for (int corner : corners[side - 1]) {
      const std::vector<double>& xyz = nodes.at(e->second[std::size_t(corner)]);
      // Two part meshes write one point alike only to their round-off.
      auto snap = [](double v) { return std::round(v * 1e8) / 1e8; };
      face.push_back({snap(xyz[0]), snap(xyz[1]), snap(xyz[2])});
    }
    std::sort(face.begin(), face.end());
    faces.push_back(face);
  }
  std::sort(faces.begin(), faces.end());
  return faces;
}

// Two stacked boxes meshed apart, tied by one bonded contact that the solve puts into the part
// meshes: the mesh file names the contact's sides "Target_Surface_n" and "Master_Surface_n", both
// on the joint, the deck ties them, and the bar, fixed at its base and pulled at its end,
// stretches by F L / (E A).
//
// The tie holds each node of the target side to the master side's face under it. Where the two
// sides are meshed alike, node meets node and the uniform stretch comes out exact. Where their
// meshes differ, the node-to-face tie passes the stress over unevenly and the bar comes out a
// little long, by an error of the tie itself that shrinks only with the meshes: measured with
// the program-controlled mesher at 0.25 (38 and 36 joint faces), the end's mean 0.2 % long and
// every end node within 0.4 %; with the sides swapped, 0.04 % and 0.12 %. The parts are meshed
// one by one, so only a mesher that meets both joint faces alike gives matching meshes: the
// standard mesher does at 0.2 on one thread, while on several threads its face meshes change
// from one run to the next.
TEST_F(CaseCollectionTest, AStackOfTwoTiedBoxesStretchesByFLOverEA) {
  const double a = 1.0, h = 2.0, E = 210e9, F = 2.1e6;
  struct Case {
    const char* what;
    long mesher;      // the mesh group's choice
    double size;      // the largest element
    bool alike;       // the two joint faces get the same mesh
    double tolerance; // of every end node
    double mean;      // of the end's mean displacement
  };
  const Case cases[] = {
      {"joint meshes alike (standard mesher, one thread)", 1, 0.2, true, 1e-6, 1e-6},
      {"joint meshes that differ (program-controlled mesher)", 0, 0.25, false, 1e-2, 5e-3},
  };
  // The mesher on one thread, put back however the test ends.
  struct OneThread {
    Viraz::PreferenceManager* preferences = Obj::Application::getPrefMgr();
    const bool all = preferences->isOn(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS);
    const int threads = preferences->getInt(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS);
    OneThread() {
      preferences->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, false);
      preferences->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, 1);
    }
    ~OneThread() {
      preferences->set(Viraz::KV_SETTING::KV_SOLVER_USE_MAX_THREADS, all);
      preferences->set(Viraz::KV_SETTING::KV_SOLVER_NUM_THREADS, threads);
    }
  } oneThread;
  prepareSolve(E);
  box->Shape.set_value(BRepPrimAPI_MakeBox(a, a, h).Shape());
  Fem::FemPart* top = addPart("Top");
  top->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, h), a, a, h).Shape());
  auto* connections =
      dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
  project->setKeyObject(Obj::ConnectionsGroupType, connections);
  auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Base");
  auto* force = addCondition<Fem::FemBCForce>("Fem::FemBCForce", "Pull");
  force->ForceZ.set_value(F);
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.errors.clear();
    // The contact of the earlier case goes with its meshes.
    const std::vector<Obj::ProjectObject*> earlier = connections->getContacts();
    connections->Member.set_values_no_event({});
    for (Obj::ProjectObject* old : earlier) project->removeObject(old->getObjectId());
    group->Mesher.set_value(c.mesher);
    group->MaximumSize.set_value(c.size);
    group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(box->getObjectId()) && group->isPartMeshed(top->getObjectId()))
        << errors();
    const std::string base = faceAt(box, 0.0), lower = faceAt(box, h), upper = faceAt(top, h),
                      end = faceAt(top, 2 * h);
    ASSERT_TRUE(!base.empty() && !lower.empty() && !upper.empty() && !end.empty());

    // The connections find the one contact of the stack themselves: bonded, between the faces.
    ASSERT_TRUE(connections->SearchContacts()) << errors();
    const std::vector<Obj::ProjectObject*> found = connections->getContacts();
    ASSERT_EQ(found.size(), 1u);
    auto* tie = dynamic_cast<Fem::FemContact*>(found.front());
    ASSERT_NE(tie, nullptr);
    EXPECT_EQ(tie->getContactType(), 1);
    std::vector<std::string> sides = {tie->MasterGeometry.names.at(0),
                                      tie->TargetGeometry.names.at(0)};
    std::sort(sides.begin(), sides.end());
    std::vector<std::string> faces = {lower, upper};
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(sides, faces);
    fixed->Geometry.set_values_no_event({box}, {base});
    force->Geometry.set_values_no_event({top}, {end});
    parts->setObjectState(Interface::Valid);
    study->setObjectState(Interface::Valid);

    console.warnings.clear();
    solution->solve();
    ASSERT_EQ(solution->getSolvedState(), 28) << errors();
    for (const std::string& w : console.warnings) EXPECT_EQ(w.find("CalculiX left"), std::string::npos) << w;
    const std::filesystem::path folder = project->getProjectFolder().toStdString();
    const std::filesystem::path meshFile = folder / "mesh_korvan.inp";
    const std::string mesh = femtest::fileText(meshFile.string());
    const std::string id = std::to_string(tie->getObjectId());
    EXPECT_NE(mesh.find("NAME=Target_Surface_" + id + "\n"), std::string::npos);
    EXPECT_NE(mesh.find("NAME=Master_Surface_" + id + "\n"), std::string::npos);
    const std::string deck = femtest::fileText((folder / "calculix_korvan.inp").string());
    EXPECT_NE(deck.find("Target_Surface_" + id + ", Master_Surface_" + id), std::string::npos);

    // Both sides are element faces on the joint that cover it once; the meshes alike are the
    // same faces.
    const auto target = deckSurfaceFaces(meshFile, "Target_Surface_" + id);
    const auto master = deckSurfaceFaces(meshFile, "Master_Surface_" + id);
    for (const auto* side : {&target, &master}) {
      ASSERT_FALSE(side->empty());
      double area = 0.0;
      for (const auto& face : *side) {
        ASSERT_EQ(face.size(), 3u);
        for (const auto& corner : face) EXPECT_NEAR(corner[2], h, 1e-9);
        const double ux = face[1][0] - face[0][0], uy = face[1][1] - face[0][1];
        const double vx = face[2][0] - face[0][0], vy = face[2][1] - face[0][1];
        area += std::abs(ux * vy - uy * vx) / 2.0;
      }
      EXPECT_NEAR(area, a * a, 1e-9);
    }
    if (c.alike) {
      std::vector<std::vector<std::array<double, 3>>> shared;
      std::set_intersection(target.begin(), target.end(), master.begin(), master.end(),
                            std::back_inserter(shared));
      ASSERT_TRUE(shared.size() == target.size() && shared.size() == master.size())
          << "the joint meshes differ: " << target.size() << " and " << master.size()
          << " faces, " << shared.size() << " of them alike";
    }

    const auto blocks = ccxTest::readFrd(folder / "calculix_korvan.frd");
    const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
    ASSERT_NE(disp, nullptr);
    const double stretch = F * 2 * h / (E * a * a);
    double sum = 0.0;
    int loaded = 0;
    for (const auto& [node, xyz] : meshNodes(meshFile)) {
      if (std::abs(xyz[2] - 2 * h) > 1e-9) continue;
      ++loaded;
      ASSERT_TRUE(disp->values.count(node)) << node;
      sum += disp->values.at(node)[2];
      EXPECT_NEAR(disp->values.at(node)[2], stretch, c.tolerance * stretch) << "node " << node;
    }
    ASSERT_GE(loaded, 4);
    EXPECT_NEAR(sum / loaded, stretch, c.mean * stretch);
  }
}

}  // namespace

namespace {

// The same stack with the upper box lifted 0.5 mm: the contact search still finds the two
// faces and makes them one bonded contact, whose tie reaches as far as the search did (1 mm),
// so ccx ties the boxes across the gap. Once the detection distance is cut to 0.1 mm, the tie
// reaches no further: ccx ties no node, warns for each and ends with status 0; the solve ends,
// and says that the contact held nothing and how far the tie reached.
TEST_F(CaseCollectionTest, ATieAcrossAGapWiderThanItsReachIsReported) {
  const double a = 1.0, h = 2.0, gap = 0.0005;
  prepareSolve(210e9);
  box->Shape.set_value(BRepPrimAPI_MakeBox(a, a, h).Shape());
  Fem::FemPart* top = addPart("Top");
  top->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, h + gap), a, a, h).Shape());
  auto* connections =
      dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
  project->setKeyObject(Obj::ConnectionsGroupType, connections);
  group->MaximumSize.set_value(0.5);
  group->run_global_mesh();
  ASSERT_TRUE(group->isPartMeshed(box->getObjectId()) && group->isPartMeshed(top->getObjectId()))
      << errors();
  ASSERT_TRUE(connections->SearchContacts()) << errors();
  const std::vector<Obj::ProjectObject*> found = connections->getContacts();
  ASSERT_EQ(found.size(), 1u);
  auto* tie = dynamic_cast<Fem::FemContact*>(found.front());
  ASSERT_NE(tie, nullptr);
  ASSERT_EQ(tie->getContactType(), 1);
  tie->Label.set_value("Joint");
  // Both boxes held at their far ends, so each stands without the other.
  auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Ends");
  fixed->Geometry.set_values_no_event({box, top}, {faceAt(box, 0.0), faceAt(top, 2 * h + gap)});
  ASSERT_EQ(attemptSolve(), 28) << errors();
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  std::vector<std::string> untied;
  for (const std::string& w : console.warnings)
    if (w.find("CalculiX left") != std::string::npos) untied.push_back(w);
  EXPECT_TRUE(untied.empty()) << untied.front();

  connections->ContactDetectionDistance.set_value(0.0001);
  parts->setObjectState(Interface::Valid);
  study->setObjectState(Interface::Valid);
  console.warnings.clear();
  solution->solve();
  ASSERT_EQ(solution->getSolvedState(), 28) << errors();
  untied.clear();
  for (const std::string& w : console.warnings)
    if (w.find("CalculiX left") != std::string::npos) untied.push_back(w);
  ASSERT_EQ(untied.size(), 1u);
  EXPECT_NE(untied.front().find("the bonded contact \"Joint\""), std::string::npos) << untied.front();
  EXPECT_NE(untied.front().find("tolerance of 0.1 mm"), std::string::npos) << untied.front();
  // One node count for the whole run: ccx warns for every node of the target face.
  EXPECT_EQ(untied.front().find("left 0 "), std::string::npos) << untied.front();
}

// A block C bonded across two blocks A and B side by side: three bonded contacts, C's bottom
// the slave of two ties. ccx warns about each node of C's bottom that one tie cannot tie, the
// nodes over the other block included, which the other tie holds.
class BondedAcrossTwoBlocksTest : public CaseCollectionTest {
 protected:
  /// Solves the blocks with C lifted by `gap` and the ties' reach cut to `reach` after the
  /// contact search (metres); the untied-node warnings, and the nodes of C's bottom in `bottom`.
  std::vector<std::string> solve(double gap, double reach, std::size_t& bottom) {
    std::vector<std::string> untied;
    prepareSolve(210e9);
    box->Label.set_value("A");
    box->Shape.set_value(BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape());
    Fem::FemPart* b = addPart("B");
    b->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(1.0, 0.0, 0.0), 1.0, 1.0, 1.0).Shape());
    Fem::FemPart* top = addPart("C");
    top->Shape.set_value(BRepPrimAPI_MakeBox(gp_Pnt(0.0, 0.0, 1.0 + gap), 2.0, 1.0, 1.0).Shape());
    auto* connections =
        dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
    project->setKeyObject(Obj::ConnectionsGroupType, connections);
    group->MaximumSize.set_value(0.5);
    group->run_global_mesh();
    EXPECT_TRUE(group->isPartMeshed(box->getObjectId()) && group->isPartMeshed(b->getObjectId()) &&
                group->isPartMeshed(top->getObjectId()))
        << errors();
    EXPECT_TRUE(connections->SearchContacts()) << errors();
    EXPECT_EQ(connections->getContacts().size(), 3u);
    for (Obj::ProjectObject* o : connections->getContacts())
      EXPECT_EQ(dynamic_cast<Fem::FemContact*>(o)->getContactType(), 1);
    connections->ContactDetectionDistance.set_value(reach);
    auto* fixed = addCondition<Fem::FemBCFixed>("Fem::FemBCFixed", "Ends");
    fixed->Geometry.set_values_no_event({box, b, top}, {faceAt(box, 0.0), faceAt(b, 0.0), faceAt(top, 2.0 + gap)});
    EXPECT_EQ(attemptSolve(), 28) << errors();
    const std::filesystem::path folder = project->getProjectFolder().toStdString();
    bottom = 0;
    for (const auto& [id, xyz] : meshNodes(folder / "mesh_korvan.inp"))
      if (std::abs(xyz[2] - (1.0 + gap)) < 1e-9) ++bottom;
    for (const std::string& w : console.warnings)
      if (w.find("CalculiX left") != std::string::npos) untied.push_back(w);
    return untied;
  }
};

// Every node of C's bottom is held, by one tie or the other: nothing is untied.
TEST_F(BondedAcrossTwoBlocksTest, ANodeHeldByAnotherTieIsNotCountedUntied) {
  std::size_t bottom = 0;
  const std::vector<std::string> untied = solve(0.0, 0.001, bottom);
  EXPECT_GT(bottom, 0u);
  EXPECT_TRUE(untied.empty()) << untied.front();
}

// C lifted beyond the ties' reach: every node of C's bottom is untied, each counted once
// though both of its ties warn about it.
TEST_F(BondedAcrossTwoBlocksTest, ANodeNoTieHoldsIsCountedOnce) {
  std::size_t bottom = 0;
  const std::vector<std::string> untied = solve(0.0005, 0.0001, bottom);
  ASSERT_EQ(untied.size(), 1u);
  EXPECT_NE(untied.front().find("CalculiX left " + std::to_string(bottom) +
                                " nodes of the bonded contacts \"A_to_B\", \"A_to_C\", \"B_to_C\" untied"),
            std::string::npos)
      << untied.front();
}

}  // namespace

// Every deck writes the solution's "Output Frequency" as the interval of its result output
// (CalculiX's FREQUENCY=, FrontISTR's !WRITE, Elmer's Output Intervals): an interval below 1,
// which a project file without it reopens with (0), asks for no results at all. The collection
// refuses it, naming the setting, as it refuses the other settings a solver cannot take.
TEST_F(CaseCollectionTest, AnOutputFrequencyBelowOneIsRefusedNamingTheSetting) {
  auto* solution = dynamic_cast<Fem::FemSolution*>(project->getSolution());
  ASSERT_NE(solution, nullptr);
  for (long frequency : {0L, -2L, 1L, 3L}) {
    SCOPED_TRACE(frequency);
    solution->OutputFrequency.set_value(frequency);
    console.errors.clear();
    const bool collected = project->collect_frontend_data();
    if (frequency < 1) {
      EXPECT_FALSE(collected);
      EXPECT_TRUE(console.anyErrorContains("\"Output Frequency\" of the solution is " + std::to_string(frequency)))
          << errors();
    } else {
      ASSERT_TRUE(collected) << errors();
      EXPECT_EQ(hubCase()->resultPart->outputFrequency, static_cast<unsigned>(frequency));
    }
  }
}

// Palace reads every frequency in GHz and every time in ns: the eigenmode target and the
// transient excitation reach the case in those units, as the driven sweep does, whatever unit
// system the study shows them in (Hz and s for a study made in SI, GHz and ns for one made in
// system 17). A study made in SI and switched to system 17 afterwards keeps showing them in Hz
// and s (a unit change converts only its end times and time step): the case takes them from
// that unit, not for GHz and ns.
TEST_F(CaseCollectionTest, PalaceFrequenciesInGigahertzAndPulseWidthsInNanoseconds) {
  auto* hub = kvUnit::UnitsHub::_pcSingleton;
  auto useSystem = [&](int system) {
    hub->systems.system = kvUnit::UnitSystemType(system);
    project->onUnitsChanged(hub->systems);
  };
  struct Case {
    int made, collected;
    double target, excitation, width, start;  // in the units the study shows them in
  };
  const Case cases[] = {{1, 1, 5e9, 2e9, 1e-9, 3e9}, {17, 17, 5.0, 2.0, 1.0, 3.0}, {1, 17, 5e9, 2e9, 1e-9, 3e9}};
  for (const Case& c : cases) {
    SCOPED_TRACE("made in system " + std::to_string(c.made) + ", collected in " + std::to_string(c.collected));
    // Settings made anew in the system of the case.
    useSystem(c.made);
    project->removeObject(settings->getObjectId());
    ASSERT_EQ(study->getSettings(), nullptr);
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
    settings = study->getSettings();
    ASSERT_NE(settings, nullptr);
    project->PhysicsType.set_value(2L);  // electromagnetics
    settings->Solver.set_value(5L);      // Palace
    settings->TargetFrequency.set_value(c.target);
    settings->Excitation.set_value(1L);  // Gaussian
    settings->ExcitationFrequency.set_value(c.excitation);
    settings->ExcitationWidth.set_value(c.width);
    settings->StartFrequency.set_value(c.start);
    useSystem(c.collected);
    for (long analysis : {2L, 3L, 4L}) {  // eigenmode, driven, full-wave transient
      project->AnalysisType.set_value(analysis);
      console.errors.clear();
      ASSERT_TRUE(project->collect_frontend_data()) << analysis << ": " << errors();
      const kvCAE::CAESolve& solve = *hubCase()->solvePart;
      if (analysis == 2) {
        EXPECT_NEAR(solve.eigenTarget, 5.0, 1e-12);
      } else if (analysis == 3) {
        EXPECT_NEAR(solve.frequencyRange[0], 3.0, 1e-12);
      } else {
        std::string word;
        double frequency = 0.0, width = 0.0;
        solve.getPalaceExcitation(word, frequency, width);
        EXPECT_EQ(word, "Gaussian");
        EXPECT_NEAR(frequency, 2.0, 1e-12);
        EXPECT_NEAR(width, 1.0, 1e-12);
      }
    }
  }
}

// A load step of 2 s set up in SI, its time controls collected after a switch to a system whose
// time unit is not the second: the CalculiX time line and its increment allowance stay those of
// the SI study, for every way of stepping it.
TEST_F(CaseCollectionTest, AStepsTimeLineKeepsItsSecondsWhenTheUnitSystemChanges) {
  auto* hub = kvUnit::UnitsHub::_pcSingleton;
  auto useSystem = [&](kvUnit::UnitSystemType system) {
    hub->systems.system = system;
    project->onUnitsChanged(hub->systems);
  };
  struct Case {
    const char* what;
    long automatic, definedBy;
    const char* timeLine;
    unsigned long long increments;
  };
  const Case cases[] = {
      {"off, by time", 2, 1, "0.1, 2, 0.1, 0.1", 20},
      {"off, by substeps", 2, 0, "0.1, 2, 0.1, 0.1", 20},
      {"on, by time", 1, 1, "0.1, 2, 0.01, 0.5", 200},
      {"on, by substeps", 1, 0, "0.1, 2, 0.01, 0.5", 200},
      {"program controlled", 0, 1, "0.2, 2, 0.02, 2", 100},
  };
  for (const Case& c : cases) {
    for (const kvUnit::UnitSystemType system : {kvUnit::SI_UNITS, kvUnit::CGS_MICROSEC, kvUnit::NMM_NANOSEC}) {
      SCOPED_TRACE(std::string(c.what) + ", collected in system " + std::to_string(int(system)));
      useSystem(kvUnit::SI_UNITS);
      settings->CurrentEndTime.set_value(2.0);
      settings->AutoTimeStepping.set_value(c.automatic);
      settings->DefinedBy.set_value(c.definedBy);
      settings->TimeStep.set_value(0.1);
      settings->NumberOfSubsteps.set_value(20L);
      settings->InitialTimeStep.set_value(0.1);
      settings->MinimumTimeStep.set_value(0.01);
      settings->MaximumTimeStep.set_value(0.5);
      settings->InitialSubsteps.set_value(20L);
      settings->MinimumSubsteps.set_value(4L);
      settings->MaximumSubsteps.set_value(200L);
      useSystem(system);
      console.errors.clear();
      ASSERT_TRUE(project->collect_frontend_data()) << errors();
      kvCAE::DeckUnitSystem units;
      std::string error;
      ASSERT_TRUE(kvCAE::DeckUnitSystem::forCase(*hubCase(), units, error)) << error;
      const kvCAE::StepTimeLine line = kvCAE::stepTimeLine(*hubCase()->solvePart, 1, units);
      EXPECT_EQ(line.text, c.timeLine);
      EXPECT_EQ(line.increments, c.increments);
    }
  }
  useSystem(kvUnit::SI_UNITS);
}
