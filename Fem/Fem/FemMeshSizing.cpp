/*
 * Carries one element-size limit for a selection of geometry and keeps the project's mesh state in
 * step with it. Edits arrive through on_changed, which renames the object after its selection or
 * marks the mesh group obsolete; nothing here generates a mesh. check_input judges the size before
 * the scoping, and both execute and updateProperties go through it. getSizingOptions hands out the
 * id and size as stored, without a check of its own.
 */
#include "FemMeshSizing.h"

#include <cmath>

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/FemMeshGroup.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "MeshSettingSizing.h"
#include "PersistenceHelpers.h"
#include "Project.h"
#include "TopologyFeature.h"

KV_PROPERTY_SOURCE(Fem::FemMeshSizing, Fem::FemConditionBase)

namespace Fem {

FemMeshSizing::FemMeshSizing() {
  mVersion = 1;
  mConditionType = 505;
  MaximumSize.set_container(this);
  MaximumSize.set_value_no_event(1.0);
  KV_ADD_PROPERTY(MaximumSize, "Maximum Size", "Definition", Obj::Prop_None, "Maximum size of elements");
  Nodes.setStatus(Obj::Property::Hidden, true);
  setObjectState(Interface::Undefined);
}

FemMeshSizing::~FemMeshSizing() = default;

// The match is exact and case-sensitive. resume walks the same four types, so a type added here
// must be added there too, or its generated label would be taken for the user's own after loading.
const char* FemMeshSizing::labelOfScoping(const std::string& type) {
  return type == "Body"   ? "Body Sizing"
         : type == "Face" ? "Face Sizing"
         : type == "Edge" ? "Edge Sizing"
         : type == "Vert" ? "Vertex Sizing"
                          : nullptr;
}

void FemMeshSizing::on_changed(const Obj::Property* property) {
  if (property == &Geometry) {
    // Clearing the selection leaves the label as it is, since an empty Geometry fails this test.
    if (isAutoLabel() && Geometry.hasValue() && mProject) {
      const char* base = labelOfScoping(getScopingType());
      // A selection of the kind it has already (the same entity again, another face) keeps the
      // name that callers hold.
      if (base && !isLabelOf(Label.get_value(), base))
        Label.set_value(mProject->get_unique_object_name(base).c_str());
    }
  } else if (property == &MaximumSize || property == &Suppressed) {
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
  }
  FemConditionBase::on_changed(property);
  // The project's own handling of a suppression re-checks its objects; the mesh is out of date
  // after it.
  if (property == &Suppressed)
    if (Obj::Project* project = get_project()) project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
}

int FemMeshSizing::check_input() {
  const double size = MaximumSize.get_value();
  // Testing for the good case and negating it also catches NaN: 0, -2, NaN and infinity all end in
  // Error, while 0.5 goes on to the scoping's check.
  if (!(std::isfinite(size) && size > 0)) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  return FemConditionBase::check_input();
}

Obj::ProjectObjectExecReturn* FemMeshSizing::execute() {
  // A bad size shows only in the object state; the return value is the same either way.
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemMeshSizing::getSizingOptions(kvMsh::MeshSettingSizing& sizing) const {
  sizing.objId = getObjectId();
  sizing.sizeMax = MaximumSize.get_value();
}

void FemMeshSizing::getScopedPartIds(std::vector<unsigned int>& ids) const {
  ids.clear();
  // Method 1 stands for index 0 of the ScopingMethod property (see getScopingMethod). With the
  // other method the list stays empty, which updateProperties reports as no scoped geometries.
  if (getScopingMethod() != 1) return;
  for (const Obj::ProjectObject* object : Geometry.objects)
    if (object) ids.push_back(object->getObjectId());
}

bool FemMeshSizing::isPartMeshed(unsigned int partId) const {
  // An unknown id, or an object that is no TopologyFeature, counts as not meshed.
  const auto* part = mProject ? dynamic_cast<const Obj::TopologyFeature*>(mProject->get_object(partId)) : nullptr;
  return part && part->isMeshed;
}

void FemMeshSizing::updateProperties() {
  auto* group = dynamic_cast<FemMeshGroup*>(getParent());
  if (!group) return;
  std::vector<unsigned int> ids;
  getScopedPartIds(ids);
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  if (ids.empty()) {
    console.Warning("No scoped geometries.\n");
    return;
  }
  std::vector<unsigned int> nodes, volumes, faces, lines, particles;
  group->getMeshStatistics(ids, nodes, volumes, faces, lines, particles);
  // Nodes alone decide whether a mesh exists; the other four lists are filled but not consulted.
  if (nodes.empty()) {
    console.Warning("No valid mesh generated.\n");
  } else {
    console.Log("Load mesh successfully.\n");
    check_input();
  }
}

void FemMeshSizing::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { MaximumSize.onUnitsChanged(units); }

void FemMeshSizing::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // An object of another type still reaches the base copy, and the size here then stays unchanged.
  if (const auto* s = dynamic_cast<const FemMeshSizing*>(&other)) MaximumSize = s->MaximumSize;
  FemConditionBase::deepCopy(other);
}

void FemMeshSizing::save_jsonDB(Json::Value& value) {
  FemConditionBase::save_jsonDB(value);
  value["max_size"] = MaximumSize.get_value();
}

void FemMeshSizing::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemMeshSizing");
  {
    // The inner scope ends the group handle's life before the base class writes under the same
    // path.
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "MaximumSize", MaximumSize.get_value(),
                                        "Unable to write FemMeshSizing::MaximumSize.");
  }
  FemConditionBase::save(writer, own);
}

void FemMeshSizing::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  // Leaving here also skips the base class, so the object keeps its present size and scoping.
  if (!mProject || !group) return;
  resumeNumber(group, "MaximumSize", MaximumSize, Label.get_value());
  // The file keeps the label but not whether the user gave it: a label that no selection would
  // give is the user's own, and a later selection must not replace it.
  bool own = true;
  for (const char* type : {"Body", "Face", "Edge", "Vert"})
    if (isLabelOf(Label.get_value(), labelOfScoping(type))) own = false;
  // The flag is only ever cleared here: a label matching one of the four names, such as "Face
  // Sizing", leaves it as it was, so a later selection may still rename the object.
  if (own) mAutoLabel = false;
  FemConditionBase::resume(reader, path);
}

}  // namespace Fem
