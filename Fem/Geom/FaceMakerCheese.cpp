#include "FaceMakerCheese.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "ExceptionHandler.h"
#include "FaceTypedBase.h"
#include "Geom/GeometryShape.h"

KV_TYPESYSTEM_SOURCE(Geom::FaceMakerCheese, Geom::SurfaceMaker)

namespace Geom {

namespace {

/// Where a wire lies against a face bounded by one wire.
enum class Within { Outside, Inside, Touching };

/// Whether the wire lies in the face: Outside when a point of it lies outside, Touching when
/// it lies in the face with a point on the face's boundary (a wire in a corner or along a side
/// of the face, or on its boundary), Inside otherwise. Its edges' ends and the points at a
/// quarter, a half and three quarters of them are classified. The face is bounded by one wire,
/// so a wire that lies in it bounds a region within it.
Within within(const TopoDS_Face& face, const TopoDS_Wire& wire) {
  bool touching = false;
  for (TopExp_Explorer it(wire, TopAbs_EDGE); it.More(); it.Next()) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
    const double first = curve.FirstParameter();
    const double last = curve.LastParameter();
    for (const double at : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      const gp_Pnt point = curve.Value(first + at * (last - first));
      const TopAbs_State state = BRepClass_FaceClassifier(face, point, 1e-7).State();
      if (state == TopAbs_OUT) return Within::Outside;
      if (state != TopAbs_IN) touching = true;
    }
  }
  return touching ? Within::Touching : Within::Inside;
}

}  // namespace

void FaceMakerCheese::makeFaces() {
  struct Region {
    TopoDS_Wire wire;
    TopoDS_Face face;  // the face the wire bounds alone
    double area = 0.0;
    int parent = -1;
    int depth = 0;
    bool touching = false;  // the wire touches its parent's boundary
  };
  std::vector<Region> regions;
  for (const TopoDS_Wire& wire : myWires) {
    if (!BRep_Tool::IsClosed(wire))
      throw Viraz::ExceptionWrongValue("Geom::FaceMakerCheese: a wire is not closed.");
    BRepBuilderAPI_MakeFace maker(wire, Standard_True);
    if (!maker.IsDone())
      throw Viraz::ExceptionWrongValue("Geom::FaceMakerCheese: a wire is not planar.");
    Region region;
    region.wire = wire;
    region.face = maker.Face();
    GProp_GProps props;
    BRepGProp::SurfaceProperties(region.face, props);
    region.area = std::fabs(props.Mass());
    regions.push_back(region);
  }

  // Largest first: a wire's container comes before it, its nearest container last of those.
  std::vector<int> order(regions.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](int a, int b) { return regions[a].area > regions[b].area; });
  const TopoRefinement::FaceTypedPlane& planes = TopoRefinement::getPlaneObject();
  for (std::size_t k = 0; k < order.size(); ++k) {
    Region& region = regions[order[k]];
    for (std::size_t m = k; m-- > 0;) {
      const Region& candidate = regions[order[m]];
      if (!planes.isEqual(candidate.face, region.face)) continue;
      const Within where = within(candidate.face, region.wire);
      if (where == Within::Outside) continue;
      region.parent = order[m];
      region.depth = candidate.depth + 1;
      region.touching = where == Within::Touching;
      break;
    }
  }

  for (const int outer : order) {
    if (regions[outer].depth % 2 != 0) continue;
    std::vector<int> holes;
    bool touching = false;
    for (const int hole : order) {
      if (regions[hole].parent != outer || regions[hole].depth % 2 == 0) continue;
      holes.push_back(hole);
      touching = touching || regions[hole].touching;
    }
    if (holes.empty()) {
      myShapesToReturn.push_back(regions[outer].face);
      continue;
    }
    if (!touching) {
      BRepBuilderAPI_MakeFace maker(regions[outer].face);
      for (const int hole : holes) maker.Add(regions[hole].wire);
      // The holes take the orientation opposite to the outer wire.
      ShapeFix_Face fixer(maker.Face());
      fixer.FixOrientation();
      // Holes that touch one another make a face whose wires cross: it is cut as below.
      if (BRepCheck_Analyzer(fixer.Face()).IsValid()) {
        myShapesToReturn.push_back(fixer.Face());
        continue;
      }
    }
    // A hole that touches the boundary cannot be a wire of the face, whose wires would lie on
    // one another: the holes' regions are cut out of the face, which leaves what lies outside
    // them (nothing for a hole on the whole boundary).
    BRep_Builder builder;
    TopoDS_Compound tools;
    builder.MakeCompound(tools);
    for (const int hole : holes) builder.Add(tools, regions[hole].face);
    // The faces are made on the given wires, which the cut only reads.
    const std::unique_ptr<BRepAlgoAPI_BooleanOperation> cut(
        runKeepingOperands(new BRepAlgoAPI_Cut(), regions[outer].face, tools));
    if (!cut->IsDone())
      throw Viraz::ExceptionWrongValue("Geom::FaceMakerCheese: the holes cannot be cut from their face.");
    for (TopExp_Explorer it(cut->Shape(), TopAbs_FACE); it.More(); it.Next())
      myShapesToReturn.push_back(it.Current());
  }
}

}  // namespace Geom
