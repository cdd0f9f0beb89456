/*
 * Answers queries on a six-node triangle or eight-node quadrangle held in one array, corners in
 * the first half and medium nodes in the second. The node count alone tells the two shapes apart,
 * and half of it is the number of sides. Two index tables turn this storage order into the
 * boundary order, which serves both the interlaced node iterator and the search for linear edges
 * along the half sides.
 */
#include "KMDataFaceQuadByNodes.h"

#include <ostream>

#include "GeometryTools.h"
#include "KMDataEdge.h"
#include "KMDataIterOfElements.h"
#include "KMDataMeshHub.h"
#include "KMDataMeshNode.h"

namespace {

// Maps a position on the boundary to a storage index, corners and medium nodes alternating. In the
// six-node table, 0, 3, 1 reads as corner 0, the medium node of the side from 0 to 1, then corner
// 1.
const int kInterlaced6[6] = {0, 3, 1, 4, 2, 5};
const int kInterlaced8[8] = {0, 4, 1, 5, 2, 6, 3, 7};

typedef KMDataSetIterator<const KMDataMeshElem*, const KMDataMeshNode* const*> _MyNodeIterator;

}  // namespace

KMDataFaceQuadByNodes::KMDataFaceQuadByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                             const KMDataMeshNode* n3, const KMDataMeshNode* n12,
                                             const KMDataMeshNode* n23, const KMDataMeshNode* n31)
    : myNbNodes(6), myNodes{n1, n2, n3, n12, n23, n31, nullptr, nullptr} {}

KMDataFaceQuadByNodes::KMDataFaceQuadByNodes(const KMDataMeshNode* n1, const KMDataMeshNode* n2,
                                             const KMDataMeshNode* n3, const KMDataMeshNode* n4,
                                             const KMDataMeshNode* n12, const KMDataMeshNode* n23,
                                             const KMDataMeshNode* n34, const KMDataMeshNode* n41)
    : myNbNodes(8), myNodes{n1, n2, n3, n4, n12, n23, n34, n41} {}

// Searches the second half of the array only: indices 3 to 5 of six nodes, 4 to 7 of eight. A
// corner therefore gives false, as does a node foreign to the face.
bool KMDataFaceQuadByNodes::is_middle_node(const KMDataMeshNode* node) const {
  for (int i = nb() / 2; i < nb(); ++i)
    if (myNodes[i] == node) return true;
  return false;
}

int KMDataFaceQuadByNodes::get_mesh_node_index(const KMDataMeshNode* node) const {
  for (int i = 0; i < nb(); ++i)
    if (myNodes[i] == node) return i;
  return -1;
}

KMDataNodeIteratorPtr KMDataFaceQuadByNodes::overlapped_nodes_iter() const {
  const bool six = nb() == 6;
  return KMDataNodeIteratorPtr(
      new KMData::ElemNodeOrderIterator(this, six ? kInterlaced6 : kInterlaced8, six ? 6 : 8));
}

KMDataElemIteratorPtr KMDataFaceQuadByNodes::get_element_iterator(KMDataElemType type) const {
  // Yields nodes in storage order, all corners first, unlike overlapped_nodes_iter.
  KMDataElemIteratorPtr nodes(new _MyNodeIterator(myNodes, myNodes + nb()));
  switch (type) {
    case KMDataElem_Node:
      return nodes;
    case KMDataElem_Edge: {
      // The quadratic edge on each side, then the linear edges between neighbours of the
      // boundary order, starting from the last stored node.
      std::vector<const KMDataMeshElem*> edges;
      const int nc = nb() / 2;
      for (int k = 0; k < nc; ++k) {
        // The medium node is part of the search. With eight nodes, k = 3 asks for the edge on
        // corners 3 and 0 with medium node 7.
        const KMDataMeshElem* e = KMDataMeshHub::look_for_edge(myNodes[std::size_t(k)],
                                                               myNodes[std::size_t((k + 1) % nc)],
                                                               myNodes[std::size_t(nc + k)]);
        if (e) edges.push_back(e);
      }
      const int* order = nc == 3 ? kInterlaced6 : kInterlaced8;
      // The last stored node is the medium one of the closing side, so it precedes corner 0 on the
      // boundary. For six nodes the pairs tried are (5,0), (0,3), (3,1), (1,4), (4,2) and (2,5):
      // each half side once.
      const KMDataMeshNode* start = myNodes[nb() - 1];
      for (int k = 0; k < 2 * nc; ++k) {
        const KMDataMeshNode* n = myNodes[std::size_t(order[k])];
        if (const KMDataMeshElem* e = KMDataMeshHub::look_for_edge(start, n)) edges.push_back(e);
        start = n;
      }
      return KMDataElemIteratorPtr(
          new KMDataVectorIterator<const KMDataMeshElem*>(std::move(edges)));
    }
    case KMDataElem_Face:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, nodes));
  }
}

double KMDataFaceQuadByNodes::getArea() const {
  const KMDataMeshNode* const* n = myNodes;
  if (nb() == 6) return kvMsh::GeometryTools::TriangleArea(n[0], n[1], n[2], n[3], n[4], n[5]);
  return kvMsh::GeometryTools::RectangleArea(n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]);
}

// The shares follow storage order and sum to 1. For eight nodes the corners give 4 * (-1/12) =
// -1/3 and the medium nodes 4 * 1/3 = 4/3; for six nodes the corners take nothing.
std::vector<double> KMDataFaceQuadByNodes::GetEquivalentForcesFromFaceName() const {
  if (nb() == 6) return {0.0, 0.0, 0.0, 1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0};
  const double c = -1.0 / 12.0, m = 1.0 / 3.0;
  return {c, c, c, c, m, m, m, m};
}

void KMDataFaceQuadByNodes::output_stream(std::ostream& os) const {
  os << "quadratic face <" << get_id() << " > : ";
  for (int i = 0; i < nb(); ++i) {
    if (i) os << ",";
    os << static_cast<const KMDataMeshElem*>(myNodes[i]);
  }
  os << ") " << std::endl;
}

bool KMDataFaceQuadByNodes::modify_nodes(const KMDataMeshNode** nodes, int n) {
  if ((n != 6 && n != 8) || !nodes) return false;
  // All eight slots are written, so going from eight nodes to six nulls the last two. The new
  // count also switches the reported geometry between triangle and quadrangle.
  for (int i = 0; i < 8; ++i) myNodes[i] = i < n ? nodes[i] : nullptr;
  myNbNodes = std::uint8_t(n);
  return true;
}
