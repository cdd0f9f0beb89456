// The standard mesher on a cylinder of about a million tetrahedra (BREP read by the CAD
// import, meshed by the gmsh library, copied into the mesh database) beside gmsh itself
// opening the same BREP file and meshing it with the same options, both at one thread. The
// ratio counts only when both make the same number of tetrahedra (the exit status is 1 else).
//
//   mesher_vs_gmsh [tetrahedra]     (default 1000000)

#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepTools.hxx>
#include <gmsh.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "KMESHCreator.h"
#include "KMESHMesh.h"
#include "MeshInputEntry.h"
#include "MesherStandard.h"

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}
}  // namespace

int main(int argc, char** argv) {
  const double target = argc > 1 ? std::atof(argv[1]) : 1e6;
  if (!(target >= 1000)) {
    std::fprintf(stderr, "usage: mesher_vs_gmsh [tetrahedra >= 1000]\n");
    return 2;
  }
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("mesher_vs_gmsh_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const std::string brep = (folder / "cylinder.brep").string();
  const double r = 50, h = 100;
  BRepTools::Write(BRepPrimAPI_MakeCylinder(r, h).Shape(), brep.c_str());
  // About six tetrahedra per cube of the mesh size.
  const double size = std::cbrt(6.0 * M_PI * r * r * h / target);

  kvMsh::MeshHypSettings s;
  s.id = 1;
  s.topoType = kvMsh::MeshTopoSolid;
  s.shapeFile = "cylinder.brep";
  s.maxElemSize = size;
  s.optimize = true;
  const kvMsh::MeshInputEntry entry(&s);

  const auto ours = Clock::now();
  std::unique_ptr<KMESHMesh> mesh(KMESHCreator::get()->generate_mesh(1, 1, false));
  class kvMsh::MesherStandard mesher;
  const int result =
      mesher.meshEntry(1, folder.string(), false, 3, kvMsh::MeshFileVtu, 1, "", entry, mesh.get());
  const double oursSeconds = seconds(ours);
  if (result != 1) {
    std::fprintf(stderr, "the standard mesher failed (%d)\n", result);
    std::filesystem::remove_all(folder);
    return 1;
  }

  const auto peer = Clock::now();
  gmsh::initialize(0, nullptr, false);
  gmsh::option::setNumber("General.Verbosity", 2);
  gmsh::option::setNumber("General.NumThreads", 1);
  gmsh::open(brep);
  gmsh::option::setNumber("Mesh.MeshSizeMax", size);
  gmsh::option::setNumber("Mesh.MeshSizeFromCurvature", 1);
  gmsh::option::setNumber("Mesh.Optimize", 1);
  gmsh::option::setNumber("Mesh.RefineSteps", 5);
  gmsh::model::mesh::generate(3);
  std::vector<std::size_t> tags, nodes;
  gmsh::model::mesh::getElementsByType(4, tags, nodes);
  gmsh::finalize();
  const double peerSeconds = seconds(peer);

  std::filesystem::remove_all(folder);
  std::printf("tetrahedra: ours %d, gmsh %zu\n", mesh->get_tetras_count(), tags.size());
  if (mesh->get_tetras_count() <= 0 || std::size_t(mesh->get_tetras_count()) != tags.size()) {
    std::printf("the two meshes differ: no ratio (standard mesher %.2f s, gmsh %.2f s)\n", oursSeconds,
                peerSeconds);
    return 1;
  }
  std::printf("standard mesher %.2f s, gmsh %.2f s, ratio %.3f\n", oursSeconds, peerSeconds,
              oursSeconds / peerSeconds);
  return 0;
}
