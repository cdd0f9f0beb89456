#include "MesherNetgen.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <Standard_OutOfMemory.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <new>
#include <utility>

#include "CADImportExport.h"
#include "Console.h"
#include "ExceptionHandler.h"
#include "FemMeshErrorType.h"
#include "KMESHCreator.h"
#include "KMESHDoMeshingError.h"
#include "KMESHMesh.h"
#include "KMESHSubmesh.h"
#include "KorvanMesh.h"
#include "MeshCore/MeshComponents.h"
#include "MeshCore/MeshTopoAlgorithm.h"
#include "MeshInputEntry.h"
#include "MeshSettingSizing.h"
#include "MeshRepository.h"
#include "MesherFactory.h"
#include "NgProxyCriteria.h"
#include "NgProxyMesher.h"
#include "NgProxySTLMesher.h"
#include "TriangleMesh/MeshObject.h"

namespace nglib {
#define OCCGEOMETRY
#include <nglib.h>
}  // namespace nglib

namespace kvMsh {

namespace {

bool isVolumeTopology(MeshTopoType topo) { return topo == MeshTopoSolid || topo == MeshTopoFluid3d; }

// Says on standard output what a run found and mended among its quadratic tetrahedra.
void sayQuadraticRepair(const QuadraticVolumeRepairReport& q) {
  if (q.invalid == 0) return;
  std::cout << "netgen: " << q.invalid << " of " << q.checked
            << " quadratic elements have a non-positive Jacobian after meshing; " << q.straightened
            << " quadratic elements straightened (mid-nodes on the straight edges)" << std::endl;
}

std::string folderOf(const std::string& path) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(path), ec);
  return p.parent_path().string();
}

}  // namespace

namespace {
const MesherFactory::Builtin registration(MesherType::MesherNetgen,
                                          [] { return new class MesherNetgen; });
}  // namespace

MesherNetgen::MesherNetgen() = default;
MesherNetgen::~MesherNetgen() = default;

void MesherNetgen::terminate_mesh() {
  if (currentProxy) currentProxy->terminate();
}

void MesherNetgen::removeAllMeshData(int studyId) {
  KMESHCreator::get()->removeAllMeshData(static_cast<unsigned>(studyId));
}

int MesherNetgen::run_mesh(unsigned meshId, const std::string& directory, bool, int,
                           MeshFileFormat, unsigned, const std::string&,
                           const MeshInputEntry& entry, MeshRepBase* repository) {
  auto* repo = dynamic_cast<MeshRepository*>(repository);
  if (!repo) return 8;
  const MeshHypSettings& s = entry.getSettings();
  repo->remove_smesh(meshId, s.id);
  KMESHMesh* mesh =
      KMESHCreator::get()->generate_mesh(static_cast<int>(meshId), static_cast<int>(s.id), false);
  if (!mesh) {
    Viraz::MsgConsoleSingleton::Instance().Warning("Cannot create mesh data for PartID %u.\n", s.id);
    return 8;
  }
  // The record owns the mesh from here: a run that fails or throws deletes it with the record,
  // and only a meshed part goes into the repository.
  auto record = std::make_unique<KorvanMesh>(mesh);
  const int result = meshEntry(meshId, directory, entry, mesh);
  if (result == 1) {
    record->topoType = s.topoType;
    record->particleType = s.particleType;
    record->boundingBox = entry.getBoundingBox();
    repo->add_mesh(MESH_DATA_SMESH, meshId, s.id, record.release());
  }
  return result;
}

int MesherNetgen::meshEntry(unsigned meshId, const std::string& directory,
                            const MeshInputEntry& entry, KMESHMesh* mesh) {
  if (!mesh || !mesh->get_data_mesh()) return 8;
  const MeshHypSettings& s = entry.getSettings();
  NgProxyCriteria criteria(static_cast<int>(s.id), static_cast<int>(meshId), KMESHCreator::get());
  // The refinement divides every size of the region, as the other mesher's size factor does;
  // the script holds none that is not a positive number.
  const double refinement =
      entry.getRefinement() > 0.0 && std::isfinite(entry.getRefinement()) ? entry.getRefinement() : 1.0;
  criteria.set_max_element_size(entry.getMaxSize() / refinement);
  criteria.setQuadratic(entry.IsSecondOrder());
  criteria.setOptimized(entry.IsOptimized());
  criteria.set_fineness(static_cast<NgProxyCriteria::Fineness>(s.fineness));
  if (s.fineness == 5) {
    double growth = 0;
    unsigned perEdge = 0, perRadius = 0;
    entry.getMeshGrowthData(growth, perEdge, perRadius);
    criteria.set_growth_rate_data(growth, perEdge, perRadius);
  }
  const std::string path = directory + "/" + entry.getGeomFileName();
  if (s.topoType == MeshTopoStl3d || s.topoType == MeshTopoStlShell) {
    // A size on the body is the size of the whole surface, as for a shape and under the other
    // mesher; of several, the smallest. The STL mesher left it out and meshed at the region's
    // size.
    bool bodySized = false;
    double bodySize = 0;
    for (const auto& [key, sizing] : entry.getSizings())
      if (sizing && sizing->sizeMax > 0.0 && sizing->entityType == "Body") {
        const double size = sizing->sizeMax / refinement;
        bodySize = bodySized ? std::min(bodySize, size) : size;
        bodySized = true;
      }
    if (bodySized) criteria.set_max_element_size(bodySize);
    return runMeshSTLFileWS(path, true, 0, &criteria, mesh, s.topoType == MeshTopoStl3d);
  }
  // The region's size controls, which the mesh followed only from the other mesher: a control
  // still at size 0 was never given a size.
  localSizes.clear();
  for (const auto& [key, sizing] : entry.getSizings()) {
    if (!sizing || !(sizing->sizeMax > 0.0)) continue;
    const std::string& type = sizing->entityType;
    if (type == "Body") {
      localSizes.push_back({TopAbs_SOLID, 0, sizing->sizeMax / refinement});
      continue;
    }
    const TopAbs_ShapeEnum kind = type == "Face"   ? TopAbs_FACE
                                  : type == "Edge" ? TopAbs_EDGE
                                  : type == "Vert" ? TopAbs_VERTEX
                                                   : TopAbs_SHAPE;
    if (kind == TopAbs_SHAPE) continue;
    for (int tag : sizing->getEntityTags()) localSizes.push_back({kind, tag, sizing->sizeMax / refinement});
  }
  scriptEntry = &entry;
  const int result = runMeshStepFileWS(path, s.topoType, true, 0, &criteria, mesh);
  scriptEntry = nullptr;
  localSizes.clear();
  return result;
}

int MesherNetgen::runProxy(const TopoDS_Shape& shape, MeshTopoType topo, int count,
                           NgProxyCriteria* criteria, KMESHMesh* mesh,
                           const std::string& directory, bool track) {
  if (!mesh) return 8;
  mesh->set_mesh_shape(shape);
  // A stop request left from a run cancelled before is not meant for this one; a cancel of
  // this run reaches it through the proxy recorded below.
  NgProxyMesher::terminateRequest().store(false);
  NgProxyMesher proxy(mesh, shape, isVolumeTopology(topo));
  proxy.set_criteria(criteria);
  proxy.set_local_sizes(localSizes);
  if (track) currentProxy = &proxy;
  bool ok = false;
  bool outOfMemory = false;
  try {
    ok = proxy.run_meshing(directory, count);
  } catch (const std::bad_alloc&) {
    outOfMemory = true;
  } catch (const Standard_OutOfMemory&) {
    outOfMemory = true;
  } catch (...) {
    currentProxy = nullptr;
    throw;
  }
  currentProxy = nullptr;
  // Memory that ran out is this run's failure, not the caller's: the part is not meshed.
  if (outOfMemory) {
    std::cerr << "Error: netgen: out of memory" << std::endl;
    return 0;
  }
  sayQuadraticRepair(proxy.getQuadraticRepair());
  // The reason stays with the shape's sub-mesh, which ends with the process in a run of the
  // command-line mesher: it is said here, once netgen's output is no longer redirected.
  if (!ok)
    if (KMESHSubmesh* sm = mesh->GetSubMeshContaining(shape))
      if (const KMESHDoMeshingErrorPtr& e = sm->get_meshing_error();
          e && !e->IsOK() && !e->comment.empty())
        std::cerr << "Error: netgen: " << e->comment << std::endl;
  return ok ? 1 : 0;
}

int MesherNetgen::runMeshStepFileWS(const std::string& path, MeshTopoType topo, bool, int count,
                                    NgProxyCriteria* criteria, KMESHMesh* mesh) {
  std::cout << "Reading Shape file: " << path << std::endl;
  std::vector<TopoDS_Shape*> shapes;
  try {
    importer(path.c_str(), shapes);
  } catch (const Viraz::ExceptionHandler& e) {
    for (TopoDS_Shape* s : shapes) delete s;
    std::cout << "Error: " << e.what() << std::endl;
    return 7;
  }
  std::unique_ptr<TopoDS_Shape> shape;
  if (shapes.size() == 1) shape.reset(shapes.front());
  else
    for (TopoDS_Shape* s : shapes) delete s;
  if (!shape || shape->IsNull()) return 11;
  // netgen leaves out a local size on a sub-shape the shape lacks (boundary layers it leaves
  // out anyway).
  if (scriptEntry)
    if (const std::string why = missingControlledSubShape(*shape, *scriptEntry, false); !why.empty()) {
      std::cerr << "Error: " << why << std::endl;
      return FEM_MESH_INVALID_INPUT;
    }
  std::cout << "kvMesher: Meshing..." << std::endl;
  const int result = runProxy(*shape, topo, count, criteria, mesh, folderOf(path), false);
  if (result != 1) std::cout << "Mesher: Meshing failed!" << std::endl;
  return result;
}

int MesherNetgen::runMeshStepMemoryWS(const TopoDS_Shape& shape, MeshTopoType topo, bool,
                                      int count, NgProxyCriteria* criteria, KMESHMesh* mesh) {
  if (shape.IsNull()) return 11;
  return runProxy(shape, topo, count, criteria, mesh, std::string(), true);
}

int MesherNetgen::runMeshStepFileDealII(const std::string& path, MeshTopoType topo, bool,
                                        int count, NgProxyCriteria* criteria, KMESHMesh* mesh) {
  std::cout << "Reading STEP file: " << path << std::endl;
  TopoDS_Shape shape;
  try {
    STEPControl_Reader reader;
    if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return 7;
    reader.TransferRoots();
    shape = reader.OneShape();
  } catch (const Standard_Failure& e) {
    std::cout << "Error: " << e.GetMessageString() << std::endl;
    return 7;
  }
  if (shape.IsNull()) return 11;
  std::cout << "Start to mesh ..." << std::endl;
  return runProxy(shape, topo, count, criteria, mesh, folderOf(path), false);
}

int MesherNetgen::runMeshStepFileNgOCC(const std::string& path, MeshTopoType, bool saveFiles, int,
                                       NgProxyCriteria* criteria, KMESHMesh*) {
  Viraz::MsgConsoleSingleton::Instance().Log("Reading STEP file: %s\n", path.c_str());
  if (!criteria || !std::filesystem::exists(path)) return 11;
  nglib::Ng_Init();
  nglib::Ng_OCC_Geometry* geometry = nglib::Ng_OCC_Load_STEP(path.c_str());
  if (!geometry) {
    nglib::Ng_Exit();
    return 11;
  }
  nglib::Ng_Mesh* m = nglib::Ng_NewMesh();
  struct Release {
    nglib::Ng_OCC_Geometry* g;
    nglib::Ng_Mesh* m;
    ~Release() {
      if (m) nglib::Ng_DeleteMesh(m);
      nglib::Ng_OCC_DeleteGeometry(g);
      nglib::Ng_Exit();
    }
  } release{geometry, m};
  TopTools_IndexedMapOfShape faceMap;
  const int r = nglib::Ng_OCC_GetFMap(geometry, reinterpret_cast<void**>(&faceMap));
  std::cout << "ng_res = " << r << std::endl;
  if (faceMap.Extent() == 0) {
    std::cout << "Error retrieving Face map...." << std::endl;
    return 15;
  }
  std::cout << "Successfully extracted the Face Map....:" << faceMap.Extent() << std::endl;
  for (int i = 1; i <= faceMap.Extent(); ++i) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(faceMap(i), props);
    std::cout << "Index: " << i << " :: Area: " << props.Mass()
              << " :: Hash: " << faceMap(i).HashCode(1000000) << std::endl;
  }
  nglib::Ng_Meshing_Parameters mp;
  mp.uselocalh = 1;
  // netgen does not return from a size that is not positive.
  const double maxSize = criteria->get_max_element_size();
  mp.maxh = maxSize > 0 ? maxSize : NgProxyCriteria::get_initial_max_size();
  mp.minh = std::max(0.0, criteria->get_min_element_size());
  mp.fineness = static_cast<double>(criteria->get_fineness());
  mp.closeedgeenable = 0;
  mp.closeedgefact = 1.0;
  mp.second_order = criteria->isQuadratic() ? 1 : 0;
  // Surface optimisation stays off: with it this netgen build corrupts the mesh it frees.
  mp.optsurfmeshenable = 0;
  std::cout << "Setting Local Mesh size....." << std::endl;
  nglib::Ng_OCC_SetLocalMeshSize(geometry, m, &mp);
  std::cout << "Local Mesh size successfully set....." << std::endl;
  std::cout << "Start Edge Meshing ..." << std::endl;
  if (nglib::Ng_OCC_GenerateEdgeMesh(geometry, m, &mp) != nglib::NG_OK) {
    std::cout << "Error in Edge Meshing ... Aborting!!" << std::endl;
    return 12;
  }
  std::cout << "Start Surface Meshing ..." << std::endl;
  // The library reports a failure when the surfaces needed no point beyond those of the edge
  // mesh: the stage succeeded when it made surface elements.
  nglib::Ng_OCC_GenerateSurfaceMesh(geometry, m, &mp);
  if (nglib::Ng_GetNSE(m) == 0) {
    std::cout << "Error in Surface Meshing ... Aborting!!" << std::endl;
    return 13;
  }
  std::cout << "Start Volume Meshing ... " << std::endl;
  if (nglib::Ng_GenerateVolumeMesh(m, &mp) != nglib::NG_OK) {
    std::cout << "Error in Volume Meshing ... Aborting!!" << std::endl;
    return 14;
  }
  std::cout << "Meshing successfully completed!!" << std::endl;
  std::cout << "Points: " << nglib::Ng_GetNP(m) << std::endl;
  std::cout << "Elements: " << nglib::Ng_GetNE(m) << std::endl;
  std::cout << "Saving Mesh in VOL Format ..." << std::endl;
  const std::string folder = folderOf(path);
  if (saveFiles) nglib::Ng_SaveMesh(m, (folder + "/ngtest.vol").c_str());
  nglib::Ng_OCC_Uniform_Refinement(geometry, m);
  std::cout << "elements after refinement: " << nglib::Ng_GetNE(m) << std::endl;
  std::cout << "points   after refinement: " << nglib::Ng_GetNP(m) << std::endl;
  if (saveFiles) nglib::Ng_SaveMesh(m, (folder + "/ngtest_refined.vol").c_str());
  return 1;
}

void MesherNetgen::ngLoadOCCGeometry(eGeometryFormat format, const char* path, void* ngMesh) {
  if (!path || !ngMesh) return;
  nglib::Ng_OCC_Geometry* g = nullptr;
  if (format == GeometryStep)
    g = nglib::Ng_OCC_Load_STEP(path);
  else if (format == GeometryBrep)
    g = nglib::Ng_OCC_Load_BREP(path);
  if (!g) return;
  auto* m = static_cast<nglib::Ng_Mesh*>(ngMesh);
  nglib::Ng_Meshing_Parameters mp;
  mp.maxh = 1000.0;
  mp.minh = 1.0;
  mp.fineness = 2.0;
  mp.second_order = 1;
  mp.optsurfmeshenable = 0;
  // The local-size tree and the edge mesh come first: the surface stage needs both.
  nglib::Ng_OCC_SetLocalMeshSize(g, m, &mp);
  if (nglib::Ng_OCC_GenerateEdgeMesh(g, m, &mp) == nglib::NG_OK) {
    nglib::Ng_OCC_GenerateSurfaceMesh(g, m, &mp);
    if (nglib::Ng_GetNSE(m) > 0) {
      nglib::Ng_OCC_Uniform_Refinement(g, m);
      nglib::Ng_GenerateVolumeMesh(m, &mp);
    }
  }
  nglib::Ng_OCC_DeleteGeometry(g);
}

namespace {

// The volume the facets enclose, positive when they face outwards.
double signedVolume(const MeshCore::MeshKernel& kernel, const std::vector<unsigned long>& facets) {
  const auto& points = kernel.GetPointArray();
  const auto& all = kernel.GetFacetArray();
  double sum = 0.0;
  for (unsigned long i : facets) {
    const auto& f = all[i];
    const auto& a = points[f.pointIndices[0]];
    const auto& b = points[f.pointIndices[1]];
    const auto& c = points[f.pointIndices[2]];
    sum += double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) + double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
           double(a.z) * (double(b.x) * c.y - double(b.y) * c.x);
  }
  return sum / 6.0;
}

// The number of times the facets wind round the point (the sum of their solid angles over 4 pi):
// about 1 or -1 inside a closed piece, by the turn of its facets, and 0 outside.
double windingNumber(const MeshCore::MeshKernel& kernel, const std::vector<unsigned long>& facets,
                     const double q[3]) {
  const auto& points = kernel.GetPointArray();
  const auto& all = kernel.GetFacetArray();
  double sum = 0.0;
  for (unsigned long i : facets) {
    double v[3][3], len[3];
    for (int k = 0; k < 3; ++k) {
      const auto& p = points[all[i].pointIndices[k]];
      v[k][0] = p.x - q[0];
      v[k][1] = p.y - q[1];
      v[k][2] = p.z - q[2];
      len[k] = std::sqrt(v[k][0] * v[k][0] + v[k][1] * v[k][1] + v[k][2] * v[k][2]);
    }
    auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    const double det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) +
                       v[0][1] * (v[1][2] * v[2][0] - v[1][0] * v[2][2]) +
                       v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    const double den = len[0] * len[1] * len[2] + dot(v[0], v[1]) * len[2] + dot(v[0], v[2]) * len[1] +
                       dot(v[1], v[2]) * len[0];
    sum += 2.0 * std::atan2(det, den);
  }
  return sum / (4.0 * 3.14159265358979323846);
}

bool inBox(const std::array<double, 6>& box, const std::array<double, 3>& q) {
  return q[0] >= box[0] && q[1] >= box[1] && q[2] >= box[2] && q[0] <= box[3] && q[1] <= box[4] &&
         q[2] <= box[5];
}

// netgen fills the side of a closed surface that its facets face away from, piece by piece: a
// piece written inside out, or a cavity written as a body (its facets facing into the body
// around it), is filled on the wrong side or stops netgen's volume mesher. Turns the facets so
// that every edge-connected piece faces one way throughout, outwards when it lies inside an
// even number of the other pieces (a body) and inwards when inside an odd number (a cavity).
// True when a facet was turned.
bool orientClosedPieces(MeshCore::MeshKernel& kernel) {
  MeshCore::MeshKernel harmonized = kernel;
  MeshCore::MeshTopoAlgorithm(harmonized).HarmonizeNormals();
  std::vector<std::vector<unsigned long>> pieces;
  MeshCore::MeshComponents(harmonized).SearchForComponents(MeshCore::MeshComponents::ThroughEdges, pieces);
  std::vector<double> volumes;
  std::vector<std::array<double, 3>> inside;  // a point of each piece: its first facet's centre
  std::vector<std::array<double, 6>> boxes;   // each piece's bounding box, outside which it winds 0
  for (auto& piece : pieces) {
    std::sort(piece.begin(), piece.end());
    piece.erase(std::unique(piece.begin(), piece.end()), piece.end());
    volumes.push_back(signedVolume(harmonized, piece));
    std::array<double, 6> box{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
    for (unsigned long f : piece)
      for (unsigned long p : harmonized.GetFacetArray()[f].pointIndices) {
        const auto& point = harmonized.GetPoint(p);
        const double xyz[3] = {point.x, point.y, point.z};
        for (int k = 0; k < 3; ++k) {
          box[k] = std::min(box[k], xyz[k]);
          box[k + 3] = std::max(box[k + 3], xyz[k]);
        }
      }
    boxes.push_back(box);
    std::array<double, 3> centre{0, 0, 0};
    for (unsigned long p : harmonized.GetFacetArray()[piece.front()].pointIndices) {
      const auto& point = harmonized.GetPoint(p);
      centre[0] += point.x / 3.0;
      centre[1] += point.y / 3.0;
      centre[2] += point.z / 3.0;
    }
    inside.push_back(centre);
  }
  MeshCore::MeshFacetArray facets = harmonized.GetFacetArray();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    int depth = 0;
    for (std::size_t j = 0; j < pieces.size() && pieces.size() > 1; ++j)
      if (j != i && inBox(boxes[j], inside[i]) &&
          std::abs(windingNumber(harmonized, pieces[j], inside[i].data())) > 0.5)
        ++depth;
    const bool outwards = depth % 2 == 0;
    if ((volumes[i] > 0.0) != outwards)
      for (unsigned long f : pieces[i]) facets[f].FlipNormal();
  }
  bool turned = false;
  for (unsigned long f = 0; f < kernel.CountFacets() && !turned; ++f)
    for (int k = 0; k < 3; ++k)
      turned = turned || kernel.GetFacetArray()[f].pointIndices[k] != facets[f].pointIndices[k];
  if (turned) kernel.Assign(harmonized.GetPointArray(), facets, true);
  return turned;
}

// The first pair of facets on the same three corners (a facet written twice, or two facets
// back to back), by their 1-based numbers; {0, 0} when there is none. netgen's STL geometry
// goes round for ever on two such facets that are the whole surface.
std::pair<unsigned long, unsigned long> facetsOnTheSameCorners(const MeshCore::MeshKernel& kernel) {
  using Corner = std::array<float, 3>;
  std::map<std::array<Corner, 3>, unsigned long> seen;
  const auto& points = kernel.GetPointArray();
  const auto& facets = kernel.GetFacetArray();
  for (unsigned long f = 0; f < facets.size(); ++f) {
    std::array<Corner, 3> corners;
    for (int k = 0; k < 3; ++k) {
      const auto& p = points[facets[f].pointIndices[k]];
      corners[static_cast<std::size_t>(k)] = {p.x, p.y, p.z};
    }
    std::sort(corners.begin(), corners.end());
    const auto [at, fresh] = seen.emplace(corners, f + 1);
    if (!fresh) return {at->second, f + 1};
  }
  return {0, 0};
}

}  // namespace

int MesherNetgen::runSTL(MeshCore::MeshKernel* kernel, bool outputMesh, int count,
                         NgProxyCriteria* criteria, KMESHMesh* mesh, bool volume,
                         const std::string& folder) {
  if (!kernel || !mesh) return 0;
  if (const auto [first, second] = facetsOnTheSameCorners(*kernel); first != 0) {
    std::cerr << "Error: netgen: facets " << first << " and " << second
              << " of the STL surface lie on the same three corners (a facet written twice, or two back to back): "
                 "netgen cannot mesh such a surface"
              << std::endl;
    return 0;
  }
  // The pieces of a closed surface go in turned to the sides they bound (the caller's stays).
  MeshCore::MeshKernel turned;
  if (volume && kernel->CountFacets() > 0 && !kernel->HasOpenEdges() && !kernel->HasNonManifolds()) {
    turned = *kernel;
    if (orientClosedPieces(turned)) kernel = &turned;
  }
  // A stop request left from a run cancelled before is not meant for this one.
  NgProxyMesher::terminateRequest().store(false);
  NgProxySTLMesher mesher(mesh, kernel, volume);
  mesher.set_criteria(criteria);
  mesher.setOutputMesh(outputMesh);
  mesher.setOutputFolder(folder);
  const bool ok = mesher.run_stl_mesh(count);
  sayQuadraticRepair(mesher.getQuadraticRepair());
  // The reason stays with the mesher object, which ends with the run.
  if (!ok && !mesher.getLastError().empty()) std::cerr << "Error: netgen: " << mesher.getLastError() << std::endl;
  return ok ? 1 : 0;
}

int MesherNetgen::runMeshSTLFileWS(const std::string& path, bool outputMesh, int count,
                                   NgProxyCriteria* criteria, KMESHMesh* mesh, bool volume) {
  std::cout << "Reading STL file: " << path << std::endl;
  std::unique_ptr<MeshObject> object = NgSTLFeature::read_STL(path);
  if (!object) return 7;
  currentProxy = nullptr;
  std::cout << "KorvanMesher: Meshing..." << std::endl;
  MeshCore::MeshKernel kernel = object->getKernel();
  const int result = runSTL(&kernel, outputMesh, count, criteria, mesh, volume, folderOf(path));
  if (result != 1) std::cout << "KorvanMesher: Meshing failed!" << std::endl;
  return result;
}

int MesherNetgen::runMeshSTLMemoryWS(MeshCore::MeshKernel* kernel, bool outputMesh, int count,
                                     NgProxyCriteria* criteria, KMESHMesh* mesh, bool volume) {
  return runSTL(kernel, outputMesh, count, criteria, mesh, volume, std::string());
}

int MesherNetgen::runMeshSTLFileNetgen(const std::string& path, bool outputMesh, int count,
                                       NgProxyCriteria* criteria, KMESHMesh* mesh, bool volume) {
  Viraz::MsgConsoleSingleton::Instance().Log("Reading STL file: %s\n", path.c_str());
  std::unique_ptr<MeshObject> object = NgSTLFeature::read_STL(path);
  if (!object) return 7;
  Viraz::MsgConsoleSingleton::Instance().Log("Starting to mesh STL file...\n");
  MeshCore::MeshKernel kernel = object->getKernel();
  return runSTL(&kernel, outputMesh, count, criteria, mesh, volume, folderOf(path));
}

}  // namespace kvMsh
