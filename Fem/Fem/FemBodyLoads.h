#pragma once

#include "Fem/FemConditionFamilies.h"
#include "PropertyBCQuantity.h"
#include "PropertyInputBC.h"
#include "PropertyQuantity.h"

namespace Fem {

/// An acceleration imposed on bodies (all bodies when made), per load step.
class FemBodyAcceleration : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* sAccelerationX;
  static const char* sAccelerationY;
  static const char* sAccelerationZ;

  FemBodyAcceleration();
  ~FemBodyAcceleration() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyAcceleration"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// The amplitude a transient deck names: each row's acceleration along the direction of the
  /// first load step with one, over that step's magnitude (the card carries that magnitude).
  bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) override;
  Viraz::Vector3<double> getValues() const;

  Obj::PropertyBCAcceleration AccelerationX;
  Obj::PropertyBCAcceleration AccelerationY;
  Obj::PropertyBCAcceleration AccelerationZ;
};

/// A force on bodies. The case receives it per unit volume of the scoped bodies' mesh, so
/// that the bodies carry the force entered.
class FemBodyForce : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* sForceX;
  static const char* sForceY;
  static const char* sForceZ;

  FemBodyForce();
  ~FemBodyForce() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyForce"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// The rows divided by the mesh volume of the scope; false (with the error) without one.
  bool getDCValues(kvCAE::CAEBodyC* body) override;
  /// The amplitude of each component a transient deck names: the rows per unit volume of the
  /// scope, as getDCValues gives them; none without a scoped volume.
  bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) override;
  Viraz::Vector3<double> getValues() const;
  void setZeroIfBlank();

  Obj::PropertyBCForce ForceX;
  Obj::PropertyBCForce ForceY;
  Obj::PropertyBCForce ForceZ;
};

/// A heat generation per volume in thermal studies.
class FemInternalHeatGeneration : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  FemInternalHeatGeneration();
  ~FemInternalHeatGeneration() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemInternalHeatGeneration"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  /// "Heat Generation" shows the step's row.
  void updateCurrentStep(int step) override;
  /// The amplitude a transient deck names: the heat generation of every row of the table.
  bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) override;
  /// The rows of FemDC, and the parts of the bodies it is scoped to (the Elmer bodies that
  /// name its heat source).
  bool getDCValues(kvCAE::CAEBodyC* body) override;

  Obj::PropertyBCVolumeHeatFlux HeatGeneration;
};

/// A velocity of bodies; kept and stored, never checked valid.
class FemBodyVelocity : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  FemBodyVelocity();
  ~FemBodyVelocity() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemBodyForce"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  int check_input() override { return Interface::Undefined; }
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  Viraz::Vector3<double> getValues() const { return VelocityVector.getBCValue(); }

  Obj::PropertyInputBC VelocityVector;
};

/// Standard gravity along one of the six axis directions, on all bodies.
class FemEarthGravity : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  static const char* sComponentX;
  static const char* sComponentY;
  static const char* sComponentZ;
  static const char* DirectionEnums[];

  FemEarthGravity();
  ~FemEarthGravity() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemEarthGravity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  void initPropertiesAfterCreation() override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) override;
  /// 9.807 m/s² in the current unit system.
  static double gravity();

  Obj::PropertyAcceleration ComponentX;
  Obj::PropertyAcceleration ComponentY;
  Obj::PropertyAcceleration ComponentZ;
  Obj::PropertyEnumType Direction;

 private:
  /// The components from the direction; the table's columns follow.
  void updateComponents();
};

/// Spins the scoped bodies about an axis; its case rows hold the angular velocity in rad/s,
/// the origin and the axis.
class FemRotationalVelocity : public FemDC {
  KV_PROPERTY_HEADER()

 public:
  FemRotationalVelocity();
  ~FemRotationalVelocity() override;

  const char* get_viewfeeder_name() const override { return "FemGui::ViewFeederFemRotationalVelocity"; }
  void save(Hdf5FileWriter& writer, const std::string& path) override;
  void resume(Hdf5FileReader& reader, const std::string& path) override;
  void on_changed(const Obj::Property* property) override;
  int check_input() override;
  void deepCopy(const Obj::ProjectObject& other) override;
  void onUnitsChanged(const kvUnit::UnitSystemsDS& units) override;
  bool getDCValues(kvCAE::CAEBodyC* body) override;
  /// The amplitude a transient deck names: the angular velocity of every row in rad/s, as the
  /// case rows hold it.
  bool getAmplitudes(std::vector<kvMsh::KMESHBodyCondition*>& records) override;
  /// "Angular Velocity" shows the step's row.
  void updateCurrentStep(int step) override;

  Obj::PropertyBCAngularVelocity AngularVelocity;
  Obj::PropertyVectorLength RotatingOrigin;
  Obj::PropertyVector RotatingAxis;
};

/// "\"label\" is not supported for this analysis type." on the error level, state Error.
int reportUnsupported(FemConditionBase& condition);

}  // namespace Fem
