// The quality controls on a million triangles beside VTK on the same surface:
//  - the aspect-ratio histogram (MeshAspectRatio::get_statistic_data) against vtkMeshQuality's
//    triangle aspect ratio followed by the same binning;
//  - the planar regions of MeshManifoldBody against vtkPolyDataConnectivityFilter's regions.
//
//   quality-controls [triangles]     (default 1000000)
//
// The exit status is 1 when the two histograms differ (range or counts) or the planar region
// is not the whole surface on both sides.

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkMeshQuality.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataConnectivityFilter.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "KMDataFace.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"
#include "KMESHCtrlPropManifold.h"
#include "KMESHCtrlPropMeasures.h"

using Clock = std::chrono::steady_clock;

namespace {

// Wall-clock seconds from the given point to now; the clock is steady, so an adjustment of the
// system time during a run can't distort a measurement.
double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  // The argument is a target and not an exact count: the default gives n = int(sqrt(500000)) =
  // 707, hence 2 × 707 × 707 = 999,698 triangles. The lower bound of 2 keeps at least one interior
  // node to jitter.
  const long wanted = argc > 1 ? std::atol(argv[1]) : 1000000;
  // A grid of n x n squares, each split in two, with its nodes jittered in the plane.
  const int n = std::max(2, int(std::sqrt(double(wanted) / 2)));
  // The fixed seed makes every run of the same build measure the same mesh.
  std::mt19937 random(7);
  // Grid neighbours lie 1 apart, so shifts of at most 0.2 leave them at least 0.6 apart along
  // their axis and no triangle turns over or collapses.
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  KMDataMeshHub mesh;
  vtkNew<vtkPoints> points;
  // vtkPoints stores floats by default; rounded coordinates would change the aspect ratios beyond
  // the 1e-9 tolerance of the range check below.
  points->SetDataTypeToDouble();
  vtkNew<vtkCellArray> cells;
  std::vector<const KMDataMeshNode*> nodes;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      // The first and last columns keep their x, and the first and last rows their y, so the
      // outline stays an exact square.
      const double x = i + (i > 0 && i < n ? jitter(random) : 0);
      const double y = j + (j > 0 && j < n ? jitter(random) : 0);
      nodes.push_back(mesh.add_node(x, y, 0));
      points->InsertNextPoint(x, y, 0);
    }
  // Matches the row-by-row insertion above, in the node list and the VTK points alike; with n =
  // 707, at(1, 2) is 2 × 708 + 1 = 1417.
  auto at = [n](int i, int j) { return std::size_t(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      // Corners run counterclockwise from the lower left, and both triangles share the diagonal
      // a-c, so neighbours are oriented alike.
      const std::size_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
      mesh.add_face(nodes[a], nodes[b], nodes[c]);
      mesh.add_face(nodes[a], nodes[c], nodes[d]);
      const vtkIdType t1[3] = {vtkIdType(a), vtkIdType(b), vtkIdType(c)};
      const vtkIdType t2[3] = {vtkIdType(a), vtkIdType(c), vtkIdType(d)};
      cells->InsertNextCell(3, t1);
      cells->InsertNextCell(3, t2);
    }
  vtkNew<vtkPolyData> surface;
  surface->SetPoints(points);
  surface->SetPolys(cells);
  const long triangles = 2L * n * n;
  const int intervals = 20;

  // Histogram of aspect ratios.
  auto t0 = Clock::now();
  KMESH::CtrlProp::MeshAspectRatio aspect;
  aspect.set_mesh(&mesh);
  std::vector<int> counts;
  std::vector<double> bounds;
  aspect.get_statistic_data(intervals, counts, bounds, {});
  const double ours = seconds(t0);

  // The peer's time covers the quality filter, the range search and the binning, because our
  // single call returns finished counts and bounds.
  t0 = Clock::now();
  vtkNew<vtkMeshQuality> quality;
  quality->SetInputData(surface);
  quality->SetTriangleQualityMeasureToAspectRatio();
  quality->Update();
  vtkDataArray* values = quality->GetOutput()->GetCellData()->GetArray("Quality");
  double lo = 1e300, hi = -1e300;
  const vtkIdType count = values->GetNumberOfTuples();
  for (vtkIdType i = 0; i < count; ++i) {
    lo = std::min(lo, values->GetTuple1(i));
    hi = std::max(hi, values->GetTuple1(i));
  }
  std::vector<int> peerCounts(intervals, 0);
  for (vtkIdType i = 0; i < count; ++i) {
    // The maximum itself gives k = 20, one past the last bin, and is clamped to 19. With a range
    // of 1 to 3, a value of 1.25 gives 0.125 × 20 = 2.5, so bin 2. A range of zero width puts
    // everything in bin 0.
    int k = hi > lo ? int((values->GetTuple1(i) - lo) / (hi - lo) * intervals) : 0;
    peerCounts[std::size_t(std::min(k, intervals - 1))]++;
  }
  const double peer = seconds(t0);
  std::printf("aspect-ratio histogram of %ld triangles: ours %.3f s, vtkMeshQuality %.3f s, "
              "ratio %.2f (range %.6g..%.6g, VTK %.6g..%.6g)\n",
              triangles, ours, peer, ours / peer, bounds.front(), bounds.back(), lo, hi);

  // Planar regions.
  t0 = Clock::now();
  KMESH::CtrlProp::MeshManifoldBody body;
  body.set_begin_element(1);
  body.set_mesh(&mesh);
  long selected = 0;
  // The queries belong to the timed span, so the region search is counted whether it happens in
  // set_mesh or on a query.
  for (long id = 1; id <= triangles; ++id) selected += body.is_element_satisfied(id);
  const double oursRegions = seconds(t0);

  t0 = Clock::now();
  vtkNew<vtkPolyDataConnectivityFilter> connectivity;
  // This filter groups cells by shared points and doesn't test planarity; the comparison holds
  // because the whole surface lies in z = 0 and is connected.
  connectivity->SetInputData(surface);
  connectivity->SetExtractionModeToAllRegions();
  connectivity->ColorRegionsOn();
  connectivity->Update();
  const int regions = connectivity->GetNumberOfExtractedRegions();
  const double peerRegions = seconds(t0);
  std::printf("planar regions of %ld triangles: ours %.3f s (%ld selected), "
              "vtkPolyDataConnectivityFilter %.3f s (%d regions), ratio %.2f\n",
              triangles, oursRegions, selected, peerRegions, regions, oursRegions / peerRegions);
  const bool sameRange = !bounds.empty() && std::fabs(bounds.front() - lo) <= 1e-9 * lo &&
                         std::fabs(bounds.back() - hi) <= 1e-9 * hi;
  // Counts must match exactly, bin by bin, while the range above has a relative tolerance.
  const bool sameCounts = counts == peerCounts;
  if (!sameCounts) {
    std::printf("histogram counts, ours / VTK:");
    // A bin that our result lacks is shown as -1.
    for (std::size_t k = 0; k < peerCounts.size(); ++k)
      std::printf(" %d/%d", k < counts.size() ? counts[k] : -1, peerCounts[k]);
    std::printf("\n");
  }
  if (!sameRange || !sameCounts || selected != triangles || regions != 1) {
    std::printf("ours and VTK do not agree: the ratios above do not count\n");
    return 1;
  }
  return 0;
}
