#include "ObjectIdentifier.h"

#include <boost/functional/hash.hpp>

#include "Property.h"

namespace matApp {

std::string quote(const std::string& text) {
  std::string out = "<<";
  for (char c : text) {
    switch (c) {
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '>': out += "\\>"; break;
      case '\\': out += "\\\\"; break;
      default: out += c;
    }
  }
  return out + ">>";
}

std::string ObjectIdentifier::Component::toString() const {
  std::string out = name.toString();
  if (type == MAP) out += "[" + key.toString() + "]";
  if (type == ARRAY) out += "[" + std::to_string(index) + "]";
  return out;
}

bool ObjectIdentifier::Component::operator==(const Component& other) const {
  if (type != other.type || name.text != other.name.text) return false;
  if (type == MAP) return key.text == other.key.text;
  if (type == ARRAY) return index == other.index;
  return true;
}

ObjectIdentifier::ObjectIdentifier(const Property& property) : owner(property.getContainer()) {}

ObjectIdentifier::ObjectIdentifier(const PropertyContainer* theOwner, const std::string& name)
    : owner(theOwner) {
  if (!name.empty()) components.push_back(Component::SimpleComponent(String(name)));
}

ObjectIdentifier& ObjectIdentifier::operator<<(const Component& component) {
  components.push_back(component);
  return *this;
}

void ObjectIdentifier::setDocumentName(const String& name, bool set) {
  documentName = name;
  hasDocumentName = set;
}

void ObjectIdentifier::setDocumentObjectName(const String& name, bool set) {
  documentObjectName = name;
  hasDocumentObjectName = set;
}

std::string ObjectIdentifier::toString() const {
  std::string out;
  if (hasDocumentName) out += documentName.toString() + "#";
  if (hasDocumentObjectName) out += documentObjectName.toString() + ".";
  std::size_t pos = propertyPosition();
  if (pos >= components.size()) return out;
  out += components[pos].toString();
  for (std::size_t i = pos + 1; i < components.size(); ++i) out += "." + components[i].toString();
  return out;
}

std::vector<std::string> ObjectIdentifier::getStringList() const {
  std::vector<std::string> list;
  if (hasDocumentName) list.push_back(getDocumentName().toString());
  if (hasDocumentObjectName) list.push_back(getDocumentObjectName().toString());
  for (const Component& c : components) list.push_back(c.toString());
  return list;
}

ObjectIdentifier ObjectIdentifier::relativeTo(const ObjectIdentifier&) const {
  // The property position of an unresolved identifier lies past every component.
  return ObjectIdentifier(owner, std::string());
}

bool ObjectIdentifier::operator==(const ObjectIdentifier& other) const {
  return owner == other.owner && components == other.components;
}

bool ObjectIdentifier::operator<(const ObjectIdentifier& other) const {
  if (components.size() != other.components.size())
    return components.size() < other.components.size();
  for (std::size_t i = 0; i < components.size(); ++i) {
    const Component& a = components[i];
    const Component& b = other.components[i];
    if (a.name.text != b.name.text) return a.name.text < b.name.text;
    if (a.type != b.type) return a.type < b.type;
    if (a.type == ARRAY && a.index != b.index) return a.index < b.index;
    if (a.type == MAP && a.key.text != b.key.text) return a.key.text < b.key.text;
  }
  return false;
}

bool ObjectIdentifier::validDocumentRename(const std::string& oldName,
                                           const std::string& newName) const {
  if (oldName == newName) return false;
  return (hasDocumentName && documentName.text == oldName) ||
         getDocumentName().text == oldName;
}

bool ObjectIdentifier::renameDocument(const std::string& oldName, const std::string& newName) {
  if (!validDocumentRename(oldName, newName)) return false;
  documentName = String(newName);
  return true;
}

bool ObjectIdentifier::validDocumentObjectRename(const std::string& oldName,
                                                 const std::string& newName) const {
  if (oldName == newName) return false;
  return hasDocumentObjectName && documentObjectName.text == oldName;
}

bool ObjectIdentifier::renameDocumentObject(const std::string& oldName,
                                            const std::string& newName) {
  if (!validDocumentObjectRename(oldName, newName)) return false;
  documentObjectName = String(newName);
  return true;
}

std::size_t hash_value(const ObjectIdentifier& path) {
  std::string text = path.toString();
  return boost::hash_range(text.begin(), text.end());
}

}  // namespace matApp
