#pragma once

// Specific heats: per mass at constant pressure and at constant volume (constants or
// temperature tables), and the heat capacity per volume with the numbers of the OpenRadioss heat
// card.

#include "ScalarProperty.h"

namespace kvMat {

/// The common writers of Cp and Cv.
class SpecificHeatPerMass : public ScalarProperty {
 public:
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;

 protected:
  using ScalarProperty::ScalarProperty;
  virtual const char* radiossHeader() const = 0;
};

class SpecificHeatCp : public SpecificHeatPerMass {
  KV_MAT_PROPERTY_HEADER(SpecificHeatCp)
  SpecificHeatCp();
  SpecificHeatCp(SeparatorVariantType cellType, double value, kvUnit::UnitType unit);
  static const ScalarForm& scalarForm();

 protected:
  const char* radiossHeader() const override;
};

class SpecificHeatCv : public SpecificHeatPerMass {
  KV_MAT_PROPERTY_HEADER(SpecificHeatCv)
  SpecificHeatCv();
  SpecificHeatCv(SeparatorVariantType cellType, double value, kvUnit::UnitType unit);
  static const ScalarForm& scalarForm();

 protected:
  const char* radiossHeader() const override;
};

/// Heat capacity per volume (rho0 cp), with the initial temperature and the conductivity
/// A + B T of the OpenRadioss heat card.
class SpecificHeatRho0Cp : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(SpecificHeatRho0Cp)
  SpecificHeatRho0Cp();
  ~SpecificHeatRho0Cp() override;

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  void deepCopy(const MyMaterialProperty& other) override;
  Interface::eKVObjectState checkInputs() override;
  bool changePropertyAspect(kvUnit::kvQuantity quantity, const char* subName,
                            kvGph::TableChangePropAspect aspect, SeparatorVariantType cellType,
                            double value, kvUnit::UnitType unit) override;
  void savePropertyMatDB(QDomDocument& doc, QDomElement& element, ParameterIdMap& ids,
                         unsigned& count) override;
  void resumePropertyMatDB(int version, const QDomDocument& doc,
                           const QDomElement& element) override;
  void setPropertyValueUnit(kvUnit::kvQuantity quantity, double value, kvUnit::UnitType unit) override;
  void initialize() override;
  void initGphEditor() override {}
  void onChanged(const matApp::Property* changed) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;

  ParameterSlot& initialTemperature() { return _slots[0]; }
  ParameterSlot& conductivityA() { return _slots[1]; }
  ParameterSlot& conductivityB() { return _slots[2]; }
  static const ScalarForm& scalarForm();

 private:
  /// The heat capacity per mass in the current units: rho0 cp over the material's density.
  bool perMass(const MaterialWriterDS& data, double& value);
  int slotOf(const char* subName) const;

  ParameterSlot _slots[3];
  kvUnit::Utilities::UnitBase* _pcConductivity = nullptr;
  kvUnit::Utilities::UnitBase* _pcConductivity2 = nullptr;
  std::vector<const char*> _vecConductivityNames, _vecConductivity2Names;
};

}  // namespace kvMat
