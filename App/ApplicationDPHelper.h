#pragma once

#include <string>

namespace Obj {

class Application;
class ApplicationDPExporter;
class ApplicationDPImporter;

/// The persistence helper of the application: it owns the exporter and the importer of the
/// project file and of the JSON database.
class ApplicationDPHelper {
 public:
  explicit ApplicationDPHelper(Application* application);
  ~ApplicationDPHelper();
  ApplicationDPHelper(const ApplicationDPHelper&) = delete;
  ApplicationDPHelper& operator=(const ApplicationDPHelper&) = delete;

  bool save_hdf5DB(const std::string& path);
  bool save_jsonDB(const std::string& path);
  bool resume_hdf5DB(const std::string& path);
  bool resume_jsonDB(const std::string& path);

  ApplicationDPExporter* get_exporter() const { return mExporter; }
  ApplicationDPImporter* get_importer() const { return mImporter; }

 private:
  Application* mApplication;
  ApplicationDPExporter* mExporter;
  ApplicationDPImporter* mImporter;
};

}  // namespace Obj
