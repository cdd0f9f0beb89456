// The shape feature: defaults, the codes other subsystems read, property visibility, the
// placement of its shape, validation, the layer table, copies, the beam display shape, the
// geometric queries, and what an edit makes obsolete in a solved FEM or MD project.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

#include <BRepAlgoAPI_Fuse.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_NurbsConvert.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepGProp.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <gp_Pln.hxx>
#include <cstring>
#include <functional>

#include "EditorCoreData.h"
#include "FemProjectSupport.h"
#include "Geom/GeometryShape.h"
#include "Geom/ShapeFeature.h"
#include "MdProjectSupport.h"
#include "ShapeFeatureSupport.h"
#include "UnitsHub.h"

using shapetest::ShapeTest;

namespace {

Geom::ShapeFeature* addFeature(Obj::Project* project, const char* type = "Geom::ShapeFeature") {
  // The cast gives null when the object made is not a shape feature. The name "Part" reappears in
  // the console message that the validation test looks for.
  return dynamic_cast<Geom::ShapeFeature*>(project->add_object(type, "Part"));
}

bool hidden(const Obj::Property& property) { return property.testStatus(Obj::Property::Hidden); }

double emptyCell() {
  // The value is given by its bits because the exact pattern matters, and memcpy carries them into
  // the double without breaking the aliasing rules. The layer table test puts it in the first cell
  // of a row that must not count as a layer.
  const std::uint64_t bits = 0x39B0000000000001ull;
  double value = 0.0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// An edit of a part and what it makes obsolete: the mesh where the mesh depends on the value
// (and with it the solution), the solution where the case hands the value to the solver.
struct PartEdit {
  // Names the edit in the failure messages, since one loop runs through them all.
  const char* what;
  std::function<void(Geom::ShapeFeature&)> apply;
  // Whether the mesh must turn Obsolete. In the table below, a row that sets this also sets
  // solution.
  bool mesh;
  bool solution;
};

// The FEM and the MD test run the same list, in this order and on a single part, without undoing
// an edit before the next. The values therefore differ from the defaults: the thickness goes from
// 1.0 to 2.5 and the integration points from 3 to 5. The label is the counter-check, an edit that
// must leave both mesh and solution alone.
const std::vector<PartEdit>& partEdits() {
  static const std::vector<PartEdit> edits = {
      {"Material", [](Geom::ShapeFeature& p) { p.Material.set_valueId(7); }, false, true},
      {"Thickness", [](Geom::ShapeFeature& p) { p.Thickness.set_value(2.5); }, false, true},
      {"Integration Points", [](Geom::ShapeFeature& p) { p.IntegrationPoints.set_value(5L); }, false, true},
      {"Reference Vector", [](Geom::ShapeFeature& p) { p.ReferenceVector.set_value(0, 1, 0); }, false, true},
      {"Lattice Scale", [](Geom::ShapeFeature& p) { p.LatticeScale.set_value(1.5); }, false, true},
      {"Mass", [](Geom::ShapeFeature& p) { p.Mass.set_value(3.0); }, false, true},
      {"Simulation Box", [](Geom::ShapeFeature& p) { p.SimulationBox.set_value(true); }, false, true},
      {"Rigid Body", [](Geom::ShapeFeature& p) { p.RigidBody.set_value(true); }, true, true},
      {"Lattice Style", [](Geom::ShapeFeature& p) { p.LatticeStyle.set_value(0L); }, true, true},
      {"Label", [](Geom::ShapeFeature& p) { p.Label.set_value("Renamed"); }, false, false}};
  return edits;
}

// A feature whose recompute raises an Open CASCADE failure without a message.
class FailingFeature : public Geom::ShapeFeature {
 public:
  Obj::ProjectObjectExecReturn* execute() override { throw Standard_Failure(""); }
};

}  // namespace

TEST_F(ShapeTest, NewFeatureDefaultsAndCodes) {
  // The feature belongs to no project, so there is nothing from which a material or section could
  // be preselected: both ids stay 0 and the check ends as Undefined rather than as an error.
  Geom::ShapeFeature feature;
  EXPECT_TRUE(feature.Shape.get_value().IsNull());
  EXPECT_EQ(feature.StructureType.get_value(), 0);
  EXPECT_EQ(feature.Material.get_valueId(), 0u);  // no material project
  EXPECT_EQ(feature.CrossSection.get_valueId(), 0u);
  EXPECT_DOUBLE_EQ(feature.Thickness.get_value(), 1.0);
  EXPECT_EQ(feature.IntegrationPoints.get_value(), 3);
  EXPECT_EQ(feature.getLatticeStyle(), 3);
  EXPECT_EQ(feature.getPrimitiveKind(), 0);
  EXPECT_TRUE(hidden(feature.Member));
  EXPECT_EQ(std::string(feature.get_viewfeeder_name()), "GeomGui::ViewFeederShapeFeature");
  EXPECT_EQ(feature.check_input(), Interface::Undefined);

  // The property holds an index into its list, while other subsystems read a code, and the two do
  // not run in parallel: index 2 gives 11, index 3 gives 3 and index 8 gives 0. Reordering the
  // list without the mapping would hand them the wrong structure.
  const struct {
    long index;
    int code;
  } structures[] = {{0, 1}, {1, 2}, {2, 11}, {3, 3}, {4, 4}, {5, 8}, {6, 9}, {7, 10}, {8, 0}};
  for (const auto& s : structures) {
    feature.StructureType.set_value_no_event(s.index);
    EXPECT_EQ(feature.getStructureType(), s.code) << s.index;
  }
  // The chosen index is kept while particles are switched off, but the code reads 0. Switching
  // them on turns the same index 2 into code 3, without the choice being made again.
  feature.ParticlesBy.set_value_no_event(2);
  EXPECT_EQ(feature.getParticlesByType(), 0);
  feature.CreateParticles.set_value_no_event(true);
  EXPECT_EQ(feature.getParticlesByType(), 3);
  // Index 3 gives code 8 here, whereas the untouched feature above gave code 3, so index and code
  // must not be mixed up.
  feature.LatticeStyle.set_value_no_event(3);
  EXPECT_EQ(feature.getLatticeStyle(), 8);
  feature.UnitsValue.set_value_no_event(1);
  EXPECT_EQ(feature.getUnitsValue(), 2);
  // For the keyword, the two values tried come back unchanged, 5 as 5 and 0 as 0.
  feature.Keyword.set_value_no_event(5);
  EXPECT_EQ(feature.getKewordType(), 5);
  feature.Keyword.set_value_no_event(0);
  EXPECT_EQ(feature.getKewordType(), 0);

  Geom::ShapeFeatureExtern external;
  EXPECT_EQ(std::string(external.get_viewfeeder_name()), "GeomGui::ViewFeederExt");
  EXPECT_EQ(std::string(external.getTypeId().get_name()), "Geom::ShapeFeatureExtern");
}

TEST_F(ShapeTest, MaterialsAndSectionsComeFromTheirProjects) {
  // The materials and sections are made before the part, because the part picks its preselected
  // ones when it is added: the first material, steel, and the one section there is.
  auto* materials = newProject<shapetest::TestMaterialProject>("Materials");
  Obj::ProjectObject* steel = materials->add_object("shapetest::TestRecord", "Steel");
  Obj::ProjectObject* copper = materials->add_object("shapetest::TestRecord", "Copper");
  auto* sections = newProject<shapetest::TestSectionProject>("Sections");
  Obj::ProjectObject* section = sections->add_object("shapetest::TestRecord", "Pipe");
  auto* fem = newProject<shapetest::TestFemProject>("Fem");

  Geom::ShapeFeature* part = addFeature(fem);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->Material.get_valueId(), steel->getObjectId());
  // The choices are the two records of the material project.
  EXPECT_EQ(part->Material.get_enums(), 2);
  EXPECT_EQ(part->getCrossSectionObject(), section);
  std::vector<double> values;
  ASSERT_TRUE(part->getCrossSectionData(values));
  EXPECT_EQ(values, (std::vector<double>{0, 0, 1, 2, 3, 4, 7}));

  // Validation: a solid in a 2-D analysis is refused, in 3-D valid; a beam needs a section.
  femtest::ConsoleCapture console;
  // The service reads this field at the time of the call, so the next check already sees a 2-D
  // analysis. The part still has the default structure at index 0, which is the solid.
  shapetest::services().dimension = 2;
  EXPECT_EQ(part->check_input(), Interface::Error);
  EXPECT_TRUE(console.anyErrorContains("Structure Type of Part is invalid for 2D Analysis.\n"));
  shapetest::services().dimension = 3;
  EXPECT_EQ(part->check_input(), Interface::Valid);
  part->StructureType.set_value(3);
  // Cleared without an event, so that the check alone has to notice the gap. A missing section
  // makes the part Undefined, that is incomplete, and not an Error like the solid in 2-D.
  part->CrossSection.set_valueId_no_event(0);
  EXPECT_EQ(part->check_input(), Interface::Undefined);

  // The fabric model of the material shows the reference vector of a shell.
  shapetest::services().fabricMaterial = static_cast<int>(copper->getObjectId());
  // The material is set silently and the structure type with its event afterwards. The visibility
  // is worked out on that event, when the fabric material is already in place; in the opposite
  // order nothing would prompt the vector to appear.
  part->Material.set_valueId_no_event(copper->getObjectId());
  part->StructureType.set_value(1);
  EXPECT_FALSE(hidden(part->ReferenceVector));
  // No record has this id. The query must answer false and report the id on the console, rather
  // than take the material for one that merely lacks the property.
  part->Material.set_valueId_no_event(12345);
  EXPECT_FALSE(part->hasMatProperty(632));
  EXPECT_TRUE(console.anyErrorContains("Error: Invalid material object (ID=12345).\n"));
}

TEST_F(ShapeTest, VisibilityFollowsProjectKindAndStructure) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  Geom::ShapeFeature* part = addFeature(fem);
  EXPECT_FALSE(hidden(part->StructureType));
  EXPECT_FALSE(hidden(part->Material));
  EXPECT_FALSE(hidden(part->RigidBody));
  EXPECT_TRUE(hidden(part->Thickness));
  EXPECT_TRUE(hidden(part->Shape));

  // Counted from here, as adding the part may already have caused reloads. The check below asks
  // for more than before and not for an exact number, so a change that reloads twice passes too.
  const int reloads = shapetest::gui().reloads;
  part->StructureType.set_value(1);  // shell
  EXPECT_FALSE(hidden(part->Material));
  EXPECT_FALSE(hidden(part->Thickness));
  EXPECT_FALSE(hidden(part->IntegrationPoints));
  EXPECT_TRUE(hidden(part->CrossSection));
  EXPECT_GT(shapetest::gui().reloads, reloads);

  part->StructureType.set_value(2);  // multi-layer shell
  // A layered shell has its materials in the rows of the layer table, so the part's single
  // material is hidden while the thickness stays in view.
  EXPECT_TRUE(hidden(part->Material));
  EXPECT_FALSE(hidden(part->Thickness));
  // The table's source follows the structure: user input for the layered shell, and MetricData
  // again once the part becomes a beam.
  EXPECT_EQ(part->getCoreTableData()->getTableDataSrcType(), kvGph::UserInputData);
  part->StructureType.set_value(3);  // beam
  EXPECT_FALSE(hidden(part->CrossSection));
  EXPECT_EQ(part->getCoreTableData()->getTableDataSrcType(), kvGph::MetricData);

  // Particles take the place of the rigid body option: it disappears, and the choices for
  // particles and lattice appear.
  part->CreateParticles.set_value(true);
  EXPECT_TRUE(hidden(part->RigidBody));
  EXPECT_FALSE(hidden(part->ParticlesBy));
  EXPECT_FALSE(hidden(part->LatticeStyle));

  auto* md = newProject<shapetest::TestMdProject>("Md");
  // The same class in an MD project shows another set of properties: units and lattice scale
  // instead of the structure type. The mass stays hidden until the region is a simulation box.
  Geom::ShapeFeature* region = addFeature(md);
  EXPECT_TRUE(hidden(region->StructureType));
  EXPECT_FALSE(hidden(region->UnitsValue));
  EXPECT_FALSE(hidden(region->LatticeScale));
  EXPECT_TRUE(hidden(region->Mass));
  region->SimulationBox.set_value(true);
  region->refreshProperties(true);
  EXPECT_FALSE(hidden(region->Mass));
  EXPECT_TRUE(hidden(region->Keyword));
}

TEST_F(ShapeTest, PlacementMovesTheShapeAndAShapeBringsItsPlacement) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  Geom::ShapeFeature* part = addFeature(fem);
  part->Shape.set_value(BRepPrimAPI_MakeBox(1, 2, 3).Shape());
  Viraz::SpaceLocation moved;
  moved.setPosition(Viraz::Vector3<double>(5, 6, 7));
  part->Placement.set_value(moved);
  // The box reaches from the origin to (1, 2, 3), so a move by (5, 6, 7) gives the corners (5, 6,
  // 7) and (6, 8, 10). The vector lists the three minima first and then the three maxima.
  EXPECT_EQ(part->getBoundingBox(), (std::vector<double>{5, 6, 7, 6, 8, 10}));

  gp_Trsf shift;
  shift.SetTranslation(gp_Vec(-1, 0, 2));
  // The opposite direction: the new shape carries a location, which replaces the placement (5, 6,
  // 7) set before. Code that wants both a new shape and a placement of its own must therefore set
  // the placement last.
  part->Shape.set_value(BRepPrimAPI_MakeBox(1, 1, 1).Shape().Moved(TopLoc_Location(shift)));
  const Viraz::Vector3<double>& position = part->Placement.get_value().getPosition();
  EXPECT_DOUBLE_EQ(position.x, -1);
  EXPECT_DOUBLE_EQ(position.z, 2);
  EXPECT_TRUE(part->getDirty());
}

TEST_F(ShapeTest, LayerTableRecords) {
  Geom::ShapeFeature feature;
  std::vector<kvCAE::LayerData*> layers;
  // A new feature does not start with an empty table but with two layers, both without a material
  // and at angle 0.
  ASSERT_TRUE(feature.getLayerData(layers));
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->materialId, 0u);
  EXPECT_DOUBLE_EQ(layers[1]->angle, 0.0);
  std::vector<int> ids;
  EXPECT_TRUE(feature.getTableMaterialIDs(ids));
  EXPECT_EQ(ids, (std::vector<int>{0, 0}));

  // The checks below show the angle in the second column, the thickness in the third and the
  // material id in the fifth; the fourth holds the sum of the thicknesses above the row. The third
  // row begins with the empty cell, so three rows give two layers.
  feature.getCoreTableData()->setPersistencyData(
      {{1, 45, 0.5, 0, 3}, {2, 90, 0.5, 0.5, 4}, {emptyCell(), 0, 0, 0, 0}});
  ASSERT_TRUE(feature.getLayerData(layers));
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_DOUBLE_EQ(layers[0]->angle, 45.0);
  EXPECT_DOUBLE_EQ(layers[1]->thickness, 0.5);
  EXPECT_EQ(layers[1]->materialId, 4u);

  // Cells that name no material, as a damaged file may hold them, give none.
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Converting a double to an unsigned integer is undefined in C++ when the value does not fit, so
  // the range has to be tested before the cast. The fifth row is the sly one: 4294967297 is 2^32 +
  // 1 and would wrap to the plausible id 1 in 32 bits.
  feature.getCoreTableData()->setPersistencyData({{1, 0, 0.1, 0, 1e300},
                                                  {2, 0, 0.1, 0.1, nan},
                                                  {3, 0, 0.1, 0.2, -inf},
                                                  {4, 0, 0.1, 0.3, -3},
                                                  {5, 0, 0.1, 0.4, 4294967297.0},
                                                  {6, 0, 0.1, 0.5, 7}});
  ASSERT_TRUE(feature.getLayerData(layers));
  ASSERT_EQ(layers.size(), 6u);
  // The rows themselves survive: a bad material cell costs the layer its material and not its
  // place, so the sixth row still comes sixth with material 7.
  for (int k = 0; k < 5; ++k) EXPECT_EQ(layers[k]->materialId, 0u) << "row " << k;
  EXPECT_EQ(layers[5]->materialId, 7u);
  EXPECT_TRUE(feature.getTableMaterialIDs(ids));
  EXPECT_EQ(ids, (std::vector<int>{0, 0, 0, 0, 0, 7}));
  for (kvCAE::LayerData* layer : layers) delete layer;
}

TEST_F(ShapeTest, CopyAndMembers) {
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  Geom::ShapeFeature* source = addFeature(fem);
  Geom::ShapeFeature* member = addFeature(fem);
  // The null entry must be passed over: the id list below holds the one real member.
  source->addObjects({member, nullptr});
  EXPECT_EQ(member->getParent(), source);
  std::vector<unsigned int> ids;
  source->getMemberIds(ids);
  EXPECT_EQ(ids, std::vector<unsigned int>{member->getObjectId()});
  source->Shape.set_value(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  source->Thickness.set_value(4.0);

  Geom::ShapeFeature* copy = addFeature(fem);
  copy->deepCopy(*source);
  // IsSame holds when both refer to the same underlying shape at the same location, so the copy
  // shares the geometry and does not duplicate it.
  EXPECT_TRUE(copy->Shape.get_value().IsSame(source->Shape.get_value()));
  EXPECT_DOUBLE_EQ(copy->Thickness.get_value(), 4.0);
  // Members stay with the source, whose child the member remains; a copy that listed them too
  // would give one object two owners.
  EXPECT_TRUE(copy->Member.get_values().empty());

  // The state of the first unsuppressed member below Valid.
  member->setObjectState(Interface::Error);
  EXPECT_EQ(source->updateObjectState(), Interface::Error);
  member->suppress();
  // The suppressed member no longer counts although it still has its Error state, and the source
  // goes back to Valid. The next line checks that the result is also stored in the source and not
  // just returned.
  EXPECT_EQ(source->updateObjectState(), Interface::Valid);
  EXPECT_EQ(source->getObjectState(), Interface::Valid);
}

TEST_F(ShapeTest, RefreshTurnsKernelFailuresIntoRecords) {
  FailingFeature feature;
  // The returned record belongs to the caller, hence the unique_ptr. The kernel's exception must
  // not leave refresh.
  std::unique_ptr<Obj::ProjectObjectExecReturn> result(feature.refresh());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->reason, "Unknown OCC exception");
  // The exception's own text is empty, so this fallback keeps the failure from being reported
  // without a reason.
  EXPECT_EQ(result->object, nullptr);
  // The flag has to be taken back on the failure path too, or the feature would look busy from
  // then on.
  EXPECT_FALSE(feature.testStatus(Obj::ProjectObject::Executing));
}

TEST_F(ShapeTest, BeamDisplayShapeRunsAlongTheEdge) {
  auto* sections = newProject<shapetest::TestSectionProject>("Sections");
  // The section has to exist before the beam is added, because the beam is never given one
  // explicitly; the assertion below makes sure that it picked one up.
  sections->add_object("shapetest::TestRecord", "Rectangle");
  auto* fem = newProject<shapetest::TestFemProject>("Fem");
  Geom::ShapeFeature* beam = addFeature(fem);
  ASSERT_NE(beam->CrossSection.get_valueId(), 0u);
  // Setting the shape is what builds the display shape; no recompute is asked for.
  beam->Shape.set_value(BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(10, 0, 0)).Edge());
  const TopoDS_Shape& display = beam->PseudoShape.get_value();
  ASSERT_FALSE(display.IsNull());
  EXPECT_NEAR(femtest::volumeOf(display), 2.0 * 10.0, 1e-6);
  Bnd_Box box;
  // The two false arguments leave out triangulation and shape tolerances. With the tolerances the
  // box would be larger than the solid and could miss the 1e-6 below.
  BRepBndLib::AddOptimal(display, box, false, false);
  double xmin, ymin, zmin, xmax, ymax, zmax;
  box.Get(xmin, ymin, zmin, xmax, ymax, zmax);
  EXPECT_NEAR(xmin, 0.0, 1e-6);
  EXPECT_NEAR(xmax, 10.0, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Geometric queries

TEST_F(ShapeTest, CentreBoxAndPlacementLocation) {
  Geom::ShapeFeature feature;
  // Starting at 1 shows that a failed query really writes zeros and does not just leave the
  // variables alone.
  double x = 1, y = 1, z = 1;
  EXPECT_FALSE(feature.getCenter(x, y, z));
  EXPECT_EQ(x, 0.0);
  EXPECT_TRUE(feature.getBoundingBox().empty());
  // A vertex is a valid shape but has no volume, area or length to weigh a centre by.
  feature.Shape.set_value(BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex());
  EXPECT_FALSE(feature.getCenter(x, y, z));
  feature.Shape.set_value(BRepPrimAPI_MakeBox(1, 1, 1).Shape());
  ASSERT_TRUE(feature.getCenter(x, y, z));
  EXPECT_NEAR(x, 0.5, 1e-12);
  EXPECT_NEAR(z, 0.5, 1e-12);

  // The smallest volume, area and length with a centre is the same size in every length unit:
  // a 4 mm cube, a 0.2 mm square and a 1 micrometre edge have one in metres and in
  // millimetres; a shape with no extent has none.
  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  // The units hub is shared by the whole program, so its state is kept here and put back after the
  // loop.
  const kvUnit::UnitSystemsDS before = units.systems;
  const struct {
    const char* system;
    double scale;  // the system's length unit in millimetres
  } systems[] = {{"SI", 1000.0}, {"NMMTON", 1.0}};
  for (const auto& u : systems) {
    units.setSystemUnits(QString::fromLatin1(u.system));
    // One millimetre in the length unit of the system: 0.001 in SI and 1 in the millimetre system.
    // The sizes below are multiples of it, so both rounds describe the same physical bodies.
    const double mm = 1.0 / u.scale;
    // The cube spans 4 to 8 mm in x and has its centre at 6 mm, the square 0 to 0.2 mm with 0.1
    // mm, the edge 0 to 0.001 mm with 0.0005 mm. The last edge is 1e-8 mm long and falls below the
    // limit, so x is expected back as 0.
    const struct {
      const char* what;
      TopoDS_Shape shape;
      bool centred;
      double x;
    } cases[] = {
        {"cube", BRepPrimAPI_MakeBox(gp_Pnt(4 * mm, 0, 0), 4 * mm, 4 * mm, 4 * mm).Shape(), true, 6 * mm},
        {"square", BRepBuilderAPI_MakeFace(gp_Pln(gp::XOY()), 0, 0.2 * mm, 0, 0.2 * mm).Face(), true, 0.1 * mm},
        {"edge", BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1e-3 * mm, 0, 0)).Edge(), true, 0.5e-3 * mm},
        {"tiny edge", BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 0), gp_Pnt(1e-8 * mm, 0, 0)).Edge(), false, 0.0},
    };
    for (const auto& c : cases) {
      feature.Placement.set_value(Viraz::SpaceLocation());
      feature.Shape.set_value(c.shape);
      const std::string what = std::string(c.what) + " in " + u.system;
      ASSERT_EQ(feature.getCenter(x, y, z), c.centred) << what;
      // The tolerance shrinks with the unit; a fixed 1e-9 would be a thousand times looser in
      // metres than in millimetres.
      EXPECT_NEAR(x, c.x, 1e-9 * mm) << what;
    }
  }
  units.systems = before;

  // A torus's box from its geometry, not from a loose triangulation box.
  feature.Placement.set_value(Viraz::SpaceLocation());
  feature.Shape.set_value(BRepPrimAPI_MakeCylinder(2.0, 4.0).Shape());
  // The cylinder has radius 2 and height 4, so the first entry, the smallest x, is -2 and the
  // last, the largest z, is 4.
  const std::vector<double> box = feature.getBoundingBox();
  ASSERT_EQ(box.size(), 6u);
  EXPECT_NEAR(box[0], -2.0, 1e-6);
  EXPECT_NEAR(box[5], 4.0, 1e-6);

  Viraz::SpaceLocation placement;
  placement.setPosition(Viraz::Vector3<double>(1, 2, 3));
  placement.setRotation(Viraz::SpaceRotation(Viraz::Vector3<double>(0, 0, 1), M_PI / 2));
  feature.Placement.set_value(placement);
  const gp_Trsf t = feature.get_placement().Transformation();
  // The rotation comes first and the move second: a quarter turn about z takes (1, 0, 0) to (0, 1,
  // 0), and adding (1, 2, 3) gives (1, 3, 3). The other way round the point would end at (-2, 2,
  // 3).
  const gp_Pnt moved = gp_Pnt(1, 0, 0).Transformed(t);
  EXPECT_NEAR(moved.X(), 1.0, 1e-12);
  EXPECT_NEAR(moved.Y(), 3.0, 1e-12);
  EXPECT_NEAR(moved.Z(), 3.0, 1e-12);
}

// A compound's centre is that of what it holds, whatever lies about the origin: of its solids
// by volume (loose faces beside them add none), of its faces by area when it holds no solid (a
// surface model read from IGES or STEP), of its edges by length when it holds neither. The
// kernel's volume of faces that close nothing depends on where they lie and how they face.
TEST_F(ShapeTest, CompoundCentresAreThoseOfTheSolidsFacesOrEdgesTheyHold) {
  Geom::ShapeFeature feature;
  kvUnit::UnitsHub& units = *kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitSystemsDS before = units.systems;
  BRep_Builder builder;
  const auto compound = [&builder](std::initializer_list<TopoDS_Shape> shapes) {
    TopoDS_Compound made;
    builder.MakeCompound(made);
    for (const TopoDS_Shape& shape : shapes) builder.Add(made, shape);
    return made;
  };
  // A square in a plane of constant z that runs from its corner (x, y, z) towards +x and +y.
  const auto square = [](double x, double y, double z, double side) {
    return BRepBuilderAPI_MakeFace(gp_Pln(gp_Pnt(x, y, z), gp::DZ()), 0, side, 0, side).Face();
  };
  // The square of the side in the plane x = at, with a corner at y = z = 0.
  const auto wall = [](double at, double side) {
    BRepBuilderAPI_MakePolygon outline(gp_Pnt(at, 0, 0), gp_Pnt(at, side, 0), gp_Pnt(at, side, side),
                                       gp_Pnt(at, 0, side), true);
    return BRepBuilderAPI_MakeFace(outline.Wire(), true).Face();
  };
  for (const auto& [system, scale] : {std::pair{"SI", 1000.0}, std::pair{"NMMTON", 1.0}}) {
    units.setSystemUnits(QString::fromLatin1(system));
    const double mm = 1.0 / scale;
    const TopoDS_Shape box = BRepPrimAPI_MakeBox(gp_Pnt(20 * mm, 0, 0), 2 * mm, 4 * mm, 6 * mm).Shape();
    TopoDS_Compound boxFaces = compound({});
    // The box is taken apart into its six faces, so the compound encloses the same space but holds
    // no solid and must be weighed by area.
    for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) builder.Add(boxFaces, it.Current());
    // The centres follow by hand, in millimetres. The two equal faces have theirs at (1, 1, 10)
    // and (5, 1, 10), mean (3, 1, 10). Face and wall have (1, 1, 10) and (4, 1, 1), mean (2.5, 1,
    // 5.5). The box spans 20 to 22, 0 to 4 and 0 to 6, centre (21, 2, 3), which the loose 40 × 40
    // face must not shift. The two edges have their midpoints at (1, 0, 8) and (1, 4, 8), mean (1,
    // 2, 8).
    const struct {
      const char* what;
      TopoDS_Shape shape;
      gp_Pnt centre;
    } cases[] = {
        {"face in the plane of the origin", compound({square(0, 0, 0, 10 * mm)}), gp_Pnt(5 * mm, 5 * mm, 0)},
        {"face above the origin", compound({square(0, 0, 10 * mm, 2 * mm)}), gp_Pnt(1 * mm, 1 * mm, 10 * mm)},
        {"two faces", compound({square(0, 0, 10 * mm, 2 * mm), square(4 * mm, 0, 10 * mm, 2 * mm)}),
         gp_Pnt(3 * mm, 1 * mm, 10 * mm)},
        {"a face and a wall", compound({square(0, 0, 10 * mm, 2 * mm), wall(4 * mm, 2 * mm)}),
         gp_Pnt(2.5 * mm, 1 * mm, 5.5 * mm)},
        {"faces of a box", boxFaces, gp_Pnt(21 * mm, 2 * mm, 3 * mm)},
        {"box and a loose face", compound({box, square(0, 0, 50 * mm, 40 * mm)}), gp_Pnt(21 * mm, 2 * mm, 3 * mm)},
        {"edges", compound({BRepBuilderAPI_MakeEdge(gp_Pnt(0, 0, 8 * mm), gp_Pnt(2 * mm, 0, 8 * mm)).Edge(),
                            BRepBuilderAPI_MakeEdge(gp_Pnt(0, 4 * mm, 8 * mm), gp_Pnt(2 * mm, 4 * mm, 8 * mm)).Edge()}),
         gp_Pnt(1 * mm, 2 * mm, 8 * mm)},
    };
    for (const auto& c : cases) {
      // The second round moves the same compound away from the origin. A centre that depended on
      // the position, as one from the volume of open faces would, comes out wrong in at least one
      // of the two.
      for (const gp_Vec& shift : {gp_Vec(0, 0, 0), gp_Vec(30 * mm, -5 * mm, 7 * mm)}) {
        Viraz::SpaceLocation placement;
        placement.setPosition(Viraz::Vector3<double>(shift.X(), shift.Y(), shift.Z()));
        // Three steps in a fixed order: the placement of the round before is cleared, the shape is
        // set and brings its own, and the wanted placement follows last, since setting the shape
        // would otherwise replace it.
        feature.Placement.set_value(Viraz::SpaceLocation());
        feature.Shape.set_value(c.shape);
        feature.Placement.set_value(placement);
        const std::string what = std::string(c.what) + " in " + system + (shift.Magnitude() > 0 ? ", placed" : "");
        double x = 0, y = 0, z = 0;
        EXPECT_TRUE(feature.getCenter(x, y, z)) << what;
        const gp_Pnt expected = c.centre.Translated(shift);
        EXPECT_NEAR(x, expected.X(), 1e-9 * mm) << what;
        EXPECT_NEAR(y, expected.Y(), 1e-9 * mm) << what;
        EXPECT_NEAR(z, expected.Z(), 1e-9 * mm) << what;
      }
    }
    // A compound of points, or of nothing, has none.
    for (const TopoDS_Shape& none : {compound({BRepBuilderAPI_MakeVertex(gp_Pnt(1, 2, 3)).Vertex()}), compound({})}) {
      feature.Placement.set_value(Viraz::SpaceLocation());
      feature.Shape.set_value(none);
      double x = 1, y = 1, z = 1;
      EXPECT_FALSE(feature.getCenter(x, y, z)) << system;
      EXPECT_EQ(x, 0.0) << system;
    }
  }
  units.systems = before;
}

// Shapes on B-spline surfaces (as STEP files bring them) have the centres of their closed
// forms: a half cylinder of radius 1 and height 2 converted to NURBS and its curved face, also
// turned and moved.
TEST_F(ShapeTest, CentresOfSplineShapesAreTheirClosedForms) {
  // The half lies on the side of positive y, as the axis along z starts its angle at +x and the
  // sweep is pi.
  const TopoDS_Shape half = BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), 1, 2, M_PI).Shape();
  const TopoDS_Shape solid = Geom::GeometryShape(half).convert_to_nurbs_shape();
  TopoDS_Shape curved;
  for (TopExp_Explorer it(solid, TopAbs_FACE); it.More() && curved.IsNull(); it.Next()) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(it.Current(), props);
    if (props.Mass() > 3.0) curved = it.Current();  // the curved face has the area 2 pi
  }
  ASSERT_FALSE(curved.IsNull());
  gp_Trsf place;
  place.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  // SetTranslationPart keeps the rotation set just before; SetTranslation would reset it and leave
  // a pure move.
  place.SetTranslationPart(gp_Vec(1, 2, 3));
  // For radius 1, the centre of a half disc lies 4 / (3 pi), about 0.424, from the diameter, and
  // that of a half circle's arc 2 / pi, about 0.637. Both bodies are 2 high, hence z = 1.
  const struct {
    const char* name;
    TopoDS_Shape shape;
    gp_Pnt centre;
  } cases[] = {
      {"solid", solid, gp_Pnt(0, 4 / (3 * M_PI), 1)},
      {"curved face", curved, gp_Pnt(0, 2 / M_PI, 1)},
  };
  Geom::ShapeFeature feature;
  for (const auto& c : cases)
    for (const bool placed : {false, true}) {
      // The location travels inside the shape here and reaches the placement through it, unlike in
      // the compound test, which sets the placement itself.
      feature.Shape.set_value(placed ? c.shape.Moved(TopLoc_Location(place)) : c.shape);
      double x, y, z;
      ASSERT_TRUE(feature.getCenter(x, y, z)) << c.name;
      const gp_Pnt expected = placed ? c.centre.Transformed(place) : c.centre;
      EXPECT_LT(gp_Pnt(x, y, z).Distance(expected), 1e-7) << c.name << (placed ? " placed" : "");
    }
  // The line from the centre of the curved face down its symmetry plane meets the flat face
  // at the distance 2 / pi (the kernel's intersector may report the point more than once).
  const std::vector<Geom::cutFaces> hits = Geom::findAllFacesCutBy(solid, curved, gp_Dir(0, -1, 0));
  ASSERT_FALSE(hits.empty());
  // Within the intersector's tolerance of 1e-7 along the line.
  for (const Geom::cutFaces& hit : hits) EXPECT_NEAR(hit.distsq, 4 / (M_PI * M_PI), 1e-6);
}

TEST_F(ShapeTest, HistoriesOfShapeBuildingSteps) {
  Geom::ShapeFeature feature;
  const TopoDS_Shape first = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  const TopoDS_Shape second = BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 1, 1).Shape();
  // The second box begins at x = 1 where the first one ends, so the fuse removes the face between
  // them.
  BRepAlgoAPI_Fuse fuse(first, second);
  const Geom::GeometryHistory history =
      feature.create_history(fuse, TopAbs_FACE, fuse.Shape(), first);
  EXPECT_EQ(history.type, TopAbs_FACE);
  TopTools_IndexedMapOfShape oldFaces, newFaces;
  TopExp::MapShapes(first, TopAbs_FACE, oldFaces);
  TopExp::MapShapes(fuse.Shape(), TopAbs_FACE, newFaces);
  // A face that vanished keeps its entry with an empty list, so the six faces of the first box
  // always give six entries.
  ASSERT_EQ(history.shapeMap.size(), 6u);
  int deleted = 0;
  for (const auto& [index, results] : history.shapeMap) {
    if (results.empty()) ++deleted;
    // The results are indices into the faces of the new shape counted from 0, hence strictly below
    // the extent.
    for (int result : results) EXPECT_LT(result, newFaces.Extent());
  }
  EXPECT_EQ(deleted, 1);  // the face the two boxes share

  Geom::GeometryHistory one, two;
  one.type = TopAbs_FACE;
  one.shapeMap[3] = {5, 6};
  one.shapeMap[4] = {};
  two.shapeMap[5] = {7};
  // The two steps are chained: face 3 became 5 and 6 in the first, and the second turns 5 into 7
  // but says nothing of 6, so 3 ends as {7}. Face 4 was already gone after the first step and
  // stays so.
  const Geom::GeometryHistory both = feature.consolidate_history(one, two);
  EXPECT_EQ(both.type, TopAbs_FACE);
  EXPECT_EQ(both.shapeMap.at(3), std::vector<int>{7});
  EXPECT_TRUE(both.shapeMap.at(4).empty());
}

// Every face of the old shape maps to the one face of the new shape that it became, found by
// where the faces lie: through copies, moves, scalings and conversions (makers that hand out
// their modified and generated shapes in one list), and through a fuse with a cylinder on
// one side of a placed box, where the top face stays the top face.
TEST_F(ShapeTest, HistoriesFollowEveryFaceToWhereItWent) {
  Geom::ShapeFeature feature;
  gp_Trsf place;
  // A skew turn and a move, so that none of the box's faces lies parallel to a coordinate plane
  // and faces cannot match by chance.
  place.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 1, 0)), 0.7);
  place.SetTranslationPart(gp_Vec(1, 2, 3));
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(1, 2, 3).Shape().Moved(TopLoc_Location(place));
  gp_Trsf scale;
  scale.SetScale(gp_Pnt(0, 0, 0), 2.0);
  gp_GTrsf stretch;
  // Only the x entry of the matrix changes, to 3. An uneven stretch like this does not fit into a
  // gp_Trsf, which scales alike in all directions.
  stretch.SetValue(1, 1, 3.0);
  // Before the common placement the cylinder runs along x from -0.5 to 0.5, at y = 1 and z = 1
  // with radius 0.3. It pierces the box's face x = 0 and no other.
  const TopoDS_Shape cylinder =
      BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(-0.5, 1, 1), gp_Dir(1, 0, 0)), 0.3, 1).Shape().Moved(TopLoc_Location(place));
  struct Step {
    const char* name;
    // Gives a new maker that the caller owns; the loop below puts it into a unique_ptr. The maker
    // must outlive create_history, which asks it what became of the faces.
    std::function<BRepBuilderAPI_MakeShape*()> make;
    std::function<gp_Pnt(const gp_Pnt&)> where;  // where the centre of an unsplit face goes
  };
  const std::vector<Step> steps = {
      {"copy", [&] { return new BRepBuilderAPI_Copy(box); }, [](const gp_Pnt& p) { return p; }},
      {"scaled copy", [&] { return new BRepBuilderAPI_Transform(box, scale, true); },
       [&](const gp_Pnt& p) { return p.Transformed(scale); }},
      {"stretch", [&] { return new BRepBuilderAPI_GTransform(box, stretch, true); },
       [&](const gp_Pnt& p) {
         // Transforms changes the coordinates in place, so it works on a copy of the point.
         gp_XYZ xyz = p.XYZ();
         stretch.Transforms(xyz);
         return gp_Pnt(xyz);
       }},
      {"NURBS", [&] { return new BRepBuilderAPI_NurbsConvert(box, true); }, [](const gp_Pnt& p) { return p; }},
      {"fuse", [&] { return new BRepAlgoAPI_Fuse(box, cylinder); }, [](const gp_Pnt& p) { return p; }},
  };
  const auto centre = [](const TopoDS_Shape& face) {
    GProp_GProps props;
    BRepGProp::SurfaceProperties(face, props);
    return props.CentreOfMass();
  };
  TopTools_IndexedMapOfShape oldFaces;
  TopExp::MapShapes(box, TopAbs_FACE, oldFaces);
  for (const Step& step : steps) {
    std::unique_ptr<BRepBuilderAPI_MakeShape> maker(step.make());
    const TopoDS_Shape result = maker->Shape();
    const Geom::GeometryHistory history = feature.create_history(*maker, TopAbs_FACE, result, box);
    TopTools_IndexedMapOfShape newFaces;
    TopExp::MapShapes(result, TopAbs_FACE, newFaces);
    ASSERT_EQ(history.shapeMap.size(), 6u) << step.name;
    for (const auto& [index, results] : history.shapeMap) {
      ASSERT_EQ(results.size(), 1u) << step.name << " face " << index;
      // The history counts faces from 0 and the indexed map from 1, hence the + 1 here and for the
      // new faces.
      const gp_Pnt expected = step.where(centre(oldFaces(index + 1)));
      const gp_Pnt actual = centre(newFaces(results.front() + 1));
      // The face the cylinder joins keeps its plane, with a hole where the cylinder enters.
      const bool joined = std::string(step.name) == "fuse" && actual.Distance(expected) > 1e-9;
      if (joined) {
        // The old centre must still lie on the new face's plane, which tells the pierced face from
        // its five neighbours even though its centre has moved.
        const gp_Pln plane = BRepAdaptor_Surface(TopoDS::Face(newFaces(results.front() + 1))).Plane();
        EXPECT_LT(plane.Distance(expected), 1e-9) << step.name << " face " << index;
        // The face measures 2 × 3 and loses a disc of area 0.283 whose centre lies 0.5 from its
        // own. That shifts the centre by 0.283 × 0.5 / 5.717, about 0.025, well within 0.1.
        EXPECT_LT(actual.Distance(expected), 0.1) << step.name << " face " << index;
      } else {
        EXPECT_LT(actual.Distance(expected), 1e-9) << step.name << " face " << index;
      }
    }
  }
}

TEST_F(ShapeTest, FacesCutByALineAndIntersections) {
  const TopoDS_Shape box = BRepPrimAPI_MakeBox(10, 10, 4).Shape();
  TopoDS_Shape top;
  // The top is found by its centre at z = 4, which does not rely on the order in which the kernel
  // lists the faces.
  for (TopExp_Explorer it(box, TopAbs_FACE); it.More(); it.Next()) {
    double x, y, z;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(it.Current(), props);
    props.CentreOfMass().Coord(x, y, z);
    if (std::fabs(z - 4.0) < 1e-9) top = it.Current();
  }
  ASSERT_FALSE(top.IsNull());
  // Upwards the line leaves the box at once, and the face it starts from does not count as a hit.
  EXPECT_TRUE(Geom::findAllFacesCutBy(box, top, gp_Dir(0, 0, 1)).empty());
  const std::vector<Geom::cutFaces> down = Geom::findAllFacesCutBy(box, top, gp_Dir(0, 0, -1));
  ASSERT_EQ(down.size(), 1u);
  // Downwards it meets the bottom after 4, and the result is the square, 16.
  EXPECT_NEAR(down[0].distsq, 16.0, 1e-9);

  const TopoDS_Shape cube = BRepPrimAPI_MakeBox(1, 1, 1).Shape();
  const TopoDS_Shape neighbour = BRepPrimAPI_MakeBox(gp_Pnt(1, 0, 0), 1, 1, 1).Shape();
  const TopoDS_Shape far = BRepPrimAPI_MakeBox(gp_Pnt(5, 0, 0), 1, 1, 1).Shape();
  const TopoDS_Shape overlapping = BRepPrimAPI_MakeBox(gp_Pnt(0.5, 0, 0), 1, 1, 1).Shape();
  // The neighbour shares just the face x = 1 with the cube. Such contact counts when either flag
  // is set and not when both are off. The far box stays apart even with both flags set, and a true
  // overlap counts without any.
  EXPECT_TRUE(Geom::checkIntersection(cube, neighbour, false, true));
  EXPECT_FALSE(Geom::checkIntersection(cube, neighbour, false, false));
  EXPECT_TRUE(Geom::checkIntersection(cube, neighbour, true, false));
  EXPECT_FALSE(Geom::checkIntersection(cube, far, true, true));
  EXPECT_TRUE(Geom::checkIntersection(cube, overlapping, false, false));

  Geom::ShapeFeature feature;
  femtest::ConsoleCapture console;
  // The feature has neither a shape nor sources to search, so the answer is a null shape and a
  // message on the console.
  EXPECT_TRUE(feature.findOriginOf(top).IsNull());
  EXPECT_TRUE(console.anyErrorContains("Looking for origin of face in"));
}

namespace {

class ShapeFemTest : public femstand::FemTest {
 protected:
  /// The session goes over to the unit system numbered `system`, the project with it; the
  /// test's end brings back the units of before.
  void switchSession(int system) {
    kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
    ASSERT_NE(hub, nullptr);
    // Kept on the first switch alone: a test that switches twice still returns to the units it
    // found, not to those of its own first switch.
    if (!savedUnits) savedUnits = hub->systems;
    // The hub is changed before the project is told, so that whatever the project looks up there
    // during the conversion is already the new system.
    hub->systems.system = kvUnit::UnitSystemType(system);
    fem->onUnitsChanged(hub->systems);
  }
  void TearDown() override {
    // Runs before the base class takes the fixture down, while the project that has to convert
    // back is still there. A test that never switched leaves the hub untouched.
    if (savedUnits) {
      kvUnit::UnitsHub::_pcSingleton->systems = *savedUnits;
      fem->onUnitsChanged(*savedUnits);
    }
    femstand::FemTest::TearDown();
  }
  // Empty until the first switch, which is how TearDown knows whether there is anything to bring
  // back.
  std::optional<kvUnit::UnitSystemsDS> savedUnits;
};
class ShapeMdTest : public mdstand::MdTest {};

}  // namespace

TEST_F(ShapeFemTest, AnEditThatReachesTheCaseMakesASolvedSolutionObsolete) {
  Fem::FemPart* part = addBox(fem, 1, 1, 1, "A");
  ASSERT_TRUE(part && mesh && solution);
  for (const PartEdit& edit : partEdits()) {
    // Set afresh before each edit, because the edits before it have already made the solution, and
    // in some cases the mesh, obsolete.
    mesh->setObjectState(Interface::Valid);
    solution->setObjectState(Interface::Valid);
    solution->SetSolvedState(28);
    edit.apply(*part);
    EXPECT_EQ(mesh->getObjectState(), edit.mesh ? Interface::Obsolete : Interface::Valid) << edit.what;
    EXPECT_EQ(solution->getObjectState(), edit.solution ? Interface::Obsolete : Interface::Valid) << edit.what;
    // An edit that reaches the case takes the solved state from 28 to 2; the label must leave it
    // at 28.
    EXPECT_EQ(solution->getSolvedState(), edit.solution ? 2 : 28) << edit.what;
  }

  // A unit switch gives the same thickness in other numbers: mesh and solution stand.
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  ASSERT_NE(hub, nullptr);
  const kvUnit::UnitSystemsDS saved = hub->systems;
  // Copies that differ from the current units in the system number alone. They go straight to the
  // part, so the hub and the rest of the project keep their units.
  kvUnit::UnitSystemsDS metres = saved, millimetres = saved;
  metres.system = kvUnit::UnitSystemType(1);
  millimetres.system = kvUnit::UnitSystemType(7);
  mesh->setObjectState(Interface::Valid);
  solution->setObjectState(Interface::Valid);
  solution->SetSolvedState(28);
  const double thickness = part->Thickness.get_value();
  // The first switch gives a reading in metres to compare with, whatever units the session began
  // in; the second must show the same length times 1000.
  part->onUnitsChanged(metres);
  const double inMetres = part->Thickness.get_value();
  part->onUnitsChanged(millimetres);
  EXPECT_NEAR(part->Thickness.get_value(), 1000 * inMetres, 1e-9);
  EXPECT_EQ(mesh->getObjectState(), Interface::Valid);
  EXPECT_EQ(solution->getObjectState(), Interface::Valid);
  EXPECT_EQ(solution->getSolvedState(), 28);
  part->onUnitsChanged(saved);
  EXPECT_NEAR(part->Thickness.get_value(), thickness, 1e-12);
}

TEST_F(ShapeMdTest, AnEditThatReachesTheCaseMakesASolvedSolutionObsolete) {
  mdstand::MeshGroup* mesh = addMeshGroup(md);
  // A box primitive this time, held through the base class, since the edits touch properties of
  // the base.
  auto* part = dynamic_cast<Geom::ShapeFeature*>(md->add_object("Geom::ShapeBox", "Box"));
  ASSERT_TRUE(part && mesh && solution);
  for (const PartEdit& edit : partEdits()) {
    mesh->setObjectState(Interface::Valid);
    markSolved();
    edit.apply(*part);
    EXPECT_EQ(mesh->getObjectState(), edit.mesh ? Interface::Obsolete : Interface::Valid) << edit.what;
    EXPECT_EQ(solution->getObjectState(), edit.solution ? Interface::Obsolete : Interface::Valid) << edit.what;
    // The solved state is 41 here, as markSolved leaves it, and drops to 2 just as in the FEM
    // project.
    EXPECT_EQ(solution->solvedState, edit.solution ? 2 : 41) << edit.what;
  }
}

// A part's thickness and its particles' mass, both in the session's units, keep their size
// through a switch to millimetre-tonne-second and back, whatever kind of part holds them (an
// imported part or a primitive of the modeller): the primitives converted their own lengths
// alone, so a plane 2 mm thick went out 0.002 mm thick and 1 kg particles weighed 1 t.
TEST_F(ShapeFemTest, ThicknessAndParticleMassKeepTheirSizeThroughAUnitSwitchOnEveryKindOfPart) {
  // A fatal assertion inside a helper ends just the helper, so this wrapper is needed to stop the
  // test as well.
  ASSERT_NO_FATAL_FAILURE(switchSession(1));
  std::vector<Geom::ShapeFeature*> parts{addBox(fem, 1, 1, 1, "Imported")};
  for (const char* type : {"Geom::ShapeBox", "Geom::ShapeCircle", "Geom::ShapeCylinder", "Geom::ShapeLine",
                           "Geom::ShapePlane", "Geom::ShapeSphere", "Geom::ShapeTorus"})
    parts.push_back(dynamic_cast<Geom::ShapeFeature*>(fem->add_object(type, type)));
  // The values are entered after the switch and so count in system 1: 0.002 m and 1 kg. The null
  // check comes first because the casts above may fail for a type.
  for (Geom::ShapeFeature* part : parts) {
    ASSERT_NE(part, nullptr);
    part->Thickness.set_value(0.002);
    part->Mass.set_value(1.0);
  }
  switchSession(3);
  for (Geom::ShapeFeature* part : parts) {
    // The same sizes in the new units: 0.002 m is 2 mm, and 1 kg is 0.001 t.
    EXPECT_NEAR(part->Thickness.get_value(), 2.0, 1e-12) << part->Label.get_value();
    EXPECT_NEAR(part->Mass.get_value(), 0.001, 1e-15) << part->Label.get_value();
  }
  // The way back catches a conversion that is right in one direction only, or one that is applied
  // twice.
  switchSession(1);
  for (Geom::ShapeFeature* part : parts) {
    EXPECT_NEAR(part->Thickness.get_value(), 0.002, 1e-15) << part->Label.get_value();
    EXPECT_NEAR(part->Mass.get_value(), 1.0, 1e-12) << part->Label.get_value();
  }
}
