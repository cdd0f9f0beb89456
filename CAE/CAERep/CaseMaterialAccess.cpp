#include "CaseMaterialAccess.h"

#if __has_include("MyMaterialBase.h")
#include "MyMaterialBase.h"
#define KV_CASE_HAS_MATERIALS 1
#endif

namespace kvCAE::MaterialAccess {

const std::vector<int>& nonlinearKinds() {
  static const std::vector<int> kinds = {30,  518, 528, 534, 535, 536, 537, 541, 543, 544, 545, 552, 553, 554,
                                         567, 568, 569, 513, 516, 517, 539, 540, 520, 521, 523, 524, 525, 526,
                                         527, 532, 533, 542, 557, 558, 560, 555, 556, 596, 597, 598};
  return kinds;
}

const std::vector<int>& viscousKinds() {
  static const std::vector<int> kinds = {555, 556};
  return kinds;
}

#ifdef KV_CASE_HAS_MATERIALS

unsigned id(const kvMat::MyMaterialBase* m) { return m ? m->id : 0u; }
void setId(kvMat::MyMaterialBase* m, unsigned value) {
  if (m) m->id = value;
}
QString name(const kvMat::MyMaterialBase* m) { return m ? m->name : QString(); }
void setName(kvMat::MyMaterialBase* m, const QString& value) {
  if (m) m->name = value;
}
bool hasProperty(const kvMat::MyMaterialBase* m, int kind) {
  return m && const_cast<kvMat::MyMaterialBase*>(m)->hasProperty(static_cast<kvMat::MatPropertyType>(kind));
}
bool hasAnyProperty(const kvMat::MyMaterialBase* m, const std::vector<int>& kinds) {
  if (!m) return false;
  std::vector<kvMat::MatPropertyType> list;
  for (int k : kinds) list.push_back(static_cast<kvMat::MatPropertyType>(k));
  return const_cast<kvMat::MyMaterialBase*>(m)->hasProperty(list);
}
bool getPropertyValue(const kvMat::MyMaterialBase* m, int kind, const char* parameter, int& valueKind,
                      double& value, std::vector<double>& xs, std::vector<double>& ys) {
  if (!m) return false;
  kvMat::SeparatorVariantType cell{};
  bool ok = const_cast<kvMat::MyMaterialBase*>(m)->getPropertyValue(static_cast<kvMat::MatPropertyType>(kind),
                                                                    parameter, cell, value, xs, ys);
  valueKind = static_cast<int>(cell);
  return ok;
}
bool writeToSolver(kvMat::MyMaterialBase* m, std::ofstream& deck, eSolverType solver, ePhysicsType physics,
                   unsigned number) {
  return m && m->writeToSolver(deck, solver, physics, number);
}
bool hasViscoPlastic(const kvMat::MyMaterialBase* m) {
  return m && const_cast<kvMat::MyMaterialBase*>(m)->hasViscoPlastic();
}

#else

// Built without the material framework: no material answers.
unsigned id(const kvMat::MyMaterialBase*) { return 0u; }
void setId(kvMat::MyMaterialBase*, unsigned) {}
QString name(const kvMat::MyMaterialBase*) { return QString(); }
void setName(kvMat::MyMaterialBase*, const QString&) {}
bool hasProperty(const kvMat::MyMaterialBase*, int) { return false; }
bool hasAnyProperty(const kvMat::MyMaterialBase*, const std::vector<int>&) { return false; }
bool getPropertyValue(const kvMat::MyMaterialBase*, int, const char*, int&, double&, std::vector<double>&,
                      std::vector<double>&) {
  return false;
}
bool writeToSolver(kvMat::MyMaterialBase*, std::ofstream&, eSolverType, ePhysicsType, unsigned) { return false; }
bool hasViscoPlastic(const kvMat::MyMaterialBase*) { return false; }

#endif

}  // namespace kvCAE::MaterialAccess
