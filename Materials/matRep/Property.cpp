#include "Property.h"

#include "MatApplication.h"
#include "PropertyContainer.h"

namespace matApp {

matBase::Type Property::classTypeId = matBase::Type::badType();
matBase::Type PropertyLists::classTypeId = matBase::Type::badType();

Property::Property() = default;
Property::~Property() = default;

matBase::Type Property::getTypeId() const { return classTypeId; }
matBase::Type Property::getClassTypeId() { return classTypeId; }

void Property::init() {
  initSubclass(classTypeId, "matApp::Property", "matBase::Persistence", &Property::create);
}

void Property::setPathValue(const ObjectIdentifier&, const boost::any&) {}

boost::any Property::getPathValue(const ObjectIdentifier&) const { return boost::any(); }

void Property::getPaths(std::vector<ObjectIdentifier>& paths) const {
  const char* name = getName();
  paths.emplace_back(father, name ? std::string(name) : std::string());
}

const char* Property::getName() const { return father ? father->getPropertyName(this) : nullptr; }

short Property::getType() const { return father ? father->getPropertyType(this) : 0; }

const char* Property::getTooltip() const {
  return father ? father->getPropertyTooltip(this) : nullptr;
}

void Property::touch() {
  if (father) father->onChanged(this);
  StatusBits.set(Touched);
}

void Property::aboutToSetValue() {
  if (father) father->onBeforeChange(this);
}

void Property::hasSetValue() {
  if (father) father->onChanged(this);
  StatusBits.set(Touched);
}

void Property::setCellType(kvMat::SeparatorVariantType type) {
  aboutToSetValue();
  cellType = type;
  hasSetValue();
}

void Property::setReadOnly(bool readOnly) {
  unsigned long before = StatusBits.to_ulong();
  StatusBits.set(ReadOnly, readOnly);
  if (StatusBits.to_ulong() != before && Application::_pcSingleton)
    Application::_pcSingleton->signalChangePropertyEditor(*this);
}

matBase::Type PropertyLists::getTypeId() const { return classTypeId; }
matBase::Type PropertyLists::getClassTypeId() { return classTypeId; }

void PropertyLists::init() {
  initSubclass(classTypeId, "matApp::PropertyLists", "matApp::Property", &PropertyLists::create);
}

}  // namespace matApp
