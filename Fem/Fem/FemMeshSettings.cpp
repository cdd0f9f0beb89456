/*
 * Holds the mesh-wide settings that sit under a mesh group: element size, density level, element
 * order and optimization. An edit goes through on_changed, which clears the mesh of the parent
 * group and marks the project's mesh groups obsolete, so that results made with old settings do
 * not linger. The density level also controls the panel, since the three detailed values are
 * visible only for the user-defined level. Every route that replaces the level, whether an edit, a
 * copy or a resume, has to update that visibility.
 */
#include "FemMeshSettings.h"

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Fem/FemMeshGroup.h"
#include "Geom/HostServices.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemMeshSettings, Obj::ProjectObject)

namespace Fem {

// The index is what gets stored and exported. Position 5, User Defined, is tested by number in
// updatePropertyVisibility, so a level inserted before it would break that test.
const char* FemMeshSettings::FinenessEnums[] = {"Very Coarse", "Coarse", "Regular", "Fine", "Very Fine", "User Defined",
                                                nullptr};
// One set of limits serves three properties. They are handed its address, so it has to be a static
// that outlives each settings object.
const Obj::PropertyDecimalRange::Constraints FemMeshSettings::floatPositive = {0.0, 1000.0, 0.1};

FemMeshSettings::FemMeshSettings() {
  mVersion = 1;
  mObjectState = Interface::Valid;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&MaximumSize, &Quadratic, &Optimize, &MeshDensity,
                                                               &GrowthRate, &SegmentsPerEdge, &SegmentsPerRadius})
    p->set_container(this);
  MaximumSize.set_value_no_event(1.0);
  Quadratic.set_value_no_event(false);
  Optimize.set_value_no_event(true);
  MeshDensity.set_enums(FinenessEnums);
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
  // The default level is 2, so the three detailed values start out hidden.
  updatePropertyVisibility();
}

FemMeshSettings::~FemMeshSettings() = default;

// Gives null when there is no parent or the parent is not a mesh group; callers test for that.
FemMeshGroup* FemMeshSettings::getMeshGroup() const { return dynamic_cast<FemMeshGroup*>(getParent()); }

// Hiding does not reset the values: a growth rate entered under User Defined is still there, and
// still saved, after switching to Fine.
void FemMeshSettings::updatePropertyVisibility() {
  const bool user = MeshDensity.get_value() == 5;
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&GrowthRate, &SegmentsPerEdge, &SegmentsPerRadius})
    p->setStatus(Obj::Property::Hidden, !user);
}

// There is no failing case here: the state is set back to valid on each call, whatever the values
// are.
int FemMeshSettings::check_input() {
  setObjectState(Interface::Valid);
  return Interface::Valid;
}

Obj::ProjectObjectExecReturn* FemMeshSettings::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// Discards the generated mesh without any property having changed. Without a parent group only the
// dirty flag is set.
void FemMeshSettings::touch_mesh() {
  setDirty(true);
  if (FemMeshGroup* group = getMeshGroup()) group->clearGeneratedMesh();
}

void FemMeshSettings::on_changed(const Obj::Property* property) {
  bool meshRelevant = false;
  if (property == &MeshDensity) {
    updatePropertyVisibility();
    // The hidden flags are set just above, so that the reload picks up the new selection of
    // properties.
    Geom::HostServices::instance().reloadProperties(*this);
    meshRelevant = true;
  } else if (property == &Quadratic || property == &Optimize) {
    // The group refreshes its own properties for these two flags, and does so before its mesh is
    // cleared below.
    if (FemMeshGroup* group = getMeshGroup()) group->refreshProperties(false);
    meshRelevant = true;
  } else if (property == &MaximumSize || property == &GrowthRate || property == &SegmentsPerEdge ||
             property == &SegmentsPerRadius || property == &Suppressed) {
    meshRelevant = true;
  }
  // The parent group and the project are looked up separately, as either can be absent. The dirty
  // flag is set in any case, and all of this happens before the base class hears of the change.
  if (meshRelevant) {
    setDirty(true);
    if (FemMeshGroup* group = getMeshGroup()) group->clearGeneratedMesh();
    if (Obj::Project* project = get_project()) project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
  }
  Obj::ProjectObject::on_changed(property);
}

// The size is the only length here; the other numbers carry no unit.
void FemMeshSettings::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { MaximumSize.onUnitsChanged(units); }

void FemMeshSettings::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* s = dynamic_cast<const FemMeshSettings*>(&other)) {
    MaximumSize = s->MaximumSize;
    Quadratic = s->Quadratic;
    Optimize = s->Optimize;
    MeshDensity = s->MeshDensity;
    GrowthRate = s->GrowthRate;
    SegmentsPerEdge = s->SegmentsPerEdge;
    SegmentsPerRadius = s->SegmentsPerRadius;
    // The copied density level may switch the detailed values between hidden and shown.
    updatePropertyVisibility();
  }
  Obj::ProjectObject::deepCopy(other);
}

// Writes the identity fields itself, as the base class's version is not called. The detailed
// values are written for every density level, not only for User Defined.
void FemMeshSettings::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
  value["max_size"] = MaximumSize.get_value();
  value["quadratic"] = Quadratic.get_value();
  // A negative index becomes 0, because the cast to unsigned would turn -1 into a very large
  // level.
  value["mesh_density"] = static_cast<Json::UInt>(MeshDensity.get_value() < 0 ? 0 : MeshDensity.get_value());
  value["growth_rate"] = GrowthRate.get_value();
  value["seg_per_edge"] = SegmentsPerEdge.get_value();
  value["seg_per_radius"] = SegmentsPerRadius.get_value();
  value["optimize"] = Optimize.get_value();
}

void FemMeshSettings::save(Hdf5FileWriter& writer, const std::string& path) {
  // The group made here also receives the base class's data, once the block below has released its
  // handle.
  const std::string own = prepare_own_group(writer, path, "FemMeshSettings");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    auto put = [&](const char* name, const auto& value) {
      Obj::persist::writeAttributeOrThrow(*group, name, value, std::string("Unable to write FemMeshSettings::") + name + ".");
    };
    // Booleans are stored as a char of 1 or 0.
    auto flag = [](bool on) { return static_cast<char>(on ? 1 : 0); };
    put("MaximumSize", MaximumSize.get_value());
    put("Quadratic", flag(Quadratic.get_value()));
    put("Optimize", flag(Optimize.get_value()));
    put("MeshDensity", MeshDensity.get_value());
    put("GrowthRate", GrowthRate.get_value());
    put("SegmentsPerEdge", SegmentsPerEdge.get_value());
    put("SegmentsPerRadius", SegmentsPerRadius.get_value());
  }
  Obj::ProjectObject::save(writer, own);
}

// Needs only the stored group and, unlike the mesh controls, does not ask for a project first.
// Without a group the current values stay.
void FemMeshSettings::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  using Importer = Obj::ApplicationDPImporter;
  resumeNumber(group, "MaximumSize", MaximumSize, Label.get_value());
  Importer::resumeAttribute(group, "Quadratic", Quadratic, false);
  Importer::resumeAttribute(group, "Optimize", Optimize, false);
  resumeChoice(group, "MeshDensity", MeshDensity, Label.get_value());
  resumeNumber(group, "GrowthRate", GrowthRate, Label.get_value());
  resumeNumber(group, "SegmentsPerEdge", SegmentsPerEdge, Label.get_value());
  resumeNumber(group, "SegmentsPerRadius", SegmentsPerRadius, Label.get_value());
  // Has to follow the reading of the density level: a file with level 5 must show the detailed
  // values that the constructor hid.
  updatePropertyVisibility();
  Obj::ProjectObject::resume(reader, path);
}

}  // namespace Fem
