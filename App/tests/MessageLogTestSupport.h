#pragma once

#include "ConversionServices.h"
#include "DateTimeImp.h"
#include "FilenameImp.h"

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
