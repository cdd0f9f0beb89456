#include "AppConversionServices.h"

#include "ConfigurationSettings.h"
#include "DataVariant.h"
#include "DateTimeImp.h"
#include "FilenameImp.h"
#include "Service.h"

#include <stdexcept>

namespace
{
// The settings of a running application, or null (before the connection is set, or after the
// application services were destroyed): then the conversions find nothing.
ConfigurationSettings* settings()
{
  try
  {
    return Service<ConfigurationSettings>().get();
  }
  catch (const std::logic_error&)
  {
    return nullptr;
  }
}
} // namespace

std::string AppConversionServices::getHome() const
{
  ConfigurationSettings* store = settings();
  return store != nullptr ? store->getHome() : std::string();
}

std::string AppConversionServices::getUserDocs() const
{
  ConfigurationSettings* store = settings();
  return store != nullptr ? store->getUserDocs() : std::string();
}

std::string AppConversionServices::getVersion() const
{
  ConfigurationSettings* store = settings();
  return store != nullptr ? store->getVersion() : std::string();
}

bool AppConversionServices::getSettingText(const std::string& key, std::string& text) const
{
  ConfigurationSettings* store = settings();
  if (store == nullptr)
  {
    return false;
  }
  const DataVariant& value = store->getSetting(key);
  if (!value.isValid())
  {
    return false;
  }
  if (const Filename* name = dv_cast<Filename>(value))
  {
    text = name->getFullPathAndName();
    return true;
  }
  DataVariant::Status status;
  const std::string xml = value.toXmlString(&status);
  if (status.isValid() && status != DataVariant::STATUS_OK)
  {
    return false;
  }
  text = xml;
  return true;
}

bool AppConversionServices::isProductionRelease() const
{
  ConfigurationSettings* store = settings();
  return store != nullptr && store->isProductionRelease();
}

Filename* AppConversionServices::createFilename()
{
  return new FilenameImp;
}

DateTime* AppConversionServices::createDateTime()
{
  return new DateTimeImp;
}

void installAppConversionServices()
{
  static AppConversionServices sServices;
  ConversionServices::install(&sServices);
}

namespace
{
// Installed when the library is loaded, so that every program linking it converts file names
// and dates from text without a start-up step of its own.
const bool sInstalled = (installAppConversionServices(), true);
} // namespace
