#pragma once

// Reading the format descriptor from a loaded file, and the records of an HDF5 error stack.

#include "KVDBFormatDescriptor.h"

#include <hdf5.h>

#include <string>
#include <vector>

class Hdf5Group;

namespace KVDBUtilities
{
// The descriptor held by the group "KVDBFormatDescriptor" below root. It is valid when both
// format-version attributes are present as unsigned 32-bit integers; the file type is the one
// that "FileType" names, or FILE_TYPE_UNSPECIFIED when it names none.
KVDBFormatDescriptor createKVDBFormatDescriptor(const Hdf5Group* root);
} // namespace KVDBUtilities

struct Hdf5ErrorDesc
{
  std::string mDescription;
  std::string mFileName;
  std::string mFunctionName;
  unsigned int mLine = 0;
  std::string mMajorText;
  std::string mMinorText;
};

// An error-stack walk callback (H5Ewalk2): appends one record per entry to the
// std::vector<Hdf5ErrorDesc> passed as client data, and goes on.
extern "C" herr_t ice_exception_walk(unsigned int n, const H5E_error2_t* record, void* list);
