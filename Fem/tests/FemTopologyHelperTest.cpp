// Symbol points of conditions on vertices, edges and faces, and the draw scale.

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>

#include "Fem/FemPart.h"
#include "Fem/FemTopologyHelper.h"
#include "FemProjectSupport.h"
#include "FemTestSupport.h"
#include "PropertySelection.h"
#include "PropertyVector.h"

namespace {

using Fem::FemTopologyHelper;
using femstand::FemTest;

TEST(FemTopologyHelper, DrawScale) {
  struct Case {
    double size;
    int scale;
  };
  // The factor rises in whole steps and more slowly than the size at the upper end: 100 gives 10,
  // ten times that gives only 33. Zero and negative sizes fall to the smallest factor, 1, and
  // 1e300 must still give a number that fits an int.
  for (const Case& c : {Case{11, 1}, Case{12, 2}, Case{20, 3}, Case{30, 4}, Case{100, 10}, Case{1000, 33}, Case{0, 1},
                        Case{-5, 1}, Case{1e300, 32961793}})
    EXPECT_EQ(FemTopologyHelper::calcDrawScaleFactor(c.size), c.scale) << c.size;
}

// Runs getPoints on one piece at a time and compares the number of points, the number of normals
// and the draw scale. The 10 for the edge and face of the large box, whose sides are 100, is the
// factor the DrawScale test expects for size 100.
TEST_F(FemTest, PointsOnVerticesEdgesAndFaces) {
  Fem::FemPart* small = addBox(fem, 10, 10, 10, "Small");
  Fem::FemPart* large = addBox(fem, 100, 100, 100, "Large");
  Obj::PropertyVector direction;
  direction.set_value(Viraz::Vector3<double>(0, 0, 1));
  struct Case {
    Fem::FemPart* part;
    const char* name;
    std::size_t points;
    int scale;
  };
  // A body, or a face number that a box with six faces does not have, is no error: getPoints still
  // returns true, gives no points and leaves -1 as the scale.
  for (const Case& c : {Case{small, "Vert1", 1, 2}, Case{small, "Edge1", 2, 1}, Case{large, "Edge1", 4, 10},
                        Case{small, "Face1", 9, 1}, Case{large, "Face1", 16, 10}, Case{small, "Body1", 0, -1},
                        Case{small, "Face9", 0, -1}}) {
    Obj::PropertySelection selection;
    selection.set_values_no_event({c.part}, {c.name});
    std::vector<Viraz::Vector3<double>> points, normals;
    // Set anew for each case, so that a scale from the case before cannot pass for this one.
    int scale = -1;
    EXPECT_TRUE(FemTopologyHelper::getPoints(selection, direction, points, normals, &scale));
    EXPECT_EQ(points.size(), c.points) << c.name;
    EXPECT_EQ(normals.size(), points.size()) << c.name;
    EXPECT_EQ(scale, c.scale) << c.name;
  }
  // A face normal of a box points out of it.
  Obj::PropertySelection selection;
  selection.set_values_no_event({small}, {"Face1"});
  std::vector<Viraz::Vector3<double>> points, normals;
  int scale = 0;
  FemTopologyHelper::getPoints(selection, direction, points, normals, &scale);
  ASSERT_FALSE(normals.empty());
  // The absolute components of a unit vector along an axis add up to 1; a slanted one such as
  // (0.6, 0.8, 0) would give 1.4.
  EXPECT_NEAR(std::abs(normals[0].x) + std::abs(normals[0].y) + std::abs(normals[0].z), 1.0, 1e-12);
}

// Every point of every face and edge of a plate with a through hole lies on that face or edge,
// and every face normal points out of the solid (the hole's wall towards the hole's axis), also
// for the part turned and moved by its placement. The solid classifier and the distance of the
// geometry library judge each point.
TEST_F(FemTest, PointsLieOnTheirPiecesAndFaceNormalsPointOutOfTheSolid) {
  // The cylinder runs from z = -1 to z = 11, past both sides of the plate, so the cut goes right
  // through and leaves no faces lying on each other.
  const TopoDS_Shape plate = BRepAlgoAPI_Cut(BRepPrimAPI_MakeBox(40, 40, 10).Shape(),
                                             BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(20, 20, -1), gp::DZ()), 8, 12).Shape())
                                 .Shape();
  for (const bool placed : {false, true}) {
    SCOPED_TRACE(placed ? "placed" : "at its origin");
    auto* part = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Plate"));
    part->Shape.set_value(plate);
    geometry->addObject(part);
    if (placed)
      part->Placement.set_value(Viraz::SpaceLocation(Viraz::Vector3d(100, -30, 5),
                                                     Viraz::SpaceRotation(Viraz::Vector3d(1, 1, 0), 0.7)));
    // Read after the placement is set: the pieces and the classifier must stand where getPoints
    // puts its points.
    const TopoDS_Shape shape = part->Shape.get_value();
    Obj::PropertyVector direction;
    direction.set_value(Viraz::Vector3<double>(0, 0, 1));
    for (const TopAbs_ShapeEnum kind : {TopAbs_FACE, TopAbs_EDGE}) {
      TopTools_IndexedMapOfShape pieces;
      TopExp::MapShapes(shape, kind, pieces);
      // Faces: six of the box and the hole's wall. Edges: twelve of the box, the two circles of
      // the hole and the seam of its wall.
      ASSERT_EQ(pieces.Extent(), kind == TopAbs_FACE ? 7 : 15);
      for (int i = 1; i <= pieces.Extent(); ++i) {
        // The number in the name is the piece's index in the map, counted from 1, so pieces(i)
        // below is the piece that getPoints was asked for.
        const std::string name = (kind == TopAbs_FACE ? "Face" : "Edge") + std::to_string(i);
        Obj::PropertySelection selection;
        selection.set_values_no_event({part}, {name});
        std::vector<Viraz::Vector3<double>> points, normals;
        int scale = 0;
        FemTopologyHelper::getPoints(selection, direction, points, normals, &scale);
        ASSERT_FALSE(points.empty()) << name;
        ASSERT_EQ(normals.size(), points.size()) << name;
        std::size_t off = 0, inward = 0;
        for (std::size_t k = 0; k < points.size(); ++k) {
          const gp_Pnt p(points[k].x, points[k].y, points[k].z);
          BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(p).Vertex(), pieces(i));
          // Written as a negated "less than" so that a NaN distance counts as off the piece too.
          if (!(distance.Value() < 1e-6)) ++off;
          if (kind != TopAbs_FACE) continue;
          const gp_Vec n(normals[k].x, normals[k].y, normals[k].z);
          // A step of 0.01 each way along the normal: from the top at z = 10, ahead is 10.01
          // (outside) and behind 9.99 (inside). On the hole's wall, ahead is radius 7.99, in the
          // empty hole. At the rim of a face the step back can land on a neighbouring face; that
          // state is TopAbs_ON, which neither test counts.
          BRepClass3d_SolidClassifier ahead(shape, p.Translated(0.01 * n), 1e-7);
          BRepClass3d_SolidClassifier behind(shape, p.Translated(-0.01 * n), 1e-7);
          if (ahead.State() == TopAbs_IN || behind.State() == TopAbs_OUT) ++inward;
        }
        EXPECT_EQ(off, 0u) << name << ": points off it, of " << points.size();
        EXPECT_EQ(inward, 0u) << name << ": normals not pointing out, of " << points.size();
      }
    }
  }
}

TEST_F(FemTest, AFacePointWithoutNormalIsLeftOut) {
  // The lateral face of a cone has no normal at its apex.
  auto* cone = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Cone"));
  cone->Shape.set_value(BRepPrimAPI_MakeCone(10.0, 0.0, 10.0).Shape());
  Obj::PropertyVector direction;
  std::vector<Viraz::Vector3<double>> points, normals;
  int scale = 0;
  // A cone that ends in a point has two faces, the lateral one and the base, so Face3 names
  // nothing and must pass without an exception as well.
  for (int face = 1; face <= 3; ++face) {
    Obj::PropertySelection selection;
    selection.set_values_no_event({cone}, {"Face" + std::to_string(face)});
    EXPECT_NO_THROW(FemTopologyHelper::getPoints(selection, direction, points, normals, &scale));
  }
  // A point left out must take its normal with it, since callers pair the two lists by index.
  EXPECT_EQ(points.size(), normals.size());
  // A zero or NaN normal kept for the apex would fail here.
  for (const auto& n : normals) EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-9);
}

}  // namespace
