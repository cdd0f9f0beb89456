#include "../../Driver/tests/DriverTestSupport.h"
#include "../../DriverISTR/tests/SolverMeshTestSupport.h"
#include "../../tests/MeshVaultFixtures.h"

#include "KMDataCellUtility.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMESHDataMesh.h"
#include "TransferSTLKMDataMesh.h"
#include "IsolatedRead.h"
#include "MutationSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <utility>

using namespace DriverTest;

namespace {
std::string path(const std::string& name) { return scratch("stl", name); }
std::string readStlOutcome(const std::string& file);

double admeshValue(const std::string& out, const std::string& label) {
  const std::size_t p = out.find(label);
  if (p == std::string::npos) return -1;
  std::size_t q = out.find(':', p);
  return std::stod(out.substr(q + 1));
}

// The number of cells VTK's STL reader makes of the file named by its argument.
const char* kVtkStlCells = R"PY(
import sys, vtk
r = vtk.vtkSTLReader()
r.SetFileName(sys.argv[1])
r.Update()
print(r.GetOutput().GetNumberOfCells())
)PY";

std::string binaryStl(const std::vector<std::array<float, 9>>& facets, int extra = 0) {
  std::string s(80, ' ');
  const std::uint32_t n = std::uint32_t(facets.size());
  s.append(reinterpret_cast<const char*>(&n), 4);
  for (const auto& f : facets) {
    const float normal[3] = {0, 0, 0};
    s.append(reinterpret_cast<const char*>(normal), 12);
    s.append(reinterpret_cast<const char*>(f.data()), 36);
    s += std::string(2, '\0');
  }
  return s + std::string(std::size_t(extra), 'x');
}

/// refusedAll of the cases, each written to `file` and read by the reader.
std::string refusedByTheReader(const std::vector<std::pair<std::string, std::string>>& cases, const std::string& file) {
  return refusedAll(cases, file, [&](KMESHDataMesh& mesh) {
    TransferSTLKMDataReadMesh reader;
    reader.set_file_name(file);
    reader.set_mesh(&mesh);
    return reader.Execute(false);
  });
}
}  // namespace

TEST(STLDriver, EveryVolumeGivesAClosedOutwardSurfaceForAdmesh) {
  for (const MeshVaultTest::RefVolume& v : MeshVaultTest::referenceVolumes()) {
    if (v.name == "hexagonal prism") continue;
    KMESHDataMesh mesh(1, true);
    std::vector<int> ids;
    for (const MeshVaultTest::P& p : v.points) ids.push_back(int(mesh.add_node(p[0], p[1], p[2])->get_id()));
    ASSERT_TRUE(mesh.add_volume_by_ids(ids, 1)) << v.name;
    for (bool ascii : {true, false}) {
      TransferSTLKMDataWriteMesh writer;
      writer.set_file_name(path("volume.stl"));
      writer.set_mesh(&mesh);
      writer.set_is_ascii(ascii);
      ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
      // A second run does not write the triangles of the first again.
      ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
      const DriverTest::Run r = run({"/usr/bin/admesh", path("volume.stl")});
      ASSERT_TRUE(r.ok) << r.err;
      EXPECT_NEAR(admeshValue(r.out, "Volume   "), v.volume, 1e-5) << v.name << "\n" << r.out;
      EXPECT_EQ(admeshValue(r.out, "Degenerate facets"), 0) << v.name;
      EXPECT_EQ(admeshValue(r.out, "Facets reversed"), 0) << v.name;
      EXPECT_EQ(admeshValue(r.out, "Backwards edges"), 0) << v.name;
      EXPECT_EQ(admeshValue(r.out, "Total disconnected facets"), 0) << v.name;
      // meshio finds the same facets on corners that are our nodes in single precision.
      const DriverTest::Run m = peer({"meshio", path("volume.stl")});
      ASSERT_TRUE(m.ok) << m.err;
      EXPECT_NE(m.out.find("cells|triangle|" + std::to_string(int(admeshValue(r.out, "Number of facets"))) + "|3\n"),
                std::string::npos) << v.name << "\n" << m.out;
      std::set<std::array<float, 3>> nodes;
      for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) {
        const KMDataMeshNode* n = it->next();
        nodes.insert({float(n->X()), float(n->Y()), float(n->Z())});
      }
      std::istringstream lines(m.out);
      std::string line;
      int points = 0, atNodes = 0;
      while (std::getline(lines, line)) {
        if (line.rfind("xyz|", 0) != 0) continue;
        ++points;
        std::array<float, 3> xyz{};
        std::istringstream f(line.substr(4));
        std::string c;
        for (float& x : xyz) {
          std::getline(f, c, '|');
          x = float(std::stod(c));
        }
        atNodes += nodes.count(xyz) == 1;
      }
      EXPECT_GT(points, 3) << v.name;
      EXPECT_EQ(atNodes, points) << v.name << (ascii ? " ascii" : " binary") << "\n" << m.out;
    }
  }
}

// A mesher stores the boundary faces of a volume in either turn. Where the mesh holds a volume's
// free face as a face of its own, that face was written in its own turn: a face stored turned
// into the volume gave facets whose normals point in, and the surface of the solid was no
// closed outward one. Such a face is written turned out of its volume; the faces of a surface
// mesh (no volume) keep their turn.
TEST(STLDriver, FacesOfTheMeshThatBoundAVolumeAreWrittenTurnedOut) {
  // Of each kind: the facets of its surface.
  const std::pair<const char*, int> kinds[] = {{"tetrahedron", 4}, {"pentahedron", 8}, {"hexahedron", 12}, {"quadratic tetrahedron", 16}};
  for (const auto& [kind, facets] : kinds) {
    const auto refs = MeshVaultTest::referenceVolumes();
    const auto ref = std::find_if(refs.begin(), refs.end(), [&](const MeshVaultTest::RefVolume& v) { return v.name == kind; });
    ASSERT_NE(ref, refs.end()) << kind;
    KMESHDataMesh mesh(1, true);
    std::vector<int> ids;
    for (const MeshVaultTest::P& p : ref->points) ids.push_back(int(mesh.add_node(p[0], p[1], p[2])->get_id()));
    const KMDataVolume* v = mesh.add_volume_by_ids(ids, 1);
    ASSERT_TRUE(v) << kind;
    // Every free face as a face of the mesh, every other one turned into the volume, and one
    // face left out (it goes out as triangles of the volume).
    KMDataCellUtility tool;
    ASSERT_TRUE(tool.set_cell(v, true));
    tool.set_external_face_normal();
    int next = 10, inward = 0;
    for (int f = 0; f + 1 < tool.get_number_of_faces(); ++f) {
      const KMDataMeshNode** fn = tool.get_nodes_of_face(f);
      std::vector<int> n;
      for (int k = 0; k < tool.get_facenodes_count(f); ++k) n.push_back(int(fn[k]->get_id()));
      if (f % 2 == 1) {
        std::reverse(n.begin() + 1, n.end());
        ++inward;
      }
      // A quadratic face's nodes run round it, corners and medium nodes in turn.
      const KMDataFace* face = n.size() == 3   ? mesh.add_face_and_id(n[0], n[1], n[2], ++next)
                               : n.size() == 4 ? mesh.add_face_and_id(n[0], n[1], n[2], n[3], ++next)
                                               : mesh.add_face_and_id(n[0], n[2], n[4], n[1], n[3], n[5], ++next);
      ASSERT_TRUE(face) << kind;
    }
    ASSERT_GT(inward, 0);
    for (bool ascii : {true, false}) {
      SCOPED_TRACE(std::string(kind) + (ascii ? " ascii" : " binary"));
      TransferSTLKMDataWriteMesh writer;
      writer.set_file_name(path("faced.stl"));
      writer.set_mesh(&mesh);
      writer.set_is_ascii(ascii);
      ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
      const DriverTest::Run r = run({"/usr/bin/admesh", path("faced.stl")});
      ASSERT_TRUE(r.ok) << r.err;
      EXPECT_EQ(admeshValue(r.out, "Number of facets"), facets) << r.out;
      EXPECT_EQ(admeshValue(r.out, "Backwards edges"), 0) << r.out;
      EXPECT_EQ(admeshValue(r.out, "Facets reversed"), 0) << r.out;
      EXPECT_NEAR(admeshValue(r.out, "Volume   "), ref->volume, 1e-5) << r.out;
    }
  }
  // A surface mesh keeps the turn of its faces: a triangle and the same triangle turned over.
  KMESHDataMesh surface(2, true);
  surface.add_node_and_id(0, 0, 0, 1);
  surface.add_node_and_id(1, 0, 0, 2);
  surface.add_node_and_id(0, 1, 0, 3);
  surface.add_node_and_id(0, 0, 1, 4);
  ASSERT_TRUE(surface.add_face_and_id(1, 2, 3, 1));
  ASSERT_TRUE(surface.add_face_and_id(1, 4, 2, 2));
  TransferSTLKMDataWriteMesh writer;
  writer.set_file_name(path("surface.stl"));
  writer.set_mesh(&surface);
  writer.set_is_ascii(true);
  ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
  const std::string text = readFile(path("surface.stl"));
  EXPECT_NE(text.find("facet normal 0 0 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("facet normal 0 1 0\n"), std::string::npos) << text;
}

TEST(STLDriver, ReadsBothFormsAndMergesCorners) {
  KMESHDataMesh source(1, true);
  for (int k = 0; k < 4; ++k) source.add_node(k == 1, k == 2, k == 3);
  source.add_volume_and_id(1, 2, 3, 4, 1);
  for (bool ascii : {true, false}) {
    TransferSTLKMDataWriteMesh writer;
    writer.set_file_name(path("tet.stl"));
    writer.set_mesh(&source);
    writer.set_is_ascii(ascii);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    KMESHDataMesh mesh(2, true);
    TransferSTLKMDataReadMesh reader;
    reader.set_file_name(path("tet.stl"));
    reader.set_mesh(&mesh);
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK);
    EXPECT_EQ(reader.is_ascii(), ascii);
    EXPECT_EQ(mesh.get_number_of_nodes(), 4);
    EXPECT_EQ(mesh.get_number_of_faces(), 4);
  }
  // -0 and 0 are one corner; without faces only the nodes come.
  writeFile(path("zeros.stl"), binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {-0.0f, 0, 0, 1, 0, 0, 0, 0, 1}}));
  KMESHDataMesh mesh(3, true);
  TransferSTLKMDataReadMesh reader;
  reader.set_file_name(path("zeros.stl"));
  reader.set_mesh(&mesh);
  reader.set_make_faces(false);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK);
  EXPECT_EQ(mesh.get_number_of_nodes(), 4);
  EXPECT_EQ(mesh.get_number_of_faces(), 0);

  // A binary file whose header starts with "solid" is still binary by its size.
  std::string solidHeader = binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}});
  solidHeader.replace(0, 5, "solid");
  writeFile(path("solidheader.stl"), solidHeader);
  KMESHDataMesh m2(4, true);
  TransferSTLKMDataReadMesh r2;
  r2.set_file_name(path("solidheader.stl"));
  r2.set_mesh(&m2);
  EXPECT_EQ(r2.Execute(false), TRANSFER_OK);
  EXPECT_EQ(m2.get_number_of_faces(), 1);
}

// An ASCII file may hold several solids: each is read, as meshio and VTK's STL reader read
// them, facet for facet at the same corners.
TEST(STLDriver, EverySolidOfAnAsciiFileIsRead) {
  auto tetrahedron = [](const std::string& name, double dx, const std::string& end) {
    const double p[4][3] = {{dx, 0, 0}, {dx + 1, 0, 0}, {dx, 1, 0}, {dx, 0, 1}};
    const int f[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    std::ostringstream t;
    t << "solid " << name << "\n";
    for (const auto& v : f) {
      t << "  facet normal 0 0 0\n    outer loop\n";
      for (int k : v) t << "      vertex " << p[k][0] << " " << p[k][1] << " " << p[k][2] << "\n";
      t << "    endloop\n  endfacet\n";
    }
    t << end << "\n";
    return t.str();
  };
  writeFile(path("two.stl"), tetrahedron("first", 0, "endsolid first") + tetrahedron("second part", 3, "endsolid"));
  KMESHDataMesh mesh(1, true);
  TransferSTLKMDataReadMesh reader;
  reader.set_file_name(path("two.stl"));
  reader.set_mesh(&mesh);
  ASSERT_EQ(reader.Execute(false), TRANSFER_OK);
  EXPECT_EQ(mesh.get_number_of_nodes(), 8);
  ASSERT_EQ(mesh.get_number_of_faces(), 8);
  // Each facet as its corners in order from the lowest one (the orientation stays).
  auto facet = [](std::vector<std::array<double, 3>> c) {
    const std::size_t low = std::size_t(std::min_element(c.begin(), c.end()) - c.begin());
    std::rotate(c.begin(), c.begin() + std::ptrdiff_t(low), c.end());
    std::ostringstream t;
    for (const auto& p : c) t << p[0] << " " << p[1] << " " << p[2] << ";";
    return t.str();
  };
  std::multiset<std::string> ours;
  for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    std::vector<std::array<double, 3>> c;
    for (int k = 0; k < 3; ++k) c.push_back({f->get_mesh_node(k)->X(), f->get_mesh_node(k)->Y(), f->get_mesh_node(k)->Z()});
    ours.insert(facet(c));
  }
  const char* script = R"PY(
import sys, meshio, vtk
m = meshio.read(sys.argv[1])
for b in m.cells:
    for c in b.data:
        print('meshio|' + '|'.join('%r %r %r' % tuple(float(x) for x in m.points[i]) for i in c))
r = vtk.vtkSTLReader()
r.SetFileName(sys.argv[1])
r.MergingOff()
r.Update()
o = r.GetOutput()
for k in range(o.GetNumberOfCells()):
    c = o.GetCell(k)
    print('vtk|' + '|'.join('%r %r %r' % o.GetPoint(c.GetPointId(j)) for j in range(c.GetNumberOfPoints())))
)PY";
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", script, path("two.stl")});
  ASSERT_TRUE(r.ok) << r.err;
  std::map<std::string, std::multiset<std::string>> peers;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream ls(line);
    for (std::string x; std::getline(ls, x, '|');) f.push_back(x);
    if (f.size() != 4) continue;
    std::vector<std::array<double, 3>> c;
    for (int k = 1; k < 4; ++k) {
      std::istringstream v(f[std::size_t(k)]);
      std::array<double, 3> p{};
      v >> p[0] >> p[1] >> p[2];
      c.push_back(p);
    }
    peers[f[0]].insert(facet(c));
  }
  EXPECT_EQ(peers["meshio"], ours) << r.out;
  EXPECT_EQ(peers["vtk"], ours) << r.out;
}

// Keywords in capitals or mixed case, as some writers give them: the file reads as VTK's reader
// reads it, facet for facet, where it was refused as neither binary nor ASCII.
TEST(STLDriver, KeywordsInAnyCaseAreRead) {
  const std::string text =
      "SOLID CAPITALS\n"
      "  FACET NORMAL 0 0 -1\n    OUTER LOOP\n      VERTEX 0 0 0\n      VERTEX 0 1 0\n      VERTEX 1 0 0\n"
      "    ENDLOOP\n  ENDFACET\n"
      "  Facet Normal 0 -1 0\n    Outer Loop\n      Vertex 0 0 0\n      Vertex 1 0 0\n      Vertex 0 0 1\n"
      "    EndLoop\n  EndFacet\n"
      "ENDSOLID CAPITALS\nSolid second\n"
      "  facet normal 1 1 1\n    outer loop\n      vertex 1 0 0\n      vertex 0 1 0\n      vertex 0 0 1.5\n"
      "    endloop\n  endfacet\nEndSolid second\n";
  writeFile(path("capitals.stl"), text);
  KMESHDataMesh mesh(1, true);
  TransferSTLKMDataReadMesh reader;
  ASSERT_EQ(readInto(reader, path("capitals.stl"), &mesh), "");
  EXPECT_TRUE(reader.is_ascii());
  std::vector<std::string> ours;
  for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();) {
    const KMDataFace* f = it->next();
    std::ostringstream t;
    for (int k = 0; k < 3; ++k) t << f->get_mesh_node(k)->X() << " " << f->get_mesh_node(k)->Y() << " " << f->get_mesh_node(k)->Z() << ";";
    ours.push_back(t.str());
  }
  const char* script = R"PY(
import sys, vtk
r = vtk.vtkSTLReader()
r.SetFileName(sys.argv[1])
r.MergingOff()
r.Update()
o = r.GetOutput()
for k in range(o.GetNumberOfCells()):
    c = o.GetCell(k)
    print(''.join('%g %g %g;' % o.GetPoint(c.GetPointId(j)) for j in range(c.GetNumberOfPoints())))
)PY";
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", script, path("capitals.stl")});
  ASSERT_TRUE(r.ok) << r.err;
  std::vector<std::string> peer;
  std::istringstream lines(r.out);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) peer.push_back(line);
  EXPECT_EQ(ours, peer) << r.out;
  EXPECT_EQ(ours.size(), 3u);
}

// An editor puts a byte order mark before a UTF-8 text: such an ASCII file was refused as
// neither form, where meshio reads it. It reads, the mark passed over, as the file without it.
TEST(STLDriver, AnAsciiFileBehindAByteOrderMarkIsRead) {
  const std::string text =
      "solid marked\n  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n"
      "      vertex 0 1 2.5\n    endloop\n  endfacet\nendsolid marked\n";
  writeFile(path("marked.stl"), "\xEF\xBB\xBF" + text);
  const char* script = R"PY(
import sys, meshio
m = meshio.read(sys.argv[1])
print(len(m.points), sum(len(c.data) for c in m.cells), m.points[:, 2].max())
)PY";
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", script, path("marked.stl")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.out, "3 1 2.5\n");
  KMESHDataMesh mesh(1, true);
  TransferSTLKMDataReadMesh reader;
  ASSERT_EQ(readInto(reader, path("marked.stl"), &mesh), "");
  EXPECT_TRUE(reader.is_ascii());
  EXPECT_EQ(mesh.get_number_of_faces(), 1);
  ASSERT_EQ(mesh.get_number_of_nodes(), 3);
  double top = 0;
  for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(false); it->more();) top = std::max(top, it->next()->Z());
  EXPECT_EQ(top, 2.5);
  // The mark only stands before the first keyword: one inside the text still refuses the file.
  const std::size_t facet = text.find("facet");
  writeFile(path("marked.stl"), text.substr(0, facet) + "\xEF\xBB\xBF" + text.substr(facet));
  EXPECT_EQ(readStlOutcome(path("marked.stl")), "refused");
}

// Zero bytes behind the last endsolid pad the file (a writer that fills its last block): the
// file reads, as VTK's reader reads it, where it was refused as text after endsolid.
TEST(STLDriver, ZeroBytesBehindTheEndPadTheFile) {
  // The padding may start right after the keyword or the name, with no line end before it.
  const std::string facets =
      "solid padded\n  facet normal 0 0 1\n    outer loop\n      vertex 0 0 0\n      vertex 1 0 0\n"
      "      vertex 0 1 0\n    endloop\n  endfacet\n  facet normal 0 0 1\n    outer loop\n      vertex 1 0 0\n"
      "      vertex 1 1 0\n      vertex 0 1 0\n    endloop\n  endfacet\n";
  const std::string named = facets + "endsolid padded\n";
  for (const std::string& file : {named + std::string(512 - named.size(), '\0'), named + std::string("\0\0\n\0 \0", 7),
                                  facets + "endsolid" + std::string(300, '\0'),
                                  facets + "ENDSOLID" + std::string("\0\n\0", 3),
                                  facets + "endsolid padded" + std::string(300, '\0')}) {
    writeFile(path("padded.stl"), file);
    KMESHDataMesh mesh(1, true);
    TransferSTLKMDataReadMesh reader;
    ASSERT_EQ(readInto(reader, path("padded.stl"), &mesh), "") << file.size();
    EXPECT_EQ(mesh.get_number_of_faces(), 2);
    EXPECT_EQ(mesh.get_number_of_nodes(), 4);
    const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kVtkStlCells, path("padded.stl")});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.out, "2\n");
  }
}

// A facet whose corners lie on one line has no normal: meshio writes it as "nan nan nan" (and
// other writers "inf" or "-nan"). The reader takes the corners and not the normal, as VTK's
// reader does: every facet of such a file is read.
TEST(STLDriver, FacetsWithoutANormalAreRead) {
  const char* script = R"PY(
import sys, warnings, numpy, meshio, vtk
warnings.simplefilter('ignore')
points = numpy.array([[0, 0, 0], [1, 0, 0], [0, 1, 0], [2, 0, 0], [0.5, 0.5, 1]], float)
cells = numpy.array([[0, 1, 2], [0, 1, 3], [1, 2, 4]])
meshio.write(sys.argv[1], meshio.Mesh(points, [('triangle', cells)]), file_format='stl', binary=False)
r = vtk.vtkSTLReader()
r.SetFileName(sys.argv[1])
r.Update()
print(r.GetOutput().GetNumberOfCells(), r.GetOutput().GetNumberOfPoints())
)PY";
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", script, path("no-normal.stl")});
  ASSERT_TRUE(r.ok) << r.err;
  EXPECT_EQ(r.out, "3 5\n");
  std::string text = readFile(path("no-normal.stl"));
  ASSERT_NE(text.find("facet normal nan nan nan"), std::string::npos) << text;
  // The other spellings of a missing normal, in a second solid.
  text += "solid other\nfacet normal -nan inf -INF\nouter loop\nvertex 3 0 0\nvertex 4 0 0\nvertex 5 0 0\n"
          "endloop\nendfacet\nendsolid other\n";
  writeFile(path("no-normal.stl"), text);
  KMESHDataMesh mesh(1, true);
  TransferSTLKMDataReadMesh reader;
  ASSERT_EQ(readInto(reader, path("no-normal.stl"), &mesh), "");
  EXPECT_EQ(mesh.get_number_of_faces(), 4);
  EXPECT_EQ(mesh.get_number_of_nodes(), 8);
  // A normal that is no number at all still refuses the file.
  writeFile(path("no-normal.stl"), "solid a\nfacet normal 0 zero 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\n"
                                   "endloop\nendfacet\nendsolid a\n");
  EXPECT_EQ(readStlOutcome(path("no-normal.stl")), "refused");
}

// A facet with two corners at one point (exporters leave such slivers) became a triangle that
// names one node twice, reported as read; VTK's reader leaves such facets out. They are left
// out and counted, in both forms; a facet of three corners on one line is still a triangle.
TEST(STLDriver, FacetsWithTwoCornersAtOnePointMakeNoTriangle) {
  const std::vector<std::array<float, 9>> facets = {
      {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0, 0, 1, 0}, {1, 0, 0, 2, 2, 2, 2, 2, 2}, {0, 0, 0, 1, 0, 0, 2, 0, 0}};
  std::string text = "solid slivers\n";
  for (const auto& f : facets) {
    text += "facet normal 0 0 1\nouter loop\n";
    for (int v = 0; v < 3; ++v)
      text += "vertex " + std::to_string(f[3 * v]) + " " + std::to_string(f[3 * v + 1]) + " " + std::to_string(f[3 * v + 2]) + "\n";
    text += "endloop\nendfacet\n";
  }
  text += "endsolid slivers\n";
  for (const std::string& file : {std::string("slivers.stl"), std::string("slivers-binary.stl")}) {
    SCOPED_TRACE(file);
    writeFile(path(file), file == "slivers.stl" ? text : binaryStl(facets));
    const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kVtkStlCells, path(file)});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.out, "2\n");
    KMESHDataMesh mesh(1, true);
    TransferSTLKMDataReadMesh reader;
    reader.set_file_name(path(file));
    reader.set_mesh(&mesh);
    EXPECT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
    const std::string why = reader.get_mesh_error()->comment;
    EXPECT_NE(why.find("2 facet(s) with two corners at one point make no triangle"), std::string::npos) << why;
    EXPECT_EQ(mesh.get_number_of_faces(), 2);
    EXPECT_EQ(mesh.get_number_of_nodes(), 5);
    for (KMDataFaceIteratorPtr it = mesh.get_faces_iterator(false); it->more();) {
      const KMDataFace* f = it->next();
      std::set<const KMDataMeshNode*> distinct;
      for (int k = 0; k < f->get_number_of_nodes(); ++k) distinct.insert(f->get_mesh_node(k));
      EXPECT_EQ(distinct.size(), 3u) << f->get_id();
    }
  }
}

// Writers that stream their facets leave the header's facet count at 0 (also behind a header
// that starts with "solid"): such a file is read by its size, as VTK's reader and admesh read it,
// with a warning; a count that the size contradicts otherwise (a file cut short, bytes after the
// facets) still refuses the file.
TEST(STLDriver, BinaryFilesWithoutAFacetCountAreReadByTheirSize) {
  const std::vector<std::array<float, 9>> facets = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0, 1, 0}};
  auto withCount = [&](std::uint32_t count, const std::string& header) {
    std::string s = binaryStl(facets);
    s.replace(0, header.size(), header);
    s.replace(80, 4, reinterpret_cast<const char*>(&count), 4);
    return s;
  };
  for (const std::string& header : {std::string(), std::string("solid streamed")}) {
    SCOPED_TRACE(header);
    writeFile(path("countless.stl"), withCount(0, header));
    KMESHDataMesh mesh(1, true);
    TransferSTLKMDataReadMesh reader;
    reader.set_file_name(path("countless.stl"));
    reader.set_mesh(&mesh);
    EXPECT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
    EXPECT_NE(reader.get_mesh_error()->comment.find("facet count"), std::string::npos) << reader.get_mesh_error()->comment;
    EXPECT_FALSE(reader.is_ascii());
    ASSERT_EQ(mesh.get_number_of_faces(), 2);
    EXPECT_EQ(mesh.get_number_of_nodes(), 4);
    std::set<std::array<double, 3>> corners;
    for (KMDataNodeIteratorPtr it = mesh.get_nodes_iterator(); it->more();) {
      const KMDataMeshNode* n = it->next();
      corners.insert({n->X(), n->Y(), n->Z()});
    }
    EXPECT_EQ(corners, (std::set<std::array<double, 3>>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
  }
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"count above the facets", withCount(3, "")},
      {"count below the facets", withCount(1, "")},
      {"no count and a cut facet", withCount(0, "").substr(0, 84 + 50 + 20)}};
  EXPECT_EQ(refusedByTheReader(cases, path("miscounted.stl")), "");
}

// Zero bytes behind the facets of the header's count pad a binary file (an exporter that fills
// its last block, also behind a header that starts with "solid"): the file reads, with a warning,
// as VTK's reader reads it. A count above the facets or other bytes behind them still refuse it.
TEST(STLDriver, ZeroBytesBehindTheLastFacetPadABinaryFile) {
  const std::string facets = binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0, 1, 0}});
  std::string named = facets;
  named.replace(0, 14, "solid exported");
  for (const std::string& file : {facets + std::string(1, '\0'), facets + std::string(16, '\0'),
                                  facets + std::string(50, '\0'), named + std::string(200, '\0')}) {
    SCOPED_TRACE(file.size());
    writeFile(path("padded-binary.stl"), file);
    KMESHDataMesh mesh(1, true);
    TransferSTLKMDataReadMesh reader;
    reader.set_file_name(path("padded-binary.stl"));
    reader.set_mesh(&mesh);
    EXPECT_EQ(reader.Execute(false), TRANSFER_WARN_SKIPPED);
    EXPECT_NE(reader.get_mesh_error()->comment.find(std::to_string(file.size() - facets.size()) + " zero byte(s)"),
              std::string::npos)
        << reader.get_mesh_error()->comment;
    EXPECT_FALSE(reader.is_ascii());
    EXPECT_EQ(mesh.get_number_of_faces(), 2);
    EXPECT_EQ(mesh.get_number_of_nodes(), 4);
    const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kVtkStlCells, path("padded-binary.stl")});
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.out, "2\n");
  }
  std::string counted3 = facets;
  counted3[80] = 3;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a byte other than zero in the padding", facets + std::string(15, '\0') + "x"},
      {"a count above the facets and the padding", counted3 + std::string(20, '\0')}};
  EXPECT_EQ(refusedByTheReader(cases, path("padded-refused.stl")), "");
}

// gmsh writes a binary file of one solid per surface as the solids one after the other, each
// behind a header and a count of its own (and reads every one of them): a file that such solids
// fill to its end is read solid by solid, where it was refused as neither binary nor ASCII. A
// file with bytes behind its last solid is still refused.
TEST(STLDriver, EveryBinarySolidOfAFileIsRead) {
  const std::string first = binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0, 1, 0}});
  const std::string second = binaryStl({{0, 0, 0, 0, 1, 0, 0, 0, 1}});
  const std::string empty = binaryStl({});
  const struct {
    const char* name;
    std::string bytes;
    int faces;  // -1: refused
  } cases[] = {
      {"two solids", first + second, 3},
      {"an empty solid between two", first + empty + second, 3},
      {"two solids and stray bytes", first + second + "1234567", -1},
      {"a solid cut short", first + second.substr(0, second.size() - 10), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile(path("solids.stl"), c.bytes);
    KMESHDataMesh mesh(1, true);
    TransferSTLKMDataReadMesh reader;
    reader.set_file_name(path("solids.stl"));
    reader.set_mesh(&mesh);
    if (c.faces < 0) {
      EXPECT_EQ(reader.Execute(false), TRANSFER_FAIL);
      EXPECT_EQ(mesh.get_number_of_faces(), 0);
      continue;
    }
    ASSERT_EQ(reader.Execute(false), TRANSFER_OK);
    EXPECT_FALSE(reader.is_ascii());
    EXPECT_EQ(mesh.get_number_of_faces(), c.faces);
    EXPECT_EQ(mesh.get_number_of_nodes(), 5);
  }
}

TEST(STLDriver, HostileFilesLeaveTheMeshAsItWas) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"wrong size", binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}}, 1)},
      {"not a number", binaryStl({{0, 0, 0, nan, 0, 0, 0, 1, 0}})},
      {"ascii without endsolid", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"},
      {"ascii with letters", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 x 0\n"},
      // VTK's reader refuses both; the facet after the end was dropped and the file read as whole.
      {"a facet after endsolid", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                                 "endfacet\nendsolid a\nfacet normal 0 0 1\nouter loop\nvertex 2 0 0\nvertex 3 0 0\nvertex 2 1 0\n"
                                 "endloop\nendfacet\n"},
      {"text after endsolid", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                              "endfacet\nendsolid a\nmore facets follow\n"},
      {"zero bytes and text after endsolid",
       std::string("solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                   "endfacet\nendsolid a\n") +
           std::string(4, '\0') + "\nfacet normal 0 0 1\n"},
      {"zero bytes then a facet in the word of endsolid",
       std::string("solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\n"
                   "endfacet\nendsolid") +
           std::string(4, '\0') + "facet normal 0 0 1\n"},
      {"empty", ""}};
  EXPECT_EQ(refusedByTheReader(cases, path("hostile.stl")), "");
  KMESHDataMesh mesh(1, true);
  mesh.add_node(0, 0, 0);
  TransferSTLKMDataWriteMesh writer;
  writer.set_file_name(path("no-dir/x.stl"));
  writer.set_mesh(&mesh);
  EXPECT_EQ(writer.Execute(false), TRANSFER_FAIL);
  KMESHDataMesh empty(2, true);
  TransferSTLKMDataWriteMesh w2;
  w2.set_file_name(path("empty.stl"));
  w2.set_mesh(&empty);
  EXPECT_EQ(w2.Execute(false), TRANSFER_OK);
  EXPECT_EQ(readFile(path("empty.stl")).size(), 84u);
  w2.set_is_ascii(true);
  EXPECT_EQ(w2.Execute(false), TRANSFER_OK);
  EXPECT_EQ(readFile(path("empty.stl")), "solid\nendsolid\n");
}

namespace {

// Reads a file with the reader into a mesh that holds one node: "read", "refused" or what went wrong.
std::string readStlOutcome(const std::string& file) {
  TransferSTLKMDataReadMesh reader;
  return DriverTest::readOutcome(reader, file);
}

}  // namespace

// Samples that crashed, hung or made other readers allocate by a size from the file, read in a
// child with the limits of the file: each is refused in time and within the memory, and the
// mesh read into is kept as it was.
TEST(STLDriver, HostileSamplesAreRefusedInAChildWithinTheLimits) {
  const MutationTest::SampleRun samples = MutationTest::readHostileSamples(
      KORVAN_HOSTILE_SAMPLES, path("hostile-sample.stl"),
      [](const std::string& file) { return readStlOutcome(file); });
  EXPECT_GT(samples.tried, 0u) << "no sample in " << KORVAN_HOSTILE_SAMPLES;
  EXPECT_TRUE(samples.failures.empty()) << MutationTest::joined(samples.failures);
}

// Damaged copies of the surface of a tetrahedron and a pyramid, binary and ASCII (two solids;
// also behind a byte order mark), each read in a child process: read or refused, never a crash,
// hang, exit or exception.
TEST(STLDriver, MutantsAreReadOrRefused) {
  KMESHDataMesh source(1, true);
  const double p[9][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}, {3.5, 0.5, 1}};
  for (const auto& c : p) source.add_node(c[0], c[1], c[2]);
  source.add_volume_and_id(1, 2, 3, 4, 1);
  source.add_volume_and_id(5, 6, 7, 8, 9, 2);
  for (bool ascii : {false, true}) {
    const std::string base = path(std::string("mutant-base-") + (ascii ? "ascii" : "binary") + ".stl");
    TransferSTLKMDataWriteMesh writer;
    writer.set_file_name(base);
    writer.set_mesh(&source);
    writer.set_is_ascii(ascii);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    std::string bytes = readFile(base);
    if (ascii) {
      // A second solid after the first.
      const std::size_t end = bytes.find("endsolid");
      ASSERT_NE(end, std::string::npos);
      const std::size_t facet = bytes.find("facet", bytes.find("endfacet") + 8);
      bytes += "solid second\n" + bytes.substr(facet, end - facet) + "endsolid second\n";
      writeFile(base, bytes);
    }
    for (const bool marked : {false, true}) {
      if (marked && !ascii) continue;
      const std::string file = marked ? "\xEF\xBB\xBF" + bytes : bytes;
      writeFile(base, file);
      ASSERT_EQ(readStlOutcome(base), "read");
      const MutationTest::Summary s =
          MutationTest::runMutants(file, path("mutant.stl"), marked ? 5700 : ascii ? 5200 : 5100, 300, readStlOutcome);
      EXPECT_TRUE(s.failures.empty()) << (marked ? "marked " : "") << (ascii ? "ascii\n" : "binary\n")
                                      << MutationTest::joined(s.failures);
      EXPECT_GT(s.refused, 0);
      EXPECT_GT(s.read, 0);
    }
  }
}

// Damaged copies of an ASCII file whose last endsolid is followed at once by the zero bytes that
// pad it, of one whose padding follows the solid's name, and of binary files with zero bytes
// behind the facets of their count (one behind a header that starts with "solid"), each read in
// a child process: read or refused, never a crash, hang, exit or exception.
TEST(STLDriver, MutantsOfFilesPaddedAfterTheEndAreReadOrRefused) {
  const std::string facets =
      "solid padded\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\n"
      "facet normal 0 0 1\nouter loop\nvertex 1 0 0\nvertex 1 1 0\nvertex 0 1 0\nendloop\nendfacet\n";
  const std::string binary = binaryStl({{0, 0, 0, 1, 0, 0, 0, 1, 0}, {1, 0, 0, 1, 1, 0, 0, 1, 0}});
  std::string named = binary;
  named.replace(0, 14, "solid exported");
  const std::pair<std::string, std::uint64_t> files[] = {{facets + "endsolid" + std::string(48, '\0'), 5300},
                                                         {facets + "endsolid padded" + std::string(48, '\0'), 5400},
                                                         {binary + std::string(16, '\0'), 5500},
                                                         {named + std::string(120, '\0'), 5600}};
  for (const auto& [bytes, seed] : files) {
    writeFile(path("padded-base.stl"), bytes);
    ASSERT_EQ(readStlOutcome(path("padded-base.stl")), "read");
    const MutationTest::Summary s = MutationTest::runMutants(bytes, path("padded-mutant.stl"), seed, 300, readStlOutcome);
    EXPECT_TRUE(s.failures.empty()) << seed << "\n" << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.read, 0);
  }
}

// The surface of a tetrahedron and a pyramid, binary and ASCII, cut at every sixteenth, with
// bytes flipped and numbers and words made extreme, each read in a child with the limits of its
// size: refused, or read (a copy cut short as whole as the file), never a crash, hang or exit.
TEST(STLDriver, DamagedCopiesAreReadWholeOrRefused) {
  KMESHDataMesh source(1, true);
  const double p[9][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {3, 0, 0}, {4, 0, 0}, {4, 1, 0}, {3, 1, 0}, {3.5, 0.5, 1}};
  for (const auto& c : p) source.add_node(c[0], c[1], c[2]);
  source.add_volume_and_id(1, 2, 3, 4, 1);
  source.add_volume_and_id(5, 6, 7, 8, 9, 2);
  for (bool ascii : {false, true}) {
    SCOPED_TRACE(ascii ? "ascii" : "binary");
    TransferSTLKMDataWriteMesh writer;
    writer.set_file_name(path("damaged-base.stl"));
    writer.set_mesh(&source);
    writer.set_is_ascii(ascii);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const MutationTest::Summary s =
        MutationTest::runDamagedCopies(readFile(path("damaged-base.stl")), path("damaged.stl"), [](const std::string& file) {
          TransferSTLKMDataReadMesh reader;
          return DriverTest::readSummary(reader, file);
        });
    EXPECT_TRUE(s.failures.empty()) << MutationTest::joined(s.failures);
    EXPECT_GT(s.refused, 0);
  }
}

// The file holds 32-bit reals: a corner beyond their range (a coordinate of 1e39) would be
// written as an infinite one, which this reader and admesh refuse. The export is refused,
// naming the node, and the earlier file stays; a node beyond the range that is no corner of a
// facet (the tetrahedron's own faces are written, a free node is not) writes the file.
TEST(STLDriver, ACornerBeyondTheRangeOfTheFilesRealsRefusesTheExport) {
  KMESHDataMesh mesh(1, true);
  SolverMeshTest::addUnitTetrahedron(mesh);
  mesh.add_node_and_id(3e38, 0, 5e38, 5);
  KMDataMeshNode* apex = const_cast<KMDataMeshNode*>(mesh.look_for_node(4));
  ASSERT_NE(apex, nullptr);
  for (bool ascii : {true, false}) {
    SCOPED_TRACE(ascii ? "text" : "binary");
    const std::string file = path(ascii ? "range.stl" : "range-b.stl");
    TransferSTLKMDataWriteMesh writer;
    writer.set_file_name(file);
    writer.set_mesh(&mesh);
    writer.set_is_ascii(ascii);
    mesh.move_node(apex, 0, 0, 1);
    ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
    const std::string written = readFile(file);
    for (const auto& [x, y, z] : {std::array<double, 3>{1e39, 0, 1}, {0, -3.5e38, 1}, {0, 0, 1e300}}) {
      mesh.move_node(apex, x, y, z);
      EXPECT_EQ(writer.Execute(false), TRANSFER_FAIL) << x << " " << y << " " << z;
      const std::string why = writer.get_mesh_error()->comment;
      EXPECT_NE(why.find("node 4 is at ("), std::string::npos) << why;
      EXPECT_NE(why.find("STL file"), std::string::npos) << why;
      EXPECT_EQ(readFile(file), written);
    }
  }
}

namespace {

// For every facet VTK's reader makes of the file: its area seen from +z, negative when it faces
// down.
const char* kVtkFacetAreas = R"PY(
import sys, vtk
r = vtk.vtkSTLReader()
r.SetFileName(sys.argv[1])
r.Update()
g = r.GetOutput()
for c in range(g.GetNumberOfCells()):
    p = [g.GetPoint(g.GetCell(c).GetPointId(k)) for k in range(3)]
    z = (p[1][0] - p[0][0]) * (p[2][1] - p[0][1]) - (p[1][1] - p[0][1]) * (p[2][0] - p[0][0])
    print('facet|%r' % (z / 2))
)PY";

struct Facets {
  int count = 0;
  int down = 0;     // facing -z, or flat
  double area = 0;  // facets that overlap count twice
};

// What VTK's reader finds in an STL file of faces in the plane z = 0.
Facets facetsOf(const std::string& file) {
  Facets f;
  const DriverTest::Run r = run({KORVAN_PYTHON3, "-c", kVtkFacetAreas, file});
  EXPECT_TRUE(r.ok) << r.err;
  for (const std::string& line : SolverMeshTest::lines(r.out)) {
    if (line.rfind("facet|", 0) != 0) continue;
    const double a = std::stod(line.substr(6));
    f.area += std::fabs(a);
    ++f.count;
    f.down += a <= 0;
  }
  return f;
}

}  // namespace

// A quadrangle concave at a corner is covered by triangles on the diagonal through that corner,
// linear or quadratic: the other diagonal lies outside it and gave a triangle turned over,
// beside one that reached beyond the face (a dart of area 1 went out as facets of area 3, one
// of them facing down; with medium nodes as 1.5, the triangle at the concave corner down).
TEST(STLDriver, ConcaveQuadranglesAreCoveredByTheirInnerDiagonal) {
  // A dart of area 1, clockwise seen from +z and concave at its second corner.
  const double dart[4][2] = {{0, 2}, {1, 1}, {2, 2}, {1, 0}};
  for (bool quadratic : {false, true})
    for (int reflex = 0; reflex < 4; ++reflex) {
      SCOPED_TRACE(std::string(quadratic ? "quadratic, " : "") + "concave at corner " +
                   std::to_string(reflex));
      // The face turns counter-clockwise and is concave at its corner `reflex`; a unit square
      // lies beside it.
      KMESHDataMesh mesh(1, true);
      int c[4], m[4];
      for (int k = 0; k < 4; ++k) {
        const double* p = dart[(1 - k + reflex + 8) % 4];
        c[k] = int(mesh.add_node(p[0], p[1], 0)->get_id());
      }
      for (int k = 0; k < 4; ++k) {
        const double* p = dart[(1 - k + reflex + 8) % 4];
        const double* q = dart[(1 - k - 1 + reflex + 8) % 4];
        m[k] = int(mesh.add_node((p[0] + q[0]) / 2, (p[1] + q[1]) / 2, 0)->get_id());
      }
      ASSERT_TRUE(quadratic
                      ? mesh.add_face_and_id(c[0], c[1], c[2], c[3], m[0], m[1], m[2], m[3], 1)
                      : mesh.add_face_and_id(c[0], c[1], c[2], c[3], 1));
      const int s0 = int(mesh.add_node(5, 0, 0)->get_id());
      const int s1 = int(mesh.add_node(6, 0, 0)->get_id());
      const int s2 = int(mesh.add_node(6, 1, 0)->get_id());
      const int s3 = int(mesh.add_node(5, 1, 0)->get_id());
      ASSERT_TRUE(mesh.add_face_and_id(s0, s1, s2, s3, 2));
      for (bool ascii : {true, false}) {
        TransferSTLKMDataWriteMesh writer;
        writer.set_file_name(path("dart.stl"));
        writer.set_mesh(&mesh);
        writer.set_is_ascii(ascii);
        ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
        const Facets f = facetsOf(path("dart.stl"));
        EXPECT_EQ(f.count, quadratic ? 8 : 4);
        EXPECT_EQ(f.down, 0);
        EXPECT_NEAR(f.area, 2.0, 1e-12);
      }
    }
}

// A polygon concave at a corner is cut into triangles ear by ear, whichever corner its node
// list starts from: the fan from its first corner reached outside it with a triangle turned
// over, or left a flat one (an L of area 3 went out as facets of area 4 from four of its six
// corners, an arrow of area 3 as 5 from two of its five and with a facet of no area from two
// more); convex polygons keep their fan, but where it holds a facet of no area, from a corner
// on a side next to the first (a T-junction): such a polygon is cut ear by ear as well, and
// such a quadrangle split on its other diagonal.
TEST(STLDriver, ConcavePolygonsAreCutEarByEar) {
  const std::vector<std::vector<std::array<double, 2>>> shapes = {
      {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},  // an L, counter-clockwise
      {{0, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}},          // an arrow
      {{0, 0}, {2, 0}, {3, 1}, {2, 2}, {0, 2}},          // convex, area 5
      {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}},          // a rectangle with a corner on a side
      {{0, 0}, {0.5, 0}, {1, 0}, {0.5, 10}}};            // a triangle with a corner on its base
  const double areas[] = {3, 3, 5, 2, 5};
  for (std::size_t s = 0; s < shapes.size(); ++s) {
    const std::size_t m = shapes[s].size();
    for (std::size_t start = 0; start < m; ++start) {
      SCOPED_TRACE("shape " + std::to_string(s) + " from corner " + std::to_string(start));
      KMESHDataMesh mesh(1, true);
      std::vector<int> ids;
      for (std::size_t k = 0; k < m; ++k) {
        const std::array<double, 2>& p = shapes[s][(start + k) % m];
        ids.push_back(int(mesh.add_node(p[0], p[1], 0)->get_id()));
      }
      ASSERT_TRUE(mesh.add_poly_face_and_id(ids, 1));
      TransferSTLKMDataWriteMesh writer;
      writer.set_file_name(path("polygon.stl"));
      writer.set_mesh(&mesh);
      writer.set_is_ascii(true);
      ASSERT_EQ(writer.Execute(false), TRANSFER_OK);
      const Facets f = facetsOf(path("polygon.stl"));
      EXPECT_EQ(f.count, int(m) - 2);
      EXPECT_EQ(f.down, 0);
      EXPECT_NEAR(f.area, areas[s], 1e-12);
    }
  }
}
