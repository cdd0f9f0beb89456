#pragma once

#include <vector>

#include "Fem/FemConditionFamilies.h"
#include "PropertyQuantity.h"

namespace Fem {

/// The initial velocity, acceleration, pressure and temperature of the scoped bodies. The case
/// collection reads their values through the getters (the temperature through its property).
class FemInitialVelocity : public FemIC {
  KV_PROPERTY_HEADER()

 public:
  FemInitialVelocity();
  ~FemInitialVelocity() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemInitialVelocity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void on_project_restored() override {}
  std::vector<double> getVelocity() const { return {VelocityX.get_value(), VelocityY.get_value(), VelocityZ.get_value()}; }

  Obj::PropertyVelocity VelocityX;
  Obj::PropertyVelocity VelocityY;
  Obj::PropertyVelocity VelocityZ;
};

class FemInitialAcc : public FemIC {
  KV_PROPERTY_HEADER()

 public:
  FemInitialAcc();
  ~FemInitialAcc() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemInitialAcc"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void on_project_restored() override {}
  std::vector<double> getAcceleration() const {
    return {AccelerationX.get_value(), AccelerationY.get_value(), AccelerationZ.get_value()};
  }

  Obj::PropertyAcceleration AccelerationX;
  Obj::PropertyAcceleration AccelerationY;
  Obj::PropertyAcceleration AccelerationZ;
};

class FemInitialPressure : public FemIC {
  KV_PROPERTY_HEADER()

 public:
  FemInitialPressure();
  ~FemInitialPressure() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemInitialPressure"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void on_project_restored() override {}
  std::vector<double> getPressure() const { return {Pressure.get_value()}; }

  Obj::PropertyPressure Pressure;
};

class FemInitialTemperature : public FemIC {
  KV_PROPERTY_HEADER()

 public:
  FemInitialTemperature();
  ~FemInitialTemperature() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemInitialTemperature"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  void on_project_restored() override {}

  Obj::PropertyTemperature InitialTemperature;
};

}  // namespace Fem
