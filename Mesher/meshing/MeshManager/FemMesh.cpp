#include "FemMesh.h"

#include <vector>

#include "KMDataEdge.h"
#include "KMDataFace.h"
#include "KMDataMeshElem.h"
#include "KMDataMeshNode.h"
#include "KMDataVolume.h"
#include "KMESHCreator.h"
#include "KMESHCriteria.h"
#include "KMESHDataMesh.h"
#include "KMESHMesh.h"
#include "KorvanMesh.h"
#include "MeshDataExtractor.h"
#include "MeshElementCopy.h"

namespace kvMsh {

// The study and mesh id come from the counters of the part meshes: numbered apart, the two would
// meet after as many objects as the part meshes start from, and the later mesh would take the
// earlier one's place in the creator's index.
KMESHMesh* FemMesh::newMesh() {
  KMESHMesh* mesh = KMESHCreator::get()->generate_mesh(int(KorvanMeshGroupId), int(KorvanPartId), false);
  ++KorvanMeshGroupId;
  ++KorvanPartId;
  return mesh;
}

FemMesh::FemMesh() : kmesh(newMesh()) {}

FemMesh::FemMesh(const FemMesh& other) : kmesh(newMesh()) { duplicate_meshvault(other); }

FemMesh& FemMesh::operator=(const FemMesh& other) {
  if (this == &other) return *this;
  release();
  kmesh = newMesh();
  duplicate_meshvault(other);
  return *this;
}

FemMesh::~FemMesh() {
  release();
  hypotheses.clear();
}

void FemMesh::release() {
  if (!kmesh) return;
  kmesh->set_mesh_shape(TopoDS_Shape());
  kmesh->Clear();
  const KMESHDataMesh* data = kmesh->get_data_mesh();
  const int study = kmesh->get_study_id();
  delete kmesh;
  kmesh = nullptr;
  // The study made for this mesh would stay in the mesh creator with its emptied data mesh for
  // the rest of the process: it goes once nothing else uses it.
  KMESHCreator::get()->release_meshgen_context(study, data);
}

KMESHCreator* FemMesh::getGenerator() { return KMESHCreator::get(); }

void FemMesh::duplicate_meshvault(const FemMesh& other) {
  const KMESHDataMesh* src = other.kmesh ? other.kmesh->get_data_mesh() : nullptr;
  KMESHDataMesh* dst = kmesh ? kmesh->get_data_mesh() : nullptr;
  if (!src || !dst || src == dst) return;
  for (KMDataNodeIteratorPtr it = src->get_nodes_iterator(false); it->more();) {
    const KMDataMeshNode* n = it->next();
    double xyz[3];
    n->get_coord_xyz(xyz);
    dst->add_node_and_id(xyz[0], xyz[1], xyz[2], int(n->get_id()));
  }
  for (KMDataEdgeIteratorPtr it = src->get_edges_iterator(false); it->more();) {
    const KMDataMeshElem* e = it->next();
    const std::vector<int> ids = elementNodeIds(*e);
    // A quadratic edge keeps its mid-node, as the quadratic faces and volumes copied below
    // keep theirs.
    if (ids.size() == 3) addElementLike(*dst, *e, ids, int(e->get_id()));
    else if (ids.size() >= 2) dst->add_edge_and_id(ids[0], ids[1], int(e->get_id()));
  }
  for (KMDataFaceIteratorPtr it = src->get_faces_iterator(false); it->more();) {
    const KMDataMeshElem* f = it->next();
    addElementLike(*dst, *f, elementNodeIds(*f), int(f->get_id()));
  }
  for (KMDataVolumeIteratorPtr it = src->get_volumes_iterator(false); it->more();) {
    const KMDataMeshElem* v = it->next();
    const int n = v->get_number_of_nodes();
    // Every node count the storage makes, the tri-quadratic hexahedron's 27 included: the copy
    // holds what the source's counts show.
    const bool fixed = n == 4 || n == 5 || n == 6 || n == 8 || n == 10 || n == 13 || n == 15 || n == 20 ||
                       n == 27;
    if (fixed || v->is_polyhedron()) addElementLike(*dst, *v, elementNodeIds(*v), int(v->get_id()));
  }
}

void FemMesh::addHypothesis(const TopoDS_Shape& subShape, std::shared_ptr<KMESHCriteria> criterion) {
  if (!criterion) return;
  kmesh->add_criterion(subShape, criterion->get_hyp_ID());
  hypotheses.push_back(std::move(criterion));
}

void FemMesh::compute() { KMESHCreator::get()->run_meshing(*kmesh, kmesh->get_shape_of_mesh(), false, 3, nullptr); }

bool FemMesh::compute(const TopoDS_Shape& shape) {
  return KMESHCreator::get()->run_meshing(*kmesh, shape, false, 3, nullptr);
}

std::list<int> FemMesh::getElementNodes(int elemId) const {
  return MeshDataExtractor(kmesh).get_element_nodes(elemId);
}

FemMesh::FemMeshInfo FemMesh::getInfo(const KMESHMesh* mesh) const {
  FemMeshInfo r;
  const KMESHDataMesh* dm = mesh ? mesh->get_data_mesh() : nullptr;
  if (!dm) return r;
  const KMDataMeshInfo& i = dm->get_mesh_info();
  r.faceCount = dm->get_number_of_faces();
  r.nodeCount = i.nbNodes;
  r.triangleCount = i.nbTriangles + i.nbQuadTriangles + i.nbBiQuadTriangles;
  r.quadrangleCount = i.nbQuadrangles + i.nbQuadQuadrangles + i.nbBiQuadQuadrangles;
  r.polygonCount = i.nbPolygons;
  r.tetrahedronCount = i.nbTetras + i.nbQuadTetras;
  r.hexahedronCount = i.nbHexas + i.nbQuadHexas + i.nbTriQuadHexas;
  r.pyramidCount = i.nbPyramids + i.nbQuadPyramids;
  r.prismCount = i.nbPrisms + i.nbQuadPrisms;
  r.polyhedronCount = i.nbPolyhedrons;
  r.elementCount = r.tetrahedronCount + r.hexahedronCount + r.pyramidCount + r.prismCount +
                   i.nbHexPrisms + r.polyhedronCount;
  return r;
}

std::list<const char*> FemMesh::get_element_types() const { return {"Vertex", "Edge", "Face", "Volume"}; }

}  // namespace kvMsh
