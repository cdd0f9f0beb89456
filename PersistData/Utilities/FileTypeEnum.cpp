#include "FileTypeEnum.h"

// These texts are stored in every file written; they must never change.
const StringUtilities::EnumMapping<kvHdf5Utils::FileTypeEnum>&
StringUtilities::getKVDBUtilitiesFileTypeMapping()
{
  static const EnumMapping<kvHdf5Utils::FileTypeEnum> rows = {
    {kvHdf5Utils::FILE_TYPE_PROJECT, "Project File", "ProjectFile"},
    {kvHdf5Utils::FILE_TYPE_SHAPE_TO_MESH, "Shape To Mesh File", "ShapeToMeshFile"},
  };
  return rows;
}
