/*
 * Forwards saves to one exporter and resumes to one importer, both built on the same application
 * and kept for the helper's lifetime.
 */
#include "ApplicationDPHelper.h"

#include "ApplicationDPExporter.h"
#include "ApplicationDPImporter.h"

namespace Obj {

ApplicationDPHelper::ApplicationDPHelper(Application* application)
    : mApplication(application),
      mExporter(new ApplicationDPExporter(application)),
      mImporter(new ApplicationDPImporter(application)) {}

// The application is not deleted here, only the two workers.
ApplicationDPHelper::~ApplicationDPHelper() {
  delete mExporter;
  delete mImporter;
}

// No previous folder can be named through this call; besides returning false, a failed write
// throws a std::string that passes through uncaught.
bool ApplicationDPHelper::save_hdf5DB(const std::string& path) { return mExporter->save_hdf5DB(path); }

bool ApplicationDPHelper::save_jsonDB(const std::string& path) { return mExporter->save_jsonDB(path); }

bool ApplicationDPHelper::resume_hdf5DB(const std::string& path) {
  return mImporter->resume_hdf5DB(path);
}

bool ApplicationDPHelper::resume_jsonDB(const std::string& path) {
  return mImporter->resume_jsonDB(path);
}

}  // namespace Obj
