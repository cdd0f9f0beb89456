#include "SessionSaveTypeEnum.h"

const StringUtilities::EnumMapping<SessionSaveTypeEnum>&
StringUtilities::getSessionSaveTypeMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<SessionSaveTypeEnum> rows = {
    {SESSION_SAVE_TYPE_AUTO,      "Auto",       "Auto"},
    {SESSION_SAVE_TYPE_DONT_SAVE, "Don't Save", "DontSave"},
    {SESSION_SAVE_TYPE_QUERY,     "Query",      "Query"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<SessionSaveTypeEnum>, "SessionSaveType")
