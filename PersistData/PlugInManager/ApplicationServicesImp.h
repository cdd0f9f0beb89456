#pragma once

#include "ApplicationServices.h"
#include "Subject.h"
#include "SubjectImp.h"

#include <string>

// The Java Native Interface types, declared here so that no JNI header is needed.
struct JavaVM_;
struct JNIEnv_;
typedef JavaVM_ JavaVM;
typedef JNIEnv_ JNIEnv;

// The application-services singleton, found under "ApplicationServices2". It reports batch mode
// (true for the whole run unless a caller switches it), hands out the configuration settings,
// the data-variant factory and the session manager, has no object factory, and can start a
// Java virtual machine through the loader library that "FileLocations/JvmLoaderLibraryPath"
// names.
//
// Signals: "ApplicationServices::SessionClosed" re-announces every "SessionManager::Closed".
class ApplicationServicesImp : public ApplicationServices, public Subject, public SubjectImp
{
public:
  static ApplicationServicesImp* instance();
  static void destroy();

  static const std::string& signalSessionClosed();
  static const std::string& signalApplicationClosed();

  std::string getObjectType() const override;
  bool isKindOf(const std::string& name) const override;

  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  virtual bool isBatch() const;
  virtual bool isInteractive() const;
  ConfigurationSettings* getConfigurationSettings() override;
  // Always null: this system has no object factory.
  ObjectFactory* getObjectFactory() override;
  DataVariantFactory* getDataVariantFactory() override;
  // The first call also has "SessionManager::Closed" re-announced here.
  SessionManager* getSessionManager() override;
  // Opens the loader library and calls its "getJvm" entry point with the addresses of jvm and
  // env; true when it reports success. jvm and env are untouched on every failure.
  virtual bool getJvm(JavaVM*& jvm, JNIEnv*& env);

  void setBatch();
  void setInteractive();

  ~ApplicationServicesImp() override;

protected:
  ApplicationServicesImp();

private:
  ApplicationServicesImp(const ApplicationServicesImp&) = delete;
  ApplicationServicesImp& operator=(const ApplicationServicesImp&) = delete;

  bool batch;

  static ApplicationServicesImp* spInstance;
  static bool mDestroyed;
  static bool sSessionClosedForwarded;
};
