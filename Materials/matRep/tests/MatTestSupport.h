#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <fstream>
#include <sstream>
#include <string>

#include "Console.h"
#include "MaterialHub.h"
#include "MyMaterial.h"
#include "MatPropDensity.h"
#include "MatPropIsotropicElasticity.h"
#include "MatPropIsotropicExpansion.h"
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

}  // namespace kvMatTest
