#pragma once

#include <string>
#include <vector>

#include <QString>

#include "PropertyDecimal.h"
#include "PropertyQuantity.h"
#include "PropertyVector.h"
#include "Quantity.h"
#include "TableEnumerations.h"
#include "kvQuantity.h"
#include "kvUnitTypes.h"

namespace Obj {

/// A boundary-condition value: a decimal with its physical kind and unit, like a quantity,
/// and a load-value kind that says where the prescribed value is (Constant: this value;
/// Tabular: the owner's table; Free: nothing prescribed). A change of unit system converts
/// the value whatever the load-value kind (an unset value stays unset).
class PropertyBCQuantity : public PropertyDecimal {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyBCQuantity();
  ~PropertyBCQuantity() override;
  PropertyBCQuantity(const PropertyBCQuantity& other) = default;
  /// Value, unit and kind; the target keeps its load-value kind; no notification.
  PropertyBCQuantity& operator=(const PropertyBCQuantity& other);

  kvUnit::Quantity getQuantityValue() const;
  QString getUnitSymbol() const;

  /// Notified; the value stays.
  void setLoadValueType(kvGph::LoadValueType kind);
  void setLoadValueType_NoEvent(kvGph::LoadValueType kind) { loadValueType = kind; }
  kvGph::LoadValueType getLoadValueType() const { return loadValueType; }
  /// The load-value kind and the value with one notification pair; no unit conversion.
  void setBCData(unsigned int loadKind, double value);
  void setBCData_NoEvent(unsigned int loadKind, double value);

  virtual void onUnitsChanged(const kvUnit::UnitSystemsDS& system);

  const char* get_editor_name() const override;

  kvUnit::UnitType unit = kvUnit::UNIT_DIMENSIONLESS;
  kvUnit::kvQuantity kind = kvUnit::kvqNone;

 protected:
  /// Sets the kind and the unit that the active system gives it.
  void setDefaultKind(kvUnit::kvQuantity newKind);
  void convertTo(const kvUnit::UnitSystemsDS& system);

  kvGph::LoadValueType loadValueType = kvGph::Constant;
};

/// A boundary-condition value with a range record for the editor; an angle's record follows
/// the angle unit of the unit system (degrees or radians).
class PropertyBCQuantityConstraint : public PropertyBCQuantity {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyBCQuantityConstraint();
  ~PropertyBCQuantityConstraint() override;
  PropertyBCQuantityConstraint(const PropertyBCQuantityConstraint& other) = default;
  /// Value, unit and kind; the range pointer and the load-value kind stay.
  PropertyBCQuantityConstraint& operator=(const PropertyBCQuantityConstraint& other) {
    PropertyBCQuantity::operator=(other);
    return *this;
  }
  using PropertyBCQuantity::operator=;

  void setConstraints(const PropertyQuantityConstraint::Constraints* record) { _constraints = record; }
  const PropertyQuantityConstraint::Constraints* getConstraints() const { return _constraints; }

  void onUnitsChanged(const kvUnit::UnitSystemsDS& system) override;

  const char* get_editor_name() const override;

 private:
  const PropertyQuantityConstraint::Constraints* _constraints = nullptr;
};

#define KV_BC_QUANTITY_KIND_CLASS(Name)             \
  class Name : public PropertyBCQuantity {          \
    KV_TYPESYSTEM_HEADER()                          \
   public:                                          \
    Name();                                         \
    ~Name() override;                               \
    using PropertyBCQuantity::operator=;            \
  };

KV_BC_QUANTITY_KIND_CLASS(PropertyBCLength)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCAngle)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCForce)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCPressure)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCVelocity)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCAcceleration)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCAngularVelocity)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCMassFlow)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCDensity)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCTemperature)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCThermalConvection)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCHeatFlux)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCVolumeHeatFlux)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCHeatFlow)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCVoltage)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCCurrent)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCCharge)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCSurfaceChargeDensity)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCSurfaceCurrent)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCElectricField)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCEmConductivity)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCEmImpedance)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCMagneticFieldIntensity)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCMagneticFluxDensity)
KV_BC_QUANTITY_KIND_CLASS(PropertyBCMagneticPotential)

#undef KV_BC_QUANTITY_KIND_CLASS

/// A boundary-condition vector: three components with one kind and unit and a load-value
/// kind per component (x, y, z).
class PropertyBCQuantityVector : public PropertyVector {
  KV_TYPESYSTEM_HEADER()

 public:
  PropertyBCQuantityVector();
  ~PropertyBCQuantityVector() override;
  PropertyBCQuantityVector(const PropertyBCQuantityVector& other) = default;
  /// Vector, unit and kind; the target keeps its load-value kinds; no notification.
  PropertyBCQuantityVector& operator=(const PropertyBCQuantityVector& other);

  /// Sets the kind and its default unit; the components are not converted.
  void setDefaultQuantityUnitType(kvUnit::kvQuantity kind);
  kvUnit::Quantity getQuantityValue() const;
  virtual void onUnitsChanged(const kvUnit::UnitSystemsDS& system);

  // The load-value kinds change silently.
  void setLoadValueTypes(const std::vector<kvGph::LoadValueType>& kinds) { loadValueTypes = kinds; }
  void setLoadValueTypes(const std::vector<unsigned int>& kinds);
  /// Replaces one entry; an index beyond the list changes nothing.
  void setLoadValueType(unsigned int index, kvGph::LoadValueType kind);
  /// Entry `index`; 0 for an index outside the list.
  kvGph::LoadValueType getLoadValueType(int index) const;
  /// Entries 0, 1 and 2 for "x", "y" and "z"; 0 for any other text.
  kvGph::LoadValueType getLoadValueType(const std::string& axis) const;
  const std::vector<kvGph::LoadValueType>& getLoadValueTypes() const { return loadValueTypes; }
  std::vector<unsigned int> getLoadValueTypesUInt() const;

  const char* get_editor_name() const override;

  kvUnit::UnitType unit = kvUnit::UNIT_DIMENSIONLESS;
  kvUnit::kvQuantity kind = kvUnit::kvqNone;

 private:
  std::vector<kvGph::LoadValueType> loadValueTypes{kvGph::Constant, kvGph::Constant,
                                                   kvGph::Constant};
};

}  // namespace Obj
