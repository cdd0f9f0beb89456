#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <cmath>
#include <vector>
#include <fstream>
#include <sstream>
#include <string>

#include "Console.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MatPropConductivity.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
#include "MatPropSpecificHeat.h"
#include "StandIns.h"

namespace kvMatTest {

/// Starts the material hub (and with it the type registry) for one test.
class HubTest : public ::testing::Test {
 protected:
  void SetUp() override { kvMat::MaterialHub::initialize(0); }
  void TearDown() override { kvMat::MaterialHub::destruct(); }
};

/// Collects the console's warnings and errors while it lives.
class ConsoleCapture : public Viraz::MsgConsoleObserver {
 public:
  ConsoleCapture() { Viraz::MsgConsoleSingleton::Instance().connect_observer(this); }
  ~ConsoleCapture() override { Viraz::MsgConsoleSingleton::Instance().disconnect_observer(this); }
  void Warning(const char* text) override { warnings += text; }
  void Message(const char*) override {}
  void Error(const char* text) override { errors += text; }
  const char* Name() override { return "test console capture"; }
  std::string warnings, errors;
};

inline std::string scratch(const std::string& name) {
  return std::string(KORVAN_TEST_SCRATCH) + "/" + name;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

/// Debian's python3 run on a script with the file as its argument: whether it ended in time,
/// its exit code, what it printed and what it said on its error output.
struct PythonRun {
  bool finished = false;
  int exitCode = -1;
  std::string output, errors;
};

inline PythonRun runPython(const std::string& script, const std::string& file, int milliseconds = 60000) {
  QProcess python;
  python.start("/usr/bin/python3", {"-c", QString::fromStdString(script), QString::fromStdString(file)});
  PythonRun run;
  run.finished = python.waitForFinished(milliseconds);
  run.exitCode = python.exitCode();
  run.output = python.readAllStandardOutput().toStdString();
  run.errors = python.readAllStandardError().toStdString();
  return run;
}

/// A steel: E 210 GPa, nu 0.3, density 7850 kg/m³ (stored in Pa and kg/m³).
inline kvMat::MyMaterial* steel(unsigned id = 7, const char* name = "Steel") {
  auto* m = new kvMat::MyMaterial(id, name);
  auto* e = new kvMat::IsotropicElasticity;
  e->youngs().setValue(210e9);
  e->poisson().setValue(0.3);
  m->addMatProperty(kvMat::MatPropertyType::IsotropicElasticity, e);
  auto* d = new kvMat::Density(7850.0, kvUnit::UnitType(10));
  m->addMatProperty(kvMat::MatPropertyType::Density, d);
  return m;
}

/// The steel with a conductivity of 50 W/(m K), a specific heat of 460 J/(kg K) and an expansion
/// of 1.2e-5 per K about 293.15 K, each entered in its SI unit.
inline kvMat::MyMaterial* thermalSteel(unsigned id = 7, const char* name = "Steel") {
  kvMat::MyMaterial* m = steel(id, name);
  m->addMatProperty(kvMat::MatPropertyType::IsotropicThermalConductivity,
                    new kvMat::IsotropicThermalConductivity(kvMat::Float, 50.0, kvUnit::UnitType(161)));
  m->addMatProperty(kvMat::MatPropertyType::SpecificHeatCp,
                    new kvMat::SpecificHeatCp(kvMat::Float, 460.0, kvUnit::UnitType(81)));
  m->addMatProperty(kvMat::MatPropertyType::IsotropicThermalExpansion,
                    new kvMat::IsotropicThermalExpansion(1.2e-5, kvUnit::UnitType(35), 293.15, kvUnit::UnitType(31)));
  return m;
}

/// A unit system and the sizes of the units that a solver without units of its own needs its
/// values in: the system's mass, length and time (those of its densities and moduli; the mass
/// that the inch and foot systems' lbf makes, the slinch and the slug) and its temperature step.
struct OwnUnits {
  int system;
  double mass, length, time, degree;  // in kg, m, s and K
  const char* names;                  // mass, length and time as the file header names them
  int temperature;                    // 0 kelvin, 1 Fahrenheit, 2 Rankine
  /// A temperature in kelvin in the system's temperature unit.
  double fromKelvin(double k) const { return temperature == 0 ? k : temperature == 1 ? k * 1.8 - 459.67 : k * 1.8; }
  /// A value of the SI unit kg^m m^l s^t K^d in the system's own unit of those dimensions.
  double fromSI(double v, double m, double l, double t, double d) const {
    return v / (std::pow(mass, m) * std::pow(length, l) * std::pow(time, t) * std::pow(degree, d));
  }
};

inline const std::vector<OwnUnits>& everySystem() {
  const double lbf = 0.45359237 * 9.80665, in = 0.0254, ft = 0.3048, F = 5.0 / 9.0;
  static const std::vector<OwnUnits> systems{
      {1, 1, 1, 1, 1, "kg, m, s", 0},          {2, 1, 1, 1, 1, "kg, m, s", 0},
      {3, 1e3, 1e-3, 1, 1, "tonne, mm, s", 0}, {4, lbf / in, in, 1, F, "slinch, in, s", 1},
      {5, lbf / in, in, 1, F, "slinch, in, s", 2}, {6, 1e-3, 1e-2, 1, 1, "g, cm, s", 0},
      {7, 1, 1e-3, 1, 1, "kg, mm, s", 0},      {8, 1, 1e-6, 1, 1, "kg, µm, s", 0},
      {9, 1e4, 1e-3, 1, 1, "decatonne, mm, s", 0}, {10, lbf / ft, ft, 1, F, "slug, ft, s", 1},
      {11, 1e-3, 1e-2, 1, 1, "g, cm, s", 0},   {12, 1e3, 1e-3, 1, 1, "tonne, mm, s", 0},
      {13, 1, 1e-6, 1, 1, "kg, µm, s", 0},     {14, lbf / in, in, 1, F, "slinch, in, s", 1},
      {15, lbf / ft, ft, 1, F, "slug, ft, s", 1}, {16, 1e-3, 1e-2, 1e-6, 1, "g, cm, µs", 0},
      {17, 1, 1e-3, 1e-9, 1, "kg, mm, ns", 0},
  };
  return systems;
}

/// The numbers of a card's data lines, line by line: comment lines ("#"), keyword lines ("/")
/// and lines without a number (titles) are left out.
inline std::vector<std::vector<double>> cardDataLines(const std::string& card) {
  std::vector<std::vector<double>> rows;
  std::istringstream in(card);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#' || line[0] == '/') continue;
    std::istringstream fields(line);
    std::vector<double> row;
    for (double v; fields >> v;) row.push_back(v);
    if (!row.empty()) rows.push_back(row);
  }
  return rows;
}

/// The text a block writer puts into a stream.
template <typename F>
std::string written(F write, bool* result = nullptr) {
  // One file per test: ctest runs the tests of this program in parallel.
  const std::string path =
      scratch(std::string("block-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt");
  bool ok;
  {
    std::ofstream out(path);
    ok = write(out);
  }
  if (result) *result = ok;
  return readFile(path);
}

/// The OpenRadioss cards of a material in a deck of the unit system, with its data lines and the
/// errors it reported; no card may carry the unset marker as a number.
struct SystemCard {
  bool ok = false;
  std::string card, errors;
  std::vector<std::vector<double>> numbers;
};
inline SystemCard radiossCardIn(kvMat::MyMaterial& m, const OwnUnits& s) {
  SystemCard c;
  ConsoleCapture console;
  c.card = written([&](std::ofstream& out) { return m.writeToRadioss(out, kvUnit::UnitSystemType(s.system)); }, &c.ok);
  c.errors = console.errors;
  c.numbers = cardDataLines(c.card);
  EXPECT_EQ(c.card.find("7.88860905221e-31"), std::string::npos) << s.system << "\n" << c.card;
  return c;
}

/// An SI amount of dimensions kg^mass m^length s^time that a card gives at (row, column) of
/// its data lines.
struct CardAmount {
  std::size_t row, column;
  double si, mass, length, time;
  const char* what;
};
/// Each amount at its place in the card, in the system's own unit of its dimensions.
inline void expectOwnUnits(const OwnUnits& s, const SystemCard& c, std::initializer_list<CardAmount> amounts) {
  for (const CardAmount& a : amounts) {
    ASSERT_LT(a.row, c.numbers.size()) << s.system << ": " << a.what << "\n" << c.card;
    ASSERT_LT(a.column, c.numbers[a.row].size()) << s.system << ": " << a.what << "\n" << c.card;
    const double want = s.fromSI(a.si, a.mass, a.length, a.time, 0);
    EXPECT_NEAR(c.numbers[a.row][a.column], want, 1e-6 * std::fabs(want))
        << "system " << s.system << ": " << a.what << "\n" << c.card;
  }
}

}  // namespace kvMatTest
