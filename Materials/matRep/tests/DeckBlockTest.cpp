#include <QDir>
#include <QProcess>
#include <cmath>
#include <functional>
#include <memory>
#include <regex>

#include "DeckUnits.h"
#include "MatTestSupport.h"
#include "MatPropAleLocal.h"
#include "MatPropAnisotropic.h"
#include "MatPropConductivity.h"
#include "MatPropOrthotropicElasticity.h"
#include "MatPropOrthotropicExpansion.h"
#include "MatLibrary.h"
#include "MaterialFactory.h"
#include "UnitsHub.h"

using namespace kvMat;
using kvMatTest::HubTest;
using kvMatTest::written;

namespace {

const unsigned SI = 1, NMMTON = 3;

MyMaterial* neoHookean(double mu, double d1) {
  auto* m = new MyMaterial(3, "Rubber");
  auto* n = new NeoHookean;
  n->set(0, mu);
  n->set(1, d1);
  m->addMatProperty(MatPropertyType::NeoHookean, n);
  return m;
}

}  // namespace

TEST_F(HubTest, FrontIstrElasticBlockInTheDeckUnits) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* expansion = new IsotropicThermalExpansion(1.2e-5, kvUnit::UnitType(36), 20.0, kvUnit::UnitType(32));
  m->addMatProperty(MatPropertyType::IsotropicThermalExpansion, expansion);
  bool ok = false;
  std::string text = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_FRONTISTR, kvCAE::PHYSICS_STRUCTURAL, 11, NMMTON);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "!MATERIAL, NAME=ID_11\n!ELASTIC\n 210000, 0.3\n!DENSITY\n 7.85e-09\n"
                  "!EXPANSION_COEFF\n 1.2e-05\n");
  text = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_FRONTISTR, kvCAE::PHYSICS_STRUCTURAL, 11, SI);
  });
  EXPECT_NE(text.find("!ELASTIC\n 210000000000, 0.3\n!DENSITY\n 7850\n"), std::string::npos) << text;
  // The hub's own choice is back once the block is written.
  EXPECT_EQ(int(kvUnit::UnitsHub::_pcSingleton->systems.system), 2);
  EXPECT_EQ(int(kvUnit::UnitsHub::_pcSingleton->systems.temperature), 32);
}

TEST_F(HubTest, FrontIstrPhysicsAndRefusals) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  bool ok = false;
  EXPECT_EQ(written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_THERMAL, 1); }, &ok), "");
  EXPECT_TRUE(ok);
  EXPECT_EQ(written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_FLUID, 1); }, &ok), "");
  EXPECT_FALSE(ok);
  // Only a suppressed elasticity: no structural group, refused instead of "!ELASTIC 0 0".
  m->getMatProperty(MatPropertyType::IsotropicElasticity)->getSuppressProperty()->setValueNoEvent(true);
  EXPECT_EQ(written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1); }, &ok), "");
  EXPECT_FALSE(ok);
  // An unset Young's modulus is refused, not written as 7.88861e-31.
  std::unique_ptr<MyMaterial> unset(new MyMaterial(2, "Unset"));
  unset->addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity);
  EXPECT_EQ(written([&](std::ofstream& out) { return unset->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1); }, &ok), "");
  EXPECT_FALSE(ok);
  EXPECT_EQ(written([&](std::ofstream& out) { return unset->writeToAbaqus(out, kvUnit::UnitSystemType(SI), 1); }, &ok), "");
  EXPECT_FALSE(ok);
}

TEST_F(HubTest, FrontIstrNeoHookeanTakesHalfTheShearModulus) {
  std::unique_ptr<MyMaterial> m(neoHookean(2.0, 0.001));
  bool ok = false;
  std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 4, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "!MATERIAL, NAME=ID_4\n!HYPERELASTIC, TYPE=NEOHOOKE\n 1, 0.001\n");
  std::unique_ptr<MyMaterial> zero(neoHookean(2.0, 0.0));
  written([&](std::ofstream& out) { return zero->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 4, SI); }, &ok);
  EXPECT_FALSE(ok);
}

namespace {

/// The Mooney-Rivlin (C10, C01, D1) and Arruda-Boyce (mu, lambda_m, D1) models as their
/// families answer the FrontISTR writer: the three coefficients as one list.
struct ThreeCoefficientModel : StandInProperty {
  ThreeCoefficientModel(int kind, const char* combined, double a, double b, double d1) {
    const bool mooney = kind == 534;
    setup(toKind(kind), combined, 4, Group,
          {{mooney ? "Material Constant C10" : "Initial Shear Modulus Mu", kvUnit::kvQuantity(13), kvUnit::UnitType(51)},
           {mooney ? "Material Constant C01" : "Limiting Network Stretch", mooney ? kvUnit::kvQuantity(13) : kvUnit::kvQuantity(210),
            mooney ? kvUnit::UnitType(51) : kvUnit::UnitType(1)},
           {"Incompressibility Parameter D1", kvUnit::kvQuantity(216), kvUnit::UnitType(881)}},
          table);
    _combinedName = combined;
    set(0, a);
    set(1, b);
    set(2, d1);
  }
  static matApp::PropertyData table;
};
matApp::PropertyData ThreeCoefficientModel::table;

}  // namespace

// FrontISTR's compressible laws carry the volume term (J - 1)^2 / D: a D of 0 or below has no
// meaning there for the Mooney-Rivlin and Arruda-Boyce models either, as for the Neo-Hookean one,
// and is refused before a line is written. D goes into the deck's units as an inverse pressure.
TEST_F(HubTest, FrontIstrMooneyRivlinAndArrudaBoyceNeedAPositiveD) {
  struct Case {
    int kind;
    const char* combined;
    const char* header;
    double a, b;
  };
  for (const Case& c : {Case{534, "Mooney-Rivlin 2", "!HYPERELASTIC, TYPE=MOONEY-RIVLIN", 0.4e6, 0.1e6},
                        Case{30, "Arruda-Boyce", "!HYPERELASTIC, TYPE=ARRUDA-BOYCE", 0.8e6, 2.5}}) {
    SCOPED_TRACE(c.combined);
    const bool mooney = c.kind == 534;
    for (double d1 : {2e-9, 0.0, -2e-9}) {
      SCOPED_TRACE(d1);
      MyMaterial m(5, "Rubber");
      m.addMatProperty(toKind(c.kind), new ThreeCoefficientModel(c.kind, c.combined, c.a, c.b, d1));
      kvMatTest::ConsoleCapture console;
      bool ok = false;
      const std::string si = written([&](std::ofstream& out) {
        return m.writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 4, SI);
      }, &ok);
      if (d1 > 0) {
        EXPECT_TRUE(ok) << console.errors;
        EXPECT_EQ(si, std::string("!MATERIAL, NAME=ID_4\n") + c.header + "\n " + DeckText::number(c.a) + ", " +
                          DeckText::number(c.b) + ", 2e-09\n");
        const std::string mm = written([&](std::ofstream& out) {
          return m.writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 4, NMMTON);
        }, &ok);
        EXPECT_TRUE(ok);
        // MPa and 1/MPa in mm-t-s; a stretch stays a stretch.
        EXPECT_EQ(mm, std::string("!MATERIAL, NAME=ID_4\n") + c.header + "\n " + DeckText::number(c.a * 1e-6) + ", " +
                          DeckText::number(mooney ? c.b * 1e-6 : c.b) + ", 0.002\n");
      } else {
        EXPECT_FALSE(ok);
        EXPECT_EQ(si.find("!HYPERELASTIC"), std::string::npos) << si;
        EXPECT_NE(console.errors.find(std::string("FrontISTR needs a positive ") + c.combined + " D1"), std::string::npos)
            << console.errors;
      }
    }
  }
}

TEST_F(HubTest, FrontIstrPronySeriesThenItsShiftFunction) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* prony = new PronyShearRelaxation;
  prony->setRows({{0.3, 0.1}, {0.2, 10.0}});
  m->addMatProperty(MatPropertyType::PronyShearRelaxation, prony);
  auto* wlf = new WilliamLandelFerryShiftFunction;
  wlf->set(0, 20.0);
  wlf->set(1, 17.44);
  wlf->set(2, 51.6);
  m->addMatProperty(MatPropertyType::WilliamLandelFerryShiftFunction, wlf);
  bool ok = false;
  std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  // The reference temperature in kelvin; the second constant is a temperature difference.
  EXPECT_NE(text.find("!VISCOELASTIC\n 0.3, 0.1\n 0.2, 10\n!TRS, DEFINITION=WLF\n 293.15, 17.44, 51.6\n"),
            std::string::npos)
      << text;
  prony->setRows({{0.3, 0.0}});
  written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
  EXPECT_FALSE(ok);  // a zero relaxation time stops FrontISTR's reader
}

TEST_F(HubTest, FrontIstrNortonCreepInDeckStress) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* norton = new Norton;  // constants for stresses in Pa
  norton->set(0, 1e-30);
  norton->set(1, 5.0);
  norton->set(2, 0.0);
  m->addMatProperty(MatPropertyType::Norton, norton);
  bool ok = false;
  std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, NMMTON);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("!CREEP, TYPE=NORTON\n 1, 5, 0\n"), std::string::npos) << text;
  norton->setRows({{20.0, 1e-30, 5.0, 0.0}, {100.0, 2e-30, 5.0, 0.0}});
  text = written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("!CREEP, TYPE=NORTON, DEPENDENCIES=1\n 1e-30, 5, 0, 293.15\n 2e-30, 5, 0, 373.15\n"),
            std::string::npos)
      << text;
  // Rows that do not rise in temperature are refused with the reason, as the block's other
  // tables are, where they were written in the order given.
  for (const std::vector<std::vector<double>>& rows :
       {std::vector<std::vector<double>>{{100.0, 2e-30, 5.0, 0.0}, {20.0, 1e-30, 5.0, 0.0}},
        std::vector<std::vector<double>>{{20.0, 1e-30, 5.0, 0.0}, {20.0, 2e-30, 5.0, 0.0}}}) {
    norton->setRows(rows);
    kvMatTest::ConsoleCapture console;
    text = written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_NE(console.errors.find("do not rise"), std::string::npos) << console.errors;
  }
}

// Norton's A carries the stress to the power -n and the time to the power -(m + 1): in a deck
// that counts time in microseconds or nanoseconds it takes the time unit as well as the stress
// unit. Read back in the deck's units, the law gives the strain rate per deck time unit that A,
// n and m in Pa and seconds give.
TEST_F(HubTest, FrontIstrNortonCreepInDeckStressAndTime) {
  struct Case {
    unsigned system;
    double stress, time;  // the deck's units in Pa and s
  };
  const double a = 1e-30, n = 5.0, m = -0.5;
  for (const Case& c : {Case{1, 1.0, 1.0}, Case{3, 1e6, 1.0}, Case{16, 1e11, 1e-6}, Case{17, 1e21, 1e-9}}) {
    SCOPED_TRACE(c.system);
    std::unique_ptr<MyMaterial> m7(kvMatTest::steel());
    auto* norton = new Norton;
    norton->set(0, a);
    norton->set(1, n);
    norton->set(2, m);
    m7->addMatProperty(MatPropertyType::Norton, norton);
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m7->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, c.system);
    }, &ok);
    ASSERT_TRUE(ok) << text;
    const std::string head = "!CREEP, TYPE=NORTON\n ";
    const std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    std::istringstream fields(text.substr(at + head.size()));
    double deckA = 0, deckN = 0, deckM = 0;
    char comma1 = 0, comma2 = 0;
    ASSERT_TRUE(fields >> deckA >> comma1 >> deckN >> comma2 >> deckM) << text;
    EXPECT_EQ(deckN, n);
    EXPECT_EQ(deckM, m);
    // 100 MPa held for 1000 s: the rate per deck time unit, from the deck's numbers and from SI.
    const double sigma = 1e8, t = 1e3;
    const double deckRate = deckA * std::pow(sigma / c.stress, n) * std::pow(t / c.time, m);
    const double rate = a * std::pow(sigma, n) * std::pow(t, m) * c.time;
    EXPECT_NEAR(deckRate / rate, 1.0, 1e-10) << text;
  }
}

// The stress unit's power alone can leave the range of a double where A in the deck's units does
// not: n = 15 in the kg-mm-ns system (stresses in 1e21 Pa) is a factor of 1e315, and A went out as
// "inf". A is taken so that it keeps its size (1e-100 * 1e315 * 1e-9 = 1e206); one that the
// deck's units cannot hold is refused, for a constant and in a temperature table alike.
TEST_F(HubTest, FrontIstrNortonCreepKeepsAnAThatTheUnitFactorsAloneWouldOverflow) {
  const struct {
    const char* what;
    double a, n;
    bool table;
    double expected;  // A in the deck's units; 0: refused
  } cases[] = {
      {"constant", 1e-100, 15.0, false, 1e206},
      {"table", 1e-100, 15.0, true, 1e206},
      {"A that overflows", 1e100, 15.0, false, 0.0},
      {"A that overflows in a table", 1e100, 15.0, true, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<MyMaterial> steel(kvMatTest::steel());
    auto* norton = new Norton;
    if (c.table) {
      norton->setRows({{20.0, c.a, c.n, 0.0}, {100.0, c.a, c.n, 0.0}});
    } else {
      norton->set(0, c.a);
      norton->set(1, c.n);
      norton->set(2, 0.0);
    }
    steel->addMatProperty(MatPropertyType::Norton, norton);
    kvMatTest::ConsoleCapture console;
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return steel->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, 17);
    }, &ok);
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    if (c.expected == 0.0) {
      EXPECT_FALSE(ok) << text;
      EXPECT_NE(console.errors.find("overflows in the deck's units"), std::string::npos) << console.errors;
      continue;
    }
    ASSERT_TRUE(ok) << console.errors;
    const std::string head = c.table ? "!CREEP, TYPE=NORTON, DEPENDENCIES=1\n " : "!CREEP, TYPE=NORTON\n ";
    const std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(at + head.size())) / c.expected, 1.0, 1e-10) << text;
  }
}

// The FrontISTR block holds the models of one group: a rubber's Neo-Hookean model with its
// relaxation, a steel's elasticity with its creep law or its relaxation. A model of another group
// beside them was left out without a word: a Norton law beside the Neo-Hookean model, a Prony
// series beside the Norton law, an isotropic elasticity beside the Neo-Hookean model (the block
// held !HYPERELASTIC alone). Such a material is refused, naming the property left out.
TEST_F(HubTest, FrontIstrRefusesAModelItsBlockWouldLeaveOut) {
  auto addNorton = [](MyMaterial& m) {
    auto* n = new Norton;
    n->set(0, 1e-30);
    n->set(1, 5.0);
    n->set(2, 0.0);
    m.addMatProperty(MatPropertyType::Norton, n);
  };
  auto addProny = [](MyMaterial& m) {
    auto* p = new PronyShearRelaxation;
    p->setRows({{0.3, 0.1}, {0.2, 10.0}});
    m.addMatProperty(MatPropertyType::PronyShearRelaxation, p);
  };
  auto addElasticity = [](MyMaterial& m) {
    m.addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity(1e6, kvUnit::UnitType(51), 0.45));
  };
  const struct {
    const char* what;
    bool rubber;
    std::vector<std::function<void(MyMaterial&)>> add;
    const char* leftOut;
    const char* beside;
  } cases[] = {
      {"creep beside a hyperelastic model", true, {addNorton}, "Norton", "hyperelastic model"},
      {"elasticity beside a hyperelastic model", true, {addElasticity}, "Isotropic Elasticity", "hyperelastic model"},
      {"relaxation beside a creep law", false, {addNorton, addProny}, "Prony Shear Relaxation", "creep law"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<MyMaterial> m(c.rubber ? neoHookean(2.0, 0.001) : kvMatTest::steel());
    for (const auto& add : c.add) add(*m);
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    const std::string text =
        written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 2, SI); }, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(text, "");
    EXPECT_NE(console.errors.find(std::string("its property \"") + c.leftOut +
                                  "\" cannot go into its FrontISTR block beside its " + c.beside),
              std::string::npos)
        << console.errors;
  }
  // A rubber's relaxation and a steel's creep law go into their blocks as before.
  std::unique_ptr<MyMaterial> rubber(neoHookean(2.0, 0.001));
  addProny(*rubber);
  std::unique_ptr<MyMaterial> steel(kvMatTest::steel());
  addNorton(*steel);
  for (MyMaterial* m : {rubber.get(), steel.get()}) {
    bool ok = false;
    const std::string text =
        written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 2, SI); }, &ok);
    EXPECT_TRUE(ok) << text;
  }
}

TEST_F(HubTest, FrontIstrDensityTable) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  static_cast<Density*>(m->getMatProperty(MatPropertyType::Density))->setTable({20.0, 100.0}, kvUnit::UnitType(32), {7850.0, 7800.0}, kvUnit::UnitType(10));
  bool ok = false;
  std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("!DENSITY, DEPENDENCIES=1\n 7850, 293.15\n 7800, 373.15\n"), std::string::npos) << text;
}

TEST_F(HubTest, DeckNamesAndNumbers) {
  EXPECT_EQ(DeckText::cleanName("a\r\n*Node\tb"), "a*Nodeb");
  EXPECT_EQ(DeckText::elmerString("say \"hi\"\n"), "say hi");
  EXPECT_EQ(DeckText::quotedText("it's \"x\"\r"), "its x");
  EXPECT_EQ(DeckText::cleanName("a$b\n%c", "$%"), "abc");
  EXPECT_LE(DeckText::number(-1.2345678901234567e-300).size(), 20u);
  EXPECT_EQ(DeckText::number(0.1 + 0.2), "0.3");
  std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Bad\nName \"x\""));
  std::string text = written([&](std::ofstream& out) { return m->writeToAbaqus(out, kvUnit::UnitSystemType(SI), 7); });
  EXPECT_EQ(text.substr(0, text.find('\n')), "** BadName \"x\"");
  text = written([&](std::ofstream& out) { return m->writeToElmer(out, kvUnit::UnitSystemType(SI)); });
  EXPECT_NE(text.find("  Name = \"BadName x\"\n"), std::string::npos) << text;
}

namespace {

// A bar of one 8-node brick, 1 x 1 x 10 in the deck's length unit, fixed at z = 0 and pulled
// with the force f at z = 10; the material block comes from the material.
std::string barDeck(const std::string& material, double f, double a = 1, double l = 10) {
  const std::string A = DeckText::number(a), L = DeckText::number(l);
  std::string s = "*NODE, NSET=Nall\n"
                  "1, 0, 0, 0\n2, " + A + ", 0, 0\n3, " + A + ", " + A + ", 0\n4, 0, " + A + ", 0\n"
                  "5, 0, 0, " + L + "\n6, " + A + ", 0, " + L + "\n7, " + A + ", " + A + ", " + L +
                  "\n8, 0, " + A + ", " + L + "\n*ELEMENT, TYPE=C3D8, ELSET=Eall\n1, 1, 2, 3, 4, 5, 6, 7, 8\n";
  s += material;
  s += "*SOLID SECTION, ELSET=Eall, MATERIAL=ID_7\n"
       "*STEP\n*STATIC\n*BOUNDARY\n1, 1, 3\n2, 2, 3\n3, 3, 3\n4, 1, 1\n4, 3, 3\n"
       "*CLOAD\n";
  for (int n = 5; n <= 8; ++n) s += std::to_string(n) + ", 3, " + DeckText::number(f / 4) + "\n";
  s += "*NODE PRINT, NSET=Nall\nU\n*END STEP\n";
  return s;
}

// Runs ccx on the deck and returns the z displacement of node 7 (NaN when ccx fails).
double runCcx(const std::string& name, const std::string& deck) {
  const QString dir = QString::fromStdString(kvMatTest::scratch(name));
  QDir().mkpath(dir);
  kvMatTest::writeFile(dir.toStdString() + "/bar.inp", deck);
  QProcess ccx;
  ccx.setWorkingDirectory(dir);
  ccx.start("ccx", {"-i", "bar"});
  if (!ccx.waitForFinished(60000) || ccx.exitCode() != 0) {
    ADD_FAILURE() << ccx.readAllStandardOutput().toStdString() << deck;
    return std::nan("");
  }
  std::string dat = kvMatTest::readFile(dir.toStdString() + "/bar.dat");
  std::smatch m;
  std::regex row(R"(\n\s*7\s+(\S+)\s+(\S+)\s+(\S+))");
  if (!std::regex_search(dat, m, row)) {
    ADD_FAILURE() << dat;
    return std::nan("");
  }
  return std::stod(m[3]);
}

}  // namespace

TEST_F(HubTest, CalculixReadsTheAbaqusBlockInBothUnitSystems) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* expansion = new IsotropicThermalExpansion(1.2e-5, kvUnit::UnitType(36), 20.0, kvUnit::UnitType(32));
  m->addMatProperty(MatPropertyType::IsotropicThermalExpansion, expansion);
  bool ok = false;
  // mm-t-s: 1 kN on 1 mm², 10 mm long.
  std::string block = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, NMMTON);
  }, &ok);
  ASSERT_TRUE(ok);
  EXPECT_LT(block.find("*Elastic"), block.find("*Density"));  // elasticity first
  EXPECT_NE(block.find("    *Density\n        7.85e-09\n"), std::string::npos) << block;
  EXPECT_NE(block.find("    *Expansion, Type=ISO, Zero=293.15\n        1.2e-05\n"), std::string::npos) << block;
  const double uMm = runCcx("ccx-mm", barDeck(block, 1000.0));
  // ccx prints seven digits.
  EXPECT_NEAR(uMm, 1000.0 * 10 / (210000.0 * 1), 1e-7);
  // SI: the same bar in metres.
  block = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  const double uM = runCcx("ccx-si", barDeck(block, 1000.0, 0.001, 0.01));
  EXPECT_NEAR(uM * 1000.0, uMm, 1e-7);
}

// A structural study needs a constitutive card. A material without an active elastic,
// hyperelastic, plastic or creep property (a library elastomer holds only its test curves) gave a
// block of no card, reported as written, on which ccx stops with "no elastic constants"; it is
// refused for CalculiX and Abaqus. A thermal study needs no such card.
TEST_F(HubTest, CalculixStructuralBlockNeedsAStructuralModel) {
  std::unique_ptr<MyMaterial> rubber(MaterialFactory::Get().CreateMaterial(42));
  ASSERT_TRUE(rubber);
  ASSERT_TRUE(rubber->hasUnsuppressedProperty(MatPropertyType::UniaxialTestData));
  std::unique_ptr<MyMaterial> unelastic(kvMatTest::steel(8, "Unelastic steel"));
  unelastic->getMatProperty(MatPropertyType::IsotropicElasticity)->getSuppressProperty()->setValueNoEvent(true);
  for (MyMaterial* m : {rubber.get(), unelastic.get()})
    for (kvCAE::eSolverType solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_ABAQUS}) {
      SCOPED_TRACE(m->getName().toStdString() + " " + std::to_string(int(solver)));
      kvMatTest::ConsoleCapture console;
      bool ok = true;
      const std::string text = written([&](std::ofstream& out) {
        return m->writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
      }, &ok);
      EXPECT_FALSE(ok);
      EXPECT_EQ(text, "");
      EXPECT_NE(console.errors.find(m->getName().toStdString()), std::string::npos) << console.errors;
      written([&](std::ofstream& out) { return m->writeToSolver(out, solver, kvCAE::PHYSICS_THERMAL, 7, SI); }, &ok);
      EXPECT_TRUE(ok);
    }
  std::unique_ptr<MyMaterial> steel(kvMatTest::steel());
  bool ok = false;
  const std::string text = written([&](std::ofstream& out) {
    return steel->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("*Elastic"), std::string::npos) << text;
}

// An anisotropic stiffness has no Abaqus card: a material whose only elasticity it is (the library
// silicon) gave a block of density, expansion, conductivity and specific heat but no *Elastic,
// reported as written; a structural study refuses it (so does a user's material of that one elasticity). Beside an isotropic elasticity it is no
// obstacle, and a thermal study takes the block as it is.
TEST_F(HubTest, CalculixStructuralBlockNeedsAnElasticCard) {
  std::unique_ptr<MyMaterial> silicon(new SiliconAnisotropic);
  const std::vector<std::vector<double>> c{{166, 64, 64}, {64, 166, 64}, {64, 64, 166}};
  std::unique_ptr<MyMaterial> crystal(new MyMaterial(9, "Crystal"));
  crystal->addMatProperty(MatPropertyType::AnisotropicElasticity, new AnisotropicElasticity(c, kvUnit::UnitType(65)));
  crystal->addMatProperty(MatPropertyType::Density, new Density(2330.0, kvUnit::UnitType(10)));
  for (MyMaterial* m : {silicon.get(), crystal.get()})
    for (kvCAE::eSolverType solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_ABAQUS}) {
      SCOPED_TRACE(m->getName().toStdString() + " " + std::to_string(int(solver)));
      ASSERT_EQ(m->getPrimaryStructuralPropGrp(), 1);
      kvMatTest::ConsoleCapture console;
      bool ok = true;
      const std::string text = written([&](std::ofstream& out) {
        return m->writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
      }, &ok);
      EXPECT_FALSE(ok) << text;
      EXPECT_NE(console.errors.find(m->getName().toStdString()), std::string::npos) << console.errors;
      const std::string thermal = written([&](std::ofstream& out) {
        return m->writeToSolver(out, solver, kvCAE::PHYSICS_THERMAL, 7, SI);
      }, &ok);
      EXPECT_TRUE(ok) << thermal;
    }
  crystal->addMatProperty(MatPropertyType::IsotropicElasticity,
                          new IsotropicElasticity(130e9, kvUnit::UnitType(51), 0.28));
  bool ok = false;
  const std::string text = written([&](std::ofstream& out) {
    return crystal->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("*Elastic"), std::string::npos) << text;
}

TEST_F(HubTest, FrontIstrOneBlockPerPart) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  bool ok = false;
  std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, std::vector<unsigned>{3, 5}, NMMTON);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(text.find("!MATERIAL, NAME=ID_3\n"), std::string::npos);
  EXPECT_NE(text.find("!MATERIAL, NAME=ID_5\n"), std::string::npos);
}

// OpenRadioss's cards here have no law for an anisotropic stiffness: a material whose only
// elasticity it is (the library silicon) gave no /MAT card at all and was reported written, so
// that the starter's part named a material the deck never defines. The write is refused, naming
// the material.
TEST_F(HubTest, OpenRadiossRefusesAMaterialWhoseOnlyElasticityIsAnisotropic) {
  // Neither an anisotropic stiffness nor the ALE marker (an /EOS/ALE card) is a material law.
  std::unique_ptr<MyMaterial> silicon(new SiliconAnisotropic);
  ASSERT_EQ(silicon->getPrimaryStructuralPropGrp(), 1);
  std::unique_ptr<MyMaterial> aleSilicon(new SiliconAnisotropic);
  aleSilicon->addMatProperty(MatPropertyType::ALE, new ALE);
  std::unique_ptr<MyMaterial> gas(new MyMaterial(4, "Gas"));
  gas->addMatProperty(MatPropertyType::Density, new Density(1.2, kvUnit::UnitType(10)));
  gas->addMatProperty(MatPropertyType::ALE, new ALE);
  for (MyMaterial* m : {silicon.get(), aleSilicon.get(), gas.get()}) {
    SCOPED_TRACE(m->getName().toStdString() + (m->hasProperty(MatPropertyType::ALE) ? " with ALE" : ""));
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
    }, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(text.find("/MAT/"), std::string::npos) << text;
    EXPECT_NE(console.errors.find(m->getName().toStdString()), std::string::npos) << console.errors;
    EXPECT_NE(console.errors.find("gives an OpenRadioss material law"), std::string::npos) << console.errors;
  }
}

TEST_F(HubTest, OpenRadiossCardsByCategory) {
  const std::string ruler =
      "#---1----|----2----|----3----|----4----|----5----|----6----|----7----|----8----|----9----|---10----|\n";
  // Density (basic category) is never written through its own writer; the elastic law carries it.
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  bool ok = false;
  EXPECT_EQ(written([&](std::ofstream& out) {
              return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
            }, &ok),
            "/MAT/LAW1/7/1\nSteel\n#              RHO_I\n                7850\n"
            "#                  E                  Nu\n        210000000000                 0.3\n" + ruler);
  EXPECT_TRUE(ok);
  // Numbers start again with every write.
  EXPECT_EQ(m->genFuncID(), 7000u);
  written([&](std::ofstream& out) { return m->writeToRadioss(out, kvUnit::UnitSystemType(SI)); });
  EXPECT_EQ(m->genFuncID(), 7000u);
  // The name is a title line: one that began with "/" would start a card, one with "#" or "$"
  // would be a comment, and the value lines would shift by one.
  const struct {
    const char* name;
    std::string title;
  } names[] = {{"/END", "END"}, {"#Box", "Box"}, {"$/ steel\n", " steel"}, {"a/b#c", "a/b#c"}};
  for (const auto& n : names) {
    m->setName(QString::fromUtf8(n.name));
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
    }, &ok);
    EXPECT_TRUE(ok) << n.name;
    EXPECT_EQ(text.substr(0, text.find("#              RHO_I")), "/MAT/LAW1/7/1\n" + n.title + "\n") << n.name;
  }
  m->setName(QString(150, QLatin1Char('x')));
  const std::string text = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  EXPECT_NE(text.find("\n" + std::string(100, 'x') + "\n"), std::string::npos) << text;
  // The 100 columns are cut between characters: 31 euro signs of three bytes each after
  // "Stahl-" fill 99 of them, and no part of the 32nd is left to break the line's UTF-8.
  QString euros = QStringLiteral("Stahl-");
  for (int i = 0; i < 40; ++i) euros += QChar(0x20AC);
  m->setName(euros);
  const std::string cut = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(cut.substr(0, cut.find("#              RHO_I")),
            "/MAT/LAW1/7/1\n" + euros.left(6 + 31).toStdString() + "\n");
}

namespace {
// A plasticity card writer for the order check only: yield 250 MPa, 300 MPa at 10 % strain.
struct PlasticCards : MyMaterialProperty {
  PlasticCards() { _uiCategory = 6; }
  bool writeToAbaqus(std::ofstream& out, const MaterialWriterDS& data) override {
    const double s = DeckUnits::convert(kvUnit::kvqPressure, 1.0, kvUnit::UnitType(56), data.unitId);
    out << "*Plastic\n" << DeckText::number(250 * s) << ", 0\n" << DeckText::number(300 * s) << ", 0.1\n";
    return true;
  }
};
}  // namespace

TEST_F(HubTest, CalculixTakesPlasticityAfterElasticityWhateverTheMapOrder) {
  std::unique_ptr<MyMaterial> m(new MyMaterial(7, "Steel"));
  // The plasticity goes in first, so that hash order alone would not put the elasticity first.
  m->addMatProperty(MatPropertyType::BilinearIsotropicHardening, new PlasticCards);
  auto* e = new IsotropicElasticity;
  e->youngs().setValue(210e9);
  e->poisson().setValue(0.3);
  m->addMatProperty(MatPropertyType::IsotropicElasticity, e);
  bool ok = false;
  const std::string block = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, NMMTON);
  }, &ok);
  ASSERT_TRUE(ok);
  ASSERT_LT(block.find("*Elastic"), block.find("*Plastic"));
  // 100 N on 1 mm² stays elastic.
  EXPECT_NEAR(runCcx("ccx-plastic", barDeck(block, 100.0)), 100.0 * 10 / 210000.0, 1e-7);
}

namespace {
// Answers fixed value queries: single numbers by name, or one table.
struct Answering : MyMaterialProperty {
  std::map<std::string, double> numbers;
  std::vector<double> x, y;
  const char* tableName = nullptr;
  bool getPropertyValueByName(const char* name, SeparatorVariantType& cell, double& value,
                              std::vector<double>& c1, std::vector<double>& c2) override {
    if (name && tableName && std::string(name) == tableName) {
      cell = Table;
      c1 = x;
      c2 = y;
      return true;
    }
    auto it = name ? numbers.find(name) : numbers.end();
    if (it == numbers.end()) return false;
    cell = Float;
    value = it->second;
    return true;
  }
};
}  // namespace

TEST_F(HubTest, FrontIstrInstantaneousExpansionBecomesSecant) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* a = new Answering;
  a->tableName = "Coefficient of Thermal Expansion";
  a->x = {293.15, 393.15, 493.15};
  a->y = {1e-5, 2e-5, 3e-5};
  a->numbers["Zero-Thermal-Strain Reference Temperature"] = 293.15;
  m->addMatProperty(MatPropertyType::IsotropicInstantaneousThermalExpansion, a);
  bool ok = false;
  const std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  // The mean of a linear coefficient between the reference and each temperature.
  EXPECT_NE(text.find("!EXPANSION_COEFF, DEPENDENCIES=1\n 1e-05, 293.15\n 1.5e-05, 393.15\n 2e-05, 493.15\n"),
            std::string::npos)
      << text;
}

TEST_F(HubTest, FrontIstrRefusesTwoActiveExpansions) {
  // The block has one expansion command: of two active expansions it would carry the first and
  // leave the other out, as ccx and Elmer would take only one of their two cards.
  const kvUnit::UnitType perK = kvUnit::UnitType(35), kelvin = kvUnit::UnitType(31);
  const std::function<MyMaterialProperty*()> secant = [=] { return new IsotropicThermalExpansion(1.2e-5, perK, 293.15, kelvin); };
  const std::function<MyMaterialProperty*()> instantaneous = [=] {
    return new IsotropicInstantaneousThermalExpansion(Float, 2e-5, perK);
  };
  const std::function<MyMaterialProperty*()> orthotropic = [=] {
    return new OrthotropicInstantaneousThermalExpansion(1e-5, perK, 2e-5, perK, 3e-5, perK);
  };
  const struct {
    MatPropertyType kind, otherKind;
    std::function<MyMaterialProperty*()> make, other;
    const char* kept;  // the command the block carries with the other suppressed
  } cases[] = {
      {MatPropertyType::IsotropicThermalExpansion, MatPropertyType::IsotropicInstantaneousThermalExpansion, secant,
       instantaneous, "!EXPANSION_COEFF\n 1.2e-05\n"},
      {MatPropertyType::IsotropicInstantaneousThermalExpansion, MatPropertyType::OrthotropicInstantaneousThermalExpansion,
       instantaneous, orthotropic, "!EXPANSION_COEFF\n 2e-05\n"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<MyMaterial> m(kvMatTest::steel());
    m->addMatProperty(c.kind, c.make());
    MyMaterialProperty* other = c.other();
    m->addMatProperty(c.otherKind, other);
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    std::string text = written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(text.find("!EXPANSION_COEFF"), std::string::npos) << text;
    EXPECT_NE(console.errors.find("both give the material's thermal expansion"), std::string::npos) << console.errors;
    other->getSuppressProperty()->setValueNoEvent(true);
    text = written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
    EXPECT_TRUE(ok) << console.errors;
    EXPECT_NE(text.find(c.kept), std::string::npos) << text;
  }
}

// The FrontISTR block and Elmer's material section carry one elasticity, the isotropic one when
// it is active: beside an active orthotropic elasticity they wrote it and left the orthotropic
// constants out without a word, where the CalculiX block is refused. Both are refused now,
// naming the two properties; with the orthotropic one suppressed the isotropic constants go out.
TEST_F(HubTest, TwoActiveElasticitiesFailTheFrontIstrBlockAndTheElmerSection) {
  const kvUnit::UnitType pa = kvUnit::UnitType(51);
  using Write = std::function<bool(MyMaterial&, std::ofstream&)>;
  const struct {
    const char* what;
    Write write;
    const char* kept;  // the isotropic constants, with the orthotropic ones suppressed
  } cases[] = {
      {"FrontISTR block",
       [](MyMaterial& m, std::ofstream& out) {
         return m.writeToSolver(out, kvCAE::SOLVER_FRONTISTR, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
       },
       "!ELASTIC\n 210000000000, 0.3\n"},
      {"Elmer section",
       [](MyMaterial& m, std::ofstream& out) {
         return m.writeToSolver(out, kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
       },
       "  Youngs Modulus = 210000000000\n"},
      {"Elmer material file",
       [](MyMaterial& m, std::ofstream& out) { return m.writeToElmer(out, kvUnit::UnitSystemType(SI), 7); },
       "  Youngs Modulus = 210000000000\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Ply"));
    MyMaterialProperty* other = new OrthotropicElasticity(2e11, 1e11, 1e11, 0.3, 0.3, 0.3, 5e10, 5e10, 5e10, pa, pa, pa, pa, pa, pa);
    m->addMatProperty(MatPropertyType::OrthotropicElasticity, other);
    ASSERT_FALSE(other->isSuppressed());
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    std::string text = written([&](std::ofstream& out) { return c.write(*m, out); }, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(text.find(c.kept), std::string::npos) << text;
    EXPECT_NE(console.errors.find("\"Isotropic Elasticity\" and \"" + std::string(other->getName()) + "\""),
              std::string::npos)
        << console.errors;
    other->getSuppressProperty()->setValueNoEvent(true);
    text = written([&](std::ofstream& out) { return c.write(*m, out); }, &ok);
    EXPECT_TRUE(ok) << console.errors;
    EXPECT_NE(text.find(c.kept), std::string::npos) << text;
  }
}

TEST_F(HubTest, FrontIstrOrthotropicElasticityNeedsPositiveModuli) {
  std::unique_ptr<MyMaterial> m(new MyMaterial(2, "Wood"));
  auto* o = new Answering;
  const char* names[] = {"Young's Modulus X direction", "Young's Modulus Y direction",
                         "Young's Modulus Z direction", "Poisson's Ratio XY", "Poisson's Ratio YZ",
                         "Poisson's Ratio XZ", "Shear Modulus XY", "Shear Modulus YZ", "Shear Modulus XZ"};
  const double values[] = {10, 20, 30, 0.1, 0.2, 0.3, 4, 5, 6};
  for (int i = 0; i < 9; ++i) o->numbers[names[i]] = values[i];
  m->addMatProperty(MatPropertyType::OrthotropicElasticity, o);
  bool ok = false;
  std::string text = written([&](std::ofstream& out) {
    return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  // Ex, Ey, Ez, nu XY, nu XZ, nu YZ, G XY, G XZ, G YZ.
  EXPECT_NE(text.find("!ELASTIC, TYPE=ORTHOTROPIC\n 10, 20, 30, 0.1, 0.3, 0.2, 4, 6, 5\n"), std::string::npos) << text;
  o->numbers["Shear Modulus YZ"] = 0;
  written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, SI); }, &ok);
  EXPECT_FALSE(ok);
}

namespace {

// A complete model of any kind, with no solver form of its own.
struct OtherModel : StandInProperty {
  explicit OtherModel(int kind) { setup(toKind(kind), "Other Model", 2, Table, {}, table); }
  static matApp::PropertyData table;
};
matApp::PropertyData OtherModel::table;

struct Refusal {
  const char* what;
  std::vector<int> kinds;  // added to a steel unless hyperelastic
  bool onSteel;
  std::string message;
};

}  // namespace

TEST_F(HubTest, FrontIstrRefusesModelsItCannotRead) {
  const std::string hyper = "FrontISTR knows the hyperelastic models Neo-Hookean, Mooney-Rivlin and Arruda-Boyce only (kind ";
  std::vector<Refusal> cases;
  // Gent, Blatz-Ko, Mooney-Rivlin 3, Ogden, the Ogden foam, polynomial and Yeoh forms.
  for (int k : {528, 518, 535, 543, 546, 552, 567})
    cases.push_back({"hyperelastic", {k}, false, hyper + std::to_string(k) + ")"});
  cases.push_back({"creep other than Norton", {558}, true, "FrontISTR knows the Norton creep law only (kind 558)"});
  cases.push_back({"volumetric Prony series", {556}, true, "FrontISTR has no volumetric Prony relaxation"});
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.message);
    std::unique_ptr<MyMaterial> m(c.onSteel ? kvMatTest::steel() : new MyMaterial(5, "Rubber"));
    for (int k : c.kinds) m->addMatProperty(toKind(k), new OtherModel(k));
    ASSERT_EQ(m->checkInputs(), Interface::Valid);
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    const std::string text =
        written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 2, SI); }, &ok);
    EXPECT_FALSE(ok);
    EXPECT_NE(console.errors.find(c.message), std::string::npos) << console.errors;
    // The model choice is refused before a line is written.
    if (c.kinds[0] != 556) {
      EXPECT_EQ(text, "");
    }
  }
}

TEST_F(HubTest, PlasticKindsMakeThePlasticGroupAndTheWriterLooksForThem) {
  // Kinds that once counted as plastic for the group but were missing from the writer's list.
  for (int k : {516, 603, 604, 609, 610, 611, 612, 617, 624}) {
    SCOPED_TRACE(k);
    std::unique_ptr<MyMaterial> m(kvMatTest::steel());
    EXPECT_EQ(m->getPrimaryStructuralPropGrp(), 1);
    auto* plastic = new OtherModel(k);
    m->addMatProperty(toKind(k), plastic);
    EXPECT_EQ(m->getPrimaryStructuralPropGrp(), 2);
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    const std::string text =
        written([&](std::ofstream& out) { return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 2, SI); }, &ok);
    EXPECT_FALSE(ok);  // found, but it has no FrontISTR form: refused, not run elastic
    EXPECT_NE(console.errors.find("its plasticity model (kind " + std::to_string(k) + ") has no FrontISTR form"),
              std::string::npos)
        << console.errors;
    EXPECT_EQ(text.find("# ERROR"), std::string::npos) << text;
    plastic->getSuppressProperty()->setValueNoEvent(true);
    EXPECT_EQ(m->getPrimaryStructuralPropGrp(), 1);
  }
  // A foam is hyperelastic.
  MyMaterial foam(6, "Foam");
  foam.addMatProperty(toKind(547), new OtherModel(547));
  EXPECT_EQ(foam.getPrimaryStructuralPropGrp(), 3);
}

// A steel with a creep law, a viscoelastic series, a plasticity or a second, hyperelastic model
// that has no card in the block (no keywords in Elmer's section) was written with its elastic
// card alone and reported as written, so that ccx or Elmer solved a plain elastic steel: no creep,
// no relaxation, no yield. The structural block is refused, naming the property; a thermal study,
// which needs none of them, takes it.
TEST_F(HubTest, CalculixStructuralBlockRefusesAModelWithoutACard) {
  auto norton = [] {
    auto* n = new Norton;
    n->set(0, 1e-30);
    n->set(1, 5.0);
    n->set(2, 0.0);
    return static_cast<MyMaterialProperty*>(n);
  };
  auto prony = [] {
    auto* p = new PronyShearRelaxation;
    p->setRows({{0.3, 0.1}, {0.2, 10.0}});
    return static_cast<MyMaterialProperty*>(p);
  };
  const struct {
    MatPropertyType kind;
    std::function<MyMaterialProperty*()> make;
    const char* name;
  } cases[] = {
      {MatPropertyType::Norton, norton, "Norton"},
      {MatPropertyType::PronyShearRelaxation, prony, "Prony Shear Relaxation"},
      {toKind(516), [] { return static_cast<MyMaterialProperty*>(new OtherModel(516)); }, "Other Model"},
      {toKind(558), [] { return static_cast<MyMaterialProperty*>(new OtherModel(558)); }, "Other Model"},
      {toKind(547), [] { return static_cast<MyMaterialProperty*>(new OtherModel(547)); }, "Other Model"},
  };
  for (const auto& c : cases)
    for (kvCAE::eSolverType solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_ABAQUS, kvCAE::SOLVER_ELMER})
      for (unsigned unit : {SI, NMMTON}) {
        SCOPED_TRACE(std::to_string(toNumber(c.kind)) + " solver " + std::to_string(int(solver)) + " units " +
                     std::to_string(unit));
        std::unique_ptr<MyMaterial> m(kvMatTest::steel());
        m->addMatProperty(c.kind, c.make());
        ASSERT_EQ(m->checkInputs(), Interface::Valid);
        kvMatTest::ConsoleCapture console;
        bool ok = true;
        const std::string text = written([&](std::ofstream& out) {
          return m->writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 7, unit);
        }, &ok);
        EXPECT_FALSE(ok) << text;
        const std::string missing = solver == kvCAE::SOLVER_ELMER ? "\" has no keywords in Elmer's material section"
                                                                   : "\" has no card in this deck";
        EXPECT_NE(console.errors.find("its property \"" + std::string(c.name) + missing), std::string::npos)
            << console.errors;
        const std::string thermal = written([&](std::ofstream& out) {
          return m->writeToSolver(out, solver, kvCAE::PHYSICS_THERMAL, 7, unit);
        }, &ok);
        EXPECT_TRUE(ok) << thermal;
        // Suppressed, the model is no part of the material: the elastic steel is written.
        m->getMatProperty(c.kind)->getSuppressProperty()->setValueNoEvent(true);
        written([&](std::ofstream& out) { return m->writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 7, unit); },
                &ok);
        EXPECT_TRUE(ok);
      }
  // A plasticity that writes its card is taken with it.
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  m->addMatProperty(MatPropertyType::BilinearIsotropicHardening, new PlasticCards);
  bool ok = false;
  const std::string block = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  EXPECT_TRUE(ok);
  EXPECT_NE(block.find("*Plastic"), std::string::npos) << block;
}

// A plasticity whose material has no active elasticity made a block of its *Plastic card and no
// *Elastic, reported as written, on which ccx stops ("*PLASTIC should be preceded" by elastic
// constants, "no elastic constants"); the structural block is refused as a block without any
// constitutive card is. With the elasticity back the block is written and ccx runs it.
TEST_F(HubTest, CalculixStructuralBlockOfAPlasticityNeedsAnElasticCard) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  m->addMatProperty(MatPropertyType::BilinearIsotropicHardening, new PlasticCards);
  m->getMatProperty(MatPropertyType::IsotropicElasticity)->getSuppressProperty()->setValueNoEvent(true);
  ASSERT_EQ(m->getPrimaryStructuralPropGrp(), 2);
  for (kvCAE::eSolverType solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_ABAQUS}) {
    SCOPED_TRACE(int(solver));
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, solver, kvCAE::PHYSICS_STRUCTURAL, 7, NMMTON);
    }, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_NE(console.errors.find("none of its elastic or hyperelastic properties has a card in this deck"),
              std::string::npos)
        << console.errors;
    written([&](std::ofstream& out) { return m->writeToSolver(out, solver, kvCAE::PHYSICS_THERMAL, 7, NMMTON); }, &ok);
    EXPECT_TRUE(ok);
  }
  m->getMatProperty(MatPropertyType::IsotropicElasticity)->getSuppressProperty()->setValueNoEvent(false);
  bool ok = false;
  const std::string block = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, NMMTON);
  }, &ok);
  ASSERT_TRUE(ok);
  EXPECT_NEAR(runCcx("ccx-plastic-elastic", barDeck(block, 100.0)), 100.0 * 10 / 210000.0, 1e-7);
}

// An isotropic elasticity and a Neo-Hookean model, both active, made a block of an *Elastic and a
// *Hyperelastic card, reported as written; ccx takes the last of the two without a word (a bar
// pulled by 0.1 N stretched 4.76e-6 with the *Elastic card last and 0.17 with the
// *Hyperelastic last), so the solved material hung on the order of the cards. Such a block is
// refused, naming both; with either suppressed the other is written alone.
TEST_F(HubTest, CalculixBlockRefusesAnElasticityBesideAHyperelasticModel) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  auto* rubber = new NeoHookean;
  rubber->set(0, 2.0);
  rubber->set(1, 0.001);
  m->addMatProperty(MatPropertyType::NeoHookean, rubber);
  for (kvCAE::ePhysicsType physics : {kvCAE::PHYSICS_STRUCTURAL, kvCAE::PHYSICS_THERMAL})
    for (kvCAE::eSolverType solver : {kvCAE::SOLVER_CALCULIX, kvCAE::SOLVER_ABAQUS}) {
      SCOPED_TRACE(std::to_string(int(physics)) + " " + std::to_string(int(solver)));
      kvMatTest::ConsoleCapture console;
      bool ok = true;
      const std::string text = written([&](std::ofstream& out) {
        return m->writeToSolver(out, solver, physics, 7, SI);
      }, &ok);
      EXPECT_FALSE(ok) << text;
      EXPECT_NE(console.errors.find("\"Isotropic Elasticity\" and \"Neo-Hookean\" both give the material's elasticity"),
                std::string::npos)
          << console.errors;
    }
  const struct {
    MatPropertyType suppressed;
    const char* card;
    const char* other;
  } alone[] = {{MatPropertyType::NeoHookean, "*Elastic\n", "*Hyperelastic"},
               {MatPropertyType::IsotropicElasticity, "*Hyperelastic, Neo Hooke\n", "*Elastic"}};
  for (const auto& a : alone) {
    m->getMatProperty(MatPropertyType::NeoHookean)->getSuppressProperty()->setValueNoEvent(false);
    m->getMatProperty(MatPropertyType::IsotropicElasticity)->getSuppressProperty()->setValueNoEvent(false);
    m->getMatProperty(a.suppressed)->getSuppressProperty()->setValueNoEvent(true);
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
    }, &ok);
    EXPECT_TRUE(ok) << a.card;
    EXPECT_NE(text.find(a.card), std::string::npos) << text;
    EXPECT_EQ(text.find(a.other), std::string::npos) << text;
  }
}

// OpenRadioss takes a plastic material by its plasticity's law alone: a steel whose plasticity
// model has no law card here was refused as though an anisotropic stiffness were missing ("an
// anisotropic stiffness has no card here"). The refusal names the plasticity model, as the
// FrontISTR block's does; an anisotropic stiffness alone is still named as such.
TEST_F(HubTest, OpenRadiossNamesThePlasticityModelItHasNoLawFor) {
  std::unique_ptr<MyMaterial> m(kvMatTest::steel());
  m->addMatProperty(MatPropertyType::BilinearIsotropicHardening, new PlasticCards);
  ASSERT_EQ(m->getPrimaryStructuralPropGrp(), 2);
  kvMatTest::ConsoleCapture console;
  bool ok = true;
  const std::string text = written([&](std::ofstream& out) {
    return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
  }, &ok);
  EXPECT_FALSE(ok) << text;
  EXPECT_EQ(text.find("/MAT/"), std::string::npos) << text;
  const std::string kind = std::to_string(toNumber(MatPropertyType::BilinearIsotropicHardening));
  EXPECT_NE(console.errors.find("its plasticity model (kind " + kind + ") has no OpenRadioss law"), std::string::npos)
      << console.errors;
  EXPECT_EQ(console.errors.find("anisotropic"), std::string::npos) << console.errors;
}

// No OpenRadioss card carries a creep law or a relaxation series: a steel with a Norton law or a
// Prony series went out as its elastic law alone, reported as written, and the body neither crept
// nor relaxed. Such a material is refused, naming the property; suppressed, it is left out as
// before.
TEST_F(HubTest, OpenRadiossRefusesACreepLawOrARelaxationItHasNoCardFor) {
  for (MatPropertyType kind : {MatPropertyType::Norton, MatPropertyType::PronyShearRelaxation}) {
    SCOPED_TRACE(toNumber(kind));
    std::unique_ptr<MyMaterial> m(kvMatTest::steel());
    MyMaterialProperty* model = nullptr;
    if (kind == MatPropertyType::Norton) {
      auto* n = new Norton;
      n->set(0, 1e-30);
      n->set(1, 5.0);
      n->set(2, 0.0);
      model = n;
    } else {
      auto* p = new PronyShearRelaxation;
      p->setRows({{0.3, 0.1}, {0.2, 10.0}});
      model = p;
    }
    m->addMatProperty(kind, model);
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
    }, &ok);
    EXPECT_FALSE(ok) << text;
    EXPECT_EQ(text, "");
    EXPECT_NE(console.errors.find("its property \"" + std::string(model->getName()) + "\" has no OpenRadioss card"),
              std::string::npos)
        << console.errors;
    model->getSuppressProperty()->setValueNoEvent(true);
    const std::string elastic = written([&](std::ofstream& out) {
      return m->writeToSolver(out, kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL, 7, SI);
    }, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(elastic.find("/MAT/LAW1/7/1"), std::string::npos) << elastic;
  }
}

namespace {
// A material whose lists name a property that it then cannot hand out: the writers' "# ERROR"
// path.
struct LosingMaterial : MyMaterial {
  LosingMaterial() : MyMaterial(8, "Losing") {}
  MatPropertyType lost = MatPropertyType::Undefined;
  bool claims = false;  // whether it claims to hold the lost kind unsuppressed
  bool hasUnsuppressedProperty(MatPropertyType kind) const override {
    return (claims && kind == lost) || MyMaterial::hasUnsuppressedProperty(kind);
  }
  using MyMaterial::hasUnsuppressedProperty;
  MyMaterialProperty* getMatProperty(MatPropertyType kind) const override {
    return kind == lost ? nullptr : MyMaterial::getMatProperty(kind);
  }
};
}  // namespace

TEST_F(HubTest, AnErrorLineFailsTheWrite) {
  // FrontISTR: the plastic group holds a 603, but the first plastic kind the writer finds (516)
  // yields no property.
  {
    LosingMaterial m;
    m.addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    m.addMatProperty(toKind(603), new OtherModel(603));
    m.lost = toKind(516);
    m.claims = true;
    kvMatTest::ConsoleCapture console;
    bool ok = true;
    const std::string text =
        written([&](std::ofstream& out) { return m.writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 2, SI); }, &ok);
    EXPECT_NE(text.find("# ERROR: No material property"), std::string::npos) << text;
    EXPECT_FALSE(ok);
    EXPECT_NE(console.errors.find("Error: material \"Losing\""), std::string::npos) << console.errors;
  }
  // OpenRadioss: the elasticity is listed but not handed out.
  {
    LosingMaterial m;
    m.addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity(210e9, kvUnit::UnitType(51), 0.3));
    m.addMatProperty(MatPropertyType::Density, new Density(7850.0, kvUnit::UnitType(10)));
    bool ok = false;
    std::string text = written([&](std::ofstream& out) { return m.writeToRadioss(out, kvUnit::UnitSystemType(SI)); }, &ok);
    ASSERT_TRUE(ok) << text;  // the whole material first
    m.lost = MatPropertyType::IsotropicElasticity;
    kvMatTest::ConsoleCapture console;
    text = written([&](std::ofstream& out) { return m.writeToRadioss(out, kvUnit::UnitSystemType(SI)); }, &ok);
    EXPECT_NE(text.find("# ERROR: No material property: Isotropic Elasticity."), std::string::npos) << text;
    EXPECT_FALSE(ok);
    EXPECT_NE(console.errors.find("Error: material \"Losing\""), std::string::npos) << console.errors;
  }
}

// Elmer's material section and OpenRadioss's cards have no form of an orthotropic thermal
// expansion (nor Elmer's of an orthotropic conductivity): a study that the property acts in is
// refused naming the material, where the property was left out without a word and the body did
// not expand. A study it does not act in (heat for the expansion, structural for the
// conductivity) is written, and so is a suppressed property.
TEST_F(HubTest, ElmerAndOpenRadiossRefuseTheOrthotropicFormsTheyHaveNoWordsFor) {
  const kvUnit::UnitType perK = kvUnit::UnitType(35), wMK = kvUnit::UnitType(161), kelvin = kvUnit::UnitType(31);
  const struct {
    const char* what;
    kvCAE::eSolverType solver;
    kvCAE::ePhysicsType physics;
    MatPropertyType kind;
    bool suppressed, written;
  } cases[] = {
      {"Elmer, structural, secant", kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_STRUCTURAL,
       MatPropertyType::OrthotropicThermalExpansion, false, false},
      {"Elmer, structural, instantaneous", kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_STRUCTURAL,
       MatPropertyType::OrthotropicInstantaneousThermalExpansion, false, false},
      {"Elmer, structural, suppressed", kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_STRUCTURAL,
       MatPropertyType::OrthotropicThermalExpansion, true, true},
      {"Elmer, heat, expansion", kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_THERMAL,
       MatPropertyType::OrthotropicThermalExpansion, false, true},
      {"Elmer, heat, conductivity", kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_THERMAL,
       MatPropertyType::OrthotropicThermalConductivity, false, false},
      {"Elmer, structural, conductivity", kvCAE::SOLVER_ELMER, kvCAE::PHYSICS_STRUCTURAL,
       MatPropertyType::OrthotropicThermalConductivity, false, true},
      {"OpenRadioss, secant", kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL,
       MatPropertyType::OrthotropicThermalExpansion, false, false},
      {"OpenRadioss, instantaneous", kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL,
       MatPropertyType::OrthotropicInstantaneousThermalExpansion, false, false},
      {"OpenRadioss, suppressed", kvCAE::SOLVER_OPENRADIOSS, kvCAE::PHYSICS_STRUCTURAL,
       MatPropertyType::OrthotropicThermalExpansion, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<MyMaterial> m(kvMatTest::steel(7, "Laminate"));
    MyMaterialProperty* p = nullptr;
    if (c.kind == MatPropertyType::OrthotropicThermalExpansion)
      p = new OrthotropicThermalExpansion(1e-5, perK, 2e-5, perK, 3e-5, perK, 293.15, kelvin);
    else if (c.kind == MatPropertyType::OrthotropicInstantaneousThermalExpansion)
      p = new OrthotropicInstantaneousThermalExpansion(1e-5, perK, 2e-5, perK, 3e-5, perK);
    else
      p = new OrthotropicThermalConductivity(10, wMK, 20, wMK, 30, wMK);
    m->addMatProperty(c.kind, p);
    if (c.suppressed) p->getSuppressProperty()->setValueNoEvent(true);
    kvMatTest::ConsoleCapture console;
    bool ok = false;
    written([&](std::ofstream& out) { return m->writeToSolver(out, c.solver, c.physics, 7, SI); }, &ok);
    EXPECT_EQ(ok, c.written) << console.errors;
    if (!c.written) {
      EXPECT_NE(console.errors.find("Error: material \"Laminate\""), std::string::npos) << console.errors;
      EXPECT_NE(console.errors.find("orthotropic"), std::string::npos) << console.errors;
    }
  }
}

// A material's local coordinates turn the axes its orthotropic constants are given along; the
// CalculiX and FrontISTR blocks give them along the global axes, so a material whose active local
// axes are not the global ones is refused by name, where its turned block was solved as an
// unturned one. Local axes that are the global ones (in any positive length), suppressed ones and
// those of an isotropic material change nothing.
TEST_F(HubTest, TurnedLocalAxesOfAnOrthotropicMaterialAreRefused) {
  const kvUnit::UnitType pa = kvUnit::UnitType(51), wMK = kvUnit::UnitType(161);
  const double c = std::sqrt(0.5);
  const struct {
    const char* what;
    kvCAE::eSolverType solver;
    kvCAE::ePhysicsType physics;
    bool orthotropic;  // else the isotropic steel
    std::vector<double> axes;
    bool suppressed, written;
  } cases[] = {
      {"CalculiX, turned", kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, true, {c, c, 0, -c, c, 0, 0, 0, 1}, false, false},
      {"CalculiX heat, turned", kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_THERMAL, true, {0, 1, 0, -1, 0, 0, 0, 0, 1}, false, false},
      {"FrontISTR, turned", kvCAE::SOLVER_FRONTISTR, kvCAE::PHYSICS_STRUCTURAL, true, {c, c, 0, -c, c, 0, 0, 0, 1}, false, false},
      {"CalculiX, global", kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, true, {2, 0, 0, 0, 1, 0, 0, 0, 3}, false, true},
      {"FrontISTR, global", kvCAE::SOLVER_FRONTISTR, kvCAE::PHYSICS_STRUCTURAL, true, {1, 0, 0, 0, 1, 0, 0, 0, 1}, false, true},
      {"CalculiX, turned but suppressed", kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, true, {c, c, 0, -c, c, 0, 0, 0, 1}, true, true},
      {"CalculiX, turned isotropic", kvCAE::SOLVER_CALCULIX, kvCAE::PHYSICS_STRUCTURAL, false, {c, c, 0, -c, c, 0, 0, 0, 1}, false, true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::unique_ptr<MyMaterial> m(k.orthotropic ? new MyMaterial(7, "Spruce") : kvMatTest::steel(7, "Spruce"));
    if (k.orthotropic) {
      m->addMatProperty(MatPropertyType::OrthotropicElasticity,
                        new OrthotropicElasticity(12e9, 1e9, 0.5e9, 0.4, 0.3, 0.35, 0.7e9, 0.1e9, 0.6e9, pa, pa, pa, pa,
                                                  pa, pa));
      m->addMatProperty(MatPropertyType::OrthotropicThermalConductivity,
                        new OrthotropicThermalConductivity(0.3, wMK, 0.1, wMK, 0.1, wMK));
    }
    const std::vector<double>& a = k.axes;
    auto* local = new LocalCoordinates(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
    m->addMatProperty(MatPropertyType::LocalCoordinates, local);
    if (k.suppressed) local->getSuppressProperty()->setValueNoEvent(true);
    kvMatTest::ConsoleCapture console;
    bool ok = false;
    const std::string text =
        written([&](std::ofstream& out) { return m->writeToSolver(out, k.solver, k.physics, 7, SI); }, &ok);
    EXPECT_EQ(ok, k.written) << console.errors << text;
    if (!k.written) {
      EXPECT_NE(console.errors.find("Error: material \"Spruce\""), std::string::npos) << console.errors;
      EXPECT_NE(console.errors.find("local coordinates"), std::string::npos) << console.errors;
      EXPECT_EQ(text, "");
    }
  }
}

// A value whose way into the deck's units passes through a unit that cannot hold it, where the
// deck's own unit can: the g-cm-us system shows pressures in dyne/cm^2 (1e-1 Pa) while its deck
// unit, g/(cm us^2), is 1e11 Pa. A modulus of 5e307 Pa is 5e308 dyne/cm^2, past the range of a
// double, but 5e296 in the deck: it goes out, not refused as one that overflows; a modulus that
// the deck cannot hold (1e305 psi in pascals) is refused.
TEST_F(HubTest, AValueThatFitsTheDecksUnitGoesOutThoughTheShownUnitCannotHoldIt) {
  const kvUnit::UnitType pa = kvUnit::UnitType(51), psi = kvUnit::UnitType(55);
  const struct {
    const char* what;
    double e;
    kvUnit::UnitType unit;
    unsigned system;
    double expected;  // in the deck's units; 0: refused
  } cases[] = {
      {"fits the deck, not the shown unit", 5e307, pa, 16, 5e296},
      {"psi past the range in Pa, within it in the deck", 1e305, psi, 16, 6.89475729317e297},
      {"an ordinary modulus", 210e9, pa, 16, 2.1},
      {"past the range in the deck's unit", 1e305, psi, SI, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MyMaterial m(9, "Dense");
    m.addMatProperty(MatPropertyType::IsotropicElasticity, new IsotropicElasticity(c.e, c.unit, 0.3));
    m.addMatProperty(MatPropertyType::Density, new Density(7850, kvUnit::UnitType(10)));
    kvMatTest::ConsoleCapture console;
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m.writeToSolver(out, kvCAE::SOLVER_FRONTISTR, kvCAE::PHYSICS_STRUCTURAL, 1, c.system);
    }, &ok);
    if (c.expected == 0.0) {
      EXPECT_FALSE(ok) << text;
      EXPECT_NE(console.errors.find("overflows in the deck's units"), std::string::npos) << console.errors;
      continue;
    }
    ASSERT_TRUE(ok) << console.errors;
    const std::string head = "!ELASTIC\n ";
    const std::size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(at + head.size())) / c.expected, 1.0, 1e-10) << text;
  }
}

TEST_F(HubTest, FrontIstrOrthotropicExpansionPerDegreeOfTheDeck) {
  // Each direction keeps its own unit; the block gives all three per kelvin (per degree Celsius),
  // a coefficient per degree Fahrenheit 1.8 times larger.
  const kvUnit::UnitType perK = kvUnit::UnitType(35), perC = kvUnit::UnitType(36), perF = kvUnit::UnitType(38),
                         kelvin = kvUnit::UnitType(31);
  const std::function<MyMaterialProperty*()> makes[] = {
      [=] { return new OrthotropicThermalExpansion(1e-5, perF, 2e-5, perK, 3e-5, perC, 293.15, kelvin); },
      [=] { return new OrthotropicInstantaneousThermalExpansion(1e-5, perF, 2e-5, perK, 3e-5, perC); },
  };
  const MatPropertyType kinds[] = {MatPropertyType::OrthotropicThermalExpansion,
                                   MatPropertyType::OrthotropicInstantaneousThermalExpansion};
  for (int k = 0; k < 2; ++k)
    for (unsigned system : {SI, NMMTON}) {
      std::unique_ptr<MyMaterial> m(kvMatTest::steel());
      m->addMatProperty(kinds[k], makes[k]());
      bool ok = false;
      const std::string text = written([&](std::ofstream& out) {
        return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 1, system);
      }, &ok);
      EXPECT_TRUE(ok) << k << ' ' << system;
      EXPECT_NE(text.find("!EXPANSION_COEFF, TYPE=ORTHOTROPIC\n 1.8e-05, 2e-05, 3e-05\n"), std::string::npos)
          << k << ' ' << system << '\n' << text;
    }
}

TEST_F(HubTest, FrontIstrHyperelasticBlockCarriesTheDensityInTheDecksUnit) {
  // The density belongs to the block whatever the structural model, a constant or a table by
  // temperature, in the deck's units (t/mm³ and kelvin in N-mm-t).
  const kvUnit::UnitType kgM3 = kvUnit::UnitType(10), celsius = kvUnit::UnitType(32);
  {
    std::unique_ptr<MyMaterial> m(neoHookean(2.0, 0.001));
    m->addMatProperty(MatPropertyType::Density, new Density(1100.0, kgM3));
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 4, NMMTON);
    }, &ok);
    EXPECT_TRUE(ok) << text;
    // mu = 2 Pa and D1 = 0.001 1/Pa are 2e-6 MPa (half of it written) and 1000 1/MPa.
    EXPECT_EQ(text, "!MATERIAL, NAME=ID_4\n!HYPERELASTIC, TYPE=NEOHOOKE\n 1e-06, 1000\n!DENSITY\n 1.1e-09\n");
  }
  {
    std::unique_ptr<MyMaterial> m(neoHookean(2.0, 0.001));
    auto* d = new Density;
    d->setTable({20.0, 100.0}, celsius, {1100.0, 1050.0}, kgM3);
    m->addMatProperty(MatPropertyType::Density, d);
    bool ok = false;
    const std::string text = written([&](std::ofstream& out) {
      return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 4, SI);
    }, &ok);
    EXPECT_TRUE(ok) << text;
    EXPECT_NE(text.find("!DENSITY, DEPENDENCIES=1\n 1100, 293.15\n 1050, 373.15\n"), std::string::npos) << text;
    // A table whose temperatures do not rise is refused, as beside an elasticity.
    d->setTable({100.0, 20.0}, celsius, {1100.0, 1050.0}, kgM3);
    const std::string refused = written([&](std::ofstream& out) {
      return m->writeToFrontISTR(out, kvCAE::PHYSICS_STRUCTURAL, 4, SI);
    }, &ok);
    EXPECT_FALSE(ok) << refused;
  }
}
