#include "FaceMakerCheese.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <ShapeFix_Face.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <cmath>
#include <numeric>

#include "ExceptionHandler.h"
#include "FaceTypedBase.h"

KV_TYPESYSTEM_SOURCE(Geom::FaceMakerCheese, Geom::SurfaceMaker)

namespace Geom {

namespace {

// A point on the wire away from its vertices: the middle of its first edge.
gp_Pnt pointOnWire(const TopoDS_Wire& wire) {
  TopExp_Explorer it(wire, TopAbs_EDGE);
  BRepAdaptor_Curve curve(TopoDS::Edge(it.Current()));
  return curve.Value(0.5 * (curve.FirstParameter() + curve.LastParameter()));
}

bool inside(const TopoDS_Face& face, const gp_Pnt& point) {
  BRepClass_FaceClassifier classifier(face, point, 1e-7);
  return classifier.State() == TopAbs_IN;
}

}  // namespace

void FaceMakerCheese::makeFaces() {
  struct Region {
    TopoDS_Wire wire;
    TopoDS_Face face;  // the face the wire bounds alone
    double area = 0.0;
    int parent = -1;
    int depth = 0;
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
    const gp_Pnt probe = pointOnWire(region.wire);
    for (std::size_t m = k; m-- > 0;) {
      const Region& candidate = regions[order[m]];
      if (planes.isEqual(candidate.face, region.face) && inside(candidate.face, probe)) {
        region.parent = order[m];
        region.depth = candidate.depth + 1;
        break;
      }
    }
  }

  for (const int outer : order) {
    if (regions[outer].depth % 2 != 0) continue;
    BRepBuilderAPI_MakeFace maker(regions[outer].face);
    bool holes = false;
    for (const int hole : order) {
      if (regions[hole].parent != outer || regions[hole].depth % 2 == 0) continue;
      maker.Add(regions[hole].wire);
      holes = true;
    }
    if (!holes) {
      myShapesToReturn.push_back(regions[outer].face);
      continue;
    }
    // The holes take the orientation opposite to the outer wire.
    ShapeFix_Face fixer(maker.Face());
    fixer.FixOrientation();
    myShapesToReturn.push_back(fixer.Face());
  }
}

}  // namespace Geom
