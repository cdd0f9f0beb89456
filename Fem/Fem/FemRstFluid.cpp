/*
 * Implements thirteen fluid result objects that differ mainly in the descriptor their constructors
 * hand to kinds::setupKind: a result type number, a list of component names or none, how the type
 * choice is presented, and a unit kind. After that their paths are alike: check_input gates the
 * object by suppression, project and flow regime, execute returns StdReturn without computing any
 * field values here, and save, resume and deepCopy lean on shared helpers and the FemResultObject
 * base. The regime passed to kinds::refuseOutsideFlow, and the base class that finishes the check,
 * are where the kinds part ways.
 */
#include "FemRstFluid.h"

#include "Console.h"
#include "Fem/FemResultKindSupport.h"
#include "Fem/FemResultHelper.h"
#include "Fem/ProjectFem.h"
#include "ApplicationDPImporter.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "PersistenceHelpers.h"

// Ties each class to its parent in the property system, so the parent named here has to agree with
// the base class in the header. The two vector kinds name FemRstVector, the other eleven
// FemResultObject. The macros stand outside the namespace block, hence the full Fem:: names.
KV_PROPERTY_SOURCE(Fem::FemRstCfdPressure, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstCfdVelocity, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstCfdDensity, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstCfdMomentum, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstCfdPressureCoefficient, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstMachNumber, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstVectorVelocity, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstVectorMomentum, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstLaminarViscosity, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstSkinFrictionCoefficient, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstCfdYPlus, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstCfdNuTilde, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstEddyViscosity, Fem::FemResultObject)

namespace Fem {



// The descriptor is positional, so two swapped numbers can still compile. Here it reads: group 5,
// type 401, no component names, hidden type choice, then -1 and 1, and unit kind 13. The group is
// 5 throughout this file, while the type number differs for each kind.
FemRstCfdPressure::FemRstCfdPressure() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(401), nullptr, kinds::TypeHidden, -1, 1, 13, true});
}

// Defaulted here and not in the header, so the destructor's code is generated in this file.
FemRstCfdPressure::~FemRstCfdPressure() = default;

// The helper does the writing. The text passed along names this class, so a failed write can be
// traced to its kind; a save copied for a new kind needs its own class name there.
void FemRstCfdPressure::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstCfdPressure::ClassType.");
}

// Nothing specific to the kind is read here: the constructor has already applied the descriptor,
// and the base does the reading.
void FemRstCfdPressure::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Returns the first verdict that applies. Suppression is tested first, so a suppressed object
// gives 5 even if its flow regime would be refused too. An object outside a project goes straight
// to the base check and skips the regime test.
int FemRstCfdPressure::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  // A nonzero code ends the check and reaches the caller unchanged; zero falls through to the base
  // check. The helper is asked even for Flow::Any, so that setting does not bypass it.
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

// Copying an object onto itself does nothing, which keeps the base from overwriting the data it is
// reading.
void FemRstCfdPressure::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstCfdPressure::execute() {
  return Obj::ProjectObject::StdReturn;
}

// Names in index order: 0 is X, 1 is Y, 2 is Z and 3 is the total. The nullptr in slot 4 marks the
// end, because the list travels as a bare pointer without its length; a new name has to go before
// it.
const char* VelocityEnums[] = {"Velocity X", "Velocity Y", "Velocity Z", "Total Velocity", nullptr};

// This kind has components to choose from, so it passes a name list and TypeEditable. Unit kind
// 137 is shared with FemRstVectorVelocity; a change of units has to be made in both constructors.
FemRstCfdVelocity::FemRstCfdVelocity() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(405), VelocityEnums, kinds::TypeEditable, -1, -1, 137, true});
}

FemRstCfdVelocity::~FemRstCfdVelocity() = default;

void FemRstCfdVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstCfdVelocity::ClassType.");
}

void FemRstCfdVelocity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Takes any regime, whereas FemRstVectorVelocity asks for incompressible flow, so the two velocity
// kinds do not pass the same projects.
int FemRstCfdVelocity::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

void FemRstCfdVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstCfdVelocity::execute() {
  return Obj::ProjectObject::StdReturn;
}


// With no name list there is nothing to choose, so the type choice is hidden. The sixth value is
// 1, as in the other kinds that pass nullptr for their names.
FemRstCfdDensity::FemRstCfdDensity() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(406), nullptr, kinds::TypeHidden, -1, 1, 26, true});
}

FemRstCfdDensity::~FemRstCfdDensity() = default;

void FemRstCfdDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstCfdDensity::ClassType.");
}

void FemRstCfdDensity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstCfdDensity::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

void FemRstCfdDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

// The code from check_input is not passed on: for a suppressed object it is 5, and execute still
// returns StdReturn. A caller that needs the verdict has to call check_input itself.
Obj::ProjectObjectExecReturn* FemRstCfdDensity::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// Shares its name with the velocity list at namespace level. Inside this class the plain name
// means this array; the velocity names would need Fem::VelocityEnums.
const char* FemRstCfdMomentum::VelocityEnums[] = {"Momentum X", "Momentum Y", "Momentum Z", "Total Momentum", nullptr};

// The class-qualified name makes plain which VelocityEnums is meant. Passing the namespace one
// would still compile, but would label momentum components as velocities.
FemRstCfdMomentum::FemRstCfdMomentum() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(407), FemRstCfdMomentum::VelocityEnums, kinds::TypeEditable, -1, -1, 507, true});
}

FemRstCfdMomentum::~FemRstCfdMomentum() = default;

void FemRstCfdMomentum::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstCfdMomentum::ClassType.");
}

void FemRstCfdMomentum::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Asks for compressible flow. If the helper refuses the project, its code is returned and the base
// check does not run.
int FemRstCfdMomentum::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Compressible)) return refused;
  return FemResultObject::check_input();
}

void FemRstCfdMomentum::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstCfdMomentum::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}


// The pressure coefficient is a pure number, pressure difference over dynamic pressure: 50 Pa
// above the free stream at a dynamic pressure of 100 Pa gives 0.5. It therefore uses kind 513 and
// not the 13 of FemRstCfdPressure.
FemRstCfdPressureCoefficient::FemRstCfdPressureCoefficient() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(411), nullptr, kinds::TypeHidden, -1, 1, 513, true});
}

FemRstCfdPressureCoefficient::~FemRstCfdPressureCoefficient() = default;

void FemRstCfdPressureCoefficient::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstCfdPressureCoefficient::ClassType.");
}

void FemRstCfdPressureCoefficient::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstCfdPressureCoefficient::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Incompressible)) return refused;
  return FemResultObject::check_input();
}

void FemRstCfdPressureCoefficient::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstCfdPressureCoefficient::execute() {
  return Obj::ProjectObject::StdReturn;
}


// Mach number is flow speed over the local speed of sound: 170 m/s where sound travels at 340 m/s
// gives 0.5. One scalar per point, so no name list is passed.
FemRstMachNumber::FemRstMachNumber() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(412), nullptr, kinds::TypeHidden, -1, 1, 510, true});
}

FemRstMachNumber::~FemRstMachNumber() = default;

void FemRstMachNumber::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstMachNumber::ClassType.");
}

void FemRstMachNumber::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Compressible flow is required, since an incompressible model has no finite speed of sound to
// divide by.
int FemRstMachNumber::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Compressible)) return refused;
  return FemResultObject::check_input();
}

void FemRstMachNumber::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstMachNumber::execute() {
  return Obj::ProjectObject::StdReturn;
}

// One name and the terminator: the vector is shown as a whole, so there is no component to pick,
// which fits the TypeReadOnly setting in the constructor.
const char* FemRstVectorVelocity::EFieldEnums[] = {"Vector Velocity Field", nullptr};

// The fifth value is 0 in the two vector kinds and -1 in the others. The unit kind stays that of
// the component-wise velocity result.
FemRstVectorVelocity::FemRstVectorVelocity() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(415), FemRstVectorVelocity::EFieldEnums, kinds::TypeReadOnly, 0, -1, 137, true});
}

FemRstVectorVelocity::~FemRstVectorVelocity() = default;

void FemRstVectorVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstVectorVelocity::ClassType.");
}

void FemRstVectorVelocity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Both exits to the base call FemRstVector::check_input, where the non-vector kinds call
// FemResultObject, so checks made by the vector base are not skipped. Keep the two calls the same.
int FemRstVectorVelocity::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemRstVector::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Incompressible)) return refused;
  return FemRstVector::check_input();
}

void FemRstVectorVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstVectorVelocity::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstVectorMomentum::EFieldEnums[] = {"Vector Momentum", nullptr};

FemRstVectorMomentum::FemRstVectorMomentum() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(416), FemRstVectorMomentum::EFieldEnums, kinds::TypeReadOnly, 0, -1, 507, true});
}

FemRstVectorMomentum::~FemRstVectorMomentum() = default;

void FemRstVectorMomentum::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstVectorMomentum::ClassType.");
}

void FemRstVectorMomentum::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// The vector kinds divide the regimes between them: momentum asks for compressible flow, velocity
// for incompressible.
int FemRstVectorMomentum::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemRstVector::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Compressible)) return refused;
  return FemRstVector::check_input();
}

void FemRstVectorMomentum::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstVectorMomentum::execute() {
  return Obj::ProjectObject::StdReturn;
}


// The viscosity kinds do not share a unit kind: 1016 here, 1004 for FemRstCfdNuTilde and 1001 for
// FemRstEddyViscosity. A constructor copied from one to another needs both its type and unit
// numbers changed, as a wrong unit kind still compiles.
FemRstLaminarViscosity::FemRstLaminarViscosity() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(417), nullptr, kinds::TypeHidden, -1, 1, 1016, true});
}

FemRstLaminarViscosity::~FemRstLaminarViscosity() = default;

void FemRstLaminarViscosity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstLaminarViscosity::ClassType.");
}

void FemRstLaminarViscosity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstLaminarViscosity::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

void FemRstLaminarViscosity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstLaminarViscosity::execute() {
  return Obj::ProjectObject::StdReturn;
}

// Bare axis names, unlike the velocity and momentum lists, which repeat the quantity in each
// entry. Index 3 is again the total.
const char* FemRstSkinFrictionCoefficient::SkinEnums[] = {"X", "Y", "Z", "Total", nullptr};

// Has a name list and TypeEditable but keeps the sixth value at 1, where velocity and momentum use
// -1. That value does not follow from having a list.
FemRstSkinFrictionCoefficient::FemRstSkinFrictionCoefficient() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(421), FemRstSkinFrictionCoefficient::SkinEnums, kinds::TypeEditable, -1, 1, 1025, true});
}

FemRstSkinFrictionCoefficient::~FemRstSkinFrictionCoefficient() = default;

void FemRstSkinFrictionCoefficient::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstSkinFrictionCoefficient::ClassType.");
}

void FemRstSkinFrictionCoefficient::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstSkinFrictionCoefficient::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

void FemRstSkinFrictionCoefficient::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstSkinFrictionCoefficient::execute() {
  return Obj::ProjectObject::StdReturn;
}


// y+ is wall distance in viscous units, friction velocity times distance over kinematic viscosity:
// 0.5 m/s times 0.00003 m over 0.000015 m^2/s gives 1. The result has no unit.
FemRstCfdYPlus::FemRstCfdYPlus() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(422), nullptr, kinds::TypeHidden, -1, 1, 1022, true});
}

FemRstCfdYPlus::~FemRstCfdYPlus() = default;

void FemRstCfdYPlus::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstCfdYPlus::ClassType.");
}

void FemRstCfdYPlus::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstCfdYPlus::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

void FemRstCfdYPlus::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstCfdYPlus::execute() {
  return Obj::ProjectObject::StdReturn;
}


// In the Spalart-Allmaras model the eddy viscosity is density times this variable times a damping
// function, so this field and FemRstEddyViscosity are related but not equal.
FemRstCfdNuTilde::FemRstCfdNuTilde() {
  // The Spalart-Allmaras variable is a kinematic viscosity (m^2/s): kind 1004, where the kinds
  // named after it (1019 to 1021) carry the units of a dynamic one.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(423), nullptr, kinds::TypeHidden, -1, 1, 1004, true});
}

FemRstCfdNuTilde::~FemRstCfdNuTilde() = default;

void FemRstCfdNuTilde::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstCfdNuTilde::ClassType.");
}

void FemRstCfdNuTilde::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstCfdNuTilde::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

void FemRstCfdNuTilde::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstCfdNuTilde::execute() {
  return Obj::ProjectObject::StdReturn;
}


// Density links the two forms: 0.0012 Pa s at 1.2 kg/m^3 is 0.001 m^2/s. Confusing them changes
// the meaning of the numbers, not just the label.
FemRstEddyViscosity::FemRstEddyViscosity() {
  // SU2 writes the eddy viscosity mu_t, a dynamic viscosity (Pa s): kind 1001, where the kinds
  // named after it (1013 to 1015) carry the units of a kinematic one.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(5), kvRst::ResultType(424), nullptr, kinds::TypeHidden, -1, 1, 1001, true});
}

FemRstEddyViscosity::~FemRstEddyViscosity() = default;

void FemRstEddyViscosity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEddyViscosity::ClassType.");
}

void FemRstEddyViscosity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Only suppression, project and regime are looked at before the base check; no turbulence model is
// asked for at this level.
int FemRstEddyViscosity::check_input() {
  if (isSuppressed()) return 5;
  if (!get_project()) return FemResultObject::check_input();
  if (const int refused = kinds::refuseOutsideFlow(*this, kinds::Flow::Any)) return refused;
  return FemResultObject::check_input();
}

void FemRstEddyViscosity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEddyViscosity::execute() {
  return Obj::ProjectObject::StdReturn;
}

}  // namespace Fem
