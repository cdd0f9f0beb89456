// The hexahedral block as the image of the unit cube: points of parameters and parameters of
// points, on a straight box, a mesh hexahedron and a curved block.

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeArcOfCircle.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <random>

#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHBlock.h"
#include "tests/MeshVaultFixtures.h"

namespace {

bool blockOf(const TopoDS_Shape& solid, KMESHBlock& block) {
  TopExp_Explorer sh(solid, TopAbs_SHELL);
  if (!sh.More()) return false;
  KMESHBlock::TShapeMap map;
  return KMESHBlock::find_block_shapes(TopoDS::Shell(sh.Current()), TopoDS_Vertex(),
                                       TopoDS_Vertex(), map) &&
         map.Extent() == 27 && block.restore_block_shapes(map);
}

}  // namespace

TEST(BlockParams, UnitCubeIsTheIdentity) {
  KMESHBlock block;
  ASSERT_TRUE(blockOf(BRepPrimAPI_MakeBox(1., 1., 1.).Shape(), block));
  std::mt19937 random(3);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int i = 0; i < 20; ++i) {
    const gp_XYZ p(unit(random), unit(random), unit(random));
    gp_XYZ q;
    ASSERT_TRUE(block.get_shell_point(p, q));
    EXPECT_LT((q - p).Modulus(), 1e-12);
  }
  gp_XYZ q;
  block.get_shell_point(gp_XYZ(1, 0, 0), q);
  EXPECT_TRUE(q.IsEqual(block.vertex_point(KMESHBlock::ID_V100), 1e-15));

  gp_XYZ params;
  EXPECT_TRUE(block.calculate_coefficients(gp_Pnt(0.3, 0.6, 0), params, KMESHBlock::ID_Fxy0));
  EXPECT_EQ(params.Z(), 0.0) << "exactly on the face";
  EXPECT_NEAR(params.X(), 0.3, 1e-6);
  EXPECT_NEAR(params.Y(), 0.6, 1e-6);
  EXPECT_TRUE(block.calculate_coefficients(gp_Pnt(9, 9, 9), params, KMESHBlock::ID_V001));
  EXPECT_TRUE(params.IsEqual(gp_XYZ(0, 0, 1), 0));
  EXPECT_TRUE(block.calculate_coefficients(gp_Pnt(0.25, 0, 0), params, KMESHBlock::ID_Ex00));
  EXPECT_NEAR(params.X(), 0.25, 1e-9);
  EXPECT_FALSE(KMESHBlock::get_vertex_coeff(9, params));
  EXPECT_FALSE(block.get_edge_coeff(21, 0.5, params));

  // The class-level blend of 27 sub-shape points of the unit cube gives the parameters back.
  std::vector<gp_XYZ> points(26);
  EXPECT_FALSE(KMESHBlock::get_shell_point(gp_XYZ(0.2, 0.3, 0.4), points, q));
  const gp_XYZ p(0.2, 0.3, 0.4);
  points.assign(27, gp_XYZ());
  for (int id = 1; id <= 26; ++id) {
    const gp_XYZ& s = KMESHBlock::get_shape_param(id);
    points[std::size_t(id)] = gp_XYZ(s.X() < 0 ? 0 : s.X() > 0 ? 1 : p.X(),
                                     s.Y() < 0 ? 0 : s.Y() > 0 ? 1 : p.Y(),
                                     s.Z() < 0 ? 0 : s.Z() > 0 ? 1 : p.Z());
  }
  ASSERT_TRUE(KMESHBlock::get_shell_point(p, points, q));
  EXPECT_LT((q - p).Modulus(), 1e-15);

  gp_XYZ out;
  const double before = block.get_best_square_distance();
  EXPECT_FALSE(block.store_better_result(gp_XYZ(0.5, 0.5, 0.5), out, before));
}

TEST(BlockParams, CurvedBlockAndMeshHexahedronMapAndInvert) {
  // A quarter of a thick tube: two cylindrical faces, four flat ones.
  const TopoDS_Shape outer = BRepPrimAPI_MakeCylinder(3., 2., M_PI / 2).Shape();
  const TopoDS_Shape inner = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp_Dir(0, 0, 1)), 2., 4.).Shape();
  const TopoDS_Shape sector = BRepAlgoAPI_Cut(outer, inner).Shape();
  KMESHBlock curved;
  ASSERT_TRUE(blockOf(sector, curved));

  KMDataMeshHub storage;
  std::vector<const KMDataMeshNode*> h;
  const double skew[8][3] = {{0, 0, 0}, {2, 0, 0.3}, {2.2, 1.8, 0}, {0, 2, 0},
                             {0.1, 0, 2}, {2, 0.2, 2.1}, {2, 2, 2}, {-0.2, 2, 1.9}};
  for (const auto& c : skew) h.push_back(storage.add_node(c[0], c[1], c[2]));
  // The data mesh's forward order runs the bottom face clockwise from above.
  const KMDataVolume* hex = storage.add_volume(h[0], h[3], h[2], h[1], h[4], h[7], h[6], h[5]);
  KMESHBlock meshBlock;
  std::vector<const KMDataMeshNode*> nodes;
  ASSERT_TRUE(meshBlock.restore_mesh_block(hex, 0, 4, nodes));

  std::mt19937 random(11);
  std::uniform_real_distribution<double> unit(0.02, 0.98);
  for (KMESHBlock* block : {&curved, &meshBlock}) {
    block->set_tolerance_value(1e-9);
    for (int i = 0; i < 25; ++i) {
      const gp_XYZ p(unit(random), unit(random), unit(random));
      gp_XYZ q, back;
      block->get_shell_point(p, q);
      ASSERT_TRUE(block->calculate_coefficients(gp_Pnt(q), back, KMESHBlock::ID_Shell));
      gp_XYZ again;
      block->get_shell_point(back, again);
      EXPECT_LT((again - q).Modulus(), 1e-6) << (block == &curved ? "curved " : "hexahedron ") << i;
      EXPECT_LT((back - p).Modulus(), 1e-6) << (block == &curved ? "curved " : "hexahedron ") << i;
    }
    // Points of the faces are found with the face's axis fixed.
    for (int face = KMESHBlock::ID_Fxy0; face <= KMESHBlock::ID_F1yz; ++face) {
      gp_XYZ p(unit(random), unit(random), unit(random));
      const gp_XYZ& s = KMESHBlock::get_shape_param(face);
      for (int j = 1; j <= 3; ++j)
        if (s.Coord(j) != 0) p.SetCoord(j, s.Coord(j) > 0 ? 1 : 0);
      gp_XYZ q, back;
      block->get_shell_point(p, q);
      ASSERT_TRUE(block->calculate_coefficients(gp_Pnt(q), back, face));
      EXPECT_LT((back - p).Modulus(), 1e-6) << face;
    }
  }
  // An edge of a mesh hexahedron has no curve: the point's place along the straight edge.
  gp_XYZ onEdge;
  EXPECT_TRUE(meshBlock.calculate_coefficients(gp_Pnt(1, 0, 0.15), onEdge, KMESHBlock::ID_Ex00));
  EXPECT_NEAR(onEdge.X(), 0.5, 1e-9);
}

// A 2 x 1 x 1.5 box whose face x = 2 bulges out to x = 2.3: the prism of a rectangle with its
// side x = 2 replaced by the arc through (2, 0), (2.3, 0.5) and (2, 1).
TEST(BlockParams, BoxWithABentFaceMapsAndInvertsToTheLimit) {
  const TopoDS_Edge arc =
      BRepBuilderAPI_MakeEdge(GC_MakeArcOfCircle(gp_Pnt(2, 0, 0), gp_Pnt(2.3, 0.5, 0), gp_Pnt(2, 1, 0)).Value());
  const TopoDS_Wire base = BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(2, 0, 0)), arc,
                                                   BRepBuilderAPI_MakeEdge(gp_Pnt(2, 1, 0), gp_Pnt(0, 1, 0)),
                                                   BRepBuilderAPI_MakeEdge(gp_Pnt(0, 1, 0), gp_Pnt(0, 0, 0)));
  const TopoDS_Shape solid = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(base), gp_Vec(0, 0, 1.5)).Shape();
  TopExp_Explorer sh(solid, TopAbs_SHELL);
  ASSERT_TRUE(sh.More());
  KMESHBlock::TShapeMap map;
  ASSERT_TRUE(KMESHBlock::find_block_shapes(TopoDS::Shell(sh.Current()), TopoDS_Vertex(), TopoDS_Vertex(), map));
  ASSERT_EQ(map.Extent(), 27);
  KMESHBlock block;
  ASSERT_TRUE(block.restore_block_shapes(map));

  // Every sub-shape sits where its id says: the vertices at the box's corners, the middle of
  // each edge on the sides its id fixes (the two arcs, ids 14 and 16, at x = 2.3), and the
  // point of block parameters at each corner and edge middle is that corner or edge point.
  const gp_XYZ size(2, 1, 1.5);
  auto corner = [&](const gp_XYZ& s) {
    return gp_XYZ(s.X() > 0 ? size.X() : 0, s.Y() > 0 ? size.Y() : 0, s.Z() > 0 ? size.Z() : 0);
  };
  for (int id = KMESHBlock::ID_V000; id <= KMESHBlock::ID_V111; ++id) {
    const gp_XYZ at = BRep_Tool::Pnt(TopoDS::Vertex(map(id))).XYZ();
    EXPECT_TRUE(at.IsEqual(corner(KMESHBlock::get_shape_param(id)), 1e-12)) << id;
    gp_XYZ params, q;
    ASSERT_TRUE(KMESHBlock::get_vertex_coeff(id, params));
    block.get_shell_point(params, q);
    EXPECT_TRUE(q.IsEqual(at, 1e-14)) << id;
  }
  for (int id = KMESHBlock::ID_Ex00; id <= KMESHBlock::ID_E11z; ++id) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(map(id)));
    const gp_XYZ middle = curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter())).XYZ();
    gp_XYZ expected = corner(KMESHBlock::get_shape_param(id));
    const int axis = KMESHBlock::get_coord_index(id);
    expected.SetCoord(axis, 0.5 * size.Coord(axis));
    if (id == KMESHBlock::ID_E1y0 || id == KMESHBlock::ID_E1y1) expected.SetX(2.3);
    EXPECT_TRUE(middle.IsEqual(expected, 1e-12)) << id;
    std::vector<int> ends;
    KMESHBlock::get_vertexIds_of_edge(id, ends);
    TopoDS_Vertex a, b;
    TopExp::Vertices(TopoDS::Edge(map(id)), a, b);
    EXPECT_TRUE((a.IsSame(map(ends[0])) && b.IsSame(map(ends[1]))) || (a.IsSame(map(ends[1])) && b.IsSame(map(ends[0]))))
        << id;
    gp_XYZ params = KMESHBlock::get_shape_param(id), q;
    for (int j = 1; j <= 3; ++j) params.SetCoord(j, params.Coord(j) > 0 ? 1 : params.Coord(j) < 0 ? 0 : 0.5);
    block.get_shell_point(params, q);
    EXPECT_TRUE(q.IsEqual(expected, 1e-12)) << id;
  }

  // Points of given parameters give those parameters back, in the block, on each face (its
  // axis held exactly) and on each edge.
  block.set_tolerance_value(1e-10);
  std::mt19937 random(17);
  std::uniform_real_distribution<double> unit(0.01, 0.99);
  for (int shape = KMESHBlock::ID_Ex00; shape <= KMESHBlock::ID_Shell; ++shape) {
    const gp_XYZ& s = KMESHBlock::get_shape_param(shape);
    for (int i = 0; i < (shape == KMESHBlock::ID_Shell ? 40 : 6); ++i) {
      gp_XYZ p(unit(random), unit(random), unit(random));
      for (int j = 1; j <= 3; ++j)
        if (s.Coord(j) != 0) p.SetCoord(j, s.Coord(j) > 0 ? 1 : 0);
      gp_XYZ q, back;
      block.get_shell_point(p, q);
      ASSERT_TRUE(block.calculate_coefficients(gp_Pnt(q), back, shape)) << shape;
      EXPECT_LT((back - p).Modulus(), 1e-9) << shape << " at " << p.X() << " " << p.Y() << " " << p.Z();
      for (int j = 1; j <= 3; ++j)
        if (s.Coord(j) != 0) {
          EXPECT_EQ(back.Coord(j), p.Coord(j)) << shape;
        }
    }
  }
}
