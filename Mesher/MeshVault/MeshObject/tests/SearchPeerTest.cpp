// The searches against brute force and against VTK's locators on meshes that gmsh makes: a
// box graded 1:1000 towards a corner (with coincident nodes and degenerate faces added), and
// closed sphere, torus and box surfaces for the point classification.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHElementSeeker.h"
#include "KMESHMeshSchemes.h"
#include "KMESHOctreeNode.h"
#include "SearchBruteForce.h"
#include "tests/MeshVaultFixtures.h"
#include "tests/ProcessRunner.h"
#include "PythonPeer.h"
#include <gp_Trsf.hxx>

using namespace SearchBruteForce;

namespace {

typedef KMESHMeshSchemes MS;
typedef std::array<double, 3> V3;

// KORVAN_TEST_DATA names the library's tests/data; this folder's scripts lie beside it.
std::string scriptsDir() {
  std::string d = KORVAN_TEST_DATA;
  d.erase(d.size() - std::string("/tests/data").size());
  return d + "/MeshObject/tests/data";
}
const std::string dataDir = scriptsDir();
const std::string scratchDir = KORVAN_TEST_SCRATCH;

/// A mesh in the scripts' text form.
struct MeshText {
  std::vector<int> ids;
  std::vector<V3> xyz;
  std::vector<std::array<int, 4>> tets;
  std::vector<std::array<int, 3>> tris;

  bool read(const std::string& path) {
    std::ifstream in(path);
    std::string tag;
    std::size_t n = 0;
    if (!(in >> tag >> n) || tag != "N") return false;
    ids.resize(n);
    xyz.resize(n);
    for (std::size_t i = 0; i < n; ++i) in >> ids[i] >> xyz[i][0] >> xyz[i][1] >> xyz[i][2];
    if (!(in >> tag >> n) || tag != "T") return false;
    tets.resize(n);
    for (auto& t : tets) in >> t[0] >> t[1] >> t[2] >> t[3];
    if (!(in >> tag >> n) || tag != "F") return false;
    tris.resize(n);
    for (auto& t : tris) in >> t[0] >> t[1] >> t[2];
    return bool(in);
  }
  void write(const std::string& path) const {
    std::ofstream out(path);
    out.precision(17);
    out << "N " << ids.size() << "\n";
    for (std::size_t i = 0; i < ids.size(); ++i)
      out << ids[i] << " " << xyz[i][0] << " " << xyz[i][1] << " " << xyz[i][2] << "\n";
    out << "T " << tets.size() << "\n";
    for (const auto& t : tets) out << t[0] << " " << t[1] << " " << t[2] << " " << t[3] << "\n";
    out << "F " << tris.size() << "\n";
    for (const auto& t : tris) out << t[0] << " " << t[1] << " " << t[2] << "\n";
  }
};

bool runPython(const std::vector<std::string>& args, int timeout = 120) {
  std::vector<std::string> argv = {KORVAN_PYTHON3};
  argv.insert(argv.end(), args.begin(), args.end());
  const MeshVaultTest::RunResult r = MeshVaultTest::runProcess(
      argv, {"PYTHONPATH=", "OMP_NUM_THREADS=1"}, scratchDir + "/py.out", scratchDir + "/py.err", timeout);
  return r.finished && r.exitCode == 0;
}

std::vector<std::vector<double>> readColumns(const std::string& path) {
  std::vector<std::vector<double>> rows;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::vector<double> row;
    double v;
    while (s >> v) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

void writePoints(const std::string& path, const std::vector<gp_Pnt>& pts) {
  std::ofstream out(path);
  out.precision(17);
  for (const gp_Pnt& p : pts) out << p.X() << " " << p.Y() << " " << p.Z() << "\n";
}

}  // namespace

TEST(SearchPeers, GradedBoxAgainstBruteForceAndVtk) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh, vtk")) GTEST_SKIP() << "python's gmsh or vtk module is not installed";
  const std::string meshFile = scratchDir + "/graded.txt";
  ASSERT_TRUE(runPython({dataDir + "/graded_box.py", meshFile, "0.0001", "0.1"})) << "gmsh";
  MeshText text;
  ASSERT_TRUE(text.read(meshFile));
  ASSERT_GT(text.tets.size(), 10000u);

  // Coincident nodes and degenerate faces beside gmsh's boundary.
  std::mt19937_64 rng(20240611);
  int nextId = *std::max_element(text.ids.begin(), text.ids.end()) + 1;
  const std::size_t gmshTris = text.tris.size();
  for (int k = 0; k < 60; ++k) {
    const std::size_t i = rng() % text.ids.size();
    text.ids.push_back(nextId++);
    text.xyz.push_back(text.xyz[i]);
    if (k < 30) {
      const auto& t = text.tris[rng() % gmshTris];
      // Two coincident corners (the copy of a corner) or three collinear ones.
      text.tris.push_back({t[0], text.ids.back(), t[1]});
    }
  }
  for (int k = 0; k < 20; ++k) {
    const auto t = text.tris[rng() % gmshTris];
    std::size_t a = 0, b = 0;
    for (std::size_t i = 0; i < text.ids.size(); ++i) {
      if (text.ids[i] == t[0]) a = i;
      if (text.ids[i] == t[1]) b = i;
    }
    text.ids.push_back(nextId++);
    text.xyz.push_back({0.5 * (text.xyz[a][0] + text.xyz[b][0]), 0.5 * (text.xyz[a][1] + text.xyz[b][1]),
                        0.5 * (text.xyz[a][2] + text.xyz[b][2])});
    text.tris.push_back({t[0], text.ids.back(), t[1]});
  }
  const std::string peerMesh = scratchDir + "/graded-peer.txt";
  text.write(peerMesh);

  KMDataMeshHub mesh;
  std::map<int, const KMDataMeshNode*> byId;
  for (std::size_t i = 0; i < text.ids.size(); ++i)
    byId[text.ids[i]] = mesh.add_node_and_id(text.xyz[i][0], text.xyz[i][1], text.xyz[i][2], text.ids[i]);
  std::vector<const KMDataMeshNode*> nodes;
  for (const auto& [id, n] : byId) nodes.push_back(n);
  std::vector<const KMDataMeshElem*> faces, volumes;
  for (const auto& t : text.tris) faces.push_back(mesh.add_face(byId[t[0]], byId[t[1]], byId[t[2]]));
  for (const auto& t : text.tets)  // gmsh's order is the mirror of ours
    volumes.push_back(mesh.add_volume(byId[t[0]], byId[t[2]], byId[t[1]], byId[t[3]]));

  // Points in and around the box, a third of them near the finely meshed corner, and some on
  // the boundary faces.
  std::vector<gp_Pnt> pts;
  std::uniform_real_distribution<double> u(0, 1);
  while (pts.size() < 6000) pts.emplace_back(-0.2 + 1.4 * u(rng), -0.2 + 1.2 * u(rng), -0.2 + 1.0 * u(rng));
  while (pts.size() < 9000) pts.emplace_back(-0.002 + 0.01 * u(rng), -0.002 + 0.01 * u(rng), -0.002 + 0.01 * u(rng));
  while (pts.size() < 10000) {
    const auto& t = text.tris[rng() % gmshTris];
    double a = u(rng), b = u(rng);
    if (a + b > 1) a = 1 - a, b = 1 - b;
    const gp_XYZ p = xyz(byId[t[0]]) * (1 - a - b) + xyz(byId[t[1]]) * a + xyz(byId[t[2]]) * b;
    pts.emplace_back(p);
  }
  const std::string pointsFile = scratchDir + "/graded-points.txt";
  writePoints(pointsFile, pts);

  // Nearest node.
  std::unique_ptr<KMESHNodeSeeker> ns(MS::GetNodeSeeker(mesh));
  std::vector<double> nodeDist;
  for (const gp_Pnt& p : pts) {
    double best = std::numeric_limits<double>::infinity();
    for (const KMDataMeshNode* n : nodes) best = std::min(best, (xyz(n) - p.XYZ()).SquareModulus());
    const KMDataMeshNode* found = ns->seek_closest_to(p);
    ASSERT_NE(found, nullptr);
    const double d = (xyz(found) - p.XYZ()).Modulus();
    ASSERT_TRUE(sameDistance(d, std::sqrt(best))) << d << " " << std::sqrt(best);
    nodeDist.push_back(d);
  }

  // Closest face and the faces at a point.
  KMESH_ElementSearcherImpl searcher(mesh, KMDataElemIteratorPtr());
  std::vector<double> faceDist;
  std::vector<Box> faceBoxes;
  for (const KMDataMeshElem* f : faces) {
    faceBoxes.push_back(boxOf(f, 3));
  }
  int onFaces = 0;
  for (const gp_Pnt& p : pts) {
    const KMDataMeshElem* found = searcher.seek_closest_to(p, KMDataElem_Face);
    ASSERT_NE(found, nullptr);
    // Every face, but those whose box is farther than the searcher's answer (they cannot be
    // nearer than it).
    const double bound = MS::get_distance(found, p) + 1e-9;
    std::vector<std::pair<double, const KMDataMeshElem*>> ds;
    for (std::size_t i = 0; i < faces.size(); ++i)
      if (faceBoxes[i].distance(p.XYZ()) <= bound)
        ds.emplace_back(triangleDistance(p.XYZ(), xyz(faces[i]->get_mesh_node(0)),
                                         xyz(faces[i]->get_mesh_node(1)), xyz(faces[i]->get_mesh_node(2))),
                        faces[i]);
    double m = std::numeric_limits<double>::infinity();
    for (const auto& x : ds) m = std::min(m, x.first);
    const KMDataMeshElem* brute = pickNearest(ds, p.XYZ());
    const double d = MS::get_distance(found, p);
    const double independent = triangleDistance(p.XYZ(), xyz(found->get_mesh_node(0)),
                                                xyz(found->get_mesh_node(1)), xyz(found->get_mesh_node(2)));
    ASSERT_TRUE(sameDistance(d, independent)) << d << " " << independent;
    ASSERT_TRUE(found == brute || sameDistance(independent, m)) << independent << " " << m;
    faceDist.push_back(d);
  }
  const double tol = searcher.getTolerance();
  for (std::size_t k = 9000; k < pts.size(); ++k) {
    std::vector<const KMDataMeshElem*> found;
    searcher.seek_elem_by_point(pts[k], KMDataElem_Face, found);
    std::vector<const KMDataMeshElem*> brute;
    for (std::size_t i = 0; i < faces.size(); ++i)
      if (faceBoxes[i].distance(pts[k].XYZ()) <= 1e3 * tol &&
          !MS::is_point_outside(faces[i], pts[k], tol))
        brute.push_back(faces[i]);
    auto idsOf = [](const std::vector<const KMDataMeshElem*>& v) {
      std::string t;
      for (const KMDataMeshElem* e : v) t += std::to_string(e->get_id()) + " ";
      return t;
    };
    ASSERT_EQ(idsOf(found), idsOf(brute)) << k;
    onFaces += !found.empty();
  }
  EXPECT_GT(onFaces, 990) << "points sampled on the faces are found on them";

  // Closest volume and the volumes at a point.
  std::vector<Box> tetBoxes;
  for (const KMDataMeshElem* v : volumes) {
    Box b;
    for (int i = 0; i < 4; ++i) b.Add(xyz(v->get_mesh_node(i)));
    tetBoxes.push_back(b);
  }
  std::vector<double> volumeDist, volumeSize;
  int inside = 0;
  for (const gp_Pnt& p : pts) {
    const KMDataMeshElem* found = searcher.seek_closest_to(p, KMDataElem_Volume);
    ASSERT_NE(found, nullptr);
    std::vector<std::pair<double, const KMDataMeshElem*>> ds;
    double best = MS::get_distance(found, p) + 1e-9;  // nothing nearer is skipped
    for (std::size_t i = 0; i < volumes.size(); ++i) {
      if (tetBoxes[i].distance(p.XYZ()) > best + 1e-9) continue;
      gp_XYZ q[4];
      for (int k = 0; k < 4; ++k) q[k] = xyz(volumes[i]->get_mesh_node(k));
      const double d = tetDistance(p.XYZ(), q);
      best = std::min(best, d);
      ds.emplace_back(d, volumes[i]);
    }
    const KMDataMeshElem* brute = pickNearest(ds, p.XYZ());
    const double d = MS::get_distance(found, p);
    gp_XYZ q[4];
    for (int k = 0; k < 4; ++k) q[k] = xyz(found->get_mesh_node(k));
    ASSERT_TRUE(sameDistance(d, tetDistance(p.XYZ(), q)) || d < 1e-15) << d;
    ASSERT_TRUE(found == brute || sameDistance(d, best) || std::fabs(d - best) < 1e-15) << d << " " << best;
    volumeDist.push_back(d);
    double size = 0;
    for (int a = 0; a < 4; ++a)
      for (int b = a + 1; b < 4; ++b) size = std::max(size, (q[a] - q[b]).Modulus());
    volumeSize.push_back(size);
    inside += d == 0.0;
  }
  EXPECT_GT(inside, 3500);
  for (std::size_t k = 0; k < pts.size(); k += 3) {
    std::vector<const KMDataMeshElem*> found;
    searcher.seek_elem_by_point(pts[k], KMDataElem_Volume, found);
    std::vector<const KMDataMeshElem*> brute;
    for (std::size_t i = 0; i < volumes.size(); ++i)
      if (tetBoxes[i].distance(pts[k].XYZ()) <= 1e3 * tol &&
          !MS::is_point_outside(volumes[i], pts[k], tol))
        brute.push_back(volumes[i]);
    ASSERT_EQ(found, brute) << k;
  }

  // VTK's locators give the same distances.
  const std::string out = scratchDir + "/vtk.txt";
  ASSERT_TRUE(runPython({dataDir + "/vtk_search_peers.py", peerMesh, pointsFile, "points", out}));
  std::vector<std::vector<double>> vtkNodes = readColumns(out);
  ASSERT_EQ(vtkNodes.size(), pts.size());
  for (std::size_t k = 0; k < pts.size(); ++k) {
    EXPECT_NEAR(vtkNodes[k][0], nodeDist[k], 1e-12) << k;
    EXPECT_NEAR(vtkNodes[k][1], nodeDist[k], 1e-12) << k;
  }
  ASSERT_TRUE(runPython({dataDir + "/vtk_search_peers.py", peerMesh, pointsFile, "faces", out}));
  std::vector<std::vector<double>> vtkFaces = readColumns(out);
  ASSERT_EQ(vtkFaces.size(), pts.size());
  for (std::size_t k = 0; k < pts.size(); ++k) EXPECT_NEAR(vtkFaces[k][0], faceDist[k], 1e-9) << k;
  ASSERT_TRUE(runPython({dataDir + "/vtk_search_peers.py", peerMesh, pointsFile, "volumes", out}));
  std::vector<std::vector<double>> vtkVolumes = readColumns(out);
  ASSERT_EQ(vtkVolumes.size(), pts.size());
  // VTK takes a point within a thousandth of a cell's parametric range as inside it (distance
  // 0): allow that band, relative to the size of our nearest cell.
  for (std::size_t k = 0; k < pts.size(); ++k) {
    if (vtkVolumes[k][0] == 0.0 && volumeDist[k] > 0)
      EXPECT_LE(volumeDist[k], 1.01e-3 * volumeSize[k]) << k;
    else
      EXPECT_NEAR(vtkVolumes[k][0], volumeDist[k], 1e-9) << k;
  }
}

namespace {

// Reads the closed surface that closed_surface.py wrote to `meshFile` into `mesh`, its
// triangles' corners into `tris`.
void readClosedSurface(const std::string& meshFile, MeshText& text, KMDataMeshHub& mesh,
                       std::vector<std::array<gp_XYZ, 3>>& tris) {
  ASSERT_TRUE(text.read(meshFile));
  std::map<int, const KMDataMeshNode*> byId;
  for (std::size_t i = 0; i < text.ids.size(); ++i)
    byId[text.ids[i]] = mesh.add_node_and_id(text.xyz[i][0], text.xyz[i][1], text.xyz[i][2], text.ids[i]);
  for (const auto& t : text.tris) {
    mesh.add_face(byId[t[0]], byId[t[1]], byId[t[2]]);
    tris.push_back({xyz(byId[t[0]]), xyz(byId[t[1]]), xyz(byId[t[2]])});
  }
}

}  // namespace

TEST(SearchPeers, PointStatusOnClosedSurfaces) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh, vtk")) GTEST_SKIP() << "python's gmsh or vtk module is not installed";
  for (const char* kind : {"sphere", "torus", "box"}) {
    SCOPED_TRACE(kind);
    const std::string meshFile = scratchDir + "/" + kind + ".txt";
    ASSERT_TRUE(runPython({dataDir + "/closed_surface.py", kind, meshFile, "0.15"}));
    MeshText text;
    KMDataMeshHub mesh;
    std::vector<std::array<gp_XYZ, 3>> tris;
    ASSERT_NO_FATAL_FAILURE(readClosedSurface(meshFile, text, mesh, tris));
    KMESH_ElementSearcherImpl searcher(mesh, KMDataElemIteratorPtr());
    searcher.seek_closest_to(gp_Pnt(0, 0, 0), KMDataElem_Face);  // the face tree sets the tolerance
    ASSERT_LT(searcher.getTolerance(), 1e-7);

    std::mt19937_64 rng(std::hash<std::string>()(kind));
    std::uniform_real_distribution<double> u(-1.5, 1.5);
    std::vector<gp_Pnt> pts;
    std::vector<int> ours, winding;
    while (pts.size() < 10000) {
      const gp_Pnt p(u(rng), u(rng), 0.8 * u(rng));
      const KMDataMeshElem* near = searcher.seek_closest_to(p, KMDataElem_Face);
      if (MS::get_distance(near, p) < 1e-6) continue;  // the band where "on" may be said
      // The generalised winding number of the closed surface.
      double w = 0;
      for (const auto& t : tris) w += windingPart(p.XYZ(), t[0], t[1], t[2]);
      pts.push_back(p);
      winding.push_back(std::fabs(w) > 0.5 ? 0 : 1);
      ours.push_back(searcher.get_point_status(p));
    }
    int in = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) {
      ASSERT_EQ(ours[k], winding[k]) << pts[k].X() << " " << pts[k].Y() << " " << pts[k].Z();
      in += ours[k] == 0;
    }
    EXPECT_GT(in, 100);
    const std::string pointsFile = scratchDir + "/" + kind + "-points.txt";
    writePoints(pointsFile, pts);
    const std::string out = scratchDir + "/" + kind + "-vtk.txt";
    ASSERT_TRUE(runPython({dataDir + "/vtk_search_peers.py", meshFile, pointsFile, "enclosed", out}));
    const std::vector<std::vector<double>> vtkIn = readColumns(out);
    ASSERT_EQ(vtkIn.size(), pts.size());
    int disagree = 0;
    for (std::size_t k = 0; k < pts.size(); ++k) disagree += (vtkIn[k][0] == 1) != (ours[k] == 0);
    EXPECT_EQ(disagree, 0);
  }
}

// The same surfaces, classified along lines that run exactly through their nodes and through
// the middles of their edges (where the faces around are met at one parameter): points off the
// surface as the winding number says, and the nodes, edge middles and face centres themselves
// on it. A line grazing the torus at an edge had a point outside taken for inside.
TEST(SearchPeers, PointStatusAlongLinesThroughNodesAndEdges) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "gmsh")) GTEST_SKIP() << "python's gmsh module is not installed";
  for (const char* kind : {"sphere", "torus", "box"}) {
    SCOPED_TRACE(kind);
    const std::string meshFile = scratchDir + "/" + kind + "-lines.txt";
    ASSERT_TRUE(runPython({dataDir + "/closed_surface.py", kind, meshFile, "0.15"}));
    MeshText text;
    KMDataMeshHub mesh;
    std::vector<std::array<gp_XYZ, 3>> tris;
    ASSERT_NO_FATAL_FAILURE(readClosedSurface(meshFile, text, mesh, tris));
    KMESH_ElementSearcherImpl searcher(mesh, KMDataElemIteratorPtr());
    searcher.seek_closest_to(gp_Pnt(0, 0, 0), KMDataElem_Face);  // the face tree sets the tolerance
    ASSERT_LT(searcher.getTolerance(), 1e-7);
    auto winding = [&tris](const gp_XYZ& p) {
      double w = 0;
      for (const auto& t : tris) w += windingPart(p, t[0], t[1], t[2]);
      return std::fabs(w) > 0.5 ? 0 : 1;
    };
    // Points of the surface, and the lines along the axes through them.
    std::vector<gp_XYZ> onSurface;
    for (std::size_t i = 0; i < text.xyz.size(); i += 3)
      onSurface.emplace_back(text.xyz[i][0], text.xyz[i][1], text.xyz[i][2]);
    for (std::size_t f = 0; f < tris.size(); f += 2) {
      onSurface.push_back(0.5 * (tris[f][0] + tris[f][1]));
      onSurface.push_back((tris[f][0] + tris[f][1] + tris[f][2]) / 3);
    }
    int notOn = 0, wrong = 0, tested = 0;
    for (std::size_t k = 0; k < onSurface.size(); ++k) {
      const gp_XYZ& q = onSurface[k];
      notOn += searcher.get_point_status(gp_Pnt(q)) != 2;
      if (k % 3 == 2) continue;  // the face centres: no edge or node on their lines
      for (int axis = 1; axis <= 3; ++axis)
        for (const double at : {-1.7, -0.5, -0.123, 0.05, 0.21, 0.6, 1.7}) {
          gp_XYZ p = q;
          p.SetCoord(axis, at);
          const gp_Pnt point(p);
          if (MS::get_distance(searcher.seek_closest_to(point, KMDataElem_Face), point) < 1e-6) continue;
          ++tested;
          const int status = searcher.get_point_status(point);
          if (status != winding(p)) {
            ++wrong;
            ADD_FAILURE() << p.X() << " " << p.Y() << " " << p.Z() << ": " << status;
            if (wrong > 5) return;
          }
        }
    }
    EXPECT_EQ(notOn, 0);
    EXPECT_GT(tested, 5000);
  }
}

namespace {

// The tetrahedra that a convex cell of 4, 5, 6 or 8 corners splits into.
const std::map<int, std::vector<std::array<int, 4>>> tetsOf = {
    {4, {{0, 1, 2, 3}}},
    {5, {{0, 1, 2, 4}, {0, 2, 3, 4}}},
    {6, {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}}},
    {8, {{0, 1, 3, 4}, {1, 2, 3, 6}, {1, 4, 5, 6}, {3, 4, 6, 7}, {1, 3, 4, 6}}}};

// A convex volume cell of the mesh and its corners.
struct Cell {
  const KMDataMeshElem* elem;
  std::vector<gp_XYZ> corners;
};

// The distance of p from a convex cell, by its tetrahedra.
double distance(const Cell& c, const gp_XYZ& p) {
  double d = std::numeric_limits<double>::infinity();
  for (const auto& t : tetsOf.at(int(c.corners.size()))) {
    const gp_XYZ q[4] = {c.corners[std::size_t(t[0])], c.corners[std::size_t(t[1])],
                         c.corners[std::size_t(t[2])], c.corners[std::size_t(t[3])]};
    d = std::min(d, tetDistance(p, q));
  }
  return d;
}

}  // namespace

// Every volume kind, linear and quadratic, in the forward and in the mirrored node order,
// turned and stretched at random, from a millionth to a million in size: the elements that
// hold a point and the closest element are those brute force finds on the convex cells' tetra-
// hedra (points at centres, corners, side middles, inside and around the cells).
TEST(SearchPeers, EveryVolumeKindAgainstBruteForce) {
  std::mt19937 rng(41);
  std::uniform_real_distribution<double> u(-1, 1);
  for (const double scale : {1e-6, 1.0, 1e6}) {
    KMDataMeshHub m;
    std::vector<Cell> cells;
    for (int rep = 0; rep < 20; ++rep)
      for (const MeshVaultTest::RefVolume& ref : MeshVaultTest::referenceVolumes()) {
        if (!tetsOf.count(ref.corners)) continue;  // the hexagonal prism is not convex-split here
        gp_Trsf turn;
        turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(u(rng), u(rng), 1.5 + u(rng))), 3 * u(rng));
        const gp_XYZ shift(10 * u(rng), 10 * u(rng), 10 * u(rng));
        const double stretch = 1 + 0.4 * u(rng);
        const std::vector<int> order = rep % 2 ? MeshVaultTest::mirrorOrder(ref.points.size()) : std::vector<int>{};
        std::vector<const KMDataMeshNode*> nodes;
        std::vector<gp_XYZ> at;
        for (std::size_t i = 0; i < ref.points.size(); ++i) {
          const MeshVaultTest::P& r = ref.points[order.empty() ? i : std::size_t(order[i])];
          gp_Pnt q(r[0] * stretch, r[1], r[2] / stretch);
          q.Transform(turn);
          const gp_XYZ x = scale * (q.XYZ() + shift);
          nodes.push_back(m.add_node(x.X(), x.Y(), x.Z()));
          at.push_back(x);
        }
        const KMDataMeshElem* e = m.add_volume_by_nodes(nodes);
        ASSERT_NE(e, nullptr) << ref.name;
        cells.push_back({e, std::vector<gp_XYZ>(at.begin(), at.begin() + ref.corners)});
      }
    std::vector<gp_XYZ> points;
    for (const Cell& c : cells) {
      gp_XYZ centre(0, 0, 0);
      for (const gp_XYZ& x : c.corners) centre += x / double(c.corners.size());
      points.insert(points.end(), {centre, c.corners[0], 0.5 * (c.corners[0] + c.corners[1]),
                                   centre + 0.6 * (c.corners[1] - centre) + 0.3 * (c.corners[2] - centre)});
    }
    for (int i = 0; i < 200; ++i) points.push_back(scale * gp_XYZ(12 * u(rng), 12 * u(rng), 12 * u(rng)));

    KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
    const double tol = s.getTolerance();
    int wrongHolders = 0, wrongClosest = 0;
    for (const gp_XYZ& p : points) {
      std::vector<const KMDataMeshElem*> found;
      s.seek_elem_by_point(gp_Pnt(p), KMDataElem_Volume, found);
      std::vector<std::pair<double, const KMDataMeshElem*>> all;
      for (const Cell& c : cells) {
        const double d = distance(c, p);
        all.emplace_back(d, c.elem);
        const bool listed = std::find(found.begin(), found.end(), c.elem) != found.end();
        // Within half the tolerance a cell must be listed, beyond ten times it must not (the
        // searcher tests the faces' planes, a little wider than the distance near edges).
        if ((d <= 0.5 * tol && !listed) || (d > 10 * tol && listed)) ++wrongHolders;
      }
      const KMDataMeshElem* closest = s.seek_closest_to(gp_Pnt(p), KMDataElem_Volume);
      double best = std::numeric_limits<double>::infinity(), got = -1;
      for (const auto& [d, e] : all) {
        best = std::min(best, d);
        if (e == closest) got = d;
      }
      if (!closest || !(std::fabs(got - best) <= 1e-9 * scale)) ++wrongClosest;
    }
    EXPECT_EQ(wrongHolders, 0) << scale;
    EXPECT_EQ(wrongClosest, 0) << scale;
  }
}

// Faces of a jittered grid (triangles and quadrangles, of uneven sizes) from a micrometre to a
// thousand kilometres across, and points beside the edges that two faces share, a ten-thousandth
// of a cell or less into one of them, above it or in its plane: the closest face is as near as
// the nearest brute force finds over every face, to a millionth of a cell. Points within a fixed
// 1e-10 of the nearest were taken for ties and went to the face of the nearer centre, which on
// the micrometre grid was a face the point lay beside, not on.
TEST(SearchPeers, ClosestFaceBesideSharedEdgesAtEveryScale) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(0, 1);
  const int n = 8;
  for (const double scale : {1e-6, 1.0, 1e6}) {
    SCOPED_TRACE(scale);
    const double cell = scale / n;
    KMDataMeshHub m;
    std::vector<const KMDataMeshNode*> grid;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) {
        const double jx = (i > 0 && i < n) ? 0.35 * (u(rng) - 0.5) : 0.0;
        const double jy = (j > 0 && j < n) ? 0.35 * (u(rng) - 0.5) : 0.0;
        grid.push_back(m.add_node((i + jx) * cell, (j + jy) * cell, 0.0));
      }
    struct Face {
      const KMDataMeshElem* elem;
      std::vector<gp_XYZ> corners;
    };
    std::vector<Face> faces;
    std::vector<std::pair<gp_XYZ, gp_XYZ>> shared;  // edges inside the grid
    auto node = [&](int i, int j) { return grid[std::size_t(j * (n + 1) + i)]; };
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        const KMDataMeshNode *a = node(i, j), *b = node(i + 1, j), *c = node(i + 1, j + 1), *d = node(i, j + 1);
        if ((i + j) % 3 == 0) {
          faces.push_back({m.add_face(a, b, c, d), {xyz(a), xyz(b), xyz(c), xyz(d)}});
        } else {
          faces.push_back({m.add_face(a, b, c), {xyz(a), xyz(b), xyz(c)}});
          faces.push_back({m.add_face(a, c, d), {xyz(a), xyz(c), xyz(d)}});
          shared.push_back({xyz(a), xyz(c)});
        }
        if (i > 0) shared.push_back({xyz(a), xyz(d)});
        if (j > 0) shared.push_back({xyz(a), xyz(b)});
      }
    auto distance = [](const Face& f, const gp_XYZ& p) {
      double d = triangleDistance(p, f.corners[0], f.corners[1], f.corners[2]);
      if (f.corners.size() == 4) d = std::min(d, triangleDistance(p, f.corners[0], f.corners[2], f.corners[3]));
      return d;
    };
    KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
    int wrong = 0, tried = 0;
    for (int k = 0; k < 400; ++k) {
      const auto& [a, b] = shared[std::size_t(k) % shared.size()];
      const gp_XYZ along = b - a, across = gp_XYZ(0, 0, 1) ^ along / along.Modulus();
      const double off = 1e-4 * cell * (2 * u(rng) - 1);
      const double up = k % 2 ? 1e-4 * cell * u(rng) : 0.0;
      const gp_XYZ p = a + (0.1 + 0.8 * u(rng)) * along + off * across + gp_XYZ(0, 0, up);
      const KMDataMeshElem* closest = s.seek_closest_to(gp_Pnt(p), KMDataElem_Face);
      double best = std::numeric_limits<double>::infinity(), got = -1;
      for (const Face& f : faces) {
        const double d = distance(f, p);
        best = std::min(best, d);
        if (f.elem == closest) got = d;
      }
      ++tried;
      if (!closest || !(got - best <= 1e-6 * cell)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "of " << tried;
  }
}

// A block of cubes, each a quadratic hexahedron, two quadratic prisms, six quadratic tetrahedra
// or six quadratic pyramids about its centre, from a micrometre to a thousand kilometres across
// and far from the origin: a point at a corner, an edge or a face that cells share, inside a
// cell or on or just beyond the block's border is found in every cell that holds it and in no
// cell farther than ten times the tolerance, as brute force finds on the cells' tetrahedra.
TEST(SearchPeers, PointsOnSharedFacesOfMixedQuadraticCells) {
  using MeshVaultTest::P;
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> u(0, 1);
  const int n = 3;
  for (const auto& [scale, shift] : {std::pair<double, double>{1e-6, 0.0}, {1.0, 0.0}, {1e6, 0.0},
                                     {1e-3, 10.0}, {1.0, 1e5}}) {
    SCOPED_TRACE(scale);
    SCOPED_TRACE(shift);
    KMDataMeshHub m;
    std::vector<Cell> cells;
    std::map<std::array<long, 3>, const KMDataMeshNode*> nodeAt;  // on the doubled grid
    const double h = scale / n;
    auto place = [&](const P& g) { return gp_XYZ(shift + h * g[0], shift + h * g[1], shift + h * g[2]); };
    auto nodeOf = [&](const P& g) {
      const std::array<long, 3> key = {std::lround(4 * g[0]), std::lround(4 * g[1]), std::lround(4 * g[2])};
      auto it = nodeAt.find(key);
      if (it != nodeAt.end()) return it->second;
      const gp_XYZ x = place(g);
      return nodeAt[key] = m.add_node(x.X(), x.Y(), x.Z());
    };
    auto add = [&](const std::vector<P>& corners, const std::vector<std::pair<int, int>>& edges) {
      std::vector<P> all = MeshVaultTest::withMediums(corners, edges);
      std::vector<const KMDataMeshNode*> nodes;
      for (const P& g : all) nodes.push_back(nodeOf(g));
      const KMDataMeshElem* e = m.add_volume_by_nodes(nodes);
      ASSERT_NE(e, nullptr);
      std::vector<gp_XYZ> at;
      for (const P& g : corners) at.push_back(place(g));
      cells.push_back({e, at});
    };
    auto det = [](const P& a, const P& b, const P& c, const P& d) {
      const gp_XYZ x(b[0] - a[0], b[1] - a[1], b[2] - a[2]), y(c[0] - a[0], c[1] - a[1], c[2] - a[2]),
          z(d[0] - a[0], d[1] - a[1], d[2] - a[2]);
      return x * (y ^ z);
    };
    for (int k = 0; k < n; ++k)
      for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
          std::vector<P> c;
          for (const P& r : MeshVaultTest::hexCorners()) c.push_back({i + r[0], j + r[1], k + r[2]});
          switch ((i + j + k) % 4) {
            case 0:
              add(c, MeshVaultTest::hexEdges());
              break;
            case 1:
              add({c[0], c[1], c[3], c[4], c[5], c[7]}, MeshVaultTest::pentaEdges());
              add({c[2], c[3], c[1], c[6], c[7], c[5]}, MeshVaultTest::pentaEdges());
              break;
            case 2: {
              // Six tetrahedra about the diagonal from corner 0 to corner 6.
              const int paths[6][2] = {{1, 2}, {1, 5}, {3, 2}, {3, 7}, {4, 5}, {4, 7}};
              for (const auto& q : paths) {
                std::vector<P> t = {c[0], c[std::size_t(q[0])], c[std::size_t(q[1])], c[6]};
                if (det(t[0], t[1], t[2], t[3]) > 0) std::swap(t[1], t[2]);
                add(t, MeshVaultTest::tetEdges());
              }
              break;
            }
            default: {
              const P centre = {i + 0.5, j + 0.5, k + 0.5};
              const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                       {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
              for (const auto& f : faces) {
                std::vector<P> b = {c[std::size_t(f[0])], c[std::size_t(f[1])], c[std::size_t(f[2])],
                                    c[std::size_t(f[3])], centre};
                // The apex on the side the base's right-hand normal turns from.
                if (det(b[0], b[1], b[2], centre) > 0) std::swap(b[1], b[3]);
                add(b, MeshVaultTest::pyramidEdges());
              }
            }
          }
        }
    KMESH_ElementSearcherImpl s(m, KMDataElemIteratorPtr());
    const double tol = s.getTolerance();
    std::vector<gp_XYZ> points;
    for (int k = 0; k <= 2 * n; ++k)
      for (int j = 0; j <= 2 * n; ++j)
        for (int i = 0; i <= 2 * n; ++i) points.push_back(place({0.5 * i, 0.5 * j, 0.5 * k}));
    for (int r = 0; r < 300; ++r) {
      // On a grid plane (a face that cells share or the border), elsewhere at random.
      P g = {n * u(rng), n * u(rng), n * u(rng)};
      g[std::size_t(r % 3)] = double(int(g[std::size_t(r % 3)] + 0.5));
      points.push_back(place(g));
    }
    for (int r = 0; r < 60; ++r) {
      P g = {n * u(rng), n * u(rng), n * u(rng)};
      g[std::size_t(r % 3)] = r % 2 ? 0.0 : double(n);
      gp_XYZ x = place(g);
      x.SetCoord(r % 3 + 1, x.Coord(r % 3 + 1) + (r % 2 ? -0.3 : 0.3) * tol);
      points.push_back(x);
    }
    for (int r = 0; r < 100; ++r) points.push_back(place({n * (2 * u(rng) - 0.5), n * (2 * u(rng) - 0.5), n * (2 * u(rng) - 0.5)}));
    int wrong = 0, wrongClosest = 0;
    for (const gp_XYZ& p : points) {
      std::vector<const KMDataMeshElem*> found;
      s.seek_elem_by_point(gp_Pnt(p), KMDataElem_Volume, found);
      double best = std::numeric_limits<double>::infinity();
      std::map<const KMDataMeshElem*, double> of;
      for (const Cell& c : cells) {
        const double d = distance(c, p);
        of[c.elem] = d;
        best = std::min(best, d);
        const bool listed = std::find(found.begin(), found.end(), c.elem) != found.end();
        if ((d <= 0.5 * tol && !listed) || (d > 10 * tol && listed)) ++wrong;
      }
      const KMDataMeshElem* closest = s.seek_closest_to(gp_Pnt(p), KMDataElem_Volume);
      if (!closest || !(of[closest] - best <= 1e-9 * h)) ++wrongClosest;
    }
    EXPECT_EQ(wrong, 0) << "of " << points.size() << " points, tolerance " << tol;
    EXPECT_EQ(wrongClosest, 0) << "of " << points.size() << " points";
  }
}

// The unit normals of faces against numpy's on the same corners, every face turned and moved
// at random: triangles, convex and concave quadrangles (a reflex corner at each place), warped
// quadrangles, concave polygons, and quadratic triangles and quadrangles whose medium nodes lie
// off their sides' middles.
TEST(SearchPeers, FaceNormalsAgainstNumpy) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "numpy")) GTEST_SKIP() << "python's numpy is not installed";
  typedef std::array<double, 3> P;
  std::vector<std::vector<P>> shapes = {
      {{0, 0, 0}, {2, 0, 0}, {0, 3, 0}},                             // triangle
      {{0, 0, 0}, {2, 0, 0}, {2.5, 1.5, 0}, {-0.5, 1, 0}},           // convex quadrangle
      {{0, 0, 0}, {2, 1.5, 0}, {4, 0, 0}, {2, 3, 0}},                // dart, reflex corner 1
      {{2, 1.5, 0}, {4, 0, 0}, {2, 3, 0}, {0, 0, 0}},                // reflex corner 0
      {{4, 0, 0}, {2, 3, 0}, {0, 0, 0}, {2, 1.5, 0}},                // reflex corner 3
      {{2, 3, 0}, {0, 0, 0}, {2, 1.5, 0}, {4, 0, 0}},                // reflex corner 2
      {{0, 0, 0}, {2, 1, 0}, {4, 0, 0}, {2, 3, 0}},                  // dart of two opposite triangles
      {{0, 0, 0}, {1, 0, 0.3}, {1, 1, 0}, {0, 1, 0.3}},              // warped quadrangle
      {{0, 0, 0}, {3, 0, 0}, {3, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}},  // L-shaped hexagon
      {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {3.5, 0.5, 0}, {0.5, 0.5, 0}, {0, 4, 0}},  // deep notch
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<double> u(-1, 1);
  KMDataMeshHub m;
  std::vector<const KMDataMeshElem*> faces;
  std::ofstream in(scratchDir + "/normals_in.txt");
  in.precision(17);
  for (int copy = 0; copy < 20; ++copy) {
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(u(random), u(random), u(random) + 2.5)), 3.1 * u(random));
    const gp_XYZ shift(10 * u(random), 10 * u(random), 10 * u(random));
    auto place = [&](const P& p) {
      gp_XYZ x(p[0], p[1], p[2]);
      turn.Transforms(x);
      return x + shift;
    };
    auto write = [&](const std::vector<gp_XYZ>& corners) {
      for (const gp_XYZ& c : corners) in << c.X() << " " << c.Y() << " " << c.Z() << " ";
      in << "\n";
    };
    for (const std::vector<P>& s : shapes) {
      std::vector<gp_XYZ> corners;
      std::vector<const KMDataMeshNode*> nodes;
      for (const P& p : s) {
        corners.push_back(place(p));
        nodes.push_back(m.add_node(corners.back().X(), corners.back().Y(), corners.back().Z()));
      }
      faces.push_back(nodes.size() == 3   ? m.add_face(nodes[0], nodes[1], nodes[2])
                      : nodes.size() == 4 ? m.add_face(nodes[0], nodes[1], nodes[2], nodes[3])
                                          : m.add_poly_face(nodes));
      write(corners);
      // The same corners with medium nodes a little off their sides' middles.
      if (nodes.size() > 4) continue;
      std::vector<const KMDataMeshNode*> medium;
      for (std::size_t i = 0; i < nodes.size(); ++i) {
        const gp_XYZ mid = (corners[i] + corners[(i + 1) % nodes.size()]) / 2 +
                           0.05 * gp_XYZ(u(random), u(random), u(random));
        medium.push_back(m.add_node(mid.X(), mid.Y(), mid.Z()));
      }
      faces.push_back(nodes.size() == 3 ? m.add_face(nodes[0], nodes[1], nodes[2], medium[0], medium[1], medium[2])
                                        : m.add_face(nodes[0], nodes[1], nodes[2], nodes[3], medium[0], medium[1],
                                                     medium[2], medium[3]));
      write(corners);
    }
  }
  in.close();
  ASSERT_TRUE(runPython({dataDir + "/face_normals.py", scratchDir + "/normals_in.txt", scratchDir + "/normals_out.txt"}));
  const std::vector<std::vector<double>> expected = readColumns(scratchDir + "/normals_out.txt");
  ASSERT_EQ(expected.size(), faces.size());
  for (std::size_t i = 0; i < faces.size(); ++i) {
    SCOPED_TRACE("face " + std::to_string(i) + " of " + std::to_string(faces[i]->get_number_of_nodes()) + " nodes");
    gp_XYZ n;
    ASSERT_TRUE(KMESHMeshSchemes::get_face_normal(faces[i], n, true));
    EXPECT_NEAR(n.X(), expected[i][0], 1e-9);
    EXPECT_NEAR(n.Y(), expected[i][1], 1e-9);
    EXPECT_NEAR(n.Z(), expected[i][2], 1e-9);
  }
}

// Points in the plane of concave polygons (random star-shaped polygons of 5 to 8 corners,
// turned and moved at random; in a few of a hundred the reflex corners weigh more than the
// others) are outside exactly where numpy's crossing number puts them
// outside; points within 1e-6 of a side are not compared.
TEST(SearchPeers, PointsInConcavePolygonsAgainstNumpy) {
  if (!PythonPeer::usable(KORVAN_PYTHON3, "numpy")) GTEST_SKIP() << "python's numpy is not installed";
  std::mt19937 random(11);
  std::uniform_real_distribution<double> u(0, 1);
  KMDataMeshHub m;
  struct Case {
    const KMDataMeshElem* face;
    gp_Pnt point;
  };
  std::vector<Case> cases;
  std::ofstream in(scratchDir + "/polygons_in.txt");
  in.precision(17);
  for (int k = 0; k < 300; ++k) {
    const int n = 5 + int(u(random) * 4);
    // Corners at increasing angles around the origin, no two more than half a turn apart: a
    // polygon that the origin sees whole, so its sides do not cross.
    std::vector<double> angles;
    for (bool seen = false; !seen;) {
      angles.clear();
      for (int i = 0; i < n; ++i) angles.push_back(2 * M_PI * u(random));
      std::sort(angles.begin(), angles.end());
      seen = angles.front() + 2 * M_PI - angles.back() < M_PI;
      for (int i = 1; i < n; ++i) seen = seen && angles[std::size_t(i)] - angles[std::size_t(i - 1)] < M_PI;
    }
    gp_Trsf turn;
    turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(u(random) - 0.5, u(random) - 0.5, 1)), 6 * u(random));
    const gp_XYZ shift(20 * u(random), 20 * u(random), 20 * u(random));
    auto place = [&](double x, double y) {
      gp_XYZ p(x, y, 0);
      turn.Transforms(p);
      return p + shift;
    };
    std::vector<const KMDataMeshNode*> nodes;
    in << "POLYGON";
    for (double a : angles) {
      const double r = 0.05 + 0.95 * u(random);
      const gp_XYZ p = place(r * std::cos(a), r * std::sin(a));
      nodes.push_back(m.add_node(p.X(), p.Y(), p.Z()));
      in << " " << r * std::cos(a) << " " << r * std::sin(a);
    }
    in << "\n";
    const KMDataMeshElem* face = m.add_poly_face(nodes);
    for (int j = 0; j < 20; ++j) {
      const double x = 2 * u(random) - 1, y = 2 * u(random) - 1;
      in << x << " " << y << "\n";
      cases.push_back({face, gp_Pnt(place(x, y))});
    }
  }
  in.close();
  ASSERT_TRUE(runPython({dataDir + "/polygon_inside.py", scratchDir + "/polygons_in.txt", scratchDir + "/polygons_out.txt"}));
  const std::vector<std::vector<double>> expected = readColumns(scratchDir + "/polygons_out.txt");
  ASSERT_EQ(expected.size(), cases.size());
  int wrong = 0, compared = 0;
  std::string first;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    if (expected[i][1] < 1e-6) continue;
    ++compared;
    const bool outside = KMESHMeshSchemes::is_point_outside(cases[i].face, cases[i].point, 1e-9);
    if (outside != (expected[i][0] == 0)) {
      if (!wrong++) first = "point " + std::to_string(i) + (outside ? " taken as outside" : " taken as inside");
    }
  }
  EXPECT_GT(compared, 5000);
  EXPECT_EQ(wrong, 0) << first;
}
