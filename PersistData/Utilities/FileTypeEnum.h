#pragma once

// The kind of HDF5 file a writer produces, stored as the XML text of the "FileType" attribute of
// the file's format descriptor.

#include "EnumConversion.h"

namespace kvHdf5Utils
{
enum FileTypeEnum : int
{
  FILE_TYPE_PROJECT = 0,
  // What a reader assumes for a file whose descriptor has no readable file type.
  FILE_TYPE_UNSPECIFIED = 1,
  FILE_TYPE_SHAPE_TO_MESH = 4
};
} // namespace kvHdf5Utils

KV_ENUM_TABLE(kvHdf5Utils::FileTypeEnum, getKVDBUtilitiesFileTypeMapping)
