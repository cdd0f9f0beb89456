// The groups a study's conditions leave in the meshes of its parts: face, edge, vertex, body
// and rigid-body groups by condition kind, structure and solver; the amplitude records of
// transient analyses; the body groups of domain conditions and the initial conditions by part.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Shape.hxx>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "EditorCoreData.h"
#include "Fem/FemBCThermal.h"
#include "Fem/FemBodyLoads.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemConnections.h"
#include "Fem/FemContact.h"
#include "Fem/FemInitialConditions.h"
#include "Fem/FemStudyHelper.h"
#include "Fem/FemStudySettings.h"
#include "Fem/KeyObjectHooks.h"
#include "InitialConditionGroup.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMESHConditions.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHMesh.h"
#include "MeshGroupSupport.h"
#include "MeshHub.h"
#include "MeshTools.h"
#include "TypeSystemMacros.h"
#include "UnitsHub.h"

namespace groupstest {

/// A boundary condition of any kind; its amplitude answer and records are what it is given.
class Condition : public Fem::FemBoundaryCondition {
  KV_PROPERTY_HEADER()
 public:
  void setKind(int kind) { mConditionType = kind; }
  bool getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) override {
    if (!amplitudes) return false;
    records.push_back(new kvMsh::KMESHBoundaryCondition(int(getObjectId()), column, "AMP", values, times));
    return true;
  }
  bool amplitudes = true;
  int column = 0;                     ///< the table column its record stands for
  std::vector<double> values{0.0, 1.0};  ///< the record's values, in the case's units
  std::vector<double> times{0.0, 1.0};   ///< their times, in the project's time unit
};

/// A periodic condition: its two sides are selections under the names the study looks up.
class Periodic : public Fem::FemBoundaryCondition {
  KV_PROPERTY_HEADER()
 public:
  Periodic() {
    mConditionType = 10;
    MasterGeometry.set_container(this);
    TargetGeometry.set_container(this);
    KV_ADD_PROPERTY(MasterGeometry, "Master Geometry", "Definition", Obj::Prop_None, "Master side");
    KV_ADD_PROPERTY(TargetGeometry, "Target Geometry", "Definition", Obj::Prop_None, "Target side");
  }
  Obj::PropertySelection MasterGeometry;
  Obj::PropertySelection TargetGeometry;
};

}  // namespace groupstest

KV_PROPERTY_SOURCE(groupstest::Condition, Fem::FemBoundaryCondition)
KV_PROPERTY_SOURCE(groupstest::Periodic, Fem::FemBoundaryCondition)

namespace {

using meshgroup::MeshGroupTest;

class ConditionGroupsTest : public MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    static const bool registered = [] {
      groupstest::Condition::init();
      groupstest::Periodic::init();
      return true;
    }();
    (void)registered;
    auto& hooks = Fem::KeyObjectHooks::instance();
    savedHook = hooks.setupConditionGroups;
    hooks.setupConditionGroups = {};
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(
        project->add_object("Fem::FemStudySettings", "Settings")));
    study->getSettings()->Solver.set_value(1L);  // CalculiX
    a = box("A");
    b = box("B");
    group->MaximumSize.set_value(0.5);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    ASSERT_TRUE(group->isPartMeshed(a->getObjectId()) && group->isPartMeshed(b->getObjectId()));
  }
  void TearDown() override {
    Fem::KeyObjectHooks::instance().setupConditionGroups = savedHook;
    MeshGroupTest::TearDown();
  }
  Fem::FemPart* box(const char* label) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", label));
    part->Shape.set_value(BRepPrimAPI_MakeBox(1.0, 1.0, 2.0).Shape());
    parts->addObject(part);
    return part;
  }
  template <class T>
  T* add(const char* cls, const char* label) {
    auto* object = dynamic_cast<T*>(project->add_object(cls, label));
    EXPECT_NE(object, nullptr) << cls;
    object->setParent(study);
    study->Member.add_value(object);
    return object;
  }
  /// The project's connections object, which clears the contact groups before a solve.
  Fem::FemConnections* addConnections() {
    auto* connections = dynamic_cast<Fem::FemConnections*>(project->add_object("Fem::FemConnections", "Connections"));
    if (connections) project->setKeyObject(Obj::ConnectionsGroupType, connections);
    return connections;
  }
  groupstest::Condition* condition(int kind, const char* label,
                                   const std::vector<Obj::ProjectObject*>& objects,
                                   const std::vector<std::string>& names) {
    auto* c = add<groupstest::Condition>("groupstest::Condition", label);
    c->setKind(kind);
    c->Geometry.set_values_no_event(objects, names);
    return c;
  }
  /// A transient heat study whose face 1 of box A radiates with an emissivity of 0.8 to an
  /// ambient of 80 (in the system's temperature unit).
  Fem::FemBCHeatRadiation* glowInATransientHeatStudy() {
    auto* glow = add<Fem::FemBCHeatRadiation>("Fem::FemBCHeatRadiation", "Glow");
    glow->Geometry.set_values_no_event({a}, {"Face1"});
    glow->Emissivity.set_value(0.8);
    glow->AmbientTemperature.set_value(80.0);
    project->PhysicsType.set_value_no_event(1L);
    project->AnalysisType.set_value_no_event(1L);
    project->Explicit.set_value_no_event(false);
    return glow;
  }
  /// All four stages, as a solve runs them.
  bool setup(kvCAE::eSolverType solver) {
    return study->clearGroups() && study->setupBCMesh(solver) && study->setupBodyCMesh(solver) &&
           study->setupICMesh();
  }
  KMESHGroup* groupOf(const Fem::FemPart* part, const Obj::ProjectObject* condition) const {
    KMESHMesh* mesh = group->getKMeshByPartId(part->getObjectId());
    return mesh ? mesh->get_mesh_group(int(condition->getObjectId())) : nullptr;
  }
  static KMESHDataGroup* dataOf(KMESHGroup* g) {
    return g ? dynamic_cast<KMESHDataGroup*>(g->get_group_database()) : nullptr;
  }
  static std::vector<const KMDataMeshElem*> members(KMESHDataGroup* data) {
    std::vector<const KMDataMeshElem*> out;
    for (KMDataElemIteratorPtr it = data->get_elements(); it && it->more();)
      out.push_back(it->next());
    return out;
  }
  int count(const Fem::FemPart* part, KMDataElemType type) const {
    int n = 0;
    const KMESHDataMesh* mesh = group->getKMeshByPartId(part->getObjectId())->get_data_mesh();
    for (KMDataElemIteratorPtr it = mesh->get_element_iterator(type); it && it->more();)
      n += it->next()->get_element_type() == type;
    return n;
  }
  std::vector<unsigned> subShape(const Fem::FemPart* part, kvMsh::kvShapeType type,
                                 unsigned index) const {
    std::vector<unsigned> ids;
    group->getElemIdsBySubshapeIdx(part->getObjectId(), type, index, ids);
    return ids;
  }

  Fem::FemStudy* study = nullptr;
  Fem::FemPart* a = nullptr;
  Fem::FemPart* b = nullptr;
  std::function<bool(Obj::ProjectObject&, int, int)> savedHook;
};

// The element type, kind and flags of a boundary group, by condition kind, scoped entity,
// part structure, analysis and solver; its members are the sub-shape's mesh entities.
TEST_F(ConditionGroupsTest, BoundaryGroupsFollowKindEntityStructureAndSolver) {
  struct Case {
    const char* what;
    int kind;
    const char* entity;
    long structure;  // index of "Structure Type": 0 solid, 1 shell, 2 layered shell
    long analysis;   // index of "Analysis Type": 0 static, 1 transient
    long studySolver;
    kvCAE::eSolverType solver;
    bool made;
    KMDataElemType type;
    unsigned groupKind;
    bool first, second;
  };
  const Case cases[] = {
      {"pressure on a solid", 4, "Face1", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true, KMDataElem_Face, 9,
       true, true},
      {"pressure on a layered shell", 4, "Face1", 2, 0, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Face, 9, false, true},
      {"pressure on a shell", 4, "Face1", 1, 0, 1, kvCAE::SOLVER_CALCULIX, true, KMDataElem_Face, 9,
       false, true},
      {"static force on a solid face", 3, "Face2", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Face, 9, true, true},
      {"transient force on a solid face", 3, "Face2", 0, 1, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Face, 0, false, true},
      // The OpenRadioss starter's /CLOAD takes the nodes of its group in any analysis; its /PLOAD
      // takes a surface, which the mesh writer makes of a pressure's faces, shells' too.
      {"static force on a solid face for OpenRadioss", 3, "Face2", 0, 0, 4, kvCAE::SOLVER_OPENRADIOSS, true,
       KMDataElem_Face, 0, false, true},
      {"pressure on a solid for OpenRadioss", 4, "Face1", 0, 0, 4, kvCAE::SOLVER_OPENRADIOSS, true,
       KMDataElem_Face, 9, true, true},
      {"pressure on a shell for OpenRadioss", 4, "Face1", 1, 0, 4, kvCAE::SOLVER_OPENRADIOSS, true,
       KMDataElem_Face, 9, false, true},
      {"convection for CalculiX", 22, "Face3", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Face, 9, true, false},
      {"convection for FrontISTR", 22, "Face3", 0, 0, 3, kvCAE::SOLVER_FRONTISTR, true,
       KMDataElem_Face, 9, true, true},
      {"remote displacement on a face", 19, "Face4", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Face, 10, false, true},
      {"remote displacement on an edge", 19, "Edge1", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Edge, 10, false, true},
      {"fixed support on an edge", 1, "Edge1", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Edge, 0, false, true},
      {"fixed support on a vertex", 1, "Vert1", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true,
       KMDataElem_Node, 0, false, true},
      {"fixed support on a face for Elmer", 1, "Face1", 0, 0, 2, kvCAE::SOLVER_ELMER, true,
       KMDataElem_Face, 9, true, false},
      {"fixed support on an edge for Elmer", 1, "Edge2", 0, 0, 2, kvCAE::SOLVER_ELMER, true,
       KMDataElem_Edge, 9, true, false},
      {"a whole body", 1, "Body1", 0, 0, 3, kvCAE::SOLVER_FRONTISTR, true, KMDataElem_Volume, 8,
       false, false},
      // CalculiX and Abaqus take a condition on a node set: every node of the body.
      {"a whole body for CalculiX", 1, "Body1", 0, 0, 1, kvCAE::SOLVER_CALCULIX, true, KMDataElem_Node, 0,
       false, true},
      {"a whole body for Abaqus", 1, "Body1", 0, 0, 1, kvCAE::SOLVER_ABAQUS, true, KMDataElem_Node, 0,
       false, true},
  };
  groupstest::Condition* c = condition(0, "Load Case", {a}, {"Face1"});
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    c->setKind(t.kind);
    c->Geometry.set_values_no_event({a}, {t.entity});
    a->StructureType.set_value_no_event(t.structure);
    project->AnalysisType.set_value_no_event(t.analysis);
    study->getSettings()->Solver.set_value_no_event(t.studySolver);
    ASSERT_TRUE(setup(t.solver));
    KMESHGroup* g = groupOf(a, c);
    EXPECT_EQ(groupOf(b, c), nullptr);
    if (!t.made) {
      EXPECT_EQ(g, nullptr);
      continue;
    }
    KMESHDataGroup* data = dataOf(g);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(g->get_kind(), t.groupKind);
    EXPECT_EQ(data->get_group_type(), eGUIGroupType(t.groupKind));
    EXPECT_EQ(data->get_type(), t.type);
    EXPECT_EQ(data->get_internal_name(), "Load_Case");
    EXPECT_EQ(data->getMeshTopoType(), kvMsh::MeshTopoType(a->getStructureType()));
    if (t.groupKind != 8) {
      EXPECT_EQ(g->flag1, t.first);
      EXPECT_EQ(g->flag2, t.second);
      // What the writers read for element-face pairs.
      EXPECT_EQ(data->is_surface, t.first && t.type == KMDataElem_Face);
    }
    // The members: every volume (or every node) for a whole body, the vertex's node, else the
    // sub-shape's elements.
    const std::vector<const KMDataMeshElem*> in = members(data);
    if (t.type == KMDataElem_Volume) {
      EXPECT_EQ(int(in.size()), count(a, KMDataElem_Volume));
      continue;
    }
    if (std::string(t.entity) == "Body1") {
      EXPECT_EQ(int(in.size()), group->getKMeshByPartId(a->getObjectId())->get_data_mesh()->get_number_of_nodes());
      for (const KMDataMeshElem* e : in) EXPECT_EQ(e->get_element_type(), KMDataElem_Node);
      continue;
    }
    kvMsh::kvShapeType shape = t.type == KMDataElem_Face   ? kvMsh::kvShapeFace
                               : t.type == KMDataElem_Edge ? kvMsh::kvShapeEdge
                                                           : kvMsh::kvShapeVertex;
    const std::vector<unsigned> expected = subShape(a, shape, unsigned(t.entity[4] - '0'));
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(in.size(), expected.size());
    for (const KMDataMeshElem* e : in) {
      EXPECT_EQ(e->get_element_type(), t.type);
      EXPECT_NE(std::find(expected.begin(), expected.end(), unsigned(e->get_id())), expected.end())
          << e->get_id();
    }
  }
}

// The Elmer mesh has boundaries only, no group of a whole body: a boundary condition on a whole
// body stops the setup for Elmer, naming the condition and the part, alone or beside a face. The
// body was left out and the input file's condition named a boundary the mesh has not, so the
// support or load acted on nothing and the export was reported written.
TEST_F(ConditionGroupsTest, AConditionOnAWholeBodyIsRefusedForElmerNamingIt) {
  groupstest::Condition* c = condition(1, "Hold All", {a}, {"Body1"});
  for (const bool besideFace : {false, true}) {
    SCOPED_TRACE(besideFace ? "beside a face" : "alone");
    if (besideFace) c->Geometry.set_values_no_event({a, b}, {"Face1", "Body1"});
    femtest::ConsoleCapture console;
    EXPECT_FALSE(setup(kvCAE::SOLVER_ELMER));
    EXPECT_TRUE(console.anyErrorContains("the condition \"Hold All\" is applied to the whole body of the part \"" +
                                         std::string(besideFace ? "B" : "A") + "\""))
        << console.transcript();
  }
  // The other solvers take it.
  c->Geometry.set_values_no_event({a}, {"Body1"});
  femtest::ConsoleCapture console;
  EXPECT_TRUE(setup(kvCAE::SOLVER_FRONTISTR)) << console.transcript();
  EXPECT_NE(dataOf(groupOf(a, c)), nullptr);
}

// A heat load on faces of a shell part and of a solid part together: the CalculiX and FrontISTR
// meshes name a heat surface by the sides of volumes, which a shell's faces have none of. Such
// a condition stops the setup, naming it; the decks carried the box's 38 faces of the flux and
// left the plate's 72 out without a word. On solids alone, or on a shell alone (which the
// CalculiX deck refuses by name), the setup goes on.
TEST_F(ConditionGroupsTest, AHeatLoadOnFacesOfAShellAndASolidTogetherIsRefused) {
  groupstest::Condition* c = condition(26, "Heat In", {a, b}, {"Face1", "Face2"});
  for (const int kind : {22, 23, 24, 25, 26}) {
    SCOPED_TRACE(kind);
    c->setKind(kind);
    c->Geometry.set_values_no_event({a, b}, {"Face1", "Face2"});
    b->StructureType.set_value_no_event(1L);  // shell
    for (const kvCAE::eSolverType solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_FRONTISTR}) {
      femtest::ConsoleCapture console;
      EXPECT_FALSE(setup(solver));
      EXPECT_TRUE(console.anyErrorContains("\"Heat In\" is scoped to faces of shell parts and of solid parts together"))
          << console.transcript();
    }
    c->Geometry.set_values_no_event({b}, {"Face2"});
    EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
    b->StructureType.set_value_no_event(0L);
    c->Geometry.set_values_no_event({a, b}, {"Face1", "Face2"});
    EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  }
}

// A heat load on faces of a shell part alone: the FrontISTR mesh gives heat surfaces as sides of
// volumes, which a shell's faces have none of, so its !SFILM, !SRADIATE or !SFLUX card named a
// surface group the mesh did not hold and the export was reported written. For FrontISTR such a
// load stops the setup, naming it and the part; an insulated shell face (no card) and the same
// loads for CalculiX (whose deck refuses a surface without face labels) go on.
TEST_F(ConditionGroupsTest, AHeatLoadOnFacesOfAShellAloneIsRefusedForFrontIstr) {
  groupstest::Condition* c = condition(26, "Heat In", {b}, {"Face2"});
  b->StructureType.set_value_no_event(1L);  // shell
  for (const int kind : {22, 23, 24, 25, 26}) {
    SCOPED_TRACE(kind);
    c->setKind(kind);
    femtest::ConsoleCapture console;
    EXPECT_EQ(setup(kvCAE::SOLVER_FRONTISTR), kind == 25) << console.transcript();
    if (kind != 25) {
      EXPECT_TRUE(console.anyErrorContains("\"Heat In\" is scoped to faces of the shell part \"B\""))
          << console.transcript();
    }
    EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX)) << console.transcript();
  }
  b->StructureType.set_value_no_event(0L);
  EXPECT_TRUE(setup(kvCAE::SOLVER_FRONTISTR));
}

// A heat load on an edge or a vertex, of a solid or of a shell: the FrontISTR mesh holds the
// entity as a group of nodes, and the !SFILM, !SRADIATE or !SFLUX card named it as a surface
// group, so the run stopped on a group the mesh did not define. For FrontISTR such a load stops
// the setup, naming it, the entity and the part; insulation (no card) goes on, and so does the
// same load on a face.
TEST_F(ConditionGroupsTest, AHeatLoadOnAnEdgeOrAVertexIsRefusedForFrontIstr) {
  groupstest::Condition* c = condition(26, "Heat In", {a}, {"Edge1"});
  for (const long structure : {0L, 1L}) {
    a->StructureType.set_value_no_event(structure);
    for (const char* entity : {"Edge1", "Vert1"}) {
      for (const int kind : {22, 23, 24, 25, 26}) {
        SCOPED_TRACE(std::to_string(structure) + " " + entity + " " + std::to_string(kind));
        c->setKind(kind);
        c->Geometry.set_values_no_event({a}, {entity});
        femtest::ConsoleCapture console;
        EXPECT_EQ(setup(kvCAE::SOLVER_FRONTISTR), kind == 25) << console.transcript();
        if (kind != 25) {
          EXPECT_TRUE(console.anyErrorContains("\"Heat In\" is scoped to " + std::string(entity) +
                                               " of the part \"A\", which the FrontISTR mesh holds as nodes"))
              << console.transcript();
        }
      }
    }
  }
  a->StructureType.set_value_no_event(0L);
  c->setKind(22);
  c->Geometry.set_values_no_event({a}, {"Face1"});
  EXPECT_TRUE(setup(kvCAE::SOLVER_FRONTISTR));
}

// An entry that names no face, edge, vertex or body of its part (an index 0, a kind without a
// number, a sign, a word that is no entity kind) stops the setup, naming the condition and the
// entry, alone or after an entry that holds, for every solver: the study was solved without the
// load or support and called solved. A rigid part's entry is not looked at, and the node and
// element id selections of a mesh ("Node…", "Elem…") keep their way: no group here, no refusal.
TEST_F(ConditionGroupsTest, AnEntryThatNamesNoEntityStopsTheSetupNamingIt) {
  groupstest::Condition* c = condition(4, "Top Load", {a}, {"Face1"});
  for (const kvCAE::eSolverType solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_FRONTISTR, kvCAE::SOLVER_ELMER}) {
    for (const char* entry : {"Face0", "Face", "Edge-3", "Vert0", "Side1", "Body2", "Face 2", "face1"}) {
      for (const bool afterGood : {false, true}) {
        SCOPED_TRACE(std::string(entry) + (afterGood ? " after Face1" : " alone") + ", solver " +
                     std::to_string(int(solver)));
        if (afterGood) c->Geometry.set_values_no_event({a, a}, {"Face1", entry});
        else c->Geometry.set_values_no_event({a}, {entry});
        femtest::ConsoleCapture console;
        EXPECT_FALSE(setup(solver));
        EXPECT_TRUE(console.anyErrorContains("the condition \"Top Load\"")) << console.transcript();
        EXPECT_TRUE(console.anyErrorContains("\"" + std::string(entry) + "\"")) << console.transcript();
      }
    }
  }
  // Mesh id selections and a rigid part's entries pass as before; the face beside them gets its group.
  for (const char* entry : {"Node3", "Elem5"}) {
    SCOPED_TRACE(entry);
    c->Geometry.set_values_no_event({a, a}, {entry, "Face1"});
    femtest::ConsoleCapture console;
    EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX)) << console.transcript();
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    KMESHDataGroup* data = dataOf(groupOf(a, c));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(members(data).size(), subShape(a, kvMsh::kvShapeFace, 1).size());
  }
  b->RigidBody.set_value(true);
  c->Geometry.set_values_no_event({b}, {"Side1"});
  EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  EXPECT_NE(dataOf(groupOf(b, c)), nullptr);
  b->RigidBody.set_value(false);
}

// Rigid parts, suppressed parts and conditions, and what the clearing removes and keeps.
TEST_F(ConditionGroupsTest, RigidAndSuppressedScopesAndTheClearing) {
  groupstest::Condition* support = condition(1, "Support", {a, b}, {"Face1", "Face2"});
  groupstest::Condition* off = condition(4, "Off", {a}, {"Face3"});
  off->Suppressed.set_value(true);
  b->RigidBody.set_value(true);
  // A stale boundary group and a contact group left from before; the contact groups are the
  // connections object's to clear.
  Fem::FemConnections* connections = addConnections();
  ASSERT_NE(connections, nullptr);
  KMESHMesh* meshA = group->getKMeshByPartId(a->getObjectId());
  ASSERT_NE(meshA->AddBoundaryGroup(KMDataElem_Face, "stale", 9999), nullptr);
  ASSERT_NE(meshA->AddContactGroup(GUIGroupContactTarget, KMDataElem_Face, "contact", 8888),
            nullptr);

  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  EXPECT_EQ(meshA->get_mesh_group(9999), nullptr);
  EXPECT_NE(meshA->get_mesh_group(8888), nullptr);
  EXPECT_EQ(groupOf(a, off), nullptr);
  EXPECT_NE(dataOf(groupOf(a, support)), nullptr);
  // On the rigid part: its rigid-body node, whatever face was picked.
  KMESHGroup* rigid = groupOf(b, support);
  ASSERT_NE(rigid, nullptr);
  EXPECT_STREQ(rigid->get_name(), "Support_RigidBody");
  KMESHDataGroup* data = dataOf(rigid);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->get_internal_name(), "Support_RigidBody");
  const std::vector<const KMDataMeshElem*> in = members(data);
  ASSERT_EQ(in.size(), 1u);
  EXPECT_EQ(unsigned(in[0]->get_id()), group->getRigidBodyNodeId(b->getObjectId(), true));

  // A suppressed part in the scope gets nothing; the other part gets its own.
  b->RigidBody.set_value(false);
  b->Suppressed.set_value(true);
  groupstest::Condition* later = condition(4, "Later", {a, b}, {"Face1", "Face2"});
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  EXPECT_NE(groupOf(a, later), nullptr);
  EXPECT_EQ(groupOf(b, later), nullptr);
}

// One group id holds one kind of member: a condition whose scope mixes vertices with edges or
// faces, or either with whole bodies, in one part or over two, is refused with its reason, where
// the group kept the members of the first entity and dropped the others without a word. Faces
// and edges together fill one group.
TEST_F(ConditionGroupsTest, AConditionMixingVerticesFacesAndBodiesIsRefused) {
  struct Case {
    const char* what;
    int kind;
    std::vector<Obj::ProjectObject*> objects;
    std::vector<std::string> names;
    kvCAE::eSolverType solver;
    bool accepted;
  };
  const Case cases[] = {
      {"a face, then a vertex", 1, {a, a}, {"Face1", "Vert7"}, kvCAE::SOLVER_CALCULIX, false},
      {"a vertex, then a face", 1, {a, a}, {"Vert7", "Face1"}, kvCAE::SOLVER_CALCULIX, false},
      {"a vertex of one part, a face of the other", 1, {a, b}, {"Vert7", "Face1"}, kvCAE::SOLVER_FRONTISTR,
       false},
      {"a whole body and a face for CalculiX", 1, {a, b}, {"Body1", "Face1"}, kvCAE::SOLVER_CALCULIX, false},
      {"a whole body and a face", 1, {a, a}, {"Face1", "Body1"}, kvCAE::SOLVER_FRONTISTR, false},
      {"a face and a vertex for Elmer", 1, {a, a}, {"Face1", "Vert7"}, kvCAE::SOLVER_ELMER, false},
      {"a face and an edge", 1, {a, a}, {"Face1", "Edge5"}, kvCAE::SOLVER_CALCULIX, true},
      {"two vertices of two parts", 1, {a, b}, {"Vert1", "Vert7"}, kvCAE::SOLVER_CALCULIX, true},
  };
  groupstest::Condition* c = condition(1, "Clamp", {a}, {"Face1"});
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    c->setKind(t.kind);
    c->Geometry.set_values_no_event(t.objects, t.names);
    femtest::ConsoleCapture console;
    EXPECT_EQ(setup(t.solver), t.accepted);
    EXPECT_EQ(console.anyErrorContains("\"Clamp\" is scoped to vertices, to edges or faces and to whole bodies"),
              !t.accepted)
        << console.transcript();
    if (!t.accepted) continue;
    // Every entity's members are in the group of its part.
    for (std::size_t k = 0; k < t.names.size(); ++k) {
      auto* part = dynamic_cast<Fem::FemPart*>(t.objects[k]);
      KMESHDataGroup* data = dataOf(groupOf(part, c));
      ASSERT_NE(data, nullptr);
      kvMsh::kvShapeType shape = t.names[k][0] == 'F' ? kvMsh::kvShapeFace
                                 : t.names[k][0] == 'E' ? kvMsh::kvShapeEdge
                                                        : kvMsh::kvShapeVertex;
      const std::vector<unsigned> ids = subShape(part, shape, unsigned(t.names[k][4] - '0'));
      ASSERT_FALSE(ids.empty());
      const KMESHDataMesh* mesh = group->getKMeshByPartId(part->getObjectId())->get_data_mesh();
      for (unsigned id : ids) {
        const KMDataMeshElem* e = shape == kvMsh::kvShapeVertex
                                      ? static_cast<const KMDataMeshElem*>(mesh->get_node_by_id(id))
                                      : mesh->get_elem_by_id(id);
        EXPECT_TRUE(data->contain_elem(e)) << t.names[k] << " member " << id;
      }
    }
  }
}

// A face and an edge of one condition share its one group (in each part mesh and, by its id, in
// the assembled mesh): where the two would lay it out alike (a set of nodes) the group holds
// both; where the face is a surface the deck loads by its volumes' sides and the edge a set of
// nodes, or the Elmer mesh writes each member as an element of the group's type, the condition is
// refused in either order, the edge of the same part or of another. The group took the layout of
// the entity that came last, and the deck lost the edge of a face surface or wrote the face as
// edges.
TEST_F(ConditionGroupsTest, AConditionLoadingItsFacesAndEdgesInTwoWaysIsRefused) {
  struct Case {
    const char* what;
    int kind;
    kvCAE::eSolverType solver;
    bool accepted;
  };
  const Case cases[] = {
      {"a fixed support", kvCAE::BC_FIXED_SUPPORT, kvCAE::SOLVER_CALCULIX, true},
      {"a displacement for FrontISTR", kvCAE::BC_DISPLACEMENT, kvCAE::SOLVER_FRONTISTR, true},
      {"a temperature", kvCAE::BC_TEMPERATURE, kvCAE::SOLVER_CALCULIX, true},
      {"a remote displacement", kvCAE::BC_REMOTE_DISPLACEMENT, kvCAE::SOLVER_CALCULIX, true},
      {"a force on a solid", kvCAE::BC_FORCE, kvCAE::SOLVER_CALCULIX, false},
      {"a force for Nastran", kvCAE::BC_FORCE, kvCAE::SOLVER_UNDEFINED, false},
      {"a pressure for FrontISTR", kvCAE::BC_PRESSURE, kvCAE::SOLVER_FRONTISTR, false},
      {"a convection", kvCAE::BC_CONVECTION, kvCAE::SOLVER_CALCULIX, false},
      {"a heat flux", kvCAE::BC_HEAT_FLUX, kvCAE::SOLVER_CALCULIX, false},
      {"a fixed support for Elmer", kvCAE::BC_FIXED_SUPPORT, kvCAE::SOLVER_ELMER, false},
  };
  groupstest::Condition* c = condition(1, "Hold", {a}, {"Face1"});
  for (const Case& t : cases) {
    for (Fem::FemPart* edgePart : {a, b}) {
      for (bool edgeFirst : {true, false}) {
        SCOPED_TRACE(std::string(t.what) + (edgePart == a ? ", one part" : ", two parts") +
                     (edgeFirst ? ", the edge first" : ", the face first"));
        c->setKind(t.kind);
        // Edge 5 is no edge of face 1: neither entity's members are the other's.
        if (edgeFirst)
          c->Geometry.set_values_no_event({edgePart, a}, {"Edge5", "Face1"});
        else
          c->Geometry.set_values_no_event({a, edgePart}, {"Face1", "Edge5"});
        femtest::ConsoleCapture console;
        EXPECT_EQ(setup(t.solver), t.accepted) << console.transcript();
        EXPECT_EQ(console.anyErrorContains("\"Hold\" is scoped to faces and to edges together"), !t.accepted)
            << console.transcript();
        if (!t.accepted) continue;
        for (const auto& [part, shape, index] : {std::tuple{a, kvMsh::kvShapeFace, 1u},
                                                 std::tuple{edgePart, kvMsh::kvShapeEdge, 5u}}) {
          KMESHDataGroup* data = dataOf(groupOf(part, c));
          ASSERT_NE(data, nullptr);
          EXPECT_FALSE(data->is_surface);
          const KMESHDataMesh* mesh = group->getKMeshByPartId(part->getObjectId())->get_data_mesh();
          for (unsigned id : subShape(part, shape, index))
            EXPECT_TRUE(data->contain_elem(mesh->get_elem_by_id(id))) << shape << " member " << id;
        }
      }
    }
  }
}

// Transient structural (implicit) and thermal analyses hand the amplitudes to the mesh hub; a
// kind without amplitudes keeps its groups.
TEST_F(ConditionGroupsTest, AmplitudesGoToTheMeshHubForTransientAnalyses) {
  groupstest::Condition* load = condition(4, "Load", {a}, {"Face1"});
  groupstest::Condition* fixed = condition(1, "Fixed", {a}, {"Face2"});
  fixed->amplitudes = false;
  struct Case {
    long physics, analysis;
    bool explicitSolver;
    bool output;
  };
  const Case cases[] = {
      {0, 1, false, true}, {0, 1, true, false},  {0, 0, false, false},
      {1, 1, false, true}, {1, 0, false, false},
  };
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.physics) + "/" + std::to_string(c.analysis) +
                 (c.explicitSolver ? " explicit" : ""));
    project->PhysicsType.set_value_no_event(c.physics);
    project->AnalysisType.set_value_no_event(c.analysis);
    project->Explicit.set_value_no_event(c.explicitSolver);
    ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
    EXPECT_EQ(hub->isAmpOutput(), c.output);
    EXPECT_EQ(hub->getMeshBCs()->getBoundaryCondition(load->getObjectId(), 0) != nullptr, c.output);
    EXPECT_TRUE(hub->getMeshBCs()->get_conditions().size() == (c.output ? 1u : 0u));
    EXPECT_NE(groupOf(a, load), nullptr);
    EXPECT_NE(groupOf(a, fixed), nullptr);
  }
  // A suppressed condition leaves neither a group nor a record.
  project->AnalysisType.set_value_no_event(1L);
  load->Suppressed.set_value(true);
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  EXPECT_EQ(groupOf(a, load), nullptr);
  EXPECT_TRUE(hub->getMeshBCs()->get_conditions().empty());
}

// FrontISTR's transient cards take 1.0 times their amplitude: its amplitude records carry the
// loads in the deck's units, temperatures in kelvin, rotations in radians as they are; the records
// of other solvers keep the case's values.
TEST_F(ConditionGroupsTest, FrontIstrAmplitudesCarryTheLoadsInDeckUnits) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  units->systems.system = kvUnit::CGS_STANDARD;  // the SI deck: dyn to N
  units->systems.temperature = kvUnit::UnitType(32);  // degrees Celsius
  groupstest::Condition* hot = condition(21, "Hot", {a}, {"Face1"});
  hot->values = {20.0, 80.0};
  groupstest::Condition* pull = condition(3, "Pull", {a}, {"Face2"});
  pull->column = 2;
  pull->values = {0.0, 1.0e5};
  groupstest::Condition* turn = condition(2, "Turn", {a}, {"Face3"});
  turn->column = 4;
  turn->values = {0.0, 0.5};
  struct Case {
    long physics;
    kvCAE::eSolverType solver;
    std::vector<double> hot, pull, turn;
  };
  const Case cases[] = {
      {1, kvCAE::SOLVER_FRONTISTR, {293.15, 353.15}, {0.0, 1.0}, {0.0, 0.5}},
      {0, kvCAE::SOLVER_FRONTISTR, {293.15, 353.15}, {0.0, 1.0}, {0.0, 0.5}},
      {0, kvCAE::SOLVER_CALCULIX, {20.0, 80.0}, {0.0, 1.0e5}, {0.0, 0.5}},
  };
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.physics) + " " + std::to_string(int(c.solver)));
    project->PhysicsType.set_value_no_event(c.physics);
    project->AnalysisType.set_value_no_event(1L);
    project->Explicit.set_value_no_event(false);
    ASSERT_TRUE(setup(c.solver));
    for (const auto& [condition, expected] : {std::pair{hot, c.hot}, std::pair{pull, c.pull}, std::pair{turn, c.turn}}) {
      const kvMsh::KMESHBoundaryCondition* record =
          hub->getMeshBCs()->getBoundaryCondition(condition->getObjectId(), 0);
      ASSERT_NE(record, nullptr) << condition->Label.get_value();
      ASSERT_EQ(record->amplitudes.size(), expected.size());
      for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR(record->amplitudes[k], expected[k], 1e-9 * (1.0 + std::abs(expected[k]))) << condition->Label.get_value();
      EXPECT_EQ(record->times, (std::vector<double>{0.0, 1.0}));
    }
  }
  units->systems = saved;
}

// The times of FrontISTR's amplitude records are the study's times in the project's time unit:
// a project in the CGS-microsecond system gives them in microseconds, the deck counts seconds.
// The records of other solvers keep the case's values.
TEST_F(ConditionGroupsTest, FrontIstrAmplitudeTimesGoOutInSeconds) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  units->systems.system = kvUnit::CGS_MICROSEC;  // the SI deck: dyn to N, microseconds to seconds
  groupstest::Condition* pull = condition(3, "Pull", {a}, {"Face2"});
  pull->column = 2;
  pull->values = {0.0, 1.0e5, 2.0e5};
  pull->times = {0.0, 1.0e6, 2.0e6};
  struct Case {
    kvCAE::eSolverType solver;
    std::vector<double> values, times;
  };
  const Case cases[] = {
      {kvCAE::SOLVER_FRONTISTR, {0.0, 1.0, 2.0}, {0.0, 1.0, 2.0}},
      {kvCAE::SOLVER_CALCULIX, {0.0, 1.0e5, 2.0e5}, {0.0, 1.0e6, 2.0e6}},
  };
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.solver));
    project->PhysicsType.set_value_no_event(0L);
    project->AnalysisType.set_value_no_event(1L);
    project->Explicit.set_value_no_event(false);
    ASSERT_TRUE(setup(c.solver));
    const kvMsh::KMESHBoundaryCondition* record = hub->getMeshBCs()->getBoundaryCondition(pull->getObjectId(), 0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->amplitudes.size(), c.values.size());
    ASSERT_EQ(record->times.size(), c.times.size());
    for (std::size_t k = 0; k < c.values.size(); ++k) {
      EXPECT_NEAR(record->amplitudes[k], c.values[k], 1e-9 * (1.0 + c.values[k]));
      EXPECT_NEAR(record->times[k], c.times[k], 1e-9 * (1.0 + c.times[k]));
    }
  }
  units->systems = saved;
}

// A heat flow goes to FrontISTR's flux card (!SFLUX, 1.0 times its amplitude), as the static card
// takes the flow over the area of its faces: the amplitude carries that flux in the deck's units,
// not the total flow, from time 0 on (a constant flow acts over the whole step). Face1 of a
// 1 x 1 x 2 box has the area 2.
TEST_F(ConditionGroupsTest, FrontIstrHeatFlowAmplitudeCarriesTheFluxOverItsFaces) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  auto* flow = add<Fem::FemBCHeatFlow>("Fem::FemBCHeatFlow", "Flow");
  flow->Geometry.set_values_no_event({a}, {"Face1"});
  project->PhysicsType.set_value_no_event(1L);
  project->AnalysisType.set_value_no_event(1L);
  project->Explicit.set_value_no_event(false);
  struct Case {
    kvUnit::UnitSystemType system;
    double last;  // the points of the amplitude at time 0 and at step 1
  };
  // SI: 10 W over 2 m^2 is 5 W/m^2; CGS: 10 W over 2 cm^2 is 5 W/cm^2, 5e4 W/m^2 in the SI deck.
  const Case cases[] = {{kvUnit::UnitSystemType(1), 5.0}, {kvUnit::CGS_STANDARD, 5.0e4}};
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.system));
    units->systems.system = c.system;
    flow->HeatFlow.set_value(10.0);
    ASSERT_TRUE(setup(kvCAE::SOLVER_FRONTISTR));
    const kvMsh::KMESHBoundaryCondition* record = hub->getMeshBCs()->getBoundaryCondition(flow->getObjectId(), 0);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->amplitudes.size(), 2u);
    EXPECT_NEAR(record->amplitudes[0], c.last, 1e-9 * c.last);
    EXPECT_NEAR(record->amplitudes[1], c.last, 1e-9 * c.last);
  }
  units->systems = saved;
}

// FrontISTR's transient radiation card (!SRADIATE, AMP1=AMP_<id>_0, AMP2=AMP_<id>_1, data 1.0,
// 1.0) takes its radiation factor from the first amplitude and its ambient temperature from the
// second, as the static card takes the emissivity times the Stefan-Boltzmann constant and the
// ambient temperature: both amplitudes are made, in the deck's units, temperatures in kelvin.
TEST_F(ConditionGroupsTest, FrontIstrRadiationAmplitudesCarryTheFactorAndTheAmbientTemperature) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  units->systems.system = kvUnit::CGS_STANDARD;  // the SI deck
  units->systems.temperature = kvUnit::UnitType(32);  // degrees Celsius
  Fem::FemBCHeatRadiation* glow = glowInATransientHeatStudy();
  ASSERT_TRUE(setup(kvCAE::SOLVER_FRONTISTR));
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  const unsigned id = glow->getObjectId();
  const kvMsh::KMESHBoundaryCondition* factor = hub->getMeshBCs()->getBoundaryCondition(id, 0);
  const kvMsh::KMESHBoundaryCondition* ambient = hub->getMeshBCs()->getBoundaryCondition(id, 1);
  ASSERT_NE(factor, nullptr);
  ASSERT_NE(ambient, nullptr);
  EXPECT_EQ(factor->name, "AMP_" + std::to_string(id) + "_0");
  EXPECT_EQ(ambient->name, "AMP_" + std::to_string(id) + "_1");
  ASSERT_EQ(factor->amplitudes.size(), 2u);
  ASSERT_EQ(ambient->amplitudes.size(), 2u);
  EXPECT_EQ(factor->times, ambient->times);
  for (double v : factor->amplitudes) EXPECT_NEAR(v, 0.8 * 5.670374419e-8, 1e-15);
  EXPECT_NEAR(ambient->amplitudes.back(), 353.15, 1e-9);
  units->systems = saved;
}

// The US engineering system measures radiation coefficients in lb/s^3/degR^4: the radiation
// factor's amplitude carries the emissivity times the Stefan-Boltzmann constant in the SI deck's
// units, as in an SI study, where the setup stopped for want of a unit. The CalculiX setup goes
// on as before.
TEST_F(ConditionGroupsTest, FrontIstrRadiationAmplitudesOfTheUsEngineeringSystemCarryTheFactor) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  units->systems.system = kvUnit::US_ENGINEERING;
  Fem::FemBCHeatRadiation* glow = glowInATransientHeatStudy();
  ASSERT_NE(glow, nullptr);
  {
    femtest::ConsoleCapture console;
    ASSERT_TRUE(setup(kvCAE::SOLVER_FRONTISTR)) << console.transcript();
    const kvMsh::KMESHBoundaryCondition* factor = kvMsh::GetMeshHub()->getMeshBCs()->getBoundaryCondition(glow->getObjectId(), 0);
    ASSERT_NE(factor, nullptr);
    ASSERT_EQ(factor->amplitudes.size(), 2u);
    for (double v : factor->amplitudes) EXPECT_NEAR(v, 0.8 * 5.670374419e-8, 1e-15);
  }
  {
    femtest::ConsoleCapture console;
    EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX)) << console.transcript();
  }
  units->systems = saved;
}

// A transient body force names an amplitude per component in FrontISTR's deck: its records carry
// the force per volume of the scope, in the deck's units there.
TEST_F(ConditionGroupsTest, BodyForceAmplitudesCarryTheForcePerVolume) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  units->systems.system = kvUnit::CGS_STANDARD;  // dyn/cm^3 in the case, N/m^3 in the SI deck
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight");
  force->ScopingMethod.set_value(1L);  // all bodies: the two boxes of 2 each
  force->ForceZ.set_value(-2.0e5);
  project->PhysicsType.set_value_no_event(0L);
  project->AnalysisType.set_value_no_event(1L);
  project->Explicit.set_value_no_event(false);
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  for (const auto& [solver, z] : {std::pair{kvCAE::SOLVER_CALCULIX, -5.0e4}, std::pair{kvCAE::SOLVER_FRONTISTR, -5.0e5}}) {
    SCOPED_TRACE(int(solver));
    ASSERT_TRUE(setup(solver));
    const auto& records = hub->getMeshBodyCs()->get_conditions();
    ASSERT_EQ(records.size(), 3u);
    const kvMsh::KMESHBodyCondition* last = hub->getMeshBodyCs()->getBodyCondition(force->getObjectId(), 2);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->name, "AMP_" + std::to_string(force->getObjectId()) + "_2");
    ASSERT_EQ(last->amplitudes.size(), last->times.size());
    ASSERT_GE(last->amplitudes.size(), 2u);
    EXPECT_NEAR(last->amplitudes.back(), z, 1e-6 * std::abs(z));
  }
  units->systems = saved;
}

// A cell of a body force's table left blank is no force: its amplitude point is 0, as those of
// the boundary conditions and of a heat generation are. It was the unset marker divided by the
// scoped volume (about 2e-31 on the two boxes of 2 each), a number that no longer reads as
// blank and went into FrontISTR's amplitude table as a force per volume.
TEST_F(ConditionGroupsTest, ABlankCellOfABodyForceIsNoForceInItsAmplitude) {
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight");
  force->ScopingMethod.set_value(1L);  // all bodies: volume 4
  force->ForceZ.set_value(-8.0);
  project->PhysicsType.set_value_no_event(0L);
  project->AnalysisType.set_value_no_event(1L);
  project->Explicit.set_value_no_event(false);
  kvGph::EditorCoreData* table = force->getCoreTableData();
  ASSERT_GE(table->rowCount(), 2);
  const double blank = Fem::FemConditionBase::blankValue();
  table->setDataByRowColumn(1, table->getYAxisColumn(0), blank);
  table->setDataByRowColumn(1, table->getYAxisColumn(1), blank);
  std::vector<kvMsh::KMESHBodyCondition*> records;
  ASSERT_TRUE(force->getAmplitudes(records));
  ASSERT_EQ(records.size(), 3u);
  const double expected[3] = {0.0, 0.0, -2.0};
  for (kvMsh::KMESHBodyCondition* record : records) {
    ASSERT_TRUE(record->index >= 0 && record->index < 3);
    ASSERT_EQ(record->amplitudes.size(), std::size_t(table->rowCount()));
    if (expected[record->index] == 0.0) EXPECT_EQ(record->amplitudes[1], 0.0) << record->name;
    else EXPECT_NEAR(record->amplitudes[1], expected[record->index], 1e-9) << record->name;
    delete record;
  }
}

// A transient heat generation names the amplitude AMP_<id>_0 in FrontISTR's deck (!DFLUX, BF,
// 1.0): the record is made from the table, in the deck's units there (W/cm^3 of a CGS case to
// W/m^3), and as the table holds it for other solvers.
TEST_F(ConditionGroupsTest, HeatGenerationAmplitudeCarriesTheHeatGeneration) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  units->systems.system = kvUnit::CGS_STANDARD;
  auto* source = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source");
  source->ScopingMethod.set_value(1L);
  source->HeatGeneration.set_value(2.0);
  project->PhysicsType.set_value_no_event(1L);
  project->AnalysisType.set_value_no_event(1L);
  project->Explicit.set_value_no_event(false);
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  for (const auto& [solver, last] : {std::pair{kvCAE::SOLVER_CALCULIX, 2.0}, std::pair{kvCAE::SOLVER_FRONTISTR, 2.0e6}}) {
    SCOPED_TRACE(int(solver));
    ASSERT_TRUE(setup(solver));
    const kvMsh::KMESHBodyCondition* record = hub->getMeshBodyCs()->getBodyCondition(source->getObjectId(), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "AMP_" + std::to_string(source->getObjectId()) + "_0");
    ASSERT_EQ(record->amplitudes.size(), record->times.size());
    ASSERT_GE(record->amplitudes.size(), 2u);
    EXPECT_NEAR(record->amplitudes.back(), last, 1e-9 * last);
  }
  units->systems = saved;
}

// A heat generation in a unit system without a unit of heat generation (US engineering, the
// consistent CGS, inch and foot systems) has no value in FrontISTR's deck units: the conditions'
// setup stops naming the condition, where the unset marker (7.9e-31) went into the amplitude
// table and the body generated nothing. The mm-t-s system, whose value is in the deck's own
// mW/mm^3, and SI give their amplitudes; CalculiX keeps the case's values and is not stopped here.
TEST_F(ConditionGroupsTest, FrontIstrHeatGenerationAmplitudesWithoutAUnitAreRefused) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  auto* source = add<Fem::FemInternalHeatGeneration>("Fem::FemInternalHeatGeneration", "Source");
  source->ScopingMethod.set_value(1L);
  source->HeatGeneration.set_value(2.0);
  project->PhysicsType.set_value_no_event(1L);
  project->AnalysisType.set_value_no_event(1L);
  project->Explicit.set_value_no_event(false);
  struct Case {
    int system;
    bool refused;
    double amplitude;  // the last one, in the deck's units
  };
  for (const Case& c : {Case{5, true, 0}, {11, true, 0}, {14, true, 0}, {15, true, 0}, {3, false, 2.0}, {1, false, 2.0}}) {
    SCOPED_TRACE(c.system);
    units->systems.system = kvUnit::UnitSystemType(c.system);
    {
      femtest::ConsoleCapture console;
      EXPECT_EQ(setup(kvCAE::SOLVER_FRONTISTR), !c.refused) << console.transcript();
      if (c.refused) {
        EXPECT_TRUE(console.anyErrorContains("\"Source\" holds a value whose quantity has no unit")) << console.transcript();
      }
    }
    if (!c.refused) {
      const kvMsh::KMESHBodyCondition* record =
          kvMsh::GetMeshHub()->getMeshBodyCs()->getBodyCondition(source->getObjectId(), 0);
      ASSERT_NE(record, nullptr);
      ASSERT_FALSE(record->amplitudes.empty());
      EXPECT_NEAR(record->amplitudes.back(), c.amplitude, 1e-12 * c.amplitude);
    }
    femtest::ConsoleCapture console;
    EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX)) << console.transcript();
  }
  units->systems = saved;
}

// A value that fits the case's units and leaves the range of a double in the deck's (1e308 lbf in
// newtons, a force per volume of 2.5e307 dyn/cm^3 in N/m^3) has no FrontISTR amplitude: the setup
// stops naming the condition and the overflow, where the force was refused as one whose quantity
// has no unit and the force per volume went into the amplitude table as "inf".
TEST_F(ConditionGroupsTest, FrontIstrAmplitudesThatOverflowInTheDeckUnitsAreRefused) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  groupstest::Condition* pull = condition(3, "Pull", {a}, {"Face2"});
  pull->column = 2;
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight");
  force->ScopingMethod.set_value(1L);  // all bodies: the two boxes of 2 each
  project->PhysicsType.set_value_no_event(0L);
  project->AnalysisType.set_value_no_event(1L);
  project->Explicit.set_value_no_event(false);
  struct Case {
    const char* what;
    kvUnit::UnitSystemType system;
    double pull, weight;  // the force and the total body force, in the case's units
    const char* refused;  // the condition named
  };
  for (const Case& c : {Case{"a force in pounds", kvUnit::BIN_STANDARD, 1e308, -2.0, "Pull"},
                        Case{"a body force per volume in CGS", kvUnit::CGS_STANDARD, 1.0, -1e308, "Weight"},
                        Case{"both within the range", kvUnit::CGS_STANDARD, 1.0, -2.0, nullptr}}) {
    SCOPED_TRACE(c.what);
    units->systems.system = c.system;
    pull->values = {0.0, c.pull};
    force->ForceZ.set_value(c.weight);
    femtest::ConsoleCapture console;
    EXPECT_EQ(setup(kvCAE::SOLVER_FRONTISTR), c.refused == nullptr) << console.transcript();
    if (c.refused) {
      EXPECT_TRUE(console.anyErrorContains("the condition \"" + std::string(c.refused) + "\" has a value ("))
          << console.transcript();
      EXPECT_TRUE(console.anyErrorContains("in the case's units) that overflows in the deck's units"))
          << console.transcript();
      continue;
    }
    for (const auto& [key, record] : kvMsh::GetMeshHub()->getMeshBodyCs()->get_conditions())
      for (double v : record->amplitudes) EXPECT_TRUE(std::isfinite(v)) << record->name;
  }
  units->systems = saved;
}

// A transient body acceleration and a rotational velocity name the amplitude AMP_<id>_0 in
// FrontISTR's deck, whose card carries the first accelerated step's magnitude and direction (the
// acceleration) or 1.0 (the angular velocity): the records are made, the acceleration's as each
// row's share along that direction, the angular velocity's in rad/s.
TEST_F(ConditionGroupsTest, BodyAccelerationAndRotationAmplitudesAreMade) {
  kvUnit::UnitsHub* units = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(units, nullptr);
  const kvUnit::UnitSystemsDS saved = units->systems;
  units->systems.system = kvUnit::UnitSystemType(1);
  units->systems.angularVelocity = kvUnit::UnitType(448);  // revolutions per minute
  auto* shake = add<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Shake");
  // Row 0 (0, 0, -2), row 1 (3, 0, 4): the card takes 5 along (0.6, 0, 0.8).
  shake->setBCValuesByColumn(1, {true, true}, {0.0, 3.0});
  shake->setBCValuesByColumn(2, {true, true}, {0.0, 0.0});
  shake->setBCValuesByColumn(3, {true, true}, {-2.0, 4.0});
  // The same at a size whose squares leave the doubles: its amplitude was 0 in every row.
  auto* far = add<Fem::FemBodyAcceleration>("Fem::FemBodyAcceleration", "Far");
  far->setBCValuesByColumn(1, {true, true}, {0.0, 3e200});
  far->setBCValuesByColumn(2, {true, true}, {0.0, 0.0});
  far->setBCValuesByColumn(3, {true, true}, {-2e200, 4e200});
  auto* spin = add<Fem::FemRotationalVelocity>("Fem::FemRotationalVelocity", "Spin");
  spin->AngularVelocity.set_value(60.0);
  project->PhysicsType.set_value_no_event(0L);
  project->AnalysisType.set_value_no_event(1L);
  project->Explicit.set_value_no_event(false);
  ASSERT_TRUE(setup(kvCAE::SOLVER_FRONTISTR));
  kvMsh::MeshHub* hub = kvMsh::GetMeshHub();
  const double pi = std::acos(-1.0);
  for (const auto& [condition, expected] :
       {std::pair<Fem::FemDC*, std::vector<double>>{shake, {-0.32, 1.0}}, {far, {-0.32, 1.0}}, {spin, {0.0, 2.0 * pi}}}) {
    SCOPED_TRACE(condition->Label.get_value());
    const kvMsh::KMESHBodyCondition* record = hub->getMeshBodyCs()->getBodyCondition(condition->getObjectId(), 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, "AMP_" + std::to_string(condition->getObjectId()) + "_0");
    ASSERT_EQ(record->amplitudes.size(), expected.size());
    ASSERT_EQ(record->times.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(record->amplitudes[k], expected[k], 1e-12);
  }
  units->systems = saved;
}

// Domain conditions make one body group per part of their scope; initial conditions are
// registered with the mesh hub by part.
TEST_F(ConditionGroupsTest, BodyGroupsAndInitialConditionsByPart) {
  auto* force = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight");
  force->ScopingMethod.set_value(1L);  // all bodies
  auto* local = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Local");
  local->Geometry.set_values_no_event({b}, {"Body1"});
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  for (const Fem::FemPart* part : {a, b}) {
    KMESHDataGroup* data = dataOf(groupOf(part, force));
    ASSERT_NE(data, nullptr) << part->getObjectId();
    EXPECT_EQ(data->get_group_type(), GUIGroupBodyCondition);
    EXPECT_EQ(int(members(data).size()), count(part, KMDataElem_Volume));
  }
  EXPECT_EQ(groupOf(a, local), nullptr);
  EXPECT_NE(groupOf(b, local), nullptr);

  // OpenRadioss takes the parts, not the elements.
  ASSERT_TRUE(setup(kvCAE::SOLVER_OPENRADIOSS));
  for (const Fem::FemPart* part : {a, b}) {
    KMESHDataGroup* data = dataOf(groupOf(part, force));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(members(data).empty());
    EXPECT_EQ(data->contact_part_ids,
              (std::vector<int>{int(a->getObjectId()), int(b->getObjectId())}));
  }

  auto* everywhere = add<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Everywhere");
  everywhere->ScopingMethod.set_value(1L);
  auto* onBody = add<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "OnBody");
  onBody->Geometry.set_values_no_event({a, b}, {"Face3", "Body1"});
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  const kvMsh::KMESHInitialConditions* ics = kvMsh::GetMeshHub()->getMeshICs();
  const kvMsh::InitialConditionGroup* all = ics->getInitialCondition(everywhere->getObjectId());
  ASSERT_NE(all, nullptr);
  EXPECT_TRUE(all->scope);
  EXPECT_EQ(all->first, (std::vector<unsigned>{a->getObjectId(), b->getObjectId()}));
  const kvMsh::InitialConditionGroup* some = ics->getInitialCondition(onBody->getObjectId());
  ASSERT_NE(some, nullptr);
  EXPECT_FALSE(some->scope);
  EXPECT_EQ(some->first, std::vector<unsigned>{b->getObjectId()});
}

// A suppressed part is out of the OpenRadioss deck: a body condition scoped to it and to an
// active part names the active part alone, where its part list named one the deck does not hold.
TEST_F(ConditionGroupsTest, AnOpenRadiossBodyGroupNamesNoSuppressedPart) {
  auto* pair = add<Fem::FemBodyForce>("Fem::FemBodyForce", "Pair");
  pair->Geometry.set_values_no_event({a, b}, {"Body1", "Body1"});
  a->suppress();
  ASSERT_TRUE(setup(kvCAE::SOLVER_OPENRADIOSS));
  EXPECT_EQ(groupOf(a, pair), nullptr);
  KMESHDataGroup* data = dataOf(groupOf(b, pair));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->contact_part_ids, std::vector<int>{int(b->getObjectId())});
  a->unsuppress();
  ASSERT_TRUE(setup(kvCAE::SOLVER_OPENRADIOSS));
  data = dataOf(groupOf(b, pair));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->contact_part_ids, (std::vector<int>{int(a->getObjectId()), int(b->getObjectId())}));
}

// A setup that cannot finish says so and answers false: the solve then runs nothing.
TEST_F(ConditionGroupsTest, ASetupThatCannotFinishFailsWithItsReason) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<bool()> stage;
    const char* message;
  };
  Obj::ProjectObject* geometry = project->getGeometryGroup();
  const Case cases[] = {
      {"a body force on all bodies without geometry",
       [&] { add<Fem::FemBodyForce>("Fem::FemBodyForce", "Weight")->ScopingMethod.set_value(1L); },
       [&] { return study->setupBodyCMesh(kvCAE::SOLVER_CALCULIX); },
       "\"Weight\" acts on all bodies"},
      {"an initial temperature on all bodies without geometry",
       [&] {
         add<Fem::FemInitialTemperature>("Fem::FemInitialTemperature", "Warm")
             ->ScopingMethod.set_value(1L);
       },
       [&] { return study->setupICMesh(); }, "\"Warm\" acts on all bodies"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    project->setKeyObject(Obj::GeometryGroupType, nullptr);
    femtest::ConsoleCapture console;
    EXPECT_FALSE(c.stage());
    EXPECT_TRUE(console.anyErrorContains(c.message));
    project->setKeyObject(Obj::GeometryGroupType, geometry);
    EXPECT_TRUE(c.stage());
  }
}

// A periodic condition becomes a pair of contact groups made by the model itself: the target
// side under its id, the master side under id x 1000 + 1, each the faces of its selection.
TEST_F(ConditionGroupsTest, APeriodicConditionMakesItsContactPair) {
  auto* periodic = add<groupstest::Periodic>("groupstest::Periodic", "Cycle");
  periodic->TargetGeometry.set_values_no_event({a}, {"Face1"});
  periodic->MasterGeometry.set_values_no_event({b}, {"Face2"});
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  const unsigned id = periodic->getObjectId();
  struct Side {
    const Fem::FemPart* part;
    unsigned id;
    eGUIGroupType kind;
    unsigned face;
  };
  for (const Side& side :
       {Side{a, id, GUIGroupContactTarget, 1}, Side{b, id * 1000 + 1, GUIGroupContactMaster, 2}}) {
    SCOPED_TRACE(side.id);
    KMESHMesh* mesh = group->getKMeshByPartId(side.part->getObjectId());
    KMESHGroup* g = mesh->get_mesh_group(int(side.id));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->get_kind(), unsigned(side.kind));
    KMESHDataGroup* data = dataOf(g);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->get_group_type(), side.kind);
    EXPECT_EQ(data->get_type(), KMDataElem_Face);
    EXPECT_EQ(data->get_ndofs(), 3u);  // structural
    EXPECT_EQ(data->get_internal_name(), "Cycle");
    const std::vector<unsigned> faces = subShape(side.part, kvMsh::kvShapeFace, side.face);
    ASSERT_FALSE(faces.empty());
    EXPECT_EQ(members(data).size(), faces.size());
    // The other part holds no group of that id.
    const Fem::FemPart* other = side.part == a ? b : a;
    EXPECT_EQ(group->getKMeshByPartId(other->getObjectId())->get_mesh_group(int(side.id)), nullptr);
  }
}

// The FrontISTR input has no card that ties the two sides of a periodic condition: its control
// file leaves the condition out, and its mesh takes a contact pair's master side only under the
// negative of the target's id, where the pair's master side is id x 1000 + 1 (the export
// stopped on "contact group Cycle has the id ...001"). For FrontISTR the setup stops, naming the
// condition, before any contact group is made.
TEST_F(ConditionGroupsTest, APeriodicConditionIsRefusedForFrontIstr) {
  auto* periodic = add<groupstest::Periodic>("groupstest::Periodic", "Cycle");
  periodic->TargetGeometry.set_values_no_event({a}, {"Face1"});
  periodic->MasterGeometry.set_values_no_event({b}, {"Face2"});
  const int id = int(periodic->getObjectId());
  femtest::ConsoleCapture console;
  EXPECT_FALSE(setup(kvCAE::SOLVER_FRONTISTR));
  EXPECT_TRUE(console.anyErrorContains("the periodic condition \"Cycle\" has no card in the FrontISTR input"))
      << console.transcript();
  EXPECT_EQ(group->getKMeshByPartId(a->getObjectId())->get_mesh_group(id), nullptr);
  EXPECT_EQ(group->getKMeshByPartId(b->getObjectId())->get_mesh_group(id * 1000 + 1), nullptr);
  periodic->Suppressed.set_value(true);
  EXPECT_TRUE(setup(kvCAE::SOLVER_FRONTISTR)) << console.transcript();
}

// A project without a connections object: nothing else clears the contact groups, so the study's
// own clearing takes the periodic pairs too. Each setup made the pair again on top of the last:
// a target side moved from face 1 to face 3 of box A held the faces of both, and a pair whose
// condition was suppressed stayed in the part meshes (the FrontISTR mesh writer then refused
// the mesh for a pair no condition of the study had).
TEST_F(ConditionGroupsTest, APeriodicPairHoldsTheFacesOfItsLastSetupOnly) {
  ASSERT_EQ(project->getConnections(), nullptr);
  auto* periodic = add<groupstest::Periodic>("groupstest::Periodic", "Cycle");
  periodic->TargetGeometry.set_values_no_event({a}, {"Face1"});
  periodic->MasterGeometry.set_values_no_event({b}, {"Face2"});
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  const int id = int(periodic->getObjectId());
  KMESHMesh* target = group->getKMeshByPartId(a->getObjectId());
  KMESHMesh* master = group->getKMeshByPartId(b->getObjectId());
  ASSERT_NE(dataOf(target->get_mesh_group(id)), nullptr);
  ASSERT_NE(dataOf(master->get_mesh_group(id * 1000 + 1)), nullptr);

  periodic->TargetGeometry.set_values_no_event({a}, {"Face3"});
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  KMESHDataGroup* moved = dataOf(target->get_mesh_group(id));
  ASSERT_NE(moved, nullptr);
  const std::vector<unsigned> face3 = subShape(a, kvMsh::kvShapeFace, 3);
  ASSERT_FALSE(face3.empty());
  const std::vector<const KMDataMeshElem*> in = members(moved);
  EXPECT_EQ(in.size(), face3.size());
  EXPECT_EQ(std::count_if(in.begin(), in.end(),
                          [&](const KMDataMeshElem* e) {
                            return std::find(face3.begin(), face3.end(), unsigned(e->get_id())) == face3.end();
                          }),
            0)
      << "faces of the target side that are not on face 3";
  EXPECT_EQ(members(dataOf(master->get_mesh_group(id * 1000 + 1))).size(), subShape(b, kvMsh::kvShapeFace, 2).size());

  periodic->Suppressed.set_value(true);
  ASSERT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
  EXPECT_EQ(target->get_mesh_group(id), nullptr);
  EXPECT_EQ(master->get_mesh_group(id * 1000 + 1), nullptr);
}

// A side of a periodic condition on a face its box has and on "Face7", which no box has (its
// part's shape changed after it was scoped), stops the set-up, naming the condition and the lost
// face, where the pair was made of the face left and the solve went on.
TEST_F(ConditionGroupsTest, APeriodicSideThatLostOneOfItsFacesIsRefusedNamingIt) {
  auto* periodic = add<groupstest::Periodic>("groupstest::Periodic", "Cycle");
  for (const bool onMaster : {false, true}) {
    SCOPED_TRACE(onMaster ? "master" : "target");
    periodic->TargetGeometry.set_values_no_event({a}, {"Face1"});
    periodic->MasterGeometry.set_values_no_event({b}, {"Face2"});
    if (onMaster) periodic->MasterGeometry.set_values_no_event({b, b}, {"Face2", "Face7"});
    else periodic->TargetGeometry.set_values_no_event({a, a}, {"Face7", "Face1"});
    femtest::ConsoleCapture console;
    EXPECT_FALSE(setup(kvCAE::SOLVER_CALCULIX));
    EXPECT_TRUE(console.anyErrorContains(std::string("the condition \"Cycle\" is applied to Face7 of the part \"") +
                                         (onMaster ? "B" : "A") + "\", which has 6 faces only"))
        << console.transcript();
  }
  periodic->MasterGeometry.set_values_no_event({b}, {"Face2"});
  periodic->TargetGeometry.set_values_no_event({a}, {"Face1"});
  EXPECT_TRUE(setup(kvCAE::SOLVER_CALCULIX));
}

// A periodic or contact side with an entry that names no face ("Face", "Face0", a word), beside
// one that holds, is refused naming the condition or contact and the entry, where the entry was
// skipped and the faces left were tied alone. Node and element id selections are let through.
TEST_F(ConditionGroupsTest, APeriodicOrContactSideWithAnEntryThatNamesNoFaceIsRefusedNamingIt) {
  auto* periodic = add<groupstest::Periodic>("groupstest::Periodic", "Cycle");
  Fem::FemConnections* connections = addConnections();
  ASSERT_NE(connections, nullptr);
  auto* contact = dynamic_cast<Fem::FemContact*>(project->add_object("Fem::FemContact", "Touch"));
  ASSERT_NE(contact, nullptr);
  connections->addObject(contact);
  contact->ContactType.set_value(2L);  // frictional
  for (const char* entry : {"Face", "Face0", "Side1", "Node4"}) {
    for (const bool onMaster : {false, true}) {
      SCOPED_TRACE(std::string(entry) + (onMaster ? ", master" : ", target"));
      const bool refused = std::string(entry) != "Node4";
      for (Obj::PropertySelection* side : {&periodic->TargetGeometry, &contact->TargetGeometry})
        side->set_values_no_event({a}, {"Face1"});
      for (Obj::PropertySelection* side : {&periodic->MasterGeometry, &contact->MasterGeometry})
        side->set_values_no_event({b}, {"Face2"});
      for (Obj::PropertySelection* side : onMaster ? std::vector<Obj::PropertySelection*>{&periodic->MasterGeometry,
                                                                                            &contact->MasterGeometry}
                                                   : std::vector<Obj::PropertySelection*>{&periodic->TargetGeometry,
                                                                                            &contact->TargetGeometry})
        side->set_values_no_event({onMaster ? b : a, onMaster ? b : a}, {onMaster ? "Face2" : "Face1", entry});
      const std::string named = std::string(" is applied to \"") + entry + "\" of the part \"" + (onMaster ? "B" : "A") +
                                "\", which names no face, edge, vertex or body";
      femtest::ConsoleCapture console;
      EXPECT_EQ(setup(kvCAE::SOLVER_CALCULIX), !refused) << console.transcript();
      const std::string why = connections->contactOnLostEntity(int(kvCAE::SOLVER_CALCULIX));
      if (refused) {
        EXPECT_TRUE(console.anyErrorContains("the condition \"Cycle\"" + named)) << console.transcript();
        EXPECT_NE(why.find("the contact \"Touch\"" + named), std::string::npos) << why;
      } else {
        EXPECT_TRUE(console.errors.empty()) << console.transcript();
        EXPECT_EQ(why, "");
      }
    }
  }
}

// The node count of a nodal force follows its selection; a stored entry that names no entity
// adds no node, where the name service's refusal escaped the count (run on every change of the
// selection and after a project is read) and ended the change or the read.
TEST_F(ConditionGroupsTest, TheNodeCountOfANodalForceSkipsAnEntryThatNamesNoEntity) {
  groupstest::Condition* c = condition(11, "Nodal", {a}, {"Face1"});
  c->updatePropertyVisibility();
  c->updateNodesCountIfNeed();
  const long face = c->Nodes.get_value();
  ASSERT_GT(face, 0);
  for (const char* entry : {"Face", "Edge-3", "Side1", "Node4"}) {
    SCOPED_TRACE(entry);
    c->Geometry.set_values_no_event({a, a}, {entry, "Face1"});
    c->Nodes.set_value(0L);
    EXPECT_NO_THROW(c->updateNodesCountIfNeed());
    EXPECT_EQ(c->Nodes.get_value(), face);
  }
}

}  // namespace

namespace {

/// The distinct nodes of a part's mesh on the named faces, edges and vertices, from the elements
/// the mesh group maps to each of them (a vertex maps to its node).
std::set<unsigned> meshNodesOn(Fem::FemMeshGroup& group, unsigned part,
                               const std::vector<std::string>& names) {
  std::set<unsigned> nodes;
  const KMESHDataMesh* data = group.getKMeshByPartId(part)->get_data_mesh();
  for (const std::string& name : names) {
    kvMsh::kvShapeType kind;
    unsigned index = 0;
    EXPECT_TRUE(kvMsh::MeshTools::decipherSubname(name, kind, index)) << name;
    std::vector<unsigned> ids;
    group.getElemIdsBySubshapeIdx(part, kind, index, ids);
    EXPECT_FALSE(ids.empty()) << name;
    if (kind == kvMsh::kvShapeVertex) {
      nodes.insert(ids.begin(), ids.end());
      continue;
    }
    for (unsigned id : ids)
      if (const KMDataMeshElem* e = data->get_elem_by_id(id))
        for (int n = 0; n < e->get_number_of_nodes(); ++n) nodes.insert(unsigned(e->get_mesh_node(n)->get_id()));
  }
  return nodes;
}

}  // namespace

// The node count of a nodal force is the number of nodes it acts on: a node that two of its
// faces, a face and its edge, or a body and its face share is one node, which the deck's node
// set holds once and loads once. The count added the nodes of each entry, so that two faces
// along an edge showed the nodes of that edge twice.
TEST_F(ConditionGroupsTest, TheNodeCountOfANodalForceCountsEachNodeOnce) {
  const unsigned ia = a->getObjectId(), ib = b->getObjectId();
  const long bodyNodes = group->getKMeshByPartId(ia)->get_number_of_nodes();
  const struct {
    const char* what;
    std::vector<Obj::ProjectObject*> objects;
    std::vector<std::string> names;
    long expected;
  } cases[] = {
      {"one face", {a}, {"Face1"}, long(meshNodesOn(*group, ia, {"Face1"}).size())},
      {"two faces along an edge", {a, a}, {"Face1", "Face3"},
       long(meshNodesOn(*group, ia, {"Face1", "Face3"}).size())},
      {"a face twice", {a, a}, {"Face1", "Face1"}, long(meshNodesOn(*group, ia, {"Face1"}).size())},
      {"a face, an edge and a vertex", {a, a, a}, {"Face1", "Edge1", "Vert1"},
       long(meshNodesOn(*group, ia, {"Face1", "Edge1", "Vert1"}).size())},
      {"a body and its face", {a, a}, {"Body1", "Face1"}, bodyNodes},
      {"faces of two parts", {a, a, b}, {"Face1", "Face3", "Face1"},
       long(meshNodesOn(*group, ia, {"Face1", "Face3"}).size() +
            meshNodesOn(*group, ib, {"Face1"}).size())},
  };
  const long face1 = cases[0].expected, face3 = long(meshNodesOn(*group, ia, {"Face3"}).size());
  ASSERT_LT(cases[1].expected, face1 + face3) << "the faces share no node";
  groupstest::Condition* c = condition(11, "Nodal", {a}, {"Face1"});
  c->updatePropertyVisibility();
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    c->Geometry.set_values_no_event(k.objects, k.names);
    c->Nodes.set_value(0L);
    c->updateNodesCountIfNeed();
    EXPECT_EQ(c->Nodes.get_value(), k.expected);
  }
}

// A vertex of an edge is a node of that edge: with the edge, it adds no node to a nodal force,
// and alone it is one node of the edge's, whichever of the box's edges and vertices it is.
TEST_F(ConditionGroupsTest, AVertexOfAnEdgeAddsNoNodeToTheEdgesCount) {
  const unsigned ia = a->getObjectId();
  groupstest::Condition* c = condition(11, "Nodal", {a}, {"Face1"});
  c->updatePropertyVisibility();
  auto count = [&](const std::vector<std::string>& names) {
    c->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(names.size(), a), names);
    c->Nodes.set_value(0L);
    c->updateNodesCountIfNeed();
    return c->Nodes.get_value();
  };
  int pairs = 0;
  for (int e = 1; e <= 12; ++e) {
    const std::string edgeName = "Edge" + std::to_string(e);
    TopoDS_Shape edge;
    ASSERT_TRUE(a->Shape.get_shape().get_subshape(edgeName, edge)) << edgeName;
    const std::set<unsigned> edgeNodes = meshNodesOn(*group, ia, {edgeName});
    const long alone = count({edgeName});
    ASSERT_EQ(alone, long(edgeNodes.size())) << edgeName;
    for (int v = 1; v <= 8; ++v) {
      const std::string vertexName = "Vert" + std::to_string(v);
      TopoDS_Shape vertex;
      ASSERT_TRUE(a->Shape.get_shape().get_subshape(vertexName, vertex)) << vertexName;
      bool onEdge = false;
      for (TopExp_Explorer it(edge, TopAbs_VERTEX); it.More(); it.Next()) onEdge = onEdge || it.Current().IsSame(vertex);
      if (!onEdge) continue;
      ++pairs;
      SCOPED_TRACE(edgeName + " and " + vertexName);
      EXPECT_EQ(count({edgeName, vertexName}), alone);
      EXPECT_EQ(count({vertexName}), 1);
      const std::set<unsigned> vertexNode = meshNodesOn(*group, ia, {vertexName});
      ASSERT_EQ(vertexNode.size(), 1u);
      EXPECT_TRUE(edgeNodes.count(*vertexNode.begin()));
    }
  }
  EXPECT_EQ(pairs, 24);
}

// The node count of a nodal force is of the mesh: a new mesh of its part gives it the count of
// the new mesh, where it kept the old mesh's until its selection changed (15 nodes of a face
// meshed at 0.5 still shown after the face was meshed at 0.25 with 48).
TEST_F(ConditionGroupsTest, TheNodeCountOfANodalForceFollowsANewMesh) {
  groupstest::Condition* c = condition(11, "Nodal", {a}, {"Face1"});
  c->updatePropertyVisibility();
  c->Geometry.set_values({a, b}, {"Face1", "Face1"});
  const long coarse = c->Nodes.get_value();
  ASSERT_EQ(coarse, long(meshNodesOn(*group, a->getObjectId(), {"Face1"}).size() +
                         meshNodesOn(*group, b->getObjectId(), {"Face1"}).size()));
  group->MaximumSize.set_value(0.25);
  femtest::ConsoleCapture console;
  group->run_global_mesh();
  ASSERT_TRUE(console.errors.empty()) << console.transcript();
  const long fine = long(meshNodesOn(*group, a->getObjectId(), {"Face1"}).size() +
                         meshNodesOn(*group, b->getObjectId(), {"Face1"}).size());
  ASSERT_GT(fine, coarse);
  EXPECT_EQ(c->Nodes.get_value(), fine);
}

// The node count follows a mesh that goes as well: with the meshes cleared (as a change of the
// mesh settings does) a nodal force holds no node, and with one part's mesh removed only the
// nodes of the other; it kept the count of the meshes gone until its selection changed.
TEST_F(ConditionGroupsTest, TheNodeCountOfANodalForceFollowsAMeshThatGoes) {
  const unsigned ia = a->getObjectId(), ib = b->getObjectId();
  const long onB = long(meshNodesOn(*group, ib, {"Face1"}).size());
  const long both = long(meshNodesOn(*group, ia, {"Face1"}).size()) + onB;
  struct Case {
    const char* name;
    std::function<void()> change;
    long expected;
  };
  const Case cases[] = {
      {"the meshes cleared", [&] { group->clearGeneratedMesh(); }, 0},
      {"the mesh of one part removed", [&] { group->removeGeneratedMesh({ia}); }, onB},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    femtest::ConsoleCapture console;
    if (!group->isPartMeshed(ia) || !group->isPartMeshed(ib)) group->run_global_mesh();
    ASSERT_TRUE(group->isPartMeshed(ia) && group->isPartMeshed(ib)) << console.transcript();
    groupstest::Condition* c = condition(11, "Nodal", {a, b}, {"Face1", "Face1"});
    c->updatePropertyVisibility();
    c->Geometry.set_values({a, b}, {"Face1", "Face1"});
    ASSERT_EQ(c->Nodes.get_value(), both);
    k.change();
    EXPECT_EQ(c->Nodes.get_value(), k.expected);
  }
}

// The geometry group taken out of the project takes every mesh with it: a nodal force on faces of
// its parts holds no node any more. It kept the count of the meshes gone.
TEST_F(ConditionGroupsTest, TheNodeCountOfANodalForceFollowsTheMeshesOfARemovedGeometryGroup) {
  groupstest::Condition* c = condition(11, "Nodal", {a, b}, {"Face1", "Face1"});
  c->updatePropertyVisibility();
  c->Geometry.set_values({a, b}, {"Face1", "Face1"});
  ASSERT_GT(c->Nodes.get_value(), 0);
  project->removeObject(parts->getObjectId());
  ASSERT_EQ(group->Nodes.get_value(), 0);
  EXPECT_EQ(c->Nodes.get_value(), 0);
}

namespace {

/// What a condition shows of its scope: the node count and the points and normals its symbols
/// are drawn at.
struct Shown {
  long nodes = 0;
  std::vector<Viraz::Vector3<double>> points, normals;
};

Shown shownBy(const Fem::FemConditionBase& c) {
  return {c.Nodes.get_value(), c.Points.values, c.Normals.values};
}

void expectShownAlike(const Shown& got, const Shown& want) {
  EXPECT_EQ(got.nodes, want.nodes);
  ASSERT_EQ(got.points.size(), want.points.size());
  ASSERT_EQ(got.normals.size(), want.normals.size());
  for (std::size_t i = 0; i < want.points.size(); ++i) {
    EXPECT_NEAR((got.points[i] - want.points[i]).Length(), 0.0, 1e-12) << i;
    EXPECT_NEAR((got.normals[i] - want.normals[i]).Length(), 0.0, 1e-12) << i;
  }
}

}  // namespace

// A part taken out of the project leaves the conditions on it and on other parts as if it had
// never been selected: the node count and the symbols are those of the entries that are left.
// They kept the removed part's nodes and the points of its faces, so that a nodal force on
// faces of two parts went on showing the nodes of both, and its arrows on the part that is gone.
TEST_F(ConditionGroupsTest, ARemovedPartLeavesTheCountAndSymbolsOfTheEntriesThatAreLeft) {
  groupstest::Condition* kept = condition(11, "OnA", {a}, {"Face1"});
  kept->updatePropertyVisibility();
  kept->Geometry.set_values({a}, {"Face1"});
  const Shown onA = shownBy(*kept);
  ASSERT_GT(onA.nodes, 0);
  ASSERT_EQ(onA.points.size(), 1u);

  groupstest::Condition* both = condition(11, "OnBoth", {a}, {"Face1"});
  both->updatePropertyVisibility();
  both->Geometry.set_values({a, b}, {"Face1", "Face1"});
  ASSERT_GT(both->Nodes.get_value(), onA.nodes);
  ASSERT_EQ(both->Points.values.size(), 2u);

  project->removeObject(b->getObjectId());
  ASSERT_EQ(both->Geometry.objects, std::vector<Obj::ProjectObject*>{a});
  expectShownAlike(shownBy(*both), onA);
  expectShownAlike(shownBy(*kept), onA);
}

// A part suppressed is out of the solve: the conditions on it count and draw the entities of the
// other parts only, and show the part's again once it is back. They went on showing what they
// showed before the suppression until their selection changed.
TEST_F(ConditionGroupsTest, ASuppressedPartIsNeitherCountedNorDrawnUntilItIsBack) {
  groupstest::Condition* kept = condition(11, "OnA", {a}, {"Face1"});
  kept->updatePropertyVisibility();
  kept->Geometry.set_values({a}, {"Face1"});
  const Shown onA = shownBy(*kept);
  groupstest::Condition* both = condition(11, "OnBoth", {a}, {"Face1"});
  both->updatePropertyVisibility();
  both->Geometry.set_values({a, b}, {"Face1", "Face1"});
  const Shown onBoth = shownBy(*both);
  b->suppress();
  expectShownAlike(shownBy(*both), onA);
  b->unsuppress();
  expectShownAlike(shownBy(*both), onBoth);
}

// A condition of a second study follows the suppression of its part as one of the first does;
// a condition removed while its part is suppressed leaves nothing that the part's return
// reaches, and the conditions left still follow it.
TEST_F(ConditionGroupsTest, ConditionsOfEveryStudyFollowASuppressionAndARemovedOneIsLeftOut) {
  groupstest::Condition* kept = condition(11, "OnA", {a}, {"Face1"});
  kept->updatePropertyVisibility();
  kept->Geometry.set_values({a}, {"Face1"});
  const Shown onA = shownBy(*kept);
  auto* other = dynamic_cast<Fem::FemStudy*>(project->add_object("Fem::FemStudy", "Second"));
  ASSERT_NE(other, nullptr);
  auto* second = dynamic_cast<groupstest::Condition*>(project->add_object("groupstest::Condition", "OnBoth2"));
  ASSERT_NE(second, nullptr);
  second->setKind(11);
  second->setParent(other);
  other->Member.add_value(second);
  second->updatePropertyVisibility();
  second->Geometry.set_values({a, b}, {"Face1", "Face1"});
  const Shown onBoth = shownBy(*second);
  ASSERT_GT(onBoth.nodes, onA.nodes);
  groupstest::Condition* gone = condition(11, "Gone", {a}, {"Face1"});
  gone->updatePropertyVisibility();
  gone->Geometry.set_values({a, b}, {"Face1", "Face1"});
  b->suppress();
  expectShownAlike(shownBy(*second), onA);
  const unsigned goneId = gone->getObjectId();
  project->removeObject(goneId);
  ASSERT_EQ(project->get_object(goneId), nullptr);
  b->unsuppress();
  expectShownAlike(shownBy(*second), onBoth);
  expectShownAlike(shownBy(*kept), onA);
}
