#pragma once

#include <boost/signals2.hpp>
#include <map>

#include "MatTypes.h"

namespace kvMat {
class MaterialPropertyFactory;
}

namespace matApp {

class Property;

/// The material framework's process-wide object: it registers every property and
/// material-property class with the material type registry and carries the signals through which
/// the framework reaches the GUI.
class Application {
 public:
  /// One family of material-property classes: its types register after those of every family
  /// with a lower number (parents before children), and its producers join the property factory.
  struct Family {
    void (*initTypes)() = nullptr;
    void (*addProducers)(kvMat::MaterialPropertyFactory& factory) = nullptr;
  };

  /// Families add themselves from their own files, before init() runs.
  static void registerFamily(int number, const Family& family);
  static const std::map<int, Family>& families();

  /// Registers every class and creates the application object; a second call does nothing.
  static void init();
  static void initTypes();
  static void initTypes2();
  static void InitializeApplication();
  static void destruct();
  static void detach_observer() {}
  static bool isInitialized() { return _pcSingleton != nullptr; }

  boost::signals2::signal<void(const Property&)> signalChangePropertyEditor;
  boost::signals2::signal<void()> signalRefreshPropertyView;
  boost::signals2::signal<void(unsigned, kvMat::SeparatorVariantType, kvMat::MatPropertyType,
                               const char*)>
      signalUpdateTableChart;

  static Application* _pcSingleton;

 private:
  Application() = default;
  ~Application();
};

/// Adds a family at load time: `static matApp::FamilyRegistrar reg(70, {&initTypes, &add});`
struct FamilyRegistrar {
  FamilyRegistrar(int number, const Application::Family& family) {
    Application::registerFamily(number, family);
  }
};

}  // namespace matApp
