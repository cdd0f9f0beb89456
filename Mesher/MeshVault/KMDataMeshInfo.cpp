/*
 * Keeps one counter per element shape and answers totals by adding them up, so a query does not
 * walk the mesh. The two tally_of overloads pick the counter for an element and return a pointer
 * to it, through which the caller changes the count. The overload taking an element settles
 * polygons, polyhedra, edges and volumes on faces first, and leaves the rest to the overload
 * taking a type and a node count. Removing an element has to reach the same counter as adding it,
 * so the choice must come out the same both times.
 */
#include "KMDataMeshInfo.h"

#include "KMDataMeshElem.h"
#include "KMDataVolumeByFaces.h"

long long KMDataMeshInfo::get_elements_count(KMDataElemType type, KMDataElementOrder order) const {
  // Both flags are negative tests, so KMDataOrder_Any sets both. With 10 linear and 4 quadratic
  // edges, the edge total is 14 for any order, 10 for linear and 4 for quadratic.
  const bool lin = order != KMDataOrder_Quadratic;
  const bool quad = order != KMDataOrder_Linear;
  const long long edges = (lin ? nbEdges : 0) + (quad ? nbQuadEdges : 0);
  const long long faces =
      (lin ? nbTriangles + nbQuadrangles + nbPolygons : 0) +
      (quad ? nbQuadTriangles + nbBiQuadTriangles + nbQuadQuadrangles + nbBiQuadQuadrangles : 0);
  // Hexagonal prisms and polyhedra have no quadratic counter and count as linear, as do polygons,
  // 0D elements and balls; 27-node hexahedra count as quadratic.
  const long long volumes =
      (lin ? nbTetras + nbHexas + nbPyramids + nbPrisms + nbHexPrisms + nbPolyhedrons : 0) +
      (quad ? nbQuadTetras + nbQuadHexas + nbTriQuadHexas + nbQuadPyramids + nbQuadPrisms : 0);
  const long long zeroD = lin ? nb0DElements : 0;
  const long long balls = lin ? nbBalls : 0;
  switch (type) {
    case KMDataElem_All:
      return edges + faces + volumes + zeroD + balls;
    case KMDataElem_Node:
      // The order is not applied to nodes: the full count comes back even when only quadratic
      // kinds are asked for.
      return nbNodes;
    case KMDataElem_Edge:
      return edges;
    case KMDataElem_Face:
      return faces;
    case KMDataElem_Volume:
      return volumes;
    case KMDataElem_0D:
      return zeroD;
    case KMDataElem_Ball:
      return balls;
    default:
      return 0;
  }
}

long long KMDataMeshInfo::get_entity_count(KMDataEntityType type) const {
  switch (type) {
    case KMDataEntity_Node:
      return nbNodes;
    case KMDataEntity_0D:
      return nb0DElements;
    case KMDataEntity_Edge:
      return nbEdges;
    case KMDataEntity_QuadraticEdge:
      return nbQuadEdges;
    case KMDataEntity_Triangle:
      return nbTriangles;
    case KMDataEntity_QuadraticTriangle:
      return nbQuadTriangles;
    case KMDataEntity_BiquadraticTriangle:
      return nbBiQuadTriangles;
    case KMDataEntity_Quadrangle:
      return nbQuadrangles;
    case KMDataEntity_QuadraticQuadrangle:
      return nbQuadQuadrangles;
    case KMDataEntity_BiquadraticQuadrangle:
      return nbBiQuadQuadrangles;
    case KMDataEntity_Polygon:
      return nbPolygons;
    case KMDataEntity_Tetrahedron:
      return nbTetras;
    case KMDataEntity_QuadraticTetrahedron:
      return nbQuadTetras;
    case KMDataEntity_Pyramid:
      return nbPyramids;
    case KMDataEntity_QuadraticPyramid:
      return nbQuadPyramids;
    case KMDataEntity_Hexahedron:
      return nbHexas;
    // The 27-node hexahedron reports the quadratic-hexahedron entity.
    case KMDataEntity_QuadraticHexahedron:
      return nbQuadHexas + nbTriQuadHexas;
    case KMDataEntity_Pentahedron:
      return nbPrisms;
    case KMDataEntity_QuadraticPentahedron:
      return nbQuadPrisms;
    case KMDataEntity_HexagonalPrism:
      return nbHexPrisms;
    case KMDataEntity_Polyhedron:
      return nbPolyhedrons;
    case KMDataEntity_Ball:
      return nbBalls;
    default:
      return 0;
  }
}

// For nodes, 0D elements and balls n plays no part. For edges, faces and volumes it alone
// separates the shapes, so a count can stand for one shape per type; an unlisted count gives null,
// which callers must check for.
long long* KMDataMeshInfo::tally_of(KMDataElemType type, int n) {
  switch (type) {
    case KMDataElem_Node:
      return &nbNodes;
    case KMDataElem_0D:
      return &nb0DElements;
    case KMDataElem_Ball:
      return &nbBalls;
    case KMDataElem_Edge:
      return n == 2 ? &nbEdges : n == 3 ? &nbQuadEdges : nullptr;
    case KMDataElem_Face:
      switch (n) {
        case 3:
          return &nbTriangles;
        case 4:
          return &nbQuadrangles;
        case 6:
          return &nbQuadTriangles;
        case 7:
          return &nbBiQuadTriangles;
        case 8:
          return &nbQuadQuadrangles;
        case 9:
          return &nbBiQuadQuadrangles;
        default:
          return nullptr;
      }
    case KMDataElem_Volume:
      switch (n) {
        case 4:
          return &nbTetras;
        case 5:
          return &nbPyramids;
        case 6:
          return &nbPrisms;
        case 8:
          return &nbHexas;
        case 10:
          return &nbQuadTetras;
        case 12:
          return &nbHexPrisms;
        case 13:
          return &nbQuadPyramids;
        case 15:
          return &nbQuadPrisms;
        case 20:
          return &nbQuadHexas;
        case 27:
          return &nbTriQuadHexas;
        default:
          return nullptr;
      }
    default:
      return nullptr;
  }
}

long long* KMDataMeshInfo::tally_of(const KMDataMeshElem* elem) {
  if (!elem) return nullptr;
  const KMDataElemType type = elem->get_element_type();
  // Tested before any node count is used: a polygon with four nodes would otherwise land in
  // nbQuadrangles instead of nbPolygons.
  if (elem->is_polyhedron()) {
    if (type == KMDataElem_Face) return &nbPolygons;
    if (type == KMDataElem_Volume) return &nbPolyhedrons;
  }
  // Edges go by their quadratic flag, not by their node count, so this path has no null result.
  if (type == KMDataElem_Edge) return elem->is_quadratic_element() ? &nbQuadEdges : &nbEdges;
  // A volume on its faces is counted by their number, as it was when added (five faces: a
  // pyramid, also for a pentahedron), not by its nodes.
  if (type == KMDataElem_Volume && dynamic_cast<const KMDataVolumeByFaces*>(elem)) {
    const int faces = elem->get_number_of_faces();
    // Face counts other than 4 and 5 all go to nbHexas, so this branch does not return null
    // either.
    return faces == 4 ? &nbTetras : faces == 5 ? &nbPyramids : &nbHexas;
  }
  return tally_of(type, elem->get_number_of_nodes());
}
