#pragma once

#include "MessageLogMgr.h"
#include "SubjectImp.h"

#include <map>
#include <string>
#include <vector>

class QTemporaryFile;

// The message log manager singleton (see MessageLogMgr). Made on first use by instance(); it
// lives until destroy(), which nothing in the application calls.
class MessageLogMgrImp : public MessageLogMgr, public SubjectImp
{
public:
  // Throws std::logic_error once destroy() has run.
  static MessageLogMgrImp* instance();
  static void destroy();

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;
  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  void setPath(const std::string& path) override;
  MessageLog* createLog(const std::string& logName) override;
  MessageLog* getLog(const std::string& logName) const override;
  MessageLog* getLog() const override;
  std::vector<MessageLog*> getLogs() const override;

  // Removes and deletes every log, announcing each ("MessageLogMgr::LogRemoved") before it goes.
  void clear();

  // The directory that new logs are written into.
  const std::string& getPath() const;
  // The journal's file name (empty when it could not be made).
  std::string getJournalFileName() const;

  // Lets LogVerificationErrorProc report into the current message log (done when the library is
  // loaded; call again after the hook was replaced).
  static void installVerificationHook();

  // The current session's name (empty without a session manager).
  static std::string sessionName();

  // Reached through destroy() only.
  ~MessageLogMgrImp() override;

protected:
  MessageLogMgrImp();

private:
  MessageLogMgrImp(const MessageLogMgrImp&) = delete;
  MessageLogMgrImp& operator=(const MessageLogMgrImp&) = delete;

  static MessageLogMgrImp* spInstance;
  static bool mDestroyed;

  std::map<std::string, MessageLog*> mLogs;
  std::string mPath;
  QTemporaryFile* mpJournal;
  // Further logs of the empty name: handed out but not registered; deleted by clear().
  std::vector<MessageLog*> mUnregistered;
};
