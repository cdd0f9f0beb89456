/*
 * Holds the properties that geometry parts have in common and keeps the shape, the placement, the
 * visible properties and the state of mesh and solution in step with them. A change passes through
 * on_change_before, which keeps the old integration point count, and then on_changed, which picks
 * the follow-up work by property. A unit switch runs through the convert methods: mPlacementUnit
 * and mMassUnit record the unit the stored numbers are in, and mConvertingUnits tells on_changed
 * that a value is only being re-expressed. The get methods turn choice indices into codes and read
 * sections, layers and materials from their libraries and the layer table.
 */
#include "ShapeFeature.h"

#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepOffsetAPI_MakePipe.hxx>
#include <BRepPrimAPI_MakePrism.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <climits>
#include <cmath>
#include <cstring>
#include <gp_Ax3.hxx>

#include "Application.h"
#include "Console.h"
#include "DocTag.h"
#include "EditorCoreData.h"
#include "EditorCoreTable.h"
#include "ExceptionHandler.h"
#include "HostServices.h"
#include "MeshEnums.h"
#include "Project.h"
#include "UnitsHub.h"

KV_PROPERTY_SOURCE(Geom::ShapeFeature, Obj::TopologyFeature)
KV_PROPERTY_SOURCE(Geom::ShapeFeatureExtern, Geom::ShapeFeature)

namespace Geom {

// The order is binding: getStructureType uses the index to look up its codes and
// UpdatePropVisibility switches on it. The nullptr ends the list, here and in the lists below.
const char* ShapeFeature::TopologyEnums[] = {"Solid",    "Shell",    "Multi-Layer Shell",
                                             "Beam",     "Truss",    "Fluid 3D",
                                             "Fluid 2D", "Fluid 1D", nullptr};
// getParticlesByType returns the index plus one, so "Mesh" is 2.
const char* ShapeFeature::ParticlesByEnums[] = {"Lattice", "Mesh", "Network", nullptr};
// The order matches the codes in getLatticeStyle.
const char* ShapeFeature::LatticeStyleEnums[] = {"Simple Cubic", "Body-Centered Cubic",
                                                 "Face-Centered Cubic", "Hexagonal", nullptr};
const char* ShapeFeature::KeywordEnums[] = {"None",   "Side", "Units", "Move",
                                            "Rotate", "Open", nullptr};
const char* ShapeFeature::UnitsValueEnums[] = {"Box", "Lattice", nullptr};

namespace {

constexpr double kEmptyCell = 7.88860905221012e-31;  // the table's empty-cell value

bool isEmptyCell(double value) {
  // Compares the exact bits, so that a neighbouring tiny number does not pass for an empty cell.
  // memcpy is the defined way to read the bits of a double.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits == 0x39B0000000000001ull;
}

// The material id a layer row's cell names: a whole id from 1 up; 0 (no material) for a cell
// that holds none, such as an empty, negative, non-finite or far too large value of a file.
int layerMaterialId(double value) {
  // The range is tested before the cast, since converting a double outside the range of int is
  // undefined. A fraction is cut off: 2.7 names material 2, while 0.99 gives 0.
  return std::isfinite(value) && value >= 1.0 && value <= static_cast<double>(INT_MAX) ? static_cast<int>(value) : 0;
}

kvUnit::UnitType defaultUnit(kvUnit::kvQuantity kind) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // Without a hub a part can still be constructed; its units then count as dimensionless.
  return hub ? hub->getDefaultUnitType(kind) : kvUnit::UNIT_DIMENSIONLESS;
}

// The material or section library that the part's choices list from, or null.
Obj::Project* libraryOf(kvCAE::DocTag kind) { return Obj::PropertyAdvEnumBase::library_of(kind); }

void listObjects(kvCAE::DocTag kind, std::vector<unsigned int>& ids,
                 std::vector<std::string>& names) {
  // Both lists are emptied first, so a missing library gives empty lists and no leftovers. The two
  // stay parallel: names[i] belongs to ids[i].
  ids.clear();
  names.clear();
  Obj::Project* project = libraryOf(kind);
  if (!project) return;
  for (Obj::ProjectObject* object : project->get_objects()) {
    ids.push_back(object->getObjectId());
    names.emplace_back(object->Label.get_value());
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

ShapeFeature::ShapeFeature() {
  // From here on each default is set without an event and before the property is attached to this
  // object, so no on_changed runs on a half-built part.
  Shape.set_container(this);
  KV_ADD_PROPERTY(Shape, "Shape", nullptr, Obj::Prop_None, nullptr);
  PseudoShape.set_container(this);
  KV_ADD_PROPERTY(PseudoShape, "PseudoShape", nullptr, Obj::Prop_None, nullptr);
  // The choices go in before the index that picks one of them; 0 is "Solid".
  StructureType.set_enums(TopologyEnums);
  StructureType.set_value_no_event(0);
  StructureType.set_container(this);
  KV_ADD_PROPERTY(StructureType, "Structure Type", "Definition", Obj::Prop_None,
                  "Define geometry type");
  {
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    get_materials(ids, names);
    Material.set_enums(ids, names);
    // A new part takes the first material of the library. With an empty or missing library no id
    // is chosen, and check_input reports an id below 1 as undefined.
    if (!ids.empty()) Material.set_valueId_no_event(ids.front());
  }
  Material.set_container(this);
  KV_ADD_PROPERTY(Material, "Material", "Definition", Obj::Prop_None,
                  "Link to the corresponding material");
  Thickness.set_value_no_event(1.0);
  Thickness.set_container(this);
  KV_ADD_PROPERTY(Thickness, "Thickness", "Definition", Obj::Prop_None,
                  "Thickness of thin structure");
  IntegrationPoints.set_value_no_event(3);
  IntegrationPoints.set_container(this);
  KV_ADD_PROPERTY(IntegrationPoints, "Integration Points", "Definition", Obj::Prop_None,
                  "Integration points through thickness direction");
  {
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    get_crosssections(ids, names);
    CrossSection.set_enums(ids, names);
    // The first section is the default, as with the material.
    if (!ids.empty()) CrossSection.set_valueId_no_event(ids.front());
  }
  CrossSection.set_container(this);
  KV_ADD_PROPERTY(CrossSection, "Cross Section", "Definition", Obj::Prop_None,
                  "Cross section of the beam");
  ReferenceVector.set_value_no_event(1, 0, 0);
  ReferenceVector.set_container(this);
  KV_ADD_PROPERTY(ReferenceVector, "Reference Vector", "Definition", Obj::Prop_None,
                  "Normal direction of reference vector");
  CreateParticles.set_value_no_event(false);
  CreateParticles.set_container(this);
  KV_ADD_PROPERTY(CreateParticles, "Create Particles", "Definition", Obj::Prop_None,
                  "Create particles for the shape");
  ParticlesBy.set_enums(ParticlesByEnums);
  ParticlesBy.set_value_no_event(0);
  ParticlesBy.set_container(this);
  KV_ADD_PROPERTY(ParticlesBy, "Particles By", "Definition", Obj::Prop_None,
                  "Define the keyword for the region");
  LatticeStyle.set_enums(LatticeStyleEnums);
  // Index 2 is "Face-Centered Cubic", for which getLatticeStyle returns 3.
  LatticeStyle.set_value_no_event(2);
  LatticeStyle.set_container(this);
  KV_ADD_PROPERTY(LatticeStyle, "Lattice Style", "Definition", Obj::Prop_None,
                  "Define the lattice style for the region");
  LatticeScale.set_value_no_event(1.0);
  LatticeScale.set_container(this);
  KV_ADD_PROPERTY(LatticeScale, "Lattice Scale", "Definition", Obj::Prop_None,
                  "Define the lattice scale for the region");
  Keyword.set_enums(KeywordEnums);
  Keyword.set_value_no_event(0);
  Keyword.set_container(this);
  KV_ADD_PROPERTY(Keyword, "Keyword", "Definition", Obj::Prop_None,
                  "Define the keyword for the region");
  UnitsValue.set_enums(UnitsValueEnums);
  UnitsValue.set_value_no_event(0);
  UnitsValue.set_container(this);
  KV_ADD_PROPERTY(UnitsValue, "Units Value", "Definition", Obj::Prop_None,
                  "Define the units value for the region");
  SimulationBox.set_value_no_event(false);
  SimulationBox.set_container(this);
  KV_ADD_PROPERTY(SimulationBox, "Simulation Box", "Definition", Obj::Prop_None,
                  "Simulation box for the region");
  Mass.set_value_no_event(1.0);
  Mass.set_container(this);
  KV_ADD_PROPERTY(Mass, "Mass", "Definition", Obj::Prop_None,
                  "Define the atom mass for the region");
  Member.set_container(this);
  KV_ADD_PROPERTY(Member, "Member", "Definition", Obj::Prop_None,
                  "All objects belonging to this geometry");
  // UpdatePropVisibility does not touch Member, so it stays hidden there.
  Member.setStatus(Obj::Property::Hidden, true);
  // UNIT_NONE marks numbers of unknown unit: placementLengthFactor, convertPlacement and
  // convertMass then leave them as they are. This differs from defaultUnit, which answers
  // "dimensionless" without a hub.
  mPlacementUnit =
      kvUnit::UnitsHub::_pcSingleton ? defaultUnit(kvUnit::kvqLength) : kvUnit::UNIT_NONE;
  mMassUnit = kvUnit::UnitsHub::_pcSingleton ? defaultUnit(kvUnit::kvqMass) : kvUnit::UNIT_NONE;

  // The layer table of a multi-layer shell: layer, angle, thickness, z position, material.
  const kvGph::EditorCoreTable::Quantities quantities{kvUnit::kvqLayer, kvUnit::kvqAngle,
                                                      kvUnit::kvqThickness, kvUnit::kvqPositionZ,
                                                      kvUnit::kvqMaterialID};
  // One unit for each quantity above, in the same order; getLayerData and getTableMaterialIDs
  // address the columns by these positions, 0 to 4.
  const kvGph::EditorCoreTable::Units units{
      kvUnit::UNIT_DIMENSIONLESS, defaultUnit(kvUnit::kvqAngle), defaultUnit(kvUnit::kvqLength),
      defaultUnit(kvUnit::kvqLength), kvUnit::UNIT_DIMENSIONLESS};
  const kvGph::EditorCoreTable::Deps deps{kvGph::Independent, kvGph::Dependent, kvGph::Dependent,
                                          kvGph::Dependent, kvGph::Dependent};
  kvGph::EditorCoreTable table("FemTableDataHelper", kvGph::MetricData, quantities, units, deps,
                               {});
  // Marks all five cells of a row as filled, for the two layers the table starts with: numbers 1
  // and 2, with angle, thickness, position and material at 0.
  const std::vector<bool> set(5, true);
  table.append(set, {1, 0, 0, 0, 0}, kvGph::ConditionStepValue);
  table.append(set, {2, 0, 0, 0, 0}, kvGph::ConditionStepValue);
  mTableData->setTableData(table);
}

ShapeFeature::~ShapeFeature() = default;

std::uint32_t ShapeFeature::get_memory_usage() const { return 0; }

const char* ShapeFeature::get_viewfeeder_name() const { return "GeomGui::ViewFeederShapeFeature"; }

// Does no work of its own: a derived part sets Shape first and ends here for the standard result,
// as ShapeCylinder does.
Obj::ProjectObjectExecReturn* ShapeFeature::execute() { return Obj::ProjectObject::StdReturn; }

bool ShapeFeature::always_run() const { return Obj::TopologyFeature::always_run(); }

void ShapeFeature::save_jsonDB(Json::Value&) {}
void ShapeFeature::load_jsonDB(Json::Value&) {}

std::vector<Obj::ProjectObject*> ShapeFeature::get_nested_objects() const {
  std::vector<Obj::ProjectObject*> nested;
  // Null entries are left out, so callers can use each pointer without a test.
  for (Obj::ProjectObject* member : Member.get_values())
    if (member) nested.push_back(member);
  return nested;
}

Obj::ProjectObjectExecReturn* ShapeFeature::refresh() {
  try {
    // An exception of the geometry kernel during a rebuild becomes a failed result with its text;
    // exceptions of other types pass through.
    return Obj::TopologyFeature::refresh();
  } catch (const Standard_Failure& failure) {
    const char* text = failure.GetMessageString();
    // The kernel's text may be null or empty, hence the fallback.
    return new Obj::ProjectObjectExecReturn(text && *text ? text : "Unknown OCC exception");
  }
}

void ShapeFeature::refreshProperties(bool all) {
  if (!mProject) return;
  const kvCAE::DocTag kind = mProject->getDocTag();
  // Only FEM and MD projects have visibility rules; for other kinds the base refresh is skipped as
  // well.
  if (kind != kvCAE::DOC_FEM && kind != kvCAE::DOC_MD) return;
  // false leaves out the request to the host to reload the properties.
  UpdatePropVisibility(false);
  Obj::TopologyFeature::refreshProperties(all);
}

void ShapeFeature::ExecuteAfterCreation() { UpdatePropVisibility(false); }

// Announces IsChild again without changing its value, so that the work hanging on it is done once
// the part has been read.
void ShapeFeature::ExecuteAfterResume() { IsChild.poke(); }

void ShapeFeature::resumeLinkedFirst(Obj::ProjectObject* linked) {
  // The cast gives null for a null pointer or an object of another type, and both are ignored. A
  // feature whose links are still pending does its step now, ahead of its own turn.
  auto* feature = dynamic_cast<ShapeFeature*>(linked);
  if (feature && feature->mLinksPending) feature->ExecuteAfterResume();
}

void ShapeFeature::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  // Thickness and mass carry their own units and do not depend on the factor taken below.
  convertPartValues(units);
  // The shape's lengths are in the unit of the placement: both go over to the new unit, so
  // the part keeps its size and place. Lattice units of a region do not change with the system.
  const double factor = placementLengthFactor(units);
  // Comes after the factor is read: it moves mPlacementUnit to the new unit, and a factor asked
  // for afterwards would be 1.
  convertPlacement(units);
  // Code 2 is "Lattice". Otherwise the shape is scaled: from metres to millimetres the factor is
  // 1000 and an edge of 2 becomes 2000.
  if (factor == 1.0 || Shape.get_value().IsNull() || getUnitsValue() == 2) return;
  // Lets on_changed see that the poke below is no real edit, so the mesh is not marked obsolete by
  // it.
  mConvertingUnits = true;
  try {
    Shape.get_shape().convert_lengths(factor);
    // convert_lengths works directly on the held shape, so the change has to be announced
    // separately.
    Shape.poke();
  } catch (const Standard_Failure& failure) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: the shape of \"%s\" keeps its numbers in the new length unit: %s\n",
                                                 Label.get_value(), failure.GetMessageString());
  }
  // Also reached after a caught kernel failure, so that later edits mark the mesh again.
  mConvertingUnits = false;
}

double ShapeFeature::placementLengthFactor(const kvUnit::UnitSystemsDS& units) const {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || mPlacementUnit == kvUnit::UNIT_NONE) return 1.0;
  // Converts a length of 1 and takes the result as the factor: 1 metre becomes 1000 in a
  // millimetre system. The unit is a local copy, so mPlacementUnit stays as it is.
  std::vector<double> values{1.0};
  kvUnit::UnitType unit = mPlacementUnit;
  hub->updateValueUnitBySystem(kvUnit::kvqLength, units, values, unit);
  // An answer that cannot serve as a scale, such as NaN, infinity, zero or a negative number,
  // counts as no change.
  if (values.size() != 1 || !std::isfinite(values[0]) || !(values[0] > 0.0)) return 1.0;
  return values[0];
}

void ShapeFeature::convertPartValues(const kvUnit::UnitSystemsDS& units) {
  // Setting Thickness and Mass leads to on_changed, which under this flag leaves the solution's
  // state alone. Derived parts with their own onUnitsChanged call this method too.
  mConvertingUnits = true;
  Thickness.onUnitsChanged(units);
  convertMass(units);
  mConvertingUnits = false;
}

void ShapeFeature::convertMass(const kvUnit::UnitSystemsDS& units) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  // An atom's mass is in the units of the LAMMPS unit style, whatever the session's system.
  if (!hub || mMassUnit == kvUnit::UNIT_NONE || (mProject && mProject->getDocTag() == kvCAE::DOC_MD)) return;
  std::vector<double> values{Mass.get_value()};
  kvUnit::UnitType unit = mMassUnit;
  hub->updateValueUnitBySystem(kvUnit::kvqMass, units, values, unit);
  if (values.size() != 1) return;
  // Recorded before the value is set, so that whoever reacts to the new mass finds the matching
  // unit.
  mMassUnit = unit;
  // An equal number is not set again, which avoids a change event with nothing behind it.
  if (values[0] != Mass.get_value()) Mass.set_value(values[0]);
}

void ShapeFeature::convertPlacement(const kvUnit::UnitSystemsDS& units) {
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  if (!hub || mPlacementUnit == kvUnit::UNIT_NONE) return;
  // Works on a copy, of which only the position is replaced; the rotation has no length in it and
  // stays.
  Viraz::SpaceLocation placement = Placement.get_value();
  const Viraz::Vector3<double>& position = placement.getPosition();
  std::vector<double> values{position.x, position.y, position.z};
  kvUnit::UnitType unit = mPlacementUnit;
  hub->updateValueUnitBySystem(kvUnit::kvqLength, units, values, unit);
  // Recorded for lattice parts too, although the next line leaves their numbers alone.
  mPlacementUnit = unit;
  if (values.size() < 3 || getUnitsValue() == 2) return;
  placement.setPosition(Viraz::Vector3<double>(values[0], values[1], values[2]));
  // An unchanged placement raises no event.
  if (placement != Placement.get_value()) Placement.set_value(placement);
}

// --- change handling -------------------------------------------------------------------------

void ShapeFeature::on_change_before(const Obj::Property* property) {
  // The only chance to see the old count: by the time on_changed runs it is overwritten, and a
  // refused count is put back from here.
  if (property == &IntegrationPoints) mIntegrationPointsBefore = IntegrationPoints.get_value();
  Obj::TopologyFeature::on_change_before(property);
}

bool ShapeFeature::refuseUnusableIntegrationPoints(const Obj::Property* property) {
  if (property != &IntegrationPoints) return false;
  const long count = IntegrationPoints.get_value();
  // Zero is allowed; -1 or 2147483648 is refused.
  if (count >= 0 && count <= INT_MAX) return false;
  // Put back without an event, as this already runs inside on_changed.
  IntegrationPoints.set_value_no_event(mIntegrationPointsBefore);
  Viraz::MsgConsoleSingleton::Instance().Error(
      "Error: the number of integration points is a whole number between 0 and 2147483647.\n");
  // true makes on_changed stop, so neither the project nor the base class reacts to the refused
  // value.
  return true;
}

void ShapeFeature::on_changed(const Obj::Property* property) {
  // Must come first, before a bad count can mark anything as changed.
  if (refuseUnusableIntegrationPoints(property)) return;
  auto ownerStep = [this] {
    // A part inside another geometry reports to it; addObjects sets up that link.
    if (mParent) mParent->childChanged(this);
  };
  auto commonTail = [this, property] {
    // This may set PseudoShape, whose own change falls through to the last branch below and so
    // does not come back here.
    UpdatePseudoShapeByShape();
    // A unit switch re-expresses the shape, as it does the mesh settings: the mesh stands.
    if (mProject && !mConvertingUnits) {
      setDirty(true);
      mProject->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
    Obj::TopologyFeature::on_changed(property);
  };

  if (property == &Placement) {
    // Written straight into the held shape instead of through Shape.set_value, so moving a part
    // does not set off the Shape branch as well.
    Shape.get_shape().set_tranformation(Placement.get_value().convert_to_matrix());
    ownerStep();
    commonTail();
  } else if (property == &Shape) {
    // Who is in charge depends on where the shape comes from. One built by execute has no position
    // yet and takes that of the placement, so a rebuilt part stays where it was.
    if (testStatus(Executing)) {
      Shape.get_shape().set_tranformation(Placement.get_value().convert_to_matrix());
    } else if (!Shape.get_value().IsNull()) {
      Viraz::SpaceLocation location;
      location.convert_from_matrix(Shape.get_shape().get_tranformation());
      // A shape set from outside brings its own position, and the placement follows it. Setting it
      // enters the Placement branch, which writes the same matrix back; the comparison keeps equal
      // values from starting another round.
      if (location != Placement.get_value()) Placement.set_value(location);
    }
    ownerStep();
    commonTail();
  } else if (property == &StructureType || property == &CreateParticles ||
             property == &ParticlesBy || property == &LatticeStyle || property == &Keyword) {
    // These choices decide which other properties apply, so the host is asked to reload the list.
    UpdatePropVisibility(true);
    commonTail();
  } else if (property == &CrossSection || property == &UnitsValue) {
    // A new section alters the beam's display shape, which the tail rebuilds; no property appears
    // or disappears.
    commonTail();
  } else if (property == &Material || property == &Thickness || property == &IntegrationPoints ||
             property == &ReferenceVector || property == &LatticeScale || property == &Mass ||
             property == &SimulationBox) {
    // The case hands these to the solver; the mesh does not depend on them. A unit switch
    // only re-expresses the thickness and the particles' mass.
    if (mProject && !mConvertingUnits) {
      setDirty(true);
      mProject->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
    Obj::TopologyFeature::on_changed(property);
  } else if (property == &RigidBody) {
    // The mesh carries the reference node of a rigid body.
    if (mProject) {
      setDirty(true);
      mProject->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
    Obj::TopologyFeature::on_changed(property);
  } else {
    // Other properties leave mesh and solution as they are at this level; PseudoShape, being only
    // for display, ends here too.
    Obj::TopologyFeature::on_changed(property);
  }
}

// --- visibility --------------------------------------------------------------------------------

void ShapeFeature::UpdatePropVisibility(bool notify) {
  if (!mProject) return;
  auto show = [](Obj::Property& property, bool on) {
    property.setStatus(Obj::Property::Hidden, !on);
  };
  // Everything in this list is hidden first, so each case below names only what it shows, and
  // nothing from an earlier structure type remains visible.
  for (Obj::Property* property : std::initializer_list<Obj::Property*>{
           &Shape, &PseudoShape, &StructureType, &Material, &CrossSection, &Thickness,
           &IntegrationPoints, &ReferenceVector, &RigidBody, &ParticlesBy, &LatticeStyle,
           &LatticeScale, &UnitsValue, &Keyword, &SimulationBox, &Mass})
    show(*property, false);
  // The layer table counts as user input only for a multi-layer shell, which switches it back on
  // below.
  if (mTableData) mTableData->setTableDataSrcType(kvGph::MetricData);

  const kvCAE::DocTag kind = mProject->getDocTag();
  if (kind == kvCAE::DOC_FEM) {
    show(StructureType, true);
    // A part is offered either as a rigid body or with the particle settings, not both.
    if (!CreateParticles.get_value()) {
      show(RigidBody, true);
    } else {
      show(ParticlesBy, true);
      show(Mass, true);
      // Index 0 is "Lattice", the one way of creating particles that needs a lattice style.
      if (ParticlesBy.get_value() == 0) show(LatticeStyle, true);
    }
    // Uses the raw index in the order of TopologyEnums, not the codes of getStructureType.
    switch (StructureType.get_value()) {
      case 1:  // Shell
        show(Material, true);
        show(Thickness, true);
        show(IntegrationPoints, true);
        // Shown only if the chosen material has property 632, so the answer changes with the
        // material.
        show(ReferenceVector, hasMatProperty(632));
        break;
      case 2:  // Multi-Layer Shell
        show(Thickness, true);
        if (mTableData) mTableData->setTableDataSrcType(kvGph::UserInputData);
        show(ReferenceVector, hasMatProperty(632));
        break;
      case 3:  // Beam
      case 4:  // Truss
        show(CrossSection, true);
        show(Material, true);
        break;
      // Solid, the three fluids and an index outside the list need a material only.
      default:
        show(Material, true);
        break;
    }
  } else if (kind == kvCAE::DOC_MD) {
    show(UnitsValue, true);
    show(LatticeStyle, true);
    show(LatticeScale, getLatticeStyle() != 0);
    show(SimulationBox, true);
    // The atom mass belongs to a region that is the simulation box.
    if (SimulationBox.get_value()) show(Mass, true);
  }
  // Last, so that the host reads the finished set of flags.
  if (notify) HostServices::instance().reloadProperties(*this);
}

// --- beam display shape ------------------------------------------------------------------

void ShapeFeature::UpdatePseudoShapeByShape() {
  // Sweeps the cross section along the part's edge to show a beam with its real profile. Each
  // early return leaves PseudoShape as it was.
  const TopoDS_Shape& shape = Shape.get_value();
  if (shape.IsNull()) return;
  Obj::ProjectObject* section = getCrossSectionObject();
  if (!section) return;
  TopoDS_Edge edge;
  if (shape.ShapeType() == TopAbs_WIRE) {
    // Only the first edge of a wire is used.
    for (TopExp_Explorer it(shape, TopAbs_EDGE); it.More(); it.Next()) {
      if (!it.Current().IsNull()) {
        edge = TopoDS::Edge(it.Current());
        break;
      }
    }
  } else if (shape.ShapeType() == TopAbs_EDGE) {
    edge = TopoDS::Edge(shape);
  }
  if (edge.IsNull()) return;
  double first = 0.0;
  double last = 0.0;
  // The curve comes with the edge's location applied, and first and last bound the edge on it.
  const opencascade::handle<Geom_Curve> curve = BRep_Tool::Curve(edge, first, last);
  if (curve.IsNull()) return;
  const TopoDS_Face profile = HostServices::instance().crossSectionFace(*section);
  if (profile.IsNull()) return;
  // The section (drawn in the plane z = 0 of its own frame) stands across the edge at its
  // start, its x axis along the reference vector where that is not along the edge.
  gp_Pnt start;
  gp_Vec tangent;
  // A reversed edge runs against its curve. With a range of 0 to 10 it starts at parameter 10, and
  // the tangent is turned to point into the edge.
  const bool reversed = edge.Orientation() == TopAbs_REVERSED;
  curve->D1(reversed ? last : first, start, tangent);
  if (reversed) tangent.Reverse();
  // gp_Dir cannot be made from a vector of no length; the reference vector is tested below for the
  // same reason.
  if (tangent.Magnitude() < 1e-12) return;
  const gp_Dir along(tangent);
  const Viraz::Vector3<double>& reference = ReferenceVector.get_value();
  // This form lets the kernel choose the x axis. It stays in use if the reference vector is zero
  // or parallel to the edge, for example (1, 0, 0) on an edge along x, since two parallel
  // directions span no frame.
  gp_Ax3 frame(start, along);
  const gp_Vec x(reference.x, reference.y, reference.z);
  if (x.Magnitude() > 1e-12 && !gp_Dir(x).IsParallel(along, 1e-7))
    frame = gp_Ax3(start, along, gp_Dir(x));
  gp_Trsf place;
  // Maps the global axes onto the frame, which takes the section's z axis into the direction of
  // the edge.
  place.SetDisplacement(gp_Ax3(), frame);
  // true transforms a copy, so the profile from the section library keeps its own position.
  const TopoDS_Shape placed = BRepBuilderAPI_Transform(profile, place, true).Shape();
  BRepOffsetAPI_MakePipe pipe(BRepBuilderAPI_MakeWire(edge).Wire(), placed);
  pipe.Build();
  if (pipe.IsDone()) PseudoShape.set_value(pipe.Shape());
}

// --- validation ----------------------------------------------------------------------------

int ShapeFeature::check_input() {
  // The tests run from the general to the particular and the first that fails decides the state.
  // Ids start at 1, so a lower one means that no material is chosen.
  if (Material.get_valueId() < 1) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  const int structure = getStructureType();
  if (structure == kvMsh::MeshTopoSolid || structure == kvMsh::MeshTopoFluid3d) {
    if (!mProject) return Interface::Error;
    // A solid or a 3D fluid has no place in a plane analysis; projects other than FEM are not
    // asked for a dimension.
    if (mProject->getDocTag() == kvCAE::DOC_FEM &&
        HostServices::instance().analysisDimension(*mProject) == 2) {
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Structure Type of %s is invalid for 2D Analysis.\n", Label.get_value());
      setObjectState(Interface::Error);
      return Interface::Error;
    }
  } else if (structure == kvMsh::MeshTopoBeam && CrossSection.get_valueId() == 0) {
    setObjectState(Interface::Undefined);
    return Interface::Undefined;
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

Interface::eKVObjectState ShapeFeature::updateObjectState() {
  for (Obj::ProjectObject* member : Member.get_values()) {
    if (!member || member->isSuppressed()) continue;
    // Relies on the order of the states, in which those below Valid are not ready. The first such
    // member decides, not the worst; suppressed and null ones are passed over, and a part without
    // members is valid.
    if (member->getObjectState() < Interface::Valid) {
      setObjectState(member->getObjectState());
      return member->getObjectState();
    }
  }
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

// --- copy ------------------------------------------------------------------------------------

void ShapeFeature::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // An object of another type gets only the base copy.
  if (const auto* source = dynamic_cast<const ShapeFeature*>(&other)) {
    Shape = source->Shape;
    // The copied shape stands at the source's placement: the placement goes with it, or the
    // copy's next rebuild (a new parameter, a reopening) puts it back at the origin, unturned.
    Placement = source->Placement;
    PseudoShape = source->PseudoShape;
    Material = source->Material;
    StructureType = source->StructureType;
    Thickness = source->Thickness;
    IntegrationPoints = source->IntegrationPoints;
    CrossSection = source->CrossSection;
    ReferenceVector = source->ReferenceVector;
    CreateParticles = source->CreateParticles;
    ParticlesBy = source->ParticlesBy;
    LatticeStyle = source->LatticeStyle;
    LatticeScale = source->LatticeScale;
    Keyword = source->Keyword;
    UnitsValue = source->UnitsValue;
    SimulationBox = source->SimulationBox;
    Mass = source->Mass;
  }
  Obj::TopologyFeature::deepCopy(other);
}

// --- queries ---------------------------------------------------------------------------------

int ShapeFeature::getStructureType() const {
  // Same order as TopologyEnums, so index 3, "Beam", gives MeshTopoBeam. A new entry has to go
  // into both lists and into the bound 8 below.
  static const int codes[] = {kvMsh::MeshTopoSolid,   kvMsh::MeshTopoShell,  kvMsh::MeshTopoMlShell,
                              kvMsh::MeshTopoBeam,    kvMsh::MeshTopoTruss,  kvMsh::MeshTopoFluid3d,
                              kvMsh::MeshTopoFluid2d, kvMsh::MeshTopoFluid1d};
  const long index = StructureType.get_value();
  return index >= 0 && index < 8 ? codes[index] : kvMsh::MeshTopoNone;
}

int ShapeFeature::getLatticeStyle() const {
  // The codes are not consecutive: index 3, "Hexagonal", gives 8. An index outside the list gives
  // 0.
  static const int codes[] = {1, 2, 3, 8};
  const long index = LatticeStyle.get_value();
  return index >= 0 && index < 4 ? codes[index] : 0;
}

int ShapeFeature::getParticlesByType() const {
  // 0 stands for no particles, whatever ParticlesBy holds; otherwise "Lattice", "Mesh" and
  // "Network" give 1, 2 and 3.
  if (!CreateParticles.get_value()) return 0;
  const long index = ParticlesBy.get_value();
  return index >= 0 && index < 3 ? static_cast<int>(index) + 1 : 0;
}

int ShapeFeature::getKewordType() const {
  const long index = Keyword.get_value();
  // "None" and an index outside the list both give 0.
  return index >= 1 && index <= 5 ? static_cast<int>(index) : 0;
}

int ShapeFeature::getUnitsValue() const {
  const long index = UnitsValue.get_value();
  // "Box" gives 1 and "Lattice" 2, the value the unit conversions test for; anything else gives 0.
  return index == 0 ? 1 : index == 1 ? 2 : 0;
}

bool ShapeFeature::getReferenceVector(double& x, double& y, double& z) const {
  const Viraz::Vector3<double>& v = ReferenceVector.get_value();
  x = v.x;
  y = v.y;
  z = v.z;
  return true;
}

bool ShapeFeature::getMemberIds(std::vector<unsigned int>& ids) const {
  ids.clear();
  for (const Obj::ProjectObject* member : Member.get_values())
    if (member) ids.push_back(member->getObjectId());
  return true;
}

void ShapeFeature::addObjects(const std::vector<Obj::ProjectObject*>& objects) {
  for (Obj::ProjectObject* object : objects) {
    if (!object) continue;
    // Membership and parent are set together: the list leads down to the member, and the parent
    // pointer carries a member's changes back up to childChanged.
    Member.add_value(object);
    object->setParent(this);
  }
}

void ShapeFeature::get_materials(std::vector<unsigned int>& ids, std::vector<std::string>& names) {
  listObjects(kvCAE::DOC_MATERIAL, ids, names);
}

void ShapeFeature::get_crosssections(std::vector<unsigned int>& ids,
                                     std::vector<std::string>& names) {
  listObjects(kvCAE::DOC_SECTION, ids, names);
}

Obj::ProjectObject* ShapeFeature::getCrossSectionObject() const {
  Obj::Project* project = libraryOf(kvCAE::DOC_SECTION);
  // Looked up by id on each call, so no pointer to a section is kept that could outlive it.
  return project ? project->get_object(CrossSection.get_valueId()) : nullptr;
}

bool ShapeFeature::getCrossSectionData(std::vector<double>& values) const {
  values.clear();
  Obj::ProjectObject* section = getCrossSectionObject();
  if (!section) return false;
  std::vector<double> data;
  // On failure the caller's list is left empty, as it was cleared above.
  if (!HostServices::instance().crossSectionData(*section, data) || data.size() != 8) return false;
  // Four of the eight numbers are passed on behind a fixed 0, 0, 1: data of 10 to 17 gives 0, 0,
  // 1, 10, 11, 12, 17.
  values = {0.0, 0.0, 1.0, data[0], data[1], data[2], data[7]};
  return true;
}

bool ShapeFeature::getLayerData(std::vector<kvCAE::LayerData*>& layers) const {
  // The list owns its layers: what it holds on entry is deleted, so each entry must be null or
  // come from new, and the caller has to delete the new ones.
  for (kvCAE::LayerData* layer : layers) delete layer;
  layers.clear();
  if (!mTableData) return true;
  kvUnit::UnitsHub* hub = kvUnit::UnitsHub::_pcSingleton;
  const kvUnit::UnitType angleUnit = mTableData->getUnitByColumn(1);
  const kvUnit::UnitType thicknessUnit = mTableData->getUnitByColumn(2);
  const kvUnit::UnitType positionUnit = mTableData->getUnitByColumn(3);
  const int rows = mTableData->rowCount();
  for (int row = 0; row < rows; ++row) {
    std::vector<double> values;
    mTableData->getValuesByRow(row, -1, values);
    // A row without exactly five values ends the reading; layers already read stay in the list and
    // still belong to the caller.
    if (values.size() != 5) return false;
    // A last row whose layer cell is empty is no layer and is skipped; rows before it are not
    // tested.
    if (row == rows - 1 && isEmptyCell(values[0])) continue;
    auto* layer = new kvCAE::LayerData();
    // Angles go to one fixed unit and lengths to the session's default; without a hub the table's
    // numbers are taken as they stand.
    layer->angle =
        hub ? hub->convertByUnit(kvUnit::kvqAngle, values[1], angleUnit, kvUnit::UnitType(302))
            : values[1];
    layer->thickness =
        hub ? hub->convertToDefaultUnit(kvUnit::kvqLength, values[2], thicknessUnit) : values[2];
    layer->position =
        hub ? hub->convertToDefaultUnit(kvUnit::kvqLength, values[3], positionUnit) : values[3];
    layer->materialId = static_cast<unsigned long long>(layerMaterialId(values[4]));
    layers.push_back(layer);
  }
  return true;
}

bool ShapeFeature::getTableMaterialIDs(std::vector<int>& ids) const {
  ids.clear();
  if (!mTableData) return false;
  std::vector<double> values;
  std::vector<bool> set;
  // Column 4 is the material.
  const bool found = mTableData->getValuesByColumn(4, set, values);
  // One id per cell, repeats included. An empty cell holds a tiny value below 1 and so gives 0.
  if (found)
    for (double value : values) ids.push_back(layerMaterialId(value));
  return found;
}

bool ShapeFeature::hasMatProperty(int type) const {
  Obj::Application* application = Obj::Application::_pcSingleton;
  if (!application) return false;
  const std::vector<Obj::Project*> projects = application->get_projects(kvCAE::DOC_MATERIAL);
  // The id is looked up in a single material library; with none, or with several, the answer is
  // no.
  if (projects.size() != 1) return false;
  const unsigned int id = Material.get_valueId();
  const int answer = HostServices::instance().materialHasProperty(*projects.front(), id, type);
  // A negative answer means that the material itself was not found, which is reported, unlike a
  // plain no.
  if (answer < 0) {
    Viraz::MsgConsoleSingleton::Instance().Error("Error: Invalid material object (ID=%i).\n",
                                                 static_cast<int>(id));
    return false;
  }
  return answer == 1;
}

// ---------------------------------------------------------------------------------------------

ShapeFeatureExtern::ShapeFeatureExtern() = default;
ShapeFeatureExtern::~ShapeFeatureExtern() = default;
const char* ShapeFeatureExtern::get_viewfeeder_name() const { return "GeomGui::ViewFeederExt"; }

}  // namespace Geom
