#include "ProcessingLocationEnum.h"

const StringUtilities::EnumMapping<ProcessingLocationEnum>& StringUtilities::getProcessingLocationMapping()
{
  // value, display text, XML text; lookups and the lists of all values follow this order
  static const EnumMapping<ProcessingLocationEnum> rows = {
    {PROCESSING_LOCATION_IN_MEMORY,         "In Memory",           "inMemory"},
    {PROCESSING_LOCATION_ON_DISK_READ_ONLY, "On Disk (Read-Only)", "onDiskReadOnly"},
    {PROCESSING_LOCATION_ON_DISK,           "On Disk",             "onDisk"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<ProcessingLocationEnum>, "ProcessingLocation")
