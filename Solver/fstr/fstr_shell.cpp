#include "fstr_shell.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace fstr {

namespace {

const double kR[4] = {-1, 1, 1, -1};
const double kS[4] = {-1, -1, 1, 1};
const double kGauss = 0.5773502691896257;
// Triangles: natural coordinates (r, s) of the nodes, and the three-point rule (weights 1/6).
const double kTriR[3] = {0, 1, 0};
const double kTriS[3] = {0, 0, 1};
const double kTriPointR[3] = {1.0 / 6, 2.0 / 3, 1.0 / 6};
const double kTriPointS[3] = {1.0 / 6, 1.0 / 6, 2.0 / 3};

// The integration points of the element's area: natural coordinates and weight.
struct AreaPoint {
  double r, s, w;
};
std::vector<AreaPoint> area_rule(const ShellFrame& f) {
  std::vector<AreaPoint> p;
  if (f.n == 3)
    for (int i = 0; i < 3; ++i) p.push_back({kTriPointR[i], kTriPointS[i], 1.0 / 6});
  else
    for (int i = 0; i < 4; ++i) p.push_back({kGauss * kR[i], kGauss * kS[i], 1.0});
  return p;
}

struct Point {
  double N[4], dNr[4], dNs[4], dNx[4], dNy[4];
  double J[2][2];
  double det = 0;
};

void at(const ShellFrame& f, double r, double s, Point& p) {
  std::memset(p.N, 0, sizeof(p.N));
  std::memset(p.dNr, 0, sizeof(p.dNr));
  std::memset(p.dNs, 0, sizeof(p.dNs));
  std::memset(p.dNx, 0, sizeof(p.dNx));
  std::memset(p.dNy, 0, sizeof(p.dNy));
  if (f.n == 3) {
    p.N[0] = 1 - r - s;
    p.N[1] = r;
    p.N[2] = s;
    p.dNr[0] = -1;
    p.dNr[1] = 1;
    p.dNs[0] = -1;
    p.dNs[2] = 1;
  } else {
    for (int a = 0; a < 4; ++a) {
      p.N[a] = 0.25 * (1 + r * kR[a]) * (1 + s * kS[a]);
      p.dNr[a] = 0.25 * kR[a] * (1 + s * kS[a]);
      p.dNs[a] = 0.25 * kS[a] * (1 + r * kR[a]);
    }
  }
  p.J[0][0] = p.J[0][1] = p.J[1][0] = p.J[1][1] = 0;
  for (int a = 0; a < f.n; ++a) {
    p.J[0][0] += p.dNr[a] * f.x[a];
    p.J[0][1] += p.dNr[a] * f.y[a];
    p.J[1][0] += p.dNs[a] * f.x[a];
    p.J[1][1] += p.dNs[a] * f.y[a];
  }
  p.det = p.J[0][0] * p.J[1][1] - p.J[0][1] * p.J[1][0];
  if (p.det == 0) return;
  for (int a = 0; a < f.n; ++a) {
    p.dNx[a] = (p.J[1][1] * p.dNr[a] - p.J[0][1] * p.dNs[a]) / p.det;
    p.dNy[a] = (-p.J[1][0] * p.dNr[a] + p.J[0][0] * p.dNs[a]) / p.det;
  }
}

// Rows of the membrane strains (xx, yy, xy) and curvatures (xx, yy, xy) over the 24 local
// degrees of freedom (u, v, w, rx, ry, rz a node). With u = z ry and v = -z rx through the
// thickness, the curvatures are d(ry)/dx, -d(rx)/dy and d(ry)/dy - d(rx)/dx.
void membrane_bending(const Point& p, double Bm[3][24], double Bb[3][24]) {
  std::memset(Bm, 0, sizeof(double) * 72);
  std::memset(Bb, 0, sizeof(double) * 72);
  for (int a = 0; a < 4; ++a) {
    const int o = 6 * a;
    Bm[0][o] = p.dNx[a];
    Bm[1][o + 1] = p.dNy[a];
    Bm[2][o] = p.dNy[a];
    Bm[2][o + 1] = p.dNx[a];
    Bb[0][o + 4] = p.dNx[a];
    Bb[1][o + 3] = -p.dNy[a];
    Bb[2][o + 4] = p.dNy[a];
    Bb[2][o + 3] = -p.dNx[a];
  }
}

// The covariant transverse shear strains (along r and along s) at a point, from the
// displacements: dw/dr + ry dx/dr - rx dy/dr, and the same along s.
void covariant_shear(const Point& p, double gr[24], double gs[24]) {
  std::memset(gr, 0, sizeof(double) * 24);
  std::memset(gs, 0, sizeof(double) * 24);
  for (int a = 0; a < 4; ++a) {
    const int o = 6 * a;
    gr[o + 2] = p.dNr[a];
    gr[o + 4] = p.N[a] * p.J[0][0];
    gr[o + 3] = -p.N[a] * p.J[0][1];
    gs[o + 2] = p.dNs[a];
    gs[o + 4] = p.N[a] * p.J[1][0];
    gs[o + 3] = -p.N[a] * p.J[1][1];
  }
}

// The transverse shear strains (xz, yz) at (r, s) from the covariant ones of points on the
// edges. A quadrangle's: along r from (0, -1) and (0, 1), along s from (-1, 0) and (1, 0). A
// triangle's (MITC3): the strain along r of its edge 1-2 at (1/2, 0), along s of its edge 1-3 at
// (0, 1/2), and of its edge 2-3 at (1/2, 1/2), each constant along its own edge.
void mitc_shear(const ShellFrame& f, const Point& p, double r, double s, double Bs[2][24]) {
  if (f.n == 3) {
    Point P1, P2, P3;
    at(f, 0.5, 0, P1);
    at(f, 0, 0.5, P2);
    at(f, 0.5, 0.5, P3);
    double gr1[24], gs1[24], gr2[24], gs2[24], gr3[24], gs3[24];
    covariant_shear(P1, gr1, gs1);
    covariant_shear(P2, gr2, gs2);
    covariant_shear(P3, gr3, gs3);
    for (int k = 0; k < 24; ++k) {
      const double c = (gs2[k] - gr1[k]) - (gs3[k] - gr3[k]);
      const double gr = gr1[k] + c * s;
      const double gs = gs2[k] - c * r;
      Bs[0][k] = (p.J[1][1] * gr - p.J[0][1] * gs) / p.det;
      Bs[1][k] = (-p.J[1][0] * gr + p.J[0][0] * gs) / p.det;
    }
    return;
  }
  Point A, C, B, D;
  at(f, 0, 1, A);
  at(f, 0, -1, C);
  at(f, 1, 0, B);
  at(f, -1, 0, D);
  double grA[24], gsA[24], grC[24], gsC[24], grB[24], gsB[24], grD[24], gsD[24];
  covariant_shear(A, grA, gsA);
  covariant_shear(C, grC, gsC);
  covariant_shear(B, grB, gsB);
  covariant_shear(D, grD, gsD);
  for (int k = 0; k < 24; ++k) {
    const double gr = 0.5 * (1 + s) * grA[k] + 0.5 * (1 - s) * grC[k];
    const double gs = 0.5 * (1 + r) * gsB[k] + 0.5 * (1 - r) * gsD[k];
    // [gr, gs] = J [gxz, gyz]
    Bs[0][k] = (p.J[1][1] * gr - p.J[0][1] * gs) / p.det;
    Bs[1][k] = (-p.J[1][0] * gr + p.J[0][0] * gs) / p.det;
  }
}

void add_btdb(double K[24][24], const double* B, int rows, const double* Dm, double scale) {
  // K += B' D B scale, B rows x 24, D rows x rows.
  double DB[3][24];
  for (int i = 0; i < rows; ++i)
    for (int k = 0; k < 24; ++k) {
      double v = 0;
      for (int j = 0; j < rows; ++j) v += Dm[i * rows + j] * B[j * 24 + k];
      DB[i][k] = v;
    }
  for (int k = 0; k < 24; ++k)
    for (int l = 0; l < 24; ++l) {
      double v = 0;
      for (int i = 0; i < rows; ++i) v += B[i * 24 + k] * DB[i][l];
      K[k][l] += v * scale;
    }
}

void normalise(double v[3]) {
  const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n > 0)
    for (int i = 0; i < 3; ++i) v[i] /= n;
}

}  // namespace

bool shell_frame(int nodes, const double xyz[4][3], ShellFrame& f) {
  if (nodes != 3 && nodes != 4) return false;
  f.n = nodes;
  double d13[3], d24[3], e1[3], e3[3], c[3];
  for (int i = 0; i < 3; ++i) {
    if (nodes == 3) {
      // The normal of the edges 1-2 and 1-3.
      d13[i] = xyz[1][i] - xyz[0][i];
      d24[i] = xyz[2][i] - xyz[0][i];
      e1[i] = xyz[1][i] - xyz[0][i];
      c[i] = (xyz[0][i] + xyz[1][i] + xyz[2][i]) / 3;
      continue;
    }
    d13[i] = xyz[2][i] - xyz[0][i];
    d24[i] = xyz[3][i] - xyz[1][i];
    e1[i] = (xyz[1][i] - xyz[0][i]) + (xyz[2][i] - xyz[3][i]);
    c[i] = 0.25 * (xyz[0][i] + xyz[1][i] + xyz[2][i] + xyz[3][i]);
  }
  e3[0] = d13[1] * d24[2] - d13[2] * d24[1];
  e3[1] = d13[2] * d24[0] - d13[0] * d24[2];
  e3[2] = d13[0] * d24[1] - d13[1] * d24[0];
  const double n3 = std::sqrt(e3[0] * e3[0] + e3[1] * e3[1] + e3[2] * e3[2]);
  if (!(n3 > 0) || !std::isfinite(n3)) return false;
  normalise(e3);
  const double along = e1[0] * e3[0] + e1[1] * e3[1] + e1[2] * e3[2];
  for (int i = 0; i < 3; ++i) e1[i] -= along * e3[i];
  const double n1 = std::sqrt(e1[0] * e1[0] + e1[1] * e1[1] + e1[2] * e1[2]);
  if (!(n1 > 0)) return false;
  normalise(e1);
  const double e2[3] = {e3[1] * e1[2] - e3[2] * e1[1], e3[2] * e1[0] - e3[0] * e1[2], e3[0] * e1[1] - e3[1] * e1[0]};
  for (int i = 0; i < 3; ++i) {
    f.R[0][i] = e1[i];
    f.R[1][i] = e2[i];
    f.R[2][i] = e3[i];
  }
  for (int a = 0; a < 4; ++a) {
    double d[3];
    if (a >= nodes) {
      f.x[a] = f.y[a] = 0;
      continue;
    }
    for (int i = 0; i < 3; ++i) d[i] = xyz[a][i] - c[i];
    f.x[a] = d[0] * e1[0] + d[1] * e1[1] + d[2] * e1[2];
    f.y[a] = d[0] * e2[0] + d[1] * e2[1] + d[2] * e2[2];
    f.h[a] = d[0] * e3[0] + d[1] * e3[1] + d[2] * e3[2];
  }
  return true;
}

double shell_min_jacobian(const ShellFrame& f, double& area) {
  double low = std::numeric_limits<double>::infinity();
  area = 0;
  Point p;
  for (const AreaPoint& q : area_rule(f)) {
    at(f, q.r, q.s, p);
    low = std::min(low, p.det);
    area += p.det * q.w;
  }
  for (int a = 0; a < f.n; ++a) {
    at(f, f.n == 3 ? kTriR[a] : kR[a], f.n == 3 ? kTriS[a] : kS[a], p);
    low = std::min(low, p.det);
  }
  return low;
}

void shell_stiffness(const ShellFrame& f, double E, double nu, double t, double Kg[24][24]) {
  double K[24][24];
  std::memset(K, 0, sizeof(K));
  const double c = E / (1 - nu * nu), G = E / (2 * (1 + nu));
  const double plane[9] = {c, c * nu, 0, c * nu, c, 0, 0, 0, c * (1 - nu) / 2};
  double Dm[9], Db[9];
  for (int i = 0; i < 9; ++i) {
    Dm[i] = plane[i] * t;
    Db[i] = plane[i] * t * t * t / 12;
  }
  const double ks = 5.0 / 6.0 * G * t;
  const double Ds[4] = {ks, 0, 0, ks};
  for (const AreaPoint& q : area_rule(f)) {
    Point p;
    at(f, q.r, q.s, p);
    double Bm[3][24], Bb[3][24], Bs[2][24];
    membrane_bending(p, Bm, Bb);
    mitc_shear(f, p, q.r, q.s, Bs);
    add_btdb(K, &Bm[0][0], 3, Dm, p.det * q.w);
    add_btdb(K, &Bb[0][0], 3, Db, p.det * q.w);
    add_btdb(K, &Bs[0][0], 2, Ds, p.det * q.w);
  }
  // The rotation about the normal follows the in-plane rotation (dv/dx - du/dy) / 2 by a penalty
  // at each integration point, which a rigid motion does not strain: one point alone would leave
  // the differences of the nodes' rotations about the normal free. Where neighbours are not
  // coplanar that rotation bends the next element, so the penalty must hold it: 1e-3 G t left a
  // twisted strip a quarter too soft, from 0.1 G t on the answer no longer depends on it.
  const double kd = 0.1 * G * t;
  for (const AreaPoint& q : area_rule(f)) {
    Point p;
    at(f, q.r, q.s, p);
    double Bd[24] = {0};
    for (int a = 0; a < f.n; ++a) {
      Bd[6 * a + 5] = p.N[a];
      Bd[6 * a + 1] = -0.5 * p.dNx[a];
      Bd[6 * a] = 0.5 * p.dNy[a];
    }
    add_btdb(K, Bd, 1, &kd, p.det * q.w);
  }
  // The projection of a node off the mean plane moves as joined rigidly to it: its u is the
  // node's u - h ry, its v the node's v + h rx (K = W' K W), so that a rigid motion of a warped
  // element strains nothing.
  for (int a = 0; a < f.n; ++a) {
    const double h = f.h[a];
    if (h == 0) continue;
    const int u = 6 * a, v = u + 1, rx = u + 3, ry = u + 4;
    for (int k = 0; k < 24; ++k) {
      K[k][ry] -= h * K[k][u];
      K[k][rx] += h * K[k][v];
    }
    for (int k = 0; k < 24; ++k) {
      K[ry][k] -= h * K[u][k];
      K[rx][k] += h * K[v][k];
    }
  }
  // Kg = T' K T, T = diag(R) on each node's translations and rotations.
  for (int A = 0; A < 8; ++A)
    for (int B = 0; B < 8; ++B)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
          double v = 0;
          for (int k = 0; k < 3; ++k)
            for (int l = 0; l < 3; ++l) v += f.R[k][i] * K[3 * A + k][3 * B + l] * f.R[l][j];
          Kg[3 * A + i][3 * B + j] = v;
        }
}

std::array<double, 4> shell_shape_areas(const ShellFrame& f) {
  std::array<double, 4> w = {0, 0, 0, 0};
  for (const AreaPoint& q : area_rule(f)) {
    Point p;
    at(f, q.r, q.s, p);
    for (int a = 0; a < f.n; ++a) w[std::size_t(a)] += p.N[a] * p.det * q.w;
  }
  return w;
}

void shell_surface_state(const ShellFrame& f, double E, double nu, double t, const double u[24], int a, double strain[6],
                         double stress[6]) {
  double ul[24];
  for (int A = 0; A < 8; ++A)
    for (int k = 0; k < 3; ++k) {
      double v = 0;
      for (int j = 0; j < 3; ++j) v += f.R[k][j] * u[3 * A + j];
      ul[3 * A + k] = v;
    }
  for (int b = 0; b < f.n; ++b) {
    ul[6 * b] -= f.h[b] * ul[6 * b + 4];
    ul[6 * b + 1] += f.h[b] * ul[6 * b + 3];
  }
  Point p;
  at(f, f.n == 3 ? kTriR[a] : kR[a], f.n == 3 ? kTriS[a] : kS[a], p);
  double Bm[3][24], Bb[3][24];
  membrane_bending(p, Bm, Bb);
  double e[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 24; ++k) e[i] += (Bm[i][k] + 0.5 * t * Bb[i][k]) * ul[k];
  const double c = E / (1 - nu * nu);
  const double s[3] = {c * (e[0] + nu * e[1]), c * (nu * e[0] + e[1]), c * (1 - nu) / 2 * e[2]};
  const double ez = -nu / (1 - nu) * (e[0] + e[1]);
  const double El[3][3] = {{e[0], e[2] / 2, 0}, {e[2] / 2, e[1], 0}, {0, 0, ez}};
  const double Sl[3][3] = {{s[0], s[2], 0}, {s[2], s[1], 0}, {0, 0, 0}};
  double Eg[3][3], Sg[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double ev = 0, sv = 0;
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) {
          ev += f.R[k][i] * El[k][l] * f.R[l][j];
          sv += f.R[k][i] * Sl[k][l] * f.R[l][j];
        }
      Eg[i][j] = ev;
      Sg[i][j] = sv;
    }
  strain[0] = Eg[0][0];
  strain[1] = Eg[1][1];
  strain[2] = Eg[2][2];
  strain[3] = 2 * Eg[0][1];
  strain[4] = 2 * Eg[1][2];
  strain[5] = 2 * Eg[2][0];
  stress[0] = Sg[0][0];
  stress[1] = Sg[1][1];
  stress[2] = Sg[2][2];
  stress[3] = Sg[0][1];
  stress[4] = Sg[1][2];
  stress[5] = Sg[2][0];
}

}  // namespace fstr
