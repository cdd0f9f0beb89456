// The kernel's long operations report progress to the process-wide sink; the tests install
// one that swallows it, so that the test log stays readable.
#include <gtest/gtest.h>

#include <memory>

#include "ProgressPassing.h"

namespace {

class QuietProgressEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { sink = std::make_unique<Viraz::EmptyProgressPassing>(); }
  void TearDown() override { sink.reset(); }

 private:
  std::unique_ptr<Viraz::EmptyProgressPassing> sink;
};

const auto* const registered = ::testing::AddGlobalTestEnvironment(new QuietProgressEnvironment);

}  // namespace
