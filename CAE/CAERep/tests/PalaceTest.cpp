#include "CAEBodyC.h"
#include "CaseFixture.h"
#include "MyMaterial.h"
#include "PalaceControl.h"
#include "../../../Base/tests/FullDisk.h"
#include "kvUnitSentinel.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <set>

using namespace kvCAE;
using namespace caseTest;
using nlohmann::json;

TEST(Palace, DrivenCaseConfiguration) {
  CAERep rep;
  auto* set = new CAESet(7, DOC_FEM);
  set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_EM_DRIVEN);
  set->systemPart->projectDirectory = "/study";
  set->dcSet->add(2, new CAEDC("Air", nullptr));
  set->dcSet->add(5, new CAEDC("Air box", nullptr));
  auto* port = new CAEBC(9, "port", BC_LUMPED_PORT, 1);
  port->addStep(1, 1.0, {1.0, 50.0, 0.0, 0.0, 4.0, 1.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(port);
  auto* other = new CAEBC(10, "port2", BC_LUMPED_PORT, 1);
  other->addStep(1, 1.0, {2.0, 50.0, 0.0, 0.0, 4.0, 0.999}, kvGph::ConditionStepValue);
  set->bcSet->addBC(other);
  auto* current = new CAEBC(11, "sheet", BC_SURFACE_CURRENT, 1);
  current->addStep(1, 1.0, {0, 1, 2}, kvGph::ConditionStepValue);  // needs four values
  set->bcSet->addBC(current);
  rep.add(7, set);
  json document;
  EXPECT_FALSE(rep.write_palace_json(document));  // no active case yet
  EXPECT_TRUE(document.is_null());
  rep.setActiveDocument(7, "P", "Palace");
  ASSERT_TRUE(rep.write_palace_json(document));
  EXPECT_EQ(document["Solver"], json::parse(R"({"Device":"CPU","Driven":{"FreqStep":1.0,"MaxFreq":10.0,"MinFreq":1.0,"SaveStep":1},
    "Linear":{"KSPType":"Default","MaxIts":10000,"Tol":1e-08,"Type":"Default"},"Order":2})"));
  EXPECT_EQ(document["Problem"]["Output"], "/study/postpro");
  EXPECT_EQ(document["Domains"]["Materials"], json::parse(R"([{"Attributes":[2,5]}])"));
  EXPECT_EQ(document["Domains"]["Postprocessing"]["Energy"][0]["Attributes"], json::parse("[2,5]"));
  const json& ports = document["Boundaries"]["LumpedPort"];
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(ports[0]["Rs"], 50.0);
  EXPECT_EQ(ports[0]["Direction"], "+Z");
  EXPECT_EQ(ports[0]["Excitation"], true);
  EXPECT_EQ(ports[1]["Excitation"], false);
  EXPECT_FALSE(ports[1].contains("R"));
  EXPECT_EQ(ports[0]["Index"], 9);  // each port numbered by its condition
  EXPECT_EQ(ports[1]["Index"], 10);
  EXPECT_FALSE(document["Boundaries"].contains("SurfaceCurrent"));

  // Palace saves the fields of a driven sweep (which the results are read from) only every
  // SaveStep frequencies, none without it: the case's output frequency gives it.
  set->resultPart->outputFrequency = 5;
  ASSERT_TRUE(rep.write_palace_json(document));
  EXPECT_EQ(document["Solver"]["Driven"]["SaveStep"], 5);

  set->meshPart->setOrderFamily("SECOND", "LAGRANGE");
  ASSERT_TRUE(rep.write_palace_json(document));
  EXPECT_EQ(document["Solver"]["Order"], 3);

  set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_FULL_WAVE_TRANSIENT);
  set->solvePart->setPalaceExication(EXCITATION_RAMP, 5.0, 1.0);
  ASSERT_TRUE(rep.write_palace_json(document));
  EXPECT_EQ(document["Solver"]["Transient"]["Excitation"], "Ramp");
  EXPECT_FALSE(document["Solver"]["Transient"].contains("ExcitationFreq"));
  set->solvePart->setStepEndTimes(0, {});
  EXPECT_FALSE(rep.write_palace_json(document));
}

// A terminal is written only where its row imposes the voltage: a voltage left free is no
// terminal. Palace holds each terminal at 1 V in turn for its capacitance matrix and refuses a
// terminal with any member but "Index" and "Attributes".
TEST(Palace, TerminalsCarryOnlyAnImposedVoltage) {
  struct Case {
    const char* what;
    BCType kind;
    bool row;
    std::vector<bool> imposed;
    std::vector<double> values;
    bool succeeds;
    bool entry;  // a "Terminal" entry is appended
  };
  const Case cases[] = {
      {"voltage imposed", BC_VOLTAGE, true, {true}, {5.0}, true, true},
      {"voltage free", BC_VOLTAGE, true, {false}, {0.0}, true, false},
      {"voltage without flags", BC_VOLTAGE, true, {}, {3.0}, true, false},
      {"voltage without a row", BC_VOLTAGE, false, {}, {}, true, false},
      {"voltage of two values", BC_VOLTAGE, true, {true, true}, {1.0, 2.0}, false, false},
      {"terminal imposed", BC_EM_TERMINAL, true, {true}, {-2.0}, true, true},
      {"terminal free", BC_EM_TERMINAL, true, {false}, {7.0}, true, false},
  };
  for (const Case& c : cases) {
    CAEBC bc(12, "t", c.kind, 1);
    if (c.row) bc.addStep(1, 1.0, c.imposed, c.values, kvGph::ConditionStepValue);
    json boundaries;
    EXPECT_EQ(bc.write_palace_json(boundaries), c.succeeds) << c.what;
    ASSERT_EQ(boundaries.contains("Terminal"), c.entry) << c.what << ": " << boundaries.dump();
    if (!c.entry) continue;
    ASSERT_EQ(boundaries["Terminal"].size(), 1u) << c.what;
    EXPECT_EQ(boundaries["Terminal"][0], json::parse(R"({"Attributes":[12],"Index":12})")) << c.what;
  }
}

// A conductivity boundary is written only where the row imposes its conductivity.
TEST(Palace, ConductivitiesCarryOnlyAnImposedConductivity) {
  struct Case {
    const char* what;
    std::vector<bool> imposed;
    std::vector<double> values;
    bool succeeds;
    bool entry;  // a "Conductivity" entry is appended
  };
  const Case cases[] = {
      {"imposed", {true, true}, {5.8e7, 2.0}, true, true},
      {"left free", {false, true}, {3.0, 1.0}, true, false},
      {"without flags", {}, {3.0, 1.0}, true, false},
      {"of one value", {true}, {5.8e7}, false, false},
  };
  for (const Case& c : cases) {
    CAEBC bc(14, "sigma", BC_EM_CONDUCTIVITY, 1);
    bc.addStep(1, 1.0, c.imposed, c.values, kvGph::ConditionStepValue);
    json boundaries;
    EXPECT_EQ(bc.write_palace_json(boundaries), c.succeeds) << c.what;
    ASSERT_EQ(boundaries.contains("Conductivity"), c.entry) << c.what << ": " << boundaries.dump();
    if (!c.entry) continue;
    EXPECT_EQ(boundaries["Conductivity"],
              json::parse(R"([{"Attributes":[14],"Conductivity":5.8e7,"Permeability":2.0}])")) << c.what;
  }
}

TEST(Palace, NgSolveDomainsAndHeader) {
  CAEDCS parts;
  parts.add(1, new CAEDC("Iron core", nullptr));
  parts.add(2, new CAEDC("Iron_core", nullptr));
  parts.add(3, new CAEDC("ID_4", nullptr));
  json document;
  ASSERT_TRUE(parts.write_ngsolve_json(document));
  EXPECT_EQ(document["domains"]["Iron_core"]["id"], 1);
  EXPECT_EQ(document["domains"]["Iron_core_2"]["id"], 2);  // a clash keeps both parts
  // The suffixed key may be a part's own name: neither part is lost.
  CAEDCS named;
  named.add(1, new CAEDC("Coil_3", nullptr));
  named.add(2, new CAEDC("Coil", nullptr));
  named.add(3, new CAEDC("Coil", nullptr));
  ASSERT_TRUE(named.write_ngsolve_json(document));
  std::set<unsigned> ids;
  for (const auto& [key, entry] : document["domains"].items()) ids.insert(entry["id"].get<unsigned>());
  EXPECT_EQ(ids, (std::set<unsigned>{1, 2, 3})) << document["domains"].dump();
  EXPECT_EQ(document["domains"]["Coil_3"]["id"], 1);
  CAEDCS none;
  ASSERT_TRUE(none.write_ngsolve_json(document));
  EXPECT_TRUE(document["domains"].is_null());

  CAERep rep;
  rep.add(7, new CAESet(7, DOC_FEM));
  rep.setActiveDocument(7, "P", "NgSolve");
  json params;
  EXPECT_FALSE(rep.write_ngsolve_json(params));  // the system part adds nothing and answers false
  EXPECT_EQ(params["description"]["solver"], "kvSolver3");
  EXPECT_EQ(params["description"]["active_proj_id"], 7u);
  CAESolve solve;
  solve.write_ngsolve_json(ANALYSIS_EM_EIGENMODE, 2, params);
  EXPECT_EQ(params["type"], "eigenmode");
  EXPECT_EQ(params["order"], 2);
}

namespace {

CAESet* drivenCase(const std::string& directory) {
  auto* set = new CAESet(7, DOC_FEM);
  set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_EM_DRIVEN);
  set->systemPart->projectDirectory = directory;
  set->systemPart->unitSystem = 1;  // SI, the mesh in metres
  set->meshPart->lengthScale = 1.0;
  set->dcSet->add(2, new CAEDC("Air", nullptr));
  auto* port = new CAEBC(9, "port", BC_LUMPED_PORT, 1);
  port->addStep(1, 1.0, {1.0, 50.0, 0.0, 0.0, 4.0, 1.0}, kvGph::ConditionStepValue);
  set->bcSet->addBC(port);
  return set;
}

/// Whether `palace` writes the configuration of the driven case with one more condition into
/// `dir`; the case goes into `rep`.
bool writesWith(CAERep& rep, CAEBC* condition, const fs::path& dir, PalaceControl& palace) {
  CAESet* set = drivenCase("/study");
  set->bcSet->addBC(condition);
  rep.add(7, set);
  rep.setActiveDocument(7, "P", "Palace");
  return palace.writeScripts(dir.string(), &rep);
}

/// The warnings of writing the active case 7's configuration into `dir`, one a line.
std::string warningsOfWrite(CAERep& rep, const fs::path& dir) {
  rep.setActiveDocument(7, "P", "Palace");
  PalaceControl palace;
  EXPECT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
  std::string all;
  for (const std::string& note : palace.warnings()) all += note + "\n";
  return all;
}

}  // namespace

TEST(PalaceFiles, NonUtf8NamesParseAndFailedWritesKeepOldFiles) {
  const fs::path dir = ownFolder("palace-files") / "new";
  fs::remove_all(dir);
  CAERep rep;
  rep.add(7, drivenCase("/study/caf\xE9"));
  rep.getCAE(7)->meshPart->setMeshFileFull("/study/caf\xE9/mesh caf\xE9.msh");
  rep.setActiveDocument(7, "P", "Palace");
  PalaceControl palace;
  ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
  const std::string text = readFile(dir / "palace_korvan.json");
  EXPECT_NE(text.find("\n    \"Boundaries\""), std::string::npos);
  EXPECT_NE(text.back(), '\n');
  ProcessResult parsed = run(python(),
                             {"-c", "import json; d = json.load(open('palace_korvan.json', encoding='utf-8')); "
                                    "print(sorted(d)); print(d['Problem']['Output']); print(d['Model']['Mesh'])"},
                             dir);
  EXPECT_EQ(parsed.exitCode, 0) << parsed.output;
  EXPECT_NE(parsed.output.find("['Boundaries', 'Domains', 'Model', 'Problem', 'Solver']"), std::string::npos)
      << parsed.output;
  // Names relative to the study folder, in which Palace runs; the byte 0xE9 is replaced.
  EXPECT_NE(parsed.output.find("\npostpro\nmesh caf\xEF\xBF\xBD.msh\n"), std::string::npos) << parsed.output;

  // A case the emitter refuses leaves the earlier file as it was, and says why.
  rep.getActiveCAE()->solvePart->setStepEndTimes(0, {});
  rep.getActiveCAE()->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_FULL_WAVE_TRANSIENT);
  EXPECT_FALSE(palace.writeScripts(dir.string(), &rep));
  EXPECT_NE(palace.error().find("complete"), std::string::npos);
  EXPECT_EQ(readFile(dir / "palace_korvan.json"), text);

  // The case model never gives a complete NGSolve document: no file, and the reason.
  NgSolveControl ngsolve;
  EXPECT_FALSE(ngsolve.writeScripts(dir.string(), &rep));
  EXPECT_NE(ngsolve.error().find("NGSolve"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir / "params.json"));
  CAERep empty;
  EXPECT_FALSE(palace.writeScripts(dir.string(), &empty));
  EXPECT_FALSE(palace.error().empty());
}

// The configuration written onto a full disk (files limited to no byte, a few bytes, half and all
// but one byte of it) is refused, and the configuration written before stays as it was, with
// nothing beside it.
TEST(PalaceFiles, AConfigurationOnAFullDiskKeepsTheEarlierOne) {
  const fs::path dir = ownFolder("palace-files") / "full disk";
  fs::remove_all(dir);
  // The port's resistance tells the two writes apart.
  const auto write = [&](double ohms) {
    CAERep rep;
    auto* set = new CAESet(7, DOC_FEM);
    set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_EM_DRIVEN);
    set->systemPart->projectDirectory = "/study";
    set->systemPart->unitSystem = 1;
    set->meshPart->lengthScale = 1.0;
    set->dcSet->add(2, new CAEDC("Air", nullptr));
    auto* port = new CAEBC(9, "port", BC_LUMPED_PORT, 1);
    port->addStep(1, 1.0, {1.0, ohms, 0.0, 0.0, 4.0, 1.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(port);
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    return palace.writeScripts(dir.string(), &rep);
  };
  ASSERT_TRUE(write(75.0));
  const std::string whole = readFile(dir / "palace_korvan.json");
  const rlim_t size = rlim_t(whole.size());
  for (const rlim_t limit : {rlim_t(0), rlim_t(5), size / 2, size - 1}) {
    SCOPED_TRACE("files of at most " + std::to_string(limit) + " bytes");
    ASSERT_TRUE(write(50.0));
    const std::string earlier = readFile(dir / "palace_korvan.json");
    ASSERT_NE(earlier, whole);
    const Viraz::IsolatedOutcome o = fulldisk::saveUnderLimit(limit, [&] { return write(75.0); });
    ASSERT_TRUE(o.ok()) << o.describe() << " " << o.data;
    EXPECT_EQ(o.data, "refused");
    EXPECT_EQ(readFile(dir / "palace_korvan.json"), earlier);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  }
}

TEST(PalaceFiles, HubReportsAFileThatCannotBeMade) {
  const fs::path dir = ownFolder("palace-files");
  fs::remove_all(dir / "palace_korvan.json");
  fs::create_directories(dir / "palace_korvan.json");  // a folder where the file should go
  CAERep rep;
  rep.add(7, drivenCase("/study"));
  rep.setActiveDocument(7, "P", "Palace");
  PalaceControl palace;
  EXPECT_FALSE(palace.writeScripts(dir.string(), &rep));
  EXPECT_FALSE(palace.error().empty());
  EXPECT_TRUE(fs::is_directory(dir / "palace_korvan.json"));
  fs::remove_all(dir / "palace_korvan.json");
}

// JSON has no number for NaN or infinity: the library writes null in their place, which Palace
// refuses where it reads a number. Such a value refuses the configuration, naming where it
// stands, and the earlier file stays.
TEST(PalaceFiles, AValueThatIsNotAFiniteNumberKeepsTheOldFile) {
  const fs::path dir = ownFolder("palace-finite");
  writeFile(dir / "palace_korvan.json", "old");
  struct Case {
    const char* what;
    std::vector<double> port;
    double tolerance;
    const char* where;
  } cases[] = {{"port resistance", {1.0, std::nan(""), 0.0, 0.0, 4.0, 1.0}, 1e-8, "/Boundaries/LumpedPort/0/Rs"},
               {"solver tolerance", {1.0, 50.0, 0.0, 0.0, 4.0, 1.0}, HUGE_VAL, "/Solver/Linear/Tol"}};
  for (const Case& c : cases) {
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->bcSet->getBCs().at(9)->getBCEntry(1)->values = c.port;
    set->solvePart->linearTolerance = c.tolerance;
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    EXPECT_FALSE(palace.writeScripts(dir.string(), &rep)) << c.what << "\n" << readFile(dir / "palace_korvan.json");
    EXPECT_NE(palace.error().find("not a finite number"), std::string::npos) << c.what << ": " << palace.error();
    EXPECT_NE(palace.error().find(c.where), std::string::npos) << c.what << ": " << palace.error();
    EXPECT_EQ(readFile(dir / "palace_korvan.json"), "old") << c.what;
  }
}

// A value left blank holds the unset marker (about 7.88861e-31), which Palace would read as a
// number: a blank direction component of a surface current is 0, and any other blank value keeps
// the configuration from being written, naming where it is.
TEST(PalaceFiles, ABlankValueIsNamedAndKeepsTheOldFile) {
  const double blank = kvUnit::invalidValue();
  const fs::path dir = ownFolder("palace-blank");
  struct Case {
    const char* what;
    BCType kind;
    std::vector<bool> imposed;
    std::vector<double> values;
    const char* where;  // nullptr: written
  } cases[] = {
      {"port resistance", BC_LUMPED_PORT, {}, {1.0, blank, 0.0, 0.0, 4.0, 1.0}, "/Boundaries/LumpedPort/1/Rs"},
      {"impedance", BC_EM_IMPEDANCE, {}, {blank, 0.0, 0.0}, "/Boundaries/Impedance/0/Rs"},
      {"surface current direction", BC_SURFACE_CURRENT, {}, {2.0, blank, 1.0, blank}, nullptr},
  };
  for (const Case& c : cases) {
    writeFile(dir / "palace_korvan.json", "old");
    CAERep rep;
    auto* bc = new CAEBC(11, "b", c.kind, int(c.values.size()));
    bc->addStep(1, 1.0, c.imposed, c.values, kvGph::ConditionStepValue);
    PalaceControl palace;
    const bool written = writesWith(rep, bc, dir, palace);
    const std::string text = readFile(dir / "palace_korvan.json");
    if (c.where) {
      EXPECT_FALSE(written) << c.what << "\n" << text;
      EXPECT_NE(palace.error().find("left blank at " + std::string(c.where)), std::string::npos)
          << c.what << ": " << palace.error();
      EXPECT_EQ(text, "old") << c.what;
      continue;
    }
    ASSERT_TRUE(written) << c.what << ": " << palace.error();
    EXPECT_EQ(text.find("e-31"), std::string::npos) << text;
    EXPECT_EQ(json::parse(text)["Boundaries"]["SurfaceCurrent"][0]["Direction"], json::array({0.0, 1.0, 0.0})) << text;
  }
}

// Palace takes a surface current only with the direction it flows in. A current condition holds
// its size alone, a surface current without a row holds no direction, and one whose direction is
// 0, 0, 0 points nowhere: each refuses the configuration, naming the condition, and leaves the
// file there was; a surface current with its direction goes out.
TEST(PalaceFiles, ASurfaceCurrentWithoutDirectionIsRefused) {
  const fs::path dir = ownFolder("palace-current");
  struct Case {
    const char* what;
    BCType kind;
    std::vector<double> values;  // empty: no row
    bool written;
  } cases[] = {
      {"current", BC_CURRENT, {2.0}, false},
      {"surface current without a row", BC_SURFACE_CURRENT, {}, false},
      {"surface current", BC_SURFACE_CURRENT, {2.0, 0.0, 0.0, 1.0}, true},
      // A direction of three zeros (or left blank, which is 0) points nowhere.
      {"surface current along 0, 0, 0", BC_SURFACE_CURRENT, {2.0, 0.0, 0.0, 0.0}, false},
      {"surface current along blanks", BC_SURFACE_CURRENT,
       {2.0, kvUnit::invalidValue(), kvUnit::invalidValue(), kvUnit::invalidValue()}, false},
  };
  for (const Case& c : cases) {
    writeFile(dir / "palace_korvan.json", "old");
    CAERep rep;
    auto* bc = new CAEBC(11, "coil\n*x", c.kind, 1);
    if (!c.values.empty()) bc->addStep(1, 1.0, std::vector<bool>(c.values.size(), true), c.values, kvGph::ConditionStepValue);
    PalaceControl palace;
    const bool written = writesWith(rep, bc, dir, palace);
    const std::string text = readFile(dir / "palace_korvan.json");
    EXPECT_EQ(written, c.written) << c.what << ": " << palace.error() << "\n" << text;
    if (c.written) {
      EXPECT_EQ(json::parse(text)["Boundaries"]["SurfaceCurrent"][0]["Direction"], json::array({0.0, 0.0, 1.0})) << text;
      continue;
    }
    EXPECT_EQ(text, "old") << c.what;
    EXPECT_NE(palace.error().find("the current \"coil*x\" gives no direction"), std::string::npos)
        << c.what << ": " << palace.error();
  }
}

// Palace reads its mesh in units of L0 metres: a case whose units are not known has no L0 to
// give (its length scale is 0), and is refused as every deck of such a case is.
TEST(PalaceFiles, ACaseOfUnknownUnitsIsRefused) {
  const fs::path dir = ownFolder("palace-units");
  for (const auto& [system, scale] : {std::pair{0, 1.0}, std::pair{1, 0.0}}) {
    writeFile(dir / "palace_korvan.json", "old");
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->unitSystem = system;
    set->meshPart->lengthScale = scale;
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    EXPECT_FALSE(palace.writeScripts(dir.string(), &rep)) << system << " " << scale;
    EXPECT_NE(palace.error().find("units"), std::string::npos) << palace.error();
    EXPECT_EQ(readFile(dir / "palace_korvan.json"), "old");
  }
}

// Palace solves the five electromagnetic problems its configuration names: a study of another
// analysis went out as "Type": "UnknownType", which Palace stops at, and was reported written.
// It is refused and the old file stays; each electromagnetic study names its problem.
TEST(PalaceFiles, AStudyPalaceCannotSolveIsRefused) {
  const fs::path dir = ownFolder("palace-problem");
  struct Case {
    ePhysicsType physics;
    eAnalysisType analysis;
    const char* type;  // nullptr: refused
  };
  const Case table[] = {
      {PHYSICS_STRUCTURAL, ANALYSIS_STATIC, nullptr},
      {PHYSICS_THERMAL, ANALYSIS_TRANSIENT, nullptr},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_MODAL, nullptr},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_ELECTROSTATIC, "Electrostatic"},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_MAGNETOSTATIC, "Magnetostatic"},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_FULL_WAVE_TRANSIENT, "Transient"},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_EM_EIGENMODE, "Eigenmode"},
      {PHYSICS_ELECTROMAGNETICS, ANALYSIS_EM_DRIVEN, "Driven"},
  };
  for (const Case& c : table) {
    SCOPED_TRACE("analysis " + std::to_string(int(c.analysis)));
    writeFile(dir / "palace_korvan.json", "old");
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->setPhysicsAnalysisType(c.physics, c.analysis);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {2e-9}));
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    const bool written = palace.writeScripts(dir.string(), &rep);
    EXPECT_EQ(written, c.type != nullptr) << palace.error() << readFile(dir / "palace_korvan.json");
    if (!c.type) {
      EXPECT_NE(palace.error().find("Palace"), std::string::npos) << palace.error();
      EXPECT_EQ(readFile(dir / "palace_korvan.json"), "old");
      continue;
    }
    EXPECT_EQ(json::parse(readFile(dir / "palace_korvan.json"))["Problem"]["Type"], c.type);
  }
  // An eigenmode study of no modes went out with "N": 0, which has Palace find nothing; it is
  // refused as the other decks refuse a modal study of no modes.
  writeFile(dir / "palace_korvan.json", "old");
  CAERep rep;
  CAESet* set = drivenCase("/study");
  set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_EM_EIGENMODE);
  set->solvePart->modeCount = 0;
  rep.add(7, set);
  rep.setActiveDocument(7, "P", "Palace");
  PalaceControl palace;
  EXPECT_FALSE(palace.writeScripts(dir.string(), &rep));
  EXPECT_NE(palace.error().find("no modes"), std::string::npos) << palace.error();
  EXPECT_EQ(readFile(dir / "palace_korvan.json"), "old");
}

// Palace counts the time of a transient run in nanoseconds; the case holds its own time unit
// (seconds, or nanoseconds in the GHz-ns system). Two nanoseconds in 100 substeps run to
// "MaxTime" 2 in steps of 0.02.
TEST(PalaceFiles, TransientTimesGoOutInNanoseconds) {
  const fs::path dir = ownFolder("palace-transient");
  for (const auto& [system, end] : {std::pair{1, 2e-9}, std::pair{3, 2e-9}, std::pair{17, 2.0}}) {
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->unitSystem = system;
    set->meshPart->lengthScale = system == 1 ? 1.0 : 0.001;
    set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_FULL_WAVE_TRANSIENT);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {end}));
    SubstepData substeps;
    substeps.autoTimeStepping = 2;  // off: the 100 substeps are the study's own
    substeps.initialSubsteps = 100;
    ASSERT_TRUE(set->solvePart->setSubstepSettings(substeps));
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
    const json transient = json::parse(readFile(dir / "palace_korvan.json"))["Solver"]["Transient"];
    EXPECT_NEAR(transient["MaxTime"].get<double>(), 2.0, 1e-12) << system << ": " << transient.dump();
    EXPECT_NEAR(transient["TimeStep"].get<double>(), 0.02, 1e-14) << system << ": " << transient.dump();
  }
}

// Palace runs one transient solve up to "MaxTime" at one "TimeStep": a study of several load
// steps runs to the end of its last step (3 ns here, where it stopped at the end of the first,
// 1 ns) at the smallest increment of their rules. A study whose time stepping is program
// controlled holds no time step of its own (the study's settings keep 0.1 s there): Palace steps
// it at a tenth of its load step, as the other transient decks do, 0.2 ns for a run of 2 ns,
// where it went out with 0.1 s (1e8 ns) and Palace took one step past the end.
TEST(PalaceFiles, ATransientRunStepsAtTheStudysIncrement) {
  const fs::path dir = ownFolder("palace-transient-increment");
  struct Case {
    const char* what;
    SubstepData substeps;
    std::vector<double> ends;
    double maxTime, timeStep;
  } cases[] = {
      {"program controlled", {0, 1, 10, 1, 100, 0.1, 0.01, 1.0}, {2e-9}, 2.0, 0.2},
      {"100 substeps a step", {2, 0, 100, 1, 100, 0.1, 0.01, 1.0}, {1e-9, 3e-9}, 3.0, 0.01},
      {"time step on", {1, 1, 10, 1, 100, 5e-11, 1e-11, 1e-10}, {1e-9, 3e-9}, 3.0, 0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_FULL_WAVE_TRANSIENT);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(unsigned(c.ends.size()), c.ends));
    ASSERT_TRUE(set->solvePart->setSubstepSettings(c.substeps));
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
    const json transient = json::parse(readFile(dir / "palace_korvan.json"))["Solver"]["Transient"];
    EXPECT_NEAR(transient["MaxTime"].get<double>(), c.maxTime, 1e-12) << transient.dump();
    EXPECT_NEAR(transient["TimeStep"].get<double>(), c.timeStep, 1e-12) << transient.dump();
  }
}

// Palace's transient run takes the scheme its "Type" names, among the words it reads; a study
// whose scheme is program controlled or none Palace has (the case's default, 0) went out as
// "UnknownTimeSolver", which Palace stops at. Such a study leaves the choice to Palace.
TEST(PalaceFiles, TheTransientSchemeIsOnePalaceKnows) {
  const fs::path dir = ownFolder("palace-transient-scheme");
  const std::set<std::string> palaceWords = {"Default",   "GeneralizedAlpha", "NewmarkBeta", "CentralDifference",
                                             "RungeKutta", "ARKODE",          "CVODE"};
  for (const auto& [scheme, word] : {std::pair<unsigned, const char*>{0, "Default"}, {6, "GeneralizedAlpha"},
                                     {7, "NewmarkBeta"}, {8, "CentralDifference"}, {3, "Default"}}) {
    SCOPED_TRACE("time solver " + std::to_string(scheme));
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_FULL_WAVE_TRANSIENT);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {2e-9}));
    set->solvePart->timeSolver = scheme;
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
    const std::string type =
        json::parse(readFile(dir / "palace_korvan.json"))["Solver"]["Transient"]["Type"].get<std::string>();
    EXPECT_EQ(type, word);
    EXPECT_EQ(palaceWords.count(type), 1u) << type;
  }
}

// Palace solves a study as one run with the conditions of load step 1: a condition that changes
// in a later step keeps the old file, naming it, where Palace was given the values of step 1
// alone. A condition that holds in every step is written.
TEST(PalaceFiles, AConditionThatChangesAfterLoadStepOneKeepsTheOldFile) {
  const fs::path dir = ownFolder("palace-steps");
  for (const bool changes : {true, false}) {
    SCOPED_TRACE(changes);
    writeFile(dir / "palace_korvan.json", "old");
    CAERep rep;
    CAESet* set = drivenCase("/study");
    ASSERT_TRUE(set->solvePart->setStepEndTimes(2, {1.0, 2.0}));
    set->bcSet->getBCs().at(9)->addStep(2, 2.0, {1.0, changes ? 75.0 : 50.0, 0.0, 0.0, 4.0, 1.0},
                                        kvGph::ConditionStepValue);
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    const bool written = palace.writeScripts(dir.string(), &rep);
    if (changes) {
      EXPECT_FALSE(written);
      EXPECT_NE(palace.error().find("\"port\" changes in load step 2"), std::string::npos) << palace.error();
      EXPECT_EQ(readFile(dir / "palace_korvan.json"), "old");
    } else {
      ASSERT_TRUE(written) << palace.error();
      EXPECT_EQ(json::parse(readFile(dir / "palace_korvan.json"))["Boundaries"]["LumpedPort"][0]["Rs"], 50.0);
    }
  }
}

// Palace reads a boundary's conductivity in S/m whatever the mesh unit; the case holds it in its
// own unit system's unit (S/mm in millimetres, S/cm in centimetres).
TEST(PalaceFiles, AConductivityGoesOutInSiemensPerMetre) {
  const fs::path dir = ownFolder("palace-conductivity");
  for (const auto& [system, sigma] : {std::pair{1, 5.8e7}, std::pair{3, 5.8e4}, std::pair{6, 5.8e5}}) {
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->unitSystem = system;
    set->meshPart->lengthScale = system == 1 ? 1.0 : system == 3 ? 0.001 : 0.01;
    auto* bc = new CAEBC(14, "copper", BC_EM_CONDUCTIVITY, 2);
    bc->addStep(1, 1.0, {true, true}, {sigma, 1.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
    const json entries = json::parse(readFile(dir / "palace_korvan.json"))["Boundaries"]["Conductivity"];
    ASSERT_EQ(entries.size(), 1u) << entries.dump();
    EXPECT_NEAR(entries[0]["Conductivity"].get<double>(), 5.8e7, 1e-3) << "system " << system;
    EXPECT_EQ(entries[0]["Permeability"], 1.0);
  }
}

// A conductivity that overflows in siemens per metre (1e306 S/mm is no number of S/m) came out
// as the unset marker and was refused as a value "left blank": it is refused as the overflow it
// is, naming the condition, and the old file stays; one that fits goes out converted.
TEST(PalaceFiles, AConductivityThatOverflowsInSiemensPerMetreIsNamed) {
  const fs::path dir = ownFolder("palace-conductivity-overflow");
  for (const auto& [sigma, written] : {std::pair{1e306, ""}, std::pair{1e300, "1e+303"}}) {
    SCOPED_TRACE(sigma);
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->unitSystem = 3;  // S/mm
    set->meshPart->lengthScale = 0.001;
    auto* bc = new CAEBC(14, "copper", BC_EM_CONDUCTIVITY, 2);
    bc->addStep(1, 1.0, {true, true}, {sigma, 1.0}, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    writeFile(dir / "palace_korvan.json", "old");
    PalaceControl palace;
    const bool ok = palace.writeScripts(dir.string(), &rep);
    if (*written) {
      ASSERT_TRUE(ok) << palace.error();
      const json entries = json::parse(readFile(dir / "palace_korvan.json"))["Boundaries"]["Conductivity"];
      EXPECT_NEAR(entries.at(0)["Conductivity"].get<double>(), 1e303, 1e291);
      continue;
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(readFile(dir / "palace_korvan.json"), "old");
    EXPECT_EQ(palace.error().find("blank"), std::string::npos) << palace.error();
    for (const char* word : {"the conductivity of the condition \"copper\"", "overflows in the deck's units"})
      EXPECT_NE(palace.error().find(word), std::string::npos) << word << ": " << palace.error();
  }
}

// Palace solves an electrostatic study for each terminal held at 1 V in turn (the capacitance
// matrix) and reads no voltage of a terminal: a "Voltage" member makes it refuse the whole
// configuration. The terminal goes out by its boundaries alone, and a voltage other than 1 V is
// named in volts, in which the case holds it whatever its units (mV in millimetres); a voltage
// left blank loses nothing.
TEST(PalaceFiles, ATerminalIsHeldAtOneVolt) {
  const fs::path dir = ownFolder("palace-voltage");
  const double blank = kvUnit::invalidValue();
  struct Case {
    int system;
    double voltage;     // in the case's units
    const char* named;  // the voltage the warning names; nullptr: no warning
  } cases[] = {{1, 5.0, "5 V"}, {3, 5000.0, "5 V"}, {3, 1000.0, nullptr}, {1, 1.0, nullptr}, {1, blank, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE("system " + std::to_string(c.system) + ", voltage " + std::to_string(c.voltage));
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->unitSystem = c.system;
    set->meshPart->lengthScale = c.system == 1 ? 1.0 : 0.001;
    set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, ANALYSIS_ELECTROSTATIC);
    auto* bc = new CAEBC(14, "plate", BC_VOLTAGE, 2);
    bc->addStep(1, 1.0, {true}, {c.voltage}, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
    const json entries = json::parse(readFile(dir / "palace_korvan.json"))["Boundaries"]["Terminal"];
    EXPECT_EQ(entries, json::parse(R"([{"Attributes":[14],"Index":14}])"));
    std::string all;
    for (const std::string& note : palace.warnings()) all += note + "\n";
    if (c.named) {
      EXPECT_NE(all.find("\"plate\""), std::string::npos) << all;
      EXPECT_NE(all.find(std::string("voltage of ") + c.named), std::string::npos) << all;
    } else {
      EXPECT_EQ(all.find("\"plate\""), std::string::npos) << all;
    }
  }
}

// A condition that the configuration cannot carry is named in a warning, never dropped without
// a word: a surface charge density (Palace has no such boundary) and a voltage row of two values;
// markers, ports and a voltage left free are no loss.
TEST(PalaceFiles, AConditionLeftOutIsNamed) {
  const fs::path dir = ownFolder("palace-left-out");
  CAERep rep;
  CAESet* set = drivenCase("/study");
  auto add = [&](unsigned id, const char* name, BCType kind, std::vector<bool> imposed, std::vector<double> values) {
    auto* bc = new CAEBC(id, name, kind, int(values.size()));
    bc->addStep(1, 1.0, imposed, values, kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
  };
  add(20, "sheet charge", BC_SURFACE_CHARGE_DENSITY, {true}, {1e-6});
  add(21, "two volts", BC_VOLTAGE, {true, true}, {1.0, 2.0});
  add(22, "wall", BC_EM_PEC, {true}, {0.0});
  add(23, "free", BC_VOLTAGE, {false}, {0.0});
  rep.add(7, set);
  rep.setActiveDocument(7, "P", "Palace");
  PalaceControl palace;
  ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
  const std::vector<std::string>& notes = palace.warnings();
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_NE(notes[0].find("\"sheet charge\" (type 44)"), std::string::npos) << notes[0];
  EXPECT_NE(notes[1].find("\"two volts\" (type 42)"), std::string::npos) << notes[1];
  EXPECT_NE(notes[2].find("the part 2 has no material: Palace solves it as vacuum"), std::string::npos) << notes[2];
  EXPECT_EQ(json::parse(readFile(dir / "palace_korvan.json"))["Boundaries"]["PEC"]["Attributes"], json::array({22}));

  // The same writer then asked for a folder that cannot be made (below a file): that write
  // fails, and the notes of the write before it are none of its own.
  writeFile(dir / "a file", "x\n");
  EXPECT_FALSE(palace.writeScripts((dir / "a file" / "study").string(), &rep));
  EXPECT_FALSE(palace.error().empty());
  EXPECT_TRUE(palace.warnings().empty()) << palace.warnings().front();
}

// A material that gives Palace none of its members (a permittivity, permeability, loss tangent or
// conductivity) leaves its parts at Palace's defaults, vacuum: named in a warning, once for all
// its parts, where the configuration went out without a word.
TEST(PalaceFiles, AMaterialWithoutElectromagneticValuesIsNamedAsVacuum) {
  const fs::path dir = ownFolder("palace-vacuum");
  kvMat::MyMaterial air(3, "Air"), board(4, "Board");
  CAERep rep;
  CAESet* set = drivenCase("/study");
  set->dcSet->add(3, new CAEDC("Air gap", &air));
  set->dcSet->add(4, new CAEDC("Board", &board));
  set->dcSet->add(5, new CAEDC("Air box", &air));
  rep.add(7, set);
  const std::string all = warningsOfWrite(rep, dir);
  EXPECT_NE(all.find("\"Air\" gives Palace no permittivity, permeability or conductivity: Palace solves its parts 3, 5 as vacuum"),
            std::string::npos) << all;
  EXPECT_NE(all.find("\"Board\" gives Palace no permittivity, permeability or conductivity: Palace solves its part 4 as vacuum"),
            std::string::npos) << all;
  EXPECT_NE(all.find("the part 2 has no material: Palace solves it as vacuum"), std::string::npos) << all;
}

// Palace has no volume sources: a charge density, current density, magnet or other source of the
// study's domains that loads is named as left out of the configuration, where it was dropped
// without a word. A source of 0 sets nothing and goes unnamed.
TEST(PalaceFiles, ASourceOfTheDomainsIsNamedAsLeftOut) {
  const fs::path dir = ownFolder("palace-sources");
  CAERep rep;
  CAESet* set = drivenCase("/study");
  auto add = [&](unsigned id, const char* name, BCType kind, std::vector<double> values) {
    auto* body = new CAEBodyC(id);
    body->setCombo(id, name, kind, 3);
    body->addStep(0, 0.0, std::vector<double>(values.size(), 0.0), kvGph::ConditionStepValue);
    body->addStep(1, 1.0, values, kvGph::ConditionStepValue);
    set->dcSet->add(id, body);
  };
  add(30, "space charge", BC_CHARGE_DENSITY, {1e-6});
  add(31, "coil", BC_CURRENT_DENSITY, {0.0, 0.0, 5e6});
  add(32, "idle", BC_CURRENT_DENSITY, {0.0, 0.0, 0.0});
  rep.add(7, set);
  const std::string all = warningsOfWrite(rep, dir);
  EXPECT_NE(all.find("\"space charge\" (type 45)"), std::string::npos) << all;
  EXPECT_NE(all.find("\"coil\" (type 48)"), std::string::npos) << all;
  EXPECT_EQ(all.find("\"idle\""), std::string::npos) << all;
}

// Palace takes the Krylov solvers "Default", "CG", "MINRES", "GMRES", "FGMRES" and "BiCGSTAB" and
// refuses a configuration that names another. A program-controlled method leaves the choice to
// Palace; a method Palace has no solver for does the same, with a warning.
TEST(PalaceFiles, TheKrylovSolverIsOnePalaceKnows) {
  struct Case {
    eIterativeMethodType method;
    const char* word;
    bool warned;
  };
  const Case cases[] = {
      {ITERATIVE_PROGRAM_CONTROLLED, "Default", false}, {ITERATIVE_BICGSTAB, "BiCGSTAB", false},
      {ITERATIVE_CG, "CG", false},          {ITERATIVE_FGMRES, "FGMRES", false},
      {ITERATIVE_GMRES, "GMRES", false},    {ITERATIVE_CGS, "Default", true},
      {ITERATIVE_GAMG, "Default", true},    {ITERATIVE_TFQMR, "Default", true},
  };
  const std::set<std::string> palaceWords = {"Default", "CG", "MINRES", "GMRES", "FGMRES", "BiCGSTAB"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word + std::string(" for method ") + std::to_string(int(c.method)));
    const fs::path dir = ownFolder("palace-krylov");
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->solvePart->iterativeMethod = c.method;
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
    const json written = json::parse(readFile(dir / "palace_korvan.json"));
    const std::string word = written["Solver"]["Linear"]["KSPType"].get<std::string>();
    EXPECT_EQ(word, c.word);
    EXPECT_TRUE(palaceWords.count(word)) << word;
    bool warned = false;
    for (const std::string& note : palace.warnings()) warned = warned || note.find("Krylov solver") != std::string::npos;
    EXPECT_EQ(warned, c.warned);
  }
}

// Palace reads its configuration strictly: a member it does not know under any object stops it
// ("unsupported configuration file keyword"). A study with a condition of every kind the
// configuration writes, in each of the five problem types, goes out with the members Palace
// documents only, as /usr/bin/python3 reads the file (no NaN, no member named twice).
TEST(PalaceFiles, EveryMemberIsOnePalaceReads) {
  const fs::path dir = ownFolder("palace-members");
  const char* script = R"(import json, sys
def refuse(word): raise ValueError(word)
def once(pairs):
    keys = [k for k, _ in pairs]
    if len(keys) != len(set(keys)): raise ValueError('a member named twice')
    return dict(pairs)
d = json.load(open(sys.argv[1], encoding='utf-8'), parse_constant=refuse, object_pairs_hook=once)
E = {'Attributes'}
schema = {
 '': {'Problem', 'Model', 'Domains', 'Boundaries', 'Solver'},
 'Problem': {'Type', 'Verbose', 'Output'},
 'Model': {'Mesh', 'L0', 'Lc', 'Refinement'},
 'Model/Refinement': {'UniformLevels', 'Tol', 'MaxIts', 'MaxSize', 'Nonconformal', 'UpdateFraction', 'Boxes', 'Spheres'},
 'Domains': {'Materials', 'Postprocessing'},
 'Domains/Materials[]': {'Attributes', 'Permeability', 'Permittivity', 'LossTan', 'Conductivity', 'LondonDepth', 'MaterialAxes'},
 'Domains/Postprocessing': {'Energy', 'Probe'},
 'Domains/Postprocessing/Energy[]': {'Index', 'Attributes'},
 'Boundaries': {'PEC', 'PMC', 'Impedance', 'Absorbing', 'Conductivity', 'LumpedPort', 'WavePort', 'SurfaceCurrent',
                'Ground', 'ZeroCharge', 'Terminal', 'Periodic', 'Postprocessing'},
 'Boundaries/PEC': E, 'Boundaries/PMC': E, 'Boundaries/Ground': E, 'Boundaries/ZeroCharge': E,
 'Boundaries/Absorbing': {'Attributes', 'Order'},
 'Boundaries/Impedance[]': {'Attributes', 'Rs', 'Ls', 'Cs'},
 'Boundaries/Conductivity[]': {'Attributes', 'Conductivity', 'Permeability', 'Thickness', 'External'},
 'Boundaries/LumpedPort[]': {'Index', 'Attributes', 'Direction', 'CoordinateSystem', 'R', 'L', 'C', 'Rs', 'Ls', 'Cs',
                             'Excitation', 'Active', 'Elements'},
 'Boundaries/WavePort[]': {'Index', 'Attributes', 'Mode', 'Offset', 'Excitation', 'Active', 'SolverType'},
 'Boundaries/SurfaceCurrent[]': {'Index', 'Attributes', 'Direction', 'CoordinateSystem', 'Elements'},
 'Boundaries/Terminal[]': {'Index', 'Attributes'},
 'Boundaries/Periodic': {'BoundaryPairs', 'FloquetWaveVector'},
 'Boundaries/Periodic/BoundaryPairs[]': {'DonorAttributes', 'ReceiverAttributes', 'Translation', 'AffineTransformation'},
 'Solver': {'Order', 'PartialAssemblyOrder', 'QuadratureOrderJacobian', 'QuadratureOrderExtra', 'Device', 'Backend',
            'Electrostatic', 'Magnetostatic', 'Transient', 'Eigenmode', 'Driven', 'Linear'},
 'Solver/Linear': {'Type', 'KSPType', 'Tol', 'MaxIts', 'MaxSize', 'InitialGuess', 'MGMaxLevels', 'MGCycleIts',
                   'MGSmoothIts', 'MGSmoothOrder', 'PCMatReal', 'PCMatShifted', 'PCSide', 'DivFreeTol', 'DivFreeMaxIts',
                   'GSOrthogonalization'},
 'Solver/Electrostatic': {'Save'}, 'Solver/Magnetostatic': {'Save'},
 'Solver/Transient': {'Type', 'Excitation', 'ExcitationFreq', 'ExcitationWidth', 'MaxTime', 'TimeStep', 'SaveStep',
                      'Order', 'RelTol', 'AbsTol'},
 'Solver/Eigenmode': {'Target', 'Tol', 'MaxIts', 'MaxSize', 'N', 'Save', 'Type', 'PEPLinear', 'ContourTargetUpper',
                      'ContourAspectRatio', 'ContourNPoints', 'StartVector', 'StartVectorConstant', 'MassOrthogonal'},
 'Solver/Driven': {'MinFreq', 'MaxFreq', 'FreqStep', 'SaveStep', 'SaveOnlyPorts', 'AdaptiveTol', 'AdaptiveMaxSamples',
                   'AdaptiveConvergenceMemory', 'Restart'},
}
def walk(value, path):
    if isinstance(value, list):
        for item in value: walk(item, path + '[]')
        return
    if not isinstance(value, dict): return
    allowed = schema.get(path)
    if allowed is None:
        print('no object expected at', path or '/'); return
    for key, item in value.items():
        if key not in allowed: print('unknown member', (path + '/' if path else '') + key)
        elif isinstance(item, (dict, list)) and not (isinstance(item, list) and all(not isinstance(x, (dict, list)) for x in item)):
            walk(item, (path + '/' if path else '') + key)
walk(d, '')
)";
  const eAnalysisType analyses[] = {ANALYSIS_ELECTROSTATIC, ANALYSIS_MAGNETOSTATIC, ANALYSIS_FULL_WAVE_TRANSIENT,
                                    ANALYSIS_EM_EIGENMODE, ANALYSIS_EM_DRIVEN};
  for (eAnalysisType analysis : analyses) {
    SCOPED_TRACE("analysis " + std::to_string(int(analysis)));
    CAERep rep;
    CAESet* set = drivenCase("/study");
    set->systemPart->setPhysicsAnalysisType(PHYSICS_ELECTROMAGNETICS, analysis);
    ASSERT_TRUE(set->solvePart->setStepEndTimes(1, {2e-9}));
    set->solvePart->setPalaceExication(EXCITATION_GAUSSIAN, 1.0, 0.5);
    auto add = [&](unsigned id, BCType kind, std::vector<bool> imposed, std::vector<double> values) {
      const std::string name = "b" + std::to_string(id);
      auto* bc = new CAEBC(id, name.c_str(), kind, int(values.size()));
      bc->addStep(1, 1.0, imposed, values, kvGph::ConditionStepValue);
      set->bcSet->addBC(bc);
    };
    add(20, BC_VOLTAGE, {true}, {5.0});
    add(21, BC_EM_TERMINAL, {true}, {1.0});
    add(23, BC_SURFACE_CURRENT, {}, {1.0, 0.0, 0.0, 1.0});
    add(24, BC_WAVE_PORT, {}, {1.0, 0.0, 1.0});
    add(25, BC_EM_CONDUCTIVITY, {true, true}, {5.8e7, 1.0});
    add(26, BC_EM_IMPEDANCE, {}, {50.0, 0.0, 0.0});
    add(27, BC_EM_PEC, {}, {});
    add(28, BC_EM_PMC, {}, {});
    add(29, BC_EM_ABSORBING, {}, {});
    add(30, BC_EM_GROUND, {}, {});
    add(31, BC_EM_ZERO_CHARGE, {}, {});
    add(32, BC_SYMMETRY, {}, {});
    add(33, BC_PERIODIC, {}, {});
    rep.add(7, set);
    rep.setActiveDocument(7, "P", "Palace");
    PalaceControl palace;
    ASSERT_TRUE(palace.writeScripts(dir.string(), &rep)) << palace.error();
    const ProcessResult checked = run(python(), {"-c", script, "palace_korvan.json"}, dir);
    EXPECT_TRUE(checked.started);
    EXPECT_EQ(checked.exitCode, 0) << checked.output;
    EXPECT_EQ(checked.output, "") << readFile(dir / "palace_korvan.json");
  }
}
