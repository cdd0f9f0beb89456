/*
 * Holds a list of facet indices into a mesh and, when the segment marks the kernel, calls the
 * mesh's updateMesh after the list changes. Assignment and addition let the mesh check the
 * incoming indices first, so a refusal leaves the list as it was. The iterator looks up list and
 * kernel anew at each dereference, so edits made between two steps are seen.
 */
#include "Segment.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "ExceptionHandler.h"
#include "Mesh/MeshObject.h"

namespace Mesh {

Segment::Segment(MeshObject* mesh, bool modifyKernel) : _mesh(mesh), _modifykernel(modifyKernel) {}

Segment::Segment(MeshObject* mesh, const std::vector<unsigned long>& indices, bool modifyKernel)
    : _mesh(mesh), _indices(indices), _modifykernel(modifyKernel) {
  if (_modifykernel && _mesh) _mesh->updateMesh(_indices);
}

Segment& Segment::operator=(const Segment& other) {
  if (this == &other) return *this;
  // Indices of another mesh must name facets of this one before they are taken: a segment
  // naming facets beyond its mesh would stop every later edit of the mesh.
  if (_mesh) _mesh->checkFacets(other._indices);
  _indices = other._indices;
  if (_modifykernel && _mesh) _mesh->updateMesh();
  return *this;
}

void Segment::addIndices(const std::vector<unsigned long>& indices) {
  if (_mesh) _mesh->checkFacets(indices);
  // Appending {7, 2} to {2, 5} gives {2, 5, 7, 2}; unique drops only neighbouring duplicates, so
  // the sort must come first to reach {2, 5, 7}.
  _indices.insert(_indices.end(), indices.begin(), indices.end());
  std::sort(_indices.begin(), _indices.end());
  _indices.erase(std::unique(_indices.begin(), _indices.end()), _indices.end());
  if (_modifykernel && _mesh) _mesh->updateMesh(indices);
}

void Segment::removeIndices(const std::vector<unsigned long>& indices) {
  // The sets supply the sorted input set_difference needs: {5, 2, 2, 7} without {2, 9} leaves {5,
  // 7}, and the unlisted 9 is ignored.
  const std::set<unsigned long> current(_indices.begin(), _indices.end());
  const std::set<unsigned long> removed(indices.begin(), indices.end());
  std::vector<unsigned long> rest;
  std::set_difference(current.begin(), current.end(), removed.begin(), removed.end(), std::back_inserter(rest));
  _indices.swap(rest);
  if (_modifykernel && _mesh) _mesh->updateMesh();
}

// Needs a segment with a mesh. The placement is copied here, so a later move of the mesh does not
// reach this iterator.
Segment::const_facet_iterator::const_facet_iterator(const Segment* segment,
                                                    std::vector<unsigned long>::const_iterator position)
    : _segment(segment),
      _facet(MeshCore::MeshFacet(), segment->_mesh, MeshCore::InvalidIndex),
      _position(static_cast<std::size_t>(position - segment->_indices.begin())),
      _placement(segment->_mesh->get_tranformation()),
      _apply(MeshObject::isPlaced(_placement)) {}

void Segment::const_facet_iterator::dereference() const {
  const MeshCore::MeshKernel& kernel = _segment->_mesh->getKernel();
  // Also catches a step back before the start, since the unsigned position wraps to a huge value.
  if (_position >= _segment->_indices.size()) throw Viraz::ExceptionHandler("Index out of range");
  const unsigned long index = _segment->_indices[_position];
  _segment->_mesh->checkFacet(index);
  const MeshCore::MeshFacet& facet = kernel.GetFacetArray()[index];
  MeshCore::MeshGeomFacet corners = kernel.GetFacet(facet);
  if (_apply) placeCorners(_placement, corners);
  _facet.assign(corners, facet, index);
}

// The reference is to the iterator's own facet, which the next dereference overwrites.
const Facet& Segment::const_facet_iterator::operator*() const {
  dereference();
  return _facet;
}

const Facet* Segment::const_facet_iterator::operator->() const {
  dereference();
  return &_facet;
}

}  // namespace Mesh
