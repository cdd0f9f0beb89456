/*
 * Ties one material of the material hub to the project object that owns it. Label and id edits
 * flow from the object to the material, while two signal connections bring the material's state
 * and its changes back. A change marks this object modified and turns the solutions of other
 * projects whose active parts take the material obsolete. Swapping the held material means
 * deleting the old one, adopting the new one and connecting again, in that order. Save and resume
 * leave the material's properties to the library's own file.
 */
#include "MaterialObject.h"

#include <json/json.h>

#include <algorithm>
#include <vector>

#include "Application.h"
#include "ApplicationDPImporter.h"
#include "Geom/ShapeFeature.h"
#include "MaterialHub.h"
#include "Mesh/MeshFeature.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"
#include "PersistenceHelpers.h"
#include "Project.h"

KV_PROPERTY_SOURCE(Fem::MaterialObject, Obj::ProjectObject)

namespace Fem {

MaterialObject::MaterialObject() {
  mVersion = 2;
  mMaterial = new kvMat::MyMaterial(getObjectId(), QString::fromUtf8(Label.get_value()));
  mObjectState = Interface::Undefined;
  // The signals belong to the material, so it must exist before this call.
  connectMaterial();
}

MaterialObject::~MaterialObject() {
  // Both slots capture this object, so they are cut before the material goes: no signal can then
  // reach an object in destruction.
  mStateConnection.disconnect();
  mChangeConnection.disconnect();
  delete mMaterial;
}

void MaterialObject::connectMaterial() {
  // Assigning to a scoped connection ends the one it held, so calling this again after a swap
  // leaves one slot per signal.
  mStateConnection = mMaterial->_sigObjectState.connect(
      [this](Interface::eKVObjectState state) { slotUpdateMaterialState(state); });
  mChangeConnection = mMaterial->_sigChanged.connect([this] { markTakersObsolete(); });
}

namespace {

/// Whether the object is an active part (not suppressed, not an operand of another) whose
/// material, or one of whose layers' materials, is the material object of the id.
bool takesMaterial(const Obj::ProjectObject& object, unsigned int id) {
  if (object.isSuppressed() || object.IsChild.get_value()) return false;
  if (const auto* shape = dynamic_cast<const Geom::ShapeFeature*>(&object)) {
    if (shape->Material.get_valueId() == id) return true;
    std::vector<int> layers;
    // Layer ids are signed in the table, hence the cast. A part of material 4 with layers 4 and 7
    // also takes material 7.
    return shape->getTableMaterialIDs(layers) &&
           std::find(layers.begin(), layers.end(), static_cast<int>(id)) != layers.end();
  }
  const auto* surface = dynamic_cast<const Mesh::MeshFeature*>(&object);
  return surface && surface->Material.get_valueId() == id;
}

}  // namespace

void MaterialObject::markTakersObsolete() {
  // The case hands the material to the solver of every project whose parts take it: their
  // results no longer belong to the model.
  Obj::Project* library = get_project();
  if (!library) return;
  // Set before the application is looked up, so the edit is recorded even when there is no
  // application to list other projects.
  setDirty(true);
  if (!Obj::Application::_pcSingleton) return;
  const unsigned int id = getObjectId();
  for (Obj::Project* project : Obj::Application::_pcSingleton->get_projects()) {
    if (!project || project == library) continue;
    const std::vector<Obj::ProjectObject*> objects = project->get_objects();
    if (std::any_of(objects.begin(), objects.end(),
                    [id](const Obj::ProjectObject* object) { return object && takesMaterial(*object, id); }))
      project->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
  }
}

void MaterialObject::initMyMaterial(kvMat::MaterialType type) {
  if (!kvMat::MaterialHub::_pcSingleton) return;
  kvMat::MyMaterial* library = kvMat::MaterialHub::_pcSingleton->CreateMaterial(type);
  if (!library) return;
  *mMaterial = *library;
  library->Free();
  check_input();
}

void MaterialObject::setMyMaterial(kvMat::MyMaterial* material) {
  // Without the second test, passing the held material would delete it and then keep a dangling
  // pointer to it.
  if (!material || material == mMaterial) return;
  mStateConnection.disconnect();
  delete mMaterial;
  material->setId(getObjectId());
  mMaterial = material;
  connectMaterial();
  check_input();
}

int MaterialObject::check_input() {
  if (isSuppressed()) return Interface::Suppressed;
  return mMaterial->checkInputs();
}

kvGph::EditorCoreData* MaterialObject::getCoreTableData(unsigned int type, const char* name) {
  if (type == 0) return nullptr;
  kvMat::MyMaterialProperty* property = mMaterial->getMatProperty(static_cast<kvMat::MatPropertyType>(type));
  return property ? property->getCoreTableData(name) : nullptr;
}

void MaterialObject::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // Copies the contents, not the pointer: both objects go on owning a material of their own, which
  // their destructors delete.
  if (const auto* source = dynamic_cast<const MaterialObject*>(&other)) *mMaterial = *source->mMaterial;
  Obj::ProjectObject::deepCopy(other);
}

void MaterialObject::on_changed(const Obj::Property* property) {
  if (property == &Label) mMaterial->setName(QString::fromUtf8(Label.get_value()));
  if (property == &ID) mMaterial->setId(getObjectId());
  Obj::ProjectObject::on_changed(property);
}

void MaterialObject::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "MaterialObject");
  Obj::ProjectObject::save(writer, own);
}

void MaterialObject::resume(Hdf5FileReader& reader, const std::string& path) {
  // The header was read when the object was created; the properties come from the material
  // file, which the library reads after its objects.
  mMaterial->setId(getObjectId());
  mMaterial->setName(QString::fromUtf8(Label.get_value()));
  (void)reader;
  (void)path;
}

void MaterialObject::save_jsonDB(Json::Value& value) {
  value["obj_id"] = getObjectId();
  value["class"] = "Fem::MaterialObject";
  value["label"] = Label.get_value();
}

}  // namespace Fem
