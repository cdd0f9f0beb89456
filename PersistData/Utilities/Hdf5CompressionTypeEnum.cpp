#include "Hdf5CompressionTypeEnum.h"

const StringUtilities::EnumMapping<Hdf5CompressionTypeEnum>&
StringUtilities::getHdf5CompressionTypeMapping()
{
  static const EnumMapping<Hdf5CompressionTypeEnum> rows = {
    {HDF5_COMPRESSION_NONE, "None", "none"},
    {HDF5_COMPRESSION_GZIP, "GZIP", "gzip"},
    {HDF5_COMPRESSION_SHUFFLE_GZIP, "Shuffle+GZIP", "shuffle_gzip"},
  };
  return rows;
}
