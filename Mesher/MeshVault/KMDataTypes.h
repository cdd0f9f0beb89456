#pragma once

// Classification of the elements of the mesh data structure. The numbers are fixed: drivers,
// meshers and writers compare against them.

/// The coarse kind of an element. 0 only filters ("any kind"); no element reports it.
/// Held as int: groups also carry kinds past the named ones (7, and 8 for a contact side that
/// is a whole part), and these must be values of the type.
enum KMDataElemType : int {
  KMDataElem_All = 0,
  KMDataElem_Node = 1,
  KMDataElem_Edge = 2,
  KMDataElem_Face = 3,
  KMDataElem_Volume = 4,
  KMDataElem_0D = 5,
  KMDataElem_Ball = 6
};

/// The exact shape of an element with its order. 11 and 23 are reserved.
enum KMDataEntityType {
  KMDataEntity_Node = 0,
  KMDataEntity_0D = 1,
  KMDataEntity_Edge = 2,
  KMDataEntity_QuadraticEdge = 3,
  KMDataEntity_Triangle = 4,
  KMDataEntity_QuadraticTriangle = 5,
  KMDataEntity_BiquadraticTriangle = 6,
  KMDataEntity_Quadrangle = 7,
  KMDataEntity_QuadraticQuadrangle = 8,
  KMDataEntity_BiquadraticQuadrangle = 9,
  KMDataEntity_Polygon = 10,
  KMDataEntity_QuadraticPolygon = 11,
  KMDataEntity_Tetrahedron = 12,
  KMDataEntity_QuadraticTetrahedron = 13,
  KMDataEntity_Pyramid = 14,
  KMDataEntity_QuadraticPyramid = 15,
  KMDataEntity_Hexahedron = 16,
  KMDataEntity_QuadraticHexahedron = 17,
  KMDataEntity_TriquadraticHexahedron = 18,
  KMDataEntity_Pentahedron = 19,
  KMDataEntity_QuadraticPentahedron = 20,
  KMDataEntity_HexagonalPrism = 21,
  KMDataEntity_Polyhedron = 22,
  KMDataEntity_QuadraticPolyhedron = 23,
  KMDataEntity_Ball = 24,
  KMDataEntity_Last = 25
};

/// The shape of an element without its order. 10 is reserved.
enum KMDataGeometryType {
  KMDataGeom_Point = 0,
  KMDataGeom_Edge = 1,
  KMDataGeom_Triangle = 2,
  KMDataGeom_Quadrangle = 3,
  KMDataGeom_Polygon = 4,
  KMDataGeom_Tetrahedron = 5,
  KMDataGeom_Pyramid = 6,
  KMDataGeom_Hexahedron = 7,
  KMDataGeom_Pentahedron = 8,
  KMDataGeom_HexagonalPrism = 9,
  KMDataGeom_Polyhedra = 10,
  KMDataGeom_Ball = 11,
  KMDataGeom_Node = 12
};

/// Order filter of element counts.
enum KMDataElementOrder { KMDataOrder_Any = 0, KMDataOrder_Linear = 1, KMDataOrder_Quadratic = 2 };
