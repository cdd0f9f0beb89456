/*
 * Holds one refinement ratio for the parts in scope and guards it before meshing. An edit of the
 * ratio marks existing meshes obsolete, while execute runs the check that puts the object in error
 * for an unusable ratio. The ratio is stored in the object's own group, ahead of the base class's
 * data.
 */
#include "FemMeshRefinement.h"

#include <cmath>

#include "ApplicationDPImporter.h"
#include "Console.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::FemMeshRefinement, Fem::FemConditionBase)

namespace Fem {

FemMeshRefinement::FemMeshRefinement() {
  mVersion = 1;
  mConditionType = 504;
  Refinement.set_container(this);
  Refinement.set_value_no_event(1.0);
  KV_ADD_PROPERTY(Refinement, "Refinement", "Definition", Obj::Prop_None, "Refinement ratio of the mesh");
  Nodes.setStatus(Obj::Property::Hidden, true);
}

FemMeshRefinement::~FemMeshRefinement() = default;

void FemMeshRefinement::on_changed(const Obj::Property* property) {
  // The base class reacts first, so the obsolete mark set below comes after its handling and is
  // not replaced by it.
  FemConditionBase::on_changed(property);
  // The ratio goes into the mesher's input of every part in scope: a mesh made with the old one
  // is out of date, as after a suppression.
  if (property == &Refinement || property == &Suppressed)
    if (Obj::Project* project = get_project()) {
      setDirty(true);
      project->setSpecificObjectState(Obj::MeshGroupType, Interface::Obsolete);
    }
}

int FemMeshRefinement::check_input() {
  const double ratio = Refinement.get_value();
  // Rejects 0, -1, NaN and infinity; 0.5 and 1 pass on to the base check. The finite test is
  // needed for infinity, which is above 0.
  if (!(std::isfinite(ratio) && ratio > 0)) {
    setObjectState(Interface::Error);
    // Returns before the base check, which could otherwise set a different state over the error.
    return Interface::Error;
  }
  return FemConditionBase::check_input();
}

Obj::ProjectObjectExecReturn* FemMeshRefinement::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemMeshRefinement::updateAfterMesh() {
  Viraz::MsgConsoleSingleton::Instance().Log("Loading the generated meshes...\n");
}

void FemMeshRefinement::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // A source of another type leaves the ratio as it is; the base part is copied either way.
  if (const auto* r = dynamic_cast<const FemMeshRefinement*>(&other)) Refinement = r->Refinement;
  FemConditionBase::deepCopy(other);
}

void FemMeshRefinement::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemMeshRefinement");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    Obj::persist::writeAttributeOrThrow(*group, "Refinement", Refinement.get_value(),
                                        "Unable to write FemMeshRefinement::Refinement.");
  }
  FemConditionBase::save(writer, own);
}

void FemMeshRefinement::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!mProject || !group) return;
  // Attributes are read only after the project and the group are known to exist; otherwise the
  // ratio stays at its current value.
  resumeNumber(group, "Refinement", Refinement, Label.get_value());
  FemConditionBase::resume(reader, path);
}

}  // namespace Fem
