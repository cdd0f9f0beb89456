// Mesh patterns: the pattern text, learning from meshed faces and blocks, applying to faces,
// blocks, mesh faces and mesh volumes, and building a conforming mesh from the result.

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Geom_Surface.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>
#include <gtest/gtest.h>

#include <QString>
#include <array>
#include <clocale>
#include <filesystem>
#include <functional>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataPlacement.h"
#include "KMDataVolume.h"
#include "KMESHCreator.h"
#include "KMESHDataGroup.h"
#include "KMESHDataMesh.h"
#include "KMESHGroup.h"
#include "KMESHDataSubmesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"
#include "KMESHCharacteristics.h"
#include "tests/ProcessRunner.h"
#include "MutationSupport.h"

namespace {

// Short name for the class under test; the error codes, set types and point record used below are
// reached through it.
typedef KMESHCharacteristics P;

// Hands out 700000, 700001 and so on, so that no two meshes made in one run share a study number.
// The counter is a plain static int, so calls belong on one thread.
int newStudy() {
  static int next = 700000;
  return next++;
}

// A 2 by 2 quadrangle pattern on the unit square: corners 0, 2, 8, 6, centre 4.
const char* kQuad2x2 =
    "9\n 0 0\n 0.5 0\n 1 0\n 0 0.5\n 0.5 0.5\n 1 0.5\n 0 1\n 0.5 1\n 1 1\n"
    " 0 2 8 6\n"
    " 0 1 4 3\n 1 2 5 4\n 3 4 7 6\n 4 5 8 7\n";

// A 2 by 2 by 2 hexahedron pattern on the unit cube, in the data mesh's hexahedron order; its
// inner grid plane lies at `middle` on each axis.
std::string hexPattern2(double middle = 0.5) {
  // The grid positions along an axis. With middle = 0.2 the spacing is uneven, so a swapped or
  // reversed axis shows in the result; with 0.5 the pattern is symmetric and such a change stays
  // hidden.
  const double c[3] = {0, middle, 1};
  std::ostringstream s;
  s << "27\n";
  // The x index runs fastest and z slowest. The element lines below rely on this order, because
  // they name points by their place in this list.
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) s << c[i] << " " << c[j] << " " << c[k] << "\n";
  // Turns grid indices into the place of the point in the list above: the corner (0, 0, 0) is 0,
  // the centre (1, 1, 1) is 1 + 3 + 9 = 13 and the far corner (2, 2, 2) is 26.
  auto id = [](int i, int j, int k) { return i + 3 * j + 9 * k; };
  // The elements follow the points directly, as a 3-D text has no key-point line. The first cell
  // is written as 0 3 4 1 9 12 13 10: its lower face going round by way of y first, then the upper
  // face in the same order. Going round the other way would turn the hexahedra inside out.
  for (int k = 0; k < 2; ++k)
    for (int j = 0; j < 2; ++j)
      for (int i = 0; i < 2; ++i)
        s << id(i, j, k) << " " << id(i, j + 1, k) << " " << id(i + 1, j + 1, k) << " "
          << id(i + 1, j, k) << " " << id(i, j, k + 1) << " " << id(i, j + 1, k + 1) << " "
          << id(i + 1, j + 1, k + 1) << " " << id(i + 1, j, k + 1) << "\n";
  return s.str();
}

// Reads a whole file into a string. A file that cannot be opened gives an empty string and no
// error, so callers cannot tell it from an empty file.
std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A face in the plane z = 0 with one corner at the origin, a long in x and b long in y, its normal
// along +z. The surface parameters equal x and y here, which lets the tests compare learnt
// parameters with lengths.
TopoDS_Face rectangle(double a, double b) {
  return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, a, 0, b).Face();
}

// Returns the first vertex of s within 1e-9 of p, or a null vertex when there is none. Tests use
// the null result both ways: to name a start vertex, and to prove that a computed point lies on a
// vertex.
TopoDS_Vertex vertexAt(const TopoDS_Shape& s, const gp_Pnt& p) {
  for (TopExp_Explorer v(s, TopAbs_VERTEX); v.More(); v.Next())
    if (BRep_Tool::Pnt(TopoDS::Vertex(v.Current())).Distance(p) < 1e-9)
      return TopoDS::Vertex(v.Current());
  return TopoDS_Vertex();
}

/// A structured nu by nv quadrangle mesh of a rectangular face in z = 0, every node bound to
/// its vertex, edge (with its parameter) or the face (with its parameters).
void meshRectangle(KMESHDataMesh* dm, const TopoDS_Face& face, double a, double b, int nu, int nv,
                   bool bindNodes = true) {
  // Filled row by row with nu + 1 nodes per row, so node (i, j) is at j * (nu + 1) + i; the face
  // loop below reads it by that formula.
  std::vector<const KMDataMeshNode*> grid;
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i <= nu; ++i) {
      // The product with a or b comes first and is a double; i / nu on its own would be an integer
      // division and put nearly all nodes at 0.
      const gp_Pnt p(a * i / nu, b * j / nv, 0);
      const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
      grid.push_back(n);
      // Without binding the nodes know no shape, but the faces made below are still assigned to
      // the face, so the face's mesh can be found through its elements.
      if (!bindNodes) continue;
      // Vertices are tried before edges because a corner node lies on two edges as well and must
      // be bound to the vertex.
      const TopoDS_Vertex v = vertexAt(face, p);
      if (!v.IsNull()) {
        dm->set_node_to_vertex(n, v);
        continue;
      }
      bool onEdge = false;
      for (TopExp_Explorer e(face, TopAbs_EDGE); e.More() && !onEdge; e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        double f, l;
        GeomAPI_ProjectPointOnCurve proj(p, BRep_Tool::Curve(edge, f, l));
        // The number of projections is tested first, since asking for the lowest distance is an
        // error when the point has no projection on the curve. The strict comparison with f and l
        // keeps out points on the curve beyond the edge or at its ends.
        if (proj.NbPoints() > 0 && proj.LowerDistance() < 1e-9 &&
            proj.LowerDistanceParameter() > f && proj.LowerDistanceParameter() < l) {
          dm->set_node_to_edge(n, edge, proj.LowerDistanceParameter());
          onEdge = true;
        }
      }
      if (!onEdge) {
        // What is left lies inside the face. Its surface parameters are stored with the node,
        // which is what learning by stored parameters reads back later.
        GeomAPI_ProjectPointOnSurf proj(p, BRep_Tool::Surface(face));
        double u, v2;
        proj.LowerDistanceParameters(u, v2);
        dm->set_node_to_face(n, face, u, v2);
      }
    }
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      // Nodes are taken counter-clockwise seen from +z, in line with the face's normal; the area
      // test in vtkCheck would report positive=0 for the other direction.
      auto g = [&](int x, int y) { return grid[std::size_t(y * (nu + 1) + x)]; };
      dm->set_elem_to_shape(dm->add_face(g(i, j), g(i + 1, j), g(i + 1, j + 1), g(i, j + 1)), face);
    }
}

// Scales x and y and rounds them to integers so that point sets compare exactly. With scale 3 a
// point at x = 2/3 becomes 2. The z value is dropped and coinciding points fall together, so a
// test that cares about duplicates has to count points separately.
std::set<std::pair<long, long>> planar(const std::list<const gp_XYZ*>& pts, double scale) {
  std::set<std::pair<long, long>> s;
  for (const gp_XYZ* x : pts) s.insert({std::lround(x->X() * scale), std::lround(x->Y() * scale)});
  return s;
}

// Gives a test its own empty mesh and a scratch folder. Members are initialised in the order they
// are declared, and dm is taken from mesh, so mesh has to stay the first of the two. dm is a
// borrowed pointer that lives as long as mesh does.
struct PatternFixture : public ::testing::Test {
  std::unique_ptr<KMESHMesh> mesh{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  KMESHDataMesh* dm = mesh->get_data_mesh();
  std::string dir;

  void SetUp() override {
    // The folder carries the name of the running test, so two tests may use the same file name
    // without overwriting each other's output.
    dir = (std::filesystem::path(KORVAN_TEST_SCRATCH) /
           (std::string("pattern_") + ::testing::UnitTest::GetInstance()->current_test_info()->name()))
              .string();
    // Does nothing when the folder is left from an earlier run; files in it stay and are
    // overwritten by name.
    std::filesystem::create_directories(dir);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }

  // Adds a node to the fixture's mesh; the mesh owns it and the caller just borrows the pointer.
  const KMDataMeshNode* node(double x, double y, double z = 0) { return dm->add_node(x, y, z); }

  /// The rounded coordinates of every node of a mesh.
  static std::set<std::array<long, 3>> nodeSet(KMESHDataMesh* m) {
    // Coordinates are kept in millionths as integers, which makes the sets comparable with ==. Two
    // nodes at one place give one entry, so the tests check the node count as well when duplicates
    // matter.
    std::set<std::array<long, 3>> s;
    for (KMDataNodeIteratorPtr it = m->get_nodes_iterator(); it->more();) {
      const KMDataMeshNode* n = it->next();
      s.insert({std::lround(n->X() * 1e6), std::lround(n->Y() * 1e6), std::lround(n->Z() * 1e6)});
    }
    return s;
  }

  /// VTK's reading of a mesh written as VTU: its cell count, its free edges (faces) or its
  /// boundary faces (volumes), and whether every cell has a positive area or volume.
  std::string vtkCheck(KMESHMesh* m, const std::string& name, bool volumes) {
    // Writes the mesh, runs a Python script over it in a child process and returns one line such
    // as "cells=9 border=12 positive=1". Callers compare the whole line, so a wrong count, a gap
    // or an inverted cell shows up in the failure message.
    m->write_vtu_mesh(QString::fromStdString(path(name)));
    // With python -c the arguments start at sys.argv[1]: the result file, the mesh file and the
    // mode. Edges and faces are matched by point ids, so two nodes at one place leave a free
    // border where a conforming mesh has none. In face mode the area comes from x and y alone,
    // which gives a meaningful sign just for faces lying flat and seen from +z.
    const std::string script =
        "import sys, vtk\n"
        "r = vtk.vtkXMLUnstructuredGridReader(); r.SetFileName(sys.argv[2]); r.Update()\n"
        "g = r.GetOutput()\n"
        "s = vtk.vtkDataSetSurfaceFilter(); s.SetInputData(g); s.Update()\n"
        "if sys.argv[3] == 'v':\n"
        "    border = s.GetOutput().GetNumberOfCells()\n"
        "    q = vtk.vtkMeshQuality(); q.SetInputData(g); q.SetHexQualityMeasureToVolume(); q.Update()\n"
        "    a = q.GetOutput().GetCellData().GetArray('Quality')\n"
        "    small = min(a.GetValue(i) for i in range(a.GetNumberOfTuples()))\n"
        "else:\n"
        "    f = vtk.vtkFeatureEdges(); f.SetInputData(s.GetOutput()); f.BoundaryEdgesOn()\n"
        "    f.FeatureEdgesOff(); f.NonManifoldEdgesOn(); f.ManifoldEdgesOff(); f.Update()\n"
        "    border = f.GetOutput().GetNumberOfCells()\n"
        "    small = 1.0\n"
        "    for i in range(g.GetNumberOfCells()):\n"
        "        c = g.GetCell(i)\n"
        "        p = [g.GetPoint(c.GetPointId(k)) for k in range(c.GetNumberOfPoints())]\n"
        "        n = len(p)\n"
        "        small = min(small, 0.5 * sum(p[k][0] * p[(k + 1) % n][1] - p[(k + 1) % n][0] * p[k][1] for k in range(n)))\n"
        "open(sys.argv[1], 'w').write('cells=%d border=%d positive=%d' % (g.GetNumberOfCells(), border, small > 0))\n";
    // The script answers through a file rather than its output, so warnings printed by Python or
    // VTK cannot mix with the result.
    const std::string out = path(name + ".txt");
    const MeshVaultTest::RunResult r = MeshVaultTest::runProcess(
        {KORVAN_PYTHON3, "-c", script, out, path(name), volumes ? "v" : "f"}, {"PYTHONPATH="},
        path(name + ".log"), path(name + ".err"), 120);
    // A script that did not end or ended with an error returns its error text instead of the
    // counts. The caller's comparison then fails and shows the reason.
    if (!r.finished || r.exitCode != 0) return "vtk failed: " + readAll(path(name + ".err"));
    return readAll(out);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pattern text

TEST(PatternText, BadTextFailsWithItsCodeAndLeavesAnEmptyPattern) {
  // One row per way a text can be wrong, with the code expected for it. The rows also pin down the
  // borders between codes: two values on the count line are a bad count line, while "3.5" or "3"
  // with a carriage return is one value that is no count. A 3-D coordinate must lie in 0..1, a 2-D
  // one just has to be finite.
  const struct {
    const char* name;
    const char* text;
    P::EnumErrorType code;
  } cases[] = {
      {"no count", "", P::ET_TEXT_POINT_COUNT_LINE},
      {"two values on the count line", "3 4\n0 0\n", P::ET_TEXT_POINT_COUNT_LINE},
      {"four values per point", "4\n0 0 0 0\n", P::ET_TEXT_POINT_LINE},
      {"too few points for 2-D", "2\n0 0\n1 0\n 0 1\n 0 1\n", P::ET_TEXT_POINT_COUNT},
      {"count with a carriage return", "3\r\n0 0\r\n1 0\r\n0 1\r\n 0 1 2\r\n 0 1 2\r\n",
       P::ET_TEXT_POINT_COUNT},
      {"count not an integer", "3.5\n0 0\n1 0\n0 1\n 0 1 2\n 0 1 2\n", P::ET_TEXT_POINT_COUNT},
      {"count beyond int", "99999999999999999999\n0 0\n", P::ET_TEXT_POINT_COUNT},
      {"huge count, short text", "2000000000\n0 0\n1 0\n", P::ET_TEXT_POINT_LINE},
      {"mixed point sizes", "3\n0 0\n1 0 0\n0 1\n 0 1 2\n 0 1 2\n", P::ET_TEXT_POINT_LINE},
      {"3-D coordinate above 1", "4\n0 0 0\n1.0000001 0 0\n0 1 0\n0 0 1\n 0 1 2 3\n",
       P::ET_TEXT_COORD_RANGE},
      {"3-D coordinate below 0", "4\n0 0 0\n1 0 0\n0 -0.1 0\n0 0 1\n 0 1 2 3\n",
       P::ET_TEXT_COORD_RANGE},
      {"infinite 2-D coordinate", "3\n0 0\n-inf 0\n0 1\n 0 1 2\n 0 1 2\n", P::ET_TEXT_COORD_RANGE},
      {"no key-point line", "3\n0 0\n1 0\n0 1\n", P::ET_TEXT_KEY_POINTS},
      {"key point out of range", "3\n0 0\n1 0\n0 1\n 0 1 3\n 0 1 2\n", P::ET_TEXT_INDEX},
      {"negative element index", "3\n0 0\n1 0\n0 1\n 0 1 2\n 0 -1 2\n", P::ET_TEXT_INDEX},
      {"element index with letters", "3\n0 0\n1 0\n0 1\n 0 1 2\n 0 1 2x\n", P::ET_TEXT_INDEX},
      {"2-D element of 5 points", "5\n0 0\n1 0\n1 1\n0 1\n.5 1.5\n 0 1 2 3\n 0 1 2 4 3\n",
       P::ET_TEXT_ELEMENT_SIZE},
      {"3-D element of 7 points",
       "8\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n 0 1 2 3 4 5 6\n",
       P::ET_TEXT_ELEMENT_SIZE},
      {"no elements", "3\n0 0\n1 0\n0 1\n 0 1 2\n", P::ET_TEXT_NO_ELEMENTS},
      {"letter before any element", "3\n0 0\n1 0\n0 1\n 0 1 2\nx 0 1 2\n", P::ET_TEXT_NO_ELEMENTS},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    P pattern;
    // A valid pattern is loaded first, so the empty lists checked below prove that a failed load
    // drops the earlier contents and does not merely leave a new object empty.
    ASSERT_TRUE(pattern.Load(kQuad2x2));
    EXPECT_FALSE(pattern.Load(c.text));
    EXPECT_EQ(pattern.get_error_type(), c.code);
    EXPECT_TRUE(pattern.get_points().empty());
    EXPECT_TRUE(pattern.get_element_point_ids().empty());
    EXPECT_TRUE(pattern.get_key_point_ids().empty());
    std::list<const gp_XYZ*> pts;
    // With no points left there is nothing to hand out, and the call reports that by returning
    // false.
    EXPECT_FALSE(pattern.get_node_coordinates(pts));
  }
}

// The reader forgives layout but not content: the same object that accepts comments, tabs and
// repeated key points here refuses wrong indices and sizes in the test above.
TEST(PatternText, TolerantReadingOfCommentsSpacingKeysAndTrailingText) {
  P p;
  // Comments, blank lines, tabs, values without width, repeated key points, and a letter after
  // the last element (which ends the element list).
  ASSERT_TRUE(p.Load("! a triangle\n\n3 ! points\n0 0\n 1\t 0\n0 1 !top\n\n 0 1 1 2\n 0 1 2\nend\n 0 1 2\n"))
      << p.get_error_type();
  EXPECT_TRUE(p.is_2D());
  // The key-point line reads 0 1 1 2; the repeated 1 is taken once.
  EXPECT_EQ(p.get_key_point_ids(), (std::list<int>{0, 1, 2}));
  // One element, although two lines read 0 1 2: the line "end" closes the list, so the line after
  // it does not count.
  EXPECT_EQ(p.get_element_point_ids().size(), 1u);
  EXPECT_EQ(p.get_points()[1].init_uv.X(), 1.0);
  // A 2-D point also fills the 3-D start position, with z = 0.
  EXPECT_EQ(p.get_points()[1].init_xyz.Z(), 0.0);
  std::list<const gp_XYZ*> pts;
  // Projected points exist after an application to a shape or mesh element. Loading alone gives
  // none, and the list passed in stays empty.
  EXPECT_FALSE(p.get_projected_points(pts)) << "nothing applied yet";
  EXPECT_TRUE(pts.empty());
}

TEST(PatternText, WhatSaveWritesLoadsBackForBothDimensionsInAnyLocale) {
  // A user's decimal comma reaches neither the text nor the reader.
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // A copy is needed because the string returned by setlocale may be overwritten by the next call,
  // which comes one line below.
  const std::string saved = previous ? previous : "C";
  // False when the locale is not installed. The round trip is then still tested, in the locale
  // that was active before.
  const bool german = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  for (const std::string& text : {std::string(kQuad2x2), hexPattern2()}) {
    P a;
    ASSERT_TRUE(a.Load(text.c_str())) << a.get_error_type();
    std::ostringstream out;
    // Constructing the named locale throws when the system does not have it, hence the test of
    // german first. The stream's locale is separate from the C locale set above, so both ways for
    // a comma to enter the text are covered.
    if (german) out.imbue(std::locale("de_DE.UTF-8"));
    ASSERT_TRUE(a.Save(out));
    // rfind with start position 0 can match at the beginning and nowhere else, so this checks that
    // the text starts with the three header lines.
    EXPECT_EQ(out.str().rfind("!!! KORVAN Mesh Pattern file\n!!!\n!!! Nb of points:\n", 0), 0u);
    // A single comma would mean that a number was written with a decimal comma, or with grouping
    // in thousands.
    EXPECT_EQ(out.str().find(','), std::string::npos) << out.str();
    P b;
    ASSERT_TRUE(b.Load(out.str().c_str())) << b.get_error_type() << "\n" << out.str();
    EXPECT_EQ(a.is_2D(), b.is_2D());
    ASSERT_EQ(a.get_points().size(), b.get_points().size());
    // Coordinates are compared with a tolerance because they went through decimal text; indices
    // have to match exactly.
    for (std::size_t i = 0; i < a.get_points().size(); ++i)
      EXPECT_TRUE(a.get_points()[i].init_xyz.IsEqual(b.get_points()[i].init_xyz, 1e-6)) << i;
    EXPECT_EQ(a.get_key_point_ids(), b.get_key_point_ids());
    EXPECT_EQ(a.get_element_point_ids(), b.get_element_point_ids());
  }
  // The C locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());

  // Saving a pattern that was not loaded is refused before a character is written; not even the
  // header reaches the stream.
  P empty;
  std::ostringstream nothing;
  EXPECT_FALSE(empty.Save(nothing));
  EXPECT_EQ(empty.get_error_type(), P::ET_SAVE_EMPTY);
  EXPECT_TRUE(nothing.str().empty());
}

/// A stream buffer that takes its first `room` characters and refuses the rest, as a full disk.
class ShortBuffer : public std::streambuf {
 public:
  // No put area is set up, so characters written to the stream arrive in overflow one at a time,
  // and the refusal comes at exactly the chosen character.
  explicit ShortBuffer(std::size_t room) : room(room) {}
  std::string taken;

 protected:
  int_type overflow(int_type c) override {
    // A call with end-of-file carries no character to store. It is answered with a value other
    // than end-of-file, which a stream reads as success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // Tested before the character is stored, so taken never grows beyond room. Returning
    // end-of-file makes the ostream set its bad state, which is what Save has to notice.
    if (taken.size() >= room) return traits_type::eof();
    taken += traits_type::to_char_type(c);
    return c;
  }

 private:
  std::size_t room;
};

// A stream that cannot take the text (never opened, a full device, one that refuses part way)
// fails the save with Save's code; it was told as saved.
TEST(PatternText, ASaveIntoAStreamThatFailsIsNoSave) {
  P a;
  ASSERT_TRUE(a.Load(kQuad2x2)) << a.get_error_type();
  // The parent folder does not exist, so opening fails and the stream is in a failed state before
  // Save writes to it.
  std::ofstream unopened(std::filesystem::temp_directory_path() / "no such folder" / "pattern.txt");
  // On Linux this device accepts being opened and refuses the data. A short text may sit in the
  // stream's buffer until it is flushed, so the failure can be seen only by a Save that flushes
  // before it looks at the stream's state.
  std::ofstream full("/dev/full");
  ShortBuffer buffer(40);
  std::ostream partWay(&buffer);
  const std::pair<const char*, std::ostream*> cases[] = {
      {"a file that could not be opened", &unopened}, {"a full device", &full}, {"a stream refusing part way", &partWay}};
  for (const auto& [name, out] : cases) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(a.Save(*out));
    // A failing stream is reported with the same code as an empty pattern, so the code alone does
    // not tell the two apart.
    EXPECT_EQ(a.get_error_type(), P::ET_SAVE_EMPTY);
  }
  // The buffer was filled to its limit, which proves that this case failed in the middle of the
  // text and not before the first character.
  EXPECT_EQ(buffer.taken.size(), 40u);
  // The pattern itself stays as it was and saves into a stream that takes it.
  std::ostringstream whole;
  EXPECT_TRUE(a.Save(whole));
  // A successful save also clears the code left by the three failures.
  EXPECT_EQ(a.get_error_type(), P::ET_NONE);
}

// ---------------------------------------------------------------------------------------------
// Border analysis

TEST(PatternBorders, SubShapesOfASquareAndOfAHoledPattern) {
  // find_border_points walks the boundary of a loaded 2-D pattern and sorts the points by the
  // sub-shape they belong to: vertices get the numbers 1 to 4 here, edges 5 to 8 and the face 9.
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  ASSERT_TRUE(p.find_border_points());
  EXPECT_EQ(p.get_key_points_per_boundary(), (std::list<int>{4}));
  const auto& shapes = p.get_all_shape_points();
  ASSERT_EQ(shapes.size(), 9u) << "4 vertices, 4 edges, the face";
  // An edge's list holds both end points and what lies between them, so an edge of two segments
  // has three entries. The middle one stands at 0.5 of the edge's length.
  for (int e = 5; e <= 8; ++e) {
    ASSERT_EQ(shapes.at(e).size(), 3u);
    EXPECT_DOUBLE_EQ((*std::next(shapes.at(e).begin()))->init_u, 0.5);
  }
  ASSERT_EQ(shapes.at(9).size(), 1u);
  // The face's own list holds the inner points without the boundary. The entries are pointers into
  // the pattern's point array, not copies, hence the comparison of addresses.
  EXPECT_EQ(shapes.at(9).front(), &p.get_points()[4]);
  // The outer boundary runs counter-clockwise from the first key point.
  EXPECT_EQ(p.get_key_point_ids(), (std::list<int>{0, 2, 8, 6}));

  // A frame of 8 quadrangles around a square hole: the outer boundary first, counter-clockwise,
  // the hole clockwise.
  std::ostringstream s;
  // A 4 by 4 grid of points numbered row by row, so the point at (i, j) is 4 * j + i and the hole
  // is the cell between points 5, 6, 10 and 9.
  s << "16\n";
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) s << i << " " << j << "\n";
  // Both loops are given counter-clockwise in the text. The analysis has to turn the hole's loop
  // round, which the last check of this test shows.
  s << " 0 3 15 12 5 6 10 9\n";
  // Writes the nine cells except the middle one; the cell at (0, 0) is 0 1 5 4.
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (i != 1 || j != 1)
        s << 4 * j + i << " " << 4 * j + i + 1 << " " << 4 * (j + 1) + i + 1 << " "
          << 4 * (j + 1) + i << "\n";
  P holed;
  ASSERT_TRUE(holed.Load(s.str().c_str()));
  ASSERT_TRUE(holed.find_border_points()) << holed.get_error_type();
  EXPECT_EQ(holed.get_key_points_per_boundary(), (std::list<int>{4, 4}));
  // The hole was given as 5 6 10 9 and comes back as 5 9 10 6: the same start, but up the left
  // side first, which is clockwise.
  EXPECT_EQ(holed.get_key_point_ids(), (std::list<int>{0, 3, 15, 12, 5, 9, 10, 6}));
}

// Checks when a wrong key point is noticed. Loading accepts it, as the index is valid; the walk
// along the boundary fails later because point 4 is not on it.
TEST(PatternBorders, KeyPointsOffTheBoundaryFailTheWalk) {
  const char* cases[] = {
      // the first key point is the inner point
      "9\n 0 0\n 0.5 0\n 1 0\n 0 0.5\n 0.5 0.5\n 1 0.5\n 0 1\n 0.5 1\n 1 1\n"
      " 4 0 2 8\n 0 1 4 3\n 1 2 5 4\n 3 4 7 6\n 4 5 8 7\n",
      // a later key point is the inner point
      "9\n 0 0\n 0.5 0\n 1 0\n 0 0.5\n 0.5 0.5\n 1 0.5\n 0 1\n 0.5 1\n 1 1\n"
      " 0 2 8 6 4\n 0 1 4 3\n 1 2 5 4\n 3 4 7 6\n 4 5 8 7\n",
  };
  const TopoDS_Face square = rectangle(1, 1);
  for (const char* text : cases) {
    P p;
    ASSERT_TRUE(p.Load(text)) << "the analysis does not decide the load";
    EXPECT_FALSE(p.find_border_points());
    EXPECT_EQ(p.get_error_type(), P::ET_BORDER_WALK);
    // A failed walk leaves no counts behind, so a caller cannot take a half-finished analysis for
    // a result.
    EXPECT_TRUE(p.get_key_points_per_boundary().empty());
  }
  // Five key points do not fit the square's four vertices.
  P p;
  ASSERT_TRUE(p.Load(cases[1]));
  EXPECT_FALSE(p.apply_nodes_computation(square, vertexAt(square, gp_Pnt(0, 0, 0)), false));
  EXPECT_EQ(p.get_error_type(), P::ET_APPLY_KEY_POINTS);
}

// ---------------------------------------------------------------------------------------------
// Learning from a face and applying to another

TEST_F(PatternFixture, LearntFromAMeshedSquareAndAppliedToABiggerOne) {
  // The full round trip: mesh a face, learn the pattern, apply it to a larger face, build the
  // mesh, then learn again from what was built.
  const TopoDS_Face unit = rectangle(1, 1);
  mesh->set_mesh_shape(unit);
  meshRectangle(dm, unit, 1, 1, 3, 3);
  P p;
  // The third argument chooses between the nodes' stored parameters (false) and projecting the
  // nodes on the face (true). The vertex decides which corner becomes the first key point.
  ASSERT_TRUE(p.Load(mesh.get(), unit, false, vertexAt(unit, gp_Pnt(0, 0, 0)))) << p.get_error_type();
  EXPECT_EQ(p.get_points().size(), 16u);
  EXPECT_EQ(p.get_key_point_ids().size(), 4u);
  EXPECT_EQ(p.get_element_point_ids().size(), 9u);
  EXPECT_EQ(p.get_key_points_per_boundary(), (std::list<int>{4}));
  // Three segments per side give four points on an edge, the first inner one at a third of its
  // length.
  for (int e = 5; e <= 8; ++e) {
    const auto& edge = p.get_all_shape_points().at(e);
    ASSERT_EQ(edge.size(), 4u) << e;
    EXPECT_NEAR((*std::next(edge.begin()))->init_u, 1.0 / 3, 1e-12);
  }

  // On a square of side 2 the points keep their relative places.
  std::unique_ptr<KMESHMesh> other{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  const TopoDS_Face big = rectangle(2, 2);
  other->set_mesh_shape(big);
  ASSERT_TRUE(p.apply_nodes_computation(big, vertexAt(big, gp_Pnt(0, 0, 0)), false)) << p.get_error_type();
  std::list<const gp_XYZ*> pts;
  ASSERT_TRUE(p.get_projected_points(pts));
  std::set<std::pair<long, long>> want;
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 3; ++j) want.insert({2 * i, 2 * j});
  // The places on the side of 2 are multiples of 2/3; times 3 they are 0, 2, 4 and 6, the numbers
  // put into want.
  EXPECT_EQ(planar(pts, 3), want);

  ASSERT_TRUE(p.build_mesh(other.get()));
  KMESHDataMesh* odm = other->get_data_mesh();
  EXPECT_EQ(odm->get_number_of_nodes(), 16);
  EXPECT_EQ(other->get_quads_count(), 9);
  // Counts the nodes whose placement has type 2. The expected 4 are the inner nodes of the 4 by 4
  // grid, so that type is the one of nodes lying in a face.
  int onFace = 0;
  for (KMDataNodeIteratorPtr it = odm->get_nodes_iterator(); it->more();) {
    const KMDataMeshNode* n = it->next();
    EXPECT_GT(n->get_shape_id(), 0) << "every node is bound to the shape it lies on";
    onFace += n->get_placement()->get_placement_type() == 2;
  }
  EXPECT_EQ(onFace, 4);
  EXPECT_EQ(odm->MeshElements(big)->get_elements_count(), 9);
  // The border is the outline: four sides of three segments. A larger number would mean that
  // neighbouring faces do not share their nodes.
  EXPECT_EQ(vtkCheck(other.get(), "big.vtu", false), "cells=9 border=12 positive=1");
  // Building again replaces what was built on the face.
  ASSERT_TRUE(p.build_mesh(other.get()));
  EXPECT_EQ(odm->get_number_of_nodes(), 16);
  EXPECT_EQ(other->get_quads_count(), 9);

  // Learning what was built gives the same pattern back.
  P again;
  ASSERT_TRUE(again.Load(other.get(), big, false, vertexAt(big, gp_Pnt(0, 0, 0)))) << again.get_error_type();
  EXPECT_EQ(again.get_points().size(), 16u);
  EXPECT_EQ(again.get_element_point_ids().size(), 9u);
}

// Three sources for the same nine points. In the last case the nodes know neither vertex nor edge
// and projection is not asked for, yet learning has to find their places all the same.
TEST_F(PatternFixture, LearntByParametersOrByProjectionTheSamePatternApplies) {
  const struct {
    const char* name;
    bool bound;
    bool project;
  } cases[] = {{"stored parameters", true, false},
               {"projected bound nodes", true, true},
               {"nodes bound to nothing", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
    const TopoDS_Face unit = rectangle(1, 1);
    m->set_mesh_shape(unit);
    meshRectangle(m->get_data_mesh(), unit, 1, 1, 2, 2, c.bound);
    P p;
    ASSERT_TRUE(p.Load(m.get(), unit, c.project, vertexAt(unit, gp_Pnt(0, 0, 0)))) << p.get_error_type();
    EXPECT_EQ(p.get_points().size(), 9u);
    EXPECT_EQ(p.get_key_point_ids().size(), 4u);
    const TopoDS_Face big = rectangle(2, 2);
    ASSERT_TRUE(p.apply_nodes_computation(big, vertexAt(big, gp_Pnt(0, 0, 0)), false)) << p.get_error_type();
    std::list<const gp_XYZ*> pts;
    ASSERT_TRUE(p.get_projected_points(pts));
    std::set<std::pair<long, long>> want;
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) want.insert({i, j});
    // Applied to a side of 2, a 2 by 2 pattern has its points at whole numbers, so no scaling is
    // needed for the comparison.
    EXPECT_EQ(planar(pts, 1), want);
  }
}

TEST_F(PatternFixture, LearningAQuadraticMeshTakesItsCornerNodesOnly) {
  const TopoDS_Face unit = rectangle(1, 1);
  mesh->set_mesh_shape(unit);
  meshRectangle(dm, unit, 1, 1, 2, 2);
  // The four quadrangles get medium nodes on their sides. The mesh then has 21 nodes, 9 corners
  // and 12 medium ones, and the pattern has to come out with the 9.
  KMESHMeshEditor(mesh.get()).ConvertToQuadratic(false, false);
  ASSERT_EQ(mesh->get_quads_count(KMDataOrder_Quadratic), 4);
  P p;
  ASSERT_TRUE(p.Load(mesh.get(), unit, false, vertexAt(unit, gp_Pnt(0, 0, 0)))) << p.get_error_type();
  EXPECT_EQ(p.get_points().size(), 9u);
  ASSERT_EQ(p.get_element_point_ids().size(), 4u);
  for (const std::list<int>& e : p.get_element_point_ids()) EXPECT_EQ(e.size(), 4u);
  // The medium nodes on the outline must not enter the edges' lists either: three points per edge,
  // not five.
  for (int e = 5; e <= 8; ++e) EXPECT_EQ(p.get_all_shape_points().at(e).size(), 3u);
}

TEST_F(PatternFixture, LearntFromAReversedFaceTheMeshKeepsItsSide) {
  // The bottom face of a box is reversed in it: its mesh faces look down, out of the box.
  // Learning that mesh and applying the pattern to the same face gives faces that look down.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 3., 4.).Shape();
  mesh->set_mesh_shape(box);
  // The bottom is recognised by its place: the point at parameters (0.5, 0.5) lies at z = 0. The
  // assertion below confirms that it is the reversed face this test needs.
  TopoDS_Face bottom;
  for (TopExp_Explorer f(box, TopAbs_FACE); f.More(); f.Next())
    if (BRepAdaptor_Surface(TopoDS::Face(f.Current())).Value(0.5, 0.5).Z() < 1e-12)
      bottom = TopoDS::Face(f.Current());
  ASSERT_EQ(bottom.Orientation(), TopAbs_REVERSED);
  const TopoDS_Vertex origin = vertexAt(bottom, gp_Pnt(0, 0, 0));
  // Describes the mesh as "down of total". Both numbers are in the string, so a missing face fails
  // the comparison as well as a flipped one.
  auto downwards = [&]() {
    int down = 0, faces = 0;
    for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(); it->more(); ++faces) {
      const KMDataMeshElem* e = it->next();
      gp_XYZ q[4];
      for (int i = 0; i < 4; ++i)
        q[i].SetCoord(e->get_mesh_node(i)->X(), e->get_mesh_node(i)->Y(), e->get_mesh_node(i)->Z());
      // The cross product of the two diagonals gives the side a quadrangle faces. For corners
      // (0,0), (1,0), (1,1), (0,1) it is +2 in z, so a negative value means the nodes run
      // clockwise seen from above.
      down += ((q[2] - q[0]) ^ (q[3] - q[1])).Z() < 0;
    }
    return std::to_string(down) + " of " + std::to_string(faces);
  };
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  ASSERT_TRUE(p.apply_nodes_computation(bottom, origin, false)) << p.get_error_type();
  for (const bool project : {false, true}) {
    // Building from p first puts the mesh back into a known state, because the pass before left
    // the mesh of its learnt pattern on the face.
    ASSERT_TRUE(p.build_mesh(mesh.get()));
    ASSERT_EQ(downwards(), "4 of 4");
    P learnt;
    ASSERT_TRUE(learnt.Load(mesh.get(), bottom, project, origin)) << learnt.get_error_type();
    ASSERT_TRUE(learnt.apply_nodes_computation(bottom, origin, false)) << learnt.get_error_type();
    ASSERT_TRUE(learnt.build_mesh(mesh.get()));
    EXPECT_EQ(downwards(), "4 of 4") << (project ? "by projection" : "by parameters");
  }
}

// A face much longer in one direction is learnt with its short side stretched. The 10 by 1 face
// comes out 10 by 10/3 and the 1 by 10 face 30 by 10, while 2 by 1 keeps its size.
TEST_F(PatternFixture, LearningScalesLongFacesAndRefusesEmptyOnes) {
  const struct {
    double a, b;
    double uScale, vScale;
  } cases[] = {{10, 1, 1, 10.0 / 3}, {1, 10, 30, 1}, {2, 1, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a);
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
    const TopoDS_Face f = rectangle(c.a, c.b);
    m->set_mesh_shape(f);
    meshRectangle(m->get_data_mesh(), f, c.a, c.b, 2, 2);
    P p;
    ASSERT_TRUE(p.Load(m.get(), f, false, vertexAt(f, gp_Pnt(0, 0, 0)))) << p.get_error_type();
    double umax = 0, vmax = 0;
    for (const P::TPointData& q : p.get_points()) {
      umax = std::max(umax, q.init_uv.X());
      vmax = std::max(vmax, q.init_uv.Y());
      // The same scaled value has to be in both records of a point, the 2-D and the 3-D one.
      EXPECT_EQ(q.init_xyz.X(), q.init_uv.X());
    }
    EXPECT_NEAR(umax, c.a * c.uScale, 1e-9);
    EXPECT_NEAR(vmax, c.b * c.vScale, 1e-9);
  }
  P p;
  const TopoDS_Face f = rectangle(1, 1);
  // The fixture's mesh has no elements on this face, so there is nothing to learn; the null vertex
  // plays no part in the answer.
  EXPECT_FALSE(p.Load(mesh.get(), f, false, TopoDS_Vertex()));
  EXPECT_EQ(p.get_error_type(), P::ET_LOAD_NO_FACES);
}

// Goes through the refusals before a successful application. The pattern p is used again after two
// failures, so a refused application must not harm what was loaded.
TEST_F(PatternFixture, ApplyingToAFaceChecksTheFaceAgainstThePattern) {
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  const TopoDS_Face square = rectangle(1, 1);
  const TopoDS_Face triangle =
      BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(gp_Pnt(0, 0, 0), gp_Pnt(1, 0, 0),
                                                         gp_Pnt(0, 1, 0), Standard_True)
                                  .Wire())
          .Face();
  // A vertex of another rectangle, lying outside the square, so it cannot serve as a start on it.
  const TopoDS_Vertex foreign = vertexAt(rectangle(3, 3), gp_Pnt(3, 3, 0));
  EXPECT_FALSE(p.apply_nodes_computation(square, foreign, false));
  EXPECT_EQ(p.get_error_type(), P::ET_APPLY_START_VERTEX);
  EXPECT_FALSE(p.apply_nodes_computation(triangle, vertexAt(triangle, gp_Pnt(0, 0, 0)), false));
  // The triangle has three vertices and the pattern four key points, so the two cannot be matched.
  EXPECT_EQ(p.get_error_type(), P::ET_APPLY_KEY_POINTS);
  EXPECT_FALSE(p.get_is_computed());
  P cube;
  ASSERT_TRUE(cube.Load(hexPattern2().c_str()));
  EXPECT_FALSE(cube.apply_nodes_computation(square, vertexAt(square, gp_Pnt(0, 0, 0)), false));
  // The block pattern loads without trouble; it is the face as a target that does not suit it.
  EXPECT_EQ(cube.get_error_type(), P::ET_APPLY_SHAPE_TYPE);
  P empty;
  EXPECT_FALSE(empty.set_shape_to_mesh(square));
  EXPECT_EQ(empty.get_error_type(), P::ET_APPLY_EMPTY);
  EXPECT_FALSE(empty.build_mesh(mesh.get()));
  EXPECT_EQ(empty.get_error_type(), P::ET_APPLY_NOT_COMPUTED);
  // None of the refused calls made a node.
  EXPECT_EQ(dm->get_number_of_nodes(), 0);

  // Started at the opposite corner, and reversed: the same nine places.
  for (bool reverse : {false, true}) {
    ASSERT_TRUE(p.apply_nodes_computation(square, vertexAt(square, gp_Pnt(1, 1, 0)), reverse))
        << p.get_error_type();
    std::list<const gp_XYZ*> pts;
    ASSERT_TRUE(p.get_projected_points(pts));
    std::set<std::pair<long, long>> want;
    for (int i = 0; i <= 2; ++i)
      for (int j = 0; j <= 2; ++j) want.insert({i, j});
    EXPECT_EQ(planar(pts, 2), want);
    EXPECT_TRUE(p.get_points()[0].xyz.IsEqual(gp_XYZ(1, 1, 0), 1e-12)) << "key point 1 at the vertex";
  }
}

// ---------------------------------------------------------------------------------------------
// Mesh faces

TEST_F(PatternFixture, NodeOrderOfAMeshFace) {
  const KMDataMeshNode* A = node(0, 0);
  const KMDataMeshNode* B = node(1, 0);
  const KMDataMeshNode* C = node(1, 1);
  const KMDataMeshNode* D = node(0, 1);
  const KMDataFace* quad = dm->add_face(A, B, C, D);
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  // The index names the first corner and reverse the way round from it. An index outside the
  // corners, such as -1 or 4, means the stored order, and reverse then has no effect: the row with
  // -1 and true still expects A B C D.
  const struct {
    int index;
    bool reverse;
    std::vector<const KMDataMeshNode*> order;
  } cases[] = {{2, false, {C, D, A, B}}, {2, true, {C, B, A, D}}, {-1, true, {A, B, C, D}},
               {4, false, {A, B, C, D}}, {0, true, {A, D, C, B}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_TRUE(p.apply_nodes_computation(quad, c.index, c.reverse)) << p.get_error_type();
    EXPECT_EQ(p.get_ordered_nodes(), c.order);
    // Key point 1 (pattern point 0) lands on the first ordered node; the centre stays central.
    EXPECT_TRUE(p.get_points()[0].xyz.IsEqual(gp_XYZ(c.order[0]->X(), c.order[0]->Y(), 0), 1e-12));
    // The centre of the pattern does not depend on start or direction, so it lands at (0.5, 0.5)
    // in all five rows.
    EXPECT_TRUE(p.get_points()[4].xyz.IsEqual(gp_XYZ(0.5, 0.5, 0), 1e-12));
  }
  // Collinear corners, and a node count the pattern does not have.
  P tri;
  ASSERT_TRUE(tri.Load("3\n0 0\n1 0\n0 1\n 0 1 2\n 0 1 2\n"));
  // Three nodes on one line span no plane, so there is nothing to spread the pattern over; this
  // has a code of its own.
  const KMDataFace* flat = dm->add_face(node(0, 0, 5), node(1, 0, 5), node(2, 0, 5));
  EXPECT_FALSE(tri.apply_nodes_computation(flat, 0, false));
  EXPECT_EQ(tri.get_error_type(), P::ET_APPLY_FLAT_ELEMENT);
  EXPECT_FALSE(tri.get_is_computed());
  // Here the counts differ: four corners against the three key points of tri.
  EXPECT_FALSE(tri.apply_nodes_computation(quad, 0, false));
  EXPECT_EQ(tri.get_error_type(), P::ET_APPLY_KEY_POINTS);
  // A quadratic triangle counts its corners alone, but all six nodes on a geometric face.
  const KMDataMeshNode* c[3] = {node(0, 0, 9), node(1, 0, 9), node(0, 1, 9)};
  const KMDataFace* quadratic = dm->add_face(c[0], c[1], c[2], node(0.5, 0, 9), node(0.5, 0.5, 9),
                                             node(0, 0.5, 9));
  ASSERT_EQ(quadratic->get_number_of_nodes(), 6);
  EXPECT_TRUE(tri.apply_nodes_computation(quadratic, 0, false)) << tri.get_error_type();
  // With a geometric face the six nodes count, so the element that was accepted one step before is
  // now refused for a pattern of three key points.
  EXPECT_FALSE(tri.apply_nodes_computation(mesh.get(), quadratic, rectangle(1, 1), 0, false));
  EXPECT_EQ(tri.get_error_type(), P::ET_APPLY_KEY_POINTS);

  // One face alone is built as geometry: new nodes everywhere, the face stays.
  const int nodesBefore = dm->get_number_of_nodes();
  ASSERT_TRUE(p.apply_nodes_computation(quad, 0, false));
  ASSERT_TRUE(p.build_mesh(mesh.get()));
  EXPECT_EQ(dm->get_number_of_nodes(), nodesBefore + 9);
  EXPECT_EQ(mesh->get_quads_count(), 5);
  // The old corner still belongs to an element, so the face was not removed.
  EXPECT_FALSE(A->is_inverse_elem_empty());
}

TEST_F(PatternFixture, RefiningMeshFacesKeepsTheMeshConforming) {
  // A strip of three unit quadrangles; the first two are refined, the third becomes a polygon.
  std::vector<const KMDataMeshNode*> bottom, top;
  for (int i = 0; i <= 3; ++i) {
    bottom.push_back(node(i, 0));
    top.push_back(node(i, 1));
  }
  std::vector<const KMDataFace*> quads;
  for (int i = 0; i < 3; ++i)
    quads.push_back(dm->add_face(bottom[std::size_t(i)], bottom[std::size_t(i) + 1],
                                 top[std::size_t(i) + 1], top[std::size_t(i)]));
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  // The set holds the faces to refine. The third quadrangle stays out of it, but touches the edge
  // between bottom[2] and top[2], which gets a new middle point.
  P::TFaceSet set{quads[0], quads[1]};
  ASSERT_TRUE(p.apply_nodes_computation(mesh.get(), set, 0, false));
  // Both faces took the pattern. A face that fails would be missing from this list, as a later
  // test shows.
  EXPECT_EQ(p.get_mesh_elements().size(), 2u);
  // The shared corner has one list per face, the shared edge two lists.
  EXPECT_EQ(p.get_boundary_xyz_ids().at(P::TNodeSet{bottom[1]}).size(), 2u);
  EXPECT_EQ(p.get_boundary_xyz_ids().at(P::TNodeSet{bottom[1], top[1]}).size(), 2u);

  // The second argument lets neighbours outside the set become polygons, the third lets them
  // become polyhedra. The strip has no volumes, so the third is false.
  ASSERT_TRUE(p.build_mesh(mesh.get(), true, false));
  // The 5 by 3 grid of the refined pair, and the two far corners of the polygon.
  EXPECT_EQ(dm->get_number_of_nodes(), 17);
  // Four new quadrangles for each of the two faces. The third one is now a polygon of five nodes,
  // its four corners and the new point at (2, 0.5).
  EXPECT_EQ(mesh->get_quads_count(), 8);
  EXPECT_EQ(mesh->get_polygons_count(), 1);
  for (const KMDataMeshNode* n : {bottom[0], bottom[1], bottom[2], top[1], top[2]})
    EXPECT_FALSE(n->is_inverse_elem_empty()) << "the old corner nodes are reused";
  // VTK finds the strip's outline (5 + 1 + 5 + 2 segments) and no free edge inside.
  EXPECT_EQ(vtkCheck(mesh.get(), "strip.vtu", false), "cells=9 border=13 positive=1");
}

TEST_F(PatternFixture, WithoutPolygonsTheNeighbourIsLeftAlone) {
  std::vector<const KMDataMeshNode*> n;
  for (int i = 0; i <= 2; ++i) n.push_back(node(i, 0));
  for (int i = 0; i <= 2; ++i) n.push_back(node(i, 1));
  const KMDataFace* left = dm->add_face(n[0], n[1], n[4], n[3]);
  const KMDataFace* right = dm->add_face(n[1], n[2], n[5], n[4]);
  // The refined face's group takes its new faces.
  int gid = 0;
  KMESHGroup* group = mesh->add_mesh_group(KMDataElem_Face, "left", gid);
  // Ids can be added through the data group type, so the cast has to succeed before the group can
  // be filled.
  auto* data = dynamic_cast<KMESHDataGroup*>(group->get_group_database());
  ASSERT_NE(data, nullptr);
  data->add_id(int(left->get_id()));
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  P::TFaceSet set{left};
  ASSERT_TRUE(p.apply_nodes_computation(mesh.get(), set, 0, false));
  ASSERT_TRUE(p.build_mesh(mesh.get(), false, false));
  // Four new quadrangles and the untouched right one. The new point in the middle of the shared
  // edge is not a node of the right face, which is the price of leaving it alone.
  EXPECT_EQ(mesh->get_quads_count(), 5);
  EXPECT_EQ(mesh->get_polygons_count(), 0);
  EXPECT_TRUE(p.get_poly_elements().empty());
  // The group held one id and ends with four: the new faces take the place of the one they
  // replace.
  EXPECT_EQ(data->get_size(), 4);
  EXPECT_FALSE(data->contain_elem(right));
  // The members are checked by position too: none of them reaches beyond x = 1, where the right
  // face begins.
  for (KMDataElemIteratorPtr it = data->get_elements(); it->more();) {
    const KMDataMeshElem* e = it->next();
    for (int k = 0; k < 4; ++k) EXPECT_LE(e->get_mesh_node(k)->X(), 1.0);
  }
}

// ---------------------------------------------------------------------------------------------
// Blocks and mesh volumes

TEST_F(PatternFixture, ABlockPatternOnABoxAndLearntBackFromItsMesh) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 3., 4.).Shape();
  TopExp_Explorer sh(box, TopAbs_SHELL);
  const TopoDS_Shell shell = TopoDS::Shell(sh.Current());
  mesh->set_mesh_shape(box);
  P p;
  ASSERT_TRUE(p.Load(hexPattern2().c_str()));
  EXPECT_FALSE(p.is_2D());
  // Null vertices leave the choice of the block's corner and axes to the pattern. The checks that
  // follow are therefore written so that the choice does not matter.
  ASSERT_TRUE(p.apply_nodes_computation(shell, TopoDS_Vertex(), TopoDS_Vertex())) << p.get_error_type();
  for (int id : p.get_key_point_ids())
    EXPECT_FALSE(vertexAt(box, gp_Pnt(p.get_points()[std::size_t(id)].xyz)).IsNull())
        << "corner point " << id << " on a vertex";
  ASSERT_TRUE(p.build_mesh(mesh.get()));
  EXPECT_EQ(dm->get_number_of_nodes(), 27);
  EXPECT_EQ(mesh->get_hexas_count(), 8);
  // The places at half the box's sides, 1, 1.5 and 2, in millionths as nodeSet gives them.
  std::set<std::array<long, 3>> want;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 2; ++j)
      for (int k = 0; k <= 2; ++k) want.insert({1000000L * i, 1500000L * j, 2000000L * k});
  EXPECT_EQ(nodeSet(dm), want);
  // The border counts the outer faces: six sides of four quadrangles. Inner faces are shared by
  // two cells and do not appear.
  EXPECT_EQ(vtkCheck(mesh.get(), "box.vtu", true), "cells=8 border=24 positive=1");

  // Learning the block's mesh gives the pattern's points back.
  P learnt;
  ASSERT_TRUE(learnt.Load(mesh.get(), shell)) << learnt.get_error_type();
  EXPECT_EQ(learnt.get_points().size(), 27u);
  EXPECT_EQ(learnt.get_element_point_ids().size(), 8u);
  // Start positions rounded to five decimals, as a set. The order of the points may differ between
  // the loaded and the learnt pattern, so it must not decide the comparison.
  auto rounded = [](const P& x) {
    std::set<std::array<long, 3>> s;
    for (const P::TPointData& q : x.get_points())
      s.insert({std::lround(q.init_xyz.X() * 1e5), std::lround(q.init_xyz.Y() * 1e5),
                std::lround(q.init_xyz.Z() * 1e5)});
    return s;
  };
  EXPECT_EQ(rounded(learnt), rounded(p));
  for (int id : learnt.get_key_point_ids())
    for (int k = 1; k <= 3; ++k) {
      // The corners must be exactly 0 or 1 and not just close to it, hence == without a tolerance.
      const double c = learnt.get_points()[std::size_t(id)].init_xyz.Coord(k);
      EXPECT_TRUE(c == 0 || c == 1) << c;
    }

  // A shell of one face is no block. Learning from it fails with its own code, while for applying
  // the test asks just for some code other than ET_NONE.
  TopoDS_Shell notBlock;
  BRep_Builder().MakeShell(notBlock);
  BRep_Builder().Add(notBlock, TopExp_Explorer(box, TopAbs_FACE).Current());
  EXPECT_FALSE(learnt.Load(mesh.get(), notBlock));
  EXPECT_EQ(learnt.get_error_type(), P::ET_LOAD_NOT_BLOCK);
  EXPECT_FALSE(p.apply_nodes_computation(notBlock, TopoDS_Vertex(), TopoDS_Vertex()));
  EXPECT_NE(p.get_error_type(), P::ET_NONE);
}

TEST_F(PatternFixture, AGradedBlockLearntFromItsMeshKeepsItsSpacing) {
  // Every node of a graded block mesh on a box is learnt at its place in the box: the nodes of
  // the edges too, whichever way the edges run.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 3., 4.).Shape();
  const TopoDS_Shell shell = TopoDS::Shell(TopExp_Explorer(box, TopAbs_SHELL).Current());
  mesh->set_mesh_shape(box);
  P graded;
  // The middle plane at 0.2 makes the directions of an axis differ, so an edge learnt from the
  // wrong end would show 0.8 where 0.2 is right.
  ASSERT_TRUE(graded.Load(hexPattern2(0.2).c_str()));
  ASSERT_TRUE(graded.apply_nodes_computation(shell, TopoDS_Vertex(), TopoDS_Vertex()));
  ASSERT_TRUE(graded.build_mesh(mesh.get()));
  P learnt;
  ASSERT_TRUE(learnt.Load(mesh.get(), shell)) << learnt.get_error_type();
  ASSERT_EQ(learnt.get_points().size(), 27u);
  int onEdges = 0;
  for (const auto& [id, pts] : learnt.get_all_shape_points())
    for (const P::TPointData* q : pts) {
      // Dividing by the box's sides 2, 3 and 4 gives the relative place that has to be learnt: a
      // node at x = 0.4 belongs at 0.2. The comparison uses the node's own place, so it holds for
      // whichever corner the block started from.
      const gp_XYZ want(q->xyz.X() / 2, q->xyz.Y() / 3, q->xyz.Z() / 4);
      EXPECT_LT((q->init_xyz - want).Modulus(), 1e-6)
          << "shape " << id << " at (" << q->xyz.X() << ", " << q->xyz.Y() << ", " << q->xyz.Z()
          << ") learnt as (" << q->init_xyz.X() << ", " << q->init_xyz.Y() << ", "
          << q->init_xyz.Z() << ")";
      // The numbers 9 to 20 are the block's twelve edges, after its eight vertices. The count
      // proves that edge nodes were really among the points compared.
      onEdges += id >= 9 && id <= 20;
    }
  EXPECT_EQ(onEdges, 12);
}

TEST_F(PatternFixture, AShellOfInwardFacesStillGetsPositiveHexahedra) {
  // The faces of a shell may point into the block; the block's parameters still run as a
  // right-handed frame, for applying a pattern and for learning one.
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 3., 4.).Shape();
  const TopoDS_Shell outward = TopoDS::Shell(TopExp_Explorer(box, TopAbs_SHELL).Current());
  // Reversing the shell turns its faces to point into the box while the geometry stays the same.
  const TopoDS_Shell inward = TopoDS::Shell(outward.Reversed());
  mesh->set_mesh_shape(box);
  P p;
  ASSERT_TRUE(p.Load(hexPattern2(0.2).c_str()));
  // The two vertices are the ends of one box edge along z, so here the start is prescribed and not
  // left to the pattern.
  ASSERT_TRUE(p.apply_nodes_computation(inward, vertexAt(box, gp_Pnt(0, 0, 0)), vertexAt(box, gp_Pnt(0, 0, 4))))
      << p.get_error_type();
  for (int id : p.get_key_point_ids())
    EXPECT_FALSE(vertexAt(box, gp_Pnt(p.get_points()[std::size_t(id)].xyz)).IsNull()) << id;
  ASSERT_TRUE(p.build_mesh(mesh.get()));
  EXPECT_EQ(dm->get_number_of_nodes(), 27);
  // The word positive is the point of this test: with a left-handed frame the node places would be
  // the same but the volumes would be negative.
  EXPECT_EQ(vtkCheck(mesh.get(), "inward.vtu", true), "cells=8 border=24 positive=1");

  // Learnt from the inward shell and applied to the outward one, the pattern stays positive.
  P learnt;
  // Learns from the inward shell, and the result goes onto the outward one below. An error in the
  // frame that cancels itself when both steps use the same shell cannot hide this way.
  ASSERT_TRUE(learnt.Load(mesh.get(), inward)) << learnt.get_error_type();
  std::unique_ptr<KMESHMesh> other{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  other->set_mesh_shape(box);
  ASSERT_TRUE(learnt.apply_nodes_computation(outward, TopoDS_Vertex(), TopoDS_Vertex()))
      << learnt.get_error_type();
  ASSERT_TRUE(learnt.build_mesh(other.get()));
  EXPECT_EQ(vtkCheck(other.get(), "relearnt.vtu", true), "cells=8 border=24 positive=1");
}

TEST_F(PatternFixture, RefiningMeshHexahedraKeepsThemConformingAndPositive) {
  // Three unit hexahedra in a row along x (data mesh order: bottom clockwise from above).
  auto row = [](KMESHDataMesh* m, int count) {
    std::map<std::array<int, 3>, const KMDataMeshNode*> g;
    for (int i = 0; i <= count; ++i)
      for (int j = 0; j <= 1; ++j)
        for (int k = 0; k <= 1; ++k) g[{i, j, k}] = m->add_node(i, j, k);
    std::vector<const KMDataVolume*> v;
    for (int i = 0; i < count; ++i)
      v.push_back(m->add_volume(g[{i, 0, 0}], g[{i, 1, 0}], g[{i + 1, 1, 0}], g[{i + 1, 0, 0}],
                                g[{i, 0, 1}], g[{i, 1, 1}], g[{i + 1, 1, 1}], g[{i + 1, 0, 1}]));
    return v;
  };
  const std::vector<const KMDataVolume*> hexes = row(dm, 3);
  P p;
  ASSERT_TRUE(p.Load(hexPattern2().c_str()));
  // Node indices that are not joined by an edge restore no block.
  EXPECT_FALSE(p.apply_nodes_computation(hexes[0], 0, 6));
  EXPECT_EQ(p.get_error_type(), P::ET_APPLY_NOT_BLOCK);
  // For a set the same pair leaves no volume to apply to. The call returns false and its list of
  // elements is empty.
  P::TVolumeSet none{hexes[0]};
  EXPECT_FALSE(p.apply_nodes_computation(none, 0, 6));
  EXPECT_TRUE(p.get_mesh_elements().empty());
  P::TVolumeSet set{hexes[0], hexes[1]};
  ASSERT_TRUE(p.apply_nodes_computation(set, 0, 4)) << p.get_error_type();
  // The flags are the other way round from the strip of quadrangles: here it is polyhedra that the
  // neighbour may become.
  ASSERT_TRUE(p.build_mesh(mesh.get(), false, true));
  EXPECT_EQ(mesh->get_hexas_count(), 16);
  EXPECT_EQ(mesh->get_polyhedrons_count(), 1) << "the third hexahedron takes the shared face's points";
  // The 5 by 3 by 3 grid of the refined pair, and the four far corners of the neighbour.
  EXPECT_EQ(dm->get_number_of_nodes(), 49);
  ASSERT_EQ(p.get_poly_elements().size(), 1u);
  // Just the addresses are compared, so the check does not read the old element.
  EXPECT_EQ(p.get_poly_elements().front(), hexes[2]);

  // Without the neighbour VTK sees a closed block of positive hexahedra.
  std::unique_ptr<KMESHMesh> pair{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  const std::vector<const KMDataVolume*> two = row(pair->get_data_mesh(), 2);
  P::TVolumeSet both(two.begin(), two.end());
  P r;
  ASSERT_TRUE(r.Load(hexPattern2().c_str()));
  ASSERT_TRUE(r.apply_nodes_computation(both, 0, 4));
  ASSERT_TRUE(r.build_mesh(pair.get()));
  // The five planes of nine nodes, without the extra four of the row of three.
  EXPECT_EQ(pair->get_data_mesh()->get_number_of_nodes(), 45);
  // The closed outline has two ends of four faces and four sides of eight, 40 in all.
  EXPECT_EQ(vtkCheck(pair.get(), "pair.vtu", true), "cells=16 border=40 positive=1");
}

// Building from an application to mesh elements replaces those elements: the application is
// used up, and a second build is refused instead of reaching for the elements it removed.
TEST_F(PatternFixture, AnApplicationToMeshElementsBuildsOnce) {
  std::map<std::array<int, 3>, const KMDataMeshNode*> g;
  for (int i = 0; i <= 2; ++i)
    for (int j = 0; j <= 1; ++j)
      for (int k = 0; k <= 1; ++k) g[{i, j, k}] = node(i, j, 3 * k + 5);
  std::vector<const KMDataFace*> quads;
  std::vector<const KMDataVolume*> hexes;
  for (int i = 0; i < 2; ++i) {
    quads.push_back(dm->add_face(g[{i, 0, 0}], g[{i + 1, 0, 0}], g[{i + 1, 1, 0}], g[{i, 1, 0}]));
    hexes.push_back(dm->add_volume(g[{i, 0, 0}], g[{i, 1, 0}], g[{i + 1, 1, 0}], g[{i + 1, 0, 0}],
                                   g[{i, 0, 1}], g[{i, 1, 1}], g[{i + 1, 1, 1}], g[{i + 1, 0, 1}]));
  }
  P::TFaceSet faces(quads.begin(), quads.end());
  P::TVolumeSet volumes(hexes.begin(), hexes.end());
  P square, cube;
  ASSERT_TRUE(square.Load(kQuad2x2));
  ASSERT_TRUE(cube.Load(hexPattern2().c_str()));
  // The apply step is kept as a function, since faces and volumes take different arguments while
  // the checks that follow are the same.
  const struct {
    const char* name;
    P* pattern;
    std::function<bool(P&)> apply;
  } cases[] = {
      {"quadrangles", &square, [&](P& p) { return p.apply_nodes_computation(mesh.get(), faces, 0, false); }},
      {"hexahedra", &cube, [&](P& p) { return p.apply_nodes_computation(volumes, 0, 4); }},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(c.apply(*c.pattern)) << c.name;
    ASSERT_TRUE(c.pattern->build_mesh(mesh.get())) << c.name;
    // The counts are taken after the first build, so that a second build that changes something
    // before it gives up is noticed as well.
    const int nodes = dm->get_number_of_nodes(), faceCount = dm->get_number_of_faces(),
              volumeCount = dm->get_volumes_count();
    EXPECT_FALSE(c.pattern->build_mesh(mesh.get())) << c.name;
    EXPECT_EQ(c.pattern->get_error_type(), P::ET_APPLY_NOT_COMPUTED) << c.name;
    EXPECT_EQ(dm->get_number_of_nodes(), nodes) << c.name;
    EXPECT_EQ(dm->get_number_of_faces(), faceCount) << c.name;
    EXPECT_EQ(dm->get_volumes_count(), volumeCount) << c.name;
  }
  // Two quadrangles became 2 * 4 and two hexahedra 2 * 8, each replaced once and not twice.
  EXPECT_EQ(mesh->get_quads_count(), 8);
  EXPECT_EQ(mesh->get_hexas_count(), 16);
}

// A pattern applied to one mesh face builds there alone, whatever it was learnt from or applied
// to before: new nodes at every point, none of them taken from or bound to the earlier target,
// and what was built on that target stays.
TEST_F(PatternFixture, OneMeshFaceLeavesTheEarlierTargetAlone) {
  // What the pattern did before it meets the single mesh face. Each state leaves other data in the
  // object that must not leak into the next build.
  enum Before { LEARNT, ON_A_FACE, ON_MESH_FACES };
  for (const Before before : {LEARNT, ON_A_FACE, ON_MESH_FACES}) {
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
    KMESHDataMesh* d = m->get_data_mesh();
    const TopoDS_Face unit = rectangle(1, 1);
    m->set_mesh_shape(unit);
    meshRectangle(d, unit, 1, 1, 2, 2);
    // Makes a unit quadrangle with four nodes of its own, away from the meshed square. The height
    // z tells the groups apart: 0 for the square, 2 for the earlier mesh faces and 1 for the
    // target.
    auto quadAt = [&](double x, double z) {
      return d->add_face(d->add_node(x, 5, z), d->add_node(x + 1, 5, z), d->add_node(x + 1, 6, z),
                         d->add_node(x, 6, z));
    };
    P p;
    if (before == LEARNT) {
      ASSERT_TRUE(p.Load(m.get(), unit, false, vertexAt(unit, gp_Pnt(0, 0, 0))));
    } else {
      ASSERT_TRUE(p.Load(kQuad2x2));
      if (before == ON_A_FACE) {
        ASSERT_TRUE(p.apply_nodes_computation(unit, vertexAt(unit, gp_Pnt(0, 0, 0)), false));
      } else {
        P::TFaceSet set{quadAt(10, 2), quadAt(11, 2)};
        ASSERT_TRUE(p.apply_nodes_computation(m.get(), set, 0, false));
      }
      ASSERT_TRUE(p.build_mesh(m.get())) << before;
    }
    // Made after the earlier build, so the counts taken next already include its four nodes and
    // the square's mesh.
    const KMDataFace* target = quadAt(5, 1);
    const int nodes = d->get_number_of_nodes(), quads = m->get_quads_count();
    const int onUnit = d->MeshElements(unit)->get_elements_count();
    ASSERT_TRUE(p.apply_nodes_computation(target, 0, false)) << before;
    ASSERT_TRUE(p.build_mesh(m.get())) << before;
    // Nine new nodes for a pattern of nine points: the target's corner nodes are not reused here.
    EXPECT_EQ(d->get_number_of_nodes(), nodes + 9) << before;
    EXPECT_EQ(m->get_quads_count(), quads + 4) << before;
    EXPECT_EQ(d->MeshElements(unit)->get_elements_count(), onUnit) << before;
    int atTarget = 0;
    for (KMDataNodeIteratorPtr it = d->get_nodes_iterator(); it->more();) {
      const KMDataMeshNode* n = it->next();
      // Height 1 belongs to the target alone, so these are its four nodes and the nine new ones.
      // None of them may carry a shape id, because the target does not lie on the square.
      if (std::fabs(n->Z() - 1) < 1e-12) {
        ++atTarget;
        EXPECT_LE(n->get_shape_id(), 0) << before << ": bound to a sub-shape it is not on";
      }
    }
    EXPECT_EQ(atTarget, 4 + 9) << before;
    int joined = 0;
    for (KMDataFaceIteratorPtr it = d->get_faces_iterator(false); it->more();) {
      const KMDataFace* f = it->next();
      int high = 0;
      for (int k = 0; k < f->get_number_of_nodes(); ++k) high += std::fabs(f->get_mesh_node(k)->Z() - 1) < 1e-12;
      // Counts faces with some nodes at height 1 and others elsewhere. Such a face would appear if
      // the build took nodes from the earlier target.
      joined += high > 0 && high < f->get_number_of_nodes();
    }
    EXPECT_EQ(joined, 0) << before << ": faces joining the target to nodes elsewhere";
  }
}

// A face pattern has no block to fill and a block pattern no face: applied to mesh elements of
// the other kind it is refused, and building afterwards leaves the mesh as it was.
TEST_F(PatternFixture, APatternOfTheOtherDimensionIsRefusedByMeshElements) {
  std::vector<const KMDataMeshNode*> n;
  for (int k = 0; k <= 1; ++k)
    for (int j = 0; j <= 1; ++j)
      for (int i = 0; i <= 1; ++i) n.push_back(node(i, j, k));
  // Node (i, j, k) is number i + 2 * j + 4 * k, so the hexahedron's lower face 0 2 3 1 goes by way
  // of y first, as in the other tests.
  const KMDataVolume* hex = dm->add_volume(n[0], n[2], n[3], n[1], n[4], n[6], n[7], n[5]);
  const KMDataFace* quad = dm->add_face(n[0], n[1], n[3], n[2]);
  ASSERT_TRUE(hex && quad);
  P square, cube;
  ASSERT_TRUE(square.Load(kQuad2x2));
  ASSERT_TRUE(cube.Load(hexPattern2().c_str()));
  P::TVolumeSet volumes{hex};
  P::TFaceSet faces{quad};
  const struct {
    const char* name;
    P* pattern;
    std::function<bool(P&)> apply;
  } cases[] = {
      {"face pattern on a hexahedron", &square, [&](P& p) { return p.apply_nodes_computation(hex, 0, 4); }},
      {"face pattern on hexahedra", &square, [&](P& p) { return p.apply_nodes_computation(volumes, 0, 4); }},
      {"block pattern on a quadrangle", &cube, [&](P& p) { return p.apply_nodes_computation(quad, 0, false); }},
      {"block pattern on quadrangles", &cube,
       [&](P& p) { return p.apply_nodes_computation(mesh.get(), faces, 0, false); }},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(c.apply(*c.pattern)) << c.name;
    // The face pattern has one definite code for this refusal. For the block pattern the test
    // settles for any code other than ET_NONE.
    if (c.pattern == &square)
      EXPECT_EQ(square.get_error_type(), P::ET_APPLY_SHAPE_TYPE) << c.name;
    else
      EXPECT_NE(cube.get_error_type(), P::ET_NONE) << c.name;
    // After a refused application there is nothing to build, and the counts below show that
    // neither a node nor an element was added or lost.
    EXPECT_FALSE(c.pattern->build_mesh(mesh.get())) << c.name;
    EXPECT_EQ(dm->get_number_of_nodes(), 8) << c.name;
    EXPECT_EQ(mesh->get_hexas_count(), 1) << c.name;
    EXPECT_EQ(mesh->get_quads_count(), 1) << c.name;
    EXPECT_EQ(dm->get_number_of_faces() + dm->get_volumes_count(), 2) << c.name;
  }
}

// ---------------------------------------------------------------------------------------------
// More of applying and building

TEST_F(PatternFixture, AFramePatternOnAFaceWithAHole) {
  // A frame of 8 quadrangles around a square hole, on a 3 by 3 face with a 1 by 1 hole.
  std::ostringstream s;
  // The same 4 by 4 frame as in the border test, now brought onto real geometry with two wires.
  s << "16\n";
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) s << i << " " << j << "\n";
  s << " 0 3 15 12 5 6 10 9\n";
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (i != 1 || j != 1)
        s << 4 * j + i << " " << 4 * j + i + 1 << " " << 4 * (j + 1) + i + 1 << " "
          << 4 * (j + 1) + i << "\n";
  P p;
  ASSERT_TRUE(p.Load(s.str().c_str()));
  // The cut takes the square from (1, 1) to (2, 2) out of the 3 by 3 face. The result is a
  // compound, so the face has to be fetched from it with an explorer.
  const TopoDS_Shape cut = BRepAlgoAPI_Cut(
      rectangle(3, 3), BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1, 2, 1, 2).Face());
  const TopoDS_Face face = TopoDS::Face(TopExp_Explorer(cut, TopAbs_FACE).Current());
  mesh->set_mesh_shape(face);
  ASSERT_TRUE(p.apply_nodes_computation(face, vertexAt(face, gp_Pnt(0, 0, 0)), false)) << p.get_error_type();
  std::list<const gp_XYZ*> pts;
  ASSERT_TRUE(p.get_projected_points(pts));
  std::set<std::pair<long, long>> want;
  for (int i = 0; i <= 3; ++i)
    for (int j = 0; j <= 3; ++j) want.insert({i, j});
  EXPECT_EQ(planar(pts, 1), want);
  // Pattern and face have the same size, so points must land exactly where the pattern has them. A
  // hole matched to its wire with a shifted start would still pass the check on the set of places,
  // but not this one.
  for (std::size_t i = 0; i < p.get_points().size(); ++i)
    EXPECT_TRUE(p.get_points()[i].xyz.IsEqual(p.get_points()[i].init_xyz, 1e-9)) << i;
  ASSERT_TRUE(p.build_mesh(mesh.get()));
  EXPECT_EQ(dm->get_number_of_nodes(), 16);
  // Twelve segments outside and four around the hole.
  EXPECT_EQ(vtkCheck(mesh.get(), "frame.vtu", false), "cells=8 border=16 positive=1");
}

TEST_F(PatternFixture, NodesAlreadyOnTheEdgesAreReused) {
  const TopoDS_Face face = rectangle(2, 2);
  mesh->set_mesh_shape(face);
  // The boundary is meshed already: a node on each vertex and one in the middle of each edge.
  meshRectangle(dm, face, 2, 2, 2, 2);
  // Deleting the elements before the inner node leaves the square with nodes on its boundary
  // alone.
  for (KMDataElemIteratorPtr it = dm->MeshElements(face)->get_elements(); it->more();) {
    const KMDataMeshElem* e = it->next();
    dm->delete_element(e);
  }
  // The iterator gives the nodes assigned to the face itself, here the one at the centre; the
  // assertion below confirms that eight of the nine remain.
  for (KMDataNodeIteratorPtr it = dm->MeshElements(face)->get_volume_nodes(); it->more();)
    dm->delete_node(it->next());
  ASSERT_EQ(dm->get_number_of_nodes(), 8);
  const std::set<std::array<long, 3>> before = nodeSet(dm);
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  ASSERT_TRUE(p.apply_nodes_computation(face, vertexAt(face, gp_Pnt(0, 0, 0)), false)) << p.get_error_type();
  ASSERT_TRUE(p.build_mesh(mesh.get()));
  EXPECT_EQ(dm->get_number_of_nodes(), 9) << "only the centre is new";
  EXPECT_EQ(mesh->get_quads_count(), 4);
  std::set<std::array<long, 3>> after = nodeSet(dm);
  // Takes out the centre (1, 1, 0) in millionths. The rest must equal the set from before, so the
  // reused nodes were not moved either.
  after.erase({1000000, 1000000, 0});
  EXPECT_EQ(after, before);
}

TEST_F(PatternFixture, PointsOfASharedEdgeMergeOnlyWhenClose) {
  // Two quadrangles sharing the edge x = 1; the pattern puts one point on each edge, at a
  // place along it that differs between the two faces when their node order differs.
  const struct {
    double along;  // the pattern's place of the point on its bottom and top edges
    bool merged;
  } cases[] = {{0.5, true}, {0.504, true}, {0.51, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.along);
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
    KMESHDataMesh* d = m->get_data_mesh();
    std::vector<const KMDataMeshNode*> n;
    for (int j = 0; j <= 1; ++j)
      for (int i = 0; i <= 2; ++i) n.push_back(d->add_node(i, j, 0));
    // Left face from (0,0); right face from (2,1) so that its shared edge runs the other way.
    const KMDataFace* left = d->add_face(n[0], n[1], n[4], n[3]);
    // Started at (2, 1), this face runs its shared edge from (1, 1) down to (1, 0), while the left
    // face runs it upwards.
    const KMDataFace* right = d->add_face(n[5], n[4], n[1], n[2]);
    std::ostringstream s;
    // The fifth point lies on the side between key points 1 and 2. On the shared edge the left
    // face puts it at y = along and the right face at y = 1 - along. For 0.504 the two are 0.008
    // apart and become one node; for 0.51 they are 0.02 apart and stay two.
    s << "5\n0 0\n1 0\n1 1\n0 1\n1 " << c.along << "\n 0 1 2 3\n 0 1 4\n 4 2 3\n 0 4 3\n";
    P p;
    ASSERT_TRUE(p.Load(s.str().c_str())) << p.get_error_type();
    P::TFaceSet set{left, right};
    ASSERT_TRUE(p.apply_nodes_computation(m.get(), set, 0, false));
    ASSERT_TRUE(p.build_mesh(m.get(), true, false));
    // Six corners plus one or two points on the shared edge.
    EXPECT_EQ(d->get_number_of_nodes(), c.merged ? 7 : 8);
    EXPECT_EQ(m->get_number_of_faces(), 6);
    // Two points cut the shared edge into three pieces. One triangle on either side then has the
    // other side's point within its edge and becomes a polygon of four nodes, so four of the six
    // stay triangles.
    EXPECT_EQ(m->get_triangles_count(), c.merged ? 6 : 4) << "two take the other side's point";
    if (!c.merged) {
      // The shared edge's first list holds both points, in order from its first node.
      const auto& lists = p.get_boundary_xyz_ids().at(P::TNodeSet{n[1], n[4]});
      EXPECT_EQ(lists.front().size(), 2u);
      EXPECT_EQ(lists.back().size(), 1u);
      std::swap(mesh, m);
      // Six outer segments and no free edge along x = 1: taking over the other side's point is
      // what keeps the two faces joined.
      EXPECT_EQ(vtkCheck(mesh.get(), "merged.vtu", false), "cells=6 border=6 positive=1");
      // Swapped back so that the fixture's mesh and dm belong together again.
      std::swap(mesh, m);
    }
  }
}

TEST_F(PatternFixture, AFaceOfTheSetThatFailsLeavesItsSlotsEmpty) {
  const KMDataFace* quad = dm->add_face(node(0, 0), node(1, 0), node(1, 1), node(0, 1));
  const KMDataFace* tri = dm->add_face(node(5, 0), node(6, 0), node(5, 1));
  P p;
  ASSERT_TRUE(p.Load(kQuad2x2));
  P::TFaceSet set{quad, tri};
  // One suitable face is enough for the set to succeed. The caller learns of the triangle through
  // the error code and the shorter list of elements, not through the return value.
  ASSERT_TRUE(p.apply_nodes_computation(mesh.get(), set, 0, false));
  EXPECT_EQ(p.get_error_type(), P::ET_APPLY_KEY_POINTS) << "the triangle's code stays";
  EXPECT_EQ(p.get_mesh_elements(), (std::vector<const KMDataMeshElem*>{quad}));
  // Nine slots are set aside for each face of the set, whether or not it takes the pattern. The
  // triangle's slots 9 to 17 keep a huge number that marks them as unset.
  ASSERT_EQ(p.get_mesh_xyz().size(), 18u);
  for (std::size_t i = 9; i < 18; ++i) EXPECT_GE(p.get_mesh_xyz()[i].X(), 1e100);
  std::list<const gp_XYZ*> pts;
  ASSERT_TRUE(p.get_projected_points(pts));
  ASSERT_EQ(pts.size(), 18u) << "empty slots stand in for the first key point";
  EXPECT_EQ(pts.back(), &p.get_points()[std::size_t(p.get_key_point_ids().front())].xyz);
  ASSERT_TRUE(p.build_mesh(mesh.get()));
  // The quadrangle became four, and the triangle that failed was not touched.
  EXPECT_EQ(mesh->get_quads_count(), 4);
  EXPECT_EQ(mesh->get_triangles_count(), 1);
}

namespace {

/// A structured mesh of a cylinder's side (nu columns around, nv rows up), its nodes on the
/// seam shared by the first and the last column and bound to what they lie on.
TopoDS_Face meshCylinderSide(KMESHDataMesh* dm, const TopoDS_Shape& cylinder, int nu, int nv) {
  TopoDS_Face side;
  // The side is the face whose surface is periodic in u; the two caps are flat.
  for (TopExp_Explorer f(cylinder, TopAbs_FACE); f.More(); f.Next())
    if (BRep_Tool::Surface(TopoDS::Face(f.Current()))->IsUPeriodic()) side = TopoDS::Face(f.Current());
  const BRepAdaptor_Surface surface(side);
  double lo = 1e300, hi = -1e300;  // the height range, from the side's vertices
  for (TopExp_Explorer vx(side, TopAbs_VERTEX); vx.More(); vx.Next()) {
    const double z = BRep_Tool::Pnt(TopoDS::Vertex(vx.Current())).Z();
    lo = std::min(lo, z);
    hi = std::max(hi, z);
  }
  std::vector<const KMDataMeshNode*> grid;
  // There is no column at the full turn, because it would repeat the first one on the seam.
  for (int j = 0; j <= nv; ++j)
    for (int i = 0; i < nu; ++i) {
      const double u = 2 * M_PI * i / nu;
      const double v = lo + (hi - lo) * j / nv;
      // On this cylinder, standing on z = 0 along the z axis, the parameter v is the height, so
      // the range found from the vertices can be used directly.
      const gp_Pnt p = surface.Value(u, v);
      const KMDataMeshNode* n = dm->add_node(p.X(), p.Y(), p.Z());
      grid.push_back(n);
      const TopoDS_Vertex vertex = vertexAt(side, p);
      if (!vertex.IsNull()) {
        dm->set_node_to_vertex(n, vertex);
        continue;
      }
      bool onEdge = false;
      for (TopExp_Explorer e(side, TopAbs_EDGE); e.More() && !onEdge; e.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(e.Current());
        double f, l;
        GeomAPI_ProjectPointOnCurve proj(p, BRep_Tool::Curve(edge, f, l));
        if (proj.NbPoints() > 0 && proj.LowerDistance() < 1e-9) {
          dm->set_node_to_edge(n, edge, proj.LowerDistanceParameter());
          onEdge = true;
        }
      }
      // The stored u lies in 0 up to, but not including, a full turn. Nodes on the seam were bound
      // to its edge or vertices above.
      if (!onEdge) dm->set_node_to_face(n, side, u, v);
    }
  for (int j = 0; j < nv; ++j)
    for (int i = 0; i < nu; ++i) {
      // The modulus closes the tube: with nu = 6 the column after the last, x = 6, is column 0
      // again.
      auto g = [&](int x, int y) { return grid[std::size_t(y * nu + x % nu)]; };
      dm->set_elem_to_shape(dm->add_face(g(i, j), g(i + 1, j), g(i + 1, j + 1), g(i, j + 1)), side);
    }
  return side;
}

}  // namespace

TEST_F(PatternFixture, ASeamedCylinderSideLearntAndAppliedStaysClosed) {
  const TopoDS_Shape small = BRepPrimAPI_MakeCylinder(1., 2.).Shape();
  mesh->set_mesh_shape(small);
  const TopoDS_Face side = meshCylinderSide(dm, small, 6, 2);
  // The mesh has 6 * 3 = 18 nodes, but in the face's parameters the tube is unrolled to 7 columns
  // of 3, which gives the 21 points expected below. The four key points are the corners of the
  // unrolled strip.
  P p;
  ASSERT_TRUE(p.Load(mesh.get(), side, false, vertexAt(side, gp_Pnt(1, 0, 0)))) << p.get_error_type();
  EXPECT_EQ(p.get_points().size(), 21u) << "the seam's nodes count on both of its sides";
  EXPECT_EQ(p.get_element_point_ids().size(), 12u);
  EXPECT_EQ(p.get_key_point_ids().size(), 4u);

  std::unique_ptr<KMESHMesh> other{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
  const TopoDS_Shape big = BRepPrimAPI_MakeCylinder(2., 3.).Shape();
  other->set_mesh_shape(big);
  TopoDS_Face bigSide;
  for (TopExp_Explorer f(big, TopAbs_FACE); f.More(); f.Next())
    if (BRep_Tool::Surface(TopoDS::Face(f.Current()))->IsUPeriodic()) bigSide = TopoDS::Face(f.Current());
  ASSERT_TRUE(p.apply_nodes_computation(bigSide, vertexAt(bigSide, gp_Pnt(2, 0, 0)), false))
      << p.get_error_type();
  // The points have to lie on the larger cylinder, radius 2, and not on the one the pattern was
  // learnt from.
  for (const P::TPointData& q : p.get_points())
    EXPECT_NEAR(std::hypot(q.xyz.X(), q.xyz.Y()), 2.0, 1e-9);
  ASSERT_TRUE(p.build_mesh(other.get()));
  // Building reverses the unrolling: the points on both sides of the seam become one set of nodes,
  // 21 - 3 = 18.
  EXPECT_EQ(other->get_data_mesh()->get_number_of_nodes(), 18) << "one node per seam point";
  EXPECT_EQ(other->get_quads_count(), 12);
  // Closed around: only the two rims are free.
  const std::string vtk = vtkCheck(other.get(), "tube.vtu", false);
  EXPECT_EQ(vtk.substr(0, vtk.find(" positive")), "cells=12 border=12");
}

TEST_F(PatternFixture, HolesAreMatchedToTheWiresByTheirEdgesAndPlaces) {
  // A 6 by 3 grid of unit cells with a hole in cell 1..2 x 1..2 (its lower triangle, or all
  // of it) and a square hole in cell 4..5 x 1..2. The points are numbered from the right, so
  // that the pattern meets the right hole first while the face lists the left one first.
  for (const bool leftTriangle : {true, false}) {
    SCOPED_TRACE(leftTriangle ? "triangle and square" : "two squares");
    std::unique_ptr<KMESHMesh> m{KMESHCreator::get()->generate_mesh(newStudy(), 0, true)};
    std::ostringstream s;
    s << "28\n";
    // Numbers a row from the right: (6, 0) is point 0, (0, 0) is point 6 and (6, 1) is point 7.
    // The line that writes the points uses the same rule the other way round.
    auto id = [](int i, int j) { return (6 - i) + 7 * j; };
    for (int k = 0; k < 28; ++k) s << 6 - k % 7 << " " << k / 7 << "\n";
    // The outer corners come first, then the left hole and then the right one. With the triangle
    // the left hole has the key points (1, 1), (2, 1) and (1, 2); the square adds (2, 2) between
    // the last two.
    std::vector<std::pair<int, int>> keys = {{0, 0}, {6, 0}, {6, 3}, {0, 3}, {1, 1}, {2, 1}};
    if (!leftTriangle) keys.emplace_back(2, 2);
    for (const auto& k : std::vector<std::pair<int, int>>{{1, 2}, {4, 1}, {5, 1}, {5, 2}, {4, 2}})
      keys.push_back(k);
    for (const auto& [i, j] : keys) s << " " << id(i, j);
    s << "\n";
    int cells = 0;
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 6; ++i) {
        // Leaves out the right hole's cell in both runs and the left one when it is a full square.
        if (j == 1 && (i == 4 || (i == 1 && !leftTriangle))) continue;
        ++cells;
        // With a triangular hole the upper half of cell (1, 1) is still meshed, by the triangle
        // (2, 1), (2, 2), (1, 2). That gives 17 cells, against 16 with two squares.
        if (j == 1 && i == 1)
          s << id(2, 1) << " " << id(2, 2) << " " << id(1, 2) << "\n";
        else
          s << id(i, j) << " " << id(i + 1, j) << " " << id(i + 1, j + 1) << " " << id(i, j + 1) << "\n";
      }
    P p;
    ASSERT_TRUE(p.Load(s.str().c_str())) << p.get_error_type();
    ASSERT_TRUE(p.find_border_points()) << p.get_error_type();
    // The right hole's count stands before the left one's, although the text names the left hole
    // first: the order comes from the analysis and not from the key-point line.
    EXPECT_EQ(p.get_key_points_per_boundary(), (std::list<int>{4, 4, leftTriangle ? 3 : 4}));

    const gp_Pln plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
    const TopoDS_Shape right = BRepBuilderAPI_MakeFace(plane, 4, 5, 1, 2).Face();
    const TopoDS_Shape left =
        leftTriangle ? TopoDS_Shape(BRepBuilderAPI_MakeFace(
                                        BRepBuilderAPI_MakePolygon(gp_Pnt(1, 1, 0), gp_Pnt(2, 1, 0),
                                                                   gp_Pnt(1, 2, 0), Standard_True)
                                            .Wire())
                                        .Face())
                     : TopoDS_Shape(BRepBuilderAPI_MakeFace(plane, 1, 2, 1, 2).Face());
    // The right hole is cut before the left one, and both cuts leave a single face with three
    // wires.
    const TopoDS_Shape cut = BRepAlgoAPI_Cut(BRepAlgoAPI_Cut(rectangle(6, 3), right).Shape(), left);
    const TopoDS_Face face = TopoDS::Face(TopExp_Explorer(cut, TopAbs_FACE).Current());
    m->set_mesh_shape(face);
    ASSERT_TRUE(p.apply_nodes_computation(face, vertexAt(face, gp_Pnt(0, 0, 0)), false)) << p.get_error_type();
    // With two square holes the edge counts cannot tell them apart, so only a match by place
    // brings the points to their own coordinates. A mix-up would move them by three units.
    for (std::size_t i = 0; i < p.get_points().size(); ++i)
      EXPECT_TRUE(p.get_points()[i].xyz.IsEqual(p.get_points()[i].init_xyz, 1e-9))
          << i << ": " << p.get_points()[i].xyz.X() << " " << p.get_points()[i].xyz.Y();
    ASSERT_TRUE(p.build_mesh(m.get()));
    EXPECT_EQ(m->get_data_mesh()->get_number_of_nodes(), 28);
    // The outline has 2 * (6 + 3) = 18 segments, the right hole 4 and the left one 3 or 4, which
    // makes 25 or 26.
    EXPECT_EQ(vtkCheck(m.get(), leftTriangle ? "holes1.vtu" : "holes2.vtu", false),
              "cells=" + std::to_string(cells) + " border=" + std::to_string(leftTriangle ? 25 : 26) +
                  " positive=1");
  }
}

TEST_F(PatternFixture, AnOuterBoundaryOfAnotherCountThanTheOuterWireIsRefused) {
  // A square with a triangular hole and a triangle with a square hole have the same counts of
  // edges per wire, but the outer boundary of the one cannot go onto the outer wire of the other.
  const char* squareWithTriangle =
      "7\n 0 0\n 1 0\n 1 1\n 0 1\n 0.3 0.3\n 0.7 0.3\n 0.5 0.7\n"
      " 0 1 2 3 4 5 6\n"
      " 0 1 5 4\n 1 2 5\n 2 6 5\n 2 3 6\n 3 0 4 6\n";
  const char* triangleWithSquare =
      "7\n 0 0\n 1 0\n 0 1\n 0.2 0.2\n 0.4 0.2\n 0.4 0.4\n 0.2 0.4\n"
      " 0 1 2 3 4 5 6\n"
      " 0 1 4 3\n 1 5 4\n 1 2 5\n 2 6 5\n 2 0 3 6\n";
  auto triangle = [](const gp_Pnt& a, const gp_Pnt& b, const gp_Pnt& c) {
    return BRepBuilderAPI_MakeFace(BRepBuilderAPI_MakePolygon(a, b, c, Standard_True).Wire()).Face();
  };
  // Cuts the hole out and returns the first face of the result, which is the whole of it here.
  auto holed = [](const TopoDS_Shape& outer, const TopoDS_Shape& hole) {
    return TopoDS::Face(TopExp_Explorer(BRepAlgoAPI_Cut(outer, hole).Shape(), TopAbs_FACE).Current());
  };
  const gp_Pln plane(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  const TopoDS_Face squareFace =
      holed(rectangle(4, 4), triangle(gp_Pnt(1.2, 1.2, 0), gp_Pnt(2.8, 1.2, 0), gp_Pnt(2, 2.8, 0)));
  const TopoDS_Face triangleFace = holed(triangle(gp_Pnt(0, 0, 0), gp_Pnt(4, 0, 0), gp_Pnt(0, 4, 0)),
                                         BRepBuilderAPI_MakeFace(plane, 0.8, 1.6, 0.8, 1.6).Face());
  const struct {
    const char* name;
    const char* text;
    const TopoDS_Face& face;
    bool applies;
  } cases[] = {{"square pattern on the square", squareWithTriangle, squareFace, true},
               {"square pattern on the triangle", squareWithTriangle, triangleFace, false},
               {"triangle pattern on the square", triangleWithSquare, squareFace, false}};
  for (const auto& c : cases) {
    P p;
    ASSERT_TRUE(p.Load(c.text)) << c.name;
    ASSERT_TRUE(p.find_border_points()) << c.name;
    EXPECT_EQ(p.apply_nodes_computation(c.face, vertexAt(c.face, gp_Pnt(0, 0, 0)), false), c.applies)
        << c.name;
    // A successful application has to leave ET_NONE, so the code is checked in the accepted case
    // too.
    EXPECT_EQ(p.get_error_type(), c.applies ? P::ET_NONE : P::ET_APPLY_KEY_POINTS) << c.name;
  }
}

TEST_F(PatternFixture, ABlockReusesTheNodesAlreadyOnItsVerticesAndEdges) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(2., 2., 2.).Shape();
  const TopoDS_Shell shell = TopoDS::Shell(TopExp_Explorer(box, TopAbs_SHELL).Current());
  mesh->set_mesh_shape(box);
  // A node on each vertex and one in the middle of each edge, as a neighbouring block's mesh
  // would have left them.
  TopTools_IndexedMapOfShape vertices, edges;
  TopExp::MapShapes(box, TopAbs_VERTEX, vertices);
  TopExp::MapShapes(box, TopAbs_EDGE, edges);
  for (int i = 1; i <= vertices.Extent(); ++i) {
    const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertices(i)));
    dm->set_node_to_vertex(dm->add_node(p.X(), p.Y(), p.Z()), TopoDS::Vertex(vertices(i)));
  }
  for (int i = 1; i <= edges.Extent(); ++i) {
    double f, l;
    // The box's edges are straight, so half the parameter range is also the middle of the edge,
    // where the pattern's points at 0.5 will fall.
    const gp_Pnt p = BRep_Tool::Curve(TopoDS::Edge(edges(i)), f, l)->Value((f + l) / 2);
    dm->set_node_to_edge(dm->add_node(p.X(), p.Y(), p.Z()), TopoDS::Edge(edges(i)), (f + l) / 2);
  }
  ASSERT_EQ(dm->get_number_of_nodes(), 20);
  P p;
  ASSERT_TRUE(p.Load(hexPattern2().c_str()));
  ASSERT_TRUE(p.apply_nodes_computation(shell, TopoDS_Vertex(), TopoDS_Vertex())) << p.get_error_type();
  // The build adds seven nodes to the twenty: one on each of the six faces and one in the centre.
  ASSERT_TRUE(p.build_mesh(mesh.get()));
  EXPECT_EQ(dm->get_number_of_nodes(), 27) << "new nodes on the faces and inside only";
  EXPECT_EQ(mesh->get_hexas_count(), 8);
  EXPECT_EQ(vtkCheck(mesh.get(), "reused.vtu", true), "cells=8 border=24 positive=1");
}

// Damaged copies of a quadrangle pattern and of a hexahedron pattern, each loaded in a child
// process and, when loaded, saved, loaded back and applied (the quadrangles to the unit square,
// the hexahedra to a meshed unit cube's hexahedron) and built: loaded or refused, applied or
// refused, never a crash, hang, exit or exception.
TEST_F(PatternFixture, MutantsAreLoadedOrRefused) {
  const TopoDS_Face square = rectangle(1, 1);
  mesh->set_mesh_shape(square);
  const KMDataVolume* hex = dm->add_volume(node(0, 0, 0), node(0, 1, 0), node(1, 1, 0), node(1, 0, 0), node(0, 0, 1),
                                           node(0, 1, 1), node(1, 1, 1), node(1, 0, 1));
  ASSERT_TRUE(hex);
  // Runs one text through load, save, reload, application and build. It returns "read" or
  // "refused" for the two regular ends; other strings name the rule that was broken, such as a
  // refusal without a code.
  auto outcome = [&](const std::string& file) -> std::string {
    const std::string text = readAll(file);
    P p;
    // The text is passed as a C string, so a zero byte put in by a mutation ends it early.
    if (!p.Load(text.c_str())) {
      if (p.get_error_type() == P::ET_NONE) return "refused without a reason";
      if (!p.get_points().empty() || !p.get_element_point_ids().empty()) return "refused but kept points";
      return "refused";
    }
    std::ostringstream out;
    if (!p.Save(out)) return "loaded but not saved";
    P back;
    if (!back.Load(out.str().c_str())) return "what was saved does not load";
    // Comparing the elements shows that what Save wrote describes the same pattern and is not
    // merely readable.
    if (back.get_element_point_ids() != p.get_element_point_ids()) return "what was saved loads other elements";
    // The dimension of the damaged text decides the target, not that of the original, since a
    // change to the point lines may alter it.
    const bool applied = p.is_2D() ? p.apply_nodes_computation(square, vertexAt(square, gp_Pnt(0, 0, 0)), false)
                                   : p.apply_nodes_computation(hex, 0, 4);
    // Neither result is judged here. An application may be refused for a damaged pattern; what
    // counts is that the calls return.
    if (applied) p.build_mesh(mesh.get());
    return "read";
  };
  for (const std::string& text : {std::string(kQuad2x2), hexPattern2()}) {
    const bool quads = text == kQuad2x2;
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next line reads it.
    std::ofstream(path("mutant-base.pattern")) << text;
    // The undamaged text must go all the way through; otherwise refusals among the mutants would
    // say nothing.
    ASSERT_EQ(outcome(path("mutant-base.pattern")), "read");
    const MutationTest::Summary s =
        MutationTest::runMutants(text, path("mutant.pattern"), quads ? 8100 : 8200, 300, outcome);
    EXPECT_TRUE(s.failures.empty()) << (quads ? "quadrangles\n" : "hexahedra\n") << MutationTest::joined(s.failures);
    // Both ends must occur. With no refusals the damage would be too slight to test the checks,
    // and with nothing read the steps after loading would not be reached.
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// The hostile samples that stopped other readers, and pattern texts that promise more than they
// hold (a point count of 2^31 - 1 over two points, a count beyond any int, an index of 2^31 - 1,
// an infinite or undefined coordinate), each read in a child with the limits of its size: every
// one is refused with a reason and leaves an empty pattern, nothing sized by the count.
TEST_F(PatternFixture, HostileTextsAreRefusedWithinTheLimitsOfTheirSize) {
  // Like the function for the mutants, but it stops after loading, since the texts here are meant
  // to be refused.
  auto outcome = [](const std::string& file) -> std::string {
    const std::string text = readAll(file);
    P p;
    if (p.Load(text.c_str())) return "read";
    if (p.get_error_type() == P::ET_NONE) return "refused without a reason";
    if (!p.get_points().empty() || !p.get_element_point_ids().empty()) return "refused but kept points";
    return "refused";
  };
  const MutationTest::SampleRun samples =
      MutationTest::readHostileSamples(KORVAN_HOSTILE_SAMPLES, path("hostile-sample.pattern"), outcome);
  // Guards against a wrong or empty folder, with which the list of failures would be empty too and
  // the test would pass without trying a sample.
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);

  const std::string dir = path("crafted");
  std::filesystem::create_directories(dir);
  // The texts go wrong at different points. A count of 2147483647 still fits an int, so the reader
  // accepts it and finds out at the point lines, where the third line has one value too many.
  // 1e999 is too large for a double and does not give a finite coordinate.
  const std::pair<const char*, const char*> texts[] = {
      {"count-2e31-2d", "2147483647\n0 0\n1 0\n0 1 2\n"},
      {"count-2e31-3d", "2147483647\n0 0 0\n1 0 0\n0 1 2 3\n"},
      {"count-beyond-int", "99999999999999999999\n0 0\n1 0\n0 1\n0 1 2\n0 1 2\n"},
      {"key-index-2e31", "3\n0 0\n1 0\n0 1\n0 1 2147483647\n0 1 2\n"},
      {"element-index-2e31", "3\n0 0\n1 0\n0 1\n0 1 2\n0 1 2147483647\n"},
      {"infinite-coordinate", "3\n1e999 0\n1 0\n0 1\n0 1 2\n0 1 2\n"},
      {"undefined-coordinate", "3\n-nan 0\n1 0\n0 1\n0 1 2\n0 1 2\n"},
  };
  for (const auto& [name, text] : texts) std::ofstream(dir + "/" + name) << text;
  const MutationTest::SampleRun crafted =
      MutationTest::readHostileSamples(dir, path("crafted-sample.pattern"), outcome);
  // All seven files must have been tried, so one that could not be written is noticed.
  EXPECT_EQ(crafted.tried, std::size(texts));
  EXPECT_TRUE(crafted.failures.empty()) << MutationTest::joined(crafted.failures);
}

// A pattern with a key point at every boundary node of a quadratic quadrangle, applied to one on
// a geometric face: the key points go round the boundary node by node, corners and medium nodes
// in turn, from the node of the given index and either way, and every point lands where the
// pattern has it. The nodes went in stored order, all corners first: key point 2 went to the
// second corner and the pattern was spread over a folded boundary.
TEST_F(PatternFixture, KeyPointsGoRoundAQuadraticQuadrangleOnAFace) {
  const KMDataMeshNode* A = node(0, 0);
  const KMDataMeshNode* B = node(1, 0);
  const KMDataMeshNode* C = node(1, 1);
  const KMDataMeshNode* D = node(0, 1);
  const KMDataMeshNode *AB = node(0.5, 0), *BC = node(1, 0.5), *CD = node(0.5, 1), *DA = node(0, 0.5);
  // The element stores its corners first and the medium nodes after them, so its stored order A B
  // C D AB BC CD DA is not the way round the boundary.
  const KMDataFace* quad = dm->add_face(A, B, C, D, AB, BC, CD, DA);
  ASSERT_EQ(quad->get_number_of_nodes(), 8);
  P p;
  // Eight key points follow the pattern's outline from (0, 0) through (0.5, 0) and (1, 0) and
  // back, with point 4 as the single inner one. This matches the eight boundary nodes one to one.
  ASSERT_TRUE(p.Load("9\n 0 0\n 0.5 0\n 1 0\n 0 0.5\n 0.5 0.5\n 1 0.5\n 0 1\n 0.5 1\n 1 1\n"
                     " 0 1 2 5 8 7 6 3\n"
                     " 0 1 4 3\n 1 2 5 4\n 3 4 7 6\n 4 5 8 7\n"));
  const struct {
    int index;
    bool reverse;
    std::vector<const KMDataMeshNode*> order;
    // Gives the expected place of a pattern point, worked out by hand. Started at C and reversed,
    // the third key point (1, 0) goes to B, and (1 - v, 1 - u) gives (1, 0), which is B's place.
    std::function<gp_XYZ(double, double)> place;  // of pattern point (u, v)
  } cases[] = {
      {0, false, {A, AB, B, BC, C, CD, D, DA}, [](double u, double v) { return gp_XYZ(u, v, 0); }},
      {2, false, {C, CD, D, DA, A, AB, B, BC}, [](double u, double v) { return gp_XYZ(1 - u, 1 - v, 0); }},
      {2, true, {C, BC, B, AB, A, DA, D, CD}, [](double u, double v) { return gp_XYZ(1 - v, 1 - u, 0); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    SCOPED_TRACE(c.reverse);
    ASSERT_TRUE(p.apply_nodes_computation(mesh.get(), quad, rectangle(1, 1), c.index, c.reverse))
        << p.get_error_type();
    EXPECT_EQ(p.get_ordered_nodes(), c.order);
    // Checks the inner point together with the boundary. A correct node order alone would not
    // prove that the points between were spread over the right outline.
    for (const P::TPointData& pt : p.get_points())
      EXPECT_TRUE(pt.xyz.IsEqual(c.place(pt.init_uv.X(), pt.init_uv.Y()), 1e-9))
          << pt.init_uv.X() << " " << pt.init_uv.Y() << " at " << pt.xyz.X() << " " << pt.xyz.Y();
  }
}
