// The parametric primitives against closed forms (volume, area, length, placed bounding box),
// also through their BREP and STEP files as gmsh reads them; their failures, rebuilds, unit
// changes, storage and JSON entries.

#include <gtest/gtest.h>
#include <json/json.h>

#include <BRepBndLib.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <Bnd_Box.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <array>
#include <map>
#include <GProp_GProps.hxx>
#include <Interface_Static.hxx>
#include <QJsonArray>
#include <cmath>
#include <functional>
#include <limits>

#include "Geom/AppGeometry.h"
#include "Geom/ShapeBox.h"
#include "Geom/ShapeCircle.h"
#include "Geom/ShapeCylinder.h"
#include "Geom/ShapeLine.h"
#include "Geom/ShapePlane.h"
#include "Geom/ShapeSphere.h"
#include "Geom/ShapeTorus.h"
#include "Geom/ShapeVertex.h"
#include "ShapeFeatureSupport.h"
#include "UnitsHub.h"

using shapetest::ShapeTest;

namespace {

using Box = std::array<double, 6>;

double lengthOf(const TopoDS_Shape& shape) {
  GProp_GProps props;
  BRepGProp::LinearProperties(shape, props);
  return props.Mass();
}

// The box of the points.
Box boxOf(std::initializer_list<gp_Pnt> points) {
  Box box{1e300, 1e300, 1e300, -1e300, -1e300, -1e300};
  for (const gp_Pnt& p : points)
    for (int k = 0; k < 3; ++k) {
      box[k] = std::min(box[k], p.Coord(k + 1));
      box[k + 3] = std::max(box[k + 3], p.Coord(k + 1));
    }
  return box;
}

const gp_Vec kPlace(1, 2, 3);

struct PrimitiveCase {
  const char* name;
  const char* type;
  std::function<void(Geom::PrimitiveShape&)> edit;
  double volume;
  double area;
  double length;  // of a line only
  Box box;        // placed at (1, 2, 3)
  // gmsh's box of a torus comes from Open CASCADE's loose box around its surfaces.
  bool looseInGmsh = false;
};

std::vector<PrimitiveCase> cases() {
  const double pi = M_PI;
  // The frame a half cylinder is swept in: Open CASCADE's x direction for a z axis.
  const gp_Ax2 frame(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1));
  const gp_Vec x(frame.XDirection()), y(frame.YDirection());
  const gp_Pnt p(kPlace.XYZ());
  return {
      {"Box", "Geom::ShapeBox", nullptr, 1000, 600, 0, {1, 2, 3, 11, 12, 13}},
      {"Cylinder", "Geom::ShapeCylinder", nullptr, 750 * pi, 350 * pi, 0, {-4, -3, 3, 6, 7, 33}},
      {"HalfCylinder", "Geom::ShapeCylinder",
       [](Geom::PrimitiveShape& s) { static_cast<Geom::ShapeCylinder&>(s).Angle.set_value(180.0); },
       375 * pi, 175 * pi + 300, 0,
       [&] {
         Box b = boxOf({p.Translated(5 * x), p.Translated(-5 * x), p.Translated(5 * y)});
         b[2] = 3;
         b[5] = 33;
         return b;
       }()},
      // An angle whose gap at the rim (5 pi 1e-7 / 180) is within the kernel's tolerance is a
      // whole turn: the sector left two side faces on one another, 300 more area.
      {"AlmostWholeCylinder", "Geom::ShapeCylinder",
       [](Geom::PrimitiveShape& s) { static_cast<Geom::ShapeCylinder&>(s).Angle.set_value(360.0 - 1e-7); },
       750 * pi, 350 * pi, 0, {-4, -3, 3, 6, 7, 33}},
      {"Sphere", "Geom::ShapeSphere", nullptr, 500 * pi / 3, 100 * pi, 0, {-4, -3, -2, 6, 7, 8}},
      {"Torus",
       "Geom::ShapeTorus",
       nullptr,
       80 * pi * pi,
       80 * pi * pi,
       0,
       {-11, -10, 1, 13, 14, 5},
       true},
      // Sweeps about the axis and round the tube that miss a whole turn by less than the
      // kernel's tolerance at the rim (12 and 2 times the missing angle) are whole turns: the
      // sectors left their end faces on one another.
      {"AlmostWholeTorus",
       "Geom::ShapeTorus",
       [](Geom::PrimitiveShape& s) { static_cast<Geom::ShapeTorus&>(s).Angle3.set_value(360.0 - 1e-7); },
       80 * pi * pi,
       80 * pi * pi,
       0,
       {-11, -10, 1, 13, 14, 5},
       true},
      {"AlmostWholeTube",
       "Geom::ShapeTorus",
       [](Geom::PrimitiveShape& s) { static_cast<Geom::ShapeTorus&>(s).Angle2.set_value(180.0 - 1e-6); },
       80 * pi * pi,
       80 * pi * pi,
       0,
       {-11, -10, 1, 13, 14, 5},
       true},
      {"HalfTorus",
       "Geom::ShapeTorus",
       [](Geom::PrimitiveShape& s) { static_cast<Geom::ShapeTorus&>(s).Angle3.set_value(180.0); },
       40 * pi * pi,
       40 * pi * pi + 8 * pi,
       0,
       {-11, 2, 1, 13, 14, 5},
       true},
      // The inner half of the tube, from its top over the inner side down to its bottom: the
      // part of one turn closes it with two discs to the axis, so the solid is the cylinder of
      // the ring's radius and the tube's height less the inner half tube.
      {"InnerHalfTorus",
       "Geom::ShapeTorus",
       [](Geom::PrimitiveShape& s) {
         auto& torus = static_cast<Geom::ShapeTorus&>(s);
         torus.Angle1.set_value(90.0);
         torus.Angle2.set_value(270.0);
       },
       400 * pi - 40 * pi * pi + 32 * pi / 3,
       40 * pi * pi - 16 * pi + 200 * pi,
       0,
       {-9, -8, 1, 11, 12, 5},
       true},
      // A quarter of the ring over that inner half: the kernel could not make that sector.
      {"InnerHalfTorusQuarter",
       "Geom::ShapeTorus",
       [](Geom::PrimitiveShape& s) {
         auto& torus = static_cast<Geom::ShapeTorus&>(s);
         torus.Angle1.set_value(90.0);
         torus.Angle2.set_value(270.0);
         torus.Angle3.set_value(90.0);
       },
       (400 * pi - 40 * pi * pi + 32 * pi / 3) / 4,
       (40 * pi * pi - 16 * pi + 200 * pi) / 4 + 2 * (40 - 2 * pi),
       0,
       {1, 2, 1, 11, 12, 5},
       true},
      {"Disc", "Geom::ShapeCircle", nullptr, 0, 4 * pi, 0, {-1, 0, 3, 3, 4, 3}},
      {"Plate", "Geom::ShapePlane", nullptr, 0, 100, 0, {1, 2, 3, 11, 12, 3}},
      {"PlateAlongZ",
       "Geom::ShapePlane",
       [](Geom::PrimitiveShape& s) {
         auto& plate = static_cast<Geom::ShapePlane&>(s);
         plate.LengthVector.set_value(Viraz::Vector3<double>(0, 0, 5));
         plate.WidthVector.set_value(Viraz::Vector3<double>(0, 3, 0));
       },
       0,
       15,
       0,
       {1, 2, 3, 1, 5, 8}},
      {"Line", "Geom::ShapeLine", nullptr, 0, 0, 10 * std::sqrt(2.0), {1, 2, 3, 11, 12, 3}},
  };
}

void expectBox(const std::vector<double>& actual, const Box& expected, double tolerance,
               const std::string& what) {
  ASSERT_EQ(actual.size(), 6u) << what;
  for (int k = 0; k < 6; ++k)
    EXPECT_NEAR(actual[k], expected[k], tolerance) << what << " [" << k << "]";
}

Geom::PrimitiveShape* addPrimitive(Obj::Project* project, const char* type) {
  return dynamic_cast<Geom::PrimitiveShape*>(project->add_object(type, "Primitive"));
}

void place(Geom::ShapeFeature& feature, const gp_Vec& position) {
  Viraz::SpaceLocation placement = feature.Placement.get_value();
  placement.setPosition(Viraz::Vector3<double>(position.X(), position.Y(), position.Z()));
  feature.Placement.set_value(placement);
}

}  // namespace

TEST_F(ShapeTest, PrimitivesMatchClosedFormsAlsoThroughTheirFiles) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  const std::string folder = femtest::freshFolder("primitive-files");
  // Lengths in millimetres, written to STEP in millimetres.
  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = units.systems;
  units.setSystemUnits(QStringLiteral("NMMTON"));
  Geom::AppGeometry::updateOCCTargetUnit();

  QStringList breps, steps;
  std::vector<PrimitiveCase> all = cases();
  for (const PrimitiveCase& c : all) {
    Geom::PrimitiveShape* primitive = addPrimitive(fem, c.type);
    ASSERT_NE(primitive, nullptr) << c.name;
    if (c.edit) c.edit(*primitive);
    place(*primitive, kPlace);
    const TopoDS_Shape& shape = primitive->Shape.get_value();
    ASSERT_FALSE(shape.IsNull()) << c.name;
    if (c.volume > 0) {
      EXPECT_NEAR(femtest::volumeOf(shape), c.volume, 1e-9 * c.volume) << c.name;
    }
    if (c.area > 0) {
      EXPECT_NEAR(femtest::areaOf(shape), c.area, 1e-9 * c.area) << c.name;
    }
    if (c.length > 0) {
      EXPECT_NEAR(lengthOf(shape), c.length, 1e-12) << c.name;
    }
    expectBox(primitive->getBoundingBox(), c.box, 1e-6, c.name);
    const std::string stem = folder + "/" + c.name;
    primitive->Shape.get_shape().write((stem + ".brep").c_str());
    primitive->Shape.get_shape().write((stem + ".step").c_str());
    breps << QString::fromStdString(stem + ".brep");
    steps << QString::fromStdString(stem + ".step");
  }
  units.systems = before;
  Geom::AppGeometry::updateOCCTargetUnit();

  for (const auto& [files, unit] : {std::pair{breps, ""}, std::pair{steps, "MM"}}) {
    QStringList arguments{QString::fromLatin1(unit)};
    arguments << files;
    const QJsonObject results = femtest::runPythonJson("measure_shapes.py", arguments);
    ASSERT_EQ(results["volume"].toArray().size(), static_cast<int>(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
      const PrimitiveCase& c = all[i];
      const int n = static_cast<int>(i);
      QJsonObject r;
      for (const char* key : {"volume", "area", "length", "box"})
        r[key] = results[key].toArray()[n];
      const std::string what = std::string(c.name) + (unit[0] ? " (STEP)" : " (BREP)");
      EXPECT_NEAR(r["volume"].toDouble(), c.volume, 1e-9 * c.volume + 1e-12) << what;
      EXPECT_NEAR(r["area"].toDouble(), c.area, 1e-9 * c.area + 1e-12) << what;
      if (c.length > 0) {
        EXPECT_NEAR(r["length"].toDouble(), c.length, 1e-9) << what;
      }
      std::vector<double> box;
      for (const QJsonValue& v : r["box"].toArray()) box.push_back(v.toDouble());
      if (!c.looseInGmsh) {
        expectBox(box, c.box, 1e-5, what);
        continue;
      }
      ASSERT_EQ(box.size(), 6u);
      for (int k = 0; k < 3; ++k) {
        EXPECT_LE(box[k], c.box[k] + 1e-5) << what;
        EXPECT_GE(box[k + 3], c.box[k + 3] - 1e-5) << what;
      }
    }
  }
}

namespace {

/// What gmsh reports of a file, measured here on the shape in memory: the numbers of distinct
/// vertices, edges, faces and solids, and the centre of mass and matrix of inertia of the
/// shape's highest dimension (empty when it has no length, area or volume).
struct Measures {
  std::array<int, 4> counts{};
  gp_Pnt centre;
  gp_Mat inertia;
  bool massive = false;
};

Measures measuresOf(const TopoDS_Shape& shape) {
  Measures m;
  const TopAbs_ShapeEnum kinds[] = {TopAbs_VERTEX, TopAbs_EDGE, TopAbs_FACE, TopAbs_SOLID};
  for (int d = 0; d < 4; ++d) {
    TopTools_IndexedMapOfShape map;
    TopExp::MapShapes(shape, kinds[d], map);
    m.counts[d] = map.Extent();
  }
  GProp_GProps props;
  if (m.counts[3] > 0) BRepGProp::VolumeProperties(shape, props);
  else if (m.counts[2] > 0) BRepGProp::SurfaceProperties(shape, props);
  else if (m.counts[1] > 0) BRepGProp::LinearProperties(shape, props);
  m.massive = props.Mass() > 0.0;
  if (m.massive) {
    m.centre = props.CentreOfMass();
    m.inertia = props.MatrixOfInertia();
  }
  return m;
}

/// R I R^T: a matrix of inertia in the frame a rotation turns it into.
gp_Mat turned(const gp_Mat& inertia, const gp_Trsf& placement) {
  const gp_Mat r = placement.VectorialPart();
  return r * inertia * r.Transposed();
}

void expectMatrix(const gp_Mat& actual, const gp_Mat& expected, double tolerance, const std::string& what) {
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_NEAR(actual(i, j), expected(i, j), tolerance) << what << " (" << i << j << ")";
}

}  // namespace

// Primitives turned and moved by their placement, and booleans of two of them, written to
// BREP and to STEP in each system's length unit: gmsh reads from every file the numbers of
// points, curves, surfaces and volumes, the volume, area and length, the centre of mass and
// the matrix of inertia that the shape has in memory, and these are the closed forms of the
// box, the cylinder and the sphere.
TEST_F(ShapeTest, TurnedPrimitivesAndBooleansKeepTheirMeasuresThroughTheirFiles) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  const std::string folder = femtest::freshFolder("turned-primitive-files");
  Viraz::SpaceLocation placement;
  placement.setPosition(Viraz::Vector3<double>(1, 2, 3));
  placement.setRotation(Viraz::SpaceRotation(Viraz::Vector3<double>(1, 1, 0), 0.7));
  std::vector<std::pair<std::string, TopoDS_Shape>> shapes;
  std::map<std::string, Geom::ShapeFeature*> features;
  for (const char* type : {"Geom::ShapeBox", "Geom::ShapeCylinder", "Geom::ShapeSphere", "Geom::ShapeTorus",
                           "Geom::ShapeCircle", "Geom::ShapePlane", "Geom::ShapeLine"}) {
    Geom::PrimitiveShape* primitive = addPrimitive(fem, type);
    ASSERT_NE(primitive, nullptr) << type;
    primitive->Placement.set_value(placement);
    shapes.emplace_back(type + 6, primitive->Shape.get_value());
    features[type + 6] = primitive;
  }
  const Geom::GeometryShape box(features["ShapeBox"]->Shape.get_value());
  const TopoDS_Shape cylinder = features["ShapeCylinder"]->Shape.get_value();
  shapes.emplace_back("Cut", box.cut(cylinder));
  shapes.emplace_back("Union", box.shapeUnion(cylinder));
  shapes.emplace_back("Common", box.common(cylinder));

  // The closed forms, in the primitives' own frames turned and moved by the placement.
  const gp_Trsf place = features["ShapeBox"]->get_placement().Transformation();
  const double pi = M_PI;
  const double cube = 1000.0, cylinderMass = 750 * pi, sphereMass = 500 * pi / 3;
  const struct {
    const char* name;
    gp_Pnt centre;
    gp_Mat inertia;
  } closed[] = {
      {"ShapeBox", gp_Pnt(5, 5, 5).Transformed(place), gp_Mat(gp_XYZ(1, 0, 0), gp_XYZ(0, 1, 0), gp_XYZ(0, 0, 1)) * (cube * 200 / 12)},
      {"ShapeCylinder", gp_Pnt(0, 0, 15).Transformed(place),
       turned(gp_Mat(gp_XYZ(cylinderMass * (75 + 900) / 12, 0, 0), gp_XYZ(0, cylinderMass * (75 + 900) / 12, 0),
                     gp_XYZ(0, 0, cylinderMass * 25 / 2)),
              place)},
      {"ShapeSphere", gp_Pnt(0, 0, 0).Transformed(place),
       gp_Mat(gp_XYZ(1, 0, 0), gp_XYZ(0, 1, 0), gp_XYZ(0, 0, 1)) * (0.4 * sphereMass * 25)},
  };
  for (const auto& c : closed) {
    const Measures m = measuresOf(features[c.name]->Shape.get_value());
    EXPECT_LT(m.centre.Distance(c.centre), 1e-9) << c.name;
    expectMatrix(m.inertia, c.inertia, 1e-9 * c.inertia(3, 3), c.name);
  }

  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = units.systems;
  for (const char* system : {"", "NMMTON", "SI", "CMGS", "BIN"}) {
    // "" writes BREP, the rest STEP in the system's length unit.
    if (*system) {
      units.setSystemUnits(QString::fromLatin1(system));
      Geom::AppGeometry::updateOCCTargetUnit();
    }
    QStringList arguments{QString::fromLatin1(*system ? units.getOCCTLengthUnit() : "")};
    for (const auto& [name, shape] : shapes) {
      const std::string file = folder + "/" + name + "-" + (*system ? system : "brep") + (*system ? ".step" : ".brep");
      Geom::GeometryShape(shape).write(file.c_str());
      arguments << QString::fromStdString(file);
    }
    const QJsonObject results = femtest::runPythonJson("measure_shapes.py", arguments);
    ASSERT_EQ(results["counts"].toArray().size(), static_cast<int>(shapes.size())) << system;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      const std::string what = shapes[i].first + " " + (*system ? system : "BREP");
      const int n = static_cast<int>(i);
      const Measures m = measuresOf(shapes[i].second);
      const QJsonArray counts = results["counts"].toArray()[n].toArray();
      for (int d = 0; d < 4; ++d) EXPECT_EQ(counts[d].toInt(), m.counts[d]) << what << " dimension " << d;
      const TopoDS_Shape& shape = shapes[i].second;
      const double volume = femtest::volumeOf(shape), area = femtest::areaOf(shape), length = lengthOf(shape);
      if (m.counts[3] > 0) { EXPECT_NEAR(results["volume"].toArray()[n].toDouble(), volume, 1e-9 * volume) << what; }
      if (m.counts[2] > 0) { EXPECT_NEAR(results["area"].toArray()[n].toDouble(), area, 1e-9 * area) << what; }
      if (m.counts[2] == 0) { EXPECT_NEAR(results["length"].toArray()[n].toDouble(), length, 1e-9 * length) << what; }
      ASSERT_TRUE(m.massive) << what;
      const QJsonArray centre = results["centre"].toArray()[n].toArray();
      ASSERT_EQ(centre.size(), 3) << what;
      EXPECT_LT(m.centre.Distance(gp_Pnt(centre[0].toDouble(), centre[1].toDouble(), centre[2].toDouble())), 1e-7)
          << what;
      const QJsonArray inertia = results["inertia"].toArray()[n].toArray();
      ASSERT_EQ(inertia.size(), 9) << what;
      gp_Mat read;
      for (int k = 0; k < 9; ++k) read(k / 3 + 1, k % 3 + 1) = inertia[k].toDouble();
      expectMatrix(read, m.inertia, 1e-7 * std::max(std::abs(m.inertia(1, 1)), std::abs(m.inertia(3, 3))), what);
    }
  }
  units.systems = before;
  Geom::AppGeometry::updateOCCTargetUnit();
}

TEST_F(ShapeTest, RotatedBoxGivesItsPlacedBox) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  auto* box = dynamic_cast<Geom::ShapeBox*>(addPrimitive(fem, "Geom::ShapeBox"));
  Viraz::SpaceLocation placement;
  placement.setPosition(Viraz::Vector3<double>(1, 2, 3));
  placement.setRotation(Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI / 2));
  box->Placement.set_value(placement);
  expectBox(box->getBoundingBox(), {-9, 2, 3, 1, 12, 13}, 1e-9, "rotated box");
  // A negative length builds the box on the other side, still sorted.
  box->Length.set_value(Viraz::Vector3<double>(10, -10, 10));
  box->Placement.set_value(Viraz::SpaceLocation());
  expectBox(box->getBoundingBox(), {0, -10, 0, 10, 0, 10}, 1e-9, "negative width");
}

// A copy stands where its source stands: it takes the placement with the placed shape, so a
// rebuild of the copy (a new parameter) leaves it there instead of at the origin, unturned.
TEST_F(ShapeTest, ACopiedPrimitiveKeepsItsPlacementThroughARebuild) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  auto* box = dynamic_cast<Geom::ShapeBox*>(addPrimitive(fem, "Geom::ShapeBox"));
  box->Length.set_value(Viraz::Vector3<double>(1, 2, 3));
  const Viraz::SpaceLocation placement(Viraz::Vector3d(100, 0, 0),
                                       Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI / 2));
  box->Placement.set_value(placement);
  auto* copy = dynamic_cast<Geom::ShapeBox*>(addPrimitive(fem, "Geom::ShapeBox"));
  copy->deepCopy(*box);
  EXPECT_TRUE(copy->Placement.get_value() == placement);
  expectBox(copy->getBoundingBox(), {98, 0, 0, 100, 1, 3}, 1e-9, "copy");
  copy->Length.set_value(Viraz::Vector3<double>(1, 2, 4));
  expectBox(copy->getBoundingBox(), {98, 0, 0, 100, 1, 4}, 1e-9, "copy rebuilt");
  expectBox(box->getBoundingBox(), {98, 0, 0, 100, 1, 3}, 1e-9, "source");
}

TEST_F(ShapeTest, RefusedParametersKeepTheShapeAndFailAtTheRecompute) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  struct Refusal {
    const char* type;
    std::function<void(Geom::PrimitiveShape&)> edit;
    const char* reason;
  };
  const std::vector<Refusal> refusals = {
      {"Geom::ShapeBox",
       [](auto& s) {
         static_cast<Geom::ShapeBox&>(s).Length.set_value(Viraz::Vector3<double>(10, 0, 10));
       },
       "Error: too small box width.\n"},
      {"Geom::ShapeBox",
       [](auto& s) {
         static_cast<Geom::ShapeBox&>(s).Length.set_value(Viraz::Vector3<double>(10, 10, 5e-8));
       },
       "-=*Error: too small box height.\n"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Radius.set_value(0.0); },
       "Error: too small cylinder radius"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Height.set_value(0.0); },
       "Error: too small cylinder height"},
      // Exactly the kernel's tolerance: the box maker failed with an empty message, the
      // cylinder of that radius, the sphere and the torus of that tube were invalid by the
      // kernel's checker, and the cylinder of that height had two thirds of its volume.
      {"Geom::ShapeBox",
       [](auto& s) {
         static_cast<Geom::ShapeBox&>(s).Length.set_value(Viraz::Vector3<double>(1e-7, 10, 10));
       },
       "Error: too small box length.\n"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Radius.set_value(1e-7); },
       "Error: too small cylinder radius"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Height.set_value(1e-7); },
       "Error: too small cylinder height"},
      {"Geom::ShapeSphere",
       [](auto& s) { static_cast<Geom::ShapeSphere&>(s).Radius.set_value(1e-7); },
       "Error: too small raduis.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Radius2.set_value(1e-7); },
       "Error: Too small torus raduis for r2=9.9999999999999995e-08.\n"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Normal.set_value(0, 0, 0); },
       "gp_Dir() - input vector has zero norm"},
      // A sweep of no angle or of more than a turn: the maker builds a flat or an overlapping
      // solid and calls it done.
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Angle.set_value(0.0); },
       "Error: too small cylinder angle"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Angle.set_value(-90.0); },
       "Error: too small cylinder angle"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Angle.set_value(400.0); },
       "Error: too large cylinder angle"},
      // A sector whose rim (5 pi 1e-6 / 180) is within the kernel's tolerance.
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Angle.set_value(1e-6); },
       "Error: too small cylinder angle"},
      {"Geom::ShapeSphere",
       [](auto& s) { static_cast<Geom::ShapeSphere&>(s).Radius.set_value(-5.0); },
       "Error: too small raduis.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Radius2.set_value(0.0); },
       "Error: Too small torus raduis for r2=0.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Radius1.set_value(-10.0); },
       "Error: Too small torus raduis for r1=-10.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Radius2.set_value(-2.0); },
       "Error: Too small torus raduis for r2=-2.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Radius2.set_value(12.0); },
       "Error: Too large torus raduis for r2=12.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Angle2.set_value(-180.0); },
       "Error: Too small torus angle for a2-a1=0.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Angle2.set_value(190.0); },
       "Error: Too large torus angle for a2-a1=370.\n"},
      // Sectors whose rims (12 pi 5e-7 / 180 about the axis, 2 pi 4e-6 / 180 round the tube)
      // are within the kernel's tolerance.
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Angle3.set_value(5e-7); },
       "Error: Too small torus angle for a3=4.9999999999999998e-07.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Angle2.set_value(-180.0 + 4e-6); },
       "Error: Too small torus angle for a2-a1=3.9999999899009708e-06.\n"},
      // Parts of the tube whose closing discs to the axis lie on one another (the upper half,
      // both ends at z = 0) or cut through the arc.
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Angle1.set_value(0.0); },
       "Error: Torus angles a1=0 and a2=180 make a solid that overlaps itself.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) {
         auto& torus = static_cast<Geom::ShapeTorus&>(s);
         torus.Angle1.set_value(30.0);
         torus.Angle2.set_value(300.0);
       },
       "Error: Torus angles a1=30 and a2=300 make a solid that overlaps itself.\n"},
      {"Geom::ShapeCircle",
       [](auto& s) { static_cast<Geom::ShapeCircle&>(s).Radius.set_value(-1.0); },
       "gp_Circ::SetRadius() - radius should be positive number"},
      // A disc below the kernel's tolerance: radius 0 failed as "not planar", 1e-9 was built as
      // a disc of area 3e-18.
      {"Geom::ShapeCircle",
       [](auto& s) { static_cast<Geom::ShapeCircle&>(s).Radius.set_value(0.0); },
       "Error: too small circle radius"},
      {"Geom::ShapeCircle",
       [](auto& s) { static_cast<Geom::ShapeCircle&>(s).Radius.set_value(1e-9); },
       "Error: too small circle radius"},
      {"Geom::ShapePlane",
       [](auto& s) {
         static_cast<Geom::ShapePlane&>(s).WidthVector.set_value(Viraz::Vector3<double>(0, 0, 0));
       },
       "Width of plate is too small"},
      {"Geom::ShapePlane",
       [](auto& s) {
         static_cast<Geom::ShapePlane&>(s).WidthVector.set_value(Viraz::Vector3<double>(20, 0, 0));
       },
       "gp_Dir() - input vector has zero norm"},
      {"Geom::ShapeLine",
       [](auto& s) {
         static_cast<Geom::ShapeLine&>(s).EndPoint.set_value(Viraz::Vector3<double>(0, 0, 0));
       },
       "Failed to create edge"},
      // Points within the kernel's tolerance: the maker made lines of 1e-8 and 5e-8 that the
      // kernel's checker refuses and whose bounding box is void.
      {"Geom::ShapeLine",
       [](auto& s) {
         static_cast<Geom::ShapeLine&>(s).EndPoint.set_value(Viraz::Vector3<double>(1e-8, 0, 0));
       },
       "Failed to create edge"},
      {"Geom::ShapeLine",
       [](auto& s) {
         static_cast<Geom::ShapeLine&>(s).StartPoint.set_value(Viraz::Vector3<double>(10, 10, 5e-8));
       },
       "Failed to create edge"},
  };
  for (const Refusal& r : refusals) {
    Geom::PrimitiveShape* primitive = addPrimitive(fem, r.type);
    const TopoDS_Shape before = primitive->Shape.get_value();
    femtest::ConsoleCapture console;
    r.edit(*primitive);
    EXPECT_TRUE(primitive->Shape.get_value().IsSame(before)) << r.reason;
    EXPECT_TRUE(primitive->always_run()) << r.reason;
    std::unique_ptr<Obj::ProjectObjectExecReturn> result(primitive->refresh());
    ASSERT_NE(result, nullptr) << r.reason;
    EXPECT_EQ(result->reason, r.reason);
    fem->removeObject(primitive->getObjectId());
  }
  // A radius just above the kernel's tolerance is built, and is valid.
  auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(addPrimitive(fem, "Geom::ShapeCylinder"));
  cylinder->Radius.set_value(1.001e-7);
  EXPECT_EQ(cylinder->refresh(), Obj::ProjectObject::StdReturn);
  EXPECT_TRUE(BRepCheck_Analyzer(cylinder->Shape.get_value()).IsValid());
  // A line just longer than the kernel's tolerance is built, and is valid.
  auto* line = dynamic_cast<Geom::ShapeLine*>(addPrimitive(fem, "Geom::ShapeLine"));
  line->EndPoint.set_value(Viraz::Vector3<double>(1.5e-7, 0, 0));
  EXPECT_EQ(line->refresh(), Obj::ProjectObject::StdReturn);
  EXPECT_TRUE(BRepCheck_Analyzer(line->Shape.get_value()).IsValid());
  EXPECT_NEAR(lengthOf(line->Shape.get_value()), 1.5e-7, 1e-15);
}

namespace {

/// An edit of a primitive's parameters that the primitive refuses, and the reason it gives.
struct Refusal {
  const char* type;
  std::function<void(Geom::PrimitiveShape&)> edit;
  const char* reason;
};

/// Each refusal made on a new primitive of its type: the shape stays as it was when the edit is
/// made, and the recompute fails with the reason and keeps it.
void expectRefused(Obj::Project* fem, const std::vector<Refusal>& refusals) {
  for (const Refusal& r : refusals) {
    Geom::PrimitiveShape* primitive = addPrimitive(fem, r.type);
    ASSERT_NE(primitive, nullptr) << r.type;
    const TopoDS_Shape before = primitive->Shape.get_value();
    r.edit(*primitive);
    EXPECT_TRUE(primitive->Shape.get_value().IsSame(before)) << r.reason;
    Obj::ProjectObjectExecReturn* returned = primitive->refresh();
    ASSERT_NE(returned, Obj::ProjectObject::StdReturn) << r.reason;
    ASSERT_NE(returned, nullptr) << r.reason;
    EXPECT_EQ(std::unique_ptr<Obj::ProjectObjectExecReturn>(returned)->reason, r.reason);
    EXPECT_TRUE(primitive->Shape.get_value().IsSame(before)) << r.reason;
    fem->removeObject(primitive->getObjectId());
  }
}

}  // namespace

// The makers build a NaN or an infinite parameter into a broken shape without complaint; the
// primitive refuses it and keeps its shape.
TEST_F(ShapeTest, NonFiniteParametersAreRefused) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  using V = Viraz::Vector3<double>;
  const std::vector<Refusal> refusals = {
      {"Geom::ShapeBox",
       [&](auto& s) { static_cast<Geom::ShapeBox&>(s).Length.set_value(V(nan, 10, 10)); },
       "Error: box Length is not a finite number.\n"},
      {"Geom::ShapeBox",
       [&](auto& s) { static_cast<Geom::ShapeBox&>(s).Length.set_value(V(10, 10, inf)); },
       "Error: box Length is not a finite number.\n"},
      {"Geom::ShapeCylinder",
       [&](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Radius.set_value(nan); },
       "Error: cylinder Radius is not a finite number.\n"},
      {"Geom::ShapeCylinder",
       [&](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Height.set_value(inf); },
       "Error: cylinder Height is not a finite number.\n"},
      {"Geom::ShapeCylinder",
       [&](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Angle.set_value(nan); },
       "Error: cylinder Angle is not a finite number.\n"},
      {"Geom::ShapeCylinder",
       [&](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Normal.set_value(nan, 0, 1); },
       "Error: cylinder Normal is not a finite number.\n"},
      {"Geom::ShapeSphere",
       [&](auto& s) { static_cast<Geom::ShapeSphere&>(s).Radius.set_value(nan); },
       "Error: sphere Radius is not a finite number.\n"},
      {"Geom::ShapeSphere",
       [&](auto& s) { static_cast<Geom::ShapeSphere&>(s).Radius.set_value(inf); },
       "Error: sphere Radius is not a finite number.\n"},
      {"Geom::ShapeTorus",
       [&](auto& s) { static_cast<Geom::ShapeTorus&>(s).Radius2.set_value(nan); },
       "Error: torus Radius 2 is not a finite number.\n"},
      {"Geom::ShapeTorus",
       [&](auto& s) { static_cast<Geom::ShapeTorus&>(s).Angle1.set_value(-inf); },
       "Error: torus Angle 1 is not a finite number.\n"},
      {"Geom::ShapeCircle",
       [&](auto& s) { static_cast<Geom::ShapeCircle&>(s).Radius.set_value(nan); },
       "Error: circle Radius is not a finite number.\n"},
      {"Geom::ShapePlane",
       [&](auto& s) { static_cast<Geom::ShapePlane&>(s).WidthVector.set_value(V(0, nan, 0)); },
       "Error: plate Width Vector is not a finite number.\n"},
      {"Geom::ShapeLine",
       [&](auto& s) { static_cast<Geom::ShapeLine&>(s).EndPoint.set_value(V(10, nan, 0)); },
       "Error: line End Point is not a finite number.\n"},
      {"Geom::ShapeVertex",
       [&](auto& s) { static_cast<Geom::ShapeVertex&>(s).PointPosition.set_value(V(0, 0, inf)); },
       "Error: vertex Point Position is not a finite number.\n"},
  };
  expectRefused(fem, refusals);
}

// Far from the origin the kernel's tolerance of 1e-7 is finer than the coordinates hold: the
// makers built a sphere of radius 3e8, or a cylinder, torus or disc of radius 5e8, that the
// kernel's checker finds invalid, and the primitive reported success. Such a size is refused
// and the shape kept; the same primitive a size smaller is built and valid.
TEST_F(ShapeTest, SizesTheKernelCannotHoldAreRefused) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  struct Size {
    const char* type;
    std::function<void(Geom::PrimitiveShape&, double)> edit;
    double refused;  // the size that fails the checker
    double built;    // a size that passes it
    const char* reason;
  };
  const std::vector<Size> sizes = {
      {"Geom::ShapeSphere",
       [](auto& s, double r) { static_cast<Geom::ShapeSphere&>(s).Radius.set_value(r); }, 3e8, 1e8,
       "Error: too large sphere: the kernel's checker finds it invalid at this size.\n"},
      {"Geom::ShapeSphere",
       [](auto& s, double r) { static_cast<Geom::ShapeSphere&>(s).Radius.set_value(r); }, 1e12, 1e8,
       "Error: too large sphere: the kernel's checker finds it invalid at this size.\n"},
      {"Geom::ShapeCylinder",
       [](auto& s, double r) { static_cast<Geom::ShapeCylinder&>(s).Radius.set_value(r); }, 5e8, 1e8,
       "Error: too large cylinder: the kernel's checker finds it invalid at this size.\n"},
      {"Geom::ShapeTorus",
       [](auto& s, double r) { static_cast<Geom::ShapeTorus&>(s).Radius1.set_value(r); }, 5e8, 1e8,
       "Error: too large torus: the kernel's checker finds it invalid at this size.\n"},
      {"Geom::ShapeTorus",
       [](auto& s, double r) {
         auto& torus = static_cast<Geom::ShapeTorus&>(s);
         torus.Radius2.set_value(r);  // first: the ring of 10 cannot take it, nothing built
         torus.Radius1.set_value(2 * r);
       },
       2e8, 5e7, "Error: too large torus: the kernel's checker finds it invalid at this size.\n"},
      {"Geom::ShapeCircle",
       [](auto& s, double r) { static_cast<Geom::ShapeCircle&>(s).Radius.set_value(r); }, 5e8, 1e8,
       "Error: too large circle: the kernel's checker finds it invalid at this size.\n"},
  };
  for (const Size& s : sizes) {
    const std::string what = std::string(s.type) + " " + std::to_string(s.refused);
    Geom::PrimitiveShape* primitive = addPrimitive(fem, s.type);
    ASSERT_NE(primitive, nullptr) << what;
    const TopoDS_Shape before = primitive->Shape.get_value();
    s.edit(*primitive, s.refused);
    EXPECT_TRUE(primitive->Shape.get_value().IsSame(before)) << what;
    Obj::ProjectObjectExecReturn* returned = primitive->refresh();
    ASSERT_NE(returned, Obj::ProjectObject::StdReturn) << what;
    ASSERT_NE(returned, nullptr) << what;
    EXPECT_EQ(std::unique_ptr<Obj::ProjectObjectExecReturn>(returned)->reason, s.reason) << what;
    EXPECT_TRUE(primitive->Shape.get_value().IsSame(before)) << what;

    s.edit(*primitive, s.built);
    EXPECT_EQ(primitive->refresh(), Obj::ProjectObject::StdReturn) << what;
    EXPECT_FALSE(primitive->Shape.get_value().IsSame(before)) << what;
    EXPECT_TRUE(BRepCheck_Analyzer(primitive->Shape.get_value()).IsValid()) << what;
    fem->removeObject(primitive->getObjectId());
  }
}

// The kernel takes a value of 1e100 or more in size for an infinite one: a cylinder of height
// 1e200 was built of volume 2e100 and reported as made, and a box, a disc, a torus, a plate or
// a line of that size failed with texts about infinite parameters, planes or zero norms. Such
// values are refused with a text naming them, and the shape kept; a cylinder of height 1e20
// still has its closed-form volume.
TEST_F(ShapeTest, ParametersBeyondTheKernelsRangeAreRefused) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  using V = Viraz::Vector3<double>;
  const std::vector<Refusal> refusals = {
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Height.set_value(1e200); },
       "Error: cylinder Height is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapeCylinder",
       [](auto& s) { static_cast<Geom::ShapeCylinder&>(s).Normal.set_value(1e300, 1e300, 0); },
       "Error: cylinder Normal is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapeBox",
       [](auto& s) { static_cast<Geom::ShapeBox&>(s).Length.set_value(V(10, -1e100, 10)); },
       "Error: box Length is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapeSphere",
       [](auto& s) { static_cast<Geom::ShapeSphere&>(s).Radius.set_value(1e200); },
       "Error: sphere Radius is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapeTorus",
       [](auto& s) { static_cast<Geom::ShapeTorus&>(s).Radius1.set_value(1e200); },
       "Error: torus Radius 1 is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapeCircle",
       [](auto& s) { static_cast<Geom::ShapeCircle&>(s).Radius.set_value(1e200); },
       "Error: circle Radius is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapePlane",
       [](auto& s) { static_cast<Geom::ShapePlane&>(s).LengthVector.set_value(V(1e200, 0, 0)); },
       "Error: plate Length Vector is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapeLine",
       [](auto& s) { static_cast<Geom::ShapeLine&>(s).EndPoint.set_value(V(1e200, 0, 0)); },
       "Error: line End Point is beyond the kernel's range of +-1e100.\n"},
      {"Geom::ShapeVertex",
       [](auto& s) { static_cast<Geom::ShapeVertex&>(s).PointPosition.set_value(V(0, 1e100, 0)); },
       "Error: vertex Point Position is beyond the kernel's range of +-1e100.\n"},
  };
  expectRefused(fem, refusals);
  auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(addPrimitive(fem, "Geom::ShapeCylinder"));
  cylinder->Height.set_value(1e20);
  EXPECT_EQ(cylinder->refresh(), Obj::ProjectObject::StdReturn);
  EXPECT_NEAR(femtest::volumeOf(cylinder->Shape.get_value()) / (M_PI * 25 * 1e20), 1.0, 1e-12);
}

TEST_F(ShapeTest, UnitChangesAndReopeningKeepTheShapes) {
  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = units.systems;
  units.setSystemUnits(QStringLiteral("NMMTON"));
  units.setAngleUnits(QStringLiteral("Degrees"));
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  std::vector<PrimitiveCase> all = cases();
  std::vector<unsigned int> ids;
  for (const PrimitiveCase& c : all) {
    Geom::PrimitiveShape* primitive = addPrimitive(fem, c.type);
    if (c.edit) c.edit(*primitive);
    place(*primitive, kPlace);
    ids.push_back(primitive->getObjectId());
  }

  // Millimetres to metres, degrees to radians: every shape keeps its size and place.
  units.setSystemUnits(QStringLiteral("SI"));
  units.setAngleUnits(QStringLiteral("Radians"));
  fem->onUnitsChanged(units.systems);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const PrimitiveCase& c = all[i];
    auto* primitive = dynamic_cast<Geom::PrimitiveShape*>(fem->get_object(ids[i]));
    const TopoDS_Shape& shape = primitive->Shape.get_value();
    if (c.volume > 0) {
      EXPECT_NEAR(femtest::volumeOf(shape), c.volume * 1e-9, 1e-9 * c.volume * 1e-9) << c.name;
    }
    if (c.area > 0) {
      EXPECT_NEAR(femtest::areaOf(shape), c.area * 1e-6, 1e-9 * c.area * 1e-6) << c.name;
    }
    Box scaled = c.box;
    for (double& v : scaled) v *= 1e-3;
    expectBox(primitive->getBoundingBox(), scaled, 2e-7, std::string(c.name) + " in metres");
  }

  // Saved in metres and radians, reopened: the same shapes.
  const std::string folder = femtest::freshFolder("primitive-reopen");
  const std::string file = folder + "/primitives.kvdb";
  ASSERT_TRUE(saveAs(file));
  units.setSystemUnits(QStringLiteral("NMMTON"));
  units.setAngleUnits(QStringLiteral("Degrees"));
  ASSERT_TRUE(reopen(file));  // the file's units come back with it
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Fem");
  ASSERT_NE(again, nullptr);
  for (std::size_t i = 0; i < all.size(); ++i) {
    const PrimitiveCase& c = all[i];
    auto* primitive = dynamic_cast<Geom::PrimitiveShape*>(again->get_object(ids[i]));
    ASSERT_NE(primitive, nullptr) << c.name;
    const TopoDS_Shape& shape = primitive->Shape.get_value();
    if (c.volume > 0) {
      EXPECT_NEAR(femtest::volumeOf(shape), c.volume * 1e-9, 1e-9 * c.volume * 1e-9) << c.name;
    }
    if (c.area > 0) {
      EXPECT_NEAR(femtest::areaOf(shape), c.area * 1e-6, 1e-9 * c.area * 1e-6) << c.name;
    }
    Box scaled = c.box;
    for (double& v : scaled) v *= 1e-3;
    expectBox(primitive->getBoundingBox(), scaled, 2e-7, std::string(c.name) + " reopened");
  }
  units.systems = before;
}

// A part's thickness and its particles' mass are shown and read in the session's units: through
// a switch from millimetres and tonnes to metres and kilograms every kind of primitive keeps
// their sizes.
TEST_F(ShapeTest, EveryPrimitiveKeepsItsThicknessAndMassThroughAUnitSwitch) {
  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = units.systems;
  units.setSystemUnits(QStringLiteral("NMMTON"));
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  const char* const types[] = {"Geom::ShapeBox",   "Geom::ShapeCircle", "Geom::ShapeCylinder", "Geom::ShapeLine",
                               "Geom::ShapePlane", "Geom::ShapeSphere", "Geom::ShapeTorus",    "Geom::ShapeVertex"};
  std::vector<Geom::PrimitiveShape*> made;
  for (const char* type : types) {
    Geom::PrimitiveShape* primitive = addPrimitive(fem, type);
    ASSERT_NE(primitive, nullptr) << type;
    primitive->Thickness.set_value(2.5);   // mm
    primitive->CreateParticles.set_value(true);
    primitive->Mass.set_value(0.004);      // t
    made.push_back(primitive);
  }
  units.setSystemUnits(QStringLiteral("SI"));
  fem->onUnitsChanged(units.systems);
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_NEAR(made[i]->Thickness.get_value(), 0.0025, 1e-15) << types[i];
    EXPECT_NEAR(made[i]->Mass.get_value(), 4.0, 1e-12) << types[i];
  }
  units.systems = before;
}

TEST_F(ShapeTest, PrimitiveKindsRegistrationAndJson) {
  const struct {
    const char* type;
    int kind;
    const char* feeder;
  } kinds[] = {{"Geom::ShapeBox", 1, "GeomGui::ViewFeederShapeBox"},
               {"Geom::ShapeCircle", 2, "GeomGui::ViewFeederShapeCircle"},
               {"Geom::ShapeCylinder", 4, "GeomGui::ViewFeederShapeCylinder"},
               {"Geom::ShapeLine", 5, "GeomGui::ViewFeederShapeLine"},
               {"Geom::ShapePlane", 6, "GeomGui::ViewFeederShapePlane"},
               {"Geom::ShapeSphere", 7, "GeomGui::ViewFeederShapeSphere"},
               {"Geom::ShapeTorus", 9, "GeomGui::ViewFeederShapeTorus"},
               {"Geom::ShapeVertex", 10, "GeomGui::ViewFeederShapeVertex"}};
  for (const auto& k : kinds) {
    std::unique_ptr<Viraz::RootClass> made(static_cast<Viraz::RootClass*>(
        Viraz::TypeInfo::get_type_from_name(k.type).build_instance()));
    auto* primitive = dynamic_cast<Geom::PrimitiveShape*>(made.get());
    ASSERT_NE(primitive, nullptr) << k.type;
    EXPECT_EQ(primitive->getPrimitiveKind(), k.kind) << k.type;
    EXPECT_STREQ(primitive->get_viewfeeder_name(), k.feeder);
  }
  EXPECT_EQ(Viraz::TypeInfo::get_type_from_name("Geom::PrimitiveShape").build_instance(), nullptr);

  Geom::ShapeSphere sphere;
  Json::Value sphereJson;
  sphere.save_jsonDB(sphereJson);
  EXPECT_TRUE(sphereJson["radius"].isArray());
  EXPECT_EQ(sphereJson["radius"][0].asDouble(), 5.0);
  EXPECT_EQ(sphereJson["origin"].size(), 3u);
  Geom::ShapeCylinder cylinder;
  Json::Value cylinderJson;
  cylinder.save_jsonDB(cylinderJson);
  EXPECT_EQ(cylinderJson["radius"].asDouble(), 5.0);
  EXPECT_EQ(cylinderJson["class"].asString(), "Geom::ShapeCylinder");
  Geom::ShapeLine line;
  Json::Value lineJson;
  line.save_jsonDB(lineJson);
  EXPECT_EQ(lineJson["shape_type"].asInt(), 3);
  EXPECT_EQ(lineJson["end_pt"][1].asDouble(), 10.0);
  EXPECT_FALSE(lineJson.isMember("origin"));
  EXPECT_FALSE(line.StructureType.get_value() != 3);
  EXPECT_FALSE(line.CrossSection.testStatus(Obj::Property::Hidden));
  Geom::ShapeTorus torus;
  Json::Value torusJson;
  torus.save_jsonDB(torusJson);
  for (const char* key : {"radius1", "radius2", "angle1", "angle2", "angle3"})
    EXPECT_EQ(torusJson[key].size(), 1u) << key;
  Geom::ShapeVertex vertex;
  vertex.PointPosition.set_value(Viraz::Vector3<double>(1, 2, 3));
  Json::Value vertexJson;
  vertex.save_jsonDB(vertexJson);
  EXPECT_EQ(vertexJson["point"][2].asDouble(), 3.0);

  // Circle and plate are valid without a material; the line needs one.
  Geom::ShapeCircle circle;
  EXPECT_EQ(circle.check_input(), Interface::Valid);
  EXPECT_EQ(line.check_input(), Interface::Undefined);
}

TEST_F(ShapeTest, PrimitivesStoreTheirParametersAndRebuildOnReopening) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  auto* cylinder = dynamic_cast<Geom::ShapeCylinder*>(addPrimitive(fem, "Geom::ShapeCylinder"));
  cylinder->Radius.set_value(2.0);
  cylinder->Height.set_value(3.0);
  cylinder->Angle.set_value(90.0);
  auto* vertex = dynamic_cast<Geom::ShapeVertex*>(addPrimitive(fem, "Geom::ShapeVertex"));
  vertex->PointPosition.set_value(Viraz::Vector3<double>(4, 5, 6));
  auto* torus = dynamic_cast<Geom::ShapeTorus*>(addPrimitive(fem, "Geom::ShapeTorus"));
  torus->Radius1.set_value(7.0);
  const unsigned int cylinderId = cylinder->getObjectId(), vertexId = vertex->getObjectId(),
                     torusId = torus->getObjectId();
  const std::string group = "/Tree/Proj" + std::to_string(fem->getProjectId()) + "/Obj";
  const std::string folder = femtest::freshFolder("primitive-storage");
  const std::string file = folder + "/p.kvdb";
  ASSERT_TRUE(saveAs(file));
  const std::string dump =
      femtest::runTool("/usr/bin/h5dump",
                       {"-A", "-g", QString::fromStdString(group + std::to_string(cylinderId)),
                        QString::fromStdString(file)})
          .out;
  for (const char* name :
       {"\"Normal\"", "\"Radius\"", "\"Height\"", "\"Angle\"", "\"Geom::ShapeCylinder\""})
    EXPECT_NE(dump.find(name), std::string::npos) << name;
  EXPECT_NE(femtest::runTool(
                "/usr/bin/h5dump",
                {"-a", QString::fromStdString(group + std::to_string(vertexId) + "/ClassType"),
                 QString::fromStdString(file)})
                .out.find("Geom::ShapeVertex"),
            std::string::npos);

  ASSERT_TRUE(reopen(file));
  Obj::Project* again = Obj::Application::_pcSingleton->get_project("Fem");
  auto* cylinderAgain = dynamic_cast<Geom::ShapeCylinder*>(again->get_object(cylinderId));
  auto* vertexAgain = dynamic_cast<Geom::ShapeVertex*>(again->get_object(vertexId));
  auto* torusAgain = dynamic_cast<Geom::ShapeTorus*>(again->get_object(torusId));
  ASSERT_TRUE(cylinderAgain && vertexAgain && torusAgain);
  EXPECT_NEAR(femtest::volumeOf(cylinderAgain->Shape.get_value()), M_PI * 4 * 3 / 4, 1e-9);
  EXPECT_EQ(vertexAgain->getBoundingBox(), (std::vector<double>{4, 5, 6, 4, 5, 6}));
  EXPECT_NEAR(femtest::volumeOf(torusAgain->Shape.get_value()), 2 * M_PI * M_PI * 7 * 4, 1e-9);
}

TEST_F(ShapeTest, SuppressingAPrimitiveUpdatesItsGroupsMeshStatus) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  Obj::ProjectObject* group = fem->add_object("shapetest::TestGeometryGroup", "Geometry");
  Geom::PrimitiveShape* box = addPrimitive(fem, "Geom::ShapeBox");
  box->suppress();
  EXPECT_EQ(shapetest::services().meshStatusUpdates, 0);  // no group yet
  EXPECT_TRUE(box->getDirty());
  box->setParent(group);
  box->unsuppress();
  EXPECT_EQ(shapetest::services().meshStatusUpdates, 1);
  auto* md = newProject<shapetest::TestMdProject>("Md");
  Geom::PrimitiveShape* region = addPrimitive(md, "Geom::ShapeSphere");
  region->setParent(md->add_object("shapetest::TestGeometryGroup", "Geometry"));
  region->suppress();
  EXPECT_EQ(shapetest::services().meshStatusUpdates, 2);
}
