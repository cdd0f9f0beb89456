#include "MaterialObject.h"

#include <json/json.h>

#include "ApplicationDPImporter.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MyMaterialProperty.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Fem::MaterialObject, Obj::ProjectObject)

namespace Fem {

MaterialObject::MaterialObject() {
  mVersion = 2;
  mMaterial = new kvMat::MyMaterial(getObjectId(), QString::fromUtf8(Label.get_value()));
  mObjectState = Interface::Undefined;
  connectMaterial();
}

MaterialObject::~MaterialObject() {
  mStateConnection.disconnect();
  delete mMaterial;
}

void MaterialObject::connectMaterial() {
  mStateConnection = mMaterial->_sigObjectState.connect(
      [this](Interface::eKVObjectState state) { slotUpdateMaterialState(state); });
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
