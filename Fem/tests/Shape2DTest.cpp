// The planar 2-D shape: its axes, its placement on a face of its support, and the trimming
// points of planar curves.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <Standard_TypeMismatch.hxx>
#include <functional>
#include <gp_Circ.hxx>

#include "ExceptionHandler.h"
#include "Geom/GeomConic.h"
#include "Geom/GeomLine.h"
#include "Geom/Shape2D.h"
#include "ShapeFeatureSupport.h"

using shapetest::ShapeTest;

namespace {

// GoogleTest builds a new fixture for each test, so a test may replace the box or re-hang the
// sketch without affecting the next one.
class Shape2DTest : public ShapeTest {
 protected:
  void SetUp() override {
    ShapeTest::SetUp();
    fem = newProject<shapetest::TestFemProject>("Fem");
    support =
        dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Support"));
    // Faces of a box in the order x = 0, x = 10, y = 0, y = 10, z = 0, z = 5.
    support->Shape.set_value(BRepPrimAPI_MakeBox(10, 10, 5).Shape());
    sketch = dynamic_cast<Geom::Shape2D*>(fem->add_object("Geom::Shape2D", "Sketch"));
  }

  // Moves by an identity location: the support stays where it is, and only the second half of the
  // move, putting the sketch back on the named face, shows. The support has to be set first, since
  // the move reads it.
  void placeOn(const char* face) {
    sketch->Support.set_value(support, {face});
    sketch->transform_space_location(Viraz::SpaceLocation());
  }

  // Turns the k-th unit vector by the sketch's rotation, giving that sketch axis in global
  // coordinates. The comparisons supply the components: k = 1 gives (0, 1, 0).
  Viraz::Vector3<double> axis(int k) const {
    Viraz::Vector3<double> unit(k == 0, k == 1, k == 2);
    return sketch->Placement.get_value().getRotation().multVec(unit);
  }

  // A failure is reported at a line of this helper, so the text in `what` is what identifies the
  // check that failed.
  void expectVector(const Viraz::Vector3<double>& actual, const Viraz::Vector3<double>& expected,
                    const char* what) const {
    EXPECT_NEAR(actual.x, expected.x, 1e-12) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-12) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-12) << what;
  }

  Obj::Project* fem = nullptr;
  Geom::ShapeFeature* support = nullptr;
  Geom::Shape2D* sketch = nullptr;
};

}  // namespace

TEST_F(Shape2DTest, AxesAndMovingWithoutSupport) {
  EXPECT_EQ(sketch->get_number_of_axis(), 0);
  // Id 0 is neither of the two axes asked for below, and the answer is an axis of zero direction
  // rather than an error.
  const Viraz::Axis3D none = sketch->get_axis(0);
  expectVector(none.get_direction(), {0, 0, 0}, "other id");
  expectVector(sketch->get_axis(Geom::Shape2D::V_Axis).get_direction(), {0, 1, 0}, "V axis");
  expectVector(sketch->get_axis(Geom::Shape2D::N_Axis).get_direction(), {0, 0, 1}, "N axis");
  EXPECT_STREQ(sketch->get_viewfeeder_name(), "GeomGui::ViewFeederShape2D");
  EXPECT_EQ(sketch->execute(), Obj::ProjectObject::StdReturn);

  Viraz::SpaceLocation step;
  step.setPosition(Viraz::Vector3<double>(1, 2, 3));
  // Without a support the move is composed with the sketch's own placement. Two equal steps tell
  // this from replacing it: (1, 2, 3) twice gives (2, 4, 6).
  sketch->transform_space_location(step);
  sketch->transform_space_location(step);
  expectVector(sketch->Placement.get_value().getPosition(), {2, 4, 6}, "composed");
}

TEST_F(Shape2DTest, PlacedOnTheFacesOfItsSupport) {
  placeOn("Face6");  // z = 5, normal +z
  expectVector(sketch->Placement.get_value().getPosition(), {0, 0, 5}, "top position");
  expectVector(axis(0), {1, 0, 0}, "top x");
  expectVector(axis(2), {0, 0, 1}, "top z");

  placeOn("Face2");  // x = 10, normal +x
  expectVector(sketch->Placement.get_value().getPosition(), {10, 0, 0}, "side position");
  // The frame is right-handed with z along the outward normal: y × z of the box gives +x here, and
  // for Face3 below x × z gives -y.
  expectVector(axis(0), {0, 1, 0}, "side x");
  expectVector(axis(1), {0, 0, 1}, "side y");
  expectVector(axis(2), {1, 0, 0}, "side z");

  placeOn("Face3");  // y = 0, normal -y
  expectVector(axis(0), {1, 0, 0}, "front x");
  expectVector(axis(1), {0, 0, 1}, "front y");
  expectVector(axis(2), {0, -1, 0}, "front z");

  // Moving the sketch moves its support and puts the sketch back on the moved face.
  Viraz::SpaceLocation step;
  step.setPosition(Viraz::Vector3<double>(0, 0, 7));
  // The placements above were identity moves, so the box is still at the origin: a step of 7 takes
  // its top from z = 5 to z = 12.
  sketch->Support.set_value(support, {"Face6"});
  sketch->transform_space_location(step);
  expectVector(support->Placement.get_value().getPosition(), {0, 0, 7}, "support moved");
  expectVector(sketch->Placement.get_value().getPosition(), {0, 0, 12}, "sketch on the moved top");
}

TEST_F(Shape2DTest, UnsuitableSupports) {
  femtest::ConsoleCapture console;
  // A box has six faces, so this name finds nothing.
  sketch->Support.set_value(support, {"Face9"});
  const Viraz::SpaceLocation before = sketch->Placement.get_value();
  sketch->calculate_position_on_support();  // not found: reported by the lookup, no change
  EXPECT_TRUE(sketch->Placement.get_value() == before);

  // The box does have this edge, so the lookup succeeds and the failure comes from taking an edge
  // as a face. The Open CASCADE exception reaches the caller as it is.
  sketch->Support.set_value(support, {"Edge1"});
  EXPECT_THROW(sketch->calculate_position_on_support(), Standard_TypeMismatch);

  // Face1 of the cylinder is its curved side: a face that is found but has no plane to place the
  // sketch on.
  support->Shape.set_value(BRepPrimAPI_MakeCylinder(1, 2).Shape());
  sketch->Support.set_value(support, {"Face1"});
  EXPECT_EQ(shapetest::errorOf([&] { sketch->calculate_position_on_support(); }),
            "-=*Error: No planar face is found.");

  auto* empty =
      dynamic_cast<Geom::ShapeFeature*>(fem->add_object("Geom::ShapeFeatureExtern", "Empty"));
  // No shape was ever set on this support. That throws, whereas a face name missing from an
  // existing shape leaves the placement alone without an exception.
  sketch->Support.set_value(empty, {"Face1"});
  EXPECT_EQ(shapetest::errorOf([&] { sketch->calculate_position_on_support(); }), "-=*Error: null shape.");
}

// A sketch on itself, or sketches on each other further down, would pass the move round
// without end: the move is refused and nothing moves.
TEST_F(Shape2DTest, SupportsThatFormACycleAreRefused) {
  auto* other = dynamic_cast<Geom::Shape2D*>(fem->add_object("Geom::Shape2D", "Other"));
  auto* third = dynamic_cast<Geom::Shape2D*>(fem->add_object("Geom::Shape2D", "Third"));
  Viraz::SpaceLocation step;
  step.setPosition(Viraz::Vector3<double>(0, 0, 7));
  // Each pair puts the first sketch on the second object. The error names the sketch that was
  // moved, even in the last case, where Sketch leads to Other, Third and Other again and is not
  // itself part of the cycle; watching only for a return to the start would miss that one.
  const struct {
    Geom::Shape2D* moved;
    std::vector<std::pair<Geom::Shape2D*, Geom::ShapeFeature*>> supports;
    const char* error;
  } cases[] = {
      {sketch, {{sketch, sketch}}, "-=*Error: The supports of Sketch form a cycle."},
      {sketch, {{sketch, other}, {other, sketch}}, "-=*Error: The supports of Sketch form a cycle."},
      // The cycle lies below the sketch that is moved.
      {sketch, {{sketch, other}, {other, third}, {third, other}}, "-=*Error: The supports of Sketch form a cycle."},
  };
  for (const auto& c : cases) {
    // Supports carry over from one case to the next, so a case has to set every link it relies on:
    // the last one replaces the Other-on-Sketch link of the case before.
    for (const auto& [on, below] : c.supports) on->Support.set_value(below, {"Face1"});
    EXPECT_EQ(shapetest::errorOf([&] { c.moved->transform_space_location(step); }), c.error);
    // All three are checked because a move refused halfway would leave one of them displaced, and
    // the next case expects to start from identity placements.
    for (Geom::Shape2D* each : {sketch, other, third})
      EXPECT_TRUE(each->Placement.get_value() == Viraz::SpaceLocation()) << each->Label.get_value();
  }
  // A sketch on a sketch on the box moves the box.
  other->Support.set_value(support, {"Face6"});
  sketch->Support.set_value(other, {"Face1"});
  // The move goes down to the box first. Placing a sketch on Other then fails, as Other has no
  // shape, and the box keeps its new position.
  EXPECT_EQ(shapetest::errorOf([&] { sketch->transform_space_location(step); }), "-=*Error: null shape.");
  expectVector(support->Placement.get_value().getPosition(), {0, 0, 7}, "support moved");
}

TEST_F(Shape2DTest, TrimmingPointsAlongLinesAndCircles) {
  // The x axis crossed at x = 2 and x = 5.
  Geom::GeomLine reference(Viraz::Vector3<double>(0, 0, 0), Viraz::Vector3<double>(1, 0, 0));
  Geom::GeomLine atTwo(Viraz::Vector3<double>(2, -1, 0), Viraz::Vector3<double>(0, 1, 0));
  Geom::GeomLine atFive(Viraz::Vector3<double>(5, -1, 0), Viraz::Vector3<double>(0, 1, 0));
  // The reported indices are positions in this list, where entry 0 is the curve to be trimmed.
  std::vector<Geom::GeometryObject*> curves{&reference, &atTwo, &atFive};
  // No call here can give 9, so the first checks also show that both indices were written.
  int previous = 9, next = 9;
  Viraz::Vector3<double> before, after;
  ASSERT_TRUE(
      Geom::Shape2D::find_trimed_curve_points(curves, 0, {3, 0, 0}, previous, before, next, after));
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(next, 2);
  EXPECT_NEAR(before.x, 2, 1e-9);
  EXPECT_NEAR(after.x, 5, 1e-9);
  ASSERT_TRUE(
      Geom::Shape2D::find_trimed_curve_points(curves, 0, {1, 0, 0}, previous, before, next, after));
  // Nothing crosses before x = 1, which is reported as -1. Of the two crossings ahead, the nearer
  // one at x = 2 is taken.
  EXPECT_EQ(previous, -1);
  EXPECT_EQ(next, 1);
  ASSERT_TRUE(
      Geom::Shape2D::find_trimed_curve_points(curves, 0, {6, 0, 0}, previous, before, next, after));
  EXPECT_EQ(previous, 2);
  EXPECT_EQ(next, -1);
  std::vector<Geom::GeometryObject*> alone{&reference};
  EXPECT_FALSE(
      Geom::Shape2D::find_trimed_curve_points(alone, 0, {1, 0, 0}, previous, before, next, after));
  // An index past the end of the list is answered with false.
  EXPECT_FALSE(
      Geom::Shape2D::find_trimed_curve_points(alone, 3, {1, 0, 0}, previous, before, next, after));

  // A unit circle crossed once at (1, 0): a quarter turn past it only the previous point is
  // reported, a quarter turn before it only the next one.
  Geom::GeomCircle circle;
  circle.setRadius(1.0);
  // The segment starts at the centre, so it meets the circle only at (1, 0); a full line would
  // also cross at (-1, 0).
  Geom::GeomLineSegment once;
  once.setPoints(Viraz::Vector3<double>(0, 0, 0), Viraz::Vector3<double>(2, 0, 0));
  std::vector<Geom::GeometryObject*> round{&circle, &once};
  // Previous and next follow the circle's own direction, so the picked points are mirrored when it
  // runs the other way.
  const bool reversed = circle.isReversed();
  const Viraz::Vector3<double> quarterAhead(0, reversed ? -1 : 1, 0);
  const Viraz::Vector3<double> quarterBack(0, reversed ? 1 : -1, 0);
  ASSERT_TRUE(Geom::Shape2D::find_trimed_curve_points(round, 0, quarterAhead, previous, before,
                                                      next, after));
  // On a closed curve the single crossing lies both 90 degrees behind and 270 degrees ahead; only
  // the nearer side gets it.
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(next, -1);
  ASSERT_TRUE(Geom::Shape2D::find_trimed_curve_points(round, 0, quarterBack, previous, before, next,
                                                      after));
  EXPECT_EQ(previous, -1);
  EXPECT_EQ(next, 1);

  // Crossed at two points: both sides.
  Geom::GeomLine across(Viraz::Vector3<double>(-2, 0, 0), Viraz::Vector3<double>(1, 0, 0));
  std::vector<Geom::GeometryObject*> twice{&circle, &across};
  ASSERT_TRUE(Geom::Shape2D::find_trimed_curve_points(twice, 0, quarterAhead, previous, before,
                                                      next, after));
  // Both indices name the same line, which crosses at (1, 0) and (-1, 0). The opposite signs
  // checked below show that the two points are different crossings.
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(next, 1);
  EXPECT_NEAR(std::fabs(before.x), 1.0, 1e-9);
  EXPECT_NEAR(before.x, -after.x, 1e-9);
}
