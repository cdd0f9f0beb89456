#include "FemConditionBase.h"

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Geom/HostServices.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemConditionBase, Obj::ProjectObject)

namespace Fem {

const char* FemConditionBase::ScopingMethodEnums[] = {"Geometry Selection", "Named Selection", nullptr};

FemConditionBase::FemConditionBase() {
  for (Obj::Property* p : std::initializer_list<Obj::Property*>{&ScopingMethod, &Geometry, &Nodes, &Points, &Normals,
                                                               &NormalDirection, &Scale})
    p->set_container(this);
  ScopingMethod.set_enums(ScopingMethodEnums);
  Geometry.setSelectionType(static_cast<Obj::SelectionTopoType>(7));
  Scale.set_value_no_event(1);
  KV_ADD_PROPERTY(ScopingMethod, "Scoping Method", "Scoping", Obj::Prop_None, "Select a scoping method");
  KV_ADD_PROPERTY(Geometry, "Geometry", "Scoping", Obj::Prop_None, "Select entities for body condition");
  KV_ADD_PROPERTY(Nodes, "Nodes", "Scoping", Obj::Prop_ReadOnly, "Number of nodes from the selection");
  KV_ADD_PROPERTY(Points, "Points", "Definition", Obj::PropertyType(9), "Points for drawn symbols");
  KV_ADD_PROPERTY(Normals, "Normals", "Definition", Obj::PropertyType(9), "Normals where symbols are drawn");
  KV_ADD_PROPERTY(NormalDirection, "Normal Direction", "Definition", Obj::PropertyType(9),
                  "Normal direction pointing outside of solid");
  KV_ADD_PROPERTY(Scale, "Scale", "Definition", Obj::Prop_Hidden, "Scale used for drawing constraints");
  NormalDirection.setStatus(Obj::Property::Hidden, true);
  updateScopingVisibility();
}

FemConditionBase::~FemConditionBase() = default;

int FemConditionBase::getScopingMethod() const {
  switch (ScopingMethod.get_value()) {
    case 0: return 1;
    case 1: return 3;
    default: return 0;
  }
}

void FemConditionBase::updateScopingVisibility() {
  Geometry.setStatus(Obj::Property::Hidden, ScopingMethod.get_value() != 0);
  Nodes.setStatus(Obj::Property::Hidden, !(mConditionType == 11 || mConditionType == 27));
}

int FemConditionBase::check_input() {
  const Interface::eKVObjectState state =
      getScopingMethod() == 1 && Geometry.hasValue() ? Interface::Valid : Interface::Undefined;
  setObjectState(state);
  return state;
}

void FemConditionBase::on_changed(const Obj::Property* property) {
  if (property == &ScopingMethod) {
    updateScopingVisibility();
    Geom::HostServices::instance().reloadProperties(*this);
  } else if (property == &Geometry) {
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  }
  Obj::ProjectObject::on_changed(property);
}

void FemConditionBase::ExecuteAfterResume() {
  if (mProject) Geometry.relinkObjectsNoEvent(mProject);
}

std::string FemConditionBase::getScopingType() const {
  if (Geometry.names.empty()) return "Unknown";
  return Geometry.names.front().substr(0, 4);
}

void FemConditionBase::getScopedShapeEntities(std::map<unsigned int, std::vector<std::string>>& entities,
                                              bool /*renameBoxEntities*/) const {
  entities.clear();
  if (getScopingMethod() != 1) return;
  for (std::size_t i = 0; i < Geometry.objects.size() && i < Geometry.names.size(); ++i) {
    const Obj::ProjectObject* object = Geometry.objects[i];
    if (!object || object->isSuppressed()) continue;
    entities[object->getObjectId()].push_back(Geometry.names[i]);
  }
}

void FemConditionBase::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* c = dynamic_cast<const FemConditionBase*>(&other)) {
    mConditionType = c->mConditionType;
    ScopingMethod = c->ScopingMethod;
    Geometry = c->Geometry;
    Nodes = c->Nodes;
    Points = c->Points;
    Normals = c->Normals;
    NormalDirection = c->NormalDirection;
    Scale = c->Scale;
    updateScopingVisibility();
  }
  Obj::ProjectObject::deepCopy(other);
}

void FemConditionBase::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = getTypeId().get_name();
  value["label"] = Label.get_value();
}

void FemConditionBase::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemConditionBase");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "ScopingMethod", ScopingMethod.get_value(),
                                        "Unable to write FemConditionBase::ScopingMethod.");
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    Geometry.get_valueIdsAndNames(ids, names);
    if (!ids.empty()) {
      Obj::persist::writeAttributeOrThrow(*group, "GeometryObjects", ids,
                                          "Unable to write FemConditionBase::GeometryObjects.");
      Obj::persist::writeAttributeOrThrow(*group, "GeometryEntities", names,
                                          "Unable to write FemConditionBase::GeometryEntities.");
    }
  }
  Obj::ProjectObject::save(writer, own);
}

void FemConditionBase::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  using Importer = Obj::ApplicationDPImporter;
  Importer::resumeAttribute(group, "ScopingMethod", ScopingMethod, false);
  if (getScopingMethod() == 1) {
    std::vector<unsigned int> ids;
    std::vector<std::string> names;
    Importer::resumeAttribute(group, "GeometryObjects", ids);
    if (!ids.empty()) {
      Importer::resumeAttribute(group, "GeometryEntities", names);
      if (names.size() == ids.size()) Geometry.set_values_no_event(mProject, ids, names);
    }
  }
  Obj::ProjectObject::resume(reader, path);
  updateScopingVisibility();
}

}  // namespace Fem
