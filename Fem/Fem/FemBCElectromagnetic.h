#pragma once

// The boundary conditions of electromagnetic studies that mark boundaries (ground, perfect
// conductors, insulation), carry one value (floating potential, radiation, sink, tangential H,
// voltage drop), a surface impedance, a charge, a field, a conductivity, a current, an
// absorbing boundary, or link two voltage references (current density).

#include "Fem/FemBoundaryCondition.h"
#include "Fem/FemPropertyTypes.h"
#include "PropertyBCQuantity.h"
#include "PropertyDecimal.h"

namespace Fem {

// --- markers ---------------------------------------------------------------------------------

/// What every marker does: no value, its kind, its scoping and its step table.
#define KV_EM_MARKER_CLASS(Name)                                                            \
  class Name : public FemBoundaryCondition {                                                \
    KV_PROPERTY_HEADER()                                                                    \
   public:                                                                                  \
    Name();                                                                                 \
    ~Name() override;                                                                       \
    const char* get_viewfeeder_name() const override { return "FemGui::ViewFeeder" #Name; } \
    void save(Hdf5FileWriter& writer, const std::string& path) override;                    \
    void resume(Hdf5FileReader& reader, const std::string& path) override;                  \
    int check_input() override;                                                             \
    void deepCopy(const Obj::ProjectObject& other) override;                                \
    Obj::ProjectObjectExecReturn* execute() override;                                       \
    bool getBCValues(kvCAE::CAEBC* record) override;                                        \
    using FemBoundaryCondition::getAmplitudes;                                              \
    bool getAmplitudes(std::vector<kvMsh::KMESHBoundaryCondition*>& records) override;      \
    /** The row of the step is read; nothing of it is shown. */                             \
    void updateCurrentStep(int step) override;                                              \
  };

/// A grounded boundary, also the reference of voltages; zero for every step.
KV_EM_MARKER_CLASS(FemBCEmGround)
/// A perfect electric conductor; zero for every step.
KV_EM_MARKER_CLASS(FemBCEmPEC)
/// A perfect magnetic conductor; zero for every step.
KV_EM_MARKER_CLASS(FemBCEmPMC)
/// An insulating boundary of magnetostatic studies; its step table reaches the case.
KV_EM_MARKER_CLASS(FemBCEmInsulating)

#undef KV_EM_MARKER_CLASS

// --- single values ---------------------------------------------------------------------------

/// A boundary with one plain value that holds for every load step.
#define KV_EM_SINGLE_VALUE_CLASS(Name, Member, Static)                                      \
  class Name : public FemBoundaryCondition {                                                \
    KV_PROPERTY_HEADER()                                                                    \
   public:                                                                                  \
    static const char* Static;                                                              \
    Name();                                                                                 \
    ~Name() override;                                                                       \
    const char* get_viewfeeder_name() const override { return "FemGui::ViewFeeder" #Name; } \
    void save(Hdf5FileWriter& writer, const std::string& path) override;                    \
    void resume(Hdf5FileReader& reader, const std::string& path) override;                  \
    void on_changed(const Obj::Property* property) override;                                \
    int check_input() override;                                                             \
    void deepCopy(const Obj::ProjectObject& other) override;                                \
    Obj::ProjectObjectExecReturn* execute() override;                                       \
    /** The value for every step, 0 to the study's number of steps. */                      \
    bool getBCValues(kvCAE::CAEBC* record) override;                                        \
    void updateCurrentStep(int step) override;                                              \
    double getValue() const { return Member.get_value(); }                                  \
    Obj::PropertyFloatScientific Member;                                                    \
  };

KV_EM_SINGLE_VALUE_CLASS(FemBCEmFloating, Potential, sPotential)
KV_EM_SINGLE_VALUE_CLASS(FemBCEmRadiation, Radiation, sRadiation)
KV_EM_SINGLE_VALUE_CLASS(FemBCEmSink, Voltage, sVoltage)
KV_EM_SINGLE_VALUE_CLASS(FemBCEmTangentialH, MagneticField, sMagneticField)

#undef KV_EM_SINGLE_VALUE_CLASS

/// A voltage drop over the boundaries of electrostatic studies, in the unit system's voltage
/// unit, for every load step.
class FemBCEmVoltageDrop : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sVoltageDrop;

  FemBCEmVoltageDrop();
  ~FemBCEmVoltageDrop() override;

  const char* get_viewfeeder_name() const override {
    return "FemGui::ViewFeederFemBCEmVoltageDrop";
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  bool getBCValues(kvCAE::CAEBC* record) override;
  void updateCurrentStep(int step) override;
  double getValue() const { return VoltageDrop.get_value(); }

  Obj::PropertyBCVoltage VoltageDrop;
};

// --- impedance -------------------------------------------------------------------------------

/// A surface impedance: resistance, inductance and capacitance per load step in its table.
class FemBCEmImpedance : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sEmRs;
  static const char* sEmLs;
  static const char* sEmCs;

  FemBCEmImpedance();
  ~FemBCEmImpedance() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCEmImpedance"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// The three values show the step's row.
  void updateCurrentStep(int step) override;

  Obj::PropertyFloatScientific SurfaceResistance;
  Obj::PropertyFloatScientific SurfaceInductance;
  Obj::PropertyFloatScientific SurfaceCapacitance;
};

// --- charge, field and conductivity ---------------------------------------------------------

/// An electric field vector on the boundaries of electrostatic studies.
class FemBCElectricField : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sElectricFieldX;
  static const char* sElectricFieldY;
  static const char* sElectricFieldZ;

  FemBCElectricField();
  ~FemBCElectricField() override;

  const char* get_viewfeeder_name() const override {
    return "FemGui::ViewFeederFemBCElectricField";
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  void updateCurrentStep(int) override {}

  Obj::PropertyBCElectricField ElectricFieldX;
  Obj::PropertyBCElectricField ElectricFieldY;
  Obj::PropertyBCElectricField ElectricFieldZ;
};

/// A charge on the boundaries, per load step.
class FemBCCharge : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCCharge();
  ~FemBCCharge() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCCharge"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// "Charge" shows the step's row.
  void updateCurrentStep(int step) override;

  Obj::PropertyBCCharge Charge;
};

/// A surface charge density on the boundaries of electrostatic studies, per load step.
class FemBCChargeDensity : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCChargeDensity();
  ~FemBCChargeDensity() override;

  const char* get_viewfeeder_name() const override {
    return "FemGui::ViewFeederFemBCChargeDensity";
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  void updateCurrentStep(int step) override;

  Obj::PropertyBCSurfaceChargeDensity SurfaceChargeDensity;
};

/// A surface conductivity with the relative permeability of the boundary, per load step.
class FemBCEmConductivity : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const char* sEmConductivity;
  static const char* sEmPermeability;

  FemBCEmConductivity();
  ~FemBCEmConductivity() override;

  const char* get_viewfeeder_name() const override {
    return "FemGui::ViewFeederFemBCEmConductivity";
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Obj::ProjectObjectExecReturn* execute() override;
  void updateCurrentStep(int step) override;

  Obj::PropertyBCEmConductivity Conductivity;
  Obj::PropertyFloatScientific Permeability;
};

// --- current and absorbing -----------------------------------------------------------------

/// A current through the boundaries: the same value for every load step.
class FemBCCurrent : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  static const Obj::PropertyFloatScientific::Constraints myRanges;

  FemBCCurrent();
  ~FemBCCurrent() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCCurrent"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// A blank current leaves the condition undefined.
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;
  /// Rows 0 to the study's number of steps; false (with the error) for a blank current.
  bool getBCValues(kvCAE::CAEBC* record) override;
  /// The current holds for every step: a step's row does not replace it.
  void updateCurrentStep(int) override {}

  Obj::PropertyFloatScientific Current;
};

/// An absorbing boundary: 0 for every load step.
class FemBCEmAbsorbing : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCEmAbsorbing();
  ~FemBCEmAbsorbing() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBCEmAbsorbing"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  Obj::ProjectObjectExecReturn* execute() override;
  bool getBCValues(kvCAE::CAEBC* record) override;
  void updateCurrentStep(int) override {}
};

// --- current density -------------------------------------------------------------------------

/// A current density between two voltage or ground conditions of the same study; the case
/// receives the two object ids.
class FemBCCurrentDensity : public FemBoundaryCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBCCurrentDensity();
  ~FemBCCurrentDensity() override;

  const char* get_viewfeeder_name() const override {
    return "FemGui::ViewFeederFemBCCurrentDensity";
  }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  /// Both links must name unsuppressed voltage or ground conditions of the study.
  int check_input() override;
  /// The selection, then both links, take the restored objects again.
  void ExecuteAfterResume() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  /// Step 0 with zeros, step 1 with the two linked ids; false (with the error) for a link
  /// that names no voltage reference of the study.
  bool getBCValues(kvCAE::CAEBC* record) override;
  void updateCurrentStep(int) override {}

  void get_voltageBCs(std::vector<unsigned int>& ids, std::vector<std::string>& labels) const;
  void updateAvailableVoltages();
  /// Whether both links name voltage references of the study.
  bool linksAreValid() const;

  PropertyAdvEnum3 VoltageBC1;
  PropertyAdvEnum3 VoltageBC2;
};

}  // namespace Fem
