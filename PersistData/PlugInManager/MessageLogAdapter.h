#pragma once

#include "MessageLog.h"
#include "MessageLogImp.h"

class QFile;

// The message log that exists: the MessageLog interface over a MessageLogImp record. Made and
// deleted by the message log manager.
class MessageLogAdapter : public MessageLog, public MessageLogImp
{
public:
  MessageLogAdapter(const char* logName, const char* path, QFile* journal);
  // Announces "Subject::Deleted" before any of the log's own clean-up.
  ~MessageLogAdapter() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;
  bool attach(const std::string& signal, const Slot& slot) override;
  bool detach(const std::string& signal, const Slot& slot) override;
  bool signalsEnabled() const override;
  void enableSignals(bool enabled) override;

  kvMessage* createMessage(const std::string& action, const std::string& component,
                           const std::string& key, bool finalizeOnCreate = false,
                           bool recurse = true) override;
  Step* createStep(const std::string& action, const std::string& component,
                   const std::string& key, bool recurse = true) override;
  const std::string& getLogName() const override;
  size_t size() const override;
  iterator begin() override;
  const_iterator begin() const override;
  iterator end() override;
  const_iterator end() const override;
  kvMessage* operator[](size_t index) override;
  const kvMessage* operator[](size_t index) const override;
};
