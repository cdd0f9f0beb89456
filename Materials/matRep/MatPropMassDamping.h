#pragma once

// Mass, constant structural damping and enthalpy.

#include "ScalarProperty.h"

namespace kvMat {

class Mass : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(Mass)
  Mass();
  Mass(double value, kvUnit::UnitType unit);
  void setPropertyValueByName(const char* subName, SeparatorVariantType cellType, double value,
                              const std::vector<double>& xs, const std::vector<double>& ys) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  static const ScalarForm& scalarForm();
};

class ConstantDampingCoefficient : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(ConstantDampingCoefficient)
  ConstantDampingCoefficient();
  explicit ConstantDampingCoefficient(double value);
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;
  static const ScalarForm& scalarForm();
};

class Enthalpy : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(Enthalpy)
  Enthalpy();
  Enthalpy(SeparatorVariantType cellType, double value, kvUnit::UnitType unit);
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;
  static const ScalarForm& scalarForm();
};

}  // namespace kvMat
