/*
 * Defines the two root classes of the material type registry and the shared step that enters a
 * class under its parent's name. Each class holds its type in a static that is the bad type until
 * its init() runs.
 */
#include "MatBaseClass.h"

namespace matBase {

Type BaseClass::classTypeId = Type::badType();
Type Persistence::classTypeId = Type::badType();

Type BaseClass::getTypeId() const { return classTypeId; }
BaseClass::~BaseClass() = default;
Type BaseClass::getClassTypeId() { return classTypeId; }
void* BaseClass::create() { return nullptr; }

void BaseClass::init() {
  classTypeId = Type::createType(Type::badType(), "matBase::BaseClass", BaseClass::create);
}

void BaseClass::initSubclass(Type& toSet, const char* className, const char* parentName,
                             Type::CreateFunc create) {
  Type parent = Type::fromName(parentName);
  toSet = Type::createType(parent, className, create);
}

Type Persistence::getTypeId() const { return classTypeId; }
Persistence::~Persistence() = default;
std::size_t Persistence::getMemSize() const { return 0; }
Type Persistence::getClassTypeId() { return classTypeId; }
void* Persistence::create() { return nullptr; }

void Persistence::init() {
  initSubclass(classTypeId, "matBase::Persistence", "matBase::BaseClass", Persistence::create);
}

// Each input character is handled once, so the ampersands written here are not encoded again. Text
// that is already encoded does change: a<b gives a&lt;b, and a second call gives a&amp;lt;b.
std::string Persistence::encodeAttribute(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      case '\r': out += "&#13;"; break;
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace matBase
