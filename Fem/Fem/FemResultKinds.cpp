/*
 * Five result kinds that differ in their result pair, "Type" entries, units and accepted physics.
 * Each constructor passes one row of constants to kinds::setupKind, and saving goes through
 * kinds::saveKind. The rotation, strain, stress and temperature kinds check the project's physics
 * first and leave suppression, evaluation and parent to the base's check_input. The base also
 * calls check_input when the evaluated flag changes, so these overrides run then as well as on
 * execution.
 */
#include "FemResultKinds.h"

#include "Console.h"
#include "Fem/FemResultKindSupport.h"
#include "Fem/FemResultHelper.h"
#include "Fem/ProjectFem.h"
#include "ApplicationDPImporter.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "PersistenceHelpers.h"

KV_PROPERTY_SOURCE(Fem::FemResultEnergy, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemResultRotation, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemResultStrain, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemResultStress, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemResultTemperature, Fem::FemResultObject)

namespace Fem {


// The texts are lookup keys as well as labels: on_changed passes the chosen one to
// resultString2Type to find the result type. The order counts too, since the constructor and
// resume select an entry by its index. The nullptr ends the list.
const char* FemResultEnergy::EnergyEnums[] = {"Elastic Energy", "Plastic Energy", "Total Energy", nullptr};

// In the row, -1 leaves the first "Type" entry to the helper's lookup of the pair (1, 19), 1
// declares "Elemental" as true, 101 is the quantity given to the minimum and maximum properties,
// and true installs the table.
FemResultEnergy::FemResultEnergy() {
  // The values are energies per volume (the strain energy density the solvers write).
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(19), FemResultEnergy::EnergyEnums, kinds::TypeEditable, -1, 1, 101, true});
  _sLocation = "elem";
}

FemResultEnergy::~FemResultEnergy() = default;

void FemResultEnergy::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemResultEnergy::ClassType.");
}

// The base replaces the constructor's result pair with the stored one and moves "Type" to match
// without a change event. Without a project or a group at the path it returns early and the
// constructed values stay.
void FemResultEnergy::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemResultEnergy::check_input() {
  return 0;
}

void FemResultEnergy::deepCopy(const Obj::ProjectObject& other) {
  if (&other == this) return;
  // The base's deepCopy does not copy the location, so it is taken over here, from a result of
  // whatever kind.
  if (const auto* o = dynamic_cast<const FemResultObject*>(&other)) _sLocation = o->getLocation();
  FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemResultEnergy::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemResultRotation::RotationEnums[] = {"Rotation X", "Rotation Y", "Rotation Z", "Total Rotation", nullptr};

FemResultRotation::FemResultRotation() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(37), FemResultRotation::RotationEnums, kinds::TypeEditable, -1, 0, 1, true});
}

FemResultRotation::~FemResultRotation() = default;

void FemResultRotation::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemResultRotation::ClassType.");
}

void FemResultRotation::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// The dynamic_cast stands before the static_cast, so the physics is read only from a real
// ProjectFem. A result in no project skips this test and is left to the base. With physics 2 the
// refusal returns before the base is reached, so even a suppressed result gets Error here and not
// the base's 5.
int FemResultRotation::check_input() {
  if (get_project() && (!dynamic_cast<ProjectFem*>(get_project()) || static_cast<ProjectFem*>(get_project())->getPhysicsType() != 1))
    return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

// The base copies the evaluated flag together with the extremes, so a copy of an evaluated result
// counts as evaluated too.
void FemResultRotation::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

// The check is run for the object state it sets and the message it may print; its return value
// does not affect what execute returns.
Obj::ProjectObjectExecReturn* FemResultRotation::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

const char* FemResultStrain::StrainEnums[] = {"Normal Strain X", "Normal Strain Y", "Normal Strain Z", "Shear Strain XY", "Shear Strain YZ", "Shear Strain XZ", nullptr};

FemResultStrain::FemResultStrain() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(5), FemResultStrain::StrainEnums, kinds::TypeEditable, -1, 1, 126, true});
}

FemResultStrain::~FemResultStrain() = default;

void FemResultStrain::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemResultStrain::ClassType.");
}

void FemResultStrain::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// The base has a physics test of its own, but that one sets Error silently; testing here first
// puts the label and the reason on the console.
int FemResultStrain::check_input() {
  if (get_project() && (!dynamic_cast<ProjectFem*>(get_project()) || static_cast<ProjectFem*>(get_project())->getPhysicsType() != 1))
    return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemResultStrain::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemResultStrain::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// The six components come first and the von-Mises entry last, at index 6; an entry put in between
// would shift the indices after it.
const char* FemResultStress::StressEnums[] = {"Normal Stress X", "Normal Stress Y", "Normal Stress Z", "Shear Stress XY", "Shear Stress YZ", "Shear Stress XZ", "von-Mises Stress", nullptr};

FemResultStress::FemResultStress() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(18), FemResultStress::StressEnums, kinds::TypeEditable, -1, 1, 128, true});
}

FemResultStress::~FemResultStress() = default;

void FemResultStress::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write ClassType.");
}

void FemResultStress::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// The null message makes this refusal silent: the state becomes Error and nothing goes to the
// console.
int FemResultStress::check_input() {
  if (get_project() && (!dynamic_cast<ProjectFem*>(get_project()) || static_cast<ProjectFem*>(get_project())->getPhysicsType() != 1))
    return kinds::refuse(*this, nullptr);
  return FemResultObject::check_input();
}

void FemResultStress::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemResultStress::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

const char* FemResultTemperature::TempEnums[] = {"Temperature", nullptr};

// "Type" is read-only, as the list has a single entry, and "Elemental" is declared as false.
FemResultTemperature::FemResultTemperature() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(2), kvRst::ResultType(104), FemResultTemperature::TempEnums, kinds::TypeReadOnly, -1, 0, 8, true});
}

FemResultTemperature::~FemResultTemperature() = default;

void FemResultTemperature::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemResultTemperature::ClassType.");
}

void FemResultTemperature::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Having no project returns Error at once, with no message and the object state left as it was. A
// project that is not a ProjectFem counts as physics 0 and is refused like physics 1; 2 and 5 go
// on to the base.
int FemResultTemperature::check_input() {
  if (!get_project()) return Interface::Error;
  const auto* fem = dynamic_cast<ProjectFem*>(get_project());
  const int p = fem ? fem->getPhysicsType() : 0;
  if (p != 2 && p != 5) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemResultTemperature::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemResultTemperature::execute() {
  return Obj::ProjectObject::StdReturn;
}

}  // namespace Fem
