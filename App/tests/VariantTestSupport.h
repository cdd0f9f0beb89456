#pragma once

// For the tests of the value layer: the stand-in file-name and date objects behind
// ConversionServices (those of the storage library's tests), and a fixture that installs them
// and records verification reports.

#include "../../PersistData/tests/TestServices.h"
#include "AppVerify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The value layer's tests use the storage library's stand-ins under their own names.
using VariantTestFilename = TestFilename;
using VariantTestDateTime = TestDateTime;
using VariantTestServices = TestServices;

// Installs the conversion services and records the verification reports of one test.
class VariantTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    VerificationHooks::setLogHook(
      [this](const VerificationReport& report) { mReports.push_back(report); });
  }
  void TearDown() override { VerificationHooks::setLogHook({}); }

  // The "Message" texts of the reports so far.
  std::vector<std::string> messages() const
  {
    std::vector<std::string> texts;
    for (const VerificationReport& report : mReports)
    {
      for (const VerificationProperty& property : report.properties)
      {
        if (property.name == "Message")
        {
          texts.push_back(property.text);
        }
      }
    }
    return texts;
  }

  VariantTestServices mServices;
  std::vector<VerificationReport> mReports;
};
