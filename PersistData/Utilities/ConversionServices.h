#pragma once

#include <string>

class DateTime;
class Filename;

// What the text conversions of this library need from the application: its folders and version
// for variable expansion, the configuration settings, the production-release mark, and new
// file-name and date objects. The application installs one implementation at start-up; until
// then (and in tests that install none) the lookups find nothing and no objects can be made.
//
// Objects returned by createFilename and createDateTime belong to the caller, who deletes them.
class ConversionServices
{
public:
  virtual ~ConversionServices();

  virtual std::string getHome() const = 0;
  virtual std::string getUserDocs() const = 0;
  virtual std::string getVersion() const = 0;
  // The text that "$C(key)" stands for: the full path and name of a file-name setting, the XML
  // text of any other setting. False when there is no such setting (or it has no text).
  virtual bool getSettingText(const std::string& key, std::string& text) const = 0;
  virtual bool isProductionRelease() const = 0;

  virtual Filename* createFilename() = 0;
  virtual DateTime* createDateTime() = 0;

  // The services in use, or null. install does not take ownership; pass null to remove them.
  static void install(ConversionServices* services);
  static ConversionServices* get();
};
