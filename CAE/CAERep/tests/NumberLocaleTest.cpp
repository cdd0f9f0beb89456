// Decks hold numbers in the C form ("0.01"): a host program that takes the user's locale (a
// decimal comma) writes the same bytes as one in the C locale.

#include "ProcessLocale.h"
#include "CAEBC.h"
#include "CAEBCS.h"
#include "CAEContact.h"
#include "CAEDCS.h"
#include "CAERep.h"
#include "CAESet.h"
#include "CAESolve.h"
#include "CAESystem.h"
#include "CalculiXControl.h"
#include "CaseFixture.h"
#include "CcxFixture.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <functional>
#include <locale>
#include <memory>
#include <regex>

using namespace kvCAE;
namespace fs = std::filesystem;

namespace {

using LocaleTest::DecimalComma;
using LocaleTest::kCommaLocales;
using LocaleTest::ProcessLocale;

/// A writer of a small deck or section: the text it wrote into the folder (empty when it refused).
struct WriterCase {
  const char* name;
  std::function<std::string(const fs::path& dir)> write;
};

std::string bondedContacts(const fs::path& dir) {
  CAEDCS parts;
  parts.add(7, new CAEContact(7, "Glue", CONTACT_BONDED));
  std::ofstream deck(dir / "tie.inp");
  if (!parts.writeToAbaqus(deck, 0.001)) return "";  // a deck in millimetres
  deck.close();
  return caseTest::readFile(dir / "tie.inp");
}

std::string lammpsSystem(const fs::path& dir, int atomModifyMode) {
  CAESystem system;
  system.setDimensionType(DIM_CARTESIAN_3D);
  system.units = 1;
  system.unitSystem = 1;
  system.atomStyle = 5;  // bond: special_bonds weights apply
  for (auto& b : system.globalBoundary) b = MD_BOUNDARY_P;
  system.setNeighborParameters(0.3, MD_NEIGHBOR_BIN);
  system.setCommunicationData(COMM_MODE_SINGLE, 2.5, false);
  system.atomModify->mode = atomModifyMode;
  system.atomModify->sortFrequency = 1000;
  system.atomModify->sortBinSize = 2.5;
  MdSpecialBonds bonds;
  bonds.customLj = true;
  bonds.lj = {0.0, 0.5, 1.0};
  bonds.customCoul = true;
  bonds.coul = {0.125, 0.25, 0.75};
  system.setSpecialBonds(bonds);
  std::ofstream deck(dir / "in.system");
  if (!system.writeToLammps(deck)) return "";
  deck.close();
  return caseTest::readFile(dir / "in.system");
}

std::string calculixBar(const fs::path& dir) {
  std::unique_ptr<ccxTest::DeckMaterial> material(new ccxTest::DeckMaterial(7, 210e9, 0.3, 7850.0, 50.0, 460.0, 1.2e-5));
  CAERep repository;
  CAESet* set = ccxTest::barCase(3, PHYSICS_STRUCTURAL, ANALYSIS_STATIC, {CCX_STATIC, CCX_STATIC}, material.get());
  repository.add(1, set);
  repository.setActiveDocument(1, "Bar", "CalculiX");
  if (!set->solvePart->setStepEndTimes(2, {0.25, 1.5})) return "";
  auto* support = new CAEBC(ccxTest::Base);
  support->setCombo(ccxTest::Base, "Held", BC_FIXED_SUPPORT, 3);
  auto* force = new CAEBC(20);
  force->setCombo(20, "Pull", BC_FORCE, 3);
  for (unsigned s = 0; s <= set->getNumLoadSteps(); ++s) {
    support->addStep(s, double(s), {true, true, true}, {0, 0, 0}, kvGph::ConditionStepValue);
    force->addStep(s, double(s), {true, true, true}, {0.5, 0.25, 1.5e3 * s}, kvGph::ConditionStepValue);
  }
  force->setNodalValues({{41, 1.5}, {42, 0.5}, {43, 1.0}, {44, 1.0}}, 4.0);
  set->bcSet->addBC(support);
  set->bcSet->addBC(force);
  CalculiXControl writer;
  if (!writer.writeScripts(dir.string(), &repository, false)) return "";
  // The header's time of writing differs from run to run.
  return std::regex_replace(caseTest::readFile(dir / "calculix_korvan.inp"),
                            std::regex("translator on [^\n]*"), "translator on ...");
}

const std::vector<WriterCase>& writerCases() {
  static const std::vector<WriterCase> cases = {
      {"CalculiX deck of a bar", calculixBar},
      {"CalculiX tie cards", bondedContacts},
      {"LAMMPS system section, atom sorting", [](const fs::path& dir) { return lammpsSystem(dir, 4); }},
  };
  return cases;
}

}  // namespace

TEST(NumberLocale, DecksAreTheSameUnderADecimalCommaLocale) {
  for (const WriterCase& c : writerCases()) {
    SCOPED_TRACE(c.name);
    const std::string inC = c.write(caseTest::scratch("locale-write-C"));
    ASSERT_FALSE(inC.empty());
    for (const DecimalComma& l : kCommaLocales) {
      SCOPED_TRACE(l.what);
      std::string inComma;
      {
        ProcessLocale comma(l.category, l.name);
        if (!comma.set()) GTEST_SKIP() << l.name << " is not installed";
        inComma = c.write(caseTest::scratch("locale-write-comma"));
      }
      EXPECT_EQ(inComma, inC);
    }
  }
}

// A host that makes the user's locale the process's C++ locale (std::locale::global) reads a
// case file as one in the C locale does: each number whole, not cut at its decimal point (1.5
// read as 1 and 0.125 as 0 under fr_FR) nor taken for digit groups (0.125 read as 125 under
// de_DE, and a file of 1.5 refused), nor cut at a separator of two bytes (1.5 read as 1 under
// ps_AF, whose separator is U+066B). Comments are allowed, as in every case file.
TEST(NumberLocale, CaseFilesReadTheSameUnderAHostsCppLocale) {
  const fs::path dir = caseTest::ownFolder("locale-case-file");
  const std::string document =
      "// a case written by hand\n{\"active_proj_id\":8, /* the one case */ \"projects\":[{\"proj_id\":8,\"proj_type\":1,"
      "\"mesh\":{\"length_scale\":0.001,\"n_nodes\":12},"
      "\"system\":{\"ambient_temp\":22.5,\"unit_system\":3},"
      "\"connections\":{\"contacts\":[{\"obj_id\":3,\"contact_type\":3,\"friction_coeff\":0.125}]},"
      "\"solve\":{\"n_load_steps\":2,\"times\":[1.5,2.25e1],\"residual_thold\":1e-9}}]}";
  caseTest::writeFile(dir / "case.json", document);
  struct Read {
    double lengthScale, ambient, friction, tolerance;
    std::vector<double> times;
    std::string again;  // the file written back from what was read
  };
  const auto read = [&dir](const char* name) {
    CCaeHub hub;
    Read r{};
    if (!hub.readInputScript((dir / "case.json").string())) return r;
    const CAESet* set = hub.getActiveCaeSet();
    if (!set) return r;
    r.lengthScale = set->getLengthScale();
    r.ambient = set->systemPart->ambientTemperature;
    r.friction = set->dcSet->getContacts().at(3)->friction;
    r.tolerance = set->solvePart->linearTolerance;
    r.times = set->solvePart->endTimes;
    if (hub.writeJson((dir / (std::string("again-") + name + ".json")).string()))
      r.again = caseTest::readFile(dir / (std::string("again-") + name + ".json"));
    return r;
  };
  const Read inC = read("C");
  ASSERT_EQ(inC.times, (std::vector<double>{1.5, 22.5}));
  EXPECT_EQ(inC.lengthScale, 0.001);
  EXPECT_EQ(inC.ambient, 22.5);
  EXPECT_EQ(inC.friction, 0.125);
  EXPECT_EQ(inC.tolerance, 1e-9);
  ASSERT_FALSE(inC.again.empty());
  for (const char* name : LocaleTest::kHostLocales) {
    SCOPED_TRACE(name);
    Read inUser;
    {
      LocaleTest::HostLocale host(name);
      if (!host.set()) GTEST_SKIP() << name << " is not installed";
      inUser = read(name);
    }
    EXPECT_EQ(inUser.times, inC.times);
    EXPECT_EQ(inUser.lengthScale, inC.lengthScale);
    EXPECT_EQ(inUser.ambient, inC.ambient);
    EXPECT_EQ(inUser.friction, inC.friction);
    EXPECT_EQ(inUser.tolerance, inC.tolerance);
    EXPECT_EQ(inUser.again, inC.again);
  }
}

// A host in a locale whose decimal separator is neither a point nor a comma (ps_AF writes
// U+066B, two bytes) writes the case file, and the in-house solver's copy of it, as one in the C
// locale does: a number written in the host's form is no JSON, and the file would neither read
// back nor parse in Python.
TEST(NumberLocale, CaseFilesAreWrittenTheSameUnderAnyDecimalSeparator) {
  const fs::path dir = caseTest::ownFolder("locale-case-writes");
  const auto write = [&dir](const std::string& name) {
    CCaeHub hub;
    hub.setCAE(5, caseTest::makeFullCase(5));
    hub.setActiveDocument(5, "Bracket", "CalculiX");
    const fs::path file = dir / (name + ".json");
    if (!hub.writeJson(file.string()) || !hub.writeMFEMSolverScript((dir / name).string())) return std::string();
    return caseTest::readFile(file) + "\n" + caseTest::readFile(dir / name / "mfem.json");
  };
  const std::string inC = write("C");
  ASSERT_FALSE(inC.empty());
  ASSERT_NE(inC.find("0.25"), std::string::npos);  // the frictional contact's coefficient
  for (const DecimalComma& l : {DecimalComma{"LC_NUMERIC=ps_AF.UTF-8", LC_NUMERIC, "ps_AF.UTF-8"},
                                DecimalComma{"LC_ALL=fr_FR.UTF-8", LC_ALL, "fr_FR.UTF-8"}}) {
    SCOPED_TRACE(l.what);
    std::string inUser;
    {
      ProcessLocale user(l.category, l.name);
      if (!user.set()) GTEST_SKIP() << l.name << " is not installed";
      inUser = write("user");
    }
    EXPECT_EQ(inUser, inC);
    for (const fs::path& file : {dir / "user.json", dir / "user" / "mfem.json"}) {
      const caseTest::ProcessResult parsed = caseTest::run(
          "/usr/bin/python3", {"-c", "import json, sys; json.load(open(sys.argv[1], encoding='utf-8'))",
                               QString::fromStdString(file.string())}, dir);
      EXPECT_TRUE(parsed.started && parsed.exitCode == 0) << file << ": " << parsed.output;
    }
  }
}
