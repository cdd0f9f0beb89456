/*
 * Maps a property kind to the function that makes it; the table is filled from the registered
 * families on the first Get().
 */
#include "MaterialPropertyFactory.h"

#include "MatApplication.h"

namespace kvMat {

MaterialPropertyFactory::MaterialPropertyFactory() {
  // This runs while Get() initialises its static, so addProducers must use the reference it
  // receives and not call Get().
  for (const auto& entry : matApp::Application::families())
    if (entry.second.addProducers) entry.second.addProducers(*this);
}

MaterialPropertyFactory& MaterialPropertyFactory::Get() {
  static MaterialPropertyFactory factory;
  return factory;
}

void MaterialPropertyFactory::Register(MatPropertyType kind, Producer producer) {
  _mapProducers[kind] = producer;
}

MyMaterialProperty* MaterialPropertyFactory::CreateMaterialProperty(MatPropertyType kind) const {
  auto it = _mapProducers.find(kind);
  if (it == _mapProducers.end() || !it->second) return nullptr;
  return it->second();
}

}  // namespace kvMat
