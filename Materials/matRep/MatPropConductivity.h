/*
 * Declares two conductivity properties that store their data differently. The isotropic one adds a
 * descriptor and two deck writers to ScalarProperty, which keeps the value or table. The
 * orthotropic one derives directly from MyMaterialProperty and therefore does its own lookup,
 * editing, database and change handling, all of it on the same three slots.
 */
#pragma once

// Thermal conductivity: isotropic (a constant or a temperature table) and orthotropic (three
// constants along the material axes).

#include "ScalarProperty.h"

namespace kvMat {

class IsotropicThermalConductivity : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(IsotropicThermalConductivity)
  IsotropicThermalConductivity();
  IsotropicThermalConductivity(SeparatorVariantType cellType, double value, kvUnit::UnitType unit);

  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;

  static const char* sThermalConductivity;
  static const ScalarForm& scalarForm();
};

class OrthotropicThermalConductivity : public MyMaterialProperty {
  KV_MAT_PROPERTY_HEADER(OrthotropicThermalConductivity)
  OrthotropicThermalConductivity();
  OrthotropicThermalConductivity(double kx, kvUnit::UnitType unitX, double ky,
                                 kvUnit::UnitType unitY, double kz, kvUnit::UnitType unitZ);
  ~OrthotropicThermalConductivity() override;

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                           const char* subName) const override;
  // The object deletes itself, so it must have been created with new and must not be touched after
  // this call.
  void Free() override { delete this; }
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
  void initGphEditor() override;
  void onChanged(const matApp::Property* changed) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;

  // Gives direct access to a slot: 0 is X, 1 is Y, 2 is Z. The index is not checked.
  ParameterSlot& direction(int i) { return _k[i]; }

  // These texts are both labels and keys: lookups by name, the editor tables and the writer's
  // messages use them.
  static const char* sTCX;
  static const char* sTCY;
  static const char* sTCZ;

 private:
  int slotOf(const char* subName) const;

  ParameterSlot _k[3];
  // The constructor's values, kept as members because initialize takes no arguments.
  double _dInitial[3];
  kvUnit::UnitType _eInitialUnit[3];
  // Owned by this object and lent to the three slots.
  kvUnit::Utilities::UnitBase* _pcUnit = nullptr;
  // Each entry is a separately allocated array that this object frees with delete[].
  std::vector<const char*> _vecUnitNames;
};

}  // namespace kvMat
