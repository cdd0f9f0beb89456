#pragma once

#include <map>

#include "MatTypes.h"

namespace kvMat {

class MyMaterialProperty;

/// Turns a property kind into a new property in its default state. Each property family adds
/// the producers of its classes (see matApp::Application::registerFamily).
class MaterialPropertyFactory {
 public:
  using Producer = MyMaterialProperty* (*)();

  static MaterialPropertyFactory& Get();
  void Register(MatPropertyType kind, Producer producer);
  /// A new property the caller owns, or null when no producer is registered for the kind.
  MyMaterialProperty* CreateMaterialProperty(MatPropertyType kind) const;
  bool CanCreate(MatPropertyType kind) const { return _mapProducers.count(kind) != 0; }

 private:
  MaterialPropertyFactory();
  std::map<MatPropertyType, Producer> _mapProducers;
};

}  // namespace kvMat
