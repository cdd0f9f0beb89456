#include <gtest/gtest.h>

#include "UnitsHub.h"

namespace {

// Materials ask the units hub for their default units.
class UnitsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { kvUnit::UnitsHub::initialize(); }
  void TearDown() override { kvUnit::UnitsHub::destruct(); }
};

const auto* const unitsEnvironment = ::testing::AddGlobalTestEnvironment(new UnitsEnvironment);

}  // namespace
