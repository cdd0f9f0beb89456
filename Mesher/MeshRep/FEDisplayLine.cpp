/*
 * Implements line elements on the reference interval [-1, 1], with two, three or more nodes, and a
 * container of display triangles and segments. The line kinds share the two end nodes in _v, and
 * the general kind keeps its inner nodes in _vs. FEDisplayTriangulation allocates its triangles
 * and segments itself and frees them in clear(), whereas nodes are only referred to.
 */
#include "FEDisplayLine.h"

#include <algorithm>
#include <cmath>

#include "ExceptionHandler.h"
#include "GaussIntegration.h"
#include "Msg.h"

namespace kvMsh {

// Throws instead of returning a value, so code that runs over mixed elements must not ask a line
// for this measure.
double FEDisplayLine::gammaShapeMeasure() {
  throw Viraz::ExceptionHandler(
      "double kvMsh::FEDisplayLine::gammaShapeMeasure(): not defined for lines "
      "(Mesher/MeshRep/FEDisplayLine)");
}

double FEDisplayLine::etaShapeMeasure() {
  throw Viraz::ExceptionHandler(
      "double kvMsh::FEDisplayLine::etaShapeMeasure(): not defined for lines "
      "(Mesher/MeshRep/FEDisplayLine)");
}

void FEDisplayLine::getIntegrationPoints(int order, int* npts, IntPt** pts) {
  *npts = getNGQLPts(order);
  *pts = getGQLPts(order);
}

// A line is its own single edge, so the index is ignored and all nodes are handed out.
void FEDisplayLine::getEdgeVertices(int, std::vector<FEDisplayNode*>& out) const {
  out = getNodes();
}

void FEDisplayLine::reverse() { std::swap(_v[0], _v[1]); }

bool FEDisplayLine::isInside(double u, double v, double w) const {
  const double t = getTolerance();
  // The tolerance widens the interval at both ends and also bounds how far v and w may stray from
  // zero.
  return u >= -(1.0 + t) && u <= 1.0 + t && std::fabs(v) <= t && std::fabs(w) <= t;
}

void FEDisplayLine::getNode(int num, double& u, double& v, double& w) const {
  v = w = 0.0;
  // Index 0 is the end at -1, index 1 the end at +1, and other indices fall on the middle.
  u = num == 0 ? -1.0 : (num == 1 ? 1.0 : 0.0);
}

int FEDisplayLine::numCommonNodesInDualGraph(const FEDisplayElement* other) const {
  const int t = other->getTypeNumber();
  return t == 1 || t == 2 ? 1 : 2;
}

void FEDisplayLine3::getNode(int num, double& u, double& v, double& w) const {
  if (num < 2)
    FEDisplayLine::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

const FEDisplayNode* FEDisplayLine3::getVertexUNV(int i) const {
  // Places the middle node between the two ends.
  static const int map[3] = {0, 2, 1};
  return getVertex(map[i]);
}

int FEDisplayLineN::getTypeForMSH() const {
  // Indexed by the number of inner nodes: none gives type 1, one gives 8 and nine give 66. Longer
  // lists report an error and return 0.
  static const int types[10] = {1, 8, 26, 27, 28, 62, 63, 64, 65, 66};
  const std::size_t n = _vs.size();
  if (n < 10) return types[n];
  Msg::Error("No type for N%d line element.", static_cast<int>(n) + 8);
  return 0;
}

void FEDisplayLineN::reverse() {
  std::swap(_v[0], _v[1]);
  // The inner nodes run from the first end to the second, so swapping the ends requires turning
  // the list round as well.
  std::reverse(_vs.begin(), _vs.end());
}

void FEDisplayLineN::getNode(int num, double& u, double& v, double& w) const {
  if (num < 2)
    FEDisplayLine::getNode(num, u, v, w);
  else
    FEDisplayElement::getNode(num, u, v, w);
}

// Either fills all three values and returns true or throws before touching them. The numbers are
// the indices given to addTri3, not the ids of the nodes.
bool FEDisplayTri3::GetNodeIds(unsigned int& a, unsigned int& b, unsigned int& c) const {
  if (indices.size() != 3)
    throw Viraz::ExceptionHandler(
        "bool kvMsh::FEDisplayTri3::GetNodeIds(unsigned int&, unsigned int&, unsigned int&) "
        "const: the triangle has no indices (Mesher/MeshRep/FEDisplayLine)");
  a = indices[0];
  b = indices[1];
  c = indices[2];
  return true;
}

// Pointers to triangles or polylines obtained earlier dangle after this call. The nodes themselves
// are not deleted, only forgotten.
void FEDisplayTriangulation::clear() {
  for (FEDisplayTri3* t : _triangles) delete t;
  for (FEDisplayPolyline* p : _polylines) delete p;
  _triangles.clear();
  _polylines.clear();
  _nodes.clear();
}

std::vector<FEDisplayNode*> FEDisplayTriangulation::Nodes() const {
  std::vector<FEDisplayNode*> out;
  out.reserve(_nodes.size());
  for (const auto& entry : _nodes) out.push_back(entry.second);
  return out;
}

void FEDisplayTriangulation::addTri3(unsigned int index1, FEDisplayNode* node1, unsigned int index2,
                                     FEDisplayNode* node2, unsigned int index3,
                                     FEDisplayNode* node3) {
  // Checked before anything is allocated, so a refused call leaves the container unchanged.
  if (!node1 || !node2 || !node3)
    throw Viraz::ExceptionHandler(
        "void kvMsh::FEDisplayTriangulation::addTri3(...): a null node "
        "(Mesher/MeshRep/FEDisplayLine)");
  auto* t = new FEDisplayTri3;
  t->nodes[0] = node1;
  t->nodes[1] = node2;
  t->nodes[2] = node3;
  t->indices = {index1, index2, index3};
  _triangles.push_back(t);
}

void FEDisplayTriangulation::addPolyline(unsigned int index1, FEDisplayNode* node1,
                                         unsigned int index2, FEDisplayNode* node2) {
  if (!node1 || !node2)
    throw Viraz::ExceptionHandler(
        "void kvMsh::FEDisplayTriangulation::addPolyline(...): a null node "
        "(Mesher/MeshRep/FEDisplayLine)");
  // Keyed by node id, so a node shared by two segments appears once in Nodes(); a different node
  // with the same id replaces the earlier entry.
  _nodes[node1->getId()] = node1;
  _nodes[node2->getId()] = node2;
  auto* p = new FEDisplayPolyline;
  p->nodes[0] = node1;
  p->nodes[1] = node2;
  p->indices = {index1, index2};
  _polylines.push_back(p);
}

}  // namespace kvMsh
