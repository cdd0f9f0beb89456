/*
 * Implements linear and quadratic edges over node pointers, together with the index iterator that
 * walks an element's nodes. The quadratic edge keeps its ends in the base array and its medium
 * node apart, at index 2, and passes other look-ups down to the linear edge. Lengths are computed
 * on each call from the current nodes, so nothing needs refreshing after modify_nodes.
 */
#include "KMDataEdge.h"

#include <algorithm>
#include <ostream>

#include "GeometryTools.h"
#include "KMDataIterOfElements.h"
#include "KMDataMeshNode.h"

// Does not test the bound itself, so callers ask more() before each step.
const KMDataMeshElem* KMData::ElemNodeIndexIterator::next() { return myElem->get_mesh_node(myI++); }

KMDataEdge::KMDataEdge(const KMDataMeshNode* first, const KMDataMeshNode* second)
    : KMDataMeshElem(-1), myNodes{first, second} {}

const KMDataMeshNode* KMDataEdge::get_mesh_node(int i) const {
  return i == 0 || i == 1 ? myNodes[i] : nullptr;
}

// Compares addresses, not identifiers; if both ends are the same node, the answer is 0.
int KMDataEdge::get_mesh_node_index(const KMDataMeshNode* node) const {
  if (node == myNodes[0]) return 0;
  if (node == myNodes[1]) return 1;
  return -1;
}

KMDataElemIteratorPtr KMDataEdge::get_element_iterator(KMDataElemType type) const {
  KMDataElemIteratorPtr nodes(new KMData::ElemNodeIndexIterator(this, get_number_of_nodes()));
  switch (type) {
    case KMDataElem_Node:
      return nodes;
    case KMDataElem_Edge:
      return KMDataMeshElem::get_element_iterator(type);
    default:
      return KMDataElemIteratorPtr(new KMDataIterOfElements(this, type, nodes));
  }
}

double KMDataEdge::getArea() const {
  return kvMsh::GeometryTools::BeamLength(myNodes[0], myNodes[1]);
}

std::vector<double> KMDataEdge::GetEquivalentForcesFromFaceName() const { return {0.5, 0.5}; }

void KMDataEdge::output_stream(std::ostream& os) const {
  os << "edge <" << get_id() << "> : (" << static_cast<const KMDataMeshElem*>(myNodes[0]) << " , "
     << static_cast<const KMDataMeshElem*>(myNodes[1]) << ") " << std::endl;
}

bool KMDataEdge::modify_nodes(const KMDataMeshNode* first, const KMDataMeshNode* second) {
  myNodes[0] = first;
  myNodes[1] = second;
  return true;
}

bool operator<(const KMDataEdge& a, const KMDataEdge& b) {
  auto key = [](const KMDataEdge& e) {
    // A null node counts as identifier 0. Ends 7,3 and 3,7 both give the key (3, 7), so neither
    // edge is less and an ordered set treats them as equal; a medium node plays no part.
    const int i0 = e.get_mesh_node(0) ? int(e.get_mesh_node(0)->get_id()) : 0;
    const int i1 = e.get_mesh_node(1) ? int(e.get_mesh_node(1)->get_id()) : 0;
    return std::make_pair(std::min(i0, i1), std::max(i0, i1));
  };
  return key(a) < key(b);
}

// ---------------------------------------------------------------------------------------------

namespace {
// Static storage matters here, because the iterator keeps only a pointer to this table.
const int kInterlacedEdge[3] = {0, 2, 1};
}

KMDataEdgeQuadratic::KMDataEdgeQuadratic(const KMDataMeshNode* first, const KMDataMeshNode* second,
                                         const KMDataMeshNode* medium)
    : KMDataEdge(first, second), myMedium(medium) {}

const KMDataMeshNode* KMDataEdgeQuadratic::get_mesh_node(int i) const {
  if (i == 2) return myMedium;
  return KMDataEdge::get_mesh_node(i);
}

int KMDataEdgeQuadratic::get_mesh_node_index(const KMDataMeshNode* node) const {
  if (node == myMedium) return 2;
  return KMDataEdge::get_mesh_node_index(node);
}

KMDataNodeIteratorPtr KMDataEdgeQuadratic::overlapped_nodes_iter() const {
  return KMDataNodeIteratorPtr(new KMData::ElemNodeOrderIterator(this, kInterlacedEdge, 3));
}

double KMDataEdgeQuadratic::getArea() const {
  return kvMsh::GeometryTools::BeamLength(myNodes[0], myNodes[1], myMedium);
}

std::vector<double> KMDataEdgeQuadratic::GetEquivalentForcesFromFaceName() const {
  // Weights follow the stored order, medium last, and sum to 1.
  return {1.0 / 6.0, 1.0 / 6.0, 2.0 / 3.0};
}

// Hides the two-node overload, which, called through a KMDataEdge, replaces the ends and keeps the
// old medium node.
bool KMDataEdgeQuadratic::modify_nodes(const KMDataMeshNode* first, const KMDataMeshNode* second,
                                       const KMDataMeshNode* medium) {
  myNodes[0] = first;
  myNodes[1] = second;
  myMedium = medium;
  return true;
}
