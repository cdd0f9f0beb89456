/*
 * Sets up the atom vector's single kind and its units on construction, and hands loading, copying
 * and checking to the result base.
 */
#include "MdRstAtomVector.h"

#include "Fem/FemResultKindSupport.h"
#include "Fem/FemTableDataHelper.h"

KV_PROPERTY_SOURCE(Md::MdRstAtomVector, Fem::FemResultObject)

namespace Md {

const char* MdRstAtomVector::VectorEnums[] = {"Atom Vector", nullptr};

MdRstAtomVector::MdRstAtomVector() {
  // The atom vector has no unit class of its own: its values keep unit type 1 in every
  // unit system.
  Fem::kinds::setupKind(*this, propertyData,
                        {kvRst::ResultGroupType(9), kvRst::ResultType(601), VectorEnums, Fem::kinds::TypeReadOnly, 0, 0,
                         -1, true});
  setPropertiesUnit(static_cast<kvUnit::kvQuantity>(3001), static_cast<kvUnit::UnitType>(1));
}

MdRstAtomVector::~MdRstAtomVector() = default;

void MdRstAtomVector::save(Hdf5FileWriter& writer, const std::string& path) {
  Fem::kinds::saveKind(*this, writer, path, "Unable to write MdRstAtomVector::ClassType.");
}

void MdRstAtomVector::resume(Hdf5FileReader& reader, const std::string& path) { Fem::FemResultObject::resume(reader, path); }

void MdRstAtomVector::deepCopy(const Obj::ProjectObject& other) {
  // Copying an object onto itself does nothing, so the base never reads from the object it is
  // writing.
  if (&other != this) Fem::FemResultObject::deepCopy(other);
}

Obj::ProjectObjectExecReturn* MdRstAtomVector::execute() {
  // The code that the check returns is dropped: StdReturn goes back whatever it found, so a caller
  // cannot tell a failed check from this return value.
  check_input();
  return Obj::ProjectObject::StdReturn;
}

}  // namespace Md
