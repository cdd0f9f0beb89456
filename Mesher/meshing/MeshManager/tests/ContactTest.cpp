// The contact search: its geometric kernel, the surfaces, items and graph, and whole searches
// checked against a brute-force reference.

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Trsf.hxx>
#include <gp_Pln.hxx>
#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "../../../../Base/tests/TestScratch.h"
#include "BoundingBox.h"
#include "ContactGraph.h"
#include "ContactSearch.h"
#include "ContactSurface.h"
#include "ContactTools.h"
#include "FEDisplayMesh.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "MeshHub.h"
#include "MeshManagerTestSupport.h"
#include "MeshRepository.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"

using namespace kvMsh;
using P3 = std::vector<double>;
using Tri = std::vector<P3>;

namespace {

constexpr double kDeg = 3.141592653589793 / 180.0;

void expectPoint(const P3& p, const P3& expected, const char* what) {
  ASSERT_EQ(p.size(), 3u) << what;
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[std::size_t(k)], expected[std::size_t(k)], 1e-12) << what << " " << k;
}

// A meshed group: the parts in a hub's repository, their shape-to-mesh regions read back into
// the group's components and their display meshes made.
struct Group {
  explicit Group(const std::vector<KorvanMesh*>& parts) {
    dir = freshScratch();
    auto& rep = *dynamic_cast<MeshRepository*>(hub.getRepository());
    for (KorvanMesh* p : parts) {
      ids.push_back(p->partObjId);
      names.push_back("Part" + std::to_string(p->partObjId));
      rep.add_mesh(MESH_DATA_SMESH, 1, p->partObjId, p);
    }
    const std::string path = dir + "/s2m.json";
    EXPECT_TRUE(hub.writeShape2MeshConnection(3, 1, path, ids, names, MeshFileVtu, false));
    components = hub.getMeshComponents(1);
    EXPECT_TRUE(components->ReadS2MFile(path.c_str()));
    EXPECT_TRUE(components->createDisplayFEMeshes(ids));
  }
  MeshHub hub;
  std::string dir;
  std::vector<unsigned int> ids;
  std::vector<std::string> names;
  MeshComponents* components = nullptr;
};

// Two solid parts of one face each (ids 1 and 2) in the components, with their shape-to-mesh
// regions and display meshes; the ids, or none when the display meshes cannot be made.
std::vector<unsigned int> twoOneFaceParts(MeshComponents& components, KorvanMesh* first, KorvanMesh* second) {
  components.add_smesh(1, first);
  components.add_smesh(2, second);
  Shape2MeshAssembly a(3, 1, "vtu", false);
  for (unsigned int id : {1u, 2u}) {
    auto* r = new Shape2MeshRegion(id, "p", {}, kvCAE::ParticleByNone);
    r->topoType = MeshTopoSolid;
    r->addShape2MeshData(kvShapeFace, 1, 1, {1});
    a.AddRegion(id, r);
  }
  components.setS2mAssembly(a);
  std::vector<unsigned int> ids{1, 2};
  if (!components.createDisplayFEMeshes(ids)) return {};
  return ids;
}

KorvanMesh* plate(double x0, double y0, double z, double dx, double dy, unsigned int id) {
  TopoDS_Shape face = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, z), gp_Dir(0, 0, 1)), x0, x0 + dx,
                                              y0, y0 + dy)
                          .Shape();
  KorvanMesh* p = mm_test::meshedShape(face, 0.3, id, MeshTopoShell);
  p->boundingBox = {x0, y0, z, x0 + dx, y0 + dy, z};
  return p;
}

// --- Independent reference: closest points of triangles from point-triangle and
// segment-segment distances, and a crossing test.

P3 sub(const P3& a, const P3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
P3 add(const P3& a, const P3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
P3 mul(const P3& a, double s) { return {a[0] * s, a[1] * s, a[2] * s}; }
double dot(const P3& a, const P3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
P3 crs(const P3& a, const P3& b) {
  return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

P3 closestOnTriangle(const P3& p, const Tri& t) {
  const P3 &a = t[0], &b = t[1], &c = t[2];
  const P3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const P3 bp = sub(p, b);
  const double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return add(a, mul(ab, d1 / (d1 - d3)));
  const P3 cp = sub(p, c);
  const double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return add(a, mul(ac, d2 / (d2 - d6)));
  const double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
    return add(b, mul(sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
  const double denom = 1.0 / (va + vb + vc);
  return add(a, add(mul(ab, vb * denom), mul(ac, vc * denom)));
}

void closestOnSegments(const P3& p1, const P3& q1, const P3& p2, const P3& q2, P3& c1, P3& c2) {
  const P3 d1 = sub(q1, p1), d2 = sub(q2, p2), r = sub(p1, p2);
  const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
  double s = 0, t = 0;
  if (a <= 1e-300 && e <= 1e-300) {
  } else if (a <= 1e-300) {
    t = std::clamp(f / e, 0.0, 1.0);
  } else {
    const double c = dot(d1, r);
    if (e <= 1e-300) {
      s = std::clamp(-c / a, 0.0, 1.0);
    } else {
      const double b = dot(d1, d2), denom = a * e - b * b;
      s = denom != 0 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
      t = (b * s + f) / e;
      if (t < 0) {
        t = 0;
        s = std::clamp(-c / a, 0.0, 1.0);
      } else if (t > 1) {
        t = 1;
        s = std::clamp((b - c) / a, 0.0, 1.0);
      }
    }
  }
  c1 = add(p1, mul(d1, s));
  c2 = add(p2, mul(d2, t));
}

bool segmentCrossesTriangle(const P3& p, const P3& q, const Tri& t) {
  const P3 n = crs(sub(t[1], t[0]), sub(t[2], t[0]));
  const double dp = dot(sub(p, t[0]), n), dq = dot(sub(q, t[0]), n);
  if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || dp == dq) return false;
  const P3 x = add(p, mul(sub(q, p), dp / (dp - dq)));
  for (int k = 0; k < 3; ++k)
    if (dot(crs(sub(t[std::size_t((k + 1) % 3)], t[std::size_t(k)]), sub(x, t[std::size_t(k)])), n) < 0)
      return false;
  return true;
}

// The distance of two triangles with a closest pair.
double referenceDistance(const Tri& s, const Tri& t, P3& ps, P3& pt) {
  for (int k = 0; k < 3; ++k)
    if (segmentCrossesTriangle(s[std::size_t(k)], s[std::size_t((k + 1) % 3)], t) ||
        segmentCrossesTriangle(t[std::size_t(k)], t[std::size_t((k + 1) % 3)], s)) {
      ps = pt = s[0];
      return 0.0;
    }
  double best = 1e300;
  auto take = [&](const P3& a, const P3& b) {
    const double d = std::sqrt(dot(sub(a, b), sub(a, b)));
    if (d < best) {
      best = d;
      ps = a;
      pt = b;
    }
  };
  for (const P3& v : s) take(v, closestOnTriangle(v, t));
  for (const P3& v : t) take(closestOnTriangle(v, s), v);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      P3 a, b;
      closestOnSegments(s[std::size_t(i)], s[std::size_t((i + 1) % 3)], t[std::size_t(j)],
                        t[std::size_t((j + 1) % 3)], a, b);
      take(a, b);
    }
  return best;
}

bool referenceContact(const Tri& s, const Tri& t, double distance, double angle, bool sameKind) {
  P3 ns = crs(sub(s[1], s[0]), sub(s[2], s[0])), nt = crs(sub(t[1], t[0]), sub(t[2], t[0]));
  ns = mul(ns, 1 / std::sqrt(dot(ns, ns)));
  nt = mul(nt, 1 / std::sqrt(dot(nt, nt)));
  if (!(angle > 3.141592653589793 - std::acos(std::clamp(dot(ns, nt), -1.0, 1.0)))) return false;
  P3 a, b;
  const double d = referenceDistance(s, t, a, b);
  if (!(d < distance)) return false;
  if (d <= 1e-12) return true;
  const P3 v = mul(sub(b, a), 1 / d);
  const double x = dot(v, ns), y = dot(v, nt);
  if (sameKind) return std::abs(x) >= 0.995 || std::abs(y) >= 0.995;
  if (x < 0 || y > 0) return false;
  return x >= 0.995 || -y >= 0.995;
}

using PairSet = std::set<std::pair<GeometryId, GeometryId>>;

PairSet searchPairs(Group& g, double distance, double angleDegrees) {
  ContactSearch search(g.ids, g.names, g.components);
  search.groupMode = 0;
  PairSet found;
  for (MasterSlaveItem* item : search.FindContactPairs(distance, angleDegrees, true)) {
    const GeometryId a = *item->masterIds.begin(), b = *item->slaveIds.begin();
    found.insert({std::min(a, b), std::max(a, b)});
  }
  return found;
}

// Every surface pair of different parts, every cell pair, every triangle pair; no boxes.
PairSet bruteForcePairs(Group& g, double distance, double angleDegrees) {
  ContactSearch search(g.ids, g.names, g.components);
  std::vector<ContactSurface*> surfaces = search.GetAllContactSurfaces(distance);
  PairSet found;
  for (std::size_t i = 0; i < surfaces.size(); ++i)
    for (std::size_t j = i + 1; j < surfaces.size(); ++j) {
      const ContactSurface &a = *surfaces[i], &b = *surfaces[j];
      if (a.partId == b.partId) continue;
      const bool same = (a.geometryType == GT_SOLID_FACE && b.geometryType == GT_SOLID_FACE) ||
                        (a.geometryType == GT_SHELL_EDGE && b.geometryType == GT_SHELL_EDGE);
      bool hit = false;
      for (unsigned int ca : a.cellIds) {
        for (unsigned int cb : b.cellIds) {
          for (const Tri& ta : search.cellTriangles(a, ca, distance))
            for (const Tri& tb : search.cellTriangles(b, cb, distance))
              if (referenceContact(ta, tb, distance, angleDegrees * kDeg, same)) hit = true;
          if (hit) break;
        }
        if (hit) break;
      }
      if (hit) {
        const GeometryId x = a.GetGeometryId(), y = b.GetGeometryId();
        found.insert({std::min(x, y), std::max(x, y)});
      }
    }
  for (ContactSurface* s : surfaces) delete s;
  return found;
}

}  // namespace

TEST(ContactKernel, SegmentsAndTriangles) {
  P3 vec, x, y;
  ContactSearch::SegPoints(vec, x, y, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0});
  expectPoint(x, {0, 0, 0}, "parallel X");
  expectPoint(y, {0, 1, 0}, "parallel Y");
  expectPoint(vec, {0, 1, 0}, "parallel VEC");
  ContactSearch::SegPoints(vec, x, y, {0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {0, 2, 0});
  expectPoint(x, {1, 0, 0}, "crossing X");
  expectPoint(y, {1, 0, 1}, "crossing Y");
  expectPoint(vec, {0, 0, 4}, "crossing VEC");

  const Tri base{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  struct Case {
    const char* what;
    Tri other;
    double distance;
    P3 p, q;
  };
  for (const Case& c : {Case{"lifted", {{0, 0, 2}, {1, 0, 2}, {0, 1, 2}}, 2.0, {0, 0, 0}, {0, 0, 2}},
                        Case{"beside", {{2, 0, 1}, {2, 1, 1}, {3, 0, 1}}, std::sqrt(2.0), {1, 0, 0}, {2, 0, 1}},
                        Case{"crossing", {{0.2, 0.2, -1}, {0.2, 0.2, 1}, {0.3, -1, 0}}, 0.0, {}, {}}}) {
    P3 p, q;
    EXPECT_NEAR(ContactSearch::TriDist(p, q, base, c.other), c.distance, 1e-12) << c.what;
    if (!c.p.empty()) {
      expectPoint(p, c.p, c.what);
      expectPoint(q, c.q, c.what);
    }
  }

  ContactSearch search({}, {}, nullptr);
  const Tri down{{0, 0, 0.5}, {0, 1, 0.5}, {1, 0, 0.5}}, up{{0, 0, 0.5}, {1, 0, 0.5}, {0, 1, 0.5}};
  struct Check {
    const char* what;
    Tri s, t;
    double distance, angleDeg;
    bool sameKind, expected;
  };
  const Tri flat{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  const Tri nearlyOpposite{{0, 0, 0.5}, {0, 1, 0.5}, {1, 0, 0.5 + 1e-17}};
  for (const Check& c : {Check{"facing", base, down, 1.0, 10, false, true},
                         Check{"facing same kind", base, down, 1.0, 10, true, true},
                         Check{"too far", base, down, 0.4, 10, false, false},
                         Check{"same direction", base, up, 1.0, 10, false, false},
                         Check{"angle zero", base, down, 1.0, 0, false, false},
                         Check{"distance zero", base, down, 0.0, 10, false, false},
                         Check{"behind", base, {{0, 0, -0.5}, {0, 1, -0.5}, {1, 0, -0.5}}, 1.0, 10, false, false},
                         Check{"degenerate", base, {{0, 0, 0.5}, {1, 0, 0.5}, {2, 0, 0.5}}, 1.0, 10, false, false},
                         Check{"dot beyond -1 by rounding", flat, nearlyOpposite, 1.0, 10, false, true}}) {
    EXPECT_EQ(search.CheckTriangleToTriangleDistance(c.s, c.t, c.distance, c.angleDeg * kDeg, c.sameKind),
              c.expected)
        << c.what;
  }
}

TEST(ContactKernel, DistancesDoNotDependOnTheUnitOfLength) {
  // A small triangle facing down 0.1 above the inside of a larger one: only the vertex-face
  // step sees the gap. Cells of a tenth of a millimetre or less in a model in metres must
  // measure as they do in millimetres.
  ContactSearch search({}, {}, nullptr);
  for (double s : {1.0, 1e3, 0.51, 1e-3, 1e-4, 1e-5, 1e-6}) {
    SCOPED_TRACE("scale " + std::to_string(s));
    const Tri big{{0, 0, 0}, {s, 0, 0}, {0, s, 0}};
    const Tri small{{0.2 * s, 0.2 * s, 0.1 * s}, {0.2 * s, 0.3 * s, 0.1 * s}, {0.3 * s, 0.2 * s, 0.1 * s}};
    P3 p, q;
    EXPECT_NEAR(ContactSearch::TriDist(p, q, big, small) / s, 0.1, 1e-9);
    EXPECT_NEAR(p[2] / s, 0.0, 1e-9);
    EXPECT_NEAR(q[2] / s, 0.1, 1e-9);
    EXPECT_NEAR(ContactSearch::TriDist(p, q, small, big) / s, 0.1, 1e-9);
    EXPECT_TRUE(search.CheckTriangleToTriangleDistance(big, small, 0.2 * s, 10 * kDeg, false));
    EXPECT_FALSE(search.CheckTriangleToTriangleDistance(big, small, 0.05 * s, 10 * kDeg, false));
  }
}

TEST(ContactKernel, ParallelSegmentsWhoseProductsRound) {
  // The side (0, 0, 0) + t (s, 0, 0) and the parallel side from (0.3, 0.2, 0.1) s back by
  // 0.1 s: their denominator rounds to a tiny non-zero value at these scales; they must give
  // what exactly parallel sides give, the separating direction included.
  for (double s : {1.0, 0.51, 1e-4}) {
    SCOPED_TRACE("scale " + std::to_string(s));
    P3 vec, x, y;
    ContactSearch::SegPoints(vec, x, y, {0, 0, 0}, {s, 0, 0}, {0.3 * s, 0.2 * s, 0.1 * s},
                             {0.2 * s - 0.3 * s, 0, 0});
    expectPoint({x[0] / s, x[1] / s, x[2] / s}, {0.2, 0, 0}, "X");
    expectPoint({y[0] / s, y[1] / s, y[2] / s}, {0.2, 0.2, 0.1}, "Y");
    const double cube = s * s * s;
    expectPoint({vec[0] / cube, vec[1] / cube, vec[2] / cube}, {0, 0.2, 0.1}, "VEC");
  }
}

TEST(ContactKernel, TouchingTrianglesInATiltedPlane) {
  // Two overlapping triangles of one plane with opposite normals touch: whatever rounding
  // leaves of their distance, they are in contact, as solid faces and as other kinds.
  ContactSearch search({}, {}, nullptr);
  gp_Trsf rotation;
  rotation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), 7 * kDeg);
  for (double s : {1.0, 3.7, 1e-3}) {
    for (double shift : {0.0, 250.0}) {
      SCOPED_TRACE("scale " + std::to_string(s) + " shift " + std::to_string(shift));
      auto place = [&](const Tri& t) {
        Tri out;
        for (const P3& p : t) {
          gp_Pnt q(p[0] * s, p[1] * s, p[2] * s);
          q.Transform(rotation);
          out.push_back({q.X() + shift, q.Y() + shift, q.Z()});
        }
        return out;
      };
      const Tri up = place({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
      int touching = 0;
      for (const Tri& other : {Tri{{0.2, 0.1, 0}, {0.1, 0.8, 0}, {0.9, 0.05, 0}},
                               Tri{{0.37, 0.21, 0}, {0.37, 1.21, 0}, {1.37, 0.21, 0}},
                               Tri{{-0.3, 0.4, 0}, {0.4, 0.9, 0}, {0.6, -0.2, 0}}}) {
        const Tri down = place(other);
        P3 p, q;
        EXPECT_LT(ContactSearch::TriDist(p, q, up, down), 1e-12 * (s + shift));
        for (bool sameKind : {true, false})
          touching += search.CheckTriangleToTriangleDistance(up, down, 0.1 * s, 10 * kDeg, sameKind);
        EXPECT_FALSE(search.CheckTriangleToTriangleDistance(up, down, 0.0, 10 * kDeg, true));
      }
      EXPECT_EQ(touching, 6);
    }
  }
}

TEST(ContactKernel, RandomTrianglePairsAgreeWithTheReference) {
  // Triangle pairs in general position, in one plane, sharing a corner, and in parallel planes
  // on either side of the detection distance: the distance, the closest points and the
  // contact verdict are those of the point-triangle and segment-segment reference.
  ContactSearch search({}, {}, nullptr);
  std::mt19937 random(20270101);
  std::uniform_real_distribution<double> u(-1, 1);
  const double distance = 0.5, angle = 30 * kDeg;
  struct Family {
    const char* what;
    std::function<void(Tri&, Tri&, int)> shape;
  };
  const std::vector<Family> families = {
      {"general", [](Tri&, Tri&, int) {}},
      {"coplanar", [](Tri& s, Tri& t, int) { for (P3* p : {&s[0], &s[1], &s[2], &t[0], &t[1], &t[2]}) (*p)[2] = 0; }},
      {"sharing a corner", [](Tri& s, Tri& t, int k) { t[0] = s[std::size_t(k % 3)]; }},
      {"parallel within the distance", [&](Tri& s, Tri& t, int) {
         for (std::size_t k = 0; k < 3; ++k) {
           s[k][2] = 0;
           t[k] = {s[k][0] + 0.2 * u(random), s[k][1] + 0.2 * u(random), distance * (1 - 1e-6)};
         }
         std::swap(t[1], t[2]);
       }},
      {"parallel beyond the distance", [&](Tri& s, Tri& t, int) {
         for (std::size_t k = 0; k < 3; ++k) {
           s[k][2] = 0;
           t[k] = {s[k][0] + 0.2 * u(random), s[k][1] + 0.2 * u(random), distance * (1 + 1e-6)};
         }
         std::swap(t[1], t[2]);
       }}};
  for (const Family& f : families) {
    SCOPED_TRACE(f.what);
    int wrongDistance = 0, wrongPoints = 0, wrongVerdict = 0, contacts = 0;
    for (int k = 0; k < 5000; ++k) {
      Tri s(3, P3(3)), t(3, P3(3));
      for (Tri* tri : {&s, &t})
        for (P3& p : *tri)
          for (double& c : p) c = u(random);
      f.shape(s, t, k);
      P3 p, q, rp, rq;
      const double d = ContactSearch::TriDist(p, q, s, t);
      const double reference = referenceDistance(s, t, rp, rq);
      if (std::abs(d - reference) > 1e-9) ++wrongDistance;
      auto offTriangle = [](const P3& x, const Tri& tri) {
        const P3 c = closestOnTriangle(x, tri);
        return std::sqrt(dot(sub(c, x), sub(c, x)));
      };
      if (reference > 1e-6 && (std::abs(std::sqrt(dot(sub(p, q), sub(p, q))) - d) > 1e-9 ||
                               offTriangle(p, s) > 1e-6 || offTriangle(q, t) > 1e-6))
        ++wrongPoints;
      for (bool sameKind : {false, true}) {
        const bool expected = referenceContact(s, t, distance, angle, sameKind);
        contacts += expected;
        if (search.CheckTriangleToTriangleDistance(s, t, distance, angle, sameKind) != expected) ++wrongVerdict;
      }
    }
    EXPECT_EQ(wrongDistance, 0);
    EXPECT_EQ(wrongPoints, 0);
    EXPECT_EQ(wrongVerdict, 0);
    if (std::string(f.what) == "parallel beyond the distance") {
      EXPECT_EQ(contacts, 0);
    } else {
      EXPECT_GT(contacts, 0);
    }
  }
}

TEST(ContactItems, GeometryIdsNamesAndKeys) {
  struct Case {
    unsigned int item, kind, part;
    const char* name;
  };
  // Part ids are the application's object ids: they pass 10000.
  for (const Case& c : {Case{12, 3, 42, "Face12"}, Case{0, 9, 7, "Body1"}, Case{0, 0, 5, ""},
                        Case{42949, 6, 7295, "Edge42949"}, Case{3, 4, 123456, "Face3"},
                        Case{99999999, 1, 4000000000u, "Vert99999999"}, Case{7, 2, 10000, "Edge7"}}) {
    const GeometryId id = ContactTools::MakeGeometryId(c.item, c.kind, c.part);
    EXPECT_EQ(ContactTools::GetPartIdFromGeometryId(id), c.part);
    EXPECT_EQ(ContactTools::GetItemTypePartIdsFromGeometryId(id),
              (std::vector<std::uint64_t>{c.item, c.kind, c.part}));
    MasterSlaveItem item("", "", {id}, {});
    std::vector<unsigned int> parts{1, 2};
    std::vector<std::string> names{"x"};
    EXPECT_TRUE(item.getMasterSlaveGeometries(0, parts, names));
    EXPECT_EQ(parts, std::vector<unsigned int>{c.part});
    EXPECT_EQ(names, std::vector<std::string>{c.name});
    EXPECT_TRUE(item.getMasterSlaveGeometries(1, parts, names));
    EXPECT_TRUE(parts.empty() && names.empty());
    EXPECT_EQ(item.getName(), "_to_");
  }
  auto ids = [](std::initializer_list<unsigned int> kinds) {
    std::set<GeometryId> s;
    unsigned int n = 1;
    for (unsigned int k : kinds) s.insert(ContactTools::MakeGeometryId(n++, k, 1));
    return s;
  };
  struct Word {
    std::set<GeometryId> master, slave;
    const char* expected;
  };
  for (const Word& w : {Word{ids({3}), ids({4}), "Solid-Shell"}, Word{ids({3}), ids({1}), "Solid-"},
                        Word{ids({1}), ids({6}), "Edge"}, Word{ids({3, 6}), {}, ""},
                        Word{ids({3, 4, 6}), {}, "Mixed"}, Word{ids({4, 5}), {}, "Shell"}})
    EXPECT_EQ(MasterSlaveItem("a", "b", w.master, w.slave).getGeometryTypeName(), w.expected);
  MasterSlaveItem swap("A", "B", ids({3}), ids({4}));
  EXPECT_EQ(swap.getName(), "A_to_B");
  swap.SwapMasterSlave();
  EXPECT_EQ(swap.getName(), "B_to_A");
  swap.SwapMasterSlave();
  EXPECT_EQ(swap.masterIds, ids({3}));
  EXPECT_EQ(ContactTools::GetNextNumberedKey({"Merged-1", "Merged-3"}, "Merged", ""), "Merged-2");
  EXPECT_EQ(ContactTools::GetNextNumberedKey({}, "Merged", ""), "Merged-1");
  EXPECT_EQ(ContactTools::GetNextNumberedKey({"Other-1"}, "Merged", ".x"), "Merged-1.x");
}

TEST(ContactSurfaces, NamesBoxesCellsAndEdgeNormals) {
  FEDisplayMesh mesh(1, "m");
  FEDisplayNode* a = mesh.addNode(0, 0, 0, 0);
  FEDisplayNode* b = mesh.addNode(1, 1, 0, 0);
  FEDisplayNode* c = mesh.addNode(2, 0, 1, 0);
  std::vector<FEDisplayNode*> six{a, b, c, mesh.addNode(3, 0.5, 0, 0), mesh.addNode(4, 0.5, 0.5, 0),
                                  mesh.addNode(5, 0, 0.5, 0)};
  mesh.addElement(9, 10, six, 0);
  mesh.addElement(1, 20, std::vector<FEDisplayNode*>{a, b}, 0);
  mesh.addElement(1, 21, std::vector<FEDisplayNode*>{b, a}, 0);

  ContactSurface solid(GT_SOLID_FACE, 7, 12, "Plate", {10}, &mesh, 0.05);
  EXPECT_EQ(solid.surfaceName, "Plate_Sub12");
  EXPECT_EQ(solid.GetGeometryId(), ContactTools::MakeGeometryId(12, 3, 7));
  EXPECT_NEAR(solid.boundingBox->getMin()[0], -0.05, 1e-12);
  EXPECT_NEAR(solid.boundingBox->getMax()[0], 1.05, 1e-12);
  EXPECT_NEAR(solid.boundingBox->getMax()[2], 0.05, 1e-12);
  ContactSurface front(GT_SHELL_FACE, 7, 12, "Plate", {10}, &mesh, 0.05);
  ContactSurface back(front);
  back.geometryType = GT_SHELL_FACE_BACK;
  EXPECT_EQ(back.GetGeometryId(), front.GetGeometryId());
  EXPECT_TRUE(back.surfaceName.empty() && back.partName.empty());
  EXPECT_NE(back.boundingBox, front.boundingBox);
  EXPECT_EQ(front.GetCell(10), (std::vector<unsigned int>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(back.GetCell(10), (std::vector<unsigned int>{0, 2, 1, 5, 4, 3}));
  expectPoint(front.GetCellNormal(10), {0, 0, 1}, "cell normal");

  ContactSurface edge(GT_SHELL_EDGE, 7, 1, "Part7", {20, 21}, &mesh, 0.0);
  std::vector<double> plane, outward;
  edge.GetEdgeCellNormal(20, 10, plane, outward);
  expectPoint(plane, {0, 0, 1}, "plane normal a-b");
  expectPoint(outward, {0, -1, 0}, "outward a-b");
  edge.GetEdgeCellNormal(21, 10, plane, outward);
  expectPoint(plane, {0, 0, -1}, "plane normal b-a");
  expectPoint(outward, {0, -1, 0}, "outward b-a");

  ContactSurface none(GT_SOLID_FACE, 1, 0, "Plate", {10}, nullptr, 0.05);
  EXPECT_EQ(none.surfaceName, "Plate_Sub0");
  EXPECT_FALSE(none.boundingBox->IsValid());
  EXPECT_EQ(none.getElement(10), nullptr);
  EXPECT_TRUE(none.GetCell(10).empty());
}

// Without a base cell given, a line cell's normals come from the face that holds both of its
// nodes; a face whose id is 0 is a face like any other, and a line on no face has no normals
// (the face 0 that shares one of its nodes is not taken for its base).
TEST(ContactSurfaces, EdgeNormalsOfALineFindTheirOwnFace) {
  FEDisplayMesh mesh(1, "m");
  FEDisplayNode* a = mesh.addNode(0, 0, 0, 0);
  FEDisplayNode* b = mesh.addNode(1, 1, 0, 0);
  FEDisplayNode* c = mesh.addNode(2, 0, 1, 0);
  FEDisplayNode* d = mesh.addNode(3, -1, 0, 0.5);
  mesh.addElement(2, 0, std::vector<FEDisplayNode*>{a, b, c}, 0);
  mesh.addElement(1, 1, std::vector<FEDisplayNode*>{a, b}, 0);
  mesh.addElement(1, 2, std::vector<FEDisplayNode*>{a, d}, 0);
  mesh.addElement(1, 3, std::vector<FEDisplayNode*>{c, a}, 0);
  ContactSurface edge(GT_SHELL_EDGE, 7, 1, "Part7", {1, 2, 3}, &mesh, 0.0);
  struct Case {
    int line;
    std::vector<double> plane, outward;
  };
  for (const Case& k : {Case{1, {0, 0, 1}, {0, -1, 0}}, Case{3, {0, 0, 1}, {-1, 0, 0}},
                        Case{2, {}, {}}}) {
    SCOPED_TRACE("line " + std::to_string(k.line));
    std::vector<double> plane{9, 9, 9}, outward{9, 9, 9};
    edge.GetEdgeCellNormal(k.line, -1, plane, outward);
    if (k.plane.empty()) {
      EXPECT_TRUE(plane.empty() && outward.empty());
    } else {
      expectPoint(plane, k.plane, "plane normal");
      expectPoint(outward, k.outward, "outward normal");
    }
  }
  unsigned int face = 99;
  EXPECT_TRUE(mesh.findFaceElemByExteriorEdgeElem(1, face));
  EXPECT_EQ(face, 0u);
  face = 99;
  EXPECT_FALSE(mesh.findFaceElemByExteriorEdgeElem(2, face));
  EXPECT_EQ(face, 99u);
}

TEST(ContactSearch, FacingCubesAndTheDetectionDistance) {
  Group g({mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 3), mm_test::meshedBox(1.5, 0, 0, 1, 1, 1, 0.3, 8)});
  ContactSearch search(g.ids, g.names, g.components);
  std::vector<MasterSlaveItem*> items = search.FindContactPairs(1.0, 10.0, true);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->getName(), "Part3_to_Part8");
  ASSERT_EQ(items[0]->masterIds.size(), 1u);
  ASSERT_EQ(items[0]->slaveIds.size(), 1u);
  std::vector<unsigned int> parts;
  std::vector<std::string> names;
  items[0]->getMasterSlaveGeometries(0, parts, names);
  EXPECT_EQ(parts, std::vector<unsigned int>{3});
  // The face x = 1 of the first box and x = 0 of the second: faces 2 and 1 of a box.
  EXPECT_EQ(names, std::vector<std::string>{"Face2"});
  items[0]->getMasterSlaveGeometries(1, parts, names);
  EXPECT_EQ(parts, std::vector<unsigned int>{8});
  EXPECT_EQ(names, std::vector<std::string>{"Face1"});
  EXPECT_TRUE(search.FindContactPairs(0.4, 10.0, true).empty());
  search.groupMode = 1;
  EXPECT_TRUE(search.FindContactPairs(1.0, 10.0, true).empty());
}

TEST(ContactSearch, IdenticalBlocksSideBySideBothTouchThePlate) {
  // Two blocks meshed alike stand on a plate (a solid slab) with a gap of 0.1; each must find
  // its contact with the slab although the blocks' faces have the same cells.
  Group g({mm_test::meshedBox(0, 0, 0, 4, 2, 0.5, 0.4, 2), mm_test::meshedBox(0.5, 0.5, 0.6, 1, 1, 1, 0.3, 5),
           mm_test::meshedBox(2.5, 0.5, 0.6, 1, 1, 1, 0.3, 6)});
  ContactSearch search(g.ids, g.names, g.components);
  std::set<std::string> names;
  for (MasterSlaveItem* item : search.FindContactPairs(0.2, 10.0, true)) names.insert(item->getName());
  EXPECT_EQ(names, (std::set<std::string>{"Part2_to_Part5", "Part2_to_Part6"}));
}

TEST(ContactSearch, ShellEdgeFacingABlock) {
  Group g({plate(0, 0, 0.5, 1, 1, 4), mm_test::meshedBox(1.2, -0.5, 0, 1, 2, 1, 0.3, 9)});
  ContactSearch search(g.ids, g.names, g.components);
  std::vector<MasterSlaveItem*> items = search.FindContactPairs(1.0, 10.0, true);
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items[0]->masterIds.size(), 1u);
  EXPECT_EQ(ContactTools::GetItemTypePartIdsFromGeometryId(*items[0]->masterIds.begin())[1], 6u);
  EXPECT_EQ(items[0]->masterName, "Part4");
  std::vector<unsigned int> parts;
  std::vector<std::string> names;
  items[0]->getMasterSlaveGeometries(1, parts, names);
  EXPECT_EQ(names, std::vector<std::string>{"Face1"});
}

TEST(ContactSearch, ShellFacesFindBlocksOnBothSides) {
  // A plate between two blocks: the block above faces its front, the one below its back.
  Group g({plate(0, 0, 0.5, 2, 2, 4), mm_test::meshedBox(0.5, 0.5, 0.7, 1, 1, 1, 0.3, 7),
           mm_test::meshedBox(0.5, 0.5, -0.7, 1, 1, 1, 0.3, 9)});
  ContactSearch search(g.ids, g.names, g.components);
  std::set<std::string> names;
  for (MasterSlaveItem* item : search.FindContactPairs(0.3, 10.0, true)) names.insert(item->getName());
  EXPECT_EQ(names, (std::set<std::string>{"Part4_to_Part7", "Part4_to_Part9"}));
  // Each side of the plate in its own item, both named after the plate.
  search.groupMode = 0;
  std::set<std::string> surfaces;
  for (MasterSlaveItem* item : search.FindContactPairs(0.3, 10.0, true)) surfaces.insert(item->masterName);
  EXPECT_EQ(surfaces, std::set<std::string>{"Part4_Sub1"});
}

TEST(ContactSearch, EqualsBruteForceOnRandomAssemblies) {
  for (unsigned int seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    auto pick = [&](std::vector<double> values) {
      return values[std::uniform_int_distribution<std::size_t>(0, values.size() - 1)(random)];
    };
    std::vector<KorvanMesh*> parts;
    double x = 0;
    for (unsigned int id = 1; id <= 5; ++id) {
      const double size = pick({1.0, 1.5});
      parts.push_back(mm_test::meshedBox(x, pick({0.0, 0.4, 1.5}), pick({0.0, 0.4, 1.5}), size,
                                         pick({1.0, 1.5}), pick({1.0, 1.5}), 0.4, id * 11));
      x += size + pick({0.3, 0.7, 1.6});
    }
    Group g(parts);
    const PairSet fast = searchPairs(g, 1.0, 10.0);
    const PairSet reference = bruteForcePairs(g, 1.0, 10.0);
    EXPECT_EQ(fast, reference);
    EXPECT_FALSE(reference.empty());
  }
}

TEST(ContactSearch, AFaceAboveALargerOneAtAnyScale) {
  // Part 1: one cell facing up; part 2: a smaller cell facing down 0.1 s above its inside,
  // with sides parallel to two of the first cell's sides.
  for (double s : {1.0, 0.51, 1e-4}) {
    SCOPED_TRACE("scale " + std::to_string(s));
    MeshComponents components;
    auto part = [&](const std::vector<std::array<double, 3>>& corners) {
      auto* mesh = new KorvanMesh();
      mesh->topoType = MeshTopoSolid;
      KMESHDataMesh* data = mesh->kmesh->get_data_mesh();
      int id = 1;
      for (const auto& c : corners) data->add_node_and_id(c[0] * s, c[1] * s, c[2] * s, id++);
      data->add_face_and_id(1, 2, 3, 1);
      return mesh;
    };
    const std::vector<unsigned int> ids =
        twoOneFaceParts(components, part({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}),
                        part({{0.2, 0.2, 0.1}, {0.2, 0.3, 0.1}, {0.3, 0.2, 0.1}}));
    ASSERT_EQ(ids.size(), 2u);
    ContactSearch search(ids, {"Base", "Cap"}, &components);
    const auto items = search.FindContactPairs(0.3 * s, 10.0, true);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->getName(), "Base_to_Cap");
    EXPECT_TRUE(search.FindContactPairs(0.05 * s, 10.0, true).empty());
  }
}

TEST(ContactSearch, BoxesFaceToFaceTiltedAndOffset) {
  // A box and a second one beside its face x = 1, shifted along that face, both turned about
  // (1, 2, 3): touching, just within and just beyond the detection distance 0.1 s.
  for (double angle : {0.0, 7.0, 45.0}) {
    for (double s : {1.0, 3.7, 1e-3}) {
      for (const auto& [gap, expected] : {std::pair{0.0, 1u}, {0.099, 1u}, {0.101, 0u}}) {
        SCOPED_TRACE("angle " + std::to_string(angle) + " scale " + std::to_string(s) + " gap " +
                     std::to_string(gap));
        gp_Trsf turn, scale;
        turn.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 2, 3)), angle * kDeg);
        scale.SetScale(gp_Pnt(0, 0, 0), s);
        auto box = [&](gp_Pnt corner, double dx, unsigned int id) {
          TopoDS_Shape b = BRepPrimAPI_MakeBox(corner, dx, 1, 1).Shape();
          b = BRepBuilderAPI_Transform(b, scale.Multiplied(turn), true).Shape();
          return mm_test::meshedShape(b, 0.3 * s, id, MeshTopoSolid);
        };
        Group g({box(gp_Pnt(0, 0, 0), 1, 3), box(gp_Pnt(1 + gap, 0.37, 0.21), 0.7, 8)});
        ContactSearch search(g.ids, g.names, g.components);
        const std::vector<MasterSlaveItem*> items = search.FindContactPairs(0.1 * s, 10.0, true);
        EXPECT_EQ(items.size(), expected);
        if (expected && !items.empty()) {
          EXPECT_EQ(items[0]->getName(), "Part3_to_Part8");
        }
      }
    }
  }
}

// Faces turned against each other by an angle just within and just beyond the detection angle
// of 10 degrees, their nearest corners 0.05 apart (detection distance 0.1): blocks turned about
// an axis across the facing face or along it, and plates (front to front, and turned past a
// half turn so that the second plate's back faces the first).
TEST(ContactSearch, FacesTurnedAgainstEachOtherAboutTheDetectionAngle) {
  for (const auto& [turn, expected] : {std::pair{0.0, 1u}, {9.9, 1u}, {10.1, 0u}, {15.0, 0u}}) {
    for (const gp_Dir& axis : {gp_Dir(0, 1, 0), gp_Dir(0, 0, 1)}) {
      SCOPED_TRACE("block turned by " + std::to_string(turn) + " about (" + std::to_string(axis.X()) + ", " +
                   std::to_string(axis.Y()) + ", " + std::to_string(axis.Z()) + ")");
      // The face x = 1 + gap turned about its centre: its nearest edge comes 0.05 from x = 1.
      const double gap = 0.05 + 0.5 * std::sin(turn * kDeg);
      gp_Trsf t;
      t.SetRotation(gp_Ax1(gp_Pnt(1 + gap, 0.5, 0.5), axis), turn * kDeg);
      const TopoDS_Shape b =
          BRepBuilderAPI_Transform(BRepPrimAPI_MakeBox(gp_Pnt(1 + gap, 0, 0), 1, 1, 1).Shape(), t, true).Shape();
      Group g({mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 3), mm_test::meshedShape(b, 0.3, 8, MeshTopoSolid)});
      ContactSearch search(g.ids, g.names, g.components);
      const std::vector<MasterSlaveItem*> items = search.FindContactPairs(0.1, 10.0, true);
      ASSERT_EQ(items.size(), expected);
      if (expected) {
        std::vector<unsigned int> parts;
        std::vector<std::string> names;
        items[0]->getMasterSlaveGeometries(0, parts, names);
        EXPECT_EQ(names, std::vector<std::string>{"Face2"});
        items[0]->getMasterSlaveGeometries(1, parts, names);
        EXPECT_EQ(names, std::vector<std::string>{"Face1"});
      }
    }
    for (double flip : {0.0, 180.0}) {
      const double angle = flip + turn;
      SCOPED_TRACE("plate turned by " + std::to_string(angle));
      gp_Trsf lift, about;
      about.SetRotation(gp_Ax1(gp_Pnt(0.5, 0.5, 0), gp_Dir(1, 0, 0)), angle * kDeg);
      lift.SetTranslation(gp_Vec(0, 0, 0.05 + 0.5 * std::abs(std::sin(angle * kDeg))));
      TopoDS_Shape second = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape();
      second = BRepBuilderAPI_Transform(second, lift.Multiplied(about), true).Shape();
      Group g({plate(0, 0, 0, 1, 1, 3), mm_test::meshedShape(second, 0.3, 8, MeshTopoShell)});
      ContactSearch search(g.ids, g.names, g.components);
      const std::vector<MasterSlaveItem*> items = search.FindContactPairs(0.1, 10.0, true);
      ASSERT_EQ(items.size(), expected);
      if (expected) {
        EXPECT_EQ(items[0]->getGeometryTypeName(), "Shell-Shell");
      }
    }
  }
}

// Shell edges: plates butted in one plane (the second also turned over, its faces the other way
// round), edge to edge across a gap, and a plate standing on another with its lower edge a gap
// above the other's face. Within the detection distance 0.1 the edges pair with each other, the
// standing plate's edge with the face below it; beyond it nothing pairs.
TEST(ContactSearch, ShellEdgesFacingEdgesAndFaces) {
  for (const auto& [gap, expected] : {std::pair{0.05, 1u}, {0.099, 1u}, {0.101, 0u}}) {
    struct Case {
      const char* what;
      gp_Trsf place;
      unsigned int masterKind, slaveKind;
    };
    gp_Trsf beside, over, stand, up;
    beside.SetTranslation(gp_Vec(1 + gap, 0, 0));
    over.SetRotation(gp_Ax1(gp_Pnt(0.5, 0.5, 0), gp_Dir(1, 0, 0)), 180 * kDeg);
    stand.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), 90 * kDeg);
    up.SetTranslation(gp_Vec(0, 0.5, gap));
    for (const Case& c : {Case{"butted", beside, 6, 6}, Case{"butted, turned over", beside.Multiplied(over), 6, 6},
                          Case{"standing", up.Multiplied(stand), 4, 6}}) {
      SCOPED_TRACE(std::string(c.what) + ", gap " + std::to_string(gap));
      TopoDS_Shape second = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 1, 0, 1).Shape();
      second = BRepBuilderAPI_Transform(second, c.place, true).Shape();
      Group g({plate(0, 0, 0, 1, 1, 3), mm_test::meshedShape(second, 0.3, 8, MeshTopoShell)});
      ContactSearch search(g.ids, g.names, g.components);
      const std::vector<MasterSlaveItem*> items = search.FindContactPairs(0.1, 10.0, true);
      ASSERT_EQ(items.size(), expected);
      if (!expected) continue;
      ASSERT_EQ(items[0]->masterIds.size(), 1u);
      ASSERT_EQ(items[0]->slaveIds.size(), 1u);
      EXPECT_EQ(ContactTools::GetItemTypePartIdsFromGeometryId(*items[0]->masterIds.begin())[1], c.masterKind);
      EXPECT_EQ(ContactTools::GetItemTypePartIdsFromGeometryId(*items[0]->slaveIds.begin())[1], c.slaveKind);
    }
  }
}

TEST(ContactGraphs, GroupsNamesAndEdges) {
  const GeometryId a = ContactTools::MakeGeometryId(1, 3, 1), b = ContactTools::MakeGeometryId(2, 3, 2),
                   c = ContactTools::MakeGeometryId(3, 3, 2), d = ContactTools::MakeGeometryId(4, 3, 3),
                   c3 = ContactTools::MakeGeometryId(3, 3, 5);
  MasterSlaveItem one("x", "y", {a}, {b}), two("x", "y", {b, c}, {d});
  ContactGraph graph;
  graph.AddMasterSlaveItems({&one, &two});
  ASSERT_EQ(boost::num_vertices(graph.graph), 3u);
  EXPECT_EQ(boost::num_edges(graph.graph), 2u);
  EXPECT_EQ(graph.graph[0].itemIds, (std::set<GeometryId>{a}));
  EXPECT_EQ(graph.graph[1].itemIds, (std::set<GeometryId>{b, c}));
  EXPECT_EQ(graph.graph[2].id, 3u);
  EXPECT_EQ(graph.graph[0].name, "Part1");
  EXPECT_EQ(graph.graph[1].name, "Part2");
  EXPECT_EQ(graph.graph[2].name, "Part3");
  EXPECT_TRUE(boost::edge(0, 1, graph.graph).second);
  EXPECT_TRUE(boost::edge(1, 2, graph.graph).second);

  MasterSlaveItem mixed("x", "y", {a}, {b, c3});
  graph.AddMasterSlaveItems({&mixed, &mixed, &mixed});
  ASSERT_EQ(boost::num_vertices(graph.graph), 2u);
  EXPECT_EQ(graph.graph[1].name, "Merged-1");
  EXPECT_EQ(boost::num_edges(graph.graph), 3u);

  graph.AddMasterSlaveItems({});
  EXPECT_EQ(boost::num_vertices(graph.graph), 0u);
  EXPECT_EQ(boost::num_edges(graph.graph), 0u);
}

TEST(ContactSearch, BothHalvesOfAQuadrilateralAreTested) {
  // A unit quadrilateral facing up and a small triangle facing down just above its second
  // half (corners 0, 2, 3): only that half reaches it.
  MeshComponents components;
  auto* quad = new KorvanMesh();
  quad->topoType = MeshTopoSolid;
  KMESHDataMesh* q = quad->kmesh->get_data_mesh();
  q->add_node_and_id(0, 0, 0, 1);
  q->add_node_and_id(1, 0, 0, 2);
  q->add_node_and_id(1, 1, 0, 3);
  q->add_node_and_id(0, 1, 0, 4);
  q->add_face_and_id(1, 2, 3, 4, 1);
  auto* tri = new KorvanMesh();
  tri->topoType = MeshTopoSolid;
  KMESHDataMesh* t = tri->kmesh->get_data_mesh();
  t->add_node_and_id(0.1, 0.8, 0.1, 1);
  t->add_node_and_id(0.1, 0.9, 0.1, 2);
  t->add_node_and_id(0.2, 0.9, 0.1, 3);
  t->add_face_and_id(1, 2, 3, 1);
  const std::vector<unsigned int> ids = twoOneFaceParts(components, quad, tri);
  ASSERT_EQ(ids.size(), 2u);
  ContactSearch search(ids, {"Q", "T"}, &components);
  const auto items = search.FindContactPairs(0.2, 10.0, true);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0]->getName(), "Q_to_T");
}

TEST(ContactSearch, PartsMeetingAlongALineHaveNoFaceContact) {
  // Faces that lie beside each other in one plane and meet along a line touch there but share
  // no area: no face contact. Where faces share area they touch; shell edges butted together
  // keep their contact.
  using Kinds = std::multiset<std::pair<std::uint64_t, std::uint64_t>>;
  for (double s : {1.0, 1e-3, 1e3}) {
    SCOPED_TRACE("scale " + std::to_string(s));
    auto box = [&](double x, double y, double z, unsigned int id) {
      return mm_test::meshedBox(x * s, y * s, z * s, s, s, s, 0.3 * s, id);
    };
    auto flat = [&](double x0, unsigned int id) { return plate(x0 * s, 0, 0, s, s, id); };
    auto scaled = [&](Group& g) {
      ContactSearch search(g.ids, g.names, g.components);
      return search.FindContactPairs(0.1 * s, 10.0, true).size();
    };
    {
      // Blocks side by side at one edge only: their faces y = 1 lie in one plane.
      Group g({box(0, 0, 0, 1), box(1, 1, 0, 2)});
      EXPECT_EQ(scaled(g), 0u);
    }
    {
      // Blocks sharing half a face still touch.
      Group g({box(0, 0, 0, 1), box(1, 0.5, 0, 2)});
      EXPECT_EQ(scaled(g), 1u);
    }
    {
      // Plates butted edge to edge: their edges meet, their faces do not.
      Group g({flat(0, 1), flat(1, 2)});
      ContactSearch search(g.ids, g.names, g.components);
      search.groupMode = 0;
      Kinds found;
      for (MasterSlaveItem* item : search.FindContactPairs(0.1 * s, 10.0, true))
        found.insert({ContactTools::GetItemTypePartIdsFromGeometryId(*item->masterIds.begin())[1],
                      ContactTools::GetItemTypePartIdsFromGeometryId(*item->slaveIds.begin())[1]});
      EXPECT_EQ(found, (Kinds{{6, 6}}));
    }
  }
}

TEST(ContactSearch, SolidsPairOnlyTheFacesThatMeet) {
  // Solid faces are paired without a side test, so that parts overlapping slightly still find
  // their contact; faces turned away from each other with the parts' own material between them
  // are no contact, however thin the parts are against the detection distance.
  struct Case {
    const char* what;
    double gap;        // of the upper block above the lower one; negative: they overlap
    double thickness;  // of both blocks
    double distance;
  };
  for (const Case& c : {Case{"thin sheets touching", 0.0, 0.4, 1.0}, Case{"thin sheets apart", 0.1, 0.3, 1.0},
                        Case{"blocks overlapping slightly", -0.01, 1.0, 0.1},
                        Case{"thin sheets overlapping slightly", -0.01, 0.4, 1.0}}) {
    SCOPED_TRACE(c.what);
    Group g({mm_test::meshedBox(0, 0, 0, 4, 4, c.thickness, 1.0, 1),
             mm_test::meshedBox(0.5, 0.5, c.thickness + c.gap, 3, 3, c.thickness, 1.0, 2)});
    ContactSearch search(g.ids, g.names, g.components);
    const std::vector<MasterSlaveItem*> items = search.FindContactPairs(c.distance, 35.0, true);
    ASSERT_EQ(items.size(), 1u);
    std::vector<unsigned int> parts;
    std::vector<std::string> names;
    items[0]->getMasterSlaveGeometries(0, parts, names);
    // The top face of the lower block and the bottom face of the upper one: faces 6 and 5.
    EXPECT_EQ(names, std::vector<std::string>{"Face6"});
    items[0]->getMasterSlaveGeometries(1, parts, names);
    EXPECT_EQ(names, std::vector<std::string>{"Face5"});
  }
}

TEST(ContactSearch, ABlockInAHollowOneAndBlocksMeetingAtACorner) {
  // A block inside the cavity of a hollow block, 0.2 from each of its walls, faces all six of
  // them and nothing outside; blocks that meet at a corner only have no contact.
  TopoDS_Shape outer = BRepPrimAPI_MakeBox(gp_Pnt(-1, -1, -1), 4, 4, 4).Shape();
  TopoDS_Shape cavity = BRepPrimAPI_MakeBox(gp_Pnt(-0.2, -0.2, -0.2), 1.4, 1.4, 1.4).Shape();
  const TopoDS_Shape hollow = BRepAlgoAPI_Cut(outer, cavity).Shape();
  struct Case {
    const char* what;
    std::vector<KorvanMesh*> parts;
    double distance;
    std::size_t masterFaces, slaveFaces;
  };
  std::vector<Case> cases;
  cases.push_back({"block in the cavity", {mm_test::meshedShape(hollow, 0.5, 2, MeshTopoSolid),
                                           mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 5)}, 0.3, 6, 6});
  cases.push_back({"cavity walls beyond the distance", {mm_test::meshedShape(hollow, 0.5, 2, MeshTopoSolid),
                                                        mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 5)}, 0.19, 0, 0});
  cases.push_back({"corner to corner", {mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 1),
                                        mm_test::meshedBox(1, 1, 1, 1, 1, 1, 0.3, 2)}, 0.1, 0, 0});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    Group g(c.parts);
    ContactSearch search(g.ids, g.names, g.components);
    const std::vector<MasterSlaveItem*> items = search.FindContactPairs(c.distance, 10.0, true);
    if (!c.masterFaces) {
      EXPECT_TRUE(items.empty());
      continue;
    }
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->getName(), "Part2_to_Part5");
    // The walls of the cavity are the hollow block's inner faces, each at 0.2 from one face
    // of the inner block.
    std::vector<unsigned int> parts;
    std::vector<std::string> names;
    items[0]->getMasterSlaveGeometries(0, parts, names);
    EXPECT_EQ(names.size(), c.masterFaces);
    EXPECT_EQ(std::set<unsigned int>(parts.begin(), parts.end()), std::set<unsigned int>{2});
    items[0]->getMasterSlaveGeometries(1, parts, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Face1", "Face2", "Face3", "Face4", "Face5", "Face6"}));
  }
}

TEST(ContactSearch, APlateOnABlockIsFoundAlsoWhereItDipsIntoTheBlock) {
  // A plate lying on the top face of a block, at heights about that face: above it, on it, and
  // a modelling tolerance or a little into it, as shells laid on solids are. Its back side
  // touches the block's top face in each case. A plate under a sheet-thin block faces the
  // block's bottom face only: its top face lies beyond the block's own material.
  struct Case {
    const char* what;
    double blockThickness;
    double plateHeight;  // over the block's floor
    std::vector<std::string> blockFaces;
  };
  for (double s : {1.0, 1e-3}) {
    for (const Case& c : {Case{"above", 1.0, 1.005, {"Face6"}}, Case{"on", 1.0, 1.0, {"Face6"}},
                          Case{"1e-7 into", 1.0, 1.0 - 1e-7, {"Face6"}}, Case{"0.005 into", 1.0, 0.995, {"Face6"}},
                          Case{"under a sheet", 0.05, -0.02, {"Face5"}}, Case{"on a sheet", 0.05, 0.05, {"Face6"}},
                          Case{"into a sheet", 0.05, 0.0495, {"Face6"}}, Case{"above a sheet", 0.05, 0.0505, {"Face6"}}}) {
      SCOPED_TRACE(std::string(c.what) + ", scale " + std::to_string(s));
      Group g({mm_test::meshedBox(0, 0, 0, s, s, c.blockThickness * s, 0.3 * s, 1),
               plate(0.2 * s, 0.2 * s, c.plateHeight * s, 0.6 * s, 0.6 * s, 2)});
      ContactSearch search(g.ids, g.names, g.components);
      const std::vector<MasterSlaveItem*> items = search.FindContactPairs(0.1 * s, 10.0, true);
      ASSERT_EQ(items.size(), 1u);
      EXPECT_EQ(items[0]->getName(), "Part1_to_Part2");
      std::vector<unsigned int> parts;
      std::vector<std::string> names;
      items[0]->getMasterSlaveGeometries(0, parts, names);
      EXPECT_EQ(names, c.blockFaces);
      items[0]->getMasterSlaveGeometries(1, parts, names);
      EXPECT_EQ(names, std::vector<std::string>{"Face1"});
      // Only the plate's side that faces the block touches it.
      search.groupMode = 0;
      std::multiset<unsigned int> sides;
      for (MasterSlaveItem* item : search.FindContactPairs(0.1 * s, 10.0, true))
        sides.insert(unsigned(ContactTools::GetItemTypePartIdsFromGeometryId(*item->slaveIds.begin())[1]));
      EXPECT_EQ(sides, std::multiset<unsigned int>{4});
    }
  }
}

TEST(ContactSearch, PartsOnABlockNearItsSideFaceDoNotTouchThatFace) {
  // Parts on the top face of a block [0, 1]^3 that stop 0.05 short of its side face x = 1, or
  // overhang it: a block, a plate lying on it, a plate standing on it. Each touches the top
  // face alone; the side face, 0.05 from them across the top face's plane, is no contact.
  gp_Trsf stand, place;
  stand.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 1, 0)), -90 * kDeg);  // into the plane x = 0
  place.SetTranslation(gp_Vec(0.95, 0, 1));
  TopoDS_Shape wall = BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 0, 0.5, 0.2, 0.8).Shape();
  wall = BRepBuilderAPI_Transform(wall, place.Multiplied(stand), true).Shape();
  struct Case {
    const char* what;
    KorvanMesh* part;
    unsigned int kind;  // of the part's side
  };
  for (const Case& c : {Case{"block overhanging the side", mm_test::meshedBox(0.95, 0, 1, 1, 1, 1, 0.3, 2), 3},
                        Case{"plate lying short of the side", plate(0.2, 0.2, 1, 0.75, 0.6, 2), 4},
                        Case{"plate standing short of the side", mm_test::meshedShape(wall, 0.3, 2, MeshTopoShell), 6}}) {
    SCOPED_TRACE(c.what);
    Group g({mm_test::meshedBox(0, 0, 0, 1, 1, 1, 0.3, 1), c.part});
    ContactSearch search(g.ids, g.names, g.components);
    const std::vector<MasterSlaveItem*> items = search.FindContactPairs(0.1, 10.0, true);
    ASSERT_EQ(items.size(), 1u);
    std::vector<unsigned int> parts;
    std::vector<std::string> names;
    items[0]->getMasterSlaveGeometries(0, parts, names);
    EXPECT_EQ(names, std::vector<std::string>{"Face6"});
    std::set<std::uint64_t> kinds;
    for (GeometryId id : items[0]->slaveIds) kinds.insert(ContactTools::GetItemTypePartIdsFromGeometryId(id)[1]);
    EXPECT_EQ(kinds, std::set<std::uint64_t>{c.kind});
  }
}
