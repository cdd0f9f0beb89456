#include "GeometryTools.h"

#include <array>
#include <cmath>

#include "KMDataMeshNode.h"

namespace kvMsh {

const double GeometryTools::eps = 1e-10;
const std::vector<double> GeometryTools::e_xi = {-0.5773502691896258, 0.5773502691896258};
const std::vector<double> GeometryTools::e_w = {1.0, 1.0};

namespace {

constexpr double kP = 0.091576213509771;
constexpr double kQ = 0.816847572980459;
constexpr double kR = 0.445948490915965;
constexpr double kS = 0.10810301816807;
constexpr double kW1 = 0.054975871827661;
constexpr double kW2 = 0.1116907948390055;

struct Vec {
  double x, y, z;
};

Vec at(const KMDataMeshNode* n) { return {n->X(), n->Y(), n->Z()}; }
Vec sub(const Vec& a, const Vec& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec cross(const Vec& a, const Vec& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const Vec& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

double triangleArea(const Vec& a, const Vec& b, const Vec& c) {
  return 0.5 * norm(cross(sub(b, a), sub(c, a)));
}

// Six-node triangle: corners P1 (0,0), P2 (1,0), P3 (0,1); P4 on P1-P2, P5 on P2-P3, P6 on P3-P1.
double triangle6JNorm(const std::array<Vec, 6>& p, double xi, double eta) {
  const double l = 1.0 - xi - eta;
  const double dxi[6] = {-(4 * l - 1), 4 * xi - 1, 0.0, 4 * l - 4 * xi, 4 * eta, -4 * eta};
  const double deta[6] = {-(4 * l - 1), 0.0, 4 * eta - 1, -4 * xi, 4 * xi, 4 * l - 4 * eta};
  Vec gx{0, 0, 0}, ge{0, 0, 0};
  for (int i = 0; i < 6; ++i) {
    gx.x += dxi[i] * p[std::size_t(i)].x;
    gx.y += dxi[i] * p[std::size_t(i)].y;
    gx.z += dxi[i] * p[std::size_t(i)].z;
    ge.x += deta[i] * p[std::size_t(i)].x;
    ge.y += deta[i] * p[std::size_t(i)].y;
    ge.z += deta[i] * p[std::size_t(i)].z;
  }
  return norm(cross(gx, ge));
}

double triangle6Area(const std::array<Vec, 6>& p) {
  double a = 0.0;
  for (std::size_t k = 0; k < GeometryTools::t_w.size(); ++k)
    a += GeometryTools::t_w[k] * triangle6JNorm(p, GeometryTools::t_xi[k], GeometryTools::t_eta[k]);
  return a;
}

}  // namespace

const std::vector<double> GeometryTools::t_xi = {kP, kQ, kP, kR, kS, kR};
const std::vector<double> GeometryTools::t_eta = {kP, kP, kQ, kR, kR, kS};
const std::vector<double> GeometryTools::t_w = {kW1, kW1, kW1, kW2, kW2, kW2};

double GeometryTools::BeamLength(const KMDataMeshNode* a, const KMDataMeshNode* b) {
  return norm(sub(at(b), at(a)));
}

double GeometryTools::BeamLength(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                 const KMDataMeshNode* m) {
  const Vec p1 = at(a), p2 = at(b), p3 = at(m);
  double length = 0.0;
  for (std::size_t k = 0; k < e_xi.size(); ++k) {
    const double xi = e_xi[k];
    const double d1 = xi - 0.5, d2 = xi + 0.5, d3 = -2.0 * xi;
    const Vec j{d1 * p1.x + d2 * p2.x + d3 * p3.x, d1 * p1.y + d2 * p2.y + d3 * p3.y,
                d1 * p1.z + d2 * p2.z + d3 * p3.z};
    length += e_w[k] * norm(j);
  }
  return length;
}

double GeometryTools::TriangleArea(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                   const KMDataMeshNode* c) {
  return triangleArea(at(a), at(b), at(c));
}

double GeometryTools::TriangleArea(const KMDataMeshNode* c0, const KMDataMeshNode* c1,
                                   const KMDataMeshNode* c2, const KMDataMeshNode* m01,
                                   const KMDataMeshNode* m12, const KMDataMeshNode* m20) {
  return triangle6Area({at(c0), at(c1), at(c2), at(m01), at(m12), at(m20)});
}

double GeometryTools::RectangleArea(const KMDataMeshNode* a, const KMDataMeshNode* b,
                                    const KMDataMeshNode* c, const KMDataMeshNode* d) {
  return TriangleArea(a, b, c) + TriangleArea(a, c, d);
}

double GeometryTools::RectangleArea(const KMDataMeshNode* c0, const KMDataMeshNode* c1,
                                    const KMDataMeshNode* c2, const KMDataMeshNode* c3,
                                    const KMDataMeshNode* m01, const KMDataMeshNode* m12,
                                    const KMDataMeshNode* m23, const KMDataMeshNode* m30) {
  const Vec p[8] = {at(c0), at(c1), at(c2), at(c3), at(m01), at(m12), at(m23), at(m30)};
  // The face centre: the eight-node quadrangle's value at its centre.
  Vec centre{0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    const double w = i < 4 ? -0.25 : 0.5;
    centre.x += w * p[i].x;
    centre.y += w * p[i].y;
    centre.z += w * p[i].z;
  }
  return triangle6Area({p[0], p[1], p[2], p[4], p[5], centre}) +
         triangle6Area({p[0], p[2], p[3], centre, p[6], p[7]});
}

}  // namespace kvMsh
