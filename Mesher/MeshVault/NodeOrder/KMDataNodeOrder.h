#pragma once

#include "KMDataTypes.h"

#include <vector>

class KMDataMeshElem;

/// The node orders of the mesh file formats, in one place. The data mesh holds every element in
/// its own order and forward orientation (a forward volume's face rows point outward: the mirror
/// of the right-handed volumes of most formats). Every reader and writer converts through these
/// tables: one per format and element shape, derived from each format's documented layout.
namespace KMDataNodeOrder {

/// Element shapes with a fixed node count.
enum Shape {
  NoShape = -1,
  Line2 = 0,
  Line3,
  Tri3,
  Tri6,
  Quad4,
  Quad8,
  Tet4,
  Tet10,
  Pyr5,
  Pyr13,
  Penta6,
  Penta15,
  Hex8,
  Hex20,
  Hex27,
  ShapeCount
};

enum Format {
  Abaqus = 0,  ///< Abaqus and CalculiX input files
  Gmsh,        ///< Gmsh MSH files
  Unv,         ///< I-DEAS universal files (quadratic nodes interlaced with the corners)
  Cgns,        ///< CGNS element sections
  Vtk,         ///< VTK cells (the wedges keep the data mesh's orientation)
  Aster,       ///< Code_Aster mesh files
  Hecmw,       ///< HEC-MW (FrontISTR) mesh keywords
  Apdl,        ///< APDL element commands
  Su2,         ///< SU2 native meshes (VTK's linear cells)
  Mfem,        ///< MFEM meshes v1.0 (linear, right-handed)
  Nastran,     ///< Nastran bulk data (vertical edges before the top ones)
  Elmer,       ///< Elmer mesh files (vertical edges before the top ones)
  Radioss,     ///< OpenRadioss starter cards (before the degenerate repeats of /BRICK)
  LsDyna,      ///< LS-DYNA keyword cards (before the degenerate repeats of *ELEMENT_SOLID)
  AvsUcd,      ///< AVS UCD cells (the solver's visual output files)
  FormatCount
};

/// The shape of an element of `type` with `nbNodes` nodes (edges: 2 or 3); NoShape when there is
/// none (polygons and polyhedra are not shapes).
Shape shape_of(KMDataElemType type, int nbNodes);
/// The shape of an element (polygons and polyhedra: NoShape).
Shape shape_of(const KMDataMeshElem* elem);
int node_count(Shape shape);

/// Entry k: the element node (position in the data mesh's order) that the file lists at
/// position k. Empty when the format has no table for the shape.
const std::vector<int>& to_file(Format format, Shape shape);
/// Entry k: the file position from which the data mesh's node k is taken (the inverse).
const std::vector<int>& from_file(Format format, Shape shape);

/// The element's node ids in the format's order (an empty list when there is no table).
std::vector<int> file_node_ids(Format format, const KMDataMeshElem* elem, Shape shape);
/// Puts ids read in the format's order into the data mesh's order (`fileIds` must hold at least
/// node_count(shape) entries; a shorter list gives an empty result).
std::vector<int> mesh_node_ids(Format format, Shape shape, const std::vector<int>& fileIds);

/// The nodes after the corners in the data mesh's layout of `shape`, each as the corners it lies
/// between (an edge's two ends, a face's corners; empty: the volume centre).
const std::vector<std::vector<int>>& medium_corners(Shape shape);
/// The number of corners of `shape`.
int corner_count(Shape shape);

/// The corner rows of the faces of a volume shape in the cell utility's face order (forward,
/// outward), as data-mesh corner positions.
const std::vector<std::vector<int>>& face_corners(Shape shape);
/// The faces of a volume shape as the format numbers them (face k of the format is row k - 1), as
/// corner positions in the format's own node order; empty when the format numbers no faces of
/// the shape (HEC-MW and Abaqus number them alike).
const std::vector<std::vector<int>>& file_faces(Format format, Shape shape);

/// The sides of a volume shape in the order in which the volume lists them
/// (`KMDataMeshElem::getSubmeshCornerNodes`), as data-mesh corner positions. A boundary face's
/// paired face is the 1-based number of a row of this table.
const std::vector<std::vector<int>>& side_corners(Shape shape);

/// The Abaqus face label (1-based, S1..S6) of the volume's side `side` (1-based, the order of
/// side_corners: a boundary face's paired face); 0 when there is none.
int abaqus_face_label(Shape shape, int side);

}  // namespace KMDataNodeOrder
