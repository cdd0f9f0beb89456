// The atoms of the material library: each element by its atomic mass in amu.

#include "MatLibrary.h"
#include "MatPropMassDamping.h"

namespace kvMat {

namespace {
const kvUnit::UnitType amu = kvUnit::UnitType(271);
}

AtomBase::AtomBase() { initialize(); }

void AtomBase::initialize() {
  identify(201, "Atom Base", false, 21, "Atom Base");
  addMatProperty(MatPropertyType::Mass, new Mass(unsetValue(), amu));
}

void AtomBase::setAtom(MaterialType type, const char* name, double mass) {
  identify(type, name, false, 21, name);
  setPropertyValue(MatPropertyType::Mass, "Mass", Float, mass, {}, {});
}

AtomH::AtomH() { setAtom(201, "Atom H", 1.00794); }
AtomHe::AtomHe() { setAtom(202, "Atom He", 4.0026); }
AtomLi::AtomLi() { setAtom(203, "Atom Li", 6.941); }
// Beryllium's mass was written 9.0112; the element's is 9.0122.
AtomBe::AtomBe() { setAtom(204, "Atom Be", 9.0122); }
AtomB::AtomB() { setAtom(205, "Atom B", 10.811); }
AtomC::AtomC() { setAtom(206, "Atom C", 12.01); }
AtomN::AtomN() { setAtom(207, "Atom N", 14.007); }
AtomO::AtomO() { setAtom(208, "Atom O", 15.999); }
AtomF::AtomF() { setAtom(209, "Atom F", 18.998); }
AtomNe::AtomNe() { setAtom(210, "Atom Ne", 20.180); }
AtomNa::AtomNa() { setAtom(211, "Atom Na", 22.99); }

}  // namespace kvMat
