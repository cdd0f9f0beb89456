/*
 * Collects the families of property classes that add themselves at load time and registers the
 * types at start-up: the base classes, the framework's value classes, then the families.
 * Application::init runs these steps and creates the application object last.
 */
#include "MatApplication.h"

#include "MyMaterialProperty.h"
#include "PropertyContainer.h"
#include "PropertyCurveFitting.h"
#include "PropertyGeneral.h"
#include "PropertyStandard.h"

namespace matApp {

Application* Application::_pcSingleton = nullptr;

namespace {
// A function-local static is built on first use, so registrars in other files can add to it during
// static initialisation, whichever file is initialised first.
std::map<int, Application::Family>& familyMap() {
  static std::map<int, Application::Family> map;
  return map;
}
}  // namespace

void Application::registerFamily(int number, const Family& family) { familyMap()[number] = family; }

const std::map<int, Application::Family>& Application::families() { return familyMap(); }

Application::~Application() {
  signalChangePropertyEditor.disconnect_all_slots();
  signalRefreshPropertyView.disconnect_all_slots();
  signalUpdateTableChart.disconnect_all_slots();
}

void Application::init() {
  // A second start would register every type again and leak the first application object.
  if (_pcSingleton) return;
  initTypes();
  initTypes2();
  InitializeApplication();
}

void Application::initTypes() {
  // The roots come first: Persistence names BaseClass as its parent, and the lookup by name needs
  // that entry to exist.
  matBase::Type::init();
  matBase::BaseClass::init();
  matBase::Persistence::init();
  Property::init();
  PropertyContainer::init();
  PropertyBool::init();
  PropertyFloat::init();
  PropertyInteger::init();
  PropertyEnumeration::init();
  PropertyString::init();
  PropertyMatrix::init();
  PropertyVector::init();
  PropertyColor::init();
  PropertyMaterial::init();
  PropertyPath::init();
  PropertySeparatorVariant::init();
  PropertyUnitEnum::init();
  PropertyCheckbox::init();
  PropertyCurveFitting::init();
  PropertyCFTestData::init();
  PropertyCFEnum::init();
  PropertySubSeparator::init();
  kvMat::MyMaterialProperty::init();
  // The value classes that have a registration routine of their own, each after its parent.
  PropertyLists::init();
  PropertyIntegerConstraint::init();
  PropertyPercent::init();
  PropertyIntegerList::init();
  PropertyIntegerSet::init();
  PropertyFloatConstraint::init();
  PropertyPrecision::init();
  PropertyFloatList::init();
  PropertyUUID::init();
  PropertyFont::init();
  PropertyStringList::init();
  PropertyMap::init();
  PropertyBoolList::init();
  PropertyVectorList::init();
}

void Application::initTypes2() {
  // A std::map iterates by ascending key, which gives the families their order.
  for (const auto& entry : familyMap())
    if (entry.second.initTypes) entry.second.initTypes();
}

void Application::InitializeApplication() {
  if (!_pcSingleton) _pcSingleton = new Application;
}

// Clearing the pointer lets a later init() pass its guard. The family map is left filled, so the
// families register again on such a start.
void Application::destruct() {
  delete _pcSingleton;
  _pcSingleton = nullptr;
  matBase::Type::destruct();
}

}  // namespace matApp
