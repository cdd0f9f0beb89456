#pragma once

// Reserved properties of shape-memory alloys: the shape memory effect and super elasticity, each
// a fixed number of parameters that start unset. Nothing reads them yet.

#include "ScalarProperty.h"

namespace kvMat {

class ShapeMemoryBase : public MyMaterialProperty {
 public:
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity, const char* subName) const override;
  void Free() override { delete this; }
  void deepCopy(const MyMaterialProperty& other) override;
  void savePropertyMatDB(QDomDocument&, QDomElement&, ParameterIdMap&, unsigned&) override {}
  void resumePropertyMatDB(int, const QDomDocument&, const QDomElement&) override {}
  bool writeToRadioss(std::ofstream&, const MaterialWriterDS&) override { return false; }

  int parameterCount() const { return _iCount; }
  matApp::PropertyFloat& parameter(int i) { return _values[i]; }

 protected:
  ShapeMemoryBase(MatPropertyType type, const char* name, int count, matApp::PropertyData& rows);

  matApp::PropertyFloat _values[7];
  int _iCount;
};

class ShapeMemoryEffect : public ShapeMemoryBase {
  KV_MAT_PROPERTY_HEADER(ShapeMemoryEffect)
  ShapeMemoryEffect();
};

class SuperElasticity : public ShapeMemoryBase {
  KV_MAT_PROPERTY_HEADER(SuperElasticity)
  SuperElasticity();
};

}  // namespace kvMat
