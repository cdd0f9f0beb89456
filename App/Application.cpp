/*
 * Builds the single application object at start-up, takes it down at the end, and passes object
 * events on to the signals. The start-up steps work on static state: the configuration map and the
 * preference pointers are used before the instance exists, and the constructor then picks them up.
 * A start-up that fails removes the console observers and passes the exception on. Files named on
 * the command line are read from the configuration map and matched to modules by their extension.
 */
#include "Application.h"

#include <new>

#include "ApplicationDPHelper.h"
#include "ApplicationServicesImp.h"
#include "Console.h"
#include "ConnectionManager.h"
#include "DataVariantFactoryImp.h"
#include "ExceptionHandler.h"
#include "ModuleManager.h"
#include "ObjectGraph.h"
#include "ParameterGroup.h"
#include "PlugInManagerServicesImp.h"
#include "PreferenceManager.h"
#include "TypeInfo.h"
#include "UtilityBox.h"

namespace Obj {

// Filled in during start-up; the instance holds a reference to this same map, so a change through
// either is seen by both.
std::map<std::string, std::string> Application::mConfig;
Application* Application::_pcSingleton = nullptr;
Viraz::PreferenceManager* Application::_pcPrefMgr = nullptr;
ParameterController* Application::_pcSysParamMngr = nullptr;
ParameterController* Application::_pcUserParamMngr = nullptr;
Viraz::MsgConsoleObserver* Application::_pConsoleObserverFile = nullptr;
Viraz::MsgConsoleObserver* Application::_pConsoleObserverStd = nullptr;
int Application::_argc = 0;
char** Application::_argv = nullptr;

namespace {

// As the new-handler, it makes a failed allocation throw ExceptionMemoryIssue in place of
// std::bad_alloc.
void throwMemoryIssue() { throw Viraz::ExceptionMemoryIssue(); }

}  // namespace

Application::Application(std::map<std::string, std::string>& config) : mConfigMap(config) {
  // The pointers are copied as they stand now, so a controller assigned to the static members
  // later would not be in this map.
  mPreferenceSets["System parameter"] = _pcSysParamMngr;
  mPreferenceSets["User parameter"] = _pcUserParamMngr;
  mGraph = std::make_shared<nsGraph::Graph>();
  mRootVertex = mGraph->add_root_vertex();
  ModuleManager::instance()->setConnection(ConnectionManager::instance());
  mPersistence = new ApplicationDPHelper(this);
}

Application::~Application() {
  delete mPersistence;
  mPersistence = nullptr;
  // The map owns the controllers. The two static pointers name entries of it, so they are cleared
  // below rather than deleted a second time.
  for (auto& [name, controller] : mPreferenceSets) delete controller;
  mPreferenceSets.clear();
  _pcSysParamMngr = nullptr;
  _pcUserParamMngr = nullptr;
  // The plug-in services refuse to be destroyed twice; a host that released them itself
  // has nothing left to release here.
  try {
    DataVariantFactoryImp::destroy();
  } catch (const std::exception&) {
  }
  try {
    ApplicationServicesImp::destroy();
  } catch (const std::exception&) {
  }
  mGraph.reset();
  mImportTypes.clear();
  mExportTypes.clear();
  mProjectDBTypes.clear();
  mProjects.clear();
}

void Application::init(int argc, char** argv) {
  std::set_new_handler(throwMemoryIssue);
  try {
    // The order matters: the environment is captured and set before the configuration reads it,
    // and the configuration step runs restore_preferences before the instance is constructed.
    initTypes();
    initAppEnvirnment();
    initialize_configuration(argc, argv);
    initialize_application();
    initPrefManager();
  } catch (...) {
    detach_observer();
    throw;
  }
}

void Application::initialize_application() {
  // A missing entry reads as empty, so the message is logged unless the value is exactly "Strict".
  // The lookup also adds the empty entry to the map.
  if (mConfig["Verbose"] != "Strict") {
    Viraz::MsgConsoleSingleton::Instance().Log("Initialize Application\n");
  }
  _pcSingleton = new Application(mConfig);
  add_all_import_types();
  add_all_export_types();
  add_all_projectDB_types();
  try {
    // Each service is asked for only when the one before it gave a non-null instance. An exception
    // here is dropped, so start-up goes on without the remaining services.
    if (PlugInManagerServicesImp::instance() && ApplicationServicesImp::instance()) {
      DataVariantFactoryImp::instance();
    }
  } catch (...) {
  }
}

void Application::destruct() {
  delete _pcPrefMgr;
  // Each pointer is cleared after its delete, so a second call deletes only nulls here.
  _pcPrefMgr = nullptr;
  delete _pcSingleton;
  _pcSingleton = nullptr;
  delete _pConsoleObserverFile;
  _pConsoleObserverFile = nullptr;
  delete _pConsoleObserverStd;
  _pConsoleObserverStd = nullptr;
  Viraz::TypeInfo::destruct();
}

void Application::detach_observer() {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  if (_pConsoleObserverFile) {
    // Disconnected before the delete, so that the console does not keep a pointer to a freed
    // observer.
    console.disconnect_observer(_pConsoleObserverFile);
    delete _pConsoleObserverFile;
    _pConsoleObserverFile = nullptr;
  }
  if (_pConsoleObserverStd) {
    console.disconnect_observer(_pConsoleObserverStd);
    delete _pConsoleObserverStd;
    _pConsoleObserverStd = nullptr;
  }
}

void Application::execute_application() { process_command_input_scripts(); }

std::vector<std::string> Application::getCmdLineFiles() {
  std::vector<std::string> files;
  const std::string countText = mConfig["OpenFileCount"];
  unsigned long count = 0;
  try {
    // Text that is not a number, or is too large for unsigned long, counts as no files.
    count = countText.empty() ? 0 : std::stoul(countText);
  } catch (const std::exception&) {
    count = 0;
  }
  // Keeps the low 16 bits, which bounds the loop at 65535 rounds. A count of "2" reads OpenFile0
  // and OpenFile1; an entry that is missing comes back as an empty name.
  const auto count16 = static_cast<std::uint16_t>(count);
  for (unsigned int i = 0; i < count16; ++i) {
    files.push_back(mConfig["OpenFile" + std::to_string(i)]);
  }
  return files;
}

std::vector<std::string> Application::processFiles(const std::vector<std::string>& files) {
  return files;
}

void Application::process_command_input_scripts() {
  auto& console = Viraz::MsgConsoleSingleton::Instance();
  for (const std::string& file : getCmdLineFiles()) {
    // The try is inside the loop, so a file that throws is reported and the next ones are still
    // handled.
    try {
      const std::size_t dot = file.find_last_of('.');
      // "part.step" gives "step", and a name without a dot gives an empty extension. The first
      // module returned for it is the one logged.
      const std::string extension = dot == std::string::npos ? std::string() : file.substr(dot + 1);
      if (!_pcSingleton) continue;
      const std::vector<std::string> modules = _pcSingleton->get_imported_modules(extension.c_str());
      if (!modules.empty()) {
        console.Log("Command line open: %s.open(u\"%s\")\n", modules.front().c_str(), file.c_str());
      }
    } catch (const Viraz::ExceptionHandler& error) {
      console.Error("-=*Error: throw exception at processing file: %s [%s]\n", file.c_str(),
                    error.what());
    } catch (...) {
      console.Error("-=*Error: throw exception at processing file: %s \n", file.c_str());
    }
  }
}

// --- relays --------------------------------------------------------------------------------

void Application::slot_create_object(const ProjectObject& object) { signal_create_object(object); }

void Application::slot_remove_object(const ProjectObject& object) { signal_remove_object(object); }

void Application::slot_change_object(const ProjectObject& object, const Property& property) {
  signal_change_object(object, property);
}

void Application::slot_rename_object(const ProjectObject& object) { signal_rename_object(object); }

void Application::slot_activate_object(const ProjectObject& object) {
  signal_activate_object(object);
}

void Application::slot_save_object(const ProjectObject& object, Hdf5FileWriter& writer,
                                   const std::string& path) {
  // The signal calls its listeners before it returns, so they use the caller's writer while it is
  // still in the caller's hands.
  signal_save_object(object, writer, path);
}

void Application::slot_resume_object(const ProjectObject& object, Hdf5FileReader& reader,
                                     const std::string& path) {
  signal_resume_object(object, reader, path);
}

void Application::save(Hdf5FileWriter&, const std::string&) {}

void Application::resume(Hdf5FileReader&, const std::string&) {}

}  // namespace Obj
