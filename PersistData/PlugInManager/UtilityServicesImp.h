#pragma once

#include "UtilityServices.h"

// The utility-services singleton, found under "UtilityServices2": the way to the message-log
// manager and a home for small machine and file services.
class UtilityServicesImp : public UtilityServices
{
public:
  static UtilityServicesImp* instance();
  static void destroy();

  MessageLogMgr* getMessageLog() override;

  ~UtilityServicesImp() override;

protected:
  UtilityServicesImp();

private:
  UtilityServicesImp(const UtilityServicesImp&) = delete;
  UtilityServicesImp& operator=(const UtilityServicesImp&) = delete;

  static UtilityServicesImp* spInstance;
  static bool mDestroyed;
};
