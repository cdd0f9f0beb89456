#pragma once

#include "MessageForwarding.h"
#include "MessageImp.h"
#include "kvMessage.h"

#include <string>

// The message that exists: the kvMessage interface over a MessageImp record.
class MessageAdapter : public MessageForwarding<kvMessage, MessageImp>
{
public:
  MessageAdapter(const std::string& action, const std::string& component, const std::string& key,
                 DateTime* timestamp, Step* parent);
  // Announces "Subject::Deleted" while the object is still whole.
  ~MessageAdapter() override;

  std::string getObjectType() const override;
  bool isKindOf(const std::string& className) const override;
};
