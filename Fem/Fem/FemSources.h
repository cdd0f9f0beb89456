#pragma once

#include <string>
#include <vector>

#include "Fem/FemConditionFamilies.h"
#include "PropertyBCQuantity.h"
#include "PropertyInputBC.h"
#include "PropertyQuantity.h"

namespace Fem {

/// What the electromagnetic sources share: one amplitude that also lives in the step table,
/// the check of an electromagnetic study, and the obsolete mark for every value that reaches
/// the case.
class FemSourceLeaf : public FemSource {
 public:
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  Obj::ProjectObjectExecReturn* execute() override;
  virtual Obj::PropertyBCQuantity& amplitude() = 0;
  /// What is wrong with the source's shape or times (a cylinder of no radius, a ring whose axis
  /// has no length, a pulse of no width), as a sentence for the console; empty when they can
  /// carry the source.
  virtual std::string shapeFault() const { return {}; }

 protected:
  /// The amplitude takes the step's row; showing it writes nothing back.
  void showStep(int step);
  /// An amplitude's number in the unit of the step table's value column (`intoColumn`), or a
  /// number of that column in the amplitude's unit.
  double amplitudeInColumn(double value, bool intoColumn);
  /// The properties besides the amplitude whose changes reach the case.
  std::vector<const Obj::Property*> mCaseValues;
};

/// A total charge on a sphere.
class FemBodyChargeDensity : public FemSourceLeaf {
  KV_PROPERTY_HEADER()

 public:
  FemBodyChargeDensity();
  ~FemBodyChargeDensity() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyChargeDensity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  bool getSourceValues(kvCAE::CAEBodyC* body) override;
  void updateCurrentStep(int step) override { showStep(step); }
  Obj::PropertyBCQuantity& amplitude() override { return TotalCharge; }
  std::string shapeFault() const override;

  Obj::PropertyQuantityVector Center;
  Obj::PropertyLength Radius;
  Obj::PropertyBCCharge TotalCharge;
};

/// A total charge at a point.
class FemBodyPointCharge : public FemSourceLeaf {
  KV_PROPERTY_HEADER()

 public:
  FemBodyPointCharge();
  ~FemBodyPointCharge() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyPointCharge"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  bool getSourceValues(kvCAE::CAEBodyC* body) override;
  void updateCurrentStep(int step) override { showStep(step); }
  Obj::PropertyBCQuantity& amplitude() override { return TotalCharge; }

  Obj::PropertyQuantityVector Center;
  Obj::PropertyBCCharge TotalCharge;
};

/// The cylinder of the magnet, the polarization and the current pulse: centred on "Center",
/// along "Normal", over the full height.
class FemCylinderSource : public FemSourceLeaf {
 public:
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// The axis end points C ∓ n·H/2 with n normalised.
  void getAxisPoints(Viraz::Vector3<double>& start, Viraz::Vector3<double>& end) const;
  std::string shapeFault() const override;

  Obj::PropertyQuantityVector Center;
  Obj::PropertyVector Normal;
  Obj::PropertyLength Radius;
  Obj::PropertyLength Height;

 protected:
  FemCylinderSource();
  void declareCylinder(Obj::PropertyCoreData& data);
  void writeCylinder(hid_t group, const char* cls) const;
  void readCylinder(const Hdf5Group* group);
  void copyCylinder(const FemCylinderSource& other);
  void setCylinderPoints(kvCAE::CAEBodyC* body) const;
};

class FemBodyCurrentPulse : public FemCylinderSource {
  KV_PROPERTY_HEADER()

 public:
  FemBodyCurrentPulse();
  ~FemBodyCurrentPulse() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyCurrentPulse"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void deepCopy(const Obj::ProjectObject& other) override;
  bool getSourceValues(kvCAE::CAEBodyC* body) override;
  Obj::PropertyBCQuantity& amplitude() override { return Amplitude; }
  std::string shapeFault() const override;

  Obj::PropertyBCCurrent Amplitude;
  Obj::PropertyTime PulseCenter;
  Obj::PropertyTime PulseWidth;
};

class FemBodyCylindricalMagnet : public FemCylinderSource {
  KV_PROPERTY_HEADER()

 public:
  FemBodyCylindricalMagnet();
  ~FemBodyCylindricalMagnet() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyCylindricalMagnet"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void deepCopy(const Obj::ProjectObject& other) override;
  bool getSourceValues(kvCAE::CAEBodyC* body) override;
  Obj::PropertyBCQuantity& amplitude() override { return Magnitude; }

  Obj::PropertyBCMagneticFieldIntensity Magnitude;
};

class FemBodyPolarization : public FemCylinderSource {
  KV_PROPERTY_HEADER()

 public:
  FemBodyPolarization();
  ~FemBodyPolarization() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyPolarization"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void deepCopy(const Obj::ProjectObject& other) override;
  bool getSourceValues(kvCAE::CAEBodyC* body) override;
  Obj::PropertyBCQuantity& amplitude() override { return Magnitude; }

  Obj::PropertyBCSurfaceChargeDensity Magnitude;
};

class FemBodyCurrentRing : public FemSourceLeaf {
  KV_PROPERTY_HEADER()

 public:
  FemBodyCurrentRing();
  ~FemBodyCurrentRing() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyCurrentRing"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  bool getSourceValues(kvCAE::CAEBodyC* body) override;
  Obj::PropertyBCQuantity& amplitude() override { return TotalCurrent; }
  std::string shapeFault() const override;

  Obj::PropertyQuantityVector StartAxis;
  Obj::PropertyQuantityVector EndAxis;
  Obj::PropertyLength InnerRadius;
  Obj::PropertyLength OuterRadius;
  Obj::PropertyBCCurrent TotalCurrent;
};

/// A vector imposed on the selected bodies (current density or magnetization); the case rows
/// hold its three components with their flags.
class FemBodyVectorCondition : public FemDC {
 public:
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// Rows 0 to n of the study's steps, each holding (x, y, z) and the three flags.
  bool getDCValues(kvCAE::CAEBodyC* body) override;

  Obj::PropertyInputBC Vector;

 protected:
  FemBodyVectorCondition() = default;
  void saveVector(Hdf5FileWriter& writer, const std::string& path, const char* cls);
  void resumeVector(Hdf5FileReader& reader, const std::string& path);
};

class FemBodyCurrentDensity : public FemBodyVectorCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBodyCurrentDensity();
  ~FemBodyCurrentDensity() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyCurrentDensity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override { saveVector(writer, path, "FemBodyCurrentDensity"); }
  void resume(Hdf5FileReader& reader, const std::string& path) override { resumeVector(reader, path); }
};

class FemBodyMagnetization : public FemBodyVectorCondition {
  KV_PROPERTY_HEADER()

 public:
  FemBodyMagnetization();
  ~FemBodyMagnetization() override;
  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyMagnetization"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override { saveVector(writer, path, "FemBodyMagnetization"); }
  void resume(Hdf5FileReader& reader, const std::string& path) override { resumeVector(reader, path); }
};

}  // namespace Fem
