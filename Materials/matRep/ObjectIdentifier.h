#pragma once

#include <boost/any.hpp>
#include <cstddef>
#include <string>
#include <vector>

namespace matApp {

class Property;
class PropertyContainer;

/// The quoted form of a text: "<<", the text with tab, line feed, carriage return, quotes,
/// greater-than and backslash escaped, then ">>".
std::string quote(const std::string& text);

/// Names a value by path: an optional document name, an optional object name and components.
/// Paths are not resolved against documents in the material framework.
class ObjectIdentifier {
 public:
  struct String {
    String(const std::string& s = std::string(), bool isQuoted = false, bool isForced = false)
        : text(s), quoted(isQuoted), forced(isForced) {}
    String(const char* s, bool isQuoted = false, bool isForced = false)
        : text(s ? s : ""), quoted(isQuoted), forced(isForced) {}
    std::string toString() const { return quoted ? quote(text) : text; }
    std::string text;
    bool quoted;
    bool forced;
  };

  enum typeEnum : std::int32_t { SIMPLE = 0, MAP = 1, ARRAY = 2 };

  struct Component {
    Component(const String& n = String(), typeEnum t = SIMPLE, int i = -1,
              const String& k = String())
        : name(n), type(t), index(i), key(k) {}
    static Component SimpleComponent(const char* n) { return Component(String(n)); }
    static Component SimpleComponent(const String& n) { return Component(n); }
    static Component ArrayComponent(const String& n, int i) { return Component(n, ARRAY, i); }
    static Component MapComponent(const String& n, const String& k) {
      return Component(n, MAP, -1, k);
    }
    std::string toString() const;
    bool operator==(const Component& other) const;
    String name;
    typeEnum type;
    int index;
    String key;
  };

  struct ResolveResults {
    explicit ResolveResults(const ObjectIdentifier& id) { id.resolve(*this); }
    std::string resolveErrorString() const { return std::string(); }
    int propertyIndex = -1;
    String resolvedDocumentName;
    String resolvedDocumentObjectName;
    Property* resolvedProperty = nullptr;
    std::string propertyName;
  };

  explicit ObjectIdentifier(const Property& property);
  ObjectIdentifier(const PropertyContainer* owner, const std::string& name);
  virtual ~ObjectIdentifier() = default;
  ObjectIdentifier(const ObjectIdentifier&) = default;
  ObjectIdentifier& operator=(const ObjectIdentifier&) = default;

  ObjectIdentifier& operator<<(const Component& component);
  int numComponents() const { return static_cast<int>(components.size()); }
  const std::vector<Component>& getComponents() const { return components; }
  const PropertyContainer* getOwner() const { return owner; }

  void setDocumentName(const String& name, bool set = false);
  void setDocumentObjectName(const String& name, bool set = false);
  String getDocumentName() const { return String(); }
  String getDocumentObjectName() const { return String(); }
  Property* getProperty() const { return nullptr; }
  void resolve(ResolveResults&) const {}
  std::string resolveErrorString() const { return std::string(); }

  virtual std::string toString() const;
  std::string toEscapedString() const { return std::string(); }
  std::vector<std::string> getStringList() const;
  ObjectIdentifier relativeTo(const ObjectIdentifier& other) const;
  void setValue(const boost::any&) const {}

  bool operator==(const ObjectIdentifier& other) const;
  bool operator!=(const ObjectIdentifier& other) const { return !(*this == other); }
  bool operator<(const ObjectIdentifier& other) const;

  bool validDocumentRename(const std::string& oldName, const std::string& newName) const;
  bool renameDocument(const std::string& oldName, const std::string& newName);
  bool validDocumentObjectRename(const std::string& oldName, const std::string& newName) const;
  bool renameDocumentObject(const std::string& oldName, const std::string& newName);

 private:
  // The position of the property component: resolution finds none, so it stays -1 and the text
  // starts at the first component.
  std::size_t propertyPosition() const { return 0; }

  const PropertyContainer* owner = nullptr;
  String documentName;
  bool hasDocumentName = false;
  String documentObjectName;
  bool hasDocumentObjectName = false;
  std::vector<Component> components;
};

std::size_t hash_value(const ObjectIdentifier& path);

}  // namespace matApp
