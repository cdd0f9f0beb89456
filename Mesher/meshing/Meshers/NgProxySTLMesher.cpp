/*
 * Runs netgen's STL mesher on a triangle surface and copies the result into the data mesh of a
 * KMESHMesh. Both run_stl_mesh overloads build a netgen geometry, one from the kernel's facets and
 * the other from a file, and hand it to mesh_geometry. That method takes it through edges,
 * surface, optional volume, optional refinement and mid-nodes, in that order, then calls FillSMesh
 * and checks the copied tetrahedra. Failures come back as false, with the text, where there is
 * one, left in lastError. Criteria must be set before a run, and cancelling works through a flag
 * shared with NgProxyMesher.
 */
#include "NgProxySTLMesher.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <iostream>

#include "ExceptionHandler.h"
#include "KMDataFace.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "MeshCore/MeshKernel.h"
#include "NgLibWrapper.h"
#include "NgProxyCriteria.h"
#include "NgProxyMesher.h"
#include "TriangleMesh/MeshObject.h"

namespace nglib {
#define OCCGEOMETRY
#include <nglib.h>
}  // namespace nglib

namespace kvMsh {

// Both pairs are sorted before comparing, so (5,2) and (2,5) both become (2,5), neither is less,
// and an ordered map sees one key.
bool Link2::operator<(const Link2& o) const {
  const auto a = std::minmax(first, second), b = std::minmax(o.first, o.second);
  return a < b;
}

NgProxySTLMesher::NgProxySTLMesher(KMESHMesh* m, MeshCore::MeshKernel* k, bool volume)
    : kernel(k), mesh(m), isVolume(volume) {}

// The kernel stays null here, so only the overload taking a path can run; the other returns false
// at its first check.
NgProxySTLMesher::NgProxySTLMesher(KMESHMesh* m, bool volume) : mesh(m), isVolume(volume) {}

NgProxySTLMesher::~NgProxySTLMesher() = default;

// Only raises the flag. mesh_geometry polls it between netgen's stages, so a stage already under
// way runs to its end first.
void NgProxySTLMesher::terminate() { NgProxyMesher::terminateRequest().store(true); }

void NgProxySTLMesher::delete_temp_files() { NgProxyMesher::delete_temp_files(); }

std::string NgProxySTLMesher::outputPath(const std::string& name) const {
  return outputFolder.empty() ? name : outputFolder + "/" + name;
}

void* NgSTLFeature::ConvertToNgSTLGeometry(const MeshCore::MeshKernel* kernel) {
  if (!kernel) return nullptr;
  nglib::Ng_STL_Geometry* geometry = nglib::Ng_STL_NewGeometry();
  const auto& points = kernel->GetPointArray();
  for (const auto& facet : kernel->GetFacetArray()) {
    const auto& p0 = points[facet.pointIndices[0]];
    const auto& p1 = points[facet.pointIndices[1]];
    const auto& p2 = points[facet.pointIndices[2]];
    const float ux = p1.x - p0.x, uy = p1.y - p0.y, uz = p1.z - p0.z;
    const float vx = p2.x - p0.x, vy = p2.y - p0.y, vz = p2.z - p0.z;
    double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A facet without area has a zero cross product; it keeps a zero normal instead of being
    // divided by zero, and is still added. For corners (0,0,0), (2,0,0), (0,3,0) the product
    // (0,0,6) becomes (0,0,1).
    if (len > 0)
      for (double& c : n) c /= len;
    double a[3] = {p0.x, p0.y, p0.z}, b[3] = {p1.x, p1.y, p1.z}, c[3] = {p2.x, p2.y, p2.z};
    nglib::Ng_STL_AddTriangle(geometry, a, b, c, n);
  }
  return geometry;
}

bool NgProxySTLMesher::run_stl_mesh(int) {
  if (!criteria || !kernel || !mesh) return false;
  // Must be constructed before the first nglib call and outlive the last one: as a local it is
  // destroyed only after mesh_geometry has returned.
  NETGENPlugin_NetgenLibWrapper wrapper(outputFolder);
  void* geometry = NgSTLFeature::ConvertToNgSTLGeometry(kernel);
  if (!geometry) {
    lastError = "Error in convert STL data.";
    return false;
  }
  return mesh_geometry(geometry, true);
}

bool NgProxySTLMesher::run_stl_mesh(const std::string& path, int) {
  if (!criteria || path.empty() || !mesh) return false;
  NETGENPlugin_NetgenLibWrapper wrapper(outputFolder);
  nglib::Ng_STL_Geometry* geometry = nglib::Ng_STL_LoadGeometry(path.c_str(), 0);
  if (!geometry) {
    lastError = "***Error reading in STL File: " + path;
    return false;
  }
  return mesh_geometry(geometry, false);
}

// fromKernel picks the names of the saved files and whether FillSMesh assigns the component id and
// the surface group.
bool NgProxySTLMesher::mesh_geometry(void* geometryPtr, bool fromKernel) {
  auto* geometry = static_cast<nglib::Ng_STL_Geometry*>(geometryPtr);
  nglib::Ng_Mesh* ngMesh = nglib::Ng_NewMesh();
  // nglib has no call that frees an STL geometry; the mesh is freed on every path.
  struct Release {
    nglib::Ng_Mesh* m;
    ~Release() {
      if (m) nglib::Ng_DeleteMesh(m);
    }
  } release{ngMesh};

  nglib::Ng_Meshing_Parameters mp;
  // netgen does not return from a size that is not positive.
  const double maxSize = criteria->get_max_element_size();
  mp.maxh = maxSize > 0 ? maxSize : NgProxyCriteria::get_initial_max_size();
  // Netgen meshes with linear elements throughout; mid-nodes are added by the separate
  // second-order calls below.
  mp.second_order = 0;
  mp.optsurfmeshenable = 0;
  std::string sizeFile = outputPath("meshsize.msz");
  // mp keeps a bare pointer into sizeFile, so the string has to live as long as mp is used.
  if (std::filesystem::exists(sizeFile)) mp.meshsize_filename = sizeFile.data();

  std::string comment;
  bool failed = false;
  try {
    if (nglib::Ng_STL_InitSTLGeometry(geometry) != nglib::NG_OK) {
      lastError = "Error Initializing the STL Geometry ... Aborting!!";
      return false;
    }
    if (nglib::Ng_STL_MakeEdges(geometry, ngMesh, &mp) != nglib::NG_OK) {
      lastError = "Error in Edge Meshing ... Aborting!!";
      return false;
    }
    // A cancelled run returns false without an error text and copies nothing into the mesh.
    if (NgProxyMesher::terminateRequest()) return false;
    const int surfaceResult = nglib::Ng_STL_GenerateSurfaceMesh(geometry, ngMesh, &mp);
    // A bad result code alone is not fatal: if some surface elements exist the run goes on with
    // them, and only an empty surface stops it here.
    if (surfaceResult != nglib::NG_OK && nglib::Ng_GetNSE(ngMesh) == 0) {
      lastError = "Error in Surface Meshing ... Aborting!!";
      return false;
    }
    if (NgProxyMesher::terminateRequest()) return false;
    // An open shell has no inside: it stays a surface mesh.
    if (isVolume && nglib::Ng_GenerateVolumeMesh(ngMesh, &mp) != nglib::NG_OK) {
      lastError = "> Error in Volume Meshing ... Aborting!!";
      return false;
    }
    if (NgProxyMesher::terminateRequest()) return false;
    if (criteria->isQuadratic() && !criteria->isOptimized())
      nglib::Ng_STL_Generate_SecondOrder(geometry, ngMesh);
  } catch (const std::exception& e) {
    // An exception does not return at once: the mesh made so far is still saved and copied, but
    // the run reports false.
    comment = e.what();
    failed = true;
  }
  if (outputMesh) nglib::Ng_SaveMesh(ngMesh, outputPath(fromKernel ? "test.vol" : "mesh.vol").c_str());
  if (!failed && criteria->isOptimized()) {
    // The refinement gives linear elements whatever it refines: the mid-nodes of a quadratic
    // mesh are made on the refined one.
    try {
      nglib::Ng_STL_Uniform_Refinement(geometry, ngMesh);
      if (criteria->isQuadratic()) nglib::Ng_STL_Generate_SecondOrder(geometry, ngMesh);
    } catch (const std::exception& e) {
      comment = e.what();
      failed = true;
    }
    if (outputMesh)
      nglib::Ng_SaveMesh(ngMesh, outputPath(fromKernel ? "test_ref.vol" : "mesh2.vol").c_str());
  }
  std::vector<const KMDataMeshNode*> nodes;
  bool transferred = FillSMesh(ngMesh, nodes, comment, 0, 0, fromKernel);
  // netgen's refinement puts its new surface nodes on the surface's triangles, and so do its
  // mid-nodes: either can turn a thin element inside out or fold it without a word. Linear
  // ones inside out fail the run; folded quadratic ones get straight edges, and a run that
  // keeps one fails.
  quadraticRepair = QuadraticVolumeRepairReport();
  // Counts 4-node tetrahedra only, so a quadratic mesh gives 0 here and goes on to the branch that
  // straightens edges.
  if (const std::size_t inverted = isVolume ? countInvertedLinearTetrahedra(*mesh->get_data_mesh()) : 0;
      !failed && transferred && inverted > 0) {
    comment = std::to_string(inverted) + " of " + std::to_string(mesh->get_volumes_count()) +
              " tetrahedra are inside out" + (criteria->isOptimized() ? " after netgen's refinement" : "");
    transferred = false;
  } else if (!failed && transferred && isVolume && criteria->isQuadratic()) {
    // This moves mid-nodes in the data mesh only; the .vol files saved above keep netgen's
    // positions.
    quadraticRepair = straightenFoldedQuadraticTetrahedra(*mesh->get_data_mesh());
    if (quadraticRepair.invalidLeft > 0) {
      comment = std::to_string(quadraticRepair.invalidLeft) + " of " + std::to_string(quadraticRepair.checked) +
                " quadratic elements have a non-positive Jacobian even with straight edges";
      transferred = false;
    }
  }
  if (!comment.empty()) lastError = comment;
  return !failed && transferred;
}

// Nodes go first because faces and volumes look them up by netgen number. An unusable element is
// noted and skipped, while a null from the data mesh ends the copying. Whatever was added before a
// failure stays in the mesh.
bool NgProxySTLMesher::FillSMesh(void* ngMeshPtr, std::vector<const KMDataMeshNode*>& nodes,
                                 std::string& comment, int startNodes, int startFaces,
                                 bool withGroups) {
  auto* m = static_cast<nglib::Ng_Mesh*>(ngMeshPtr);
  KMESHDataMesh* dm = mesh ? mesh->get_data_mesh() : nullptr;
  if (!m || !dm) return false;
  // Keeps the first message only, including one the caller passed in.
  auto note = [&](const std::string& text) {
    if (comment.empty()) comment = text;
  };
  const int np = nglib::Ng_GetNP(m), nse = nglib::Ng_GetNSE(m), ne = nglib::Ng_GetNE(m);
  // Netgen numbers points from 1, so slot 0 stays unused: 4 points need 5 slots. Slots up to
  // startNodes are not filled here, and an element using an empty one is rejected by collect.
  nodes.resize(static_cast<std::size_t>(np) + 1, nullptr);
  bool ok = true;
  for (int i = startNodes + 1; i <= np && ok; ++i) {
    double x[3];
    nglib::Ng_GetPoint(m, i, x);
    nodes[static_cast<std::size_t>(i)] = dm->add_node(x[0], x[1], x[2]);
    if (!nodes[static_cast<std::size_t>(i)]) {
      note("Cannot create a mesh node");
      ok = false;
    }
  }
  auto collect = [&](const int* pi, int count, std::vector<const KMDataMeshNode*>& out) {
    out.clear();
    for (int k = 0; k < count; ++k) {
      if (pi[k] < 1 || pi[k] > np || !nodes[static_cast<std::size_t>(pi[k])]) return false;
      out.push_back(nodes[static_cast<std::size_t>(pi[k])]);
    }
    return true;
  };
  std::map<int, std::vector<KMDataFace*>> surfaces;
  std::vector<const KMDataMeshNode*> n;
  for (int i = startFaces + 1; i <= nse && ok; ++i) {
    int pi[8] = {0};
    const int kind = nglib::Ng_GetSurfaceElement(m, i, pi);
    const int count = kind == nglib::NG_TRIG ? 3 : kind == nglib::NG_TRIG6 ? 6 : kind == nglib::NG_QUAD ? 4 : 0;
    if (!count || !collect(pi, count, n)) {
      note("Invalid netgen 2d element #" + std::to_string(i));
      continue;
    }
    // Netgen puts a triangle's mid-node opposite the corner of the same rank, so n[5], n[3], n[4]
    // are the middles of edges 0-1, 1-2 and 2-0.
    KMDataFace* f = count == 3   ? dm->add_face(n[0], n[1], n[2])
                    : count == 4 ? dm->add_face(n[0], n[1], n[2], n[3])
                                 : dm->add_face(n[0], n[1], n[2], n[5], n[3], n[4]);
    if (!f) {
      note("Cannot create a mesh face");
      ok = false;
      break;
    }
    surfaces[1].push_back(f);
  }
  for (int i = 1; i <= ne && ok; ++i) {
    int pi[10] = {0};
    const int kind = nglib::Ng_GetVolumeElement(m, i, pi);
    const int count = kind == nglib::NG_TET ? 4 : kind == nglib::NG_TET10 ? 10 : 0;
    if (!count || !collect(pi, count, n)) {
      note("Invalid netgen 3d element #" + std::to_string(i));
      continue;
    }
    // Netgen orders the mid-nodes by edges 01, 02, 03, 12, 13, 23; they are passed as 01, 12, 02,
    // 03, 13, 23, hence n[7] before n[5].
    const KMDataVolume* v =
        count == 4 ? dm->add_volume(n[0], n[1], n[2], n[3])
                   : dm->add_volume(n[0], n[1], n[2], n[3], n[4], n[7], n[5], n[6], n[8], n[9]);
    if (!v) {
      note("Cannot create a mesh volume");
      ok = false;
    }
  }
  // A volume run without tetrahedra fails even though its faces were copied.
  if (isVolume && ne == 0) {
    note("Netgen made no volume elements");
    ok = false;
  } else if (!isVolume && nse == 0) {
    note("Netgen made no surface elements");
    ok = false;
  }
  if (withGroups) {
    dm->setComponentIdToAllElements(static_cast<unsigned>(mesh->get_id()));
    dm->setSTLSurface2Faces(surfaces);
  }
  // A skipped element leaves ok true, so the noted comment is what turns the result to false.
  return ok && comment.empty();
}

}  // namespace kvMsh
