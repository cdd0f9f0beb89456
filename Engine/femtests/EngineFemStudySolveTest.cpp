// Studies set up through the engine's methods as an engineer's script sets them up (the
// objects added under their groups, their values set by name, the project saved and opened
// again), with the host doing what has no method (the part's shape, the material's
// properties, the mesh and the solve), solved by ccx and checked against closed-form answers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CResultHub.h"
#include "EngineFemStudyFixture.h"
#include "FemTestSupport.h"
#include "UnitsHub.h"

namespace {

using enginefem::EngineFemStudySolve;
using enginefem::kE;
using enginefem::kNu;
using enginefem::kConductivity;
using enginefem::call;
namespace fs = std::filesystem;

// A bar held on rollers at its three faces through the origin and pulled along its length by a
// force on its top, the rollers and the force given through the engine: every node moves by
// F z / (E A) along the bar and shrinks across it by nu times that strain, before and after
// the project went through its file. A roller's component starts free, prescribing nothing;
// the 0 the engine set in it stayed a number that nothing read, and ccx solved a bar held by
// nothing (the top moved by 2.7e7 in place of 3.8e-8).
TEST_F(EngineFemStudySolve, APulledBarStretchesByFLOverEA) {
  const double a = 0.5, L = 2.0, F = 1000.0;
  Fem::FemPart* bar = addPulledBar(a, L, F);
  ASSERT_FALSE(HasFailure());

  const double strain = F / (kE * a * a);
  for (const char* when : {"as set up", "after its file"}) {
    SCOPED_TRACE(when);
    if (std::string(when) != "as set up") {
      saveCloseAndOpen("pulled-bar");
      ASSERT_FALSE(HasFailure());
      bar = dynamic_cast<Fem::FemPart*>(object(doc, "Bar"));
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(number("Pull", "Force Z"), F);
    }
    ASSERT_EQ(meshAndSolve(0.5), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    const std::vector<double> u = nodal("U"), v = nodal("V"), w = nodal("W");
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(w[i], strain * xyz[2], 1e-4 * strain * L) << "node " << id;
      EXPECT_NEAR(u[i], -kNu * strain * xyz[0], 1e-4 * strain * L) << "node " << id;
      EXPECT_NEAR(v[i], -kNu * strain * xyz[1], 1e-4 * strain * L) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// A bar held at 100 degrees at its base and heated through its top by a flux q, or cooled there
// by a film of h towards 20 degrees, its conditions given through the engine in the session's
// unit system (metres, millimetres and tonnes, centimetres and microseconds, millimetres and
// nanoseconds, inches): the heat runs along the bar alone, and the temperature rises or falls linearly
// from the base to the top, q L / k above the base under the flux, and where the conduction
// k (T0 - T) / L balances the film h (T - Ta) under the film.
TEST_F(EngineFemStudySolve, AHeatedOrCooledBarKeepsALinearTemperature) {
  const double a = 0.2, L = 1.0, T0 = 100.0, q = 2500.0, h = 10.0, Ta = 20.0;
  Fem::FemPart* bar = addBar(a, L);
  ASSERT_NE(bar, nullptr);
  project->PhysicsType.set_value(1L);  // thermal
  set("Settings", "Solver", 1);        // CalculiX
  set("Settings", "Study Type", 7);    // CalculiX's heat-transfer step
  const QString wall = addCondition("Fem::FemBCTemperature", "Wall", bar, 2, 0.0);
  const QString flux = addCondition("Fem::FemBCHeatFlux", "Flux", bar, 2, L);
  const QString film = addCondition("Fem::FemBCHeatConvection", "Film", bar, 2, L);
  ASSERT_FALSE(HasFailure());

  struct Case {
    const char* what;
    int system;
    bool film;
    double top;  // the top's temperature, in degrees Celsius
  };
  const Case cases[] = {
      {"flux, SI", 1, false, T0 + q * L / kConductivity},
      {"flux, mm-t-s", 3, false, T0 + q * L / kConductivity},
      {"film, SI", 1, true, (kConductivity / L * T0 + h * Ta) / (kConductivity / L + h)},
      {"flux, g-cm-us", 16, false, T0 + q * L / kConductivity},
      {"film, g-cm-us", 16, true, (kConductivity / L * T0 + h * Ta) / (kConductivity / L + h)},
      {"film, mm-t-s", 3, true, (kConductivity / L * T0 + h * Ta) / (kConductivity / L + h)},
      {"flux, kg-mm-ns", 17, false, T0 + q * L / kConductivity},
      {"film, in", 4, true, (kConductivity / L * T0 + h * Ta) / (kConductivity / L + h)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    useSystem(c.system);
    heatOrCool(wall, flux, film, c.film, T0, Ta, h, q);
    // The elements of a in the session's length unit.
    std::map<unsigned, std::vector<double>> nodes;
    std::vector<double> t;
    ASSERT_NO_FATAL_FAILURE(solveForTemperatures(a / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM(), nodes, t));
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    const double base = inSession(kvUnit::kvqTemperature, T0, 32);
    const double rise = inSession(kvUnit::kvqTemperature, c.top, 32) - base;
    // ccx's result file holds six significant digits of the deck's temperature, which is in
    // kelvin in some systems.
    const double degree = inSession(kvUnit::kvqTemperature, 101.0, 32) - inSession(kvUnit::kvqTemperature, 100.0, 32);
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      const double expected = base + rise * xyz[2] / length;
      EXPECT_NEAR(t[i], expected, 1e-5 * std::abs(rise) + 2e-6 * (std::abs(expected) + 273.15 * std::abs(degree)))
          << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

// The bar on rollers pressed on its top by 10 MPa, the pressure given through the engine in the
// session's unit (Pa in SI, N/mm^2 in mm-t-s) and the elements in its length: in either system
// every node sinks by p z / E and spreads across by nu times that strain, read in the
// session's length unit.
TEST_F(EngineFemStudySolve, APressedBarShortensByPLOverEInSIAndInMillimetres) {
  const double a = 0.5, L = 2.0, p = 10e6;
  Fem::FemPart* bar = addBar(a, L);
  ASSERT_NE(bar, nullptr);
  addRollers(bar);
  const QString press = addCondition("Fem::FemBCPressure", "Press", bar, 2, L);
  set("Settings", "Solver", 1);  // CalculiX
  ASSERT_FALSE(HasFailure());

  for (const auto& [what, system] : {std::pair{"SI", 1}, std::pair{"mm-t-s", 3}}) {
    SCOPED_TRACE(what);
    useSystem(system);
    set(press, "Normal Pressure", inSession(kvUnit::kvqPressure, p, 51));
    const double metre = 1.0 / kvUnit::UnitsHub::_pcSingleton->getScaleFactorToLengthM();
    ASSERT_EQ(meshAndSolve(0.5 * metre), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    const std::vector<double> u = nodalInSession("U", kvUnit::kvqLength), v = nodalInSession("V", kvUnit::kvqLength),
                              w = nodalInSession("W", kvUnit::kvqLength);
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size());
    ASSERT_EQ(u.size(), nodes.size());
    ASSERT_EQ(v.size(), nodes.size());
    const double length = barLength(nodes);
    ASSERT_GT(length, 0.0);
    // The positions in the session's length: the deck's coordinates scaled to the bar's length.
    const double scale = L * metre / length, strain = p / kE, shortening = strain * L * metre;
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      EXPECT_NEAR(w[i], -strain * xyz[2] * scale, 1e-4 * shortening) << "node " << id;
      EXPECT_NEAR(u[i], kNu * strain * xyz[0] * scale, 1e-4 * shortening) << "node " << id;
      EXPECT_NEAR(v[i], kNu * strain * xyz[1] * scale, 1e-4 * shortening) << "node " << id;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }
}

/// The nodal blocks of the first set of a ccx result file, read here from its fixed columns
/// (" -4" opens a block by name, " -1" starts a node's values, " -2" continues them, " -3"
/// ends the block): block name -> node id -> values in the file's order.
std::map<std::string, std::map<unsigned, std::vector<double>>> frdFirstSet(const std::string& path) {
  std::map<std::string, std::map<unsigned, std::vector<double>>> blocks;
  std::istringstream in(femtest::fileText(path));
  std::string line, block;
  unsigned node = 0;
  auto values = [&](std::size_t from) {
    std::vector<double>& into = blocks[block][node];
    for (std::size_t at = from; at < line.size(); at += 12) {
      const std::string field = line.substr(at, 12);
      if (field.find_first_not_of(' ') != std::string::npos) into.push_back(std::stod(field));
    }
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind(" -4", 0) == 0) {
      std::istringstream head(line.substr(3));
      head >> block;
      if (blocks.count(block)) break;  // the next set begins
      blocks[block];
    } else if (line.rfind(" -3", 0) == 0) {
      block.clear();
    } else if (!block.empty() && line.rfind(" -1", 0) == 0) {
      node = static_cast<unsigned>(std::stoul(line.substr(3, 10)));
      values(13);
    } else if (!block.empty() && line.rfind(" -2", 0) == 0) {
      values(13);
    }
  }
  return blocks;
}

// A strip held at its root and pressed on one side, its conditions given through the engine:
// every node's displacements, stresses, strains, reaction forces and energy density read back
// from the run equal the values in ccx's own result file, read from its columns here, each
// component under its own name.
TEST_F(EngineFemStudySolve, ARunReadBackHoldsTheValuesOfCcxsResultFile) {
  const double a = 0.05, L = 1.0, q = 1e5;
  set("Mesh", "Quadratic", true);
  set("Settings", "Solver", 1);  // CalculiX
  Fem::FemPart* strip = addBar(a, L);
  ASSERT_NE(strip, nullptr);
  addCondition("Fem::FemBCFixed", "Root", strip, 2, 0.0);
  const QString press = addCondition("Fem::FemBCPressure", "Press", strip, 0, a);
  set(press, "Normal Pressure", q);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(meshAndSolve(a / 2), 28) << errors();
  const std::map<unsigned, std::vector<double>> nodes = readRun();
  ASSERT_FALSE(nodes.empty());
  const auto frd = frdFirstSet(project->getProjectFolder().toStdString() + "/calculix_korvan.frd");
  for (const char* block : {"DISP", "STRESS", "TOSTRAIN", "FORC", "ENER"}) ASSERT_EQ(frd.count(block), 1u) << block;
  struct Component {
    const char* block;
    std::size_t column;
    const char* name;
  };
  const Component components[] = {
      {"DISP", 0, "U"},      {"DISP", 1, "V"},      {"DISP", 2, "W"},      {"STRESS", 0, "SIG00"},
      {"STRESS", 1, "SIG11"}, {"STRESS", 2, "SIG22"}, {"STRESS", 3, "SIG01"}, {"STRESS", 4, "SIG12"},
      {"STRESS", 5, "SIG02"}, {"TOSTRAIN", 0, "EPS00"}, {"TOSTRAIN", 1, "EPS11"}, {"TOSTRAIN", 2, "EPS22"},
      {"TOSTRAIN", 3, "EPS01"}, {"TOSTRAIN", 4, "EPS12"}, {"TOSTRAIN", 5, "EPS02"}, {"FORC", 0, "RFX"},
      {"FORC", 1, "RFY"},     {"FORC", 2, "RFZ"},     {"ENER", 0, "ENEEL"},
  };
  for (const Component& c : components) {
    SCOPED_TRACE(c.name);
    const std::map<unsigned, std::vector<double>>& file = frd.at(c.block);
    ASSERT_EQ(file.size(), nodes.size());
    const std::vector<double> read = nodal(c.name);
    ASSERT_EQ(read.size(), nodes.size());
    double largest = 0.0;
    for (const auto& [id, row] : file) largest = std::max(largest, std::abs(row.at(c.column)));
    ASSERT_GT(largest, 0.0);
    std::size_t i = 0;
    for (const auto& [id, xyz] : nodes) {
      ASSERT_EQ(file.count(id), 1u) << "node " << id;
      const double expected = file.at(id).at(c.column);
      EXPECT_NEAR(read[i], expected, 1e-9 * largest + 1e-5 * std::abs(expected)) << "node " << id;
      ++i;
    }
  }
  // The columns of each block differ from each other at some node: read under the name of
  // another column of its block, a component would not have matched above.
  for (const char* name : {"DISP", "STRESS", "TOSTRAIN", "FORC"}) {
    const std::map<unsigned, std::vector<double>>& block = frd.at(name);
    const std::size_t columns = block.begin()->second.size();
    for (std::size_t m = 0; m < columns; ++m) {
      for (std::size_t n = m + 1; n < columns; ++n) {
        double apart = 0.0, largest = 0.0;
        for (const auto& [id, row] : block) {
          apart = std::max(apart, std::abs(row.at(m) - row.at(n)));
          largest = std::max({largest, std::abs(row.at(m)), std::abs(row.at(n))});
        }
        EXPECT_GT(apart, 1e-3 * largest) << name << " columns " << m << " and " << n;
      }
    }
  }
  kvRst::GetResultHub().removeByObjId(solution->getObjectId());
}

// A solved study saved to a file, and every project closed, so that the ids start again as in
// a new session: a new project of the same ids, saved over the same file, finds the closed
// study's files in the folder of its id beside it.
class EngineFemStudyOverAClosedOne : public EngineFemStudySolve {
 protected:
  static constexpr double a = 0.5, L = 2.0, F = 1000.0;
  void closeAll() {
    if (solution) kvRst::GetResultHub().removeByObjId(solution->getObjectId());
    Obj::Application::_pcSingleton->close_all_projects();
    ASSERT_TRUE(call("doc.list").reply.value("docs").toArray().isEmpty());
    solution = nullptr;
    project = nullptr;
  }
  void save(const std::string& path) {
    const enginetest::Call saved = call("doc.save", {{"doc", doc}, {"path", QString::fromStdString(path)}});
    ASSERT_EQ(saved.rc, 0) << saved.text;
  }
  /// The closed study of the force F, solved and saved to `file`; then the new project of the
  /// same ids, with the bar pulled by 3 F, neither meshed nor solved.
  void solveSaveAndStartAgain() {
    ASSERT_FALSE(runFolder.empty());
    file = runFolder + "/shared/bar.kvdb";
    fs::create_directories(runFolder + "/shared");
    addPulledBar(a, L, F);
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(meshAndSolve(0.5), 28) << errors();
    id = project->getProjectId();
    const unsigned solutionId = solution->getObjectId(), groupId = group->getObjectId();
    save(file);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(fs::exists(fs::path(runFolder) / "shared" / "bar" / ("proj" + std::to_string(id)) / "calculix_korvan.frd"));
    closeAll();
    ASSERT_FALSE(HasFailure());
    makeStudy();
    ASSERT_FALSE(HasFailure());
    takeKeyObjects();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(project->getProjectId(), id);
    ASSERT_EQ(solution->getObjectId(), solutionId);
    ASSERT_EQ(group->getObjectId(), groupId);
    addPulledBar(a, L, 3.0 * F);
  }
  void reopen() {
    closeAll();
    ASSERT_FALSE(HasFailure());
    const enginetest::Call opened = call("doc.open", {{"path", QString::fromStdString(file)}});
    ASSERT_EQ(opened.rc, 0) << opened.text;
    steel = dynamic_cast<Fem::MaterialObject*>(object("Materials", "Steel"));
    ASSERT_NE(steel, nullptr);
    takeKeyObjects();
    ASSERT_FALSE(HasFailure());
    ASSERT_EQ(project->getProjectId(), id);
  }
  /// The new study holds no mesh, no run and no results.
  void expectNothingOfARun() {
    EXPECT_NE(solution->getSolvedState(), 28);
    EXPECT_EQ(number("Mesh", "Nodes"), 0.0);
    EXPECT_EQ(number("Mesh", "Elements"), 0.0);
    EXPECT_TRUE(nodal("W").empty());
    EXPECT_FALSE(solution->exportEntireResults(kvRst::RST_CALCULIX, QString::fromStdString(runFolder), "exported"));
  }
  /// Meshed and solved, the run is the new study's own: the top moves by 3 F L / (E A).
  void expectItsOwnRun() {
    ASSERT_EQ(meshAndSolve(0.5), 28) << errors();
    const std::map<unsigned, std::vector<double>> nodes = readRun();
    const std::vector<double> w = nodal("W");
    ASSERT_FALSE(nodes.empty());
    ASSERT_EQ(w.size(), nodes.size());
    const double strain = 3.0 * F / (kE * a * a);
    std::size_t i = 0;
    for (const auto& [node, xyz] : nodes) {
      EXPECT_NEAR(w[i], strain * xyz[2], 1e-4 * strain * L) << "node " << node;
      ++i;
    }
    kvRst::GetResultHub().removeByObjId(solution->getObjectId());
  }

  std::string file;  // in the fixture's folder, once it is made
  unsigned id = 0;
};

// The new project, its study set up but neither meshed nor solved, saved over the file: opened
// again, it holds nothing of the closed study's run, and its own run is its own.
TEST_F(EngineFemStudyOverAClosedOne, AnUnsolvedNewProjectTakesNothingOfTheClosedOnesRun) {
  solveSaveAndStartAgain();
  ASSERT_FALSE(HasFailure());
  save(file);
  reopen();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(number("Pull", "Force Z"), 3.0 * F);
  expectNothingOfARun();
  expectItsOwnRun();
}

// The new project meshed and solved in the folder of another file, which was removed before the
// project was saved over the closed one's file: it has no files to take there, and opened again
// it read the closed study's mesh and run, of the force F, as its own, solved.
TEST_F(EngineFemStudyOverAClosedOne, ANewProjectWhoseFolderIsGoneTakesNoneOfTheClosedOnes) {
  solveSaveAndStartAgain();
  ASSERT_FALSE(HasFailure());
  const std::string elsewhere = runFolder + "/elsewhere";
  fs::create_directories(elsewhere);
  Obj::Application::_pcSingleton->setApplicationFile((elsewhere + "/bar.kvdb").c_str());
  ASSERT_EQ(meshAndSolve(0.5), 28) << errors();
  fs::remove_all(elsewhere);
  save(file);
  reopen();
  ASSERT_FALSE(HasFailure());
  expectNothingOfARun();
  expectItsOwnRun();
}

}  // namespace
