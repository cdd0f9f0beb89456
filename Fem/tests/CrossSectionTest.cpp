#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Builder.hxx>
#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>

#include "Geom/CrossSection.h"

namespace {

int edgeCount(const TopoDS_Shape& shape) {
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(shape, TopAbs_EDGE, edges);
  return edges.Extent();
}

double wireLength(const TopoDS_Shape& wire) {
  GProp_GProps props;
  BRepGProp::LinearProperties(wire, props);
  return props.Mass();
}

const TopoDS_Shape& unitBox() {
  static const TopoDS_Shape box = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape();
  return box;
}

}  // namespace

TEST(CrossSection, BoxAcrossItsMiddleGivesOneClosedSquare) {
  const Geom::CrossSection cross(0.0, 0.0, 1.0, unitBox());
  const std::list<TopoDS_Wire> wires = cross.slice(0.5);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_EQ(edgeCount(wires.front()), 4);
  EXPECT_TRUE(wires.front().Closed() || BRep_Tool::IsClosed(wires.front()));
  EXPECT_NEAR(wireLength(wires.front()), 4.0, 1e-9);
}

TEST(CrossSection, PlaneOnTheTopFaceGivesThatFacesWireAndMissingPlanesNothing) {
  const Geom::CrossSection cross(0.0, 0.0, 1.0, unitBox());
  const std::list<TopoDS_Wire> top = cross.slice(1.0);
  ASSERT_EQ(top.size(), 1u);
  EXPECT_NEAR(wireLength(top.front()), 4.0, 1e-9);
  EXPECT_TRUE(cross.slice(2.0).empty());
  EXPECT_TRUE(cross.slice(-1.0).empty());
}

// A plane through a face of the solid cuts that face whichever way its normal points: the
// bottom face of the box as well as the top one, and the top one with the normal turned down.
TEST(CrossSection, APlaneOnAFaceGivesThatFaceWhicheverSideTheSolidLies) {
  struct Case {
    double c, d;
  };
  for (const Case k : {Case{1, 0}, Case{1, 1}, Case{-1, 0}, Case{-1, -1}, Case{2, 0}, Case{-3, 0}}) {
    const std::list<TopoDS_Wire> wires = Geom::CrossSection(0.0, 0.0, k.c, unitBox()).slice(k.d);
    ASSERT_EQ(wires.size(), 1u) << k.c << " " << k.d;
    EXPECT_EQ(edgeCount(wires.front()), 4);
    EXPECT_NEAR(wireLength(wires.front()), 4.0, 1e-9);
  }
  // A plane clear of the box on either side still cuts nothing.
  for (const double d : {-0.5, 1.5})
    for (const double c : {1.0, -1.0}) EXPECT_TRUE(Geom::CrossSection(0.0, 0.0, c, unitBox()).slice(d * c).empty());
}

// A solid that crosses the plane and has a face of its own in it on the side the normal points
// to (the step of a stepped block, a shaft's shoulder) gives that face beside the cut face,
// whichever way the normal points: the step block below is 2 wide at z from 1 to 2 and 1 wide
// below, and its section at z = 1 is both unit squares.
TEST(CrossSection, ASolidCrossingThePlaneKeepsItsOwnFaceInThePlaneOnEitherSide) {
  const double corners[][2] = {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {0, 2}};  // x, z
  BRepBuilderAPI_MakePolygon outline;
  for (const auto& [x, z] : corners) outline.Add(gp_Pnt(x, 0.0, z));
  outline.Close();
  const TopoDS_Shape step = BRepPrimAPI_MakePrism(BRepBuilderAPI_MakeFace(outline.Wire()).Face(), gp_Vec(0, 1, 0)).Shape();
  for (const double c : {1.0, -1.0}) {
    const std::list<TopoDS_Wire> wires = Geom::CrossSection(0.0, 0.0, c, step).slice(c);
    ASSERT_EQ(wires.size(), 2u) << "c " << c;
    for (const TopoDS_Wire& wire : wires) {
      EXPECT_EQ(edgeCount(wire), 4) << "c " << c;
      EXPECT_NEAR(wireLength(wire), 4.0, 1e-9) << "c " << c;
    }
  }
}

// A face of the solid in the plane counts whatever surface carries it: a box whose faces are
// B-spline planes (as files from many modellers hold them), also one placed elsewhere, gives
// the face's square, where only faces on analytic planes were recognised and the section of
// the B-spline box by the plane of its top or bottom face was empty.
TEST(CrossSection, AFaceOnAPlanarBSplineSurfaceIsAFaceInThePlane) {
  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(0.0, 0.0, 2.0));
  const TopoDS_Shape nurbs = BRepBuilderAPI_NurbsConvert(unitBox(), true).Shape();
  const struct {
    const char* name;
    TopoDS_Shape solid;
    double lowest;
  } solids[] = {{"analytic", unitBox(), 0.0}, {"B-spline", nurbs, 0.0}, {"placed B-spline", nurbs.Moved(shift), 2.0}};
  for (const auto& s : solids) {
    for (const double c : {1.0, -1.0}) {
      for (const double at : {0.0, 0.5, 1.0}) {
        const double d = (s.lowest + at) * c;
        const std::list<TopoDS_Wire> wires = Geom::CrossSection(0.0, 0.0, c, s.solid).slice(d);
        ASSERT_EQ(wires.size(), 1u) << s.name << " c " << c << " d " << d;
        EXPECT_EQ(edgeCount(wires.front()), 4) << s.name << " c " << c << " d " << d;
        EXPECT_NEAR(wireLength(wires.front()), 4.0, 1e-9) << s.name << " c " << c << " d " << d;
      }
    }
    EXPECT_TRUE(Geom::CrossSection(0.0, 0.0, 1.0, s.solid).slice(s.lowest + 1.5).empty()) << s.name;
  }
}

TEST(CrossSection, ANormalOfAnyLengthCutsTheSamePlane) {
  // (0, 0, 2)·x = 1 is the plane z = 0.5.
  const Geom::CrossSection cross(0.0, 0.0, 2.0, unitBox());
  const std::list<TopoDS_Wire> wires = cross.slice(1.0);
  ASSERT_EQ(wires.size(), 1u);
  EXPECT_NEAR(wireLength(wires.front()), 4.0, 1e-9);
}

TEST(CrossSection, AHoleAcrossTheCutGivesAnOuterAndAnInnerContour) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(-2, -2, 0), 4.0, 4.0, 1.0).Shape();
  const TopoDS_Shape pin = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, -1), gp::DZ()), 1.0, 3.0).Shape();
  const TopoDS_Shape holed = BRepAlgoAPI_Cut(box, pin).Shape();
  const std::list<TopoDS_Wire> wires = Geom::CrossSection(0.0, 0.0, 1.0, holed).slice(0.5);
  ASSERT_EQ(wires.size(), 2u);
  std::vector<double> lengths;
  for (const TopoDS_Wire& w : wires) lengths.push_back(wireLength(w));
  std::sort(lengths.begin(), lengths.end());
  EXPECT_NEAR(lengths[0], 2.0 * M_PI, 1e-6);
  EXPECT_NEAR(lengths[1], 16.0, 1e-9);
}

TEST(CrossSection, FreeFacesGiveOpenWiresAfterTheSolidsAndEdgesNothing) {
  BRep_Builder builder;
  TopoDS_Compound compound;
  builder.MakeCompound(compound);
  builder.Add(compound, unitBox());
  // A vertical face at x = 5, y from -1 to 1, z from 0 to 1.
  const TopoDS_Wire outline =
      BRepBuilderAPI_MakePolygon(gp_Pnt(5, -1, 0), gp_Pnt(5, 1, 0), gp_Pnt(5, 1, 1), gp_Pnt(5, -1, 1), true);
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(outline);
  builder.Add(compound, face);
  const std::list<TopoDS_Wire> wires = Geom::CrossSection(0.0, 0.0, 1.0, compound).slice(0.5);
  ASSERT_EQ(wires.size(), 2u);
  EXPECT_NEAR(wireLength(wires.front()), 4.0, 1e-9);
  EXPECT_NEAR(wireLength(wires.back()), 2.0, 1e-9);

  const TopoDS_Shape edge = BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(0, 0, 1)).Shape();
  EXPECT_TRUE(Geom::CrossSection(0.0, 0.0, 1.0, edge).slice(0.5).empty());
}

TEST(CrossSection, AZeroNormalReachesTheCallerAsOpenCascadesError) {
  const Geom::CrossSection cross(0.0, 0.0, 0.0, unitBox());
  EXPECT_THROW(cross.slice(0.5), Standard_Failure);
}
