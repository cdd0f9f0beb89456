// A second, independent integration: Open CASCADE's surface properties of the section as a
// planar face, with true circles for the round shapes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax2.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>

#include "MyCrossSection.h"

using namespace kvNum;

namespace {

// Joins the corners in the order given, in the plane z = 0. Close() adds the edge from the last
// corner back to the first, so callers do not repeat the first one.
TopoDS_Wire polygon(const std::vector<std::pair<double, double>>& corners) {
  BRepBuilderAPI_MakePolygon make;
  for (const auto& [x, y] : corners) make.Add(gp_Pnt(x, y, 0));
  make.Close();
  return make.Wire();
}

// The axis points along +z, so the wire runs counterclockwise seen from above.
TopoDS_Wire circle(double cx, double cy, double radius) {
  const gp_Circ c(gp_Ax2(gp_Pnt(cx, cy, 0), gp_Dir(0, 0, 1)), radius);
  return BRepBuilderAPI_MakeWire(BRepBuilderAPI_MakeEdge(c).Edge()).Wire();
}

// The section as a face: outer wire, and a hole where the shape has one.
TopoDS_Face face(BeamType type, const std::vector<double>& v) {
  // Each outline touches x = 0 and y = 0 from the positive side, so the face's centre is directly
  // the distance from the left and bottom edges.
  switch (type) {
    // The web is centred by the overhang o: {10, 50, 10, 50} gives o = 20 and a full depth D of
    // 70.
    case BEAM_I: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], o = (B - b) / 2, D = 2 * h + H;
      return BRepBuilderAPI_MakeFace(polygon({{0, 0}, {B, 0}, {B, h}, {o + b, h}, {o + b, h + H},
                                              {B, h + H}, {B, D}, {0, D}, {0, h + H}, {o, h + H},
                                              {o, h}, {0, h}}), true).Face();
    }
    // The flange lies on top, so the centre is measured from the foot of the stem: {8, 100, 12,
    // 80} puts it at y = 70.
    case BEAM_T: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], o = (B - b) / 2;
      return BRepBuilderAPI_MakeFace(polygon({{o, 0}, {o + b, 0}, {o + b, H}, {B, H}, {B, H + h},
                                              {0, H + h}, {0, H}, {o, H}}), true).Face();
    }
    case BEAM_C: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], D = 2 * h + H;
      return BRepBuilderAPI_MakeFace(polygon({{0, 0}, {B, 0}, {B, h}, {b, h}, {b, h + H},
                                              {B, h + H}, {B, D}, {0, D}}), true).Face();
    }
    case BEAM_ANGLE: {
      const double b = v[0], d = v[1], t = v[2];
      return BRepBuilderAPI_MakeFace(polygon({{0, 0}, {b, 0}, {b, t}, {t, t}, {t, d}, {0, d}}), true).Face();
    }
    case BEAM_RECTANGLE:
      return BRepBuilderAPI_MakeFace(polygon({{0, 0}, {v[0], 0}, {v[0], v[1]}, {0, v[1]}}), true).Face();
    case BEAM_HOLLOW_RECTANGLE: {
      const double b = v[0], B = v[1], h = v[2], H = v[3], p = (B - b) / 2, q = (H - h) / 2;
      BRepBuilderAPI_MakeFace make(polygon({{0, 0}, {B, 0}, {B, H}, {0, H}}), true);
      // These corners run clockwise, against the outer rectangle, which makes the wire a hole:
      // {30, 50, 20, 40} leaves 2000 - 600 = 1400.
      make.Add(TopoDS::Wire(polygon({{p, q}, {p, q + h}, {p + b, q + h}, {p + b, q}})));
      return make.Face();
    }
    case BEAM_ROUND_BAR:
      return BRepBuilderAPI_MakeFace(gp_Pln(), circle(v[0] / 2, v[0] / 2, v[0] / 2)).Face();
    case BEAM_HOLLOW_CIRCLE: {
      BRepBuilderAPI_MakeFace make(gp_Pln(), circle(v[0] / 2, v[0] / 2, v[0] / 2));
      TopoDS_Wire inner = circle(v[0] / 2, v[0] / 2, v[1] / 2);
      // circle() gives both wires the same direction; the inner one must run the other way to
      // bound a hole.
      inner.Reverse();
      make.Add(inner);
      return make.Face();
    }
    default: return {};
  }
}

TEST(OcctPeer, SurfacePropertiesOfTheSectionFaceMatchTheSection) {
  struct Case {
    BeamType type;
    std::vector<double> dims;  // the type's list
  };
  const Case cases[] = {{BEAM_I, {10, 50, 10, 50}},        {BEAM_I, {5.6, 100, 8.5, 183}},
                        {BEAM_T, {8, 100, 12, 80}},        {BEAM_C, {7, 60, 9, 140}},
                        {BEAM_ANGLE, {100, 60, 8}},        {BEAM_RECTANGLE, {50, 10}},
                        {BEAM_HOLLOW_RECTANGLE, {30, 50, 20, 40}}, {BEAM_ROUND_BAR, {40}},
                        {BEAM_HOLLOW_CIRCLE, {0.3, 0.25}}};
  for (const Case& c : cases) {
    // Into a section through its seven-value list.
    std::vector<double> seven{10, 50, 10, 50, 40, 30, 6};
    // Slots a type does not use keep their starting values: the angle {100, 60, 8} becomes {100,
    // 50, 10, 50, 60, 30, 8}. face() takes the short list instead, so a wrong slot here shows up
    // as a mismatch.
    switch (c.type) {
      case BEAM_RECTANGLE: seven[1] = c.dims[0]; seven[3] = c.dims[1]; break;
      case BEAM_ROUND_BAR: seven[4] = c.dims[0]; break;
      case BEAM_ANGLE: seven[0] = c.dims[0]; seven[4] = c.dims[1]; seven[6] = c.dims[2]; break;
      case BEAM_HOLLOW_CIRCLE: seven[4] = c.dims[0]; seven[5] = c.dims[1]; break;
      default: std::copy(c.dims.begin(), c.dims.end(), seven.begin()); break;
    }
    MyCrossSection section;
    section.initMyCrossSection(c.type, "mm");
    section.setDimensionData(seven);
    std::vector<double> r;
    // Results are indexed below, so a failed calculation ends the whole test, later cases
    // included.
    ASSERT_TRUE(section.calculateCrossSection(r));

    GProp_GProps props;
    // Without a density the mass is the area: {50, 10} gives 500.
    BRepGProp::SurfaceProperties(face(c.type, c.dims), props);
    const gp_Pnt centre = props.CentreOfMass();
    const gp_Mat inertia = props.MatrixOfInertia();  // about the centre: (1,1) = ∫y², (2,2) = ∫x²
    // The round shapes use pi to eight decimals; Open CASCADE's circles are exact.
    const bool round = c.type == BEAM_ROUND_BAR || c.type == BEAM_HOLLOW_CIRCLE;
    // Pi cut to 3.14159265 is off by about 1.1e-9 of its value, just too much for 1e-9. The
    // tolerances are relative because sizes range from 0.3 to 183.
    const double tol = round ? 2e-9 : 1e-9;
    EXPECT_NEAR(r[0], props.Mass(), tol * props.Mass()) << c.type;
    EXPECT_NEAR(r[1], inertia(1, 1), tol * inertia(1, 1)) << c.type;
    EXPECT_NEAR(r[2], inertia(2, 2), tol * inertia(2, 2)) << c.type;
    // The centre of a round shape does not depend on pi, so the tighter tolerance holds for every
    // type.
    EXPECT_NEAR(r[3], centre.X(), 1e-9 * centre.X()) << c.type;  // left edge at x = 0
    EXPECT_NEAR(r[4], centre.Y(), 1e-9 * centre.Y()) << c.type;  // bottom edge at y = 0
  }
}

}  // namespace
