/*
 * Sets up the result kinds of a study: each constructor hands kinds::setupKind the group, type
 * number and component list that tell the kind from its siblings, and FemResultObject does the
 * shared work. The gate is check_input, which takes the project's numbers from kinds::femProject
 * and either refuses the kind or goes on to the base's check. No execute computes values here;
 * some run that check again and the others just return. Saving goes through kinds::saveKind while
 * resume and deepCopy go straight to the base, so a field added to a kind needs its own handling
 * in all three.
 */
#include "FemRstKinds.h"

#include "Console.h"
#include "Fem/FemResultKindSupport.h"
#include "Fem/FemResultHelper.h"
#include "Fem/ProjectFem.h"
#include "ApplicationDPImporter.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "PersistenceHelpers.h"

// Each class with KV_PROPERTY_HEADER in the header has its matching line here, with its direct
// base as the second argument. A new kind needs both halves, and a changed base must be changed
// here too.
KV_PROPERTY_SOURCE(Fem::FemRstVector, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstDeformation, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstStrainStressEnergy, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstReactionForce, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstVelocity, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstAcceleration, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstContactForce, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstHeatFlux, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstUserDefined, Fem::FemResultObject)

namespace Fem {

// Defaulted here and not in the class body, so the destructor is compiled in this source file
// alone.
FemRstVector::~FemRstVector() = default;

// The list goes to setupKind as a bare pointer without a count, so the closing nullptr is the only
// mark of its end. Indices run from 0 for Deformation X to 3 for Total Deformation.
const char* FemRstDeformation::DisplacementEnums[] = {"Deformation X", "Deformation Y", "Deformation Z", "Total Deformation", nullptr};

FemRstDeformation::FemRstDeformation() {
  // The braced values are matched by position: swapping two of the plain numbers still compiles
  // but describes another kind. Group 1 with type 4 identifies this one.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(4), FemRstDeformation::DisplacementEnums, kinds::TypeEditable, -1, 0, 442, true});
}

FemRstDeformation::~FemRstDeformation() = default;

void FemRstDeformation::save(Hdf5FileWriter& writer, const std::string& path) {
  // The text names the class, so a kind made by copying this one needs it changed, or a failed
  // write is blamed on the wrong class.
  kinds::saveKind(*this, writer, path, "Unable to write FemRstDeformation::ClassType.");
}

void FemRstDeformation::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstDeformation::check_input() {
  // Without a project there are no numbers to test, so the base's check decides alone.
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  // femProject has to run first because it fills p, a and c. When it returns false the && skips
  // the test, so the zeros set above cause no refusal. With p = 1 the base's check decides; with p
  // = 2 the kind is refused.
  if (kinds::femProject(*this, p, a, c) && !(p == 1)) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstDeformation::deepCopy(const Obj::ProjectObject& other) {
  // Copying an object onto itself does nothing; otherwise the base copies everything, as the class
  // declares no fields of its own.
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstDeformation::execute() {
  // The status is dropped and a refused kind still returns StdReturn, so a caller that needs the
  // verdict must call check_input itself.
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// These are separate energies and not axes, so the total sits at index 2, where the four-entry
// lists have it at 3.
const char* FemRstStrainStressEnergy::EnergyEnums[] = {"Elastic Energy", "Plastic Energy", "Total Energy", nullptr};

FemRstStrainStressEnergy::FemRstStrainStressEnergy() {
  // The values are energies per volume (the strain energy density the solvers write).
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(19), FemRstStrainStressEnergy::EnergyEnums, kinds::TypeEditable, -1, 1, 101, true});
}

FemRstStrainStressEnergy::~FemRstStrainStressEnergy() = default;

void FemRstStrainStressEnergy::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstStrainStressEnergy::ClassType.");
}

void FemRstStrainStressEnergy::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstStrainStressEnergy::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  // Only p decides here; a is fetched because femProject asks for it, but it is not tested.
  if (kinds::femProject(*this, p, a, c) && !(p == 1)) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstStrainStressEnergy::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstStrainStressEnergy::execute() {
  // Unlike deformation, running this kind does not repeat the check; check_input has to be called
  // directly, as FemSolution::check_input does for its unsuppressed members.
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstReactionForce::ReactionForceEnums[] = {"Reaction Force X", "Reaction Force Y", "Reaction Force Z", "Total Reaction Force", nullptr};

FemRstReactionForce::FemRstReactionForce() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(25), FemRstReactionForce::ReactionForceEnums, kinds::TypeEditable, -1, 0, 12, true});
}

FemRstReactionForce::~FemRstReactionForce() = default;

void FemRstReactionForce::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstReactionForce::ClassType.");
}

void FemRstReactionForce::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstReactionForce::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 1)) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstReactionForce::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstReactionForce::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstVelocity::VelocityEnums[] = {"Velocity X", "Velocity Y", "Velocity Z", "Total Velocity", nullptr};

FemRstVelocity::FemRstVelocity() {
  // The sixth value is -1 here, as for acceleration and contact force, while deformation and
  // reaction force pass 0 and the energies pass 1. It cannot be carried over blindly from one kind
  // to another.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(29), FemRstVelocity::VelocityEnums, kinds::TypeEditable, -1, -1, 137, true});
}

FemRstVelocity::~FemRstVelocity() = default;

void FemRstVelocity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstVelocity::ClassType.");
}

void FemRstVelocity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstVelocity::check_input() {
  // A missing project is an error at once, without the base's check. Heat flux does the same; the
  // other gated kinds leave this case to the base.
  if (!get_project()) return Interface::Error;
  int p = 0, a = 0;
  bool c = false;
  // Both numbers count: p = 1 with a = 2 goes on to the base's check, while p = 1 with a = 1 is
  // refused here although deformation's gate lets it through.
  if (kinds::femProject(*this, p, a, c) && !(p == 1 && a == 2)) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstVelocity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstVelocity::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstAcceleration::AccEnums[] = {"Acceleration X", "Acceleration Y", "Acceleration Z", "Total Acceleration", nullptr};

FemRstAcceleration::FemRstAcceleration() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(33), FemRstAcceleration::AccEnums, kinds::TypeEditable, -1, -1, 16, true});
}

FemRstAcceleration::~FemRstAcceleration() = default;

void FemRstAcceleration::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstAcceleration::ClassType.");
}

void FemRstAcceleration::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstAcceleration::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  // The same condition is written out for velocity, acceleration and contact force, so a change to
  // the accepted analyses has to be made in all three.
  if (kinds::femProject(*this, p, a, c) && !(p == 1 && a == 2)) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstAcceleration::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstAcceleration::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

// Whatever the name suggests, the entries are contact force components. The array belongs to this
// class and is separate from FemRstAcceleration::AccEnums.
const char* FemRstContactForce::AccEnums[] = {"Contact Force X", "Contact Force Y", "Contact Force Z", "Total Contact Force", nullptr};

FemRstContactForce::FemRstContactForce() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(1), kvRst::ResultType(45), FemRstContactForce::AccEnums, kinds::TypeEditable, -1, -1, 12, true});
}

FemRstContactForce::~FemRstContactForce() = default;

void FemRstContactForce::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstContactForce::ClassType.");
}

void FemRstContactForce::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstContactForce::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 1 && a == 2)) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstContactForce::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstContactForce::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstHeatFlux::FluxEnums[] = {"Heat Flux X", "Heat Flux Y", "Heat Flux Z", "Total Heat Flux", nullptr};

FemRstHeatFlux::FemRstHeatFlux() {
  // The group is 2 here, where the kinds above pass 1.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(2), kvRst::ResultType(105), FemRstHeatFlux::FluxEnums, kinds::TypeEditable, -1, 0, 59, true});
}

FemRstHeatFlux::~FemRstHeatFlux() = default;

void FemRstHeatFlux::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstHeatFlux::ClassType.");
}

void FemRstHeatFlux::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstHeatFlux::check_input() {
  if (!get_project()) return Interface::Error;
  int p = 0, a = 0;
  bool c = false;
  // Two values of p are accepted: 2 and 5 go on to the base's check, while 1, which the kinds
  // above demand, is refused. The value of a plays no part.
  if (kinds::femProject(*this, p, a, c) && !(p == 2 || p == 5)) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstHeatFlux::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstHeatFlux::execute() {
  return Obj::ProjectObject::StdReturn;
}


FemRstUserDefined::FemRstUserDefined() {
  // There is no component list, hence nullptr with TypeNone, and the last flag is false where the
  // other kinds pass true.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(7), kvRst::ResultType(701), nullptr, kinds::TypeNone, -1, -1, 445, false});
}

FemRstUserDefined::~FemRstUserDefined() = default;

void FemRstUserDefined::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstUserDefined::ClassType.");
}

void FemRstUserDefined::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstUserDefined::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  // Refused under the same condition as deformation, but with nullptr in place of the
  // kNotForAnalysis text.
  if (kinds::femProject(*this, p, a, c) && !(p == 1)) return kinds::refuse(*this, nullptr);
  return FemResultObject::check_input();
}

void FemRstUserDefined::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstUserDefined::execute() {
  check_input();
  return Obj::ProjectObject::StdReturn;
}

void FemRstUserDefined::on_changed(const Obj::Property* property) {
  // The comparison is by address, so only this object's own Expression matches. Values evaluated
  // from the old expression no longer hold, and the flag is cleared before the base handles the
  // change.
  if (property == &Expression) SetIsEvaluated(false);
  FemResultObject::on_changed(property);
}

std::string FemRstUserDefined::getResultTypeSymbol() const {
  // Both parts must match, 701 being the type the constructor passes; with any other group or type
  // the symbol is an empty string.
  if (_eRstGrpType == kvRst::RstGrpUserDefined && _eRstType == 701) return getResultTypeFromInputCode();
  return {};
}

}  // namespace Fem
