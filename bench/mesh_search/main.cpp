// The mesh searches (element searcher, node searcher, element geometry queries) on about a million linear tetrahedra of a box
// graded 1:1000 towards one corner, beside VTK's locators: nearest node (vtkStaticPointLocator
// and vtkKdTreePointLocator), volumes at a point and closest volume (vtkStaticCellLocator on
// the tetrahedra), closest boundary face (vtkStaticCellLocator on the boundary triangles) and
// point classification (vtkSelectEnclosedPoints). Every kind runs the same queries (100,000 by
// default) through both; the answers are compared with each other on all queries and with
// brute force on the first 1,000; the times and their ratios (ours / VTK's) are printed.
//
// Usage: mesh_search [cubes per side, default 55] [queries, default 100000]
// The exit status is 1 when an answer differs from brute force.

#include <vtkCellArray.h>
#include <vtkGenericCell.h>
#include <vtkKdTreePointLocator.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSelectEnclosedPoints.h>
#include <vtkStaticCellLocator.h>
#include <vtkStaticPointLocator.h>
#include <vtkUnstructuredGrid.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <random>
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

using namespace SearchBruteForce;

namespace {

// Builds one graded box of tetrahedra twice in step, as a KMDataMeshHub and as VTK data sets, then
// puts the same query points to both. Nodes, volumes and boundary triangles are added in the same
// order on both sides, so a VTK id is also the index into nodes, volumes or faces, and the
// comparisons rest on that. A block per kind of query times our search and the peer's, counts
// agreements, checks the first points by brute force and adds its figures to rows. Later blocks
// reuse earlier results: closest volume takes the searcher and locator of the block's first part,
// and point status takes the face distances. The table and the exit status come last, from rows
// and bruteFailures.
typedef KMESHMeshSchemes MS;
typedef std::chrono::steady_clock Clock;

double seconds(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }


// One line of the final table: ours and peer are seconds, agree counts matching answers out of
// compared. The two names are kept as bare pointers, so they must outlive rows; string literals
// do.
struct Row {
  const char* kind;
  double ours, peer;
  const char* peerName;
  long agree, compared;
};
std::vector<Row> rows;
// Counts differences from brute force alone. A disagreement with VTK lowers the agree column but
// leaves the exit status as it is.
int bruteFailures = 0;

// Counts each failure but prints only the first ten, so that a broken search does not flood the
// output. k is the index into pts.
void check(bool ok, const char* what, std::size_t k) {
  if (ok) return;
  if (++bruteFailures <= 10) std::printf("  brute force differs: %s, point %zu\n", what, k);
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 55;
  const std::size_t queries = argc > 2 ? std::size_t(std::atol(argv[2])) : 100000;
  // The cap keeps the brute-force loops inside pts when fewer than 1,000 queries are asked for.
  const std::size_t bruteCount = std::min<std::size_t>(1000, queries);

  // The graded box [0, 1]^3: cell widths grow by 1000 from the corner at the origin to the
  // far corner. Each cube is split into six tetrahedra around its diagonal.
  std::vector<double> g(std::size_t(n) + 1);
  // Widths grow by a constant factor, and the division by 999 brings the last plane to 1. With n =
  // 3 the planes are 0, 9/999, 99/999 and 1, so the widths run 9 : 90 : 900.
  for (int i = 0; i <= n; ++i) g[std::size_t(i)] = (std::pow(1000.0, double(i) / n) - 1) / 999.0;
  const int p = n + 1;
  KMDataMeshHub mesh;
  vtkNew<vtkPoints> vpoints;
  std::vector<const KMDataMeshNode*> nodes;
  nodes.reserve(std::size_t(p) * p * p);
  // i runs fastest, then j, then k; at() relies on this order. Both containers are filled in the
  // same pass, which makes a VTK point id the index into nodes.
  for (int k = 0; k < p; ++k)
    for (int j = 0; j < p; ++j)
      for (int i = 0; i < p; ++i) {
        nodes.push_back(mesh.add_node(g[std::size_t(i)], g[std::size_t(j)], g[std::size_t(k)]));
        vpoints->InsertNextPoint(g[std::size_t(i)], g[std::size_t(j)], g[std::size_t(k)]);
      }
  // Index of a grid node. With n = 55, p is 56 and at(1, 2, 3) = 1 + 112 + 9408 = 9521.
  auto at = [&](int i, int j, int k) { return std::size_t(i + j * p + k * p * p); };
  // Each tetrahedron holds corners 0 and 6, the ends of the diagonal. Every cube is cut the same
  // way, so two neighbours split their common face along the same line and the mesh is conforming.
  const std::array<std::array<int, 4>, 6> split = {
      {{0, 1, 2, 6}, {0, 2, 3, 6}, {0, 3, 7, 6}, {0, 7, 4, 6}, {0, 4, 5, 6}, {0, 5, 1, 6}}};
  vtkNew<vtkUnstructuredGrid> grid;
  grid->SetPoints(vpoints);
  grid->Allocate(vtkIdType(6) * n * n * n);
  std::vector<const KMDataMeshElem*> volumes;
  volumes.reserve(std::size_t(6) * n * n * n);
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        // Corners 0 to 3 go round the lower k face and 4 to 7 lie above them in the same order, as
        // split expects.
        const std::size_t c[8] = {at(i, j, k),         at(i + 1, j, k),     at(i + 1, j + 1, k),
                                  at(i, j + 1, k),     at(i, j, k + 1),     at(i + 1, j, k + 1),
                                  at(i + 1, j + 1, k + 1), at(i, j + 1, k + 1)};
        for (const auto& t : split) {
          std::size_t q[4] = {c[t[0]], c[t[1]], c[t[2]], c[t[3]]};
          const gp_XYZ a = xyz(nodes[q[0]]);
          // Six times the signed volume. For corners 0, 1, 2, 6 of a unit cube it is ((1,0,0) ^
          // (1,1,0)) * (1,1,1) = 1, so the order is kept.
          const double v = ((xyz(nodes[q[1]]) - a) ^ (xyz(nodes[q[2]]) - a)) * (xyz(nodes[q[3]]) - a);
          if (v < 0) std::swap(q[1], q[2]);  // VTK's order: positive volume
          const vtkIdType ids[4] = {vtkIdType(q[0]), vtkIdType(q[1]), vtkIdType(q[2]), vtkIdType(q[3])};
          grid->InsertNextCell(VTK_TETRA, 4, ids);
          // The data mesh's order is VTK's mirror.
          volumes.push_back(mesh.add_volume(nodes[q[0]], nodes[q[2]], nodes[q[1]], nodes[q[3]]));
        }
      }

  // The boundary, two triangles per cube face, normals outward.
  vtkNew<vtkCellArray> vtris;
  // faces, tris and vtris grow together, one entry per triangle. tris keeps the node indices for
  // sampling, the brute-force distances and the winding sum.
  std::vector<const KMDataMeshElem*> faces;
  std::vector<std::array<std::size_t, 3>> tris;
  // Corners must come counterclockwise as seen from outside. The cut runs from a to c, the same
  // line the tetrahedra use on that cube face, so every triangle is also a face of a tetrahedron.
  auto quad = [&](std::size_t a, std::size_t b, std::size_t c, std::size_t d) {
    for (const std::array<std::size_t, 3>& t : {std::array<std::size_t, 3>{a, b, c}, std::array<std::size_t, 3>{a, c, d}}) {
      tris.push_back(t);
      faces.push_back(mesh.add_face(nodes[t[0]], nodes[t[1]], nodes[t[2]]));
      const vtkIdType ids[3] = {vtkIdType(t[0]), vtkIdType(t[1]), vtkIdType(t[2])};
      vtris->InsertNextCell(3, ids);
    }
  };
  // All six sides must be wound the same way round, or their parts would cancel in the winding sum
  // that decides inside from outside.
  for (int a = 0; a < n; ++a)
    for (int b = 0; b < n; ++b) {
      quad(at(a, b, 0), at(a, b + 1, 0), at(a + 1, b + 1, 0), at(a + 1, b, 0));  // z = 0, -z
      quad(at(a, b, n), at(a + 1, b, n), at(a + 1, b + 1, n), at(a, b + 1, n));  // z = 1, +z
      quad(at(a, 0, b), at(a + 1, 0, b), at(a + 1, 0, b + 1), at(a, 0, b + 1));  // y = 0, -y
      quad(at(a, n, b), at(a, n, b + 1), at(a + 1, n, b + 1), at(a + 1, n, b));  // y = 1, +y
      quad(at(0, a, b), at(0, a, b + 1), at(0, a + 1, b + 1), at(0, a + 1, b));  // x = 0, -x
      quad(at(n, a, b), at(n, a + 1, b), at(n, a + 1, b + 1), at(n, a, b + 1));  // x = 1, +x
    }
  vtkNew<vtkPolyData> surface;
  surface->SetPoints(vpoints);
  surface->SetPolys(vtris);
  std::printf("mesh: %zu nodes, %zu tetrahedra, %zu boundary triangles; %zu queries, brute force on %zu\n",
              nodes.size(), volumes.size(), faces.size(), queries, bruteCount);

  // Queries in and around the box, a third near the fine corner, a tenth on the boundary.
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<gp_Pnt> pts;
  pts.reserve(queries);
  for (std::size_t k = 0; k < queries; ++k) {
    // The kinds are interleaved by k, so the brute-forced start of pts has the same mix as the
    // whole: of 1,000 points, 600 are spread wide, 300 lie near the fine corner and 100 on the
    // boundary.
    const int kind = int(k % 10);
    if (kind < 6) {
      pts.emplace_back(-0.2 + 1.4 * u(rng), -0.2 + 1.4 * u(rng), -0.2 + 1.4 * u(rng));
    } else if (kind < 9) {
      pts.emplace_back(-0.002 + 0.01 * u(rng), -0.002 + 0.01 * u(rng), -0.002 + 0.01 * u(rng));
    } else {
      // Triangles are drawn with equal chance whatever their area, so small ones get as many
      // points as large ones.
      const auto& t = tris[rng() % tris.size()];
      double a = u(rng), b = u(rng);
      // Folds the unit square onto the triangle so that no weight is negative: a = 0.7, b = 0.6
      // become 0.3 and 0.4, leaving 0.3 for the first corner.
      if (a + b > 1) a = 1 - a, b = 1 - b;
      pts.emplace_back(xyz(nodes[t[0]]) * (1 - a - b) + xyz(nodes[t[1]]) * a + xyz(nodes[t[2]]) * b);
    }
  }

  // ---- Nearest node.
  {
    // The clock starts before the seeker is made, as it does before each VTK locator is built, so
    // that both sides pay for their setup.
    Clock::time_point t0 = Clock::now();
    std::unique_ptr<KMESHNodeSeeker> seeker(MS::GetNodeSeeker(mesh));
    std::vector<double> ours(queries);
    // Distances are kept rather than nodes, since two nodes may be equally near and either is a
    // right answer.
    for (std::size_t k = 0; k < queries; ++k) ours[k] = (xyz(seeker->seek_closest_to(pts[k])) - pts[k].XYZ()).Modulus();
    const double tOurs = seconds(t0);

    vtkNew<vtkPolyData> cloud;
    cloud->SetPoints(vpoints);
    std::vector<double> stat(queries), kd(queries);
    t0 = Clock::now();
    vtkNew<vtkStaticPointLocator> sl;
    sl->SetDataSet(cloud);
    sl->BuildLocator();
    for (std::size_t k = 0; k < queries; ++k) {
      double x[3] = {pts[k].X(), pts[k].Y(), pts[k].Z()};
      const vtkIdType id = sl->FindClosestPoint(x);
      stat[k] = (xyz(nodes[std::size_t(id)]) - pts[k].XYZ()).Modulus();
    }
    const double tStatic = seconds(t0);
    t0 = Clock::now();
    vtkNew<vtkKdTreePointLocator> kl;
    kl->SetDataSet(cloud);
    kl->BuildLocator();
    for (std::size_t k = 0; k < queries; ++k) {
      double x[3] = {pts[k].X(), pts[k].Y(), pts[k].Z()};
      const vtkIdType id = kl->FindClosestPoint(x);
      kd[k] = (xyz(nodes[std::size_t(id)]) - pts[k].XYZ()).Modulus();
    }
    const double tKd = seconds(t0);
    long agreeS = 0, agreeK = 0;
    for (std::size_t k = 0; k < queries; ++k) agreeS += sameDistance(ours[k], stat[k]), agreeK += sameDistance(ours[k], kd[k]);
    for (std::size_t k = 0; k < bruteCount; ++k) {
      double best = std::numeric_limits<double>::infinity();
      // Squared distances are enough to find the minimum; the root is taken once, for the
      // comparison.
      for (const KMDataMeshNode* nd : nodes) best = std::min(best, (xyz(nd) - pts[k].XYZ()).SquareModulus());
      check(sameDistance(ours[k], std::sqrt(best)), "nearest node", k);
    }
    rows.push_back({"nearest node", tOurs, tStatic, "vtkStaticPointLocator", agreeS, long(queries)});
    rows.push_back({"nearest node", tOurs, tKd, "vtkKdTreePointLocator", agreeK, long(queries)});
  }

  // Serves the brute-force loops only and is filled outside every timed stretch.
  std::vector<Box> tetBoxes(volumes.size());
  for (std::size_t i = 0; i < volumes.size(); ++i) tetBoxes[i] = boxOf(volumes[i], 4);

  // ---- Volumes at a point.
  {
    Clock::time_point t0 = Clock::now();
    KMESH_ElementSearcherImpl searcher(mesh, KMDataElemIteratorPtr());
    std::vector<std::vector<const KMDataMeshElem*>> ours(queries);
    for (std::size_t k = 0; k < queries; ++k) searcher.seek_elem_by_point(pts[k], KMDataElem_Volume, ours[k]);
    const double tOurs = seconds(t0);
    // The searcher's own tolerance is used for VTK and for brute force too, so that all three
    // judge the same band.
    const double tol = searcher.getTolerance();

    t0 = Clock::now();
    vtkNew<vtkStaticCellLocator> cl;
    cl->SetDataSet(grid);
    cl->BuildLocator();
    vtkNew<vtkGenericCell> cell;
    std::vector<vtkIdType> found(queries);
    for (std::size_t k = 0; k < queries; ++k) {
      double x[3] = {pts[k].X(), pts[k].Y(), pts[k].Z()}, pc[3], w[8];
      // FindCell takes the squared tolerance and returns a negative id when no cell holds the
      // point.
      found[k] = cl->FindCell(x, tol * tol, cell, pc, w);
    }
    const double tPeer = seconds(t0);
    // VTK's cell holds the point (its id is ours less one) when ours finds any; VTK finds
    // none only where ours finds none or finds the point within its tolerance of a cell.
    long agree = 0;
    for (std::size_t k = 0; k < queries; ++k) {
      bool ok;
      if (found[k] < 0) {
        ok = ours[k].empty();
        // An empty list agrees at once. Otherwise VTK's miss is accepted only if one of our
        // volumes lies at a distance above zero, that is, was found through the tolerance.
        for (const KMDataMeshElem* e : ours[k]) ok = ok || MS::get_distance(e, pts[k]) > 0;
      } else {
        // A point on a shared face, edge or node belongs to several volumes and VTK names just
        // one, so it is enough that ours contains it.
        ok = std::any_of(ours[k].begin(), ours[k].end(),
                         [&](const KMDataMeshElem* e) { return e == volumes[std::size_t(found[k])]; });
        ok = ok || MS::get_distance(volumes[std::size_t(found[k])], pts[k]) > 0;  // VTK's band
      }
      agree += ok;
    }
    for (std::size_t k = 0; k < bruteCount; ++k) {
      std::vector<const KMDataMeshElem*> brute;
      // The box test is a cheap filter, a thousand times looser than the tolerance, so
      // is_point_outside makes the decision. The vectors are compared whole: our search must
      // return the same volumes in the order they were added.
      for (std::size_t i = 0; i < volumes.size(); ++i)
        if (tetBoxes[i].distance(pts[k].XYZ()) <= 1e3 * tol && !MS::is_point_outside(volumes[i], pts[k], tol))
          brute.push_back(volumes[i]);
      check(brute == ours[k], "volumes at a point", k);
    }
    rows.push_back({"volumes at a point", tOurs, tPeer, "vtkStaticCellLocator", agree, long(queries)});

    // ---- Closest volume, on the same locators.
    t0 = Clock::now();
    std::vector<const KMDataMeshElem*> closest(queries);
    // The searcher and cl were set up above, so neither time here includes their construction.
    for (std::size_t k = 0; k < queries; ++k) closest[k] = searcher.seek_closest_to(pts[k], KMDataElem_Volume);
    const double tOursC = seconds(t0);
    std::vector<double> peer(queries);
    t0 = Clock::now();
    for (std::size_t k = 0; k < queries; ++k) {
      double x[3] = {pts[k].X(), pts[k].Y(), pts[k].Z()}, c[3], d2 = 0;
      vtkIdType id = -1;
      int sub = 0;
      cl->FindClosestPoint(x, c, cell, id, sub, d2);
      // FindClosestPoint gives the squared distance.
      peer[k] = std::sqrt(d2);
    }
    const double tPeerC = seconds(t0);
    agree = 0;
    for (std::size_t k = 0; k < queries; ++k) {
      const double d = MS::get_distance(closest[k], pts[k]);
      // The longest edge turns VTK's parametric slack into a length: with an edge of 0.2, a zero
      // from VTK is accepted while our distance is at most 2.02e-4.
      double size = 0;
      for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
          size = std::max(size, (xyz(closest[k]->get_mesh_node(a)) - xyz(closest[k]->get_mesh_node(b))).Modulus());
      // VTK takes a point within a thousandth of the parametric range as inside (0).
      agree += std::fabs(d - peer[k]) <= 1e-9 || (peer[k] == 0.0 && d <= 1.01e-3 * size);
    }
    for (std::size_t k = 0; k < bruteCount; ++k) {
      // Every volume but those whose box is farther than our answer (none of them is nearer).
      const double ours1 = MS::get_distance(closest[k], pts[k]);
      std::vector<std::pair<double, const KMDataMeshElem*>> ds;
      for (std::size_t i = 0; i < volumes.size(); ++i) {
        // A box is never farther than its tetrahedron, so skipped volumes cannot beat our answer.
        // If our answer were too far, the nearer volumes would pass this filter and show it; the
        // 1e-9 keeps ties in despite rounding.
        if (tetBoxes[i].distance(pts[k].XYZ()) > ours1 + 1e-9) continue;
        gp_XYZ q[4];
        for (int j = 0; j < 4; ++j) q[j] = xyz(volumes[i]->get_mesh_node(j));
        ds.emplace_back(tetDistance(pts[k].XYZ(), q), volumes[i]);
      }
      const KMDataMeshElem* brute = pickNearest(ds, pts[k].XYZ());
      gp_XYZ q[4];
      for (int j = 0; j < 4; ++j) q[j] = xyz(closest[k]->get_mesh_node(j));
      // Computed without MS::get_distance, so that an error in that function shows as well as an
      // error in the search.
      const double independent = tetDistance(pts[k].XYZ(), q);
      double bruteDistance = -1;
      for (const auto& [d, e] : ds)
        if (e == brute) bruteDistance = d;
      // Our distance must match the independent one, and our volume must be the one brute force
      // picked or be equally near.
      check(brute && (sameDistance(ours1, independent) || std::fabs(ours1 - independent) < 1e-15) &&
                (brute == closest[k] || sameDistance(independent, bruteDistance)),
            "closest volume", k);
    }
    rows.push_back({"closest volume", tOursC, tPeerC, "vtkStaticCellLocator", agree, long(queries)});
  }

  // ---- Closest boundary face and point classification.
  {
    Clock::time_point t0 = Clock::now();
    // A new searcher, so that the face search pays for its own setup and takes nothing over from
    // the volume queries.
    KMESH_ElementSearcherImpl searcher(mesh, KMDataElemIteratorPtr());
    std::vector<const KMDataMeshElem*> closest(queries);
    for (std::size_t k = 0; k < queries; ++k) closest[k] = searcher.seek_closest_to(pts[k], KMDataElem_Face);
    const double tOurs = seconds(t0);
    std::vector<double> ours(queries);
    for (std::size_t k = 0; k < queries; ++k) ours[k] = MS::get_distance(closest[k], pts[k]);
    t0 = Clock::now();
    vtkNew<vtkStaticCellLocator> fl;
    fl->SetDataSet(surface);
    fl->BuildLocator();
    vtkNew<vtkGenericCell> cell;
    std::vector<double> peer(queries);
    for (std::size_t k = 0; k < queries; ++k) {
      double x[3] = {pts[k].X(), pts[k].Y(), pts[k].Z()}, c[3], d2 = 0;
      vtkIdType id = -1;
      int sub = 0;
      fl->FindClosestPoint(x, c, cell, id, sub, d2);
      peer[k] = std::sqrt(d2);
    }
    const double tPeer = seconds(t0);
    long agree = 0;
    for (std::size_t k = 0; k < queries; ++k) agree += std::fabs(ours[k] - peer[k]) <= 1e-9;
    for (std::size_t k = 0; k < bruteCount; ++k) {
      std::vector<std::pair<double, const KMDataMeshElem*>> ds;
      // No box filter here: with n = 55 there are only 36,300 triangles, few enough to measure
      // them all.
      for (std::size_t i = 0; i < tris.size(); ++i)
        ds.emplace_back(triangleDistance(pts[k].XYZ(), xyz(nodes[tris[i][0]]), xyz(nodes[tris[i][1]]), xyz(nodes[tris[i][2]])),
                        faces[i]);
      const KMDataMeshElem* brute = pickNearest(ds, pts[k].XYZ());
      const double independent = triangleDistance(pts[k].XYZ(), xyz(closest[k]->get_mesh_node(0)),
                                                  xyz(closest[k]->get_mesh_node(1)), xyz(closest[k]->get_mesh_node(2)));
      check(sameDistance(ours[k], independent) && (brute == closest[k] || sameDistance(ours[k], MS::get_distance(brute, pts[k]))),
            "closest face", k);
    }
    rows.push_back({"closest face", tOurs, tPeer, "vtkStaticCellLocator", agree, long(queries)});

    t0 = Clock::now();
    std::vector<int> status(queries);
    // The checks below read 0 as inside, 1 as outside and 2 as on the boundary. The searcher is
    // the one already used for the faces.
    for (std::size_t k = 0; k < queries; ++k) status[k] = searcher.get_point_status(pts[k]);
    const double tStatus = seconds(t0);
    t0 = Clock::now();
    vtkNew<vtkSelectEnclosedPoints> sel;
    sel->SetTolerance(1e-9);
    // Initialize must come before the first IsInsideSurface, and Complete after the last one, as
    // it releases what Initialize set up.
    sel->Initialize(surface);
    std::vector<int> inside(queries);
    for (std::size_t k = 0; k < queries; ++k) {
      double x[3] = {pts[k].X(), pts[k].Y(), pts[k].Z()};
      inside[k] = sel->IsInsideSurface(x);
    }
    sel->Complete();
    const double tSel = seconds(t0);
    // Compared off a band of 1e-6 around the surface (the distance VTK's locator gives).
    long compared = 0;
    agree = 0;
    for (std::size_t k = 0; k < queries; ++k) {
      // Points drawn on the boundary fall out here, which is why compared is below the number of
      // queries.
      if (peer[k] <= 1e-6) continue;
      ++compared;
      // The second test is needed: a status of 2 with inside 0 makes both sides of the equality
      // false, so it would otherwise count as agreement.
      agree += (status[k] == 0) == (inside[k] == 1) && status[k] <= 1;
    }
    for (std::size_t k = 0; k < bruteCount; ++k) {
      double w = 0;
      // Sums the parts of all boundary triangles. Only the size of the sum is used below, with 0.5
      // dividing inside from outside, so the overall sign of the orientation does not matter.
      for (const auto& t : tris) w += windingPart(pts[k].XYZ(), xyz(nodes[t[0]]), xyz(nodes[t[1]]), xyz(nodes[t[2]]));
      if (ours[k] <= 1e-6) {  // the band: on the boundary when within the tolerance
        // Between the tolerance and 1e-6 nothing is checked, since the point is too near the
        // surface for the winding sum to settle it.
        if (ours[k] <= searcher.getTolerance()) check(status[k] == 2, "point status on the boundary", k);
        continue;
      }
      check(status[k] == (std::fabs(w) > 0.5 ? 0 : 1), "point status", k);
    }
    rows.push_back({"point status", tStatus, tSel, "vtkSelectEnclosedPoints", agree, compared});
  }

  std::printf("\n%-20s %10s %10s  %-24s %7s  %s\n", "query", "ours (s)", "peer (s)", "peer", "ratio", "answers agree");
  // A ratio below 1 means that ours was faster: 0.5 s against 1 s prints 0.50.
  for (const Row& r : rows)
    std::printf("%-20s %10.3f %10.3f  %-24s %7.2f  %ld / %ld\n", r.kind, r.ours, r.peer, r.peerName,
                r.ours / r.peer, r.agree, r.compared);
  std::printf("(times include building the trees; ratio = ours / peer)\n");
  std::printf("brute force on %zu points: %s\n", bruteCount,
              bruteFailures ? (std::to_string(bruteFailures) + " differences").c_str() : "every answer equal");
  return bruteFailures ? 1 : 0;
}
