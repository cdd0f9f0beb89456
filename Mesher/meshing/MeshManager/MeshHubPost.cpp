// The mesh hub's post meshes, mesh statistics and VTK extraction.

#include <algorithm>
#include <initializer_list>
#include <iostream>
#include <map>
#include <unordered_map>

#include "FEDisplayMesh.h"
#include "FEDisplayNode.h"
#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMDataNodeOrder.h"
#include "VtkDrivers.h"
#include "KMDataVolume.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshHub.h"
#include "MeshRepository.h"

namespace kvMsh {

void MeshHub::create_post_mesh(unsigned int meshGrpId, unsigned int postMeshId,
                               kvRst::ResultReorderType /*every kind gets the same mesh*/) {
  MeshRepository* rep = repository();
  KorvanMesh* whole = nullptr;
  if (!rep || !rep->get_mesh(meshGrpId, &whole) || !whole || !whole->kmesh ||
      !whole->kmesh->get_data_mesh())
    return;
  const KMESHDataMesh* dm = whole->kmesh->get_data_mesh();
  auto* post = new FEDisplayMesh(postMeshId, "post_assembly_mesh");
  // Display nodes are numbered by position; elements find them by the mesh database's ids,
  // which may have gaps.
  std::unordered_map<long, FEDisplayNode*> nodes;
  unsigned int position = 0;
  for (KMDataNodeIteratorPtr it = dm->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    nodes[n->get_id()] = post->addNode(position++, n->X(), n->Y(), n->Z());
  }
  // A display mesh holds gmsh's node order (the VTK and Tecplot writers read it so): the
  // element's nodes are put into it; a kind without a table (the 9-node quadrangle, whose
  // layout is gmsh's) keeps the mesh database's order.
  auto add = [&](const KMDataMeshElem* e, int msh) {
    if (msh == 0) return;
    const int count = e->get_number_of_nodes();
    const std::vector<int>& order = KMDataNodeOrder::to_file(KMDataNodeOrder::Gmsh, KMDataNodeOrder::shape_of(e));
    const bool mapped = int(order.size()) == count;
    std::vector<FEDisplayNode*> list;
    for (int i = 0; i < count; ++i) {
      const KMDataMeshNode* n = e->get_mesh_node(mapped ? order[std::size_t(i)] : i);
      auto found = n ? nodes.find(n->get_id()) : nodes.end();
      if (found == nodes.end()) return;
      list.push_back(found->second);
    }
    post->addElement(msh, unsigned(e->get_id() - 1), list, 1);
  };
  if (dm->get_number_of_edges() != 0)
    for (KMDataEdgeIteratorPtr it = dm->get_edges_iterator(false); it->more();) {
      const KMDataMeshElem* e = it->next();
      if (e->isPrimary()) add(e, 1);
    }
  if (dm->get_number_of_faces() != 0)
    for (KMDataFaceIteratorPtr it = dm->get_faces_iterator(false); it->more();) {
      const KMDataMeshElem* f = it->next();
      if (f->is_polyhedron() || !f->isPrimary()) continue;
      switch (f->get_number_of_nodes()) {
        case 3: add(f, 2); break;
        case 4: add(f, 3); break;
        case 6: add(f, 9); break;
        case 8: add(f, 16); break;
        case 9: add(f, 10); break;
        default: break;
      }
    }
  if (dm->get_volumes_count() != 0)
    for (KMDataVolumeIteratorPtr it = dm->get_volumes_iterator(false); it->more();) {
      const KMDataMeshElem* v = it->next();
      if (v->is_polyhedron() || !v->isPrimary()) continue;
      switch (v->get_number_of_nodes()) {
        case 4: add(v, 4); break;
        case 10: add(v, 11); break;
        case 8: add(v, 5); break;
        case 20: add(v, 17); break;
        default: break;
      }
    }
  rep->addPostMesh(postMeshId, post);
}

bool MeshHub::get_post_mesh(unsigned int postMeshId, FEDisplayMesh** out,
                            kvRst::ResultReorderType reorder, int meshGrpId) {
  MeshRepository* rep = repository();
  if (!rep) return false;
  if (!rep->has_mesh_data(MESH_DATA_POSTMESH, postMeshId, 0))
    create_post_mesh(unsigned(meshGrpId), postMeshId, reorder);
  return rep->getPostMesh(postMeshId, out);
}

namespace {

// A part mesh without faces counts as well: a beam's edges, a solid read without its boundary.
void addCounts(FemMesh::FemMeshInfo& r, const KMDataMeshInfo& i, int faces, MeshTopoType topo) {
  if (faces < 0) faces = 0;
  r.faceCount += faces;
  r.nodeCount += i.nbNodes;
  r.triangleCount += i.nbTriangles + i.nbQuadTriangles + i.nbBiQuadTriangles;
  r.quadrangleCount += i.nbQuadrangles + i.nbQuadQuadrangles + i.nbBiQuadQuadrangles;
  r.polygonCount += i.nbPolygons;
  r.tetrahedronCount += i.nbTetras + i.nbQuadTetras;
  r.hexahedronCount += i.nbHexas + i.nbQuadHexas + i.nbTriQuadHexas;
  r.pyramidCount += i.nbPyramids + i.nbQuadPyramids;
  r.prismCount += i.nbPrisms + i.nbQuadPrisms;
  r.polyhedronCount += i.nbPolyhedrons;
  switch (int(topo)) {
    case 2: case 9: case 11: case 12: r.elementCount += faces; break;
    case 3: case 4: case 10: r.elementCount += i.nbEdges + i.nbQuadEdges; break;
    case 1: case 6: case 8:
      r.elementCount += i.nbTetras + i.nbQuadTetras + i.nbHexas + i.nbQuadHexas + i.nbTriQuadHexas +
                        i.nbPyramids + i.nbQuadPyramids + i.nbPrisms + i.nbQuadPrisms +
                        i.nbHexPrisms + i.nbPolyhedrons;
      break;
    default: break;
  }
}

}  // namespace

void MeshHub::getMeshInfo(unsigned int meshGrpId, unsigned int partId, FemMesh::FemMeshInfo& info) {
  getMeshInfo(meshGrpId, std::vector<unsigned int>{partId}, info);
}

void MeshHub::getMeshInfo(unsigned int meshGrpId, const std::vector<unsigned int>& partIds,
                          FemMesh::FemMeshInfo& info) {
  info = FemMesh::FemMeshInfo();
  MeshRepository* rep = repository();
  if (!rep) return;
  for (unsigned int id : partIds) {
    if (!rep->has_mesh_data(MESH_DATA_SMESH, meshGrpId, id)) continue;
    unsigned int dim = 3;
    MeshTopoType topo = MeshTopoNone;
    KMDataMeshInfo counts;
    rep->getMeshInfo(MESH_DATA_SMESH, meshGrpId, id, dim, topo, counts);
    addCounts(info, counts, rep->getNumFaces(MESH_DATA_SMESH, meshGrpId, id), topo);
  }
}

bool MeshHub::extractVTKMeshByPartIds(unsigned int meshGrpId, const std::vector<unsigned int>& partIds,
                                      bool, vtkPolyData* out) {
  MeshRepository* rep = repository();
  if (!rep) return false;
  // The surfaces of all the listed parts, each part on points of its own.
  kvMsh::VtkPolyDataArrays arrays;
  bool any = false;
  for (unsigned int id : partIds) {
    KorvanMesh* part = rep->get_smesh(meshGrpId, id);
    if (!part) continue;
    std::vector<unsigned int> edgeIds, faceIds;
    if (!rep->getS2mConnectionByPartId(meshGrpId, id, edgeIds, faceIds) || !part->kmesh ||
        !part->kmesh->get_data_mesh() || !out)
      continue;
    const KMESHDataMesh* dm = part->kmesh->get_data_mesh();
    std::map<long, const KMDataMeshElem*> faces, edges;
    std::map<long, const KMDataMeshNode*> nodes;
    for (unsigned int e : faceIds) {
      const KMDataMeshElem* f = dm->get_elem_by_id(e);
      if (!f) continue;
      faces[f->get_id()] = f;
      for (KMDataElemIteratorPtr it = f->get_edges_iterator(); it && it->more();)
        if (const KMDataMeshElem* edge = it->next()) edges[edge->get_id()] = edge;
      for (int i = 0; i < f->get_number_of_nodes(); ++i)
        if (const KMDataMeshNode* n = f->get_mesh_node(i)) nodes[n->get_id()] = n;
    }
    // The points, lines and triangles go to VTK through its drivers' library, loaded on
    // first use: the mesh hub links nothing of VTK.
    const std::size_t lines = arrays.lines.size(), triangles = arrays.triangles.size();
    std::map<long, long long> index;
    for (const auto& [nid, n] : nodes) {
      index[nid] = (long long)(arrays.points.size() / 3);
      arrays.points.insert(arrays.points.end(), {n->X(), n->Y(), n->Z()});
    }
    // A cell naming a node without point is left out.
    auto pointsOf = [&](const KMDataMeshElem* e, std::initializer_list<int> positions,
                        std::vector<long long>& to) {
      std::vector<long long> ids;
      for (int k : positions) {
        const KMDataMeshNode* n = e->get_mesh_node(k);
        auto it = n ? index.find(n->get_id()) : index.end();
        if (it == index.end()) return;
        ids.push_back(it->second);
      }
      to.insert(to.end(), ids.begin(), ids.end());
    };
    for (const auto& [eid, e] : edges)
      if (e->get_number_of_nodes() > 1) pointsOf(e, {0, 1}, arrays.lines);
    // A face of more corners than three (a quadrangle, linear or quadratic, a polygon) is a
    // fan of triangles about its first corner, so that the triangles cover it.
    for (const auto& [fid, f] : faces) {
      const int corners = std::min(f->get_corner_nodes_count(), f->get_number_of_nodes());
      for (int k = 1; k + 1 < corners; ++k) pointsOf(f, {0, k, k + 1}, arrays.triangles);
    }
    any = true;
    std::cout << "Lines in part " << id << ":   " << (arrays.lines.size() - lines) / 2 << std::endl;
    std::cout << "Polygons in part " << id << ": " << (arrays.triangles.size() - triangles) / 3 << std::endl;
  }
  // Without a part to show the output stays as it was.
  if (!any) return true;
  std::string why;
  const kvMsh::VtkDriverFunctions* vtk = kvMsh::vtkDrivers(why);
  if (!vtk) {
    std::cout << "Error: " << why << std::endl;
    return false;
  }
  vtk->fillPolyData(arrays, out);
  return true;
}

}  // namespace kvMsh
