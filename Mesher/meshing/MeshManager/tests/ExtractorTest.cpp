// Nodes on shapes and the solver's surfaces covered by node sets.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRep_Tool.hxx>
#include <gp_Pnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <set>
#include <vector>

#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshDataExtractor.h"

using namespace kvMsh;

// The nodes lie on both sides of the tolerance: a limit below 0.15 would lose node 3, and one of
// 0.3 or more would let node 4 in.
TEST(MeshDataExtraction, NodesNearASolidWithinAHundredthOfItsDiagonal) {
  // A 10 x 10 x 10 box: its diagonal is about 17.3, so nodes up to about 0.17 outside count.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(10.0, 10.0, 10.0).Shape();
  KorvanMesh part;
  KMESHDataMesh* dm = part.kmesh->get_data_mesh();
  dm->add_node_and_id(5, 5, 5, 1);     // inside
  dm->add_node_and_id(10.1, 5, 5, 2);  // 0.1 outside
  dm->add_node_and_id(5, 5, 10.15, 3); // 0.15 outside
  dm->add_node_and_id(5, 10.3, 5, 4);  // 0.3 outside
  dm->add_node_and_id(20, 20, 20, 5);  // far
  const MeshDataExtractor extractor(part.kmesh);
  EXPECT_EQ(extractor.get_volume_nodes(TopoDS::Solid(TopExp_Explorer(box, TopAbs_SOLID).Current())),
            (std::set<int>{1, 2, 3}));
  TopTools_IndexedMapOfShape vertices;
  TopExp::MapShapes(box, TopAbs_VERTEX, vertices);
  // Added only after the volume query, since a node on a corner of the box would belong in that
  // set too. The extractor already exists by now, so the vertex query has to see nodes added after
  // its construction.
  dm->add_node_and_id(0, 0, 0, 6);
  int origin = 0;
  // The map counts from 1, which leaves 0 free to mean that no corner was found.
  for (int i = 1; i <= vertices.Extent(); ++i)
    if (BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).Distance(gp_Pnt(0, 0, 0)) == 0.0) origin = i;
  ASSERT_GT(origin, 0);
  EXPECT_EQ(extractor.get_vertex_nodes(TopoDS::Vertex(vertices(origin))), std::set<int>{6});
  EXPECT_TRUE(extractor.get_element_nodes(77).empty());
}

TEST(MeshDataExtraction, EveryCoveredFaceOfATetrahedron) {
  KorvanMesh part;
  KMESHDataMesh* dm = part.kmesh->get_data_mesh();
  dm->add_node_and_id(0, 0, 0, 1);
  dm->add_node_and_id(1, 0, 0, 2);
  dm->add_node_and_id(0, 1, 0, 3);
  dm->add_node_and_id(0, 0, 1, 4);
  dm->add_volume_and_id(1, 3, 2, 4, 17);
  dm->add_face_and_id(1, 2, 3, 18);
  const MeshDataExtractor extractor(part.kmesh);
  struct Case {
    std::set<unsigned long> nodes;
    // Pairs of element id plus the offset passed in, here 17 + 1000 = 1017, and a face number. As
    // a vector it also fixes the order: all four nodes give face 2 before face 1.
    std::vector<std::pair<unsigned long, unsigned short>> expected;
  };
  // Local nodes of the tetrahedron: 0 -> 1, 1 -> 3, 2 -> 2, 3 -> 4.
  for (const Case& c : {Case{{1, 3, 4}, {{1017, 1}}},           // corners 0, 1, 3
                        Case{{1, 2, 3}, {{1017, 2}}},           // corners 0, 1, 2
                        Case{{1, 2, 3, 4}, {{1017, 2}, {1017, 1}, {1017, 3}, {1017, 4}}},
                        Case{{}, {}}}) {
    EXPECT_EQ(extractor.getSurfacesByVolFaceData(c.nodes, 1000), c.expected);
  }
  // Nodes 1, 2 and 3 also cover a side of volume 17, yet the shell query must give face 18 alone.
  EXPECT_EQ(extractor.getSurfacesByShellFaceData({1, 2, 3}, 1000),
            (std::vector<std::pair<unsigned long, unsigned short>>{{1018, 1}}));
}
