/*
 * Defines the electromagnetic result kinds of a FEM project as thin classes over FemResultObject,
 * or over FemRstVector for those drawn as vectors. Each constructor hands its fixed settings
 * (result group, result type, labels, unit kind) to kinds::setupKind; saving, resuming and copying
 * then mostly pass through to shared code. Each check_input refuses the result where the project's
 * p and a values do not suit it, and leaves the rest to the base class. FemRstEmEnergyDensity
 * stands apart: its Type choice decides the group and result type, so it saves that choice and
 * keeps one mapping in step across on_changed, getEnergyType and resume.
 */
#include "FemRstEm.h"

#include "Console.h"
#include "Fem/FemResultKindSupport.h"
#include "Fem/FemResultHelper.h"
#include "Fem/ProjectFem.h"
#include "ApplicationDPImporter.h"
#include "Hdf5FileWriter.h"
#include "Hdf5Utilities.h"
#include "PersistenceHelpers.h"

// The second argument must name the class's real base. Kinds registered under FemRstVector are
// also the ones whose check_input ends in FemRstVector::check_input and whose setup passes 0, -1
// where the others pass -1, 0; moving a kind to the other base means changing all three together.
KV_PROPERTY_SOURCE(Fem::FemRstChargeDensity, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstElectricDisplacement, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstElectricField, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstElectricFieldEnergy, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstEmCurrent, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstEmEnergyDensity, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstEmPoyntingVector, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstEmVectorA, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstEmVectorB, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstEmVectorD, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstEmVectorE, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstEmVectorH, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstMagneticField, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstMagneticFieldEnergy, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstMagneticFluxDensity, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstMagneticPotential, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstSurfaceCurrentPotential, Fem::FemResultObject)
KV_PROPERTY_SOURCE(Fem::FemRstVectorCurrentDensity, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstVectorMagnetization, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstVectorSurfaceCurrentDensity, Fem::FemRstVector)
KV_PROPERTY_SOURCE(Fem::FemRstVoltage, Fem::FemResultObject)

namespace Fem {

// Only a change of Type is handled here, and the base handler is not run for it. Every other
// property goes straight to FemResultObject. The result type has to be set before the refresh at
// the end, which would otherwise work with the type of the previous choice.
void FemRstEmEnergyDensity::on_changed(const Obj::Property* property) {
  if (property != &Type) {
    FemResultObject::on_changed(property);
    return;
  }
  // The index follows the order of RstEnergyDensityEnums: 0 is "Electric Field", 1 is "Magnetic
  // Field". Reordering the labels would silently swap the two energies.
  switch (Type.get_value()) {
    case 0:
      _eRstGrpType = kvRst::RstGrpElectric;
      _eRstType = kvRst::ResultType(210);
      break;
    case 1:
      _eRstGrpType = kvRst::RstGrpMagnetic;
      _eRstType = kvRst::ResultType(215);
      break;
    // An index outside the two labels leaves the group as it was and only marks the type
    // undefined.
    default: _eRstType = kvRst::RstTypeUndefined; break;
  }
  updateTableDataAndAnimationScene();
}

// Derives the result type from the current Type index and changes nothing, so it can be asked
// without relying on _eRstType being up to date. It repeats the mapping of on_changed: 0 gives
// 210, 1 gives 215, anything else the undefined type. A new choice has to be added in both places
// and in resume.
kvRst::ResultType FemRstEmEnergyDensity::getEnergyType() const {
  switch (Type.get_value()) {
    case 0: return kvRst::ResultType(210);
    case 1: return kvRst::ResultType(215);
    default: return kvRst::RstTypeUndefined;
  }
}


// The array is passed on without a length, so the closing nullptr is what ends the list. It is
// neither static nor const itself (only the characters are), so the name has external linkage and
// must stay unique in namespace Fem throughout the program; the same goes for the other label
// arrays here that are not class members.
const char* EmChargeDensityEnums[] = {"Charge Density", nullptr};

// The entries are, in order, the result group, the result type, the labels, how Type may be used,
// the pair that tells scalar from vector kinds, the unit kind (933 here) and a flag that is true
// for each kind in this file. With a single label there is nothing to choose, hence TypeReadOnly.
FemRstChargeDensity::FemRstChargeDensity() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(212), EmChargeDensityEnums, kinds::TypeReadOnly, -1, 0, 933, true});
}

FemRstChargeDensity::~FemRstChargeDensity() = default;

// The text passed along is the failure message for the ClassType attribute. It names the class, so
// a kind copied from this one needs its own text or a failed save would point at the wrong class.
void FemRstChargeDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstChargeDensity::ClassType.");
}

// Nothing of this class's own is read back: its group, type and unit kind are set again by the
// constructor, so the stored base data is enough.
void FemRstChargeDensity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Without a project there is nothing to judge the kind against, so the base check decides alone.
// With one, the kind's own condition comes first and the base check runs only when it holds.
int FemRstChargeDensity::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  // The condition counts only where femProject returns true; otherwise p and a are not looked at
  // and the base check decides. For example, p = 3 with a = 8 passes, while p = 3 with a = 10, or
  // p = 2 with a = 8, is refused. The variable c is filled for the call's sake and not used.
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 8))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

// Copying an object onto itself is a no-op; the guard keeps the base copy from reading and writing
// the same object.
void FemRstChargeDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

// A recompute has nothing to work out here: the class only describes which result to show, so the
// standard return is given at once.
Obj::ProjectObjectExecReturn* FemRstChargeDensity::execute() {
  return Obj::ProjectObject::StdReturn;
}

// The order of the labels is the order of the Type index, from 0 for X, 1 for Y and 2 for Z to 3
// for the total. Inserting a label in front would shift the meaning of every index after it.
const char* FemRstElectricDisplacement::RstDFieldEnums[] = {"Electric Displacement X", "Electric Displacement Y", "Electric Displacement Z", "Total Electric Displacement", nullptr};

// Type is editable because there are four labels to pick from. The result type 204 stays the same
// whichever component is picked; only the Type index tells the components apart. FemRstEmVectorD
// shares the unit kind 414, so both show the displacement in the same units.
FemRstElectricDisplacement::FemRstElectricDisplacement() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(204), FemRstElectricDisplacement::RstDFieldEnums, kinds::TypeEditable, -1, 0, 414, true});
}

FemRstElectricDisplacement::~FemRstElectricDisplacement() = default;

void FemRstElectricDisplacement::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstElectricDisplacement::ClassType.");
}

void FemRstElectricDisplacement::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstElectricDisplacement::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 8))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstElectricDisplacement::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstElectricDisplacement::execute() {
  return Obj::ProjectObject::StdReturn;
}

// Same order as the displacement labels: indices 0 to 2 are the components, 3 is the total.
const char* FemRstElectricField::EFieldEnums[] = {"Electric Field X", "Electric Field Y", "Electric Field Z", "Total Electric Field", nullptr};

FemRstElectricField::FemRstElectricField() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(208), FemRstElectricField::EFieldEnums, kinds::TypeEditable, -1, 0, 38, true});
  // Makes the Imaginary property visible for this kind. The same is done for
  // FemRstMagneticFluxDensity, FemRstEmVectorB and FemRstEmVectorE; the remaining kinds here leave
  // its status as setupKind and the base constructor set it.
  Imaginary.setStatus(Obj::Property::Hidden, false);
}

FemRstElectricField::~FemRstElectricField() = default;

void FemRstElectricField::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstElectricField::ClassType.");
}

void FemRstElectricField::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstElectricField::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  // The second part is always true, so any a is accepted as long as p is 3. This makes the kind
  // wider than FemRstElectricDisplacement, which also needs a to be 8.
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (true))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstElectricField::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstElectricField::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstElectricFieldEnergy::RstEnergyDensityEnums[] = {"Electric Field Energy", nullptr};

// Result type 210 and unit kind 101 are those that FemRstEmEnergyDensity starts with at its index
// 0. Here the choice is fixed, so no on_changed is needed to keep the type in step.
FemRstElectricFieldEnergy::FemRstElectricFieldEnergy() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(210), FemRstElectricFieldEnergy::RstEnergyDensityEnums, kinds::TypeReadOnly, -1, 0, 101, true});
}

FemRstElectricFieldEnergy::~FemRstElectricFieldEnergy() = default;

void FemRstElectricFieldEnergy::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstElectricFieldEnergy::ClassType.");
}

void FemRstElectricFieldEnergy::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstElectricFieldEnergy::check_input() {
  // Unlike the field kinds above, an energy without a project is an error at once and the base
  // check is not asked.
  if (!get_project()) return Interface::Error;
  int p = 0, a = 0;
  bool c = false;
  // Here a single value is ruled out rather than let in: with p = 3, a = 8 and a = 11 pass and a =
  // 10 is refused.
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a != 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstElectricFieldEnergy::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstElectricFieldEnergy::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* EmCurrentEnums[] = {"Current", nullptr};

// One label, so Type is read-only; values are shown in unit kind 3.
FemRstEmCurrent::FemRstEmCurrent() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(209), EmCurrentEnums, kinds::TypeReadOnly, -1, 0, 3, true});
}

FemRstEmCurrent::~FemRstEmCurrent() = default;

void FemRstEmCurrent::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEmCurrent::ClassType.");
}

void FemRstEmCurrent::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstEmCurrent::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  // Only p counts: p = 3 passes with any a, and any other p is refused when femProject returns
  // true.
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (true))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstEmCurrent::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmCurrent::execute() {
  return Obj::ProjectObject::StdReturn;
}

// The switch in on_changed, getEnergyType and the range check in resume all rely on exactly these
// two entries in this order.
const char* FemRstEmEnergyDensity::RstEnergyDensityEnums[] = {"Electric Field", "Magnetic Field", nullptr};

// The starting type 210 matches index 0, so a new object is consistent before Type is ever
// changed. Unit kind 101 is also that of the separate electric and magnetic energy kinds, which is
// why switching Type need not touch the units.
FemRstEmEnergyDensity::FemRstEmEnergyDensity() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(210), FemRstEmEnergyDensity::RstEnergyDensityEnums, kinds::TypeEditable, -1, 0, 101, true});
}

FemRstEmEnergyDensity::~FemRstEmEnergyDensity() = default;

// Writes its attributes by hand instead of through kinds::saveKind, because the Type index has to
// be stored next to ClassType for resume to find it. Failures are thrown, the first one as a
// std::string rather than a std::exception, so a caller that catches only the latter would miss
// it.
void FemRstEmEnergyDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  const std::string own = get_own_group_path(path);
  {
    // The block bounds the lives of the quiet error handler and of the group handle: both are
    // destroyed at its closing brace, before the base class writes to the same group.
    Hdf5ErrorHandlerResource quiet;
    HdfUtilities::createGroups(own, writer.getFileHandle(), true);
    Hdf5GroupResource group = Obj::persist::openGroup(writer, own);
    // A negative handle is how HDF5 reports that the group could not be opened, so it is tested
    // first and the attribute is not written to an invalid handle. The name stored is the one the
    // type is registered under.
    if (*group < 0 || !HdfUtilities::writeAttribute(*group, "ClassType", std::string(getTypeId().get_name())))
      throw std::string("Unable to write FemRstEmEnergyDensity::ClassType.");
    // Stored as a long because resume reads it back into a long.
    Obj::persist::writeAttributeOrThrow(*group, "Type", static_cast<long>(Type.get_value()),
                                        "Unable to write FemRstEmEnergyDensity::Type.");
  }
  // The base data goes under own, not path, so that it lies in the same group as ClassType and
  // Type.
  FemResultObject::save(writer, own);
}

// Restores the base data first, then lets the stored index override the energy shown. The path
// given here must be that of the object's own group, the one save calls own, since Type is looked
// up directly in it.
void FemRstEmEnergyDensity::resume(Hdf5FileReader& reader, const std::string& path) {
  FemResultObject::resume(reader, path);
  // The stored choice decides the energy shown; group and type follow it.
  const Hdf5Group* group = mProject ? Obj::persist::groupAt(reader, path) : nullptr;
  // Starts out of range, so an index that was never filled in cannot pass for a valid choice.
  long index = -1;
  // With no project, no group, no stored Type or an index other than 0 and 1, the object keeps the
  // state that the base resume left. A stored 2, say, is ignored and not turned into the undefined
  // type as on_changed would do. The group is tested first because the attribute is read from it.
  if (!group || !Obj::ApplicationDPImporter::resumeAttribute(group, "Type", index) || index < 0 || index > 1) return;
  // Set without the change event, so on_changed does not refresh the table and scene while the
  // file is still being read. For the same reason the group and type have to be set by hand below.
  Type.set_value_no_event(index);
  // The same pairs as in on_changed: index 0 gives the electric group with 210, index 1 the
  // magnetic group with 215. The range check above makes the two-way choice complete.
  _eRstGrpType = index == 0 ? kvRst::RstGrpElectric : kvRst::RstGrpMagnetic;
  _eRstType = kvRst::ResultType(index == 0 ? 210 : 215);
}

int FemRstEmEnergyDensity::check_input() {
  // A missing project is an error here, as for the separate electric and magnetic energy kinds.
  if (!get_project()) return Interface::Error;
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (true))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstEmEnergyDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmEnergyDensity::execute() {
  return Obj::ProjectObject::StdReturn;
}


// This kind has no choice of component: the labels are nullptr and the Type mode is TypeNone, so
// code that walks the labels must not expect a list here. Despite its name it is set up and
// registered as a FemResultObject, not as a FemRstVector.
FemRstEmPoyntingVector::FemRstEmPoyntingVector() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(348), nullptr, kinds::TypeNone, -1, 0, 2007, true});
}

FemRstEmPoyntingVector::~FemRstEmPoyntingVector() = default;

void FemRstEmPoyntingVector::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEmPoyntingVector::ClassType.");
}

void FemRstEmPoyntingVector::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Needs a project, returning an error without one, and then accepts any a with p = 3.
int FemRstEmPoyntingVector::check_input() {
  if (!get_project()) return Interface::Error;
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (true))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstEmPoyntingVector::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmPoyntingVector::execute() {
  return Obj::ProjectObject::StdReturn;
}

// A change of Type only refreshes the table and the animation scene; the result type stays at 348
// whatever the index, in contrast to FemRstEmEnergyDensity::on_changed. The early return keeps the
// base handler out of it, and every other property is left to that handler.
void FemRstEmPoyntingVector::on_changed(const Obj::Property* property) {
  if (property == &Type) {
    updateTableDataAndAnimationScene();
    return;
  }
  FemResultObject::on_changed(property);
}

const char* FemRstEmVectorA::EFieldEnums[] = {"Vector Magnetic Potential", nullptr};

// The first of the vector kinds: it passes 0, -1 where the scalar kinds pass -1, 0. It shares unit
// kind 78 with FemRstMagneticPotential, which shows the components of a potential one at a time.
FemRstEmVectorA::FemRstEmVectorA() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(315), FemRstEmVectorA::EFieldEnums, kinds::TypeReadOnly, 0, -1, 78, true});
}

FemRstEmVectorA::~FemRstEmVectorA() = default;

void FemRstEmVectorA::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEmVectorA::ClassType.");
}

void FemRstEmVectorA::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Follows the pattern of the scalar checks, but both fallbacks go to FemRstVector so that the
// vector settings are checked too. Calling FemResultObject here would skip whatever FemRstVector
// adds. The kind needs p = 3 and a = 10.
int FemRstEmVectorA::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstEmVectorA::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmVectorA::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstEmVectorB::EFieldEnums[] = {"Vector Magnetic Flux Density", nullptr};

FemRstEmVectorB::FemRstEmVectorB() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(317), FemRstEmVectorB::EFieldEnums, kinds::TypeReadOnly, 0, -1, 76, true});
  // Among the vector kinds, only this one and FemRstEmVectorE show Imaginary, and they are also
  // the only two that accept a = 11.
  Imaginary.setStatus(Obj::Property::Hidden, false);
}

FemRstEmVectorB::~FemRstEmVectorB() = default;

void FemRstEmVectorB::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEmVectorB::ClassType.");
}

void FemRstEmVectorB::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstEmVectorB::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  // Two values of a are let in: with p = 3, 10 and 11 pass and 8 is refused. FemRstEmVectorE is
  // its counterpart with 8 and 11.
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10 || a == 11))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstEmVectorB::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmVectorB::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstEmVectorD::EFieldEnums[] = {"Vector Electric Displacement", nullptr};

// Uses result group 3, as the scalar displacement does, while most of the other vector kinds use
// group 4. The unit kind 414 must stay equal to that of FemRstElectricDisplacement for the two to
// read alike.
FemRstEmVectorD::FemRstEmVectorD() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(214), FemRstEmVectorD::EFieldEnums, kinds::TypeReadOnly, 0, -1, 414, true});
}

FemRstEmVectorD::~FemRstEmVectorD() = default;

void FemRstEmVectorD::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEmVectorD::ClassType.");
}

void FemRstEmVectorD::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstEmVectorD::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 8))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstEmVectorD::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmVectorD::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstEmVectorE::EFieldEnums[] = {"Vector Electric Field", nullptr};

FemRstEmVectorE::FemRstEmVectorE() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(213), FemRstEmVectorE::EFieldEnums, kinds::TypeReadOnly, 0, -1, 38, true});
  Imaginary.setStatus(Obj::Property::Hidden, false);
}

FemRstEmVectorE::~FemRstEmVectorE() = default;

void FemRstEmVectorE::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEmVectorE::ClassType.");
}

void FemRstEmVectorE::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstEmVectorE::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  // With p = 3, a = 8 and a = 11 pass and a = 10 is refused, so this kind and FemRstEmVectorB
  // overlap only at 11.
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 8 || a == 11))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstEmVectorE::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmVectorE::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstEmVectorH::EFieldEnums[] = {"Vector Magnetic Field", nullptr};

// Unit kind 73 is the A/m that FemRstVectorSurfaceCurrentDensity names below; FemRstMagneticField
// and FemRstVectorMagnetization use it as well.
FemRstEmVectorH::FemRstEmVectorH() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(316), FemRstEmVectorH::EFieldEnums, kinds::TypeReadOnly, 0, -1, 73, true});
}

FemRstEmVectorH::~FemRstEmVectorH() = default;

void FemRstEmVectorH::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstEmVectorH::ClassType.");
}

void FemRstEmVectorH::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstEmVectorH::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstEmVectorH::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstEmVectorH::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* HFieldEnums[] = {"Magnetic Field X", "Magnetic Field Y", "Magnetic Field Z", "Total Magnetic Field", nullptr};

// The four labels share result type 301, and the Type index alone picks X, Y, Z or the total. Its
// check asks for a = 10, as that of FemRstEmVectorH does.
FemRstMagneticField::FemRstMagneticField() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(301), HFieldEnums, kinds::TypeEditable, -1, 0, 73, true});
}

FemRstMagneticField::~FemRstMagneticField() = default;

void FemRstMagneticField::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstMagneticField::ClassType.");
}

void FemRstMagneticField::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstMagneticField::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstMagneticField::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstMagneticField::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstMagneticFieldEnergy::RstEnergyDensityEnums[] = {"Magnetic Field Energy", nullptr};

// Result type 215 and unit kind 101 equal those of FemRstEmEnergyDensity at index 1, here as a
// fixed choice.
FemRstMagneticFieldEnergy::FemRstMagneticFieldEnergy() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(215), FemRstMagneticFieldEnergy::RstEnergyDensityEnums, kinds::TypeReadOnly, -1, 0, 101, true});
}

FemRstMagneticFieldEnergy::~FemRstMagneticFieldEnergy() = default;

void FemRstMagneticFieldEnergy::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstMagneticFieldEnergy::ClassType.");
}

void FemRstMagneticFieldEnergy::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstMagneticFieldEnergy::check_input() {
  if (!get_project()) return Interface::Error;
  int p = 0, a = 0;
  bool c = false;
  // Only p is judged, so the refusal is kNotForPhysics; a may have any value.
  // FemRstMagneticFluxDensity does the same, but without a project it falls back to the base check
  // where this kind returns an error.
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (true))) return kinds::refuse(*this, kinds::kNotForPhysics);
  return FemResultObject::check_input();
}

void FemRstMagneticFieldEnergy::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstMagneticFieldEnergy::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* RstBFieldEnums[] = {"Magnetic Flux Density X", "Magnetic Flux Density Y", "Magnetic Flux Density Z", "Total Magnetic Flux Density", nullptr};

// Shares unit kind 76 with FemRstEmVectorB. It is accepted more widely than that kind: with p = 3
// and a = 8 this check passes while the vector one refuses.
FemRstMagneticFluxDensity::FemRstMagneticFluxDensity() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(305), RstBFieldEnums, kinds::TypeEditable, -1, 0, 76, true});
  Imaginary.setStatus(Obj::Property::Hidden, false);
}

FemRstMagneticFluxDensity::~FemRstMagneticFluxDensity() = default;

void FemRstMagneticFluxDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstMagneticFluxDensity::ClassType.");
}

void FemRstMagneticFluxDensity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstMagneticFluxDensity::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (true))) return kinds::refuse(*this, kinds::kNotForPhysics);
  return FemResultObject::check_input();
}

void FemRstMagneticFluxDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstMagneticFluxDensity::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* EmMagneticPotentialEnums[] = {"Magnetic Potential X", "Magnetic Potential Y", "Magnetic Potential Z", "Total Magnetic Potential", nullptr};

// The only kind with several labels that uses TypeNoRecompute rather than TypeEditable. Keep that
// difference in mind when copying the setup of another component kind.
FemRstMagneticPotential::FemRstMagneticPotential() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(311), EmMagneticPotentialEnums, kinds::TypeNoRecompute, -1, 0, 78, true});
}

FemRstMagneticPotential::~FemRstMagneticPotential() = default;

void FemRstMagneticPotential::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstMagneticPotential::ClassType.");
}

void FemRstMagneticPotential::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstMagneticPotential::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstMagneticPotential::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstMagneticPotential::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstSurfaceCurrentPotential::TypeEnums[] = {"Surface Current Potential", nullptr};

// A scalar kind although it describes a surface current: it derives from FemResultObject, passes
// -1, 0 and has its own unit kind 148, which no other kind here uses.
FemRstSurfaceCurrentPotential::FemRstSurfaceCurrentPotential() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(328), FemRstSurfaceCurrentPotential::TypeEnums, kinds::TypeReadOnly, -1, 0, 148, true});
}

FemRstSurfaceCurrentPotential::~FemRstSurfaceCurrentPotential() = default;

void FemRstSurfaceCurrentPotential::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstSurfaceCurrentPotential::ClassType.");
}

void FemRstSurfaceCurrentPotential::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstSurfaceCurrentPotential::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstSurfaceCurrentPotential::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstSurfaceCurrentPotential::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstVectorCurrentDensity::EFieldEnums[] = {"Vector Current Density", nullptr};

FemRstVectorCurrentDensity::FemRstVectorCurrentDensity() {
  // A current density is a current per area: the units of kind 35 (A/m^2), not those of kind
  // 131, a current per volume.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(337), FemRstVectorCurrentDensity::EFieldEnums, kinds::TypeReadOnly, 0, -1, 35, true});
}

FemRstVectorCurrentDensity::~FemRstVectorCurrentDensity() = default;

void FemRstVectorCurrentDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstVectorCurrentDensity::ClassType.");
}

void FemRstVectorCurrentDensity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Like the other vector kinds bound to a = 10, it refuses p = 3 with a = 11, which FemRstEmVectorB
// would accept.
int FemRstVectorCurrentDensity::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstVectorCurrentDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstVectorCurrentDensity::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstVectorMagnetization::EFieldEnums[] = {"Vector Magnetization", nullptr};

// Magnetization is measured in the same units as the magnetic field, a current per length, hence
// unit kind 73 and not the 76 of the flux density.
FemRstVectorMagnetization::FemRstVectorMagnetization() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(322), FemRstVectorMagnetization::EFieldEnums, kinds::TypeReadOnly, 0, -1, 73, true});
}

FemRstVectorMagnetization::~FemRstVectorMagnetization() = default;

void FemRstVectorMagnetization::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstVectorMagnetization::ClassType.");
}

void FemRstVectorMagnetization::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

int FemRstVectorMagnetization::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstVectorMagnetization::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstVectorMagnetization::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstVectorSurfaceCurrentDensity::EFieldEnums[] = {"Vector Surface Current Density", nullptr};

FemRstVectorSurfaceCurrentDensity::FemRstVectorSurfaceCurrentDensity() {
  // A surface current density is a current per length of the sheet it flows in: the units of
  // kind 73 (A/m), not those of kind 35, a current per area.
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(4), kvRst::ResultType(327), FemRstVectorSurfaceCurrentDensity::EFieldEnums, kinds::TypeReadOnly, 0, -1, 73, true});
}

FemRstVectorSurfaceCurrentDensity::~FemRstVectorSurfaceCurrentDensity() = default;

void FemRstVectorSurfaceCurrentDensity::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstVectorSurfaceCurrentDensity::ClassType.");
}

void FemRstVectorSurfaceCurrentDensity::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Passes only with p = 3 and a = 10, the same condition as FemRstSurfaceCurrentPotential, so the
// two surface results are offered for the same projects.
int FemRstVectorSurfaceCurrentDensity::check_input() {
  if (!get_project()) return FemRstVector::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 10))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemRstVector::check_input();
}

void FemRstVectorSurfaceCurrentDensity::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstVectorSurfaceCurrentDensity::execute() {
  return Obj::ProjectObject::StdReturn;
}

const char* FemRstVoltage::EmVoltageEnums[] = {"Voltage", nullptr};

// One scalar label with unit kind 15, so Type is read-only.
FemRstVoltage::FemRstVoltage() {
  kinds::setupKind(*this, propertyData,
                   {kvRst::ResultGroupType(3), kvRst::ResultType(211), FemRstVoltage::EmVoltageEnums, kinds::TypeReadOnly, -1, 0, 15, true});
}

FemRstVoltage::~FemRstVoltage() = default;

void FemRstVoltage::save(Hdf5FileWriter& writer, const std::string& path) {
  kinds::saveKind(*this, writer, path, "Unable to write FemRstVoltage::ClassType.");
}

void FemRstVoltage::resume(Hdf5FileReader& reader, const std::string& path) { FemResultObject::resume(reader, path); }

// Accepted for p = 3 with a = 8 only, as are the charge density and both displacement kinds; the
// electric field itself is accepted for any a.
int FemRstVoltage::check_input() {
  if (!get_project()) return FemResultObject::check_input();
  int p = 0, a = 0;
  bool c = false;
  if (kinds::femProject(*this, p, a, c) && !(p == 3 && (a == 8))) return kinds::refuse(*this, kinds::kNotForAnalysis);
  return FemResultObject::check_input();
}

void FemRstVoltage::deepCopy(const Obj::ProjectObject& other) {
  if (&other != this) FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* FemRstVoltage::execute() {
  return Obj::ProjectObject::StdReturn;
}

}  // namespace Fem
