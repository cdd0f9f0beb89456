#pragma once

#include <list>

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_Wire.hxx>

namespace Geom {

/// Cuts a shape by the plane a·x + b·y + c·z = d and returns the section as wires. Solids give
/// the faces that the cut leaves in the plane (closed contours); shells and faces outside
/// solids give the intersection edges chained into wires. The shape is referenced, not
/// copied: it must outlive the object.
class CrossSection {
 public:
  CrossSection(double a, double b, double c, const TopoDS_Shape& shape);

  /// The wires of the solids first, then those of the free shells, then those of the free
  /// faces. Empty when the plane misses the shape.
  std::list<TopoDS_Wire> slice(double d) const;

  void slice_3d_object(double d, const TopoDS_Shape& solid, std::list<TopoDS_Wire>& out) const;
  void slice_2d_object(double d, const TopoDS_Shape& part, std::list<TopoDS_Wire>& out) const;
  void attach_edges(const std::list<TopoDS_Edge>& edges, std::list<TopoDS_Wire>& out) const;
  void attach_wires(const TopTools_IndexedMapOfShape& wires, std::list<TopoDS_Wire>& out) const;

 private:
  double a;
  double b;
  double c;
  const TopoDS_Shape& shape;
};

}  // namespace Geom
