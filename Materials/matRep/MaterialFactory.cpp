/*
 * Keeps one map from material number to producer function; registering a number again replaces its
 * producer, and a null producer yields null.
 */
#include "MaterialFactory.h"

namespace kvMat {

MaterialFactory& MaterialFactory::Get() {
  static MaterialFactory factory;
  return factory;
}

void MaterialFactory::Register(MaterialType type, Producer producer) { _mapProducers[type] = producer; }

MyMaterial* MaterialFactory::CreateMaterial(MaterialType type) const {
  auto it = _mapProducers.find(type);
  if (it == _mapProducers.end() || !it->second) return nullptr;
  return it->second();
}

}  // namespace kvMat
