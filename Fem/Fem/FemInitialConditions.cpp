#include "Fem/FemInitialConditions.h"

#include "ApplicationDPImporter.h"
#include "Fem/FemConditionLeaf.h"
#include "Fem/FemUtilities.h"
#include "Fem/ProjectFem.h"
#include "Fem/StoredNumbers.h"
#include "Hdf5FileWriter.h"

KV_PROPERTY_SOURCE(Fem::FemInitialVelocity, Fem::FemIC)
KV_PROPERTY_SOURCE(Fem::FemInitialAcc, Fem::FemIC)
KV_PROPERTY_SOURCE(Fem::FemInitialPressure, Fem::FemIC)
KV_PROPERTY_SOURCE(Fem::FemInitialTemperature, Fem::FemIC)

namespace Fem {

using Importer = Obj::ApplicationDPImporter;

namespace {

/// Velocity, acceleration and pressure: fluids, or a transient structural analysis.
int checkDynamic(FemIC& condition, int baseResult) {
  auto* fem = dynamic_cast<ProjectFem*>(condition.get_project());
  const bool valid = fem && (fem->getPhysicsType() == 5 || (fem->getPhysicsType() == 1 && fem->getAnalysisType() == 2));
  if (!valid) {
    condition.setObjectState(Interface::Error);
    return Interface::Error;
  }
  if (baseResult == Interface::Valid) condition.setObjectState(Interface::Valid);
  return baseResult;
}

template <class T>
void readValues(const Hdf5Group* group, const std::string& owner,
                std::initializer_list<std::pair<const char*, T*>> entries) {
  for (const auto& [name, property] : entries) resumeNumber(group, name, *property, owner);
}

template <class Self>
void markIfOwn(Self& self, const Obj::Property* property, std::initializer_list<const Obj::Property*> own) {
  for (const Obj::Property* p : own)
    if (p == property && self.get_project()) {
      self.setDirty(true);
      self.get_project()->setSpecificObjectState(Obj::SolutionGroupType, Interface::Obsolete);
    }
}

}  // namespace

// --- velocity ------------------------------------------------------------------------------

FemInitialVelocity::FemInitialVelocity() {
  for (Obj::PropertyQuantity* q : {&VelocityX, &VelocityY, &VelocityZ}) {
    q->set_container(this);
    q->set_value_no_event(0.0);
  }
  KV_ADD_PROPERTY(VelocityX, "Velocity X", "Definition", Obj::Prop_None, "Initial velocity at x direction.");
  KV_ADD_PROPERTY(VelocityY, "Velocity Y", "Definition", Obj::Prop_None, "Initial velocity at y direction.");
  KV_ADD_PROPERTY(VelocityZ, "Velocity Z", "Definition", Obj::Prop_None, "Initial velocity at z direction.");
  mConditionType = 303;
  mVersion = 1;
}
FemInitialVelocity::~FemInitialVelocity() = default;

void FemInitialVelocity::on_changed(const Obj::Property* property) {
  markIfOwn(*this, property, {&VelocityX, &VelocityY, &VelocityZ});
  FemIC::on_changed(property);
}

int FemInitialVelocity::check_input() {
  if (isSuppressed()) return 5;
  if (!dynamic_cast<ProjectFem*>(get_project())) return checkDynamic(*this, 0);
  return checkDynamic(*this, FemIC::check_input());
}

void FemInitialVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemInitialVelocity");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, "FemInitialVelocity", "VelocityX", VelocityX.get_value());
    leaf::write(*group, "FemInitialVelocity", "VelocityY", VelocityY.get_value());
    leaf::write(*group, "FemInitialVelocity", "VelocityZ", VelocityZ.get_value());
  }
  FemConditionBase::save(writer, own);
}

void FemInitialVelocity::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  readValues<Obj::PropertyQuantity>(group, Label.get_value(), {{"VelocityX", &VelocityX}, {"VelocityY", &VelocityY}, {"VelocityZ", &VelocityZ}});
  FemConditionBase::resume(reader, path);
}

void FemInitialVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemInitialVelocity*>(&other)) {
    VelocityX = o->VelocityX;
    VelocityY = o->VelocityY;
    VelocityZ = o->VelocityZ;
  }
  FemConditionBase::deepCopy(other);
}

void FemInitialVelocity::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  for (Obj::PropertyQuantity* q : {&VelocityX, &VelocityY, &VelocityZ}) q->onUnitsChanged(units);
}

// --- acceleration ----------------------------------------------------------------------------

FemInitialAcc::FemInitialAcc() {
  for (Obj::PropertyQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ}) {
    q->set_container(this);
    q->set_value_no_event(0.0);
  }
  KV_ADD_PROPERTY(AccelerationX, "Acceleration X", "Definition", Obj::Prop_None, "Initial acceleration at x direction.");
  KV_ADD_PROPERTY(AccelerationY, "Acceleration Y", "Definition", Obj::Prop_None, "Initial acceleration at y direction.");
  KV_ADD_PROPERTY(AccelerationZ, "Acceleration Z", "Definition", Obj::Prop_None, "Initial acceleration at z direction.");
  mConditionType = 304;
  mVersion = 1;
}
FemInitialAcc::~FemInitialAcc() = default;

void FemInitialAcc::on_changed(const Obj::Property* property) {
  markIfOwn(*this, property, {&AccelerationX, &AccelerationY, &AccelerationZ});
  FemIC::on_changed(property);
}

int FemInitialAcc::check_input() {
  if (isSuppressed()) return 5;
  if (!dynamic_cast<ProjectFem*>(get_project())) return checkDynamic(*this, 0);
  return checkDynamic(*this, FemIC::check_input());
}

void FemInitialAcc::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemInitialAcc");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, "FemInitialAcc", "AccelerationX", AccelerationX.get_value());
    leaf::write(*group, "FemInitialAcc", "AccelerationY", AccelerationY.get_value());
    leaf::write(*group, "FemInitialAcc", "AccelerationZ", AccelerationZ.get_value());
  }
  FemConditionBase::save(writer, own);
}

void FemInitialAcc::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  readValues<Obj::PropertyQuantity>(group, Label.get_value(), {{"AccelerationX", &AccelerationX}, {"AccelerationY", &AccelerationY}, {"AccelerationZ", &AccelerationZ}});
  FemConditionBase::resume(reader, path);
}

void FemInitialAcc::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemInitialAcc*>(&other)) {
    AccelerationX = o->AccelerationX;
    AccelerationY = o->AccelerationY;
    AccelerationZ = o->AccelerationZ;
  }
  FemConditionBase::deepCopy(other);
}

void FemInitialAcc::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  for (Obj::PropertyQuantity* q : {&AccelerationX, &AccelerationY, &AccelerationZ}) q->onUnitsChanged(units);
}

// --- pressure --------------------------------------------------------------------------------

FemInitialPressure::FemInitialPressure() {
  Pressure.set_container(this);
  Pressure.set_value_no_event(0.0);
  KV_ADD_PROPERTY(Pressure, "Pressure", "Definition", Obj::Prop_None, "Initial pressure.");
  mConditionType = 305;
  mVersion = 1;
}
FemInitialPressure::~FemInitialPressure() = default;

void FemInitialPressure::on_changed(const Obj::Property* property) {
  markIfOwn(*this, property, {&Pressure});
  FemIC::on_changed(property);
}

int FemInitialPressure::check_input() {
  if (isSuppressed()) return 5;
  if (!dynamic_cast<ProjectFem*>(get_project())) return checkDynamic(*this, 0);
  return checkDynamic(*this, FemIC::check_input());
}

void FemInitialPressure::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemInitialPressure");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, "FemInitialPressure", "Pressure", Pressure.get_value());
  }
  FemConditionBase::save(writer, own);
}

void FemInitialPressure::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  readValues<Obj::PropertyQuantity>(group, Label.get_value(), {{"Pressure", &Pressure}});
  FemConditionBase::resume(reader, path);
}

void FemInitialPressure::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemInitialPressure*>(&other)) Pressure = o->Pressure;
  FemConditionBase::deepCopy(other);
}

void FemInitialPressure::onUnitsChanged(const kvUnit::UnitSystemsDS& units) { Pressure.onUnitsChanged(units); }

// --- temperature ---------------------------------------------------------------------------

FemInitialTemperature::FemInitialTemperature() {
  InitialTemperature.set_container(this);
  InitialTemperature.set_value_no_event(FemUtilities::getAmbientTempAtCurrentUnit());
  KV_ADD_PROPERTY(InitialTemperature, "Initial Temperature", "Definition", Obj::Prop_None, "Initial temperature value");
  mConditionType = 302;
  mVersion = 1;
}
FemInitialTemperature::~FemInitialTemperature() = default;

void FemInitialTemperature::on_changed(const Obj::Property* property) {
  markIfOwn(*this, property, {&InitialTemperature});
  FemIC::on_changed(property);
}

int FemInitialTemperature::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) {
    setObjectState(Interface::Error);
    return Interface::Error;
  }
  const int base = FemIC::check_input();
  if (base == Interface::Valid) setObjectState(Interface::Valid);
  return base;
}

void FemInitialTemperature::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = prepare_own_group(writer, path, "FemInitialTemperature");
  {
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    leaf::write(*group, "FemInitialTemperature", "InitialTemperature", InitialTemperature.get_value());
  }
  FemConditionBase::save(writer, own);
}

void FemInitialTemperature::resume(Hdf5FileReader& reader, const std::string& path) {
  const Hdf5Group* group = Obj::persist::groupAt(reader, path);
  if (!group) return;
  readValues<Obj::PropertyQuantity>(group, Label.get_value(), {{"InitialTemperature", &InitialTemperature}});
  FemConditionBase::resume(reader, path);
}

void FemInitialTemperature::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  if (const auto* o = dynamic_cast<const FemInitialTemperature*>(&other)) InitialTemperature = o->InitialTemperature;
  FemConditionBase::deepCopy(other);
}

void FemInitialTemperature::onUnitsChanged(const kvUnit::UnitSystemsDS& units) {
  InitialTemperature.onUnitsChanged(units);
}

}  // namespace Fem
