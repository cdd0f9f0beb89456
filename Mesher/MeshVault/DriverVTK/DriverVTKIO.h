#pragma once

#include "KMDataTypes.h"

#include <map>
#include <memory>

class KMDataMeshElem;
class vtkUnstructuredGrid;

namespace kvMsh {

/// The second base of the VTU reader and writer: the grid that is read or written, and the one
/// table between the data mesh's element entities and VTK's cell types. Node orders go through
/// the node-order tables (KMDataNodeOrder, format Vtk).
class DriverVTKIO {
public:
  struct ElementMaps {
    std::map<int, long long> entityToVtk;
    std::map<long long, int> vtkToEntity;
    /// Sets both directions; existing keys are overwritten.
    void associate(KMDataEntityType entity, long long vtkType);
    /// The VTK cell type of an entity; 0 (VTK_EMPTY_CELL) without one.
    long long vtk_type(int entity) const;
    /// The entity of a VTK cell type; 25 (no entity) without one.
    int entity(long long vtkType) const;
  };

  DriverVTKIO() = default;
  virtual ~DriverVTKIO() = default;

  static ElementMaps build_element_maps();
  static const ElementMaps& element_maps() { return _element_maps; }
  /// The VTK cell type of an element: its entity's, the 27-node hexahedron's triquadratic one.
  static long long vtk_type_of(const KMDataMeshElem* e);

protected:
  /// The grid VTK read or was given to write; null until then (VTK is loaded on first use).
  std::shared_ptr<vtkUnstructuredGrid> grid;
  static const ElementMaps _element_maps;
};

}  // namespace kvMsh
