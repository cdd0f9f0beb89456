#pragma once

#include "ConversionServices.h"
#include "DateTimeImp.h"
#include "FilenameImp.h"

#include <gtest/gtest.h>

#include <cstdlib>

// File-name and date values in data variants need the application's conversion services. When
// the application's own are not installed in this test program, a minimal stand-in is.
namespace MessageLogTestSupport
{
class ValueServices : public ConversionServices
{
public:
  std::string getHome() const override { return std::string(); }
  std::string getUserDocs() const override { return std::string(); }
  std::string getVersion() const override { return std::string(); }
  bool getSettingText(const std::string&, std::string&) const override { return false; }
  bool isProductionRelease() const override { return true; }
  Filename* createFilename() override { return new FilenameImp; }
  DateTime* createDateTime() override { return new DateTimeImp; }
};

inline void ensureValueServices()
{
  static ValueServices sServices;
  if (ConversionServices::get() == nullptr)
  {
    ConversionServices::install(&sServices);
  }
}
} // namespace MessageLogTestSupport

// Runs body in a new process of this test program (not a fork of this one), for tests that need
// singletons made afresh or that leave them changed. The child exits 0 when every expectation
// held.
#define IN_FRESH_PROCESS(body)                                                                   \
  do                                                                                             \
  {                                                                                              \
    GTEST_FLAG_SET(death_test_style, "threadsafe");                                              \
    EXPECT_EXIT(                                                                                 \
      {                                                                                          \
        body;                                                                                    \
        std::exit(testing::Test::HasFailure() ? 1 : 0);                                          \
      },                                                                                         \
      testing::ExitedWithCode(0), "");                                                           \
  } while (false)
