// The Abaqus deck: read back by a reader of the documented keyword syntax against the mesh file
// it includes, and run in ccx where the two syntaxes overlap.

#include "CAEIC.h"
#include "CAEICS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CcxFixture.h"
#include "FemAbaqusControl.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "kvUnitSentinel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>

using namespace kvCAE;
using namespace ccxTest;
using caseTest::readFile;
using caseTest::scratch;
using caseTest::writeFile;

namespace {

std::string trim(const std::string& s) {
  std::size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::vector<std::string> split(const std::string& s) {
  std::vector<std::string> f;
  std::string x;
  std::istringstream in(s);
  while (std::getline(in, x, ',')) f.push_back(trim(x));
  return f;
}

struct Keyword {
  std::string name;
  std::map<std::string, std::string> params;
  std::vector<std::vector<std::string>> data;
};

std::vector<Keyword> keywords(const std::string& text) {
  std::vector<Keyword> out;
  std::istringstream in(text);
  std::string raw;
  while (std::getline(in, raw)) {
    const std::string s = trim(raw);
    if (s.empty() || s.rfind("**", 0) == 0) continue;
    if (s[0] == '*') {
      Keyword k;
      auto parts = split(s.substr(1));
      k.name = upper(parts[0]);
      for (std::size_t i = 1; i < parts.size(); ++i) {
        auto eq = parts[i].find('=');
        k.params[upper(trim(parts[i].substr(0, eq)))] = eq == std::string::npos ? "" : upper(trim(parts[i].substr(eq + 1)));
      }
      out.push_back(k);
    } else if (!out.empty()) {
      out.back().data.push_back(split(s));
    }
  }
  return out;
}

/// The documented syntax of the keywords the deck uses, checked against the names the mesh file
/// defines; the list of what is wrong.
std::vector<std::string> checkAbaqus(const std::string& deck, const std::string& mesh) {
  struct Rule {
    std::set<std::string> params;
    std::size_t minLines, maxLines, minFields, maxFields;
  };
  const std::map<std::string, Rule> rules = {
      {"HEADING", {{}, 0, 100, 0, 100}},
      {"PREPRINT", {{"ECHO", "MODEL", "HISTORY", "CONTACT"}, 0, 0, 0, 0}},
      {"INCLUDE", {{"INPUT"}, 0, 0, 0, 0}},
      {"MATERIAL", {{"NAME"}, 0, 0, 0, 0}},
      {"ELASTIC", {{"TYPE"}, 1, 1000, 2, 3}},
      {"DENSITY", {{}, 1, 1000, 1, 2}},
      {"CONDUCTIVITY", {{}, 1, 1000, 1, 2}},
      {"SPECIFIC HEAT", {{}, 1, 1000, 1, 2}},
      {"EXPANSION", {{"ZERO", "TYPE"}, 1, 1000, 1, 2}},
      {"TIE", {{"NAME", "POSITION TOLERANCE", "ADJUST"}, 1, 1000, 2, 2}},
      {"SURFACE INTERACTION", {{"NAME"}, 0, 0, 0, 0}},
      {"SURFACE BEHAVIOR", {{"PRESSURE-OVERCLOSURE"}, 0, 1, 0, 4}},
      {"FRICTION", {{}, 1, 1, 1, 2}},
      {"CONTACT PAIR", {{"INTERACTION", "TYPE"}, 1, 1000, 2, 2}},
      {"STEP", {{"NLGEOM", "PERTURBATION", "NAME", "INC", "AMPLITUDE"}, 0, 0, 0, 0}},
      {"STATIC", {{}, 0, 1, 2, 4}},
      {"DYNAMIC", {{}, 1, 1, 2, 4}},
      {"FREQUENCY", {{}, 1, 1, 1, 3}},
      {"BOUNDARY", {{"OP"}, 0, 100000, 2, 4}},
      {"CLOAD", {{}, 0, 100000, 3, 3}},
      {"DSLOAD", {{}, 1, 100000, 3, 3}},
      {"RESTART", {{"WRITE", "FREQUENCY"}, 0, 0, 0, 0}},
      {"OUTPUT", {{"FIELD", "HISTORY", "VARIABLE"}, 0, 0, 0, 0}},
      {"END STEP", {{}, 0, 0, 0, 0}},
      {"INITIAL CONDITIONS", {{"TYPE"}, 1, 100000, 2, 2}},
  };
  std::vector<std::string> errors;
  std::set<std::string> sets, surfaces, sectionMaterials, materials;
  for (const Keyword& k : keywords(mesh)) {
    if (k.name == "NSET" && k.params.count("NSET")) sets.insert(k.params.at("NSET"));
    if ((k.name == "ELEMENT" || k.name == "ELSET") && k.params.count("ELSET")) sets.insert(k.params.at(k.name == "ELSET" ? "ELSET" : "ELSET"));
    if (k.name == "SURFACE" && k.params.count("NAME")) surfaces.insert(k.params.at("NAME"));
    if (k.name.find("SECTION") != std::string::npos && k.params.count("MATERIAL")) sectionMaterials.insert(k.params.at("MATERIAL"));
  }
  int open = 0;
  for (const Keyword& k : keywords(deck)) {
    auto r = rules.find(k.name);
    if (r == rules.end()) {
      errors.push_back("unknown keyword *" + k.name);
      continue;
    }
    for (const auto& [p, v] : k.params)
      if (!r->second.params.count(p)) errors.push_back("*" + k.name + " takes no parameter " + p);
    if (k.data.size() < r->second.minLines || k.data.size() > r->second.maxLines)
      errors.push_back("*" + k.name + " has " + std::to_string(k.data.size()) + " data lines");
    for (const auto& d : k.data)
      if (d.size() < r->second.minFields || d.size() > r->second.maxFields)
        errors.push_back("*" + k.name + " has a data line of " + std::to_string(d.size()) + " fields");
    if (k.name == "MATERIAL") materials.insert(k.params.count("NAME") ? k.params.at("NAME") : "");
    if (k.name == "STEP" && open++ != 0) errors.push_back("a step inside a step");
    if (k.name == "END STEP" && --open != 0) errors.push_back("*END STEP without its step");
    if (k.name == "BOUNDARY" || k.name == "CLOAD")
      for (const auto& d : k.data)
        if (!std::isdigit(static_cast<unsigned char>(d[0][0])) && !sets.count(upper(d[0])))
          errors.push_back("*" + k.name + " names the undefined set " + d[0]);
    if (k.name == "DSLOAD")
      for (const auto& d : k.data)
        if (!surfaces.count(upper(d[0]))) errors.push_back("*DSLOAD names the undefined surface " + d[0]);
    if (k.name == "CONTACT PAIR" || k.name == "TIE")
      for (const auto& d : k.data)
        for (const auto& s : d)
          if (!surfaces.count(upper(s))) errors.push_back("*" + k.name + " names the undefined surface " + s);
  }
  if (open != 0) errors.push_back("a step is not ended");
  for (const std::string& m : sectionMaterials)
    if (!materials.count(m)) errors.push_back("the mesh's section names the undefined material " + m);
  return errors;
}

struct Aba {
  fs::path folder;
  std::unique_ptr<DeckMaterial> material{new DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5)};
  CAERep repository;
  CAESet* set = nullptr;
  FemAbaqusControl writer;

  Aba(const std::string& name, unsigned unitSystem, eAnalysisType analysis, unsigned steps = 1)
      : folder(scratch("abaqus-" + name)) {
    set = barCase(unitSystem, PHYSICS_STRUCTURAL, analysis, std::vector<int>(steps, CCX_STATIC), material.get());
    repository.add(1, set);
    repository.setActiveDocument(1, "Bar", "Abaqus");
    const double scale = unitSystem == 3 ? 1000.0 : 1.0;
    writeBarMesh(folder, 0.1 * scale, 1.0 * scale, 10);
  }
  CAEBC* add(unsigned id, BCType type, const std::vector<std::vector<double>>& rows, std::vector<bool> flags = {}) {
    auto* bc = new CAEBC(id);
    bc->setCombo(id, "C", type, 3);
    for (std::size_t s = 0; s < rows.size(); ++s)
      bc->addStep(unsigned(s), double(s), flags.empty() ? std::vector<bool>(rows[s].size(), true) : flags, rows[s],
                  kvGph::ConditionStepValue);
    set->bcSet->addBC(bc);
    return bc;
  }
  bool write() { return writer.write(folder.string(), "job.inp", &repository); }
  std::string deck() const { return readFile(folder / "job.inp"); }
  void check() const {
    for (const std::string& e : checkAbaqus(deck(), readFile(folder / "mesh_korvan.inp"))) ADD_FAILURE() << e << "\n" << deck();
  }
};

}  // namespace

// A bar pulled at its end: the deck keeps the documented syntax, and ccx, given the deck without
// the Abaqus-only output cards, finds u = F L / (E A) in SI and mm-t-s alike.
TEST(AbaqusDeck, BarInTensionReadsAndRuns) {
  for (unsigned system : {1u, 3u}) {
    Aba d(system == 1 ? "tension-SI" : "tension-mmts", system, ANALYSIS_STATIC);
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
    d.add(20, BC_FORCE, {{0, 0, 0}, {0, 0, 1e5}})->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
    ASSERT_TRUE(d.write()) << d.writer.error();
    d.check();
    const std::string deck = d.deck();
    EXPECT_NE(deck.find("*Material, Name=ID_7\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("*STEP, NAME=STEP-0\n*STATIC\n"), std::string::npos);
    EXPECT_NE(deck.find("*CLOAD\n41, 3, 25000\n"), std::string::npos);
    // ccx reads what it shares with Abaqus; results go to its own result file.
    std::string ccxDeck;
    std::istringstream in(deck);
    std::string text;
    while (std::getline(in, text)) {
      if (text.rfind("*PREPRINT", 0) == 0 || text.rfind("*RESTART", 0) == 0 || text.rfind("*OUTPUT", 0) == 0) continue;
      if (text == "*END STEP") ccxDeck += "*NODE FILE\nU\n";
      if (text.rfind("*STEP", 0) == 0) text = text.substr(0, text.find(", NAME="));  // a step name is Abaqus only
      ccxDeck += text + "\n";
    }
    writeFile(d.folder / "calculix_korvan.inp", ccxDeck);
    runCcx(d.folder);
    const auto results = readFrd(d.folder / "calculix_korvan.frd");
    const FrdBlock* disp = lastBlock(results, "DISP");
    ASSERT_TRUE(disp);
    const double expected = 1e5 / (210e9 * 0.01) * (system == 3 ? 1000.0 : 1.0);
    EXPECT_NEAR(disp->values.at(41)[2], expected, 2e-5 * expected);
  }
}

namespace {
/// The deck as ccx reads it: without the Abaqus-only preprint, restart, output and step names.
void writeCcxCopy(const fs::path& folder, const std::string& deck) {
  std::string copy;
  std::istringstream in(deck);
  std::string text;
  while (std::getline(in, text)) {
    if (text.rfind("*PREPRINT", 0) == 0 || text.rfind("*RESTART", 0) == 0 || text.rfind("*OUTPUT", 0) == 0) continue;
    if (text.rfind("*STEP", 0) == 0) text = text.substr(0, text.find(", NAME="));
    copy += text + "\n";
  }
  writeFile(folder / "calculix_korvan.inp", copy);
}

/// Runs ccx on the deck, displacements asked for in every step: the z displacement of each of
/// `nodes`, step by step.
std::map<int, std::vector<double>> ccxZPerStep(Aba& d, std::initializer_list<int> nodes) {
  std::string copy = d.deck();
  for (std::size_t at = 0; (at = copy.find("*END STEP", at)) != std::string::npos; at += 19) copy.insert(at, "*NODE FILE\nU\n");
  writeCcxCopy(d.folder, copy);
  runCcx(d.folder);
  std::map<int, std::vector<double>> z;
  for (const FrdBlock& b : readFrd(d.folder / "calculix_korvan.frd"))
    if (b.name == "DISP")
      for (int node : nodes) z[node].push_back(b.values.at(node)[2]);
  return z;
}
}  // namespace

// A modal deck: ccx finds the requested number of eigenfrequencies, the first axial one of the
// laterally held rod at c / (4 L). A load step that asks for its own number of eigenvalues gets
// them, as in the CalculiX deck, where the deck asked for the study's number (2 of 3).
TEST(AbaqusDeck, ModalDeckRunsInCcx) {
  const struct {
    std::vector<unsigned> stepCounts;
    std::size_t found;
  } table[] = {{{}, 2}, {{3}, 3}};
  for (const auto& c : table) {
    SCOPED_TRACE(c.found);
    Aba d("modal-ccx", 1, ANALYSIS_MODAL);
    d.set->solvePart->modeCount = 2;
    d.set->solvePart->stepModeCounts = c.stepCounts;
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
    d.add(AllNodes, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, false});
    ASSERT_TRUE(d.write()) << d.writer.error();
    d.check();
    writeCcxCopy(d.folder, d.deck());
    runCcx(d.folder);
    std::vector<double> f = frequencies(d.folder / "calculix_korvan.dat");
    ASSERT_EQ(f.size(), c.found) << d.deck();
    const double wave = std::sqrt(210e9 / 7850.0);
    EXPECT_NEAR(f[0], wave / 4.0, 0.005 * wave / 4.0);
  }
}

// Abaqus and ccx read a property over temperature at the nodes' temperature, absolute zero where
// the deck gives none: the bar standing at 150 degrees, whose Young's modulus is 210 GPa at 20
// degrees and 190 GPa at 200, stretches by F L / (E A) with 195.6 GPa, in SI and mm-t-s alike.
// It stands at the case's ambient temperature, or at the initial temperature the study gives it,
// of all bodies or of a body's nodes. It stretched with the 210 GPa of the first row (7 % short)
// without a temperature, and with the 210 GPa at an ambient 20 degrees where the study started
// the bar at 150.
TEST(AbaqusDeck, APropertyOverTemperatureIsReadAtTheTemperatureTheBarStandsAt) {
  struct Case {
    const char* what;
    double ambient;      ///< degrees Celsius
    int initial;         ///< 0 none, 1 of all bodies, 2 of the node set AllNodes
  };
  const Case cases[] = {{"ambient", 150.0, 0}, {"initial-all", 20.0, 1}, {"initial-nodes", 20.0, 2}};
  kvMat::MaterialHub::initialize(0);
  for (const Case& c : cases)
    for (unsigned system : {1u, 3u}) {
      SCOPED_TRACE(std::string(c.what) + " in system " + std::to_string(system));
      kvMat::MyMaterial steel(7, "Steel");
      auto* elasticity = new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.0);
      ASSERT_TRUE(elasticity->setTable({20.0, 200.0}, kvUnit::UnitType(32), {210e9, 190e9}, {0.0, 0.0}));
      steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, elasticity);
      Aba d(std::string("standing-modulus-") + c.what + (system == 1 ? "-SI" : "-mmts"), system, ANALYSIS_STATIC);
      d.set->dcSet->getDCs().at(Part)->materials = {&steel};
      auto caseT = [system](double celsius) { return system == 1 ? celsius + 273.15 : celsius; };
      d.set->systemPart->setAmbientTemp(caseT(c.ambient));
      if (c.initial == 1) d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_TEMPERATURE, "Warm", true, {}, {caseT(150.0)}));
      if (c.initial == 2)
        d.set->icSet->addIC(AllNodes, new CAEIC(AllNodes, BC_INITIAL_TEMPERATURE, "Warm", false, {}, {caseT(150.0)}));
      d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
      d.add(20, BC_FORCE, {{0, 0, 0}, {0, 0, 1e5}})->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
      ASSERT_TRUE(d.write()) << d.writer.error();
      d.check();
      const double E = 210e9 - 20e9 * 130.0 / 180.0;
      const double expected = 1e5 / (E * 0.01) * (system == 3 ? 1000.0 : 1.0);
      const std::map<int, std::vector<double>> z = ccxZPerStep(d, {41});
      ASSERT_EQ(z.at(41).size(), 1u) << d.deck();
      EXPECT_NEAR(z.at(41)[0], expected, 2e-5 * expected) << d.deck();
    }
  kvMat::MaterialHub::destruct();
}

// Names go to comment lines cut at 256 characters, between characters: ccx reads 1319
// characters of a line and the rest as a line of its own, which a long job or material name
// would make a data line it refuses (or a card the name holds).
TEST(AbaqusDeck, LongNamesStayInTheirCommentLines) {
  std::string name = "N";
  for (int i = 0; i < 1500; ++i) name += "\xc3\xa9";
  kvMat::MaterialHub::initialize(0);
  {
    kvMat::MyMaterial steel(7, QString::fromStdString(name));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity,
                         new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.0));
    Aba d("long-names", 1, ANALYSIS_STATIC);
    d.set->systemPart->projectName = name;
    d.set->dcSet->getDCs().at(Part)->materials = {&steel};
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
    d.add(20, BC_FORCE, {{0, 0, 0}, {0, 0, 1e5}})->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
    ASSERT_TRUE(d.write()) << d.writer.error();
    EXPECT_EQ(linesHoldingWithin256(d.deck(), "N\xc3\xa9\xc3\xa9"), 2);  // the job and the material
    CAEContact contact(5, name, CONTACT_BONDED, 0.0, FORMULATION_PENALTY, false);
    {
      std::ofstream out(d.folder / "contact.inp");
      ASSERT_TRUE(contact.writeToAbaqus(out, 1.0, 210e9));
    }
    const std::string cards = readFile(d.folder / "contact.inp");
    EXPECT_EQ(cards.find('\n'), 256u);
    EXPECT_NE(cards.find("\n*Tie, Name=ID_5,"), std::string::npos);
    const double expected = 1e5 / (210e9 * 0.01);
    const std::map<int, std::vector<double>> z = ccxZPerStep(d, {41});
    ASSERT_EQ(z.count(41), 1u);
    ASSERT_EQ(z.at(41).size(), 1u);
    EXPECT_NEAR(z.at(41)[0], expected, 2e-5 * expected);
  }
  kvMat::MaterialHub::destruct();
}

// An initial temperature that the deck cannot hold (left blank, or on nodes the mesh file has no
// set of) is refused where a property over temperature would be read at it.
TEST(AbaqusDeck, AnInitialTemperatureTheDeckCannotHoldIsRefused) {
  kvMat::MaterialHub::initialize(0);
  struct Case {
    const char* what;
    unsigned id;
    double value;
    const char* reason;
  };
  const Case cases[] = {{"blank", AllNodes, kvUnit::invalidValue(), "blank"}, {"no set", 77, 300.0, "no nodes"}};
  for (const Case& c : cases) {
    kvMat::MyMaterial steel(7, "Steel");
    auto* elasticity = new kvMat::IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.0);
    ASSERT_TRUE(elasticity->setTable({20.0, 200.0}, kvUnit::UnitType(32), {210e9, 190e9}, {0.0, 0.0}));
    steel.addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, elasticity);
    Aba d(std::string("initial-refused-") + c.what, 1, ANALYSIS_STATIC);
    d.set->dcSet->getDCs().at(Part)->materials = {&steel};
    d.set->icSet->addIC(c.id, new CAEIC(c.id, BC_INITIAL_TEMPERATURE, "Warm", false, {}, {c.value}));
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
    writeFile(d.folder / "job.inp", "old deck\n");
    EXPECT_FALSE(d.write()) << c.what << "\n" << d.deck();
    EXPECT_NE(d.writer.error().find(c.reason), std::string::npos) << c.what << ": " << d.writer.error();
    EXPECT_NE(d.writer.error().find("\"Warm\""), std::string::npos) << c.what << ": " << d.writer.error();
    EXPECT_EQ(d.deck(), "old deck\n") << c.what;
  }
  kvMat::MaterialHub::destruct();
}

// A force taken off in the second step: a load that a later step does not set anew stays on in
// ccx (and Abaqus), so the bar springs back only when the step sets it to zero.
TEST(AbaqusDeck, ForceTakenOffInALaterStep) {
  Aba d("unload", 1, ANALYSIS_STATIC, 2);
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {true, true, true});
  d.add(20, BC_FORCE, {{0, 0, 0}, {0, 0, 1e5}, {0, 0, 0}})->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
  ASSERT_TRUE(d.write()) << d.writer.error();
  d.check();
  const std::string deck = d.deck();
  EXPECT_NE(deck.find("*STEP, NAME=STEP-1\n*STATIC\n"), std::string::npos) << deck;
  const std::vector<double> tip = ccxZPerStep(d, {41})[41];
  ASSERT_EQ(tip.size(), 2u);
  const double expected = 1e5 / (210e9 * 0.01);
  EXPECT_NEAR(tip[0], expected, 2e-5 * expected);
  EXPECT_NEAR(tip[1], 0.0, 2e-5 * expected);
}

// The bar's end, pulled in every step, is clamped in step 1 and let go in step 2, held at a
// prescribed displacement in step 3 and let go in step 4. A boundary that a later step does not
// take off stays on in ccx (and Abaqus), so the end must move to u = F L / (E A) in the steps that
// let it go, while the base, whose support has a row for step 1 only, stays fixed throughout.
TEST(AbaqusDeck, SupportsAndDisplacementsReleasedInALaterStep) {
  Aba d("release", 1, ANALYSIS_STATIC, 4);
  {
    std::ofstream mesh(d.folder / "mesh_korvan.inp", std::ios::app);
    mesh << "*NSET, NSET=ID_17\n41, 42, 43, 44\n*NSET, NSET=ID_18\n41, 42, 43, 44\n";
  }
  const double F = 1e5, u = 2e-3;
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
  d.add(20, BC_FORCE, {{0, 0, 0}, {0, 0, F}, {0, 0, F}, {0, 0, F}, {0, 0, F}})
      ->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
  auto* clamp = new CAEBC(17);
  clamp->setCombo(17, "Clamp", BC_FIXED_SUPPORT, 3);
  auto* pulled = new CAEBC(18);
  pulled->setCombo(18, "Pulled", BC_DISPLACEMENT, 3);
  const bool clamped[] = {true, true, false, false, false}, held[] = {false, false, false, true, false};
  for (unsigned s = 0; s < 5; ++s) {
    clamp->addStep(s, double(s), {false, false, clamped[s]}, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
    pulled->addStep(s, double(s), {false, false, held[s]}, {0.0, 0.0, u}, kvGph::ConditionStepValue);
  }
  d.set->bcSet->addBC(clamp);
  d.set->bcSet->addBC(pulled);
  ASSERT_TRUE(d.write()) << d.writer.error();
  d.check();
  std::map<int, std::vector<double>> z = ccxZPerStep(d, {41, 1});
  const std::vector<double>& tip = z[41];
  const std::vector<double>& base = z[1];
  ASSERT_EQ(tip.size(), 4u) << d.deck();
  const double free = F / (210e9 * 0.01);
  const double expected[] = {0.0, free, u, free};
  for (unsigned s = 0; s < 4; ++s) {
    EXPECT_NEAR(tip[s], expected[s], 2e-5 * u) << "step " << s + 1 << "\n" << d.deck();
    EXPECT_NEAR(base[s], 0.0, 2e-5 * u) << "step " << s + 1;
  }
}

// A pressure on the bar's end in step 1 that step 2 no longer imposes: Abaqus (and ccx) keep a
// distributed load that a later step does not set anew, so the bar must spring back.
TEST(AbaqusDeck, PressureTakenOffInALaterStep) {
  Aba d("pressure-off", 1, ANALYSIS_STATIC, 2);
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
  const double p = 1e7;
  auto* pressure = new CAEBC(Top);
  pressure->setCombo(Top, "Push", BC_PRESSURE, 3);
  const bool imposed[] = {false, true, false};
  for (unsigned s = 0; s < 3; ++s) pressure->addStep(s, double(s), {imposed[s]}, {p}, kvGph::ConditionStepValue);
  d.set->bcSet->addBC(pressure);
  ASSERT_TRUE(d.write()) << d.writer.error();
  d.check();
  const std::vector<double> tip = ccxZPerStep(d, {41})[41];
  ASSERT_EQ(tip.size(), 2u) << d.deck();
  const double pushed = -p * 1.0 / 210e9;
  EXPECT_NEAR(tip[0], pushed, 2e-5 * -pushed) << d.deck();
  EXPECT_NEAR(tip[1], 0.0, 2e-5 * -pushed) << d.deck();
}

// The deck carries no body loads: a gravity or a rotation is not lost without a word, while a
// body condition that loads nothing is passed over in silence: one of 0 or left blank, and a
// rotation of speed 0 about its axis (which was named as left out for its axis' direction, as a
// gravity left blank was for its unset markers).
TEST(AbaqusDeck, BodyLoadsLeftOutAreNamed) {
  Aba d("body-loads", 1, ANALYSIS_STATIC, 1);
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
  auto* gravity = new CAEBodyC(30);
  gravity->setCombo(30, "Weight", BC_EARTH_GRAVITY, 0);
  gravity->allBodies = true;
  gravity->addStep(0, 0.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  gravity->addStep(1, 1.0, {0.0, 0.0, -9.81}, kvGph::ConditionStepValue);
  d.set->dcSet->add(30, gravity);
  auto* idle = new CAEBodyC(31);
  idle->setCombo(31, "Idle", BC_BODY_FORCE, 0);
  idle->addStep(1, 1.0, {0.0, 0.0, 0.0}, kvGph::ConditionStepValue);
  d.set->dcSet->add(31, idle);
  const double blank = kvUnit::invalidValue();
  auto body = [&](unsigned id, const char* name, BCType type, std::vector<double> row) {
    auto* b = new CAEBodyC(id);
    b->setCombo(id, name, type, 0);
    b->allBodies = true;
    b->addStep(1, 1.0, row, kvGph::ConditionStepValue);
    d.set->dcSet->add(id, b);
  };
  body(32, "Spin", BC_ROTATIONAL_VELOCITY, {50, 0, 0, 0, 0, 0, 1});
  body(33, "Resting spin", BC_ROTATIONAL_VELOCITY, {0, 0, 0, 0, 0, 0, 1});
  body(34, "Blank spin", BC_ROTATIONAL_VELOCITY, {blank, 0, 0, 0, 0, 0, 1});
  body(35, "Blank weight", BC_EARTH_GRAVITY, {blank, blank, blank});
  ASSERT_TRUE(d.write()) << d.writer.error();
  std::map<std::string, std::size_t> named;
  for (const std::string& w : d.writer.warnings())
    for (const char* name : {"Weight", "Idle", "Spin", "Resting spin", "Blank spin", "Blank weight"})
      if (w.find(std::string("\"") + name + "\"") != std::string::npos && w.find("left out") != std::string::npos)
        ++named[name];
  EXPECT_EQ(named["Weight"], 1u);
  EXPECT_EQ(named["Spin"], 1u);
  for (const char* name : {"Idle", "Resting spin", "Blank spin", "Blank weight"}) EXPECT_EQ(named[name], 0u) << name;
}

// A condition of a kind the deck has no card for is named once as left out, whichever load step
// first holds a row of it: one whose rows start in load step 2 was left out without a word.
TEST(AbaqusDeck, AConditionWithoutACardIsNamedFromItsFirstRow) {
  Aba d("left-out-later", 1, ANALYSIS_STATIC, 3);
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
  auto moment = [&](unsigned id, const char* name, std::vector<unsigned> steps) {
    auto* bc = new CAEBC(id);
    bc->setCombo(id, name, BCType(12), 3);  // a moment
    for (unsigned s : steps) bc->addStep(s, double(s), {true, true, true}, {0, 0, 5.0}, kvGph::ConditionStepValue);
    d.set->bcSet->addBC(bc);
  };
  moment(21, "Early", {1, 2, 3});
  moment(22, "Late", {2, 3});
  ASSERT_TRUE(d.write()) << d.writer.error();
  std::map<std::string, std::size_t> named;
  for (const std::string& w : d.writer.warnings())
    for (const char* name : {"Early", "Late"})
      if (w.find(std::string("\"") + name + "\"") != std::string::npos && w.find("left out") != std::string::npos)
        ++named[name];
  EXPECT_EQ(named["Early"], 1u) << ::testing::PrintToString(d.writer.warnings());
  EXPECT_EQ(named["Late"], 1u) << ::testing::PrintToString(d.writer.warnings());
}

// The deck has no initial conditions: a dynamic study's initial velocity (or acceleration) is not
// lost without a word, while one of zero, or left blank, is passed over in silence.
TEST(AbaqusDeck, InitialMotionsLeftOutAreNamed) {
  Aba d("initial-motion", 1, ANALYSIS_TRANSIENT, 1);
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
  d.set->icSet->addIC(40, new CAEIC(40, BC_INITIAL_VELOCITY, "Push", true, {}, {0.0, 0.0, -1.0}));
  d.set->icSet->addIC(41, new CAEIC(41, BC_INITIAL_ACCELERATION, "Jolt", true, {}, {2.0, 0.0, 0.0}));
  d.set->icSet->addIC(42, new CAEIC(42, BC_INITIAL_VELOCITY, "Rest", true, {}, {0.0, 0.0, 0.0}));
  const double blank = kvUnit::invalidValue();
  d.set->icSet->addIC(43, new CAEIC(43, BC_INITIAL_VELOCITY, "Unset", true, {}, {blank, blank, blank}));
  ASSERT_TRUE(d.write()) << d.writer.error();
  std::map<std::string, std::size_t> named;
  for (const std::string& w : d.writer.warnings())
    for (const char* name : {"Push", "Jolt", "Rest", "Unset"})
      if (w.find(std::string("\"") + name + "\"") != std::string::npos && w.find("left out") != std::string::npos) ++named[name];
  EXPECT_EQ(named["Push"], 1u);
  EXPECT_EQ(named["Jolt"], 1u);
  EXPECT_EQ(named["Rest"], 0u);
  EXPECT_EQ(named["Unset"], 0u);
}

// A dynamic step's time line is in seconds, whatever time unit the case holds its step end
// times in (microseconds and nanoseconds in the time-scaled systems).
TEST(AbaqusDeck, DynamicTimeLineInSecondsFromTimeScaledSystems) {
  struct System {
    unsigned id;
    double perSecond;  ///< the case's time units per second
  };
  for (const System sys : {System{1, 1.0}, System{16, 1e6}, System{17, 1e9}}) {
    SCOPED_TRACE(sys.id);
    Aba d("dynamic-time-" + std::to_string(sys.id), sys.id, ANALYSIS_TRANSIENT, 2);
    ASSERT_TRUE(d.set->solvePart->setStepEndTimes(2, {1.0 * sys.perSecond, 3.0 * sys.perSecond}));
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {true, true, true});
    ASSERT_TRUE(d.write()) << d.writer.error();
    const std::string deck = d.deck();
    EXPECT_NE(deck.find("*STEP, AMPLITUDE=RAMP, NAME=STEP-0\n*DYNAMIC\n0.1, 1, 0.01, 1\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("*STEP, AMPLITUDE=RAMP, NAME=STEP-1\n*DYNAMIC\n0.2, 2, 0.02, 2\n"), std::string::npos) << deck;
  }
}

// A transient study's tables run a force from the step before (none at the start) to the step's
// own over the step: its dynamic steps ramp their loads, which a dynamic step otherwise applies at
// once. The bar that moves along its axis alone, pulled by 1e5 over 10 ms (13 periods of its
// first mode) and let go over the next 10 ms, stretches as under the static load, to 4.76e-5 m,
// and comes back to its length, in ccx; before, the pull came on at once and went at once, and
// the tip swung to 8.8e-5 m and was still 3.6e-5 m out at the end.
TEST(AbaqusDeck, DynamicStepsRampTheirLoadsAsTheStudysTablesDo) {
  Aba d("dynamic-ramp", 1, ANALYSIS_TRANSIENT, 2);
  fixedTimeSteps(*d.set, {0.01, 0.02}, 5e-5);
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {true, true, true});
  d.add(AllNodes, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {true, true, false});
  const double F = 1e5;
  d.add(20, BC_FORCE, {{0, 0, 0}, {0, 0, F}, {0, 0, 0}})->setNodalValues({{41, 1}, {42, 1}, {43, 1}, {44, 1}}, 4.0);
  ASSERT_TRUE(d.write()) << d.writer.error();
  d.check();
  const std::string deck = d.deck();
  EXPECT_NE(deck.find("*STEP, INC=200, AMPLITUDE=RAMP, NAME=STEP-0\n*DYNAMIC\n"), std::string::npos) << deck;
  const std::map<int, std::vector<double>> z = ccxZPerStep(d, {41});
  const std::vector<double>& tip = z.at(41);
  ASSERT_EQ(tip.size(), 400u) << deck;
  const double stretch = F / (210e9 * 0.01);
  EXPECT_LT(*std::max_element(tip.begin(), tip.end()), 1.1 * stretch) << deck;
  EXPECT_NEAR(tip[199], stretch, 0.05 * stretch) << deck;
  EXPECT_NEAR(tip.back(), 0.0, 0.05 * stretch) << deck;
}

// The dynamic steps ramp a load from none at the study's start, so a force or pressure the user's
// table sets at time 0 (here there alone, 0 in both steps) is not in the deck: the deck says so
// by the load's name, once, where it was dropped unsaid. A body acceleration so set, which the
// deck has no card for, is named as left out, as one a step sets. A load that starts from 0 and
// a static study, which has no time-0 state, hear nothing of it.
TEST(AbaqusDeck, ADynamicLoadSetAtTimeZeroIsNamedAsNotTaken) {
  struct Case {
    const char* what;
    BCType type;
    std::vector<double> start, none;
  };
  const Case cases[] = {{"force", BC_FORCE, {0, 0, 5}, {0, 0, 0}}, {"pressure", BC_PRESSURE, {2}, {0}}};
  for (const Case& c : cases)
    for (eAnalysisType analysis : {ANALYSIS_TRANSIENT, ANALYSIS_STATIC})
      for (bool atStart : {true, false}) {
        SCOPED_TRACE(std::string(c.what) + (analysis == ANALYSIS_TRANSIENT ? ", dynamic" : ", static") +
                     (atStart ? ", set at time 0" : ", from 0"));
        Aba d("time-zero-load", 1, analysis, 2);
        d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {true, true, true});
        d.add(c.type == BC_FORCE ? 20u : unsigned(Ends), c.type, {atStart ? c.start : c.none, c.none, c.none})
            ->setNodalValues({{41, 1}, {42, 3}}, 4.0);
        auto* shake = new CAEBodyC(30);
        shake->setCombo(30, "Shake", BC_BODY_ACCELERATION, 3);
        shake->allBodies = true;
        for (unsigned s = 0; s <= 2; ++s)
          shake->addStep(s, double(s), {true, true, true}, {0, 0, atStart && s == 0 ? -4.0 : 0.0}, kvGph::ConditionStepValue);
        d.set->dcSet->add(30, shake);
        ASSERT_TRUE(d.write()) << d.writer.error();
        std::size_t named = 0, leftOut = 0;
        for (const std::string& w : d.writer.warnings()) {
          named += w.find("the " + std::string(c.what) + " \"C\" is set at time 0, which the Abaqus deck's dynamic steps") !=
                   std::string::npos;
          leftOut += w.find("the body condition \"Shake\" has no Abaqus card and is left out") != std::string::npos;
        }
        const std::size_t expected = analysis == ANALYSIS_TRANSIENT && atStart ? 1u : 0u;
        EXPECT_EQ(named, expected) << ::testing::PrintToString(d.writer.warnings());
        EXPECT_EQ(leftOut, expected) << ::testing::PrintToString(d.writer.warnings());
      }
}

TEST(AbaqusDeck, ProceduresAndPressureOnTheMeshFaceSets) {
  struct Case {
    eAnalysisType analysis;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{{ANALYSIS_STATIC, "*STEP, NAME=STEP-0\n*STATIC\n"},
                                         {ANALYSIS_TRANSIENT, "*STEP, AMPLITUDE=RAMP, NAME=STEP-0\n*DYNAMIC\n0.1, 1, 0.01, 1\n"},
                                         {ANALYSIS_MODAL, "*STEP, PERTURBATION, NAME=STEP-0\n*FREQUENCY\n3\n"}}) {
    Aba d("procedures", 1, c.analysis, 2);
    d.set->solvePart->modeCount = 3;
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
    d.add(Ends, BC_PRESSURE, {{0}, {2.5}, {3.5}});
    ASSERT_TRUE(d.write()) << d.writer.error();
    d.check();
    const std::string deck = d.deck();
    EXPECT_NE(deck.find(c.expected), std::string::npos) << deck;
    EXPECT_NE(deck.find("*DSLOAD\nID_16_S1, P, 3.5\nID_16_S2, P, 3.5\n"), std::string::npos) << deck;
    // Every step ends.
    std::size_t steps = 0, ends = 0;
    for (std::size_t at = deck.find("*STEP"); at != std::string::npos; at = deck.find("*STEP", at + 1)) ++steps;
    for (std::size_t at = deck.find("*END STEP"); at != std::string::npos; at = deck.find("*END STEP", at + 1)) ++ends;
    EXPECT_EQ(steps, 2u);
    EXPECT_EQ(ends, 2u);
  }
}

// The nodes of solid elements have no rotations: a fixed support's rotation flags hold nothing
// there and are named once in a warning; on shells they are the shell's rotations. A fixed
// rotation on solids holds nothing at all and is named likewise, where its cards went out
// without a word (ccx ran such a deck to exit 0, the rotations holding nothing). Beams elsewhere
// in the case give the solid's nodes no rotations: the nodes of the condition decide, where any
// beam of the case made every condition count as on nodes with rotations.
TEST(AbaqusDeck, AFixedSupportsRotationsOnSolidsAreNamed) {
  struct Case {
    const char* what;
    BCType kind;
    std::vector<bool> flags;
    bool shell;
    bool warned;
    bool beamBeside = false;  // the case has a beam part beside the bar
    bool onBeam = false;      // the condition holds the beam's nodes, not the bar's base
  };
  const Case cases[] = {
      {"rotations on a solid", BC_FIXED_SUPPORT, {true, true, true, false, true, false}, false, true},
      {"rotations on a shell", BC_FIXED_SUPPORT, {true, true, true, false, true, false}, true, false},
      {"translations only", BC_FIXED_SUPPORT, {true, true, true, false, false, false}, false, false},
      {"a fixed rotation on a solid", BC_FIXED_ROTATION, {true, true, true}, false, true},
      {"a fixed rotation on a shell", BC_FIXED_ROTATION, {true, true, true}, true, false},
      {"rotations on a solid beside a beam", BC_FIXED_SUPPORT, {true, true, true, false, true, false}, false, true, true},
      {"a fixed rotation on a solid beside a beam", BC_FIXED_ROTATION, {true, true, true}, false, true, true},
      {"a fixed rotation on a beam", BC_FIXED_ROTATION, {true, true, true}, false, false, true, true},
  };
  enum : unsigned { Rod = 2, RodNodes = 30 };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Aba d("fixed-rotations", 1, ANALYSIS_STATIC, 2);
    if (c.beamBeside) {
      // A member of two beam elements along x beside the bar, on nodes of its own.
      auto* rod = new CAEDC("Rod", d.material.get());
      rod->setTopoType(kvMsh::MeshTopoBeam, false, false, 0.0);
      d.set->dcSet->add(Rod, rod);
      std::ofstream(d.folder / "mesh_korvan.inp", std::ios::app)
          << "*NODE\n1001, 1, 0, 0\n1002, 1.5, 0, 0\n1003, 2, 0, 0\n*ELEMENT, TYPE=B31, ELSET=ID_2\n"
             "1001, 1001, 1002\n1002, 1002, 1003\n*NSET, NSET=ID_30\n1001, 1002, 1003\n";
      ASSERT_TRUE(d.set->hasBeam());
    }
    if (c.kind == BC_FIXED_ROTATION) d.add(AllNodes, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {true, true, true});
    const std::vector<double> zeros(c.flags.size(), 0.0);
    CAEBC* fixed = d.add(c.onBeam ? unsigned(RodNodes) : unsigned(Base), c.kind, {zeros, zeros, zeros}, c.flags);
    fixed->name = "Clamp";
    fixed->onShellBody = c.shell;
    ASSERT_TRUE(d.write()) << c.what << ": " << d.writer.error();
    const std::string named = c.kind == BC_FIXED_SUPPORT ? "the rotations of the fixed support \"Clamp\" have no effect in Abaqus"
                                                         : "the fixed rotation \"Clamp\" has no effect in Abaqus";
    std::size_t count = 0;
    for (const std::string& w : d.writer.warnings())
      if (w.find(named) != std::string::npos) ++count;
    EXPECT_EQ(count, c.warned ? 1u : 0u) << c.what;  // once, though each step has its card
  }
}

TEST(AbaqusDeck, ContactsOnceAsModelData) {
  Aba d("contacts", 3, ANALYSIS_STATIC, 2);
  d.set->dcSet->add(5, new CAEContact(5, "Slide", CONTACT_FRICTIONAL, 0.2, FORMULATION_PENALTY, false));
  ASSERT_TRUE(d.write()) << d.writer.error();
  const std::string deck = d.deck();
  const std::size_t pair = deck.find("*Contact Pair, Interaction=SurfaceInteraction_5");
  ASSERT_NE(pair, std::string::npos) << deck;
  EXPECT_EQ(deck.find("*Contact Pair", pair + 1), std::string::npos);
  EXPECT_LT(pair, deck.find("*STEP"));
  EXPECT_NE(deck.find("Target_Surface_5, Master_Surface_5\n"), std::string::npos);
  EXPECT_EQ(deck.find("SLAVE_SURFACE"), std::string::npos);
}

// A self contact has no card in the deck: it is named as left out, once, while a contact pair
// beside it goes in without a word.
TEST(AbaqusDeck, ASelfContactLeftOutIsNamed) {
  Aba d("self-contact", 3, ANALYSIS_STATIC, 2);
  d.set->dcSet->add(5, new CAEContact(5, "Slide", CONTACT_FRICTIONAL, 0.2, FORMULATION_PENALTY, false));
  d.set->dcSet->add(6, new CAEContact(6, "Folds", CONTACT_SELF, 0.2, FORMULATION_PENALTY, false));
  ASSERT_TRUE(d.write()) << d.writer.error();
  std::map<std::string, std::size_t> named;
  for (const std::string& w : d.writer.warnings())
    for (const char* name : {"Slide", "Folds"})
      if (w.find(std::string("\"") + name + "\"") != std::string::npos) ++named[name];
  EXPECT_EQ(named["Folds"], 1u) << ::testing::PrintToString(d.writer.warnings());
  EXPECT_EQ(named["Slide"], 0u) << ::testing::PrintToString(d.writer.warnings());
  EXPECT_NE(d.deck().find("*Contact Pair, Interaction=SurfaceInteraction_5"), std::string::npos);
}

TEST(AbaqusDeck, RefusedCasesKeepThePreviousDeck) {
  struct Case {
    const char* what;
    std::function<void(Aba&)> spoil;
    const char* reason;
  };
  const std::vector<Case> table = {
      {"thermal case", [](Aba& d) { d.set->setPhysicsType(PHYSICS_THERMAL); }, "structural cases only"},
      {"unknown units", [](Aba& d) { d.set->systemPart->unitSystem = 0; }, "units"},
      {"material refused", [](Aba& d) { d.material->refuse = true; }, "material"},
      {"pressure without faces", [](Aba& d) { d.add(Base, BC_PRESSURE, {{0}, {1}}); }, "no faces"},
      {"no eigenvalues", [](Aba& d) { d.set->setAnalysisType(ANALYSIS_MODAL); d.set->solvePart->modeCount = 0; }, "eigenvalues"},
      // The deck has no temperature card: the bar held and heated was solved without its
      // thermal stress, the load named only in a warning.
      {"temperature load", [](Aba& d) { d.add(Top, BC_TEMPERATURE, {{293.15}, {393.15}}); }, "temperature load"},
      // Nor a heat-transfer step: the bar heated by a film in it went out as a static step with
      // the film named as left out, and grew by nothing where it grows by alpha L (T - T0).
      {"heat-transfer step",
       [](Aba& d) {
         d.set->solvePart->setAnalysisType({CCX_HEAT_TRANSFER});
         d.add(Top, BC_CONVECTION, {{10.0, 373.15}, {10.0, 373.15}});
       },
       "load step 1 is a \"Heat Transfer\" step"},
      {"CFD step", [](Aba& d) { d.set->solvePart->setAnalysisType({CCX_CFD}); }, "load step 1 is a \"CFD\" step"},
      // Nor a spring, a remote displacement's rigid body or a periodic tie: the bar on a spring
      // of 2e5 N/m went out with the spring named as left out and was solved free there.
      {"spring", [](Aba& d) { d.add(Top, BC_SPRING, {{0.0}, {2e5}}); }, "the spring \"C\" has no card in the Abaqus deck"},
      {"remote displacement",
       [](Aba& d) { d.add(Top, BC_REMOTE_DISPLACEMENT, {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}}); },
       "the remote displacement \"C\" has no card in the Abaqus deck"},
      // Nor a velocity or an acceleration that drives a face through the dynamic step: the bar
      // whose top was moved at 1 m/s went out with the velocity named as left out, its top free.
      {"velocity",
       [](Aba& d) {
         d.set->setAnalysisType(ANALYSIS_TRANSIENT);
         d.add(Top, BC_VELOCITY, {{0, 0, 0}, {0, 0, 1}});
       },
       "the velocity \"C\" has no card in the Abaqus deck"},
      {"acceleration",
       [](Aba& d) {
         d.set->setAnalysisType(ANALYSIS_TRANSIENT);
         d.add(Top, BC_ACCELERATION, {{0, 0, 0}, {0, 0, 9.81}});
       },
       "the acceleration \"C\" has no card in the Abaqus deck"},
      // A tie reaching 1e306 m is no number of millimetres: its tolerance went out as "inf".
      {"tie reach beyond the deck's length unit",
       [](Aba& d) {
         d.set->systemPart->unitSystem = 3;
         auto* glue = new CAEContact(5, "Glue", CONTACT_BONDED);
         glue->tieReach = 1e306;
         d.set->dcSet->add(5, glue);
       },
       "the tie reach of the contact \"Glue\" overflows in the deck's units"},
  };
  for (const Case& c : table) {
    Aba d("refused", 1, ANALYSIS_STATIC);
    writeFile(d.folder / "job.inp", "old deck\n");
    c.spoil(d);
    EXPECT_FALSE(d.write()) << c.what;
    EXPECT_NE(d.writer.error().find(c.reason), std::string::npos) << c.what << ": " << d.writer.error();
    EXPECT_EQ(d.deck(), "old deck\n") << c.what;
  }
  // A write that fails on the device keeps the previous deck and leaves no temporary file.
  Aba d("full-device", 1, ANALYSIS_STATIC);
  writeFile(d.folder / "job.inp", "old deck\n");
  EXPECT_EQ(caseTest::writeUnderFileLimit([&] { return d.write(); }, 100), caseTest::LimitedWrite::Failed);
  EXPECT_EQ(d.deck(), "old deck\n");
  for (const auto& entry : fs::directory_iterator(d.folder)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "job.inp" || name == "mesh_korvan.inp") << name << " was left";
  }
}

// The frequency step takes the mass from the materials' densities, and the dynamic step its
// inertia: a modal or transient study of a part whose material has none went out with a
// material block without *Density (ccx, given the modal deck, stops on "no density was
// assigned"). It is refused, naming the material and the part, and the previous deck is kept;
// with a density it is written.
TEST(AbaqusDeck, AModalOrTransientStudyRefusesAPartWhoseMaterialHasNoDensity) {
  caseTest::expectMassStudiesNeedADensity(
      [](eAnalysisType analysis, const std::string& study, kvMat::MyMaterial& steel) {
        Aba d(study + "-massless", 1, analysis);
        d.set->solvePart->modeCount = 2;
        d.set->dcSet->getDCs().at(Part)->materials = {&steel};
        d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
        writeFile(d.folder / "job.inp", "old deck\n");
        const bool written = d.write();
        return caseTest::MassStudyDeck{d.deck(), d.writer.error(), written};
      },
      "old deck\n", "*Density");
}

TEST(AbaqusDeck, CaseHubWritesTheDeck) {
  CCaeHub hub;
  std::unique_ptr<DeckMaterial> material(new DeckMaterial(7, 210e9, 0.0, 7850.0, 50.0, 460.0, 1.2e-5));
  hub.setCAE(1, barCase(1, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC}, material.get()));
  hub.setActiveDocument(1, "Bar", "Abaqus");
  const fs::path folder = scratch("abaqus-hub");
  CaeStatus status = hub.writeAbaqusScript(folder.string(), "bar.inp");
  ASSERT_TRUE(status.ok) << status.message;
  EXPECT_EQ(readFile(folder / "bar.inp").rfind("*HEADING\n** Job name: Bar\n** Abaqus/CAE input script generated by the KORVAN ", 0), 0u);
}

// The deck folder is made under the very bytes the deck is written under (a study folder in
// UTF-8 outside ASCII).
TEST(AbaqusDeck, AFolderOutsideAsciiIsMadeUnderItsOwnName) {
  Aba d("non-ascii", 1, ANALYSIS_STATIC);
  d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}}, {true, true, true});
  EXPECT_TRUE(caseTest::writesIntoNonAsciiFolder(d.folder, "job.inp", [&](const fs::path& folder) {
    d.folder = folder;
    return d.write();
  })) << d.writer.error();
}


// The increments of the substep rules reach the static and dynamic steps: ccx, given the deck,
// takes the fixed substeps of a step whose automatic time stepping is off, more than the 100 it
// allows a step by default, and never an increment above the largest that automatic stepping
// may take. A load step that asks for large deformation is a nonlinear step of its own, as in the
// CalculiX deck, and so are the steps after it, which Abaqus (and ccx) keep nonlinear: the
// deck says so and gives them their time lines, where it wrote them as linear steps that ccx
// solved in one increment.
TEST(AbaqusDeck, StepsTakeTheIncrementsOfTheirSubstepRules) {
  struct Case {
    const char* what;
    eAnalysisType analysis;
    bool nlgeom;
    SubstepData substeps;
    std::size_t increments;  ///< of each step; 0: as many as ccx wants
    double largest;
    std::vector<int> options = {};  ///< the step option of each load step; none: one step
  };
  const SubstepData fixed200{2, 0, 200, 200, 200, 0.005, 0.005, 0.005};
  const Case cases[] = {
      {"dynamic, 200 fixed substeps", ANALYSIS_TRANSIENT, false, fixed200, 200, 0.005},
      {"nonlinear static, 200 fixed substeps", ANALYSIS_STATIC, true, fixed200, 200, 0.005},
      {"dynamic, automatic steps of 0.001 to 0.02", ANALYSIS_TRANSIENT, false, {1, 1, 100, 50, 1000, 0.01, 0.001, 0.02}, 0, 0.02},
      {"static, large deformation asked for by step 1 of 2", ANALYSIS_STATIC, false, fixed200, 200, 0.005,
       {CCX_OPTION_LARGE_DEFORMATION, CCX_OPTION_NONE}},
      {"dynamic, large deformation asked for by step 2 of 2", ANALYSIS_TRANSIENT, false, fixed200, 200, 0.005,
       {CCX_OPTION_NONE, CCX_OPTION_LARGE_DEFORMATION}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const unsigned steps = unsigned(std::max<std::size_t>(1, c.options.size()));
    Aba d(std::string("increments-") + std::to_string(&c - cases), 1, c.analysis, steps);
    d.set->solvePart->largeDeflection = c.nlgeom;
    d.set->solvePart->setStepOption(c.options);
    ASSERT_TRUE(d.set->solvePart->setSubstepSettings(c.substeps));
    d.add(Base, BC_FIXED_SUPPORT, std::vector<std::vector<double>>(steps, {0, 0, 0}), {true, true, true});
    ASSERT_TRUE(d.write()) << d.writer.error();
    d.check();
    const std::string deck = d.deck();
    // Each step line holds NLGEOM from the first step that is nonlinear on.
    std::size_t at = 0;
    for (unsigned s = 1; s <= steps; ++s) {
      at = deck.find("*STEP", at);
      ASSERT_NE(at, std::string::npos) << deck;
      const std::string stepLine = deck.substr(at, deck.find('\n', at) - at);
      bool nonlinear = c.nlgeom;
      for (unsigned r = 1; r <= s && r <= c.options.size(); ++r)
        nonlinear = nonlinear || c.options[r - 1] == CCX_OPTION_LARGE_DEFORMATION;
      EXPECT_EQ(stepLine.find(", NLGEOM") != std::string::npos, nonlinear) << stepLine;
      ++at;
    }
    writeCcxCopy(d.folder, deck);
    runCcx(d.folder);
    const std::vector<StaIncrement> taken = staIncrements(d.folder / "calculix_korvan.sta");
    ASSERT_FALSE(taken.empty());
    for (unsigned s = 1; s <= steps && c.increments; ++s)
      EXPECT_EQ(std::count_if(taken.begin(), taken.end(), [s](const StaIncrement& i) { return i.step == int(s); }),
                std::ptrdiff_t(c.increments))
          << "in step " << s << "\n" << deck;
    for (const StaIncrement& i : taken) EXPECT_LE(i.size, c.largest * (1 + 1e-6)) << "at " << i.totalTime;
    EXPECT_NEAR(taken.back().totalTime, double(steps), 1e-9);
  }
}

// Abaqus reads INC= as a 32-bit integer: a dynamic or nonlinear static step whose time step
// divides it more often (4e-10 over a step of 1, 2.5e9 increments) is refused naming the step,
// where it went out as INC=2500000000. A linear static step writes no INC= and still goes out.
TEST(AbaqusDeck, AStepOfMoreIncrementsThanAbaqusCountsIsRefused) {
  const SubstepData uncountable{2, 1, 2500000000u, 2500000000u, 2500000000u, 4e-10, 4e-10, 4e-10};
  for (const auto& [analysis, nlgeom] : {std::pair{ANALYSIS_TRANSIENT, false}, std::pair{ANALYSIS_STATIC, true},
                                         std::pair{ANALYSIS_STATIC, false}}) {
    SCOPED_TRACE(std::to_string(int(analysis)) + (nlgeom ? ", nonlinear" : ", linear"));
    Aba d("uncountable-increments", 1, analysis, 1);
    d.set->solvePart->largeDeflection = nlgeom;
    ASSERT_TRUE(d.set->solvePart->setSubstepSettings(uncountable));
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}}, {true, true, true});
    const bool written = d.write();
    if (analysis == ANALYSIS_STATIC && !nlgeom) {
      EXPECT_TRUE(written) << d.writer.error();
      EXPECT_EQ(d.deck().find("INC="), std::string::npos) << d.deck();
    } else {
      EXPECT_FALSE(written) << d.deck();
      EXPECT_NE(d.writer.error().find("load step 1"), std::string::npos) << d.writer.error();
      EXPECT_NE(d.writer.error().find("longer time step"), std::string::npos) << d.writer.error();
    }
  }
}

// A load the case holds in its own units may overflow in the deck's (1e306 psi is no number of
// pascals): the deck is refused naming the condition and the earlier deck stays, where the
// conversion's unset marker went out as the load; a value the deck's units hold goes out.
TEST(AbaqusDeck, ALoadThatOverflowsInTheDecksUnitsRefusesTheDeck) {
  const struct {
    const char* what;
    BCType type;
    std::vector<double> values;
    bool refused;
    const char* written;
  } table[] = {
      {"pressure", BC_PRESSURE, {1e306}, true, nullptr},
      {"force on one node", BC_FORCE, {0, -1e308, 0}, true, nullptr},
      {"pressure that fits", BC_PRESSURE, {1e300}, false, "P, 6.89475729317e+303"},
  };
  for (const auto& c : table) {
    SCOPED_TRACE(c.what);
    Aba d("overflow", 5, ANALYSIS_STATIC);  // lbm, in, s, lbf: the deck is SI
    d.set->meshPart->lengthScale = 0.0254;
    d.add(Base, BC_FIXED_SUPPORT, {{0, 0, 0}, {0, 0, 0}});
    CAEBC* load = d.add(c.type == BC_FORCE ? 20u : unsigned(Top), c.type, {c.values, c.values});
    if (c.type == BC_FORCE) load->setNodalValues({{41, 1}}, 1.0);
    writeFile(d.folder / "job.inp", "old\n");
    if (!c.refused) {
      ASSERT_TRUE(d.write()) << d.writer.error();
      EXPECT_NE(d.deck().find(c.written), std::string::npos) << d.deck();
      continue;
    }
    const bool written = d.write();
    expectOverflowRefusal(written, d.writer.error(), "\"C\"", d.deck());
  }
}
