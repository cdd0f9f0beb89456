/*
 * Registers three curve-fitting property types and implements their setters, Copy() and Paste().
 * The two text types share one macro-generated body, in which each setter and Paste() writes
 * _sValue between aboutToSetValue() and hasSetValue(), so the base class is told before and after
 * the change. A null char pointer returns before the first call, so it leaves the text alone and
 * announces nothing.
 */
#include "PropertyCurveFitting.h"

#include <typeinfo>

namespace matApp {

KV_MAT_TYPE_SOURCE(PropertyCurveFitting, "matApp::PropertyCurveFitting", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyCFTestData, "matApp::PropertyCFTestData", "matApp::Property")
KV_MAT_TYPE_SOURCE(PropertyCFEnum, "matApp::PropertyCFEnum", "matApp::PropertyInteger")

#define KV_TEXT_PROPERTY_SOURCE(cls)                           \
  void cls::setValue(const char* text) {                       \
    if (!text) return;                                         \
    aboutToSetValue();                                         \
    _sValue = text;                                            \
    hasSetValue();                                             \
  }                                                            \
  void cls::setValue(const std::string& text) {                \
    aboutToSetValue();                                         \
    _sValue = text;                                            \
    hasSetValue();                                             \
  }                                                            \
  Property* cls::Copy() const {                                \
    auto* p = new cls;                                         \
    p->_sValue = _sValue;                                      \
    return p;                                                  \
  }                                                            \
  void cls::Paste(const Property& from) {                      \
    aboutToSetValue();                                         \
    _sValue = dynamic_cast<const cls&>(from)._sValue;          \
    hasSetValue();                                             \
  }

KV_TEXT_PROPERTY_SOURCE(PropertyCurveFitting)
KV_TEXT_PROPERTY_SOURCE(PropertyCFTestData)
#undef KV_TEXT_PROPERTY_SOURCE

void PropertyCFEnum::Paste(const Property& from) {
  aboutToSetValue();
  // The reference cast throws std::bad_cast for a source that is not a PropertyCFEnum, so the
  // assignment below is not reached with a foreign type.
  const auto& other = dynamic_cast<const PropertyCFEnum&>(from);
  // Pasting a property onto itself skips the assignment but still runs both notification calls.
  if (&other != this) _enum = other._enum;
  hasSetValue();
}

}  // namespace matApp
