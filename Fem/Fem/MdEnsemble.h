#pragma once

#include "Fem/MdConditionBases.h"
#include "PropertyDecimal.h"

namespace Md {

/// The ensemble in which LAMMPS integrates the atoms: NVT, NPT, NPH or one of twelve NVE
/// integrators, with an optional temperature and pressure ramp.
class MdEnsemble : public MdDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* EnsembleTypeEnums[];
  static const char* NveConditionEnums[];
  static const char* ExternalPressureTypeEnums[];

  MdEnsemble();
  ~MdEnsemble() override;

  std::uint32_t get_memory_usage() const override { return 0; }
  const char* get_viewfeeder_name() const override { return "MdGui::ViewFeederMdEnsemble"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// Valid, or an Error with its message for a combination that LAMMPS refuses: NVT and NPT
  /// without a temperature, NPT and NPH without a pressure, NVT with a pressure and NPH with a
  /// temperature; and for a selection of bodies, since LAMMPS integrates all atoms.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void save_jsonDB(Json::Value& value) override { FemConditionBase::save_jsonDB(value); }
  void load_jsonDB(Json::Value&) override {}
  void onUnitsChanged(const kvUnit::UnitSystemsDS&) override {}
  Obj::ProjectObjectExecReturn* execute() override { return MdDC::execute(); }
  bool getDCValues(kvCAE::CAEBodyC* record) override;

  /// The LAMMPS integrator code (31 nvt, 7 npt, 1 nph, 14 nve and its variants); 0 otherwise.
  int getEnsembleType() const;
  /// The family alone: 31, 7, 1 or 14; 0 otherwise.
  int getEnsembleGroup() const;
  /// 1 isotropic, 2 anisotropic, 3 triclinic; 0 otherwise.
  int getExternalPressureType() const;
  void updatePropertyVisibility();

  Obj::PropertyEnumType EnsembleType;
  Obj::PropertyEnumType NveCondition;
  Obj::PropertyBoolean EnableTemperature;
  Obj::PropertyEnumType ExternalPressureType;
  Obj::PropertyFloatScientific StartTemperature;
  Obj::PropertyFloatScientific EndTemperature;
  Obj::PropertyFloatScientific TemperatureDamping;
  Obj::PropertyFloatScientific StartPressure;
  Obj::PropertyFloatScientific EndPressure;
  Obj::PropertyFloatScientific PressureDamping;
};

}  // namespace Md
