// Triangulating one large plane polygon: the surface mesh's ear clipper against VTK's
// vtkPolygon::Triangulate (its ear cut) on the same corners, a circle (every corner convex) and a
// star (every other corner reflex) of 1000 to 16,000 corners; the times and their ratio are
// printed. The exit status is 1 when either gives other than n - 2 triangles. The polygons have
// a radius of 10,000: the ear clipper takes an ear only when its doubled area is at least 1e-4,
// so that of a circle of radius 1 it takes none beyond about 135 corners.
//
//   ear-clipping [largest corner count]

#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolygon.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "MeshCore/Triangulation.h"

namespace {

using Clock = std::chrono::steady_clock;
using Vector3f = Viraz::Vector3<float>;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::vector<Vector3f> polygon(int n, bool star) {
  std::vector<Vector3f> corners;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n, r = star && i % 2 ? 8000.0 : 10000.0;
    corners.emplace_back(float(r * std::cos(a)), float(r * std::sin(a)), 0.0f);
  }
  return corners;
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 16000;
  bool ok = true;
  std::printf("%-7s %7s %12s %12s %8s\n", "shape", "corners", "ours [s]", "VTK [s]", "ratio");
  for (const bool star : {false, true})
    for (int n = 1000; n <= largest; n *= 2) {
      const std::vector<Vector3f> corners = polygon(n, star);

      Clock::time_point start = Clock::now();
      MeshCore::EarClippingTriangulator ours;
      ours.SetPolygon(corners);
      const bool done = ours.TriangulatePolygon();
      const double oursTime = seconds(start);
      const std::size_t oursCount = done ? ours.GetFacets().size() : 0;

      vtkNew<vtkPolygon> peer;
      peer->GetPointIds()->SetNumberOfIds(n);
      peer->GetPoints()->SetNumberOfPoints(n);
      for (int i = 0; i < n; ++i) {
        peer->GetPointIds()->SetId(i, i);
        peer->GetPoints()->SetPoint(i, corners[std::size_t(i)].x, corners[std::size_t(i)].y, 0.0);
      }
      vtkNew<vtkIdList> triangles;
      start = Clock::now();
      const int peerDone = peer->Triangulate(triangles);
      const double peerTime = seconds(start);
      const std::size_t peerCount = peerDone ? std::size_t(triangles->GetNumberOfIds() / 3) : 0;

      std::printf("%-7s %7d %12.4f %12.4f %8.2f\n", star ? "star" : "circle", n, oursTime, peerTime,
                  peerTime > 0 ? oursTime / peerTime : 0.0);
      if (oursCount != std::size_t(n - 2) || peerCount != std::size_t(n - 2)) {
        std::printf("  triangles: ours %zu, VTK %zu, wanted %d\n", oursCount, peerCount, n - 2);
        ok = false;
      }
    }
  return ok ? 0 : 1;
}
