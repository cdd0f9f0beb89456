#pragma once

#include "KMESHCtrlPropFunctors.h"

namespace KMESH {
namespace CtrlProp {

/// The aspect ratio of a face: 1 for an equilateral triangle and for a square.
class MeshAspectRatio : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_points_value(const TMeshVector3D& points) override;
  /// 1000 below 0.9, otherwise value / 1000.
  double get_illegal_rate(double value, int n) const override;
};

/// The volume of a volume element as the cell utility gives it.
class MeshVolume : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
  double get_element_value(long id) override;
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The aspect ratio of a volume: 1 for a regular tetrahedron, the largest ratio of its
/// sub-tetrahedra and quadrangular faces for the other kinds; quadratic volumes are judged by
/// their corners.
class MeshAspectRatio3D : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
  double get_points_value(const TMeshVector3D& points) override;
  /// The same, decided by the point count alone.
  virtual double get_points_value2(const TMeshVector3D& points);
  double get_illegal_rate(double value, int) const override { return value / 1000.0; }
};

/// The largest extent of a volume.
class MeshMaxElemSize3D : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Volume; }
  double get_element_value(long id) override;
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The length of an edge (through its middle node for a quadratic edge).
class MeshEdgeLength : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Edge; }
  double get_points_value(const TMeshVector3D& points) override;
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The number of faces or volumes sharing an edge.
class FaceLinkToEdge : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Edge; }
  double get_element_value(long id) override;
  double get_points_value(const TMeshVector3D&) override { return 0.0; }
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The number of faces or volumes that share the edge of that id (0 for no edge).
int count_edge_links(const KMDataMeshHub* mesh, int id);

}  // namespace CtrlProp
}  // namespace KMESH
