// The display mesh: nodes, element creation by MSH type, the id index, lookups, exterior
// lists, deep copies, merging of part meshes and the served element metrics.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <set>

#include "ExceptionHandler.h"
#include "FEDisplayHex.h"
#include "FEDisplayLine.h"
#include "FEDisplayMesh.h"
#include "FEDisplayTet.h"
#include "FEDisplayTri.h"
#include "Shape2MeshRegion.h"

using namespace kvMsh;

namespace {

// Nodes 0 .. n-1 along a helix, so that no two coincide.
void addNodes(FEDisplayMesh& mesh, unsigned n) {
  // The mesh accepts a node only under the id equal to its position, so numbering goes on from the
  // nodes already there.
  const unsigned first = static_cast<unsigned>(mesh.getNodes().size());
  for (unsigned i = 0; i < n; ++i) {
    const double t = 0.7 * (first + i);
    mesh.addNode(first + i, std::cos(t), std::sin(t), 0.1 * t);
  }
}

// Keeps the order of the list, so comparisons with the result also check the order in which the
// mesh hands elements out.
std::vector<unsigned> ids(const VecFEDisplayElems& list) {
  std::vector<unsigned> out;
  for (const FEDisplayElement* e : list) out.push_back(e->getId());
  return out;
}

std::vector<unsigned> ids(const VecFEDisplayNodes& list) {
  std::vector<unsigned> out;
  for (const FEDisplayNode* n : list) out.push_back(n->getId());
  return out;
}

}  // namespace

TEST(DisplayMesh, NewMeshNodesAndOrder) {
  FEDisplayMesh mesh;
  EXPECT_EQ(mesh.getId(), 0u);
  EXPECT_EQ(mesh.getName(), "noname");
  EXPECT_EQ(mesh.getDisplayScale(), 1.0);
  EXPECT_FALSE(mesh.hasMeshData());
  EXPECT_EQ(mesh.getNumAllElems(), 0u);
  EXPECT_EQ(mesh.getIntegerField(), 3);
  // With no nodes the answer is 0, the same as for a real node 0, so callers must check for nodes
  // first.
  EXPECT_EQ(mesh.getNearestNodeId(1, 2, 3), 0u);

  mesh.addNode(0, 1, 0, 0);
  mesh.addNode(1, std::vector<double>{0, 1, 0});
  // The source's own id 9 is not kept: the new node is numbered by its position, 2, while the
  // weight is copied. It lies on the same point as node 0, which sets up the tie below.
  FEDisplayNode source(9, 1, 0, 0);
  source.setWeight(1.0);
  mesh.addNode(2, &source);
  EXPECT_EQ(mesh.getNodes()[2]->getId(), 2u);
  EXPECT_EQ(mesh.getNodes()[2]->getWeight(), 1.0);
  // Equally near nodes: the first wins.
  EXPECT_EQ(mesh.getNearestNodeId(1, 0, 0.5), 0u);
  EXPECT_EQ(mesh.getNearestNodeId(0.1, 0.9, 0), 1u);
  // Ids are positions: anything else is refused and changes nothing.
  EXPECT_THROW(mesh.addNode(7, 0, 0, 0), Viraz::ExceptionHandler);
  // Id 1 is already taken; with three nodes present only 3 would be accepted.
  EXPECT_THROW(mesh.addNode(1, &source), Viraz::ExceptionHandler);
  // Adding by coordinate lists numbers the nodes from 0 and is therefore refused once the mesh has
  // nodes, even when the lists match in length.
  EXPECT_THROW(mesh.addNodesByXYZ({1}, {2}, {3}), Viraz::ExceptionHandler);
  EXPECT_EQ(mesh.getNodes().size(), 3u);
  FEDisplayMesh fresh;
  // Lists of unequal length are refused before any node is made; otherwise the next call would
  // find a mesh that is no longer empty and throw.
  EXPECT_THROW(fresh.addNodesByXYZ({1, 2}, {2}, {3, 4}), Viraz::ExceptionHandler);
  fresh.addNodesByXYZ({1, 2}, {3, 4}, {5, 6});
  std::vector<double> xs, ys, zs;
  fresh.getCoords(xs, ys, zs);
  EXPECT_EQ(zs, (std::vector<double>{5, 6}));
  EXPECT_EQ(fresh.getNodes()[1]->getId(), 1u);

  // Nodes a and b differ by 5e-7 in each coordinate, below the tolerance of 1e-6, so neither comes
  // before the other and an ordered set treats them as one.
  FEDisplayNode a(0, 1, 1, 1), b(1, 1 + 5e-7, 1 - 5e-7, 1 + 5e-7), c(2, 1, 0, 0), d(3, 0, 0, 0);
  const FEDisplayNodePtrLessThanLexicographic less;
  EXPECT_FALSE(less(&a, &b));
  EXPECT_FALSE(less(&b, &a));
  // The order runs downwards: x = 1 comes before x = 0.
  EXPECT_TRUE(less(&c, &d));
  EXPECT_FALSE(less(&d, &c));
  EXPECT_EQ(FEDisplayNodePtrLessThanLexicographic::getTolerance(), 1e-6);
  // The angle uses the full-precision pi.
  EXPECT_DOUBLE_EQ(angle3Vertices(&c, &d, mesh.getNodes()[1]), 90.0);
}

TEST(DisplayMesh, ElementsByTypeIndexAndLookups) {
  FEDisplayMesh mesh(4, "Part_4");
  // Twenty nodes are enough for the largest type in the table, the 20-node hexahedron.
  addNodes(mesh, 20);
  const VecFEDisplayNodes& n = mesh.getNodes();
  // Every MSH type of the table, filed by category with its higher-order nodes tagged.
  struct Row {
    int type;
    unsigned count;
    kvElementType kind;
    // Position of the first higher-order node, which is also the number of corners. For {9, 6,
    // kvElemFace, 3}, nodes 0 to 2 stay untagged and 3 to 5 get order tag 2. Where it equals
    // count, nothing is tagged.
    unsigned firstTagged;
  };
  const Row rows[] = {{1, 2, kvElemLine, 2},   {2, 3, kvElemFace, 3},   {3, 4, kvElemFace, 4},
                      {4, 4, kvElemVolume, 4}, {5, 8, kvElemVolume, 8}, {8, 3, kvElemLine, 2},
                      {9, 6, kvElemFace, 3},   {10, 9, kvElemFace, 4},  {11, 10, kvElemVolume, 4},
                      {15, 1, kvElemNode, 1},  {16, 8, kvElemFace, 4},  {17, 20, kvElemVolume, 8}};
  unsigned id = 100;
  for (const Row& r : rows) {
    // A new mesh for each row, because order tags stay on the nodes and would carry over to the
    // next type.
    FEDisplayMesh m;
    addNodes(m, 20);
    // The list may be longer than the type needs: only the first count nodes are used, and those
    // after them must stay untagged.
    FEDisplayElement* e = m.addElement(r.type, id, m.getNodes(), 0);
    ASSERT_NE(e, nullptr) << r.type;
    EXPECT_EQ(e->getTypeNumber(), r.type);
    EXPECT_EQ(e->getNumVertices(), static_cast<int>(r.count));
    EXPECT_EQ(m.getNumElems(r.kind), 1u) << r.type;
    EXPECT_EQ(m.getNumAllElems(), 1u);
    for (unsigned i = 0; i < 20; ++i)
      EXPECT_EQ(m.getNodes()[i]->getOrderTag(), i >= r.firstTagged && i < r.count ? 2 : 0)
          << r.type << " node " << i;
    EXPECT_EQ(m.getNodeIdsByElem(r.kind == kvElemFace ? kvElemFace : r.kind, id).size(), r.count);
    // A list that is too short is refused and creates nothing.
    VecFEDisplayNodes shortList(m.getNodes().begin(), m.getNodes().begin() + (r.count - 1));
    EXPECT_THROW(m.addElement(r.type, id + 1, shortList, 0), Viraz::ExceptionHandler) << r.type;
    EXPECT_EQ(m.getNumAllElems(), 1u);
  }
  // Types without an element class answer with null and file nothing, whereas a list that is too
  // short throws.
  for (int type : {0, 6, 7, 12, 13, 14, 18, -1}) EXPECT_EQ(mesh.addElement(type, 1, n, 0), nullptr);
  EXPECT_EQ(mesh.getNumAllElems(), 0u);

  // The node-id form resolves ids; an id beyond the node list is refused.
  EXPECT_THROW(mesh.addElement(2, 1, std::vector<unsigned>{0, 1, 20}, 0), Viraz::ExceptionHandler);
  mesh.addElement(1, 7, std::vector<unsigned>{0, 1}, 0);
  // Shares id 7 with the line before it. The index has a single entry per id across all kinds, so
  // the triangle displaces the line there, though both remain in their lists.
  FEDisplayElement* tri = mesh.addElement(2, 7, std::vector<unsigned>{2, 3, 4}, 3);
  EXPECT_EQ(tri->getPartition(), 3u);
  // The later element takes the id; the line is no longer found by it.
  EXPECT_EQ(mesh.getElemById(kvElemFace, 7), tri);
  // For this lookup shell and face mean the same; getNodeIdsByElem further down refuses shell.
  EXPECT_EQ(mesh.getElemById(kvElemShell, 7), tri);
  // An id that is present under another kind throws just like an unknown id.
  EXPECT_THROW(mesh.getElemById(kvElemLine, 7), Viraz::ExceptionHandler);
  EXPECT_THROW(mesh.getElemById(kvElemVolume, 7), Viraz::ExceptionHandler);
  EXPECT_THROW(mesh.getElemById(kvElemFace, 8), Viraz::ExceptionHandler);
  mesh.addElement(2, 8, std::vector<unsigned>{3, 4, 5}, 0);
  mesh.addElement(4, 9, std::vector<unsigned>{5, 6, 7, 8}, 0);
  EXPECT_EQ(ids(mesh.getAllElems()), (std::vector<unsigned>{9, 7, 8, 7}));
  // The triangles share nodes 3 and 4, which are returned once.
  EXPECT_EQ(ids(mesh.getNodesByElemIds(kvElemFace, {7, 8})), (std::vector<unsigned>{2, 3, 4, 5}));
  EXPECT_TRUE(mesh.getNodesByElemIds(kvElemFace, {}).empty());
  EXPECT_THROW(mesh.getNodesByElemIds(kvElemNode, {7}), Viraz::ExceptionHandler);
  EXPECT_THROW(mesh.getNodeIdsByElem(kvElemShell, 7), Viraz::ExceptionHandler);
  EXPECT_THROW(mesh.getNumElems(static_cast<kvElementType>(3)), Viraz::ExceptionHandler);
  VecFEDisplayElems out;
  EXPECT_THROW(mesh.getElementsByType(static_cast<kvElementType>(3), out), Viraz::ExceptionHandler);
  // Only edges and faces are kept as exterior elements, so there is no list of volumes to return.
  EXPECT_THROW(mesh.getExteriorElements(kvElemVolume, out), Viraz::ExceptionHandler);

  // An element made elsewhere is filed but not indexed.
  auto* extra = new FEDisplayTri(50);
  extra->setTypeNumber(2);
  extra->setNodes({n[0], n[1], n[2]});
  // Filed under shell, it lands in the face list, making three faces with 7 and 8. Nothing here
  // deletes it after it has been handed over.
  mesh.addElement(kvElemShell, extra);
  EXPECT_EQ(mesh.getNumElems(kvElemFace), 3u);
  EXPECT_THROW(mesh.getElemById(kvElemFace, 50), Viraz::ExceptionHandler);
  EXPECT_THROW(mesh.addElement(static_cast<kvElementType>(3), extra), Viraz::ExceptionHandler);
}

TEST(DisplayMesh, ExteriorListsFaceOfEdgeAndClear) {
  FEDisplayMesh mesh(3, "Part_3");
  addNodes(mesh, 6);
  mesh.addElement(2, 1, std::vector<unsigned>{0, 1, 2}, 0);
  mesh.addElement(2, 2, std::vector<unsigned>{2, 3, 4}, 0);
  // The edge runs against the direction in triangle 2; the search must match its two nodes in
  // either order.
  mesh.addElement(1, 3, std::vector<unsigned>{4, 3}, 0);
  mesh.addElement(1, 4, std::vector<unsigned>{4, 5}, 0);
  EXPECT_EQ(mesh.GetFaceElemByExteriorEdgeElemSlow(3), 2u);
  // 0 stands for no face found, which is why the elements of this test are numbered from 1.
  EXPECT_EQ(mesh.GetFaceElemByExteriorEdgeElemSlow(4), 0u);
  // Id 1 belongs to a triangle, and the search accepts edges only.
  EXPECT_THROW(mesh.GetFaceElemByExteriorEdgeElemSlow(1), Viraz::ExceptionHandler);

  // Exterior nodes are gathered from the exterior elements alone; the ordinary triangles and lines
  // contribute nothing.
  mesh.updateExteriorNodes();
  EXPECT_TRUE(mesh.getExteriorNodes().empty());
  // Given as 5, 0 but listed as 0, 5 after the update: the gathered nodes come out in ascending
  // order.
  mesh.addExteriorElement(1, 10, std::vector<unsigned>{5, 0}, 0);
  mesh.updateExteriorNodes();
  EXPECT_EQ(ids(mesh.getExteriorNodes()), (std::vector<unsigned>{0, 5}));
  mesh.addExteriorElement(9, 11, std::vector<unsigned>{0, 1, 2, 3, 4, 5}, 0);
  // A solid cannot be an exterior element; the answer is null, with no exception.
  EXPECT_EQ(mesh.addExteriorElement(4, 12, std::vector<unsigned>{0, 1, 2, 3}, 0), nullptr);
  EXPECT_EQ(mesh.getNodes()[4]->getOrderTag(), 2);
  Shape2MeshRegion region;
  // Setting the region also gathers the exterior nodes anew: the second-order face added above
  // shows up without a call to updateExteriorNodes. The mesh only keeps the pointer, as the region
  // is a local object.
  mesh.setS2mExteriorMesh(&region);
  EXPECT_EQ(mesh.getS2mExteriorMesh(), &region);
  EXPECT_EQ(ids(mesh.getExteriorNodes()), (std::vector<unsigned>{0, 1, 2, 3, 4, 5}));
  EXPECT_THROW(mesh.setS2mExteriorMesh(nullptr), Viraz::ExceptionHandler);
  VecFEDisplayElems edges, faces;
  mesh.getExteriorElements(kvElemLine, edges);
  mesh.getExteriorElements(kvElemShell, faces);
  EXPECT_EQ(ids(edges), (std::vector<unsigned>{10}));
  EXPECT_EQ(ids(faces), (std::vector<unsigned>{11}));
  EXPECT_THROW(mesh.addExteriorNode(6u), Viraz::ExceptionHandler);
  // Adding by hand does not look for duplicates: node 2 is already listed, and the count goes from
  // six to seven.
  mesh.addExteriorNode(2u);
  EXPECT_EQ(mesh.getExteriorNodes().size(), 7u);

  // Replaces the seven entries, duplicate included, by the mesh's six nodes in their own order.
  EXPECT_TRUE(mesh.buildSTLSurfaceMesh());
  EXPECT_EQ(mesh.getExteriorNodes(), mesh.getNodes());
  mesh.setDisplayScale(4.0);
  // Clearing removes the contents and resets the scale to 1, but name, id and the region pointer
  // stay, so the mesh can be filled again under the same identity.
  mesh.clear();
  EXPECT_EQ(mesh.getName(), "Part_3");
  EXPECT_EQ(mesh.getId(), 3u);
  EXPECT_EQ(mesh.getDisplayScale(), 1.0);
  EXPECT_EQ(mesh.getS2mExteriorMesh(), &region);
  EXPECT_FALSE(mesh.hasMeshData());
  EXPECT_TRUE(mesh.getExteriorNodes().empty());
  // The vector still holds face 11 from the earlier call; the getter must empty it and not append.
  mesh.getExteriorElements(kvElemFace, faces);
  EXPECT_TRUE(faces.empty());
  // A mesh without data has no surface to build, which is an error and not a false.
  EXPECT_THROW(mesh.buildSTLSurfaceMesh(), Viraz::ExceptionHandler);
}

TEST(DisplayMesh, CopiesAreDeepAndEqual) {
  auto mesh = std::make_unique<FEDisplayMesh>(2, "Part_2");
  addNodes(*mesh, 10);
  mesh->addElement(11, 5, std::vector<unsigned>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1)
      ->setSubdomainId(6);
  mesh->addElement(2, 6, std::vector<unsigned>{0, 1, 2}, 0)->getMetrics().aspectRatio = 2.5;
  // Uses the same id as the inner triangle. The lookup of face 6 in the copy must still find the
  // inner one, recognisable by its aspect ratio of 2.5.
  mesh->addExteriorElement(2, 6, std::vector<unsigned>{0, 1, 2}, 0);
  mesh->updateExteriorNodes();
  mesh->getNodes()[3]->setVisibility(0);
  mesh->setElemDataMinMax(DisplayAspectRatio, 1, 2);
  FEDisplayMesh copy(*mesh);
  // Equality goes by contents, since the next line shows that the nodes are different objects.
  EXPECT_TRUE(copy == *mesh);
  EXPECT_NE(copy.getNodes()[0], mesh->getNodes()[0]);
  FEDisplayMesh assigned;
  assigned = copy;
  EXPECT_TRUE(assigned == *mesh);
  // From here on, any pointer that a copy still shared with the source would dangle.
  mesh.reset();  // the copies own what they hold
  FEDisplayElement* tet = copy.getAllElems()[0];
  EXPECT_EQ(tet->getSubdomainId(), 6u);
  EXPECT_EQ(tet->getPartition(), 1u);
  // The element's vertices must be the copy's own nodes, so copying has to redirect each pointer
  // and not just duplicate the element.
  EXPECT_EQ(tet->getVertex(9), copy.getNodes()[9]);
  EXPECT_EQ(copy.getNodes()[9]->getOrderTag(), 2);
  EXPECT_EQ(copy.getNodes()[3]->getVisibility(), 0);
  EXPECT_EQ(copy.getElemById(kvElemFace, 6)->getMetrics().aspectRatio, 2.5);
  EXPECT_EQ(ids(copy.getExteriorNodes()), (std::vector<unsigned>{0, 1, 2}));
  // The exterior list points into the copy's node list and holds no second set of nodes.
  EXPECT_EQ(copy.getExteriorNodes()[0], copy.getNodes()[0]);
  EXPECT_TRUE(copy.hasMeshSolution(DisplayAspectRatio));
  FEDisplayMesh other(*&assigned);
  // The name takes part in the comparison, so this change alone makes the meshes unequal.
  other.setName("x");
  EXPECT_FALSE(other == assigned);
}

TEST(DisplayMesh, MergingShiftsIdsAndKeepsSubdomains) {
  FEDisplayMesh target(0, "group");
  FEDisplayMesh plain;
  // The target has to be marked as a consolidation mesh first; a null target is refused as well.
  EXPECT_THROW(plain.extractMeshDataToConsolidation(&target), Viraz::ExceptionHandler);
  target.setConsolidation(true);
  EXPECT_THROW(plain.extractMeshDataToConsolidation(nullptr), Viraz::ExceptionHandler);

  FEDisplayMesh a, b;
  // Both parts use the same node and element ids, so without shifting they would collide in the
  // target.
  for (FEDisplayMesh* m : {&a, &b}) {
    addNodes(*m, 6);
    m->addElement(4, 0, std::vector<unsigned>{0, 1, 2, 3}, 0);
    m->addExteriorElement(2, 0, std::vector<unsigned>{0, 1, 2}, 0);
    m->addExteriorNode(4u);
  }
  b.getAllElems()[0]->setSubdomainId(8);
  b.setStl3d(true);
  ASSERT_TRUE(a.extractMeshDataToConsolidation(&target));
  ASSERT_TRUE(b.extractMeshDataToConsolidation(&target));
  EXPECT_EQ(target.getNodes().size(), 12u);
  EXPECT_EQ(ids(target.getNodes()).back(), 11u);
  const VecFEDisplayElems all = target.getAllElems();
  ASSERT_EQ(all.size(), 2u);
  // The second part's cell 0 moves past the ids already used and becomes 1, and its nodes 0 to 3
  // move by the six nodes of the first part.
  EXPECT_EQ(all[1]->getId(), 1u);
  EXPECT_EQ(all[1]->getNodeIds(), (std::vector<unsigned>{6, 7, 8, 9}));
  EXPECT_EQ(all[1]->getSubdomainId(), 8u);
  EXPECT_EQ(target.getNodeIdsByElem(kvElemVolume, 1), (std::vector<unsigned>{6, 7, 8, 9}));
  // Exterior nodes shift by the target's node count, not its exterior count.
  EXPECT_EQ(ids(target.getExteriorNodes()), (std::vector<unsigned>{4, 10}));
  VecFEDisplayElems faces;
  target.getExteriorElements(kvElemFace, faces);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_EQ(faces[1]->getNodeIds(), (std::vector<unsigned>{6, 7, 8}));
  // One part with the flag is enough to set it on the target.
  EXPECT_TRUE(target.isStl3d());

  // The element offset counts every list of the target.
  FEDisplayMesh surface;
  addNodes(surface, 4);
  // Ten triangles and two lines take ids 0 to 11, so the next part's cell 0 must become 12.
  // Counting volumes alone would give it 0 again.
  for (unsigned i = 0; i < 10; ++i) surface.addElement(2, i, std::vector<unsigned>{0, 1, 2}, 0);
  surface.addElement(1, 10, std::vector<unsigned>{0, 1}, 0);
  surface.addElement(1, 11, std::vector<unsigned>{1, 2}, 0);
  FEDisplayMesh second(0, "second");
  second.setConsolidation(true);
  surface.extractMeshDataToConsolidation(&second);
  a.extractMeshDataToConsolidation(&second);
  EXPECT_EQ(second.getAllElems()[0]->getId(), 12u);

  // Part meshes number their boundary faces and their cells from one counter, boundary first
  // (a block of two tetrahedra: faces 0 to 5, cells 6 and 7; one tetrahedron: faces 0 to 3,
  // cell 4). Every merged element keeps an id of its own and is found by it.
  FEDisplayMesh block, single, group(0, "group");
  group.setConsolidation(true);
  addNodes(block, 5);
  // Two tetrahedra have eight faces; the shared one, {0, 2, 3}, is inner, which leaves these six.
  const std::vector<std::vector<unsigned>> blockFaces{{0, 2, 1}, {0, 1, 3}, {1, 2, 3},
                                                      {0, 4, 2}, {0, 3, 4}, {2, 4, 3}};
  for (unsigned i = 0; i < 6; ++i) block.addExteriorElement(2, i, blockFaces[i], 0);
  block.addElement(4, 6, std::vector<unsigned>{0, 1, 2, 3}, 0);
  block.addElement(4, 7, std::vector<unsigned>{0, 2, 4, 3}, 0);
  addNodes(single, 4);
  for (unsigned i = 0; i < 4; ++i)
    single.addExteriorElement(2, i, std::vector<unsigned>{i, (i + 1) % 4, (i + 2) % 4}, 0);
  single.addElement(4, 4, std::vector<unsigned>{0, 1, 2, 3}, 0);
  // The block goes in twice, so even a part with identical ids must receive new ones. That makes 2
  // + 1 + 2 cells and 6 + 4 + 6 boundary faces.
  for (const FEDisplayMesh* part : {&block, &single, &block})
    ASSERT_TRUE(part->extractMeshDataToConsolidation(&group));
  // Filled by the cells and then by the boundary faces, so an id may occur only once across both.
  std::set<unsigned> seen;
  const VecFEDisplayElems cells = group.getAllElems();
  ASSERT_EQ(cells.size(), 5u);
  for (const FEDisplayElement* cell : cells) {
    EXPECT_TRUE(seen.insert(cell->getId()).second) << "id " << cell->getId() << " twice";
    // Finding the cell's own nodes under its id proves that the index was shifted together with
    // the element.
    EXPECT_EQ(group.getNodeIdsByElem(kvElemVolume, cell->getId()), cell->getNodeIds());
  }
  VecFEDisplayElems boundary;
  group.getExteriorElements(kvElemFace, boundary);
  ASSERT_EQ(boundary.size(), 16u);
  for (const FEDisplayElement* face : boundary)
    EXPECT_TRUE(seen.insert(face->getId()).second) << "id " << face->getId() << " twice";
  // The first part merged keeps its own ids.
  EXPECT_EQ(ids(cells).front(), 6u);
  // Ids that would run past 32 bits are refused before anything is copied.
  FEDisplayMesh high(0, "high"), late;
  high.setConsolidation(true);
  addNodes(high, 1);
  // The largest 32-bit value is 4294967295, and adding 9 to this id already exceeds it.
  high.addElement(15, 4294967290u, std::vector<unsigned>{0}, 1);
  addNodes(late, 1);
  late.addElement(15, 9, std::vector<unsigned>{0}, 1);
  EXPECT_THROW(late.extractMeshDataToConsolidation(&high), Viraz::ExceptionHandler);
  EXPECT_THROW(late.extractParticlesToConsolidation(&high), Viraz::ExceptionHandler);
  // Still one node and one element: both refusals came before the target was touched.
  EXPECT_EQ(high.getNodes().size(), 1u);
  EXPECT_EQ(high.getNumAllElems(), 1u);

  // Particles: nodes and points only.
  FEDisplayMesh particles, cloud(0, "cloud");
  cloud.setConsolidation(true);
  addNodes(particles, 3);
  for (unsigned i = 0; i < 3; ++i) particles.addElement(15, i, std::vector<unsigned>{i}, 1);
  // This triangle and the exterior node below are there to be left behind.
  particles.addElement(2, 3, std::vector<unsigned>{0, 1, 2}, 0);
  particles.addExteriorNode(1u);
  // The cloud already has two nodes but no elements, so the points keep their ids while their
  // nodes move by two: point 2 refers to node 4.
  addNodes(cloud, 2);
  ASSERT_TRUE(particles.extractParticlesToConsolidation(&cloud));
  EXPECT_EQ(cloud.getNodes().size(), 5u);
  EXPECT_EQ(cloud.getNumElems(kvElemNode), 3u);
  EXPECT_EQ(cloud.getNumElems(kvElemFace), 0u);
  EXPECT_TRUE(cloud.getExteriorNodes().empty());
  EXPECT_EQ(cloud.getNodeIdsByElem(kvElemNode, 2), (std::vector<unsigned>{4}));
}

TEST(DisplayMesh, ServedMetricsAndRanges) {
  FEDisplayMesh mesh;
  // Element and subdomain ids need no computing and are served even by an empty mesh; a measure
  // counts as present only after its range has been recorded.
  EXPECT_TRUE(mesh.hasMeshSolution(DisplayElementId));
  EXPECT_TRUE(mesh.hasMeshSolution(DisplaySubdomainId));
  EXPECT_FALSE(mesh.hasMeshSolution(DisplayElementQuality));
  std::vector<int> types;
  std::vector<double> values;
  // Preset so that the check shows it being overwritten. Without elements the range comes back
  // inverted, minimum above maximum.
  kvRst::PairMinMax range(-7, 7);
  ASSERT_TRUE(mesh.fetch_mesh_metrics(DisplayElementId, types, values, range));
  EXPECT_EQ(range.first, std::numeric_limits<double>::max());
  EXPECT_EQ(range.second, -std::numeric_limits<double>::max());

  FEDisplayMesh m;
  addNodes(m, 5);
  m.addElement(2, 2, std::vector<unsigned>{0, 1, 2}, 0)->getMetrics().skewness = 0.5;
  m.addElement(4, 4, std::vector<unsigned>{0, 1, 2, 3}, 0)->setSubdomainId(3);
  m.addElement(4, 9, std::vector<unsigned>{1, 2, 3, 4}, 0)->getMetrics().skewness = 0.25;
  m.addElement(1, 11, std::vector<unsigned>{0, 4}, 0);
  ASSERT_TRUE(m.fetch_mesh_metrics(DisplayElementId, types, values, range));
  EXPECT_EQ(types, (std::vector<int>{4, 4, 2, 1}));
  EXPECT_EQ(values, (std::vector<double>{4, 9, 2, 11}));
  EXPECT_EQ(range, kvRst::PairMinMax(2, 11));
  // The range of ids is kept from the first request: id 40 appears among the five values, while
  // the range stays at 2 to 11.
  m.addElement(1, 40, std::vector<unsigned>{0, 3}, 0);
  range = {};
  m.fetch_mesh_metrics(DisplayElementId, types, values, range);
  EXPECT_EQ(range, kvRst::PairMinMax(2, 11));
  EXPECT_EQ(values.size(), 5u);
  m.fetch_mesh_metrics(DisplaySubdomainId, types, values, range);
  EXPECT_EQ(range, kvRst::PairMinMax(0, 3));

  range = kvRst::PairMinMax(-1, -1);
  m.fetch_mesh_metrics(DisplaySkewness, types, values, range);
  // Lines have no skewness and are left out, so three values remain: the two tetrahedra, then the
  // triangle.
  EXPECT_EQ(values, (std::vector<double>{0, 0.25, 0.5}));
  // No range has been recorded for skewness yet, so the caller's pair is left as it was.
  EXPECT_EQ(range, kvRst::PairMinMax(-1, -1));
  m.setElemDataMinMax(DisplaySkewness, 0, 1);
  // A second call replaces the recorded range and does not widen it; merged with the first it
  // would be 0 to 5.
  m.setElemDataMinMax(DisplaySkewness, 2, 5);
  m.fetch_mesh_metrics(DisplaySkewness, types, values, range);
  EXPECT_EQ(range, kvRst::PairMinMax(2, 5));
  EXPECT_TRUE(m.hasMeshSolution(DisplaySkewness));
  for (int style : {7, 11, 12, 0, 13})
    EXPECT_THROW(m.fetch_mesh_metrics(static_cast<MeshDisplayStyle>(style), types, values, range),
                 Viraz::ExceptionHandler);
  // Clearing also drops the recorded ranges, and with them the claim that the measure is present.
  m.clear();
  EXPECT_FALSE(m.hasMeshSolution(DisplaySkewness));
}

// The consolidation mesh is cleared and filled anew whenever the parts are meshed again. The
// measures its mesh group stores on the new elements are 0 until computed, and the element
// ids are others: a range kept from the earlier contents would have the group serve those
// zeros, and colour the ids, by a range of elements that are gone.
TEST(DisplayMesh, RebuiltConsolidationServesNoRangeOfItsEarlierContents) {
  FEDisplayMesh part;
  addNodes(part, 4);
  part.addElement(4, 0, std::vector<unsigned>{0, 1, 2, 3}, 0);
  FEDisplayMesh consolidated;
  consolidated.setConsolidation(true);
  ASSERT_TRUE(part.extractMeshDataToConsolidation(&consolidated));
  std::vector<int> types;
  std::vector<double> values;
  kvRst::PairMinMax range;
  // The mesh group's round: every element's measure stored, the range recorded.
  for (FEDisplayElement* e : consolidated.getAllElems())
    e->getMetrics().elementQuality = e->calElemQuality();
  consolidated.setElemDataMinMax(DisplayElementQuality, 0.5, 0.5);
  // Requesting the ids here makes the mesh keep the range 0 to 0 of its single cell, which must
  // not survive the rebuild.
  ASSERT_TRUE(consolidated.fetch_mesh_metrics(DisplayElementId, types, values, range));
  EXPECT_EQ(range, kvRst::PairMinMax(0, 0));

  FEDisplayMesh remeshed;
  addNodes(remeshed, 6);
  // Ids 3 and 8 lie outside the earlier range, so a leftover range would be noticed.
  remeshed.addElement(4, 3, std::vector<unsigned>{0, 1, 2, 3}, 0);
  remeshed.addElement(4, 8, std::vector<unsigned>{2, 3, 4, 5}, 0);
  // Clearing must come before the merge: otherwise the old cell would stay and the new ids would
  // be shifted past it. The consolidation mark has to survive, as the merge throws without it.
  consolidated.clear();
  ASSERT_TRUE(remeshed.extractMeshDataToConsolidation(&consolidated));
  for (MeshDisplayStyle style : {DisplayElementQuality, DisplayAspectRatio, DisplayJacobianRatio,
                                 DisplayJacobianRatioCorner, DisplayParallelDeviation,
                                 DisplayMaxCornerAngle, DisplaySkewness})
    EXPECT_FALSE(consolidated.hasMeshSolution(style)) << style;
  ASSERT_TRUE(consolidated.fetch_mesh_metrics(DisplayElementId, types, values, range));
  EXPECT_EQ(values, (std::vector<double>{3, 8}));
  EXPECT_EQ(range, kvRst::PairMinMax(3, 8));
}
