/*
 * Gives the base answers for a material without data of its own: the queries find nothing and the
 * writers write nothing, each returning false, so a derived class overrides only what it supports.
 */
#include "MyMaterialBase.h"

#include <QObject>

namespace kvMat {

// The default name is translated once, here; a later change of language leaves it as it is.
MyMaterialBase::MyMaterialBase() : _sName(QObject::tr("Unnamed Material")) {}
MyMaterialBase::~MyMaterialBase() = default;

bool MyMaterialBase::hasProperty(MatPropertyType) const { return false; }
bool MyMaterialBase::hasProperty(const std::vector<MatPropertyType>&) const { return false; }
bool MyMaterialBase::getPropertyValue(MatPropertyType, const char*, SeparatorVariantType&,
                                      double&, std::vector<double>&, std::vector<double>&) {
  return false;
}
bool MyMaterialBase::writeToSolver(std::ofstream&, kvCAE::eSolverType, kvCAE::ePhysicsType,
                                   unsigned, unsigned) {
  return false;
}
bool MyMaterialBase::write_palace_json(nlohmann::json&) { return false; }
bool MyMaterialBase::write_ngsolve_json(nlohmann::json&) { return false; }
bool MyMaterialBase::hasViscoPlastic() const { return false; }

}  // namespace kvMat
