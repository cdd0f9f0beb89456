#pragma once

#include <map>
#include <set>

#include "KMESHCtrlPropFunctors.h"

namespace KMESH {
namespace CtrlProp {

/// The area of a face: a fan from its first point, exact for any flat polygon.
class MeshArea : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_points_value(const TMeshVector3D& points) override;
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The taper of a quadrangle: the largest relative deviation of its corner areas from their
/// mean (0 below 0.01).
class MeshTaper : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_points_value(const TMeshVector3D& points) override;
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The skew of a triangle or quadrangle, in degrees.
class MeshSkew : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_points_value(const TMeshVector3D& points) override;
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The warping of a quadrangle: the largest angle, in degrees, between a corner and the plane
/// through the midpoints of its sides (0 below 0.1).
class MeshWarping : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_points_value(const TMeshVector3D& points) override;
  double get_illegal_rate(double value, int) const override { return value; }
  /// The warping angle at corner p2 seen from the centre g.
  double calculate_area(const gp_XYZ& p1, const gp_XYZ& p2, const gp_XYZ& p3,
                        const gp_XYZ& g) const;
};

/// The smallest corner angle of a face, in degrees.
class MeshMinAngle : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_points_value(const TMeshVector3D& points) override;
  /// The deviation from the corner angle of a regular n-gon.
  double get_illegal_rate(double value, int n) const override;
};

/// The largest extent of a face: its sides (through their medium nodes) and diagonals.
class MeshMaxElemSize2D : public virtual MeshAlgorFuncPointer {
 public:
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_element_value(long id) override;
  double get_points_value(const TMeshVector3D& points) override;
  double get_illegal_rate(double value, int) const override { return value; }
};

/// The longest side of a face, through its medium nodes.
class MeshEdgeLength2D : public virtual MeshAlgorFuncPointer {
 public:
  /// One side of a face with its length; two records with the same nodes are equal.
  struct ValueData {
    double value;
    long node1;
    long node2;
    ValueData(double v, long id1, long id2);
    bool operator<(const ValueData& o) const;
  };
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_element_value(long id) override;
  double get_illegal_rate(double value, int) const override { return value; }
  /// Adds the sides of every face of the bound mesh (a shared side once).
  void get_data_values(std::set<ValueData>& values);
};

/// The largest number of faces sharing one side of a face (the face itself included).
class FaceLinkToEdge2D : public virtual MeshAlgorFuncPointer {
 public:
  struct ValueData {
    long node1;
    long node2;
    ValueData(long id1, long id2);
    bool operator<(const ValueData& o) const;
  };
  KMDataElemType get_element_type() const override { return KMDataElem_Face; }
  double get_element_value(long id) override;
  double get_points_value(const TMeshVector3D&) override { return 0.0; }
  double get_illegal_rate(double value, int) const override { return value; }
  /// Counts, for every link of every face of the bound mesh, the faces that hold it.
  void get_data_values(std::map<ValueData, int>& values);
};

}  // namespace CtrlProp
}  // namespace KMESH
