// Studies of other physics set up through the engine's methods as a script sets them up (the
// study's temperatures and supports given by name in the session's units),
// meshed and solved by the host with ccx and checked against closed-form answers; and studies
// that lack what a solve needs, refused with a message that names what is missing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "CResultHub.h"
#include "EngineFemStudyFixture.h"
#include "FemTestSupport.h"
#include "MatPropIsotropicExpansion.h"
#include "UnitsHub.h"

namespace {

namespace fs = std::filesystem;
using enginefem::call;
using enginefem::kE;
using enginefem::kNu;

class EngineFemPhysics : public enginefem::EngineFemStudySolve {
 protected:
  /// A condition of the type added by the engine under the study on the part's whole body.
  QString addOnBody(const char* type, const char* name, Fem::FemPart* part) {
    const QString added = add(type, name, "Study");
    auto* condition = dynamic_cast<Fem::FemConditionBase*>(object(doc, added));
    EXPECT_NE(condition, nullptr) << type;
    if (condition) condition->Geometry.set_values_no_event({part}, {"Body1"});
    return added;
  }
};

// A bar on rollers at its three faces through the origin, started at 20 degC and brought to
// 120 degC by a temperature on its body, both given through the engine in the session's
// temperature unit: free, it grows by alpha dT in every direction and carries no stress; held
// also at its top, it cannot grow along its length and carries sigma_zz = -E alpha dT there
// (-252 MPa), nothing across, read in the session's stress unit.
TEST_F(EngineFemPhysics, AHeatedBarGrowsByAlphaDeltaTOrHeldAtBothEndsCarriesMinusEAlphaDeltaT) {
  const double a = 0.5, L = 2.0, alpha = 1.2e-5, dT = 100.0;
  steel->getMyMaterial()->addMatProperty(
      kvMat::MatPropertyType::IsotropicThermalExpansion,
      new kvMat::IsotropicThermalExpansion(alpha, kvUnit::UnitType(36), 20.0, kvUnit::UnitType(32)));
  Fem::FemPart* bar = addBar(a, L);
  ASSERT_NE(bar, nullptr);
  addRollers(bar);
  const QString start = add("Fem::FemInitialTemperature", "Start", "Study");
  set(start, "Scoping Method", 1);  // all bodies
  const QString heat = addOnBody("Fem::FemBCTemperature", "Heat", bar);
  const QString top = addCondition("Fem::FemBCDisplacement", "Top", bar, 2, L);
  set("Settings", "Solver", 1);  // CalculiX
  ASSERT_FALSE(HasFailure());

  struct Case {
    const char* what;
    int system;
    bool held;
  };
  for (const Case& c : {Case{"free, SI", 1, false}, Case{"free, mm-t-s", 3, false}, Case{"held, SI", 1, true},
                        Case{"held, mm-t-s", 3, true}}) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    set(start, "Initial Temperature", celsius(20.0));
    set(heat, "Temperature", celsius(20.0 + dT));
    set(top, "Suppressed", !c.held);
    if (c.held) set(top, "Displacement Z", 0.0);
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    ASSERT_EQ(meshAndSolve(0.5 * metre), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    ASSERT_FALSE(nodes.empty());
    const std::vector<double> u = nodalInSession("U", kvUnit::kvqLength), v = nodalInSession("V", kvUnit::kvqLength),
                              w = nodalInSession("W", kvUnit::kvqLength);
    const std::vector<double> sxx = nodalInSession("SIG00", kvUnit::kvqPressure),
                              syy = nodalInSession("SIG11", kvUnit::kvqPressure),
                              szz = nodalInSession("SIG22", kvUnit::kvqPressure);
    for (const std::vector<double>* values : {&u, &v, &w, &sxx, &syy, &szz}) ASSERT_EQ(values->size(), nodes.size());
    double length = 0.0;
    for (const auto& node : nodes) length = std::max(length, node.second[2]);
    ASSERT_GT(length, 0.0);
    const double scale = L * metre / length, strain = alpha * dT, growth = strain * L * metre;
    const double sigma = c.held ? inSession(kvUnit::kvqPressure, -kE * alpha * dT, 51) : 0.0;
    const double stressScale = inSession(kvUnit::kvqPressure, kE * alpha * dT, 51);
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      // Held at both ends, the bar is free across and spreads by nu alpha dT more.
      const double across = c.held ? strain * (1 + kNu) : strain;
      EXPECT_NEAR(w[i], c.held ? 0.0 : strain * xyz[2] * scale, 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(u[i], across * xyz[0] * scale, 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(v[i], across * xyz[1] * scale, 1e-5 * growth) << "node " << id;
      EXPECT_NEAR(szz[i], sigma, 1e-4 * stressScale) << "node " << id;
      EXPECT_NEAR(sxx[i], 0.0, 1e-4 * stressScale) << "node " << id;
      EXPECT_NEAR(syy[i], 0.0, 1e-4 * stressScale) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// Studies that lack what their solve needs, each set up through the engine: a part without a
// material (the refusal names the part) and a part left unmeshed (the refusal names the mesh)
// are refused before ccx runs, and the solution stays unsolved; a bar pulled but held by
// nothing is solved with a warning that names it as free to move.
TEST_F(EngineFemPhysics, AStudyWithoutAMaterialOrAMeshIsRefusedAndOneWithoutASupportWarnedNamingThePart) {
  struct Case {
    const char* what;
    bool material, support, meshed;
    const char* says;  // what the refusal or the warning holds
    bool named;        // whether it names the part
  };
  const Case cases[] = {
      {"no material", false, true, true, "material", true},
      {"unmeshed", true, true, false, "Mesh object is not fully defined", false},
      {"no support", true, false, true, "held by no support", true},
  };
  set("Settings", "Solver", 1);  // CalculiX
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fem::FemPart* bar = addBar(0.5, 2.0);
    ASSERT_NE(bar, nullptr);
    if (!c.material) set("Bar", "Material", qint64(0));
    if (c.support) addRollers(bar);
    const QString pull = addCondition("Fem::FemBCForce", "Pull", bar, 2, 2.0);
    set(pull, "Force Z", 1000.0);
    set("Mesh", "Maximum Size", 0.5);
    if (c.meshed) group->run_global_mesh();
    console.errors.clear();
    console.warnings.clear();
    solution->solve();
    const bool refused = c.support;
    const fs::path results = fs::path(project->getProjectFolder().toStdString()) / "calculix_korvan.frd";
    std::string said;
    for (const std::string& line : refused ? console.errors : console.warnings) said += line;
    if (c.named) {
      EXPECT_NE(said.find("\"Bar\""), std::string::npos) << errors();
    }
    EXPECT_NE(said.find(c.says), std::string::npos) << errors();
    if (refused) {
      EXPECT_NE(solution->getSolvedState(), 28) << errors();
      EXPECT_FALSE(fs::exists(results)) << errors();
    } else {
      EXPECT_EQ(solution->getSolvedState(), 28) << errors();
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    for (const char* name : {"Pull", "Roller 0", "Roller 1", "Roller 2", "Bar"})
      if (object(doc, name)) {
        ASSERT_EQ(call("obj.remove", {{"doc", doc}, {"name", name}}).rc, 0) << name;
      }
  }
}

}  // namespace
