#include "UtilityServicesImp.h"

#include "ServiceSingleton.h"

#if __has_include("MessageLogMgrImp.h")
#include "MessageLogMgrImp.h"
#define KORVAN_HAVE_MESSAGE_LOG_MGR 1
#endif

UtilityServicesImp* UtilityServicesImp::spInstance = nullptr;
bool UtilityServicesImp::mDestroyed = false;

UtilityServicesImp* UtilityServicesImp::instance()
{
  return ServiceSingleton::instance(spInstance, mDestroyed,
                                    "Attempting to use UtilityServices after destroying it.",
                                    [] { return new UtilityServicesImp; });
}

void UtilityServicesImp::destroy()
{
  ServiceSingleton::destroy(spInstance, mDestroyed,
                            "Attempting to destroy UtilityServices after destroying it.");
}

UtilityServicesImp::UtilityServicesImp() = default;

UtilityServicesImp::~UtilityServicesImp() = default;

MessageLogMgr* UtilityServicesImp::getMessageLog()
{
#ifdef KORVAN_HAVE_MESSAGE_LOG_MGR
  return MessageLogMgrImp::instance();
#else
  return nullptr;
#endif
}
