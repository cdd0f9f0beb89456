/*
 * Collects the face and line cells of a mesh into lists and indexes them by id for quick lookup.
 * It holds bare pointers that it never deletes, so they are usable only as long as the elements
 * exist.
 */
#include "DisplayCells.h"

#include "FEDisplayMesh.h"

namespace kvMsh {

DisplayCells::DisplayCells(const FEDisplayMesh& mesh) {
  VecFEDisplayElems exterior;
  mesh.getElementsByType(kvElemFace, _faces);
  mesh.getExteriorElements(kvElemFace, exterior);
  _faces.insert(_faces.end(), exterior.begin(), exterior.end());
  mesh.getElementsByType(kvElemLine, _lines);
  mesh.getExteriorElements(kvElemLine, exterior);
  _lines.insert(_lines.end(), exterior.begin(), exterior.end());
  // emplace keeps the first entry for an id, so an interior cell wins over an exterior one with
  // the same number.
  for (FEDisplayElement* f : _faces)
    if (f) _faceById.emplace(f->getId(), f);
  for (FEDisplayElement* l : _lines)
    if (l) _lineById.emplace(l->getId(), l);
  // Empty slots are dropped from the lists.
  std::erase(_faces, nullptr);
  std::erase(_lines, nullptr);
}

FEDisplayElement* DisplayCells::face(unsigned int id) const {
  auto it = _faceById.find(id);
  return it == _faceById.end() ? nullptr : it->second;
}

FEDisplayElement* DisplayCells::line(unsigned int id) const {
  auto it = _lineById.find(id);
  return it == _lineById.end() ? nullptr : it->second;
}

}  // namespace kvMsh
