/*
 * Holds the thermal expansion of an orthotropic material as three or four parameter slots behind
 * the common property interface. The base class carries the data and the overridden methods, and
 * the secant flag given to its constructor decides whether the fourth slot, the reference
 * temperature, counts. The two concrete classes add their constructors and hand over their own row
 * table through rows(), so the base can serve both without knowing which one it is.
 */
#pragma once

// Orthotropic thermal expansion: three constant coefficients along the material axes, secant
// about a reference temperature of its own or instantaneous.

#include "ScalarProperty.h"

namespace kvMat {

class OrthotropicExpansionForm : public MyMaterialProperty {
 public:
  ~OrthotropicExpansionForm() override;
  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& xs, std::vector<double>& ys) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                           const char* subName) const override;
  // Ends the object's life, so it must have come from new, and no pointer to it or to one of its
  // slots may be used afterwards.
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

  // Indexes 0 to 2 are the coefficients. The index is not checked, and 3 reaches the reference
  // temperature slot, which has a meaning only in the secant class.
  ParameterSlot& component(int i) { return _slots[i]; }
  /// The secant class's reference temperature (null in the instantaneous class).
  ParameterSlot* referenceTemperature() { return _secant ? &_slots[3] : nullptr; }

  static const char* sCTEX;
  static const char* sCTEY;
  static const char* sCTEZ;

 protected:
  // The language passes both arrays as plain pointers, so the size of 4 is a promise of the caller
  // that no compiler checks.
  OrthotropicExpansionForm(bool secant, const double values[4], const kvUnit::UnitType units[4]);
  // Pure in this class, so it must not be called while the base constructor runs.
  virtual matApp::PropertyData& rows() = 0;
  int slotOf(const char* subName) const;
  // Number of slots in use: 4 with the reference temperature, 3 without it.
  int count() const { return _secant ? 4 : 3; }

  bool _secant;
  ParameterSlot _slots[4];
  double _dInitial[4];
  kvUnit::UnitType _eInitialUnit[4];
  kvUnit::Utilities::UnitBase* _pcUnit = nullptr;
  std::vector<const char*> _vecUnitNames;
};

class OrthotropicThermalExpansion : public OrthotropicExpansionForm {
  KV_MAT_PROPERTY_HEADER(OrthotropicThermalExpansion)
  OrthotropicThermalExpansion();
  OrthotropicThermalExpansion(double x, kvUnit::UnitType unitX, double y, kvUnit::UnitType unitY,
                              double z, kvUnit::UnitType unitZ, double reference,
                              kvUnit::UnitType referenceUnit);

 protected:
  matApp::PropertyData& rows() override { return propertyData2; }
};

class OrthotropicInstantaneousThermalExpansion : public OrthotropicExpansionForm {
  KV_MAT_PROPERTY_HEADER(OrthotropicInstantaneousThermalExpansion)
  OrthotropicInstantaneousThermalExpansion();
  OrthotropicInstantaneousThermalExpansion(double x, kvUnit::UnitType unitX, double y,
                                           kvUnit::UnitType unitY, double z, kvUnit::UnitType unitZ);

 protected:
  matApp::PropertyData& rows() override { return propertyData2; }
};

}  // namespace kvMat
