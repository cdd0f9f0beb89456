/*
 * Keeps the process-wide application services: a batch flag, access to the other singletons, and
 * the start of a Java virtual machine. Signals run through SubjectImp. The first request for the
 * session manager hooks its closed signal to the session-closed signal announced here, a static
 * flag keeps that to one hook, and the destructor undoes it. The virtual machine is reached
 * through a library whose path comes from the configuration settings.
 */
#include "ApplicationServicesImp.h"

#include "ConfigurationSettingsImp.h"
#include "DataVariant.h"
#include "DataVariantFactoryImp.h"
#include "FilenameImp.h"
#include "Service.h"
#include "ServiceSingleton.h"
#include "SessionManagerImp.h"
#include "Signal.h"

#include <dlfcn.h>


ApplicationServicesImp* ApplicationServicesImp::spInstance = nullptr;
bool ApplicationServicesImp::mDestroyed = false;
bool ApplicationServicesImp::sSessionClosedForwarded = false;

ApplicationServicesImp* ApplicationServicesImp::instance()
{
  return ServiceSingleton::instance(spInstance, mDestroyed,
                                    "Attempting to use ApplicationServices after destroying it.",
                                    [] { return new ApplicationServicesImp; });
}

void ApplicationServicesImp::destroy()
{
  ServiceSingleton::destroy(spInstance, mDestroyed,
                            "Attempting to destroy ApplicationServices after destroying it.");
}

const std::string& ApplicationServicesImp::signalSessionClosed()
{
  static const std::string sName("ApplicationServices::SessionClosed");
  return sName;
}

const std::string& ApplicationServicesImp::signalApplicationClosed()
{
  static const std::string sName("ApplicationServices::ApplicationClosed");
  return sName;
}

ApplicationServicesImp::ApplicationServicesImp() : batch(true)
{
}

ApplicationServicesImp::~ApplicationServicesImp()
{
  // Sent first, while the object is still whole for observers that look at it.
  notify(Subject::signalDeleted());
  // The session manager outlives this object: the forwarding slot must not fire into it.
  if (sSessionClosedForwarded)
  {
    try
    {
      SessionManagerImp::instance()->detach(
        SessionManager::signalClosed(), Signal(static_cast<Subject*>(this), signalSessionClosed()));
    }
    catch (const std::exception&)
    {
      // A session manager that is already gone holds no slot either.
    }
  }
}

std::string ApplicationServicesImp::getObjectType() const
{
  static const std::string sType("ApplicationServicesImp");
  return sType;
}

bool ApplicationServicesImp::isKindOf(const std::string& name) const
{
  if (name == getObjectType() || name == "ApplicationServices")
  {
    return true;
  }
  return SubjectImp::isKindOf(name);
}

// Subject and SubjectImp are separate bases, so the implementation in one does not override the
// virtual of the other; this and the three methods below join them by hand.
bool ApplicationServicesImp::attach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::attach(signal, slot);
}

bool ApplicationServicesImp::detach(const std::string& signal, const Slot& slot)
{
  return SubjectImp::detach(signal, slot);
}

bool ApplicationServicesImp::signalsEnabled() const
{
  return SubjectImp::signalsEnabled();
}

void ApplicationServicesImp::enableSignals(bool enabled)
{
  SubjectImp::enableSignals(enabled);
}

bool ApplicationServicesImp::isBatch() const
{
  return batch;
}

bool ApplicationServicesImp::isInteractive() const
{
  return !batch;
}

void ApplicationServicesImp::setBatch()
{
  batch = true;
}

void ApplicationServicesImp::setInteractive()
{
  batch = false;
}

ConfigurationSettings* ApplicationServicesImp::getConfigurationSettings()
{
  return ConfigurationSettingsImp::instance();
}

ObjectFactory* ApplicationServicesImp::getObjectFactory()
{
  return nullptr;
}

DataVariantFactory* ApplicationServicesImp::getDataVariantFactory()
{
  return DataVariantFactoryImp::instance();
}

SessionManager* ApplicationServicesImp::getSessionManager()
{
  SessionManagerImp* manager = SessionManagerImp::instance();
  if (!sSessionClosedForwarded)
  {
    ApplicationServices* found = Service<ApplicationServices>().get();
    // A cast across to a sibling base: ApplicationServices itself is no Subject, only the
    // implementing class is both.
    Subject* target = dynamic_cast<Subject*>(found);
    Slot forward;
    if (target != nullptr)
    {
      forward = Signal(target, signalSessionClosed());
    }
    manager->attach(SessionManager::signalClosed(), forward);
    // Set only after attach has returned, so an exception on the way leaves the hook to be tried
    // again by the next call.
    sSessionClosedForwarded = true;
  }
  return manager;
}

bool ApplicationServicesImp::getJvm(JavaVM*& jvm, JNIEnv*& env)
{
  ConfigurationSettings* settings = Service<ConfigurationSettings>().get();
  if (settings == nullptr)
  {
    return false;
  }
  const Filename* library =
    dv_cast<Filename>(settings->getSetting("FileLocations/JvmLoaderLibraryPath"));
  if (library == nullptr)
  {
    return false;
  }
  const std::string path = library->getFullPathAndName();
  if (path.empty())
  {
    return false;
  }
  // RTLD_NOW makes an unresolved symbol fail here rather than at the first call; RTLD_GLOBAL
  // offers the library's symbols to libraries loaded later.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (handle == nullptr)
  {
    return false;
  }
  typedef int (*GetJvm)(JavaVM**, JNIEnv**);
  GetJvm entry = reinterpret_cast<GetJvm>(dlsym(handle, "getJvm"));
  if (entry == nullptr)
  {
    // No entry point was called, so no virtual machine depends on the library and it can go again.
    dlclose(handle);
    return false;
  }
  // The library stays loaded: the virtual machine it started lives in it.
  JavaVM* foundJvm = jvm;
  JNIEnv* foundEnv = env;
  // The entry point works on copies and returns 0 for failure; the caller's pointers change only
  // after success.
  if (entry(&foundJvm, &foundEnv) == 0)
  {
    return false;
  }
  jvm = foundJvm;
  env = foundEnv;
  return true;
}
