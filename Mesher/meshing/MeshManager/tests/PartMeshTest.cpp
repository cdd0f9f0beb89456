// Part meshes, the mesh components of a group and the mesh repository.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Console.h"
#include "FEDisplayElement.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"
#include "FemMesh.h"
#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataGroup.h"
#include "KMESHGroup.h"
#include "KMESHDataMaterial.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"

using namespace kvMsh;

namespace {

// A mesh of one quadrangle and one triangle with their boundary edges, node ids with gaps.
KorvanMesh* plateWithGaps(MeshTopoType topo) {
  auto* m = new KorvanMesh();
  m->topoType = topo;
  m->setPartInfo(21, 2, "Plate", "steel");
  KMESHDataMesh* dm = m->kmesh->get_data_mesh();
  dm->add_node_and_id(0, 0, 0, 4);
  dm->add_node_and_id(1, 0, 0, 9);
  dm->add_node_and_id(1, 1, 0, 17);
  dm->add_node_and_id(0, 1, 0, 30);
  dm->add_node_and_id(2, 0, 0, 31);
  dm->add_face_and_id(4, 9, 17, 30, 5);
  dm->add_face_and_id(9, 31, 17, 8);
  dm->add_edge_and_id(4, 9, 20);
  dm->add_edge_and_id(9, 31, 21);
  return m;
}

}  // namespace

TEST(PartMesh, DefaultsCountersAndIdMaps) {
  KorvanMesh first;
  KorvanMesh second;
  EXPECT_EQ(second.kmesh->get_id(), first.kmesh->get_id() + 1);
  EXPECT_EQ(first.partName, "undefined");
  EXPECT_EQ(first.shellIntegrationPoints, 3u);
  EXPECT_EQ(first.getNumParticles(), 0u);
  first.setPartInfo(3, MeshTopoSolid, true, {}, kvCAE::ParticleByNone);
  EXPECT_FALSE(first.isCreateParticles()) << "the flag alone makes no particles";
  first.setPartInfo(3, MeshTopoSolid, false, {}, kvCAE::ParticleByType(2));
  EXPECT_TRUE(first.isCreateParticles());

  first.set_kmeshId_to_lmeshId(ENTITY_NODE, 5, 50);
  first.set_kmeshId_to_lmeshId(ENTITY_NODE, 5, 51);
  first.set_kmeshId_to_lmeshId(ENTITY_ELEMENT, 6, 60);
  first.set_kmeshId_to_lmeshId(EntityType(2), 7, 70);
  EXPECT_EQ(first.nodeIdMap, (std::map<long long, long long>{{5, 51}}));
  EXPECT_EQ(first.elemIdMap, (std::map<long long, long long>{{6, 60}}));

  // clear empties the material items without deleting them; the attributes stay.
  KMESHDataMaterial items;
  first.setMaterialItems(&items);
  first.addRigidBodyNode(1, 2, 3);
  first.clear();
  EXPECT_EQ(first.getNumNodes(), 0u);
  EXPECT_TRUE(first.nodeIdMap.empty());
  EXPECT_EQ(first.partObjId, 3u);
  EXPECT_EQ(first.getMaterialItems(), &items);
}

TEST(PartMesh, CopiesOwnTheirMeshes) {
  auto* source = mm_test::tetBar(1, 1, 1, 1, 1, 1, true, 4);
  source->addRigidBodyNode(5, 5, 5);
  const unsigned int nodes = source->getNumNodes();
  const int elements = source->kmesh->get_data_mesh()->get_num_elements();
  auto* copy = new KorvanMesh(*source);
  EXPECT_NE(copy->kmesh, source->kmesh);
  EXPECT_NE(copy->particleMesh, source->particleMesh);
  delete source;
  EXPECT_EQ(copy->getNumNodes(), nodes);
  EXPECT_EQ(copy->kmesh->get_data_mesh()->get_num_elements(), elements);
  EXPECT_EQ(copy->partName, "Bar4");
  const KMDataMeshElem* tet = copy->kmesh->get_data_mesh()->look_for_element(1);
  ASSERT_NE(tet, nullptr);
  EXPECT_EQ(tet->get_number_of_nodes(), 10);
  delete copy;
}

// Every part mesh read, copied or assembled makes a study of its own in the mesh creator: a
// long session that reads meshes again and again must not keep each of them with its emptied
// data mesh. Part meshes of one study (a mesher's parts) keep the study while any is alive.
TEST(PartMesh, MeshesMadeAndDroppedLeaveNoStudyBehind) {
  KMESHCreator* creator = KMESHCreator::get();
  const std::size_t before = creator->get_study_count();
  for (int round = 0; round < 300; ++round) {
    std::unique_ptr<KorvanMesh> read(mm_test::tetBar(1, 1, 1, 1, 1, 1, true, 4));
    KorvanMesh copy(*read);
    KorvanMesh empty;
    empty.addRigidBodyNode(1, 2, 3);
  }
  EXPECT_EQ(creator->get_study_count(), before);

  const int study = int(KorvanMeshGroupId++);
  auto first = std::make_unique<KorvanMesh>(creator->generate_mesh(study, 1, false));
  KorvanMesh second(creator->generate_mesh(study, 2, false));
  second.addRigidBodyNode(1, 2, 3);
  first.reset();
  EXPECT_EQ(creator->get_study_count(), before + 1);
  EXPECT_EQ(second.getNumNodes(), 1u);
  EXPECT_EQ(creator->get_meshgen_context(study)->meshes.at(2), second.kmesh);
}

// FemMesh objects and part meshes draw their studies from one range: however many FemMesh objects
// a session makes, none takes the study and mesh id of a part mesh alive, which would put the
// part mesh out of the creator's index (and out of reach of the criteria that change).
TEST(PartMesh, FemMeshesNeverTakeThePlaceOfAPartMesh) {
  KMESHCreator* creator = KMESHCreator::get();
  KorvanMesh part;
  const int study = part.kmesh->get_study_id();
  const int id = part.kmesh->get_id();
  const std::size_t studies = creator->get_study_count();
  // Enough FemMesh objects for any count from 0 to reach the part mesh's numbers.
  for (int k = 0; k <= std::max(study, id); ++k) {
    FemMesh fem;
    ASSERT_FALSE(fem.getKMesh()->get_study_id() == study && fem.getKMesh()->get_id() == id) << k;
  }
  EXPECT_EQ(creator->get_meshgen_context(study)->meshes.at(id), part.kmesh);
  // Nor does a FemMesh gone keep its study, with its emptied data mesh, in the creator.
  EXPECT_EQ(creator->get_study_count(), studies);
}

TEST(PartMesh, CopiesKeepTheirGroups) {
  auto* source = mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 4);
  const KMDataMeshElem* rigid = source->addRigidBodyNode(5, 5, 5);
  KMESHDataMesh* dm = source->kmesh->get_data_mesh();
  std::vector<const KMDataMeshElem*> faces, volumes;
  for (auto it = dm->get_faces_iterator(false); it->more();) faces.push_back(it->next());
  for (auto it = dm->get_volumes_iterator(false); it->more();) volumes.push_back(it->next());
  struct Case {
    int id;
    eGUIGroupType kind;
    KMDataElemType type;
    std::vector<const KMDataMeshElem*> members;
  };
  // The model's groups: a surface, the rigid-body node of the part (a 0-D group of one node),
  // a node set and a body.
  const std::vector<Case> cases{{7, GUIGroupBoundary2, KMDataElem_Face, {faces[0], faces[1]}},
                                {8, GUIGroupBoundary, KMDataElem_0D, {rigid}},
                                {9, GUIGroupBoundary, KMDataElem_Node, {dm->look_for_node(2)}},
                                {10, GUIGroupBodyCondition, KMDataElem_Volume, volumes}};
  for (const Case& c : cases) {
    KMESHGroup* g = source->kmesh->AddBoundaryGroup(c.type, ("Group " + std::to_string(c.id)).c_str(), c.id);
    g->set_kind(c.kind);
    g->flag1 = c.id == 7;
    auto* data = dynamic_cast<KMESHDataGroup*>(g->get_group_database());
    data->is_surface = c.id == 7;
    for (const KMDataMeshElem* m : c.members) data->get_element_group().add_elem(m);
  }
  const KorvanMesh copy(*source);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const KMESHGroup* from = source->kmesh->get_mesh_group(c.id);
    const KMESHGroup* to = copy.kmesh->get_mesh_group(c.id);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->get_kind(), from->get_kind());
    EXPECT_STREQ(to->get_name(), from->get_name());
    EXPECT_EQ(to->flag1, from->flag1);
    const KMESHDataGroupBase* a = from->get_group_database();
    const KMESHDataGroupBase* b = to->get_group_database();
    EXPECT_EQ(b->get_type(), c.type);
    EXPECT_EQ(b->is_surface, a->is_surface);
    std::vector<long> ids;
    for (auto it = b->get_elements(); it->more();) ids.push_back(it->next()->get_id());
    std::vector<long> expected;
    for (const KMDataMeshElem* m : c.members) expected.push_back(m->get_id());
    std::sort(ids.begin(), ids.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
  }
  delete source;
}

TEST(PartMesh, DisplayMeshesByTopologyWithNodeIdGaps) {
  struct Case {
    MeshTopoType topo;
    unsigned int interiorFaces, exteriorFaces, interiorLines, exteriorLines;
  };
  for (const Case& c : {Case{MeshTopoShell, 2, 0, 0, 2}, Case{MeshTopoBeam, 0, 2, 2, 0},
                        Case{MeshTopoSolid, 2, 0, 0, 2}, Case{MeshTopoNone, 0, 2, 0, 2}}) {
    SCOPED_TRACE(int(c.topo));
    std::unique_ptr<KorvanMesh> part(plateWithGaps(c.topo));
    FEDisplayMesh display;
    ASSERT_TRUE(part->extractDisplayFEMesh(&display));
    EXPECT_EQ(display.getId(), 21u);
    EXPECT_EQ(display.getNodes().size(), 5u);
    VecFEDisplayElems faces, lines, xfaces, xlines;
    display.getElementsByType(kvElemFace, faces);
    display.getElementsByType(kvElemLine, lines);
    display.getExteriorElements(kvElemFace, xfaces);
    display.getExteriorElements(kvElemLine, xlines);
    std::erase(faces, nullptr);
    std::erase(lines, nullptr);
    std::erase(xfaces, nullptr);
    std::erase(xlines, nullptr);
    EXPECT_EQ(faces.size(), c.interiorFaces);
    EXPECT_EQ(xfaces.size(), c.exteriorFaces);
    EXPECT_EQ(lines.size(), c.interiorLines);
    EXPECT_EQ(xlines.size(), c.exteriorLines);
    // Every display element lies on the nodes of its source.
    for (const auto* list : {&faces, &xfaces, &lines, &xlines})
      for (const FEDisplayElement* e : *list) {
        const KMDataMeshElem* src = part->kmesh->get_data_mesh()->look_for_element(int(e->getId() + 1));
        ASSERT_NE(src, nullptr);
        const auto nodes = e->getNodes();
        ASSERT_EQ(int(nodes.size()), src->get_number_of_nodes());
        for (std::size_t k = 0; k < nodes.size(); ++k) {
          EXPECT_EQ(nodes[k]->x(), src->get_mesh_node(int(k))->X());
          EXPECT_EQ(nodes[k]->y(), src->get_mesh_node(int(k))->Y());
        }
      }
  }
  KorvanMesh empty;
  FEDisplayMesh display;
  EXPECT_FALSE(empty.extractDisplayFEMesh(&display));
  EXPECT_FALSE(empty.extractDisplayFEMesh(nullptr));
}

// A solid whose mesh holds kinds the display mesh cannot show (an imported hybrid mesh: a
// pyramid and a wedge beside a hexahedron): they are left out of the display, and a warning
// counts them where they went without a word.
TEST(PartMesh, DisplayMeshCountsTheElementsItLeavesOut) {
  KorvanMesh part;
  part.topoType = MeshTopoSolid;
  part.setPartInfo(21, 2, "Hybrid", "steel");
  KMESHDataMesh* dm = part.kmesh->get_data_mesh();
  int id = 1;
  for (int z = 0; z < 3; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) dm->add_node_and_id(x, y, z, id++);
  dm->add_volume_and_id(1, 2, 4, 3, 5, 6, 8, 7, 1);  // hexahedron, z 0 to 1
  dm->add_volume_and_id(5, 6, 8, 7, 10, 2);          // pyramid on its top
  dm->add_volume_and_id(5, 6, 7, 9, 10, 11, 3);      // wedge
  {
    mm_test::WarningCatcher catcher;
    FEDisplayMesh display;
    ASSERT_TRUE(part.extractDisplayFEMesh(&display));
    VecFEDisplayElems volumes;
    display.getElementsByType(kvElemVolume, volumes);
    std::erase(volumes, nullptr);
    EXPECT_EQ(volumes.size(), 1u);
    EXPECT_NE(catcher.warnings.find("2 elements of part 21"), std::string::npos) << catcher.warnings;
  }
  // A mesh the display mesh takes whole warns of nothing.
  std::unique_ptr<KorvanMesh> plate(plateWithGaps(MeshTopoShell));
  mm_test::WarningCatcher catcher;
  FEDisplayMesh display;
  ASSERT_TRUE(plate->extractDisplayFEMesh(&display));
  EXPECT_EQ(catcher.warnings, "");
}

TEST(MeshComponentsOfAGroup, PartsDisplayMeshesAndCopies) {
  MeshComponents c;
  EXPECT_FALSE(c.add_smesh(1, nullptr));
  c.add_smesh(2, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 2, 1, 1, 3));
  c.add_smesh(7, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 7));
  c.add_smesh(9, plateWithGaps(MeshTopoShell));
  // Offsets follow the highest node ids of the parts before.
  EXPECT_EQ(c.getNodeIdIncremental(2), 0u);
  EXPECT_EQ(c.getNodeIdIncremental(7), c.get_kmesh(2)->getMaxNodeId());
  EXPECT_GT(c.get_kmesh(2)->getMaxNodeId(), c.get_kmesh(2)->getNumNodes());
  EXPECT_EQ(c.getNodeIdIncremental(9), c.get_kmesh(2)->getMaxNodeId() + c.get_kmesh(7)->getMaxNodeId());
  EXPECT_EQ(c.getNodeIdIncremental(5), 0u);

  std::vector<unsigned int> ids{2, 9};
  ASSERT_TRUE(c.createDisplayFEMeshes(ids));
  std::vector<unsigned int> listed;
  // The caller's own display mesh stays the caller's.
  FEDisplayMesh mine;
  std::vector<FEDisplayMesh*> meshes{&mine};
  ASSERT_TRUE(c.getDisplayFEMeshes(listed, meshes));
  EXPECT_EQ(listed, (std::vector<unsigned int>{2, 7, 9}));
  EXPECT_EQ(meshes.size(), 2u);
  mine.addNode(0, 1, 2, 3);
  EXPECT_EQ(mine.getNodes().size(), 1u);

  ASSERT_TRUE(c.consolidateDisplayFEMeshes(ids));
  ASSERT_NE(c.consolidatedMesh, nullptr);
  EXPECT_EQ(c.getDisplayElementsCount(),
            c.getDisplayFEMesh(2)->getNumAllElems() + c.getDisplayFEMesh(9)->getNumAllElems());
  std::vector<FEDisplayMesh*> out;
  EXPECT_FALSE(c.getConsolidatedDisplayFEMesh(out));

  MeshComponents copy(c);
  EXPECT_EQ(copy.consolidatedMesh, nullptr);
  ASSERT_NE(copy.get_kmesh(2), nullptr);
  EXPECT_NE(copy.get_kmesh(2), c.get_kmesh(2));
  EXPECT_NE(copy.getDisplayFEMesh(9), c.getDisplayFEMesh(9));
  copy = copy;
  EXPECT_EQ(copy.get_kmeshes().size(), 3u);

  c.remove_smesh(42);
  EXPECT_EQ(c.consolidatedMesh, nullptr) << "any removal drops the consolidation";
  c.remove_mesh({2, 7});
  EXPECT_FALSE(c.has_mesh_data(2));
  EXPECT_TRUE(c.has_mesh_data(std::vector<unsigned int>{}));
  EXPECT_FALSE(c.has_mesh_data(std::vector<unsigned int>{9, 2}));
  EXPECT_EQ(copy.get_kmesh(2)->getNumNodes(), 8u) << "the copy keeps its own";
}

// The group's quality view computes each measure once over the consolidation and then serves
// what its elements keep. Consolidated again from other parts, the consolidation has new
// elements whose measures are not computed yet: it must not pass for measured, nor colour the
// new element ids by the range of the old ones.
TEST(MeshComponentsOfAGroup, ConsolidatingAgainServesNoMeasureOfTheEarlierParts) {
  MeshComponents c;
  c.add_smesh(2, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 2, 1, 1, 3));
  c.add_smesh(9, plateWithGaps(MeshTopoShell));
  std::vector<unsigned int> all{2, 9}, bar{2}, plate{9};
  ASSERT_TRUE(c.createDisplayFEMeshes(all));
  ASSERT_TRUE(c.consolidateDisplayFEMeshes(bar));
  double lo = 1e300, hi = -1e300;
  for (FEDisplayElement* e : c.consolidatedMesh->getAllElems()) {
    if (e->getDim() != 3) continue;
    const double q = e->calElemQuality();
    lo = std::min(lo, q);
    hi = std::max(hi, q);
  }
  c.consolidatedMesh->setElemDataMinMax(DisplayElementQuality, lo, hi);
  ASSERT_TRUE(c.hasMeshSolution(DisplayElementQuality));
  std::vector<int> types;
  std::vector<double> values;
  kvRst::PairMinMax range;
  ASSERT_TRUE(c.fetch_mesh_metrics(DisplayElementId, types, values, range));

  ASSERT_TRUE(c.consolidateDisplayFEMeshes(plate));
  EXPECT_FALSE(c.hasMeshSolution(DisplayElementQuality));
  ASSERT_TRUE(c.fetch_mesh_metrics(DisplayElementId, types, values, range));
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(range, kvRst::PairMinMax(*std::min_element(values.begin(), values.end()),
                                     *std::max_element(values.begin(), values.end())));
}

TEST(MeshRepositoryStores, PartWholeGroupAndPostMeshes) {
  MeshRepository rep(5);
  EXPECT_EQ(rep.getCurrentMeshId(), 5u);
  auto* part = mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 3);
  rep.add_mesh(MESH_DATA_SMESH, 1, 3, part);
  rep.add_mesh(MESH_DATA_LMESH, 1, 0, new KorvanMesh());
  rep.add_mesh(MESH_DATA_LMESH, 1, 0, new KorvanMesh());  // replaces (the first is deleted)
  KorvanMesh stray;
  rep.add_mesh(MESH_DATA_POSTMESH, 1, 0, &stray);  // not stored: stays the caller's
  EXPECT_EQ(rep.get_smesh(1, 3), part);
  EXPECT_EQ(rep.get_smesh(2, 3), nullptr);
  EXPECT_EQ(rep.getMeshComponents(2), nullptr) << "queries make no group";
  KorvanMesh* whole = nullptr;
  EXPECT_TRUE(rep.get_mesh(1, &whole));
  EXPECT_NE(whole, nullptr);
  rep.addPostMesh(4, new FEDisplayMesh(4, "a"));
  rep.addPostMesh(4, new FEDisplayMesh(4, "b"));
  FEDisplayMesh* post = nullptr;
  ASSERT_TRUE(rep.getPostMesh(4, &post));
  EXPECT_EQ(post->getName(), "b");
  EXPECT_TRUE(rep.has_mesh_data(MESH_DATA_POSTMESH, 4, 0));
  rep.remove_mesh_data(MESH_DATA_SMESH, 1);  // only post meshes are removed this way
  EXPECT_NE(rep.get_smesh(1, 3), nullptr);
  rep.remove_mesh_data(MESH_DATA_POSTMESH, 4);
  EXPECT_FALSE(rep.getPostMesh(4, &post));
  std::vector<unsigned int> ids{99};
  EXPECT_FALSE(rep.getPartIdsByMeshGrpId(1, ids));
  EXPECT_EQ(ids, std::vector<unsigned int>{99});
  EXPECT_TRUE(rep.getMeshedPartIds(1, ids));
  EXPECT_EQ(ids, std::vector<unsigned int>{3});
  rep.removeMeshData(1);
  EXPECT_EQ(rep.get_smesh(1, 3), nullptr);
  EXPECT_FALSE(rep.get_mesh(1, &whole));
}

TEST(MeshComponentsOfAGroup, OwnerPairsOfBoundaryElementsAndEdgeCells) {
  MeshComponents c;
  auto* tet = new KorvanMesh();
  tet->topoType = MeshTopoSolid;
  KMESHDataMesh* dm = tet->kmesh->get_data_mesh();
  dm->add_node_and_id(0, 0, 0, 1);
  dm->add_node_and_id(1, 0, 0, 2);
  dm->add_node_and_id(0, 1, 0, 3);
  dm->add_node_and_id(0, 0, 1, 4);
  dm->add_volume_and_id(1, 3, 2, 4, 10);
  const int faces[4][3] = {{1, 2, 3}, {1, 2, 4}, {2, 3, 4}, {1, 3, 4}};
  std::vector<unsigned int> ids;
  for (int k = 0; k < 4; ++k) {
    dm->add_face_and_id(faces[k][0], faces[k][1], faces[k][2], 20 + k);
    ids.push_back(unsigned(20 + k));
  }
  c.add_smesh(1, tet);
  c.add_smesh(2, mm_test::tetBar(1, 1, 1, 1, 1, 1, false, 2));
  c.get_kmesh(2)->topoType = MeshTopoBeam;
  Shape2MeshAssembly a(3, 1, "unv", false);
  for (unsigned int part : {1u, 2u}) {
    auto* r = new Shape2MeshRegion(part, "p", {}, kvCAE::ParticleByNone);
    r->topoType = c.get_kmesh(part)->topoType;
    r->addShape2MeshData(kvShapeFace, 1, 1, ids);
    a.AddRegion(part, r);
  }
  c.setS2mAssembly(a);
  EXPECT_TRUE(c.genSurfaceElementData({}));
  ASSERT_TRUE(c.genSurfaceElementData({1, 2, 7}));
  const KMDataMeshElem* owner = dm->look_for_element(10);
  const auto sides = owner->getSubmeshCornerNodes();
  for (unsigned int id : ids) {
    const KMDataMeshElem* f = dm->look_for_element(int(id));
    ASSERT_TRUE(f->hasVolSurfPair());
    EXPECT_EQ(f->get_paired_volume(), 10u);
    std::vector<unsigned> corners = f->getCornerNodeIds();
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(sides[std::size_t(f->get_paired_face() - 1)], corners);
  }
  ASSERT_TRUE(c.genSurfaceElementData({1}));  // a second call changes nothing
  EXPECT_EQ(dm->look_for_element(20)->get_paired_volume(), 10u);

  // The carrier faces of the line cells of a display mesh.
  std::unique_ptr<KorvanMesh> shell(plateWithGaps(MeshTopoShell));
  MeshComponents s;
  s.add_smesh(21, shell.release());
  std::vector<unsigned int> part{21};
  s.createDisplayFEMeshes(part);
  std::map<unsigned int, std::map<unsigned int, unsigned int>> cells;
  s.GetAllEdgeCellBaseCellIds(cells);
  // Line 20 (nodes 4, 9) lies on the quadrangle 5, line 21 (9, 31) on the triangle 8; display
  // ids are one less.
  EXPECT_EQ(cells[21], (std::map<unsigned int, unsigned int>{{19, 4}, {20, 7}}));
}

// A shell part with a polygon face, or a solid with a polyhedron, has an element whose sides
// are not numbered, so the boundary elements on it get no owner: the pairing refuses, and the
// refusal names the part and the element's kind, where it only made the solver mesh fail.
TEST(MeshComponentsOfAGroup, AnElementWithoutNumberedSidesIsRefusedByName) {
  struct Case {
    const char* name;
    MeshTopoType topo;
    const char* kind;
  };
  for (const Case& k : {Case{"Lid", MeshTopoShell, "polygon"}, Case{"Block", MeshTopoSolid, "polyhedron"}}) {
    SCOPED_TRACE(k.name);
    MeshComponents c;
    auto* part = new KorvanMesh();
    part->topoType = k.topo;
    part->setPartInfo(7, 1, k.name, "steel");
    KMESHDataMesh* dm = part->kmesh->get_data_mesh();
    dm->add_node_and_id(0, 0, 0, 1);
    dm->add_node_and_id(1, 0, 0, 2);
    dm->add_node_and_id(1, 1, 0, 3);
    dm->add_node_and_id(0.5, 1.5, 0, 4);
    dm->add_node_and_id(0, 1, 1, 5);
    std::vector<unsigned int> boundary;
    kvShapeType entry = kvShapeEdge;
    if (k.topo == MeshTopoShell) {
      ASSERT_NE(dm->add_poly_face_and_id(std::vector<int>{1, 2, 3, 4, 5}, 10), nullptr);
      ASSERT_NE(dm->add_edge_and_id(1, 2, 20), nullptr);
      boundary.push_back(20);
    } else {
      // A hexagonal prism: nodes 1 to 6 below, 7 to 12 above (a polyhedron of 12 nodes).
      for (int k = 0; k < 6; ++k) {
        const double angle = k * M_PI / 3.0;
        if (k >= 5) dm->add_node_and_id(std::cos(angle), std::sin(angle), 0, k + 1);
        dm->add_node_and_id(std::cos(angle), std::sin(angle), 1, k + 7);
      }
      std::vector<int> nodes{1, 2, 3, 4, 5, 6, 12, 11, 10, 9, 8, 7};
      std::vector<int> counts{6, 6};
      for (int k = 0; k < 6; ++k) {
        const int next = (k + 1) % 6;
        for (int n : {k + 1, next + 1, next + 7, k + 7}) nodes.push_back(n);
        counts.push_back(4);
      }
      ASSERT_NE(dm->add_poly_volume_and_id(nodes, counts, 10), nullptr);
      ASSERT_NE(dm->add_face_and_id(1, 2, 8, 20), nullptr);
      boundary.push_back(20);
      entry = kvShapeFace;
    }
    c.add_smesh(7, part);
    Shape2MeshAssembly a(3, 1, "unv", false);
    auto* r = new Shape2MeshRegion(7, k.name, {}, kvCAE::ParticleByNone);
    r->topoType = k.topo;
    r->addShape2MeshData(entry, 1, 1, boundary);
    a.AddRegion(7, r);
    c.setS2mAssembly(a);
    mm_test::ErrorCatcher console;
    EXPECT_FALSE(c.genSurfaceElementData({7}));
    EXPECT_NE(console.errors.find(std::string("\"") + k.name + "\" (ID=7)"), std::string::npos) << console.errors;
    EXPECT_NE(console.errors.find(k.kind), std::string::npos) << console.errors;
  }
}
