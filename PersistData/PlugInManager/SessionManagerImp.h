#pragma once

#include "SessionManager.h"
#include "SubjectImp.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

class Progress;
class SessionItem;
class View;

// The session manager singleton. Its name is a fresh unique id. In this system a session is
// never written nor read: a save always ends as a failure (or is refused while locked) and
// leaves alone every file that it did not make.
class SessionManagerImp : public SessionManager, public SubjectImp
{
public:
  // One entry of a session's index.
  class IndexFileItem
  {
  public:
    IndexFileItem();
    explicit IndexFileItem(SessionItem* pItem);
    SessionItem* getSessionItem() const { return sessionItem; }

    SessionItem* sessionItem;
    std::string itemId;
    std::string itemType;
    std::string itemName;
  };

  // Raised by the index reader.
  class Failure : public std::runtime_error
  {
  public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
  };

  static SessionManagerImp* instance();
  static void destroy();
  static const std::string& signalSessionFullyClosed();

  // TypeAwareObject and Subject
  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;
  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  // SessionManager
  std::string getName() const override;
  SaveResult serialize(const std::string& filename, Progress* pProgress) override;
  SessionItem* getSessionItem(const std::string& id) override;
  bool isSessionSaving() const override;
  bool isSessionLoading() const override;
  bool isSessionSaveLocked() const override;
  void lockSessionSave() override;
  void unlockSessionSave() override;

  void newSession();
  bool open(const std::string& filename, Progress* pProgress);
  void close();

  void getSessionItemsDataElement(std::vector<IndexFileItem>& items) const;
  void getSessionItemsAnimation(std::vector<IndexFileItem>& items) const;
  void getSessionItemsPlugIn(std::vector<IndexFileItem>& items) const;
  void getSessionItemsWindow(std::vector<IndexFileItem>& items) const;
  void getSessionItemsView(std::vector<IndexFileItem>& items, View& view) const;
  std::vector<IndexFileItem> getAllIndexFileItems();
  std::vector<SessionItem*> getAllSessionItems();
  std::string getPathForItem(const std::string& directory, const IndexFileItem& item) const;
  void populateItemMap(const std::vector<IndexFileItem>& items);

  bool writeIndexFile(const std::string& filename, const std::vector<IndexFileItem>& items);
  std::vector<IndexFileItem> readIndexFile(const std::string& filename);
  void deleteObsoleteFiles(const std::string& directory, const std::vector<IndexFileItem>& items) const;
  void createSessionItems(std::vector<IndexFileItem>& items, Progress* pProgress);
  void restoreSessionItems(std::vector<IndexFileItem>& items, Progress* pProgress);
  bool restoreSessionItem(IndexFileItem& item);
  void destroyFailedSessionItem(const std::string& itemType, SessionItem* pItem);

  // Creators and destroyers of the item kinds; see createSessionItems and
  // destroyFailedSessionItem.
  SessionItem* createPlotWidget(const std::string& type, const std::string& id, const std::string& name);
  SessionItem* createPlotSet(const std::string& type, const std::string& id, const std::string& name);
  SessionItem* createView(const std::string& type, const std::string& id, const std::string& name);
  SessionItem* createWindow(const std::string& type, const std::string& id, const std::string& name);
  SessionItem* createLayer(const std::string& type, const std::string& id, const std::string& name);
  SessionItem* createPlugInDescriptor(const std::string& type, const std::string& id, const std::string& name);
  SessionItem* createPlugInInstance(const std::string& type, const std::string& id, const std::string& name);
  void destroyPlotWidget(SessionItem* pItem);
  void destroyPlotSet(SessionItem* pItem);
  void destroyView(SessionItem* pItem);
  void destroyWindow(SessionItem* pItem);
  void destroyLayer(SessionItem* pItem);
  void destroyPlugInDescriptor(SessionItem* pItem);
  void destroyPlugInInstance(SessionItem* pItem);
  void destroyModule(SessionItem* pItem);
  void destroyDataElement(SessionItem* pItem);
  void destroyAppWindow(SessionItem* pItem);
  void destroyAnimation(SessionItem* pItem);
  void destroyAnimationController(SessionItem* pItem);

  ~SessionManagerImp() override;

protected:
  SessionManagerImp();

private:
  SessionManagerImp(const SessionManagerImp&) = delete;
  SessionManagerImp& operator=(const SessionManagerImp&) = delete;

  static SessionManagerImp* spInstance;
  static bool mDestroyed;

  std::string mName;
  std::map<std::string, SessionItem*> mItems;
  bool mSessionBusy;
  unsigned int mSaveLockCount;
};
