// Mesh patterns: pattern text, the border analysis, application to a face and to a block, the
// mesh made from the result, and learning a pattern back from that mesh.

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <Bnd_Box2d.hxx>
#include <BRep_Tool.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHBlock.h"
#include "KMESHCharacteristics.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"

// Small hand-written patterns are carried through loading, applying and building, and the
// resulting meshes are checked by counting links, faces and nodes and by the turn of their
// elements. The order of calls is fixed: a pattern is filled by Load, placed on a shape or on mesh
// elements by apply_nodes_computation, and only then turned into elements by build_mesh. Each mesh
// comes from the shared creator under an id of its own and is held by a unique_ptr, while the data
// mesh pointer taken from it is borrowed. Expected numbers follow from the grid sizes, so changing
// a pattern text means recounting them.
typedef KMESHCharacteristics P;

namespace {

// The static counter lives across all tests of the process, so every call yields a different id
// and two meshes made here never ask the creator for the same one.
int newStudy() {
  static int next = 520000;
  return next++;
}

/// A 2 by 2 quadrangle pattern on the unit square, corners as key points.
std::string grid2d() {
  // Points are written row by row, so point (i, j) has index 3 * j + i and the centre is point 4.
  // Tests rely on that index, and on the exact text of the key point line, which one of them
  // replaces.
  std::ostringstream s;
  s << "9\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) s << 0.5 * i << " " << 0.5 * j << "\n";
  // The four corners in counter-clockwise order: (0, 0), (1, 0), (1, 1) and (0, 1).
  s << "0 2 8 6\n";
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < 2; ++i) {
      // The cell's lower left point; the cell is then walked counter-clockwise. For i = 1, j = 0
      // this gives a = 1 and the element 1 2 5 4.
      const int a = 3 * j + i;
      s << a << " " << a + 1 << " " << a + 4 << " " << a + 3 << "\n";
    }
  return s.str();
}

/// A 2 by 2 by 2 hexahedron pattern of the unit cube, in the data mesh's forward node order.
std::string grid3d() {
  // Three values on a point line make the pattern three-dimensional. Element lines follow the
  // points directly here, since this text has no key point line.
  std::ostringstream s;
  s << "27\n";
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) s << 0.5 * i << " " << 0.5 * j << " " << 0.5 * k << "\n";
  // The numbering must match the loops above, where i runs fastest. The first cell becomes 0 3 4 1
  // 9 12 13 10: going along +y before +x makes the bottom clockwise seen from above, so its normal
  // points out of the cell.
  auto id = [](int i, int j, int k) { return 9 * k + 3 * j + i; };
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        s << id(i, j, k) << " " << id(i, j + 1, k) << " " << id(i + 1, j + 1, k) << " "
          << id(i + 1, j, k) << " " << id(i, j, k + 1) << " " << id(i, j + 1, k + 1) << " "
          << id(i + 1, j + 1, k + 1) << " " << id(i + 1, j, k + 1) << "\n";
  return s.str();
}

/// Every link of the faces is used by one face on the border and by two inside; every node is
/// used.
void expectConformingSurface(const KMESHDataMesh* dm, int borderLinks) {
  // Links are keyed by the smaller id first, so the two faces that walk a shared link in opposite
  // directions add to the same entry. For a 2 by 2 grid the 16 face sides fall on 12 links: 8 used
  // once and 4 used twice.
  std::map<std::pair<long, long>, int> links;
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    const int n = f->get_corner_nodes_count();
    for (int i = 0; i < n; ++i) {
      long a = f->get_mesh_node(i)->get_id(), b = f->get_mesh_node((i + 1) % n)->get_id();
      ++links[{std::min(a, b), std::max(a, b)}];
    }
  }
  int border = 0;
  for (const auto& [k, c] : links) {
    EXPECT_LE(c, 2);
    border += c == 1;
  }
  EXPECT_EQ(border, borderLinks);
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more();)
    EXPECT_FALSE(it->next()->is_inverse_elem_empty()) << "no dangling node";
}

}  // namespace

// A pattern that was saved and loaded again must equal the first one in points, key points and
// elements. Coordinates are compared with a tolerance because they pass through decimal text, the
// ids exactly.
TEST(Pattern, TextRoundTrip) {
  for (const std::string& text : {grid2d(), grid3d()}) {
    P pattern;
    ASSERT_TRUE(pattern.Load(text.c_str())) << pattern.get_error_type();
    std::ostringstream out;
    ASSERT_TRUE(pattern.Save(out));
    P back;
    ASSERT_TRUE(back.Load(out.str().c_str())) << out.str();
    EXPECT_EQ(back.is_2d_pattern(), pattern.is_2d_pattern());
    ASSERT_EQ(back.get_points().size(), pattern.get_points().size());
    for (std::size_t i = 0; i < back.get_points().size(); ++i)
      EXPECT_TRUE(back.get_points()[i].init_xyz.IsEqual(pattern.get_points()[i].init_xyz, 1e-6));
    EXPECT_EQ(back.get_key_point_ids(), pattern.get_key_point_ids());
    EXPECT_EQ(back.get_element_point_ids(), pattern.get_element_point_ids());
    // Loading alone projects nothing, so the request fails and leaves the list empty until a
    // pattern has been applied.
    std::list<const gp_XYZ*> projected;
    EXPECT_FALSE(back.get_projected_points(projected));
    EXPECT_TRUE(projected.empty());
  }
  // Saving a pattern that was never loaded must fail before anything is written, hence the check
  // that the stream is still empty.
  P empty;
  std::ostringstream nothing;
  EXPECT_FALSE(empty.Save(nothing));
  EXPECT_EQ(empty.get_error_type(), P::ET_SAVE_EMPTY);
  EXPECT_TRUE(nothing.str().empty());
}

TEST(Pattern, HostileAndMalformedText) {
  // Each row names the first error the reader should meet. The index 4294967296 is 2^32, which
  // would wrap to the valid index 0 if it were cut to 32 bits. The count of two thousand million
  // is accepted as a number, and the error comes from the fourth line, which has three values
  // where the first point had two. Coordinates beyond 1 are refused in three dimensions but
  // accepted in two.
  struct Case {
    const char* name;
    std::string text;
    P::EnumErrorType error;
  } cases[] = {
      {"two points", "2\n0 0\n1 0\n0 1\n0 1 1\n", P::ET_TEXT_POINT_COUNT},
      {"three points, one triangle", "3\n0 0\n1 0\n0 1\n0 1 2\n0 1 2\n", P::ET_NONE},
      {"CR LF line ends", "3\r\n0 0\r\n1 0\r\n0 1\r\n0 1 2\r\n0 1 2\r\n", P::ET_NONE},
      {"count beyond int", "99999999999\n0 0\n1 0\n0 1\n0 1 2\n0 1 2\n", P::ET_TEXT_POINT_COUNT},
      {"huge count, few lines", "2000000000\n0 0\n1 0\n0 1\n0 1 2\n", P::ET_TEXT_POINT_LINE},
      {"negative count", "-5\n0 0\n1 0\n", P::ET_TEXT_POINT_COUNT},
      {"no count line", "3 4\n0 0\n", P::ET_TEXT_POINT_COUNT_LINE},
      {"empty text", "", P::ET_TEXT_POINT_COUNT_LINE},
      {"point of four values", "3\n0 0 0 0\n", P::ET_TEXT_POINT_LINE},
      {"mixed dimensions", "4\n0 0 0\n1 0\n", P::ET_TEXT_POINT_LINE},
      {"3-D out of range", "4\n0 0 0\n1 0 0\n0 1 0\n0 0 1.0000001\n0 1 2 3\n", P::ET_TEXT_COORD_RANGE},
      {"2-D needs no range", "3\n0 0\n10 0\n0 -7\n0 1 2\n0 1 2\n", P::ET_NONE},
      {"no key points", "3\n0 0\n1 0\n0 1\n", P::ET_TEXT_KEY_POINTS},
      {"key point out of range", "3\n0 0\n1 0\n0 1\n0 1 3\n0 1 2\n", P::ET_TEXT_INDEX},
      {"index beyond int", "3\n0 0\n1 0\n0 1\n0 1 2\n0 1 4294967296\n", P::ET_TEXT_INDEX},
      {"five-point face", "5\n0 0\n1 0\n1 1\n0 1\n.5 .5\n0 1 2 3\n0 1 2 3 4\n", P::ET_TEXT_ELEMENT_SIZE},
      {"seven-point volume",
       "8\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n0 1 2 3 4 5 6\n",
       P::ET_TEXT_ELEMENT_SIZE},
      {"no elements", "3\n0 0\n1 0\n0 1\n0 1 2\n", P::ET_TEXT_NO_ELEMENTS},
      {"a letter ends the elements", "3\n0 0\n1 0\n0 1\n0 1 2\n0 1 2\nx 9 9\n", P::ET_NONE},
      {"binary junk", std::string("3\n0 0\n\x01\x02\n0 1\n0 1 2\n0 1 2\n", 23), P::ET_TEXT_POINT_LINE},
  };
  for (const Case& c : cases) {
    P pattern;
    // The return value and the error code must agree: Load is true exactly when the code is
    // ET_NONE.
    EXPECT_EQ(pattern.Load(c.text.c_str()), c.error == P::ET_NONE) << c.name;
    EXPECT_EQ(pattern.get_error_type(), c.error) << c.name;
    // Points read before the faulty line must not stay behind, so a caller never sees half a
    // pattern.
    if (c.error != P::ET_NONE) {
      EXPECT_TRUE(pattern.get_points().empty()) << c.name;
      EXPECT_TRUE(pattern.get_element_point_ids().empty()) << c.name;
    }
  }
  // A key point named twice is kept once, at its first place: 0 1 1 2 becomes 0 1 2. The line
  // still counts as the key point line, which leaves one element.
  P repeated;
  ASSERT_TRUE(repeated.Load("3\n0 0\n1 0\n0 1\n0 1 1 2\n0 1 2\n"));
  EXPECT_EQ(repeated.get_key_point_ids(), (std::list<int>{0, 1, 2}));
  EXPECT_EQ(repeated.get_element_point_ids().size(), 1u);
}

TEST(Pattern, BorderAnalysis) {
  P square;
  ASSERT_TRUE(square.Load(grid2d().c_str()));
  // One boundary with four key points. The list holds one entry per boundary, so a pattern with a
  // hole gives two.
  EXPECT_EQ(square.get_key_points_per_boundary(), (std::list<int>{4}));
  // Edge ids follow the four vertices; the middle of each side is at half its length.
  for (int edge = 5; edge <= 8; ++edge) {
    // Each side holds its two end points and the middle one, so the second entry is the middle.
    // Its init_u is the position along the side, from 0 to 1.
    const P::TPointList& list = square.get_shape_points(edge);
    ASSERT_EQ(list.size(), 3u) << edge;
    EXPECT_NEAR((*std::next(list.begin()))->init_u, 0.5, 1e-12) << edge;
  }
  EXPECT_EQ(square.get_shape_points(9).size(), 1u) << "the centre is the face's point";

  // A key point inside the pattern: the walk finds no border there.
  std::string inner = grid2d();
  // Point 4 is the centre (0.5, 0.5). The text stays well formed, so Load succeeds and the mistake
  // shows only when the border is walked.
  inner.replace(inner.find("0 2 8 6"), 7, "4 2 8 6");
  P bad;
  ASSERT_TRUE(bad.Load(inner.c_str()));
  std::list<int> ids;
  EXPECT_FALSE(bad.find_border_points());
  EXPECT_EQ(bad.get_error_type(), P::ET_BORDER_WALK);

  // A square with a square hole: outer boundary counter-clockwise, inner clockwise.
  const char* holed =
      "8\n0 0\n3 0\n3 3\n0 3\n1 1\n2 1\n2 2\n1 2\n"
      "0 1 2 3 4 5 6 7\n"
      "0 1 5 4\n1 2 6 5\n2 3 7 6\n3 0 4 7\n";
  P ring;
  ASSERT_TRUE(ring.Load(holed));
  EXPECT_EQ(ring.get_key_points_per_boundary(), (std::list<int>{4, 4}));
  // The keys are copied to a vector to reach them by position: 0 to 3 are the outer boundary, 4 to
  // 7 the inner one. The text lists the hole as 4 5 6 7, which is counter-clockwise, so the
  // analysis has to turn it round.
  std::vector<int> keys(ring.get_key_point_ids().begin(), ring.get_key_point_ids().end());
  ASSERT_EQ(keys.size(), 8u);
  // The cross product of two successive sides: positive for a left turn, negative for a right
  // turn. On the outer square, with sides of length 3, it is 9 for the counter-clockwise order; on
  // the hole, with sides of length 1, it is -1 for the clockwise one.
  auto turn = [&](int a, int b, int c) {
    const gp_XY p = ring.get_points()[std::size_t(a)].init_uv,
                q = ring.get_points()[std::size_t(b)].init_uv,
                r = ring.get_points()[std::size_t(c)].init_uv;
    return (q - p) ^ (r - q);
  };
  EXPECT_GT(turn(keys[0], keys[1], keys[2]), 0) << "outer counter-clockwise";
  EXPECT_LT(turn(keys[4], keys[5], keys[6]), 0) << "inner clockwise";
  for (int k = 0; k < 4; ++k) EXPECT_LT(keys[std::size_t(k)], 4) << "outer key points first";
}

TEST(Pattern, AppliedToAFaceAndABlockAndLearntBack) {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 2., 2.).Shape();
  mesh->set_mesh_shape(box);
  KMESHDataMesh* dm = mesh->get_data_mesh();

  // The bottom face, z = 0.
  TopoDS_Face bottom;
  for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next()) {
    // Two opposite corners of the parameter range are tested because one is not enough: a side
    // face of the box also has a corner at z = 0, but its opposite corner is at z = 2.
    BRepAdaptor_Surface s(TopoDS::Face(f.Current()));
    if (std::fabs(s.Value(s.FirstUParameter(), s.FirstVParameter()).Z()) < 1e-12 &&
        std::fabs(s.Value(s.LastUParameter(), s.LastVParameter()).Z()) < 1e-12)
      bottom = TopoDS::Face(f.Current());
  }
  ASSERT_FALSE(bottom.IsNull());
  P square;
  ASSERT_TRUE(square.Load(grid2d().c_str()));
  std::list<TopoDS_Edge> edges;
  TopoDS_Vertex start;
  {
    TopoDS_Face f = bottom;
    std::list<int> counts;
    KMESHBlock::get_oriented_edges(f, edges, counts, TopoDS_Vertex());
    // Standard_True makes the edge's orientation count, so this is the vertex where the walk
    // around the face begins and not merely the first one stored in the edge.
    start = TopExp::FirstVertex(edges.front(), Standard_True);
  }
  ASSERT_TRUE(square.apply_nodes_computation(bottom, start)) << square.get_error_type();
  std::list<const gp_XYZ*> projected;
  ASSERT_TRUE(square.get_projected_points(projected));
  // The centre of the pattern lands on the centre of the face.
  const gp_XYZ& centre = square.get_points()[4].xyz;
  EXPECT_TRUE(centre.IsEqual(gp_XYZ(1, 1, 0), 1e-9)) << centre.X() << " " << centre.Y();
  for (const gp_XYZ* p : projected) EXPECT_NEAR(p->Z(), 0, 1e-12);
  ASSERT_TRUE(square.build_mesh(mesh.get()));
  EXPECT_EQ(dm->get_number_of_faces(), 4);
  EXPECT_EQ(dm->get_number_of_nodes(), 9);
  // Each of the four sides is split in two by the pattern, which gives 8 border links.
  expectConformingSurface(dm, 8);
  // Forward: the elements' normals follow the face's outward normal (-z for the bottom).
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    auto xyz = [f](int i) {
      const KMDataMeshNode* n = f->get_mesh_node(i);
      return gp_XYZ(n->X(), n->Y(), n->Z());
    };
    EXPECT_LT(((xyz(1) - xyz(0)) ^ (xyz(2) - xyz(0))).Z(), 0) << f->get_id();
  }
  // Learnt back from the face's mesh: 9 points, the 4 corners as key points, 4 elements, the
  // middle of each side at half its length.
  P learntFace;
  ASSERT_TRUE(learntFace.Load(mesh.get(), bottom, false, start)) << learntFace.get_error_type();
  EXPECT_EQ(learntFace.get_points().size(), 9u);
  EXPECT_EQ(learntFace.get_key_point_ids().size(), 4u);
  EXPECT_EQ(learntFace.get_element_point_ids().size(), 4u);
  EXPECT_EQ(learntFace.get_key_points_per_boundary(), (std::list<int>{4}));
  for (const std::list<int>& e : learntFace.get_element_point_ids()) EXPECT_EQ(e.size(), 4u);
  int halves = 0;
  // Only the four side middles may have this value; a corner or the centre with init_u at one half
  // would raise the count above 4.
  for (const P::TPointData& p : learntFace.get_points()) halves += std::fabs(p.init_u - 0.5) < 1e-12;
  EXPECT_EQ(halves, 4);
  std::ostringstream saved;
  ASSERT_TRUE(learntFace.Save(saved));
  P reread;
  EXPECT_TRUE(reread.Load(saved.str().c_str())) << saved.str();
  P nothing;
  // The second mesh has the same shape but no elements, so there is nothing on the bottom face to
  // learn from.
  std::unique_ptr<KMESHMesh> bare{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  bare->set_mesh_shape(box);
  EXPECT_FALSE(nothing.Load(bare.get(), bottom, false, start));
  EXPECT_EQ(nothing.get_error_type(), P::ET_LOAD_NO_FACES);

  P noStart;
  ASSERT_TRUE(noStart.Load(grid2d().c_str()));
  // Any vertex of the top face will do, since none of them lies on the bottom face's boundary and
  // so none can start its walk.
  TopoDS_Vertex elsewhere;
  for (TopExp_Explorer v(box, TopAbs_VERTEX); v.More(); v.Next())
    if (BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Z() > 1) elsewhere = TopoDS::Vertex(v.Current());
  EXPECT_FALSE(noStart.apply_nodes_computation(bottom, elsewhere));
  EXPECT_EQ(noStart.get_error_type(), P::ET_APPLY_START_VERTEX);
  // Three key points cannot be matched to a face with four vertices, whatever the start vertex.
  P triangle;
  ASSERT_TRUE(triangle.Load("3\n0 0\n1 0\n0 1\n0 1 2\n0 1 2\n"));
  EXPECT_FALSE(triangle.apply_nodes_computation(bottom, start));
  EXPECT_EQ(triangle.get_error_type(), P::ET_APPLY_KEY_POINTS);
  P notYet;
  EXPECT_FALSE(notYet.build_mesh(mesh.get()));
  EXPECT_EQ(notYet.get_error_type(), P::ET_APPLY_NOT_COMPUTED);

  // The block, in a mesh of its own: eight hexahedra, forward, conforming, every node used.
  mesh.reset(KMESHCreator::get()->generate_mesh(newStudy(), 0, true));
  mesh->set_mesh_shape(box);
  dm = mesh->get_data_mesh();
  const TopoDS_Shell shell = TopoDS::Shell(TopExp_Explorer(box, TopAbs_SHELL).Current());
  P cube;
  ASSERT_TRUE(cube.Load(grid3d().c_str()));
  // The refused call must leave the loaded pattern intact, because the same object is applied to
  // the shell right after it.
  EXPECT_FALSE(cube.apply_nodes_computation(bottom, start)) << "a 3-D pattern needs a shell";
  EXPECT_EQ(cube.get_error_type(), P::ET_APPLY_SHAPE_TYPE);
  ASSERT_TRUE(cube.apply_nodes_computation(shell, TopoDS_Vertex(), TopoDS_Vertex()))
      << cube.get_error_type();
  ASSERT_TRUE(cube.build_mesh(mesh.get()));
  int volumes = 0, borderFaces = 0;
  for (KMDataVolumeIteratorPtr it = dm->get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    ++volumes;
    KMDataCellUtility tool;
    ASSERT_TRUE(tool.set_cell(v, true));
    EXPECT_TRUE(tool.is_forward()) << v->get_id();

    // Eight hexahedra have 48 face sides. The outside of the cube takes 6 x 4 = 24 of them, and
    // the other 24 are the twelve inner faces seen from both sides.
    for (int f = 0; f < tool.get_number_of_faces(); ++f) borderFaces += tool.is_border_face(f);
  }
  EXPECT_EQ(borderFaces, 24) << "the twelve inner faces are shared";
  EXPECT_EQ(volumes, 8);
  int used = 0, total = 0;
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(); it->more(); ++total)
    used += it->next()->get_inverse_elem_count(KMDataElem_Volume) > 0;
  EXPECT_EQ(used, 27);

  // Learnt back from the block's mesh: 27 points, corners at 0 or 1, eight elements.
  P learnt;
  ASSERT_TRUE(learnt.Load(mesh.get(), shell)) << learnt.get_error_type();
  EXPECT_FALSE(learnt.is_2d_pattern());
  EXPECT_EQ(learnt.get_points().size(), 27u);
  EXPECT_EQ(learnt.get_element_point_ids().size(), 8u);
  // Learning rescales the block to the unit cube, so corners are at 0 or 1 although the box has
  // sides of length 2.
  for (int id : learnt.get_key_point_ids()) {
    const gp_XYZ& p = learnt.get_points()[std::size_t(id)].init_xyz;
    for (int k = 1; k <= 3; ++k)
      EXPECT_TRUE(std::fabs(p.Coord(k)) < 1e-9 || std::fabs(p.Coord(k) - 1) < 1e-9) << id;
  }
  for (const P::TPointData& p : learnt.get_points())
    for (int k = 1; k <= 3; ++k) {
      // Coordinates 0, 0.5 and 1 double to whole numbers, so any other position shows up as a
      // distance from the nearest integer.
      const double c = p.init_xyz.Coord(k) * 2;
      EXPECT_NEAR(c, std::round(c), 1e-6) << "on the half grid";
    }
  P notBlock;
  EXPECT_FALSE(notBlock.Load(mesh.get(), TopoDS_Shell()));
}

TEST(Pattern, AppliedToSetsOfMeshFacesAndHexahedra) {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
  // Two quadrangles side by side and a quadratic one that the pattern leaves alone.
  const KMDataMeshNode* n[6] = {dm->add_node(0, 0, 0), dm->add_node(1, 0, 0), dm->add_node(2, 0, 0),
                                dm->add_node(0, 1, 0), dm->add_node(1, 1, 0), dm->add_node(2, 1, 0)};
  // This face and the next share the link between n[1] and n[4], which the pattern splits; its
  // middle point must not be made twice.
  const KMDataFace* q1 = dm->add_face(n[0], n[1], n[4], n[3]);
  const KMDataFace* q2 = dm->add_face(n[1], n[2], n[5], n[4]);
  std::vector<const KMDataMeshNode*> m;
  for (auto [x, y] : std::vector<std::pair<double, double>>{{5, 0}, {6, 0}, {6, 1}, {5, 1}, {5.5, 0}, {6, .5}, {5.5, 1}, {5, .5}})
    m.push_back(dm->add_node(x, y, 0));
  // The four corners come first, then the middle node of each side in the same turn.
  const KMDataFace* quadratic = dm->add_face(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
  ASSERT_NE(quadratic, nullptr);

  P square;
  ASSERT_TRUE(square.Load(grid2d().c_str()));
  // Node order: index 2 starts the key points at the third node.
  ASSERT_TRUE(square.apply_nodes_computation(q1, 2, false));
  // The key points begin at the face's node 2, which is n[4], and go on in the face's own order,
  // wrapping past the last node.
  EXPECT_EQ(square.get_ordered_nodes(), (std::vector<const KMDataMeshNode*>{n[4], n[3], n[0], n[1]}));
  // With the flag set the walk starts at the same node but runs the other way round the face.
  ASSERT_TRUE(square.apply_nodes_computation(q1, 2, true));
  EXPECT_EQ(square.get_ordered_nodes(), (std::vector<const KMDataMeshNode*>{n[4], n[1], n[0], n[3]}));
  const KMDataFace* flat = dm->add_face(dm->add_node(0, 5, 0), dm->add_node(1, 5, 0),
                                        dm->add_node(2, 5, 0), dm->add_node(3, 5, 0));
  EXPECT_FALSE(square.apply_nodes_computation(flat, 0, false));
  EXPECT_EQ(square.get_error_type(), P::ET_APPLY_FLAT_ELEMENT);
  // The flat face must go before the pattern is built, and its four nodes with it: the node count
  // checked later leaves no room for them.
  dm->delete_element(flat, true);

  // A set of pointers is ordered by address, which can differ from run to run. The elements are
  // therefore expected in id order, so that the result does not depend on where they were
  // allocated.
  std::set<const KMDataFace*> faces = {q2, q1, quadratic};
  ASSERT_TRUE(square.apply_nodes_computation(mesh.get(), faces, 0, false));
  EXPECT_EQ(square.get_mesh_elements(), (std::vector<const KMDataMeshElem*>{q1, q2}))
      << "in id order, the quadratic face left out";
  ASSERT_TRUE(square.build_mesh(mesh.get()));
  int linear = 0;
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    if (f->is_quadratic_element()) continue;
    ++linear;
    auto xyz = [f](int i) {
      const KMDataMeshNode* x = f->get_mesh_node(i);
      return gp_XYZ(x->X(), x->Y(), x->Z());
    };
    EXPECT_GT(((xyz(1) - xyz(0)) ^ (xyz(2) - xyz(0))).Z(), 0) << "forward like the faces replaced";
  }
  EXPECT_EQ(linear, 8);
  // The two faces become a grid of 5 by 3 points, 15 in all: two separate 3 by 3 grids would have
  // 18, and the three points on the common edge count once. The other 8 belong to the quadratic
  // face.
  EXPECT_EQ(dm->get_number_of_nodes(), 15 + 8) << "the shared edge's points made once";
  for (const KMDataMeshNode* x : n) EXPECT_GE(x->get_inverse_elem_count(KMDataElem_Face), 1);
  // The quadratic face is untouched; the refined faces form a conforming 4 by 2 grid.
  EXPECT_EQ(quadratic->get_number_of_nodes(), 8);
  int border = 0;
  // Links are counted here without the shared helper, because the untouched quadratic face would
  // add border links of its own.
  std::map<std::pair<long, long>, int> links;
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    if (f->is_quadratic_element()) continue;
    for (int i = 0; i < 4; ++i) {
      long a = f->get_mesh_node(i)->get_id(), b = f->get_mesh_node((i + 1) % 4)->get_id();
      ++links[{std::min(a, b), std::max(a, b)}];
    }
  }
  for (const auto& [k, c] : links) border += c == 1;
  // The outline of a 4 by 2 grid has 2 x (4 + 2) = 12 links.
  EXPECT_EQ(border, 12);

  // Two hexahedra sharing a face, each cut into 2 x 2 x 2.
  std::unique_ptr<KMESHMesh> solid{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  KMESHDataMesh* ds = solid->get_data_mesh();
  std::vector<const KMDataMeshNode*> h;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) h.push_back(ds->add_node(i, j, k));
  // The index follows the creation loops, three nodes along x and two along y: at(1, 1, 0) is node
  // 4 and at(2, 1, 1) is node 11.
  auto at = [&](int i, int j, int k) { return h[std::size_t(6 * k + 3 * j + i)]; };
  std::set<const KMDataVolume*> volumes;
  for (int i = 0; i < 2; ++i)
    volumes.insert(ds->add_volume(at(i, 0, 0), at(i, 1, 0), at(i + 1, 1, 0), at(i + 1, 0, 0),
                                  at(i, 0, 1), at(i, 1, 1), at(i + 1, 1, 1), at(i + 1, 0, 1)));
  P cube;
  ASSERT_TRUE(cube.Load(grid3d().c_str()));
  // Nodes 0 and 4 of each hexahedron are the two ends of one vertical edge, (i, 0, 0) and (i, 0,
  // 1).
  ASSERT_TRUE(cube.apply_nodes_computation(volumes, 0, 4)) << cube.get_error_type();
  ASSERT_TRUE(cube.build_mesh(solid.get()));
  int hexes = 0, borderFaces = 0;
  for (KMDataVolumeIteratorPtr it = ds->get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    ++hexes;
    KMDataCellUtility tool;
    ASSERT_TRUE(tool.set_cell(v, true));
    EXPECT_TRUE(tool.is_forward()) << v->get_id();
    for (int f = 0; f < tool.get_number_of_faces(); ++f) borderFaces += tool.is_border_face(f);
  }
  EXPECT_EQ(hexes, 16);
  EXPECT_EQ(borderFaces, 2 * 4 + 2 * 8 + 2 * 8) << "a 4 x 2 x 2 block: the other faces shared";
  // A 4 x 2 x 2 block has 5 x 3 x 3 = 45 points. Without merging on the shared face there would be
  // 2 x 27 = 54.
  EXPECT_EQ(ds->get_number_of_nodes(), 45);
  for (KMDataNodeIteratorPtr it = ds->get_nodes_iterator(); it->more();)
    EXPECT_FALSE(it->next()->is_inverse_elem_empty()) << "no dangling node";
}

TEST(Pattern, NeighboursBecomePolygonsAndPolyhedra) {
  // A 3 by 3 quadrangle pattern: two points inside each side.
  std::ostringstream text;
  // Thirds are written with the stream's default six digits, for example 0.666667. Positions that
  // come from them can therefore be compared to about 1e-6 only.
  text << "16\n";
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) text << i / 3.0 << " " << j / 3.0 << "\n";
  text << "0 3 15 12\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int a = 4 * j + i;
      text << a << " " << a + 1 << " " << a + 5 << " " << a + 4 << "\n";
    }
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
  const KMDataMeshNode* n[6] = {dm->add_node(0, 0, 0), dm->add_node(1, 0, 0), dm->add_node(2, 0, 0),
                                dm->add_node(0, 1, 0), dm->add_node(1, 1, 0), dm->add_node(2, 1, 0)};
  const KMDataFace* treated = dm->add_face(n[0], n[1], n[4], n[3]);
  const KMDataFace* neighbour = dm->add_face(n[1], n[2], n[5], n[4]);
  // One more face shares the treated face's top edge, one only its corner node.
  const KMDataFace* above = dm->add_face(n[4], n[3], dm->add_node(0.5, 2, 0));
  const KMDataFace* corner = dm->add_face(n[0], dm->add_node(-1, 0, 0), dm->add_node(-1, -1, 0));
  (void)above;
  P pattern;
  ASSERT_TRUE(pattern.Load(text.str().c_str()));
  std::set<const KMDataFace*> faces = {treated};
  ASSERT_TRUE(pattern.apply_nodes_computation(mesh.get(), faces, 0, false));
  // The second argument asks for neighbouring faces to become polygons, the third for neighbouring
  // volumes to become polyhedra.
  ASSERT_TRUE(pattern.build_mesh(mesh.get(), true, false));
  int quads = 0, polygons = 0, triangles = 0;
  const KMDataFace* polygon = nullptr;
  for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    // Polygonal faces answer true here as well, so they must be sorted out before the node counts
    // are looked at. The quadrangle neighbour grows from 4 to 6 nodes and the triangle above from
    // 3 to 5, each by the two points inside its shared edge.
    if (f->is_polyhedron()) {
      ++polygons;
      if (f->get_number_of_nodes() == 6) polygon = f;
      EXPECT_TRUE(f->get_number_of_nodes() == 6 || f->get_number_of_nodes() == 5);
    } else if (f->get_number_of_nodes() == 4) {
      ++quads;
    } else {
      ++triangles;
    }
  }
  EXPECT_EQ(quads, 9);
  EXPECT_EQ(polygons, 2) << "the faces on the two shared edges";
  EXPECT_EQ(triangles, 1) << "a face sharing only a corner node is left alone";
  EXPECT_NE(dm->look_for_element(int(corner->get_id())), nullptr);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->get_number_of_nodes(), 6);
  // The polygon runs around the neighbour: after n4 come the shared edge's two points, from
  // n4 towards n1.
  int at4 = -1;
  // The polygon may start at any of its nodes, so n[4] is searched for and the following positions
  // are taken modulo 6.
  for (int i = 0; i < 6; ++i)
    if (polygon->get_mesh_node(i) == n[4]) at4 = i;
  ASSERT_GE(at4, 0);
  const KMDataMeshNode* p1 = polygon->get_mesh_node((at4 + 1) % 6);
  const KMDataMeshNode* p2 = polygon->get_mesh_node((at4 + 2) % 6);
  EXPECT_NEAR(p1->X(), 1, 1e-12);
  // Going from n[4] at y = 1 down to n[1] at y = 0, the first inserted point is at two thirds and
  // the second at one third. The reverse order would make the polygon cross itself.
  EXPECT_NEAR(p1->Y(), 2. / 3, 1e-6);
  EXPECT_NEAR(p2->Y(), 1. / 3, 1e-6);
  EXPECT_EQ(polygon->get_mesh_node((at4 + 3) % 6), n[1]);
  (void)neighbour;

  // A hexahedron next to a treated one becomes a polyhedron: its shared face is replaced by
  // the four pattern faces on it.
  std::unique_ptr<KMESHMesh> solid{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  KMESHDataMesh* ds = solid->get_data_mesh();
  std::vector<const KMDataMeshNode*> h;
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 3; ++i) h.push_back(ds->add_node(i, j, k));
  auto at = [&](int i, int j, int k) { return h[std::size_t(6 * k + 3 * j + i)]; };
  const KMDataVolume* hexes[2];
  for (int i = 0; i < 2; ++i)
    hexes[i] = ds->add_volume(at(i, 0, 0), at(i, 1, 0), at(i + 1, 1, 0), at(i + 1, 0, 0), at(i, 0, 1),
                              at(i, 1, 1), at(i + 1, 1, 1), at(i + 1, 0, 1));
  P cube;
  ASSERT_TRUE(cube.Load(grid3d().c_str()));
  // Only the first hexahedron is treated; the second must be found through the face they share.
  std::set<const KMDataVolume*> one = {hexes[0]};
  ASSERT_TRUE(cube.apply_nodes_computation(one, 0, 4));
  ASSERT_TRUE(cube.build_mesh(solid.get(), false, true));
  int hexCount = 0, polyhedra = 0;
  for (KMDataVolumeIteratorPtr it = ds->get_volumes_iterator(false); it->more();) {
    const KMDataVolume* v = it->next();
    if (v->is_polyhedron()) {
      ++polyhedra;
      KMDataCellUtility tool;
      ASSERT_TRUE(tool.set_cell(v, true));
      // Five of the hexahedron's six faces remain and the shared one is replaced by four: 5 + 4 =
      // 9.
      EXPECT_EQ(tool.get_number_of_faces(), 9);
    } else {
      ++hexCount;
    }
  }
  EXPECT_EQ(hexCount, 8);
  EXPECT_EQ(polyhedra, 1);
}

TEST(Pattern, LearntFacesKeepAnAspectRatioOfAtMostThree) {
  // The scales say how much larger the learnt pattern is than the face in each parameter
  // direction. For 10 by 1, v grows by 10 / 3 and the ratio becomes 10 : 3.33, which is 3. For 1
  // by 10, u grows by 30 and the ratio is 30 : 10, again 3. A 2 by 1 face is within the limit and
  // keeps its size.
  struct Case {
    double dx, dy, uScale, vScale;
  } cases[] = {{10, 1, 1, 10. / 3}, {1, 10, 30, 1}, {2, 1, 1, 1}};
  for (const Case& c : cases) {
    std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(c.dx, c.dy, 1.).Shape();
    mesh->set_mesh_shape(box);
    KMESHDataMesh* dm = mesh->get_data_mesh();
    TopoDS_Face bottom;
    for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next()) {
      bool flat = true;
      for (TopExp_Explorer v(f.Current(), TopAbs_VERTEX); v.More(); v.Next())
        flat = flat && std::fabs(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Z()) < 1e-12;
      if (flat) bottom = TopoDS::Face(f.Current());
    }
    std::vector<const KMDataMeshNode*> corners;
    std::vector<gp_XY> uvs;
    for (TopExp_Explorer v(bottom, TopAbs_VERTEX); v.More(); v.Next()) {
      const TopoDS_Vertex& vx = TopoDS::Vertex(v.Current());
      // The explorer meets each corner twice, once through each edge that ends there. Skipping a
      // vertex that already has a node keeps the count at four.
      if (dm->MeshElements(vx) && dm->MeshElements(vx)->get_number_of_nodes() > 0) continue;
      const gp_Pnt p = BRep_Tool::Pnt(vx);
      const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
      dm->set_node_to_vertex(n, vx);
      corners.push_back(n);
      uvs.push_back(BRep_Tool::Parameters(vx, bottom).XY());
    }
    ASSERT_EQ(corners.size(), 4u);
    // The corners in turn around the face.
    std::sort(corners.begin(), corners.end(), [](const KMDataMeshNode* a, const KMDataMeshNode* b) {
      return std::atan2(a->Y() - 0.25, a->X() - 0.25) < std::atan2(b->Y() - 0.25, b->X() - 0.25);
    });
    // The quadrangle is assigned to the bottom face so that it belongs to the mesh Load learns
    // from.
    dm->set_elem_to_shape(dm->add_face(corners[0], corners[1], corners[2], corners[3]),
                          dm->get_index_by_shape(bottom));
    P learnt;
    ASSERT_TRUE(learnt.Load(mesh.get(), bottom, false, TopoDS_Vertex())) << learnt.get_error_type();
    Bnd_Box2d original, scaled;
    for (const gp_XY& uv : uvs) original.Add(gp_Pnt2d(uv));
    // Only extents are compared, so a pattern that was also shifted would still give the same
    // scales.
    for (const P::TPointData& p : learnt.get_points()) scaled.Add(gp_Pnt2d(p.init_uv));
    double a0, b0, a1, b1, c0, d0, c1, d1;
    original.Get(a0, b0, a1, b1);
    scaled.Get(c0, d0, c1, d1);
    EXPECT_NEAR((c1 - c0) / (a1 - a0), c.uScale, 1e-9) << c.dx << " x " << c.dy;
    EXPECT_NEAR((d1 - d0) / (b1 - b0), c.vScale, 1e-9) << c.dx << " x " << c.dy;
  }
}

TEST(Pattern, AppliedToAFaceWithAHole) {
  BRepBuilderAPI_MakePolygon outer(gp_Pnt(0, 0, 0), gp_Pnt(3, 0, 0), gp_Pnt(3, 3, 0), gp_Pnt(0, 3, 0),
                                   Standard_True);
  // The hole is listed clockwise, opposite to the outer wire, so that the material of the face
  // lies between the two wires.
  BRepBuilderAPI_MakePolygon inner(gp_Pnt(1, 1, 0), gp_Pnt(1, 2, 0), gp_Pnt(2, 2, 0), gp_Pnt(2, 1, 0),
                                   Standard_True);
  BRepBuilderAPI_MakeFace maker(outer.Wire(), Standard_True);
  maker.Add(inner.Wire());
  ASSERT_TRUE(maker.IsDone());
  const TopoDS_Face plate = maker.Face();
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  mesh->set_mesh_shape(plate);
  // The start vertex has to be the one at the pattern's first key point. Starting at another
  // corner would turn the pattern on the plate, and its points would no longer land on their own
  // coordinates.
  TopoDS_Vertex origin;
  for (TopExp_Explorer v(plate, TopAbs_VERTEX); v.More(); v.Next())
    if (BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Distance(gp_Pnt(0, 0, 0)) < 1e-12)
      origin = TopoDS::Vertex(v.Current());
  ASSERT_FALSE(origin.IsNull());
  const char* holed =
      "8\n0 0\n3 0\n3 3\n0 3\n1 1\n2 1\n2 2\n1 2\n"
      "0 1 2 3 4 5 6 7\n"
      "0 1 5 4\n1 2 6 5\n2 3 7 6\n3 0 4 7\n";
  P ring;
  ASSERT_TRUE(ring.Load(holed));
  ASSERT_TRUE(ring.apply_nodes_computation(plate, origin)) << ring.get_error_type();
  // The plate is the pattern itself: every point lands where it is in the pattern.
  for (const P::TPointData& p : ring.get_points())
    EXPECT_TRUE(p.xyz.IsEqual(p.init_xyz, 1e-9))
        << p.init_xyz.X() << " " << p.init_xyz.Y() << " -> " << p.xyz.X() << " " << p.xyz.Y();
  ASSERT_TRUE(ring.build_mesh(mesh.get()));
  KMESHDataMesh* dm = mesh->get_data_mesh();
  EXPECT_EQ(dm->get_number_of_faces(), 4);
  EXPECT_EQ(dm->get_number_of_nodes(), 8);
  // The border consists of the four outer sides and the four sides of the hole; the four links
  // joining them are each shared by two faces.
  expectConformingSurface(dm, 8);
}
