/*
 * Builds a right-handed frame from a plane fitted to the mesh points, then measures how far the
 * points reach along each axis. Evaluate runs CalculateLocalSystem first and replaces the
 * bounding-box lengths set at construction; Transform only reads the stored axes and centre, so it
 * needs one of those calls before it. A mesh without facets keeps its current axes and centre.
 */
#include "MeshEigensystem.h"

#include <algorithm>

#include "Approximation.h"
#include "MeshKernel.h"

namespace MeshCore {

using Vector3f = Viraz::Vector3<float>;

MeshEigensystem::MeshEigensystem(const MeshKernel& k)
    : MeshEvaluation(k), axisU(1, 0, 0), axisV(0, 1, 0), axisW(0, 0, 1), centre(), lengthU(k.GetBoundBox().LengthX()),
      lengthV(k.GetBoundBox().LengthY()), lengthW(k.GetBoundBox().LengthZ()) {}

void MeshEigensystem::CalculateLocalSystem() {
  if (kernel.CountFacets() == 0) return;
  const MeshPointArray& points = kernel.GetPointArray();
  PlaneFit fit;
  for (const MeshPoint& p : points) fit.AddPoint(p);
  fit.Fit();
  centre = fit.GetBase();
  axisU = fit.GetDirU();
  axisV = fit.GetDirV();
  axisW = fit.GetNormal();

  // Signed squares let far points outweigh near ones: offsets 3, -1, -1, -1 sum to 0, but give 9 -
  // 3 = 6, so the axis stays.
  float su = 0.0f, sv = 0.0f, sw = 0.0f;
  for (const MeshPoint& p : points) {
    const Vector3f d = p - centre;
    const float u = axisU * d, v = axisV * d, w = axisW * d;
    su += u > 0.0f ? u * u : -u * u;
    sv += v > 0.0f ? v * v : -v * v;
    sw += w > 0.0f ? w * w : -w * w;
  }
  if (su < 0.0f) axisU *= -1.0f;
  if (sv < 0.0f) axisV *= -1.0f;
  if (sw < 0.0f) axisW *= -1.0f;
  // Handedness comes last and overrides the direction just chosen for axisW.
  if ((axisU % axisV) * axisW < 0.0f) axisW = -axisW;
}

bool MeshEigensystem::Evaluate() {
  CalculateLocalSystem();
  // Both bounds start at 0, so each extent includes the centre.
  float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
  const Vector3f axes[3] = {axisU, axisV, axisW};
  for (const MeshPoint& p : kernel.GetPointArray()) {
    for (int a = 0; a < 3; ++a) {
      const Vector3f d = p - centre;
      Vector3f q;
      q.line_projection(d, axes[a]);
      q += d;
      float s = q.Length();
      if (q * axes[a] < 0.0f) s = -s;
      if (s < lo[a]) lo[a] = s;
      if (s > hi[a]) hi[a] = s;
    }
  }
  lengthU = hi[0] - lo[0];
  lengthV = hi[1] - lo[1];
  lengthW = hi[2] - lo[2];
  return false;
}

Viraz::Matrix4D MeshEigensystem::Transform() const {
  Viraz::Matrix4D m;
  const Vector3f axes[3] = {axisU, axisV, axisW};
  for (int r = 0; r < 3; ++r) {
    m[r][0] = axes[r].x;
    m[r][1] = axes[r].y;
    m[r][2] = axes[r].z;
    m[r][3] = 0.0;
  }
  const double c[3] = {centre.x, centre.y, centre.z};
  for (int r = 0; r < 3; ++r) {
    const float moved = static_cast<float>(m[r][0] * c[0] + m[r][1] * c[1] + m[r][2] * c[2]);
    // This shift sends the centre to the origin.
    m[r][3] = -moved;
  }
  return m;
}

}  // namespace MeshCore
