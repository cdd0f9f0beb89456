#pragma once

#include <unordered_map>
#include <vector>

#include "FEDisplayElement.h"

namespace kvMsh {

class FEDisplayMesh;

/// The face cells and line cells of a display mesh, its exterior ones included (a solid
/// part's faces and a shell part's edges are exterior elements, which the mesh's own id index
/// does not hold), in list order (interior first) and by id.
class DisplayCells {
 public:
  explicit DisplayCells(const FEDisplayMesh& mesh);

  const VecFEDisplayElems& faceList() const { return _faces; }
  const VecFEDisplayElems& lineList() const { return _lines; }
  /// Null for an id the mesh does not hold.
  FEDisplayElement* face(unsigned int id) const;
  FEDisplayElement* line(unsigned int id) const;

 private:
  VecFEDisplayElems _faces;
  VecFEDisplayElems _lines;
  std::unordered_map<unsigned int, FEDisplayElement*> _faceById;
  std::unordered_map<unsigned int, FEDisplayElement*> _lineById;
};

}  // namespace kvMsh
