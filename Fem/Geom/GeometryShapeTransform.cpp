// Placement as a model matrix, rigid and general transforms, rescaling, NURBS conversion and
// boolean operations.

#include "GeometryShape.h"

#include <cmath>
#include <memory>

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <Standard_Failure.hxx>
#include <TopLoc_Location.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp.hxx>
#include <gp_GTrsf.hxx>

#include "ExceptionHandler.h"

namespace Geom {

namespace {

/// Whether the linear part of a matrix is a rotation, or a reflection, times one scale factor
/// (to the rounding of single precision): the kind of transformation a gp_Trsf holds. A
/// singular block passes, for the kernel to refuse with its own text.
bool isSimilarity(const Viraz::Matrix4D& m) {
  gp_Mat linear(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]);
  const double determinant = linear.Determinant();
  if (!(std::fabs(determinant) > gp::Resolution())) return true;
  linear.Divide(std::cbrt(determinant));
  gp_Mat product = linear.Transposed();
  product.Multiply(linear);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c)
      if (std::fabs(product(r, c) - (r == c ? 1.0 : 0.0)) > 1e-6) return false;
  return true;
}

void requireShape(const TopoDS_Shape& shape, const char* text) {
  if (shape.IsNull()) throw Standard_Failure(text);
}

/// The result of a two-shape boolean that completed, or Standard_Failure naming it.
TopoDS_Shape booleanResult(BRepAlgoAPI_BooleanOperation& operation, const char* failure) {
  if (!operation.IsDone() || operation.HasErrors()) throw Standard_Failure(failure);
  return operation.Shape();
}

}  // namespace

BRepAlgoAPI_BooleanOperation* runKeepingOperands(BRepAlgoAPI_BooleanOperation* operation,
                                                 const TopoDS_Shape& base, const TopoDS_Shape& tool) {
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> held(operation);
  TopTools_ListOfShape arguments, tools;
  arguments.Append(base);
  tools.Append(tool);
  held->SetArguments(arguments);
  held->SetTools(tools);
  held->SetNonDestructive(Standard_True);
  held->Build(Message_ProgressRange());
  return held.release();
}

void GeometryShape::convert_to_transformation(const Viraz::Matrix4D& m, gp_Trsf& t) {
  // The kernel would turn a stretch or a shear into the nearest rotation without a word: a
  // box sheared by 0.5 came out as it was.
  if (!isSimilarity(m))
    throw Standard_Failure("-=*Error: the matrix stretches or shears: no rigid or similar transformation");
  t.SetValues(m[0][0], m[0][1], m[0][2], m[0][3], m[1][0], m[1][1], m[1][2], m[1][3], m[2][0], m[2][1], m[2][2],
              m[2][3]);
}

void GeometryShape::convert_to_matrix(const gp_Trsf& t, Viraz::Matrix4D& m) {
  const gp_Mat linear = t.VectorialPart();
  const gp_XYZ& translation = t.TranslationPart();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) m[static_cast<unsigned short>(r)][c] = linear(r + 1, c + 1);
    m[static_cast<unsigned short>(r)][3] = translation.Coord(r + 1);
  }
}

Viraz::Matrix4D GeometryShape::get_tranformation() const {
  Viraz::Matrix4D matrix;
  convert_to_matrix(_Shape.Location().Transformation(), matrix);
  return matrix;
}

void GeometryShape::set_tranformation(const Viraz::Matrix4D& matrix) {
  gp_Trsf transformation;
  convert_to_transformation(matrix, transformation);
  _Shape.Location(TopLoc_Location(transformation));
}

TopoDS_Shape GeometryShape::transform_geom_shape(const Viraz::Matrix4D& m) const {
  requireShape(_Shape, "-=*Error: null shape");
  gp_GTrsf transformation;
  transformation.SetVectorialPart(gp_Mat(m[0][0], m[0][1], m[0][2], m[1][0], m[1][1], m[1][2], m[2][0], m[2][1], m[2][2]));
  transformation.SetTranslationPart(gp_XYZ(m[0][3], m[1][3], m[2][3]));
  transformation.SetForm();
  if (transformation.Form() != gp_Other) {
    // A rigid or similar matrix is applied as a transformation of that kind: the general
    // form keeps no scale factor for it, and its shape came out with zero tolerances, which
    // the checker refuses.
    gp_Trsf similar;
    convert_to_transformation(m, similar);
    return BRepBuilderAPI_Transform(_Shape, similar, true).Shape();
  }
  BRepBuilderAPI_GTransform transform(_Shape, transformation, false);
  return transform.Shape();
}

void GeometryShape::transform_topology(const Viraz::Matrix4D& matrix) { _Shape = transform_geom_shape(matrix); }

void GeometryShape::transform_shape(const Viraz::Matrix4D& matrix, bool copy) {
  requireShape(_Shape, "-=*Error: null shape");
  gp_Trsf transformation;
  convert_to_transformation(matrix, transformation);
  BRepBuilderAPI_Transform transform(_Shape, transformation, copy);
  _Shape = transform.Shape();
}

void GeometryShape::rescale_shape(double factor, bool copy, bool fromUnscaled) {
  requireShape(_Shape, "-=*Error: null shape");
  // The shape is scaled in its own frame, about the origin of its placement, and keeps its
  // location: scaled with the location, the geometry was scaled about the world origin and the
  // placed part moved away by the factor, its own frame shifted for every later placement.
  // The unscaled shape is kept without a location, as the geometry in that frame.
  const TopLoc_Location placed = _Shape.Location();
  if (!_IsUnscaledShapeSet) {
    _UnscaledShape = _Shape.Located(TopLoc_Location());
    _IsUnscaledShapeSet = true;
  }
  gp_Trsf scale;
  scale.SetScale(gp_Pnt(0.0, 0.0, 0.0), factor);
  BRepBuilderAPI_Transform transform(scale);
  transform.Perform((fromUnscaled ? _UnscaledShape : _Shape).Located(TopLoc_Location()), copy);
  _Shape = transform.Shape().Located(placed);
}

void GeometryShape::convert_lengths(double factor) {
  requireShape(_Shape, "-=*Error: null shape");
  gp_Trsf scale;
  scale.SetScale(gp_Pnt(0.0, 0.0, 0.0), factor);
  const TopLoc_Location location = _Shape.Location();
  const TopoDS_Shape geometry = BRepBuilderAPI_Transform(_Shape.Located(TopLoc_Location()), scale, true).Shape();
  if (_IsUnscaledShapeSet && !_UnscaledShape.IsNull())
    _UnscaledShape = BRepBuilderAPI_Transform(_UnscaledShape, scale, true).Shape();
  _Shape = geometry.Located(location);
}

TopoDS_Shape GeometryShape::mirror(const gp_Ax2& plane) const {
  gp_Trsf reflection;
  reflection.SetMirror(plane);
  BRepBuilderAPI_Transform transform(_Shape, reflection, false);
  return transform.Shape();
}

TopoDS_Shape GeometryShape::convert_to_nurbs_shape() const {
  BRepBuilderAPI_NurbsConvert convert(_Shape, false);
  return convert.Shape();
}

TopoDS_Shape GeometryShape::cut(TopoDS_Shape other) const {
  requireShape(_Shape, "-=*Error: null Base shape");
  requireShape(other, "-=*Error: null topo shape");
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(runKeepingOperands(new BRepAlgoAPI_Cut(), _Shape, other));
  return booleanResult(*operation, "-=*Error: cut failed");
}

TopoDS_Shape GeometryShape::common(TopoDS_Shape other) const {
  requireShape(_Shape, "-=*Error: null base shape");
  requireShape(other, "-=*Error: null topo shape");
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(runKeepingOperands(new BRepAlgoAPI_Common(), _Shape, other));
  return booleanResult(*operation, "-=*Error: common failed");
}

TopoDS_Shape GeometryShape::shapeUnion(TopoDS_Shape other) const {
  requireShape(_Shape, "-=*Error: null base shape");
  requireShape(other, "-=*Error: null topo shape");
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(runKeepingOperands(new BRepAlgoAPI_Fuse(), _Shape, other));
  return booleanResult(*operation, "-=*Error: union failed");
}

TopoDS_Shape GeometryShape::section(TopoDS_Shape other) const {
  requireShape(_Shape, "-=*Error: null base shape");
  requireShape(other, "-=*Error: null topo shape");
  std::unique_ptr<BRepAlgoAPI_BooleanOperation> operation(runKeepingOperands(new BRepAlgoAPI_Section(), _Shape, other));
  return booleanResult(*operation, "-=*Error: section failed");
}

TopoDS_Shape GeometryShape::multiUnion(const std::vector<TopoDS_Shape>& tools, double fuzzyValue) const {
  requireShape(_Shape, "-=*Error: null base shape");
  BRepAlgoAPI_Fuse fuse;
  TopTools_ListOfShape arguments;
  arguments.Append(_Shape);
  TopTools_ListOfShape toolList;
  for (const TopoDS_Shape& tool : tools) {
    if (tool.IsNull()) throw Viraz::ExceptionHandler("-=*Error: null topo shape");
    toolList.Append(fuzzyValue > 0.0 ? BRepBuilderAPI_Copy(tool, true, false).Shape() : tool);
  }
  fuse.SetArguments(arguments);
  fuse.SetTools(toolList);
  // The fuzzy value widens the tolerances of what it fuses: in the result, not in this shape.
  fuse.SetNonDestructive(Standard_True);
  if (fuzzyValue > 0.0) fuse.SetFuzzyValue(fuzzyValue);
  fuse.Build(Message_ProgressRange());
  if (!fuse.IsDone() || fuse.HasErrors()) throw Viraz::ExceptionHandler("MultiFusion failed");
  return fuse.Shape();
}

}  // namespace Geom
