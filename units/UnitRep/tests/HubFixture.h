#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <typeinfo>

#include "UnitFactory.h"
#include "UnitsHub.h"

// A fresh units hub for each test.
class HubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvUnit::UnitsHub::destruct();
    kvUnit::UnitsHub::initialize();
    hub = kvUnit::UnitsHub::_pcSingleton;
  }
  void TearDown() override { kvUnit::UnitsHub::destruct(); }

  kvUnit::UnitsHub* hub = nullptr;
};

inline kvUnit::kvQuantity Q(int kind) { return kvUnit::kvQuantity(kind); }
inline kvUnit::UnitType U(int unit) { return kvUnit::UnitType(unit); }

// One quantity kind for every unit class the factory makes, keyed by the class's (mangled) name.
inline std::map<std::string, int> oneKindPerClass() {
  std::map<std::string, int> kinds;
  for (int kind = 0; kind <= 4000; ++kind) {
    std::unique_ptr<kvUnit::Utilities::UnitBase> unit(
        kvUnit::Utilities::UnitFactory::Create(Q(kind)));
    if (unit) kinds.emplace(typeid(*unit).name(), kind);
  }
  return kinds;
}
