/*
 * Translates between the mesh's element entities and VTK's cell types through one table, filled
 * once at static initialisation and constant afterwards. Each pair is entered in both directions,
 * so a repeated key keeps its last partner. Lookups by element check the node count before turning
 * to the table.
 */
#include "DriverVTKIO.h"

#include "KMDataMeshElem.h"

#include <vtkCellType.h>

namespace kvMsh {

// Filled by dynamic initialisation, so static initialisers in other source files must not rely on
// its contents.
const DriverVTKIO::ElementMaps DriverVTKIO::_element_maps = DriverVTKIO::build_element_maps();

void DriverVTKIO::ElementMaps::associate(KMDataEntityType entity, long long vtkType) {
  entityToVtk[int(entity)] = vtkType;
  vtkToEntity[vtkType] = int(entity);
}

long long DriverVTKIO::ElementMaps::vtk_type(int entity) const {
  const auto it = entityToVtk.find(entity);
  if (it == entityToVtk.end()) return VTK_EMPTY_CELL;
  return it->second;
}

int DriverVTKIO::ElementMaps::entity(long long vtkType) const {
  const auto it = vtkToEntity.find(vtkType);
  // Types never associated, such as VTK_PIXEL, end here.
  if (it == vtkToEntity.end()) return int(KMDataEntity_Last);
  return it->second;
}

DriverVTKIO::ElementMaps DriverVTKIO::build_element_maps() {
  ElementMaps m;
  m.associate(KMDataEntity_Edge, VTK_LINE);
  m.associate(KMDataEntity_QuadraticEdge, VTK_QUADRATIC_EDGE);
  m.associate(KMDataEntity_Triangle, VTK_TRIANGLE);
  m.associate(KMDataEntity_QuadraticTriangle, VTK_QUADRATIC_TRIANGLE);
  m.associate(KMDataEntity_Quadrangle, VTK_QUAD);
  m.associate(KMDataEntity_QuadraticQuadrangle, VTK_QUADRATIC_QUAD);
  m.associate(KMDataEntity_Tetrahedron, VTK_TETRA);
  m.associate(KMDataEntity_QuadraticTetrahedron, VTK_QUADRATIC_TETRA);
  m.associate(KMDataEntity_Hexahedron, VTK_HEXAHEDRON);
  m.associate(KMDataEntity_QuadraticHexahedron, VTK_QUADRATIC_HEXAHEDRON);
  m.associate(KMDataEntity_TriquadraticHexahedron, VTK_TRIQUADRATIC_HEXAHEDRON);
  m.associate(KMDataEntity_Pyramid, VTK_PYRAMID);
  m.associate(KMDataEntity_BiquadraticQuadrangle, VTK_BIQUADRATIC_QUAD);
  // The kinds that VTK has cells for as well.
  m.associate(KMDataEntity_QuadraticPyramid, VTK_QUADRATIC_PYRAMID);
  m.associate(KMDataEntity_Pentahedron, VTK_WEDGE);
  m.associate(KMDataEntity_QuadraticPentahedron, VTK_QUADRATIC_WEDGE);
  m.associate(KMDataEntity_Polygon, VTK_POLYGON);
  m.associate(KMDataEntity_Polyhedron, VTK_POLYHEDRON);
  m.associate(KMDataEntity_Ball, VTK_VERTEX);
  m.associate(KMDataEntity_0D, VTK_VERTEX);
  // Ball and 0D share VTK_VERTEX, and the 0D call, coming last, leaves the reverse entry at 0D.
  // This restores Ball, so it must stay after both calls; a 0D element sent to VTK and back thus
  // returns as Ball.
  m.vtkToEntity[VTK_VERTEX] = KMDataEntity_Ball;
  return m;
}

long long DriverVTKIO::vtk_type_of(const KMDataMeshElem* e) {
  // By entity alone, an element with 27 nodes would get the 20-node VTK_QUADRATIC_HEXAHEDRON.
  if (e->GetEntityType() == KMDataEntity_QuadraticHexahedron && e->get_number_of_nodes() == 27)
    return VTK_TRIQUADRATIC_HEXAHEDRON;
  return _element_maps.vtk_type(e->GetEntityType());
}

}  // namespace kvMsh
