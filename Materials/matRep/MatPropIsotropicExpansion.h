#pragma once

// Isotropic thermal expansion: the secant coefficient about a reference temperature of its own,
// and the instantaneous coefficient.

#include "ScalarProperty.h"

#include <limits>

namespace kvMat {

/// Secant (total) coefficient: strain = alpha(T) (T - Tref).
class IsotropicThermalExpansion : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(IsotropicThermalExpansion)
  IsotropicThermalExpansion();
  IsotropicThermalExpansion(double coefficient, kvUnit::UnitType unit, double referenceTemperature,
                            kvUnit::UnitType referenceUnit);

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& temperatures,
                              std::vector<double>& values) override;
  SeparatorVariantType getPropertyCellType(kvUnit::kvQuantity quantity,
                                           const char* subName) const override;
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
  void onChanged(const matApp::Property* changed) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;

  matApp::PropertyFloat* getReferenceTemperature() { return &_refTemperature; }
  matApp::PropertyUnitEnum* getReferenceTemperatureUnit() { return &_refTemperatureUnit; }
  /// Sets the reference temperature in a temperature unit; with notification.
  void setReferenceTemperature(double value, kvUnit::UnitType unit);

  static const char* sReferenceTemperature;
  static const ScalarForm& scalarForm();

 private:
  double referenceInCurrentUnit() const;

  matApp::PropertyFloat _refTemperature;
  matApp::PropertyUnitEnum _refTemperatureUnit;
  double _dInitialRef = unsetValue();
  kvUnit::UnitType _eInitialRefUnit = kvUnit::UNIT_NONE;
};

/// Instantaneous coefficient: d(strain)/dT = alpha(T).
class IsotropicInstantaneousThermalExpansion : public ScalarProperty {
  KV_MAT_PROPERTY_HEADER(IsotropicInstantaneousThermalExpansion)
  IsotropicInstantaneousThermalExpansion();
  IsotropicInstantaneousThermalExpansion(SeparatorVariantType cellType, double coefficient,
                                         kvUnit::UnitType unit);

  bool getPropertyValueByName(const char* subName, SeparatorVariantType& cellType, double& value,
                              std::vector<double>& temperatures,
                              std::vector<double>& values) override;
  bool writeToRadioss(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override;
  bool writeToElmer(std::ofstream& out, const MaterialWriterDS& data) override;

  static const ScalarForm& scalarForm();
};

namespace Expansion {

/// Secant coefficients about `reference` of a piecewise-linear instantaneous table (constant
/// outside its rows): alpha_s(T) = integral of alpha from reference to T / (T - reference).
std::vector<double> secantFromInstantaneous(const std::vector<double>& temperatures,
                                            const std::vector<double>& alpha, double reference);
/// The rows of an instantaneous table that its secant coefficients about `reference` take in a
/// deck that interpolates them linearly between rows. Where alpha runs on one straight line from
/// the reference over an interval, its secant does too and the table's rows suffice; past a bend
/// the secant is curved, and such an interval takes nineteen rows in between (alpha interpolated
/// on it as the table gives it), which keeps the strain within about 1e-4 of its integral.
/// Beyond the table, where alpha is held, the secant is curved as well: rows of the held alpha
/// go on to `low` and `high` (and to the reference), where the case takes the part (NaN: not
/// beyond the table), close enough for the same accuracy.
void rowsForSecant(const std::vector<double>& temperatures, const std::vector<double>& alpha, double reference,
                   std::vector<double>& rowsT, std::vector<double>& rowsA,
                   double low = std::numeric_limits<double>::quiet_NaN(),
                   double high = std::numeric_limits<double>::quiet_NaN());
/// The rows of a secant table about `own` that its secant coefficients about `reference` take in
/// a deck that interpolates them linearly between rows: the table's own rows where the secant
/// about the reference is a straight line between them, and nineteen more in between (the
/// coefficient interpolated as the table gives it) where it is curved. Beyond the table, where
/// the coefficient is held, rows of the held coefficient go on to `low` and `high` (and to the
/// reference) as in rowsForSecant.
void rowsForRebasedSecant(const std::vector<double>& temperatures, const std::vector<double>& alphaSecant,
                          double own, double reference, std::vector<double>& rowsT, std::vector<double>& rowsS,
                          double low = std::numeric_limits<double>::quiet_NaN(),
                          double high = std::numeric_limits<double>::quiet_NaN());
/// Instantaneous coefficients of a secant table about `reference`:
/// alpha(T) = alpha_s(T) + (T - reference) d(alpha_s)/dT.
std::vector<double> instantaneousFromSecant(const std::vector<double>& temperatures,
                                            const std::vector<double>& alphaSecant,
                                            double reference);
/// Secant coefficients about `reference` of a secant table about `own` (the coefficient linear
/// between the rows, constant beyond them): the strain from `reference` to T,
/// alpha(T) (T - own) - alpha(reference) (reference - own), over T - reference.
std::vector<double> secantAbout(const std::vector<double>& temperatures, const std::vector<double>& alphaSecant,
                                double own, double reference);
/// Checks the rows a writer got: set, finite and with rising temperatures; else the reason.
std::string rowsProblem(const std::vector<double>& temperatures, const std::vector<double>& values);
/// The points of a curve of instantaneous coefficients that, read linearly between its points,
/// gives the strain of the table's coefficient: the table's own rows for an instantaneous table;
/// for a secant table about `reference` (the coefficient linear between the rows) the exact
/// alpha_s + (T - reference) d(alpha_s)/dT, which is linear within each interval and jumps at the
/// rows, by a pair of points a hair on either side of each jump. Beyond the table, where the
/// coefficient (or the secant) is held, the curve holds the coefficient by a point of it one
/// table span beyond each end, so that a solver that carries a curve on along its end points
/// holds it too. A table of two rows or more.
void instantaneousCurve(const std::vector<double>& temperatures, const std::vector<double>& values, bool secant,
                        double reference, std::vector<double>& x, std::vector<double>& y);
/// The OpenRadioss thermal-stress card with its curve of instantaneous coefficients over
/// temperature.
bool writeRadiossCurve(std::ofstream& out, const MaterialWriterDS& data, MyMaterialProperty& p,
                       const std::vector<double>& temperatures, const std::vector<double>& values);

}  // namespace Expansion

}  // namespace kvMat
