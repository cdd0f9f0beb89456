#pragma once

#include "ContextMenuAction.h"

#include <list>
#include <string>
#include <vector>

class SessionItemDeserializer;
class SessionItemSerializer;

// An object that the session manager can list, find by id, save and restore. Concrete items
// derive from this interface (or one derived from it) and from SessionItemImp, and forward
// every operation to the latter.
class SessionItem
{
public:
  virtual const std::string& getId() const = 0;
  virtual const std::string& getName() const = 0;
  // The display name; when it is empty and useNameWhenEmpty is set, the name.
  virtual const std::string& getDisplayName(bool useNameWhenEmpty = false) const = 0;
  virtual const std::string& getDisplayText() const = 0;
  virtual std::list<ContextMenuAction> getContextMenuActions() const = 0;
  virtual bool hasFilenameDisplay() const = 0;
  virtual std::vector<std::string> getPropertiesPages() const = 0;
  virtual bool isValidSessionSaveItem() const = 0;
  virtual bool serialize(SessionItemSerializer& serializer) const = 0;
  virtual bool deserialize(SessionItemDeserializer& deserializer) = 0;

protected:
  // Items are destroyed through the interfaces derived from this one.
  ~SessionItem() = default;
};
