#pragma once

// Writes the fixed skeleton of a project file (or of a shape-to-mesh table file) into an HDF5
// file the caller created, and creates group paths for the objects that save themselves into
// it through getFileHandle(). The writer holds no identifier between calls.
//
// writeKVDBHeader, writeUnitsHeader and writeTreeHeader throw a const char* pointing at the
// internal-error text when a group cannot be made or an attribute cannot be written.

#include "EnumWrapper.h"
#include "FileTypeEnum.h"
#include "Hdf5CompressionTypeEnum.h"

#include <hdf5.h>

#include <string>

// Thrown by abortIfNecessary once abort() was called.
class IceAbortException
{
};

class Hdf5FileWriter
{
public:
  Hdf5FileWriter(hid_t fileHandle, EnumWrapper<kvHdf5Utils::FileTypeEnum> fileType);

  hid_t getFileHandle() const { return mFileHandle; }
  // Closes the file; the library's status, negative on failure.
  herr_t closeFile();

  void abort() { mAbort = true; }
  void abortIfNecessary() const;

  // Settings kept for the callers; the writer itself writes every dataset unfiltered.
  void setChunkSize(int size) { mChunkSize = size; }
  int getChunkSize() const { return mChunkSize; }
  void setCompressionType(EnumWrapper<Hdf5CompressionTypeEnum> type) { mCompressionType = type; }
  EnumWrapper<Hdf5CompressionTypeEnum> getCompressionType() const { return mCompressionType; }
  void setGzipCompressionLevel(int level) { mGzipCompressionLevel = level; }
  int getGzipCompressionLevel() const { return mGzipCompressionLevel; }

  // The group "/KVDBFormatDescriptor" with its attributes; throws when it exists already.
  void writeKVDBHeader();
  // The group path + "/Units" (or "/Tree") with its "Msg" attribute.
  void writeUnitsHeader(const std::string& path);
  void writeTreeHeader(const std::string& path);

  // Makes sure the groups of path exist (all of them, or all but the last). 0 when the path
  // names no group to create; otherwise a positive number (the identifier the group was
  // checked with, already closed again). Throws a std::string when the group cannot be
  // opened afterwards.
  hid_t createGroups(const std::string& path, bool createLast);

  // The text thrown by the header operations.
  static const char* internalErrorText();

private:
  void writeSectionHeader(const std::string& groupPath, const std::string& message);

  hid_t mFileHandle;
  bool mAbort;
  EnumWrapper<kvHdf5Utils::FileTypeEnum> mFileType;
  int mChunkSize;
  EnumWrapper<Hdf5CompressionTypeEnum> mCompressionType;
  int mGzipCompressionLevel;
};
