// The geometry module's start-up and the shape properties.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRep_Tool.hxx>
#include <Interface_Static.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "Application.h"
#include "FemTestSupport.h"
#include "Geom/AppGeometry.h"
#include "Geom/GeomConic.h"
#include "Geom/PropertyTopoShape.h"
#include "PropertyDS.h"
#include "UnitsHub.h"

namespace {

/// A container that counts the announcements and reports of its properties.
class Recorder : public Obj::PropertyDS {
 public:
  // Counting both calls lets a test tell a change that was announced and then refused from one
  // that was refused at once, where both numbers stay as they were.
  void on_change_before(const Obj::Property*) override { ++before; }
  void on_changed(const Obj::Property*) override { ++after; }
  const Obj::PropertyCoreData* get_property_data() const override { return &table; }
  Viraz::TypeInfo getTypeId() const override { return Viraz::TypeInfo(); }
  int before = 0;
  int after = 0;
  // Handed out by address, so it lives as long as the recorder does.
  Obj::PropertyCoreData table;
};

// Walks the faces and stops at the first one that carries a mesh, so a partly meshed shape counts
// as meshed and a shape without faces does not. The location is an output the call insists on; its
// value plays no part here.
bool hasTriangulation(const TopoDS_Shape& shape) {
  for (TopExp_Explorer it(shape, TopAbs_FACE); it.More(); it.Next()) {
    TopLoc_Location location;
    if (!BRep_Tool::Triangulation(TopoDS::Face(it.Current()), location).IsNull()) return true;
  }
  return false;
}

}  // namespace

// Checks the registry after start-up: names, parents, order of indices, whether an object can be
// built by name, and that no name was recorded twice.
TEST(GeometryModule, RegistersItsTypesAndTheKernelVersion) {
  femtest::ensureApplication();
  EXPECT_EQ(Obj::Application::mConfig["OCC_VERSION"], "7.6.3");
  // The shape types in their order of registration, each with its parent; the abstract ones
  // cannot be made by name.
  struct Registered {
    const char* name;
    const char* parent;
    // Rows that give two strings keep this default, so the three abstract rows spell out true.
    bool abstract = false;
  };
  const Registered table[] = {
      {"Geom::GeometryShape", "Data::AdvancedTopoData"},
      {"Geom::PropertyTopoShape", "Obj::PropertyAdvancedTopoData"},
      {"Geom::PropertyGeometryHistory", "Obj::PropertyLists"},
      {"Geom::PropertyFilletSides", "Obj::PropertyLists"},
      {"Geom::ShapeFeature", "Obj::TopologyFeature"},
      {"Geom::ShapeFeatureExtern", "Geom::ShapeFeature"},
      {"Geom::PrimitiveShape", "Geom::ShapeFeature", true},
      {"Geom::ShapeBox", "Geom::PrimitiveShape"},
      {"Geom::Boolean", "Geom::ShapeFeature", true},
      {"Geom::MultiBoolean", "Geom::ShapeFeature", true},
      {"Geom::Intersec", "Geom::Boolean"},
      {"Geom::MultiIntersec", "Geom::MultiBoolean"},
      {"Geom::Diff", "Geom::Boolean"},
      {"Geom::MultiDiff", "Geom::MultiBoolean"},
      {"Geom::Union", "Geom::Boolean"},
      {"Geom::MultiUnion", "Geom::MultiBoolean"},
      {"Geom::Section", "Geom::Boolean"},
      {"Geom::MultiSection", "Geom::MultiBoolean"},
      {"Geom::MultiFragments", "Geom::MultiBoolean"},
      {"Geom::ShapeVertex", "Geom::PrimitiveShape"},
      {"Geom::ShapeLine", "Geom::PrimitiveShape"},
      {"Geom::ShapePlane", "Geom::PrimitiveShape"},
      {"Geom::ShapeCircle", "Geom::PrimitiveShape"},
      {"Geom::ShapeSphere", "Geom::PrimitiveShape"},
      {"Geom::ShapeCylinder", "Geom::PrimitiveShape"},
      {"Geom::ShapeTorus", "Geom::PrimitiveShape"},
      {"Geom::Shape2D", "Geom::ShapeFeature"},
      {"Geom::ShapeSurface", "Geom::ShapeFeature"},
  };
  // Indices must rise strictly from row to row, so even the first type needs an index above 0.
  // Adding a type to the table means putting its row where it is registered.
  std::uint32_t previous = 0;
  for (const Registered& r : table) {
    const Viraz::TypeInfo type = Viraz::TypeInfo::get_type_from_name(r.name);
    // Stops the test at an unknown name, since the index and parent of a bad type would say
    // nothing.
    ASSERT_FALSE(type.is_bad()) << r.name;
    EXPECT_GT(type.get_index(), previous) << r.name << " is registered out of order";
    previous = type.get_index();
    const Viraz::TypeInfo parent = type.get_predecessor();
    EXPECT_STREQ(parent.get_name(), r.parent) << r.name;
    EXPECT_LT(parent.get_index(), type.get_index()) << r.name << " is registered before its parent";
    // The factory hands over a new object, which the smart pointer deletes at the end of the
    // round; for an abstract type the pointer is null.
    std::unique_ptr<Viraz::RootClass> made(
        static_cast<Viraz::RootClass*>(Viraz::TypeInfo::build_instance_by_name(r.name)));
    if (r.abstract) {
      EXPECT_FALSE(made) << r.name;
    } else {
      // An assertion rather than an expectation, because the next line dereferences the object.
      ASSERT_TRUE(made) << r.name;
      EXPECT_EQ(made->getTypeId(), type) << r.name;
    }
  }
  // The surface's face makers are registered before the surface that makes them by name.
  const Viraz::TypeInfo surface = Viraz::TypeInfo::get_type_from_name("Geom::ShapeSurface");
  const Viraz::TypeInfo cheese = Viraz::TypeInfo::get_type_from_name("Geom::FaceMakerCheese");
  ASSERT_FALSE(cheese.is_bad());
  EXPECT_STREQ(cheese.get_predecessor().get_name(), "Geom::SurfaceMaker");
  EXPECT_LT(cheese.get_predecessor().get_index(), cheese.get_index());
  EXPECT_LT(cheese.get_index(), surface.get_index());
  std::unique_ptr<Viraz::RootClass> maker(
      static_cast<Viraz::RootClass*>(Viraz::TypeInfo::build_instance_by_name("Geom::FaceMakerCheese")));
  EXPECT_TRUE(maker);
  // Each class has one record: a second registration would leave objects of the old record
  // that the registry no longer recognises by name.
  std::map<std::string, int> records;
  // No listed type descends from two of these roots, so a name gets one count per record. Naming a
  // root that lies below another here would count its types twice and fail the check.
  for (const char* root : {"Data::AdvancedTopoData", "Obj::PropertyAdvancedTopoData", "Obj::PropertyLists",
                           "Obj::TopologyFeature", "Geom::SurfaceMaker"}) {
    std::vector<Viraz::TypeInfo> derived;
    Viraz::TypeInfo::get_all_inherited_from(Viraz::TypeInfo::get_type_from_name(root), derived);
    for (const Viraz::TypeInfo& type : derived) ++records[type.get_name()];
  }
  // Looking up a name that was not collected inserts it with 0, so a type missing from the lists
  // fails here just as a doubled one does.
  for (const Registered& r : table) EXPECT_EQ(records[r.name], 1) << r.name;
  EXPECT_EQ(records["Geom::FaceMakerCheese"], 1);
  // Classes that exist in the module but must stay out of the registry, or names it does not know
  // at all, both come back as a bad type.
  for (const char* absent : {"Geom::PropertyShapeList", "Geom::ShapeSegment", "Geom::GeomCircle", "Geom::Fragments"})
    EXPECT_TRUE(Viraz::TypeInfo::get_type_from_name(absent).is_bad()) << absent;
}

// The unit system and the STEP settings are global to the process. The test therefore changes the
// system, passes it on with updateOCCTargetUnit, reads the result back, and restores the first
// system at the end.
TEST(GeometryModule, StepUnitsFollowTheUnitSystem) {
  femtest::ensureApplication();
  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  // Kept as a string of its own, because the hub's label changes with the calls below.
  const std::string before = units.getSystemUnitsShortLabel();
  units.setSystemUnits(QStringLiteral("NMMTON"));
  // Called after each change of the system, so that the STEP parameters read next belong to the
  // new unit.
  Geom::AppGeometry::updateOCCTargetUnit();
  EXPECT_STREQ(Interface_Static::CVal("xstep.cascade.unit"), "MM");
  EXPECT_STREQ(Interface_Static::CVal("write.step.unit"), "MM");
  units.setSystemUnits(QStringLiteral("BIN"));
  Geom::AppGeometry::updateOCCTargetUnit();
  EXPECT_STREQ(Interface_Static::CVal("xstep.cascade.unit"), "INCH");
  EXPECT_STREQ(Interface_Static::CVal("write.step.unit"), "INCH");
  EXPECT_EQ(Interface_Static::IVal("read.surfacecurve.mode"), 0);
  EXPECT_EQ(Interface_Static::IVal("write.surfacecurve.mode"), 1);

  // A STEP file written in millimetres reads in metres once the unit system is metres.
  const std::string folder = femtest::freshFolder("step-unit-system");
  units.setSystemUnits(QStringLiteral("NMMTON"));
  Geom::AppGeometry::updateOCCTargetUnit();
  // Written while the target unit is still the millimetre; the switch to metres has to come after
  // this line for the file to need converting.
  Geom::GeometryShape(BRepPrimAPI_MakeBox(10, 20, 30).Shape()).write((folder + "/box.step").c_str());
  units.setSystemUnits(QStringLiteral("SI"));
  Geom::AppGeometry::updateOCCTargetUnit();
  Geom::GeometryShape read;
  read.read((folder + "/box.step").c_str());
  // 10 x 20 x 30 is 6000 cubic millimetres, and one of those is 1e-9 cubic metres, so 6e-6 is
  // expected. The tolerance of 6e-15 is one part in 1e9 of it.
  EXPECT_NEAR(femtest::volumeOf(read.getShape()), 6000.0 * 1e-9, 6000.0 * 1e-18);

  // Puts the shared state back for the tests that run after this one in the same process.
  units.setSystemUnits(QString::fromStdString(before));
  Geom::AppGeometry::updateOCCTargetUnit();
}

TEST(ShapeProperties, ANewShapePropertyHoldsNothingAndAnEmptyBox) {
  Geom::PropertyTopoShape shape;
  EXPECT_TRUE(shape.get_value().IsNull());
  const double big = 1.0000000150474662e30;
  // The box lists the minimum corner first and then the maximum. With minimums at +big and
  // maximums at -big it is inside out and encloses nothing, unlike a box of zeros, which would
  // contain the origin.
  EXPECT_EQ(shape.get_bounding_box(), (std::vector<double>{big, big, big, -big, -big, -big}));
  std::unique_ptr<Obj::Property> copy(shape.Copy());
  EXPECT_TRUE(static_cast<Geom::PropertyTopoShape*>(copy.get())->get_value().IsNull());
  // The base class view is the address of the property's own shape, not of a copy.
  EXPECT_EQ(shape.get_advanced_topo_data(), &shape.get_shape());
}

// Follows one box through set, paste, copy and transform. Setting and pasting keep the same
// TShape, while Copy builds a new one.
TEST(ShapeProperties, SettingSharesTheTopologyAndCopyingCopiesTheGeometry) {
  Recorder owner;
  Geom::PropertyTopoShape shape;
  shape.set_container(&owner);
  TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape();
  // IsEqual compares the orientation as well as the TShape and location, so a reversed box shows
  // whether the orientation survives.
  box.Reverse();
  shape.set_value(box);
  EXPECT_EQ(owner.before, 1);
  EXPECT_EQ(owner.after, 1);
  EXPECT_TRUE(shape.isTouched());
  EXPECT_TRUE(shape.get_value().IsEqual(box));
  EXPECT_EQ(shape.get_bounding_box(), (std::vector<double>{0, 0, 0, 1, 2, 3}));

  Geom::PropertyTopoShape other;
  other.Paste(shape);
  EXPECT_EQ(other.get_value().TShape(), shape.get_value().TShape());

  // Meshes the local box after it was set. The mesh is stored in the TShape, which the property
  // shares, so the property's shape gains it too; the copy must not.
  BRepMesh_IncrementalMesh(box, 0.1, false, 0.5, false);
  std::unique_ptr<Obj::Property> copy(shape.Copy());
  const TopoDS_Shape& copied = static_cast<Geom::PropertyTopoShape*>(copy.get())->get_value();
  EXPECT_NE(copied.TShape(), shape.get_value().TShape());
  EXPECT_FALSE(hasTriangulation(copied));
  EXPECT_TRUE(hasTriangulation(shape.get_value()));

  // A paste of another kind is refused before anything is announced.
  Geom::PropertyFilletSides fillets;
  EXPECT_THROW(shape.Paste(fillets), std::bad_cast);
  EXPECT_EQ(owner.before, 1);

  Viraz::Matrix4D twice;
  // Stretching x alone is no similarity, so the planes and lines have to be rebuilt as B-splines;
  // hence the tolerance on the box below.
  twice[0][0] = 2.0;
  shape.transform_topology(twice);
  // One report for the first value and one for the transform, so the refused paste reported
  // nothing either.
  EXPECT_EQ(owner.after, 2);
  // Index 3 is the largest x: 1 before, 2 after the stretch.
  EXPECT_NEAR(shape.get_bounding_box()[3], 2.0, 1e-6);  // a B-spline box now
}

TEST(ShapeProperties, ListsOfCurvesHistoriesAndFillets) {
  Recorder owner;
  Geom::PropertyShapeList curves;
  curves.set_container(&owner);
  // A null curve is ignored before the container hears of it.
  curves.set_value(nullptr);
  EXPECT_EQ(owner.before, 0);
  Geom::GeomCircle circle;
  curves.set_value(&circle);
  ASSERT_EQ(curves.get_size(), 1);
  // The list holds its own duplicate, so the circle on the stack stays the caller's.
  EXPECT_NE(curves.get_values()[0], &circle);
  curves.set_size(3);
  EXPECT_EQ(curves.get_size(), 3);
  // The one circle accounts for 120 bytes; the two places added by set_size add nothing.
  EXPECT_EQ(curves.get_memory_usage(), sizeof(Geom::PropertyShapeList) + 120u);
  curves.set_values(curves.get_values());  // its own list: duplicates first
  EXPECT_EQ(curves.get_size(), 3);
  curves.set_size(0);
  EXPECT_EQ(curves.get_size(), 0);

  Geom::PropertyGeometryHistory histories;
  Geom::GeometryHistory history;
  history.type = TopAbs_FACE;
  history.shapeMap[0] = {1, 2};
  histories.set_values({history, history, history});
  // Setting a single value replaces the whole list, three entries becoming one, and does not
  // append.
  histories.set_value(history);
  EXPECT_EQ(histories.get_size(), 1);
  histories.set_size(4);
  // New entries start out zeroed with an empty map instead of repeating the existing face entry.
  EXPECT_EQ(histories.get_values()[3].type, 0);
  EXPECT_TRUE(histories.get_values()[3].shapeMap.empty());
  // Counts entries by their plain size; what the maps hold is not included.
  EXPECT_EQ(histories.get_memory_usage(), 4 * sizeof(Geom::GeometryHistory));

  Geom::PropertyFilletSides fillets;
  fillets.set_size(4);
  EXPECT_EQ(fillets.get_values()[2].radius1, 0.0);
  // Edge 7 with radii 1.5 and 2.0 takes the place of the four zeroed entries.
  fillets.set_value(7, 1.5, 2.0);
  ASSERT_EQ(fillets.get_size(), 1);
  EXPECT_EQ(fillets.get_values()[0].edgeId, 7);
  EXPECT_EQ(fillets.get_values()[0].radius2, 2.0);
  std::unique_ptr<Obj::Property> copy(fillets.Copy());
  EXPECT_EQ(static_cast<Geom::PropertyFilletSides*>(copy.get())->get_size(), 1);
  // Both classes derive from the same list base, yet a paste needs the exact kind.
  EXPECT_THROW(fillets.Paste(histories), std::bad_cast);
  EXPECT_STREQ(fillets.get_editor_name(), "Gui::PropertyOperator::PropertyVectorItem");
}
