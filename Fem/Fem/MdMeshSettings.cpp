/*
 * Registers the mesh controls as properties, reacts to their edits and stores them. An edit passes
 * through on_change_before, which keeps the old segment count, and then on_changed, which either
 * puts that count back or goes on to discardMesh. discardMesh clears the parent group's mesh
 * through a hook and marks the project's mesh groups obsolete. save and resume use the same
 * attribute names in an HDF5 group, so a renamed attribute has to change in both.
 */
#include "MdMeshSettings.h"

#include <initializer_list>
#include <utility>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/MdKeyObjectHooks.h"
#include "Fem/MdStoredValues.h"
#include "Fem/StoredNumbers.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Md::MdMeshSettings, Obj::ProjectObject)

namespace Md {

// The position in this list is the stored value. updatePropertyVisibility tests for 5 ("User
// Defined") and resume accepts 0 to 5, so adding or moving an entry means changing both; the null
// ends the list.
const char* MdMeshSettings::FinenessEnums[] = {"Very Coarse", "Coarse", "Regular", "Fine", "Very Fine", "User Defined",
                                               nullptr};
const Obj::PropertyDecimalRange::Constraints MdMeshSettings::floatPositive = {0.0, 1000.0, 0.1};

MdMeshSettings::MdMeshSettings() {
  mVersion = 1;
  mObjectState = Interface::Valid;
  // The element type is spelled out because the properties are of different classes, from which a
  // braced list cannot deduce one type. The loop over the three ranged properties below needs no
  // such help.
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&MaximumSize, &Quadratic, &Optimize, &MeshDensity,
                                                               &GrowthRate, &SegmentsPerEdge, &SegmentsPerRadius})
    p->set_container(this);
  // Defaults are set without events: on_changed would lead to discardMesh while the object is
  // still being built.
  MaximumSize.set_value_no_event(1.0);
  Quadratic.set_value_no_event(false);
  Optimize.set_value_no_event(true);
  MeshDensity.set_enums(FinenessEnums);
  // Index 2 is "Regular", so the call at the end of the constructor hides the three user-defined
  // controls.
  MeshDensity.set_value_no_event(2);
  GrowthRate.set_value_no_event(0.3);
  SegmentsPerEdge.set_value_no_event(1.0);
  SegmentsPerRadius.set_value_no_event(2.0);
  for (Obj::PropertyDecimalRange* p : {&GrowthRate, &SegmentsPerEdge, &SegmentsPerRadius}) p->set_ranges(&floatPositive);
  KV_ADD_PROPERTY(MaximumSize, "Maximum Size", "Definition", Obj::Prop_None, "Maximum size of elements");
  KV_ADD_PROPERTY(Quadratic, "Quadratic", "Definition", Obj::Prop_None, "Create quadratic elements");
  KV_ADD_PROPERTY(Optimize, "Optimize", "Definition", Obj::Prop_None, "Optimize mesh for the successive analysis");
  KV_ADD_PROPERTY(MeshDensity, "Mesh Density", "Definition", Obj::Prop_None, "Fineness level of the mesh");
  KV_ADD_PROPERTY(GrowthRate, "Growth Rate", "Definition", Obj::Prop_None, "Define the difference of two adjacent cells");
  KV_ADD_PROPERTY(SegmentsPerEdge, "Segments per Edge", "Definition", Obj::Prop_None,
                  "Define the minimum number of mesh segments on the edge");
  KV_ADD_PROPERTY(SegmentsPerRadius, "Segments per Radius", "Definition", Obj::Prop_None,
                  "Define the minimum number of mesh segments on the radius");
  Suppressed.setStatus(Obj::Property::Hidden, true);
  updatePropertyVisibility();
}

MdMeshSettings::~MdMeshSettings() = default;

// Growth rate and segment counts are shown for "User Defined" (5) and hidden for the preset
// levels. Their values stay as they are while hidden.
void MdMeshSettings::updatePropertyVisibility() {
  const bool user = MeshDensity.get_value() == 5;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&GrowthRate, &SegmentsPerEdge, &SegmentsPerRadius})
    p->setStatus(Obj::Property::Hidden, !user);
}

int MdMeshSettings::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

Obj::ProjectObjectExecReturn* MdMeshSettings::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// The mesh is cleared through a hook that takes the parent. Without a parent, or with no hook
// installed, the object is just marked dirty.
void MdMeshSettings::touch_mesh() {
  setDirty(true);
  if (Obj::ProjectObject* group = getParent())
    if (MdKeyObjectHooks::instance().clearGeneratedMesh) MdKeyObjectHooks::instance().clearGeneratedMesh(*group);
}

// Goes further than touch_mesh: the mesh groups of the project are marked obsolete too, provided
// the settings belong to a project.
void MdMeshSettings::discardMesh() {
  touch_mesh();
  if (Obj::Project* project = get_project()) {
    setDirty(true);
    project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
  }
}

// Has to run before the new value is in place, since on_changed restores from mSegmentsBefore. One
// field serves both counts because it is overwritten at the start of each change of either.
void MdMeshSettings::on_change_before(const Obj::Property* property) {
  if (property == &SegmentsPerEdge) mSegmentsBefore = SegmentsPerEdge.get_value();
  if (property == &SegmentsPerRadius) mSegmentsBefore = SegmentsPerRadius.get_value();
  Obj::ProjectObject::on_change_before(property);
}

void MdMeshSettings::on_changed(const Obj::Property* property) {
  if (property == &SegmentsPerEdge || property == &SegmentsPerRadius) {
    auto* count = property == &SegmentsPerEdge ? &SegmentsPerEdge : &SegmentsPerRadius;
    const double value = count->get_value();
    // Written as a negated range test so that NaN, which fails both comparisons, is refused as
    // well. Both bounds, 0 and 1000, are accepted.
    if (!(value >= floatPositive.LowerBound && value <= floatPositive.UpperBound)) {
      // Put back without an event, so the restoration is not handled as another edit. Typing 1500
      // over a count of 2 leaves 2, and the early return keeps the mesh.
      count->set_value_no_event(mSegmentsBefore);
      Viraz::MsgConsoleSingleton::Instance().Error(
          "Error: the segments per edge and per radius are numbers between 0 and 1000.\n");
      return;
    }
  }
  if (property == &MeshDensity) {
    // Visibility is updated before the host reloads the properties, so that the reload finds the
    // new hidden flags.
    updatePropertyVisibility();
    Geom::HostServices::instance().reloadProperties(*this);
    discardMesh();
  } else if (property == &Quadratic || property == &Optimize) {
    if (Obj::ProjectObject* group = getParent()) group->refreshProperties(false);
    discardMesh();
  } else if (property == &MaximumSize || property == &GrowthRate || property == &SegmentsPerEdge ||
             property == &SegmentsPerRadius || property == &Suppressed) {
    discardMesh();
  }
  Obj::ProjectObject::on_changed(property);
}

// The maximum size is the one control with a length unit; the others are flags, a choice or plain
// numbers.
void MdMeshSettings::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { MaximumSize.onUnitsChanged(units); }

// An object of another class passes on just what the base class copies; the mesh controls here
// then keep their values.
void MdMeshSettings::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* s = dynamic_cast<const MdMeshSettings*>(&other)) {
    MaximumSize = s->MaximumSize;
    Quadratic = s->Quadratic;
    Optimize = s->Optimize;
    MeshDensity = s->MeshDensity;
    GrowthRate = s->GrowthRate;
    SegmentsPerEdge = s->SegmentsPerEdge;
    SegmentsPerRadius = s->SegmentsPerRadius;
  }
  Obj::ProjectObject::deepCopy(other);
}

void MdMeshSettings::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
  value["max_size"] = MaximumSize.get_value();
  value["quadratic"] = Quadratic.get_value();
  // A negative index is written as 0, because the cast to unsigned would turn -1 into 4294967295.
  value["mesh_density"] = static_cast<Json::UInt>(MeshDensity.get_value() < 0 ? 0 : MeshDensity.get_value());
  value["growth_rate"] = GrowthRate.get_value();
  value["seg_per_edge"] = SegmentsPerEdge.get_value();
  value["seg_per_radius"] = SegmentsPerRadius.get_value();
  value["optimize"] = Optimize.get_value();
}

void MdMeshSettings::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = Obj::persist::childPath(path, "Obj", getObjectId());
  {
    Hdf5ErrorHandlerResource quiet;
    // The group has to exist before openGroup is called on it below.
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
  }
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto put = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write MdMeshSettings::") + name + ".");
    };
    // Flags are stored as a char of 1 or 0.
    auto flag = [](bool on) { return static_cast<char>(on ? 1 : 0); };
    put("ClassType", std::string(getTypeId().get_name()));
    put("MaximumSize", MaximumSize.get_value());
    put("Quadratic", flag(Quadratic.get_value()));
    put("Optimize", flag(Optimize.get_value()));
    put("MeshDensity", MeshDensity.get_value());
    put("GrowthRate", GrowthRate.get_value());
    put("SegmentsPerEdge", SegmentsPerEdge.get_value());
    put("SegmentsPerRadius", SegmentsPerRadius.get_value());
  }
  // The base class gets this object's own path, not the parent's, so its values land with the ones
  // above. The group opened here has gone out of scope by then.
  Obj::ProjectObject::save(writer, own);
}

void MdMeshSettings::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  // A missing value keeps what the property holds; so does one of another type or one that is no
  // finite number, which the mesher would not take, with a warning.
  auto number = [&](const char* name, auto& property) { Fem::resumeNumber(group, name, property, Label.get_value()); };
  number("MaximumSize", MaximumSize);
  Importer::resumeAttribute(group, "Quadratic", Quadratic, false);
  Importer::resumeAttribute(group, "Optimize", Optimize, false);
  long density = 0;
  // A density that is missing, unreadable or outside the six levels leaves the present one: a
  // stored 7 is ignored.
  if (stored::integer(group, "MeshDensity", density) && density >= 0 && density <= 5)
    MeshDensity.set_value_no_event(density);
  number("GrowthRate", GrowthRate);
  // The mesher takes the segment counts as whole numbers: a damaged file's value outside the
  // range the properties take (a 1e12 or a -1) keeps the default instead of wrapping around.
  for (auto [name, property] : {std::pair<const char*, Obj::PropertyDecimalRange*>{"SegmentsPerEdge", &SegmentsPerEdge},
                                {"SegmentsPerRadius", &SegmentsPerRadius}}) {
    // Declared inside the loop, so the number read for one count cannot carry over to the other.
    double value = 0.0;
    if (stored::number(group, name, value) && value >= floatPositive.LowerBound && value <= floatPositive.UpperBound)
      property->set_value_no_event(value);
  }
}

}  // namespace Md
