#include "ProcessingLocationEnum.h"

const StringUtilities::EnumMapping<ProcessingLocationEnum>&
StringUtilities::getProcessingLocationMapping()
{
  // Value, display text, XML text. Lookups take the first matching row and the lists of all
  // values follow this order. The XML texts are written into stored documents and read back
  // from them: changing one makes documents already written unreadable.
  static const EnumMapping<ProcessingLocationEnum> rows = {
    {PROCESSING_LOCATION_IN_MEMORY,         "In Memory",           "inMemory"},
    {PROCESSING_LOCATION_ON_DISK_READ_ONLY, "On Disk (Read-Only)", "onDiskReadOnly"},
    {PROCESSING_LOCATION_ON_DISK,           "On Disk",             "onDisk"},
  };
  return rows;
}

KV_DEFINE_TYPE_NAME(EnumWrapper<ProcessingLocationEnum>, "ProcessingLocation")
