// Evaluation, repair, topological edits and shape changes of the mesh. The compositions of
// kernel checks, fixers and topology edits are the mesh library's triangle-mesh engine's; this
// file hands them the mesh (edit) and adds the index checks.

#include <algorithm>

#include "ExceptionHandler.h"
#include "Mesh/MeshObject.h"
#include "MeshCore/MeshComponents.h"
#include "MeshCore/MeshEigensystem.h"
#include "MeshCore/MeshEvalOrientation.h"
#include "MeshCore/MeshEvalSelfIntersection.h"
#include "MeshCore/MeshEvalTopology.h"
#include "MeshCore/MeshEvaluation.h"
#include "MeshCore/MeshTopoAlgorithm.h"
#include "Polygon2D.h"
#include "SceneViewProjection.h"
#include "TriangleMesh/MeshObject.h"

namespace Mesh {

using Vector3d = Viraz::Vector3<double>;
using Vector3f = Viraz::Vector3<float>;

// ---------------------------------------------------------------------------------------------
// Placement from the eigensystem

void MeshObject::transformToEigenSystem() {
  MeshCore::MeshEigensystem eigen(_kernel);
  eigen.Evaluate();
  set_tranformation(eigen.Transform());
}

Viraz::Matrix4D MeshObject::getEigenSystem(Vector3d& extents) const {
  Viraz::Matrix4D transform;
  edit([&](kvMsh::MeshObject& engine) { transform = engine.getEigenSystem(extents); });
  return transform;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

bool MeshObject::hasSelfIntersections() const { return !MeshCore::MeshEvalSelfIntersection(_kernel).Evaluate(); }
bool MeshObject::hasInvalidPoints() const { return !MeshCore::MeshEvalNaNPoints(_kernel).GetIndices().empty(); }
bool MeshObject::hasNonManifolds() const { return !MeshCore::MeshEvalTopology(_kernel).Evaluate(); }
bool MeshObject::isSolid() const { return MeshCore::MeshEvalSolid(_kernel).Evaluate(); }

unsigned long MeshObject::countNonUniformOrientedFacets() const {
  return static_cast<unsigned long>(MeshCore::MeshEvalOrientation(_kernel).GetIndices().size());
}

std::vector<std::vector<unsigned long>> MeshObject::getComponents() const {
  std::vector<std::vector<unsigned long>> components;
  MeshCore::MeshComponents(_kernel).SearchForComponents(MeshCore::MeshComponents::ThroughEdges, components);
  return components;
}

unsigned long MeshObject::countComponents() const { return static_cast<unsigned long>(getComponents().size()); }

unsigned long MeshObject::getPointDegree(const std::vector<unsigned long>& facets, std::vector<unsigned long>& degree) const {
  checkFacets(facets);
  unsigned long unused = 0;
  edit([&](kvMsh::MeshObject& engine) { unused = engine.getPointDegree(facets, degree); });
  return unused;
}

// ---------------------------------------------------------------------------------------------
// Repair

void MeshObject::validateIndices() {
  edit([](kvMsh::MeshObject& engine) { engine.validateIndices(); });
}
void MeshObject::validateDeformations(float maxAngle) {
  edit([=](kvMsh::MeshObject& engine) { engine.validateDeformations(maxAngle); });
}
void MeshObject::validateDegenerations() {
  edit([](kvMsh::MeshObject& engine) { engine.validateDegenerations(); });
}
void MeshObject::removeDuplicatedPoints() {
  edit([](kvMsh::MeshObject& engine) { engine.removeDuplicatedPoints(); });
}
void MeshObject::removeDuplicatedFacets() {
  edit([](kvMsh::MeshObject& engine) { engine.removeDuplicatedFacets(); });
}
void MeshObject::removeInvalidPoints() {
  edit([](kvMsh::MeshObject& engine) { engine.removeInvalidPoints(); });
}
void MeshObject::removeNonManifolds() {
  edit([](kvMsh::MeshObject& engine) { engine.removeNonManifolds(); });
}
void MeshObject::removeSelfIntersections() {
  edit([](kvMsh::MeshObject& engine) { engine.removeSelfIntersections(); });
}
void MeshObject::removeSelfIntersections(const std::vector<unsigned long>& facets) {
  // A list of odd length or with an index beyond the mesh does nothing.
  edit([&](kvMsh::MeshObject& engine) { engine.removeSelfIntersections(facets); });
}
void MeshObject::removeFullBoundaryFacets() {
  edit([](kvMsh::MeshObject& engine) { engine.removeFullBoundaryFacets(); });
}
void MeshObject::removeFoldsOnSurface() {
  edit([](kvMsh::MeshObject& engine) { engine.removeFoldsOnSurface(); });
}
void MeshObject::removeComponents(unsigned long maxFacets) {
  edit([=](kvMsh::MeshObject& engine) { engine.removeComponents(maxFacets); });
}

void MeshObject::fillupHoles(unsigned long length, int level, MeshCore::AbstractPolygonTriangulator& triangulator) {
  std::list<std::vector<unsigned long>> unfilled;
  MeshCore::MeshTopoAlgorithm(_kernel).FillupHoles(length, level, triangulator, unfilled);
}

void MeshObject::harmonizeNormals() { MeshCore::MeshTopoAlgorithm(_kernel).HarmonizeNormals(); }
void MeshObject::flipNormals() { MeshCore::MeshTopoAlgorithm(_kernel).FlipNormals(); }

// ---------------------------------------------------------------------------------------------
// Topological edits: those that add points go through the engine, whose kernel's box takes them
// (the grids of later searches are laid over it).

void MeshObject::splitEdge(unsigned long facet, unsigned long neighbour, const Vector3f& point) {
  checkFacets({facet, neighbour});
  edit([&](kvMsh::MeshObject& engine) { engine.splitEdge(facet, neighbour, point); });
}

void MeshObject::splitFacet(unsigned long facet, const Vector3f& point1, const Vector3f& point2) {
  checkFacet(facet);
  edit([&](kvMsh::MeshObject& engine) { engine.splitFacet(facet, point1, point2); });
}

void MeshObject::swapEdge(unsigned long facet, unsigned long neighbour) {
  checkFacets({facet, neighbour});
  MeshCore::MeshTopoAlgorithm(_kernel).SwapEdge(facet, neighbour);
}

void MeshObject::insertVertex(unsigned long facet, const Vector3f& point) {
  checkFacet(facet);
  edit([&](kvMsh::MeshObject& engine) { engine.insertVertex(facet, point); });
}

void MeshObject::snapVertex(unsigned long facet, const Vector3f& point) {
  checkFacet(facet);
  edit([&](kvMsh::MeshObject& engine) { engine.snapVertex(facet, point); });
}

void MeshObject::collapseEdge(unsigned long facet, unsigned long neighbour) {
  checkFacets({facet, neighbour});
  edit([=](kvMsh::MeshObject& engine) { engine.collapseEdge(facet, neighbour); });
}

void MeshObject::collapseFacet(unsigned long facet) {
  checkFacet(facet);
  edit([=](kvMsh::MeshObject& engine) { engine.collapseFacet(facet); });
}

void MeshObject::collapseFacets(const std::vector<unsigned long>& facets) {
  checkFacets(facets);
  edit([&](kvMsh::MeshObject& engine) { engine.collapseFacets(facets); });
}

void MeshObject::optimizeTopology(float maxAngle) {
  edit([=](kvMsh::MeshObject& engine) { engine.optimizeTopology(maxAngle); });
}

void MeshObject::optimizeEdges() { MeshCore::MeshTopoAlgorithm(_kernel).AdjustEdgesToCurvatureDirection(); }

void MeshObject::refine() {
  edit([](kvMsh::MeshObject& engine) { engine.refine(); });
}

void MeshObject::splitEdges() {
  edit([](kvMsh::MeshObject& engine) { engine.splitEdges(); });
}

// ---------------------------------------------------------------------------------------------
// Shape changes

void MeshObject::smooth(int iterations, float maxDistance) { _kernel.Smooth(iterations, maxDistance); }

void MeshObject::offset(float distance) {
  edit([=](kvMsh::MeshObject& engine) { engine.offset(distance); });
}

void MeshObject::offsetSpecial(float distance, float zMax, float zMin) {
  edit([=](kvMsh::MeshObject& engine) { engine.offsetSpecial(distance, zMax, zMin); });
}

void MeshObject::offsetSpecial2(float distance) {
  edit([=](kvMsh::MeshObject& engine) { engine.offsetSpecial2(distance); });
}

void MeshObject::trim(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type) {
  edit([&](kvMsh::MeshObject& engine) {
    engine.trim(polygon, projection, static_cast<kvMsh::MeshObject::CutType>(type));
  });
}

void MeshObject::cut(const Viraz::Polygon2D& polygon, const Viraz::SceneViewProjection& projection, CutType type) {
  edit([&](kvMsh::MeshObject& engine) {
    engine.cut(polygon, projection, static_cast<kvMsh::MeshObject::CutType>(type));
  });
}

void MeshObject::crossSections(const std::vector<std::pair<Vector3f, Vector3f>>& planes,
                               std::vector<std::list<std::vector<Vector3f>>>& sections, float minDistance,
                               bool connectPolygons) const {
  edit([&](kvMsh::MeshObject& engine) { engine.crossSections(planes, sections, minDistance, connectPolygons); });
}

}  // namespace Mesh
