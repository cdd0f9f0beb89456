// The conditions on a generated mesh: the mesh volume a body force is spread over, the mesh
// area a heat flow is divided by, and the nodal shares of a force on faces and vertices, keyed
// by the node ids of the solver mesh as it is written (parts in order, each after the highest
// id so far).

#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <filesystem>
#include <set>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>

#include "BCEntry.h"
#include "CAEBC.h"
#include "CAEBodyC.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CalculiXControl.h"
#include "CcxFixture.h"
#include "EditorCoreData.h"
#include "Fem/FemBodyLoads.h"
#include "kvUnitSentinel.h"
#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemStudySettings.h"
#include "Fem/FemSurfaceMesh.h"
#include "Fem/FemTableDataHelper.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "DriverAbaqusKMDataWriteMesh.h"
#include "FrontISTRMeshHelper.h"
#include "FrontMeshInputData.h"
#include "KMDataMeshElem.h"
#include "KMDataFace.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMDataNodeOrder.h"
#include "MeshComponents.h"
#include "MeshGroupSupport.h"
#include "MeshTestSupport.h"
#include "SAssemblyMeshHelper.h"

namespace {

using meshgroup::MeshGroupTest;
namespace stdfs = std::filesystem;

/// Writes the mesh file of a CalculiX deck in `deck` from the mesh `data`: the material group
/// `solid` and the condition groups `conditions`. False when no file was written.
bool writeCcxMesh(const stdfs::path& deck, KMESHDataMesh& data, KMESHDataGroup& solid,
                  std::initializer_list<KMESHDataGroup*> conditions) {
  DriverAbaqusKMDataWriteMesh meshWriter;
  meshWriter.set_file_name((deck / "mesh_korvan.inp").string());
  meshWriter.set_mesh(&data);
  meshWriter.add_mesh_mat_group(&solid);
  for (KMESHDataGroup* g : conditions) meshWriter.add_mesh_bc_group(g);
  meshWriter.Execute(false);
  return stdfs::exists(deck / "mesh_korvan.inp");
}

class KindCondition : public Fem::FemBoundaryCondition {
 public:
  explicit KindCondition(int type) { mConditionType = type; }
};

class ConditionMeshTest : public MeshGroupTest {
 protected:
  void SetUp() override {
    MeshGroupTest::SetUp();
    study = dynamic_cast<Fem::FemStudy*>(project->getStudy());
    study->setSettings(dynamic_cast<Fem::FemStudySettings*>(project->add_object("Fem::FemStudySettings", "Settings")));
    study->getSettings()->Solver.set_value(1L);  // CalculiX
  }
  Fem::FemPart* box(double dx, double dy, double dz, const char* label) {
    auto* part = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", label));
    part->Shape.set_value(BRepPrimAPI_MakeBox(dx, dy, dz).Shape());
    parts->addObject(part);
    return part;
  }
  void mesh(double size) {
    group->MaximumSize.set_value(size);
    femtest::ConsoleCapture console;
    group->run_global_mesh();
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
  }
  /// A boundary condition of the kind in the project, with a table of one step holding `value`
  /// in every column.
  void prepare(KindCondition& c, Obj::ProjectObject* part, const std::vector<std::string>& names, double value) {
    c.set_project(project);
    c.setParent(study);
    c.Label.set_value("Load");
    c.Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(names.size(), part), names);
    Fem::FemTableDataHelper::setBCTableDataByEndTimes(study->getEndTimes(), c.getConditionType(), c.getCoreTableData(),
                                                      0.0);
    for (int k = 0; k < c.getCoreTableData()->getNumYAxisColumns(); ++k) c.setCurrentBCValue(kvGph::Constant, k, value);
  }
  const KMDataMeshNode* node(unsigned partId, unsigned localId) const {
    KMESHMesh* m = group->getKMeshByPartId(partId);
    return m && m->get_data_mesh() ? m->get_data_mesh()->get_node_by_id(localId) : nullptr;
  }
  Fem::FemStudy* study = nullptr;
};

// A component left blank holds the unset marker, which spreading a load over its scope leaves as
// it is: divided by the volume it would pass for a number in every deck.
TEST_F(ConditionMeshTest, ABlankComponentStaysUnsetWhenTheLoadIsSpread) {
  Fem::FemPart* a = box(10, 10, 100, "A");
  mesh(5.0);
  auto* force = dynamic_cast<Fem::FemBodyForce*>(project->add_object("Fem::FemBodyForce", "Weight"));
  force->setParent(study);
  study->Member.add_value(force);
  force->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{a}, {"Body1"});
  force->ForceZ.set_value(100.0);
  kvGph::EditorCoreData* table = force->getCoreTableData();
  table->setDataByRowColumn(1, 1, kvUnit::invalidValue());
  kvCAE::CAEBodyC body(force->getObjectId());
  ASSERT_TRUE(force->getDCValues(&body));
  ASSERT_NE(body.getBCEntry(1), nullptr);
  ASSERT_EQ(body.getBCEntry(1)->values.size(), 3u);
  EXPECT_TRUE(kvUnit::isInvalidValue(body.getBCEntry(1)->values[0])) << body.getBCEntry(1)->values[0];
  EXPECT_NEAR(body.getBCEntry(1)->values[2], 100.0 / 1e4, 1e-15);
}

TEST_F(ConditionMeshTest, LoadsAreSpreadOverTheMeshOfTheirScope) {
  Fem::FemPart* a = box(10, 10, 100, "A");
  Fem::FemPart* b = box(20, 20, 20, "B");
  mesh(5.0);

  // A body force over the mesh volume of its bodies: the bodies carry the force entered.
  auto* force = dynamic_cast<Fem::FemBodyForce*>(project->add_object("Fem::FemBodyForce", "Weight"));
  force->setParent(study);
  study->Member.add_value(force);
  force->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{a}, {"Body1"});
  force->ForceZ.set_value(100.0);
  EXPECT_NEAR(force->calScopedMeshVolume(), 1e4, 1e-9 * 1e4);
  kvCAE::CAEBodyC body(force->getObjectId());
  ASSERT_TRUE(force->getDCValues(&body));
  ASSERT_NE(body.getBCEntry(1), nullptr);
  EXPECT_NEAR(body.getBCEntry(1)->values[2], 100.0 / 1e4, 1e-15);
  EXPECT_EQ(body.getPartIds(), std::vector<unsigned>{a->getObjectId()});
  force->ScopingMethod.set_value(1L);
  EXPECT_NEAR(force->calScopedMeshVolume(), 1e4 + 8e3, 1e-9 * 1.8e4);

  // A heat flow over the mesh area of its faces.
  KindCondition heat(24);
  prepare(heat, a, {"Face1", "Face2"}, 100.0);  // x = 0 and x = 10: 2 x 1000
  EXPECT_NEAR(heat.calScopedMeshArea(), 2000.0, 1e-9 * 2000.0);
  kvCAE::CAEBC flow(1);
  ASSERT_TRUE(heat.getBCValues(&flow));
  ASSERT_NE(flow.getBCEntry(1), nullptr);
  EXPECT_NEAR(flow.getBCEntry(1)->values[0] * 2000.0, 100.0, 1e-12);

  // A force on a face of the second part: its keys are that part's nodes in the written mesh.
  const std::map<unsigned, unsigned> offsets = Fem::FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group);
  ASSERT_EQ(offsets.size(), 2u);
  EXPECT_EQ(offsets.at(a->getObjectId()), 0u);
  EXPECT_EQ(offsets.at(b->getObjectId()), group->getKorvanMesh(a->getObjectId())->getMaxNodeId());
  KindCondition load(3);
  prepare(load, b, {"Face1"}, 1000.0);
  std::map<unsigned, double> nodal;
  double total = 0.0;
  ASSERT_TRUE(load.GetDistributedNodalValuesFromSurface(nodal, total));
  EXPECT_NEAR(total, 400.0, 1e-9 * 400.0);
  double sum = 0.0;
  for (const auto& [id, share] : nodal) {
    sum += share;
    ASSERT_GT(id, offsets.at(b->getObjectId()));
    const KMDataMeshNode* n = node(b->getObjectId(), id - offsets.at(b->getObjectId()));
    ASSERT_NE(n, nullptr) << id;
    EXPECT_NEAR(n->X(), 0.0, 1e-9) << id;  // Face1 is x = 0
  }
  EXPECT_NEAR(sum, total, 1e-9 * total);
  {
    // The solver mesh as the assembly writes it: every key is a node of B's face there.
    const std::vector<unsigned> written = project->getUnsuppressedPartIds();
    kvMsh::FrontMeshInputData input(3, 0, written, std::vector<kvMsh::MeshTopoType>(written.size(), kvMsh::MeshTopoSolid),
                                    std::vector<std::vector<double>>(written.size()),
                                    std::vector<bool>(written.size(), false),
                                    std::vector<kvCAE::ParticleByType>(written.size(), kvCAE::ParticleByNone));
    kvMsh::SAssemblyMeshHelper assembly;
    kvMsh::KorvanMesh out;
    ASSERT_TRUE(assembly.consolidateMesh(input, group->getHelper()->getMeshComponents(), &out));
    ASSERT_NE(out.kmesh, nullptr);
    const KMESHDataMesh* solver = out.kmesh->get_data_mesh();
    ASSERT_NE(solver, nullptr);
    for (const auto& [id, share] : nodal) {
      const KMDataMeshNode* there = solver->get_node_by_id(id);
      const KMDataMeshNode* here = node(b->getObjectId(), id - offsets.at(b->getObjectId()));
      ASSERT_NE(there, nullptr) << id;
      EXPECT_EQ(there->X(), here->X());
      EXPECT_EQ(there->Y(), here->Y());
      EXPECT_EQ(there->Z(), here->Z());
    }
  }
  {
    // A meshed part left out of the written mesh shifts nothing: B then starts at 1.
    a->suppress();
    std::map<unsigned, double> alone;
    double area = 0.0;
    ASSERT_TRUE(load.GetDistributedNodalValuesFromSurface(alone, area));
    ASSERT_EQ(alone.size(), nodal.size());
    auto shifted = nodal.begin();
    for (const auto& [id, share] : alone) {
      EXPECT_EQ(id + offsets.at(b->getObjectId()), shifted->first);
      EXPECT_EQ(share, shifted->second);
      ++shifted;
    }
    a->unsuppress();
  }
  kvCAE::CAEBC record(2);
  ASSERT_TRUE(load.getBCValues(&record));
  EXPECT_EQ(record.nodalValues, nodal);
  ASSERT_NE(record.getBCEntry(1), nullptr);
  EXPECT_EQ(record.getBCEntry(1)->values, (std::vector<double>{1000, 1000, 1000}));

  // Vertices share equally, each by its own node.
  KindCondition corners(3);
  prepare(corners, a, {"Vert1", "Vert2"}, 10.0);
  ASSERT_TRUE(corners.GetDistributedNodalValuesFromSurface(nodal, total));
  EXPECT_EQ(total, 2.0);
  ASSERT_EQ(nodal.size(), 2u);
  for (const auto& [id, share] : nodal) {
    EXPECT_EQ(share, 1.0);
    const KMDataMeshNode* n = node(a->getObjectId(), id);
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->X(), 0.0, 1e-9);  // the box's first two vertices lie at x = 0, y = 0
    EXPECT_NEAR(n->Y(), 0.0, 1e-9);
  }
  std::vector<unsigned> ids;
  ASSERT_TRUE(corners.getNodeIdsByScoping(ids));
  EXPECT_EQ(ids.size(), 2u);

  // Left out of the written mesh (suppressed): no shares, and the force reports it.
  b->suppress();
  EXPECT_EQ(Fem::FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group).count(b->getObjectId()), 0u);
  femtest::ConsoleCapture console;
  kvCAE::CAEBC missing(3);
  EXPECT_FALSE(load.getBCValues(&missing));
  EXPECT_FALSE(console.errors.empty());
}

// A selection may name an entity twice (a pick repeated, a selection set through the engine):
// the mesh groups of the deck hold its elements once, and so the load is spread over them once.
// A heat flow on a face named twice was divided by twice its area and delivered half of itself, a
// body force on a body named twice half of itself, and a force on two faces, one of them named
// twice, gave that face two thirds of the force instead of its half.
TEST_F(ConditionMeshTest, AnEntityNamedTwiceCarriesItsLoadOnce) {
  Fem::FemPart* a = box(10, 10, 100, "A");
  mesh(5.0);
  // Face1 and Face2 (x = 0 and x = 10) are 1000 each, the body 1e4.
  const struct {
    const char* what;
    std::vector<std::string> names;
    double area;
  } faces[] = {{"once", {"Face1", "Face2"}, 2000.0},
               {"one twice", {"Face1", "Face1", "Face2"}, 2000.0},
               {"both twice", {"Face2", "Face1", "Face2", "Face1"}, 2000.0}};
  for (const auto& k : faces) {
    SCOPED_TRACE(k.what);
    KindCondition heat(24);
    prepare(heat, a, k.names, 100.0);
    EXPECT_NEAR(heat.calScopedMeshArea(), k.area, 1e-9 * k.area);
    EXPECT_NEAR(heat.calScopedSurfaceArea(), k.area, 1e-9 * k.area);
    kvCAE::CAEBC flow(1);
    ASSERT_TRUE(heat.getBCValues(&flow));
    ASSERT_NE(flow.getBCEntry(1), nullptr);
    EXPECT_NEAR(flow.getBCEntry(1)->values[0] * k.area, 100.0, 1e-12);

    KindCondition load(3);
    prepare(load, a, k.names, 1000.0);
    std::map<unsigned, double> nodal;
    double total = 0.0;
    ASSERT_TRUE(load.GetDistributedNodalValuesFromSurface(nodal, total));
    EXPECT_NEAR(total, k.area, 1e-9 * k.area);
    double left = 0.0;  // the share of the face at x = 0
    for (const auto& [id, share] : nodal) {
      const KMDataMeshNode* n = node(a->getObjectId(), id);
      ASSERT_NE(n, nullptr) << id;
      if (std::abs(n->X()) < 1e-9) left += share;
    }
    EXPECT_NEAR(left / total, 0.5, 1e-12);
  }
  for (const std::vector<std::string>& names : {std::vector<std::string>{"Body1"}, {"Body1", "Body1"}}) {
    SCOPED_TRACE(names.size());
    auto* force = dynamic_cast<Fem::FemBodyForce*>(project->add_object("Fem::FemBodyForce", "Weight"));
    force->setParent(study);
    study->Member.add_value(force);
    force->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>(names.size(), a), names);
    EXPECT_NEAR(force->calScopedMeshVolume(), 1e4, 1e-9 * 1e4);
  }
}

// The FrontISTR mesh leaves beam and truss parts out: a part after one starts the written node
// ids, and the shares of a force on its face are keyed by its nodes there.
TEST_F(ConditionMeshTest, AForceBesideAPartTheFrontIstrMeshLeavesOutNamesItsWrittenNodes) {
  Fem::FemPart* a = box(10, 10, 100, "A");
  Fem::FemPart* b = box(20, 20, 20, "B");
  mesh(5.0);
  ASSERT_NE(group->getKorvanMesh(a->getObjectId()), nullptr);
  ASSERT_GT(group->getKorvanMesh(a->getObjectId())->getMaxNodeId(), 0u);
  study->getSettings()->Solver.set_value(3L);  // FrontISTR
  KindCondition load(3);
  prepare(load, b, {"Face1"}, 1000.0);
  for (long structure : {3L, 4L}) {  // beam, truss
    SCOPED_TRACE(structure);
    a->StructureType.set_value_no_event(structure);
    const std::map<unsigned, unsigned> offsets = Fem::FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group);
    EXPECT_EQ(offsets.count(a->getObjectId()), 0u);
    ASSERT_EQ(offsets.count(b->getObjectId()), 1u);
    EXPECT_EQ(offsets.at(b->getObjectId()), 0u);
    std::map<unsigned, double> nodal;
    double total = 0.0;
    ASSERT_TRUE(load.GetDistributedNodalValuesFromSurface(nodal, total));
    ASSERT_FALSE(nodal.empty());
    // The FrontISTR mesh as the assembly writes it, of B alone.
    const std::vector<unsigned> written{b->getObjectId()};
    kvMsh::FrontMeshInputData input(3, 0, written, std::vector<kvMsh::MeshTopoType>(1, kvMsh::MeshTopoSolid),
                                    std::vector<std::vector<double>>(1), std::vector<bool>(1, false),
                                    std::vector<kvCAE::ParticleByType>(1, kvCAE::ParticleByNone));
    kvMsh::FrontISTRMeshHelper assembly;
    kvMsh::KorvanMesh out;
    ASSERT_TRUE(assembly.consolidateMesh(input, group->getHelper()->getMeshComponents(), &out));
    const KMESHDataMesh* solver = out.kmesh ? out.kmesh->get_data_mesh() : nullptr;
    ASSERT_NE(solver, nullptr);
    for (const auto& [id, share] : nodal) {
      const KMDataMeshNode* there = solver->get_node_by_id(id);
      ASSERT_NE(there, nullptr) << id;
      EXPECT_NEAR(there->X(), 0.0, 1e-9) << id;  // Face1 of B is x = 0
    }
  }
  {
    // A force on A itself has no nodes in that mesh: it is left out, with a warning, as A is.
    KindCondition onBeam(3);
    prepare(onBeam, a, {"Face1"}, 1000.0);
    femtest::ConsoleCapture console;
    kvCAE::CAEBC record(3);
    EXPECT_TRUE(onBeam.getBCValues(&record));
    EXPECT_TRUE(record.nodalValues.empty());
    EXPECT_TRUE(console.errors.empty()) << console.transcript();
    EXPECT_FALSE(console.warnings.empty());
    // On A and B together, B's face would carry the whole force: refused, naming A.
    onBeam.Geometry.set_values_no_event({a, b}, {"Face1", "Face1"});
    console.errors.clear();
    EXPECT_FALSE(onBeam.getBCValues(&record));
    EXPECT_NE(console.transcript().find("is scoped partly to the part \"A\""), std::string::npos)
        << console.transcript();
  }
  a->StructureType.set_value_no_event(0L);
  // Written by the other solvers, A keeps its place before B.
  study->getSettings()->Solver.set_value(1L);  // CalculiX
  EXPECT_EQ(Fem::FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group).at(b->getObjectId()),
            group->getKorvanMesh(a->getObjectId())->getMaxNodeId());
}

// The OpenRadioss mesh, as the other meshes of shape parts alone (LS-DYNA, SU2, OpenFOAM, MFEM,
// Palace, NGSolve), leaves a surface-mesh part out: a part after it starts the written node ids,
// and its results and probes are read there by those ids. The FrontISTR mesh takes the
// surface-mesh part in with the tetrahedra it was meshed into, and the part after it follows its
// nodes. The OpenRadioss ids of the part were moved by the surface-mesh part's nodes all the same.
TEST_F(ConditionMeshTest, APartAfterASurfaceMeshPartIsNumberedAsTheDecksMeshNumbersIt) {
  auto* skin = dynamic_cast<Fem::FemSurfaceMesh*>(project->add_object("Fem::FemSurfaceMesh", "Skin"));
  ASSERT_NE(skin, nullptr);
  skin->Mesh.set_value(*femtest::unitCube());
  skin->Scale.set_value(10.0);
  parts->addObject(skin);
  Fem::FemPart* b = box(20, 20, 20, "B");
  mesh(5.0);
  ASSERT_NE(group->getKorvanMesh(skin->getObjectId()), nullptr);
  ASSERT_GT(group->getKorvanMesh(skin->getObjectId())->getMaxNodeId(), 0u);
  const struct {
    const char* what;
    long solver;
    bool skinWritten;
  } cases[] = {{"FrontISTR", 3L, true}, {"OpenRadioss", 4L, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    study->getSettings()->Solver.set_value(c.solver);
    const std::map<unsigned, unsigned> offsets = Fem::FemBoundaryCondition::getAssemblyNodeOffsets(*project, *group);
    EXPECT_EQ(offsets.count(skin->getObjectId()), c.skinWritten ? 1u : 0u);
    ASSERT_EQ(offsets.count(b->getObjectId()), 1u);
    // The deck's mesh as its assembly writes it from the parts the deck hands it.
    std::vector<unsigned> written{b->getObjectId()};
    std::vector<kvMsh::MeshTopoType> topologies{kvMsh::MeshTopoSolid};
    if (c.skinWritten) {
      written.insert(written.begin(), skin->getObjectId());
      topologies.insert(topologies.begin(), static_cast<kvMsh::MeshTopoType>(skin->getStructureType()));
    }
    kvMsh::FrontMeshInputData input(3, 0, written, topologies, std::vector<std::vector<double>>(written.size()),
                                    std::vector<bool>(written.size(), false),
                                    std::vector<kvCAE::ParticleByType>(written.size(), kvCAE::ParticleByNone));
    kvMsh::KorvanMesh out;
    kvMsh::FrontISTRMeshHelper frontIstr;
    kvMsh::SAssemblyMeshHelper general;
    const kvMsh::MeshComponents* components = group->getHelper()->getMeshComponents();
    ASSERT_TRUE(c.skinWritten ? frontIstr.consolidateMesh(input, components, &out)
                              : general.consolidateMesh(input, components, &out));
    const KMESHDataMesh* solver = out.kmesh ? out.kmesh->get_data_mesh() : nullptr;
    ASSERT_NE(solver, nullptr);
    const KMESHDataMesh* own = group->getKMeshByPartId(b->getObjectId())->get_data_mesh();
    ASSERT_GT(own->get_number_of_nodes(), 0);
    for (KMDataNodeIteratorPtr it = own->get_nodes_iterator(false); it->more();) {
      const KMDataMeshNode* here = it->next();
      const KMDataMeshNode* there =
          solver->get_node_by_id(static_cast<int>(offsets.at(b->getObjectId()) + here->get_id()));
      ASSERT_NE(there, nullptr) << here->get_id();
      ASSERT_EQ(there->X(), here->X()) << here->get_id();
      ASSERT_EQ(there->Y(), here->Y()) << here->get_id();
      ASSERT_EQ(there->Z(), here->Z()) << here->get_id();
    }
  }
}

// OpenRadioss puts a force's share on every node of its group, which holds each scoped part's
// nodes under ids of their own: the force is divided by the nodes of all its faces, counted part
// by part. Two equal boxes number their nodes alike; their part-local ids counted once, the
// divisor was one part's count and the deck carried twice the force.
TEST_F(ConditionMeshTest, AnOpenRadiossForceOnFacesOfTwoPartsIsSharedByAllTheirNodes) {
  Fem::FemPart* a = box(10, 10, 100, "A");
  Fem::FemPart* b = box(10, 10, 100, "B");
  mesh(5.0);
  study->getSettings()->Solver.set_value(4L);  // OpenRadioss
  const double F = 1000.0;
  KindCondition load(3);
  prepare(load, a, {"Face1"}, F);
  load.Geometry.set_values_no_event({a, b}, {"Face1", "Face1"});
  // The nodes the deck's group holds: the two parts lie apart, so each node has a place of its own.
  std::set<std::array<double, 3>> places;
  for (Fem::FemPart* part : {a, b}) {
    std::vector<unsigned> faces;
    group->getElemIdsBySubshapeIdx(part->getObjectId(), kvMsh::kvShapeFace, 1, faces);
    ASSERT_FALSE(faces.empty());
    const KMESHDataMesh* data = group->getKMeshByPartId(part->getObjectId())->get_data_mesh();
    for (unsigned f : faces) {
      const KMDataMeshElem* e = data->get_elem_by_id(f);
      ASSERT_NE(e, nullptr);
      for (int i = 0; i < e->get_number_of_nodes(); ++i) {
        const KMDataMeshNode* n = e->get_mesh_node(i);
        places.insert({n->X() + (part == b ? 1000.0 : 0.0), n->Y(), n->Z()});
      }
    }
  }
  kvCAE::CAEBC record(1);
  ASSERT_TRUE(load.getBCValues(&record));
  ASSERT_NE(record.getBCEntry(1), nullptr);
  ASSERT_EQ(record.getBCEntry(1)->values.size(), 3u);
  EXPECT_NEAR(record.getBCEntry(1)->values[2] * double(places.size()), F, 1e-9 * F);
  // The part-local ids stay as they were: equal ids of two parts count once.
  std::vector<unsigned> ids;
  ASSERT_TRUE(load.getNodeIdsByScoping(ids));
  EXPECT_EQ(2 * ids.size(), places.size());
}

// A force spread over the nodes of its scope shares itself by area over faces, by length over
// edges and by count over vertices: one force over a face and an edge was split between them by
// the sum of an area and a length, so by the model's length unit. Such a force is refused with its
// reason; two faces, or two edges, share as before.
// An entry that is no name of a face, edge, vertex or body: a node or element id selection of
// a mesh, which the groups of a solve pass by, or a name a hand-edited file or a script left
// ("Edge", "Face" without a number, "Vert7x", an empty name, a number beyond 32 bits). It adds
// nothing to the nodes, shares or area of its condition, beside a face or alone, where the name
// service's refusal ended the collection of the case without naming the condition.
TEST_F(ConditionMeshTest, AnEntryThatIsNoEntityNameAddsNothingToTheScope) {
  Fem::FemPart* a = box(10, 10, 100, "A");
  mesh(5.0);
  KindCondition plainHeat(24), plainLoad(3);
  prepare(plainHeat, a, {"Face1"}, 100.0);
  prepare(plainLoad, a, {"Face1"}, 1000.0);
  const double area = plainHeat.calScopedMeshArea();
  ASSERT_NEAR(area, 1000.0, 1e-9 * 1000.0);  // x = 0: 10 x 100
  std::map<unsigned, double> shares;
  double total = 0.0;
  ASSERT_TRUE(plainLoad.GetDistributedNodalValuesFromSurface(shares, total));
  std::vector<unsigned> ids;
  ASSERT_TRUE(plainLoad.getNodeIdsByScoping(ids));
  ASSERT_FALSE(ids.empty());
  for (const char* entry : {"Node3", "Elem5", "Edge", "Face", "Vert7x", "", "Face99999999999", "Side1"}) {
    for (const bool beside : {true, false}) {
      SCOPED_TRACE(std::string("\"") + entry + (beside ? "\" beside Face1" : "\" alone"));
      const std::vector<std::string> names =
          beside ? std::vector<std::string>{"Face1", entry} : std::vector<std::string>{entry};
      KindCondition heat(24), load(3);
      prepare(heat, a, names, 100.0);
      prepare(load, a, names, 1000.0);
      EXPECT_NEAR(heat.calScopedMeshArea(), beside ? area : 0.0, 1e-9 * area);
      std::map<unsigned, double> nodal;
      double sum = 0.0;
      EXPECT_TRUE(load.GetDistributedNodalValuesFromSurface(nodal, sum));
      EXPECT_EQ(nodal, beside ? shares : decltype(shares)());
      std::vector<unsigned> scoped;
      EXPECT_TRUE(load.getNodeIdsByScoping(scoped));
      EXPECT_EQ(scoped, beside ? ids : decltype(ids)());
      std::map<unsigned, std::set<unsigned>> byPart;
      EXPECT_TRUE(load.getScopedNodesByPart(byPart, true));
      EXPECT_EQ(byPart.count(a->getObjectId()) ? byPart.at(a->getObjectId()).size() : 0u, beside ? ids.size() : 0u);
      if (!beside) continue;
      for (long solver : {1L, 3L}) {  // CalculiX, FrontISTR: the force is shared by area
        study->getSettings()->Solver.set_value(solver);
        femtest::ConsoleCapture console;
        kvCAE::CAEBC record(1);
        EXPECT_TRUE(load.getBCValues(&record)) << console.transcript();
        EXPECT_EQ(record.nodalValues, shares);
      }
      study->getSettings()->Solver.set_value(1L);
    }
  }
}

TEST_F(ConditionMeshTest, AForceOverFacesAndEdgesTogetherIsRefused) {
  Fem::FemPart* a = box(10, 10, 100, "A");
  mesh(5.0);
  const struct {
    std::vector<std::string> names;
    bool accepted;
  } cases[] = {
      {{"Face1", "Edge5"}, false},
      {{"Edge5", "Face1"}, false},
      {{"Face1", "Face2"}, true},
      {{"Edge1", "Edge5"}, true},
      {{"Vert1", "Vert2"}, true},
  };
  for (long solver : {1L, 3L}) {  // CalculiX, FrontISTR
    study->getSettings()->Solver.set_value(solver);
    for (const auto& c : cases) {
      SCOPED_TRACE(c.names[0] + " and " + c.names[1] + (solver == 1 ? " for CalculiX" : " for FrontISTR"));
      KindCondition load(3);
      prepare(load, a, c.names, 1000.0);
      femtest::ConsoleCapture console;
      kvCAE::CAEBC record(1);
      EXPECT_EQ(load.getBCValues(&record), c.accepted);
      EXPECT_EQ(console.anyErrorContains("is scoped to faces, edges and vertices together"), !c.accepted)
          << console.transcript();
      if (!c.accepted) continue;
      std::map<unsigned, double> nodal;
      double total = 0.0;
      record.getNodalValues(nodal, total);
      double sum = 0.0;
      for (const auto& [node, share] : nodal) sum += share;
      EXPECT_GT(total, 0.0);
      EXPECT_NEAR(sum, total, 1e-9 * total);
    }
  }
}

TEST_F(ConditionMeshTest, CcxBarUnderABodyForceMovesItsEndByFLOverTwoEA) {
  // The body force of a meshed 0.1 x 0.1 x 1 bar, handed to the same bar in a hexahedron deck.
  Fem::FemPart* bar = box(0.1, 0.1, 1.0, "Bar");
  mesh(0.05);
  auto* force = dynamic_cast<Fem::FemBodyForce*>(project->add_object("Fem::FemBodyForce", "Weight"));
  force->setParent(study);
  study->Member.add_value(force);
  force->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{bar}, {"Body1"});
  force->ForceZ.set_value(100.0);  // N in all
  force->ScopingMethod.set_value(1L);

  const double E = 210e9, a = 0.1, L = 1.0, F = 100.0;
  const int n = 20;
  ccxTest::DeckMaterial material(7, E, 0.0, 7850.0, 50.0, 460.0, 1.2e-5);
  kvCAE::CAERep repository;
  kvCAE::CAESet* set = ccxTest::barCase(1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, {kvCAE::CCX_STATIC},
                                        &material);
  repository.add(1, set);
  repository.setActiveDocument(1, "Bar", "CalculiX");
  auto* base = new kvCAE::CAEBC(ccxTest::Base);
  base->setCombo(ccxTest::Base, "Fixed", kvCAE::BC_FIXED_SUPPORT, 3);
  for (unsigned s = 0; s <= 1; ++s)
    base->addStep(s, double(s), std::vector<bool>{true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(base);
  auto* body = new kvCAE::CAEBodyC(force->getObjectId());
  ASSERT_TRUE(force->getDCValues(body));
  set->dcSet->add(force->getObjectId(), body);
  const stdfs::path deck = femtest::freshFolder("fem-conditions-ccx-bodyforce");
  ccxTest::writeBarMesh(deck, a, L, n);
  kvCAE::CalculiXControl writer;
  ASSERT_TRUE(writer.writeScripts(deck.string(), &repository, false)) << writer.error();
  ccxTest::runCcx(deck);
  const auto blocks = ccxTest::readFrd(deck / "calculix_korvan.frd");
  const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
  ASSERT_NE(disp, nullptr);
  const double expected = F * L / (2.0 * E * a * a);
  for (unsigned id : ccxTest::layerNodes(n)) EXPECT_NEAR(disp->values.at(id)[2], expected, 2e-3 * expected);
}

TEST_F(ConditionMeshTest, CcxForceOnAQuadraticTetFaceGivesAUniformStress) {
  // 1000 N on the 10 mm x 10 mm end face of a cube of quadratic tetrahedra, fixed at the other
  // end, no lateral contraction: 10 MPa everywhere when the nodal shares are right.
  Fem::FemPart* cube = box(0.01, 0.01, 0.01, "Cube");
  group->Quadratic.set_value(true);
  mesh(0.004);
  ASSERT_TRUE(group->getIsQuadratic());
  KindCondition load(3);
  prepare(load, cube, {"Face2"}, 0.0);  // x = 0.01
  load.setCurrentBCValue(kvGph::Constant, 0, 1000.0);
  load.setObjectIdNoEvent(20);
  auto* record = new kvCAE::CAEBC(20);
  ASSERT_TRUE(load.getBCValues(record));
  EXPECT_NEAR(record->nodalTotal, 1e-4, 1e-12);

  KMESHMesh* part = group->getKMeshByPartId(cube->getObjectId());
  ASSERT_NE(part, nullptr);
  // The deck's mesh: the part's nodes and quadratic tetrahedra under their own ids.
  const KMESHDataMesh* source = part->get_data_mesh();
  KMESHDataMesh data(1, true);
  for (KMDataNodeIteratorPtr it = source->get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    data.add_node_and_id(n->X(), n->Y(), n->Z(), static_cast<int>(n->get_id()));
  }
  KMESHDataGroup solid(ccxTest::Part, &data, KMDataElem_Volume);
  for (KMDataVolumeIteratorPtr it = source->get_volumes_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    ASSERT_EQ(e->get_number_of_nodes(), 10);
    int n[10];
    for (int k = 0; k < 10; ++k) n[k] = static_cast<int>(e->get_mesh_node(k)->get_id());
    const KMDataVolume* v = data.add_volume_and_id(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9],
                                                   static_cast<int>(e->get_id()));
    ASSERT_NE(v, nullptr);
    v->set_elem_group(kvMsh::CcxGroupContinuumSolid);
    const_cast<KMDataVolume*>(v)->setPrimary(true);
    solid.add_id(static_cast<int>(e->get_id()));
  }
  solid.setPartTopoMatInfo(GUIGroupMaterial, ccxTest::Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  solid.set_internal_name("Cube");
  KMESHDataGroup base(ccxTest::Base, &data, KMDataElem_Node);
  for (KMDataNodeIteratorPtr it = data.get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (std::abs(n->X()) < 1e-12) base.add_id(static_cast<int>(n->get_id()));
  }
  base.set_group_type(GUIGroupBoundary);
  base.set_internal_name("G");
  const stdfs::path deck = femtest::freshFolder("fem-conditions-ccx-tet10");
  // The part mesh also holds its surface triangles and edges, which have no CalculiX element:
  // the writer leaves them out with a note.
  ASSERT_TRUE(writeCcxMesh(deck, data, solid, {&base}));

  ccxTest::DeckMaterial material(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5);
  kvCAE::CAERep repository;
  kvCAE::CAESet* set = ccxTest::barCase(1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, {kvCAE::CCX_STATIC},
                                        &material);
  repository.add(1, set);
  repository.setActiveDocument(1, "Cube", "CalculiX");
  auto* fixed = new kvCAE::CAEBC(ccxTest::Base);
  fixed->setCombo(ccxTest::Base, "Fixed", kvCAE::BC_FIXED_SUPPORT, 3);
  for (unsigned s = 0; s <= 1; ++s)
    fixed->addStep(s, double(s), std::vector<bool>{true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(fixed);
  set->bcSet->addBC(record);
  kvCAE::CalculiXControl writer;
  ASSERT_TRUE(writer.writeScripts(deck.string(), &repository, false)) << writer.error();
  ccxTest::runCcx(deck);
  const auto blocks = ccxTest::readFrd(deck / "calculix_korvan.frd");
  const ccxTest::FrdBlock* stress = ccxTest::lastBlock(blocks, "STRESS");
  ASSERT_NE(stress, nullptr);
  ASSERT_FALSE(stress->values.empty());
  double low = 1e300, high = -1e300;
  for (const auto& [id, v] : stress->values) {
    low = std::min(low, v[0]);
    high = std::max(high, v[0]);
  }
  EXPECT_NEAR(low, 10e6, 1e-3 * 10e6);
  EXPECT_NEAR(high, 10e6, 1e-3 * 10e6);
}

TEST_F(ConditionMeshTest, CcxHeatFlowOnACoarseRoundEndDeliversItsTotal) {
  // 100 W on the round end of a coarsely meshed rod, the other end held at 0: the rod conducts
  // exactly the total when the flux is the total over the mesh area (the polygon), and 1 to 2
  // per cent less over the exact disc.
  const double R = 0.01, L = 0.02, Q = 100.0, k = 50.0;
  auto* rod = dynamic_cast<Fem::FemPart*>(project->add_object("Fem::FemPart", "Rod"));
  rod->Shape.set_value(BRepPrimAPI_MakeCylinder(R, L).Shape());
  parts->addObject(rod);
  mesh(0.008);
  const unsigned id = rod->getObjectId();
  KindCondition heat(24);
  prepare(heat, rod, {"Face2"}, Q);  // the end at z = L
  heat.setObjectIdNoEvent(30);
  const double meshArea = heat.calScopedMeshArea();
  const double exact = heat.calScopedSurfaceArea();
  EXPECT_NEAR(exact, M_PI * R * R, 1e-12);
  EXPECT_LT(meshArea, 0.995 * exact);
  auto* flow = new kvCAE::CAEBC(30);
  ASSERT_TRUE(heat.getBCValues(flow));

  group->getKorvanMesh(id)->topoType = kvMsh::MeshTopoSolid;
  ASSERT_TRUE(group->getHelper()->getMeshComponents()->genSurfaceElementData({id}));
  const KMESHDataMesh* source = group->getKMeshByPartId(id)->get_data_mesh();
  KMESHDataMesh data(1, true);
  // The mesher's coordinates as they are (1e-18 zeros among them): the mesh writer must put
  // them in the 20 characters ccx reads of a number.
  for (KMDataNodeIteratorPtr it = source->get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    data.add_node_and_id(n->X(), n->Y(), n->Z(), static_cast<int>(n->get_id()));
  }
  KMESHDataGroup solid(ccxTest::Part, &data, KMDataElem_Volume);
  for (KMDataVolumeIteratorPtr it = source->get_volumes_iterator(); it->more();) {
    const KMDataMeshElem* e = it->next();
    ASSERT_EQ(e->get_number_of_nodes(), 4);
    const KMDataVolume* v = data.add_volume_and_id(
        static_cast<int>(e->get_mesh_node(0)->get_id()), static_cast<int>(e->get_mesh_node(1)->get_id()),
        static_cast<int>(e->get_mesh_node(2)->get_id()), static_cast<int>(e->get_mesh_node(3)->get_id()),
        static_cast<int>(e->get_id()));
    v->set_elem_group(kvMsh::CcxGroupHeatTransfer);
    const_cast<KMDataVolume*>(v)->setPrimary(true);
    solid.add_id(static_cast<int>(e->get_id()));
  }
  solid.setPartTopoMatInfo(GUIGroupMaterial, ccxTest::Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
  solid.set_internal_name("Rod");
  // The loaded end as a surface of its volumes' faces.
  std::vector<unsigned> faces;
  group->getElemIdsBySubshapeIdx(id, kvMsh::kvShapeFace, 2, faces);
  ASSERT_FALSE(faces.empty());
  KMESHDataGroup end(30, &data, KMDataElem_Face);
  int faceId = 1000000;
  for (unsigned f : faces) {
    const KMDataMeshElem* e = source->get_elem_by_id(f);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->hasVolSurfPair());
    const KMDataFace* made = data.add_face_and_id(static_cast<int>(e->get_mesh_node(0)->get_id()),
                                                  static_cast<int>(e->get_mesh_node(1)->get_id()),
                                                  static_cast<int>(e->get_mesh_node(2)->get_id()), ++faceId);
    made->set_paired_volume(e->get_paired_volume());
    made->set_paired_face(e->get_paired_face());
    end.add_id(faceId);
  }
  end.is_surface = true;
  KMESHDataGroup base(ccxTest::Base, &data, KMDataElem_Node);
  for (KMDataNodeIteratorPtr it = data.get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (std::abs(n->Z()) < 1e-12) base.add_id(static_cast<int>(n->get_id()));
  }
  for (KMESHDataGroup* g : {&end, &base}) {
    g->set_group_type(GUIGroupBoundary);
    g->set_internal_name("G");
  }
  const stdfs::path deck = femtest::freshFolder("fem-conditions-ccx-heatflow");
  ASSERT_TRUE(writeCcxMesh(deck, data, solid, {&base, &end}));

  ccxTest::DeckMaterial material(7, 210e9, 0.0, 7850.0, k, 460.0, 1.2e-5);
  kvCAE::CAERep repository;
  kvCAE::CAESet* set = ccxTest::barCase(1, kvCAE::PHYSICS_THERMAL, kvCAE::ANALYSIS_STATIC, {kvCAE::CCX_HEAT_TRANSFER},
                                        &material);
  repository.add(1, set);
  repository.setActiveDocument(1, "Rod", "CalculiX");
  auto* held = new kvCAE::CAEBC(ccxTest::Base);
  held->setCombo(ccxTest::Base, "Held", kvCAE::BC_TEMPERATURE, 3);
  for (unsigned s = 0; s <= 1; ++s) held->addStep(s, double(s), std::vector<bool>{true}, {0.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(held);
  set->bcSet->addBC(flow);
  kvCAE::CalculiXControl writer;
  ASSERT_TRUE(writer.writeScripts(deck.string(), &repository, false)) << writer.error();
  ccxTest::runCcx(deck);
  const auto blocks = ccxTest::readFrd(deck / "calculix_korvan.frd");
  const ccxTest::FrdBlock* temperature = ccxTest::lastBlock(blocks, "NDTEMP");
  ASSERT_NE(temperature, nullptr);
  // Conduction along the rod: Q = k A ΔT / L, with A the mesh's cross-section and ΔT the end's
  // mean (the coarse rod is no exact prism: within 0.6 per cent).
  int tip = 0;
  double sum = 0.0;
  for (KMDataNodeIteratorPtr it = data.get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    if (std::abs(n->Z() - L) > 1e-12) continue;
    ++tip;
    sum += temperature->values.at(static_cast<unsigned>(n->get_id()))[0];
  }
  ASSERT_GT(tip, 3);
  const double conducted = k * meshArea * (sum / tip) / L;
  EXPECT_NEAR(conducted, Q, 0.006 * Q);
  // Divided by the exact disc the rod would have carried too little, beyond that tolerance.
  EXPECT_LT(Q * meshArea / exact, 0.99 * Q);
}

// A body force is spread over the volume of its bodies' mesh, whatever the mesh is made of: one
// cell of each volume kind, written by meshio in VTK's node order and imported as the part's mesh,
// holds its exact volume (a sheared, stretched cell with straight edges: corners or mid-edge nodes
// taken in another order curve or twist it and change its volume).
TEST_F(ConditionMeshTest, TheVolumeOfABodyForceIsThatOfEachKindOfCell) {
  Fem::FemPart* a = box(2, 2, 2, "A");
  mesh(1.0);
  auto* force = dynamic_cast<Fem::FemBodyForce*>(project->add_object("Fem::FemBodyForce", "Weight"));
  force->setParent(study);
  study->Member.add_value(force);
  force->Geometry.set_values_no_event(std::vector<Obj::ProjectObject*>{a}, {"Body1"});
  const std::string meshFile = file("Mesh" + std::to_string(a->getObjectId()) + ".vtu");
  for (const char* kind : {"tetra", "tetra10", "pyramid", "pyramid13", "wedge", "wedge15", "hexahedron",
                           "hexahedron20", "hexahedron27"}) {
    SCOPED_TRACE(kind);
    const QJsonObject written = femtest::runPythonJson("one_cell.py", {QString::fromStdString(meshFile), kind});
    ASSERT_EQ(written[kind].toInt(), 1);
    const double exact = written["volume"].toDouble();
    ASSERT_GT(exact, 1.0);
    femtest::ConsoleCapture console;
    group->importFEMesh(folder());
    ASSERT_TRUE(console.errors.empty()) << console.transcript();
    ASSERT_EQ(group->getKMeshByPartId(a->getObjectId())->get_data_mesh()->get_volumes_count(), 1);
    EXPECT_NEAR(force->calScopedMeshVolume(), exact, 1e-9 * exact);
  }
}

}  // namespace

TEST_F(ConditionMeshTest, CcxLoadOnTheEndFacesOfQuadraticHexahedraAndPrismsReachesTheSupport) {
  // A 0.1 x 0.1 x 1 bar of n 27-node hexahedra, or of 2 n 15-node prisms, pulled by 1000 N on
  // its end face: a force spread by the shares of the face's quadrangle (nine-node, which the
  // mesh database takes by its corner and edge nodes) or triangles, or a pressure of -F / A on
  // the face's group. The deck's mesh writes the hexahedra as 20-node ones: the face and volume
  // centres belong to no written element (the prisms leave such nodes of the grid too), and the
  // support's node set names the centre of the fixed face. Without lateral contraction the tip
  // moves by F L / (E A) and the support carries F.
  const double E = 210e9, a = 0.1, L = 1.0, F = 1000.0;
  const int n = 4;
  // Grid node (i, j, k), i and j across in 0..2, k along in 0..2n.
  auto id = [](int i, int j, int k) { return 1 + i + 3 * j + 9 * k; };
  for (const bool prisms : {false, true}) {
    SCOPED_TRACE(prisms ? "prisms" : "hexahedra");
    KMESHDataMesh data(1, true);
    for (int k = 0; k <= 2 * n; ++k)
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          data.add_node_and_id(0.5 * a * i, 0.5 * a * j, L * k / (2.0 * n), id(i, j, k));
    KMESHDataGroup solid(ccxTest::Part, &data, KMDataElem_Volume);
    auto take = [&](const KMDataVolume* vol, int count) {
      ASSERT_NE(vol, nullptr);
      ASSERT_EQ(vol->get_number_of_nodes(), count);
      vol->set_elem_group(kvMsh::CcxGroupContinuumSolid);
      const_cast<KMDataVolume*>(vol)->setPrimary(true);
      solid.add_id(vol->get_id());
    };
    // The corners of the cells below, turned as the mesh database takes them (clockwise seen
    // from the tip); a cell's nodes are its corners below and above, the mid-nodes of its edges
    // below and above, those of its edges along the bar, then (hexahedra) the face and volume
    // centres.
    const std::vector<std::vector<std::array<int, 2>>> cells =
        prisms ? std::vector<std::vector<std::array<int, 2>>>{{{0, 0}, {2, 2}, {2, 0}}, {{0, 0}, {0, 2}, {2, 2}}}
               : std::vector<std::vector<std::array<int, 2>>>{{{0, 0}, {0, 2}, {2, 2}, {2, 0}}};
    int next = 100;
    for (int e = 0; e < n; ++e) {
      const int b = 2 * e, m = b + 1, t = b + 2;
      for (const auto& c : cells) {
        const std::size_t nc = c.size();
        std::vector<int> v;
        for (int k : {b, t})
          for (const auto& p : c) v.push_back(id(p[0], p[1], k));
        for (int k : {b, t})
          for (std::size_t s = 0; s < nc; ++s)
            v.push_back(id((c[s][0] + c[(s + 1) % nc][0]) / 2, (c[s][1] + c[(s + 1) % nc][1]) / 2, k));
        for (const auto& p : c) v.push_back(id(p[0], p[1], m));
        if (prisms) {
          take(data.add_volume_and_id(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                      v[13], v[14], next++),
               15);
          continue;
        }
        for (int f : {id(1, 1, b), id(0, 1, m), id(1, 2, m), id(2, 1, m), id(1, 0, m), id(1, 1, t), id(1, 1, m)})
          v.push_back(f);
        take(data.add_volume_and_id(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12],
                                    v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23], v[24],
                                    v[25], v[26], next++),
             27);
      }
    }
    if (HasFatalFailure()) return;
    solid.setPartTopoMatInfo(GUIGroupMaterial, ccxTest::Part, KMDataElem_Volume, kvMsh::MeshTopoSolid, 7);
    solid.set_internal_name("Bar");
    // The end faces at z = L, facing out (the hexahedron's given with its centre), each paired
    // with the side of the last cell above, as the assembly pairs them.
    auto at = [&](int i, int j) { return data.get_node_by_id(id(i, j, 2 * n)); };
    std::vector<const KMDataFace*> tips;
    if (prisms) {
      tips.push_back(data.add_face(at(0, 0), at(2, 0), at(2, 2), at(1, 0), at(2, 1), at(1, 1)));
      tips.push_back(data.add_face(at(0, 0), at(2, 2), at(0, 2), at(1, 1), at(1, 2), at(0, 1)));
    } else {
      tips.push_back(data.add_face(at(0, 0), at(2, 0), at(2, 2), at(0, 2), at(1, 0), at(2, 1), at(1, 2), at(0, 1),
                                   at(1, 1)));
    }
    const KMDataNodeOrder::Shape shape = prisms ? KMDataNodeOrder::Penta15 : KMDataNodeOrder::Hex27;
    const std::set<int> above = prisms ? std::set<int>{3, 4, 5} : std::set<int>{4, 5, 6, 7};
    unsigned short side = 0;
    const auto& sides = KMDataNodeOrder::side_corners(shape);
    for (std::size_t k = 0; k < sides.size(); ++k)
      if (std::set<int>(sides[k].begin(), sides[k].end()) == above) side = static_cast<unsigned short>(k + 1);
    ASSERT_NE(side, 0);
    KMESHDataGroup end(21, &data, KMDataElem_Face);
    end.is_surface = true;
    end.set_group_type(GUIGroupBoundary);
    end.set_internal_name("End");
    std::map<unsigned, double> nodal;
    double total = 0.0;
    for (std::size_t f = 0; f < tips.size(); ++f) {
      const KMDataFace* tip = tips[f];
      ASSERT_NE(tip, nullptr);
      tip->set_paired_volume(static_cast<std::uint64_t>(next - static_cast<int>(tips.size() - f)));
      tip->set_paired_face(side);
      end.add_id(tip->get_id());
      const std::vector<double> fractions = tip->GetEquivalentForcesFromFaceName();
      ASSERT_EQ(static_cast<int>(fractions.size()), tip->get_number_of_nodes());
      total += tip->getArea();
      for (int k = 0; k < tip->get_number_of_nodes(); ++k)
        nodal[static_cast<unsigned>(tip->get_mesh_node(k)->get_id())] += tip->getArea() * fractions[k];
    }
    EXPECT_NEAR(total, a * a, 1e-12);
    if (!prisms) {
      EXPECT_EQ(nodal.count(static_cast<unsigned>(id(1, 1, 2 * n))), 0u) << "the face centre takes a share";
    }

    KMESHDataGroup base(ccxTest::Base, &data, KMDataElem_Node);
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) base.add_id(id(i, j, 0));
    base.set_group_type(GUIGroupBoundary);
    base.set_internal_name("G");
    for (const bool pressure : {false, true}) {
      SCOPED_TRACE(pressure ? "pressure" : "force");
      const stdfs::path deck = femtest::freshFolder(std::string("fem-conditions-ccx-quadratic-bar-") +
                                                    (prisms ? "prisms-" : "hexahedra-") +
                                                    (pressure ? "pressure" : "force"));
      ASSERT_TRUE(writeCcxMesh(deck, data, solid, {&base, &end}));

      ccxTest::DeckMaterial material(7, E, 0.0, 7850.0, 50.0, 460.0, 1.2e-5);
      kvCAE::CAERep repository;
      kvCAE::CAESet* set =
          ccxTest::barCase(1, kvCAE::PHYSICS_STRUCTURAL, kvCAE::ANALYSIS_STATIC, {kvCAE::CCX_STATIC}, &material);
      repository.add(1, set);
      repository.setActiveDocument(1, "Bar", "CalculiX");
      auto* fixed = new kvCAE::CAEBC(ccxTest::Base);
      fixed->setCombo(ccxTest::Base, "Fixed", kvCAE::BC_FIXED_SUPPORT, 3);
      for (unsigned s = 0; s <= 1; ++s)
        fixed->addStep(s, double(s), std::vector<bool>{true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
      set->bcSet->addBC(fixed);
      auto* load = new kvCAE::CAEBC(pressure ? 21 : 20);
      if (pressure) {
        load->setCombo(21, "Pull", kvCAE::BC_PRESSURE, 3);
        for (unsigned s = 0; s <= 1; ++s)
          load->addStep(s, double(s), std::vector<bool>{true}, {-F * s / (a * a)}, kvGph::ConditionStepValue);
      } else {
        load->setCombo(20, "Pull", kvCAE::BC_FORCE, 3);
        for (unsigned s = 0; s <= 1; ++s)
          load->addStep(s, double(s), std::vector<bool>{true, true, true}, {0, 0, F * s}, kvGph::ConditionStepValue);
        load->setNodalValues(nodal, total);
      }
      set->bcSet->addBC(load);
      kvCAE::CalculiXControl writer;
      ASSERT_TRUE(writer.writeScripts(deck.string(), &repository, false)) << writer.error();
      ccxTest::runCcx(deck);
      const auto blocks = ccxTest::readFrd(deck / "calculix_korvan.frd");
      const ccxTest::FrdBlock* disp = ccxTest::lastBlock(blocks, "DISP");
      const ccxTest::FrdBlock* forces = ccxTest::lastBlock(blocks, "FORC");
      ASSERT_NE(disp, nullptr);
      ASSERT_NE(forces, nullptr);
      double reaction = 0.0;
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          const auto it = forces->values.find(static_cast<unsigned>(id(i, j, 0)));
          if (it != forces->values.end()) reaction += it->second[2];
        }
      EXPECT_NEAR(reaction, -F, 1e-4 * F);
      const double expected = F * L / (E * a * a);
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
          if (!prisms && i == 1 && j == 1) continue;  // the face centre is no node of the written mesh
          ASSERT_TRUE(disp->values.count(static_cast<unsigned>(id(i, j, 2 * n))));
          EXPECT_NEAR(disp->values.at(static_cast<unsigned>(id(i, j, 2 * n)))[2], expected, 1e-4 * expected)
              << "node (" << i << ", " << j << ")";
        }
    }
  }
}
