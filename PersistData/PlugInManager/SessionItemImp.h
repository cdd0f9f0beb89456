#pragma once

#include "ContextMenuAction.h"
#include "Serializable.h"
#include "SessionItemId.h"

#include <list>
#include <string>
#include <vector>

class SessionItemDeserializer;
class SessionItemSerializer;

// The record behind every session item: id, name, display name and text, context-menu actions,
// properties pages and whether the item takes part in a saved session.
//
// The id may be replaced with setId until the first getId; from then on it is fixed. While the
// file-name display is on, the display name and text are derived from the name taken as a path.
class SessionItemImp : public Serializable
{
public:
  explicit SessionItemImp(const std::string& id);
  SessionItemImp(const std::string& id, const std::string& name);
  ~SessionItemImp() override;

  // Copies the name, display texts, file-name display, properties pages, the save flag and
  // whether the id is locked; never the id itself nor the context-menu actions.
  SessionItemImp& operator=(const SessionItemImp& other);

  const std::string& getId() const;
  virtual const std::string& getName() const;
  virtual const std::string& getDisplayName(bool useNameWhenEmpty = false) const;
  virtual const std::string& getDisplayText() const;
  virtual std::list<ContextMenuAction> getContextMenuActions() const;
  virtual std::vector<std::string> getPropertiesPages() const;
  virtual bool isValidSessionSaveItem() const;
  virtual bool serialize(SessionItemSerializer& serializer) const;
  virtual bool deserialize(SessionItemDeserializer& deserializer);
  virtual bool canRename() const;
  virtual bool rename(const std::string& newName, std::string& errorMessage);
  virtual bool setId(const SessionItemId& id);
  virtual void setValidSessionSaveItem(bool isValid);
  virtual void setName(const std::string& name);
  virtual void setDisplayName(const std::string& displayName);
  virtual void setDisplayText(const std::string& displayText);
  virtual void addContextMenuAction(const ContextMenuAction& action);
  virtual void setContextMenuActions(const std::list<ContextMenuAction>& actions);
  virtual void addPropertiesPage(const std::string& pageName);
  virtual void removePropertiesPage(const std::string& pageName);
  virtual void setPropertiesPages(const std::vector<std::string>& pages);

  bool hasFilenameDisplay() const;
  void setFilenameDisplay(bool filenameDisplay);
  void updateFilenameDisplay();

  // A new braced, lower-case random UUID text, such as "{0f8fad5b-d9cb-469f-a165-70867728950e}".
  static std::string generateUniqueId();
  static void updateSessionExplorer();

private:
  SessionItemImp(const SessionItemImp& other) = delete;

  std::string mId;
  std::string mName;
  std::string mDisplayName;
  std::string mDisplayText;
  std::list<ContextMenuAction> mContextMenuActions;
  bool mFilenameDisplay;
  std::vector<std::string> mPropertiesPages;
  mutable bool mIdLocked;
  bool mValidSessionSaveItem;
};
