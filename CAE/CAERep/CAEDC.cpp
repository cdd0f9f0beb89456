/*
 * Answers questions about one part's material and settings, and carries the part to and from the
 * JSON case file. The property getters look up the first entry of the material list through
 * MaterialAccess, which reports a value as single or as a table; they differ in which of these
 * they accept. writeToSolver goes through the whole list and shares with its caller the set of ids
 * already written. Reading a case file sets no material object, so read keeps the recorded id and
 * name, and write gives them back while there is no first material.
 */
#include "CAEDC.h"

#include "CAETools.h"
#include "CaseJson.h"
#include "CaseMaterialAccess.h"

#include <json/value.h>

#include "kvUnitSentinel.h"

#include <cmath>

namespace kvCAE {

namespace MA = MaterialAccess;

// The list gets one entry even when `material` is null, so a list that is not empty does not prove
// that the part has a material; test firstMaterial() instead.
CAEDC::CAEDC(kvMat::MyMaterialBase* material) : name("noname"), materials{material} {}

CAEDC::CAEDC(const std::string& label, kvMat::MyMaterialBase* material) : name(label), materials{material} {}

// The part owns its layers but not its materials, which other parts may use as well.
CAEDC::~CAEDC() {
  for (LayerData* layer : layers) delete layer;
}

void CAEDC::setTopoType(kvMsh::MeshTopoType topo, bool isRigid, bool particles, double mass) {
  topoType = topo;
  rigid = isRigid;
  createParticles = particles;
  particleMass = mass;
}

void CAEDC::setShellProperties(double thickness, unsigned points, bool useReference, double x, double y, double z) {
  shellThickness = thickness;
  integrationPoints = points;
  useReferenceVector = useReference;
  referenceVector = {x, y, z};
}

void CAEDC::getShellProperties(double& thickness, unsigned& points) const {
  thickness = shellThickness;
  points = integrationPoints;
}

unsigned CAEDC::getMatObjId() const { return MA::id(firstMaterial()); }

QString CAEDC::getMatObjName() const { return MA::name(firstMaterial()); }

// Sets the same createParticles and particleMass as setTopoType, so the later of the two calls
// decides them.
void CAEDC::setMdRegionBox(bool box, bool particles, double mass) {
  simulationBox = box;
  createParticles = particles;
  particleMass = mass;
}

bool CAEDC::hasMatPropertyValue(int kind) const { return MA::hasProperty(firstMaterial(), kind); }

// A property given as a table counts as a failure here; use `value` only when the result is true.
bool CAEDC::getMatPropertyValue(int kind, const char* parameter, double& value) const {
  int valueKind = 0;
  std::vector<double> xs, ys;
  return MA::getPropertyValue(firstMaterial(), kind, parameter, valueKind, value, xs, ys) &&
         valueKind == MA::singleValue;
}

bool CAEDC::getMatPropertyValue(int kind, const char* parameter, std::vector<double>& xs, std::vector<double>& ys) {
  int valueKind = 0;
  double value = 0.0;
  if (!MA::getPropertyValue(firstMaterial(), kind, parameter, valueKind, value, xs, ys)) return false;
  // A single value becomes a flat curve of two rows, so the caller can treat both kinds as a
  // table: 210 gives xs {0, 1000000} and ys {210, 210}.
  if (valueKind == MA::singleValue) {
    xs = {0.0, 1000000.0};
    ys = {value, value};
  }
  return true;
}

bool CAEDC::getMaterialCoeffs(int kind, std::vector<double>& coeffs) {
  coeffs.clear();
  double value = 0.0;
  if (!getMatPropertyValue(kind, nullptr, value)) return false;
  coeffs = {value};
  return true;
}

double CAEDC::getMassDensity() const {
  int valueKind = 0;
  double value = 0.0;
  std::vector<double> xs, ys;
  return MA::getPropertyValue(firstMaterial(), 4, nullptr, valueKind, value, xs, ys) ? value : 0.0;
}

bool CAEDC::getMatPropertyAt(int kind, const char* parameter, double temperature, double& value, bool* table) const {
  int valueKind = 0;
  double single = 0.0;
  std::vector<double> xs, ys;
  if (table) *table = false;
  if (!MA::getPropertyValue(firstMaterial(), kind, parameter, valueKind, single, xs, ys)) return false;
  // A number can be finite and still be the units' marker for an invalid value, so both tests are
  // needed.
  auto usable = [](double v) { return std::isfinite(v) && !kvUnit::isInvalidValue(v); };
  if (valueKind == MA::singleValue) {
    if (!usable(single)) return false;
    value = single;
    return true;
  }
  if (valueKind != MA::tableValue || xs.empty() || xs.size() != ys.size() || !usable(temperature)) return false;
  // The whole table is checked before `value` is set, so a bad row far from `temperature` fails
  // the call too. Strictly rising temperatures also keep the divisor of the interpolation from
  // being zero: rows at 300 and 300 are refused.
  for (std::size_t i = 0; i < xs.size(); ++i)
    if (!usable(xs[i]) || !usable(ys[i]) || (i && !(xs[i] > xs[i - 1]))) return false;
  if (table) *table = true;
  if (temperature <= xs.front()) {
    value = ys.front();
  } else if (temperature >= xs.back()) {
    value = ys.back();
  } else {
    // The temperature lies strictly between the first and last row here, so the search ends
    // without a bound check. With rows 300: 200 and 400: 180, a temperature of 350 gives i = 1, f
    // = 0.5 and the value 190.
    std::size_t i = 1;
    while (xs[i] < temperature) ++i;
    const double f = (temperature - xs[i - 1]) / (xs[i] - xs[i - 1]);
    value = ys[i - 1] + f * (ys[i] - ys[i - 1]);
  }
  return true;
}

// 0.0 stands for a missing conductivity and also for one given as a table, which getMatPropertyAt
// can read.
double CAEDC::getThermalConductivity() const {
  double value = 0.0;
  return getMatPropertyValue(570, nullptr, value) ? value : 0.0;
}

// The value at constant pressure comes first; the one at constant volume is used only when the
// first is not there as a single value.
double CAEDC::getSpecificHeat() const {
  double value = 0.0;
  if (getMatPropertyValue(202, "Specific Heat Cp", value)) return value;
  if (getMatPropertyValue(203, "Specific Heat Cv", value)) return value;
  return 0.0;
}

bool CAEDC::hasNonlinearity() const { return MA::hasAnyProperty(firstMaterial(), MA::nonlinearKinds()); }

bool CAEDC::hasViscosity() const { return MA::hasAnyProperty(firstMaterial(), MA::viscousKinds()); }

bool CAEDC::hasViscoPlastic() const { return MA::hasViscoPlastic(firstMaterial()); }

double CAEDC::getViscosityConstant(eViscosityType type) const {
  if (type != VISCOSITY_DYNAMIC && type != VISCOSITY_KINEMATIC) return 0.0;
  double value = 0.0;
  return getMatPropertyValue(type == VISCOSITY_DYNAMIC ? 1001 : 1002, nullptr, value) ? value : 0.0;
}

double CAEDC::getPrandtlNumber(ePrandtlNumberType type) const {
  if (type != PRANDTL_LAMINAR && type != PRANDTL_TURBULENT) return 0.0;
  double value = 0.0;
  return getMatPropertyValue(type == PRANDTL_LAMINAR ? 1003 : 1004, nullptr, value) ? value : 0.0;
}

double CAEDC::getThermalCondConstant() const {
  double value = 0.0;
  return getMatPropertyValue(570, nullptr, value) ? value : 0.0;
}

bool CAEDC::writeToSolver(std::ofstream& deck, eSolverType solver, ePhysicsType physics, unsigned partId,
                          std::set<unsigned>& written, unsigned unitId, std::string* overflow) {
  if (!firstMaterial()) return false;
  // A material that could not write its block fails the part: the deck would lack it.
  bool ok = true;
  for (kvMat::MyMaterialBase* m : materials) {
    if (!m) continue;
    unsigned id = MA::id(m);
    // Parts can share a material. Its block is written once, with the `partId` of the first part
    // that reaches it.
    if (written.count(id)) continue;
    std::string why;
    if (!MA::writeToSolver(m, deck, solver, physics, partId, unitId, overflow ? &why : nullptr)) {
      ok = false;
      // Only the first reason is kept, also across parts when the caller passes the same string to
      // each.
      if (overflow && overflow->empty() && !why.empty())
        *overflow = "the material \"" + CAETools::cleanName(MA::name(m).toStdString()) + "\" cannot be written: " + why;
    }
    // The id is marked even after a failure, so a later part with the same material skips it and
    // can return true. The caller has to remember an earlier false.
    written.insert(id);
  }
  return ok;
}

void CAEDC::write(Json::Value& object) {
  kvMat::MyMaterialBase* m = firstMaterial();
  object["name"] = name;
  object["mat_id"] = m ? MA::id(m) : recordedMaterialId;
  object["mat_name"] = m ? MA::name(m).toUtf8().toStdString() : recordedMaterialName;
  object["topo"] = static_cast<unsigned>(topoType);
  if (topoType == 2) {
    object["thickness"] = CaseJson::number(shellThickness, "thickness");
    object["n_inte_points"] = integrationPoints;
  } else if (topoType == 3 || topoType == 4) {
    object["section_id"] = crossSectionId;
  }
  object["rigid"] = rigid;
  // What the part's deck cards are made of beside its kind: the element order, the main node of
  // a rigid body and the body forces and initial conditions listed on the part. Each only when
  // set, so a file without them reads as before.
  if (quadraticMesh) object["quadratic"] = true;
  if (rigidBodyNodeId != 0) object["rigid_node"] = rigidBodyNodeId;
  for (unsigned b : bodyForceIds) object["body_forces"].append(b);
  for (unsigned i : initialConditionIds) object["initial_conditions"].append(i);
}

void CAEDC::read(Json::Value& object) {
  using namespace CaseJson;
  if (!object.isObject()) throw CaseFileError("a domain condition is not an object");
  std::uint32_t topo = getUInt(object, "topo");
  // Tested before the cast and before a member changes, so a refused number never reaches
  // topoType.
  if (topo > 12 || topo == 5 || topo == 7) throw CaseFileError("a domain condition has an unknown topology");
  name = getString(object, "name");
  topoType = static_cast<kvMsh::MeshTopoType>(topo);
  if (topo == 2) {
    shellThickness = getDouble(object, "thickness");
    integrationPoints = getUInt(object, "n_inte_points");
  } else if (topo == 3 || topo == 4) {
    crossSectionId = getUInt(object, "section_id");
  }
  rigid = getBool(object, "rigid");
  // These two serve write only while the part has no first material; once it has one, that
  // material's id and name are written instead.
  recordedMaterialId = getUInt(object, "mat_id");
  recordedMaterialName = getString(object, "mat_name");
  quadraticMesh = getBool(object, "quadratic");
  rigidBodyNodeId = getUInt(object, "rigid_node");
  std::vector<std::uint32_t> forces = getUInts(object, "body_forces");
  bodyForceIds.assign(forces.begin(), forces.end());
  std::vector<std::uint32_t> initials = getUInts(object, "initial_conditions");
  initialConditionIds.assign(initials.begin(), initials.end());
}

}  // namespace kvCAE
