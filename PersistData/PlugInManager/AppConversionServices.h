#pragma once

#include "ConversionServices.h"

// What the value conversions of the storage library ask of the application: its folders and
// version, its settings and release mark (all from the configuration settings), and new
// file-name and date objects (FilenameImp, DateTimeImp).
class AppConversionServices : public ConversionServices
{
public:
  std::string getHome() const override;
  std::string getUserDocs() const override;
  std::string getVersion() const override;
  bool getSettingText(const std::string& key, std::string& text) const override;
  bool isProductionRelease() const override;
  Filename* createFilename() override;
  DateTime* createDateTime() override;
};

// Installs the application's conversion services (one object for the whole process). The
// library does so itself when it is loaded; calling it again changes nothing.
void installAppConversionServices();
