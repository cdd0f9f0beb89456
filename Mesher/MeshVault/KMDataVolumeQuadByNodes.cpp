#include "KMDataVolumeQuadByNodes.h"

#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

typedef KMDataSetIterator<const KMDataMeshElem*, std::vector<const KMDataMeshNode*>::const_iterator>
    KMData_QuadraticVolumeOfNodes_MyIterator;

KMDataVolumeQuadByNodes::KMDataVolumeQuadByNodes(const std::vector<const KMDataMeshNode*>& nodes)
    : myNodes(nodes) {}

KMDataEntityType KMDataVolumeQuadByNodes::GetEntityType() const {
  switch (myNodes.size()) {
    case 10:
      return KMDataEntity_QuadraticTetrahedron;
    case 13:
      return KMDataEntity_QuadraticPyramid;
    case 15:
      return KMDataEntity_QuadraticPentahedron;
    default:
      return KMDataEntity_QuadraticHexahedron;
  }
}

KMDataGeometryType KMDataVolumeQuadByNodes::GetGeomType() const {
  switch (myNodes.size()) {
    case 10:
      return KMDataGeom_Tetrahedron;
    case 13:
      return KMDataGeom_Pyramid;
    case 15:
      return KMDataGeom_Pentahedron;
    default:
      return KMDataGeom_Hexahedron;
  }
}

int KMDataVolumeQuadByNodes::get_corner_nodes_count() const {
  switch (myNodes.size()) {
    case 10:
      return 4;
    case 13:
      return 5;
    case 15:
      return 6;
    default:
      return 8;
  }
}

bool KMDataVolumeQuadByNodes::is_middle_node(const KMDataMeshNode* node) const {
  for (std::size_t i = std::size_t(get_corner_nodes_count()); i < myNodes.size(); ++i)
    if (myNodes[i] == node) return true;
  return false;
}

int KMDataVolumeQuadByNodes::get_number_of_edges() const {
  switch (myNodes.size()) {
    case 10:
      return 6;
    case 13:
      return 8;
    case 15:
      return 9;
    default:
      return 12;
  }
}

int KMDataVolumeQuadByNodes::get_number_of_faces() const {
  switch (myNodes.size()) {
    case 10:
      return 4;
    case 13:
    case 15:
      return 5;
    default:
      return 6;
  }
}

int KMDataVolumeQuadByNodes::get_mesh_node_index(const KMDataMeshNode* node) const {
  for (std::size_t i = 0; i < myNodes.size(); ++i)
    if (myNodes[i] == node) return int(i);
  return -1;
}

KMDataElemIteratorPtr KMDataVolumeQuadByNodes::get_element_iterator(KMDataElemType type) const {
  KMDataElemIteratorPtr nodes(
      new KMData_QuadraticVolumeOfNodes_MyIterator(myNodes.begin(), myNodes.end()));
  switch (type) {
    case KMDataElem_Node:
      return nodes;
    case KMDataElem_Edge:
      return existingEdges();
    case KMDataElem_Face:
      return existingFaces();
    case KMDataElem_Volume:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, nodes));
  }
}

bool KMDataVolumeQuadByNodes::modify_nodes(const KMDataMeshNode** nodes, int n) {
  if (!is_valid_count(n) || !nodes) return false;
  myNodes.assign(nodes, nodes + n);
  return true;
}
