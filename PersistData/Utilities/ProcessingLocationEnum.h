#pragma once

// Where the data of an element is kept while it is processed.

#include "EnumConversion.h"
#include "TypeConverter.h"

enum ProcessingLocationEnum : int
{
  PROCESSING_LOCATION_IN_MEMORY = 0,
  PROCESSING_LOCATION_ON_DISK_READ_ONLY = 1,
  PROCESSING_LOCATION_ON_DISK = 2,
};

KV_ENUM_TABLE(ProcessingLocationEnum, getProcessingLocationMapping)
KV_DECLARE_TYPE_NAME(EnumWrapper<ProcessingLocationEnum>)
