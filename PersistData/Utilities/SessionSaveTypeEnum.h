#pragma once

// Whether the session is saved on exit.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum SessionSaveTypeEnum : int
{
  SESSION_SAVE_TYPE_AUTO = 0,
  SESSION_SAVE_TYPE_DONT_SAVE = 1,
  SESSION_SAVE_TYPE_QUERY = 2,
};

KV_ENUM_TABLE(SessionSaveTypeEnum, getSessionSaveTypeMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<SessionSaveTypeEnum>)
