#pragma once

#include "EnumWrapper.h"
#include "Subject.h"

#include <string>
#include <utility>
#include <vector>

class Progress;
class SessionItem;

// Names the current session and knows how one is written to disk: an index file beside a
// session directory with one file per session item.
class SessionManager : public Subject
{
public:
  enum SerializationStatusEnum
  {
    STATUS_SUCCESS = 0,
    STATUS_LOCKED = 2,
    STATUS_FAILURE = 3
  };
  typedef EnumWrapper<SerializationStatusEnum> SerializationStatus;
  // The outcome of a save and the items concerned.
  typedef std::pair<SerializationStatus, std::vector<SessionItem*>> SaveResult;

  ~SessionManager() override {}

  // Signals
  static const std::string& signalAboutToSaveSession();
  // Value: std::pair<SerializationStatus, std::string>, the text empty for a failure.
  static const std::string& signalSessionSaved();
  static const std::string& signalClosed();

  virtual std::string getName() const = 0;
  virtual SaveResult serialize(const std::string& filename, Progress* pProgress) = 0;
  virtual SessionItem* getSessionItem(const std::string& id) = 0;
  virtual bool isSessionSaving() const = 0;
  virtual bool isSessionLoading() const = 0;
  virtual bool isSessionSaveLocked() const = 0;
  virtual void lockSessionSave() = 0;
  virtual void unlockSessionSave() = 0;
};
