#pragma once

// The compression of the datasets an HDF5 file writer creates.

#include "EnumConversion.h"

enum Hdf5CompressionTypeEnum : int
{
  HDF5_COMPRESSION_NONE = 0,
  HDF5_COMPRESSION_GZIP = 1,
  HDF5_COMPRESSION_SHUFFLE_GZIP = 2
};

KV_ENUM_TABLE(Hdf5CompressionTypeEnum, getHdf5CompressionTypeMapping)
