#pragma once

#include <map>

#include "MatTypes.h"

namespace kvMat {

class MyMaterial;

/// Makes the built-in library materials by number. The material library registers its
/// producers here; a number without one gives null.
class MaterialFactory {
 public:
  using Producer = MyMaterial* (*)();

  static MaterialFactory& Get();
  void Register(MaterialType type, Producer producer);
  MyMaterial* CreateMaterial(MaterialType type) const;

 private:
  MaterialFactory() = default;
  std::map<MaterialType, Producer> _mapProducers;
};

}  // namespace kvMat
