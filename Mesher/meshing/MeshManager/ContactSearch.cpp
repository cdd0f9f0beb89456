#include "ContactSearch.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "BoundingBox.h"
#include "Console.h"
#include "DisplayCells.h"
#include "FEDisplayElement.h"
#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"
#include "MeshComponents.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshEntry.h"
#include "Shape2MeshRegion.h"

namespace kvMsh {

namespace {

constexpr double kPi = 3.141592653589793;

bool three(const ContactSearch::Point& p) { return p.size() == 3; }

void fit(ContactSearch::Point& out) { out.resize(3, 0.0); }

std::vector<double> coords(const FEDisplayNode* n) { return {n->x(), n->y(), n->z()}; }

bool boxesOverlap(const BoundingBox& a, const BoundingBox& b) {
  for (int k = 0; k < 3; ++k)
    if (a.getMin()[k] > b.getMax()[k] || b.getMin()[k] > a.getMax()[k]) return false;
  return true;
}

void resetBox(BoundingBox& box, const std::vector<FEDisplayNode*>& nodes, std::size_t count,
              double margin) {
  box.IncludeFirstCoor(coords(nodes[0]));
  for (std::size_t k = 1; k < count; ++k) box.IncludeCoorFast(coords(nodes[k]));
  box.Inflate(margin);
}

// The larger of the coordinates' magnitudes of two triangles: the scale of their rounding.
double coordinateMagnitude(const ContactSearch::Triangle& S, const ContactSearch::Triangle& T) {
  double magnitude = 0.0;
  for (const ContactSearch::Triangle* t : {&S, &T})
    for (const ContactSearch::Point& p : *t)
      for (double c : p) magnitude = std::max(magnitude, std::abs(c));
  return magnitude;
}

// Whether two facing triangles that touch share a piece of area, rather than only a side or a
// corner: seen along their common normal, no side of either separates them by more than
// rounding. Faces of parts that meet along a line only (plates butted edge to edge, blocks
// touching at an edge) touch but lie beside each other.
bool shareArea(const ContactSearch::Triangle& S, const ContactSearch::Triangle& T) {
  using CS = ContactSearch;
  CS::Point e1, e2, nS, nT, m;
  CS::VmV(e1, S[1], S[0]);
  CS::VmV(e2, S[2], S[0]);
  CS::VcrossV(nS, e1, e2);
  CS::Vnorm(nS, nS);
  CS::VmV(e1, T[1], T[0]);
  CS::VmV(e2, T[2], T[0]);
  CS::VcrossV(nT, e1, e2);
  CS::Vnorm(nT, nT);
  CS::VmV(m, nS, nT);  // the facing normals point opposite ways
  CS::Vnorm(m, m);
  if (!(CS::VdotV(m, m) > 0.0)) return true;
  // A basis of the plane at right angles to m; points relative to S's first corner.
  const CS::Point axis = std::abs(m[0]) < 0.6 ? CS::Point{1, 0, 0} : CS::Point{0, 1, 0};
  CS::Point u, v;
  CS::VcrossV(u, m, axis);
  CS::Vnorm(u, u);
  CS::VcrossV(v, m, u);
  double a[3][2], b[3][2], size = 0.0;
  for (int k = 0; k < 3; ++k) {
    CS::Point d;
    CS::VmV(d, S[std::size_t(k)], S[0]);
    a[k][0] = CS::VdotV(d, u);
    a[k][1] = CS::VdotV(d, v);
    CS::VmV(d, T[std::size_t(k)], S[0]);
    b[k][0] = CS::VdotV(d, u);
    b[k][1] = CS::VdotV(d, v);
    size = std::max({size, std::sqrt(CS::VdistV2(S[std::size_t(k)], S[std::size_t((k + 1) % 3)])),
                     std::sqrt(CS::VdistV2(T[std::size_t(k)], T[std::size_t((k + 1) % 3)]))});
  }
  const double eps = 1e-9 * size + 1e-12 * coordinateMagnitude(S, T);
  // Separating sides: the sides of both triangles, each as an axis of unit length.
  for (const auto* tri : {&a, &b})
    for (int k = 0; k < 3; ++k) {
      const double* p = (*tri)[k];
      const double* q = (*tri)[(k + 1) % 3];
      double nx = -(q[1] - p[1]), ny = q[0] - p[0];
      const double l = std::sqrt(nx * nx + ny * ny);
      if (!(l > 0.0)) continue;
      nx /= l;
      ny /= l;
      double loA = 1e300, hiA = -1e300, loB = 1e300, hiB = -1e300;
      for (int j = 0; j < 3; ++j) {
        const double pa = a[j][0] * nx + a[j][1] * ny, pb = b[j][0] * nx + b[j][1] * ny;
        loA = std::min(loA, pa);
        hiA = std::max(hiA, pa);
        loB = std::min(loB, pb);
        hiB = std::max(hiB, pb);
      }
      if (std::min(hiA, hiB) - std::max(loA, loB) <= eps) return false;
    }
  return true;
}

// Whether the segment from p to q passes through a face cell of the mesh strictly between its
// ends, that is whether q lies beyond another boundary of the part whose face holds p.
bool segmentCrossesFaces(const DisplayCells& cells, const ContactSearch::Point& p,
                         const ContactSearch::Point& q) {
  using CS = ContactSearch;
  CS::Point d;
  CS::VmV(d, q, p);
  const double length2 = CS::VdotV(d, d);
  if (!(length2 > 0.0)) return false;
  const double lo[3] = {std::min(p[0], q[0]), std::min(p[1], q[1]), std::min(p[2], q[2])};
  const double hi[3] = {std::max(p[0], q[0]), std::max(p[1], q[1]), std::max(p[2], q[2])};
  auto crosses = [&](const CS::Point& a, const CS::Point& b, const CS::Point& c) {
    for (int k = 0; k < 3; ++k)
      if (std::max({a[k], b[k], c[k]}) < lo[k] || std::min({a[k], b[k], c[k]}) > hi[k]) return false;
    CS::Point e1, e2, n, w;
    CS::VmV(e1, b, a);
    CS::VmV(e2, c, a);
    CS::VcrossV(n, e1, e2);
    const double dn = CS::VdotV(d, n);
    if (!(std::abs(dn) > 1e-12 * std::sqrt(CS::VdotV(n, n) * length2))) return false;  // parallel
    CS::VmV(w, a, p);
    const double t = CS::VdotV(w, n) / dn;
    if (!(t > 1e-6 && t < 1.0 - 1e-6)) return false;
    CS::Point x;
    CS::VpVxS(x, p, d, t);
    // Inside the triangle, its sides included.
    const CS::Point* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
      CS::Point side, to, cr;
      CS::VmV(side, *corners[(k + 1) % 3], *corners[k]);
      CS::VmV(to, x, *corners[k]);
      CS::VcrossV(cr, side, to);
      if (CS::VdotV(cr, n) < -1e-12 * CS::VdotV(n, n)) return false;
    }
    return true;
  };
  for (const FEDisplayElement* e : cells.faceList()) {
    if (!e) continue;
    const std::vector<FEDisplayNode*> nodes = e->getNodes();
    if (nodes.size() < 3) continue;
    const std::size_t corners = nodes.size() == 4 || nodes.size() == 8 ? 4 : 3;
    std::vector<CS::Point> c;
    for (std::size_t k = 0; k < corners; ++k) c.push_back(coords(nodes[k]));
    if (crosses(c[0], c[1], c[2]) || (corners == 4 && crosses(c[0], c[2], c[3]))) return true;
  }
  return false;
}

// The distance from x to the nearest face cell of the mesh (its corners' triangles).
double distanceToFaces(const DisplayCells& cells, const ContactSearch::Point& x) {
  using CS = ContactSearch;
  auto closest = [](const CS::Point& p, const CS::Point& a, const CS::Point& b,
                    const CS::Point& c) {
    CS::Point ab, ac, ap, bp, cp, out;
    CS::VmV(ab, b, a);
    CS::VmV(ac, c, a);
    CS::VmV(ap, p, a);
    const double d1 = CS::VdotV(ab, ap), d2 = CS::VdotV(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    CS::VmV(bp, p, b);
    const double d3 = CS::VdotV(ab, bp), d4 = CS::VdotV(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      CS::VpVxS(out, a, ab, d1 / (d1 - d3));
      return out;
    }
    CS::VmV(cp, p, c);
    const double d5 = CS::VdotV(ab, cp), d6 = CS::VdotV(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      CS::VpVxS(out, a, ac, d2 / (d2 - d6));
      return out;
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
      CS::Point bc;
      CS::VmV(bc, c, b);
      CS::VpVxS(out, b, bc, (d4 - d3) / ((d4 - d3) + (d5 - d6)));
      return out;
    }
    const double sum = va + vb + vc;
    if (!(sum != 0)) return a;
    CS::VpVxS(out, a, ab, vb / sum);
    CS::VpVxS(out, out, ac, vc / sum);
    return out;
  };
  double nearest = std::numeric_limits<double>::infinity();
  for (const FEDisplayElement* e : cells.faceList()) {
    const std::vector<FEDisplayNode*> nodes = e->getNodes();
    if (nodes.size() < 3) continue;
    const std::size_t corners = nodes.size() == 4 || nodes.size() == 8 ? 4 : 3;
    std::vector<CS::Point> c;
    for (std::size_t k = 0; k < corners; ++k) c.push_back(coords(nodes[k]));
    nearest = std::min(nearest, std::sqrt(CS::VdistV2(x, closest(x, c[0], c[1], c[2]))));
    if (corners == 4)
      nearest = std::min(nearest, std::sqrt(CS::VdistV2(x, closest(x, c[0], c[2], c[3]))));
  }
  return nearest;
}

}  // namespace

// --- Vector operations -----------------------------------------------------------------------

double ContactSearch::VdotV(const Point& a, const Point& b) {
  if (!three(a) || !three(b)) return 0.0;
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

double ContactSearch::VdistV2(const Point& a, const Point& b) {
  if (!three(a) || !three(b)) return 0.0;
  const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
  return x * x + y * y + z * z;
}

void ContactSearch::VxS(Point& out, const Point& a, double s) {
  fit(out);
  if (!three(a)) return;
  out = {a[0] * s, a[1] * s, a[2] * s};
}

void ContactSearch::VmV(Point& out, const Point& a, const Point& b) {
  fit(out);
  if (!three(a) || !three(b)) return;
  out = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

void ContactSearch::VpV(Point& out, const Point& a, const Point& b) {
  fit(out);
  if (!three(a) || !three(b)) return;
  out = {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}

void ContactSearch::VpVxS(Point& out, const Point& a, const Point& b, double s) {
  fit(out);
  if (!three(a) || !three(b)) return;
  out = {a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2]};
}

void ContactSearch::Vnorm(Point& out, const Point& a) {
  fit(out);
  if (!three(a)) return;
  const double l = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
  if (l > 0.0)
    out = {a[0] / l, a[1] / l, a[2] / l};
  else
    out = {0.0, 0.0, 0.0};
}

void ContactSearch::VcrossV(Point& out, const Point& a, const Point& b) {
  fit(out);
  if (!three(a) || !three(b)) return;
  out = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

void ContactSearch::SegPoints(Point& VEC, Point& X, Point& Y, const Point& P, const Point& A,
                              const Point& Q, const Point& B) {
  if (!three(P) || !three(A) || !three(Q) || !three(B)) return;
  Point T, TMP;
  VmV(T, Q, P);
  const double A_dot_A = VdotV(A, A), B_dot_B = VdotV(B, B), A_dot_B = VdotV(A, B);
  const double A_dot_T = VdotV(A, T), B_dot_T = VdotV(B, T);
  const double denom = A_dot_A * B_dot_B - A_dot_B * A_dot_B;
  // denom is A_dot_A * B_dot_B times the squared sine of the angle between the segments. For
  // parallel segments it is rounding noise rather than 0 whenever the products round
  // differently, and the parameter and the cross product taken from it are noise too; below
  // a micro-radian the segments are taken as parallel.
  const bool parallel = !(denom > 1e-12 * A_dot_A * B_dot_B);
  double t = parallel ? 0.0 : (A_dot_T * B_dot_B - B_dot_T * A_dot_B) / denom;
  if (t < 0) t = 0;
  else if (t > 1) t = 1;
  double u = B_dot_B == 0.0 ? 0.0 : (t * A_dot_B - B_dot_T) / B_dot_B;
  if (u <= 0 || B_dot_B == 0.0) {
    Y = Q;
    t = A_dot_A == 0.0 ? 0.0 : A_dot_T / A_dot_A;
    if (t <= 0 || A_dot_A == 0.0) {
      X = P;
      VmV(VEC, Q, P);
    } else if (t >= 1) {
      VpV(X, P, A);
      VmV(VEC, Q, X);
    } else {
      VpVxS(X, P, A, t);
      VcrossV(TMP, T, A);
      VcrossV(VEC, A, TMP);
    }
  } else if (u >= 1) {
    VpV(Y, Q, B);
    t = A_dot_A == 0.0 ? 0.0 : (A_dot_B + A_dot_T) / A_dot_A;
    if (t <= 0 || A_dot_A == 0.0) {
      X = P;
      VmV(VEC, Y, P);
    } else if (t >= 1) {
      VpV(X, P, A);
      VmV(VEC, Y, X);
    } else {
      VpVxS(X, P, A, t);
      VmV(T, Y, P);
      VcrossV(TMP, T, A);
      VcrossV(VEC, A, TMP);
    }
  } else {
    VpVxS(Y, Q, B, u);
    if (t <= 0 || parallel) {
      X = P;
      VcrossV(TMP, T, B);
      VcrossV(VEC, B, TMP);
    } else if (t < 1) {
      VpVxS(X, P, A, t);
      VcrossV(VEC, A, B);
      if (VdotV(VEC, T) < 0) VxS(VEC, VEC, -1);
    } else {
      VpV(X, P, A);
      VmV(T, Q, X);
      VcrossV(TMP, T, B);
      VcrossV(VEC, B, TMP);
    }
  }
}

double ContactSearch::TriDist(Point& P, Point& Q, const Triangle& S, const Triangle& T) {
  fit(P);
  fit(Q);
  Point Sv[3], Tv[3];
  for (int k = 0; k < 3; ++k) {
    VmV(Sv[k], S[std::size_t((k + 1) % 3)], S[std::size_t(k)]);
    VmV(Tv[k], T[std::size_t((k + 1) % 3)], T[std::size_t(k)]);
  }
  Point VEC(3), V(3), Z(3), minP(3, 0.0), minQ(3, 0.0);
  bool shown_disjoint = false;
  double mindd = VdistV2(S[0], T[0]) + 1;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      SegPoints(VEC, P, Q, S[std::size_t(i)], Sv[i], T[std::size_t(j)], Tv[j]);
      VmV(V, Q, P);
      const double dd = VdotV(V, V);
      if (dd <= mindd) {
        minP = P;
        minQ = Q;
        mindd = dd;
        VmV(Z, S[std::size_t((i + 2) % 3)], P);
        double a = VdotV(Z, VEC);
        VmV(Z, T[std::size_t((j + 2) % 3)], Q);
        double b = VdotV(Z, VEC);
        if (a <= 0 && b >= 0) return std::sqrt(dd);
        const double p = VdotV(V, VEC);
        if (a < 0) a = 0;
        if (b > 0) b = 0;
        if (p - a + b > 0) shown_disjoint = true;
      }
    }
  }
  // One triangle's vertex nearest the other's plane, when all of its vertices lie on one side.
  // A triangle too flat to have a plane is left out: the squared sine of the angle between
  // its first two sides is compared, so that the test holds in any unit of length (an
  // absolute bound on the squared area would drop every cell below a fraction of a
  // millimetre in a model in metres).
  auto vertexFace = [&](const Triangle& A, const Point Av[3], const Triangle& B,
                        bool aFirst) -> double {
    Point An;
    VcrossV(An, Av[0], Av[1]);
    const double Anl = VdotV(An, An);
    if (!(Anl > 1e-15 * VdotV(Av[0], Av[0]) * VdotV(Av[1], Av[1]))) return -1.0;
    double Bp[3];
    for (int k = 0; k < 3; ++k) {
      VmV(V, A[0], B[std::size_t(k)]);
      Bp[k] = VdotV(V, An);
    }
    int point = -1;
    if (Bp[0] > 0 && Bp[1] > 0 && Bp[2] > 0) {
      point = Bp[0] < Bp[1] ? 0 : 1;
      if (Bp[2] < Bp[point]) point = 2;
    } else if (Bp[0] < 0 && Bp[1] < 0 && Bp[2] < 0) {
      point = Bp[0] > Bp[1] ? 0 : 1;
      if (Bp[2] > Bp[point]) point = 2;
    }
    if (point < 0) return -1.0;
    shown_disjoint = true;
    Point Z2;
    for (int k = 0; k < 3; ++k) {
      VmV(V, B[std::size_t(point)], A[std::size_t(k)]);
      VcrossV(Z2, An, Av[k]);
      if (!(VdotV(V, Z2) > 0)) return -1.0;
    }
    Point onA, onB = B[std::size_t(point)];
    VpVxS(onA, B[std::size_t(point)], An, Bp[point] / Anl);
    if (aFirst) {
      P = onA;
      Q = onB;
    } else {
      P = onB;
      Q = onA;
    }
    return std::sqrt(VdistV2(P, Q));
  };
  double d = vertexFace(S, Sv, T, true);
  if (d >= 0) return d;
  d = vertexFace(T, Tv, S, false);
  if (d >= 0) return d;
  if (shown_disjoint) {
    P = minP;
    Q = minQ;
    return std::sqrt(mindd);
  }
  return 0.0;
}

bool ContactSearch::CheckTriangleToTriangleDistance(const Triangle& S, const Triangle& T,
                                                    double distance, double angle,
                                                    bool sameKind) const {
  if (S.size() != 3 || T.size() != 3) return false;
  Point e1, e2, nS, nT;
  VmV(e1, S[1], S[0]);
  VmV(e2, S[2], S[0]);
  VcrossV(nS, e1, e2);
  VmV(e1, T[1], T[0]);
  VmV(e2, T[2], T[0]);
  VcrossV(nT, e1, e2);
  if (!(VdotV(nS, nS) > 0.0) || !(VdotV(nT, nT) > 0.0)) return false;
  Vnorm(nS, nS);
  Vnorm(nT, nT);
  const double facing = std::clamp(VdotV(nS, nT), -1.0, 1.0);
  if (!(angle > kPi - std::acos(facing))) return false;
  Point P, Q;
  const double d = TriDist(P, Q, S, T);
  if (!(d < distance)) return false;
  // Touching triangles (faces of two parts that meet) measure a few rounding units apart
  // rather than exactly 0, joined in a direction that means nothing; a distance at that level
  // of the coordinates counts as touching.
  if (d <= 1e-12 * coordinateMagnitude(S, T)) return true;
  Point v;
  VmV(v, Q, P);
  Vnorm(v, v);
  const double a = VdotV(v, nS), b = VdotV(v, nT);
  if (sameKind) return std::abs(a) >= 0.995 || std::abs(b) >= 0.995;
  if (a < 0 || b > 0) return false;
  return a >= 0.995 || -b >= 0.995;
}

// --- The search ------------------------------------------------------------------------------

ContactSearch::ContactSearch(const std::vector<unsigned int>& ids,
                             const std::vector<std::string>& names, MeshComponents* components)
    : meshComponents(components), partIds(ids), partNames(names) {
  GetAllEdgeCellBaseCellIds();
}

ContactSearch::~ContactSearch() { clearItems(); }

void ContactSearch::clearItems() {
  for (MasterSlaveItem* item : items) delete item;
  items.clear();
}

void ContactSearch::GetAllEdgeCellBaseCellIds() {
  if (meshComponents) meshComponents->GetAllEdgeCellBaseCellIds(edgeCellBaseCellIds);
}

std::map<unsigned int, unsigned int> ContactSearch::GetPartIdsMergedByCompounds() const {
  std::map<unsigned int, unsigned int> compounds;
  for (unsigned int id : partIds) compounds[id] = id;
  return compounds;
}

void ContactSearch::ComputeCellBoundingBoxes(double distance) {
  if (!meshComponents || !meshComponents->s2mAssembly) return;
  for (unsigned int id : partIds) {
    const Shape2MeshRegion* region = meshComponents->s2mAssembly->getRegion(id);
    FEDisplayMesh* mesh = meshComponents->getDisplayFEMesh(id);
    if (!region || !mesh) continue;
    const DisplayCells cells(*mesh);
    for (FEDisplayElement* e : cells.faceList()) {
      const std::vector<FEDisplayNode*> nodes = e->getNodes();
      if (nodes.size() <= 2) continue;
      resetBox(*e->getBoundingBox(), nodes, nodes.size() == 4 || nodes.size() == 8 ? 4 : 3,
               0.5 * distance);
    }
    if (region->topoType != MeshTopoShell && region->topoType != MeshTopoMlShell) continue;
    for (FEDisplayElement* e : cells.lineList()) {
      const std::vector<FEDisplayNode*> nodes = e->getNodes();
      if (nodes.size() <= 1) continue;
      resetBox(*e->getBoundingBox(), nodes, nodes.size() == 3 ? 3 : 2, 0.5 * distance);
    }
  }
}

std::vector<ContactSurface*> ContactSearch::GetAllContactSurfaces(double distance) {
  std::vector<ContactSurface*> list;
  if (!meshComponents || partIds.size() != partNames.size() || partIds.empty()) return list;
  const double margin = 0.5 * distance;
  // A listed part that the group holds no mesh of (added after meshing, or its meshing failed)
  // cannot be searched: its contacts would be missing from a search that reports success.
  std::set<unsigned int> unmeshed;
  for (std::size_t k = 0; k < partIds.size(); ++k) {
    const unsigned int p = partIds[k];
    FEDisplayMesh* mesh = meshComponents->getDisplayFEMesh(p);
    const Shape2MeshRegion* region =
        meshComponents->s2mAssembly ? meshComponents->s2mAssembly->getRegion(p) : nullptr;
    if (!mesh || !region) {
      if (unmeshed.insert(p).second)
        Viraz::MsgConsoleSingleton::Instance().Warning(
            "Warning: The contact search leaves out part %s (ID=%u), which has no mesh in the mesh "
            "group.\n",
            partNames[k].c_str(), p);
      continue;
    }
    auto cells = std::make_shared<const DisplayCells>(*mesh);
    auto cellIdsOf = [](const Shape2MeshEntry* entry) {
      std::vector<unsigned int> ids;
      for (unsigned int e : entry->getElemIds()) ids.push_back(e - 1);
      return ids;
    };
    std::map<unsigned int, Shape2MeshEntry*> faces, edges;
    region->getS2mEntriesByType(kvShapeFace, faces);
    if (region->topoType == MeshTopoSolid) {
      for (const auto& [index, entry] : faces)
        if (entry)
          list.push_back(new ContactSurface(GT_SOLID_FACE, p, index, partNames[k], cellIdsOf(entry),
                                            mesh, margin, cells));
    } else if (region->topoType == MeshTopoShell || region->topoType == MeshTopoMlShell) {
      for (const auto& [index, entry] : faces) {
        if (!entry) continue;
        auto* front = new ContactSurface(GT_SHELL_FACE, p, index, partNames[k], cellIdsOf(entry),
                                         mesh, margin, cells);
        list.push_back(front);
        auto* back = new ContactSurface(*front);
        back->geometryType = GT_SHELL_FACE_BACK;
        // The back side names its contacts as the front does.
        back->surfaceName = front->surfaceName;
        back->partName = front->partName;
        list.push_back(back);
      }
      region->getS2mEntriesByType(kvShapeEdge, edges);
      for (const auto& [index, entry] : edges)
        if (entry)
          list.push_back(new ContactSurface(GT_SHELL_EDGE, p, index, "Part" + std::to_string(p),
                                            cellIdsOf(entry), mesh, margin, cells));
    }
  }
  // A surface that repeats an earlier one of the same part (a part listed twice, a shape that
  // holds a face twice) takes part in no pair; the first stands for both. Surfaces of different
  // parts are never duplicates: identical parts side by side must find their contacts.
  for (std::size_t i = 0; i < list.size(); ++i)
    for (std::size_t j = i + 1; j < list.size(); ++j) {
      ContactSurface* a = list[i];
      ContactSurface* b = list[j];
      if (a->partId == b->partId && a->geometryType == b->geometryType &&
          a->cellIds == b->cellIds && a->boundingBox->Intersects(*b->boundingBox))
        b->isDuplicate = true;
    }
  return list;
}

std::vector<ContactSearch::Triangle> ContactSearch::cellTriangles(const ContactSurface& s,
                                                                  unsigned int cellId,
                                                                  double distance) const {
  std::vector<Triangle> out;
  const FEDisplayElement* e = s.getElement(cellId);
  if (!e) return out;
  std::vector<FEDisplayNode*> nodes = e->getNodes();
  auto area = [](const Triangle& t) {
    Point u, v, n;
    VmV(u, t[1], t[0]);
    VmV(v, t[2], t[0]);
    VcrossV(n, u, v);
    return VdotV(n, n);
  };
  auto keep = [&](Triangle t) {
    if (area(t) > 0.0) out.push_back(std::move(t));
  };
  if (s.geometryType == GT_SHELL_EDGE) {
    if (nodes.size() < 2) return out;
    auto part = edgeCellBaseCellIds.find(s.partId);
    if (part == edgeCellBaseCellIds.end()) return out;
    auto base = part->second.find(cellId);
    if (base == part->second.end()) return out;
    std::vector<double> plane, outward;
    s.GetEdgeCellNormal(int(cellId), int(base->second), plane, outward);
    if (plane.size() != 3) return out;
    Point raised;
    VpVxS(raised, coords(nodes[1]), plane, 0.001 * distance);
    keep({coords(nodes[0]), coords(nodes[1]), raised});
    return out;
  }
  if (nodes.size() < 3) return out;
  std::size_t corners = nodes.size() == 4 || nodes.size() == 8 ? 4 : 3;
  std::vector<Point> c;
  for (std::size_t k = 0; k < corners; ++k) c.push_back(coords(nodes[k]));
  if (s.geometryType == GT_SHELL_FACE_BACK) std::reverse(c.begin() + 1, c.end());
  keep({c[0], c[1], c[2]});
  if (corners == 4) keep({c[0], c[2], c[3]});
  return out;
}

bool ContactSearch::CheckSurfaceToSurfaceDistance(const ContactSurface* s1,
                                                  const ContactSurface* s2, double distance,
                                                  double angle) const {
  if (!s1 || !s2 || s1->isDuplicate || s2->isDuplicate) return false;
  if (!selfContact && s1->partId == s2->partId) return false;
  if (!s1->boundingBox->Intersects(*s2->boundingBox)) return false;
  const BoundingBox I = s1->boundingBox->GetIntersection(*s2->boundingBox);
  const bool sameKind = (s1->geometryType == GT_SHELL_EDGE && s2->geometryType == GT_SHELL_EDGE) ||
                        (s1->geometryType == GT_SOLID_FACE && s2->geometryType == GT_SOLID_FACE);
  // Two faces touch where their cells share area. Cells that touch only along a side or at a
  // corner belong to faces lying beside each other in one plane; where the parts meet there,
  // their edges do (the slivers of shell edges stand on the line itself and keep the test).
  const bool faces = s1->geometryType != GT_SHELL_EDGE && s2->geometryType != GT_SHELL_EDGE;
  auto touchingBesideEachOther = [](const Triangle& t1, const Triangle& t2) {
    Point P, Q;
    return TriDist(P, Q, t1, t2) <= 1e-12 * coordinateMagnitude(t1, t2) && !shareArea(t1, t2);
  };
  // Solid faces are paired without a side test, so that parts that overlap slightly find their
  // contact, and so is a shell face with a solid face: a shell laid on a solid dips into it by
  // a modelling tolerance or more. Two faces turned away from each other, each behind the
  // other, are an overlap only where the way from one to the other stays inside both parts:
  // across a part thinner than the distance (a sheet on a sheet, a plate under a sheet) it
  // passes that part's other side, and the faces meet nothing. The verdict of the first such
  // cell pair stands for the surface pair.
  auto shellFace = [](const ContactSurface* s) {
    return s->geometryType == GT_SHELL_FACE || s->geometryType == GT_SHELL_FACE_BACK;
  };
  const bool withoutSideTest =
      (s1->geometryType == GT_SOLID_FACE && s2->geometryType == GT_SOLID_FACE) ||
      (s1->geometryType == GT_SOLID_FACE && shellFace(s2)) ||
      (shellFace(s1) && s2->geometryType == GT_SOLID_FACE);
  int turnedAway = -1;  // unknown; 1 an overlap, 0 faces apart
  // 1 when s1 is a shell face and s2 a solid face, 2 the other way round, else 0.
  const int shellInSolid = shellFace(s1) && s2->geometryType == GT_SOLID_FACE   ? 1
                           : shellFace(s2) && s1->geometryType == GT_SOLID_FACE ? 2
                                                                                : 0;
  std::unique_ptr<const DisplayCells> solidCells;
  auto overlapping = [&](const Triangle& t1, const Triangle& t2) {
    Point P, Q, e1, e2, n1, n2, v;
    const double d = TriDist(P, Q, t1, t2);
    if (d <= 1e-12 * coordinateMagnitude(t1, t2)) return true;
    VmV(e1, t1[1], t1[0]);
    VmV(e2, t1[2], t1[0]);
    VcrossV(n1, e1, e2);
    VmV(e1, t2[1], t2[0]);
    VmV(e2, t2[2], t2[0]);
    VcrossV(n2, e1, e2);
    VmV(v, Q, P);
    if (!(VdotV(v, n1) < 0.0 || VdotV(v, n2) > 0.0)) return true;  // facing each other
    // Overlapping cells lie over each other. Cells that only reach the same line, seen along
    // their normals, are faces beside each other at a step (a part on a block stopping short
    // of, or overhanging, its side face: the block's side face and the part's own face beside
    // it across the top face's plane); they say nothing of an overlap, and the next
    // turned-away pair decides.
    if (!shareArea(t1, t2)) return false;
    // A shell cell inside a solid overlaps the solid's face nearest to it: a plate on or in a
    // sheet-thin block is no overlap of the block's far face, which the way to it passes
    // within the block (it reaches the plate where the plate lies on the near face).
    if (shellInSolid != 0) {
      const ContactSurface* solid = shellInSolid == 1 ? s2 : s1;
      if (!solid->mesh) return false;
      if (!solidCells) solidCells = std::make_unique<const DisplayCells>(*solid->mesh);
      if (distanceToFaces(*solidCells, shellInSolid == 1 ? P : Q) < 0.5 * d) return false;
    }
    if (turnedAway < 0) {
      bool inside = s1->mesh && s2->mesh;
      if (inside) inside = !segmentCrossesFaces(DisplayCells(*s1->mesh), P, Q);
      if (inside) inside = !segmentCrossesFaces(DisplayCells(*s2->mesh), Q, P);
      turnedAway = inside ? 1 : 0;
    }
    return turnedAway == 1;
  };
  // Within one part (self contact), cells that share a node are neighbours of one surface, not
  // two surfaces in contact: the two sides of a shell face, a face and the edge it ends at.
  const bool samePart = s1->partId == s2->partId;
  auto neighbours = [](const FEDisplayElement* a, const FEDisplayElement* b) {
    const std::vector<FEDisplayNode*> na = a->getNodes(), nb = b->getNodes();
    for (const FEDisplayNode* n : na)
      if (std::find(nb.begin(), nb.end(), n) != nb.end()) return true;
    return false;
  };
  std::vector<std::vector<Triangle>> second(s2->cellIds.size());
  std::vector<bool> built(s2->cellIds.size(), false);
  for (unsigned int c1 : s1->cellIds) {
    const FEDisplayElement* e1 = s1->getElement(c1);
    if (!e1 || !boxesOverlap(*e1->getBoundingBox(), I)) continue;
    std::vector<Triangle> first;
    bool firstBuilt = false;
    for (std::size_t k = 0; k < s2->cellIds.size(); ++k) {
      const FEDisplayElement* e2 = s2->getElement(s2->cellIds[k]);
      if (!e2 || !boxesOverlap(*e2->getBoundingBox(), *e1->getBoundingBox())) continue;
      if (samePart && neighbours(e1, e2)) continue;
      if (!firstBuilt) {
        first = cellTriangles(*s1, c1, distance);
        firstBuilt = true;
      }
      if (!built[k]) {
        second[k] = cellTriangles(*s2, s2->cellIds[k], distance);
        built[k] = true;
      }
      for (const Triangle& t1 : first)
        for (const Triangle& t2 : second[k])
          if (CheckTriangleToTriangleDistance(t1, t2, distance, angle,
                                              sameKind || withoutSideTest) &&
              (!faces || !touchingBesideEachOther(t1, t2)) &&
              (!withoutSideTest || overlapping(t1, t2)))
            return true;
    }
  }
  return false;
}

std::vector<MasterSlaveItem*> ContactSearch::GroupContactPairsByNone(const SurfacePairs& pairs,
                                                                     bool) {
  clearItems();
  for (const auto& [a, b] : pairs) {
    if (!a || !b) continue;
    items.push_back(new MasterSlaveItem(a->surfaceName, b->surfaceName, {a->GetGeometryId()},
                                        {b->GetGeometryId()}));
  }
  return items;
}

std::vector<MasterSlaveItem*> ContactSearch::GroupContactPairsByParts(const SurfacePairs& pairs,
                                                                      bool) {
  clearItems();
  const std::map<unsigned int, unsigned int> compound = GetPartIdsMergedByCompounds();
  auto compoundOf = [&](unsigned int part) -> std::uint64_t {
    auto it = compound.find(part);
    return it == compound.end() ? 0 : it->second;
  };
  std::map<std::pair<std::uint64_t, std::uint64_t>, MasterSlaveItem*> groups;
  for (const auto& [a, b] : pairs) {
    if (!a || !b) continue;
    const ContactSurface* master = a;
    const ContactSurface* slave = b;
    if (compoundOf(b->partId) < compoundOf(a->partId)) std::swap(master, slave);
    const std::pair<std::uint64_t, std::uint64_t> key(
        10 * compoundOf(master->partId) + (master->geometryType == GT_SHELL_EDGE ? 1 : 0),
        10 * compoundOf(slave->partId) + (slave->geometryType == GT_SHELL_EDGE ? 1 : 0));
    auto it = groups.find(key);
    if (it != groups.end()) {
      it->second->masterIds.insert(master->GetGeometryId());
      it->second->slaveIds.insert(slave->GetGeometryId());
      continue;
    }
    auto* item = new MasterSlaveItem(master->partName, slave->partName, {master->GetGeometryId()},
                                     {slave->GetGeometryId()});
    groups[key] = item;
    items.push_back(item);
  }
  return items;
}

std::vector<MasterSlaveItem*> ContactSearch::FindContactPairs(double distance,
                                                              double angleDegrees, bool flag) {
  if (!meshComponents) return {};
  ComputeCellBoundingBoxes(distance);
  std::vector<ContactSurface*> surfaces = GetAllContactSurfaces(distance);
  const double angle = angleDegrees * kPi / 180.0;
  SurfacePairs pairs;
  for (std::size_t i = 0; i + 1 < surfaces.size(); ++i)
    for (std::size_t j = i + 1; j < surfaces.size(); ++j)
      if (CheckSurfaceToSurfaceDistance(surfaces[i], surfaces[j], distance, angle))
        pairs.emplace_back(surfaces[i], surfaces[j]);
  std::vector<MasterSlaveItem*> result;
  if (groupMode == 0)
    result = GroupContactPairsByNone(pairs, flag);
  else if (groupMode == 2)
    result = GroupContactPairsByParts(pairs, flag);
  for (ContactSurface* s : surfaces) delete s;
  return result;
}

}  // namespace kvMsh
