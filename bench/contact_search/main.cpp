// Contact search between two facing plates of 100 x 100 quadrilaterals, overlapping but for their first rows:
// the search (surface and cell boxes, first contacting cell pair) against a brute force
// over all cell pairs without boxes, with the same triangle test. Both must agree.

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BoundingBox.h"
#include "ContactSearch.h"
#include "ContactSurface.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshComponents.h"
#include "Shape2MeshAssembly.h"
#include "Shape2MeshRegion.h"

using namespace kvMsh;

namespace {

// A plate of n x n quadrilaterals in z = z0 over [0, 1] x [y0, y0 + 1], facing +z or -z.
KorvanMesh* plate(unsigned int id, int n, double y0, double z0, bool up,
                  std::vector<unsigned int>& faceIds) {
  auto* part = new KorvanMesh();
  part->setPartInfo(id, 1, "Plate" + std::to_string(id), "steel");
  part->topoType = MeshTopoSolid;
  KMESHDataMesh* dm = part->kmesh->get_data_mesh();
  auto node = [n](int i, int j) { return j * (n + 1) + i + 1; };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      dm->add_node_and_id(double(i) / n, y0 + double(j) / n, z0, node(i, j));
  int next = 1;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      if (up)
        dm->add_face_and_id(node(i, j), node(i + 1, j), node(i + 1, j + 1), node(i, j + 1), next);
      else
        dm->add_face_and_id(node(i, j), node(i, j + 1), node(i + 1, j + 1), node(i + 1, j), next);
      faceIds.push_back(unsigned(next++));
    }
  return part;
}

}  // namespace

int main() {
  const int n = 100;
  const double distance = 0.01, angle = 10.0;
  MeshComponents components;
  Shape2MeshAssembly assembly(3, 1, "vtu", false);
  std::vector<unsigned int> ids{1, 2};
  for (unsigned int id : ids) {
    std::vector<unsigned int> faces;
    components.add_smesh(id, id == 1 ? plate(1, n, 0.0, 0.0, true, faces)
                                     : plate(2, n, 0.05, 0.005, false, faces));
    auto* region = new Shape2MeshRegion(id, "Plate", {}, kvCAE::ParticleByNone);
    region->topoType = MeshTopoSolid;
    region->addShape2MeshData(kvShapeFace, 1, 1, faces);
    assembly.AddRegion(id, region);
  }
  components.setS2mAssembly(assembly);
  components.createDisplayFEMeshes(ids);

  ContactSearch search(ids, {"A", "B"}, &components);
  auto t0 = std::chrono::steady_clock::now();
  const std::size_t found = search.FindContactPairs(distance, angle, true).size();
  auto t1 = std::chrono::steady_clock::now();

  // Brute force: every cell pair of the two surfaces in the same order, no boxes, until the
  // first contact.
  std::vector<ContactSurface*> surfaces = search.GetAllContactSurfaces(distance);
  const double radians = angle * 3.141592653589793 / 180.0;
  bool contact = false;
  auto t2 = std::chrono::steady_clock::now();
  for (unsigned int a : surfaces[0]->cellIds) {
    const auto ta = search.cellTriangles(*surfaces[0], a, distance);
    for (unsigned int b : surfaces[1]->cellIds) {
      for (const auto& x : ta)
        for (const auto& y : search.cellTriangles(*surfaces[1], b, distance))
          if (search.CheckTriangleToTriangleDistance(x, y, distance, radians, true)) contact = true;
      if (contact) break;
    }
    if (contact) break;
  }
  auto t3 = std::chrono::steady_clock::now();
  for (ContactSurface* s : surfaces) delete s;

  const double ours = std::chrono::duration<double>(t1 - t0).count();
  const double brute = std::chrono::duration<double>(t3 - t2).count();
  std::printf("contact search, two plates of %d x %d quadrilaterals\n", n, n);
  std::printf("  search:      %.4f s, %zu item(s)\n", ours, found);
  std::printf("  brute force: %.4f s, contact %s\n", brute, contact ? "yes" : "no");
  std::printf("  ratio brute force / search: %.1f\n", ours > 0 ? brute / ours : 0.0);
  return (found == 1) == contact ? 0 : 1;
}
