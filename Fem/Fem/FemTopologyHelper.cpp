/*
 * Spreads symbol positions over selected vertices, edges and faces, and gives a scale for drawing
 * them. getPoints() resolves a selected name to a sub-shape, derives interval counts from its
 * lengths and appends a point and a direction together, so both lists stay paired.
 * calcDrawScaleFactor() feeds the spacing as well as the reported scale: larger shapes get larger
 * symbols set farther apart. The scale is a single value overwritten from entity to entity, so the
 * last one to set it decides.
 */
#include "FemTopologyHelper.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include <Adaptor3d_IsoCurve.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepGProp.hxx>
#include <BRepGProp_Face.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Vec.hxx>

#include "Console.h"
#include "Geom/GeometryShape.h"
#include "Geom/ShapeFeature.h"
#include "PropertySelection.h"
#include "PropertyVector.h"

namespace Fem {

namespace {

Viraz::Vector3<double> toVector(const gp_Pnt& p) { return Viraz::Vector3<double>(p.X(), p.Y(), p.Z()); }

int roundedIntervals(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

// The factor is the cubed natural logarithm of the size over 10, rounded and at least 1. Size 10
// gives 1.2 and so 1, size 30 gives 3.9 and so 4, size 100 gives 9.8 and so 10.
int FemTopologyHelper::calcDrawScaleFactor(double size) {
  // The negated comparison also catches NaN, for which a plain size <= 0 would be false.
  if (!(size > 0.0) || !std::isfinite(size)) return 1;
  const double l = std::log(size);
  const double n = std::round(l * l * l / 10.0);
  if (!(n > 1.0)) return 1;
  if (n > static_cast<double>(INT_MAX)) return 1;
  return static_cast<int>(n);
}

bool FemTopologyHelper::getPoints(const Obj::PropertySelection& selection, const Obj::PropertyVector& direction,
                                  std::vector<Viraz::Vector3<double>>& points,
                                  std::vector<Viraz::Vector3<double>>& normals, int* scale) {
  const Viraz::Vector3<double> along = direction.get_value();
  // The two lists are read in pairs, so the shorter one sets the limit.
  const std::size_t count = std::min(selection.objects.size(), selection.names.size());
  for (std::size_t i = 0; i < count; ++i) {
    auto* part = dynamic_cast<Geom::ShapeFeature*>(selection.objects[i]);
    if (!part || part->isSuppressed() || part->Shape.get_value().IsNull()) continue;
    const int structure = part->getStructureType();
    const std::string& name = selection.names[i];
    if (name == "Body1") continue;
    TopoDS_Shape sub;
    try {
      if (!part->Shape.get_shape().get_subshape(name, sub)) continue;
    } catch (const Standard_Failure& failure) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: entity doesn't exist at FemTopologyHelper::getPoints(). Details: %s.\n",
          failure.GetMessageString());
      continue;
    }
    try {
      if (sub.ShapeType() == TopAbs_VERTEX) {
        points.push_back(toVector(BRep_Tool::Pnt(TopoDS::Vertex(sub))));
        normals.push_back(along);
        // A vertex has no extent, so the scale comes from the volume of the whole part: 10000
        // gives 0.5 * 100 = 50 and a factor of 6.
        GProp_GProps props;
        BRepGProp::VolumeProperties(part->Shape.get_value(), props);
        const double volume = props.Mass();
        if (scale) *scale = volume > 0.0 ? calcDrawScaleFactor(0.5 * std::sqrt(volume)) : 1;
      } else if (sub.ShapeType() == TopAbs_EDGE) {
        const TopoDS_Edge& edge = TopoDS::Edge(sub);
        BRepAdaptor_Curve curve(edge);
        GProp_GProps props;
        BRepGProp::LinearProperties(edge, props);
        const double L = props.Mass();
        int n = 1, s = 1;
        // A length of 15 keeps one interval, 25 gives 3, and 100 gives a scale of 10 and 100 / (10
        // * 10) = 1, raised to 3.
        if (L >= 30.0) {
          s = calcDrawScaleFactor(L);
          n = std::clamp(roundedIntervals(L / (10.0 * s)), 3, 50);
        } else if (L >= 20.0) {
          n = std::min(roundedIntervals(L / 10.0), 50);
        }
        const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
        // n intervals make n + 1 points, both ends included. They are even in the curve parameter,
        // not necessarily in length.
        for (int j = 0; j <= n; ++j) {
          points.push_back(toVector(curve.Value(t0 + j * (t1 - t0) / n)));
          normals.push_back(along);
        }
        if (scale) *scale = s;
      } else if (sub.ShapeType() == TopAbs_FACE) {
        if (structure == 2 || structure == 11) continue;
        const TopoDS_Face& face = TopoDS::Face(sub);
        // Restricting the adaptor to the face gives the bounds of the face itself, which matters
        // for unbounded surfaces such as planes.
        BRepAdaptor_Surface surface(face, Standard_True);
        BRepGProp_Face normalsOf(face);
        const double u0 = surface.FirstUParameter(), u1 = surface.LastUParameter();
        const double v0 = surface.FirstVParameter(), v1 = surface.LastVParameter();
        Handle(BRepAdaptor_Surface) handle = new BRepAdaptor_Surface(surface);
        auto isoLength = [&](GeomAbs_IsoType iso, double at) {
          Adaptor3d_IsoCurve curve(handle, iso, at);
          return GCPnts_AbscissaPoint::Length(curve, 1e-7);
        };
        // A curve of constant U runs along V, so A measures the V direction and sets m, while B
        // measures U and sets k. With A and B both 100 the scale is 10 and both counts are 3,
        // which makes a grid of 16 candidates.
        const double A = 0.5 * (isoLength(GeomAbs_IsoU, u0) + isoLength(GeomAbs_IsoU, u1));
        const double B = 0.5 * (isoLength(GeomAbs_IsoV, v0) + isoLength(GeomAbs_IsoV, v1));
        int m = 2;
        if (A >= 30.0) m = std::max(roundedIntervals(A / (10.0 * calcDrawScaleFactor((A + B) / 2.0))), 3);
        else if (A >= 20.0) m = roundedIntervals(A / 10.0);
        m = std::min(m, 50);
        int k = 2, s = 1;
        if (B >= 30.0) {
          s = calcDrawScaleFactor((A + B) / 2.0);
          k = std::clamp(roundedIntervals(B / (10.0 * s)), 3, 50);
        } else if (B >= 20.0) {
          k = std::min(roundedIntervals(B / 10.0), 50);
        }
        if (scale) *scale = s;
        for (int a = 0; a <= m; ++a) {
          for (int b = 0; b <= k; ++b) {
            const double v = v0 + a * (v1 - v0) / m;
            const double u = u0 + b * (u1 - u0) / k;
            const gp_Pnt p = surface.Value(u, v);
            BRepClass_FaceClassifier classifier;
            classifier.Perform(face, p, 1e-7, Standard_False, 0.1);
            // The grid covers the whole parameter rectangle, so candidates in holes or beyond
            // trimmed edges are dropped; those on the boundary stay.
            if (classifier.State() == TopAbs_OUT) continue;
            gp_Pnt at;
            gp_Vec normal;
            normalsOf.Normal(u, v, at, normal);
            // A point where the surface has no normal (an apex, a degenerate edge) gets no symbol.
            if (normal.Magnitude() <= 2.2250738585072014e-308) continue;
            normal.Normalize();
            points.push_back(toVector(p));
            normals.push_back(Viraz::Vector3<double>(normal.X(), normal.Y(), normal.Z()));
          }
        }
      }
    } catch (const Standard_Failure& failure) {
      // Only this entity is cut short: points it has already added remain, and the loop goes on
      // with the next one.
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: entity doesn't exist at FemTopologyHelper::getPoints(). Details: %s.\n", failure.GetMessageString());
    }
  }
  // The result is true even if entries were skipped or failed, and the lists are never cleared
  // here, so a caller has to compare their sizes to see what was added.
  return true;
}

}  // namespace Fem
