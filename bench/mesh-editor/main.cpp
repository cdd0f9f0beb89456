// The mesh editor beside its peers, each pair on the same input in one run:
//  - merging the coincident nodes of a triangle soup (every triangle with nodes of its own)
//    against vtkCleanPolyData and gmsh's removeDuplicateNodes;
//  - converting tetrahedra to quadratic against gmsh's setOrder(2);
//  - extruding a grid of quadrangles with node reuse against the same extrusion without it.
//
//   mesh-editor [triangles] [tetrahedra] [quadrangles]   (defaults 1000000 1000000 250000)
//
// The exit status is 1 when a pair's results differ (nodes left, nodes made, volumes made).

#include <gmsh.h>
#include <vtkCellArray.h>
#include <vtkCleanPolyData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHCreator.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KMESHMeshEditor.h"

using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// The static counter gives each mesh of the process its own id, 900001 first. The caller owns the
// mesh, and the data mesh pointer taken from it must not be used after it is gone.
std::unique_ptr<KMESHMesh> newMesh() {
  static int id = 900000;
  return std::unique_ptr<KMESHMesh>(KMESHCreator::get()->generate_mesh(++id, 0, true));
}

// A gmsh model of one discrete entity of dimension `dim` holding the points as nodes 1, 2, ...
std::vector<std::size_t> gmshModel(const char* name, int dim, const std::vector<std::array<double, 3>>& points) {
  // The added model becomes the current one, on which the later gmsh calls of the caller act; the
  // caller ends with model::remove() to drop it.
  gmsh::model::add(name);
  gmsh::model::addDiscreteEntity(dim, 1);
  std::vector<std::size_t> tags(points.size());
  std::vector<double> coords;
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Node tags start at 1, so point i has tag i + 1; callers that build elements from point
    // indices must add the same 1.
    tags[i] = i + 1;
    coords.insert(coords.end(), points[i].begin(), points[i].end());
  }
  gmsh::model::mesh::addNodes(dim, 1, tags, coords);
  return tags;
}

// Builds an n by n grid of unit squares, two triangles each, in which no triangle shares a node
// with another. The default 1000000 gives n = 707, hence 999,698 triangles on 2,999,094 points,
// which must merge into 708 x 708 = 501,264 nodes.
bool merging(long wanted) {
  const int n = std::max(2, int(std::sqrt(double(wanted) / 2)));
  std::vector<std::array<double, 3>> points;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const double x[4] = {double(i), double(i + 1), double(i + 1), double(i)};
      const double y[4] = {double(j), double(j), double(j + 1), double(j + 1)};
      // Both triangles use the diagonal from corner 0 to corner 2, so each square adds six points.
      // A grid point inside the soup therefore exists six times: twice as corner 0, twice as
      // corner 2 and once each as corners 1 and 3.
      for (int t : {0, 1, 2, 0, 2, 3}) points.push_back({x[t], y[t], 0.0});
    }
  const std::size_t triangles = points.size() / 3;

  std::unique_ptr<KMESHMesh> mesh = newMesh();
  KMESHDataMesh* dm = mesh->get_data_mesh();
  std::vector<const KMDataMeshNode*> nodes;
  for (const auto& p : points) nodes.push_back(dm->add_node(p[0], p[1], p[2]));
  for (std::size_t t = 0; t < triangles; ++t) dm->add_face(nodes[3 * t], nodes[3 * t + 1], nodes[3 * t + 2]);
  KMESHMeshEditor editor(mesh.get());
  auto start = Clock::now();
  TIDSortedNodeSet all;
  KMESHMeshEditor::TListOfListOfNodes groups;
  editor.look_for_coincided_nodes(all, 1e-6, groups);
  // A lap on the same clock: the total read after the merge includes the search, and the printout
  // gets the merge time by subtraction.
  const double search = seconds(start);
  editor.combine_nodes(groups);
  const double ours = seconds(start);
  const int ourNodes = dm->get_number_of_nodes();

  vtkNew<vtkPoints> vp;
  // vtkPoints stores floats by default; the type is set before the first point goes in.
  vp->SetDataTypeToDouble();
  vtkNew<vtkCellArray> cells;
  for (const auto& p : points) vp->InsertNextPoint(p[0], p[1], p[2]);
  for (std::size_t t = 0; t < triangles; ++t) {
    const vtkIdType c[3] = {vtkIdType(3 * t), vtkIdType(3 * t + 1), vtkIdType(3 * t + 2)};
    cells->InsertNextCell(3, c);
  }
  vtkNew<vtkPolyData> poly;
  poly->SetPoints(vp);
  poly->SetPolys(cells);
  vtkNew<vtkCleanPolyData> clean;
  clean->SetInputData(poly);
  // Otherwise the filter takes its tolerance as a fraction of the bounding box diagonal, and the
  // 1e-6 below would not be a length.
  clean->ToleranceIsAbsoluteOn();
  clean->SetAbsoluteTolerance(1e-6);
  start = Clock::now();
  // A VTK filter does its work on Update, not when its input is set, so the timer around this call
  // covers the cleaning.
  clean->Update();
  const double vtk = seconds(start);

  const std::vector<std::size_t> tags = gmshModel("soup", 2, points);
  std::vector<std::size_t> et(triangles);
  for (std::size_t t = 0; t < triangles; ++t) et[t] = t + 1;
  // Type 2 is the three-node triangle. The points were stored three to a triangle, so the node
  // tags in their order already are the connectivity.
  gmsh::model::mesh::addElementsByType(1, 2, et, tags);
  gmsh::option::setNumber("Geometry.Tolerance", 1e-6);
  start = Clock::now();
  gmsh::model::mesh::removeDuplicateNodes();
  const double gm = seconds(start);
  std::vector<std::size_t> left;
  std::vector<double> lc, lp;
  gmsh::model::mesh::getNodes(left, lc, lp);
  gmsh::model::remove();

  std::printf("node merging of %zu triangles: ours %.3f s (search %.3f s, %zu groups; merge %.3f s; %d nodes), vtkCleanPolyData %.3f s (%lld points), "
              "gmsh %.3f s (%zu nodes); ratio to VTK %.2f, to gmsh %.2f\n",
              triangles, ours, search, groups.size(), ours - search, ourNodes, vtk, (long long)clean->GetOutput()->GetNumberOfPoints(), gm, left.size(),
              ours / vtk, ours / gm);
  // A full merge leaves one node per grid point. All three results are held to this count, so
  // three equal but wrong counts would still fail.
  const long long grid = (long long)(n + 1) * (n + 1);
  return ourNodes == grid && clean->GetOutput()->GetNumberOfPoints() == grid && (long long)left.size() == grid;
}

// A structured block of cubes, each split into six tetrahedra (data mesh order and gmsh order).
void tetBlock(long wanted, std::vector<std::array<double, 3>>& pts, std::vector<std::array<int, 4>>& tets) {
  // Six tetrahedra per cube: for 1000000 the cube root of 166,667 is cut to n = 55, which gives
  // 998,250 tetrahedra on 56 x 56 x 56 = 175,616 points. A small request still gets one cube.
  const int n = std::max(1, int(std::cbrt(double(wanted) / 6)));
  // Index of a grid point with i running fastest, the order in which the loops below push the
  // points; with n = 2, at(1, 2, 0) is (0 * 3 + 2) * 3 + 1 = 7.
  auto at = [n](int i, int j, int k) { return (k * (n + 1) + j) * (n + 1) + i; };
  for (int k = 0; k <= n; ++k)
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) pts.push_back({double(i), double(j), double(k)});
  // All six share the cube's diagonal from corner 0 to corner 7. Opposite faces are cut along
  // parallel diagonals (0-6 and 1-7, for instance), so neighbouring cubes agree on their common
  // face and the mesh is conforming.
  static const int split[6][4] = {{0, 1, 3, 7}, {0, 3, 2, 7}, {0, 2, 6, 7}, {0, 6, 4, 7}, {0, 4, 5, 7}, {0, 5, 1, 7}};
  for (int k = 0; k < n; ++k)
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) {
        int c[8];
        // The bits of b are the offsets in x, y and z: corner 5 is binary 101, so it lies at (i +
        // 1, j, k + 1).
        for (int b = 0; b < 8; ++b) c[b] = at(i + (b & 1), j + ((b >> 1) & 1), k + ((b >> 2) & 1));
        for (const auto& s : split) tets.push_back({c[s[0]], c[s[1]], c[s[2]], c[s[3]]});
      }
}

// Both sides get the same points and tetrahedra, built outside the timed part. With one new node
// on each distinct edge, a single cube goes from 8 nodes to 27: it has 12 cube edges, 6 face
// diagonals and 1 inner diagonal.
bool quadratic(long wanted) {
  std::vector<std::array<double, 3>> pts;
  std::vector<std::array<int, 4>> tets;
  tetBlock(wanted, pts, tets);
  std::unique_ptr<KMESHMesh> mesh = newMesh();
  KMESHDataMesh* dm = mesh->get_data_mesh();
  std::vector<const KMDataMeshNode*> nodes;
  for (const auto& p : pts) nodes.push_back(dm->add_node(p[0], p[1], p[2]));
  // The second and third corners are swapped, which reverses the orientation relative to the list
  // that gmsh receives unchanged below.
  for (const auto& t : tets) dm->add_volume(nodes[std::size_t(t[0])], nodes[std::size_t(t[2])], nodes[std::size_t(t[1])], nodes[std::size_t(t[3])]);
  KMESHMeshEditor editor(mesh.get());
  auto start = Clock::now();
  editor.ConvertToQuadratic(true, false);
  const double ours = seconds(start);
  const int ourNodes = dm->get_number_of_nodes();

  gmshModel("block", 3, pts);
  std::vector<std::size_t> et(tets.size()), en;
  for (std::size_t t = 0; t < tets.size(); ++t) {
    et[t] = t + 1;
    for (int c : tets[t]) en.push_back(std::size_t(c) + 1);
  }
  gmsh::model::mesh::addElementsByType(1, 4, et, en);
  start = Clock::now();
  gmsh::model::mesh::setOrder(2);
  const double gm = seconds(start);
  std::vector<std::size_t> left;
  std::vector<double> lc, lp;
  gmsh::model::mesh::getNodes(left, lc, lp);
  gmsh::model::remove();
  std::printf("quadratic conversion of %zu tetrahedra: ours %.3f s (%d nodes), gmsh setOrder(2) %.3f s (%zu nodes); "
              "ratio %.2f\n",
              tets.size(), ours, ourNodes, gm, left.size(), ours / gm);
  // Equal counts alone would also hold if neither side had converted anything, hence the first
  // condition that nodes were added.
  return ourNodes > int(pts.size()) && std::size_t(ourNodes) == left.size();
}

// Index 0 of the arrays is the pass without node reuse, index 1 the pass with it. The default
// 250000 gives n = 500, so each pass should make 2 x 250,000 = 500,000 volumes.
bool extrusion(long wanted) {
  const int n = std::max(2, int(std::sqrt(double(wanted))));
  double times[2] = {0, 0};
  int made[2] = {0, 0};
  for (int reuse = 0; reuse < 2; ++reuse) {
    // The extrusion adds to the mesh it works on, so each pass builds its own grid; the second
    // would otherwise start with the volumes of the first.
    std::unique_ptr<KMESHMesh> mesh = newMesh();
    KMESHDataMesh* dm = mesh->get_data_mesh();
    std::vector<const KMDataMeshNode*> g;
    for (int j = 0; j <= n; ++j)
      for (int i = 0; i <= n; ++i) g.push_back(dm->add_node(i, j, 0));
    TIDSortedElemSet faces;
    auto at = [&](int i, int j) { return g[std::size_t(j * (n + 1) + i)]; };
    for (int j = 0; j < n; ++j)
      for (int i = 0; i < n; ++i) faces.insert(dm->add_face(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)));
    KMESHMeshEditor editor(mesh.get());
    KMESHMeshEditor::TElemOfElemListMap result;
    const auto start = Clock::now();
    editor.create_elements_by_extrusion(faces, gp_Vec(0, 0, 1), 2, result, false,
                                        reuse ? KMESHMeshEditor::EXTRUSION_FLAG_SEW : 0, 1e-6);
    times[reuse] = seconds(start);
    made[reuse] = dm->get_volumes_count();
  }
  std::printf("extrusion of %d quadrangles in 2 steps: with node reuse %.3f s, without %.3f s (%d and %d volumes); "
              "ratio %.2f\n",
              n * n, times[1], times[0], made[1], made[0], times[1] / times[0]);
  // The pass without reuse is held to the expected count, two volumes per quadrangle, and the
  // other pass to the same number.
  return made[0] == 2 * n * n && made[1] == made[0];
}

}  // namespace

int main(int argc, char** argv) {
  const long triangles = argc > 1 ? std::atol(argv[1]) : 1000000;
  const long tetrahedra = argc > 2 ? std::atol(argv[2]) : 1000000;
  const long quadrangles = argc > 3 ? std::atol(argv[3]) : 250000;
  // The last argument keeps gmsh from reading its configuration files, so a user's settings do not
  // alter the comparison. One session serves all three parts.
  gmsh::initialize(0, nullptr, false);
  gmsh::option::setNumber("General.Verbosity", 2);
  gmsh::option::setNumber("General.NumThreads", 1);
  // Each result is stored before any is tested, so a part that fails does not keep the later ones
  // from running and printing.
  const bool merged = merging(triangles);
  const bool converted = quadratic(tetrahedra);
  const bool extruded = extrusion(quadrangles);
  gmsh::finalize();
  if (!merged || !converted || !extruded) {
    std::printf("results differ (%s%s%s): those ratios do not count\n", merged ? "" : " node merging",
                converted ? "" : " quadratic conversion", extruded ? "" : " extrusion");
    return 1;
  }
  return 0;
}
