#pragma once

// The thermal boundary conditions: convection, radiation, heat flow and heat flux on the
// boundaries, prescribed temperatures, perfectly insulated boundaries and a nodal heat flux.

#include "Fem/FemBoundaryCondition.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimal.h"
#include "PropertyBoolean.h"

namespace Fem {

/// Convection to the surroundings: a film coefficient and an ambient temperature per step. The
/// ambient column's first row (time 0) holds the study's initial temperature.
class FemBCHeatConvection : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sFilmCoefficient;
  static const char* sAmbientTemperature;

  FemBCHeatConvection();
  ~FemBCHeatConvection() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCHeatConvection"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// The table for the study's steps; the ambient temperature starts at the initial one.
  void initPropertiesAfterCreation() override;
  void updateCurrentStep(int step) override;

  Obj::PropertyBCThermalConvection FilmCoefficient;
  Obj::PropertyBCTemperature AmbientTemperature;
};

/// Radiation to the surroundings: a constant emissivity in (0, 1] and an ambient temperature
/// per step. The case rows hold (emissivity, ambient temperature).
class FemBCHeatRadiation : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sEmissivity;
  static const char* sAmbientTemperature;
  /// The status bit that marks the emissivity as out of range for the editor.
  static constexpr unsigned int InvalidValueBit = 30;

  FemBCHeatRadiation();
  ~FemBCHeatRadiation() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCHeatRadiation"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void initPropertiesAfterCreation() override;
  void updateCurrentStep(int step) override;
  bool getBCValues(kvCAE::CAEBC* record) override;
  using FemBoundaryCondition::getAmplitudes;
  /// Two amplitudes, as the case rows hold two values: index 0 the emissivity times the
  /// Stefan-Boltzmann constant at every time of the table, index 1 the ambient temperatures.
  bool getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) override;
  /// The emissivity times the Stefan-Boltzmann constant, in the current unit system.
  double getRadiationCoefficient() const;

  Obj::PropertyFloatScientific Emissivity;
  Obj::PropertyBCTemperature AmbientTemperature;

 private:
  void markEmissivity();
};

/// A total heat flow into the scoped faces; the case receives it per unit of their mesh area.
class FemBCHeatFlow : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sHeatFlow;

  FemBCHeatFlow();
  ~FemBCHeatFlow() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCHeatFlow"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void updateCurrentStep(int step) override;

  Obj::PropertyBCHeatFlow HeatFlow;
};

/// A heat flux per unit area on the scoped faces.
class FemBCHeatFlux : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sHeatFlux;

  FemBCHeatFlux();
  ~FemBCHeatFlux() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCHeatFlux"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void updateCurrentStep(int step) override;

  Obj::PropertyBCHeatFlux HeatFlux;
};

/// A temperature imposed on faces, edges, vertices or whole bodies; it starts at the study's
/// initial temperature.
class FemBCTemperature : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sTemperature;

  FemBCTemperature();
  ~FemBCTemperature() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCTemperature"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void initPropertiesAfterCreation() override;

  Obj::PropertyBCTemperature Temperature;
};

/// Marks its boundaries as perfectly insulated (1) or not (0), step by step.
class FemBCPerfectlyInsulated : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCPerfectlyInsulated();
  ~FemBCPerfectlyInsulated() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCPerfectlyInsulated"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;

  Obj::PropertyBoolean Insulated;
};

/// A heat flux at the nodes of the scope. Complete, but not offered: the model does not
/// register it, and its kind has no table columns, so the case receives its identity only.
class FemBCNodalHeatFlux : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCNodalHeatFlux();
  ~FemBCNodalHeatFlux() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemNodalHeatFlux"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;

  Obj::PropertyBCHeatFlux NodalHeatFlux;
};

}  // namespace Fem
