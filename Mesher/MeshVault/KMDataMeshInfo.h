#pragma once

#include "KMDataTypes.h"

class KMDataMeshElem;

/// The per-kind tallies of a mesh storage; the first is the node count. Kept by the storage's
/// adders and removals, so every count is constant time.
struct KMDataMeshInfo {
  long long nbNodes = 0;
  long long nb0DElements = 0;
  long long nbBalls = 0;
  long long nbEdges = 0;
  long long nbQuadEdges = 0;
  long long nbTriangles = 0;
  long long nbQuadTriangles = 0;
  long long nbBiQuadTriangles = 0;
  long long nbQuadrangles = 0;
  long long nbQuadQuadrangles = 0;
  long long nbBiQuadQuadrangles = 0;
  long long nbPolygons = 0;
  long long nbTetras = 0;
  long long nbQuadTetras = 0;
  long long nbHexas = 0;
  long long nbQuadHexas = 0;
  long long nbTriQuadHexas = 0;
  long long nbPyramids = 0;
  long long nbQuadPyramids = 0;
  long long nbPrisms = 0;
  long long nbQuadPrisms = 0;
  long long nbHexPrisms = 0;
  long long nbPolyhedrons = 0;

  /// Nodes (1), edges (2), faces (3), volumes (4), 0D elements (5), balls (6), or every element
  /// but the nodes (0), restricted to linear or quadratic kinds by `order`; 0 for other values.
  long long get_elements_count(KMDataElemType type,
                               KMDataElementOrder order = KMDataOrder_Any) const;
  /// The number of elements that report `type`.
  long long get_entity_count(KMDataEntityType type) const;
  /// The tally that `elem` counts in (by kind and node count; polygons and polyhedra have their
  /// own), null for a shape without one.
  long long* tally_of(const KMDataMeshElem* elem);
  /// The tally of a kind with `nbNodes` nodes (polygons and polyhedra excluded).
  long long* tally_of(KMDataElemType type, int nbNodes);
  void clear() { *this = KMDataMeshInfo(); }
};
