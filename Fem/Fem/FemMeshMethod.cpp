/*
 * Records which meshing method the user wants and keeps an automatic label in step with it. A new
 * method passes through on_changed, which compares it with the remembered one and renames the
 * object only on a real change. Copying and resuming therefore bring the remembered method up to
 * date as well. The method's index links the enum list, the label table, the JSON output and the
 * stored attribute.
 */
#include "FemMeshMethod.h"

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemMeshMethod, Fem::FemConditionBase)

namespace Fem {

const char* FemMeshMethod::MethodEnums[] = {"Automatic",  "Tetrahedrons", "Hex Dominant",         "Sweep",
                                            "Multi-Zone", "Cartesian",    "Layered Tetrahedrons", nullptr};

// The numbers are positions in MethodEnums. Index 0 and any unknown index give the automatic
// label, so the result is never null.
const char* FemMeshMethod::labelOfMethod(long method) {
  switch (method) {
    case 1: return "Tetrahedrons Method";
    case 2: return "Hex Dominant Method";
    case 3: return "Sweep Method";
    case 4: return "MultiZone Method";
    case 5: return "Body Fitted Cartesian";
    case 6: return "Layered Tetrahedrons";
    default: return "Automatic Method";
  }
}

// Tries the label of each index from 0 to 6; a method added to the list needs this bound raised,
// or its labels would count as the user's own.
bool FemMeshMethod::isMethodLabel(const std::string& label) {
  for (long method = 0; method <= 6; ++method)
    if (isLabelOf(label, labelOfMethod(method))) return true;
  return false;
}

FemMeshMethod::FemMeshMethod() {
  mVersion = 1;
  mConditionType = 501;
  Method.set_container(this);
  Method.set_enums(MethodEnums);
  KV_ADD_PROPERTY(Method, "Method", "Definition", Obj::Prop_None, "Method of meshing");
  Nodes.setStatus(Obj::Property::Hidden, true);
  setObjectState(Interface::Undefined);
}

FemMeshMethod::~FemMeshMethod() = default;

void FemMeshMethod::on_changed(const Obj::Property* property) {
  if (property == &Method) {
    const bool changed = Method.get_value() != mMethodBefore;
    // Remembered even when no new label follows, so the next change is measured against the
    // current method.
    mMethodBefore = Method.get_value();
    // Going from 0 to 3 on an automatically named object asks the project for a unique name based
    // on "Sweep Method". A name given by the user is kept.
    if (changed && isAutoLabel() && mProject)
      Label.set_value(mProject->get_unique_object_name(labelOfMethod(Method.get_value())).c_str());
  } else if (property == &Suppressed) {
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

Obj::ProjectObjectExecReturn* FemMeshMethod::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemMeshMethod::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* m = dynamic_cast<const FemMeshMethod*>(&other)) {
    Method = m->Method;
    // Without this, setting the copied method again would look like a change and could rename the
    // object.
    mMethodBefore = Method.get_value();
  }
  FemConditionBase::deepCopy(other);
}

void FemMeshMethod::save_jsonDB(Json::Value& value) {
  FemConditionBase::save_jsonDB(value);
  // The output is unsigned, so a negative index is written as 0 instead of wrapping to a huge
  // number.
  value["method"] = static_cast<Json::UInt>(Method.get_value() < 0 ? 0 : Method.get_value());
}

void FemMeshMethod::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemMeshMethod");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "Method", Method.get_value(), "Unable to write FemMeshMethod::Method.");
  }
  FemConditionBase::save(writer, own);
}

void FemMeshMethod::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  resumeChoice(group, "Method", Method, Label.get_value());
  // The resumed method becomes the starting point for detecting later changes.
  mMethodBefore = Method.get_value();
  // The file keeps the label but not whether the user gave it: a label that no method would
  // give is the user's own, and a later change of method must not replace it.
  if (!isMethodLabel(Label.get_value())) mAutoLabel = false;
  FemConditionBase::resume(reader, path);
}

}  // namespace Fem
