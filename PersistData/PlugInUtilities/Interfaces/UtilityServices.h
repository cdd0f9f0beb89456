#pragma once

class MessageLogMgr;

// The utility services, found under "UtilityServices2".
class UtilityServices
{
public:
  virtual MessageLogMgr* getMessageLog() = 0;

protected:
  virtual ~UtilityServices() {}
};
