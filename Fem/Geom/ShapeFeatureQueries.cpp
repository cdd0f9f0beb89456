// Geometric queries of a shape feature: centre, bounding box, placement, the histories of
// shape-building steps, faces cut by a line and the intersection test of two shapes.

#include <BRepAlgoAPI_Common.hxx>
#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepIntCurveSurface_Inter.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <cmath>
#include <memory>
#include <gp_Lin.hxx>
#include <gp_Trsf.hxx>

#include "Console.h"
#include "ShapeFeature.h"
#include "UnitsHub.h"

namespace Geom {

namespace {

// The relative error of the volume and area integrals. The kernel's plain integration takes a
// fixed number of points per face, too few on B-spline faces: the centre of a half cylinder
// converted to NURBS came out 7.4e-4 off (of a radius of 1).
constexpr double kIntegrationError = 1e-9;

int countSolids(const TopoDS_Shape& shape) {
  int count = 0;
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) ++count;
  return count;
}

// The box of the shape from its geometry, without triangulation or tolerance margins.
Bnd_Box tightBox(const TopoDS_Shape& shape) {
  Bnd_Box box;
  BRepBndLib::AddOptimal(shape, box, Standard_False, Standard_False);
  box.SetGap(0.0);
  return box;
}

// The shape itself when every face of it bounds a solid, otherwise a compound of its solids.
TopoDS_Shape solidsOnly(const TopoDS_Shape& shape) {
  if (!TopExp_Explorer(shape, TopAbs_FACE, TopAbs_SOLID).More()) return shape;
  BRep_Builder builder;
  TopoDS_Compound solids;
  builder.MakeCompound(solids);
  for (TopExp_Explorer it(shape, TopAbs_SOLID); it.More(); it.Next()) builder.Add(solids, it.Current());
  return solids;
}

// The index (from 0) of the first sub-shape of the map sharing the shape's underlying shape,
// or -1.
int indexOfSame(const TopTools_IndexedMapOfShape& map, const TopoDS_Shape& shape) {
  for (int i = 1; i <= map.Extent(); ++i)
    if (map(i).TShape() == shape.TShape()) return i - 1;
  return -1;
}

}  // namespace

bool ShapeFeature::getCenter(double& x, double& y, double& z) const {
  x = y = z = 0.0;
  const TopoDS_Shape& shape = Shape.get_value();
  if (shape.IsNull()) return false;
  GProp_GProps props;
  int dimension = 0;
  switch (shape.ShapeType()) {
    case TopAbs_COMPOUND:
    case TopAbs_COMPSOLID:
      // A compound is measured by what it holds: its solids by volume, or, without a solid,
      // its faces by area (a surface model read from IGES or STEP), or its edges by length.
      // The volume of faces outside solids is no property of theirs (the kernel integrates
      // over them as if they closed a volume), so loose faces beside solids are left out.
      if (TopExp_Explorer(shape, TopAbs_SOLID).More()) {
        BRepGProp::VolumeProperties(solidsOnly(shape), props, kIntegrationError);
        dimension = 3;
      } else if (TopExp_Explorer(shape, TopAbs_FACE).More()) {
        BRepGProp::SurfaceProperties(shape, props, kIntegrationError);
        dimension = 2;
      } else if (TopExp_Explorer(shape, TopAbs_EDGE).More()) {
        BRepGProp::LinearProperties(shape, props);
        dimension = 1;
      } else {
        return false;
      }
      break;
    case TopAbs_SOLID:
      BRepGProp::VolumeProperties(shape, props, kIntegrationError);
      dimension = 3;
      break;
    case TopAbs_SHELL:
    case TopAbs_FACE:
      BRepGProp::SurfaceProperties(shape, props, kIntegrationError);
      dimension = 2;
      break;
    case TopAbs_WIRE:
    case TopAbs_EDGE:
      BRepGProp::LinearProperties(shape, props);
      dimension = 1;
      break;
    default:
      return false;
  }
  // A shape without volume, area or length has no centre. The limit is 1e-7 in millimetres
  // (cubed, squared or as it is), taken into the session's length unit: a part of a few
  // millimetres in a project in metres still has its centre.
  double toMM = 1.0;
  if (kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton) toMM = hub->getScaleFactorToLengthMM();
  if (!(toMM > 0.0) || !std::isfinite(toMM)) toMM = 1.0;
  if (props.Mass() < 1e-7 / std::pow(toMM, dimension)) return false;
  const gp_Pnt centre = props.CentreOfMass();
  x = centre.X();
  y = centre.Y();
  z = centre.Z();
  return true;
}

std::vector<double> ShapeFeature::getBoundingBox() {
  const TopoDS_Shape& shape = Shape.get_value();
  if (shape.IsNull()) return {};
  const Bnd_Box box = tightBox(shape);
  if (box.IsVoid()) return {};
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  return {xmin, ymin, zmin, xmax, ymax, zmax};
}

TopLoc_Location ShapeFeature::get_placement() const {
  const Viraz::SpaceLocation& placement = Placement.get_value();
  Viraz::Vector3<double> axis;
  double angle = 0.0;
  placement.getRotation().getValue(axis, angle);
  gp_Trsf transformation;
  transformation.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(axis.x, axis.y, axis.z)), angle);
  const Viraz::Vector3<double>& position = placement.getPosition();
  transformation.SetTranslationPart(gp_Vec(position.x, position.y, position.z));
  return TopLoc_Location(transformation);
}

GeometryHistory ShapeFeature::create_history(BRepBuilderAPI_MakeShape& maker, TopAbs_ShapeEnum type,
                                             const TopoDS_Shape& newShape,
                                             const TopoDS_Shape& oldShape) {
  GeometryHistory history;
  history.type = type;
  TopTools_IndexedMapOfShape newMap, oldMap;
  TopExp::MapShapes(newShape, type, newMap);
  TopExp::MapShapes(oldShape, type, oldMap);
  for (int i = 1; i <= oldMap.Extent(); ++i) {
    const TopoDS_Shape& old = oldMap(i);
    bool reported = false;
    // Many makers hand out both answers in one list of theirs, which the second question
    // clears: each answer is taken before the next question is asked.
    const auto take = [&](const TopTools_ListOfShape& list) {
      for (TopTools_ListIteratorOfListOfShape it(list); it.More(); it.Next()) {
        reported = true;
        const int index = indexOfSame(newMap, it.Value());
        if (index >= 0) history.shapeMap[i - 1].push_back(index);
      }
    };
    take(maker.Modified(old));
    take(maker.Generated(old));
    if (reported) continue;
    if (maker.IsDeleted(old)) {
      history.shapeMap[i - 1].clear();
    } else {
      const int index = indexOfSame(newMap, old);
      if (index >= 0) history.shapeMap[i - 1].push_back(index);
    }
  }
  return history;
}

GeometryHistory ShapeFeature::consolidate_history(const GeometryHistory& first,
                                                  const GeometryHistory& second) {
  GeometryHistory result;
  result.type = first.type;
  for (const auto& [key, list] : first.shapeMap) {
    if (list.empty()) {
      result.shapeMap[key].clear();
      continue;
    }
    for (int index : list) {
      auto found = second.shapeMap.find(index);
      if (found == second.shapeMap.end()) continue;
      std::vector<int>& entry = result.shapeMap[key];
      entry.insert(entry.end(), found->second.begin(), found->second.end());
    }
  }
  return result;
}

TopoDS_Shape ShapeFeature::findOriginOf(const TopoDS_Shape&) {
  Viraz::MsgConsoleSingleton::Instance().Error("Looking for origin of face in %s\n",
                                               Label.get_value());
  return TopoDS_Shape();
}

std::vector<cutFaces> findAllFacesCutBy(const TopoDS_Shape& shape, const TopoDS_Shape& face,
                                        const gp_Dir& direction) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props, kIntegrationError);
  const gp_Pnt centre = props.CentreOfMass();
  const gp_Lin line(centre, direction);
  std::vector<cutFaces> result;
  BRepIntCurveSurface_Inter intersector;
  for (intersector.Init(shape, line, 1e-7); intersector.More(); intersector.Next()) {
    const gp_Pnt point = intersector.Pnt();
    const double distsq = centre.SquareDistance(point);
    if (distsq < 1e-7) continue;
    const gp_Dir towards(gp_Vec(centre, point));
    if (std::fabs(towards.Angle(direction) - M_PI) < 1e-7) continue;
    result.push_back(cutFaces{intersector.Face(), distsq});
  }
  return result;
}

bool checkIntersection(const TopoDS_Shape& first, const TopoDS_Shape& second, bool quick,
                       bool touchCounts) {
  const Bnd_Box firstBox = tightBox(first);
  const Bnd_Box secondBox = tightBox(second);
  if (firstBox.IsOut(secondBox)) return false;
  if (quick) return true;
  if (touchCounts) {
    const std::unique_ptr<BRepAlgoAPI_BooleanOperation> fuse(runKeepingOperands(new BRepAlgoAPI_Fuse(), first, second));
    if (!fuse->IsDone() || fuse->Shape().IsNull()) return false;
    return countSolids(fuse->Shape()) == 1;
  }
  const std::unique_ptr<BRepAlgoAPI_BooleanOperation> common(
      runKeepingOperands(new BRepAlgoAPI_Common(), first, second));
  if (!common->IsDone() || common->Shape().IsNull()) return false;
  return countSolids(common->Shape()) >= 1;
}

}  // namespace Geom
