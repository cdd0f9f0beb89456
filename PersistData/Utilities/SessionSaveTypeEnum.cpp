#include "SessionSaveTypeEnum.h"

const StringUtilities::EnumMapping<SessionSaveTypeEnum>& StringUtilities::getSessionSaveTypeMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<SessionSaveTypeEnum> rows = {
    {SESSION_SAVE_TYPE_AUTO,      "Auto",       "Auto"},
    {SESSION_SAVE_TYPE_DONT_SAVE, "Don't Save", "DontSave"},
    {SESSION_SAVE_TYPE_QUERY,     "Query",      "Query"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<SessionSaveTypeEnum>, "SessionSaveType")
