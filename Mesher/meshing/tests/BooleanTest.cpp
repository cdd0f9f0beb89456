// Boolean set operations of closed meshes, against the volumes of gmsh's OCC booleans and of
// CGAL's corefinement, with the results checked closed and oriented by us, CGAL, admesh and VTK.

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <vector>

#include "AlgoTestSupport.h"
#include "ExceptionHandler.h"
#include "MeshCore/MeshAlgorithm.h"
#include "MeshCore/MeshDefinitions.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshKernel.h"
#include "MeshCore/SetOperations.h"
#include "MeshTestSupport.h"
#include "TriangleMesh/MeshObject.h"

using namespace MeshCore;
using Vector3f = Viraz::Vector3<float>;

namespace {

MeshKernel combine(const MeshKernel& a, const MeshKernel& b, SetOperations::OperationType type) {
  MeshKernel result;
  SetOperations(a, b, result, type, 1e-5f).Do();
  return result;
}

// The unit cube turned by 45 degrees about the vertical axis through its centre and raised.
MeshKernel turnedCube() {
  MeshKernel k = meshtest::box();
  const float c = std::cos(0.78539816f), s = std::sin(0.78539816f);
  for (unsigned long i = 0; i < k.CountPoints(); ++i) {
    MeshPoint p = k.GetPoint(i);
    const float x = p.x - 0.5f, y = p.y - 0.5f;
    p.Set(0.5f + c * x - s * y, 0.5f + s * x + c * y, p.z + 0.25f);
    k.SetPoint(i, p);
  }
  k.RecalcBoundBox();
  return k;
}

struct Case {
  std::string name;
  MeshKernel first, second;
  // The same shapes for gmsh: Python statements that set the lists a and b of volume tags.
  std::string gmsh;
};

std::vector<Case> cases() {
  std::vector<Case> list;
  list.push_back({"offset", meshtest::box(), meshtest::box(1, 1, 1, Vector3f(0.5f, 0.5f, 0.5f)),
                  "a = [occ.addBox(0, 0, 0, 1, 1, 1)]; b = [occ.addBox(0.5, 0.5, 0.5, 1, 1, 1)]"});
  list.push_back({"turned", meshtest::box(), turnedCube(),
                  "a = [occ.addBox(0, 0, 0, 1, 1, 1)]; b = [occ.addBox(0, 0, 0, 1, 1, 1)]\n"
                  "occ.rotate([(3, b[0])], 0.5, 0.5, 0, 0, 0, 1, math.pi / 4); occ.translate([(3, b[0])], 0, 0, 0.25)"});
  list.push_back({"nested", meshtest::box(3, 3, 3), meshtest::box(1, 1, 1, Vector3f(1, 1, 1)),
                  "a = [occ.addBox(0, 0, 0, 3, 3, 3)]; b = [occ.addBox(1, 1, 1, 1, 1, 1)]"});
  MeshKernel twoPieces = meshtest::box();
  twoPieces.Merge(meshtest::box(1, 1, 1, Vector3f(10, 0, 0)));
  list.push_back({"far", twoPieces, meshtest::box(1, 1, 1, Vector3f(0.5f, 0.5f, 0.5f)),
                  "a = [occ.addBox(0, 0, 0, 1, 1, 1), occ.addBox(10, 0, 0, 1, 1, 1)]; "
                  "b = [occ.addBox(0.5, 0.5, 0.5, 1, 1, 1)]"});
  return list;
}

// gmsh's volumes of fuse, intersect and cut for every case, by name.
std::map<std::string, std::array<double, 3>> gmshVolumes(const std::string& folder, const std::vector<Case>& list) {
  std::string script = "import math, gmsh\ngmsh.initialize()\ngmsh.option.setNumber('General.Terminal', 0)\n"
                       "occ = gmsh.model.occ\n"
                       "def total(tags):\n"
                       "    occ.synchronize()\n"
                       "    return sum(occ.getMass(d, t) for d, t in tags if d == 3)\n";
  for (const Case& c : list) {
    script += "volumes = []\nfor op in (occ.fuse, occ.intersect, occ.cut):\n"
              "    gmsh.model.add('m')\n";
    std::string body = c.gmsh;
    for (size_t at = 0; (at = body.find('\n', at)) != std::string::npos; at += 5) body.replace(at, 1, "\n    ");
    script += "    " + body + "\n";
    script += "    out, _ = op([(3, t) for t in a], [(3, t) for t in b])\n"
              "    volumes.append(total(out))\n"
              "    gmsh.model.remove()\n"
              "print('VOLUMES " +
              c.name + " %.12g %.12g %.12g' % tuple(volumes))\n";
  }
  script += "gmsh.finalize()\n";
  std::string output;
  std::map<std::string, std::array<double, 3>> volumes;
  if (meshtest::runPython(folder, script, output) != 0) {
    ADD_FAILURE() << output;
    return volumes;
  }
  const std::regex line("VOLUMES (\\w+) (\\S+) (\\S+) (\\S+)");
  for (std::sregex_iterator it(output.begin(), output.end(), line), end; it != end; ++it)
    volumes[(*it)[1]] = {std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])};
  return volumes;
}

}  // namespace

TEST(SetOperations, VolumesEqualGmshsOccBooleans) {
  const std::string dir = meshtest::scratch();
  const std::vector<Case> list = cases();
  const auto reference = gmshVolumes(dir, list);
  ASSERT_EQ(reference.size(), list.size());
  const SetOperations::OperationType types[3] = {SetOperations::Unite, SetOperations::Intersect,
                                                 SetOperations::Subtract};
  const char* names[3] = {"unite", "intersect", "subtract"};
  for (const Case& c : list) {
    for (int t = 0; t < 3; ++t) {
      const std::string name = c.name + "-" + names[t];
      const MeshKernel r = combine(c.first, c.second, types[t]);
      EXPECT_NEAR(r.GetVolume(), reference.at(c.name)[t], 1e-4) << name;
      algotest::expectClosedEverywhere(r, dir, name);
    }
  }
}

TEST(SetOperations, InclusionExclusionOnCrossingSpheres) {
  // Spheres in general position: |A u B| + |A n B| = |A| + |B| and |A - B| = |A| - |A n B|
  // hold exactly for polyhedra, up to rounding.
  const MeshKernel a = meshtest::sphere(4), b = meshtest::sphere(4, 0.8f, Vector3f(0.6f, 0.3f, 0.1f));
  const MeshKernel u = combine(a, b, SetOperations::Unite);
  const MeshKernel i = combine(a, b, SetOperations::Intersect);
  const MeshKernel d = combine(a, b, SetOperations::Subtract);
  const MeshKernel e = combine(b, a, SetOperations::Subtract);
  const double va = a.GetVolume(), vb = b.GetVolume();
  EXPECT_NEAR(u.GetVolume() + i.GetVolume(), va + vb, 1e-4);
  EXPECT_NEAR(d.GetVolume(), va - i.GetVolume(), 1e-4);
  EXPECT_NEAR(e.GetVolume(), vb - i.GetVolume(), 1e-4);
  EXPECT_GT(i.GetVolume(), 0.3);
  for (const MeshKernel* k : {&u, &i, &d, &e}) EXPECT_TRUE(algotest::closedAndOriented(*k));
  // Inner and outer take from the first mesh only: together they are its surface.
  const MeshKernel inner = combine(a, b, SetOperations::Inner);
  const MeshKernel outer = combine(a, b, SetOperations::Outer);
  EXPECT_NEAR(inner.GetSurface() + outer.GetSurface(), a.GetSurface(), 1e-3);
  for (const MeshKernel* k : {&inner, &outer})
    for (const MeshPoint& p : k->GetPointArray()) EXPECT_NEAR(p.Length(), 1.0f, 2e-2f);
  // Any other type: nothing.
  EXPECT_EQ(combine(a, b, static_cast<SetOperations::OperationType>(9)).CountFacets(), 0u);
}

TEST(SetOperations, DisjointNestedTouchingAndEmptyMeshes) {
  const MeshKernel cube = meshtest::box(), far = meshtest::box(1, 1, 1, Vector3f(5, 5, 5));
  // Disjoint: both, nothing, the first.
  EXPECT_NEAR(combine(cube, far, SetOperations::Unite).GetVolume(), 2.0f, 1e-5f);
  EXPECT_EQ(combine(cube, far, SetOperations::Intersect).CountFacets(), 0u);
  EXPECT_TRUE(meshtest::sameTriangles(combine(cube, far, SetOperations::Subtract), cube));
  EXPECT_TRUE(meshtest::sameTriangles(combine(cube, far, SetOperations::Outer), cube));
  EXPECT_EQ(combine(cube, far, SetOperations::Inner).CountFacets(), 0u);
  // The small cube inside the big one without contact: the union is the big one, the
  // intersection the small one, the difference a shell with an inner wall facing inwards.
  const MeshKernel big = meshtest::box(3, 3, 3), small = meshtest::box(1, 1, 1, Vector3f(1, 1, 1));
  EXPECT_TRUE(meshtest::sameTriangles(combine(big, small, SetOperations::Unite), big));
  EXPECT_TRUE(meshtest::sameTriangles(combine(big, small, SetOperations::Intersect), small));
  EXPECT_NEAR(combine(big, small, SetOperations::Subtract).GetVolume(), 26.0f, 1e-4f);
  EXPECT_TRUE(meshtest::sameTriangles(combine(small, big, SetOperations::Inner), small));
  EXPECT_EQ(combine(small, big, SetOperations::Outer).CountFacets(), 0u);
  EXPECT_EQ(combine(small, big, SetOperations::Subtract).CountFacets(), 0u);
  // Cubes that touch in a corner: no segment, judged by rays.
  const MeshKernel corner = meshtest::box(1, 1, 1, Vector3f(1, 1, 1));
  EXPECT_NEAR(combine(cube, corner, SetOperations::Unite).GetVolume(), 2.0f, 1e-5f);
  EXPECT_NEAR(combine(cube, corner, SetOperations::Intersect).GetVolume(), 0.0f, 1e-5f);
  // Empty meshes.
  const MeshKernel empty;
  EXPECT_TRUE(meshtest::sameTriangles(combine(cube, empty, SetOperations::Unite), cube));
  EXPECT_TRUE(meshtest::sameTriangles(combine(empty, cube, SetOperations::Unite), cube));
  EXPECT_EQ(combine(empty, cube, SetOperations::Intersect).CountFacets(), 0u);
  EXPECT_EQ(combine(empty, empty, SetOperations::Subtract).CountFacets(), 0u);
  // Faces that lie in one plane and NaN corners: something comes out, nothing hangs.
  const MeshKernel beside = meshtest::box(1, 1, 1, Vector3f(1, 0, 0));
  for (int t = 0; t < 5; ++t) combine(cube, beside, static_cast<SetOperations::OperationType>(t));
  MeshKernel broken = meshtest::box();
  MeshPoint p = broken.GetPoint(0);
  p.x = std::nanf("");
  broken.SetPoint(0, p);
  for (int t = 0; t < 5; ++t) combine(broken, corner, static_cast<SetOperations::OperationType>(t));
}

TEST(SetOperations, TheProcessWideToleranceComesBackExactly) {
  const float d = MeshDefinitions::_fMinPointDistance, p2 = MeshDefinitions::_fMinPointDistanceP2,
              d1 = MeshDefinitions::_fMinPointDistanceD1;
  combine(meshtest::box(), meshtest::box(1, 1, 1, Vector3f(0.5f, 0.5f, 0.5f)), SetOperations::Unite);
  EXPECT_EQ(MeshDefinitions::_fMinPointDistance, d);
  EXPECT_EQ(MeshDefinitions::_fMinPointDistanceP2, p2);
  EXPECT_EQ(MeshDefinitions::_fMinPointDistanceD1, d1);
  combine(meshtest::box(), meshtest::box(1, 1, 1, Vector3f(5, 0, 0)), SetOperations::Unite);
  EXPECT_EQ(MeshDefinitions::_fMinPointDistanceD1, d1);
}

TEST(SetOperations, CrossingSpheresAndBoxesInGeneralPositionStayClosed) {
  // Fine meshes whose corners come close to the other surface: the cut curve must not break
  // where a corner lies a fraction of a facet away from the other mesh's plane.
  std::mt19937 engine(77);
  auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
  for (int trial = 0; trial < 24; ++trial) {
    const MeshKernel a = trial % 2 ? meshtest::sphere(3 + trial % 3)
                                   : meshtest::box(1.2f, 0.9f, 1.1f, Vector3f(-0.6f, -0.45f, -0.55f));
    const Vector3f offset(uniform(-0.8f, 0.8f), uniform(-0.8f, 0.8f), uniform(-0.8f, 0.8f));
    const MeshKernel b = trial % 3 ? meshtest::sphere(3 + trial % 2, uniform(0.4f, 0.9f), offset)
                                   : meshtest::box(0.7f, 0.8f, 0.9f, offset);
    const MeshKernel u = combine(a, b, SetOperations::Unite), i = combine(a, b, SetOperations::Intersect);
    const MeshKernel d = combine(a, b, SetOperations::Subtract);
    for (const MeshKernel* k : {&u, &i, &d})
      if (k->CountFacets() > 0) {
        EXPECT_TRUE(algotest::closedAndOriented(*k)) << trial;
      }
    EXPECT_NEAR(u.GetVolume() + i.GetVolume(), a.GetVolume() + b.GetVolume(), 1e-4) << trial;
    EXPECT_NEAR(d.GetVolume(), a.GetVolume() - i.GetVolume(), 1e-4) << trial;
  }
}

namespace {

using CgalKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalMesh = CGAL::Surface_mesh<CgalKernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

CgalMesh toCgal(const MeshKernel& k) {
  CgalMesh m;
  std::vector<CgalMesh::Vertex_index> vertices;
  for (const MeshPoint& p : k.GetPointArray()) vertices.push_back(m.add_vertex(CgalKernel::Point_3(p.x, p.y, p.z)));
  for (const MeshFacet& f : k.GetFacetArray())
    m.add_face(vertices[f.pointIndices[0]], vertices[f.pointIndices[1]], vertices[f.pointIndices[2]]);
  return m;
}

// The volume of CGAL's corefinement boolean of the two meshes (0 for an empty result, -1 where
// CGAL refuses: where the result would not be manifold).
double cgalVolume(const MeshKernel& a, const MeshKernel& b, SetOperations::OperationType type) {
  CgalMesh ma = toCgal(a), mb = toCgal(b), out;
  bool done = false;
  switch (type) {
    case SetOperations::Unite:
      done = PMP::corefine_and_compute_union(ma, mb, out);
      break;
    case SetOperations::Intersect:
      done = PMP::corefine_and_compute_intersection(ma, mb, out);
      break;
    default:
      done = PMP::corefine_and_compute_difference(ma, mb, out);
      break;
  }
  if (!done) return -1.0;
  return out.number_of_faces() == 0 ? 0.0 : PMP::volume(out);
}

// A closed, outward, manifold surface without self-intersections, by CGAL.
::testing::AssertionResult solidByCgal(const MeshKernel& k) {
  const CgalMesh m = toCgal(k);
  if (!CGAL::is_valid_polygon_mesh(m)) return ::testing::AssertionFailure() << "not a valid polygon mesh";
  if (!CGAL::is_closed(m)) return ::testing::AssertionFailure() << "open";
  if (PMP::does_self_intersect(m)) return ::testing::AssertionFailure() << "self-intersecting";
  if (!PMP::is_outward_oriented(m)) return ::testing::AssertionFailure() << "facing inwards";
  return ::testing::AssertionSuccess();
}

// Boxes in a frame of integer axes (a turn, when they are square and of one length, scaled by
// it) about an origin in binary fractions, or moved along the axes: the corners stay exact in
// single precision, so planes shared before stay shared.
struct Frame {
  std::string name;
  Vector3f origin, axis[3];
  bool exact = true;
  double scale() const {
    const Vector3f& a = axis[0];
    const Vector3f& b = axis[1];
    const Vector3f& c = axis[2];
    return (a % b) * c;
  }
  MeshKernel place(MeshKernel k) const {
    for (unsigned long i = 0; i < k.CountPoints(); ++i) {
      const MeshPoint p = k.GetPoint(i);
      k.SetPoint(i, MeshPoint(origin + axis[0] * p.x + axis[1] * p.y + axis[2] * p.z));
    }
    k.RecalcBoundBox();
    return k;
  }
};

// A turn by the angle about the axis, in single precision: the corners are rounded, so planes
// shared before are shared only up to the rounding.
Frame turnedBy(float angle, Vector3f axis, const Vector3f& origin) {
  axis.Normalize();
  const float c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  return {"turned by a rounded placement", origin,
          {Vector3f(t * x * x + c, t * x * y + s * z, t * x * z - s * y),
           Vector3f(t * x * y - s * z, t * y * y + c, t * y * z + s * x),
           Vector3f(t * x * z + s * y, t * y * z - s * x, t * z * z + c)},
          false};
}

// The enclosed volume in double about a corner of the mesh: far from the origin the kernel's
// own sum in single precision about the origin loses the digits.
double volumeAbout(const MeshKernel& k) {
  if (k.CountPoints() == 0) return 0.0;
  const MeshPoint& o = k.GetPoint(0);
  double volume = 0.0;
  for (const MeshFacet& f : k.GetFacetArray()) {
    double c[3][3];
    for (int i = 0; i < 3; ++i) {
      const MeshPoint& p = k.GetPoint(f.pointIndices[i]);
      c[i][0] = double(p.x) - o.x;
      c[i][1] = double(p.y) - o.y;
      c[i][2] = double(p.z) - o.z;
    }
    volume += c[0][0] * (c[1][1] * c[2][2] - c[1][2] * c[2][1]) - c[0][1] * (c[1][0] * c[2][2] - c[1][2] * c[2][0]) +
              c[0][2] * (c[1][0] * c[2][1] - c[1][1] * c[2][0]);
  }
  return volume / 6.0;
}

// Boxes that share planes with the unit cube, first of the two.
struct Shared {
  std::string name;
  MeshKernel second;
  // Volumes of union, intersection, cube minus second, second minus cube.
  double volume[4];
};

std::vector<Shared> sharedPlaneCases() {
  return {
      {"half", meshtest::box(1, 1, 1, Vector3f(0.5f, 0, 0)), {1.5, 0.5, 0.5, 0.5}},
      {"quarter", meshtest::box(1, 1, 1, Vector3f(0.5f, 0.5f, 0)), {1.75, 0.25, 0.75, 0.75}},
      {"itself", meshtest::box(), {1, 1, 0, 0}},
      {"notch", meshtest::box(0.5f, 0.5f, 0.5f, Vector3f(0.25f, 0.25f, 0)), {1, 0.125, 0.875, 0}},
      {"beside", meshtest::box(1, 1, 1, Vector3f(1, 0, 0)), {2, 0, 1, 1}},
      {"shifted beside", meshtest::box(1, 1, 1, Vector3f(1, 0.5f, 0)), {2, 0, 1, 1}},
  };
}

// The union, intersection and both differences of the case in the frame.
MeshKernel combineCase(const Frame& frame, const Shared& c, int t) {
  const MeshKernel a = frame.place(meshtest::box()), b = frame.place(c.second);
  const SetOperations::OperationType types[3] = {SetOperations::Unite, SetOperations::Intersect,
                                                 SetOperations::Subtract};
  return t < 3 ? combine(a, b, types[t]) : combine(b, a, SetOperations::Subtract);
}

const char* const operationNames[4] = {"union", "intersection", "difference", "reverse difference"};

}  // namespace

TEST(SetOperations, FacetsInSharedPlanesGiveClosedSolidsOfTheirVolume) {
  const std::vector<Shared> table = sharedPlaneCases();
  const std::vector<Frame> frames = {
      {"plain", Vector3f(), {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}},
      {"moved", Vector3f(0.1f, -2.7f, 13.3f), {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}},
      {"quarter turn", Vector3f(-4, 0.5f, 2), {Vector3f(0, 0, 1), Vector3f(1, 0, 0), Vector3f(0, 1, 0)}},
      {"turned", Vector3f(0.25f, 0.75f, -1.5f), {Vector3f(2, 1, -2), Vector3f(1, 2, 2), Vector3f(2, -2, 1)}},
      {"turned about z", Vector3f(5, 5, 0), {Vector3f(1, 1, 0), Vector3f(-1, 1, 0), Vector3f(0, 0, 1)}},
      {"far", Vector3f(1000.5f, -200.25f, 64.75f), {Vector3f(2, 1, -2), Vector3f(1, 2, 2), Vector3f(2, -2, 1)}},
      {"placed", Vector3f(0.3f, 0.7f, -1.9f), {Vector3f(2, 1, -2), Vector3f(1, 2, 2), Vector3f(2, -2, 1)}, false},
      turnedBy(0.5235988f, Vector3f(1, 2, 3), Vector3f(0.3f, -0.7f, 1.1f)),
  };
  const SetOperations::OperationType types[3] = {SetOperations::Unite, SetOperations::Intersect,
                                                 SetOperations::Subtract};
  for (const Frame& frame : frames)
    for (const Shared& c : table) {
      const MeshKernel a = frame.place(meshtest::box()), b = frame.place(c.second);
      for (int t = 0; t < 4; ++t) {
        const std::string name = c.name + " " + operationNames[t] + " " + frame.name;
        const MeshKernel r = combineCase(frame, c, t);
        const double want = c.volume[t] * frame.scale();
        EXPECT_NEAR(volumeAbout(r), want, 1e-5 * frame.scale()) << name;
        // CGAL takes rounded corners as they are: faces a rounding apart, not one plane.
        if (frame.exact) {
          EXPECT_NEAR(t < 3 ? cgalVolume(a, b, types[t]) : cgalVolume(b, a, SetOperations::Subtract), want,
                      1e-5 * frame.scale())
              << name;
        }
        if (want == 0.0) {
          EXPECT_EQ(r.CountFacets(), 0u) << name;
          continue;
        }
        EXPECT_TRUE(algotest::closedAndOriented(r)) << name;
        EXPECT_TRUE(solidByCgal(r)) << name;
      }
    }
}

TEST(SetOperations, SharedPlanesStaySharedUnderRoundedPlacements) {
  // Both meshes turned and moved by one placement in single precision, near the origin and far
  // from it: the shared planes are shared up to the rounding of the corners.
  std::mt19937 engine(5);
  auto uniform = [&engine](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(engine); };
  const std::vector<Shared> table = sharedPlaneCases();
  for (int trial = 0; trial < 24; ++trial) {
    const float range = trial < 12 ? 3.0f : 300.0f;
    const Frame frame = turnedBy(uniform(0, 6.28f), Vector3f(uniform(-1, 1), uniform(-1, 1), uniform(-1, 1)),
                                 Vector3f(uniform(-range, range), uniform(-range, range), uniform(-range, range)));
    for (const Shared& c : table)
      for (int t = 0; t < 4; ++t) {
        const std::string name = c.name + " " + operationNames[t] + " " + std::to_string(trial);
        const MeshKernel r = combineCase(frame, c, t);
        EXPECT_NEAR(volumeAbout(r), c.volume[t], 1e-4) << name;
        if (c.volume[t] == 0.0)
          EXPECT_EQ(r.CountFacets(), 0u) << name;
        else
          EXPECT_TRUE(algotest::closedAndOriented(r)) << name;
      }
  }
  // Faces a rounding apart, whose boxes miss each other by that.
  const Frame plain{"plain", Vector3f(), {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)}};
  for (float apart : {1e-7f, 4e-7f}) {
    const Shared c{"half", meshtest::box(1, 1, 1, Vector3f(0.5f, 0, apart)), {1.5, 0.5, 0.5, 0.5}};
    for (int t = 0; t < 4; ++t) {
      const std::string name = std::string("apart ") + operationNames[t] + " " + std::to_string(apart);
      const MeshKernel r = combineCase(plain, c, t);
      EXPECT_NEAR(volumeAbout(r), c.volume[t], 1e-5) << name;
      EXPECT_TRUE(algotest::closedAndOriented(r)) << name;
    }
  }
}

TEST(SetOperations, MeshesFarFromTheOriginCombineAsNearIt) {
  // The same crossing boxes and spheres moved away from the origin, where single-precision
  // corners lie farther apart than the operation's tolerances at the origin.
  const SetOperations::OperationType types[3] = {SetOperations::Unite, SetOperations::Intersect,
                                                 SetOperations::Subtract};
  double boxes[3] = {0, 0, 0}, spheres[3] = {0, 0, 0};
  for (float d : {0.0f, 20.0f, 200.25f, -1000.5f}) {
    const Vector3f o(d, -0.5f * d, 0.25f * d);
    const MeshKernel a = meshtest::box(1, 1, 1, o), b = meshtest::box(1, 1, 1, o + Vector3f(0.5f, 0.5f, 0.5f));
    const MeshKernel s = meshtest::sphere(3, 1.0f, o), q = meshtest::sphere(3, 0.8f, o + Vector3f(0.6f, 0.3f, 0.1f));
    for (int t = 0; t < 3; ++t) {
      const std::string name = std::to_string(d) + " " + operationNames[t];
      const MeshKernel rb = combine(a, b, types[t]), rs = combine(s, q, types[t]);
      EXPECT_TRUE(algotest::closedAndOriented(rb)) << name;
      EXPECT_TRUE(algotest::closedAndOriented(rs)) << name;
      if (d == 0.0f) {
        boxes[t] = volumeAbout(rb);
        spheres[t] = volumeAbout(rs);
        continue;
      }
      EXPECT_NEAR(volumeAbout(rb), boxes[t], 1e-4) << name;
      EXPECT_NEAR(volumeAbout(rs), spheres[t], 2e-3 * spheres[t]) << name;
    }
  }
  EXPECT_NEAR(boxes[0], 1.875, 1e-5);
  EXPECT_NEAR(boxes[1], 0.125, 1e-5);
  EXPECT_NEAR(boxes[2], 0.875, 1e-5);
}

TEST(SetOperations, SharedPlaneResultsPassAdmeshAndVtk) {
  const std::string dir = meshtest::scratch();
  const MeshKernel cube = meshtest::box(), half = meshtest::box(1, 1, 1, Vector3f(0.5f, 0, 0));
  algotest::expectClosedEverywhere(combine(cube, half, SetOperations::Unite), dir, "half-union");
  algotest::expectClosedEverywhere(combine(cube, half, SetOperations::Intersect), dir, "half-intersection");
  algotest::expectClosedEverywhere(combine(cube, half, SetOperations::Subtract), dir, "half-difference");
  algotest::expectClosedEverywhere(combine(cube, cube, SetOperations::Intersect), dir, "itself-intersection");
}

TEST(SetOperations, InnerAndOuterPartsOnSharedPlanesMakeTheFirstSurface) {
  // The faces of the first cube on the second's surface facing the same way belong to its inner
  // part, those facing the other way to its outer part; nothing is counted twice.
  const MeshKernel cube = meshtest::box();
  for (const MeshKernel& other : {meshtest::box(1, 1, 1, Vector3f(0.5f, 0, 0)), meshtest::box(),
                                  meshtest::box(1, 1, 1, Vector3f(1, 0.5f, 0))}) {
    const MeshKernel inner = combine(cube, other, SetOperations::Inner);
    const MeshKernel outer = combine(cube, other, SetOperations::Outer);
    EXPECT_NEAR(inner.GetSurface() + outer.GetSurface(), 6.0, 1e-5);
  }
  EXPECT_NEAR(combine(cube, cube, SetOperations::Inner).GetSurface(), 6.0, 1e-5);
  EXPECT_NEAR(combine(cube, meshtest::box(1, 1, 1, Vector3f(0.5f, 0, 0)), SetOperations::Inner).GetSurface(), 3.0,
              1e-5);
}
TEST(SetOperations, BoxesOnAGridAgreeWithCgal) {
  // Boxes whose corners lie on a grid of quarters share planes, edges and corners in every way;
  // CGAL's corefinement gives the volumes. Unions that touch in an edge or a corner only are not
  // manifold, and CGAL refuses them.
  std::mt19937 engine(11);
  auto pick = [&engine](int n) { return std::uniform_int_distribution<int>(0, n)(engine); };
  auto randomBox = [&pick]() {
    const Vector3f corner(pick(4) * 0.25f, pick(4) * 0.25f, pick(4) * 0.25f);
    return meshtest::box(0.25f * (1 + pick(4)), 0.25f * (1 + pick(4)), 0.25f * (1 + pick(4)), corner);
  };
  for (int trial = 0; trial < 120; ++trial) {
    const MeshKernel a = randomBox(), b = randomBox();
    for (int t = 0; t < 3; ++t) {
      const auto type = static_cast<SetOperations::OperationType>(t);
      const double want = cgalVolume(a, b, type);
      if (want < 0.0) {
        // Only unions of boxes that touch in an edge or a corner.
        EXPECT_EQ(type, SetOperations::Unite) << trial;
        continue;
      }
      const std::string name = std::to_string(trial) + " " + operationNames[t];
      const MeshKernel r = combine(a, b, type);
      EXPECT_NEAR(volumeAbout(r), want, 1e-6) << name;
      if (want < 1e-9)
        EXPECT_EQ(r.CountFacets(), 0u) << name;
      else
        EXPECT_TRUE(algotest::closedAndOriented(r)) << name;
    }
  }
}

namespace {

// A closed latitude-longitude sphere of 2 * slices * (stacks - 1) triangles: near the poles its
// facets are needles.
MeshKernel latitudeSphere(int stacks, int slices, float radius, const Vector3f& centre) {
  std::vector<std::array<Vector3f, 3>> triangles;
  const float pi = 3.14159265f;
  auto point = [&](int i, int j) {
    const float theta = pi * i / stacks, phi = 2 * pi * j / slices;
    const Vector3f unit(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    return centre + unit * radius;
  };
  for (int i = 0; i < stacks; ++i)
    for (int j = 0; j < slices; ++j) {
      const Vector3f a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
      if (i > 0) triangles.push_back({a, b, d});
      if (i + 1 < stacks) triangles.push_back({b, c, d});
    }
  return meshtest::fromTriangles(triangles);
}

// The two spheres the set-operation tests cut at one resolution: radius 1 about `centre` and 0.8
// about a point 0.7, 0.31, 0.17 from it.
std::pair<MeshKernel, MeshKernel> sphereCase(int stacks, int slices, const Vector3f& centre = Vector3f()) {
  return {latitudeSphere(stacks, slices, 1.0f, centre),
          latitudeSphere(stacks, slices, 0.8f, centre + Vector3f(0.7f, 0.31f, 0.17f))};
}

}  // namespace

TEST(SetOperations, CutPointsNextToTheTipOfANeedleFacetLeaveNoHole) {
  // At 200 x 250 the cut curve passes a corner of the smaller sphere where a facet between two
  // others is narrower than the snap distance, with two cut points next to it: the sliver they
  // make with the corner lies along the outline of all three facets, and each dropped it for the
  // others to cover, which left a triangular hole (the union's volume came out as 0).
  const auto [a, b] = sphereCase(200, 250);
  const MeshKernel u = combine(a, b, SetOperations::Unite);
  algotest::expectClosedEverywhere(u, meshtest::scratch(), "union");
  EXPECT_TRUE(solidByCgal(u));
  EXPECT_NEAR(u.GetVolume(), cgalVolume(a, b, SetOperations::Unite), 1e-5);
}

namespace {

/// The union and the difference of the sphere cases at these resolutions (placed at `offset`)
/// are closed everywhere and of CGAL's volume.
void expectUnionAndDifferenceAsCgal(const std::vector<std::array<int, 2>>& resolutions,
                                    const Vector3f& offset = Vector3f()) {
  const std::string dir = meshtest::scratch();
  for (const auto& [stacks, slices] : resolutions) {
    const auto [a, b] = sphereCase(stacks, slices, offset);
    const MeshKernel u = combine(a, b, SetOperations::Unite), d = combine(a, b, SetOperations::Subtract);
    const std::string name = std::to_string(stacks) + "x" + std::to_string(slices);
    algotest::expectClosedEverywhere(u, dir, "union" + name);
    algotest::expectClosedEverywhere(d, dir, "difference" + name);
    EXPECT_NEAR(u.GetVolume(), cgalVolume(a, b, SetOperations::Unite), 1e-5) << name;
    EXPECT_NEAR(d.GetVolume(), cgalVolume(a, b, SetOperations::Subtract), 1e-5) << name;
  }
}

/// The four results of two meshes: the union, the intersection and both differences.
struct AllFour {
  MeshKernel u, i, d, e;
};

AllFour allFour(const MeshKernel& a, const MeshKernel& b) {
  return {combine(a, b, SetOperations::Unite), combine(a, b, SetOperations::Intersect),
          combine(a, b, SetOperations::Subtract), combine(b, a, SetOperations::Subtract)};
}

/// The volumes of the four results agree as those of polyhedra do: |A u B| + |A n B| = |A| + |B|,
/// |A - B| = |A| - |A n B| and |B - A| = |B| - |A n B|.
void expectInclusionExclusion(const AllFour& r, const MeshKernel& a, const MeshKernel& b,
                              const std::string& name = std::string()) {
  EXPECT_NEAR(r.u.GetVolume() + r.i.GetVolume(), a.GetVolume() + b.GetVolume(), 1e-5) << name;
  EXPECT_NEAR(r.d.GetVolume(), a.GetVolume() - r.i.GetVolume(), 1e-5) << name;
  EXPECT_NEAR(r.e.GetVolume(), b.GetVolume() - r.i.GetVolume(), 1e-5) << name;
}

/// Where two meshes were placed, as the cases name it.
std::string placedAt(const Vector3f& centre) {
  return std::to_string(centre.x) + " " + std::to_string(centre.y) + " " + std::to_string(centre.z);
}

/// The four results are closed and oriented, `checked` (of them the result of `type`, named
/// `label`) closed as VTK finds it too and of the volume CGAL and VTK give it, and the volumes
/// agree as those of polyhedra do.
void expectFourSound(const AllFour& r, const MeshKernel& a, const MeshKernel& b, const MeshKernel& checked,
                     SetOperations::OperationType type, const char* label, const std::string& dir,
                     const std::string& name) {
  algotest::expectClosedEverywhere(checked, dir, label);
  for (const MeshKernel* k : {&r.u, &r.i, &r.d, &r.e}) {
    if (k != &checked) {
      EXPECT_TRUE(algotest::closedAndOriented(*k)) << name;
    }
  }
  EXPECT_NEAR(checked.GetVolume(), cgalVolume(a, b, type), 1e-5) << name;
  EXPECT_NEAR(algotest::vtkVolume(checked, dir, label), checked.GetVolume(), 1e-5) << name;
  expectInclusionExclusion(r, a, b, name);
}

}  // namespace

TEST(SetOperations, CutPointsBesideASharedEdgeLeaveNoHole) {
  // At these resolutions the cut curve runs along an edge of the first sphere for a few snap
  // distances, its two cut points there lying by the edge, on one side of it in the plane of
  // one facet and on the other in the plane of its neighbour. Both facets dropped the sliver
  // that the points make with a corner, and a triangular hole opened at the edge (the union
  // and the difference of the 24 x 33 spheres each had 3 open edges).
  const std::string dir = meshtest::scratch();
  const int resolutions[][2] = {{24, 33}, {37, 29}, {40, 69}};
  for (const auto& [stacks, slices] : resolutions) {
    const auto [a, b] = sphereCase(stacks, slices);
    const AllFour r = allFour(a, b);
    const auto& [u, i, d, e] = r;
    const std::string name = std::to_string(stacks) + " x " + std::to_string(slices);
    for (const MeshKernel* k : {&u, &i, &d, &e}) EXPECT_TRUE(algotest::closedAndOriented(*k)) << name;
    EXPECT_NEAR(u.GetVolume(), cgalVolume(a, b, SetOperations::Unite), 1e-5) << name;
    expectInclusionExclusion(r, a, b, name);
    if (stacks == 24) algotest::expectClosedEverywhere(u, dir, "union");
  }
}

TEST(SetOperations, ACutCurveByTheTipOfAFanOfNeedlesCutsTheFan) {
  // At 12 stacks the cut curve passes the south pole of the smaller sphere a few snap distances
  // away, where its facets are narrower than that: the cut points there merged into one, which
  // the curve reached from the facets on either side while the facets between kept no cut. The
  // curve no longer parted the smaller sphere, which came out whole or not at all (the
  // intersection of the 12 x 47 spheres had 171 open edges and volume 0, their union 7 open
  // edges).
  const int resolutions[][2] = {{12, 47}, {12, 64}, {12, 70}};
  for (const auto& [stacks, slices] : resolutions) {
    const auto [a, b] = sphereCase(stacks, slices);
    const MeshKernel u = combine(a, b, SetOperations::Unite), i = combine(a, b, SetOperations::Intersect);
    const MeshKernel d = combine(a, b, SetOperations::Subtract);
    const std::string name = std::to_string(stacks) + " x " + std::to_string(slices);
    EXPECT_TRUE(algotest::closedAndOriented(i)) << name;
    for (const MeshKernel* k : {&u, &d}) EXPECT_EQ(MeshAlgorithm(*k).CountBorderEdges(), 0u) << name;
    EXPECT_NEAR(u.GetVolume(), cgalVolume(a, b, SetOperations::Unite), 1e-5) << name;
    EXPECT_NEAR(i.GetVolume(), cgalVolume(a, b, SetOperations::Intersect), 1e-5) << name;
    EXPECT_NEAR(d.GetVolume(), a.GetVolume() - i.GetVolume(), 1e-5) << name;
  }
}

TEST(SetOperations, ASliverOnBothSurfacesIsKeptFromNeither) {
  // Where the cut curve runs round a sliver that lies on both surfaces, each mesh kept it for
  // a difference, facing opposite ways: the surface folded back on itself along its three
  // edges (the difference of the 24 x 58 spheres and the reverse difference of the 48 x 68
  // ones had non-manifold edges).
  const std::string dir = meshtest::scratch();
  struct Difference {
    int stacks, slices;
    bool reverse;
  };
  for (const Difference& c : {Difference{24, 58, false}, Difference{48, 68, true}}) {
    const auto [a, b] = sphereCase(c.stacks, c.slices);
    const MeshKernel& first = c.reverse ? b : a;
    const MeshKernel& second = c.reverse ? a : b;
    const MeshKernel d = combine(first, second, SetOperations::Subtract);
    const std::string name = std::to_string(c.stacks) + "x" + std::to_string(c.slices);
    algotest::expectClosedEverywhere(d, dir, name);
    EXPECT_NEAR(d.GetVolume(), cgalVolume(first, second, SetOperations::Subtract), 1e-5) << name;
  }
}

TEST(SetOperations, TheThinnestPiecesOfACutFacetFaceAsTheirNeighbours) {
  // At these resolutions three cut points on a facet of the first sphere lie on edges that
  // leave one corner of the second, a few 1e-5 from it and almost in one line in the facet's
  // plane: the piece between them has an area of about 1e-12, and the cross product of its
  // corners in single precision points against the facet. The flooding rebuilt the pieces by
  // that product and turned this one, which came out facing against its three neighbours (the
  // union and the difference of each pair had one such facet).
  expectUnionAndDifferenceAsCgal({{{12, 47}, {28, 83}, {40, 19}}});
}

TEST(SetOperations, ACutCurveCirclingACornerOfTheOtherMeshClosePartsItThere) {
  // Placed 100 from the origin, the corners are rounded to single precision there and the snap
  // distance grows with that. At 30 x 24 the cut curve passes a corner of the second sphere
  // 5e-5 to 7e-5 away, crossing three of the edges that leave it; the points on them, each
  // within the snap distance of the next, merged into the first, which lies off the facet the
  // curve goes on into by more than that. The pieces on either side of its edge no longer met,
  // the curve no longer parted the sphere, and every result came out empty in volume (the
  // union and the reverse difference with non-manifold edges, the intersection and the
  // difference with 210 open edges).
  const Vector3f far(100.0f, -37.0f, 12.0f);
  const auto [a, b] = sphereCase(30, 24, far);
  const AllFour r = allFour(a, b);
  const auto& [u, i, d, e] = r;
  const std::string dir = meshtest::scratch();
  algotest::expectClosedEverywhere(u, dir, "union");
  for (const MeshKernel* k : {&i, &d, &e}) EXPECT_TRUE(algotest::closedAndOriented(*k));
  EXPECT_NEAR(u.GetVolume(), cgalVolume(a, b, SetOperations::Unite), 1e-5);
  EXPECT_NEAR(i.GetVolume(), cgalVolume(a, b, SetOperations::Intersect), 1e-5);
  expectInclusionExclusion(r, a, b);
}

TEST(SetOperations, ASliverByACornerIsKeptOnce) {
  // Placed 100 from the origin, at these resolutions two cut points lie within the snap
  // distance of both edges of one facet of the first sphere at a corner, the cut segment
  // between them on that facet: the facets on either side of it took the sliver between the
  // points and the corner into their outlines, and the result held it twice, facing the same
  // way, along three non-manifold edges (the union and the difference of each pair).
  const Vector3f far(100.0f, -37.0f, 12.0f);
  expectUnionAndDifferenceAsCgal({{{33, 45}, {33, 54}, {41, 55}}}, far);
}

TEST(SetOperations, CutPointsMergedRoundACornerStayOnTheFacetsThatHeldThem) {
  // Placed 100 from the origin, at these resolutions the cut curve passes a corner of one sphere
  // a few snap distances away and crosses an edge of the other there: the points on the edges
  // round the corner, each within the snap distance of the next, merged into the first of them,
  // which lies off a facet of the other sphere that held the last by more than that. That
  // facet's pieces left it out, the curve no longer parted the sphere, and the results came out
  // open with volume 0 (at 34 x 85 all four, the intersection and the difference with 374 open
  // edges; at 22 x 86 and 44 x 73 the second minus the first, with non-manifold edges).
  const Vector3f far(100.0f, -37.0f, 12.0f);
  const std::string dir = meshtest::scratch();
  const int resolutions[][2] = {{34, 85}, {22, 86}, {44, 73}};
  for (const auto& [stacks, slices] : resolutions) {
    const auto [a, b] = sphereCase(stacks, slices, far);
    const AllFour r = allFour(a, b);
    const auto& [u, i, d, e] = r;
    const std::string name = std::to_string(stacks) + "x" + std::to_string(slices);
    for (const MeshKernel* k : {&u, &i, &d, &e}) EXPECT_TRUE(algotest::closedAndOriented(*k)) << name;
    expectInclusionExclusion(r, a, b, name);
    EXPECT_NEAR(i.GetVolume(), cgalVolume(a, b, SetOperations::Intersect), 1e-5) << name;
    if (stacks == 34) {
      algotest::expectClosedEverywhere(i, dir, "intersection" + name);
      EXPECT_NEAR(algotest::vtkVolume(i, dir, "intersection" + name), i.GetVolume(), 1e-5) << name;
    } else {
      algotest::expectClosedEverywhere(e, dir, "reverse" + name);
      EXPECT_NEAR(algotest::vtkVolume(e, dir, "reverse" + name), e.GetVolume(), 1e-5) << name;
    }
  }
}

TEST(SetOperations, ACutCurveLeavingAFanOfNeedlesKeepsItsPointOnTheEdgeItCrosses) {
  // Placed 100 from the origin, at 12 x 82 the cut curve crosses the fan of needles round the
  // south pole of the second sphere about 1e-4 from the pole, on one facet of the first, which
  // it enters across an edge 5.9e-4 from the pole, where the needles are still narrower than
  // the snap distance. The point on that edge became the pole with those inside the fan: 5.9e-4
  // inside the facet and as far off its neighbour across the edge, which left out the piece to
  // it. The curve had a gap there, and the intersection and the second minus the first came out
  // open with volume 0.
  const Vector3f far(100.0f, -37.0f, 12.0f);
  const auto [a, b] = sphereCase(12, 82, far);
  const AllFour r = allFour(a, b);
  const auto& [u, i, d, e] = r;
  const std::string dir = meshtest::scratch();
  algotest::expectClosedEverywhere(i, dir, "intersection");
  algotest::expectClosedEverywhere(e, dir, "reverse");
  for (const MeshKernel* k : {&u, &d}) EXPECT_TRUE(algotest::closedAndOriented(*k));
  EXPECT_NEAR(i.GetVolume(), cgalVolume(a, b, SetOperations::Intersect), 1e-5);
  EXPECT_NEAR(algotest::vtkVolume(i, dir, "intersection"), i.GetVolume(), 1e-5);
  expectInclusionExclusion(r, a, b);
}

TEST(SetOperations, CornersOfBothMeshesOnTheCutCurveWithinTheSnapDistanceMeet) {
  // Placed 100 from the origin, at 58 x 74 a corner of each sphere lies on the cut curve, the two
  // 0.8 snap distances apart, and the cut point there became the corner of the first. To the
  // facets of the second round its corner the point was that corner, which lay farther from it
  // on one axis than the point sets take as one: the pieces of the second sphere ran the curve
  // through their corner and those of the first through theirs, and every result came out open
  // with volume 0 (the intersection and the difference with non-manifold edges).
  const Vector3f far(100.0f, -37.0f, 12.0f);
  const auto [a, b] = sphereCase(58, 74, far);
  const AllFour r = allFour(a, b);
  const auto& [u, i, d, e] = r;
  const std::string dir = meshtest::scratch();
  algotest::expectClosedEverywhere(u, dir, "union");
  for (const MeshKernel* k : {&i, &d, &e}) EXPECT_TRUE(algotest::closedAndOriented(*k));
  EXPECT_NEAR(u.GetVolume(), cgalVolume(a, b, SetOperations::Unite), 1e-5);
  EXPECT_NEAR(algotest::vtkVolume(u, dir, "union"), u.GetVolume(), 1e-5);
  expectInclusionExclusion(r, a, b);
}

TEST(SetOperations, ACutCurveAlongAFanOfNeedlesPassesItsTipBesideAFacet) {
  // Placed 250 from the origin, at 13 x 86 the cut curve runs along the fan of needles round the
  // south pole of the second sphere, 1.2e-3 to 1.6e-3 from the pole, on facets of the first; the
  // pole lies beside one of them, 1.7 snap distances off it in its plane. The points there that
  // this facet held stayed where they were while the others became the pole, and the curve no
  // longer closed: the intersection and the second minus the first came out open with volume 0.
  const auto [a, b] = sphereCase(13, 86, Vector3f(-250.0f, 0.3f, 3.0f));
  const MeshKernel i = combine(a, b, SetOperations::Intersect), e = combine(b, a, SetOperations::Subtract);
  const std::string dir = meshtest::scratch();
  algotest::expectClosedEverywhere(i, dir, "intersection");
  EXPECT_TRUE(algotest::closedAndOriented(e));
  EXPECT_NEAR(i.GetVolume(), cgalVolume(a, b, SetOperations::Intersect), 1e-5);
  EXPECT_NEAR(algotest::vtkVolume(i, dir, "intersection"), i.GetVolume(), 1e-5);
  EXPECT_NEAR(e.GetVolume(), b.GetVolume() - i.GetVolume(), 1e-5);
}

TEST(SetOperations, ACornerThatACutCurveCirclesBecomesItsPointOnlyWhereTheOtherMeshKeepsIt) {
  // Placed 250 from the origin, at these resolutions the cut curve circles a corner of the
  // second sphere within twice the snap distance, and the chain of points round it became that
  // corner, which lies more than the snap distance off a facet of the first sphere that held one
  // of them, seen in its plane. That facet's pieces left it out, the curve no longer parted the
  // first sphere, and the results came out open with volume 0 (at 51 x 49 all four, the
  // intersection with 379 open edges; at 36 x 81 all but the second minus the first; at 56 x 56
  // the intersection and the second minus the first).
  const Vector3f far(-250.0f, 0.3f, 3.0f);
  const std::string dir = meshtest::scratch();
  const int resolutions[][2] = {{51, 49}, {36, 81}, {56, 56}};
  for (const auto& [stacks, slices] : resolutions) {
    const auto [a, b] = sphereCase(stacks, slices, far);
    const AllFour r = allFour(a, b);
    const auto& [u, i, d, e] = r;
    const std::string name = std::to_string(stacks) + "x" + std::to_string(slices);
    for (const MeshKernel* k : {&u, &d, &e}) EXPECT_TRUE(algotest::closedAndOriented(*k)) << name;
    algotest::expectClosedEverywhere(i, dir, "intersection" + name);
    EXPECT_NEAR(i.GetVolume(), cgalVolume(a, b, SetOperations::Intersect), 1e-5) << name;
    EXPECT_NEAR(algotest::vtkVolume(i, dir, "intersection" + name), i.GetVolume(), 1e-5) << name;
    expectInclusionExclusion(r, a, b, name);
  }
}

TEST(SetOperations, ACutPointByACornerOfTheOtherMeshStaysWhereTheCornerLiesBeyondAnEdgeOfItsFacet) {
  // Placed 177 from the origin on two axes, at these resolutions the cut curve crosses an edge of
  // the first sphere where an edge of the second leaves a corner of it, 1.0 to 1.3 snap distances
  // from that corner, which lies 1.0 to 1.4 snap distances off the edge, beyond it from one of
  // the two facets along it. The point became the corner, as by the tip of a fan of needles:
  // that facet left the corner out of its pieces while its cut segment ran on from it, and the
  // curve no longer closed there (at 18 x 79 and 44 x 73 the intersection and the second minus
  // the first, at 33 x 50 all four results, came out open or with non-manifold edges, with
  // volume 0).
  struct Placed {
    int stacks, slices;
    Vector3f centre;
  };
  const Placed cases[] = {{18, 79, Vector3f(177, 177, 0.3f)}, {18, 79, Vector3f(0.3f, 177, 177)},
                          {18, 79, Vector3f(177, 0.3f, 177)}, {18, 79, Vector3f(-177, 177, 0.3f)},
                          {33, 50, Vector3f(177, 177, 0.3f)}, {44, 73, Vector3f(177, 177, 0.3f)}};
  const std::string dir = meshtest::scratch();
  for (const Placed& c : cases) {
    const auto [a, b] = sphereCase(c.stacks, c.slices, c.centre);
    const AllFour r = allFour(a, b);
    const std::string name = std::to_string(c.stacks) + "x" + std::to_string(c.slices) + " at " + placedAt(c.centre);
    expectFourSound(r, a, b, r.i, SetOperations::Intersect, "intersection", dir, name);
  }
}

TEST(SetOperations, ACornerThatACutCurveCirclesStaysApartWhereAFacetOfTheOtherMeshLeavesItOutOfItsPieces) {
  // Placed 177 from the origin on two axes, at 58 x 70 the cut curve circles a corner of the
  // first sphere within twice the snap distance, and the chain of points round it became that
  // corner, which lies 0.8 snap distances off a facet of the second sphere that held one of them
  // in its plane, yet 1.25 snap distances from its nearest edge in space: that facet's pieces
  // left it out, and the intersection and the first minus the second came out with non-manifold
  // edges and volume 0.
  const std::string dir = meshtest::scratch();
  for (const Vector3f& far : {Vector3f(177, 177, 0.3f), Vector3f(177, 0.3f, 177)}) {
    const auto [a, b] = sphereCase(58, 70, far);
    const AllFour r = allFour(a, b);
    expectFourSound(r, a, b, r.d, SetOperations::Subtract, "difference", dir, placedAt(far));
  }
}

TEST(SetOperations, ACornerByThePlaneOfAFacetOfTheOtherMeshCountsInItOnlyWithAnotherCornerOfItsFacet) {
  // Placed 177 from the origin on two axes, at 45 x 14 a corner of the first sphere lies 0.48 snap
  // distances off the planes of facets of the second, within the rounding that lets corners of
  // facets in one plane count as lying in it. The facets round the corner whose other corners
  // lie on one side of such a plane took it to touch the plane there only, while an edge of the
  // second sphere crosses one of them 1.23 snap distances from the corner: the cut curve had a
  // gap between the two, and every flooded region ran through it (the union came out with a
  // non-manifold edge and volume 0, the intersection empty, and both differences closed but
  // whole, the first minus the second 4.044643 where it is 2.965325).
  const std::string dir = meshtest::scratch();
  for (const Vector3f& far : {Vector3f(177, 177, 0.3f), Vector3f(0.3f, 177, 177), Vector3f(177, 0.3f, 177),
                              Vector3f(-177, 177, 0.3f)}) {
    const auto [a, b] = sphereCase(45, 14, far);
    const AllFour r = allFour(a, b);
    const std::string name = placedAt(far);
    expectFourSound(r, a, b, r.u, SetOperations::Unite, "union", dir, name);
    EXPECT_NEAR(r.d.GetVolume(), cgalVolume(a, b, SetOperations::Subtract), 1e-5) << name;
  }
}

TEST(SetOperations, ACutCurveAcrossAFanOfNeedlesNarrowerThanTheSnapDistancePassesTheirTip) {
  // Placed 250 from the origin, at 13 stacks the cut curve crosses the fan of needles round the
  // south pole of the second sphere 8 to 11 snap distances from the pole, where the needles are
  // narrower than that. The points on their edges, each within the snap distance of the next,
  // merged into chains of 4 to 13 points reaching 2 to 7 snap distances, and a chain became its
  // first point, which lay up to 6.3 snap distances off a needle or a facet of the first sphere
  // that held another point of it. Where the chain became the pole, the pole lay beyond an edge
  // of a facet of the first sphere that ran a segment to it (1.7 snap distances at 13 x 86, inside
  // the neighbour across that edge), and the facet's pieces ran over its edge. At 13 x 56 and
  // 13 x 71 all four results came out open or with non-manifold edges (the second minus the
  // first of 13 x 56 with 203 open edges, the union of 13 x 71 of volume 5.724335 where it is
  // 5.116542), at 13 x 86 the union and the first minus the second.
  const Vector3f far(-250.0f, 0.3f, 3.0f);
  const std::string dir = meshtest::scratch();
  for (int slices : {56, 71, 86}) {
    const auto [a, b] = sphereCase(13, slices, far);
    const AllFour r = allFour(a, b);
    const std::string name = "13x" + std::to_string(slices);
    expectFourSound(r, a, b, r.u, SetOperations::Unite, ("union" + name).c_str(), dir, name);
    algotest::expectClosedEverywhere(r.d, dir, "difference" + name);
    EXPECT_NEAR(r.d.GetVolume(), cgalVolume(a, b, SetOperations::Subtract), 1e-5) << name;
  }
}

namespace {

/// The second minus the first of the sphere case placed at `centre` is closed everywhere and of
/// CGAL's and VTK's volume.
void expectReverseDifferenceAsCgal(int stacks, int slices, const Vector3f& centre) {
  const auto [a, b] = sphereCase(stacks, slices, centre);
  const MeshKernel e = combine(b, a, SetOperations::Subtract);
  const std::string dir = meshtest::scratch();
  algotest::expectClosedEverywhere(e, dir, "reverse");
  EXPECT_NEAR(e.GetVolume(), cgalVolume(b, a, SetOperations::Subtract), 1e-5);
  EXPECT_NEAR(algotest::vtkVolume(e, dir, "reverse"), e.GetVolume(), 1e-5);
}

}  // namespace

TEST(SetOperations, ACutPointFoundAgainIsTheOneItBecameBefore) {
  // Placed 250 from the origin, at 49 x 77 the cut curve runs from a point X through M to Y, each
  // step shorter than the snap distance and X to Y 1.38 of it: M lies within the per-axis
  // tolerance of the point sets of both X and Y, which are apart. With the second sphere as the
  // first operand, M became X where it was found with X, and Y where it was found again with Y,
  // after Y was stored: both segments shrank to a point, the curve had a gap between X and Y, and
  // the second minus the first came out as the whole second sphere (2.140082 where it is
  // 1.000869).
  expectReverseDifferenceAsCgal(49, 77, Vector3f(-250.0f, 0.3f, 3.0f));
}

TEST(SetOperations, ATipByAnEdgeOfAFacetInItsPlaneIsOnTheOutlineOfBoth) {
  // Placed 1000 from the origin, at 21 x 74 the chain of cut points across the fan of needles
  // round the south pole of the second sphere becomes the pole, which lies in the plane of the
  // facet of the first sphere that holds the chain, inside it and within the snap distance of
  // one of its edges, yet farther from that edge in space. The facet's outline ran along the
  // edge through the cut points by it, which passed inside the pole: its pieces left the pole
  // out, and the second minus the first came out with 4 open edges.
  expectReverseDifferenceAsCgal(21, 74, Vector3f(-1000.5f, 0.3f, 3.0f));
}

TEST(SetOperations, ACornerByThePlaneOfAFacetOfTheOtherMeshCountsInItAlikeInEveryFacetRoundIt) {
  // Placed 1000 from the origin, at 7 x 22 the south pole of the second sphere lies 0.18 snap
  // distances off the plane of a facet of the first, and a corner next to it on the first ring
  // 0.5 snap distances off: the two needles along the edge between them took the pole to lie in
  // the plane with that corner, their neighbour round the pole took it alone and crossed the
  // plane on their shared edge 1.1 snap distances from it. The cut curve had a gap there, and
  // all four results came out open or with non-manifold edges (the union with 4 open edges).
  const Vector3f far(-1000.5f, 0.3f, 3.0f);
  const auto [a, b] = sphereCase(7, 22, far);
  const AllFour r = allFour(a, b);
  expectFourSound(r, a, b, r.u, SetOperations::Unite, "union", meshtest::scratch(), "7x22");
}

TEST(SetOperations, AResultThatComesOutOpenIsNoResult) {
  // Placed 1000 from the origin, at these resolutions the cut curve has gaps by the south pole
  // of the second sphere, and results came out with up to 216 open edges or non-manifold ones,
  // handed on as if they were the union, the intersection or a difference. Whatever comes out
  // now is closed and oriented, or the operation says it failed and hands on nothing, and the
  // mesh object's set operation throws and leaves its result as it was.
  const Vector3f far(-1000.5f, 0.3f, 3.0f);
  const int resolutions[][2] = {{7, 60}, {17, 19}, {21, 12}};
  for (const auto& [stacks, slices] : resolutions) {
    const auto [a, b] = sphereCase(stacks, slices, far);
    for (int t = 0; t < 4; ++t) {
      const std::string name = std::to_string(stacks) + "x" + std::to_string(slices) + " " + operationNames[t];
      const MeshKernel& first = t < 3 ? a : b;
      const MeshKernel& second = t < 3 ? b : a;
      const int type = t < 3 ? t : SetOperations::Subtract;
      MeshKernel r = meshtest::box();
      const bool done = SetOperations(first, second, r, static_cast<SetOperations::OperationType>(type), 1e-5f).Do();
      MeshKernel kept = meshtest::box();
      if (done) {
        EXPECT_EQ(MeshAlgorithm(r).CountBorderEdges(), 0u) << name;
        EXPECT_TRUE(MeshEvalOrientation(r).GetIndices().empty()) << name;
        EXPECT_NEAR(volumeAbout(r), cgalVolume(first, second, static_cast<SetOperations::OperationType>(type)), 1e-4)
            << name;
        EXPECT_NO_THROW(kvMsh::MeshObject::setOperation(first, Viraz::Matrix4D(), second, Viraz::Matrix4D(), type,
                                                        kvMsh::MeshObject::Epsilon, kept))
            << name;
      } else {
        EXPECT_EQ(r.CountFacets(), 0u) << name;
        EXPECT_THROW(kvMsh::MeshObject::setOperation(first, Viraz::Matrix4D(), second, Viraz::Matrix4D(), type,
                                                     kvMsh::MeshObject::Epsilon, kept),
                     Viraz::ExceptionHandler)
            << name;
        EXPECT_TRUE(meshtest::sameTriangles(kept, meshtest::box())) << name;
      }
    }
  }
}

TEST(SetOperations, ACutPointBetweenChainsThatBecameTheTipOfAFanBecomesItToo) {
  // Placed 500 from the origin, at 13 x 90 the cut curve crosses the fan of needles round the
  // south pole of the second sphere 6 to 8 snap distances from the pole: the chains of points on
  // either side of one point there became the pole, while that point, on an edge of the first
  // sphere, stayed (the pole lies 3.1 snap distances off a facet of the first sphere holding it).
  // The curve ran out from the pole to the point and back along one segment, the pieces of the
  // needles on either side held it twice, and the second minus the first came out with a
  // non-manifold edge there (at 20 x 86 placed 1000 from the origin too).
  expectReverseDifferenceAsCgal(13, 90, Vector3f(500.0f, -3.0f, 0.7f));
  expectReverseDifferenceAsCgal(20, 86, Vector3f(-1000.5f, 0.3f, 3.0f));
}

namespace {

// Three numbers from the environment variable, or the default.
std::array<float, 3> fromEnvironment(const char* name, std::array<float, 3> fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr) return fallback;
  std::istringstream in(text);
  for (float& v : fallback) in >> v;
  return fallback;
}

// What is wrong with a result: empty where it is sound.
std::string flawOf(const MeshKernel& k, double want) {
  if (want > 1e-9) {
    const ::testing::AssertionResult sound = algotest::closedAndOriented(k);
    if (!sound) return sound.message();
  }
  const double volume = volumeAbout(k);
  if (std::fabs(volume - want) > 1e-4 * std::max(1.0, want))
    return "volume " + std::to_string(volume) + " where CGAL's is " + std::to_string(want);
  return std::string();
}

}  // namespace

// A sweep of the sphere cases over resolutions, for finding the cases that still come out unsound:
// placed where SWEEP_CENTRE says ("x y z"), for stacks and slices in the ranges SWEEP_STACKS and
// SWEEP_SLICES ("from to step"), it prints each result that is not closed and oriented (one the
// operation refused has no facets) or not of CGAL's volume. Run it with
// --gtest_also_run_disabled_tests, in several processes over parts of the stacks.
TEST(SetOperations, DISABLED_SweepOfSphereCases) {
  const auto c = fromEnvironment("SWEEP_CENTRE", {500.0f, -3.0f, 0.7f});
  const auto stacks = fromEnvironment("SWEEP_STACKS", {6, 24, 1});
  const auto slices = fromEnvironment("SWEEP_SLICES", {6, 90, 1});
  const Vector3f centre(c[0], c[1], c[2]);
  int failed = 0, total = 0;
  for (int st = static_cast<int>(stacks[0]); st <= static_cast<int>(stacks[1]); st += static_cast<int>(stacks[2]))
    for (int sl = static_cast<int>(slices[0]); sl <= static_cast<int>(slices[1]); sl += static_cast<int>(slices[2])) {
      const auto [a, b] = sphereCase(st, sl, centre);
      const AllFour r = allFour(a, b);
      const MeshKernel* results[4] = {&r.u, &r.i, &r.d, &r.e};
      for (int t = 0; t < 4; ++t) {
        ++total;
        const double want = t < 3 ? cgalVolume(a, b, static_cast<SetOperations::OperationType>(t))
                                  : cgalVolume(b, a, SetOperations::Subtract);
        const std::string flaw = flawOf(*results[t], want);
        if (flaw.empty()) continue;
        ++failed;
        std::printf("FLAW %d x %d %s: %s\n", st, sl, operationNames[t], flaw.c_str());
        std::fflush(stdout);
      }
    }
  std::printf("SWEEP %d of %d unsound\n", failed, total);
}
