#pragma once

#include <gtest/gtest.h>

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
