// Symbol points of conditions on vertices, edges and faces, and the draw scale.

#include <gtest/gtest.h>

#include <BRepPrimAPI_MakeCone.hxx>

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
  for (const Case& c : {Case{11, 1}, Case{12, 2}, Case{20, 3}, Case{30, 4}, Case{100, 10}, Case{1000, 33}, Case{0, 1},
                        Case{-5, 1}, Case{1e300, 32961793}})
    EXPECT_EQ(FemTopologyHelper::calcDrawScaleFactor(c.size), c.scale) << c.size;
}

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
  for (const Case& c : {Case{small, "Vert1", 1, 2}, Case{small, "Edge1", 2, 1}, Case{large, "Edge1", 4, 10},
                        Case{small, "Face1", 9, 1}, Case{large, "Face1", 16, 10}, Case{small, "Body1", 0, -1},
                        Case{small, "Face9", 0, -1}}) {
    Obj::PropertySelection selection;
    selection.set_values_no_event({c.part}, {c.name});
    std::vector<Viraz::Vector3<double>> points, normals;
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
  EXPECT_NEAR(std::abs(normals[0].x) + std::abs(normals[0].y) + std::abs(normals[0].z), 1.0, 1e-12);
}

TEST_F(FemTest, AFacePointWithoutNormalIsLeftOut) {
  // The lateral face of a cone has no normal at its apex.
  auto* cone = dynamic_cast<Fem::FemPart*>(fem->add_object("Fem::FemPart", "Cone"));
  cone->Shape.set_value(BRepPrimAPI_MakeCone(10.0, 0.0, 10.0).Shape());
  Obj::PropertyVector direction;
  std::vector<Viraz::Vector3<double>> points, normals;
  int scale = 0;
  for (int face = 1; face <= 3; ++face) {
    Obj::PropertySelection selection;
    selection.set_values_no_event({cone}, {"Face" + std::to_string(face)});
    EXPECT_NO_THROW(FemTopologyHelper::getPoints(selection, direction, points, normals, &scale));
  }
  EXPECT_EQ(points.size(), normals.size());
  for (const auto& n : normals) EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-9);
}

}  // namespace
