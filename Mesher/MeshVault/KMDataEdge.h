#pragma once

#include "KMDataMeshElem.h"

/// A linear edge on two nodes.
class KMDataEdge : public KMDataMeshElem {
 public:
  KMDataEdge(const KMDataMeshNode* first, const KMDataMeshNode* second);

  KMDataElemType get_element_type() const override { return KMDataElem_Edge; }
  KMDataEntityType GetEntityType() const override { return KMDataEntity_Edge; }
  KMDataGeometryType GetGeomType() const override { return KMDataGeom_Edge; }
  int get_number_of_nodes() const override { return 2; }
  int get_number_of_edges() const override { return 1; }
  const KMDataMeshNode* get_mesh_node(int i) const override;
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  /// Nodes: its nodes in stored order; edges: itself; any other type: the elements of that
  /// type around its nodes that contain it.
  KMDataElemIteratorPtr get_element_iterator(KMDataElemType type) const override;
  double getArea() const override;
  std::vector<double> GetEquivalentForcesFromFaceName() const override;
  void output_stream(std::ostream& os) const override;

  bool modify_nodes(const KMDataMeshNode* first, const KMDataMeshNode* second);

 protected:
  const KMDataMeshNode* myNodes[2];
};

/// Edges are ordered by the smaller of their two node identifiers, then by the larger.
bool operator<(const KMDataEdge& a, const KMDataEdge& b);

/// A quadratic edge: its two ends, then its medium node.
class KMDataEdgeQuadratic : public KMDataEdge {
 public:
  KMDataEdgeQuadratic(const KMDataMeshNode* first, const KMDataMeshNode* second,
                      const KMDataMeshNode* medium);

  KMDataEntityType GetEntityType() const override { return KMDataEntity_QuadraticEdge; }
  int get_number_of_nodes() const override { return 3; }
  bool is_quadratic_element() const override { return true; }
  bool is_middle_node(const KMDataMeshNode* node) const override { return node == myMedium; }
  const KMDataMeshNode* get_mesh_node(int i) const override;
  int get_mesh_node_index(const KMDataMeshNode* node) const override;
  /// (first, medium, second).
  KMDataNodeIteratorPtr overlapped_nodes_iter() const override;
  double getArea() const override;
  std::vector<double> GetEquivalentForcesFromFaceName() const override;
  void output_stream(std::ostream&) const override {}

  bool modify_nodes(const KMDataMeshNode* first, const KMDataMeshNode* second,
                    const KMDataMeshNode* medium);

 private:
  const KMDataMeshNode* myMedium;
};

namespace KMData {

/// The nodes 0..n-1 of an element, through get_mesh_node.
class ElemNodeIndexIterator : public KMDataElemIterator {
 public:
  ElemNodeIndexIterator(const KMDataMeshElem* elem, int n) : myElem(elem), myN(n) {}
  bool more() override { return myI < myN; }
  const KMDataMeshElem* next() override;

 private:
  const KMDataMeshElem* myElem;
  int myN;
  int myI = 0;
};

/// Nodes of an element in the order given by a table of positions.
class ElemNodeOrderIterator : public KMDataNodeIterator {
 public:
  ElemNodeOrderIterator(const KMDataMeshElem* elem, const int* order, int n)
      : myElem(elem), myOrder(order), myN(n) {}
  bool more() override { return myI < myN; }
  const KMDataMeshNode* next() override { return myElem->get_mesh_node(myOrder[myI++]); }

 private:
  const KMDataMeshElem* myElem;
  const int* myOrder;
  int myN;
  int myI = 0;
};

}  // namespace KMData
